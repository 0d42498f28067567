// Property vectors: random settings against flat columns of every code
// point, compaction into UTrie2 and UTrie row-index tries, and the
// splitting, growth and read-only rules.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "foundation/cmemory.h"
#include "props/propsvec.h"

namespace {

// The two values past U+10FFFF are the special code points for the initial value and the error
// value, so the flat columns hold entries for them too.
constexpr UChar32 kLimit = UPVEC_MAX_CP + 1;  // 0x110002
constexpr int kColumns = 3;

// Reference model with one 32-bit entry per code point and column. It starts at zero, as the rows
// of a newly opened vector object do.
struct Flat {
    std::vector<uint32_t> v[kColumns];
    Flat() {
        for (auto &col : v) {
            col.assign(kLimit, 0);
        }
    }
};

// Applies the same masked writes to pv and to the flat model. A fixed seed makes a failing
// sequence repeatable. A failed ASSERT returns only from this helper, so callers must test
// HasFatalFailure() afterwards.
void randomSettings(UPropsVectors *pv, Flat &flat, unsigned seed, int operations) {
    std::mt19937 rng(seed);
    UErrorCode status = U_ZERO_ERROR;
    for (int op = 0; op < operations; ++op) {
        // A third of the ranges start below 0x300, so many settings overlap and split the same
        // rows again.
        UChar32 start = rng() % 3 == 0 ? (UChar32)(rng() % 0x300) : (UChar32)(rng() % kLimit);
        UChar32 len = rng() % 4 == 0 ? (UChar32)(rng() % 100000) : (UChar32)(rng() % 300);
        // A start near the top is clamped to 0x110001, so ranges can also run into the special
        // code points.
        UChar32 end = std::min<UChar32>(UPVEC_MAX_CP, start + len);
        int column = rng() % kColumns;
        // Half of the masks cover the whole word, the others a single nibble: a shift count of 2
        // gives 0xf00.
        uint32_t mask = rng() % 2 ? 0xffffffffu : (0xfu << (4 * (rng() % 8)));
        // Few distinct values, with the same digit in each nibble, make equal vectors likely and
        // give compaction duplicates to merge.
        uint32_t value = rng() % 5 == 0 ? 0 : (uint32_t)(rng() % 4) * 0x11111111u;
        upvec_setValue(pv, start, end, column, value, mask, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        for (UChar32 c = start; c <= end; ++c) {
            // With old value 0x11111111, value 0x33333333 and mask 0xf00 the entry becomes
            // 0x11111311.
            flat.v[column][c] = (flat.v[column][c] & ~mask) | (value & mask);
        }
    }
}

// The rows cover 0..0x110001 in order without gaps, and agree with the
// flat columns.
void checkRows(const UPropsVectors *pv, const Flat &flat) {
    // The start that the next row must have; it proves the absence of gaps and overlaps.
    UChar32 next = 0;
    for (int32_t i = 0;; ++i) {
        UChar32 start, end;
        // A null row marks the end of the list and is the only way out of the loop.
        uint32_t *row = upvec_getRow(pv, i, &start, &end);
        if (row == nullptr) {
            break;
        }
        ASSERT_EQ(start, next);
        ASSERT_LE(start, end);
        for (UChar32 c = start; c <= end; ++c) {
            for (int col = 0; col < kColumns; ++col) {
                ASSERT_EQ(row[col], flat.v[col][c]) << std::hex << c << " column " << col;
            }
        }
        next = end + 1;
    }
    // Without this check, a row list that ended too early would pass.
    ASSERT_EQ(next, kLimit);
    // Looks values up by code point rather than by row index. The stride of 13 keeps this cheap
    // and still ends exactly on 0x110001, which is 13 * 85701.
    for (UChar32 c = 0; c < kLimit; c += 13) {
        for (int col = 0; col < kColumns; ++col) {
            ASSERT_EQ(upvec_getValue(pv, c, col), flat.v[col][c]) << std::hex << c;
        }
    }
}

// The packed vectors are distinct, and row index -> vector reproduces the
// flat columns for every code point.
void checkPacked(const uint32_t *array, int32_t rows, int32_t columns, const Flat &flat,
                 const std::function<int32_t(UChar32)> &rowIndexOf) {
    ASSERT_EQ(columns, kColumns);
    std::set<std::vector<uint32_t>> distinct;
    for (int32_t r = 0; r < rows; ++r) {
        // Row r occupies the elements from r * columns up to (r + 1) * columns; the set drops
        // equal rows, so its size reaches rows only if there are no duplicates.
        distinct.insert(std::vector<uint32_t>(array + r * columns, array + (r + 1) * columns));
    }
    ASSERT_EQ((int32_t)distinct.size(), rows);
    std::set<std::vector<uint32_t>> used;
    for (UChar32 c = 0; c < kLimit; ++c) {
        int32_t index = rowIndexOf(c);
        // An index is an offset into the array, not a row number: with three columns, row 2 has
        // index 6. A result of -1 fails here as well, because -1 % 3 is -1.
        ASSERT_EQ(index % columns, 0);
        ASSERT_LT(index / columns, rows);
        for (int col = 0; col < kColumns; ++col) {
            ASSERT_EQ(array[index + col], flat.v[col][c]) << std::hex << c << " column " << col;
        }
        used.insert(std::vector<uint32_t>(array + index, array + index + columns));
    }
    EXPECT_EQ(used.size(), distinct.size());  // every packed vector is in use
}

// The lead unit value of a UTrie of row indexes is the initial row index,
// which the default folding would take for an offset: row-index tries fold
// with a flag bit instead (offsets are multiples of 32).
uint32_t flaggedFoldedValue(UTrieBuilder *trie, UChar32 start, int32_t offset) {
    // The 0x400 code points from start are those that share one lead surrogate. One value other
    // than the initial one is enough to need an offset.
    for (UChar32 c = start; c < start + 0x400; ++c) {
        if (utrie_get32(trie, c, nullptr) != trie->data[0]) {
            // The low five bits are zero and can be dropped: offset 0x840 becomes 0x42 and is
            // stored as 0x8042.
            return 0x8000u | (uint32_t)(offset >> 5);
        }
    }
    return 0;
}

// Inverse of flaggedFoldedValue: 0x8042 gives 0x840 again. Data without the flag gives 0, meaning
// that the lead surrogate has no block of its own.
int32_t flaggedFoldingOffset(uint32_t data) {
    return (data & 0x8000) ? (int32_t)((data & 0x7fff) << 5) : 0;
}

class PropsVectorsRandom : public ::testing::TestWithParam<unsigned> {};

TEST_P(PropsVectorsRandom, CompactToUTrie2MatchesFlatColumns) {
    UErrorCode status = U_ZERO_ERROR;
    UPropsVectors *pv = upvec_open(kColumns, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    Flat flat;
    randomSettings(pv, flat, GetParam(), 400);
    ASSERT_FALSE(HasFatalFailure());
    // The rows must be checked before compaction, since upvec_getRow returns null afterwards.
    checkRows(pv, flat);
    ASSERT_FALSE(HasFatalFailure());
    UTrie2 *trie = upvec_compactToUTrie2WithRowIndexes(pv, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_NE(trie, nullptr);
    EXPECT_TRUE(utrie2_isFrozen(trie));
    int32_t rows, columns;
    const uint32_t *array = upvec_getArray(pv, &rows, &columns);
    ASSERT_NE(array, nullptr);
    // The special code points have no entries of their own in the trie, so their row indexes come
    // from its initial value and from a lookup outside the Unicode range.
    checkPacked(array, rows, columns, flat, [&](UChar32 c) -> int32_t {
        if (c == UPVEC_INITIAL_VALUE_CP) {
            return (int32_t)trie->initialValue;
        }
        if (c == UPVEC_ERROR_VALUE_CP) {
            return (int32_t)utrie2_get32(trie, 0x110000);
        }
        return (int32_t)utrie2_get32(trie, c);
    });
    // The clone belongs to the caller and is released with uprv_free, while array still belongs to
    // pv.
    uint32_t *clone = upvec_cloneArray(pv, &rows, &columns, &status);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(0, std::memcmp(clone, array, (size_t)rows * columns * 4));
    uprv_free(clone);
    utrie2_close(trie);
    upvec_close(pv);
}

// The same comparison through the older trie, which must first be serialized and then read back.
// Adding 100 to the seed gives other settings than in the UTrie2 test.
TEST_P(PropsVectorsRandom, CompactToUTrieMatchesFlatColumns) {
    UErrorCode status = U_ZERO_ERROR;
    UPropsVectors *pv = upvec_open(kColumns, &status);
    Flat flat;
    randomSettings(pv, flat, GetParam() + 100, 300);
    ASSERT_FALSE(HasFatalFailure());
    // The builder pointer starts as null; the handler fills it in during compaction, and the test
    // must close the builder.
    UPVecToUTrieContext context = {nullptr, UTRIE_MAX_BUILD_TIME_DATA_LENGTH, 0, TRUE};
    upvec_compact(pv, upvec_compactToUTrieHandler, &context, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_NE(context.newTrie, nullptr);
    std::vector<uint32_t> image(0x30000);
    // The capacity is passed in bytes, hence the factor 4. TRUE asks for 16-bit data, which the
    // UTRIE_GET16 lookups below require.
    int32_t length = utrie_serialize(context.newTrie, image.data(), (int32_t)image.size() * 4,
                                     flaggedFoldedValue, TRUE, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    utrie_close(context.newTrie);
    UTrie trie;
    // The trie refers to the data inside image, so image must outlive the lookups, whereas the
    // builder can already be closed.
    ASSERT_EQ(utrie_unserialize(&trie, image.data(), length, &status), length);
    // Must match the folding function used for serializing, and must be in place before the first
    // lookup of a supplementary code point.
    trie.getFoldingOffset = flaggedFoldingOffset;
    int32_t rows, columns;
    const uint32_t *array = upvec_getArray(pv, &rows, &columns);
    checkPacked(array, rows, columns, flat, [&](UChar32 c) -> int32_t {
        if (c == UPVEC_INITIAL_VALUE_CP) {
            return (int32_t)trie.initialValue;
        }
        if (c == UPVEC_ERROR_VALUE_CP) {
            // A UTrie has no error value: find the error row by its contents.
            for (int32_t r = 0; r < rows; ++r) {
                bool same = true;
                for (int col = 0; col < kColumns; ++col) {
                    same = same && array[r * columns + col] == flat.v[col][c];
                }
                if (same) {
                    return r * columns;
                }
            }
            // Makes the index check in checkPacked fail if no row matches.
            return -1;
        }
        uint16_t v;
        UTRIE_GET16(&trie, c, v);
        return v;
    });
    upvec_close(pv);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PropsVectorsRandom, ::testing::Values(1u, 2u, 3u, 4u));

TEST(PropsVectors, SplittingOnlyWhereTheMaskedValueChanges) {
    UErrorCode status = U_ZERO_ERROR;
    UPropsVectors *pv = upvec_open(2, &status);
    // A masked value of 0 on fresh (zero) vectors changes nothing.
    upvec_setValue(pv, 0x41, 0x5a, 0, 0xf0, 0x0f, &status);
    EXPECT_EQ(upvec_getRow(pv, 3, nullptr, nullptr), nullptr);  // still three rows
    // Now the masked value differs, so the first row splits into 0..0x40, 0x41..0x5a and
    // 0x5b..0x10ffff. The two special rows move to indexes 3 and 4.
    upvec_setValue(pv, 0x41, 0x5a, 0, 0x3, 0x0f, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    UChar32 s, e;
    ASSERT_NE(upvec_getRow(pv, 0, &s, &e), nullptr);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0x40);
    uint32_t *row = upvec_getRow(pv, 1, &s, &e);
    EXPECT_EQ(s, 0x41);
    EXPECT_EQ(e, 0x5a);
    EXPECT_EQ(row[0], 3u);
    upvec_getRow(pv, 2, &s, &e);
    EXPECT_EQ(s, 0x5b);
    EXPECT_EQ(e, 0x10ffff);
    upvec_getRow(pv, 4, &s, &e);
    EXPECT_EQ(s, UPVEC_ERROR_VALUE_CP);
    EXPECT_EQ(upvec_getRow(pv, 5, nullptr, nullptr), nullptr);
    // Bits outside the mask stay.
    upvec_setValue(pv, 0x50, 0x50, 0, 0x20, 0xf0, &status);
    // Only the high nibble is written: 0x03 becomes 0x23, and the neighbour 0x51 keeps 0x03.
    EXPECT_EQ(upvec_getValue(pv, 0x50, 0), 0x23u);
    EXPECT_EQ(upvec_getValue(pv, 0x51, 0), 0x03u);
    upvec_close(pv);
}

TEST(PropsVectors, ArgumentsAndReadOnlyAfterCompaction) {
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(upvec_open(0, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    UPropsVectors *pv = upvec_open(1, &status);
    struct Case {
        UChar32 start, end;
        int32_t column;
    } bad[] = {{-1, 5, 0}, {6, 5, 0}, {0, UPVEC_MAX_CP + 1, 0}, {0, 5, 1}, {0, 5, -1}};
    // The cases are a negative start, a start after the end, an end past the maximum, a column
    // equal to the column count and a negative column.
    for (const Case &k : bad) {
        // Reset each time, because a failure code left from the previous case would hide the
        // result of this one.
        status = U_ZERO_ERROR;
        upvec_setValue(pv, k.start, k.end, k.column, 1, 1, &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << k.start << " " << k.end << " " << k.column;
    }
    status = U_ZERO_ERROR;
    upvec_setValue(pv, 0x30, 0x39, 0, 7, 0xff, &status);
    EXPECT_EQ(upvec_getArray(pv, nullptr, nullptr), nullptr);  // not compacted yet
    EXPECT_EQ(upvec_cloneArray(pv, nullptr, nullptr, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    upvec_compact(pv, nullptr, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

    status = U_ZERO_ERROR;
    std::vector<std::tuple<UChar32, UChar32, int32_t>> calls;
    // The lambda captures nothing so that it converts to a plain function pointer; the vector
    // arrives through context.
    auto handler = [](void *context, UChar32 start, UChar32 end, int32_t rowIndex, uint32_t *,
                      int32_t, UErrorCode *) {
        static_cast<std::vector<std::tuple<UChar32, UChar32, int32_t>> *>(context)->push_back(
            {start, end, rowIndex});
    };
    upvec_compact(pv, handler, &calls, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Sorted by value: the zero vector is row 0, 7 is row 1 (one column).
    std::vector<std::tuple<UChar32, UChar32, int32_t>> expected = {
        {UPVEC_INITIAL_VALUE_CP, UPVEC_INITIAL_VALUE_CP, 0},
        {UPVEC_ERROR_VALUE_CP, UPVEC_ERROR_VALUE_CP, 0},
        {UPVEC_START_REAL_VALUES_CP, UPVEC_START_REAL_VALUES_CP, 2},
        {0, 0x2f, 0},
        {0x3a, 0x10ffff, 0},
        {0x30, 0x39, 1}};
    // The order of calls counts too: special values first, then the marker carrying the total
    // array length 2, then the ranges by row. Both zero ranges therefore come before 0x30..0x39.
    EXPECT_EQ(calls, expected);
    size_t n = calls.size();
    upvec_compact(pv, handler, &calls, &status);  // a second call does nothing
    EXPECT_EQ(calls.size(), n);
    upvec_setValue(pv, 0, 1, 0, 1, 1, &status);
    EXPECT_EQ(status, U_NO_WRITE_PERMISSION);
    // Reads through the row interface give 0 after compaction, although 0x30 was set to 7; the
    // data is reached through upvec_getArray.
    EXPECT_EQ(upvec_getValue(pv, 0x30, 0), 0u);
    EXPECT_EQ(upvec_getRow(pv, 0, nullptr, nullptr), nullptr);
    int32_t rows, columns;
    const uint32_t *array = upvec_getArray(pv, &rows, &columns);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(array[0], 0u);
    EXPECT_EQ(array[1], 7u);
    upvec_close(pv);
}

// More than 4,096 and then more than 65,536 rows: the row array grows
// twice and keeps its contents.
TEST(PropsVectors, GrowsPastBothCapacities) {
    UErrorCode status = U_ZERO_ERROR;
    UPropsVectors *pv = upvec_open(1, &status);
    // Setting every other code point leaves a zero row between neighbours: 75,000 settings give
    // 150,000 rows plus the two special ones.
    for (UChar32 c = 0; c < 150000; c += 2) {
        upvec_setValue(pv, c, c, 0, (uint32_t)c + 1, 0xffffffff, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
    }
    for (UChar32 c = 0; c < 150010; ++c) {
        ASSERT_EQ(upvec_getValue(pv, c, 0), (c % 2 == 0 && c < 150000) ? (uint32_t)c + 1 : 0u);
    }
    // Every row index must fit 16 bits for a UTrie2 of row indexes.
    UTrie2 *trie = upvec_compactToUTrie2WithRowIndexes(pv, &status);
    // The values c + 1 are all different, so compaction keeps 75,001 vectors with the zero vector,
    // too many for 16-bit indexes.
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    EXPECT_EQ(trie, nullptr);
    upvec_close(pv);
}

}  // namespace
