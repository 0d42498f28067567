// The UTF-32 converters: UTF-32BE, UTF-32LE and UTF-32 with signature
// detection (00 00 FE FF or FF FE 00 00; big-endian without one; written
// in the platform's byte order with a signature).
//
// To-Unicode states (stateMode): 0 while the first bytes may still be a
// signature (they wait in pendingToUBytes), 8 big-endian, 9 little-endian.
// From-Unicode: fromUState 1 while the signature is still to be written.
// A code point is four bytes collected across calls in pendingToUBytes;
// values above U+10FFFF and surrogate code points are illegal.
#include "conversion/ucnv_builtins.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_ufixed.h"
#include "conversion/ucnv_uwrite.h"
#include "foundation/cmemory.h"

namespace {

// Decodes UTF-32 in either byte order to UTF-16 and builds the converter tables for the three
// charset names. The tables share one set of open, reset and decoding functions and differ in
// their from-Unicode function and static data. Opening runs the reset, which picks the starting
// stateMode from the converter type. toU32 first settles the byte order if it is still unknown,
// then runs the loop compiled for that order; pending bytes and stateMode in the converter carry a
// split signature or code point into the next call.
constexpr int32_t kExpectSignature = 0, kBigEndian = 8, kLittleEndian = 9;
const uint8_t kSignatureBE[4] = {0, 0, 0xfe, 0xff}, kSignatureLE[4] = {0xff, 0xfe, 0, 0};

template <bool kBig>
inline UChar32 valueAt(const uint8_t *p) {
    // Each byte is widened to unsigned before shifting, because a byte of 0x80 or more shifted by
    // 24 would not fit a signed int. The result can therefore be negative as a UChar32: FF FF FF
    // FF gives -1.
    return kBig ? (UChar32)(((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3])
                : (UChar32)(((uint32_t)p[3] << 24) | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0]);
}

// The unsigned comparison also rejects values with the top bit set, which are negative as UChar32.
inline bool isScalar(UChar32 c) { return (uint32_t)c <= 0x10ffff && !U_IS_SURROGATE(c); }

template <bool kBig>
void toU32Text(UConverter *cnv, const uint8_t *callStart, const uint8_t *&src, const uint8_t *srcLimit,
               UChar *&target, const UChar *targetLimit, int32_t *&offsets, UErrorCode *err) {
    uint8_t *pend = cnv->pendingToUBytes;
    int32_t len = cnv->pendingToULength;
    // Finishes a split code point before the main loop, which reads whole groups of four straight
    // from the source.
    while (len > 0) {
        // A code point begun in an earlier call (offset -1).
        if (src >= srcLimit) {
            return;
        }
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            return;
        }
        pend[len++] = *src++;
        // The length is stored after every byte, so running out of input or target space at any
        // point leaves a state the next call can resume from.
        cnv->pendingToULength = (int8_t)len;
        if (len == 4) {
            UChar32 c = valueAt<kBig>(pend);
            // On an illegal value the pending length stays 4, which leaves the offending bytes in
            // the converter along with the error.
            if (!isScalar(c)) {
                *err = U_ILLEGAL_CHAR_FOUND;
                return;
            }
            cnv->pendingToULength = 0;
            qel_unicnv::putCodePoint(cnv, c, target, targetLimit, offsets, -1, err);
            if (U_FAILURE(*err)) {
                return;
            }
            len = 0;
        }
    }
    while (src < srcLimit) {
        // The smaller of the whole code points left and the free target units. A BMP code point
        // takes one unit, so the inner loop needs no other limit check: 10 source bytes and 5 free
        // units give a count of 2.
        int32_t count = (int32_t)((srcLimit - src) >> 2);
        if (count > targetLimit - target) {
            count = (int32_t)(targetLimit - target);
        }
        // Offsets count from the start of this call's source, so bytes used above to complete a
        // pending code point are included.
        int32_t idx = (int32_t)(src - callStart);
        while (count > 0) {
            uint32_t c = (uint32_t)valueAt<kBig>(src);
            if (c > 0xffff || U_IS_SURROGATE(c)) {
                break;
            }
            *target++ = (UChar)c;
            if (offsets != nullptr) {
                *offsets++ = idx;
            }
            idx += 4;
            src += 4;
            --count;
        }
        // Tested before the target, so input that ends exactly as the target fills up is not an
        // overflow.
        if (src >= srcLimit) {
            break;
        }
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t left = (int32_t)(srcLimit - src);
        // One to three trailing bytes are kept for the next call, and the source counts as fully
        // consumed.
        if (left < 4) {
            uprv_memcpy(pend, src, left);
            cnv->pendingToULength = (int8_t)left;
            src = srcLimit;
            break;
        }
        // Only supplementary or illegal values get here, since the loop above stops at them with
        // at least four bytes and one free unit left.
        UChar32 c = valueAt<kBig>(src);
        if (!isScalar(c)) {
            uprv_memcpy(pend, src, 4);
            cnv->pendingToULength = 4;
            src += 4;
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        src += 4;
        qel_unicnv::putCodePoint(cnv, c, target, targetLimit, offsets, idx, err);
        if (U_FAILURE(*err)) {
            break;
        }
    }
}

// Collects the first bytes while they may be a signature; a complete one is
// consumed, anything else makes them the start of big-endian text.
void readSignature(UConverter *cnv, const uint8_t *callStart, const uint8_t *&src, const uint8_t *srcLimit) {
    uint8_t *pend = cnv->pendingToUBytes;
    int32_t len = cnv->pendingToULength;
    // If no signature is found, this tells how many pending bytes must survive: those the caller
    // can no longer supply again.
    int32_t before = len;  // bytes that came from earlier calls
    while (src < srcLimit) {
        pend[len++] = *src++;
        // Compares only the bytes collected so far. The two signatures differ in their first byte,
        // so at most one can match.
        bool be = uprv_memcmp(pend, kSignatureBE, len) == 0, le = uprv_memcmp(pend, kSignatureLE, len) == 0;
        if (!be && !le) {
            break;
        }
        if (len == 4) {
            cnv->pendingToULength = 0;
            cnv->stateMode = be ? kBigEndian : kLittleEndian;
            return;
        }
    }
    // The prefix is compared again because a mismatch on the last byte also leaves src at the
    // limit. Empty input passes with its earlier prefix unchanged.
    if (src == srcLimit && len < 4 && (uprv_memcmp(pend, kSignatureBE, len) == 0 ||
                                       uprv_memcmp(pend, kSignatureLE, len) == 0)) {
        cnv->pendingToULength = (int8_t)len;  // still a possible signature
        return;
    }
    // No signature: the bytes of this call go back to the source, those of
    // earlier calls stay pending as the start of the first code point.
    cnv->stateMode = kBigEndian;
    // For example, 00 00 from one call and 00 41 from the next fail at the third byte; src goes
    // back, two bytes stay pending, and toU32Text joins them into U+0041.
    src = callStart;
    cnv->pendingToULength = (int8_t)before;
    (void)len;
}

void toU32(UConverterToUnicodeArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const uint8_t *callStart = (const uint8_t *)args->source;
    const uint8_t *src = callStart, *srcLimit = (const uint8_t *)args->sourceLimit;
    UChar *target = args->target;
    int32_t *offsets = args->offsets;
    // This may set stateMode, so text after the signature is decoded in the same call. If the
    // signature is still incomplete, neither branch below runs.
    if (cnv->stateMode == kExpectSignature) {
        readSignature(cnv, callStart, src, srcLimit);
    }
    if (cnv->stateMode == kBigEndian) {
        toU32Text<true>(cnv, callStart, src, srcLimit, target, args->targetLimit, offsets, err);
    } else if (cnv->stateMode == kLittleEndian) {
        toU32Text<false>(cnv, callStart, src, srcLimit, target, args->targetLimit, offsets, err);
    }
    args->source = (const char *)src;
    args->target = target;
    args->offsets = offsets;
}

UChar32 getNextU32(UConverterToUnicodeArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    // An undecided byte order or a partly read code point is left to toU32, which can handle both;
    // nothing is consumed here.
    if (cnv->stateMode < kBigEndian || cnv->pendingToULength != 0) {
        return UCNV_GET_NEXT_UCHAR_USE_TO_U;
    }
    const uint8_t *s = (const uint8_t *)args->source, *limit = (const uint8_t *)args->sourceLimit;
    int32_t left = (int32_t)(limit - s);
    if (left <= 0) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0xffff;
    }
    int32_t n = left < 4 ? left : 4;
    UChar32 c = 0;
    if (n == 4) {
        c = cnv->stateMode == kBigEndian ? valueAt<true>(s) : valueAt<false>(s);
        if (isScalar(c)) {
            args->source = (const char *)(s + 4);
            return c;
        }
    }
    // Truncated and illegal sequences are both consumed and moved to the pending bytes, so the
    // error comes with the bytes that caused it.
    uprv_memcpy(cnv->pendingToUBytes, s, n);
    cnv->pendingToULength = (int8_t)n;
    args->source = (const char *)(s + n);
    *err = n < 4 ? U_TRUNCATED_CHAR_FOUND : U_ILLEGAL_CHAR_FOUND;
    return 0xffff;
}

