/*
 * qel: UTF-8 iteration macros and the functions behind their error paths.
 *
 * A UTF-8 string is an array of bytes (char or uint8_t) indexed by int32_t.
 * The macros decode and encode single code points in place: the "safe"
 * forms check the string bounds and the well-formedness of the bytes, the
 * "_UNSAFE" forms assume well-formed UTF-8 and never look past the end of
 * a character. The safe forms decode the common cases inline and call the
 * body functions declared here for everything else.
 *
 * Well-formed UTF-8 is the shortest form of a scalar value (RFC 3629, The
 * Unicode Standard D92): one to four bytes, no surrogate code points
 * (ED A0 80..ED BF BF), nothing above U+10FFFF (F4 90 80 80 and beyond),
 * no overlong forms (C0, C1, E0 80..9F, F0 80..8F). An ill-formed sequence
 * is consumed as its lead byte plus as many of the following trail bytes
 * (0x80..0xBF) as the lead byte announced, in the old six-byte scheme, and
 * as are present; the safe macros return U_SENTINEL (-1) for it. A trail
 * byte or 0xFE/0xFF in lead position is consumed on its own.
 *
 * Macro arguments: s is the string, i the index variable (an lvalue, moved
 * by the macro), start and length (or capacity) bound the string, c
 * receives or holds the code point. Arguments other than i and c are
 * evaluated more than once: pass no expression with side effects.
 */
#ifndef QEL_UTF8_H
#define QEL_UTF8_H

#include "qel/umachine.h"
#include "qel/utf.h"

/* ------------------------------------------------------------------ */
/* Functions behind the macros (exported)                              */
/* ------------------------------------------------------------------ */

/**
 * Number of trail bytes announced by a lead byte in the original six-byte
 * UTF-8 scheme: 0x00..0xBF 0, 0xC0..0xDF 1, 0xE0..0xEF 2, 0xF0..0xF7 3,
 * 0xF8..0xFB 4, 0xFC..0xFD 5, 0xFE..0xFF 0. Index it with an unsigned
 * byte value; the macro U8_COUNT_TRAIL_BYTES does so.
 */
U_CAPI const uint8_t utf8_countTrailBytes[256];

/**
 * Decodes the rest of the UTF-8 sequence whose lead byte c has been read;
 * *pi is the index after the lead byte and is advanced past the sequence,
 * or, for an ill-formed sequence, past the trail bytes that belong to it.
 *
 * strict selects what is well-formed and what an error returns:
 * -2: surrogate code points are accepted, errors return -1;
 * -1: surrogates are ill-formed, errors return -1 (the mode of every caller
 *     inside the library and of the safe macros);
 *  0: surrogates are ill-formed, an error returns a value that re-encodes
 *     in as many bytes as were consumed (0x15, 0x9F, 0xFFFF, 0x10FFFF,
 *     0x3FFFFFF, 0x7FFFFFFF for 1..6 bytes);
 * >0: as 0, and non-characters are errors too.
 * A trail byte or 0xFE/0xFF as c returns 0x15 (strict >= 0) or -1 and does
 * not move *pi. Sequences cut off by length count as ill-formed.
 */
U_CAPI UChar32 U_EXPORT2
utf8_nextCharSafeBody(const uint8_t *s, int32_t *pi, int32_t length, UChar32 c, int8_t strict);

/**
 * Writes the UTF-8 form of c (0x80..0x10FFFF, not a surrogate) at s[i] when
 * all its bytes fit before s[length], and returns the index after it.
 * Otherwise (no room, a surrogate, a value out of range): with pIsError not
 * null, sets *pIsError to TRUE and returns i; with pIsError null, fills the
 * room with a replacement of up to three bytes (U+0015, U+009F or U+FFFF
 * for 1, 2 or 3+ free bytes) and returns the index after it.
 * A value c below 0x80 is written as one byte when there is room.
 */
U_CAPI int32_t U_EXPORT2
utf8_appendCharSafeBody(uint8_t *s, int32_t i, int32_t length, UChar32 c, UBool *pIsError);

/**
 * Decodes backward: c is the trail byte at s[*pi] that the caller stepped
 * back onto. When a lead byte before it, not before start, announces a
 * sequence covering s[*pi], *pi moves to that lead byte and the code point
 * (or the error result of strict, as for utf8_nextCharSafeBody) is
 * returned; otherwise *pi stays and 0x15 (strict >= 0) or -1 is returned.
 */
U_CAPI UChar32 U_EXPORT2
utf8_prevCharSafeBody(const uint8_t *s, int32_t start, int32_t *pi, UChar32 c, int8_t strict);

