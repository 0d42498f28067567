/*
 * Internal helpers of UnicodeString that stand in for string functions of
 * the library which are not available in this build yet. Each one has the
 * semantics of the library function named in its comment, so callers switch
 * by replacing the call.
 */
#ifndef QEL_UNISTR_IMPL_H
#define QEL_UNISTR_IMPL_H

#include "foundation/cmemory.h"
#include "qel/utf16.h"
#include "qel/utypes.h"

namespace qel_unistr_impl {

// Largest capacity (in units) a heap block may have: its size,
// round_up_16(4 + 2 * (capacity + 1)), must stay within int32_t so that the
// same limits hold with a 32-bit size_t. Anything larger makes the string
// bogus instead of wrapping around to a short block.
constexpr int32_t kMaxCapacity = (INT32_MAX - 4 - 2 - 15) / 2;

/* u_strlen */
static inline int32_t strLen(const UChar *s) {
    if (s == nullptr) {
        return 0;
    }
    const UChar *p = s;
    while (*p != 0) {
        ++p;
    }
    return (int32_t)(p - s);
}

/* the loop of uprv_strCompare with lengths: unit or code point order, result -1, 0, 1 */
static inline int8_t strCompare(const UChar *s1, int32_t len1, const UChar *s2, int32_t len2,
                                UBool codePointOrder) {
    int32_t n = len1 < len2 ? len1 : len2;
    for (int32_t i = 0; i < n; ++i) {
        UChar c1 = s1[i], c2 = s2[i];
        if (c1 != c2) {
            if (codePointOrder && c1 >= 0xd800 && c2 >= 0xd800) {
                /* Move surrogates above U+E000..U+FFFF, as in code point order. */
                if ((c1 <= 0xdbff && i + 1 < len1 && U16_IS_TRAIL(s1[i + 1])) ||
                    (U16_IS_TRAIL(c1) && i > 0 && U16_IS_LEAD(s1[i - 1]))) {
                } else {
                    c1 -= 0x2800;
                }
                if ((c2 <= 0xdbff && i + 1 < len2 && U16_IS_TRAIL(s2[i + 1])) ||
                    (U16_IS_TRAIL(c2) && i > 0 && U16_IS_LEAD(s2[i - 1]))) {
                } else {
                    c2 -= 0x2800;
                }
            }
            return c1 < c2 ? -1 : 1;
        }
    }
    return len1 < len2 ? -1 : (len1 == len2 ? 0 : 1);
}

/* Whether s[i..i+n) matched in s[0..len) splits a surrogate pair at either end. */
static inline UBool splitsPair(const UChar *s, int32_t len, int32_t i, int32_t n) {
    return (i > 0 && U16_IS_TRAIL(s[i]) && U16_IS_LEAD(s[i - 1])) ||
           (i + n < len && U16_IS_LEAD(s[i + n - 1]) && U16_IS_TRAIL(s[i + n]));
}

/* u_strFindFirst with lengths */
static inline const UChar *strFindFirst(const UChar *s, int32_t len, const UChar *sub, int32_t subLen) {
    for (int32_t i = 0; i + subLen <= len; ++i) {
        if (s[i] == sub[0] && uprv_memcmp(s + i, sub, (size_t)subLen * 2) == 0 && !splitsPair(s, len, i, subLen)) {
            return s + i;
        }
    }
    return nullptr;
}

/* u_strFindLast with lengths */
static inline const UChar *strFindLast(const UChar *s, int32_t len, const UChar *sub, int32_t subLen) {
    for (int32_t i = len - subLen; i >= 0; --i) {
        if (s[i] == sub[0] && uprv_memcmp(s + i, sub, (size_t)subLen * 2) == 0 && !splitsPair(s, len, i, subLen)) {
            return s + i;
        }
    }
    return nullptr;
}

/* u_memchr / u_memrchr: a surrogate unit matches only where it is unpaired */
static inline const UChar *memChr(const UChar *s, UChar c, int32_t count, UBool last) {
    for (int32_t k = 0; k < count; ++k) {
        int32_t i = last ? count - 1 - k : k;
        if (s[i] == c && (!U16_IS_SURROGATE(c) || !splitsPair(s, count, i, 1))) {
            return s + i;
        }
    }
    return nullptr;
}

/* u_memchr32 / u_memrchr32 */
static inline const UChar *memChr32(const UChar *s, UChar32 c, int32_t count, UBool last) {
    if ((uint32_t)c <= 0xffff) {
        return memChr(s, (UChar)c, count, last);
    }
    if ((uint32_t)c > 0x10ffff) {
        return nullptr;
    }
    UChar pair[2] = {U16_LEAD(c), U16_TRAIL(c)};
    return last ? strFindLast(s, count, pair, 2) : strFindFirst(s, count, pair, 2);
}

/* u_countChar32 */
static inline int32_t countChar32(const UChar *s, int32_t len) {
    int32_t n = 0;
    for (int32_t i = 0; i < len; ++i, ++n) {
        if (U16_IS_LEAD(s[i]) && i + 1 < len && U16_IS_TRAIL(s[i + 1])) {
            ++i;
        }
    }
    return n;
}

/* u_strHasMoreChar32Than with a length */
static inline UBool hasMoreChar32Than(const UChar *s, int32_t len, int32_t number) {
    if (number < 0) {
        return TRUE;
    }
    return countChar32(s, len) > number;
}

/* uhash_hashUCharsN: samples about 32 units of long strings */
static inline int32_t hashUCharsN(const UChar *s, int32_t len) {
    uint32_t hash = 0;
    if (s != nullptr && len > 0) {
        int32_t step = ((len - 32) / 32) + 1;
        for (int32_t i = 0; i < len; i += step) {
            hash = hash * 37u + s[i];
        }
    }
    return (int32_t)hash;
}

/* The character reader of u_unescapeAt. */
typedef UChar (*UnescapeCharAt)(int32_t offset, void *context);

static inline int32_t hexValue(UChar c) {
    if (c >= 0x30 && c <= 0x39) {
        return c - 0x30;
    }
    if (c >= 0x41 && c <= 0x46) {
        return c - 0x41 + 10;
    }
    if (c >= 0x61 && c <= 0x66) {
        return c - 0x61 + 10;
    }
    return -1;
}

/* u_unescapeAt: decodes the escape after a backslash at *offset; -1 and
   *offset unchanged when it is invalid. */
static inline UChar32 unescapeAt(UnescapeCharAt charAt, int32_t *offset, int32_t length, void *context) {
    int32_t start = *offset;
    if (start < 0 || start >= length) {
        return -1;
    }
    int32_t pos = start;
    UChar32 c = charAt(pos++, context);
    int32_t minDig = 0, maxDig = 0, bitsPerDigit = 4;
    UBool braces = FALSE;
    switch (c) {
    case 0x75: /* u */
        minDig = maxDig = 4;
        break;
    case 0x55: /* U */
        minDig = maxDig = 8;
        break;
    case 0x78: /* x */
        minDig = 1;
        if (pos < length && charAt(pos, context) == 0x7b) {
            ++pos;
            braces = TRUE;
            maxDig = 8;
        } else {
            maxDig = 2;
        }
        break;
    default:
        if (c >= 0x30 && c <= 0x37) {
            minDig = 1;
            maxDig = 3;
            bitsPerDigit = 3;
            --pos; /* the first octal digit is part of the value */
        }
        break;
    }
    if (minDig != 0) {
        UChar32 result = 0;
        int32_t n = 0;
        while (pos < length && n < maxDig) {
            UChar u = charAt(pos, context);
            int32_t d = bitsPerDigit == 3 ? ((u >= 0x30 && u <= 0x37) ? u - 0x30 : -1) : hexValue(u);
            if (d < 0) {
                break;
            }
            result = (result << bitsPerDigit) | d;
            ++n;
            ++pos;
        }
        if (n < minDig) {
            return -1;
        }
        if (braces) {
            if (pos >= length || charAt(pos, context) != 0x7d) {
                return -1;
            }
            ++pos;
        }
        if (result < 0 || result >= 0x110000) {
            return -1;
        }
        /* An escaped lead surrogate followed by an escaped trail surrogate forms one code point. */
        if (U16_IS_LEAD(result) && pos + 1 < length && charAt(pos, context) == 0x5c) {
            int32_t ahead = pos + 1;
            UChar32 c2 = unescapeAt(charAt, &ahead, length, context);
            if (U16_IS_TRAIL(c2)) {
                pos = ahead;
                result = U16_GET_SUPPLEMENTARY(result, c2);
            }
        }
        *offset = pos;
        return result;
    }
    /* C control escapes: \a \b \e \f \n \r \t \v */
    static const UChar kControls[] = {0x61, 7, 0x62, 8, 0x65, 0x1b, 0x66, 0xc, 0x6e, 0xa, 0x72, 0xd, 0x74, 9, 0x76, 0xb};
    for (int32_t i = 0; i < 16; i += 2) {
        if (c == kControls[i]) {
            *offset = pos;
            return kControls[i + 1];
        }
    }
    /* \cX: the control character X & 0x1F */
    if (c == 0x63 && pos < length) {
        UChar32 x = charAt(pos++, context);
        if (U16_IS_LEAD(x) && pos < length && U16_IS_TRAIL(charAt(pos, context))) {
            x = U16_GET_SUPPLEMENTARY(x, charAt(pos, context));
            ++pos;
        }
        *offset = pos;
        return x & 0x1f;
    }
    /* Any other character stands for itself. */
    if (U16_IS_LEAD(c) && pos < length) {
        UChar c2 = charAt(pos, context);
        if (U16_IS_TRAIL(c2)) {
            ++pos;
            c = U16_GET_SUPPLEMENTARY(c, c2);
        }
    }
    *offset = pos;
    return c;
}

}  // namespace qel_unistr_impl

#endif /* QEL_UNISTR_IMPL_H */
