/*
 * UTrie: the older code point trie, kept for the break rule data and the
 * StringPrep profiles and convertible to UTrie2 with utrie2_fromUTrie.
 *
 * Layout: one index of 16-bit entries, each a data block offset divided by
 * 4, and a data array of 32-value blocks. The runtime index covers only the
 * BMP (2048 entries for the code units, then 32 entries for the lead
 * surrogate code points); supplementary code points are reached through
 * "folding": the value stored for a lead surrogate code unit is turned into
 * the position of an index block of 32 entries for its 1024 supplementary
 * code points by the trie user's getFoldingOffset function. A value of 0 or
 * less means the 1024 code points all have the initial value.
 *
 * In a trie with 16-bit data the data follows the index in the same array,
 * and every index entry already includes the index length, so the index
 * array is used for the values as well.
 */
#ifndef QEL_UTRIE_H
#define QEL_UTRIE_H

#include "data/udataswp.h"
#include "qel/utypes.h"

enum {
    /** Bits of a code point that select the value in a data block. */
    UTRIE_SHIFT = 5,
    /** Values per data block. */
    UTRIE_DATA_BLOCK_LENGTH = 1 << UTRIE_SHIFT,
    UTRIE_MASK = UTRIE_DATA_BLOCK_LENGTH - 1,
    /**
     * Displacement of the index entries of the lead surrogate code points:
     * their block follows the BMP index at 2048, that is
     * (0x10000 - 0xd800) >> UTRIE_SHIFT entries after their own position.
     */
    UTRIE_LEAD_INDEX_DISP = 0x2800 >> UTRIE_SHIFT,
    /** Index entries hold data offsets shifted right by this. */
    UTRIE_INDEX_SHIFT = 2,
    /** Data blocks start at multiples of this. */
    UTRIE_DATA_GRANULARITY = 1 << UTRIE_INDEX_SHIFT,
    /** Index entries for the 1024 supplementary code points of one lead. */
    UTRIE_SURROGATE_BLOCK_COUNT = 1 << (10 - UTRIE_SHIFT),
    /** Index entries of the BMP code units. */
    UTRIE_BMP_INDEX_LENGTH = 0x10000 >> UTRIE_SHIFT
};

/** Longest possible index: one entry per block of the whole code space. */
#define UTRIE_MAX_INDEX_LENGTH (0x110000 >> UTRIE_SHIFT)
/** Largest data array reachable with 16-bit index entries. */
#define UTRIE_MAX_DATA_LENGTH (0x10000 << UTRIE_INDEX_SHIFT)
/**
 * Largest data array of a builder: every block of the code space, the null
 * block, and one block of lead unit values with room to spare.
 */
#define UTRIE_MAX_BUILD_TIME_DATA_LENGTH (0x110000 + UTRIE_DATA_BLOCK_LENGTH + 0x400)

/** Signature of a serialized trie: "Trie" read as a big-endian number. */
#define UTRIE_SIGNATURE 0x54726965
/** Option bits: shift and index shift, 32-bit data, linear Latin-1. */
#define UTRIE_OPTIONS_SHIFT_MASK 0xf
#define UTRIE_OPTIONS_INDEX_SHIFT 4
#define UTRIE_OPTIONS_DATA_IS_32_BIT 0x100
#define UTRIE_OPTIONS_LATIN1_IS_LINEAR 0x200

/** Header of a serialized trie; the index and the data follow. */
typedef struct UTrieHeader {
    uint32_t signature;
    uint32_t options;
    int32_t indexLength;
    int32_t dataLength;
} UTrieHeader;

/**
 * Turns the value of a lead surrogate code unit into the index offset of
 * the block for its supplementary code points; 0 or less means none.
 */
typedef int32_t UTrieGetFoldingOffset(uint32_t data);

/** The runtime trie, read-only; filled by utrie_unserialize. */
typedef struct UTrie {
    /** The index (and, for 16-bit data, the data after it). */
    const uint16_t *index16;
    /** The 32-bit data, or null for a trie with 16-bit data. */
    const uint32_t *values32;
    /** How the value of a lead surrogate code unit reaches its block. */
    UTrieGetFoldingOffset *getFoldingOffset;
    /** Number of 16-bit index entries. */
    int32_t indexCount;
    /** Number of data values. */
    int32_t valueCount;
    /** The value of the null block, returned for unset code points. */
    uint32_t initialValue;
    /** True when U+0000..U+00FF have 256 consecutive values from offset 32. */
    UBool latin1Linear;
} UTrie;

