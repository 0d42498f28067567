// The table converter's shortcuts give the results of its general path:
// ucnv_getNextUChar (the type's own next-character function) over every
// mapping of every shipped table and over malformed input, and the direct
// paths between a table and UTF-8 that ucnv_convertEx takes, chunked at
// every split point and into targets of one to four bytes a call, with an
// ill-formed sequence at every position, against
// the same conversion through UTF-16 (whole, with the same callbacks).
#include "../tools/maptable.h"

#include "qel/ucnv.h"
#include "qel/utf16.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using qeltest::MapEntry;
using qeltest::MapTable;

struct Opened {
    UConverter *cnv = nullptr;
    explicit Opened(const char *name) {
        UErrorCode status = U_ZERO_ERROR;
        cnv = ucnv_open(name, &status);
        if (U_FAILURE(status)) cnv = nullptr;
    }
    ~Opened() { ucnv_close(cnv); }
};

// SO (0x0E) leads from state 0 into the double-byte state of a stateful table.
bool isSISO(const MapTable &t) {
    return t.states.size() > 1 && t.states[0][0x0e].action == 'c' && t.states[0][0x0e].next != 0;
}

// Code points read by ucnv_getNextUChar to the end of the input; U+FFFF
// marks an error (which ends the reading).
std::vector<UChar32> nextUChars(UConverter *cnv, const std::string &bytes, UErrorCode *end) {
    std::vector<UChar32> out;
    ucnv_resetToUnicode(cnv);
    const char *s = bytes.data(), *limit = bytes.data() + bytes.size();
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        UChar32 c = ucnv_getNextUChar(cnv, &s, limit, &status);
        if (U_FAILURE(status)) {
            *end = status;
            return out;
        }
        out.push_back(c);
    }
}

std::vector<UChar32> codePointsOf(const std::vector<UChar> &u) {
    std::vector<UChar32> out;
    for (size_t i = 0; i < u.size();) {
        UChar32 c;
        U16_NEXT(u.data(), i, u.size(), c);
        out.push_back(c);
    }
    return out;
}

