/*
 * Resource bundle data: the binary layout of a bundle item (data format
 * "ResB", format versions 1.0 to 2.x), the read-only access layer over one
 * loaded bundle (the res_ functions, which know nothing of locales or
 * fallback) and the bundle swapper ures_swap.
 *
 * Layout, in 32-bit words from the bundle start (after the data header):
 *   word 0            the root resource, a table
 *   words 1..n        index words (format 1.1 on), n = low byte of word 1
 *   ... keysEnd       key strings, NUL-terminated, by byte offset from the
 *                     bundle start
 *   ... units16End    16-bit units (format 2): table16, array16 and
 *                     version-2 strings, by unit offset from keysEnd
 *   ... bundleSize    32-bit resources, by word offset from the bundle start
 *
 * Bundle data is outside input: anyone may put an item on the data path.
 * The loader checks the header and the indexes against the item's length;
 * every accessor checks the offsets and counts of the resource it reads
 * against the areas the loader established, so a resource that does not
 * lie inside the item reads as missing (null pointer, length 0, or
 * RES_BOGUS) and nothing outside the item is ever read.
 */
#ifndef QEL_LOCALE_URESDATA_H
#define QEL_LOCALE_URESDATA_H

#include "data/udataswp.h"
#include "qel/udata.h"
#include "qel/ures.h"
#include "qel/utypes.h"

/** A resource word: the type in bits 31..28, an offset or value in 27..0. */
typedef uint32_t Resource;

/** The no-resource marker returned by failed lookups. */
#define RES_BOGUS 0xffffffff

#define RES_GET_TYPE(res) ((int32_t)((res) >> 28UL))
#define RES_GET_OFFSET(res) ((res)&0x0fffffff)
/** The signed reading of an integer resource: bit 27 extended. */
#define RES_GET_INT(res) ((int32_t)(((res)&0x0fffffff) ^ 0x08000000) - 0x08000000)
/** The unsigned reading of an integer resource: the 28 bits as they are. */
#define RES_GET_UINT(res) ((res)&0x0fffffff)
#define URES_MAKE_RESOURCE(type, offset) (((Resource)(type) << 28) | (Resource)(offset))

/**
 * The internal forms beside the public types of qel/ures.h: 16-bit and
 * 32-bit tables, the string and array of the 16-bit area.
 */
enum {
    URES_TABLE32 = 4,
    URES_TABLE16 = 5,
    URES_STRING_V2 = 6,
    URES_ARRAY16 = 9
};

#define URES_IS_ARRAY(type) ((int32_t)(type) == URES_ARRAY || (int32_t)(type) == URES_ARRAY16)
#define URES_IS_TABLE(type) \
    ((int32_t)(type) == URES_TABLE || (int32_t)(type) == URES_TABLE16 || (int32_t)(type) == URES_TABLE32)
#define URES_IS_CONTAINER(type) (URES_IS_TABLE(type) || URES_IS_ARRAY(type))

/** Index words; word i+1 of the bundle is index i. */
enum {
    /** Low 8 bits: the number of index words (at least 5). */
    URES_INDEX_LENGTH,
    /** End of the key strings, in words from the bundle start. */
    URES_INDEX_KEYS_TOP,
    /** Reserved for the writer (end of the resources); not read. */
    URES_INDEX_RESOURCES_TOP,
    /** Size of the bundle data, in words. */
    URES_INDEX_BUNDLE_TOP,
    /** The largest item count of any table. */
    URES_INDEX_MAX_TABLE_LENGTH,
    /** Attribute bits URES_ATT_* (index count above 5). */
    URES_INDEX_ATTRIBUTES,
    /** End of the 16-bit units, in words from the bundle start (index count above 6). */
    URES_INDEX_16BIT_TOP,
    /** Equal in a bundle and the pool bundle whose keys it uses. */
    URES_INDEX_POOL_CHECKSUM,
    URES_INDEX_TOP
};

/** The bundle has no parent bundles. */
#define URES_ATT_NO_FALLBACK 1
/** The bundle is the pool bundle of its package: its keys serve the others. */
#define URES_ATT_IS_POOL_BUNDLE 2
/** The bundle uses the pool bundle's keys. */
#define URES_ATT_USES_POOL_BUNDLE 4

/**
 * One loaded bundle. Read-only once loaded; copied freely (the copy does
 * not own the data handle). The bounds fields are established by the
 * loader and checked by every accessor.
 */
typedef struct BundleData {
    /** The data handle, owned; null for a bundle read from caller memory. */
    UDataMemory *data;
    /** The bundle start (word 0, the root resource). */
    const int32_t *pRoot;
    /** The 16-bit units, or a static zero unit when the bundle has none. */
    const uint16_t *p16BitUnits;
    /** The pool bundle's key strings, or null (set by res_setPoolBundle). */
    const char *poolBundleKeys;
    /** The root resource, a table. */
    Resource rootRes;
    /** 16-bit key offsets below this are the bundle's own, the others the pool's. */
    int32_t localKeyLimit;
    UBool noFallback;
    UBool isPoolBundle;
    UBool usesPoolBundle;
    /** Keys compare as plain bytes (always on an ASCII-family platform). */
    UBool useNativeStrcmp;
    /** Words of the bundle that resources may occupy (bundleSize). */
    int32_t bundleWords;
    /** Units of the 16-bit area (1 for the static zero unit). */
    int32_t units16Length;
    /**
     * The bundle's own key strings: byte offsets from keysBottom to below
     * keysTop, where keysTop is just after the last NUL of the key area,
     * so that every key starting in the range ends inside it.
     */
    int32_t keysBottom;
    int32_t keysTop;
    /** Bytes of the pool's key strings that keys may start in (after res_setPoolBundle). */
    int32_t poolKeysLength;
    /** The pool checksum index (0 when the bundle has none). */
    int32_t poolChecksum;
} BundleData;

