// Copying, appending, unit-order comparison, tokens and backslash escapes
// of the u_str/u_mem functions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel/ustring.h"

namespace {

using U16 = std::u16string;

TEST(StringCopy, CopyAppendAndFill) {
    UChar buf[16];
    std::fill(buf, buf + 16, (UChar)0x7777);
    EXPECT_EQ(u_strcpy(buf, u"abc"), buf);
    EXPECT_EQ(U16(buf), u"abc");
    EXPECT_EQ(u_strlen(buf), 3);
    EXPECT_EQ(u_strlen(u""), 0);

    EXPECT_EQ(u_strcat(buf, u"de"), buf);
    EXPECT_EQ(U16(buf), u"abcde");

    // u_strncat appends at most n units and always terminates.
    u_strncat(buf, u"xyz", 2);
    EXPECT_EQ(U16(buf), u"abcdexy");
    u_strncat(buf, u"q", 5);
    EXPECT_EQ(U16(buf), u"abcdexyq");
    u_strncat(buf, u"zz", 0);
    u_strncat(buf, u"zz", -3);
    EXPECT_EQ(U16(buf), u"abcdexyq");

    // u_strncpy stops after the NUL or after n units without adding one.
    std::fill(buf, buf + 16, (UChar)0x7777);
    u_strncpy(buf, u"hello", 3);
    EXPECT_EQ(U16(buf, 4), (U16{u'h', u'e', u'l', 0x7777}));
    u_strncpy(buf, u"hi", 8);
    EXPECT_EQ(U16(buf, 4), (U16{u'h', u'i', 0, 0x7777}));  // no padding after the NUL
    u_strncpy(buf, u"zz", 0);
    EXPECT_EQ(buf[0], u'h');

    // u_mem functions treat U+0000 as an ordinary unit.
    const UChar src[] = {u'a', 0, u'b', 0xD800};
    UChar dst[4] = {1, 1, 1, 1};
    EXPECT_EQ(u_memcpy(dst, src, 4), dst);
    EXPECT_EQ(U16(dst, 4), U16(src, 4));
    EXPECT_EQ(u_memcmp(dst, src, 4), 0);
    u_memcpy(dst, u"zz", 0);
    u_memcpy(dst, u"zz", -1);
    EXPECT_EQ(dst[0], u'a');
    u_memmove(dst + 1, dst, 3);
    EXPECT_EQ(U16(dst, 4), (U16{u'a', u'a', 0, u'b'}));
    u_memmove(dst, dst + 1, 3);
    EXPECT_EQ(U16(dst, 4), (U16{u'a', 0, u'b', u'b'}));
    EXPECT_EQ(u_memset(dst, 0xFFFF, 3), dst);
    EXPECT_EQ(U16(dst, 4), (U16{0xFFFF, 0xFFFF, 0xFFFF, u'b'}));
    u_memset(dst, u'x', 0);
    u_memset(dst, u'x', -2);
    EXPECT_EQ(dst[0], 0xFFFF);
}

TEST(StringCompare, UnitOrderDifferences) {
    // The result is the difference of the first differing units, as unsigned values.
    EXPECT_EQ(u_strcmp(u"abc", u"abc"), 0);
    EXPECT_EQ(u_strcmp(u"abc", u"abd"), 'c' - 'd');
    EXPECT_EQ(u_strcmp(u"ab", u"abc"), -'c');
    EXPECT_EQ(u_strcmp(u"\uFFFF", u"a"), 0xFFFF - 'a');
    EXPECT_EQ(u_strncmp(u"abcx", u"abcy", 3), 0);
    EXPECT_EQ(u_strncmp(u"abcx", u"abcy", 4), 'x' - 'y');
    EXPECT_EQ(u_strncmp(u"ab", u"ab", 10), 0);  // stops at the common terminator
    EXPECT_EQ(u_strncmp(u"a", u"b", 0), 0);
    EXPECT_EQ(u_strncmp(u"a", u"b", -1), 0);
    const UChar x[] = {u'a', 0, u'c'}, y[] = {u'a', 0, u'd'};
    EXPECT_EQ(u_memcmp(x, y, 3), 'c' - 'd');  // past the NUL
    EXPECT_EQ(u_memcmp(x, y, 2), 0);
    EXPECT_EQ(u_memcmp(x, y, -4), 0);
    const UChar hi[] = {0xFFFF}, lo[] = {0x0001};
    EXPECT_EQ(u_memcmp(hi, lo, 1), 0xFFFE);
}

std::vector<U16> tokens(U16 text, const UChar *delim) {
    std::vector<U16> out;
    UChar *state = nullptr;
    for (UChar *t = u_strtok_r(&text[0], delim, &state); t != nullptr;
         t = u_strtok_r(nullptr, delim, &state)) {
        out.push_back(t);
    }
    EXPECT_EQ(state, nullptr);
    return out;
}

TEST(StringTokens, ReentrantTokenizer) {
    EXPECT_EQ(tokens(u",a,,b,", u","), (std::vector<U16>{u"a", u"b"}));
    EXPECT_EQ(tokens(u"one two  three", u" "), (std::vector<U16>{u"one", u"two", u"three"}));
    EXPECT_EQ(tokens(u"a;b,c", u",;"), (std::vector<U16>{u"a", u"b", u"c"}));
    EXPECT_EQ(tokens(u",,,", u","), std::vector<U16>{});
    EXPECT_EQ(tokens(u"", u","), std::vector<U16>{});
    EXPECT_EQ(tokens(u"abc", u""), std::vector<U16>{u"abc"});
    // A supplementary delimiter is consumed whole: no orphaned trail unit
    // begins the next token.
    const UChar delim[] = {0xD83D, 0xDE00, 0};
    U16 text = U16(u"a") + U16(delim) + u"b" + U16(delim) + U16(delim) + u"c";
    EXPECT_EQ(tokens(text, delim), (std::vector<U16>{u"a", u"b", u"c"}));
    // Its halves alone are no delimiters.
    const UChar halves[] = {u'a', 0xD83D, u'b', 0xDE00, u'c', 0};
    EXPECT_EQ(tokens(halves, delim), std::vector<U16>{halves});
    // Null source with no saved state.
    UChar *state = nullptr;
    EXPECT_EQ(u_strtok_r(nullptr, u",", &state), nullptr);
}

struct UnescapeCase {
    const char *src;
    U16 expected;
};

TEST(StringUnescape, Table) {
    const UnescapeCase cases[] = {
        {"plain", u"plain"},
        {"", u""},
        {"\\x{1F600}", U16{0xD83D, 0xDE00}},
        {"\\x{0001F600}", U16{0xD83D, 0xDE00}},  // eight digits, then the brace
        {"\\ud83d\\ude00", U16{0xD83D, 0xDE00}},
        {"\\U0001F600z", U16{0xD83D, 0xDE00, u'z'}},
        {"\\U0010FFFF", U16{0xDBFF, 0xDFFF}},
        {"\\uD800", U16{0xD800}},
        {"\\uD800x", U16{0xD800, u'x'}},
        {"\\uDC00\\uD800", U16{0xDC00, 0xD800}},
        {"\\x41\\x4a\\x4", u"AJ\x04"},
        {"\\x414", u"A4"},  // at most two digits without braces
        {"\\101\\0", U16{u'A', 0}},
        {"\\1018", u"A8"},  // at most three octal digits
        {"\\q", u"q"},
        {"\\\\", u"\\"},
        {"\\cA\\c[", U16{0x01, 0x1B}},
        {"\\a\\b\\e\\f\\n\\r\\t\\v", U16{7, 8, 0x1B, 0x0C, 0x0A, 0x0D, 9, 0x0B}},
        {"a\\u0062c", u"abc"},
        {"\\u00e9t\\u00E9", u"\u00e9t\u00e9"},
    };
    for (const UnescapeCase &k : cases) {
        UChar buf[32];
        std::fill(buf, buf + 32, (UChar)0x7777);
        int32_t len = u_unescape(k.src, buf, 32);
        EXPECT_EQ(len, (int32_t)k.expected.size()) << k.src;
        EXPECT_EQ(U16(buf, len), k.expected) << k.src;
        EXPECT_EQ(buf[len], 0) << k.src;
        EXPECT_EQ(u_unescape(k.src, nullptr, 0), len) << k.src;  // measuring
    }
}

TEST(StringUnescape, MalformedEscapesGiveZeroAndAnEmptyString) {
    const char *bad[] = {
        "\\u12", "ab\\u12", "\\U0010FFF", "\\U00110000", "\\x{", "\\x{}", "\\x{12", "\\x{110000}",
        "\\x{123456789}", "\\xg", "x\\",
    };
    for (const char *src : bad) {
        UChar buf[8] = {u'z', u'z', u'z', u'z', u'z', u'z', u'z', u'z'};
        EXPECT_EQ(u_unescape(src, buf, 8), 0) << src;
        EXPECT_EQ(buf[0], 0) << src;
        EXPECT_EQ(u_unescape(src, nullptr, 0), 0) << src;
    }
}

TEST(StringUnescape, OverflowCountsEverythingAndWritesWhatFits) {
    UChar buf[4] = {9, 9, 9, 9};
    // "ab" fits, the pair does not fit in the one unit left: it is counted only.
    EXPECT_EQ(u_unescape("ab\\U0001F600c", buf, 3), 5);
    EXPECT_EQ(buf[0], u'a');
    EXPECT_EQ(buf[1], u'b');
    EXPECT_EQ(buf[2], 9);
    // Exactly full: no terminator.
    UChar two[2] = {9, 9};
    EXPECT_EQ(u_unescape("\\x41B", two, 2), 2);
    EXPECT_EQ(two[0], u'A');
    EXPECT_EQ(two[1], u'B');
}

struct Context {
    U16 text;
};

UChar charAt(int32_t offset, void *context) { return static_cast<Context *>(context)->text[offset]; }

TEST(StringUnescape, UnescapeAtOffsets) {
    Context ctx{u"u0041rest"};
    int32_t offset = 0;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, (int32_t)ctx.text.size(), &ctx), 0x41);
    EXPECT_EQ(offset, 5);

    // A failed escape restores the offset.
    Context bad{u"xyz"};
    offset = 0;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, 3, &bad), -1);
    EXPECT_EQ(offset, 0);
    offset = 3;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, 3, &bad), -1);
    EXPECT_EQ(offset, 3);
    offset = -1;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, 3, &bad), -1);
    EXPECT_EQ(offset, -1);

    // A lead surrogate escape joins a literal trail surrogate that follows.
    Context lit{U16(u"uD83D") + U16(1, (UChar)0xDE00) + u"!"};
    offset = 0;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, (int32_t)lit.text.size(), &lit), 0x1F600);
    EXPECT_EQ(offset, 6);

    // ... but not a supplementary escape whose low 16 bits look like a trail.
    Context sup{u"uD800\\U0001DC00"};
    offset = 0;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, (int32_t)sup.text.size(), &sup), 0xD800);
    EXPECT_EQ(offset, 5);

    // The length bounds the escape: only two of the four digits are inside it.
    Context cut{u"u0041"};
    offset = 0;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, 3, &cut), -1);

    // \c with a surrogate pair consumes both and keeps the trail's low 5 bits.
    Context ctl{U16(u"c") + U16{0xD83D, 0xDE01}};
    offset = 0;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, 3, &ctl), 0x01);
    EXPECT_EQ(offset, 3);
    // Any other escaped pair stays whole.
    Context pair{U16{0xD83D, 0xDE01}};
    offset = 0;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, 2, &pair), 0x1F601);
    EXPECT_EQ(offset, 2);
}

