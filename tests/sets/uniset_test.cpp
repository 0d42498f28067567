// UnicodeSet, the flat API, serialized sets and the iterator: documented
// cases, error paths, frozen and bogus sets, allocation failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "props/uprops.h"
#include "qel/uniset.h"
#include "qel/unistr.h"
#include "qel/uset.h"
#include "qel/usetiter.h"
#include "sets/usetadder_fill.h"
#include "support/failing_allocator.h"

using qel::UnicodeSet;
using qel::UnicodeSetIterator;
using qel::UnicodeString;

namespace {

// The literal is passed without a length, so the text ends at its first zero unit and a literal
// with an embedded zero would be cut short there.
UnicodeString u(const char16_t *s) { return UnicodeString((const UChar *)s); }

// Flattens the code points into start, limit, start, limit, with each limit one past the range's
// last code point: a set of 0x61..0x63 gives {0x61, 0x64}. Strings in the set are left out, so
// equal vectors show equal code points, not equal sets.
std::vector<int32_t> ranges(const UnicodeSet &set) {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < set.getRangeCount(); ++i) {
        r.push_back(set.getRangeStart(i));
        // getRangeEnd() is inclusive. A range that reaches 0x10ffff therefore ends in 0x110000,
        // one past the last code point.
        r.push_back(set.getRangeEnd(i) + 1);
    }
    return r;
}

TEST(UnicodeSet, BasicLists) {
    UnicodeSet s;
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(0, s.getRangeCount());
    EXPECT_EQ(2114115, s.hashCode());
    s.add(0x10ffff);
    EXPECT_EQ((std::vector<int32_t>{0x10ffff, 0x110000}), ranges(s));
    UnicodeSet e;
    e.complement();
    EXPECT_EQ((std::vector<int32_t>{0, 0x110000}), ranges(e));
    EXPECT_EQ(0x110000, e.size());
    // Complementing the full range must bring back a truly empty set, not a range of zero length.
    e.complement();
    EXPECT_TRUE(e.isEmpty());

    UnicodeSet abc;
    // The order is deliberate: 0x61 extends the range of 0x62 downward and 0x63 extends it upward.
    // All three must end up in one range.
    abc.add(0x62).add(0x61).add(0x63);
    EXPECT_EQ((std::vector<int32_t>{0x61, 0x64}), ranges(abc));

    UnicodeSet pin;
    // Out-of-range code points are pinned, not rejected: -5 becomes 0 and 0x200000 becomes
    // 0x10ffff, each a range of one.
    pin.add(-5).add(0x200000);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 0x10ffff, 0x110000}), ranges(pin));

    // add(c) at the very start of the list: below the first range, and
    // closing a gap at index 0 (the list must not be read before its start).
    UnicodeSet low;
    low.add(1, 5);
    low.add(0);
    EXPECT_EQ((std::vector<int32_t>{0, 6}), ranges(low));
    UnicodeSet gap;
    gap.add(0x10fffe).add(0x10ffff);
    EXPECT_EQ((std::vector<int32_t>{0x10fffe, 0x110000}), ranges(gap));
    // 0x10fffc first stands alone, one code point short of the existing range. Adding 0x10fffd
    // closes that gap, so two ranges at the front of the list merge into one that runs to the top.
    gap.add(0x10fffc).add(0x10fffd);
    EXPECT_EQ((std::vector<int32_t>{0x10fffc, 0x110000}), ranges(gap));

    UnicodeSet r(0x61, 0x7a);
    EXPECT_EQ(26, r.size());
    UnicodeSet ab(0x61, 0x62);
    r.removeAll(ab);
    EXPECT_EQ((std::vector<int32_t>{0x63, 0x7b}), ranges(r));
    // A start above the end means an empty range. For the constructor that gives an empty set; for
    // retain() it means nothing is kept, so the call empties the set instead of being ignored.
    EXPECT_TRUE(UnicodeSet(5, 4).isEmpty());
    r.retain(5, 4);
    EXPECT_TRUE(r.isEmpty());
}

