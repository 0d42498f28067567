// Every code point against the Unicode Character Database 5.2.0: the
// built-in case data compared with a plain parse of UnicodeData.txt,
// SpecialCasing.txt, CaseFolding.txt, PropList.txt and
// DerivedCoreProperties.txt done here, independent of the generator.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "props/ucase.h"
#include "qel/uchar.h"
#include "support/testdata.h"
#include "support/ucd_file.h"

namespace {

// One past U+10FFFF, so a loop over c < kCount visits all code points, surrogates included, and a
// vector of this size can be indexed by code point.
const int kCount = 0x110000;
typedef std::vector<int> Seq;  // code points
typedef std::u16string U16;

using qeltest::binaryColumn;
using qeltest::readUcd;
using Entry = qeltest::UcdEntry;

// Reads hex numbers separated by white space: "0046 0066" gives {0x46, 0x66}. Empty text gives an
// empty Seq, so a caller that takes element 0 must first check that the field has text.
Seq seq(const std::string &text) {
    Seq out;
    std::stringstream ss(text);
    std::string x;
    while (ss >> x) out.push_back(static_cast<int>(std::strtol(x.c_str(), nullptr, 16)));
    return out;
}

U16 utf16(const Seq &s) {
    U16 out;
    for (int c : s) {
        if (c <= 0xffff) {
            out += static_cast<char16_t>(c);
        } else {
            // 0xd7c0 is 0xd800 minus 0x10000 >> 10, which saves subtracting 0x10000 first. For
            // 0x10400 the shift gives 0x41 and the lead unit is 0xd801; the low ten bits are 0, so
            // the trail unit is 0xdc00.
            out += static_cast<char16_t>(0xd7c0 + (c >> 10));
            out += static_cast<char16_t>(0xdc00 | (c & 0x3ff));
        }
    }
    return out;
}

// Turns UTF-16 into printable text for comparisons and failure messages: u"ss" becomes "0073
// 0073". An empty string gets a visible marker, because mapping to nothing is a valid result for
// U+0307.
std::string hex(const U16 &s) {
    std::string out;
    // The longest piece is a space, four digits and the terminator, six bytes in all, since a
    // 16-bit unit never needs more than four hex digits.
    char buf[8];
    for (char16_t u : s) {
        snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(u));
        out += buf;
    }
    return out.empty() ? "<empty>" : out;
}

// The result of a full mapping function as a string.
U16 fullResult(int32_t r, const UChar *s, int c) {
    // The return value carries three cases. A negative one means no change, so c itself is the
    // result; 0 to UCASE_MAX_STRING_LENGTH is the length of the string at s; anything larger is a
    // single code point.
    if (r < 0) return utf16({c});
    // Length 0 is a mapping to nothing. A positive length with a null s also ends here, so it
    // shows up as a mismatch instead of a read through a null pointer.
    if (r <= UCASE_MAX_STRING_LENGTH && (r == 0 || s == nullptr)) return U16();
    if (r <= UCASE_MAX_STRING_LENGTH) return U16(reinterpret_cast<const char16_t *>(s), static_cast<size_t>(r));
    return utf16({r});
}

// Lower, title and upper full mappings share this signature, which lets one helper and one table
// of functions serve all three.
typedef int32_t FullMapping(const UCaseProps *, UChar32, UCaseContextIterator *, void *, const UChar **,
                             const char *, int32_t *);

// A full mapping as a string (the result is read after the call has set the string).
U16 mapFull(FullMapping *fn, const UCaseProps *p, int c, UCaseContextIterator *iter, void *context,
            const char *locale, int32_t *cache) {
    // Starts as null so that a length returned without a string is recognized by fullResult, which
    // would otherwise read an uninitialized pointer.
    const UChar *s = nullptr;
    int32_t r = fn(p, c, iter, context, &s, locale, cache);
    return fullResult(r, s, c);
}

// Folding takes option bits where the other mappings take a context and a locale, so it can't go
// through mapFull. The return value is decoded in the same way.
U16 foldFull(const UCaseProps *p, int c, uint32_t options) {
    const UChar *s = nullptr;
    int32_t r = ucase_toFullFolding(p, c, &s, options);
    return fullResult(r, s, c);
}

