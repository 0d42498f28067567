/*
 * Transformations of whole strings between UTF-16 and UTF-8 (strict, with
 * substitution, lenient), UTF-32 and modified UTF-8.
 *
 * Every conversion runs in two phases: it writes while the output fits and,
 * from the first character that does not fit, only counts, so that the
 * full length reaches the caller (the buffer convention of ustr_imp.h).
 *
 * The writing loops of the UTF-8 <-> UTF-16 conversions are built for
 * speed: a bulk loop runs while the source and the buffer hold more than a
 * round of the worst case, so that its steps check no bounds. Each round
 * picks the step that suits the text at hand: blocks of ASCII, 64-bit
 * words of three-byte characters, branch-free groups of UTF-16 units
 * below U+0800 (Latin, Greek, Cyrillic), or a few characters of any length
 * one at a time. Everything else (ill-formed input, the ends of the
 * buffers) leaves the bulk loop and takes the careful per-character path.
 *
 * What is well-formed: The Unicode Standard D92 and Table 3-7 for UTF-8
 * (shortest form, no surrogates, nothing above U+10FFFF), D91 for UTF-16
 * (no unpaired surrogates) and D90 for UTF-32 (scalar values only).
 */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "foundation/cmemory.h"
#include "qel/ustring.h"
#include "qel/utf.h"
#include "strings/ustr_imp.h"
#include "strings/utfpath.h"

namespace {

constexpr uint64_t kHighBits8 = 0x8080808080808080ULL;  // bit 7 of every byte
constexpr uint64_t kNonAscii16 = 0xff80ff80ff80ff80ULL;  // bits 7..15 of every UTF-16 unit

inline bool badSubchar(UChar32 subchar) {
    return subchar > 0x10ffff || U_IS_SURROGATE(subchar);
}

template <typename D, typename S>
inline bool badBuffers(const D *dest, int32_t destCapacity, const S *src, int32_t srcLength) {
    return src == nullptr || srcLength < -1 || destCapacity < 0 ||
           (dest == nullptr && destCapacity > 0);
}

template <typename T>
inline T *limitOf(T *p, int32_t capacity) {
    return p == nullptr ? p : p + capacity;
}

inline int32_t clampLength(size_t n) {
    return n > (size_t)INT32_MAX ? INT32_MAX : (int32_t)n;
}

/* The length of a NUL-terminated source, at most INT32_MAX. */
inline int32_t lengthOf(const char *s) {
    return clampLength(strlen(s));
}

template <typename T>
int32_t lengthOf(const T *s) {
    const T *p = s;
    while (*p != 0) {
        ++p;
    }
    return clampLength((size_t)(p - s));
}

/* ------------------------------------------------------------------ */
/* The frame every transformation shares                               */
/* ------------------------------------------------------------------ */

/*
 * The start of a transformation under the status convention: nothing after
 * an earlier failure or without a status, U_ILLEGAL_ARGUMENT_ERROR for bad
 * arguments, and the substitution count cleared first, so that a
 * transformation that fails later leaves it 0. False when the caller
 * returns null at once.
 */
inline bool begin(bool badArguments, int32_t *pNumSubstitutions, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    if (badArguments) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    if (pNumSubstitutions != nullptr) {
        *pNumSubstitutions = 0;
    }
    return true;
}

/* As above; a source length of -1 then becomes the length up to the NUL. */
template <typename S>
inline bool begin(bool badArguments, const S *src, int32_t &srcLength, int32_t *pNumSubstitutions,
                  UErrorCode *pErrorCode) {
    if (!begin(badArguments, pNumSubstitutions, pErrorCode)) {
        return false;
    }
    if (srcLength < 0) {
        srcLength = lengthOf(src);
    }
    return true;
}

/* The start of a transformation with a substitute character (U_SENTINEL for none). */
template <typename D, typename S>
inline bool beginWithSub(const D *dest, int32_t destCapacity, const S *src, int32_t &srcLength,
                         UChar32 subchar, int32_t *pNumSubstitutions, UErrorCode *pErrorCode) {
    return begin(badBuffers(dest, destCapacity, src, srcLength) || badSubchar(subchar), src, srcLength,
                 pNumSubstitutions, pErrorCode);
}

/*
 * An ill-formed sequence, the one step every decoder shares: with a
 * substitute it counts one more substitution and c becomes the substitute;
 * without one the transformation fails with U_INVALID_CHAR_FOUND (false),
 * at the first ill-formed sequence, whether it is being written or counted.
 */
inline bool substitute(UChar32 subchar, int32_t &numSubs, UChar32 &c, UErrorCode *pErrorCode) {
    if (subchar < 0) {
        *pErrorCode = U_INVALID_CHAR_FOUND;
        return false;
    }
    ++numSubs;
    c = subchar;
    return true;
}

inline void terminate(UChar *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode) {
    u_terminateUChars(dest, destCapacity, length, pErrorCode);
}

inline void terminate(char *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode) {
    u_terminateChars(dest, destCapacity, length, pErrorCode);
}

inline void terminate(UChar32 *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode) {
    u_terminateUChar32s(dest, destCapacity, length, pErrorCode);
}

/*
 * The end of a successful transformation: the substitution count and the
 * full length reach the caller, and the buffer convention terminates the
 * result. Returns dest.
 */
template <typename D>
inline D *finish(D *dest, int32_t destCapacity, int32_t length, int32_t numSubs,
                 int32_t *pNumSubstitutions, int32_t *pDestLength, UErrorCode *pErrorCode) {
    if (pNumSubstitutions != nullptr) {
        *pNumSubstitutions = numSubs;
    }
    if (pDestLength != nullptr) {
        *pDestLength = length;
    }
    terminate(dest, destCapacity, length, pErrorCode);
    return dest;
}

/* ------------------------------------------------------------------ */
/* Writing UTF-8 and UTF-16 (the caller has checked the room)          */
/* ------------------------------------------------------------------ */

/* c in 0x80..0x7ff, or 0 as modified UTF-8 writes it. */
inline void putTwoBytes(uint8_t *&d, uint32_t c) {
    d[0] = (uint8_t)((c >> 6) | 0xc0);
    d[1] = (uint8_t)((c & 0x3f) | 0x80);
    d += 2;
}

/* c in 0x800..0xffff. */
inline void putThreeBytes(uint8_t *&d, uint32_t c) {
    d[0] = (uint8_t)((c >> 12) | 0xe0);
    d[1] = (uint8_t)(((c >> 6) & 0x3f) | 0x80);
    d[2] = (uint8_t)((c & 0x3f) | 0x80);
    d += 3;
}

/* c in 0x10000..0x10ffff. */
inline void putFourBytes(uint8_t *&d, uint32_t c) {
    d[0] = (uint8_t)((c >> 18) | 0xf0);
    d[1] = (uint8_t)(((c >> 12) & 0x3f) | 0x80);
    d[2] = (uint8_t)(((c >> 6) & 0x3f) | 0x80);
    d[3] = (uint8_t)((c & 0x3f) | 0x80);
    d += 4;
}

/* Any scalar value, in U8_LENGTH(c) bytes. */
inline void putUtf8(uint8_t *&d, uint32_t c) {
    if (c < 0x80) {
        *d++ = (uint8_t)c;
    } else if (c < 0x800) {
        putTwoBytes(d, c);
    } else if (c < 0x10000) {
        putThreeBytes(d, c);
    } else {
        putFourBytes(d, c);
    }
}

/*
 * c as one or two units (d < dLimit). False when only the lead surrogate
 * fits: the trail is then counted, not written.
 */
inline bool putUtf16(UChar *&d, const UChar *dLimit, UChar32 c) {
    if (c <= 0xffff) {
        *d++ = (UChar)c;
        return true;
    }
    *d++ = U16_LEAD(c);
    if (d < dLimit) {
        *d++ = U16_TRAIL(c);
        return true;
    }
    return false;
}

/*
 * Reads one UTF-16 character (s < limit): a BMP code point or a
 * supplementary one from a surrogate pair, or -1 at an unpaired surrogate.
 */
inline UChar32 nextUtf16(const UChar *&s, const UChar *limit) {
    UChar32 c = *s++;
    if (U16_IS_SURROGATE(c)) {
        if (U16_IS_SURROGATE_LEAD(c) && s < limit && U16_IS_TRAIL(*s)) {
            c = U16_GET_SUPPLEMENTARY(c, *s);
            ++s;
        } else {
            c = -1;
        }
    }
    return c;
}

inline uint64_t load8(const void *p) {
    uint64_t w;
    memcpy(&w, p, 8);
    return w;
}

/* Bit 15 of each 16-bit lane set where that lane of x is zero. */
inline uint64_t zeroLanes16(uint64_t x) {
    const uint64_t low15 = 0x7fff7fff7fff7fffULL;
    return ~(((x & low15) + low15) | x) & ~low15;
}

/* True when the 16 bytes at s are all ASCII. */
inline bool ascii16(const uint8_t *s) {
    return ((load8(s) | load8(s + 8)) & kHighBits8) == 0;
}

/* True when the 16 UTF-16 units at s are all below 0x80. */
inline bool ascii16(const UChar *s) {
    return ((load8(s) | load8(s + 4) | load8(s + 8) | load8(s + 12)) & kNonAscii16) == 0;
}

/*
 * Block copies through local arrays: the compiler cannot prove that the
 * caller's buffers do not overlap, but it vectorizes copies between locals.
 */
inline void widen16(UChar *d, const uint8_t *s) {
    uint8_t in[16];
    UChar out[16];
    memcpy(in, s, 16);
    for (int k = 0; k < 16; ++k) {
        out[k] = in[k];
    }
    memcpy(d, out, sizeof out);
}

inline void narrow16(uint8_t *d, const UChar *s) {
    UChar in[16];
    uint8_t out[16];
    memcpy(in, s, sizeof in);
    for (int k = 0; k < 16; ++k) {
        out[k] = (uint8_t)in[k];
    }
    memcpy(d, out, 16);
}

/*
 * Bit k is set when a three-byte sequence whose code point has bits 15..11
 * equal to k is well-formed: not 0 (overlong) and not 27 (surrogates).
 */
constexpr uint32_t kThreeByteOk = 0xf7fffffeU;

/*
 * The code points of the two three-byte sequences in the low 48 bits of w
 * (little-endian order): the first in bits 0..15, the second in bits 24..39.
 */
inline uint64_t threeByteValues(uint64_t w) {
    return ((w & 0x00000f00000fULL) << 12) | ((w & 0x003f00003f00ULL) >> 2) |
           ((w & 0x3f00003f0000ULL) >> 16);
}

/* True when both code points of threeByteValues are well-formed (not overlong, no surrogate). */
inline bool threeBytePairOk(uint64_t v) {
    return ((kThreeByteOk >> ((v >> 11) & 0x1f)) & (kThreeByteOk >> ((v >> 35) & 0x1f)) & 1) != 0;
}

/* ------------------------------------------------------------------ */
/* UTF-8 decoding                                                      */
/* ------------------------------------------------------------------ */

/*
 * The error path: the body function decides how many bytes the ill-formed
 * sequence covers. s is just after the lead byte c.
 */
__attribute__((noinline)) UChar32 nextUtf8Slow(const uint8_t *&s, const uint8_t *limit, UChar32 c) {
    int32_t i = 0;
    c = utf8_nextCharSafeBody(s, &i, (int32_t)(limit - s), c, -1);
    s += i;
    return c;
}

/* Reads one character (s < limit) and returns it, or -1 when ill-formed. */
inline UChar32 nextUtf8(const uint8_t *&s, const uint8_t *limit) {
    UChar32 c = *s++;
    if (c < 0x80) {
        return c;
    }
    if (c >= 0xc2 && c <= 0xdf) {
        if (s < limit) {
            uint8_t t = (uint8_t)(*s ^ 0x80);
            if (t < 0x40) {
                ++s;
                return ((c & 0x1f) << 6) | t;
            }
        }
        return -1; /* a two-byte lead consumes no non-trail byte */
    }
    if (c >= 0xe0 && c <= 0xef) {
        if (limit - s >= 2) {
            uint8_t t1 = (uint8_t)(s[0] ^ 0x80), t2 = (uint8_t)(s[1] ^ 0x80);
            if ((t1 | t2) < 0x40) {
                UChar32 cp = ((c & 0xf) << 12) | (t1 << 6) | t2;
                if (cp >= 0x800 && !U_IS_SURROGATE(cp)) {
                    s += 2;
                    return cp;
                }
            }
        }
    } else if (c >= 0xf0 && c <= 0xf4) {
        if (limit - s >= 3) {
            uint8_t t1 = (uint8_t)(s[0] ^ 0x80), t2 = (uint8_t)(s[1] ^ 0x80),
                    t3 = (uint8_t)(s[2] ^ 0x80);
            if ((t1 | t2 | t3) < 0x40) {
                UChar32 cp = ((c & 7) << 18) | (t1 << 12) | (t2 << 6) | t3;
                if (cp >= 0x10000 && cp <= 0x10ffff) {
                    s += 3;
                    return cp;
                }
            }
        }
    }
    return nextUtf8Slow(s, limit, c);
}

/* Little-endian views of the source, so that byte k of a word is s[k] on every machine. */
inline uint64_t load8le(const uint8_t *p) {
    uint64_t w = load8(p);
#if U_IS_BIG_ENDIAN
    w = __builtin_bswap64(w);
#endif
    return w;
}

/*
 * One well-formed character of any length (s has at least four readable
 * bytes, d room for two units); false, having done nothing, when the
 * sequence is ill-formed.
 */
inline bool stepChar(const uint8_t *&s, UChar *&d) {
    const uint32_t b = s[0];
    if (b < 0x80) {
        *d++ = (UChar)b;
        s += 1;
        return true;
    }
    const uint32_t t1 = s[1] ^ 0x80u;
    if (b < 0xe0) {
        if (b < 0xc2 || t1 > 0x3f) {
            return false;
        }
        *d++ = (UChar)(((b & 0x1f) << 6) | t1);
        s += 2;
        return true;
    }
    const uint32_t t2 = s[2] ^ 0x80u;
    if (b < 0xf0) {
        const uint32_t cp = ((b & 0xf) << 12) | (t1 << 6) | t2;
        if ((t1 | t2) > 0x3f || ((kThreeByteOk >> (cp >> 11)) & 1) == 0) {
            return false;
        }
        *d++ = (UChar)cp;
        s += 3;
        return true;
    }
    const uint32_t t3 = s[3] ^ 0x80u;
    const uint32_t cp = ((b & 7) << 18) | (t1 << 12) | (t2 << 6) | t3;
    if ((t1 | t2 | t3) > 0x3f || b > 0xf4 || cp < 0x10000 || cp > 0x10ffff) {
        return false;
    }
    d[0] = U16_LEAD(cp);
    d[1] = U16_TRAIL(cp);
    d += 2;
    s += 4;
    return true;
}

/* True when the six bytes in the low 48 bits of w are two well-formed three-byte sequences. */
inline bool threeBytePair(uint64_t w) {
    return (w & 0xc0c0f0c0c0f0ULL) == 0x8080e08080e0ULL && threeBytePairOk(threeByteValues(w));
}

/*
 * Runs of three-byte characters (most of the BMP): two per 64-bit load,
 * the first lead byte the lowest byte, four per round. Returns false when
 * the text does not start with two of them.
 */
inline bool threeByteRun(const uint8_t *&s, const uint8_t *limit, UChar *&d, UChar *dLimit) {
    uint64_t w = load8le(s);
    if (!threeBytePair(w)) {
        return false;
    }
    for (;;) {
        const uint64_t v = threeByteValues(w);
        d[0] = (UChar)v;
        d[1] = (UChar)(v >> 24);
        const uint64_t x = load8le(s + 6);
        if (!threeBytePair(x)) {
            s += 6;
            d += 2;
            return true;
        }
        const uint64_t y = threeByteValues(x);
        d[2] = (UChar)y;
        d[3] = (UChar)(y >> 24);
        s += 12;
        d += 4;
        if (limit - s < 32 || dLimit - d < 16) {
            return true;
        }
        w = load8le(s);
        if (!threeBytePair(w)) {
            return true;
        }
    }
}

/*
 * Converts well-formed UTF-8 into UTF-16 while at least 32 bytes and 16
 * units remain, so that no step checks a bound. Each round takes the step
 * that suits the text at hand (blocks of ASCII, runs of three-byte
 * sequences, else eight characters of any length, one at a time) and
 * stops at the first ill-formed sequence, which is left to the careful
 * path. The steps write exactly what they convert.
 */
inline void bulkFromUtf8(const uint8_t *&src, const uint8_t *limit, UChar *&dst, UChar *dLimit) {
    const uint8_t *s = src;
    UChar *d = dst;
    while (limit - s >= 32 && dLimit - d >= 16) {
        if (((load8(s) | load8(s + 8) | load8(s + 16)) & kHighBits8) == 0) {
            /* A run of ASCII (checked over 24 bytes: shorter runs are left to the character steps). */
            do {
                widen16(d, s);
                s += 16;
                d += 16;
            } while (limit - s >= 32 && dLimit - d >= 16 && ascii16(s));
            continue;
        }
        if (threeByteRun(s, limit, d, dLimit)) {
            continue;
        }
        /*
         * Mixed lengths, words of two-byte letters with the ASCII between
         * them: eight characters before the next look at the text.
         */
        if (!stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d) ||
            !stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d)) {
            break;
        }
    }
    src = s;
    dst = d;
}

