// Byte-string helpers: ASCII case mapping, case-insensitive comparison,
// number formatting and duplication.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "support/failing_allocator.h"

namespace {

TEST(CaseMapping, EveryByte) {
    // The counter is an int because a char could not hold 256 to end the loop. Results are cast to
    // uint8_t because char may be signed: byte 0xC1 would otherwise compare as -63 instead of 193.
    for (int c = 0; c < 256; ++c) {
        char ch = (char)c;
        bool upper = c >= 'A' && c <= 'Z';
        bool lower = c >= 'a' && c <= 'z';
        EXPECT_EQ((uint8_t)uprv_asciitolower(ch), upper ? c + 32 : c) << c;
        EXPECT_EQ((uint8_t)uprv_toupper(ch), lower ? c - 32 : c) << c;
        // EBCDIC capitals form three separate runs, A to I, J to R and S to Z, each letter 0x40
        // above its small form: 0xC1 becomes 0x81. Bytes in the gaps, such as 0xCA, must come back
        // unchanged.
        bool ebcdicCapital =
            (c >= 0xc1 && c <= 0xc9) || (c >= 0xd1 && c <= 0xd9) || (c >= 0xe2 && c <= 0xe9);
        EXPECT_EQ((uint8_t)uprv_ebcdictolower(ch), ebcdicCapital ? c - 0x40 : c) << c;
    }
    EXPECT_EQ((uint8_t)uprv_ebcdictolower((char)0xc1), 0x81);
    EXPECT_EQ((uint8_t)uprv_ebcdictolower((char)0xca), 0xca);
}

TEST(CaseMapping, WholeStringsInPlace) {
    // A writable array is needed, since the mapping changes the string in place and returns the
    // same pointer.
    char s[] = "en_US@Key=Value;\xc4\xe4";
    EXPECT_EQ(T_CString_toLowerCase(s), s);
    EXPECT_STREQ(s, "en_us@key=value;\xc4\xe4") << "bytes above 0x7F are not letters here";
    EXPECT_EQ(T_CString_toUpperCase(s), s);
    EXPECT_STREQ(s, "EN_US@KEY=VALUE;\xc4\xe4");
    EXPECT_EQ(T_CString_toLowerCase(nullptr), nullptr);
    EXPECT_EQ(T_CString_toUpperCase(nullptr), nullptr);
}

TEST(CaseInsensitiveCompare, Cases) {
    struct Case {
        const char *a, *b;
        // The exact return value, not just its sign.
        int expected;
    };
    // Both sides are compared in lower case, and the difference of the first unequal bytes is
    // returned: "a" and "Z" give 97 - 122 = -25. For '_' (95) against 'a' (97) the result is -2,
    // while folding to upper case would turn the sign around. When one string ends first, the
    // result is 1 or -1, not a byte difference.
    const Case cases[] = {
        {"ABC", "abd", -1},  // 'c' - 'd'
        {"abc", "ABC", 0},   {"", "", 0},         {"a", "", 1},
        {"", "a", -1},       {"abc", "ab", 1},    {"ab", "abc", -1},
        {"a", "Z", 'a' - 'z'}, {"_", "a", '_' - 'a'},
        {"\xe4", "a", 0xe4 - 'a'},  // compared as unsigned bytes
        {nullptr, nullptr, 0}, {nullptr, "a", -1}, {"a", nullptr, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(T_CString_stricmp(c.a, c.b), c.expected)
            << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
        EXPECT_EQ(uprv_stricmp(c.a, c.b), c.expected);
        // The limit of 100 exceeds all the strings, so the counted form has to stop at their ends
        // and agree with the uncounted one.
        EXPECT_EQ(T_CString_strnicmp(c.a, c.b, 100), c.expected);
    }
    EXPECT_EQ(T_CString_strnicmp("abcX", "ABCy", 3), 0) << "n equal bytes are equal";
    EXPECT_EQ(T_CString_strnicmp("abcX", "ABCy", 4), 'x' - 'y');
    EXPECT_EQ(T_CString_strnicmp("a", "b", 0), 0);
    // With n = 2 the end of "ab" is not reached. With n = 3 it is, and the shorter string sorts
    // first.
    EXPECT_EQ(T_CString_strnicmp("ab", "abc", 2), 0);
    EXPECT_EQ(T_CString_strnicmp("ab", "abc", 3), -1);
    // Null is tested before the count, so n = 0 does not make null equal to a string.
    EXPECT_EQ(T_CString_strnicmp(nullptr, "a", 0), -1);
}

TEST(IntegerToString, RadixAndSign) {
    struct Case {
        int32_t v;
        int32_t radix;
        const char *expected;
    };
    // Only radix 10 writes a minus sign. The others show the 32-bit pattern as unsigned, so -255
    // in radix 16 is 2^32 - 255, or FFFFFF01. INT32_MIN is the edge case in radix 10, because its
    // magnitude does not fit in int32_t. In radix 3, 35 is 27 + 0 + 6 + 2, hence 1022.
    const Case cases[] = {
        {-255, 16, "FFFFFF01"},
        {-255, 10, "-255"},
        {0, 10, "0"},
        {0, 2, "0"},
        {255, 2, "11111111"},
        {INT32_MIN, 10, "-2147483648"},
        {INT32_MAX, 10, "2147483647"},
        {INT32_MIN, 2, "10000000000000000000000000000000"},
        {-1, 2, "11111111111111111111111111111111"},
        {-1, 8, "37777777777"},
        {123456789, 16, "75BCD15"},
        {35, 3, "1022"},
    };
    for (const Case &c : cases) {
        char buf[T_CSTRING_INT32_CAPACITY];
        // With the buffer prefilled, a missing NUL makes the string comparison run on into '#' and
        // fail.
        std::memset(buf, '#', sizeof buf);
        int32_t n = T_CString_integerToString(buf, c.v, c.radix);
        EXPECT_STREQ(buf, c.expected) << c.v << " radix " << c.radix;
        EXPECT_EQ(n, (int32_t)std::strlen(c.expected));
    }
    char buf[T_CSTRING_INT32_CAPACITY] = "#";
    // 16 is the highest radix accepted and 2 the lowest. A refused radix returns 0 and leaves an
    // empty string, replacing the "#" set above.
    EXPECT_EQ(T_CString_integerToString(buf, 5, 17), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(T_CString_integerToString(buf, 5, 1), 0);
}

TEST(IntegerToString, SixtyFourBit) {
    struct Case {
        int64_t v;
        uint32_t radix;
        const char *expected;
    };
    const Case cases[] = {
        {INT64_MIN, 10, "-9223372036854775808"},
        {INT64_MAX, 10, "9223372036854775807"},
        {-1, 16, "FFFFFFFFFFFFFFFF"},
        {-255, 10, "-255"},
        {0, 16, "0"},
        {0x123456789abcdefLL, 16, "123456789ABCDEF"},
    };
    for (const Case &c : cases) {
        char buf[T_CSTRING_INT64_CAPACITY];
        int32_t n = T_CString_int64ToString(buf, c.v, c.radix);
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(n, (int32_t)std::strlen(c.expected));
    }
    char buf[T_CSTRING_INT64_CAPACITY];
    // The longest possible text: 64 binary digits, with room still needed for the NUL.
    EXPECT_EQ(T_CString_int64ToString(buf, -1, 2), 64);
    EXPECT_EQ(std::string(buf), std::string(64, '1'));
}

TEST(IntegerToString, StringToInteger) {
    EXPECT_EQ(T_CString_stringToInteger("ff", 16), 255);
    EXPECT_EQ(T_CString_stringToInteger("FF", 16), 255);
    // Parsing stops at the first character that is no digit in the radix.
    EXPECT_EQ(T_CString_stringToInteger("12abc", 10), 12);
    // 4294967295 is 2^32 - 1. It does not fit in int32_t and comes back as the same 32 bits, which
    // read as -1.
    EXPECT_EQ(T_CString_stringToInteger("4294967295", 10), -1);
    // No digits gives 0, so a caller cannot tell this from the text "0".
    EXPECT_EQ(T_CString_stringToInteger("", 10), 0);
    EXPECT_EQ(T_CString_stringToInteger("101", 2), 5);
}

TEST(UTF16Digits, Cases) {
    struct Case {
        uint32_t v;
        uint32_t radix;
        // Counts digits and pads with leading zeros: 5 at width 3 gives 005. It does not shorten
        // longer numbers, so 0xabc at width 1 stays ABC, and a value of 0 at width 0 still yields
        // one digit.
        int32_t minwidth;
        const char16_t *expected;
    };
    const Case cases[] = {
        {5, 10, 3, u"005"},   {0, 10, 0, u"0"},     {0, 10, 4, u"0000"},
        {0xabc, 16, 1, u"ABC"}, {UINT32_MAX, 16, 0, u"FFFFFFFF"},
        {UINT32_MAX, 10, 0, u"4294967295"}, {35, 36, 0, u"Z"}, {6, 2, 8, u"00000110"},
    };
    for (const Case &c : cases) {
        UChar buf[40];
        std::fill(buf, buf + 40, u'#');
        int32_t n = uprv_itou(buf, 40, c.v, c.radix, c.minwidth);
        std::u16string expected(c.expected);
        EXPECT_EQ(n, (int32_t)expected.size()) << c.v;
        EXPECT_EQ(std::u16string(buf), expected) << c.v;
    }
}

TEST(UTF16Digits, CapacityLimitsWhatIsWritten) {
    UChar buf[8];
    std::fill(buf, buf + 8, u'#');
    EXPECT_EQ(uprv_itou(buf, 3, 123, 10, 0), 3);
    // The fourth unit is still '#', so nothing was written past the capacity. The caller must go
    // by the returned length here.
    EXPECT_EQ(std::u16string(buf, 4), u"123#") << "exactly full: no NUL";

    std::fill(buf, buf + 8, u'#');
    // The result is the number of digits written, 3, not the 5 needed. It is the same as for an
    // exact fit, so it does not reveal the truncation.
    EXPECT_EQ(uprv_itou(buf, 3, 12345, 10, 0), 3);
    EXPECT_EQ(std::u16string(buf, 4), u"345#") << "the least significant digits are kept";

    std::fill(buf, buf + 8, u'#');
    EXPECT_EQ(uprv_itou(buf, 2, 7, 10, 6), 2) << "the minimum width is limited to the capacity";
    EXPECT_EQ(std::u16string(buf, 3), u"07#");

    std::fill(buf, buf + 8, u'#');
    EXPECT_EQ(uprv_itou(buf, 0, 7, 10, 0), 0);
    EXPECT_EQ(buf[0], u'#') << "capacity 0 writes nothing";
    // A refused radix still writes a NUL when there is room. 37 is one above the highest radix,
    // 36, whose last digit is 'Z'.
    EXPECT_EQ(uprv_itou(buf, 4, 7, 0, 0), 0) << "no radix, no digits";
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(uprv_itou(buf, 4, 7, 37, 0), 0);
}

TEST(Duplicate, CopiesOnTheLibraryHeap) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    char *d = uprv_strdup("hello");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d, "hello");
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 1);
    uprv_free(d);

