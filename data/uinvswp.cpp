// The character functions of the data swapper over the invariant
// characters: conversions between the character families and comparisons
// with UTF-16 strings.

#include "data/uinvswp.h"

#include <string.h>

#include "qel/ustring.h"

using namespace U_QEL_NAMESPACE::invchar;

namespace {

// Shared argument checks of the swapper functions; false when the
// function must return 0 at once.
bool swapArgsOk(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                UErrorCode *pErrorCode) {
    // An error that is already set is left as it is, so a chain of swapper calls keeps its first
    // failure.
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    // A null outData is accepted for length 0, which lets callers pass an empty string without a
    // buffer.
    if (ds == nullptr || inData == nullptr || length < 0 || (length > 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

// The common part of the two comparisons with UTF-16: byteValue maps one
// byte of outString to its ASCII code, or -1 when it is variant.
template <typename ByteValue>
int32_t compareInv(const char *outString, int32_t outLength, const UChar *localString,
                   int32_t localLength, ByteValue byteValue) {
    // No string is no match for anything, and sorts before every string.
    if (outString == nullptr || outLength < -1) {
        return -1;
    }
    if (localString == nullptr || localLength < -1) {
        return 1;
    }
    // A length of -1 stands for a NUL-terminated string; smaller values were rejected above.
    if (outLength < 0) {
        outLength = (int32_t)strlen(outString);
    }
    if (localLength < 0) {
        localLength = u_strlen(localString);
    }
    int32_t minLength = outLength < localLength ? outLength : localLength;
    for (int32_t i = 0; i < minLength; ++i) {
        int32_t c1 = byteValue((uint8_t)outString[i]);
        int32_t c2 = localString[i];
        // Variant characters get -2 here while variant bytes get -1 from byteValue, so two of them
        // never compare as equal: -1 - (-2) gives 1. Against an invariant character, the variant
        // one sorts first, as in -1 - 65 = -66 for the letter A.
        if (!isInvariant((uint32_t)c2)) {
            c2 = -2;
        }
        if (c1 != c2) {
            return c1 - c2;
        }
    }
    // With an equal common part the shorter string sorts first: ab against abc gives 2 - 3 = -1.
    // Only equal length and content give 0.
    return outLength - localLength;
}

}  // namespace

// Converts byte by byte, each result replacing exactly one input byte, so the length stays the
// same and inData may equal outData.
U_CAPI int32_t U_EXPORT2 uprv_ebcdicFromAscii(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode) {
    if (!swapArgsOk(ds, inData, length, outData, pErrorCode)) {
        return 0;
    }
    const uint8_t *s = static_cast<const uint8_t *>(inData);
    uint8_t *t = static_cast<uint8_t *>(outData);
    for (int32_t i = 0; i < length; ++i) {
        uint8_t c = s[i];
        // The check happens within the conversion loop, so on failure the bytes before position i
        // are already written. After an in-place failure the buffer holds a mix of both families.
        if (!isInvariant(c)) {
            udata_printError(ds,
                             "uprv_ebcdicFromAscii() string[%d] contains a variant character "
                             "in position %d\n",
                             length, i);
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return 0;
        }
        t[i] = ebcdicFromAscii[c];
    }
    return length;
}

U_CAPI int32_t U_EXPORT2 uprv_copyAscii(const UDataSwapper *ds, const void *inData,
                                        int32_t length, void *outData, UErrorCode *pErrorCode) {
    if (!swapArgsOk(ds, inData, length, outData, pErrorCode)) {
        return 0;
    }
    const uint8_t *s = static_cast<const uint8_t *>(inData);
    // The whole input is checked before the copy starts, so unlike in the converting functions a
    // variant byte leaves outData untouched.
    for (int32_t i = 0; i < length; ++i) {
        if (!isInvariant(s[i])) {
            udata_printError(ds,
                             "uprv_copyFromAscii() string[%d] contains a variant character in "
                             "position %d\n",
                             length, i);
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return 0;
        }
    }
    if (length > 0 && inData != outData) {
        memmove(outData, inData, (size_t)length);
    }
    return length;
}

U_CAPI int32_t U_EXPORT2 uprv_asciiFromEbcdic(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode) {
    if (!swapArgsOk(ds, inData, length, outData, pErrorCode)) {
        return 0;
    }
    const uint8_t *s = static_cast<const uint8_t *>(inData);
    uint8_t *t = static_cast<uint8_t *>(outData);
    for (int32_t i = 0; i < length; ++i) {
        // The result is kept in an int32_t because a negative value marks a variant byte; it is
        // narrowed to a byte only after that test.
        int32_t c = asciiOfEbcdic(s[i]);
        if (c < 0) {
            udata_printError(ds,
                             "uprv_asciiFromEbcdic() string[%d] contains a variant character "
                             "in position %d\n",
                             length, i);
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return 0;
        }
        t[i] = (uint8_t)c;
    }
    return length;
}

U_CAPI int32_t U_EXPORT2 uprv_copyEbcdic(const UDataSwapper *ds, const void *inData,
                                         int32_t length, void *outData, UErrorCode *pErrorCode) {
    if (!swapArgsOk(ds, inData, length, outData, pErrorCode)) {
        return 0;
    }
    const uint8_t *s = static_cast<const uint8_t *>(inData);
    for (int32_t i = 0; i < length; ++i) {
        // Only the sign of the lookup is used here; the ASCII code is dropped, since the bytes
        // stay in EBCDIC.
        if (asciiOfEbcdic(s[i]) < 0) {
            udata_printError(ds,
                             "uprv_copyEbcdic() string[%d] contains a variant character in "
                             "position %d\n",
                             length, i);
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return 0;
        }
    }
    // In place the check was the whole job. Otherwise memmove also allows overlapping buffers.
    if (length > 0 && inData != outData) {
        memmove(outData, inData, (size_t)length);
    }
    return length;
}

U_CAPI int32_t U_EXPORT2 uprv_compareInvAscii(const UDataSwapper * /*ds*/, const char *outString,
                                              int32_t outLength, const UChar *localString,
                                              int32_t localLength) {
    // The bytes are ASCII already, so the mapping only has to turn variant ones into -1.
    return compareInv(outString, outLength, localString, localLength,
                      [](uint8_t b) { return isInvariant(b) ? (int32_t)b : -1; });
}

U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdic(const UDataSwapper * /*ds*/,
                                               const char *outString, int32_t outLength,
                                               const UChar *localString, int32_t localLength) {
    // Each EBCDIC byte is mapped to its ASCII code before comparing, so the result follows ASCII
    // order and not the order of the EBCDIC bytes. It thus agrees with uprv_compareInvAscii for
    // the same text.
    return compareInv(outString, outLength, localString, localLength, asciiOfEbcdic);
}
