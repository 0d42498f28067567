// UTrie: builder (setting, compaction, folding, serialization), runtime
// (unserialization, the dummy trie, enumeration) and byte-order swapping.

#include "props/utrie.h"

#include "foundation/cmemory.h"
#include "props/utrie_blocks.h"

namespace {

using qel_trie_blocks::equalBlocks;
using qel_trie_blocks::fillBlock;
using qel_trie_blocks::findSameBlock;

inline int32_t absValue(int32_t x) { return x < 0 ? -x : x; }

// Takes the next block from the data array; -1 when it is full.
int32_t allocDataBlock(UTrieBuilder *trie) {
    int32_t newBlock = trie->dataLength;
    int32_t newTop = newBlock + UTRIE_DATA_BLOCK_LENGTH;
    if (newTop > trie->dataCapacity) {
        return -1;
    }
    trie->dataLength = newTop;
    return newBlock;
}

// Returns the block of c, making it writable: the null block and blocks
// shared by a range setting are copied into a new block first.
int32_t getDataBlock(UTrieBuilder *trie, UChar32 c) {
    c >>= UTRIE_SHIFT;
    int32_t indexValue = trie->index[c];
    if (indexValue > 0) {
        return indexValue;
    }
    int32_t newBlock = allocDataBlock(trie);
    if (newBlock < 0) {
        return -1;
    }
    trie->index[c] = newBlock;
    uprv_memcpy(trie->data + newBlock, trie->data - indexValue, 4 * UTRIE_DATA_BLOCK_LENGTH);
    return newBlock;
}

// Marks every block that an index entry references (and the null block) as
// used (0); all others get -1 and are dropped by the compaction.
void findUnusedBlocks(UTrieBuilder *trie) {
    uprv_memset(trie->map, 0xff, sizeof(trie->map));
    for (int32_t i = 0; i < trie->indexLength; ++i) {
        trie->map[absValue(trie->index[i]) >> UTRIE_SHIFT] = 0;
    }
    trie->map[0] = 0;
}

void compact(UTrieBuilder *trie, UBool overlap) {
    if (trie->compacted) {
        return;
    }
    findUnusedBlocks(trie);
    // Linear Latin-1 blocks must stay where they are, in order.
    int32_t overlapStart = UTRIE_DATA_BLOCK_LENGTH;
    if (trie->latin1Linear) {
        overlapStart += 256;
    }
    int32_t newStart = UTRIE_DATA_BLOCK_LENGTH;
    int32_t i;
    for (int32_t start = newStart; start < trie->dataLength;) {
        // start: first value of the current block; newStart: where it goes.
        if (trie->map[start >> UTRIE_SHIFT] < 0) {
            start += UTRIE_DATA_BLOCK_LENGTH;
            continue;
        }
        if (start >= overlapStart) {
            i = findSameBlock(trie->data, newStart, start, UTRIE_DATA_BLOCK_LENGTH,
                                  overlap ? UTRIE_DATA_GRANULARITY : UTRIE_DATA_BLOCK_LENGTH);
            if (i >= 0) {
                trie->map[start >> UTRIE_SHIFT] = i;
                start += UTRIE_DATA_BLOCK_LENGTH;
                continue;
            }
        }
        // Overlap the start of this block with the end of the previous one.
        if (overlap && start >= overlapStart) {
            for (i = UTRIE_DATA_BLOCK_LENGTH - UTRIE_DATA_GRANULARITY;
                 i > 0 && !equalBlocks(trie->data + (newStart - i), trie->data + start, i);
                 i -= UTRIE_DATA_GRANULARITY) {
            }
        } else {
            i = 0;
        }
        if (i > 0) {
            trie->map[start >> UTRIE_SHIFT] = newStart - i;
            start += i;
            for (i = UTRIE_DATA_BLOCK_LENGTH - i; i > 0; --i) {
                trie->data[newStart++] = trie->data[start++];
            }
        } else if (newStart < start) {
            trie->map[start >> UTRIE_SHIFT] = newStart;
            for (i = UTRIE_DATA_BLOCK_LENGTH; i > 0; --i) {
                trie->data[newStart++] = trie->data[start++];
            }
        } else {
            trie->map[start >> UTRIE_SHIFT] = start;
            newStart += UTRIE_DATA_BLOCK_LENGTH;
            start = newStart;
        }
    }
    for (i = 0; i < trie->indexLength; ++i) {
        trie->index[i] = trie->map[absValue(trie->index[i]) >> UTRIE_SHIFT];
    }
    trie->dataLength = newStart;
}

// Default folded value: the offset when any of the 1024 code points from
// start has data, else 0 (no supplementary data for this lead).
uint32_t defaultGetFoldedValue(UTrieBuilder *trie, UChar32 start, int32_t offset) {
    uint32_t initialValue = trie->data[0];
    UChar32 limit = start + 0x400;
    while (start < limit) {
        UBool inBlockZero;
        uint32_t value = utrie_get32(trie, start, &inBlockZero);
        if (inBlockZero) {
            start += UTRIE_DATA_BLOCK_LENGTH;
        } else if (value != initialValue) {
            return (uint32_t)offset;
        } else {
            ++start;
        }
    }
    return 0;
}

// An index block equal to the 32 entries at otherBlock among the folded
// blocks [2048, indexLength), else indexLength.
int32_t findSameIndexBlock(const int32_t *index, int32_t indexLength, int32_t otherBlock) {
    for (int32_t block = UTRIE_BMP_INDEX_LENGTH; block < indexLength;
         block += UTRIE_SURROGATE_BLOCK_COUNT) {
        if (equalBlocks(index + block, index + otherBlock, UTRIE_SURROGATE_BLOCK_COUNT)) {
            return block;
        }
    }
    return indexLength;
}

// Moves the index blocks of the supplementary code points down behind the
// BMP index, one per lead surrogate with data, and stores for each lead
// surrogate code unit the value from which the runtime finds its block.
void fold(UTrieBuilder *trie, UTrieGetFoldedValue *getFoldedValue, UErrorCode *pErrorCode) {
    int32_t *index = trie->index;
    int32_t leadIndexes[UTRIE_SURROGATE_BLOCK_COUNT];
    // The builder's D800..DBFF entries hold the lead surrogate code points;
    // keep them for the block inserted at 2048.
    uprv_memcpy(leadIndexes, index + (0xd800 >> UTRIE_SHIFT), sizeof(leadIndexes));

    // From here on the entries are those of the lead surrogate code units.
    int32_t block;
    if (trie->leadUnitValue == trie->data[0]) {
        block = 0;
    } else {
        block = allocDataBlock(trie);
        if (block < 0) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        fillBlock(trie->data + block, 0, UTRIE_DATA_BLOCK_LENGTH, trie->leadUnitValue,
                  trie->data[0], TRUE);
        block = -block;  // shared: copied before a lead unit gets its own value
    }
    for (UChar32 c = (0xd800 >> UTRIE_SHIFT); c < (0xdc00 >> UTRIE_SHIFT); ++c) {
        index[c] = block;
    }

    int32_t indexLength = UTRIE_BMP_INDEX_LENGTH;
    for (UChar32 c = 0x10000; c < 0x110000;) {
        if (index[c >> UTRIE_SHIFT] != 0) {
            c &= ~0x3ff;
            block = findSameIndexBlock(index, indexLength, c >> UTRIE_SHIFT);
            uint32_t value = getFoldedValue(trie, c, block + UTRIE_SURROGATE_BLOCK_COUNT);
            UChar32 lead = (c >> 10) + 0xd7c0;
            if (value != utrie_get32(trie, lead, nullptr)) {
                if (!utrie_set32(trie, lead, value)) {
                    *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                    return;
                }
                if (block == indexLength) {
                    // indexLength <= c >> UTRIE_SHIFT: this moves entries down.
                    uprv_memmove(index + indexLength, index + (c >> UTRIE_SHIFT),
                                 4 * UTRIE_SURROGATE_BLOCK_COUNT);
                    indexLength += UTRIE_SURROGATE_BLOCK_COUNT;
                }
            }
            c += 0x400;
        } else {
            c += UTRIE_DATA_BLOCK_LENGTH;
        }
    }

    if (indexLength >= UTRIE_MAX_INDEX_LENGTH) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    // Insert the lead surrogate code point block between the BMP index and
    // the folded blocks.
    uprv_memmove(index + UTRIE_BMP_INDEX_LENGTH + UTRIE_SURROGATE_BLOCK_COUNT,
                 index + UTRIE_BMP_INDEX_LENGTH, 4 * (size_t)(indexLength - UTRIE_BMP_INDEX_LENGTH));
    uprv_memcpy(index + UTRIE_BMP_INDEX_LENGTH, leadIndexes, sizeof(leadIndexes));
    trie->indexLength = indexLength + UTRIE_SURROGATE_BLOCK_COUNT;
}

}  // namespace

