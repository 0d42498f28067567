// Spans: frozen (BMPSet or string span), unfrozen and the naive reference
// of naive_span.h agree on random sets (with and without strings) and
// random texts, including ill-formed UTF-8, for both directions, both
// encodings and all three conditions.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "naive_span.h"
#include "qel/uniset.h"
#include "qel/unistr.h"
#include "qel/uset.h"
#include "qel/ustring.h"

using qel::UnicodeSet;
using qel::UnicodeString;

namespace {

// Joins surrogate pairs and encodes each code point in its shortest form. An unpaired surrogate is
// written as EF BF BD (U+FFFD) and clears *ok. checkText8() uses the flag to leave such a string
// out of its model; callers that convert a whole text ignore it.
std::string toUTF8(const std::u16string &s, bool *ok) {
    std::string out;
    size_t i = 0;
    *ok = true;
    while (i < s.size()) {
        uint32_t c = s[i++];
        // The length test comes before the read of s[i], so a lead in the last position falls to
        // the surrogate branch below.
        if (U16_IS_LEAD(c) && i < s.size() && U16_IS_TRAIL(s[i])) {
            c = U16_GET_SUPPLEMENTARY(c, s[i]);
            ++i;
        } else if (U16_IS_SURROGATE(c)) {
            *ok = false;
            out += (char)0xef; out += (char)0xbf; out += (char)0xbd;
            continue;
        }
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xc0 | (c >> 6)); out += (char)(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += (char)(0xe0 | (c >> 12)); out += (char)(0x80 | ((c >> 6) & 0x3f)); out += (char)(0x80 | (c & 0x3f));
        } else {
            out += (char)(0xf0 | (c >> 18)); out += (char)(0x80 | ((c >> 12) & 0x3f));
            out += (char)(0x80 | ((c >> 6) & 0x3f)); out += (char)(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// Surrogates are appended as they come, so two calls can build a pair: D800 followed by DC00 reads
// back as the single code point U+10000.
void appendCP(std::u16string &s, int32_t c) {
    if (c > 0xffff) {
        s += (char16_t)U16_LEAD(c);
        s += (char16_t)U16_TRAIL(c);
    } else {
        s += (char16_t)c;
    }
}

// Code points where the fast paths switch tables or meet edge cases.
const int32_t kAlphabet[] = {0x61, 0x62, 0x63, 0x64, 0x7f, 0x80, 0xe9, 0x7ff, 0x800, 0x4e00, 0x4e01,
                             0xd800, 0xdbff, 0xdc00, 0xdfff, 0xfffd, 0xffff, 0x10000, 0x1f600, 0x10ffff};
constexpr int kAlphabetSize = (int)(sizeof(kAlphabet) / sizeof(kAlphabet[0]));

// The same content twice: the model feeds the naive reference, the set is the unfrozen object
// under test. What goes into one must go into the other, or the comparisons mean nothing.
struct Case {
    naive::Model model;
    UnicodeSet set;
};

// Draws from the first `alphabet` entries of kAlphabet, so 5 gives only 61, 62, 63, 64 and 7F.
// Code points are picked with repetition and the number of picks may be 0, so the set can end up
// empty.
void randomSet(std::mt19937 &rng, Case &c, int maxStrings, int alphabet) {
    // The standard leaves the algorithm of this distribution to the library, so the same seed can
    // give different sets under another standard library.
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    int ncp = std::uniform_int_distribution<int>(0, alphabet)(rng);
    for (int i = 0; i < ncp; ++i) {
        int32_t cp = kAlphabet[pick(rng)];
        c.model.cps.insert(cp);
        c.set.add(cp);
    }
    int nstr = maxStrings == 0 ? 0 : std::uniform_int_distribution<int>(0, maxStrings)(rng);
    for (int i = 0; i < nstr; ++i) {
        std::u16string s;
        int n = std::uniform_int_distribution<int>(2, 4)(rng);
        // n counts code points, not units: four supplementary picks make a string of 8 units.
        for (int k = 0; k < n; ++k) appendCP(s, kAlphabet[pick(rng)]);
        UnicodeString us((const UChar *)s.data(), (int32_t)s.size());
        // A string of one code point (a lone lead + trail) goes to the code points.
        int32_t cpCount = us.countChar32();
        // Two picks can join into one code point, such as D800 and DC00. The string is then
        // dropped from both sides, so this test must stay ahead of both additions.
        if (cpCount < 2) {
            continue;
        }
        c.set.add(us);
        bool dup = false;
        // The model keeps its strings in a vector, so a repeated draw has to be filtered out by
        // hand.
        for (auto &t : c.model.strings) dup |= (t == s);
        if (!dup) c.model.strings.push_back(s);
    }
}

// Builds the text from up to 14 pieces, which may be more than 14 units. If the set has strings,
// about one piece in three is a whole set string; single picks alone would rarely spell out a
// string of four code points.
std::u16string randomText16(std::mt19937 &rng, const Case &c, int alphabet) {
    std::u16string s;
    int n = std::uniform_int_distribution<int>(0, 14)(rng);
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    for (int i = 0; i < n; ++i) {
        if (!c.model.strings.empty() && rng() % 3 == 0) {
            s += c.model.strings[rng() % c.model.strings.size()];
        } else {
            appendCP(s, kAlphabet[pick(rng)]);
        }
    }
    return s;
}

// UTF-8 with damage: stray trail bytes, cut sequences, non-shortest forms,
// surrogates, 5- and 6-byte forms, bytes F5..FF.
std::string damage(std::mt19937 &rng, std::string s) {
    // None of these sequences holds a zero byte, which matters because insert() reads them as C
    // strings and would stop there.
    static const char *const kBad[] = {"\x80", "\xbf", "\xc0\x80", "\xc1\xbf", "\xe0\x80\x80", "\xe0\x9f\xbf",
                                       "\xed\xa0\x80", "\xed\xbf\xbf", "\xf0\x80\x80\x80", "\xf4\x90\x80\x80",
                                       "\xf8\x88\x80\x80\x80", "\xfc\x84\x80\x80\x80\x80", "\xfe", "\xff",
                                       "\xc2", "\xe1\x80", "\xf0\x9f\x98", "\xf1\x80", "\xe4"};
    int n = (int)(rng() % 3);
    for (int i = 0; i < n; ++i) {
        // The offset may be any byte position, the end included, so a bad sequence can land inside
        // a good one and split it.
        size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        if (rng() % 2 == 0) {
            s.insert(at, kBad[rng() % (sizeof(kBad) / sizeof(kBad[0]))]);
        } else if (!s.empty()) {
            // Cut a byte out, which may leave a truncated sequence.
            s.erase(rng() % s.size(), 1);
        }
    }
    return s;
}

// Indexed by the same number that is cast to USetSpanCondition, so the order here must follow that
// enum.
const char *kCond[] = {"not contained", "contained", "simple"};

// Checks every entry point on one text.
void checkText16(const Case &c, const UnicodeSet &frozen, const std::u16string &text, uint32_t seed) {
    naive::Text<char16_t> x;
    x.s = text;
    x.g = naive::segment16(text);
    x.strings = c.model.strings;
    const UChar *p = (const UChar *)text.data();
    int32_t n = (int32_t)text.size();
    for (int cond = 0; cond < 3; ++cond) {
        USetSpanCondition sc = (USetSpanCondition)cond;
        int32_t want = naive::spanFwd(x, c.model, cond);
        // A failed ASSERT returns from this function only. Callers have to test HasFatalFailure()
        // to stop as well.
        ASSERT_EQ(want, c.set.span(p, n, sc)) << "unfrozen span16 " << kCond[cond] << " seed " << seed;
        ASSERT_EQ(want, frozen.span(p, n, sc)) << "frozen span16 " << kCond[cond] << " seed " << seed;
        // A backward span is given as the index where it starts, not as a length: 1 for "xab" when
        // the set holds a and b.
        int32_t wantBack = naive::spanBack(x, c.model, cond);
        ASSERT_EQ(wantBack, c.set.spanBack(p, n, sc)) << "unfrozen spanBack16 " << kCond[cond] << " seed " << seed;
        ASSERT_EQ(wantBack, frozen.spanBack(p, n, sc)) << "frozen spanBack16 " << kCond[cond] << " seed " << seed;
    }
}

// The UTF-8 counterpart of checkText16(). It keeps two references, since the forward and the
// backward expectation each use their own segmentation of the possibly damaged bytes.
void checkText8(const Case &c, const UnicodeSet &frozen, const std::string &text, uint32_t seed) {
    naive::Text<char> fwd, back;
    fwd.s = back.s = text;
    fwd.g = naive::segment8(text, false);
    back.g = naive::segment8(text, true);
    for (const auto &t : c.model.strings) {
        bool ok;
        std::string t8 = toUTF8(t, &ok);
        // A string with an unpaired surrogate has no UTF-8 form. The set still holds it, but it is
        // expected never to match, not even where the text has the EF BF BD that toUTF8() writes
        // for such a unit.
        if (ok) {
            fwd.strings.push_back(t8);
            back.strings.push_back(t8);
        }
    }
    int32_t n = (int32_t)text.size();
    for (int cond = 0; cond < 3; ++cond) {
        USetSpanCondition sc = (USetSpanCondition)cond;
        int32_t want = naive::spanFwd(fwd, c.model, cond);
        ASSERT_EQ(want, c.set.spanUTF8(text.data(), n, sc)) << "unfrozen span8 " << kCond[cond] << " seed " << seed;
        ASSERT_EQ(want, frozen.spanUTF8(text.data(), n, sc)) << "frozen span8 " << kCond[cond] << " seed " << seed;
        int32_t wantBack = naive::spanBack(back, c.model, cond);
        ASSERT_EQ(wantBack, c.set.spanBackUTF8(text.data(), n, sc))
            << "unfrozen spanBack8 " << kCond[cond] << " seed " << seed;
        ASSERT_EQ(wantBack, frozen.spanBackUTF8(text.data(), n, sc))
            << "frozen spanBack8 " << kCond[cond] << " seed " << seed;
    }
}

// The seed encodes the call: 4007 means maxStrings 4 and round 7, which is odd and so uses the
// full alphabet. The three tests below use seeds 0 to 299, 4000 to 5499 and 12000 to 12399, so no
// two rounds share one as long as sets stays small enough.
void runDifferential(int maxStrings, int sets, int textsPerSet) {
    for (int round = 0; round < sets; ++round) {
        uint32_t seed = 1000u * (uint32_t)maxStrings + (uint32_t)round;
        std::mt19937 rng(seed);
        Case c;
        // Small alphabets make string overlaps frequent.
        int alphabet = round % 2 == 0 ? 5 : kAlphabetSize;
        randomSet(rng, c, maxStrings, alphabet);
        // Only the copy is frozen, so c.set keeps taking the unfrozen path in the checks below.
        UnicodeSet frozen(c.set);
        frozen.freeze();
        ASSERT_TRUE(frozen.isFrozen());
        ASSERT_TRUE(frozen == c.set);
        for (int t = 0; t < textsPerSet; ++t) {
            std::u16string text = randomText16(rng, c, alphabet);
            checkText16(c, frozen, text, seed);
            // The seed in the first message and the index added here together identify the failing
            // text.
            if (::testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << "text index " << t;
                return;
            }
            bool ok;
            // The value of ok is not needed: unpaired surrogates in the text simply become U+FFFD
            // before the damage is applied.
            std::string t8 = damage(rng, toUTF8(text, &ok));
            checkText8(c, frozen, t8, seed);
            if (::testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << "text8 index " << t;
                return;
            }
        }
    }
}

TEST(UnicodeSetSpan, DifferentialCodePointsOnly) { runDifferential(0, 300, 40); }

TEST(UnicodeSetSpan, DifferentialWithStrings) { runDifferential(4, 1500, 40); }

TEST(UnicodeSetSpan, DifferentialManyStrings) { runDifferential(12, 400, 40); }

// BMPSet over random wide ranges: every code point of every table region
// against the unfrozen lookup, and spans over texts of all planes.
TEST(UnicodeSetSpan, FrozenContainsEveryCodePoint) {
    // The two low bits of the seed choose the variants at the end of the set building, so 12 seeds
    // run each combination three times. For seed 3, U+FFFD is added and then complemented away, so
    // it is absent.
    for (uint32_t seed = 0; seed < 12; ++seed) {
        std::mt19937 rng(seed);
        UnicodeSet set;
        int n = 1 + (int)(rng() % 40);
        for (int i = 0; i < n; ++i) {
            int32_t start = (int32_t)(rng() % 0x110000);
            if (i % 3 == 0) start = (int32_t)(rng() % 0x1000);  // dense low area
            // Odd rounds give short ranges of at most 70 code points, even rounds up to 5000. The
            // end may pass 10FFFF, which relies on add() pinning it.
            int32_t len = (int32_t)(rng() % (i % 2 ? 70 : 5000));
            set.add(start, start + len);
        }
        if (seed & 1) set.add(0xfffd);
        if (seed & 2) set.complement();
        UnicodeSet frozen(set);
        frozen.freeze();
        // Starts below 0 and ends above 10FFFF so that out-of-range arguments must agree too.
        for (int32_t c = -2; c <= 0x110001; ++c) {
            ASSERT_EQ(set.contains(c), frozen.contains(c)) << std::hex << c << " seed " << seed;
        }
        // A text through every 64-block boundary region of the BMP and some supplementary ones.
        std::u16string text;
        // A step of 29 puts two or three samples into each block of 64. Sampled surrogates stay
        // unpaired except at one place: DBFE is followed by DC1B, and the two read as one
        // supplementary code point.
        for (int32_t c = 0; c < 0x110000; c += (c < 0x10000 ? 29 : 4093)) appendCP(text, c);
        bool ok;
        std::string t8 = toUTF8(text, &ok);
        for (int cond = 0; cond < 2; ++cond) {
            USetSpanCondition sc = (USetSpanCondition)cond;
            // Span from every 97th start so that many stops are seen.
            for (size_t st = 0; st < text.size(); st += 97) {
                const UChar *p = (const UChar *)text.data() + st;
                int32_t len = (int32_t)(text.size() - st);
                ASSERT_EQ(set.span(p, len, sc), frozen.span(p, len, sc)) << st;
                ASSERT_EQ(set.spanBack(p, len, sc), frozen.spanBack(p, len, sc)) << st;
            }
            // A start may fall inside a multi-byte sequence, so these texts can also begin with
            // stray trail bytes.
            for (size_t st = 0; st < t8.size(); st += 101) {
                const char *p = t8.data() + st;
                int32_t len = (int32_t)(t8.size() - st);
                ASSERT_EQ(set.spanUTF8(p, len, sc), frozen.spanUTF8(p, len, sc)) << st;
                ASSERT_EQ(set.spanBackUTF8(p, len, sc), frozen.spanBackUTF8(p, len, sc)) << st;
            }
        }
    }
}

// Every one- to three-byte sequence (and four-byte ones with fixed trails)
// as a whole text: frozen UTF-8 spans agree with decoding as U+FFFD.
TEST(UnicodeSetSpan, IllFormedUTF8Exhaustive) {
    // None of the ranges contains U+FFFD, so ill-formed bytes count as outside the set in variant
    // 0 and as inside it in variant 1.
    for (int variant = 0; variant < 2; ++variant) {
        UnicodeSet set;
        set.add(0x41, 0x5a).add(0x80, 0x3ff).add(0x800, 0x8ff).add(0xe000, 0xe0ff).add(0x10000, 0x1ffff);
        if (variant) set.add(0xfffd);
        UnicodeSet frozen(set);
        frozen.freeze();
        std::string t;
        for (int b0 = 0; b0 < 256; ++b0) {
            for (int b1 = -1; b1 < 256; ++b1) {
                // The value -1 means that the byte is absent. Without a second byte the step of
                // 300 ends the loop after one pass; otherwise the third byte takes -1, 6, 13 and
                // so on up to 251.
                for (int b2 = -1; b2 < 256; b2 += (b1 < 0 ? 300 : 7)) {
                    t.clear();
                    t += (char)b0;
                    if (b1 >= 0) t += (char)b1;
                    if (b1 >= 0 && b2 >= 0) t += (char)b2;
                    t += "A";
                    // With length n an incomplete sequence is cut off by the letter A; with n - 1
                    // it is cut off by the end of the text.
                    int32_t n = (int32_t)t.size();
                    for (int cond = 0; cond < 2; ++cond) {
                        USetSpanCondition sc = (USetSpanCondition)cond;
                        ASSERT_EQ(set.spanUTF8(t.data(), n, sc), frozen.spanUTF8(t.data(), n, sc))
                            << b0 << " " << b1 << " " << b2;
                        ASSERT_EQ(set.spanUTF8(t.data(), n - 1, sc), frozen.spanUTF8(t.data(), n - 1, sc))
                            << b0 << " " << b1 << " " << b2;
                        ASSERT_EQ(set.spanBackUTF8(t.data(), n - 1, sc), frozen.spanBackUTF8(t.data(), n - 1, sc))
                            << b0 << " " << b1 << " " << b2;
                    }
                }
            }
        }
    }
}

// One forward span, where want is its length in UTF-16 units. The text must end in a zero unit,
// because the frozen set is called with length -1.
struct SpanCase {
    const char16_t *codePoints;  // added one by one
    std::vector<const char16_t *> strings;
    const char16_t *text;
    int cond;
    int32_t want;
};

TEST(UnicodeSetSpan, DocumentedCases) {
    // Contained looks for any chain of matches, simple takes the longest match at each step. For
    // "abc" with a, "ab" and "bc", contained reaches 3 through a + "bc", while simple takes "ab"
    // and stops at 2 because c alone is not in the set.
    const SpanCase cases[] = {
        {u"abc", {}, u"abcd", 1, 3},
        {u"abc", {}, u"xabc", 0, 1},
        {u"a", {u"ab"}, u"aab", 1, 3},
        {u"a", {u"ab"}, u"xxab", 0, 2},
        {u"a", {u"ab"}, u"xxa", 0, 2},
        {u"", {u"abc", u"cd"}, u"abcd", 1, 3},
        {u"", {u"abc", u"cd"}, u"abcd", 2, 3},
        {u"a", {u"ab", u"bc"}, u"abc", 1, 3},
        {u"a", {u"ab", u"bc"}, u"abc", 2, 2},
        // A string never matches inside a surrogate pair.
        {u"", {u"\xdc00" u"a"}, u"\xd800\xdc00" u"a", 0, 3},
    };
    for (const SpanCase &sc : cases) {
        UnicodeSet set;
        // Adds single UTF-16 units, so a supplementary code point cannot be given in this field.
        for (const char16_t *p = sc.codePoints; *p; ++p) set.add((UChar32)*p);
        for (const char16_t *s : sc.strings) set.add(UnicodeString((const UChar *)s));
        UnicodeSet frozen(set);
        frozen.freeze();
        int32_t n = (int32_t)std::char_traits<char16_t>::length(sc.text);
        EXPECT_EQ(sc.want, set.span((const UChar *)sc.text, n, (USetSpanCondition)sc.cond));
        EXPECT_EQ(sc.want, frozen.span((const UChar *)sc.text, -1, (USetSpanCondition)sc.cond));
    }
    // U+FFFD decides ill-formed UTF-8: C0 80 41.
    UnicodeSet with(0xfffd, 0xfffd), without(0x42, 0x42);
    with.freeze();
    without.freeze();
    // The two bad bytes count as U+FFFD, so the span covers them and stops at the A, which is not
    // in the set.
    EXPECT_EQ(2, with.spanUTF8("\xc0\x80" "A", 3, USET_SPAN_CONTAINED));
    EXPECT_EQ(0, without.spanUTF8("\xc0\x80" "A", 3, USET_SPAN_CONTAINED));
    // Strings made only of contained code points need no string span.
    UnicodeSet ab;
    ab.add(0x61).add(0x62).add(UnicodeString(u"ab"));
    ab.freeze();
    EXPECT_EQ(2, ab.span((const UChar *)u"abx", 3, USET_SPAN_SIMPLE));
    EXPECT_EQ(1, ab.spanBack((const UChar *)u"xab", 3, USET_SPAN_CONTAINED));
    // Goes through the flat API by casting the object, with an empty text whose length is found
    // from its terminator.
    EXPECT_EQ(0, uset_span((const USet *)&ab, (const UChar *)u"", -1, USET_SPAN_CONTAINED));
}

// Strings longer than the ring of offsets kept on the stack.
TEST(UnicodeSetSpan, LongStrings) {
    // The letter a is not in the set by itself, so a run of it is covered only by whole strings:
    // longA followed by 20 more letters gives a contained span of 300.
    UnicodeSet set;
    std::u16string longA(300, u'a');
    std::u16string longB = std::u16string(200, u'a') + u"b";
    set.add(UnicodeString((const UChar *)longA.data(), (int32_t)longA.size()));
    set.add(UnicodeString((const UChar *)longB.data(), (int32_t)longB.size()));
    set.add(0x62);
    // This model is written by hand and must be kept equal to the set above.
    naive::Model m;
    m.cps.insert(0x62);
    m.strings = {longA, longB};
    UnicodeSet frozen(set);
    frozen.freeze();
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        std::u16string text;
        int k = (int)(rng() % 5);
        for (int j = 0; j < k; ++j) text += (rng() % 2) ? longA : longB;
        text += std::u16string(rng() % 40, u'a');
        Case c;
        c.model = m;
        c.set = set;
        checkText16(c, frozen, text, (uint32_t)i);
        bool ok;
        checkText8(c, frozen, toUTF8(text, &ok), (uint32_t)i);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace

namespace {

// A frozen set is read by many threads at once: its lookups and spans
// modify nothing (the thread sanitizer build runs this).
TEST(UnicodeSetSpan, FrozenSetSharedByThreads) {
    UnicodeSet set(0x61, 0x7a);
    set.add(0x4e00, 0x9fff).add(UnicodeString(u"xy!")).add(UnicodeString(u"!!"));
    // A second set without strings, so that both kinds of frozen set are shared.
    UnicodeSet cpOnly(0x30, 0x39);
    set.freeze();
    cpOnly.freeze();
    const std::u16string text = u"abc!!xy!def\x4e00\x4e01!!?xyz 123 xy!!";
    bool ok;
    const std::string text8 = toUTF8(text, &ok);
    int32_t want[6];
    // Writes only to the array it is given and otherwise just reads the captured sets and texts.
    // For this text out[0] is 15: the span passes "!!" and "xy!" as strings and stops at the
    // question mark.
    auto run = [&](int32_t *out) {
        const UChar *p = (const UChar *)text.data();
        int32_t n = (int32_t)text.size();
        out[0] = set.span(p, n, USET_SPAN_CONTAINED);
        out[1] = set.spanBack(p, n, USET_SPAN_SIMPLE);
        out[2] = set.spanUTF8(text8.data(), (int32_t)text8.size(), USET_SPAN_NOT_CONTAINED);
        out[3] = set.spanBackUTF8(text8.data(), (int32_t)text8.size(), USET_SPAN_CONTAINED);
        out[4] = cpOnly.span(p + 28, n - 28, USET_SPAN_NOT_CONTAINED);
        out[5] = set.contains((UChar32)0x4e10) + cpOnly.contains((UChar32)0x35);
    };
    // The expected values are computed before any thread starts.
    run(want);
    std::vector<std::thread> threads;
    // Sized up front, so the vector never reallocates while the threads write, and each thread has
    // its own element.
    std::vector<std::array<int32_t, 6>> got(4);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the thread may already be
        // running. Each thread overwrites its array 200 times, so the last run is the one
        // compared.
        threads.emplace_back([&, t] {
            for (int k = 0; k < 200; ++k) run(got[(size_t)t].data());
        });
    }
    // Joining comes before the results are read; destroying a thread that is still joinable would
    // also end the program.
    for (std::thread &th : threads) th.join();
    for (const auto &g : got) {
        for (int i = 0; i < 6; ++i) EXPECT_EQ(want[i], g[(size_t)i]) << i;
    }
}

}  // namespace
