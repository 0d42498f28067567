// The data path: a process-wide string set by u_setDataDirectory or taken
// once from the environment variable QEL_DATA.

#include "data/udatadir.h"

#include <stdlib.h>
#include <string.h>

#include "foundation/cmemory.h"
#include "foundation/putilimp.h"
#include "foundation/ucln_cmn.h"
#include "foundation/umutex.h"
#include "qel/udata.h"

namespace {

char gEmptyPath[1] = {0};
// Null until the data path is first set or asked for.
char *gDataDirectory = nullptr;
// Counts the changes of the data path (never 0 once it has been set), so
// that a search remembered as failed is made again under a new path.
uint32_t gDataDirectoryGeneration = 0;

}  // namespace

U_CFUNC_HIDDEN UBool udata_cleanupDataDirectory(void) {
    if (gDataDirectory != nullptr && gDataDirectory != gEmptyPath) {
        uprv_free(gDataDirectory);
    }
    gDataDirectory = nullptr;
    return TRUE;
}

U_CAPI void U_EXPORT2 u_setDataDirectory(const char *directory) {
    char *newDataDir;
    if (directory == nullptr || *directory == 0) {
        newDataDir = gEmptyPath;
    } else {
        size_t length = strlen(directory);
        newDataDir = static_cast<char *>(uprv_malloc(length + 2));
        if (newDataDir == nullptr) {
            return;  // the old path stays
        }
        uprv_memcpy(newDataDir, directory, length + 1);
        newDataDir[length + 1] = 0;
    }
    umtx_lock(nullptr);
    if (gDataDirectory != nullptr && gDataDirectory != gEmptyPath) {
        uprv_free(gDataDirectory);
    }
    gDataDirectory = newDataDir;
    if (++gDataDirectoryGeneration == 0) {
        gDataDirectoryGeneration = 1;
    }
    // Slot 19 holds one function for the platform state and the data path:
    // putil_cleanup (foundation/) runs this layer's part through the hook.
    putil_setDataDirectoryCleanup(udata_cleanupDataDirectory);
    ucln_common_registerCleanup(UCLN_COMMON_PUTIL, putil_cleanup);
    umtx_unlock(nullptr);
}

U_CAPI const char *U_EXPORT2 u_getDataDirectory(void) {
    umtx_lock(nullptr);
    const char *path = gDataDirectory;
    umtx_unlock(nullptr);
    if (path != nullptr) {
        return path;
    }
    u_setDataDirectory(getenv("QEL_DATA"));
    umtx_lock(nullptr);
    path = gDataDirectory != nullptr ? gDataDirectory : gEmptyPath;
    umtx_unlock(nullptr);
    return path;
}

U_CFUNC_HIDDEN uint32_t udata_getDataDirectoryGeneration(void) {
    umtx_lock(nullptr);
    uint32_t generation = gDataDirectoryGeneration;
    umtx_unlock(nullptr);
    return generation;
}
