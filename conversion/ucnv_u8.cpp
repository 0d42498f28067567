// The UTF-8 converter (shared with CESU-8 for its conversion functions),
// with the direct UTF-8 to UTF-8 path of ucnv_convertEx.

#include "conversion/ucnv_u8.h"

#include <string.h>

#include "conversion/ucnv_ascii.h"
#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_builtins.h"

namespace {

// Sequence length by lead byte; 0 for trail bytes and FE, FF. The five-
// and six-byte forms are collected whole and then rejected, so that a
// faulty sequence is reported as one piece.
const int8_t bytesFromUTF8[256] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 0, 0,
};

// Subtracted after value = value * 64 + byte over a whole sequence: the
// lead and trail marker bits (modulo 2^32).
const uint32_t offsetsFromUTF8[7] = {0, 0, 0x3080, 0xE2080, 0x3C82080, 0xFA082080, 0x82082080};

// The shortest-form rule: the smallest code point of each length; five-
// and six-byte forms are never legal.
const uint32_t minLegal[7] = {0, 0, 0x80, 0x800, 0x10000, 0xffffffff, 0xffffffff};

inline bool isCESU8(const UConverter *cnv) {
    return cnv->sharedData->staticHeader->converterType == UCNV_CESU8;
}

// The length test comes first in meaning: a stray trail byte has expected 0 but length 1, and a
// sequence cut short has length below expected, so both fail whatever value holds. An overlong
// form fails the minimum: C0 80 adds up to 0x3080, minus 0x3080 gives 0, below the 0x80 required
// of two bytes. With cesu8 set, ED A0 80 passes as the unit D800 and four-byte forms fail.
inline bool isLegal(uint32_t value, int32_t length, int32_t expected, bool cesu8) {
    return length == expected && value <= 0x10ffff && value >= minLegal[length] &&
           (cesu8 ? length <= 3 : !U_IS_SURROGATE(value));
}

// Writes one code point with its offset; a trail surrogate that does not
// fit goes into the overflow. Returns false on overflow.
inline bool writeCodePoint(UConverter *cnv, uint32_t c, UChar *&target, const UChar *targetLimit,
                           int32_t *&offsets, int32_t sourceIndex, UErrorCode *pErrorCode) {
    // The caller guarantees room for one unit, so the first write needs no check. Just the second
    // unit of a pair can overflow.
    if (c <= 0xffff) {
        *target++ = (UChar)c;
        if (offsets != nullptr) {
            *offsets++ = sourceIndex;
        }
        return true;
    }
    *target++ = U16_LEAD(c);
    if (offsets != nullptr) {
        *offsets++ = sourceIndex;
    }
    // U+1F600 becomes D83D DE00. With one unit of room D83D is written here and DE00 waits in
    // unitOverflow, so the code point counts as consumed and is not converted again.
    if (target < targetLimit) {
        *target++ = U16_TRAIL(c);
        if (offsets != nullptr) {
            *offsets++ = sourceIndex;
        }
        return true;
    }
    cnv->unitOverflow[0] = U16_TRAIL(c);
    cnv->unitOverflowLength = 1;
    *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    return false;
}

// The result of scanSequence. A caller tests truncated first, then passes the other three fields
// to isLegal; value is a code point just when that test succeeds.
struct Sequence {
    int32_t length;    // bytes spanned (collected)
    int32_t expected;  // length by the lead byte
    uint32_t value;    // code point, or the raw accumulated value when truncated
    bool truncated;    // the input ended inside the sequence
};