TEST(UnicodeSet, Strings) {
    UnicodeSet s;
    // A string of exactly one code point is stored as that code point, so the string count stays
    // 0.
    s.add(u(u"a"));
    EXPECT_TRUE(s.contains((UChar32)0x61));
    EXPECT_EQ(0, s.getStringCount());
    s.add(u(u"ab"));
    EXPECT_EQ(1, s.getStringCount());
    // The empty string is not added: the size stays at 2, for 'a' and "ab".
    s.add(u(u""));
    EXPECT_EQ(2, s.size());
    // A surrogate pair is two units but one code point, so it joins the code points and the string
    // count stays 1.
    s.add(u(u"\xd83d\xde00"));
    EXPECT_TRUE(s.contains((UChar32)0x1f600));
    EXPECT_EQ(1, s.getStringCount());
    // The second "ab" is a duplicate and adds nothing. The strings come back sorted whatever the
    // order of adding, which the indexes below rely on.
    s.add(u(u"aa")).add(u(u"ab")).add(u(u"\xe9z"));
    ASSERT_EQ(3, s.getStringCount());
    EXPECT_TRUE(*s.getString(0) == u(u"aa"));
    EXPECT_TRUE(*s.getString(1) == u(u"ab"));
    EXPECT_TRUE(*s.getString(2) == u(u"\xe9z"));
    EXPECT_EQ(nullptr, s.getString(3));
    EXPECT_FALSE(s.contains(u(u"")));
    // The text must split completely into elements of the set. Taking the longer "aa" first leaves
    // a 'b' that is not an element, so the match has to find 'a' followed by "ab". In "abc" no
    // split covers the 'c'.
    EXPECT_TRUE(s.containsAll(u(u"aab")));
    EXPECT_FALSE(s.containsAll(u(u"abc")));
    EXPECT_TRUE(s.containsNone(u(u"xyz")));
    EXPECT_TRUE(s.containsSome(u(u"xaby")));
    // Complementing with a string toggles that one string: present, it is removed; absent, as in
    // the second call, it is added.
    s.complement(u(u"ab"));
    EXPECT_FALSE(s.contains(u(u"ab")));
    s.complement(u(u"ab"));
    EXPECT_TRUE(s.contains(u(u"ab")));
    s.remove(u(u"ab"));
    EXPECT_FALSE(s.contains(u(u"ab")));

    // createFrom() makes the whole text one element, while createFromAll() adds each code point of
    // it, an unpaired surrogate included. The caller owns both results and deletes them below.
    UnicodeSet *one = UnicodeSet::createFrom(u(u"xy"));
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(1, one->size());
    UnicodeSet *all = UnicodeSet::createFromAll(u(u"xy\xd800"));
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(3, all->size());
    EXPECT_TRUE(all->contains((UChar32)0xd800));
    // One set holds the string "xy", the other the letters 'x' and 'y'. These are different
    // elements, so the sets share nothing until the string is added to the second one.
    EXPECT_TRUE(one->containsNone(*all));
    all->add(u(u"xy"));
    EXPECT_TRUE(all->containsAll(*one));
    EXPECT_FALSE(one->containsAll(*all));
    EXPECT_TRUE(one->containsSome(*all));
    // Here the text stands for its code points. Only 'x' is kept; 'y', the surrogate and the
    // string "xy" all go.
    all->retainAll(u(u"x"));
    EXPECT_EQ(1, all->size());
    delete one;
    delete all;
}

TEST(UnicodeSet, FreezeCloneBogus) {
    UnicodeSet s(0x61, 0x63);
    s.add(u(u"xy"));
    UnicodeSet *f = (UnicodeSet *)s.clone();
    f->freeze();
    EXPECT_TRUE(f->isFrozen());
    // On a frozen set each of these modifiers leaves the contents alone and still returns the set,
    // so the chain can go on. The comparison afterwards would show a change made by any step that
    // did not cancel out.
    f->add(0x78).remove(0x61).complement().clear().add(u(u"zz")).removeAllStrings();
    EXPECT_TRUE(*f == s);
    // clone() keeps the frozen state; cloneAsThawed() copies the same contents into a set that can
    // be changed again.
    UnicodeSet *fc = (UnicodeSet *)f->clone();
    EXPECT_TRUE(fc->isFrozen());
    EXPECT_TRUE(*fc == s);
    UnicodeSet *t = (UnicodeSet *)f->cloneAsThawed();
    EXPECT_FALSE(t->isFrozen());
    t->add(0x78);
    EXPECT_TRUE(t->contains((UChar32)0x78));
    *f = *t;  // assignment to a frozen set does nothing
    EXPECT_FALSE(f->contains((UChar32)0x78));
    UnicodeSet a;
    // Assignment takes over the frozen state with the contents, so a target that was modifiable
    // becomes frozen.
    a = *fc;
    EXPECT_TRUE(a.isFrozen());
    EXPECT_TRUE(a == s);
    EXPECT_EQ(UnicodeSet::getStaticClassID(), a.getDynamicClassID());
    delete f;
    delete fc;
    delete t;

    UnicodeSet b(0x61, 0x62);
    // The bogus state empties the set and makes add() do nothing. It travels with copies, and
    // clear() ends it, after which adding works again.
    b.setToBogus();
    EXPECT_TRUE(b.isBogus());
    EXPECT_TRUE(b.isEmpty());
    b.add(0x61);
    EXPECT_TRUE(b.isEmpty());
    UnicodeSet c(b);
    EXPECT_TRUE(c.isBogus());
    b.clear();
    EXPECT_FALSE(b.isBogus());
    b.add(0x61);
    EXPECT_EQ(1, b.size());
    // Assigning from a valid set also ends the target's bogus state.
    c = b;
    EXPECT_FALSE(c.isBogus());
    EXPECT_TRUE(c == b);
}

