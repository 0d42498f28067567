/*
 * The Unicode Bidirectional Algorithm (UAX #9 of Unicode 5.2: explicit
 * embeddings and overrides up to level 61, no isolates) over UTF-16 text of
 * one or more paragraphs, with lines, visual runs, index maps and the
 * writing of reordered text.
 *
 * A UBiDi object is opened empty, gets a text with ubidi_setPara (it keeps
 * a pointer to the text, which must stay unchanged while the object is
 * used), and is closed with ubidi_close. A line object made with
 * ubidi_setLine shares the paragraph object's arrays; it becomes invalid
 * when the paragraph object gets a new text.
 *
 * Beyond the standard algorithm the object offers reordering modes (numbers
 * treated specially, numbers grouped with R, runs only, and three
 * approximations of the inverse algorithm for visual input), options that
 * insert LRM/RLM marks for round trips, remove bidi controls, or process
 * only the complete paragraphs of a streamed buffer, a class callback that
 * overrides character classes, and caller-supplied embedding levels.
 */
#ifndef QEL_UBIDI_H
#define QEL_UBIDI_H

#include "qel/uchar.h"
#include "qel/utypes.h"

/** An embedding level 0..61, with UBIDI_LEVEL_OVERRIDE for an override. */
typedef uint8_t UBiDiLevel;

/** Paragraph level request: from the first strong character, else LTR. */
#define UBIDI_DEFAULT_LTR 0xfe
/** Paragraph level request: from the first strong character, else RTL. */
#define UBIDI_DEFAULT_RTL 0xff
/** The highest explicit embedding level. */
#define UBIDI_MAX_EXPLICIT_LEVEL 61
/** Bit of a caller level that marks an override (the level's direction wins). */
#define UBIDI_LEVEL_OVERRIDE 0x80
/** Index map value of a position without counterpart. */
#define UBIDI_MAP_NOWHERE (-1)

/** A class callback's result meaning "use the built-in class". */
#define U_BIDI_CLASS_DEFAULT U_CHAR_DIRECTION_COUNT

/** Write option: a base character and its combining marks stay in logical order in reversed runs. */
#define UBIDI_KEEP_BASE_COMBINING 1
/** Write option: characters of right-to-left runs are replaced by their mirror images. */
#define UBIDI_DO_MIRRORING 2
/** Write option: surround runs with LRM/RLM as the inverse algorithm needs. */
#define UBIDI_INSERT_LRM_FOR_NUMERIC 4
/** Write option: drop the bidi controls U+200C..U+200F and U+202A..U+202E. */
#define UBIDI_REMOVE_BIDI_CONTROLS 8
/** Write option: write the text right-to-left (the whole line reversed). */
#define UBIDI_OUTPUT_REVERSE 16

/** Direction of a paragraph or line. */
typedef enum UBiDiDirection {
    UBIDI_LTR = 0,   /**< all left-to-right */
    UBIDI_RTL = 1,   /**< all right-to-left */
    UBIDI_MIXED = 2  /**< both directions */
} UBiDiDirection;

/** Reordering modes (ubidi_setReorderingMode). */
typedef enum UBiDiReorderingMode {
    UBIDI_REORDER_DEFAULT = 0,                     /**< the standard algorithm */
    UBIDI_REORDER_NUMBERS_SPECIAL = 1,             /**< numbers next to R stay with it */
    UBIDI_REORDER_GROUP_NUMBERS_WITH_R = 2,        /**< numbers take the direction of R */
    UBIDI_REORDER_RUNS_ONLY = 3,                   /**< reorder whole runs, not characters */
    UBIDI_REORDER_INVERSE_NUMBERS_AS_L = 4,        /**< inverse: numbers as L */
    UBIDI_REORDER_INVERSE_LIKE_DIRECT = 5,         /**< inverse: the direct algorithm on visual text */
    UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL = 6, /**< inverse of mode 1 */
    UBIDI_REORDER_COUNT = 7                        /**< number of modes */
} UBiDiReorderingMode;

/** Reordering options (ubidi_setReorderingOptions), a bit set. */
typedef enum UBiDiReorderingOption {
    UBIDI_OPTION_DEFAULT = 0,         /**< none */
    UBIDI_OPTION_INSERT_MARKS = 1,    /**< record LRM/RLM insert points for round trips */
    UBIDI_OPTION_REMOVE_CONTROLS = 2, /**< the output drops bidi controls */
    UBIDI_OPTION_STREAMING = 4        /**< process only complete paragraphs */
} UBiDiReorderingOption;

/** The bidi object (paragraph or line). */
struct UBiDi;
typedef struct UBiDi UBiDi;

/**
 * A class callback: the bidi class of c, or U_BIDI_CLASS_DEFAULT for the
 * built-in class. Values outside the classes count as U_BIDI_CLASS_DEFAULT.
 */
typedef UCharDirection UBiDiClassCallback(const void *context, UChar32 c);

/** Opens an empty object that allocates on demand; null when out of memory. */
U_CAPI UBiDi *U_EXPORT2 ubidi_open(void);

