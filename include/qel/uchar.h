/*
 * qel: general character properties of every code point (Unicode 5.2):
 * general category and the character class tests built on it, numeric type
 * and value, age, block, East Asian width, decomposition type, the break
 * classes, and the numbers of all properties (UProperty) and of their values.
 *
 * Every query takes a code point (UChar32); values outside 0..0x10FFFF,
 * negative ones included, read as an unassigned code point. The data is
 * built into the library: no query loads data, allocates or locks.
 *
 * The value numberings are kept in props/defs/propvalues.h; the enums below
 * are checked against it when the library is built.
 */
#ifndef QEL_UCHAR_H
#define QEL_UCHAR_H

#include "qel/utypes.h"
#include "qel/uscript.h"

/** The version of the Unicode Character Database built into the library. */
#define U_UNICODE_VERSION_MAJOR 5
#define U_UNICODE_VERSION_MINOR 2


/** The mask of bit n: (uint32_t)1 << n. */
#define U_MASK(x) ((uint32_t)1 << (x))

/**
 * Result of u_getNumericValue for a code point that has no numeric value.
 */
#define U_NO_NUMERIC_VALUE ((double)-123456789.)

/* ------------------------------------------------------------------ */
/* Property numbers                                                    */
/* ------------------------------------------------------------------ */

/**
 * The number of a character property, as used by the generic property
 * functions (u_hasBinaryProperty, u_getIntPropertyValue, ...) and by the
 * property name functions.
 *
 * 0..56 are binary properties, 0x1000..0x1014 enumerated properties,
 * 0x2000 the general category mask, 0x3000 the numeric value, and
 * 0x4000..0x400C string and miscellaneous properties.
 */
typedef enum UProperty {
    UCHAR_ALPHABETIC = 0x0000,  /**< Alpha, Alphabetic */
    UCHAR_ASCII_HEX_DIGIT = 0x0001,  /**< AHex, ASCII_Hex_Digit */
    UCHAR_BIDI_CONTROL = 0x0002,  /**< Bidi_C, Bidi_Control */
    UCHAR_BIDI_MIRRORED = 0x0003,  /**< Bidi_M, Bidi_Mirrored */
    UCHAR_DASH = 0x0004,  /**< Dash */
    UCHAR_DEFAULT_IGNORABLE_CODE_POINT = 0x0005,  /**< DI, Default_Ignorable_Code_Point */
    UCHAR_DEPRECATED = 0x0006,  /**< Dep, Deprecated */
    UCHAR_DIACRITIC = 0x0007,  /**< Dia, Diacritic */
    UCHAR_EXTENDER = 0x0008,  /**< Ext, Extender */
    UCHAR_FULL_COMPOSITION_EXCLUSION = 0x0009,  /**< Comp_Ex, Full_Composition_Exclusion */
    UCHAR_GRAPHEME_BASE = 0x000A,  /**< Gr_Base, Grapheme_Base */
    UCHAR_GRAPHEME_EXTEND = 0x000B,  /**< Gr_Ext, Grapheme_Extend */
    UCHAR_GRAPHEME_LINK = 0x000C,  /**< Gr_Link, Grapheme_Link */
    UCHAR_HEX_DIGIT = 0x000D,  /**< Hex, Hex_Digit */
    UCHAR_HYPHEN = 0x000E,  /**< Hyphen */
    UCHAR_ID_CONTINUE = 0x000F,  /**< IDC, ID_Continue */
    UCHAR_ID_START = 0x0010,  /**< IDS, ID_Start */
    UCHAR_IDEOGRAPHIC = 0x0011,  /**< Ideo, Ideographic */
    UCHAR_IDS_BINARY_OPERATOR = 0x0012,  /**< IDSB, IDS_Binary_Operator */
    UCHAR_IDS_TRINARY_OPERATOR = 0x0013,  /**< IDST, IDS_Trinary_Operator */
    UCHAR_JOIN_CONTROL = 0x0014,  /**< Join_C, Join_Control */
    UCHAR_LOGICAL_ORDER_EXCEPTION = 0x0015,  /**< LOE, Logical_Order_Exception */
    UCHAR_LOWERCASE = 0x0016,  /**< Lower, Lowercase */
    UCHAR_MATH = 0x0017,  /**< Math */
    UCHAR_NONCHARACTER_CODE_POINT = 0x0018,  /**< NChar, Noncharacter_Code_Point */
    UCHAR_QUOTATION_MARK = 0x0019,  /**< QMark, Quotation_Mark */
    UCHAR_RADICAL = 0x001A,  /**< Radical */
    UCHAR_SOFT_DOTTED = 0x001B,  /**< SD, Soft_Dotted */
    UCHAR_TERMINAL_PUNCTUATION = 0x001C,  /**< Term, Terminal_Punctuation */
    UCHAR_UNIFIED_IDEOGRAPH = 0x001D,  /**< UIdeo, Unified_Ideograph */
    UCHAR_UPPERCASE = 0x001E,  /**< Upper, Uppercase */
    UCHAR_WHITE_SPACE = 0x001F,  /**< WSpace, White_Space */
    UCHAR_XID_CONTINUE = 0x0020,  /**< XIDC, XID_Continue */
    UCHAR_XID_START = 0x0021,  /**< XIDS, XID_Start */
    UCHAR_CASE_SENSITIVE = 0x0022,  /**< Sensitive, Case_Sensitive */
    UCHAR_S_TERM = 0x0023,  /**< STerm */
    UCHAR_VARIATION_SELECTOR = 0x0024,  /**< VS, Variation_Selector */
    UCHAR_NFD_INERT = 0x0025,  /**< nfdinert, NFD_Inert */
    UCHAR_NFKD_INERT = 0x0026,  /**< nfkdinert, NFKD_Inert */
    UCHAR_NFC_INERT = 0x0027,  /**< nfcinert, NFC_Inert */
    UCHAR_NFKC_INERT = 0x0028,  /**< nfkcinert, NFKC_Inert */
    UCHAR_SEGMENT_STARTER = 0x0029,  /**< segstart, Segment_Starter */
    UCHAR_PATTERN_SYNTAX = 0x002A,  /**< Pat_Syn, Pattern_Syntax */
    UCHAR_PATTERN_WHITE_SPACE = 0x002B,  /**< Pat_WS, Pattern_White_Space */
    UCHAR_POSIX_ALNUM = 0x002C,  /**< alnum */
    UCHAR_POSIX_BLANK = 0x002D,  /**< blank */
    UCHAR_POSIX_GRAPH = 0x002E,  /**< graph */
    UCHAR_POSIX_PRINT = 0x002F,  /**< print */
    UCHAR_POSIX_XDIGIT = 0x0030,  /**< xdigit */
    UCHAR_CASED = 0x0031,  /**< Cased */
    UCHAR_CASE_IGNORABLE = 0x0032,  /**< CI, Case_Ignorable */
    UCHAR_CHANGES_WHEN_LOWERCASED = 0x0033,  /**< CWL, Changes_When_Lowercased */
    UCHAR_CHANGES_WHEN_UPPERCASED = 0x0034,  /**< CWU, Changes_When_Uppercased */
    UCHAR_CHANGES_WHEN_TITLECASED = 0x0035,  /**< CWT, Changes_When_Titlecased */
    UCHAR_CHANGES_WHEN_CASEFOLDED = 0x0036,  /**< CWCF, Changes_When_Casefolded */
    UCHAR_CHANGES_WHEN_CASEMAPPED = 0x0037,  /**< CWCM, Changes_When_Casemapped */
    UCHAR_CHANGES_WHEN_NFKC_CASEFOLDED = 0x0038,  /**< CWKCF, Changes_When_NFKC_Casefolded */
    UCHAR_BIDI_CLASS = 0x1000,  /**< bc, Bidi_Class */
    UCHAR_BLOCK = 0x1001,  /**< blk, Block */
    UCHAR_CANONICAL_COMBINING_CLASS = 0x1002,  /**< ccc, Canonical_Combining_Class */
    UCHAR_DECOMPOSITION_TYPE = 0x1003,  /**< dt, Decomposition_Type */
    UCHAR_EAST_ASIAN_WIDTH = 0x1004,  /**< ea, East_Asian_Width */
    UCHAR_GENERAL_CATEGORY = 0x1005,  /**< gc, General_Category */
    UCHAR_JOINING_GROUP = 0x1006,  /**< jg, Joining_Group */
    UCHAR_JOINING_TYPE = 0x1007,  /**< jt, Joining_Type */
    UCHAR_LINE_BREAK = 0x1008,  /**< lb, Line_Break */
    UCHAR_NUMERIC_TYPE = 0x1009,  /**< nt, Numeric_Type */
    UCHAR_SCRIPT = 0x100A,  /**< sc, Script */
    UCHAR_HANGUL_SYLLABLE_TYPE = 0x100B,  /**< hst, Hangul_Syllable_Type */
    UCHAR_NFD_QUICK_CHECK = 0x100C,  /**< NFD_QC, NFD_Quick_Check */
    UCHAR_NFKD_QUICK_CHECK = 0x100D,  /**< NFKD_QC, NFKD_Quick_Check */
    UCHAR_NFC_QUICK_CHECK = 0x100E,  /**< NFC_QC, NFC_Quick_Check */
    UCHAR_NFKC_QUICK_CHECK = 0x100F,  /**< NFKC_QC, NFKC_Quick_Check */
    UCHAR_LEAD_CANONICAL_COMBINING_CLASS = 0x1010,  /**< lccc, Lead_Canonical_Combining_Class */
    UCHAR_TRAIL_CANONICAL_COMBINING_CLASS = 0x1011,  /**< tccc, Trail_Canonical_Combining_Class */
    UCHAR_GRAPHEME_CLUSTER_BREAK = 0x1012,  /**< GCB, Grapheme_Cluster_Break */
    UCHAR_SENTENCE_BREAK = 0x1013,  /**< SB, Sentence_Break */
    UCHAR_WORD_BREAK = 0x1014,  /**< WB, Word_Break */
    UCHAR_GENERAL_CATEGORY_MASK = 0x2000,  /**< gcm, General_Category_Mask */
    UCHAR_NUMERIC_VALUE = 0x3000,  /**< nv, Numeric_Value */
    UCHAR_AGE = 0x4000,  /**< age, Age */
    UCHAR_BIDI_MIRRORING_GLYPH = 0x4001,  /**< bmg, Bidi_Mirroring_Glyph */
    UCHAR_CASE_FOLDING = 0x4002,  /**< cf, Case_Folding */
    UCHAR_ISO_COMMENT = 0x4003,  /**< isc, ISO_Comment */
    UCHAR_LOWERCASE_MAPPING = 0x4004,  /**< lc, Lowercase_Mapping */
    UCHAR_NAME = 0x4005,  /**< na, Name */
    UCHAR_SIMPLE_CASE_FOLDING = 0x4006,  /**< scf, Simple_Case_Folding */
    UCHAR_SIMPLE_LOWERCASE_MAPPING = 0x4007,  /**< slc, Simple_Lowercase_Mapping */
    UCHAR_SIMPLE_TITLECASE_MAPPING = 0x4008,  /**< stc, Simple_Titlecase_Mapping */
    UCHAR_SIMPLE_UPPERCASE_MAPPING = 0x4009,  /**< suc, Simple_Uppercase_Mapping */
    UCHAR_TITLECASE_MAPPING = 0x400A,  /**< tc, Titlecase_Mapping */
    UCHAR_UNICODE_1_NAME = 0x400B,  /**< na1, Unicode_1_Name */
    UCHAR_UPPERCASE_MAPPING = 0x400C,  /**< uc, Uppercase_Mapping */

    UCHAR_BINARY_START = UCHAR_ALPHABETIC,
    UCHAR_BINARY_LIMIT = 57,
    UCHAR_INT_START = UCHAR_BIDI_CLASS,
    UCHAR_INT_LIMIT = 0x1015,
    UCHAR_MASK_START = UCHAR_GENERAL_CATEGORY_MASK,
    UCHAR_MASK_LIMIT = 0x2001,
    UCHAR_DOUBLE_START = UCHAR_NUMERIC_VALUE,
    UCHAR_DOUBLE_LIMIT = 0x3001,
    UCHAR_STRING_START = UCHAR_AGE,
    UCHAR_STRING_LIMIT = 0x400D,
    /** No property: the result of a failed name lookup. */
    UCHAR_INVALID_CODE = -1
} UProperty;

