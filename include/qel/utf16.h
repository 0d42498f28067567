/*
 * qel: UTF-16 iteration macros.
 *
 * A UTF-16 string is an array of 16-bit code units (UChar) indexed by
 * int32_t. A lead surrogate (0xD800..0xDBFF) followed by a trail surrogate
 * (0xDC00..0xDFFF) forms one supplementary code point; any other surrogate
 * is unpaired and the safe macros return it as a code point of its own.
 * The "_UNSAFE" forms assume well-formed UTF-16 and check no bounds.
 *
 * Macro arguments: s is the string, i the index variable (an lvalue, moved
 * by the macro), start and length (or capacity) bound the string, c
 * receives or holds the code point. Arguments other than i and c are
 * evaluated more than once: pass no expression with side effects.
 */
#ifndef QEL_UTF16_H
#define QEL_UTF16_H

#include "qel/umachine.h"
#include "qel/utf.h"

/** True when the code unit is a code point of its own (not a surrogate). */
#define U16_IS_SINGLE(c) (!U_IS_SURROGATE(c))

/** True when the code unit is a lead surrogate (0xD800..0xDBFF). */
#define U16_IS_LEAD(c) (((c) & 0xfffffc00) == 0xd800)

/** True when the code unit is a trail surrogate (0xDC00..0xDFFF). */
#define U16_IS_TRAIL(c) (((c) & 0xfffffc00) == 0xdc00)

/** True when the code unit is a surrogate (0xD800..0xDFFF). */
#define U16_IS_SURROGATE(c) U_IS_SURROGATE(c)

/** For a surrogate code unit: true when it is a lead surrogate. */
#define U16_IS_SURROGATE_LEAD(c) (((c) & 0x400) == 0)

/** For a surrogate code unit: true when it is a trail surrogate. */
#define U16_IS_SURROGATE_TRAIL(c) (((c) & 0x400) != 0)

/** (lead << 10) + trail - U16_SURROGATE_OFFSET is the code point of a surrogate pair. */
#define U16_SURROGATE_OFFSET ((0xd800 << 10UL) + 0xdc00 - 0x10000)

/** The supplementary code point of the surrogate pair lead, trail (no checks). */
#define U16_GET_SUPPLEMENTARY(lead, trail) \
    (((UChar32)(lead) << 10UL) + (UChar32)(trail) - U16_SURROGATE_OFFSET)

/** The lead surrogate of a supplementary code point (no checks). */
#define U16_LEAD(supplementary) (UChar)(((supplementary) >> 10) + 0xd7c0)

/** The trail surrogate of a supplementary code point (no checks). */
#define U16_TRAIL(supplementary) (UChar)(((supplementary) & 0x3ff) | 0xdc00)

/** Number of UTF-16 units of the code point c: 1 for 0..0xFFFF, else 2. */
#define U16_LENGTH(c) ((uint32_t)(c) <= 0xffff ? 1 : 2)

/** Maximum number of UTF-16 units of one code point. */
#define U16_MAX_LENGTH 2

/* ------------------------------------------------------------------ */
/* Random access                                                       */
/* ------------------------------------------------------------------ */

/**
 * Reads the code point that contains s[i] of well-formed UTF-16 into c; i
 * is not moved. No bounds checks.
 */
#define U16_GET_UNSAFE(s, i, c) do { \
    (c) = (s)[i]; \
    if (U16_IS_SURROGATE(c)) { \
        if (U16_IS_SURROGATE_LEAD(c)) { \
            (c) = U16_GET_SUPPLEMENTARY((c), (s)[(i) + 1]); \
        } else { \
            (c) = U16_GET_SUPPLEMENTARY((s)[(i) - 1], (c)); \
        } \
    } \
} while (0)

/**
 * Reads the code point that contains s[i] (start <= i < length) into c; i
 * is not moved. An unpaired surrogate is returned as itself.
 */
