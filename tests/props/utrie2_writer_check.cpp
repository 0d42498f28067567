// Constant tries written as C++ source by the trie source writer: compiled
// into this test, they read exactly like the tries they were written from,
// and without allocation.

#include <gtest/gtest.h>

#include <vector>

#include "props/utrie2.h"
#include "support/ranges.h"
#include "utrie2_writer_sample.h"

#include "utrie2_written.inc"

namespace {

using qeltest::Range;

// Compares constant tries, compiled in from generated source, with tries built at run time by
// makeWriterSampleTrie. The two tests pass their constant and its width to expectSameTrie, which
// checks the array sizes, the values, the enumerated ranges and then which operations a constant
// trie allows. Only the run-time and thawed tries are closed, as the constants own no heap memory.
std::vector<Range> ranges(const UTrie2 *trie) {
    std::vector<Range> r;
    utrie2_enum(trie, nullptr, qeltest::collectRange<Range>, &r);
    return r;
}

void expectSameTrie(const UTrie2 *written, UTrie2ValueBits bits) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *built = qeltest::makeWriterSampleTrie(bits, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_TRUE(utrie2_isFrozen(written));
    EXPECT_EQ(written->indexCount, built->indexCount);
    EXPECT_EQ(written->valueCount, built->valueCount);
    EXPECT_EQ(written->highRangeStart, built->highRangeStart);
    // Makes sure the sample has supplementary data below its high range, so those lookups are
    // exercised too.
    EXPECT_GT(written->highRangeStart, 0x10000);
    // Starts one below and ends one above the code space, so the macros must also return the error
    // value.
    for (UChar32 c = -1; c <= 0x110000; ++c) {
        uint32_t expected = utrie2_get32(built, c);
        uint32_t actual = bits == UTRIE2_32_VALUE_BITS ? UTRIE2_GET32(written, c)
                                                       : UTRIE2_GET16(written, c);
        ASSERT_EQ(actual, expected) << std::hex << c;
    }
    for (UChar32 c = 0xD800; c < 0xDC00; ++c) {
        ASSERT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(written, c),
                  utrie2_get32FromLeadSurrogateCodeUnit(built, c));
    }
    // The code unit and the code point 0xD812 were given different values, so mixing up the two
    // tables would show.
    EXPECT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(written, 0xD812), 0x7777u);
    EXPECT_EQ(utrie2_get32(written, 0xD812), 0x6666u);
    EXPECT_EQ(ranges(written), ranges(built));

    // No image: not serializable, not clonable; thawing works.
    EXPECT_EQ(utrie2_serialize(written, nullptr, 0, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // Each expected failure leaves an error in status, which would make the next call return at
    // once.
    status = U_ZERO_ERROR;
    EXPECT_EQ(utrie2_clone(written, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    UTrie2 *thawed = utrie2_cloneAsThawed(written, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(ranges(thawed), ranges(built));
    EXPECT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(thawed, 0xD812), 0x7777u);
    utrie2_close(thawed);
    utrie2_close(built);
}

TEST(UTrie2Writer, Written16BitTrieReadsLikeTheOriginal) {
    expectSameTrie(&writtenTrie16, UTRIE2_16_VALUE_BITS);
}

TEST(UTrie2Writer, Written32BitTrieReadsLikeTheOriginal) {
    expectSameTrie(&writtenTrie32, UTRIE2_32_VALUE_BITS);
}

}  // namespace