/* ------------------------------------------------------------------ */
/* Vector blocks (x86-64: SSE2 always, AVX2 when the processor has it) */
/* ------------------------------------------------------------------ */

/*
 * The vector steps take a block of well-formed text whole and leave any
 * block that holds something else (an ill-formed sequence, a four-byte
 * sequence, a surrogate pair) to the scalar steps, so that every result,
 * status, substitution count and error position is the scalar one. They
 * read only inside the source (the bulk loops run only while a block and
 * its look-ahead remain) and write exactly the units or bytes they
 * convert.
 *
 * A UTF-8 block is taken when every byte is ASCII, a lead byte of a two-
 * or three-byte sequence, or a trail byte, and the trail bytes are exactly
 * those the leads call for, with the second-byte limits of Table 3-7 for
 * E0 (A0..BF) and ED (80..9F); C0, C1 and F5..FF are never leads, and
 * the four-byte leads F0..F4 go to the scalar steps. A sequence cut off
 * by the end of the block is left for the next block.
 */
#if defined(__x86_64__)

/*
 * Set bits of a mask by table: the SSE2 and SSSE3 paths run on processors
 * without the POPCNT instruction, where the builtin becomes a library call.
 */
struct BitCounts {
    uint8_t of[256];
    constexpr BitCounts() : of() {
        for (int m = 0; m < 256; ++m) {
            of[m] = (uint8_t)((m & 1) + ((m >> 1) & 1) + ((m >> 2) & 1) + ((m >> 3) & 1) + ((m >> 4) & 1) +
                              ((m >> 5) & 1) + ((m >> 6) & 1) + ((m >> 7) & 1));
        }
    }
};

constexpr BitCounts kBitCounts;

inline int32_t bitCount16(uint32_t m) {
    return kBitCounts.of[m & 0xff] + kBitCounts.of[(m >> 8) & 0xff];
}

struct Utf8BlockMasks {
    uint32_t ascii, cont, lead2, lead3, badSecond;
};

/* Bit k of the result: the characters that start in the first w bytes and end there. */
inline bool utf8Block(const Utf8BlockMasks &m, int w, uint32_t &starts, int &consumed) {
    const uint32_t all = w == 32 ? 0xffffffffU : ((1U << w) - 1);
    if (((m.ascii | m.cont | m.lead2 | m.lead3) & all) != all || m.badSecond != 0) {
        return false;
    }
    const uint32_t leads = m.lead2 | m.lead3;
    const uint32_t expected = ((leads << 1) | (m.lead3 << 2)) & all;
    if (expected != m.cont) {
        return false;
    }
    const uint32_t top = 1U << (w - 1);
    consumed = (leads & top) != 0 ? w - 1 : ((m.lead3 & (top >> 1)) != 0 ? w - 2 : w);
    starts = (m.ascii | leads) & (consumed == 32 ? 0xffffffffU : ((1U << consumed) - 1));
    return true;
}

/* The units at the set bits of starts, in order (values holds a unit for every byte position). */
inline void compactUnits(UChar *&d, const UChar *values, uint32_t starts) {
    UChar *p = d;
    while (starts != 0) {
        *p++ = values[__builtin_ctz(starts)];
        starts &= starts - 1;
    }
    d = p;
}

/*
 * The classes of the sixteen bytes at s; s[16] and s[17] must be readable
 * (the second byte of a sequence that starts at s[15]).
 */
inline Utf8BlockMasks classify16(__m128i x, __m128i x1) {
    const __m128i ge80 = _mm_set1_epi8((char)0xc0);
    Utf8BlockMasks m;
    m.ascii = (uint32_t)(~_mm_movemask_epi8(x)) & 0xffff;
    m.cont = (uint32_t)_mm_movemask_epi8(_mm_cmplt_epi8(x, ge80));
    m.lead2 = (uint32_t)_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8((char)0xc1)), _mm_cmplt_epi8(x, _mm_set1_epi8((char)0xe0))));
    m.lead3 = (uint32_t)_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8((char)0xdf)), _mm_cmplt_epi8(x, _mm_set1_epi8((char)0xf0))));
    /* E0 needs a second byte from A0 on, ED one below A0 (no overlong forms, no surrogates). */
    const __m128i high = _mm_cmpeq_epi8(_mm_and_si128(x1, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x20));
    const __m128i bad = _mm_or_si128(_mm_andnot_si128(high, _mm_cmpeq_epi8(x, _mm_set1_epi8((char)0xe0))),
                                     _mm_and_si128(high, _mm_cmpeq_epi8(x, _mm_set1_epi8((char)0xed))));
    m.badSecond = (uint32_t)_mm_movemask_epi8(bad);
    return m;
}

/*
 * The unit each byte position would start, eight positions of 16-bit
 * lanes: x the byte, x1 and x2 the next two (as ASCII, two- or
 * three-byte lead).
 */
inline __m128i unitsOf8(__m128i x, __m128i x1, __m128i x2) {
    const __m128i low6 = _mm_set1_epi16(0x3f);
    const __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(x, _mm_set1_epi16(0x1f)), 6), _mm_and_si128(x1, low6));
    const __m128i three = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(x, 12), _mm_slli_epi16(_mm_and_si128(x1, low6), 6)),
                                       _mm_and_si128(x2, low6));
    const __m128i isAscii = _mm_cmplt_epi16(x, _mm_set1_epi16(0x80));
    const __m128i isTwo = _mm_cmplt_epi16(x, _mm_set1_epi16(0xe0));
    const __m128i multi = _mm_or_si128(_mm_and_si128(isTwo, two), _mm_andnot_si128(isTwo, three));
    return _mm_or_si128(_mm_and_si128(isAscii, x), _mm_andnot_si128(isAscii, multi));
}

/* Sixteen bytes of UTF-8 (s has 18 readable bytes, d room for 16 units); false when not taken. */
inline bool utf8Block16(const uint8_t *&s, UChar *&d) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const int nonAscii = _mm_movemask_epi8(x);
    const __m128i zero = _mm_setzero_si128();
    if (nonAscii == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(x, zero));
        s += 16;
        d += 16;
        return true;
    }
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 1));
    uint32_t starts;
    int consumed;
    if (!utf8Block(classify16(x, x1), 16, starts, consumed)) {
        return false;
    }
    const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 2));
    UChar values[16];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(values),
                     unitsOf8(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(x1, zero), _mm_unpacklo_epi8(x2, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(values + 8),
                     unitsOf8(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(x1, zero), _mm_unpackhi_epi8(x2, zero)));
    compactUnits(d, values, starts);
    s += consumed;
    return true;
}

/* As utf8Block16 over sixteen bytes, counting the units. */
inline bool countBlock16(const uint8_t *&s, int32_t &length) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    if (_mm_movemask_epi8(x) == 0) {
        s += 16;
        length += 16;
        return true;
    }
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 1));
    uint32_t starts;
    int consumed;
    if (!utf8Block(classify16(x, x1), 16, starts, consumed)) {
        return false;
    }
    length += bitCount16(starts);
    s += consumed;
    return true;
}

/*
 * The bulk loop of the SSE2 path: vector blocks while they are taken, the
 * scalar steps of bulkFromUtf8 for a block that is not.
 */
