/*
 * The functions behind the error paths of the UTF-8 macros of qel/utf8.h.
 *
 * The decoder classifies bytes by the original six-byte UTF-8 scheme
 * (RFC 2279) so that an ill-formed sequence is consumed as a whole: its lead
 * byte together with the trail bytes that the lead byte announced and that
 * are present. What is well-formed follows RFC 3629 and The Unicode Standard
 * D92 (shortest form, no surrogates, nothing above U+10FFFF).
 */
#include "qel/utf.h"

/*
 * Trail bytes announced by each lead byte. 0xC0/0xC1 and 0xF5..0xFD are
 * never well-formed, yet they keep their old trail counts so that the bytes
 * of such a sequence are skipped together.
 */
U_CAPI const uint8_t utf8_countTrailBytes[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /* 0x00 */
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /* 0x40 */
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, /* 0x80 */
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, /* 0xC0 */
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, /* 0xE0 */
    3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 0, 0  /* 0xF0 */
};

namespace {

/* Smallest code point that needs this many trail bytes (shortest form). */
const UChar32 kMinLegal[4] = {0, 0x80, 0x800, 0x10000};

/*
 * Error results of the non-negative strict modes, by the number of trail
 * bytes consumed: each re-encodes in as many bytes as the ill-formed
 * sequence took in the six-byte scheme.
 */
const UChar32 kErrorValue[6] = {0x15, 0x9f, 0xffff, 0x10ffff, 0x3ffffff, 0x7fffffff};

inline UChar32 errorValue(int32_t count, int8_t strict) {
    return strict >= 0 ? kErrorValue[count] : U_SENTINEL;
}

}  // namespace

U_CAPI UChar32 U_EXPORT2
utf8_nextCharSafeBody(const uint8_t *s, int32_t *pi, int32_t length, UChar32 c, int8_t strict) {
    int32_t i = *pi;
    int32_t count = utf8_countTrailBytes[(uint8_t)c];
    if ((int64_t)i + count > length) {
        /* Cut off by the end: the lead byte takes the trail bytes that are there. */
        int32_t skipped = 0;
        while (i < length && U8_IS_TRAIL(s[i])) {
            ++i;
            ++skipped;
        }
        *pi = i;
        return errorValue(skipped, strict);
    }
    if (count == 0) {
        /* A trail byte or 0xFE/0xFF where a character should start. */
        return errorValue(0, strict);
    }
    /*
     * Each trail byte is checked before the next one is read: a sequence
     * ends at the first byte that is not a trail byte (that byte is not
     * part of it), and the announced bytes after it are never touched.
     */
    UChar32 cp = c & ((1 << (6 - count)) - 1);
    bool illegal = count > 3; /* five- and six-byte forms are outside RFC 3629 */
    for (int32_t k = 0; k < count && !illegal; ++k) {
        const uint8_t t = s[i + k];
        if (!U8_IS_TRAIL(t)) {
            illegal = true;
            break;
        }
        cp = (cp << 6) | (t & 0x3f);
        if (k == 0 && count == 3 && cp >= 0x110) {
            /* Above U+10FFFF (F4 90.. and F5..F7 leads). */
            illegal = true;
        }
    }
    if (!illegal) {
        i += count;
    }
    if (illegal || cp < kMinLegal[count] || (U_IS_SURROGATE(cp) && strict != -2)) {
        /* Ill-formed: consume the lead byte and the trail bytes it announced. */
        i = *pi;
        int32_t skipped = 0;
        while (skipped < count && U8_IS_TRAIL(s[i])) {
            ++i;
            ++skipped;
        }
        *pi = i;
        return errorValue(skipped, strict);
    }
    *pi = i;
    if (strict > 0 && U_IS_UNICODE_NONCHAR(cp)) {
        return kErrorValue[count];
    }
    return cp;
}

