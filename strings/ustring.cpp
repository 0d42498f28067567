/*
 * The u_str and u_mem string functions.
 */
#include "qel/ustring.h"

#include "foundation/cmemory.h"
#include "foundation/uinvchar.h"
#include "qel/utf16.h"
#include "strings/ustr_cmp.h"

namespace {

/*
 * True when the match [match, matchLimit) in [start, limit) does not split a
 * surrogate pair: it must not begin on a trail surrogate preceded by a lead,
 * nor end on a lead surrogate followed by a trail. limit is null for a
 * NUL-terminated text (whose terminator is never a trail surrogate).
 */
inline bool isMatchAtCPBoundary(const UChar *start, const UChar *match, const UChar *matchLimit,
                                const UChar *limit) {
    if (U16_IS_TRAIL(*match) && start != match && U16_IS_LEAD(*(match - 1))) {
        return false;  // the match begins on the second half of a pair
    }
    if (U16_IS_LEAD(*(matchLimit - 1)) && matchLimit != limit && U16_IS_TRAIL(*matchLimit)) {
        return false;  // the match ends on the first half of a pair
    }
    return true;
}

/*
 * The index of the first code point of string that is in matchSet
 * (polarity true) or not in it (polarity false); the length of string when
 * there is none, with *found false.
 *
 * The set is split once: its leading units before the first surrogate are
 * BMP code points and are compared as units; the rest is read by code points
 * and is the only part that can hold a supplementary code point or an
 * unpaired surrogate.
 */
int32_t matchFromSet(const UChar *string, const UChar *matchSet, bool polarity, bool *found) {
    int32_t matchBMPLen = 0;
    UChar c;
    while ((c = matchSet[matchBMPLen]) != 0 && U16_IS_SINGLE(c)) {
        ++matchBMPLen;
    }
    int32_t matchLen = matchBMPLen;
    while (matchSet[matchLen] != 0) {
        ++matchLen;
    }

    int32_t strItr = 0;
    while ((c = string[strItr]) != 0) {
        int32_t cpStart = strItr++;
        bool inSet = false;
        if (U16_IS_SINGLE(c)) {
            for (int32_t i = 0; i < matchLen; ++i) {
                if (c == matchSet[i]) {
                    inSet = true;
                    break;
                }
            }
        } else {
            UChar32 stringCh = c;
            UChar c2;
            if (U16_IS_SURROGATE_LEAD(c) && U16_IS_TRAIL(c2 = string[strItr])) {
                ++strItr;
                stringCh = U16_GET_SUPPLEMENTARY(c, c2);
            }
            for (int32_t i = matchBMPLen; i < matchLen;) {
                UChar32 matchCh = matchSet[i++];
                if (U16_IS_LEAD(matchCh) && i < matchLen && U16_IS_TRAIL(matchSet[i])) {
                    matchCh = U16_GET_SUPPLEMENTARY(matchCh, matchSet[i]);
                    ++i;
                }
                if (stringCh == matchCh) {
                    inSet = true;
                    break;
                }
            }
        }
        if (inSet == polarity) {
            *found = true;
            return cpStart;
        }
    }
    *found = false;
    return strItr;
}

/* Supplies one unit of an invariant-character string to u_unescapeAt. */
UChar charPtrCharAt(int32_t offset, void *context) {
    UChar c16;
    u_charsToUChars(static_cast<const char *>(context) + offset, &c16, 1);
    return c16;
}

/* Widens srcLen invariant characters into dest as far as destCapacity allows. */
void appendUChars(UChar *dest, int32_t destCapacity, const char *src, int32_t srcLen) {
    if (destCapacity < 0) {
        destCapacity = 0;
    }
    if (srcLen > destCapacity) {
        srcLen = destCapacity;
    }
    u_charsToUChars(src, dest, srcLen);
}

inline int8_t digit8(UChar c) {
    return (c >= u'0' && c <= u'7') ? (int8_t)(c - u'0') : (int8_t)-1;
}

inline int8_t digit16(UChar c) {
    if (c >= u'0' && c <= u'9') {
        return (int8_t)(c - u'0');
    }
    if (c >= u'A' && c <= u'F') {
        return (int8_t)(c - (u'A' - 10));
    }
    if (c >= u'a' && c <= u'f') {
        return (int8_t)(c - (u'a' - 10));
    }
    return -1;
}

/* The single-character escapes, sorted by the escape letter. */
constexpr UChar UNESCAPE_MAP[] = {
    u'a', 0x07, u'b', 0x08, u'e', 0x1b, u'f', 0x0c,
    u'n', 0x0a, u'r', 0x0d, u't', 0x09, u'v', 0x0b,
};

}  // namespace

