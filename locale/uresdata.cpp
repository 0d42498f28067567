/*
 * The access layer over one loaded resource bundle (see uresdata.h).
 *
 * Every accessor takes the offset of its resource from the word, checks
 * that the resource's header (its length or count) and then its whole
 * contents lie inside the area the loader established (the 32-bit words up
 * to bundleSize, the 16-bit area, the key strings), and only then reads
 * them. The checks are a few comparisons per call; nothing is copied.
 */
#include "locale/uresdata.h"

#include <stdlib.h>
#include <string.h>

#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "qel/udata.h"

// Turns the raw words of a loaded bundle into strings, binaries, vectors and child items. res_load
// and res_read both clear the record and pass through initData, which sets the area limits that
// later lookups depend on; a bundle with pool keys also needs res_setPoolBundle before those keys
// can be found. Tables and arrays of either width go through container, which reduces them to one
// shape that itemAt and keyAt read by position. res_findResource walks a path on top of those
// lookups. Returned strings, bytes and vectors point into the bundle memory or at static empty
// values, so the bundle must stay loaded while they are used.
static_assert(URES_NONE == -1 && URES_STRING == 0 && URES_BINARY == 1 && URES_TABLE == 2 &&
                  URES_ALIAS == 3 && URES_INT == 7 && URES_ARRAY == 8 && URES_INT_VECTOR == 14 &&
                  URES_LIMIT == 16,
              "public resource types are the type values of the format");