// The non-ASCII sequence at s: collects trail bytes up to the length its
// lead gives, stopping before a byte that is no trail byte.
inline Sequence scanSequence(const uint8_t *s, const uint8_t *limit) {
    uint32_t value = *s;
    // For a trail byte or FE and FF expected is 0, so the loop does not run and the result spans
    // one byte with a length that isLegal rejects.
    int32_t expected = bytesFromUTF8[value];
    int32_t i = 1;
    while (i < expected) {
        if (s + i >= limit) {
            // The offset is not subtracted here, because a later call goes on shifting further
            // bytes into this raw value and subtracts once at the end.
            return {i, expected, value, true};
        }
        uint8_t b = s[i];
        if (!U8_IS_TRAIL(b)) {
            // The offending byte is left out of the length, so that conversion resumes at it: in
            // E2 41 the faulty piece is E2 and 41 is still read as a letter.
            break;
        }
        // Whole bytes are added, marker bits included, which saves a mask per byte. E2 82 AC adds
        // up to 0xE412C, and subtracting 0xE2080 leaves 0x20AC.
        value = (value << 6) + b;
        ++i;
    }
    // The index is the number of bytes collected, not the number expected. For a sequence cut
    // short the difference has no meaning, and isLegal refuses it by its length.
    return {i, expected, value - offsetsFromUTF8[i], false};
}

// Reads one code point and moves pArgs->source past it. Errors return 0xffff with the code set.
// Unlike the buffer function, an end of input inside a sequence is an error here and not a state
// to resume. It stands in the UTF-8 table alone, hence the fixed false for CESU-8.
UChar32 utf8GetNextUChar(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pArgs->sourceLimit);
    if (source >= sourceLimit) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0xffff;
    }
    if (*source < 0x80) {
        pArgs->source = reinterpret_cast<const char *>(source + 1);
        return *source;
    }
    Sequence q = scanSequence(source, sourceLimit);
    // The bytes are copied before the sequence is judged, but they count as pending only once
    // pendingToULength is set, which the two error branches do.
    memcpy(cnv->pendingToUBytes, source, q.length);
    pArgs->source = reinterpret_cast<const char *>(source + q.length);
    if (q.truncated) {
        cnv->pendingToULength = (int8_t)q.length;
        *pErrorCode = U_TRUNCATED_CHAR_FOUND;
        return 0xffff;
    }
    if (!isLegal(q.value, q.length, q.expected, false)) {
        cnv->pendingToULength = (int8_t)q.length;
        *pErrorCode = U_ILLEGAL_CHAR_FOUND;
        return 0xffff;
    }
    return (UChar32)q.value;
}

// UTF-8 to UTF-8 without the pivot: validates and copies, with the same
// faulty input and partial sequences as the general path reports.
void utf8ToUTF8(UConverterFromUnicodeArgs *pFromUArgs, UConverterToUnicodeArgs *pToUArgs, UErrorCode *pErrorCode) {
    UConverter *utf8 = pToUArgs->converter;
    if (utf8->pendingToULength > 0) {
        // A partial sequence of an earlier call: the general path completes it.
        *pErrorCode = U_USING_DEFAULT_WARNING;
        return;
    }
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pToUArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pToUArgs->sourceLimit);
    uint8_t *target = reinterpret_cast<uint8_t *>(pFromUArgs->target);
    const uint8_t *targetLimit = reinterpret_cast<const uint8_t *>(pFromUArgs->targetLimit);
    while (source < sourceLimit) {
        // Room is tested while input remains, so a target that is exactly filled by the last byte
        // ends without an overflow error.
        if (target >= targetLimit) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        qel_unicnv::copyASCIIBlocks(source, sourceLimit, target, targetLimit);
        // Going back to the loop head lets one place decide: no input left ends normally, a full
        // target with input left is an overflow.
        if (source >= sourceLimit || target >= targetLimit) {
            continue;
        }
        // The block copy may stop in front of ASCII bytes, for example in a short rest, so single
        // ones are copied here.
        if (*source < 0x80) {
            *target++ = *source++;
            continue;
        }
        Sequence q = scanSequence(source, sourceLimit);
        if (q.truncated) {
            memcpy(utf8->pendingToUBytes, source, q.length);
            utf8->pendingToULength = (int8_t)q.length;
            // The raw value and the expected length are stored in the form that
            // ucnv_utf8ToUnicodeWithOffsets picks up when it resumes, so the general path can
            // finish this sequence in the next call.
            utf8->toUState = q.value;
            utf8->stateMode = q.expected;
            source += q.length;
            break;
        }
        if (!isLegal(q.value, q.length, q.expected, false)) {
            memcpy(utf8->pendingToUBytes, source, q.length);
            utf8->pendingToULength = (int8_t)q.length;
            // Source moves past the faulty bytes, which stay in pendingToUBytes for the error
            // handling. The byte that broke the sequence is not among them.
            source += q.length;
            *pErrorCode = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        // Source still points at the lead byte here, so the general path converts the whole
        // character again and loses nothing.
        if (targetLimit - target < q.length) {
            *pErrorCode = U_USING_DEFAULT_WARNING;  // the general path splits it
            break;
        }
        // A legal sequence is already in its shortest form, so its own bytes are the correct
        // output and value is not encoded again.
        memcpy(target, source, q.length);
        source += q.length;
        target += q.length;
    }
    // Both positions are stored on every way out of the loop, errors included, so the caller sees
    // exactly what was consumed and produced.
    pToUArgs->source = reinterpret_cast<const char *>(source);
    pFromUArgs->target = reinterpret_cast<char *>(target);
}

