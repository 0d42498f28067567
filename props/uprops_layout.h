/*
 * Layout of the built-in general property tables
 * (props/generated/uchar_props_data.h), shared by their generator
 * (tools/ucd/genprops.cpp) and the runtime (props/uchar.cpp, props/uprops.h),
 * so that both sides agree on every bit by construction. The generator checks
 * every value against the width of its field here before packing it.
 *
 * General trie value (propsTrie, 16 bits):
 *   bits  0..4   General_Category (UCharCategory)
 *   bit   5      reserved, 0
 *   bits  6..15  numeric type-and-value code (see below)
 *
 * Property vector row (propsVectorsTrie gives the row's first word in
 * propsVectors; 3 words a row):
 *   word 0: bits 0..7 Script, 8..16 Block, 17..19 East_Asian_Width,
 *           24..31 Age (major << 4 | minor)
 *   word 1: one bit per binary property (BinaryBit)
 *   word 2: bits 0..4 Decomposition_Type, 5..9 Grapheme_Cluster_Break,
 *           10..14 Word_Break, 15..19 Sentence_Break, 20..25 Line_Break
 *
 * indexes[]: see the IX_ constants; IX_MAX_VALUES_0 and IX_MAX_VALUES_2 hold
 * the highest value of each field of word 0 and word 2, packed like the word.
 */
#ifndef QEL_PROPS_UPROPS_LAYOUT_H
#define QEL_PROPS_UPROPS_LAYOUT_H

#include <stdint.h>

namespace uprops_layout {

/** A bit field of a 32-bit word: width bits from bit shift up. */
struct Field {
    uint32_t shift;
    uint32_t width;

