// Output functions of conversion callbacks (qel/ucnv_cb.h): bytes, UTF-16
// through the converter itself, and the substitutions of both directions.

#include "qel/ucnv_cb.h"

#include "conversion/ucnv_cnv.h"
#include "foundation/cmemory.h"

U_CAPI void U_EXPORT2 ucnv_cbFromUWriteBytes(UConverterFromUnicodeArgs *args, const char *source, int32_t length,
                                             int32_t offsetIndex, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    ucnv_fromUWriteBytes(args->converter, source, length, &args->target, args->targetLimit, &args->offsets,
                         offsetIndex, err);
}

U_CAPI void U_EXPORT2 ucnv_cbFromUWriteUChars(UConverterFromUnicodeArgs *args, const UChar **source,
                                              const UChar *sourceLimit, int32_t offsetIndex, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    UConverter *cnv = args->converter;
    char *oldTarget = args->target;
    // A nested conversion with the converter's current state, so that the
    // text gets the shifts it needs; flush stays false because the text is
    // part of the running conversion.
    ucnv_fromUnicode(cnv, &args->target, args->targetLimit, source, sourceLimit, nullptr, FALSE, err);
    if (args->offsets != nullptr) {
        while (oldTarget != args->target) {
            *(args->offsets)++ = offsetIndex;
            ++oldTarget;
        }
    }
    if (*err == U_BUFFER_OVERFLOW_ERROR) {
        // The rest goes behind what the nested call left in the overflow
        // buffer; the buffer's length is cleared meanwhile so that the
        // nested call does not write the overflow onto itself.
        int32_t kept = cnv->byteOverflowLength;
        char *newTarget = cnv->byteOverflow + kept;
        const char *newLimit = cnv->byteOverflow + UCNV_BYTE_OVERFLOW_LENGTH;
        if (newTarget >= newLimit) {
            *err = U_INTERNAL_PROGRAM_ERROR;
            return;
        }
        cnv->byteOverflowLength = 0;
        UErrorCode err2 = U_ZERO_ERROR;
        ucnv_fromUnicode(cnv, &newTarget, newLimit, source, sourceLimit, nullptr, FALSE, &err2);
        int32_t total = (int32_t)(newTarget - cnv->byteOverflow);
        if (err2 == U_BUFFER_OVERFLOW_ERROR || cnv->byteOverflowLength != 0) {
            // The rest does not fit even into the overflow buffer (or the
            // nested call overwrote it with its own overflow).
            cnv->byteOverflowLength = (int8_t)total;
            *err = U_INTERNAL_PROGRAM_ERROR;
            return;
        }
        cnv->byteOverflowLength = (int8_t)total;
        if (U_FAILURE(err2)) {
            *err = err2;
        }
    }
}

U_CAPI void U_EXPORT2 ucnv_cbFromUWriteSub(UConverterFromUnicodeArgs *args, int32_t offsetIndex, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    UConverter *cnv = args->converter;
    if (cnv->substLength == 0) {
        return;
    }
    if (cnv->substLength < 0) {
        // A substitution string of a stateful converter, converted in the
        // current state; it was checked to be convertible when it was set.
        const UChar *s = reinterpret_cast<const UChar *>(cnv->substPtr);
        ucnv_cbFromUWriteUChars(args, &s, s - cnv->substLength, offsetIndex, err);
        return;
    }
    if (cnv->sharedData->impl->writeSub != nullptr) {
        cnv->sharedData->impl->writeSub(args, offsetIndex, err);
    } else if (cnv->substByte1 != 0 && cnv->invalidUnits[0] <= 0xff) {
        ucnv_cbFromUWriteBytes(args, reinterpret_cast<const char *>(&cnv->substByte1), 1, offsetIndex, err);
    } else {
        ucnv_cbFromUWriteBytes(args, reinterpret_cast<const char *>(cnv->substPtr), cnv->substLength,
                               offsetIndex, err);
    }
}

U_CAPI void U_EXPORT2 ucnv_cbToUWriteUChars(UConverterToUnicodeArgs *args, const UChar *source, int32_t length,
                                            int32_t offsetIndex, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    ucnv_toUWriteUChars(args->converter, source, length, &args->target, args->targetLimit, &args->offsets,
                        offsetIndex, err);
}

U_CAPI void U_EXPORT2 ucnv_cbToUWriteSub(UConverterToUnicodeArgs *args, int32_t offsetIndex, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    static const UChar kSub = 0xfffd, kSub1 = 0x1a;
    UConverter *cnv = args->converter;
    // A single faulty byte of a charset with a one-byte substitution is the
    // SUB control, as the charset's own substitution byte would be.
    const UChar *sub = (cnv->invalidBytesLength == 1 && cnv->substByte1 != 0) ? &kSub1 : &kSub;
    ucnv_cbToUWriteUChars(args, sub, 1, offsetIndex, err);
}
