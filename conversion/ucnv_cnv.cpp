// The overflow-aware write helpers of converter implementations and the
// shared getUnicodeSet fillers.

#include "conversion/ucnv_cnv.h"

#include "foundation/cmemory.h"

namespace {

// Writes units with the offset sourceIndex each while there is room; the
// rest goes to the converter's overflow buffer of that side with
// U_BUFFER_OVERFLOW_ERROR. The overflow buffer has a fixed size: a longer
// rest cannot be kept, and silently dropping it would lose output.
template <typename Unit, int32_t kOverflowCapacity>
void writeUnits(Unit *overflow, int8_t *overflowLength, const Unit *units, int32_t length, Unit **target,
                const Unit *targetLimit, int32_t **offsets, int32_t sourceIndex, UErrorCode *pErrorCode) {
    Unit *t = *target;
    int32_t *o = offsets != nullptr ? *offsets : nullptr;
    // One null test picks the loop, so the variant without offsets does not have to check for them
    // on each unit.
    if (o == nullptr) {
        while (length > 0 && t < targetLimit) {
            *t++ = *units++;
            --length;
        }
    } else {
        while (length > 0 && t < targetLimit) {
            *t++ = *units++;
            *o++ = sourceIndex;
            --length;
        }
        *offsets = o;
    }
    *target = t;
    // The loops have advanced units and reduced length, so both now describe the rest that found
    // no room in the target.
    if (length > 0) {
        // Without a converter there is nowhere to keep the rest; the overflow is still reported
        // below.
        if (overflow != nullptr) {
            int32_t n = length;
            if (n > kOverflowCapacity) {
                n = kOverflowCapacity;
            }
            // The copy starts at the front of the overflow buffer, so anything still held there is
            // replaced along with its count.
            uprv_memcpy(overflow, units, n * sizeof(Unit));
            *overflowLength = (int8_t)n;
            // A cut-off rest returns here so that the final U_BUFFER_OVERFLOW_ERROR does not hide
            // the harder error.
            if (n < length) {
                *pErrorCode = U_INTERNAL_PROGRAM_ERROR;
                return;
            }
        }
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
}

}  // namespace

U_CAPI void U_EXPORT2 ucnv_fromUWriteBytes(UConverter *cnv, const char *bytes, int32_t length, char **target,
                                           const char *targetLimit, int32_t **offsets, int32_t sourceIndex,
                                           UErrorCode *pErrorCode) {
    writeUnits<char, UCNV_BYTE_OVERFLOW_LENGTH>(cnv != nullptr ? cnv->byteOverflow : nullptr,
                                                cnv != nullptr ? &cnv->byteOverflowLength : nullptr, bytes,
                                                length, target, targetLimit, offsets, sourceIndex, pErrorCode);
}

U_CAPI void U_EXPORT2 ucnv_toUWriteUChars(UConverter *cnv, const UChar *uchars, int32_t length, UChar **target,
                                          const UChar *targetLimit, int32_t **offsets, int32_t sourceIndex,
                                          UErrorCode *pErrorCode) {
    writeUnits<UChar, UCNV_UNIT_OVERFLOW_LENGTH>(cnv != nullptr ? cnv->unitOverflow : nullptr,
                                                 cnv != nullptr ? &cnv->unitOverflowLength : nullptr, uchars,
                                                 length, target, targetLimit, offsets, sourceIndex, pErrorCode);
}

U_CAPI void U_EXPORT2 ucnv_toUWriteCodePoint(UConverter *cnv, UChar32 c, UChar **target, const UChar *targetLimit,
                                             int32_t **offsets, int32_t sourceIndex, UErrorCode *pErrorCode) {
    UChar *t = *target;
    // From here on c stands for what is still unwritten, and U_SENTINEL, which is negative, means
    // nothing is left. With one free place, U+1D11E writes the lead 0xD834 and leaves the trail
    // 0xDD1E in c.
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
            // Two units were written only if t moved by more than one; both then get the same
            // source index.
            if ((*target + 1) < t) {
                *o++ = sourceIndex;
            }
            *offsets = o;
        }
    }
    *target = t;
    // What remains is the whole code point when the target was full at the start, or else the
    // trail surrogate alone.
    if (c >= 0) {
        if (cnv != nullptr) {
            int8_t i = 0;
            // The macro advances i by one for a BMP value or a lone trail and by two for a
            // supplementary code point, so i ends up as the overflow count.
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
    // The gap between the two ranges is 0xD800..0xDFFF, the surrogates.
    sa->addRange(sa->set, 0, 0xd7ff);
    sa->addRange(sa->set, 0xe000, 0x10ffff);
}