void bulkFromUtf8Sse2(const uint8_t *&src, const uint8_t *limit, UChar *&dst, UChar *dLimit) {
    const uint8_t *s = src;
    UChar *d = dst;
    while (limit - s >= 32 && dLimit - d >= 16) {
        /* Runs of three-byte characters (CJK) go faster through the word steps than through compaction. */
        if ((s[0] & 0xf0) == 0xe0 && threeByteRun(s, limit, d, dLimit)) {
            continue;
        }
        if (utf8Block16(s, d)) {
            continue;
        }
        if (threeByteRun(s, limit, d, dLimit)) {
            continue;
        }
        if (!stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d)) {
            break;
        }
    }
    src = s;
    dst = d;
}

void countUtf8Sse2(const uint8_t *&src, const uint8_t *limit, int32_t &length) {
    const uint8_t *s = src;
    while (limit - s >= 32 && countBlock16(s, length)) {
    }
    src = s;
}

/*
 * Byte shuffles that gather the 16-bit lanes at the set bits of an 8-bit
 * mask to the front, in order (the other lanes become zero), one per mask.
 */
struct LanePacks {
    alignas(16) uint8_t at[256][16];
    constexpr LanePacks() : at() {
        for (int m = 0; m < 256; ++m) {
            int j = 0;
            for (int k = 0; k < 8; ++k) {
                if ((m >> k) & 1) {
                    at[m][2 * j] = (uint8_t)(2 * k);
                    at[m][2 * j + 1] = (uint8_t)(2 * k + 1);
                    ++j;
                }
            }
            for (; j < 8; ++j) {
                at[m][2 * j] = at[m][2 * j + 1] = 0x80;
            }
        }
    }
};

constexpr LanePacks kLanePacks;

/*
 * Writes the units of v0 (byte positions 0..7) and v1 (8..15) at the set
 * bits of starts, in order. Each half is stored as eight units, so up to
 * eight units of scratch land past the result: the caller keeps room for
 * them, and enough source after the block that what follows covers them.
 */
__attribute__((target("ssse3"))) inline void packUnits(UChar *&d, __m128i v0, __m128i v1, uint32_t starts) {
    const uint32_t m0 = starts & 0xff, m1 = (starts >> 8) & 0xff;
    const __m128i p0 = _mm_shuffle_epi8(v0, _mm_load_si128(reinterpret_cast<const __m128i *>(kLanePacks.at[m0])));
    const __m128i p1 = _mm_shuffle_epi8(v1, _mm_load_si128(reinterpret_cast<const __m128i *>(kLanePacks.at[m1])));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d), p0);
    d += kBitCounts.of[m0];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d), p1);
    d += kBitCounts.of[m1];
}

/* As utf8Block16, the units gathered by shuffles (d has room for 16 units, see packUnits). */
__attribute__((target("ssse3"))) inline bool utf8Block16Ssse3(const uint8_t *&s, UChar *&d) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const __m128i zero = _mm_setzero_si128();
    if (_mm_movemask_epi8(x) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(x, zero));
        s += 16;
        d += 16;
        return true;
    }
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 1));
    uint32_t starts;
    int consumed;
    if (!utf8Block(classify16(x, x1), 16, starts, consumed)) {
        return false;
    }
    const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 2));
    packUnits(d, unitsOf8(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(x1, zero), _mm_unpacklo_epi8(x2, zero)),
              unitsOf8(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(x1, zero), _mm_unpackhi_epi8(x2, zero)), starts);
    s += consumed;
    return true;
}

/*
 * The bound of the shuffled blocks: source that must remain after a block
 * so that what follows covers its scratch. Eight units need at most 48
 * bytes, whatever the bytes are (an ill-formed sequence of the six-byte
 * scheme yields one substitute, a lenient one at least one unit per four
 * bytes).
 */
constexpr ptrdiff_t kScratchCover = 48;

/*
 * The bulk loop of the SSSE3 path: shuffled blocks while the source holds
 * a block and its cover, then the blocks of the SSE2 path, which write
 * exactly what they convert, for the rest.
 */
__attribute__((target("ssse3"))) void bulkFromUtf8Ssse3(const uint8_t *&src, const uint8_t *limit, UChar *&dst,
                                                        UChar *dLimit) {
    const uint8_t *s = src;
    UChar *d = dst;
    while (limit - s >= 16 + kScratchCover && dLimit - d >= 16) {
        if (utf8Block16Ssse3(s, d)) {
            continue;
        }
        if (threeByteRun(s, limit, d, dLimit)) {
            continue;
        }
        if (!stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d)) {
            break;
        }
    }
    bulkFromUtf8Sse2(s, limit, d, dLimit);
    src = s;
    dst = d;
}

__attribute__((target("avx2"))) inline Utf8BlockMasks classify32(__m256i x, __m256i x1) {
    Utf8BlockMasks m;
    m.ascii = ~(uint32_t)_mm256_movemask_epi8(x);
    m.cont = (uint32_t)_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8((char)0xc0), x));
    m.lead2 = (uint32_t)_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpgt_epi8(x, _mm256_set1_epi8((char)0xc1)),
                                                              _mm256_cmpgt_epi8(_mm256_set1_epi8((char)0xe0), x)));
    m.lead3 = (uint32_t)_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpgt_epi8(x, _mm256_set1_epi8((char)0xdf)),
                                                              _mm256_cmpgt_epi8(_mm256_set1_epi8((char)0xf0), x)));
    const __m256i high =
        _mm256_cmpeq_epi8(_mm256_and_si256(x1, _mm256_set1_epi8(0x20)), _mm256_set1_epi8(0x20));
    const __m256i bad =
        _mm256_or_si256(_mm256_andnot_si256(high, _mm256_cmpeq_epi8(x, _mm256_set1_epi8((char)0xe0))),
                        _mm256_and_si256(high, _mm256_cmpeq_epi8(x, _mm256_set1_epi8((char)0xed))));
    m.badSecond = (uint32_t)_mm256_movemask_epi8(bad);
    return m;
}

__attribute__((target("avx2"))) inline __m256i unitsOf16(__m256i x, __m256i x1, __m256i x2) {
    const __m256i low6 = _mm256_set1_epi16(0x3f);
    const __m256i two =
        _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(x, _mm256_set1_epi16(0x1f)), 6), _mm256_and_si256(x1, low6));
    const __m256i three = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi16(x, 12), _mm256_slli_epi16(_mm256_and_si256(x1, low6), 6)),
        _mm256_and_si256(x2, low6));
    const __m256i isAscii = _mm256_cmpgt_epi16(_mm256_set1_epi16(0x80), x);
    const __m256i isTwo = _mm256_cmpgt_epi16(_mm256_set1_epi16(0xe0), x);
    const __m256i multi = _mm256_blendv_epi8(three, two, isTwo);
    return _mm256_blendv_epi8(multi, x, isAscii);
}

__attribute__((target("avx2"))) inline __m256i widen16(const uint8_t *p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

/* Thirty-two bytes of UTF-8 (s has 34 readable bytes, d room for 32 units; see packUnits). */
__attribute__((target("avx2"))) inline bool utf8Block32(const uint8_t *&s, UChar *&d) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s));
    if (_mm256_movemask_epi8(x) == 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), widen16(s));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 16), widen16(s + 16));
        s += 32;
        d += 32;
        return true;
    }
    uint32_t starts;
    int consumed;
    if (!utf8Block(classify32(x, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 1))), 32, starts,
                   consumed)) {
        return false;
    }
    const __m256i lo = unitsOf16(widen16(s), widen16(s + 1), widen16(s + 2));
    const __m256i hi = unitsOf16(widen16(s + 16), widen16(s + 17), widen16(s + 18));
    packUnits(d, _mm256_castsi256_si128(lo), _mm256_extracti128_si256(lo, 1), starts & 0xffff);
    packUnits(d, _mm256_castsi256_si128(hi), _mm256_extracti128_si256(hi, 1), starts >> 16);
    s += consumed;
    return true;
}

/*
 * The bulk loop of the AVX2 path: blocks of 32 bytes while the source
 * holds a block, its look-ahead and its cover, then the SSE2 blocks.
 */
__attribute__((target("avx2"))) void bulkFromUtf8Avx2(const uint8_t *&src, const uint8_t *limit, UChar *&dst,
                                                      UChar *dLimit) {
    const uint8_t *s = src;
    UChar *d = dst;
    while (limit - s >= 34 + kScratchCover && dLimit - d >= 32) {
        if (utf8Block32(s, d)) {
            continue;
        }
        if (threeByteRun(s, limit, d, dLimit)) {
            continue;
        }
        if (!stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d) || !stepChar(s, d)) {
            break;
        }
    }
    bulkFromUtf8Sse2(s, limit, d, dLimit);
    src = s;
    dst = d;
}

/*
 * Validation by byte pairs (the counting phase and the preflight). Every
 * UTF-8 error shows in a pair of adjacent bytes, classified by three
 * nibbles: the high and the low nibble of the first byte and the high
 * nibble of the second. Each nibble picks, from a 16-entry table, the set
 * of error kinds it can take part in; a pair is ill-formed when the three
 * sets share a kind. The one error no pair shows, a missing or extra
 * third or fourth byte, is found by comparing the trail bytes that follow
 * trail bytes with the positions two or three bytes after a three- or
 * four-byte lead (the TWO_TRAILS kind).
 *
 * The kinds, with the pairs that carry them (Table 3-7):
 *   TOO_SHORT   a lead byte not followed by a trail byte
 *   TOO_LONG    a trail byte after an ASCII byte
 *   OVERLONG_3  E0 80..9F
 *   TOO_LARGE   F4 90..BF, F5..FF 80..BF
 *   SURROGATE   ED A0..BF
 *   OVERLONG_2  C0/C1 80..BF
 *   TOO_LARGE_1000 / OVERLONG_4  F5..FF 80..8F / F0 80..8F (one bit: only
 *               an F lead carries it, and the low nibbles part them)
 *   TWO_TRAILS  a trail byte after a trail byte
 */
namespace pairs {

constexpr uint8_t TOO_SHORT = 1 << 0;
constexpr uint8_t TOO_LONG = 1 << 1;
constexpr uint8_t OVERLONG_3 = 1 << 2;
constexpr uint8_t TOO_LARGE = 1 << 3;
constexpr uint8_t SURROGATE = 1 << 4;
constexpr uint8_t OVERLONG_2 = 1 << 5;
constexpr uint8_t TOO_LARGE_1000 = 1 << 6;
constexpr uint8_t OVERLONG_4 = 1 << 6;
constexpr uint8_t TWO_TRAILS = 1 << 7;
/* Kinds any low nibble of the first byte allows. */
constexpr uint8_t ANY = TOO_SHORT | TOO_LONG | TWO_TRAILS;

/* By the high nibble of the first byte. */
constexpr uint8_t kFirstHigh[16] = {
    TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG, TOO_LONG,
    TWO_TRAILS, TWO_TRAILS, TWO_TRAILS, TWO_TRAILS,
    TOO_SHORT | OVERLONG_2,
    TOO_SHORT,
    TOO_SHORT | OVERLONG_3 | SURROGATE,
    TOO_SHORT | TOO_LARGE | TOO_LARGE_1000 | OVERLONG_4};

/* By the low nibble of the first byte. */
constexpr uint8_t kFirstLow[16] = {
    ANY | OVERLONG_3 | OVERLONG_2 | OVERLONG_4,
    ANY | OVERLONG_2,
    ANY,
    ANY,
    ANY | TOO_LARGE,
    ANY | TOO_LARGE | TOO_LARGE_1000,
    ANY | TOO_LARGE | TOO_LARGE_1000,
    ANY | TOO_LARGE | TOO_LARGE_1000,
    ANY | TOO_LARGE | TOO_LARGE_1000,
    ANY | TOO_LARGE | TOO_LARGE_1000,
    ANY | TOO_LARGE | TOO_LARGE_1000,
    ANY | TOO_LARGE | TOO_LARGE_1000,
    ANY | TOO_LARGE | TOO_LARGE_1000,
    ANY | TOO_LARGE | TOO_LARGE_1000 | SURROGATE,
    ANY | TOO_LARGE | TOO_LARGE_1000,
    ANY | TOO_LARGE | TOO_LARGE_1000};

/* By the high nibble of the second byte. */
constexpr uint8_t kSecondHigh[16] = {
    TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT,
    TOO_LONG | OVERLONG_2 | TWO_TRAILS | OVERLONG_3 | TOO_LARGE_1000 | OVERLONG_4,
    TOO_LONG | OVERLONG_2 | TWO_TRAILS | OVERLONG_3 | TOO_LARGE,
    TOO_LONG | OVERLONG_2 | TWO_TRAILS | SURROGATE | TOO_LARGE,
    TOO_LONG | OVERLONG_2 | TWO_TRAILS | SURROGATE | TOO_LARGE,
    TOO_SHORT, TOO_SHORT, TOO_SHORT, TOO_SHORT};

/*
 * The largest byte that ends nothing unfinished, by position from the end
 * of a block: a four-byte lead three back, a three-byte lead two back or
 * any lead last leaves its sequence to the next block.
 */
constexpr uint8_t kCompleteMax[16] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                      0xff, 0xff, 0xff, 0xff, 0xff, 0xef, 0xdf, 0xbf};

}  // namespace pairs