/* Lengths, copying, appending -------------------------------------- */

/* u_strlen is defined in foundation/ustrlen.cpp: the hash table and the
   invariant-character comparisons below this layer need it too. */

U_CAPI int32_t U_EXPORT2 u_countChar32(const UChar *s, int32_t length) {
    if (s == nullptr || length < -1) {
        return 0;
    }
    int32_t count = 0;
    if (length >= 0) {
        while (length > 0) {
            ++count;
            if (U16_IS_LEAD(*s) && length >= 2 && U16_IS_TRAIL(*(s + 1))) {
                s += 2;
                length -= 2;
            } else {
                ++s;
                --length;
            }
        }
    } else {
        UChar c;
        while ((c = *s++) != 0) {
            ++count;
            if (U16_IS_LEAD(c) && U16_IS_TRAIL(*s)) {
                ++s;
            }
        }
    }
    return count;
}

U_CAPI UBool U_EXPORT2 u_strHasMoreChar32Than(const UChar *s, int32_t length, int32_t number) {
    if (number < 0) {
        return TRUE;
    }
    if (s == nullptr || length < -1) {
        return FALSE;
    }
    if (length == -1) {
        UChar c;
        for (;;) {
            if ((c = *s++) == 0) {
                return FALSE;
            }
            if (number == 0) {
                return TRUE;
            }
            if (U16_IS_LEAD(c) && U16_IS_TRAIL(*s)) {
                ++s;
            }
            --number;
        }
    }
    // Each code point takes at most two units, so s holds at least
    // ceil(length / 2) of them.
    if (length - length / 2 > number) {
        return TRUE;
    }
    // length - number: how many more units than requested code points there
    // are; each pair uses up one of them.
    int32_t maxSupplementary = length - number;
    if (maxSupplementary <= 0) {
        return FALSE;
    }
    const UChar *limit = s + length;
    for (;;) {
        if (s == limit) {
            return FALSE;
        }
        if (number == 0) {
            return TRUE;
        }
        if (U16_IS_LEAD(*s++) && s != limit && U16_IS_TRAIL(*s)) {
            ++s;
            if (--maxSupplementary <= 0) {
                return FALSE;  // too many pairs: too few code points
            }
        }
        --number;
    }
}

U_CAPI UChar *U_EXPORT2 u_strcat(UChar *dst, const UChar *src) {
    UChar *anchor = dst;
    while (*dst != 0) {
        ++dst;
    }
    while ((*(dst++) = *(src++)) != 0) {
    }
    return anchor;
}

U_CAPI UChar *U_EXPORT2 u_strncat(UChar *dst, const UChar *src, int32_t n) {
    if (n <= 0) {
        return dst;
    }
    UChar *anchor = dst;
    while (*dst != 0) {
        ++dst;
    }
    while ((*dst = *src) != 0) {
        ++dst;
        if (--n == 0) {
            *dst = 0;
            break;
        }
        ++src;
    }
    return anchor;
}

U_CAPI UChar *U_EXPORT2 u_strcpy(UChar *dst, const UChar *src) {
    UChar *anchor = dst;
    while ((*(dst++) = *(src++)) != 0) {
    }
    return anchor;
}

