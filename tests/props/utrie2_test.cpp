// UTrie2: random differential tests against a flat array of every code
// point, the documented edge cases, corrupt images, byte-order swapping.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <random>
#include <tuple>
#include <vector>

#include "data/udataswp.h"
#include "props/utrie2.h"
#include "props/utrie2_impl.h"
#include "qel/utf16.h"
#include "qel/utf8.h"
#include "support/failing_allocator.h"

#include "utrie2_testutil.h"

namespace {

using namespace utrie2test;

// Seeds 1 and 2 pass 12 as the helper's second argument and seeds 3 to 6 pass 150, so each seed
// names one reproducible run of a small or a larger build.
TEST(UTrie2Random, Builder16MatchesFlatArrayInEveryForm) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        runDifferential<false>(seed, seed < 3 ? 12 : 150);
        // A fatal assertion inside the helper leaves the helper alone, not this test. Without the
        // check the loop would carry on with the next seed after a failure.
        if (HasFatalFailure()) return;
    }
}

// The 32-bit counterpart uses seeds of its own, 101 to 106, so a reported seed also tells which
// width failed. Seeds 101 and 102 take the small argument, the other four the larger one.
TEST(UTrie2Random, Builder32MatchesFlatArrayInEveryForm) {
    for (uint32_t seed = 101; seed <= 106; ++seed) {
        runDifferential<true>(seed, seed < 103 ? 12 : 150);
        if (HasFatalFailure()) return;
    }
}

// Many single values with distinct data: compaction has little to share,
// and the builder's data array has to grow.
TEST(UTrie2Random, DenseDistinctValuesGrowAndCompact) {
    for (bool is32 : {false, true}) {
        // The generator is seeded with a constant and std::mt19937 is fully specified by the
        // standard, so every run and platform sees the same code points and values.
        std::mt19937 rng(is32 ? 7 : 8);
        UErrorCode status = U_ZERO_ERROR;
        Model m(0, 0xBAD);
        UTrie2 *trie = utrie2_open(m.initialValue, m.errorValue, &status);
        for (int i = 0; i < 15000; ++i) {
            // The modulus covers the whole BMP, surrogates included, and U+10000..U+17FFF. Code
            // points may repeat among the 15000 draws; the later write wins both in the trie and
            // in the model.
            UChar32 c = (UChar32)(rng() % 0x18000);
            // For the 16-bit round the value is cut to 16 bits before it is stored. Freezing to
            // that width would drop the upper bits, and the model, which keeps what it is given,
            // would no longer match.
            uint32_t v = (uint32_t)rng() & (is32 ? 0xFFFFFFFF : 0xFFFF);
            utrie2_set32(trie, c, v, &status);
            m.cp[c] = v;
        }
        // One check after the loop is enough because a failing status stays in the variable: the
        // trie functions take it as input as well as output and do not reset it.
        ASSERT_EQ(status, U_ZERO_ERROR);
        utrie2_freeze(trie, is32 ? UTRIE2_32_VALUE_BITS : UTRIE2_16_VALUE_BITS, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        expectValues(trie, m, is32 ? "dense 32" : "dense 16");
        utrie2_close(trie);
    }
}

/* ------------------------------------------------------------------ */
/* Edge cases                                                          */
/* ------------------------------------------------------------------ */

TEST(UTrie2Edge, ErrorValueOutsideTheCodeSpaceBeforeAndAfterFreezing) {
    for (UTrie2ValueBits bits : {UTRIE2_16_VALUE_BITS, UTRIE2_32_VALUE_BITS}) {
        UErrorCode status = U_ZERO_ERROR;
        UTrie2 *trie = utrie2_open(0, 0xBAD, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        // The first pass reads the builder and freezes it at the end, so the second pass puts the
        // same questions to the frozen trie. The freeze at the end of the second pass repeats the
        // same width, which succeeds without a change.
        for (int frozen = 0; frozen < 2; ++frozen) {
            EXPECT_EQ(utrie2_get32(trie, -1), 0xBADu);
            EXPECT_EQ(utrie2_get32(trie, 0x110000), 0xBADu);
            EXPECT_EQ(utrie2_get32(trie, 0x41), 0u);
            utrie2_freeze(trie, bits, &status);
            ASSERT_EQ(status, U_ZERO_ERROR);
        }
        // A lone trail byte and an ill-formed sequence read the error value.
        const uint8_t bytes[] = {0x80, 0xC0, 0x80, 0x41};
        const uint8_t *p = bytes;
        uint32_t v;
        // The macros are specific to a width, since 16-bit values lie behind the index in one
        // array and 32-bit values in an array of their own. The macro must therefore match the
        // width given to the freeze.
        if (bits == UTRIE2_32_VALUE_BITS) {
            UTRIE2_U8_NEXT32(trie, p, bytes + 4, v);
        } else {
            UTRIE2_U8_NEXT16(trie, p, bytes + 4, v);
        }
        EXPECT_EQ(v, 0xBADu);
        // The lone trail 0x80 takes exactly one byte, so the pointer rests on 0xC0 and not behind
        // it. A reader that skipped more could swallow the start of a valid character.
        EXPECT_EQ(p, bytes + 1);
        utrie2_close(trie);
    }
}

// A lead surrogate has two independent values: one for the code point, as utrie2_set32 stores it,
// and one for the code unit, meant for UTF-16 loops that look at the lead before its trail.
// Storing 5 and 6 under U+D800 shows up any path that mixes the two.
TEST(UTrie2Edge, LeadSurrogateCodePointAndCodeUnitAreSeparate) {
    for (UTrie2ValueBits bits : {UTRIE2_16_VALUE_BITS, UTRIE2_32_VALUE_BITS}) {
        UErrorCode status = U_ZERO_ERROR;
        UTrie2 *trie = utrie2_open(0, 0xBAD, &status);
        utrie2_set32(trie, 0xD800, 5, &status);
        utrie2_set32ForLeadSurrogateCodeUnit(trie, 0xD800, 6, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        for (int frozen = 0; frozen < 2; ++frozen) {
            EXPECT_EQ(utrie2_get32(trie, 0xD800), 5u);
            EXPECT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(trie, 0xD800), 6u);
            // Enumeration goes by code points, so it reports the 5 at U+D800; the code unit value
            // 6 must not appear in any range.
            std::vector<Range> expected = {{0, 0xD7FF, 0}, {0xD800, 0xD800, 5}, {0xD801, 0x10FFFF, 0}};
            EXPECT_EQ(enumRanges(trie), expected);
            utrie2_freeze(trie, bits, &status);
            ASSERT_EQ(status, U_ZERO_ERROR);
        }
        // These macros read the index and value arrays directly, so they are used after the loop,
        // when the trie is frozen.
        EXPECT_EQ(bits == UTRIE2_32_VALUE_BITS ? UTRIE2_GET32_FROM_U16_SINGLE_LEAD(trie, 0xD800)
                                               : UTRIE2_GET16_FROM_U16_SINGLE_LEAD(trie, 0xD800),
                  6u);
        // Unpaired in UTF-16 the lead is read as a code point.
        const UChar s[] = {0xD800, 0x41};
        // The unit after 0xD800 is 0x41 and no trail surrogate, so the macro has no pair to join.
        // It yields the lead itself as code point and must take 5, not the code unit value 6.
        const UChar *p = s;
        UChar32 c;
        uint32_t v;
        if (bits == UTRIE2_32_VALUE_BITS) {
            UTRIE2_U16_NEXT32(trie, p, s + 2, c, v);
        } else {
            UTRIE2_U16_NEXT16(trie, p, s + 2, c, v);
        }
        EXPECT_EQ(c, 0xD800);
        EXPECT_EQ(v, 5u);
        utrie2_close(trie);
    }
}

// When all of U+10000..U+10FFFF has one value, the high range can begin at U+10000 and the frozen
// trie needs no supplementary index at all. The single value at U+1234 keeps the BMP part from
// being uniform too.
TEST(UTrie2Edge, UniformSupplementaryPartHasNoIndex1) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0, 0xBAD, &status);
    utrie2_setRange32(trie, 0x10000, 0x10FFFF, 77, TRUE, &status);
    utrie2_set32(trie, 0x1234, 3, &status);
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // 2112 is 2048 BMP index-2 entries, 32 for the lead surrogate code points and 32 for two-byte
    // UTF-8, with nothing added for index-1.
    EXPECT_EQ(trie->indexCount, 2112);
    EXPECT_EQ(trie->nullIndex2Offset, 0xFFFF);
    EXPECT_EQ(trie->highRangeStart, 0x10000);
    // In a 16-bit trie the values follow the index in the same array, so the position counts from
    // the start of the index. The high value is the first of the last four values, the rest being
    // padding.
    EXPECT_EQ(trie->highRangeValueIndex, trie->indexCount + trie->valueCount - 4);
    EXPECT_EQ(UTRIE2_GET16(trie, 0x10FFFF), 77);
    EXPECT_EQ(UTRIE2_GET16(trie, 0x10000), 77);
    // U+FFFF lies directly below the high range and must keep the initial value 0, while its
    // neighbour U+10000 already reads 77.
    EXPECT_EQ(UTRIE2_GET16(trie, 0xFFFF), 0);
    EXPECT_EQ(UTRIE2_GET16(trie, 0x1234), 3);
    utrie2_close(trie);
}