/*
 * Where the counting loop may stop and leave the rest to the scalar path:
 * p, or the start of the character that p cuts (everything from origin to
 * p has been validated), whose units are then taken back out of length.
 */
inline const uint8_t *characterStart(const uint8_t *origin, const uint8_t *p, int32_t &length) {
    const uint8_t *q = p;
    while (q > origin && p - q < 3 && (q[-1] & 0xc0) == 0x80) {
        --q;
    }
    if (q > origin) {
        const uint8_t lead = q[-1];
        const ptrdiff_t need = lead >= 0xf0 ? 4 : (lead >= 0xe0 ? 3 : (lead >= 0xc0 ? 2 : 1));
        if (p - (q - 1) < need) {
            length -= lead >= 0xf0 ? 2 : 1;
            return q - 1;
        }
    }
    return p;
}

__attribute__((target("ssse3"))) inline __m128i table16(const uint8_t *t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(t));
}

/* The error kinds of the sixteen bytes of cur after those of prev (zero: well-formed so far). */
__attribute__((target("ssse3"))) inline __m128i pairErrors16(__m128i cur, __m128i prev) {
    const __m128i low4 = _mm_set1_epi8(0x0f);
    const __m128i prev1 = _mm_alignr_epi8(cur, prev, 15);
    const __m128i firstHigh =
        _mm_shuffle_epi8(table16(pairs::kFirstHigh), _mm_and_si128(_mm_srli_epi16(prev1, 4), low4));
    const __m128i firstLow = _mm_shuffle_epi8(table16(pairs::kFirstLow), _mm_and_si128(prev1, low4));
    const __m128i secondHigh =
        _mm_shuffle_epi8(table16(pairs::kSecondHigh), _mm_and_si128(_mm_srli_epi16(cur, 4), low4));
    const __m128i kinds = _mm_and_si128(_mm_and_si128(firstHigh, firstLow), secondHigh);
    /* Bit 7 where a trail byte must follow a trail byte: two after E0..FF, three after F0..FF. */
    const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(cur, prev, 14), _mm_set1_epi8(0xe0 - 0x80));
    const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(cur, prev, 13), _mm_set1_epi8(0xf0 - 0x80));
    const __m128i must = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8((char)0x80));
    return _mm_xor_si128(kinds, must);
}

/* True when the last bytes of prev start a sequence that the block after it must finish. */
__attribute__((target("ssse3"))) inline bool unfinished16(__m128i prev) {
    const __m128i over = _mm_subs_epu8(prev, table16(pairs::kCompleteMax));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) != 0xffff;
}

/* UTF-16 units of a well-formed block: one per byte that is not a trail byte, two per four-byte lead. */
__attribute__((target("ssse3"))) inline int32_t unitsOfBlock16(__m128i x) {
    const uint32_t starts = (uint32_t)_mm_movemask_epi8(_mm_cmpgt_epi8(x, _mm_set1_epi8((char)0xbf)));
    const uint32_t fours = (uint32_t)_mm_movemask_epi8(_mm_subs_epu8(x, _mm_set1_epi8(0xf0 - 0x80)));
    return bitCount16(starts) + bitCount16(fours);
}

/*
 * The counting loop of the SSSE3 path: validates and counts blocks of
 * sixteen bytes while they are well-formed, then stops at the start of
 * the character in which the first ill-formed block (or the end) cuts in.
 */
__attribute__((target("ssse3"))) void countUtf8Ssse3(const uint8_t *&src, const uint8_t *limit,
                                                     int32_t &length) {
    const uint8_t *s = src;
    int32_t n = length;
    __m128i prev = _mm_setzero_si128();
    while (limit - s >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        if (_mm_movemask_epi8(x) == 0) {
            if (unfinished16(prev)) {
                break;
            }
            n += 16;
        } else {
            const __m128i errors = pairErrors16(x, prev);
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(errors, _mm_setzero_si128())) != 0xffff) {
                break;
            }
            n += unitsOfBlock16(x);
        }
        prev = x;
        s += 16;
    }
    src = characterStart(src, s, n);
    length = n;
}

__attribute__((target("avx2"))) inline __m256i table32(const uint8_t *t) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t)));
}

/* As pairErrors16 over thirty-two bytes. */
__attribute__((target("avx2"))) inline __m256i pairErrors32(__m256i cur, __m256i prev) {
    const __m256i low4 = _mm256_set1_epi8(0x0f);
    /* The sixteen bytes before each lane: the high lane of prev, then the low lane of cur. */
    const __m256i before = _mm256_permute2x128_si256(prev, cur, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(cur, before, 15);
    const __m256i firstHigh =
        _mm256_shuffle_epi8(table32(pairs::kFirstHigh), _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low4));
    const __m256i firstLow = _mm256_shuffle_epi8(table32(pairs::kFirstLow), _mm256_and_si256(prev1, low4));
    const __m256i secondHigh =
        _mm256_shuffle_epi8(table32(pairs::kSecondHigh), _mm256_and_si256(_mm256_srli_epi16(cur, 4), low4));
    const __m256i kinds = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
    const __m256i third = _mm256_subs_epu8(_mm256_alignr_epi8(cur, before, 14), _mm256_set1_epi8(0xe0 - 0x80));
    const __m256i fourth = _mm256_subs_epu8(_mm256_alignr_epi8(cur, before, 13), _mm256_set1_epi8(0xf0 - 0x80));
    const __m256i must = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8((char)0x80));
    return _mm256_xor_si256(kinds, must);
}

__attribute__((target("avx2"))) inline bool unfinished32(__m256i prev) {
    const __m128i over = _mm_subs_epu8(_mm256_extracti128_si256(prev, 1), table16(pairs::kCompleteMax));
    return !_mm_testz_si128(over, over);
}

__attribute__((target("avx2"))) inline int32_t unitsOfBlock32(__m256i x) {
    const uint32_t starts = (uint32_t)_mm256_movemask_epi8(_mm256_cmpgt_epi8(x, _mm256_set1_epi8((char)0xbf)));
    const uint32_t fours = (uint32_t)_mm256_movemask_epi8(_mm256_subs_epu8(x, _mm256_set1_epi8(0xf0 - 0x80)));
    return __builtin_popcount(starts) + __builtin_popcount(fours);
}

/*
 * The counting loop of the AVX2 path: as countUtf8Ssse3, two blocks of
 * thirty-two bytes a round; a run of ASCII is taken without the pair
 * checks once the text before it ends a character.
 */
__attribute__((target("avx2"))) void countUtf8Avx2(const uint8_t *&src, const uint8_t *limit, int32_t &length) {
    const uint8_t *s = src;
    int32_t n = length;
    __m256i prev = _mm256_setzero_si256();
    const __m256i high = _mm256_set1_epi8((char)0x80);
    while (limit - s >= 64) {
        __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s));
        __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 32));
        if (_mm256_testz_si256(_mm256_or_si256(x0, x1), high)) {
            if (unfinished32(prev)) {
                break;
            }
            do {
                n += 64;
                s += 64;
                if (limit - s < 64) {
                    break;
                }
                x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s));
                x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 32));
            } while (_mm256_testz_si256(_mm256_or_si256(x0, x1), high));
            prev = _mm256_setzero_si256();
            continue;
        }
        const __m256i e0 = pairErrors32(x0, prev);
        const __m256i e1 = pairErrors32(x1, x0);
        const __m256i errors = _mm256_or_si256(e0, e1);
        if (!_mm256_testz_si256(errors, errors)) {
            if (_mm256_testz_si256(e0, e0)) {
                /* The first block is well-formed: the scalar path starts in the second. */
                n += unitsOfBlock32(x0);
                s += 32;
            }
            break;
        }
        n += unitsOfBlock32(x0) + unitsOfBlock32(x1);
        prev = x1;
        s += 64;
    }
    src = characterStart(src, s, n);
    length = n;
    countUtf8Ssse3(src, limit, length);
}

#endif /* __x86_64__ */

/* One decoder step: a character (s < limit), or -1 past an ill-formed sequence. */
typedef UChar32 NextFn(const uint8_t *&s, const uint8_t *limit);

/* A decoder's bulk loop: well-formed text while it and the buffer hold a round of the worst case. */
typedef void BulkFn(const uint8_t *&s, const uint8_t *limit, UChar *&d, UChar *dLimit);

/* A decoder's counting loop: adds the units of well-formed text, stops before anything else. */
typedef void CountFn(const uint8_t *&s, const uint8_t *limit, int32_t &length);

/* The counting of the scalar path: the ASCII blocks of countUtf16 alone. */
inline void countNone(const uint8_t *&, const uint8_t *, int32_t &) {}

/* Counts the UTF-16 length of UTF-8 from s to limit (the counting phase). */
template <NextFn next, CountFn countBulk>
int32_t countUtf16(const uint8_t *s, const uint8_t *limit, UChar32 subchar, int32_t &numSubs,
                   UErrorCode *pErrorCode) {
    int32_t length = 0;
    while (s < limit) {
        countBulk(s, limit, length);
        while (limit - s >= 16 && ascii16(s)) {
            s += 16;
            length += 16;
        }
        if (s >= limit) {
            break;
        }
        UChar32 c = next(s, limit);
        if (c < 0 && !substitute(subchar, numSubs, c, pErrorCode)) {
            return 0;
        }
        length += U16_LENGTH(c);
    }
    return length;
}

/*
 * The two phases of a transformation from UTF-8 (strict or modified, as
 * next and bulk decode it) into UTF-16, after the arguments are checked:
 * blocks of ASCII and the bulk loop while the buffers allow, one character
 * at a time at the rest, and from the first character that does not fit
 * (or its trail surrogate), counting.
 */
template <NextFn next, BulkFn bulk, CountFn countBulk>
UChar *toUtf16(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const uint8_t *s,
               const uint8_t *limit, UChar32 subchar, int32_t *pNumSubstitutions,
               UErrorCode *pErrorCode) {
    UChar *d = dest;
    UChar *dLimit = limitOf(dest, destCapacity);
    int32_t numSubs = 0;
    int32_t pending = 0; /* the trail surrogate that did not fit */

    while (s < limit) {
        while (limit - s >= 16 && dLimit - d >= 16 && ascii16(s)) {
            widen16(d, s);
            s += 16;
            d += 16;
        }
        bulk(s, limit, d, dLimit);
        if (s >= limit || d >= dLimit) {
            break;
        }
        UChar32 c = next(s, limit);
        if (c < 0 && !substitute(subchar, numSubs, c, pErrorCode)) {
            return nullptr;
        }
        if (!putUtf16(d, dLimit, c)) {
            pending = 1;
            break;
        }
    }
    int32_t length = (int32_t)(d - dest) + pending;
    if (s < limit) {
        length += countUtf16<next, countBulk>(s, limit, subchar, numSubs, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            return nullptr;
        }
    }
    return finish(dest, destCapacity, length, numSubs, pNumSubstitutions, pDestLength, pErrorCode);
}

UChar *fromUtf8(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const char *src,
                int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                UErrorCode *pErrorCode) {
    /*
     * A NUL-terminated source ends at the NUL: a NUL is never a trail byte,
     * so it ends any sequence as the end of a counted source does.
     */
    if (!beginWithSub(dest, destCapacity, src, srcLength, subchar, pNumSubstitutions, pErrorCode)) {
        return nullptr;
    }
    const uint8_t *s = reinterpret_cast<const uint8_t *>(src);
#if defined(__x86_64__)
    switch (qel::utfTransformPath()) {
    case qel::UTF_PATH_AVX2:
        return toUtf16<nextUtf8, bulkFromUtf8Avx2, countUtf8Avx2>(dest, destCapacity, pDestLength, s, s + srcLength,
                                                                  subchar, pNumSubstitutions, pErrorCode);
    case qel::UTF_PATH_SSSE3:
        return toUtf16<nextUtf8, bulkFromUtf8Ssse3, countUtf8Ssse3>(dest, destCapacity, pDestLength, s, s + srcLength,
                                                                   subchar, pNumSubstitutions, pErrorCode);
    case qel::UTF_PATH_SSE2:
        return toUtf16<nextUtf8, bulkFromUtf8Sse2, countUtf8Sse2>(dest, destCapacity, pDestLength, s, s + srcLength,
                                                                  subchar, pNumSubstitutions, pErrorCode);
    default:
        break;
    }
#endif
    return toUtf16<nextUtf8, bulkFromUtf8, countNone>(dest, destCapacity, pDestLength, s, s + srcLength, subchar,
                                                      pNumSubstitutions, pErrorCode);
}

