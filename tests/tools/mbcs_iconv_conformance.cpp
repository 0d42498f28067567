// Every mapping of every shipped mapping table classified against glibc's
// iconv (tests/tools/mbcs_classify.h): the table's kinds, and the
// classification of the library's own table converter opened by ucnv_open
// (every sequence decoded and every code point encoded, fallbacks on), must
// both equal iconv's classification except for the differences listed
// with their reasons in mbcs_iconv_allow.txt.
#include "mbcs_classify.h"

#include "qel/ucnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qeltest;

uint64_t packUnits(const UChar *u, int32_t length) {
    std::vector<uint32_t> cps;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(u, i, length, c);
        cps.push_back((uint32_t)c);
    }
    return packCps(cps);
}

// Bytes of one character without the SO/SI around it.
uint64_t packCharBytes(const char *b, size_t n, bool siso) {
    uint8_t clean[8];
    size_t k = 0;
    for (size_t i = 0; i < n; ++i)
        if (!(siso && (b[i] == 0x0E || b[i] == 0x0F)) && k < sizeof clean) clean[k++] = (uint8_t)b[i];
    return k == 0 || k > 5 ? 0 : packBytes(clean, k);
}

// The table converter's sweep: all sequences in one ucnv_toUnicode call
// (the double-byte ones of SO/SI tables between one SO and one SI) and all
// code points in one ucnv_fromUnicode call, unmappable input skipped; the
// offsets tell which output belongs to which input.
Sweep runtimeSweep(const MapTable &t, UConverter *cnv) {
    Sweep s;
    const bool siso = isSiSo(t);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
    ucnv_setFallback(cnv, TRUE);

    std::vector<std::pair<std::vector<uint8_t>, bool>> seqs = sweepSequences(t);
    std::string in;
    std::vector<int32_t> starts;  // ascending
    bool shifted = false;
    for (const auto &sq : seqs) {
        if (sq.second != shifted) {
            in.push_back(sq.second ? 0x0E : 0x0F);
            shifted = sq.second;
        }
        starts.push_back((int32_t)in.size());
        in.append(sq.first.begin(), sq.first.end());
    }
    if (shifted) in.push_back(0x0F);
    std::vector<UChar> u(in.size() * 4 + 16);
    std::vector<int32_t> uOffsets(u.size());
    UChar *target = u.data();
    const char *source = in.data();
    ucnv_toUnicode(cnv, &target, u.data() + u.size(), &source, in.data() + in.size(), uOffsets.data(), TRUE, &status);
    EXPECT_EQ(status, U_ZERO_ERROR) << t.name;
    int32_t n = (int32_t)(target - u.data());
    for (int32_t i = 0; i < n;) {
        int32_t j = i + 1;
        while (j < n && uOffsets[j] == uOffsets[i]) ++j;
        auto it = std::lower_bound(starts.begin(), starts.end(), uOffsets[i]);
        if (it == starts.end() || *it != uOffsets[i]) {
            ADD_FAILURE() << t.name << ": output at offset " << uOffsets[i] << " is not at a sequence start";
            return s;
        }
        const std::vector<uint8_t> &seq = seqs[(size_t)(it - starts.begin())].first;
        s.decoded.push_back({packBytes(seq.data(), seq.size()), packUnits(u.data() + i, j - i)});
        i = j;
    }

    std::vector<UChar> text;
    std::vector<uint32_t> cpAt;  // code point of each text unit
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) c = 0xE000;
        if (c <= 0xFFFF) {
            text.push_back((UChar)c);
            cpAt.push_back(c);
        } else {
            text.push_back(U16_LEAD(c));
            text.push_back(U16_TRAIL(c));
            cpAt.push_back(c);
            cpAt.push_back(c);
        }
    }
    std::vector<char> b(text.size() * 6 + 16);
    std::vector<int32_t> bOffsets(b.size());
    char *bt = b.data();
    const UChar *us = text.data();
    ucnv_fromUnicode(cnv, &bt, b.data() + b.size(), &us, text.data() + text.size(), bOffsets.data(), TRUE, &status);
    EXPECT_EQ(status, U_ZERO_ERROR) << t.name;
    int32_t m = (int32_t)(bt - b.data());
    for (int32_t i = 0; i < m;) {
        int32_t j = i + 1;
        while (j < m && bOffsets[j] == bOffsets[i]) ++j;
        if (bOffsets[i] >= 0) s.encoded[cpAt[(size_t)bOffsets[i]]] = packCharBytes(b.data() + i, (size_t)(j - i), siso);
        i = j;
    }
    return s;
}

