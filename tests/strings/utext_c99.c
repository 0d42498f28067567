/*
 * A C99 user of the text access headers: a UText in caller memory
 * (UTEXT_INITIALIZER), the inline iteration macros, and a UCharIterator.
 * Exits 0 when everything reads as expected.
 */
#include "qel/uiter.h"
#include "qel/utext.h"

int main(void) {
    static const char text[] = "a\xc3\xa9\xf0\x90\x80\x80z";
    static const UChar32 want[] = {0x61, 0xe9, 0x10000, 0x7a};
    UText stack = UTEXT_INITIALIZER;
    UErrorCode ec = U_ZERO_ERROR;
    UText *ut = utext_openUTF8(&stack, text, -1, &ec);
    UCharIterator it;
    int k = 0;
    UChar32 c;
    if (U_FAILURE(ec) || ut != &stack || stack.sizeOfStruct != (int32_t)sizeof(UText)) {
        return 1;
    }
    while ((c = UTEXT_NEXT32(ut)) >= 0) {
        if (k >= 4 || c != want[k++]) {
            return 2;
        }
    }
    if (k != 4 || UTEXT_GETNATIVEINDEX(ut) != 8) {
        return 3;
    }
    while ((c = UTEXT_PREVIOUS32(ut)) >= 0) {
        if (c != want[--k]) {
            return 4;
        }
    }
    UTEXT_SETNATIVEINDEX(ut, 4);
    if (utext_getNativeIndex(ut) != 3 || utext_current32(ut) != 0x10000) {
        return 5;
    }
    if (utext_close(ut) != &stack) {
        return 6;
    }
    uiter_setUTF8(&it, text, -1);
    for (k = 0; (c = uiter_next32(&it)) >= 0; ++k) {
        if (k >= 4 || c != want[k]) {
            return 7;
        }
    }
    return k == 4 ? 0 : 8;
}