/* ------------------------------------------------------------------ */
/* UTF-16 to UTF-8                                                     */
/* ------------------------------------------------------------------ */

/*
 * Four UTF-16 units as one word, unit k in bits 16k..16k+15 on every
 * machine.
 */
inline uint64_t load4units(const UChar *p) {
    uint64_t w = load8(p);
#if U_IS_BIG_ENDIAN
    w = (w >> 48) | ((w >> 16) & 0xffff0000ULL) | ((w << 16) & 0xffff00000000ULL) | (w << 48);
#endif
    return w;
}

inline void store8le(uint8_t *d, uint64_t v) {
#if U_IS_BIG_ENDIAN
    v = __builtin_bswap64(v);
#endif
    memcpy(d, &v, 8);
}

/*
 * One well-formed character (s has at least two readable units, d room
 * for four bytes); false, having done nothing, at an unpaired surrogate.
 */
inline bool stepUnit(const UChar *&s, uint8_t *&d) {
    const uint32_t c = s[0];
    if (c < 0x80) {
        *d++ = (uint8_t)c;
        s += 1;
    } else if (c < 0x800) {
        putTwoBytes(d, c);
        s += 1;
    } else if (!U16_IS_SURROGATE(c)) {
        putThreeBytes(d, c);
        s += 1;
    } else if (U16_IS_SURROGATE_LEAD(c) && U16_IS_TRAIL(s[1])) {
        putFourBytes(d, U16_GET_SUPPLEMENTARY(c, s[1]));
        s += 2;
    } else {
        return false;
    }
    return true;
}

/*
 * The three bytes of each of two units in the low 48 bits, in memory order:
 * the units are spread to 24-bit lanes and encoded in place.
 */
inline uint64_t threeBytesOfTwo(uint64_t w) {
    const uint64_t x = (w & 0xffff) | ((w & 0xffff0000ULL) << 8);
    return 0x8080e08080e0ULL | ((x >> 12) & 0x00000f00000fULL) | ((x << 2) & 0x003f00003f00ULL) |
           ((x & 0x00003f00003fULL) << 16);
}

/*
 * Runs of units that take three bytes (CJK and most of the BMP): four at
 * a time. Returns false when the text does not start with four of them.
 * Each round stores two bytes of scratch past what it converts.
 */
inline bool threeByteUnitRun(const UChar *&s, const UChar *limit, uint8_t *&d, uint8_t *dLimit) {
    bool any = false;
    do {
        const uint64_t w = load4units(s);
        /* Bits 15..11 of each unit: 0 means it takes fewer bytes, 27 that it is a surrogate. */
        const uint64_t top = (w >> 11) & 0x001f001f001f001fULL;
        if ((zeroLanes16(top) | zeroLanes16(top ^ 0x001b001b001b001bULL)) != 0) {
            break;
        }
        store8le(d, threeBytesOfTwo(w));
        store8le(d + 6, threeBytesOfTwo(w >> 32));
        d += 12;
        s += 4;
        any = true;
    } while (limit - s >= 16 && dLimit - d >= 48);
    return any;
}

/*
 * ASCII mixed with units below U+0800 (Latin, Greek, Cyrillic ...), four
 * at a time, without a branch per unit. Returns false when the next four
 * units hold others. Stores eight bytes: those past the converted ones
 * are scratch.
 */
inline bool oneTwoByteUnits(const UChar *&s, uint8_t *&d) {
    const uint64_t w = load4units(s);
    if ((w & 0xf800f800f800f800ULL) != 0) {
        return false;
    }
    const uint64_t two = 0x80c080c080c080c0ULL | ((w >> 6) & 0x001f001f001f001fULL) | ((w & 0x003f003f003f003fULL) << 8);
    /* 1 in each lane that takes two bytes. */
    const uint64_t multi = (((w & 0x0780078007800780ULL) + 0x7fff7fff7fff7fffULL) >> 15) & 0x0001000100010001ULL;
    const uint64_t m = (multi << 16) - multi;
    const uint64_t v = w ^ ((w ^ two) & m);
    /* Byte offset of each unit's bytes: the units before it plus those of them that take two. */
    const uint64_t at = 0x0003000200010000ULL + (multi * 0x0001000100010000ULL);
    const uint64_t out = (v & 0xffff) | (((v >> 16) & 0xffff) << (8 * ((at >> 16) & 0xffff))) |
                         (((v >> 32) & 0xffff) << (8 * ((at >> 32) & 0xffff))) | ((v >> 48) << (8 * (at >> 48)));
    store8le(d, out);
    d += (at >> 48) + 1 + (multi >> 48);
    s += 4;
    return true;
}

/*
 * Copies the ASCII units at the start of the next eight (up to eight) and
 * returns how many. Stores eight bytes: those past the copied ones are
 * scratch.
 */
inline int32_t asciiUnitPrefix(const UChar *&s, uint8_t *&d) {
    const uint64_t m0 = load8(s) & kNonAscii16, m1 = load8(s + 4) & kNonAscii16;
#if U_IS_BIG_ENDIAN
    /* The first unit is in the high lane: count from the top. */
    const int32_t n0 = m0 != 0 ? __builtin_clzll(m0) >> 4 : 4;
    const int32_t n1 = m1 != 0 ? __builtin_clzll(m1) >> 4 : 4;
#else
    const int32_t n0 = m0 != 0 ? __builtin_ctzll(m0) >> 4 : 4;
    const int32_t n1 = m1 != 0 ? __builtin_ctzll(m1) >> 4 : 4;
#endif
    const int32_t n = n0 + (n0 == 4 ? n1 : 0);
    UChar in[8];
    uint8_t out[8];
    memcpy(in, s, sizeof in);
    for (int k = 0; k < 8; ++k) {
        out[k] = (uint8_t)in[k];
    }
    memcpy(d, out, 8);
    s += n;
    d += n;
    return n;
}

/*
 * Latin text: short runs of ASCII, each ended by a letter below U+0800
 * (about one letter in eight in French or German). Each round copies the
 * ASCII at the start of the next eight units and encodes the letter after
 * it, so that a round costs one look at the text rather than a branch per
 * unit. Leaves the text to the other steps at a unit from U+0800 on and
 * where two letters that take two bytes meet (Greek, Cyrillic ...).
 * After sixteen ASCII units in a row it takes a longer run of ASCII in
 * blocks of sixteen, as the bulk loop does, so that one letter does not
 * slow down all the ASCII after it.
 *
 * A round converts at most nine units into at most ten bytes and stores
 * at most eight bytes past the result (the scratch of asciiUnitPrefix);
 * a block of ASCII converts sixteen units into sixteen bytes. Both run
 * only while 32 units and 48 bytes remain, the bounds of the bulk loop.
 */
inline void latinUnits(const UChar *&s, const UChar *limit, uint8_t *&d, uint8_t *dLimit) {
    while (limit - s >= 32 && dLimit - d >= 48) {
        int32_t n = asciiUnitPrefix(s, d);
        if (n == 8) {
            if (limit - s < 32 || dLimit - d < 48) {
                return;
            }
            n = asciiUnitPrefix(s, d);
            if (n == 8) {
                while (limit - s >= 32 && dLimit - d >= 48 && ascii16(s)) {
                    narrow16(d, s);
                    s += 16;
                    d += 16;
                }
                continue;
            }
        }
        const uint32_t c = *s;
        if (c >= 0x800) {
            return;
        }
        putTwoBytes(d, c);
        s += 1;
        if (n == 0) {
            return;
        }
    }
}

/*
 * Converts well-formed UTF-16 into UTF-8 while at least 32 units and 48
 * bytes remain, so that no step checks a bound. Each round takes the step
 * that suits the text at hand (blocks of ASCII; units below U+0800, with
 * the ASCII runs of Latin text taken whole; runs of three-byte units; else
 * eight characters of any length, one at a time) and stops at the first
 * unpaired surrogate, which is left to the careful path.
 *
 * Each step starts only while 32 units and 48 bytes remain and converts
 * at most 28 units into at most 40 bytes; its wide stores leave at most 8
 * bytes of scratch past the result, which the result covers as it
 * grows. The scratch of the last step is overwritten too: the 4+ units
 * that remain yield at least as many bytes as that scratch, and the
 * careful path writes until fewer than 4 bytes of the buffer remain,
 * which lie past it.
 */
inline void bulkToUtf8(const UChar *&src, const UChar *limit, uint8_t *&dst, uint8_t *dLimit) {
    const UChar *s = src;
    uint8_t *d = dst;
    while (limit - s >= 32 && dLimit - d >= 48) {
        if (((load8(s) | load8(s + 4) | load8(s + 8) | load8(s + 12) | load8(s + 16) | load8(s + 20)) &
             kNonAscii16) == 0) {
            /* A run of ASCII (checked over 24 units: shorter runs are left to the character steps). */
            do {
                narrow16(d, s);
                s += 16;
                d += 16;
            } while (limit - s >= 16 && dLimit - d >= 48 && ascii16(s));
            continue;
        }
        const uint8_t *before = d;
        if (oneTwoByteUnits(s, d)) {
            if (d - before >= 7) {
                /* Greek, Cyrillic ...: mostly two-byte letters. Up to sixteen units before the next look. */
                if (oneTwoByteUnits(s, d) && oneTwoByteUnits(s, d)) {
                    oneTwoByteUnits(s, d);
                }
            } else {
                latinUnits(s, limit, d, dLimit);
            }
            continue;
        }
        if (threeByteUnitRun(s, limit, d, dLimit)) {
            continue;
        }
        /* Mixed lengths: a few characters before the next look at the text. */
        if (!stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d) ||
            !stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d)) {
            break;
        }
    }
    src = s;
    dst = d;
}

/* ------------------------------------------------------------------ */
/* Vector blocks of UTF-16 (x86-64)                                    */
/* ------------------------------------------------------------------ */

/*
 * A block of sixteen UTF-16 units is taken when it holds no surrogate:
 * every unit is then a character of one to three bytes. Blocks with a
 * surrogate (pairs, unpaired ones) go to the scalar steps.
 */
#if defined(__x86_64__)

/*
 * The UTF-8 bytes of four units (32-bit lanes, each below U+10000 and no
 * surrogate), the first byte lowest: one byte below U+0080, two below
 * U+0800, else three.
 */
inline __m128i bytesOf4(__m128i u) {
    const __m128i low6 = _mm_set1_epi32(0x3f);
    const __m128i trail1 = _mm_slli_epi32(_mm_or_si128(_mm_and_si128(u, low6), _mm_set1_epi32(0x80)), 8);
    const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(u, 6), _mm_set1_epi32(0xc0)), trail1);
    const __m128i three = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_srli_epi32(u, 12), _mm_set1_epi32(0xe0)),
                     _mm_slli_epi32(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(u, 6), low6), _mm_set1_epi32(0x80)), 8)),
        _mm_slli_epi32(trail1, 8));
    const __m128i isAscii = _mm_cmplt_epi32(u, _mm_set1_epi32(0x80));
    const __m128i isTwo = _mm_cmplt_epi32(u, _mm_set1_epi32(0x800));
    const __m128i multi = _mm_or_si128(_mm_and_si128(isTwo, two), _mm_andnot_si128(isTwo, three));
    return _mm_or_si128(_mm_and_si128(isAscii, u), _mm_andnot_si128(isAscii, multi));
}

inline int32_t utf8LengthOfUnit(uint32_t u) {
    return 1 + (u >= 0x80) + (u >= 0x800);
}

/*
 * Writes the encoded units of a block one after the other. Each but the
 * last three is stored as a four-byte word whose extra bytes the next
 * units overwrite; the last three are written byte by byte, so that
 * nothing lands past the result.
 */
