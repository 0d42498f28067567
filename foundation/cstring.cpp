// Byte-string helpers: ASCII case mapping, case-insensitive comparison,
// number formatting and duplication.

#include "foundation/cstring.h"

#include "foundation/cmemory.h"

namespace {

// A digit's index here is its value. The T_CString formatters stop at radix 16, while uprv_itou
// uses the table up to radix 36.
const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Writes the magnitude uval in radix after an optional sign; shared by the
// 32- and 64-bit forms.
int32_t unsignedToString(char *buffer, int32_t length, uint64_t uval, uint32_t radix) {
    char digits[64];  // radix 2 of a 64-bit value is the longest result
    int32_t n = 0;
    // The loop body runs before the test, so the value 0 still yields one digit, "0".
    do {
        digits[n++] = kDigits[uval % radix];
        uval /= radix;
    } while (uval != 0);
    // Division delivers the lowest digit first, so the scratch array is copied out backwards: 10
    // in radix 2 is collected as 0, 1, 0, 1 and written as "1010".
    while (n > 0) {
        buffer[length++] = digits[--n];
    }
    buffer[length] = 0;
    return length;
}

}  // namespace

U_CAPI char U_EXPORT2 uprv_toupper(char c) {
    if ('a' <= c && c <= 'z') {
        c = (char)(c - ('a' - 'A'));
    }
    return c;
}

U_CAPI char U_EXPORT2 uprv_asciitolower(char c) {
    if ('A' <= c && c <= 'Z') {
        c = (char)(c + ('a' - 'A'));
    }
    return c;
}

U_CAPI char U_EXPORT2 uprv_ebcdictolower(char c) {
    // EBCDIC letters come in three runs: A-I, J-R, S-Z; each lower-case
    // letter is 0x40 below its capital.
    uint8_t b = (uint8_t)c;
    // The bytes between the runs are not letters, so one range from 0xc1 to 0xe9 would alter them
    // too. For example, 0xc1 becomes 0x81.
    if ((0xc1 <= b && b <= 0xc9) || (0xd1 <= b && b <= 0xd9) || (0xe2 <= b && b <= 0xe9)) {
        c = (char)(b - 0x40);
    }
    return c;
}

U_CAPI char *U_EXPORT2 T_CString_toLowerCase(char *str) {
    if (str != nullptr) {
        for (char *p = str; *p != 0; ++p) {
            *p = uprv_asciitolower(*p);
        }
    }
    return str;
}

U_CAPI char *U_EXPORT2 T_CString_toUpperCase(char *str) {
    if (str != nullptr) {
        for (char *p = str; *p != 0; ++p) {
            *p = uprv_toupper(*p);
        }
    }
    return str;
}

U_CAPI int32_t U_EXPORT2 T_CString_integerToString(char *buffer, int32_t v, int32_t radix) {
    if (radix < 2 || radix > 16) {
        buffer[0] = 0;
        return 0;
    }
    int32_t length = 0;
    // Narrowing to 32 unsigned bits before the helper widens to 64 keeps a negative value at its
    // own width: -1 in radix 16 gives 8 digits F, not 16.
    uint32_t uval = (uint32_t)v;
    if (v < 0 && radix == 10) {
        buffer[length++] = '-';
        uval = 0u - uval;  // the magnitude, also of INT32_MIN
    }
    return unsignedToString(buffer, length, uval, (uint32_t)radix);
}

U_CAPI int32_t U_EXPORT2 T_CString_int64ToString(char *buffer, int64_t v, uint32_t radix) {
    if (radix < 2 || radix > 16) {
        buffer[0] = 0;
        return 0;
    }
    int32_t length = 0;
    uint64_t uval = (uint64_t)v;
    if (v < 0 && radix == 10) {
        buffer[length++] = '-';
        // The subtraction is done in 64 bits because uval is, so INT64_MIN gives
        // 9223372036854775808 without signed overflow.
        uval = 0u - uval;
    }
    return unsignedToString(buffer, length, uval, radix);
}

