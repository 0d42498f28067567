/*
 * Internal interface of the converter alias table: the comparison form of
 * converter names and the alias lookup that converter loading uses.
 */
#ifndef QEL_CONVERSION_UCNV_IO_H
#define QEL_CONVERSION_UCNV_IO_H

#include "qel/uenum.h"
#include "qel/utypes.h"

/** Names of this many characters or more are no converter names. */
#define UCNV_IO_MAX_NAME_LENGTH 60

/**
 * Writes the comparison form of an ASCII-family name to dst and returns
 * dst: letters lower-cased, digits kept except the leading zeros of a
 * number, every other character dropped. dst needs room for the whole
 * name and its NUL.
 */
U_CAPI char *U_EXPORT2 ucnv_io_stripASCIIForCompare(char *dst, const char *name);

/** The comparison form in this platform's charset family. */
#define ucnv_io_stripForCompare ucnv_io_stripASCIIForCompare

/**
 * The canonical converter name of an alias, or null when the alias table
 * does not know it. *containsOption says whether the canonical name may
 * carry options after a comma. A null alias is U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CFUNC const char *ucnv_io_getConverterName(const char *alias, UBool *containsOption,
                                             UErrorCode *pErrorCode);

/** The number of converters of the alias table; 0 when it cannot be loaded. */
U_CFUNC uint16_t ucnv_io_countKnownConverters(UErrorCode *pErrorCode);

/** Enumeration of every canonical converter name. */
U_CAPI UEnumeration *U_EXPORT2 ucnv_openAllNames(UErrorCode *pErrorCode);

#endif /* QEL_CONVERSION_UCNV_IO_H */