TEST(UnicodeSet, IndexAndHash) {
    UnicodeSet s;
    // The elements are numbered through the ranges in order: 0x61..0x63 take indexes 0 to 2, and
    // 0x10000 and 0x10001 take 3 and 4. charAt() and indexOf() are inverses over these, and both
    // give -1 for anything outside.
    s.add(0x61, 0x63).add(0x10000, 0x10001);
    EXPECT_EQ(5, s.size());
    EXPECT_EQ(0x10001, s.charAt(4));
    EXPECT_EQ(-1, s.charAt(5));
    EXPECT_EQ(-1, s.charAt(-1));
    EXPECT_EQ(3, s.indexOf(0x10000));
    EXPECT_EQ(-1, s.indexOf(0x64));
    EXPECT_EQ(-1, s.indexOf(-1));
    EXPECT_EQ(-1, s.indexOf(0x110000));
    UnicodeSet t(s);
    t.add(u(u"ab"));
    EXPECT_EQ(s.hashCode(), t.hashCode());  // strings do not contribute
    EXPECT_TRUE(s != t);
}

TEST(UnicodeSet, Serialize) {
    UnicodeSet s;
    s.add(0x41).add(0x10000, 0x10001);
    uint16_t buf[10];
    UErrorCode ec = U_ZERO_ERROR;
    // Two header units, two BMP values of one unit each and two supplementary values of two units
    // each make 8.
    ASSERT_EQ(8, s.serialize(buf, 10, ec));
    ASSERT_TRUE(U_SUCCESS(ec));
    // Bit 15 of the first unit says that a second header unit follows; the low bits, 6, count the
    // units after the header. The second unit, 2, counts the BMP ones among them. Supplementary
    // values are stored high half first, so the limit 0x10002 is 0x0001, 0x0002.
    const uint16_t want[] = {0x8006, 0x0002, 0x0041, 0x0042, 0x0001, 0x0000, 0x0001, 0x0002};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(want[i], buf[i]) << i;
    ec = U_ZERO_ERROR;
    // When the buffer is too small the needed length is still returned, so a caller can ask first
    // and allocate afterwards.
    EXPECT_EQ(8, s.serialize(buf, 7, ec));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, ec);
    ec = U_ZERO_ERROR;
    // A null buffer is accepted only with capacity 0, as in the length query for the empty set
    // below. With any other capacity it is an argument error, and so is a negative capacity.
    EXPECT_EQ(0, s.serialize(nullptr, 3, ec));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, ec);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(0, s.serialize(buf, -1, ec));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, ec);
    UnicodeSet empty;
    ec = U_ZERO_ERROR;
    // An empty set still takes one unit, a header of zero.
    EXPECT_EQ(1, empty.serialize(nullptr, 0, ec));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, ec);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(1, empty.serialize(buf, 1, ec));
    EXPECT_EQ(0, buf[0]);
    // Too long for 15 bits.
    UnicodeSet big;
    // Stepping by 2 keeps the code points apart, so each is a range of its own with a start and a
    // limit of two units each. 8200 ranges need 32800 units, more than the 32767 that fit beside
    // the flag bit. This is an error with length 0, not a length to allocate.
    for (int32_t c = 0x10000; c < 0x10000 + 2 * 8200; c += 2) big.add(c);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(0, big.serialize(nullptr, 0, ec));
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, ec);
}

