// Opening data items: classifying the request, the search through the
// library's own packages, package files and single files on the data path,
// the common data array, the package cache and the path iterator.

#include "qel/udata.h"

#include <string.h>

#include "data/ucmndata.h"
#include "data/udatadir.h"
#include "data/udatamem.h"
#include "foundation/cmemory.h"
#include "foundation/ucln_cmn.h"
#include "foundation/uhash.h"
#include "foundation/umutex.h"
#include "qel/uversion.h"

// The data library's package. Weak, so that this library (and the static
// form the tools and tests link) works without the data library and then
// finds its own data on the data path only.
extern "C" U_EXPORT const DataHeader U_QEL_DATA_ENTRY_POINT __attribute__((weak));

namespace {

const char kOwnPackage[] = U_QEL_DATA_NAME;  // "qeldt43l"
const char kOwnPackagePrefix[] = U_QEL_DATA_NAME "-";
const char kQelDataAlias[] = "QELDATA";
const char kQelDataAliasPrefix[] = "QELDATA-";
const char kPackageSuffix[] = ".dat";

constexpr int32_t kCommonDataSlots = 10;

// ---------------------------------------------------------------------------
// Process-wide state, guarded by the global mutex
// ---------------------------------------------------------------------------

UDataMemory *gCommonQELDataArray[kCommonDataSlots];
// The data path generation (udata_getDataDirectoryGeneration) under which
// qeldt43l.dat was last looked for on the data path; 0: not since the
// cleanup. The package is looked for once per data path, not once per
// process: after a failed search, u_setDataDirectory to the folder holding
// it must let the next open find it.
uint32_t gTriedToLoadCommonDataAt = 0;
// Serialises the attempts to add qeldt43l.dat, so that a thread that
// finds one under way waits for its result instead of missing the package.
UMTX gExtendDataMutex = nullptr;
UDataFileAccess gDataFileAccess = UDATA_DEFAULT_ACCESS;

struct DataCacheElement {
    char *name;
    UDataMemory *item;
};
// The package cache: base name -> DataCacheElement. Created on first use.
UHashtable *gCommonDataCache = nullptr;

// Value deleter of the package cache: unmaps the package.
void DataCacheElement_deleter(void *pDCEl) {
    DataCacheElement *p = static_cast<DataCacheElement *>(pDCEl);
    udata_close(p->item);
    uprv_free(p->name);
    uprv_free(p);
}

UBool udata_cleanup(void) {
    uhash_close(gCommonDataCache);
    gCommonDataCache = nullptr;
    for (int32_t i = 0; i < kCommonDataSlots && gCommonQELDataArray[i] != nullptr; ++i) {
        udata_close(gCommonQELDataArray[i]);
        gCommonQELDataArray[i] = nullptr;
    }
    gTriedToLoadCommonDataAt = 0;
    return TRUE;
}

const char *findBasename(const char *path) {
    const char *basename = strrchr(path, '/');
    return basename == nullptr ? path : basename + 1;
}

bool endsWith(const char *s, size_t length, const char *suffix, size_t suffixLength) {
    return length >= suffixLength && memcmp(s + length - suffixLength, suffix, suffixLength) == 0;
}

// ---------------------------------------------------------------------------
// NameString: names and paths built without allocating in the common case
// ---------------------------------------------------------------------------

// A NUL-terminated string in a MaybeStackArray: 128 bytes in place, the
// heap beyond. A failed allocation sets the status and leaves the string
// as it was; appending under a failure does nothing.
class NameString {
public:
    NameString() { buf[0] = 0; }
    NameString(const NameString &) = delete;
    NameString &operator=(const NameString &) = delete;

    char *data() { return buf.getAlias(); }
    const char *data() const { return buf.getAlias(); }
    int32_t length() const { return len; }

    // Room for capacity bytes including the NUL, keeping the contents.
    bool reserve(int64_t capacity, UErrorCode *status) {
        if (U_FAILURE(*status)) {
            return false;
        }
        if (capacity <= buf.getCapacity()) {
            return true;
        }
        int64_t grown = 2 * (int64_t)buf.getCapacity();
        if (grown < capacity) {
            grown = capacity;
        }
        if (capacity > INT32_MAX || buf.resize(grown > INT32_MAX ? INT32_MAX : (int32_t)grown, len + 1) == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return false;
        }
        return true;
    }