inline void putEncodedUnits(uint8_t *&dst, const uint32_t *words, const UChar *units) {
    uint8_t *d = dst;
    for (int k = 0; k < 13; ++k) {
        memcpy(d, &words[k], 4);
        d += utf8LengthOfUnit(units[k]);
    }
    for (int k = 13; k < 16; ++k) {
        const uint32_t w = words[k];
        const int32_t n = utf8LengthOfUnit(units[k]);
        d[0] = (uint8_t)w;
        if (n > 1) {
            d[1] = (uint8_t)(w >> 8);
            if (n > 2) {
                d[2] = (uint8_t)(w >> 16);
            }
        }
        d += n;
    }
    dst = d;
}

/* Sixteen units (s has 16 readable units, d room for 48 bytes); false when not taken. */
inline bool utf16Block16(const UChar *&s, uint8_t *&d) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 8));
    const __m128i zero = _mm_setzero_si128();
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16((short)0xff80)), zero)) ==
        0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(a, b));
        s += 16;
        d += 16;
        return true;
    }
    const __m128i top = _mm_set1_epi16((short)0xf800), sur = _mm_set1_epi16((short)0xd800);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(a, top), sur),
                                       _mm_cmpeq_epi16(_mm_and_si128(b, top), sur))) != 0) {
        return false;
    }
    uint32_t words[16];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(words), bytesOf4(_mm_unpacklo_epi16(a, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(words + 4), bytesOf4(_mm_unpackhi_epi16(a, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(words + 8), bytesOf4(_mm_unpacklo_epi16(b, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(words + 12), bytesOf4(_mm_unpackhi_epi16(b, zero)));
    putEncodedUnits(d, words, s);
    s += 16;
    return true;
}

/* The bulk loop of the SSE2 path: vector blocks, the scalar steps for a block with a surrogate. */
void bulkToUtf8Sse2(const UChar *&src, const UChar *limit, uint8_t *&dst, uint8_t *dLimit) {
    const UChar *s = src;
    uint8_t *d = dst;
    while (limit - s >= 16 && dLimit - d >= 48) {
        if (utf16Block16(s, d)) {
            continue;
        }
        if (limit - s < 32 || threeByteUnitRun(s, limit, d, dLimit)) {
            break;
        }
        if (!stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d)) {
            break;
        }
    }
    bulkToUtf8(s, limit, d, dLimit);
    src = s;
    dst = d;
}

/*
 * Byte shuffles that gather the encoded units of a vector: for 16-bit
 * lanes of one or two bytes (by an 8-bit mask of the two-byte lanes) and
 * for 32-bit lanes of one to three bytes (by two bits per lane: the
 * length less one), with the number of bytes gathered.
 */
struct BytePack {
    uint8_t at[16];
    uint8_t length;
};

struct BytePacks {
    alignas(16) BytePack twoByte[256];
    alignas(16) BytePack threeByte[256];
    constexpr BytePacks() : twoByte(), threeByte() {
        for (int m = 0; m < 256; ++m) {
            int j = 0;
            for (int k = 0; k < 8; ++k) {
                twoByte[m].at[j++] = (uint8_t)(2 * k);
                if ((m >> k) & 1) {
                    twoByte[m].at[j++] = (uint8_t)(2 * k + 1);
                }
            }
            twoByte[m].length = (uint8_t)j;
            for (; j < 16; ++j) {
                twoByte[m].at[j] = 0x80;
            }
            j = 0;
            for (int k = 0; k < 4; ++k) {
                const int n = ((m >> (2 * k)) & 3) + 1;
                for (int b = 0; b < n && b < 3; ++b) {
                    threeByte[m].at[j++] = (uint8_t)(4 * k + b);
                }
            }
            threeByte[m].length = (uint8_t)j;
            for (; j < 16; ++j) {
                threeByte[m].at[j] = 0x80;
            }
        }
    }
};

constexpr BytePacks kBytePacks;

/* Bit k of a 4-bit value moved to bit 2k. */
constexpr uint8_t kSpread2[16] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15,
                                  0x40, 0x41, 0x44, 0x45, 0x50, 0x51, 0x54, 0x55};

/*
 * Stores the bytes of one pack and advances d. The store is sixteen bytes
 * wide: what lies past the gathered bytes is scratch (see bulkToUtf8Ssse3).
 */
__attribute__((target("ssse3"))) inline void putPacked(uint8_t *&d, __m128i bytes, const BytePack &pack) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                     _mm_shuffle_epi8(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i *>(pack.at))));
    d += pack.length;
}

/* Eight units below U+0800 as one or two bytes each. */
__attribute__((target("ssse3"))) inline void putTwoByteUnits(uint8_t *&d, __m128i u) {
    const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(u, 6), _mm_slli_epi16(_mm_and_si128(u, _mm_set1_epi16(0x3f)), 8)),
                                     _mm_set1_epi16((short)0x80c0));
    const __m128i multi = _mm_cmpgt_epi16(u, _mm_set1_epi16(0x7f));
    const __m128i lanes = _mm_or_si128(_mm_and_si128(multi, two), _mm_andnot_si128(multi, u));
    const uint32_t m = (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(multi, _mm_setzero_si128())) & 0xff;
    putPacked(d, lanes, kBytePacks.twoByte[m]);
}

/* Four units (32-bit lanes, no surrogate) as one to three bytes each. */
__attribute__((target("ssse3"))) inline void putUnitsOf4(uint8_t *&d, __m128i u) {
    const uint32_t m80 = (uint32_t)_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(u, _mm_set1_epi32(0x7f))));
    const uint32_t m800 = (uint32_t)_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(u, _mm_set1_epi32(0x7ff))));
    putPacked(d, bytesOf4(u), kBytePacks.threeByte[kSpread2[m80] + kSpread2[m800]]);
}

/*
 * Sixteen units (s has 16 readable units, d room for 64 bytes); false
 * when not taken (a surrogate). Blocks below U+0800 are encoded in 16-bit
 * lanes, others in 32-bit lanes, and the bytes gathered by shuffles.
 */
__attribute__((target("ssse3"))) inline bool utf16Block16Ssse3(const UChar *&s, uint8_t *&d) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 8));
    const __m128i zero = _mm_setzero_si128();
    const __m128i both = _mm_or_si128(a, b);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(both, _mm_set1_epi16((short)0xff80)), zero)) == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(a, b));
        s += 16;
        d += 16;
        return true;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(both, _mm_set1_epi16((short)0xf800)), zero)) == 0xffff) {
        putTwoByteUnits(d, a);
        putTwoByteUnits(d, b);
        s += 16;
        return true;
    }
    const __m128i top = _mm_set1_epi16((short)0xf800), sur = _mm_set1_epi16((short)0xd800);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(a, top), sur),
                                       _mm_cmpeq_epi16(_mm_and_si128(b, top), sur))) != 0) {
        return false;
    }
    putUnitsOf4(d, _mm_unpacklo_epi16(a, zero));
    putUnitsOf4(d, _mm_unpackhi_epi16(a, zero));
    putUnitsOf4(d, _mm_unpacklo_epi16(b, zero));
    putUnitsOf4(d, _mm_unpackhi_epi16(b, zero));
    s += 16;
    return true;
}

/*
 * The bulk loop of the SSSE3 path. A block writes at most 48 bytes and
 * its last store reaches at most 16 bytes past them; the loop runs while
 * the buffer holds 64 bytes and the source 32 units, so that the 16 units
 * after a block, of at least one byte each, or the end of the buffer,
 * which the careful path fills to its last 3 bytes, cover the scratch.
 * The rest goes to the SSE2 blocks, which write exactly what they convert.
 */
__attribute__((target("ssse3"))) void bulkToUtf8Ssse3(const UChar *&src, const UChar *limit, uint8_t *&dst,
                                                      uint8_t *dLimit) {
    const UChar *s = src;
    uint8_t *d = dst;
    while (limit - s >= 32 && dLimit - d >= 64) {
        if (utf16Block16Ssse3(s, d)) {
            continue;
        }
        if (!stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d)) {
            break;
        }
    }
    bulkToUtf8Sse2(s, limit, d, dLimit);
    src = s;
    dst = d;
}

/* As utf16Block16, with a first look at thirty-two units of ASCII (s has 32 readable units, d room for 48 bytes). */
__attribute__((target("avx2"))) inline bool utf16Block16Avx2(const UChar *&s, uint8_t *&d) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 16));
    const __m256i nonAscii = _mm256_set1_epi16((short)0xff80);
    if (_mm256_testz_si256(_mm256_or_si256(a, b), nonAscii)) {
        /* packus works within 128-bit lanes: reorder the 64-bit quarters. */
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xd8));
        s += 32;
        d += 32;
        return true;
    }
    return utf16Block16Ssse3(s, d);
}

__attribute__((target("avx2"))) void bulkToUtf8Avx2(const UChar *&src, const UChar *limit, uint8_t *&dst,
                                                    uint8_t *dLimit) {
    const UChar *s = src;
    uint8_t *d = dst;
    while (limit - s >= 32 && dLimit - d >= 64) {
        if (utf16Block16Avx2(s, d)) {
            continue;
        }
        if (!stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d) || !stepUnit(s, d)) {
            break;
        }
    }
    bulkToUtf8Sse2(s, limit, d, dLimit);
    src = s;
    dst = d;
}

#endif /* __x86_64__ */

/* An encoder's bulk loop: well-formed text while it and the buffer hold a round of the worst case. */
typedef void ToBulkFn(const UChar *&s, const UChar *limit, uint8_t *&d, uint8_t *dLimit);

#if defined(__x86_64__)
/*
 * The UTF-8 length of sixteen units without a surrogate (s has 16
 * readable units): one byte each, one more from U+0080, one more from
 * U+0800. False, counting nothing, for a block with a surrogate.
 */
inline bool utf8LengthOf16(const UChar *s, int32_t &length) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 8));
    const __m128i zero = _mm_setzero_si128();
    const __m128i top5 = _mm_set1_epi16((short)0xf800);
    const __m128i sur = _mm_set1_epi16((short)0xd800);
    const __m128i a5 = _mm_and_si128(a, top5), b5 = _mm_and_si128(b, top5);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(a5, sur), _mm_cmpeq_epi16(b5, sur))) != 0) {
        return false;
    }
    const __m128i low9 = _mm_set1_epi16((short)0xff80);
    const uint32_t ascii = (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(
        _mm_cmpeq_epi16(_mm_and_si128(a, low9), zero), _mm_cmpeq_epi16(_mm_and_si128(b, low9), zero)));
    const uint32_t below800 =
        (uint32_t)_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a5, zero), _mm_cmpeq_epi16(b5, zero)));
    length += 48 - bitCount16(ascii) - bitCount16(below800);
    return true;
}
#endif

template <ToBulkFn bulk, bool vectorCount = false>
char *toUtf8Body(char *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
                 int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                 UErrorCode *pErrorCode) {
    const UChar *s = src;
    const UChar *limit = s + srcLength;
    uint8_t *d = reinterpret_cast<uint8_t *>(dest);
    uint8_t *dLimit = limitOf(d, destCapacity);
    int32_t numSubs = 0;
    int32_t pending = 0; /* bytes of the character that did not fit */

    while (s < limit) {
        while (limit - s >= 16 && dLimit - d >= 16 && ascii16(s)) {
            narrow16(d, s);
            s += 16;
            d += 16;
        }
        bulk(s, limit, d, dLimit);
        if (s >= limit) {
            break;
        }
        UChar32 c = nextUtf16(s, limit);
        if (c < 0 && !substitute(subchar, numSubs, c, pErrorCode)) {
            return nullptr;
        }
        int32_t n = U8_LENGTH(c);
        if (dLimit - d < n) {
            pending = n;
            break;
        }
        putUtf8(d, (uint32_t)c);
    }
    int32_t length = (int32_t)(d - reinterpret_cast<uint8_t *>(dest)) + pending;
#if defined(__x86_64__)
    /* Where the vector count may start again: after the block it left to the scalar steps. */
    const UChar *resume = vectorCount ? s : limit;
#endif
    while (s < limit) {
#if defined(__x86_64__)
        if (s >= resume) {
            while (limit - s >= 16 && utf8LengthOf16(s, length)) {
                s += 16;
            }
            if (s >= limit) {
                break;
            }
            resume = limit - s > 16 ? s + 16 : limit;
        }
#endif
        UChar32 c = *s++;
        if (c < 0x80) {
            ++length;
        } else if (c < 0x800) {
            length += 2;
        } else if (!U16_IS_SURROGATE(c)) {
            length += 3;
        } else if (U16_IS_SURROGATE_LEAD(c) && s < limit && U16_IS_TRAIL(*s)) {
            ++s;
            length += 4;
        } else if (substitute(subchar, numSubs, c, pErrorCode)) {
            length += U8_LENGTH(c);
        } else {
            return nullptr;
        }
    }
    return finish(dest, destCapacity, length, numSubs, pNumSubstitutions, pDestLength, pErrorCode);
}

