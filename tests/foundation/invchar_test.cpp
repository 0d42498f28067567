// Invariant characters: the set, the ASCII/EBCDIC tables behind the
// swapper functions, widening and narrowing, and the invariant comparisons.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/udataswp.h"
#include "data/uinvswp.h"
#include "foundation/uinvchar.h"

namespace {

// The characters that differ between code pages of the two families.
const char kVariant[] = "!#$@[\\]^`{|}~\n";

// The terminating NUL counts as part of the string for strchr, so a search for 0 would succeed and
// make NUL look variant; that is why c == 0 is accepted before the search. The range check comes
// first because strchr converts its argument to char, so 0x141 would be searched as 'A'. kVariant
// holds 14 characters, which leaves 128 - 14 = 114 invariant ones, the count the tests below
// expect.
bool expectedInvariant(int c) {
    if (c < 0 || c > 0x7f) {
        return false;
    }
    return c == 0 || std::strchr(kVariant, c) == nullptr;
}

// The EBCDIC code of every invariant character (code page 37 and its
// siblings agree on all of them), written out independently of the
// library's table.
std::vector<int> expectedEbcdic() {
    // Indexed by ASCII code. 0 means "no entry" but is also the correct code for NUL, so callers
    // must consult expectedInvariant() or treat index 0 separately to tell the two apart.
    std::vector<int> e(256, 0);
    // These control codes have the same value in both families. NUL is left out because its entry
    // is already 0.
    for (int c : {0x01, 0x02, 0x03, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x18,
                  0x19, 0x1c, 0x1d, 0x1e, 0x1f}) {
        e[c] = c;
    }
    // Pairs of ASCII code and EBCDIC code for the controls that move. Tab 0x09 becomes 0x05, for
    // example, while 0x05 itself becomes 0x2d, so the low range can't be treated as an identity
    // mapping. Newline, 0x0a, has no pair because it is variant.
    const int controls[][2] = {{0x04, 0x37}, {0x05, 0x2d}, {0x06, 0x2e}, {0x07, 0x2f},
                               {0x08, 0x16}, {0x09, 0x05}, {0x14, 0x3c}, {0x15, 0x3d},
                               {0x16, 0x32}, {0x17, 0x26}, {0x1a, 0x3f}, {0x1b, 0x27},
                               {0x7f, 0x07}};
    for (const auto &p : controls) {
        e[p[0]] = p[1];
    }
    // punct and punctE are parallel arrays: a character and its code must keep the same index. '%'
    // at index 2, for example, maps to 0x6c. The loop stops at the NUL of punct, so punctE needs
    // one code for each character.
    const char punct[] = " \"%&'()*+,-./:;<=>?_";
    const int punctE[] = {0x40, 0x7f, 0x6c, 0x50, 0x7d, 0x4d, 0x5d, 0x5c, 0x4e, 0x6b,
                          0x60, 0x4b, 0x61, 0x7a, 0x5e, 0x4c, 0x7e, 0x6e, 0x6f, 0x6d};
    for (int i = 0; punct[i] != 0; ++i) {
        e[(uint8_t)punct[i]] = punctE[i];
    }
    for (int i = 0; i < 10; ++i) {
        e['0' + i] = 0xf0 + i;
    }
    for (int i = 0; i < 26; ++i) {
        // EBCDIC letters form three runs with gaps between them: A-I at 0xc1, J-R at 0xd1 and S-Z
        // at 0xe2. 'J' has i = 9 and gives 0xd1, 'S' has i = 18 and gives 0xe2. Lower case lies
        // 0x40 below upper case, so 'a' is 0x81 and 'z' is 0xa9.
        int code = i < 9 ? 0xc1 + i : i < 18 ? 0xd1 + (i - 9) : 0xe2 + (i - 18);
        e['A' + i] = code;
        e['a' + i] = code - 0x40;
    }
    return e;
}

// A swapper whose error printer collects the messages.
std::vector<std::string> gMessages;

// The 0 in the format attribute tells the compiler that the arguments arrive as a va_list and
// can't be checked against the format. vsnprintf cuts a message at 255 characters. Nothing here
// empties gMessages, so a test that checks the number of messages relies on starting with an empty
// vector.
__attribute__((format(printf, 2, 0))) void collect(void *context, const char *fmt, va_list args) {
    EXPECT_EQ(context, &gMessages);
    char buf[256];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    gMessages.push_back(buf);
}

// Only the error printer and its context are filled in; the rest stays zero because the tests call
// the conversion functions directly instead of through the swapper's slots. The context is the
// address of gMessages, which collect() verifies on each call.
UDataSwapper makeSwapper() {
    UDataSwapper ds;
    std::memset(&ds, 0, sizeof ds);
    ds.printError = collect;
    ds.printErrorContext = &gMessages;
    return ds;
}

// Asks the library about each byte value separately and rebuilds the set as a bit map from the
// answers, so that one wrong character shows up both by its code and in the final words.
TEST(InvariantSet, The128BitMapHasExactlyTheInvariantCharacters) {
    uint32_t words[4] = {0, 0, 0, 0};
    int count = 0;
    for (int c = 0; c < 256; ++c) {
        char s[1] = {(char)c};
        UChar u[1] = {(UChar)c};
        // The explicit length 1 makes c == 0 a real character to be tested; with -1 the string
        // would simply be empty.
        bool inv = uprv_isInvariantString(s, 1);
        EXPECT_EQ(inv, expectedInvariant(c)) << std::hex << c;
        EXPECT_EQ((bool)uprv_isInvariantUString(u, 1), inv) << std::hex << c;
        if (inv) {
            // The upper bits of c choose the word and the low five bits choose the bit: 'A' is
            // 0x41, so it sets bit 1 of words[2]. The index stays below 4 as long as no byte above
            // 0x7f is reported invariant.
            words[c >> 5] |= 1u << (c & 31);
            ++count;
        }
    }
    EXPECT_EQ(count, 114);
    // Only bit 10, the newline, is clear.
    EXPECT_EQ(words[0], 0xfffffbffu);
    // The low byte 0xe5 has bits 1, 3 and 4 clear, which are 0x21 '!', 0x23 '#' and 0x24 '$'.
    EXPECT_EQ(words[1], 0xffffffe5u);
    // Bit 0 is '@' and bits 27 to 30 are '[', '\', ']' and '^'. Bit 31, the underscore, stays set.
    EXPECT_EQ(words[2], 0x87fffffeu);
    // The same pattern one word higher: the clear bits are the backquote and 0x7b to 0x7e, while
    // bit 31, DEL, is invariant.
    EXPECT_EQ(words[3], 0x87fffffeu);
    // Every code unit above 0x7F is variant, including those whose low byte
    // is an invariant character.
    for (UChar u : {(UChar)0x80, (UChar)0xff, (UChar)0x100, (UChar)0x141, (UChar)0xd800,
                    (UChar)0xfeff, (UChar)0xffff}) {
        EXPECT_FALSE(uprv_isInvariantUString(&u, 1)) << std::hex << u;
    }
}

// A length of -1 means that the string ends at its NUL, while a length of 0 or more is taken
// literally, so the same bytes can give different answers.
TEST(InvariantSet, CountedAndTerminatedStrings) {
    EXPECT_TRUE(uprv_isInvariantString("a\0b", 3)) << "NUL is allowed in a counted string";
    EXPECT_TRUE(uprv_isInvariantString("a\0@", -1)) << "-1 stops at the NUL";
    EXPECT_FALSE(uprv_isInvariantString("a\0@", 3));
    // The '@' is at index 5, just outside the counted part; the next check reads up to the NUL and
    // meets it.
    EXPECT_TRUE(uprv_isInvariantString("en_US@x", 5));
    EXPECT_FALSE(uprv_isInvariantString("en_US@x", -1));
    EXPECT_TRUE(uprv_isInvariantString("", -1));
    EXPECT_TRUE(uprv_isInvariantString("@", 0));
    // A null pointer is acceptable as an empty counted string, but with -1 there would have to be
    // a terminator to look for, so the answer is false.
    EXPECT_TRUE(uprv_isInvariantString(nullptr, 0));
    EXPECT_FALSE(uprv_isInvariantString(nullptr, -1));
    // Both bytes are above 0x7f. On platforms where char is signed they are negative, so this also
    // covers the sign handling.
    EXPECT_FALSE(uprv_isInvariantString("\xc3\xa9", -1));

    const UChar u[] = {u'a', 0, u'~', 0};
    EXPECT_TRUE(uprv_isInvariantUString(u, -1));
    EXPECT_TRUE(uprv_isInvariantUString(u, 2));
    EXPECT_FALSE(uprv_isInvariantUString(u, 3));
    EXPECT_TRUE(uprv_isInvariantUString(nullptr, 0));
    EXPECT_FALSE(uprv_isInvariantUString(nullptr, -1));
}

// Sends the whole invariant set through widening and back, then looks at the input that narrowing
// can't represent and at lengths that ask for no work.
TEST(InvariantConversion, WidenAndNarrowEveryInvariantCharacter) {
    char chars[128];
    int n = 0;
    for (int c = 0; c < 128; ++c) {
        if (expectedInvariant(c)) {
            chars[n++] = (char)c;
        }
    }
    UChar wide[128];
    u_charsToUChars(chars, wide, n);
    char back[128];
    // '#' is variant, so narrowing can't produce it. A '#' that survives in back[n] therefore
    // proves that nothing was written past the n bytes asked for.
    std::memset(back, '#', sizeof back);
    u_UCharsToChars(wide, back, n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(wide[i], (UChar)(uint8_t)chars[i]);
        EXPECT_EQ(back[i], chars[i]);
    }
    EXPECT_EQ(back[n], '#') << "narrowing writes exactly length bytes";

    // Narrowing maps every variant unit to NUL.
    const UChar mixed[] = {u'a', u'@', u'b', 0xe9, 0x161, u'\n', u'~', u'z'};
    char out[8];
    u_UCharsToChars(mixed, out, 8);
    // The length 8 is passed to both strings because the expected result contains NULs. The unit
    // 0x161 matters here: its low byte is 0x61, 'a', so code that tested only the low byte would
    // write 'a' instead of NUL.
    EXPECT_EQ(std::string(out, 8), std::string("a\0b\0\0\0\0z", 8));

    // Non-positive lengths do nothing.
    out[0] = 'q';
    // A write would replace 'q' with 'a', the first unit of mixed, so the unchanged 'q' shows that
    // neither call touched the output.
    u_UCharsToChars(mixed, out, 0);
    u_UCharsToChars(mixed, out, -1);
    EXPECT_EQ(out[0], 'q');
    UChar w = u'q';
    u_charsToUChars("a", &w, 0);
    u_charsToUChars("a", &w, -5);
    EXPECT_EQ(w, u'q');
}

TEST(InvariantSwap, AsciiToEbcdicMatchesTheTableForEveryByte) {
    UDataSwapper ds = makeSwapper();
    std::vector<int> expected = expectedEbcdic();
    int invariantCount = 0;
    for (int c = 0; c < 256; ++c) {
        // 0xaa is not in the expected EBCDIC table, where 'z' ends at 0xa9, and it is not an ASCII
        // code either, so it can't be mistaken for a converted byte.
        uint8_t in = (uint8_t)c, out = 0xaa;
        // The status has to be fresh for each byte: the functions refuse to work when a failure
        // comes in, so one variant byte would otherwise fail all that follow.
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = uprv_ebcdicFromAscii(&ds, &in, 1, &out, &status);
        if (expectedInvariant(c)) {
            ++invariantCount;
            EXPECT_EQ(status, U_ZERO_ERROR) << std::hex << c;
            EXPECT_EQ(length, 1);
            EXPECT_EQ(out, expected[c]) << std::hex << c;
            // Checks the test's own table: a 0 for anything but NUL would mean that
            // expectedEbcdic() has left out a character.
            EXPECT_TRUE(c == 0 || expected[c] != 0) << std::hex << c;
        } else {
            EXPECT_EQ(status, U_INVALID_CHAR_FOUND) << std::hex << c;
            EXPECT_EQ(length, 0);
            EXPECT_EQ(out, 0xaa) << "nothing is written for the variant byte";
        }
        // uprv_copyAscii accepts exactly the same bytes.
        status = U_ZERO_ERROR;
        out = 0xaa;
        length = uprv_copyAscii(&ds, &in, 1, &out, &status);
        EXPECT_EQ(U_SUCCESS(status), expectedInvariant(c)) << std::hex << c;
        EXPECT_EQ(out, expectedInvariant(c) ? in : 0xaa);
    }
    EXPECT_EQ(invariantCount, 114);
}

// Derives the expected reverse mapping from the forward table instead of writing out a second one,
// then tries all 256 bytes. 0xc1 must give 'A', for example, while 0x5b has no invariant source
// and must be refused.
TEST(InvariantSwap, EbcdicToAsciiIsTheInverseOnExactlyTheInvariantCodes) {
    UDataSwapper ds = makeSwapper();
    std::vector<int> expected = expectedEbcdic();
    std::vector<int> ascii(256, -1);  // expected ASCII of each EBCDIC byte, -1 variant
    // NUL is entered by hand because the loop skips entries of 0, which in the forward table also
    // stand for variant characters.
    ascii[0] = 0;
    for (int c = 1; c < 128; ++c) {
        if (expected[c] != 0) {
            // The reverse mapping exists only if no two characters share a code, so an entry that
            // is already taken is reported before it is overwritten.
            EXPECT_EQ(ascii[expected[c]], -1) << "two characters share EBCDIC " << expected[c];
            ascii[expected[c]] = c;
        }
    }
    int accepted = 0;
    for (int b = 0; b < 256; ++b) {
        uint8_t in = (uint8_t)b, out = 0xaa;
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = uprv_asciiFromEbcdic(&ds, &in, 1, &out, &status);
        if (ascii[b] >= 0) {
            ++accepted;
            EXPECT_EQ(status, U_ZERO_ERROR) << std::hex << b;
            EXPECT_EQ(length, 1);
            EXPECT_EQ(out, ascii[b]) << std::hex << b;
        } else {
            EXPECT_EQ(status, U_INVALID_CHAR_FOUND) << std::hex << b;
            EXPECT_EQ(length, 0);
        }
        status = U_ZERO_ERROR;
        uprv_copyEbcdic(&ds, &in, 1, &out, &status);
        EXPECT_EQ(U_SUCCESS(status), ascii[b] >= 0) << std::hex << b;
    }
    EXPECT_EQ(accepted, 114);
}

// Passes the same buffer as input and output, which the conversions and the copies must allow. A
// single status runs through the calls; since an incoming failure is kept, the check at the end
// covers them all.
TEST(InvariantSwap, WholeStringsRoundTripInPlace) {
    UDataSwapper ds = makeSwapper();
    std::string all;
    for (int c = 0; c < 128; ++c) {
        if (expectedInvariant(c)) {
            all += (char)c;
        }
    }
    std::string buf = all;
    // The string begins with NUL, so its length has to come from size(), which is 114; strlen
    // would give 0.
    int32_t n = (int32_t)buf.size();
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_ebcdicFromAscii(&ds, buf.data(), n, buf.data(), &status), n);
    EXPECT_NE(buf, all);
    // With equal source and destination this call leaves the bytes as they are and serves to
    // validate them as EBCDIC.
    EXPECT_EQ(uprv_copyEbcdic(&ds, buf.data(), n, buf.data(), &status), n);
    std::string copy(n, '#');
    EXPECT_EQ(uprv_copyEbcdic(&ds, buf.data(), n, copy.data(), &status), n);
    EXPECT_EQ(copy, buf);
    EXPECT_EQ(uprv_asciiFromEbcdic(&ds, buf.data(), n, buf.data(), &status), n);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(buf, all);
    EXPECT_TRUE(gMessages.empty());
}

