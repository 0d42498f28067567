/*
 * qel: UTF-16 string functions (the u_str and u_mem families) and the
 * transformations between UTF-16, UTF-8, UTF-32 and modified UTF-8.
 */
#ifndef QEL_USTRING_H
#define QEL_USTRING_H

#include "qel/utypes.h"

/* ================================================================== */
/* String functions                                                   */
/* ================================================================== */

/* ==== end of string functions ==== */

/* ================================================================== */
/* Transformations between UTF-16, UTF-8, UTF-32 and modified UTF-8   */
/* ================================================================== */

/* ==== end of transformations ==== */

#endif /* QEL_USTRING_H */
