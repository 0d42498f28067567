/*
 * The platform's locale identifier in the library's syntax, the start of
 * the default locale (kept by the Locale class, locale/locid.cpp).
 */
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/putilimp.h"
#include "locale/ulocimp.h"

U_NAMESPACE_USE

namespace {

// The identifier when nothing better is known: POSIX's "C" locale.
const char POSIX_ID[] = "en_US_POSIX";

}  // namespace

U_CFUNC const char *ulocimp_platformDefaultID(char *buffer, int32_t capacity) {
    // The platform layer derives the host's ID (LC_CTYPE, then LC_ALL,
    // LC_CTYPE, LANG; "C" and "POSIX" are en_US_POSIX) in the library's
    // syntax; becoming the default canonicalizes it further.
    const char *hostID = uprv_getDefaultLocaleID();
    // "C" and "POSIX" are what the platform leaves of the POSIX locale with a
    // code set (C.UTF-8, Debian's default); "i-default" would name the
    // default itself while it is being set.
    if (hostID == nullptr || uprv_strcmp(hostID, "C") == 0 || uprv_strcmp(hostID, "POSIX") == 0 ||
        uprv_strncmp(hostID, "i-default", 9) == 0) {
        hostID = POSIX_ID;
    }
    UErrorCode err = U_ZERO_ERROR;
    uloc_canonicalize(hostID, buffer, capacity, &err);
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) {
        uprv_strcpy(buffer, POSIX_ID);
    }
    return buffer;
}
