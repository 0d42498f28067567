/*
 * qel: resource bundles.
 *
 * Locale data is kept in resource bundles: one data item <locale>.res per
 * locale in a data package, holding a tree of tables, arrays, strings,
 * integers, integer vectors, binaries and aliases. This header names the
 * kinds of resources a bundle holds, the bundle handle, and the functions
 * that open bundles and read them with fallback between locales.
 */
#ifndef QEL_URES_H
#define QEL_URES_H

#include "qel/utypes.h"

/** A resource bundle or one resource of it; opaque. */
typedef struct UResourceBundle UResourceBundle;

/**
 * The kinds of resources, as the bundle readers report them. The values
 * are those of the binary format; the internal forms of strings, tables
 * and arrays (16-bit and 32-bit layouts) report their public kind.
 */
typedef enum UResType {
    /** No resource, or one of a reserved type. */
    URES_NONE = -1,
    /** A UTF-16 string. */
    URES_STRING = 0,
    /** Bytes. */
    URES_BINARY = 1,
    /** Items addressed by key (and by position, in key order). */
    URES_TABLE = 2,
    /** A path naming another resource, possibly of another bundle. */
    URES_ALIAS = 3,
    /** A 28-bit integer. */
    URES_INT = 7,
    /** Items addressed by position. */
    URES_ARRAY = 8,
    /** 32-bit integers. */
    URES_INT_VECTOR = 14,
    /** One more than the largest type value of the format. */
    URES_LIMIT = 16
} UResType;


#include "qel/uenum.h"
#include "qel/uloc.h"
#include "qel/uversion.h"

/*
 * Opening a bundle finds the most specific bundle of the locale that
 * exists and chains its parents: the truncations of the locale ID (de_AT,
 * de), then root; a bundle whose root table holds "%%ParentIsRoot" has root
 * as its parent, one whose only item "%%ALIAS" names another locale stands
 * for that locale's bundle. Missing items are looked up along the chain.
 * When nothing of the locale exists, the default locale's bundle (or root)
 * is used: U_USING_DEFAULT_WARNING; a truncation of the locale gives
 * U_USING_FALLBACK_WARNING. For the library's own package, the package
 * "usrdt43l" on the data path (the package name with "usr" for its first
 * three letters) overlays it: a bundle there comes before the library's
 * bundle of the same locale.
 *
 * Handles from the open functions and from every function with a fillIn
 * argument (null fillIn: a new handle) are closed with ures_close; a
 * non-null fillIn is reused and returned. Sub-resource handles keep their
 * bundle alive: they stay usable after the top-level bundle is closed.
 * Strings and other values point into the shared data and stay valid until
 * u_cleanup. One handle must not be used by two threads at once.
 *
 * Every getter follows the status convention and sets
 * U_ILLEGAL_ARGUMENT_ERROR for a null bundle.
 */

/**
 * The bundle of localeID (null: the default locale; reduced to its base
 * name, so keywords are ignored) in the package packageName (null: the
 * library's own package), with fallback. U_MISSING_RESOURCE_ERROR when
 * neither the locale, its truncations, the default locale nor root exist;
 * U_ILLEGAL_ARGUMENT_ERROR for an identifier whose base name needs 100
 * bytes or more.
 */
U_CAPI UResourceBundle *U_EXPORT2 ures_open(const char *packageName, const char *localeID, UErrorCode *status);

/**
 * ures_open with a package name in UTF-16 (NUL-terminated; null: the
 * library's own package). A name of invariant characters is taken as it
 * is, any other is converted with the default converter. A name of 1024
 * or more units, or one that converts to 1024 or more bytes, is
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UResourceBundle *U_EXPORT2 ures_openU(const UChar *packageName, const char *localeID, UErrorCode *status);

/**
 * The bundle of exactly that name, without fallback between top-level
 * items: U_MISSING_RESOURCE_ERROR unless the bundle itself exists.
 */
U_CAPI UResourceBundle *U_EXPORT2 ures_openDirect(const char *packageName, const char *localeID,
                                                  UErrorCode *status);

/** Closes a handle (and frees it unless it lives in caller storage); null is ignored. */
U_CAPI void U_EXPORT2 ures_close(UResourceBundle *resourceBundle);

/**
 * A copy of original in r (null: a new handle), with its own reference on
 * the bundle chain; returns r.
 */
U_CAPI UResourceBundle *U_EXPORT2 ures_copyResb(UResourceBundle *r, const UResourceBundle *original,
                                                UErrorCode *status);

/**
 * The locales of the package: the keys of the table "InstalledLocales" of
 * its bundle "res_index". Close with uenum_close.
 */
U_CAPI UEnumeration *U_EXPORT2 ures_openAvailableLocales(const char *packageName, UErrorCode *status);

/**
 * The string of a string resource and its length (len may be null);
 * U_RESOURCE_TYPE_MISMATCH for other kinds.
 */
