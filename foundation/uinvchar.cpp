// Invariant characters: the set, the tables between the two character
// families, and the conversions and comparisons built on them.

#include "foundation/uinvchar.h"

#include <string.h>

namespace {

// Bit (c & 31) of word (c >> 5) is set for each invariant ASCII code c.
//   0x00..0x1F: every control except line feed (0x0A)
//   0x20..0x3F: all but '!' '#' '$'
//   0x40..0x5F: all but '@' '[' '\' ']' '^'
//   0x60..0x7F: all but '`' '{' '|' '}' '~' (DEL is invariant)
const uint32_t invariantChars[4] = {0xfffffbff, 0xffffffe5, 0x87fffffe, 0x87fffffe};

// The range test must come first: it keeps c >> 5 within the four words when c is a UTF-16 unit or
// a byte above 0x7F. For 'A' (0x41) the word is 2 and the bit 1, which is set; for '@' (0x40) it
// is bit 0 of the same word, which is clear. NUL counts as invariant.
inline bool isInvariant(uint32_t c) {
    return c <= 0x7f && (invariantChars[c >> 5] & ((uint32_t)1 << (c & 0x1f))) != 0;
}

// EBCDIC code of each invariant ASCII character, in rows of 16 bytes from
// 0x00; 0 for NUL, for every variant character and for every byte above
// 0x7F. Code page 37 and its siblings (500, 1140, 273) agree on all of them.
const uint8_t ebcdicFromAscii[256] = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2d, 0x2e, 0x2f, 0x16, 0x05, 0x00, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x3c, 0x3d, 0x32, 0x26, 0x18, 0x19, 0x3f, 0x27, 0x1c, 0x1d, 0x1e, 0x1f,
    0x40, 0x00, 0x7f, 0x00, 0x00, 0x6c, 0x50, 0x7d, 0x4d, 0x5d, 0x5c, 0x4e, 0x6b, 0x60, 0x4b, 0x61,
    0xf0, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0x7a, 0x5e, 0x4c, 0x7e, 0x6e, 0x6f,
    0x00, 0xc1, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xd1, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6,
    0xd7, 0xd8, 0xd9, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0x00, 0x00, 0x00, 0x00, 0x6d,
    0x00, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0x00, 0x00, 0x00, 0x00, 0x07,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// The inverse, in rows of 16 bytes from 0x00: the ASCII code of the EBCDIC
// code of each invariant character, 0 everywhere else.
const uint8_t asciiFromEbcdic[256] = {
    0x00, 0x01, 0x02, 0x03, 0x00, 0x09, 0x00, 0x7f, 0x00, 0x00, 0x00, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x00, 0x00, 0x08, 0x00, 0x18, 0x19, 0x00, 0x00, 0x1c, 0x1d, 0x1e, 0x1f,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x17, 0x1b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x06, 0x07,
    0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x14, 0x15, 0x00, 0x1a,
    0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2e, 0x3c, 0x28, 0x2b, 0x00,
    0x26, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2a, 0x29, 0x3b, 0x00,
    0x2d, 0x2f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x25, 0x5f, 0x3e, 0x3f,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3a, 0x00, 0x00, 0x27, 0x3d, 0x22,
    0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x6a, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f, 0x70, 0x71, 0x72, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x4a, 0x4b, 0x4c, 0x4d, 0x4e, 0x4f, 0x50, 0x51, 0x52, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// The ASCII code of an invariant EBCDIC byte, 0 for EBCDIC NUL, -1 for a
// byte that is no invariant character.
inline int32_t asciiOfEbcdic(uint8_t b) {
    // The table holds 0 both for NUL and for bytes without a mapping, so NUL has to be answered
    // before the lookup. After that a 0 can only mean variant: 0xC1 gives 0x41, while 0x25 finds 0
    // and gives -1.
    if (b == 0) {
        return 0;
    }
    uint8_t a = asciiFromEbcdic[b];
    return (a != 0 && isInvariant(a)) ? a : -1;
}

// Shared argument checks of the swapper functions; false when the
// function must return 0 at once.
bool swapArgsOk(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                UErrorCode *pErrorCode) {
    // An error that is already set is left as it is, so a chain of swapper calls keeps its first
    // failure.
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    // Unlike the string functions here, the swappers take no -1 for a NUL-terminated string; a
    // negative length is an error. A null outData is accepted only with length 0, which callers
    // must remember before they touch the output. Since a successful empty call also returns 0,
    // only the error code tells success from failure.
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
    if (outLength < 0) {
        outLength = (int32_t)strlen(outString);
    }
    if (localLength < 0) {
        localLength = u_strlen(localString);
    }
    // Only the common prefix is compared unit by unit. With explicit lengths a NUL inside it does
    // not stop the loop; it is compared as the value 0.
    int32_t minLength = outLength < localLength ? outLength : localLength;
    for (int32_t i = 0; i < minLength; ++i) {
        int32_t c1 = byteValue((uint8_t)outString[i]);
        int32_t c2 = localString[i];
        // A variant unit becomes -2 while a variant byte is -1, so the two can never compare
        // equal, even when they stand for the same character. Two variants give -1 - (-2) = 1; a
        // variant byte against 'A' gives -1 - 65 = -66, so variants sort before every invariant
        // character.
        if (!isInvariant((uint32_t)c2)) {
            c2 = -2;
        }
        if (c1 != c2) {
            return c1 - c2;
        }
    }
    // With an equal prefix the shorter string sorts first. Both lengths are non-negative by now,
    // so the subtraction cannot overflow.
    return outLength - localLength;
}

}  // namespace

U_CAPI void U_EXPORT2 u_charsToUChars(const char *cs, UChar *us, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        // The cast through uint8_t prevents sign extension where char is signed: byte 0xE9 becomes
        // 0x00E9, not 0xFFE9. Nothing is checked for invariance, and a terminator is written only
        // if length includes it.
        us[i] = (UChar)(uint8_t)cs[i];
    }
}

