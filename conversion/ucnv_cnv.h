/*
 * The type interface of charset conversion: UConverterImpl, the table of
 * operations through which a converter type plugs into the engine
 * (conversion/ucnv.cpp) and the loader (conversion/ucnv_bld.cpp), and the
 * overflow-aware write helpers that type implementations use.
 *
 * Rules every toUnicode/fromUnicode function obeys (the engine relies on
 * them):
 * - It stops when the source is used up, when the target is full
 *   (U_BUFFER_OVERFLOW_ERROR) or at the first error (U_INVALID_CHAR_FOUND
 *   unmappable, U_ILLEGAL_CHAR_FOUND malformed, U_TRUNCATED_CHAR_FOUND,
 *   U_ILLEGAL_ESCAPE_SEQUENCE, U_UNSUPPORTED_ESCAPE_SEQUENCE), with the
 *   source just after the faulty input.
 * - To Unicode, the faulty or incomplete bytes are left in
 *   pendingToUBytes/pendingToULength; from Unicode, the faulty code point
 *   in pendingFromUChar, where an unpaired lead surrogate at the end of
 *   the input stays too.
 * - Output beyond the target goes into the converter's overflow buffers
 *   through the write helpers below, with U_BUFFER_OVERFLOW_ERROR.
 * - With offsets, each output unit or byte gets the index of its source
 *   character relative to the start of the call (-1 where there is none);
 *   the engine adds the running base.
 */
#ifndef QEL_CONVERSION_UCNV_CNV_H
#define QEL_CONVERSION_UCNV_CNV_H

#include "qel/utypes.h"
#include "qel/ucnv.h"
#include "qel/ucnv_err.h"
#include "conversion/ucnv_bld.h"
#include "props/usetadder.h"

/** Which direction a reset clears. */
typedef enum UConverterResetChoice {
    /** Both directions. */
    UCNV_RESET_BOTH = 0,
    /** The to-Unicode direction. */
    UCNV_RESET_TO_UNICODE = 1,
    /** The from-Unicode direction. */
    UCNV_RESET_FROM_UNICODE = 2
} UConverterResetChoice;

/** Returned by a getNextUChar slot: use the to-Unicode function instead. */
#define UCNV_GET_NEXT_UCHAR_USE_TO_U -9

/** Fills sharedData from the table bytes that follow the static header. */
typedef void UConverterLoad(UConverterSharedData *sharedData, UConverterLoadArgs *pArgs, const uint8_t *raw,
                            UErrorCode *pErrorCode);
/** Releases what UConverterLoad allocated. */
typedef void UConverterUnload(UConverterSharedData *sharedData);
/**
 * Initialises a new converter (typeState, options, the locale option);
 * pArgs->testOnly: only check that it could be opened. Sets the status on
 * failure.
 */
typedef void UConverterOpen(UConverter *cnv, UConverterLoadArgs *pArgs, UErrorCode *pErrorCode);
/** Frees typeState unless typeStateInCallerMemory. */
typedef void UConverterClose(UConverter *cnv);
/** Clears the type's state of the chosen direction(s). */
typedef void UConverterReset(UConverter *cnv, UConverterResetChoice choice);
/** Converts bytes to UTF-16 (with or without offsets). */
typedef void UConverterToUnicode(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode);
/** Converts UTF-16 to bytes (with or without offsets). */
typedef void UConverterFromUnicode(UConverterFromUnicodeArgs *pArgs, UErrorCode *pErrorCode);
/**
 * Returns the next code point of pArgs->source, or
 * UCNV_GET_NEXT_UCHAR_USE_TO_U; on an error the faulty bytes are in
 * pendingToUBytes.
 */
typedef UChar32 UConverterGetNextUChar(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode);
/** Marks the lead bytes of multi-byte characters in starters. */
typedef void UConverterGetStarters(const UConverter *converter, UBool starters[256], UErrorCode *pErrorCode);
/** A name with options ("UTF-16,version=1"), or null to use the static name. */
typedef const char *UConverterGetName(const UConverter *cnv);
/** Writes the substitution in a state-aware way. */
typedef void UConverterWriteSub(UConverterFromUnicodeArgs *pArgs, int32_t offsetIndex, UErrorCode *pErrorCode);
/**
 * With a null clone: stores the buffer size a clone needs (object and type
 * state) in *pBufferSize and returns null. Otherwise clone is the engine's
 * copy of cnv (inside a buffer of *pBufferSize bytes): the type copies its
 * typeState, possibly into the buffer behind the object (then it sets
 * typeStateInCallerMemory), and returns clone, or null on failure.
 */