#define U16_GET(s, start, i, length, c) do { \
    (c) = (s)[i]; \
    if (U16_IS_SURROGATE(c)) { \
        uint16_t u16_c2_; \
        if (U16_IS_SURROGATE_LEAD(c)) { \
            if ((i) + 1 < (length) && U16_IS_TRAIL(u16_c2_ = (s)[(i) + 1])) { \
                (c) = U16_GET_SUPPLEMENTARY((c), u16_c2_); \
            } \
        } else { \
            if ((i) > (start) && U16_IS_LEAD(u16_c2_ = (s)[(i) - 1])) { \
                (c) = U16_GET_SUPPLEMENTARY(u16_c2_, (c)); \
            } \
        } \
    } \
} while (0)

/* ------------------------------------------------------------------ */
/* Forward iteration                                                   */
/* ------------------------------------------------------------------ */

/** Reads the code point at s[i] of well-formed UTF-16 into c and advances i past it. */
#define U16_NEXT_UNSAFE(s, i, c) do { \
    (c) = (s)[(i)++]; \
    if (U16_IS_LEAD(c)) { \
        (c) = U16_GET_SUPPLEMENTARY((c), (s)[(i)++]); \
    } \
} while (0)

/**
 * Reads the code point at s[i] (i < length) into c and advances i past it.
 * An unpaired surrogate is returned as itself.
 */
#define U16_NEXT(s, i, length, c) do { \
    (c) = (s)[(i)++]; \
    if (U16_IS_LEAD(c)) { \
        uint16_t u16_c2_; \
        if ((i) < (length) && U16_IS_TRAIL(u16_c2_ = (s)[i])) { \
            ++(i); \
            (c) = U16_GET_SUPPLEMENTARY((c), u16_c2_); \
        } \
    } \
} while (0)

/** Advances i past one code point of well-formed UTF-16. */
#define U16_FWD_1_UNSAFE(s, i) do { \
    if (U16_IS_LEAD((s)[(i)++])) { \
        ++(i); \
    } \
} while (0)

/** Advances i past one code point (i < length). */
#define U16_FWD_1(s, i, length) do { \
    if (U16_IS_LEAD((s)[(i)++]) && (i) < (length) && U16_IS_TRAIL((s)[i])) { \
        ++(i); \
    } \
} while (0)

/** Advances i past n code points of well-formed UTF-16. */
#define U16_FWD_N_UNSAFE(s, i, n) do { \
    int32_t u16_n_fwd_ = (n); \
    while (u16_n_fwd_ > 0) { \
        U16_FWD_1_UNSAFE(s, i); \
        --u16_n_fwd_; \
    } \
} while (0)

/** Advances i past n code points, stopping at length. */
#define U16_FWD_N(s, i, length, n) do { \
    int32_t u16_n_fwd_ = (n); \
    while (u16_n_fwd_ > 0 && (i) < (length)) { \
        U16_FWD_1(s, i, length); \
        --u16_n_fwd_; \
    } \
} while (0)

/** Moves i back to the start of the code point of well-formed UTF-16 that contains s[i]. */
#define U16_SET_CP_START_UNSAFE(s, i) do { \
    if (U16_IS_TRAIL((s)[i])) { \
        --(i); \
    } \
} while (0)

/** Moves i back to the start of the code point that contains s[i] (start <= i). */
#define U16_SET_CP_START(s, start, i) do { \
    if (U16_IS_TRAIL((s)[i]) && (i) > (start) && U16_IS_LEAD((s)[(i) - 1])) { \
        --(i); \
    } \
} while (0)

/* ------------------------------------------------------------------ */
/* Backward iteration                                                  */
/* ------------------------------------------------------------------ */

/** Moves i back over the code point of well-formed UTF-16 ending at s[i - 1] and reads it into c. */
#define U16_PREV_UNSAFE(s, i, c) do { \
    (c) = (s)[--(i)]; \
    if (U16_IS_TRAIL(c)) { \
        (c) = U16_GET_SUPPLEMENTARY((s)[--(i)], (c)); \
    } \
} while (0)

/**
 * Moves i back over the code point ending at s[i - 1] (start < i) and
 * reads it into c. An unpaired surrogate is returned as itself.
 */