TEST(SerializedSet, Reader) {
    const uint16_t data[] = {0x8006, 0x0002, 0x0041, 0x0042, 0x0001, 0x0000, 0x0001, 0x0002};
    USerializedSet ss;
    // The header announces 6 units after its own two, so 7 units cannot hold the set. The refused
    // call leaves the reader empty, and the queries that follow give no range and no element.
    EXPECT_FALSE(uset_getSerializedSet(&ss, data, 7));
    EXPECT_EQ(0, uset_getSerializedRangeCount(&ss));
    EXPECT_FALSE(uset_serializedContains(&ss, 0x41));
    ASSERT_TRUE(uset_getSerializedSet(&ss, data, 8));
    EXPECT_EQ(2, uset_getSerializedRangeCount(&ss));
    EXPECT_TRUE(uset_serializedContains(&ss, 0x41));
    EXPECT_TRUE(uset_serializedContains(&ss, 0x10001));
    EXPECT_FALSE(uset_serializedContains(&ss, 0x10002));
    EXPECT_FALSE(uset_serializedContains(&ss, -1));
    EXPECT_FALSE(uset_getSerializedSet(nullptr, data, 8));
    EXPECT_FALSE(uset_getSerializedSet(&ss, nullptr, 8));

    // A BMP length beyond the array length is refused (it would make the
    // readers index past the array).
    const uint16_t badBmp[] = {0x8002, 0x0005, 0x0041, 0x0042, 0, 0, 0, 0};
    EXPECT_FALSE(uset_getSerializedSet(&ss, badBmp, 8));
    EXPECT_EQ(0, uset_getSerializedRangeCount(&ss));
    // So is half a supplementary value.
    const uint16_t halfPair[] = {0x8003, 0x0002, 0x0041, 0x0042, 0x0001};
    EXPECT_FALSE(uset_getSerializedSet(&ss, halfPair, 5));

    // Arbitrary data: high units with bit 15 set are read without overflow
    // (the sanitizer builds check), and nothing is read past the array.
    const uint16_t wild[] = {0x8004, 0x0000, 0xffff, 0x0000, 0x8000, 0x0001};
    // The units pair up to a start of 0xffff0000 and a limit of 0x80000001, so the inclusive end
    // is 0x80000000. Both are negative as UChar32. The reader returns them as they are, and there
    // is no second range.
    ASSERT_TRUE(uset_getSerializedSet(&ss, wild, 6));
    UChar32 ws = 0, we = 0;
    EXPECT_TRUE(uset_getSerializedRange(&ss, 0, &ws, &we));
    EXPECT_EQ((UChar32)0xffff0000u, ws);
    EXPECT_EQ((UChar32)0x80000000u, we);
    EXPECT_FALSE(uset_getSerializedRange(&ss, 1, &ws, &we));
    EXPECT_FALSE(uset_serializedContains(&ss, 0x10000));

    // One element in the static array.
    const UChar32 ones[] = {0, 0x41, 0xfffe, 0xffff, 0x10000, 0x10fffe, 0x10ffff};
    for (UChar32 c : ones) {
        uset_setSerializedToOne(&ss, c);
        EXPECT_TRUE(uset_serializedContains(&ss, c)) << c;
        EXPECT_FALSE(uset_serializedContains(&ss, c + 1)) << c;
        if (c > 0) {
            EXPECT_FALSE(uset_serializedContains(&ss, c - 1)) << c;
        }
        ASSERT_EQ(1, uset_getSerializedRangeCount(&ss)) << c;
        // The preset values are not in the table, so the comparisons below hold only if the getter
        // has written both outputs.
        UChar32 a = -5, b = -5;
        ASSERT_TRUE(uset_getSerializedRange(&ss, 0, &a, &b));
        EXPECT_EQ(c, a);
        EXPECT_EQ(c, b);
        EXPECT_FALSE(uset_getSerializedRange(&ss, 1, &a, &b));
        EXPECT_FALSE(uset_getSerializedRange(&ss, -1, &a, &b));
    }
    uset_setSerializedToOne(&ss, 0x110000);  // no action
    // The loop ended with 0x10ffff, and the out-of-range call must leave that set in place.
    EXPECT_TRUE(uset_serializedContains(&ss, 0x10ffff));
}

