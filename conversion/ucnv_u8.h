/*
 * The UTF-8 converter's conversion functions, shared with CESU-8, which
 * differs only in its treatment of surrogates (the functions tell the two
 * apart by the converter type of the static header): CESU-8 encodes every
 * UTF-16 unit by itself, surrogates included, and decodes three-byte
 * surrogate forms into single units, while four-byte forms are illegal.
 */
#ifndef QEL_CONVERSION_UCNV_U8_H
#define QEL_CONVERSION_UCNV_U8_H

#include "conversion/ucnv_cnv.h"

/** UTF-8 and CESU-8 to Unicode, with offsets when pArgs->offsets is set. */
U_CFUNC_HIDDEN void ucnv_utf8ToUnicodeWithOffsets(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode);

/** UTF-8 and CESU-8 from Unicode, with offsets when pArgs->offsets is set. */
U_CFUNC_HIDDEN void ucnv_utf8FromUnicodeWithOffsets(UConverterFromUnicodeArgs *pArgs, UErrorCode *pErrorCode);

#endif /* QEL_CONVERSION_UCNV_U8_H */
