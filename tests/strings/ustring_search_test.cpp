// Searching, comparison and counting of the u_str/u_mem functions: tables of
// surrogate boundary cases, and random strings over an alphabet rich in
// surrogates checked against straightforward code point reference models.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "qel/ustring.h"

namespace {

using U16 = std::u16string;

// Pointer result as an index into s, -1 for null.
int32_t idx(const UChar *s, const UChar *p) { return p == nullptr ? -1 : (int32_t)(p - s); }

bool isLead(UChar c) { return (c & 0xFC00) == 0xD800; }
bool isTrail(UChar c) { return (c & 0xFC00) == 0xDC00; }

// A match at [i, i+n) of s is acceptable when it splits no surrogate pair.
bool atBoundary(const U16 &s, size_t i, size_t n) {
    if (i > 0 && isTrail(s[i]) && isLead(s[i - 1])) return false;
    if (n > 0 && i + n < s.size() && isLead(s[i + n - 1]) && isTrail(s[i + n])) return false;
    return true;
}

int32_t refFindFirst(const U16 &s, const U16 &sub) {
    if (sub.empty()) return 0;
    for (size_t i = 0; i + sub.size() <= s.size(); ++i) {
        if (s.compare(i, sub.size(), sub) == 0 && atBoundary(s, i, sub.size())) return (int32_t)i;
    }
    return -1;
}

int32_t refFindLast(const U16 &s, const U16 &sub) {
    if (sub.empty()) return 0;
    for (size_t i = s.size() - std::min(s.size(), sub.size()) + 1; i-- > 0;) {
        if (i + sub.size() <= s.size() && s.compare(i, sub.size(), sub) == 0 &&
            atBoundary(s, i, sub.size()))
            return (int32_t)i;
    }
    return -1;
}

// Code points of s: a lead followed by a trail joins, every other unit stands alone.
std::vector<int32_t> codePoints(const U16 &s, std::vector<size_t> *starts = nullptr) {
    std::vector<int32_t> cps;
    for (size_t i = 0; i < s.size();) {
        if (starts) starts->push_back(i);
        if (isLead(s[i]) && i + 1 < s.size() && isTrail(s[i + 1])) {
            cps.push_back(0x10000 + ((s[i] - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            i += 2;
        } else {
            cps.push_back(s[i]);
            ++i;
        }
    }
    return cps;
}

int sign(int32_t v) { return (v > 0) - (v < 0); }

int refCompareCodePoints(const U16 &a, const U16 &b) {
    std::vector<int32_t> x = codePoints(a), y = codePoints(b);
    return x < y ? -1 : (x == y ? 0 : 1);
}

// Random strings from an alphabet of ASCII letters, both surrogate kinds,
// U+FFFF and U+E000, so that pairs, unpaired halves and boundary splits all occur.
U16 randomString(std::mt19937 &rng, size_t maxLen) {
    static const UChar kAlphabet[] = {u'a', u'b', 0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0xFFFF, 0xE000};
    std::uniform_int_distribution<size_t> len(0, maxLen);
    std::uniform_int_distribution<int> pick(0, 7);
    U16 s(len(rng), u'a');
    for (auto &c : s) c = kAlphabet[pick(rng)];
    return s;
}

TEST(StringSearch, SingleSurrogateUnitsAreFoundOnlyUnpaired) {
    struct Case {
        U16 text;
        UChar c;
        int32_t first, last;
    } cases[] = {
        {U16{0xD800, 0xDC00, u'a'}, 0xD800, -1, -1},
        {U16{0xD800, 0xDC00, u'a'}, 0xDC00, -1, -1},
        {U16{u'a', 0xDC00}, 0xDC00, 1, 1},
        {U16{0xD800, u'a', 0xD800, 0xDC00, 0xD800}, 0xD800, 0, 4},
        {U16{0xDC00, 0xD800, 0xDC00, 0xDC00}, 0xDC00, 0, 3},
        {U16{0xD800, 0xD800, 0xDC00}, 0xD800, 0, 0},
        {U16{u'x', u'y'}, 0, 2, 2},  // searching for U+0000 finds the terminator
    };
    for (const Case &k : cases) {
        const UChar *s = k.text.c_str();
        int32_t n = (int32_t)k.text.size();
        EXPECT_EQ(idx(s, u_strchr(s, k.c)), k.first) << std::hex << k.c;
        EXPECT_EQ(idx(s, u_strrchr(s, k.c)), k.last) << std::hex << k.c;
        if (k.c != 0) {
            EXPECT_EQ(idx(s, u_memchr(s, k.c, n)), k.first) << std::hex << k.c;
            EXPECT_EQ(idx(s, u_memrchr(s, k.c, n)), k.last) << std::hex << k.c;
        }
    }
    // A counted text ending on a lead surrogate: nothing follows it within the count.
    const UChar t[] = {u'a', 0xD800, 0xDC00};
    EXPECT_EQ(idx(t, u_memchr(t, 0xD800, 2)), 1);
    EXPECT_EQ(idx(t, u_memrchr(t, 0xD800, 2)), 1);
    EXPECT_EQ(u_memchr(t, u'a', 0), nullptr);
    EXPECT_EQ(u_memrchr(t, u'a', -1), nullptr);
}

TEST(StringSearch, CodePointSearch) {
    const UChar s[] = {u'a', 0xD83D, 0xDE00, u'b', 0xD83D, 0xDE00, 0xD83D, 0};
    EXPECT_EQ(idx(s, u_strchr32(s, 0x1F600)), 1);
    EXPECT_EQ(idx(s, u_strrchr32(s, 0x1F600)), 4);
    EXPECT_EQ(idx(s, u_memchr32(s, 0x1F600, 7)), 1);
    EXPECT_EQ(idx(s, u_memrchr32(s, 0x1F600, 7)), 4);
    EXPECT_EQ(idx(s, u_memrchr32(s, 0x1F600, 3)), 1);
    EXPECT_EQ(u_memchr32(s, 0x1F600, 2), nullptr);  // the pair is cut by the count
    EXPECT_EQ(u_memchr32(s + 1, 0x1F600, 1), nullptr);
    EXPECT_EQ(idx(s, u_strchr32(s, u'b')), 3);
    EXPECT_EQ(idx(s, u_strrchr32(s, 0xD83D)), 6);  // the unpaired lead at the end
    EXPECT_EQ(u_strchr32(s, 0x110000), nullptr);
    EXPECT_EQ(u_strchr32(s, -1), nullptr);
    EXPECT_EQ(u_memrchr32(s, 0x110000, 7), nullptr);
    EXPECT_EQ(u_strchr32(s, 0x1F601), nullptr);
}

TEST(StringSearch, SubstringTable) {
    const UChar text[] = {0xD800, 0xDC00, u'a', 0};
    const UChar lead[] = {0xD800, 0};
    const UChar trailA[] = {0xDC00, u'a', 0};
    const UChar a[] = {u'a', 0};
    const UChar empty[] = {0};
    EXPECT_EQ(u_strstr(text, lead), nullptr);
    EXPECT_EQ(u_strstr(text, trailA), nullptr);
    EXPECT_EQ(idx(text, u_strstr(text, a)), 2);
    EXPECT_EQ(idx(text, u_strstr(text, empty)), 0);
    EXPECT_EQ(idx(text, u_strrstr(text, a)), 2);
    EXPECT_EQ(idx(text, u_strrstr(text, text)), 0);

    EXPECT_EQ(idx(text, u_strFindFirst(text, 3, empty, 0)), 0);
    EXPECT_EQ(idx(text, u_strFindFirst(text, 3, nullptr, -1)), 0);
    EXPECT_EQ(idx(text, u_strFindLast(text, -1, nullptr, 0)), 0);
    EXPECT_EQ(u_strFindFirst(nullptr, 3, a, 1), nullptr);
    EXPECT_EQ(u_strFindFirst(text, -2, a, 1), nullptr);
    EXPECT_EQ(u_strFindLast(nullptr, 3, a, 1), nullptr);
    EXPECT_EQ(u_strFindLast(text, -2, a, 1), nullptr);
    // A null substring (whatever its length) or a substring length below -1
    // counts as the empty substring: the result is s, checked before s, so
    // a null s comes back as null and an invalid length of s is not looked at.
    struct NoSub {
        const UChar *sub;
        int32_t subLength;
    };
    const NoSub noSubs[] = {{a, -2}, {a, -5}, {a, INT32_MIN}, {nullptr, 2}, {nullptr, 1}, {nullptr, -1},
                            {nullptr, 0}, {nullptr, -7}, {nullptr, INT32_MAX}};
    for (const NoSub &n : noSubs) {
        SCOPED_TRACE(n.subLength);
        for (int32_t length : {3, -1, -2}) {
            EXPECT_EQ(u_strFindFirst(text, length, n.sub, n.subLength), text);
            EXPECT_EQ(u_strFindLast(text, length, n.sub, n.subLength), text);
        }
        EXPECT_EQ(u_strFindFirst(nullptr, 3, n.sub, n.subLength), nullptr);
        EXPECT_EQ(u_strFindLast(nullptr, 3, n.sub, n.subLength), nullptr);
    }
    // A match ending on a lead surrogate at the very end of a counted text is fine.
    EXPECT_EQ(idx(text, u_strFindFirst(text, 1, lead, 1)), 0);
    EXPECT_EQ(idx(text, u_strFindLast(text, 1, lead, -1)), 0);
    // subLength longer than the text.
    EXPECT_EQ(u_strFindFirst(text, 2, text, 3), nullptr);
    EXPECT_EQ(u_strFindLast(text, 2, text, 3), nullptr);
}

TEST(StringSearch, RandomSubstringsMatchReference) {
    std::mt19937 rng(12345);
    for (int iter = 0; iter < 30000; ++iter) {
        U16 s = randomString(rng, 12);
        U16 sub;
        if (!s.empty() && iter % 2 == 0) {
            // Usually take the substring from s so that matches are common.
            std::uniform_int_distribution<size_t> from(0, s.size() - 1);
            size_t i = from(rng);
            std::uniform_int_distribution<size_t> len(1, std::min<size_t>(4, s.size() - i));
            sub = s.substr(i, len(rng));
        } else {
            sub = randomString(rng, 3);
        }
        const UChar *p = s.c_str();
        const UChar *q = sub.c_str();
        int32_t n = (int32_t)s.size(), m = (int32_t)sub.size();
        int32_t first = refFindFirst(s, sub), last = refFindLast(s, sub);
        SCOPED_TRACE(::testing::Message() << "iter " << iter);
        // Embedded U+0000 never occurs, so terminated and counted forms agree.
        ASSERT_EQ(idx(p, u_strFindFirst(p, n, q, m)), first);
        ASSERT_EQ(idx(p, u_strFindFirst(p, -1, q, m)), first);
        ASSERT_EQ(idx(p, u_strFindFirst(p, n, q, -1)), first);
        ASSERT_EQ(idx(p, u_strstr(p, q)), first);
        ASSERT_EQ(idx(p, u_strFindLast(p, n, q, m)), last);
        ASSERT_EQ(idx(p, u_strFindLast(p, -1, q, -1)), last);
        ASSERT_EQ(idx(p, u_strrstr(p, q)), last);
        if (m == 1) {
            ASSERT_EQ(idx(p, u_strchr(p, q[0])), first);
            ASSERT_EQ(idx(p, u_memchr(p, q[0], n)), first);
            ASSERT_EQ(idx(p, u_strrchr(p, q[0])), last);
            ASSERT_EQ(idx(p, u_memrchr(p, q[0], n)), last);
        }
        // Counted search in a prefix must not look past the count.
        if (n > 0) {
            U16 prefix = s.substr(0, n - 1);
            ASSERT_EQ(idx(p, u_strFindFirst(p, n - 1, q, m)), refFindFirst(prefix, sub));
            ASSERT_EQ(idx(p, u_strFindLast(p, n - 1, q, m)), refFindLast(prefix, sub));
        }
    }
}

TEST(StringSearch, RandomCharacterSetsMatchReference) {
    std::mt19937 rng(777);
    for (int iter = 0; iter < 20000; ++iter) {
        U16 s = randomString(rng, 10);
        U16 set = randomString(rng, 4);
        std::vector<size_t> starts;
        std::vector<int32_t> cps = codePoints(s, &starts);
        std::vector<int32_t> setCps = codePoints(set);
        auto inSet = [&](int32_t cp) {
            return std::find(setCps.begin(), setCps.end(), cp) != setCps.end();
        };
        // A BMP non-surrogate unit of s is also tested against the units of
        // the set's pairs, but those are surrogates and never equal to it.
        int32_t cspn = (int32_t)s.size(), spn = (int32_t)s.size();
        for (size_t k = 0; k < cps.size(); ++k) {
            if (inSet(cps[k])) {
                cspn = (int32_t)starts[k];
                break;
            }
        }
        for (size_t k = 0; k < cps.size(); ++k) {
            if (!inSet(cps[k])) {
                spn = (int32_t)starts[k];
                break;
            }
        }
        SCOPED_TRACE(::testing::Message() << "iter " << iter);
        ASSERT_EQ(u_strcspn(s.c_str(), set.c_str()), cspn);
        ASSERT_EQ(u_strspn(s.c_str(), set.c_str()), spn);
        ASSERT_EQ(idx(s.c_str(), u_strpbrk(s.c_str(), set.c_str())),
                  cspn == (int32_t)s.size() ? -1 : cspn);
    }
}

TEST(StringSearch, CharacterSetTable) {
    EXPECT_EQ(u_strspn(u"aab", u"a"), 2);
    EXPECT_EQ(u_strcspn(u"xyz", u"q"), 3);
    EXPECT_EQ(u_strpbrk(u"xyz", u"q"), nullptr);
    EXPECT_EQ(u_strspn(u"", u"a"), 0);
    EXPECT_EQ(u_strcspn(u"abc", u""), 3);
    // A supplementary code point in the set does not match its halves in the text.
    const UChar set[] = {u'x', 0xD83D, 0xDE00, 0};
    const UChar text[] = {0xD83D, u'a', 0xDE00, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(u_strcspn(text, set), 3);
    const UChar loneLead[] = {0xD83D, 0};
    EXPECT_EQ(u_strcspn(text, loneLead), 0);
    EXPECT_EQ(u_strspn(text, loneLead), 1);
}

TEST(StringCompare, CodePointOrderAgainstUnitOrder) {
    const UChar ff61[] = {0xFF61, 0};
    const UChar sup[] = {0xD800, 0xDC00, 0};
    EXPECT_GT(u_strcmp(ff61, sup), 0);
    EXPECT_LT(u_strcmpCodePointOrder(ff61, sup), 0);
    EXPECT_GT(u_strCompare(ff61, -1, sup, -1, FALSE), 0);
    EXPECT_LT(u_strCompare(ff61, 1, sup, 2, TRUE), 0);
    EXPECT_LT(u_memcmpCodePointOrder(ff61, sup, 2), 0);
    // A count that cuts the pair leaves an unpaired lead, which sorts low.
    EXPECT_GT(u_memcmpCodePointOrder(ff61, sup, 1), 0);
    EXPECT_LT(u_strncmpCodePointOrder(ff61, sup, 2), 0);
    EXPECT_GT(u_strncmpCodePointOrder(ff61, sup, 1), 0);
    // U+FFFF sorts below every supplementary code point, above U+E000.
    const UChar ffff[] = {0xFFFF, 0}, e000[] = {0xE000, 0};
    EXPECT_LT(u_strcmpCodePointOrder(ffff, sup), 0);
    EXPECT_GT(u_strcmpCodePointOrder(ffff, e000), 0);
    // An unpaired surrogate sorts as its own value, below U+E000 and pairs.
    const UChar lone[] = {0xDC00, 0};
    EXPECT_LT(u_strcmpCodePointOrder(lone, e000), 0);
    EXPECT_LT(u_strcmpCodePointOrder(lone, sup), 0);
    EXPECT_GT(u_strcmpCodePointOrder(lone, u"\uD7FF"), 0);

    EXPECT_EQ(u_strCompare(u"ab", 2, u"abc", 3, FALSE), -1);
    EXPECT_EQ(u_strCompare(u"abc", -1, u"ab", 2, TRUE), 1);
    EXPECT_GT(u_strCompare(u"abc", -1, u"ab", -1, TRUE), 0);  // both terminated: the unit difference
    EXPECT_EQ(u_strCompare(u"abc", 2, u"abd", 2, TRUE), 0);
    EXPECT_EQ(u_strCompare(nullptr, 0, u"a", 1, TRUE), 0);
    EXPECT_EQ(u_strCompare(u"a", -2, u"b", 1, TRUE), 0);
    const UChar *same = u"abc";
    EXPECT_EQ(u_strCompare(same, 2, same, 3, FALSE), -1);  // identical pointers: the length result
    EXPECT_EQ(u_memcmpCodePointOrder(u"ab", u"cd", 0), 0);
    EXPECT_EQ(u_memcmpCodePointOrder(u"ab", u"cd", -1), 0);
    EXPECT_EQ(u_strncmpCodePointOrder(u"abx", u"aby", 2), 0);
    EXPECT_EQ(u_strncmpCodePointOrder(u"ab", u"ab", 5), 0);
}

TEST(StringCompare, RandomStringsMatchCodePointReference) {
    std::mt19937 rng(99);
    for (int iter = 0; iter < 30000; ++iter) {
        U16 a = randomString(rng, 6), b = randomString(rng, 6);
        if (iter % 3 == 0) b = a.substr(0, a.size() / 2) + b;  // long common prefixes
        SCOPED_TRACE(::testing::Message() << "iter " << iter);
        int cp = refCompareCodePoints(a, b);
        int cu = a < b ? -1 : (a == b ? 0 : 1);
        ASSERT_EQ(sign(u_strcmpCodePointOrder(a.c_str(), b.c_str())), cp);
        ASSERT_EQ(sign(u_strCompare(a.c_str(), (int32_t)a.size(), b.c_str(), (int32_t)b.size(), TRUE)), cp);
        ASSERT_EQ(sign(u_strCompare(a.c_str(), -1, b.c_str(), (int32_t)b.size(), FALSE)), cu);
        ASSERT_EQ(sign(u_strcmp(a.c_str(), b.c_str())), cu);
        int32_t n = (int32_t)std::min(a.size(), b.size());
        int cpn = refCompareCodePoints(a.substr(0, n), b.substr(0, n));
        // Within the common length, pairs are judged by the full strings:
        // memcmp sees only n units, so a lead at the end of its count is unpaired.
        ASSERT_EQ(sign(u_memcmpCodePointOrder(a.c_str(), b.c_str(), n)), cpn);
        ASSERT_EQ(sign(u_memcmp(a.c_str(), b.c_str(), n)),
                  a.compare(0, n, b, 0, n) < 0 ? -1 : (a.compare(0, n, b, 0, n) > 0 ? 1 : 0));
        ASSERT_EQ(sign(u_strncmp(a.c_str(), b.c_str(), n + 1)), cu);
        ASSERT_EQ(sign(u_strncmpCodePointOrder(a.c_str(), b.c_str(), n + 1)), cp);
    }
}

TEST(StringCount, RandomStringsMatchReference) {
    std::mt19937 rng(4242);
    for (int iter = 0; iter < 20000; ++iter) {
        U16 s = randomString(rng, 12);
        int32_t n = (int32_t)s.size();
        int32_t count = (int32_t)codePoints(s).size();
        SCOPED_TRACE(::testing::Message() << "iter " << iter);
        ASSERT_EQ(u_countChar32(s.c_str(), n), count);
        ASSERT_EQ(u_countChar32(s.c_str(), -1), count);
        for (int32_t number = -1; number <= n + 1; ++number) {
            ASSERT_EQ((bool)u_strHasMoreChar32Than(s.c_str(), n, number), count > number) << number;
            ASSERT_EQ((bool)u_strHasMoreChar32Than(s.c_str(), -1, number), count > number) << number;
        }
    }
    const UChar s[] = {0xD800, 0xDC00, 0xD800, 0};
    EXPECT_EQ(u_countChar32(s, 3), 2);
    EXPECT_EQ(u_countChar32(s, 1), 1);  // the count cuts the pair
    EXPECT_EQ(u_countChar32(nullptr, 3), 0);
    EXPECT_EQ(u_countChar32(s, -2), 0);
    EXPECT_TRUE(u_strHasMoreChar32Than(u"", 0, -1));
    EXPECT_TRUE(u_strHasMoreChar32Than(nullptr, -5, -1));
    EXPECT_FALSE(u_strHasMoreChar32Than(nullptr, 3, 0));
    EXPECT_FALSE(u_strHasMoreChar32Than(s, -2, 0));
}

}  // namespace
