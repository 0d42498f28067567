// String transformations between UTF-8, UTF-16, UTF-32 and modified UTF-8:
// ill-formed input of every class, substitution, argument checks, and the
// buffer convention at every destination capacity.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "qel/ustring.h"
#include "qel/utf.h"
#include "strings/ustr_imp.h"
#include "strings/utfpath.h"
#include "support/failing_allocator.h"
#include "support/utf_text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::vector<UChar>;
using Points = std::vector<UChar32>;

std::string hex(const Bytes &b) {
    std::string s;
    char buf[8];
    for (uint8_t x : b) {
        snprintf(buf, sizeof buf, "%02X ", x);
        s += buf;
    }
    return s;
}

// What one call reported, with every field preset to a value that the call has to overwrite. A
// test can thus tell "written as 0" from "not written", which matters on failure, where the
// substitution count is set but the length is left alone.
struct Result {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = -7;  // -7: *pDestLength not written
    int32_t subs = -7;
    bool returnedDest = false;
};

// Runs a UTF-8 -> UTF-16 function with a large buffer; counted or terminated.
using FromU8Fn = std::function<UChar *(UChar *, int32_t, int32_t *, const char *, int32_t, int32_t *,
                                       UErrorCode *)>;

// The bytes are copied into a std::string so that c_str() supplies the NUL for the terminated run.
// In that run a zero byte inside the input would cut it short, so tables used with it must not
// contain one.
Units runFrom8(const FromU8Fn &f, const Bytes &in, bool terminated, Result &r) {
    UChar buf[64];
    std::string src(in.begin(), in.end());
    UChar *p = f(buf, 64, &r.length, src.c_str(), terminated ? -1 : int32_t(src.size()), &r.subs,
                 &r.status);
    r.returnedDest = p == buf;
    Units out;
    // A failed call leaves length at -7, and a call that overflowed reports more than was written.
    // The checks keep both from being used as a range of buf; the caller then gets an empty
    // result.
    if (U_SUCCESS(r.status) && r.length >= 0 && r.length <= 64) out.assign(buf, buf + r.length);
    return out;
}

// Binds the substitution character so that runFrom8 can treat every variant alike. The value -1
// means no substitution: the function then fails at the first ill-formed sequence.
FromU8Fn withSub(UChar32 sub) {
    return [sub](UChar *d, int32_t cap, int32_t *len, const char *s, int32_t n, int32_t *subs,
                 UErrorCode *st) { return u_strFromUTF8WithSub(d, cap, len, s, n, sub, subs, st); };
}

// One row serves several substitution characters. The expected length for a two-unit substitute is
// not stored but derived as out.size() + subs, because out already counts one unit for each
// substitution.
struct IllFormedUtf8 {
    const char *what;
    Bytes in;
    Units out;     // with subchar U+FFFD
    int32_t subs;  // substitutions
};

// The rows fix how much input one substitute covers: the lead byte together with the trail bytes
// it announces, as far as they follow. E0 80 80 and the six bytes from FC are therefore one
// substitution each. A byte that is not a trail ends the piece and is read anew: E2 28 A1 gives a
// substitute for E2, then 0x28, then a substitute for the stray A1.
const IllFormedUtf8 kUtf8Cases[] = {
    {"non-shortest two-byte", {0xc0, 0x80, 0x61}, {0xfffd, 0x61}, 1},
    {"C1 lead", {0xc1, 0xbf}, {0xfffd}, 1},
    {"non-shortest three-byte", {0xe0, 0x80, 0x80}, {0xfffd}, 1},
    {"non-shortest three-byte, top", {0xe0, 0x9f, 0xbf}, {0xfffd}, 1},
    {"lead surrogate", {0xed, 0xa0, 0x80}, {0xfffd}, 1},
    {"trail surrogate", {0xed, 0xbf, 0xbf}, {0xfffd}, 1},
    {"encoded pair", {0xed, 0xa0, 0x80, 0xed, 0xb0, 0x80}, {0xfffd, 0xfffd}, 2},
    {"non-shortest four-byte", {0xf0, 0x8f, 0xbf, 0xbf}, {0xfffd}, 1},
    {"above U+10FFFF", {0xf4, 0x90, 0x80, 0x80}, {0xfffd}, 1},
    {"F5 lead", {0xf5, 0x80, 0x80, 0x80}, {0xfffd}, 1},
    {"five-byte form", {0xf8, 0x88, 0x80, 0x80, 0x80, 0x41}, {0xfffd, 0x41}, 1},
    {"six-byte form", {0xfc, 0x84, 0x80, 0x80, 0x80, 0x80}, {0xfffd}, 1},
    {"FE and FF", {0xfe, 0xff, 0x41}, {0xfffd, 0xfffd, 0x41}, 2},
    {"stray trail bytes", {0x41, 0x80, 0xbf, 0x42}, {0x41, 0xfffd, 0xfffd, 0x42}, 2},
    {"two-byte lead alone", {0xc2}, {0xfffd}, 1},
    {"two-byte lead before ASCII", {0x41, 0xc2, 0x41}, {0x41, 0xfffd, 0x41}, 1},
    {"cut-off three-byte at end", {0x61, 0xe2, 0x82}, {0x61, 0xfffd}, 1},
    {"three-byte broken after lead", {0xe2, 0x28, 0xa1}, {0xfffd, 0x28, 0xfffd}, 2},
    {"three-byte broken after one trail", {0xe2, 0x82, 0x41}, {0xfffd, 0x41}, 1},
    {"cut-off four-byte at end", {0x61, 0xf0, 0x9f, 0x98}, {0x61, 0xfffd}, 1},
    {"four-byte broken by ASCII", {0xf0, 0x9f, 0x98, 0x41}, {0xfffd, 0x41}, 1},
    {"non-character U+FFFF passes", {0xef, 0xbf, 0xbf}, {0xffff}, 0},
    {"non-character U+FDD0 passes", {0xef, 0xb7, 0x90}, {0xfdd0}, 0},
    {"U+10FFFF", {0xf4, 0x8f, 0xbf, 0xbf}, {0xdbff, 0xdfff}, 0},
    {"ill-formed between supplementary", {0xf0, 0x90, 0x80, 0x80, 0xc0, 0xf0, 0x90, 0x80, 0x80},
     {0xd800, 0xdc00, 0xfffd, 0xd800, 0xdc00}, 1},
};

// Every row runs counted and terminated, and in each run four ways: with a one-unit substitute,
// with a two-unit substitute, measuring only, and strict. The rows without substitutions go
// through the same calls, so the strict branch also proves that valid edge forms such as U+10FFFF
// are accepted.
TEST(FromUtf8, IllFormedInputIsSubstitutedOrRejected) {
    for (const auto &t : kUtf8Cases) {
        for (bool terminated : {false, true}) {
            SCOPED_TRACE(std::string(t.what) + (terminated ? " (terminated)" : " (counted)"));
            Result r;
            Units out = runFrom8(withSub(0xfffd), t.in, terminated, r);
            EXPECT_EQ(r.status, U_ZERO_ERROR);
            EXPECT_TRUE(r.returnedDest);
            EXPECT_EQ(out, t.out) << hex(t.in);
            EXPECT_EQ(r.length, int32_t(t.out.size()));
            EXPECT_EQ(r.subs, t.subs);

            // A supplementary substitution character takes two units each time.
            Result r2;
            // U+10000 is a pair in UTF-16 where U+FFFD is one unit, so each substitution adds one.
            // For "encoded pair" the length goes from 2 to 2 + 2 = 4.
            Units out2 = runFrom8(withSub(0x10000), t.in, terminated, r2);
            EXPECT_EQ(r2.length, int32_t(t.out.size()) + t.subs);
            // Measuring only gives the same length and count.
            Result m;
            std::string src(t.in.begin(), t.in.end());
            // The status is not compared here: with capacity 0 a non-empty result reports
            // overflow, although length and count are complete.
            u_strFromUTF8WithSub(nullptr, 0, &m.length, src.c_str(), terminated ? -1 : int32_t(src.size()),
                                 0xfffd, &m.subs, &m.status);
            EXPECT_EQ(m.length, int32_t(t.out.size()));
            EXPECT_EQ(m.subs, t.subs);

            // Without a substitution character the call fails and leaves the length alone.
            Result f;
            // The strict behaviour is reached by two routes, the substituting function with -1 and
            // the plain function. Both must agree, and only the first has a count to report.
            Units none = runFrom8(withSub(-1), t.in, terminated, f);
            Result g;
            UChar buf[64];
            UChar *p = u_strFromUTF8(buf, 64, &g.length, src.c_str(), terminated ? -1 : int32_t(src.size()),
                                     &g.status);
            if (t.subs > 0) {
                EXPECT_EQ(f.status, U_INVALID_CHAR_FOUND);
                EXPECT_FALSE(f.returnedDest);
                EXPECT_EQ(f.length, -7);
                // On failure the count is written as 0 while the length keeps its old value.
                // Callers can rely on the count being defined, but not on the length.
                EXPECT_EQ(f.subs, 0);
                EXPECT_EQ(g.status, U_INVALID_CHAR_FOUND);
                EXPECT_EQ(p, nullptr);
                EXPECT_EQ(g.length, -7);
                // Also when the ill-formed bytes lie beyond a small buffer.
                Result h;
                // Even a call that only measures has to examine the whole source: ill-formed input
                // takes precedence over the overflow that capacity 0 would otherwise report.
                u_strFromUTF8(nullptr, 0, &h.length, src.c_str(), int32_t(src.size()), &h.status);
                EXPECT_EQ(h.status, U_INVALID_CHAR_FOUND);
                EXPECT_EQ(h.length, -7);
            } else {
                EXPECT_EQ(g.status, U_ZERO_ERROR);
                EXPECT_EQ(g.length, int32_t(t.out.size()));
            }
        }
    }
}

// Modified UTF-8 decoding differs from strict decoding only where the
// strict decoder would object to a one- to three-byte form.
TEST(FromJavaModifiedUtf8, DecodesLooseFormsAndRejectsFourByteForms) {
    struct Case {
        const char *what;
        Bytes in;
        Units out;
        int32_t subs;
    };
    // Rows with subs 0 are forms that strict UTF-8 refuses and this decoder computes without a
    // range check: ED BF BF gives 0xd000 + 0xfc0 + 0x3f = 0xdfff. A four-byte form is refused even
    // when it is valid UTF-8, because supplementary characters are written as two three-byte
    // surrogates here. It counts as one substitution for all four bytes.
    const Case cases[] = {
        {"C0 80 is U+0000", {0xc0, 0x80, 0x61}, {0x0000, 0x61}, 0},
        {"encoded pair gives the pair", {0xed, 0xa0, 0x80, 0xed, 0xb0, 0x80}, {0xd800, 0xdc00}, 0},
        {"lone encoded surrogate", {0xed, 0xbf, 0xbf}, {0xdfff}, 0},
        {"non-shortest three-byte", {0xe0, 0x80, 0x80}, {0x0000}, 0},
        {"four-byte form", {0xf0, 0x9f, 0x98, 0x80, 0x41}, {0xfffd, 0x41}, 1},
        {"stray trail", {0x80, 0x41}, {0xfffd, 0x41}, 1},
        {"cut-off", {0x41, 0xe2, 0x82}, {0x41, 0xfffd}, 1},
        {"FF", {0xff}, {0xfffd}, 1},
        {"five-byte form", {0xf8, 0x88, 0x80, 0x80, 0x80}, {0xfffd}, 1},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        UChar buf[16];
        int32_t len = -7, subs = -7;
        UErrorCode st = U_ZERO_ERROR;
        std::string src(t.in.begin(), t.in.end());
        u_strFromJavaModifiedUTF8WithSub(buf, 16, &len, src.data(), int32_t(src.size()), 0xfffd, &subs, &st);
        EXPECT_EQ(st, U_ZERO_ERROR);
        ASSERT_EQ(len, int32_t(t.out.size()));
        EXPECT_EQ(Units(buf, buf + len), t.out);
        EXPECT_EQ(subs, t.subs);
        st = U_ZERO_ERROR;
        len = -7;
        // The same input in strict mode, also showing that the count pointer may be null. Status
        // and length are reset first, because a failing status would make the call return at once
        // and the old length would hide that nothing was written.
        UChar *p = u_strFromJavaModifiedUTF8WithSub(buf, 16, &len, src.data(), int32_t(src.size()), -1,
                                                    nullptr, &st);
        if (t.subs > 0) {
            EXPECT_EQ(st, U_INVALID_CHAR_FOUND);
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(len, -7);
        } else {
            EXPECT_EQ(st, U_ZERO_ERROR);
        }
    }
    // Terminated: the NUL ends the source.
    UChar buf[8];
    int32_t len = -7;
    UErrorCode st = U_ZERO_ERROR;
    // The literal is split because a hex escape takes as many hex digits as follow: written in one
    // piece, the b would be read as part of \x80. The first -1 is the source length, the second
    // the absent substitution character. The decoded U+0000 lies inside the result, so only len
    // tells where the result ends.
    u_strFromJavaModifiedUTF8WithSub(buf, 8, &len, "a\xc0\x80" "b", -1, -1, nullptr, &st);
    EXPECT_EQ(st, U_ZERO_ERROR);
    EXPECT_EQ(Units(buf, buf + len), (Units{0x61, 0, 0x62}));
}

