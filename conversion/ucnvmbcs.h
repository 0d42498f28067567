/*
 * The table converter (UCNV_MBCS): the layout of the table bytes of a .cnv
 * item behind the static header, their loading and checking, and the
 * lookups in both directions that the conversion loops and the other
 * converter types (ISO-2022, HZ, LMBCS) build on.
 *
 * A .cnv item comes from a file anyone can put on the data path, so the
 * loader checks it once, completely: every offset in order and inside the
 * item, every state-table transition and next state, every code-unit index
 * any path of the state machine can reach, every stage 1 and stage 2 entry
 * and fast index, and the extension data (conversion/ucnv_ext.h). After a
 * successful load the lookups below read the tables unchecked.
 */
#ifndef QEL_CONVERSION_UCNVMBCS_H
#define QEL_CONVERSION_UCNVMBCS_H

#include "qel/utypes.h"
#include "conversion/ucnv_bld.h"
#include "data/udataswp.h"
#include "props/usetadder.h"
#include "qel/ucnv.h"

/* Header words of the MBCS part (32-bit each). */
enum {
    MBCS_HEADER_V4_LENGTH = 8,
    MBCS_HEADER_V5_MIN_LENGTH = 9,
    /** options: header length in 32-bit words. */
    MBCS_OPT_LENGTH_MASK = 0x3f,
    /** options: the from-Unicode results are not stored and are rebuilt. */
    MBCS_OPT_NO_FROM_U = 0x40,
    /** options: bits that must be zero. */
    MBCS_OPT_UNKNOWN_INCOMPATIBLE_MASK = 0xff80
};

/* Output types (low byte of the header's flags). */
enum {
    MBCS_OUTPUT_1 = 0,
    MBCS_OUTPUT_2 = 1,
    MBCS_OUTPUT_3 = 2,
    MBCS_OUTPUT_4 = 3,
    MBCS_OUTPUT_3_EUC = 8,
    MBCS_OUTPUT_4_EUC = 9,
    MBCS_OUTPUT_2_SISO = 12,
    MBCS_OUTPUT_EXT_ONLY = 14,
    /** In memory only: a double-byte-only view of a mixed table. */
    MBCS_OUTPUT_DBCS_ONLY = 0xdb
};

/* Actions of final state-table entries (bits 20..23). */
enum {
    MBCS_STATE_VALID_DIRECT_16 = 0,
    MBCS_STATE_VALID_DIRECT_20 = 1,
    MBCS_STATE_FALLBACK_DIRECT_16 = 2,
    MBCS_STATE_FALLBACK_DIRECT_20 = 3,
    MBCS_STATE_VALID_16 = 4,
    MBCS_STATE_VALID_16_PAIR = 5,
    MBCS_STATE_UNASSIGNED = 6,
    MBCS_STATE_ILLEGAL = 7,
    MBCS_STATE_CHANGE_ONLY = 8
};

/* State-table entry fields. */
#define MBCS_ENTRY_IS_TRANSITION(e) ((e) >= 0)
#define MBCS_ENTRY_IS_FINAL(e) ((e) < 0)
#define MBCS_ENTRY_STATE(e) ((((uint32_t)(e)) >> 24) & 0x7f)
#define MBCS_ENTRY_TRANSITION_OFFSET(e) ((e) & 0xffffff)
#define MBCS_ENTRY_FINAL_ACTION(e) ((((uint32_t)(e)) >> 20) & 0xf)
#define MBCS_ENTRY_FINAL_VALUE(e) ((e) & 0xfffff)
#define MBCS_ENTRY_FINAL_VALUE_16(e) (uint16_t)(e)

/** Longest character the state machine may read, in bytes. */
#define MBCS_MAX_CHAR_LENGTH 4

/** Option bit set at open for GB 18030 (its four-byte ranges are computed). */
#define UCNV_OPTION_GB18030 0x8000

/** What one character of input is, for the lookups below. */
typedef enum UMBCSDecodeKind {
    /** A round-trip mapping. */
    UMBCS_ROUNDTRIP,
    /** A to-Unicode fallback. */
    UMBCS_FALLBACK,
    /** Well-formed, no mapping in the base tables. */
    UMBCS_UNASSIGNED,
    /** Malformed, a change-only entry, or not exactly one character. */
    UMBCS_ILLEGAL
} UMBCSDecodeKind;