U_CAPI void U_EXPORT2 u_UCharsToChars(const UChar *us, char *cs, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        UChar u = us[i];
        // A variant unit is replaced by 0 without any error, so a reader that stops at NUL sees
        // the result cut short there: "a#b" becomes 'a', 0, 'b'. Callers that must notice this can
        // test the input with uprv_isInvariantUString first.
        cs[i] = isInvariant(u) ? (char)u : 0;
    }
}

U_CAPI UBool U_EXPORT2 uprv_isInvariantString(const char *s, int32_t length) {
    // A null string passes only as an empty one with length 0; null with length -1 is FALSE.
    if (s == nullptr) {
        return length == 0;
    }
    if (length < 0) {
        for (; *s != 0; ++s) {
            if (!isInvariant((uint8_t)*s)) {
                return FALSE;
            }
        }
        return TRUE;
    }
    // With an explicit length NUL bytes are part of the data and pass, because NUL is in the
    // invariant set. The loop above stops at the first one instead.
    for (int32_t i = 0; i < length; ++i) {
        if (!isInvariant((uint8_t)s[i])) {
            return FALSE;
        }
    }
    return TRUE;
}

U_CAPI UBool U_EXPORT2 uprv_isInvariantUString(const UChar *s, int32_t length) {
    if (s == nullptr) {
        return length == 0;
    }
    if (length < 0) {
        for (; *s != 0; ++s) {
            // The full 16-bit unit is tested, so U+0141 is rejected and not mistaken for its low
            // byte 'A'. Surrogates fail in the same way.
            if (!isInvariant(*s)) {
                return FALSE;
            }
        }
        return TRUE;
    }
    for (int32_t i = 0; i < length; ++i) {
        if (!isInvariant(s[i])) {
            return FALSE;
        }
    }
    return TRUE;
}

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
        // This check must precede the table lookup, because the table gives 0 for a variant
        // character and the output would then hold a NUL that looks valid.
        if (!isInvariant(c)) {
            udata_printError(ds,
                             "uprv_ebcdicFromAscii() string[%d] contains a variant character "
                             "in position %d\n",
                             length, i);
            *pErrorCode = U_INVALID_CHAR_FOUND;
            return 0;
        }
        // Each byte is read before its own position is written, so inData and outData may be the
        // same buffer. Conversion and checking share one pass: when a later byte fails, the
        // earlier ones are already converted, which leaves a buffer swapped in place half changed.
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
    // The whole input is checked before anything is copied, so a failure leaves outData untouched,
    // unlike in the converting functions.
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
    // The length test keeps a null outData, allowed for empty input, away from memmove. An
    // in-place call needs only the check above, and memmove also copes with buffers that partly
    // overlap.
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
        int32_t c = asciiOfEbcdic(s[i]);
        // Only negative results are variant; 0 is a real NUL and is written out like any other
        // character. As in uprv_ebcdicFromAscii, output written before a failing byte stays in
        // place.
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
        // The converted value is used only as a test; the bytes are copied unchanged as EBCDIC,
        // again after the whole input has passed.
        if (asciiOfEbcdic(s[i]) < 0) {
            udata_printError(ds,
                             "uprv_copyEbcdic() string[%d] contains a variant character in "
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

U_CAPI int32_t U_EXPORT2 uprv_compareInvAscii(const UDataSwapper * /*ds*/, const char *outString,
                                              int32_t outLength, const UChar *localString,
                                              int32_t localLength) {
    // The mapping for ASCII bytes is the identity, with -1 for variants as compareInv expects. The
    // swapper argument is not used.
    return compareInv(outString, outLength, localString, localLength,
                      [](uint8_t b) { return isInvariant(b) ? (int32_t)b : -1; });
}

U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdic(const UDataSwapper * /*ds*/,
                                               const char *outString, int32_t outLength,
                                               const UChar *localString, int32_t localLength) {
    return compareInv(outString, outLength, localString, localLength, asciiOfEbcdic);
}

U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdicAsAscii(const char *s1, const char *s2) {
    if (s1 == nullptr) {
        return -1;
    }
    if (s2 == nullptr) {
        return 1;
    }
    for (;; ++s1, ++s2) {
        uint8_t b1 = (uint8_t)*s1, b2 = (uint8_t)*s2;
        // Equal bytes are skipped without conversion, so identical variant bytes match here,
        // whereas compareInv never matches a variant. Only the first difference decides, and it is
        // ordered by ASCII: 0xC1 ('A') against 0xF1 ('1') gives 65 - 49 = 16, although the EBCDIC
        // bytes sort the other way round.
        if (b1 != b2) {
            int32_t c1 = asciiOfEbcdic(b1);
            int32_t c2 = asciiOfEbcdic(b2);
            // A variant byte takes its negated value, so different variants stay distinct and sort
            // below all invariant characters and below the end of a string: 0x5A becomes -90 and
            // 0x4F becomes -79. Differing bytes therefore never yield 0.
            if (c1 < 0) {
                c1 = -(int32_t)b1;
            }
            if (c2 < 0) {
                c2 = -(int32_t)b2;
            }
            return c1 - c2;
        }
        // The bytes are equal at this point, so one test finds the end of both strings. If only
        // one string ends, the bytes differ and the branch above has already returned.
        if (b1 == 0) {
            return 0;
        }
    }
}