/* ------------------------------------------------------------------ */
/* General category                                                    */
/* ------------------------------------------------------------------ */

/**
 * General_Category values, the results of u_charType. The short and long
 * property value names of the Unicode Character Database follow each value.
 */
typedef enum UCharCategory {
    U_UNASSIGNED = 0,  /**< Cn, Unassigned */
    U_UPPERCASE_LETTER = 1,  /**< Lu, Uppercase_Letter */
    U_LOWERCASE_LETTER = 2,  /**< Ll, Lowercase_Letter */
    U_TITLECASE_LETTER = 3,  /**< Lt, Titlecase_Letter */
    U_MODIFIER_LETTER = 4,  /**< Lm, Modifier_Letter */
    U_OTHER_LETTER = 5,  /**< Lo, Other_Letter */
    U_NON_SPACING_MARK = 6,  /**< Mn, Nonspacing_Mark */
    U_ENCLOSING_MARK = 7,  /**< Me, Enclosing_Mark */
    U_COMBINING_SPACING_MARK = 8,  /**< Mc, Spacing_Mark */
    U_DECIMAL_DIGIT_NUMBER = 9,  /**< Nd, Decimal_Number */
    U_LETTER_NUMBER = 10,  /**< Nl, Letter_Number */
    U_OTHER_NUMBER = 11,  /**< No, Other_Number */
    U_SPACE_SEPARATOR = 12,  /**< Zs, Space_Separator */
    U_LINE_SEPARATOR = 13,  /**< Zl, Line_Separator */
    U_PARAGRAPH_SEPARATOR = 14,  /**< Zp, Paragraph_Separator */
    U_CONTROL_CHAR = 15,  /**< Cc, Control */
    U_FORMAT_CHAR = 16,  /**< Cf, Format */
    U_PRIVATE_USE_CHAR = 17,  /**< Co, Private_Use */
    U_SURROGATE = 18,  /**< Cs, Surrogate */
    U_DASH_PUNCTUATION = 19,  /**< Pd, Dash_Punctuation */
    U_START_PUNCTUATION = 20,  /**< Ps, Open_Punctuation */
    U_END_PUNCTUATION = 21,  /**< Pe, Close_Punctuation */
    U_CONNECTOR_PUNCTUATION = 22,  /**< Pc, Connector_Punctuation */
    U_OTHER_PUNCTUATION = 23,  /**< Po, Other_Punctuation */
    U_MATH_SYMBOL = 24,  /**< Sm, Math_Symbol */
    U_CURRENCY_SYMBOL = 25,  /**< Sc, Currency_Symbol */
    U_MODIFIER_SYMBOL = 26,  /**< Sk, Modifier_Symbol */
    U_OTHER_SYMBOL = 27,  /**< So, Other_Symbol */
    U_INITIAL_PUNCTUATION = 28,  /**< Pi, Initial_Punctuation */
    U_FINAL_PUNCTUATION = 29,  /**< Pf, Final_Punctuation */
    /** Same as U_UNASSIGNED: the category of code points with no character. */
    U_GENERAL_OTHER_TYPES = 0,
    /** One more than the largest category. */
    U_CHAR_CATEGORY_COUNT = 30
} UCharCategory;

/**
 * Masks of the general categories (U_GC_XX_MASK = U_MASK(category)) and of
 * their unions, for tests such as (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0.
 */
#define U_GC_CN_MASK U_MASK(U_GENERAL_OTHER_TYPES)
#define U_GC_LU_MASK U_MASK(U_UPPERCASE_LETTER)
#define U_GC_LL_MASK U_MASK(U_LOWERCASE_LETTER)
#define U_GC_LT_MASK U_MASK(U_TITLECASE_LETTER)
#define U_GC_LM_MASK U_MASK(U_MODIFIER_LETTER)
#define U_GC_LO_MASK U_MASK(U_OTHER_LETTER)
#define U_GC_MN_MASK U_MASK(U_NON_SPACING_MARK)
#define U_GC_ME_MASK U_MASK(U_ENCLOSING_MARK)
#define U_GC_MC_MASK U_MASK(U_COMBINING_SPACING_MARK)
#define U_GC_ND_MASK U_MASK(U_DECIMAL_DIGIT_NUMBER)
#define U_GC_NL_MASK U_MASK(U_LETTER_NUMBER)
#define U_GC_NO_MASK U_MASK(U_OTHER_NUMBER)
#define U_GC_ZS_MASK U_MASK(U_SPACE_SEPARATOR)
#define U_GC_ZL_MASK U_MASK(U_LINE_SEPARATOR)
#define U_GC_ZP_MASK U_MASK(U_PARAGRAPH_SEPARATOR)
#define U_GC_CC_MASK U_MASK(U_CONTROL_CHAR)
#define U_GC_CF_MASK U_MASK(U_FORMAT_CHAR)
#define U_GC_CO_MASK U_MASK(U_PRIVATE_USE_CHAR)
#define U_GC_CS_MASK U_MASK(U_SURROGATE)
#define U_GC_PD_MASK U_MASK(U_DASH_PUNCTUATION)
#define U_GC_PS_MASK U_MASK(U_START_PUNCTUATION)
#define U_GC_PE_MASK U_MASK(U_END_PUNCTUATION)
#define U_GC_PC_MASK U_MASK(U_CONNECTOR_PUNCTUATION)
#define U_GC_PO_MASK U_MASK(U_OTHER_PUNCTUATION)
#define U_GC_SM_MASK U_MASK(U_MATH_SYMBOL)
#define U_GC_SC_MASK U_MASK(U_CURRENCY_SYMBOL)
#define U_GC_SK_MASK U_MASK(U_MODIFIER_SYMBOL)
#define U_GC_SO_MASK U_MASK(U_OTHER_SYMBOL)
#define U_GC_PI_MASK U_MASK(U_INITIAL_PUNCTUATION)
#define U_GC_PF_MASK U_MASK(U_FINAL_PUNCTUATION)
#define U_GC_L_MASK (U_GC_LU_MASK | U_GC_LL_MASK | U_GC_LT_MASK | U_GC_LM_MASK | U_GC_LO_MASK)
#define U_GC_LC_MASK (U_GC_LU_MASK | U_GC_LL_MASK | U_GC_LT_MASK)
#define U_GC_M_MASK (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_MC_MASK)
#define U_GC_N_MASK (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)
#define U_GC_Z_MASK (U_GC_ZS_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK)
#define U_GC_C_MASK (U_GC_CN_MASK | U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CO_MASK | U_GC_CS_MASK)
#define U_GC_P_MASK (U_GC_PD_MASK | U_GC_PS_MASK | U_GC_PE_MASK | U_GC_PC_MASK | U_GC_PO_MASK | \
                     U_GC_PI_MASK | U_GC_PF_MASK)