    // Appends length bytes of what (-1: NUL-terminated).
    void append(const char *what, int64_t length, UErrorCode *status) {
        if (length < 0) {
            length = (int64_t)strlen(what);
        }
        if (reserve(len + length + 1, status)) {
            uprv_memcpy(data() + len, what, (size_t)length);
            len += (int32_t)length;
            buf[len] = 0;
        }
    }
    void append(const char *what, UErrorCode *status) { append(what, -1, status); }

private:
    U_NAMESPACE_QUALIFIER MaybeStackArray<char, 128> buf;
    int32_t len = 0;
};

// ---------------------------------------------------------------------------
// Path iterator
// ---------------------------------------------------------------------------

struct UDataPathIterator {
    const char *path;        // the rest of the data path
    const char *nextPath;    // where the next segment starts; null at the end
    NameString itemPath;     // the item's own directory (with its last '/')
    bool haveItemPath;
    const char *basename;    // the item's base name
    int32_t basenameLen;
    const char *suffix;      // appended to every candidate
    NameString packageStub;  // "/" + package name
    int32_t packageStubLen;
    UBool checkLastFour;     // accept data path entries that end in basename + suffix
    NameString pathBuffer;   // the candidate
    bool valid;
};

void udata_pathiter_init(UDataPathIterator *iter, const char *path, const char *pkg,
                         const char *item, const char *suffix, UBool doCheckLastFour,
                         UErrorCode *pErrorCode) {
    iter->valid = false;
    iter->nextPath = nullptr;
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    iter->path = path != nullptr ? path : u_getDataDirectory();
    if (pkg == nullptr) {
        pkg = "";
    }
    iter->packageStub.append("/", 1, pErrorCode);
    iter->packageStub.append(pkg, pErrorCode);
    iter->packageStubLen = iter->packageStub.length();

    if (item == nullptr) {
        item = "";
    }
    iter->basename = findBasename(item);
    iter->basenameLen = (int32_t)strlen(iter->basename);
    iter->haveItemPath = iter->basename != item;
    iter->itemPath.append(item, iter->basename - item, pErrorCode);
    iter->nextPath = iter->haveItemPath ? iter->itemPath.data() : iter->path;

    iter->suffix = suffix != nullptr ? suffix : "";
    iter->checkLastFour = doCheckLastFour;
    // Room for the longest segment plus '/', the package and the suffix.
    int64_t capacity = (int64_t)strlen(iter->path) + (int64_t)strlen(item) + (int64_t)strlen(iter->suffix) +
                       iter->packageStubLen + 3;
    if (!iter->pathBuffer.reserve(capacity, pErrorCode)) {
        return;
    }
    iter->valid = true;
}

// The next candidate path, or null when the path is used up.
const char *udata_pathiter_next(UDataPathIterator *iter) {
    if (!iter->valid) {
        return nullptr;
    }
    while (iter->nextPath != nullptr) {
        const char *currentPath;
        size_t pathLen;
        if (iter->haveItemPath && iter->nextPath == iter->itemPath.data()) {
            // The item's own directory comes first, then the data path.
            currentPath = iter->itemPath.data();
            pathLen = strlen(currentPath);
            iter->nextPath = iter->path;
        } else {
            currentPath = iter->nextPath;
            const char *sep = strchr(currentPath, ':');
            if (sep == nullptr) {
                pathLen = strlen(currentPath);
                iter->nextPath = nullptr;
            } else {
                pathLen = (size_t)(sep - currentPath);
                iter->nextPath = sep + 1;
            }
        }
        if (pathLen == 0) {
            continue;
        }
        char *buffer = iter->pathBuffer.data();
        uprv_memcpy(buffer, currentPath, pathLen);
        buffer[pathLen] = 0;

        if (iter->checkLastFour && strlen(iter->suffix) >= 4 &&
            endsWith(buffer, pathLen, iter->suffix, 4)) {
            // A package file named directly in the data path.
            const char *base = findBasename(buffer);
            if (strncmp(base, iter->basename, (size_t)iter->basenameLen) == 0 &&
                strlen(base) == (size_t)iter->basenameLen + 4) {
                return buffer;
            }
        }
        if (buffer[pathLen - 1] != '/') {
            if (endsWith(buffer, pathLen, kPackageSuffix, 4)) {
                continue;  // some other package file
            }
            // A directory named after the package is the package's own
            // directory: '/x/qeldt43l' gives '/x/qeldt43l/...'.
            if (endsWith(buffer, pathLen, iter->packageStub.data(), (size_t)iter->packageStubLen)) {
                pathLen -= (size_t)iter->packageStubLen;
            }
            buffer[pathLen++] = '/';
        }
        size_t pkgLen = (size_t)iter->packageStubLen - 1;
        uprv_memcpy(buffer + pathLen, iter->packageStub.data() + 1, pkgLen);
        pathLen += pkgLen;
        size_t suffixLen = strlen(iter->suffix);
        uprv_memcpy(buffer + pathLen, iter->suffix, suffixLen + 1);
        return buffer;
    }
    return nullptr;
}

void udata_pathiter_dt(UDataPathIterator *iter) { iter->valid = false; }

struct PathIteratorHolder {
    UDataPathIterator iter;
    PathIteratorHolder(const char *path, const char *pkg, const char *item, const char *suffix,
                       UBool doCheckLastFour, UErrorCode *pErrorCode) {
        udata_pathiter_init(&iter, path, pkg, item, suffix, doCheckLastFour, pErrorCode);
    }
    ~PathIteratorHolder() { udata_pathiter_dt(&iter); }
    PathIteratorHolder(const PathIteratorHolder &) = delete;
    PathIteratorHolder &operator=(const PathIteratorHolder &) = delete;
    const char *next() { return udata_pathiter_next(&iter); }
};

// ---------------------------------------------------------------------------
// Package cache
// ---------------------------------------------------------------------------

// The package cache, created under the global mutex; null (with the status
// set) when it cannot be had. Call with the mutex held.
UHashtable *udata_getHashTableLocked(UErrorCode *pErr) {
    if (gCommonDataCache == nullptr && U_SUCCESS(*pErr)) {
        gCommonDataCache = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, pErr);
        if (gCommonDataCache != nullptr) {
            uhash_setValueDeleter(gCommonDataCache, DataCacheElement_deleter);
            ucln_common_registerCleanup(UCLN_COMMON_UDATA, udata_cleanup);
        }
    }
    return gCommonDataCache;
}

