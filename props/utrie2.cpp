/*
 * UTrie2 runtime: lookups, opening serialized images, dummy tries,
 * enumeration, serialization, byte-order swapping and the UTF-16 string
 * iterators.
 */
#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "props/utrie2.h"
#include "props/utrie2_impl.h"
#include "qel/utf8.h"

namespace {

/** Value at position i of the value array that index entries point into. */
inline uint32_t frozenValueAt(const UTrie2 *trie, int32_t i) {
    return trie->values32 != nullptr ? trie->values32[i] : trie->index16[i];
}

/** Shared by the two UTF-8 slow paths: the data position of c, or the bad-UTF-8 block. */
inline int32_t u8Index(const UTrie2 *trie, UChar32 c, int32_t i) {
    int32_t idx = _UTRIE2_INDEX_FROM_CP(trie, trie->values32 == nullptr ? trie->indexCount : 0, c);
    return (idx << 3) | i;
}

}  // namespace

U_CAPI uint32_t U_EXPORT2 utrie2_get32(const UTrie2 *trie, UChar32 c) {
    if (trie->builder != nullptr) {
        if ((uint32_t)c > 0x10FFFF) {
            return trie->errorValue;
        }
        return utrie2_builderGet32(trie->builder, c, TRUE);
    }
    if (trie->values32 != nullptr) {
        return UTRIE2_GET32(trie, c);
    }
    return UTRIE2_GET16(trie, c);
}

U_CAPI uint32_t U_EXPORT2 utrie2_get32FromLeadSurrogateCodeUnit(const UTrie2 *trie, UChar32 c) {
    if (!U16_IS_LEAD(c)) {
        return trie->errorValue;
    }
    if (trie->builder != nullptr) {
        return utrie2_builderGet32(trie->builder, c, FALSE);
    }
    if (trie->values32 != nullptr) {
        return UTRIE2_GET32_FROM_U16_SINGLE_LEAD(trie, c);
    }
    return UTRIE2_GET16_FROM_U16_SINGLE_LEAD(trie, c);
}

U_CAPI int32_t U_EXPORT2 utrie2_internalU8NextIndex(const UTrie2 *trie, UChar32 c,
                                                    const uint8_t *src, const uint8_t *limit) {
    int32_t i = 0;
    // At most the lead byte's possible trail bytes matter; 7 keeps the length small.
    int32_t length = (limit - src) <= 7 ? (int32_t)(limit - src) : 7;
    c = utf8_nextCharSafeBody(src, &i, length, c, -1);
    return u8Index(trie, c, i);
}

U_CAPI int32_t U_EXPORT2 utrie2_internalU8PrevIndex(const UTrie2 *trie, UChar32 c,
                                                    const uint8_t *start, const uint8_t *src) {
    if (c >= 0xC0) {
        // A lead byte (or 0xFE/0xFF) that ends the text before its trail bytes.
        return u8Index(trie, -1, 0);
    }
    int32_t i, length;
    if (src - start <= 7) {
        i = length = (int32_t)(src - start);
    } else {
        i = length = 7;
        start = src - 7;
    }
    c = utf8_prevCharSafeBody(start, 0, &i, c, -1);
    i = length - i;  // bytes before src that belong to the character
    return u8Index(trie, c, i);
}

/* ---------------------------------------------------------------- */
/* Opening                                                           */
/* ---------------------------------------------------------------- */

