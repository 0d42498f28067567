// Shared helpers of the UTrie2 tests: a flat model of every code point,
// random builds, and checks of every lookup against the model.
#ifndef QELTEST_UTRIE2_TESTUTIL_H
#define QELTEST_UTRIE2_TESTUTIL_H

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

#include "props/utrie2.h"
#include "qel/utf16.h"
#include "qel/utf8.h"
#include "support/ranges.h"
#include "support/utf_text.h"

namespace utrie2test {

using qel::BackwardUTrie2StringIterator;
using qel::ForwardUTrie2StringIterator;

// Applies the same random changes to a UTrie2 and to plain arrays, then demands equal answers from
// both. runDifferential sets the order: it opens a trie, changes it, clones, freezes, serializes,
// reopens and thaws it, and has the results compared with one Model along the way. expectValues
// works on builders and frozen tries alike, while expectInlineLookups uses macros that read the
// frozen arrays and so needs a frozen trie of the width given by is32. The changes and the test
// texts come from seeded generators, and the seed is put into the failure trace.
constexpr UChar32 kCodeSpace = 0x110000;

/** What the trie should contain: a value per code point and per lead surrogate code unit. */
struct Model {
    uint32_t initialValue = 0;
    // Expected for code points outside 0..0x10FFFF and for ill-formed UTF-8; the random changes
    // leave it alone.
    uint32_t errorValue = 0;
    // Indexed by code point, surrogates included: cp[0xD800] belongs to the code point, lead[0] to
    // the code unit of the same number, and the two may differ.
    std::vector<uint32_t> cp;
    std::vector<uint32_t> lead;  // code units 0xD800..0xDBFF

    Model(uint32_t initial, uint32_t error)
        : initialValue(initial), errorValue(error), cp(kCodeSpace, initial), lead(0x400, initial) {}

