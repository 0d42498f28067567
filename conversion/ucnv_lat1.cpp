// ISO-8859-1 and US-ASCII: the two ASCII-based single-byte charsets, with
// the direct paths from UTF-8 that ucnv_convertEx takes for them.

#include "conversion/ucnv_ascii.h"
#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_builtins.h"
#include "conversion/ucnv_cnv.h"

namespace {

// ISO-8859-1 to Unicode: every byte is its code point; never an error.
void latin1ToUnicodeWithOffsets(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    // Both to-Unicode slots of latin1Impl use this function, so offsets may be null.
    // pendingToUBytes is not consulted because a byte is a whole character here and nothing can be
    // left over between calls.
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pArgs->source);
    UChar *target = pArgs->target;
    int32_t sourceLength = (int32_t)(reinterpret_cast<const uint8_t *>(pArgs->sourceLimit) - source);
    int32_t targetCapacity = (int32_t)(pArgs->targetLimit - target);
    // One bound covers both buffers, so the copy loops need no further checks. With 20 bytes and
    // room for 30 units, length is 20: the block loop handles 0..15 and the tail loop 16..19.
    int32_t length = sourceLength <= targetCapacity ? sourceLength : targetCapacity;
    int32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        target[i] = source[i];
        target[i + 1] = source[i + 1];
        target[i + 2] = source[i + 2];
        target[i + 3] = source[i + 3];
        target[i + 4] = source[i + 4];
        target[i + 5] = source[i + 5];
        target[i + 6] = source[i + 6];
        target[i + 7] = source[i + 7];
    }
    for (; i < length; ++i) {
        target[i] = source[i];
    }
    // Offsets get their own pass so that the copy loops stay free of a test per byte. Each unit
    // comes from one byte, so the index of the unit is also the index of its source byte.
    if (pArgs->offsets != nullptr) {
        int32_t *offsets = pArgs->offsets;
        for (i = 0; i < length; ++i) {
            offsets[i] = i;
        }
        pArgs->offsets = offsets + length;
    }
    pArgs->source = reinterpret_cast<const char *>(source + length);
    pArgs->target = target + length;
    // An exact fit is no overflow. With 10 bytes and room for 6 units, 6 are converted, source
    // stops at the seventh byte and the caller can go on from there.
    if (length < sourceLength) {
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
}

UChar32 latin1GetNextUChar(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pArgs->source);
    if (source < reinterpret_cast<const uint8_t *>(pArgs->sourceLimit)) {
        // The local pointer still addresses the byte being returned; only the caller's pointer
        // moves on.
        pArgs->source = reinterpret_cast<const char *>(source + 1);
        return *source;
    }
    *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    // The value 0xffff accompanies the error code and is no character; callers must look at the
    // error first.
    return 0xffff;
}

