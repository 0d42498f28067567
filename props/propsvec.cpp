// Property vectors: rows of (start, limit, values...) kept sorted by start
// and covering 0..UPVEC_MAX_CP without gaps.

#include "props/propsvec.h"

#include "foundation/cmemory.h"

// The builder works in two phases. Until compaction each row is columns words wide, the rows lie
// in ascending code point order, and the limit of one row is the start of the next. After
// compaction the same allocation holds only distinct vectors, columns - 2 words apart and with no
// ranges, so range lookups are refused from then on.
struct UPropsVectors {
    uint32_t *rows;   // rowCount rows of (start, limit, values...)
    int32_t columns;  // value columns + 2 (start, limit)
    // Capacity of the allocation in rows: 4096 at first, then 65536, then 0x110002.
    int32_t maxRows;
    int32_t rowCount;
    // Index of the row found or changed last. It stays below rowCount because rows are added but
    // never merged before compaction.
    int32_t lastRowFound;  // search hint
    UBool compacted;
};

namespace {

inline uint32_t *rowAt(const UPropsVectors *pv, int32_t i) {
    return pv->rows + (size_t)i * (size_t)pv->columns;
}

// The row that contains c (0 <= c <= UPVEC_MAX_CP); the rows cover the
// whole range, so one always does.
uint32_t *findRow(UPropsVectors *pv, UChar32 c) {
    // Successive calls mostly go forward by a row or two.
    int32_t hint = pv->lastRowFound;
    // Tests the hinted row and the two after it; the bound on rowCount stops this at the end of
    // the table.
    for (int32_t i = hint; i < pv->rowCount && i <= hint + 2; ++i) {
        uint32_t *row = rowAt(pv, i);
        if ((UChar32)row[0] <= c && c < (UChar32)row[1]) {
            pv->lastRowFound = i;
            return row;
        }
    }
    int32_t start = 0, limit = pv->rowCount;
    // Invariant: row start begins at or before c, and row limit, if there is one, begins after c.
    // When only one candidate is left it must contain c, since there are no gaps.
    while (start < limit - 1) {
        int32_t i = (start + limit) / 2;
        uint32_t *row = rowAt(pv, i);
        if (c < (UChar32)row[0]) {
            limit = i;
        } else if (c < (UChar32)row[1]) {
            pv->lastRowFound = i;
            return row;
        } else {
            start = i;
        }
    }
    pv->lastRowFound = start;
    return rowAt(pv, start);
}

// Row order for compaction: the value columns, then start and limit, so
// that equal vectors become neighbours.
int compareRows(const uint32_t *left, const uint32_t *right, int32_t columns) {
    // The index runs from 2 to the last column, wraps to 0 and stops on returning to 2. With three
    // columns the order is 2, 0, 1. Starts are unique, so two different rows never compare equal,
    // and rows with the same vector end up in ascending code point order.
    int32_t i = 2;
    do {
        if (left[i] != right[i]) {
            return left[i] < right[i] ? -1 : 1;
        }
        if (++i == columns) {
            i = 0;
        }
    } while (i != 2);
    return 0;
}

void swapRows(uint32_t *a, uint32_t *b, int32_t columns) {
    for (int32_t i = 0; i < columns; ++i) {
        uint32_t t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// Heap sort of whole rows in place: no extra memory, O(n log n).
void sortRows(UPropsVectors *pv) {
    int32_t n = pv->rowCount, columns = pv->columns;
    // Restores the max-heap below root, looking only at rows before end: the larger child moves up
    // until the sinking row is no smaller than both children.
    auto siftDown = [&](int32_t root, int32_t end) {
        for (;;) {
            int32_t child = 2 * root + 1;
            if (child >= end) {
                return;
            }
            if (child + 1 < end &&
                compareRows(rowAt(pv, child), rowAt(pv, child + 1), columns) < 0) {
                ++child;
            }
            if (compareRows(rowAt(pv, root), rowAt(pv, child), columns) >= 0) {
                return;
            }
            swapRows(rowAt(pv, root), rowAt(pv, child), columns);
            root = child;
        }
    };
    // Rows from n / 2 on have no children, so building the heap starts at the last parent.
    for (int32_t i = n / 2 - 1; i >= 0; --i) {
        siftDown(i, n);
    }
    // The largest remaining row goes to the end of the unsorted part, which then shrinks by one,
    // giving ascending order.
    for (int32_t end = n - 1; end > 0; --end) {
        swapRows(rowAt(pv, 0), rowAt(pv, end), columns);
        siftDown(0, end);
    }
}

}  // namespace

U_CAPI UPropsVectors *U_EXPORT2 upvec_open(int32_t columns, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    // The upper bound keeps the largest row array addressable.
    if (columns < 1 || columns > 0x7fff) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // From here on columns includes the two range words; the public functions subtract them again.
    columns += 2;
    UPropsVectors *pv = static_cast<UPropsVectors *>(uprv_malloc(sizeof(UPropsVectors)));
    uint32_t *v = static_cast<uint32_t *>(
        uprv_malloc((size_t)UPVEC_INITIAL_ROWS * (size_t)columns * 4));
    if (pv == nullptr || v == nullptr) {
        uprv_free(pv);
        uprv_free(v);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memset(pv, 0, sizeof(UPropsVectors));
    pv->rows = v;
    pv->columns = columns;
    pv->maxRows = UPVEC_INITIAL_ROWS;
    // Gives 3: one row for all real code points and one for each of the two pseudo code points.
    // Rows are never merged, so each pseudo code point keeps a row of its own, which lets
    // upvec_compact report it by its start alone.
    pv->rowCount = 2 + (UPVEC_MAX_CP - UPVEC_FIRST_SPECIAL_CP);
    // Only the rows in use are cleared. Later rows are filled by copying existing ones before
    // anything reads them.
    uprv_memset(v, 0, (size_t)pv->rowCount * (size_t)columns * 4);
    uint32_t *row = v;
    row[0] = 0;
    row[1] = UPVEC_FIRST_SPECIAL_CP;
    row += columns;
    for (UChar32 cp = UPVEC_FIRST_SPECIAL_CP; cp <= UPVEC_MAX_CP; ++cp) {
        row[0] = (uint32_t)cp;
        row[1] = (uint32_t)(cp + 1);
        row += columns;
    }
    return pv;
}

U_CAPI void U_EXPORT2 upvec_close(UPropsVectors *pv) {
    if (pv != nullptr) {
        uprv_free(pv->rows);
        uprv_free(pv);
    }
}

U_CAPI void U_EXPORT2 upvec_setValue(UPropsVectors *pv, UChar32 start, UChar32 end,
                                     int32_t column, uint32_t value, uint32_t mask,
                                     UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (pv == nullptr || start < 0 || start > end || end > UPVEC_MAX_CP || column < 0 ||
        column >= pv->columns - 2) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (pv->compacted) {
        *pErrorCode = U_NO_WRITE_PERMISSION;
        return;
    }
    UChar32 limit = end + 1;
    int32_t columns = pv->columns;
    column += 2;
    // Drops bits outside the mask, so that they cannot reach neighbouring bit fields and the
    // comparisons below look at the masked bits alone.
    value &= mask;

    uint32_t *firstRow = findRow(pv, start);
    uint32_t *lastRow = findRow(pv, end);
    // A row needs splitting only if the range begins inside it and the masked bits would change.
    // Otherwise the whole row can be written, because the code points before start already hold
    // this value.
    int32_t splitFirstRow = start != (UChar32)firstRow[0] && value != (firstRow[column] & mask);
    int32_t splitLastRow = limit != (UChar32)lastRow[1] && value != (lastRow[column] & mask);

    // Example: setting 0x41..0x5A to 1 in a fresh builder finds row 0 as both first and last row
    // and splits it twice, giving [0, 0x41), [0x41, 0x5B) and [0x5B, 0x110000); rowCount goes from
    // 3 to 5.
    if (splitFirstRow || splitLastRow) {
        int32_t rows = pv->rowCount;
        if (rows + splitFirstRow + splitLastRow > pv->maxRows) {
            int32_t newMaxRows;
            if (pv->maxRows < UPVEC_MEDIUM_ROWS) {
                newMaxRows = UPVEC_MEDIUM_ROWS;
            } else if (pv->maxRows < UPVEC_MAX_ROWS) {
                newMaxRows = UPVEC_MAX_ROWS;
            } else {
                *pErrorCode = U_INTERNAL_PROGRAM_ERROR;  // cannot happen: one row per code point
                return;
            }
            uint32_t *newVectors = static_cast<uint32_t *>(
                uprv_malloc((size_t)newMaxRows * (size_t)columns * 4));
            if (newVectors == nullptr) {
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                return;
            }
            uprv_memcpy(newVectors, pv->rows, (size_t)rows * (size_t)columns * 4);
            // Both pointers are carried over as word offsets, which must happen before the old
            // array is freed.
            firstRow = newVectors + (firstRow - pv->rows);
            lastRow = newVectors + (lastRow - pv->rows);
            uprv_free(pv->rows);
            pv->rows = newVectors;
            pv->maxRows = newMaxRows;
        }
        // Make room behind the last row for the new rows.
        ptrdiff_t count = (pv->rows + (size_t)rows * (size_t)columns) - (lastRow + columns);
        // Counts the words behind the last row; it is 0 when the last row ends the table.
        if (count > 0) {
            uprv_memmove(lastRow + (1 + splitFirstRow + splitLastRow) * columns,
                         lastRow + columns, (size_t)count * 4);
        }
        pv->rowCount = rows + splitFirstRow + splitLastRow;
        if (splitFirstRow) {
            // Move the affected rows up by one and split the first one.
            count = (lastRow - firstRow) + columns;
            uprv_memmove(firstRow + columns, firstRow, (size_t)count * 4);
            // The last row has moved up with the others. Where it is also the first row, both
            // pointers now meet on the upper part of the split.
            lastRow += columns;
            firstRow[1] = firstRow[columns] = (uint32_t)start;
            firstRow += columns;
        }
        if (splitLastRow) {
            // The copy becomes the part from limit on and keeps the old values, since only rows up
            // to lastRow are written below.
            uprv_memcpy(lastRow + columns, lastRow, (size_t)columns * 4);
            lastRow[1] = lastRow[columns] = (uint32_t)limit;
        }
    }
    // Leaves the hint at the end of the changed range, so a caller that sets ascending ranges
    // finds its next row at once.
    pv->lastRowFound = (int32_t)((lastRow - pv->rows) / columns);

    // Both pointers now address the same column of their rows. They differ by a multiple of
    // columns, so the loop meets lastRow exactly.
    firstRow += column;
    lastRow += column;
    mask = ~mask;
    for (;;) {
        *firstRow = (*firstRow & mask) | value;
        if (firstRow == lastRow) {
            break;
        }
        firstRow += columns;
    }
}

U_CAPI uint32_t U_EXPORT2 upvec_getValue(const UPropsVectors *pv, UChar32 c, int32_t column) {
    // After compaction the words no longer contain ranges, so a search would take values for
    // bounds.
    if (pv == nullptr || pv->compacted || c < 0 || c > UPVEC_MAX_CP || column < 0 ||
        column >= pv->columns - 2) {
        return 0;
    }
    // The search hint is a cache; updating it does not change the contents.
    uint32_t *row = findRow(const_cast<UPropsVectors *>(pv), c);
    return row[2 + column];
}

U_CAPI uint32_t *U_EXPORT2 upvec_getRow(const UPropsVectors *pv, int32_t rowIndex,
                                        UChar32 *pRangeStart, UChar32 *pRangeEnd) {
    if (pv == nullptr || pv->compacted || rowIndex < 0 || rowIndex >= pv->rowCount) {
        return nullptr;
    }
    // The result points into the live array, so a later upvec_setValue can move or free what it
    // refers to. Counting rowIndex up from 0 until null visits the ranges in code point order.
    uint32_t *row = rowAt(pv, rowIndex);
    if (pRangeStart != nullptr) {
        *pRangeStart = (UChar32)row[0];
    }
    if (pRangeEnd != nullptr) {
        *pRangeEnd = (UChar32)row[1] - 1;
    }
    return row + 2;
}

U_CAPI void U_EXPORT2 upvec_compact(UPropsVectors *pv, UPVecCompactHandler *handler,
                                    void *context, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (pv == nullptr || handler == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (pv->compacted) {
        return;
    }
    // Set before sorting, because the sort already destroys the code point order that findRow
    // relies on.
    pv->compacted = TRUE;
    int32_t rows = pv->rowCount;
    int32_t columns = pv->columns;
    int32_t valueColumns = columns - 2;
    size_t valueBytes = (size_t)valueColumns * 4;

    sortRows(pv);

    // First pass: the row indexes of the special rows, which the handler
    // needs before any real range (for the trie's initial and error value).
    uint32_t *row = pv->rows;
    // Starts one vector below zero so that the first row brings it to 0. It then grows by
    // valueColumns per distinct vector: 0, 3, 6 for three columns.
    int32_t count = -valueColumns;
    for (int32_t i = 0; i < rows; ++i) {
        UChar32 start = (UChar32)row[0];
        // The words just before this row are the values of the previous one. This pass moves
        // nothing, so the second pass sees the same order and assigns the same indexes.
        if (count < 0 || 0 != uprv_memcmp(row + 2, row - valueColumns, valueBytes)) {
            count += valueColumns;
        }
        if (start >= UPVEC_FIRST_SPECIAL_CP) {
            handler(context, start, start, count, row + 2, valueColumns, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                return;
            }
        }
        row += columns;
    }
    // Now the total number of words in the distinct vectors, for example 9 for three vectors of
    // three columns.
    count += valueColumns;  // past the last vector
    handler(context, UPVEC_START_REAL_VALUES_CP, UPVEC_START_REAL_VALUES_CP, count,
            row - valueColumns, valueColumns, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return;
    }

    // Second pass: pack the distinct vectors to the front and report the
    // real ranges. The packed position never passes the row being read.
    row = pv->rows;
    count = -valueColumns;
    for (int32_t i = 0; i < rows; ++i) {
        // Both bounds are read before the move below, which can overwrite them: packing row 0 puts
        // its values over its own start and limit.
        UChar32 start = (UChar32)row[0];
        UChar32 limit = (UChar32)row[1];
        // Compares with the last packed vector, not the previous row, whose words may have been
        // overwritten by now.
        if (count < 0 || 0 != uprv_memcmp(row + 2, pv->rows + count, valueBytes)) {
            count += valueColumns;
            uprv_memmove(pv->rows + count, row + 2, valueBytes);
        }
        if (start < UPVEC_FIRST_SPECIAL_CP) {
            // Ranges arrive grouped by vector, not in code point order. The packed copy is passed
            // because the move may have damaged the source.
            handler(context, start, limit - 1, count, pv->rows + count, valueColumns, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                return;
            }
        }
        row += columns;
    }
    // count is the index of the last vector, so 6 with three columns means 3 vectors.
    pv->rowCount = count / valueColumns + 1;
}

U_CAPI const uint32_t *U_EXPORT2 upvec_getArray(const UPropsVectors *pv, int32_t *pRows,
                                                int32_t *pColumns) {
    if (pv == nullptr || !pv->compacted) {
        return nullptr;
    }
    if (pRows != nullptr) {
        *pRows = pv->rowCount;
    }
    if (pColumns != nullptr) {
        *pColumns = pv->columns - 2;
    }
    return pv->rows;
}

U_CAPI uint32_t *U_EXPORT2 upvec_cloneArray(const UPropsVectors *pv, int32_t *pRows,
                                            int32_t *pColumns, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (pv == nullptr || !pv->compacted) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // The packed vectors have no range words, so the stride is columns - 2.
    size_t byteLength = (size_t)pv->rowCount * (size_t)(pv->columns - 2) * 4;
    uint32_t *clone = static_cast<uint32_t *>(uprv_malloc(byteLength));
    if (clone == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memcpy(clone, pv->rows, byteLength);
    if (pRows != nullptr) {
        *pRows = pv->rowCount;
    }
    if (pColumns != nullptr) {
        *pColumns = pv->columns - 2;
    }
    return clone;
}

U_CAPI UTrie2 *U_EXPORT2 upvec_compactToUTrie2WithRowIndexes(UPropsVectors *pv,
                                                             UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    // The trie stays null if compaction fails before the handler reaches the start of the real
    // values.
    UPVecToUTrie2Context toUTrie2 = {nullptr, 0, 0, 0};
    upvec_compact(pv, upvec_compactToUTrie2Handler, &toUTrie2, pErrorCode);
    utrie2_freeze(toUTrie2.trie, UTRIE2_16_VALUE_BITS, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        utrie2_close(toUTrie2.trie);
        toUTrie2.trie = nullptr;
    }
    // The caller receives the trie. Its values are word positions in the array from
    // upvec_getArray, so column k of a code point is array[value + k].
    return toUTrie2.trie;
}

U_CAPI void U_EXPORT2 upvec_compactToUTrie2Handler(void *context, UChar32 start, UChar32 end,
                                                   int32_t rowIndex, uint32_t * /*row*/,
                                                   int32_t /*columns*/, UErrorCode *pErrorCode) {
    UPVecToUTrie2Context *toUTrie2 = static_cast<UPVecToUTrie2Context *>(context);
    if (start < UPVEC_FIRST_SPECIAL_CP) {
        utrie2_setRange32(toUTrie2->trie, start, end, (uint32_t)rowIndex, TRUE, pErrorCode);
    } else {
        // The special rows come in the order of their vectors, so either value may arrive first;
        // the trie is opened only at the later announcement, when both are known.
        switch (start) {
        case UPVEC_INITIAL_VALUE_CP:
            toUTrie2->initialValue = rowIndex;
            break;
        case UPVEC_ERROR_VALUE_CP:
            toUTrie2->errorValue = rowIndex;
            break;
        case UPVEC_START_REAL_VALUES_CP:
            toUTrie2->maxValue = rowIndex;
            // rowIndex here is the total word count, one past the last vector. With three columns,
            // 21845 vectors give 65535 and pass, while 21846 give 65538 and fail.
            if (rowIndex > 0xffff) {
                *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;  // 16-bit trie values
            } else {
                toUTrie2->trie = utrie2_open((uint32_t)toUTrie2->initialValue,
                                             (uint32_t)toUTrie2->errorValue, pErrorCode);
            }
            break;
        default:
            break;
        }
    }
}

U_CAPI void U_EXPORT2 upvec_compactToUTrieHandler(void *context, UChar32 start, UChar32 end,
                                                  int32_t rowIndex, uint32_t * /*row*/,
                                                  int32_t /*columns*/, UErrorCode *pErrorCode) {
    UPVecToUTrieContext *toUTrie = static_cast<UPVecToUTrieContext *>(context);
    if (start < UPVEC_FIRST_SPECIAL_CP) {
        // The range end is inclusive here, but utrie_setRange32 takes an exclusive limit.
        if (!utrie_setRange32(toUTrie->newTrie, start, end + 1, (uint32_t)rowIndex, TRUE)) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
        }
    } else {
        switch (start) {
        case UPVEC_INITIAL_VALUE_CP:
            toUTrie->initialValue = rowIndex;
            break;
        case UPVEC_START_REAL_VALUES_CP:
            // The initial value's row index has been stored by now, since all special rows are
            // reported before this call. The error value row is ignored by the default case.
            toUTrie->newTrie = utrie_open(nullptr, nullptr, toUTrie->capacity,
                                          (uint32_t)toUTrie->initialValue,
                                          (uint32_t)toUTrie->initialValue, toUTrie->latin1Linear);
            if (toUTrie->newTrie == nullptr) {
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            }
            break;
        default:
            break;
        }
    }
}
