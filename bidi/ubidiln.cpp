/*
 * Lines, visual runs (UAX #9 L2), index maps and the runs-only reordering
 * mode, over the levels resolved by bidi/ubidi.cpp.
 */
#include "bidi/ubidiimp.h"

#include "foundation/cmemory.h"

namespace {

/*
 * The start of the trailing white space of a line (L1): white space, BN
 * and explicit codes at its end, merged with the preceding units that are
 * already at the paragraph level. A line ending with B has none: the B and
 * the white space before it were reset with the paragraph.
 */
void setTrailingWSStart(UBiDi *pBiDi) {
    const DirProp *dirProps = pBiDi->dirProps;
    const UBiDiLevel *levels = pBiDi->levels;
    int32_t start = pBiDi->length;
    // Reads the last unit, so the line must hold at least one; ubidi_setLine guarantees this by
    // rejecting start >= limit. The paragraph level, the levels and the dirProps of the object
    // must also be set before this call.
    if (noContextRTL(dirProps[start - 1]) == B) {
        pBiDi->trailingWSStart = start;
        return;
    }
    while (start > 0 && (dirPropFlagNC(dirProps[start - 1]) & MASK_WS)) --start;
    while (start > 0 && levels[start - 1] == pBiDi->paraLevel) --start;
    pBiDi->trailingWSStart = start;
}

// Builds the one run of an object whose order needs no L2 step. It uses the storage inside the
// object, so it cannot fail for lack of memory. The run keeps only the parity of the level, packed
// with the logical start 0, and its visual limit is the whole length.
void getSingleRun(UBiDi *pBiDi, UBiDiLevel level) {
    pBiDi->runs = pBiDi->simpleRuns;
    pBiDi->runCount = 1;
    pBiDi->runs[0].logicalStart = makeIndexOddPair(0, level);
    pBiDi->runs[0].visualLimit = pBiDi->length;
    pBiDi->runs[0].insertRemove = 0;
}

/*
 * L2 on the runs of a line: from the highest level down to the lowest odd
 * one, reverse every maximal sequence of runs at that level or higher. The
 * trailing white space run is at the paragraph level, which is at most the
 * lowest level, so it joins only the last, complete reversal.
 */
void reorderLine(UBiDi *pBiDi, UBiDiLevel minLevel, UBiDiLevel maxLevel) {
    // Neighbouring runs differ in level, so with at most one level above an even minimum each
    // sequence to reverse is a single run and nothing moves. For example, levels 0 and 1 give 1 <=
    // (0 | 1), and the logical order of the runs is already the visual one.
    if (maxLevel <= (minLevel | 1)) {
        return;
    }
    // The lowest level is left out of the loop and handled at the end, where an odd one means a
    // plain reversal of the whole line. With levels 1 and 2 the minimum becomes 2, the loop body
    // does not run, and only the final reversal happens.
    ++minLevel;
    Run *runs = pBiDi->runs;
    const UBiDiLevel *levels = pBiDi->levels;
    int32_t runCount = pBiDi->runCount;
    // The stored levels at the trailing run may differ from the paragraph level it really has, so
    // the loop, which reads levels through logicalStart, must not look at it.
    if (pBiDi->trailingWSStart < pBiDi->length) {
        --runCount;
    }
    // The decrement comes before the first pass because runs at the very highest level never touch
    // each other, so reversing there would change nothing. Runs at levels 0, 1, 2, 1, 0 need one
    // pass at level 1, which swaps the second and fourth run around the third.
    while (--maxLevel >= minLevel) {
        int32_t firstRun = 0;
        for (;;) {
            while (firstRun < runCount && levels[runs[firstRun].logicalStart] < maxLevel) ++firstRun;
            if (firstRun >= runCount) break;
            int32_t limitRun = firstRun;
            while (++limitRun < runCount && levels[runs[limitRun].logicalStart] >= maxLevel) {
            }
            for (int32_t a = firstRun, b = limitRun - 1; a < b; ++a, --b) {
                // The whole struct moves. At this stage visualLimit still holds the length of the
                // run and logicalStart has no direction bit, so both travel with the run, and the
                // caller can add up the limits afterwards.
                Run t = runs[a];
                runs[a] = runs[b];
                runs[b] = t;
            }
            if (limitRun == runCount) break;
            // The run at limitRun has just been found to be below the level, so the search can
            // resume one past it.
            firstRun = limitRun + 1;
        }
    }
    // minLevel was incremented above, so an even value here means that the lowest level of the
    // line is odd.
    if (!(minLevel & 1)) {
        // the lowest level is odd: reverse everything, trailing run included
        int32_t last = pBiDi->runCount - 1;
        for (int32_t a = 0; a < last; ++a, --last) {
            Run t = runs[a];
            runs[a] = runs[last];
            runs[last] = t;
        }
    }
}

/* The index of the run containing logicalIndex, or -1. */
int32_t getRunFromLogicalIndex(const UBiDi *pBiDi, int32_t logicalIndex) {
    // The runs are in visual order, so their logical starts are not sorted and a linear scan is
    // needed. The visual limits must already be cumulative, because the length of a run comes from
    // the difference between neighbouring limits.
    const Run *runs = pBiDi->runs;
    int32_t visualStart = 0;
    for (int32_t i = 0; i < pBiDi->runCount; ++i) {
        int32_t length = runs[i].visualLimit - visualStart;
        int32_t logicalStart = getIndex(runs[i].logicalStart);
        if (logicalIndex >= logicalStart && logicalIndex < logicalStart + length) {
            return i;
        }
        visualStart += length;
    }
    return -1;
}

// Common entry check of the functions that take an error code. A null or already failed code makes
// them do nothing and leaves an earlier error as it was; an object that is not set up reports an
// invalid state.
inline bool checkObject(const UBiDi *pBiDi, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    if (!isValidParaOrLine(pBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return false;
    }
    return true;
}

// Limits are cumulative, so a length is the distance from the previous limit: limits 2, 5, 9 stand
// for lengths 2, 3, 4.
inline int32_t runLengthAt(const Run *runs, int32_t i) {
    return i == 0 ? runs[0].visualLimit : runs[i].visualLimit - runs[i - 1].visualLimit;
}

/* Whether the output of the object differs from its runs: marks or removed controls. */
inline bool hasMarksOrControls(const UBiDi *pBiDi) { return pBiDi->markCount > 0 || pBiDi->controlCount > 0; }

/*
 * Whether the direction alone gives the order: not with marks or removed
 * controls, and not in the runs-only mode, whose runs come from a second
 * resolution of the visual text.
 */
inline bool orderFromDirection(const UBiDi *pBiDi) {
    return !hasMarksOrControls(pBiDi) && pBiDi->reorderingMode != UBIDI_REORDER_RUNS_ONLY &&
           pBiDi->direction != UBIDI_MIXED;
}

// A positive insertRemove holds mark flags and a negative one counts removed controls. The sign
// must be tested first, since -1 has every bit set and would look like all the flags at once. Both
// flags of one side together still count as a single mark.
inline int32_t marksBefore(int32_t bits) { return bits > 0 && (bits & (LRM_BEFORE | RLM_BEFORE)) ? 1 : 0; }
inline int32_t marksAfter(int32_t bits) { return bits > 0 && (bits & (LRM_AFTER | RLM_AFTER)) ? 1 : 0; }

}  // namespace

/* ------------------------------------------------------------------ */
/* Runs                                                                */
/* ------------------------------------------------------------------ */

UBool ubidi_getRuns(UBiDi *pBiDi, UErrorCode *pErrorCode) {
    // Runs are computed on first use and then kept; a negative runCount means not yet computed.
    // Anything that changes the levels or the length afterwards has to reset the count, or the old
    // runs stay in force.
    if (pBiDi->runCount >= 0) {
        return TRUE;
    }
    if (pBiDi->direction != UBIDI_MIXED) {
        // The parity of paraLevel has to match the direction here, because the run takes its
        // direction bit from it. ubidi_setLine adjusts paraLevel for this reason.
        getSingleRun(pBiDi, pBiDi->paraLevel);
    } else {
        const int32_t length = pBiDi->length;
        const UBiDiLevel *levels = pBiDi->levels;
        int32_t limit = pBiDi->trailingWSStart;
        int32_t runCount = 0;
        UBiDiLevel level = UBIDI_DEFAULT_LTR;  // no valid level
        // A first pass only counts the level changes, so that the run array can be sized once
        // before it is filled.
        for (int32_t i = 0; i < limit; ++i) {
            if (levels[i] != level) {
                ++runCount;
                level = levels[i];
            }
        }
        if (runCount == 1 && limit == length) {
            getSingleRun(pBiDi, levels[0]);
        } else {
            UBiDiLevel minLevel = UBIDI_MAX_EXPLICIT_LEVEL + 1, maxLevel = 0;
            // The trailing white space gets a run of its own, even if its stored levels vary.
            if (limit < length) {
                ++runCount;
            }
            // On failure runCount is still negative, so the object does not appear to have runs
            // and a later call tries again.
            if (!getRunsMemory(pBiDi, runCount)) {
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                return FALSE;
            }
            Run *runs = pBiDi->runsMemory;
            int32_t runIndex = 0, i = 0;
            while (i < limit) {
                int32_t start = i;
                level = levels[i];
                if (level < minLevel) minLevel = level;
                if (level > maxLevel) maxLevel = level;
                while (++i < limit && levels[i] == level) {
                }
                // For now this is the bare logical start and the length, in logical order. For
                // levels 0 0 1 1 1 the entries are (0, 2) and (2, 3); the limits become 2 and 5
                // once the runs are in visual order.
                runs[runIndex].logicalStart = start;
                runs[runIndex].visualLimit = i - start;
                runs[runIndex].insertRemove = 0;
                ++runIndex;
            }
            if (limit < length) {
                runs[runIndex].logicalStart = limit;
                runs[runIndex].visualLimit = length - limit;
                runs[runIndex].insertRemove = 0;
                // The trailing run can lower the minimum but is not used for the maximum. An odd
                // paragraph level below all other levels thus still triggers the complete
                // reversal, which moves the trailing white space to the left end.
                if (pBiDi->paraLevel < minLevel) minLevel = pBiDi->paraLevel;
            }
            // reorderLine works on the runs and runCount of the object, so both must be stored
            // before the call.
            pBiDi->runs = runs;
            pBiDi->runCount = runCount;
            reorderLine(pBiDi, minLevel, maxLevel);

            // Direction bits and cumulative visual limits; the trailing white
            // space run has the paragraph level, whatever its stored levels.
            int32_t visualLimit = 0;
            for (int32_t r = 0; r < runCount; ++r) {
                int32_t start = runs[r].logicalStart;
                UBiDiLevel runLevel = start >= limit ? pBiDi->paraLevel : levels[start];
                // Only now may the direction bit be packed into logicalStart, since reorderLine
                // uses the field directly as an index into the levels.
                runs[r].logicalStart = makeIndexOddPair(start, runLevel);
                visualLimit += runs[r].visualLimit;
                runs[r].visualLimit = visualLimit;
            }
        }
    }

    // The marks recorded for this object's part of the paragraph.
    if (pBiDi->markCount > 0) {
        // A line's marks are the paragraph's within the line.
        const UBiDi *para = pBiDi->pParaBiDi != nullptr && pBiDi->pParaBiDi != pBiDi ? pBiDi->pParaBiDi : pBiDi;
        const InsertPoints *ip = &para->insertPoints;
        for (int32_t k = 0; k < ip->size; ++k) {
            // Recorded positions count from the start of the paragraph text, so they are shifted
            // by the line's start. With lineStart 10, a point at 12 falls on unit 2 of the line,
            // and a point at 8 belongs to another line and is skipped.
            int32_t pos = ip->points[k].pos - pBiDi->lineStart;
            if (pos < 0 || pos >= pBiDi->length) continue;
            int32_t runIndex = getRunFromLogicalIndex(pBiDi, pos);
            if (runIndex < 0) {
                *pErrorCode = U_INVALID_STATE_ERROR;
                return FALSE;
            }
            // Several points can fall into one run, where equal flags merge. The number of marks
            // written can therefore be lower than the number of points, which is why ubidi_setLine
            // counts again from the runs.
            pBiDi->runs[runIndex].insertRemove |= ip->points[k].flag;
        }
    }
    if (pBiDi->controlCount > 0) {
        const UChar *text = pBiDi->text;
        for (int32_t i = 0; i < pBiDi->length; ++i) {
            if (isBidiControlChar(text[i])) {
                int32_t runIndex = getRunFromLogicalIndex(pBiDi, i);
                if (runIndex < 0) {
                    *pErrorCode = U_INVALID_STATE_ERROR;
                    return FALSE;
                }
                // Each removed control lowers the value by one, so a run with three of them ends
                // at -3. The index maps read this negative number as the amount by which the
                // output of the run is shorter than its length.
                --pBiDi->runs[runIndex].insertRemove;
            }
        }
    }
    return TRUE;
}

// Counts the marks from the flags on the runs, at most one before and one after each run. Runs
// must have been computed, otherwise the loop has nothing to visit and the result is 0.
int32_t ubidi_countMarks(const UBiDi *pBiDi) {
    int32_t count = 0;
    for (int32_t i = 0; i < pBiDi->runCount; ++i) {
        count += marksBefore(pBiDi->runs[i].insertRemove) + marksAfter(pBiDi->runs[i].insertRemove);
    }
    return count;
}

/* ------------------------------------------------------------------ */
/* Lines                                                               */
/* ------------------------------------------------------------------ */

U_CAPI void U_EXPORT2 ubidi_setLine(const UBiDi *pParaBiDi, int32_t start, int32_t limit, UBiDi *pLineBiDi,
                                    UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (!isValidPara(pParaBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return;
    }
    // The line must be a nonempty range within the paragraph object, and a separate object,
    // because its fields are overwritten while those of the paragraph are still being read.
    if (start < 0 || start >= limit || limit > pParaBiDi->length || pLineBiDi == nullptr ||
        pLineBiDi == pParaBiDi) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Both ends must lie in the same paragraph, since a line object carries a single paragraph
    // level.
    if (ubidi_getParagraph(pParaBiDi, start, nullptr, nullptr, nullptr, pErrorCode) !=
        ubidi_getParagraph(pParaBiDi, limit - 1, nullptr, nullptr, nullptr, pErrorCode)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (U_FAILURE(*pErrorCode)) {
        return;
    }

    const int32_t length = limit - start;
    // The link to the paragraph is written only after the other fields are filled in, and it is
    // cleared again if the runs for the marks cannot be built.
    pLineBiDi->pParaBiDi = nullptr;  // unfinished
    pLineBiDi->bdp = pParaBiDi->bdp;
    // Text, dirProps and levels are not copied: the line points into the arrays of the paragraph
    // object. That object and its text must stay alive and unchanged for as long as the line is
    // used.
    pLineBiDi->text = pParaBiDi->text + start;
    pLineBiDi->length = pLineBiDi->originalLength = pLineBiDi->resultLength = length;
    pLineBiDi->paraLevel = getParaLevelAt(pParaBiDi, start);
    pLineBiDi->defaultParaLevel = 0;  // one paragraph: its level is paraLevel
    pLineBiDi->paraCount = pParaBiDi->paraCount;
    pLineBiDi->runs = nullptr;
    pLineBiDi->flags = 0;
    pLineBiDi->isInverse = pParaBiDi->isInverse;
    pLineBiDi->reorderingMode = pParaBiDi->reorderingMode;
    pLineBiDi->reorderingOptions = pParaBiDi->reorderingOptions;
    pLineBiDi->orderParagraphsLTR = pParaBiDi->orderParagraphsLTR;
    pLineBiDi->lastArabicPos = -1;
    pLineBiDi->lineStart = start + pParaBiDi->lineStart;
    pLineBiDi->generation = pParaBiDi->generation;
    pLineBiDi->insertPoints.size = pLineBiDi->insertPoints.confirmed = 0;
    pLineBiDi->insertPoints.errorCode = U_ZERO_ERROR;
    pLineBiDi->controlCount = 0;
    // Controls are counted only if the paragraph removes them; the output of the line then shrinks
    // by the number found in its own range.
    if (pParaBiDi->controlCount > 0) {
        for (int32_t j = start; j < limit; ++j) {
            if (isBidiControlChar(pParaBiDi->text[j])) ++pLineBiDi->controlCount;
        }
        pLineBiDi->resultLength -= pLineBiDi->controlCount;
    }
    // The marks of the paragraph within the line belong to the line's output.
    pLineBiDi->markCount = 0;
    // This first figure is one mark for each recorded point in the range. It is provisional,
    // because points in the same run may merge into one mark.
    for (int32_t k = 0; pParaBiDi->markCount > 0 && k < pParaBiDi->insertPoints.size; ++k) {
        int32_t pos = pParaBiDi->insertPoints.points[k].pos;
        if (pos >= start && pos < limit) ++pLineBiDi->markCount;
    }
    pLineBiDi->resultLength += pLineBiDi->markCount;

    pLineBiDi->dirProps = pParaBiDi->dirProps + start;
    pLineBiDi->levels = pParaBiDi->levels + start;
    // Marks the runs as not computed, so a reused line object does not keep those of its previous
    // line.
    pLineBiDi->runCount = -1;

    if (pParaBiDi->direction != UBIDI_MIXED && pParaBiDi->trailingWSStart < pParaBiDi->length) {
        // The paragraph has no level array: everything at the paragraph level.
        pLineBiDi->direction = pParaBiDi->direction;
        if (pParaBiDi->trailingWSStart <= start) {
            pLineBiDi->trailingWSStart = 0;
        } else if (pParaBiDi->trailingWSStart < limit) {
            pLineBiDi->trailingWSStart = pParaBiDi->trailingWSStart - start;
        } else {
            pLineBiDi->trailingWSStart = length;
        }
    } else {
        const UBiDiLevel *levels = pLineBiDi->levels;
        setTrailingWSStart(pLineBiDi);
        const int32_t trailingWSStart = pLineBiDi->trailingWSStart;
        // The whole line is at the paragraph level, so the stored levels have no say in its
        // direction.
        if (trailingWSStart == 0) {
            pLineBiDi->direction = static_cast<UBiDiDirection>(pLineBiDi->paraLevel & 1);
        } else {
            UBiDiLevel level = static_cast<UBiDiLevel>(levels[0] & 1);
            // The trailing white space counts as text at the paragraph level. An RTL line with
            // white space at its end in an LTR paragraph is therefore mixed, even if its stored
            // levels all have the same parity.
            if (trailingWSStart < length && (pLineBiDi->paraLevel & 1) != level) {
                pLineBiDi->direction = UBIDI_MIXED;
            } else {
                pLineBiDi->direction = static_cast<UBiDiDirection>(level);
                // Only parity matters here: levels 0 and 2 together still make a left-to-right
                // line.
                for (int32_t i = 1; i < trailingWSStart; ++i) {
                    if ((levels[i] & 1) != level) {
                        pLineBiDi->direction = UBIDI_MIXED;
                        break;
                    }
                }
            }
        }
        // One direction: the stored levels stay valid up to the trailing
        // white space (they may differ from the paragraph level).
        if (pLineBiDi->direction == UBIDI_LTR) {
            // With one direction the paragraph level is raised to the nearest level of that
            // parity, as the single run and the trailing units take their direction from it. For
            // LTR, 1 becomes 2 and 0 stays; for RTL, 0 becomes 1 and 1 stays.
            pLineBiDi->paraLevel = static_cast<UBiDiLevel>((pLineBiDi->paraLevel + 1) & ~1);
        } else if (pLineBiDi->direction == UBIDI_RTL) {
            pLineBiDi->paraLevel |= 1;
        }
    }
    pLineBiDi->pParaBiDi = pParaBiDi;
    // Runs are built at once here because the true number of marks depends on them. The paragraph
    // link has to be in place already: the line's own list of points is empty, and ubidi_getRuns
    // reads the paragraph's list through it.
    if (pLineBiDi->markCount > 0) {
        if (!ubidi_getRuns(pLineBiDi, pErrorCode)) {
            pLineBiDi->pParaBiDi = nullptr;
            return;
        }
        int32_t marks = ubidi_countMarks(pLineBiDi);
        // Replaces the provisional count within the result length. If three points led to two
        // marks, the length drops by one.
        pLineBiDi->resultLength += marks - pLineBiDi->markCount;
        pLineBiDi->markCount = marks;
    }
}

U_CAPI UBiDiLevel U_EXPORT2 ubidi_getLevelAt(const UBiDi *pBiDi, int32_t charIndex) {
    // An invalid object or index yields 0, which cannot be told from a real level 0.
    if (!isValidParaOrLine(pBiDi) || charIndex < 0 || charIndex >= pBiDi->length) {
        return 0;
    }
    // From trailingWSStart on, the stored levels are not authoritative or may not exist, so the
    // paragraph level stands in for them.
    if (charIndex >= pBiDi->trailingWSStart) {
        return getParaLevelAt(pBiDi, charIndex);
    }
    return pBiDi->levels[charIndex];
}

U_CAPI const UBiDiLevel *U_EXPORT2 ubidi_getLevels(UBiDi *pBiDi, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) {
        return nullptr;
    }
    const int32_t length = pBiDi->length;
    if (length <= 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const int32_t start = pBiDi->trailingWSStart;
    // No trailing part is left to fill in, so the stored array is already correct for every unit.
    if (start == length) {
        return pBiDi->levels;
    }
    if (!getLevelsMemory(pBiDi, length)) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    UBiDiLevel *levels = pBiDi->levelsMemory;
    // A line's levels point into the paragraph's array, so the valid prefix is copied to the
    // line's own memory before the tail is written; the paragraph's levels stay untouched. With
    // start 0 there is nothing to copy, and the source pointer is not read.
    if (start > 0 && levels != pBiDi->levels) {
        uprv_memmove(levels, pBiDi->levels, static_cast<size_t>(start));
    }
    // Units from the trailing start on are at the paragraph level; with
    // several paragraphs of one direction, each at its own.
    for (int32_t i = start; i < length; ++i) levels[i] = getParaLevelAt(pBiDi, i);
    // In an object of one direction the filled levels must have the parity of that direction, so
    // they are rounded up in the same way as paraLevel in ubidi_setLine.
    if (pBiDi->direction != UBIDI_MIXED) {
        for (int32_t i = start; i < length; ++i) {
            levels[i] = static_cast<UBiDiLevel>(pBiDi->direction == UBIDI_RTL ? (levels[i] | 1) : ((levels[i] + 1) & ~1));
        }
    }
    // The array now holds true levels for the whole length, and a second call returns it directly.
    // The call changes the object, and the returned array belongs to the object, not to the
    // caller.
    pBiDi->trailingWSStart = length;
    return pBiDi->levels = levels;
}

U_CAPI void U_EXPORT2 ubidi_getLogicalRun(const UBiDi *pBiDi, int32_t logicalPosition, int32_t *pLogicalLimit,
                                          UBiDiLevel *pLevel) {
    // On an invalid object or position the outputs are left as they were, so callers should set
    // them beforehand.
    if (!isValidParaOrLine(pBiDi) || logicalPosition < 0 || logicalPosition >= pBiDi->length) {
        return;
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    // The const is cast away because the runs may have to be computed here. A first call therefore
    // writes to the object despite its signature.
    UBiDi *b = const_cast<UBiDi *>(pBiDi);
    if (!ubidi_getRuns(b, &errorCode) || U_FAILURE(errorCode)) {
        return;
    }
    int32_t visualStart = 0, logicalLimit = 0;
    Run run = b->runs[0];
    for (int32_t i = 0; i < b->runCount; ++i) {
        run = b->runs[i];
        int32_t logicalFirst = getIndex(run.logicalStart);
        // The logical end is the start plus the length of the run, taken from the cumulative
        // visual limits: a run that starts at 4 with visual limits 2 to 5 ends at 7.
        logicalLimit = logicalFirst + run.visualLimit - visualStart;
        if (logicalPosition >= logicalFirst && logicalPosition < logicalLimit) {
            break;
        }
        visualStart = run.visualLimit;
    }
    if (pLogicalLimit != nullptr) {
        *pLogicalLimit = logicalLimit;
    }
    if (pLevel != nullptr) {
        // In the runs-only mode the direction of a run combines two resolutions and need not match
        // the stored first-pass level, so only 0 or 1 is reported.
        if (b->reorderingMode == UBIDI_REORDER_RUNS_ONLY) {
            *pLevel = static_cast<UBiDiLevel>(getOddBit(run.logicalStart));
        } else if (logicalPosition >= b->trailingWSStart) {
            *pLevel = getParaLevelAt(b, logicalPosition);
        } else {
            *pLevel = b->levels[logicalPosition];
        }
    }
}

U_CAPI int32_t U_EXPORT2 ubidi_countRuns(UBiDi *pBiDi, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) {
        return -1;
    }
    if (!ubidi_getRuns(pBiDi, pErrorCode) || U_FAILURE(*pErrorCode)) {
        return -1;
    }
    return pBiDi->runCount;
}

U_CAPI UBiDiDirection U_EXPORT2 ubidi_getVisualRun(UBiDi *pBiDi, int32_t runIndex, int32_t *pLogicalStart,
                                                   int32_t *pLength) {
    // There is no error parameter, so a failure or a bad runIndex is reported as UBIDI_LTR with
    // the outputs untouched. Callers should take the range from ubidi_countRuns.
    UErrorCode errorCode = U_ZERO_ERROR;
    if (!isValidParaOrLine(pBiDi) || !ubidi_getRuns(pBiDi, &errorCode) || U_FAILURE(errorCode) || runIndex < 0 ||
        runIndex >= pBiDi->runCount) {
        return UBIDI_LTR;
    }
    int32_t start = pBiDi->runs[runIndex].logicalStart;
    if (pLogicalStart != nullptr) *pLogicalStart = getIndex(start);
    if (pLength != nullptr) *pLength = runLengthAt(pBiDi->runs, runIndex);
    return static_cast<UBiDiDirection>(getOddBit(start));
}

/* ------------------------------------------------------------------ */
/* Index maps                                                          */
/* ------------------------------------------------------------------ */

U_CAPI int32_t U_EXPORT2 ubidi_getVisualIndex(UBiDi *pBiDi, int32_t logicalIndex, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) {
        return -1;
    }
    if (logicalIndex < 0 || logicalIndex >= pBiDi->length) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (orderFromDirection(pBiDi)) {
        // One RTL run is a plain mirror image: with length 5, logical index 1 is at visual index
        // 3.
        return pBiDi->direction == UBIDI_LTR ? logicalIndex : pBiDi->length - logicalIndex - 1;
    }
    if (!ubidi_getRuns(pBiDi, pErrorCode)) {
        return -1;
    }
    // A removed control has no place in the output.
    if (pBiDi->controlCount > 0 && isBidiControlChar(pBiDi->text[logicalIndex])) {
        return UBIDI_MAP_NOWHERE;
    }
    const Run *runs = pBiDi->runs;
    // visualStart counts text units before the run, while adjust collects the difference made by
    // marks and removed controls so far. The result is the sum of the two parts.
    int32_t visualStart = 0, adjust = 0;
    for (int32_t i = 0; i < pBiDi->runCount; ++i) {
        const int32_t length = runs[i].visualLimit - visualStart;
        const int32_t bits = runs[i].insertRemove;
        const int32_t logicalStart = getIndex(runs[i].logicalStart);
        const int32_t offset = logicalIndex - logicalStart;
        adjust += marksBefore(bits);
        if (offset >= 0 && offset < length) {
            const bool even = isEvenRun(runs[i].logicalStart);
            // In an odd run the first logical unit is displayed last. With visualStart 2, length 3
            // and offset 0, the index is 2 + 3 - 0 - 1 = 4.
            int32_t visualIndex = visualStart + (even ? offset : length - offset - 1);
            if (bits < 0) {
                // the controls of this run that come before the unit visually
                int32_t from = even ? logicalStart : logicalIndex + 1;
                int32_t to = even ? logicalIndex : logicalStart + length;
                for (int32_t j = from; j < to; ++j) {
                    if (isBidiControlChar(pBiDi->text[j])) --adjust;
                }
            }
            return visualIndex + adjust;
        }
        adjust += marksAfter(bits);
        // The whole run lies before the unit, so all its removed controls count, and the negative
        // value can be added as it is.
        if (bits < 0) adjust += bits;
        visualStart += length;
    }
    return UBIDI_MAP_NOWHERE;
}

U_CAPI int32_t U_EXPORT2 ubidi_getLogicalIndex(UBiDi *pBiDi, int32_t visualIndex, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) {
        return -1;
    }
    // The limit is the length of the output, not of the text, since marks lengthen it and removed
    // controls shorten it.
    if (visualIndex < 0 || visualIndex >= pBiDi->resultLength) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (orderFromDirection(pBiDi)) {
        return pBiDi->direction == UBIDI_LTR ? visualIndex : pBiDi->length - visualIndex - 1;
    }
    if (!ubidi_getRuns(pBiDi, pErrorCode)) {
        return -1;
    }
    const Run *runs = pBiDi->runs;
    const int32_t runCount = pBiDi->runCount;
    if (hasMarksOrControls(pBiDi)) {
        // Walk the output: marks around runs, runs without their controls.
        int32_t out = 0, visualStart = 0;
        for (int32_t i = 0; i < runCount; ++i) {
            const int32_t length = runs[i].visualLimit - visualStart;
            const int32_t bits = runs[i].insertRemove;
            if (marksBefore(bits)) {
                // An inserted mark occupies an output position but has no source unit.
                if (out == visualIndex) return UBIDI_MAP_NOWHERE;
                ++out;
            }
            const int32_t removed = bits < 0 ? -bits : 0;
            // Runs that end before the wanted position are skipped as a whole; only the run that
            // contains it is walked unit by unit. With out 4, length 5 and 2 removed, the run
            // covers the output positions 4 to 6.
            if (visualIndex < out + length - removed) {
                const int32_t logicalStart = getIndex(runs[i].logicalStart);
                const bool even = isEvenRun(runs[i].logicalStart);
                for (int32_t j = 0; j < length; ++j) {
                    // Visits the units in display order, upwards in an even run and downwards from
                    // the last unit in an odd one. Controls are skipped without advancing out.
                    int32_t k = even ? logicalStart + j : logicalStart + length - 1 - j;
                    if (removed > 0 && isBidiControlChar(pBiDi->text[k])) continue;
                    if (out == visualIndex) return k;
                    ++out;
                }
                return UBIDI_MAP_NOWHERE;
            }
            out += length - removed;
            if (marksAfter(bits)) {
                if (out == visualIndex) return UBIDI_MAP_NOWHERE;
                ++out;
            }
            visualStart += length;
        }
        return UBIDI_MAP_NOWHERE;
    }
    int32_t i;
    // A short list is scanned in order. The last run needs no comparison, because the index has
    // been checked against the length of the output.
    if (runCount <= 10) {
        for (i = 0; i < runCount - 1 && visualIndex >= runs[i].visualLimit; ++i) {
        }
    } else {
        int32_t begin = 0, limit = runCount;
        for (;;) {
            i = (begin + limit) / 2;
            // The search looks for the first run whose visual limit is above the index. A
            // candidate is accepted only if the previous limit is not above it as well.
            if (visualIndex >= runs[i].visualLimit) {
                begin = i + 1;
            } else if (i == 0 || visualIndex >= runs[i - 1].visualLimit) {
                break;
            } else {
                limit = i;
            }
            if (begin >= limit) {
                i = begin < runCount ? begin : runCount - 1;
                break;
            }
        }
    }
    // An even run adds the distance from its visual start, an odd run the distance back from its
    // visual limit. An odd run with logical start 2 and visual limits 2 to 5 gives 2 + 5 - 2 - 1 =
    // 4 for visual index 2.
    const int32_t start = runs[i].logicalStart;
    if (isEvenRun(start)) {
        return getIndex(start) + visualIndex - (i > 0 ? runs[i - 1].visualLimit : 0);
    }
    return getIndex(start) + runs[i].visualLimit - visualIndex - 1;
}

U_CAPI void U_EXPORT2 ubidi_getLogicalMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) {
        return;
    }
    if (indexMap == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (!ubidi_getRuns(pBiDi, pErrorCode) || pBiDi->length <= 0) {
        return;
    }
    const Run *runs = pBiDi->runs;
    // Fills the map for all text units first, so that the removed controls, which the loop skips,
    // keep this value. The caller's array needs one entry per text unit, not per output unit.
    for (int32_t j = 0; j < pBiDi->length; ++j) indexMap[j] = UBIDI_MAP_NOWHERE;
    const bool removing = pBiDi->controlCount > 0;
    int32_t out = 0, visualStart = 0;
    for (int32_t i = 0; i < pBiDi->runCount; ++i) {
        const int32_t length = runs[i].visualLimit - visualStart;
        const int32_t bits = runs[i].insertRemove;
        const int32_t logicalStart = getIndex(runs[i].logicalStart);
        const bool even = isEvenRun(runs[i].logicalStart);
        // Marks move the following units along but have no entry of their own, because this map is
        // indexed by source unit.
        out += marksBefore(bits);
        for (int32_t j = 0; j < length; ++j) {
            int32_t k = even ? logicalStart + j : logicalStart + length - 1 - j;
            // Skipped before out is incremented, so the units after a control close up the gap.
            if (removing && isBidiControlChar(pBiDi->text[k])) continue;
            if (k >= 0 && k < pBiDi->length) indexMap[k] = out;
            ++out;
        }
        out += marksAfter(bits);
        visualStart += length;
    }
}

