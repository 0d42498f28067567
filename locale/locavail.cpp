// The installed locales: the names listed by the data's index bundle
// (flat and as Locale objects), and the per-package sets of available
// locale names kept by LocaleUtility. Each list is built outside any lock,
// published once under the global mutex (a thread that loses the race
// frees its copy) and read without locking; u_cleanup frees them all.

#include <atomic>

#include "qel/locid.h"
#include "qel/uloc.h"
#include "qel/unistr.h"
#include "qel/ures.h"
#include "qel/ustring.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/hash.h"
#include "foundation/ucln_cmn.h"
#include "foundation/uinvchar.h"
#include "foundation/umutex.h"
#include "locale/locutil.h"
#include "locale/uresimp.h"

U_NAMESPACE_BEGIN

namespace {

// The installed names: one block holding count + 1 pointers (the last
// null) followed by the names themselves, copied out of the index bundle so
// that the list does not depend on the bundle cache's lifetime.
struct InstalledList {
    int32_t count;
    const char **names;
};

std::atomic<InstalledList *> gInstalled{nullptr};
std::atomic<Locale *> gAvailableLocales{nullptr};
int32_t gAvailableLocaleCount = 0;
// Package name (UTF-16, NUL-terminated) -> Hashtable of identifiers.
std::atomic<Hashtable *> gAvailableNames{nullptr};

UBool locavail_cleanup() {
    uprv_free(gInstalled.exchange(nullptr));
    delete[] gAvailableLocales.exchange(nullptr);
    gAvailableLocaleCount = 0;
    delete gAvailableNames.exchange(nullptr);
    return TRUE;
}

// Reads the keys of "InstalledLocales" of the index bundle; an empty list
// (count 0) when the bundle cannot be read.
InstalledList *loadInstalled() {
    UErrorCode ec = U_ZERO_ERROR;
    UResourceBundle index, installed, item;
    ures_initStackObject(&index);
    ures_initStackObject(&installed);
    ures_initStackObject(&item);
    ures_openFillIn(&index, nullptr, "res_index", &ec);
    if (U_SUCCESS(ec) && ec != U_USING_FALLBACK_WARNING && ec != U_USING_DEFAULT_WARNING) {
        ures_getByKey(&index, "InstalledLocales", &installed, &ec);
    } else if (U_SUCCESS(ec)) {
        ec = U_MISSING_RESOURCE_ERROR;
    }
    int32_t count = U_SUCCESS(ec) ? ures_getSize(&installed) : 0;
    size_t bytes = 0;
    for (int32_t i = 0; i < count && U_SUCCESS(ec); ++i) {
        ures_getByIndex(&installed, i, &item, &ec);
        const char *key = U_SUCCESS(ec) ? ures_getKey(&item) : nullptr;
        bytes += key != nullptr ? uprv_strlen(key) + 1 : 1;
    }
    if (U_FAILURE(ec)) {
        count = 0;
        bytes = 0;
    }
    InstalledList *list = (InstalledList *)uprv_malloc(sizeof(InstalledList) +
                                                       sizeof(const char *) * ((size_t)count + 1) + bytes);
    if (list != nullptr) {
        list->names = (const char **)(list + 1);
        char *text = (char *)(list->names + count + 1);
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i) {
            UErrorCode ic = U_ZERO_ERROR;
            ures_getByIndex(&installed, i, &item, &ic);
            const char *key = U_SUCCESS(ic) ? ures_getKey(&item) : nullptr;
            if (key == nullptr) {
                continue;
            }
            uprv_strcpy(text, key);
            list->names[n++] = text;
            text += uprv_strlen(key) + 1;
        }
        list->names[n] = nullptr;
        list->count = n;
    }
    ures_close(&item);
    ures_close(&installed);
    ures_close(&index);
    return list;
}

const InstalledList *installedList() {
    InstalledList *list = gInstalled.load(std::memory_order_acquire);
    if (list != nullptr) {
        return list;
    }
    InstalledList *fresh = loadInstalled();
    if (fresh == nullptr) {
        return nullptr;
    }
    {
        Mutex lock;
        list = gInstalled.load(std::memory_order_relaxed);
        if (list == nullptr) {
            gInstalled.store(fresh, std::memory_order_release);
            ucln_common_registerCleanup(UCLN_COMMON_ULOC, locavail_cleanup);
            return fresh;
        }
    }
    uprv_free(fresh);
    return list;
}

}  // namespace

U_NAMESPACE_END

U_NAMESPACE_USE

U_CAPI int32_t U_EXPORT2 uloc_countAvailable() {
    const InstalledList *list = installedList();
    return list != nullptr ? list->count : 0;
}

U_CAPI const char *U_EXPORT2 uloc_getAvailable(int32_t n) {
    const InstalledList *list = installedList();
    if (list == nullptr || n < 0 || n >= list->count) {
        return nullptr;
    }
    return list->names[n];
}

