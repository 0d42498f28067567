/*
 * Conversion error callbacks: the records a callback receives, the reasons
 * it is called for, and the standard callbacks (stop, skip, substitute,
 * escape) with their option strings.
 *
 * A from-Unicode callback is called when UTF-16 input cannot be converted
 * into the charset, a to-Unicode callback when charset bytes cannot be
 * converted into UTF-16. A callback that handles the error sets the status
 * to U_ZERO_ERROR and may write output through the functions of
 * qel/ucnv_cb.h; leaving the status set stops the conversion at the faulty
 * input. Callbacks are also told when their converter is reset, closed or
 * cloned, so that they can manage their context.
 */
#ifndef QEL_UCNV_ERR_H
#define QEL_UCNV_ERR_H

#include "qel/utypes.h"

/** A charset converter (opened with ucnv_open and friends, qel/ucnv.h). */
struct UConverter;
typedef struct UConverter UConverter;

/** Option of SKIP and SUBSTITUTE: handle only unassigned input; stop at illegal input. */
#define UCNV_SKIP_STOP_ON_ILLEGAL "i"
/** Option of SUBSTITUTE: handle only unassigned input; stop at illegal input. */
#define UCNV_SUB_STOP_ON_ILLEGAL "i"
/** Option of the from-Unicode ESCAPE: \\uXXXX per UTF-16 unit. */
#define UCNV_ESCAPE_JAVA "J"
/** Option of both ESCAPEs: C-style escapes (\\uXXXX, \\UXXXXXXXX; \\xXX for bytes). */
#define UCNV_ESCAPE_C "C"
/** Option of both ESCAPEs: XML decimal character reference &#DDDD; */
#define UCNV_ESCAPE_XML_DEC "D"
/** Option of both ESCAPEs: XML hexadecimal character reference &#xXXXX; */
#define UCNV_ESCAPE_XML_HEX "X"
/** Option of the from-Unicode ESCAPE: Unicode notation {U+XXXX}. */
#define UCNV_ESCAPE_UNICODE "U"
/** Option of the from-Unicode ESCAPE: CSS escape: backslash, hex digits, one space. */
#define UCNV_ESCAPE_CSS2 "S"

/** Why a callback is called. */
typedef enum UConverterCallbackReason {
    /** The input is well-formed but has no mapping. */
    UCNV_UNASSIGNED = 0,
    /** The input is malformed (an illegal or truncated sequence). */
    UCNV_ILLEGAL = 1,
    /** The input is well-formed but not allowed (a non-shortest form, for instance). */
    UCNV_IRREGULAR = 2,
    /** The converter is being reset; no input. */
    UCNV_RESET = 3,
    /** The converter is being closed; no input. The callback may release its context. */
    UCNV_CLOSE = 4,
    /** The converter has been cloned; args->converter is the clone. */
    UCNV_CLONE = 5
} UConverterCallbackReason;

/**
 * Arguments of a from-Unicode conversion step, handed to converter
 * implementations and from-Unicode callbacks. The callee advances source,
 * target and offsets.
 */
typedef struct UConverterFromUnicodeArgs {
    /** sizeof(UConverterFromUnicodeArgs). */
    uint16_t size;
    /** True when the end of the input is in this call. */
    UBool flush;
    /** The converter. */
    UConverter *converter;
    /** Next UTF-16 unit to convert. */
    const UChar *source;
    /** End of the UTF-16 input. */
    const UChar *sourceLimit;
    /** Where the next byte goes. */
    char *target;
    /** End of the output buffer. */
    const char *targetLimit;
    /** Where the next offset goes (one per output byte); null when none are wanted. */
    int32_t *offsets;
} UConverterFromUnicodeArgs;

/**
 * Arguments of a to-Unicode conversion step, handed to converter
 * implementations and to-Unicode callbacks. The callee advances source,
 * target and offsets.
 */