TEST(USet, FlatFunctions) {
    USet *s = uset_open(0x61, 0x63);
    ASSERT_NE(nullptr, s);
    uset_addString(s, (const UChar *)u"xy", -1);
    // Items are numbered with the ranges first and the strings after them: item 0 is 0x61..0x63
    // and item 1 is "xy".
    EXPECT_EQ(2, uset_getItemCount(s));
    UChar32 a, b;
    UChar str[8];
    UErrorCode ec = U_ZERO_ERROR;
    // A result of 0 says that the item is a range, given in a and b with both ends included. For a
    // string the result is its length and the text goes to the buffer.
    EXPECT_EQ(0, uset_getItem(s, 0, &a, &b, str, 8, &ec));
    EXPECT_EQ(0x61, a);
    EXPECT_EQ(0x63, b);
    EXPECT_EQ(2, uset_getItem(s, 1, &a, &b, str, 8, &ec));
    EXPECT_TRUE(U_SUCCESS(ec));
    EXPECT_EQ(u'x', str[0]);
    EXPECT_EQ(0, str[2]);
    // Two units hold "xy" but no terminating zero. That is a warning, not a failure, and the text
    // is complete.
    EXPECT_EQ(2, uset_getItem(s, 1, &a, &b, str, 2, &ec));
    EXPECT_EQ(U_STRING_NOT_TERMINATED_WARNING, ec);
    ec = U_ZERO_ERROR;
    // No buffer at all gives the needed length together with the overflow error.
    EXPECT_EQ(2, uset_getItem(s, 1, &a, &b, nullptr, 0, &ec));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, ec);
    EXPECT_EQ(0, uset_getItem(s, 0, &a, &b, nullptr, 0, &ec));  // failing status: nothing
    ec = U_ZERO_ERROR;
    // An index past the last item and a negative index both return -1, but with different error
    // codes.
    EXPECT_EQ(-1, uset_getItem(s, 2, &a, &b, str, 8, &ec));
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, ec);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(-1, uset_getItem(s, -1, &a, &b, str, 8, &ec));
    EXPECT_EQ(U_ILLEGAL_ARGUMENT_ERROR, ec);

    EXPECT_TRUE(uset_containsString(s, (const UChar *)u"xy", 2));
    EXPECT_TRUE(uset_containsString(s, (const UChar *)u"b", -1));
    EXPECT_TRUE(uset_containsRange(s, 0x61, 0x63));
    EXPECT_TRUE(uset_containsAllCodePoints(s, (const UChar *)u"cab", -1));
    EXPECT_FALSE(uset_containsAllCodePoints(s, (const UChar *)u"xz", -1));
    EXPECT_TRUE(uset_containsAllCodePoints(s, (const UChar *)u"axy", -1));  // the string "xy" covers its part
    // Three code points and one string; a string counts as one element however long it is.
    EXPECT_EQ(4, uset_size(s));
    EXPECT_EQ(0x62, uset_charAt(s, 1));
    EXPECT_EQ(2, uset_indexOf(s, 0x63));

    // From here the two sets are changed in turn, so each count depends on the lines before it.
    // This set holds 'b', 'x', 'y' and 'z', and shares only 'b' with the other one.
    USet *t = uset_openEmpty();
    uset_addAllCodePoints(t, (const UChar *)u"xyz", 3);
    uset_add(t, 0x62);
    EXPECT_TRUE(uset_containsSome(s, t));
    EXPECT_FALSE(uset_containsNone(s, t));
    // These three removals leave only 'b' in the first set.
    uset_removeString(s, (const UChar *)u"xy", 2);
    uset_removeRange(s, 0x61, 0x61);
    uset_remove(s, 0x63);
    EXPECT_EQ(1, uset_size(s));
    EXPECT_TRUE(uset_containsAll(t, s));
    uset_addRange(s, 0x70, 0x72);
    uset_retainAll(s, t);
    EXPECT_EQ(1, uset_size(s));
    // This is a symmetric difference. 'b' is in both sets and drops out, while 'x', 'y' and 'z'
    // come in, which makes 3.
    uset_complementAll(s, t);
    EXPECT_EQ(3, uset_size(s));
    uset_removeAll(t, s);
    EXPECT_EQ(1, uset_size(t));
    uset_retain(s, 0x79, 0x7a);
    EXPECT_EQ(2, uset_size(s));
    // uset_set() replaces the contents; the two letters left from before are gone.
    uset_set(s, 0x30, 0x39);
    EXPECT_EQ(10, uset_size(s));
    uset_complement(s);
    EXPECT_FALSE(uset_contains(s, 0x35));
    uset_addString(s, (const UChar *)u"ab", 2);
    uset_removeAllStrings(s);
    EXPECT_EQ(0x110000 - 10, uset_size(s));
    uset_compact(s);
    uset_clear(s);
    EXPECT_TRUE(uset_isEmpty(s));
    uset_addAll(s, t);
    EXPECT_TRUE(uset_equals(s, t));

    USet *c = uset_clone(s);
    uset_freeze(c);
    EXPECT_TRUE(uset_isFrozen(c));
    USet *th = uset_cloneAsThawed(c);
    EXPECT_FALSE(uset_isFrozen(th));
    EXPECT_TRUE(uset_equals(c, th));
    EXPECT_EQ(1, uset_span(c, (const UChar *)u"b!", -1, USET_SPAN_CONTAINED));
    // The backward spans return the index where the matching tail starts, not its length. In "!b"
    // the 'b' starts at 1.
    EXPECT_EQ(1, uset_spanBack(c, (const UChar *)u"!b", 2, USET_SPAN_CONTAINED));
    EXPECT_EQ(1, uset_spanUTF8(c, "b!", -1, USET_SPAN_SIMPLE));
    EXPECT_EQ(1, uset_spanBackUTF8(c, "!b", 2, USET_SPAN_CONTAINED));
    uint16_t buf[4];
    EXPECT_EQ(0, uset_serialize(c, buf, 4, nullptr));
    ec = U_ZERO_ERROR;
    // A set with only BMP values needs one header unit, followed here by 0x62 and 0x63. The call
    // above has no status to report through and returns 0.
    EXPECT_EQ(3, uset_serialize(c, buf, 4, &ec));
    uset_close(c);
    uset_close(th);
    uset_close(s);
    uset_close(t);
    uset_close(nullptr);
}

