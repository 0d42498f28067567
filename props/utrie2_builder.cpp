/*
 * UTrie2 builder: setting values and ranges, compaction and freezing.
 *
 * While building, every 32-code-point block has its own index-2 entry and
 * every data block a reference count, so that blocks can be shared
 * (repeated ranges, the null block) and copied on write. Nothing is
 * compacted before utrie2_freeze.
 */
#include "foundation/cmemory.h"
#include "props/utrie2.h"
#include "props/utrie2_impl.h"
#include "props/utrie_blocks.h"

namespace {

using qel_trie_blocks::equalBlocks;
using qel_trie_blocks::fillBlock;
using qel_trie_blocks::findSameBlock;

/** Value lookup; fromLSCP: U+D800..U+DBFF as code points, else as code units. */
uint32_t getBuilderValue(const UNewTrie2 *nt, UChar32 c, UBool fromLSCP) {
    // With fromLSCP false, a lead surrogate at or above highRangeStart skips this shortcut,
    // because code unit values live in their own index-2 entries and are not covered by the high
    // value. Before compaction highRangeStart is 0x110000, so no valid code point takes this path;
    // afterwards compactTrie has put the high value at the start of the last granule.
    if (c >= nt->highRangeStart && (!U16_IS_LEAD(c) || fromLSCP)) {
        return nt->data[nt->valueCount - UTRIE2_DATA_GRANULARITY];
    }
    int32_t i2;
    if (U16_IS_LEAD(c) && fromLSCP) {
        // The lead surrogate code point entries form one linear run, so index-1 is bypassed.
        // Subtracting 0xD800 >> UTRIE2_SHIFT_2 makes U+D800 land on the first entry of that run.
        i2 = (UTRIE2_LSCP_INDEX_2_OFFSET - (0xD800 >> UTRIE2_SHIFT_2)) + (c >> UTRIE2_SHIFT_2);
    } else {
        i2 = nt->index1[c >> UTRIE2_SHIFT_1] + ((c >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK);
    }
    int32_t block = nt->index2[i2];
    return nt->data[block + (c & UTRIE2_DATA_MASK)];
}

// Compares offsets, not contents: a block of its own that happens to hold only initial values
// gives FALSE. utrie2_setRange32 uses this to skip blocks without allocating anything.
UBool isInNullBlock(const UNewTrie2 *nt, UChar32 c, UBool forLSCP) {
    int32_t i2;
    if (U16_IS_LEAD(c) && forLSCP) {
        i2 = (UTRIE2_LSCP_INDEX_2_OFFSET - (0xD800 >> UTRIE2_SHIFT_2)) + (c >> UTRIE2_SHIFT_2);
    } else {
        i2 = nt->index1[c >> UTRIE2_SHIFT_1] + ((c >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK);
    }
    return (UBool)(nt->index2[i2] == nt->nullDataOffset);
}

/** Appends a copy of the null index-2 block; -1 when the index-2 space is used up. */
int32_t allocIndex2Block(UNewTrie2 *nt) {
    int32_t newBlock = nt->index2Count;
    int32_t newTop = newBlock + UTRIE2_INDEX_2_BLOCK_LENGTH;
    // The check precedes the update of index2Count, so a failed call leaves the builder as it was.
    if (newTop > UNEWTRIE2_MAX_INDEX_2_LENGTH) {
        return -1;
    }
    nt->index2Count = newTop;
    // The copied entries all refer to the null data block, yet its reference count is not raised:
    // utrie2_open already counted one reference for each block of the code space, including those
    // reached through the shared null index-2 block.
    uprv_memcpy(nt->index2 + newBlock, nt->index2 + nt->nullIndex2Offset,
                UTRIE2_INDEX_2_BLOCK_LENGTH * 4);
    return newBlock;
}

/** A writable index-2 block for c (the fixed block for lead surrogate code points). */
int32_t getIndex2Block(UNewTrie2 *nt, UChar32 c, UBool forLSCP) {
    if (U16_IS_LEAD(c) && forLSCP) {
        return UTRIE2_LSCP_INDEX_2_OFFSET;
    }
    int32_t i1 = c >> UTRIE2_SHIFT_1;
    int32_t i2 = nt->index1[i1];
    // Index-1 entries start out sharing the null index-2 block, so it must be copied before the
    // first write. Otherwise a value set for one 2048-code-point unit would show up in all the
    // others that share it.
    if (i2 == nt->nullIndex2Offset) {
        i2 = allocIndex2Block(nt);
        if (i2 < 0) {
            return -1;
        }
        nt->index1[i1] = i2;
    }
    return i2;
}

// A block may be written in place only when exactly one index-2 entry refers to it. A count above
// 1 means other code points share it, and zero or a negative number marks an unreferenced or free
// block. The null block is excluded whatever its count.
inline UBool isWritableBlock(const UNewTrie2 *nt, int32_t block) {
    return (UBool)(block != nt->nullDataOffset && nt->blockMap[block >> UTRIE2_SHIFT_2] == 1);
}

/** A new data block holding a copy of copyBlock, with reference count 0; -1 on failure. */
int32_t allocDataBlock(UNewTrie2 *nt, int32_t copyBlock) {
    int32_t newBlock;
    // Free blocks form a linked list threaded through blockMap, with each link stored as a negated
    // offset. Zero can mark the end of the list because offset 0 is the ASCII block, which is not
    // released.
    if (nt->freeBlockHead != 0) {
        newBlock = nt->freeBlockHead;
        nt->freeBlockHead = -nt->blockMap[newBlock >> UTRIE2_SHIFT_2];
    } else {
        // With no free block to reuse, the new one is appended at valueCount. The capacity grows
        // in fixed steps, first to the medium and then to the maximum length; beyond that the call
        // fails.
        newBlock = nt->valueCount;
        int32_t newTop = newBlock + UTRIE2_DATA_BLOCK_LENGTH;
        if (newTop > nt->valueCapacity) {
            int32_t capacity;
            if (nt->valueCapacity < UNEWTRIE2_MEDIUM_DATA_LENGTH) {
                capacity = UNEWTRIE2_MEDIUM_DATA_LENGTH;
            } else if (nt->valueCapacity < UNEWTRIE2_MAX_DATA_LENGTH) {
                capacity = UNEWTRIE2_MAX_DATA_LENGTH;
            } else {
                return -1;
            }
            uint32_t *data = (uint32_t *)uprv_malloc((size_t)capacity * 4);
            if (data == nullptr) {
                return -1;
            }
            // Growing moves the data array, so callers have to keep block offsets across this call
            // and form nt->data + block only afterwards. The old array is released only once the
            // new one exists, so a failed allocation leaves the data intact.
            uprv_memcpy(data, nt->data, (size_t)nt->valueCount * 4);
            uprv_free(nt->data);
            nt->data = data;
            nt->valueCapacity = capacity;
        }
        nt->valueCount = newTop;
    }
    // Copying the old contents is what makes copy on write work: the caller changes some values
    // and the rest keep what the shared block had. The copy starts unreferenced, and
    // setIndex2Entry then raises its count to 1.
    uprv_memcpy(nt->data + newBlock, nt->data + copyBlock, UTRIE2_DATA_BLOCK_LENGTH * 4);
    nt->blockMap[newBlock >> UTRIE2_SHIFT_2] = 0;
    return newBlock;
}

// Pushes the block onto the free list. Releasing 0x900 and then 0x920 stores 0 for the first and
// -0x900 for the second, with the head at 0x920; allocDataBlock then hands out 0x920 first and
// moves the head back to 0x900. The stored value is never positive, so isWritableBlock and
// compactData treat the block as unused.
void releaseDataBlock(UNewTrie2 *nt, int32_t block) {
    nt->blockMap[block >> UTRIE2_SHIFT_2] = -nt->freeBlockHead;
    nt->freeBlockHead = block;
}

/** Points index-2 entry i2 at block, moving one reference from the old block. */
void setIndex2Entry(UNewTrie2 *nt, int32_t i2, int32_t block) {
    // The new block gains its reference before the old one loses its own. If both are the same
    // block with a count of 1, the opposite order would drop it to zero and put a block still in
    // use on the free list.
    ++nt->blockMap[block >> UTRIE2_SHIFT_2];
    int32_t oldBlock = nt->index2[i2];
    if (--nt->blockMap[oldBlock >> UTRIE2_SHIFT_2] == 0) {
        releaseDataBlock(nt, oldBlock);
    }
    nt->index2[i2] = block;
}

/** A data block for c that may be written; -1 on failure. */
int32_t getDataBlock(UNewTrie2 *nt, UChar32 c, UBool forLSCP) {
    int32_t i2 = getIndex2Block(nt, c, forLSCP);
    if (i2 < 0) {
        return -1;
    }
    i2 += (c >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK;
    int32_t oldBlock = nt->index2[i2];
    // Sole ownership allows writing in place. Otherwise the block is shared or is the null block,
    // and c gets a private copy while the other users keep the old one.
    if (isWritableBlock(nt, oldBlock)) {
        return oldBlock;
    }
    int32_t newBlock = allocDataBlock(nt, oldBlock);
    if (newBlock < 0) {
        return -1;
    }
    // Moves the reference for this entry from the shared block to the copy, which then has a count
    // of 1 and counts as writable on the next call for the same block.
    setIndex2Entry(nt, i2, newBlock);
    return newBlock;
}

/** Checks the trie for writing; returns the builder or null with the status set. */
UNewTrie2 *writableBuilder(UTrie2 *trie, UErrorCode *pErrorCode) {
    if (trie == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UNewTrie2 *nt = trie->builder;
    // A compacted builder is refused because compaction overwrites the reference counts in
    // blockMap with new block positions, so copy on write can no longer work.
    if (nt == nullptr || nt->compacted) {
        *pErrorCode = U_NO_WRITE_PERMISSION;
        return nullptr;
    }
    return nt;
}

// The caller must have checked c. forLSCP chooses between the two sets of values for
// U+D800..U+DBFF and has no effect on other code points.
void set32(UNewTrie2 *nt, UChar32 c, UBool forLSCP, uint32_t value, UErrorCode *pErrorCode) {
    int32_t block = getDataBlock(nt, c, forLSCP);
    if (block < 0) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    nt->data[block + (c & UTRIE2_DATA_MASK)] = value;
}

// Overwrites the whole block unconditionally, which suits a freshly obtained repeat block whose
// copied contents no longer matter.
void writeBlock(uint32_t *block, uint32_t value) {
    for (int32_t i = 0; i < UTRIE2_DATA_BLOCK_LENGTH; ++i) {
        block[i] = value;
    }
}

/* ---------------------------------------------------------------- */
/* Compaction                                                        */
/* ---------------------------------------------------------------- */

/**
 * The index-2 entry of the code point view: for U+D800..U+DBFF the lead
 * surrogate code point entries, not the code unit entries that index1 leads
 * to.
 */
inline int32_t codePointIndex2Entry(const UNewTrie2 *nt, int32_t i1, int32_t i2) {
    // The unit starting at U+D800 covers U+D800..U+DFFF. Its first half, the lead surrogates, is
    // redirected here, while the trail surrogates in the second half use the normal path through
    // index1.
    if (i1 == (0xD800 >> UTRIE2_SHIFT_1) && i2 < UTRIE2_LSCP_INDEX_2_LENGTH) {
        return nt->index2[UTRIE2_LSCP_INDEX_2_OFFSET + i2];
    }
    return nt->index2[nt->index1[i1] + i2];
}

/**
 * The code point after the last one whose value differs from highValue
 * (0 when none differs), found by walking down from U+10FFFF and skipping
 * index-2 and data blocks already seen.
 */
UChar32 findHighStart(const UNewTrie2 *nt, uint32_t highValue) {
    const uint32_t *data32 = nt->data;
    uint32_t initialValue = nt->initialValue;
    int32_t index2NullOffset = nt->nullIndex2Offset;
    int32_t nullBlock = nt->nullDataOffset;

    int32_t prevI2Block, prevBlock;
    // When the high value is the initial value, the null blocks are known to match in advance, so
    // they are treated as already seen. Otherwise -1 equals no block offset and the first
    // comparison always fails.
    if (highValue == initialValue) {
        prevI2Block = index2NullOffset;
        prevBlock = nullBlock;
    } else {
        prevI2Block = -1;
        prevBlock = -1;
    }
    UChar32 c = 0x110000;
    int32_t i1 = UNEWTRIE2_INDEX_1_LENGTH;
    while (c > 0) {
        --i1;
        int32_t i2Block = nt->index1[i1];
        // The unit U+D800..U+DFFF mixes the lead surrogate code point block
        // with the code unit block; it is always scanned entry by entry.
        UBool isSurrogateUnit = (UBool)(i1 == (0xD800 >> UTRIE2_SHIFT_1));
        // A block seen before can be skipped because it was checked completely: any differing
        // value would have ended the search. Thus prevI2Block and prevBlock only ever name blocks
        // filled with highValue.
        if (!isSurrogateUnit && i2Block == prevI2Block) {
            c -= UTRIE2_CP_PER_INDEX_1_ENTRY;
            continue;
        }
        prevI2Block = isSurrogateUnit ? -1 : i2Block;
        if (!isSurrogateUnit && i2Block == index2NullOffset) {
            // Everything in the null index-2 block has the initial value. If that is not the high
            // value, the code point just below c already differs, so c is the answer.
            if (highValue != initialValue) {
                return c;
            }
            c -= UTRIE2_CP_PER_INDEX_1_ENTRY;
        } else {
            for (int32_t i2 = UTRIE2_INDEX_2_BLOCK_LENGTH; i2 > 0;) {
                --i2;
                int32_t block = codePointIndex2Entry(nt, i1, i2);
                if (block == prevBlock) {
                    c -= UTRIE2_DATA_BLOCK_LENGTH;
                    continue;
                }
                prevBlock = block;
                if (block == nullBlock) {
                    if (highValue != initialValue) {
                        return c;
                    }
                    c -= UTRIE2_DATA_BLOCK_LENGTH;
                } else {
                    for (int32_t j = UTRIE2_DATA_BLOCK_LENGTH; j > 0;) {
                        uint32_t value = data32[block + --j];
                        // At this point c is one past the code point being checked. With initial
                        // value 0 and only U+0041 set to 5, the walk reaches c = 0x42, finds 5 for
                        // U+0041 and returns 0x42.
                        if (value != highValue) {
                            return c;
                        }
                        --c;
                    }
                }
            }
        }
    }
    return 0;
}

/**
 * Moves equal and overlapping data blocks together. The ASCII and bad-UTF-8
 * blocks stay; below U+0800 blocks move in pairs so that each 64-value
 * block of the two-byte UTF-8 index stays contiguous.
 */
void compactData(UNewTrie2 *nt) {
    // From here on blockMap changes meaning entry by entry, from reference count to the new offset
    // of the block. newStart is the end of the compacted data and never passes start, so values
    // can be moved down within the same array.
    int32_t newStart = UTRIE2_DATA_START_OFFSET;
    for (int32_t start = 0, i = 0; start < newStart; start += UTRIE2_DATA_BLOCK_LENGTH, ++i) {
        nt->blockMap[i] = start;
    }

    // The first step of 64 values covers the null block together with the unreferenced block after
    // it, and the following ones cover U+0080..U+07FF. At offset 0x880 the pairing ends and blocks
    // move singly.
    int32_t blockLength = 64;
    int32_t blockCount = blockLength >> UTRIE2_SHIFT_2;
    for (int32_t start = newStart; start < nt->valueCount;) {
        if (start == UNEWTRIE2_DATA_0800_OFFSET) {
            blockLength = UTRIE2_DATA_BLOCK_LENGTH;
            blockCount = 1;
        }
        // Only the first block of a pair is tested. That is enough: the blocks for U+0080..U+07FF
        // each keep their own reference, and the partner of the null block is carried along with
        // it. No index-2 entry refers to a skipped block, so its stale map entry is not read.
        if (nt->blockMap[start >> UTRIE2_SHIFT_2] <= 0) {
            // unused or free block
            start += blockLength;
            continue;
        }
        int32_t movedStart = findSameBlock(nt->data, newStart, start, blockLength, (int32_t)UTRIE2_DATA_GRANULARITY);
        if (movedStart >= 0) {
            // Both halves of a 64-value block get consecutive new offsets, which preserves their
            // contiguity; for single blocks the loop runs once.
            for (int32_t i = blockCount, mapIndex = start >> UTRIE2_SHIFT_2; i > 0; --i) {
                nt->blockMap[mapIndex++] = movedStart;
                movedStart += UTRIE2_DATA_BLOCK_LENGTH;
            }
            start += blockLength;
            continue;
        }
        // The largest granular overlap of the block's start with the end of the compacted data.
        int32_t overlap = blockLength - UTRIE2_DATA_GRANULARITY;
        // The overlap starts just below a full block, since whole matches were ruled out above,
        // and shrinks by the granularity so that offsets stay multiples of it. For a 32-value
        // block with an overlap of 8, the block moves to newStart - 8 and only its remaining 24
        // values are copied.
        while (overlap > 0 &&
               !equalBlocks(nt->data + (newStart - overlap), nt->data + start, overlap)) {
            overlap -= UTRIE2_DATA_GRANULARITY;
        }
        if (overlap > 0 || newStart < start) {
            movedStart = newStart - overlap;
            for (int32_t i = blockCount, mapIndex = start >> UTRIE2_SHIFT_2; i > 0; --i) {
                nt->blockMap[mapIndex++] = movedStart;
                movedStart += UTRIE2_DATA_BLOCK_LENGTH;
            }
            start += overlap;
            // The destination is never beyond the source, so copying upwards does not overwrite
            // values that are still to be read.
            for (int32_t i = blockLength - overlap; i > 0; --i) {
                nt->data[newStart++] = nt->data[start++];
            }
        } else {
            // already in place
            for (int32_t i = blockCount, mapIndex = start >> UTRIE2_SHIFT_2; i > 0; --i) {
                nt->blockMap[mapIndex++] = start;
                start += UTRIE2_DATA_BLOCK_LENGTH;
            }
            newStart = start;
        }
    }

    for (int32_t i = 0; i < nt->index2Count; ++i) {
        // The gap entries hold -1, which is no block offset; shifting one would give a negative
        // subscript into blockMap. They are left alone, and the loop resumes at the null index-2
        // block.
        if (i == UNEWTRIE2_INDEX_GAP_OFFSET) {
            i += UNEWTRIE2_INDEX_GAP_LENGTH;
        }
        nt->index2[i] = nt->blockMap[nt->index2[i] >> UTRIE2_SHIFT_2];
    }
    nt->nullDataOffset = nt->blockMap[nt->nullDataOffset >> UTRIE2_SHIFT_2];

    // An overlapped tail can end at any multiple of the granularity. Rounding up here lets
    // compactTrie append the high value at an aligned offset.
    while ((newStart & (UTRIE2_DATA_GRANULARITY - 1)) != 0) {
        nt->data[newStart++] = nt->initialValue;
    }
    nt->valueCount = newStart;
}

/** Moves equal and overlapping supplementary index-2 blocks together. */
void compactIndex2(UNewTrie2 *nt) {
    // The reference counts and data block positions are no longer needed once compactData has
    // rewritten the index, so the array is reused to map index-2 blocks to their new positions.
    // This function must therefore run second.
    int32_t *map = nt->blockMap;  // free again after compactData; one entry per 64 index-2 entries
    for (int32_t start = 0, i = 0; start < UTRIE2_INDEX_2_BMP_LENGTH;
         start += UTRIE2_INDEX_2_BLOCK_LENGTH, ++i) {
        map[i] = start;
    }
    // Leave room for the UTF-8 index and the index-1 table of the serialized form.
    int32_t newStart = UTRIE2_INDEX_2_BMP_LENGTH + UTRIE2_UTF8_2B_INDEX_2_LENGTH +
                       ((nt->highRangeStart - 0x10000) >> UTRIE2_SHIFT_1);

    // The fixed BMP part is not moved; only the null block and the blocks allocated after it are.
    // They slide down over the gap as far as the reserved room allows, so the positions in index1
    // also hold in the serialized index.
    for (int32_t start = UNEWTRIE2_INDEX_2_NULL_OFFSET; start < nt->index2Count;) {
        int32_t movedStart = findSameBlock(nt->index2, newStart, start, (int32_t)UTRIE2_INDEX_2_BLOCK_LENGTH, 1);
        if (movedStart >= 0) {
            map[start >> UTRIE2_SHIFT_1_2] = movedStart;
            start += UTRIE2_INDEX_2_BLOCK_LENGTH;
            continue;
        }
        // Index-2 blocks can start at any position because index1 stores them unshifted. Hence the
        // overlap may shrink one entry at a time and can be as small as a single entry.
        int32_t overlap = UTRIE2_INDEX_2_BLOCK_LENGTH - 1;
        while (overlap > 0 &&
               !equalBlocks(nt->index2 + (newStart - overlap), nt->index2 + start, overlap)) {
            --overlap;
        }
        if (overlap > 0 || newStart < start) {
            map[start >> UTRIE2_SHIFT_1_2] = newStart - overlap;
            start += overlap;
            for (int32_t i = UTRIE2_INDEX_2_BLOCK_LENGTH - overlap; i > 0; --i) {
                nt->index2[newStart++] = nt->index2[start++];
            }
        } else {
            map[start >> UTRIE2_SHIFT_1_2] = start;
            start += UTRIE2_INDEX_2_BLOCK_LENGTH;
            newStart = start;
        }
    }

    // Every index-1 entry is translated, including those for the BMP, which map to themselves
    // through the first loop.
    for (int32_t i = 0; i < UNEWTRIE2_INDEX_1_LENGTH; ++i) {
        nt->index1[i] = map[nt->index1[i] >> UTRIE2_SHIFT_1_2];
    }
    nt->nullIndex2Offset = map[nt->nullIndex2Offset >> UTRIE2_SHIFT_1_2];

    // Padding that no real entry can equal: 0xFFFF << 2 is beyond any data.
    while ((newStart & (UTRIE2_DATA_GRANULARITY - 1)) != 0) {
        nt->index2[newStart++] = (int32_t)0xFFFF << UTRIE2_INDEX_SHIFT;
    }
    nt->index2Count = newStart;
}

void compactTrie(UTrie2 *trie, UErrorCode *pErrorCode) {
    UNewTrie2 *nt = trie->builder;

    // The value of U+10FFFF has to be read first, because resetting the high range below erases it
    // from the blocks.
    uint32_t highValue = getBuilderValue(nt, 0x10FFFF, TRUE);
    UChar32 highStart = findHighStart(nt, highValue);
    // The high range must begin on an index-1 boundary, since the supplementary index-1 table is
    // cut off there. For example, 0x42 becomes 0x800 and 0x10FFFF becomes 0x110000.
    highStart = (highStart + (UTRIE2_CP_PER_INDEX_1_ENTRY - 1)) & ~(UTRIE2_CP_PER_INDEX_1_ENTRY - 1);
    // Nothing lies above the high range in this case, so the slot for the high value is filled
    // with the error value instead.
    if (highStart == 0x110000) {
        highValue = nt->errorValue;
    }

    if (highStart < 0x110000) {
        // Release the blocks of the high range: its value is stored once.
        UChar32 suppHighStart = highStart <= 0x10000 ? 0x10000 : highStart;
        // Works on reference counts and so must precede compactData. Blocks given up here land on
        // the free list and compactData drops them. The BMP is left out because its index-2
        // entries are stored in full whatever the start of the high range.
        utrie2_setRange32(trie, suppHighStart, 0x10FFFF, nt->initialValue, TRUE, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            return;
        }
    }
    trie->highRangeStart = nt->highRangeStart = highStart;

    compactData(nt);
    // Without supplementary index-2 data to keep, utrie2_freeze writes only the fixed-length part
    // of the index, so there is nothing to compact.
    if (highStart > 0x10000) {
        compactIndex2(nt);
    }

    // The high value and granularity padding; make room if the data array is full.
    if (nt->valueCount + UTRIE2_DATA_GRANULARITY > nt->valueCapacity) {
        int32_t capacity = nt->valueCount + UTRIE2_DATA_GRANULARITY;
        uint32_t *data = (uint32_t *)uprv_realloc(nt->data, (size_t)capacity * 4);
        if (data == nullptr) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        nt->data = data;
        nt->valueCapacity = capacity;
    }
    // Appending has to wait until after compactData, which steps through the data in whole blocks.
    // If valueCount is 0x900, the high value goes to 0x900 and three initial values raise the
    // count to 0x904, so it is always found at valueCount - UTRIE2_DATA_GRANULARITY.
    nt->data[nt->valueCount++] = highValue;
    while ((nt->valueCount & (UTRIE2_DATA_GRANULARITY - 1)) != 0) {
        nt->data[nt->valueCount++] = nt->initialValue;
    }
    nt->compacted = TRUE;
}

}  // namespace

/* ---------------------------------------------------------------- */
/* Exported builder functions                                        */
/* ---------------------------------------------------------------- */

U_CFUNC_HIDDEN uint32_t utrie2_builderGet32(const UNewTrie2 *builder, UChar32 c,
                                            UBool fromLSCP) {
    // Usable before and after compaction, as the lookup depends only on the index arrays, the data
    // and highRangeStart, which compactTrie keeps consistent.
    return getBuilderValue(builder, c, fromLSCP);
}

U_CAPI UTrie2 *U_EXPORT2 utrie2_open(uint32_t initialValue, uint32_t errorValue,
                                     UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    UTrie2 *trie = (UTrie2 *)uprv_malloc(sizeof(UTrie2));
    UNewTrie2 *nt = (UNewTrie2 *)uprv_malloc(sizeof(UNewTrie2));
    uint32_t *data = (uint32_t *)uprv_malloc(UNEWTRIE2_INITIAL_DATA_LENGTH * 4);
    // The three allocations are checked together, so that failure of any one of them releases the
    // others.
    if (trie == nullptr || nt == nullptr || data == nullptr) {
        uprv_free(trie);
        uprv_free(nt);
        uprv_free(data);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }

    // Zeroing leaves the pointers to the serialized form null, which is how the copy functions
    // tell that there is no frozen image yet.
    uprv_memset(trie, 0, sizeof(UTrie2));
    trie->initialValue = initialValue;
    trie->errorValue = errorValue;
    trie->highRangeStart = 0x110000;
    trie->builder = nt;

    nt->data = data;
    nt->valueCapacity = UNEWTRIE2_INITIAL_DATA_LENGTH;
    nt->initialValue = initialValue;
    nt->errorValue = errorValue;
    nt->highRangeStart = 0x110000;
    nt->freeBlockHead = 0;
    nt->compacted = FALSE;

    // ASCII, the bad-UTF-8 block, the null data block.
    int32_t i, j;
    for (i = 0; i < 0x80; ++i) {
        data[i] = initialValue;
    }
    for (; i < 0xC0; ++i) {
        data[i] = errorValue;
    }
    for (i = UNEWTRIE2_DATA_NULL_OFFSET; i < UNEWTRIE2_DATA_START_OFFSET; ++i) {
        data[i] = initialValue;
    }
    nt->nullDataOffset = UNEWTRIE2_DATA_NULL_OFFSET;
    nt->valueCount = UNEWTRIE2_DATA_START_OFFSET;

    // The ASCII blocks are linear and referenced once each.
    for (i = 0, j = 0; j < 0x80; ++i, j += UTRIE2_DATA_BLOCK_LENGTH) {
        nt->index2[i] = j;
        nt->blockMap[i] = 1;
    }
    for (; j < 0xC0; ++i, j += UTRIE2_DATA_BLOCK_LENGTH) {
        nt->blockMap[i] = 0;  // bad-UTF-8 blocks, not referenced
    }
    // The null block counts every block of the code space except ASCII, the
    // lead surrogate code point blocks, and one more so that it is never freed.
    nt->blockMap[i++] = (0x110000 >> UTRIE2_SHIFT_2) - (0x80 >> UTRIE2_SHIFT_2) + 1 +
                        UTRIE2_LSCP_INDEX_2_LENGTH;
    // Skips the null block just counted. The block after it, at 0xE0, stays unreferenced and
    // serves to fill the null block up to 64 values for the paired steps in compactData.
    j += UTRIE2_DATA_BLOCK_LENGTH;
    for (; j < UNEWTRIE2_DATA_START_OFFSET; ++i, j += UTRIE2_DATA_BLOCK_LENGTH) {
        nt->blockMap[i] = 0;
    }

    // The rest of the BMP and the lead surrogate code points point to the null block.
    for (i = 0x80 >> UTRIE2_SHIFT_2; i < UTRIE2_INDEX_2_BMP_LENGTH; ++i) {
        nt->index2[i] = UNEWTRIE2_DATA_NULL_OFFSET;
    }
    for (i = 0; i < UNEWTRIE2_INDEX_GAP_LENGTH; ++i) {
        // No data block has the offset -1, so the gap cannot be mistaken for real entries while
        // index-2 blocks are compared.
        nt->index2[UNEWTRIE2_INDEX_GAP_OFFSET + i] = -1;
    }
    for (i = 0; i < UTRIE2_INDEX_2_BLOCK_LENGTH; ++i) {
        nt->index2[UNEWTRIE2_INDEX_2_NULL_OFFSET + i] = UNEWTRIE2_DATA_NULL_OFFSET;
    }
    nt->nullIndex2Offset = UNEWTRIE2_INDEX_2_NULL_OFFSET;
    nt->index2Count = UNEWTRIE2_INDEX_2_START_OFFSET;

    // The BMP index-2 blocks are linear and permanently assigned, so index-1 entry i starts out as
    // i times the block length; supplementary entries share the null index-2 block until something
    // is written there.
    for (i = 0, j = 0; i < UTRIE2_OMITTED_BMP_INDEX_1_LENGTH;
         ++i, j += UTRIE2_INDEX_2_BLOCK_LENGTH) {
        nt->index1[i] = j;
    }
    for (; i < UNEWTRIE2_INDEX_1_LENGTH; ++i) {
        nt->index1[i] = UNEWTRIE2_INDEX_2_NULL_OFFSET;
    }

    // Allocate the blocks of U+0080..U+07FF in order so that they are
    // contiguous (data offsets 0x100..0x880) for the two-byte UTF-8 index.
    for (i = 0x80; i < 0x800; i += UTRIE2_DATA_BLOCK_LENGTH) {
        // Setting the initial value changes no result but forces an allocation, because the null
        // block is not writable. The 60 calls take 60 * 32 = 0x780 values, from 0x100 up to 0x880.
        // It has to happen before any caller can allocate other blocks.
        utrie2_set32(trie, i, initialValue, pErrorCode);
    }
    if (U_FAILURE(*pErrorCode)) {
        utrie2_close(trie);
        return nullptr;
    }
    return trie;
}

U_CAPI void U_EXPORT2 utrie2_set32(UTrie2 *trie, UChar32 c, uint32_t value,
                                   UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    UNewTrie2 *nt = writableBuilder(trie, pErrorCode);
    if (nt == nullptr) {
        return;
    }
    // The cast turns negative values into large ones, so one comparison rejects both ends.
    if ((uint32_t)c > 0x10FFFF) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    set32(nt, c, TRUE, value, pErrorCode);
}

U_CAPI void U_EXPORT2 utrie2_set32ForLeadSurrogateCodeUnit(UTrie2 *trie, UChar32 c,
                                                           uint32_t value,
                                                           UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    UNewTrie2 *nt = writableBuilder(trie, pErrorCode);
    if (nt == nullptr) {
        return;
    }
    if (!U16_IS_LEAD(c)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // FALSE selects the code unit entries, so the value set by utrie2_set32 for the same number as
    // a code point remains unchanged.
    set32(nt, c, FALSE, value, pErrorCode);
}

U_CAPI void U_EXPORT2 utrie2_setRange32(UTrie2 *trie, UChar32 start, UChar32 end, uint32_t value,
                                        UBool overwrite, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    UNewTrie2 *nt = writableBuilder(trie, pErrorCode);
    if (nt == nullptr) {
        return;
    }
    if ((uint32_t)start > 0x10FFFF || (uint32_t)end > 0x10FFFF || start > end) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Without overwrite only initial values may be replaced, and replacing them with the same
    // value has no effect.
    if (!overwrite && value == nt->initialValue) {
        return;  // nothing to do
    }

    // The range is split into a partial first block, whole blocks and a partial last block. For
    // U+0041..U+0085 the limit is 0x86: U+0041..U+005F are filled first, then the whole blocks at
    // 0x60, and finally rest = 6 values from U+0080.
    UChar32 limit = end + 1;
    if ((start & UTRIE2_DATA_MASK) != 0) {
        // partial first block
        int32_t block = getDataBlock(nt, start, TRUE);
        if (block < 0) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        UChar32 nextStart = (start + UTRIE2_DATA_MASK) & ~UTRIE2_DATA_MASK;
        // If the range ends before the next block boundary, it lies inside this one block and the
        // else branch finishes the job.
        if (nextStart <= limit) {
            fillBlock(nt->data + block, start & UTRIE2_DATA_MASK, UTRIE2_DATA_BLOCK_LENGTH, value,
                      nt->initialValue, overwrite);
            start = nextStart;
        } else {
            fillBlock(nt->data + block, start & UTRIE2_DATA_MASK, limit & UTRIE2_DATA_MASK, value,
                      nt->initialValue, overwrite);
            return;
        }
    }

    int32_t rest = limit & UTRIE2_DATA_MASK;
    limit &= ~UTRIE2_DATA_MASK;

    // One shared block for all whole blocks of the range.
    int32_t repeatBlock = value == nt->initialValue ? nt->nullDataOffset : -1;
    while (start < limit) {
        if (value == nt->initialValue && isInNullBlock(nt, start, TRUE)) {
            start += UTRIE2_DATA_BLOCK_LENGTH;  // nothing to do
            continue;
        }
        int32_t i2 = getIndex2Block(nt, start, TRUE);
        if (i2 < 0) {
            *pErrorCode = U_INTERNAL_PROGRAM_ERROR;
            return;
        }
        i2 += (start >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK;
        int32_t block = nt->index2[i2];
        UBool setRepeatBlock = FALSE;
        if (isWritableBlock(nt, block)) {
            // Blocks below U+0800 stay in place for the two-byte UTF-8 index.
            if (overwrite && block >= UNEWTRIE2_DATA_0800_OFFSET) {
                setRepeatBlock = TRUE;
            } else {
                fillBlock(nt->data + block, 0, UTRIE2_DATA_BLOCK_LENGTH, value, nt->initialValue,
                          overwrite);
            }
        } else if (nt->data[block] != value && (overwrite || block == nt->nullDataOffset)) {
            // A shared block (null or repeat block of an earlier range) holds one value throughout.
            setRepeatBlock = TRUE;
        }
        if (setRepeatBlock) {
            if (repeatBlock >= 0) {
                setIndex2Entry(nt, i2, repeatBlock);
            } else {
                // The first block that needs the value supplies the repeat block, and later ones
                // only add references. Filling the untouched range U+1000..U+10FF uses one data
                // block with a count of 8; a later write to U+1005 then sees a count above 1 and
                // copies it.
                repeatBlock = getDataBlock(nt, start, TRUE);
                if (repeatBlock < 0) {
                    *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                    return;
                }
                writeBlock(nt->data + repeatBlock, value);
            }
        }
        start += UTRIE2_DATA_BLOCK_LENGTH;
    }

    // The loop left start at the rounded-down limit, which is the block containing the last rest
    // code points.
    if (rest > 0) {
        // partial last block
        int32_t block = getDataBlock(nt, start, TRUE);
        if (block < 0) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        fillBlock(nt->data + block, 0, rest, value, nt->initialValue, overwrite);
    }
}

U_CAPI void U_EXPORT2 utrie2_freeze(UTrie2 *trie, UTrie2ValueBits valueBits,
                                    UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (trie == nullptr || (int32_t)valueBits < 0 || (int32_t)valueBits >= UTRIE2_COUNT_VALUE_BITS) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UNewTrie2 *nt = trie->builder;
    // Freezing twice is harmless as long as the value width is the same; an existing image is not
    // converted to the other width.
    if (nt == nullptr) {
        // already frozen
        UTrie2ValueBits frozenBits =
            trie->values32 != nullptr ? UTRIE2_32_VALUE_BITS : UTRIE2_16_VALUE_BITS;
        if (frozenBits != valueBits) {
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        }
        return;
    }

    // A builder can already be compacted here if an earlier call failed later on, for example at
    // the size limits. Running compaction again would misread blockMap, so the finished result is
    // reused.
    if (!nt->compacted) {
        compactTrie(trie, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            return;
        }
    }
    UChar32 highStart = nt->highRangeStart;

    int32_t allIndexesLength = highStart <= 0x10000 ? UTRIE2_INDEX_1_OFFSET : nt->index2Count;
    // In a 16-bit trie index and data form one array, and every data offset is shifted by the
    // index length. In a 32-bit trie the data is a separate array and offsets start at 0.
    int32_t dataMove = valueBits == UTRIE2_16_VALUE_BITS ? allIndexesLength : 0;

    // The 16-bit index entries and header fields must hold every offset.
    if (allIndexesLength > UTRIE2_MAX_INDEX_LENGTH ||
        (dataMove + nt->nullDataOffset) > 0xFFFF ||
        (dataMove + UNEWTRIE2_DATA_0800_OFFSET) > 0xFFFF ||
        (dataMove + nt->valueCount) > UTRIE2_MAX_DATA_LENGTH) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }

    int32_t length = utrie2_imageLength(allIndexesLength, nt->valueCount,
                                        (UBool)(valueBits == UTRIE2_32_VALUE_BITS));
    void *image = uprv_malloc((size_t)length);
    if (image == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return;
    }

    UTrie2Header *header = (UTrie2Header *)image;
    header->signature = UTRIE2_SIG;
    header->options = (uint16_t)valueBits;
    header->indexLength = (uint16_t)allIndexesLength;
    // valueCount was padded to the granularity, so the shift loses nothing.
    header->shiftedDataLength = (uint16_t)(nt->valueCount >> UTRIE2_INDEX_SHIFT);
    header->index2NullOffset =
        highStart <= 0x10000 ? (uint16_t)0xFFFF : (uint16_t)nt->nullIndex2Offset;
    header->dataNullOffset = (uint16_t)(dataMove + nt->nullDataOffset);
    // The start of the high range was rounded to an index-1 boundary, which makes this shift exact
    // as well.
    header->shiftedHighStart = (uint16_t)(highStart >> UTRIE2_SHIFT_1);

    uint16_t *dest16 = (uint16_t *)(header + 1);
    trie->serialized = image;
    trie->serializedLength = length;
    trie->ownsSerialized = TRUE;
    // index16 must be taken before dest16 moves on; from here dest16 is the write position through
    // index and data.
    trie->index16 = dest16;
    trie->indexCount = allIndexesLength;
    trie->valueCount = nt->valueCount;
    trie->nullIndex2Offset = header->index2NullOffset;
    trie->nullDataOffset = header->dataNullOffset;
    trie->highRangeStart = highStart;
    // Relative to the array that lookups read from: index16 for 16-bit values, because dataMove is
    // included, and values32 for 32-bit values.
    trie->highRangeValueIndex = dataMove + nt->valueCount - UTRIE2_DATA_GRANULARITY;
    // A 16-bit trie stores every value truncated, these two included.
    uint32_t valueMask = valueBits == UTRIE2_16_VALUE_BITS ? 0xFFFF : 0xFFFFFFFF;
    trie->initialValue = nt->initialValue & valueMask;
    trie->errorValue = nt->errorValue & valueMask;

    // BMP and lead surrogate code point index-2 entries, shifted.
    const int32_t *p = nt->index2;
    for (int32_t i = 0; i < UTRIE2_INDEX_2_BMP_LENGTH; ++i) {
        *dest16++ = (uint16_t)((dataMove + p[i]) >> UTRIE2_INDEX_SHIFT);
    }
    // Two-byte UTF-8 index: unshifted offsets of 64-value blocks; 0xC0 and 0xC1 are never valid.
    for (int32_t i = 0; i < 0xC2 - 0xC0; ++i) {
        *dest16++ = (uint16_t)(dataMove + UTRIE2_BAD_UTF8_DATA_OFFSET);
    }
    // Each lead byte covers 64 code points, that is two index-2 entries. For 0xC2, i is 2 and the
    // entry is index2[4], the block of U+0080; the block of U+00A0 follows directly in the data,
    // which is why such pairs stay contiguous during compaction.
    for (int32_t i = 0xC2 - 0xC0; i < 0xE0 - 0xC0; ++i) {
        *dest16++ = (uint16_t)(dataMove + nt->index2[i << (6 - UTRIE2_SHIFT_2)]);
    }
    if (highStart > 0x10000) {
        // The BMP part of index-1 is omitted, so the table has one entry per 2048 code points from
        // U+10000 to the high range. Its length matches the room left by compactIndex2, so the
        // blocks after it keep their positions.
        int32_t index1Length = (highStart - 0x10000) >> UTRIE2_SHIFT_1;
        int32_t index2Offset = UTRIE2_INDEX_2_BMP_LENGTH + UTRIE2_UTF8_2B_INDEX_2_LENGTH + index1Length;
        // Supplementary index-1: unshifted index positions.
        for (int32_t i = 0; i < index1Length; ++i) {
            *dest16++ = (uint16_t)nt->index1[UTRIE2_OMITTED_BMP_INDEX_1_LENGTH + i];
        }
        // Supplementary index-2 blocks.
        for (int32_t i = index2Offset; i < allIndexesLength; ++i) {
            *dest16++ = (uint16_t)((dataMove + p[i]) >> UTRIE2_INDEX_SHIFT);
        }
    }

    // The values follow the index directly. The cast keeps the low 16 bits, so larger values lose
    // their upper half.
    if (valueBits == UTRIE2_16_VALUE_BITS) {
        trie->values16 = dest16;
        trie->values32 = nullptr;
        for (int32_t i = 0; i < nt->valueCount; ++i) {
            *dest16++ = (uint16_t)nt->data[i];
        }
    } else {
        uint32_t *dest32 = (uint32_t *)dest16;
        trie->values16 = nullptr;
        trie->values32 = dest32;
        uprv_memcpy(dest32, nt->data, (size_t)nt->valueCount * 4);
    }

    // The builder is released only after the image is complete; the error returns above leave it
    // in place. Clearing the pointer is what marks the trie as frozen and makes later writes fail
    // with U_NO_WRITE_PERMISSION.
    uprv_free(nt->data);
    uprv_free(nt);
    trie->builder = nullptr;
}

// A null trie counts as not frozen.
U_CAPI UBool U_EXPORT2 utrie2_isFrozen(const UTrie2 *trie) {
    return (UBool)(trie != nullptr && trie->builder == nullptr);
}

/* ---------------------------------------------------------------- */
/* Copies                                                            */
/* ---------------------------------------------------------------- */

namespace {

// Returns null when memory runs out, with nothing left allocated. The array keeps the full
// capacity of the original, but only the used parts of index2, data and blockMap are copied; what
// lies beyond the counts is never read.
UNewTrie2 *cloneBuilder(const UNewTrie2 *other) {
    UNewTrie2 *nt = (UNewTrie2 *)uprv_malloc(sizeof(UNewTrie2));
    if (nt == nullptr) {
        return nullptr;
    }
    nt->data = (uint32_t *)uprv_malloc((size_t)other->valueCapacity * 4);
    if (nt->data == nullptr) {
        uprv_free(nt);
        return nullptr;
    }
    nt->valueCapacity = other->valueCapacity;

    uprv_memcpy(nt->index1, other->index1, sizeof(nt->index1));
    uprv_memcpy(nt->index2, other->index2, (size_t)other->index2Count * 4);
    nt->index2Count = other->index2Count;
    uprv_memcpy(nt->data, other->data, (size_t)other->valueCount * 4);
    nt->valueCount = other->valueCount;

    // A compacted builder's block map is scratch; it keeps no free list.
    if (other->compacted) {
        nt->freeBlockHead = 0;
    } else {
        // Reference counts and free-list links are block offsets and counts rather than pointers,
        // so they remain valid in the copy.
        uprv_memcpy(nt->blockMap, other->blockMap,
                    (size_t)(other->valueCount >> UTRIE2_SHIFT_2) * 4);
        nt->freeBlockHead = other->freeBlockHead;
    }
    nt->initialValue = other->initialValue;
    nt->errorValue = other->errorValue;
    nt->highRangeStart = other->highRangeStart;
    // The flag has to travel with the block map, since a compacted builder has no reference counts
    // and must go on refusing writes.
    nt->compacted = other->compacted;
    nt->nullIndex2Offset = other->nullIndex2Offset;
    nt->nullDataOffset = other->nullDataOffset;
    return nt;
}

// Carries the target trie and the status through the untyped context pointer of utrie2_enum.
struct CopyContext {
    UTrie2 *trie;
    UErrorCode errorCode;
};

UBool copyEnumRange(const void *context, UChar32 start, UChar32 end, uint32_t value) {
    // The callback receives a const pointer, but the setters must be able to record an error in
    // the context, so the const is cast away.
    CopyContext *cc = (CopyContext *)context;
    // The new trie starts out with the initial value everywhere, so such ranges need no write and
    // keep sharing the null block.
    if (value != cc->trie->initialValue) {
        if (start == end) {
            utrie2_set32(cc->trie, start, value, &cc->errorCode);
        } else {
            utrie2_setRange32(cc->trie, start, end, value, TRUE, &cc->errorCode);
        }
        // Returning FALSE ends the enumeration at the first error, which utrie2_cloneAsThawed then
        // reads from the context.
        return (UBool)U_SUCCESS(cc->errorCode);
    }
    return TRUE;
}

}  // namespace

U_CAPI UTrie2 *U_EXPORT2 utrie2_clone(const UTrie2 *other, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (other == nullptr || (other->serialized == nullptr && other->builder == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UTrie2 *trie = (UTrie2 *)uprv_malloc(sizeof(UTrie2));
    if (trie == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // A shallow copy first: scalar fields are final, but the pointers still belong to the other
    // trie. Each branch below replaces them, and on failure only the new struct is freed.
    uprv_memcpy(trie, other, sizeof(UTrie2));

    if (other->builder != nullptr) {
        trie->builder = cloneBuilder(other->builder);
        if (trie->builder == nullptr) {
            uprv_free(trie);
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
    } else {
        void *image = uprv_malloc((size_t)other->serializedLength);
        if (image == nullptr) {
            uprv_free(trie);
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        uprv_memcpy(image, other->serialized, (size_t)other->serializedLength);
        trie->serialized = image;
        // The copy owns its image even if the original merely refers to memory owned by someone
        // else.
        trie->ownsSerialized = TRUE;
        // Move the array pointers into the copy.
        const char *oldBase = (const char *)other->serialized;
        char *newBase = (char *)image;
        // The arrays lie inside the image, so each pointer keeps its byte distance from the start.
        // Pointers that are null in the original stay null through the struct copy.
        trie->index16 = (const uint16_t *)(newBase + ((const char *)other->index16 - oldBase));
        if (other->values16 != nullptr) {
            trie->values16 =
                (const uint16_t *)(newBase + ((const char *)other->values16 - oldBase));
        }
        if (other->values32 != nullptr) {
            trie->values32 =
                (const uint32_t *)(newBase + ((const char *)other->values32 - oldBase));
        }
    }
    return trie;
}

U_CAPI UTrie2 *U_EXPORT2 utrie2_cloneAsThawed(const UTrie2 *other, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (other == nullptr || (other->index16 == nullptr && other->builder == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // An unfrozen trie already has a builder, so copying it directly replaces the rebuild from
    // enumerated ranges.
    if (other->builder != nullptr) {
        return utrie2_clone(other, pErrorCode);
    }

    CopyContext context;
    context.errorCode = U_ZERO_ERROR;
    context.trie = utrie2_open(other->initialValue, other->errorValue, &context.errorCode);
    if (U_FAILURE(context.errorCode)) {
        *pErrorCode = context.errorCode;
        return nullptr;
    }
    // Copies the code point values only. Those of lead surrogate code units are stored separately
    // and need the loop below.
    utrie2_enum(other, nullptr, copyEnumRange, &context);

    // The lead surrogate code unit values, skipping blocks of initial values.
    for (UChar32 lead = 0xD800; lead < 0xDC00 && U_SUCCESS(context.errorCode);) {
        // The first index-2 entries are linear over the BMP and give the code unit view for lead
        // surrogates. The stored offset was shifted right, so it is shifted back before use.
        int32_t block = (int32_t)other->index16[lead >> UTRIE2_SHIFT_2] << UTRIE2_INDEX_SHIFT;
        if (block == other->nullDataOffset) {
            lead += UTRIE2_DATA_BLOCK_LENGTH;
            continue;
        }
        for (UChar32 limit = lead + UTRIE2_DATA_BLOCK_LENGTH; lead < limit; ++lead) {
            uint32_t value = other->values32 != nullptr
                                 ? other->values32[block + (lead & UTRIE2_DATA_MASK)]
                                 : other->index16[block + (lead & UTRIE2_DATA_MASK)];
            if (value != other->initialValue) {
                utrie2_set32ForLeadSurrogateCodeUnit(context.trie, lead, value,
                                                     &context.errorCode);
            }
        }
    }
    // Collects errors from the enumeration and from the loop in one place; the half-filled trie is
    // closed and not returned.
    if (U_FAILURE(context.errorCode)) {
        utrie2_close(context.trie);
        *pErrorCode = context.errorCode;
        return nullptr;
    }
    return context.trie;
}
