// The cleanup registry and u_cleanup.

#include "foundation/ucln_cmn.h"

#include "foundation/cmemory.h"
#include "foundation/utracimp.h"
#include "qel/uclean.h"

// Keeps two tables of cleanup functions, one for libraries layered above this one and one for its
// own modules, and empties both in u_cleanup. Registering overwrites the slot, and a slot is
// cleared once its function has run, so a module that is used again must register again.
UMTX gQELInitMutex = nullptr;
UBool gQELInitialized = FALSE;

namespace {

cleanupFunc *gCommonCleanupFunctions[UCLN_COMMON_COUNT];
cleanupFunc *gLibCleanupFunctions[UCLN_COMMON];

}  // namespace

U_CAPI void U_EXPORT2 ucln_common_registerCleanup(ECleanupCommonType type, cleanupFunc *func) {
    if (UCLN_COMMON_START < type && type < UCLN_COMMON_COUNT) {
        gCommonCleanupFunctions[type] = func;
    }
}

U_CAPI void U_EXPORT2 ucln_registerCleanup(ECleanupLibraryType type, cleanupFunc *func) {
    // UCLN_COMMON (7) is the array length, not an index, so valid slots are 0 to 6.
    if (UCLN_START < type && type < UCLN_COMMON) {
        gLibCleanupFunctions[type] = func;
    }
}

U_CAPI void U_EXPORT2 ucln_cleanupOne(ECleanupLibraryType type) {
    // No recursion follows, because the loop in u_cleanup stops before UCLN_COMMON.
    if (type == UCLN_COMMON) {
        u_cleanup();
    } else if (UCLN_START < type && type < UCLN_COMMON) {
        if (gLibCleanupFunctions[type] != nullptr) {
            gLibCleanupFunctions[type]();
            gLibCleanupFunctions[type] = nullptr;
        }
    }
}

U_CAPI void U_EXPORT2 u_cleanup(void) {
    // Make every change other threads made under the global mutex visible.
    umtx_lock(nullptr);
    umtx_unlock(nullptr);

    // Layers above this library first (plug-ins before all), then this
    // library's modules in slot order.
    for (int32_t t = UCLN_START + 1; t < UCLN_COMMON; ++t) {
        ucln_cleanupOne(static_cast<ECleanupLibraryType>(t));
    }
    for (int32_t s = 0; s < UCLN_COMMON_COUNT; ++s) {
        // Numbers without a module, such as 7, simply stay null.
        if (gCommonCleanupFunctions[s] != nullptr) {
            gCommonCleanupFunctions[s]();
            gCommonCleanupFunctions[s] = nullptr;
        }
    }

    // Destroying the mutex requires that no other thread is still using it.
    umtx_destroy(&gQELInitMutex);
    umtx_cleanup();
    cmemory_cleanup();
    gQELInitialized = FALSE;
    utrace_cleanup();
}
