// The transformations against two independent peers: glibc iconv and
// libunistring, on random strings heavy in supplementary characters, and
// the verdict on well-formedness against libunistring's checkers on
// random mutations of such strings.

#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qel/ustring.h"
#include "qel/utf.h"
#include "support/utf_text.h"

#if QEL_HAVE_UNISTRING
#include <unistr.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;

// Random code points: mostly supplementary, every UTF-8 length present,
// the edges of each range (U+0080, U+07FF, U+E000, U+FFFF, U+10000, U+10FFFF) likely.
std::vector<uint32_t> randomPoints(std::mt19937 &rng, size_t n) {
    static const uint32_t edges[] = {0x1, 0x7f, 0x80, 0x7ff, 0x800, 0xd7ff, 0xe000, 0xfffd,
                                     0xfffe, 0xffff, 0x10000, 0x10ffff, 0x1fffe, 0xfdd0};
    std::vector<uint32_t> v(n);
    for (auto &c : v) {
        uint32_t r = rng() % 100;
        if (r < 45) {
            c = 0x10000 + rng() % 0x100000;
        } else if (r < 60) {
            // The draw covers 0x10000 - 0x800 - 0x800 = 0xf000 values, 0x800..0xf7ff. The next
            // line moves everything from 0xd800 up by 0x800 and so steps over the surrogates:
            // 0xd7ff stays, 0xd800 becomes 0xe000 and 0xf7ff becomes 0xffff. Without that step the
            // texts would contain surrogates and not be well-formed.
            c = 0x800 + rng() % (0x10000 - 0x800 - 0x800);
            if (c >= 0xd800) c += 0x800;
        } else if (r < 75) {
            c = 0x80 + rng() % 0x780;
        } else if (r < 92) {
            // Starts at 1, and edges has no zero entry either, so no generated text contains
            // U+0000. The call with source length -1 on the same text depends on this, because a
            // zero byte inside would end the source early.
            c = 1 + rng() % 0x7f;
        } else {
            c = edges[rng() % (sizeof edges / sizeof edges[0])];
        }
    }
    return v;
}

// iconv of a whole buffer; false when iconv reports an error.
bool iconvAll(const char *to, const char *from, const void *in, size_t inBytes, std::string &out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) return false;
    // Sized for the largest growth asked for here, one ASCII byte becoming four bytes of UTF-32,
    // so a single iconv call takes the whole input without running out of room.
    out.assign(inBytes * 4 + 16, '\0');
    char *src = const_cast<char *>(static_cast<const char *>(in));
    char *dst = &out[0];
    size_t srcLeft = inBytes, dstLeft = out.size();
    // iconv moves src and dst and counts both Left values down. The descriptor is closed before
    // the result is examined, so it is released on failure too. Afterwards dstLeft is the unused
    // tail, and cutting it off leaves exactly the bytes produced.
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == (size_t)-1) return false;
    out.resize(out.size() - dstLeft);
    return true;
}

// One chain per round: the UTF-8 bytes become UTF-16 in buf, buf feeds the way back to UTF-8 and
// the step to UTF-32, and that result is turned into UTF-16 again. Each stage is compared with
// iconv's answer or with the starting bytes. The seed is fixed, so a failing round can be
// repeated.
TEST(UtfPeers, WellFormedStringsAgreeWithIconv) {
    std::mt19937 rng(20261220);
    for (int round = 0; round < 3000; ++round) {
        auto pts = randomPoints(rng, 1 + rng() % 300);
        Bytes u8 = qeltest::utf8Of(pts);
        std::string ref16;
        // The LE names matter twice. Plain UTF-16 or UTF-32 makes glibc put a byte order mark in
        // front, which would upset the length comparison, and memcmp against native units needs a
        // little-endian host.
        ASSERT_TRUE(iconvAll("UTF-16LE", "UTF-8", u8.data(), u8.size(), ref16));
        // UTF-16 needs at most one unit per UTF-8 byte (one to three bytes give one unit, four
        // bytes give two), so the source size plus one for the NUL is enough for every text.
        std::vector<UChar> buf(u8.size() + 1);
        int32_t len = -1;
        UErrorCode st = U_ZERO_ERROR;
        u_strFromUTF8(buf.data(), int32_t(buf.size()), &len, reinterpret_cast<const char *>(u8.data()),
                      int32_t(u8.size()), &st);
        ASSERT_TRUE(U_SUCCESS(st)) << u_errorName(st);
        ASSERT_EQ(size_t(len) * 2, ref16.size());
        ASSERT_EQ(0, memcmp(buf.data(), ref16.data(), ref16.size())) << "round " << round;

        std::vector<char> back(u8.size() + 1);
        st = U_ZERO_ERROR;
        u_strToUTF8(back.data(), int32_t(back.size()), &len, buf.data(), int32_t(ref16.size() / 2), &st);
        ASSERT_TRUE(U_SUCCESS(st));
        ASSERT_EQ(Bytes(back.begin(), back.begin() + len), u8);

        std::string ref32;
        ASSERT_TRUE(iconvAll("UTF-32LE", "UTF-8", u8.data(), u8.size(), ref32));
        std::vector<UChar32> b32(pts.size() + 1);
        st = U_ZERO_ERROR;
        u_strToUTF32(b32.data(), int32_t(b32.size()), &len, buf.data(), int32_t(ref16.size() / 2), &st);
        ASSERT_TRUE(U_SUCCESS(st));
        ASSERT_EQ(size_t(len) * 4, ref32.size());
        ASSERT_EQ(0, memcmp(b32.data(), ref32.data(), ref32.size()));

        std::vector<UChar> from32(ref16.size() / 2 + 1);
        st = U_ZERO_ERROR;
        // With source length -1 the values are read up to the zero after the last code point. That
        // is what the extra element of b32 is for.
        u_strFromUTF32(from32.data(), int32_t(from32.size()), &len, b32.data(), -1, &st);
        ASSERT_TRUE(U_SUCCESS(st));
        ASSERT_EQ(size_t(len) * 2, ref16.size());
        ASSERT_EQ(0, memcmp(from32.data(), ref16.data(), ref16.size()));

        // The lenient decoder agrees on well-formed input.
        std::vector<UChar> len16(u8.size() + 1);
        st = U_ZERO_ERROR;
        u_strFromUTF8Lenient(len16.data(), int32_t(len16.size()), &len, reinterpret_cast<const char *>(u8.data()),
                             int32_t(u8.size()), &st);
        ASSERT_TRUE(U_SUCCESS(st));
        ASSERT_EQ(size_t(len) * 2, ref16.size());
        ASSERT_EQ(0, memcmp(len16.data(), ref16.data(), ref16.size()));
        std::string term(u8.begin(), u8.end());
        st = U_ZERO_ERROR;
        u_strFromUTF8Lenient(len16.data(), int32_t(len16.size()), &len, term.c_str(), -1, &st);
        ASSERT_TRUE(U_SUCCESS(st));
        ASSERT_EQ(size_t(len) * 2, ref16.size());
        ASSERT_EQ(0, memcmp(len16.data(), ref16.data(), ref16.size()));
    }
}

