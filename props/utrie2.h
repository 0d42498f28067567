/*
 * UTrie2: the code point trie behind the built-in character properties and
 * several data files.
 *
 * A trie maps every code point U+0000..U+10FFFF, and separately every lead
 * surrogate code unit U+D800..U+DBFF, to a 16-bit or 32-bit value. One object
 * has two forms:
 * - a builder (utrie2_open, utrie2_cloneAsThawed) that takes single values
 *   and ranges and can be read at any time;
 * - a frozen form (utrie2_freeze, utrie2_openFromSerialized, utrie2_openDummy,
 *   or a constant table emitted by props/utrie2_writer.h) whose index and
 *   data arrays are exactly its serialized image, read with the inline
 *   lookups below without locks or allocation.
 *
 * Layout of the frozen form: a linear index-2 table for the BMP (one 16-bit
 * entry per 32 code points, holding the data offset >> 2), a separate block
 * of entries for the lead surrogate code points, a 32-entry index for
 * two-byte UTF-8 lead bytes, and a supplementary index-1 table up to
 * highRangeStart, above which every code point has one "high value". Data
 * offsets 0..0x7F hold the ASCII values and 0x80..0xBF the error value, so
 * UTF-8 single bytes need no index read.
 *
 * In a 16-bit trie the data array directly follows the index and every data
 * offset stored in the index already includes the index length: index16 is
 * one array of index and values. In a 32-bit trie offsets start at values32.
 *
 * Internal header of the library (C++ only).
 */
#ifndef QEL_UTRIE2_H
#define QEL_UTRIE2_H

#include "qel/utypes.h"

#ifdef __cplusplus

#include "foundation/singleton.h"
#include "qel/uobject.h"

typedef struct UDataSwapper UDataSwapper;
/** The builder part of a trie that is not frozen yet (props/utrie2_impl.h). */
typedef struct UNewTrie2 UNewTrie2;

/**
 * A code point trie, frozen or being built. Frozen tries are immutable and
 * may be read by any number of threads at once; a builder belongs to one
 * thread.
 *
 * The fields are public so that constant built-in tries can be initialised
 * statically (see props/utrie2_writer.h); their order is part of that
 * contract. Code outside this module only reads them through the lookups.
 */
struct UTrie2 {
    /** Index array; for 16-bit tries followed directly by the values. */
    const uint16_t *index16;
    /** Value array of a 16-bit trie (index16 + indexCount), else null. */
    const uint16_t *values16;
    /** Value array of a 32-bit trie, else null. */
    const uint32_t *values32;
    /** Lengths of the index array and the value array. */
    int32_t indexCount, valueCount;
    /** Index position of the shared null index-2 block; 0xFFFF when there is none. */
    uint16_t nullIndex2Offset;
    /** Data offset of the block of initial values (including indexCount for 16-bit tries). */
    uint16_t nullDataOffset;
    uint32_t initialValue;
    /** Value of code points outside 0..0x10FFFF and of ill-formed UTF-8. */
    uint32_t errorValue;
    /** Every code point from here to U+10FFFF has the high value; multiple of 2048. */
    UChar32 highRangeStart;
    /** Position of the high value (in index16 for 16-bit tries, else in values32). */
    int32_t highRangeValueIndex;
    /** The serialized image, null while building and for constant built-in tries. */
    void *serialized;
    int32_t serializedLength;
    /** True when the trie allocated the image and frees it on close. */
    UBool ownsSerialized;
    /** The builder, null exactly when the trie is frozen. */
    UNewTrie2 *builder;
};

/** Width of the values of a frozen trie. */
typedef enum UTrie2ValueBits {
    /** 16 bits per value: index16 holds index and values. */
    UTRIE2_16_VALUE_BITS,
    /** 32 bits per value: values32. */
    UTRIE2_32_VALUE_BITS,
    UTRIE2_COUNT_VALUE_BITS
} UTrie2ValueBits;

