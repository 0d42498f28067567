// The converter API: open, clone, reset and close, the streaming loops of
// both directions with callbacks, offsets, overflow and flushing,
// getNextUChar, charset-to-charset conversion through a pivot, the
// one-shot string functions, substitution and queries.

#include "qel/ucnv.h"

#include <stdint.h>
#include <string.h>

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnvmbcs.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/uinvchar.h"
#include "qel/ucnv_cb.h"
#include "qel/ustring.h"
#include "strings/ustr_imp.h"

namespace {

// Size of the local pivot and output buffers of the one-shot functions.
constexpr int32_t kChunkSize = 1024;

// The pivot is cut to this while a direct UTF-8 path exists, so that the
// conversion returns to the direct path soon after an error or partial
// match; it is large enough for UCNV_EXT_MAX_UCHARS and for the callbacks'
// UCNV_ERROR_BUFFER_LENGTH.
constexpr int32_t kDirectPivotSize = 32;

// The largest address pointer arithmetic can form; a limit there means
// "no limit" to some callers.
inline const char *maxPointer() { return reinterpret_cast<const char *>(UINTPTR_MAX); }

// dest + capacity without wrapping around the address space.
inline const char *pinnedLimit(const char *dest, int32_t capacity) {
    // The room above dest is compared with the capacity in integers, because forming dest +
    // capacity first could already wrap to a low address and put the limit below the start.
    // Callers refuse negative capacities beforehand; the cast to uintptr_t would turn one into a
    // huge value.
    uintptr_t d = reinterpret_cast<uintptr_t>(dest);
    return (UINTPTR_MAX - d) < (uintptr_t)capacity ? maxPointer() : dest + capacity;
}

// The capacity is turned into bytes before the comparison, and a limit that would wrap becomes the
// highest even address, so that its distance from an even dest stays a whole number of units. With
// about 16 bytes left above dest and a capacity of 100, the 200 bytes do not fit and the limit is
// UINTPTR_MAX - 1.
inline const UChar *pinnedLimit(const UChar *dest, int32_t capacity) {
    uintptr_t d = reinterpret_cast<uintptr_t>(dest);
    uintptr_t bytes = (uintptr_t)capacity * U_SIZEOF_UCHAR;
    if ((UINTPTR_MAX - d) < bytes) {
        return reinterpret_cast<const UChar *>((UINTPTR_MAX - 1) & ~(uintptr_t)1);
    }
    return dest + capacity;
}

// Tells the callbacks of the chosen sides of owner about a reset, close or
// clone of subject (the clone, or owner itself). The default substitution
// callbacks keep no state; they hear of it only when always is set.
void tellCallbacks(const UConverter *owner, UConverter *subject, UConverterCallbackReason reason, bool toUnicode,
                   bool fromUnicode, bool always) {
    // Either callback gets the error code freshly zeroed, and its value is dropped afterwards, so
    // a failing callback neither stops the other one nor reaches the caller of reset, close or
    // clone.
    UErrorCode errorCode;
    if (toUnicode && (always || owner->toUCallback != UCNV_TO_U_CALLBACK_SUBSTITUTE)) {
        // There are no buffers here, so a callback has to look at the reason before it touches the
        // pointers in the arguments. The context comes from owner while the converter in the
        // arguments is subject; for a clone the two differ, which lets the callback give the copy
        // a context of its own.
        UConverterToUnicodeArgs toUArgs = {sizeof(UConverterToUnicodeArgs), TRUE, subject, nullptr, nullptr,
                                           nullptr, nullptr, nullptr};
        errorCode = U_ZERO_ERROR;
        owner->toUCallback(owner->toUCallbackContext, &toUArgs, nullptr, 0, reason, &errorCode);
    }
    if (fromUnicode && (always || owner->fromUCallback != UCNV_FROM_U_CALLBACK_SUBSTITUTE)) {
        UConverterFromUnicodeArgs fromUArgs = {sizeof(UConverterFromUnicodeArgs), TRUE, subject, nullptr,
                                               nullptr, nullptr, nullptr, nullptr};
        errorCode = U_ZERO_ERROR;
        owner->fromUCallback(owner->fromUCallbackContext, &fromUArgs, nullptr, 0, 0, reason, &errorCode);
    }
}

// Puts one or both directions back to their start. The tests rely on the order of the enum:
// UCNV_RESET_BOTH must compare below UCNV_RESET_TO_UNICODE and UCNV_RESET_FROM_UNICODE above it,
// so that a full reset passes both. The conversion loops pass callCallback as false when they
// reset after a flushed input; the public reset functions pass true.
void resetConverter(UConverter *cnv, UConverterResetChoice choice, bool callCallback) {
    if (cnv == nullptr) {
        return;
    }
    // The callbacks hear of the reset before the fields are cleared, so they still see the
    // converter as the last call left it.
    if (callCallback) {
        tellCallbacks(cnv, cnv, UCNV_RESET, choice <= UCNV_RESET_TO_UNICODE, choice != UCNV_RESET_TO_UNICODE,
                      false);
    }
    if (choice <= UCNV_RESET_TO_UNICODE) {
        // This side restarts from a value in the shared data, whereas the from-Unicode state
        // restarts from zero. Pending bytes, waiting overflow units and input to be replayed are
        // dropped, so a caller that still wants that output must fetch it before the reset.
        cnv->toUState = cnv->sharedData->initialToUState;
        cnv->stateMode = 0;
        cnv->pendingToULength = 0;
        cnv->invalidBytesLength = 0;
        cnv->unitOverflowLength = 0;
        cnv->matchToULength = 0;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        cnv->fromUState = 0;
        cnv->pendingFromUChar = 0;
        cnv->invalidUnitsLength = 0;
        cnv->byteOverflowLength = 0;
        // -1 means that no first code point of a partial match is stored. Zero would not do, since
        // U+0000 is a code point; ucnv_convertEx looks for a negative value before it takes the
        // direct UTF-8 path.
        cnv->matchFromUFirst = -1;
        cnv->matchFromULength = 0;
    }
    // The type's own reset runs last, on fields that are already cleared, and gets the choice so
    // that it can leave the other direction alone.
    if (cnv->sharedData->impl->reset != nullptr) {
        cnv->sharedData->impl->reset(cnv, choice);
    }
}

// Offsets of new output: the type wrote them relative to the start of its
// call; add the running source index, or mark them unknown (-1) when the
// input they belong to began in an earlier buffer or is not counted.
void updateOffsets(int32_t *offsets, int32_t length, int32_t sourceIndex, int32_t errorInputLength) {
    // With a running index of 10, a relative offset of 3 becomes 13. For the output of a callback
    // the source has already moved past the bad input, so the length of that input is taken off:
    // index 10 and an input of 2 units give 8, where that input began. A difference of 0 leaves
    // the offsets as they were written.
    int32_t delta = sourceIndex >= 0 ? sourceIndex - errorInputLength : -1;
    if (delta > 0) {
        for (int32_t *limit = offsets + length; offsets < limit; ++offsets) {
            // An entry that is already -1 means "unknown" and must not be shifted into something
            // that looks like a real index.
            if (*offsets >= 0) {
                *offsets += delta;
            }
        }
    } else if (delta < 0) {
        for (int32_t *limit = offsets + length; offsets < limit; ++offsets) {
            *offsets = -1;
        }
    }
}

// These are the errors that may go to the from-Unicode callback. Others, such as a full target,
// end convertWithCallback and reach the caller as they are.
bool isFromUCallbackError(UErrorCode err) {
    return err == U_INVALID_CHAR_FOUND || err == U_ILLEGAL_CHAR_FOUND || err == U_TRUNCATED_CHAR_FOUND;
}

// Bytes can carry escape sequences, so this direction has two more errors for the callback than
// the other one.
bool isToUCallbackError(UErrorCode err) {
    return err == U_INVALID_CHAR_FOUND || err == U_ILLEGAL_CHAR_FOUND || err == U_TRUNCATED_CHAR_FOUND ||
           err == U_ILLEGAL_ESCAPE_SEQUENCE || err == U_UNSUPPORTED_ESCAPE_SEQUENCE;
}

// What the streaming loop needs to know of the from-Unicode direction: the
// type's functions, the converter fields of this side, and how its errors
// reach the callback.
struct FromUnicodeSide {
    using Args = UConverterFromUnicodeArgs;
    using SourceUnit = UChar;
    using TargetUnit = char;
    using Convert = UConverterFromUnicode;
    // Replay::start copies the returned units without a check of their number, so this has to
    // cover the largest negative match length that a type can leave behind.
    static constexpr int32_t kReplayCapacity = UCNV_EXT_MAX_UCHARS;
    static constexpr UConverterResetChoice kReset = UCNV_RESET_FROM_UNICODE;

    static Convert *convert(const UConverterImpl *impl) { return impl->fromUnicode; }
    static Convert *convertWithOffsets(const UConverterImpl *impl) { return impl->fromUnicodeWithOffsets; }
    // The sign carries the meaning: a positive length counts stored units of a partial match, a
    // negative one counts units given back to be converted again, and zero means neither. It is
    // returned by reference because Replay::start clears it and the loop stores the rest of an
    // unfinished replay in it.
    static int8_t &matchLength(UConverter *cnv) { return cnv->matchFromULength; }
    static SourceUnit *matchBuffer(UConverter *cnv) { return cnv->matchFromU; }
    // Zero means that nothing is pending, so U+0000 cannot be reported through this field.
    static bool inputPending(const UConverter *cnv) { return cnv->pendingFromUChar != 0; }
    static bool isCallbackError(UErrorCode err) { return isFromUCallbackError(err); }
    static int8_t &overflowLength(UConverter *cnv) { return cnv->byteOverflowLength; }
    static TargetUnit *overflow(UConverter *cnv) { return cnv->byteOverflow; }
    static const SourceUnit *invalidInput(const UConverter *cnv) { return cnv->invalidUnits; }
    static int8_t invalidInputLength(const UConverter *cnv) { return cnv->invalidUnitsLength; }

