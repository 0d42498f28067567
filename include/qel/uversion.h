/*
 * qel: library and Unicode version constants and the version array type.
 */
#ifndef QEL_UVERSION_H
#define QEL_UVERSION_H

#include "qel/umachine.h"

/*
 * The library version (U_QEL_VERSION, U_QEL_VERSION_MAJOR_NUM ...,
 * U_QEL_VERSION_SHORT) and the names derived from it (U_QEL_DATA_NAME,
 * U_QEL_DATA_ENTRY_POINT) come from qel/uvernum.h, configured from the
 * build's project version and included through umachine.h.
 */

/** Version of the Unicode Standard whose data is built in. */
#define U_UNICODE_VERSION "5.2"

/** Number of bytes in a version array: major, minor, milli, micro. */
#define U_MAX_VERSION_LENGTH 4
/** Separator of the dotted text form of a version. */
#define U_VERSION_DELIMITER '.'
/** Capacity for the dotted text of a version including the NUL. */
#define U_MAX_VERSION_STRING_LENGTH 20

/** A version: four bytes compared in order (memcmp). */
typedef uint8_t UVersionInfo[U_MAX_VERSION_LENGTH];

#endif /* QEL_UVERSION_H */