U_CAPI UChar *U_EXPORT2 u_strncpy(UChar *dst, const UChar *src, int32_t n) {
    UChar *anchor = dst;
    while (n > 0 && (*(dst++) = *(src++)) != 0) {
        --n;
    }
    return anchor;
}

U_CAPI UChar *U_EXPORT2 u_memcpy(UChar *dest, const UChar *src, int32_t count) {
    if (count > 0) {
        uprv_memcpy(dest, src, (size_t)count * U_SIZEOF_UCHAR);
    }
    return dest;
}

U_CAPI UChar *U_EXPORT2 u_memmove(UChar *dest, const UChar *src, int32_t count) {
    if (count > 0) {
        uprv_memmove(dest, src, (size_t)count * U_SIZEOF_UCHAR);
    }
    return dest;
}

U_CAPI UChar *U_EXPORT2 u_memset(UChar *dest, UChar c, int32_t count) {
    if (count > 0) {
        UChar *limit = dest + count;
        for (UChar *p = dest; p < limit; ++p) {
            *p = c;
        }
    }
    return dest;
}

/* Comparison ------------------------------------------------------- */

U_CAPI int32_t U_EXPORT2 u_strcmp(const UChar *s1, const UChar *s2) {
    UChar c1, c2;
    for (;;) {
        c1 = *s1++;
        c2 = *s2++;
        if (c1 != c2 || c1 == 0) {
            break;
        }
    }
    return (int32_t)c1 - (int32_t)c2;
}

U_CAPI int32_t U_EXPORT2 u_strncmp(const UChar *s1, const UChar *s2, int32_t n) {
    if (n <= 0) {
        return 0;
    }
    for (;;) {
        int32_t rc = (int32_t)*s1 - (int32_t)*s2;
        if (rc != 0 || *s1 == 0 || --n == 0) {
            return rc;
        }
        ++s1;
        ++s2;
    }
}

U_CAPI int32_t U_EXPORT2 u_memcmp(const UChar *buf1, const UChar *buf2, int32_t count) {
    if (count > 0) {
        const UChar *limit = buf1 + count;
        while (buf1 < limit) {
            int32_t result = (int32_t)*buf1 - (int32_t)*buf2;
            if (result != 0) {
                return result;
            }
            ++buf1;
            ++buf2;
        }
    }
    return 0;
}

