/*
 * Message catalogs over resource bundles: the key of message m of set s
 * is "s%m" in the catalog bundle's top-level table.
 */
#include "qel/ucat.h"

#include <cstdio>

#include "qel/ustring.h"

namespace {

// Two signed 32-bit decimals (11 characters each), the '%' and the NUL.
const int32_t kMaxKeyLength = 24;

}  // namespace

U_CAPI u_nl_catd U_EXPORT2 u_catopen(const char *name, const char *locale, UErrorCode *ec) {
    return (u_nl_catd)ures_open(name, locale, ec);
}

U_CAPI void U_EXPORT2 u_catclose(u_nl_catd catd) { ures_close((UResourceBundle *)catd); }

U_CAPI const UChar *U_EXPORT2 u_catgets(u_nl_catd catd, int32_t set_num, int32_t msg_num, const UChar *s,
                                        int32_t *len, UErrorCode *ec) {
    if (ec != nullptr && U_SUCCESS(*ec)) {
        char key[kMaxKeyLength];
        snprintf(key, sizeof(key), "%ld%%%ld", (long)set_num, (long)msg_num);
        const UChar *result = ures_getStringByKey((const UResourceBundle *)catd, key, len, ec);
        if (U_SUCCESS(*ec)) {
            return result;
        }
    }
    if (len != nullptr) {
        // A null default has no text to measure: length 0 rather than a
        // read through a null pointer.
        *len = s != nullptr ? u_strlen(s) : 0;
    }
    return s;
}