TEST(InvariantSwap, VariantByteStopsWithItsPositionReported) {
    UDataSwapper ds = makeSwapper();
    const char in[] = "ab$cd";
    char out[6];
    std::memset(out, '#', sizeof out);
    UErrorCode status = U_ZERO_ERROR;
    // The return value is 0 although two bytes have been written: on failure it does not tell how
    // far the conversion got. The position is found only in the message.
    EXPECT_EQ(uprv_ebcdicFromAscii(&ds, in, 5, out, &status), 0);
    EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
    EXPECT_EQ((uint8_t)out[0], 0x81) << "bytes before the variant one are converted";
    EXPECT_EQ((uint8_t)out[1], 0x82);
    EXPECT_EQ(out[2], '#');

    status = U_ZERO_ERROR;
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(uprv_copyAscii(&ds, in, 5, out, &status), 0);
    EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
    EXPECT_EQ(out[0], '#') << "the copy checks every byte before copying";

    // The NUL at index 1 is a valid character of a counted string and must not end the scan, so
    // the reported position is 2.
    const uint8_t ebcdic[] = {0xc1, 0x00, 0x5b /* '$' in EBCDIC */, 0xc2};
    uint8_t eout[4] = {0, 0, 0, 0};
    status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_asciiFromEbcdic(&ds, ebcdic, 4, eout, &status), 0);
    EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
    EXPECT_EQ(eout[0], 'A');
    status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_copyEbcdic(&ds, ebcdic, 4, eout, &status), 0);
    EXPECT_EQ(status, U_INVALID_CHAR_FOUND);

    // An assertion that ends the test, because the lines below index the vector. The order of the
    // messages is the order of the four failing calls above.
    ASSERT_EQ(gMessages.size(), 4u);
    // The number in brackets is the length that was passed, 5, and the position is a zero-based
    // index, here that of '$'.
    EXPECT_EQ(gMessages[0], "uprv_ebcdicFromAscii() string[5] contains a variant character in "
                            "position 2\n");
    EXPECT_EQ(gMessages[1], "uprv_copyFromAscii() string[5] contains a variant character in "
                            "position 2\n");
    EXPECT_EQ(gMessages[2], "uprv_asciiFromEbcdic() string[4] contains a variant character in "
                            "position 2\n");
    EXPECT_EQ(gMessages[3], "uprv_copyEbcdic() string[4] contains a variant character in "
                            "position 2\n");
}