/**
 * Returns the index of the first byte of the character that contains the
 * trail byte s[i]: the position of a lead byte at most five bytes back (not
 * before start) whose announced trail bytes reach s[i], or i itself.
 */
U_CAPI int32_t U_EXPORT2
utf8_back1SafeBody(const uint8_t *s, int32_t start, int32_t i);

/* ------------------------------------------------------------------ */
/* Byte classes                                                        */
/* ------------------------------------------------------------------ */

/** Maximum number of bytes of one code point in well-formed UTF-8. */
#define U8_MAX_LENGTH 4

/** Number of trail bytes announced by leadByte (0..5; see utf8_countTrailBytes). */
#define U8_COUNT_TRAIL_BYTES(leadByte) (utf8_countTrailBytes[(uint8_t)(leadByte)])

/** Keeps the payload bits of a lead byte: leadByte is modified. */
#define U8_MASK_LEAD_BYTE(leadByte, countTrailBytes) \
    ((leadByte) &= (1 << (6 - (countTrailBytes))) - 1)

/** True when the byte is a code point of its own (0x00..0x7F). */
#define U8_IS_SINGLE(c) (((c) & 0x80) == 0)

/** True when the byte can start a multi-byte sequence (0xC0..0xFD). */
#define U8_IS_LEAD(c) ((uint8_t)((c) - 0xc0) < 0x3e)

/** True when the byte is a trail byte (0x80..0xBF). */
#define U8_IS_TRAIL(c) (((c) & 0xc0) == 0x80)

/**
 * Number of UTF-8 bytes of the code point c: 1..4, or 0 for a surrogate
 * code point or a value outside 0..0x10FFFF.
 */
#define U8_LENGTH(c) \
    ((uint32_t)(c) <= 0x7f ? 1 : \
     ((uint32_t)(c) <= 0x7ff ? 2 : \
      ((uint32_t)(c) <= 0xd7ff ? 3 : \
       ((uint32_t)(c) <= 0xdfff || (uint32_t)(c) > 0x10ffff ? 0 : \
        ((uint32_t)(c) <= 0xffff ? 3 : 4)))))

/* ------------------------------------------------------------------ */
/* Forward iteration                                                   */
/* ------------------------------------------------------------------ */

/**
 * Reads the code point at s[i] of well-formed UTF-8 into c and advances i
 * past it. No bounds or validity checks.
 */
#define U8_NEXT_UNSAFE(s, i, c) do { \
    (c) = (uint8_t)(s)[(i)++]; \
    if ((uint8_t)((c) - 0xc0) < 0x35) { \
        uint8_t u8_count_ = U8_COUNT_TRAIL_BYTES(c); \
        U8_MASK_LEAD_BYTE(c, u8_count_); \
        switch (u8_count_) { \
        case 3: (c) = ((c) << 6) | ((s)[(i)++] & 0x3f); U_FALLTHROUGH; \
        case 2: (c) = ((c) << 6) | ((s)[(i)++] & 0x3f); U_FALLTHROUGH; \
        case 1: (c) = ((c) << 6) | ((s)[(i)++] & 0x3f); break; \
        default: break; \
        } \
    } \
} while (0)

/**
 * Reads the code point starting at s[i] into c and advances i past it;
 * requires i < length. An ill-formed or cut-off sequence yields c < 0
 * (U_SENTINEL), and i is advanced past the lead byte and the trail bytes
 * that belong to it (see the header comment).
 */
#define U8_NEXT(s, i, length, c) do { \
    (c) = (uint8_t)(s)[(i)++]; \
    if ((c) >= 0x80) { \
        uint8_t u8_t1_, u8_t2_; \
        if (0xe0 < (c) && (c) <= 0xec && (i) + 1 < (length) && \
            (u8_t1_ = (uint8_t)((s)[i] - 0x80)) <= 0x3f && \
            (u8_t2_ = (uint8_t)((s)[(i) + 1] - 0x80)) <= 0x3f) { \
            /* U+1000..U+CFFF: never overlong, never a surrogate. */ \
            (c) = (UChar)(((c) << 12) | (u8_t1_ << 6) | u8_t2_); \
            (i) += 2; \
        } else if ((c) < 0xe0 && (c) >= 0xc2 && (i) < (length) && \
                   (u8_t1_ = (uint8_t)((s)[i] - 0x80)) <= 0x3f) { \
            /* U+0080..U+07FF */ \
            (c) = (((c) & 0x1f) << 6) | u8_t1_; \
            ++(i); \
        } else if (U8_IS_LEAD(c)) { \
            (c) = utf8_nextCharSafeBody((const uint8_t *)(s), &(i), (int32_t)(length), (c), -1); \
        } else { \
            (c) = U_SENTINEL; \
        } \
    } \
} while (0)

