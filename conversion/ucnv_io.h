/*
 * Internal interface of the converter alias table (conversion/ucnv_io.cpp):
 * the comparison form of converter names, the alias lookup that converter
 * loading uses, and the swap function of the data item cnvalias.qel.
 *
 * cnvalias.qel (data format "CvAl" 3): after the data header a table of
 * contents of 32-bit values (the number of sections, then each section's
 * size in 16-bit units), then the sections back to back, every element a
 * 16-bit unit; the layout is documented at the top of ucnv_io.cpp and in
 * tools/cnvalias/README.md.
 */
#ifndef QEL_CONVERSION_UCNV_IO_H
#define QEL_CONVERSION_UCNV_IO_H

#include "data/udataswp.h"
#include "qel/utypes.h"

/** Names of this many characters or more are no converter names. */
#define UCNV_IO_MAX_NAME_LENGTH 60

/* Section numbers of the table of contents. */
enum {
    UCNV_IO_CONVERTER_COUNT,
    UCNV_IO_TAG_COUNT,
    UCNV_IO_ALIAS_COUNT,
    UCNV_IO_ALIAS_CONVERTER_COUNT,
    UCNV_IO_TAGGED_LIST_INDEX_SIZE,
    UCNV_IO_TAGGED_LISTS_SIZE,
    UCNV_IO_OPTION_BLOCK_SIZE,
    UCNV_IO_STRINGS_SIZE,
    UCNV_IO_NORMALIZED_STRINGS_SIZE,
    UCNV_IO_MIN_SECTION_COUNT = 8,
    UCNV_IO_MAX_SECTION_COUNT = 9
};

/* aliasConverters entries: the converter number and two flags. */
#define UCNV_IO_CONVERTER_INDEX_MASK 0xFFF
#define UCNV_IO_CONTAINS_OPTION_BIT 0x4000
#define UCNV_IO_AMBIGUOUS_ALIAS_MAP_BIT 0x8000

/* normalizationType of the option block. */
#define UCNV_IO_UNNORMALIZED 0
#define UCNV_IO_STD_NORMALIZED 1

/**
 * Writes the comparison form of an ASCII-family name to dst and returns
 * dst: letters lower-cased, digits kept except the leading zeros of a
 * number (cp01252 and cp1252 have one form, 1020 keeps its zero, 000
 * becomes 0), every other character (punctuation, spaces, bytes 80..FF)
 * dropped. dst needs room for the whole name and its NUL; callers refuse
 * names of UCNV_IO_MAX_NAME_LENGTH characters or more before stripping.
 */
U_CAPI char *U_EXPORT2 ucnv_io_stripASCIIForCompare(char *dst, const char *name);

/** The same for an EBCDIC-family name (EBCDIC letters and digits F0..F9). */
U_CAPI char *U_EXPORT2 ucnv_io_stripEBCDICForCompare(char *dst, const char *name);

/** The comparison form in this platform's charset family. */
#define ucnv_io_stripForCompare ucnv_io_stripASCIIForCompare

/**
 * The canonical converter name of an alias, or null when the alias table
 * does not know it (no error) or cannot be loaded (the loader's error).
 * *containsOption says whether the canonical name may carry options after
 * a comma (always true for a table without option information). An
 * ambiguous alias sets U_AMBIGUOUS_ALIAS_WARNING. A null alias is
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CFUNC const char *ucnv_io_getConverterName(const char *alias, UBool *containsOption,
                                             UErrorCode *pErrorCode);

/** The number of converters of the alias table; 0 when it cannot be loaded. */
U_CFUNC uint16_t ucnv_io_countKnownConverters(UErrorCode *pErrorCode);

/**
 * Checks the payload of a cnvalias.qel item (after its data header) of
 * length bytes (-1: unknown) as loading does: U_ZERO_ERROR when every
 * section lies inside the item and every offset inside its section, else
 * U_INVALID_FORMAT_ERROR.
 */
U_CFUNC UErrorCode ucnv_io_checkAliasData(const void *data, int32_t length);

/**
 * Swaps cnvalias.qel under the conventions of the data swappers (length -1
 * measures; in place is allowed). Between charset families the aliases are
 * sorted again by their comparison forms in the output family.
 */
U_CAPI int32_t U_EXPORT2 ucnv_swapAliases(const UDataSwapper *ds, const void *inData, int32_t length,
                                          void *outData, UErrorCode *pErrorCode);

#endif /* QEL_CONVERSION_UCNV_IO_H */
