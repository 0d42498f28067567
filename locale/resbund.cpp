/*
 * ResourceBundle: the class form of a UResourceBundle handle. Every member
 * forwards to the ures_ function of the same meaning; strings come back as
 * read-only aliases of the bundle data.
 */
#include "qel/resbund.h"

#include "foundation/umutex.h"
#include "locale/uresimp.h"

U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(ResourceBundle)

namespace {

// A read-only alias of a string inside the bundle data; empty when the
// lookup gave no text (a failed ures_ call returns null).
UnicodeString aliasOf(const UChar *s, int32_t len) {
    UnicodeString result;
    if (s != nullptr && len >= 0) {
        // Bundle strings are NUL-terminated at their length (the data
        // layer checks it), so the alias may claim termination.
        result.setTo(TRUE, s, len);
    }
    return result;
}

// What an object keeps of a handle it opened: nothing after a failure.
UResourceBundle *keptAfterOpen(UResourceBundle *opened, UErrorCode &status) {
    if (U_FAILURE(status)) {
        ures_close(opened);
        return nullptr;
    }
    return opened;
}

// A handle of the object's own: a copy of original, or null (no original,
// or the copy failed, the failure in status).
UResourceBundle *ownCopy(const UResourceBundle *original, UErrorCode &status) {
    if (original == nullptr) {
        return nullptr;
    }
    return keptAfterOpen(ures_copyResb(nullptr, original, &status), status);
}

// A sub-resource by value: fill puts it into a stack handle, which the
// result copies. The stack handle is closed on every path: after a failed
// copy it may still hold an entry reference and a heap path, which would
// leak if it were closed only on success.
template <typename Fill>
ResourceBundle throughStackHandle(Fill fill, UErrorCode &status) {
    UResourceBundle r;
    ures_initStackObject(&r);
    fill(&r);
    ResourceBundle result(&r, status);
    ures_close(&r);
    return result;
}

}  // namespace

ResourceBundle::ResourceBundle(const char *packageName, const Locale &locale, UErrorCode &err)
    : UObject(), fResource(nullptr), fLocale(nullptr) {
    fResource = keptAfterOpen(ures_open(packageName, locale.getName(), &err), err);
}

ResourceBundle::ResourceBundle(const UnicodeString &path, const Locale &locale, UErrorCode &err)
    : UObject(), fResource(nullptr), fLocale(nullptr) {
    constructForLocale(path, locale, err);
}

ResourceBundle::ResourceBundle(const UnicodeString &path, UErrorCode &err)
    : UObject(), fResource(nullptr), fLocale(nullptr) {
    constructForLocale(path, Locale::getDefault(), err);
}

ResourceBundle::ResourceBundle(UErrorCode &err) : UObject(), fResource(nullptr), fLocale(nullptr) {
    fResource = keptAfterOpen(ures_open(nullptr, Locale::getDefault().getName(), &err), err);
}

ResourceBundle::ResourceBundle(UResourceBundle *res, UErrorCode &status)
    : UObject(), fResource(nullptr), fLocale(nullptr) {
    fResource = ownCopy(res, status);
}

ResourceBundle::ResourceBundle(const ResourceBundle &other) : UObject(other), fResource(nullptr), fLocale(nullptr) {
    UErrorCode status = U_ZERO_ERROR;  // a failed copy is not reported
    fResource = ownCopy(other.fResource, status);
}

ResourceBundle &ResourceBundle::operator=(const ResourceBundle &other) {
    if (this == &other) {
        return *this;
    }
    ures_close(fResource);
    UErrorCode status = U_ZERO_ERROR;
    fResource = ownCopy(other.fResource, status);
    delete fLocale;
    fLocale = nullptr;
    return *this;
}

ResourceBundle::~ResourceBundle() {
    ures_close(fResource);
    delete fLocale;
}

ResourceBundle *ResourceBundle::clone() const { return new ResourceBundle(*this); }

void ResourceBundle::constructForLocale(const UnicodeString &path, const Locale &locale, UErrorCode &error) {
    if (path.isEmpty()) {
        fResource = ures_open(nullptr, locale.getName(), &error);
    } else {
        UnicodeString nullTerminatedPath(path);
        nullTerminatedPath.append((UChar)0);
        if (nullTerminatedPath.isBogus()) {
            if (U_SUCCESS(error)) {
                error = U_MEMORY_ALLOCATION_ERROR;
            }
        } else {
            fResource = ures_openU(nullTerminatedPath.getBuffer(), locale.getName(), &error);
        }
    }
    fResource = keptAfterOpen(fResource, error);
}

