/*
 * qel: code point classification shared by the UTF-8 and UTF-16 macros.
 *
 * The macros here work on any code point value (UChar32) or code unit.
 * They evaluate their argument more than once where noted; pass no
 * expression with side effects. Including this header also provides the
 * UTF-8 macros (qel/utf8.h) and the UTF-16 macros (qel/utf16.h).
 *
 * Terms (The Unicode Standard, chapter 3, D71-D76 and D14):
 * - a lead surrogate is 0xD800..0xDBFF, a trail surrogate 0xDC00..0xDFFF;
 * - a supplementary code point is 0x10000..0x10FFFF;
 * - the non-characters are U+FDD0..U+FDEF and every code point whose low
 *   16 bits are 0xFFFE or 0xFFFF.
 */
#ifndef QEL_UTF_H
#define QEL_UTF_H

#include "qel/umachine.h"

/** True when c is a non-character code point (U+FDD0..U+FDEF, U+xxFFFE, U+xxFFFF). */
#define U_IS_UNICODE_NONCHAR(c) \
    ((c) >= 0xfdd0 && ((uint32_t)(c) <= 0xfdef || ((c) & 0xfffe) == 0xfffe) && \
     (uint32_t)(c) <= 0x10ffff)

/**
 * True when c is a Unicode scalar value that is assigned for character use:
 * 0..0x10FFFF without the surrogate code points and the non-characters.
 */
#define U_IS_UNICODE_CHAR(c) \
    ((uint32_t)(c) < 0xd800 || \
     ((uint32_t)(c) > 0xdfff && (uint32_t)(c) <= 0x10ffff && !U_IS_UNICODE_NONCHAR(c)))

/** True when c is a code point of the Basic Multilingual Plane (0..0xFFFF). */
#define U_IS_BMP(c) ((uint32_t)(c) <= 0xffff)

/** True when c is a supplementary code point (0x10000..0x10FFFF). */
#define U_IS_SUPPLEMENTARY(c) ((uint32_t)((c) - 0x10000) <= 0xfffff)

/** True when c is a lead surrogate (0xD800..0xDBFF). */
#define U_IS_LEAD(c) (((c) & 0xfffffc00) == 0xd800)

/** True when c is a trail surrogate (0xDC00..0xDFFF). */
#define U_IS_TRAIL(c) (((c) & 0xfffffc00) == 0xdc00)

/** True when c is a surrogate code point (0xD800..0xDFFF). */
#define U_IS_SURROGATE(c) (((c) & 0xfffff800) == 0xd800)

/**
 * For a value already known to be a surrogate: true when it is a lead
 * surrogate, false when it is a trail surrogate.
 */
#define U_IS_SURROGATE_LEAD(c) (((c) & 0x400) == 0)

/** For a value already known to be a surrogate: true when it is a trail surrogate. */
#define U_IS_SURROGATE_TRAIL(c) (((c) & 0x400) != 0)

#include "qel/utf8.h"
#include "qel/utf16.h"

#endif /* QEL_UTF_H */