    // Both ends are inclusive and unchecked, so the caller must keep them inside the code space.
    // Without overwrite, a cell counts as free when it equals initialValue, even if an earlier
    // change stored that value on purpose.
    void setRange(UChar32 start, UChar32 end, uint32_t value, bool overwrite) {
        for (UChar32 c = start; c <= end; ++c) {
            if (overwrite || cp[c] == initialValue) {
                cp[c] = value;
            }
        }
    }
};

using qeltest::Range;
constexpr auto collectRange = qeltest::collectRange<Range>;

inline std::vector<Range> enumRanges(const UTrie2 *trie, UTrie2EnumValue *valueFn = nullptr) {
    std::vector<Range> ranges;
    utrie2_enum(trie, valueFn, collectRange, &ranges);
    return ranges;
}

// Splits start..limit-1 into maximal runs of equal values, with inclusive ends as the enumeration
// reports them. Values 5, 5, 7 with start 0 and limit 3 give {0, 1, 5} and {2, 2, 7}.
inline std::vector<Range> runsOf(const std::vector<uint32_t> &values, UChar32 start, UChar32 limit) {
    std::vector<Range> runs;
    UChar32 runStart = start;
    for (UChar32 c = start + 1; c <= limit; ++c) {
        // The limit is tested first, so values[limit] is not read; with the limit at kCodeSpace it
        // would lie past the end of the vector. This test also closes the last run.
        if (c == limit || values[c] != values[runStart]) {
            runs.push_back({runStart, c - 1, values[runStart]});
            runStart = c;
        }
    }
    return runs;
}

/** Builds a trie and its model together with random single values and ranges. */
inline void applyRandomOps(UTrie2 *trie, Model &m, std::mt19937 &rng, int ops, uint32_t valueMask) {
    // A small palette makes equal blocks that compaction can share.
    const uint32_t palette[] = {m.initialValue, 1, 2, 0x7F, 0x1234, 0xFFFF, 0x89ABCDEF & valueMask,
                                0xFFFFFFFF & valueMask};
    auto randomValue = [&]() -> uint32_t {
        // Three draws in four come from the palette; the rest are arbitrary values cut to the
        // width.
        if (rng() % 4 != 0) {
            return palette[rng() % 8];
        }
        return (uint32_t)rng() & valueMask;
    };
    auto randomCodePoint = [&]() -> UChar32 {
        switch (rng() % 6) {
        case 0: return (UChar32)(rng() % 0x800);
        case 1: return (UChar32)(0xD000 + rng() % 0x1800);  // around the surrogates
        case 2: return (UChar32)(rng() % 0x10000);
        case 3: return (UChar32)(0x10000 + rng() % 0x30000);
        case 4: return (UChar32)(0x10F000 + rng() % 0x1000);  // near the top
        default: return (UChar32)(rng() % kCodeSpace);
        }
    };
    UErrorCode status = U_ZERO_ERROR;
    for (int op = 0; op < ops; ++op) {
        uint32_t value = randomValue();
        // Three operations in ten set one code point, one sets a lead surrogate code unit and six
        // set a range.
        switch (rng() % 10) {
        case 0:
        case 1:
        case 2: {
            UChar32 c = randomCodePoint();
            utrie2_set32(trie, c, value, &status);
            m.cp[c] = value;
            break;
        }
        case 3: {
            UChar32 c = (UChar32)(0xD800 + rng() % 0x400);
            utrie2_set32ForLeadSurrogateCodeUnit(trie, c, value, &status);
            // Only the code unit table changes here. The code point with the same number keeps its
            // value, in the model as in the trie.
            m.lead[c - 0xD800] = value;
            break;
        }
        default: {
            UChar32 start = randomCodePoint();
            UChar32 length;
            switch (rng() % 4) {
            case 0: length = (UChar32)(rng() % 40); break;
            case 1: length = (UChar32)(rng() % 3000); break;
            case 2: length = (UChar32)(rng() % 0x20000); break;
            // This length always reaches past the top, so the clamp below turns it into a range
            // from start to 0x10FFFF.
            default: length = kCodeSpace; break;
            }
            // The end is inclusive, so length 0 still sets one code point. Start 0x10FFF0 with
            // length 0x20 would give 0x110010 and is cut to 0x10FFFF, which keeps the model's
            // array access in bounds.
            UChar32 end = start + length >= kCodeSpace ? kCodeSpace - 1 : start + length;
            bool overwrite = rng() % 2 == 0;
            utrie2_setRange32(trie, start, end, value, overwrite, &status);
            m.setRange(start, end, value, overwrite);
            break;
        }
        }
        ASSERT_EQ(status, U_ZERO_ERROR) << "op " << op;
    }
}

/** Checks the values any trie (builder or frozen) reports through the functions. */
inline void expectValues(const UTrie2 *trie, const Model &m, const char *what) {
    SCOPED_TRACE(what);
    for (UChar32 c = 0; c < kCodeSpace; ++c) {
        uint32_t v = utrie2_get32(trie, c);
        // The first mismatch ends the check, so a wrong block gives one report instead of one for
        // each code point.
        if (v != m.cp[c]) {
            ADD_FAILURE() << std::hex << "get32(" << c << ")=" << v << " expected " << m.cp[c];
            return;
        }
    }
    for (UChar32 c = 0xD800; c < 0xDC00; ++c) {
        ASSERT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(trie, c), m.lead[c - 0xD800])
            << std::hex << c;
    }
    // Values just below and just above the code space, and a far larger one, must give the error
    // value instead of reading outside the data.
    EXPECT_EQ(utrie2_get32(trie, -1), m.errorValue);
    EXPECT_EQ(utrie2_get32(trie, kCodeSpace), m.errorValue);
    EXPECT_EQ(utrie2_get32(trie, 0x7FFFFFFF), m.errorValue);
    // 0xDC00 is the first trail surrogate, one past the last lead, so it has no code unit value.
    EXPECT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(trie, 0xDC00), m.errorValue);

    // The expected list covers the whole code space, including stretches that still hold the
    // initial value, so a gap or a misplaced boundary in the enumeration shows up.
    std::vector<Range> expected = runsOf(m.cp, 0, kCodeSpace);
    ASSERT_EQ(enumRanges(trie), expected);

    // Enumeration by lead surrogate, for a few leads including the first and the last.
    for (UChar32 lead : {0xD800, 0xD801, 0xD83F, 0xD8C0, 0xDA00, 0xDBFE, 0xDBFF}) {
        std::vector<Range> ranges;
        utrie2_enumForLeadSurrogate(trie, lead, nullptr, collectRange, &ranges);
        // First of the 0x400 code points that begin with this lead: 0xD800 gives 0x40 << 10 =
        // 0x10000, and 0xDBFF gives 0x43F << 10 = 0x10FC00, whose block ends at 0x10FFFF.
        UChar32 start = (lead - 0xD7C0) << 10;
        ASSERT_EQ(ranges, runsOf(m.cp, start, start + 0x400)) << std::hex << lead;
    }
}

using qeltest::randomUtf16;
using qeltest::randomUtf8;

// The U8 macros return a negative c for an ill-formed sequence, which must not be used as an
// index.
inline uint32_t expectedFor(const Model &m, UChar32 c) { return c < 0 ? m.errorValue : m.cp[c]; }