/**
 * Reads the code point that contains s[i] of well-formed UTF-8 into c; i
 * is not moved. No bounds or validity checks.
 */
#define U8_GET_UNSAFE(s, i, c) do { \
    int32_t u8_i_ = (i); \
    U8_SET_CP_START_UNSAFE(s, u8_i_); \
    U8_NEXT_UNSAFE(s, u8_i_, c); \
} while (0)

/**
 * Reads the code point that contains s[i] into c (start <= i < length); i
 * is not moved. c < 0 for an ill-formed sequence.
 */
#define U8_GET(s, start, i, length, c) do { \
    int32_t u8_i_ = (i); \
    U8_SET_CP_START(s, start, u8_i_); \
    U8_NEXT(s, u8_i_, length, c); \
} while (0)

/** Advances i past one character of well-formed UTF-8. */
#define U8_FWD_1_UNSAFE(s, i) do { \
    (i) += 1 + U8_COUNT_TRAIL_BYTES((s)[i]); \
} while (0)

/**
 * Advances i past one character (i < length), skipping exactly the bytes
 * that U8_NEXT consumes, also for ill-formed sequences.
 */
#define U8_FWD_1(s, i, length) do { \
    uint8_t u8_b_ = (uint8_t)(s)[(i)++]; \
    if (U8_IS_LEAD(u8_b_)) { \
        int32_t u8_n_ = U8_COUNT_TRAIL_BYTES(u8_b_); \
        if ((i) + u8_n_ > (length)) { \
            u8_n_ = (int32_t)((length) - (i)); \
        } \
        while (u8_n_ > 0 && U8_IS_TRAIL((s)[i])) { \
            ++(i); \
            --u8_n_; \
        } \
    } \
} while (0)

/** Advances i past n characters of well-formed UTF-8. */
#define U8_FWD_N_UNSAFE(s, i, n) do { \
    int32_t u8_n_fwd_ = (n); \
    while (u8_n_fwd_ > 0) { \
        U8_FWD_1_UNSAFE(s, i); \
        --u8_n_fwd_; \
    } \
} while (0)

/** Advances i past n characters, stopping at length. */
#define U8_FWD_N(s, i, length, n) do { \
    int32_t u8_n_fwd_ = (n); \
    while (u8_n_fwd_ > 0 && (i) < (length)) { \
        U8_FWD_1(s, i, length); \
        --u8_n_fwd_; \
    } \
} while (0)

/** Moves i back to the first byte of the character of well-formed UTF-8 that contains s[i]. */
#define U8_SET_CP_START_UNSAFE(s, i) do { \
    while (U8_IS_TRAIL((s)[i])) { \
        --(i); \
    } \
} while (0)

/**
 * Moves i back to the first byte of the character that contains s[i]
 * (start <= i); a trail byte that no lead byte covers stays where it is.
 */
#define U8_SET_CP_START(s, start, i) do { \
    if (U8_IS_TRAIL((s)[i])) { \
        (i) = utf8_back1SafeBody((const uint8_t *)(s), (start), (i)); \
    } \
} while (0)

/* ------------------------------------------------------------------ */
/* Backward iteration                                                  */
/* ------------------------------------------------------------------ */

/**
 * Moves i back over the character of well-formed UTF-8 that ends at
 * s[i - 1] and reads it into c. No bounds or validity checks.
 */
#define U8_PREV_UNSAFE(s, i, c) do { \
    (c) = (uint8_t)(s)[--(i)]; \
    if (U8_IS_TRAIL(c)) { \
        uint8_t u8_b_, u8_count_ = 1, u8_shift_ = 6; \
        (c) &= 0x3f; \
        for (;;) { \
            u8_b_ = (uint8_t)(s)[--(i)]; \
            if (u8_b_ >= 0xc0) { \
                U8_MASK_LEAD_BYTE(u8_b_, u8_count_); \
                (c) |= (UChar32)u8_b_ << u8_shift_; \
                break; \
            } \
            (c) |= (UChar32)(u8_b_ & 0x3f) << u8_shift_; \
            ++u8_count_; \
            u8_shift_ += 6; \
        } \
    } \
} while (0)