// The to-Unicode and from-Unicode functions each fill two slots, without and with offsets, because
// they test the offsets pointer themselves. The last two slots are the direct paths to and from
// UTF-8, which are the same when both sides are UTF-8.
const UConverterImpl utf8Impl = {
    UCNV_UTF8,
    nullptr,  // load
    nullptr,  // unload
    nullptr,  // open
    nullptr,  // close
    nullptr,  // reset
    ucnv_utf8ToUnicodeWithOffsets,
    ucnv_utf8ToUnicodeWithOffsets,
    ucnv_utf8FromUnicodeWithOffsets,
    ucnv_utf8FromUnicodeWithOffsets,
    utf8GetNextUChar,
    nullptr,  // getStarters
    nullptr,  // getName
    nullptr,  // writeSub
    nullptr,  // safeClone
    ucnv_getNonSurrogateUnicodeSet,
    utf8ToUTF8,
    utf8ToUTF8,
};

// The substitution bytes EF BF BD are U+FFFD, the replacement character, in UTF-8.
const UConverterStaticData utf8StaticData = {
    sizeof(UConverterStaticData), "UTF-8", 1208, UCNV_WOB, UCNV_UTF8, 1, 3, {0xef, 0xbf, 0xbd, 0}, 3, FALSE, FALSE,
    0, 0, {0}};

}  // namespace