/* Builder ------------------------------------------------------------------- */

U_CAPI UTrieBuilder *U_EXPORT2 utrie_open(UTrieBuilder *fillIn, uint32_t *aliasData,
                                          int32_t maxDataLength, uint32_t initialValue,
                                          uint32_t leadUnitValue, UBool latin1Linear) {
    if (maxDataLength < UTRIE_DATA_BLOCK_LENGTH || (latin1Linear && maxDataLength < 1024)) {
        return nullptr;
    }
    // The block map covers UTRIE_MAX_BUILD_TIME_DATA_LENGTH values; a larger
    // array could not be compacted.
    if (maxDataLength > UTRIE_MAX_BUILD_TIME_DATA_LENGTH) {
        maxDataLength = UTRIE_MAX_BUILD_TIME_DATA_LENGTH;
    }
    UTrieBuilder *trie = fillIn;
    if (trie == nullptr) {
        trie = static_cast<UTrieBuilder *>(uprv_malloc(sizeof(UTrieBuilder)));
        if (trie == nullptr) {
            return nullptr;
        }
    }
    uprv_memset(trie, 0, sizeof(UTrieBuilder));
    trie->ownsSelf = fillIn == nullptr;
    if (aliasData != nullptr) {
        trie->data = aliasData;
        trie->ownsData = FALSE;
    } else {
        trie->data = static_cast<uint32_t *>(uprv_malloc(4 * (size_t)maxDataLength));
        if (trie->data == nullptr) {
            if (trie->ownsSelf) {
                uprv_free(trie);
            }
            return nullptr;
        }
        trie->ownsData = TRUE;
    }
    int32_t j = UTRIE_DATA_BLOCK_LENGTH;
    if (latin1Linear) {
        // Eight blocks for U+0000..U+00FF, in order after the null block.
        for (int32_t i = 0; i < 256 >> UTRIE_SHIFT; ++i, j += UTRIE_DATA_BLOCK_LENGTH) {
            trie->index[i] = j;
        }
    }
    trie->dataLength = j;
    for (int32_t i = 0; i < j; ++i) {
        trie->data[i] = initialValue;
    }
    trie->leadUnitValue = leadUnitValue;
    trie->indexLength = UTRIE_MAX_INDEX_LENGTH;
    trie->dataCapacity = maxDataLength;
    trie->latin1Linear = latin1Linear;
    trie->compacted = FALSE;
    return trie;
}