// A pair is not joined into one four-byte character: each surrogate is encoded like any other unit
// from 0x800 up. No unit is ill-formed, so the function takes no substitution character, and
// decoding its output strictly must give back the exact units, lone surrogates included.
TEST(ToJavaModifiedUtf8, EncodesEveryUnitOnItsOwn) {
    const UChar nul[] = {0};
    const UChar pair[] = {0xd800, 0xdc00};
    const UChar lone[] = {0x41, 0xdfff, 0x7ff, 0x800};
    struct Case {
        const UChar *src;
        int32_t n;
        Bytes out;
    };
    // The third row holds the borders between the lengths: 0x7ff is the last two-byte value (0xc0
    // | 0x1f, 0x80 | 0x3f = DF BF) and 0x800 the first three-byte one (E0 A0 80). U+0000 takes two
    // bytes, so the output never contains a zero byte except the terminator.
    const Case cases[] = {
        {nul, 1, {0xc0, 0x80}},
        {pair, 2, {0xed, 0xa0, 0x80, 0xed, 0xb0, 0x80}},
        {lone, 4, {0x41, 0xed, 0xbf, 0xbf, 0xdf, 0xbf, 0xe0, 0xa0, 0x80}},
    };
    for (const auto &t : cases) {
        char buf[16];
        int32_t len = -7;
        UErrorCode st = U_ZERO_ERROR;
        u_strToJavaModifiedUTF8(buf, 16, &len, t.src, t.n, &st);
        EXPECT_EQ(st, U_ZERO_ERROR);
        ASSERT_EQ(len, int32_t(t.out.size()));
        EXPECT_EQ(Bytes(buf, buf + len), t.out);
        // and back
        UChar back[8];
        int32_t blen = -7;
        u_strFromJavaModifiedUTF8WithSub(back, 8, &blen, buf, len, -1, nullptr, &st);
        EXPECT_EQ(st, U_ZERO_ERROR);
        EXPECT_EQ(Units(back, back + blen), Units(t.src, t.src + t.n));
    }
    // A null source is fine when it is empty.
    char buf[4] = {'x', 'x', 'x', 'x'};
    int32_t len = -7;
    UErrorCode st = U_ZERO_ERROR;
    // Source length 0 is the one case where the source pointer may be null. The call still does
    // its work on the destination: it returns the buffer, reports length 0 and writes the NUL over
    // the first x.
    EXPECT_EQ(u_strToJavaModifiedUTF8(buf, 4, &len, nullptr, 0, &st), buf);
    EXPECT_EQ(st, U_ZERO_ERROR);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(buf[0], 0);
}

// One input with both outputs, since the conversions to UTF-8 and to UTF-32 apply the same pairing
// rule and must report the same number of substitutions.
struct IllFormedUtf16 {
    const char *what;
    Units in;
    Bytes out8;  // subchar U+FFFD
    Points out32;
    int32_t subs;
};

// A lead surrogate is looked at together with the next unit only. In D800 D800 DC00 the first lead
// is therefore alone and the second one forms U+10000. In DC00 D800 neither unit has its partner
// on the right side, which gives two substitutions. A unit that fails to complete a pair is not
// swallowed: DBFF 0041 keeps the 0x41.
const IllFormedUtf16 kUtf16Cases[] = {
    {"lone lead", {0xd800}, {0xef, 0xbf, 0xbd}, {0xfffd}, 1},
    {"lone trail", {0xdc00}, {0xef, 0xbf, 0xbd}, {0xfffd}, 1},
    {"lead lead trail", {0xd800, 0xd800, 0xdc00}, {0xef, 0xbf, 0xbd, 0xf0, 0x90, 0x80, 0x80}, {0xfffd, 0x10000}, 1},
    {"trail then lead", {0x61, 0xdc00, 0xd800}, {0x61, 0xef, 0xbf, 0xbd, 0xef, 0xbf, 0xbd}, {0x61, 0xfffd, 0xfffd}, 2},
    {"lead before ASCII", {0xdbff, 0x41}, {0xef, 0xbf, 0xbd, 0x41}, {0xfffd, 0x41}, 1},
    {"pair at the end", {0x41, 0xdbff, 0xdfff}, {0x41, 0xf4, 0x8f, 0xbf, 0xbf}, {0x41, 0x10ffff}, 0},
    {"non-characters pass", {0xfffe, 0xfdef}, {0xef, 0xbf, 0xbe, 0xef, 0xb7, 0xaf}, {0xfffe, 0xfdef}, 0},
};

TEST(ToUtf8AndUtf32, UnpairedSurrogatesAreSubstitutedOrRejected) {
    for (const auto &t : kUtf16Cases) {
        for (bool terminated : {false, true}) {
            SCOPED_TRACE(std::string(t.what) + (terminated ? " (terminated)" : " (counted)"));
            // The copy always ends in a zero, but the counted run passes the length without it.
            // Both runs thus read the same array and must give the same result.
            Units src = t.in;
            src.push_back(0);
            int32_t n = terminated ? -1 : int32_t(t.in.size());
            char buf[32];
            int32_t len = -7, subs = -7;
            UErrorCode st = U_ZERO_ERROR;
            EXPECT_EQ(u_strToUTF8WithSub(buf, 32, &len, src.data(), n, 0xfffd, &subs, &st), buf);
            EXPECT_EQ(st, U_ZERO_ERROR);
            ASSERT_EQ(len, int32_t(t.out8.size()));
            EXPECT_EQ(Bytes(buf, buf + len), t.out8);
            EXPECT_EQ(subs, t.subs);
            // A four-byte substitution character.
            st = U_ZERO_ERROR;
            // U+10FFFF takes four bytes where U+FFFD takes three, so the length grows by one for
            // each substitution. "trail then lead" goes from 1 + 3 + 3 = 7 to 9 bytes.
            u_strToUTF8WithSub(nullptr, 0, &len, src.data(), n, 0x10ffff, &subs, &st);
            EXPECT_EQ(len, int32_t(t.out8.size()) + t.subs);

            UChar32 b32[16];
            st = U_ZERO_ERROR;
            EXPECT_EQ(u_strToUTF32WithSub(b32, 16, &len, src.data(), n, 0xfffd, &subs, &st), b32);
            EXPECT_EQ(st, U_ZERO_ERROR);
            ASSERT_EQ(len, int32_t(t.out32.size()));
            EXPECT_EQ(Points(b32, b32 + len), t.out32);
            EXPECT_EQ(subs, t.subs);

            st = U_ZERO_ERROR;
            len = -7;
            char *p8 = u_strToUTF8(buf, 32, &len, src.data(), n, &st);
            // The two strict calls have a status of their own. Sharing one would let a failure of
            // the first stop the second before it read any input.
            UErrorCode st32 = U_ZERO_ERROR;
            int32_t len32 = -7;
            UChar32 *p32 = u_strToUTF32(b32, 16, &len32, src.data(), n, &st32);
            if (t.subs > 0) {
                EXPECT_EQ(st, U_INVALID_CHAR_FOUND);
                EXPECT_EQ(p8, nullptr);
                EXPECT_EQ(len, -7);
                EXPECT_EQ(st32, U_INVALID_CHAR_FOUND);
                EXPECT_EQ(p32, nullptr);
                EXPECT_EQ(len32, -7);
                st = U_ZERO_ERROR;
                // Repeats the strict call without a buffer: a lone surrogate is reported as such
                // and not hidden behind an overflow status.
                u_strToUTF8(nullptr, 0, &len, src.data(), n, &st);
                EXPECT_EQ(st, U_INVALID_CHAR_FOUND);
            } else {
                EXPECT_EQ(st, U_ZERO_ERROR);
                EXPECT_EQ(st32, U_ZERO_ERROR);
            }
        }
    }
}

TEST(FromUtf32, OutOfRangeValuesAndSurrogatesAreIllFormed) {
    struct Case {
        Points in;
        Units out;
        int32_t subs;
    };
    // UTF-32 values stand for themselves, so D800 followed by DC00 is not a pair but two errors.
    // Negative values belong to the out-of-range class, because UChar32 is signed: -1 is
    // 0xffffffff when read as unsigned. The last row has the valid neighbours of each limit.
    const Case cases[] = {
        {{0x110000}, {0xfffd}, 1},
        {{-1, 0x41}, {0xfffd, 0x41}, 1},
        {{0x7fffffff}, {0xfffd}, 1},
        {{0xd800, 0xdc00}, {0xfffd, 0xfffd}, 2},
        {{0xdfff, 0x10ffff}, {0xfffd, 0xdbff, 0xdfff}, 1},
        {{0xffff, 0x10000, 0xe000, 0xd7ff}, {0xffff, 0xd800, 0xdc00, 0xe000, 0xd7ff}, 0},
    };
    for (const auto &t : cases) {
        for (bool terminated : {false, true}) {
            Points src = t.in;
            src.push_back(0);
            int32_t n = terminated ? -1 : int32_t(t.in.size());
            UChar buf[16];
            int32_t len = -7, subs = -7;
            UErrorCode st = U_ZERO_ERROR;
            EXPECT_EQ(u_strFromUTF32WithSub(buf, 16, &len, src.data(), n, 0xfffd, &subs, &st), buf);
            EXPECT_EQ(st, U_ZERO_ERROR);
            ASSERT_EQ(len, int32_t(t.out.size()));
            EXPECT_EQ(Units(buf, buf + len), t.out);
            EXPECT_EQ(subs, t.subs);
            st = U_ZERO_ERROR;
            len = -7;
            UChar *p = u_strFromUTF32(buf, 16, &len, src.data(), n, &st);
            if (t.subs > 0) {
                EXPECT_EQ(st, U_INVALID_CHAR_FOUND);
                EXPECT_EQ(p, nullptr);
                EXPECT_EQ(len, -7);
            } else {
                EXPECT_EQ(st, U_ZERO_ERROR);
            }
        }
    }
    // One unit of room and a supplementary character: nothing is written.
    const UChar32 sup[] = {0x10000};
    UChar buf[2] = {0x7777, 0x7777};
    int32_t len = -7;
    UErrorCode st = U_ZERO_ERROR;
    // The pair D800 DC00 needs two units. With room for one, the length still reports the full
    // need of 2, and the first element keeps its marker instead of receiving half a pair.
    u_strFromUTF32(buf, 1, &len, sup, 1, &st);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(buf[0], 0x7777);
}

TEST(FromUtf8Lenient, ClassifiesByLeadByteOnly) {
    struct Case {
        Bytes in;
        Units out;
    };
    // The lead byte alone selects the length, and the trail bytes enter a sum without being
    // checked. For C3 41 that is 0x30c0 + 0x41 - 0x3080 = 0x81, where 0x3080 removes the marker
    // bits of a regular lead and trail ((0xc0 << 6) + 0x80). U+FFFD appears only when the source
    // ends inside a character, once for the whole rest.
    const Case cases[] = {
        {{0x61, 0xe2, 0x82}, {0x61, 0xfffd}},                     // cut off
        {{0x80, 0xbf}, {0x80, 0xbf}},                             // stray trail bytes as U+0080..U+00BF
        {{0xc0, 0x80}, {0x0000}},                                 // no shortest-form check
        {{0xed, 0xa0, 0x80}, {0xd800}},                           // no surrogate check
        {{0xe2, 0x82, 0xac, 0x41}, {0x20ac, 0x41}},               // well-formed
        {{0xf0, 0x9f, 0x98, 0x80}, {0xd83d, 0xde00}},             // supplementary
        {{0x41, 0xf0, 0x9f}, {0x41, 0xfffd}},                     // cut-off four-byte
        {{0xc3, 0x41}, {(UChar)((0xc3 << 6) + 0x41 - 0x3080)}},  // any byte counts as a trail
    };
    for (const auto &t : cases) {
        for (bool terminated : {false, true}) {
            std::string src(t.in.begin(), t.in.end());
            UChar buf[16];
            int32_t len = -7;
            UErrorCode st = U_ZERO_ERROR;
            EXPECT_EQ(u_strFromUTF8Lenient(buf, 16, &len, src.c_str(), terminated ? -1 : int32_t(src.size()), &st),
                      buf);
            EXPECT_EQ(st, U_ZERO_ERROR) << hex(t.in);
            ASSERT_EQ(len, int32_t(t.out.size())) << hex(t.in);
            EXPECT_EQ(Units(buf, buf + len), t.out) << hex(t.in);
            if (terminated) {
                // Measuring a terminated source counts the same units.
                st = U_ZERO_ERROR;
                u_strFromUTF8Lenient(nullptr, 0, &len, src.c_str(), -1, &st);
                EXPECT_EQ(len, int32_t(t.out.size()));
                // No row has an empty output, so with capacity 0 the overflow branch is the one
                // reached here.
                EXPECT_EQ(st, t.out.empty() ? U_STRING_NOT_TERMINATED_WARNING : U_BUFFER_OVERFLOW_ERROR);
            }
        }
    }
    // A counted source needs a buffer of srcLength units.
    UChar buf[4];
    int32_t len = -7;
    UErrorCode st = U_ZERO_ERROR;
    // The room is compared with the source length before any decoding. "abcd" has 4 bytes for 3
    // units and is refused with a null return and the needed size 4. The three bytes of U+20AC
    // pass the same test with the same buffer, although they yield just one unit.
    EXPECT_EQ(u_strFromUTF8Lenient(buf, 3, &len, "abcd", 4, &st), nullptr);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(len, 4);
    st = U_ZERO_ERROR;
    EXPECT_EQ(u_strFromUTF8Lenient(buf, 3, &len, "\xe2\x82\xac", 3, &st), buf);
    EXPECT_EQ(st, U_ZERO_ERROR);
    EXPECT_EQ(len, 1);
}

