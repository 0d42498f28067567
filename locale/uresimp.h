/*
 * Resource bundle lookup internals: the cached bundle entries, the bundle
 * handle (complete here so that callers inside the library can keep
 * handles in their own storage), stack objects and the lookups that the
 * public header does not offer.
 */
#ifndef QEL_LOCALE_URESIMP_H
#define QEL_LOCALE_URESIMP_H

#include "locale/uresdata.h"
#include "qel/ures.h"

/** Names of at most this many characters are kept inside the entry. */
#define URES_ENTRY_INLINE_NAME 3
/** Resource paths shorter than this many bytes need no heap. */
#define URES_RES_PATH_BUFFER 64

/**
 * One opened bundle file, shared by every handle whose fallback chain
 * passes through it; kept in the cache keyed by (name, path) until
 * u_cleanup. Counts and links change only under the bundle-cache mutex.
 */
typedef struct UResourceDataEntry UResourceDataEntry;
struct UResourceDataEntry {
    /** Locale name of the file: fNameBuffer, or a heap copy. */
    char *fName;
    /** Package path as given (heap copy), null for the library's own package. */
    char *fPath;
    /** Next entry of the fallback chain, or null. */
    UResourceDataEntry *fParent;
    /** The last entry of the %%ALIAS chain this entry names, or null. */
    UResourceDataEntry *fAlias;
    /** The pool bundle entry whose keys this bundle uses, or null. */
    UResourceDataEntry *fPool;
    BundleData fData;
    char fNameBuffer[URES_ENTRY_INLINE_NAME];
    /** Handles and child links using this entry. */
    int32_t fCountExisting;
    /**
     * U_ZERO_ERROR for a real bundle; U_USING_FALLBACK_WARNING for a
     * placeholder of a file that does not exist; U_INVALID_FORMAT_ERROR for
     * a bundle whose pool does not fit.
     */
    UErrorCode fBogus;
};

/** A bundle or one resource of it. */
struct UResourceBundle {
    /** Key of this resource in its table (in the data), or null. */
    const char *fKey;
    /** Entry that holds the resource (the actual locale). */
    UResourceDataEntry *fData;
    /** "Version" string built by ures_getVersionNumber, owned. */
    char *fVersion;
    /** Entry the top-level bundle was opened for (the valid locale). */
    UResourceDataEntry *fTopLevelData;
    /** Key path from the top level, each step followed by '/': fResBuf or the heap. */
    char *fResPath;
    /** Copy of the data entry's record. */
    BundleData fResData;
    char fResBuf[URES_RES_PATH_BUFFER];
    int32_t fResPathLen;
    Resource fRes;
    /** Only a top-level bundle opened with fallback. */
    UBool fHasFallback;
    UBool fIsTopLevel;
    /** URES_MAGIC1 and URES_MAGIC2 when the library allocated the handle, 0 in caller storage. */
    int32_t fMagic1;
    int32_t fMagic2;
    /** Iteration position, -1 before the first item. */
    int32_t fIndex;
    /** Item count. */
    int32_t fSize;
};

#define URES_MAGIC1 19700503
#define URES_MAGIC2 19641227

/** Prepares caller storage as an empty handle that ures_close will not free. */
U_CAPI void U_EXPORT2 ures_initStackObject(UResourceBundle *resB);

/**
 * Opens the bundle of localeID (used as given, not reduced to its base
 * name) into r, which keeps its ownership mark; what r held is closed
 * first. A null r is U_ILLEGAL_ARGUMENT_ERROR. When no real bundle is found
 * (every entry of the chain is a placeholder) U_MISSING_RESOURCE_ERROR and r
 * is left empty (every read of it fails).
 */
U_CAPI void U_EXPORT2 ures_openFillIn(UResourceBundle *r, const char *path, const char *localeID,
                                      UErrorCode *status);

/** Explicit "Fallback" hops one walk follows before it gives up. */
#define URES_MAX_EXPLICIT_FALLBACK 16

/**
 * A walk along the explicit "Fallback" entries of locale data tables: a
 * table without the item asked for may name, in its string item
 * "Fallback", another locale whose bundle is to be tried next. The walk
 * owns the bundle of the locale it stands on and remembers the base names
 * of every locale it has stood on, so that a chain of Fallback entries is
 * followed a bounded number of hops and never loops.
 */
typedef struct UResFallbackWalk {
    /** The bundle of the current locale (owned), or null. */
    UResourceBundle *bundle;
    /** Locales stood on, the one the walk started from first. */
    int32_t visitedCount;
    char visited[URES_MAX_EXPLICIT_FALLBACK + 1][ULOC_FULLNAME_CAPACITY];
} UResFallbackWalk;

/**
 * Starts a walk at the bundle of localeID in the package path (ures_open,
 * with its status and warnings); on failure walk->bundle is null.
 */
U_CAPI void U_EXPORT2 ures_openFallbackWalk(UResFallbackWalk *walk, const char *path, const char *localeID,
                                            UErrorCode *status);

/**
 * Moves the walk to the locale named by the string "Fallback" of table
 * (found with fallback below table; table is a resource of the current
 * bundle and stays the caller's). Returns TRUE with the status unchanged
 * when the walk stands on the new locale's bundle. Returns FALSE with the
 * status unchanged when table has no Fallback item (the walk stays), and
 * FALSE with a failure, the bundle closed, when the walk must stop:
 * U_INTERNAL_PROGRAM_ERROR for a Fallback naming a locale already visited
 * (a cycle, the starting locale included), U_TOO_MANY_ALIASES_ERROR after
 * URES_MAX_EXPLICIT_FALLBACK hops, U_INVALID_FORMAT_ERROR for a name that
 * is not a locale identifier, or the failure of opening the new bundle.
 */
U_CAPI UBool U_EXPORT2 ures_followExplicitFallback(UResFallbackWalk *walk, const char *path,
                                                   const UResourceBundle *table, UErrorCode *status);

/** Closes the walk's bundle; the walk may be closed twice. */
U_CAPI void U_EXPORT2 ures_closeFallbackWalk(UResFallbackWalk *walk);

/**
 * Number of entries in the bundle cache (0 when there is none); for tests
 * and diagnostics. Takes the cache mutex.
 */
U_CAPI int32_t U_EXPORT2 ures_countCacheEntries(void);

#endif /* QEL_LOCALE_URESIMP_H */