/**
 * Moves i back over the character that ends at s[i - 1] (start < i) and
 * reads it into c; c < 0 for an ill-formed sequence, in which case i
 * moves back over the bytes that utf8_prevCharSafeBody assigns to it (at
 * least one).
 */
#define U8_PREV(s, start, i, c) do { \
    (c) = (uint8_t)(s)[--(i)]; \
    if ((c) >= 0x80) { \
        if ((c) <= 0xbf) { \
            (c) = utf8_prevCharSafeBody((const uint8_t *)(s), (start), &(i), (c), -1); \
        } else { \
            (c) = U_SENTINEL; \
        } \
    } \
} while (0)

/** Moves i back over one character of well-formed UTF-8. */
#define U8_BACK_1_UNSAFE(s, i) do { \
    while (U8_IS_TRAIL((s)[--(i)])) { \
    } \
} while (0)

/** Moves i back over one character (start < i). */
#define U8_BACK_1(s, start, i) do { \
    if (U8_IS_TRAIL((s)[--(i)])) { \
        (i) = utf8_back1SafeBody((const uint8_t *)(s), (start), (i)); \
    } \
} while (0)

/** Moves i back over n characters of well-formed UTF-8. */
#define U8_BACK_N_UNSAFE(s, i, n) do { \
    int32_t u8_n_back_ = (n); \
    while (u8_n_back_ > 0) { \
        U8_BACK_1_UNSAFE(s, i); \
        --u8_n_back_; \
    } \
} while (0)

/** Moves i back over n characters, stopping at start. */
#define U8_BACK_N(s, start, i, n) do { \
    int32_t u8_n_back_ = (n); \
    while (u8_n_back_ > 0 && (i) > (start)) { \
        U8_BACK_1(s, start, i); \
        --u8_n_back_; \
    } \
} while (0)

/**
 * Moves i forward to the end of the character of well-formed UTF-8 that
 * contains s[i - 1] (or leaves it when i is at a character boundary).
 */
#define U8_SET_CP_LIMIT_UNSAFE(s, i) do { \
    U8_BACK_1_UNSAFE(s, i); \
    U8_FWD_1_UNSAFE(s, i); \
} while (0)

/**
 * Moves i forward to the end of the character that contains s[i - 1]
 * (start <= i <= length); i stays when it is at start or length.
 */
#define U8_SET_CP_LIMIT(s, start, i, length) do { \
    if ((start) < (i) && (i) < (length)) { \
        U8_BACK_1(s, start, i); \
        U8_FWD_1(s, i, length); \
    } \
} while (0)

/* ------------------------------------------------------------------ */
/* Writing                                                             */
/* ------------------------------------------------------------------ */

/**
 * Writes the code point c (0..0x10FFFF, not a surrogate) at s[i] and
 * advances i past it. No bounds or validity checks; needs room for
 * U8_LENGTH(c) bytes.
 */
#define U8_APPEND_UNSAFE(s, i, c) do { \
    uint32_t u8_c_ = (uint32_t)(c); \
    if (u8_c_ <= 0x7f) { \
        (s)[(i)++] = (uint8_t)u8_c_; \
    } else { \
        if (u8_c_ <= 0x7ff) { \
            (s)[(i)++] = (uint8_t)((u8_c_ >> 6) | 0xc0); \
        } else { \
            if (u8_c_ <= 0xffff) { \
                (s)[(i)++] = (uint8_t)((u8_c_ >> 12) | 0xe0); \
            } else { \
                (s)[(i)++] = (uint8_t)((u8_c_ >> 18) | 0xf0); \
                (s)[(i)++] = (uint8_t)(((u8_c_ >> 12) & 0x3f) | 0x80); \
            } \
            (s)[(i)++] = (uint8_t)(((u8_c_ >> 6) & 0x3f) | 0x80); \
        } \
        (s)[(i)++] = (uint8_t)((u8_c_ & 0x3f) | 0x80); \
    } \
} while (0)

/**
 * Writes the code point c at s[i] when all its bytes fit before
 * s[capacity], and advances i past it. When they do not fit, or c is a
 * surrogate or out of range, nothing is written, i stays and isError (a
 * UBool lvalue) is set to TRUE; otherwise isError is not touched.
 */
#define U8_APPEND(s, i, capacity, c, isError) do { \
    if ((uint32_t)(c) <= 0x7f && (i) < (capacity)) { \
        (s)[(i)++] = (uint8_t)(c); \
    } else { \
        (i) = utf8_appendCharSafeBody((uint8_t *)(s), (int32_t)(i), (int32_t)(capacity), (c), &(isError)); \
    } \
} while (0)

#endif /* QEL_UTF8_H */
