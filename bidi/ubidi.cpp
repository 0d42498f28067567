/*
 * The Unicode Bidirectional Algorithm (UAX #9, Unicode 5.2): paragraph
 * levels (P2, P3), explicit levels (X1-X9), weak and neutral types and
 * implicit levels (W1-W7, N1, N2, I1, I2) through the state tables of
 * bidi/ubidi_tables.h, and the reset of trailing white space (L1). Lines,
 * runs and reordering are in bidi/ubidiln.cpp.
 */
#include "bidi/ubidiimp.h"

#include "foundation/cmemory.h"
#include "props/ubidi_props_layout.h"
#include "props/utrie2.h"
#include "qel/ustring.h"
#include "qel/utf16.h"

using namespace ubidi_tables;

/* ------------------------------------------------------------------ */
/* Memory                                                              */
/* ------------------------------------------------------------------ */

UBool ubidi_getMemory(void **pMemory, int32_t *pSize, UBool mayAllocate, int32_t sizeNeeded) {
    // pMemory and pSize describe one block: its address and its capacity in bytes. On success the
    // block holds at least sizeNeeded bytes; on failure both are as they were.
    if (sizeNeeded <= 0) {
        return TRUE;  // nothing to hold; never allocate 0 bytes
    }
    // The first request allocates exactly the size asked for.
    if (*pMemory == nullptr) {
        if (!mayAllocate) {
            return FALSE;
        }
        *pMemory = uprv_malloc(static_cast<size_t>(sizeNeeded));
        if (*pMemory == nullptr) {
            return FALSE;
        }
        *pSize = sizeNeeded;
        return TRUE;
    }
    // A block that is large enough is kept and never shrunk, so an object used again for shorter
    // texts does not allocate.
    if (sizeNeeded <= *pSize) {
        return TRUE;
    }
    // An object opened with a fixed size ends here: after ubidi_openSized(100, 0, ...) a text of
    // 101 units is refused and ubidi_setPara reports a memory error.
    if (!mayAllocate) {
        return FALSE;
    }
    void *memory = uprv_realloc(*pMemory, static_cast<size_t>(sizeNeeded));
    if (memory == nullptr) {
        return FALSE;  // the old block stays and is freed by ubidi_close
    }
    *pMemory = memory;
    *pSize = sizeNeeded;
    return TRUE;
}

namespace {

// The unit count is passed as the byte count, since each text unit has one byte of property.
inline UBool getDirPropsMemory(UBiDi *b, int32_t length) {
    return ubidi_getMemory(reinterpret_cast<void **>(&b->dirPropsMemory), &b->dirPropsSize, b->mayAllocateText,
                           length);
}

// May grow whatever sizes the object was opened with, because the number of paragraphs is known
// only once the text has been classified.
inline UBool getInitialParasMemory(UBiDi *b, int32_t count) {
    return ubidi_getMemory(reinterpret_cast<void **>(&b->parasMemory), &b->parasSize, TRUE,
                           count * static_cast<int32_t>(sizeof(int32_t)));
}

}  // namespace

/* ------------------------------------------------------------------ */
/* Objects                                                             */
/* ------------------------------------------------------------------ */

U_CAPI UBiDi *U_EXPORT2 ubidi_open(void) {
    UErrorCode errorCode = U_ZERO_ERROR;
    // Sizes of 0 let both the text and the run memory grow on demand. The error code stays local,
    // so a failure shows only as a null result.
    return ubidi_openSized(0, 0, &errorCode);
}

// A positive size is allocated now and then fixed; a size of 0 allocates nothing and allows growth
// later. Text and runs are decided separately.
U_CAPI UBiDi *U_EXPORT2 ubidi_openSized(int32_t maxLength, int32_t maxRunCount, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (maxLength < 0 || maxRunCount < 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UBiDi *pBiDi = static_cast<UBiDi *>(uprv_malloc(sizeof(UBiDi)));
    if (pBiDi == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Zeroed pointers and sizes tell ubidi_getMemory that nothing is held yet, and let ubidi_close
    // free an object that was only partly set up.
    uprv_memset(pBiDi, 0, sizeof(UBiDi));
    pBiDi->bdp = ubidi_getSingleton(pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        uprv_free(pBiDi);
        return nullptr;
    }
    // The same value that ubidi_setPara stores for a new non-empty text; 0 is the count for an
    // empty one.
    pBiDi->runCount = -1;
    if (maxLength > 0) {
        // Properties and levels both take one byte per unit. mayAllocateText keeps its zero, which
        // is what fixes the size.
        if (!ubidi_getMemory(reinterpret_cast<void **>(&pBiDi->dirPropsMemory), &pBiDi->dirPropsSize, TRUE,
                             maxLength) ||
            !ubidi_getMemory(reinterpret_cast<void **>(&pBiDi->levelsMemory), &pBiDi->levelsSize, TRUE, maxLength)) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        }
    } else {
        pBiDi->mayAllocateText = TRUE;
    }
    if (maxRunCount > 0) {
        // A single run needs no block: only the size is recorded and runsMemory stays null.
        if (maxRunCount == 1) {
            pBiDi->runsSize = static_cast<int32_t>(sizeof(Run));  // the built-in run
        } else if (!ubidi_getMemory(reinterpret_cast<void **>(&pBiDi->runsMemory), &pBiDi->runsSize, TRUE,
                                    maxRunCount * static_cast<int32_t>(sizeof(Run)))) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        }
    } else {
        pBiDi->mayAllocateRuns = TRUE;
    }
    // Failures of either block are gathered here, so one ubidi_close releases whatever had been
    // allocated.
    if (U_FAILURE(*pErrorCode)) {
        ubidi_close(pBiDi);
        return nullptr;
    }
    return pBiDi;
}

U_CAPI void U_EXPORT2 ubidi_close(UBiDi *pBiDi) {
    if (pBiDi == nullptr) {
        return;
    }
    pBiDi->pParaBiDi = nullptr;
    // Only the object's own blocks are freed. The text and caller-supplied levels are merely
    // pointed to and stay with the caller.
    uprv_free(pBiDi->dirPropsMemory);
    uprv_free(pBiDi->levelsMemory);
    uprv_free(pBiDi->parasMemory);
    uprv_free(pBiDi->runsMemory);
    uprv_free(pBiDi->insertPoints.points);
    uprv_free(pBiDi);
}

U_CAPI void U_EXPORT2 ubidi_setInverse(UBiDi *pBiDi, UBool isInverse) {
    if (pBiDi != nullptr) {
        // isInverse mirrors the mode UBIDI_REORDER_INVERSE_NUMBERS_AS_L, and
        // ubidi_setReorderingMode keeps the same pairing. Passing false goes back to the default
        // mode, whichever mode was set before.
        pBiDi->isInverse = isInverse != 0;
        pBiDi->reorderingMode = isInverse ? UBIDI_REORDER_INVERSE_NUMBERS_AS_L : UBIDI_REORDER_DEFAULT;
    }
}

U_CAPI UBool U_EXPORT2 ubidi_isInverse(UBiDi *pBiDi) { return pBiDi != nullptr ? pBiDi->isInverse : FALSE; }

U_CAPI void U_EXPORT2 ubidi_setReorderingMode(UBiDi *pBiDi, UBiDiReorderingMode reorderingMode) {
    // A mode out of range is ignored without an error. A valid one affects the next ubidi_setPara,
    // not levels already computed.
    if (pBiDi != nullptr && reorderingMode >= UBIDI_REORDER_DEFAULT && reorderingMode < UBIDI_REORDER_COUNT) {
        pBiDi->reorderingMode = reorderingMode;
        pBiDi->isInverse = reorderingMode == UBIDI_REORDER_INVERSE_NUMBERS_AS_L;
    }
}

