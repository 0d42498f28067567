// Arabic shaping: the documented cases, option checks, embedded U+0000,
// and preflighting against writing for every option combination.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "qel/ushape.h"

namespace {

// Shapes a whole string and hands back exactly the units the call reports. A caller that passes
// status takes over the check of the result code; without it, a failing code fails the test here.
std::u16string shape(const std::u16string &in, uint32_t options, UErrorCode *status = nullptr) {
    UErrorCode e = U_ZERO_ERROR;
    // Unshaping can turn one lam-alef ligature into two letters, so twice the input holds the
    // longest result; the extra 16 units keep the buffer non-empty for an empty input.
    std::vector<UChar> buffer(in.size() * 2 + 16);
    UChar *out = buffer.data();
    int32_t n = u_shapeArabic(reinterpret_cast<const UChar *>(in.data()), static_cast<int32_t>(in.size()), out,
                              static_cast<int32_t>(buffer.size()), options, &e);
    if (status != nullptr) *status = e;
    else EXPECT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    // U_NO_SPACE_AVAILABLE is a failure code, yet the text is still written, and the cases below
    // compare both. For other failures n is not used as a length.
    return U_SUCCESS(e) || e == U_NO_SPACE_AVAILABLE ? std::u16string(reinterpret_cast<char16_t *>(out), n)
                                                      : std::u16string();
}

TEST(ArabicShaping, DocumentedCases) {
    // Lam and alef fuse into one ligature. RESIZE drops the freed cell, so two units become one;
    // NEAR in the next case keeps the length at two with a space in front of the ligature.
    EXPECT_EQ(shape(u"\u0644\u0627", ASHAPE_LETTERS_SHAPE | ASHAPE_LAMALEF_RESIZE), u"\ufefb");
    EXPECT_EQ(shape(u"\u0644\u0627", ASHAPE_LETTERS_SHAPE | ASHAPE_LAMALEF_NEAR), u" \ufefb");
    EXPECT_EQ(shape(u"\u0628", ASHAPE_LETTERS_SHAPE), u"\ufe8f");
    // Three dual-joining letters in a row show the initial, medial and final form in turn.
    EXPECT_EQ(shape(u"\u0628\u0628\u0628", ASHAPE_LETTERS_SHAPE), u"\ufe91\ufe92\ufe90");
    EXPECT_EQ(shape(u"123", ASHAPE_DIGITS_EUROPEAN_TO_ARABIC), u"\u0661\u0662\u0663");
    EXPECT_EQ(shape(u"123", ASHAPE_DIGITS_EUROPEAN_TO_ARABIC | ASHAPE_DIGIT_SET_EXTENDED), u"\u06f1\u06f2\u06f3");
    // Without ASHAPE_DIGIT_SET_EXTENDED just U+0661 counts as a digit to convert; U+06F2 belongs
    // to the extended set and stays.
    EXPECT_EQ(shape(u"\u0661\u06f2", ASHAPE_DIGITS_ARABIC_TO_EUROPEAN), u"1\u06f2");
    // The two context options differ in the state assumed before the first strong letter. After an
    // alef both convert the digit, after a Latin letter it stays, and a lone "1" stays with
    // START_LTR but becomes U+0661 with START_AL.
    EXPECT_EQ(shape(u"\u0627 1", ASHAPE_DIGITS_CONTEXT_START_LTR), u"\u0627 \u0661");
    EXPECT_EQ(shape(u"\u0627 1", ASHAPE_DIGITS_CONTEXT_START_AL), u"\u0627 \u0661");
    EXPECT_EQ(shape(u"1", ASHAPE_DIGITS_CONTEXT_START_LTR), u"1");
    EXPECT_EQ(shape(u"1", ASHAPE_DIGITS_CONTEXT_START_AL), u"\u0661");
    EXPECT_EQ(shape(u"a 1", ASHAPE_DIGITS_CONTEXT_START_AL), u"a 1");
    // Visual input is read from the end.
    EXPECT_EQ(shape(u"1 \u0627", ASHAPE_DIGITS_CONTEXT_START_LTR | ASHAPE_TEXT_VISUAL_LTR), u"\u0661 \u0627");
    EXPECT_EQ(shape(u"\ufb56", ASHAPE_LETTERS_UNSHAPE), u"\u067e");
    // The reverse of the first case: the text grows from one unit to two.
    EXPECT_EQ(shape(u"\ufefb", ASHAPE_LETTERS_UNSHAPE | ASHAPE_LAMALEF_RESIZE), u"\u0644\u0627");
    EXPECT_EQ(shape(u"\ufe91\ufe92\ufe90", ASHAPE_LETTERS_UNSHAPE), u"\u0628\u0628\u0628");
    // Leading and trailing spaces keep their places; spaces alone stay.
    EXPECT_EQ(shape(u"  \u0628\u0628 ", ASHAPE_LETTERS_SHAPE), u"  \ufe91\ufe90 ");
    EXPECT_EQ(shape(u"   ", ASHAPE_LETTERS_SHAPE), u"   ");
    // Tashkeel: medial between joined letters, isolated with letters 0x18,
    // removed, or replaced by tatweel.
    EXPECT_EQ(shape(u"\u0628\u064e\u0628", ASHAPE_LETTERS_SHAPE), u"\ufe91\ufe77\ufe90");
    EXPECT_EQ(shape(u"\u0628\u064e\u0628", ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL), u"\ufe91\ufe76\ufe90");
    // The behs keep their initial and final forms although the fatha between them is gone, because
    // they join through it. RESIZE shortens three units to two; END and BEGIN below keep three and
    // move the free cell to that side as a space.
    EXPECT_EQ(shape(u"\u0628\u064e\u0628", ASHAPE_LETTERS_SHAPE | ASHAPE_TASHKEEL_RESIZE), u"\ufe91\ufe90");
    EXPECT_EQ(shape(u"\u0628\u064e\u0628", ASHAPE_LETTERS_SHAPE | ASHAPE_TASHKEEL_END), u"\ufe91\ufe90 ");
    EXPECT_EQ(shape(u"\u0628\u064e\u0628", ASHAPE_LETTERS_SHAPE | ASHAPE_TASHKEEL_BEGIN), u" \ufe91\ufe90");
    // Tatweel takes over the cell of the fatha, so the length stays three and the stroke between
    // the two letters is not broken.
    EXPECT_EQ(shape(u"\u0628\u064e\u0628", ASHAPE_LETTERS_SHAPE | ASHAPE_TASHKEEL_TATWEEL), u"\ufe91\u0640\ufe90");
    // Lam-alef spaces at the end and the beginning.
    EXPECT_EQ(shape(u"\u0644\u0627\u0628", ASHAPE_LETTERS_SHAPE | ASHAPE_LAMALEF_END), u"\ufefb\ufe8f ");
    // The beh is isolated in both cases, since the alef inside the ligature does not join the
    // letter after it.
    EXPECT_EQ(shape(u"\u0644\u0627\u0628", ASHAPE_LETTERS_SHAPE | ASHAPE_LAMALEF_BEGIN), u" \ufefb\ufe8f");
    // Aggregation: shadda + fatha become one ligature.
    EXPECT_EQ(shape(u"\u0628\u0651\u064e", ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL | ASHAPE_AGGREGATE_TASHKEEL),
              u"\ufe8f\ufc60");
    // Seen with a tail in the space before it (visual order: the space is left of the letter).
    EXPECT_EQ(shape(u" \u0633", ASHAPE_LETTERS_SHAPE | ASHAPE_SEEN_TWO_CELL | ASHAPE_TEXT_VISUAL_LTR),
              u"\u200b\ufeb1");
    // The same layout with U+FE73 as the tail character in place of the default U+200B.
    EXPECT_EQ(shape(u" \u0633", ASHAPE_LETTERS_SHAPE | ASHAPE_SEEN_TWO_CELL | ASHAPE_TEXT_VISUAL_LTR | ASHAPE_TAIL_FE73),
              u"\ufe73\ufeb1");
    // Unshaping turns the tail cell back into a space, so text and length return to those of the
    // first seen case.
    EXPECT_EQ(shape(u"\u200b\ufeb1", ASHAPE_LETTERS_UNSHAPE | ASHAPE_SEEN_TWO_CELL | ASHAPE_TEXT_VISUAL_LTR),
              u" \u0633");
    // Yeh with hamza splits over two cells: the hamza takes the space and the letter becomes an
    // isolated alef maksura. The length stays two.
    EXPECT_EQ(shape(u" \u0626", ASHAPE_LETTERS_SHAPE | ASHAPE_YEH_HAMZA_TWO_CELL | ASHAPE_TEXT_VISUAL_LTR),
              u"\ufe80\ufeef");
    // Needs no starting value and no reset between the calls below: shape() works on its own code
    // and stores the final one here.
    UErrorCode e;
    // No space stands beside the seen for its tail. The letter is shaped all the same and the lack
    // of room is reported through the code.
    EXPECT_EQ(shape(u"\u0633", ASHAPE_LETTERS_SHAPE | ASHAPE_SEEN_TWO_CELL, &e), u"\ufeb1");
    EXPECT_EQ(e, U_NO_SPACE_AVAILABLE);
    // Unshaping lam-alef near without a space before it: no room.
    EXPECT_EQ(shape(u"\ufefb", ASHAPE_LETTERS_UNSHAPE | ASHAPE_LAMALEF_NEAR, &e), u"\ufefb");
    EXPECT_EQ(e, U_NO_SPACE_AVAILABLE);
    // With a space in front, the ligature and the space give the two cells that lam and alef need.
    // AUTO in the next case finds the space behind the ligature instead.
    EXPECT_EQ(shape(u" \ufefb", ASHAPE_LETTERS_UNSHAPE | ASHAPE_LAMALEF_NEAR), u"\u0644\u0627");  // logical order
    EXPECT_EQ(shape(u"\ufefb ", ASHAPE_LETTERS_UNSHAPE | ASHAPE_LAMALEF_AUTO), u"\u0644\u0627");
}

TEST(ArabicShaping, ArgumentsAndBuffers) {
    // The closing zero serves the call with length -1; the calls with length 2 leave it out.
    const UChar src[] = {0x628, 0x628, 0};
    UChar out[8];
    UErrorCode e = U_ZERO_ERROR;
    // A null target is accepted together with capacity 0. The call then measures: two letters need
    // two units, reported with the overflow code.
    EXPECT_EQ(u_shapeArabic(src, -1, nullptr, 0, ASHAPE_LETTERS_SHAPE, &e), 2);
    EXPECT_EQ(e, U_BUFFER_OVERFLOW_ERROR);
    // Each entry must be refused as a whole. Among the named ones, removing tashkeel does not go
    // with unshaping or with isolated tashkeel, and aggregation needs isolated tashkeel and no
    // NEAR handling of lam-alef.
    const uint32_t bad[] = {0x200, 0x300, 0xA0, ASHAPE_LETTERS_UNSHAPE | ASHAPE_TASHKEEL_RESIZE,
                            ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL | ASHAPE_TASHKEEL_END, 0x20000, 0xA0000, 0xE0000,
                            ASHAPE_AGGREGATE_TASHKEEL | ASHAPE_LETTERS_SHAPE, 0x10001,
                            ASHAPE_AGGREGATE_TASHKEEL | ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL | ASHAPE_LAMALEF_NEAR};
    for (uint32_t options : bad) {
        e = U_ZERO_ERROR;
        EXPECT_EQ(u_shapeArabic(src, 2, out, 8, options, &e), 0) << std::hex << options;
        EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR) << std::hex << options;
    }
    for (uint32_t options : {0xC0u, 0xE0u}) {  // nothing, but accepted
        e = U_ZERO_ERROR;
        EXPECT_EQ(u_shapeArabic(src, 2, out, 8, options, &e), 2);
        EXPECT_TRUE(U_SUCCESS(e));
    }
    e = U_ZERO_ERROR;
    // A null source with a length, and below it a null target with a capacity, are argument errors
    // even when options is 0 and there is nothing to shape.
    u_shapeArabic(nullptr, 2, out, 8, 0, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    u_shapeArabic(src, 2, nullptr, 8, 0, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    UChar inPlace[4] = {0x628, 0x628, 0, 0};
    // The target begins one unit into the source, so writing would overwrite letters not yet read;
    // overlapping buffers are refused.
    u_shapeArabic(inPlace, 2, inPlace + 1, 3, ASHAPE_LETTERS_SHAPE, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    // An empty text is no error and gives length 0.
    EXPECT_EQ(u_shapeArabic(src, 0, out, 8, ASHAPE_LETTERS_SHAPE, &e), 0);
    EXPECT_TRUE(U_SUCCESS(e));
    // Long texts use an allocated working buffer.
    std::u16string longText(1000, u'\u0628');
    std::u16string shaped = shape(longText, ASHAPE_LETTERS_SHAPE);
    ASSERT_EQ(shaped.size(), 1000u);
    // The first beh has no letter before it and is initial; the one at 500 has neighbours on both
    // sides and is medial.
    EXPECT_EQ(shaped[0], u'\ufe91');
    EXPECT_EQ(shaped[500], u'\ufe92');
}

// A U+0000 inside the text is text: removing the lam-alef cell must not cut there.
TEST(ArabicShaping, EmbeddedNulIsKept) {
    // The text is put together in pieces because building a string from one literal would stop at
    // the first U+0000. The expected values below are joined the same way.
    std::u16string in = u"\u0644\u0627";
    in += u'\0';
    in += u"\u0628\u0628";
    // Five units become four: the ligature, the U+0000 and the two behs behind it, which join each
    // other but not across the U+0000.
    EXPECT_EQ(shape(in, ASHAPE_LETTERS_SHAPE | ASHAPE_LAMALEF_RESIZE), std::u16string(u"\ufefb") + u'\0' + u"\ufe91\ufe90");
    std::u16string t = u"\u0628\u064e";
    t += u'\0';
    t += u"x";
    // The fatha goes and the beh is isolated, as U+0000 does not join. Both units after it must
    // survive the shortening.
    EXPECT_EQ(shape(t, ASHAPE_LETTERS_SHAPE | ASHAPE_TASHKEEL_RESIZE), std::u16string(u"\ufe8f") + u'\0' + u"x");
}

// Preflighting (capacity 0) gives exactly the length that writing gives,
// for random Arabic text and every valid combination of the options that
// change the length or the layout.
TEST(ArabicShaping, PreflightEqualsWrittenLength) {
    // Mixes what can change a length or a cell: letters that form lam-alef, ready-made ligatures,
    // tashkeel, seen and yeh-hamza with their tails, spaces, digits, a Latin letter and U+0000.
    const char16_t alphabet[] = {0x627, 0x623, 0x644, 0x628, 0x633, 0x626, 0x64e, 0x651, 0x64f, 0x20,  0x640,
                                 0x200d, 0xfefb, 0xfef5, 0xfe91, 0xfeb1, 0x200b, 0xfe80, 0x649, 0x31,  0x661, 0x0,
                                 0x41,   0xfc60, 0x622};
    const uint32_t letters[] = {ASHAPE_LETTERS_SHAPE, ASHAPE_LETTERS_UNSHAPE, ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL,
                                ASHAPE_LETTERS_NONE};
    const uint32_t lamalef[] = {ASHAPE_LAMALEF_RESIZE, ASHAPE_LAMALEF_NEAR, ASHAPE_LAMALEF_END, ASHAPE_LAMALEF_BEGIN,
                                ASHAPE_LAMALEF_AUTO};
    const uint32_t tashkeel[] = {ASHAPE_TASHKEEL_KEEP, ASHAPE_TASHKEEL_BEGIN, ASHAPE_TASHKEEL_END,
                                 ASHAPE_TASHKEEL_RESIZE, ASHAPE_TASHKEEL_TATWEEL};
    // The fixed seed gives the same texts on every run, so the round number in a failure message
    // is enough to find the text again.
    std::mt19937 rng(17);
    int combinations = 0;
    for (int round = 0; round < 40; ++round) {
        std::u16string text;
        int len = 1 + static_cast<int>(rng() % 16);
        for (int i = 0; i < len; ++i) text += alphabet[rng() % (sizeof(alphabet) / sizeof(alphabet[0]))];
        // Each text meets 4 * 5 * 5 * 32 = 3200 option values, of which the invalid ones are
        // skipped below.
        for (uint32_t le : letters)
            for (uint32_t la : lamalef)
                for (uint32_t ta : tashkeel)
                    for (uint32_t extra = 0; extra < 32; ++extra) {
                        // The bits of extra switch options on independently: 5 means visual order
                        // plus two-cell yeh-hamza. The highest bit sets aggregation and preserved
                        // presentation forms together.
                        uint32_t options = le | la | ta | ((extra & 1) ? ASHAPE_TEXT_VISUAL_LTR : 0) |
                                           ((extra & 2) ? ASHAPE_SEEN_TWO_CELL : 0) |
                                           ((extra & 4) ? ASHAPE_YEH_HAMZA_TWO_CELL : 0) |
                                           ((extra & 8) ? ASHAPE_SPACES_RELATIVE_TO_TEXT : 0) |
                                           ((extra & 16) ? ASHAPE_AGGREGATE_TASHKEEL | ASHAPE_PRESERVE_PRESENTATION : 0);
                        const UChar *src = reinterpret_cast<const UChar *>(text.data());
                        const int32_t n = static_cast<int32_t>(text.size());
                        UErrorCode e = U_ZERO_ERROR;
                        int32_t needed = u_shapeArabic(src, n, nullptr, 0, options, &e);
                        // The measuring call also sorts out invalid combinations. They are not
                        // counted, so the check after the loops would notice if nearly everything
                        // were refused.
                        if (e == U_ILLEGAL_ARGUMENT_ERROR) continue;
                        ++combinations;
                        // A text of nothing but removed tashkeel needs 0 units; capacity 0 is then
                        // enough and no overflow is reported.
                        ASSERT_TRUE(e == U_BUFFER_OVERFLOW_ERROR || (needed == 0 && U_SUCCESS(e)))
                            << std::hex << options << " " << u_errorName(e);
                        // Two units more than the capacity passed below, filled with a value the
                        // alphabet does not contain, so that a write past the capacity shows. They
                        // also keep data() usable when needed is 0.
                        std::vector<UChar> out(static_cast<size_t>(needed) + 2, 0xfffd);
                        e = U_ZERO_ERROR;
                        int32_t written = u_shapeArabic(src, n, out.data(), needed, options, &e);
                        ASSERT_EQ(written, needed) << std::hex << options << " round " << std::dec << round;
                        // U_NO_SPACE_AVAILABLE is a valid outcome here, since random text often
                        // lacks the space a tail or a second letter needs; the length must agree
                        // even then.
                        ASSERT_TRUE(U_SUCCESS(e) || e == U_NO_SPACE_AVAILABLE) << u_errorName(e);
                        ASSERT_EQ(out[needed], 0xfffd) << "written past the capacity";
                    }
    }
    EXPECT_GT(combinations, 10000);
}

}  // namespace
