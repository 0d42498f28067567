// The generated general property tables say what they hold: their Unicode
// version agrees with the headers and u_getUnicodeVersion, the sizes they
// state agree with the arrays and the tries, and every row and maximum is of
// the shared layout (props/uprops_layout.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "props/uprops.h"
#include "props/uprops_layout.h"
#include "qel/uchar.h"
#include "qel/uscript.h"
#include "qel/uversion.h"

// The tables themselves, with internal linkage: this is the one other place
// that reads them directly.
#include "props/generated/uchar_props_data.h"

namespace {

namespace L = uprops_layout;

template <typename T, size_t N>
constexpr int32_t lengthOf(const T (&)[N]) {
    return static_cast<int32_t>(N);
}

// The stated sizes are the arrays' sizes; a stale or hand-edited file fails
// to compile here before any test runs.
static_assert(lengthOf(propsTrie_index) == propsTrie_indexLength, "propsTrie_index size");
static_assert(lengthOf(propsVectorsTrie_index) == propsVectorsTrie_indexLength, "propsVectorsTrie_index size");
static_assert(lengthOf(propsVectors) == countPropsVectors, "propsVectors size");
static_assert(lengthOf(indexes) == L::IX_TOP, "indexes size");
static_assert(propsVectorsColumns == L::VECTOR_COLUMNS, "row width");

TEST(UCharPropsData, UnicodeVersionAgreesWithTheHeaders) {
    EXPECT_EQ(propsDataUnicodeVersion[0], U_UNICODE_VERSION_MAJOR);
    EXPECT_EQ(propsDataUnicodeVersion[1], U_UNICODE_VERSION_MINOR);
    EXPECT_EQ(propsDataUnicodeVersion[3], 0);
    char text[16];
    snprintf(text, sizeof text, "%d.%d", propsDataUnicodeVersion[0], propsDataUnicodeVersion[1]);
    EXPECT_STREQ(text, U_UNICODE_VERSION);
    UVersionInfo v;
    u_getUnicodeVersion(v);
    EXPECT_EQ(v[0], propsDataUnicodeVersion[0]);
    EXPECT_EQ(v[1], propsDataUnicodeVersion[1]);
    // No character is younger than the data.
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        UVersionInfo age;
        u_charAge(c, age);
        if (age[0] > v[0] || (age[0] == v[0] && age[1] > v[1])) {
            ADD_FAILURE() << std::hex << "U+" << c << " is of Unicode " << int(age[0]) << "." << int(age[1]);
            break;
        }
    }
}

TEST(UCharPropsData, StatedSizesAgreeWithTheTriesAndIndexes) {
    EXPECT_EQ(propsTrie.indexCount + propsTrie.valueCount, propsTrie_indexLength);
    EXPECT_EQ(propsVectorsTrie.indexCount + propsVectorsTrie.valueCount, propsVectorsTrie_indexLength);
    EXPECT_EQ(indexes[L::IX_PROPS_TRIE_UNITS], propsTrie_indexLength);
    EXPECT_EQ(indexes[L::IX_VECTORS_TRIE_UNITS], propsVectorsTrie_indexLength);
    EXPECT_EQ(indexes[L::IX_VECTORS_WORDS], countPropsVectors);
    EXPECT_EQ(indexes[L::IX_VECTORS_COLUMNS], L::VECTOR_COLUMNS);
    EXPECT_EQ(countPropsVectors % L::VECTOR_COLUMNS, 0);
}

TEST(UCharPropsData, MaximaAreThoseOfThePublicEnumsAndBoundEveryRow) {
    const uint32_t max0 = static_cast<uint32_t>(indexes[L::IX_MAX_VALUES_0]);
    const uint32_t max2 = static_cast<uint32_t>(indexes[L::IX_MAX_VALUES_2]);
    EXPECT_EQ(static_cast<int32_t>(max0), uprv_getMaxValues(0));
    EXPECT_EQ(static_cast<int32_t>(max2), uprv_getMaxValues(2));
    const struct {
        const char *name;
        L::Field field;
        uint32_t word;
        int32_t publicMax;
    } fields[] = {
        {"script", L::SCRIPT, max0, USCRIPT_CODE_LIMIT - 1},
        {"block", L::BLOCK, max0, UBLOCK_COUNT - 1},
        {"East Asian width", L::EAST_ASIAN_WIDTH, max0, U_EA_COUNT - 1},
        {"decomposition type", L::DECOMPOSITION_TYPE, max2, U_DT_COUNT - 1},
        {"grapheme cluster break", L::GRAPHEME_CLUSTER_BREAK, max2, U_GCB_COUNT - 1},
        {"word break", L::WORD_BREAK, max2, U_WB_COUNT - 1},
        {"sentence break", L::SENTENCE_BREAK, max2, U_SB_COUNT - 1},
        {"line break", L::LINE_BREAK, max2, U_LB_COUNT - 1},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(f.field.fits(f.publicMax));
        EXPECT_EQ(static_cast<int32_t>(f.field.get(f.word)), f.publicMax);
        const int column = f.word == max0 ? 0 : 2;
        int bad = 0;
        for (int32_t row = 0; row < countPropsVectors && bad < 5; row += L::VECTOR_COLUMNS) {
            if (static_cast<int32_t>(f.field.get(propsVectors[row + column])) > f.publicMax) {
                ++bad;
                ADD_FAILURE() << "row " << row << " exceeds the maximum";
            }
        }
    }
    // The bits outside the fields of words 0 and 2 are clear in every row;
    // word 1 uses only the bits of the binary properties.
    const uint32_t used0 = L::SCRIPT.mask() | L::BLOCK.mask() | L::EAST_ASIAN_WIDTH.mask() | L::AGE.mask();
    const uint32_t used1 = L::BINARY_1_TOP >= 32 ? 0xffffffffu : (1u << L::BINARY_1_TOP) - 1;
    const uint32_t used2 = L::DECOMPOSITION_TYPE.mask() | L::GRAPHEME_CLUSTER_BREAK.mask() | L::WORD_BREAK.mask() |
                           L::SENTENCE_BREAK.mask() | L::LINE_BREAK.mask();
    for (int32_t row = 0; row < countPropsVectors; row += L::VECTOR_COLUMNS) {
        ASSERT_EQ(propsVectors[row] & ~used0, 0u) << "row " << row;
        ASSERT_EQ(propsVectors[row + 1] & ~used1, 0u) << "row " << row;
        ASSERT_EQ(propsVectors[row + 2] & ~used2, 0u) << "row " << row;
    }
}