U_CAPI UBiDiReorderingMode U_EXPORT2 ubidi_getReorderingMode(UBiDi *pBiDi) {
    return pBiDi != nullptr ? pBiDi->reorderingMode : UBIDI_REORDER_DEFAULT;
}

U_CAPI void U_EXPORT2 ubidi_setReorderingOptions(UBiDi *pBiDi, uint32_t reorderingOptions) {
    // Removing controls and inserting marks exclude each other, and removal wins. ubidi_setPara
    // relies on this when it either subtracts controls from the result length or adds marks to it.
    if (reorderingOptions & UBIDI_OPTION_REMOVE_CONTROLS) {
        reorderingOptions &= ~static_cast<uint32_t>(UBIDI_OPTION_INSERT_MARKS);
    }
    if (pBiDi != nullptr) {
        pBiDi->reorderingOptions = reorderingOptions;
    }
}

U_CAPI uint32_t U_EXPORT2 ubidi_getReorderingOptions(UBiDi *pBiDi) {
    return pBiDi != nullptr ? pBiDi->reorderingOptions : 0;
}

U_CAPI void U_EXPORT2 ubidi_orderParagraphsLTR(UBiDi *pBiDi, UBool orderParagraphsLTR) {
    if (pBiDi != nullptr) {
        // With this set, adjustWSLevels puts paragraph separators at level 0 instead of the level
        // of their paragraph.
        pBiDi->orderParagraphsLTR = orderParagraphsLTR != 0;
    }
}

U_CAPI UBool U_EXPORT2 ubidi_isOrderParagraphsLTR(UBiDi *pBiDi) {
    return pBiDi != nullptr ? pBiDi->orderParagraphsLTR : FALSE;
}

/* ------------------------------------------------------------------ */
/* Classes                                                             */
/* ------------------------------------------------------------------ */

U_CAPI UCharDirection U_EXPORT2 ubidi_getCustomizedClass(UBiDi *pBiDi, UChar32 c) {
    if (pBiDi->fnClassCallback != nullptr) {
        // The callback gets the code point with its own context pointer, and its answer is taken
        // if it is a real class.
        UCharDirection dir = pBiDi->fnClassCallback(pBiDi->coClassCallback, c);
        // Anything outside the classes (U_BIDI_CLASS_DEFAULT included) is
        // the built-in class: the value indexes the algorithm's tables.
        if (static_cast<uint32_t>(dir) < static_cast<uint32_t>(U_CHAR_DIRECTION_COUNT)) {
            return dir;
        }
    }
    return ubidi_getClass(pBiDi->bdp, c);
}

