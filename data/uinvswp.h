/*
 * The character functions of the data swapper: conversions of invariant
 * characters between the ASCII and EBCDIC families and comparisons of data
 * strings with UTF-16 strings (UDataSwapFn and UDataCompareInvChars, see
 * data/udataswp.h). The set itself and its tables are in
 * foundation/uinvchar.h.
 */
#ifndef QEL_UINVSWP_H
#define QEL_UINVSWP_H

#include "data/udataswp.h"
#include "foundation/uinvchar.h"
#include "qel/utypes.h"

/*
 * Character functions of the data swapper (UDataSwapFn). Each does nothing
 * and returns 0 for a null or failing status; fails with
 * U_ILLEGAL_ARGUMENT_ERROR for a null swapper or input, a negative length,
 * or a null output with a positive length; and fails with
 * U_INVALID_CHAR_FOUND, returning 0, at the first byte that is no invariant
 * character, after reporting the length and the byte's position through
 * the swapper's error printer. On success they return length.
 */

/**
 * Converts length ASCII-family bytes to EBCDIC, byte by byte as it goes
 * (input and output may be the same buffer). On failure the bytes before
 * the variant one are already converted.
 */
U_CAPI int32_t U_EXPORT2 uprv_ebcdicFromAscii(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode);

/**
 * Checks that length ASCII-family bytes are invariant, then copies them
 * (nothing to copy when input and output are the same buffer). On failure
 * the output is untouched.
 */
U_CAPI int32_t U_EXPORT2 uprv_copyAscii(const UDataSwapper *ds, const void *inData,
                                        int32_t length, void *outData, UErrorCode *pErrorCode);

/**
 * Converts length EBCDIC bytes to ASCII, byte by byte as it goes; EBCDIC 0
 * gives 0. On failure the bytes before the variant one are already
 * converted.
 */
U_CAPI int32_t U_EXPORT2 uprv_asciiFromEbcdic(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode);

/**
 * Checks that length EBCDIC bytes are invariant (0 allowed), then copies
 * them (nothing to copy in place). On failure the output is untouched.
 */
U_CAPI int32_t U_EXPORT2 uprv_copyEbcdic(const UDataSwapper *ds, const void *inData,
                                         int32_t length, void *outData, UErrorCode *pErrorCode);

/*
 * Invariant comparisons (UDataCompareInvChars): a byte string in the
 * data's character family against a UTF-16 string, in ASCII code order.
 * A length of -1 means NUL-terminated. A variant byte counts as -1 and a
 * variant code unit as -2, so two variant characters never compare equal.
 * With no difference over the shorter length the result is the byte
 * string's length minus the UTF-16 string's length.
 *
 * Input that is no string (a null pointer or a length below -1) never
 * compares equal and sorts first: such a byte string gives -1; otherwise
 * such a UTF-16 string gives 1.
 */

/** Compares an ASCII-family byte string with a UTF-16 string. */
U_CAPI int32_t U_EXPORT2 uprv_compareInvAscii(const UDataSwapper *ds, const char *outString,
                                              int32_t outLength, const UChar *localString,
                                              int32_t localLength);

/** Compares an EBCDIC byte string with a UTF-16 string. */
U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdic(const UDataSwapper *ds, const char *outString,
                                               int32_t outLength, const UChar *localString,
                                               int32_t localLength);

#endif /* QEL_UINVSWP_H */