TEST(UCharPropsData, EveryCodePointReadsAWholeRowAndAKnownValue) {
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        uint32_t offset = UTRIE2_GET16(&propsVectorsTrie, c);
        ASSERT_EQ(offset % L::VECTOR_COLUMNS, 0u) << std::hex << "U+" << c;
        ASSERT_LE(offset + L::VECTOR_COLUMNS, static_cast<uint32_t>(countPropsVectors)) << std::hex << "U+" << c;
        uint32_t props = UTRIE2_GET16(&propsTrie, c);
        ASSERT_LT(static_cast<int32_t>(L::GENERAL_CATEGORY.get(props)), U_CHAR_CATEGORY_COUNT) << std::hex << "U+" << c;
        ASSERT_LT(static_cast<int32_t>(L::NUMERIC_CODE.get(props)), L::NTV_RESERVED_START) << std::hex << "U+" << c;
        ASSERT_EQ(props & ~(L::GENERAL_CATEGORY.mask() | L::NUMERIC_CODE.mask()), 0u) << std::hex << "U+" << c;
    }
}

}  // namespace

namespace {

static_assert(lengthOf(propsFastIndex) == (0x110000 >> propsFastShift), "one fast-stage index per block");

// Every block the fast index names lies inside the data, and every block
// starts on a block boundary, so no code point reads past the table.
TEST(UCharPropsData, FastStageBlocksLieInsideTheData) {
    const int32_t block = 1 << propsFastShift;
    for (int32_t b = 0; b < lengthOf(propsFastIndex); ++b) {
        ASSERT_EQ(propsFastIndex[b] % block, 0) << b;
        ASSERT_LE(propsFastIndex[b] + block, lengthOf(propsFastData)) << b;
    }
}

// The fast stage of the category, Alphabetic and the script answers exactly what the
// tries answer, for every code point and for values out of range.
TEST(UCharPropsData, FastStageAgreesWithTheTriesEverywhere) {
    const UChar32 outside[] = {-1, -0x7fffffff - 1, 0x110000, 0x7fffffff};
    for (UChar32 c : outside) {
        EXPECT_EQ(u_charType(c), U_UNASSIGNED) << c;
        EXPECT_EQ(u_isalpha(c), 0) << c;
        EXPECT_EQ(u_isUAlphabetic(c), 0) << c;
        UErrorCode e = U_ZERO_ERROR;
        EXPECT_EQ(uscript_getScript(c, &e), USCRIPT_INVALID_CODE) << c;
        EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR) << c;
    }
    int failures = 0;
    for (UChar32 c = 0; c <= 0x10ffff && failures < 10; ++c) {
        const uint32_t gc = u_getUnicodeProperties(c, -1) & UPROPS_CATEGORY_MASK;
        const uint32_t sc = u_getUnicodeProperties(c, 0) & UPROPS_SCRIPT_MASK;
        const bool alpha = ((u_getUnicodeProperties(c, 1) >> UPROPS_ALPHABETIC) & 1) != 0;
        UErrorCode e = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(c, &e);
        if (static_cast<uint32_t>(u_charType(c)) != gc || static_cast<uint32_t>(script) != sc || U_FAILURE(e) ||
            (u_isalpha(c) != 0) != (((U_GC_L_MASK >> gc) & 1) != 0) || (u_isUAlphabetic(c) != 0) != alpha) {
            ADD_FAILURE() << std::hex << "U+" << c << ": category " << int(u_charType(c)) << " against " << gc
                          << ", script " << int(script) << " against " << sc << ", Alphabetic "
                          << int(u_isUAlphabetic(c)) << " against " << alpha;
            ++failures;
        }
    }
}

}  // namespace
