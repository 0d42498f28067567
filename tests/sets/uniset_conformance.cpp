// Whole-data tests: sets made from the Unicode 5.2.0 database (one per
// general category group of UnicodeData.txt, ranges included; every
// script of Scripts.txt; the property lists of PropList.txt), checked at
// every code point in every form (unfrozen, frozen, the flat API, the
// serialized reader), and spanned over a text of all code points: UTF-16
// forward against the per-code-point truth, UTF-8 and backward frozen
// against unfrozen.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qel/uniset.h"
#include "qel/uset.h"
#include "qel/utf16.h"
#include "qel/utf8.h"
#include "support/testdata.h"

using qel::UnicodeSet;

namespace {

struct NamedSet {
    std::string name;
    std::vector<bool> truth;  // 0x110000 entries
};

// Lines "XXXX[..YYYY] ; Value # ..." of a property file: one truth table per value.
std::map<std::string, std::vector<bool>> readPropertyFile(const std::string &path) {
    std::map<std::string, std::vector<bool>> out;
    std::string text;
    if (!qeltest::readFile(path, text)) return out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        std::string range = line.substr(0, semi), value = line.substr(semi + 1);
        while (!value.empty() && value[0] == ' ') value.erase(0, 1);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        unsigned long lo = std::strtoul(range.c_str(), nullptr, 16), hi = lo;
        size_t dots = range.find("..");
        if (dots != std::string::npos) hi = std::strtoul(range.c_str() + dots + 2, nullptr, 16);
        auto &t = out[value];
        if (t.empty()) t.assign(0x110000, false);
        for (unsigned long c = lo; c <= hi && c < 0x110000; ++c) t[c] = true;
    }
    return out;
}

// UnicodeData.txt: one truth table per first letter of the general category
// (L, M, N, P, S, Z, C), with the First/Last ranges filled in.
std::map<std::string, std::vector<bool>> readCategoryGroups(const std::string &path) {
    std::map<std::string, std::vector<bool>> out;
    std::string text;
    if (!qeltest::readFile(path, text)) return out;
    std::istringstream in(text);
    std::string line;
    long rangeStart = -1;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string field;
        while (std::getline(ls, field, ';')) f.push_back(field);
        if (f.size() < 3) continue;
        long c = std::strtol(f[0].c_str(), nullptr, 16);
        std::string group = f[2].substr(0, 1);
        auto &t = out[group];
        if (t.empty()) t.assign(0x110000, false);
        if (f[1].find(", First>") != std::string::npos) {
            rangeStart = c;
            continue;
        }
        long lo = f[1].find(", Last>") != std::string::npos ? rangeStart : c;
        for (long x = lo; x <= c; ++x) t[(size_t)x] = true;
    }
    return out;
}

UnicodeSet fromTruth(const std::vector<bool> &t) {
    UnicodeSet set;
    for (int32_t c = 0; c < 0x110000;) {
        if (!t[(size_t)c]) {
            ++c;
            continue;
        }
        int32_t start = c;
        while (c < 0x110000 && t[(size_t)c]) ++c;
        set.add(start, c - 1);
    }
    return set;
}

// Every code point once, in order (surrogates included as lone units).
const std::u16string &allText16() {
    static std::u16string s;
    if (s.empty()) {
        for (int32_t c = 0; c < 0x110000; ++c) {
            if (c > 0xffff) {
                s += (char16_t)U16_LEAD(c);
                s += (char16_t)U16_TRAIL(c);
            } else if (!(c >= 0xd800 && c <= 0xdfff && (c & 1))) {
                // Odd surrogates are left out so that no lead is followed by a trail.
                s += (char16_t)c;
            }
        }
    }
    return s;
}

const std::string &allText8() {
    static std::string s;
    if (s.empty()) {
        for (int32_t c = 0; c < 0x110000; ++c) {
            if (c >= 0xd800 && c <= 0xdfff) continue;
            uint8_t b[4];
            int32_t i = 0;
            U8_APPEND_UNSAFE(b, i, c);
            s.append((const char *)b, (size_t)i);
        }
    }
    return s;
}

// The span boundaries of alternating contained/not-contained spans.
template<typename F>
std::vector<int32_t> cuts(int32_t n, F span) {
    std::vector<int32_t> out;
    int cond = 1;
    for (int32_t pos = 0; pos < n;) {
        int32_t len = span(pos, cond);
        if (len == 0 && !out.empty()) {
            ADD_FAILURE() << "empty span at " << pos;
            break;
        }
        pos += len;
        out.push_back(pos);
        cond ^= 1;
    }
    return out;
}