#define U_GC_S_MASK (U_GC_SM_MASK | U_GC_SC_MASK | U_GC_SK_MASK | U_GC_SO_MASK)

/** The mask of the general category of c: U_MASK(u_charType(c)). */
#define U_GET_GC_MASK(c) U_MASK(u_charType(c))

/* ------------------------------------------------------------------ */
/* Values of the enumerated properties                                 */
/* ------------------------------------------------------------------ */

/** Bidi_Class values (UAX #9), the results of u_charDirection. */
typedef enum UCharDirection {
    U_LEFT_TO_RIGHT = 0,  /**< L, Left_To_Right */
    U_RIGHT_TO_LEFT = 1,  /**< R, Right_To_Left */
    U_EUROPEAN_NUMBER = 2,  /**< EN, European_Number */
    U_EUROPEAN_NUMBER_SEPARATOR = 3,  /**< ES, European_Separator */
    U_EUROPEAN_NUMBER_TERMINATOR = 4,  /**< ET, European_Terminator */
    U_ARABIC_NUMBER = 5,  /**< AN, Arabic_Number */
    U_COMMON_NUMBER_SEPARATOR = 6,  /**< CS, Common_Separator */
    U_BLOCK_SEPARATOR = 7,  /**< B, Paragraph_Separator */
    U_SEGMENT_SEPARATOR = 8,  /**< S, Segment_Separator */
    U_WHITE_SPACE_NEUTRAL = 9,  /**< WS, White_Space */
    U_OTHER_NEUTRAL = 10,  /**< ON, Other_Neutral */
    U_LEFT_TO_RIGHT_EMBEDDING = 11,  /**< LRE, Left_To_Right_Embedding */
    U_LEFT_TO_RIGHT_OVERRIDE = 12,  /**< LRO, Left_To_Right_Override */
    U_RIGHT_TO_LEFT_ARABIC = 13,  /**< AL, Arabic_Letter */
    U_RIGHT_TO_LEFT_EMBEDDING = 14,  /**< RLE, Right_To_Left_Embedding */
    U_RIGHT_TO_LEFT_OVERRIDE = 15,  /**< RLO, Right_To_Left_Override */
    U_POP_DIRECTIONAL_FORMAT = 16,  /**< PDF, Pop_Directional_Format */
    U_DIR_NON_SPACING_MARK = 17,  /**< NSM, Nonspacing_Mark */
    U_BOUNDARY_NEUTRAL = 18,  /**< BN, Boundary_Neutral */
    U_CHAR_DIRECTION_COUNT = 19
} UCharDirection;

/** Joining_Type values (ArabicShaping.txt). */
typedef enum UJoiningType {
    U_JT_NON_JOINING = 0,  /**< U, Non_Joining */
    U_JT_JOIN_CAUSING = 1,  /**< C, Join_Causing */
    U_JT_DUAL_JOINING = 2,  /**< D, Dual_Joining */
    U_JT_LEFT_JOINING = 3,  /**< L, Left_Joining */
    U_JT_RIGHT_JOINING = 4,  /**< R, Right_Joining */
    U_JT_TRANSPARENT = 5,  /**< T, Transparent */
    U_JT_COUNT = 6
} UJoiningType;

/** Joining_Group values (ArabicShaping.txt). */
typedef enum UJoiningGroup {
    U_JG_NO_JOINING_GROUP = 0,  /**< No_Joining_Group */
    U_JG_AIN = 1,  /**< Ain */
    U_JG_ALAPH = 2,  /**< Alaph */
    U_JG_ALEF = 3,  /**< Alef */
    U_JG_BEH = 4,  /**< Beh */
    U_JG_BETH = 5,  /**< Beth */
    U_JG_DAL = 6,  /**< Dal */
    U_JG_DALATH_RISH = 7,  /**< Dalath_Rish */
    U_JG_E = 8,  /**< E */
    U_JG_FEH = 9,  /**< Feh */
    U_JG_FINAL_SEMKATH = 10,  /**< Final_Semkath */
    U_JG_GAF = 11,  /**< Gaf */
    U_JG_GAMAL = 12,  /**< Gamal */
    U_JG_HAH = 13,  /**< Hah */
    U_JG_HAMZA_ON_HEH_GOAL = 14,  /**< Hamza_On_Heh_Goal */
    U_JG_HE = 15,  /**< He */
    U_JG_HEH = 16,  /**< Heh */
    U_JG_HEH_GOAL = 17,  /**< Heh_Goal */
    U_JG_HETH = 18,  /**< Heth */
    U_JG_KAF = 19,  /**< Kaf */
    U_JG_KAPH = 20,  /**< Kaph */
    U_JG_KNOTTED_HEH = 21,  /**< Knotted_Heh */
    U_JG_LAM = 22,  /**< Lam */
    U_JG_LAMADH = 23,  /**< Lamadh */
    U_JG_MEEM = 24,  /**< Meem */
    U_JG_MIM = 25,  /**< Mim */
    U_JG_NOON = 26,  /**< Noon */
    U_JG_NUN = 27,  /**< Nun */
    U_JG_PE = 28,  /**< Pe */
    U_JG_QAF = 29,  /**< Qaf */
    U_JG_QAPH = 30,  /**< Qaph */
    U_JG_REH = 31,  /**< Reh */
    U_JG_REVERSED_PE = 32,  /**< Reversed_Pe */
    U_JG_SAD = 33,  /**< Sad */
    U_JG_SADHE = 34,  /**< Sadhe */
    U_JG_SEEN = 35,  /**< Seen */
    U_JG_SEMKATH = 36,  /**< Semkath */
    U_JG_SHIN = 37,  /**< Shin */
    U_JG_SWASH_KAF = 38,  /**< Swash_Kaf */
    U_JG_SYRIAC_WAW = 39,  /**< Syriac_Waw */
    U_JG_TAH = 40,  /**< Tah */
    U_JG_TAW = 41,  /**< Taw */
    U_JG_TEH_MARBUTA = 42,  /**< Teh_Marbuta */
    U_JG_TETH = 43,  /**< Teth */
    U_JG_WAW = 44,  /**< Waw */
    U_JG_YEH = 45,  /**< Yeh */
    U_JG_YEH_BARREE = 46,  /**< Yeh_Barree */
    U_JG_YEH_WITH_TAIL = 47,  /**< Yeh_With_Tail */
    U_JG_YUDH = 48,  /**< Yudh */
    U_JG_YUDH_HE = 49,  /**< Yudh_He */
    U_JG_ZAIN = 50,  /**< Zain */
    U_JG_FE = 51,  /**< Fe */
    U_JG_KHAPH = 52,  /**< Khaph */
    U_JG_ZHAIN = 53,  /**< Zhain */
    U_JG_BURUSHASKI_YEH_BARREE = 54,  /**< Burushaski_Yeh_Barree */
    U_JG_FARSI_YEH = 55,  /**< Farsi_Yeh */
    U_JG_NYA = 56,  /**< Nya */
    U_JG_COUNT = 57
} UJoiningGroup;

