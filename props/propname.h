/*
 * Internal interface of the property and value names (props/propname.cpp):
 * the loose comparison of names in either character family, the layout of
 * the data item pnames.qel (shared with the generator tools/ucd/genpnames)
 * and its swap function.
 *
 * pnames.qel (data format "pnam", format version 1) holds one block after
 * its data header. Every offset in it is a signed 16-bit byte offset from
 * the start of the block (so the block is smaller than 32 KB); 0 means none.
 * The block starts with ten signed 16-bit words (PNAME_HEADER_*), followed
 * by the maps, which start on 4-byte boundaries:
 *
 *   EnumToOffset (contiguous):  int32 start, int32 limit, then
 *       limit - start int16 offsets, one per value; 2 x (limit - start) + 10
 *       bytes with 2 bytes of fill.
 *   NonContiguousEnumToOffset:  int32 count, count ascending int32 values,
 *       count int16 offsets; 6 x count + 4 bytes.
 *   NameToEnum:                 int32 count, count int32 values, count
 *       int16 offsets of names, sorted by name in the loose order of the
 *       item's character family; 6 x count + 4 bytes.
 *
 * then the value maps (three int16 offsets each: a contiguous or a
 * non-contiguous value-to-name-group map, exactly one of them non-zero, and
 * the name-to-value map), the name group pool (runs of int16 string offsets:
 * short name, long name, further aliases; the last entry of a run negated;
 * entry 0: no name of that kind) and the string pool (NUL-terminated
 * invariant-character strings).
 */
#ifndef QEL_PROPS_PROPNAME_H
#define QEL_PROPS_PROPNAME_H

#include "data/udataswp.h"
#include "qel/uchar.h"

/* Words of the block header. */
enum {
    PNAME_HEADER_ENUM_TO_NAME = 0,       /* property -> name group (NonContiguousEnumToOffset) */
    PNAME_HEADER_NAME_TO_ENUM = 1,       /* name -> property (NameToEnum) */
    PNAME_HEADER_ENUM_TO_VALUES = 2,     /* property -> value map (NonContiguousEnumToOffset) */
    PNAME_HEADER_TOTAL_SIZE = 3,         /* bytes of the block */
    PNAME_HEADER_VALUE_MAPS = 4,         /* the value map array */
    PNAME_HEADER_VALUE_MAP_COUNT = 5,
    PNAME_HEADER_NAME_GROUPS = 6,        /* the name group pool */
    PNAME_HEADER_NAME_GROUP_COUNT = 7,   /* 16-bit entries in the pool */
    PNAME_HEADER_STRINGS = 8,            /* the string pool */
    PNAME_HEADER_STRING_COUNT = 9,
    PNAME_HEADER_WORDS = 10
};

/** The largest block: its offsets and its total size are signed 16-bit values. */
#define PNAME_MAX_BLOCK_SIZE 0x7FFF

/**
 * Loose comparison of property and value names in the ASCII family
 * (UAX #44 LM3, as the Unicode property value aliases ask): '-', '_', ' '
 * and the controls 0x09..0x0D are skipped, letters compare without case.
 * Negative, 0 or positive: the difference of the first differing lowercased
 * bytes (an ended name contributes 0). Null pointers are not allowed.
 */
U_CAPI int32_t U_EXPORT2 uprv_compareASCIIPropertyNames(const char *name1, const char *name2);

/**
 * The same in the EBCDIC family: skips 0x60 '-', 0x6D '_', 0x40 ' ' and the
 * white space controls 0x05, 0x15, 0x25, 0x0B, 0x0C, 0x0D, and lowercases
 * with the EBCDIC letter ranges.
 */
U_CAPI int32_t U_EXPORT2 uprv_compareEBCDICPropertyNames(const char *name1, const char *name2);

/** The loose comparison of this host's character family. */
#define uprv_comparePropertyNames uprv_compareASCIIPropertyNames

/**
 * True when the block of a pnames.qel item (the payload after its data
 * header, length bytes, or -1 when the length is not known) passes the
 * checks made when the item is loaded: every offset inside the block,
 * every name group ending inside its pool, map numbers ascending and name
 * indexes in loose order. The lookups read only what these checks cover.
 */
U_CFUNC UBool upname_isValidBlock(const void *block, int32_t length);

/**
 * Swaps pnames.qel (format "pnam" 1) under the conventions of the data
 * swappers: length -1 measures; in place is allowed. Between character
 * families the strings are converted and every name-to-number map is sorted
 * again by the output family's loose order.
 */
U_CAPI int32_t U_EXPORT2 upname_swap(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                                     UErrorCode *pErrorCode);

#endif /* QEL_PROPS_PROPNAME_H */