// Argument checks of every transformation, and the null and failing status.
TEST(Transformations, ArgumentsAndStatus) {
    UChar u16[8];
    char u8[8];
    UChar32 u32[8];
    const UChar s16[] = {0x61, 0};
    const UChar32 s32[] = {0x61, 0};
    const char *s8 = "a";
    using Call = std::function<void *(UErrorCode *)>;
    struct Case {
        const char *what;
        Call call;
        UErrorCode want;
    };
    // Each helper packs one set of arguments into a function that needs nothing but the status
    // pointer. The inner lambda copies the arguments, so the same call can be made again for every
    // status the loop tries. Length and count pointers are null throughout, which the rows
    // expecting success show to be allowed.
    auto from8 = [&](UChar *d, int32_t cap, const char *s, int32_t n, UChar32 sub) {
        return [=](UErrorCode *st) -> void * { return u_strFromUTF8WithSub(d, cap, nullptr, s, n, sub, nullptr, st); };
    };
    auto to8 = [&](char *d, int32_t cap, const UChar *s, int32_t n, UChar32 sub) {
        return [=](UErrorCode *st) -> void * { return u_strToUTF8WithSub(d, cap, nullptr, s, n, sub, nullptr, st); };
    };
    auto from32 = [&](UChar *d, int32_t cap, const UChar32 *s, int32_t n, UChar32 sub) {
        return [=](UErrorCode *st) -> void * { return u_strFromUTF32WithSub(d, cap, nullptr, s, n, sub, nullptr, st); };
    };
    auto to32 = [&](UChar32 *d, int32_t cap, const UChar *s, int32_t n, UChar32 sub) {
        return [=](UErrorCode *st) -> void * { return u_strToUTF32WithSub(d, cap, nullptr, s, n, sub, nullptr, st); };
    };
    auto len8 = [&](UChar *d, int32_t cap, const char *s, int32_t n) {
        return [=](UErrorCode *st) -> void * { return u_strFromUTF8Lenient(d, cap, nullptr, s, n, st); };
    };
    auto toJ = [&](char *d, int32_t cap, const UChar *s, int32_t n) {
        return [=](UErrorCode *st) -> void * { return u_strToJavaModifiedUTF8(d, cap, nullptr, s, n, st); };
    };
    auto fromJ = [&](UChar *d, int32_t cap, const char *s, int32_t n, UChar32 sub) {
        return [=](UErrorCode *st) -> void * {
            return u_strFromJavaModifiedUTF8WithSub(d, cap, nullptr, s, n, sub, nullptr, st);
        };
    };
    const UErrorCode ok = U_ZERO_ERROR, bad = U_ILLEGAL_ARGUMENT_ERROR;
    // The rows record a difference between the functions: a null source with length 0 is an
    // illegal argument for the UTF-8, UTF-16 and UTF-32 conversions but accepted by the two for
    // modified UTF-8. -1 is the only negative source length that has a meaning. A substitution
    // character must be a code point up to 0x10ffff that is not a surrogate, or -1.
    const Case cases[] = {
        {"from8 ok", from8(u16, 8, s8, -1, 0xfffd), ok},
        {"from8 null src", from8(u16, 8, nullptr, 0, -1), bad},
        {"from8 srcLength -2", from8(u16, 8, s8, -2, -1), bad},
        {"from8 capacity -1", from8(u16, -1, s8, 1, -1), bad},
        {"from8 null dest", from8(nullptr, 8, s8, 1, -1), bad},
        {"from8 subchar too big", from8(u16, 8, s8, 1, 0x110000), bad},
        {"from8 subchar surrogate", from8(u16, 8, s8, 1, 0xdc00), bad},
        {"to8 ok", to8(u8, 8, s16, -1, 0x10ffff), ok},
        {"to8 null src", to8(u8, 8, nullptr, 0, -1), bad},
        {"to8 srcLength -2", to8(u8, 8, s16, -2, -1), bad},
        {"to8 capacity -1", to8(u8, -1, s16, 1, -1), bad},
        {"to8 null dest", to8(nullptr, 1, s16, 1, -1), bad},
        {"to8 subchar surrogate", to8(u8, 8, s16, 1, 0xd800), bad},
        {"from32 ok", from32(u16, 8, s32, -1, -1), ok},
        {"from32 null src", from32(u16, 8, nullptr, 0, -1), bad},
        {"from32 null dest", from32(nullptr, 2, s32, 1, -1), bad},
        {"from32 subchar too big", from32(u16, 8, s32, 1, 0x110000), bad},
        {"to32 ok", to32(u32, 8, s16, -1, -1), ok},
        {"to32 null src", to32(u32, 8, nullptr, 0, -1), bad},
        {"to32 capacity -1", to32(u32, -1, s16, 1, -1), bad},
        {"to32 subchar surrogate", to32(u32, 8, s16, 1, 0xdfff), bad},
        {"lenient ok", len8(u16, 8, s8, 1), ok},
        {"lenient null src", len8(u16, 8, nullptr, 0), bad},
        {"lenient srcLength -2", len8(u16, 8, s8, -2), bad},
        {"lenient null dest", len8(nullptr, 8, s8, 1), bad},
        {"toJava ok", toJ(u8, 8, s16, -1), ok},
        {"toJava null src, empty", toJ(u8, 8, nullptr, 0), ok},
        {"toJava null src", toJ(u8, 8, nullptr, -1), bad},
        {"toJava null dest", toJ(nullptr, 1, s16, 1), bad},
        {"toJava capacity -1", toJ(u8, -1, s16, 1), bad},
        {"fromJava ok", fromJ(u16, 8, s8, -1, -1), ok},
        {"fromJava null src, empty", fromJ(u16, 8, nullptr, 0, -1), ok},
        {"fromJava null src", fromJ(u16, 8, nullptr, 1, -1), bad},
        {"fromJava null dest", fromJ(nullptr, 1, s8, 1, -1), bad},
        {"fromJava subchar surrogate", fromJ(u16, 8, s8, 1, 0xd800), bad},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        UErrorCode st = U_ZERO_ERROR;
        // Each row is called three times: with a fresh status for the verdict, with a failing
        // status, and with none. The failing status is a code that no row expects, so a function
        // that overwrote it would be noticed, whether or not its arguments are valid.
        void *p = t.call(&st);
        EXPECT_EQ(st, t.want);
        // A null return goes together with an illegal argument. The successful rows have room for
        // the result, so they must return their destination.
        EXPECT_EQ(p == nullptr, t.want != ok);
        // A failing status passes through untouched.
        st = U_INVALID_FORMAT_ERROR;
        EXPECT_EQ(t.call(&st), nullptr);
        EXPECT_EQ(st, U_INVALID_FORMAT_ERROR);
        // A null status pointer returns at once.
        EXPECT_EQ(t.call(nullptr), nullptr);
    }
}

// ---------------------------------------------------------------------
// The buffer convention at every capacity
// ---------------------------------------------------------------------

// Runs conv(dest, capacity, &length, &status) at every capacity from 0 to
// the full length + 2 and checks the written prefix, the length, the
// status and that nothing is written past what the convention allows.
// wholePrefix(cap) is the number of units the function may write.
template <typename T>
void checkEveryCapacity(const std::vector<T> &full,
                        const std::function<T *(T *, int32_t, int32_t *, UErrorCode *)> &conv,
                        const std::function<int32_t(int32_t)> &wholePrefix) {
    // The status follows from comparing capacity with the full length n: above n there is room for
    // the NUL, at n the text is complete without it, below n it is cut. In all three cases the
    // reported length is n. ASSERT leaves only this helper, which is why callers ask
    // HasFatalFailure afterwards.
    const int32_t n = int32_t(full.size());
    // For bytes the cast cuts this to 0x5a. The marker is not zero, so a NUL written in the wrong
    // place shows up as well.
    const T fill = T(0x5a5a);
    for (int32_t cap = 0; cap <= n + 2; ++cap) {
        // Four elements lie beyond the capacity that conv is told about. A write past the end
        // lands there and is found by the last loop.
        std::vector<T> buf(size_t(cap) + 4, fill);
        int32_t len = -7;
        UErrorCode st = U_ZERO_ERROR;
        // Capacity 0 is passed with a null pointer, the form callers use to measure. The returned
        // pointer is therefore compared only for larger capacities.
        T *p = conv(cap == 0 ? nullptr : buf.data(), cap, &len, &st);
        ASSERT_EQ(len, n) << "capacity " << cap;
        if (cap > n) {
            EXPECT_EQ(st, U_ZERO_ERROR) << cap;
            EXPECT_EQ(buf[size_t(n)], T(0)) << cap;
        } else if (cap == n) {
            EXPECT_EQ(st, U_STRING_NOT_TERMINATED_WARNING) << cap;
        } else {
            EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR) << cap;
        }
        if (cap > 0) {
            EXPECT_EQ(p, buf.data());
        }
        // w is the number of elements that must hold converted text. When the result is cut, the
        // caller's wholePrefix decides: a conversion that keeps characters whole may stop before
        // cap.
        int32_t w = cap >= n ? n : wholePrefix(cap);
        for (int32_t k = 0; k < w; ++k) {
            ASSERT_EQ(buf[size_t(k)], full[size_t(k)]) << "capacity " << cap << " index " << k;
        }
        // The check starts right behind the text, skipping one element for the NUL where it fits.
        // When a character did not fit, the elements left free in front of cap must also still
        // hold the marker: with 5 bytes for characters of 1, 2 and 3 bytes, elements 3 and 4 are
        // untouched.
        for (int32_t k = w + (cap > n ? 1 : 0); k < cap + 4; ++k) {
            ASSERT_EQ(buf[size_t(k)], fill) << "capacity " << cap << " wrote at " << k;
        }
    }
}

// Code points of a test string mixing every UTF-8 length with subchar positions.
Points mixedPoints() {
    // Twelve code points giving 30 bytes of UTF-8 and 15 units of UTF-16. Neighbours differ in
    // length, so as the capacity grows, the end of the buffer falls between characters and at
    // every place inside one.
    return {0x41, 0xe9, 0x20ac, 0x1f600, 0x42, 0x10ffff, 0x7ff, 0x800, 0xffff, 0x10000, 0x43, 0x80};
}

using qeltest::utf16Of;
using qeltest::utf8Of;

// Largest prefix of whole characters of the encoded points within cap units.
std::function<int32_t(int32_t)> wholeChars(const Points &p, int (*unitsOf)(UChar32)) {
    // Adds up characters until the next one would not fit, and does not look for a shorter one
    // later, as a converter stops at the same point. With UTF-8 lengths 1, 2, 3 and cap 5 the
    // answer is 3. The points are captured by copy, so the returned function stays usable after
    // the argument is gone.
    return [p, unitsOf](int32_t cap) {
        int32_t w = 0;
        for (UChar32 c : p) {
            if (w + unitsOf(c) > cap) break;
            w += unitsOf(c);
        }
        return w;
    };
}

// The length macros cannot be passed as function pointers, so wholeChars gets them through these
// small functions. oneUnit is the UTF-32 case, where each character takes one element.
int u8Len(UChar32 c) { return U8_LENGTH(c); }
int u16Len(UChar32 c) { return U16_LENGTH(c); }
int oneUnit(UChar32) { return 1; }

