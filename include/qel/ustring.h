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

/*
 * Every transformation below follows the buffer convention: it writes as
 * much of the result as fits into (dest, destCapacity), keeps reading the
 * source to count the rest, stores the full length in *pDestLength (when
 * pDestLength is not null) and NUL-terminates when there is room; it sets
 * U_BUFFER_OVERFLOW_ERROR when the result does not fit and
 * U_STRING_NOT_TERMINATED_WARNING when it fits exactly. A null dest with
 * capacity 0 only measures. A srcLength of -1 means that src is
 * NUL-terminated (the NUL is not converted). The result is dest, or null
 * on failure. A null pErrorCode, or one that holds a failure, returns null
 * at once.
 *
 * Ill-formed input (a UTF-8 sequence that is not the shortest form of a
 * scalar value, a surrogate or a value above 0x10FFFF encoded in UTF-8 or
 * UTF-32, an unpaired UTF-16 surrogate) fails the call with
 * U_INVALID_CHAR_FOUND when subchar is negative; *pDestLength is then not
 * set. With a subchar of 0..0x10FFFF (not a surrogate) each ill-formed
 * sequence is replaced by subchar and counted in *pNumSubstitutions (set
 * to 0 at entry when not null), also when it lies beyond the end of the
 * buffer. Arguments outside their range give U_ILLEGAL_ARGUMENT_ERROR:
 * a null src, srcLength below -1, a negative destCapacity, a null dest
 * with a positive capacity, a subchar above 0x10FFFF or a surrogate.
 *
 * UTF-16 output from UTF-8 (strict, lenient or modified) that has one unit
 * of room left for a supplementary character writes its lead surrogate
 * there and counts the trail; all other outputs hold whole characters only.
 */

/**
 * UTF-8 to UTF-16. An ill-formed sequence is its lead byte together with
 * the trail bytes the lead byte announced that follow it (at most five);
 * each such sequence is replaced by one subchar. Non-characters pass.
 */
U_CAPI UChar *U_EXPORT2
u_strFromUTF8WithSub(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const char *src,
                     int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                     UErrorCode *pErrorCode);

/** UTF-8 to UTF-16; ill-formed input fails with U_INVALID_CHAR_FOUND. */
U_CAPI UChar *U_EXPORT2
u_strFromUTF8(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const char *src,
              int32_t srcLength, UErrorCode *pErrorCode);

/**
 * UTF-8 to UTF-16 without validation, for input known to be well-formed:
 * each lead byte decides how many bytes form a character, whatever they
 * hold; a byte below 0xC0 is one unit of its own value. A sequence cut off
 * by the end of the source gives one U+FFFD and ends the conversion.
 * With a counted source the buffer must hold at least srcLength units:
 * when destCapacity < srcLength nothing is converted, *pDestLength is set to
 * srcLength (an upper bound of the result), the status to
 * U_BUFFER_OVERFLOW_ERROR and the result is null.
 */
U_CAPI UChar *U_EXPORT2
u_strFromUTF8Lenient(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const char *src,
                     int32_t srcLength, UErrorCode *pErrorCode);

/**
 * UTF-16 to UTF-8. A surrogate pair becomes one four-byte character; each
 * unpaired surrogate is replaced by subchar (1 to 4 bytes) or fails the call.
 */
U_CAPI char *U_EXPORT2
u_strToUTF8WithSub(char *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
                   int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                   UErrorCode *pErrorCode);

/** UTF-16 to UTF-8; an unpaired surrogate fails with U_INVALID_CHAR_FOUND. */
U_CAPI char *U_EXPORT2
u_strToUTF8(char *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
            int32_t srcLength, UErrorCode *pErrorCode);

/**
 * UTF-32 to UTF-16. A terminated source ends at a zero value. Negative
 * values, surrogates and values above 0x10FFFF are ill-formed.
 */
U_CAPI UChar *U_EXPORT2
u_strFromUTF32WithSub(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const UChar32 *src,
                      int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                      UErrorCode *pErrorCode);

/** UTF-32 to UTF-16; ill-formed values fail with U_INVALID_CHAR_FOUND. */
U_CAPI UChar *U_EXPORT2
u_strFromUTF32(UChar *dest, int32_t destCapacity, int32_t *pDestLength, const UChar32 *src,
               int32_t srcLength, UErrorCode *pErrorCode);

/** UTF-16 to UTF-32; each unpaired surrogate is replaced by subchar or fails the call. */
U_CAPI UChar32 *U_EXPORT2
u_strToUTF32WithSub(UChar32 *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
                    int32_t srcLength, UChar32 subchar, int32_t *pNumSubstitutions,
                    UErrorCode *pErrorCode);

/** UTF-16 to UTF-32; an unpaired surrogate fails with U_INVALID_CHAR_FOUND. */
U_CAPI UChar32 *U_EXPORT2
u_strToUTF32(UChar32 *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
             int32_t srcLength, UErrorCode *pErrorCode);

/**
 * UTF-16 to modified UTF-8 (the form of Java's DataOutput.writeUTF without
 * its length prefix): every UTF-16 unit is encoded on its own, U+0000 as
 * the two bytes C0 80, so a surrogate pair becomes six bytes. Never fails
 * on the contents of the source. A null src is accepted when srcLength is 0.
 * Exported without the version suffix.
 */
U_CAPI char *U_EXPORT2
u_strToJavaModifiedUTF8(char *dest, int32_t destCapacity, int32_t *pDestLength, const UChar *src,
                        int32_t srcLength, UErrorCode *pErrorCode);

/**
 * Modified UTF-8 to UTF-16: one-, two- and three-byte forms are decoded
 * without shortest-form or surrogate checks (C0 80 is U+0000, encoded
 * surrogates give their units); four-byte forms, stray trail bytes, cut-off
 * sequences and bytes 0xF0..0xFF are ill-formed and replaced by subchar or
 * fail the call. A null src is accepted when srcLength is 0.
 * Exported without the version suffix.
 */
U_CAPI UChar *U_EXPORT2
u_strFromJavaModifiedUTF8WithSub(UChar *dest, int32_t destCapacity, int32_t *pDestLength,
                                 const char *src, int32_t srcLength, UChar32 subchar,
                                 int32_t *pNumSubstitutions, UErrorCode *pErrorCode);

/* ==== end of transformations ==== */

#endif /* QEL_USTRING_H */