// Each round of the loop either starts a sequence or continues one saved in toUState (raw value),
// stateMode (expected length) and pendingToUBytes. A sequence that ends with the input is saved
// again; a faulty one stays in pendingToUBytes with its length and an error.
U_CFUNC_HIDDEN void ucnv_utf8ToUnicodeWithOffsets(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pArgs->sourceLimit);
    UChar *target = pArgs->target;
    const UChar *targetLimit = pArgs->targetLimit;
    int32_t *offsets = pArgs->offsets;
    const bool cesu8 = isCESU8(cnv);
    int32_t sourceIndex = 0;  // index of the next byte within this call

    uint32_t value = 0;
    int32_t expected = 0, length = 0;
    int32_t start = 0;  // index of the current sequence's first byte
    bool resumed = cnv->pendingToULength > 0;
    if (resumed) {
        // The resumed sequence skips the room check inside the loop, so it is made here, before
        // the pending state is cleared. With no input nothing can be written, and the state is
        // simply stored again.
        if (target >= targetLimit && source < sourceLimit) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            return;
        }
        value = cnv->toUState;
        expected = cnv->stateMode;
        length = cnv->pendingToULength;
        cnv->pendingToULength = 0;
    }
    for (;;) {
        if (!resumed) {
            // Runs of ASCII, eight bytes at a time.
            if (offsets == nullptr) {
                // The block copy writes no offsets and does not advance sourceIndex, which is
                // harmless just because sourceIndex serves nothing but the offsets.
                qel_unicnv::copyASCIIBlocks(source, sourceLimit, target, targetLimit);
            }
            if (source >= sourceLimit) {
                break;
            }
            // Checked before the byte is taken, so on overflow the source still points at the
            // unconverted character.
            if (target >= targetLimit) {
                *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
                break;
            }
            uint8_t b = *source++;
            if (b < 0x80) {
                *target++ = b;
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                }
                ++sourceIndex;
                continue;
            }
            start = sourceIndex++;
            value = b;
            expected = bytesFromUTF8[b];
            cnv->pendingToUBytes[0] = b;
            length = 1;
        }
        // A sequence continued from an earlier call counts from index 0.
        resumed = false;
        // With expected 0 or 1 the loop is skipped. A resumed sequence enters with the bytes it
        // already has and collects the rest.
        while (length < expected) {
            if (source >= sourceLimit) {
                cnv->toUState = value;
                cnv->stateMode = expected;
                cnv->pendingToULength = (int8_t)length;
                // The target has room here but the character is unfinished: this is no error, and
                // the jump leaves both loops.
                goto done;
            }
            uint8_t b = *source;
            if (!U8_IS_TRAIL(b)) {
                break;  // not consumed
            }
            cnv->pendingToUBytes[length++] = b;
            value = (value << 6) + b;
            ++source;
            ++sourceIndex;
        }
        value -= offsetsFromUTF8[length];
        if (!isLegal(value, length, expected, cesu8)) {
            cnv->pendingToULength = (int8_t)length;
            *pErrorCode = U_ILLEGAL_CHAR_FOUND;
            // The consumed bytes of the faulty sequence lie behind source and in pendingToUBytes;
            // the next call starts at the byte after them.
            break;
        }
        if (!writeCodePoint(cnv, value, target, targetLimit, offsets, start, pErrorCode)) {
            break;
        }
    }
done:
    pArgs->source = reinterpret_cast<const char *>(source);
    pArgs->target = target;
    pArgs->offsets = offsets;
}