UnicodeString ResourceBundle::getString(UErrorCode &status) const {
    int32_t len = 0;
    const UChar *s = ures_getString(fResource, &len, &status);
    return aliasOf(s, len);
}

const uint8_t *ResourceBundle::getBinary(int32_t &len, UErrorCode &status) const {
    return ures_getBinary(fResource, &len, &status);
}

const int32_t *ResourceBundle::getIntVector(int32_t &len, UErrorCode &status) const {
    return ures_getIntVector(fResource, &len, &status);
}

uint32_t ResourceBundle::getUInt(UErrorCode &status) const { return ures_getUInt(fResource, &status); }

int32_t ResourceBundle::getInt(UErrorCode &status) const { return ures_getInt(fResource, &status); }

const char *ResourceBundle::getName() const { return ures_getName(fResource); }

const char *ResourceBundle::getKey() const { return ures_getKey(fResource); }

UResType ResourceBundle::getType() const { return ures_getType(fResource); }

int32_t ResourceBundle::getSize() const { return ures_getSize(fResource); }

UBool ResourceBundle::hasNext() const { return ures_hasNext(fResource); }

void ResourceBundle::resetIterator() { ures_resetIterator(fResource); }

ResourceBundle ResourceBundle::getNext(UErrorCode &status) {
    return throughStackHandle([&](UResourceBundle *r) { ures_getNextResource(fResource, r, &status); }, status);
}

UnicodeString ResourceBundle::getNextString(UErrorCode &status) {
    int32_t len = 0;
    const UChar *s = ures_getNextString(fResource, &len, nullptr, &status);
    return aliasOf(s, len);
}

UnicodeString ResourceBundle::getNextString(const char **key, UErrorCode &status) {
    int32_t len = 0;
    const UChar *s = ures_getNextString(fResource, &len, key, &status);
    return aliasOf(s, len);
}

ResourceBundle ResourceBundle::get(int32_t indexR, UErrorCode &status) const {
    return throughStackHandle([&](UResourceBundle *r) { ures_getByIndex(fResource, indexR, r, &status); }, status);
}

UnicodeString ResourceBundle::getStringEx(int32_t indexS, UErrorCode &status) const {
    int32_t len = 0;
    const UChar *s = ures_getStringByIndex(fResource, indexS, &len, &status);
    return aliasOf(s, len);
}

ResourceBundle ResourceBundle::get(const char *key, UErrorCode &status) const {
    return throughStackHandle([&](UResourceBundle *r) { ures_getByKey(fResource, key, r, &status); }, status);
}

ResourceBundle ResourceBundle::getWithFallback(const char *key, UErrorCode &status) {
    return throughStackHandle([&](UResourceBundle *r) { ures_getByKeyWithFallback(fResource, key, r, &status); }, status);
}

UnicodeString ResourceBundle::getStringEx(const char *key, UErrorCode &status) const {
    int32_t len = 0;
    const UChar *s = ures_getStringByKey(fResource, key, &len, &status);
    return aliasOf(s, len);
}

const char *ResourceBundle::getVersionNumber() const { return ures_getVersionNumber(fResource); }

void ResourceBundle::getVersion(UVersionInfo versionInfo) const { ures_getVersion(fResource, versionInfo); }

const Locale &ResourceBundle::getLocale() const {
    Locale *kept;
    {
        Mutex lock;
        kept = fLocale;
    }
    if (kept != nullptr) {
        return *kept;
    }
    UErrorCode status = U_ZERO_ERROR;
    const char *name = ures_getLocale(fResource, &status);
    Locale *built = new Locale(name);
    if (built == nullptr) {
        return Locale::getDefault();
    }
    Locale *loser = nullptr;
    {
        Mutex lock;
        if (fLocale == nullptr) {
            fLocale = built;
        } else {
            loser = built;  // another thread published first
        }
        kept = fLocale;
    }
    delete loser;
    return *kept;
}

const Locale ResourceBundle::getLocale(ULocDataLocaleType type, UErrorCode &status) const {
    return Locale(ures_getLocaleByType(fResource, type, &status));
}

U_NAMESPACE_END
