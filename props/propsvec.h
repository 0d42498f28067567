/*
 * Property vectors: a builder for tables of bit-field rows per code point
 * range. Each row holds a range [start, limit) and a fixed number of 32-bit
 * value columns; setting values splits rows as needed. Compaction sorts the
 * rows, keeps one copy of each distinct vector and hands every range with
 * the position of its vector (its "row index") to a handler, which
 * typically builds a trie of row indexes.
 */
#ifndef QEL_PROPSVEC_H
#define QEL_PROPSVEC_H

#include "props/utrie.h"
#include "props/utrie2.h"
#include "qel/utypes.h"

/** A property vectors builder; opaque. */
typedef struct UPropsVectors UPropsVectors;

/*
 * Pseudo code points: the row of UPVEC_INITIAL_VALUE_CP holds the values
 * for the initial value of a trie, that of UPVEC_ERROR_VALUE_CP the error
 * value. UPVEC_START_REAL_VALUES_CP is passed to the compaction handler to
 * announce the start of the real ranges.
 */
#define UPVEC_FIRST_SPECIAL_CP 0x110000
#define UPVEC_INITIAL_VALUE_CP 0x110000
#define UPVEC_ERROR_VALUE_CP 0x110001
#define UPVEC_MAX_CP 0x110001
#define UPVEC_START_REAL_VALUES_CP 0x200000

/** Row capacities: the first allocation, the second, and the last. */
#define UPVEC_INITIAL_ROWS (1 << 12)
#define UPVEC_MEDIUM_ROWS ((int32_t)1 << 16)
#define UPVEC_MAX_ROWS (UPVEC_MAX_CP + 1)

/**
 * Opens vectors with columns value columns (at least 1, else
 * U_ILLEGAL_ARGUMENT_ERROR) and three rows, [0, 0x110000), [0x110000,
 * 0x110001) and [0x110001, 0x110002), all values 0.
 */
U_CAPI UPropsVectors *U_EXPORT2 upvec_open(int32_t columns, UErrorCode *pErrorCode);

/** Frees the vectors; null is ignored. */
U_CAPI void U_EXPORT2 upvec_close(UPropsVectors *pv);

/**
 * Sets (old & ~mask) | (value & mask) in column of every code point of
 * [start, end] (inclusive, end at most UPVEC_MAX_CP), splitting the rows at
 * the two ends when their masked value differs. U_ILLEGAL_ARGUMENT_ERROR
 * for invalid arguments; U_NO_WRITE_PERMISSION after compaction;
 * U_INTERNAL_PROGRAM_ERROR when more than UPVEC_MAX_ROWS rows would be
 * needed; U_MEMORY_ALLOCATION_ERROR.
 */
U_CAPI void U_EXPORT2 upvec_setValue(UPropsVectors *pv, UChar32 start, UChar32 end,
                                     int32_t column, uint32_t value, uint32_t mask,
                                     UErrorCode *pErrorCode);

/** The value of column for c; 0 after compaction or for invalid arguments. */
U_CAPI uint32_t U_EXPORT2 upvec_getValue(const UPropsVectors *pv, UChar32 c, int32_t column);

/**
 * The values of row rowIndex (before compaction), with the range start and
 * inclusive end in *pRangeStart and *pRangeEnd when those are not null;
 * null after compaction or for an invalid row.
 */
U_CAPI uint32_t *U_EXPORT2 upvec_getRow(const UPropsVectors *pv, int32_t rowIndex,
                                        UChar32 *pRangeStart, UChar32 *pRangeEnd);

/**
 * Receives, during compaction, each special row (start == end, the pseudo
 * code point), then (UPVEC_START_REAL_VALUES_CP, UPVEC_START_REAL_VALUES_CP,
 * number of row-index positions), then every real range [start, end] with
 * the row index (a multiple of columns) of its vector.
 */
typedef void UPVecCompactHandler(void *context, UChar32 start, UChar32 end, int32_t rowIndex,
                                 uint32_t *row, int32_t columns, UErrorCode *pErrorCode);

/**
 * Sorts the rows, packs the distinct vectors and calls the handler as
 * above; the vectors are read-only afterwards. A null handler:
 * U_ILLEGAL_ARGUMENT_ERROR; a second call does nothing.
 */
U_CAPI void U_EXPORT2 upvec_compact(UPropsVectors *pv, UPVecCompactHandler *handler,
                                    void *context, UErrorCode *pErrorCode);

/**
 * After compaction: the packed distinct vectors (owned by pv), their number
 * and their column count; null before compaction.
 */
U_CAPI const uint32_t *U_EXPORT2 upvec_getArray(const UPropsVectors *pv, int32_t *pRows,
                                                int32_t *pColumns);

/**
 * After compaction: a copy of the packed vectors from uprv_malloc (the
 * caller frees it); before compaction U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI uint32_t *U_EXPORT2 upvec_cloneArray(const UPropsVectors *pv, int32_t *pRows,
                                            int32_t *pColumns, UErrorCode *pErrorCode);

/**
 * Compacts with upvec_compactToUTrie2Handler and freezes the trie of row
 * indexes with 16-bit values. Null on failure (nothing leaks).
 */
U_CAPI UTrie2 *U_EXPORT2 upvec_compactToUTrie2WithRowIndexes(UPropsVectors *pv,
                                                             UErrorCode *pErrorCode);

/** Context of upvec_compactToUTrie2Handler; start with all zeros. */
typedef struct UPVecToUTrie2Context {
    UTrie2 *trie;
    int32_t initialValue;
    int32_t errorValue;
    int32_t maxValue;
} UPVecToUTrie2Context;

/**
 * Builds a UTrie2 builder (context is a UPVecToUTrie2Context) mapping each
 * range to its row index, with the row indexes of the initial-value and
 * error-value rows as initial and error values. More than 0xFFFF row-index
 * positions: U_INDEX_OUTOFBOUNDS_ERROR.
 */
U_CAPI void U_EXPORT2 upvec_compactToUTrie2Handler(void *context, UChar32 start, UChar32 end,
                                                   int32_t rowIndex, uint32_t *row,
                                                   int32_t columns, UErrorCode *pErrorCode);

/**
 * Context of upvec_compactToUTrieHandler: the caller sets capacity and
 * latin1Linear; newTrie receives the builder (close it with utrie_close).
 */
typedef struct UPVecToUTrieContext {
    UTrieBuilder *newTrie;
    int32_t capacity;
    int32_t initialValue;
    UBool latin1Linear;
} UPVecToUTrieContext;

/**
 * Builds a UTrie builder (context is a UPVecToUTrieContext) mapping each
 * range to its row index; initial and lead unit value are the row index of
 * the initial-value row. A failed range setting (a full data array):
 * U_BUFFER_OVERFLOW_ERROR; a failed open: U_MEMORY_ALLOCATION_ERROR.
 */
U_CAPI void U_EXPORT2 upvec_compactToUTrieHandler(void *context, UChar32 start, UChar32 end,
                                                  int32_t rowIndex, uint32_t *row,
                                                  int32_t columns, UErrorCode *pErrorCode);

#endif /* QEL_PROPSVEC_H */