std::vector<UChar> toUChars(UConverter *cnv, const std::string &bytes) {
    std::vector<UChar> u(bytes.size() * 2 + 16);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(cnv);
    int32_t n = ucnv_toUChars(cnv, u.data(), (int32_t)u.size(), bytes.data(), (int32_t)bytes.size(), &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    u.resize(U_SUCCESS(status) ? (size_t)n : 0);
    return u;
}

std::string fromUChars(UConverter *cnv, const std::vector<UChar> &u) {
    std::string out(u.size() * 8 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(cnv);
    int32_t n = ucnv_fromUChars(cnv, &out[0], (int32_t)out.size(), u.data(), (int32_t)u.size(), &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    out.resize(U_SUCCESS(status) ? (size_t)n : 0);
    return out;
}

class MbcsNextUChar : public ::testing::TestWithParam<std::string> {};

// Every single-code-point mapping read back (round trips and to-Unicode
// fallbacks, SO/SI between the modes of stateful tables), one code point
// per call, then the end of the input.
TEST_P(MbcsNextUChar, EveryMappingReadsOneCodePointPerCall) {
    const std::string name = GetParam();
    MapTable t;
    ASSERT_EQ(qeltest::readMapTable(qeltest::mapTableDir() + "/" + name + ".map", t), "");
    Opened o(name.c_str());
    ASSERT_NE(o.cnv, nullptr) << name;
    const bool siso = isSISO(t);
    std::string bytes;
    std::vector<UChar32> expect;
    bool dbcs = false;
    for (const MapEntry &m : t.maps) {
        if ((m.kind != 'r' && m.kind != 'b') || m.cps.size() != 1) continue;
        if (siso && (m.bytes.size() == 2) != dbcs) {
            bytes += dbcs ? '\x0f' : '\x0e';
            dbcs = !dbcs;
        }
        bytes.append(m.bytes.begin(), m.bytes.end());
        expect.push_back((UChar32)m.cps[0]);
    }
    if (dbcs) bytes += '\x0f';
    UErrorCode end = U_ZERO_ERROR;
    std::vector<UChar32> got = nextUChars(o.cnv, bytes, &end);
    EXPECT_EQ(end, U_INDEX_OUTOFBOUNDS_ERROR) << name;
    ASSERT_EQ(got.size(), expect.size()) << name;
    size_t diffs = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != expect[i] && ++diffs <= 5) {
            ADD_FAILURE() << name << ": mapping " << i << " read U+" << std::hex << got[i] << ", expected U+"
                          << expect[i];
        }
    }
    EXPECT_EQ(diffs, 0u) << name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, MbcsNextUChar, ::testing::ValuesIn(qeltest::mapTableNames()),
                         [](const ::testing::TestParamInfo<std::string> &i) {
                             std::string n;
                             for (char ch : i.param) n += std::isalnum((unsigned char)ch) ? ch : '_';
                             return n;
                         });

// Tables of each structure with their faults: unassigned and illegal
// sequences, a lead byte before ASCII, SO/SI, a character cut by the end.
struct Sample {
    const char *name;
    std::string faults;  // table bytes with mapped, unassigned and illegal characters
    std::string illFormed;  // an illegal sequence of the table
};

const std::vector<Sample> &samples() {
    static const std::vector<Sample> s = {
        {"windows-1252", std::string("A\x81\x80\xe9 z\x8d", 7), "\x81"},
        {"ibm-37", std::string("\xc1\x15\x25\x4a\xff\x40", 6), "\xff"},
        {"shift_jis", std::string("a\x82\x20\x85\x40\x82\xa0\x88\x9f\xa1\x81", 11), "\x82\x20"},
        {"euc-kr", std::string("\xb0\xa1\xa1\x41\xa0\xa2\xe9 \xc7\xd1", 10), "\xa0"},
        {"big5", std::string("\xa4\x40\x80\xa1\x30\xa4\xa4x", 8), "\x80"},
        {"gb18030", std::string("\xb0\xa1\x81\x20\x81\x30\x81\x30\x90\x30\x81\x30\x85\x30\x81\x30\xd6\xd0", 18),
         "\x81\x20"},
        {"ibm-939", std::string("\xc1\x0e\x45\x41\x41\x59\x0f\xc2\x0e\x30\x0f\x0e", 12), "\x0e\x30\x0f"},
    };
    return s;
}

// Malformed input through getNextUChar with the default callback (the
// substitution) reads the same code points as one conversion call, at
// every cut of the input's end.
TEST(MbcsNextUCharFaults, SameCodePointsAsToUnicode) {
    for (const Sample &s : samples()) {
        Opened o(s.name);
        ASSERT_NE(o.cnv, nullptr) << s.name;
        for (size_t cut = 0; cut <= s.faults.size(); ++cut) {
            std::string in = s.faults.substr(0, cut);
            std::vector<UChar32> expect = codePointsOf(toUChars(o.cnv, in));
            UErrorCode end = U_ZERO_ERROR;
            std::vector<UChar32> got = nextUChars(o.cnv, in, &end);
            if (end == U_TRUNCATED_CHAR_FOUND) {
                // The cut character is an error here, a substitution there.
                ASSERT_FALSE(expect.empty()) << s.name << " cut " << cut;
                expect.pop_back();
            } else {
                EXPECT_EQ(end, U_INDEX_OUTOFBOUNDS_ERROR) << s.name << " cut " << cut;
            }
            EXPECT_EQ(got, expect) << s.name << " cut " << cut;
        }
    }
}

// ucnv_convertEx from charset `from` to charset `to` over in, split at
// split into two calls (the second flushing), with a pivot that lives
// across them.
std::string convertSplit(UConverter *to, UConverter *from, const std::string &in, size_t split) {
    std::string out(in.size() * 8 + 64, '\0');
    UChar pivot[40];
    UChar *ps = pivot, *pt = pivot;
    char *target = &out[0];
    const char *source = in.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, in.data() + split, pivot, &ps, &pt,
                   pivot + 40, TRUE, FALSE, &status);
    EXPECT_EQ(status, U_ZERO_ERROR) << "first part";
    EXPECT_EQ(source, in.data() + split);
    ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, in.data() + in.size(), pivot, &ps, &pt,
                   pivot + 40, FALSE, TRUE, &status);
    EXPECT_EQ(status, U_ZERO_ERROR) << "second part";
    out.resize((size_t)(target - out.data()));
    return out;
}

// ucnv_convertEx over the whole input into a target that grows by room
// bytes per call (U_BUFFER_OVERFLOW_ERROR between the calls).
std::string convertTinyTarget(UConverter *to, UConverter *from, const std::string &in, size_t room) {
    std::string out(in.size() * 8 + 64, '\0');
    UChar pivot[40];
    UChar *ps = pivot, *pt = pivot;
    char *target = &out[0];
    const char *source = in.data();
    UBool reset = TRUE;
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const char *limit = target + room < out.data() + out.size() ? target + room : out.data() + out.size();
        ucnv_convertEx(to, from, &target, limit, &source, in.data() + in.size(), pivot, &ps, &pt, pivot + 40, reset,
                       TRUE, &status);
        reset = FALSE;
        if (status != U_BUFFER_OVERFLOW_ERROR) {
            EXPECT_FALSE(U_FAILURE(status)) << u_errorName(status);  // a full target is not terminated
            break;
        }
    }
    out.resize((size_t)(target - out.data()));
    return out;
}

