/*
 * Byte-string helpers of the library: the standard string functions under
 * the library's names, ASCII case mapping of invariant text,
 * case-insensitive comparison, number formatting and duplication on the
 * library heap.
 *
 * Invariant text (locale IDs, keys, names) is case-mapped with the ASCII
 * functions below, never with the C library's tolower/toupper, whose result
 * depends on the process locale.
 */
#ifndef QEL_CSTRING_H
#define QEL_CSTRING_H

#include <stdlib.h>
#include <string.h>

#include "qel/utypes.h"

#define uprv_strcpy(dst, src) strcpy((dst), (src))
#define uprv_strncpy(dst, src, size) strncpy((dst), (src), (size))
#define uprv_strlen(str) strlen(str)
#define uprv_strcmp(s1, s2) strcmp((s1), (s2))
#define uprv_strncmp(s1, s2, n) strncmp((s1), (s2), (n))
#define uprv_strcat(dst, src) strcat((dst), (src))
#define uprv_strncat(dst, src, n) strncat((dst), (src), (n))
#define uprv_strchr(s, c) strchr((s), (c))
#define uprv_strrchr(s, c) strrchr((s), (c))
#define uprv_strstr(s, sub) strstr((s), (sub))

/** The library's tolower for invariant text on its ASCII-family host. */
#define uprv_tolower uprv_asciitolower
#define uprv_stricmp(s1, s2) T_CString_stricmp((s1), (s2))
#define uprv_strnicmp(s1, s2, n) T_CString_strnicmp((s1), (s2), (n))

/** True for the ASCII letters A-Z and a-z. */
#define uprv_isASCIILetter(c) \
    (((c) >= 'a' && (c) <= 'z') || ((c) >= 'A' && (c) <= 'Z'))

/** Capacity that T_CString_integerToString needs: sign, 32 binary digits, NUL. */
#define T_CSTRING_INT32_CAPACITY 34
/** Capacity that T_CString_int64ToString needs: sign, 64 binary digits, NUL. */
#define T_CSTRING_INT64_CAPACITY 66

/** 'a'..'z' become 'A'..'Z'; every other byte is returned unchanged. */
U_CAPI char U_EXPORT2 uprv_toupper(char c);

/** 'A'..'Z' become 'a'..'z'; every other byte is returned unchanged. */
U_CAPI char U_EXPORT2 uprv_asciitolower(char c);

/**
 * Lower-cases an EBCDIC capital letter (0xC1..0xC9, 0xD1..0xD9,
 * 0xE2..0xE9, minus 0x40); every other byte is returned unchanged.
 */
U_CAPI char U_EXPORT2 uprv_ebcdictolower(char c);

/**
 * Lower-cases the NUL-terminated str in place (ASCII letters only);
 * returns str (null for null).
 */
U_CAPI char *U_EXPORT2 T_CString_toLowerCase(char *str);

/**
 * Upper-cases the NUL-terminated str in place (ASCII letters only);
 * returns str (null for null).
 */
U_CAPI char *U_EXPORT2 T_CString_toUpperCase(char *str);

/**
 * Writes v in radix 2..16 to buffer, most significant digit first, with
 * digits 0-9 then A-F and a NUL; returns the number of characters written
 * without the NUL. Only in radix 10 is v signed (a negative value gets a
 * '-'); in every other radix its bits are read as unsigned, so -255 in
 * radix 16 is "FFFFFF01". buffer needs T_CSTRING_INT32_CAPACITY bytes for
 * any value. A radix outside 2..16 writes an empty string and returns 0.
 */
U_CAPI int32_t U_EXPORT2 T_CString_integerToString(char *buffer, int32_t v, int32_t radix);

/** T_CString_integerToString for a 64-bit value; buffer needs T_CSTRING_INT64_CAPACITY bytes. */
U_CAPI int32_t U_EXPORT2 T_CString_int64ToString(char *buffer, int64_t v, uint32_t radix);

/** strtoul of integerString in radix, as a signed 32-bit result. */
U_CAPI int32_t U_EXPORT2 T_CString_stringToInteger(const char *integerString, int32_t radix);

/**
 * Compares two NUL-terminated strings ignoring the case of ASCII letters.
 * Both null give 0, only str1 null -1, only str2 null 1. A string that ends
 * first is smaller (-1 or 1); otherwise the result is the difference of the
 * first differing lower-cased bytes, as unsigned bytes.
 */
U_CAPI int U_EXPORT2 T_CString_stricmp(const char *str1, const char *str2);

/** T_CString_stricmp over at most n bytes (n of 0 gives 0 for two strings). */
U_CAPI int U_EXPORT2 T_CString_strnicmp(const char *str1, const char *str2, uint32_t n);

/**
 * A copy of the NUL-terminated src (not null) in memory from uprv_malloc,
 * to be released with uprv_free; null when the allocation fails.
 */
U_CAPI char *U_EXPORT2 uprv_strdup(const char *src);

/**
 * With n < 0 the same as uprv_strdup. Otherwise a new block of n + 1 bytes
 * from uprv_malloc holding exactly the first n bytes of src (which must be
 * readable, NUL bytes included) and a NUL; null when the allocation fails.
 */
U_CAPI char *U_EXPORT2 uprv_strndup(const char *src, int32_t n);

/**
 * Writes the digits of i in radix 2..36 (0-9, then A-Z) to buffer as UTF-16,
 * most significant first, padded with leading '0' up to minwidth digits,
 * and a NUL when fewer than capacity units are used. At most capacity
 * units are written: more significant digits that do not fit are dropped
 * and minwidth is limited to capacity. Returns the number of digits (0 for
 * a capacity below 1 or a radix outside 2..36).
 */
U_CAPI int32_t U_EXPORT2 uprv_itou(UChar *buffer, int32_t capacity, uint32_t i, uint32_t radix,
                                   int32_t minwidth);

#endif /* QEL_CSTRING_H */
