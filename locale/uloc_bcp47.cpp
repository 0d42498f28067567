/*
 * Lookups in the BCP 47 keyword mappings of the bundle "supplementalData"
 * (see uloc_bcp47.h). Not a hot path (a tag conversion does a handful of
 * them): each lookup opens the bundle directly into stack objects; the
 * bundle cache keeps the data loaded.
 */
#include "locale/uloc_bcp47.h"

#include "foundation/cstring.h"
#include "foundation/uinvchar.h"
#include "locale/uresimp.h"
#include "qel/ures.h"
#include "qel/ustring.h"

namespace qel_locale {

namespace {

// supplementalData/<top>/<table>/<key> as invariant characters in buf, or
// null (no bundle, no entry, or an entry that does not fit).
const char *lookup(const char *top, const char *table, const char *key, char *buf, int32_t cap, UErrorCode *err) {
    if (U_FAILURE(*err) || key == nullptr || key[0] == 0 || buf == nullptr || cap <= 0) {
        return nullptr;
    }
    UResourceBundle root, sub, items;
    ures_initStackObject(&root);
    ures_initStackObject(&sub);
    ures_initStackObject(&items);
    const char *result = nullptr;
    UErrorCode st = U_ZERO_ERROR;
    ures_openFillIn(&root, nullptr, "supplementalData", &st);
    // Only the bundle itself counts, not a fallback to root or the default locale.
    if (st == U_ZERO_ERROR) {
        ures_getByKey(&root, top, &sub, &st);
        ures_getByKey(&sub, table, &items, &st);
        int32_t len = 0;
        const UChar *s = ures_getStringByKey(&items, key, &len, &st);
        if (U_SUCCESS(st) && s != nullptr && len < cap && uprv_isInvariantUString(s, len)) {
            u_UCharsToChars(s, buf, len);
            buf[len] = 0;
            result = buf;
        }
    } else if (st == U_MEMORY_ALLOCATION_ERROR) {
        *err = st;
    }
    ures_close(&items);
    ures_close(&sub);
    ures_close(&root);
    return result;
}

const char kForward[] = "bcp47KeywordMappings";
const char kBack[] = "bcp47ToLdml";
const char kKeys[] = "key";  // the table of keys beside the tables of types

}  // namespace

const char *bcp47KeyForKeyword(const char *ldmlKey, char *buf, int32_t cap, UErrorCode *err) {
    return lookup(kForward, kKeys, ldmlKey, buf, cap, err);
}

const char *bcp47TypeForValue(const char *ldmlKey, const char *ldmlType, char *buf, int32_t cap, UErrorCode *err) {
    if (ldmlKey == nullptr || uprv_strcmp(ldmlKey, kKeys) == 0) {
        return nullptr;
    }
    return lookup(kForward, ldmlKey, ldmlType, buf, cap, err);
}

const char *bcp47KeywordForKey(const char *bcpKey, char *buf, int32_t cap, UErrorCode *err) {
    return lookup(kBack, kKeys, bcpKey, buf, cap, err);
}

const char *bcp47ValueForType(const char *ldmlKey, const char *bcpType, char *buf, int32_t cap, UErrorCode *err) {
    if (ldmlKey == nullptr || uprv_strcmp(ldmlKey, kKeys) == 0) {
        return nullptr;
    }
    return lookup(kBack, ldmlKey, bcpType, buf, cap, err);
}

}  // namespace qel_locale