// Runs the four functions through the same argument table, since they share one signature and must
// agree on how they refuse bad calls.
TEST(InvariantSwap, ArgumentChecks) {
    UDataSwapper ds = makeSwapper();
    // They fill the swapper's swapInvChars slot.
    UDataSwapFn *const fns[] = {uprv_ebcdicFromAscii, uprv_copyAscii, uprv_asciiFromEbcdic,
                                uprv_copyEbcdic};
    char out[4] = {'#', '#', '#', '#'};
    for (UDataSwapFn *fn : fns) {
        // Without a status there is no way to report anything, so the call must return 0 and leave
        // the output alone.
        EXPECT_EQ(fn(&ds, "ab", 2, out, nullptr), 0);
        UErrorCode status = U_INVALID_FORMAT_ERROR;
        EXPECT_EQ(fn(&ds, "ab", 2, out, &status), 0);
        EXPECT_EQ(status, U_INVALID_FORMAT_ERROR) << "an incoming failure is kept";
        EXPECT_EQ(out[0], '#');

        // Each row spoils exactly one argument and keeps the others valid, so a failure points to
        // the check that is missing.
        struct {
            const UDataSwapper *ds;
            const void *in;
            int32_t length;
            void *out;
        } bad[] = {{nullptr, "ab", 2, out}, {&ds, nullptr, 2, out}, {&ds, "ab", -1, out},
                   {&ds, "ab", 2, nullptr}};
        for (const auto &b : bad) {
            status = U_ZERO_ERROR;
            EXPECT_EQ(fn(b.ds, b.in, b.length, b.out, &status), 0);
            EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
        }
        // Length 0 needs no output.
        status = U_ZERO_ERROR;
        EXPECT_EQ(fn(&ds, "ab", 0, nullptr, &status), 0);
        EXPECT_EQ(status, U_ZERO_ERROR);
    }
    // A swapper without an error printer fails silently.
    ds.printError = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_copyAscii(&ds, "@", 1, out, &status), 0);
    EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
    // This also covers the loop above: illegal arguments are reported through the status alone and
    // print no message.
    EXPECT_TRUE(gMessages.empty());
}

