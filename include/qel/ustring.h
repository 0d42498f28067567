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

/*
 * The u_str functions work on NUL-terminated strings, or where they take a
 * length, on counted strings where -1 means NUL-terminated; the u_mem
 * functions work on counted arrays and treat U+0000 like any other unit.
 *
 * Searching never reports half of a surrogate pair: a single surrogate unit
 * is found only where it is unpaired, and a substring match that would
 * begin on the trail half or end on the lead half of a pair in the text is
 * skipped.
 */

/** The number of UTF-16 units before the first U+0000 of s. */
U_CAPI int32_t U_EXPORT2 u_strlen(const UChar *s);

/**
 * The number of code points in s (length -1: NUL-terminated); a lead
 * surrogate followed by a trail surrogate counts once, every other unit once.
 * 0 for a null s or a length below -1.
 */
U_CAPI int32_t U_EXPORT2 u_countChar32(const UChar *s, int32_t length);

/**
 * True when s (length -1: NUL-terminated) holds more than number code
 * points; stops counting as soon as that is known. Always true for a
 * negative number; false for a null s or a length below -1.
 */
U_CAPI UBool U_EXPORT2 u_strHasMoreChar32Than(const UChar *s, int32_t length, int32_t number);

/** Appends src to the NUL-terminated dst (including the NUL); returns dst. */
U_CAPI UChar *U_EXPORT2 u_strcat(UChar *dst, const UChar *src);

/**
 * Appends at most n units of src to dst and always terminates the result;
 * n <= 0 leaves dst unchanged. Returns dst.
 */
U_CAPI UChar *U_EXPORT2 u_strncat(UChar *dst, const UChar *src, int32_t n);

/** The first match of the NUL-terminated substring in s, or null. */
U_CAPI UChar *U_EXPORT2 u_strstr(const UChar *s, const UChar *substring);

/**
 * The first match of sub (subLength units, -1: NUL-terminated) in s (length
 * units, -1: NUL-terminated) that does not split a surrogate pair, or null.
 * An empty sub, a null sub (whatever subLength) or a subLength below -1
 * gives s itself (even a null s); otherwise a null s or a length below -1
 * gives null.
 */
U_CAPI UChar *U_EXPORT2 u_strFindFirst(const UChar *s, int32_t length, const UChar *sub,
                                       int32_t subLength);

/**
 * The first occurrence of the unit c in s, or null. A surrogate unit is
 * found only where it is not part of a pair. Searching for 0 finds the
 * terminator.
 */
U_CAPI UChar *U_EXPORT2 u_strchr(const UChar *s, UChar c);

/** The first occurrence of the code point c in s (as one unit or a pair), or null. */
U_CAPI UChar *U_EXPORT2 u_strchr32(const UChar *s, UChar32 c);

/** The last match of the NUL-terminated substring in s, or null. */
U_CAPI UChar *U_EXPORT2 u_strrstr(const UChar *s, const UChar *substring);

/**
 * The last match of sub in s that does not split a surrogate pair, or null;
 * arguments as for u_strFindFirst (an empty sub matches at s).
 */
U_CAPI UChar *U_EXPORT2 u_strFindLast(const UChar *s, int32_t length, const UChar *sub,
                                      int32_t subLength);

/** The last occurrence of the unit c in s (not half of a pair), or null; 0 finds the terminator. */
U_CAPI UChar *U_EXPORT2 u_strrchr(const UChar *s, UChar c);

/** The last occurrence of the code point c in s, or null. */
U_CAPI UChar *U_EXPORT2 u_strrchr32(const UChar *s, UChar32 c);

/**
 * The first code point of string that is in matchSet (a NUL-terminated
 * string whose code points, pairs joined, form the set), or null.
 */
U_CAPI UChar *U_EXPORT2 u_strpbrk(const UChar *string, const UChar *matchSet);

/** The length of the longest prefix of string whose code points are not in matchSet. */
U_CAPI int32_t U_EXPORT2 u_strcspn(const UChar *string, const UChar *matchSet);

/** The length of the longest prefix of string whose code points are all in matchSet. */
U_CAPI int32_t U_EXPORT2 u_strspn(const UChar *string, const UChar *matchSet);

/**
 * Reentrant tokenizer: with src non-null starts on src, with src null goes
 * on from *saveState. Skips delimiters (code points of delim), overwrites
 * the delimiter after the token with U+0000 and returns the token; null
 * when no token is left. A delimiter that is a surrogate pair is skipped
 * whole.
 */
U_CAPI UChar *U_EXPORT2 u_strtok_r(UChar *src, const UChar *delim, UChar **saveState);

/**
 * Compares NUL-terminated strings in code unit order: the difference of the
 * first differing units (s1 minus s2), 0 when equal.
 */
U_CAPI int32_t U_EXPORT2 u_strcmp(const UChar *s1, const UChar *s2);

/**
 * Compares NUL-terminated strings in code point order: like u_strcmp, but
 * supplementary code points sort after U+E000..U+FFFF. Negative, 0 or positive.
 */
U_CAPI int32_t U_EXPORT2 u_strcmpCodePointOrder(const UChar *s1, const UChar *s2);

/**
 * Compares two strings (lengths -1: NUL-terminated) in code unit order or,
 * with codePointOrder, in code point order. When at least one length is
 * given and one string is a prefix of the other, the result is -1 or 1.
 * 0 for a null string or a length below -1.
 */