char *toUtf8(char *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
             int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
             UErrorCode *pErrorCode) {
    if (!beginWithSub(dest, destCapacity, src, srcLength, subchar, pNumSubstitutions, pErrorCode)) {
        return nullptr;
    }
#if defined(__x86_64__)
    switch (qel::utfTransformPath()) {
    case qel::UTF_PATH_AVX2:
        return toUtf8Body<bulkToUtf8Avx2, true>(dest, destCapacity, pDestLength, src, srcLength, subchar,
                                          pNumSubstitutions, pErrorCode);
    case qel::UTF_PATH_SSSE3:
        return toUtf8Body<bulkToUtf8Ssse3, true>(dest, destCapacity, pDestLength, src, srcLength, subchar,
                                           pNumSubstitutions, pErrorCode);
    case qel::UTF_PATH_SSE2:
        return toUtf8Body<bulkToUtf8Sse2, true>(dest, destCapacity, pDestLength, src, srcLength, subchar,
                                          pNumSubstitutions, pErrorCode);
    default:
        break;
    }
#endif
    return toUtf8Body<bulkToUtf8>(dest, destCapacity, pDestLength, src, srcLength, subchar, pNumSubstitutions,
                                  pErrorCode);
}

/* ------------------------------------------------------------------ */
/* Lenient UTF-8                                                       */
/* ------------------------------------------------------------------ */

/* The lead byte classes of the lenient decoder: trail bytes that follow. */
inline int32_t lenientTrailCount(uint8_t b) {
    return b < 0xc0 ? 0 : (b < 0xe0 ? 1 : (b < 0xf0 ? 2 : 3));
}

/*
 * Decodes one lenient character from b and its trail bytes t[0..n) into
 * one or two units; returns the number of units.
 */
inline int32_t lenientUnits(uint8_t b, const uint8_t *t, UChar out[2]) {
    switch (lenientTrailCount(b)) {
    case 0:
        out[0] = b;
        return 1;
    case 1:
        out[0] = (UChar)(((uint32_t)b << 6) + t[0] - 0x3080);
        return 1;
    case 2:
        out[0] = (UChar)(((uint32_t)b << 12) + ((uint32_t)t[0] << 6) + t[1] - 0x2080);
        return 1;
    default: {
        uint32_t cp = ((uint32_t)b << 18) + ((uint32_t)t[0] << 12) + ((uint32_t)t[1] << 6) + t[2] -
                      0x3c82080;
        out[0] = (UChar)((cp >> 10) + 0xd7c0);
        out[1] = (UChar)((cp & 0x3ff) | 0xdc00);
        return 2;
    }
    }
}

/*
 * The lenient decoding of a counted source into a buffer that holds a unit
 * for every byte (so that no step checks the room). Returns the end of
 * the result.
 */
template <BulkFn bulk>
UChar *lenientCounted(const uint8_t *s, const uint8_t *limit, UChar *d, UChar *dLimit) {
    while (s < limit) {
        while (limit - s >= 16 && ascii16(s)) {
            widen16(d, s);
            s += 16;
            d += 16;
        }
        bulk(s, limit, d, dLimit);
        if (s >= limit) {
            break;
        }
        uint8_t b = *s++;
        int32_t n = lenientTrailCount(b);
        if (limit - s < n) {
            *d++ = 0xfffd;
            break;
        }
        UChar units[2];
        int32_t m = lenientUnits(b, s, units);
        s += n;
        *d++ = units[0];
        if (m == 2) {
            *d++ = units[1];
        }
    }
    return d;
}

}  // namespace

U_NAMESPACE_BEGIN

UtfPath utfTransformPath() {
    static const UtfPath path = []() {
#if defined(__x86_64__)
        /* AVX2: the CPUID feature bit, and the operating system saving the YMM registers (XCR0 bits 1 and 2). */
        bool avx2 = false;
        bool ssse3 = false;
        unsigned int a = 0, b = 0, c = 0, d = 0;
        if (__get_cpuid(1, &a, &b, &c, &d)) {
            ssse3 = (c & bit_SSSE3) != 0;
        }
        if (ssse3 && (c & bit_OSXSAVE) != 0 && (c & bit_AVX) != 0) {
            unsigned int lo, hi;
            __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
            if ((lo & 6) == 6 && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) != 0) {
                avx2 = true;
            }
        }
        const UtfPath best = avx2 ? UTF_PATH_AVX2 : (ssse3 ? UTF_PATH_SSSE3 : UTF_PATH_SSE2);
        const char *forced = getenv("QEL_UTF_PATH");
        if (forced != nullptr) {
            if (strcmp(forced, "scalar") == 0) {
                return UTF_PATH_SCALAR;
            }
            if (strcmp(forced, "sse2") == 0) {
                return UTF_PATH_SSE2;
            }
            if (strcmp(forced, "ssse3") == 0 && ssse3) {
                return UTF_PATH_SSSE3;
            }
        }
        return best;
#else
        return UTF_PATH_SCALAR;
#endif
    }();
    return path;
}

U_NAMESPACE_END

U_CAPI UChar *U_EXPORT2
u_strFromUTF8WithSub(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const char *src,
                     int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                     UErrorCode *pErrorCode) {
    return fromUtf8(dest, destCapacity, pDestLength, src, srcLength, subchar, pNumSubstitutions,
                    pErrorCode);
}

U_CAPI UChar *U_EXPORT2
u_strFromUTF8(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const char *src,
              int32_t srcLength, UErrorCode *pErrorCode) {
    return fromUtf8(dest, destCapacity, pDestLength, src, srcLength, U_SENTINEL, nullptr, pErrorCode);
}

U_CAPI char *U_EXPORT2
u_strToUTF8WithSub(char *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
                   int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                   UErrorCode *pErrorCode) {
    return toUtf8(dest, destCapacity, pDestLength, src, srcLength, subchar, pNumSubstitutions,
                  pErrorCode);
}

U_CAPI char *U_EXPORT2
u_strToUTF8(char *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
            int32_t srcLength, UErrorCode *pErrorCode) {
    return toUtf8(dest, destCapacity, pDestLength, src, srcLength, U_SENTINEL, nullptr, pErrorCode);
}

U_CAPI UChar *U_EXPORT2
u_strFromUTF8Lenient(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const char *src,
                     int32_t srcLength, UErrorCode *pErrorCode) {
    if (!begin(badBuffers(dest, destCapacity, src, srcLength), nullptr, pErrorCode)) {
        return nullptr;
    }
    const uint8_t *s = reinterpret_cast<const uint8_t *>(src);
    UChar *d = dest;
    int32_t length;
    if (srcLength >= 0) {
        /* Every byte yields at most one unit: with room for srcLength units no check is needed. */
        if (destCapacity < srcLength) {
            if (pDestLength != nullptr) {
                *pDestLength = srcLength;
            }
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            return nullptr;
        }
        /* Well-formed text decodes as the strict conversion decodes it: its bulk loop applies. */
#if defined(__x86_64__)
        switch (qel::utfTransformPath()) {
        case qel::UTF_PATH_AVX2:
            d = lenientCounted<bulkFromUtf8Avx2>(s, s + srcLength, d, limitOf(dest, destCapacity));
            break;
        case qel::UTF_PATH_SSSE3:
            d = lenientCounted<bulkFromUtf8Ssse3>(s, s + srcLength, d, limitOf(dest, destCapacity));
            break;
        case qel::UTF_PATH_SSE2:
            d = lenientCounted<bulkFromUtf8Sse2>(s, s + srcLength, d, limitOf(dest, destCapacity));
            break;
        default:
            d = lenientCounted<bulkFromUtf8>(s, s + srcLength, d, limitOf(dest, destCapacity));
            break;
        }
#else
        d = lenientCounted<bulkFromUtf8>(s, s + srcLength, d, limitOf(dest, destCapacity));
#endif
        length = (int32_t)(d - dest);
    } else {
        UChar *dLimit = limitOf(dest, destCapacity);
        length = 0;
        for (;;) {
            uint8_t b = *s;
            if (b == 0) {
                break;
            }
            ++s;
            int32_t n = lenientTrailCount(b);
            int32_t k = 0;
            while (k < n && s[k] != 0) {
                ++k;
            }
            UChar units[2];
            int32_t m;
            bool cutOff = k < n;
            if (cutOff) {
                units[0] = 0xfffd;
                m = 1;
            } else {
                m = lenientUnits(b, s, units);
                s += n;
            }
            for (int32_t u = 0; u < m; ++u, ++length) {
                if (d < dLimit) {
                    *d++ = units[u];
                }
            }
            if (cutOff) {
                break;
            }
        }
    }
    return finish(dest, destCapacity, length, 0, nullptr, pDestLength, pErrorCode);
}

/* ------------------------------------------------------------------ */
/* UTF-32                                                              */
/* ------------------------------------------------------------------ */

namespace {

/* True when the vector paths are taken (any but the scalar one). */
inline bool vectorPath() {
    return qel::utfTransformPath() != qel::UTF_PATH_SCALAR;
}

/*
 * Eight UTF-32 code points to eight UTF-16 units while all are BMP scalar
 * values (s has 8 readable values, d room for 8 units); false, having
 * done nothing, when one is a surrogate or above U+FFFF. Supplementary
 * code points and ill-formed values go to the scalar steps.
 */
inline bool utf32Block8(const UChar32 *&s, UChar *&d) {
#if defined(__x86_64__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 4));
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi32(0xf800), sur = _mm_set1_epi32(0xd800);
    const __m128i bmp = _mm_and_si128(_mm_cmpeq_epi32(_mm_srli_epi32(a, 16), zero),
                                      _mm_cmpeq_epi32(_mm_srli_epi32(b, 16), zero));
    const __m128i surrogate = _mm_or_si128(_mm_cmpeq_epi32(_mm_and_si128(a, top), sur),
                                           _mm_cmpeq_epi32(_mm_and_si128(b, top), sur));
    if (_mm_movemask_epi8(_mm_andnot_si128(surrogate, bmp)) != 0xffff) {
        return false;
    }
    /* packs saturates signed values: move 0..FFFF to -8000..7FFF and back. */
    const __m128i bias32 = _mm_set1_epi32(0x8000);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a, bias32), _mm_sub_epi32(b, bias32));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_add_epi16(packed, _mm_set1_epi16((short)0x8000)));
    s += 8;
    d += 8;
    return true;
#else
    (void)s;
    (void)d;
    return false;
#endif
}

/* Eight UTF-16 units without a surrogate to eight code points (as utf32Block8). */
inline bool utf16To32Block8(const UChar *&s, UChar32 *&d) {
#if defined(__x86_64__)
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const __m128i surrogate =
        _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16((short)0xf800)), _mm_set1_epi16((short)0xd800));
    if (_mm_movemask_epi8(surrogate) != 0) {
        return false;
    }
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi16(u, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 4), _mm_unpackhi_epi16(u, zero));
    s += 8;
    d += 8;
    return true;
#else
    (void)s;
    (void)d;
    return false;
#endif
}

}  // namespace

U_CAPI UChar *U_EXPORT2
u_strFromUTF32WithSub(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const UChar32 *src,
                      int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                      UErrorCode *pErrorCode) {
    if (!beginWithSub(dest, destCapacity, src, srcLength, subchar, pNumSubstitutions, pErrorCode)) {
        return nullptr;
    }
    const UChar32 *s = src, *limit = src + srcLength;
    UChar *d = dest, *dLimit = limitOf(dest, destCapacity);
    int32_t numSubs = 0;
    int32_t length = 0;
    bool writing = true;
    /* Where the vector blocks may start again: after the block they left to the scalar steps. */
    const UChar32 *resume = vectorPath() ? s : limit;
    while (s < limit) {
        if (s >= resume && writing) {
            const UChar *before = d;
            while (limit - s >= 8 && dLimit - d >= 8 && utf32Block8(s, d)) {
            }
            length += (int32_t)(d - before);
            if (s >= limit) {
                break;
            }
            resume = limit - s > 8 ? s + 8 : limit;
        }
        UChar32 c = *s++;
        if (((uint32_t)c > 0x10ffff || U_IS_SURROGATE(c)) &&
            !substitute(subchar, numSubs, c, pErrorCode)) {
            return nullptr;
        }
        int32_t n = U16_LENGTH(c);
        if (writing && dLimit - d >= n) {
            if (n == 1) {
                *d++ = (UChar)c;
            } else {
                d[0] = U16_LEAD(c);
                d[1] = U16_TRAIL(c);
                d += 2;
            }
        } else {
            writing = false;
        }
        length += n;
    }
    return finish(dest, destCapacity, length, numSubs, pNumSubstitutions, pDestLength, pErrorCode);
}