/** Block values: 0 for code points outside every block, then Blocks.txt order. */
typedef enum UBlockCode {
    UBLOCK_NO_BLOCK = 0,  /**< No_Block */
    UBLOCK_BASIC_LATIN = 1,  /**< Basic_Latin */
    UBLOCK_LATIN_1_SUPPLEMENT = 2,  /**< Latin_1_Supplement */
    UBLOCK_LATIN_EXTENDED_A = 3,  /**< Latin_Extended_A */
    UBLOCK_LATIN_EXTENDED_B = 4,  /**< Latin_Extended_B */
    UBLOCK_IPA_EXTENSIONS = 5,  /**< IPA_Extensions */
    UBLOCK_SPACING_MODIFIER_LETTERS = 6,  /**< Spacing_Modifier_Letters */
    UBLOCK_COMBINING_DIACRITICAL_MARKS = 7,  /**< Combining_Diacritical_Marks */
    UBLOCK_GREEK_AND_COPTIC = 8,  /**< Greek_And_Coptic */
    UBLOCK_CYRILLIC = 9,  /**< Cyrillic */
    UBLOCK_CYRILLIC_SUPPLEMENT = 10,  /**< Cyrillic_Supplement */
    UBLOCK_ARMENIAN = 11,  /**< Armenian */
    UBLOCK_HEBREW = 12,  /**< Hebrew */
    UBLOCK_ARABIC = 13,  /**< Arabic */
    UBLOCK_SYRIAC = 14,  /**< Syriac */
    UBLOCK_ARABIC_SUPPLEMENT = 15,  /**< Arabic_Supplement */
    UBLOCK_THAANA = 16,  /**< Thaana */
    UBLOCK_NKO = 17,  /**< NKo */
    UBLOCK_SAMARITAN = 18,  /**< Samaritan */
    UBLOCK_DEVANAGARI = 19,  /**< Devanagari */
    UBLOCK_BENGALI = 20,  /**< Bengali */
    UBLOCK_GURMUKHI = 21,  /**< Gurmukhi */
    UBLOCK_GUJARATI = 22,  /**< Gujarati */
    UBLOCK_ORIYA = 23,  /**< Oriya */
    UBLOCK_TAMIL = 24,  /**< Tamil */
    UBLOCK_TELUGU = 25,  /**< Telugu */
    UBLOCK_KANNADA = 26,  /**< Kannada */
    UBLOCK_MALAYALAM = 27,  /**< Malayalam */
    UBLOCK_SINHALA = 28,  /**< Sinhala */
    UBLOCK_THAI = 29,  /**< Thai */
    UBLOCK_LAO = 30,  /**< Lao */
    UBLOCK_TIBETAN = 31,  /**< Tibetan */
    UBLOCK_MYANMAR = 32,  /**< Myanmar */
    UBLOCK_GEORGIAN = 33,  /**< Georgian */
    UBLOCK_HANGUL_JAMO = 34,  /**< Hangul_Jamo */
    UBLOCK_ETHIOPIC = 35,  /**< Ethiopic */
    UBLOCK_ETHIOPIC_SUPPLEMENT = 36,  /**< Ethiopic_Supplement */
    UBLOCK_CHEROKEE = 37,  /**< Cherokee */
    UBLOCK_UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS = 38,  /**< Unified_Canadian_Aboriginal_Syllabics */
    UBLOCK_OGHAM = 39,  /**< Ogham */
    UBLOCK_RUNIC = 40,  /**< Runic */
    UBLOCK_TAGALOG = 41,  /**< Tagalog */
    UBLOCK_HANUNOO = 42,  /**< Hanunoo */
    UBLOCK_BUHID = 43,  /**< Buhid */
    UBLOCK_TAGBANWA = 44,  /**< Tagbanwa */
    UBLOCK_KHMER = 45,  /**< Khmer */
    UBLOCK_MONGOLIAN = 46,  /**< Mongolian */
    UBLOCK_UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS_EXTENDED = 47,  /**< Unified_Canadian_Aboriginal_Syllabics_Extended */
    UBLOCK_LIMBU = 48,  /**< Limbu */
    UBLOCK_TAI_LE = 49,  /**< Tai_Le */
    UBLOCK_NEW_TAI_LUE = 50,  /**< New_Tai_Lue */
    UBLOCK_KHMER_SYMBOLS = 51,  /**< Khmer_Symbols */
    UBLOCK_BUGINESE = 52,  /**< Buginese */
    UBLOCK_TAI_THAM = 53,  /**< Tai_Tham */
    UBLOCK_BALINESE = 54,  /**< Balinese */
    UBLOCK_SUNDANESE = 55,  /**< Sundanese */
    UBLOCK_LEPCHA = 56,  /**< Lepcha */
    UBLOCK_OL_CHIKI = 57,  /**< Ol_Chiki */
    UBLOCK_VEDIC_EXTENSIONS = 58,  /**< Vedic_Extensions */
    UBLOCK_PHONETIC_EXTENSIONS = 59,  /**< Phonetic_Extensions */
    UBLOCK_PHONETIC_EXTENSIONS_SUPPLEMENT = 60,  /**< Phonetic_Extensions_Supplement */
    UBLOCK_COMBINING_DIACRITICAL_MARKS_SUPPLEMENT = 61,  /**< Combining_Diacritical_Marks_Supplement */
    UBLOCK_LATIN_EXTENDED_ADDITIONAL = 62,  /**< Latin_Extended_Additional */
    UBLOCK_GREEK_EXTENDED = 63,  /**< Greek_Extended */
    UBLOCK_GENERAL_PUNCTUATION = 64,  /**< General_Punctuation */
    UBLOCK_SUPERSCRIPTS_AND_SUBSCRIPTS = 65,  /**< Superscripts_And_Subscripts */
    UBLOCK_CURRENCY_SYMBOLS = 66,  /**< Currency_Symbols */
    UBLOCK_COMBINING_DIACRITICAL_MARKS_FOR_SYMBOLS = 67,  /**< Combining_Diacritical_Marks_For_Symbols */
    UBLOCK_LETTERLIKE_SYMBOLS = 68,  /**< Letterlike_Symbols */
    UBLOCK_NUMBER_FORMS = 69,  /**< Number_Forms */
    UBLOCK_ARROWS = 70,  /**< Arrows */
    UBLOCK_MATHEMATICAL_OPERATORS = 71,  /**< Mathematical_Operators */
    UBLOCK_MISCELLANEOUS_TECHNICAL = 72,  /**< Miscellaneous_Technical */
    UBLOCK_CONTROL_PICTURES = 73,  /**< Control_Pictures */
    UBLOCK_OPTICAL_CHARACTER_RECOGNITION = 74,  /**< Optical_Character_Recognition */
    UBLOCK_ENCLOSED_ALPHANUMERICS = 75,  /**< Enclosed_Alphanumerics */
    UBLOCK_BOX_DRAWING = 76,  /**< Box_Drawing */
    UBLOCK_BLOCK_ELEMENTS = 77,  /**< Block_Elements */
    UBLOCK_GEOMETRIC_SHAPES = 78,  /**< Geometric_Shapes */
    UBLOCK_MISCELLANEOUS_SYMBOLS = 79,  /**< Miscellaneous_Symbols */
    UBLOCK_DINGBATS = 80,  /**< Dingbats */
    UBLOCK_MISCELLANEOUS_MATHEMATICAL_SYMBOLS_A = 81,  /**< Miscellaneous_Mathematical_Symbols_A */
    UBLOCK_SUPPLEMENTAL_ARROWS_A = 82,  /**< Supplemental_Arrows_A */
    UBLOCK_BRAILLE_PATTERNS = 83,  /**< Braille_Patterns */
    UBLOCK_SUPPLEMENTAL_ARROWS_B = 84,  /**< Supplemental_Arrows_B */
    UBLOCK_MISCELLANEOUS_MATHEMATICAL_SYMBOLS_B = 85,  /**< Miscellaneous_Mathematical_Symbols_B */
    UBLOCK_SUPPLEMENTAL_MATHEMATICAL_OPERATORS = 86,  /**< Supplemental_Mathematical_Operators */
    UBLOCK_MISCELLANEOUS_SYMBOLS_AND_ARROWS = 87,  /**< Miscellaneous_Symbols_And_Arrows */
    UBLOCK_GLAGOLITIC = 88,  /**< Glagolitic */
    UBLOCK_LATIN_EXTENDED_C = 89,  /**< Latin_Extended_C */
    UBLOCK_COPTIC = 90,  /**< Coptic */
    UBLOCK_GEORGIAN_SUPPLEMENT = 91,  /**< Georgian_Supplement */
    UBLOCK_TIFINAGH = 92,  /**< Tifinagh */
    UBLOCK_ETHIOPIC_EXTENDED = 93,  /**< Ethiopic_Extended */
    UBLOCK_CYRILLIC_EXTENDED_A = 94,  /**< Cyrillic_Extended_A */
    UBLOCK_SUPPLEMENTAL_PUNCTUATION = 95,  /**< Supplemental_Punctuation */
    UBLOCK_CJK_RADICALS_SUPPLEMENT = 96,  /**< CJK_Radicals_Supplement */
    UBLOCK_KANGXI_RADICALS = 97,  /**< Kangxi_Radicals */
    UBLOCK_IDEOGRAPHIC_DESCRIPTION_CHARACTERS = 98,  /**< Ideographic_Description_Characters */
    UBLOCK_CJK_SYMBOLS_AND_PUNCTUATION = 99,  /**< CJK_Symbols_And_Punctuation */
    UBLOCK_HIRAGANA = 100,  /**< Hiragana */
    UBLOCK_KATAKANA = 101,  /**< Katakana */
    UBLOCK_BOPOMOFO = 102,  /**< Bopomofo */
    UBLOCK_HANGUL_COMPATIBILITY_JAMO = 103,  /**< Hangul_Compatibility_Jamo */
    UBLOCK_KANBUN = 104,  /**< Kanbun */
    UBLOCK_BOPOMOFO_EXTENDED = 105,  /**< Bopomofo_Extended */
    UBLOCK_CJK_STROKES = 106,  /**< CJK_Strokes */
    UBLOCK_KATAKANA_PHONETIC_EXTENSIONS = 107,  /**< Katakana_Phonetic_Extensions */
    UBLOCK_ENCLOSED_CJK_LETTERS_AND_MONTHS = 108,  /**< Enclosed_CJK_Letters_And_Months */
    UBLOCK_CJK_COMPATIBILITY = 109,  /**< CJK_Compatibility */
    UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A = 110,  /**< CJK_Unified_Ideographs_Extension_A */
    UBLOCK_YIJING_HEXAGRAM_SYMBOLS = 111,  /**< Yijing_Hexagram_Symbols */
    UBLOCK_CJK_UNIFIED_IDEOGRAPHS = 112,  /**< CJK_Unified_Ideographs */
    UBLOCK_YI_SYLLABLES = 113,  /**< Yi_Syllables */
    UBLOCK_YI_RADICALS = 114,  /**< Yi_Radicals */
    UBLOCK_LISU = 115,  /**< Lisu */
    UBLOCK_VAI = 116,  /**< Vai */
    UBLOCK_CYRILLIC_EXTENDED_B = 117,  /**< Cyrillic_Extended_B */
    UBLOCK_BAMUM = 118,  /**< Bamum */
    UBLOCK_MODIFIER_TONE_LETTERS = 119,  /**< Modifier_Tone_Letters */
    UBLOCK_LATIN_EXTENDED_D = 120,  /**< Latin_Extended_D */
    UBLOCK_SYLOTI_NAGRI = 121,  /**< Syloti_Nagri */
    UBLOCK_COMMON_INDIC_NUMBER_FORMS = 122,  /**< Common_Indic_Number_Forms */
    UBLOCK_PHAGS_PA = 123,  /**< Phags_Pa */
    UBLOCK_SAURASHTRA = 124,  /**< Saurashtra */
    UBLOCK_DEVANAGARI_EXTENDED = 125,  /**< Devanagari_Extended */
    UBLOCK_KAYAH_LI = 126,  /**< Kayah_Li */
    UBLOCK_REJANG = 127,  /**< Rejang */
    UBLOCK_HANGUL_JAMO_EXTENDED_A = 128,  /**< Hangul_Jamo_Extended_A */
    UBLOCK_JAVANESE = 129,  /**< Javanese */
    UBLOCK_CHAM = 130,  /**< Cham */
    UBLOCK_MYANMAR_EXTENDED_A = 131,  /**< Myanmar_Extended_A */
    UBLOCK_TAI_VIET = 132,  /**< Tai_Viet */
    UBLOCK_MEETEI_MAYEK = 133,  /**< Meetei_Mayek */
    UBLOCK_HANGUL_SYLLABLES = 134,  /**< Hangul_Syllables */
    UBLOCK_HANGUL_JAMO_EXTENDED_B = 135,  /**< Hangul_Jamo_Extended_B */
    UBLOCK_HIGH_SURROGATES = 136,  /**< High_Surrogates */
    UBLOCK_HIGH_PRIVATE_USE_SURROGATES = 137,  /**< High_Private_Use_Surrogates */
    UBLOCK_LOW_SURROGATES = 138,  /**< Low_Surrogates */
    UBLOCK_PRIVATE_USE_AREA = 139,  /**< Private_Use_Area */
    UBLOCK_CJK_COMPATIBILITY_IDEOGRAPHS = 140,  /**< CJK_Compatibility_Ideographs */
    UBLOCK_ALPHABETIC_PRESENTATION_FORMS = 141,  /**< Alphabetic_Presentation_Forms */
    UBLOCK_ARABIC_PRESENTATION_FORMS_A = 142,  /**< Arabic_Presentation_Forms_A */
    UBLOCK_VARIATION_SELECTORS = 143,  /**< Variation_Selectors */
    UBLOCK_VERTICAL_FORMS = 144,  /**< Vertical_Forms */
    UBLOCK_COMBINING_HALF_MARKS = 145,  /**< Combining_Half_Marks */
    UBLOCK_CJK_COMPATIBILITY_FORMS = 146,  /**< CJK_Compatibility_Forms */
    UBLOCK_SMALL_FORM_VARIANTS = 147,  /**< Small_Form_Variants */
    UBLOCK_ARABIC_PRESENTATION_FORMS_B = 148,  /**< Arabic_Presentation_Forms_B */
    UBLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS = 149,  /**< Halfwidth_And_Fullwidth_Forms */
    UBLOCK_SPECIALS = 150,  /**< Specials */
    UBLOCK_LINEAR_B_SYLLABARY = 151,  /**< Linear_B_Syllabary */
    UBLOCK_LINEAR_B_IDEOGRAMS = 152,  /**< Linear_B_Ideograms */
    UBLOCK_AEGEAN_NUMBERS = 153,  /**< Aegean_Numbers */
    UBLOCK_ANCIENT_GREEK_NUMBERS = 154,  /**< Ancient_Greek_Numbers */
    UBLOCK_ANCIENT_SYMBOLS = 155,  /**< Ancient_Symbols */
    UBLOCK_PHAISTOS_DISC = 156,  /**< Phaistos_Disc */
    UBLOCK_LYCIAN = 157,  /**< Lycian */
    UBLOCK_CARIAN = 158,  /**< Carian */
    UBLOCK_OLD_ITALIC = 159,  /**< Old_Italic */
    UBLOCK_GOTHIC = 160,  /**< Gothic */
    UBLOCK_UGARITIC = 161,  /**< Ugaritic */
    UBLOCK_OLD_PERSIAN = 162,  /**< Old_Persian */
    UBLOCK_DESERET = 163,  /**< Deseret */
    UBLOCK_SHAVIAN = 164,  /**< Shavian */
    UBLOCK_OSMANYA = 165,  /**< Osmanya */
    UBLOCK_CYPRIOT_SYLLABARY = 166,  /**< Cypriot_Syllabary */
    UBLOCK_IMPERIAL_ARAMAIC = 167,  /**< Imperial_Aramaic */
    UBLOCK_PHOENICIAN = 168,  /**< Phoenician */
    UBLOCK_LYDIAN = 169,  /**< Lydian */
    UBLOCK_KHAROSHTHI = 170,  /**< Kharoshthi */
    UBLOCK_OLD_SOUTH_ARABIAN = 171,  /**< Old_South_Arabian */
    UBLOCK_AVESTAN = 172,  /**< Avestan */
    UBLOCK_INSCRIPTIONAL_PARTHIAN = 173,  /**< Inscriptional_Parthian */
    UBLOCK_INSCRIPTIONAL_PAHLAVI = 174,  /**< Inscriptional_Pahlavi */
    UBLOCK_OLD_TURKIC = 175,  /**< Old_Turkic */
    UBLOCK_RUMI_NUMERAL_SYMBOLS = 176,  /**< Rumi_Numeral_Symbols */
    UBLOCK_KAITHI = 177,  /**< Kaithi */
    UBLOCK_CUNEIFORM = 178,  /**< Cuneiform */
    UBLOCK_CUNEIFORM_NUMBERS_AND_PUNCTUATION = 179,  /**< Cuneiform_Numbers_And_Punctuation */
    UBLOCK_EGYPTIAN_HIEROGLYPHS = 180,  /**< Egyptian_Hieroglyphs */
    UBLOCK_BYZANTINE_MUSICAL_SYMBOLS = 181,  /**< Byzantine_Musical_Symbols */
    UBLOCK_MUSICAL_SYMBOLS = 182,  /**< Musical_Symbols */
    UBLOCK_ANCIENT_GREEK_MUSICAL_NOTATION = 183,  /**< Ancient_Greek_Musical_Notation */
    UBLOCK_TAI_XUAN_JING_SYMBOLS = 184,  /**< Tai_Xuan_Jing_Symbols */
    UBLOCK_COUNTING_ROD_NUMERALS = 185,  /**< Counting_Rod_Numerals */
    UBLOCK_MATHEMATICAL_ALPHANUMERIC_SYMBOLS = 186,  /**< Mathematical_Alphanumeric_Symbols */
    UBLOCK_MAHJONG_TILES = 187,  /**< Mahjong_Tiles */
    UBLOCK_DOMINO_TILES = 188,  /**< Domino_Tiles */
    UBLOCK_ENCLOSED_ALPHANUMERIC_SUPPLEMENT = 189,  /**< Enclosed_Alphanumeric_Supplement */
    UBLOCK_ENCLOSED_IDEOGRAPHIC_SUPPLEMENT = 190,  /**< Enclosed_Ideographic_Supplement */
    UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_B = 191,  /**< CJK_Unified_Ideographs_Extension_B */
    UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_C = 192,  /**< CJK_Unified_Ideographs_Extension_C */
    UBLOCK_CJK_COMPATIBILITY_IDEOGRAPHS_SUPPLEMENT = 193,  /**< CJK_Compatibility_Ideographs_Supplement */
    UBLOCK_TAGS = 194,  /**< Tags */
    UBLOCK_VARIATION_SELECTORS_SUPPLEMENT = 195,  /**< Variation_Selectors_Supplement */
    UBLOCK_SUPPLEMENTARY_PRIVATE_USE_AREA_A = 196,  /**< Supplementary_Private_Use_Area_A */
    UBLOCK_SUPPLEMENTARY_PRIVATE_USE_AREA_B = 197,  /**< Supplementary_Private_Use_Area_B */
    UBLOCK_COUNT = 198,
    /** No block: the result of a failed name lookup. */
    UBLOCK_INVALID_CODE = -1
} UBlockCode;