    // Hands the pending code point to the callback; returns the number of
    // units it stands for, which the offsets of the callback's output count
    // back from.
    static int32_t callCallback(UConverter *cnv, Args *pArgs, UErrorCode *err) {
        // The code point is turned back into UTF-16 units for the callback and for
        // ucnv_getInvalidUChars. U+1F600 gives D83D DE00 and a length of 2; a BMP code point or an
        // unpaired surrogate gives 1.
        UChar32 codePoint = cnv->pendingFromUChar;
        int32_t length = 0;
        U16_APPEND_UNSAFE(cnv->invalidUnits, length, codePoint);
        cnv->invalidUnitsLength = (int8_t)length;
        // Cleared before the call, so that a value the loop finds here afterwards was left by the
        // callback's own work and counts as new pending input.
        cnv->pendingFromUChar = 0;
        // U_INVALID_CHAR_FOUND stands for a proper code point without a mapping; the illegal and
        // the truncated case both arrive as UCNV_ILLEGAL. The error is still set when the callback
        // starts: the callback clears it to let the conversion go on, or leaves it set to stop.
        UConverterCallbackReason reason = *err == U_INVALID_CHAR_FOUND ? UCNV_UNASSIGNED : UCNV_ILLEGAL;
        cnv->fromUCallback(cnv->fromUCallbackContext, pArgs, cnv->invalidUnits, length, codePoint, reason, err);
        return length;
    }
};

// The counterpart for bytes to UChars, with the same member names so that the templates fit both.
// Pending input is an array of bytes with a length here, not a single code point, and a type can
// choose the reason for the callback beforehand in toUReason.
struct ToUnicodeSide {
    using Args = UConverterToUnicodeArgs;
    using SourceUnit = char;
    using TargetUnit = UChar;
    using Convert = UConverterToUnicode;
    static constexpr int32_t kReplayCapacity = UCNV_EXT_MAX_BYTES;
    static constexpr UConverterResetChoice kReset = UCNV_RESET_TO_UNICODE;

    static Convert *convert(const UConverterImpl *impl) { return impl->toUnicode; }
    static Convert *convertWithOffsets(const UConverterImpl *impl) { return impl->toUnicodeWithOffsets; }
    static int8_t &matchLength(UConverter *cnv) { return cnv->matchToULength; }
    static SourceUnit *matchBuffer(UConverter *cnv) { return cnv->matchToU; }
    static bool inputPending(const UConverter *cnv) { return cnv->pendingToULength > 0; }
    static bool isCallbackError(UErrorCode err) { return isToUCallbackError(err); }
    static int8_t &overflowLength(UConverter *cnv) { return cnv->unitOverflowLength; }
    static TargetUnit *overflow(UConverter *cnv) { return cnv->unitOverflow; }
    static const SourceUnit *invalidInput(const UConverter *cnv) { return cnv->invalidBytes; }
    static int8_t invalidInputLength(const UConverter *cnv) { return cnv->invalidBytesLength; }

    static int32_t callCallback(UConverter *cnv, Args *pArgs, UErrorCode *err) {
        // The length is cut to the size of invalidBytes before the copy, so that a longer pending
        // sequence cannot run over the array. The callback and the offsets then work with the cut
        // length too.
        int32_t length = cnv->pendingToULength;
        if (length > (int32_t)sizeof cnv->invalidBytes) {
            length = (int32_t)sizeof cnv->invalidBytes;
        }
        if (length > 0) {
            uprv_memcpy(cnv->invalidBytes, cnv->pendingToUBytes, length);
        }
        cnv->invalidBytesLength = (int8_t)length;
        cnv->pendingToULength = 0;
        // UCNV_ILLEGAL is the resting value of toUReason. A different reason set by the type is
        // passed on as it is; the resting value becomes UCNV_UNASSIGNED when the error says that
        // the bytes are valid but have no mapping. After the call the resting value is put back,
        // or the next error would inherit this reason.
        if (cnv->toUReason == UCNV_ILLEGAL && *err == U_INVALID_CHAR_FOUND) {
            cnv->toUReason = UCNV_UNASSIGNED;
        }
        cnv->toUCallback(cnv->toUCallbackContext, pArgs, cnv->invalidBytes, length, cnv->toUReason, err);
        cnv->toUReason = UCNV_ILLEGAL;
        return length;
    }
};

// Input that the extension matcher gave back (a negative match length)
// becomes the source until it is used up; the caller's buffer waits in
// *saved.
template <typename Side>
struct Replay {
    // The units are copied out of the converter, because its match buffer must be free for a new
    // partial match while they are converted. pArgs points into this array during a replay, so the
    // loop calls finish() before it returns with a replay active.
    typename Side::SourceUnit units[Side::kReplayCapacity];
    const typename Side::SourceUnit *realSource = nullptr, *realSourceLimit = nullptr;
    int32_t realSourceIndex = 0;
    UBool realFlush = FALSE;

    bool active() const { return realSource != nullptr; }

    void start(UConverter *cnv, typename Side::Args *pArgs, int32_t sourceIndex) {
        realSource = pArgs->source;
        realSourceLimit = pArgs->sourceLimit;
        realFlush = pArgs->flush;
        // This index belongs to the caller's buffer, at the place where it resumes after the
        // replay; the caller of start() works out the index of the replayed units for itself.
        realSourceIndex = sourceIndex;
        int8_t &matchLength = Side::matchLength(cnv);
        int32_t length = -matchLength;
        uprv_memcpy(units, Side::matchBuffer(cnv), length * sizeof(typename Side::SourceUnit));
        pArgs->source = units;
        pArgs->sourceLimit = units + length;
        // The replayed units are followed by the rest of the caller's buffer, so flushing is held
        // back; with it set, a type would take the end of the replay for the end of the text.
        pArgs->flush = FALSE;
        // matchLength refers to the field in the converter, so it is cleared after the length and
        // the copy are taken. A negative value seen later then means that input was given back
        // anew.
        matchLength = 0;
    }