namespace {

/**
 * Checks that every index entry a lookup or the enumeration can reach
 * points inside the image, so that a corrupt image is rejected instead of
 * read out of bounds. dataStart/dataEnd bound the value positions in the
 * array the entries point into.
 */
UBool isImageIndexInBounds(const uint16_t *index, int32_t indexLength, int32_t dataEnd,
                           UChar32 highStart) {
    // Shifted index-2 entries address a whole 32-value block.
    const int32_t maxShiftedBlock = (dataEnd - UTRIE2_DATA_BLOCK_LENGTH) >> UTRIE2_INDEX_SHIFT;
    if (dataEnd < UTRIE2_DATA_BLOCK_LENGTH) {
        return FALSE;
    }
    for (int32_t i = 0; i < UTRIE2_INDEX_2_BMP_LENGTH; ++i) {
        if (index[i] > maxShiftedBlock) {
            return FALSE;
        }
    }
    // The two-byte UTF-8 index holds unshifted offsets of 64-value blocks.
    for (int32_t i = 0; i < UTRIE2_UTF8_2B_INDEX_2_LENGTH; ++i) {
        if ((int32_t)index[UTRIE2_UTF8_2B_INDEX_2_OFFSET + i] + 64 > dataEnd) {
            return FALSE;
        }
    }
    if (highStart > 0x10000) {
        int32_t index1Length = (highStart - 0x10000) >> UTRIE2_SHIFT_1;
        if (UTRIE2_INDEX_1_OFFSET + index1Length > indexLength) {
            return FALSE;
        }
        int32_t prevI2Block = -1;
        for (int32_t i = 0; i < index1Length; ++i) {
            int32_t i2Block = index[UTRIE2_INDEX_1_OFFSET + i];
            if (i2Block == prevI2Block) {
                continue;
            }
            if (i2Block + UTRIE2_INDEX_2_BLOCK_LENGTH > indexLength) {
                return FALSE;
            }
            for (int32_t j = 0; j < UTRIE2_INDEX_2_BLOCK_LENGTH; ++j) {
                if (index[i2Block + j] > maxShiftedBlock) {
                    return FALSE;
                }
            }
            prevI2Block = i2Block;
        }
    }
    return TRUE;
}

}  // namespace

U_CAPI UTrie2 *U_EXPORT2 utrie2_openFromSerialized(UTrie2ValueBits valueBits, const void *data,
                                                   int32_t length, int32_t *pActualLength,
                                                   UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (length <= 0 || data == nullptr || ((uintptr_t)data & 3) != 0 ||
        (int32_t)valueBits < 0 || (int32_t)valueBits >= UTRIE2_COUNT_VALUE_BITS) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    if (length < (int32_t)sizeof(UTrie2Header)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    const UTrie2Header *header = (const UTrie2Header *)data;
    if (header->signature != UTRIE2_SIG ||
        (header->options & UTRIE2_OPTIONS_VALUE_BITS_MASK) != (uint16_t)valueBits) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    UBool is32 = (UBool)(valueBits == UTRIE2_32_VALUE_BITS);
    int32_t indexLength = header->indexLength;
    int32_t dataLength = (int32_t)header->shiftedDataLength << UTRIE2_INDEX_SHIFT;
    int32_t actualLength = utrie2_imageLength(indexLength, dataLength, is32);
    if (length < actualLength) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }

    // The header must describe a trie that lies inside the image: the fixed
    // BMP, lead surrogate and UTF-8 index parts, the ASCII and bad-UTF-8
    // values followed by at least the high value, a high range start within
    // the code space with its index-1 table, the null blocks, and every
    // reachable index entry.
    const uint16_t *index16 = (const uint16_t *)(header + 1);
    int32_t dataStart = is32 ? 0 : indexLength;
    int32_t dataEnd = dataStart + dataLength;
    UChar32 highStart = (UChar32)header->shiftedHighStart << UTRIE2_SHIFT_1;
    int32_t nullIndex2Offset = header->index2NullOffset;
    int32_t nullDataOffset = header->dataNullOffset;
    if (indexLength < UTRIE2_INDEX_1_OFFSET ||
        dataLength < UTRIE2_DATA_START_OFFSET + UTRIE2_DATA_GRANULARITY ||
        (is32 && (indexLength & 1) != 0) ||  // the 32-bit values must be aligned
        highStart > 0x110000 ||
        (nullIndex2Offset != 0xFFFF &&
         nullIndex2Offset + UTRIE2_INDEX_2_BLOCK_LENGTH > indexLength) ||
        nullDataOffset < dataStart || nullDataOffset + UTRIE2_DATA_BLOCK_LENGTH > dataEnd ||
        !isImageIndexInBounds(index16, indexLength, dataEnd, highStart)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }

    // Enumeration skips the null blocks without reading them: they must
    // hold what the lookups would find there.
    uint32_t initialValue = is32 ? ((const uint32_t *)(index16 + indexLength))[nullDataOffset]
                                 : index16[nullDataOffset];
    for (int32_t i = 1; i < UTRIE2_DATA_BLOCK_LENGTH; ++i) {
        uint32_t v = is32 ? ((const uint32_t *)(index16 + indexLength))[nullDataOffset + i]
                          : index16[nullDataOffset + i];
        if (v != initialValue) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return nullptr;
        }
    }
    if (nullIndex2Offset != 0xFFFF) {
        for (int32_t i = 0; i < UTRIE2_INDEX_2_BLOCK_LENGTH; ++i) {
            if (((int32_t)index16[nullIndex2Offset + i] << UTRIE2_INDEX_SHIFT) != nullDataOffset) {
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return nullptr;
            }
        }
    }

    UTrie2 *trie = (UTrie2 *)uprv_malloc(sizeof(UTrie2));
    if (trie == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memset(trie, 0, sizeof(UTrie2));
    trie->serialized = (void *)data;
    trie->serializedLength = actualLength;
    trie->ownsSerialized = FALSE;
    trie->indexCount = indexLength;
    trie->valueCount = dataLength;
    trie->nullIndex2Offset = (uint16_t)nullIndex2Offset;
    trie->nullDataOffset = (uint16_t)nullDataOffset;
    trie->highRangeStart = highStart;
    trie->highRangeValueIndex = dataEnd - UTRIE2_DATA_GRANULARITY;
    trie->index16 = index16;
    if (is32) {
        trie->values32 = (const uint32_t *)(index16 + indexLength);
        trie->initialValue = initialValue;
        trie->errorValue = trie->values32[UTRIE2_BAD_UTF8_DATA_OFFSET];
    } else {
        trie->values16 = index16 + indexLength;
        trie->initialValue = initialValue;
        trie->errorValue = index16[indexLength + UTRIE2_BAD_UTF8_DATA_OFFSET];
    }
    if (pActualLength != nullptr) {
        *pActualLength = actualLength;
    }
    return trie;
}

