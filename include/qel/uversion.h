/*
 * qel: library and Unicode version constants and the version array type.
 */
#ifndef QEL_UVERSION_H
#define QEL_UVERSION_H

#include "qel/umachine.h"

/** Library version as text, numbers and the two-digit short form. */
#define U_QEL_VERSION "4.3.4"
#define U_QEL_VERSION_MAJOR_NUM 4
#define U_QEL_VERSION_MINOR_NUM 3
#define U_QEL_VERSION_PATCHLEVEL_NUM 4
#define U_QEL_VERSION_BUILDLEVEL_NUM 0
#define U_QEL_VERSION_SHORT "43"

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

/** Name of the library's own data package. */
#define U_QEL_DATA_NAME "qeldt43l"
/** Exported symbol of the data library holding the package. */
#define U_QEL_DATA_ENTRY_POINT qeldt43_dat

#endif /* QEL_UVERSION_H */