#define U16_PREV(s, start, i, c) do { \
    (c) = (s)[--(i)]; \
    if (U16_IS_TRAIL(c)) { \
        uint16_t u16_c2_; \
        if ((i) > (start) && U16_IS_LEAD(u16_c2_ = (s)[(i) - 1])) { \
            --(i); \
            (c) = U16_GET_SUPPLEMENTARY(u16_c2_, (c)); \
        } \
    } \
} while (0)

/** Moves i back over one code point of well-formed UTF-16. */
#define U16_BACK_1_UNSAFE(s, i) do { \
    if (U16_IS_TRAIL((s)[--(i)])) { \
        --(i); \
    } \
} while (0)

/** Moves i back over one code point (start < i). */
#define U16_BACK_1(s, start, i) do { \
    if (U16_IS_TRAIL((s)[--(i)]) && (i) > (start) && U16_IS_LEAD((s)[(i) - 1])) { \
        --(i); \
    } \
} while (0)

/** Moves i back over n code points of well-formed UTF-16. */
#define U16_BACK_N_UNSAFE(s, i, n) do { \
    int32_t u16_n_back_ = (n); \
    while (u16_n_back_ > 0) { \
        U16_BACK_1_UNSAFE(s, i); \
        --u16_n_back_; \
    } \
} while (0)

/** Moves i back over n code points, stopping at start. */
#define U16_BACK_N(s, start, i, n) do { \
    int32_t u16_n_back_ = (n); \
    while (u16_n_back_ > 0 && (i) > (start)) { \
        U16_BACK_1(s, start, i); \
        --u16_n_back_; \
    } \
} while (0)

/**
 * Moves i forward to the end of the code point of well-formed UTF-16 that
 * contains s[i - 1] (i past a lead surrogate moves past its trail).
 */
#define U16_SET_CP_LIMIT_UNSAFE(s, i) do { \
    if (U16_IS_LEAD((s)[(i) - 1])) { \
        ++(i); \
    } \
} while (0)

/**
 * Moves i forward to the end of the code point that contains s[i - 1]
 * (start <= i <= length): past the trail when i splits a surrogate pair.
 */
#define U16_SET_CP_LIMIT(s, start, i, length) do { \
    if ((start) < (i) && (i) < (length) && U16_IS_LEAD((s)[(i) - 1]) && U16_IS_TRAIL((s)[i])) { \
        ++(i); \
    } \
} while (0)

/* ------------------------------------------------------------------ */
/* Writing                                                             */
/* ------------------------------------------------------------------ */

/**
 * Writes the code point c (0..0x10FFFF) at s[i] as one or two units and
 * advances i past it. No bounds checks.
 */
#define U16_APPEND_UNSAFE(s, i, c) do { \
    if ((uint32_t)(c) <= 0xffff) { \
        (s)[(i)++] = (uint16_t)(c); \
    } else { \
        (s)[(i)++] = (uint16_t)(((c) >> 10) + 0xd7c0); \
        (s)[(i)++] = (uint16_t)(((c) & 0x3ff) | 0xdc00); \
    } \
} while (0)

/**
 * Writes the code point c at s[i] when its units fit before s[capacity]
 * and advances i past them. When they do not fit or c is above 0x10FFFF,
 * nothing is written, i stays and isError (a UBool lvalue) is set to TRUE.
 * A BMP value, a lone surrogate included, is written as one unit.
 */
#define U16_APPEND(s, i, capacity, c, isError) do { \
    if ((uint32_t)(c) <= 0xffff && (i) < (capacity)) { \
        (s)[(i)++] = (uint16_t)(c); \
    } else if ((uint32_t)(c) > 0xffff && (uint32_t)(c) <= 0x10ffff && (i) + 1 < (capacity)) { \
        (s)[(i)++] = (uint16_t)(((c) >> 10) + 0xd7c0); \
        (s)[(i)++] = (uint16_t)(((c) & 0x3ff) | 0xdc00); \
    } else { \
        (isError) = TRUE; \
    } \
} while (0)

#endif /* QEL_UTF16_H */