    // Back to the caller's buffer; returns its running source index.
    int32_t finish(typename Side::Args *pArgs) {
        pArgs->source = realSource;
        pArgs->sourceLimit = realSourceLimit;
        pArgs->flush = realFlush;
        realSource = nullptr;
        return realSourceIndex;
    }
};

// The streaming loop of either direction: the type's function, callbacks
// for its errors, replays of input that the extension matcher gives back,
// offsets, flushing.
template <typename Side>
void convertWithCallback(typename Side::Args *pArgs, UErrorCode *err) {
    UConverter *cnv = pArgs->converter;
    const UConverterImpl *impl = cnv->sharedData->impl;
    typename Side::Convert *convert;
    int32_t sourceIndex;
    int32_t *offsets = pArgs->offsets;
    // A type without an offsets function still converts when offsets are wanted: the index of -1
    // makes updateOffsets fill the array with -1. When no offsets are wanted, the index is counted
    // from 0 but the loop does not use it for output.
    if (offsets == nullptr) {
        convert = Side::convert(impl);
        sourceIndex = 0;
    } else if (Side::convertWithOffsets(impl) != nullptr) {
        convert = Side::convertWithOffsets(impl);
        sourceIndex = 0;
    } else {
        convert = Side::convert(impl);
        sourceIndex = -1;
    }

    Replay<Side> replay;
    // Input given back in the previous call comes before the new source. It began in an earlier
    // buffer, so its index is unknown; start() keeps the index of the new buffer until the replay
    // is done.
    if (Side::matchLength(cnv) < 0) {
        replay.start(cnv, pArgs, sourceIndex);
        sourceIndex = -1;
    }

    const typename Side::SourceUnit *prevSource = pArgs->source;
    typename Side::TargetUnit *prevTarget = pArgs->target;
    for (;;) {
        UBool converterSawEndOfInput = FALSE;
        // When the function is entered with an error already set, the conversion is skipped and
        // the inner loop goes straight to the callback. ucnv_convertEx and ucnv_getNextUChar use
        // this to have errors of their faster paths handled here.
        if (U_SUCCESS(*err)) {
            prevSource = pArgs->source;
            prevTarget = pArgs->target;
            if (convert != nullptr) {
                convert(pArgs, err);
            } else {
                *err = U_UNSUPPORTED_ERROR;
            }
            // Remembers that this call of the type saw the flush, reached the end of the input and
            // left nothing pending. The end-of-input branch below needs this to know that the type
            // had its chance to write closing output.
            converterSawEndOfInput = U_SUCCESS(*err) && pArgs->flush && pArgs->source == pArgs->sourceLimit &&
                                     !Side::inputPending(cnv);
        }
        bool calledCallback = false;
        int32_t errorInputLength = 0;
        for (;;) {
            // Offsets are settled before the error is looked at, so output written ahead of an
            // error or of an overflow gets its offsets too. This part runs after the conversion
            // and again after a callback, each time for the units between prevTarget and the
            // current target, and moves the offsets on by the same number.
            if (offsets != nullptr) {
                int32_t length = (int32_t)(pArgs->target - prevTarget);
                if (length > 0) {
                    updateOffsets(offsets, length, sourceIndex, errorInputLength);
                    pArgs->offsets = offsets += length;
                }
                // The index moves on by the input consumed since prevSource. An index of -1 stays
                // as it is, since nothing can be counted from an unknown place.
                if (sourceIndex >= 0) {
                    sourceIndex += (int32_t)(pArgs->source - prevSource);
                }
            }
            int8_t matchLength = Side::matchLength(cnv);
            if (matchLength < 0) {
                // The extension matcher gave back input to convert again.
                if (!replay.active()) {
                    replay.start(cnv, pArgs, sourceIndex);
                    // The returned units lie just before the current source: at index 10 with a
                    // match length of -3, the replay counts from 7, while start() has saved 10 for
                    // later. If some of them came from an earlier buffer, the sum is negative and
                    // their offsets are unknown. The local matchLength is used because start() has
                    // cleared the field.
                    if ((sourceIndex += matchLength) < 0) {
                        sourceIndex = -1;
                    }
                } else {
                    *err = U_INTERNAL_PROGRAM_ERROR;
                }
            }
            prevSource = pArgs->source;
            prevTarget = pArgs->target;

            if (U_SUCCESS(*err)) {
                if (pArgs->source < pArgs->sourceLimit) {
                    break;  // convert the rest
                } else if (replay.active()) {
                    // The caller's buffer comes back with its own flush flag and index. The outer
                    // loop then calls the type again even if that buffer is empty, so a flush that
                    // was held back is still carried out.
                    sourceIndex = replay.finish(pArgs);
                    break;
                } else if (pArgs->flush && Side::inputPending(cnv)) {
                    // The input ends inside a character.
                    *err = U_TRUNCATED_CHAR_FOUND;
                    // A callback may already have run in this pass for an earlier error. Clearing
                    // the flag lets the truncated character have a callback of its own instead of
                    // ending the conversion.
                    calledCallback = false;
                } else {
                    if (pArgs->flush) {
                        // This happens, for instance, when a callback has just dealt with the last
                        // character: the type has not yet seen an empty rest with flush set. One
                        // more call lets it write what closes the text; then
                        // converterSawEndOfInput is set and the branch below is reached.
                        if (!converterSawEndOfInput) {
                            break;  // let the type finish (a closing shift)
                        }
                        // After a flush without error the converter is ready for a new text. The
                        // callbacks are not told, since this is the normal end of a conversion and
                        // not a reset asked for by the caller.
                        resetConverter(cnv, Side::kReset, false);
                    }
                    return;
                }
            }

            // An error that is still set after the callback has run ends the conversion, and so
            // does one that callbacks do not handle, such as U_BUFFER_OVERFLOW_ERROR.
            if (calledCallback || !Side::isCallbackError(*err)) {
                if (replay.active()) {
                    // Keep the unconverted part of the replay for the next call.
                    int32_t length = (int32_t)(pArgs->sourceLimit - pArgs->source);
                    if (length > 0) {
                        uprv_memmove(Side::matchBuffer(cnv), pArgs->source,
                                     length * sizeof(typename Side::SourceUnit));
                        Side::matchLength(cnv) = (int8_t)-length;
                    }
                    replay.finish(pArgs);
                }
                return;
            }

            // The number of units handed to the callback is kept for the next pass, where
            // updateOffsets subtracts it for whatever the callback wrote. If the callback cleared
            // the error, that pass also decides whether to convert on or to finish.
            errorInputLength = Side::callCallback(cnv, pArgs, err);
            calledCallback = true;
        }
    }
}

inline void fromUnicodeWithCallback(UConverterFromUnicodeArgs *pArgs, UErrorCode *err) {
    convertWithCallback<FromUnicodeSide>(pArgs, err);
}

inline void toUnicodeWithCallback(UConverterToUnicodeArgs *pArgs, UErrorCode *err) {
    convertWithCallback<ToUnicodeSide>(pArgs, err);
}

// Writes waiting overflow output of one side (offset -1 each); true if the
// target filled first (the rest moves to the front, U_BUFFER_OVERFLOW_ERROR).
template <typename Side>
bool outputOverflow(UConverter *cnv, typename Side::TargetUnit **target,
                    const typename Side::TargetUnit *targetLimit, int32_t **pOffsets, UErrorCode *err) {
    int32_t *offsets = pOffsets != nullptr ? *pOffsets : nullptr;
    typename Side::TargetUnit *t = *target;
    typename Side::TargetUnit *overflow = Side::overflow(cnv);
    int8_t &overflowLength = Side::overflowLength(cnv);
    int32_t length = overflowLength;
    int32_t i = 0;
    while (i < length) {
        // With five waiting units and room for two, two are written, the other three move to the
        // front and the length becomes 3. The target is tested before a unit is written, so
        // overflow that fills it exactly returns false without an error.
        if (t == targetLimit) {
            int32_t j = 0;
            do {
                overflow[j++] = overflow[i++];
            } while (i < length);
            overflowLength = (int8_t)j;
            *target = t;
            if (offsets != nullptr) {
                *pOffsets = offsets;
            }
            *err = U_BUFFER_OVERFLOW_ERROR;
            return true;
        }
        *t++ = overflow[i++];
        if (offsets != nullptr) {
            *offsets++ = -1;
        }
    }
    overflowLength = 0;
    *target = t;
    if (offsets != nullptr) {
        *pOffsets = offsets;
    }
    return false;
}

inline bool outputOverflowFromUnicode(UConverter *cnv, char **target, const char *targetLimit, int32_t **pOffsets,
                                      UErrorCode *err) {
    return outputOverflow<FromUnicodeSide>(cnv, target, targetLimit, pOffsets, err);
}

inline bool outputOverflowToUnicode(UConverter *cnv, UChar **target, const UChar *targetLimit,
                                    int32_t **pOffsets, UErrorCode *err) {
    return outputOverflow<ToUnicodeSide>(cnv, target, targetLimit, pOffsets, err);
}

// The largest distance between two pointers that the int32_t lengths and offsets used here can
// express.
constexpr size_t kMaxSpan = 0x7fffffff;

// A limit at the top of the address space (an odd address) stands for "no
// limit"; lowering a UChar limit by a byte keeps the distance even.
inline void unpinLimit(const char *&) {}
inline void unpinLimit(const UChar *&limit) {
    if (reinterpret_cast<uintptr_t>(limit) == UINTPTR_MAX) {
        limit = reinterpret_cast<const UChar *>(UINTPTR_MAX - 1);
    }
}

// Whether [start, limit) is a buffer the int32_t counts can measure (and,
// for UChars, a whole number of units).
inline bool spanFits(const char *start, const char *limit) { return (size_t)(limit - start) <= kMaxSpan; }
inline bool spanFits(const UChar *start, const UChar *limit) {
    // The distance is taken in bytes through integers, because a difference of UChar pointers
    // would hide an odd number of bytes. The bound of 0x3fffffff units is 0x7ffffffe bytes, so the
    // byte count still fits an int32_t.
    uintptr_t bytes = reinterpret_cast<uintptr_t>(limit) - reinterpret_cast<uintptr_t>(start);
    return bytes <= 2 * (uintptr_t)0x3fffffff && (bytes & 1) == 0;
}

// These overloads and those of terminate() give the templates one name for the char and the UChar
// functions.
inline int32_t stringLength(const char *s) { return (int32_t)uprv_strlen(s); }
inline int32_t stringLength(const UChar *s) { return u_strlen(s); }

inline int32_t terminate(char *dest, int32_t capacity, int32_t length, UErrorCode *pErrorCode) {
    return u_terminateChars(dest, capacity, length, pErrorCode);
}
inline int32_t terminate(UChar *dest, int32_t capacity, int32_t length, UErrorCode *pErrorCode) {
    return u_terminateUChars(dest, capacity, length, pErrorCode);
}

// ucnv_fromUnicode and ucnv_toUnicode: argument checks, waiting overflow
// output, then the streaming loop.
template <typename Side>
void streamConvert(UConverter *cnv, typename Side::TargetUnit **target, const typename Side::TargetUnit *targetLimit,
                   const typename Side::SourceUnit **source, const typename Side::SourceUnit *sourceLimit,
                   int32_t *offsets, UBool flush, UErrorCode *err) {
    // A failure that is already in *err makes the call do nothing, so callers can chain several
    // calls and check the code once at the end.
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr || target == nullptr || source == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    const typename Side::SourceUnit *s = *source;
    typename Side::TargetUnit *t = *target;
    unpinLimit(sourceLimit);
    unpinLimit(targetLimit);
    // Reversed limits and buffers that the counts cannot measure are refused before anything is
    // written, so a rejected call leaves *source and *target where they were.
    if (sourceLimit < s || targetLimit < t || !spanFits(s, sourceLimit) || !spanFits(t, targetLimit)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Output left from an earlier call has to come first, or the units would be out of order. If
    // it fills the target, the source has not been touched and the caller calls again with more
    // room. The offsets are passed by address so that they move on together with the target.
    if (Side::overflowLength(cnv) > 0 && outputOverflow<Side>(cnv, target, targetLimit, &offsets, err)) {
        return;
    }
    // A negative match length is input given back earlier, so such a call must go on even if the
    // new source is empty.
    if (!flush && s == sourceLimit && Side::matchLength(cnv) >= 0) {
        // Nothing to convert and no end of input to finish.
        return;
    }
    typename Side::Args args;
    args.size = sizeof args;
    args.flush = flush;
    args.converter = cnv;
    args.source = s;
    args.sourceLimit = sourceLimit;
    // Read again from *target rather than from t, because the overflow output above may have moved
    // it.
    args.target = *target;
    args.targetLimit = targetLimit;
    args.offsets = offsets;
    convertWithCallback<Side>(&args, err);
    *source = args.source;
    *target = args.target;
}

// ucnv_fromUChars and ucnv_toUChars: the whole string in one flushing call;
// what does not fit goes through a local buffer to count the length needed.
template <typename Side>
int32_t convertString(UConverter *cnv, typename Side::TargetUnit *dest, int32_t destCapacity,
                      const typename Side::SourceUnit *src, int32_t srcLength, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // A length of -1 stands for a NUL-terminated source. dest may be null when the capacity is 0,
    // which is how a caller asks for the length needed.
    if (cnv == nullptr || destCapacity < 0 || (destCapacity > 0 && dest == nullptr) || srcLength < -1 ||
        (srcLength != 0 && src == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // Leftovers of an earlier conversion must not get into this string, so the direction in use is
    // reset and its callback told. The opposite direction keeps its state.
    resetConverter(cnv, Side::kReset, true);
    if (srcLength < 0) {
        srcLength = stringLength(src);
    }
    int32_t destLength = 0;
    if (srcLength > 0) {
        const typename Side::SourceUnit *srcLimit = src + srcLength;
        typename Side::TargetUnit *d = dest;
        const typename Side::TargetUnit *destLimit = pinnedLimit(dest, destCapacity);
        streamConvert<Side>(cnv, &d, destLimit, &src, srcLimit, nullptr, TRUE, pErrorCode);
        destLength = (int32_t)(d - dest);
        // The error is cleared in each round, since streamConvert does nothing on a failure, and
        // src keeps the position reached so far. For an output of 3000 bytes and a capacity of 10,
        // the bytes written at first and the counts of the rounds add up to 3000; what the local
        // buffer receives is counted and thrown away.
        if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR) {
            typename Side::TargetUnit buffer[kChunkSize];
            do {
                *pErrorCode = U_ZERO_ERROR;
                d = buffer;
                streamConvert<Side>(cnv, &d, buffer + kChunkSize, &src, srcLimit, nullptr, TRUE, pErrorCode);
                destLength += (int32_t)(d - buffer);
            } while (*pErrorCode == U_BUFFER_OVERFLOW_ERROR);
        }
    }
    // The full length goes in even when it exceeds the capacity, so that the caller learns how
    // large a buffer to provide.
    return terminate(dest, destCapacity, destLength, pErrorCode);
}

// ucnv_setToUCallBack and ucnv_setFromUCallBack: one side's callback and
// context, the old ones handed back.
template <typename Callback>
void exchangeCallback(UConverter *converter, Callback UConverter::*action, const void *UConverter::*context,
                      Callback newAction, const void *newContext, Callback *oldAction, const void **oldContext,
                      UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    // A null callback is refused, because the loops and tellCallbacks call the stored pointer
    // without a test. A null context is accepted.
    if (converter == nullptr || newAction == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // The old values are read before they are overwritten, so a caller can put them back later
    // with a second exchange. Callback and context are replaced together, since a context has
    // meaning only to the callback it was set with.
    if (oldAction != nullptr) {
        *oldAction = converter->*action;
    }
    converter->*action = newAction;
    if (oldContext != nullptr) {
        *oldContext = converter->*context;
    }
    converter->*context = newContext;
}

template <typename Callback>
void readCallback(const UConverter *converter, Callback UConverter::*action, const void *UConverter::*context,
                  Callback *pAction, const void **pContext) {
    // There is no error code to set here; with a null converter the two outputs are left
    // untouched.
    if (converter == nullptr) {
        return;
    }
    if (pAction != nullptr) {
        *pAction = converter->*action;
    }
    if (pContext != nullptr) {
        *pContext = converter->*context;
    }
}

// ucnv_getInvalidChars and ucnv_getInvalidUChars: the input of one side that
// the last callback was called for.
template <typename Side>
void copyInvalidInput(const UConverter *converter, typename Side::SourceUnit *dest, int8_t *len, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (converter == nullptr || len == nullptr || dest == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // *len is the capacity on entry and the number of units on return. If it is too small, the
    // call fails and leaves it unchanged. A reset of this side sets the stored length to 0, and so
    // does the end of a flushed conversion, so ask from within the callback or before flushing.
    int8_t length = Side::invalidInputLength(converter);
    if (*len < length) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    *len = length;
    if (length > 0) {
        uprv_memcpy(dest, Side::invalidInput(converter), length * sizeof(typename Side::SourceUnit));
    }
}

}  // namespace

/* Opening and closing ------------------------------------------------------- */

U_CAPI UConverter *U_EXPORT2 ucnv_open(const char *name, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    // The null first argument means that the caller provides no memory for the converter;
    // ucnv_convert passes the address of a local object there.
    return ucnv_createConverter(nullptr, name, err);
}

U_CAPI UConverter *U_EXPORT2 ucnv_openU(const UChar *name, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    if (name == nullptr) {
        return ucnv_open(nullptr, err);
    }
    int32_t length = u_strlen(name);
    // A name of exactly the maximum length is refused too, because asciiName also has to hold the
    // terminating NUL, which is copied below as the last of length + 1 units.
    if (length >= UCNV_MAX_CONVERTER_NAME_LENGTH) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // Converter names are invariant characters; any other character cannot
    // name a converter.
    if (!uprv_isInvariantUString(name, length)) {
        *err = U_INVALID_CHAR_FOUND;
        return nullptr;
    }
    char asciiName[UCNV_MAX_CONVERTER_NAME_LENGTH];
    u_UCharsToChars(name, asciiName, length + 1);
    return ucnv_open(asciiName, err);
}

U_CAPI UConverter *U_EXPORT2 ucnv_openCCSID(int32_t codepage, UConverterPlatform platform, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    char myName[UCNV_MAX_CONVERTER_NAME_LENGTH];
    int32_t length = 0;
    // Code page 943 becomes "wob-943" for this platform. For the others the name is just the
    // number, "943", and it is left to the name lookup to find a converter for it.
    if (platform == UCNV_WOB) {
        uprv_strcpy(myName, "wob-");
        length = 4;
    }
    T_CString_integerToString(myName + length, codepage, 10);
    return ucnv_createConverter(nullptr, myName, err);
}

U_CAPI UConverter *U_EXPORT2 ucnv_openPackage(const char *packageName, const char *converterName, UErrorCode *err) {
    return ucnv_createConverterFromPackage(packageName, converterName, err);
}

U_CAPI UConverter *U_EXPORT2 ucnv_safeClone(const UConverter *cnv, void *stackBuffer, int32_t *pBufferSize,
                                            UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (pBufferSize == nullptr || cnv == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const UConverterImpl *impl = cnv->sharedData->impl;
    int32_t bufferSizeNeeded;
    // The type's safeClone is called twice: here without a clone and with a size of 0, to ask how
    // much memory the converter and the type's own state need, and again further down to fill in
    // the copy.
    if (impl->safeClone != nullptr) {
        bufferSizeNeeded = 0;
        impl->safeClone(cnv, nullptr, &bufferSizeNeeded, status);
        if (U_FAILURE(*status)) {
            return nullptr;
        }
    } else {
        bufferSizeNeeded = (int32_t)sizeof(UConverter);
    }
    // A size of 0 or less asks for the size needed. The result is then null although status is no
    // failure, so a caller must not take null alone for an error.
    if (*pBufferSize <= 0) {
        *pBufferSize = bufferSizeNeeded;
        return nullptr;
    }
    // Align the buffer up to 8 bytes; if that leaves no room, it is unused.
    if (stackBuffer != nullptr) {
        // At an address that ends in 5, misalign is 5 and offset is 3: the buffer starts 3 bytes
        // later and a size of 1000 becomes 997. When the offset would use up the whole buffer, a
        // size of 1 makes the test below turn to heap memory.
        uintptr_t misalign = (uintptr_t)stackBuffer & 7;
        if (misalign != 0) {
            int32_t offset = (int32_t)(8 - misalign);
            if (*pBufferSize > offset) {
                *pBufferSize -= offset;
                stackBuffer = static_cast<char *>(stackBuffer) + offset;
            } else {
                *pBufferSize = 1;
            }
        }
    }
    UConverter *localConverter;
    bool allocated = false;
    // A missing or small buffer is no error: the clone goes to the heap instead, and a warning
    // tells the caller so. A warning that status already carries is kept.
    if (stackBuffer == nullptr || *pBufferSize < bufferSizeNeeded) {
        localConverter = static_cast<UConverter *>(uprv_malloc(bufferSizeNeeded));
        if (localConverter == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        allocated = true;
        if (U_SUCCESS(*status) && *status == U_ZERO_ERROR) {
            *status = U_SAFECLONE_ALLOCATED_WARNING;
        }
        *pBufferSize = bufferSizeNeeded;
    } else {
        localConverter = static_cast<UConverter *>(stackBuffer);
    }
    // The whole block is zeroed, including the room for the type's state, and then the common
    // struct is copied over it. Pointers in the copy still refer to what the original owns until
    // the code below replaces them.
    uprv_memset(localConverter, 0, bufferSizeNeeded);
    uprv_memcpy(localConverter, cnv, sizeof(UConverter));
    // The original may itself live in caller memory. If its flags stayed in the copy, ucnv_close
    // would not free a clone that came from the heap.
    localConverter->inCallerMemory = FALSE;
    localConverter->typeStateInCallerMemory = FALSE;
    // A short substitution lives inside the converter itself, so the copied pointer would point
    // into the original and has to be set to the clone's own array. A heap buffer is duplicated,
    // because ucnv_close frees the one it finds and two converters must not share it.
    if (cnv->substPtr == cnv->substInline) {
        localConverter->substPtr = localConverter->substInline;
    } else {
        localConverter->substPtr = static_cast<uint8_t *>(uprv_malloc(UCNV_SUBST_HEAP_SIZE));
        if (localConverter->substPtr == nullptr) {
            if (allocated) {
                uprv_free(localConverter);
            }
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        uprv_memcpy(localConverter->substPtr, cnv->substPtr, UCNV_SUBST_HEAP_SIZE);
    }
    if (impl->safeClone != nullptr) {
        // Nothing outside the clone has been changed up to here: no reference was counted and no
        // callback told. Freeing the substitution buffer and the clone therefore undoes the work.
        if (impl->safeClone(cnv, localConverter, pBufferSize, status) == nullptr || U_FAILURE(*status)) {
            if (U_SUCCESS(*status)) {
                *status = U_MEMORY_ALLOCATION_ERROR;
            }
            if (localConverter->substPtr != localConverter->substInline) {
                uprv_free(localConverter->substPtr);
            }
            if (allocated) {
                uprv_free(localConverter);
            }
            return nullptr;
        }
    }
    // The clone holds its own reference to the shared data, which ucnv_close gives back. It is
    // counted after the last exit on failure, so that no error path has to return it. Built-in
    // data is not counted, here or in ucnv_close.
    if (!ucnv_isBuiltinSharedData(cnv->sharedData)) {
        ucnv_incrementRefCount(cnv->sharedData);
    }
    // Keeps ucnv_close from freeing memory that belongs to the caller. The clone must still be
    // closed, for the sake of its substitution buffer, its reference and the type's state.
    if (!allocated) {
        localConverter->inCallerMemory = TRUE;
    }
    // Tell the callbacks about the clone, whose context they may need to copy.
    tellCallbacks(cnv, localConverter, UCNV_CLONE, true, true, true);
    return localConverter;
}

U_CAPI void U_EXPORT2 ucnv_close(UConverter *converter) {
    // Null is accepted, which ucnv_convert relies on when it cleans up after a failed open.
    if (converter == nullptr) {
        return;
    }
    // The order matters: the callbacks see a complete converter, the type's close runs while the
    // shared data is still held, and the memory of the converter goes last, because the steps
    // before it read its fields.
    tellCallbacks(converter, converter, UCNV_CLOSE, true, true, false);
    if (converter->sharedData->impl->close != nullptr) {
        converter->sharedData->impl->close(converter);
    }
    if (converter->substPtr != nullptr && converter->substPtr != converter->substInline) {
        uprv_free(converter->substPtr);
    }
    if (!ucnv_isBuiltinSharedData(converter->sharedData)) {
        ucnv_unloadSharedDataIfReady(converter->sharedData);
    }
    if (!converter->inCallerMemory) {
        uprv_free(converter);
    }
}

/* State --------------------------------------------------------------------- */

U_CAPI void U_EXPORT2 ucnv_reset(UConverter *converter) { resetConverter(converter, UCNV_RESET_BOTH, true); }

U_CAPI void U_EXPORT2 ucnv_resetToUnicode(UConverter *converter) {
    resetConverter(converter, UCNV_RESET_TO_UNICODE, true);
}

U_CAPI void U_EXPORT2 ucnv_resetFromUnicode(UConverter *converter) {
    resetConverter(converter, UCNV_RESET_FROM_UNICODE, true);
}

/* Conversion ------------------------------------------------------------------ */

U_CAPI void U_EXPORT2 ucnv_fromUnicode(UConverter *cnv, char **target, const char *targetLimit,
                                       const UChar **source, const UChar *sourceLimit, int32_t *offsets,
                                       UBool flush, UErrorCode *err) {
    streamConvert<FromUnicodeSide>(cnv, target, targetLimit, source, sourceLimit, offsets, flush, err);
}

U_CAPI void U_EXPORT2 ucnv_toUnicode(UConverter *cnv, UChar **target, const UChar *targetLimit, const char **source,
                                     const char *sourceLimit, int32_t *offsets, UBool flush, UErrorCode *err) {
    streamConvert<ToUnicodeSide>(cnv, target, targetLimit, source, sourceLimit, offsets, flush, err);
}

U_CAPI int32_t U_EXPORT2 ucnv_fromUChars(UConverter *cnv, char *dest, int32_t destCapacity, const UChar *src,
                                         int32_t srcLength, UErrorCode *pErrorCode) {
    return convertString<FromUnicodeSide>(cnv, dest, destCapacity, src, srcLength, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ucnv_toUChars(UConverter *cnv, UChar *dest, int32_t destCapacity, const char *src,
                                       int32_t srcLength, UErrorCode *pErrorCode) {
    return convertString<ToUnicodeSide>(cnv, dest, destCapacity, src, srcLength, pErrorCode);
}

U_CAPI UChar32 U_EXPORT2 ucnv_getNextUChar(UConverter *cnv, const char **source, const char *sourceLimit,
                                           UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return 0xffff;
    }
    if (cnv == nullptr || source == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0xffff;
    }
    const char *s = *source;
    // The size test keeps the source within what the int32_t counts in the streaming loop can
    // hold.
    if (sourceLimit < s || (size_t)(sourceLimit - s) > kMaxSpan) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0xffff;
    }
    // A negative c means that no unit has been taken yet. It later decides between converting from
    // the source and completing a lead surrogate that came out of the overflow.
    UChar32 c = U_SENTINEL;
    // Output that did not fit earlier comes first.
    if (cnv->unitOverflowLength > 0) {
        // U16_NEXT joins a surrogate pair: from D83D DE00 0041 it takes U+1F600 with i at 2, and
        // 0041 moves to the front as the single unit left. A lead surrogate that has another unit
        // after it was not joined, so it is unpaired and is returned as it is.
        int32_t length = cnv->unitOverflowLength;
        int32_t i = 0;
        U16_NEXT(cnv->unitOverflow, i, length, c);
        cnv->unitOverflowLength = (int8_t)(length - i);
        if (cnv->unitOverflowLength > 0) {
            uprv_memmove(cnv->unitOverflow, cnv->unitOverflow + i, cnv->unitOverflowLength * U_SIZEOF_UCHAR);
        }
        if (!U16_IS_LEAD(c) || i < length) {
            return c;
        }
        // A lead surrogate that was the last unit: its trail is in the input.
    }
    UChar buffer[2];
    UConverterToUnicodeArgs args;
    args.size = sizeof args;
    args.converter = cnv;
    // The source is taken as complete up to sourceLimit, so a character cut off there is treated
    // as truncated and not kept for a later buffer.
    args.flush = TRUE;
    args.offsets = nullptr;
    args.source = s;
    args.sourceLimit = sourceLimit;
    args.target = buffer;
    // Only one of the two units is offered at first, so the general path stops after the first
    // one. The second is opened when that turns out to be a lead surrogate.
    args.targetLimit = buffer + 1;
    int32_t i, length;
    if (c < 0) {
        // The type's own function is tried only when no bytes are pending from an earlier
        // streaming call; with pending bytes the general path has to complete the character first.
        if (cnv->pendingToULength == 0 && cnv->sharedData->impl->getNextUChar != nullptr) {
            c = cnv->sharedData->impl->getNextUChar(&args, err);
            *source = s = args.source;
            // Here the error says that the input ended without giving a character. That is the end
            // of a flushed text, so the side is reset without telling the callback, as the
            // streaming loop does.
            if (*err == U_INDEX_OUTOFBOUNDS_ERROR) {
                resetConverter(cnv, UCNV_RESET_TO_UNICODE, false);
                return 0xffff;
            } else if (U_SUCCESS(*err) && c >= 0) {
                return c;
            }
            // The marker asks for the general path; an error goes to the
            // callback through it.
        }
        // If the type's function left an error, this call begins with the callback; otherwise it
        // begins by converting. Overflow is to be expected with room for a single unit and is no
        // error for the caller, since the surplus waits in unitOverflow.
        toUnicodeWithCallback(&args, err);
        if (*err == U_BUFFER_OVERFLOW_ERROR) {
            *err = U_ZERO_ERROR;
        }
        i = 0;
        length = (int32_t)(args.target - buffer);
    } else {
        // The lead surrogate from the overflow is placed as if it had just been converted, so the
        // code below looks for its trail in the source.
        buffer[0] = (UChar)c;
        args.target = buffer + 1;
        i = 0;
        length = 1;
    }
    if (U_FAILURE(*err)) {
        c = 0xffff;
    } else if (length == 0) {
        // No input, or only state changes.
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        c = 0xffff;
    } else {
        // i counts the units of buffer that the result uses up; whatever lies between i and length
        // is put back at the end.
        c = buffer[0];
        i = 1;
        if (U16_IS_LEAD(c)) {
            UChar c2;
            // Overflow units come before anything that the source would still give, so the trail
            // is looked for there first. If the next unit is no trail, the lead is returned alone
            // and the overflow stays as it is.
            if (cnv->unitOverflowLength > 0) {
                if (U16_IS_TRAIL(c2 = cnv->unitOverflow[0])) {
                    c = U16_GET_SUPPLEMENTARY(c, c2);
                    if (--cnv->unitOverflowLength > 0) {
                        uprv_memmove(cnv->unitOverflow, cnv->unitOverflow + 1,
                                     cnv->unitOverflowLength * U_SIZEOF_UCHAR);
                    }
                }
            } else if (args.source < sourceLimit) {
                // One more unit is converted into buffer[1]. If it is no trail, i stays at 1 and
                // that unit is put back below for the next call.
                args.targetLimit = buffer + 2;
                toUnicodeWithCallback(&args, err);
                if (*err == U_BUFFER_OVERFLOW_ERROR) {
                    *err = U_ZERO_ERROR;
                }
                length = (int32_t)(args.target - buffer);
                if (U_SUCCESS(*err) && length == 2 && U16_IS_TRAIL(c2 = buffer[1])) {
                    c = U16_GET_SUPPLEMENTARY(c, c2);
                    i = 2;
                }
            }
        }
    }
    // Output produced but not returned goes back in front of the overflow.
    if (i < length) {
        // If buffer holds D83D 0041, D83D is returned and delta is 1, so 0041 goes in front of the
        // units already waiting, which move up by one. After a failure i is 0, so output that was
        // already converted is kept for the next call. The size is checked before anything moves,
        // so the array cannot be overrun.
        int32_t delta = length - i;
        int32_t kept = cnv->unitOverflowLength;
        if (kept + delta > UCNV_UNIT_OVERFLOW_LENGTH) {
            *err = U_INTERNAL_PROGRAM_ERROR;
            *source = args.source;
            return 0xffff;
        }
        if (kept > 0) {
            uprv_memmove(cnv->unitOverflow + delta, cnv->unitOverflow, kept * U_SIZEOF_UCHAR);
        }
        cnv->unitOverflowLength = (int8_t)(kept + delta);
        cnv->unitOverflow[0] = buffer[i++];
        if (delta > 1) {
            cnv->unitOverflow[1] = buffer[i];
        }
    }
    *source = args.source;
    return c;
}

U_CAPI void U_EXPORT2 ucnv_convertEx(UConverter *targetCnv, UConverter *sourceCnv, char **target,
                                     const char *targetLimit, const char **source, const char *sourceLimit,
                                     UChar *pivotStart, UChar **pivotSource, UChar **pivotTarget,
                                     const UChar *pivotLimit, UBool reset, UBool flush, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (targetCnv == nullptr || sourceCnv == nullptr || source == nullptr || *source == nullptr ||
        target == nullptr || *target == nullptr || targetLimit == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    const char *s = *source;
    char *t = *target;
    if ((sourceLimit != nullptr && sourceLimit < s) || targetLimit < t) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if ((sourceLimit != nullptr && (size_t)(sourceLimit - s) > kMaxSpan) || (size_t)(targetLimit - t) > kMaxSpan) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // A null sourceLimit stands for a NUL-terminated source, and the limit is then found from its
    // length.
    if (sourceLimit == nullptr) {
        sourceLimit = s + uprv_strlen(s);
    }
    UChar pivotBuffer[kChunkSize];
    UChar *myPivotSource, *myPivotTarget;
    // The pivot pointers are redirected to local variables, so the rest of the function works in
    // the same way with the local buffer and with the caller's.
    if (pivotStart == nullptr) {
        if (!flush) {
            // A local pivot cannot keep content for the next call.
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
        myPivotSource = myPivotTarget = pivotStart = pivotBuffer;
        pivotSource = &myPivotSource;
        pivotTarget = &myPivotTarget;
        pivotLimit = pivotBuffer + kChunkSize;
    } else if (pivotLimit == nullptr || pivotStart >= pivotLimit || pivotSource == nullptr ||
               *pivotSource == nullptr || pivotTarget == nullptr || *pivotTarget == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }

    if (reset) {
        ucnv_resetToUnicode(sourceCnv);
        ucnv_resetFromUnicode(targetCnv);
        *pivotSource = *pivotTarget = pivotStart;
    } else if (targetCnv->byteOverflowLength > 0) {
        // Bytes left from an earlier call go out first. If they fill the target, neither the
        // source nor the pivot has been touched and the next call can take up from there.
        if (outputOverflowFromUnicode(targetCnv, target, targetLimit, nullptr, pErrorCode)) {
            return;
        }
        if (!flush && targetCnv->matchFromULength >= 0 && *pivotSource == *pivotTarget &&
            sourceCnv->unitOverflowLength == 0 && sourceCnv->matchToULength >= 0 && s == sourceLimit) {
            return;  // the overflow is out and there is no new input
        }
    }

    UConverterConvert *convert = nullptr;
    // With UTF-8 on one side, the converter of the other side may have a function that goes
    // between UTF-8 and its own charset without the pivot. If neither does, convert stays null and
    // everything goes through the pivot.
    if (sourceCnv->sharedData->staticHeader->converterType == UCNV_UTF8 &&
        targetCnv->sharedData->impl->fromUTF8 != nullptr) {
        convert = targetCnv->sharedData->impl->fromUTF8;
    } else if (targetCnv->sharedData->staticHeader->converterType == UCNV_UTF8 &&
               sourceCnv->sharedData->impl->toUTF8 != nullptr) {
        convert = sourceCnv->sharedData->impl->toUTF8;
    }
    // A caller's pivot may still hold text beyond the short limit. It is then left at its full
    // size, because toUArgs.target starts at *pivotTarget and must not lie above its limit.
    if (convert != nullptr && (pivotLimit - pivotStart) > kDirectPivotSize &&
        *pivotTarget <= pivotStart + kDirectPivotSize) {
        pivotLimit = pivotStart + kDirectPivotSize;
    }

    UConverterFromUnicodeArgs fromUArgs;
    fromUArgs.size = sizeof fromUArgs;
    fromUArgs.converter = targetCnv;
    // The target side is not flushed yet, even if the caller asked for it. It would otherwise end
    // its text after the first filling of the pivot; the flag is set further down once the source
    // side has delivered everything.
    fromUArgs.flush = FALSE;
    fromUArgs.offsets = nullptr;
    fromUArgs.source = *pivotSource;
    fromUArgs.sourceLimit = *pivotTarget;
    fromUArgs.target = *target;
    fromUArgs.targetLimit = targetLimit;

    UConverterToUnicodeArgs toUArgs;
    toUArgs.size = sizeof toUArgs;
    toUArgs.converter = sourceCnv;
    toUArgs.flush = flush;
    toUArgs.offsets = nullptr;
    toUArgs.source = s;
    toUArgs.sourceLimit = sourceLimit;
    toUArgs.target = *pivotTarget;
    toUArgs.targetLimit = pivotLimit;

    for (;;) {
        // A round empties the pivot into the target and then fills it again from the source. The
        // first half also runs with an empty pivot if there is an error for the target converter's
        // callback, input that its matcher gave back, or the final flush to carry out.
        if (fromUArgs.source < fromUArgs.sourceLimit || U_FAILURE(*pErrorCode) || targetCnv->matchFromULength < 0 ||
            fromUArgs.flush) {
            fromUnicodeWithCallback(&fromUArgs, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                break;  // the pivot keeps what was not converted
            }
        }
        // The pivot has been used up here, so the next filling starts at its beginning with the
        // full room.
        fromUArgs.source = fromUArgs.sourceLimit = pivotStart;
        toUArgs.target = pivotStart;

        if (sourceCnv->unitOverflowLength > 0) {
            // Overflow of the source converter goes through the pivot first.
            if (outputOverflowToUnicode(sourceCnv, &toUArgs.target, pivotLimit, nullptr, pErrorCode)) {
                *pErrorCode = U_ZERO_ERROR;
            }
            // If the pivot filled first, the rest stays in unitOverflow and a later round takes
            // it. The next round converts these units before any new source is read.
            fromUArgs.sourceLimit = toUArgs.target;
            continue;
        }

        // With flush set, an exhausted source is not enough: fromUArgs.flush shows that the target
        // converter has been through its final call, in which it may write closing bytes.
        if (toUArgs.source == sourceLimit && sourceCnv->matchToULength >= 0 && sourceCnv->pendingToULength == 0 &&
            (!flush || fromUArgs.flush)) {
            break;
        }

        // The direct function works on the source bytes, so it must wait while the target's
        // matcher holds the start of a match or the source's matcher holds any input; that text
        // comes first and needs the pivot.
        if (convert != nullptr && targetCnv->matchFromUFirst < 0 && sourceCnv->matchToULength == 0) {
            // The direct function uses this warning as a signal that it wants the general path, so
            // an old one is cleared lest it be taken for an answer.
            if (*pErrorCode == U_USING_DEFAULT_WARNING) {
                *pErrorCode = U_ZERO_ERROR;
            }
            convert(&fromUArgs, &toUArgs, pErrorCode);
            if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR) {
                break;
            } else if (U_FAILURE(*pErrorCode)) {
                // Pending bytes tell whose error it is. With some, the source converter could not
                // read its input; without, the input was read but the target converter could not
                // write it.
                if (sourceCnv->pendingToULength == 0) {
                    // The target side failed: its from-Unicode callback
                    // handles pendingFromUChar through the loop.
                    fromUArgs.source = fromUArgs.sourceLimit = pivotStart + 1;
                    continue;
                }
                // else the source side's callback handles it below.
            } else if (*pErrorCode == U_USING_DEFAULT_WARNING) {
                *pErrorCode = U_ZERO_ERROR;  // the next input needs the general path
            } else {
                // Neither an error nor the warning: the direct function is through with the
                // source. Without flush the call is done, and an incomplete character stays in the
                // source converter for the next one.
                if (!flush) {
                    break;
                }
                // Bytes that are pending at the end of a flushed input are a truncated character.
                // The error set here goes to the source converter's callback through the call
                // below.
                if (sourceCnv->pendingToULength > 0) {
                    *pErrorCode = U_TRUNCATED_CHAR_FOUND;
                } else {
                    // Nothing is pending on either side and the text is complete, so both
                    // directions are reset silently, as the streaming loop would have done.
                    resetConverter(sourceCnv, UCNV_RESET_TO_UNICODE, false);
                    resetConverter(targetCnv, UCNV_RESET_FROM_UNICODE, false);
                    break;
                }
            }
        }

        // The pivot is filled from its start, wherever toUArgs.target stands after the direct
        // function. If an error is set at this point, toUnicodeWithCallback begins with the
        // callback instead of a conversion.
        toUArgs.target = pivotStart;
        toUnicodeWithCallback(&toUArgs, pErrorCode);
        if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR) {
            *pErrorCode = U_ZERO_ERROR;  // the pivot is full
        } else if (U_FAILURE(*pErrorCode) || (!flush && toUArgs.target == pivotStart)) {
            // Units converted before the error stay between pivotStart and this limit, and the
            // caller gets them through *pivotSource and *pivotTarget. Without flush, a round that
            // gave no units also ends here.
            fromUArgs.sourceLimit = toUArgs.target;
            break;
        }
        fromUArgs.source = pivotStart;
        fromUArgs.sourceLimit = toUArgs.target;
        // The last flush is due once the source converter has nothing more to give: no bytes, no
        // input to replay and no overflow units. The next round then calls the target converter
        // with flush set, even if the pivot is empty.
        if (flush && toUArgs.source == sourceLimit && sourceCnv->matchToULength >= 0 &&
            sourceCnv->unitOverflowLength == 0) {
            fromUArgs.flush = TRUE;
        }
    }

    *pivotSource = const_cast<UChar *>(fromUArgs.source);
    *pivotTarget = const_cast<UChar *>(fromUArgs.sourceLimit);
    // An empty pivot is reported at its start, so the next call has its full length to work with.
    if (*pivotSource == *pivotTarget) {
        *pivotSource = *pivotTarget = pivotStart;
    }
    *source = toUArgs.source;
    *target = fromUArgs.target;
    // The NUL is written only when the text is complete, since without flush more output may
    // follow. *target stays in front of it, so the NUL is not counted. A target that is exactly
    // full gives a warning and no error.
    if (flush && U_SUCCESS(*pErrorCode)) {
        if (*target != targetLimit) {
            **target = 0;
            if (*pErrorCode == U_STRING_NOT_TERMINATED_WARNING) {
                *pErrorCode = U_ZERO_ERROR;
            }
        } else {
            *pErrorCode = U_STRING_NOT_TERMINATED_WARNING;
        }
    }
}

namespace {

int32_t internalConvert(UConverter *outConverter, UConverter *inConverter, char *target, int32_t targetCapacity,
                        const char *source, int32_t sourceLength, UErrorCode *pErrorCode) {
    // Empty input gives an empty, terminated result. The source byte is read only when the length
    // is negative, so a length of 0 does not touch the source.
    if (sourceLength == 0 || (sourceLength < 0 && *source == 0)) {
        return u_terminateChars(target, targetCapacity, 0, pErrorCode);
    }
    const char *sourceLimit = sourceLength >= 0 ? source + sourceLength : source + uprv_strlen(source);
    UChar pivotBuffer[kChunkSize];
    // These pointers live across the calls below. Units left in the pivot when the target fills
    // are converted by the next call, which is also why reset is FALSE there. The converters must
    // come in with fresh state, as convertAlgorithmic and ucnv_convert provide.
    UChar *pivot = pivotBuffer, *pivot2 = pivotBuffer;
    int32_t targetLength = 0;
    if (targetCapacity > 0) {
        char *myTarget = target;
        ucnv_convertEx(outConverter, inConverter, &myTarget, pinnedLimit(target, targetCapacity), &source,
                       sourceLimit, pivotBuffer, &pivot, &pivot2, pivotBuffer + kChunkSize, FALSE, TRUE, pErrorCode);
        targetLength = (int32_t)(myTarget - target);
    }
    // With a capacity of 0 the first call is skipped and the counting starts at once. Otherwise it
    // goes on where the target filled: source and the pivot pointers have kept their places, and
    // the rounds just add to targetLength.
    if (*pErrorCode == U_BUFFER_OVERFLOW_ERROR || targetCapacity == 0) {
        char targetBuffer[kChunkSize];
        do {
            *pErrorCode = U_ZERO_ERROR;
            char *myTarget = targetBuffer;
            ucnv_convertEx(outConverter, inConverter, &myTarget, targetBuffer + kChunkSize, &source, sourceLimit,
                           pivotBuffer, &pivot, &pivot2, pivotBuffer + kChunkSize, FALSE, TRUE, pErrorCode);
            targetLength += (int32_t)(myTarget - targetBuffer);
        } while (*pErrorCode == U_BUFFER_OVERFLOW_ERROR);
        // In the counting rounds ucnv_convertEx terminated the local buffer and not the caller's,
        // so the total is judged against the real capacity here. Without those rounds the caller's
        // buffer has already been dealt with, and the length is returned directly.
        return u_terminateChars(target, targetCapacity, targetLength, pErrorCode);
    }
    return targetLength;
}

bool checkConvertArgs(char *target, int32_t targetCapacity, const char *source, int32_t sourceLength,
                      UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    // A null target is allowed with a capacity of 0, to ask for the length. A source length of -1
    // means NUL-terminated.
    if (source == nullptr || sourceLength < -1 || targetCapacity < 0 || (targetCapacity > 0 && target == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

int32_t convertAlgorithmic(bool convertToAlgorithmic, UConverterType algorithmicType, UConverter *cnv,
                           char *target, int32_t targetCapacity, const char *source, int32_t sourceLength,
                           UErrorCode *pErrorCode) {
    if (!checkConvertArgs(target, targetCapacity, source, sourceLength, pErrorCode)) {
        return 0;
    }
    if (cnv == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (sourceLength == 0 || (sourceLength < 0 && *source == 0)) {
        return u_terminateChars(target, targetCapacity, 0, pErrorCode);
    }
    UConverter algoConverterStatic;
    UConverter *algoConverter =
        ucnv_createAlgorithmicConverter(&algoConverterStatic, algorithmicType, "", 0, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }
    int32_t targetLength;
    // The caller's converter reads the source in one case and writes the target in the other. The
    // direction in use is reset, as internalConvert does not do it, and the other direction keeps
    // its state.
    if (convertToAlgorithmic) {
        ucnv_resetToUnicode(cnv);
        targetLength = internalConvert(algoConverter, cnv, target, targetCapacity, source, sourceLength, pErrorCode);
    } else {
        ucnv_resetFromUnicode(cnv);
        targetLength = internalConvert(cnv, algoConverter, target, targetCapacity, source, sourceLength, pErrorCode);
    }
    // A converter in a local object must be closed as well: ucnv_close releases what it holds, and
    // inCallerMemory decides whether its memory is freed.
    ucnv_close(algoConverter);
    return targetLength;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 ucnv_convert(const char *toConverterName, const char *fromConverterName, char *target,
                                      int32_t targetCapacity, const char *source, int32_t sourceLength,
                                      UErrorCode *pErrorCode) {
    if (!checkConvertArgs(target, targetCapacity, source, sourceLength, pErrorCode)) {
        return 0;
    }
    if (sourceLength == 0 || (sourceLength < 0 && *source == 0)) {
        return u_terminateChars(target, targetCapacity, 0, pErrorCode);
    }
    UConverter inConverterStatic, outConverterStatic;
    UConverter *inConverter = ucnv_createConverter(&inConverterStatic, fromConverterName, pErrorCode);
    UConverter *outConverter = ucnv_createConverter(&outConverterStatic, toConverterName, pErrorCode);
    // Both opens share one error code and are checked together, so either of them may have failed.
    // Closing both is possible because ucnv_close accepts null.
    if (U_FAILURE(*pErrorCode)) {
        ucnv_close(inConverter);
        ucnv_close(outConverter);
        return 0;
    }
    int32_t targetLength =
        internalConvert(outConverter, inConverter, target, targetCapacity, source, sourceLength, pErrorCode);
    ucnv_close(inConverter);
    ucnv_close(outConverter);
    return targetLength;
}

U_CAPI int32_t U_EXPORT2 ucnv_toAlgorithmic(UConverterType algorithmicType, UConverter *cnv, char *target,
                                            int32_t targetCapacity, const char *source, int32_t sourceLength,
                                            UErrorCode *pErrorCode) {
    return convertAlgorithmic(true, algorithmicType, cnv, target, targetCapacity, source, sourceLength, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ucnv_fromAlgorithmic(UConverter *cnv, UConverterType algorithmicType, char *target,
                                              int32_t targetCapacity, const char *source, int32_t sourceLength,
                                              UErrorCode *pErrorCode) {
    return convertAlgorithmic(false, algorithmicType, cnv, target, targetCapacity, source, sourceLength,
                              pErrorCode);
}

/* Callbacks ------------------------------------------------------------------- */

U_CAPI void U_EXPORT2 ucnv_setToUCallBack(UConverter *converter, UConverterToUCallback newAction,
                                          const void *newContext, UConverterToUCallback *oldAction,
                                          const void **oldContext, UErrorCode *err) {
    // The member pointers choose the side, so this function and its counterpart share the checks
    // and the order of the exchange.
    exchangeCallback(converter, &UConverter::toUCallback, &UConverter::toUCallbackContext, newAction, newContext,
                     oldAction, oldContext, err);
}

U_CAPI void U_EXPORT2 ucnv_setFromUCallBack(UConverter *converter, UConverterFromUCallback newAction,
                                            const void *newContext, UConverterFromUCallback *oldAction,
                                            const void **oldContext, UErrorCode *err) {
    exchangeCallback(converter, &UConverter::fromUCallback, &UConverter::fromUCallbackContext, newAction,
                     newContext, oldAction, oldContext, err);
}

U_CAPI void U_EXPORT2 ucnv_getToUCallBack(const UConverter *converter, UConverterToUCallback *action,
                                          const void **context) {
    readCallback(converter, &UConverter::toUCallback, &UConverter::toUCallbackContext, action, context);
}

U_CAPI void U_EXPORT2 ucnv_getFromUCallBack(const UConverter *converter, UConverterFromUCallback *action,
                                            const void **context) {
    readCallback(converter, &UConverter::fromUCallback, &UConverter::fromUCallbackContext, action, context);
}

/* Substitution ------------------------------------------------------------------ */

U_CAPI void U_EXPORT2 ucnv_getSubstChars(const UConverter *converter, char *subChars, int8_t *len,
                                         UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (converter == nullptr || len == nullptr || (*len > 0 && subChars == nullptr)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // A negative length means that ucnv_setSubstString stored UChars, to be converted at each use.
    // There are no fixed bytes to return then, so such a substitution reads as length 0, the same
    // as an empty one.
    if (converter->substLength <= 0) {
        *len = 0;
        return;
    }
    if (*len < converter->substLength) {
        *err = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    uprv_memcpy(subChars, converter->substPtr, converter->substLength);
    *len = converter->substLength;
}

U_CAPI void U_EXPORT2 ucnv_setSubstChars(UConverter *converter, const char *subChars, int8_t len,
                                         UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (converter == nullptr || (len > 0 && subChars == nullptr)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    const UConverterStaticData *header = converter->sharedData->staticHeader;
    // The bounds of the charset, and of the buffers: a table may claim
    // more bytes per character than the inline buffer holds.
    if (len > header->maxCharBytes || len < header->minCharBytes || len > UCNV_MAX_SUBST_BYTES) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // The heap buffer is made for the first substitution that is too long for the inline array;
    // later, shorter ones go on using it, and ucnv_close frees it. It is zeroed because
    // ucnv_safeClone copies its full size, not just the bytes in use.
    if (len > (int8_t)sizeof converter->substInline && converter->substPtr == converter->substInline) {
        uint8_t *p = static_cast<uint8_t *>(uprv_malloc(UCNV_SUBST_HEAP_SIZE));
        if (p == nullptr) {
            *err = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        uprv_memset(p, 0, UCNV_SUBST_HEAP_SIZE);
        converter->substPtr = p;
    }
    uprv_memcpy(converter->substPtr, subChars, len);
    converter->substLength = len;
    // An explicit substitution is always used, also for U+0000..U+00FF.
    converter->substByte1 = 0;
}

U_CAPI void U_EXPORT2 ucnv_setSubstString(UConverter *cnv, const UChar *s, int32_t length, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    if (cnv == nullptr || length < -1 || (length != 0 && s == nullptr)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Convert the string once with a clone that stops at any error: a
    // substitution must itself be convertible.
    alignas(8) char cloneBuffer[1032];
    char chars[UCNV_ERROR_BUFFER_LENGTH];
    int32_t cloneSize = (int32_t)sizeof cloneBuffer;
    // The work is done on a clone so that the state and the callback of cnv are not disturbed. The
    // calls are chained on one error code: if the clone cannot be made, the calls after it do
    // nothing.
    UConverter *clone = ucnv_safeClone(cnv, cloneBuffer, &cloneSize, err);
    ucnv_setFromUCallBack(clone, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, err);
    int32_t length8 = ucnv_fromUChars(clone, chars, (int32_t)sizeof chars, s, length, err);
    ucnv_close(clone);
    if (U_FAILURE(*err)) {
        return;
    }
    if (length < 0) {
        length = u_strlen(s);
    }
    const uint8_t *subChars;
    int32_t newSubstLength;
    const UConverterImpl *impl = cnv->sharedData->impl;
    // In a stateful charset the right bytes depend on the shift state at the place of use, so
    // bytes converted once here could be wrong there. Table converters share the type UCNV_MBCS,
    // and of these only the stateful EBCDIC ones need the string.
    if (impl->writeSub == nullptr ||
        (cnv->sharedData->staticHeader->converterType == UCNV_MBCS && ucnv_getType(cnv) != UCNV_EBCDIC_STATEFUL)) {
        // Stateless: the bytes are the substitution.
        subChars = reinterpret_cast<const uint8_t *>(chars);
        newSubstLength = length8;
    } else {
        // Stateful: keep the string and convert it in the state of each use.
        if (length > UCNV_ERROR_BUFFER_LENGTH) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            return;
        }
        subChars = reinterpret_cast<const uint8_t *>(s);
        newSubstLength = length * U_SIZEOF_UCHAR;
    }
    // The length is in bytes here, also for a string: three UChars count as 6.
    if (newSubstLength > UCNV_MAX_SUBCHAR_LEN && cnv->substPtr == cnv->substInline) {
        uint8_t *p = static_cast<uint8_t *>(uprv_malloc(UCNV_SUBST_HEAP_SIZE));
        if (p == nullptr) {
            *err = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        uprv_memset(p, 0, UCNV_SUBST_HEAP_SIZE);
        cnv->substPtr = p;
    }
    if (newSubstLength == 0) {
        cnv->substLength = 0;
    } else {
        // The sign tells the two forms apart. Bytes are stored with their positive count, a string
        // with the negative number of its units: three UChars copy 6 bytes and store -3. A zero
        // length was dealt with above, so the sign is clear.
        uprv_memcpy(cnv->substPtr, subChars, newSubstLength);
        cnv->substLength = subChars == reinterpret_cast<const uint8_t *>(chars) ? (int8_t)newSubstLength
                                                                                 : (int8_t)-length;
    }
    cnv->substByte1 = 0;
}

/* Queries ---------------------------------------------------------------------- */

U_CAPI void U_EXPORT2 ucnv_getInvalidChars(const UConverter *converter, char *errBytes, int8_t *len,
                                           UErrorCode *err) {
    copyInvalidInput<ToUnicodeSide>(converter, errBytes, len, err);
}

U_CAPI void U_EXPORT2 ucnv_getInvalidUChars(const UConverter *converter, UChar *errUChars, int8_t *len,
                                            UErrorCode *err) {
    copyInvalidInput<FromUnicodeSide>(converter, errUChars, len, err);
}

U_CAPI const char *U_EXPORT2 ucnv_getName(const UConverter *converter, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    if (converter == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // A type can give a name for this particular converter, for instance one that includes
    // options, as in the table entry "ISO_2022,locale=ko,version=0" below. Without one, the name
    // in the static header is used.
    if (converter->sharedData->impl->getName != nullptr) {
        const char *temp = converter->sharedData->impl->getName(converter);
        if (temp != nullptr) {
            return temp;
        }
    }
    return converter->sharedData->staticHeader->name;
}

U_CAPI int32_t U_EXPORT2 ucnv_getCCSID(const UConverter *converter, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return -1;
    }
    if (converter == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    int32_t codePage = converter->sharedData->staticHeader->codePage;
    // A header without a number leaves the alias table to answer. "wob-943" gives 943, from the
    // text after the first dash. The local error code keeps a failed lookup from looking like a
    // failure of this call; the result is then 0.
    if (codePage == 0) {
        // The WOB standard of the alias table names the code page: "wob-<n>".
        UErrorCode localErr = U_ZERO_ERROR;
        const char *standardName = ucnv_getStandardName(ucnv_getName(converter, &localErr), "WOB", &localErr);
        const char *dash = U_SUCCESS(localErr) && standardName != nullptr ? uprv_strchr(standardName, '-') : nullptr;
        if (dash != nullptr) {
            codePage = T_CString_stringToInteger(dash + 1, 10);
        }
    }
    return codePage;
}

U_CAPI UConverterPlatform U_EXPORT2 ucnv_getPlatform(const UConverter *converter, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return UCNV_UNKNOWN;
    }
    if (converter == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return UCNV_UNKNOWN;
    }
    return (UConverterPlatform)converter->sharedData->staticHeader->platform;
}

U_CAPI UConverterType U_EXPORT2 ucnv_getType(const UConverter *converter) {
    if (converter == nullptr) {
        return UCNV_UNSUPPORTED_CONVERTER;
    }
    // Table converters refine their type from their tables: every .cnv
    // item's static header says UCNV_MBCS.
    UConverterType type = (UConverterType)converter->sharedData->staticHeader->converterType;
    return type == UCNV_MBCS ? ucnv_MBCSGetType(converter) : type;
}

U_CAPI int8_t U_EXPORT2 ucnv_getMaxCharSize(const UConverter *converter) {
    // This is the converter's own figure of bytes for one UChar, not maxCharBytes of the header,
    // which counts bytes per character of the charset. Use it to size output buffers.
    return converter != nullptr ? converter->maxBytesPerUChar : 0;
}

U_CAPI int8_t U_EXPORT2 ucnv_getMinCharSize(const UConverter *converter) {
    return converter != nullptr ? converter->sharedData->staticHeader->minCharBytes : 0;
}

U_CAPI void U_EXPORT2 ucnv_getStarters(const UConverter *converter, UBool starters[256], UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    // A type without a getStarters function cannot answer the question, which is reported as an
    // illegal argument.
    if (converter == nullptr || starters == nullptr || converter->sharedData->impl->getStarters == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    converter->sharedData->impl->getStarters(converter, starters, err);
}

namespace {

// A converter name, in the form that ucnv_getName returns, and the character that the converter
// gives for byte 0x5C.
struct AmbiguousConverter {
    const char *name;
    UChar variant5c;
};

// Converters whose byte 0x5C is a currency sign rather than the backslash.
const AmbiguousConverter ambiguousConverters[] = {
    {"wob-897_P100-1995", 0xa5},  {"wob-942_P120-1999", 0xa5},  {"wob-943_P130-1999", 0xa5},
    {"wob-946_P100-1995", 0xa5},  {"wob-33722_P120-1999", 0xa5}, {"wob-944_P100-1995", 0x20a9},
    {"wob-949_P110-1999", 0x20a9}, {"wob-1363_P110-1997", 0x20a9}, {"ISO_2022,locale=ko,version=0", 0x20a9},
};

// The names are compared exactly with the converter's own name, so it does not matter under which
// alias it was opened. The result points into the static table and is not to be freed; null means
// that the converter is not listed.
const AmbiguousConverter *getAmbiguousConverter(const UConverter *cnv) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const char *name = ucnv_getName(cnv, &errorCode);
    if (U_FAILURE(errorCode)) {
        return nullptr;
    }
    for (const AmbiguousConverter &a : ambiguousConverters) {
        if (uprv_strcmp(name, a.name) == 0) {
            return &a;
        }
    }
    return nullptr;
}

}  // namespace

U_CAPI UBool U_EXPORT2 ucnv_isAmbiguous(const UConverter *cnv) {
    return cnv != nullptr && getAmbiguousConverter(cnv) != nullptr;
}

U_CAPI void U_EXPORT2 ucnv_fixFileSeparator(const UConverter *cnv, UChar *source, int32_t sourceLength) {
    if (cnv == nullptr || source == nullptr || sourceLength <= 0) {
        return;
    }
    const AmbiguousConverter *a = getAmbiguousConverter(cnv);
    if (a == nullptr) {
        return;
    }
    // The text is changed in place and keeps its length. With "wob-943_P130-1999", each U+00A5
    // becomes a backslash, also one that was meant as a currency sign, so this suits file paths
    // rather than running text.
    for (int32_t i = 0; i < sourceLength; ++i) {
        if (source[i] == a->variant5c) {
            source[i] = 0x5c;
        }
    }
}

U_CAPI void U_EXPORT2 ucnv_setFallback(UConverter *cnv, UBool usesFallback) {
    if (cnv != nullptr) {
        cnv->useFallback = usesFallback;
    }
}

U_CAPI UBool U_EXPORT2 ucnv_usesFallback(const UConverter *cnv) { return cnv != nullptr && cnv->useFallback; }

U_CAPI int32_t U_EXPORT2 ucnv_fromUCountPending(const UConverter *cnv, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (cnv == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    // The first code point of a partial match is stored apart from the units after it, so both are
    // added: a supplementary first code point and 3 more units give 5. A negative length counts
    // input waiting to be replayed.
    if (cnv->matchFromULength > 0) {
        return U16_LENGTH(cnv->matchFromUFirst) + cnv->matchFromULength;
    } else if (cnv->matchFromULength < 0) {
        return -cnv->matchFromULength;
    } else if (cnv->pendingFromUChar > 0) {
        // An unfinished input character counts as one unit. The test after it covers a match that
        // has its first code point and nothing more.
        return 1;
    } else if (cnv->matchFromUFirst > 0) {
        return U16_LENGTH(cnv->matchFromUFirst);
    }
    return 0;
}

U_CAPI int32_t U_EXPORT2 ucnv_toUCountPending(const UConverter *cnv, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (cnv == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    // On the byte side the first byte is not stored apart, so the length without its sign is
    // already the count. Bytes of an incomplete character are looked at only when the matcher
    // holds nothing.
    if (cnv->matchToULength > 0) {
        return cnv->matchToULength;
    } else if (cnv->matchToULength < 0) {
        return -cnv->matchToULength;
    } else if (cnv->pendingToULength > 0) {
        return cnv->pendingToULength;
    }
    return 0;
}

U_CAPI const char *U_EXPORT2 ucnv_detectUnicodeSignature(const char *source, int32_t sourceLength,
                                                         int32_t *signatureLength, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (source == nullptr || sourceLength < -1) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    int32_t dummy;
    if (signatureLength == nullptr) {
        signatureLength = &dummy;
    }
    if (sourceLength == -1) {
        sourceLength = (int32_t)uprv_strlen(source);
    }
    // Missing bytes are 0xA5, which begins no signature and is no zero.
    uint8_t b[5] = {0xa5, 0xa5, 0xa5, 0xa5, 0xa5};
    // At most five bytes are read, and no more than sourceLength. For an input of just FF FE, the
    // third and fourth entries keep 0xA5, so the zero test below fails and the answer is UTF-16LE.
    for (int32_t i = 0; i < sourceLength && i < 5; ++i) {
        b[i] = (uint8_t)source[i];
    }
    const char *name = nullptr;
    int32_t length = 0;
    if (b[0] == 0xfe && b[1] == 0xff) {
        name = "UTF-16BE";
        length = 2;
    } else if (b[0] == 0xff && b[1] == 0xfe) {
        // The UTF-32LE signature begins with the one of UTF-16LE, so the longer one is tested
        // first: FF FE 00 00 gives length 4. A UTF-16LE text whose first character after the
        // signature is U+0000 is therefore reported as UTF-32LE.
        if (b[2] == 0 && b[3] == 0) {
            name = "UTF-32LE";
            length = 4;
        } else {
            name = "UTF-16LE";
            length = 2;
        }
    } else if (b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf) {
        name = "UTF-8";
        length = 3;
    } else if (b[0] == 0 && b[1] == 0 && b[2] == 0xfe && b[3] == 0xff) {
        name = "UTF-32BE";
        length = 4;
    } else if (b[0] == 0x0e && b[1] == 0xfe && b[2] == 0xff) {
        name = "SCSU";
        length = 3;
    } else if (b[0] == 0xfb && b[1] == 0xee && b[2] == 0x28) {
        name = "BOCU-1";
        length = 3;
    } else if (b[0] == 0x2b && b[1] == 0x2f && b[2] == 0x76) {
        // In UTF-7 the fourth byte of the signature also carries the first bits of the next
        // character, so it has four possible values. With 38 2D the encoded run is closed right
        // after the signature, and the fifth byte belongs to it. With another fourth byte no
        // signature is reported.
        if (b[3] == 0x38 && b[4] == 0x2d) {
            name = "UTF-7";
            length = 5;
        } else if (b[3] == 0x38 || b[3] == 0x39 || b[3] == 0x2b || b[3] == 0x2f) {
            name = "UTF-7";
            length = 4;
        }
    } else if (b[0] == 0xdd && b[1] == 0x73 && b[2] == 0x66 && b[3] == 0x73) {
        name = "UTF-EBCDIC";
        length = 4;
    }
    *signatureLength = length;
    // A text without a signature is no error: the name is null and the length 0.
    return name;
}

U_CAPI int32_t U_EXPORT2 ucnv_countAvailable() {
    // A failure while counting is not passed on, as the function has no error parameter.
    UErrorCode err = U_ZERO_ERROR;
    return ucnv_bld_countAvailableConverters(&err);
}

U_CAPI const char *U_EXPORT2 ucnv_getAvailableName(int32_t n) {
    // The range is checked before the cast to uint16_t; without that, 65536 would wrap to 0 and
    // return the first name. A failed lookup gives null, like an index out of range.
    if (n >= 0 && n < 0xffff) {
        UErrorCode err = U_ZERO_ERROR;
        const char *name = ucnv_bld_getAvailableConverter((uint16_t)n, &err);
        if (U_SUCCESS(err)) {
            return name;
        }
    }
    return nullptr;
}
