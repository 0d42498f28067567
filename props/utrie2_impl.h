/*
 * Internals of UTrie2 shared by the runtime (utrie2.cpp) and the builder
 * (utrie2_builder.cpp): the serialized header and the builder record.
 */
#ifndef QEL_UTRIE2_IMPL_H
#define QEL_UTRIE2_IMPL_H

#include "props/utrie2.h"

/** The 16-byte header of a serialized trie, in the image's byte order. */
typedef struct UTrie2Header {
    /** UTRIE2_SIG. */
    uint32_t signature;
    /** Bits 0..3: UTrie2ValueBits; bits 4..15 reserved, 0. */
    uint16_t options;
    /** Number of 16-bit index entries. */
    uint16_t indexLength;
    /** Number of data values >> UTRIE2_INDEX_SHIFT. */
    uint16_t shiftedDataLength;
    /** Index position of the null index-2 block, 0xFFFF when none. */
    uint16_t index2NullOffset;
    /** Data offset of the null data block (including the index length for 16-bit tries). */
    uint16_t dataNullOffset;
    /** highRangeStart >> UTRIE2_SHIFT_1. */
    uint16_t shiftedHighStart;
} UTrie2Header;

enum {
    UTRIE2_OPTIONS_VALUE_BITS_MASK = 0xF,

    /* Builder index-2 layout. */
    /** Index-1 entries covering every code point. */
    UNEWTRIE2_INDEX_1_LENGTH = 0x110000 >> UTRIE2_SHIFT_1,
    /**
     * A gap in the builder's index-2 array, never pointed to, that reserves
     * the room the serialized form uses for the UTF-8 index and index-1.
     */
    UNEWTRIE2_INDEX_GAP_OFFSET = UTRIE2_INDEX_2_BMP_LENGTH,
    UNEWTRIE2_INDEX_GAP_LENGTH =
        ((UTRIE2_UTF8_2B_INDEX_2_LENGTH + UTRIE2_MAX_INDEX_1_LENGTH) + UTRIE2_INDEX_2_MASK) &
        ~UTRIE2_INDEX_2_MASK,
    /** Every code point's block, the lead surrogate code points, the gap, the null block. */
    UNEWTRIE2_MAX_INDEX_2_LENGTH = (0x110000 >> UTRIE2_SHIFT_2) + UTRIE2_LSCP_INDEX_2_LENGTH +
                                   UNEWTRIE2_INDEX_GAP_LENGTH + UTRIE2_INDEX_2_BLOCK_LENGTH,
    UNEWTRIE2_INDEX_2_NULL_OFFSET = UNEWTRIE2_INDEX_GAP_OFFSET + UNEWTRIE2_INDEX_GAP_LENGTH,
    UNEWTRIE2_INDEX_2_START_OFFSET = UNEWTRIE2_INDEX_2_NULL_OFFSET + UTRIE2_INDEX_2_BLOCK_LENGTH,

    /* Builder data layout. */
    /** The null data block (64 initial values) after ASCII and the bad-UTF-8 block. */
    UNEWTRIE2_DATA_NULL_OFFSET = UTRIE2_DATA_START_OFFSET,
    UNEWTRIE2_DATA_START_OFFSET = UNEWTRIE2_DATA_NULL_OFFSET + 0x40,
    /** End of the pre-allocated blocks of U+0080..U+07FF. */
    UNEWTRIE2_DATA_0800_OFFSET = UNEWTRIE2_DATA_START_OFFSET + 0x780,

    UNEWTRIE2_INITIAL_DATA_LENGTH = 1 << 14,
    UNEWTRIE2_MEDIUM_DATA_LENGTH = 1 << 17,
    /** Room for a separate block for every code point plus the fixed blocks. */
    UNEWTRIE2_MAX_DATA_LENGTH = 0x110000 + 0x40 + 0x40 + 0x400,
    UNEWTRIE2_MAX_DATA_BLOCKS = UNEWTRIE2_MAX_DATA_LENGTH >> UTRIE2_SHIFT_2
};

/** The builder: uncompacted index and data with 32-bit values. */
struct UNewTrie2 {
    /** Offsets into index2, one per 2048 code points. */
    int32_t index1[UNEWTRIE2_INDEX_1_LENGTH];
    /** Unshifted data offsets, one per 32 code points (layout above). */
    int32_t index2[UNEWTRIE2_MAX_INDEX_2_LENGTH];
    uint32_t *data;

    uint32_t initialValue, errorValue;
    int32_t index2Count;
    int32_t valueCapacity, valueCount;
    /** Data offset of the first free block; 0 when none. */
    int32_t freeBlockHead;
    int32_t nullIndex2Offset, nullDataOffset;
    UChar32 highRangeStart;
    UBool compacted;

    /**
     * Per data block: its reference count while building (for a free block,
     * the negated offset of the next free block); during compaction the new
     * offset of the block.
     */
    int32_t blockMap[UNEWTRIE2_MAX_DATA_BLOCKS];
};

/** Size of the serialized image described by a header (host byte order). */
static inline int32_t utrie2_imageLength(int32_t indexLength, int32_t dataLength,
                                         UBool is32) {
    return (int32_t)sizeof(UTrie2Header) + indexLength * 2 + dataLength * (is32 ? 4 : 2);
}

/** Builder-side value lookup (utrie2_builder.cpp). */
U_CFUNC_HIDDEN uint32_t utrie2_builderGet32(const UNewTrie2 *builder, UChar32 c,
                                            UBool fromLSCP);

#endif /* QEL_UTRIE2_IMPL_H */