    // An empty string still gets a block for its NUL. Null is kept for failure.
    char *e = uprv_strdup("");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e, "");
    uprv_free(e);

    char *n = uprv_strndup("hello", 3);
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(n, "hel");
    uprv_free(n);

    // Exactly n bytes, NUL bytes included, and no reading past them.
    const char raw[4] = {'a', 0, 'b', 'c'};
    // raw has no terminating NUL, so the copy must stop by count. The comparison covers 5 bytes,
    // the four copied and the NUL added after them.
    char *r = uprv_strndup(raw, 4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::memcmp(r, "a\0bc\0", 5), 0);
    uprv_free(r);

    char *z = uprv_strndup("abc", 0);
    ASSERT_NE(z, nullptr);
    EXPECT_STREQ(z, "");
    uprv_free(z);

    // A negative length means the whole string, unlike 0, which copies nothing.
    char *all = uprv_strndup("abc", -1);
    ASSERT_NE(all, nullptr);
    EXPECT_STREQ(all, "abc");
    uprv_free(all);
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 0);

    // Makes the next allocation fail. It is armed again before each call, so that plain, counted
    // and whole-string duplication each meet a failure.
    qeltest::FailingAllocator::failAt(1);
    EXPECT_EQ(uprv_strdup("x"), nullptr);
    qeltest::FailingAllocator::failAt(1);
    EXPECT_EQ(uprv_strndup("xyz", 2), nullptr);
    qeltest::FailingAllocator::failAt(1);
    EXPECT_EQ(uprv_strndup("xyz", -1), nullptr);
}

TEST(StringMacros, StandardFunctionsUnderTheLibraryNames) {
    char buf[16];
    uprv_strcpy(buf, "ab");
    uprv_strcat(buf, "cd");
    EXPECT_EQ(uprv_strlen(buf), 4u);
    EXPECT_EQ(uprv_strcmp(buf, "abcd"), 0);
    EXPECT_EQ(uprv_strchr(buf, 'c'), buf + 2);
    // A named array, because the expected pointer must lie in the same object. Two equal literals
    // need not share an address.
    const char abab[] = "abab";
    EXPECT_EQ(uprv_strrchr(abab, 'a'), abab + 2);
    EXPECT_EQ(uprv_tolower('Q'), 'q');
    EXPECT_TRUE(uprv_isASCIILetter('z'));
    // '_' lies between 'Z' and 'a' in ASCII, so a single range check from 'A' to 'z' would wrongly
    // accept it.
    EXPECT_FALSE(uprv_isASCIILetter('_'));
}

}  // namespace