namespace {

/** Offsets of the 16-bit area point here when a bundle has none: offset 0 is "". */
const uint16_t gEmpty16 = 0;
/** The empty 32-bit string, binary and vector: length 0, then a NUL unit. */
const int32_t gEmpty32[2] = {0, 0};

/** res_getPublicType's table, indexed by the type. */
const int8_t gPublicTypes[16] = {URES_STRING, URES_BINARY, URES_TABLE, URES_ALIAS,
                                 URES_TABLE,  URES_TABLE,  URES_STRING, URES_INT,
                                 URES_ARRAY,  URES_ARRAY,  URES_NONE,   URES_NONE,
                                 URES_NONE,   URES_NONE,   URES_INT_VECTOR, URES_NONE};

// Serves both as the callback of udata_openChoice and as a direct check in res_read. On acceptance
// it copies the four format version bytes to context, which is how both callers learn the version
// that initData needs; on refusal context stays unwritten.
UBool isAcceptable(void *context, const char * /*type*/, const char * /*name*/,
                              const UDataInfo *pInfo) {
    // The size test comes first so that the fields after it are looked at only when the info block
    // declares itself long enough to hold them.
    if (pInfo->size >= 20 && pInfo->isBigEndian == U_IS_BIG_ENDIAN &&
        pInfo->charsetFamily == U_CHARSET_FAMILY && pInfo->ucharSize == U_SIZEOF_UCHAR &&
        pInfo->dataFormat[0] == 0x52 && pInfo->dataFormat[1] == 0x65 &&  // "ResB"
        pInfo->dataFormat[2] == 0x73 && pInfo->dataFormat[3] == 0x42 &&
        (pInfo->formatVersion[0] == 1 || pInfo->formatVersion[0] == 2)) {
        if (context != nullptr) {
            uprv_memcpy(context, pInfo->formatVersion, 4);
        }
        return TRUE;
    }
    return FALSE;
}

/** Offset of the byte just after the last NUL in [bottom, top) of bytes, or bottom. */
int32_t afterLastNul(const char *bytes, int32_t bottom, int32_t top) {
    // For the bytes "ab", NUL, "cd" with bottom 0 and top 5 this steps back from 5 to 3: keys may
    // start at offsets 0 to 2, and the unterminated "cd" is cut off.
    while (top > bottom && bytes[top - 1] != 0) {
        --top;
    }
    return top;
}

/**
 * Checks the bundle (the steps of res_init) and fills the record; length
 * in bytes or -1. Returns false for a bundle that must be refused.
 */
bool initData(BundleData *d, const UVersionInfo formatVersion, const void *inBytes, int32_t length) {
    // The bundle is read through int32_t pointers, so its start must be a multiple of 4. A refusal
    // here or below can leave the record partly filled; both callers clear it again.
    if (inBytes == nullptr || ((uintptr_t)inBytes & 3) != 0) {
        return false;
    }
    const int32_t *pRoot = static_cast<const int32_t *>(inBytes);
    d->pRoot = pRoot;
    // The one static zero unit lets 16-bit resources at offset 0 read as an empty string, table or
    // array, while offset 1 and up fail the length check. A bundle with a real 16-bit area
    // replaces both fields below.
    d->p16BitUnits = &gEmpty16;
    d->units16Length = 1;
    d->useNativeStrcmp = TRUE;
    bool v10 = formatVersion[0] == 1 && formatVersion[1] == 0;
    // The 24 bytes are the root word and the five index words that have to exist, so the fixed
    // index reads below stay inside a bundle of known length.
    if (length >= 0 && length < (v10 ? 4 : 6 * 4)) {
        return false;
    }
    if (v10 && length < 0) {
        // Without index words nothing bounds the bundle.
        return false;
    }
    d->rootRes = (Resource)pRoot[0];
    int32_t rootType = RES_GET_TYPE(d->rootRes);
    if (!URES_IS_TABLE(rootType)) {
        return false;
    }
    if (v10) {
        // Each 16-bit key offset is below 0x10000, so key16 never turns to pool keys for this
        // format.
        d->localKeyLimit = 0x10000;
        d->bundleWords = length / 4;
        // Format 1.0 keys may lie anywhere after the root word.
        d->keysBottom = 4;
        d->keysTop = afterLastNul(reinterpret_cast<const char *>(pRoot), 4, length);
        return true;
    }
    const int32_t *indexes = pRoot + 1;
    // Only the low byte is the count; the upper bits of the word must be masked off before it is
    // compared or used in an offset.
    int32_t indexLength = indexes[URES_INDEX_LENGTH] & 0xff;
    // The count has to exceed 4 because indexes 0 to 4 are taken as present; the later ones are
    // each guarded by their own count test.
    if (indexLength <= URES_INDEX_MAX_TABLE_LENGTH) {
        return false;
    }
    int32_t bundleTop = indexes[URES_INDEX_BUNDLE_TOP];
    int32_t keysTop = indexes[URES_INDEX_KEYS_TOP];
    // Both tops are counted in words while length is in bytes, hence the division. Bytes beyond
    // bundleTop are tolerated but are not part of the bundle for the accessors.
    if (length >= 0 && (length / 4 < 1 + indexLength || length / 4 < bundleTop)) {
        return false;
    }
    // The areas nest: indexes, keys, 16-bit units, resources, all inside bundleSize.
    if (bundleTop < 1 + indexLength || keysTop < 1 + indexLength || keysTop > bundleTop) {
        return false;
    }
    d->bundleWords = bundleTop;
    d->keysBottom = 4 * (1 + indexLength);
    d->keysTop = afterLastNul(reinterpret_cast<const char *>(pRoot), d->keysBottom, 4 * keysTop);
    // With no local key area the limit keeps the 0 from the caller's memset, and key16 then sends
    // every offset to the pool.
    if (keysTop > 1 + indexLength) {
        d->localKeyLimit = keysTop << 2;
    }
    if (indexLength > URES_INDEX_ATTRIBUTES) {
        int32_t att = indexes[URES_INDEX_ATTRIBUTES];
        d->noFallback = (UBool)((att & URES_ATT_NO_FALLBACK) != 0);
        d->isPoolBundle = (UBool)((att & URES_ATT_IS_POOL_BUNDLE) != 0);
        d->usesPoolBundle = (UBool)((att & URES_ATT_USES_POOL_BUNDLE) != 0);
    }
    // The checksum is what pairs a bundle with its pool in res_setPoolBundle, so a bundle that
    // claims either pool role without one is refused.
    if ((d->isPoolBundle || d->usesPoolBundle) && indexLength <= URES_INDEX_POOL_CHECKSUM) {
        return false;
    }
    if (indexLength > URES_INDEX_POOL_CHECKSUM) {
        d->poolChecksum = indexes[URES_INDEX_POOL_CHECKSUM];
    }
    if (indexLength > URES_INDEX_16BIT_TOP) {
        int32_t units16Top = indexes[URES_INDEX_16BIT_TOP];
        // An area that ends at or before keysTop is empty, and the static zero unit set above
        // stays in use.
        if (units16Top > keysTop) {
            if (units16Top > bundleTop) {
                return false;
            }
            d->p16BitUnits = reinterpret_cast<const uint16_t *>(pRoot + keysTop);
            // Two units fit in a word: with keysTop 50 and units16Top 60 the area starts at word
            // 50 and holds 20 units.
            d->units16Length = (units16Top - keysTop) * 2;
        }
    }
    return true;
}

/** The bundle's own key at a byte offset, or null when it does not lie in the key area. */
inline const char *localKey(const BundleData *d, int32_t offset) {
    if (d->keysBottom <= offset && offset < d->keysTop) {
        return reinterpret_cast<const char *>(d->pRoot) + offset;
    }
    return nullptr;
}

// Returns a key from the pool, with offset counted from the start of the pool's key area, not from
// its bundle start. Null when no pool has been set or the offset is out of range.
inline const char *poolKey(const BundleData *d, int32_t offset) {
    if (d->poolBundleKeys != nullptr && 0 <= offset && offset < d->poolKeysLength) {
        return d->poolBundleKeys + offset;
    }
    return nullptr;
}

// Resolves the key offset of a table with 16-bit keys. Local and pool keys share one number range
// split at localKeyLimit: with a limit of 200, offset 120 is the bundle's own byte 120 and offset
// 230 is byte 30 of the pool keys.
inline const char *key16(const BundleData *d, uint16_t offset) {
    if ((int32_t)offset < d->localKeyLimit) {
        return localKey(d, offset);
    }
    return poolKey(d, (int32_t)offset - d->localKeyLimit);
}

// Resolves the key offset of a 32-bit table. Here the sign bit chooses the pool instead of
// localKeyLimit, and the other 31 bits are the offset: 0x8000001e is byte 30 of the pool keys.
inline const char *key32(const BundleData *d, int32_t offset) {
    if (offset >= 0) {
        return localKey(d, offset);
    }
    return poolKey(d, offset & 0x7fffffff);
}

/** A 32-bit item: its header word, when words more than the offset lie inside the bundle. */
inline const int32_t *item32(const BundleData *d, uint32_t offset, int64_t words) {
    // The sum is taken in 64 bits because words may come from a count in the data, and a 32-bit
    // sum could wrap and pass the test.
    if ((int64_t)offset + words <= d->bundleWords) {
        return d->pRoot + offset;
    }
    return nullptr;
}

/** A string or alias of format version 1: length, units, NUL. */
const UChar *string32(const BundleData *d, uint32_t offset, int32_t *pLength) {
    // Word 0 is the root, so no string can start there; offset 0 stands for the empty string and
    // gets a non-null pointer, which keeps it distinct from a failure.
    if (offset == 0) {
        *pLength = 0;
        return reinterpret_cast<const UChar *>(gEmpty32 + 1);
    }
    const int32_t *p = item32(d, offset, 1);
    if (p == nullptr) {
        return nullptr;
    }
    // The length is in UTF-16 units and unchecked until the next test. At offset 10 with length 5
    // the text starts at byte 44 and needs 12 bytes with its NUL, so the bundle must have at least
    // 14 words.
    int32_t length = p[0];
    // The units and their NUL must lie inside the bundle.
    if (length < 0 || 4 * ((int64_t)offset + 1) + 2 * ((int64_t)length + 1) > 4 * (int64_t)d->bundleWords) {
        return nullptr;
    }
    const UChar *s = reinterpret_cast<const UChar *>(p + 1);
    // Callers are promised termination at exactly this length, so a string without the NUL there
    // counts as missing.
    if (s[length] != 0) {
        return nullptr;
    }
    *pLength = length;
    return s;
}

/** A string of the 16-bit area (type 6): explicit or implicit length, NUL-terminated. */
const UChar *string16(const BundleData *d, uint32_t offset, int32_t *pLength) {
    int32_t n = d->units16Length;
    if ((int64_t)offset >= n) {
        return nullptr;
    }
    const uint16_t *p = d->p16BitUnits + offset;
    int32_t left = n - (int32_t)offset;  // units from p to the end of the area
    uint16_t first = p[0];
    int32_t length;
    int32_t start;
    // Well-formed UTF-16 text cannot begin with a trail surrogate, so such a first unit is free to
    // mark an explicit length; anything else is already the first unit of the text.
    if (!U16_IS_TRAIL(first)) {
        // Implicit length: the scan for the NUL stays inside the area.
        const uint16_t *nul = p;
        const uint16_t *limit = p + left;
        while (nul < limit && *nul != 0) {
            ++nul;
        }
        if (nul == limit) {
            return nullptr;
        }
        *pLength = (int32_t)(nul - p);
        return reinterpret_cast<const UChar *>(p);
    } else if (first < 0xdfef) {
        // One-unit form: 0xdc05 means 5 units of text starting at p + 1. The largest marker,
        // 0xdfee, gives 1006.
        length = first & 0x3ff;
        start = 1;
    } else if (first < 0xdfff) {
        if (left < 2) {
            return nullptr;
        }
        // Two-unit form: the marker supplies the bits above the low 16. 0xdff0 followed by 0x0010
        // gives 0x10010, that is 65552 units starting at p + 2.
        length = ((first - 0xdfef) << 16) | p[1];
        start = 2;
    } else {
        if (left < 3) {
            return nullptr;
        }
        uint32_t length32 = ((uint32_t)p[1] << 16) | p[2];
        // The length must fit the signed result; a larger value would turn negative in the cast
        // and slip through the bounds test below.
        if (length32 > INT32_MAX) {
            return nullptr;
        }
        length = (int32_t)length32;
        start = 3;
    }
    // Length units, text and NUL must all fit: the marker 0xdc05 needs 1 + 5 + 1 = 7 units. The
    // bounds test has to come before the read of the NUL.
    if ((int64_t)start + length + 1 > left || p[start + length] != 0) {
        return nullptr;
    }
    *pLength = length;
    return reinterpret_cast<const UChar *>(p + start);
}

/**
 * The layout of one container: its count and where its keys and items
 * are. count is 0 for a container that does not lie inside the bundle.
 */
struct Container {
    // Set only after the whole container has been checked, so a position from 0 to count - 1 can
    // be read without another bounds test.
    int32_t count = 0;
    // At most one of keys16 and keys32 is set; both stay null for an array.
    const uint16_t *keys16 = nullptr;
    const int32_t *keys32 = nullptr;
    const Resource *items32 = nullptr;
    // When set, it takes precedence over items32 in itemAt and marks items that are 16-bit string
    // offsets.
    const uint16_t *items16 = nullptr;
};

// Decodes the header of any table or array type. A type that is no container, a reserved offset or
// a layout that leaves its area ends in the default Container with count 0, so callers see bad
// data and empty containers alike.
Container container(const BundleData *d, Resource res) {
    Container c;
    uint32_t offset = RES_GET_OFFSET(res);
    switch (RES_GET_TYPE(res)) {
    case URES_TABLE: {
        // Offset 0 is the root word itself, so for the 32-bit layouts it denotes an empty
        // container. The 16-bit layouts have no such case, since offset 0 is an ordinary unit of
        // their area.
        if (offset == 0) {
            break;
        }
        const int32_t *p = item32(d, offset, 1);
        if (p == nullptr) {
            break;
        }
        const uint16_t *p16 = reinterpret_cast<const uint16_t *>(p);
        int32_t count = p16[0];
        // count, the keys and a padding unit when count is even, then the items.
        int64_t keyWords = 1 + count / 2;
        // The count and keys are padded to whole words: 3 keys make 4 units or 2 words, and 4 keys
        // make 5 units plus padding or 3 words. The table then takes 5 or 7 words with its items.
        if (item32(d, offset, keyWords + count) == nullptr) {
            break;
        }
        c.count = count;
        c.keys16 = p16 + 1;
        c.items32 = reinterpret_cast<const Resource *>(p + keyWords);
        break;
    }
    case URES_TABLE32: {
        if (offset == 0) {
            break;
        }
        const int32_t *p = item32(d, offset, 1);
        // The order matters: the header word must be inside the bundle before its count is read,
        // and the count must not be negative before it sizes the rest. Each entry takes one key
        // word and one item word.
        if (p == nullptr || p[0] < 0 || item32(d, offset, 1 + 2 * (int64_t)p[0]) == nullptr) {
            break;
        }
        c.count = p[0];
        c.keys32 = p + 1;
        c.items32 = reinterpret_cast<const Resource *>(p + 1 + c.count);
        break;
    }
    case URES_TABLE16: {
        if ((int64_t)offset >= d->units16Length) {
            break;
        }
        const uint16_t *p = d->p16BitUnits + offset;
        int32_t count = p[0];
        // The count unit is followed by count key units and count item units, so 3 entries need 7
        // units.
        if ((int64_t)offset + 1 + 2 * (int64_t)count > d->units16Length) {
            break;
        }
        c.count = count;
        c.keys16 = p + 1;
        c.items16 = p + 1 + count;
        break;
    }
    case URES_ARRAY: {
        if (offset == 0) {
            break;
        }
        const int32_t *p = item32(d, offset, 1);
        if (p == nullptr || p[0] < 0 || item32(d, offset, 1 + (int64_t)p[0]) == nullptr) {
            break;
        }
        c.count = p[0];
        c.items32 = reinterpret_cast<const Resource *>(p + 1);
        break;
    }
    case URES_ARRAY16: {
        if ((int64_t)offset >= d->units16Length) {
            break;
        }
        const uint16_t *p = d->p16BitUnits + offset;
        int32_t count = p[0];
        if ((int64_t)offset + 1 + count > d->units16Length) {
            break;
        }
        c.count = count;
        c.items16 = p + 1;
        break;
    }
    default:
        break;
    }
    return c;
}

// Reads one item; i must be below c.count. A 16-bit item carries no type bits, so it is widened to
// a URES_STRING_V2 word: unit 0x0123 becomes resource 0x60000123.
inline Resource itemAt(const Container &c, int32_t i) {
    if (c.items16 != nullptr) {
        return URES_MAKE_RESOURCE(URES_STRING_V2, c.items16[i]);
    }
    return c.items32[i];
}

// Reads one stored key; c must be a table and i below c.count. The result is null when the key
// lies outside its area, which callers have to check.
inline const char *keyAt(const BundleData *d, const Container &c, int32_t i) {
    return c.keys16 != nullptr ? key16(d, c.keys16[i]) : key32(d, c.keys32[i]);
}

}  // namespace