U_CAPI UTrieBuilder *U_EXPORT2 utrie_clone(UTrieBuilder *fillIn, const UTrieBuilder *other,
                                           uint32_t *aliasData, int32_t aliasDataLength) {
    if (other == nullptr || other->data == nullptr || other->compacted) {
        return nullptr;
    }
    UBool isDataAllocated;
    if (aliasData != nullptr && aliasDataLength >= other->dataCapacity) {
        isDataAllocated = FALSE;
    } else {
        aliasDataLength = other->dataCapacity;
        aliasData = static_cast<uint32_t *>(uprv_malloc(4 * (size_t)aliasDataLength));
        if (aliasData == nullptr) {
            return nullptr;
        }
        isDataAllocated = TRUE;
    }
    if (aliasDataLength > UTRIE_MAX_BUILD_TIME_DATA_LENGTH) {
        aliasDataLength = UTRIE_MAX_BUILD_TIME_DATA_LENGTH;
    }
    UTrieBuilder *trie = utrie_open(fillIn, aliasData, aliasDataLength, other->data[0],
                                    other->leadUnitValue, other->latin1Linear);
    if (trie == nullptr) {
        if (isDataAllocated) {
            uprv_free(aliasData);
        }
        return nullptr;
    }
    uprv_memcpy(trie->index, other->index, sizeof(trie->index));
    uprv_memcpy(trie->data, other->data, 4 * (size_t)other->dataLength);
    trie->dataLength = other->dataLength;
    trie->ownsData = isDataAllocated;
    return trie;
}

