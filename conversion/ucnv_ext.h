/*
 * Conversion extension tables: the mappings an MBCS table's base tables
 * cannot hold (many-to-one and one-to-many, mappings valid only inside a
 * longer match, mappings to the single-byte substitution, additions of an
 * extension-only item). The data is an array of 32-bit indexes followed by
 * the to-Unicode sections, their result strings, the from-Unicode trie,
 * sections and result bytes; every offset is in bytes from the start of
 * the indexes. ucnv_extCheck validates an extension once at load; the
 * matchers then read it unchecked.
 */
#ifndef QEL_CONVERSION_UCNV_EXT_H
#define QEL_CONVERSION_UCNV_EXT_H

#include "qel/utypes.h"
#include "conversion/ucnv_bld.h"
#include "data/udataswp.h"
#include "props/usetadder.h"

enum {
    UCNV_EXT_INDEXES_LENGTH,
    UCNV_EXT_TO_U_INDEX,
    UCNV_EXT_TO_U_LENGTH,
    UCNV_EXT_TO_U_UCHARS_INDEX,
    UCNV_EXT_TO_U_UCHARS_LENGTH,
    UCNV_EXT_FROM_U_UCHARS_INDEX,
    UCNV_EXT_FROM_U_VALUES_INDEX,
    UCNV_EXT_FROM_U_LENGTH,
    UCNV_EXT_FROM_U_BYTES_INDEX,
    UCNV_EXT_FROM_U_BYTES_LENGTH,
    UCNV_EXT_FROM_U_STAGE_12_INDEX,
    UCNV_EXT_FROM_U_STAGE_1_LENGTH,
    UCNV_EXT_FROM_U_STAGE_12_LENGTH,
    UCNV_EXT_FROM_U_STAGE_3_INDEX,
    UCNV_EXT_FROM_U_STAGE_3_LENGTH,
    UCNV_EXT_FROM_U_STAGE_3B_INDEX,
    UCNV_EXT_FROM_U_STAGE_3B_LENGTH,
    UCNV_EXT_COUNT_BYTES,
    UCNV_EXT_COUNT_UCHARS,
    UCNV_EXT_FLAGS,
    UCNV_EXT_RESERVED_INDEX,
    UCNV_EXT_SIZE = 31,
    UCNV_EXT_INDEXES_MIN_LENGTH = 32
};

/* To-Unicode words: byte and value. */
#define UCNV_EXT_TO_U_GET_BYTE(word) ((word) >> 24)
#define UCNV_EXT_TO_U_GET_VALUE(word) ((word) & 0xffffff)
#define UCNV_EXT_TO_U_MIN_CODE_POINT 0x1f0000
#define UCNV_EXT_TO_U_MAX_CODE_POINT 0x2fffff
#define UCNV_EXT_TO_U_ROUNDTRIP_FLAG ((uint32_t)1 << 23)
#define UCNV_EXT_TO_U_LENGTH_OFFSET 12
#define UCNV_EXT_TO_U_IS_PARTIAL(value) ((value) < UCNV_EXT_TO_U_MIN_CODE_POINT)
#define UCNV_EXT_TO_U_MASK_ROUNDTRIP(value) ((value) & ~UCNV_EXT_TO_U_ROUNDTRIP_FLAG)
#define UCNV_EXT_TO_U_IS_CODE_POINT(value) ((value) <= UCNV_EXT_TO_U_MAX_CODE_POINT)
#define UCNV_EXT_TO_U_GET_CODE_POINT(value) ((UChar32)((value) - UCNV_EXT_TO_U_MIN_CODE_POINT))
#define UCNV_EXT_TO_U_GET_INDEX(value) ((value) & 0x3ffff)
#define UCNV_EXT_TO_U_GET_LENGTH(value) ((int32_t)((value) >> 18) - UCNV_EXT_TO_U_LENGTH_OFFSET)

/* From-Unicode values. */
#define UCNV_EXT_FROM_U_ROUNDTRIP_FLAG ((uint32_t)1 << 31)
#define UCNV_EXT_FROM_U_RESERVED_MASK ((uint32_t)3 << 29)
#define UCNV_EXT_FROM_U_SUBCHAR1 0x80000001u
#define UCNV_EXT_FROM_U_IS_PARTIAL(value) (((value) >> 24) == 0)
#define UCNV_EXT_FROM_U_GET_LENGTH(value) (int32_t)(((value) >> 24) & 0x1f)
#define UCNV_EXT_FROM_U_GET_DATA(value) ((value) & 0xffffff)
#define UCNV_EXT_FROM_U_MAX_DIRECT_LENGTH 3

/** The first 32-bit index word array, read as unsigned values. */
#define UCNV_EXT_ARRAY(cx, index, itemType) ((const itemType *)((const char *)(cx) + (cx)[index]))

/**
 * Checks the extension data cx of at most available bytes: the indexes,
 * every array inside the data and aligned, every reachable section, every
 * trie entry, result string and result byte inside its array. TRUE if the
 * matchers can read it unchecked.
 */
U_CFUNC_HIDDEN UBool ucnv_extCheck(const int32_t *cx, int32_t available);

/**
 * Matches exactly the given bytes (no shift state, flush set): the result
 * value (round-trip bit kept) when they are one complete match, else 0.
 */
U_CFUNC_HIDDEN uint32_t ucnv_extExactMatchToU(const int32_t *cx, const char *bytes, int32_t length);

/**
 * The code point of exactly the given bytes when the extension maps them
 * to one code point (fallbacks when useFallback, or private use), else
 * 0xfffe.
 */