/* Lookups ------------------------------------------------------------------ */

/** The value at c16 (< 0x10000) seen through the index at offset. */
#define UTRIE_GET_RAW_(trie, values, offset, c16)                                   \
    ((trie)->values[((int32_t)((trie)->index16[(offset) + ((c16) >> UTRIE_SHIFT)])  \
                     << UTRIE_INDEX_SHIFT) +                                        \
                    ((c16) & UTRIE_MASK)])

/** The value of a BMP code point: lead surrogates as code points. */
#define UTRIE_GET_FROM_BMP_(trie, values, c16)                                      \
    UTRIE_GET_RAW_(trie, values,                                                    \
                   (0xd800 <= (c16) && (c16) <= 0xdbff) ? UTRIE_LEAD_INDEX_DISP : 0, \
                   c16)

/** The value of the trail c2 under a folding offset, initial when none. */
#define UTRIE_GET_FROM_OFFSET_TRAIL_(trie, values, offset, c2, result, resultType) \
    do {                                                                           \
        int32_t utrie_off_ = (offset);                                             \
        if (utrie_off_ > 0) {                                                      \
            (result) = UTRIE_GET_RAW_(trie, values, utrie_off_, (c2) & 0x3ff);     \
        } else {                                                                   \
            (result) = (resultType)(trie)->initialValue;                           \
        }                                                                          \
    } while (0)

/** The value of the supplementary code point of the pair (lead, trail). */
#define UTRIE_GET_FROM_PAIR_(trie, values, lead, c2, result, resultType)             \
    do {                                                                             \
        uint32_t utrie_lv_ = (uint32_t)UTRIE_GET_RAW_(trie, values, 0, lead);        \
        UTRIE_GET_FROM_OFFSET_TRAIL_(trie, values, (trie)->getFoldingOffset(utrie_lv_), \
                                     c2, result, resultType);                        \
    } while (0)

#define UTRIE_GET_(trie, values, c32, result, resultType)                          \
    do {                                                                           \
        uint32_t utrie_c_ = (uint32_t)(c32);                                       \
        if (utrie_c_ <= 0xffff) {                                                  \
            (result) = UTRIE_GET_FROM_BMP_(trie, values, utrie_c_);                \
        } else if (utrie_c_ <= 0x10ffff) {                                         \
            uint32_t utrie_lead_ = (utrie_c_ >> 10) + 0xd7c0;                      \
            UTRIE_GET_FROM_PAIR_(trie, values, utrie_lead_, utrie_c_, result,      \
                                 resultType);                                      \
        } else {                                                                   \
            (result) = (resultType)(trie)->initialValue;                           \
        }                                                                          \
    } while (0)

/** 16-bit value of a BMP code unit; a lead surrogate as a code unit. */
#define UTRIE_GET16_FROM_LEAD(trie, c16) UTRIE_GET_RAW_(trie, index16, 0, c16)
/** 32-bit value of a BMP code unit; a lead surrogate as a code unit. */
#define UTRIE_GET32_FROM_LEAD(trie, c16) UTRIE_GET_RAW_(trie, values32, 0, c16)
/** 16-bit value of a BMP code point; a lead surrogate as a code point. */
#define UTRIE_GET16_FROM_BMP(trie, c16) UTRIE_GET_FROM_BMP_(trie, index16, c16)
/** 32-bit value of a BMP code point. */
#define UTRIE_GET32_FROM_BMP(trie, c16) UTRIE_GET_FROM_BMP_(trie, values32, c16)
/**
 * 16-bit value of a trail c2 under a folding offset (the result of
 * getFoldingOffset for its lead's value).
 */
#define UTRIE_GET16_FROM_OFFSET_TRAIL(trie, offset, c2, result) \
    UTRIE_GET_FROM_OFFSET_TRAIL_(trie, index16, offset, c2, result, uint16_t)