// The expected values, indexed by code point. A simple mapping holds the code point itself where
// nothing changes, while turkicFold holds -1 where CaseFolding.txt has no T line.
struct Ucd {
    std::vector<int> lower, upper, title, fold, turkicFold;
    std::vector<Seq> fullLower, fullUpper, fullTitle, fullFold;
    std::vector<Seq> decomposition;  // canonical, one level
    std::vector<int> ccc;
    std::vector<uint8_t> sensitive;
    // The member order follows the columns of SpecialCasing.txt, lower, title, upper, condition.
    // The braced initializer in the constructor depends on it, so reordering the sequences would
    // silently swap mappings.
    struct Conditional {
        int c;
        Seq lower, title, upper;
        std::string condition;
    };
    std::vector<Conditional> conditionals;

    // The steps build on each other: the simple mappings must be complete before the full ones are
    // seeded from them, SpecialCasing.txt then replaces some of those, and case sensitivity is
    // worked out last from all the tables.
    Ucd()
        : lower(kCount), upper(kCount), title(kCount), fold(kCount), turkicFold(kCount), fullLower(kCount),
          fullUpper(kCount), fullTitle(kCount), fullFold(kCount), decomposition(kCount), ccc(kCount, 0),
          sensitive(kCount, 0) {
        // The data files list only code points that change, so identity is the starting value.
        // turkicFold is left at 0 here, which serves as its unset mark until the folding file has
        // been read.
        for (int c = 0; c < kCount; ++c) lower[c] = upper[c] = title[c] = fold[c] = c;
        for (const Entry &e : readUcd("UnicodeData.txt")) {
            // Only the first code point of an entry is filled in; the rest of a range would keep
            // the defaults.
            int c = e.start;
            // The fields in f are counted without the code point column, so f[2] is the fourth
            // column of UnicodeData.txt, the combining class, and f[11] to f[13] are upper, lower
            // and title.
            ccc[c] = std::atoi(e.f[2].c_str());
            // A leading '<' is the tag of a compatibility decomposition. Those are left out
            // because Changes_When_Casefolded is defined on the canonical form.
            if (!e.f[4].empty() && e.f[4][0] != '<') decomposition[c] = seq(e.f[4]);
            if (!e.f[11].empty()) upper[c] = seq(e.f[11])[0];
            if (!e.f[12].empty()) lower[c] = seq(e.f[12])[0];
            // An empty title column means the same as uppercase, so upper[c] has to be set before
            // this line. U+01C6 has its own value here: its title form is 0x1c5 and its uppercase
            // 0x1c4.
            title[c] = e.f[13].empty() ? upper[c] : seq(e.f[13])[0];
        }
        // Seeds the full mappings with one-element sequences, which remain in force for each code
        // point that has no unconditional line in SpecialCasing.txt.
        for (int c = 0; c < kCount; ++c) {
            fullLower[c] = {lower[c]};
            fullUpper[c] = {upper[c]};
            fullTitle[c] = {title[c]};
        }
        for (const Entry &e : readUcd("SpecialCasing.txt")) {
            // An unconditional line may lack f[3] or have it empty, so the size is tested before
            // the text. Conditional lines are kept apart, because storing them below would, for
            // example, make U+0307 vanish for the root locale.
            if (e.f.size() > 3 && !e.f[3].empty()) {
                conditionals.push_back({e.start, seq(e.f[0]), seq(e.f[1]), seq(e.f[2]), e.f[3]});
                continue;
            }
            fullLower[e.start] = seq(e.f[0]);
            fullTitle[e.start] = seq(e.f[1]);
            fullUpper[e.start] = seq(e.f[2]);
        }
        // Marks code points with a C or F line. A code point with both S and F lines needs two
        // values: for U+1E9E, fold becomes 0xdf and fullFold becomes {0x73, 0x73}.
        std::vector<uint8_t> haveFull(kCount, 0);
        for (const Entry &e : readUcd("CaseFolding.txt")) {
            const std::string &status = e.f[0];
            Seq m = seq(e.f[1]);
            // Status C serves simple and full folding, S only the simple one, F only the full one,
            // and T only the Turkic one.
            if (status == "C" || status == "S") fold[e.start] = m[0];
            if (status == "C" || status == "F") {
                fullFold[e.start] = m;
                haveFull[e.start] = 1;
            }
            if (status == "T") turkicFold[e.start] = m[0];
        }
        // Runs after the whole file has been read, so the simple folding copied into fullFold is
        // final, whatever the order of the lines.
        for (int c = 0; c < kCount; ++c) {
            if (!haveFull[c]) fullFold[c] = {fold[c]};
            // Zero can stand for unset because no T line folds to U+0000. From here on a negative
            // value means that the default folding applies.
            if (turkicFold[c] == 0) turkicFold[c] = -1;
        }
        // Case_Sensitive: changed by some mapping or inside the result of one.
        auto mark = [this](int c, const Seq &m) {
            // A mapping to itself proves nothing. Otherwise the source and all code points of the
            // result are marked: U+0149 folds to U+02BC U+006E, which makes U+02BC sensitive
            // although it has no mapping of its own.
            if (m == Seq{c}) return;
            sensitive[c] = 1;
            for (int d : m) sensitive[d] = 1;
        };
        for (int c = 0; c < kCount; ++c) {
            mark(c, fullLower[c]);
            mark(c, fullUpper[c]);
            mark(c, fullTitle[c]);
            mark(c, fullFold[c]);
            // The simple mappings are marked as well because they can lead elsewhere than the full
            // ones: U+1E9E folds to U+00DF simply but to "ss" in full.
            mark(c, {lower[c]});
            mark(c, {upper[c]});
            mark(c, {title[c]});
            mark(c, {fold[c]});
            if (turkicFold[c] >= 0) mark(c, {turkicFold[c]});
        }
        for (const Conditional &k : conditionals) {
            // A conditional line changes its code point in some context or language, so it is
            // marked directly, without the comparison that mark makes.
            sensitive[k.c] = 1;
            for (const Seq *m : {&k.lower, &k.title, &k.upper})
                for (int d : *m) sensitive[d] = 1;
        }
    }

