// The UTF-16 converters: UTF-16BE, UTF-16LE (each with the version-1 form
// that reads and writes a signature of its own byte order) and UTF-16 with
// signature detection (FE FF or FF FE; big-endian without one; written in
// the platform's byte order with a signature).
//
// To-Unicode states (stateMode): 0 expecting a signature, 1 after its
// first byte, 8 big-endian text, 9 little-endian text. From-Unicode:
// fromUState 1 while a signature is still to be written.
//
// Pending input (pendingToUBytes): 1 byte = half a unit, 2 bytes = a lead
// surrogate waiting for its trail, 3 bytes = a lead and half the next unit.
// When a lead is followed by a unit that is not a trail, only the lead is
// faulty: the bytes of the next unit are given back to the source, and a
// byte that came from an earlier call (it cannot be given back) waits in
// toUState (kGivenBack | byte) until the next call.
#include "conversion/ucnv_builtins.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_ufixed.h"
#include "conversion/ucnv_uwrite.h"
#include "foundation/cmemory.h"

namespace {

constexpr uint32_t kGivenBack = 0x100;
constexpr int32_t kExpectSignature = 0, kSignatureFirstByte = 1, kBigEndian = 8, kLittleEndian = 9;

inline uint32_t versionOf(const UConverter *cnv) { return cnv->options & UCNV_OPTION_VERSION; }

template <bool kBig>
inline UChar unitAt(const uint8_t *p) {
    return kBig ? (UChar)((p[0] << 8) | p[1]) : (UChar)((p[1] << 8) | p[0]);
}

// Text in one byte order, from src (which lies callStart..srcLimit in this call).
template <bool kBig>
void toU16Text(UConverter *cnv, const uint8_t *callStart, const uint8_t *&src, const uint8_t *srcLimit,
               UChar *&target, const UChar *targetLimit, int32_t *&offsets, UErrorCode *err) {
    uint8_t *pend = cnv->pendingToUBytes;
    int32_t len = cnv->pendingToULength;
    if (cnv->toUState & kGivenBack) {
        // Only after an error, whose callback emptied pendingToUBytes.
        pend[0] = (uint8_t)cnv->toUState;
        len = 1;
        cnv->toUState = 0;
    }
    // A unit begun in an earlier call; its output has no index in this one.
    while (len > 0) {
        if (src >= srcLimit) {
            cnv->pendingToULength = (int8_t)len;
            return;
        }
        if (target >= targetLimit) {
            cnv->pendingToULength = (int8_t)len;
            *err = U_BUFFER_OVERFLOW_ERROR;
            return;
        }
        pend[len++] = *src++;
        if (len == 2) {
            UChar c = unitAt<kBig>(pend);
            if (!U16_IS_SURROGATE(c)) {
                qel_unicnv::putUnits(cnv, &c, 1, target, targetLimit, offsets, -1, err);
                len = 0;
            } else if (U16_IS_TRAIL(c)) {
                cnv->pendingToULength = 2;
                *err = U_ILLEGAL_CHAR_FOUND;
                return;
            }
        } else if (len == 4) {
            UChar lead = unitAt<kBig>(pend), trail = unitAt<kBig>(pend + 2);
            cnv->pendingToULength = 0;
            if (U16_IS_TRAIL(trail)) {
                UChar pair[2] = {lead, trail};
                qel_unicnv::putUnits(cnv, pair, 2, target, targetLimit, offsets, -1, err);
                len = 0;
                if (U_FAILURE(*err)) {
                    return;
                }
            } else {
                // Only the lead is faulty; the next unit is converted after the callback.
                int32_t consumed = (int32_t)(src - callStart);
                if (consumed >= 2) {
                    src -= 2;
                } else {
                    src -= consumed;
                    cnv->toUState = kGivenBack | pend[2];
                }
                cnv->pendingToULength = 2;
                *err = U_ILLEGAL_CHAR_FOUND;
                return;
            }
        }
    }
    cnv->pendingToULength = 0;
    if (U_FAILURE(*err)) {
        return;
    }
    while (src < srcLimit) {
        // Runs of BMP units without a bounds check per unit.
        int32_t count = (int32_t)((srcLimit - src) >> 1);
        if (count > targetLimit - target) {
            count = (int32_t)(targetLimit - target);
        }
        if (offsets == nullptr) {
            while (count > 0) {
                UChar c = unitAt<kBig>(src);
                if (U16_IS_SURROGATE(c)) {
                    break;
                }
                *target++ = c;
                src += 2;
                --count;
            }
        } else {
            int32_t idx = (int32_t)(src - callStart);
            while (count > 0) {
                UChar c = unitAt<kBig>(src);
                if (U16_IS_SURROGATE(c)) {
                    break;
                }
                *target++ = c;
                *offsets++ = idx;
                idx += 2;
                src += 2;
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
        int32_t left = (int32_t)(srcLimit - src);
        if (left < 2) {
            pend[0] = *src++;
            cnv->pendingToULength = 1;
            break;
        }
        UChar c = unitAt<kBig>(src);
        int32_t idx = (int32_t)(src - callStart);
        if (U16_IS_LEAD(c)) {
            if (left < 4) {
                // The trail (or part of it) comes in the next call.
                for (int32_t i = 0; i < left; ++i) {
                    pend[i] = src[i];
                }
                cnv->pendingToULength = (int8_t)left;
                src = srcLimit;
                break;
            }
            UChar trail = unitAt<kBig>(src + 2);
            if (U16_IS_TRAIL(trail)) {
                UChar pair[2] = {c, trail};
                src += 4;
                qel_unicnv::putUnits(cnv, pair, 2, target, targetLimit, offsets, idx, err);
                if (U_FAILURE(*err)) {
                    break;
                }
                continue;
            }
        }
        // An unpaired surrogate: its two bytes are the faulty input.
        pend[0] = src[0];
        pend[1] = src[1];
        src += 2;
        cnv->pendingToULength = 2;
        *err = U_ILLEGAL_CHAR_FOUND;
        break;
    }
}

// Reads a signature where one is expected; returns with stateMode 8 or 9
// once the byte order is known, or with both signature bytes pending in state 1.
void readSignature(UConverter *cnv, const uint8_t *callStart, const uint8_t *&src, const uint8_t *srcLimit,
                   UErrorCode *err) {
    UConverterType type = (UConverterType)cnv->sharedData->staticHeader->converterType;
    while (cnv->stateMode < kBigEndian && src < srcLimit) {
        if (cnv->stateMode == kExpectSignature) {
            cnv->pendingToUBytes[0] = *src++;
            cnv->pendingToULength = 1;
            cnv->stateMode = kSignatureFirstByte;
            continue;
        }
        uint8_t b0 = cnv->pendingToUBytes[0], b1 = *src++;
        bool firstByteHere = src - callStart >= 2;
        int32_t found = b0 == 0xfe && b1 == 0xff ? kBigEndian : b0 == 0xff && b1 == 0xfe ? kLittleEndian : -1;
        int32_t own = type == UCNV_UTF16_LittleEndian ? kLittleEndian : kBigEndian;
        if (found >= 0 && (type == UCNV_UTF16 || found == own)) {
            cnv->pendingToULength = 0;
            cnv->stateMode = found;
            return;
        }
        if (found >= 0 || (type == UCNV_UTF16 && versionOf(cnv) == 1)) {
            // The other byte order's signature for UTF-16BE/LE,version=1;
            // no signature at all for UTF-16,version=1.
            cnv->pendingToUBytes[1] = b1;
            cnv->pendingToULength = 2;
            cnv->stateMode = own;
            *err = U_ILLEGAL_ESCAPE_SEQUENCE;
            return;
        }
        // No signature: both bytes are text in the default order.
        cnv->stateMode = own;
        if (firstByteHere) {
            src -= 2;
            cnv->pendingToULength = 0;
        } else {
            src -= 1;  // the first byte stays pending from the earlier call
        }
        return;
    }
}

void toU16(UConverterToUnicodeArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *callStart = (const uint8_t *)args->source;
    const uint8_t *src = callStart, *srcLimit = (const uint8_t *)args->sourceLimit;
    UChar *target = args->target;
    int32_t *offsets = args->offsets;
    if (cnv->stateMode < kBigEndian) {
        readSignature(cnv, callStart, src, srcLimit, err);
    }
    if (U_SUCCESS(*err) && cnv->stateMode >= kBigEndian) {
        if (cnv->stateMode == kBigEndian) {
            toU16Text<true>(cnv, callStart, src, srcLimit, target, args->targetLimit, offsets, err);
        } else {
            toU16Text<false>(cnv, callStart, src, srcLimit, target, args->targetLimit, offsets, err);
        }
    }
    args->source = (const char *)src;
    args->target = target;
    args->offsets = offsets;
}

// One code point, in states 8 and 9 with nothing pending; otherwise the
// to-Unicode function does the work.
UChar32 getNextU16(UConverterToUnicodeArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    if (cnv->stateMode < kBigEndian || cnv->pendingToULength != 0 || (cnv->toUState & kGivenBack)) {
        return UCNV_GET_NEXT_UCHAR_USE_TO_U;
    }
    bool big = cnv->stateMode == kBigEndian;
    const uint8_t *s = (const uint8_t *)args->source, *limit = (const uint8_t *)args->sourceLimit;
    auto unit = [big](const uint8_t *p) { return big ? unitAt<true>(p) : unitAt<false>(p); };
    int32_t left = (int32_t)(limit - s);
    if (left <= 0) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0xffff;
    }
    auto fault = [&](int32_t n, UErrorCode code) {
        uprv_memcpy(cnv->pendingToUBytes, s, n);
        cnv->pendingToULength = (int8_t)n;
        args->source = (const char *)(s + n);
        *err = code;
        return (UChar32)0xffff;
    };
    if (left < 2) {
        return fault(left, U_TRUNCATED_CHAR_FOUND);
    }
    UChar c = unit(s);
    if (!U16_IS_SURROGATE(c)) {
        args->source = (const char *)(s + 2);
        return c;
    }
    if (U16_IS_TRAIL(c)) {
        return fault(2, U_ILLEGAL_CHAR_FOUND);
    }
    if (left < 4) {
        return fault(left, U_TRUNCATED_CHAR_FOUND);
    }
    UChar trail = unit(s + 2);
    if (!U16_IS_TRAIL(trail)) {
        return fault(2, U_ILLEGAL_CHAR_FOUND);
    }
    args->source = (const char *)(s + 4);
    return U16_GET_SUPPLEMENTARY(c, trail);
}

void resetU16(UConverter *cnv, UConverterResetChoice choice) {
    UConverterType type = (UConverterType)cnv->sharedData->staticHeader->converterType;
    bool withSignature = type == UCNV_UTF16 || versionOf(cnv) == 1;
    if (choice <= UCNV_RESET_TO_UNICODE) {
        cnv->toUState = 0;
        cnv->stateMode = withSignature ? kExpectSignature
                         : type == UCNV_UTF16_LittleEndian ? kLittleEndian
                                                           : kBigEndian;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        cnv->fromUState = withSignature ? 1 : 0;
    }
}

void openU16(UConverter *cnv, UConverterLoadArgs *args, UErrorCode *err) {
    (void)args;
    if (versionOf(cnv) > 1) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    resetU16(cnv, UCNV_RESET_BOTH);
}

const char *getNameU16(const UConverter *cnv) {
    if (versionOf(cnv) != 1) {
        return nullptr;
    }
    switch (cnv->sharedData->staticHeader->converterType) {
    case UCNV_UTF16_BigEndian: return "UTF-16BE,version=1";
    case UCNV_UTF16_LittleEndian: return "UTF-16LE,version=1";
    default: return "UTF-16,version=1";
    }
}

constexpr UConverterImpl kUTF16BEImpl =
    qel_unicnv::fixedWidthImpl(UCNV_UTF16_BigEndian, openU16, resetU16, toU16,
                               qel_unicnv::fromUnicodeFixed<2, true>, getNextU16, getNameU16);

constexpr UConverterImpl kUTF16LEImpl =
    qel_unicnv::fixedWidthImpl(UCNV_UTF16_LittleEndian, openU16, resetU16, toU16,
                               qel_unicnv::fromUnicodeFixed<2, false>, getNextU16, getNameU16);

constexpr UConverterImpl kUTF16Impl =
    qel_unicnv::fixedWidthImpl(UCNV_UTF16, openU16, resetU16, toU16,
                               qel_unicnv::fromUnicodeFixedPlatform<2>, getNextU16, getNameU16);

const UConverterStaticData kUTF16BEStatic = {
    UCNV_STATIC_DATA_SIZE, "UTF-16BE", 1200, UCNV_WOB, UCNV_UTF16_BigEndian, 2, 2,
    {0xff, 0xfd, 0, 0}, 2, 0, 0, 0, 0, {0},
};

const UConverterStaticData kUTF16LEStatic = {
    UCNV_STATIC_DATA_SIZE, "UTF-16LE", 1202, UCNV_WOB, UCNV_UTF16_LittleEndian, 2, 2,
    {0xfd, 0xff, 0, 0}, 2, 0, 0, 0, 0, {0},
};

const UConverterStaticData kUTF16Static = {
    UCNV_STATIC_DATA_SIZE, "UTF-16", 1204, UCNV_WOB, UCNV_UTF16, 2, 2,
    {
#if U_IS_BIG_ENDIAN
        0xff, 0xfd, 0, 0
#else
        0xfd, 0xff, 0, 0
#endif
    }, 2, 0, 0, 0, 0, {0},
};

}  // namespace

const UConverterSharedData ucnv_utf16beData = UCNV_BUILTIN_SHARED_DATA(&kUTF16BEStatic, &kUTF16BEImpl);
const UConverterSharedData ucnv_utf16leData = UCNV_BUILTIN_SHARED_DATA(&kUTF16LEStatic, &kUTF16LEImpl);
const UConverterSharedData ucnv_utf16Data = UCNV_BUILTIN_SHARED_DATA(&kUTF16Static, &kUTF16Impl);