U_NAMESPACE_BEGIN

const Locale *Locale::getAvailableLocales(int32_t &count) {
    Locale *locales = gAvailableLocales.load(std::memory_order_acquire);
    if (locales == nullptr) {
        int32_t n = uloc_countAvailable();
        if (n == 0) {
            count = 0;
            return nullptr;
        }
        Locale *fresh = new Locale[n];
        if (fresh == nullptr) {
            count = 0;
            return nullptr;
        }
        for (int32_t i = 0; i < n; ++i) {
            fresh[i].setFromPOSIXID(uloc_getAvailable(i));
        }
        {
            Mutex lock;
            locales = gAvailableLocales.load(std::memory_order_relaxed);
            if (locales == nullptr) {
                gAvailableLocaleCount = n;
                gAvailableLocales.store(fresh, std::memory_order_release);
                ucln_common_registerCleanup(UCLN_COMMON_ULOC, locavail_cleanup);
                locales = fresh;
                fresh = nullptr;
            }
        }
        delete[] fresh;
    }
    count = gAvailableLocaleCount;
    return locales;
}

namespace {

// A NUL-terminated UTF-16 copy of s (invariant characters) from the heap.
UChar *copyToUChars(const char *s) {
    int32_t length = (int32_t)uprv_strlen(s);
    UChar *copy = (UChar *)uprv_malloc(sizeof(UChar) * ((size_t)length + 1));
    if (copy != nullptr) {
        u_charsToUChars(s, copy, length);
        copy[length] = 0;
    }
    return copy;
}

// The set of available identifiers of package (null: the library's own).
Hashtable *buildNameSet(const char *package, UErrorCode &status) {
    Hashtable *set = new Hashtable(uhash_hashUChars, uhash_compareUChars, nullptr, status);
    if (set == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    if (U_FAILURE(status)) {
        delete set;
        return nullptr;
    }
    uhash_setKeyDeleter(set->getTable(), uhash_freeBlock);
    UEnumeration *names = ures_openAvailableLocales(package, &status);
    const char *id;
    while (U_SUCCESS(status) && (id = uenum_next(names, nullptr, &status)) != nullptr) {
        UChar *key = copyToUChars(id);
        if (key == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            break;
        }
        set->puti(key, 1, status);  // the table owns the key, also on failure
    }
    uenum_close(names);
    if (U_FAILURE(status)) {
        delete set;
        return nullptr;
    }
    return set;
}

}  // namespace

const Hashtable *LocaleUtility::getAvailableLocaleNames(const UnicodeString &bundleID) {
    // The package name as invariant characters; an empty one is the default.
    int32_t length = bundleID.length();
    if (bundleID.isBogus() || length >= ULOC_FULLNAME_CAPACITY ||
        !uprv_isInvariantUString(bundleID.getBuffer(), length)) {
        return nullptr;
    }
    char package[ULOC_FULLNAME_CAPACITY];
    u_UCharsToChars(bundleID.getBuffer(), package, length);
    package[length] = 0;
    UChar key[ULOC_FULLNAME_CAPACITY];
    u_charsToUChars(package, key, length);
    key[length] = 0;

    UErrorCode status = U_ZERO_ERROR;
    Hashtable *cache = gAvailableNames.load(std::memory_order_acquire);
    if (cache == nullptr) {
        Hashtable *fresh = new Hashtable(uhash_hashUChars, uhash_compareUChars, nullptr, status);
        if (fresh == nullptr || U_FAILURE(status)) {
            delete fresh;
            return nullptr;
        }
        uhash_setKeyDeleter(fresh->getTable(), uhash_freeBlock);
        fresh->setValueDeleter(uhash_deleteHashtable);
        {
            Mutex lock;
            cache = gAvailableNames.load(std::memory_order_relaxed);
            if (cache == nullptr) {
                gAvailableNames.store(fresh, std::memory_order_release);
                ucln_common_registerCleanup(UCLN_COMMON_ULOC, locavail_cleanup);
                cache = fresh;
                fresh = nullptr;
            }
        }
        delete fresh;
    }
    {
        Mutex lock;
        const Hashtable *set = (const Hashtable *)cache->get(key);
        if (set != nullptr) {
            return set;
        }
    }
    // Built outside the global mutex: reading bundles takes the bundle
    // cache's own mutex, and the data loader takes the global one.
    Hashtable *set = buildNameSet(length > 0 ? package : nullptr, status);
    if (set == nullptr) {
        return nullptr;
    }
    UChar *ownedKey = copyToUChars(package);
    if (ownedKey == nullptr) {
        delete set;
        return nullptr;
    }
    Mutex lock;
    const Hashtable *published = (const Hashtable *)cache->get(key);
    if (published != nullptr) {
        uprv_free(ownedKey);
        delete set;
        return published;
    }
    cache->put(ownedKey, set, status);
    return U_SUCCESS(status) ? set : nullptr;
}

U_NAMESPACE_END
