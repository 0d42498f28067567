/*
 * Byte-order and character-family swapping of the collation data of the
 * companion collation library: the collation image ("UCol" items, and the
 * bare image inside them) and the inverse UCA table ("InvC" items). The
 * reader of these formats lives outside this library; these functions know
 * only where the multi-byte sections of the images are.
 *
 * All follow the calling convention of UDataSwapFn: length -1 measures,
 * otherwise input and output may be the same buffer; the result is the
 * number of bytes of the item, 0 on error. Every section is checked to lie
 * inside the image and the given length before anything is written.
 */
#ifndef QEL_UCOL_SWP_H
#define QEL_UCOL_SWP_H

#include "data/udataswp.h"
#include "qel/utypes.h"

/** Size of the header of a collation image. */
#define UCOL_IMAGE_HEADER_SIZE 168
/** Magic number at offset 16 of a collation image. */
#define UCOL_IMAGE_MAGIC 0x20030618

/**
 * True when data (length bytes, or -1 when unknown) starts with a
 * collation image in the swapper's input form: at least 168 bytes and its
 * own size, the magic number, format version 2.3 or later, and endianness
 * and character family bytes equal to the swapper's input form. False for
 * a null swapper or data or a length below -1.
 */
U_CAPI UBool U_EXPORT2 ucol_looksLikeCollationBinary(const UDataSwapper *ds, const void *inData,
                                                     int32_t length);

/**
 * Swaps a collation image without data header. Too short (below 168 bytes
 * or the image's size): U_INDEX_OUTOFBOUNDS_ERROR; no collation image:
 * U_UNSUPPORTED_ERROR; another endianness or family than the swapper's
 * input, an image size below its header, or a section that does not lie
 * inside the image (or is no whole number of units): U_INVALID_FORMAT_ERROR.
 */
U_CAPI int32_t U_EXPORT2 ucol_swapBinary(const UDataSwapper *ds, const void *inData,
                                         int32_t length, void *outData, UErrorCode *pErrorCode);

/**
 * Swaps a collation data item ("UCol", format version 2.3 or later): the
 * data header, then the image with ucol_swapBinary. Another format:
 * U_UNSUPPORTED_ERROR.
 */
U_CAPI int32_t U_EXPORT2 ucol_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode);

/**
 * Swaps an inverse UCA data item ("InvC", format version 2.x with x not
 * 0): the data header, the five 32-bit words of the table header, the rows
 * of three 32-bit values and the 16-bit continuation units. Another
 * format: U_UNSUPPORTED_ERROR; fewer than 32 bytes or fewer than the
 * table's size after the header: U_INDEX_OUTOFBOUNDS_ERROR; a section
 * outside the table: U_INVALID_FORMAT_ERROR.
 */
U_CAPI int32_t U_EXPORT2 ucol_swapInverseUCA(const UDataSwapper *ds, const void *inData,
                                             int32_t length, void *outData,
                                             UErrorCode *pErrorCode);

#endif /* QEL_UCOL_SWP_H */