U_CAPI int32_t U_EXPORT2 T_CString_stringToInteger(const char *integerString, int32_t radix) {
    char *end;
    // Going through uint32_t keeps the low 32 bits, so "FFFFFF01" in radix 16 reads back as -255.
    // Parsing stops at the first character that is no digit, and end is not looked at.
    return (int32_t)(uint32_t)strtoul(integerString, &end, radix);
}

namespace {

// ASCII case-insensitive comparison of at most n characters, or of the
// whole strings when bounded is false; a null string sorts first.
int compareIgnoringASCIICase(const char *str1, const char *str2, uint32_t n, bool bounded) {
    if (str1 == nullptr) {
        return str2 == nullptr ? 0 : -1;
    }
    if (str2 == nullptr) {
        return 1;
    }
    for (;;) {
        if (bounded) {
            // The count is tested before the bytes are read, so a bounded comparison never touches
            // a byte beyond the first n.
            if (n == 0) {
                return 0;
            }
            --n;
        }
        // Unsigned bytes make values from 0x80 up sort after ASCII even where char is signed.
        uint8_t c1 = (uint8_t)*str1, c2 = (uint8_t)*str2;
        if (c1 == 0) {
            return c2 == 0 ? 0 : -1;
        }
        if (c2 == 0) {
            return 1;
        }
        c1 = (uint8_t)uprv_asciitolower((char)c1);
        c2 = (uint8_t)uprv_asciitolower((char)c2);
        if (c1 != c2) {
            return (int)c1 - (int)c2;
        }
        ++str1;
        ++str2;
    }
}

}  // namespace

U_CAPI int U_EXPORT2 T_CString_stricmp(const char *str1, const char *str2) {
    return compareIgnoringASCIICase(str1, str2, 0, false);
}

U_CAPI int U_EXPORT2 T_CString_strnicmp(const char *str1, const char *str2, uint32_t n) {
    return compareIgnoringASCIICase(str1, str2, n, true);
}

U_CAPI char *U_EXPORT2 uprv_strdup(const char *src) {
    size_t size = strlen(src) + 1;
    char *dup = static_cast<char *>(uprv_malloc(size));
    if (dup != nullptr) {
        uprv_memcpy(dup, src, size);
    }
    return dup;
}

U_CAPI char *U_EXPORT2 uprv_strndup(const char *src, int32_t n) {
    if (n < 0) {
        return uprv_strdup(src);
    }
    // Widening n before adding 1 keeps INT32_MAX from overflowing.
    char *dup = static_cast<char *>(uprv_malloc((size_t)n + 1));
    if (dup != nullptr) {
        uprv_memcpy(dup, src, (size_t)n);
        dup[n] = 0;
    }
    return dup;
}

U_CAPI int32_t U_EXPORT2 uprv_itou(UChar *buffer, int32_t capacity, uint32_t i, uint32_t radix,
                                   int32_t minwidth) {
    if (capacity < 1 || radix < 2 || radix > 36) {
        if (capacity > 0) {
            buffer[0] = 0;
        }
        return 0;
    }
    // Without this limit the padding loop below would write past the buffer.
    if (minwidth > capacity) {
        minwidth = capacity;
    }
    int32_t length = 0;
    // Digits go straight into buffer lowest first, so a full buffer loses the high ones: 12345 in
    // radix 10 with capacity 3 is stored as "543" and reversed to "345".
    do {
        buffer[length++] = (UChar)kDigits[i % radix];
        i /= radix;
    } while (i != 0 && length < capacity);
    // Zeros appended here become leading ones after the reversal: 7 with minwidth 3 is "700", then
    // "007".
    while (length < minwidth) {
        buffer[length++] = u'0';
    }
    // A result that fills the buffer has no NUL, so callers must rely on the returned length.
    if (length < capacity) {
        buffer[length] = 0;
    }
    for (int32_t lo = 0, hi = length - 1; lo < hi; ++lo, --hi) {
        UChar t = buffer[lo];
        buffer[lo] = buffer[hi];
        buffer[hi] = t;
    }
    return length;
}