/**
 * Sets up the MBCS table of sharedData from the table bytes raw (the bytes
 * after the static header, length bytes; aligned to 4) and checks them
 * completely. sharedData->staticHeader must be set; hasUnicodeFlags tells
 * whether the item's format version (6.1 and up) carries unicodeFlags.
 * Extension-only items (output type 14) need the loader's base table and
 * are refused here with U_UNSUPPORTED_ERROR; a damaged item gives
 * U_INVALID_TABLE_FORMAT, a failed allocation U_MEMORY_ALLOCATION_ERROR.
 * Free with ucnv_MBCSUnloadTable.
 */
U_CFUNC_HIDDEN void ucnv_MBCSLoadTable(UConverterSharedData *sharedData, const uint8_t *raw, int32_t length,
                                       UBool hasUnicodeFlags, UErrorCode *pErrorCode);

/** Frees what ucnv_MBCSLoadTable allocated (an owned state table, rebuilt results). */
U_CFUNC_HIDDEN void ucnv_MBCSUnloadTable(UConverterSharedData *sharedData);

/**
 * Checks an extension-only item (output type 14) of length bytes behind
 * the static header (-1: unknown): the header, the extension data as
 * ucnv_MBCSLoadTable checks it, and the base table's name after the
 * header (invariant characters, NUL-terminated before the extension).
 * Returns the base name and the extension in *pExtension, or null with
 * U_INVALID_TABLE_FORMAT.
 */
U_CFUNC_HIDDEN const char *ucnv_MBCSExtensionOnlyBase(const uint8_t *raw, int32_t length,
                                                      const int32_t **pExtension, UErrorCode *pErrorCode);

/**
 * The tables of the ",swaplfnl" option, built once per shared data and
 * published under the global mutex: copies of the state table and the
 * from-Unicode results with EBCDIC LF (0x25) and NL (0x15) swapped, and the
 * name with ",swaplfnl", in one block (freed by ucnv_MBCSUnloadTable).
 * TRUE when they exist; FALSE when they do not apply (not a single-byte or
 * SI/SO table, or LF and NL are not the standard round trips 25 <-> U+000A
 * and 15 <-> U+0085), or on U_INVALID_FORMAT_ERROR (no stored results) and
 * U_MEMORY_ALLOCATION_ERROR.
 */
U_CFUNC_HIDDEN UBool ucnv_MBCSBuildSwappedLFNL(UConverterSharedData *sharedData, UErrorCode *pErrorCode);

/**
 * Reads exactly length bytes as one character from the given state and
 * reports what they are; *pc gets the code point of a mapping. Only the
 * base tables are read (to-Unicode fallbacks included).
 */
U_CFUNC_HIDDEN UMBCSDecodeKind ucnv_MBCSDecodeOne(const UConverterMBCSTable *mbcs, int32_t initialState,
                                                  const uint8_t *bytes, int32_t length, UChar32 *pc);

/**
 * The base tables' mapping of code point c (fast indexes where the table
 * has them, as the conversion loops read them): the number of bytes,
 * positive for a round trip, negative for a fallback (only returned when
 * fallbacks are allowed for c: useFallback or a private-use c), 0 for
 * none; the bytes right-aligned in *pValue.
 */
U_CFUNC_HIDDEN int32_t ucnv_MBCSLookupFromU(const UConverterMBCSTable *mbcs, UChar32 c, UBool useFallback,
                                            uint32_t *pValue);

/**
 * Runs the state machine over exactly length bytes from state 0: the
 * code point (fallbacks
 * included), 0xffff when the bytes are illegal, reach a change-only entry
 * or are not exactly one character, 0xfffe when neither the base tables
 * nor the extension's simple match map them.
 */
U_CFUNC_HIDDEN UChar32 ucnv_MBCSSimpleGetNextUChar(const UConverterSharedData *sharedData, const char *source,
                                                   int32_t length, UBool useFallback);

