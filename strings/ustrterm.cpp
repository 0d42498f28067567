/*
 * NUL termination of caller buffers and growth of caller-started buffers
 * (see ustr_imp.h for the buffer convention).
 */
#include "strings/ustr_imp.h"

#include "foundation/cmemory.h"

namespace {

// Both destCapacity and length count elements of T, not bytes. With a capacity of 5, length 4
// writes the NUL at dest[4], length 5 sets only the warning, and length 6 sets the overflow error.
template <typename T>
inline int32_t terminate(T *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode) {
    // An earlier failure or a negative length leaves dest and the status untouched.
    if (pErrorCode != nullptr && U_SUCCESS(*pErrorCode) && length >= 0) {
        if (length < destCapacity) {
            dest[length] = 0;
            // Clears a stale warning from an earlier call; a different warning stays.
            if (*pErrorCode == U_STRING_NOT_TERMINATED_WARNING) {
                *pErrorCode = U_ZERO_ERROR;
            }
        } else if (length == destCapacity) {
            *pErrorCode = U_STRING_NOT_TERMINATED_WARNING;
        } else {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
        }
    }
    return length;
}

}  // namespace

U_CAPI int32_t U_EXPORT2
u_terminateUChars(UChar *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode) {
    return terminate(dest, destCapacity, length, pErrorCode);
}

U_CAPI int32_t U_EXPORT2
u_terminateChars(char *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode) {
    return terminate(dest, destCapacity, length, pErrorCode);
}

U_CAPI int32_t U_EXPORT2
u_terminateUChar32s(UChar32 *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode) {
    return terminate(dest, destCapacity, length, pErrorCode);
}

U_CAPI int32_t U_EXPORT2
u_terminateWChars(wchar_t *dest, int32_t destCapacity, int32_t length, UErrorCode *pErrorCode) {
    return terminate(dest, destCapacity, length, pErrorCode);
}

// A failed allocation still releases an old heap buffer: the caller gets false, a null *pBuffer
// and a capacity of 0.
U_CAPI UBool U_EXPORT2
u_growBufferFromStatic(void *context, UChar **pBuffer, int32_t *pCapacity, int32_t reqCapacity,
                       int32_t length) {
    UChar *newBuffer = nullptr;
    if (reqCapacity >= 0) {
        newBuffer = static_cast<UChar *>(uprv_malloc((size_t)reqCapacity * sizeof(UChar)));
    }
    if (newBuffer != nullptr) {
        /* Keep what fits: the old contents may be longer than the new buffer. */
        int32_t n = length;
        if (n > reqCapacity) {
            n = reqCapacity;
        }
        // Uses the old capacity, before it is overwritten: length 10 with an old capacity of 8
        // copies 8 units, so nothing past the old buffer is read.
        if (n > *pCapacity) {
            n = *pCapacity;
        }
        if (n > 0 && *pBuffer != nullptr) {
            uprv_memcpy(newBuffer, *pBuffer, (size_t)n * sizeof(UChar));
        }
        *pCapacity = reqCapacity;
    } else {
        *pCapacity = 0;
    }
    // A buffer equal to context is the caller's starting storage and must not reach uprv_free.
    // Freeing has to follow the copy.
    if (*pBuffer != static_cast<UChar *>(context) && *pBuffer != nullptr) {
        uprv_free(*pBuffer);
    }
    *pBuffer = newBuffer;
    return newBuffer != nullptr;
}
