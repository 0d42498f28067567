/*
 * The default locale of the flat API and the platform's locale identifier.
 *
 * Every identifier that was ever the default is kept until u_cleanup, so a
 * string returned by uloc_getDefault stays valid after the default
 * changes; setting an identifier that was the default before reuses its
 * copy. Readers of the published pointer do not lock.
 */
#include <atomic>

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/putilimp.h"
#include "foundation/ucln_cmn.h"
#include "foundation/umutex.h"
#include "locale/ulocimp.h"

U_NAMESPACE_USE

namespace {

struct DefaultName {
    DefaultName *next;
    char name[1];  // allocated to its length
};

DefaultName *gDefaultNames = nullptr;           // guarded by the global mutex
std::atomic<const char *> gDefault{nullptr};

// The identifier when nothing better is known: POSIX's "C" locale.
const char POSIX_ID[] = "en_US_POSIX";

UBool uloc_default_cleanup() {
    gDefault.store(nullptr);
    while (gDefaultNames != nullptr) {
        DefaultName *next = gDefaultNames->next;
        uprv_free(gDefaultNames);
        gDefaultNames = next;
    }
    return TRUE;
}

// The kept copy of name (already normalized); null when out of memory.
const char *internDefault(const char *name) {
    Mutex lock;
    for (DefaultName *d = gDefaultNames; d != nullptr; d = d->next) {
        if (uprv_strcmp(d->name, name) == 0) {
            return d->name;
        }
    }
    size_t n = uprv_strlen(name);
    DefaultName *d = (DefaultName *)uprv_malloc(sizeof(DefaultName) + n);
    if (d == nullptr) {
        return nullptr;
    }
    uprv_memcpy(d->name, name, n + 1);
    d->next = gDefaultNames;
    gDefaultNames = d;
    ucln_common_registerCleanup(UCLN_COMMON_ULOC, uloc_default_cleanup);
    return d->name;
}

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

U_CAPI const char *U_EXPORT2 locale_get_default(void) {
    const char *d = gDefault.load(std::memory_order_acquire);
    if (d != nullptr) {
        return d;
    }
    locale_set_default(nullptr);
    d = gDefault.load(std::memory_order_acquire);
    return d != nullptr ? d : POSIX_ID;
}

U_CAPI void U_EXPORT2 locale_set_default(const char *id) {
    char name[512];
    if (id == nullptr) {
        ulocimp_platformDefaultID(name, (int32_t)sizeof(name));
    } else {
        UErrorCode err = U_ZERO_ERROR;
        uloc_getName(id, name, (int32_t)sizeof(name), &err);
        if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) {
            return;
        }
    }
    const char *kept = internDefault(name);
    if (kept != nullptr) {
        gDefault.store(kept, std::memory_order_release);
    }
}