#if QEL_HAVE_UNISTRING

TEST(UtfPeers, WellFormedStringsAgreeWithLibunistring) {
    std::mt19937 rng(77);
    for (int round = 0; round < 3000; ++round) {
        auto pts = randomPoints(rng, 1 + rng() % 300);
        Bytes u8 = qeltest::utf8Of(pts);
        size_t n16 = 0;
        // With a null result buffer libunistring allocates the result with malloc and stores its
        // length in n16, so each reference array is given to free at the end of the round. The
        // length counts units, hence the factor 2 in memcmp.
        uint16_t *ref16 = u8_to_u16(u8.data(), u8.size(), nullptr, &n16);
        ASSERT_NE(ref16, nullptr);
        std::vector<UChar> buf(n16 + 1);
        int32_t len = -1;
        UErrorCode st = U_ZERO_ERROR;
        u_strFromUTF8(buf.data(), int32_t(buf.size()), &len, reinterpret_cast<const char *>(u8.data()),
                      int32_t(u8.size()), &st);
        // Exactly U_ZERO_ERROR and not just success: buf has one element more than the result, so
        // the NUL fits and not even the not-terminated warning may appear.
        ASSERT_EQ(st, U_ZERO_ERROR);
        ASSERT_EQ(size_t(len), n16);
        ASSERT_EQ(0, memcmp(buf.data(), ref16, n16 * 2));
        size_t n8 = 0;
        uint8_t *ref8 = u16_to_u8(ref16, n16, nullptr, &n8);
        ASSERT_NE(ref8, nullptr);
        std::vector<char> back(n8 + 1);
        st = U_ZERO_ERROR;
        u_strToUTF8(back.data(), int32_t(back.size()), &len, buf.data(), int32_t(n16), &st);
        ASSERT_EQ(st, U_ZERO_ERROR);
        ASSERT_EQ(size_t(len), n8);
        ASSERT_EQ(0, memcmp(back.data(), ref8, n8));
        size_t n32 = 0;
        uint32_t *ref32 = u16_to_u32(ref16, n16, nullptr, &n32);
        std::vector<UChar32> b32(n32 + 1);
        st = U_ZERO_ERROR;
        u_strToUTF32(b32.data(), int32_t(b32.size()), &len, buf.data(), int32_t(n16), &st);
        ASSERT_EQ(size_t(len), n32);
        ASSERT_EQ(0, memcmp(b32.data(), ref32, n32 * 4));
        free(ref16);
        free(ref8);
        free(ref32);
    }
}