/**
 * Clears the record and opens the item name of type "res" in the package
 * path (null: the library's own package) through udata_openChoice,
 * accepting "ResB" items of format version 1 or 2 in the platform's byte
 * order and character family with 2-byte UChars. Then checks the bundle as
 * res_read does; a bundle that fails is unloaded with
 * U_INVALID_FORMAT_ERROR. The status convention applies.
 */
U_CFUNC void res_load(BundleData *pResData, const char *path, const char *name,
                      UErrorCode *errorCode);

/**
 * Clears the record and reads a bundle from caller memory: inBytes is the
 * bundle data after the data header (4-byte aligned), length its size in
 * bytes (-1 when unknown, which format version 1.0 does not allow), pInfo
 * the info block of its header. Refuses with U_INVALID_FORMAT_ERROR an info
 * block that res_load would not accept, and a bundle that is too short,
 * misaligned, has a root that is no table, too few index words, areas that
 * do not nest inside bundleSize and the length, or a pool attribute without
 * the checksum index. The memory must outlive the record.
 */
U_CFUNC void res_read(BundleData *pResData, const UDataInfo *pInfo, const void *inBytes,
                      int32_t length, UErrorCode *errorCode);

/** Closes the data handle, if any, and forgets it. */
U_CFUNC void res_unload(BundleData *pResData);

/**
 * Lets the bundle use the key strings of the pool bundle pool (which must
 * stay loaded as long as the bundle). Only a bundle with the uses-pool
 * attribute takes a pool; it must have the is-pool attribute and the same
 * checksum, else U_INVALID_FORMAT_ERROR and the bundle is left without
 * pool keys (its pool keys then read as missing).
 */
U_CFUNC void res_setPoolBundle(BundleData *pResData, const BundleData *pool, UErrorCode *errorCode);

/** The public type of a resource word (URES_NONE for the reserved types). */
U_CFUNC UResType res_getPublicType(Resource res);

/**
 * The UTF-16 string of a string resource (types 0 and 6) and its length;
 * NUL-terminated at that length. Null and length 0 for other types and for
 * a string that does not lie inside the bundle. pLength may be null.
 */
U_CFUNC const UChar *res_getString(const BundleData *pResData, Resource res, int32_t *pLength);

/** As res_getString for an alias resource (type 3). */
U_CFUNC const UChar *res_getAlias(const BundleData *pResData, Resource res, int32_t *pLength);

/** The bytes of a binary resource and their count; null and 0 otherwise. */
U_CFUNC const uint8_t *res_getBinary(const BundleData *pResData, Resource res, int32_t *pLength);

/** The values of an integer vector and their count; null and 0 otherwise. */
U_CFUNC const int32_t *res_getIntVector(const BundleData *pResData, Resource res,
                                        int32_t *pLength);

/**
 * The item count of a table or array (0 for an empty one, or one that does
 * not lie inside the bundle); 1 for a string, binary, alias, integer or
 * vector; 0 for the reserved types.
 */
U_CFUNC int32_t res_countArrayItems(const BundleData *pResData, Resource res);

/**
 * Binary search of a table for the key text *key (byte order). Found:
 * returns the item, sets *indexS to its position and *key to the stored key
 * string. Otherwise RES_BOGUS and *indexS = -1 (*key unchanged). A null key
 * pointer or key text, a resource that is no table, or a stored key that
 * does not lie inside its key area gives RES_BOGUS.
 */
U_CFUNC Resource res_getTableItemByKey(const BundleData *pResData, Resource table, int32_t *indexS,
                                       const char **key);

/**
 * The item of a table at a position, and its stored key when key is not
 * null; RES_BOGUS when out of range, not a table, or the key does not lie
 * inside its key area.
 */
U_CFUNC Resource res_getTableItemByIndex(const BundleData *pResData, Resource table,
                                         int32_t indexS, const char **key);

/** The item of an array (or array16) at a position, or RES_BOGUS. */
U_CFUNC Resource res_getArrayItem(const BundleData *pResData, Resource array, int32_t indexS);

/** res_getTableItemByKey on the root table. */
U_CFUNC Resource res_getResource(const BundleData *pResData, const char *key);

/**
 * Walks the key path *path (segments separated by '/', cut in place; *path
 * moves past every segment used) from r. An empty path returns r; a start
 * that is not a container gives RES_BOGUS. In a table a segment is a key,
 * or, when no key matches and it begins with a decimal number, a position;
 * in an array it must begin with a decimal number. Stops at the last
 * segment, at a failed lookup (RES_BOGUS) or at an item that is no
 * container (returned as it stands). *key is the key of the last table
 * item found (null after an array item).
 */
U_CFUNC Resource res_findResource(const BundleData *pResData, Resource r, char **path,
                                  const char **key);

/**
 * Swaps a resource bundle item (data header and bundle) to the swapper's
 * output byte order and character family (UDataSwapFn: length -1 measures;
 * in place allowed). Format "ResB" 1.1 or later, else U_UNSUPPORTED_ERROR.
 * Every resource offset and count is checked against bundleSize, every
 * table re-sorted for another character family against the sort buffers,
 * and the area indexes against each other: U_INDEX_OUTOFBOUNDS_ERROR.
 * Resources shared by several parents are swapped once; binaries are
 * swapped only when they hold collation data.
 */
U_CAPI int32_t U_EXPORT2 ures_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode);

#endif /* QEL_LOCALE_URESDATA_H */
