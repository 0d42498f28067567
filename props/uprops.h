/*
 * Internal interface of the general character properties (props/uchar.cpp):
 * the layout of the property vectors, the raw accessors used by the generic
 * property queries and by set building, and the POSIX class tests.
 */
#ifndef QEL_PROPS_UPROPS_H
#define QEL_PROPS_UPROPS_H

#include "props/uprops_layout.h"
#include "props/usetadder.h"
#include "qel/uchar.h"

/*
 * The bit layout of the tables is defined once, in props/uprops_layout.h,
 * which the generator uses too; these are its values under the names the
 * queries use.
 */

/* Vector word 0: script, block, East Asian width, age. */
constexpr uint32_t UPROPS_SCRIPT_MASK = uprops_layout::SCRIPT.mask();
constexpr uint32_t UPROPS_BLOCK_MASK = uprops_layout::BLOCK.mask();
constexpr uint32_t UPROPS_BLOCK_SHIFT = uprops_layout::BLOCK.shift;
constexpr uint32_t UPROPS_EA_MASK = uprops_layout::EAST_ASIAN_WIDTH.mask();
constexpr uint32_t UPROPS_EA_SHIFT = uprops_layout::EAST_ASIAN_WIDTH.shift;
constexpr uint32_t UPROPS_AGE_MASK = uprops_layout::AGE.mask();
constexpr uint32_t UPROPS_AGE_SHIFT = uprops_layout::AGE.shift;

/* Vector word 2: decomposition type and the four break classes. */
constexpr uint32_t UPROPS_DT_MASK = uprops_layout::DECOMPOSITION_TYPE.mask();
constexpr uint32_t UPROPS_GCB_MASK = uprops_layout::GRAPHEME_CLUSTER_BREAK.mask();
constexpr uint32_t UPROPS_GCB_SHIFT = uprops_layout::GRAPHEME_CLUSTER_BREAK.shift;
constexpr uint32_t UPROPS_WB_MASK = uprops_layout::WORD_BREAK.mask();
constexpr uint32_t UPROPS_WB_SHIFT = uprops_layout::WORD_BREAK.shift;
constexpr uint32_t UPROPS_SB_MASK = uprops_layout::SENTENCE_BREAK.mask();
constexpr uint32_t UPROPS_SB_SHIFT = uprops_layout::SENTENCE_BREAK.shift;
constexpr uint32_t UPROPS_LB_MASK = uprops_layout::LINE_BREAK.mask();
constexpr uint32_t UPROPS_LB_SHIFT = uprops_layout::LINE_BREAK.shift;

/* The general trie value: category, and the numeric type-and-value code. */
constexpr uint32_t UPROPS_CATEGORY_MASK = uprops_layout::GENERAL_CATEGORY.mask();
constexpr uint32_t UPROPS_NUMERIC_TYPE_VALUE_SHIFT = uprops_layout::NUMERIC_CODE.shift;
constexpr int32_t UPROPS_NTV_NONE = uprops_layout::NTV_NONE;
constexpr int32_t UPROPS_NTV_DECIMAL_START = uprops_layout::NTV_DECIMAL_START;
constexpr int32_t UPROPS_NTV_DIGIT_START = uprops_layout::NTV_DIGIT_START;
constexpr int32_t UPROPS_NTV_NUMERIC_START = uprops_layout::NTV_NUMERIC_START;
constexpr int32_t UPROPS_NTV_FRACTION_START = uprops_layout::NTV_FRACTION_START;
constexpr int32_t UPROPS_NTV_LARGE_START = uprops_layout::NTV_LARGE_START;
constexpr int32_t UPROPS_NTV_RESERVED_START = uprops_layout::NTV_RESERVED_START;

/** Vector word 1: one bit per binary property (UPROPS_WHITE_SPACE = bit 0 ...). */
enum {
    UPROPS_WHITE_SPACE = uprops_layout::WHITE_SPACE,
    UPROPS_DASH = uprops_layout::DASH,
    UPROPS_HYPHEN = uprops_layout::HYPHEN,
    UPROPS_QUOTATION_MARK = uprops_layout::QUOTATION_MARK,
    UPROPS_TERMINAL_PUNCTUATION = uprops_layout::TERMINAL_PUNCTUATION,
    UPROPS_MATH = uprops_layout::MATH,
    UPROPS_HEX_DIGIT = uprops_layout::HEX_DIGIT,
    UPROPS_ASCII_HEX_DIGIT = uprops_layout::ASCII_HEX_DIGIT,
    UPROPS_ALPHABETIC = uprops_layout::ALPHABETIC,
    UPROPS_IDEOGRAPHIC = uprops_layout::IDEOGRAPHIC,
    UPROPS_DIACRITIC = uprops_layout::DIACRITIC,
    UPROPS_EXTENDER = uprops_layout::EXTENDER,
    UPROPS_NONCHARACTER_CODE_POINT = uprops_layout::NONCHARACTER_CODE_POINT,
    UPROPS_GRAPHEME_EXTEND = uprops_layout::GRAPHEME_EXTEND,
    UPROPS_GRAPHEME_LINK = uprops_layout::GRAPHEME_LINK,
    UPROPS_IDS_BINARY_OPERATOR = uprops_layout::IDS_BINARY_OPERATOR,
    UPROPS_IDS_TRINARY_OPERATOR = uprops_layout::IDS_TRINARY_OPERATOR,
    UPROPS_RADICAL = uprops_layout::RADICAL,
    UPROPS_UNIFIED_IDEOGRAPH = uprops_layout::UNIFIED_IDEOGRAPH,
    UPROPS_DEFAULT_IGNORABLE_CODE_POINT = uprops_layout::DEFAULT_IGNORABLE_CODE_POINT,
    UPROPS_DEPRECATED = uprops_layout::DEPRECATED,
    UPROPS_LOGICAL_ORDER_EXCEPTION = uprops_layout::LOGICAL_ORDER_EXCEPTION,
    UPROPS_XID_START = uprops_layout::XID_START,
    UPROPS_XID_CONTINUE = uprops_layout::XID_CONTINUE,
    UPROPS_ID_START = uprops_layout::ID_START,
    UPROPS_ID_CONTINUE = uprops_layout::ID_CONTINUE,
    UPROPS_GRAPHEME_BASE = uprops_layout::GRAPHEME_BASE,
    UPROPS_S_TERM = uprops_layout::S_TERM,
    UPROPS_VARIATION_SELECTOR = uprops_layout::VARIATION_SELECTOR,
    UPROPS_PATTERN_SYNTAX = uprops_layout::PATTERN_SYNTAX,
    UPROPS_PATTERN_WHITE_SPACE = uprops_layout::PATTERN_WHITE_SPACE,
    UPROPS_BINARY_1_TOP = uprops_layout::BINARY_1_TOP
};

/** The numeric type (UNumericType) of a numeric type-and-value code. */
#define UPROPS_NTV_GET_TYPE(ntv)                                              \
    ((ntv) == UPROPS_NTV_NONE ? U_NT_NONE                                     \
     : (ntv) < UPROPS_NTV_DIGIT_START ? U_NT_DECIMAL                          \
     : (ntv) < UPROPS_NTV_NUMERIC_START ? U_NT_DIGIT : U_NT_NUMERIC)

/**
 * column -1: the 16-bit general trie value of c (category and numeric
 * code, props/uprops_layout.h); columns 0..2: that word of c's vector row;
 * any other column: 0. Exported for the host tools (qelinfo reads the
 * East Asian width from word 0), which link the shared library.
 */
U_CAPI uint32_t U_EXPORT2 u_getUnicodeProperties(UChar32 c, int32_t column);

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