/**
 * Opens an empty object with preallocated memory: maxLength > 0 units of
 * text (longer texts then fail with U_MEMORY_ALLOCATION_ERROR), maxRunCount
 * runs (1: the built-in run only; 0 for either: allocate on demand).
 * Negative sizes: U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UBiDi *U_EXPORT2 ubidi_openSized(int32_t maxLength, int32_t maxRunCount, UErrorCode *pErrorCode);

/** Closes the object and frees its memory; null is ignored. */
U_CAPI void U_EXPORT2 ubidi_close(UBiDi *pBiDi);

/** Selects the inverse algorithm (mode 4) when true, the default mode when false. */
U_CAPI void U_EXPORT2 ubidi_setInverse(UBiDi *pBiDi, UBool isInverse);

/** Whether the object is in mode 4 by ubidi_setInverse or ubidi_setReorderingMode. */
U_CAPI UBool U_EXPORT2 ubidi_isInverse(UBiDi *pBiDi);

/** When true, paragraph separators get level 0 and count as L. */
U_CAPI void U_EXPORT2 ubidi_orderParagraphsLTR(UBiDi *pBiDi, UBool orderParagraphsLTR);

/** The flag of ubidi_orderParagraphsLTR. */
U_CAPI UBool U_EXPORT2 ubidi_isOrderParagraphsLTR(UBiDi *pBiDi);

/** Sets the reordering mode for the next ubidi_setPara; other values are ignored. */
U_CAPI void U_EXPORT2 ubidi_setReorderingMode(UBiDi *pBiDi, UBiDiReorderingMode reorderingMode);

/** The reordering mode (UBIDI_REORDER_DEFAULT for null). */
U_CAPI UBiDiReorderingMode U_EXPORT2 ubidi_getReorderingMode(UBiDi *pBiDi);

/** Sets the reordering options; UBIDI_OPTION_REMOVE_CONTROLS clears UBIDI_OPTION_INSERT_MARKS. */
U_CAPI void U_EXPORT2 ubidi_setReorderingOptions(UBiDi *pBiDi, uint32_t reorderingOptions);

/** The reordering options (0 for null). */
U_CAPI uint32_t U_EXPORT2 ubidi_getReorderingOptions(UBiDi *pBiDi);

/**
 * Runs the algorithm over text (length units, -1: NUL-terminated) with a
 * paragraph level 0..61 or UBIDI_DEFAULT_LTR/RTL. embeddingLevels, when
 * not null, are the caller's levels of every unit (with optional override
 * bits); the object uses and modifies that array in place, so it must
 * outlive the object's use. Invalidates every line made from the object.
 */
U_CAPI void U_EXPORT2 ubidi_setPara(UBiDi *pBiDi, const UChar *text, int32_t length, UBiDiLevel paraLevel,
                                    UBiDiLevel *embeddingLevels, UErrorCode *pErrorCode);

/**
 * Makes pLineBiDi a line object for [start, limit) of the paragraph object
 * pParaBiDi, within one paragraph. The line shares the paragraph's arrays
 * and is valid until the paragraph object gets a new text.
 */
U_CAPI void U_EXPORT2 ubidi_setLine(const UBiDi *pParaBiDi, int32_t start, int32_t limit, UBiDi *pLineBiDi,
                                    UErrorCode *pErrorCode);

/** The direction of the text or line (UBIDI_LTR for an invalid object). */
U_CAPI UBiDiDirection U_EXPORT2 ubidi_getDirection(const UBiDi *pBiDi);

/** The text of the object (null for an invalid object). */
U_CAPI const UChar *U_EXPORT2 ubidi_getText(const UBiDi *pBiDi);

/** The length of the text (0 for an invalid object). */
U_CAPI int32_t U_EXPORT2 ubidi_getLength(const UBiDi *pBiDi);

/** The paragraph level (0 for an invalid object). */
U_CAPI UBiDiLevel U_EXPORT2 ubidi_getParaLevel(const UBiDi *pBiDi);

/** The number of paragraphs (0 for an invalid object). */
U_CAPI int32_t U_EXPORT2 ubidi_countParagraphs(UBiDi *pBiDi);

/**
 * The paragraph containing charIndex: its index (returned), start, limit
 * and level through the non-null out parameters; -1 on failure.
 */
U_CAPI int32_t U_EXPORT2 ubidi_getParagraph(const UBiDi *pBiDi, int32_t charIndex, int32_t *pParaStart,
                                            int32_t *pParaLimit, UBiDiLevel *pParaLevel, UErrorCode *pErrorCode);

/** The start, limit and level of paragraph paraIndex. */
U_CAPI void U_EXPORT2 ubidi_getParagraphByIndex(const UBiDi *pBiDi, int32_t paraIndex, int32_t *pParaStart,
                                                int32_t *pParaLimit, UBiDiLevel *pParaLevel, UErrorCode *pErrorCode);