    // Follows decompositions recursively, since the file gives one level only. U+1E09 is listed as
    // U+00E7 U+0301, and U+00E7 as U+0063 U+0327, so the result is {0x63, 0x327, 0x301}. A code
    // point without an entry returns itself, which also ends the recursion.
    Seq nfd(int c) const {
        if (decomposition[c].empty()) return {c};
        Seq out;
        for (int d : decomposition[c]) {
            Seq x = nfd(d);
            out.insert(out.end(), x.begin(), x.end());
        }
        return out;  // already in canonical order for the UCD's decompositions
    }
};

// Parsing is costly, so the data is built on the first call and shared by the tests. They run
// QEL_REQUIRE_UCD before calling this, so no file is opened here ahead of that check.
const Ucd &ucd() {
    static const Ucd data;
    return data;
}

const UCaseProps *props() {
    UErrorCode e = U_ZERO_ERROR;
    const UCaseProps *p = ucase_getSingleton(&e);
    EXPECT_TRUE(U_SUCCESS(e));
    return p;
}

// Needs an int named bad in the calling scope and stops reporting at 20 mismatches, so one wrong
// table doesn't flood the log with a million lines. On a mismatch actual and expected are
// evaluated a second time for the message, so they must give the same value when repeated.
#define SWEEP_EXPECT_EQ(actual, expected, c, what)                                                        \
    do {                                                                                                \
        if ((actual) != (expected) && bad < 20) {                                                       \
            ++bad;                                                                                      \
            ADD_FAILURE() << std::hex << "U+" << (c) << " " << what << ": " << (actual) << " expected " \
                          << (expected);                                                                \
        }                                                                                               \
    } while (0)