// Encodes a string of several code points on its own (a decoding to a
// string is a round trip when the string encodes back to the bytes).
uint64_t encodeString(UConverter *cnv, bool siso, const std::vector<uint32_t> &cps) {
    UChar units[64];
    int32_t length = 0;
    for (uint32_t c : cps) U16_APPEND_UNSAFE(units, length, c);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    char out[64];
    int32_t n = ucnv_fromUChars(cnv, out, (int32_t)sizeof out, units, length, &status);
    return U_SUCCESS(status) ? packCharBytes(out, (size_t)n, siso) : 0;
}

class MbcsIconv : public ::testing::TestWithParam<std::string> {};

TEST_P(MbcsIconv, EveryMappingClassifiedAsIconvDoes) {
    const std::string name = GetParam();
    if (!inSanitizerSample(name)) GTEST_SKIP() << "whole-data check of the release build";
    MapTable t;
    ASSERT_EQ(readMapTable(mapTableDir() + "/" + name + ".map", t), "");
    Sweep sweep = iconvSweep(t);
    std::vector<Classified> theirs = classifySweep(sweep, nullptr), mine;
    std::vector<bool> tableEncodes(0x110000, false);
    for (const MapEntry &m : t.maps) {
        mine.push_back({packCps(m.cps), packBytes(m.bytes.data(), m.bytes.size()), m.kind});
        if (m.kind != 'b' && m.cps.size() == 1) tableEncodes[m.cps[0]] = true;
    }
    // GB 18030 mode: the linear ranges apply after the tables, so their
    // code decodes always and encodes only what the tables leave unmapped.
    if (t.gb18030) {
        std::sort(mine.begin(), mine.end());
        size_t listed = mine.size();
        for (uint32_t c = 0x80; c <= 0x10FFFF; ++c) {
            std::vector<uint8_t> b = qeltest::gb18030Algorithmic(c);
            if (b.empty()) continue;
            Classified e{packCps({c}), packBytes(b.data(), b.size()), tableEncodes[c] ? 'b' : 'r'};
            if (!std::binary_search(mine.begin(), mine.begin() + (long)listed, e)) mine.push_back(e);
        }
    }
    std::sort(mine.begin(), mine.end());
    expectSameClassification(name, mine, theirs);

    // The table converter through ucnv_open, classified the same way.
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name.c_str(), &status);
    ASSERT_EQ(status, U_ZERO_ERROR) << name;
    Sweep runtime = runtimeSweep(t, cnv);
    const bool siso = isSiSo(t);
    std::vector<Classified> converted =
        classifySweep(runtime, [&](const std::vector<uint32_t> &cps) { return encodeString(cnv, siso, cps); });
    ucnv_close(cnv);
    SCOPED_TRACE("ucnv_open's converter");
    expectSameClassification(name, converted, theirs);
}

INSTANTIATE_TEST_SUITE_P(Shipped, MbcsIconv, ::testing::ValuesIn(iconvTables()),
                         [](const ::testing::TestParamInfo<std::string> &i) {
                             std::string n;
                             for (char c : i.param) n += std::isalnum((unsigned char)c) ? c : '_';
                             return n;
                         });

}  // namespace