// From Unicode for both charsets: units up to max become one byte; the
// rest is unmappable (a supplementary code point or a BMP unit above max)
// or illegal (an unpaired surrogate). A lead surrogate at the end of the
// input waits for its trail.
void fromUSingleByte(UConverterFromUnicodeArgs *pArgs, UErrorCode *pErrorCode, UChar max) {
    UConverter *cnv = pArgs->converter;
    const UChar *source = pArgs->source;
    const UChar *sourceLimit = pArgs->sourceLimit;
    uint8_t *target = reinterpret_cast<uint8_t *>(pArgs->target);
    const uint8_t *targetLimit = reinterpret_cast<const uint8_t *>(pArgs->targetLimit);
    int32_t *offsets = pArgs->offsets;
    int32_t sourceIndex = 0;

    // A nonzero value on entry is a lead surrogate left by a call whose input ended after it.
    // Completing it yields a supplementary code point, which cannot fit in a byte, so this branch
    // never writes output and leaves target and offsets alone.
    UChar32 cp = cnv->pendingFromUChar;
    if (cp != 0) {
        if (source < sourceLimit) {
            // D83D pending and DE00 here give U+1F600, reported as unmappable with the trail
            // consumed. If the unit is not a trail, only the lead is illegal and the unit stays in
            // the source, to be converted later.
            if (U16_IS_TRAIL(*source)) {
                cp = U16_GET_SUPPLEMENTARY(cp, *source);
                ++source;
                *pErrorCode = U_INVALID_CHAR_FOUND;
            } else {
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
            }
            cnv->pendingFromUChar = cp;
        }
        // With no input at all the lead simply stays pending and no error is set.
        pArgs->source = source;
        return;
    }

    while (source < sourceLimit) {
        // Runs of sixteen mappable units at a time.
        if (offsets == nullptr) {
            // Both buffers must have sixteen places left, which lets the inner loops run without
            // bounds checks.
            while (sourceLimit - source >= 16 && targetLimit - target >= 16) {
                // The OR of the units exceeds max exactly when one of them does, but only because
                // max is a run of one bits (7F or FF). A limit such as 0x9f would break this test:
                // 0x90 | 0x0f is 0x9f, yet 0x80 | 0x7f is 0xff although both units are within the
                // limit.
                UChar all = 0;
                for (int32_t i = 0; i < 16; ++i) {
                    all |= source[i];
                }
                if (all > max) {
                    // Nothing of this block has been written yet. The code below takes one unit,
                    // then the outer loop tries a block again, so the offending unit is reached
                    // step by step.
                    break;
                }
                for (int32_t i = 0; i < 16; ++i) {
                    target[i] = (uint8_t)source[i];
                }
                source += 16;
                target += 16;
            }
            // Without this check, input that ends just as the target fills up would be reported as
            // an overflow below.
            if (source >= sourceLimit) {
                break;
            }
        }
        // Room is checked before a unit is read, so on overflow the unit remains in the source. A
        // full target is therefore reported before an unmappable unit that follows.
        if (target >= targetLimit) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        UChar c = *source++;
        if (c <= max) {
            *target++ = (uint8_t)c;
            if (offsets != nullptr) {
                *offsets++ = sourceIndex;
            }
            // Counting single units is enough, since a surrogate or unmappable unit ends the loop.
            ++sourceIndex;
            continue;
        }
        if (U16_IS_SURROGATE(c)) {
            if (U16_IS_SURROGATE_LEAD(c)) {
                if (source < sourceLimit) {
                    if (U16_IS_TRAIL(*source)) {
                        cp = U16_GET_SUPPLEMENTARY(c, *source);
                        ++source;
                        *pErrorCode = U_INVALID_CHAR_FOUND;
                    } else {
                        cp = c;
                        *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                    }
                } else {
                    cp = c;  // waits for its trail
                }
            } else {
                cp = c;
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
            }
        } else {
            cp = c;
            *pErrorCode = U_INVALID_CHAR_FOUND;
        }
        // This field serves two cases that the error code tells apart: with an error it holds the
        // faulty code point, without one a lead surrogate that the next call picks up.
        cnv->pendingFromUChar = cp;
        break;
    }
    pArgs->source = source;
    pArgs->target = reinterpret_cast<char *>(target);
    pArgs->offsets = offsets;
}

void latin1FromUnicodeWithOffsets(UConverterFromUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    // The limit must agree with the range that latin1GetUnicodeSet reports.
    fromUSingleByte(pArgs, pErrorCode, 0xff);
}

void asciiFromUnicodeWithOffsets(UConverterFromUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    fromUSingleByte(pArgs, pErrorCode, 0x7f);
}

