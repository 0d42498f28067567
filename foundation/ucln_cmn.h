/*
 * Cleanup slots of this library's modules. The slot order is the cleanup
 * order of u_cleanup: data loading (UCLN_COMMON_UDATA) and platform state
 * (UCLN_COMMON_PUTIL) go last, after every module that holds data or paths.
 */
#ifndef QEL_UCLN_CMN_H
#define QEL_UCLN_CMN_H

#include "foundation/ucln.h"
#include "foundation/umutex.h"

typedef enum ECleanupCommonType {
    UCLN_COMMON_START = -1,
    UCLN_COMMON_USPREP = 0,
    UCLN_COMMON_BREAKITERATOR = 1,
    UCLN_COMMON_BREAKITERATOR_DICT = 2,
    UCLN_COMMON_SERVICE = 3,
    UCLN_COMMON_URES = 4,
    UCLN_COMMON_LOCALE = 5,
    UCLN_COMMON_ULOC = 6,
    /* 7: unused */
    UCLN_COMMON_NORMALIZER2 = 8,
    UCLN_COMMON_USET = 9,
    UCLN_COMMON_UNAMES = 10,
    UCLN_COMMON_PNAME = 11,
    UCLN_COMMON_UPROPS = 12,
    /* 13 to 15: unused */
    UCLN_COMMON_UCNV = 16,
    UCLN_COMMON_UCNV_IO = 17,
    UCLN_COMMON_UDATA = 18,
    UCLN_COMMON_PUTIL = 19,
    UCLN_COMMON_COUNT = 20
} ECleanupCommonType;

/** Stores func in common slot type (0..19); registering again is harmless. */
U_CAPI void U_EXPORT2 ucln_common_registerCleanup(ECleanupCommonType type, cleanupFunc *func);

/** Guards gQELInitialized; used by u_init. Destroyed by u_cleanup. */
U_CFUNC_HIDDEN UMTX gQELInitMutex;
/** True once u_init has loaded what it loads; cleared by u_cleanup. */
U_CFUNC_HIDDEN UBool gQELInitialized;

#endif /* QEL_UCLN_CMN_H */
