/*
 * A C99 program that includes only qel/ustring.h and steps through UTF-16
 * and UTF-8 text with the iteration macros: every public header brings
 * them through qel/utypes.h. Run as a test; exits 0 when the decoded code
 * points are right.
 */
#include "qel/ustring.h"

#include <stdio.h>

#if !defined(U16_NEXT) || !defined(U8_NEXT)
#error "qel/ustring.h does not provide the UTF iteration macros"
#endif

int main(void) {
    /* a, e-acute, CJK one, U+1F600 (a surrogate pair), then an unpaired
       trail surrogate and a UTF-8 sequence cut short. */
    static const UChar s16[] = {0x61, 0xe9, 0x4e00, 0xd83d, 0xde00, 0xdc00};
    static const char s8[] = "a\xc3\xa9\xe4\xb8\x80\xf0\x9f\x98\x80\xe4\xb8";
    static const UChar32 want16[] = {0x61, 0xe9, 0x4e00, 0x1f600, 0xdc00};
    static const UChar32 want8[] = {0x61, 0xe9, 0x4e00, 0x1f600, U_SENTINEL};
    const int32_t n16 = (int32_t)(sizeof(s16) / sizeof(s16[0]));
    const int32_t n8 = (int32_t)(sizeof(s8) - 1);
    int32_t i = 0, k = 0, failures = 0;
    UChar32 c;

    while (i < n16) {
        U16_NEXT(s16, i, n16, c);
        if (k >= 5 || c != want16[k]) {
            printf("U16_NEXT: code point %d is U+%04lX\n", (int)k, (unsigned long)c);
            ++failures;
        }
        ++k;
    }
    if (k != 5 || u_countChar32(s16, n16) != 5) {
        printf("U16_NEXT: %d code points, u_countChar32 %d, 5 expected\n", (int)k,
               (int)u_countChar32(s16, n16));
        ++failures;
    }

    i = 0;
    k = 0;
    while (i < n8) {
        U8_NEXT(s8, i, n8, c);
        if (k >= 5 || c != want8[k]) {
            printf("U8_NEXT: code point %d is %ld\n", (int)k, (long)c);
            ++failures;
        }
        ++k;
    }
    if (k != 5 || i != n8) {
        printf("U8_NEXT: %d code points ending at %d, 5 ending at %d expected\n", (int)k,
               (int)i, (int)n8);
        ++failures;
    }
    if (failures == 0) {
        printf("qel/ustring.h alone: U16_NEXT and U8_NEXT decode as expected\n");
    }
    return failures == 0 ? 0 : 1;
}