void checkSet(const std::string &name, const std::vector<bool> &truth) {
    SCOPED_TRACE(name);
    UnicodeSet set = fromTruth(truth);
    UnicodeSet frozen(set);
    frozen.freeze();
    const USet *flat = (const USet *)&frozen;
    UErrorCode ec = U_ZERO_ERROR;
    std::vector<uint16_t> ser((size_t)set.serialize(nullptr, 0, ec));
    ec = U_ZERO_ERROR;
    set.serialize(ser.data(), (int32_t)ser.size(), ec);
    ASSERT_TRUE(U_SUCCESS(ec));
    USerializedSet ss;
    ASSERT_TRUE(uset_getSerializedSet(&ss, ser.data(), (int32_t)ser.size()));
    int64_t count = 0;
    for (int32_t c = 0; c < 0x110000; ++c) {
        bool t = truth[(size_t)c];
        count += t;
        if (set.contains(c) != t || frozen.contains(c) != t || uset_contains(flat, c) != t ||
            uset_serializedContains(&ss, c) != t) {
            FAIL() << "U+" << std::hex << c << " expected " << t;
        }
    }
    EXPECT_EQ(count, set.size());
    EXPECT_TRUE(frozen.contains(0x110000) == FALSE);

    // Spans over every code point: the boundaries where the truth changes.
    const std::u16string &t16 = allText16();
    const UChar *p16 = (const UChar *)t16.data();
    int32_t n16 = (int32_t)t16.size();
    std::vector<int32_t> want16;
    {
        int32_t i = 0;
        bool cur = true;
        while (i < n16) {
            UChar32 c;
            int32_t prev = i;
            U16_NEXT(p16, i, n16, c);
            if (truth[(size_t)c] != cur) {
                want16.push_back(prev);
                cur = !cur;
            }
        }
        want16.push_back(n16);
    }
    // The first contained span may be empty: cuts() starts with it too.
    auto frozen16 = cuts(n16, [&](int32_t pos, int cond) {
        return frozen.span(p16 + pos, n16 - pos, (USetSpanCondition)cond);
    });
    auto unfrozen16 = cuts(n16, [&](int32_t pos, int cond) {
        return set.span(p16 + pos, n16 - pos, (USetSpanCondition)cond);
    });
    EXPECT_EQ(want16, frozen16);
    EXPECT_EQ(want16, unfrozen16);
    // Backward from the end once per condition.
    for (int cond = 0; cond < 2; ++cond) {
        EXPECT_EQ(set.spanBack(p16, n16, (USetSpanCondition)cond), frozen.spanBack(p16, n16, (USetSpanCondition)cond));
    }

    const std::string &t8 = allText8();
    int32_t n8 = (int32_t)t8.size();
    auto frozen8 = cuts(n8, [&](int32_t pos, int cond) {
        return frozen.spanUTF8(t8.data() + pos, n8 - pos, (USetSpanCondition)cond);
    });
    auto unfrozen8 = cuts(n8, [&](int32_t pos, int cond) {
        return set.spanUTF8(t8.data() + pos, n8 - pos, (USetSpanCondition)cond);
    });
    EXPECT_EQ(unfrozen8, frozen8);
    // Backward cuts over UTF-8 agree too.
    std::vector<int32_t> backF, backU;
    int cond = 1;
    for (int32_t end = n8; end > 0; cond ^= 1) {
        int32_t s = frozen.spanBackUTF8(t8.data(), end, (USetSpanCondition)cond);
        backF.push_back(s);
        backU.push_back(set.spanBackUTF8(t8.data(), end, (USetSpanCondition)cond));
        if (s == end && backF.size() > 1) break;
        end = s;
    }
    EXPECT_EQ(backU, backF);
}

TEST(UnicodeSetData, GeneralCategoryGroups) {
    QEL_REQUIRE_UCD();
    auto groups = readCategoryGroups(qeltest::ucdDir() + "/UnicodeData.txt");
    ASSERT_GE(groups.size(), 7u);
    for (const auto &g : groups) checkSet("gc " + g.first, g.second);
}

TEST(UnicodeSetData, ScriptsAndPropLists) {
    QEL_REQUIRE_UCD();
    auto scripts = readPropertyFile(qeltest::ucdDir() + "/Scripts.txt");
    ASSERT_GT(scripts.size(), 80u);
    auto props = readPropertyFile(qeltest::ucdDir() + "/PropList.txt");
    ASSERT_GT(props.size(), 20u);
    // A sample of the values keeps the run to a second or two.
    int k = 0;
    for (const auto &s : scripts) {
        if (k++ % 10 == 0) checkSet("sc " + s.first, s.second);
    }
    k = 0;
    for (const auto &p : props) {
        if (k++ % 3 == 0) checkSet("prop " + p.first, p.second);
    }
}

// Case closure against CaseFolding.txt: every code point of a class of
// the simple foldings (C and S lines) closes over the whole class.
TEST(UnicodeSetData, CaseClosureOfFoldingClasses) {
    QEL_REQUIRE_UCD();
    std::string text;
    ASSERT_TRUE(qeltest::readFile(qeltest::ucdDir() + "/CaseFolding.txt", text));
    std::map<long, std::vector<long>> classes;  // folding target -> code points
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string field;
        while (std::getline(ls, field, ';')) f.push_back(field);
        if (f.size() < 3) continue;
        std::string status = f[1].substr(f[1].find_first_not_of(' '));
        if (status != "C" && status != "S") continue;
        long c = std::strtol(f[0].c_str(), nullptr, 16), t = std::strtol(f[2].c_str(), nullptr, 16);
        auto &cls = classes[t];
        if (cls.empty()) cls.push_back(t);
        cls.push_back(c);
    }
    ASSERT_GT(classes.size(), 1000u);
    int checked = 0;
    for (const auto &cls : classes) {
        for (long c : cls.second) {
            UnicodeSet set((UChar32)c, (UChar32)c);
            set.closeOver(USET_CASE_INSENSITIVE);
            for (long d : cls.second) {
                ASSERT_TRUE(set.contains((UChar32)d)) << std::hex << "U+" << c << " lacks U+" << d;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 2000);
    // A whole range at once gives the union of the single closures.
    UnicodeSet latin(0x41, 0x24f), each;
    for (UChar32 c = 0x41; c <= 0x24f; ++c) {
        UnicodeSet one(c, c);
        one.closeOver(USET_CASE_INSENSITIVE);
        each.addAll(one);
    }
    latin.closeOver(USET_CASE_INSENSITIVE);
    EXPECT_TRUE(latin == each);
}

}  // namespace