// UTF-8 into ISO-8859-1 without the pivot: ASCII and the two-byte forms
// C2/C3 + trail; anything else goes back to the general path.
void latin1FromUTF8(UConverterFromUnicodeArgs *pFromUArgs, UConverterToUnicodeArgs *pToUArgs,
                    UErrorCode *pErrorCode) {
    UConverter *utf8 = pToUArgs->converter;
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pToUArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pToUArgs->sourceLimit);
    uint8_t *target = reinterpret_cast<uint8_t *>(pFromUArgs->target);
    const uint8_t *targetLimit = reinterpret_cast<const uint8_t *>(pFromUArgs->targetLimit);

    if (utf8->pendingToULength > 0) {
        // The UTF-8 converter's partial sequence, if it is a lead C2/C3
        // whose trail byte is here.
        uint8_t lead = utf8->pendingToUBytes[0];
        // The general path takes over for a longer partial sequence, another lead, a missing trail
        // or no new input. Nothing has been changed by then, so it finds the pending bytes intact.
        if (utf8->pendingToULength == 1 && (lead == 0xc2 || lead == 0xc3) && source < sourceLimit &&
            U8_IS_TRAIL(*source)) {
            // The trail has not been read and the lead is still pending, so a repeated call with
            // more room resumes here.
            if (target >= targetLimit) {
                *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
                return;
            }
            *target++ = (uint8_t)((lead << 6) | (*source++ & 0x3f));
            // These three fields describe the partial sequence together and are cleared together;
            // a leftover value would make the UTF-8 converter believe it is still inside a
            // character.
            utf8->pendingToULength = 0;
            utf8->toUState = 0;
            utf8->stateMode = 0;
        } else {
            *pErrorCode = U_USING_DEFAULT_WARNING;
            return;
        }
    }
    // A last lead byte waits in the UTF-8 converter for its trail bytes.
    const uint8_t *realLimit = sourceLimit;
    // The shortened limit keeps the loop from sending a split character to the general path. For
    // 41 C3 the loop sees only 41, and C3 is stored after it.
    if (source < sourceLimit && U8_IS_LEAD(sourceLimit[-1])) {
        --sourceLimit;
    }
    while (source < sourceLimit) {
        if (target >= targetLimit) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        qel_unicnv::copyASCIIBlocks(source, sourceLimit, target, targetLimit);
        // The loop condition and the target check at its head then decide: used-up input ends
        // without error, even with a full target, while remaining input gives an overflow.
        if (source >= sourceLimit || target >= targetLimit) {
            continue;
        }
        // For C3 A9, C3 << 6 is 30C0, OR 29 gives 30E9, and the cast keeps E9. The length test
        // still matters after the limit was shortened: in C2 C2 the first C2 is now the last byte
        // and goes to the general path.
        uint8_t b = *source;
        if (b < 0x80) {
            *target++ = b;
            ++source;
        } else if ((b == 0xc2 || b == 0xc3) && sourceLimit - source >= 2 && U8_IS_TRAIL(source[1])) {
            *target++ = (uint8_t)((b << 6) | (source[1] & 0x3f));
            source += 2;
        } else {
            *pErrorCode = U_USING_DEFAULT_WARNING;
            break;
        }
    }
    // U_USING_DEFAULT_WARNING counts as success, so it needs its own test. The lead is stored only
    // if everything before it was converted; it needs no room in the target.
    if (U_SUCCESS(*pErrorCode) && *pErrorCode != U_USING_DEFAULT_WARNING && source < realLimit &&
        source == sourceLimit) {
        uint8_t b = *source++;
        utf8->pendingToUBytes[0] = b;
        utf8->toUState = b;
        utf8->pendingToULength = 1;
        // The stored value is the full length of the sequence, lead included: 2 for C3, 3 for E2.
        // A later call with the trail of C2 or C3 finishes the character at the top of this
        // function.
        utf8->stateMode = U8_COUNT_TRAIL_BYTES(b) + 1;
    }
    pToUArgs->source = reinterpret_cast<const char *>(source);
    pFromUArgs->target = reinterpret_cast<char *>(target);
}

void latin1GetUnicodeSet(const UConverter *, const USetAdder *sa, UConverterUnicodeSet, UErrorCode *) {
    sa->addRange(sa->set, 0, 0xff);
}

// US-ASCII to Unicode: bytes 80..FF are illegal.
void asciiToUnicodeWithOffsets(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pArgs->sourceLimit);
    UChar *target = pArgs->target;
    const UChar *targetLimit = pArgs->targetLimit;
    int32_t *offsets = pArgs->offsets;
    int32_t sourceIndex = 0;
    while (source < sourceLimit) {
        // The block copy has no offsets argument, so it is used only when none are wanted;
        // otherwise each byte takes the single step below.
        if (offsets == nullptr) {
            qel_unicnv::copyASCIIBlocks(source, sourceLimit, target, targetLimit);
            if (source >= sourceLimit) {
                break;
            }
        }
        if (target >= targetLimit) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        uint8_t b = *source++;
        if (b >= 0x80) {
            UConverter *cnv = pArgs->converter;
            // The illegal byte is consumed and handed over in pendingToUBytes. For 41 C3 42, one
            // unit is written, C3 is pending and source points to 42.
            cnv->pendingToUBytes[0] = b;
            cnv->pendingToULength = 1;
            *pErrorCode = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        *target++ = b;
        if (offsets != nullptr) {
            *offsets++ = sourceIndex;
        }
        ++sourceIndex;
    }
    pArgs->source = reinterpret_cast<const char *>(source);
    pArgs->target = target;
    pArgs->offsets = offsets;
}

UChar32 asciiGetNextUChar(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pArgs->source);
    if (source >= reinterpret_cast<const uint8_t *>(pArgs->sourceLimit)) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0xffff;
    }
    uint8_t b = *source;
    // The byte is consumed before it is judged, so a call after an illegal byte moves on instead
    // of meeting it again.
    pArgs->source = reinterpret_cast<const char *>(source + 1);
    if (b < 0x80) {
        return b;
    }
    UConverter *cnv = pArgs->converter;
    cnv->pendingToUBytes[0] = b;
    cnv->pendingToULength = 1;
    *pErrorCode = U_ILLEGAL_CHAR_FOUND;
    return 0xffff;
}