TEST(BufferConvention, EveryCapacity) {
    for (bool withIllFormed : {false, true}) {
        Points pts = mixedPoints();
        Bytes b8 = utf8Of(pts);
        Units b16 = utf16Of(pts);
        Points expect = pts;
        if (withIllFormed) {
            // one ill-formed UTF-8 sequence and one lone surrogate, substituted by U+10000
            b8.insert(b8.begin() + 3, {0xed, 0xa0, 0x80});
            // The bad pieces go in at the same place of the text in each form, after U+0041 and
            // U+00E9: 1 + 2 = 3 bytes, 2 units, 2 code points. DC00 stands before U+20AC and after
            // U+00E9, so it cannot become part of a pair.
            b16.insert(b16.begin() + 2, 0xdc00);
            expect.insert(expect.begin() + 2, 0x10000);
        }
        for (bool terminated : {false, true}) {
            SCOPED_TRACE(std::string(withIllFormed ? "ill-formed " : "") + (terminated ? "terminated" : "counted"));
            std::string s8(b8.begin(), b8.end());
            Units s16 = b16;
            s16.push_back(0);
            Points s32 = expect;
            s32.push_back(0);
            int32_t n8 = terminated ? -1 : int32_t(b8.size());
            int32_t n16 = terminated ? -1 : int32_t(b16.size());
            int32_t n32 = terminated ? -1 : int32_t(expect.size());
            // The well-formed pass runs with -1, so it also covers strict mode. The substitute in
            // the other pass is a supplementary character, which makes the buffer end inside a
            // substitute at some capacities.
            UChar32 sub = withIllFormed ? 0x10000 : -1;
            int32_t wantSubs = withIllFormed ? 1 : 0;

            Units full16 = utf16Of(expect);
            // UTF-8 -> UTF-16 fills the last unit with a lead surrogate when it can.
            checkEveryCapacity<UChar>(
                full16,
                [&](UChar *d, int32_t cap, int32_t *len, UErrorCode *st) {
                    int32_t subs = -7;
                    UChar *r = u_strFromUTF8WithSub(d, cap, len, s8.c_str(), n8, sub, &subs, st);
                    // The count must be the same at every capacity. The conversion thus has to go
                    // on examining the source after the buffer is full.
                    EXPECT_EQ(subs, wantSubs);
                    return r;
                },
                [](int32_t cap) { return cap; });
            if (HasFatalFailure()) return;

            Bytes full8 = utf8Of(expect);
            checkEveryCapacity<uint8_t>(
                full8,
                [&](uint8_t *d, int32_t cap, int32_t *len, UErrorCode *st) {
                    int32_t subs = -7;
                    char *r = u_strToUTF8WithSub(reinterpret_cast<char *>(d), cap, len, s16.data(), n16, sub,
                                                 &subs, st);
                    EXPECT_EQ(subs, wantSubs);
                    return reinterpret_cast<uint8_t *>(r);
                },
                wholeChars(expect, u8Len));
            if (HasFatalFailure()) return;

            checkEveryCapacity<UChar32>(
                expect,
                [&](UChar32 *d, int32_t cap, int32_t *len, UErrorCode *st) {
                    int32_t subs = -7;
                    UChar32 *r = u_strToUTF32WithSub(d, cap, len, s16.data(), n16, sub, &subs, st);
                    EXPECT_EQ(subs, wantSubs);
                    return r;
                },
                wholeChars(expect, oneUnit));
            if (HasFatalFailure()) return;

            checkEveryCapacity<UChar>(
                full16,
                [&](UChar *d, int32_t cap, int32_t *len, UErrorCode *st) {
                    // The source is the expected text with the substitution already in it, so it
                    // holds no ill-formed value and the strict function serves for both passes.
                    return u_strFromUTF32(d, cap, len, s32.data(), n32, st);
                },
                wholeChars(expect, u16Len));
            if (HasFatalFailure()) return;

            if (!withIllFormed) {
                // Modified UTF-8 of well-formed text without U+0000 equals CESU-8:
                // each surrogate unit as three bytes.
                Bytes j8;
                // b16 is walked unit by unit, not character by character, which gives each half of
                // a pair its own three bytes. U+1F600 thus becomes six bytes instead of four.
                for (UChar u : b16) {
                    qeltest::appendUtf8(j8, u);
                }
                // The unit, not the character, is what must stay whole in modified UTF-8. A buffer
                // may end between the two surrogates of a pair, so wholeChars with its four-byte
                // characters would expect the wrong prefix.
                std::function<int32_t(int32_t)> wholeJ = [&](int32_t cap) {
                    int32_t w = 0;
                    for (UChar u : b16) {
                        int32_t l = U16_IS_SURROGATE(u) ? 3 : U8_LENGTH(u);
                        if (w + l > cap) break;
                        w += l;
                    }
                    return w;
                };
                checkEveryCapacity<uint8_t>(
                    j8,
                    [&](uint8_t *d, int32_t cap, int32_t *len, UErrorCode *st) {
                        return reinterpret_cast<uint8_t *>(
                            u_strToJavaModifiedUTF8(reinterpret_cast<char *>(d), cap, len, s16.data(), n16, st));
                    },
                    wholeJ);
                if (HasFatalFailure()) return;
                std::string sj(j8.begin(), j8.end());
                checkEveryCapacity<UChar>(
                    b16,
                    [&](UChar *d, int32_t cap, int32_t *len, UErrorCode *st) {
                        return u_strFromJavaModifiedUTF8WithSub(d, cap, len, sj.c_str(), terminated ? -1 : int32_t(sj.size()),
                                                                -1, nullptr, st);
                    },
                    [](int32_t cap) { return cap; });
                if (HasFatalFailure()) return;
                // Left out for a counted source: there the lenient function refuses a buffer
                // smaller than the source length, so the convention does not hold at every
                // capacity.
                if (terminated) {
                    checkEveryCapacity<UChar>(
                        b16,
                        [&](UChar *d, int32_t cap, int32_t *len, UErrorCode *st) {
                            return u_strFromUTF8Lenient(d, cap, len, s8.c_str(), -1, st);
                        },
                        [](int32_t cap) { return cap; });
                }
            }
        }
    }
}

TEST(BufferConvention, EmptySourceAndMeasuring) {
    int32_t len = -7;
    UErrorCode st = U_ZERO_ERROR;
    // Length 0 equals capacity 0, so this is the "complete but no room for the NUL" case and gives
    // a warning, not an overflow. A caller that measures has to accept both outcomes.
    u_strFromUTF8(nullptr, 0, &len, "", 0, &st);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(st, U_STRING_NOT_TERMINATED_WARNING);
    st = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, &len, "abc\xe2\x82\xac", -1, &st);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    // A warning that came in is cleared when the NUL fits.
    UChar buf[8];
    st = U_STRING_NOT_TERMINATED_WARNING;
    u_strFromUTF8(buf, 8, &len, "ab", 2, &st);
    EXPECT_EQ(st, U_ZERO_ERROR);
    // A long ASCII run around a block boundary, with the buffer too small by one.
    std::string ascii(100, 'x');
    // Ninety-nine units for a hundred characters. A fast path for ASCII must stop at the capacity
    // and still report the full length of 100.
    std::vector<UChar> big(99, 0);
    st = U_ZERO_ERROR;
    u_strFromUTF8(big.data(), 99, &len, ascii.c_str(), 100, &st);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(len, 100);
}

TEST(Terminate, AllUnitSizes) {
    struct Case {
        int32_t capacity, length;
        UErrorCode in, out;
        bool nul;
    };
    // The rows follow the order of decisions. A failing status or a negative length leaves
    // everything as it is. Otherwise the NUL goes to index length if that is below the capacity,
    // and of the warnings only the not-terminated one is cleared, since it is no longer true; an
    // unrelated warning stays. Length equal to the capacity sets that warning, and a greater
    // length is an overflow.
    const Case cases[] = {
        {4, 2, U_ZERO_ERROR, U_ZERO_ERROR, true},
        {4, 2, U_STRING_NOT_TERMINATED_WARNING, U_ZERO_ERROR, true},
        {4, 2, U_USING_DEFAULT_WARNING, U_USING_DEFAULT_WARNING, true},
        {4, 4, U_ZERO_ERROR, U_STRING_NOT_TERMINATED_WARNING, false},
        {4, 5, U_ZERO_ERROR, U_BUFFER_OVERFLOW_ERROR, false},
        {4, 2, U_MEMORY_ALLOCATION_ERROR, U_MEMORY_ALLOCATION_ERROR, false},
        {4, -1, U_ZERO_ERROR, U_ZERO_ERROR, false},
    };
    for (const auto &t : cases) {
        UChar b16[5] = {9, 9, 9, 9, 9};
        char b8[5] = {9, 9, 9, 9, 9};
        UChar32 b32[5] = {9, 9, 9, 9, 9};
        wchar_t bw[5] = {9, 9, 9, 9, 9};
        UErrorCode s1 = t.in, s2 = t.in, s3 = t.in, s4 = t.in;
        EXPECT_EQ(u_terminateUChars(b16, t.capacity, t.length, &s1), t.length);
        EXPECT_EQ(u_terminateChars(b8, t.capacity, t.length, &s2), t.length);
        EXPECT_EQ(u_terminateUChar32s(b32, t.capacity, t.length, &s3), t.length);
        EXPECT_EQ(u_terminateWChars(bw, t.capacity, t.length, &s4), t.length);
        EXPECT_EQ(s1, t.out);
        EXPECT_EQ(s2, t.out);
        EXPECT_EQ(s3, t.out);
        EXPECT_EQ(s4, t.out);
        // The element to look at is the one at length. The arrays have five elements for a
        // capacity of 4, so for length 4 this reads the first one past the capacity and shows that
        // no NUL was put there. Lengths 5 and -1 have no such element and use 0.
        int32_t at = t.length >= 0 && t.length < 5 ? t.length : 0;
        EXPECT_EQ(b16[at] == 0, t.nul);
        EXPECT_EQ(b8[at] == 0, t.nul);
        EXPECT_EQ(b32[at] == 0, t.nul);
        EXPECT_EQ(bw[at] == 0, t.nul);
    }
    // The length is handed back even without a buffer or a status, so a caller can return the
    // result of this function directly.
    EXPECT_EQ(u_terminateUChars(nullptr, 0, 3, nullptr), 3);
}

// The last two arguments are the capacity wanted and the number of elements to keep. The test
// calls the function in a chain, each time with the buffer that the call before left: stack to
// heap, heap to heap twice, and a failure at the end.
TEST(GrowBuffer, CopiesNoMoreThanTheNewCapacity) {
    UChar stackBuf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    UChar *buffer = stackBuf;
    int32_t capacity = 8;
    // Shrinking below the kept length must not write past the new buffer.
    ASSERT_TRUE(u_growBufferFromStatic(stackBuf, &buffer, &capacity, 3, 8));
    // A smaller request is served as well, with a new buffer. Asked to keep 8 elements in a
    // capacity of 3, the function copies 3.
    EXPECT_NE(buffer, stackBuf);
    EXPECT_EQ(capacity, 3);
    EXPECT_EQ(Units(buffer, buffer + 3), (Units{1, 2, 3}));
    // Growing a heap buffer frees the old one (the sanitizers see a leak otherwise).
    ASSERT_TRUE(u_growBufferFromStatic(stackBuf, &buffer, &capacity, 100, 3));
    EXPECT_EQ(capacity, 100);
    EXPECT_EQ(Units(buffer, buffer + 3), (Units{1, 2, 3}));
    // Touches the last element, so that a buffer smaller than the reported capacity is found by
    // the sanitizers.
    buffer[99] = 0x99;
    UChar *heap = buffer;
    ASSERT_TRUE(u_growBufferFromStatic(stackBuf, &buffer, &capacity, 10, 0));
    EXPECT_NE(buffer, heap);
    EXPECT_EQ(capacity, 10);
    // A request that cannot be allocated empties the buffer.
    ASSERT_FALSE(u_growBufferFromStatic(stackBuf, &buffer, &capacity, -1, 0));
    // The caller sees a null buffer with capacity 0 and must not go on with the old pointer. The
    // test frees nothing afterwards, so the heap block of the step before has to be released by
    // the failing call itself.
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(capacity, 0);
}

TEST(GrowBuffer, AllocationFailureKeepsTheStaticBuffer) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    UChar stackBuf[4] = {1, 2, 3, 4};
    UChar *buffer = stackBuf;
    int32_t capacity = 4;
    // From here the growth cannot get its memory. Although the static array is still intact,
    // buffer is set to null and not back to it, and a caller that wants the old contents has to
    // read stackBuf.
    qeltest::FailingAllocator::failAt(1);
    EXPECT_FALSE(u_growBufferFromStatic(stackBuf, &buffer, &capacity, 16, 4));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(stackBuf[3], 4);
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 0);
    qeltest::FailingAllocator::uninstall();
}

}  // namespace

