/*
 * Writing text in visual order: each visual run forward or reversed by code
 * point, with mirroring of right-to-left runs (UAX #9 L4), base characters
 * kept before their combining marks, bidi controls removed, and LRM/RLM
 * marks inserted for round trips through the inverse algorithm.
 */
#include "bidi/ubidiimp.h"

#include "qel/ustring.h"
#include "qel/utf16.h"
#include "strings/ustr_imp.h"

namespace {

/* The output: counts every unit, writes those that fit. */
struct Out {
    UChar *dest;
    int32_t capacity;
    // The count goes on past capacity: with room for 3 units and 5 puts, three are written and
    // length is 5. The public functions report this count, so a call with a null dest and a
    // destSize of 0 measures the text without writing.
    int32_t length;
    void put(UChar u) {
        if (length < capacity) dest[length] = u;
        ++length;
    }
    void put32(UChar32 c) {
        if (c <= 0xffff) {
            put(static_cast<UChar>(c));
        } else {
            put(U16_LEAD(c));
            put(U16_TRAIL(c));
        }
    }
};

inline bool isCombining(UChar32 c) {
    return (U_MASK(u_charType(c)) & (U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ME_MASK)) != 0;
}

/* A run in logical order: options UBIDI_REMOVE_BIDI_CONTROLS and UBIDI_DO_MIRRORING. */
void writeForward(const UChar *src, int32_t srcLength, Out &out, uint16_t options) {
    const bool removeControls = (options & UBIDI_REMOVE_BIDI_CONTROLS) != 0;
    // Copying unit by unit is enough here, since order does not change and surrogate pairs stay
    // intact. Mirroring needs whole code points and takes the loop below.
    if (!(options & UBIDI_DO_MIRRORING)) {
        for (int32_t i = 0; i < srcLength; ++i) {
            if (!(removeControls && isBidiControlChar(src[i]))) out.put(src[i]);
        }
        return;
    }
    for (int32_t i = 0; i < srcLength;) {
        UChar32 c;
        // U16_NEXT moves i past the code point, so the loop header has no increment and the
        // continue below cannot stall.
        U16_NEXT(src, i, srcLength, c);
        if (removeControls && isBidiControlChar(c)) continue;
        out.put32(u_charMirror(c));
    }
}

/*
 * A run reversed by code point (surrogate pairs stay in order); with
 * UBIDI_KEEP_BASE_COMBINING a base character and the marks after it are
 * one group written in logical order; with UBIDI_DO_MIRRORING the first
 * code point of each group is mirrored; UBIDI_REMOVE_BIDI_CONTROLS drops
 * groups that start with a control.
 */
void writeReverse(const UChar *src, int32_t srcLength, Out &out, uint16_t options) {
    const bool keepCombining = (options & UBIDI_KEEP_BASE_COMBINING) != 0;
    const bool mirror = (options & UBIDI_DO_MIRRORING) != 0;
    const bool removeControls = (options & UBIDI_REMOVE_BIDI_CONTROLS) != 0;
    int32_t i = srcLength;
    while (i > 0) {
        // Taken before U16_PREV moves i down, so that [i, groupLimit) is the group once its start
        // is found.
        const int32_t groupLimit = i;
        UChar32 c;
        U16_PREV(src, 0, i, c);
        if (keepCombining) {
            // Stops at the first code point that is not a mark, or at the start of the run, where
            // a group may consist of marks alone. For a, U+0301, b the groups are b and then a
            // with U+0301, giving b, a, U+0301; without the option the accent would follow b.
            while (i > 0 && isCombining(c)) {
                U16_PREV(src, 0, i, c);
            }
        }
        // c is now the first code point of the group and i its start, so continue goes straight on
        // to the group before it.
        if (removeControls && isBidiControlChar(c)) {
            continue;
        }
        int32_t j = i;
        if (mirror) {
            out.put32(u_charMirror(c));
            // Steps over the source code point that the mirrored one replaces; the loop below then
            // copies only the marks. Without mirroring j stays at i and the base is copied there
            // too.
            j += U16_LENGTH(c);
        }
        while (j < groupLimit) out.put(src[j++]);
    }
}

// Half-open ranges: buffers that merely touch do not overlap. Two ranges overlap exactly when one
// starts inside the other.
inline bool overlaps(const UChar *a, int32_t aLength, const UChar *b, int32_t bLength) {
    return (a >= b && a < b + bLength) || (b >= a && b < a + aLength);
}

}  // namespace