/* ------------------------------------------------------------------ */
/* Format constants. Changing any of them makes existing data unreadable. */
/* ------------------------------------------------------------------ */

enum {
    /** Code point bits below the index-1 position: 2048 code points per index-1 entry. */
    UTRIE2_SHIFT_1 = 6 + 5,
    /** Code point bits below the index-2 position: 32 code points per data block. */
    UTRIE2_SHIFT_2 = 5,
    /** Difference of the two shifts: 64 index-2 entries per index-1 entry. */
    UTRIE2_SHIFT_1_2 = UTRIE2_SHIFT_1 - UTRIE2_SHIFT_2,
    /** Index-1 entries the format leaves out for the BMP. */
    UTRIE2_OMITTED_BMP_INDEX_1_LENGTH = 0x10000 >> UTRIE2_SHIFT_1,
    /** Code points per index-1 entry. */
    UTRIE2_CP_PER_INDEX_1_ENTRY = 1 << UTRIE2_SHIFT_1,
    UTRIE2_INDEX_2_BLOCK_LENGTH = 1 << UTRIE2_SHIFT_1_2,
    UTRIE2_INDEX_2_MASK = UTRIE2_INDEX_2_BLOCK_LENGTH - 1,
    UTRIE2_DATA_BLOCK_LENGTH = 1 << UTRIE2_SHIFT_2,
    UTRIE2_DATA_MASK = UTRIE2_DATA_BLOCK_LENGTH - 1,
    /** Index-2 entries store data offsets shifted right by this. */
    UTRIE2_INDEX_SHIFT = 2,
    /** Compacted data blocks start at multiples of this. */
    UTRIE2_DATA_GRANULARITY = 1 << UTRIE2_INDEX_SHIFT,

    /** Linear index-2 entries of the BMP code units. */
    UTRIE2_INDEX_2_OFFSET = 0,
    /** Index-2 entries of the lead surrogate code points U+D800..U+DBFF. */
    UTRIE2_LSCP_INDEX_2_OFFSET = 0x10000 >> UTRIE2_SHIFT_2,
    UTRIE2_LSCP_INDEX_2_LENGTH = 0x400 >> UTRIE2_SHIFT_2,
    /** BMP index-2 length including the lead surrogate code point entries. */
    UTRIE2_INDEX_2_BMP_LENGTH = UTRIE2_LSCP_INDEX_2_OFFSET + UTRIE2_LSCP_INDEX_2_LENGTH,
    /** Index of 64-value blocks for the two-byte UTF-8 lead bytes 0xC0..0xDF. */
    UTRIE2_UTF8_2B_INDEX_2_OFFSET = UTRIE2_INDEX_2_BMP_LENGTH,
    UTRIE2_UTF8_2B_INDEX_2_LENGTH = 0x800 >> 6,
    /** Start of the supplementary index-1 table. */
    UTRIE2_INDEX_1_OFFSET = UTRIE2_UTF8_2B_INDEX_2_OFFSET + UTRIE2_UTF8_2B_INDEX_2_LENGTH,
    UTRIE2_MAX_INDEX_1_LENGTH = 0x100000 >> UTRIE2_SHIFT_1,

    /** The 64-value block of the error value, right after the ASCII values. */
    UTRIE2_BAD_UTF8_DATA_OFFSET = 0x80,
    /** First data position after the ASCII values and the bad-UTF-8 block. */
    UTRIE2_DATA_START_OFFSET = 0xC0,

    /** Largest index array (16-bit entries). */
    UTRIE2_MAX_INDEX_LENGTH = 0xFFFF,
    /** Largest data array: index-2 entries are 16-bit shifted offsets. */
    UTRIE2_MAX_DATA_LENGTH = 0xFFFF << UTRIE2_INDEX_SHIFT
};

/** "Tri2" read as a big-endian number: the first 4 bytes of a serialized trie. */
#define UTRIE2_SIG 0x54726932
/** Signature of the older UTrie format ("Trie"). */
#define UTRIE2_LEGACY_SIG 0x54726965