// Compaction on a repetitive fixture, pinned to the exact sizes, so that a
// change that shares fewer blocks shows here and not only in the tables
// generated from the reference data. Four distinct data blocks repeat
// over U+0100..U+D7FF and U+10000..U+1FFFF (a period of four blocks, so that
// every index-2 block of the supplementary part is the same); the rest is
// the initial value. Beside the sizes, the frozen trie is checked to share
// every pair of equal data blocks and equal index-2 blocks it references.
TEST(UTrie2Edge, RepetitiveFixtureCompactsToPinnedSizes) {
    // Bits 5 and 6 choose one of four blocks and the low four bits the place in it. For U+0125,
    // 0x125 >> 5 is 9, 9 & 3 is 1, and 1 * 16 + 5 + 1 gives 22. Results run from 1 to 64, so none
    // equals the initial value 0 and no pattern block can merge with the null block.
    auto pattern = [](UChar32 c) -> uint32_t { return ((c >> 5) & 3) * 16 + (c & 15) + 1; };
    // The sizes by hand. Index: 2048 BMP index-2 entries, 32 for the lead
    // surrogate code points, 32 of the two-byte UTF-8 index, then 32
    // index-1 entries for U+10000..U+1FFFF (high range from U+20000); the
    // one supplementary index-2 block equals BMP index-2 entries (the same
    // period) and takes no room: 2144. Values: 128 linear ASCII values (all
    // initial, so they hold the null block too) and the 64 bad-UTF-8 values,
    // the two 64-value pairs of the pattern below U+0800 (which hold the four
    // 32-value blocks used above it), and the high value padded to 4:
    // 192 + 128 + 4 = 324. Image: 16 + 2 * 2144 + 324 * (2 or 4) bytes.
    struct Expected {
        UTrie2ValueBits bits;
        // With the index taking 2 * 2144 = 4288 bytes, the image lengths are 16 + 4288 + 648 =
        // 4952 for 16-bit values and 16 + 4288 + 1296 = 5600 for 32-bit ones. A change to the
        // pattern or to its ranges means working out all three sizes again.
        int32_t indexCount, valueCount, serializedLength;
    } expected[] = {
        {UTRIE2_16_VALUE_BITS, 2144, 324, 4952},
        {UTRIE2_32_VALUE_BITS, 2144, 324, 5600},
    };
    for (const Expected &x : expected) {
        SCOPED_TRACE(x.bits);
        UErrorCode status = U_ZERO_ERROR;
        UTrie2 *trie = utrie2_open(0, 0xBAD, &status);
        for (UChar32 c = 0x100; c < 0xD800; ++c) utrie2_set32(trie, c, pattern(c), &status);
        for (UChar32 c = 0x10000; c < 0x20000; ++c) utrie2_set32(trie, c, pattern(c), &status);
        utrie2_freeze(trie, x.bits, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(trie->indexCount, x.indexCount);
        EXPECT_EQ(trie->valueCount, x.valueCount);
        EXPECT_EQ(trie->serializedLength, x.serializedLength);
        EXPECT_EQ(trie->highRangeStart, 0x20000);
        // The sizes alone would also hold if compaction had merged blocks that differ, so every
        // code point is read back. The assertion is fatal to stop at the first mismatch instead of
        // printing up to a million of them.
        for (UChar32 c = 0; c < kCodeSpace; ++c) {
            uint32_t v = x.bits == UTRIE2_32_VALUE_BITS ? UTRIE2_GET32(trie, c) : UTRIE2_GET16(trie, c);
            uint32_t want = (0x100 <= c && c < 0xD800) || (0x10000 <= c && c < 0x20000) ? pattern(c) : 0;
            ASSERT_EQ(v, want) << std::hex << c;
        }
        // Maximal sharing: equal referenced blocks have one position. Below
        // U+0800 the blocks go in pairs (each 64 values of the two-byte
        // UTF-8 index stay together), above one by one.
        const bool is32 = x.bits == UTRIE2_32_VALUE_BITS;
        // Copies n values starting at a value position. For a 16-bit trie that position already
        // includes the index length, which is why the same offset can be applied to index16
        // itself.
        auto block = [&](int32_t offset, int32_t n) {
            std::vector<uint32_t> b;
            for (int32_t i = 0; i < n; ++i) {
                b.push_back(is32 ? trie->values32[offset + i] : trie->index16[offset + i]);
            }
            return b;
        };
        for (int part = 0; part < 2; ++part) {
            // The first part walks U+0080..U+07FF in steps of 64 and the second U+0800..U+FFFF in
            // steps of one data block. ASCII is left out, since its values are stored linearly
            // whether or not they equal another block.
            const UChar32 start = part == 0 ? 0x80 : 0x800, limit = part == 0 ? 0x800 : 0x10000;
            const int32_t n = part == 0 ? 64 : UTRIE2_DATA_BLOCK_LENGTH;
            std::map<std::vector<uint32_t>, int32_t> seen;
            for (UChar32 c = start; c < limit; c += n) {
                // Index-2 entries hold value positions divided by 4, which lets 16 bits reach
                // about 0x3FFFC; the shift restores the real position. For lead surrogates this
                // entry is the one for code units.
                int32_t offset = (int32_t)trie->index16[c >> UTRIE2_SHIFT_2] << UTRIE2_INDEX_SHIFT;
                // emplace leaves an existing entry as it is and returns it. The first position
                // seen for some content is thus kept, and a later block with equal content must
                // show the same position.
                auto it = seen.emplace(block(offset, n), offset).first;
                EXPECT_EQ(it->second, offset) << "an equal block is stored twice, U+" << std::hex << c;
            }
        }
        std::set<int32_t> index2Blocks;
        // One index-1 entry covers 2048 code points, so the loop visits 32 entries between U+10000
        // and U+20000 and collects the index-2 block each refers to.
        for (UChar32 c = 0x10000; c < trie->highRangeStart; c += 1 << UTRIE2_SHIFT_1) {
            // The index-1 table leaves out the BMP, whose first 32 entries would be fixed.
            // Subtracting their number makes U+10000, where c >> 11 is 32, land on the first
            // stored entry.
            index2Blocks.insert(trie->index16[(UTRIE2_INDEX_1_OFFSET - UTRIE2_OMITTED_BMP_INDEX_1_LENGTH) +
                                              (c >> UTRIE2_SHIFT_1)]);
        }
        EXPECT_EQ(index2Blocks.size(), 1u) << "the equal index-2 blocks are not shared";
        utrie2_close(trie);
    }
}

// A high value that differs only in the lead surrogate code points must not
// swallow them into the high range: enumeration and lookups agree.
TEST(UTrie2Edge, HighRangeStartRespectsLeadSurrogateCodePoints) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0, 0xBAD, &status);
    utrie2_setRange32(trie, 0xD000, 0x10FFFF, 9, TRUE, &status);
    // This must come after the wider range, as it overwrites part of it. In the other order the 9
    // would replace the 4 and the lead surrogate code points would no longer differ.
    utrie2_setRange32(trie, 0xD800, 0xDBFF, 4, TRUE, &status);
    // The code unit values are stored apart from the code points set above. Making them 9 as well
    // leaves the code point value 4 as the one sign that the uniform part at the top cannot reach
    // down to U+D000.
    for (UChar32 u = 0xD800; u <= 0xDBFF; ++u) {
        utrie2_set32ForLeadSurrogateCodeUnit(trie, u, 9, &status);
    }
    ASSERT_EQ(status, U_ZERO_ERROR);
    utrie2_freeze(trie, UTRIE2_32_VALUE_BITS, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    std::vector<Range> expected = {
        {0, 0xCFFF, 0}, {0xD000, 0xD7FF, 9}, {0xD800, 0xDBFF, 4}, {0xDC00, 0x10FFFF, 9}};
    EXPECT_EQ(enumRanges(trie), expected);
    // The same number 0xDA00 gives 4 as a code point and 9 as a code unit. If the high range took
    // in the surrogates, the first reading would turn into 9.
    EXPECT_EQ(utrie2_get32(trie, 0xDA00), 4u);
    EXPECT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(trie, 0xDA00), 9u);
    utrie2_close(trie);
}

