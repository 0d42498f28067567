/*
 * Data swapping: converting a data item between byte orders and character
 * families. The record of primitive functions is chosen once for a pair of
 * input and output forms by udata_openSwapper.
 */
#ifndef QEL_UDATASWP_H
#define QEL_UDATASWP_H

#include <stdarg.h>

#include "qel/utypes.h"

typedef struct UDataSwapper UDataSwapper;

/** Swaps a data item (or an array of units); see udata_openSwapper. */
typedef int32_t UDataSwapFn(const UDataSwapper *ds, const void *inData, int32_t length,
                            void *outData, UErrorCode *pErrorCode);
typedef uint16_t UDataReadUInt16(uint16_t x);
typedef uint32_t UDataReadUInt32(uint32_t x);
typedef void UDataWriteUInt16(uint16_t *p, uint16_t x);
typedef void UDataWriteUInt32(uint32_t *p, uint32_t x);
/** Compares an invariant byte string in the output family with UTF-16. */
typedef int32_t UDataCompareInvChars(const UDataSwapper *ds, const char *outString,
                                     int32_t outLength, const UChar *localString,
                                     int32_t localLength);
/** The caller's error printer. */
typedef void UDataPrintError(void *context, const char *fmt, va_list args);

struct UDataSwapper {
    UBool inIsBigEndian;
    uint8_t inCharset;
    UBool outIsBigEndian;
    uint8_t outCharset;

    UDataReadUInt16 *readUInt16;
    UDataReadUInt32 *readUInt32;
    UDataCompareInvChars *compareInvChars;

    UDataWriteUInt16 *writeUInt16;
    UDataWriteUInt32 *writeUInt32;

    UDataSwapFn *swapArray16;
    UDataSwapFn *swapArray32;
    UDataSwapFn *swapInvChars;

    UDataPrintError *printError;
    void *printErrorContext;
};

/**
 * Opens a swapper from the input form (byte order: 0 little-endian, 1
 * big-endian; character family: 0 ASCII, 1 EBCDIC) to the output form.
 * The readers, writers and array functions are chosen once here: the
 * array functions copy when the two byte orders are equal and reverse
 * every unit otherwise; the character function converts or copies between
 * the families, checking that every byte is invariant. printError starts
 * null. A character family above 1: U_ILLEGAL_ARGUMENT_ERROR; allocation
 * failure: U_MEMORY_ALLOCATION_ERROR. Close it with udata_closeSwapper.
 */
U_CAPI UDataSwapper *U_EXPORT2 udata_openSwapper(UBool inIsBigEndian, uint8_t inCharset,
                                                 UBool outIsBigEndian, uint8_t outCharset,
                                                 UErrorCode *pErrorCode);

/**
 * Opens a swapper whose input form is that of the data item at data
 * (length bytes, or -1 when unknown): its header's endianness and
 * character family bytes. A null data pointer, a length from 0 to 23 or an
 * output family above 1: U_ILLEGAL_ARGUMENT_ERROR; a header that does not
 * look like a data header (magic, UTF-16 unit size, consistent header and
 * info sizes, length at least the header size): U_UNSUPPORTED_ERROR.
 */
U_CAPI UDataSwapper *U_EXPORT2 udata_openSwapperForInputData(const void *data, int32_t length,
                                                             UBool outIsBigEndian,
                                                             uint8_t outCharset,
                                                             UErrorCode *pErrorCode);

/** Frees a swapper; null is ignored. */
U_CAPI void U_EXPORT2 udata_closeSwapper(UDataSwapper *ds);

/** Reads a 16-bit input value as a signed host value. */
U_CAPI int16_t U_EXPORT2 udata_readInt16(const UDataSwapper *ds, int16_t x);

/** Reads a 32-bit input value as a signed host value. */
U_CAPI int32_t U_EXPORT2 udata_readInt32(const UDataSwapper *ds, int32_t x);

/**
 * Swaps the standard data header at the start of an item (UDataSwapFn):
 * the two size fields and the reserved word change byte order, the
 * endianness and family bytes become the output form, and the free text
 * after the info block (a NUL-terminated invariant string, never read past
 * the header size) changes character family. length -1 returns the header
 * size without writing. Not a data header: U_UNSUPPORTED_ERROR;
 * inconsistent sizes or a length below the header size:
 * U_INDEX_OUTOFBOUNDS_ERROR; a variant character in the text:
 * U_INVALID_CHAR_FOUND. Returns the header size, 0 on error.
 */
U_CAPI int32_t U_EXPORT2 udata_swapDataHeader(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode);

/**
 * Swaps a block of NUL-terminated invariant strings (UDataSwapFn): the
 * bytes up to and including the last NUL change character family; any
 * bytes after it are padding and are copied unchanged. Returns length, 0 on
 * error.
 */
U_CAPI int32_t U_EXPORT2 udata_swapInvStringBlock(const UDataSwapper *ds, const void *inData,
                                                  int32_t length, void *outData,
                                                  UErrorCode *pErrorCode);

/**
 * Swaps one item of a package: entryName is its table-of-contents name (in
 * the input character family), length the bytes up to the next item (the
 * item and its padding). Returns the item's length, 0 on error.
 */
typedef int32_t UDataSwapItemFn(void *context, const UDataSwapper *ds, const char *entryName,
                                const void *inData, int32_t length, void *outData,
                                UErrorCode *pErrorCode);

/**
 * Swaps a package with an offset table of contents ("CmnD", format version
 * 1) for the host tools: the package header, the entry names, every item
 * through swapItem, and the table of contents, whose entries are sorted
 * again by their names in the output character family (the items stay in
 * place; padding is copied). length -1 measures (the last item measured by
 * swapItem). A table of contents or a name that does not lie inside the
 * package: U_INDEX_OUTOFBOUNDS_ERROR; another format: U_UNSUPPORTED_ERROR;
 * an item not 4-byte aligned from the package start, names that overlap
 * (other than one name shared whole) or a name after the first item:
 * U_INVALID_FORMAT_ERROR, when measuring too, so that swapping in place and
 * into another buffer give the same bytes. inData and outData must be
 * 4-byte aligned. Returns the package length up to the end of its last item
 * (as measuring does; padding after it is not counted), 0 on error. Not
 * exported: the tools link the static library.
 */
U_CFUNC int32_t udata_swapPackage(const UDataSwapper *ds, const void *inData, int32_t length,
                                  void *outData, UDataSwapItemFn *swapItem, void *context,
                                  UErrorCode *pErrorCode);

/**
 * Calls the swapper's error printer, when one is set, with its context,
 * the format and the values; prints nothing otherwise.
 */
U_CAPI void U_EXPORT2 udata_printError(const UDataSwapper *ds, const char *fmt, ...);

#endif /* QEL_UDATASWP_H */
