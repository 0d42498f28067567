// From Unicode for the fixed-width forms, UTF-16 (two bytes a unit, four a
// surrogate pair) and UTF-32 (four bytes a code point), in either byte
// order: one loop for both widths, since they differ only in how many
// bytes a code point takes. A signature (U+FEFF) is written first while
// fromUState is 1; a lead surrogate at the end of the input waits in
// pendingFromUChar for its trail; unpaired surrogates are illegal.
#ifndef QEL_CONVERSION_UCNV_UFIXED_H
#define QEL_CONVERSION_UCNV_UFIXED_H

#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_uwrite.h"

namespace qel_unicnv {

// One value of kWidth bytes (2 or 4) in the byte order kBig.
template <int32_t kWidth, bool kBig>
inline void putFixedValue(uint32_t v, uint8_t *out) {
    for (int32_t i = 0; i < kWidth; ++i) {
        out[kBig ? i : kWidth - 1 - i] = (uint8_t)(v >> (8 * (kWidth - 1 - i)));
    }
}

// The bytes of one code point: kWidth, or four for a UTF-16 surrogate pair.
template <int32_t kWidth, bool kBig>
inline int32_t encodeFixed(UChar32 c, uint8_t *out) {
    if (kWidth == 4 || c <= 0xffff) {
        putFixedValue<kWidth, kBig>((uint32_t)c, out);
        return kWidth;
    }
    putFixedValue<2, kBig>(U16_LEAD(c), out);
    putFixedValue<2, kBig>(U16_TRAIL(c), out + 2);
    return 4;
}

template <int32_t kWidth, bool kBig>
void fromUnicodeFixed(UConverterFromUnicodeArgs *args, UErrorCode *err) {
    static_assert(kWidth == 2 || kWidth == 4, "UTF-16 or UTF-32");
    constexpr int32_t kShift = kWidth == 2 ? 1 : 2;
    UConverter *cnv = args->converter;
    const UChar *const callStart = args->source;
    const UChar *src = callStart, *srcLimit = args->sourceLimit;
    char *target = args->target;
    const char *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;
    uint8_t out[4];
    if (cnv->fromUState == 1 && src < srcLimit) {
        // The signature goes before the first output of a text, never into an empty one.
        int32_t n = encodeFixed<kWidth, kBig>(0xfeff, out);
        cnv->fromUState = 0;
        putBytes(cnv, out, n, target, targetLimit, offsets, -1, err);
    }
    UChar32 lead = cnv->pendingFromUChar;
    if (lead != 0 && src < srcLimit && U_SUCCESS(*err)) {
        if (U16_IS_TRAIL(*src)) {
            int32_t n = encodeFixed<kWidth, kBig>(U16_GET_SUPPLEMENTARY(lead, *src), out);
            ++src;
            cnv->pendingFromUChar = 0;
            putBytes(cnv, out, n, target, targetLimit, offsets, -1, err);
        } else {
            *err = U_ILLEGAL_CHAR_FOUND;
        }
    }
    while (U_SUCCESS(*err) && src < srcLimit) {
        // Runs of BMP units without a bounds check per unit.
        int32_t count = (int32_t)(srcLimit - src);
        if (count > (targetLimit - target) >> kShift) {
            count = (int32_t)((targetLimit - target) >> kShift);
        }
        if (offsets == nullptr) {
            while (count > 0 && !U16_IS_SURROGATE(*src)) {
                putFixedValue<kWidth, kBig>(*src++, (uint8_t *)target);
                target += kWidth;
                --count;
            }
        } else {
            int32_t idx = (int32_t)(src - callStart);
            while (count > 0 && !U16_IS_SURROGATE(*src)) {
                putFixedValue<kWidth, kBig>(*src++, (uint8_t *)target);
                target += kWidth;
                for (int32_t i = 0; i < kWidth; ++i) {
                    offsets[i] = idx;
                }
                offsets += kWidth;
                ++idx;
                --count;
            }
        }
        if (src >= srcLimit) {
            break;
        }
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t idx = (int32_t)(src - callStart);
        UChar c = *src++;
        if (!U16_IS_SURROGATE(c)) {
            // Less room than one unit takes.
            int32_t n = encodeFixed<kWidth, kBig>(c, out);
            putBytes(cnv, out, n, target, targetLimit, offsets, idx, err);
        } else if (U16_IS_LEAD(c)) {
            if (src == srcLimit) {
                cnv->pendingFromUChar = c;  // its trail may come in the next call
            } else if (U16_IS_TRAIL(*src)) {
                int32_t n = encodeFixed<kWidth, kBig>(U16_GET_SUPPLEMENTARY(c, *src), out);
                ++src;
                putBytes(cnv, out, n, target, targetLimit, offsets, idx, err);
            } else {
                cnv->pendingFromUChar = c;
                *err = U_ILLEGAL_CHAR_FOUND;
            }
        } else {
            cnv->pendingFromUChar = c;
            *err = U_ILLEGAL_CHAR_FOUND;
        }
    }
    args->source = src;
    args->target = target;
    args->offsets = offsets;
}

// The form without a byte order in its name writes the platform's.
template <int32_t kWidth>
void fromUnicodeFixedPlatform(UConverterFromUnicodeArgs *args, UErrorCode *err) {
    fromUnicodeFixed<kWidth, U_IS_BIG_ENDIAN != 0>(args, err);
}

// The function table of a UTF-16 or UTF-32 converter: its own open, reset,
// to-Unicode, getNextUChar and getName functions, the shared from-Unicode
// loop in its byte order; every code point but the surrogates.
constexpr UConverterImpl fixedWidthImpl(UConverterType type, UConverterOpen *open, UConverterReset *reset,
                                        UConverterToUnicode *toUnicode, UConverterFromUnicode *fromUnicode,
                                        UConverterGetNextUChar *getNextUChar, UConverterGetName *getName) {
    return {type,
            nullptr, nullptr,  // load, unload
            open, nullptr, reset,
            toUnicode, toUnicode, fromUnicode, fromUnicode,
            getNextUChar,
            nullptr, getName, nullptr, nullptr,  // getStarters, getName, writeSub, safeClone
            ucnv_getNonSurrogateUnicodeSet,
            nullptr, nullptr};  // toUTF8, fromUTF8
}

}  // namespace qel_unicnv

#endif