/** East_Asian_Width values (UAX #11). */
typedef enum UEastAsianWidth {
    U_EA_NEUTRAL = 0,  /**< N, Neutral */
    U_EA_AMBIGUOUS = 1,  /**< A, Ambiguous */
    U_EA_HALFWIDTH = 2,  /**< H, Halfwidth */
    U_EA_FULLWIDTH = 3,  /**< F, Fullwidth */
    U_EA_NARROW = 4,  /**< Na, Narrow */
    U_EA_WIDE = 5,  /**< W, Wide */
    U_EA_COUNT = 6
} UEastAsianWidth;

/** Decomposition_Type values. */
typedef enum UDecompositionType {
    U_DT_NONE = 0,  /**< None, none */
    U_DT_CANONICAL = 1,  /**< Can, Canonical */
    U_DT_COMPAT = 2,  /**< Com, Compat */
    U_DT_CIRCLE = 3,  /**< Enc, Circle */
    U_DT_FINAL = 4,  /**< Fin, Final */
    U_DT_FONT = 5,  /**< Font, font */
    U_DT_FRACTION = 6,  /**< Fra, Fraction */
    U_DT_INITIAL = 7,  /**< Init, Initial */
    U_DT_ISOLATED = 8,  /**< Iso, Isolated */
    U_DT_MEDIAL = 9,  /**< Med, Medial */
    U_DT_NARROW = 10,  /**< Nar, Narrow */
    U_DT_NOBREAK = 11,  /**< Nb, Nobreak */
    U_DT_SMALL = 12,  /**< Sml, Small */
    U_DT_SQUARE = 13,  /**< Sqr, Square */
    U_DT_SUB = 14,  /**< Sub, sub */
    U_DT_SUPER = 15,  /**< Sup, Super */
    U_DT_VERTICAL = 16,  /**< Vert, Vertical */
    U_DT_WIDE = 17,  /**< Wide, wide */
    U_DT_COUNT = 18
} UDecompositionType;