TEST(CasePropsConformance, SimpleMappingsOfEveryCodePoint) {
    QEL_REQUIRE_UCD();
    const Ucd &u = ucd();
    const UCaseProps *p = props();
    int bad = 0;
    for (int c = 0; c < kCount; ++c) {
        SWEEP_EXPECT_EQ(u_tolower(c), u.lower[c], c, "u_tolower");
        SWEEP_EXPECT_EQ(u_toupper(c), u.upper[c], c, "u_toupper");
        SWEEP_EXPECT_EQ(u_totitle(c), u.title[c], c, "u_totitle");
        SWEEP_EXPECT_EQ(u_foldCase(c, U_FOLD_CASE_DEFAULT), u.fold[c], c, "u_foldCase");
        int turkic = u.turkicFold[c] >= 0 ? u.turkicFold[c] : u.fold[c];
        SWEEP_EXPECT_EQ(u_foldCase(c, U_FOLD_CASE_EXCLUDE_SPECIAL_I), turkic, c, "u_foldCase Turkic");
        // The ASCII shortcuts of u_ and the table agree.
        SWEEP_EXPECT_EQ(ucase_tolower(p, c), u.lower[c], c, "ucase_tolower");
        SWEEP_EXPECT_EQ(ucase_toupper(p, c), u.upper[c], c, "ucase_toupper");
        SWEEP_EXPECT_EQ(ucase_totitle(p, c), u.title[c], c, "ucase_totitle");
        SWEEP_EXPECT_EQ(ucase_fold(p, c, 0), u.fold[c], c, "ucase_fold");
    }
    // Values outside the code point range, on both sides, must come back unchanged rather than
    // index past the tables.
    for (int c : {-1, -0x10000, 0x110000, 0x7fffffff}) {
        EXPECT_EQ(u_tolower(c), c);
        EXPECT_EQ(u_toupper(c), c);
        EXPECT_EQ(u_totitle(c), c);
        EXPECT_EQ(u_foldCase(c, 0), c);
    }
}

TEST(CasePropsConformance, FullMappingsAndFoldingsOfEveryCodePoint) {
    QEL_REQUIRE_UCD();
    const Ucd &u = ucd();
    const UCaseProps *p = props();
    int bad = 0, strings = 0;
    for (int c = 0; c < kCount; ++c) {
        // No context, root locale: the unconditional lines of SpecialCasing.txt.
        int32_t cache = 0;
        // The cache is reset for each code point, so the locale is looked up every time here,
        // while the calls below pass no cache at all. "", "en" and "root" must all give the
        // unconditional mappings.
        SWEEP_EXPECT_EQ(hex(mapFull(ucase_toFullLower, p, c, nullptr, nullptr, "", &cache)), hex(utf16(u.fullLower[c])),
                        c, "full lowercase");
        SWEEP_EXPECT_EQ(hex(mapFull(ucase_toFullUpper, p, c, nullptr, nullptr, "en", nullptr)),
                        hex(utf16(u.fullUpper[c])), c, "full uppercase");
        SWEEP_EXPECT_EQ(hex(mapFull(ucase_toFullTitle, p, c, nullptr, nullptr, "root", nullptr)),
                        hex(utf16(u.fullTitle[c])), c, "full titlecase");
        SWEEP_EXPECT_EQ(hex(foldFull(p, c, U_FOLD_CASE_DEFAULT)), hex(utf16(u.fullFold[c])), c, "full folding");
        const UChar *s = nullptr;
        int32_t r = ucase_toFullFolding(p, c, &s, U_FOLD_CASE_DEFAULT);
        // Counts results that are string lengths; single code points are returned as larger
        // numbers and don't count.
        if (r >= 0 && r <= UCASE_MAX_STRING_LENGTH) ++strings;
        // A result is reported as no change exactly when it is c itself.
        SWEEP_EXPECT_EQ(r < 0, u.fullFold[c] == Seq{c}, c, "folding reports no change");
        // A T line replaces the full folding as a whole: U+0130 gives the single 0x69 here instead
        // of the two code points of the default folding.
        Seq turkic = u.turkicFold[c] >= 0 ? Seq{u.turkicFold[c]} : u.fullFold[c];
        SWEEP_EXPECT_EQ(hex(foldFull(p, c, U_FOLD_CASE_EXCLUDE_SPECIAL_I)), hex(utf16(turkic)), c, "full Turkic folding");
    }
    EXPECT_EQ(strings, 104) << "code points folding to strings (CaseFolding.txt F lines)";
}