U_CAPI void U_EXPORT2 ubidi_getVisualMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode) {
    if (!checkObject(pBiDi, pErrorCode)) {
        return;
    }
    if (indexMap == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (!ubidi_getRuns(pBiDi, pErrorCode) || pBiDi->resultLength <= 0) {
        return;
    }
    const Run *runs = pBiDi->runs;
    const bool removing = pBiDi->controlCount > 0;
    // The map is indexed by output position, so the caller's array needs resultLength entries,
    // which can be more or fewer than the text has units.
    const int32_t capacity = pBiDi->resultLength;
    int32_t out = 0, visualStart = 0;
    // Never more than the result length the caller sized the map for.
    auto put = [&](int32_t v) {
        // The position is counted even if it is not stored, so out shows how far the output went,
        // and the final fill stops correctly in both cases.
        if (out < capacity) indexMap[out] = v;
        ++out;
    };
    for (int32_t i = 0; i < pBiDi->runCount; ++i) {
        const int32_t length = runs[i].visualLimit - visualStart;
        const int32_t bits = runs[i].insertRemove;
        const int32_t logicalStart = getIndex(runs[i].logicalStart);
        const bool even = isEvenRun(runs[i].logicalStart);
        if (marksBefore(bits)) put(UBIDI_MAP_NOWHERE);
        for (int32_t j = 0; j < length; ++j) {
            int32_t k = even ? logicalStart + j : logicalStart + length - 1 - j;
            if (removing && isBidiControlChar(pBiDi->text[k])) continue;
            put(k);
        }
        if (marksAfter(bits)) put(UBIDI_MAP_NOWHERE);
        visualStart += length;
    }
    while (out < capacity) put(UBIDI_MAP_NOWHERE);
}

namespace {

// Validates the levels, finds their range and sets up the identity map. All levels are checked
// before the map is written, so an illegal level leaves the caller's map as it was.
bool prepareReorder(const UBiDiLevel *levels, int32_t length, int32_t *indexMap, UBiDiLevel *pMinLevel,
                    UBiDiLevel *pMaxLevel) {
    if (levels == nullptr || length <= 0 || indexMap == nullptr) {
        return false;
    }
    UBiDiLevel minLevel = UBIDI_MAX_EXPLICIT_LEVEL + 1, maxLevel = 0;
    for (int32_t i = 0; i < length; ++i) {
        UBiDiLevel level = levels[i];
        // One level above the highest explicit one is legal, since the implicit rules can raise a
        // unit that far.
        if (level > UBIDI_MAX_EXPLICIT_LEVEL + 1) {
            return false;
        }
        if (level < minLevel) minLevel = level;
        if (level > maxLevel) maxLevel = level;
    }
    *pMinLevel = minLevel;
    *pMaxLevel = maxLevel;
    for (int32_t i = 0; i < length; ++i) indexMap[i] = i;
    return true;
}

}  // namespace

namespace {

// From the highest level down to the lowest odd one, every maximal run at
// or above the level is reversed; reverse(start, limit) reverses one run of
// indexMap, which the two directions of the map do differently.
template <typename ReverseRun>
void reorderRuns(const UBiDiLevel *levels, int32_t length, int32_t *indexMap, ReverseRun reverse) {
    UBiDiLevel minLevel, maxLevel;
    if (!prepareReorder(levels, length, indexMap, &minLevel, &maxLevel)) {
        return;
    }
    // With one even level throughout, the identity map is already the answer.
    if (minLevel == maxLevel && (minLevel & 1) == 0) {
        return;
    }
    // Starts from the lowest odd level: 0 becomes 1, 1 stays 1 and 2 becomes 3. It is thus at
    // least 1, so the decrement of the unsigned maxLevel below ends the loop before it could wrap
    // around.
    minLevel |= 1;
    // The body may run before the test because here maxLevel is at least the lowest odd level:
    // either the levels differ or the only one is odd.
    do {
        int32_t start = 0;
        for (;;) {
            while (start < length && levels[start] < maxLevel) ++start;
            if (start >= length) break;
            int32_t limit = start;
            while (++limit < length && levels[limit] >= maxLevel) {
            }
            reverse(start, limit);
            if (limit == length) break;
            start = limit + 1;
        }
    } while (--maxLevel >= minLevel);
}

}  // namespace

U_CAPI void U_EXPORT2 ubidi_reorderLogical(const UBiDiLevel *levels, int32_t length, int32_t *indexMap) {
    // The map is indexed by logical position and holds visual positions, so a reversal mirrors the
    // values and leaves the entries in place. For levels 1 2 2, level 2 gives 0 2 1 and level 1
    // then gives 2 0 1.
    reorderRuns(levels, length, indexMap, [indexMap](int32_t start, int32_t limit) {
        // Earlier reversals were nested inside this range, so its values still lie between start
        // and limit - 1. Subtracting from the sum of these two ends maps the range onto itself.
        // The sum is taken first because start moves in the loop.
        const int32_t sumOfSosEos = start + limit - 1;
        do {
            indexMap[start] = sumOfSosEos - indexMap[start];
        } while (++start < limit);
    });
}

U_CAPI void U_EXPORT2 ubidi_reorderVisual(const UBiDiLevel *levels, int32_t length, int32_t *indexMap) {
    // The map is indexed by visual position, so here the entries themselves change places. For
    // levels 1 2 2, level 2 gives 0 2 1 and level 1 then gives 1 2 0, the inverse of the logical
    // map 2 0 1.
    reorderRuns(levels, length, indexMap, [indexMap](int32_t start, int32_t limit) {
        for (int32_t a = start, b = limit - 1; a < b; ++a, --b) {
            int32_t t = indexMap[a];
            indexMap[a] = indexMap[b];
            indexMap[b] = t;
        }
    });
}

U_CAPI void U_EXPORT2 ubidi_invertMap(const int32_t *srcMap, int32_t *destMap, int32_t length) {
    if (srcMap == nullptr || destMap == nullptr || length <= 0) {
        return;
    }
    // The inverse has as many entries as the highest source value plus one, which may exceed
    // length; destMap must have room for them. Negative source values, such as UBIDI_MAP_NOWHERE,
    // are not counted.
    int32_t destLength = -1, count = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (srcMap[i] > destLength) destLength = srcMap[i];
        if (srcMap[i] >= 0) ++count;
    }
    ++destLength;
    // With distinct indices, fewer entries than destinations means that some destinations get no
    // source, so they are preset. The source 0 2 has two entries for three places and yields 0,
    // nowhere, 1.
    if (count < destLength) {
        for (int32_t i = 0; i < destLength; ++i) destMap[i] = UBIDI_MAP_NOWHERE;
    }
    for (int32_t i = 0; i < length; ++i) {
        if (srcMap[i] >= 0) destMap[srcMap[i]] = i;
    }
}

