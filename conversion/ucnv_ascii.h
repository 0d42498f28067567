// The ASCII fast path shared by the converters whose bytes 00..7F are
// ASCII (UTF-8, ISO-8859-1, US-ASCII): eight bytes are tested at once and
// copied without a check per byte.
#ifndef QEL_CONVERSION_UCNV_ASCII_H
#define QEL_CONVERSION_UCNV_ASCII_H

#include <stdint.h>
#include <string.h>

namespace qel_unicnv {

// Whether eight bytes are all ASCII.
inline bool allASCII8(const uint8_t *p) {
    uint64_t v;
    memcpy(&v, p, 8);
    return (v & 0x8080808080808080ull) == 0;
}

// Copies whole blocks of eight ASCII bytes while both buffers have room for
// one; stops before the first block with another byte. Unit is uint8_t (a
// byte charset or UTF-8 target) or UChar (to Unicode).
template <typename Unit>
inline void copyASCIIBlocks(const uint8_t *&source, const uint8_t *sourceLimit, Unit *&target,
                            const Unit *targetLimit) {
    while (sourceLimit - source >= 8 && targetLimit - target >= 8 && allASCII8(source)) {
        if (sizeof(Unit) == 1) {
            memcpy(target, source, 8);
        } else {
            for (int32_t i = 0; i < 8; ++i) {
                target[i] = source[i];
            }
        }
        source += 8;
        target += 8;
    }
}

}  // namespace qel_unicnv

#endif