namespace {

// UTF-16 of s by single U8_NEXT steps (checked against Table 3-7 in
// utf_macros_test), ill-formed steps replaced by sub.
Units decodeByMacro(const Bytes &s, UChar32 sub, int32_t &subs) {
    Units out;
    subs = 0;
    int32_t n = int32_t(s.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        // U8_NEXT moves i past the sequence it read, well-formed or not, so the loop needs no step
        // of its own. It reports an ill-formed sequence as a negative c. How many bytes one
        // substitute covers is thus decided by the macro, and the conversions are held to the same
        // division.
        U8_NEXT(s.data(), i, n, c);
        if (c < 0) {
            c = sub;
            ++subs;
        }
        if (c <= 0xffff) {
            out.push_back(UChar(c));
        } else {
            out.push_back(U16_LEAD(c));
            out.push_back(U16_TRAIL(c));
        }
    }
    return out;
}

// Long runs of one kind of character (the block and batch paths of the
// conversion), with an ill-formed or a different sequence at every
// position and every run length, against step-by-step decoding.
TEST(FromUtf8, RunsWithADisruptionAtEveryPosition) {
    // One kind for each UTF-8 length from one to four bytes, and a second two-byte letter from the
    // Latin-1 range. With runs of 1 to 40 characters the byte length goes from below one vector
    // block to several.
    const UChar32 kinds[] = {0x61, 0x436, 0x4e2d, 0x1f600, 0xe9};
    // The list mixes ill-formed and cut-off sequences with well-formed ones of a different length.
    // The latter matter as much: they shift the rest of the run against the block edges without an
    // error to stop at.
    const Bytes disruptions[] = {
        {0xe0, 0x80, 0x80}, {0xed, 0xa0, 0x80}, {0xc0, 0x80}, {0xc1}, {0x80}, {0xf4, 0x90, 0x80, 0x80},
        {0xe4, 0xb8}, {0xd0}, {0x41}, {0xd0, 0xb6}, {0xe4, 0xb8, 0xad}, {0xf0, 0x9f, 0x98, 0x80}, {0xff},
    };
    for (UChar32 kind : kinds) {
        for (int run = 1; run <= 40; ++run) {
            Bytes base = utf8Of(Points(size_t(run), kind));
            for (const Bytes &dis : disruptions) {
                // The position counts bytes, not characters, so the piece is also put inside the
                // multi-byte characters of the run. Both halves of such a character then become
                // ill-formed too, or combine with the inserted bytes, and the expected result
                // comes from decodeByMacro instead of being written down.
                for (size_t at = 0; at <= base.size(); ++at) {
                    Bytes s = base;
                    s.insert(s.begin() + long(at), dis.begin(), dis.end());
                    int32_t wantSubs;
                    Units want = decodeByMacro(s, 0xfffd, wantSubs);
                    std::vector<UChar> buf(s.size() + 2);
                    int32_t len = -7, subs = -7;
                    UErrorCode st = U_ZERO_ERROR;
                    u_strFromUTF8WithSub(buf.data(), int32_t(buf.size()), &len, reinterpret_cast<const char *>(s.data()),
                                         int32_t(s.size()), 0xfffd, &subs, &st);
                    ASSERT_EQ(st, U_ZERO_ERROR);
                    ASSERT_EQ(Units(buf.begin(), buf.begin() + len), want) << hex(s);
                    ASSERT_EQ(subs, wantSubs) << hex(s);
                    // Only without substitutions can the way back give the original bytes. Once
                    // U+FFFD has replaced something, the source is lost.
                    if (wantSubs == 0) {
                        // and back to the same bytes
                        std::vector<char> back(s.size() + 1);
                        u_strToUTF8(back.data(), int32_t(back.size()), &len, buf.data(), int32_t(want.size()), &st);
                        ASSERT_EQ(st, U_ZERO_ERROR);
                        ASSERT_EQ(Bytes(back.begin(), back.begin() + len), s);
                    }
                }
            }
        }
    }
}

// The same for UTF-16 -> UTF-8 with lone surrogates and other units.
TEST(ToUtf8, RunsWithADisruptionAtEveryPosition) {
    const UChar kinds[] = {0x61, 0x436, 0x4e2d, 0xe9, 0xffff};
    // Besides the lone surrogates there is a complete pair, and units at the borders between
    // encoded lengths: 0x7ff takes two bytes and 0x800 three. A lead before 0x41 checks that the
    // ASCII letter after the error is kept.
    const Units disruptions[] = {{0xd800}, {0xdc00}, {0xd83d, 0xde00}, {0x41}, {0x800}, {0x7ff}, {0xdbff, 0x41}};
    for (UChar kind : kinds) {
        for (int run = 1; run <= 40; ++run) {
            for (const Units &dis : disruptions) {
                for (int at = 0; at <= run; ++at) {
                    Units s(size_t(run), kind);
                    s.insert(s.begin() + at, dis.begin(), dis.end());
                    Bytes want;
                    int32_t wantSubs = 0;
                    int32_t n = int32_t(s.size());
                    for (int32_t i = 0; i < n;) {
                        UChar32 c;
                        U16_NEXT(s.data(), i, n, c);
                        // U16_NEXT joins a proper pair into one code point and hands an unpaired
                        // surrogate through unchanged. A surrogate value in c at this point
                        // therefore means an error.
                        if (U_IS_SURROGATE(c)) {
                            c = 0xfffd;
                            ++wantSubs;
                        }
                        qeltest::appendUtf8(want, c);
                    }
                    // Room for exactly the result and its NUL. Since U_ZERO_ERROR is demanded, a
                    // conversion that asked for spare room at the end would not pass.
                    std::vector<char> buf(want.size() + 1);
                    int32_t len = -7, subs = -7;
                    UErrorCode st = U_ZERO_ERROR;
                    u_strToUTF8WithSub(buf.data(), int32_t(buf.size()), &len, s.data(), n, 0xfffd, &subs, &st);
                    ASSERT_EQ(st, U_ZERO_ERROR);
                    ASSERT_EQ(Bytes(buf.begin(), buf.begin() + len), want);
                    ASSERT_EQ(subs, wantSubs);
                }
            }
        }
    }
}

}  // namespace

namespace {

// Input that yields the least output per source byte (six-byte forms and
// lone surrogates replaced by a one-unit substitute) after short ASCII runs:
// the conversion writes the result and the NUL and nothing beyond.
TEST(BufferConvention, NothingWrittenPastTheResult) {
    const Bytes six = {0xfc, 0x84, 0x80, 0x80, 0x80, 0x80};
    // The source can be much longer than the result, so a store planned by the source length would
    // overshoot. With ascii 5, bad 2 and tail 1 the source has 5 + 12 + 1 = 18 bytes but gives 8
    // units; the NUL is at index 8 and everything from 9 on must still hold the marker.
    for (int ascii = 0; ascii <= 20; ++ascii) {
        for (int bad = 0; bad <= 12; ++bad) {
            for (int tail = 0; tail <= 3; ++tail) {
                Bytes s(size_t(ascii), 0x61);
                for (int k = 0; k < bad; ++k) s.insert(s.end(), six.begin(), six.end());
                s.insert(s.end(), size_t(tail), 0x62);
                int32_t want = ascii + bad + tail;
                // An empty vector may return a null pointer from data(), and these functions treat
                // a null source as an illegal argument even for length 0.
                if (want == 0) continue;
                std::vector<UChar> buf(s.size() + 40, 0x5a5a);
                int32_t len = -7, subs = -7;
                UErrorCode st = U_ZERO_ERROR;
                // U+001A is one unit in UTF-16 and one byte in UTF-8, so want is the expected
                // length in both directions. U+FFFD would take three bytes in the second.
                u_strFromUTF8WithSub(buf.data(), int32_t(buf.size()), &len, reinterpret_cast<const char *>(s.data()),
                                     int32_t(s.size()), 0x1a, &subs, &st);
                ASSERT_EQ(st, U_ZERO_ERROR);
                ASSERT_EQ(len, want);
                ASSERT_EQ(subs, bad);
                ASSERT_EQ(buf[size_t(len)], 0);
                for (size_t k = size_t(len) + 1; k < buf.size(); ++k) {
                    ASSERT_EQ(buf[k], 0x5a5a) << ascii << " " << bad << " " << tail << " at " << k;
                }
                Units u(size_t(ascii), 0x61);
                // A run of trail surrogates has no lead in it, so every one is alone and gives one
                // substitute.
                u.insert(u.end(), size_t(bad), 0xdc00);
                u.insert(u.end(), size_t(tail), 0x62);
                std::vector<char> b8(u.size() * 3 + 40, 0x5a);
                st = U_ZERO_ERROR;
                u_strToUTF8WithSub(b8.data(), int32_t(b8.size()), &len, u.data(), int32_t(u.size()), 0x1a, &subs,
                                   &st);
                ASSERT_EQ(st, U_ZERO_ERROR);
                ASSERT_EQ(len, want);
                ASSERT_EQ(b8[size_t(len)], 0);
                for (size_t k = size_t(len) + 1; k < b8.size(); ++k) {
                    ASSERT_EQ(b8[k], 0x5a) << ascii << " " << bad << " " << tail << " at " << k;
                }
            }
        }
    }
}

}  // namespace

namespace {

// As above after text that the vector blocks convert (their wide stores
// leave scratch past the units or bytes of a block for what follows to
// cover): runs of two- and three-byte characters of every length up to a
// few blocks, then the least output per unit of input, in the strict,
// substituting and lenient conversions from UTF-8, in both conversions to
// UTF-8 and in modified UTF-8.
TEST(BufferConvention, NothingWrittenPastTheResultAfterVectorBlocks) {
    const Bytes six = {0xfc, 0x84, 0x80, 0x80, 0x80, 0x80};
    // Only BMP characters, so units and code points are equally many and the lone surrogates added
    // later cannot pair with anything in the head. It also keeps the text valid for modified
    // UTF-8, where a four-byte form would be substituted.
    const Points kinds[] = {{0x436}, {0x4e2d}, {0x61, 0x436, 0x4e2d, 0x7ff, 0x800}, {0x61, 0x62, 0xe9, 0x63}};
    for (const Points &kind : kinds) {
        Points points;
        for (size_t k = 0; k < 120; ++k) {
            points.push_back(kind[k % kind.size()]);
        }
        // Each length up to 40 characters is tried, then every third one up to 118. The short
        // lengths decide how much is left for the steps after the last vector block; the longer
        // ones add further blocks in front.
        for (size_t count = 0; count <= points.size(); count += (count < 40 ? 1 : 3)) {
            const Points head(points.begin(), points.begin() + long(count));
            const Bytes headBytes = utf8Of(head);
            const Units headUnits = utf16Of(head);
            for (int bad = 0; bad <= 9; bad += 3) {
                for (int tail = 0; tail <= 2; ++tail) {
                    Bytes s = headBytes;
                    for (int k = 0; k < bad; ++k) s.insert(s.end(), six.begin(), six.end());
                    s.insert(s.end(), size_t(tail), 0x62);
                    const char *s8 = reinterpret_cast<const char *>(s.data());
                    const int32_t want = int32_t(headUnits.size()) + bad + tail;
                    if (want == 0) continue;
                    for (int mode = 0; mode < 3; ++mode) {
                        // Three modes share the input: strict, substituting and lenient. The
                        // lenient function takes a counted source here, which works because buf is
                        // larger than the source.
                        if (mode == 0 && bad > 0) continue;  // strict: ill-formed input fails
                        std::vector<UChar> buf(s.size() + 40, 0x5a5a);
                        int32_t len = -7, subs = -7;
                        UErrorCode st = U_ZERO_ERROR;
                        if (mode == 0) {
                            u_strFromUTF8(buf.data(), int32_t(buf.size()), &len, s8, int32_t(s.size()), &st);
                        } else if (mode == 1) {
                            u_strFromUTF8WithSub(buf.data(), int32_t(buf.size()), &len, s8, int32_t(s.size()), 0x1a,
                                                 &subs, &st);
                        } else {
                            u_strFromUTF8Lenient(buf.data(), int32_t(buf.size()), &len, s8, int32_t(s.size()), &st);
                        }
                        ASSERT_EQ(st, U_ZERO_ERROR) << mode;
                        // Lenient mode reads a six-byte form as a four-byte one (two units) and two trail bytes.
                        const int32_t expect = mode == 2 ? int32_t(headUnits.size()) + 4 * bad + tail : want;
                        // FC 84 80 80 80 80 shows the difference in lenient mode: two units for
                        // the first four bytes and one for each of the other two make 4 per piece.
                        // With bad 3 and tail 1 the result is 13 units behind the head, against 4
                        // in substituting mode.
                        ASSERT_EQ(len, expect) << mode << " " << count << " " << bad << " " << tail;
                        ASSERT_TRUE(std::equal(headUnits.begin(), headUnits.end(), buf.begin())) << mode << " " << count;
                        ASSERT_EQ(buf[size_t(len)], 0);
                        for (size_t k = size_t(len) + 1; k < buf.size(); ++k) {
                            ASSERT_EQ(buf[k], 0x5a5a) << mode << " " << count << " " << bad << " " << tail << " at " << k;
                        }
                    }
                    // The other direction: the same text in UTF-16, lone surrogates as one-byte substitutes.
                    Units u = headUnits;
                    u.insert(u.end(), size_t(bad), 0xdc00);
                    u.insert(u.end(), size_t(tail), 0x62);
                    // The head keeps its own UTF-8 length, and each lone surrogate or tail letter
                    // behind it takes one byte.
                    const int32_t want8 = int32_t(headBytes.size()) + bad + tail;
                    std::vector<char> b8(u.size() * 3 + 40, 0x5a);
                    int32_t len = -7, subs = -7;
                    UErrorCode st = U_ZERO_ERROR;
                    if (bad == 0) {
                        u_strToUTF8(b8.data(), int32_t(b8.size()), &len, u.data(), int32_t(u.size()), &st);
                    } else {
                        u_strToUTF8WithSub(b8.data(), int32_t(b8.size()), &len, u.data(), int32_t(u.size()), 0x1a,
                                           &subs, &st);
                    }
                    ASSERT_EQ(st, U_ZERO_ERROR);
                    ASSERT_EQ(len, want8);
                    ASSERT_TRUE(std::equal(headBytes.begin(), headBytes.end(), reinterpret_cast<uint8_t *>(b8.data())));
                    ASSERT_EQ(b8[size_t(len)], 0);
                    for (size_t k = size_t(len) + 1; k < b8.size(); ++k) {
                        ASSERT_EQ(b8[k], 0x5a) << count << " " << bad << " " << tail << " at " << k;
                    }
                    // Modified UTF-8 (the head has no U+0000): the same with one-byte units after it,
                    // and back with the six-byte forms, one substitute each.
                    Units uj = headUnits;
                    // Modified UTF-8 has no ill-formed units to replace by something short: a lone
                    // surrogate would take three bytes. Plain letters in the same number stand in,
                    // so want8 remains the right length.
                    uj.insert(uj.end(), size_t(bad + tail), 0x62);
                    // b8 is used a second time, and the marker has to be restored first. Otherwise
                    // bytes of the previous conversion would look like writes past the result.
                    std::fill(b8.begin(), b8.end(), 0x5a);
                    st = U_ZERO_ERROR;
                    u_strToJavaModifiedUTF8(b8.data(), int32_t(b8.size()), &len, uj.data(), int32_t(uj.size()), &st);
                    ASSERT_EQ(st, U_ZERO_ERROR);
                    ASSERT_EQ(len, want8);
                    ASSERT_EQ(b8[size_t(len)], 0);
                    for (size_t k = size_t(len) + 1; k < b8.size(); ++k) {
                        ASSERT_EQ(b8[k], 0x5a) << "java " << count << " " << bad << " " << tail << " at " << k;
                    }
                    std::vector<UChar> bj(s.size() + 40, 0x5a5a);
                    st = U_ZERO_ERROR;
                    u_strFromJavaModifiedUTF8WithSub(bj.data(), int32_t(bj.size()), &len,
                                                     reinterpret_cast<const char *>(s.data()), int32_t(s.size()), 0x1a,
                                                     &subs, &st);
                    ASSERT_EQ(st, U_ZERO_ERROR);
                    ASSERT_EQ(len, want);
                    ASSERT_EQ(bj[size_t(len)], 0);
                    for (size_t k = size_t(len) + 1; k < bj.size(); ++k) {
                        ASSERT_EQ(bj[k], 0x5a5a) << "java " << count << " " << bad << " " << tail << " at " << k;
                    }
                }
            }
        }
    }
}

}  // namespace