/** The level of unit charIndex (0 for an invalid object or index). */
U_CAPI UBiDiLevel U_EXPORT2 ubidi_getLevelAt(const UBiDi *pBiDi, int32_t charIndex);

/**
 * The levels of every unit of the processed text; the array belongs to the
 * object (or is the caller's embedding levels) and lives until the next
 * ubidi_setPara or ubidi_setLine on the object.
 */
U_CAPI const UBiDiLevel *U_EXPORT2 ubidi_getLevels(UBiDi *pBiDi, UErrorCode *pErrorCode);

/** The limit and level of the logical run containing logicalPosition. */
U_CAPI void U_EXPORT2 ubidi_getLogicalRun(const UBiDi *pBiDi, int32_t logicalPosition, int32_t *pLogicalLimit,
                                          UBiDiLevel *pLevel);

/** The number of visual runs; -1 on failure. */
U_CAPI int32_t U_EXPORT2 ubidi_countRuns(UBiDi *pBiDi, UErrorCode *pErrorCode);

/** The direction of visual run runIndex, with its logical start and length. */
U_CAPI UBiDiDirection U_EXPORT2 ubidi_getVisualRun(UBiDi *pBiDi, int32_t runIndex, int32_t *pLogicalStart,
                                                   int32_t *pLength);

/** The visual position of logical unit logicalIndex (UBIDI_MAP_NOWHERE for a removed control). */
U_CAPI int32_t U_EXPORT2 ubidi_getVisualIndex(UBiDi *pBiDi, int32_t logicalIndex, UErrorCode *pErrorCode);

/** The logical unit at visual position visualIndex (UBIDI_MAP_NOWHERE for an inserted mark). */
U_CAPI int32_t U_EXPORT2 ubidi_getLogicalIndex(UBiDi *pBiDi, int32_t visualIndex, UErrorCode *pErrorCode);

/** Fills indexMap (processed length entries) with the visual position of each logical unit. */
U_CAPI void U_EXPORT2 ubidi_getLogicalMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode);

/** Fills indexMap (result length entries) with the logical unit at each visual position. */
U_CAPI void U_EXPORT2 ubidi_getVisualMap(UBiDi *pBiDi, int32_t *indexMap, UErrorCode *pErrorCode);

/** The logical-to-visual map of a level array (levels 0..62), without an object. */
U_CAPI void U_EXPORT2 ubidi_reorderLogical(const UBiDiLevel *levels, int32_t length, int32_t *indexMap);

/** The visual-to-logical map of a level array (levels 0..62), without an object. */
U_CAPI void U_EXPORT2 ubidi_reorderVisual(const UBiDiLevel *levels, int32_t length, int32_t *indexMap);

/**
 * Inverts an index map: destMap[srcMap[i]] = i for every non-negative
 * entry; destMap has (highest entry + 1) entries, those not hit are -1.
 */
U_CAPI void U_EXPORT2 ubidi_invertMap(const int32_t *srcMap, int32_t *destMap, int32_t length);

/** The processed length (shorter than the text with the streaming option). */
U_CAPI int32_t U_EXPORT2 ubidi_getProcessedLength(const UBiDi *pBiDi);

/** The length of the reordered output: plus inserted marks, minus removed controls. */
U_CAPI int32_t U_EXPORT2 ubidi_getResultLength(const UBiDi *pBiDi);

/** The class of c for this object: its callback's class, else the built-in one. */
U_CAPI UCharDirection U_EXPORT2 ubidi_getCustomizedClass(UBiDi *pBiDi, UChar32 c);

/** Installs a class callback (null: none), returning the previous one through the non-null out parameters. */
U_CAPI void U_EXPORT2 ubidi_setClassCallback(UBiDi *pBiDi, UBiDiClassCallback *newFn, const void *newContext,
                                             UBiDiClassCallback **oldFn, const void **oldContext,
                                             UErrorCode *pErrorCode);

/** The current class callback and its context. */
U_CAPI void U_EXPORT2 ubidi_getClassCallback(UBiDi *pBiDi, UBiDiClassCallback **fn, const void **context);

/**
 * Writes the text of the object in visual order with the write options
 * (UBIDI_DO_MIRRORING ...) into dest; returns the output length with the
 * usual buffer convention (U_BUFFER_OVERFLOW_ERROR when it does not fit).
 */
U_CAPI int32_t U_EXPORT2 ubidi_writeReordered(UBiDi *pBiDi, UChar *dest, int32_t destSize, uint16_t options,
                                              UErrorCode *pErrorCode);

/**
 * Reverses src (srcLength units, -1: NUL-terminated) by code point into
 * dest with the options UBIDI_KEEP_BASE_COMBINING, UBIDI_DO_MIRRORING and
 * UBIDI_REMOVE_BIDI_CONTROLS; returns the output length.
 */
U_CAPI int32_t U_EXPORT2 ubidi_writeReverse(const UChar *src, int32_t srcLength, UChar *dest, int32_t destSize,
                                            uint16_t options, UErrorCode *pErrorCode);

#endif /* QEL_UBIDI_H */