/* ------------------------------------------------------------------ */
/* Building                                                            */
/* ------------------------------------------------------------------ */

/**
 * Opens a builder in which every code point and lead surrogate code unit has
 * initialValue. errorValue is what frozen lookups return for code points
 * outside 0..0x10FFFF and for ill-formed UTF-8. Allocation failure:
 * U_MEMORY_ALLOCATION_ERROR and null.
 */
U_CAPI UTrie2 *U_EXPORT2 utrie2_open(uint32_t initialValue, uint32_t errorValue,
                                     UErrorCode *pErrorCode);

/**
 * Sets the value of code point c (U+D800..U+DBFF as code points, not code
 * units). c outside 0..0x10FFFF: U_ILLEGAL_ARGUMENT_ERROR; a frozen trie:
 * U_NO_WRITE_PERMISSION; allocation failure: U_MEMORY_ALLOCATION_ERROR.
 */
U_CAPI void U_EXPORT2 utrie2_set32(UTrie2 *trie, UChar32 c, uint32_t value,
                                   UErrorCode *pErrorCode);

/**
 * Sets the value of lead surrogate code unit c (0xD800..0xDBFF), read by
 * UTF-16 lookups that see the unit on its own. Other c:
 * U_ILLEGAL_ARGUMENT_ERROR; errors otherwise as utrie2_set32.
 */
U_CAPI void U_EXPORT2 utrie2_set32ForLeadSurrogateCodeUnit(UTrie2 *trie, UChar32 c,
                                                           uint32_t value,
                                                           UErrorCode *pErrorCode);

/**
 * Sets every code point of [start, end] to value. Without overwrite, only
 * code points that still have the initial value change. A long range shares
 * one data block among all its whole blocks. start or end outside
 * 0..0x10FFFF or start > end: U_ILLEGAL_ARGUMENT_ERROR. Values written
 * before a failure stay written.
 */
U_CAPI void U_EXPORT2 utrie2_setRange32(UTrie2 *trie, UChar32 start, UChar32 end, uint32_t value,
                                        UBool overwrite, UErrorCode *pErrorCode);

/**
 * Compacts a builder and turns it into the frozen form with 16-bit values
 * (truncated) or 32-bit values; the builder is freed. A frozen trie with the
 * same width is left alone; another width, a null trie or an invalid width:
 * U_ILLEGAL_ARGUMENT_ERROR. A trie too large for the format:
 * U_INDEX_OUTOFBOUNDS_ERROR (it stays a compacted builder that accepts no
 * more values but may be frozen with the other width).
 */
U_CAPI void U_EXPORT2 utrie2_freeze(UTrie2 *trie, UTrie2ValueBits valueBits,
                                    UErrorCode *pErrorCode);

/** True when the trie is frozen (read-only); false for null. */
U_CAPI UBool U_EXPORT2 utrie2_isFrozen(const UTrie2 *trie);

/**
 * Copies the serialized image of a frozen trie into data (4-byte aligned).
 * Returns its length in bytes, also with U_BUFFER_OVERFLOW_ERROR when
 * capacity is too small. A null, unfrozen or constant (imageless) trie, a
 * negative capacity, or capacity > 0 with a null or unaligned buffer:
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI int32_t U_EXPORT2 utrie2_serialize(const UTrie2 *trie, void *data, int32_t capacity,
                                          UErrorCode *pErrorCode);

/* ------------------------------------------------------------------ */
/* Opening, copying, closing                                           */
/* ------------------------------------------------------------------ */

/**
 * Opens a frozen trie on a serialized image in caller memory, which must
 * stay alive and unchanged as long as the trie. length <= 0, unaligned data
 * or an invalid width: U_ILLEGAL_ARGUMENT_ERROR. A short, foreign or
 * inconsistent image (other width, index, data or high range not inside the
 * image, index entries pointing outside it): U_INVALID_FORMAT_ERROR. Stores
 * the image's length in *pActualLength when that is not null.
 */