TEST(UnicodeSetIterator, CodePointsRangesStrings) {
    UnicodeSet s;
    s.add(0x61).add(0x62).add(u(u"xy"));
    UnicodeSetIterator it(s);
    // next() gives the code points one by one and then the strings. For a code point getString()
    // supplies it as a string, and getCodepointEnd() equals the code point itself.
    ASSERT_TRUE(it.next());
    EXPECT_EQ(0x61, it.getCodepoint());
    EXPECT_FALSE(it.isString());
    ASSERT_NE(nullptr, it.getString());
    EXPECT_TRUE(*it.getString() == u(u"a"));
    ASSERT_TRUE(it.next());
    EXPECT_EQ(0x62, it.getCodepointEnd());
    ASSERT_TRUE(it.next());
    EXPECT_TRUE(it.isString());
    EXPECT_TRUE(*it.getString() == u(u"xy"));
    EXPECT_FALSE(it.next());
    it.reset();
    // nextRange() gives 0x61..0x62 in one step, then goes on to the strings as next() does.
    ASSERT_TRUE(it.nextRange());
    EXPECT_EQ(0x61, it.getCodepoint());
    EXPECT_EQ(0x62, it.getCodepointEnd());
    ASSERT_TRUE(it.nextRange());
    EXPECT_TRUE(it.isString());
    EXPECT_FALSE(it.nextRange());
    // An iterator made without a set has nothing to give until reset() ties it to one.
    UnicodeSetIterator none;
    EXPECT_FALSE(none.next());
    UnicodeSet sup(0x10ffff, 0x10ffff);
    none.reset(sup);
    ASSERT_TRUE(none.next());
    EXPECT_TRUE(*none.getString() == u(u"\xdbff\xdfff"));
    EXPECT_FALSE(none.next());
}

TEST(UnicodeSet, Matches) {
    UnicodeSet s;
    s.add(u(u"ab")).add(u(u"abc")).add(0x78).add(0x1f600);
    UnicodeString t = u(u"abcx\xd83d\xde00");  // UnicodeString is a Replaceable
    int32_t off = 0;
    // Both "ab" and "abc" match here, and the longer one decides: the offset moves to 3.
    EXPECT_EQ(U_MATCH, s.matches(t, off, 3, FALSE));
    EXPECT_EQ(3, off);
    off = 0;
    // The text up to the limit is "ab", which could still grow into "abc". With the last argument
    // TRUE more text may follow, so the answer is partial.
    EXPECT_EQ(U_PARTIAL_MATCH, s.matches(t, off, 2, TRUE));
    off = 3;
    EXPECT_EQ(U_MATCH, s.matches(t, off, 6, FALSE));
    EXPECT_EQ(4, off);
    EXPECT_EQ(U_MATCH, s.matches(t, off, 6, FALSE));
    EXPECT_EQ(6, off);
    off = 5;  // backward over the pair, from its trail
    EXPECT_EQ(U_MATCH, s.matches(t, off, 3, FALSE));
    EXPECT_EQ(3, off);
    off = 2;  // backward: "abc" ends with 'c' at 2
    // A limit below the offset means matching backward, and the limit is exclusive. To reach the
    // unit at 0 it has to be -1, which is also where the offset ends.
    EXPECT_EQ(U_MATCH, s.matches(t, off, -1, FALSE));
    EXPECT_EQ(-1, off);
    off = 6;
    EXPECT_EQ(U_MISMATCH, s.matches(t, off, 6, FALSE));
    // At the limit there is no text to match, so the result is a mismatch until 0xffff is in the
    // set. That element then stands for the edge of the text: a match, or a partial match when
    // more text may come.
    s.add(0xffff);
    EXPECT_EQ(U_MATCH, s.matches(t, off, 6, FALSE));
    EXPECT_EQ(U_PARTIAL_MATCH, s.matches(t, off, 6, TRUE));
    UnicodeSet all;
    s.addMatchSetTo(all);
    EXPECT_TRUE(all == s);
}