U_CAPI int32_t U_EXPORT2 u_strCompare(const UChar *s1, int32_t length1, const UChar *s2,
                                      int32_t length2, UBool codePointOrder);

/**
 * Compares at most n units of two strings in code unit order, stopping at a
 * common terminator; 0 for n <= 0.
 */
U_CAPI int32_t U_EXPORT2 u_strncmp(const UChar *ucs1, const UChar *ucs2, int32_t n);

/** u_strncmp in code point order (negative, 0 or positive). */
U_CAPI int32_t U_EXPORT2 u_strncmpCodePointOrder(const UChar *s1, const UChar *s2, int32_t n);

/** Copies src including its terminator to dst; returns dst. */
U_CAPI UChar *U_EXPORT2 u_strcpy(UChar *dst, const UChar *src);

/**
 * Copies src to dst until a U+0000 has been copied or n units have been
 * copied (no terminator is added then); n <= 0 copies nothing. Returns dst.
 */
U_CAPI UChar *U_EXPORT2 u_strncpy(UChar *dst, const UChar *src, int32_t n);

/** Copies count units (count <= 0: none); the arrays must not overlap. Returns dest. */
U_CAPI UChar *U_EXPORT2 u_memcpy(UChar *dest, const UChar *src, int32_t count);

/** Copies count units (count <= 0: none); the arrays may overlap. Returns dest. */
U_CAPI UChar *U_EXPORT2 u_memmove(UChar *dest, const UChar *src, int32_t count);

/** Stores c into count units of dest (count <= 0: none). Returns dest. */
U_CAPI UChar *U_EXPORT2 u_memset(UChar *dest, UChar c, int32_t count);

/**
 * Compares count units in code unit order: the difference of the first
 * differing units, 0 when equal or count <= 0.
 */
U_CAPI int32_t U_EXPORT2 u_memcmp(const UChar *buf1, const UChar *buf2, int32_t count);

/** u_memcmp in code point order (negative, 0 or positive); 0 for count <= 0. */
U_CAPI int32_t U_EXPORT2 u_memcmpCodePointOrder(const UChar *s1, const UChar *s2, int32_t count);

/** The first occurrence of the unit c in count units of s (not half of a pair), or null. */
U_CAPI UChar *U_EXPORT2 u_memchr(const UChar *s, UChar c, int32_t count);

/** The first occurrence of the code point c in count units of s, or null. */
U_CAPI UChar *U_EXPORT2 u_memchr32(const UChar *s, UChar32 c, int32_t count);

/** The last occurrence of the unit c in count units of s (not half of a pair), or null. */
U_CAPI UChar *U_EXPORT2 u_memrchr(const UChar *s, UChar c, int32_t count);

/** The last occurrence of the code point c in count units of s, or null. */
U_CAPI UChar *U_EXPORT2 u_memrchr32(const UChar *s, UChar32 c, int32_t count);

/** Reads the UTF-16 unit at offset of the text context (for u_unescapeAt). */
typedef UChar (*UNESCAPE_CHAR_AT)(int32_t offset, void *context);

/**
 * Decodes one backslash escape whose text starts at *offset, just after the
 * backslash, in a text of length units read through charAt:
 * \\uhhhh, \\Uhhhhhhhh, \\xhh, \\x{h...} (1 to 8 digits), \\ooo (1 to 3 octal
 * digits), \\a \\b \\e \\f \\n \\r \\t \\v, \\cX (control-X) and \\X for any
 * other X. An escaped lead surrogate followed by a trail surrogate (literal
 * or escaped) yields the supplementary code point. On success advances
 * *offset past the escape and returns the code point; on failure leaves
 * *offset as it was and returns -1.
 */
U_CAPI UChar32 U_EXPORT2 u_unescapeAt(UNESCAPE_CHAR_AT charAt, int32_t *offset, int32_t length,
                                      void *context);

/**
 * Converts the NUL-terminated invariant-character string src to UTF-16,
 * decoding backslash escapes as u_unescapeAt does. Writes what fits into
 * dest (null: only measures) and a terminator when it fits; returns the
 * length of the whole result. A malformed escape makes the result 0 and
 * dest (when destCapacity > 0) an empty string.
 */
U_CAPI int32_t U_EXPORT2 u_unescape(const char *src, UChar *dest, int32_t destCapacity);

/* Invariant characters (the 7-bit characters common to every ASCII and
   EBCDIC code page) between byte strings and UTF-16. */

/**
 * Widens length bytes of an invariant byte string to UTF-16 (each byte
 * becomes the code unit of the same value). A length of 0 or less does
 * nothing. The bytes must be invariant characters; test a string from
 * outside with uprv_isInvariantString first.
 */
U_CAPI void U_EXPORT2 u_charsToUChars(const char *cs, UChar *us, int32_t length);

/**
 * Narrows length UTF-16 code units to bytes: an invariant unit becomes its
 * byte, every other unit becomes NUL (0). A length of 0 or less does
 * nothing. Callers that must reject variant characters test the string with
 * uprv_isInvariantUString first.
 */
U_CAPI void U_EXPORT2 u_UCharsToChars(const UChar *us, char *cs, int32_t length);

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