namespace {

// Text shaped like words of a script, as the conversions meet it: runs of
// ASCII, words of two-byte letters with the ASCII between them, runs of
// three-byte characters, characters of every length in random order, and
// now and then an ill-formed piece. This walks the switches between the
// block paths of both directions at every alignment.
// kAsciiAccentText: ASCII with one letter that takes two bytes near the
// start, where the ASCII after it leaves the Latin steps for blocks again.
enum Style { kAsciiText, kLatinText, kCyrillicText, kCjkText, kMixedText, kAsciiAccentText, kStyles };

// Both forms are built together from the same characters. Ill-formed pieces are chosen for each
// form separately, so from the first such piece on, one is no longer a conversion of the other and
// each needs its own expected result.
struct Text {
    Bytes utf8;
    Units utf16;
};

Text shapedText(std::mt19937 &rng, Style style, size_t minBytes, bool illFormed) {
    const Bytes bad8[] = {{0x80}, {0xc0, 0x80}, {0xc1, 0xbf}, {0xed, 0xa0, 0x80}, {0xe4, 0xb8},
                          {0xf0, 0x9f, 0x98}, {0xf4, 0x90, 0x80, 0x80}, {0xff}, {0xc2}};
    const Units bad16[] = {{0xd800}, {0xdc00}, {0xdbff, 0x41}};
    Text t;
    // A position from 0 to 63 units, so the one two-byte letter falls at any place of the first
    // blocks. It is put in at the first letter drawn at or after that position, since spaces and
    // full stops between words do not pass through letter.
    const size_t accentAt = style == kAsciiAccentText ? rng() % 64 : 0;
    bool accented = false;
    auto letter = [&]() -> UChar32 {
        uint32_t r = rng() % 100;
        switch (style) {
        case kAsciiText:
            return UChar32('a' + rng() % 26);
        case kAsciiAccentText:
            if (!accented && t.utf16.size() >= accentAt) {
                accented = true;
                // 0xc0 + 0..0x73f covers U+00C0 to U+07FF, so the letter always takes exactly two
                // bytes.
                return UChar32(0xc0 + rng() % 0x740);
            }
            return UChar32('a' + rng() % 26);
        case kLatinText:
            return r < 12 ? UChar32(0xc0 + rng() % 0x40) : UChar32('a' + rng() % 26);
        case kCyrillicText:
            return r < 3 ? UChar32('A' + rng() % 26) : UChar32(0x430 + rng() % 0x20);
        case kCjkText:
            return r < 3 ? UChar32(0x3b1 + rng() % 24) : UChar32(0x4e00 + rng() % 0x5000);
        default:
            // The share of each kind is the distance between neighbouring limits of r: 35% ASCII,
            // 15% Greek, 5% at the end of the two-byte range, 20% three-byte characters, 5% at the
            // ends of the three-byte range, 17% four-byte characters and 3% at the ends of that
            // range.
            return r < 35 ? UChar32('a' + rng() % 26)
                   : r < 50 ? UChar32(0x3b1 + rng() % 24)
                   : r < 55 ? UChar32(0x7ff - rng() % 2)
                   : r < 75 ? UChar32(0x4e00 + rng() % 0x5000)
                   : r < 80 ? UChar32(rng() % 2 ? 0x800 : 0xffff)
                   : r < 97 ? UChar32(0x1f300 + rng() % 0x300)
                            : UChar32(rng() % 2 ? 0x10000 : 0x10ffff);
        }
    };
    auto put = [&](UChar32 c) {
        qeltest::appendUtf8(t.utf8, c);
        qeltest::appendUtf16(t.utf16, c);
    };
    // minBytes is a lower bound: the word begun is finished, with its ill-formed piece and
    // separator. At least one word is therefore written for any minBytes above 0.
    while (t.utf8.size() < minBytes) {
        int word = 1 + int(rng() % (style == kAsciiText || style == kAsciiAccentText ? 40 : 10));
        for (int k = 0; k < word; ++k) put(letter());
        if (illFormed && rng() % 8 == 0) {
            const Bytes &b = bad8[rng() % (sizeof bad8 / sizeof bad8[0])];
            t.utf8.insert(t.utf8.end(), b.begin(), b.end());
            // A lead surrogate at the end of a piece stays alone, because what follows is a
            // separator or, in the CJK style, a BMP character. A piece is added only after a word
            // of at least one character, so two pieces never touch.
            const Units &u = bad16[rng() % (sizeof bad16 / sizeof bad16[0])];
            t.utf16.insert(t.utf16.end(), u.begin(), u.end());
        }
        if (style != kCjkText) put(rng() % 10 == 0 ? '.' : ' ');
    }
    return t;
}

// UTF-8 of s by single U16_NEXT steps, lone surrogates replaced by sub, with
// the length of each character's bytes.
Bytes encodeByMacro(const Units &s, UChar32 sub, int32_t &subs, std::vector<int> &charLengths) {
    // Where decodeByMacro supplies the expected UTF-16, this supplies the expected UTF-8.
    // charLengths lets a caller find the character borders in out again, which is needed to know
    // how many bytes fit a short buffer.
    Bytes out;
    subs = 0;
    charLengths.clear();
    int32_t n = int32_t(s.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U16_NEXT(s.data(), i, n, c);
        if (U_IS_SURROGATE(c)) {
            c = sub;
            ++subs;
        }
        uint8_t tmp[4];
        int32_t k = 0;
        // Appends without a bounds check and moves k on, so k ends as the byte count of this
        // character. Four bytes in tmp are the maximum, and c is a valid code point here, because
        // surrogates have been replaced.
        U8_APPEND_UNSAFE(tmp, k, c);
        out.insert(out.end(), tmp, tmp + k);
        charLengths.push_back(k);
    }
    return out;
}

TEST(Transformations, ShapedTextOfEveryStyleAgainstSingleSteps) {
    std::mt19937 rng(20261220);
    for (int style = 0; style < kStyles; ++style) {
        for (int round = 0; round < 120; ++round) {
            // Every third round has ill-formed pieces and every fourth also runs all capacities.
            // The two conditions meet in rounds 8, 20, 32 and so on, so cut buffers are tried with
            // ill-formed text too.
            const bool illFormed = round % 3 == 2;
            Text t = shapedText(rng, Style(style), 1 + size_t(rng() % 400), illFormed);
            SCOPED_TRACE(testing::Message() << "style " << style << " round " << round);

            // UTF-8 -> UTF-16
            int32_t wantSubs;
            Units want16 = decodeByMacro(t.utf8, 0xfffd, wantSubs);
            const char *s8 = reinterpret_cast<const char *>(t.utf8.data());
            const int32_t n8 = int32_t(t.utf8.size());
            std::vector<UChar> buf(want16.size() + 40, 0x5a5a);
            int32_t len = -7, subs = -7;
            UErrorCode st = U_ZERO_ERROR;
            u_strFromUTF8WithSub(buf.data(), int32_t(buf.size()), &len, s8, n8, 0xfffd, &subs, &st);
            ASSERT_EQ(st, U_ZERO_ERROR);
            ASSERT_EQ(Units(buf.begin(), buf.begin() + len), want16) << hex(t.utf8);
            ASSERT_EQ(subs, wantSubs);
            ASSERT_EQ(buf[size_t(len)], 0);
            for (size_t k = size_t(len) + 1; k < buf.size(); ++k) ASSERT_EQ(buf[k], 0x5a5a) << k;
            st = U_ZERO_ERROR;
            u_strFromUTF8(nullptr, 0, &len, s8, n8, &st);
            // Without substitutions the strict measuring call must find the length that the
            // writing call produced. With any, it must fail, and len is then not looked at.
            if (wantSubs == 0) {
                ASSERT_EQ(len, int32_t(want16.size()));
            } else {
                ASSERT_EQ(st, U_INVALID_CHAR_FOUND);
            }

            // UTF-16 -> UTF-8
            std::vector<int> charLengths;
            // wantSubs is overwritten on purpose of the second direction: the UTF-16 text has its
            // own ill-formed pieces, whose number differs from the one in the UTF-8 text.
            Bytes want8 = encodeByMacro(t.utf16, 0xfffd, wantSubs, charLengths);
            const int32_t n16 = int32_t(t.utf16.size());
            std::vector<char> b8(want8.size() + 40, 0x5a);
            st = U_ZERO_ERROR;
            u_strToUTF8WithSub(b8.data(), int32_t(b8.size()), &len, t.utf16.data(), n16, 0xfffd, &subs, &st);
            ASSERT_EQ(st, U_ZERO_ERROR);
            ASSERT_EQ(Bytes(b8.begin(), b8.begin() + len), want8);
            ASSERT_EQ(subs, wantSubs);
            ASSERT_EQ(b8[size_t(len)], 0);
            for (size_t k = size_t(len) + 1; k < b8.size(); ++k) ASSERT_EQ(b8[k], 0x5a) << k;
            st = U_ZERO_ERROR;
            u_strToUTF8(nullptr, 0, &len, t.utf16.data(), n16, &st);
            if (wantSubs == 0) {
                ASSERT_EQ(len, int32_t(want8.size()));
            } else {
                ASSERT_EQ(st, U_INVALID_CHAR_FOUND);
            }

            if (round % 4 == 0) {
                // Every capacity: the prefix that fits, nothing past it.
                checkEveryCapacity<UChar>(
                    want16,
                    [&](UChar *d, int32_t cap, int32_t *l, UErrorCode *e) {
                        return u_strFromUTF8WithSub(d, cap, l, s8, n8, 0xfffd, nullptr, e);
                    },
                    [](int32_t cap) { return cap; });
                if (HasFatalFailure()) return;
                checkEveryCapacity<uint8_t>(
                    want8,
                    [&](uint8_t *d, int32_t cap, int32_t *l, UErrorCode *e) {
                        return reinterpret_cast<uint8_t *>(u_strToUTF8WithSub(
                            reinterpret_cast<char *>(d), cap, l, t.utf16.data(), n16, 0xfffd, nullptr, e));
                    },
                    [&](int32_t cap) {
                        int32_t w = 0;
                        for (int c : charLengths) {
                            if (w + c > cap) break;
                            w += c;
                        }
                        return w;
                    });
                if (HasFatalFailure()) return;
            }
        }
    }
}

}  // namespace