UDataMemory *udata_findCachedData(const char *path) {
    const char *baseName = findBasename(path);
    UDataMemory *retVal = nullptr;
    umtx_lock(nullptr);
    if (gCommonDataCache != nullptr) {
        DataCacheElement *el =
            static_cast<DataCacheElement *>(uhash_get(gCommonDataCache, baseName));
        if (el != nullptr) {
            retVal = el->item;
        }
    }
    umtx_unlock(nullptr);
    return retVal;
}

// Puts a copy of item under the base name of path. The cache takes over the
// mapping item owns; when the name is taken already (another thread was
// faster, or a second registration), the new copy is closed, the status
// becomes U_USING_DEFAULT_WARNING and the cached package is returned.
UDataMemory *udata_cacheDataItem(const char *path, UDataMemory *item, UErrorCode *pErr) {
    if (U_FAILURE(*pErr)) {
        udata_close(item);
        return nullptr;
    }
    const char *baseName = findBasename(path);
    size_t nameLength = strlen(baseName);
    DataCacheElement *newElement =
        static_cast<DataCacheElement *>(uprv_malloc(sizeof(DataCacheElement)));
    char *name = static_cast<char *>(uprv_malloc(nameLength + 1));
    UErrorCode subErr = U_ZERO_ERROR;
    UDataMemory *copy = UDataMemory_createNewInstance(&subErr);
    if (newElement == nullptr || name == nullptr || copy == nullptr) {
        uprv_free(newElement);
        uprv_free(name);
        uprv_free(copy);
        udata_close(item);
        *pErr = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memcpy(name, baseName, nameLength + 1);
    UDataMemory_copy(copy, item);
    newElement->name = name;
    newElement->item = copy;

    UDataMemory *existing = nullptr;
    UErrorCode subErr2 = U_ZERO_ERROR;
    bool putFailed = false;
    umtx_lock(nullptr);
    UHashtable *cache = udata_getHashTableLocked(&subErr2);
    if (cache != nullptr) {
        DataCacheElement *el = static_cast<DataCacheElement *>(uhash_get(cache, name));
        if (el != nullptr) {
            existing = el->item;
        } else {
            uhash_put(cache, name, newElement, &subErr2);
            putFailed = U_FAILURE(subErr2);  // the table deleted the element
        }
    }
    umtx_unlock(nullptr);

    if (U_FAILURE(subErr2)) {
        if (!putFailed) {
            DataCacheElement_deleter(newElement);
        }
        *pErr = subErr2;
        return nullptr;
    }
    if (existing != nullptr) {
        DataCacheElement_deleter(newElement);  // releases this thread's mapping
        *pErr = U_USING_DEFAULT_WARNING;
        return existing;
    }
    return copy;
}

// ---------------------------------------------------------------------------
// Common data array
// ---------------------------------------------------------------------------

UDataMemory *getCommonDataSlot(int32_t i) {
    umtx_lock(nullptr);
    UDataMemory *p = gCommonQELDataArray[i];
    umtx_unlock(nullptr);
    return p;
}

// Adds a heap copy of pData to the first free slot, unless the same package
// is there already. True when a slot was filled.
UBool setCommonQELData(const UDataMemory *pData, UBool warn, UErrorCode *pErr) {
    if (U_FAILURE(*pErr)) {
        return FALSE;
    }
    UDataMemory *newCommonData = UDataMemory_createNewInstance(pErr);
    if (U_FAILURE(*pErr)) {
        return FALSE;
    }
    UDataMemory_copy(newCommonData, pData);
    UBool didUpdate = FALSE;
    int32_t i;
    umtx_lock(nullptr);
    for (i = 0; i < kCommonDataSlots; ++i) {
        if (gCommonQELDataArray[i] == nullptr) {
            gCommonQELDataArray[i] = newCommonData;
            ucln_common_registerCleanup(UCLN_COMMON_UDATA, udata_cleanup);
            didUpdate = TRUE;
            break;
        } else if (gCommonQELDataArray[i]->header == pData->header) {
            break;  // already present
        }
    }
    umtx_unlock(nullptr);
    if (i == kCommonDataSlots && warn) {
        *pErr = U_USING_DEFAULT_WARNING;
    }
    if (!didUpdate) {
        uprv_free(newCommonData);
    }
    return didUpdate;
}

// Opens a package: slot commonDataIndex (>= 0) of the library's own data, or
// (-1) the package file named by path, through the cache.
UDataMemory *openCommonData(const char *path, int32_t commonDataIndex, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (commonDataIndex >= 0) {
        if (commonDataIndex >= kCommonDataSlots) {
            return nullptr;
        }
        if (getCommonDataSlot(commonDataIndex) == nullptr) {
            const DataHeader *linked = &U_QEL_DATA_ENTRY_POINT;
            if (linked == nullptr) {
                return nullptr;
            }
            for (int32_t i = 0; i < commonDataIndex; ++i) {
                UDataMemory *earlier = getCommonDataSlot(i);
                if (earlier != nullptr && earlier->header == linked) {
                    return nullptr;  // the linked package is in an earlier slot
                }
            }
            UDataMemory tData;
            UDataMemory_init(&tData);
            UDataMemory_setData(&tData, linked);
            udata_checkCommonData(&tData, pErrorCode);
            setCommonQELData(&tData, FALSE, pErrorCode);
        }
        return getCommonDataSlot(commonDataIndex);
    }

    const char *inBasename = findBasename(path);
    if (*inBasename == 0) {
        *pErrorCode = U_FILE_ACCESS_ERROR;  // a path ending in '/' names no package
        return nullptr;
    }
    UDataMemory *cached = udata_findCachedData(inBasename);
    if (cached != nullptr) {
        return cached;
    }
    UDataMemory tData;
    UDataMemory_init(&tData);
    {
        PathIteratorHolder iter(u_getDataDirectory(), inBasename, path, kPackageSuffix, TRUE,
                                pErrorCode);
        const char *pathBuffer;
        while ((pathBuffer = iter.next()) != nullptr) {
            if (uprv_mapFile(&tData, pathBuffer)) {
                break;
            }
        }
    }
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (!UDataMemory_isLoaded(&tData)) {
        *pErrorCode = U_FILE_ACCESS_ERROR;
        return nullptr;
    }
    udata_checkCommonData(&tData, pErrorCode);  // closes tData on failure
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    return udata_cacheDataItem(inBasename, &tData, pErrorCode);
}

// Adds qeldt43l.dat from the data path to the common data array, once per
// data path (a package already added is recognised and not added twice).
UBool extendQELData(UErrorCode *pErr) {
    U_NAMESPACE_QUALIFIER Mutex lock(&gExtendDataMutex);
    // Settle the path first: its first reading (from QEL_DATA) counts as a
    // change, which must not make the next call search again.
    u_getDataDirectory();
    uint32_t generation = udata_getDataDirectoryGeneration();
    umtx_lock(nullptr);
    UBool tried = gTriedToLoadCommonDataAt == generation;
    gTriedToLoadCommonDataAt = generation;
    if (!tried) {
        ucln_common_registerCleanup(UCLN_COMMON_UDATA, udata_cleanup);
    }
    umtx_unlock(nullptr);
    if (tried) {
        return FALSE;
    }
    UDataMemory *pData = openCommonData(kOwnPackage, -1, pErr);
    if (pData == nullptr || U_FAILURE(*pErr)) {
        return FALSE;
    }
    // The array gets a copy that does not own the mapping: the cache does.
    UDataMemory copy;
    UDataMemory_init(&copy);
    UDataMemory_copy(&copy, pData);
    copy.mappedStart = nullptr;
    copy.mappedEnd = nullptr;
    return setCommonQELData(&copy, FALSE, pErr);
}

// ---------------------------------------------------------------------------
// The search
// ---------------------------------------------------------------------------

// Wraps an accepted item in a new handle. A rejected one sets the non-fatal
// nonFatalErr; only a failed allocation goes to fatalErr.
UDataMemory *checkDataItem(const DataHeader *pHeader, int32_t length,
                           UDataMemoryIsAcceptable *isAcceptable, void *context,
                           const char *type, const char *name, UErrorCode *nonFatalErr,
                           UErrorCode *fatalErr) {
    if (U_FAILURE(*fatalErr)) {
        return nullptr;
    }
    if (udata_isValidItem(pHeader, length) &&
        (isAcceptable == nullptr || isAcceptable(context, type, name, &pHeader->info))) {
        UDataMemory *rDataMem = UDataMemory_createNewInstance(fatalErr);
        if (U_FAILURE(*fatalErr)) {
            return nullptr;
        }
        rDataMem->header = pHeader;
        rDataMem->length = length;
        return rDataMem;
    }
    *nonFatalErr = U_INVALID_FORMAT_ERROR;
    return nullptr;
}

struct Request {
    const char *path;  // possibly replaced by the package name
    const char *type;
    const char *name;
    UDataMemoryIsAcceptable *isAcceptable;
    void *context;
    bool isOwnData;
    const char *pkgName;
    const char *tocEntryName;    // <package>[/<tree>]/<name>[.<type>]
    const char *tocEntrySuffix;  // [/<tree>]/<name>[.<type>]
};

UDataMemory *doLoadFromIndividualFiles(const Request &r, UErrorCode *subErrorCode,
                                       UErrorCode *pErrorCode) {
    PathIteratorHolder iter(nullptr, r.pkgName, r.path, r.tocEntrySuffix, FALSE, pErrorCode);
    const char *pathBuffer;
    while (U_SUCCESS(*pErrorCode) && (pathBuffer = iter.next()) != nullptr) {
        UDataMemory dataMemory;
        if (!uprv_mapFile(&dataMemory, pathBuffer)) {
            continue;
        }
        UDataMemory *pEntryData =
            checkDataItem(dataMemory.header, dataMemory.length, r.isAcceptable, r.context, r.type,
                          r.name, subErrorCode, pErrorCode);
        if (pEntryData != nullptr) {
            // The new handle takes over the mapping.
            pEntryData->mappedStart = dataMemory.mappedStart;
            pEntryData->mappedEnd = dataMemory.mappedEnd;
            return pEntryData;
        }
        uprv_unmapFile(&dataMemory);
        if (U_FAILURE(*pErrorCode)) {
            return nullptr;
        }
        *subErrorCode = U_INVALID_FORMAT_ERROR;
    }
    return nullptr;
}

bool isFatal(UErrorCode code) { return code == U_MEMORY_ALLOCATION_ERROR; }

// Of the failures met on the way only a rejected candidate is remembered: it
// outranks the plain absence (U_FILE_ACCESS_ERROR) of the other places.
void rememberRejection(UErrorCode *subErrorCode, UErrorCode code) {
    if (code == U_INVALID_FORMAT_ERROR) {
        *subErrorCode = code;
    }
}

UDataMemory *doLoadFromCommonData(const Request &r, UErrorCode *subErrorCode,
                                  UErrorCode *pErrorCode) {
    int32_t commonDataIndex = r.isOwnData ? 0 : -1;
    for (;;) {
        UErrorCode errorCode = U_ZERO_ERROR;
        UDataMemory *pCommonData = openCommonData(r.path, commonDataIndex, &errorCode);
        if (U_SUCCESS(errorCode) && pCommonData != nullptr) {
            int32_t length;
            const DataHeader *pHeader = pCommonData->lookupFunctions->Lookup(
                pCommonData, r.tocEntryName, &length, &errorCode);
            if (pHeader != nullptr) {
                UDataMemory *pEntryData =
                    checkDataItem(pHeader, length, r.isAcceptable, r.context, r.type, r.name,
                                  subErrorCode, pErrorCode);
                if (U_FAILURE(*pErrorCode)) {
                    return nullptr;
                }
                if (pEntryData != nullptr) {
                    return pEntryData;
                }
            }
        }
        if (isFatal(errorCode)) {
            *pErrorCode = errorCode;
            return nullptr;
        }
        rememberRejection(subErrorCode, errorCode);
        if (!r.isOwnData) {
            return nullptr;
        } else if (pCommonData != nullptr) {
            if (++commonDataIndex >= kCommonDataSlots) {
                return nullptr;
            }
        } else {
            UErrorCode extendError = U_ZERO_ERROR;
            UBool extended = extendQELData(&extendError);
            if (isFatal(extendError)) {
                *pErrorCode = extendError;
                return nullptr;
            }
            rememberRejection(subErrorCode, extendError);
            // Another thread may have added the package file meanwhile.
            if (!extended && getCommonDataSlot(commonDataIndex) == nullptr) {
                return nullptr;
            }
            // try the same slot again: it holds the package file now
        }
    }
}

UDataMemory *doOpenChoice(const char *path, const char *type, const char *name,
                          UDataMemoryIsAcceptable *isAcceptable, void *context,
                          UErrorCode *pErrorCode) {
    Request r;
    r.type = type;
    r.name = name;
    r.isAcceptable = isAcceptable;
    r.context = context;
    r.isOwnData = path == nullptr || strcmp(path, kQelDataAlias) == 0 ||
                  strncmp(path, kOwnPackagePrefix, sizeof(kOwnPackagePrefix) - 1) == 0 ||
                  strncmp(path, kQelDataAliasPrefix, sizeof(kQelDataAliasPrefix) - 1) == 0;

    NameString pkgName, treeName, tocEntryName, tocEntrySuffix;
    UErrorCode *st = pErrorCode;
    if (path == nullptr) {
        pkgName.append(kOwnPackage, st);
    } else {
        const char *lastSlash = strrchr(path, '/');
        const char *firstSlash = strchr(path, '/');
        if (uprv_pathIsAbsolute(path) || lastSlash != firstSlash) {
            // The location of a package file: the package is its last part.
            pkgName.append(findBasename(path), st);
        } else {
            const char *treeChar = strchr(path, '-');
            if (treeChar != nullptr) {
                treeName.append(treeChar + 1, st);
                if (r.isOwnData) {
                    pkgName.append(kOwnPackage, st);
                } else {
                    pkgName.append(path, (int32_t)(treeChar - path), st);
                    if (firstSlash == nullptr) {
                        path = pkgName.data();  // look for the package itself on the data path
                    }
                }
            } else {
                pkgName.append(r.isOwnData ? kOwnPackage : path, st);
            }
        }
    }
    // <package>[/<tree>]/<name>[.<type>], and the same without the package.
    if (treeName.length() > 0) {
        tocEntrySuffix.append("/", st);
        tocEntrySuffix.append(treeName.data(), st);
    }
    tocEntrySuffix.append("/", st);
    tocEntrySuffix.append(name, st);
    if (type != nullptr && *type != 0) {
        tocEntrySuffix.append(".", st);
        tocEntrySuffix.append(type, st);
    }
    tocEntryName.append(pkgName.data(), st);
    tocEntryName.append(tocEntrySuffix.data(), st);
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (path == nullptr) {
        path = kOwnPackage;
    }
    r.path = path;
    r.pkgName = pkgName.data();
    r.tocEntryName = tocEntryName.data();
    r.tocEntrySuffix = tocEntrySuffix.data();

    UErrorCode subErrorCode = U_ZERO_ERROR;
    UDataMemory *retVal = nullptr;
    umtx_lock(nullptr);
    UDataFileAccess access = gDataFileAccess;
    umtx_unlock(nullptr);
    const char *dataPath = u_getDataDirectory();
    bool filesAllowed = (dataPath != nullptr && *dataPath != 0) || !r.isOwnData;

    if (access == UDATA_PACKAGES_FIRST) {
        retVal = doLoadFromCommonData(r, &subErrorCode, pErrorCode);
        if (retVal != nullptr || U_FAILURE(*pErrorCode)) {
            return retVal;
        }
    }
    if ((access == UDATA_FILES_FIRST || access == UDATA_PACKAGES_FIRST) && filesAllowed) {
        retVal = doLoadFromIndividualFiles(r, &subErrorCode, pErrorCode);
        if (retVal != nullptr || U_FAILURE(*pErrorCode)) {
            return retVal;
        }
    }
    if (access == UDATA_ONLY_PACKAGES || access == UDATA_FILES_FIRST ||
        access == UDATA_NO_FILES) {
        retVal = doLoadFromCommonData(r, &subErrorCode, pErrorCode);
        if (retVal != nullptr || U_FAILURE(*pErrorCode)) {
            return retVal;
        }
    }
    *pErrorCode = U_FAILURE(subErrorCode) ? subErrorCode : U_FILE_ACCESS_ERROR;
    return nullptr;
}

}  // namespace