/**
 * The one- or two-byte mapping of c for output types 0 and 1 (-1 for
 * other types): 1 or 2 with the bytes in *pValue, 0 for none; the
 * extension's simple match after the base tables.
 */
U_CFUNC_HIDDEN int32_t ucnv_MBCSFromUChar32(const UConverterSharedData *sharedData, UChar32 c, uint32_t *pValue,
                                            UBool useFallback);

/**
 * GB 18030's linear four-byte ranges: the four bytes of c (b0 in the top
 * byte) or 0 when c is in none; and the reverse, the code point of four
 * bytes or -1.
 */
U_CFUNC_HIDDEN uint32_t ucnv_MBCSGB18030FromU(UChar32 c);
U_CFUNC_HIDDEN UChar32 ucnv_MBCSGB18030ToU(const uint8_t bytes[4]);

/** Whether fallbacks are used for c: useFallback, or c is a private-use code point. */
static inline UBool ucnv_MBCSFallbackAllowed(UBool useFallback, UChar32 c) {
    return (UBool)(useFallback || (0xe000 <= c && c <= 0xf8ff) || c >= 0xf0000);
}

/** Whether byte starts a multi-byte character: state 0's entry for it is a transition. */
U_CFUNC_HIDDEN UBool ucnv_MBCSIsLeadByte(const UConverter *cnv, char byte);

/**
 * The converter's kind by its table: UCNV_SBCS for one state,
 * UCNV_EBCDIC_STATEFUL for SI/SO tables, UCNV_DBCS when the static header
 * says two bytes at least and at most, else UCNV_MBCS.
 */
U_CFUNC_HIDDEN UConverterType ucnv_MBCSGetType(const UConverter *cnv);

/** starters[b]: byte b begins a multi-byte character from the initial state. */
U_CFUNC_HIDDEN void ucnv_MBCSGetStarters(const UConverter *cnv, UBool starters[256], UErrorCode *pErrorCode);

/** Which results of a table other converter types take into their sets. */
typedef enum UConverterSetFilter {
    /** Every mapping. */
    UCNV_SET_FILTER_NONE,
    /** Double-byte results only (16-bit result at least 0x100). */
    UCNV_SET_FILTER_DBCS_ONLY,
    /** ISO-2022-CN: three-byte results whose first byte is 0x81 or 0x82. */
    UCNV_SET_FILTER_2022_CN,
    /** Shift-JIS: 16-bit results 0x8140..0xEFFC. */
    UCNV_SET_FILTER_SJIS,
    /** GR94 double-byte: 0xA1A1..0xFEFE with both bytes in A1..FE. */
    UCNV_SET_FILTER_GR94DBCS,
    /** HZ: 0xA1A1..0xFDFE with both bytes in A1..FE. */
    UCNV_SET_FILTER_HZ,
    UCNV_SET_FILTER_COUNT
} UConverterSetFilter;

/**
 * Adds to sa the code points (and, from the extension, strings) that the
 * table converts: round trips for UCNV_ROUNDTRIP_SET, round trips and
 * fallbacks for UCNV_ROUNDTRIP_AND_FALLBACK_SET, passed through filter.
 * In GB 18030 mode (gb18030 true) every code point but the surrogates.
 */
U_CFUNC_HIDDEN void ucnv_MBCSGetFilteredUnicodeSetForUnicode(const UConverterSharedData *sharedData,
                                                              const USetAdder *sa, UConverterUnicodeSet which,
                                                              UConverterSetFilter filter, UBool gb18030,
                                                              UErrorCode *pErrorCode);

/**
 * Swaps a .cnv item (data header, static header, MBCS tables and
 * extension data) into the swapper's output form: the data swap function
 * of the "cnvt" format. length -1 only measures. Every offset and count is
 * checked against the item: U_INDEX_OUTOFBOUNDS_ERROR when the item is
 * shorter than they say, U_INVALID_FORMAT_ERROR when they are not in
 * order, U_UNSUPPORTED_ERROR for other formats, versions and types.
 * Returns the item's length.
 */
U_CAPI int32_t U_EXPORT2 ucnv_swap(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                                   UErrorCode *pErrorCode);

#endif /* QEL_CONVERSION_UCNVMBCS_H */