void resetU32(UConverter *cnv, UConverterResetChoice choice) {
    UConverterType type = (UConverterType)cnv->sharedData->staticHeader->converterType;
    // UCNV_RESET_BOTH is the lowest choice, so it passes this test and the one below, and both
    // directions are reset.
    if (choice <= UCNV_RESET_TO_UNICODE) {
        cnv->stateMode = type == UCNV_UTF32 ? kExpectSignature
                         : type == UCNV_UTF32_LittleEndian ? kLittleEndian
                                                           : kBigEndian;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        cnv->fromUState = type == UCNV_UTF32 ? 1 : 0;
    }
}

void openU32(UConverter *cnv, UConverterLoadArgs *args, UErrorCode *err) {
    (void)args;
    (void)err;
    resetU32(cnv, UCNV_RESET_BOTH);
}

constexpr UConverterImpl kUTF32BEImpl =
    qel_unicnv::fixedWidthImpl(UCNV_UTF32_BigEndian, openU32, resetU32, toU32,
                               qel_unicnv::fromUnicodeFixed<4, true>, getNextU32, nullptr);

constexpr UConverterImpl kUTF32LEImpl =
    qel_unicnv::fixedWidthImpl(UCNV_UTF32_LittleEndian, openU32, resetU32, toU32,
                               qel_unicnv::fromUnicodeFixed<4, false>, getNextU32, nullptr);