U_CFUNC void res_read(BundleData *pResData, const UDataInfo *pInfo, const void *inBytes,
                      int32_t length, UErrorCode *errorCode) {
    if (errorCode == nullptr || U_FAILURE(*errorCode)) {
        return;
    }
    // Clearing leaves data null, so res_unload has nothing to close for a bundle in caller memory.
    // initData also relies on zeros in the fields it sets only conditionally.
    uprv_memset(pResData, 0, sizeof(BundleData));
    UVersionInfo formatVersion;
    // isAcceptable must run before initData because it fills formatVersion.
    if (pInfo == nullptr || !isAcceptable(formatVersion, nullptr, nullptr, pInfo) ||
        !initData(pResData, formatVersion, inBytes, length)) {
        uprv_memset(pResData, 0, sizeof(BundleData));
        *errorCode = U_INVALID_FORMAT_ERROR;
    }
}

U_CFUNC void res_load(BundleData *pResData, const char *path, const char *name,
                      UErrorCode *errorCode) {
    if (errorCode == nullptr || U_FAILURE(*errorCode)) {
        return;
    }
    uprv_memset(pResData, 0, sizeof(BundleData));
    UVersionInfo formatVersion;
    pResData->data = udata_openChoice(path, "res", name, isAcceptable, formatVersion, errorCode);
    if (U_FAILURE(*errorCode)) {
        return;
    }
    if (!initData(pResData, formatVersion, udata_getMemory(pResData->data),
                  udata_getLength(pResData->data))) {
        // The handle must be closed before the record is cleared, or the only pointer to it would
        // be lost.
        res_unload(pResData);
        uprv_memset(pResData, 0, sizeof(BundleData));
        *errorCode = U_INVALID_FORMAT_ERROR;
    }
}

