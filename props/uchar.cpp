/*
 * General character properties from the built-in tables generated from the
 * Unicode Character Database 5.2.0 (props/generated/uchar_props_data.h).
 *
 * Every query is one lookup in a constant, frozen 16-bit UTrie2: propsTrie
 * for the general category and the numeric code, or propsVectorsTrie
 * followed by one read of the code point's row in propsVectors. The general
 * category, Alphabetic and the script, the most asked, also have a flat
 * two-stage table (propsFastIndex/propsFastData) that needs no plane tests.
 * Nothing is loaded, allocated or locked.
 */
#include "props/uprops.h"

#include "props/utrie2.h"
#include "qel/uchar.h"
#include "qel/uscript.h"

#include "props/generated/uchar_props_data.h"

namespace {

/*
 * The general trie value of c; values outside 0..0x10FFFF read the error
 * value 0 (Cn). The trie's first test (c < U+D800) already serves ASCII with
 * one index read; a separate ASCII branch measured slower on mixed text,
 * where it is mispredicted at every change of script.
 */
inline uint32_t getProps(UChar32 c) { return UTRIE2_GET16(&propsTrie, c); }

/*
 * The fast-stage value of c: the general category in bits 0..4, Alphabetic
 * in bit 5 and the script in bits 8..15. One range test and two dependent reads, the same for
 * every plane, so text that changes between BMP and supplementary letters
 * pays no mispredicted plane test. Values outside 0..0x10FFFF read 0 (Cn,
 * Common), the error value of the tries.
 */
inline uint32_t getFast(UChar32 c) {
    const uint32_t u = static_cast<uint32_t>(c);
    if (u > 0x10ffff) {
        return 0;
    }
    return propsFastData[propsFastIndex[u >> propsFastShift] + (u & ((1u << propsFastShift) - 1))];
}

inline uint32_t getCategory(UChar32 c) { return getFast(c) & UPROPS_CATEGORY_MASK; }

}  // namespace

/*
 * The lookups that read the fast stage (the category, the class tests,
 * Alphabetic, the script) start on a 64-byte boundary. The common path of
 * most is 40-55 bytes, so it then lies in one cache line and one
 * instruction-fetch block; placed anywhere, a call per code point ran up to
 * a third slower whenever the path crossed a line (measured on x86-64, the
 * same code at different addresses).
 */
#if defined(__GNUC__)
#define QEL_FAST_LOOKUP __attribute__((aligned(64)))
#else
#define QEL_FAST_LOOKUP
#endif

namespace {

/* Whether the category of c is in mask. */
inline UBool inMask(UChar32 c, uint32_t mask) { return static_cast<UBool>((mask >> getCategory(c)) & 1); }

inline uint32_t getVectorWord(UChar32 c, int32_t column) {
    return propsVectors[UTRIE2_GET16(&propsVectorsTrie, c) + column];
}

inline int32_t getNumericCode(UChar32 c) {
    return static_cast<int32_t>(getProps(c) >> UPROPS_NUMERIC_TYPE_VALUE_SHIFT);
}

/* The white space controls that Java and POSIX add to the separators. */
inline bool isInlineWhiteSpaceControl(UChar32 c) {
    return (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x1f) || c == 0x85;
}

}  // namespace

