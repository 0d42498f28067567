/*
 * Lookups in the generated BCP 47 keyword mappings. Not a hot path (a
 * tag conversion does a handful of them), so the keys are searched by
 * bisection and the types of a key in their order: the first LDML name of
 * a BCP 47 type is its preferred one.
 */
#include "locale/uloc_bcp47.h"

#include "foundation/cstring.h"
#include "locale/generated/bcp47_mappings.h"

namespace qel_locale {

namespace {

const Bcp47Key *findKeyword(const char *ldmlKey) {
    int32_t lo = 0, hi = kBcp47KeyCount;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        int c = uprv_strcmp(ldmlKey, kBcp47Keys[mid].ldml);
        if (c == 0) {
            return &kBcp47Keys[mid];
        }
        if (c < 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return nullptr;
}

}  // namespace

const char *bcp47KeyForKeyword(const char *ldmlKey) {
    const Bcp47Key *k = findKeyword(ldmlKey);
    return k == nullptr ? nullptr : k->bcp;
}

const char *bcp47TypeForValue(const char *ldmlKey, const char *ldmlType) {
    const Bcp47Key *k = findKeyword(ldmlKey);
    if (k == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < k->typeCount; ++i) {
        if (uprv_strcmp(k->types[i].ldml, ldmlType) == 0) {
            return k->types[i].bcp;
        }
    }
    return nullptr;
}

const char *bcp47KeywordForKey(const char *bcpKey) {
    for (int32_t i = 0; i < kBcp47KeyCount; ++i) {
        if (uprv_strcmp(kBcp47Keys[i].bcp, bcpKey) == 0) {
            return kBcp47Keys[i].ldml;
        }
    }
    return nullptr;
}

const char *bcp47ValueForType(const char *ldmlKey, const char *bcpType) {
    const Bcp47Key *k = findKeyword(ldmlKey);
    if (k == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < k->typeCount; ++i) {
        if (uprv_strcmp(k->types[i].bcp, bcpType) == 0) {
            return k->types[i].ldml;
        }
    }
    return nullptr;
}

int32_t bcp47KeyCount() { return kBcp47KeyCount; }
int32_t bcp47TypeCount() { return kBcp47TypeCount; }

}  // namespace qel_locale