/** Line_Break values (UAX #14). */
typedef enum ULineBreak {
    U_LB_UNKNOWN = 0,  /**< XX, Unknown */
    U_LB_AMBIGUOUS = 1,  /**< AI, Ambiguous */
    U_LB_ALPHABETIC = 2,  /**< AL, Alphabetic */
    U_LB_BREAK_BOTH = 3,  /**< B2, Break_Both */
    U_LB_BREAK_AFTER = 4,  /**< BA, Break_After */
    U_LB_BREAK_BEFORE = 5,  /**< BB, Break_Before */
    U_LB_MANDATORY_BREAK = 6,  /**< BK, Mandatory_Break */
    U_LB_CONTINGENT_BREAK = 7,  /**< CB, Contingent_Break */
    U_LB_CLOSE_PUNCTUATION = 8,  /**< CL, Close_Punctuation */
    U_LB_COMBINING_MARK = 9,  /**< CM, Combining_Mark */
    U_LB_CARRIAGE_RETURN = 10,  /**< CR, Carriage_Return */
    U_LB_EXCLAMATION = 11,  /**< EX, Exclamation */
    U_LB_GLUE = 12,  /**< GL, Glue */
    U_LB_HYPHEN = 13,  /**< HY, Hyphen */
    U_LB_IDEOGRAPHIC = 14,  /**< ID, Ideographic */
    U_LB_INSEPARABLE = 15,  /**< IN, Inseparable */
    U_LB_INFIX_NUMERIC = 16,  /**< IS, Infix_Numeric */
    U_LB_LINE_FEED = 17,  /**< LF, Line_Feed */
    U_LB_NONSTARTER = 18,  /**< NS, Nonstarter */
    U_LB_NUMERIC = 19,  /**< NU, Numeric */
    U_LB_OPEN_PUNCTUATION = 20,  /**< OP, Open_Punctuation */
    U_LB_POSTFIX_NUMERIC = 21,  /**< PO, Postfix_Numeric */
    U_LB_PREFIX_NUMERIC = 22,  /**< PR, Prefix_Numeric */
    U_LB_QUOTATION = 23,  /**< QU, Quotation */
    U_LB_COMPLEX_CONTEXT = 24,  /**< SA, Complex_Context */
    U_LB_SURROGATE = 25,  /**< SG, Surrogate */
    U_LB_SPACE = 26,  /**< SP, Space */
    U_LB_BREAK_SYMBOLS = 27,  /**< SY, Break_Symbols */
    U_LB_ZWSPACE = 28,  /**< ZW, ZWSpace */
    U_LB_NEXT_LINE = 29,  /**< NL, Next_Line */
    U_LB_WORD_JOINER = 30,  /**< WJ, Word_Joiner */
    U_LB_H2 = 31,  /**< H2 */
    U_LB_H3 = 32,  /**< H3 */
    U_LB_JL = 33,  /**< JL */
    U_LB_JT = 34,  /**< JT */
    U_LB_JV = 35,  /**< JV */
    U_LB_CLOSE_PARENTHESIS = 36,  /**< CP, Close_Parenthesis */
    U_LB_COUNT = 37
} ULineBreak;

/** Grapheme_Cluster_Break values (UAX #29). */
typedef enum UGraphemeClusterBreak {
    U_GCB_OTHER = 0,  /**< XX, Other */
    U_GCB_CONTROL = 1,  /**< CN, Control */
    U_GCB_CR = 2,  /**< CR */
    U_GCB_EXTEND = 3,  /**< EX, Extend */
    U_GCB_L = 4,  /**< L */
    U_GCB_LF = 5,  /**< LF */
    U_GCB_LV = 6,  /**< LV */
    U_GCB_LVT = 7,  /**< LVT */
    U_GCB_T = 8,  /**< T */
    U_GCB_V = 9,  /**< V */
    U_GCB_SPACING_MARK = 10,  /**< SM, SpacingMark */
    U_GCB_PREPEND = 11,  /**< PP, Prepend */
    U_GCB_COUNT = 12
} UGraphemeClusterBreak;

/** Word_Break values (UAX #29). */
typedef enum UWordBreakValues {
    U_WB_OTHER = 0,  /**< XX, Other */
    U_WB_ALETTER = 1,  /**< LE, ALetter */
    U_WB_FORMAT = 2,  /**< FO, Format */
    U_WB_KATAKANA = 3,  /**< KA, Katakana */
    U_WB_MIDLETTER = 4,  /**< ML, MidLetter */
    U_WB_MIDNUM = 5,  /**< MN, MidNum */
    U_WB_NUMERIC = 6,  /**< NU, Numeric */
    U_WB_EXTENDNUMLET = 7,  /**< EX, ExtendNumLet */
    U_WB_CR = 8,  /**< CR */
    U_WB_EXTEND = 9,  /**< Extend */
    U_WB_LF = 10,  /**< LF */
    U_WB_MIDNUMLET = 11,  /**< MB, MidNumLet */
    U_WB_NEWLINE = 12,  /**< NL, Newline */
    U_WB_COUNT = 13
} UWordBreakValues;

/** Sentence_Break values (UAX #29). */
typedef enum USentenceBreak {
    U_SB_OTHER = 0,  /**< XX, Other */
    U_SB_ATERM = 1,  /**< AT, ATerm */
    U_SB_CLOSE = 2,  /**< CL, Close */
    U_SB_FORMAT = 3,  /**< FO, Format */
    U_SB_LOWER = 4,  /**< LO, Lower */
    U_SB_NUMERIC = 5,  /**< NU, Numeric */
    U_SB_OLETTER = 6,  /**< LE, OLetter */
    U_SB_SEP = 7,  /**< SE, Sep */
    U_SB_SP = 8,  /**< SP, Sp */
    U_SB_STERM = 9,  /**< ST, STerm */
    U_SB_UPPER = 10,  /**< UP, Upper */
    U_SB_CR = 11,  /**< CR */
    U_SB_EXTEND = 12,  /**< EX, Extend */
    U_SB_LF = 13,  /**< LF */
    U_SB_SCONTINUE = 14,  /**< SC, SContinue */
    U_SB_COUNT = 15
} USentenceBreak;

