/*
 * Compile check: the UTF headers and the transformation declarations are
 * valid C99 (built with -std=c99 -Wpedantic as part of the test build).
 */
#include "qel/ustring.h"
#include "qel/utf.h"
#include "qel/utf16.h"
#include "qel/utf8.h"

int32_t qeltest_utfHeadersC99(const char *s8, int32_t n8, const UChar *s16, int32_t n16, UChar *out16,
                              int32_t cap16);

/* Uses every safe macro once so that their expansions are compiled as C. */
int32_t qeltest_utfHeadersC99(const char *s8, int32_t n8, const UChar *s16, int32_t n16, UChar *out16,
                              int32_t cap16) {
    int32_t i = 0, j = 0, k = 0, sum = 0;
    UChar32 c = 0;
    UBool err = FALSE;
    uint8_t buf[8];
    UErrorCode status = U_ZERO_ERROR;
    while (i < n8) {
        U8_NEXT(s8, i, n8, c);
        sum += c;
    }
    if (i > 0) {
        U8_PREV(s8, 0, i, c);
        U8_BACK_1(s8, 0, i);
        U8_SET_CP_START(s8, 0, i);
        U8_SET_CP_LIMIT(s8, 0, i, n8);
    }
    if (i < n8) {
        U8_GET(s8, 0, i, n8, c);
        U8_FWD_1(s8, i, n8);
    }
    U8_FWD_N(s8, i, n8, 2);
    U8_BACK_N(s8, 0, i, 2);
    U8_APPEND(buf, k, 8, c, err);
    while (j < n16) {
        U16_NEXT(s16, j, n16, c);
        sum += c;
    }
    if (j > 0) {
        U16_PREV(s16, 0, j, c);
        U16_BACK_1(s16, 0, j);
        U16_SET_CP_START(s16, 0, j);
        U16_SET_CP_LIMIT(s16, 0, j, n16);
    }
    if (j < n16) {
        U16_GET(s16, 0, j, n16, c);
        U16_FWD_1(s16, j, n16);
    }
    U16_FWD_N(s16, j, n16, 2);
    U16_BACK_N(s16, 0, j, 2);
    k = 0;
    if (cap16 > 0) {
        U16_APPEND(out16, k, cap16, c, err);
    }
    sum += U8_LENGTH(c) + U16_LENGTH(c) + U_IS_UNICODE_CHAR(c) + U_IS_SUPPLEMENTARY(c) + U8_IS_LEAD(c);
    u_strFromUTF8(out16, cap16, &k, s8, n8, &status);
    return sum + k + err;
}