U_CAPI UTrie2 *U_EXPORT2 utrie2_openFromSerialized(UTrie2ValueBits valueBits, const void *data,
                                                   int32_t length, int32_t *pActualLength,
                                                   UErrorCode *pErrorCode);

/**
 * Opens a small frozen trie that maps every code point and code unit to
 * initialValue (and ill-formed UTF-8 to errorValue). Invalid width:
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UTrie2 *U_EXPORT2 utrie2_openDummy(UTrie2ValueBits valueBits, uint32_t initialValue,
                                          uint32_t errorValue, UErrorCode *pErrorCode);

/**
 * Deep copy: a builder gives a builder, a frozen trie a frozen trie that owns
 * a copy of the image. A null trie or one without image or builder (a
 * constant built-in trie): U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UTrie2 *U_EXPORT2 utrie2_clone(const UTrie2 *other, UErrorCode *pErrorCode);

/**
 * A builder with the same values as other (code points and lead surrogate
 * code units), frozen or not. Null trie: U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UTrie2 *U_EXPORT2 utrie2_cloneAsThawed(const UTrie2 *other, UErrorCode *pErrorCode);

/** Frees the trie, its builder and its image if owned. Null is ignored. */
U_CAPI void U_EXPORT2 utrie2_close(UTrie2 *trie);

/**
 * The trie format version of an image: 2 for "Tri2", 1 for the older
 * "Trie", 0 otherwise (also for null, unaligned data or length < 16). With
 * anyEndianOk the byte-reversed signatures count too.
 */
U_CAPI int32_t U_EXPORT2 utrie2_getVersion(const void *data, int32_t length, UBool anyEndianOk);

/**
 * Converts a serialized trie between byte orders (see UDataSwapper). length
 * -1 only measures. Returns the image length, 0 on error.
 */
U_CAPI int32_t U_EXPORT2 utrie2_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                     void *outData, UErrorCode *pErrorCode);

/* ------------------------------------------------------------------ */
/* Reading                                                             */
/* ------------------------------------------------------------------ */

/**
 * The value of code point c; lead surrogate code points give their code
 * point values, c outside 0..0x10FFFF the error value. Works on builders.
 */
U_CAPI uint32_t U_EXPORT2 utrie2_get32(const UTrie2 *trie, UChar32 c);

/**
 * The value stored for lead surrogate code unit c (0xD800..0xDBFF); any
 * other c gives the error value. Works on builders.
 */
U_CAPI uint32_t U_EXPORT2 utrie2_get32FromLeadSurrogateCodeUnit(const UTrie2 *trie, UChar32 c);

/**
 * Maps a stored value to the value that enumeration compares and reports.
 * A null function means the identity.
 */
typedef uint32_t UTrie2EnumValue(const void *context, uint32_t value);

/**
 * Receives one run [start, end] (inclusive) of equal mapped values; returns
 * false to stop the enumeration.
 */
typedef UBool UTrie2EnumRange(const void *context, UChar32 start, UChar32 end, uint32_t value);

/**
 * Reports U+0000..U+10FFFF as maximal runs of equal mapped values in
 * ascending order (code point values of the lead surrogates, not their code
 * unit values). Works on builders. A null trie or callback reports nothing.
 */
U_CAPI void U_EXPORT2 utrie2_enum(const UTrie2 *trie, UTrie2EnumValue *enumValue,
                                  UTrie2EnumRange *enumRange, const void *context);

/**
 * Reports the runs of the 1024 supplementary code points that lead surrogate
 * lead starts, from (lead - 0xD7C0) << 10. Does nothing when lead is no lead
 * surrogate.
 */
U_CAPI void U_EXPORT2 utrie2_enumForLeadSurrogate(const UTrie2 *trie, UChar32 lead,
                                                  UTrie2EnumValue *enumValue,
                                                  UTrie2EnumRange *enumRange,
                                                  const void *context);

/**
 * Slow path of the forward UTF-8 lookups: c is the lead byte already read,
 * src the byte after it. Decodes at most 7 bytes; returns
 * (dataIndex << 3) | (trail bytes consumed). Ill-formed sequences give the
 * bad-UTF-8 block.
 */