U_CAPI UDataMemory *U_EXPORT2 udata_open(const char *path, const char *type, const char *name,
                                         UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (name == nullptr || *name == 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    return doOpenChoice(path, type, name, nullptr, nullptr, pErrorCode);
}

U_CAPI UDataMemory *U_EXPORT2 udata_openChoice(const char *path, const char *type,
                                               const char *name,
                                               UDataMemoryIsAcceptable *isAcceptable,
                                               void *context, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (name == nullptr || *name == 0 || isAcceptable == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    return doOpenChoice(path, type, name, isAcceptable, context, pErrorCode);
}

U_CAPI void U_EXPORT2 udata_setCommonData(const void *data, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (data == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UDataMemory dataMemory;
    UDataMemory_init(&dataMemory);
    UDataMemory_setData(&dataMemory, data);
    udata_checkCommonData(&dataMemory, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    setCommonQELData(&dataMemory, TRUE, pErrorCode);
}

U_CAPI void U_EXPORT2 udata_setAppData(const char *packageName, const void *data,
                                       UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (data == nullptr || packageName == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UDataMemory dataMemory;
    UDataMemory_init(&dataMemory);
    UDataMemory_setData(&dataMemory, data);
    udata_checkCommonData(&dataMemory, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    udata_cacheDataItem(packageName, &dataMemory, pErrorCode);
}

U_CAPI void U_EXPORT2 udata_setFileAccess(UDataFileAccess access, UErrorCode * /*status*/) {
    if (access < UDATA_FILES_FIRST || access >= UDATA_FILE_ACCESS_COUNT) {
        access = UDATA_DEFAULT_ACCESS;
    }
    umtx_lock(nullptr);
    gDataFileAccess = access;
    umtx_unlock(nullptr);
}

U_CAPI const UDataMemory *U_EXPORT2 udata_getOwnPackage(int32_t slot, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (slot < 0 || slot >= kCommonDataSlots) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    UDataMemory *pkg = openCommonData(kOwnPackage, slot, &errorCode);
    if (pkg == nullptr && !isFatal(errorCode)) {
        errorCode = U_ZERO_ERROR;
        extendQELData(&errorCode);
        pkg = getCommonDataSlot(slot);
    }
    if (isFatal(errorCode)) {
        *pErrorCode = errorCode;
    }
    return pkg;
}