// The result is the difference of the first two characters that differ, or the difference of the
// lengths when one string is a prefix of the other. Variant characters are replaced by -1 on the
// byte side and -2 on the UTF-16 side; being different, they can't compare equal even for the same
// character, as "a$" shows with -1 - (-2) = 1.
TEST(InvariantCompare, AsciiAgainstUTF16) {
    struct Case {
        const char *s;
        int32_t sLength;
        const char16_t *u;
        int32_t uLength;
        int32_t expected;
    };
    const Case cases[] = {
        {"ab", -1, u"abc", -1, -1},       // shorter: difference of the lengths
        {"abc", -1, u"ab", -1, 1},
        {"a$", -1, u"a$", -1, 1},         // variant byte -1 against variant unit -2
        {"abc", -1, u"abc", -1, 0},
        {"abc", 2, u"abX", 2, 0},         // counted lengths
        {"abc", -1, u"abd", -1, 'c' - 'd'},
        {"B", -1, u"a", -1, 'B' - 'a'},   // ASCII order, case-sensitive
        {"a", -1, u"\u00e4", -1, 'a' + 2},  // a variant unit counts as -2
        {"\xe4", -1, u"a", -1, -1 - 'a'},
        {"", -1, u"", -1, 0},
        {"", -1, u"a", -1, -1},
        {"a\0b", 3, u"a\0b", 3, 0},       // NUL inside counted strings
        {"a\0b", 3, u"a\0c", 3, 'b' - 'c'},
    };
    for (const Case &c : cases) {
        // The swapper argument is null because these comparisons must work without one.
        EXPECT_EQ(uprv_compareInvAscii(nullptr, c.s, c.sLength, c.u, c.uLength), c.expected)
            << c.s;
    }
}