typedef UConverter *UConverterSafeClone(const UConverter *cnv, void *clone, int32_t *pBufferSize,
                                        UErrorCode *status);
/** Adds the convertible code points through sa. */
typedef void UConverterGetUnicodeSet(const UConverter *cnv, const USetAdder *sa, UConverterUnicodeSet which,
                                     UErrorCode *pErrorCode);
/**
 * Direct conversion between this charset and UTF-8 without the pivot
 * (ucnv_convertEx). U_USING_DEFAULT_WARNING: the next input needs the
 * general path.
 */
typedef void UConverterConvert(UConverterFromUnicodeArgs *pFromUArgs, UConverterToUnicodeArgs *pToUArgs,
                               UErrorCode *pErrorCode);

/** The operations of one converter type; any slot may be null. */
struct UConverterImpl {
    /** The UConverterType. */
    UConverterType type;

    UConverterLoad *load;
    UConverterUnload *unload;
    UConverterOpen *open;
    UConverterClose *close;
    UConverterReset *reset;

    UConverterToUnicode *toUnicode;
    UConverterToUnicode *toUnicodeWithOffsets;
    UConverterFromUnicode *fromUnicode;
    UConverterFromUnicode *fromUnicodeWithOffsets;
    UConverterGetNextUChar *getNextUChar;

    UConverterGetStarters *getStarters;
    UConverterGetName *getName;
    UConverterWriteSub *writeSub;
    UConverterSafeClone *safeClone;
    UConverterGetUnicodeSet *getUnicodeSet;

    /** Direct conversion from this charset into UTF-8. */
    UConverterConvert *toUTF8;
    /** Direct conversion from UTF-8 into this charset. */
    UConverterConvert *fromUTF8;
};

/* Write helpers --------------------------------------------------------- */

/**
 * Copies length bytes to *target while there is room, writing sourceIndex
 * as the offset of each when *offsets is non-null; the rest replaces the
 * content of cnv->byteOverflow with U_BUFFER_OVERFLOW_ERROR (a rest longer
 * than the overflow buffer is cut off there: U_INTERNAL_PROGRAM_ERROR). A
 * null cnv drops the rest but still reports the overflow.
 */
U_CAPI void U_EXPORT2 ucnv_fromUWriteBytes(UConverter *cnv, const char *bytes, int32_t length, char **target,
                                           const char *targetLimit, int32_t **offsets, int32_t sourceIndex,
                                           UErrorCode *pErrorCode);

/**
 * The same for UTF-16 output into cnv->unitOverflow (never more than its
 * UCNV_UNIT_OVERFLOW_LENGTH units: a longer rest is cut off there with
 * U_INTERNAL_PROGRAM_ERROR).
 */
U_CAPI void U_EXPORT2 ucnv_toUWriteUChars(UConverter *cnv, const UChar *uchars, int32_t length, UChar **target,
                                          const UChar *targetLimit, int32_t **offsets, int32_t sourceIndex,
                                          UErrorCode *pErrorCode);

/**
 * Writes c as one or two units; what does not fit (all of it, or its trail
 * surrogate) goes into cnv->unitOverflow with U_BUFFER_OVERFLOW_ERROR.
 */
U_CAPI void U_EXPORT2 ucnv_toUWriteCodePoint(UConverter *cnv, UChar32 c, UChar **target, const UChar *targetLimit,
                                             int32_t **offsets, int32_t sourceIndex, UErrorCode *pErrorCode);

/** getUnicodeSet filler: all code points 0..0x10FFFF. */
U_CAPI void U_EXPORT2 ucnv_getCompleteUnicodeSet(const UConverter *cnv, const USetAdder *sa,
                                                 UConverterUnicodeSet which, UErrorCode *pErrorCode);

/** getUnicodeSet filler: every code point except the surrogates. */
U_CAPI void U_EXPORT2 ucnv_getNonSurrogateUnicodeSet(const UConverter *cnv, const USetAdder *sa,
                                                     UConverterUnicodeSet which, UErrorCode *pErrorCode);

#endif /* QEL_CONVERSION_UCNV_CNV_H */