TEST(UTrie2Edge, WholeRangeWithAndWithoutOverwrite) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0, 0xBAD, &status);
    utrie2_set32(trie, 0x41, 1, &status);
    utrie2_set32(trie, 0x10400, 2, &status);
    // With overwrite off, the range fills just those places that still hold the initial value.
    // U+0041 and U+10400 were set before, so they keep 1 and 2 and split the range into five.
    utrie2_setRange32(trie, 0, 0x10FFFF, 7, FALSE, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    std::vector<Range> expected = {
        {0, 0x40, 7}, {0x41, 0x41, 1}, {0x42, 0x103FF, 7}, {0x10400, 0x10400, 2}, {0x10401, 0x10FFFF, 7}};
    EXPECT_EQ(enumRanges(trie), expected);
    // With overwrite on, the earlier single values are replaced too, and the enumeration must
    // merge the whole code space into one range.
    utrie2_setRange32(trie, 0, 0x10FFFF, 8, TRUE, &status);
    expected = {{0, 0x10FFFF, 8}};
    EXPECT_EQ(enumRanges(trie), expected);
    // Without overwrite, the initial value is no change at all.
    utrie2_setRange32(trie, 0x100, 0x200, 0, FALSE, &status);
    EXPECT_EQ(enumRanges(trie), expected);
    utrie2_close(trie);
}

TEST(UTrie2Edge, SixteenBitTrieTruncatesEveryValue) {
    UErrorCode status = U_ZERO_ERROR;
    // Initial and range values have bits above the lower 16. The builder accepts them, and
    // freezing to 16 bits cuts 0x10005 to 5 and 0x30007 to 7; the error value 0x2BAD already fits
    // and stays.
    UTrie2 *trie = utrie2_open(0x10005, 0x2BAD, &status);
    utrie2_setRange32(trie, 0x100, 0x1FF, 0x30007, TRUE, &status);
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(trie->initialValue, 5u);
    EXPECT_EQ(utrie2_get32(trie, 0x150), 7u);
    EXPECT_EQ(utrie2_get32(trie, 0x110000), 0x2BADu);
    std::vector<Range> expected = {{0, 0xFF, 5}, {0x100, 0x1FF, 7}, {0x200, 0x10FFFF, 5}};
    EXPECT_EQ(enumRanges(trie), expected);
    utrie2_close(trie);
}

