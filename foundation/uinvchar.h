/*
 * Invariant characters: the 114 seven-bit characters that have the same
 * code in every ASCII-family and every EBCDIC-family code page the library
 * supports. Locale IDs, resource keys, converter names, data-item names
 * and property names are restricted to them, so that such a string can be
 * widened to UTF-16, narrowed back, and compared with UTF-16 text without a
 * converter.
 *
 * The set is NUL and every other C0 control except line feed, space,
 * "%&'()*+,-./ the digits :;<=>? the Latin letters of both cases, '_' and
 * DEL. Not invariant: ! # $ @ [ \ ] ^ ` { | } ~, line feed and every code
 * above 0x7F.
 *
 * The conversions between the two character families serve the data
 * swapper, which reads data built on one family on the other.
 */
#ifndef QEL_UINVCHAR_H
#define QEL_UINVCHAR_H

#include "data/udataswp.h"
#include "qel/ustring.h"
#include "qel/utypes.h"

/* u_charsToUChars and u_UCharsToChars are public: see qel/ustring.h. */

/**
 * True when each of the length bytes of s is an invariant character. A
 * negative length means s is NUL-terminated; in a string with a length NUL
 * bytes are allowed (NUL is invariant). A null s is invariant only with
 * length 0.
 */
U_CAPI UBool U_EXPORT2 uprv_isInvariantString(const char *s, int32_t length);

/** uprv_isInvariantString for UTF-16 code units. */
U_CAPI UBool U_EXPORT2 uprv_isInvariantUString(const UChar *s, int32_t length);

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

/**
 * Compares two NUL-terminated EBCDIC strings in ASCII code order: at the
 * first differing byte, each byte is mapped to its ASCII code when it is
 * invariant (NUL stays 0) and to minus its value otherwise, and the result
 * is the difference. A null string sorts first: a null s1 gives -1, else a
 * null s2 gives 1.
 */
U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdicAsAscii(const char *s1, const char *s2);

#endif /* QEL_UINVCHAR_H */