U_CAPI void U_EXPORT2 utrie_close(UTrieBuilder *trie) {
    if (trie != nullptr) {
        if (trie->ownsData) {
            uprv_free(trie->data);
            trie->data = nullptr;
        }
        if (trie->ownsSelf) {
            uprv_free(trie);
        }
    }
}

U_CAPI uint32_t *U_EXPORT2 utrie_getData(UTrieBuilder *trie, int32_t *pLength) {
    if (trie == nullptr || pLength == nullptr) {
        return nullptr;
    }
    *pLength = trie->dataLength;
    return trie->data;
}

U_CAPI UBool U_EXPORT2 utrie_set32(UTrieBuilder *trie, UChar32 c, uint32_t value) {
    if (trie == nullptr || trie->compacted || (uint32_t)c > 0x10ffff) {
        return FALSE;
    }
    int32_t block = getDataBlock(trie, c);
    if (block < 0) {
        return FALSE;
    }
    trie->data[block + (c & UTRIE_MASK)] = value;
    return TRUE;
}

U_CAPI uint32_t U_EXPORT2 utrie_get32(UTrieBuilder *trie, UChar32 c, UBool *pInBlockZero) {
    if (trie == nullptr || trie->compacted || (uint32_t)c > 0x10ffff) {
        if (pInBlockZero != nullptr) {
            *pInBlockZero = TRUE;
        }
        return 0;
    }
    int32_t block = trie->index[c >> UTRIE_SHIFT];
    if (pInBlockZero != nullptr) {
        *pInBlockZero = block == 0;
    }
    return trie->data[absValue(block) + (c & UTRIE_MASK)];
}

U_CAPI UBool U_EXPORT2 utrie_setRange32(UTrieBuilder *trie, UChar32 start, UChar32 limit,
                                        uint32_t value, UBool overwrite) {
    if (trie == nullptr || trie->compacted || (uint32_t)start > 0x10ffff ||
        (uint32_t)limit > 0x110000 || start > limit) {
        return FALSE;
    }
    if (start == limit) {
        return TRUE;
    }
    uint32_t initialValue = trie->data[0];
    if (start & UTRIE_MASK) {
        // Partial first block.
        int32_t block = getDataBlock(trie, start);
        if (block < 0) {
            return FALSE;
        }
        UChar32 nextStart = (start + UTRIE_DATA_BLOCK_LENGTH) & ~UTRIE_MASK;
        if (nextStart <= limit) {
            fillBlock(trie->data + block, start & UTRIE_MASK, UTRIE_DATA_BLOCK_LENGTH, value,
                      initialValue, overwrite);
            start = nextStart;
        } else {
            fillBlock(trie->data + block, start & UTRIE_MASK, limit & UTRIE_MASK, value,
                      initialValue, overwrite);
            return TRUE;
        }
    }
    int32_t rest = limit & UTRIE_MASK;
    limit &= ~UTRIE_MASK;
    // Whole blocks: unshared ones are filled; null and shared ones point at
    // one repeat block (the null block when value is the initial value).
    int32_t repeatBlock = value == initialValue ? 0 : -1;
    while (start < limit) {
        int32_t block = trie->index[start >> UTRIE_SHIFT];
        if (block > 0) {
            fillBlock(trie->data + block, 0, UTRIE_DATA_BLOCK_LENGTH, value, initialValue,
                      overwrite);
        } else if (trie->data[-block] != value && (block == 0 || overwrite)) {
            if (repeatBlock >= 0) {
                trie->index[start >> UTRIE_SHIFT] = -repeatBlock;
            } else {
                repeatBlock = getDataBlock(trie, start);
                if (repeatBlock < 0) {
                    return FALSE;
                }
                trie->index[start >> UTRIE_SHIFT] = -repeatBlock;
                fillBlock(trie->data + repeatBlock, 0, UTRIE_DATA_BLOCK_LENGTH, value,
                          initialValue, TRUE);
            }
        }
        start += UTRIE_DATA_BLOCK_LENGTH;
    }
    if (rest > 0) {
        // Partial last block.
        int32_t block = getDataBlock(trie, start);
        if (block < 0) {
            return FALSE;
        }
        fillBlock(trie->data + block, 0, rest, value, initialValue, overwrite);
    }
    return TRUE;
}