namespace {

// The path forced by QEL_UTF_PATH is the one taken (CTest runs the UTF
// tests once per path); without the variable the processor decides.
TEST(UtfPaths, TheForcedPathIsTaken) {
    const char *forced = getenv("QEL_UTF_PATH");
    const qel::UtfPath path = qel::utfTransformPath();
    // Asked twice, the answer must be the same: the choice may not change between calls within a
    // process.
    EXPECT_EQ(path, qel::utfTransformPath());
#if defined(__x86_64__)
    const bool avx2 = __builtin_cpu_supports("avx2");
    const bool ssse3 = __builtin_cpu_supports("ssse3");
    // SSE2 is part of every x86-64 processor, so it needs no query and is the lowest vector path
    // in this choice.
    const qel::UtfPath best = avx2 ? qel::UTF_PATH_AVX2 : (ssse3 ? qel::UTF_PATH_SSSE3 : qel::UTF_PATH_SSE2);
    // Forcing cannot select what the processor lacks. "avx2" therefore expects the best path
    // available, and "ssse3" falls back to the same choice when SSSE3 is absent. "sse2" and
    // "scalar" can be taken everywhere.
    if (forced == nullptr || strcmp(forced, "avx2") == 0) {
        EXPECT_EQ(path, best);
    } else if (strcmp(forced, "ssse3") == 0) {
        EXPECT_EQ(path, ssse3 ? qel::UTF_PATH_SSSE3 : best);
    } else if (strcmp(forced, "sse2") == 0) {
        EXPECT_EQ(path, qel::UTF_PATH_SSE2);
    } else if (strcmp(forced, "scalar") == 0) {
        EXPECT_EQ(path, qel::UTF_PATH_SCALAR);
    }
#else
    (void)forced;
    // On other processors the scalar path is expected whatever the variable says.
    EXPECT_EQ(path, qel::UTF_PATH_SCALAR);
#endif
}

// Texts of every kind around every block size of the vector and scalar
// paths (16 and 32 bytes or units, the 32/64 bounds of the bulk loops),
// each with an ill-formed or a different sequence at every position:
// conversion, substitution count, the measuring call and the strict
// verdict against single steps.
TEST(UtfPaths, BlockSizesWithADisruptionAtEveryPosition) {
    // The kinds keep different loops busy: pure ASCII, ASCII with a rare two-byte letter, two-byte
    // letters with spaces, three-byte text with and without ASCII, four-byte characters, and a
    // mixture with the border values 0x7ff, 0x800, 0xffff and 0xe000.
    const Points kinds[] = {{0x61}, {0x61, 0x62, 0xe9, 0x63}, {0x436, 0x20}, {0x4e2d}, {0x4e2d, 0x61},
                            {0x1f600}, {0x61, 0x436, 0x4e2d, 0x1f600, 0x7ff, 0x800, 0xffff, 0xe000}};
    const Bytes disruptions[] = {{0xe0, 0x9f, 0xbf}, {0xed, 0xa0, 0x80}, {0xc1, 0xbf}, {0x80}, {0xe4, 0xb8},
                                 {0xf4, 0x90, 0x80, 0x80}, {0xe0, 0xa0, 0x80}, {0xed, 0x9f, 0xbf}, {0xff}};
    const Units disruptions16[] = {{0xd800}, {0xdfff}, {0xd83d, 0xde00}, {0x7f}, {0x80}, {0x800}};
    const size_t sizes[] = {15, 16, 17, 31, 32, 33, 63, 64, 65, 66, 97, 129};
    for (const Points &kind : kinds) {
        for (size_t size : sizes) {
            Points points;
            Bytes base;
            // Whole characters are added until the byte length reaches size, so it can end up
            // slightly above: U+4E2D with size 16 gives six characters and 18 bytes. Points and
            // base stay the same text, which the UTF-16 half below starts from.
            while (base.size() < size) {
                points.push_back(kind[points.size() % kind.size()]);
                base = utf8Of(points);
            }
            for (const Bytes &dis : disruptions) {
                for (size_t at = 0; at <= base.size(); ++at) {
                    Bytes s = base;
                    s.insert(s.begin() + long(at), dis.begin(), dis.end());
                    int32_t wantSubs;
                    Units want = decodeByMacro(s, 0xfffd, wantSubs);
                    const char *s8 = reinterpret_cast<const char *>(s.data());
                    // One element beyond the text, for the NUL. A vector store that runs further
                    // leaves the allocation, which the sanitizers report.
                    std::vector<UChar> buf(want.size() + 1, 0x5a5a);
                    int32_t len = -7, subs = -7;
                    UErrorCode st = U_ZERO_ERROR;
                    u_strFromUTF8WithSub(buf.data(), int32_t(buf.size()), &len, s8, int32_t(s.size()), 0xfffd, &subs,
                                         &st);
                    ASSERT_EQ(st, U_ZERO_ERROR) << hex(s);
                    ASSERT_EQ(Units(buf.begin(), buf.begin() + len), want) << hex(s);
                    ASSERT_EQ(subs, wantSubs) << hex(s);
                    st = U_ZERO_ERROR;
                    len = -7;
                    u_strFromUTF8(nullptr, 0, &len, s8, int32_t(s.size()), &st);
                    if (wantSubs == 0) {
                        // Overflow is the proper status for measuring a text that is not empty. It
                        // also shows that the strict check found nothing, as an ill-formed
                        // sequence would have taken its place.
                        ASSERT_EQ(st, U_BUFFER_OVERFLOW_ERROR) << hex(s);
                        ASSERT_EQ(len, int32_t(want.size())) << hex(s);
                        std::vector<UChar> lenient(s.size() + 1);
                        st = U_ZERO_ERROR;
                        // On well-formed input the unchecked arithmetic of the lenient decoder has
                        // to give the strict result. Ill-formed text is left out, because there
                        // the two differ by design of their rules.
                        u_strFromUTF8Lenient(lenient.data(), int32_t(lenient.size()), &len, s8, int32_t(s.size()),
                                             &st);
                        ASSERT_EQ(Units(lenient.begin(), lenient.begin() + len), want) << hex(s);
                    } else {
                        ASSERT_EQ(st, U_INVALID_CHAR_FOUND) << hex(s);
                    }
                }
            }
            Units base16 = utf16Of(points);
            for (const Units &dis : disruptions16) {
                for (size_t at = 0; at <= base16.size(); ++at) {
                    Units u = base16;
                    // The position counts units, so a supplementary character can be split by the
                    // inserted piece. Its two halves then become lone surrogates, or join with an
                    // inserted one, and encodeByMacro settles what is expected.
                    u.insert(u.begin() + long(at), dis.begin(), dis.end());
                    int32_t wantSubs;
                    std::vector<int> charLengths;
                    Bytes want = encodeByMacro(u, 0xfffd, wantSubs, charLengths);
                    std::vector<char> buf(want.size() + 1, 0x5a);
                    int32_t len = -7, subs = -7;
                    UErrorCode st = U_ZERO_ERROR;
                    u_strToUTF8WithSub(buf.data(), int32_t(buf.size()), &len, u.data(), int32_t(u.size()), 0xfffd,
                                       &subs, &st);
                    ASSERT_EQ(st, U_ZERO_ERROR);
                    ASSERT_EQ(Bytes(buf.begin(), buf.begin() + len), want) << size << " " << at;
                    ASSERT_EQ(subs, wantSubs);
                    st = U_ZERO_ERROR;
                    u_strToUTF8(nullptr, 0, &len, u.data(), int32_t(u.size()), &st);
                    ASSERT_EQ(st, wantSubs == 0 ? U_BUFFER_OVERFLOW_ERROR : U_INVALID_CHAR_FOUND);
                    if (wantSubs == 0) {
                        ASSERT_EQ(len, int32_t(want.size())) << size << " " << at;
                    }
                    // The measuring call with a substitute, and the counting after a buffer that fills early.
                    for (int32_t cap : {0, 5}) {
                        // Five bytes are less than any result here, so the conversion fills the
                        // buffer near the start and has to count the rest. Length and count must
                        // equal those of the full run, no matter where writing changed over to
                        // counting.
                        std::vector<char> part(size_t(cap) + 1);
                        st = U_ZERO_ERROR;
                        len = -7;
                        subs = -7;
                        u_strToUTF8WithSub(cap == 0 ? nullptr : part.data(), cap, &len, u.data(), int32_t(u.size()),
                                           0xfffd, &subs, &st);
                        ASSERT_EQ(len, int32_t(want.size())) << size << " " << at << " " << cap;
                        ASSERT_EQ(subs, wantSubs);
                    }
                }
            }
        }
    }
}

}  // namespace

