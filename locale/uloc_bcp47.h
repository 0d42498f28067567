/*
 * The BCP 47 keyword mappings of the language-tag conversions: LDML
 * keyword names and types against the keys and types of the Unicode
 * locale extension "u" (UTS #35). The table is generated from CLDR
 * (locale/generated/bcp47_mappings.h); these four lookups are the only
 * way to it, so that the data can move into a bundle without touching the
 * conversions.
 */
#ifndef QEL_ULOC_BCP47_H
#define QEL_ULOC_BCP47_H

#include "qel/utypes.h"

namespace qel_locale {

struct Bcp47Type {
    const char *ldml;  // lowercase; time zones with ':' for '/'
    const char *bcp;
};

struct Bcp47Key {
    const char *ldml;  // lowercase LDML keyword name
    const char *bcp;   // the two-character key
    const Bcp47Type *types;
    int32_t typeCount;
};

/** The BCP 47 key of a lowercase LDML keyword name, or null. */
const char *bcp47KeyForKeyword(const char *ldmlKey);

/** The BCP 47 type of a lowercase LDML type of a lowercase keyword, or null. */
const char *bcp47TypeForValue(const char *ldmlKey, const char *ldmlType);

/** The LDML keyword name whose BCP 47 key is bcpKey, or null. */
const char *bcp47KeywordForKey(const char *bcpKey);

/** The first LDML type of keyword ldmlKey whose BCP 47 type is bcpType, or null. */
const char *bcp47ValueForType(const char *ldmlKey, const char *bcpType);

/** Number of keys and of type names in the table (for the table check). */
int32_t bcp47KeyCount();
int32_t bcp47TypeCount();

}  // namespace qel_locale

#endif /* QEL_ULOC_BCP47_H */
