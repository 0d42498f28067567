// Every shipped table converter opened through ucnv_open and run through
// the streaming conversion against the committed mapping table it was
// compiled from: one ucnv_toUnicode call over all of a table's byte
// sequences (round trips and to-Unicode fallbacks) and one ucnv_fromUnicode
// call over all of its round-trip code points, both with offsets, must give
// exactly the table's mappings; with fallbacks on, the from-Unicode
// fallbacks too. Mappings of several code points are in it: a byte
// sequence decoding to a string, and from Unicode the extension's longest
// match across code points (beside the mapping of the first code point
// alone, which the table lists right before it).
#include "../tools/maptable.h"

#include "qel/ucnv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using qeltest::MapEntry;
using qeltest::MapTable;

void appendUTF16(std::vector<UChar> &s, uint32_t c) {
    if (c <= 0xffff) {
        s.push_back((UChar)c);
    } else {
        s.push_back((UChar)(0xd7c0 + (c >> 10)));
        s.push_back((UChar)(0xdc00 | (c & 0x3ff)));
    }
}

struct Opened {
    UConverter *cnv = nullptr;
    ~Opened() { ucnv_close(cnv); }
};

class MbcsConversion : public ::testing::TestWithParam<std::string> {};

TEST_P(MbcsConversion, EveryMappingConvertsInOneCall) {
    const std::string name = GetParam();
    MapTable t;
    ASSERT_EQ(qeltest::readMapTable(qeltest::mapTableDir() + "/" + name + ".map", t), "");
    UErrorCode status = U_ZERO_ERROR;
    Opened o;
    o.cnv = ucnv_open(name.c_str(), &status);
    ASSERT_EQ(status, U_ZERO_ERROR) << name;
    // Stateful tables: SO (0x0E) moves from state 0 to the double-byte state.
    const bool siso = t.states.size() > 1 && t.states[0][0x0e].action == 'c' && t.states[0][0x0e].next != 0;

    // To Unicode: the stateful tables' double-byte codes between SO and SI.
    std::vector<char> bytes;
    std::vector<UChar> expectU;
    std::vector<int32_t> expectUOffsets;
    std::vector<const MapEntry *> byStart;
    bool dbcs = false;
    for (const MapEntry &m : t.maps) {
        if (m.kind != 'r' && m.kind != 'b') continue;
        if (siso && (m.bytes.size() == 2) != dbcs) {
            bytes.push_back(dbcs ? 0x0f : 0x0e);
            dbcs = !dbcs;
        }
        size_t before = expectU.size();
        for (uint32_t c : m.cps) appendUTF16(expectU, c);
        for (size_t k = before; k < expectU.size(); ++k) expectUOffsets.push_back((int32_t)bytes.size());
        bytes.insert(bytes.end(), m.bytes.begin(), m.bytes.end());
    }
    if (dbcs) bytes.push_back(0x0f);
    std::vector<UChar> u(expectU.size() * 2 + 16);
    std::vector<int32_t> uOffsets(u.size());
    UChar *target = u.data();
    const char *source = bytes.data();
    int32_t *offsets = uOffsets.data();
    ucnv_toUnicode(o.cnv, &target, u.data() + u.size(), &source, bytes.data() + bytes.size(), offsets, TRUE,
                   &status);
    ASSERT_EQ(status, U_ZERO_ERROR) << name;
    u.resize(target - u.data());
    uOffsets.resize(u.size());
    if (u != expectU || uOffsets != expectUOffsets) {
        size_t i = 0;
        while (i < u.size() && i < expectU.size() && u[i] == expectU[i] && uOffsets[i] == expectUOffsets[i]) ++i;
        FAIL() << name << ": to Unicode differs at unit " << i << " of " << expectU.size() << " (bytes at offset "
               << (i < expectUOffsets.size() ? expectUOffsets[i] : -1) << ", expected U+" << std::hex
               << (i < expectU.size() ? expectU[i] : 0) << ", got U+" << (i < u.size() ? u[i] : 0) << std::dec
               << " at offset " << (i < uOffsets.size() ? uOffsets[i] : -1) << ")";
    }

    // From Unicode, round trips only, then with the fallbacks.
    for (int withFallbacks = 0; withFallbacks < 2; ++withFallbacks) {
        std::vector<UChar> text;
        std::vector<char> expectB;
        std::vector<int32_t> expectBOffsets;
        int mode = 1;
        for (const MapEntry &m : t.maps) {
            if (!(m.kind == 'r' || (withFallbacks && m.kind == 'f'))) continue;
            int32_t index = (int32_t)text.size();
            if (siso && m.bytes.size() == 2 && mode == 1) {
                expectB.push_back(0x0e);
                expectBOffsets.push_back(index);
                mode = 2;
            } else if (siso && m.bytes.size() == 1 && mode == 2) {
                expectB.push_back(0x0f);
                expectBOffsets.push_back(index);
                mode = 1;
            }
            for (uint32_t c : m.cps) appendUTF16(text, c);
            for (uint8_t b : m.bytes) {
                expectB.push_back((char)b);
                expectBOffsets.push_back(index);
            }
        }
        if (mode == 2) {
            expectB.push_back(0x0f);
            expectBOffsets.push_back(-1);
        }
        ucnv_resetFromUnicode(o.cnv);
        ucnv_setFallback(o.cnv, (UBool)withFallbacks);
        std::vector<char> b(expectB.size() + 16);
        std::vector<int32_t> bOffsets(b.size());
        char *bt = b.data();
        const UChar *us = text.data();
        int32_t *bo = bOffsets.data();
        ucnv_fromUnicode(o.cnv, &bt, b.data() + b.size(), &us, text.data() + text.size(), bo, TRUE, &status);
        ASSERT_EQ(status, U_ZERO_ERROR) << name;
        b.resize(bt - b.data());
        bOffsets.resize(b.size());
        if (b != expectB || bOffsets != expectBOffsets) {
            size_t i = 0;
            while (i < b.size() && i < expectB.size() && b[i] == expectB[i] && bOffsets[i] == expectBOffsets[i]) ++i;
            FAIL() << name << (withFallbacks ? " (fallbacks)" : "") << ": from Unicode differs at byte " << i << " of "
                   << expectB.size() << " (code point at unit " << (i < expectBOffsets.size() ? expectBOffsets[i] : -1)
                   << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MbcsConversion, ::testing::ValuesIn(qeltest::mapTableNames()),
                         [](const ::testing::TestParamInfo<std::string> &i) {
                             std::string n;
                             for (char c : i.param) n += std::isalnum((unsigned char)c) ? c : '_';
                             return n;
                         });

}  // namespace