#define UTRIE_GET32_FROM_OFFSET_TRAIL(trie, offset, c2, result) \
    UTRIE_GET_FROM_OFFSET_TRAIL_(trie, values32, offset, c2, result, uint32_t)
/** 16-bit value of the supplementary code point of a surrogate pair. */
#define UTRIE_GET16_FROM_PAIRS(trie, lead, trail, result) \
    UTRIE_GET_FROM_PAIR_(trie, index16, lead, trail, result, uint16_t)
#define UTRIE_GET32_FROM_PAIRS(trie, lead, trail, result) \
    UTRIE_GET_FROM_PAIR_(trie, values32, lead, trail, result, uint32_t)
/**
 * 16-bit value of any code point c32; lead surrogates as code points;
 * values outside 0..0x10FFFF give the initial value.
 */
#define UTRIE_GET16(trie, c32, result) UTRIE_GET_(trie, index16, c32, result, uint16_t)
#define UTRIE_GET32(trie, c32, result) UTRIE_GET_(trie, values32, c32, result, uint32_t)

/**
 * Reads the next code point from UTF-16 src (advancing it, not beyond
 * limit) into c (and its trail into c2, 0 when none) and its 16-bit value.
 * An unpaired lead surrogate gets its code unit value.
 */
#define UTRIE_NEXT_(trie, values, src, limit, c, c2, result, resultType)           \
    do {                                                                           \
        (c) = *(src)++;                                                            \
        (c2) = 0;                                                                  \
        if ((c) < 0xd800 || (c) > 0xdbff) {                                        \
            (result) = UTRIE_GET_RAW_(trie, values, 0, c);                         \
        } else if ((src) != (limit) && ((c2) = *(src)) >= 0xdc00 && (c2) <= 0xdfff) { \
            ++(src);                                                               \
            UTRIE_GET_FROM_PAIR_(trie, values, c, c2, result, resultType);         \
        } else {                                                                   \
            (c2) = 0;                                                              \
            (result) = UTRIE_GET_RAW_(trie, values, 0, c);                         \
        }                                                                          \
    } while (0)
#define UTRIE_NEXT16(trie, src, limit, c, c2, result) \
    UTRIE_NEXT_(trie, index16, src, limit, c, c2, result, uint16_t)
#define UTRIE_NEXT32(trie, src, limit, c, c2, result) \
    UTRIE_NEXT_(trie, values32, src, limit, c, c2, result, uint32_t)

/**
 * Reads the code point before src (moving it back, not before start) into
 * c (lead) and c2 (trail, 0 when none) and its value. An unpaired trail
 * surrogate gets its code unit value.
 */
#define UTRIE_PREVIOUS_(trie, values, start, src, c, c2, result, resultType)        \
    do {                                                                           \
        (c) = *--(src);                                                            \
        (c2) = 0;                                                                  \
        if ((c) >= 0xdc00 && (c) <= 0xdfff && (src) != (start) &&                  \
            (src)[-1] >= 0xd800 && (src)[-1] <= 0xdbff) {                          \
            (c2) = (c);                                                            \
            (c) = *--(src);                                                        \
            UTRIE_GET_FROM_PAIR_(trie, values, c, c2, result, resultType);         \
        } else {                                                                   \
            (result) = UTRIE_GET_RAW_(trie, values, 0, c);                         \
        }                                                                          \
    } while (0)
#define UTRIE_PREVIOUS16(trie, start, src, c, c2, result) \
    UTRIE_PREVIOUS_(trie, index16, start, src, c, c2, result, uint16_t)
#define UTRIE_PREVIOUS32(trie, start, src, c, c2, result) \
    UTRIE_PREVIOUS_(trie, values32, start, src, c, c2, result, uint32_t)

/* Runtime functions ---------------------------------------------------------- */

/** The default folding: the lead unit's value is the index offset. */
U_CAPI int32_t U_EXPORT2 utrie_defaultGetFoldingOffset(uint32_t data);

/**
 * Maps a trie value to the value that enumeration compares and reports
 * (null: the value itself).
 */
typedef uint32_t UTrieEnumValue(const void *context, uint32_t value);
/**
 * Receives one run [start, limit) (exclusive limit) of equal mapped
 * values; returning false stops the enumeration.
 */
