/*
 * u_strlen, declared with the other string functions in qel/ustring.h.
 *
 * It is defined in the lowest layer because the hash table (UChar keys) and
 * the invariant-character comparisons measure NUL-terminated UTF-16 strings
 * too, and they may not use the strings layer above them.
 */
#include "qel/ustring.h"

U_CAPI int32_t U_EXPORT2 u_strlen(const UChar *s) {
    const UChar *t = s;
    while (*t != 0) {
        ++t;
    }
    return (int32_t)(t - s);
}
