/*
 * qel: the status code UErrorCode, its tests and names, and the common
 * definitions every public header relies on: the basic types
 * (qel/umachine.h), the version (qel/uversion.h) and the code point macros
 * with the UTF-8 and UTF-16 iteration macros (qel/utf.h, which brings
 * qel/utf8.h and qel/utf16.h), so that a program including any public
 * header can step through strings.
 */
#ifndef QEL_UTYPES_H
#define QEL_UTYPES_H

#include "qel/umachine.h"
#include "qel/utf.h"
#include "qel/uversion.h"

/**
 * Status of a fallible operation. Zero is success, negative values are
 * warnings (the operation succeeded), positive values are errors.
 *
 * Every fallible operation takes the status by pointer (flat API) or by
 * reference (class API), does nothing when it already holds a failure and
 * otherwise may store a failure or a warning. Callers chain operations with
 * one status and test it once at the end.
 */
typedef enum UErrorCode {
#define U_ERROR_RANGE(family, first)
#define U_ERROR_CODE(name, value) name = value,
#include "qel/uerrcodes.inc"
#undef U_ERROR_CODE
#undef U_ERROR_RANGE

    /* Bounds of each family; a value outside them is no valid code. */
    U_ERROR_WARNING_START = -128,
    U_ERROR_WARNING_LIMIT = -119,
    U_STANDARD_ERROR_LIMIT = 31,
    U_PARSE_ERROR_START = 0x10000,
    U_PARSE_ERROR_LIMIT = 0x10023,
    U_FMT_PARSE_ERROR_START = 0x10100,
    U_FMT_PARSE_ERROR_LIMIT = 0x10110, /* 16 slots, the last 3 unnamed */
    U_BRK_ERROR_START = 0x10200,
    U_BRK_ERROR_LIMIT = 0x1020E,
    U_REGEX_ERROR_START = 0x10300,
    U_REGEX_ERROR_LIMIT = 0x10314,
    U_IDNA_ERROR_START = 0x10400,
    U_IDNA_ERROR_LIMIT = 0x10409,
    U_PLUGIN_ERROR_START = 0x10500,
    U_PLUGIN_ERROR_LIMIT = 0x10502,
    U_ERROR_LIMIT = U_PLUGIN_ERROR_LIMIT
} UErrorCode;

/** True when the status is success or a warning. */
#define U_SUCCESS(x) ((x) <= U_ZERO_ERROR)
/** True when the status is an error. */
#define U_FAILURE(x) ((x) > U_ZERO_ERROR)

/** Spellings of the two tests used throughout the documentation. */
#define U_SUCCEEDED(x) U_SUCCESS(x)
#define U_FAILED(x) U_FAILURE(x)

/**
 * The name of a status code as a constant ASCII string, for instance
 * "U_BUFFER_OVERFLOW_ERROR". Never null: a value that is no valid code
 * gives "[BOGUS UErrorCode]".
 */
U_CAPI const char *U_EXPORT2 u_errorName(UErrorCode code);

#endif /* QEL_UTYPES_H */