U_CAPI UTrie2 *U_EXPORT2 utrie2_openDummy(UTrie2ValueBits valueBits, uint32_t initialValue,
                                          uint32_t errorValue, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if ((int32_t)valueBits < 0 || (int32_t)valueBits >= UTRIE2_COUNT_VALUE_BITS) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UBool is32 = (UBool)(valueBits == UTRIE2_32_VALUE_BITS);
    const int32_t indexLength = UTRIE2_INDEX_1_OFFSET;
    const int32_t dataLength = UTRIE2_DATA_START_OFFSET + UTRIE2_DATA_GRANULARITY;
    const int32_t dataMove = is32 ? 0 : indexLength;
    int32_t length = utrie2_imageLength(indexLength, dataLength, is32);

    UTrie2 *trie = (UTrie2 *)uprv_malloc(sizeof(UTrie2));
    void *image = uprv_malloc((size_t)length);
    if (trie == nullptr || image == nullptr) {
        uprv_free(trie);
        uprv_free(image);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memset(trie, 0, sizeof(UTrie2));

    UTrie2Header *header = (UTrie2Header *)image;
    header->signature = UTRIE2_SIG;
    header->options = (uint16_t)valueBits;
    header->indexLength = (uint16_t)indexLength;
    header->shiftedDataLength = (uint16_t)(dataLength >> UTRIE2_INDEX_SHIFT);
    header->index2NullOffset = 0;
    header->dataNullOffset = (uint16_t)dataMove;
    header->shiftedHighStart = 0;

    uint16_t *dest16 = (uint16_t *)(header + 1);
    trie->index16 = dest16;
    // Every BMP and lead surrogate block is the first ASCII block, which holds initialValue.
    for (int32_t i = 0; i < UTRIE2_INDEX_2_BMP_LENGTH; ++i) {
        *dest16++ = (uint16_t)(dataMove >> UTRIE2_INDEX_SHIFT);
    }
    for (int32_t i = 0; i < 0xC2 - 0xC0; ++i) {
        *dest16++ = (uint16_t)(dataMove + UTRIE2_BAD_UTF8_DATA_OFFSET);
    }
    for (int32_t i = 0xC2 - 0xC0; i < 0xE0 - 0xC0; ++i) {
        *dest16++ = (uint16_t)dataMove;
    }

    if (is32) {
        uint32_t *dest32 = (uint32_t *)dest16;
        trie->values32 = dest32;
        for (int32_t i = 0; i < 0x80; ++i) {
            *dest32++ = initialValue;
        }
        for (int32_t i = 0; i < 0x40; ++i) {
            *dest32++ = errorValue;
        }
        for (int32_t i = 0; i < UTRIE2_DATA_GRANULARITY; ++i) {  // high value and padding
            *dest32++ = initialValue;
        }
    } else {
        trie->values16 = dest16;
        for (int32_t i = 0; i < 0x80; ++i) {
            *dest16++ = (uint16_t)initialValue;
        }
        for (int32_t i = 0; i < 0x40; ++i) {
            *dest16++ = (uint16_t)errorValue;
        }
        for (int32_t i = 0; i < UTRIE2_DATA_GRANULARITY; ++i) {
            *dest16++ = (uint16_t)initialValue;
        }
    }

    trie->indexCount = indexLength;
    trie->valueCount = dataLength;
    trie->nullIndex2Offset = 0;
    trie->nullDataOffset = (uint16_t)dataMove;
    trie->initialValue = initialValue;
    trie->errorValue = errorValue;
    trie->highRangeStart = 0;
    trie->highRangeValueIndex = dataMove + UTRIE2_DATA_START_OFFSET;
    trie->serialized = image;
    trie->serializedLength = length;
    trie->ownsSerialized = TRUE;
    return trie;
}

U_CAPI void U_EXPORT2 utrie2_close(UTrie2 *trie) {
    if (trie == nullptr) {
        return;
    }
    if (trie->ownsSerialized) {
        uprv_free(trie->serialized);
    }
    if (trie->builder != nullptr) {
        uprv_free(trie->builder->data);
        uprv_free(trie->builder);
    }
    uprv_free(trie);
}

U_CAPI int32_t U_EXPORT2 utrie2_getVersion(const void *data, int32_t length, UBool anyEndianOk) {
    if (length < 16 || data == nullptr || ((uintptr_t)data & 3) != 0) {
        return 0;
    }
    uint32_t signature = *(const uint32_t *)data;
    if (signature == UTRIE2_SIG) {
        return 2;
    }
    if (anyEndianOk && signature == 0x32697254) {
        return 2;
    }
    if (signature == UTRIE2_LEGACY_SIG) {
        return 1;
    }
    if (anyEndianOk && signature == 0x65697254) {
        return 1;
    }
    return 0;
}

U_CAPI int32_t U_EXPORT2 utrie2_serialize(const UTrie2 *trie, void *data, int32_t capacity,
                                          UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (trie == nullptr || trie->builder != nullptr || trie->serialized == nullptr ||
        capacity < 0 || (capacity > 0 && (data == nullptr || ((uintptr_t)data & 3) != 0))) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (capacity >= trie->serializedLength) {
        uprv_memcpy(data, trie->serialized, (size_t)trie->serializedLength);
    } else {
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
    return trie->serializedLength;
}

/* ---------------------------------------------------------------- */
/* Enumeration                                                       */
/* ---------------------------------------------------------------- */

namespace {

uint32_t enumSameValue(const void * /*context*/, uint32_t value) { return value; }

/**
 * Reports the runs of [start, limit) in a frozen trie or a builder. start
 * must be a multiple of the data block length. Blocks and index-2 blocks
 * equal to the previous one are skipped whole once the current run covers
 * them, and null blocks continue or start a run of the initial value.
 */
void enumEitherTrie(const UTrie2 *trie, UChar32 start, UChar32 limit, UTrie2EnumValue *enumValue,
                    UTrie2EnumRange *enumRange, const void *context) {
    if (trie == nullptr || enumRange == nullptr) {
        return;
    }
    if (enumValue == nullptr) {
        enumValue = enumSameValue;
    }

    const uint16_t *idx;
    const uint32_t *data32;
    const UNewTrie2 *nt = trie->builder;
    int32_t index2NullOffset, nullBlock;
    UChar32 highStart;
    if (nt == nullptr) {
        idx = trie->index16;
        data32 = trie->values32;
        index2NullOffset = trie->nullIndex2Offset;
        nullBlock = trie->nullDataOffset;
        // BMP lookups always read the linear index, whatever the high range
        // start says; so does the enumeration.
        highStart = trie->highRangeStart < 0x10000 ? 0x10000 : trie->highRangeStart;
    } else {
        idx = nullptr;
        data32 = nt->data;
        index2NullOffset = nt->nullIndex2Offset;
        nullBlock = nt->nullDataOffset;
        highStart = nt->highRangeStart;
    }

    uint32_t initialValue = enumValue(context, trie->initialValue);

    int32_t prevI2Block = -1;
    int32_t prevBlock = -1;
    UChar32 prev = start;
    uint32_t prevValue = 0;

    UChar32 c = start;
    while (c < limit && c < highStart) {
        // One index-1 unit of 2048 code points, or part of it.
        UChar32 tempLimit = (c | (UTRIE2_CP_PER_INDEX_1_ENTRY - 1)) + 1;
        if (limit < tempLimit) {
            tempLimit = limit;
        }
        int32_t i2Block;
        if (c <= 0xFFFF) {
            if ((c & 0xFFFFF800) != 0xD800) {
                i2Block = (c >> UTRIE2_SHIFT_1) << UTRIE2_SHIFT_1_2;
            } else if (c < 0xDC00) {
                // lead surrogate code points, not code units
                i2Block = UTRIE2_LSCP_INDEX_2_OFFSET;
                if (tempLimit > 0xDC00) {
                    tempLimit = 0xDC00;
                }
            } else {
                i2Block = 0xD800 >> UTRIE2_SHIFT_2;
            }
        } else {
            if (idx != nullptr) {
                i2Block = idx[(UTRIE2_INDEX_1_OFFSET - UTRIE2_OMITTED_BMP_INDEX_1_LENGTH) +
                              (c >> UTRIE2_SHIFT_1)];
            } else {
                i2Block = nt->index1[c >> UTRIE2_SHIFT_1];
            }
            if (i2Block == prevI2Block && (c - prev) >= UTRIE2_CP_PER_INDEX_1_ENTRY) {
                // the whole unit continues the current run
                c = tempLimit;
                continue;
            }
        }
        prevI2Block = i2Block;
        if (c > 0xFFFF && i2Block == index2NullOffset) {
            // the null index-2 block: all initial values
            if (prevValue != initialValue) {
                if (prev < c && !enumRange(context, prev, c - 1, prevValue)) {
                    return;
                }
                prevBlock = nullBlock;
                prev = c;
                prevValue = initialValue;
            }
            c = tempLimit;
            continue;
        }
        int32_t i2 = (c >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK;
        int32_t i2Limit = ((tempLimit - 1) >> UTRIE2_SHIFT_2 & UTRIE2_INDEX_2_MASK) + 1;
        for (; i2 < i2Limit; ++i2) {
            int32_t block;
            if (idx != nullptr) {
                block = (int32_t)idx[i2Block + i2] << UTRIE2_INDEX_SHIFT;
            } else {
                block = nt->index2[i2Block + i2];
            }
            if (block == prevBlock && (c - prev) >= UTRIE2_DATA_BLOCK_LENGTH) {
                // the whole block continues the current run
                c += UTRIE2_DATA_BLOCK_LENGTH;
                continue;
            }
            prevBlock = block;
            if (block == nullBlock) {
                if (prevValue != initialValue) {
                    if (prev < c && !enumRange(context, prev, c - 1, prevValue)) {
                        return;
                    }
                    prev = c;
                    prevValue = initialValue;
                }
                c += UTRIE2_DATA_BLOCK_LENGTH;
            } else {
                for (int32_t j = 0; j < UTRIE2_DATA_BLOCK_LENGTH; ++j) {
                    uint32_t value =
                        enumValue(context, data32 != nullptr ? data32[block + j] : idx[block + j]);
                    if (value != prevValue) {
                        if (prev < c && !enumRange(context, prev, c - 1, prevValue)) {
                            return;
                        }
                        prev = c;
                        prevValue = value;
                    }
                    ++c;
                }
            }
        }
    }

    if (c > limit) {
        c = limit;  // a partial last unit
    } else if (c < limit) {
        // c == highStart: the rest has the high value
        uint32_t highValue;
        if (nt == nullptr) {
            highValue = frozenValueAt(trie, trie->highRangeValueIndex);
        } else {
            highValue = nt->data[nt->valueCount - UTRIE2_DATA_GRANULARITY];
        }
        uint32_t value = enumValue(context, highValue);
        if (value != prevValue) {
            if (prev < c && !enumRange(context, prev, c - 1, prevValue)) {
                return;
            }
            prev = c;
            prevValue = value;
        }
        c = limit;
    }
    enumRange(context, prev, c - 1, prevValue);
}

}  // namespace

U_CAPI void U_EXPORT2 utrie2_enum(const UTrie2 *trie, UTrie2EnumValue *enumValue,
                                  UTrie2EnumRange *enumRange, const void *context) {
    enumEitherTrie(trie, 0, 0x110000, enumValue, enumRange, context);
}

U_CAPI void U_EXPORT2 utrie2_enumForLeadSurrogate(const UTrie2 *trie, UChar32 lead,
                                                  UTrie2EnumValue *enumValue,
                                                  UTrie2EnumRange *enumRange,
                                                  const void *context) {
    if (!U16_IS_LEAD(lead)) {
        return;
    }
    UChar32 start = (lead - 0xD7C0) << 10;
    enumEitherTrie(trie, start, start + 0x400, enumValue, enumRange, context);
}

/* ---------------------------------------------------------------- */
/* Swapping                                                          */
/* ---------------------------------------------------------------- */

U_CAPI int32_t U_EXPORT2 utrie2_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                     void *outData, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (ds == nullptr || inData == nullptr || (length >= 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (length >= 0 && length < (int32_t)sizeof(UTrie2Header)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    // The image may lie at any offset of a larger item (a trie inside a
    // collation image, say): the header is read from an aligned copy and
    // the arrays are addressed by bytes; the array swappers work bytewise.
    UTrie2Header inTrie;
    uprv_memcpy(&inTrie, inData, sizeof(inTrie));
    uint32_t signature = ds->readUInt32(inTrie.signature);
    int32_t valueBits = ds->readUInt16(inTrie.options) & UTRIE2_OPTIONS_VALUE_BITS_MASK;
    int32_t indexLength = ds->readUInt16(inTrie.indexLength);
    int32_t dataLength = (int32_t)ds->readUInt16(inTrie.shiftedDataLength) << UTRIE2_INDEX_SHIFT;
    if (signature != UTRIE2_SIG || valueBits >= UTRIE2_COUNT_VALUE_BITS ||
        indexLength < UTRIE2_INDEX_1_OFFSET || dataLength < UTRIE2_DATA_START_OFFSET ||
        (valueBits == UTRIE2_32_VALUE_BITS && (indexLength & 1) != 0)) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    UBool is32 = (UBool)(valueBits == UTRIE2_32_VALUE_BITS);
    int32_t size = utrie2_imageLength(indexLength, dataLength, is32);
    if (length >= 0) {
        if (length < size) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        const uint8_t *inBytes = static_cast<const uint8_t *>(inData);
        uint8_t *outBytes = static_cast<uint8_t *>(outData);
        ds->swapArray32(ds, inBytes, 4, outBytes, pErrorCode);            // signature
        ds->swapArray16(ds, inBytes + 4, 12, outBytes + 4, pErrorCode);   // six 16-bit fields
        const uint8_t *inIndex = inBytes + sizeof(UTrie2Header);
        uint8_t *outIndex = outBytes + sizeof(UTrie2Header);
        if (is32) {
            ds->swapArray16(ds, inIndex, indexLength * 2, outIndex, pErrorCode);
            ds->swapArray32(ds, inIndex + 2 * indexLength, dataLength * 4, outIndex + 2 * indexLength,
                            pErrorCode);
        } else {
            // index and 16-bit values are one array of units
            ds->swapArray16(ds, inIndex, (indexLength + dataLength) * 2, outIndex, pErrorCode);
        }
        if (U_FAILURE(*pErrorCode)) {
            return 0;
        }
    }
    return size;
}

/* ---------------------------------------------------------------- */
/* UTF-16 string iterators                                           */
/* ---------------------------------------------------------------- */

U_NAMESPACE_BEGIN

uint16_t BackwardUTrie2StringIterator::previous16() {
    codePointLimit = codePointStart;
    if (start >= codePointStart) {
        codePoint = U_SENTINEL;
        return 0;
    }
    uint16_t result;
    UTRIE2_U16_PREV16(trie, start, codePointStart, codePoint, result);
    return result;
}

uint16_t ForwardUTrie2StringIterator::next16() {
    codePointStart = codePointLimit;
    if (codePointLimit == limit) {
        codePoint = U_SENTINEL;
        return 0;
    }
    uint16_t result;
    UTRIE2_U16_NEXT16(trie, codePointLimit, limit, codePoint, result);
    return result;
}

U_NAMESPACE_END