// A sample of the table's mappings (every step-th round trip of one code
// point, in the order of the table) as UTF-16.
std::vector<UChar> mappedSample(const std::string &name, size_t count) {
    MapTable t;
    EXPECT_EQ(qeltest::readMapTable(qeltest::mapTableDir() + "/" + name + ".map", t), "");
    std::vector<const MapEntry *> r;
    for (const MapEntry &m : t.maps) {
        if (m.kind == 'r' && m.cps.size() == 1 && m.cps[0] > 0x20) r.push_back(&m);
    }
    std::vector<UChar> u;
    if (r.empty()) return u;
    size_t step = r.size() / count + 1;
    for (size_t i = 0; i < r.size(); i += step) {
        UChar32 c = (UChar32)r[i]->cps[0];
        if (c <= 0xffff) {
            u.push_back((UChar)c);
        } else {
            u.push_back(U16_LEAD(c));
            u.push_back(U16_TRAIL(c));
        }
        if (i % 3 == 0) u.push_back(u'a' + (UChar)(i % 26));  // ASCII between
    }
    return u;
}

// UTF-8 into each sample table: mapped text with unmappable code points
// (one of the BMP, one supplementary) and a run of ASCII, a malformed UTF-8
// sequence inserted
// at every byte position, converted in two parts at every split point.
TEST(MbcsDirectUTF8, FromUTF8EqualsThePivot) {
    const char *kIllFormed[] = {"\xe3\x81", "\x80", "\xf0\x9f\x98", "\xed\xa0\x80", "\xc0\xaf"};
    Opened utf8("UTF-8");
    ASSERT_NE(utf8.cnv, nullptr);
    for (const Sample &s : samples()) {
        Opened table(s.name);
        ASSERT_NE(table.cnv, nullptr) << s.name;
        std::vector<UChar> u = mappedSample(s.name, 24);
        u.insert(u.begin() + (ptrdiff_t)(u.size() / 2), {0x4dc0, 0xd83d, 0xde00});
        // A run of ASCII longer than the eight-byte steps.
        static const char kRun[] = "The quick brown fox";
        u.insert(u.begin() + (ptrdiff_t)(u.size() / 3), kRun, kRun + sizeof kRun - 1);
        std::string text = fromUChars(utf8.cnv, u);
        int k = 0;
        for (size_t at = 0; at <= text.size(); ++at, ++k) {
            std::string in = text.substr(0, at) + kIllFormed[k % 5] + text.substr(at);
            std::string expect = fromUChars(table.cnv, toUChars(utf8.cnv, in));
            for (size_t room = 1; room <= 4; ++room) {
                ASSERT_EQ(convertTinyTarget(table.cnv, utf8.cnv, in, room), expect)
                    << s.name << ": ill-formed at " << at << ", target of " << room;
            }
            for (size_t split = 0; split <= in.size(); ++split) {
                std::string got = convertSplit(table.cnv, utf8.cnv, in, split);
                if (got != expect) {
                    ADD_FAILURE() << s.name << ": ill-formed at " << at << ", split at " << split;
                    return;
                }
            }
        }
    }
}

// Each sample table into UTF-8: its mapped text with its faults (illegal and
// unassigned sequences) and an illegal sequence inserted at every byte
// position, converted in two parts at every split point.
TEST(MbcsDirectUTF8, ToUTF8EqualsThePivot) {
    Opened utf8("UTF-8");
    ASSERT_NE(utf8.cnv, nullptr);
    for (const Sample &s : samples()) {
        Opened table(s.name);
        ASSERT_NE(table.cnv, nullptr) << s.name;
        std::string text = fromUChars(table.cnv, mappedSample(s.name, 20));
        text.insert(text.size() / 2, s.faults);
        for (size_t at = 0; at <= text.size(); ++at) {
            std::string in = text.substr(0, at) + s.illFormed + text.substr(at);
            std::string expect = fromUChars(utf8.cnv, toUChars(table.cnv, in));
            for (size_t room = 1; room <= 4; ++room) {
                ASSERT_EQ(convertTinyTarget(utf8.cnv, table.cnv, in, room), expect)
                    << s.name << ": illegal sequence at " << at << ", target of " << room;
            }
            for (size_t split = 0; split <= in.size(); ++split) {
                std::string got = convertSplit(utf8.cnv, table.cnv, in, split);
                if (got != expect) {
                    ADD_FAILURE() << s.name << ": illegal sequence at " << at << ", split at " << split;
                    return;
                }
            }
        }
    }
}

}  // namespace
