/*
 * LocaleUtility: locale-name helpers of the service registry (identifiers
 * as UnicodeString, fallback by prefix).
 */
#ifndef QEL_LOCUTIL_H
#define QEL_LOCUTIL_H

#include "foundation/hash.h"
#include "qel/locid.h"
#include "qel/unistr.h"

U_NAMESPACE_BEGIN

class U_COMMON_API LocaleUtility {
public:
    /**
     * result = *id with the language (up to the first '_') lowercased and
     * the rest of the base part uppercased; the keywords after '@' (and a
     * code set after '.' before it) are left as they are: EN_us_posix gives
     * en_US_POSIX. A null id makes result bogus. Returns result.
     */
    static UnicodeString &canonicalLocaleString(const UnicodeString *id, UnicodeString &result);

    /**
     * result = Locale::createFromName of id. A bogus id, one of 128 units
     * or more, or one with characters outside the invariant set (other than
     * '@') makes result bogus. Returns result.
     */
    static Locale &initLocaleFromName(const UnicodeString &id, Locale &result);

    /** Appends the full name of locale to result; a bogus locale makes result bogus. Returns result. */
    static UnicodeString &initNameFromLocale(const Locale &locale, UnicodeString &result);

    /** True when child starts with root and either ends there or goes on with '_' (en is a fallback of en_US, not of eng). */
    static UBool isFallbackOf(const UnicodeString &root, const UnicodeString &child);

    /**
     * The identifiers of the locales available in the bundle package
     * bundleID (its index bundle's "InstalledLocales"; an empty name is the
     * library's own data) as a set: keys are NUL-terminated UTF-16 copies
     * of the identifiers (uhash_hashUChars), values 1. Built on first
     * request per package and kept until u_cleanup; the set never changes
     * once returned and may be read from any thread. Null when the package
     * has no index, the name is not invariant or memory runs out.
     */
    static const Hashtable *getAvailableLocaleNames(const UnicodeString &bundleID);

private:
    LocaleUtility() = delete;
};

U_NAMESPACE_END

#endif /* QEL_LOCUTIL_H */