U_CAPI int32_t U_EXPORT2
utf8_appendCharSafeBody(uint8_t *s, int32_t i, int32_t length, UChar32 c, UBool *pIsError) {
    uint32_t u = (uint32_t)c;
    if (u <= 0x7f) {
        if (i < length) {
            s[i++] = (uint8_t)u;
            return i;
        }
    } else if (u <= 0x7ff) {
        if ((int64_t)i + 1 < length) {
            s[i++] = (uint8_t)((u >> 6) | 0xc0);
            s[i++] = (uint8_t)((u & 0x3f) | 0x80);
            return i;
        }
    } else if (u <= 0xffff) {
        if (!U_IS_SURROGATE(u) && (int64_t)i + 2 < length) {
            s[i++] = (uint8_t)((u >> 12) | 0xe0);
            s[i++] = (uint8_t)(((u >> 6) & 0x3f) | 0x80);
            s[i++] = (uint8_t)((u & 0x3f) | 0x80);
            return i;
        }
    } else if (u <= 0x10ffff) {
        if ((int64_t)i + 3 < length) {
            s[i++] = (uint8_t)((u >> 18) | 0xf0);
            s[i++] = (uint8_t)(((u >> 12) & 0x3f) | 0x80);
            s[i++] = (uint8_t)(((u >> 6) & 0x3f) | 0x80);
            s[i++] = (uint8_t)((u & 0x3f) | 0x80);
            return i;
        }
    }
    if (pIsError != nullptr) {
        *pIsError = TRUE;
        return i;
    }
    /* No error flag: fill the room with a replacement that fits it. */
    int32_t room = length - i;
    if (room >= 3) {
        s[i++] = 0xef; /* U+FFFF */
        s[i++] = 0xbf;
        s[i++] = 0xbf;
    } else if (room == 2) {
        s[i++] = 0xc2; /* U+009F */
        s[i++] = 0x9f;
    } else if (room == 1) {
        s[i++] = 0x15; /* U+0015 */
    }
    return i;
}

U_CAPI UChar32 U_EXPORT2
utf8_prevCharSafeBody(const uint8_t *s, int32_t start, int32_t *pi, UChar32 c, int8_t strict) {
    int32_t i = *pi; /* position of the earliest byte looked at so far */
    uint32_t cp = (uint32_t)c & 0x3f;
    int32_t count = 1; /* trail bytes from i up to and including *pi */
    int32_t shift = 6;
    for (;;) {
        if (i <= start) {
            return errorValue(0, strict);
        }
        uint8_t b = s[--i];
        if (b < 0x80 || b > 0xfd) {
            return errorValue(0, strict);
        }
        if (b & 0x40) {
            int32_t expected = utf8_countTrailBytes[b];
            if (expected == count) {
                *pi = i;
                if (count >= 4) {
                    return errorValue(3, strict);
                }
                cp |= (uint32_t)(b & ((1 << (6 - count)) - 1)) << shift;
                if (cp > 0x10ffff || (UChar32)cp < kMinLegal[count] ||
                    (U_IS_SURROGATE(cp) && strict != -2) ||
                    (strict > 0 && U_IS_UNICODE_NONCHAR(cp))) {
                    return errorValue(count, strict);
                }
                return (UChar32)cp;
            }
            if (expected > count) {
                /* The lead byte announces more trail bytes than follow it here. */
                *pi = i;
                return errorValue(count, strict);
            }
            return errorValue(0, strict);
        }
        if (count == 5) {
            return errorValue(0, strict);
        }
        cp |= (uint32_t)(b & 0x3f) << shift;
        ++count;
        shift += 6;
    }
}

U_CAPI int32_t U_EXPORT2
utf8_back1SafeBody(const uint8_t *s, int32_t start, int32_t i) {
    int32_t limit = i - 5 > start ? i - 5 : start;
    for (int32_t I = i; I >= limit; --I) {
        uint8_t b = s[I];
        if (b < 0x80 || b > 0xfd) {
            break;
        }
        if (b >= 0xc0) {
            if (utf8_countTrailBytes[b] >= i - I) {
                return I;
            }
            break;
        }
    }
    return i;
}