TEST(CasePropsConformance, BinaryPropertiesOfEveryCodePoint) {
    QEL_REQUIRE_UCD();
    struct Property {
        UProperty which;
        const char *file, *name;
    } properties[] = {
        {UCHAR_LOWERCASE, "DerivedCoreProperties.txt", "Lowercase"},
        {UCHAR_UPPERCASE, "DerivedCoreProperties.txt", "Uppercase"},
        {UCHAR_CASED, "DerivedCoreProperties.txt", "Cased"},
        {UCHAR_CASE_IGNORABLE, "DerivedCoreProperties.txt", "Case_Ignorable"},
        {UCHAR_CHANGES_WHEN_LOWERCASED, "DerivedCoreProperties.txt", "Changes_When_Lowercased"},
        {UCHAR_CHANGES_WHEN_UPPERCASED, "DerivedCoreProperties.txt", "Changes_When_Uppercased"},
        {UCHAR_CHANGES_WHEN_TITLECASED, "DerivedCoreProperties.txt", "Changes_When_Titlecased"},
        {UCHAR_CHANGES_WHEN_CASEMAPPED, "DerivedCoreProperties.txt", "Changes_When_Casemapped"},
        {UCHAR_SOFT_DOTTED, "PropList.txt", "Soft_Dotted"},
    };
    const UCaseProps *p = props();
    for (const Property &prop : properties) {
        std::vector<uint8_t> v = binaryColumn(prop.file, prop.name);
        // Both counters restart for each property, so a property with many mismatches doesn't use
        // up the report limit of the next one.
        int bad = 0, count = 0;
        for (int c = 0; c < kCount; ++c) {
            count += v[c];
            SWEEP_EXPECT_EQ(ucase_hasBinaryProperty(c, prop.which) != 0, v[c] != 0, c, prop.name);
        }
        // Guards against an empty comparison: if no line matched the property name, the expected
        // column would be all zeros.
        EXPECT_GT(count, 0) << prop.name;
        EXPECT_FALSE(ucase_hasBinaryProperty(-1, prop.which));
        EXPECT_FALSE(ucase_hasBinaryProperty(0x110000, prop.which));
    }
    std::vector<uint8_t> lower = binaryColumn("DerivedCoreProperties.txt", "Lowercase");
    std::vector<uint8_t> upper = binaryColumn("DerivedCoreProperties.txt", "Uppercase");
    std::vector<uint8_t> soft = binaryColumn("PropList.txt", "Soft_Dotted");
    int bad = 0;
    for (int c = 0; c < kCount; ++c) {
        SWEEP_EXPECT_EQ(u_isULowercase(c) != 0, lower[c] != 0, c, "u_isULowercase");
        SWEEP_EXPECT_EQ(u_isUUppercase(c) != 0, upper[c] != 0, c, "u_isUUppercase");
        SWEEP_EXPECT_EQ(ucase_isSoftDotted(p, c) != 0, soft[c] != 0, c, "ucase_isSoftDotted");
        int type = ucase_getType(p, c);
        // A code point has one case type, tested in this order. Titlecase letters such as U+01C5
        // are neither Lowercase nor Uppercase, so they have to be recognized by their general
        // category.
        int expected = lower[c] ? UCASE_LOWER : upper[c] ? UCASE_UPPER : u_charType(c) == U_TITLECASE_LETTER ? UCASE_TITLE : UCASE_NONE;
        SWEEP_EXPECT_EQ(type, expected, c, "case type");
        // The low two bits hold the case type and the bit with value 4 means Case_Ignorable. For
        // U+0345 the function returns UCASE_LOWER | 4, and the mask leaves UCASE_LOWER.
        SWEEP_EXPECT_EQ(ucase_getTypeOrIgnorable(p, c) & 3, type, c, "type of ucase_getTypeOrIgnorable");
    }
    // Other property numbers are not case properties.
    EXPECT_FALSE(ucase_hasBinaryProperty(0x41, UCHAR_ALPHABETIC));
    EXPECT_FALSE(ucase_hasBinaryProperty(0x41, UCHAR_CHANGES_WHEN_CASEFOLDED));
}

