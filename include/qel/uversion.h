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

/**
 * Parses a dotted version ("4.3.4") into versionArray: up to four decimal
 * fields separated by '.', each stored modulo 256; parsing ends at a field
 * without digits, after the fourth field or at any character other than
 * '.' after a field. Unparsed fields are 0; a null string gives 0.0.0.0.
 * Does nothing when versionArray is null.
 */
U_CAPI void U_EXPORT2 u_versionFromString(UVersionInfo versionArray, const char *versionString);

/**
 * As u_versionFromString, for a NUL-terminated UTF-16 string of which at
 * most the first U_MAX_VERSION_STRING_LENGTH units (invariant characters)
 * are read. Does nothing when either argument is null.
 */
U_CAPI void U_EXPORT2 u_versionFromUString(UVersionInfo versionArray, const UChar *versionString);

/**
 * Writes versionArray as dotted text into versionString, which must hold
 * U_MAX_VERSION_STRING_LENGTH bytes: the fields up to the last non-zero
 * one, at least two ("4.3.4", "4.0", "1.0.0.1"), then a NUL. A null array
 * gives the empty string; a null buffer does nothing.
 */
U_CAPI void U_EXPORT2 u_versionToString(const UVersionInfo versionArray, char *versionString);

/** Fills versionArray with this library's version (4.3.4.0 for "4.3.4"). */
U_CAPI void U_EXPORT2 u_getVersion(UVersionInfo versionArray);

#endif /* QEL_UVERSION_H */
