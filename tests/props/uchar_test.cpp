// The general property queries on their documented edge cases: values
// outside the code space, numeric encodings of every kind, digits in every
// radix, ages, scripts and the hard-coded ranges of the class tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "props/uprops.h"
#include "qel/uchar.h"
#include "qel/uscript.h"

namespace {

// A code point argument is a signed 32-bit number, so it can lie below 0 or above 0x10ffff. Each
// query must then answer with its own "nothing" value and not index its tables with the number.
TEST(Uchar, OutOfRangeReadsAsUnassigned) {
    // The smallest int is written as -0x7fffffff - 1 because the literal 0x80000000 is unsigned,
    // and the braced list needs a single element type.
    for (UChar32 c : {-1, -0x7fffffff - 1, 0x110000, 0x7fffffff}) {
        EXPECT_EQ(u_charType(c), U_UNASSIGNED) << c;
        EXPECT_FALSE(u_isdefined(c));
        EXPECT_EQ(u_getNumericValue(c), U_NO_NUMERIC_VALUE);
        EXPECT_EQ(u_charDigitValue(c), -1);
        EXPECT_EQ(ublock_getCode(c), UBLOCK_NO_BLOCK);
        // Filled with ones so that the zero check below proves u_charAge wrote all four bytes and
        // did not merely return early.
        UVersionInfo v = {1, 1, 1, 1};
        u_charAge(c, v);
        EXPECT_EQ(v[0] | v[1] | v[2] | v[3], 0);
        EXPECT_EQ(u_getUnicodeProperties(c, 0), 0u);
        // Declared inside the loop because the script lookup leaves an error in it, which would
        // otherwise spill into the next value's check.
        UErrorCode e = U_ZERO_ERROR;
        EXPECT_EQ(uscript_getScript(c, &e), USCRIPT_INVALID_CODE);
        EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    }
    EXPECT_FALSE(u_isdefined(0x378));  // unassigned in Unicode 5.2
}

TEST(Uchar, NumericValuesOfEveryEncoding) {
    // The expected values are compared exactly as doubles. That works because halves such as 7.5
    // and whole numbers up to 1e12 have exact binary forms.
    struct { UChar32 c; double v; } cases[] = {
        {0x30, 0}, {0x39, 9}, {0x660, 0},            // decimal digits
        {0xb2, 2}, {0x2460, 1},                      // digits
        {0x2169, 10}, {0x216d, 100}, {0xbd, 0.5},    // numeric, small integers and fractions
        {0x0f33, -0.5}, {0x0f2a, 0.5}, {0x0f31, 7.5},  // Tibetan half digits
        {0x2182, 10000}, {0x2188, 100000},           // large values
        {0x4e00, 1}, {0x4e07, 10000}, {0x5104, 1e8}, {0x5146, 1e12},  // Han numerals (Unihan)
        {0x41, U_NO_NUMERIC_VALUE}, {0x20, U_NO_NUMERIC_VALUE},
    };
    for (const auto &k : cases) EXPECT_EQ(u_getNumericValue(k.c), k.v) << std::hex << k.c;
    // u_charDigitValue is narrower than u_getNumericValue: 0xb2 and 0x4e00 have the numeric values
    // 2 and 1 in the table above, yet give -1 here.
    EXPECT_EQ(u_charDigitValue(0x39), 9);
    EXPECT_EQ(u_charDigitValue(0xb2), -1);  // superscript two is a digit, not a decimal digit
    EXPECT_EQ(u_charDigitValue(0x4e00), -1);
}

TEST(Uchar, DigitAndForDigit) {
    // Digit values run from 0 to radix - 1. 'F' is 15, so radix 16 accepts it and radix 15, whose
    // largest digit is 14, does not.
    EXPECT_EQ(u_digit(0x46, 16), 15);
    EXPECT_EQ(u_digit(0x46, 15), -1);
    EXPECT_EQ(u_digit(0x66, 16), 15);
    EXPECT_EQ(u_digit(0xff46, 16), 15);
    EXPECT_EQ(u_digit(0xff26, 16), 15);
    // Only radixes 2 to 36 are accepted. 0x35 is '5', a good digit in most bases, so the -1 comes
    // from the radix alone.
    EXPECT_EQ(u_digit(0x35, 1), -1);
    EXPECT_EQ(u_digit(0x35, 37), -1);
    EXPECT_EQ(u_digit(0x7a, 36), 35);
    EXPECT_EQ(u_digit(0x0669, 10), 9);  // Arabic-Indic digit nine
    EXPECT_EQ(u_digit(0xb2, 10), -1);
    EXPECT_EQ(u_forDigit(11, 16), 'b');
    EXPECT_EQ(u_forDigit(9, 10), '9');
    // A digit or radix out of range yields the NUL character 0, not '0', so callers can tell a
    // failure from the digit zero.
    EXPECT_EQ(u_forDigit(16, 16), 0);
    EXPECT_EQ(u_forDigit(-1, 16), 0);
    EXPECT_EQ(u_forDigit(1, 1), 0);
    EXPECT_EQ(u_forDigit(35, 36), 'z');
    // Both functions must be inverse for each legal pair, 665 in all. For example 35 in radix 36
    // gives 'z', which reads back as 35.
    for (int radix = 2; radix <= 36; ++radix)
        for (int d = 0; d < radix; ++d) EXPECT_EQ(u_digit(u_forDigit(d, radix), radix), d);
}

TEST(Uchar, ClassTestEdges) {
    // The no-break space separates the two white space tests: u_isspace counts it and
    // u_isWhitespace leaves it out.
    EXPECT_FALSE(u_isWhitespace(0xa0));
    EXPECT_TRUE(u_isspace(0xa0));
    EXPECT_FALSE(u_isblank(0x85));
    EXPECT_TRUE(u_isblank(0x09));
    EXPECT_TRUE(u_isblank(0x3000));
    // Decimal digits outside ASCII and fullwidth letters count as hexadecimal digits too, while
    // 0x67, 'g', is the first letter past the range.
    EXPECT_TRUE(u_isxdigit(0x0660));
    EXPECT_TRUE(u_isxdigit(0xff41));
    EXPECT_FALSE(u_isxdigit(0x67));
    EXPECT_TRUE(u_isIDIgnorable(0x00));
    EXPECT_FALSE(u_isIDIgnorable(0x09));
    // Tied to the category instead of a fixed answer, so the check holds whichever category the
    // data gives this character.
    EXPECT_TRUE(u_isIDIgnorable(0x200b) == (u_charType(0x200b) == U_FORMAT_CHAR));
    EXPECT_TRUE(u_isJavaIDStart(0x24));  // '$'
    EXPECT_FALSE(u_isIDStart(0x24));
    // 0x9f is the last C1 control, so these two lines pin the upper end of the range.
    EXPECT_TRUE(u_isISOControl(0x9f));
    EXPECT_FALSE(u_isISOControl(0xa0));
    EXPECT_TRUE(u_isgraph(0xe000));  // private use is graphic but not printable
    EXPECT_FALSE(u_isprint(0xe000));
    EXPECT_TRUE(u_isgraphPOSIX(0x200b));  // format characters are graphic for POSIX
    EXPECT_FALSE(u_isgraph(0x200b));
    EXPECT_TRUE(u_isprintPOSIX(0x20));
    EXPECT_FALSE(u_isgraphPOSIX(0x20));
}

TEST(Uchar, VersionsAgeScriptBlock) {
    UVersionInfo v;
    u_getUnicodeVersion(v);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2] | v[3], 0);
    // A null version array must be tolerated. There is no result to compare, so the test passes by
    // coming back from the call.
    u_getUnicodeVersion(nullptr);
    u_charAge(0x10000, v);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[1], 0);
    u_charAge(0x41, v);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 1);
    // v still holds 1.1 from the call before, so the zeros show that an unassigned code point
    // overwrites the array.
    u_charAge(0x378, v);
    EXPECT_EQ(v[0] | v[1], 0);
    u_charAge(0x41, nullptr);

    UErrorCode e = U_ZERO_ERROR;
    EXPECT_EQ(uscript_getScript(0x41, &e), USCRIPT_LATIN);
    EXPECT_EQ(uscript_getScript(0x0e01, &e), USCRIPT_THAI);
    EXPECT_EQ(USCRIPT_THAI, 38);
    EXPECT_EQ(uscript_getScript(0x20, &e), USCRIPT_COMMON);
    EXPECT_EQ(uscript_getScript(0x0300, &e), USCRIPT_INHERITED);
    EXPECT_EQ(uscript_getScript(0x10a60, &e), USCRIPT_OLD_SOUTH_ARABIAN);
    // Inside the code space an unassigned code point is USCRIPT_UNKNOWN without an error. Only
    // values beyond it give USCRIPT_INVALID_CODE.
    EXPECT_EQ(uscript_getScript(0xe0000, &e), USCRIPT_UNKNOWN);  // unassigned
    EXPECT_EQ(e, U_ZERO_ERROR);
    EXPECT_EQ(uscript_getScript(0x41, nullptr), USCRIPT_INVALID_CODE);
    // A status that already failed must stop the lookup and come out unchanged, so the first error
    // in a chain of calls survives.
    e = U_MEMORY_ALLOCATION_ERROR;
    EXPECT_EQ(uscript_getScript(0x41, &e), USCRIPT_INVALID_CODE);
    EXPECT_EQ(e, U_MEMORY_ALLOCATION_ERROR);

    EXPECT_EQ(ublock_getCode(0x41), UBLOCK_BASIC_LATIN);
    EXPECT_EQ(ublock_getCode(0x10ffff), UBLOCK_SUPPLEMENTARY_PRIVATE_USE_AREA_B);
    EXPECT_EQ(ublock_getCode(0x0870), UBLOCK_NO_BLOCK);  // between Samaritan and Devanagari in 5.2
    EXPECT_EQ(UBLOCK_COUNT, 198);
}