// Random damage to well-formed strings (bytes flipped, dropped, inserted):
// a strict transformation succeeds exactly when libunistring calls the
// input well-formed, and measuring agrees with writing.
TEST(UtfPeers, WellFormednessVerdictAgreesWithLibunistring) {
    std::mt19937 rng(5);
    int illFormed8 = 0, illFormed16 = 0;
    for (int round = 0; round < 100000; ++round) {
        auto pts = randomPoints(rng, 1 + rng() % 40);
        Bytes u8 = qeltest::utf8Of(pts);
        int edits = 1 + int(rng() % 3);
        // Each edit works on the result of the one before. Erasing can empty a short string, and
        // the loop then stops, since rng() % u8.size() would divide by zero.
        for (int e = 0; e < edits && !u8.empty(); ++e) {
            size_t at = rng() % u8.size();
            switch (rng() % 4) {
            case 0: u8[at] = uint8_t(rng()); break;
            case 1: u8.erase(u8.begin() + long(at)); break;
            // Inserts 0x80..0xff, a trail or a lead byte. The default case writes 0xc0..0xff,
            // which includes C0, C1 and F5..FF, bytes that no well-formed UTF-8 contains.
            case 2: u8.insert(u8.begin() + long(at), uint8_t(0x80 | (rng() & 0x7f))); break;
            default: u8[at] = uint8_t(0xc0 + rng() % 0x40); break;
            }
        }
        bool wellFormed = u8_check(u8.data(), u8.size()) == nullptr;
        illFormed8 += !wellFormed;
        // One unit per byte is room enough, so the strict call cannot fail for lack of space and
        // its failure stands for ill-formed input alone.
        std::vector<UChar> buf(u8.size() + 1);
        int32_t len = -1;
        UErrorCode st = U_ZERO_ERROR;
        u_strFromUTF8(buf.data(), int32_t(buf.size()), &len, reinterpret_cast<const char *>(u8.data()),
                      int32_t(u8.size()), &st);
        ASSERT_EQ(U_SUCCESS(st), wellFormed) << u_errorName(st);
        if (wellFormed) {
            size_t n16 = 0;
            uint16_t *ref16 = u8_to_u16(u8.data(), u8.size(), nullptr, &n16);
            ASSERT_EQ(size_t(len), n16);
            ASSERT_EQ(0, memcmp(buf.data(), ref16, n16 * 2));
            free(ref16);
        }
        // With substitution: succeeds always, and measuring agrees with writing.
        int32_t subs = -1, mlen = -1, msubs = -1;
        st = U_ZERO_ERROR;
        std::vector<UChar> sbuf(u8.size() * 2 + 1);
        u_strFromUTF8WithSub(sbuf.data(), int32_t(sbuf.size()), &len, reinterpret_cast<const char *>(u8.data()),
                             int32_t(u8.size()), 0xfffd, &subs, &st);
        ASSERT_TRUE(U_SUCCESS(st));
        ASSERT_EQ(subs == 0, wellFormed);
        st = U_ZERO_ERROR;
        u_strFromUTF8WithSub(nullptr, 0, &mlen, reinterpret_cast<const char *>(u8.data()), int32_t(u8.size()),
                             0xfffd, &msubs, &st);
        ASSERT_EQ(mlen, len);
        ASSERT_EQ(msubs, subs);

        // UTF-16: damage units and compare with u16_check.
        Units u16;
        for (uint32_t c : pts) {
            if (c > 0xffff) {
                u16.push_back(uint16_t(U16_LEAD(c)));
                u16.push_back(uint16_t(U16_TRAIL(c)));
            } else {
                u16.push_back(uint16_t(c));
            }
        }
        size_t at = rng() % u16.size();
        // Inserting always gives ill-formed text: well-formed UTF-16 has an even number of
        // surrogates, and one more makes it odd. Erasing does so only when half of a pair goes;
        // losing a BMP unit leaves the rest well-formed.
        if (rng() & 1) {
            u16.erase(u16.begin() + long(at));
        } else {
            u16.insert(u16.begin() + long(at), uint16_t(0xd800 + rng() % 0x800));
        }
        bool wf16 = u16_check(u16.data(), u16.size()) == nullptr;
        illFormed16 += !wf16;
        // Three bytes per unit is the most UTF-8 needs: a BMP unit takes up to three, and a pair
        // takes four for two units.
        std::vector<char> out8(u16.size() * 3 + 1);
        st = U_ZERO_ERROR;
        u_strToUTF8(out8.data(), int32_t(out8.size()), &len, reinterpret_cast<const UChar *>(u16.data()),
                    int32_t(u16.size()), &st);
        ASSERT_EQ(U_SUCCESS(st), wf16);
        if (wf16) {
            size_t n8 = 0;
            uint8_t *ref8 = u16_to_u8(u16.data(), u16.size(), nullptr, &n8);
            ASSERT_EQ(size_t(len), n8);
            ASSERT_EQ(0, memcmp(out8.data(), ref8, n8));
            free(ref8);
        }
        std::vector<UChar32> out32(u16.size() + 1);
        st = U_ZERO_ERROR;
        u_strToUTF32(out32.data(), int32_t(out32.size()), &len, reinterpret_cast<const UChar *>(u16.data()),
                     int32_t(u16.size()), &st);
        ASSERT_EQ(U_SUCCESS(st), wf16);
    }
    // The damage must produce both verdicts often enough to mean something.
    EXPECT_GT(illFormed8, 25000);
    EXPECT_GT(illFormed16, 15000);
}

#endif  // QEL_HAVE_UNISTRING

}  // namespace