typedef struct UConverterToUnicodeArgs {
    /** sizeof(UConverterToUnicodeArgs). */
    uint16_t size;
    /** True when the end of the input is in this call. */
    UBool flush;
    /** The converter. */
    UConverter *converter;
    /** Next byte to convert. */
    const char *source;
    /** End of the byte input. */
    const char *sourceLimit;
    /** Where the next UTF-16 unit goes. */
    UChar *target;
    /** End of the output buffer. */
    const UChar *targetLimit;
    /** Where the next offset goes (one per output unit); null when none are wanted. */
    int32_t *offsets;
} UConverterToUnicodeArgs;

/**
 * From-Unicode STOP: leaves the error set, so the conversion stops at the
 * faulty input. The context is not used.
 */
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_STOP(const void *context, UConverterFromUnicodeArgs *fromUArgs,
                                                const UChar *codeUnits, int32_t length, UChar32 codePoint,
                                                UConverterCallbackReason reason, UErrorCode *err);

/** To-Unicode STOP: leaves the error set. The context is not used. */
U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_STOP(const void *context, UConverterToUnicodeArgs *toUArgs,
                                              const char *codeUnits, int32_t length,
                                              UConverterCallbackReason reason, UErrorCode *err);

/**
 * From-Unicode SKIP: drops the faulty input. With the context
 * UCNV_SKIP_STOP_ON_ILLEGAL ("i") only unassigned input is dropped and
 * illegal input stops the conversion.
 */
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_SKIP(const void *context, UConverterFromUnicodeArgs *fromUArgs,
                                                const UChar *codeUnits, int32_t length, UChar32 codePoint,
                                                UConverterCallbackReason reason, UErrorCode *err);

/**
 * From-Unicode SUBSTITUTE (the default): writes the converter's
 * substitution (ucnv_setSubstChars, ucnv_setSubstString). With the context
 * UCNV_SUB_STOP_ON_ILLEGAL ("i") only unassigned input is substituted.
 */
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_SUBSTITUTE(const void *context, UConverterFromUnicodeArgs *fromUArgs,
                                                      const UChar *codeUnits, int32_t length, UChar32 codePoint,
                                                      UConverterCallbackReason reason, UErrorCode *err);

/**
 * From-Unicode ESCAPE: writes the faulty input as an escape sequence chosen
 * by the context: null "%UXXXX" per unit, "J" "\uXXXX" per unit, "C" C
 * style, "D" "&#DDDD;", "X" "&#xXXXX;", "U" "{U+XXXX}", "S" CSS ("\XXXX ").
 * Characters of the escape text that the charset lacks are substituted.
 */
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_ESCAPE(const void *context, UConverterFromUnicodeArgs *fromUArgs,
                                                  const UChar *codeUnits, int32_t length, UChar32 codePoint,
                                                  UConverterCallbackReason reason, UErrorCode *err);

/**
 * To-Unicode SKIP: drops the faulty bytes. With the context
 * UCNV_SKIP_STOP_ON_ILLEGAL ("i") only unassigned input is dropped.
 */
U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_SKIP(const void *context, UConverterToUnicodeArgs *toUArgs,
                                              const char *codeUnits, int32_t length,
                                              UConverterCallbackReason reason, UErrorCode *err);

/**
 * To-Unicode SUBSTITUTE (the default): writes U+FFFD, or U+001A for a
 * single faulty byte of a converter with a one-byte substitution. With the
 * context UCNV_SUB_STOP_ON_ILLEGAL ("i") only unassigned input is
 * substituted.
 */
U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_SUBSTITUTE(const void *context, UConverterToUnicodeArgs *toUArgs,
                                                    const char *codeUnits, int32_t length,
                                                    UConverterCallbackReason reason, UErrorCode *err);

/**
 * To-Unicode ESCAPE: writes each faulty byte as an escape chosen by the
 * context: null "%XHH", "D" "&#DDD;", "X" "&#xHH;", "C" "\xHH".
 */
U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_ESCAPE(const void *context, UConverterToUnicodeArgs *toUArgs,
                                                const char *codeUnits, int32_t length,
                                                UConverterCallbackReason reason, UErrorCode *err);

#endif /* QEL_UCNV_ERR_H */