TEST(Uchar, InternalAccessors) {
    // Column -1 selects the word that holds the general category in its low five bits, hence the
    // mask 0x1f. Columns 0 to 2 are the additional ones, and other columns read as 0.
    EXPECT_EQ(u_getUnicodeProperties(0x41, -1) & 0x1f, static_cast<uint32_t>(U_UPPERCASE_LETTER));
    EXPECT_EQ(u_getUnicodeProperties(0x41, 3), 0u);
    EXPECT_EQ(u_getUnicodeProperties(0x41, -2), 0u);
    // Several maxima are packed into one word. The 197 at bit 8 is one less than UBLOCK_COUNT, so
    // adding blocks changes this value as well.
    EXPECT_EQ(uprv_getMaxValues(0), 133 | (197 << 8) | (5 << 17));
    EXPECT_EQ(uprv_getMaxValues(2), 17 | (11 << 5) | (12 << 10) | (14 << 15) | (36 << 20));
    EXPECT_EQ(uprv_getMaxValues(1), 0);
    UErrorCode e = U_ZERO_ERROR;
    EXPECT_TRUE(uprv_haveProperties(&e));
    e = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_FALSE(uprv_haveProperties(&e));
}

// Counts its calls through the context and returns false on the second one, which asks the
// enumeration to stop.
UBool stopAtSecond(const void *context, UChar32, UChar32, UCharCategory) {
    int *calls = static_cast<int *>(const_cast<void *>(context));
    return ++*calls < 2;
}

