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
 * The tables between the two character families serve the data swapper,
 * which reads data built on one family on the other; its character
 * functions (conversions and comparisons through a UDataSwapper) are in
 * data/uinvswp.h, one layer up.
 */
#ifndef QEL_UINVCHAR_H
#define QEL_UINVCHAR_H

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

/**
 * Compares two NUL-terminated EBCDIC strings in ASCII code order: at the
 * first differing byte, each byte is mapped to its ASCII code when it is
 * invariant (NUL stays 0) and to minus its value otherwise, and the result
 * is the difference. A null string sorts first: a null s1 gives -1, else a
 * null s2 gives 1.
 */
U_CAPI int32_t U_EXPORT2 uprv_compareInvEbcdicAsAscii(const char *s1, const char *s2);

#ifdef __cplusplus
U_NAMESPACE_BEGIN
/*
 * The set and the tables between the character families, for the library's
 * own use (the swapper's character functions in data/). Not exported.
 */
namespace invchar {

/** Bit (c & 31) of word (c >> 5) is set for each invariant ASCII code c. */
extern const uint32_t invariantChars[4];

/**
 * EBCDIC code of each invariant ASCII character; 0 for NUL, for every
 * variant character and for every byte above 0x7F.
 */
extern const uint8_t ebcdicFromAscii[256];

/** ASCII code of the EBCDIC code of each invariant character, 0 elsewhere. */
extern const uint8_t asciiFromEbcdic[256];

/** True when c (a byte or a code unit) is an invariant character. */
inline bool isInvariant(uint32_t c) {
    return c <= 0x7f && (invariantChars[c >> 5] & ((uint32_t)1 << (c & 0x1f))) != 0;
}

/**
 * The ASCII code of an invariant EBCDIC byte, 0 for EBCDIC NUL, -1 for a
 * byte that is no invariant character.
 */
inline int32_t asciiOfEbcdic(uint8_t b) {
    if (b == 0) {
        return 0;
    }
    uint8_t a = asciiFromEbcdic[b];
    return (a != 0 && isInvariant(a)) ? a : -1;
}

}  // namespace invchar
U_NAMESPACE_END
#endif /* __cplusplus */

#endif /* QEL_UINVCHAR_H */