typedef UBool UTrieEnumRange(const void *context, UChar32 start, UChar32 limit, uint32_t value);

/**
 * Reports 0..0x10FFFF as maximal runs of equal mapped values in ascending
 * order, lead surrogates as code points. Nothing happens for a null trie
 * or range function.
 */
U_CAPI void U_EXPORT2 utrie_enum(const UTrie *trie, UTrieEnumValue *enumValue,
                                 UTrieEnumRange *enumRange, const void *context);

/**
 * Sets up trie on a serialized image (in this platform's byte order,
 * 4-byte aligned); the trie points into data, which must stay alive.
 * Returns the number of bytes used, or -1 with U_INVALID_FORMAT_ERROR when
 * the image is shorter than its header, has another signature, shift or
 * index shift, when the index or the data do not fit length, or when an
 * index entry points outside the data. The folding is the default one; a
 * user with its own folding stores it in trie->getFoldingOffset afterwards.
 */
U_CAPI int32_t U_EXPORT2 utrie_unserialize(UTrie *trie, const void *data, int32_t length,
                                           UErrorCode *pErrorCode);

/**
 * Builds in the caller's buffer (4-byte aligned) a trie without header in
 * which every code point has initialValue, with linear Latin-1 and an
 * index of 2080 entries; when leadUnitValue differs, the lead surrogate
 * code units point at one more block of it. Returns the bytes needed
 * (4,672 for 16-bit, 5,184 for 32-bit data, 64 or 128 more with the lead
 * unit block); a smaller capacity gives U_BUFFER_OVERFLOW_ERROR and
 * writes nothing. The trie's folding gives no offset for any lead value,
 * so supplementary code points read initialValue whatever leadUnitValue is.
 */
U_CAPI int32_t U_EXPORT2 utrie_unserializeDummy(UTrie *trie, void *data, int32_t length,
                                                uint32_t initialValue, uint32_t leadUnitValue,
                                                UBool make16BitTrie, UErrorCode *pErrorCode);

/**
 * Converts a serialized trie between byte orders (UDataSwapFn). Checks the
 * header (signature, shift 5, index shift 2, an index of at least 2048
 * entries in a multiple of 32, at least 32 data values in a multiple of 4,
 * at least 288 with linear Latin-1; otherwise U_INVALID_FORMAT_ERROR).
 * length -1 returns the size only; a length below 16 or below the size
 * gives U_INDEX_OUTOFBOUNDS_ERROR. Returns the size, 0 on error.
 */
U_CAPI int32_t U_EXPORT2 utrie_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                    void *outData, UErrorCode *pErrorCode);

/** A UTrie2 code point trie (props/utrie2.h). */
typedef struct UTrie2 UTrie2;

/**
 * Converts a runtime UTrie into a frozen UTrie2 with the same values of
 * every code point and every lead surrogate code unit: a builder with the
 * old trie's initial value and errorValue receives the old trie's ranges
 * (by its own enumeration) and then the lead surrogate code unit values
 * that differ from the initial value; it is frozen with 32-bit values when
 * the old trie has 32-bit data, else 16-bit. A null trie:
 * U_ILLEGAL_ARGUMENT_ERROR. Null on failure (nothing leaks).
 */
U_CAPI UTrie2 *U_EXPORT2 utrie2_fromUTrie(const UTrie *trie1, uint32_t errorValue,
                                          UErrorCode *pErrorCode);

/* Builder ----------------------------------------------------------------------- */

/** A trie being built; see utrie_open. */
typedef struct UTrieBuilder {
    /**
     * One entry per block of the code space (0x8800): 0 the null block, a
     * positive value an allocated block of its own, a negative value a block
     * shared by a range setting (copied before it is written).
     */
    int32_t index[UTRIE_MAX_INDEX_LENGTH];
    /** The values, dataCapacity of them. */
    uint32_t *data;
    /** The value of lead surrogate code units without supplementary data. */
    uint32_t leadUnitValue;
    int32_t indexLength;
    int32_t dataCapacity;
    int32_t dataLength;
    UBool ownsSelf;
    UBool ownsData;
    UBool latin1Linear;
    UBool compacted;
    /** New positions of the data blocks during compaction. */
    int32_t map[UTRIE_MAX_BUILD_TIME_DATA_LENGTH >> UTRIE_SHIFT];
} UTrieBuilder;

