/*
 * Output functions for conversion callbacks: a callback (qel/ucnv_err.h)
 * writes its replacement for faulty input through these, so that output
 * that does not fit the caller's target is kept in the converter and
 * delivered first by the next conversion call (the status then becomes
 * U_BUFFER_OVERFLOW_ERROR). Each does nothing when the status is already a
 * failure. offsetIndex is the offset recorded for each output byte or unit
 * when the caller asked for offsets (0 stands for the faulty input).
 */
#ifndef QEL_UCNV_CB_H
#define QEL_UCNV_CB_H

#include "qel/utypes.h"
#include "qel/ucnv.h"
#include "qel/ucnv_err.h"

/** Writes length charset bytes at args->target (from-Unicode callbacks). */
U_CAPI void U_EXPORT2 ucnv_cbFromUWriteBytes(UConverterFromUnicodeArgs *args, const char *source, int32_t length,
                                             int32_t offsetIndex, UErrorCode *err);

/** Writes the converter's from-Unicode substitution (from-Unicode callbacks). */
U_CAPI void U_EXPORT2 ucnv_cbFromUWriteSub(UConverterFromUnicodeArgs *args, int32_t offsetIndex, UErrorCode *err);

/**
 * Converts the UTF-16 text *source..sourceLimit through the same converter
 * into the target (from-Unicode callbacks), advancing *source. Text that
 * does not fit goes into the converter's overflow buffer (32 bytes);
 * U_INTERNAL_PROGRAM_ERROR when even that is too small.
 */
U_CAPI void U_EXPORT2 ucnv_cbFromUWriteUChars(UConverterFromUnicodeArgs *args, const UChar **source,
                                              const UChar *sourceLimit, int32_t offsetIndex, UErrorCode *err);

/** Writes length UTF-16 units at args->target (to-Unicode callbacks). */
U_CAPI void U_EXPORT2 ucnv_cbToUWriteUChars(UConverterToUnicodeArgs *args, const UChar *source, int32_t length,
                                            int32_t offsetIndex, UErrorCode *err);

/** Writes the to-Unicode substitution character, U+FFFD or U+001A (to-Unicode callbacks). */
U_CAPI void U_EXPORT2 ucnv_cbToUWriteSub(UConverterToUnicodeArgs *args, int32_t offsetIndex, UErrorCode *err);

#endif /* QEL_UCNV_CB_H */
