/*
 * Cleanup registry for libraries layered above this one (and plug-ins).
 */
#ifndef QEL_UCLN_H
#define QEL_UCLN_H

#include "qel/utypes.h"

/** Library types with a cleanup slot; UCLN_COMMON is this library itself. */
typedef enum ECleanupLibraryType {
    UCLN_START = -1,
    UCLN_UPLUG = 0, /* plug-ins: cleaned up first */
    UCLN_CUSTOM,    /* an application's own layer */
    UCLN_CTESTFW,
    UCLN_TOOLUTIL,
    UCLN_LAYOUTEX,
    UCLN_LAYOUT,
    UCLN_I18N,      /* the companion library */
    UCLN_COMMON     /* this library; no slot of its own */
} ECleanupLibraryType;

/** A cleanup function; returns TRUE when it released everything. */
typedef UBool cleanupFunc(void);

/** Stores func in the slot of library type type (0..6); other types are ignored. */
U_CAPI void U_EXPORT2 ucln_registerCleanup(ECleanupLibraryType type, cleanupFunc *func);
/** Runs and clears one library's slot; UCLN_COMMON runs the whole u_cleanup. */
U_CAPI void U_EXPORT2 ucln_cleanupOne(ECleanupLibraryType type);

#endif /* QEL_UCLN_H */