U_CAPI const UChar *U_EXPORT2 ures_getString(const UResourceBundle *resourceBundle, int32_t *len,
                                             UErrorCode *status);

/**
 * The string of a string resource in UTF-8. *pLength (pLength may be null:
 * capacity 0) gives the capacity of dest and receives the length. With
 * forceCopy the string is written at the start of dest (buffer
 * convention); without, it may be written anywhere in dest (its end) and
 * the returned pointer is where it starts; an empty string is then a
 * static "". A capacity below the UTF-16 length only measures
 * (U_BUFFER_OVERFLOW_ERROR). A negative capacity, or a positive one with
 * a null dest: U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI const char *U_EXPORT2 ures_getUTF8String(const UResourceBundle *resB, char *dest, int32_t *pLength,
                                                UBool forceCopy, UErrorCode *status);

/** The bytes of a binary resource and their count; U_RESOURCE_TYPE_MISMATCH for other kinds. */
U_CAPI const uint8_t *U_EXPORT2 ures_getBinary(const UResourceBundle *resourceBundle, int32_t *len,
                                               UErrorCode *status);

/** The values of an integer vector and their count; U_RESOURCE_TYPE_MISMATCH for other kinds. */
U_CAPI const int32_t *U_EXPORT2 ures_getIntVector(const UResourceBundle *resourceBundle, int32_t *len,
                                                  UErrorCode *status);

/** The signed 28-bit value of an integer resource; U_RESOURCE_TYPE_MISMATCH and -1 for other kinds. */
U_CAPI int32_t U_EXPORT2 ures_getInt(const UResourceBundle *resourceBundle, UErrorCode *status);

/** The unsigned 28-bit value of an integer resource; U_RESOURCE_TYPE_MISMATCH and 0xffffffff otherwise. */
U_CAPI uint32_t U_EXPORT2 ures_getUInt(const UResourceBundle *resourceBundle, UErrorCode *status);

/** The kind of the resource; URES_NONE for a null bundle. */
U_CAPI UResType U_EXPORT2 ures_getType(const UResourceBundle *resourceBundle);

/** The key of the resource in its table, or null. */
U_CAPI const char *U_EXPORT2 ures_getKey(const UResourceBundle *resourceBundle);

/** The item count of a table or array; 1 for other kinds; 0 for a null bundle. */
U_CAPI int32_t U_EXPORT2 ures_getSize(const UResourceBundle *resourceBundle);

/**
 * The bundle's "Version" string (found with fallback), "0" when there is
 * none; kept in the handle. Null for a null bundle or without memory.
 */
U_CAPI const char *U_EXPORT2 ures_getVersionNumber(const UResourceBundle *resourceBundle);

/** ures_getVersionNumber parsed as a dotted version (zeros when there is none). */
U_CAPI void U_EXPORT2 ures_getVersion(const UResourceBundle *resB, UVersionInfo versionInfo);

/** The string item key (with top-level fallback) parsed as a dotted version. */
U_CAPI void U_EXPORT2 ures_getVersionByKey(const UResourceBundle *resB, const char *key, UVersionInfo ver,
                                           UErrorCode *status);

/** The locale the resource's data came from (the actual locale). */
U_CAPI const char *U_EXPORT2 ures_getLocale(const UResourceBundle *resourceBundle, UErrorCode *status);

/** As ures_getLocale without a status; null for a null or empty handle. */
U_CAPI const char *U_EXPORT2 ures_getName(const UResourceBundle *resB);

/**
 * ULOC_ACTUAL_LOCALE: the locale the data came from; ULOC_VALID_LOCALE:
 * the locale the top-level bundle was opened for; ULOC_REQUESTED_LOCALE:
 * null; other types U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI const char *U_EXPORT2 ures_getLocaleByType(const UResourceBundle *resourceBundle, ULocDataLocaleType type,
                                                  UErrorCode *status);

/**
 * The item key of a table (in fillIn). In a top-level bundle opened with
 * fallback a missing key is looked up in the top-level tables of the
 * parents (U_USING_FALLBACK_WARNING, or U_USING_DEFAULT_WARNING when found
 * in the default locale's bundle or root). U_MISSING_RESOURCE_ERROR when
 * it is nowhere, U_RESOURCE_TYPE_MISMATCH for a resource that is no table.
 * On failure fillIn is returned as it was.
 */
U_CAPI UResourceBundle *U_EXPORT2 ures_getByKey(const UResourceBundle *resourceBundle, const char *key,
                                                UResourceBundle *fillIn, UErrorCode *status);

/** The string item key, found as ures_getByKey finds it; an alias item is resolved. */
U_CAPI const UChar *U_EXPORT2 ures_getStringByKey(const UResourceBundle *resB, const char *key, int32_t *len,
                                                  UErrorCode *status);