/** The inline lookups of a frozen trie against the model. */
template <bool is32>
void expectInlineLookups(const UTrie2 *trie, const Model &m, uint32_t seed) {
    for (UChar32 c = 0; c < kCodeSpace; ++c) {
        uint32_t v = is32 ? UTRIE2_GET32(trie, c) : UTRIE2_GET16(trie, c);
        if (v != m.cp[c]) {
            ADD_FAILURE() << std::hex << "GET(" << c << ")=" << v << " expected " << m.cp[c];
            return;
        }
        if (c >= 0x10000) {
            ASSERT_EQ(is32 ? UTRIE2_GET32_FROM_SUPP(trie, c) : UTRIE2_GET16_FROM_SUPP(trie, c),
                      m.cp[c]);
        } else if (U16_IS_LEAD(c)) {
            ASSERT_EQ(is32 ? UTRIE2_GET32_FROM_LSCP(trie, c) : UTRIE2_GET16_FROM_LSCP(trie, c),
                      m.cp[c]);
            ASSERT_EQ(is32 ? UTRIE2_GET32_FROM_U16_SINGLE_LEAD(trie, c)
                           : UTRIE2_GET16_FROM_U16_SINGLE_LEAD(trie, c),
                      m.lead[c - 0xD800]);
        } else {
            ASSERT_EQ(is32 ? UTRIE2_GET32_FROM_BMP_UNIT(trie, c) : UTRIE2_GET16_FROM_BMP_UNIT(trie, c),
                      m.cp[c]);
        }
    }
    EXPECT_EQ(is32 ? UTRIE2_GET32(trie, -1) : UTRIE2_GET16(trie, -1), m.errorValue);
    EXPECT_EQ(is32 ? UTRIE2_GET32(trie, kCodeSpace) : UTRIE2_GET16(trie, kCodeSpace), m.errorValue);

    std::mt19937 rng(seed);
    // UTF-16 forward and backward; the segmentation is the same both ways.
    std::vector<UChar> s16 = randomUtf16(rng, 3000);
    struct Item {
        size_t start, limit;
        UChar32 c;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < s16.size();) {
        size_t start = i;
        UChar32 c;
        // Moves i past one code point. An unpaired surrogate comes back as itself, so item.c is
        // always a valid index into the model.
        U16_NEXT(s16.data(), i, s16.size(), c);
        items.push_back({start, i, c});
    }
    const UChar *begin = s16.data(), *end = begin + s16.size();
    const UChar *p = begin;
    for (const Item &item : items) {
        UChar32 c;
        uint32_t v;
        if (is32) {
            UTRIE2_U16_NEXT32(trie, p, end, c, v);
        } else {
            UTRIE2_U16_NEXT16(trie, p, end, c, v);
        }
        ASSERT_EQ(c, item.c);
        ASSERT_EQ((size_t)(p - begin), item.limit);
        ASSERT_EQ(v, m.cp[item.c]) << std::hex << item.c;
    }
    // p still stands at the end of the text after the forward pass, which is where the backward
    // pass must begin. The test k-- > 0 visits the last item down to item 0 without wrapping the
    // unsigned counter in the body.
    for (size_t k = items.size(); k-- > 0;) {
        UChar32 c;
        uint32_t v;
        if (is32) {
            UTRIE2_U16_PREV32(trie, begin, p, c, v);
        } else {
            UTRIE2_U16_PREV16(trie, begin, p, c, v);
        }
        ASSERT_EQ(c, items[k].c);
        ASSERT_EQ((size_t)(p - begin), items[k].start);
        ASSERT_EQ(v, m.cp[items[k].c]);
    }
    // The string iterators offer 16-bit reads here, so they are checked for that width only.
    if (!is32) {
        ForwardUTrie2StringIterator fwd(trie, begin, end);
        for (const Item &item : items) {
            ASSERT_EQ(fwd.next16(), m.cp[item.c]);
            ASSERT_EQ(fwd.codePoint, item.c);
            ASSERT_EQ(fwd.codePointStart, begin + item.start);
            ASSERT_EQ(fwd.codePointLimit, begin + item.limit);
        }
        // At the end of the text the iterator returns 0 with codePoint set to U_SENTINEL, which
        // tells this apart from a real value of 0.
        EXPECT_EQ(fwd.next16(), 0);
        EXPECT_EQ(fwd.codePoint, U_SENTINEL);
        BackwardUTrie2StringIterator bwd(trie, begin, end);
        for (size_t k = items.size(); k-- > 0;) {
            ASSERT_EQ(bwd.previous16(), m.cp[items[k].c]);
            ASSERT_EQ(bwd.codePoint, items[k].c);
            ASSERT_EQ(bwd.codePointStart, begin + items[k].start);
            ASSERT_EQ(bwd.codePointLimit, begin + items[k].limit);
        }
        EXPECT_EQ(bwd.previous16(), 0);
        EXPECT_EQ(bwd.codePoint, U_SENTINEL);
    }

    // UTF-8: the library's strict decoder macros are the reference for what
    // one step reads; ill-formed sequences give the error value.
    std::vector<uint8_t> s8 = randomUtf8(rng, 4000);
    const uint8_t *b8 = s8.data(), *e8 = b8 + s8.size();
    int32_t length = (int32_t)s8.size();
    const uint8_t *q = b8;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(b8, i, length, c);
        uint32_t v;
        if (is32) {
            UTRIE2_U8_NEXT32(trie, q, e8, v);
        } else {
            UTRIE2_U8_NEXT16(trie, q, e8, v);
        }
        // The trie macro must consume as many bytes as the decoder, also in ill-formed text, or
        // the two would drift apart on later steps.
        ASSERT_EQ(q - b8, i);
        ASSERT_EQ(v, expectedFor(m, c)) << std::hex << "c=" << c << " at " << i;
    }
    // q was left at the end of the bytes by the forward loop and now moves back in step with i.
    for (int32_t i = length; i > 0;) {
        UChar32 c;
        U8_PREV(b8, 0, i, c);
        uint32_t v;
        if (is32) {
            UTRIE2_U8_PREV32(trie, b8, q, v);
        } else {
            UTRIE2_U8_PREV16(trie, b8, q, v);
        }
        ASSERT_EQ(q - b8, i);
        ASSERT_EQ(v, expectedFor(m, c)) << std::hex << "c=" << c << " at " << i;
    }
}