/* ------------------------------------------------------------------ */
/* The runs-only mode                                                  */
/* ------------------------------------------------------------------ */

/*
 * Reorders whole runs: resolve the text, write it in visual order, resolve
 * that visual text with the opposite paragraph level in the inverse-like-
 * direct mode, and split its runs wherever consecutive visual units are not
 * neighbours in the first resolution (or have different levels there).
 */
void ubidi_setParaRunsOnly(UBiDi *pBiDi, const UChar *text, int32_t length, UBiDiLevel paraLevel,
                           UErrorCode *pErrorCode) {
    // Both passes use other modes, so the runs-only mode is switched off here and put back on each
    // way out of the function.
    pBiDi->reorderingMode = UBIDI_REORDER_DEFAULT;
    if (length == 0) {
        ubidi_setPara(pBiDi, text, length, paraLevel, nullptr, pErrorCode);
        pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
        return;
    }
    const size_t unitSize = sizeof(int32_t) + sizeof(UChar) + sizeof(UBiDiLevel);
    // One block serves the three work arrays. They are laid out from the largest element type to
    // the smallest, so each starts suitably aligned.
    void *memory = uprv_malloc(static_cast<size_t>(length) * unitSize);
    if (memory == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
        return;
    }
    int32_t *visualMap = static_cast<int32_t *>(memory);
    UChar *visualText = reinterpret_cast<UChar *>(visualMap + length);
    UBiDiLevel *saveLevels = reinterpret_cast<UBiDiLevel *>(visualText + length);
    const uint32_t saveOptions = pBiDi->reorderingOptions;
    if (saveOptions & UBIDI_OPTION_INSERT_MARKS) {
        // A mark would add an entry to visualMap that is no text index, yet the entries are used
        // below to index saveLevels. Marks are therefore left to the second pass, and the controls
        // are taken out of the visual text in the first.
        pBiDi->reorderingOptions &= ~static_cast<uint32_t>(UBIDI_OPTION_INSERT_MARKS);
        pBiDi->reorderingOptions |= UBIDI_OPTION_REMOVE_CONTROLS;
    }
    // Only the parity is kept, so that the second pass can take exactly the opposite level by
    // flipping one bit.
    paraLevel &= 1;
    ubidi_setPara(pBiDi, text, length, paraLevel, nullptr, pErrorCode);
    int32_t saveLength = 0, saveTrailingWSStart = 0, visualLength = 0;
    UBiDiDirection saveDirection = UBIDI_LTR;
    bool secondPass = false;
    if (U_SUCCESS(*pErrorCode) && pBiDi->length == 0) {
        // Streaming found no complete paragraph: nothing to reorder.
        uprv_free(memory);
        pBiDi->reorderingOptions = saveOptions;
        pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
        return;
    }
    if (U_SUCCESS(*pErrorCode)) {
        const UBiDiLevel *levels = ubidi_getLevels(pBiDi, pErrorCode);
        if (U_SUCCESS(*pErrorCode)) {
            // A copy is needed because the second pass writes its own levels into the same object.
            uprv_memcpy(saveLevels, levels, static_cast<size_t>(pBiDi->length));
            // Read after ubidi_getLevels, which leaves trailingWSStart at the length. The restored
            // object therefore takes every level from the restored array.
            saveTrailingWSStart = pBiDi->trailingWSStart;
            saveLength = pBiDi->length;
            saveDirection = pBiDi->direction;
            // With no marks inserted the output cannot be longer than the text, so length units
            // are enough for both visualText and visualMap.
            visualLength = ubidi_writeReordered(pBiDi, visualText, length, UBIDI_DO_MIRRORING, pErrorCode);
            ubidi_getVisualMap(pBiDi, visualMap, pErrorCode);
        }
    }
    // The paragraphs are those of the text: kept from the first pass.
    const int32_t saveParaCount = pBiDi->paraCount;
    int32_t *saveParas = nullptr;
    if (U_SUCCESS(*pErrorCode) && saveParaCount > 0) {
        saveParas = static_cast<int32_t *>(uprv_malloc(sizeof(int32_t) * static_cast<size_t>(saveParaCount)));
        if (saveParas == nullptr) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        } else {
            uprv_memcpy(saveParas, pBiDi->paras, sizeof(int32_t) * static_cast<size_t>(saveParaCount));
        }
    }
    // The first pass took only complete paragraphs; the visual text is all of them.
    pBiDi->reorderingOptions = saveOptions & ~static_cast<uint32_t>(UBIDI_OPTION_STREAMING);
    if (U_FAILURE(*pErrorCode)) {
        uprv_free(saveParas);
        pBiDi->reorderingOptions = saveOptions;
        uprv_free(memory);
        pBiDi->pParaBiDi = nullptr;
        pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
        return;
    }

    pBiDi->reorderingMode = UBIDI_REORDER_INVERSE_LIKE_DIRECT;
    paraLevel ^= 1;
    // The visual text may be shorter (removed controls); keep the blocks at
    // their size so that the first pass's levels can be restored.
    const UBool saveMayAllocateText = pBiDi->mayAllocateText;
    pBiDi->mayAllocateText = FALSE;
    // Until the fields are restored below, the object describes visualText, and what its runs call
    // logical positions are positions in that text.
    ubidi_setPara(pBiDi, visualText, visualLength, paraLevel, nullptr, pErrorCode);
    pBiDi->mayAllocateText = saveMayAllocateText;
    secondPass = U_SUCCESS(*pErrorCode);
    if (secondPass) {
        // The runs must be built now, while levels and length are those of the visual text. Later
        // calls find runCount set and keep these runs.
        ubidi_getRuns(pBiDi, pErrorCode);
    }
    if (U_SUCCESS(*pErrorCode) && pBiDi->runCount > 0) {
        Run *runs = pBiDi->runs;
        const int32_t runCount = pBiDi->runCount;
        int32_t addedRuns = 0, visualStart = 0;
        // Tells whether two adjacent visual units must go into different runs. With a visualMap of
        // 0 1 4 3 2 5 there is a break between 1 and 4 and between 2 and 5, while 4 3 2 stays
        // together as a descending stretch.
        auto splitsBetween = [&](int32_t a, int32_t b) {
            int32_t i0 = visualMap[a], i1 = visualMap[b];
            int32_t d = i0 - i1;
            return (d != 1 && d != -1) || saveLevels[i0] != saveLevels[i1];
        };
        // Counts the breaks before anything is changed, because the run array must grow by exactly
        // that number.
        for (int32_t i = 0; i < runCount; ++i) {
            const int32_t runLength = runs[i].visualLimit - visualStart;
            visualStart = runs[i].visualLimit;
            if (runLength < 2) continue;
            const int32_t logicalStart = getIndex(runs[i].logicalStart);
            for (int32_t j = logicalStart + 1; j < logicalStart + runLength; ++j) {
                if (splitsBetween(j, j - 1)) ++addedRuns;
            }
        }
        bool ok = true;
        if (addedRuns > 0) {
            if (getRunsMemory(pBiDi, runCount + addedRuns)) {
                // A single run may be held in the object itself rather than in runsMemory, so it
                // is copied over before the switch to the larger array.
                if (runCount == 1) {
                    pBiDi->runsMemory[0] = runs[0];
                }
                runs = pBiDi->runs = pBiDi->runsMemory;
                pBiDi->runCount += addedRuns;
            } else {
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                ok = false;
            }
        }
        // Goes from the last run to the first and writes at i + addedRuns, so runs not yet read
        // are not overwritten. addedRuns is the number of breaks still to come; at 0 the remaining
        // runs stay in place.
        for (int32_t i = runCount - 1; ok && i >= 0; --i) {
            const int32_t runLength = runLengthAt(runs, i);
            int32_t logicalStart = runs[i].logicalStart;
            const int32_t indexOddBit = getOddBit(logicalStart);
            logicalStart = getIndex(logicalStart);
            // A run of one unit cannot be split; it is only moved and its position translated to
            // the original text.
            if (runLength < 2) {
                if (addedRuns > 0) runs[i + addedRuns] = runs[i];
                // Translates the position through visualMap. The final direction is the first-pass
                // parity combined with that of the second pass: a unit with first-pass level 1 in
                // an odd run comes out even.
                int32_t logicalPos = visualMap[logicalStart];
                runs[i + addedRuns].logicalStart =
                    makeIndexOddPair(logicalPos, static_cast<UBiDiLevel>(saveLevels[logicalPos] ^ indexOddBit));
                continue;
            }
            int32_t start, limit, step;
            // Begins at the unit displayed last, which is the first one in an odd run and the last
            // one in an even run. Pieces are cut off the visual end, matching the filling of the
            // array from the top.
            if (indexOddBit) {
                start = logicalStart;
                limit = logicalStart + runLength - 1;
                step = 1;
            } else {
                start = logicalStart + runLength - 1;
                limit = logicalStart;
                step = -1;
            }
            for (int32_t j = start; j != limit; j += step) {
                if (splitsBetween(j, j + step)) {
                    int32_t index0 = visualMap[j];
                    // A piece runs steadily up or down in the original text, so its logical start
                    // is the smaller of its two ends.
                    int32_t logicalPos = visualMap[start] < index0 ? visualMap[start] : index0;
                    runs[i + addedRuns].logicalStart =
                        makeIndexOddPair(logicalPos, static_cast<UBiDiLevel>(saveLevels[logicalPos] ^ indexOddBit));
                    // The piece takes over the current visual limit, and the rest of the run is
                    // shortened by its length. With the map 0 1 4 3 2 5 in one even run, the
                    // limits are handed out as 6, 5 and 2, for the logical starts 5, 2 and 0.
                    runs[i + addedRuns].visualLimit = runs[i].visualLimit;
                    runs[i].visualLimit -= (j > start ? j - start : start - j) + 1;
                    // Marks after the run belong to the piece displayed last, so the first piece
                    // cut off takes them. Marks before the run remain with the rest.
                    int32_t insertRemove = runs[i].insertRemove & (LRM_AFTER | RLM_AFTER);
                    runs[i + addedRuns].insertRemove = insertRemove;
                    runs[i].insertRemove &= ~insertRemove;
                    start = j + step;
                    --addedRuns;
                }
            }
            // What is left after the last break is the visually first piece. It moves up only if
            // earlier runs still have breaks to insert.
            if (addedRuns > 0) runs[i + addedRuns] = runs[i];
            int32_t logicalPos = visualMap[start] < visualMap[limit] ? visualMap[start] : visualMap[limit];
            runs[i + addedRuns].logicalStart =
                makeIndexOddPair(logicalPos, static_cast<UBiDiLevel>(saveLevels[logicalPos] ^ indexOddBit));
        }
    }
    if (secondPass) {
        // Undoes the flip made for the second pass.
        pBiDi->paraLevel ^= 1;
    }
    // The object describes the original text again, with its first-pass levels.
    pBiDi->text = text;
    // The length may differ from that of the visual text if controls were removed, and it is less
    // than originalLength if streaming left an incomplete paragraph out.
    pBiDi->length = saveLength;
    pBiDi->originalLength = length;
    pBiDi->direction = saveDirection;
    // (An empty visual text, all controls, leaves the second pass without arrays.)
    pBiDi->dirProps = pBiDi->dirPropsMemory;
    pBiDi->levels = pBiDi->levelsMemory;
    if (pBiDi->levels != nullptr) {
        // The copy is limited to the size of the level array the object actually owns.
        int32_t n = saveLength < pBiDi->levelsSize ? saveLength : pBiDi->levelsSize;
        uprv_memcpy(pBiDi->levels, saveLevels, static_cast<size_t>(n));
    }
    pBiDi->trailingWSStart = saveTrailingWSStart;
    pBiDi->reorderingOptions = saveOptions;
    if (saveParas != nullptr) {
        // The array inside the object serves a single paragraph; several need the separate memory.
        // If that cannot be had, the paragraph list is not restored and the call fails.
        if (saveParaCount > 1 && ubidi_getMemory(reinterpret_cast<void **>(&pBiDi->parasMemory), &pBiDi->parasSize,
                                                 TRUE, saveParaCount * static_cast<int32_t>(sizeof(int32_t)))) {
            pBiDi->paras = pBiDi->parasMemory;
        } else {
            pBiDi->paras = pBiDi->simpleParas;
        }
        if (saveParaCount == 1 || pBiDi->paras == pBiDi->parasMemory) {
            uprv_memcpy(pBiDi->paras, saveParas, sizeof(int32_t) * static_cast<size_t>(saveParaCount));
            pBiDi->paraCount = saveParaCount;
        } else if (U_SUCCESS(*pErrorCode)) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        }
        uprv_free(saveParas);
    }
    // Released only now, as the translation of the runs and the restored levels both read from
    // this block.
    uprv_free(memory);
    // Splitting can give several runs even if the first pass found one direction, so the saved
    // direction no longer describes the order.
    if (pBiDi->runCount > 1) {
        pBiDi->direction = UBIDI_MIXED;
    }
    if (U_FAILURE(*pErrorCode)) {
        pBiDi->pParaBiDi = nullptr;
    }
    pBiDi->reorderingMode = UBIDI_REORDER_RUNS_ONLY;
}