// UTF-8 into US-ASCII without the pivot: ASCII only; the first other byte
// goes back to the general path.
void asciiFromUTF8(UConverterFromUnicodeArgs *pFromUArgs, UConverterToUnicodeArgs *pToUArgs,
                   UErrorCode *pErrorCode) {
    // A partial UTF-8 sequence cannot become ASCII, so the general path gets it with all arguments
    // untouched.
    if (pToUArgs->converter->pendingToULength > 0) {
        *pErrorCode = U_USING_DEFAULT_WARNING;
        return;
    }
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pToUArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pToUArgs->sourceLimit);
    uint8_t *target = reinterpret_cast<uint8_t *>(pFromUArgs->target);
    const uint8_t *targetLimit = reinterpret_cast<const uint8_t *>(pFromUArgs->targetLimit);
    while (source < sourceLimit) {
        if (target >= targetLimit) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        qel_unicnv::copyASCIIBlocks(source, sourceLimit, target, targetLimit);
        if (source >= sourceLimit || target >= targetLimit) {
            continue;
        }
        // Source stays on this byte and the output so far is kept, so the general path continues
        // exactly here. A lead byte at the end needs no holding back, unlike in latin1FromUTF8,
        // because it leaves through this branch too.
        if (*source >= 0x80) {
            *pErrorCode = U_USING_DEFAULT_WARNING;
            break;
        }
        *target++ = *source++;
    }
    pToUArgs->source = reinterpret_cast<const char *>(source);
    pFromUArgs->target = reinterpret_cast<char *>(target);
}

void asciiGetUnicodeSet(const UConverter *, const USetAdder *sa, UConverterUnicodeSet, UErrorCode *) {
    sa->addRange(sa->set, 0, 0x7f);
}

// The same function fills the slots with and without offsets, which works because it tests offsets
// for null. The entries are positional, so their order must match UConverterImpl.
const UConverterImpl latin1Impl = {
    UCNV_LATIN_1,
    nullptr,  // load
    nullptr,  // unload
    nullptr,  // open
    nullptr,  // close
    nullptr,  // reset
    latin1ToUnicodeWithOffsets,
    latin1ToUnicodeWithOffsets,
    latin1FromUnicodeWithOffsets,
    latin1FromUnicodeWithOffsets,
    latin1GetNextUChar,
    nullptr,  // getStarters
    nullptr,  // getName
    nullptr,  // writeSub
    nullptr,  // safeClone
    latin1GetUnicodeSet,
    nullptr,  // toUTF8
    latin1FromUTF8,
};

// The converter type appears here and in latin1Impl; the two must stay equal.
const UConverterStaticData latin1StaticData = {
    sizeof(UConverterStaticData), "ISO-8859-1", 819, UCNV_WOB, UCNV_LATIN_1, 1, 1, {0x1a, 0, 0, 0}, 1, FALSE, FALSE,
    0, 0, {0}};

const UConverterImpl asciiImpl = {
    UCNV_US_ASCII,
    nullptr,  // load
    nullptr,  // unload
    nullptr,  // open
    nullptr,  // close
    nullptr,  // reset
    asciiToUnicodeWithOffsets,
    asciiToUnicodeWithOffsets,
    asciiFromUnicodeWithOffsets,
    asciiFromUnicodeWithOffsets,
    asciiGetNextUChar,
    nullptr,  // getStarters
    nullptr,  // getName
    nullptr,  // writeSub
    nullptr,  // safeClone
    asciiGetUnicodeSet,
    nullptr,  // toUTF8
    asciiFromUTF8,
};

const UConverterStaticData asciiStaticData = {
    sizeof(UConverterStaticData), "US-ASCII", 367, UCNV_WOB, UCNV_US_ASCII, 1, 1, {0x1a, 0, 0, 0}, 1, FALSE, FALSE,
    0, 0, {0}};

}  // namespace

// Each object joins the static data and the function table of one charset; mixing the pairs would
// put one charset's name on the other's conversion.
U_CFUNC_HIDDEN const UConverterSharedData ucnv_latin1Data = UCNV_BUILTIN_SHARED_DATA(&latin1StaticData, &latin1Impl);
U_CFUNC_HIDDEN const UConverterSharedData ucnv_asciiData = UCNV_BUILTIN_SHARED_DATA(&asciiStaticData, &asciiImpl);
