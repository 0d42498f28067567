/*
 * Helpers shared by every function that returns a string into a buffer of
 * the caller: the NUL termination of the buffer convention and the growth
 * of a buffer that starts out as a fixed-size array of the caller.
 *
 * The buffer convention: a function writes what fits into (dest,
 * destCapacity), returns the full length it needed, and ends with the
 * terminate helper for its unit size, which appends a NUL when there is
 * room, sets U_STRING_NOT_TERMINATED_WARNING when the string fills the
 * buffer exactly and U_BUFFER_OVERFLOW_ERROR when it does not fit.
 */
#ifndef QEL_USTR_IMP_H
#define QEL_USTR_IMP_H

#include <stddef.h>

#include "qel/utypes.h"

/**
 * Terminates a UTF-16 result of the given length in dest (capacity
 * destCapacity) and sets the status of the buffer convention; a previous
 * U_STRING_NOT_TERMINATED_WARNING is cleared when the NUL fits. Does
 * nothing when pErrorCode is null or holds a failure or length is
 * negative. Returns length.
 */
U_CAPI int32_t U_EXPORT2
u_terminateUChars(UChar *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode);

/** As u_terminateUChars, for a string of bytes. */
U_CAPI int32_t U_EXPORT2
u_terminateChars(char *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode);

/** As u_terminateUChars, for a UTF-32 string. */
U_CAPI int32_t U_EXPORT2
u_terminateUChar32s(UChar32 *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode);

/** As u_terminateUChars, for a string of the platform's wide characters. */
U_CAPI int32_t U_EXPORT2
u_terminateWChars(wchar_t *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode);

/**
 * Replaces *pBuffer by a new heap buffer of reqCapacity UChars and copies
 * the first length units of the old one into it (never more than the new
 * or the old capacity holds). The old buffer is freed unless it is context,
 * the fixed-size buffer the caller started with. Stores the new buffer and
 * capacity; when the allocation fails, the buffer becomes null, the
 * capacity 0 and the result FALSE.
 */
U_CAPI UBool U_EXPORT2
u_growBufferFromStatic(void *context, UChar **pBuffer, int32_t *pCapacity, int32_t reqCapacity,
                       int32_t length);

#endif /* QEL_USTR_IMP_H */