// Changes_When_Casefolded is defined on the canonical decomposition
// (toCasefold(NFD(X)) != NFD(X)); folding the decomposition with the full
// folding checks the folding data against the derived file.
TEST(CasePropsConformance, FoldingOfDecompositionsGivesChangesWhenCasefolded) {
    QEL_REQUIRE_UCD();
    const Ucd &u = ucd();
    const UCaseProps *p = props();
    std::vector<uint8_t> cwcf = binaryColumn("DerivedCoreProperties.txt", "Changes_When_Casefolded");
    int bad = 0;
    for (int c = 0; c < kCount; ++c) {
        Seq d = u.nfd(c);
        U16 folded;
        // Each piece is folded separately, as folding needs no context. U+00C0 decomposes to 0x41
        // 0x300 and folds to 0x61 0x300, so it changes; U+00E0 gives 0x61 0x300 and stays the
        // same.
        for (int x : d) folded += foldFull(p, x, U_FOLD_CASE_DEFAULT);
        SWEEP_EXPECT_EQ(folded != utf16(d), cwcf[c] != 0, c, "Changes_When_Casefolded");
    }
}

TEST(CasePropsConformance, CaseSensitiveOfEveryCodePoint) {
    QEL_REQUIRE_UCD();
    const Ucd &u = ucd();
    const UCaseProps *p = props();
    int bad = 0;
    for (int c = 0; c < kCount; ++c) {
        SWEEP_EXPECT_EQ(ucase_isCaseSensitive(p, c) != 0, u.sensitive[c] != 0, c, "Case_Sensitive");
        SWEEP_EXPECT_EQ(ucase_hasBinaryProperty(c, UCHAR_CASE_SENSITIVE) != 0, u.sensitive[c] != 0, c,
                        "Case_Sensitive property");
    }
}

// What a closure adds, as sorted text.
struct Collector {
    std::set<int> codePoints;
    std::set<U16> strings;
    USetAdder adder;

    Collector() : adder() {
        // The collector passes its own address as the opaque set, and the callbacks cast it back.
        // It must not be copied or moved after construction, because the copied adder would still
        // point to the old object.
        adder.set = reinterpret_cast<USet *>(this);
        adder.add = [](USet *set, UChar32 c) { reinterpret_cast<Collector *>(set)->codePoints.insert(c); };
        // The text is copied into a string of its own, so what was collected doesn't depend on how
        // long s stays valid.
        adder.addString = [](USet *set, const UChar *s, int32_t length) {
            reinterpret_cast<Collector *>(set)->strings.insert(
                U16(reinterpret_cast<const char16_t *>(s), static_cast<size_t>(length)));
        };
    }
};

// The closure of every code point is its class under the default full case
// folding (the code points with the same full folding), plus its folding
// when that is a string.
TEST(CasePropsConformance, CaseClosureOfEveryCodePoint) {
    QEL_REQUIRE_UCD();
    const Ucd &u = ucd();
    const UCaseProps *p = props();
    // Groups code points by full folding: the key {0x6b} collects 0x4b, 0x6b and 0x212a, and each
    // of these expects the other two as its closure.
    std::map<Seq, std::set<int>> byFolding;
    for (int c = 0; c < kCount; ++c) byFolding[u.fullFold[c]].insert(c);
    int bad = 0, nonEmpty = 0;
    for (int c = 0; c < kCount; ++c) {
        // Taken as a copy because c is removed from it below, while the group is still needed for
        // its other members.
        std::set<int> expected = byFolding[u.fullFold[c]];
        std::set<U16> expectedStrings;
        if (u.fullFold[c].size() == 1) {
            expected.insert(u.fullFold[c][0]);
        } else {
            expectedStrings.insert(utf16(u.fullFold[c]));
        }
        // The Turkic I: U+0130 matches only "i" + U+0307, U+0131 only itself.
        if (c == 0x130) {
            // Only the code points are cleared. The string "i" + U+0307 is still expected, as for
            // other foldings to strings.
            expected = {};
        }
        // A closure adds what is equivalent to c but not c itself.
        expected.erase(c);
        Collector got;
        ucase_addCaseClosure(p, c, &got.adder);
        if ((got.codePoints != expected || got.strings != expectedStrings) && bad < 20) {
            ++bad;
            ADD_FAILURE() << std::hex << "closure of U+" << c << ": " << got.codePoints.size() << " code points, "
                          << got.strings.size() << " strings; expected " << expected.size() << " and "
                          << expectedStrings.size();
        }
        nonEmpty += !got.codePoints.empty() || !got.strings.empty();
    }
    EXPECT_GT(nonEmpty, 2000);
}

