/*
 * The BCP 47 keyword mappings of the language-tag conversions: LDML
 * keyword names and types against the keys and types of the Unicode
 * locale extension "u" (UTS #35). The data is the bundle
 * "supplementalData" of the library's own package (supplementalData.res,
 * written from CLDR by tools/cldr/genbcp47.py): bcp47KeywordMappings/key
 * and bcp47KeywordMappings/<keyword> the way to BCP 47, bcp47ToLdml/key and
 * bcp47ToLdml/<keyword> the way back (to the first, preferred name). These
 * four lookups are the only way to it. Without the bundle nothing is found.
 */
#ifndef QEL_ULOC_BCP47_H
#define QEL_ULOC_BCP47_H

#include "qel/utypes.h"

namespace qel_locale {

// Rows of locale/generated/bcp47_mappings.h, the same mappings as a C
// table, which the tests check the bundle and the conversions against.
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

/**
 * The BCP 47 key of a lowercase LDML keyword name, in buf (capacity cap,
 * terminated); buf, or null when there is none or it does not fit. A
 * bundle that cannot be loaded for want of memory sets *err to
 * U_MEMORY_ALLOCATION_ERROR (the same for the three others); a missing
 * bundle is not an error.
 */
const char *bcp47KeyForKeyword(const char *ldmlKey, char *buf, int32_t cap, UErrorCode *err);

/** The BCP 47 type of a lowercase LDML type of a lowercase keyword, in buf; or null. */
const char *bcp47TypeForValue(const char *ldmlKey, const char *ldmlType, char *buf, int32_t cap, UErrorCode *err);

/** The LDML keyword name whose BCP 47 key is bcpKey, in buf; or null. */
const char *bcp47KeywordForKey(const char *bcpKey, char *buf, int32_t cap, UErrorCode *err);

/** The first LDML type of keyword ldmlKey whose BCP 47 type is bcpType, in buf; or null. */
const char *bcp47ValueForType(const char *ldmlKey, const char *bcpType, char *buf, int32_t cap, UErrorCode *err);

}  // namespace qel_locale

#endif /* QEL_ULOC_BCP47_H */