// Nulling the handle makes a second call harmless. The other fields are left as they are, so pRoot
// must not be used through this record afterwards.
U_CFUNC void res_unload(BundleData *pResData) {
    if (pResData->data != nullptr) {
        udata_close(pResData->data);
        pResData->data = nullptr;
    }
}

U_CFUNC void res_setPoolBundle(BundleData *pResData, const BundleData *pool, UErrorCode *errorCode) {
    if (errorCode == nullptr || U_FAILURE(*errorCode)) {
        return;
    }
    // A null pRoot catches a pool record that failed to load or was never filled. Equal checksums
    // show that the key offsets were written for this pool.
    if (pool == nullptr || pool->pRoot == nullptr || !pool->isPoolBundle || !pResData->usesPoolBundle ||
        pool->poolChecksum != pResData->poolChecksum) {
        pResData->poolBundleKeys = nullptr;
        pResData->poolKeysLength = 0;
        *errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    // The pool's key area starts right after its index words.
    pResData->poolBundleKeys = reinterpret_cast<const char *>(pool->pRoot) + pool->keysBottom;
    // The pool's keysTop already excludes an unterminated tail, so a key that starts within this
    // length also ends within it.
    pResData->poolKeysLength = pool->keysTop - pool->keysBottom;
}

U_CFUNC UResType res_getPublicType(Resource res) {
    return (UResType)gPublicTypes[RES_GET_TYPE(res)];
}

U_CFUNC const UChar *res_getString(const BundleData *pResData, Resource res, int32_t *pLength) {
    int32_t length = 0;
    const UChar *s = nullptr;
    // The two string types count offsets in different units and areas, 16-bit units here and
    // 32-bit words below, so they need separate readers.
    if (RES_GET_TYPE(res) == URES_STRING_V2) {
        s = string16(pResData, RES_GET_OFFSET(res), &length);
    } else if (RES_GET_TYPE(res) == URES_STRING) {
        s = string32(pResData, RES_GET_OFFSET(res), &length);
    }
    if (pLength != nullptr) {
        *pLength = s != nullptr ? length : 0;
    }
    return s;
}

U_CFUNC const UChar *res_getAlias(const BundleData *pResData, Resource res, int32_t *pLength) {
    int32_t length = 0;
    const UChar *s = nullptr;
    if (RES_GET_TYPE(res) == URES_ALIAS) {
        s = string32(pResData, RES_GET_OFFSET(res), &length);
    }
    if (pLength != nullptr) {
        *pLength = s != nullptr ? length : 0;
    }
    return s;
}

U_CFUNC const uint8_t *res_getBinary(const BundleData *pResData, Resource res, int32_t *pLength) {
    const uint8_t *bytes = nullptr;
    int32_t length = 0;
    if (RES_GET_TYPE(res) == URES_BINARY) {
        uint32_t offset = RES_GET_OFFSET(res);
        // Offset 0 reads as the static empty value, so an empty binary gives a non-null pointer
        // with length 0, while a failure gives null.
        const int32_t *p = offset == 0 ? gEmpty32 : item32(pResData, offset, 1);
        // The size is in bytes, so the limit is compared in bytes too: offset 10 with 7 bytes ends
        // at byte 51 and needs 13 words.
        if (p != nullptr && p[0] >= 0 &&
            (offset == 0 || 4 * ((int64_t)offset + 1) + p[0] <= 4 * (int64_t)pResData->bundleWords)) {
            length = p[0];
            bytes = reinterpret_cast<const uint8_t *>(p + 1);
        }
    }
    if (pLength != nullptr) {
        *pLength = length;
    }
    return bytes;
}

U_CFUNC const int32_t *res_getIntVector(const BundleData *pResData, Resource res,
                                        int32_t *pLength) {
    const int32_t *values = nullptr;
    int32_t length = 0;
    if (RES_GET_TYPE(res) == URES_INT_VECTOR) {
        uint32_t offset = RES_GET_OFFSET(res);
        const int32_t *p = offset == 0 ? gEmpty32 : item32(pResData, offset, 1);
        // The static empty value does not belong to the bundle, so offset 0 skips the bounds test.
        if (p != nullptr && p[0] >= 0 && (offset == 0 || item32(pResData, offset, 1 + (int64_t)p[0]) != nullptr)) {
            length = p[0];
            values = p + 1;
        }
    }
    if (pLength != nullptr) {
        *pLength = length;
    }
    return values;
}

U_CFUNC int32_t res_countArrayItems(const BundleData *pResData, Resource res) {
    switch (RES_GET_TYPE(res)) {
    case URES_STRING:
    case URES_STRING_V2:
    case URES_BINARY:
    case URES_ALIAS:
    case URES_INT:
    case URES_INT_VECTOR:
        return 1;
    case URES_TABLE:
    case URES_TABLE16:
    case URES_TABLE32:
    case URES_ARRAY:
    case URES_ARRAY16:
        // A container that fails its checks reports 0 here, the same as an empty one.
        return container(pResData, res).count;
    default:
        return 0;
    }
}

U_CFUNC Resource res_getTableItemByKey(const BundleData *pResData, Resource table, int32_t *indexS,
                                       const char **key) {
    if (indexS != nullptr) {
        *indexS = -1;
    }
    if (key == nullptr || *key == nullptr || !URES_IS_TABLE(RES_GET_TYPE(table))) {
        return RES_BOGUS;
    }
    // The layout is decoded once for the whole search. A table that fails its checks has count 0,
    // so the loop is skipped and the key is not found.
    Container c = container(pResData, table);
    const char *wanted = *key;
    // The keys of every table are sorted in ascending byte order (strcmp).
    int32_t low = 0;
    int32_t high = c.count;
    // If the key is present, its position is in the range from low to below high. Each pass
    // shrinks that range, so the loop ends.
    while (low < high) {
        // The sum cannot overflow: an entry of the largest table form takes two words, so count
        // stays below half of the int32_t range.
        int32_t mid = (low + high) / 2;
        const char *stored = keyAt(pResData, c, mid);
        // An unreadable key gives no order to steer by, so the search stops instead of guessing a
        // half.
        if (stored == nullptr) {
            return RES_BOGUS;
        }
        int result = uprv_strcmp(wanted, stored);
        if (result < 0) {
            high = mid;
        } else if (result > 0) {
            low = mid + 1;
        } else {
            if (indexS != nullptr) {
                *indexS = mid;
            }
            *key = stored;
            return itemAt(c, mid);
        }
    }
    return RES_BOGUS;
}

U_CFUNC Resource res_getTableItemByIndex(const BundleData *pResData, Resource table,
                                         int32_t indexS, const char **key) {
    if (!URES_IS_TABLE(RES_GET_TYPE(table)) || indexS < 0) {
        return RES_BOGUS;
    }
    Container c = container(pResData, table);
    if (indexS >= c.count) {
        return RES_BOGUS;
    }
    // The key is resolved only on request, so an item whose key is unreadable can still be fetched
    // by passing a null key.
    if (key != nullptr) {
        const char *stored = keyAt(pResData, c, indexS);
        if (stored == nullptr) {
            return RES_BOGUS;
        }
        *key = stored;
    }
    return itemAt(c, indexS);
}

U_CFUNC Resource res_getArrayItem(const BundleData *pResData, Resource array, int32_t indexS) {
    if (!URES_IS_ARRAY(RES_GET_TYPE(array)) || indexS < 0) {
        return RES_BOGUS;
    }
    Container c = container(pResData, array);
    if (indexS >= c.count) {
        return RES_BOGUS;
    }
    return itemAt(c, indexS);
}

U_CFUNC Resource res_getResource(const BundleData *pResData, const char *key) {
    // The search overwrites the pointer it is given with the stored key, so it works on a local
    // copy.
    const char *theKey = key;
    return res_getTableItemByKey(pResData, pResData->rootRes, nullptr, &theKey);
}

namespace {

/** The position a segment names when it begins with a decimal number (as strtol reads it). */
bool segmentIndex(const char *segment, int32_t *index) {
    char *end = nullptr;
    // strtol skips leading white space, accepts a sign and stops at the first non-digit, so
    // "12abc" names position 12. A negative or too large number becomes -1, which the item lookups
    // refuse.
    long value = strtol(segment, &end, 10);
    if (end == segment) {
        return false;
    }
    *index = value < 0 || value > INT32_MAX ? -1 : (int32_t)value;
    return true;
}

}  // namespace

U_CFUNC Resource res_findResource(const BundleData *pResData, Resource r, char **path,
                                  const char **key) {
    if (path == nullptr || *path == nullptr) {
        return RES_BOGUS;
    }
    char *pathP = *path;
    if (*pathP == 0) {
        return r;
    }
    int32_t type = RES_GET_TYPE(r);
    if (r == RES_BOGUS || !URES_IS_CONTAINER(type)) {
        return RES_BOGUS;
    }
    Resource t1 = r;
    while (*pathP != 0 && t1 != RES_BOGUS && URES_IS_CONTAINER(type)) {
        // The separator is overwritten with NUL so that the segment can be passed on as a plain
        // string; the path buffer must therefore be writable. *path moves on before the lookup, so
        // it is past the segment even when the lookup fails.
        char *nextSep = uprv_strchr(pathP, '/');
        if (nextSep != nullptr) {
            *nextSep = 0;
            *path = nextSep + 1;
        } else {
            *path = pathP + uprv_strlen(pathP);
        }
        Resource t2 = RES_BOGUS;
        int32_t index = -1;
        if (URES_IS_TABLE(type)) {
            const char *k = pathP;
            t2 = res_getTableItemByKey(pResData, t1, &index, &k);
            // The key has priority over the position: in a table with a key "2", the segment "2"
            // finds that key even if it is not at position 2.
            if (t2 == RES_BOGUS && segmentIndex(pathP, &index)) {
                t2 = res_getTableItemByIndex(pResData, t1, index, &k);
            }
            if (key != nullptr) {
                *key = k;
            }
        } else {
            if (segmentIndex(pathP, &index)) {
                t2 = res_getArrayItem(pResData, t1, index);
            }
            if (key != nullptr) {
                *key = nullptr;
            }
        }
        t1 = t2;
        type = RES_GET_TYPE(t1);
        if (nextSep == nullptr) {
            break;
        }
        // An empty segment ends the walk at the loop test, so "a/" gives the same item as "a".
        pathP = *path;
    }
    // If the walk met an item that is no container, *path still holds the unused rest, which tells
    // the caller that the path was not used up.
    return t1;
}
