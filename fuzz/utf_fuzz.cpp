// libFuzzer target for the UTF transformations and the UTF-8 macros.
//
// Invariants checked on any input:
// - measuring (null buffer) and writing give the same length and the same
//   number of substitutions; a smaller buffer holds a prefix of the result;
// - the strict conversion succeeds exactly when nothing was substituted;
// - the substituted UTF-16 equals what the U8_NEXT macro decodes step by
//   step (ill-formed steps replaced), and contains no unpaired surrogate;
// - valid input survives UTF-8 -> 16 -> 8, 16 -> 32 -> 16 and the modified
//   UTF-8 round trip unchanged;
// the same for the input read as UTF-16 and as UTF-32 units.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qel/ustring.h"
#include "qel/utf.h"

#define CHECK FUZZ_CHECK

namespace {

using qelfuzz::sameUnits;
using qelfuzz::wellFormed16;

void fuzzUtf8(const char *src, int32_t n, int32_t smallCap) {
    UErrorCode st = U_ZERO_ERROR;
    int32_t mlen = -1, msubs = -1;
    u_strFromUTF8WithSub(nullptr, 0, &mlen, src, n, 0xfffd, &msubs, &st);
    CHECK(st == U_BUFFER_OVERFLOW_ERROR || (mlen == 0 && st == U_STRING_NOT_TERMINATED_WARNING));
    CHECK(mlen >= 0 && mlen <= n);

    std::vector<UChar> u16(size_t(mlen) + 1);
    int32_t len = -1, subs = -1;
    st = U_ZERO_ERROR;
    u_strFromUTF8WithSub(u16.data(), mlen + 1, &len, src, n, 0xfffd, &subs, &st);
    CHECK(st == U_ZERO_ERROR && len == mlen && subs == msubs && u16[size_t(len)] == 0);
    CHECK(wellFormed16(u16.data(), len));

    // The macros decode the same characters and skip the same bytes.
    std::vector<UChar> viaMacro;
    int32_t macroSubs = 0;
    for (int32_t i = 0; i < n;) {
        int32_t before = i;
        UChar32 c;
        U8_NEXT(src, i, n, c);
        int32_t f = before;
        U8_FWD_1(src, f, n);
        CHECK(f == i && i > before && i <= n);
        if (c < 0) {
            ++macroSubs;
            c = 0xfffd;
        }
        if (c <= 0xffff) {
            viaMacro.push_back(UChar(c));
        } else {
            viaMacro.push_back(U16_LEAD(c));
            viaMacro.push_back(U16_TRAIL(c));
        }
    }
    CHECK(macroSubs == subs);
    CHECK(viaMacro.size() == size_t(len) && sameUnits(viaMacro.data(), u16.data(), size_t(len)));
    for (int32_t i = n; i > 0;) {
        int32_t before = i;
        UChar32 c;
        U8_PREV(src, 0, i, c);
        CHECK(i < before && i >= 0);
        (void)c;
    }

    // A small buffer holds a prefix.
    if (smallCap < len) {
        std::vector<UChar> part(size_t(smallCap) + 1);
        st = U_ZERO_ERROR;
        int32_t plen = -1, psubs = -1;
        u_strFromUTF8WithSub(part.data(), smallCap, &plen, src, n, 0xfffd, &psubs, &st);
        CHECK(st == U_BUFFER_OVERFLOW_ERROR && plen == len && psubs == subs);
        CHECK(sameUnits(part.data(), u16.data(), size_t(smallCap)));
    }

    // Strict: succeeds exactly on well-formed input.
    std::vector<UChar> strict(size_t(len) + 1);
    st = U_ZERO_ERROR;
    int32_t slen = -1;
    UChar *r = u_strFromUTF8(strict.data(), len + 1, &slen, src, n, &st);
    CHECK((subs == 0) == U_SUCCESS(st));
    CHECK(subs == 0 ? (r == strict.data() && slen == len) : (r == nullptr && slen == -1));

    if (subs == 0) {
        // 8 -> 16 -> 8
        std::vector<char> back(size_t(n) + 1);
        st = U_ZERO_ERROR;
        int32_t blen = -1;
        u_strToUTF8(back.data(), n + 1, &blen, u16.data(), len, &st);
        CHECK(st == U_ZERO_ERROR && blen == n && sameUnits(back.data(), src, size_t(n)));
        // 16 -> 32 -> 16
        std::vector<UChar32> u32(size_t(len) + 1);
        int32_t len32 = -1;
        st = U_ZERO_ERROR;
        u_strToUTF32(u32.data(), len + 1, &len32, u16.data(), len, &st);
        CHECK(st == U_ZERO_ERROR && len32 <= len);
        std::vector<UChar> again(size_t(len) + 1);
        int32_t alen = -1;
        st = U_ZERO_ERROR;
        u_strFromUTF32(again.data(), len + 1, &alen, u32.data(), len32, &st);
        CHECK(st == U_ZERO_ERROR && alen == len && sameUnits(again.data(), u16.data(), size_t(len)));
        // Lenient decoding agrees on well-formed input.
        std::vector<UChar> lenient(size_t(n) + 1);
        st = U_ZERO_ERROR;
        int32_t llen = -1;
        u_strFromUTF8Lenient(lenient.data(), n + 1, &llen, src, n, &st);
        CHECK(st == U_ZERO_ERROR && llen == len && sameUnits(lenient.data(), u16.data(), size_t(len)));
        // Modified UTF-8 round trip of the UTF-16.
        int32_t jlen = -1;
        st = U_ZERO_ERROR;
        u_strToJavaModifiedUTF8(nullptr, 0, &jlen, u16.data(), len, &st);
        std::vector<char> j(size_t(jlen) + 1);
        st = U_ZERO_ERROR;
        u_strToJavaModifiedUTF8(j.data(), jlen + 1, &jlen, u16.data(), len, &st);
        CHECK(st == U_ZERO_ERROR);
        std::vector<UChar> jback(size_t(len) + 1);
        int32_t jblen = -1;
        st = U_ZERO_ERROR;
        u_strFromJavaModifiedUTF8WithSub(jback.data(), len + 1, &jblen, j.data(), jlen, -1, nullptr, &st);
        CHECK(st == U_ZERO_ERROR && jblen == len && sameUnits(jback.data(), u16.data(), size_t(len)));
    }

    // Lenient and modified UTF-8 on any input: no crash, measuring agrees with writing.
    std::vector<UChar> any(size_t(n) + 1);
    int32_t alen = -1;
    st = U_ZERO_ERROR;
    u_strFromUTF8Lenient(any.data(), n + 1, &alen, src, n, &st);
    CHECK(st == U_ZERO_ERROR && alen <= n);
    int32_t jm = -1, js = -1, jw = -1, jws = -1;
    st = U_ZERO_ERROR;
    u_strFromJavaModifiedUTF8WithSub(nullptr, 0, &jm, src, n, 0x10000, &js, &st);
    std::vector<UChar> jbuf(size_t(jm) + 1);
    st = U_ZERO_ERROR;
    u_strFromJavaModifiedUTF8WithSub(jbuf.data(), jm + 1, &jw, src, n, 0x10000, &jws, &st);
    CHECK(st == U_ZERO_ERROR && jw == jm && jws == js);
}

void fuzzUtf16(const UChar *src, int32_t n, int32_t smallCap) {
    UErrorCode st = U_ZERO_ERROR;
    int32_t mlen = -1, msubs = -1;
    u_strToUTF8WithSub(nullptr, 0, &mlen, src, n, 0x10ffff, &msubs, &st);
    CHECK(mlen >= 0 && mlen <= 4 * n);
    std::vector<char> u8(size_t(mlen) + 1);
    int32_t len = -1, subs = -1;
    st = U_ZERO_ERROR;
    u_strToUTF8WithSub(u8.data(), mlen + 1, &len, src, n, 0x10ffff, &subs, &st);
    CHECK(st == U_ZERO_ERROR && len == mlen && subs == msubs);
    int32_t checkSubs = -1, checkLen = -1;
    st = U_ZERO_ERROR;
    u_strFromUTF8WithSub(nullptr, 0, &checkLen, u8.data(), len, 0xfffd, &checkSubs, &st);
    CHECK(checkSubs == 0);  // the output is always well-formed UTF-8
    if (smallCap < len) {
        std::vector<char> part(size_t(smallCap) + 1);
        int32_t plen = -1;
        st = U_ZERO_ERROR;
        u_strToUTF8WithSub(part.data(), smallCap, &plen, src, n, 0x10ffff, nullptr, &st);
        CHECK(st == U_BUFFER_OVERFLOW_ERROR && plen == len);
        // Whole characters only: the written prefix ends at a character boundary.
        int32_t i = 0, last = 0;
        while (i < len) {
            U8_FWD_1(u8.data(), i, len);
            if (i <= smallCap) last = i;
        }
        CHECK(sameUnits(part.data(), u8.data(), size_t(last)));
    }
    st = U_ZERO_ERROR;
    int32_t slen = -1;
    u_strToUTF8(nullptr, 0, &slen, src, n, &st);
    CHECK((subs == 0) == (st == U_BUFFER_OVERFLOW_ERROR || st == U_STRING_NOT_TERMINATED_WARNING));
    int32_t l32 = -1, s32 = -1;
    st = U_ZERO_ERROR;
    u_strToUTF32WithSub(nullptr, 0, &l32, src, n, 0xfffd, &s32, &st);
    CHECK(s32 == subs && l32 <= n);
    int32_t lj = -1;
    st = U_ZERO_ERROR;
    u_strToJavaModifiedUTF8(nullptr, 0, &lj, src, n, &st);
    CHECK(lj >= n && lj <= 3 * n);
}

void fuzzUtf32(const UChar32 *src, int32_t n) {
    UErrorCode st = U_ZERO_ERROR;
    int32_t mlen = -1, msubs = -1;
    u_strFromUTF32WithSub(nullptr, 0, &mlen, src, n, 0xfffd, &msubs, &st);
    std::vector<UChar> u16(size_t(mlen) + 1);
    int32_t len = -1, subs = -1;
    st = U_ZERO_ERROR;
    u_strFromUTF32WithSub(u16.data(), mlen + 1, &len, src, n, 0xfffd, &subs, &st);
    CHECK(st == U_ZERO_ERROR && len == mlen && subs == msubs && wellFormed16(u16.data(), len));
    std::vector<UChar32> back(size_t(n) + 1);
    int32_t blen = -1;
    st = U_ZERO_ERROR;
    u_strToUTF32(back.data(), n + 1, &blen, u16.data(), len, &st);
    CHECK(st == U_ZERO_ERROR && blen == n);
    for (int32_t i = 0; i < n; ++i) {
        CHECK(back[size_t(i)] == (U_IS_UNICODE_CHAR(src[i]) || U_IS_UNICODE_NONCHAR(src[i]) ? src[i] : 0xfffd));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) return 0;
    int32_t n = int32_t(size);
    int32_t smallCap = size > 0 ? data[0] % 37 : 0;
    fuzzUtf8(reinterpret_cast<const char *>(data), n, smallCap);
    // One unit more than the input holds, so that an empty input still has
    // a non-null array.
    std::vector<UChar> u16 = qelfuzz::asUnits16(data, size);
    u16.push_back(0);
    fuzzUtf16(u16.data(), n / 2, smallCap);
    std::vector<UChar32> u32 = qelfuzz::asUnits32(data, size);
    u32.push_back(0);
    fuzzUtf32(u32.data(), n / 4);
    return 0;
}
