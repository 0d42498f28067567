// The overflow-aware write helpers of converter implementations and the
// shared getUnicodeSet fillers.

#include "conversion/ucnv_cnv.h"

#include "foundation/cmemory.h"

U_CAPI void U_EXPORT2 ucnv_fromUWriteBytes(UConverter *cnv, const char *bytes, int32_t length, char **target,
                                           const char *targetLimit, int32_t **offsets, int32_t sourceIndex,
                                           UErrorCode *pErrorCode) {
    char *t = *target;
    int32_t *o = offsets != nullptr ? *offsets : nullptr;
    if (o == nullptr) {
        while (length > 0 && t < targetLimit) {
            *t++ = *bytes++;
            --length;
        }
    } else {
        while (length > 0 && t < targetLimit) {
            *t++ = *bytes++;
            *o++ = sourceIndex;
            --length;
        }
        *offsets = o;
    }
    *target = t;
    if (length > 0) {
        if (cnv != nullptr) {
            // The overflow buffer has a fixed size; a longer rest cannot be
            // kept, and silently dropping it would lose output.
            int32_t n = length;
            if (n > UCNV_BYTE_OVERFLOW_LENGTH) {
                n = UCNV_BYTE_OVERFLOW_LENGTH;
            }
            uprv_memcpy(cnv->byteOverflow, bytes, n);
            cnv->byteOverflowLength = (int8_t)n;
            if (n < length) {
                *pErrorCode = U_INTERNAL_PROGRAM_ERROR;
                return;
            }
        }
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
}

U_CAPI void U_EXPORT2 ucnv_toUWriteUChars(UConverter *cnv, const UChar *uchars, int32_t length, UChar **target,
                                          const UChar *targetLimit, int32_t **offsets, int32_t sourceIndex,
                                          UErrorCode *pErrorCode) {
    UChar *t = *target;
    int32_t *o = offsets != nullptr ? *offsets : nullptr;
    if (o == nullptr) {
        while (length > 0 && t < targetLimit) {
            *t++ = *uchars++;
            --length;
        }
    } else {
        while (length > 0 && t < targetLimit) {
            *t++ = *uchars++;
            *o++ = sourceIndex;
            --length;
        }
        *offsets = o;
    }
    *target = t;
    if (length > 0) {
        if (cnv != nullptr) {
            int32_t n = length;
            if (n > UCNV_UNIT_OVERFLOW_LENGTH) {
                n = UCNV_UNIT_OVERFLOW_LENGTH;
            }
            uprv_memcpy(cnv->unitOverflow, uchars, n * U_SIZEOF_UCHAR);
            cnv->unitOverflowLength = (int8_t)n;
            if (n < length) {
                *pErrorCode = U_INTERNAL_PROGRAM_ERROR;
                return;
            }
        }
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
}

U_CAPI void U_EXPORT2 ucnv_toUWriteCodePoint(UConverter *cnv, UChar32 c, UChar **target, const UChar *targetLimit,
                                             int32_t **offsets, int32_t sourceIndex, UErrorCode *pErrorCode) {
    UChar *t = *target;
    if (t < targetLimit) {
        if (c <= 0xffff) {
            *t++ = (UChar)c;
            c = U_SENTINEL;
        } else {
            *t++ = U16_LEAD(c);
            c = U16_TRAIL(c);
            if (t < targetLimit) {
                *t++ = (UChar)c;
                c = U_SENTINEL;
            }
        }
        if (offsets != nullptr && *offsets != nullptr) {
            int32_t *o = *offsets;
            *o++ = sourceIndex;
            if ((*target + 1) < t) {
                *o++ = sourceIndex;
            }
            *offsets = o;
        }
    }
    *target = t;
    if (c >= 0) {
        if (cnv != nullptr) {
            int8_t i = 0;
            U16_APPEND_UNSAFE(cnv->unitOverflow, i, c);
            cnv->unitOverflowLength = i;
        }
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
}

U_CAPI void U_EXPORT2 ucnv_getCompleteUnicodeSet(const UConverter *, const USetAdder *sa, UConverterUnicodeSet,
                                                 UErrorCode *) {
    sa->addRange(sa->set, 0, 0x10ffff);
}

U_CAPI void U_EXPORT2 ucnv_getNonSurrogateUnicodeSet(const UConverter *, const USetAdder *sa,
                                                     UConverterUnicodeSet, UErrorCode *) {
    sa->addRange(sa->set, 0, 0xd7ff);
    sa->addRange(sa->set, 0xe000, 0x10ffff);
}