TEST(UnicodeSet, MatchesIndexValue) {
    // The question is whether an element starts with a code point whose low byte is v. In
    // 0x1f0..0x210 the low bytes run from 0xf0 to 0xff and wrap to 0x00..0x10, so 0xf5 and 0x05
    // are covered and 0x50 is not.
    struct Case { UChar32 lo, hi; uint8_t v; bool want; };
    const Case cases[] = {
        {0x41, 0x43, 0x42, true}, {0x41, 0x43, 0x44, false},
        {0x1f0, 0x210, 0xf5, true}, {0x1f0, 0x210, 0x05, true}, {0x1f0, 0x210, 0x50, false},
        // 256 or more code points cover every low byte.
        {0x1f0, 0x310, 0x50, true}, {0x180, 0x27f, 0x7f, true}, {0x1000, 0x10ffff, 0x33, true},
    };
    for (const Case &c : cases) {
        UnicodeSet s(c.lo, c.hi);
        EXPECT_EQ(c.want, (bool)s.matchesIndexValue(c.v)) << std::hex << c.lo << ".." << c.hi << " " << (int)c.v;
    }
    UnicodeSet str;
    // For a string the first code point counts: 0x142 has the low byte 0x42.
    str.add(u(u"\x0142x"));
    EXPECT_TRUE(str.matchesIndexValue(0x42));
    EXPECT_FALSE(str.matchesIndexValue(0x41));
}

TEST(UnicodeSet, ToPattern) {
    struct Case { std::vector<int32_t> cps; const char16_t *strings; bool esc; const char16_t *want; };
    UnicodeString p;
    UnicodeSet a;
    a.add(0x61, 0x63).add(0x65);
    EXPECT_TRUE(a.toPattern(p) == u(u"[a-ce]"));
    UnicodeSet ab(0x61, 0x62);
    // Two neighbours are written without a hyphen, which is used from three on. toPattern()
    // replaces what the string held before, so p can be reused.
    EXPECT_TRUE(ab.toPattern(p) == u(u"[ab]"));
    UnicodeSet na(0x61, 0x61);
    // The complement holds both 0 and 0x10ffff, and such a set is written in the shorter inverted
    // form.
    na.complement();
    EXPECT_TRUE(na.toPattern(p) == u(u"[^a]"));
    UnicodeSet un;
    un.add(9).add(0x10000).add(0x2d).add(u(u"x{"));
    // The flag decides only how the tab and the supplementary character appear. The hyphen and the
    // brace are pattern syntax and get a backslash either way. Without the flag the tab, too,
    // stands behind a backslash. Strings follow the code points in braces.
    EXPECT_TRUE(un.toPattern(p, TRUE) == u(u"[\\u0009\\-\\U00010000{x\\{}]"));
    EXPECT_TRUE(un.toPattern(p, FALSE) == u(u"[\\\x09\\-\xd800\xdc00{x\\{}]"));
    UnicodeSet empty;
    EXPECT_TRUE(empty.toPattern(p) == u(u"[]"));

    UChar buf[16];
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(6, uset_toPattern((const USet *)&a, buf, 16, FALSE, &ec));
    EXPECT_TRUE(U_SUCCESS(ec));
    EXPECT_TRUE(UnicodeString(buf) == u(u"[a-ce]"));
    // Capacity 5 is one short, yet the full length 6 is returned. The status stays at failure on
    // purpose, so that the next call returns 0 without doing anything.
    EXPECT_EQ(6, uset_toPattern((const USet *)&a, buf, 5, FALSE, &ec));
    EXPECT_EQ(U_BUFFER_OVERFLOW_ERROR, ec);
    EXPECT_EQ(0, uset_toPattern((const USet *)&a, buf, 16, FALSE, &ec));  // failing status
    EXPECT_EQ(0, uset_toPattern((const USet *)&a, buf, 16, FALSE, nullptr));
}

TEST(UnicodeSet, ResemblesPattern) {
    struct Case { const char16_t *text; int32_t pos; bool want; };
    // Only the start of a pattern is judged, from the given position. A lone bracket and a
    // property without its closing brace are too little, and positions outside the text give
    // false.
    const Case cases[] = {
        {u"[a]", 0, true}, {u"[", 0, false}, {u"x[a", 1, true}, {u"[:Lu:]", 0, true}, {u"\\p{L}", 0, true},
        {u"\\P{L}", 0, true}, {u"\\N{x}", 0, true}, {u"\\p{L", 0, false}, {u"\\q{L}", 0, false}, {u"abc", 0, false},
        {u"ab", 5, false}, {u"ab", -1, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.want, (bool)uset_resemblesPattern((const UChar *)c.text, -1, c.pos)) << c.pos;
    }
    EXPECT_FALSE(UnicodeSet::resemblesPattern(u(u"[a"), 1));
}