/* ------------------------------------------------------------------ */
/* Class tests                                                         */
/* ------------------------------------------------------------------ */

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_islower(UChar32 c) { return getCategory(c) == U_LOWERCASE_LETTER; }
U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isupper(UChar32 c) { return getCategory(c) == U_UPPERCASE_LETTER; }
U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_istitle(UChar32 c) { return getCategory(c) == U_TITLECASE_LETTER; }
U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isdigit(UChar32 c) { return getCategory(c) == U_DECIMAL_DIGIT_NUMBER; }

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isxdigit(UChar32 c) {
    /* ASCII and fullwidth A..F/a..f: the fullwidth forms are U+FF21.., U+FF41.. */
    if ((c <= 0x66 && c >= 0x41 && (c <= 0x46 || c >= 0x61)) ||
        (c >= 0xff21 && c <= 0xff46 && (c <= 0xff26 || c >= 0xff41))) {
        return TRUE;
    }
    return getCategory(c) == U_DECIMAL_DIGIT_NUMBER;
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isalpha(UChar32 c) { return inMask(c, U_GC_L_MASK); }
U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isalnum(UChar32 c) { return inMask(c, U_GC_L_MASK | U_GC_ND_MASK); }
U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isdefined(UChar32 c) { return getCategory(c) != U_UNASSIGNED; }

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isbase(UChar32 c) {
    return inMask(c, U_GC_L_MASK | U_GC_N_MASK | U_GC_MC_MASK | U_GC_ME_MASK);
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_iscntrl(UChar32 c) {
    return inMask(c, U_GC_CC_MASK | U_GC_CF_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK);
}

U_CAPI UBool U_EXPORT2 u_isISOControl(UChar32 c) {
    return static_cast<uint32_t>(c) <= 0x9f && (c <= 0x1f || c >= 0x7f);
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isspace(UChar32 c) {
    return inMask(c, U_GC_Z_MASK) || isInlineWhiteSpaceControl(c);
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isJavaSpaceChar(UChar32 c) { return inMask(c, U_GC_Z_MASK); }

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isWhitespace(UChar32 c) {
    /* Java excludes the no-break spaces from white space. */
    return (inMask(c, U_GC_Z_MASK) && c != 0xa0 && c != 0x2007 && c != 0x202f) ||
           isInlineWhiteSpaceControl(c);
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isblank(UChar32 c) {
    if (static_cast<uint32_t>(c) <= 0x9f) {
        return c == 0x09 || c == 0x20;
    }
    return getCategory(c) == U_SPACE_SEPARATOR;
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isprint(UChar32 c) {
    return !inMask(c, U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CO_MASK | U_GC_CN_MASK);
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isgraph(UChar32 c) {
    return !inMask(c, U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CN_MASK | U_GC_Z_MASK);
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_ispunct(UChar32 c) { return inMask(c, U_GC_P_MASK); }

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isIDStart(UChar32 c) { return inMask(c, U_GC_L_MASK | U_GC_NL_MASK); }

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isIDIgnorable(UChar32 c) {
    if (static_cast<uint32_t>(c) <= 0x9f) {
        return u_isISOControl(c) && !isInlineWhiteSpaceControl(c);
    }
    return getCategory(c) == U_FORMAT_CHAR;
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isIDPart(UChar32 c) {
    return inMask(c, U_GC_L_MASK | U_GC_NL_MASK | U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ND_MASK |
                         U_GC_PC_MASK) ||
           u_isIDIgnorable(c);
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isJavaIDStart(UChar32 c) {
    return inMask(c, U_GC_L_MASK | U_GC_NL_MASK | U_GC_SC_MASK | U_GC_PC_MASK);
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isJavaIDPart(UChar32 c) {
    return inMask(c, U_GC_L_MASK | U_GC_NL_MASK | U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ND_MASK |
                         U_GC_SC_MASK | U_GC_PC_MASK) ||
           u_isIDIgnorable(c);
}

U_CAPI UBool U_EXPORT2 QEL_FAST_LOOKUP u_isUAlphabetic(UChar32 c) {
    return static_cast<UBool>((getFast(c) >> 5) & 1);
}

U_CAPI UBool U_EXPORT2 u_isUWhiteSpace(UChar32 c) {
    return static_cast<UBool>((getVectorWord(c, 1) >> UPROPS_WHITE_SPACE) & 1);
}

U_CFUNC UBool u_isalnumPOSIX(UChar32 c) { return u_isUAlphabetic(c) || u_isdigit(c); }

U_CFUNC UBool u_isgraphPOSIX(UChar32 c) {
    return !inMask(c, U_GC_CC_MASK | U_GC_CS_MASK | U_GC_CN_MASK | U_GC_Z_MASK);
}

U_CFUNC UBool u_isprintPOSIX(UChar32 c) {
    return getCategory(c) == U_SPACE_SEPARATOR || u_isgraphPOSIX(c);
}

/* ------------------------------------------------------------------ */
/* Values                                                              */
/* ------------------------------------------------------------------ */

U_CAPI int8_t U_EXPORT2 QEL_FAST_LOOKUP u_charType(UChar32 c) { return static_cast<int8_t>(getCategory(c)); }

namespace {

struct EnumTypeContext {
    UCharEnumTypeRange *enumRange;
    const void *context;
};

uint32_t categoryOfValue(const void * /*context*/, uint32_t value) { return value & UPROPS_CATEGORY_MASK; }

UBool reportTypeRange(const void *context, UChar32 start, UChar32 end, uint32_t value) {
    const EnumTypeContext *ctx = static_cast<const EnumTypeContext *>(context);
    return ctx->enumRange(ctx->context, start, end + 1, static_cast<UCharCategory>(value));
}

}  // namespace

U_CAPI void U_EXPORT2 u_enumCharTypes(UCharEnumTypeRange *enumRange, const void *context) {
    if (enumRange == nullptr) {
        return;
    }
    EnumTypeContext ctx = {enumRange, context};
    utrie2_enum(&propsTrie, categoryOfValue, reportTypeRange, &ctx);
}

U_CAPI int32_t U_EXPORT2 u_charDigitValue(UChar32 c) {
    int32_t n = getNumericCode(c) - UPROPS_NTV_DECIMAL_START;
    return n >= 0 && n <= 9 ? n : -1;
}

U_CAPI double U_EXPORT2 u_getNumericValue(UChar32 c) {
    int32_t n = getNumericCode(c);
    if (n == UPROPS_NTV_NONE) {
        return U_NO_NUMERIC_VALUE;
    } else if (n < UPROPS_NTV_DIGIT_START) {
        return n - UPROPS_NTV_DECIMAL_START;
    } else if (n < UPROPS_NTV_NUMERIC_START) {
        return n - UPROPS_NTV_DIGIT_START;
    } else if (n < UPROPS_NTV_FRACTION_START) {
        return n - UPROPS_NTV_NUMERIC_START;
    } else if (n < UPROPS_NTV_LARGE_START) {
        int32_t numerator = uprops_layout::ntvFractionNumerator(n);
        int32_t denominator = uprops_layout::ntvFractionDenominator(n);
        return static_cast<double>(numerator) / denominator;
    } else if (n < UPROPS_NTV_RESERVED_START) {
        /* Multiplying by exact powers of ten keeps every value exact. */
        double value = uprops_layout::ntvLargeMantissa(n);
        int32_t exp = uprops_layout::ntvLargeExponent(n);
        while (exp >= 4) {
            value *= 10000.;
            exp -= 4;
        }
        switch (exp) {
        case 3:
            value *= 1000.;
            break;
        case 2:
            value *= 100.;
            break;
        case 1:
            value *= 10.;
            break;
        default:
            break;
        }
        return value;
    }
    return U_NO_NUMERIC_VALUE;
}

U_CAPI int32_t U_EXPORT2 u_digit(UChar32 c, int8_t radix) {
    if (radix < 2 || radix > 36) {
        return -1;
    }
    int32_t value = u_charDigitValue(c);
    if (value < 0) {
        /* Latin letters count 10..35, in ASCII and in their fullwidth forms. */
        if (c >= 0x61 && c <= 0x7a) {
            value = c - 0x57;
        } else if (c >= 0x41 && c <= 0x5a) {
            value = c - 0x37;
        } else if (c >= 0xff41 && c <= 0xff5a) {
            value = c - 0xff37;
        } else if (c >= 0xff21 && c <= 0xff3a) {
            value = c - 0xff17;
        }
    }
    return value < radix ? value : -1;
}

U_CAPI UChar32 U_EXPORT2 u_forDigit(int32_t digit, int8_t radix) {
    if (radix < 2 || radix > 36 || digit < 0 || digit >= radix) {
        return 0;
    }
    return digit < 10 ? 0x30 + digit : 0x61 - 10 + digit;
}

U_CAPI void U_EXPORT2 u_getUnicodeVersion(UVersionInfo versionArray) {
    if (versionArray != nullptr) {
        versionArray[0] = U_UNICODE_VERSION_MAJOR;
        versionArray[1] = U_UNICODE_VERSION_MINOR;
        versionArray[2] = 0;
        versionArray[3] = 0;
    }
}

U_CAPI void U_EXPORT2 u_charAge(UChar32 c, UVersionInfo versionArray) {
    if (versionArray != nullptr) {
        uint32_t age = uprops_layout::AGE.get(getVectorWord(c, 0));
        versionArray[0] = static_cast<uint8_t>(uprops_layout::AGE_MAJOR.get(age));
        versionArray[1] = static_cast<uint8_t>(uprops_layout::AGE_MINOR.get(age));
        versionArray[2] = versionArray[3] = 0;
    }
}

U_CAPI UScriptCode U_EXPORT2 QEL_FAST_LOOKUP uscript_getScript(UChar32 c, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return USCRIPT_INVALID_CODE;
    }
    if (static_cast<uint32_t>(c) > 0x10ffff) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return USCRIPT_INVALID_CODE;
    }
    return static_cast<UScriptCode>(getFast(c) >> 8);
}

U_CAPI UBlockCode U_EXPORT2 ublock_getCode(UChar32 c) {
    return static_cast<UBlockCode>((getVectorWord(c, 0) & UPROPS_BLOCK_MASK) >> UPROPS_BLOCK_SHIFT);
}

/* ------------------------------------------------------------------ */
/* Internal accessors                                                  */
/* ------------------------------------------------------------------ */

U_CAPI uint32_t U_EXPORT2 u_getUnicodeProperties(UChar32 c, int32_t column) {
    if (column == -1) {
        return getProps(c);
    }
    if (column < 0 || column >= propsVectorsColumns) {
        return 0;
    }
    return getVectorWord(c, column);
}

U_CFUNC int32_t uprv_getMaxValues(int32_t column) {
    switch (column) {
    case 0:
        return indexes[uprops_layout::IX_MAX_VALUES_0];
    case 2:
        return indexes[uprops_layout::IX_MAX_VALUES_2];
    default:
        return 0;
    }
}

U_CFUNC UBool uprv_haveProperties(UErrorCode *pErrorCode) {
    return pErrorCode != nullptr && U_SUCCESS(*pErrorCode);
}

/* ------------------------------------------------------------------ */
/* Property starts for building inclusion sets                         */
/* ------------------------------------------------------------------ */

namespace {

UBool addRangeStart(const void *context, UChar32 start, UChar32 /*end*/, uint32_t /*value*/) {
    const USetAdder *sa = static_cast<const USetAdder *>(context);
    sa->add(sa->set, start);
    return TRUE;
}

}  // namespace

U_CFUNC void uchar_addPropertyStarts(const USetAdder *sa, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    utrie2_enum(&propsTrie, nullptr, addRangeStart, sa);

    /*
     * The class tests add hard-coded ranges to the categories: the white
     * space controls (u_isspace, u_isWhitespace, u_isIDIgnorable), the
     * no-break spaces u_isWhitespace excludes, the hex digit letters
     * (u_isxdigit), the Latin letters of u_digit, and the boundaries that
     * the derived ignorable and identifier sets rely on.
     */
    static const UChar32 starts[] = {
        0x0009, 0x000A, 0x000E, 0x001C, 0x0020, 0x0085, 0x0086, 0x007F, 0x200A, 0x2010,
        0x206A, 0x2070, 0xFEFF, 0xFF00, 0x00A0, 0x00A1, 0x2007, 0x2008, 0x202F, 0x2030,
        0x0061, 0x007B, 0x0041, 0x005B, 0xFF41, 0xFF5B, 0xFF21, 0xFF3B, 0x0067, 0x0047,
        0xFF47, 0xFF27, 0x2060, 0xFFF0, 0xFFFC, 0xE0000, 0xE1000, 0x034F, 0x0350,
    };
    for (UChar32 c : starts) {
        sa->add(sa->set, c);
    }
}

U_CFUNC void upropsvec_addPropertyStarts(const USetAdder *sa, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    utrie2_enum(&propsVectorsTrie, nullptr, addRangeStart, sa);
}