/** ures_getStringByKey in UTF-8 (see ures_getUTF8String). */
U_CAPI const char *U_EXPORT2 ures_getUTF8StringByKey(const UResourceBundle *resB, const char *key, char *dest,
                                                     int32_t *pLength, UBool forceCopy, UErrorCode *status);

/**
 * The item key of a table at any depth: a key missing here is looked up
 * under the same path (from the top level) in every parent bundle, with
 * the warnings of ures_getByKey.
 */
U_CAPI UResourceBundle *U_EXPORT2 ures_getByKeyWithFallback(const UResourceBundle *resB, const char *inKey,
                                                            UResourceBundle *fillIn, UErrorCode *status);

/** The string item key, found as ures_getByKeyWithFallback finds it. */
U_CAPI const UChar *U_EXPORT2 ures_getStringByKeyWithFallback(const UResourceBundle *resB, const char *inKey,
                                                              int32_t *len, UErrorCode *status);

/**
 * The item at a position of a table or array (a copy of the resource
 * itself for a scalar); U_MISSING_RESOURCE_ERROR outside 0..size-1.
 */
U_CAPI UResourceBundle *U_EXPORT2 ures_getByIndex(const UResourceBundle *resourceBundle, int32_t indexR,
                                                  UResourceBundle *fillIn, UErrorCode *status);

/**
 * The string at a position (alias items resolved); U_RESOURCE_TYPE_MISMATCH
 * for an item that is no string; U_MISSING_RESOURCE_ERROR outside the range.
 */
U_CAPI const UChar *U_EXPORT2 ures_getStringByIndex(const UResourceBundle *resourceBundle, int32_t indexS,
                                                    int32_t *len, UErrorCode *status);

/** ures_getStringByIndex in UTF-8 (see ures_getUTF8String). */
U_CAPI const char *U_EXPORT2 ures_getUTF8StringByIndex(const UResourceBundle *resB, int32_t stringIndex,
                                                       char *dest, int32_t *pLength, UBool forceCopy,
                                                       UErrorCode *status);

/** Restarts the iteration of ures_getNextResource and ures_getNextString. */
U_CAPI void U_EXPORT2 ures_resetIterator(UResourceBundle *resourceBundle);

/** True while the iteration has items left. */
U_CAPI UBool U_EXPORT2 ures_hasNext(const UResourceBundle *resourceBundle);

/** The next item (see ures_getByIndex); U_INDEX_OUTOFBOUNDS_ERROR past the end. */
U_CAPI UResourceBundle *U_EXPORT2 ures_getNextResource(UResourceBundle *resourceBundle, UResourceBundle *fillIn,
                                                       UErrorCode *status);

/**
 * The next string and, for a table, its key in *key (key may be null);
 * errors as ures_getStringByIndex; U_INDEX_OUTOFBOUNDS_ERROR past the end.
 */
U_CAPI const UChar *U_EXPORT2 ures_getNextString(UResourceBundle *resourceBundle, int32_t *len, const char **key,
                                                 UErrorCode *status);

/**
 * Opens "/package/locale/key/key..." or "locale/key/..." (with fallback
 * between locales) and walks the key path; the item goes into fillIn.
 */
U_CAPI UResourceBundle *U_EXPORT2 ures_findResource(const char *pathToResource, UResourceBundle *fillIn,
                                                    UErrorCode *status);

/** Walks the key path (cut in place) below resB; the item goes into fillIn. */
U_CAPI UResourceBundle *U_EXPORT2 ures_findSubResource(const UResourceBundle *resB, char *pathToResource,
                                                       UResourceBundle *fillIn, UErrorCode *status);

/** The item count of the item key (found as ures_getByKey finds it). */
U_CAPI int32_t U_EXPORT2 ures_countArrayItems(const UResourceBundle *resourceBundle, const char *resourceKey,
                                              UErrorCode *status);

/**
 * The locale functionally equivalent to locid for keyword in the top-level
 * table resName of the package path: the most general locale whose table
 * holds the keyword's value (or the table's "default"), followed by
 * "@keyword=value" (with omitDefault, without the value when it is the
 * default). *isAvailable (when not null) tells whether locid's base name is
 * an installed locale. Buffer convention; U_MISSING_RESOURCE_ERROR when no
 * locale has the value.
 */
U_CAPI int32_t U_EXPORT2 ures_getFunctionalEquivalent(char *result, int32_t resultCapacity, const char *path,
                                                      const char *resName, const char *keyword,
                                                      const char *locid, UBool *isAvailable, UBool omitDefault,
                                                      UErrorCode *status);

/**
 * Every value the keyword takes in the package: the item keys of the
 * top-level table named keyword in every installed locale, without
 * "default" and duplicates, in order of first appearance (at most 511
 * values and 2048 bytes: more is U_ILLEGAL_ARGUMENT_ERROR).
 */
U_CAPI UEnumeration *U_EXPORT2 ures_getKeywordValues(const char *path, const char *keyword, UErrorCode *status);

#endif /* QEL_URES_H */