U_CFUNC_HIDDEN UChar32 ucnv_extSimpleMatchToU(const int32_t *cx, const char *source, int32_t length,
                                              UBool useFallback);

/**
 * The 1..3-byte result of c alone: positive length for a round trip,
 * negative for a fallback, bytes in *pValue; 0 otherwise.
 */
U_CFUNC_HIDDEN int32_t ucnv_extSimpleMatchFromU(const int32_t *cx, UChar32 c, uint32_t *pValue, UBool useFallback);

/**
 * The complete match of the code point c alone (no further input): its
 * from-Unicode value (result bytes through ucnv_extFromUBytes, or
 * UCNV_EXT_FROM_U_SUBCHAR1), 0 when the extension does not map c alone.
 */
U_CFUNC_HIDDEN uint32_t ucnv_extMatchFromUOne(const int32_t *cx, UChar32 c, UBool useFallback);

/*
 * The longest matches across characters and calls. The table converter
 * calls the initial matchers when its base tables have no mapping, and the
 * continuing ones at the start of a call while a partial match is held:
 * matchToU/matchToULength/matchToUFirstLength to Unicode,
 * matchFromUFirst/matchFromU/matchFromULength from Unicode. Input that a
 * shorter match leaves over is handed back to the conversion loop for
 * replay as a negative matchToULength/matchFromULength. SI/SO tables match
 * in their current shift mode (stateMode before the character: 0 the
 * single-byte mode, where only one-byte matches count); DBCS-only
 * converters always in the double-byte mode.
 */

/**
 * Matches the firstLength bytes of cnv->pendingToUBytes (a character the
 * base tables leave unassigned) and the bytes at *source: TRUE when the
 * extension mapped them (the result written with sourceIndex, the further
 * bytes of the match consumed) or holds them as a partial match (all of
 * the source consumed); FALSE when it has no match.
 */
U_CFUNC_HIDDEN UBool ucnv_extInitialMatchToU(UConverter *cnv, const int32_t *cx, int32_t firstLength,
                                             const char **source, const char *sourceLimit, UChar **target,
                                             const UChar *targetLimit, int32_t **offsets, int32_t sourceIndex,
                                             UBool flush, UErrorCode *pErrorCode);

/**
 * Continues the partial to-Unicode match held in cnv->matchToU with the
 * input of pArgs. No match makes the first character the faulty input
 * (pendingToUBytes, U_INVALID_CHAR_FOUND) and the rest of the held bytes
 * a replay.
 */
U_CFUNC_HIDDEN void ucnv_extContinueMatchToU(UConverter *cnv, UConverterToUnicodeArgs *pArgs, int32_t sourceIndex,
                                             UErrorCode *pErrorCode);

/**
 * Matches the code point c (already consumed; the base tables have no
 * mapping for it) and the UChars at *source: TRUE when the result was
 * written (SI/SO as the shift mode needs) or a partial match is held;
 * FALSE when there is none (cnv->useSubstByte1 set when c maps to the
 * single-byte substitution).
 */
U_CFUNC_HIDDEN UBool ucnv_extInitialMatchFromU(UConverter *cnv, const int32_t *cx, UChar32 c, const UChar **source,
                                               const UChar *sourceLimit, char **target, const char *targetLimit,
                                               int32_t **offsets, int32_t sourceIndex, UBool flush,
                                               UErrorCode *pErrorCode);

/**
 * Continues the partial from-Unicode match of cnv->matchFromUFirst and
 * cnv->matchFromU with the input of pArgs. No match reports the first code
 * point (pendingFromUChar, U_INVALID_CHAR_FOUND) and replays the rest.
 */
U_CFUNC_HIDDEN void ucnv_extContinueMatchFromU(UConverter *cnv, UConverterFromUnicodeArgs *pArgs,
                                               int32_t sourceIndex, UErrorCode *pErrorCode);

/** The from-Unicode trie value of the first code point c (0 = none). */
U_CFUNC_HIDDEN uint32_t ucnv_extFromUFirstValue(const int32_t *cx, UChar32 c);

/**
 * Calls fn for every from-Unicode mapping of the extension: the input
 * (UTF-16, length units) and its value; partial values are walked.
 */
typedef void UExtFromUMappingFn(void *context, const UChar *s, int32_t length, uint32_t value);
U_CFUNC_HIDDEN void ucnv_extEnumFromU(const int32_t *cx, UExtFromUMappingFn *fn, void *context);

/** The result string of a to-Unicode value that is not a code point. */
U_CFUNC_HIDDEN const UChar *ucnv_extToUString(const int32_t *cx, uint32_t value, int32_t *pLength);

/** The result bytes of a from-Unicode value (1..31 of them). */
U_CFUNC_HIDDEN int32_t ucnv_extFromUBytes(const int32_t *cx, uint32_t value, uint8_t bytes[32]);

/**
 * Adds the extension's code points and strings of the given set to sa:
 * results of at least minLength bytes (3 for the ISO-2022-CN filter, 2 for
 * the other filters and for DBCS-only tables, else 1) that the filter
 * (UConverterSetFilter) passes; strings are not filtered further.
 */
U_CFUNC_HIDDEN void ucnv_extAddToUnicodeSet(const int32_t *cx, const USetAdder *sa, int32_t which,
                                            int32_t filter, int32_t minLength);

/**
 * Swaps extension data of at most length bytes (-1: measure only) inside
 * a .cnv item; its total size, or 0 with U_INDEX_OUTOFBOUNDS_ERROR when an
 * array lies outside it.
 */
U_CFUNC_HIDDEN int32_t ucnv_extSwap(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                                    UErrorCode *pErrorCode);

#endif /* QEL_CONVERSION_UCNV_EXT_H */