U_CAPI int32_t U_EXPORT2 ubidi_writeReverse(const UChar *src, int32_t srcLength, UChar *dest, int32_t destSize,
                                            uint16_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (src == nullptr || srcLength < -1 || destSize < 0 || (destSize > 0 && dest == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (srcLength == -1) {
        srcLength = u_strlen(src);
    }
    // The writer reads src from its end while filling dest from its start, so a shared buffer
    // would lose text not yet read. This needs the real length, hence u_strlen first.
    if (dest != nullptr && overlaps(src, srcLength, dest, destSize)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    Out out = {dest, destSize, 0};
    writeReverse(src, srcLength, out,
                 static_cast<uint16_t>(options & (UBIDI_KEEP_BASE_COMBINING | UBIDI_DO_MIRRORING |
                                                  UBIDI_REMOVE_BIDI_CONTROLS)));
    return u_terminateUChars(dest, destSize, out.length, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 ubidi_writeReordered(UBiDi *pBiDi, UChar *dest, int32_t destSize, uint16_t options,
                                              UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (!isValidParaOrLine(pBiDi)) {
        *pErrorCode = pBiDi == nullptr ? U_ILLEGAL_ARGUMENT_ERROR : U_INVALID_STATE_ERROR;
        return 0;
    }
    const UChar *text = pBiDi->text;
    const int32_t length = pBiDi->length;
    if (text == nullptr || length < 0 || destSize < 0 || (destSize > 0 && dest == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (dest != nullptr && overlaps(text, pBiDi->originalLength, dest, destSize)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // Answered before any run is asked for: empty text yields an empty result.
    if (length == 0) {
        return u_terminateUChars(dest, destSize, 0, pErrorCode);
    }
    const int32_t runCount = ubidi_countRuns(pBiDi, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }

    // The object's own reordering options override the caller's. Removal is handled second, so it
    // wins when both are set.
    if (pBiDi->reorderingOptions & UBIDI_OPTION_INSERT_MARKS) {
        options |= UBIDI_INSERT_LRM_FOR_NUMERIC;
        options &= ~UBIDI_REMOVE_BIDI_CONTROLS;
    }
    if (pBiDi->reorderingOptions & UBIDI_OPTION_REMOVE_CONTROLS) {
        options |= UBIDI_REMOVE_BIDI_CONTROLS;
        options &= ~UBIDI_INSERT_LRM_FOR_NUMERIC;
    }
    // Only these four modes keep mark insertion, even when the object's options have just switched
    // it on.
    if (pBiDi->reorderingMode != UBIDI_REORDER_INVERSE_NUMBERS_AS_L &&
        pBiDi->reorderingMode != UBIDI_REORDER_INVERSE_LIKE_DIRECT &&
        pBiDi->reorderingMode != UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL &&
        pBiDi->reorderingMode != UBIDI_REORDER_RUNS_ONLY) {
        options &= ~UBIDI_INSERT_LRM_FOR_NUMERIC;
    }
    // Left-to-right runs get these options in both output directions, so only right-to-left runs
    // are mirrored.
    const uint16_t forwardOptions = static_cast<uint16_t>(options & ~UBIDI_DO_MIRRORING);
    const bool insertMarks = (options & UBIDI_INSERT_LRM_FOR_NUMERIC) != 0;
    const DirProp *dirProps = pBiDi->dirProps;
    Out out = {dest, destSize, 0};

    if (!(options & UBIDI_OUTPUT_REVERSE)) {
        for (int32_t run = 0; run < runCount; ++run) {
            int32_t logicalStart, runLength;
            const UBiDiDirection dir = ubidi_getVisualRun(pBiDi, run, &logicalStart, &runLength);
            const UChar *src = text + logicalStart;
            if (!insertMarks || runLength <= 0) {
                if (dir == UBIDI_LTR) {
                    writeForward(src, runLength, out, forwardOptions);
                } else {
                    writeReverse(src, runLength, out, options);
                }
                continue;
            }
            int32_t markFlag = pBiDi->runs[run].insertRemove;
            // Must precede the bit tests: a negative count such as -1 has all its bits set and
            // would ask for every mark.
            if (markFlag < 0) markFlag = 0;  // a count of removed controls
            const DirProp first = dirProps[logicalStart], last = dirProps[logicalStart + runLength - 1];
            if (dir == UBIDI_LTR) {
                // A left-to-right run is written from its logical start, so first decides the mark
                // before it and last the one after. A run that starts with a digit gets an LRM in
                // front.
                if (pBiDi->isInverse && first != L) markFlag |= LRM_BEFORE;
                if (pBiDi->isInverse && last != L) markFlag |= LRM_AFTER;
            } else {
                // Written reversed, the run begins with its logically last character, so the roles
                // of first and last swap.
                if (pBiDi->isInverse && !(MASK_R_AL & dirPropFlagNC(last))) markFlag |= RLM_BEFORE;
                if (pBiDi->isInverse && !(MASK_R_AL & dirPropFlagNC(first))) markFlag |= RLM_AFTER;
            }
            if (markFlag & LRM_BEFORE) {
                out.put(LRM_CHAR);
            } else if (markFlag & RLM_BEFORE) {
                out.put(RLM_CHAR);
            }
            if (dir == UBIDI_LTR) {
                writeForward(src, runLength, out, forwardOptions);
            } else {
                writeReverse(src, runLength, out, options);
            }
            if (markFlag & LRM_AFTER) {
                out.put(LRM_CHAR);
            } else if (markFlag & RLM_AFTER) {
                out.put(RLM_CHAR);
            }
        }
    } else {
        // Runs go from last to first and each is written the opposite way, which reverses the
        // whole line. With a left-to-right run abc and then a right-to-left run stored as DEF, the
        // normal output is abcFED and this one DEFcba.
        for (int32_t run = runCount; --run >= 0;) {
            int32_t logicalStart, runLength;
            const UBiDiDirection dir = ubidi_getVisualRun(pBiDi, run, &logicalStart, &runLength);
            const UChar *src = text + logicalStart;
            if (!insertMarks || runLength <= 0) {
                if (dir == UBIDI_LTR) {
                    writeReverse(src, runLength, out, forwardOptions);
                } else {
                    writeForward(src, runLength, out, options);
                }
                continue;
            }
            // In this branch the marks depend on the classes at the two ends alone; isInverse and
            // insertRemove are not consulted.
            const DirProp first = dirProps[logicalStart], last = dirProps[logicalStart + runLength - 1];
            if (dir == UBIDI_LTR) {
                // The run comes out backwards, so its last character is tested for the leading
                // mark.
                if (last != L) out.put(LRM_CHAR);
                writeReverse(src, runLength, out, forwardOptions);
                if (first != L) out.put(LRM_CHAR);
            } else {
                // Written in logical order, so first belongs to the leading mark and last to the
                // trailing one.
                if (!(MASK_R_AL & dirPropFlagNC(first))) out.put(RLM_CHAR);
                writeForward(src, runLength, out, options);
                if (!(MASK_R_AL & dirPropFlagNC(last))) out.put(RLM_CHAR);
            }
        }
    }
    return u_terminateUChars(dest, destSize, out.length, pErrorCode);
}