U_CAPI void U_EXPORT2 ubidi_setClassCallback(UBiDi *pBiDi, UBiDiClassCallback *newFn, const void *newContext,
                                             UBiDiClassCallback **oldFn, const void **oldContext,
                                             UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (pBiDi == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // The previous pair is handed out before it is overwritten, so a caller can restore it or pass
    // calls on to it.
    if (oldFn != nullptr) {
        *oldFn = pBiDi->fnClassCallback;
    }
    if (oldContext != nullptr) {
        *oldContext = pBiDi->coClassCallback;
    }
    // A null function removes the callback, and getDirProps goes back to direct lookups. Text that
    // was already processed keeps its classes.
    pBiDi->fnClassCallback = newFn;
    pBiDi->coClassCallback = newContext;
}

U_CAPI void U_EXPORT2 ubidi_getClassCallback(UBiDi *pBiDi, UBiDiClassCallback **fn, const void **context) {
    if (pBiDi == nullptr) {
        return;
    }
    if (fn != nullptr) {
        *fn = pBiDi->fnClassCallback;
    }
    if (context != nullptr) {
        *context = pBiDi->coClassCallback;
    }
}

namespace {

/* ------------------------------------------------------------------ */
/* P2, P3: classes and paragraph levels                                */
/* ------------------------------------------------------------------ */

/*
 * Classifies every unit and determines the paragraphs and, for a contextual
 * paragraph level, each paragraph's level from its first strong character
 * (P2, P3), recorded as CONTEXT_RTL on its units. With the streaming option
 * the processed length ends after the last paragraph separator (or, in an
 * LTR paragraph, after its last L).
 */
void getDirProps(UBiDi *pBiDi) {
    const UChar *text = pBiDi->text;
    // Each byte holds the class in its low bits and CONTEXT_RTL in the top bit, so one array
    // carries both class and paragraph direction.
    DirProp *dirProps = pBiDi->dirPropsMemory;
    const int32_t originalLength = pBiDi->originalLength;
    const uint32_t options = pBiDi->reorderingOptions;
    const bool streaming = (options & UBIDI_OPTION_STREAMING) != 0;
    const bool isDefault = isDefaultLevel(pBiDi->paraLevel);
    // The inverse modes take a paragraph's level from its last strong character.
    const bool isDefaultLevelInverse =
        isDefault && (pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_LIKE_DIRECT ||
                      pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL);
    // NOT_CONTEXTUAL means a level given by the caller. Otherwise each paragraph starts in
    // LOOKING_FOR_STRONG and leaves it at its first L, R or AL.
    enum { NOT_CONTEXTUAL, LOOKING_FOR_STRONG, FOUND_STRONG_CHAR } state;
    Flags flags = 0;
    // Stays -1 without AL. resolveImplicitLevels compares run starts with it to skip its special
    // reading of numbers where no AL follows.
    int32_t lastArabicPos = -1;
    int32_t paraStart = 0;
    // paraDir is the context bit added to each unit of the current paragraph; paraDirDefault is
    // its value until a strong character decides, and for good if none comes.
    DirProp paraDirDefault = 0, paraDir = 0, lastStrongDir = 0;
    // One past the last L, so it can serve directly as a processed length.
    int32_t lastStrongLTR = 0;

    const bool hasCallback = pBiDi->fnClassCallback != nullptr;
    const UTrie2 *trie = pBiDi->bdp->trie;
    const uint8_t *classLow = pBiDi->bdp->classLow;
    if (streaming) {
        // Nothing counts as processed until a separator is found.
        pBiDi->length = 0;
    }
    if (isDefault) {
        // The low bit of either default level is the direction to use when a paragraph has no
        // strong character.
        paraDirDefault = (pBiDi->paraLevel & 1) ? CONTEXT_RTL : 0;
        paraDir = lastStrongDir = paraDirDefault;
        state = LOOKING_FOR_STRONG;
    } else {
        state = NOT_CONTEXTUAL;
    }

    // Without a callback, and when no mode or option needs the last strong
    // character, the units after a paragraph's first strong one only need
    // their class: a tight loop up to the next B or surrogate.
    const bool tight = !hasCallback && !streaming && classLow != nullptr &&
                       pBiDi->reorderingMode != UBIDI_REORDER_INVERSE_LIKE_DIRECT &&
                       pBiDi->reorderingMode != UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL;
    // There is no increment here: the tight loop or U16_NEXT moves i, by one or two units.
    for (int32_t i = 0; i < originalLength;) {
        // Not while a strong character is still wanted, since that search has to look at every
        // class.
        if (tight && state != LOOKING_FOR_STRONG) {
            while (i < originalLength) {
                const UChar u = text[i];
                DirProp d;
                if (u < ubidi_layout::CLASS_LOW_LIMIT) {
                    d = classLow[u];
                } else if (U16_IS_SURROGATE(u)) {
                    // Leaves i on the surrogate so that the general path below decodes the pair.
                    break;
                } else {
                    d = static_cast<DirProp>(UTRIE2_GET16(trie, u) & ubidi_layout::CLASS_MASK);
                }
                if (d == B) {
                    // A separator is left to the general path too, which counts the paragraph and
                    // restarts the search for a strong character.
                    break;
                }
                flags |= dirPropFlag(d);
                dirProps[i++] = static_cast<DirProp>(d | paraDir);
            }
            if (i >= originalLength) {
                break;
            }
        }
        UChar32 c;
        // Afterwards i is past the character, so its last unit is at i - 1.
        U16_NEXT(text, i, originalLength, c);
        // Without a callback: one lookup in the built-in trie.
        DirProp dirProp;
        if (hasCallback) {
            dirProp = static_cast<DirProp>(ubidi_getCustomizedClass(pBiDi, c));
        } else if (static_cast<uint32_t>(c) < ubidi_layout::CLASS_LOW_LIMIT && classLow != nullptr) {
            dirProp = classLow[c];
        } else {
            dirProp = static_cast<DirProp>(UTRIE2_GET16(trie, c) & ubidi_layout::CLASS_MASK);
        }
        flags |= dirPropFlag(dirProp);
        dirProps[i - 1] = static_cast<DirProp>(dirProp | paraDir);
        // The class goes on the trail unit and the lead becomes BN, which later steps pass over.
        // For an R character at units 4 and 5, i is 6, dirProps[5] is R and dirProps[4] is BN.
        if (c > 0xffff) {
            flags |= dirPropFlag(BN);
            dirProps[i - 2] = static_cast<DirProp>(BN | paraDir);
        }
        if (state == LOOKING_FOR_STRONG) {
            if (dirProp == L) {
                state = FOUND_STRONG_CHAR;
                if (paraDir != 0) {
                    paraDir = 0;
                    // Units before the first L were marked RTL by default; the mark is taken back.
                    // For two spaces and an "a" with an RTL default, both spaces are cleared when
                    // the "a" arrives.
                    for (int32_t k = paraStart; k < i; ++k) dirProps[k] &= static_cast<DirProp>(~CONTEXT_RTL);
                }
            } else if (dirProp == R || dirProp == AL) {
                state = FOUND_STRONG_CHAR;
                if (paraDir == 0) {
                    paraDir = CONTEXT_RTL;
                    // The mirror case: leading neutrals marked LTR by default join the RTL
                    // paragraph.
                    for (int32_t k = paraStart; k < i; ++k) dirProps[k] |= CONTEXT_RTL;
                }
            }
        }
        // The first strong character of a paragraph counts as its last one
        // too (for the inverse modes and streaming).
        if (dirProp == L) {
            lastStrongDir = 0;
            lastStrongLTR = i;
        } else if (dirProp == R) {
            lastStrongDir = CONTEXT_RTL;
        } else if (dirProp == AL) {
            lastStrongDir = CONTEXT_RTL;
            lastArabicPos = i - 1;
        } else if (dirProp == B) {
            if (streaming) {
                // The processed part includes the separator itself.
                pBiDi->length = i;
            }
            // The first strong character made this paragraph LTR but the last one is RTL, so the
            // whole of it, separator included, is marked again.
            if (isDefaultLevelInverse && lastStrongDir == CONTEXT_RTL && paraDir != lastStrongDir) {
                for (; paraStart < i; ++paraStart) dirProps[paraStart] |= CONTEXT_RTL;
            }
            if (i < originalLength) {
                // A separator at the very end opens no new paragraph, and CR LF counts once, at
                // the LF: in "a", CR, LF, "b" the CR is passed over and the count becomes 2.
                if (!(c == CR && text[i] == LF)) {
                    ++pBiDi->paraCount;
                }
                if (isDefault) {
                    state = LOOKING_FOR_STRONG;
                    paraStart = i;
                    // The next paragraph knows nothing of this one and begins again with the
                    // default direction.
                    paraDir = lastStrongDir = paraDirDefault;
                }
            }
        }
    }
    // The last paragraph may lack a separator, so the correction is made once more after the loop.
    if (isDefaultLevelInverse && lastStrongDir == CONTEXT_RTL && paraDir != lastStrongDir) {
        for (int32_t k = paraStart; k < originalLength; ++k) dirProps[k] |= CONTEXT_RTL;
    }
    if (isDefault) {
        // The shift turns the context bit of the first unit into level 0 or 1, which replaces the
        // default value the caller passed.
        pBiDi->paraLevel = static_cast<UBiDiLevel>(dirProps[0] >> 7);
    }
    if (streaming) {
        // An LTR paragraph can be processed up to its last L.
        if (lastStrongLTR > pBiDi->length && getParaLevelAt(pBiDi, lastStrongLTR - 1) == 0) {
            pBiDi->length = lastStrongLTR;
        }
        // Count only the paragraphs within the processed part: one per
        // separator before its last unit, plus the last one (none for an
        // empty processed part), so that the paragraph limits recorded by
        // the level resolution always fit.
        int32_t count = 0;
        const int32_t length = pBiDi->length;
        // Stops one short of the end, so a separator in last place is not counted; the final
        // paragraph is added afterwards.
        for (int32_t i = 0; i + 1 < length; ++i) {
            if (noContextRTL(dirProps[i]) == B && !(text[i] == CR && text[i + 1] == LF)) {
                ++count;
            }
        }
        pBiDi->paraCount = length > 0 ? count + 1 : 0;
    }
    if (options & UBIDI_OPTION_REMOVE_CONTROLS) {
        // Controls count within the processed part only: the output holds no more.
        int32_t count = 0;
        for (int32_t i = 0; i < pBiDi->length; ++i) {
            if (isBidiControlChar(text[i])) ++count;
        }
        pBiDi->controlCount = count;
    }
    // The paragraph level contributes its own direction, even if no character of the text has it.
    flags |= dirPropFlagLR(pBiDi->paraLevel);
    // Separators will be moved to level 0, so RTL text with several paragraphs must not be taken
    // for purely RTL.
    if (pBiDi->orderParagraphsLTR && (flags & dirPropFlag(B))) {
        flags |= dirPropFlag(L);
    }
    pBiDi->flags = flags;
    pBiDi->lastArabicPos = lastArabicPos;
}

/* ------------------------------------------------------------------ */
/* X1-X9: explicit levels                                              */
/* ------------------------------------------------------------------ */

UBiDiDirection directionFromFlags(Flags flags) {
    // AN alone does not make text RTL, but together with types that can end up neutral it may
    // raise levels, so that combination is not treated as LTR.
    if (!((flags & MASK_RTL) || ((flags & dirPropFlag(AN)) && (flags & MASK_POSSIBLE_N)))) {
        return UBIDI_LTR;
    }
    return (flags & MASK_LTR) ? UBIDI_MIXED : UBIDI_RTL;
}

/* Records the paragraph limit after a B at i unless it is a CR before LF. */
inline void recordParagraphLimit(UBiDi *pBiDi, int32_t i, int32_t &paraIndex) {
    // Reads text[i + 1], so callers pass only an i that has a unit after it. The last entry of
    // paras is left alone, since ubidi_setPara fills it with the text length.
    if (!(pBiDi->text[i] == CR && pBiDi->text[i + 1] == LF) && paraIndex < pBiDi->paraCount - 1) {
        pBiDi->paras[paraIndex++] = i + 1;
    }
}

// Needs the classes, flags and paragraph count from getDirProps. Writes a level for each unit,
// with the override bit still in it, and rebuilds the flags from what remains visible after
// overrides. When *pLevelsResolved is false, no levels were written.
UBiDiDirection resolveExplicitLevels(UBiDi *pBiDi, bool *pLevelsResolved) {
    const DirProp *dirProps = pBiDi->dirProps;
    UBiDiLevel *levels = pBiDi->levels;
    const int32_t length = pBiDi->length;
    Flags flags = pBiDi->flags;
    UBiDiLevel level = getParaLevelAt(pBiDi, 0);
    UBiDiDirection direction = directionFromFlags(flags);

    if (direction != UBIDI_MIXED && pBiDi->paraCount == 1 && !(flags & MASK_EXPLICIT) &&
        !(direction == UBIDI_LTR && (flags & dirPropFlag(AN)))) {
        // One paragraph in one direction where every unit resolves to the
        // paragraph level: no level array is needed. (Embeddings, and AN in
        // LTR text (I1), give other levels even when the direction is one.)
        *pLevelsResolved = false;
        return direction;
    }
    *pLevelsResolved = true;
    if (pBiDi->paraCount == 1 &&
        (!(flags & MASK_EXPLICIT) || pBiDi->reorderingMode > UBIDI_REORDER_NUMBERS_SPECIAL)) {
        // No embeddings, or a mode that ignores them: all at the paragraph level.
        for (int32_t i = 0; i < length; ++i) levels[i] = level;
        return direction;
    }

    // embeddingLevel is what the codes ask for and level is what the last unit got. They part at
    // an explicit code and meet again at the next ordinary character, so the codes themselves keep
    // the level before them.
    UBiDiLevel embeddingLevel = level;
    // Each push raises the level by one or two and stops at the maximum, so the stack cannot hold
    // more entries than there are levels.
    UBiDiLevel stack[UBIDI_MAX_EXPLICIT_LEVEL];
    int32_t stackTop = 0;
    uint32_t countOver60 = 0, countOver61 = 0;  // overflowing codes whose PDFs are absorbed (X9)
    int32_t paraIndex = 0;
    // Collected afresh, because classes inside overrides must no longer count.
    flags = 0;
    for (int32_t i = 0; i < length; ++i) {
        DirProp dirProp = noContextRTL(dirProps[i]);
        switch (dirProp) {
        case LRE:
        case LRO: {
            // X3, X5: the next even level.
            UBiDiLevel newLevel = static_cast<UBiDiLevel>((embeddingLevel + 2) & ~(UBIDI_LEVEL_OVERRIDE | 1));
            // Adding 2 and clearing the low bit gives the next even level, without the override
            // bit: 0 becomes 2, 1 becomes 2, 2 becomes 4.
            if (newLevel <= UBIDI_MAX_EXPLICIT_LEVEL) {
                stack[stackTop++] = embeddingLevel;
                embeddingLevel = newLevel;
                if (dirProp == LRO) embeddingLevel |= UBIDI_LEVEL_OVERRIDE;
            } else if ((embeddingLevel & ~UBIDI_LEVEL_OVERRIDE) == UBIDI_MAX_EXPLICIT_LEVEL) {
                // At the maximum level nothing deeper fits, for either direction.
                ++countOver61;
            } else {
                // One below the maximum the next even level is too high, but an RLE or RLO can
                // still succeed, so these failures are counted apart.
                ++countOver60;
            }
            flags |= dirPropFlag(BN);
            break;
        }
        case RLE:
        case RLO: {
            // X2, X4: the next odd level.
            UBiDiLevel newLevel = static_cast<UBiDiLevel>(((embeddingLevel & ~UBIDI_LEVEL_OVERRIDE) + 1) | 1);
            // The next odd level: 0 becomes 1, 1 becomes 3, 2 becomes 3.
            if (newLevel <= UBIDI_MAX_EXPLICIT_LEVEL) {
                stack[stackTop++] = embeddingLevel;
                embeddingLevel = newLevel;
                if (dirProp == RLO) embeddingLevel |= UBIDI_LEVEL_OVERRIDE;
            } else {
                ++countOver61;
            }
            flags |= dirPropFlag(BN);
            break;
        }
        // A PDF must undo the code it belongs to. At level 60 an LRE fails (countOver60 = 1) and
        // an RLE then reaches 61. The first PDF finds level 61 and pops back to 60, the second is
        // absorbed by the count. With no count and an empty stack a PDF does nothing.
        case PDF:
            // X7
            if (countOver61 > 0) {
                --countOver61;
            } else if (countOver60 > 0 && (embeddingLevel & ~UBIDI_LEVEL_OVERRIDE) != UBIDI_MAX_EXPLICIT_LEVEL) {
                --countOver60;
            } else if (stackTop > 0) {
                embeddingLevel = stack[--stackTop];
            }
            flags |= dirPropFlag(BN);
            break;
        case B:
            // X8: a paragraph separator ends all embeddings.
            stackTop = 0;
            countOver60 = countOver61 = 0;
            // The separator itself gets its paragraph's level, whatever embedding it stood in.
            level = getParaLevelAt(pBiDi, i);
            // The last unit has no following paragraph, and its limit is already recorded.
            if (i + 1 < length) {
                embeddingLevel = getParaLevelAt(pBiDi, i + 1);
                recordParagraphLimit(pBiDi, i, paraIndex);
            }
            flags |= dirPropFlag(B);
            break;
        case BN:
            // X9: BN is ignored and kept at the current level.
            flags |= dirPropFlag(BN);
            break;
        default:
            // X6
            if (level != embeddingLevel) {
                // A level takes effect at the first ordinary character after the codes. The flags
                // note that there is more than one run, so ubidi_setPara cannot treat the text as
                // a single one.
                level = embeddingLevel;
                if (level & UBIDI_LEVEL_OVERRIDE) {
                    flags |= dirPropFlagO(level) | DIRPROP_FLAG_MULTI_RUNS;
                } else {
                    flags |= dirPropFlagE(level) | DIRPROP_FLAG_MULTI_RUNS;
                }
            }
            // Under an override only the level's direction matters, so the character's class is
            // not counted.
            if (!(level & UBIDI_LEVEL_OVERRIDE)) {
                flags |= dirPropFlag(dirProp);
            }
            break;
        }
        levels[i] = level;
    }
    // With embeddings present, the direction of the paragraph level has to be counted next to
    // theirs.
    if (flags & MASK_EMBEDDING) {
        flags |= dirPropFlagLR(pBiDi->paraLevel);
    }
    if (pBiDi->orderParagraphsLTR && (flags & dirPropFlag(B))) {
        flags |= dirPropFlag(L);
    }
    pBiDi->flags = flags;
    return directionFromFlags(flags);
}

/* Checks caller levels and takes the flags and paragraph limits from them. */
UBiDiDirection checkExplicitLevels(UBiDi *pBiDi, UErrorCode *pErrorCode) {
    const DirProp *dirProps = pBiDi->dirProps;
    UBiDiLevel *levels = pBiDi->levels;
    const int32_t length = pBiDi->length;
    Flags flags = 0;
    int32_t paraIndex = 0;
    for (int32_t i = 0; i < length; ++i) {
        // A local copy: the override bit is removed here for the checks, while the array keeps it
        // for ubidi_setPara.
        UBiDiLevel level = levels[i];
        DirProp dirProp = noContextRTL(dirProps[i]);
        if (level & UBIDI_LEVEL_OVERRIDE) {
            level &= ~UBIDI_LEVEL_OVERRIDE;
            flags |= dirPropFlagO(level);
        } else {
            flags |= dirPropFlagE(level) | dirPropFlag(dirProp);
        }
        // A level must lie between the paragraph level and the maximum. In a paragraph of level 1
        // a letter at level 0 is an error, but a separator at level 0 is accepted.
        if ((level < getParaLevelAt(pBiDi, i) && !(level == 0 && dirProp == B)) || level > UBIDI_MAX_EXPLICIT_LEVEL) {
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
            // The direction has no meaning here; the caller looks at the error code first.
            return UBIDI_LTR;
        }
        if (dirProp == B && i + 1 < length) {
            recordParagraphLimit(pBiDi, i, paraIndex);
        }
    }
    if (flags & MASK_EMBEDDING) {
        flags |= dirPropFlagLR(pBiDi->paraLevel);
    }
    pBiDi->flags = flags;
    return directionFromFlags(flags);
}

/* ------------------------------------------------------------------ */
/* W1-W7, N1, N2, I1, I2: implicit levels                              */
/* ------------------------------------------------------------------ */

struct LevState {
    // Rows are states and columns reduced properties. A cell packs the next state and an action
    // index, and the last column holds the level that a state adds to the run level.
    const uint8_t (*pImpTab)[IMPTABLEVELS_COLUMNS];
    // Translates the action index of a cell into a case number of processPropertySeq, so one state
    // table can go with different actions.
    const uint8_t *pImpAct;
    int32_t actionCount;
    int32_t startON;       /* start of the pending ON sequence */
    // -1 for none; -2 once a real AN has followed and the mark has been placed.
    int32_t startL2EN;     /* start of a level-2 EN sequence (inverse with marks) */
    int32_t lastStrongRTL; /* index of the last R or AL found */
    int32_t state;
    UBiDiLevel runLevel;
};

// Appends a mark position. Failure is kept in errorCode, which ubidi_setPara reads after the
// levels are done. Points beyond confirmed are tentative: setting size back to confirmed drops
// them.
void addPoint(UBiDi *pBiDi, int32_t pos, int32_t flag) {
    InsertPoints *ip = &pBiDi->insertPoints;
    if (ip->capacity == 0) {
        // Ten points at first, doubled when full. The block outlives the call: ubidi_setPara
        // resets the size but not the capacity.
        ip->points = static_cast<Point *>(uprv_malloc(sizeof(Point) * 10));
        if (ip->points == nullptr) {
            ip->errorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        ip->capacity = 10;
    }
    if (ip->size >= ip->capacity) {
        Point *grown = static_cast<Point *>(uprv_realloc(ip->points, sizeof(Point) * 2 * ip->capacity));
        if (grown == nullptr) {
            ip->errorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        ip->points = grown;
        ip->capacity *= 2;
    }
    ip->points[ip->size].pos = pos;
    ip->points[ip->size].flag = flag;
    ++ip->size;
}

/*
 * Resolves the levels of the sequence [start, limit) of reduced property
 * prop through the level table and performs the cell's action (I1, I2 and
 * the neutral rules N1, N2 through the table's states).
 */
void processPropertySeq(UBiDi *pBiDi, LevState *ls, uint8_t prop, int32_t start, int32_t limit) {
    const uint8_t (*impTab)[IMPTABLEVELS_COLUMNS] = ls->pImpTab;
    UBiDiLevel *levels = pBiDi->levels;
    InsertPoints *ip = &pBiDi->insertPoints;
    // start may move back to a pending ON sequence below, while start0 keeps the true beginning of
    // this one.
    const int32_t start0 = start;
    const uint8_t oldStateSeq = static_cast<uint8_t>(ls->state);
    const uint8_t cell = impTab[oldStateSeq][prop];
    ls->state = getState(cell);
    const uint8_t actionIndex = getAction(cell);
    // An index beyond the list means no action.
    const uint8_t actionSeq = actionIndex < ls->actionCount ? ls->pImpAct[actionIndex] : 0;
    // Taken from the new state, not the one the sequence was met in.
    const UBiDiLevel addLevel = impTab[ls->state][IMPTABLEVELS_RES];
    UBiDiLevel level;

    switch (actionSeq) {
    case 0:
        break;
    case 1:  // start of an ON sequence
        ls->startON = start0;
        break;
    case 2:  // the pending ON sequence takes this sequence's level too
        // The loop at the end then writes both sequences in one go.
        start = ls->startON;
        break;
    case 3:  // L or S after possible relevant EN/AN
        if (ls->startL2EN >= 0) {
            addPoint(pBiDi, ls->startL2EN, LRM_BEFORE);
        }
        ls->startL2EN = -1;
        // No tentative marks are waiting, so no levels have to be taken back.
        if (ip->capacity == 0 || ip->size <= ip->confirmed) {
            ls->lastStrongRTL = -1;
            level = impTab[oldStateSeq][IMPTABLEVELS_RES];
            // If the state before was at an odd level, the pending neutrals are rewritten together
            // with this sequence.
            if ((level & 1) && ls->startON > 0) {
                start = ls->startON;
            }
            if (prop == DirProp_S) {
                addPoint(pBiDi, start0, LRM_BEFORE);
                ip->confirmed = ip->size;
            }
            break;
        }
        // LTR text after R: the levels after the last strong RTL go back down.
        // (Never below the run level: a unit already there stays.)
        for (int32_t k = ls->lastStrongRTL + 1; k < start0; ++k) {
            // Two levels down and then to even: 4 becomes 2, 3 and 2 become 0. Level 1 gives -2,
            // so the arithmetic is signed and the result is held at the run level.
            int32_t lowered = (levels[k] - 2) & ~1;
            levels[k] = static_cast<UBiDiLevel>(lowered < ls->runLevel ? ls->runLevel : lowered);
        }
        ip->confirmed = ip->size;
        ls->lastStrongRTL = -1;
        if (prop == DirProp_S) {
            addPoint(pBiDi, start0, LRM_BEFORE);
            ip->confirmed = ip->size;
        }
        break;
    case 4:  // R/AL after possible relevant EN/AN
        if (ip->capacity > 0) {
            // The marks were needed only if L text followed; R or AL did, so the tentative ones
            // go.
            ip->size = ip->confirmed;
        }
        ls->startON = -1;
        ls->startL2EN = -1;
        ls->lastStrongRTL = limit - 1;
        break;
    case 5:  // EN/AN after R/AL and possible continuation
        // The reduced property can be AN for a character of another class, so the unit's own class
        // is checked as well.
        if (prop == DirProp_AN && noContextRTL(pBiDi->dirProps[start0]) == AN &&
            pBiDi->reorderingMode != UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL) {
            // a real AN
            if (ls->startL2EN == -1) {
                ls->lastStrongRTL = limit - 1;
                break;
            }
            if (ls->startL2EN >= 0) {
                addPoint(pBiDi, ls->startL2EN, LRM_BEFORE);
                ls->startL2EN = -2;
            }
            addPoint(pBiDi, start0, LRM_BEFORE);
            break;
        }
        // Remembers only the first number, where a mark may have to go later.
        if (ls->startL2EN == -1) {
            ls->startL2EN = start0;
        }
        break;
    case 6:  // the latest R/AL
        ls->lastStrongRTL = limit - 1;
        ls->startON = -1;
        break;
    case 7: {  // L after R + ON/EN/AN
        // Looks back for the nearest unit at an odd level and places the RLM there; without one no
        // mark is added.
        int32_t k = start0 - 1;
        while (k >= 0 && !(levels[k] & 1)) --k;
        if (k >= 0) {
            addPoint(pBiDi, k, RLM_BEFORE);
            ip->confirmed = ip->size;
        }
        ls->startON = start0;
        break;
    }
    case 8:  // AN after L: tentatively bracketed with LRMs
        // Both points stay unconfirmed, so what follows decides: case 10 confirms them and case 9
        // drops them.
        addPoint(pBiDi, start0, LRM_BEFORE);
        addPoint(pBiDi, start0, LRM_AFTER);
        break;
    case 9:  // R after L + ON/EN/AN: drop the tentative marks
        ip->size = ip->confirmed;
        if (prop == DirProp_S) {
            addPoint(pBiDi, start0, RLM_BEFORE);
            ip->confirmed = ip->size;
        }
        break;
    case 10:  // L after L + ON/AN
        level = static_cast<UBiDiLevel>(ls->runLevel + addLevel);
        // Raises the pending units to the new level but leaves any that are already higher.
        for (int32_t k = ls->startON; k < start0; ++k) {
            if (levels[k] < level) levels[k] = level;
        }
        ip->confirmed = ip->size;
        ls->startON = start0;
        break;
    case 11: {  // L after L + ON + EN/AN/ON
        level = ls->runLevel;
        const int32_t stop = ls->startON < 0 ? 0 : ls->startON;
        // Walks back over the pending units. With run level 0, units at 3 drop to 1 and the 0s
        // directly before them stay; a unit at 2 drops to 0; any other becomes 1.
        for (int32_t k = start0 - 1; k >= stop; --k) {
            if (levels[k] == level + 3) {
                while (k >= stop && levels[k] == level + 3) {
                    levels[k] = static_cast<UBiDiLevel>(levels[k] - 2);
                    --k;
                }
                while (k >= stop && levels[k] == level) --k;
                if (k < stop) break;
            }
            if (levels[k] == level + 2) {
                levels[k] = level;
                continue;
            }
            levels[k] = static_cast<UBiDiLevel>(level + 1);
        }
        break;
    }
    case 12: {  // R after L + ON + EN/AN/ON
        level = static_cast<UBiDiLevel>(ls->runLevel + 1);
        for (int32_t k = start0 - 1; k >= ls->startON && k >= 0; --k) {
            // With run level 0 the limit is 1, so 3 becomes 1 and 2 becomes 0.
            if (levels[k] > level) levels[k] = static_cast<UBiDiLevel>(levels[k] - 2);
        }
        break;
    }
    default:
        break;
    }
    // The units already hold the run level from the explicit step, so writing is needed only for a
    // different level, or when earlier pending units are to be overwritten. An empty sequence can
    // thus still settle the neutrals before it.
    if (addLevel != 0 || start < start0) {
        level = static_cast<UBiDiLevel>(ls->runLevel + addLevel);
        // startON may be -1 when the action moved start back.
        if (start < 0) start = 0;
        for (int32_t k = start; k < limit; ++k) levels[k] = level;
    }
}

/*
 * Resolves one level run [start, limit) with the types sor and eor at its
 * ends: the property table splits it into sequences of one reduced property
 * (W1-W7), each resolved by processPropertySeq.
 */
void resolveImplicitLevels(UBiDi *pBiDi, int32_t start, int32_t limit, DirProp sor, DirProp eor) {
    const DirProp *dirProps = pBiDi->dirProps;
    LevState ls;
    // The inverse of RTL text approximates by reading AL as R, and EN as AN
    // before AL.
    const bool inverseRTL =
        start < pBiDi->lastArabicPos && (getParaLevelAt(pBiDi, start) & 1) &&
        (pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_LIKE_DIRECT ||
         pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL);
    DirProp nextStrongProp = R;
    // The search ahead has not been made yet.
    int32_t nextStrongPos = -1;

    ls.startON = -1;
    ls.startL2EN = -1;
    ls.lastStrongRTL = -1;
    ls.state = 0;
    // Read before anything in the run is written. Its low bit selects the tables for even or odd
    // levels.
    ls.runLevel = pBiDi->levels[start];
    ls.pImpTab = pBiDi->pImpTabPair->pImpTab[ls.runLevel & 1];
    ls.pImpAct = pBiDi->pImpTabPair->pImpAct[ls.runLevel & 1];
    ls.actionCount = pBiDi->pImpTabPair->actionCount[ls.runLevel & 1];
    // An empty sequence: it puts the level table into the state that follows from sor and writes
    // no levels.
    processPropertySeq(pBiDi, &ls, sor, start, start);

    // W1: an NSM at the start takes the type of sor.
    uint8_t stateImp = noContextRTL(dirProps[start]) == NSM ? static_cast<uint8_t>(1 + sor) : 0;
    // start1 begins the sequence still open. start2 begins a second part whose type depends on
    // what comes next.
    int32_t start1 = start, start2 = start;

    // Runs one step past the end, where eor stands in for the next character and brings out the
    // open sequences.
    for (int32_t i = start; i <= limit; ++i) {
        uint8_t gprop;
        if (i >= limit) {
            gprop = eor;
        } else {
            DirProp prop = noContextRTL(dirProps[i]);
            if (inverseRTL) {
                if (prop == AL) {
                    prop = R;
                } else if (prop == EN) {
                    // The result of a search is reused until i passes it, so numbers in a row do
                    // not scan the same text again: for EN EN AL the first EN finds the AL and
                    // both become AN.
                    if (nextStrongPos <= i) {
                        nextStrongProp = R;
                        nextStrongPos = limit;
                        for (int32_t j = i + 1; j < limit; ++j) {
                            DirProp p1 = noContextRTL(dirProps[j]);
                            if (p1 == L || p1 == R || p1 == AL) {
                                nextStrongProp = p1;
                                nextStrongPos = j;
                                break;
                            }
                        }
                    }
                    if (nextStrongProp == AL) {
                        prop = AN;
                    }
                }
            }
            // Folds the classes into the fewer columns of the property table.
            gprop = groupProp[prop];
        }
        const uint8_t oldStateImp = stateImp;
        const uint8_t cell = impTabProps[oldStateImp][gprop];
        stateImp = getStateProps(cell);
        uint8_t actionImp = getActionProps(cell);
        if (i == limit && actionImp == 0) {
            actionImp = 1;  // the last sequence is still pending
        }
        if (actionImp != 0) {
            // The old state tells what the sequence just ended has turned out to be.
            const uint8_t resProp = impTabProps[oldStateImp][IMPTABPROPS_RES];
            switch (actionImp) {
            case 1:  // process sequence 1, start a new one
                processPropertySeq(pBiDi, &ls, resProp, start1, i);
                start1 = i;
                break;
            case 2:  // start sequence 2
                start2 = i;
                break;
            case 3:  // process sequence 1 and sequence 2 (as ON), start a new one
                // The first part keeps its type, while the second did not attach to anything and
                // counts as neutral.
                processPropertySeq(pBiDi, &ls, resProp, start1, start2);
                processPropertySeq(pBiDi, &ls, DirProp_ON, start2, i);
                start1 = i;
                break;
            case 4:  // process sequence 1, sequence 2 becomes sequence 1
                // The second part becomes the open sequence and a new second part begins at i.
                processPropertySeq(pBiDi, &ls, resProp, start1, start2);
                start1 = start2;
                start2 = i;
                break;
            default:
                break;
            }
        }
    }
    // Another empty sequence, now with eor, so neutrals at the end of the run see the type on
    // their far side.
    processPropertySeq(pBiDi, &ls, eor, limit, limit);
}

/*
 * L1: segment and paragraph separators, the white space before them and at
 * the end of the text, and the BN and explicit codes among it go to the
 * paragraph level.
 */
void adjustWSLevels(UBiDi *pBiDi) {
    const DirProp *dirProps = pBiDi->dirProps;
    UBiDiLevel *levels = pBiDi->levels;
    // Without white space or separators in the flags there is nothing to reset.
    if (!(pBiDi->flags & MASK_WS)) {
        return;
    }
    const bool orderParagraphsLTR = pBiDi->orderParagraphsLTR != 0;
    int32_t i = pBiDi->trailingWSStart;
    while (i > 0) {
        Flags flag;
        // Works backward from the end of the text. The unit that ends this loop has been passed
        // and keeps its level. For R, space, S, R in a paragraph of level 0, the last R stays, the
        // S and the space go to 0, and the first R stays.
        while (i > 0 && ((flag = dirPropFlagNC(dirProps[--i])) & MASK_WS)) {
            if (orderParagraphsLTR && (flag & dirPropFlag(B))) {
                levels[i] = 0;
            } else {
                levels[i] = getParaLevelAt(pBiDi, i);
            }
        }
        // BN and explicit codes take the level of what follows, up to B or S.
        while (i > 0) {
            flag = dirPropFlagNC(dirProps[--i]);
            if (flag & MASK_BN_EXPLICIT) {
                // i has been lowered at least once by now, so levels[i + 1] exists and is final.
                levels[i] = levels[i + 1];
            } else if (orderParagraphsLTR && (flag & dirPropFlag(B))) {
                levels[i] = 0;
                break;
            } else if (flag & MASK_B_S) {
                // After a separator the outer loop starts again with the white space in front of
                // it.
                levels[i] = getParaLevelAt(pBiDi, i);
                break;
            }
        }
    }
}

const ImpTabPair *chooseTables(const UBiDi *pBiDi) {
    // The marks option changes the tables of the last two inverse modes only.
    const bool marks = (pBiDi->reorderingOptions & UBIDI_OPTION_INSERT_MARKS) != 0;
    switch (pBiDi->reorderingMode) {
    case UBIDI_REORDER_NUMBERS_SPECIAL:
        return &impTab_NUMBERS_SPECIAL;
    case UBIDI_REORDER_GROUP_NUMBERS_WITH_R:
        return &impTab_GROUP_NUMBERS_WITH_R;
    case UBIDI_REORDER_INVERSE_NUMBERS_AS_L:
        return &impTab_INVERSE_NUMBERS_AS_L;
    case UBIDI_REORDER_INVERSE_LIKE_DIRECT:
        return marks ? &impTab_INVERSE_LIKE_DIRECT_WITH_MARKS : &impTab_INVERSE_LIKE_DIRECT;
    case UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL:
        return marks ? &impTab_INVERSE_FOR_NUMBERS_SPECIAL_WITH_MARKS : &impTab_INVERSE_FOR_NUMBERS_SPECIAL;
    default:
        return &impTab_DEFAULT;
    }
}

}  // namespace

/* ------------------------------------------------------------------ */
/* ubidi_setPara                                                       */
/* ------------------------------------------------------------------ */

U_CAPI void U_EXPORT2 ubidi_setPara(UBiDi *pBiDi, const UChar *text, int32_t length, UBiDiLevel paraLevel,
                                    UBiDiLevel *embeddingLevels, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    // Levels between the maximum and the two default values have no meaning and are refused.
    if (pBiDi == nullptr || text == nullptr || length < -1 ||
        (paraLevel > UBIDI_MAX_EXPLICIT_LEVEL && paraLevel < UBIDI_DEFAULT_LTR)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // -1 stands for NUL-terminated text.
    if (length == -1) {
        length = u_strlen(text);
    }

    // Every line made from the previous text becomes invalid.
    pBiDi->pParaBiDi = nullptr;
    ++pBiDi->generation;

    if (pBiDi->reorderingMode == UBIDI_REORDER_RUNS_ONLY) {
        ubidi_setParaRunsOnly(pBiDi, text, length, paraLevel, pErrorCode);
        return;
    }

    // Only the pointer is kept, so the caller's text must stay in place and unchanged while the
    // object is used.
    pBiDi->text = text;
    // originalLength is what the caller gave, length what gets processed and resultLength the size
    // after marks or removed controls; they differ only with the options.
    pBiDi->length = pBiDi->originalLength = pBiDi->resultLength = length;
    pBiDi->paraLevel = paraLevel;
    pBiDi->direction = UBIDI_LTR;
    pBiDi->paraCount = 1;
    pBiDi->dirProps = nullptr;
    pBiDi->levels = nullptr;
    pBiDi->runs = nullptr;
    pBiDi->insertPoints.size = 0;
    pBiDi->insertPoints.confirmed = 0;
    pBiDi->insertPoints.errorCode = U_ZERO_ERROR;
    pBiDi->controlCount = 0;
    pBiDi->lineStart = 0;
    pBiDi->markCount = 0;
    pBiDi->lastArabicPos = -1;
    // Kept apart because getDirProps overwrites paraLevel; the step for closing RLMs needs to know
    // that a default level was asked for.
    pBiDi->defaultParaLevel = isDefaultLevel(paraLevel) ? paraLevel : 0;

    if (length == 0) {
        if (isDefaultLevel(paraLevel)) {
            pBiDi->paraLevel &= 1;
            pBiDi->defaultParaLevel = 0;
        }
        // An empty text takes its direction from the low bit of the level alone.
        if (paraLevel & 1) {
            pBiDi->flags = dirPropFlag(R);
            pBiDi->direction = UBIDI_RTL;
        } else {
            pBiDi->flags = dirPropFlag(L);
            pBiDi->direction = UBIDI_LTR;
        }
        pBiDi->runCount = 0;
        pBiDi->paraCount = 0;
        pBiDi->trailingWSStart = 0;
        pBiDi->pParaBiDi = pBiDi;
        return;
    }

    pBiDi->runCount = -1;
    if (!getDirPropsMemory(pBiDi, length)) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    pBiDi->dirProps = pBiDi->dirPropsMemory;
    // Fills the classes, flags and paragraph count, and turns a default paragraph level into a
    // real one. Everything below depends on these.
    getDirProps(pBiDi);
    length = pBiDi->length;  // shorter with streaming
    pBiDi->trailingWSStart = length;

    if (length == 0) {
        // Streaming found no complete paragraph: nothing is processed.
        pBiDi->direction = (pBiDi->paraLevel & 1) ? UBIDI_RTL : UBIDI_LTR;
        pBiDi->trailingWSStart = 0;
        pBiDi->runCount = 0;
        pBiDi->resultLength = 0;
        pBiDi->paras = pBiDi->simpleParas;
        pBiDi->simpleParas[0] = 0;
        pBiDi->pParaBiDi = pBiDi;
        return;
    }

    // paras holds the limit of each paragraph. The last one is stored here, because the level
    // steps record only limits at separators inside the text.
    if (pBiDi->paraCount > 1) {
        if (!getInitialParasMemory(pBiDi, pBiDi->paraCount)) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        pBiDi->paras = pBiDi->parasMemory;
        pBiDi->paras[pBiDi->paraCount - 1] = length;
    } else {
        pBiDi->paras = pBiDi->simpleParas;
        pBiDi->simpleParas[0] = length;
    }

    UBiDiDirection direction;
    bool levelsResolved = true;
    if (embeddingLevels == nullptr) {
        if (!getLevelsMemory(pBiDi, length)) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        pBiDi->levels = pBiDi->levelsMemory;
        direction = resolveExplicitLevels(pBiDi, &levelsResolved);
    } else {
        // The caller's array is used in place: the steps below replace its contents with the
        // resolved levels, and the object keeps pointing to it.
        pBiDi->levels = embeddingLevels;
        direction = checkExplicitLevels(pBiDi, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            return;
        }
    }
    pBiDi->direction = direction;
    // The level has to agree with the one direction found, so it moves up to the next even value
    // for LTR (1 becomes 2) or the next odd value for RTL (0 becomes 1).
    if (direction == UBIDI_LTR) {
        pBiDi->paraLevel = static_cast<UBiDiLevel>((pBiDi->paraLevel + 1) & ~1);
    } else if (direction == UBIDI_RTL) {
        pBiDi->paraLevel |= 1;
    }

    if (!levelsResolved) {
        // Every unit is implicitly at the paragraph level.
        pBiDi->trailingWSStart = 0;
    } else {
        // Weak, neutral and implicit levels; one direction as well when
        // the levels differ from the paragraph level.
        pBiDi->pImpTabPair = chooseTables(pBiDi);
        // Caller levels may change anywhere, so they take the general path even for one paragraph.
        if (embeddingLevels == nullptr && pBiDi->paraCount <= 1 && !(pBiDi->flags & DIRPROP_FLAG_MULTI_RUNS)) {
            // One paragraph without embeddings: one level run.
            resolveImplicitLevels(pBiDi, 0, length, getLRFromLevel(getParaLevelAt(pBiDi, 0)),
                                  getLRFromLevel(getParaLevelAt(pBiDi, length - 1)));
        } else {
            // X10: level run by level run.
            UBiDiLevel *levels = pBiDi->levels;
            int32_t start, limit = 0;
            UBiDiLevel level = getParaLevelAt(pBiDi, 0), nextLevel = levels[0];
            // The type at a run boundary comes from the higher of the two levels. For levels 0 0 1
            // 1 0 the run at level 1 has R at both ends, while the first run has L before it and R
            // after it.
            DirProp sor, eor = getLRFromLevel(level < nextLevel ? nextLevel : level);
            do {
                start = limit;
                level = nextLevel;
                // A new paragraph is not influenced by the one before, so its own level counts.
                // Elsewhere the boundary is shared and the previous eor is used again.
                if (start > 0 && noContextRTL(pBiDi->dirProps[start - 1]) == B) {
                    sor = getLRFromLevel(getParaLevelAt(pBiDi, start));
                } else {
                    sor = eor;
                }
                while (++limit < length && levels[limit] == level) {
                }
                // After the last run the paragraph level takes the place of a next level.
                nextLevel = limit < length ? levels[limit] : getParaLevelAt(pBiDi, length - 1);
                // Compared without the override bit, which would otherwise make any override run
                // look like the higher one.
                if ((level & ~UBIDI_LEVEL_OVERRIDE) < (nextLevel & ~UBIDI_LEVEL_OVERRIDE)) {
                    eor = getLRFromLevel(nextLevel);
                } else {
                    eor = getLRFromLevel(level);
                }
                if (!(level & UBIDI_LEVEL_OVERRIDE)) {
                    resolveImplicitLevels(pBiDi, start, limit, sor, eor);
                } else {
                    // An override run takes its level's direction as it is.
                    do {
                        levels[start++] &= ~UBIDI_LEVEL_OVERRIDE;
                    } while (start < limit);
                }
            } while (limit < length);
        }
        // addPoint cannot report failure directly, so its stored error is picked up here.
        if (U_FAILURE(pBiDi->insertPoints.errorCode)) {
            *pErrorCode = pBiDi->insertPoints.errorCode;
            return;
        }
        // Has to come after the implicit levels, which it overwrites for white space and
        // separators.
        adjustWSLevels(pBiDi);
    }

    // The inverse modes with marks: an RTL paragraph that ends with L text
    // needs an RLM at its end to come back RTL.
    if (pBiDi->defaultParaLevel > 0 && (pBiDi->reorderingOptions & UBIDI_OPTION_INSERT_MARKS) &&
        (pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_LIKE_DIRECT ||
         pBiDi->reorderingMode == UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL)) {
        for (int32_t i = 0; i < pBiDi->paraCount; ++i) {
            int32_t last = pBiDi->paras[i] - 1;
            // Only paragraphs resolved as RTL are of interest.
            if ((pBiDi->dirProps[last] & CONTEXT_RTL) == 0) {
                continue;
            }
            int32_t start = i == 0 ? 0 : pBiDi->paras[i - 1];
            // Searches backward for the last strong character: an L calls for the mark, an R or AL
            // makes it needless.
            for (int32_t j = last; j >= start; --j) {
                DirProp dirProp = noContextRTL(pBiDi->dirProps[j]);
                if (dirProp == L) {
                    if (j < last) {
                        while (last > j && noContextRTL(pBiDi->dirProps[last]) == B) --last;
                    }
                    // The point goes to the last unit that is not a separator, so the mark stays
                    // inside its paragraph.
                    addPoint(pBiDi, last, RLM_BEFORE);
                    break;
                }
                if (dirPropFlag(dirProp) & MASK_R_AL) {
                    break;
                }
            }
        }
        if (U_FAILURE(pBiDi->insertPoints.errorCode)) {
            *pErrorCode = pBiDi->insertPoints.errorCode;
            return;
        }
    }

    if (pBiDi->reorderingOptions & UBIDI_OPTION_REMOVE_CONTROLS) {
        pBiDi->resultLength = length - pBiDi->controlCount;
    } else {
        pBiDi->markCount = pBiDi->insertPoints.size;
        if (pBiDi->markCount > 0) {
            // Marks are counted from the runs, so these are computed now. Until then markCount
            // holds the number of points, which tells whether there is anything to do.
            if (!ubidi_getRuns(pBiDi, pErrorCode)) {
                return;
            }
            pBiDi->markCount = ubidi_countMarks(pBiDi);
        }
        // Ten processed units and two marks give 12.
        pBiDi->resultLength = length + pBiDi->markCount;
    }
    // Set last: a failure after the reset near the top leaves it null, so half-finished results
    // are not taken for valid ones.
    pBiDi->pParaBiDi = pBiDi;
}

/* ------------------------------------------------------------------ */
/* Getters                                                             */
/* ------------------------------------------------------------------ */

U_CAPI UBiDiDirection U_EXPORT2 ubidi_getDirection(const UBiDi *pBiDi) {
    return isValidParaOrLine(pBiDi) ? pBiDi->direction : UBIDI_LTR;
}

U_CAPI const UChar *U_EXPORT2 ubidi_getText(const UBiDi *pBiDi) {
    return isValidParaOrLine(pBiDi) ? pBiDi->text : nullptr;
}

U_CAPI int32_t U_EXPORT2 ubidi_getLength(const UBiDi *pBiDi) {
    // The length as the caller passed it; with streaming, ubidi_getProcessedLength may return
    // less.
    return isValidParaOrLine(pBiDi) ? pBiDi->originalLength : 0;
}

U_CAPI int32_t U_EXPORT2 ubidi_getProcessedLength(const UBiDi *pBiDi) {
    return isValidParaOrLine(pBiDi) ? pBiDi->length : 0;
}

U_CAPI int32_t U_EXPORT2 ubidi_getResultLength(const UBiDi *pBiDi) {
    // The size needed for the reordered text, with inserted marks counted or removed controls left
    // out.
    return isValidParaOrLine(pBiDi) ? pBiDi->resultLength : 0;
}

U_CAPI UBiDiLevel U_EXPORT2 ubidi_getParaLevel(const UBiDi *pBiDi) {
    // The resolved level, not a default value passed to ubidi_setPara.
    return isValidParaOrLine(pBiDi) ? pBiDi->paraLevel : 0;
}

U_CAPI int32_t U_EXPORT2 ubidi_countParagraphs(UBiDi *pBiDi) {
    return isValidParaOrLine(pBiDi) ? pBiDi->paraCount : 0;
}

U_CAPI void U_EXPORT2 ubidi_getParagraphByIndex(const UBiDi *pBiDi, int32_t paraIndex, int32_t *pParaStart,
                                                int32_t *pParaLimit, UBiDiLevel *pParaLevel, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (!isValidParaOrLine(pBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return;
    }
    pBiDi = pBiDi->pParaBiDi;  // the paragraph object of a line
    if (paraIndex < 0 || paraIndex >= pBiDi->paraCount) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Only limits are stored, so a paragraph starts at the limit of the one before: with limits 3
    // and 7, index 1 covers 3 to 7.
    int32_t paraStart = paraIndex > 0 ? pBiDi->paras[paraIndex - 1] : 0;
    // Each output is optional; a null pointer skips it.
    if (pParaStart != nullptr) *pParaStart = paraStart;
    if (pParaLimit != nullptr) *pParaLimit = pBiDi->paras[paraIndex];
    if (pParaLevel != nullptr) *pParaLevel = getParaLevelAt(pBiDi, paraStart);
}

U_CAPI int32_t U_EXPORT2 ubidi_getParagraph(const UBiDi *pBiDi, int32_t charIndex, int32_t *pParaStart,
                                            int32_t *pParaLimit, UBiDiLevel *pParaLevel, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return -1;
    }
    if (!isValidParaOrLine(pBiDi)) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return -1;
    }
    pBiDi = pBiDi->pParaBiDi;
    // Checked against the processed length, as units left over by streaming belong to no paragraph
    // yet.
    if (charIndex < 0 || charIndex >= pBiDi->length) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    int32_t paraIndex = 0;
    while (paraIndex < pBiDi->paraCount - 1 && charIndex >= pBiDi->paras[paraIndex]) ++paraIndex;
    // The index found is within range, so this call only fills in the outputs. For limits 3 and 7,
    // position 2 is in paragraph 0 and position 3 in paragraph 1.
    ubidi_getParagraphByIndex(pBiDi, paraIndex, pParaStart, pParaLimit, pParaLevel, pErrorCode);
    return paraIndex;
}