    /** The largest value the field holds. */
    constexpr uint32_t maxValue() const { return width >= 32 ? 0xffffffffu : (1u << width) - 1u; }
    /** The field's bits within the word. */
    constexpr uint32_t mask() const { return maxValue() << shift; }
    /** Whether v can be stored in the field. */
    constexpr bool fits(int64_t v) const { return v >= 0 && v <= static_cast<int64_t>(maxValue()); }
    /** v in the field's position (v must fit). */
    constexpr uint32_t put(uint32_t v) const { return v << shift; }
    /** The field's value in word. */
    constexpr uint32_t get(uint32_t word) const { return (word >> shift) & maxValue(); }
};

/** Whether two fields of one word share no bit. */
constexpr bool disjoint(Field a, Field b) { return (a.mask() & b.mask()) == 0; }
/** Whether a field lies inside a word of the given number of bits. */
constexpr bool within(Field f, uint32_t bits) { return f.shift + f.width <= bits; }

/* ---- General trie value --------------------------------------------- */

/** Bits of a general trie value: the trie is a 16-bit trie. */
constexpr uint32_t GENERAL_VALUE_BITS = 16;
constexpr Field GENERAL_CATEGORY{0, 5};
constexpr Field NUMERIC_CODE{6, 10};

/*
 * Numeric type-and-value code n (Numeric_Type and Numeric_Value together):
 *   0                 none
 *   1..10             decimal digit n - 1            (Numeric_Type=Decimal)
 *   11..20            digit n - 11                   (Numeric_Type=Digit)
 *   21..175           integer n - 21                 (Numeric_Type=Numeric)
 *   176..479          fraction ((n >> 4) - 12) / ((n & 0xF) + 1)
 *   480..767          ((n >> 5) - 14) x 10^((n & 0x1F) + 2), mantissa 1..9
 *   768..1023         reserved
 */
constexpr int32_t NTV_NONE = 0;
constexpr int32_t NTV_DECIMAL_START = 1;
constexpr int32_t NTV_DIGIT_START = 11;
constexpr int32_t NTV_NUMERIC_START = 21;
constexpr int32_t NTV_FRACTION_START = 176;
constexpr int32_t NTV_LARGE_START = 480;
constexpr int32_t NTV_RESERVED_START = 768;

constexpr int32_t NTV_FRACTION_NUMERATOR_BIAS = 12;
constexpr int32_t NTV_FRACTION_NUMERATOR_SHIFT = 4;
constexpr int32_t NTV_FRACTION_DENOMINATOR_MASK = 0xf;
constexpr int32_t NTV_LARGE_MANTISSA_BIAS = 14;
constexpr int32_t NTV_LARGE_MANTISSA_SHIFT = 5;
constexpr int32_t NTV_LARGE_EXPONENT_MASK = 0x1f;
constexpr int32_t NTV_LARGE_EXPONENT_BIAS = 2;

/** The code of the fraction numerator/denominator (it may fall outside the fraction range). */
constexpr int32_t ntvFraction(int32_t numerator, int32_t denominator) {
    return ((numerator + NTV_FRACTION_NUMERATOR_BIAS) << NTV_FRACTION_NUMERATOR_SHIFT) | (denominator - 1);
}
constexpr int32_t ntvFractionNumerator(int32_t n) { return (n >> NTV_FRACTION_NUMERATOR_SHIFT) - NTV_FRACTION_NUMERATOR_BIAS; }
constexpr int32_t ntvFractionDenominator(int32_t n) { return (n & NTV_FRACTION_DENOMINATOR_MASK) + 1; }

/** The code of mantissa x 10^exponent (it may fall outside the large range). */
constexpr int32_t ntvLarge(int32_t mantissa, int32_t exponent) {
    return ((mantissa + NTV_LARGE_MANTISSA_BIAS) << NTV_LARGE_MANTISSA_SHIFT) | (exponent - NTV_LARGE_EXPONENT_BIAS);
}
constexpr int32_t ntvLargeMantissa(int32_t n) { return (n >> NTV_LARGE_MANTISSA_SHIFT) - NTV_LARGE_MANTISSA_BIAS; }
constexpr int32_t ntvLargeExponent(int32_t n) { return (n & NTV_LARGE_EXPONENT_MASK) + NTV_LARGE_EXPONENT_BIAS; }

/* ---- Property vectors ----------------------------------------------- */

/** The vectors trie value (16 bits): the index of the row's first word in propsVectors. */
constexpr Field ROW_OFFSET{0, 16};

/** Words of a vector row. */
constexpr int32_t VECTOR_COLUMNS = 3;

/* Word 0. */
constexpr Field SCRIPT{0, 8};
constexpr Field BLOCK{8, 9};
constexpr Field EAST_ASIAN_WIDTH{17, 3};
constexpr Field AGE{24, 8};
/* The two halves of the age byte. */
constexpr Field AGE_MAJOR{4, 4};
constexpr Field AGE_MINOR{0, 4};

/* Word 1: the bit of each binary property. */
enum BinaryBit {
    WHITE_SPACE,
    DASH,
    HYPHEN,
    QUOTATION_MARK,
    TERMINAL_PUNCTUATION,
    MATH,
    HEX_DIGIT,
    ASCII_HEX_DIGIT,
    ALPHABETIC,
    IDEOGRAPHIC,
    DIACRITIC,
    EXTENDER,
    NONCHARACTER_CODE_POINT,
    GRAPHEME_EXTEND,
    GRAPHEME_LINK,
    IDS_BINARY_OPERATOR,
    IDS_TRINARY_OPERATOR,
    RADICAL,
    UNIFIED_IDEOGRAPH,
    DEFAULT_IGNORABLE_CODE_POINT,
    DEPRECATED,
    LOGICAL_ORDER_EXCEPTION,
    XID_START,
    XID_CONTINUE,
    ID_START,
    ID_CONTINUE,
    GRAPHEME_BASE,
    S_TERM,
    VARIATION_SELECTOR,
    PATTERN_SYNTAX,
    PATTERN_WHITE_SPACE,
    BINARY_1_TOP
};

/* Word 2. */
constexpr Field DECOMPOSITION_TYPE{0, 5};
constexpr Field GRAPHEME_CLUSTER_BREAK{5, 5};
constexpr Field WORD_BREAK{10, 5};
constexpr Field SENTENCE_BREAK{15, 5};
constexpr Field LINE_BREAK{20, 6};

/* ---- indexes[] ------------------------------------------------------- */

enum {
    IX_PROPS_TRIE_UNITS = 0,    /* units of propsTrie_index (index and data) */
    IX_VECTORS_TRIE_UNITS = 1,  /* units of propsVectorsTrie_index */
    IX_VECTORS_WORDS = 2,       /* words of propsVectors */
    IX_VECTORS_COLUMNS = 3,     /* words of a row: VECTOR_COLUMNS */
    IX_MAX_VALUES_0 = 10,       /* highest values of word 0, packed as word 0 */
    IX_MAX_VALUES_2 = 11,       /* highest values of word 2, packed as word 2 */
    IX_TOP = 16
};

/* The layout is sound: fields of a word share no bit and stay inside it. */
static_assert(within(GENERAL_CATEGORY, GENERAL_VALUE_BITS) && within(NUMERIC_CODE, GENERAL_VALUE_BITS) &&
                  disjoint(GENERAL_CATEGORY, NUMERIC_CODE),
              "general trie value fields");
static_assert(within(AGE, 32) && disjoint(SCRIPT, BLOCK) && disjoint(SCRIPT, EAST_ASIAN_WIDTH) &&
                  disjoint(SCRIPT, AGE) && disjoint(BLOCK, EAST_ASIAN_WIDTH) && disjoint(BLOCK, AGE) &&
                  disjoint(EAST_ASIAN_WIDTH, AGE),
              "vector word 0 fields");
static_assert(within(AGE_MAJOR, AGE.width) && within(AGE_MINOR, AGE.width) && disjoint(AGE_MAJOR, AGE_MINOR),
              "age halves");
static_assert(BINARY_1_TOP <= 32, "vector word 1 bits");
static_assert(within(LINE_BREAK, 32) && disjoint(DECOMPOSITION_TYPE, GRAPHEME_CLUSTER_BREAK) &&
                  disjoint(GRAPHEME_CLUSTER_BREAK, WORD_BREAK) && disjoint(WORD_BREAK, SENTENCE_BREAK) &&
                  disjoint(SENTENCE_BREAK, LINE_BREAK) && DECOMPOSITION_TYPE.shift + DECOMPOSITION_TYPE.width <= GRAPHEME_CLUSTER_BREAK.shift &&
                  GRAPHEME_CLUSTER_BREAK.shift + GRAPHEME_CLUSTER_BREAK.width <= WORD_BREAK.shift &&
                  WORD_BREAK.shift + WORD_BREAK.width <= SENTENCE_BREAK.shift &&
                  SENTENCE_BREAK.shift + SENTENCE_BREAK.width <= LINE_BREAK.shift,
              "vector word 2 fields");
/* The numeric code ranges are in order and the last one fits the field. */
static_assert(NTV_NONE < NTV_DECIMAL_START && NTV_DECIMAL_START + 10 == NTV_DIGIT_START &&
                  NTV_DIGIT_START + 10 == NTV_NUMERIC_START && NTV_NUMERIC_START < NTV_FRACTION_START &&
                  NTV_FRACTION_START < NTV_LARGE_START && NTV_LARGE_START < NTV_RESERVED_START &&
                  NUMERIC_CODE.fits(NTV_RESERVED_START - 1),
              "numeric code ranges");
static_assert(ntvFraction(-1, 1) == NTV_FRACTION_START && ntvFractionNumerator(ntvFraction(17, 16)) == 17 &&
                  ntvFractionDenominator(ntvFraction(17, 16)) == 16 && ntvFraction(17, 16) < NTV_LARGE_START,
              "fraction codes");
static_assert(ntvLarge(1, 2) == NTV_LARGE_START && ntvLargeMantissa(ntvLarge(9, 33)) == 9 &&
                  ntvLargeExponent(ntvLarge(9, 33)) == 33 && ntvLarge(9, 33) < NTV_RESERVED_START,
              "large number codes");
static_assert(IX_MAX_VALUES_2 < IX_TOP, "indexes");

}  // namespace uprops_layout

#endif /* QEL_PROPS_UPROPS_LAYOUT_H */
