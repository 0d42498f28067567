// Output steps shared by the Unicode converters (UTF-16, UTF-32, CESU-8,
// UTF-7): a sequence goes straight into the caller's buffer when it fits
// and through the overflow-aware write helpers otherwise, so the loops
// check the room once per sequence instead of once per byte.
#ifndef QEL_CONVERSION_UCNV_UWRITE_H
#define QEL_CONVERSION_UCNV_UWRITE_H

#include "conversion/ucnv_cnv.h"

namespace qel_unicnv {

// Writes n (1..8) bytes with the offset idx for each; what does not fit
// goes to the converter's byteOverflow with U_BUFFER_OVERFLOW_ERROR.
inline void putBytes(UConverter *cnv, const uint8_t *bytes, int32_t n, char *&target, const char *targetLimit,
                     int32_t *&offsets, int32_t idx, UErrorCode *err) {
    if (targetLimit - target >= n) {
        for (int32_t i = 0; i < n; ++i) {
            *target++ = (char)bytes[i];
        }
        if (offsets != nullptr) {
            for (int32_t i = 0; i < n; ++i) {
                *offsets++ = idx;
            }
        }
    } else {
        ucnv_fromUWriteBytes(cnv, (const char *)bytes, n, &target, targetLimit, &offsets, idx, err);
    }
}

// Writes one or two units with the offset idx; overflow as above into unitOverflow.
inline void putUnits(UConverter *cnv, const UChar *units, int32_t n, UChar *&target, const UChar *targetLimit,
                     int32_t *&offsets, int32_t idx, UErrorCode *err) {
    if (targetLimit - target >= n) {
        for (int32_t i = 0; i < n; ++i) {
            *target++ = units[i];
        }
        if (offsets != nullptr) {
            for (int32_t i = 0; i < n; ++i) {
                *offsets++ = idx;
            }
        }
    } else {
        ucnv_toUWriteUChars(cnv, units, n, &target, targetLimit, &offsets, idx, err);
    }
}

inline void putCodePoint(UConverter *cnv, UChar32 c, UChar *&target, const UChar *targetLimit, int32_t *&offsets,
                         int32_t idx, UErrorCode *err) {
    UChar u[2];
    int32_t n = 1;
    if (c <= 0xffff) {
        u[0] = (UChar)c;
    } else {
        u[0] = U16_LEAD(c);
        u[1] = U16_TRAIL(c);
        n = 2;
    }
    putUnits(cnv, u, n, target, targetLimit, offsets, idx, err);
}

}  // namespace qel_unicnv

#endif