// Uses the ASCII comparison as the reference for the EBCDIC one over all 128 x 128 pairs, which
// ties both to the same order.
TEST(InvariantCompare, EbcdicAgainstUTF16MatchesAsciiForEveryCharacter) {
    std::vector<int> e = expectedEbcdic();
    for (int a = 0; a < 128; ++a) {
        for (int b = 0; b < 128; ++b) {
            char sa[2] = {(char)a, 0};
            char se[2] = {(char)e[a], 0};
            UChar u[2] = {(UChar)b, 0};
            int32_t viaAscii = uprv_compareInvAscii(nullptr, sa, 1, u, 1);
            // Only invariant characters have an entry in e. For a variant one e[a] is 0, so the
            // EBCDIC string would hold NUL and the two results could not be compared.
            if (expectedInvariant(a)) {
                int32_t viaEbcdic = uprv_compareInvEbcdic(nullptr, se, 1, u, 1);
                ASSERT_EQ(viaEbcdic, viaAscii) << a << " " << b;
                if (expectedInvariant(b)) {
                    ASSERT_EQ(viaAscii, a - b) << a << " " << b;
                }
            } else {
                // The byte counts as -1. Against an invariant b the result is -1 - b, which is
                // negative, and against a variant b it is -1 + 2 = 1.
                ASSERT_NE(viaAscii, 0) << "a variant character never compares equal";
            }
        }
    }
    const uint8_t variantEbcdic[] = {0x5b, 0x00};  // '$' in code page 37
    const UChar dollar[] = {u'$', 0};
    EXPECT_EQ(uprv_compareInvEbcdic(nullptr, (const char *)variantEbcdic, -1, dollar, -1), 1);
}