/** Numeric_Type values. */
typedef enum UNumericType {
    U_NT_NONE = 0,  /**< None */
    U_NT_DECIMAL = 1,  /**< De, Decimal */
    U_NT_DIGIT = 2,  /**< Di, Digit */
    U_NT_NUMERIC = 3,  /**< Nu, Numeric */
    U_NT_COUNT = 4
} UNumericType;

/** Hangul_Syllable_Type values. */
typedef enum UHangulSyllableType {
    U_HST_NOT_APPLICABLE = 0,  /**< NA, Not_Applicable */
    U_HST_LEADING_JAMO = 1,  /**< L, Leading_Jamo */
    U_HST_VOWEL_JAMO = 2,  /**< V, Vowel_Jamo */
    U_HST_TRAILING_JAMO = 3,  /**< T, Trailing_Jamo */
    U_HST_LV_SYLLABLE = 4,  /**< LV, LV_Syllable */
    U_HST_LVT_SYLLABLE = 5,  /**< LVT, LVT_Syllable */
    U_HST_COUNT = 6
} UHangulSyllableType;

/* ------------------------------------------------------------------ */
/* Character class tests                                               */
/* ------------------------------------------------------------------ */

/** True when c is a lowercase letter (general category Ll). */
U_CAPI UBool U_EXPORT2 u_islower(UChar32 c);
/** True when c is an uppercase letter (Lu). */
U_CAPI UBool U_EXPORT2 u_isupper(UChar32 c);
/** True when c is a titlecase letter (Lt). */
U_CAPI UBool U_EXPORT2 u_istitle(UChar32 c);
/** True when c is a decimal digit (Nd). */
U_CAPI UBool U_EXPORT2 u_isdigit(UChar32 c);
/**
 * True when c is a hexadecimal digit: a decimal digit (Nd), or one of the
 * letters A..F and a..f in ASCII or in their fullwidth forms (U+FF21..U+FF26,
 * U+FF41..U+FF46).
 */
U_CAPI UBool U_EXPORT2 u_isxdigit(UChar32 c);
/** True when c is a letter (Lu, Ll, Lt, Lm or Lo). */
U_CAPI UBool U_EXPORT2 u_isalpha(UChar32 c);
/** True when c is a letter or a decimal digit (L or Nd). */
U_CAPI UBool U_EXPORT2 u_isalnum(UChar32 c);
/** True when c is assigned to a character (any category but Cn). */
U_CAPI UBool U_EXPORT2 u_isdefined(UChar32 c);
/** True when c is a base character: a letter, a number, or a spacing or enclosing mark (L, N, Mc, Me). */
U_CAPI UBool U_EXPORT2 u_isbase(UChar32 c);
/** True when c is a control or format character or a line or paragraph separator (Cc, Cf, Zl, Zp). */
U_CAPI UBool U_EXPORT2 u_iscntrl(UChar32 c);
/** True when c is an ISO control code: U+0000..U+001F or U+007F..U+009F. */
U_CAPI UBool U_EXPORT2 u_isISOControl(UChar32 c);
/**
 * True when c is a space character: a space separator (Z: Zs, Zl, Zp) or one
 * of the controls U+0009..U+000D, U+001C..U+001F and U+0085.
 */
U_CAPI UBool U_EXPORT2 u_isspace(UChar32 c);
/** True when c is a separator (Zs, Zl, Zp), as Java's Character.isSpaceChar. */
U_CAPI UBool U_EXPORT2 u_isJavaSpaceChar(UChar32 c);
/**
 * True when c is white space as Java's Character.isWhitespace: a separator
 * other than the no-break spaces U+00A0, U+2007 and U+202F, or one of the
 * controls U+0009..U+000D, U+001C..U+001F and U+0085.
 */
U_CAPI UBool U_EXPORT2 u_isWhitespace(UChar32 c);
/**
 * True when c is a horizontal space ("blank" of POSIX): TAB or SPACE below
 * U+00A0, a space separator (Zs) above.
 */
U_CAPI UBool U_EXPORT2 u_isblank(UChar32 c);
/** True when c is printable: any category but Cc, Cf, Cs, Co and Cn. */
U_CAPI UBool U_EXPORT2 u_isprint(UChar32 c);
/** True when c is graphic: any category but Cc, Cf, Cs, Cn and the separators Z. */
U_CAPI UBool U_EXPORT2 u_isgraph(UChar32 c);
/** True when c is punctuation (Pd, Ps, Pe, Pc, Po, Pi, Pf). */
U_CAPI UBool U_EXPORT2 u_ispunct(UChar32 c);
/** True when c may start an identifier: a letter or a letter number (L, Nl). */
U_CAPI UBool U_EXPORT2 u_isIDStart(UChar32 c);
/**
 * True when c may continue an identifier: L, Nl, Mn, Mc, Nd, Pc, or a
 * character that u_isIDIgnorable accepts.
 */
U_CAPI UBool U_EXPORT2 u_isIDPart(UChar32 c);
/**
 * True when c is ignored within identifiers: the ISO controls other than the
 * white space controls U+0009..U+000D, U+001C..U+001F and U+0085, and every
 * format character (Cf) above U+009F.
 */
U_CAPI UBool U_EXPORT2 u_isIDIgnorable(UChar32 c);
/** True when c may start a Java identifier: L, Nl, Sc or Pc. */
U_CAPI UBool U_EXPORT2 u_isJavaIDStart(UChar32 c);
/**
 * True when c may continue a Java identifier: L, Nl, Mn, Mc, Nd, Sc, Pc, or
 * a character that u_isIDIgnorable accepts.
 */
U_CAPI UBool U_EXPORT2 u_isJavaIDPart(UChar32 c);
/** True when c has the Unicode property Alphabetic. */
U_CAPI UBool U_EXPORT2 u_isUAlphabetic(UChar32 c);
/** True when c has the Unicode property White_Space. */
U_CAPI UBool U_EXPORT2 u_isUWhiteSpace(UChar32 c);

/* ------------------------------------------------------------------ */
/* Property values                                                     */
/* ------------------------------------------------------------------ */

/** The general category of c (a UCharCategory value, 0..29). */
U_CAPI int8_t U_EXPORT2 u_charType(UChar32 c);

/**
 * The Bidi_Class of c (UAX #9) from the built-in bidi data; code points
 * outside 0..0x10FFFF are U_LEFT_TO_RIGHT.
 */
U_CAPI UCharDirection U_EXPORT2 u_charDirection(UChar32 c);

/** Whether c has the Bidi_Mirrored property. */
U_CAPI UBool U_EXPORT2 u_isMirrored(UChar32 c);

/**
 * The Bidi_Mirroring_Glyph of c (BidiMirroring.txt), or c itself when it has
 * none: u_charMirror(0x28) is 0x29.
 */
U_CAPI UChar32 U_EXPORT2 u_charMirror(UChar32 c);

/**
 * Called by u_enumCharTypes for each maximal range [start, limit) of code
 * points of one general category; returns false to stop the enumeration.
 */
typedef UBool UCharEnumTypeRange(const void *context, UChar32 start, UChar32 limit,
                                            UCharCategory type);

/**
 * Calls enumRange for every maximal range of code points with the same
 * general category, from U+0000 to U+10FFFF in order, until it returns
 * false. A null enumRange does nothing.
 */
U_CAPI void U_EXPORT2 u_enumCharTypes(UCharEnumTypeRange *enumRange, const void *context);

/**
 * The decimal digit value of c (0..9) when c is a decimal digit (Numeric_Type
 * Decimal), otherwise -1.
 */
U_CAPI int32_t U_EXPORT2 u_charDigitValue(UChar32 c);

/**
 * The numeric value of c (Numeric_Value), including fractions, large values
 * and the values of Han numerals; U_NO_NUMERIC_VALUE when c has none.
 */
U_CAPI double U_EXPORT2 u_getNumericValue(UChar32 c);

/**
 * The value of c as a digit in the given radix (2..36): the decimal digit
 * value, or 10..35 for the letters a..z and A..Z in ASCII and in their
 * fullwidth forms. -1 when radix is outside 2..36 or when the value is not
 * below radix.
 */
U_CAPI int32_t U_EXPORT2 u_digit(UChar32 c, int8_t radix);

/**
 * The character of digit in the given radix (2..36): '0'..'9' and then
 * 'a'..'z'. 0 when radix is outside 2..36 or digit outside 0..radix-1.
 */