// Every full folding to a string unfolds to the code points with that
// folding and their closures; nothing else unfolds.
TEST(CasePropsConformance, StringClosureOfEveryMultipleFolding) {
    QEL_REQUIRE_UCD();
    const Ucd &u = ucd();
    const UCaseProps *p = props();
    std::map<U16, std::set<int>> sources;
    for (int c = 0; c < kCount; ++c)
        if (u.fullFold[c].size() > 1) sources[utf16(u.fullFold[c])].insert(c);
    // Fewer than the 104 code points that fold to strings, because some share a folding: U+00DF
    // and U+1E9E both give "ss".
    EXPECT_EQ(sources.size(), 73u);
    for (const auto &entry : sources) {
        Collector got, expected;
        EXPECT_TRUE(ucase_addStringCaseClosure(p, reinterpret_cast<const UChar *>(entry.first.data()),
                                               static_cast<int32_t>(entry.first.size()), &got.adder))
            << hex(entry.first);
        for (int c : entry.second) {
            // The code point closure leaves out its own argument, so each source is inserted by
            // hand. For "ss" this adds U+00DF, and its closure then brings U+1E9E and the string.
            expected.codePoints.insert(c);
            ucase_addCaseClosure(p, c, &expected.adder);
        }
        EXPECT_EQ(got.codePoints, expected.codePoints) << hex(entry.first);
        EXPECT_EQ(got.strings, expected.strings) << hex(entry.first);
        // A prefix and an extension of the folding are different strings.
        U16 shorter = entry.first.substr(0, entry.first.size() - 1), longer = entry.first + u'a';
        Collector none;
        // A shortened string can be a folding in its own right, as "ffi" without its last letter
        // is "ff", the folding of U+FB00. Such strings and single units are skipped here.
        if (shorter.size() > 1 && sources.count(shorter) == 0) {
            EXPECT_FALSE(ucase_addStringCaseClosure(p, reinterpret_cast<const UChar *>(shorter.data()),
                                                    static_cast<int32_t>(shorter.size()), &none.adder))
                << hex(shorter);
        }
        if (sources.count(longer) == 0) {
            EXPECT_FALSE(ucase_addStringCaseClosure(p, reinterpret_cast<const UChar *>(longer.data()),
                                                    static_cast<int32_t>(longer.size()), &none.adder))
                << hex(longer);
        }
        // One collector serves both lookups, so this shows that a failed lookup adds no code
        // points.
        EXPECT_TRUE(none.codePoints.empty());
    }
}

// A context iterator over a code point sequence, positioned at index.
struct Context {
    // The text is borrowed, so the sequence must outlive the context. pos is the next element to
    // read and dir the step after each read; both are set by the first call with a direction.
    const Seq *text;
    int index, pos, dir;
};

// A nonzero dir restarts next to index and walks that way; zero continues the walk. With {0x391,
// 0x301, 0x3a3} and index 2, the calls -1, 0, 0 give 0x301, 0x391 and -1.
UChar32 iterate(void *context, int8_t dir) {
    Context *k = static_cast<Context *>(context);
    if (dir != 0) {
        k->dir = dir;
        k->pos = k->index + dir;
    }
    // At an end pos is not moved, so further calls with dir 0 keep returning -1.
    if (k->pos < 0 || k->pos >= static_cast<int>(k->text->size())) return -1;
    UChar32 c = (*k->text)[static_cast<size_t>(k->pos)];
    k->pos += k->dir;
    return c;
}