// A string counts as missing when its pointer is null or its length is below -1. It sorts before
// any present string, whichever side it is on, and two missing strings are still unequal; for that
// last case only inequality is checked, not the sign.
TEST(InvariantCompare, NoStringNeverComparesEqualAndSortsFirst) {
    const UChar u[] = {u'a', 0};
    // They fill the swapper's compareInvChars slot.
    UDataCompareInvChars *const fns[] = {uprv_compareInvAscii, uprv_compareInvEbcdic};
    for (UDataCompareInvChars *fn : fns) {
        EXPECT_LT(fn(nullptr, nullptr, -1, u, -1), 0);
        EXPECT_LT(fn(nullptr, nullptr, 0, u, 0), 0) << "even against an empty string";
        EXPECT_LT(fn(nullptr, "a", -2, u, -1), 0);
        EXPECT_GT(fn(nullptr, "a", -1, nullptr, -1), 0);
        EXPECT_GT(fn(nullptr, "", 0, nullptr, 0), 0);
        EXPECT_GT(fn(nullptr, "a", -1, u, -5), 0);
        EXPECT_NE(fn(nullptr, nullptr, -1, nullptr, -1), 0);
    }
}

TEST(InvariantCompare, EbcdicStringsInAsciiOrder) {
    std::vector<int> e = expectedEbcdic();
    // Every pair of invariant characters orders as in ASCII.
    for (int a = 1; a < 128; ++a) {
        for (int b = 1; b < 128; ++b) {
            if (!expectedInvariant(a) || !expectedInvariant(b)) {
                continue;
            }
            // The shared first byte 0xc1 makes the comparison step past an equal character before
            // it reaches the pair under test.
            char s1[3] = {'\xc1', (char)e[a], 0};
            char s2[3] = {'\xc1', (char)e[b], 0};
            // In EBCDIC 'a' (0x81) is below 'A' (0xc1), but the result must be 97 - 65 = 32, so
            // the bytes have to be mapped to ASCII before they are subtracted.
            ASSERT_EQ(uprv_compareInvEbcdicAsAscii(s1, s2), a - b) << a << " " << b;
        }
    }
    // A prefix sorts first; NUL stays 0.
    EXPECT_EQ(uprv_compareInvEbcdicAsAscii("\xc1", "\xc1\xc2"), -'B');
    EXPECT_EQ(uprv_compareInvEbcdicAsAscii("", ""), 0);
    // A variant byte maps to minus its value, so it sorts before invariant ones.
    EXPECT_EQ(uprv_compareInvEbcdicAsAscii("\x5b", "\xc1"), -0x5b - 'A');
    // 0xff maps to -0xff, so the result is 65 + 255 = 320. A result can therefore lie outside the
    // range of one byte.
    EXPECT_EQ(uprv_compareInvEbcdicAsAscii("\xc1", "\xff"), 'A' + 0xff);
    // This differs from uprv_compareInvEbcdic, where a variant character never equals anything:
    // here the mapping is applied only to bytes that differ.
    EXPECT_EQ(uprv_compareInvEbcdicAsAscii("\x5b", "\x5b"), 0) << "equal bytes are skipped";
    EXPECT_LT(uprv_compareInvEbcdicAsAscii(nullptr, "\xc1"), 0);
    EXPECT_GT(uprv_compareInvEbcdicAsAscii("\xc1", nullptr), 0);
}

}  // namespace