TEST(UnicodeSet, SetAdderWiring) {
    // The character property start points, through the adder, make a set
    // in which every range has one general category.
    UnicodeSet starts;
    USetAdder sa;
    // The adder refers to the set itself, so calls through its function pointers change the set
    // directly. The last argument decides whether the removing functions are filled in; with FALSE
    // the pointer stays null and must not be called.
    uprv_fillSetAdder(&sa, (USet *)&starts, FALSE);
    EXPECT_EQ(nullptr, sa.remove);
    UErrorCode ec = U_ZERO_ERROR;
    uchar_addPropertyStarts(&sa, &ec);
    ASSERT_TRUE(U_SUCCESS(ec));
    EXPECT_GT(starts.size(), 1000);
    EXPECT_TRUE(starts.contains((UChar32)0x41));
    uprv_fillSetAdder(&sa, (USet *)&starts, TRUE);
    // Removing the whole code point range touches no strings and leaves no code points, so the
    // string added next is the only element.
    sa.removeRange(sa.set, 0, 0x10ffff);
    sa.addString(sa.set, (const UChar *)u"ab", -1);
    EXPECT_EQ(1, starts.size());
}

TEST(UnicodeSet, AllocationFailures) {
    int64_t failures = qeltest::runWithEachAllocationFailing([] {
        UnicodeSet s;
        // One hundred isolated code points give one hundred ranges, a long list that is built up
        // step by step.
        for (int32_t c = 0; c < 200; c += 2) s.add(c);
        s.add(u(u"ab")).add(u(u"cd")).add(0x300, 0x400);
        UnicodeSet t(s);
        t.complement(0x10, 0x20);
        t.retainAll(s);
        s.addAll(t);
        UnicodeSet *f = (UnicodeSet *)s.clone();
        // clone() may return null when memory runs out, so the copy is used and deleted only if
        // there is one.
        if (f != nullptr) {
            f->freeze();
            f->span((const UChar *)u"abcd", 4, USET_SPAN_CONTAINED);
            delete f;
        }
        s.span((const UChar *)u"abcd", 4, USET_SPAN_SIMPLE);
        s.spanUTF8("abcd", 4, USET_SPAN_NOT_CONTAINED);
        // A failure leaves a set bogus (empty), never half-made.
        if (s.isBogus()) {
            EXPECT_TRUE(s.isEmpty());
        }
    });
    EXPECT_GT(failures, 10);
}

}  // namespace

namespace {

TEST(UnicodeSet, CloseOverCase) {
    UnicodeSet a(0x61, 0x61);
    a.closeOver(USET_CASE_INSENSITIVE);
    // Closing over case adds 'A' beside 'a'. The two are not adjacent, hence two ranges.
    EXPECT_EQ((std::vector<int32_t>{0x41, 0x42, 0x61, 0x62}), ranges(a));
    UnicodeSet k(0x6b, 0x6b);
    uset_closeOver((USet *)&k, USET_CASE_INSENSITIVE);
    // Three characters share this folding: 'k', 'K' and the Kelvin sign U+212A.
    EXPECT_TRUE(k.contains((UChar32)0x4b) && k.contains((UChar32)0x212a));
    EXPECT_EQ(3, k.size());
    UnicodeSet sharp(0xdf, 0xdf);
    sharp.closeOver(USET_CASE_INSENSITIVE);
    EXPECT_TRUE(sharp.contains((UChar32)0x1e9e));
    UnicodeSet strs;
    // Strings are replaced by their folded form, so "Xy" goes and "xy" takes its place. A folded
    // string that is also the folding of single characters brings those in as well.
    strs.add(u(u"SS")).add(u(u"Xy"));
    strs.closeOver(USET_CASE_INSENSITIVE);
    // "ss" is the folding of U+00DF and U+1E9E; "xy" of nothing.
    EXPECT_TRUE(strs.contains((UChar32)0xdf));
    EXPECT_TRUE(strs.contains((UChar32)0x1e9e));
    EXPECT_TRUE(strs.contains(u(u"xy")));
    EXPECT_FALSE(strs.contains(u(u"Xy")));
    // Unsupported alone, frozen: unchanged.
    UnicodeSet b(0x62, 0x62);
    b.closeOver(USET_ADD_CASE_MAPPINGS);
    EXPECT_EQ(1, b.size());
    b.freeze();
    b.closeOver(USET_CASE_INSENSITIVE);
    EXPECT_EQ(1, b.size());
}

}  // namespace