U_CAPI UChar *U_EXPORT2
u_strFromUTF32(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const UChar32 *src,
               int32_t srcLength, UErrorCode *pErrorCode) {
    return u_strFromUTF32WithSub(dest, destCapacity, pDestLength, src, srcLength, U_SENTINEL,
                                 nullptr, pErrorCode);
}

U_CAPI UChar32 *U_EXPORT2
u_strToUTF32WithSub(UChar32 *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
                    int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                    UErrorCode *pErrorCode) {
    if (!beginWithSub(dest, destCapacity, src, srcLength, subchar, pNumSubstitutions, pErrorCode)) {
        return nullptr;
    }
    const UChar *s = src, *limit = src + srcLength;
    UChar32 *d = dest, *dLimit = limitOf(dest, destCapacity);
    int32_t numSubs = 0;
    int32_t length = 0;
    /* Where the vector blocks may start again: after the block they left to the scalar steps. */
    const UChar *resume = vectorPath() ? s : limit;
    while (s < limit) {
        if (s >= resume) {
            const UChar32 *before = d;
            while (limit - s >= 8 && dLimit - d >= 8 && utf16To32Block8(s, d)) {
            }
            length += (int32_t)(d - before);
            if (s >= limit) {
                break;
            }
            resume = limit - s > 8 ? s + 8 : limit;
        }
        UChar32 c = nextUtf16(s, limit);
        if (c < 0 && !substitute(subchar, numSubs, c, pErrorCode)) {
            return nullptr;
        }
        if (d < dLimit) {
            *d++ = c;
        }
        ++length;
    }
    return finish(dest, destCapacity, length, numSubs, pNumSubstitutions, pDestLength, pErrorCode);
}

U_CAPI UChar32 *U_EXPORT2
u_strToUTF32(UChar32 *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
             int32_t srcLength, UErrorCode *pErrorCode) {
    return u_strToUTF32WithSub(dest, destCapacity, pDestLength, src, srcLength, U_SENTINEL, nullptr,
                               pErrorCode);
}

/* ------------------------------------------------------------------ */
/* Modified UTF-8                                                      */
/* ------------------------------------------------------------------ */

namespace {

/* Bytes of one UTF-16 unit in modified UTF-8. */
inline int32_t javaLength(UChar32 u) {
    return (u >= 1 && u <= 0x7f) ? 1 : (u <= 0x7ff ? 2 : 3);
}

/* One UTF-16 unit as modified UTF-8 writes it, in javaLength(u) bytes: U+0000 takes two. */
inline void putJava(uint8_t *&d, uint32_t u) {
    if (u >= 1 && u <= 0x7f) {
        *d++ = (uint8_t)u;
    } else if (u <= 0x7ff) {
        putTwoBytes(d, u);
    } else {
        putThreeBytes(d, u);
    }
}

/* True when the path has the shuffled blocks (SSSE3, AVX2). */
inline bool shuffledPath() {
    const qel::UtfPath path = qel::utfTransformPath();
    return path == qel::UTF_PATH_SSSE3 || path == qel::UTF_PATH_AVX2;
}

#if defined(__x86_64__)
/*
 * Blocks of sixteen units into modified UTF-8: a block without U+0000
 * (two bytes here) and without surrogates (three bytes each here) encodes
 * as in UTF-8, so the UTF-8 blocks and their bounds apply.
 */
__attribute__((target("ssse3"))) void javaBlocks(const UChar *&s, const UChar *limit, uint8_t *&d, uint8_t *dLimit) {
    while (limit - s >= 32 && dLimit - d >= 64) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i nul = _mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s)), zero),
                                         _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 8)), zero));
        if (_mm_movemask_epi8(nul) != 0 || !utf16Block16Ssse3(s, d)) {
            break;
        }
    }
}
#endif

template <typename D, typename S>
inline bool badJavaBuffers(const D *dest, int32_t destCapacity, const S *src, int32_t srcLength) {
    return (src == nullptr && srcLength != 0) || srcLength < -1 ||
           (dest == nullptr && destCapacity != 0) || destCapacity < 0;
}

}  // namespace

U_CAPI char *U_EXPORT2
u_strToJavaModifiedUTF8(char *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
                        int32_t srcLength, UErrorCode *pErrorCode) {
    if (!begin(badJavaBuffers(dest, destCapacity, src, srcLength), src, srcLength, nullptr,
               pErrorCode)) {
        return nullptr;
    }
    const UChar *s = src, *limit = limitOf(src, srcLength);
    uint8_t *d = reinterpret_cast<uint8_t *>(dest);
    uint8_t *dLimit = limitOf(d, destCapacity);
    int32_t pending = 0;
    const bool shuffled = shuffledPath();
    while (s < limit) {
#if defined(__x86_64__)
        if (shuffled) {
            javaBlocks(s, limit, d, dLimit);
        }
#endif
        while (limit - s >= 16 && dLimit - d >= 16 && ascii16(s)) {
            /* U+0000 also passes this test: it must take two bytes. */
            bool hasNul = false;
            for (int k = 0; k < 16; ++k) {
                hasNul |= s[k] == 0;
            }
            if (hasNul) {
                break;
            }
            for (int k = 0; k < 16; ++k) {
                d[k] = (uint8_t)s[k];
            }
            s += 16;
            d += 16;
        }
        /* Bulk: every unit takes at most 3 bytes (a few before the next vector block). */
        ptrdiff_t count = (dLimit - d) / 3;
        if (limit - s < count) {
            count = limit - s;
        }
        if (shuffled && count > 16) {
            count = 16;
        }
        for (; count > 0; --count) {
            putJava(d, *s++);
        }
        if (s >= limit) {
            break;
        }
        UChar32 u = *s;
        int32_t n = javaLength(u);
        if (dLimit - d < n) {
            pending = n;
            ++s;
            break;
        }
        ++s;
        putJava(d, (uint32_t)u);
    }
    int32_t length = (int32_t)(d - reinterpret_cast<uint8_t *>(dest)) + pending;
    while (s < limit) {
        length += javaLength(*s++);
    }
    return finish(dest, destCapacity, length, 0, nullptr, pDestLength, pErrorCode);
}

namespace {

/*
 * One character of modified UTF-8 (s < limit): the value of a one-, two-
 * or three-byte form without shortest-form or surrogate checks, or -1 with
 * s past the bytes the strict decoder would skip.
 */
inline UChar32 nextJava(const uint8_t *&s, const uint8_t *limit) {
    UChar32 c = *s++;
    if (c < 0x80) {
        return c;
    }
    if (c >= 0xc0 && c <= 0xdf) {
        if (s < limit && U8_IS_TRAIL(*s)) {
            return ((c & 0x1f) << 6) | (*s++ & 0x3f);
        }
    } else if (c >= 0xe0 && c <= 0xef) {
        if (limit - s >= 2 && U8_IS_TRAIL(s[0]) && U8_IS_TRAIL(s[1])) {
            c = ((c & 0xf) << 12) | ((s[0] & 0x3f) << 6) | (s[1] & 0x3f);
            s += 2;
            return c;
        }
    }
    nextUtf8Slow(s, limit, c);
    return -1;
}

/*
 * The bulk loop of modified UTF-8: every character takes at most 3 bytes
 * and gives 1 unit, so a third of the source (or the room, if less) needs
 * no bound check (and at most `most` characters are taken). Stops at
 * anything else (a four-byte form, an ill-formed sequence), which nextJava
 * takes; true when it took all it could.
 */
inline bool javaRun(const uint8_t *&src, const uint8_t *limit, UChar *&dst, UChar *dLimit, ptrdiff_t most) {
    const uint8_t *s = src;
    UChar *d = dst;
    ptrdiff_t count = (limit - s) / 3;
    if (dLimit - d < count) {
        count = dLimit - d;
    }
    if (count > most) {
        count = most;
    }
    for (; count > 0; --count) {
        uint8_t b = *s;
        if (b < 0x80) {
            *d++ = b;
            ++s;
        } else if (b >= 0xc0 && b <= 0xdf && U8_IS_TRAIL(s[1])) {
            *d++ = (UChar)(((b & 0x1f) << 6) | (s[1] & 0x3f));
            s += 2;
        } else if (b >= 0xe0 && b <= 0xef && U8_IS_TRAIL(s[1]) && U8_IS_TRAIL(s[2])) {
            *d++ = (UChar)(((b & 0xf) << 12) | ((s[1] & 0x3f) << 6) | (s[2] & 0x3f));
            s += 3;
        } else {
            break;
        }
    }
    src = s;
    dst = d;
    return count == 0;
}

inline void bulkFromJava(const uint8_t *&src, const uint8_t *limit, UChar *&dst, UChar *dLimit) {
    javaRun(src, limit, dst, dLimit, PTRDIFF_MAX);
}

#if defined(__x86_64__)
/*
 * The bulk loop of modified UTF-8 on the shuffled paths: a block that is
 * well-formed UTF-8 of one to three bytes decodes the same here, so the
 * UTF-8 blocks take it; sixteen characters of the steps above take any
 * other, then the blocks are tried again.
 */
__attribute__((target("ssse3"))) void bulkFromJavaSsse3(const uint8_t *&src, const uint8_t *limit, UChar *&dst,
                                                        UChar *dLimit) {
    const uint8_t *s = src;
    UChar *d = dst;
    while (limit - s >= 16 + kScratchCover && dLimit - d >= 16) {
        if (utf8Block16Ssse3(s, d)) {
            continue;
        }
        if (!javaRun(s, limit, d, dLimit, 16)) {
            break;
        }
    }
    bulkFromJava(s, limit, d, dLimit);
    src = s;
    dst = d;
}

/* As bulkFromJavaSsse3 with the 32-byte blocks of the AVX2 path. */
__attribute__((target("avx2"))) void bulkFromJavaAvx2(const uint8_t *&src, const uint8_t *limit, UChar *&dst,
                                                      UChar *dLimit) {
    const uint8_t *s = src;
    UChar *d = dst;
    while (limit - s >= 34 + kScratchCover && dLimit - d >= 32) {
        if (utf8Block32(s, d)) {
            continue;
        }
        if (!javaRun(s, limit, d, dLimit, 16)) {
            break;
        }
    }
    bulkFromJavaSsse3(s, limit, d, dLimit);
    src = s;
    dst = d;
}
#endif

}  // namespace

U_CAPI UChar *U_EXPORT2
u_strFromJavaModifiedUTF8WithSub(UChar *dest, int32_t destCapacity, int32_t *pDestLength,
                                 const char *src, int32_t srcLength, UChar32 subchar,
                                 int32_t *pNumSubstitutions, UErrorCode *pErrorCode) {
    if (!begin(badJavaBuffers(dest, destCapacity, src, srcLength) || badSubchar(subchar), src,
               srcLength, pNumSubstitutions, pErrorCode)) {
        return nullptr;
    }
    const uint8_t *s = reinterpret_cast<const uint8_t *>(src);
#if defined(__x86_64__)
    if (qel::utfTransformPath() == qel::UTF_PATH_AVX2) {
        return toUtf16<nextJava, bulkFromJavaAvx2, countNone>(dest, destCapacity, pDestLength, s,
                                                              limitOf(s, srcLength), subchar, pNumSubstitutions,
                                                              pErrorCode);
    }
    if (shuffledPath()) {
        return toUtf16<nextJava, bulkFromJavaSsse3, countNone>(dest, destCapacity, pDestLength, s,
                                                               limitOf(s, srcLength), subchar, pNumSubstitutions,
                                                               pErrorCode);
    }
#endif
    return toUtf16<nextJava, bulkFromJava, countNone>(dest, destCapacity, pDestLength, s, limitOf(s, srcLength),
                                           subchar, pNumSubstitutions, pErrorCode);
}
