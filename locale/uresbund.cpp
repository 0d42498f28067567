/*
 * Resource bundles by locale: the cache of opened bundle files (entries),
 * the fallback chain of an opened bundle (truncations of the locale ID,
 * %%ParentIsRoot, %%ALIAS between bundles, the default locale, root), the
 * user overlay package, resolution of alias resources, and the ures_ API.
 *
 * Locking: the cache, every entry's count and links change only under
 * gResbMutex (taken before the global mutex, never the other way round).
 * Reading through a handle takes no lock: the data of every entry is
 * immutable and kept loaded by the counts of the handles using it.
 *
 * Bundle data is outside input. Recursion while loading entries is bounded
 * (URES_MAX_ENTRY_DEPTH) so that a cycle of %%ALIAS bundles or a pool that
 * uses a pool fails instead of recursing with the mutex held, and alias
 * resources are followed at most URES_MAX_ALIAS_LEVEL deep.
 */
#include "locale/uresimp.h"

#include <cstdio>

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/ucln_cmn.h"
#include "foundation/uenumimp.h"
#include "foundation/uhash.h"
#include "foundation/uinvchar.h"
#include "foundation/umutex.h"
#include "locale/ulocimp.h"
#include "qel/ucnv.h"
#include "qel/uloc.h"
#include "qel/ustring.h"
#include "qel/uversion.h"
#include "strings/ustr_imp.h"

// Turns a package path and a locale ID into a handle on resource data, and moves from handle to
// handle down tables and arrays. An open goes through entryOpen, which finds or loads cached
// entries, links them from the most specific bundle to root and counts a reference on each;
// fillTopLevel then points a handle at the head of that chain. Lookups search the handle's own
// table first and may go up the parent links, and what they find passes through init_resb_result,
// which follows aliases and takes the new handle's own references. Closing a handle gives its
// references back but frees no data, as unused entries stay cached until u_cleanup.
// Caller-provided handles must be set up with ures_initStackObject before they are filled or
// closed.
U_NAMESPACE_USE