/**
 * Opens a builder in which every code point has initialValue, using the
 * caller's record (when not null) and the caller's data array of capacity
 * values (when not null; otherwise one is allocated). A capacity above
 * UTRIE_MAX_BUILD_TIME_DATA_LENGTH is used as that much. Null when the
 * capacity is below 32 (below 1024 with linear Latin-1) or an allocation
 * fails. With linear Latin-1, U+0000..U+00FF get eight blocks of their own
 * from offset 32, so that a serialized trie has them at 32..287.
 */
U_CAPI UTrieBuilder *U_EXPORT2 utrie_open(UTrieBuilder *fillIn, uint32_t *aliasData,
                                          int32_t maxDataLength, uint32_t initialValue,
                                          uint32_t leadUnitValue, UBool latin1Linear);

/**
 * Copies a builder that is not yet compacted (index and data), into fillIn
 * or a new record, using aliasData when its capacity is large enough for
 * the data, else a new array of the larger of the two capacities. Null for
 * a null, dataless or compacted source or a failed allocation.
 */
U_CAPI UTrieBuilder *U_EXPORT2 utrie_clone(UTrieBuilder *fillIn, const UTrieBuilder *other,
                                           uint32_t *aliasData, int32_t aliasDataLength);

/** Frees the data when owned and the record when owned; null is ignored. */
U_CAPI void U_EXPORT2 utrie_close(UTrieBuilder *trie);

/** The builder's data array; *pLength receives the used length. */
U_CAPI uint32_t *U_EXPORT2 utrie_getData(UTrieBuilder *trie, int32_t *pLength);

/**
 * Sets the value of c (lead surrogates as code points). False for a null
 * or compacted builder, c outside 0..0x10FFFF, or a full data array.
 */
U_CAPI UBool U_EXPORT2 utrie_set32(UTrieBuilder *trie, UChar32 c, uint32_t value);

/**
 * The value of c; *pInBlockZero (when not null) tells whether c lies in
 * the null block. A null or compacted builder or an invalid c gives 0 and
 * true.
 */
U_CAPI uint32_t U_EXPORT2 utrie_get32(UTrieBuilder *trie, UChar32 c, UBool *pInBlockZero);

/**
 * Sets [start, limit) (exclusive limit, at most 0x110000) to value; without
 * overwrite only code points that still have the initial value change.
 * True for an empty range; false for a null or compacted builder, an
 * invalid range or a full data array.
 */
U_CAPI UBool U_EXPORT2 utrie_setRange32(UTrieBuilder *trie, UChar32 start, UChar32 limit,
                                        uint32_t value, UBool overwrite);

/**
 * Computes the value stored for the lead surrogate of the 1024 code points
 * from start, whose index block will be at offset (the position before the
 * lead surrogate block is inserted, plus 32). 0 means no supplementary
 * data; otherwise it must be what the runtime's getFoldingOffset turns
 * back into offset.
 */
typedef uint32_t UTrieGetFoldedValue(UTrieBuilder *trie, UChar32 start, int32_t offset);

/**
 * Compacts and folds the builder once (it is compacted afterwards) and
 * serializes it into data when capacity suffices. Returns the length of
 * the image in both cases. getFoldedValue null: offset when any of the
 * 1024 code points is not initial, else 0. Fails with
 * U_ILLEGAL_ARGUMENT_ERROR for a null builder, a negative capacity or a
 * positive capacity with null data; U_MEMORY_ALLOCATION_ERROR when the
 * data array cannot take the lead unit block or values;
 * U_INDEX_OUTOFBOUNDS_ERROR when the result does not fit the format.
 */
U_CAPI int32_t U_EXPORT2 utrie_serialize(UTrieBuilder *trie, void *data, int32_t capacity,
                                         UTrieGetFoldedValue *getFoldedValue,
                                         UBool reduceTo16Bits, UErrorCode *pErrorCode);

#endif /* QEL_UTRIE_H */
