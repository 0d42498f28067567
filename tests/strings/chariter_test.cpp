// The CharacterIterator family: UCharCharacterIterator and
// StringCharacterIterator over ranges of a text with pairs and unpaired
// surrogates, against a model of the range's units and code points.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qel/schriter.h"
#include "qel/uchriter.h"
#include "qel/unistr.h"
#include "strings/utext_model.h"

using namespace utexttest;
U_NAMESPACE_USE

namespace {

const UChar32 DONE = CharacterIterator::DONE;

// Code points of the range [b, e) of s: a pair counts only when both
// units are inside the range.
std::vector<ModelChar> rangeModel(const std::u16string &s, int32_t b, int32_t e) {
    std::vector<ModelChar> m = modelOfUTF16(s.substr((size_t)b, (size_t)(e - b)));
    for (ModelChar &c : m) {
        // The offsets were relative to the cut-out piece. The iterators report indexes into the
        // whole text, so they are shifted back by b.
        c.start += b;
        c.limit += b;
    }
    return m;
}

// Finds the first character that ends after i. An index inside a pair gives that pair: with a pair
// at 2..4, both 2 and 3 lead to it. The result is m.size() when i is at the end of the range.
size_t charIndex(const std::vector<ModelChar> &m, int32_t i) {
    size_t k = 0;
    while (k < m.size() && m[k].limit <= i) {
        ++k;
    }
    return k;
}

std::u16string sampleText() {
    std::u16string s = u"ab\U00010000c";
    s.push_back(0xd800);  // lone lead
    s += u"d\U0010FFFF";
    s.push_back(0xdc00);  // lone trail
    s += u"\uffff\U0001F600e";
    return s;
}

// Both classes over every range of the sample text.
template <typename Body>
void forEachRange(Body body) {
    std::u16string s = sampleText();
    UnicodeString us((const UChar *)s.data(), (int32_t)s.size());
    int32_t n = (int32_t)s.size();
    // The end starts at b, so empty ranges are included. For 14 units this makes 120 ranges, each
    // run once per class.
    for (int32_t b = 0; b <= n; ++b) {
        for (int32_t e = b; e <= n; ++e) {
            SCOPED_TRACE(std::to_string(b) + ".." + std::to_string(e));
            UCharCharacterIterator u((const UChar *)s.data(), n, b, e, b);
            body(u, s, b, e);
            StringCharacterIterator str(us, b, e, b);
            body(str, s, b, e);
        }
    }
}

TEST(CharacterIteratorModel, UnitWalks) {
    forEachRange([](CharacterIterator &it, const std::u16string &s, int32_t b, int32_t e) {
        EXPECT_EQ(it.startIndex(), b);
        EXPECT_EQ(it.endIndex(), e);
        EXPECT_EQ(it.getLength(), (int32_t)s.size());
        // In an empty range there is no unit to return, so the result is DONE; the same choice
        // recurs in the checks below.
        EXPECT_EQ(it.first(), b < e ? s[b] : DONE);
        EXPECT_EQ(it.getIndex(), b);
        for (int32_t i = b; i < e; ++i) {
            ASSERT_TRUE(it.hasNext());
            ASSERT_EQ(it.current(), s[i]);
            ASSERT_EQ(it.nextPostInc(), s[i]);
        }
        EXPECT_FALSE(it.hasNext());
        EXPECT_EQ(it.nextPostInc(), DONE);
        EXPECT_EQ(it.current(), DONE);
        // The comparison comes before the decrement, so the body sees e - 1 down to b. previous()
        // steps first and then reads, hence the index is already i.
        for (int32_t i = e; i-- > b;) {
            ASSERT_TRUE(it.hasPrevious());
            ASSERT_EQ(it.previous(), s[i]);
            ASSERT_EQ(it.getIndex(), i);
        }
        EXPECT_FALSE(it.hasPrevious());
        EXPECT_EQ(it.previous(), DONE);
        // next() returns the unit after the step.
        it.first();
        for (int32_t i = b + 1; i < e; ++i) {
            ASSERT_EQ(it.next(), s[i]);
        }
        // Stepping off the last unit moves the index to e and gives DONE.
        EXPECT_EQ(it.next(), DONE);
        EXPECT_EQ(it.getIndex(), e);
        EXPECT_EQ(it.last(), b < e ? s[e - 1] : DONE);
        EXPECT_EQ(it.getIndex(), b < e ? e - 1 : e);
        EXPECT_EQ(it.firstPostInc(), b < e ? s[b] : DONE);
        EXPECT_EQ(it.getIndex(), b < e ? b + 1 : b);
        for (int32_t i = -2; i <= (int32_t)s.size() + 2; ++i) {
            // Positions outside the range are pinned to its nearer end. In the range 2..5, index 0
            // becomes 2 and index 9 becomes 5, where there is no unit to read.
            int32_t p = i < b ? b : (i > e ? e : i);
            ASSERT_EQ(it.setIndex(i), p < e ? s[p] : DONE);
            ASSERT_EQ(it.getIndex(), p);
            for (int32_t d = -3; d <= 3; ++d) {
                // move() changes the position, so each distance has to start again from i.
                it.setIndex(i);
                int32_t want = p + d < b ? b : (p + d > e ? e : p + d);
                ASSERT_EQ(it.move(d, CharacterIterator::kCurrent), want);
            }
            ASSERT_EQ(it.move(i - b, CharacterIterator::kStart), p);
            ASSERT_EQ(it.move(i - e, CharacterIterator::kEnd), p);
        }
        // The extreme distances must be pinned as well. Adding INT32_MAX to an index above 0 in 32
        // bits would overflow, so a plain sum is not enough.
        EXPECT_EQ(it.move(INT32_MIN, CharacterIterator::kEnd), b);
        EXPECT_EQ(it.move(INT32_MAX, CharacterIterator::kCurrent), e);
    });
}

TEST(CharacterIteratorModel, CodePointWalks) {
    forEachRange([](CharacterIterator &it, const std::u16string &s, int32_t b, int32_t e) {
        std::vector<ModelChar> m = rangeModel(s, b, e);
        EXPECT_EQ(it.first32(), m.empty() ? DONE : m[0].cp);
        it.setToStart();
        for (const ModelChar &c : m) {
            ASSERT_EQ(it.getIndex(), c.start);
            ASSERT_EQ(it.current32(), c.cp);
            ASSERT_EQ(it.next32PostInc(), c.cp);
        }
        EXPECT_EQ(it.next32PostInc(), DONE);
        for (size_t k = m.size(); k-- > 0;) {
            ASSERT_EQ(it.previous32(), m[k].cp);
            ASSERT_EQ(it.getIndex(), m[k].start);
        }
        EXPECT_EQ(it.previous32(), DONE);
        // next32 skips the current code point and returns the following one.
        it.setToStart();
        // Starting at 1 skips the first character, which next32() passes over without returning
        // it. The last round has no following character and expects DONE at e.
        for (size_t k = 1; k <= m.size(); ++k) {
            ASSERT_EQ(it.next32(), k < m.size() ? m[k].cp : DONE);
            ASSERT_EQ(it.getIndex(), k < m.size() ? m[k].start : e);
        }
        EXPECT_EQ(it.last32(), m.empty() ? DONE : m.back().cp);
        EXPECT_EQ(it.getIndex(), m.empty() ? e : m.back().start);
        EXPECT_EQ(it.first32PostInc(), m.empty() ? DONE : m[0].cp);
        EXPECT_EQ(it.getIndex(), m.empty() ? b : m[0].limit);
        for (int32_t i = b - 1; i <= e + 1; ++i) {
            int32_t p = i < b ? b : (i > e ? e : i);
            // An index on the trail of a pair moves back to its lead: over the whole text
            // setIndex32(3) ends at 2. If the range begins at 3, the trail is a character of its
            // own and the index stays.
            size_t k = charIndex(m, p);
            ASSERT_EQ(it.setIndex32(i), k < m.size() ? m[k].cp : DONE) << i;
            ASSERT_EQ(it.getIndex(), k < m.size() ? m[k].start : e) << i;
            for (int32_t d = -4; d <= 4; ++d) {
                it.setIndex32(i);
                // The count is signed and 64 bits wide because k is unsigned and d may be
                // negative. It is then pinned to 0..m.size(), where m.size() stands for the end of
                // the range.
                int64_t want = (int64_t)k + d;
                want = want < 0 ? 0 : (want > (int64_t)m.size() ? (int64_t)m.size() : want);
                // The distance is in code points but the result is a unit index. Over the whole
                // text, one step from the pair at 2 gives 4.
                ASSERT_EQ(it.move32(d, CharacterIterator::kCurrent),
                          want < (int64_t)m.size() ? m[(size_t)want].start : e)
                    << i << " " << d;
            }
        }
        for (int32_t d = 0; d <= (int32_t)m.size() + 1; ++d) {
            ASSERT_EQ(it.move32(d, CharacterIterator::kStart), d < (int32_t)m.size() ? m[d].start : e);
            // Distance 0 is the end itself, for which the model has no entry. One step more than
            // there are characters is pinned to the start.
            ASSERT_EQ(it.move32(-d, CharacterIterator::kEnd),
                      d <= (int32_t)m.size() ? (d == 0 ? e : m[m.size() - d].start) : b);
        }
        EXPECT_EQ(it.move32(INT32_MIN, CharacterIterator::kEnd), b);
    });
}

TEST(CharacterIteratorModel, EqualityHashAndClone) {
    forEachRange([](CharacterIterator &it, const std::u16string &s, int32_t b, int32_t e) {
        std::unique_ptr<CharacterIterator> c(it.clone());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getDynamicClassID(), it.getDynamicClassID());
        EXPECT_TRUE(*c == it);
        EXPECT_FALSE(*c != it);
        EXPECT_EQ(c->hashCode(), it.hashCode());
        if (b < e) {
            // The position is part of equality: moving only the clone makes the two differ, and
            // the same step on the original makes them equal again. This also shows that they move
            // independently.
            c->next();
            EXPECT_FALSE(*c == it);
            it.next();
            EXPECT_TRUE(*c == it);
        }
        UnicodeString text;
        // getText() gives the whole text, not just the range, so it is compared with s.
        c->getText(text);
        EXPECT_EQ(std::u16string((const char16_t *)text.getBuffer(), text.length()), s);
    });
}

