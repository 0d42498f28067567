// Every code point against the Unicode Character Database 5.2.0: the
// general properties of the built-in tables compared with a plain parse of
// the UCD files done here, independent of the importer, and the character
// class tests checked against their definitions over the parsed categories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "props/defs/propvalues.h"
#include "props/uprops.h"
#include "qel/uchar.h"
#include "qel/uscript.h"
#include "support/testdata.h"
#include "support/ucd_file.h"

namespace {

// One past the last code point, U+10FFFF. The vectors below hold one element for each value under
// it, so a code point is its own index.
const int kCount = 0x110000;

using qeltest::enumColumn;
using qeltest::Names;
using qeltest::readUcd;
using Entry = qeltest::UcdEntry;

// Expanded once for each entry of a QEL_DEFS list. The first argument is dropped, and the
// semicolon belongs to the macro because the lists are expanded here without separators.
#define ADD_NAME(c, v, s, l) names.add(s, l, v);
// A lambda called on the spot, so that filling the table is an expression and can stand as an
// initializer or directly as an argument of enumColumn.
#define NAMES(list) [] { Names names; list(ADD_NAME) return names; }()

// Columns 0 to 2 are the words of the property row; column -1 is used below for the separate word
// that holds the numeric type and value.
uint32_t vec(UChar32 c, int col) { return u_getUnicodeProperties(c, col); }

// The initial values are the answers expected for code points that UnicodeData.txt doesn't list.
// They are compared as they stand, so -1 must remain what u_charDigitValue returns for a character
// without a decimal digit value.
struct Ucd {
    std::vector<int> gc = std::vector<int>(kCount, U_UNASSIGNED);
    std::vector<int> dt = std::vector<int>(kCount, U_DT_NONE);
    std::vector<int> decimal = std::vector<int>(kCount, -1);
};

// Parsed on the first call and then shared by the tests that need categories. The object is never
// deleted, so references and pointers into it, such as the one EnumState keeps, stay valid until
// the process ends. Callers go through QEL_REQUIRE_UCD first, since the files are read here.
const Ucd &unicodeData() {
    static Ucd *u = [] {
        Ucd *d = new Ucd;
        Names gc = NAMES(QEL_DEFS_GENERAL_CATEGORY), dt = NAMES(QEL_DEFS_DECOMPOSITION_TYPE);
        for (const Entry &e : readUcd("UnicodeData.txt")) {
            // The end of an entry is inclusive, here and in the other loops over entries.
            for (int c = e.start; c <= e.end; ++c) {
                // The fields of an entry are counted without the code point column: f[0] is the
                // name, f[1] the category, f[4] the decomposition and f[5] the decimal digit.
                d->gc[c] = gc(e.f[1]);
                const std::string &m = e.f[4];
                // A tag in angle brackets names the type and a mapping without one is canonical.
                // For "<compat> 0020" the '>' is at index 7, so six characters from index 1 give
                // "compat"; "0041 0300" has no tag and is canonical.
                d->dt[c] = m.empty() ? U_DT_NONE : m[0] == '<' ? dt(m.substr(1, m.find('>') - 1)) : U_DT_CANONICAL;
                // An empty field must leave the -1 in place, because atoi would turn it into 0 and
                // make the character a digit zero.
                if (!e.f[5].empty()) d->decimal[c] = std::atoi(e.f[5].c_str());
            }
        }
        // Hangul syllables decompose canonically by algorithm (Unicode 5.2 section 3.12).
        for (int c = 0xac00; c <= 0xd7a3; ++c) d->dt[c] = U_DT_CANONICAL;
        return d;
    }();
    return *u;
}

TEST(UcharConformance, GeneralCategoryAndDecompositionType) {
    QEL_REQUIRE_UCD();
    const Ucd &u = unicodeData();
    int bad = 0;
    // The cap keeps a broken table from flooding the log. It is tested between code points only,
    // so with 9 failures counted one more code point can still bring the total to 12.
    for (int c = 0; c < kCount && bad < 10; ++c) {
        if (u_charType(c) != u.gc[c]) { ++bad; ADD_FAILURE() << std::hex << "gc of U+" << c; }
        // The decomposition type sits in the lowest bits of its word, so the mask alone extracts
        // it; the fields compared in the later tests also need a shift.
        if (int(vec(c, 2) & UPROPS_DT_MASK) != u.dt[c]) { ++bad; ADD_FAILURE() << std::hex << "dt of U+" << c; }
        if (u_charDigitValue(c) != u.decimal[c]) { ++bad; ADD_FAILURE() << std::hex << "digit of U+" << c; }
    }
    EXPECT_EQ(bad, 0);
}

TEST(UcharConformance, NumericTypeAndValue) {
    QEL_REQUIRE_UCD();
    Names nt = NAMES(QEL_DEFS_NUMERIC_TYPE);
    // The last argument is the value for code points that the file doesn't mention.
    std::vector<int> type = enumColumn("extracted/DerivedNumericType.txt", nt, U_NT_NONE);
    std::vector<double> value(kCount, U_NO_NUMERIC_VALUE);
    for (const Entry &e : readUcd("extracted/DerivedNumericValues.txt")) {
        // The third field holds the value as an integer or a fraction. It is used rather than the
        // decimal in f[0], which is rounded for values such as 1/3 and would not survive the exact
        // comparison below.
        const std::string &r = e.f[2];
        size_t slash = r.find('/');
        // Without a slash, find returns npos and substr takes the whole string. For "1/3" the
        // slash is at 1, so "1" is read here and "3" becomes the divisor on the next line.
        double v = std::atof(r.substr(0, slash).c_str());
        if (slash != std::string::npos) v /= std::atof(r.c_str() + slash + 1);
        for (int c = e.start; c <= e.end; ++c) value[c] = v;
    }
    // The Han numerals of Unihan_NumericValues.txt are part of the derived data.
    EXPECT_EQ(value[0x5146], 1e12);
    int bad = 0, numeric = 0;
    for (int c = 0; c < kCount && bad < 10; ++c) {
        uint32_t ntv = vec(c, -1) >> UPROPS_NUMERIC_TYPE_VALUE_SHIFT;
        if (int(UPROPS_NTV_GET_TYPE(ntv)) != type[c]) { ++bad; ADD_FAILURE() << std::hex << "nt of U+" << c; }
        // Compared without a tolerance: the library must arrive at the very same double as the
        // division above, and at U_NO_NUMERIC_VALUE where there is no value.
        if (u_getNumericValue(c) != value[c]) { ++bad; ADD_FAILURE() << std::hex << "nv of U+" << c << " " << u_getNumericValue(c); }
        numeric += type[c] != U_NT_NONE;
    }
    EXPECT_EQ(bad, 0);
    // Guards against an empty comparison: if the parse yielded nothing and the tables held
    // nothing, the loop alone would pass.
    EXPECT_GT(numeric, 1000);
}

TEST(UcharConformance, Age) {
    QEL_REQUIRE_UCD();
    std::vector<int> age(kCount, 0);
    for (const Entry &e : readUcd("DerivedAge.txt")) {
        // Packs major and minor into one number: "5.2" gives 5 * 16 + 2 = 82. This is unambiguous
        // while the minor version stays below 16. The 0 left for unlisted code points stands for
        // version 0.0.
        int a = std::atoi(e.f[0].c_str()) * 16 + std::atoi(e.f[0].c_str() + e.f[0].find('.') + 1);
        for (int c = e.start; c <= e.end; ++c) age[c] = a;
    }
    int bad = 0;
    for (int c = 0; c < kCount && bad < 10; ++c) {
        // Filled with nines so that an element u_charAge fails to write shows up as a mismatch;
        // the last two must come back as 0.
        UVersionInfo v = {9, 9, 9, 9};
        u_charAge(c, v);
        if (v[0] * 16 + v[1] != age[c] || v[2] != 0 || v[3] != 0) { ++bad; ADD_FAILURE() << std::hex << "age of U+" << c; }
    }
    EXPECT_EQ(bad, 0);
}

TEST(UcharConformance, ScriptBlockWidth) {
    QEL_REQUIRE_UCD();
    std::vector<int> sc = enumColumn("Scripts.txt", NAMES(QEL_DEFS_SCRIPT), USCRIPT_UNKNOWN);
    std::vector<int> blk = enumColumn("Blocks.txt", NAMES(QEL_DEFS_BLOCK), UBLOCK_NO_BLOCK);
    std::vector<int> ea = enumColumn("EastAsianWidth.txt", NAMES(QEL_DEFS_EAST_ASIAN_WIDTH), U_EA_NEUTRAL);
    int bad = 0;
    for (int c = 0; c < kCount && bad < 10; ++c) {
        // Set afresh for each code point, so that one failure can't carry over into the next call.
        UErrorCode e = U_ZERO_ERROR;
        if (uscript_getScript(c, &e) != sc[c] || U_FAILURE(e)) { ++bad; ADD_FAILURE() << std::hex << "sc of U+" << c; }
        if (ublock_getCode(c) != blk[c]) { ++bad; ADD_FAILURE() << std::hex << "blk of U+" << c; }
        if (int((vec(c, 0) & UPROPS_EA_MASK) >> UPROPS_EA_SHIFT) != ea[c]) { ++bad; ADD_FAILURE() << std::hex << "ea of U+" << c; }
    }
    EXPECT_EQ(bad, 0);
    // Unassigned code points have the UCD default, Unknown.
    UErrorCode e = U_ZERO_ERROR;
    EXPECT_EQ(uscript_getScript(0x378, &e), USCRIPT_UNKNOWN);
}

TEST(UcharConformance, BreakClasses) {
    QEL_REQUIRE_UCD();
    std::vector<int> lb = enumColumn("LineBreak.txt", NAMES(QEL_DEFS_LINE_BREAK), U_LB_UNKNOWN);
    std::vector<int> gcb = enumColumn("auxiliary/GraphemeBreakProperty.txt", NAMES(QEL_DEFS_GCB), U_GCB_OTHER);
    std::vector<int> wb = enumColumn("auxiliary/WordBreakProperty.txt", NAMES(QEL_DEFS_WORD_BREAK), U_WB_OTHER);
    std::vector<int> sb = enumColumn("auxiliary/SentenceBreakProperty.txt", NAMES(QEL_DEFS_SENTENCE_BREAK), U_SB_OTHER);
    int bad = 0;
    for (int c = 0; c < kCount && bad < 10; ++c) {
        // All four break classes share this word, so each is masked out before it is shifted down
        // to its enum value.
        uint32_t w = vec(c, 2);
        if (int((w & UPROPS_LB_MASK) >> UPROPS_LB_SHIFT) != lb[c]) { ++bad; ADD_FAILURE() << std::hex << "lb of U+" << c; }
        if (int((w & UPROPS_GCB_MASK) >> UPROPS_GCB_SHIFT) != gcb[c]) { ++bad; ADD_FAILURE() << std::hex << "GCB of U+" << c; }
        if (int((w & UPROPS_WB_MASK) >> UPROPS_WB_SHIFT) != wb[c]) { ++bad; ADD_FAILURE() << std::hex << "WB of U+" << c; }
        if (int((w & UPROPS_SB_MASK) >> UPROPS_SB_SHIFT) != sb[c]) { ++bad; ADD_FAILURE() << std::hex << "SB of U+" << c; }
    }
    EXPECT_EQ(bad, 0);
}

TEST(UcharConformance, BinaryPropertyBits) {
    QEL_REQUIRE_UCD();
    // The position of a name is its bit number in word 1 of the row, so the order must follow the
    // table layout. The check of the two functions below also relies on it, with White_Space at
    // bit 0 and Alphabetic at bit 8.
    const char *names[31] = {"White_Space", "Dash", "Hyphen", "Quotation_Mark", "Terminal_Punctuation", "Math",
                             "Hex_Digit", "ASCII_Hex_Digit", "Alphabetic", "Ideographic", "Diacritic", "Extender",
                             "Noncharacter_Code_Point", "Grapheme_Extend", "Grapheme_Link", "IDS_Binary_Operator",
                             "IDS_Trinary_Operator", "Radical", "Unified_Ideograph", "Default_Ignorable_Code_Point",
                             "Deprecated", "Logical_Order_Exception", "XID_Start", "XID_Continue", "ID_Start",
                             "ID_Continue", "Grapheme_Base", "STerm", "Variation_Selector", "Pattern_Syntax",
                             "Pattern_White_Space"};
    std::map<std::string, int> bit;
    for (int i = 0; i < 31; ++i) bit[names[i]] = i;
    std::vector<uint32_t> expected(kCount, 0);
    std::vector<int> perBit(31, 0);
    for (const char *file : {"PropList.txt", "DerivedCoreProperties.txt"})
        for (const Entry &e : readUcd(file)) {
            // The files also list properties outside this table, such as Lowercase. They are
            // looked up with find because operator[] would insert them with bit 0 and count them
            // as White_Space.
            auto it = bit.find(e.f[0]);
            if (it == bit.end()) continue;
            for (int c = e.start; c <= e.end; ++c) expected[c] |= 1u << it->second;
            perBit[it->second] += e.end - e.start + 1;
        }
    // A misspelt name would match no entry and leave its bit clear in expected; requiring at least
    // one code point for each name exposes that.
    for (int i = 0; i < 31; ++i) EXPECT_GT(perBit[i], 0) << names[i];
    int bad = 0;
    for (int c = 0; c < kCount && bad < 10; ++c) {
        uint32_t got = vec(c, 1);
        // The whole word is compared, so bit 31, which no name sets, must be clear as well.
        if (got != expected[c]) { ++bad; ADD_FAILURE() << std::hex << "binary properties of U+" << c << ": " << got << " vs " << expected[c]; }
        if ((u_isUAlphabetic(c) != 0) != (((expected[c] >> 8) & 1) != 0) || (u_isUWhiteSpace(c) != 0) != ((expected[c] & 1) != 0)) { ++bad; ADD_FAILURE() << std::hex << "U+" << c; }
    }
    EXPECT_EQ(bad, 0);
}

// The class tests, each from its definition over the parsed categories.
TEST(UcharConformance, ClassTestsMatchTheirDefinitions) {
    QEL_REQUIRE_UCD();
    const Ucd &u = unicodeData();
    // Needed for isalnumPOSIX alone, which goes by the Alphabetic property where isalnum goes by
    // the letter categories.
    std::vector<uint32_t> alpha(kCount, 0);
    for (const Entry &e : readUcd("DerivedCoreProperties.txt"))
        if (e.f[0] == "Alphabetic")
            for (int c = e.start; c <= e.end; ++c) alpha[c] = 1;
    auto in = [](int gc, std::initializer_list<int> set) {
        for (int g : set) if (g == gc) return true;
        return false;
    };
    const int L[] = {U_UPPERCASE_LETTER, U_LOWERCASE_LETTER, U_TITLECASE_LETTER, U_MODIFIER_LETTER, U_OTHER_LETTER};
    int bad = 0;
    for (int c = 0; c < kCount && bad < 20; ++c) {
        int g = u.gc[c];
        bool letter = std::find(std::begin(L), std::end(L), g) != std::end(L);
        bool Z = in(g, {U_SPACE_SEPARATOR, U_LINE_SEPARATOR, U_PARAGRAPH_SEPARATOR});
        // The control codes that count as white space: TAB to CR, U+001C to U+001F and U+0085.
        // Their category is control, so the separator test can't find them.
        bool wsCtl = (c >= 9 && c <= 0xd) || (c >= 0x1c && c <= 0x1f) || c == 0x85;
        bool iso = c <= 0x1f || (c >= 0x7f && c <= 0x9f);
        // Up to U+009F these are the control codes that aren't white space, above it the format
        // characters: U+007F is ignorable, U+0085 is not, and U+00AD is.
        bool ignorable = c <= 0x9f ? iso && !wsCtl : g == U_FORMAT_CHAR;
        // Results are compared as != 0 because a UBool need not be exactly 1. Near twins differ on
        // purpose: isgraph admits private use characters and isprint doesn't; isgraphPOSIX also
        // admits format characters; isprintPOSIX adds only the space separators to that, not the
        // line and paragraph separators. U+00A0 passes isspace but not isWhitespace.
        struct { const char *name; bool got, want; } checks[] = {
            {"islower", u_islower(c) != 0, g == U_LOWERCASE_LETTER},
            {"isupper", u_isupper(c) != 0, g == U_UPPERCASE_LETTER},
            {"istitle", u_istitle(c) != 0, g == U_TITLECASE_LETTER},
            {"isdigit", u_isdigit(c) != 0, g == U_DECIMAL_DIGIT_NUMBER},
            {"isxdigit", u_isxdigit(c) != 0, g == U_DECIMAL_DIGIT_NUMBER || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') ||
                                                  (c >= 0xff21 && c <= 0xff26) || (c >= 0xff41 && c <= 0xff46)},
            {"isalpha", u_isalpha(c) != 0, letter},
            {"isalnum", u_isalnum(c) != 0, letter || g == U_DECIMAL_DIGIT_NUMBER},
            {"isdefined", u_isdefined(c) != 0, g != U_UNASSIGNED},
            {"isbase", u_isbase(c) != 0, letter || in(g, {U_DECIMAL_DIGIT_NUMBER, U_LETTER_NUMBER, U_OTHER_NUMBER, U_COMBINING_SPACING_MARK, U_ENCLOSING_MARK})},
            {"iscntrl", u_iscntrl(c) != 0, in(g, {U_CONTROL_CHAR, U_FORMAT_CHAR, U_LINE_SEPARATOR, U_PARAGRAPH_SEPARATOR})},
            {"isISOControl", u_isISOControl(c) != 0, iso},
            {"isspace", u_isspace(c) != 0, Z || wsCtl},
            {"isJavaSpaceChar", u_isJavaSpaceChar(c) != 0, Z},
            {"isWhitespace", u_isWhitespace(c) != 0, (Z && c != 0xa0 && c != 0x2007 && c != 0x202f) || wsCtl},
            {"isblank", u_isblank(c) != 0, c <= 0x9f ? (c == 9 || c == 0x20) : g == U_SPACE_SEPARATOR},
            {"isprint", u_isprint(c) != 0, !in(g, {U_CONTROL_CHAR, U_FORMAT_CHAR, U_SURROGATE, U_PRIVATE_USE_CHAR, U_UNASSIGNED})},
            {"isgraph", u_isgraph(c) != 0, !Z && !in(g, {U_CONTROL_CHAR, U_FORMAT_CHAR, U_SURROGATE, U_UNASSIGNED})},
            {"ispunct", u_ispunct(c) != 0, in(g, {U_DASH_PUNCTUATION, U_START_PUNCTUATION, U_END_PUNCTUATION, U_CONNECTOR_PUNCTUATION, U_OTHER_PUNCTUATION, U_INITIAL_PUNCTUATION, U_FINAL_PUNCTUATION})},
            {"isIDStart", u_isIDStart(c) != 0, letter || g == U_LETTER_NUMBER},
            {"isIDPart", u_isIDPart(c) != 0, letter || in(g, {U_LETTER_NUMBER, U_NON_SPACING_MARK, U_COMBINING_SPACING_MARK, U_DECIMAL_DIGIT_NUMBER, U_CONNECTOR_PUNCTUATION}) || ignorable},
            {"isIDIgnorable", u_isIDIgnorable(c) != 0, ignorable},
            {"isJavaIDStart", u_isJavaIDStart(c) != 0, letter || in(g, {U_LETTER_NUMBER, U_CURRENCY_SYMBOL, U_CONNECTOR_PUNCTUATION})},
            {"isJavaIDPart", u_isJavaIDPart(c) != 0, letter || in(g, {U_LETTER_NUMBER, U_NON_SPACING_MARK, U_COMBINING_SPACING_MARK, U_DECIMAL_DIGIT_NUMBER, U_CURRENCY_SYMBOL, U_CONNECTOR_PUNCTUATION}) || ignorable},
            {"isalnumPOSIX", u_isalnumPOSIX(c) != 0, alpha[c] || g == U_DECIMAL_DIGIT_NUMBER},
            {"isgraphPOSIX", u_isgraphPOSIX(c) != 0, !Z && !in(g, {U_CONTROL_CHAR, U_SURROGATE, U_UNASSIGNED})},
            {"isprintPOSIX", u_isprintPOSIX(c) != 0, g == U_SPACE_SEPARATOR || (!Z && !in(g, {U_CONTROL_CHAR, U_SURROGATE, U_UNASSIGNED}))},
        };
        for (const auto &k : checks)
            if (k.got != k.want) { ++bad; ADD_FAILURE() << "u_" << k.name << std::hex << "(U+" << c << ")"; }
    }
    EXPECT_EQ(bad, 0);
}

// State carried from range to range through the context pointer. gc has no default and must be set
// before the walk. A prevType of -1 equals no category, so the first range can't be taken for a
// repetition.
struct EnumState {
    const std::vector<int> *gc;
    UChar32 next = 0;
    int prevType = -1;
    int ranges = 0;
    bool ok = true;
};

// The context arrives as const, but it points to the test's own modifiable EnumState, so casting
// the const away to write to it is allowed. Returning false ends the enumeration at the first bad
// range.
UBool checkRange(const void *context, UChar32 start, UChar32 limit, UCharCategory type) {
    EnumState *s = static_cast<EnumState *>(const_cast<void *>(context));
    // Contiguous, non-empty, maximal runs in code point order.
    if (start != s->next || limit <= start || static_cast<int>(type) == s->prevType) s->ok = false;
    // The limit is exclusive. With ok already false the loop doesn't run, so categories aren't
    // looked up for a range that is out of place.
    for (UChar32 c = start; c < limit && s->ok; ++c)
        if ((*s->gc)[c] != type) s->ok = false;
    // Updated even when the range was bad, so the test's failure message shows the end of that
    // range, not its start.
    s->next = limit;
    s->prevType = type;
    ++s->ranges;
    return s->ok;
}

TEST(UcharConformance, EnumCharTypesCoversEveryCodePoint) {
    QEL_REQUIRE_UCD();
    EnumState s;
    s.gc = &unicodeData().gc;
    u_enumCharTypes(checkRange, &s);
    EXPECT_TRUE(s.ok) << "at U+" << std::hex << s.next;
    // Since the ranges must start at 0 and join without gaps, ending here proves that no code
    // point was skipped.
    EXPECT_EQ(s.next, 0x110000);
    // If the parsed categories were all unassigned, a single range could satisfy the checks above;
    // a high count rules that out.
    EXPECT_GT(s.ranges, 3000);
}

}  // namespace
