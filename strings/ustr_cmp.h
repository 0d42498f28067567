/*
 * The comparison behind u_strCompare and the u_str*cmpCodePointOrder
 * functions, shared with UnicodeString.
 */
#ifndef QEL_USTR_CMP_H
#define QEL_USTR_CMP_H

#include "qel/utypes.h"

/**
 * Compares s1 and s2 in code unit order, or in code point order when
 * codePointOrder is set (supplementary code points after U+E000..U+FFFF).
 *
 * Both lengths negative: NUL-terminated strings. strncmpStyle: length1 is a
 * limit for both strings and the comparison also stops at a common
 * terminator. Otherwise a negative length means NUL-terminated, and when one
 * string is a prefix of the other the result is -1 or 1.
 */
U_CFUNC_HIDDEN int32_t uprv_strCompare(const UChar *s1, int32_t length1, const UChar *s2,
                                       int32_t length2, UBool strncmpStyle, UBool codePointOrder);

#endif /* QEL_USTR_CMP_H */