// Each escaped lead surrogate looks at the escape after it for a trail; a
// long run of them must not nest one call per escape (that overflowed the
// stack), and the last lead still joins its trail.
TEST(StringUnescape, LongRunsOfEscapedLeadSurrogates) {
    const int kLeads = 1 << 20;
    std::string src;
    for (int i = 0; i < kLeads; ++i) {
        src += "\\uD800";
    }
    src += "\\uDC00";
    std::vector<UChar> buf(kLeads + 2);
    ASSERT_EQ(u_unescape(src.c_str(), buf.data(), (int32_t)buf.size()), kLeads + 1);
    EXPECT_EQ(buf[0], 0xD800);
    EXPECT_EQ(buf[kLeads - 1], 0xD800);
    EXPECT_EQ(buf[kLeads], 0xDC00);  // joined with the lead before it: a valid pair
    EXPECT_EQ(buf[kLeads + 1], 0);

    Context ctx{U16()};
    for (int i = 0; i < kLeads; ++i) {
        ctx.text += u"\\uDBFF";
    }
    int32_t offset = 1;
    EXPECT_EQ(u_unescapeAt(charAt, &offset, (int32_t)ctx.text.size(), &ctx), 0xDBFF);
    EXPECT_EQ(offset, 6);
}

}  // namespace