U_CFUNC_HIDDEN void ucnv_utf8FromUnicodeWithOffsets(UConverterFromUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const UChar *source = pArgs->source;
    const UChar *sourceLimit = pArgs->sourceLimit;
    uint8_t *target = reinterpret_cast<uint8_t *>(pArgs->target);
    const uint8_t *targetLimit = reinterpret_cast<const uint8_t *>(pArgs->targetLimit);
    int32_t *offsets = pArgs->offsets;
    const bool cesu8 = isCESU8(cnv);
    int32_t nextSourceIndex = 0;

    // Zero means that no lead is waiting, which works because 0 is no surrogate.
    UChar32 lead = cnv->pendingFromUChar;
    int32_t sourceIndex = 0;
    for (;;) {
        UChar32 c;
        if (lead != 0) {
            // A lead surrogate waits for its trail (UTF-8 only): from an
            // earlier call it counts from index 0.
            if (source >= sourceLimit) {
                // Needed for a lead read in this call, which has been consumed from source but has
                // produced no output yet.
                cnv->pendingFromUChar = lead;
                break;
            }
            // The unit after the lead is not consumed: the lead alone is reported, and that unit
            // is converted afterwards by itself.
            if (!U16_IS_TRAIL(*source)) {
                cnv->pendingFromUChar = lead;
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            // The offset stays at sourceIndex, the index of the lead, or 0 when the lead came from
            // an earlier call.
            c = U16_GET_SUPPLEMENTARY(lead, *source);
            ++source;
            ++nextSourceIndex;
            lead = 0;
            cnv->pendingFromUChar = 0;
        } else {
            if (offsets == nullptr) {
                // Runs of ASCII, four units at a time.
                while (sourceLimit - source >= 4 && targetLimit - target >= 4) {
                    uint64_t units;
                    memcpy(&units, source, 8);
                    // The mask covers bits 7 to 15 of four units at once, so the test passes just
                    // when all four are below 0x80. As it is the same for each unit, the byte
                    // order does not matter; memcpy avoids an aligned read.
                    if ((units & 0xff80ff80ff80ff80ull) != 0) {
                        break;
                    }
                    target[0] = (uint8_t)source[0];
                    target[1] = (uint8_t)source[1];
                    target[2] = (uint8_t)source[2];
                    target[3] = (uint8_t)source[3];
                    source += 4;
                    target += 4;
                }
                // Copies the up to three units left over, or the ASCII units in front of the one
                // that stopped the block loop.
                while (source < sourceLimit && target < targetLimit && *source < 0x80) {
                    *target++ = (uint8_t)*source++;
                }
            }
            if (source >= sourceLimit) {
                break;
            }
            if (target >= targetLimit) {
                *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
                break;
            }
            c = *source++;
            sourceIndex = nextSourceIndex++;
            if (c < 0x80) {
                *target++ = (uint8_t)c;
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                }
                continue;
            }
            // CESU-8 lets surrogates through to the three-byte form below: D83D becomes ED A0 BD.
            if (U16_IS_SURROGATE(c) && !cesu8) {
                if (U16_IS_SURROGATE_LEAD(c)) {
                    // The loop head pairs the lead with the next unit or stores it, so both cases
                    // are handled in one place.
                    lead = c;
                    continue;
                }
                cnv->pendingFromUChar = c;
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                break;
            }
        }
        // Three bytes are asked for even when two would do; a two-byte character at the very end
        // of the buffer just takes the slower way below.
        if (c <= 0xffff && targetLimit - target >= 3) {
            // Room for the whole character: no overflow handling.
            if (c < 0x800) {
                *target++ = (uint8_t)(0xc0 | (c >> 6));
                *target++ = (uint8_t)(0x80 | (c & 0x3f));
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                    *offsets++ = sourceIndex;
                }
            } else {
                *target++ = (uint8_t)(0xe0 | (c >> 12));
                *target++ = (uint8_t)(0x80 | ((c >> 6) & 0x3f));
                *target++ = (uint8_t)(0x80 | (c & 0x3f));
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                    *offsets++ = sourceIndex;
                    *offsets++ = sourceIndex;
                }
            }
            continue;
        }
        // Reached by supplementary code points and near the end of the target. The bytes are built
        // apart so that the write helper can split them between target and overflow. U+1F600 gives
        // F0 9F 98 80.
        char bytes[4];
        int32_t n;
        if (c < 0x800) {
            bytes[0] = (char)(0xc0 | (c >> 6));
            bytes[1] = (char)(0x80 | (c & 0x3f));
            n = 2;
        } else if (c <= 0xffff) {
            bytes[0] = (char)(0xe0 | (c >> 12));
            bytes[1] = (char)(0x80 | ((c >> 6) & 0x3f));
            bytes[2] = (char)(0x80 | (c & 0x3f));
            n = 3;
        } else {
            bytes[0] = (char)(0xf0 | (c >> 18));
            bytes[1] = (char)(0x80 | ((c >> 12) & 0x3f));
            bytes[2] = (char)(0x80 | ((c >> 6) & 0x3f));
            bytes[3] = (char)(0x80 | (c & 0x3f));
            n = 4;
        }
        char *t = reinterpret_cast<char *>(target);
        ucnv_fromUWriteBytes(cnv, bytes, n, &t, reinterpret_cast<const char *>(targetLimit),
                             offsets != nullptr ? &offsets : nullptr, sourceIndex, pErrorCode);
        target = reinterpret_cast<uint8_t *>(t);
        if (U_FAILURE(*pErrorCode)) {
            break;
        }
    }
    pArgs->source = source;
    pArgs->target = reinterpret_cast<char *>(target);
    pArgs->offsets = offsets;
}

U_CFUNC_HIDDEN const UConverterSharedData ucnv_utf8Data = UCNV_BUILTIN_SHARED_DATA(&utf8StaticData, &utf8Impl);