// ------------------------------------------------------------------ single cases

TEST(CharacterIterator, ConstructorsPin) {
    const UChar s[] = {'a', 0xd800, 0xdc00, 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // The end lies before the start and is raised to it, which gives an empty range at 5; the
    // position 20 is then pinned into that range.
    UCharCharacterIterator it(s, 10, 5, 3, 20);
    EXPECT_EQ(it.startIndex(), 5);
    EXPECT_EQ(it.endIndex(), 5);
    EXPECT_EQ(it.getIndex(), 5);
    const UChar t[] = {'x', 'y', 0};
    // A length of -1 makes the constructor count up to the terminating zero.
    UCharCharacterIterator term(t, -1);
    EXPECT_EQ(term.getLength(), 2);
    // With a null text the given length is ignored and the iterator is empty.
    UCharCharacterIterator nul(nullptr, 5);
    EXPECT_EQ(nul.getLength(), 0);
    EXPECT_EQ(nul.first(), CharacterIterator::DONE);
    UCharCharacterIterator pos(s, 4, 9);
    EXPECT_EQ(pos.getIndex(), 4);
}

TEST(CharacterIterator, SetIndex32AndNext32OnAPair) {
    const UChar s[] = {'a', 0xd800, 0xdc00, 'b'};
    UCharCharacterIterator it(s, 4);
    // Index 2 is the trail of the pair, so the iterator goes back to 1 and returns the whole code
    // point.
    EXPECT_EQ(it.setIndex32(2), 0x10000);
    EXPECT_EQ(it.getIndex(), 1);
    it.setIndex(0);
    EXPECT_EQ(it.next32(), 0x10000);
    EXPECT_EQ(it.getIndex(), 1);
    // A range that starts on the trail does not see the lead.
    UCharCharacterIterator r(s, 4, 2, 4, 2);
    EXPECT_EQ(r.setIndex32(2), 0xdc00);
    EXPECT_EQ(r.getIndex(), 2);
    EXPECT_EQ(r.current32(), 0xdc00);
}

TEST(CharacterIterator, EqualityDependsOnClassAndText) {
    const UChar s[] = {'a', 'b', 'c'};
    const UChar s2[] = {'a', 'b', 'c'};
    UCharCharacterIterator a(s, 3), b(s, 3), c(s2, 3);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);  // same contents, another array
    UnicodeString us(s, 3);
    StringCharacterIterator sa(us), sb(UnicodeString(s2, 3));
    EXPECT_TRUE(sa == sb);  // the string form compares contents
    // Both hold "abc" at the same position, but they are of different classes, and that alone
    // makes them unequal in either order.
    EXPECT_FALSE(sa == a);
    EXPECT_FALSE(a == sa);
    sb.setText(UnicodeString(u"abd"));
    EXPECT_FALSE(sa == sb);
    sb.setText(us);
    EXPECT_TRUE(sa == sb);
    // Same text again, but a different position.
    sb.setIndex(2);
    EXPECT_FALSE(sa == sb);

    UnicodeString got;
    sa.getText(got);
    EXPECT_TRUE(got == us);
    // The string form keeps its own copy.
    UnicodeString changing(u"xyz");
    StringCharacterIterator own(changing);
    changing.setTo(u'q');
    EXPECT_EQ(own.first(), u'x');
    StringCharacterIterator copy(own);
    StringCharacterIterator assigned(UnicodeString(u"other"));
    assigned = own;
    EXPECT_TRUE(copy == own);
    EXPECT_TRUE(assigned == own);
    EXPECT_EQ(assigned.last(), u'z');

    a.setText(nullptr, 4);
    EXPECT_EQ(a.getLength(), 0);
    // Unlike the constructor, setText() does not count to a terminator: a negative length gives an
    // empty text, as a null pointer does.
    a.setText(s, -1);
    EXPECT_EQ(a.getLength(), 0);
    // The new text also sets a new range, so the end is 2 and the last unit is 'b'.
    a.setText(s, 2);
    EXPECT_EQ(a.endIndex(), 2);
    EXPECT_EQ(a.last(), u'b');
}

}  // namespace