U_CFUNC_HIDDEN int32_t uprv_strCompare(const UChar *s1, int32_t length1, const UChar *s2,
                                       int32_t length2, UBool strncmpStyle, UBool codePointOrder) {
    const UChar *start1 = s1, *start2 = s2;
    const UChar *limit1, *limit2;
    UChar c1, c2;

    if (length1 < 0 && length2 < 0) {
        // Both NUL-terminated.
        if (s1 == s2) {
            return 0;
        }
        for (;;) {
            c1 = *s1;
            c2 = *s2;
            if (c1 != c2) {
                break;
            }
            if (c1 == 0) {
                return 0;
            }
            ++s1;
            ++s2;
        }
        // The differing units are not NUL, so their neighbours are in range.
        limit1 = limit2 = nullptr;
    } else if (strncmpStyle) {
        // length1 limits both strings.
        if (s1 == s2) {
            return 0;
        }
        limit1 = start1 + length1;
        for (;;) {
            if (s1 == limit1) {
                return 0;
            }
            c1 = *s1;
            c2 = *s2;
            if (c1 != c2) {
                break;
            }
            if (c1 == 0) {
                return 0;
            }
            ++s1;
            ++s2;
        }
        limit2 = start2 + length1;
    } else {
        if (length1 < 0) {
            length1 = u_strlen(s1);
        }
        if (length2 < 0) {
            length2 = u_strlen(s2);
        }
        int32_t lengthResult;
        if (length1 < length2) {
            lengthResult = -1;
            limit1 = start1 + length1;
        } else if (length1 == length2) {
            lengthResult = 0;
            limit1 = start1 + length1;
        } else {
            lengthResult = 1;
            limit1 = start1 + length2;
        }
        if (s1 == s2) {
            return lengthResult;
        }
        for (;;) {
            if (s1 == limit1) {
                return lengthResult;
            }
            c1 = *s1;
            c2 = *s2;
            if (c1 != c2) {
                break;
            }
            ++s1;
            ++s2;
        }
        limit1 = start1 + length1;
        limit2 = start2 + length2;
    }

    if (c1 >= 0xd800 && c2 >= 0xd800 && codePointOrder) {
        // Code point order differs from code unit order only here: a unit
        // that is not part of a pair (U+E000..U+FFFF or an unpaired
        // surrogate) moves below all surrogates, so that pairs, which stand
        // for code points above U+FFFF, sort last.
        if ((c1 <= 0xdbff && (s1 + 1) != limit1 && U16_IS_TRAIL(*(s1 + 1))) ||
            (U16_IS_TRAIL(c1) && start1 != s1 && U16_IS_LEAD(*(s1 - 1)))) {
            // part of a pair: stays above 0xd800
        } else {
            c1 = (UChar)(c1 - 0x2800);
        }
        if ((c2 <= 0xdbff && (s2 + 1) != limit2 && U16_IS_TRAIL(*(s2 + 1))) ||
            (U16_IS_TRAIL(c2) && start2 != s2 && U16_IS_LEAD(*(s2 - 1)))) {
            // part of a pair
        } else {
            c2 = (UChar)(c2 - 0x2800);
        }
    }
    return (int32_t)c1 - (int32_t)c2;
}

U_CAPI int32_t U_EXPORT2 u_strCompare(const UChar *s1, int32_t length1, const UChar *s2,
                                      int32_t length2, UBool codePointOrder) {
    if (s1 == nullptr || length1 < -1 || s2 == nullptr || length2 < -1) {
        return 0;
    }
    return uprv_strCompare(s1, length1, s2, length2, FALSE, codePointOrder);
}

U_CAPI int32_t U_EXPORT2 u_strcmpCodePointOrder(const UChar *s1, const UChar *s2) {
    return uprv_strCompare(s1, -1, s2, -1, FALSE, TRUE);
}

U_CAPI int32_t U_EXPORT2 u_strncmpCodePointOrder(const UChar *s1, const UChar *s2, int32_t n) {
    return uprv_strCompare(s1, n, s2, n, TRUE, TRUE);
}

U_CAPI int32_t U_EXPORT2 u_memcmpCodePointOrder(const UChar *s1, const UChar *s2, int32_t count) {
    // A negative count must not turn the counted arrays into NUL-terminated
    // strings: they need not contain a NUL at all.
    if (count <= 0) {
        return 0;
    }
    return uprv_strCompare(s1, count, s2, count, FALSE, TRUE);
}

/* Searching for units and code points ------------------------------ */

U_CAPI UChar *U_EXPORT2 u_strchr(const UChar *s, UChar c) {
    if (U16_IS_SURROGATE(c)) {
        // Only an unpaired surrogate is a match.
        return u_strFindFirst(s, -1, &c, 1);
    }
    UChar cs;
    for (;;) {
        if ((cs = *s) == c) {
            return const_cast<UChar *>(s);
        }
        if (cs == 0) {
            return nullptr;
        }
        ++s;
    }
}

