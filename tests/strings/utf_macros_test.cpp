// The UTF-8 and UTF-16 macros and the UTF-8 body functions, against an
// independent reference decoder built from The Unicode Standard, Table 3-7
// (well-formed UTF-8 byte sequences).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "qel/utf.h"
#include "support/utf_text.h"

namespace {

// Trail bytes a lead byte announces in the six-byte scheme of RFC 2279.
int oldTrailCount(uint8_t b) {
    if (b < 0xc0) return 0;
    if (b < 0xe0) return 1;
    if (b < 0xf0) return 2;
    if (b < 0xf8) return 3;
    if (b < 0xfc) return 4;
    if (b < 0xfe) return 5;
    return 0;
}

bool inRange(uint8_t b, uint8_t lo, uint8_t hi) { return lo <= b && b <= hi; }

struct Decoded {
    int32_t cp;        // -1 when ill-formed
    int32_t consumed;  // bytes a forward step takes
};

// Well-formedness per Table 3-7; an ill-formed sequence is consumed as its
// lead byte plus the trail bytes it announced that are present.
Decoded reference(const uint8_t *s, int32_t n, bool allowSurrogates = false) {
    uint8_t b = s[0];
    if (b < 0x80) return {b, 1};
    int32_t need = 0;
    uint8_t lo = 0x80, hi = 0xbf;
    if (inRange(b, 0xc2, 0xdf)) {
        need = 1;
    } else if (b == 0xe0) {
        need = 2, lo = 0xa0;
    } else if (inRange(b, 0xe1, 0xec) || b == 0xee || b == 0xef) {
        need = 2;
    } else if (b == 0xed) {
        need = 2, hi = allowSurrogates ? 0xbf : 0x9f;
    } else if (b == 0xf0) {
        need = 3, lo = 0x90;
    } else if (inRange(b, 0xf1, 0xf3)) {
        need = 3;
    } else if (b == 0xf4) {
        need = 3, hi = 0x8f;
    }
    bool ok = need > 0 && need < n && inRange(s[1], lo, hi);
    for (int32_t k = 2; ok && k <= need; ++k) ok = inRange(s[k], 0x80, 0xbf);
    if (ok) {
        int32_t cp = b & (0x3f >> need);
        for (int32_t k = 1; k <= need; ++k) cp = (cp << 6) | (s[k] & 0x3f);
        return {cp, need + 1};
    }
    int32_t consumed = 1;
    if (inRange(b, 0xc0, 0xfd)) {
        int32_t max = oldTrailCount(b);
        while (consumed <= max && consumed < n && inRange(s[consumed], 0x80, 0xbf)) ++consumed;
    }
    return {-1, consumed};
}

bool isNonchar(int32_t c) { return (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe; }

constexpr int32_t kErrorValue[] = {0x15, 0x9f, 0xffff, 0x10ffff, 0x3ffffff, 0x7fffffff};

// Checks U8_NEXT, U8_FWD_1 and the body function in all strict modes on s[0..n).
void checkForward(const uint8_t *s, int32_t n) {
    Decoded want = reference(s, n);
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    ASSERT_EQ(c, want.cp) << std::hex << int(s[0]) << " " << (n > 1 ? int(s[1]) : -1) << " "
                          << (n > 2 ? int(s[2]) : -1) << " " << (n > 3 ? int(s[3]) : -1) << " n=" << n;
    ASSERT_EQ(i, want.consumed);
    int32_t f = 0;
    U8_FWD_1(s, f, n);
    ASSERT_EQ(f, want.consumed);
    if (s[0] < 0x80) return;
    bool leadPosition = oldTrailCount(s[0]) > 0;
    for (int8_t strict : {int8_t(-2), int8_t(-1), int8_t(0), int8_t(1)}) {
        Decoded w = strict == -2 ? reference(s, n, true) : want;
        int32_t j = 1;
        UChar32 r = utf8_nextCharSafeBody(s, &j, n, s[0], strict);
        int32_t expectCp = w.cp, expectEnd = w.consumed;
        if (!leadPosition) {
            expectEnd = 1;  // the lead byte was consumed by the caller; nothing more
            expectCp = strict < 0 ? -1 : 0x15;
        } else if (w.cp < 0) {
            if (strict >= 0) expectCp = kErrorValue[w.consumed - 1];
        } else if (strict > 0 && isNonchar(w.cp)) {
            expectCp = kErrorValue[w.consumed - 1];
        }
        ASSERT_EQ(r, expectCp) << "strict " << int(strict) << " lead " << std::hex << int(s[0]);
        ASSERT_EQ(j, expectEnd) << "strict " << int(strict);
    }
}

TEST(Utf8Macros, TrailCountTable) {
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(U8_COUNT_TRAIL_BYTES(b), oldTrailCount(uint8_t(b))) << b;
        EXPECT_EQ(U8_IS_LEAD(b), b >= 0xc0 && b <= 0xfd) << b;
        EXPECT_EQ(U8_IS_TRAIL(b), b >= 0x80 && b <= 0xbf) << b;
        EXPECT_EQ(U8_IS_SINGLE(b), b < 0x80) << b;
    }
}

// Every sequence of one, two and three bytes, each also as the prefix of a
// longer buffer (so that a cut-off and a complete view are both covered).
TEST(Utf8Macros, NextMatchesReferenceOnAllShortSequences) {
    uint8_t s[4] = {0, 0, 0, 0x41};
    for (int a = 0; a < 256; ++a) {
        s[0] = uint8_t(a);
        checkForward(s, 1);
        for (int b = 0; b < 256; ++b) {
            s[1] = uint8_t(b);
            checkForward(s, 2);
            for (int c = 0; c < 256; ++c) {
                s[2] = uint8_t(c);
                checkForward(s, 3);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Four-byte sequences: every lead F0..F7 with every second byte, and random
// third and fourth bytes weighted toward trail bytes.
TEST(Utf8Macros, NextMatchesReferenceOnFourByteSample) {
    std::mt19937 rng(4321);
    uint8_t s[5];
    for (int lead = 0xe0; lead <= 0xff; ++lead) {
        for (int second = 0; second < 256; ++second) {
            for (int k = 0; k < 400; ++k) {
                uint32_t r = rng();
                s[0] = uint8_t(lead);
                s[1] = uint8_t(second);
                s[2] = (r & 0x100) ? uint8_t(r) : uint8_t(0x80 | (r & 0x3f));
                s[3] = (r & 0x200000) ? uint8_t(r >> 12) : uint8_t(0x80 | ((r >> 12) & 0x3f));
                s[4] = (r & 0x80000000u) ? 0x80 : 0x30;
                checkForward(s, 4);
                checkForward(s, 5);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Every lead byte followed by trail and stray bytes of every class, cut at
// every length, each in a heap buffer of exactly that length, so that an
// over-read shows under ASan; the results agree with the reference.
TEST(Utf8Macros, NextReadsNothingPastTheSequenceAtEveryTruncation) {
    const uint8_t kinds[] = {0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0x41, 0xc2, 0xff};
    for (int lead = 0x80; lead <= 0xff; ++lead) {
        for (uint8_t first : kinds) {
            for (uint8_t rest : kinds) {
                const uint8_t full[6] = {uint8_t(lead), first, rest, 0x80, rest, 0xbf};
                for (int32_t n = 1; n <= 6; ++n) {
                    std::vector<uint8_t> exact(full, full + n);
                    exact.shrink_to_fit();
                    checkForward(exact.data(), n);
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
}

// Every scalar value: encoding, lengths, and decoding in both directions
// with the safe and the unsafe forms, embedded between ASCII bytes.
TEST(Utf8Macros, EveryCodePointRoundTrips) {
    for (int32_t c = 0; c <= 0x10ffff; ++c) {
        if (U_IS_SURROGATE(c)) continue;
        std::vector<uint8_t> e = qeltest::utf8Of(c);
        int32_t n = int32_t(e.size());
        ASSERT_EQ(U8_LENGTH(c), n);
        uint8_t buf[8] = {0x61, 0, 0, 0, 0, 0x62, 0, 0};
        int32_t i = 1;
        UBool err = FALSE;
        U8_APPEND(buf, i, 1 + n, c, err);
        ASSERT_FALSE(err);
        ASSERT_EQ(i, 1 + n);
        ASSERT_TRUE(std::equal(e.begin(), e.end(), buf + 1)) << std::hex << c;
        // One byte less of room: nothing written, the error flag set.
        i = 1;
        U8_APPEND(buf, i, n, c, err);
        ASSERT_TRUE(err);
        ASSERT_EQ(i, 1);
        uint8_t ubuf[4];
        int32_t u = 0;
        U8_APPEND_UNSAFE(ubuf, u, c);
        ASSERT_EQ(u, n);
        ASSERT_TRUE(std::equal(e.begin(), e.end(), ubuf));
        buf[1 + n] = 0x62;
        int32_t len = 2 + n;
        UChar32 d;
        i = 1;
        U8_NEXT(buf, i, len, d);
        ASSERT_EQ(d, c);
        ASSERT_EQ(i, 1 + n);
        i = 1;
        U8_NEXT_UNSAFE(buf, i, d);
        ASSERT_EQ(d, c);
        ASSERT_EQ(i, 1 + n);
        i = 1 + n;
        U8_PREV(buf, 0, i, d);
        ASSERT_EQ(d, c);
        ASSERT_EQ(i, 1);
        i = 1 + n;
        U8_PREV_UNSAFE(buf, i, d);
        ASSERT_EQ(d, c);
        ASSERT_EQ(i, 1);
        for (int32_t k = 1; k <= n; ++k) {
            int32_t p = k;
            U8_SET_CP_START(buf, 0, p);
            ASSERT_EQ(p, 1);
            U8_GET(buf, 0, k, len, d);
            ASSERT_EQ(d, c);
            p = k;
            U8_SET_CP_LIMIT(buf, 0, p, len);
            ASSERT_EQ(p, k == 1 ? 1 : 1 + n);
        }
        i = 1 + n;
        U8_BACK_1(buf, 0, i);
        ASSERT_EQ(i, 1);
    }
}

TEST(Utf8Macros, LengthOfNoCharacter) {
    for (int32_t c : {0xd800, 0xdbff, 0xdc00, 0xdfff, 0x110000, -1, 0x7fffffff}) {
        EXPECT_EQ(U8_LENGTH(c), 0) << c;
        uint8_t buf[8];
        int32_t i = 0;
        UBool err = FALSE;
        U8_APPEND(buf, i, 8, c, err);
        EXPECT_TRUE(err) << c;
        EXPECT_EQ(i, 0);
    }
}

struct Backward {
    std::vector<uint8_t> bytes;  // the iteration steps back from the end
    int32_t start;
    int32_t cp;     // strict -1
    int32_t index;  // i after U8_PREV
    int32_t back1;  // i after U8_BACK_1
};

TEST(Utf8Macros, PrevOnIllFormedSequences) {
    const Backward cases[] = {
        {{0x61, 0x80}, 0, -1, 1, 1},                    // stray trail byte
        {{0xc0, 0x80}, 0, -1, 0, 0},                    // overlong, both bytes
        {{0xe2, 0x82}, 0, -1, 0, 0},                    // cut-off three-byte lead covers it
        {{0xc2, 0x80, 0x80}, 0, -1, 2, 2},              // lead announces fewer trail bytes
        {{0xed, 0xa0, 0x80}, 0, -1, 0, 0},              // surrogate
        {{0xf4, 0x90, 0x80, 0x80}, 0, -1, 0, 0},        // above U+10FFFF
        {{0xf8, 0x88, 0x80, 0x80, 0x80}, 0, -1, 0, 0},  // five-byte form
        {{0xe2, 0x82, 0xac}, 1, -1, 2, 2},              // lead before start is not seen
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 0, -1, 6, 6},
        {{0xff, 0x80}, 0, -1, 1, 1},
        {{0xe2, 0x82, 0xac}, 0, 0x20ac, 0, 0},
        {{0xf0, 0x9f, 0x98, 0x80}, 0, 0x1f600, 0, 0},
    };
    for (const Backward &t : cases) {
        int32_t n = int32_t(t.bytes.size());
        int32_t i = n;
        UChar32 c;
        U8_PREV(t.bytes.data(), t.start, i, c);
        EXPECT_EQ(c, t.cp) << testing::PrintToString(t.bytes);
        EXPECT_EQ(i, t.index) << testing::PrintToString(t.bytes);
        i = n;
        U8_BACK_1(t.bytes.data(), t.start, i);
        EXPECT_EQ(i, t.back1) << testing::PrintToString(t.bytes);
    }
}

TEST(Utf8Macros, PrevStrictModes) {
    const uint8_t sur[] = {0xed, 0xa0, 0x80};
    const uint8_t nonchar[] = {0xef, 0xbf, 0xbe};
    const uint8_t lone[] = {0x41, 0x80};
    int32_t i = 2;
    EXPECT_EQ(utf8_prevCharSafeBody(sur, 0, &i, sur[2], -2), 0xd800);
    EXPECT_EQ(i, 0);
    i = 2;
    EXPECT_EQ(utf8_prevCharSafeBody(sur, 0, &i, sur[2], 0), 0xffff);
    EXPECT_EQ(i, 0);
    i = 2;
    EXPECT_EQ(utf8_prevCharSafeBody(nonchar, 0, &i, nonchar[2], 0), 0xfffe);
    i = 2;
    EXPECT_EQ(utf8_prevCharSafeBody(nonchar, 0, &i, nonchar[2], 1), 0xffff);
    i = 1;
    EXPECT_EQ(utf8_prevCharSafeBody(lone, 0, &i, lone[1], 0), 0x15);
    EXPECT_EQ(i, 1);
}

TEST(Utf8Body, NextExamples) {
    const uint8_t lone[] = {0x80};
    int32_t i = 0;
    EXPECT_EQ(utf8_nextCharSafeBody(lone, &i, 1, 0x80, 0), 0x15);
    EXPECT_EQ(i, 0);
    const uint8_t fffe[] = {0xef, 0xbf, 0xbe};
    i = 1;
    EXPECT_EQ(utf8_nextCharSafeBody(fffe, &i, 3, 0xef, 1), 0xffff);
    EXPECT_EQ(i, 3);
    const uint8_t e2[] = {0xe2, 0x28, 0xa1};
    i = 1;
    EXPECT_EQ(utf8_nextCharSafeBody(e2, &i, 3, 0xe2, -1), -1);
    EXPECT_EQ(i, 1);  // the next step starts at 0x28
}

TEST(Utf8Body, AppendFillsTheRoomWithoutErrorFlag) {
    struct Case {
        UChar32 c;
        int32_t room;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        {0xd800, 2, {0xc2, 0x9f}},
        {0xd800, 1, {0x15}},
        {0xd800, 4, {0xef, 0xbf, 0xbf}},
        {0x110000, 3, {0xef, 0xbf, 0xbf}},
        {0x10000, 3, {0xef, 0xbf, 0xbf}},  // no room for four bytes
        {0x800, 2, {0xc2, 0x9f}},
        {0x80, 1, {0x15}},
        {0x80, 0, {}},
        {0x10ffff, 4, {0xf4, 0x8f, 0xbf, 0xbf}},
    };
    for (const Case &t : cases) {
        uint8_t buf[8] = {0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
        int32_t end = utf8_appendCharSafeBody(buf, 2, 2 + t.room, t.c, nullptr);
        EXPECT_EQ(end, 2 + int32_t(t.out.size())) << std::hex << t.c;
        EXPECT_TRUE(std::equal(t.out.begin(), t.out.end(), buf + 2)) << std::hex << t.c;
        EXPECT_EQ(buf[end], 0xaa);
    }
}

// U8_FWD_N / U8_BACK_N walk the same boundaries as repeated single steps.
TEST(Utf8Macros, MultiStepWalksAgree) {
    std::mt19937 rng(99);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> s(1 + rng() % 24);
        for (auto &b : s) b = uint8_t((rng() & 1) ? 0x80 | (rng() & 0x7f) : rng());
        int32_t n = int32_t(s.size());
        std::vector<int32_t> fwd{0};
        int32_t i = 0;
        while (i < n) {
            U8_FWD_1(s.data(), i, n);
            fwd.push_back(i);
        }
        for (size_t k = 0; k < fwd.size(); ++k) {
            int32_t j = 0;
            U8_FWD_N(s.data(), j, n, int32_t(k));
            ASSERT_EQ(j, fwd[k]);
        }
        i = n;
        int32_t steps = 0;
        while (i > 0) {
            int32_t before = i;
            U8_BACK_1(s.data(), 0, i);
            ASSERT_LT(i, before);
            ++steps;
            int32_t j = n;
            U8_BACK_N(s.data(), 0, j, steps);
            ASSERT_EQ(j, i);
        }
    }
}

TEST(Utf16Macros, EveryCodePointRoundTrips) {
    for (int32_t c = 0; c <= 0x10ffff; ++c) {
        UChar buf[6] = {0x61, 0, 0, 0x62, 0, 0};
        int32_t i = 1;
        UBool err = FALSE;
        U16_APPEND(buf, i, 1 + U16_LENGTH(c), c, err);
        ASSERT_FALSE(err);
        int32_t n = i - 1;
        ASSERT_EQ(n, c <= 0xffff ? 1 : 2);
        if (n == 2) {
            ASSERT_EQ(buf[1], U16_LEAD(c));
            ASSERT_EQ(buf[2], U16_TRAIL(c));
            ASSERT_EQ(U16_GET_SUPPLEMENTARY(buf[1], buf[2]), c);
            ASSERT_EQ(int32_t(buf[1]), (c >> 10) + 0xd7c0);
            ASSERT_EQ(int32_t(buf[2]), (c & 0x3ff) | 0xdc00);
            i = 1;
            U16_APPEND(buf, i, 2, c, err);  // one unit of room is not enough
            ASSERT_TRUE(err);
            ASSERT_EQ(i, 1);
            err = FALSE;
        }
        buf[1 + n] = 0x62;
        int32_t len = 2 + n;
        UChar32 d;
        i = 1;
        U16_NEXT(buf, i, len, d);
        ASSERT_EQ(d, c);
        ASSERT_EQ(i, 1 + n);
        i = 1 + n;
        U16_PREV(buf, 0, i, d);
        ASSERT_EQ(d, c);
        ASSERT_EQ(i, 1);
        U16_GET(buf, 0, n, len, d);
        ASSERT_EQ(d, c);
        if (!U_IS_SURROGATE(c)) {  // the unsafe forms take well-formed text only
            i = 1;
            U16_NEXT_UNSAFE(buf, i, d);
            ASSERT_EQ(d, c);
            ASSERT_EQ(i, 1 + n);
            i = 1 + n;
            U16_PREV_UNSAFE(buf, i, d);
            ASSERT_EQ(d, c);
            ASSERT_EQ(i, 1);
            U16_GET_UNSAFE(buf, n, d);
            ASSERT_EQ(d, c);
        }
        i = n;
        U16_SET_CP_START(buf, 0, i);
        ASSERT_EQ(i, 1);
        i = 2;
        U16_SET_CP_LIMIT(buf, 0, i, len);
        ASSERT_EQ(i, n == 2 ? 3 : 2);
    }
}

TEST(Utf16Macros, UnpairedSurrogatesAreCodePoints) {
    // lead at the end, trail at the start, trail before lead, two leads
    const UChar s[] = {0xdc00, 0x61, 0xdc01, 0xd800, 0xd801, 0x62, 0xd802};
    const int32_t n = 7;
    std::vector<UChar32> fwd;
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U16_NEXT(s, i, n, c);
        fwd.push_back(c);
    }
    EXPECT_EQ(fwd, (std::vector<UChar32>{0xdc00, 0x61, 0xdc01, 0xd800, 0xd801, 0x62, 0xd802}));
    std::vector<UChar32> back;
    for (int32_t i = n; i > 0;) {
        UChar32 c;
        U16_PREV(s, 0, i, c);
        back.push_back(c);
    }
    EXPECT_EQ(back, (std::vector<UChar32>{0xd802, 0x62, 0xd801, 0xd800, 0xdc01, 0x61, 0xdc00}));
    const UChar pair[] = {0xd800, 0xdc00};
    int32_t i = 1;
    U16_SET_CP_START(pair, 1, i);  // the lead is before start
    EXPECT_EQ(i, 1);
    i = 1;
    U16_SET_CP_LIMIT(pair, 0, i, 1);  // the trail is beyond length
    EXPECT_EQ(i, 1);
    i = 0;
    U16_FWD_1(pair, i, 1);
    EXPECT_EQ(i, 1);
    i = 0;
    U16_FWD_N(pair, i, 2, 5);
    EXPECT_EQ(i, 2);
    i = 2;
    U16_BACK_N(pair, 0, i, 5);
    EXPECT_EQ(i, 0);
    UChar out[2];
    i = 0;
    UBool err = FALSE;
    U16_APPEND(out, i, 2, 0x110000, err);
    EXPECT_TRUE(err);
    EXPECT_EQ(i, 0);
    err = FALSE;
    U16_APPEND(out, i, 2, 0xdfff, err);  // a lone surrogate is written as a unit
    EXPECT_FALSE(err);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(out[0], 0xdfff);
}

TEST(UtfCommon, Classification) {
    int nonchars = 0;
    for (int32_t c = -2; c <= 0x110001; ++c) {
        bool sur = c >= 0xd800 && c <= 0xdfff;
        bool nc = c >= 0 && c <= 0x10ffff && isNonchar(c);
        nonchars += nc;
        ASSERT_EQ(U_IS_SURROGATE(c), sur) << c;
        ASSERT_EQ(U_IS_LEAD(c), c >= 0xd800 && c <= 0xdbff) << c;
        ASSERT_EQ(U_IS_TRAIL(c), c >= 0xdc00 && c <= 0xdfff) << c;
        ASSERT_EQ(U_IS_UNICODE_NONCHAR(c), nc) << c;
        ASSERT_EQ(U_IS_UNICODE_CHAR(c), c >= 0 && c <= 0x10ffff && !sur && !nc) << c;
        ASSERT_EQ(U_IS_BMP(c), c >= 0 && c <= 0xffff) << c;
        ASSERT_EQ(U_IS_SUPPLEMENTARY(c), c >= 0x10000 && c <= 0x10ffff) << c;
        ASSERT_EQ(U16_LENGTH(c), (c >= 0 && c <= 0xffff) ? 1 : 2) << c;
        if (sur) {
            ASSERT_EQ(U_IS_SURROGATE_LEAD(c), c < 0xdc00);
            ASSERT_EQ(U16_IS_SURROGATE_TRAIL(c), c >= 0xdc00);
        }
    }
    EXPECT_EQ(nonchars, 66);  // 32 in the Arabic Presentation Forms-A block + 2 per plane
}

}  // namespace