// Every conditional line of SpecialCasing.txt, once in a context where its
// condition holds and once where it does not (then the unconditional
// mapping applies).
TEST(CasePropsConformance, EveryConditionalLineOfSpecialCasing) {
    QEL_REQUIRE_UCD();
    const Ucd &u = ucd();
    const UCaseProps *p = props();
    ASSERT_EQ(u.conditionals.size(), 16u);
    for (const Ucd::Conditional &k : u.conditionals) {
        // The words are told apart by shape: up to three characters starting with a small letter
        // is a language, anything else a context. "tr After_I" gives both, "Final_Sigma" only a
        // context.
        std::stringstream words(k.condition);
        std::string language, context, w;
        while (words >> w) (w.size() <= 3 && islower(static_cast<unsigned char>(w[0])) ? language : context) = w;
        // Text around c where the condition holds, and where it fails.
        Seq holds = {k.c}, fails = {k.c};
        int at = 0, failAt = 0;
        if (context == "Final_Sigma") {
            holds = {0x391, 0x301, k.c}, at = 2;  // a cased letter, a Case_Ignorable mark, then sigma
            // The cased letter after the sigma breaks the condition, although the one before it is
            // still there.
            fails = {0x391, k.c, 0x391}, failAt = 1;
        } else if (context == "More_Above") {
            holds = {k.c, 0x323, 0x301};  // an other accent (ccc 220) is skipped
            // The letter a is a base character, so the accent after it no longer belongs to c.
            fails = {k.c, 0x61, 0x301};
        } else if (context == "After_Soft_Dotted") {
            holds = {0x69, 0x323, k.c}, at = 2;
            fails = {0x61, k.c}, failAt = 1;
        } else if (context == "After_I") {
            holds = {0x49, 0x323, k.c}, at = 2;
            fails = {0x69, k.c}, failAt = 1;
        } else if (context == "Not_Before_Dot") {
            holds = {k.c, 0x301};
            // The mark below doesn't hide the dot, so c still counts as standing before a dot and
            // the negated condition fails.
            fails = {k.c, 0x323, 0x307};
        } else {
            // Stops on a context name that has no texts above; otherwise the line would be tested
            // as if it had no context.
            ASSERT_TRUE(context.empty()) << k.condition;
        }
        const char *locale = language.empty() ? "" : language.c_str();
        struct Mapping {
            const char *name;
            FullMapping *fn;
            const Seq *conditional, *unconditional;
        } mappings[] = {
            {"lower", ucase_toFullLower, &k.lower, &u.fullLower[k.c]},
            {"title", ucase_toFullTitle, &k.title, &u.fullTitle[k.c]},
            {"upper", ucase_toFullUpper, &k.upper, &u.fullUpper[k.c]},
        };
        for (const Mapping &m : mappings) {
            // The calls in the line's own language share this cache, so the second one runs with
            // the value stored by the first.
            int32_t cache = 0;
            Context ctx = {&holds, at, 0, 0};
            EXPECT_EQ(hex(mapFull(m.fn, p, k.c, iterate, &ctx, locale, &cache)), hex(utf16(*m.conditional)))
                << std::hex << "U+" << k.c << " " << m.name << " " << k.condition;
            // Lines with only a language have no text where they fail, so just the other-language
            // check remains for them.
            if (!context.empty()) {
                Context no = {&fails, failAt, 0, 0};
                EXPECT_EQ(hex(mapFull(m.fn, p, k.c, iterate, &no, locale, &cache)), hex(utf16(*m.unconditional)))
                    << std::hex << "U+" << k.c << " " << m.name << " not " << k.condition;
            }
            if (!language.empty()) {  // another language: the unconditional mapping
                // Gets a new context and no cache: a filled cache overrides the locale argument,
                // and "de" would be treated as the language of the line.
                Context other = {&holds, at, 0, 0};
                EXPECT_EQ(hex(mapFull(m.fn, p, k.c, iterate, &other, "de", nullptr)), hex(utf16(*m.unconditional)))
                    << std::hex << "U+" << k.c << " " << m.name << " in de";
            }
        }
    }
}

}  // namespace