namespace {

const char kRootLocaleName[] = "root";
// A bundle whose data has usesPoolBundle set needs the bundle of this name in the same path;
// init_entry loads it along with the bundle.
const char kPoolBundleName[] = "pool";
// The bundle whose InstalledLocales table lists, as its keys, the locales of a package;
// ures_openAvailableLocales reads it.
const char kIndexLocaleName[] = "res_index";
const char kInstalledLocales[] = "InstalledLocales";
// The package name that stands for the library's own package in an alias.
const char kQelDataAlias[] = "QELDATA";

enum {
    // Alias resources followed in one lookup before U_TOO_MANY_ALIASES_ERROR.
    URES_MAX_ALIAS_LEVEL = 256,
    // Entries loaded inside one another (%%ALIAS targets, pools) before
    // the load fails: real chains are a few entries long.
    URES_MAX_ENTRY_DEPTH = 16,
    // Bytes the path buffers hold without the heap. A longer path moves to the heap in roomFor, so
    // this is a matter of speed and not a limit on path length.
    URES_MAX_BUFFER_SIZE = 256,
    URES_ALIAS_BUFFER = 200
};

// Maps each entry to itself: key and value are the same pointer. The table is opened without
// deleters, so removing an element or closing the table frees no entry; that is the work of
// free_entry.
UHashtable *gCache = nullptr;  // guarded by gResbMutex
UMTX gResbMutex = nullptr;

// ------------------------------------------------------------ entries

int32_t hashEntry(const UHashTok parm) {
    // Reads nothing of the entry but its name and path, the same two fields compareEntries looks
    // at. init_entry relies on this when it searches with a stack entry that has just those two
    // set.
    const UResourceDataEntry *b = (const UResourceDataEntry *)parm.pointer;
    UHashTok namekey, pathkey;
    namekey.pointer = b->fName;
    pathkey.pointer = b->fPath;
    // Unsigned: the sum may wrap.
    uint32_t h = (uint32_t)uhash_hashChars(namekey) +
                 37u * (uint32_t)(b->fPath != nullptr ? uhash_hashChars(pathkey) : 0);
    // Masking off the top bit keeps the hash from being negative once it is an int32_t.
    return (int32_t)(h & 0x7fffffff);
}

// Two entries are equal when name and path both match. A null path equals only another null path,
// so "de" opened with null and "de" opened with the package name spelled out are two separate
// entries.
UBool compareEntries(const UHashTok p1, const UHashTok p2) {
    const UResourceDataEntry *b1 = (const UResourceDataEntry *)p1.pointer;
    const UResourceDataEntry *b2 = (const UResourceDataEntry *)p2.pointer;
    if (uprv_strcmp(b1->fName, b2->fName) != 0) {
        return FALSE;
    }
    if (b1->fPath == nullptr || b2->fPath == nullptr) {
        return b1->fPath == b2->fPath;
    }
    return uprv_strcmp(b1->fPath, b2->fPath) == 0;
}

// Frees an entry that is out of the cache (or never entered): its data,
// names, and the counts it holds on its pool and alias target.
void free_entry(UResourceDataEntry *entry) {
    // Accepts an entry at any stage of loading, because init_entry zeroes it first: unset pointers
    // are null and are passed over or freed as null.
    res_unload(&entry->fData);
    // A short name lives inside the entry itself and goes with it; only a name allocated by
    // setEntryName may be handed to the heap.
    if (entry->fName != nullptr && entry->fName != entry->fNameBuffer) {
        uprv_free(entry->fName);
    }
    uprv_free(entry->fPath);
    if (entry->fPool != nullptr) {
        --entry->fPool->fCountExisting;
    }
    if (entry->fAlias != nullptr) {
        UResourceDataEntry *alias = entry->fAlias;
        // init_entry counts its reference on the last entry of an alias chain, so the reference is
        // given back at that same end and not on an entry in between.
        while (alias->fAlias != nullptr) {
            alias = alias->fAlias;
        }
        --alias->fCountExisting;
    }
    uprv_free(entry);
}

// Frees every unused entry; repeats while a pass freed one (freeing an
// entry releases its pool and alias). Runs with gResbMutex held.
int32_t flushUnusedEntries() {
    // One pass is not enough. If an %%ALIAS entry holds the last reference on its target and the
    // target was visited first, with count 1, freeing the alias drops that count to 0 and the next
    // pass frees the target.
    int32_t freed = 0;
    bool again;
    do {
        again = false;
        int32_t pos = UHASH_FIRST;
        const UHashElement *e;
        while ((e = uhash_nextElement(gCache, &pos)) != nullptr) {
            UResourceDataEntry *entry = (UResourceDataEntry *)e->value.pointer;
            if (entry->fCountExisting == 0) {
                // The element leaves the table before its memory is freed, so the table does not
                // keep a pointer to a dead entry while the pass goes on.
                uhash_removeElement(gCache, e);
                free_entry(entry);
                ++freed;
                again = true;
            }
        }
    } while (again);
    return freed;
}

// Frees what no handle uses. The table is closed only when that emptied it; entries still counted
// by open handles keep it alive, and the FALSE result tells the cleanup caller that something
// remains.
UBool ures_cleanup() {
    if (gCache != nullptr) {
        Mutex lock(&gResbMutex);
        flushUnusedEntries();
        if (uhash_count(gCache) == 0) {
            uhash_close(gCache);
            gCache = nullptr;
        }
    }
    umtx_destroy(&gResbMutex);
    return gCache == nullptr;
}

// Takes gResbMutex itself, so it must be called without it; entryOpen calls it before locking.
void initCache(UErrorCode *status) {
    Mutex lock(&gResbMutex);
    if (gCache == nullptr && U_SUCCESS(*status)) {
        // A failed open leaves gCache null, so the next bundle open tries again to create the
        // table.
        gCache = uhash_open(hashEntry, compareEntries, nullptr, status);
        if (U_FAILURE(*status)) {
            gCache = nullptr;
        }
    }
    // Again on every open: a cleanup that found entries still in use leaves
    // the cache, and the next u_cleanup must see it.
    if (gCache != nullptr) {
        ucln_common_registerCleanup(UCLN_COMMON_URES, ures_cleanup);
    }
}

bool setEntryName(UResourceDataEntry *res, const char *name) {
    size_t len = uprv_strlen(name);
    // Strictly less, because the terminating NUL needs the last byte of the inline buffer. On
    // false the caller still owns the entry and has to free it.
    if (len < URES_ENTRY_INLINE_NAME) {
        res->fName = res->fNameBuffer;
    } else {
        res->fName = (char *)uprv_malloc(len + 1);
        if (res->fName == nullptr) {
            return false;
        }
    }
    uprv_memcpy(res->fName, name, len + 1);
    return true;
}

// Cuts name at its last '_'; false when there is none.
bool chopLocale(char *name) {
    // "de_DE_X" becomes "de_DE", then "de"; the next call finds no '_', leaves "de" as it is and
    // returns false, which ends the loops that walk up the truncations.
    char *i = uprv_strrchr(name, '_');
    if (i != nullptr) {
        *i = 0;
        return true;
    }
    return false;
}

// Picks the warning for an item found in a parent: U_USING_DEFAULT_WARNING for the default
// locale's bundle or root, U_USING_FALLBACK_WARNING for others.
bool isDefaultOrRoot(const char *name) {
    return uprv_strcmp(name, uloc_getDefault()) == 0 || uprv_strcmp(name, kRootLocaleName) == 0;
}

/*
 * The entry of (localeID, path) from the cache, loaded when it is not
 * there yet; the last entry of its %%ALIAS chain with one more reference.
 * A placeholder entry records a missing file. Runs with gResbMutex held;
 * depth counts the entries being loaded around this one.
 */
UResourceDataEntry *init_entry(const char *localeID, const char *path, UErrorCode *status, int32_t depth) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    // Entries go into the cache only after their pool and alias target are loaded, so a cycle such
    // as a -> b -> a is not found by the cache lookup. It shows up here: outer calls pass depth 0,
    // each nested load adds one, and the call with depth 16 fails.
    if (depth >= URES_MAX_ENTRY_DEPTH) {
        // Only a cycle of bundles (or pools) nests this deep.
        *status = U_TOO_MANY_ALIASES_ERROR;
        return nullptr;
    }
    const char *name;
    // Null and the empty string differ: null asks for the default locale, "" for root. The empty
    // ID is what remains when the parent of a bare language is taken.
    if (localeID == nullptr) {
        name = uloc_getDefault();
    } else if (*localeID == 0) {
        name = kRootLocaleName;
    } else {
        name = localeID;
    }
    // A search key on the stack. Its other fields stay unset, which is fine as long as hashing and
    // comparing read only name and path.
    UResourceDataEntry find;
    find.fName = (char *)name;
    find.fPath = (char *)path;
    UResourceDataEntry *r = (UResourceDataEntry *)uhash_get(gCache, &find);
    if (r == nullptr) {
        r = (UResourceDataEntry *)uprv_malloc(sizeof(UResourceDataEntry));
        if (r == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        // Zeroed counts, links and fBogus are what the code below and free_entry take as "not
        // set".
        uprv_memset(r, 0, sizeof(UResourceDataEntry));
        if (!setEntryName(r, name)) {
            uprv_free(r);
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        if (path != nullptr) {
            r->fPath = uprv_strdup(path);
            if (r->fPath == nullptr) {
                free_entry(r);
                *status = U_MEMORY_ALLOCATION_ERROR;
                return nullptr;
            }
        }
        // The load has its own status, since a missing file is an expected result here and must
        // not reach the caller as an error.
        UErrorCode result = U_ZERO_ERROR;
        res_load(&r->fData, r->fPath, r->fName, &result);
        // Running out of memory says nothing about the file, so no placeholder is kept for it and
        // a later open tries the load again.
        if (result == U_MEMORY_ALLOCATION_ERROR) {
            free_entry(r);
            *status = result;
            return nullptr;
        }
        if (U_FAILURE(result)) {
            // No such bundle (or an unusable one): a placeholder, so that the
            // file is probed once.
            r->fBogus = U_USING_FALLBACK_WARNING;
        } else {
            if (r->fData.usesPoolBundle) {
                UErrorCode poolStatus = U_ZERO_ERROR;
                // A pool asking for a pool would look up its own name and path again, so it is
                // refused before any load.
                if (uprv_strcmp(r->fName, kPoolBundleName) == 0) {
                    poolStatus = U_INVALID_FORMAT_ERROR;  // a pool that uses a pool
                } else {
                    r->fPool = init_entry(kPoolBundleName, r->fPath, &poolStatus, depth + 1);
                    // These two errors concern this attempt to load, not the bundle's data, so the
                    // entry is dropped instead of being cached as unusable.
                    if (poolStatus == U_MEMORY_ALLOCATION_ERROR || poolStatus == U_TOO_MANY_ALIASES_ERROR) {
                        free_entry(r);
                        *status = poolStatus;
                        return nullptr;
                    }
                    if (U_SUCCESS(poolStatus)) {
                        // A missing pool is no failure of init_entry: it returns a placeholder
                        // with a warning. That is why the pool's fBogus has to be tested as well
                        // as its flags.
                        if (r->fPool->fBogus != U_ZERO_ERROR || !r->fPool->fData.isPoolBundle ||
                            r->fPool->fData.usesPoolBundle) {
                            poolStatus = U_INVALID_FORMAT_ERROR;
                        } else {
                            res_setPoolBundle(&r->fData, &r->fPool->fData, &poolStatus);
                        }
                    }
                }
                if (U_FAILURE(poolStatus)) {
                    // This is an error code, where a missing file is recorded as a warning.
                    // init_entry therefore fails for such a bundle on each request, and
                    // findFirstExisting stops instead of going on to a shorter locale.
                    r->fBogus = U_INVALID_FORMAT_ERROR;
                }
            }
            if (r->fBogus == U_ZERO_ERROR) {
                Resource aliasres = res_getResource(&r->fData, "%%ALIAS");
                if (aliasres != RES_BOGUS) {
                    int32_t aliasLen = 0;
                    const UChar *alias = res_getString(&r->fData, aliasres, &aliasLen);
                    if (alias != nullptr && aliasLen > 0) {
                        char aliasName[ULOC_FULLNAME_CAPACITY];
                        // The length must stay below the buffer size to leave room for the NUL,
                        // and the name must consist of invariant characters, because
                        // u_UCharsToChars converts no others.
                        if (aliasLen >= (int32_t)sizeof(aliasName) || !uprv_isInvariantUString(alias, aliasLen)) {
                            r->fBogus = U_INVALID_FORMAT_ERROR;
                        } else {
                            u_UCharsToChars(alias, aliasName, aliasLen);
                            aliasName[aliasLen] = 0;
                            // The shortest cycle is caught at once. This entry is not in the cache
                            // yet, so loading its own name would start the same load again until
                            // the depth limit.
                            if (uprv_strcmp(aliasName, r->fName) == 0) {
                                free_entry(r);
                                *status = U_TOO_MANY_ALIASES_ERROR;  // names itself
                                return nullptr;
                            }
                            UErrorCode aliasStatus = U_ZERO_ERROR;
                            r->fAlias = init_entry(aliasName, r->fPath, &aliasStatus, depth + 1);
                            // A target that is merely missing gives a warning and not a failure:
                            // its placeholder becomes fAlias, so a caller of this entry sees a
                            // missing bundle and falls back.
                            if (U_FAILURE(aliasStatus)) {
                                free_entry(r);
                                *status = aliasStatus;
                                return nullptr;
                            }
                        }
                    }
                }
            }
        }
        // Searched a second time because the nested loads may have changed the table since the
        // first lookup. Inserting without looking could enter two equal entries.
        UResourceDataEntry *oldR = (UResourceDataEntry *)uhash_get(gCache, r);
        if (oldR == nullptr) {
            UErrorCode putStatus = U_ZERO_ERROR;
            uhash_put(gCache, r, r, &putStatus);
            if (U_FAILURE(putStatus)) {
                free_entry(r);
                *status = putStatus;
                return nullptr;
            }
        } else {
            free_entry(r);  // the loads above entered an equal entry
            r = oldR;
        }
    }
    // Also reached by a cache hit, where r may be an alias entry. Callers get the end of the
    // chain, and the count goes up there, so an alias entry itself collects no references from
    // opens.
    while (r->fAlias != nullptr) {
        r = r->fAlias;
    }
    ++r->fCountExisting;
    // A cached placeholder or unusable entry reports the same code as on its first load, so
    // callers need not know whether the file was looked at this time. A status already failing is
    // left alone.
    if (r->fBogus != U_ZERO_ERROR && U_SUCCESS(*status)) {
        *status = r->fBogus;
    }
    return r;
}

// The first real entry for name or one of its truncations (name is left at
// the entry's name); null when there is none. Runs with gResbMutex held.
UResourceDataEntry *findFirstExisting(const char *path, char *name, UBool *isRoot, UBool *hasChopped,
                                      UBool *isDefault, UErrorCode *status) {
    // Tries name, then cuts it, until a real bundle turns up. With "de_AT_X" and only "de"
    // present, the placeholders of "de_AT_X" and "de_AT" are passed over, name ends as "de" and
    // the status holds U_USING_FALLBACK_WARNING. The returned entry carries one reference for the
    // caller.
    UResourceDataEntry *r = nullptr;
    *hasChopped = TRUE;
    while (*hasChopped) {
        r = init_entry(name, path, status, 0);
        // Only errors stop the search; the warning of a placeholder is success to U_FAILURE and is
        // dealt with below.
        if (U_FAILURE(*status)) {
            if (r != nullptr) {
                --r->fCountExisting;  // an unusable bundle: nothing keeps it
            }
            return nullptr;
        }
        *isDefault = (UBool)(uprv_strncmp(name, uloc_getDefault(), uprv_strlen(name)) == 0);
        if (r->fBogus != U_ZERO_ERROR) {
            // The placeholder loses the reference just taken but stays in the cache, so that later
            // opens do not probe the file again.
            --r->fCountExisting;
            r = nullptr;
            *status = U_USING_FALLBACK_WARNING;
            *hasChopped = chopLocale(name);
        } else {
            // The parents are cut from this name. If "xx_YY" is an alias of "zz_YY_V", the chain
            // goes on with "zz_YY" and "zz", not with "xx".
            uprv_strcpy(name, r->fName);  // an alias may have changed it
            *isRoot = (UBool)(uprv_strcmp(name, kRootLocaleName) == 0);
            break;
        }
    }
    return r;
}

// Drops one reference of entry and of every parent.
void entryCloseInt(UResourceDataEntry *resB) {
    // Mirrors entryIncrease and the counting in entryOpen: a handle holds one reference on each
    // entry of its chain, not just on the head. An entry that reaches zero is kept until cleanup.
    for (UResourceDataEntry *p = resB; p != nullptr; p = p->fParent) {
        --p->fCountExisting;
    }
}

void entryClose(UResourceDataEntry *resB) {
    Mutex lock(&gResbMutex);
    entryCloseInt(resB);
    // A handle closed after a u_cleanup that had to keep its entries: the
    // next u_cleanup frees them.
    ucln_common_registerCleanup(UCLN_COMMON_URES, ures_cleanup);
}

// Used when a new handle is placed on an entry that a live handle already keeps loaded. The chain
// is complete by then, so the walk counts the same entries that entryClose will later release.
void entryIncrease(UResourceDataEntry *entry) {
    Mutex lock(&gResbMutex);
    for (UResourceDataEntry *p = entry; p != nullptr; p = p->fParent) {
        ++p->fCountExisting;
    }
}

// Links the truncations of name below tail (and the overlay entry of each,
// when usrPath is set): until a parent exists, the name cannot be cut, or
// a bundle says %%ParentIsRoot (root is then linked by the caller). Runs
// with gResbMutex held; returns the new tail, null on failure.
UResourceDataEntry *chainParents(UResourceDataEntry *tail, char *name, const char *path, const char *usrPath,
                                 UErrorCode *parentStatus) {
    // A bundle without fallback never gets a parent, whoever opens it: the
    // chain of an entry, once linked, never changes, so handles walk it
    // without the lock.
    while (tail->fParent == nullptr && !tail->fData.noFallback && chopLocale(name)) {
        // Checked before the parent is loaded: an entry loaded and not
        // linked would keep a count that nothing releases.
        if (tail->fBogus == U_ZERO_ERROR && res_getResource(&tail->fData, "%%ParentIsRoot") != RES_BOGUS) {
            break;
        }
        // A status of its own for each parent, since a missing truncation leaves a warning that
        // must not end the loop.
        UErrorCode status = U_ZERO_ERROR;
        // A missing truncation is linked all the same, as a placeholder: with "de_CH_X" and "de"
        // present but "de_CH" absent, the chain is de_CH_X, de_CH (empty), de. Readers of the
        // chain test fBogus and step over it.
        UResourceDataEntry *t2 = init_entry(name, path, &status, 0);
        if (U_FAILURE(status)) {
            if (t2 != nullptr) {
                --t2->fCountExisting;
            }
            *parentStatus = status;
            return nullptr;
        }
        UResourceDataEntry *u2 = nullptr;
        if (usrPath != nullptr) {
            UErrorCode usrStatus = U_ZERO_ERROR;
            u2 = init_entry(name, usrPath, &usrStatus, 0);
            if (u2 != nullptr && (U_FAILURE(usrStatus) || u2->fBogus != U_ZERO_ERROR)) {
                --u2->fCountExisting;  // no overlay of this locale
                u2 = nullptr;
            }
        }
        if (u2 != nullptr) {
            // The overlay goes between the child and the package's own parent, so its items are
            // found first: de_AT -> user de -> package de. Both new links hold the reference
            // init_entry took for them.
            tail->fParent = u2;
            if (u2->fParent == nullptr) {
                u2->fParent = t2;  // the same t2 for every open: linked once
            }
        } else {
            tail->fParent = t2;
        }
        // The walk continues from the package's entry, not from the overlay, so the next parent
        // hangs below the package's bundle.
        tail = t2;
    }
    // The returned tail may already have a parent from an earlier open. This loop has not counted
    // those older entries; entryOpen does it once the chain is complete.
    return tail;
}

/*
 * The fallback chain of localeID in path: the head entry with one more
 * reference on every entry of its chain. Warnings: U_USING_FALLBACK_WARNING
 * for a truncation of the locale, U_USING_DEFAULT_WARNING for the default
 * locale's bundle or root.
 */
UResourceDataEntry *entryOpen(const char *path, const char *localeID, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    if (localeID == nullptr) {
        localeID = uloc_getDefault();
    }
    // A private copy, because the search and the chain cut it in place and an alias may replace
    // it.
    char name[ULOC_FULLNAME_CAPACITY];
    size_t idLen = uprv_strlen(localeID);
    if (idLen >= sizeof(name)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    uprv_memcpy(name, localeID, idLen + 1);

    // The user overlay of the library's own package (and of its trees):
    // the package name with "usr" for its first three letters.
    char usrDataPath[96];
    const char *usrPath = nullptr;
    // A path that starts with the package name also counts, which takes in the trees of the
    // package. A path of 96 characters or more goes without an overlay instead of failing the
    // open.
    if (path == nullptr || uprv_strncmp(path, U_QEL_DATA_NAME, 8) == 0) {
        const char *basePath = path != nullptr ? path : U_QEL_DATA_NAME;
        size_t pathLen = uprv_strlen(basePath);
        if (pathLen < sizeof(usrDataPath)) {
            uprv_memcpy(usrDataPath, basePath, pathLen + 1);
            uprv_memcpy(usrDataPath, "usr", 3);
            usrPath = usrDataPath;
        }
    }

    // Done before the lock below, as it locks the same mutex.
    initCache(status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }

    // Two results are kept apart: intStatus says how the head was found and ends up as the
    // caller's warning, parentStatus says whether the chain above it could be built.
    UErrorCode intStatus = U_ZERO_ERROR;
    UErrorCode parentStatus = U_ZERO_ERROR;
    UBool isDefault = FALSE, isRoot = FALSE, hasChopped = TRUE;
    UResourceDataEntry *r = nullptr;   // the head
    UResourceDataEntry *t1 = nullptr;  // the tail
    UBool noFallback = FALSE;

    Mutex lock(&gResbMutex);
    UResourceDataEntry *found = findFirstExisting(path, name, &isRoot, &hasChopped, &isDefault, &intStatus);
    if (U_FAILURE(intStatus)) {
        *status = intStatus;
        return nullptr;
    }
    if (found != nullptr) {
        r = t1 = found;
        // A bundle that declares no fallback gets neither truncations nor root as parents.
        noFallback = found->fData.noFallback;
        if (usrPath != nullptr) {
            UErrorCode usrStatus = U_ZERO_ERROR;
            // Looked up under the name of the bundle that was found, not the one requested, so
            // that an overlay covers the same locale as the entry it is put in front of.
            UResourceDataEntry *u1 = init_entry(found->fName, usrPath, &usrStatus, 0);
            if (u1 != nullptr) {
                if (U_SUCCESS(usrStatus) && u1->fBogus == U_ZERO_ERROR) {
                    if (u1->fParent == nullptr) {
                        u1->fParent = found;  // the same entry for every open: linked once
                    }
                    // The overlay becomes the head and is therefore searched before the package's
                    // bundle. The tail t1 stays on the package's entry, from which the parents are
                    // linked.
                    r = u1;
                } else {
                    --u1->fCountExisting;  // not real: no reference kept
                }
            }
        }
        if (!isRoot && !noFallback) {
            t1 = chainParents(t1, name, path, usrPath, &parentStatus);
        }
    } else if (!isDefault && !isRoot) {
        // Nothing of the locale: the default locale's bundle and its chain.
        const char *def = uloc_getDefault();
        size_t defLen = uprv_strlen(def);
        if (defLen < sizeof(name)) {
            uprv_memcpy(name, def, defLen + 1);
            UErrorCode defStatus = U_ZERO_ERROR;
            // The same search with the default ID, which may itself be cut. Its flags overwrite
            // those of the first search, so the root test below applies to the bundle in use.
            found = findFirstExisting(path, name, &isRoot, &hasChopped, &isDefault, &defStatus);
            if (U_FAILURE(defStatus)) {
                *status = defStatus;
                return nullptr;
            }
            if (found != nullptr) {
                // Replaces the fallback warning of the first search: the data now comes from a
                // different locale, not from a truncation of the requested one.
                intStatus = U_USING_DEFAULT_WARNING;
                r = t1 = found;
                noFallback = found->fData.noFallback;
                if (!isRoot) {
                    // The overlay path is passed as null, so only the package's own bundles are
                    // linked on this route.
                    t1 = chainParents(t1, name, path, nullptr, &parentStatus);
                }
            }
        }
    }
    // The last resort, reached when neither the locale nor the default gave a bundle. Without a
    // root bundle there is nothing to return, and the open fails with U_MISSING_RESOURCE_ERROR.
    if (r == nullptr && U_SUCCESS(parentStatus)) {
        uprv_strcpy(name, kRootLocaleName);
        UErrorCode rootStatus = U_ZERO_ERROR;
        found = findFirstExisting(path, name, &isRoot, &hasChopped, &isDefault, &rootStatus);
        if (U_FAILURE(rootStatus)) {
            *status = rootStatus;
            return nullptr;
        }
        if (found == nullptr) {
            *status = U_MISSING_RESOURCE_ERROR;
            return nullptr;
        }
        intStatus = U_USING_DEFAULT_WARNING;
        r = t1 = found;
        noFallback = found->fData.noFallback;
    }
    // Ends the chain at root when it stopped short of it, as after "de", which cannot be cut, or
    // after %%ParentIsRoot. t1 is null when chainParents failed, so it is tested first; a tail
    // that already has a parent was completed by an earlier open.
    if (t1 != nullptr && U_SUCCESS(parentStatus) && !isRoot && uprv_strcmp(t1->fName, kRootLocaleName) != 0 &&
        t1->fParent == nullptr && !noFallback && !t1->fData.noFallback) {
        UResourceDataEntry *root = init_entry(kRootLocaleName, t1->fPath, &parentStatus, 0);
        if (U_SUCCESS(parentStatus)) {
            // The reference init_entry took on root becomes the one of this chain. Moving t1 to
            // root keeps the counting loop below from adding a second one.
            t1->fParent = root;
            t1 = root;
        } else if (root != nullptr) {
            --root->fCountExisting;
        }
    }
    if (U_FAILURE(parentStatus)) {
        // Release what the chain took so far.
        if (r != nullptr) {
            // The links made so far each carry a reference of this open, and the chain ends where
            // the failure occurred, so one walk from the head releases them all.
            entryCloseInt(r);
        }
        *status = parentStatus;
        return nullptr;
    }
    // Entries linked by earlier opens get their reference now.
    for (UResourceDataEntry *p = t1->fParent; p != nullptr; p = p->fParent) {
        ++p->fCountExisting;
    }
    // A warning is passed on only now, when the open has succeeded; an exact match leaves the
    // caller's status untouched.
    if (intStatus != U_ZERO_ERROR) {
        *status = intStatus;
    }
    return r;
}

// ------------------------------------------------------------ handles

void ures_setIsStackObject(UResourceBundle *resB, UBool state) {
    // Marks who owns the memory of the handle itself. Only a handle carrying both magic numbers is
    // freed by ures_close; zeroed caller storage counts as the caller's.
    if (state) {
        resB->fMagic1 = 0;
        resB->fMagic2 = 0;
    } else {
        resB->fMagic1 = URES_MAGIC1;
        resB->fMagic2 = URES_MAGIC2;
    }
}

UBool ures_isStackObject(const UResourceBundle *resB) {
    return (UBool)(resB->fMagic1 != URES_MAGIC1 || resB->fMagic2 != URES_MAGIC2);
}

void ures_freeResPath(UResourceBundle *resB) {
    // The path may sit in the handle's own fResBuf, which must not be passed to the heap. For the
    // same reason a bytewise copy of a handle needs its path rebuilt, as its pointer would still
    // lead into the original.
    if (resB->fResPath != nullptr && resB->fResPath != resB->fResBuf) {
        uprv_free(resB->fResPath);
    }
    resB->fResPath = nullptr;
    resB->fResPathLen = 0;
}

// Adds to the path of the handle, which starts in the inline buffer and moves to the heap when
// text and NUL no longer fit. toAdd is taken by length and needs no NUL. When memory runs out, the
// old path remains valid.
void ures_appendResPath(UResourceBundle *resB, const char *toAdd, int32_t lenToAdd, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return;
    }
    if (resB->fResPath == nullptr) {
        resB->fResPath = resB->fResBuf;
        resB->fResPath[0] = 0;
        resB->fResPathLen = 0;
    }
    int32_t newLen = resB->fResPathLen + lenToAdd;
    if (newLen + 1 > URES_RES_PATH_BUFFER) {
        // The inline buffer was never allocated, so it cannot be grown with realloc; the first
        // move to the heap has to allocate and copy.
        if (resB->fResPath == resB->fResBuf) {
            char *heap = (char *)uprv_malloc(newLen + 1);
            if (heap == nullptr) {
                *status = U_MEMORY_ALLOCATION_ERROR;
                return;
            }
            uprv_memcpy(heap, resB->fResBuf, resB->fResPathLen + 1);
            resB->fResPath = heap;
        } else {
            char *grown = (char *)uprv_realloc(resB->fResPath, newLen + 1);
            if (grown == nullptr) {
                *status = U_MEMORY_ALLOCATION_ERROR;
                return;
            }
            resB->fResPath = grown;
        }
    }
    uprv_memcpy(resB->fResPath + resB->fResPathLen, toAdd, lenToAdd);
    resB->fResPathLen = newLen;
    resB->fResPath[newLen] = 0;
}

void ures_closeBundle(UResourceBundle *resB, UBool freeBundleObj) {
    if (resB == nullptr) {
        return;
    }
    // An empty handle has no entry, so closing it again releases nothing twice.
    if (resB->fData != nullptr) {
        entryClose(resB->fData);
    }
    uprv_free(resB->fVersion);
    ures_freeResPath(resB);
    // Callers that refill the handle pass FALSE for freeBundleObj and keep even heap storage.
    // Caller-owned storage is not freed whatever the flag says.
    if (!ures_isStackObject(resB) && freeBundleObj) {
        uprv_free(resB);
        return;
    }
    // Caller storage stays; it must read as empty.
    resB->fData = nullptr;
    resB->fTopLevelData = nullptr;
    resB->fVersion = nullptr;
    resB->fKey = nullptr;
    uprv_memset(&resB->fResData, 0, sizeof(resB->fResData));
    resB->fRes = RES_BOGUS;
    // Size 0 with index -1 makes iteration end at once and puts each position out of range.
    resB->fSize = 0;
    resB->fIndex = -1;
}

// A handle in fillIn (or a new one) for the resource r of rdata found in
// realData, below parent; alias resources are resolved (noAlias counts the
// aliases followed so far).
UResourceBundle *init_resb_result(const BundleData *rdata, Resource r, const char *key, int32_t idx,
                                  UResourceDataEntry *realData, const UResourceBundle *parent, int32_t noAlias,
                                  UResourceBundle *resB, UErrorCode *status);

// Cuts the first segment off the key path *path (in place) and returns it;
// *path moves past its '/'.
char *nextSegment(char *&path) {
    // With path at "a/b/c" this returns "a" and leaves path at "b/c". For the last segment path
    // ends on the NUL, so an empty path is the sign that nothing is left.
    char *segment = path;
    char *slash = uprv_strchr(path, '/');
    if (slash != nullptr) {
        *slash = 0;
        path = slash + 1;
    } else {
        path += uprv_strlen(path);
    }
    return segment;
}

// Room for capacity bytes in buffer (its own storage while that is large
// enough, the heap beyond); null when the heap has none. What the buffer
// held is not kept.
template <int32_t stackCapacity>
char *roomFor(MaybeStackArray<char, stackCapacity> &buffer, int32_t capacity) {
    return capacity <= buffer.getCapacity() ? buffer.getAlias() : buffer.resize(capacity);
}

// The walk of keyPath from dataEntry's root, restarted in each parent entry
// until it is found; every step through init_resb_result (so that aliases
// inside the path are followed). Returns the handle of the item or resB.
UResourceBundle *walkWithFallback(UResourceDataEntry *dataEntry, const char *keyPath, UResourceBundle *mainRes,
                                  int32_t noAlias, UResourceBundle *resB, UErrorCode *status) {
    // Measured once, since each round of the loop below copies the whole key path again.
    int32_t keyLen = (int32_t)uprv_strlen(keyPath);
    MaybeStackArray<char, URES_MAX_BUFFER_SIZE> buffer;
    char *pathBuf = roomFor(buffer, keyLen + 1);
    if (pathBuf == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return resB;
    }
    UResourceBundle *result = mainRes;
    Resource r = RES_BOGUS;
    do {
        // A fresh copy for each entry: nextSegment puts NULs into the text, and a parent must be
        // searched with the full path from its root.
        uprv_memcpy(pathBuf, keyPath, keyLen + 1);
        char *myPath = pathBuf;
        // A placeholder has no root table, so it skips the inner loop and the search moves on to
        // its parent.
        r = dataEntry->fBogus == U_ZERO_ERROR ? dataEntry->fData.rootRes : RES_BOGUS;
        UResourceDataEntry *walked = dataEntry;
        while (r != RES_BOGUS && *myPath != 0 && U_SUCCESS(*status)) {
            // One segment per step, so that each handle's path names every
            // table on the way (the fallback below it walks that path).
            char *segment = nextSegment(myPath);
            const char *temp = nullptr;
            r = res_findResource(&walked->fData, r, &segment, &temp);
            if (r == RES_BOGUS) {
                break;
            }
            // The first step uses mainRes as parent and resB as storage; from the second step on
            // both are the same handle, and init_resb_result then extends its path instead of
            // replacing it. noAlias + 1 makes nested aliases use up the limit in resolveAlias.
            resB = init_resb_result(&walked->fData, r, temp, -1, walked, result, noAlias + 1, resB, status);
            if (U_FAILURE(*status) || resB == nullptr) {
                r = RES_BOGUS;
                break;
            }
            result = resB;
            r = result->fRes;  // possibly in another bundle after an alias
            // An alias may have led to another package or locale. The remaining segments belong to
            // that bundle, so the walk goes on in its data.
            walked = result->fData;
            if (*myPath != 0 && !URES_IS_CONTAINER(RES_GET_TYPE(r))) {
                r = RES_BOGUS;  // path left below an item that holds none
            }
        }
        // Parents are those of the entry that was tried, not of a bundle an alias led to, so the
        // fallback follows the chain of the bundle being searched.
        dataEntry = dataEntry->fParent;
    } while (r == RES_BOGUS && dataEntry != nullptr && U_SUCCESS(*status));
    if (r == RES_BOGUS && U_SUCCESS(*status)) {
        *status = U_MISSING_RESOURCE_ERROR;
    }
    return resB;
}

UResourceBundle *resolveAlias(const BundleData *rdata, Resource r, const char *key, int32_t idx,
                              UResourceDataEntry *realData, const UResourceBundle *parent, int32_t noAlias,
                              UResourceBundle *resB, UErrorCode *status) {
    // Aliases that lead to aliases nest through walkWithFallback and init_resb_result. A cycle
    // among them never reaches an item, and this limit is what ends it.
    if (noAlias >= URES_MAX_ALIAS_LEVEL) {
        *status = U_TOO_MANY_ALIASES_ERROR;
        return resB;
    }
    int32_t len = 0;
    const UChar *alias = res_getAlias(rdata, r, &len);
    if (alias == nullptr || len <= 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return resB;
    }
    // The alias text is cut up in place below, and path, locale and keyPath point into this
    // buffer, so it has to live until the target has been opened and searched.
    MaybeStackArray<char, URES_ALIAS_BUFFER> aliasBuffer;
    char *chAlias = roomFor(aliasBuffer, len + 1);
    if (chAlias == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return resB;
    }
    u_UCharsToChars(alias, chAlias, len);
    chAlias[len] = 0;

    // Three forms are understood. "/LOCALE/a/b" means key path "a/b" in the locale of the
    // top-level bundle, "/pkg/de/a/b" means "a/b" in bundle "de" of package "pkg", and "de/a/b"
    // means "a/b" in "de" of the current package. Without a key path the item at the same place in
    // the target is meant.
    const char *path = nullptr;
    const char *locale = nullptr;
    char *keyPath = nullptr;
    if (chAlias[0] == '/') {
        // "LOCALE" takes up positions 1 to 6, so position 7 must hold a slash or the end;
        // otherwise a package such as "/LOCALES/de" would match too. With "/LOCALE" alone keyPath
        // points at the NUL and is empty.
        if (uprv_strncmp(chAlias + 1, "LOCALE", 6) == 0 && (chAlias[7] == '/' || chAlias[7] == 0)) {
            // Relative to the locale the top-level bundle was opened for.
            path = realData->fPath;
            locale = parent->fTopLevelData != nullptr ? parent->fTopLevelData->fName : nullptr;
            keyPath = chAlias[7] == '/' ? chAlias + 8 : chAlias + 7;
            if (locale == nullptr) {
                *status = U_MISSING_RESOURCE_ERROR;
            }
        } else {
            char *pkg = chAlias + 1;
            // Cutting in place turns "/pkg/de/a/b" into "pkg", "de" and "a/b". With "/pkg/de"
            // there is no second slash, and keyPath stays null.
            char *loc = uprv_strchr(pkg, '/');
            if (loc == nullptr) {
                *status = U_MISSING_RESOURCE_ERROR;  // a package without a locale
            } else {
                *loc++ = 0;
                keyPath = uprv_strchr(loc, '/');
                if (keyPath != nullptr) {
                    *keyPath++ = 0;
                }
                path = uprv_strcmp(pkg, kQelDataAlias) == 0 ? nullptr : pkg;
                locale = loc;
            }
        }
    } else {
        locale = chAlias;
        keyPath = uprv_strchr(chAlias, '/');
        if (keyPath != nullptr) {
            *keyPath++ = 0;
        }
        // No package is named, so the target is looked for beside the bundle that holds the alias.
        path = realData->fPath;
    }

    UResourceBundle *result = resB;
    if (U_SUCCESS(*status)) {
        UErrorCode intStatus = U_ZERO_ERROR;
        // Opened by exact name: an alias to a locale without a bundle fails instead of landing in
        // some other one. The target's parents are linked even so, and walkWithFallback goes up to
        // them.
        UResourceBundle *mainRes = ures_openDirect(path, locale, &intStatus);
        if (U_FAILURE(intStatus)) {
            *status = intStatus;
        } else {
            if (keyPath != nullptr && *keyPath != 0) {
                result = walkWithFallback(mainRes->fData, keyPath, mainRes, noAlias, resB, status);
            } else {
                // The item at the same place in the target bundle: the
                // parent's path, then the key or the index.
                char indexBuf[16];
                // If the alias sits under the path "a/b/" with key "c", the target path is
                // "a/b/c"; as item 2 of an array there it is "a/b/2". The parent's path already
                // ends with a slash.
                const char *last = key;
                if (last == nullptr) {
                    if (idx >= 0) {
                        snprintf(indexBuf, sizeof(indexBuf), "%d", (int)idx);
                        last = indexBuf;
                    } else {
                        last = "";
                    }
                }
                int32_t parentLen = parent->fResPath != nullptr ? parent->fResPathLen : 0;
                int32_t lastLen = (int32_t)uprv_strlen(last);
                MaybeStackArray<char, URES_MAX_BUFFER_SIZE> pathBuffer;
                char *fullPath = roomFor(pathBuffer, parentLen + lastLen + 1);
                if (fullPath == nullptr) {
                    *status = U_MEMORY_ALLOCATION_ERROR;
                } else {
                    if (parentLen > 0) {
                        uprv_memcpy(fullPath, parent->fResPath, parentLen);
                    }
                    uprv_memcpy(fullPath + parentLen, last, lastLen + 1);
                    // An empty path means the parent was at the top and neither key nor index is
                    // given. There is no segment to walk, so the handle of the target bundle
                    // itself is copied.
                    if (*fullPath == 0) {
                        // The whole target bundle.
                        result = ures_copyResb(resB, mainRes, status);
                    } else {
                        result = walkWithFallback(mainRes->fData, fullPath, mainRes, noAlias, resB, status);
                    }
                }
            }
            // The result holds references of its own, so the helper can be closed, unless it is
            // the handle being returned.
            if (mainRes != result) {
                ures_close(mainRes);
            }
        }
    }
    return result;
}

UResourceBundle *init_resb_result(const BundleData *rdata, Resource r, const char *key, int32_t idx,
                                  UResourceDataEntry *realData, const UResourceBundle *parent, int32_t noAlias,
                                  UResourceBundle *resB, UErrorCode *status) {
    // On each early return here the caller gets its own resB back, so it still owns and closes
    // exactly the handle it passed in.
    if (status == nullptr || U_FAILURE(*status)) {
        return resB;
    }
    if (parent == nullptr || realData == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return resB;
    }
    if (r == RES_BOGUS) {
        *status = U_MISSING_RESOURCE_ERROR;
        return resB;
    }
    // Tested before resB is touched: the fill-in may be the parent too, and resolving the alias
    // still needs the parent's path and top-level entry.
    if (RES_GET_TYPE(r) == URES_ALIAS) {
        return resolveAlias(rdata, r, key, idx, realData, parent, noAlias, resB, status);
    }
    if (resB == nullptr) {
        resB = (UResourceBundle *)uprv_malloc(sizeof(UResourceBundle));
        if (resB == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        uprv_memset(resB, 0, sizeof(UResourceBundle));
        ures_setIsStackObject(resB, FALSE);
    } else {
        // Caller storage is read before it is written, so it must be initialized. The old entry is
        // released before the new one is counted; should both be the same and reach zero in
        // between, nothing is lost, as entries are freed only at cleanup.
        if (resB->fData != nullptr) {
            entryClose(resB->fData);
        }
        uprv_free(resB->fVersion);
        // When the fill-in is the parent, its path is the prefix of the new path and has to
        // survive.
        if (resB != parent) {
            ures_freeResPath(resB);
        }
    }
    resB->fData = realData;
    entryIncrease(resB->fData);
    // Handles below the top get no fallback of this kind, so a plain lookup by key in a nested
    // table stays in that table. ures_getByKeyWithFallback goes through the parents by path
    // instead.
    resB->fHasFallback = FALSE;
    resB->fIsTopLevel = FALSE;
    resB->fIndex = -1;
    resB->fKey = key;
    // Handed down from handle to handle, so that an item found in a parent or through an alias
    // still knows the bundle the user opened.
    resB->fTopLevelData = parent->fTopLevelData;
    resB->fVersion = nullptr;
    if (parent->fResPath != nullptr && parent != resB) {
        ures_appendResPath(resB, parent->fResPath, parent->fResPathLen, status);
    }
    if (key != nullptr) {
        ures_appendResPath(resB, key, (int32_t)uprv_strlen(key), status);
        // Each segment ends with a slash, so the next key can simply be added: "a/b/" and key "c"
        // give "a/b/c/".
        if (resB->fResPathLen == 0 || resB->fResPath[resB->fResPathLen - 1] != '/') {
            ures_appendResPath(resB, "/", 1, status);
        }
    } else if (idx >= 0) {
        // Array items have no key, so their position becomes the segment: item 2 under "a/" has
        // the path "a/2/".
        char buf[16];
        int32_t n = snprintf(buf, sizeof(buf), "%d", (int)idx);
        ures_appendResPath(resB, buf, n, status);
        if (resB->fResPathLen == 0 || resB->fResPath[resB->fResPathLen - 1] != '/') {
            ures_appendResPath(resB, "/", 1, status);
        }
    }
    // The unused rest of the inline path buffer stays zero.
    int32_t usedLen = resB->fResPath == resB->fResBuf ? resB->fResPathLen : 0;
    uprv_memset(resB->fResBuf + usedLen, 0, sizeof(resB->fResBuf) - usedLen);
    // rdata may point at this very handle's fResData, as when ures_findSubResource walks on in its
    // own fill-in. The code above therefore must not change that field before this copy.
    resB->fResData = *rdata;
    resB->fRes = r;
    resB->fSize = res_countArrayItems(&resB->fResData, resB->fRes);
    return resB;
}

// The item key of the root tables along the chain of resB's entry.
const BundleData *getFallbackData(const UResourceBundle *resBundle, const char **resTag,
                                  UResourceDataEntry **realData, Resource *res, UErrorCode *status) {
    UResourceDataEntry *resPath = resBundle->fData;
    // i counts the real bundles searched, placeholders left out. An item from the first one is a
    // direct hit; anything above 1 means it was inherited.
    int32_t indexR = -1;
    int32_t i = 0;
    *res = RES_BOGUS;
    if (resPath == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    if (resPath->fBogus == U_ZERO_ERROR) {
        *res = res_getTableItemByKey(&resPath->fData, resPath->fData.rootRes, &indexR, resTag);
        ++i;
    }
    // Without fallback the search ends with the head, even though the entry has parents linked.
    if (resBundle->fHasFallback) {
        while (*res == RES_BOGUS && resPath->fParent != nullptr) {
            resPath = resPath->fParent;
            if (resPath->fBogus == U_ZERO_ERROR) {
                ++i;
                *res = res_getTableItemByKey(&resPath->fData, resPath->fData.rootRes, &indexR, resTag);
            }
        }
    }
    if (*res == RES_BOGUS) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    // If "de_AT" lacks the key and "de" has it, i is 2 and the warning is
    // U_USING_FALLBACK_WARNING; if only root has it, or "de" is the default locale, it is
    // U_USING_DEFAULT_WARNING.
    if (i > 1) {
        *status = isDefaultOrRoot(resPath->fName) ? U_USING_DEFAULT_WARNING : U_USING_FALLBACK_WARNING;
    }
    *realData = resPath;
    return &resPath->fData;
}

// The string of item r of resB (at position sIndex); an alias item is
// resolved; anything else that is not a string is a type mismatch.
const UChar *ures_getStringWithAlias(const UResourceBundle *resB, Resource r, int32_t sIndex, int32_t *len,
                                     UErrorCode *status) {
    if (RES_GET_TYPE(r) == URES_ALIAS) {
        // Only a handle can follow an alias, so the item is fetched again by position. The string
        // lies in bundle data, which closing the temporary handle does not unload, so the pointer
        // may be returned.
        UResourceBundle *tempRes = ures_getByIndex(resB, sIndex, nullptr, status);
        const UChar *result = ures_getString(tempRes, len, status);
        ures_close(tempRes);
        return result;
    }
    if (r == RES_BOGUS) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    int32_t type = RES_GET_TYPE(r);
    if (type != URES_STRING && type != URES_STRING_V2) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return nullptr;
    }
    const UChar *s = res_getString(&resB->fResData, r, len);
    if (s == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;  // does not lie inside the bundle
    }
    return s;
}

const char *ures_toUTF8String(const UChar *s16, int32_t length16, char *dest, int32_t *pLength, UBool forceCopy,
                              UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    // *pLength works both ways: on entry it is the capacity of dest, on return the length of the
    // UTF-8 text.
    int32_t capacity = pLength != nullptr ? *pLength : 0;
    if (capacity < 0 || (capacity > 0 && dest == nullptr)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // An empty string needs no conversion. Unless a copy is demanded, a constant is returned and
    // dest is not written.
    if (length16 == 0) {
        if (pLength != nullptr) {
            *pLength = 0;
        }
        if (forceCopy) {
            u_terminateChars(dest, capacity, 0, status);
            return dest;
        }
        return "";
    }
    // Each UTF-16 unit needs at least one byte, so 10 units cannot fit into 8 bytes. Calling with
    // no buffer gives the length and the overflow status without a partial result.
    if (capacity < length16) {
        // It cannot fit: only measure.
        return u_strToUTF8(nullptr, 0, pLength, s16, length16, status);
    }
    // A UTF-16 unit becomes at most 3 bytes. The bound on length16 keeps the sum below from
    // overflowing: 3 * 0x2aaaaaaa + 1 is exactly 0x7fffffff.
    if (!forceCopy && length16 <= 0x2aaaaaaa) {
        // Leave the front of the buffer free: the result goes at its end.
        int32_t maxLength = 3 * length16 + 1;
        // For 10 units and a capacity of 100, maxLength is 31 and dest moves up by 69. Callers
        // must therefore use the returned pointer and not assume the text starts at their buffer.
        if (capacity > maxLength) {
            dest += capacity - maxLength;
            capacity = maxLength;
        }
    }
    return u_strToUTF8(dest, capacity, pLength, s16, length16, status);
}

// The top-level handle of an entry chain: the data of its first real entry.
bool fillTopLevel(UResourceBundle *r, UResourceDataEntry *head, UBool withFallback, UErrorCode *status) {
    // Takes over the references entryOpen counted for head: on success the handle owns them, on
    // failure they are released here, so a caller has no entry to close in either case.
    UResourceDataEntry *hasData = head;
    while (hasData != nullptr && hasData->fBogus != U_ZERO_ERROR) {
        hasData = hasData->fParent;
    }
    if (hasData == nullptr) {
        entryClose(head);
        *status = U_MISSING_RESOURCE_ERROR;
        return false;
    }
    r->fData = head;
    r->fTopLevelData = head;
    // The data of the first real entry is copied into the handle, so reads need no step through
    // the entry, while fData stays at the head, from which the parents are reached.
    r->fResData = hasData->fData;
    // Both must agree: the way of opening asks for fallback, and the bundle's own data must not
    // forbid it.
    r->fHasFallback = (UBool)(withFallback && !r->fResData.noFallback);
    r->fIsTopLevel = TRUE;
    r->fRes = r->fResData.rootRes;
    r->fSize = res_countArrayItems(&r->fResData, r->fRes);
    r->fIndex = -1;
    r->fKey = nullptr;
    r->fVersion = nullptr;
    r->fResPath = nullptr;
    r->fResPathLen = 0;
    return true;
}

UResourceBundle *newHandle(UErrorCode *status) {
    UResourceBundle *r = (UResourceBundle *)uprv_malloc(sizeof(UResourceBundle));
    if (r == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memset(r, 0, sizeof(UResourceBundle));
    ures_setIsStackObject(r, FALSE);
    r->fRes = RES_BOGUS;
    r->fIndex = -1;
    return r;
}

// A new top-level handle of the entry chain of localeID. With fallback the
// open's warning (another locale's bundle) is passed on; without, only the
// bundle of exactly that name will do (U_MISSING_RESOURCE_ERROR otherwise).
UResourceBundle *openTopLevel(const char *path, const char *localeID, UBool withFallback, UErrorCode *status) {
    // The handle is allocated before the chain is opened, so a lack of memory here leaves no
    // references to undo.
    UResourceBundle *r = newHandle(status);
    if (r == nullptr) {
        return nullptr;
    }
    UErrorCode openStatus = U_ZERO_ERROR;
    UResourceDataEntry *head = entryOpen(path, localeID, &openStatus);
    if (U_FAILURE(openStatus)) {
        *status = openStatus;
        uprv_free(r);
        return nullptr;
    }
    // Any warning means the data is from another locale: asking for "de_AT" and getting "de"
    // counts as missing. The chain was opened successfully, so its references have to be given
    // back.
    if (!withFallback && openStatus != U_ZERO_ERROR) {
        // Not the bundle asked for.
        entryClose(head);
        uprv_free(r);
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    if (!fillTopLevel(r, head, withFallback, status)) {
        uprv_free(r);
        return nullptr;
    }
    if (openStatus != U_ZERO_ERROR) {
        *status = openStatus;
    }
    return r;
}

}  // namespace

// ------------------------------------------------------------ opening

U_CAPI void U_EXPORT2 ures_initStackObject(UResourceBundle *resB) {
    // Makes storage an empty handle that later calls can fill, refill and close. Skipping it would
    // leave stray values in fData and fVersion, which a fill or close would release as if they
    // were real.
    uprv_memset(resB, 0, sizeof(UResourceBundle));
    ures_setIsStackObject(resB, TRUE);
    resB->fRes = RES_BOGUS;
    resB->fIndex = -1;
}

U_CAPI UResourceBundle *U_EXPORT2 ures_open(const char *path, const char *localeID, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    char canonLocaleID[100];
    UErrorCode subStatus = U_ZERO_ERROR;
    // The keywords are dropped, since bundles are named by the base name alone: "de@a=b" opens
    // "de". An ID that fills the buffer without room for the NUL is refused, as it could not be
    // used as a string.
    uloc_getBaseName(localeID, canonLocaleID, (int32_t)sizeof(canonLocaleID), &subStatus);
    if (U_FAILURE(subStatus) || subStatus == U_STRING_NOT_TERMINATED_WARNING) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    return openTopLevel(path, canonLocaleID, TRUE, status);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_openU(const UChar *packageName, const char *localeID, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (packageName == nullptr) {
        return ures_open(nullptr, localeID, status);
    }
    char path[1024];
    int32_t length = u_strlen(packageName);
    if (length >= (int32_t)sizeof(path)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // A plain name is converted character by character; the default converter is opened only for a
    // name with other characters.
    if (uprv_isInvariantUString(packageName, length)) {
        u_UCharsToChars(packageName, path, length);
        path[length] = 0;
    } else {
        UErrorCode cnvStatus = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(nullptr, &cnvStatus);
        int32_t pathLength = ucnv_fromUChars(cnv, path, (int32_t)sizeof(path), packageName, length, &cnvStatus);
        ucnv_close(cnv);
        // A path that is cut off or lacks its NUL would name some other package, so these cases
        // are reported as a bad argument and not passed on.
        if (cnvStatus == U_BUFFER_OVERFLOW_ERROR || cnvStatus == U_STRING_NOT_TERMINATED_WARNING ||
            (U_SUCCESS(cnvStatus) && pathLength >= (int32_t)sizeof(path))) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            return nullptr;
        }
        if (U_FAILURE(cnvStatus)) {
            *status = cnvStatus;
            return nullptr;
        }
    }
    return ures_open(path, localeID, status);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_openDirect(const char *path, const char *localeID, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    // The ID goes to entryOpen as given, with no keywords removed. The handle's fHasFallback stays
    // FALSE, so ures_getByKey on it does not look into the parents.
    return openTopLevel(path, localeID, FALSE, status);
}

U_CAPI void U_EXPORT2 ures_openFillIn(UResourceBundle *r, const char *path, const char *localeID,
                                      UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (r == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Ownership has to be remembered across the clearing below. If a heap handle came out marked
    // as caller storage, ures_close would not free it.
    UBool isStackObject = ures_isStackObject(r);
    ures_closeBundle(r, FALSE);
    uprv_memset(r, 0, sizeof(UResourceBundle));
    ures_setIsStackObject(r, isStackObject);
    r->fRes = RES_BOGUS;
    r->fIndex = -1;
    // On failure the handle is left empty and can still be closed or filled again.
    UResourceDataEntry *head = entryOpen(path, localeID, status);
    if (U_FAILURE(*status)) {
        return;
    }
    // The result is not needed: a failure is in status, and the chain has been released by then.
    fillTopLevel(r, head, TRUE, status);
}

U_CAPI void U_EXPORT2 ures_close(UResourceBundle *resB) { ures_closeBundle(resB, TRUE); }

// ------------------------------------------------------------ explicit Fallback entries

namespace {

const char kFallbackKey[] = "Fallback";

// The base name of localeID in dest (ULOC_FULLNAME_CAPACITY bytes); false
// when it is no identifier or does not fit.
bool fallbackWalkName(const char *localeID, char *dest) {
    // Brings IDs into one form, without keywords, so that visited locales can be compared as
    // strings.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getBaseName(localeID, dest, ULOC_FULLNAME_CAPACITY, &status);
    return U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING && length < ULOC_FULLNAME_CAPACITY;
}

UBool stopFallbackWalk(UResFallbackWalk *walk, UErrorCode failure, UErrorCode *status) {
    // The walk is left without a bundle, so a later close does nothing and a further step reports
    // an illegal argument. FALSE with a failing status set here differs from the plain FALSE of a
    // table without a Fallback.
    ures_close(walk->bundle);
    walk->bundle = nullptr;
    *status = failure;
    return FALSE;
}

}  // namespace

U_CAPI void U_EXPORT2 ures_openFallbackWalk(UResFallbackWalk *walk, const char *path, const char *localeID,
                                            UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        // Even on a failed entry the walk is emptied, so callers may close it whatever happened
        // before.
        if (walk != nullptr) {
            walk->bundle = nullptr;
            walk->visitedCount = 0;
        }
        return;
    }
    if (walk == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    walk->bundle = nullptr;
    walk->visitedCount = 0;
    // The starting locale is recorded as visited first, so a Fallback that leads back to it is
    // recognized.
    if (!fallbackWalkName(localeID, walk->visited[0])) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    walk->visitedCount = 1;
    walk->bundle = ures_open(path, localeID, status);
}

U_CAPI UBool U_EXPORT2 ures_followExplicitFallback(UResFallbackWalk *walk, const char *path,
                                                   const UResourceBundle *table, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return FALSE;
    }
    if (walk == nullptr || walk->bundle == nullptr || walk->visitedCount < 1) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    // A lookup status of its own, because tables commonly have no Fallback and the caller's status
    // must then stay as it is.
    UErrorCode lookupStatus = U_ZERO_ERROR;
    int32_t length = 0;
    const UChar *target = ures_getStringByKeyWithFallback(table, kFallbackKey, &length, &lookupStatus);
    if (U_FAILURE(lookupStatus)) {
        return FALSE;  // no Fallback: the caller keeps its own error
    }
    char name[ULOC_FULLNAME_CAPACITY];
    char baseName[ULOC_FULLNAME_CAPACITY];
    if (length <= 0 || length >= ULOC_FULLNAME_CAPACITY || !uprv_isInvariantUString(target, length)) {
        return stopFallbackWalk(walk, U_INVALID_FORMAT_ERROR, status);
    }
    u_UCharsToChars(target, name, length);
    name[length] = 0;
    if (!fallbackWalkName(name, baseName)) {
        return stopFallbackWalk(walk, U_INVALID_FORMAT_ERROR, status);
    }
    // A Fallback back to any locale of the walk is a cycle (the data
    // chains a -> b -> a, or a table inherits a Fallback naming its own
    // locale), not only one naming the starting locale.
    for (int32_t i = 0; i < walk->visitedCount; ++i) {
        if (uprv_strcmp(baseName, walk->visited[i]) == 0) {
            return stopFallbackWalk(walk, U_INTERNAL_PROGRAM_ERROR, status);
        }
    }
    // visitedCount includes the start, so after n hops it is n + 1. The test fails once the
    // maximum number of hops has been made, which also keeps the index into visited within that
    // maximum.
    if (walk->visitedCount > URES_MAX_EXPLICIT_FALLBACK) {
        return stopFallbackWalk(walk, U_TOO_MANY_ALIASES_ERROR, status);
    }
    // The old bundle can go now, since the target name has been copied into name. It is replaced
    // here, so a pointer the caller took from walk->bundle earlier is no longer good.
    ures_close(walk->bundle);
    UErrorCode openStatus = U_ZERO_ERROR;
    walk->bundle = ures_open(path, name, &openStatus);
    if (U_FAILURE(openStatus)) {
        return stopFallbackWalk(walk, openStatus, status);
    }
    // Recorded only after the open worked, so the list names just the locales whose bundles were
    // opened.
    uprv_strcpy(walk->visited[walk->visitedCount++], baseName);
    return TRUE;
}

U_CAPI void U_EXPORT2 ures_closeFallbackWalk(UResFallbackWalk *walk) {
    if (walk != nullptr) {
        ures_close(walk->bundle);
        walk->bundle = nullptr;
    }
}

U_CAPI UResourceBundle *U_EXPORT2 ures_copyResb(UResourceBundle *r, const UResourceBundle *original,
                                                UErrorCode *status) {
    // Copying a handle onto itself has to stop here; closing r first would destroy the source.
    if (status == nullptr || U_FAILURE(*status) || r == original) {
        return r;
    }
    if (original == nullptr) {
        return r;
    }
    UBool isStackObject;
    if (r == nullptr) {
        r = (UResourceBundle *)uprv_malloc(sizeof(UResourceBundle));
        if (r == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        isStackObject = FALSE;
    } else {
        // The copy keeps the ownership of its own storage. The magic numbers that come over with
        // the bytes are those of the original and are set again below.
        isStackObject = ures_isStackObject(r);
        ures_closeBundle(r, FALSE);
    }
    // The bytes bring along pointers the original owns. Path and version are cleared before
    // anything can free them, the path is then rebuilt in r, and the version is built again on
    // demand.
    uprv_memcpy(r, original, sizeof(UResourceBundle));
    r->fResPath = nullptr;
    r->fResPathLen = 0;
    r->fVersion = nullptr;
    ures_setIsStackObject(r, isStackObject);
    if (original->fResPath != nullptr) {
        ures_appendResPath(r, original->fResPath, original->fResPathLen, status);
    }
    if (r->fData != nullptr) {
        // Original and copy are closed separately, so the chain needs one more reference for the
        // copy.
        entryIncrease(r->fData);
    }
    return r;
}

// ------------------------------------------------------------ values

namespace {

// What every reading function checks first: a usable status, a handle, and
// a resource of the kind it reads (any layout of it: table16 and table32
// are tables, 16-bit strings strings). False when the read must not go on
// (status set, unless it failed on entry).
bool isReadableAs(const UResourceBundle *resB, UResType kind, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return false;
    }
    if (resB == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    if (res_getPublicType(resB->fRes) != kind) {
        *status = U_RESOURCE_TYPE_MISMATCH;
        return false;
    }
    return true;
}

}  // namespace

U_CAPI const UChar *U_EXPORT2 ures_getString(const UResourceBundle *resB, int32_t *len, UErrorCode *status) {
    if (!isReadableAs(resB, URES_STRING, status)) {
        return nullptr;
    }
    const UChar *s = res_getString(&resB->fResData, resB->fRes, len);
    // A resource of the right type whose data cannot be read from the bundle is reported as
    // missing, so null never comes back with a success status here. The binary and integer vector
    // readers do the same.
    if (s == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;
    }
    return s;
}

U_CAPI const char *U_EXPORT2 ures_getUTF8String(const UResourceBundle *resB, char *dest, int32_t *pLength,
                                                UBool forceCopy, UErrorCode *status) {
    int32_t length16 = 0;
    const UChar *s16 = ures_getString(resB, &length16, status);
    // No check in between is needed: when the string could not be read, the failing status makes
    // the conversion return null before it looks at s16.
    return ures_toUTF8String(s16, length16, dest, pLength, forceCopy, status);
}

U_CAPI const uint8_t *U_EXPORT2 ures_getBinary(const UResourceBundle *resB, int32_t *len, UErrorCode *status) {
    if (!isReadableAs(resB, URES_BINARY, status)) {
        return nullptr;
    }
    const uint8_t *p = res_getBinary(&resB->fResData, resB->fRes, len);
    if (p == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;
    }
    return p;
}

U_CAPI const int32_t *U_EXPORT2 ures_getIntVector(const UResourceBundle *resB, int32_t *len, UErrorCode *status) {
    if (!isReadableAs(resB, URES_INT_VECTOR, status)) {
        return nullptr;
    }
    const int32_t *p = res_getIntVector(&resB->fResData, resB->fRes, len);
    if (p == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;
    }
    return p;
}

U_CAPI int32_t U_EXPORT2 ures_getInt(const UResourceBundle *resB, UErrorCode *status) {
    if (!isReadableAs(resB, URES_INT, status)) {
        // -1 is also a possible value, so only the status tells an error from a number.
        return -1;
    }
    // The integer is taken from the resource word itself, with no access to the bundle's data.
    // ures_getUInt reads the same word as unsigned.
    return RES_GET_INT(resB->fRes);
}

U_CAPI uint32_t U_EXPORT2 ures_getUInt(const UResourceBundle *resB, UErrorCode *status) {
    if (!isReadableAs(resB, URES_INT, status)) {
        return 0xffffffff;
    }
    return RES_GET_UINT(resB->fRes);
}

U_CAPI UResType U_EXPORT2 ures_getType(const UResourceBundle *resB) {
    if (resB == nullptr) {
        return URES_NONE;
    }
    return res_getPublicType(resB->fRes);
}

U_CAPI const char *U_EXPORT2 ures_getKey(const UResourceBundle *resB) {
    // Null for a top-level bundle and for array items, which are made without a key.
    return resB == nullptr ? nullptr : resB->fKey;
}

U_CAPI int32_t U_EXPORT2 ures_getSize(const UResourceBundle *resB) { return resB == nullptr ? 0 : resB->fSize; }

U_CAPI const char *U_EXPORT2 ures_getVersionNumber(const UResourceBundle *resB) {
    if (resB == nullptr) {
        return nullptr;
    }
    // Built on the first call and kept. The string belongs to the handle and lasts until the
    // handle is closed or refilled.
    if (resB->fVersion == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t minorLen = 0;
        // A bundle without a "Version" string, or with one that is not plain text, gets version
        // "0". The lookup's own status keeps this from showing up as an error.
        const UChar *minorVersion = ures_getStringByKey(resB, "Version", &minorLen, &status);
        if (U_FAILURE(status) || minorVersion == nullptr || !uprv_isInvariantUString(minorVersion, minorLen)) {
            minorLen = 0;
        }
        int32_t len = minorLen > 0 ? minorLen : 1;
        char *version = (char *)uprv_malloc(len + 1);
        if (version == nullptr) {
            return nullptr;
        }
        if (minorLen > 0) {
            u_UCharsToChars(minorVersion, version, minorLen);
            version[minorLen] = 0;
        } else {
            uprv_strcpy(version, "0");
        }
        // The handle keeps the string it built (handles are used by one thread at a time).
        ((UResourceBundle *)resB)->fVersion = version;
    }
    return resB->fVersion;
}

U_CAPI void U_EXPORT2 ures_getVersion(const UResourceBundle *resB, UVersionInfo versionInfo) {
    if (versionInfo == nullptr) {
        return;
    }
    const char *v = ures_getVersionNumber(resB);
    if (v == nullptr) {
        // Without a handle, or without memory for the text, the version reads as all zeros.
        uprv_memset(versionInfo, 0, U_MAX_VERSION_LENGTH);
        return;
    }
    u_versionFromString(versionInfo, v);
}

U_CAPI void U_EXPORT2 ures_getVersionByKey(const UResourceBundle *resB, const char *key, UVersionInfo ver,
                                           UErrorCode *status) {
    int32_t len = 0;
    const UChar *str = ures_getStringByKey(resB, key, &len, status);
    if (U_SUCCESS(*status) && ver != nullptr) {
        // A version string is short; the parse reads at most its first 20 characters.
        char buffer[U_MAX_VERSION_STRING_LENGTH + 1];
        if (len > U_MAX_VERSION_STRING_LENGTH) {
            len = U_MAX_VERSION_STRING_LENGTH;
        }
        // Characters outside ASCII become '?' and are not cut down to a byte, which could turn
        // them into a digit or a dot by accident.
        for (int32_t i = 0; i < len; ++i) {
            buffer[i] = str[i] < 0x80 ? (char)str[i] : '?';
        }
        buffer[len] = 0;
        u_versionFromString(ver, buffer);
    }
}

U_CAPI const char *U_EXPORT2 ures_getLocale(const UResourceBundle *resB, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (resB == nullptr || resB->fData == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // The entry the item lies in, which may be a parent: for an item of "de_AT" inherited from
    // "de" this is "de". The locale of the bundle that was opened comes from ULOC_VALID_LOCALE in
    // ures_getLocaleByType.
    return resB->fData->fName;
}

U_CAPI const char *U_EXPORT2 ures_getName(const UResourceBundle *resB) {
    if (resB == nullptr || resB->fData == nullptr) {
        return nullptr;
    }
    return resB->fData->fName;
}

U_CAPI const char *U_EXPORT2 ures_getLocaleByType(const UResourceBundle *resB, ULocDataLocaleType type,
                                                  UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (resB == nullptr || resB->fData == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    switch (type) {
    case ULOC_ACTUAL_LOCALE:
        return resB->fData->fName;
    case ULOC_VALID_LOCALE:
        return resB->fTopLevelData != nullptr ? resB->fTopLevelData->fName : nullptr;
    // Answered with null and without an error, so callers must be ready for null with a success
    // status.
    case ULOC_REQUESTED_LOCALE:
        return nullptr;
    default:
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
}

// ------------------------------------------------------------ navigation

namespace {

// The item inKey of resB's own table; for a top-level bundle opened with
// fallback, else of the top-level tables along its chain (with the warning
// getFallbackData sets). *key receives the key in the data, *rd and
// *realData the bundle the item lies in. RES_BOGUS with
// U_MISSING_RESOURCE_ERROR when it is nowhere.
Resource findItemByKey(const UResourceBundle *resB, const char *inKey, const char **key, const BundleData **rd,
                       UResourceDataEntry **realData, UErrorCode *status) {
    *key = inKey;
    *rd = &resB->fResData;
    *realData = resB->fData;
    int32_t t;
    // The handle's own table comes first; a hit here leaves the status without a warning.
    Resource res = res_getTableItemByKey(*rd, resB->fRes, &t, key);
    if (res != RES_BOGUS) {
        return res;
    }
    *key = inKey;
    // TRUE just for top-level handles opened with fallback and for their copies. For a nested
    // table the search ends here.
    if (resB->fHasFallback) {
        *rd = getFallbackData(resB, key, realData, &res, status);
        if (U_SUCCESS(*status)) {
            return res;
        }
    }
    *status = U_MISSING_RESOURCE_ERROR;
    return RES_BOGUS;
}

// The checks of every read by position: a usable status, a handle, and a
// position inside 0..size-1 (U_MISSING_RESOURCE_ERROR outside).
bool isItemPosition(const UResourceBundle *resB, int32_t index, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return false;
    }
    if (resB == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    if (index < 0 || index >= resB->fSize) {
        *status = U_MISSING_RESOURCE_ERROR;
        return false;
    }
    return true;
}

// Moves the iteration of resB to its next item; false past the end
// (U_INDEX_OUTOFBOUNDS_ERROR) or when the read must not go on.
bool advanceIterator(UResourceBundle *resB, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return false;
    }
    if (resB == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    // With 3 items the index goes from -1 through 0, 1 and 2, and the next call fails because 2 >=
    // 2. An empty resource fails on the first call, as -1 >= -1.
    if (resB->fIndex >= resB->fSize - 1) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return false;
    }
    ++resB->fIndex;
    return true;
}

}  // namespace

U_CAPI UResourceBundle *U_EXPORT2 ures_getByKey(const UResourceBundle *resB, const char *inKey,
                                                UResourceBundle *fillIn, UErrorCode *status) {
    if (!isReadableAs(resB, URES_TABLE, status)) {
        return fillIn;
    }
    const char *key = nullptr;
    const BundleData *rd = nullptr;
    UResourceDataEntry *realData = nullptr;
    Resource res = findItemByKey(resB, inKey, &key, &rd, &realData, status);
    if (res == RES_BOGUS) {
        return fillIn;
    }
    // The handle is placed on realData, the bundle where the item was found, while resB supplies
    // the path and the top-level entry.
    return init_resb_result(rd, res, key, -1, realData, resB, 0, fillIn, status);
}

U_CAPI const UChar *U_EXPORT2 ures_getStringByKey(const UResourceBundle *resB, const char *inKey, int32_t *len,
                                                  UErrorCode *status) {
    if (!isReadableAs(resB, URES_TABLE, status)) {
        return nullptr;
    }
    const char *key = nullptr;
    const BundleData *rd = nullptr;
    UResourceDataEntry *realData = nullptr;
    Resource res = findItemByKey(resB, inKey, &key, &rd, &realData, status);
    if (res == RES_BOGUS) {
        return nullptr;
    }
    switch (RES_GET_TYPE(res)) {
    case URES_STRING:
    case URES_STRING_V2: {
        const UChar *s = res_getString(rd, res, len);
        if (s == nullptr) {
            *status = U_MISSING_RESOURCE_ERROR;
        }
        return s;
    }
    case URES_ALIAS: {
        // An alias needs a handle to be resolved, so the item is looked up again by way of
        // ures_getByKey. A failure there leaves a null handle and a failing status, which
        // ures_getString passes on.
        UResourceBundle *tempRes = ures_getByKey(resB, inKey, nullptr, status);
        const UChar *result = ures_getString(tempRes, len, status);
        ures_close(tempRes);
        return result;
    }
    default:
        *status = U_RESOURCE_TYPE_MISMATCH;
        return nullptr;
    }
}

U_CAPI const char *U_EXPORT2 ures_getUTF8StringByKey(const UResourceBundle *resB, const char *key, char *dest,
                                                     int32_t *pLength, UBool forceCopy, UErrorCode *status) {
    int32_t length16 = 0;
    const UChar *s16 = ures_getStringByKey(resB, key, &length16, status);
    return ures_toUTF8String(s16, length16, dest, pLength, forceCopy, status);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_getByKeyWithFallback(const UResourceBundle *resB, const char *inKey,
                                                            UResourceBundle *fillIn, UErrorCode *status) {
    if (!isReadableAs(resB, URES_TABLE, status)) {
        return fillIn;
    }
    const char *key = inKey;
    int32_t t;
    // Unlike ures_getByKey this also inherits for nested tables: when the key is not in this
    // table, the same place is looked up in the parent bundles.
    Resource res = res_getTableItemByKey(&resB->fResData, resB->fRes, &t, &key);
    if (res != RES_BOGUS) {
        return init_resb_result(&resB->fResData, res, key, -1, resB->fData, resB, 0, fillIn, status);
    }
    if (inKey == nullptr || resB->fData == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;
        return fillIn;
    }
    // The same path (this resource's path and the key) in every parent.
    UResourceBundle *helper = nullptr;
    // Starts at the entry holding this table, so only bundles above it are searched, and not those
    // below it that were already passed over.
    UResourceDataEntry *dataEntry = resB->fData;
    int32_t keyLen = (int32_t)uprv_strlen(inKey);
    MaybeStackArray<char, URES_MAX_BUFFER_SIZE> pathBuffer;
    while (res == RES_BOGUS && dataEntry->fParent != nullptr && U_SUCCESS(*status)) {
        dataEntry = dataEntry->fParent;
        if (dataEntry->fBogus != U_ZERO_ERROR) {
            continue;
        }
        const char *resPath = resB->fResPath;
        int32_t len = resPath != nullptr ? resB->fResPathLen : 0;
        Resource rootRes = dataEntry->fData.rootRes;
        UResourceDataEntry *walked = dataEntry;
        char *path = roomFor(pathBuffer, len + keyLen + 1);
        if (path == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            break;
        }
        if (len > 0) {
            uprv_memcpy(path, resPath, len);
        }
        // For a table with the path "a/b/" and key "c" the search path is "a/b/c". It is built
        // anew for each parent, since the walk changes the text.
        uprv_memcpy(path + len, inKey, keyLen + 1);
        char *myPath = path;
        key = inKey;
        for (;;) {
            // Goes down as far as it can. If path remains, the item it stopped at is either an
            // alias to go on from or a value with nothing below it.
            res = res_findResource(&walked->fData, rootRes, &myPath, &key);
            if (res == RES_BOGUS || *myPath == 0) {
                break;
            }
            if (RES_GET_TYPE(res) != URES_ALIAS) {
                res = RES_BOGUS;  // path left below an item that holds none
                break;
            }
            // An alias on the way: go on from its target.
            helper = init_resb_result(&walked->fData, res, nullptr, -1, walked, resB, 0, helper, status);
            if (U_FAILURE(*status) || helper == nullptr) {
                res = RES_BOGUS;
                break;
            }
            // After an alias the rest of the path is searched from the alias target, in whichever
            // bundle that lies. The helper handle is used again for each alias and closed once at
            // the end.
            walked = helper->fData;
            rootRes = helper->fRes;
            if (!URES_IS_CONTAINER(RES_GET_TYPE(rootRes))) {
                res = RES_BOGUS;
                break;
            }
        }
        if (res != RES_BOGUS) {
            // The warning and the new handle must refer to the bundle that holds the item, which
            // after an alias is not the parent being searched.
            dataEntry = walked;
        }
    }
    if (res != RES_BOGUS && U_SUCCESS(*status)) {
        *status = isDefaultOrRoot(dataEntry->fName) ? U_USING_DEFAULT_WARNING : U_USING_FALLBACK_WARNING;
        // The warning was set just before; init_resb_result stops only on failures, so it goes on
        // and leaves the warning in place.
        fillIn = init_resb_result(&dataEntry->fData, res, key != nullptr ? key : inKey, -1, dataEntry, resB, 0,
                                  fillIn, status);
    } else if (U_SUCCESS(*status)) {
        *status = U_MISSING_RESOURCE_ERROR;
    }
    ures_close(helper);
    return fillIn;
}

U_CAPI const UChar *U_EXPORT2 ures_getStringByKeyWithFallback(const UResourceBundle *resB, const char *inKey,
                                                              int32_t *len, UErrorCode *status) {
    // A local handle is enough, because the string returned points into bundle data and not into
    // the handle. An item that is not a string gives U_RESOURCE_TYPE_MISMATCH.
    UResourceBundle stack;
    ures_initStackObject(&stack);
    ures_getByKeyWithFallback(resB, inKey, &stack, status);
    const UChar *s = ures_getString(&stack, len, status);
    ures_close(&stack);
    return s;
}

U_CAPI UResourceBundle *U_EXPORT2 ures_getByIndex(const UResourceBundle *resB, int32_t indexR,
                                                  UResourceBundle *fillIn, UErrorCode *status) {
    if (!isItemPosition(resB, indexR, status)) {
        return fillIn;
    }
    const char *key = nullptr;
    Resource r;
    switch (RES_GET_TYPE(resB->fRes)) {
    case URES_STRING:
    case URES_STRING_V2:
    case URES_BINARY:
    case URES_INT:
    case URES_INT_VECTOR:
        // A single value has no items below it, so asking by position gives another handle on the
        // value itself.
        return ures_copyResb(fillIn, resB, status);
    case URES_TABLE:
    case URES_TABLE16:
    case URES_TABLE32:
        r = res_getTableItemByIndex(&resB->fResData, resB->fRes, indexR, &key);
        // Table items carry both key and position; init_resb_result uses the key for the path and
        // the position only when the key is null.
        return init_resb_result(&resB->fResData, r, key, indexR, resB->fData, resB, 0, fillIn, status);
    case URES_ARRAY:
    case URES_ARRAY16:
        r = res_getArrayItem(&resB->fResData, resB->fRes, indexR);
        return init_resb_result(&resB->fResData, r, nullptr, indexR, resB->fData, resB, 0, fillIn, status);
    default:
        *status = U_RESOURCE_TYPE_MISMATCH;
        return fillIn;
    }
}

namespace {

// The string at position index (inside 0..size-1) of resB: the string
// itself for a string resource, the item of a table (its key in *key when
// key is not null) or array (*key null), alias items resolved.
const UChar *stringAtIndex(const UResourceBundle *resB, int32_t index, int32_t *len, const char **key,
                           UErrorCode *status) {
    Resource r;
    switch (RES_GET_TYPE(resB->fRes)) {
    case URES_STRING:
    case URES_STRING_V2:
        return ures_getString(resB, len, status);
    case URES_TABLE:
    case URES_TABLE16:
    case URES_TABLE32:
        r = res_getTableItemByIndex(&resB->fResData, resB->fRes, index, key);
        return ures_getStringWithAlias(resB, r, index, len, status);
    case URES_ARRAY:
    case URES_ARRAY16:
        // Array items have no key. Clearing it keeps a caller from reading the key left over from
        // an earlier item.
        if (key != nullptr) {
            *key = nullptr;
        }
        r = res_getArrayItem(&resB->fResData, resB->fRes, index);
        return ures_getStringWithAlias(resB, r, index, len, status);
    case URES_INT:
    case URES_BINARY:
    case URES_INT_VECTOR:
        *status = U_RESOURCE_TYPE_MISMATCH;
        return nullptr;
    default:
        *status = U_INTERNAL_PROGRAM_ERROR;
        return nullptr;
    }
}

}  // namespace

U_CAPI const UChar *U_EXPORT2 ures_getStringByIndex(const UResourceBundle *resB, int32_t indexS, int32_t *len,
                                                    UErrorCode *status) {
    if (!isItemPosition(resB, indexS, status)) {
        return nullptr;
    }
    return stringAtIndex(resB, indexS, len, nullptr, status);
}

U_CAPI const char *U_EXPORT2 ures_getUTF8StringByIndex(const UResourceBundle *resB, int32_t idx, char *dest,
                                                       int32_t *pLength, UBool forceCopy, UErrorCode *status) {
    int32_t length16 = 0;
    const UChar *s16 = ures_getStringByIndex(resB, idx, &length16, status);
    return ures_toUTF8String(s16, length16, dest, pLength, forceCopy, status);
}

U_CAPI void U_EXPORT2 ures_resetIterator(UResourceBundle *resB) {
    if (resB != nullptr) {
        resB->fIndex = -1;
    }
}

U_CAPI UBool U_EXPORT2 ures_hasNext(const UResourceBundle *resB) {
    return resB != nullptr && resB->fIndex < resB->fSize - 1;
}

U_CAPI UResourceBundle *U_EXPORT2 ures_getNextResource(UResourceBundle *resB, UResourceBundle *fillIn,
                                                       UErrorCode *status) {
    if (!advanceIterator(resB, status)) {
        return fillIn;
    }
    // The position has moved before the item is read, so an item that fails is passed by, and the
    // next call goes on behind it.
    return ures_getByIndex(resB, resB->fIndex, fillIn, status);
}

U_CAPI const UChar *U_EXPORT2 ures_getNextString(UResourceBundle *resB, int32_t *len, const char **key,
                                                 UErrorCode *status) {
    if (!advanceIterator(resB, status)) {
        return nullptr;
    }
    return stringAtIndex(resB, resB->fIndex, len, key, status);
}

U_CAPI UResourceBundle *U_EXPORT2 ures_findResource(const char *path, UResourceBundle *fillIn,
                                                    UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return fillIn;
    }
    if (path == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return fillIn;
    }
    // The path is cut in place, so the work is done on a copy. Package and locale name point into
    // it, which is why it is freed last.
    char *save = uprv_strdup(path);
    if (save == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return fillIn;
    }
    char *pathToResource = save;
    const char *packageName = nullptr;
    UResourceBundle *result = fillIn;
    // "/pkg/de/a/b" gives package "pkg", locale "de" and the rest "a/b"; "de/a/b" leaves the
    // package null. A leading slash without a second one names no locale and is refused.
    if (*pathToResource == '/') {
        ++pathToResource;
        packageName = pathToResource;
        pathToResource = uprv_strchr(pathToResource, '/');
        if (pathToResource == nullptr) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
        } else {
            *pathToResource++ = 0;
        }
    }
    if (U_SUCCESS(*status)) {
        char *localeEnd = uprv_strchr(pathToResource, '/');
        if (localeEnd != nullptr) {
            *localeEnd++ = 0;
        }
        UResourceBundle *first = ures_open(packageName, pathToResource, status);
        if (U_SUCCESS(*status)) {
            if (localeEnd != nullptr && *localeEnd != 0) {
                result = ures_findSubResource(first, localeEnd, fillIn, status);
            } else {
                result = ures_copyResb(fillIn, first, status);
            }
        }
        // A temporary step only: the result was filled or copied from it and holds its own
        // references.
        ures_close(first);
    }
    uprv_free(save);
    return result;
}

U_CAPI UResourceBundle *U_EXPORT2 ures_findSubResource(const UResourceBundle *resB, char *path,
                                                       UResourceBundle *fillIn, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return fillIn;
    }
    if (resB == nullptr || path == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return fillIn;
    }
    UResourceBundle *result = fillIn;
    do {
        const char *key = nullptr;
        // Writes NULs into the caller's path, so the text must be writable and cannot be used
        // again as a whole path.
        char *segment = nextSegment(path);
        Resource res = res_findResource(&resB->fResData, resB->fRes, &segment, &key);
        if (res == RES_BOGUS) {
            *status = U_MISSING_RESOURCE_ERROR;
            // When a later segment is missing, the handle returned stands at the last item
            // reached. It still belongs to the caller, who has to close it.
            break;
        }
        result = init_resb_result(&resB->fResData, res, key, -1, resB->fData, resB, 0, fillIn, status);
        // Each further step reuses the handle just made (a null fillIn
        // must not make one handle per step).
        resB = fillIn = result;
    } while (*path != 0 && U_SUCCESS(*status));
    return result;
}

U_CAPI int32_t U_EXPORT2 ures_countArrayItems(const UResourceBundle *resourceBundle, const char *resourceKey,
                                              UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    if (resourceBundle == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UResourceBundle resData;
    ures_initStackObject(&resData);
    // Going through a handle resolves an alias first, so the items counted are those of its
    // target.
    ures_getByKey(resourceBundle, resourceKey, &resData, status);
    int32_t result = 0;
    if (U_SUCCESS(*status)) {
        result = res_countArrayItems(&resData.fResData, resData.fRes);
    }
    ures_close(&resData);
    return result;
}

U_CAPI int32_t U_EXPORT2 ures_countCacheEntries(void) {
    Mutex lock(&gResbMutex);
    // Placeholders of missing files and entries no handle uses are counted too, as they stay in
    // the table until cleanup.
    return gCache != nullptr ? uhash_count(gCache) : 0;
}

// ------------------------------------------------------------ available locales

namespace {

// State of one enumeration: installed is the table of names and holds the iteration position, curr
// is the handle refilled for each item. Both are storage inside this struct, so closing them frees
// what they hold but not the handles.
struct ULocalesContext {
    UResourceBundle installed;
    UResourceBundle curr;
};

void ures_loc_closeLocales(UEnumeration *enumerator) {
    ULocalesContext *ctx = (ULocalesContext *)enumerator->context;
    // The handles are closed while ctx still exists, since they are part of it. The enumerator is
    // allocated with it and goes last.
    ures_close(&ctx->curr);
    ures_close(&ctx->installed);
    uprv_free(ctx);
    uprv_free(enumerator);
}

int32_t ures_loc_countLocales(UEnumeration *en, UErrorCode * /*status*/) {
    ULocalesContext *ctx = (ULocalesContext *)en->context;
    return ures_getSize(&ctx->installed);
}

const char *ures_loc_nextLocale(UEnumeration *en, int32_t *resultLength, UErrorCode *status) {
    ULocalesContext *ctx = (ULocalesContext *)en->context;
    const char *result = nullptr;
    int32_t len = 0;
    // Asking hasNext first makes the end of the list a null result with an unchanged status;
    // fetching past the end would set U_INDEX_OUTOFBOUNDS_ERROR.
    if (U_SUCCESS(*status) && ures_hasNext(&ctx->installed)) {
        UResourceBundle *k = ures_getNextResource(&ctx->installed, &ctx->curr, status);
        if (U_SUCCESS(*status) && k != nullptr) {
            // The locale names are the keys of the table; the values are not looked at.
            result = ures_getKey(k);
            len = result != nullptr ? (int32_t)uprv_strlen(result) : 0;
        }
    }
    if (resultLength != nullptr) {
        *resultLength = len;
    }
    return result;
}

void ures_loc_resetLocales(UEnumeration *en, UErrorCode * /*status*/) {
    ULocalesContext *ctx = (ULocalesContext *)en->context;
    ures_resetIterator(&ctx->installed);
}

}  // namespace

U_CAPI UEnumeration *U_EXPORT2 ures_openAvailableLocales(const char *path, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    ULocalesContext *ctx = (ULocalesContext *)uprv_malloc(sizeof(ULocalesContext));
    UEnumeration *en = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
    // Both allocations are checked together, and freeing the one that is null does no harm.
    if (ctx == nullptr || en == nullptr) {
        uprv_free(ctx);
        uprv_free(en);
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    ures_initStackObject(&ctx->installed);
    ures_initStackObject(&ctx->curr);
    // Opened by exact name, so a package without an index fails here and does not list the
    // contents of some other bundle.
    UResourceBundle *idx = ures_openDirect(path, kIndexLocaleName, status);
    ures_getByKey(idx, kInstalledLocales, &ctx->installed, status);
    // The installed handle has its own references by now, so the index bundle's handle need not be
    // kept.
    ures_close(idx);
    if (U_FAILURE(*status)) {
        ures_close(&ctx->installed);
        uprv_free(ctx);
        uprv_free(en);
        return nullptr;
    }
    uprv_memset(en, 0, sizeof(UEnumeration));
    en->context = ctx;
    en->closeFn = ures_loc_closeLocales;
    en->countFn = ures_loc_countLocales;
    en->unextFn = uenum_unextDefault;
    en->nextFn = ures_loc_nextLocale;
    en->resetFn = ures_loc_resetLocales;
    return en;
}

// ------------------------------------------------------------ keyword services

namespace {

// Whether loc is among the available locales of path.
UBool isLocaleInList(UEnumeration *locEnum, const char *locToSearch, UErrorCode *status) {
    const char *loc;
    // Reads on from the current position of the enumeration and uses it up, so a second search
    // would need a reset.
    while ((loc = uenum_next(locEnum, nullptr, status)) != nullptr) {
        if (uprv_strcmp(loc, locToSearch) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

// Copies the invariant string s16 (len units) into dest/capacity; false when it does not fit or is not invariant.
bool copyInvariant(const UChar *s16, int32_t len, char *dest, int32_t capacity) {
    if (s16 == nullptr || len < 0 || len >= capacity || !uprv_isInvariantUString(s16, len)) {
        return false;
    }
    u_UCharsToChars(s16, dest, len);
    dest[len] = 0;
    return true;
}

bool copyChars(char *dest, int32_t capacity, const char *src) {
    size_t n = uprv_strlen(src);
    // Text that does not fit leaves dest as it was; it is never cut short.
    if ((int32_t)n >= capacity) {
        return false;
    }
    uprv_memcpy(dest, src, n + 1);
    return true;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 ures_getFunctionalEquivalent(char *result, int32_t resultCapacity, const char *path,
                                                      const char *resName, const char *keyword,
                                                      const char *locid, UBool *isAvailable, UBool omitDefault,
                                                      UErrorCode *status) {
    enum { BUF = 1024 };
    // Working state of the two searches: kwVal is the value asked for, defVal and defLoc the
    // default value and the locale whose lookup gave it, parent the ID to open next, found the
    // bundle actually opened, and full the locale of the answer.
    char kwVal[BUF] = "";
    char defVal[BUF] = "";
    char defLoc[BUF] = "";
    char base[BUF] = "";
    char found[BUF] = "";
    char parent[BUF] = "";
    char full[BUF] = "";
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    if (resName == nullptr || keyword == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UErrorCode subStatus = U_ZERO_ERROR;
    uloc_getKeywordValue(locid, keyword, kwVal, BUF - 1, &subStatus);
    // Asking for "default" is the same as asking for nothing: the value is then filled in by the
    // first search. An unreadable or overlong value is treated likewise and not reported.
    if (uprv_strcmp(kwVal, "default") == 0 || U_FAILURE(subStatus) || subStatus == U_STRING_NOT_TERMINATED_WARNING) {
        kwVal[0] = 0;
    }
    subStatus = U_ZERO_ERROR;
    uloc_getBaseName(locid, base, BUF - 1, &subStatus);
    if (U_FAILURE(subStatus) || subStatus == U_STRING_NOT_TERMINATED_WARNING) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (isAvailable != nullptr) {
        UErrorCode availStatus = U_ZERO_ERROR;
        // If the package has no usable list of locales, the answer stays TRUE at this point; the
        // first open below can still set it to FALSE.
        UEnumeration *locEnum = ures_openAvailableLocales(path, &availStatus);
        *isAvailable = TRUE;
        if (U_SUCCESS(availStatus)) {
            *isAvailable = isLocaleInList(locEnum, base, &availStatus);
        }
        uenum_close(locEnum);
    }

    // The default value and the locale that holds it.
    uprv_strcpy(parent, base);
    uprv_strcpy(found, base);
    do {
        subStatus = U_ZERO_ERROR;
        UResourceBundle *res = ures_open(path, parent, &subStatus);
        if ((subStatus == U_USING_FALLBACK_WARNING || subStatus == U_USING_DEFAULT_WARNING) && isAvailable != nullptr) {
            *isAvailable = FALSE;
        }
        isAvailable = nullptr;  // only the first open counts
        if (U_FAILURE(subStatus)) {
            *status = subStatus;
            ures_close(res);
            break;
        }
        UResourceBundle bund1, bund2;
        ures_initStackObject(&bund1);
        ures_initStackObject(&bund2);
        const char *validLoc = ures_getLocaleByType(res, ULOC_VALID_LOCALE, &subStatus);
        ures_getByKey(res, resName, &bund1, &subStatus);
        if (U_SUCCESS(subStatus)) {
            int32_t defLen = 0;
            const UChar *defUstr = ures_getStringByKey(&bund1, "default", &defLen, &subStatus);
            // This lookup may go through parents, so defLoc is the ID that was opened, not
            // necessarily the bundle with the table in it. The second search can correct that.
            if (U_SUCCESS(subStatus) && defLen > 0 && copyInvariant(defUstr, defLen, defVal, BUF)) {
                copyChars(defLoc, BUF, parent);
                if (kwVal[0] == 0) {
                    uprv_strcpy(kwVal, defVal);
                }
            }
        }
        subStatus = U_ZERO_ERROR;
        if (validLoc != nullptr) {
            // Continues from the bundle that was really opened, so truncations without a bundle
            // are skipped in one step.
            copyChars(found, BUF, validLoc);
        }
        // From "de_AT" the next ID is "de", and from "de" it is "", which opens root. The loop
        // ends after root, when a default was found, or on an error.
        uloc_getParent(found, parent, BUF, &subStatus);
        ures_close(&bund1);
        ures_close(&bund2);
        ures_close(res);
    } while (defVal[0] == 0 && found[0] != 0 && uprv_strcmp(found, kRootLocaleName) != 0 && U_SUCCESS(*status));

    // The first locale that has the value.
    for (int pass = 0; pass < 2 && full[0] == 0 && U_SUCCESS(*status); ++pass) {
        // The first pass looks for the value asked for. The second is worth doing only when there
        // is a default that differs from it, as otherwise it would repeat the same search.
        if (pass == 1) {
            if (uprv_strcmp(kwVal, defVal) == 0 || defVal[0] == 0) {
                break;
            }
            uprv_strcpy(kwVal, defVal);  // the value asked for exists nowhere: the default's
        }
        if (kwVal[0] == 0) {
            break;
        }
        // Both passes start again from the requested locale, so the most specific bundle with the
        // value wins.
        uprv_strcpy(parent, base);
        uprv_strcpy(found, base);
        do {
            subStatus = U_ZERO_ERROR;
            UResourceBundle *res = ures_open(path, parent, &subStatus);
            if (U_FAILURE(subStatus)) {
                *status = subStatus;
                ures_close(res);
                break;
            }
            UResourceBundle bund1, bund2;
            ures_initStackObject(&bund1);
            ures_initStackObject(&bund2);
            const char *validLoc = ures_getLocaleByType(res, ULOC_VALID_LOCALE, &subStatus);
            if (validLoc != nullptr) {
                copyChars(found, BUF, validLoc);
            }
            // The table and the value must be in this locale's own bundle,
            // not found through its parents.
            ures_getByKey(res, resName, &bund1, &subStatus);
            if (subStatus == U_ZERO_ERROR) {
                ures_getByKey(&bund1, kwVal, &bund2, &subStatus);
                if (subStatus == U_ZERO_ERROR) {
                    // The empty ID stands for root, and the answer has to name it, since an empty
                    // full means "not found" to both loops.
                    copyChars(full, BUF, parent[0] != 0 ? parent : kRootLocaleName);
                    // A default closer to the locale than the one found above.
                    if (uprv_strlen(defLoc) > uprv_strlen(full)) {
                        int32_t defLen = 0;
                        UErrorCode defStatus = U_ZERO_ERROR;
                        const UChar *defUstr = ures_getStringByKey(&bund1, "default", &defLen, &defStatus);
                        if (U_SUCCESS(defStatus) && defLen > 0 && copyInvariant(defUstr, defLen, defVal, BUF)) {
                            copyChars(defLoc, BUF, full);
                        }
                    }
                }
            }
            subStatus = U_ZERO_ERROR;
            uloc_getParent(found, parent, BUF, &subStatus);
            ures_close(&bund1);
            ures_close(&bund2);
            ures_close(res);
        } while (full[0] == 0 && found[0] != 0 && uprv_strcmp(found, kRootLocaleName) != 0 && U_SUCCESS(*status));
    }

    if (U_FAILURE(*status)) {
        return 0;
    }
    if (full[0] == 0) {
        *status = U_MISSING_RESOURCE_ERROR;
        return 0;
    }
    // The keyword is dropped only when the caller wants that and the value equals the default.
    // With full "de", defLoc "de" and equal values the result is plain "de".
    if (omitDefault && uprv_strlen(defLoc) <= uprv_strlen(full) && uprv_strcmp(kwVal, defVal) == 0) {
        kwVal[0] = 0;
    }
    // full, then "@keyword=value".
    char out[BUF * 2 + 2];
    int32_t len = 0;
    auto append = [&](const char *s) {
        size_t n = uprv_strlen(s);
        // Strictly less, so one byte is left for the NUL written after the last piece.
        if (len + (int32_t)n < (int32_t)sizeof(out)) {
            uprv_memcpy(out + len, s, n);
            len += (int32_t)n;
        }
    };
    append(full);
    if (kwVal[0] != 0) {
        append("@");
        append(keyword);
        append("=");
        append(kwVal);
    } else if (!omitDefault && defVal[0] != 0) {
        append("@");
        append(keyword);
        append("=");
        append(defVal);
    }
    out[len] = 0;
    if (len == 0) {
        *status = U_MISSING_RESOURCE_ERROR;
        return 0;
    }
    if (result != nullptr && resultCapacity > 0) {
        // Copies what fits and still reports the full length, so a call with capacity 0 measures
        // the result. u_terminateChars adds the NUL if there is room and sets the status for a
        // full or too small buffer.
        int32_t n = len < resultCapacity ? len : resultCapacity;
        uprv_memcpy(result, out, n);
    }
    return u_terminateChars(result, resultCapacity, len, status);
}

U_CAPI UEnumeration *U_EXPORT2 ures_getKeywordValues(const char *path, const char *keyword, UErrorCode *status) {
    enum { VALUES_BUF_SIZE = 2048, VALUES_LIST_SIZE = 512 };
    char valuesBuf[VALUES_BUF_SIZE];
    int32_t valuesIndex = 0;
    const char *valuesList[VALUES_LIST_SIZE];
    int32_t valuesCount = 0;
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (keyword == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // An empty list is valid: the text is a run of NUL-terminated values closed by one more NUL.
    valuesBuf[0] = 0;
    valuesBuf[1] = 0;
    UEnumeration *locs = ures_openAvailableLocales(path, status);
    if (U_FAILURE(*status)) {
        uenum_close(locs);
        return nullptr;
    }
    UResourceBundle item, subItem;
    ures_initStackObject(&item);
    ures_initStackObject(&subItem);
    const char *locale;
    while (U_SUCCESS(*status) && (locale = uenum_next(locs, nullptr, status)) != nullptr) {
        UErrorCode subStatus = U_ZERO_ERROR;
        // Opened by exact name, so each locale contributes the items of its own table and
        // inherited ones are not gone through again for each child.
        UResourceBundle *bund = ures_openDirect(path, locale, &subStatus);
        ures_getByKey(bund, keyword, &item, &subStatus);
        if (bund == nullptr || U_FAILURE(subStatus)) {
            // A locale without this table is nothing unusual and is passed over; the problem stays
            // in subStatus.
            ures_close(bund);
            continue;
        }
        while (ures_hasNext(&item) && U_SUCCESS(*status)) {
            UErrorCode itemStatus = U_ZERO_ERROR;
            ures_getNextResource(&item, &subItem, &itemStatus);
            const char *k = ures_getKey(&subItem);
            // "default" is the entry that names the default value, not a value itself. A damaged
            // item is skipped without ending the enumeration.
            if (U_FAILURE(itemStatus) || k == nullptr || *k == 0 || uprv_strcmp(k, "default") == 0) {
                continue;
            }
            bool seen = false;
            // Most locales repeat the same few values, so each is kept once, in the order first
            // met.
            for (int32_t i = 0; i < valuesCount && !seen; ++i) {
                seen = uprv_strcmp(valuesList[i], k) == 0;
            }
            if (seen) {
                continue;
            }
            // With 2040 bytes used and a value of 6, the text takes 2040 to 2045, its NUL 2046 and
            // the final NUL 2047, just inside 2048. One character more is refused with
            // U_ILLEGAL_ARGUMENT_ERROR, as a shortened list would look complete.
            int32_t kLen = (int32_t)uprv_strlen(k);
            // Room for the value, its NUL and the list's final NUL.
            if (valuesCount >= VALUES_LIST_SIZE - 1 || valuesIndex + kLen + 2 > VALUES_BUF_SIZE) {
                *status = U_ILLEGAL_ARGUMENT_ERROR;
                break;
            }
            uprv_memcpy(valuesBuf + valuesIndex, k, kLen + 1);
            // The list points into valuesBuf, which never moves, so earlier pointers stay good
            // while values are added.
            valuesList[valuesCount++] = valuesBuf + valuesIndex;
            valuesIndex += kLen + 1;
            // The closing NUL is put down after each value and overwritten by the next one, so the
            // buffer is a well-formed list at any time.
            valuesBuf[valuesIndex] = 0;
        }
        ures_close(bund);
    }
    ures_close(&item);
    ures_close(&subItem);
    uenum_close(locs);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    // valuesIndex counts the values with their own NULs but not the final one. After "ab" and "c"
    // it is 5.
    return uloc_openKeywordList(valuesBuf, valuesIndex, status);
}