U_CAPI UChar *U_EXPORT2 u_memchr(const UChar *s, UChar c, int32_t count) {
    if (count <= 0) {
        return nullptr;
    }
    if (U16_IS_SURROGATE(c)) {
        return u_strFindFirst(s, count, &c, 1);
    }
    const UChar *limit = s + count;
    do {
        if (*s == c) {
            return const_cast<UChar *>(s);
        }
    } while (++s != limit);
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strchr32(const UChar *s, UChar32 c) {
    if ((uint32_t)c <= 0xffff) {
        return u_strchr(s, (UChar)c);
    }
    if ((uint32_t)c > 0x10ffff) {
        return nullptr;
    }
    UChar cs, lead = U16_LEAD(c), trail = U16_TRAIL(c);
    while ((cs = *s++) != 0) {
        if (cs == lead && *s == trail) {
            return const_cast<UChar *>(s - 1);
        }
    }
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_memchr32(const UChar *s, UChar32 c, int32_t count) {
    if ((uint32_t)c <= 0xffff) {
        return u_memchr(s, (UChar)c, count);
    }
    if (count < 2 || (uint32_t)c > 0x10ffff) {
        return nullptr;
    }
    const UChar *limit = s + count - 1;
    UChar lead = U16_LEAD(c), trail = U16_TRAIL(c);
    do {
        if (*s == lead && *(s + 1) == trail) {
            return const_cast<UChar *>(s);
        }
    } while (++s != limit);
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strrchr(const UChar *s, UChar c) {
    if (U16_IS_SURROGATE(c)) {
        return u_strFindLast(s, -1, &c, 1);
    }
    const UChar *result = nullptr;
    UChar cs;
    for (;;) {
        if ((cs = *s) == c) {
            result = s;
        }
        if (cs == 0) {
            return const_cast<UChar *>(result);
        }
        ++s;
    }
}

U_CAPI UChar *U_EXPORT2 u_memrchr(const UChar *s, UChar c, int32_t count) {
    if (count <= 0) {
        return nullptr;
    }
    if (U16_IS_SURROGATE(c)) {
        return u_strFindLast(s, count, &c, 1);
    }
    const UChar *limit = s + count;
    do {
        if (*(--limit) == c) {
            return const_cast<UChar *>(limit);
        }
    } while (s != limit);
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strrchr32(const UChar *s, UChar32 c) {
    if ((uint32_t)c <= 0xffff) {
        return u_strrchr(s, (UChar)c);
    }
    if ((uint32_t)c > 0x10ffff) {
        return nullptr;
    }
    const UChar *result = nullptr;
    UChar cs, lead = U16_LEAD(c), trail = U16_TRAIL(c);
    while ((cs = *s++) != 0) {
        if (cs == lead && *s == trail) {
            result = s - 1;
        }
    }
    return const_cast<UChar *>(result);
}

U_CAPI UChar *U_EXPORT2 u_memrchr32(const UChar *s, UChar32 c, int32_t count) {
    if ((uint32_t)c <= 0xffff) {
        return u_memrchr(s, (UChar)c, count);
    }
    if (count < 2 || (uint32_t)c > 0x10ffff) {
        return nullptr;
    }
    const UChar *limit = s + count - 1;
    UChar lead = U16_LEAD(c), trail = U16_TRAIL(c);
    do {
        if (*limit == trail && *(limit - 1) == lead) {
            return const_cast<UChar *>(limit - 1);
        }
    } while (s != --limit);
    return nullptr;
}

/* Substring search ------------------------------------------------- */

U_CAPI UChar *U_EXPORT2 u_strFindFirst(const UChar *s, int32_t length, const UChar *sub,
                                       int32_t subLength) {
    if (sub == nullptr || subLength < -1) {
        // No substring is taken as the empty one, which matches at the start
        // (checked before s, so even a null s is returned as it is).
        return const_cast<UChar *>(s);
    }
    if (s == nullptr || length < -1) {
        return nullptr;
    }

    const UChar *start = s;
    const UChar *p, *q;
    UChar c, cs;

    if (length < 0 && subLength < 0) {
        // Both NUL-terminated.
        if ((cs = *sub++) == 0) {
            return const_cast<UChar *>(s);
        }
        if (*sub == 0 && !U16_IS_SURROGATE(cs)) {
            return u_strchr(s, cs);
        }
        while ((c = *s++) != 0) {
            if (c == cs) {
                p = s;
                q = sub;
                for (;;) {
                    UChar cq;
                    if ((cq = *q) == 0) {
                        if (isMatchAtCPBoundary(start, s - 1, p, nullptr)) {
                            return const_cast<UChar *>(s - 1);
                        }
                        break;  // the match would split a pair
                    }
                    if ((c = *p) == 0) {
                        return nullptr;  // s ended: no match here or later
                    }
                    if (c != cq) {
                        break;
                    }
                    ++p;
                    ++q;
                }
            }
        }
        return nullptr;
    }

    if (subLength < 0) {
        subLength = u_strlen(sub);
    }
    if (subLength == 0) {
        return const_cast<UChar *>(s);
    }

    cs = *sub++;
    --subLength;
    const UChar *subLimit = sub + subLength;

    if (subLength == 0 && !U16_IS_SURROGATE(cs)) {
        // A single BMP code point.
        return length < 0 ? u_strchr(s, cs) : u_memchr(s, cs, length);
    }

    if (length < 0) {
        // s NUL-terminated, sub counted.
        while ((c = *s++) != 0) {
            if (c == cs) {
                p = s;
                q = sub;
                for (;;) {
                    if (q == subLimit) {
                        if (isMatchAtCPBoundary(start, s - 1, p, nullptr)) {
                            return const_cast<UChar *>(s - 1);
                        }
                        break;
                    }
                    if ((c = *p) == 0) {
                        return nullptr;
                    }
                    if (c != *q) {
                        break;
                    }
                    ++p;
                    ++q;
                }
            }
        }
    } else {
        // s counted; subLength was decremented above.
        if (length <= subLength) {
            return nullptr;
        }
        const UChar *limit = s + length;
        const UChar *preLimit = limit - subLength;  // a match starts before this
        while (s != preLimit) {
            c = *s++;
            if (c == cs) {
                p = s;
                q = sub;
                for (;;) {
                    if (q == subLimit) {
                        if (isMatchAtCPBoundary(start, s - 1, p, limit)) {
                            return const_cast<UChar *>(s - 1);
                        }
                        break;
                    }
                    if (*p != *q) {
                        break;
                    }
                    ++p;
                    ++q;
                }
            }
        }
    }
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strstr(const UChar *s, const UChar *substring) {
    return u_strFindFirst(s, -1, substring, -1);
}

U_CAPI UChar *U_EXPORT2 u_strFindLast(const UChar *s, int32_t length, const UChar *sub,
                                      int32_t subLength) {
    if (sub == nullptr || subLength < -1) {
        return const_cast<UChar *>(s);  // as for u_strFindFirst
    }
    if (s == nullptr || length < -1) {
        return nullptr;
    }

    if (subLength < 0) {
        subLength = u_strlen(sub);
    }
    if (subLength == 0) {
        return const_cast<UChar *>(s);
    }

    // Search for the last unit of sub and compare backwards.
    const UChar *subLimit = sub + subLength;
    UChar cs = *(--subLimit);
    --subLength;

    if (subLength == 0 && !U16_IS_SURROGATE(cs)) {
        return length < 0 ? u_strrchr(s, cs) : u_memrchr(s, cs, length);
    }

    if (length < 0) {
        length = u_strlen(s);
    }
    // subLength was decremented above.
    if (length <= subLength) {
        return nullptr;
    }

    const UChar *start = s;
    const UChar *limit = s + length;
    const UChar *end = limit;
    s += subLength;  // the last unit of a match is at s or later
    while (s != limit) {
        UChar c = *(--limit);
        if (c == cs) {
            const UChar *p = limit;
            const UChar *q = subLimit;
            for (;;) {
                if (q == sub) {
                    if (isMatchAtCPBoundary(start, p, limit + 1, end)) {
                        return const_cast<UChar *>(p);
                    }
                    break;
                }
                if (*(--p) != *(--q)) {
                    break;
                }
            }
        }
    }
    return nullptr;
}

U_CAPI UChar *U_EXPORT2 u_strrstr(const UChar *s, const UChar *substring) {
    return u_strFindLast(s, -1, substring, -1);
}

/* Character sets and tokens ---------------------------------------- */

U_CAPI UChar *U_EXPORT2 u_strpbrk(const UChar *string, const UChar *matchSet) {
    bool found;
    int32_t idx = matchFromSet(string, matchSet, true, &found);
    return found ? const_cast<UChar *>(string + idx) : nullptr;
}

U_CAPI int32_t U_EXPORT2 u_strcspn(const UChar *string, const UChar *matchSet) {
    bool found;
    return matchFromSet(string, matchSet, true, &found);
}

U_CAPI int32_t U_EXPORT2 u_strspn(const UChar *string, const UChar *matchSet) {
    bool found;
    return matchFromSet(string, matchSet, false, &found);
}

U_CAPI UChar *U_EXPORT2 u_strtok_r(UChar *src, const UChar *delim, UChar **saveState) {
    UChar *tokSource;
    if (src != nullptr) {
        tokSource = src;
        *saveState = src;
    } else if (*saveState != nullptr) {
        tokSource = *saveState;
    } else {
        return nullptr;
    }

    tokSource += u_strspn(tokSource, delim);
    if (*tokSource == 0) {
        *saveState = nullptr;  // only delimiters were left
        return nullptr;
    }
    UChar *nextToken = u_strpbrk(tokSource, delim);
    if (nextToken != nullptr) {
        // A delimiter that is a surrogate pair is consumed whole, so the next
        // token does not start with its orphaned trail unit.
        UChar *after = nextToken + 1;
        if (U16_IS_LEAD(*nextToken) && U16_IS_TRAIL(*after)) {
            ++after;
        }
        *nextToken = 0;
        *saveState = after;
    } else {
        *saveState = nullptr;
    }
    return tokSource;
}

/* Escapes ---------------------------------------------------------- */

namespace {

// One escape; joinTrail: an escaped lead surrogate looks at the escape or
// unit after it for a trail. The look-ahead itself never looks further: a
// value it decodes is joined only when it is a trail, and a trail is never a
// lead, so nesting one call per escaped lead (a stack overflow on long runs
// of them) would change nothing.
UChar32 unescapeOne(UNESCAPE_CHAR_AT charAt, int32_t *offset, int32_t length, void *context,
                    bool joinTrail) {
    int32_t start = *offset;
    UChar c;
    uint32_t result = 0;
    int8_t n = 0;
    int8_t minDig = 0;
    int8_t maxDig = 0;
    int8_t bitsPerDigit = 4;
    int8_t dig;
    bool braces = false;

    if (*offset < 0 || *offset >= length) {
        goto err;
    }

    c = charAt((*offset)++, context);

    // Hexadecimal and octal escapes.
    switch (c) {
    case u'u':
        minDig = maxDig = 4;
        break;
    case u'U':
        minDig = maxDig = 8;
        break;
    case u'x':
        minDig = 1;
        if (*offset < length && charAt(*offset, context) == u'{') {
            ++(*offset);
            braces = true;
            maxDig = 8;
        } else {
            maxDig = 2;
        }
        break;
    default:
        dig = digit8(c);
        if (dig >= 0) {
            minDig = 1;
            maxDig = 3;
            n = 1;  // the first octal digit is already read
            bitsPerDigit = 3;
            result = (uint32_t)dig;
        }
        break;
    }
    if (minDig != 0) {
        while (*offset < length && n < maxDig) {
            c = charAt(*offset, context);
            dig = (bitsPerDigit == 3) ? digit8(c) : digit16(c);
            if (dig < 0) {
                break;
            }
            result = (result << bitsPerDigit) | (uint32_t)dig;
            ++(*offset);
            ++n;
        }
        if (n < minDig) {
            goto err;
        }
        if (braces) {
            // The closing brace must follow the digits, also after 8 of them.
            if (*offset >= length || charAt(*offset, context) != u'}') {
                goto err;
            }
            ++(*offset);
        }
        if (result > 0x10ffff) {
            goto err;
        }
        // An escaped lead surrogate joins with a following trail surrogate,
        // written literally or as another escape.
        if (joinTrail && *offset < length && U16_IS_LEAD(result)) {
            int32_t ahead = *offset + 1;
            UChar32 next = charAt(*offset, context);
            if (next == u'\\' && ahead < length) {
                next = unescapeOne(charAt, &ahead, length, context, false);
            }
            if (U16_IS_TRAIL(next)) {
                *offset = ahead;
                return U16_GET_SUPPLEMENTARY((UChar32)result, next);
            }
        }
        return (UChar32)result;
    }

    // C-style single-character escapes.
    for (int32_t i = 0; i < UPRV_LENGTHOF(UNESCAPE_MAP); i += 2) {
        if (c == UNESCAPE_MAP[i]) {
            return UNESCAPE_MAP[i + 1];
        }
        if (c < UNESCAPE_MAP[i]) {
            break;
        }
    }

    // \cX is control-X: X & 0x1F.
    if (c == u'c' && *offset < length) {
        c = charAt((*offset)++, context);
        if (U16_IS_LEAD(c) && *offset < length) {
            UChar c2 = charAt(*offset, context);
            if (U16_IS_TRAIL(c2)) {
                ++(*offset);
                c = c2;  // the pair's low bits are the trail's
            }
        }
        return 0x1F & c;
    }

    // Any other character escapes itself; a pair stays whole.
    if (U16_IS_LEAD(c) && *offset < length) {
        UChar c2 = charAt(*offset, context);
        if (U16_IS_TRAIL(c2)) {
            ++(*offset);
            return U16_GET_SUPPLEMENTARY(c, c2);
        }
    }
    return c;

err:
    *offset = start;
    return (UChar32)0xFFFFFFFF;
}

}  // namespace

U_CAPI UChar32 U_EXPORT2 u_unescapeAt(UNESCAPE_CHAR_AT charAt, int32_t *offset, int32_t length,
                                      void *context) {
    return unescapeOne(charAt, offset, length, context, true);
}

U_CAPI int32_t U_EXPORT2 u_unescape(const char *src, UChar *dest, int32_t destCapacity) {
    const char *segment = src;
    const char *const srcLimit = src + strlen(src);
    int32_t i = 0;
    char c;

    while ((c = *src) != 0) {
        if (c == '\\') {
            if (src != segment) {
                if (dest != nullptr) {
                    appendUChars(dest + i, destCapacity - i, segment, (int32_t)(src - segment));
                }
                i += (int32_t)(src - segment);
            }
            ++src;  // past the backslash
            int32_t lenParsed = 0;
            UChar32 c32 = u_unescapeAt(charPtrCharAt, &lenParsed, (int32_t)(srcLimit - src),
                                       const_cast<char *>(src));
            if (lenParsed == 0) {
                goto err;
            }
            src += lenParsed;
            int32_t len16 = U16_LENGTH(c32);
            if (dest != nullptr && len16 <= destCapacity - i) {
                if (len16 == 1) {
                    dest[i] = (UChar)c32;
                } else {
                    dest[i] = U16_LEAD(c32);
                    dest[i + 1] = U16_TRAIL(c32);
                }
            }
            i += len16;
            segment = src;
        } else {
            ++src;
        }
    }
    if (src != segment) {
        if (dest != nullptr) {
            appendUChars(dest + i, destCapacity - i, segment, (int32_t)(src - segment));
        }
        i += (int32_t)(src - segment);
    }
    if (dest != nullptr && i < destCapacity) {
        dest[i] = 0;
    }
    return i;

err:
    if (dest != nullptr && destCapacity > 0) {
        *dest = 0;
    }
    return 0;
}
