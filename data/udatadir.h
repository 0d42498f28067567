/*
 * The data path string behind u_setDataDirectory and u_getDataDirectory.
 */
#ifndef QEL_UDATADIR_H
#define QEL_UDATADIR_H

#include "qel/utypes.h"

/**
 * Frees the data path (unless it is the empty default) and forgets it, so
 * that the next u_getDataDirectory reads QEL_DATA again. It belongs to the
 * platform cleanup of common slot UCLN_COMMON_PUTIL, which u_setDataDirectory
 * registers; a platform cleanup function that takes over that slot must call
 * it: foundation's putil_cleanup does, through putil_setDataDirectoryCleanup.
 */
U_CFUNC_HIDDEN UBool udata_cleanupDataDirectory(void);

/**
 * A number that changes with every u_setDataDirectory (never 0 after the
 * first), so that a caller can tell whether the data path changed since it
 * last searched it. Not reset by the cleanup: it only ever moves on.
 */
U_CFUNC_HIDDEN uint32_t udata_getDataDirectoryGeneration(void);

#endif /* QEL_UDATADIR_H */
