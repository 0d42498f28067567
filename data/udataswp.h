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
 * Calls the swapper's error printer, when one is set, with the format and
 * values.
 */
U_CAPI void U_EXPORT2 udata_printError(const UDataSwapper *ds, const char *fmt, ...);

#endif /* QEL_UDATASWP_H */