TEST(UTrie2Edge, ArgumentAndStateErrors) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0, 0xBAD, &status);
    // The rows are a negative start, an end past U+10FFFF, a start after its end, and a start past
    // the code space.
    struct {
        UChar32 start, end;
    } badRanges[] = {{-1, 5}, {5, 0x110000}, {6, 5}, {0x110000, 0x110000}};
    for (const auto &r : badRanges) {
        // Each case starts from a clean status. A failure left by the previous case would make the
        // call return at once, and the comparison would then see the old error rather than a new
        // one.
        status = U_ZERO_ERROR;
        utrie2_setRange32(trie, r.start, r.end, 1, TRUE, &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << r.start << ".." << r.end;
    }
    for (UChar32 c : {-1, 0x110000}) {
        status = U_ZERO_ERROR;
        utrie2_set32(trie, c, 1, &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    }
    // The setter takes just 0xD800..0xDBFF. The cases are the unit right below that range, the
    // first trail surrogate and an ordinary letter.
    for (UChar32 c : {0xD7FF, 0xDC00, 0x41}) {
        status = U_ZERO_ERROR;
        utrie2_set32ForLeadSurrogateCodeUnit(trie, c, 1, &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    }
    status = U_ZERO_ERROR;
    utrie2_freeze(trie, (UTrie2ValueBits)2, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    utrie2_freeze(nullptr, UTRIE2_16_VALUE_BITS, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

    // A builder cannot be serialized.
    status = U_ZERO_ERROR;
    utrie2_serialize(trie, nullptr, 0, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

    status = U_ZERO_ERROR;
    utrie2_set32(trie, 0x10000, 3, &status);
    utrie2_freeze(trie, UTRIE2_32_VALUE_BITS, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Freezing again to the same width is allowed and changes nothing, whereas a frozen trie
    // cannot be turned into the other width, as the next call shows.
    utrie2_freeze(trie, UTRIE2_32_VALUE_BITS, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

    // Frozen tries are read-only.
    for (int which = 0; which < 3; ++which) {
        status = U_ZERO_ERROR;
        // The three writers are tried in turn on the frozen trie with valid arguments, so the
        // permission error can come from nothing but the frozen state.
        if (which == 0) utrie2_set32(trie, 0x41, 1, &status);
        if (which == 1) utrie2_set32ForLeadSurrogateCodeUnit(trie, 0xD800, 1, &status);
        if (which == 2) utrie2_setRange32(trie, 0x41, 0x42, 1, TRUE, &status);
        EXPECT_EQ(status, U_NO_WRITE_PERMISSION);
    }

    // Serialize: preflight, exact, unaligned, negative capacity.
    status = U_ZERO_ERROR;
    // A null buffer with capacity 0 asks for the size: the full length is returned together with
    // the overflow error, which the caller has to clear before the real call.
    int32_t length = utrie2_serialize(trie, nullptr, 0, &status);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(length, trie->serializedLength);
    // The vector of 32-bit words gives the alignment that serializing needs. The extra word keeps
    // the pointer two bytes further on, used below, within the allocation for the whole length.
    std::vector<uint32_t> buffer(length / 4 + 1);
    status = U_ZERO_ERROR;
    // A buffer one byte short still gets the full length as its answer, so a caller can learn the
    // needed size from any failed attempt.
    EXPECT_EQ(utrie2_serialize(trie, buffer.data(), length - 1, &status), length);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    status = U_ZERO_ERROR;
    utrie2_serialize(trie, (char *)buffer.data() + 2, length, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    utrie2_serialize(trie, buffer.data(), -1, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(utrie2_serialize(trie, buffer.data(), length, &status), length);
    EXPECT_EQ(status, U_ZERO_ERROR);

    // Incoming failures are kept and nothing is done.
    status = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(utrie2_open(0, 0, &status), nullptr);
    EXPECT_EQ(utrie2_clone(trie, &status), nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);

    // Here the status is clean, so the error comes from the null trie. Closing a null trie, as
    // done below, is allowed and lets cleanup run without a test of the pointer.
    status = U_ZERO_ERROR;
    EXPECT_EQ(utrie2_clone(nullptr, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    utrie2_close(trie);
    utrie2_close(nullptr);
}

TEST(UTrie2Edge, DummyTrie) {
    struct {
        UTrie2ValueBits bits;
        // The lengths follow from 16 header bytes, 2 * 2112 = 4224 index bytes and 196 values (192
        // for ASCII and bad UTF-8, 4 for the padded high value): 16 + 4224 + 392 = 4632, and 16 +
        // 4224 + 784 = 5024.
        int32_t length;
    } cases[] = {{UTRIE2_16_VALUE_BITS, 4632}, {UTRIE2_32_VALUE_BITS, 5024}};
    for (const auto &tc : cases) {
        UErrorCode status = U_ZERO_ERROR;
        UTrie2 *trie = utrie2_openDummy(tc.bits, 7, 9, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_TRUE(utrie2_isFrozen(trie));
        std::vector<Range> expected = {{0, 0x10FFFF, 7}};
        EXPECT_EQ(enumRanges(trie), expected);
        EXPECT_EQ(utrie2_get32(trie, 0x10FFFF), 7u);
        EXPECT_EQ(utrie2_get32(trie, 0x110000), 9u);
        EXPECT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(trie, 0xDBFF), 7u);
        std::vector<uint32_t> image = serialize(trie);
        EXPECT_EQ((int32_t)image.size() * 4, tc.length);
        // The opened trie reads from the caller's buffer and does not own it, so the image has to
        // stay alive until opened is closed at the end of the round.
        UTrie2 *opened = utrie2_openFromSerialized(tc.bits, image.data(), tc.length, nullptr, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        // The 16 header bytes hold a signature and six 16-bit fields, none of them an initial or
        // error value. Both must be recovered from the stored values, which these two lines check.
        EXPECT_EQ(opened->initialValue, 7u);
        EXPECT_EQ(opened->errorValue, 9u);
        EXPECT_EQ(enumRanges(opened), expected);
        // Two-byte UTF-8 reads the initial value, C0 80 the error value.
        const uint8_t bytes[] = {0xC3, 0xA4, 0xC0, 0x80};
        const uint8_t *p = bytes;
        uint32_t v1, v2;
        if (tc.bits == UTRIE2_32_VALUE_BITS) {
            // The first read takes C3 A4 and leaves the pointer on C0, where the second one
            // starts. Both go through the reopened image, not the trie it was made from.
            UTRIE2_U8_NEXT32(opened, p, bytes + 4, v1);
            UTRIE2_U8_NEXT32(opened, p, bytes + 4, v2);
        } else {
            UTRIE2_U8_NEXT16(opened, p, bytes + 4, v1);
            UTRIE2_U8_NEXT16(opened, p, bytes + 4, v2);
        }
        EXPECT_EQ(v1, 7u);
        EXPECT_EQ(v2, 9u);
        UTrie2 *thawed = utrie2_cloneAsThawed(opened, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(enumRanges(thawed), expected);
        utrie2_close(thawed);
        utrie2_close(opened);
        utrie2_close(trie);
    }
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(utrie2_openDummy((UTrie2ValueBits)5, 0, 0, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(UTrie2Edge, EnumerationMapsValuesAndStopsEarly) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0, 0xBAD, &status);
    utrie2_setRange32(trie, 0x100, 0x1FF, 3, TRUE, &status);
    utrie2_setRange32(trie, 0x200, 0x2FF, 5, TRUE, &status);
    utrie2_setRange32(trie, 0x20000, 0x2FFFF, 4, TRUE, &status);
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Odd values map to 1: the two BMP ranges merge.
    auto oddToOne = [](const void *, uint32_t v) -> uint32_t { return v & 1; };
    // The callback turns 3 and 5 into 1, and 4 into 0. The range at U+20000 therefore vanishes
    // into the surrounding initial value, because neighbouring ranges are compared after the
    // mapping.
    std::vector<Range> expected = {{0, 0xFF, 0}, {0x100, 0x2FF, 1}, {0x300, 0x10FFFF, 0}};
    EXPECT_EQ(enumRanges(trie, oddToOne), expected);
    int calls = 0;
    // Counts its calls through the context pointer and returns true while the count is below 2.
    // The first call asks for more and the second ends the enumeration.
    auto stopAtSecond = [](const void *context, UChar32, UChar32, uint32_t) -> UBool {
        return ++*static_cast<int *>(const_cast<void *>(context)) < 2;
    };
    // The unmapped trie has six ranges, so a count of 2 can come only from stopping early. The
    // later calls share the counter, and any report from them would raise it above 2.
    utrie2_enum(trie, nullptr, stopAtSecond, &calls);
    EXPECT_EQ(calls, 2);
    utrie2_enumForLeadSurrogate(trie, 0xDC00, nullptr, stopAtSecond, &calls);  // not a lead
    EXPECT_EQ(calls, 2);
    // A null trie (as left by a failed open) reports nothing.
    utrie2_enum(nullptr, nullptr, stopAtSecond, &calls);
    utrie2_enumForLeadSurrogate(nullptr, 0xD800, nullptr, stopAtSecond, &calls);
    EXPECT_EQ(calls, 2);
    utrie2_close(trie);
}

TEST(UTrie2Edge, TooLargeForTheFormat) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0, 0xBAD, &status);
    // 0x48000 distinct values: more than 0x3FFFC data positions even in a 32-bit trie.
    for (UChar32 c = 0x10000; c < 0x58000; ++c) {
        // Using the code point as its own value makes every block unique, so compaction cannot
        // bring the 0x48000 = 294912 values below the limit of 0x3FFFC = 262140.
        utrie2_set32(trie, c, (uint32_t)c, &status);
    }
    ASSERT_EQ(status, U_ZERO_ERROR);
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &status);
    // A freeze that fails for size leaves the trie a builder, but one whose blocks are already
    // compacted and possibly shared. A later write could change several code points at once, which
    // fits the refusal of writes tested below.
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    EXPECT_FALSE(utrie2_isFrozen(trie));
    // The compacted builder still reads correctly but takes no more values.
    EXPECT_EQ(utrie2_get32(trie, 0x12345), 0x12345u);
    EXPECT_EQ(utrie2_get32(trie, 0x60000), 0u);
    EXPECT_EQ(utrie2_get32(trie, 0x41), 0u);
    status = U_ZERO_ERROR;
    utrie2_set32(trie, 0x41, 1, &status);
    EXPECT_EQ(status, U_NO_WRITE_PERMISSION);
    status = U_ZERO_ERROR;
    // The 32-bit form has more room because its offsets do not include the index, yet these values
    // exceed even that. The failed trie must still be closed.
    utrie2_freeze(trie, UTRIE2_32_VALUE_BITS, &status);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    utrie2_close(trie);

    // About 0x3F000 distinct values fit 32-bit offsets but not 16-bit ones
    // behind the index.
    status = U_ZERO_ERROR;
    trie = utrie2_open(0, 0xBAD, &status);
    for (UChar32 c = 0x10000; c < 0x10000 + 0x3E000; ++c) {
        utrie2_set32(trie, c, (uint32_t)c, &status);
    }
    // There are 0x3E000 = 253952 distinct values. The 124 stretches of 2048 code points need 124
    // index-1 entries and 124 blocks of 64 index-2 entries, so the index is at least 2112 + 124 +
    // 7936 = 10172 long. A 16-bit offset counts both and reaches 264124, past 262140.
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &status);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    status = U_ZERO_ERROR;
    // The same trie can be frozen to the other width after the first attempt failed for size.
    // Without the index in front, the values fit.
    utrie2_freeze(trie, UTRIE2_32_VALUE_BITS, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(UTRIE2_GET32(trie, 0x20000), 0x20000u);
    EXPECT_EQ(UTRIE2_GET32(trie, 0x10000 + 0x3E000), 0u);
    utrie2_close(trie);
}

TEST(UTrie2Edge, GetVersion) {
    // Twenty bytes leave room for the header at offset 0 and also for 16 bytes from offset 1,
    // which the last, unaligned case claims.
    alignas(4) uint8_t buffer[20] = {};
    // The cases pair a signature with the byte-order flag. The reversed signatures, 0x32697254 for
    // version 2 and 0x65697254 for version 1, count when either order is allowed and give 0
    // otherwise; an unknown signature gives 0 in both modes.
    struct {
        uint32_t signature;
        bool anyEndian;
        int32_t version;
    } cases[] = {{UTRIE2_SIG, false, 2},       {UTRIE2_LEGACY_SIG, false, 1},
                 {0x32697254, false, 0},       {0x32697254, true, 2},
                 {0x65697254, true, 1},        {0x12345678, true, 0}};
    for (const auto &tc : cases) {
        std::memcpy(buffer, &tc.signature, 4);
        EXPECT_EQ(utrie2_getVersion(buffer, 16, tc.anyEndian), tc.version) << std::hex << tc.signature;
    }
    std::memcpy(buffer, &cases[0].signature, 4);
    // One byte less than the 16-byte header gives 0 even though the signature itself is complete
    // and valid.
    EXPECT_EQ(utrie2_getVersion(buffer, 15, TRUE), 0);
    EXPECT_EQ(utrie2_getVersion(nullptr, 16, TRUE), 0);
    std::memcpy(buffer + 1, &cases[0].signature, 4);
    EXPECT_EQ(utrie2_getVersion(buffer + 1, 16, TRUE), 0);
}

TEST(UTrie2Edge, AllocationFailuresLeakNothing) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    // The lambda has to survive a failure at any allocation, so it has no early return. Once the
    // status is a failure, the later calls do nothing, the pointers they return are null, and
    // every close below still runs.
    int64_t failures = qeltest::runWithEachAllocationFailing([] {
        UErrorCode status = U_ZERO_ERROR;
        UTrie2 *trie = utrie2_open(1, 2, &status);
        // 4500 equal blocks: the data array grows twice, compaction stays cheap.
        for (UChar32 c = 0x10000; c < 0x10000 + 4500 * 32 && U_SUCCESS(status); c += 32) {
            // Each write touches the first code point of another 32-value block. U+10020 thus
            // reads 5 and U+10021 the initial value 1. The last block ends below U+40000, so the
            // range that follows does not overlap them.
            utrie2_set32(trie, c, 5, &status);
        }
        utrie2_setRange32(trie, 0x40000, 0x10FFFF, 3, TRUE, &status);
        UTrie2 *copy = utrie2_clone(trie, &status);
        utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &status);
        UTrie2 *frozenCopy = utrie2_clone(trie, &status);
        UTrie2 *thawed = utrie2_cloneAsThawed(trie, &status);
        UTrie2 *dummy = utrie2_openDummy(UTRIE2_32_VALUE_BITS, 1, 2, &status);
        // The values are read just on success, since a failed run may have left null pointers. On
        // failure the status must be the memory error, not a consequence of it reported as
        // something else.
        if (U_SUCCESS(status)) {
            EXPECT_EQ(utrie2_get32(thawed, 0x10020), 5u);
            EXPECT_EQ(utrie2_get32(thawed, 0x10021), 1u);
            EXPECT_EQ(utrie2_get32(frozenCopy, 0x50000), 3u);
        } else {
            EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
        }
        utrie2_close(dummy);
        utrie2_close(thawed);
        utrie2_close(frozenCopy);
        utrie2_close(copy);
        utrie2_close(trie);
    });
    // Guards against a hook that catches nothing: the runs must have met more than five failing
    // allocations, or the test would pass without having tried the error paths.
    EXPECT_GT(failures, 5);
    qeltest::FailingAllocator::uninstall();
}

qel::SimpleSingleton gDummySingleton;  // zero-initialised static storage
int gInstantiations = 0;

// The factory handed to the singleton. It counts its calls so that the test can tell a cached trie
// from a second one that happens to look the same, and takes the trie's uniform value from the
// context pointer.
void *makeDummy(const void *context, UErrorCode &errorCode) {
    ++gInstantiations;
    return utrie2_openDummy(UTRIE2_16_VALUE_BITS, *static_cast<const uint32_t *>(context), 0,
                            &errorCode);
}

TEST(UTrie2Edge, SingletonBuildsOnceAndClosesItsTrie) {
    qel::UTrie2Singleton singleton(gDummySingleton);
    const uint32_t value = 42;
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *first = singleton.getInstance(makeDummy, &value, status);
    UTrie2 *second = singleton.getInstance(makeDummy, &value, status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(first, second);
    EXPECT_EQ(gInstantiations, 1);
    EXPECT_EQ(UTRIE2_GET16(first, 0x10FFFF), 42);
    // Deletion has to close the trie and also clear the stored pointer; otherwise a later
    // getInstance could hand out freed memory.
    singleton.deleteInstance();  // leak checking sees the trie closed
    EXPECT_EQ(gDummySingleton.fInstance, nullptr);
}

/* ------------------------------------------------------------------ */
/* Corrupt images                                                      */
/* ------------------------------------------------------------------ */

/** An image in a heap block of exactly its size, so that ASan sees any overrun. */
struct ExactImage {
    void *p;
    int32_t length;
    // At least one byte is requested because malloc(0) may return null. The block comes aligned
    // for any basic type, so an image is not turned down for its address, and it belongs to this
    // object until the destructor frees it.
    ExactImage(const void *src, int32_t len) : p(std::malloc(len > 0 ? len : 1)), length(len) {
        std::memcpy(p, src, len);
    }
    ~ExactImage() { std::free(p); }
};

/** A trie with supplementary index-1 entries, shared and overlapping blocks. */
UTrie2 *makeVariedTrie(UTrie2ValueBits bits) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0x11, 0xEE, &status);
    std::mt19937 rng(42);
    Model m(0x11, 0xEE);
    // The fixed generator state makes two calls with the same width build equal tries. The model
    // is needed by the helper and is dropped afterwards.
    applyRandomOps(trie, m, rng, 60, 0xFFFF);
    // These two writes come after the random ones to fix the top of the trie. The range gives a
    // uniform end up to U+10FFFF, and 0x44 at U+D0000 keeps the high range from starting lower, so
    // index-1 entries are certain to exist.
    utrie2_setRange32(trie, 0xE0000, 0x10FFFF, 0x33, TRUE, &status);
    utrie2_set32(trie, 0xD0000, 0x44, &status);
    utrie2_freeze(trie, bits, &status);
    // The non-fatal form is required here, as a fatal assertion cannot be used in a function that
    // returns a value. The caller owns the returned trie and closes it.
    EXPECT_EQ(status, U_ZERO_ERROR);
    return trie;
}

/** Reads everything an accepted image offers; ASan reports any access outside it. */
uint64_t readEverything(const UTrie2 *trie, bool is32) {
    // The sum gives every read a use, so it is not dropped as dead code, and lets two tries be
    // compared by one number.
    uint64_t sum = 0;
    // A step of 5 has no common factor with the block length 32, so each block is hit at least six
    // times and the places read shift from block to block.
    for (UChar32 c = 0; c < kCodeSpace; c += 5) {
        sum += is32 ? UTRIE2_GET32(trie, c) : UTRIE2_GET16(trie, c);
    }
    for (UChar32 c = 0xD800; c < 0xDC00; ++c) {
        sum += utrie2_get32FromLeadSurrogateCodeUnit(trie, c);
    }
    auto add = [](const void *context, UChar32, UChar32, uint32_t v) -> UBool {
        *static_cast<uint64_t *>(const_cast<void *>(context)) += v;
        return TRUE;
    };
    utrie2_enum(trie, nullptr, add, &sum);
    utrie2_enumForLeadSurrogate(trie, 0xDB00, nullptr, add, &sum);
    // Every two-byte UTF-8 sequence and a few others.
    for (int lead = 0xC0; lead <= 0xFF; ++lead) {
        for (int trail = 0x80; trail <= 0xBF; trail += 7) {
            // The two extra trail bytes give three-byte and four-byte leads enough input to go
            // past the length check and reach a lookup. Leads that are never legal, such as C0 or
            // FF, take the error path.
            const uint8_t s[] = {(uint8_t)lead, (uint8_t)trail, 0x80, 0x80};
            const uint8_t *p = s;
            uint32_t v;
            if (is32) {
                UTRIE2_U8_NEXT32(trie, p, s + 4, v);
            } else {
                UTRIE2_U8_NEXT16(trie, p, s + 4, v);
            }
            sum += v;
        }
    }
    return sum;
}

// Every position the lookups of an opened trie read (index-1 and index-2
// entries, values, the high value, the error value, the ASCII and two-byte
// UTF-8 shortcuts) must lie inside the image [image, image + length).
// Checked position by position, so that the release build asserts what
// readEverything leaves to the sanitizer.
::testing::AssertionResult readsStayInside(const UTrie2 *trie, const void *image, int32_t length) {
    const char *begin = static_cast<const char *>(image), *end = begin + length;
    // The width is taken from the opened trie, not from the caller: values32 is set for 32-bit
    // tries alone.
    bool is32 = trie->values32 != nullptr;
    auto inside = [&](const void *p, size_t n) {
        const char *q = static_cast<const char *>(p);
        return begin <= q && q + n <= end;
    };
    // Checks a position in the index before reading it, so the check itself stays within the image
    // when an entry is corrupt. On failure the output is left alone and the caller must not use
    // it.
    auto entry = [&](int32_t pos, int32_t &out) {
        if (pos < 0 || !inside(trie->index16 + pos, 2)) return false;
        out = trie->index16[pos];
        return true;
    };
    // A value position: in the index array (16-bit tries) or values32.
    auto value = [&](int32_t pos) {
        return pos >= 0 && (is32 ? inside(trie->values32 + pos, 4) : inside(trie->index16 + pos, 2));
    };
    // Position of the value for U+0000. In a 16-bit trie it is the index length, 2112 at the
    // least; in a 32-bit trie the values have an array of their own and begin at 0.
    const int32_t asciiOffset = is32 ? 0 : trie->indexCount;
    auto fail = [](const char *what, UChar32 c) {
        return ::testing::AssertionFailure() << what << " outside the image for " << std::hex << (int)c;
    };
    int32_t e, e1;
    for (UChar32 c = 0; c < 0x10000; ++c) {
        // As a code point, and (for lead surrogates) as a code unit.
        bool lead = 0xD800 <= c && c <= 0xDBFF;
        for (int unit = 0; unit < (lead ? 2 : 1); ++unit) {
            // As code points, lead surrogates use 32 entries behind the BMP ones. For U+D800,
            // 0xD800 >> 5 is 1728 and the correction of 320 leads to entry 2048. As code units,
            // and for all other BMP characters, the plain shift applies.
            int32_t i2 = (lead && unit == 0 ? UTRIE2_LSCP_INDEX_2_OFFSET - (0xD800 >> UTRIE2_SHIFT_2) : 0) +
                         (c >> UTRIE2_SHIFT_2);
            if (!entry(i2, e)) return fail("index-2 entry", c);
            if (!value((e << UTRIE2_INDEX_SHIFT) + (c & UTRIE2_DATA_MASK))) return fail("value", c);
        }
    }
    // The step is 1 or 3, which puts at least ten probes into each block of 32, so no index entry
    // is passed over while the walk stays shorter than a full one.
    for (UChar32 c = 0x10000; c < kCodeSpace; c += (c & 0x3FF) == 0 ? 1 : 3) {
        // From the start of the high range on, a lookup skips both index levels and reads the one
        // high value, so that is the position to check.
        if (c >= trie->highRangeStart) {
            if (!value(trie->highRangeValueIndex)) return fail("high value", c);
            continue;
        }
        if (!entry((UTRIE2_INDEX_1_OFFSET - UTRIE2_OMITTED_BMP_INDEX_1_LENGTH) + (c >> UTRIE2_SHIFT_1), e1)) {
            return fail("index-1 entry", c);
        }
        // The index-1 entry is the start of an index-2 block and is used without a shift. It must
        // be checked before it is followed, since a corrupt entry could point anywhere in 16 bits.
        if (!entry(e1 + ((c >> UTRIE2_SHIFT_2) & UTRIE2_INDEX_2_MASK), e)) return fail("index-2 entry", c);
        if (!value((e << UTRIE2_INDEX_SHIFT) + (c & UTRIE2_DATA_MASK))) return fail("value", c);
    }
    if (!value(asciiOffset + UTRIE2_BAD_UTF8_DATA_OFFSET)) return fail("error value", 0x110000);
    // UTF-8: single bytes below 0xC0 read the values directly; a two-byte
    // sequence reads an unshifted entry of the two-byte index plus the trail.
    for (int b = 0; b < 0xC0; ++b) {
        if (!value(asciiOffset + b)) return fail("single-byte value", b);
    }
    // The loop starts at C2 because C0 and C1 cannot begin a well-formed sequence, and ends at DF,
    // the last two-byte lead.
    for (int b = 0xC2; b < 0xE0; ++b) {
        if (!entry((UTRIE2_UTF8_2B_INDEX_2_OFFSET - 0xC0) + b, e)) return fail("two-byte index entry", b);
        for (int t = 0; t <= 0x3F; ++t) {
            // The full 64 trails are added to one entry, which is why the 64 values must lie
            // together. The failure names the character: lead C3 with t = 0x24 gives 3 << 6 | 0x24
            // = U+00E4.
            if (!value(e + t)) return fail("two-byte value", (b & 0x1F) << 6 | t);
        }
    }
    return ::testing::AssertionSuccess();
}

// The parameter is the value width, so each test below runs once for 16-bit and once for 32-bit
// images.
class UTrie2Corrupt : public ::testing::TestWithParam<UTrie2ValueBits> {};

TEST_P(UTrie2Corrupt, EveryTruncationIsRejected) {
    UTrie2ValueBits bits = GetParam();
    UTrie2 *trie = makeVariedTrie(bits);
    // Makes sure that the fixture has a supplementary index; without one the truncation loop would
    // miss the cuts that fall into it.
    ASSERT_GT(trie->highRangeStart, 0x10000);
    std::vector<uint32_t> image = serialize(trie);
    int32_t length = trie->serializedLength;
    // Starts at 1, as a length of 0 is an argument error and not a format error. Each shortened
    // image is copied into a block of just that size, so a read past the cut is visible to the
    // sanitizer.
    for (int32_t len = 1; len < length; ++len) {
        ExactImage exact(image.data(), len);
        UErrorCode status = U_ZERO_ERROR;
        UTrie2 *opened = utrie2_openFromSerialized(bits, exact.p, len, nullptr, &status);
        ASSERT_EQ(opened, nullptr) << len;
        ASSERT_EQ(status, U_INVALID_FORMAT_ERROR) << len;
    }
    ExactImage exact(image.data(), length);
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *opened = utrie2_openFromSerialized(bits, exact.p, length, nullptr, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_TRUE(readsStayInside(opened, exact.p, length));
    // The check sees the values: an image cut after the index fails it.
    EXPECT_FALSE(readsStayInside(opened, exact.p, 16 + 2 * opened->indexCount));
    // Equal sums show that the reopened image gives the same readings as the trie it was written
    // from, beyond staying within bounds.
    EXPECT_EQ(readEverything(opened, bits == UTRIE2_32_VALUE_BITS),
              readEverything(trie, bits == UTRIE2_32_VALUE_BITS));
    utrie2_close(opened);
    utrie2_close(trie);
}

TEST_P(UTrie2Corrupt, HeaderFieldsOutOfRangeAreRejectedOrReadInBounds) {
    UTrie2ValueBits bits = GetParam();
    bool is32 = bits == UTRIE2_32_VALUE_BITS;
    UTrie2 *trie = makeVariedTrie(bits);
    std::vector<uint32_t> image = serialize(trie);
    int32_t length = trie->serializedLength;
    const UTrie2Header *h = (const UTrie2Header *)image.data();
    // Field offsets (in 16-bit units) and the values to try in each.
    const uint16_t original[] = {h->options, h->indexLength, h->shiftedDataLength,
                                 h->index2NullOffset, h->dataNullOffset, h->shiftedHighStart};
    // Fixed probes for every field: both ends of the 16-bit range, and values beside likely limits
    // such as 0x840 = 2112, the index length without a supplementary part. Not every probe is
    // sensible for every field; the test accepts a rejection or an image that reads within bounds.
    const uint16_t probes[] = {0, 1, 2, 0x3F, 0x40, 0x41, 0x7FF, 0x800, 0x840, 0x841,
                               0x1000, 0x7FFF, 0xFFFE, 0xFFFF};
    int accepted = 0;
    for (int field = 0; field < 6; ++field) {
        std::vector<uint16_t> values(std::begin(probes), std::end(probes));
        // Adds 45 values around the original, from 66 below to 66 above, wrapping in 16 bits. The
        // step of 3 passes through 0, so the unchanged image is among them and must be accepted.
        for (int d = -66; d <= 66; d += 3) {
            values.push_back((uint16_t)(original[field] + d));
        }
        for (uint16_t value : values) {
            // A fresh copy damages one field at a time. The index 2 + field used next skips the
            // signature, which takes the first two 16-bit units.
            std::vector<uint32_t> patched = image;
            ((uint16_t *)patched.data())[2 + field] = value;
            ExactImage exact(patched.data(), length);
            UErrorCode status = U_ZERO_ERROR;
            UTrie2 *opened = utrie2_openFromSerialized(bits, exact.p, length, nullptr, &status);
            if (opened != nullptr) {
                ++accepted;
                // The position check runs before the real reads, so a bad image stops the test
                // with its field and value instead of a stray access.
                ASSERT_TRUE(readsStayInside(opened, exact.p, length)) << field << " " << value;
                readEverything(opened, is32);
                utrie2_close(opened);
            } else {
                ASSERT_EQ(status, U_INVALID_FORMAT_ERROR) << field << " " << value;
            }
        }
    }
    EXPECT_GT(accepted, 0);  // small changes of the null offsets and such stay readable
    utrie2_close(trie);
}

TEST_P(UTrie2Corrupt, FlippedBytesAreRejectedOrReadInBounds) {
    UTrie2ValueBits bits = GetParam();
    bool is32 = bits == UTRIE2_32_VALUE_BITS;
    UTrie2 *trie = makeVariedTrie(bits);
    std::vector<uint32_t> image = serialize(trie);
    int32_t length = trie->serializedLength;
    std::mt19937 rng(is32 ? 5 : 6);
    // Every header byte, then random positions, weighted to the index.
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < 16; ++i) positions.push_back(i);
    // The range counts from the start of the image and so includes the header. The first hundred
    // random positions fall within it, because a damaged index entry can redirect a lookup,
    // whereas a damaged value just reads differently.
    int32_t indexBytes = 16 + trie->indexCount * 2;
    for (int k = 0; k < 100; ++k) positions.push_back((int32_t)(rng() % indexBytes));
    for (int k = 0; k < 20; ++k) positions.push_back((int32_t)(rng() % length));
    for (int32_t pos : positions) {
        // Every position is tried with all bits inverted and with a single random bit changed.
        // Neither mask is zero, so the patched image always differs from the original.
        for (uint8_t flip : {(uint8_t)0xFF, (uint8_t)(1u << (rng() % 8))}) {
            std::vector<uint32_t> patched = image;
            ((uint8_t *)patched.data())[pos] ^= flip;
            ExactImage exact(patched.data(), length);
            UErrorCode status = U_ZERO_ERROR;
            UTrie2 *opened = utrie2_openFromSerialized(bits, exact.p, length, nullptr, &status);
            if (opened != nullptr) {
                ASSERT_TRUE(readsStayInside(opened, exact.p, length)) << pos;
                readEverything(opened, is32);
                utrie2_close(opened);
            } else {
                ASSERT_EQ(status, U_INVALID_FORMAT_ERROR) << pos;
            }
        }
    }
    utrie2_close(trie);
}

INSTANTIATE_TEST_SUITE_P(Widths, UTrie2Corrupt,
                         ::testing::Values(UTRIE2_16_VALUE_BITS, UTRIE2_32_VALUE_BITS));

TEST(UTrie2Open, ArgumentAndFormatErrors) {
    UTrie2 *trie = makeVariedTrie(UTRIE2_32_VALUE_BITS);
    std::vector<uint32_t> image = serialize(trie);
    int32_t length = trie->serializedLength;
    // The rows run from argument errors (empty or negative length, an unaligned address, an
    // unknown width) through format errors to two accepted lengths. A length larger than the image
    // is fine: the size comes from the header and is reported as actual.
    struct {
        const void *data;
        int32_t length;
        UTrie2ValueBits bits;
        UErrorCode expected;
    } cases[] = {
        {image.data(), 0, UTRIE2_32_VALUE_BITS, U_ILLEGAL_ARGUMENT_ERROR},
        {image.data(), -4, UTRIE2_32_VALUE_BITS, U_ILLEGAL_ARGUMENT_ERROR},
        {(const char *)image.data() + 2, length - 4, UTRIE2_32_VALUE_BITS, U_ILLEGAL_ARGUMENT_ERROR},
        {image.data(), length, (UTrie2ValueBits)2, U_ILLEGAL_ARGUMENT_ERROR},
        {image.data(), 15, UTRIE2_32_VALUE_BITS, U_INVALID_FORMAT_ERROR},
        {image.data(), length, UTRIE2_16_VALUE_BITS, U_INVALID_FORMAT_ERROR},
        {image.data(), length - 1, UTRIE2_32_VALUE_BITS, U_INVALID_FORMAT_ERROR},
        {image.data(), length, UTRIE2_32_VALUE_BITS, U_ZERO_ERROR},
        {image.data(), length + 100, UTRIE2_32_VALUE_BITS, U_ZERO_ERROR},
    };
    for (const auto &tc : cases) {
        UErrorCode status = U_ZERO_ERROR;
        // Preset to a value that no image length can have, so the comparison shows that the call
        // really stored it.
        int32_t actual = -1;
        UTrie2 *opened = utrie2_openFromSerialized(tc.bits, tc.data, tc.length, &actual, &status);
        EXPECT_EQ(status, tc.expected) << tc.length;
        if (tc.expected == U_ZERO_ERROR) {
            EXPECT_EQ(actual, length);
            EXPECT_FALSE(opened->ownsSerialized);
        } else {
            EXPECT_EQ(opened, nullptr);
        }
        utrie2_close(opened);
    }
    std::vector<uint32_t> wrongSig = image;
    // The version 1 signature is recognised by utrie2_getVersion but is not accepted for opening,
    // though the rest of the image is intact.
    wrongSig[0] = UTRIE2_LEGACY_SIG;
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(utrie2_openFromSerialized(UTRIE2_32_VALUE_BITS, wrongSig.data(), length, nullptr, &status),
              nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
    utrie2_close(trie);
}

/* ------------------------------------------------------------------ */
/* Swapping                                                            */
/* ------------------------------------------------------------------ */

TEST(UTrie2Swap, RoundTripThroughTheOtherByteOrder) {
    for (UTrie2ValueBits bits : {UTRIE2_16_VALUE_BITS, UTRIE2_32_VALUE_BITS}) {
        UTrie2 *trie = makeVariedTrie(bits);
        std::vector<uint32_t> image = serialize(trie);
        int32_t length = trie->serializedLength;
        UErrorCode status = U_ZERO_ERROR;
        // One swapper turns host order into the opposite order and the other reverses it. Using
        // U_IS_BIG_ENDIAN for both keeps the test independent of the machine it runs on.
        UDataSwapper *toOther = udata_openSwapper(U_IS_BIG_ENDIAN, U_CHARSET_FAMILY,
                                                  !U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, &status);
        UDataSwapper *back = udata_openSwapper(!U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, U_IS_BIG_ENDIAN,
                                               U_CHARSET_FAMILY, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);

        // A length of -1 asks for the size alone, so the output may be null here.
        EXPECT_EQ(utrie2_swap(toOther, image.data(), -1, nullptr, &status), length);
        std::vector<uint32_t> swapped(image.size());
        EXPECT_EQ(utrie2_swap(toOther, image.data(), length, swapped.data(), &status), length);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(swapped[0], 0x32697254u);
        EXPECT_EQ(utrie2_getVersion(swapped.data(), length, TRUE), 2);
        // Reversed images are recognised just when the caller allows either byte order; a caller
        // that means to use the data directly gets 0.
        EXPECT_EQ(utrie2_getVersion(swapped.data(), length, FALSE), 0);
        // The other byte order is no image for this host.
        EXPECT_EQ(utrie2_openFromSerialized(bits, swapped.data(), length, nullptr, &status), nullptr);
        EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
        // The rejected open left a failure in the status. It has to be cleared, or the swap back
        // would return without doing its work.
        status = U_ZERO_ERROR;

        // Back again, in place.
        EXPECT_EQ(utrie2_swap(back, swapped.data(), length, swapped.data(), &status), length);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(std::memcmp(swapped.data(), image.data(), length), 0);

        // A 16-bit value of the data (the high value) reversed exactly.
        std::vector<uint32_t> once(image.size());
        utrie2_swap(toOther, image.data(), length, once.data(), &status);
        const uint8_t *in = (const uint8_t *)image.data();
        const uint8_t *out = (const uint8_t *)once.data();
        // Bytes 4 to 15 are the six 16-bit header fields, and in each the two bytes must trade
        // places. The signature before them is one 32-bit unit and is checked above.
        for (int32_t i = 4; i < 16; i += 2) {
            EXPECT_EQ(out[i], in[i + 1]);
            EXPECT_EQ(out[i + 1], in[i]);
        }
        if (bits == UTRIE2_32_VALUE_BITS) {
            // The values begin after 16 header bytes and two bytes for each index entry. In a
            // 32-bit trie the high value's index counts from there, at four bytes each, so its
            // outer bytes must trade places.
            int32_t pos = 16 + trie->indexCount * 2 + trie->highRangeValueIndex * 4;
            EXPECT_EQ(out[pos], in[pos + 3]);
            EXPECT_EQ(out[pos + 3], in[pos]);
        }

        // Errors: too short, bad arguments, inconsistent headers.
        status = U_ZERO_ERROR;
        // The header is complete here and the data one byte short, which gives a different error
        // from the next case, where 15 bytes do not even hold the header.
        EXPECT_EQ(utrie2_swap(toOther, image.data(), length - 1, once.data(), &status), 0);
        EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
        status = U_ZERO_ERROR;
        EXPECT_EQ(utrie2_swap(toOther, image.data(), 15, once.data(), &status), 0);
        EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
        status = U_ZERO_ERROR;
        EXPECT_EQ(utrie2_swap(nullptr, image.data(), length, once.data(), &status), 0);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
        status = U_ZERO_ERROR;
        EXPECT_EQ(utrie2_swap(toOther, image.data(), length, nullptr, &status), 0);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
        // Each patch spoils one header field. Options of 2 and 0xF name no known width, 2111 is
        // one below the smallest index length of 2112, and 47 stands for 47 * 4 = 188 values,
        // fewer than the 192 for ASCII and bad UTF-8.
        const struct {
            int unit;  // 16-bit unit of the header
            uint16_t value;
        } patches[] = {{2, 2}, {2, 0xF}, {3, 2111}, {4, 47}};
        for (const auto &p : patches) {
            std::vector<uint32_t> bad = image;
            ((uint16_t *)bad.data())[p.unit] = p.value;
            status = U_ZERO_ERROR;
            EXPECT_EQ(utrie2_swap(toOther, bad.data(), length, once.data(), &status), 0);
            EXPECT_EQ(status, U_INVALID_FORMAT_ERROR) << p.unit << " " << p.value;
        }
        udata_closeSwapper(toOther);
        udata_closeSwapper(back);
        utrie2_close(trie);
    }
}

}  // namespace