U_CAPI int32_t U_EXPORT2 utrie_serialize(UTrieBuilder *trie, void *dt, int32_t capacity,
                                         UTrieGetFoldedValue *getFoldedValue,
                                         UBool reduceTo16Bits, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (trie == nullptr || capacity < 0 || (capacity > 0 && dt == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (getFoldedValue == nullptr) {
        getFoldedValue = defaultGetFoldedValue;
    }
    if (!trie->compacted) {
        // Compacting first without overlap lets equal supplementary blocks
        // share their index entries, so that folding finds more of them.
        compact(trie, FALSE);
        fold(trie, getFoldedValue, pErrorCode);
        if (U_SUCCESS(*pErrorCode)) {
            compact(trie, TRUE);
        }
        trie->compacted = TRUE;
        if (U_FAILURE(*pErrorCode)) {
            // The index is half folded: make a later call fail as well
            // instead of writing it.
            trie->indexLength = 0;
            return 0;
        }
    } else if (trie->indexLength == 0) {
        *pErrorCode = U_INVALID_STATE_ERROR;
        return 0;
    }
    if ((reduceTo16Bits ? trie->dataLength + trie->indexLength : trie->dataLength) >=
        UTRIE_MAX_DATA_LENGTH) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    int32_t length = (int32_t)sizeof(UTrieHeader) + 2 * trie->indexLength +
                     (reduceTo16Bits ? 2 : 4) * trie->dataLength;
    if (length > capacity) {
        return length;  // preflighting
    }
    UTrieHeader *header = static_cast<UTrieHeader *>(dt);
    header->signature = UTRIE_SIGNATURE;
    header->options = UTRIE_SHIFT | (UTRIE_INDEX_SHIFT << UTRIE_OPTIONS_INDEX_SHIFT);
    if (!reduceTo16Bits) {
        header->options |= UTRIE_OPTIONS_DATA_IS_32_BIT;
    }
    if (trie->latin1Linear) {
        header->options |= UTRIE_OPTIONS_LATIN1_IS_LINEAR;
    }
    header->indexLength = trie->indexLength;
    header->dataLength = trie->dataLength;

    uint16_t *dest16 = reinterpret_cast<uint16_t *>(header + 1);
    const int32_t *p = trie->index;
    if (reduceTo16Bits) {
        // The data follows the index: every entry includes the index length.
        for (int32_t i = trie->indexLength; i > 0; --i) {
            *dest16++ = (uint16_t)((*p++ + trie->indexLength) >> UTRIE_INDEX_SHIFT);
        }
        const uint32_t *p32 = trie->data;
        for (int32_t i = trie->dataLength; i > 0; --i) {
            *dest16++ = (uint16_t)*p32++;
        }
    } else {
        for (int32_t i = trie->indexLength; i > 0; --i) {
            *dest16++ = (uint16_t)(*p++ >> UTRIE_INDEX_SHIFT);
        }
        uprv_memcpy(dest16, trie->data, 4 * (size_t)trie->dataLength);
    }
    return length;
}

/* Runtime ------------------------------------------------------------------- */

U_CAPI int32_t U_EXPORT2 utrie_defaultGetFoldingOffset(uint32_t data) { return (int32_t)data; }

U_CAPI int32_t U_EXPORT2 utrie_unserialize(UTrie *trie, const void *data, int32_t length,
                                           UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return -1;
    }
    if (trie == nullptr || (data == nullptr && length != 0)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (length < (int32_t)sizeof(UTrieHeader)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return -1;
    }
    const UTrieHeader *header = static_cast<const UTrieHeader *>(data);
    uint32_t options = header->options;
    if (header->signature != UTRIE_SIGNATURE ||
        (options & UTRIE_OPTIONS_SHIFT_MASK) != UTRIE_SHIFT ||
        ((options >> UTRIE_OPTIONS_INDEX_SHIFT) & UTRIE_OPTIONS_SHIFT_MASK) != UTRIE_INDEX_SHIFT) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return -1;
    }
    // The image comes from a data file: the lookups index without checks,
    // so the index must cover the BMP and the lead surrogate code points,
    // the data must hold the null block, and every index entry must point
    // at a whole block inside the data.
    int32_t indexLength = header->indexLength;
    int32_t dataLength = header->dataLength;
    UBool is32 = (options & UTRIE_OPTIONS_DATA_IS_32_BIT) != 0;
    UBool latin1Linear = (options & UTRIE_OPTIONS_LATIN1_IS_LINEAR) != 0;
    int64_t needed = (int64_t)sizeof(UTrieHeader) + 2 * (int64_t)indexLength +
                     (is32 ? 4 : 2) * (int64_t)dataLength;
    if (indexLength < UTRIE_BMP_INDEX_LENGTH + UTRIE_SURROGATE_BLOCK_COUNT ||
        indexLength > UTRIE_MAX_INDEX_LENGTH || dataLength < UTRIE_DATA_BLOCK_LENGTH ||
        (latin1Linear && dataLength < UTRIE_DATA_BLOCK_LENGTH + 256) || needed > length) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return -1;
    }
    const uint16_t *index = reinterpret_cast<const uint16_t *>(header + 1);
    int32_t first = is32 ? 0 : indexLength;
    int32_t lastBlock = first + dataLength - UTRIE_DATA_BLOCK_LENGTH;
    for (int32_t i = 0; i < indexLength; ++i) {
        int32_t block = (int32_t)index[i] << UTRIE_INDEX_SHIFT;
        if (block < first || block > lastBlock) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return -1;
        }
    }
    trie->index16 = index;
    trie->indexCount = indexLength;
    trie->valueCount = dataLength;
    trie->latin1Linear = latin1Linear;
    if (is32) {
        trie->values32 = reinterpret_cast<const uint32_t *>(index + indexLength);
        trie->initialValue = trie->values32[0];
    } else {
        trie->values32 = nullptr;
        trie->initialValue = index[indexLength];
    }
    trie->getFoldingOffset = utrie_defaultGetFoldingOffset;
    return (int32_t)needed;
}