constexpr UConverterImpl kUTF32Impl =
    qel_unicnv::fixedWidthImpl(UCNV_UTF32, openU32, resetU32, toU32,
                               qel_unicnv::fromUnicodeFixedPlatform<4>, getNextU32, nullptr);

// The substitution bytes are U+FFFD, stored in the byte order this converter writes.
const UConverterStaticData kUTF32BEStatic = {
    UCNV_STATIC_DATA_SIZE, "UTF-32BE", 1232, UCNV_WOB, UCNV_UTF32_BigEndian, 4, 4,
    {0, 0, 0xff, 0xfd}, 4, 0, 0, 0, 0, {0},
};

const UConverterStaticData kUTF32LEStatic = {
    UCNV_STATIC_DATA_SIZE, "UTF-32LE", 1234, UCNV_WOB, UCNV_UTF32_LittleEndian, 4, 4,
    {0xfd, 0xff, 0, 0}, 4, 0, 0, 0, 0, {0},
};

// Output follows the platform's byte order, so the U+FFFD substitution bytes must be chosen to
// match it.
const UConverterStaticData kUTF32Static = {
    UCNV_STATIC_DATA_SIZE, "UTF-32", 1236, UCNV_WOB, UCNV_UTF32, 4, 4,
    {
#if U_IS_BIG_ENDIAN
        0, 0, 0xff, 0xfd
#else
        0xfd, 0xff, 0, 0
#endif
    }, 4, 0, 0, 0, 0, {0},
};

}  // namespace

const UConverterSharedData ucnv_utf32beData = UCNV_BUILTIN_SHARED_DATA(&kUTF32BEStatic, &kUTF32BEImpl);
const UConverterSharedData ucnv_utf32leData = UCNV_BUILTIN_SHARED_DATA(&kUTF32LEStatic, &kUTF32LEImpl);
const UConverterSharedData ucnv_utf32Data = UCNV_BUILTIN_SHARED_DATA(&kUTF32Static, &kUTF32Impl);