U_CAPI int32_t U_EXPORT2 utrie2_internalU8NextIndex(const UTrie2 *trie, UChar32 c,
                                                    const uint8_t *src, const uint8_t *limit);

/**
 * Slow path of the backward UTF-8 lookups: c is the byte at src, the last
 * byte of the character; at most 7 bytes before src are examined, never
 * before start. Returns (dataIndex << 3) | (bytes before src that belong to
 * the character).
 */
U_CAPI int32_t U_EXPORT2 utrie2_internalU8PrevIndex(const UTrie2 *trie, UChar32 c,
                                                    const uint8_t *start, const uint8_t *src);

/* ------------------------------------------------------------------ */
/* Inline lookups on frozen tries                                      */
/*                                                                     */
/* The ...16 forms read 16-bit tries, the ...32 forms 32-bit tries.    */
/* Arguments that are modified (src, c, result) must be lvalues;       */
/* trie is evaluated several times.                                    */
/* ------------------------------------------------------------------ */

/** Data position of BMP code unit or code point c read through index block offset. */
#define _UTRIE2_INDEX_RAW(offset, trieIndex, c) \
    (((int32_t)((trieIndex)[(offset) + ((c) >> UTRIE2_SHIFT_2)]) << UTRIE2_INDEX_SHIFT) + \
     ((c) & UTRIE2_DATA_MASK))

/** Data position of a BMP code unit (lead surrogates give their code unit entries). */
#define _UTRIE2_INDEX_FROM_U16_SINGLE_LEAD(trieIndex, c) _UTRIE2_INDEX_RAW(0, trieIndex, c)

/** Data position of lead surrogate code point c (U+D800..U+DBFF). */
#define _UTRIE2_INDEX_FROM_LSCP(trieIndex, c)                                                 \
    _UTRIE2_INDEX_RAW(UTRIE2_LSCP_INDEX_2_OFFSET - (0xD800 >> UTRIE2_SHIFT_2), trieIndex, c)