U_CAPI UChar32 U_EXPORT2 u_forDigit(int32_t digit, int8_t radix);

/** Writes the version of the built-in Unicode data (5.2.0.0); a null pointer is ignored. */
U_CAPI void U_EXPORT2 u_getUnicodeVersion(UVersionInfo versionArray);

/**
 * Writes the Unicode version in which c was assigned (major, minor, 0, 0);
 * 0.0.0.0 for an unassigned code point. A null pointer is ignored.
 */
U_CAPI void U_EXPORT2 u_charAge(UChar32 c, UVersionInfo versionArray);

/* ------------------------------------------------------------------ */
/* Case                                                                */
/* ------------------------------------------------------------------ */

/** u_foldCase option: the default case folding (CaseFolding.txt C and S lines). */
#define U_FOLD_CASE_DEFAULT 0

/**
 * u_foldCase option: the Turkic folding of dotted and dotless I
 * (CaseFolding.txt T lines): U+0049 folds to U+0131 and U+0130 to U+0069.
 */
#define U_FOLD_CASE_EXCLUDE_SPECIAL_I 1

/**
 * The simple lowercase mapping of c (UnicodeData.txt field 13), or c when
 * it has none: u_tolower(0x41) is 0x61. Language rules and mappings to
 * more than one character are the string functions' (ustring.h).
 */
U_CAPI UChar32 U_EXPORT2 u_tolower(UChar32 c);

/** The simple uppercase mapping of c (UnicodeData.txt field 12), or c. */
U_CAPI UChar32 U_EXPORT2 u_toupper(UChar32 c);

/**
 * The simple titlecase mapping of c (UnicodeData.txt field 14, or field 12
 * when that is empty), or c: u_totitle(0x1C6) is 0x1C5.
 */
U_CAPI UChar32 U_EXPORT2 u_totitle(UChar32 c);

/**
 * The simple case folding of c (CaseFolding.txt C and S lines), or c.
 * options is U_FOLD_CASE_DEFAULT, or U_FOLD_CASE_EXCLUDE_SPECIAL_I for the
 * Turkic folding of I and U+0130 (any non-zero low 8 bits select it).
 */
U_CAPI UChar32 U_EXPORT2 u_foldCase(UChar32 c, uint32_t options);

/**
 * True when c has the Unicode property Lowercase (Ll or Other_Lowercase);
 * unlike u_islower, this includes for instance U+02B0 and U+2170.
 */
U_CAPI UBool U_EXPORT2 u_isULowercase(UChar32 c);

/** True when c has the Unicode property Uppercase (Lu or Other_Uppercase). */
U_CAPI UBool U_EXPORT2 u_isUUppercase(UChar32 c);

/** The block of c (a UBlockCode value); UBLOCK_NO_BLOCK outside every block. */
U_CAPI UBlockCode U_EXPORT2 ublock_getCode(UChar32 c);

/* ------------------------------------------------------------------ */
/* Character names (data item unames.qel)                              */
/* ------------------------------------------------------------------ */

/** Which name of a code point u_charName, u_charFromName and u_enumCharNames use. */
typedef enum CharNameChoice {
    /** The Unicode character name (UnicodeData.txt field 1). */
    CHAR_NAME_MODERN = 0,
    /** The Unicode 1.0 name (UnicodeData.txt field 10). */
    CHAR_NAME_UNICODE_1_0 = 1,
    /**
     * The modern name, else the Unicode 1.0 name, else an extended name
     * "<category-XXXX>" such as "<control-0009>"; never empty.
     */
    CHAR_NAME_EXTENDED = 2,
    /** The formal alias of NameAliases.txt (Unicode 5.2 section 4.8). */
    CHAR_NAME_ALIAS = 3,
    /** One more than the highest choice. */
    CHAR_NAME_CHOICE_COUNT = 4
} CharNameChoice;

/**
 * Called by u_enumCharNames for each code point with a non-empty name of
 * the requested choice: name is that name (length bytes, NUL-terminated).
 * Return false to end the enumeration.
 */
typedef UBool CharNameEnumFn(void *context, UChar32 code, CharNameChoice nameChoice, const char *name,
                             int32_t length);

/**
 * Writes the name of code point code of the given choice into buffer as an
 * invariant NUL-terminated string and returns its full length (0 when code
 * has no such name, or is outside 0..0x10FFFF). The buffer convention:
 * a NUL is appended when there is room; a name filling the buffer exactly
 * sets U_STRING_NOT_TERMINATED_WARNING, a longer one U_BUFFER_OVERFLOW_ERROR
 * (only the part that fits is written). A choice outside 0..3, a negative
 * bufferLength or a null buffer with a positive length: U_ILLEGAL_ARGUMENT_ERROR.
 * When the names data cannot be loaded, the load error is reported and 0
 * returned.
 */
U_CAPI int32_t U_EXPORT2 u_charName(UChar32 code, CharNameChoice nameChoice, char *buffer,
                                    int32_t bufferLength, UErrorCode *pErrorCode);

/**
 * Writes the ISO 10646 comment of code (UnicodeData.txt field 11) under
 * the conventions of u_charName. Unicode 5.2 has no such comments left,
 * so with the data of this version the result is always empty.
 */
U_CAPI int32_t U_EXPORT2 u_getISOComment(UChar32 c, char *dest, int32_t destCapacity,
                                         UErrorCode *pErrorCode);

/**
 * The code point whose name of the given choice is name, compared without
 * regard to the case of ASCII letters; for CHAR_NAME_EXTENDED also the
 * extended names "<category-XXXX>" (one to six hexadecimal digits, at most
 * 10FFFF, and the category must be the code point's). Returns 0xFFFF with
 * U_ILLEGAL_CHAR_FOUND when no code point has that name (or the name is
 * 120 characters or longer), U_ILLEGAL_ARGUMENT_ERROR for a choice outside
 * 0..3 or a null or empty name.
 */
U_CAPI UChar32 U_EXPORT2 u_charFromName(CharNameChoice nameChoice, const char *name,
                                        UErrorCode *pErrorCode);

/**
 * Calls fn for every code point in [start, limit) that has a non-empty
 * name of the given choice, in code point order, until fn returns false.
 * The limit is capped at 0x110000 and a negative start counts from 0.
 * A choice outside 0..3 or a null fn: U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI void U_EXPORT2 u_enumCharNames(UChar32 start, UChar32 limit, CharNameEnumFn *fn, void *context,
                                      CharNameChoice nameChoice, UErrorCode *pErrorCode);

/* ------------------------------------------------------------------ */
/* Property and value names (data item pnames.qel)                     */
/* ------------------------------------------------------------------ */

/**
 * Which name of a property or value u_getPropertyName and
 * u_getPropertyValueName return; 2 and above select the further aliases
 * (PropertyAliases.txt, PropertyValueAliases.txt) in the files' order.
 */
typedef enum UPropertyNameChoice {
    /** The short name ("gc", "Lu"). */
    U_SHORT_PROPERTY_NAME = 0,
    /** The long name ("General_Category", "Uppercase_Letter"). */
    U_LONG_PROPERTY_NAME = 1,
    /** One more than the choices every property has at most. */
    U_PROPERTY_NAME_CHOICE_COUNT = 2
} UPropertyNameChoice;

/**
 * The name of the given choice of a property ("gc", "General_Category"),
 * or null: no such property, no name of that kind (for instance no short
 * name), a negative choice or one beyond the property's names, or property
 * names data that cannot be loaded. The string stays valid until u_cleanup.
 */
U_CAPI const char *U_EXPORT2 u_getPropertyName(UProperty property, UPropertyNameChoice nameChoice);

/**
 * The property whose short name, long name or alias matches alias
 * loosely (case, spaces, '-', '_' and white space controls ignored, UAX #44
 * LM3): "General_Category", "general category" and " gc " all give
 * UCHAR_GENERAL_CATEGORY. UCHAR_INVALID_CODE for an unknown, empty or null
 * name, or when the data cannot be loaded.
 */
U_CAPI UProperty U_EXPORT2 u_getPropertyEnum(const char *alias);

/**
 * The name of the given choice of value of property, for instance
 * u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, U_UPPERCASE_LETTER,
 * U_SHORT_PROPERTY_NAME) is "Lu"; or null (a property without value names,
 * a value without a name, a choice it lacks, no data). The binary
 * properties have the values 0 ("N", "No", "F", "False") and 1; the
 * general category mask takes masks (U_GC_L_MASK is "L", "Letter").
 */
U_CAPI const char *U_EXPORT2 u_getPropertyValueName(UProperty property, int32_t value,
                                                    UPropertyNameChoice nameChoice);

/**
 * The value of property named alias (matched loosely as by
 * u_getPropertyEnum), or -1: a property without value names, an unknown,
 * empty or null name, or no data. Age values are versions and have no
 * names here.
 */
U_CAPI int32_t U_EXPORT2 u_getPropertyValueEnum(UProperty property, const char *alias);

#endif /* QEL_UCHAR_H */
