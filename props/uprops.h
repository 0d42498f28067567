/*
 * Internal interface of the general character properties (props/uchar.cpp):
 * the layout of the property vectors, the raw accessors used by the generic
 * property queries and by set building, and the POSIX class tests.
 */
#ifndef QEL_PROPS_UPROPS_H
#define QEL_PROPS_UPROPS_H

#include "props/usetadder.h"
#include "qel/uchar.h"

/* Vector word 0: script, block, East Asian width, age. */
#define UPROPS_SCRIPT_MASK 0x000000ff
#define UPROPS_BLOCK_MASK 0x0001ff00
#define UPROPS_BLOCK_SHIFT 8
#define UPROPS_EA_MASK 0x000e0000
#define UPROPS_EA_SHIFT 17
#define UPROPS_AGE_MASK 0xff000000
#define UPROPS_AGE_SHIFT 24

/* Vector word 2: decomposition type and the four break classes. */
#define UPROPS_DT_MASK 0x0000001f
#define UPROPS_GCB_MASK 0x000003e0
#define UPROPS_GCB_SHIFT 5
#define UPROPS_WB_MASK 0x00007c00
#define UPROPS_WB_SHIFT 10
#define UPROPS_SB_MASK 0x000f8000
#define UPROPS_SB_SHIFT 15
#define UPROPS_LB_MASK 0x03f00000
#define UPROPS_LB_SHIFT 20

/* Bits 6..15 of the general trie value: the numeric type-and-value code. */
#define UPROPS_NUMERIC_TYPE_VALUE_SHIFT 6
#define UPROPS_NTV_NONE 0
#define UPROPS_NTV_DECIMAL_START 1
#define UPROPS_NTV_DIGIT_START 11
#define UPROPS_NTV_NUMERIC_START 21
#define UPROPS_NTV_FRACTION_START 176
#define UPROPS_NTV_LARGE_START 480
#define UPROPS_NTV_RESERVED_START 768

/** Vector word 1: one bit per binary property (UPROPS_WHITE_SPACE = bit 0 ...). */
enum {
    UPROPS_WHITE_SPACE,
    UPROPS_DASH,
    UPROPS_HYPHEN,
    UPROPS_QUOTATION_MARK,
    UPROPS_TERMINAL_PUNCTUATION,
    UPROPS_MATH,
    UPROPS_HEX_DIGIT,
    UPROPS_ASCII_HEX_DIGIT,
    UPROPS_ALPHABETIC,
    UPROPS_IDEOGRAPHIC,
    UPROPS_DIACRITIC,
    UPROPS_EXTENDER,
    UPROPS_NONCHARACTER_CODE_POINT,
    UPROPS_GRAPHEME_EXTEND,
    UPROPS_GRAPHEME_LINK,
    UPROPS_IDS_BINARY_OPERATOR,
    UPROPS_IDS_TRINARY_OPERATOR,
    UPROPS_RADICAL,
    UPROPS_UNIFIED_IDEOGRAPH,
    UPROPS_DEFAULT_IGNORABLE_CODE_POINT,
    UPROPS_DEPRECATED,
    UPROPS_LOGICAL_ORDER_EXCEPTION,
    UPROPS_XID_START,
    UPROPS_XID_CONTINUE,
    UPROPS_ID_START,
    UPROPS_ID_CONTINUE,
    UPROPS_GRAPHEME_BASE,
    UPROPS_S_TERM,
    UPROPS_VARIATION_SELECTOR,
    UPROPS_PATTERN_SYNTAX,
    UPROPS_PATTERN_WHITE_SPACE,
    UPROPS_BINARY_1_TOP
};

/** The numeric type (UNumericType) of a numeric type-and-value code. */
#define UPROPS_NTV_GET_TYPE(ntv)                                              \
    ((ntv) == UPROPS_NTV_NONE ? U_NT_NONE                                     \
     : (ntv) < UPROPS_NTV_DIGIT_START ? U_NT_DECIMAL                          \
     : (ntv) < UPROPS_NTV_NUMERIC_START ? U_NT_DIGIT : U_NT_NUMERIC)

/**
 * column -1: the 16-bit general trie value of c (category in bits 0..4,
 * numeric code in bits 6..15); columns 0..2: that word of c's vector row;
 * any other column: 0.
 */
U_CFUNC uint32_t u_getUnicodeProperties(UChar32 c, int32_t column);

/** The packed maxima of vector word 0 (column 0) or word 2 (column 2); 0 otherwise. */
U_CFUNC int32_t uprv_getMaxValues(int32_t column);

/** True when *pErrorCode succeeds: the general property data is built in. */
U_CFUNC UBool uprv_haveProperties(UErrorCode *pErrorCode);

/** POSIX alnum: Alphabetic or a decimal digit. */
U_CFUNC UBool u_isalnumPOSIX(UChar32 c);
/** POSIX graph: any category but Cc, Cs, Cn and Z (Cf and Co are graphic). */
U_CFUNC UBool u_isgraphPOSIX(UChar32 c);
/** POSIX print: a space separator (Zs) or u_isgraphPOSIX. */
U_CFUNC UBool u_isprintPOSIX(UChar32 c);

/**
 * Adds to sa (through sa->add) the first code point of every run of equal
 * values of the general trie, then the bounds of the ranges that the class
 * tests hard-code, so that a set built from any of those tests changes only
 * at the added code points. Does nothing when the status is null or fails.
 */
U_CFUNC void uchar_addPropertyStarts(const USetAdder *sa, UErrorCode *pErrorCode);

/**
 * Adds the first code point of every run of equal vector rows. Does nothing
 * when the status is null or fails.
 */
U_CFUNC void upropsvec_addPropertyStarts(const USetAdder *sa, UErrorCode *pErrorCode);

#endif /* QEL_PROPS_UPROPS_H */