/** Data position of supplementary code point c, below or above highRangeStart. */
#define _UTRIE2_INDEX_FROM_SUPP(trie, c)                                                     \
    ((c) >= (trie)->highRangeStart                                                           \
         ? (trie)->highRangeValueIndex                                                       \
         : (((int32_t)((trie)->index16[(trie)->index16[(UTRIE2_INDEX_1_OFFSET -              \
                                                         UTRIE2_OMITTED_BMP_INDEX_1_LENGTH) + \
                                                        ((c) >> UTRIE2_SHIFT_1)] +           \
                                       (((c) >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK)])     \
             << UTRIE2_INDEX_SHIFT) +                                                        \
            ((c) & UTRIE2_DATA_MASK)))

/**
 * Data position of any c; asciiOffset is the start of the values in the
 * array that is read (indexCount for 16-bit tries, 0 for 32-bit tries).
 */
#define _UTRIE2_INDEX_FROM_CP(trie, asciiOffset, c)                                          \
    ((uint32_t)(c) < 0xD800                                                                  \
         ? _UTRIE2_INDEX_RAW(0, (trie)->index16, c)                                          \
         : (uint32_t)(c) <= 0xFFFF                                                           \
               ? _UTRIE2_INDEX_RAW((c) <= 0xDBFF ? UTRIE2_LSCP_INDEX_2_OFFSET -              \
                                                       (0xD800 >> UTRIE2_SHIFT_2)            \
                                                 : 0,                                        \
                                   (trie)->index16, c)                                       \
               : (uint32_t)(c) > 0x10FFFF ? (asciiOffset) + UTRIE2_BAD_UTF8_DATA_OFFSET      \
                                          : _UTRIE2_INDEX_FROM_SUPP(trie, c))

/** The 16-bit value of code point c (any UChar32; out of range: the error value). */
#define UTRIE2_GET16(trie, c) \
    ((trie)->index16[_UTRIE2_INDEX_FROM_CP((trie), (trie)->indexCount, (c))])
/** The 32-bit value of code point c. */
#define UTRIE2_GET32(trie, c) ((trie)->values32[_UTRIE2_INDEX_FROM_CP((trie), 0, (c))])

/**
 * The value of BMP code unit c (0..0xFFFF) read directly from the linear
 * index: lead surrogates give their code unit values. No range check.
 */
#define UTRIE2_GET16_FROM_U16_SINGLE_LEAD(trie, c) \
    ((trie)->index16[_UTRIE2_INDEX_FROM_U16_SINGLE_LEAD((trie)->index16, c)])
#define UTRIE2_GET32_FROM_U16_SINGLE_LEAD(trie, c) \
    ((trie)->values32[_UTRIE2_INDEX_FROM_U16_SINGLE_LEAD((trie)->index16, c)])
/** Same as UTRIE2_GET16_FROM_U16_SINGLE_LEAD, for any BMP code unit. */
#define UTRIE2_GET16_FROM_BMP_UNIT(trie, c) UTRIE2_GET16_FROM_U16_SINGLE_LEAD(trie, c)
#define UTRIE2_GET32_FROM_BMP_UNIT(trie, c) UTRIE2_GET32_FROM_U16_SINGLE_LEAD(trie, c)

/** The value of supplementary code point c (0x10000..0x10FFFF). No range check. */
#define UTRIE2_GET16_FROM_SUPP(trie, c) ((trie)->index16[_UTRIE2_INDEX_FROM_SUPP((trie), c)])
#define UTRIE2_GET32_FROM_SUPP(trie, c) ((trie)->values32[_UTRIE2_INDEX_FROM_SUPP((trie), c)])

/** Lead surrogate code point c (0xD800..0xDBFF) as a code point. No range check. */
#define UTRIE2_GET16_FROM_LSCP(trie, c) ((trie)->index16[_UTRIE2_INDEX_FROM_LSCP((trie)->index16, c)])
#define UTRIE2_GET32_FROM_LSCP(trie, c) \
    ((trie)->values32[_UTRIE2_INDEX_FROM_LSCP((trie)->index16, c)])

/*
 * UTF-16 iteration. A lead surrogate followed by a trail surrogate is one
 * supplementary code point; an unpaired lead is looked up as a lead
 * surrogate code point; an unpaired trail as itself.
 */
#define _UTRIE2_U16_NEXT(trie, data, asciiOffset, src, limit, c, result)                     \
    do {                                                                                     \
        (c) = *(src)++;                                                                      \
        int32_t __utrie2Index;                                                               \
        if (((c) & 0xFFFFF800) != 0xD800) {                                                  \
            __utrie2Index = _UTRIE2_INDEX_RAW(0, (trie)->index16, c);                        \
        } else {                                                                             \
            UChar __utrie2C2;                                                                \
            if ((c) <= 0xDBFF && (src) != (limit) &&                                         \
                ((__utrie2C2 = *(src)) & 0xFC00) == 0xDC00) {                                \
                ++(src);                                                                     \
                (c) = ((UChar32)(c) << 10) + (UChar32)__utrie2C2 - 0x35FDC00;                \
                __utrie2Index = _UTRIE2_INDEX_FROM_SUPP((trie), (c));                        \
            } else {                                                                         \
                __utrie2Index = _UTRIE2_INDEX_FROM_CP((trie), (asciiOffset), (c));           \
            }                                                                                \
        }                                                                                    \
        (result) = (trie)->data[__utrie2Index];                                              \
    } while (0)

#define _UTRIE2_U16_PREV(trie, data, asciiOffset, start, src, c, result)                     \
    do {                                                                                     \
        (c) = *--(src);                                                                      \
        int32_t __utrie2Index;                                                               \
        if (((c) & 0xFFFFF800) != 0xD800) {                                                  \
            __utrie2Index = _UTRIE2_INDEX_RAW(0, (trie)->index16, c);                        \
        } else {                                                                             \
            UChar __utrie2C2;                                                                \
            if ((c) >= 0xDC00 && (src) != (start) &&                                         \
                ((__utrie2C2 = *((src) - 1)) & 0xFC00) == 0xD800) {                          \
                --(src);                                                                     \
                (c) = ((UChar32)__utrie2C2 << 10) + (UChar32)(c) - 0x35FDC00;                \
                __utrie2Index = _UTRIE2_INDEX_FROM_SUPP((trie), (c));                        \
            } else {                                                                         \
                __utrie2Index = _UTRIE2_INDEX_FROM_CP((trie), (asciiOffset), (c));           \
            }                                                                                \
        }                                                                                    \
        (result) = (trie)->data[__utrie2Index];                                              \
    } while (0)

/**
 * Reads the code point at src (before limit, a const UChar *), advances src
 * past it, stores it in c (UChar32) and its 16-bit value in result.
 */
#define UTRIE2_U16_NEXT16(trie, src, limit, c, result) \
    _UTRIE2_U16_NEXT(trie, index16, (trie)->indexCount, src, limit, c, result)
#define UTRIE2_U16_NEXT32(trie, src, limit, c, result) \
    _UTRIE2_U16_NEXT(trie, values32, 0, src, limit, c, result)

/**
 * Reads the code point before src (not before start), moves src back to its
 * start, stores it in c and its value in result.
 */
#define UTRIE2_U16_PREV16(trie, start, src, c, result) \
    _UTRIE2_U16_PREV(trie, index16, (trie)->indexCount, start, src, c, result)
#define UTRIE2_U16_PREV32(trie, start, src, c, result) \
    _UTRIE2_U16_PREV(trie, values32, 0, start, src, c, result)

/*
 * UTF-8 iteration (src, limit and start are const uint8_t * or const
 * char *). A byte below 0xC0 reads its data position directly: ASCII gets
 * its value, a stray trail byte lands in the bad-UTF-8 block. A well-formed
 * two-byte sequence reads the two-byte index; everything else goes through
 * the slow path, which decodes strictly (surrogates and non-shortest forms
 * are ill-formed and give the error value).
 */
#define _UTRIE2_U8_NEXT(trie, ascii, data, src, limit, result)                               \
    do {                                                                                     \
        int32_t __utrie2Lead = (uint8_t) * (src)++;                                          \
        if (__utrie2Lead < 0xC0) {                                                           \
            (result) = (trie)->ascii[__utrie2Lead];                                          \
        } else {                                                                             \
            uint8_t __utrie2T1;                                                              \
            if (__utrie2Lead < 0xE0 && __utrie2Lead >= 0xC2 && (src) != (limit) &&           \
                (__utrie2T1 = (uint8_t)(*(src) - 0x80)) <= 0x3F) {                           \
                ++(src);                                                                     \
                (result) = (trie)->data[(trie)->index16[(UTRIE2_UTF8_2B_INDEX_2_OFFSET -     \
                                                         0xC0) +                             \
                                                        __utrie2Lead] +                      \
                                        __utrie2T1];                                         \
            } else {                                                                         \
                int32_t __utrie2Index = utrie2_internalU8NextIndex(                          \
                    (trie), __utrie2Lead, (const uint8_t *)(src), (const uint8_t *)(limit)); \
                (src) += __utrie2Index & 7;                                                  \
                (result) = (trie)->data[__utrie2Index >> 3];                                 \
            }                                                                                \
        }                                                                                    \
    } while (0)

#define _UTRIE2_U8_PREV(trie, ascii, data, start, src, result)                               \
    do {                                                                                     \
        int32_t __utrie2Byte = (uint8_t) * --(src);                                          \
        if (__utrie2Byte < 0x80) {                                                           \
            (result) = (trie)->ascii[__utrie2Byte];                                          \
        } else {                                                                             \
            int32_t __utrie2Index = utrie2_internalU8PrevIndex(                              \
                (trie), __utrie2Byte, (const uint8_t *)(start), (const uint8_t *)(src));     \
            (src) -= __utrie2Index & 7;                                                      \
            (result) = (trie)->data[__utrie2Index >> 3];                                     \
        }                                                                                    \
    } while (0)

/**
 * Reads one character of UTF-8 at src (before limit), advances src past it
 * (at least one byte) and stores its value in result.
 */
#define UTRIE2_U8_NEXT16(trie, src, limit, result) \
    _UTRIE2_U8_NEXT(trie, values16, index16, src, limit, result)
#define UTRIE2_U8_NEXT32(trie, src, limit, result) \
    _UTRIE2_U8_NEXT(trie, values32, values32, src, limit, result)

/**
 * Reads the UTF-8 character that ends before src (not before start), moves
 * src back to its first byte (at least one byte) and stores its value in
 * result.
 */
#define UTRIE2_U8_PREV16(trie, start, src, result) \
    _UTRIE2_U8_PREV(trie, values16, index16, start, src, result)
#define UTRIE2_U8_PREV32(trie, start, src, result) \
    _UTRIE2_U8_PREV(trie, values32, values32, start, src, result)

/* ------------------------------------------------------------------ */
/* Class API                                                           */
/* ------------------------------------------------------------------ */

U_NAMESPACE_BEGIN

/**
 * Common part of the UTF-16 string iterators over 16-bit frozen tries:
 * the current code point and where it starts and ends in the text.
 */
class U_COMMON_API UTrie2StringIterator : public UMemory {
public:
    UTrie2StringIterator(const UTrie2 *t, const UChar *p)
        : trie(t), codePointStart(p), codePointLimit(p), codePoint(U_SENTINEL) {}

    const UTrie2 *trie;
    /** The current code point occupies [codePointStart, codePointLimit). */
    const UChar *codePointStart, *codePointLimit;
    /** The current code point, U_SENTINEL (-1) at the end of the text. */
    UChar32 codePoint;
};

/** Walks UTF-16 text backwards from p towards start. */
class U_COMMON_API BackwardUTrie2StringIterator : public UTrie2StringIterator {
public:
    BackwardUTrie2StringIterator(const UTrie2 *t, const UChar *s, const UChar *p)
        : UTrie2StringIterator(t, p), start(s) {}

    /**
     * Moves to the code point before the current one and returns its 16-bit
     * value; at the start sets codePoint to U_SENTINEL and returns 0.
     */
    uint16_t previous16();

    const UChar *start;
};

/** Walks UTF-16 text forwards from p up to limit. */
class U_COMMON_API ForwardUTrie2StringIterator : public UTrie2StringIterator {
public:
    ForwardUTrie2StringIterator(const UTrie2 *t, const UChar *p, const UChar *l)
        : UTrie2StringIterator(t, p), limit(l) {}

    /**
     * Moves to the code point after the current one and returns its 16-bit
     * value; at the limit sets codePoint to U_SENTINEL and returns 0.
     */
    uint16_t next16();

    const UChar *limit;
};

/**
 * The shared trie of a lazily built table: the instantiator returns a
 * UTrie2 *; a trie that lost the race (or a failed attempt's leftover) is
 * closed with utrie2_close.
 */
class UTrie2Singleton {
public:
    explicit UTrie2Singleton(SimpleSingleton &s) : singleton(s) {}

    UTrie2 *getInstance(InstantiatorFn *instantiator, const void *context,
                        UErrorCode &errorCode) {
        void *duplicate = nullptr;
        UTrie2 *instance =
            static_cast<UTrie2 *>(singleton.getInstance(instantiator, context, duplicate, errorCode));
        utrie2_close(static_cast<UTrie2 *>(duplicate));
        return instance;
    }
    /** Closes the instance and clears the singleton (for cleanup functions). */
    void deleteInstance() {
        utrie2_close(static_cast<UTrie2 *>(singleton.fInstance));
        singleton.reset();
    }

private:
    SimpleSingleton &singleton;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_UTRIE2_H */