inline std::vector<uint32_t> serialize(const UTrie2 *trie) {
    UErrorCode status = U_ZERO_ERROR;
    // With no buffer, the call reports the needed byte count along with an overflow status. That
    // status must be reset before the real call, since ICU functions do nothing when entered with
    // a failure.
    int32_t length = utrie2_serialize(trie, nullptr, 0, &status);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    // Rounds bytes up to whole words, so 10 bytes take 3 words; word storage also keeps the image
    // 4-byte aligned.
    std::vector<uint32_t> image((size_t)(length + 3) / 4);
    status = U_ZERO_ERROR;
    EXPECT_EQ(utrie2_serialize(trie, image.data(), length, &status), length);
    EXPECT_EQ(status, U_ZERO_ERROR);
    return image;
}

/** Builds random tries of one width and checks every form of them. */
template <bool is32>
void runDifferential(uint32_t seed, int ops) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const uint32_t mask = is32 ? 0xFFFFFFFFu : 0xFFFFu;
    const UTrie2ValueBits bits = is32 ? UTRIE2_32_VALUE_BITS : UTRIE2_16_VALUE_BITS;
    // Both values are cut to the width, since a 16-bit trie could not return higher bits that the
    // model still held.
    Model m(rng() % 3 == 0 ? 0 : (uint32_t)rng() & mask, (uint32_t)rng() & mask);

    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(m.initialValue, m.errorValue, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    applyRandomOps(trie, m, rng, ops, mask);
    expectValues(trie, m, "builder");

    UTrie2 *builderClone = utrie2_clone(trie, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    utrie2_close(trie);  // the clone must not share anything with it
    expectValues(builderClone, m, "builder clone");
    // The clone keeps building: more values after copying.
    applyRandomOps(builderClone, m, rng, 20, mask);
    // The clone takes over the name, so the close at the end releases it; the first trie is
    // already gone.
    trie = builderClone;

    utrie2_freeze(trie, bits, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_TRUE(utrie2_isFrozen(trie));
    expectValues(trie, m, "frozen");
    expectInlineLookups<is32>(trie, m, seed);

    std::vector<uint32_t> image = serialize(trie);
    int32_t actualLength = 0;
    // The opened trie reads from image without copying it, so image must stay unchanged until
    // opened is closed. The size passed is the rounded-up one, and actualLength receives the exact
    // byte count.
    UTrie2 *opened = utrie2_openFromSerialized(bits, image.data(), (int32_t)image.size() * 4,
                                               &actualLength, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(actualLength, trie->serializedLength);
    expectValues(opened, m, "opened");
    expectInlineLookups<is32>(opened, m, seed + 1);

    UTrie2 *frozenClone = utrie2_clone(opened, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    utrie2_close(opened);
    std::fill(image.begin(), image.end(), 0xDEADBEEF);  // the clone owns its own copy
    expectInlineLookups<is32>(frozenClone, m, seed + 2);

    // Thawing gives a separate builder, so frozenClone stays frozen and needs its own close.
    // Freezing the builder again must keep the values.
    UTrie2 *thawed = utrie2_cloneAsThawed(frozenClone, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_FALSE(utrie2_isFrozen(thawed));
    expectValues(thawed, m, "thawed");
    utrie2_freeze(thawed, bits, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    expectValues(thawed, m, "refrozen");

    utrie2_close(thawed);
    utrie2_close(frozenClone);
    utrie2_close(trie);
}


}  // namespace utrie2test

#endif