TEST(Uchar, EnumCharTypesStopsAndIgnoresNull) {
    int calls = 0;
    u_enumCharTypes(stopAtSecond, &calls);
    EXPECT_EQ(calls, 2);
    u_enumCharTypes(nullptr, nullptr);
}

// The add callback receives only the set pointer, which is null in the test below, so this global
// tells it where to store. It must point to a live vector before any adder call.
std::vector<UChar32> *collected;
void collect(USet *, UChar32 c) { collected->push_back(c); }

// A set built from any general property may change only at a reported start.
TEST(Uchar, PropertyStartsBoundEveryRun) {
    std::vector<UChar32> starts;
    collected = &starts;
    // Only the single code point slot is filled. A call through one of the null slots would crash
    // the test.
    USetAdder sa = {nullptr, collect, nullptr, nullptr, nullptr, nullptr};
    UErrorCode e = U_ZERO_ERROR;
    uchar_addPropertyStarts(&sa, &e);
    upropsvec_addPropertyStarts(&sa, &e);
    EXPECT_EQ(e, U_ZERO_ERROR);
    // The two sources may report the same start and need not agree on order. The walk below moves
    // one index forward and needs sorted, distinct values.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0], 0);
    size_t next = 1;
    // next is the index of the first start not yet reached. With starts 0 and 5, code points 1 to
    // 4 are compared with their predecessors, 5 is skipped because a change is allowed there, and
    // 6 is compared with 5.
    for (UChar32 c = 1; c <= 0x10ffff; ++c) {
        if (next < starts.size() && starts[next] == c) {
            ++next;
            continue;
        }
        // Not a start: every query must agree with the previous code point.
        ASSERT_EQ(u_getUnicodeProperties(c, -1), u_getUnicodeProperties(c - 1, -1)) << std::hex << c;
        for (int col = 0; col < 3; ++col) ASSERT_EQ(u_getUnicodeProperties(c, col), u_getUnicodeProperties(c - 1, col)) << std::hex << c;
        ASSERT_EQ(u_isspace(c), u_isspace(c - 1)) << std::hex << c;
        ASSERT_EQ(u_isWhitespace(c), u_isWhitespace(c - 1)) << std::hex << c;
        ASSERT_EQ(u_isxdigit(c), u_isxdigit(c - 1)) << std::hex << c;
        ASSERT_EQ(u_isIDIgnorable(c), u_isIDIgnorable(c - 1)) << std::hex << c;
        ASSERT_EQ(u_isblank(c), u_isblank(c - 1)) << std::hex << c;
        // Only the existence of a digit value is compared, because the value itself rises from
        // letter to letter, 10 for 'a' and 11 for 'b'.
        ASSERT_EQ(u_digit(c, 36) >= 0, u_digit(c - 1, 36) >= 0) << std::hex << c;
    }
    // A failing status adds nothing.
    starts.clear();
    e = U_ILLEGAL_ARGUMENT_ERROR;
    uchar_addPropertyStarts(&sa, &e);
    upropsvec_addPropertyStarts(&sa, nullptr);
    EXPECT_TRUE(starts.empty());
}

}  // namespace