namespace {

// The measuring calls (strict and with a substitute) against single steps
// for every sequence of one to four bytes drawn from the byte classes that
// the validation tables tell apart (each nibble's edges), placed across
// the 16- and 32-byte block edges after ASCII and after text that ends
// blocks inside a character, so that each pair, the trail-count check
// and the stop before a cut character all meet both outcomes.
TEST(UtfPaths, MeasuringAgreesWithSingleStepsOnEveryShortSequence) {
    // The zero byte is an ordinary value in this test, since every source is passed with its
    // length. The other values are the first and last bytes of the ranges that the rules for
    // second bytes distinguish, for example 0x8f and 0x90 after F4, or 0x9f and 0xa0 after E0 and
    // ED.
    const uint8_t classes[] = {0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0,
                               0xc1, 0xc2, 0xdf, 0xe0, 0xe1, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
    // Where no range limit applies, only trail byte or not (and which lead) matters.
    const uint8_t lateClasses[] = {0x41, 0x80, 0xbf, 0xc2, 0xf0};
    const Points fillers[] = {Points(40, 0x61), {0x61, 0xe9, 0x4e2d, 0x1f600, 0x436, 0x4e2d, 0x62, 0x1f600, 0x4e2d,
                                                 0xe9, 0x4e2d, 0x63, 0x436, 0x436, 0x4e2d, 0x4e2d}};
    // The offset is where the first byte of the sequence goes. At 15, 31 and 63 it is the last
    // byte of a block, so its trail bytes are in the next one; at 13, 29 and 61 the third byte is
    // the last, and only a fourth crosses the edge.
    const size_t offsets[] = {0, 13, 15, 29, 31, 61, 63};
    auto check = [&](const Bytes &seq) {
        for (const Points &filler : fillers) {
            const Bytes after = utf8Of(filler);
            for (size_t at : offsets) {
                // Whole characters of the filler, padded with ASCII to the offset.
                Bytes s;
                for (UChar32 c : filler) {
                    const Bytes one = utf8Of(Points{c});
                    if (s.size() + one.size() > at) break;
                    s.insert(s.end(), one.begin(), one.end());
                }
                // Fills the gap left by the loop. For offset 13 the mixed filler contributes
                // characters of 1 + 2 + 3 + 4 + 2 = 12 bytes, the next one would need three, and
                // one letter completes the 13.
                s.resize(at, 0x61);
                s.insert(s.end(), seq.begin(), seq.end());
                // Two copies of the filler, 78 or 80 bytes, follow the sequence. It is thereby
                // kept away from the end of the source, where the remaining bytes would be too few
                // for a block and the vector check would not see it.
                s.insert(s.end(), after.begin(), after.end());
                s.insert(s.end(), after.begin(), after.end());
                int32_t wantSubs;
                const Units want = decodeByMacro(s, 0xfffd, wantSubs);
                const char *s8 = reinterpret_cast<const char *>(s.data());
                int32_t len = -7, subs = -7;
                UErrorCode st = U_ZERO_ERROR;
                u_strFromUTF8(nullptr, 0, &len, s8, int32_t(s.size()), &st);
                ASSERT_EQ(st, wantSubs == 0 ? U_BUFFER_OVERFLOW_ERROR : U_INVALID_CHAR_FOUND) << hex(s);
                if (wantSubs == 0) {
                    ASSERT_EQ(len, int32_t(want.size())) << hex(s);
                }
                st = U_ZERO_ERROR;
                len = -7;
                u_strFromUTF8WithSub(nullptr, 0, &len, s8, int32_t(s.size()), 0xfffd, &subs, &st);
                // With a substitute nothing can fail, so overflow is expected for ill-formed input
                // as well, along with the complete length and count.
                ASSERT_EQ(st, U_BUFFER_OVERFLOW_ERROR) << hex(s);
                ASSERT_EQ(len, int32_t(want.size())) << hex(s);
                ASSERT_EQ(subs, wantSubs) << hex(s);
            }
        }
    };
    for (uint8_t a : classes) {
        check({a});
        for (uint8_t b : classes) {
            check({a, b});
            // Every third byte after a three- or four-byte lead, the two classes of it after others.
            if (a >= 0xe0) {
                // All classes are tried as the third byte here, also behind a second byte that was
                // already wrong, because the third one then decides where the next sequence
                // starts.
                for (uint8_t c : classes) check({a, b, c});
            } else {
                for (uint8_t c : lateClasses) check({a, b, c});
            }
            if (a != 0xf0 && a != 0xf4) continue;  // F5..FF fail at the second byte
            for (uint8_t c : lateClasses) {
                for (uint8_t d : lateClasses) {
                    // Only F0 and F4 reach this point. With five values for each of the last two
                    // bytes, every second byte is followed by 25 endings that are complete, broken
                    // at the third or fourth byte, or start a new character.
                    check({a, b, c, d});
                }
            }
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace

namespace {

// UTF-32 <-> UTF-16 around the 8-value blocks: runs of BMP and
// supplementary text with an ill-formed or a different value at every
// position, at every capacity from one short of the result to a little
// more, against single steps (the vector blocks take only BMP scalar
// values and units without surrogates).
TEST(UtfPaths, Utf32BlocksWithADisruptionAtEveryPosition) {
    const Points kinds[] = {{0x61}, {0x4e2d, 0xe9}, {0x61, 0x1f600, 0xffff, 0xe000, 0xd7ff}};
    // The list has both sides of each limit: surrogates and values outside the code space must be
    // replaced, U+10000 and U+10FFFF need two units, and U+FFFF is a plain BMP value next to them.
    // Each forces a block of eight to be given up at a different place.
    const Points disruptions[] = {{0xd800}, {0xdfff}, {0x110000}, {-1}, {0x10000}, {0x10ffff}, {0xffff}};
    const Units disruptions16[] = {{0xd800}, {0xdc00}, {0xd83d, 0xde00}, {0xdbff}, {0xe000}};
    const size_t sizes[] = {7, 8, 9, 15, 16, 17, 24, 33};
    for (const Points &kind : kinds) {
        for (size_t size : sizes) {
            Points base;
            while (base.size() < size) base.push_back(kind[base.size() % kind.size()]);
            for (const Points &dis : disruptions) {
                for (size_t at = 0; at <= base.size(); ++at) {
                    Points p = base;
                    p.insert(p.begin() + long(at), dis.begin(), dis.end());
                    Units want;
                    int32_t wantSubs = 0;
                    for (UChar32 c : p) {
                        // The cast turns the negative value into a large unsigned one (-1 becomes
                        // 0xffffffff), so one comparison covers both ends of the range.
                        if (uint32_t(c) > 0x10ffff || U_IS_SURROGATE(c)) {
                            c = 0xfffd;
                            ++wantSubs;
                        }
                        if (c <= 0xffff) {
                            want.push_back(UChar(c));
                        } else {
                            want.push_back(U16_LEAD(c));
                            want.push_back(U16_TRAIL(c));
                        }
                    }
                    // Starts one short of the result and goes to nine above it, past the eight
                    // elements a full block stores. want is never empty, since every base has at
                    // least seven values, so the subtraction cannot wrap.
                    for (size_t cap = want.size() - 1; cap <= want.size() + 9; ++cap) {
                        std::vector<UChar> buf(cap + 1, 0x5a5a);
                        int32_t len = -7, subs = -7;
                        UErrorCode st = U_ZERO_ERROR;
                        u_strFromUTF32WithSub(buf.data(), int32_t(cap), &len, p.data(), int32_t(p.size()), 0xfffd,
                                              &subs, &st);
                        ASSERT_EQ(len, int32_t(want.size()));
                        ASSERT_EQ(subs, wantSubs);
                        // Number of units that would be compared if a pair could be cut. The
                        // adjustment below applies just when the last of them is a lead surrogate
                        // whose trail has no room.
                        const size_t written = std::min(cap, want.size());
                        // A pair that does not fit whole is not written.
                        const size_t whole = written < want.size() && U16_IS_LEAD(want[written - 1]) ? written - 1 : written;
                        ASSERT_TRUE(std::equal(want.begin(), want.begin() + long(whole), buf.begin())) << size << " " << at;
                        ASSERT_EQ(st, cap < want.size() ? U_BUFFER_OVERFLOW_ERROR
                                                        : (cap == want.size() ? U_STRING_NOT_TERMINATED_WARNING
                                                                              : U_ZERO_ERROR));
                        st = U_ZERO_ERROR;
                        u_strFromUTF32(buf.data(), int32_t(cap), &len, p.data(), int32_t(p.size()), &st);
                        // Ill-formed input is reported whatever the capacity. Only for valid text
                        // does the status depend on the room, in the same three steps as above.
                        ASSERT_EQ(st, wantSubs != 0 ? U_INVALID_CHAR_FOUND
                                                    : (cap < want.size() ? U_BUFFER_OVERFLOW_ERROR
                                                       : (cap == want.size() ? U_STRING_NOT_TERMINATED_WARNING
                                                                             : U_ZERO_ERROR)));
                    }
                }
            }
            const Units base16 = utf16Of(base);
            for (const Units &dis : disruptions16) {
                for (size_t at = 0; at <= base16.size(); ++at) {
                    Units u = base16;
                    u.insert(u.begin() + long(at), dis.begin(), dis.end());
                    Points want;
                    int32_t wantSubs = 0;
                    for (int32_t i = 0; i < int32_t(u.size());) {
                        UChar32 c;
                        U16_NEXT(u.data(), i, int32_t(u.size()), c);
                        if (U_IS_SURROGATE(c)) {
                            c = 0xfffd;
                            ++wantSubs;
                        }
                        want.push_back(c);
                    }
                    for (size_t cap = want.size() - 1; cap <= want.size() + 9; ++cap) {
                        std::vector<UChar32> buf(cap + 1, 0x5a5a);
                        int32_t len = -7, subs = -7;
                        UErrorCode st = U_ZERO_ERROR;
                        u_strToUTF32WithSub(buf.data(), int32_t(cap), &len, u.data(), int32_t(u.size()), 0xfffd, &subs,
                                            &st);
                        ASSERT_EQ(len, int32_t(want.size()));
                        ASSERT_EQ(subs, wantSubs);
                        // Every character is one element in UTF-32, so nothing has to be held back
                        // and the buffer is filled up to its capacity.
                        const size_t written = std::min(cap, want.size());
                        ASSERT_TRUE(std::equal(want.begin(), want.begin() + long(written), buf.begin())) << size << " " << at;
                        // This element lies just past the capacity given to the function. It must
                        // keep its marker at every capacity, also when a whole block would have
                        // fitted the source but not the destination.
                        ASSERT_EQ(buf[cap], 0x5a5a);
                    }
                }
            }
        }
    }
}

}  // namespace

namespace {

// Modified UTF-8 around the vector blocks (which take only what it shares
// with UTF-8): the forms of its own (C0 80 for U+0000, three-byte
// surrogates), four-byte forms (ill-formed here) and ill-formed pieces at
// every position of runs of every length around the block sizes, both
// directions, against a model of the encoding.
TEST(UtfPaths, ModifiedUtf8BlocksWithADisruptionAtEveryPosition) {
    auto model = [](const Bytes &s, int32_t &subs) {
        Units out;
        subs = 0;
        // Answers false past the end too, so a sequence cut off by the end of the source is
        // treated like one broken by another byte.
        auto trail = [&](size_t i) { return i < s.size() && (s[i] & 0xc0) == 0x80; };
        for (size_t i = 0; i < s.size();) {
            const uint8_t b = s[i];
            if (b < 0x80) {
                out.push_back(b);
                i += 1;
            } else if (b >= 0xc0 && b <= 0xdf && trail(i + 1)) {
                // Neither this branch nor the next looks at the range of the result. C0 80 gives
                // 0, and ED A0 80 gives 0xd000 | 0x800 | 0 = 0xd800, the two forms that strict
                // UTF-8 refuses and this encoding needs.
                out.push_back(UChar(((b & 0x1f) << 6) | (s[i + 1] & 0x3f)));
                i += 2;
            } else if (b >= 0xe0 && b <= 0xef && trail(i + 1) && trail(i + 2)) {
                out.push_back(UChar(((b & 0xf) << 12) | ((s[i + 1] & 0x3f) << 6) | (s[i + 2] & 0x3f)));
                i += 3;
            } else {
                // One substitute for the lead byte and the trail bytes it announces that follow.
                size_t n = 1;
                while (n <= size_t(U8_COUNT_TRAIL_BYTES(b)) && trail(i + n)) ++n;
                // F0 9F 98 80 announces three trail bytes, so all four bytes go into one
                // substitute. E4 B8 in front of a letter takes two, and a stray 80 or an FF takes
                // one.
                out.push_back(0xfffd);
                ++subs;
                i += n;
            }
        }
        return out;
    };
    const Points kinds[] = {{0x61}, {0x61, 0x62, 0xe9, 0x63}, {0x436, 0x20}, {0x4e2d}, {0x61, 0x436, 0x4e2d, 0x7ff}};
    const Bytes disruptions[] = {{0xc0, 0x80}, {0xed, 0xa0, 0x80}, {0xed, 0xbf, 0xbf}, {0xf0, 0x9f, 0x98, 0x80},
                                 {0xe4, 0xb8}, {0x80}, {0xff}, {0xe0, 0x80, 0x80}, {0xc1, 0xbf}};
    // DC00 before D800 is the wrong order for a pair, but each unit is encoded by itself, so order
    // has no effect. The complete pair must likewise come out as six bytes.
    const Units disruptions16[] = {{0x0000}, {0xd800}, {0xdc00, 0xd800}, {0xd83d, 0xde00}, {0x7ff}};
    const size_t sizes[] = {15, 16, 17, 31, 32, 33, 63, 64, 65, 97, 129};
    for (const Points &kind : kinds) {
        for (size_t size : sizes) {
            Points points;
            Bytes base;
            while (base.size() < size) {
                points.push_back(kind[points.size() % kind.size()]);
                base = utf8Of(points);
            }
            for (const Bytes &dis : disruptions) {
                for (size_t at = 0; at <= base.size(); ++at) {
                    Bytes s = base;
                    s.insert(s.begin() + long(at), dis.begin(), dis.end());
                    int32_t wantSubs;
                    const Units want = model(s, wantSubs);
                    // Sized from the model's result, with one element for the NUL, so a decoder
                    // that produced more units than the model would report overflow and not
                    // U_ZERO_ERROR.
                    std::vector<UChar> buf(want.size() + 1, 0x5a5a);
                    int32_t len = -7, subs = -7;
                    UErrorCode st = U_ZERO_ERROR;
                    u_strFromJavaModifiedUTF8WithSub(buf.data(), int32_t(buf.size()), &len,
                                                     reinterpret_cast<const char *>(s.data()), int32_t(s.size()),
                                                     0xfffd, &subs, &st);
                    ASSERT_EQ(st, U_ZERO_ERROR) << hex(s);
                    ASSERT_EQ(Units(buf.begin(), buf.begin() + len), want) << hex(s);
                    ASSERT_EQ(subs, wantSubs) << hex(s);
                }
            }
            const Units base16 = utf16Of(points);
            for (const Units &dis : disruptions16) {
                for (size_t at = 0; at <= base16.size(); ++at) {
                    Units u = base16;
                    u.insert(u.begin() + long(at), dis.begin(), dis.end());
                    Bytes want;
                    for (UChar c : u) {
                        // Zero is excluded from the one-byte range and so falls into the next
                        // branch, where it becomes 0xc0 | 0 and 0x80 | 0.
                        if (c >= 1 && c <= 0x7f) {
                            want.push_back(uint8_t(c));
                        } else if (c <= 0x7ff) {
                            want.push_back(uint8_t(0xc0 | (c >> 6)));
                            want.push_back(uint8_t(0x80 | (c & 0x3f)));
                        } else {
                            // Surrogates take this branch like any other unit above 0x7ff. D83D
                            // gives 0xe0 | 0xd, 0x80 | 0x20 and 0x80 | 0x3d, that is ED A0 BD.
                            want.push_back(uint8_t(0xe0 | (c >> 12)));
                            want.push_back(uint8_t(0x80 | ((c >> 6) & 0x3f)));
                            want.push_back(uint8_t(0x80 | (c & 0x3f)));
                        }
                    }
                    std::vector<char> buf(want.size() + 1, 0x5a);
                    int32_t len = -7;
                    UErrorCode st = U_ZERO_ERROR;
                    u_strToJavaModifiedUTF8(buf.data(), int32_t(buf.size()), &len, u.data(), int32_t(u.size()), &st);
                    ASSERT_EQ(st, U_ZERO_ERROR);
                    ASSERT_EQ(Bytes(buf.begin(), buf.begin() + len), want) << size << " " << at;
                }
            }
        }
    }
}

}  // namespace