namespace {

// The folding of a trie without supplementary index blocks: every lead's
// 1024 code points have the initial value.
int32_t noFoldingOffset(uint32_t /*data*/) { return 0; }

}  // namespace

U_CAPI int32_t U_EXPORT2 utrie_unserializeDummy(UTrie *trie, void *data, int32_t length,
                                                uint32_t initialValue, uint32_t leadUnitValue,
                                                UBool make16BitTrie, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return -1;
    }
    if (trie == nullptr || length < 0 || (length > 0 && data == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    const int32_t latin1Length = 256;
    int32_t indexLength = UTRIE_BMP_INDEX_LENGTH + UTRIE_SURROGATE_BLOCK_COUNT;
    int32_t dataLength = latin1Length;
    if (leadUnitValue != initialValue) {
        dataLength += UTRIE_DATA_BLOCK_LENGTH;
    }
    int32_t actualLength = indexLength * 2 + dataLength * (make16BitTrie ? 2 : 4);
    if (length < actualLength) {
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
        return actualLength;
    }
    trie->indexCount = indexLength;
    trie->valueCount = dataLength;
    trie->latin1Linear = TRUE;
    trie->initialValue = initialValue;
    uint16_t *p16 = static_cast<uint16_t *>(data);
    trie->index16 = p16;
    // Every index entry points at the first block, which is followed by the
    // rest of the 256 initial Latin-1 values; the lead units get the block
    // after them.
    int32_t base = make16BitTrie ? indexLength : 0;
    uint16_t block = (uint16_t)(base >> UTRIE_INDEX_SHIFT);
    for (int32_t i = 0; i < indexLength; ++i) {
        p16[i] = block;
    }
    if (leadUnitValue != initialValue) {
        block = (uint16_t)((base + latin1Length) >> UTRIE_INDEX_SHIFT);
        for (int32_t i = 0xd800 >> UTRIE_SHIFT; i < (0xdc00 >> UTRIE_SHIFT); ++i) {
            p16[i] = block;
        }
    }
    if (make16BitTrie) {
        trie->values32 = nullptr;
        uint16_t *values = p16 + indexLength;
        for (int32_t i = 0; i < dataLength; ++i) {
            values[i] = (uint16_t)(i < latin1Length ? initialValue : leadUnitValue);
        }
    } else {
        uint32_t *values = reinterpret_cast<uint32_t *>(p16 + indexLength);
        trie->values32 = values;
        for (int32_t i = 0; i < dataLength; ++i) {
            values[i] = i < latin1Length ? initialValue : leadUnitValue;
        }
    }
    // The lead unit value is data, not a folding offset: under the default
    // folding a value other than 0 would send supplementary lookups to an
    // index block this trie does not have. No lead has supplementary data.
    trie->getFoldingOffset = noFoldingOffset;
    return actualLength;
}

namespace {

uint32_t enumSameValue(const void * /*context*/, uint32_t value) { return value; }

// Enumeration state: the pending run [prev, c) of prevValue and the block
// it last came from (-1 when that block was not uniform).
struct EnumState {
    const UTrie *trie;
    UTrieEnumValue *enumValue;
    UTrieEnumRange *enumRange;
    const void *context;
    uint32_t initialValue;
    int32_t nullBlock;
    int32_t prevBlock;
    UChar32 prev;
    UChar32 c;
    uint32_t prevValue;

    // Reports the pending run when the next one has another value.
    bool change(uint32_t value) {
        if (value != prevValue) {
            if (prev < c && !enumRange(context, prev, c, prevValue)) {
                return false;
            }
            prev = c;
            prevValue = value;
        }
        return true;
    }

    // Covers `count` code points of initial value.
    bool initialRun(int32_t count) {
        if (prevValue != initialValue) {
            if (prev < c && !enumRange(context, prev, c, prevValue)) {
                return false;
            }
            prev = c;
            prevValue = initialValue;
        }
        prevBlock = nullBlock;
        c += count;
        return true;
    }

    // One data block of 32 code points from index entry i.
    bool dataBlock(int32_t i) {
        int32_t block = (int32_t)trie->index16[i] << UTRIE_INDEX_SHIFT;
        if (block == prevBlock) {
            c += UTRIE_DATA_BLOCK_LENGTH;  // uniform and equal to prevValue
            return true;
        }
        if (block == nullBlock) {
            return initialRun(UTRIE_DATA_BLOCK_LENGTH);
        }
        prevBlock = block;
        for (int32_t j = 0; j < UTRIE_DATA_BLOCK_LENGTH; ++j) {
            uint32_t raw = trie->values32 != nullptr ? trie->values32[block + j]
                                                     : trie->index16[block + j];
            uint32_t value = enumValue(context, raw);
            if (value != prevValue) {
                if (!change(value)) {
                    return false;
                }
                if (j > 0) {
                    prevBlock = -1;
                }
            }
            ++c;
        }
        return true;
    }
};

}  // namespace

U_CAPI void U_EXPORT2 utrie_enum(const UTrie *trie, UTrieEnumValue *enumValue,
                                 UTrieEnumRange *enumRange, const void *context) {
    if (trie == nullptr || trie->index16 == nullptr || enumRange == nullptr) {
        return;
    }
    EnumState st;
    st.trie = trie;
    st.enumValue = enumValue != nullptr ? enumValue : enumSameValue;
    st.enumRange = enumRange;
    st.context = context;
    st.initialValue = st.enumValue(context, trie->initialValue);
    st.nullBlock = trie->values32 == nullptr ? trie->indexCount : 0;
    st.prevBlock = st.nullBlock;
    st.prev = 0;
    st.c = 0;
    st.prevValue = st.initialValue;

    // The BMP, with the lead surrogate code point block (from 2048) for
    // U+D800..U+DBFF instead of the code unit entries.
    for (int32_t i = 0; st.c <= 0xffff; ++i) {
        if (st.c == 0xd800) {
            i = UTRIE_BMP_INDEX_LENGTH;
        } else if (st.c == 0xdc00) {
            i = st.c >> UTRIE_SHIFT;
        }
        if (!st.dataBlock(i)) {
            return;
        }
    }
    // Supplementary code points, through the lead surrogate code units.
    for (UChar32 lead = 0xd800; lead < 0xdc00;) {
        int32_t offset = (int32_t)trie->index16[lead >> UTRIE_SHIFT] << UTRIE_INDEX_SHIFT;
        if (offset == st.nullBlock) {
            if (!st.initialRun(UTRIE_DATA_BLOCK_LENGTH << 10)) {
                return;
            }
            lead += UTRIE_DATA_BLOCK_LENGTH;
            continue;
        }
        uint32_t value = trie->values32 != nullptr ? trie->values32[offset + (lead & UTRIE_MASK)]
                                                   : trie->index16[offset + (lead & UTRIE_MASK)];
        offset = trie->getFoldingOffset(value);
        // A folding offset whose block lies outside the index (possible
        // only in a damaged image) is treated as no data.
        if (offset <= 0 || offset > trie->indexCount - UTRIE_SURROGATE_BLOCK_COUNT) {
            if (!st.initialRun(0x400)) {
                return;
            }
        } else {
            for (int32_t i = offset; i < offset + UTRIE_SURROGATE_BLOCK_COUNT; ++i) {
                if (!st.dataBlock(i)) {
                    return;
                }
            }
        }
        ++lead;
    }
    st.enumRange(context, st.prev, st.c, st.prevValue);
}

/* Swapping ------------------------------------------------------------------ */

U_CAPI int32_t U_EXPORT2 utrie_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                    void *outData, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (ds == nullptr || inData == nullptr || length < -1 || (length >= 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (length >= 0 && length < (int32_t)sizeof(UTrieHeader)) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The image may lie at any offset of a larger item (the trie section of
    // a collation image): the header is read from an aligned copy and the
    // arrays are addressed by bytes; the array swappers work bytewise.
    UTrieHeader inTrie;
    uprv_memcpy(&inTrie, inData, sizeof(inTrie));
    uint32_t signature = ds->readUInt32(inTrie.signature);
    uint32_t options = ds->readUInt32(inTrie.options);
    int32_t indexLength = (int32_t)ds->readUInt32((uint32_t)inTrie.indexLength);
    int32_t dataLength = (int32_t)ds->readUInt32((uint32_t)inTrie.dataLength);
    UBool dataIs32 = (options & UTRIE_OPTIONS_DATA_IS_32_BIT) != 0;
    // Upper bounds keep the size computation from overflowing; the format
    // allows no more index entries and no more values anyway.
    if (signature != UTRIE_SIGNATURE || (options & UTRIE_OPTIONS_SHIFT_MASK) != UTRIE_SHIFT ||
        ((options >> UTRIE_OPTIONS_INDEX_SHIFT) & UTRIE_OPTIONS_SHIFT_MASK) != UTRIE_INDEX_SHIFT ||
        indexLength < UTRIE_BMP_INDEX_LENGTH || indexLength > UTRIE_MAX_INDEX_LENGTH ||
        (indexLength & (UTRIE_SURROGATE_BLOCK_COUNT - 1)) != 0 ||
        dataLength < UTRIE_DATA_BLOCK_LENGTH || dataLength > UTRIE_MAX_DATA_LENGTH ||
        (dataLength & (UTRIE_DATA_GRANULARITY - 1)) != 0 ||
        ((options & UTRIE_OPTIONS_LATIN1_IS_LINEAR) != 0 &&
         dataLength < UTRIE_DATA_BLOCK_LENGTH + 0x100)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    int32_t size = (int32_t)sizeof(UTrieHeader) + 2 * indexLength + (dataIs32 ? 4 : 2) * dataLength;
    if (length >= 0) {
        if (length < size) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        const uint8_t *inIndex = static_cast<const uint8_t *>(inData) + sizeof(UTrieHeader);
        uint8_t *outIndex = static_cast<uint8_t *>(outData) + sizeof(UTrieHeader);
        ds->swapArray32(ds, inData, (int32_t)sizeof(UTrieHeader), outData, pErrorCode);
        if (dataIs32) {
            ds->swapArray16(ds, inIndex, indexLength * 2, outIndex, pErrorCode);
            ds->swapArray32(ds, inIndex + 2 * indexLength, dataLength * 4, outIndex + 2 * indexLength,
                            pErrorCode);
        } else {
            ds->swapArray16(ds, inIndex, (indexLength + dataLength) * 2, outIndex, pErrorCode);
        }
        if (U_FAILURE(*pErrorCode)) {
            return 0;
        }
    }
    return size;
}
