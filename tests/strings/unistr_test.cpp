// UnicodeString: storage states, aliases, the open buffer, editing,
// comparison, search, extraction, UTF-8/UTF-32 and hashing; StringPiece and
// the byte sinks.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qel/bytestream.h"
#include "qel/stringpiece.h"
#include "qel/unistr.h"
#include "support/unistr_text.h"

using qel::ByteSink;
using qel::CheckedArrayByteSink;
using qel::StringPiece;
using qel::UnicodeString;

namespace {

using qeltest::str;

// Pins down the behaviour of UnicodeString and its byte-level companions with small fixed inputs.
// The string tests take objects through their storage states: units in the object, a shared heap
// block, a read-only or writable alias of caller memory, an open buffer, and bogus. Comparing
// getBuffer() pointers tells whether text was copied or shared, and str() turns the contents into
// a std::u16string for comparison. Later tests cover editing, comparison, search, extraction and
// conversion, then StringPiece and the ByteSink classes. repeat builds the long strings that
// several of the tests need.
UnicodeString repeat(UChar c, int32_t n) { return UnicodeString(n, (UChar32)c, n); }

TEST(UnicodeStringStorage, ShortStringsStayInTheObjectAndGrowWithSlack) {
    // Exactly fills the object, so the next unit forces the move to the heap.
    UnicodeString s(u"abcdefghijklm");  // 13 units
    EXPECT_EQ(s.length(), 13);
    EXPECT_EQ(s.getCapacity(), 13);
    s.append(u'n');
    EXPECT_EQ(s.length(), 14);
    // 14 + 14/4 + 128 = 145 requested; round_up_16(4 + 2*146) = 304 bytes, (304-4)/2 units.
    EXPECT_EQ(s.getCapacity(), 150);
    EXPECT_EQ(str(s), u"abcdefghijklmn");
}

TEST(UnicodeStringStorage, LongLengthFieldFrom128On) {
    // 127 and 128 sit on either side of the boundary, and 70000 would not fit in 16 bits.
    UnicodeString a = repeat(u'x', 127), b = repeat(u'y', 128), c = repeat(u'z', 70000);
    EXPECT_EQ(a.length(), 127);
    EXPECT_EQ(b.length(), 128);
    EXPECT_EQ(c.length(), 70000);
    EXPECT_EQ(c.charAt(69999), u'z');
    // Crosses the boundary downwards, so a length stored for 128 must not linger.
    b.truncate(127);
    EXPECT_EQ(b.length(), 127);
}

TEST(UnicodeStringStorage, CopiesShareUntilOneWrites) {
    UnicodeString a = repeat(u'a', 200);
    UnicodeString b(a);
    EXPECT_EQ(a.getBuffer(), b.getBuffer());
    // The write gives b its own block first, which leaves a with its old text.
    b.setCharAt(0, u'B');
    EXPECT_NE(a.getBuffer(), b.getBuffer());
    EXPECT_EQ(a.charAt(0), u'a');
    EXPECT_EQ(b.charAt(0), u'B');
    EXPECT_EQ(b.charAt(1), u'a');
    UnicodeString c;
    c = a;
    // The reverse direction: here the original is edited while the copy c shares its text.
    a.append(u'!');
    EXPECT_EQ(c.length(), 200);
    EXPECT_EQ(a.length(), 201);
    EXPECT_EQ(c, repeat(u'a', 200));
}

TEST(UnicodeStringStorage, FillConstructor) {
    UnicodeString pairs(0, (UChar32)0x1F600, 3);
    EXPECT_EQ(pairs.length(), 6);
    EXPECT_EQ(pairs.countChar32(), 3);
    EXPECT_EQ(pairs.char32At(4), 0x1F600);
    // A value above U+10FFFF fills nothing, but the requested capacity is still reserved.
    UnicodeString reserved(100, (UChar32)0x110000, 5);
    EXPECT_TRUE(reserved.isEmpty());
    EXPECT_FALSE(reserved.isBogus());
    EXPECT_GE(reserved.getCapacity(), 100);
    // count x units that does not fit in 32 bits: bogus, never a short buffer.
    UnicodeString huge(0, (UChar32)0x10000, 0x40000000);
    EXPECT_TRUE(huge.isBogus());
    // The unit count fits in an int32_t here, but the block would need about 4 GB.
    UnicodeString huge2(0, (UChar32)0x41, INT32_MAX);
    EXPECT_TRUE(huge2.isBogus());
}

TEST(UnicodeStringStorage, CodePointAndUnitConstructors) {
    EXPECT_EQ(str(UnicodeString((UChar32)0x10FFFF)), std::u16string(u"\U0010FFFF"));
    EXPECT_TRUE(UnicodeString((UChar32)0x110000).isEmpty());
    EXPECT_TRUE(UnicodeString((UChar32)-1).isEmpty());
    // The UChar overload keeps a lone surrogate as one unit; the UChar32 overload above yields an
    // empty string for values outside 0 to 10FFFF.
    EXPECT_EQ(UnicodeString((UChar)0xD800).length(), 1);
    EXPECT_EQ(str(UnicodeString("ab-c", -1, UnicodeString::kInvariant)), u"ab-c");
    EXPECT_EQ(str(UnicodeString("abcdef", 3, US_INV)), u"abc");
    EXPECT_TRUE(UnicodeString((const char *)nullptr, -1, US_INV).isEmpty());
    UnicodeString s(u"hello world", 5);
    EXPECT_EQ(str(s), u"hello");
    EXPECT_EQ(str(UnicodeString(UnicodeString(u"abcdef"), 2)), u"cdef");
    EXPECT_EQ(str(UnicodeString(UnicodeString(u"abcdef"), 2, 3)), u"cde");
    EXPECT_EQ(str(UnicodeString(UnicodeString(u"abcdef"), -5, 100)), u"abcdef");
}

TEST(UnicodeStringAlias, ReadOnlyAliasArguments) {
    static const UChar text[] = u"abcdef";
    EXPECT_TRUE(UnicodeString(TRUE, text, 3).isBogus());  // text[3] is not NUL
    // Without a promised terminator a length of -1 cannot be measured, so the result is bogus.
    EXPECT_TRUE(UnicodeString(FALSE, text, -1).isBogus());
    EXPECT_TRUE(UnicodeString(FALSE, text, -2).isBogus());
    UnicodeString t(TRUE, text, -1);
    EXPECT_EQ(t.length(), 6);
    EXPECT_EQ(t.getBuffer(), text);
    EXPECT_EQ(t.getTerminatedBuffer(), text);  // already terminated: no copy
    // A null pointer gives an empty string, not a bogus one, even with a length of 5.
    UnicodeString n(TRUE, nullptr, 5);
    EXPECT_FALSE(n.isBogus());
    EXPECT_TRUE(n.isEmpty());
}

TEST(UnicodeStringAlias, ReadOnlyAliasRemovesPrefixAndSuffixWithoutCopying) {
    static const UChar text[] = u"  abc  ";
    UnicodeString s(TRUE, text, -1);
    s.remove(0, 2);
    EXPECT_EQ(s.getBuffer(), text + 2);
    s.truncate(3);
    EXPECT_EQ(s.getBuffer(), text + 2);
    EXPECT_EQ(str(s), u"abc");
    UnicodeString t(TRUE, text, -1);
    t.trim();
    EXPECT_EQ(t.getBuffer(), text + 2);
    EXPECT_EQ(str(t), u"abc");
    // A write copies; the caller's memory is never touched.
    t.setCharAt(0, u'X');
    EXPECT_NE(t.getBuffer(), text + 2);
    EXPECT_EQ(text[2], u'a');
    EXPECT_EQ(str(t), u"Xbc");
    // After the suffix removal the alias is no longer terminated in place.
    UnicodeString u(TRUE, text, -1);
    // Leaves two spaces and ab, which text[4] follows with c instead of a NUL, so termination
    // needs a private copy.
    u.remove(4);
    const UChar *term = u.getTerminatedBuffer();
    EXPECT_NE(term, text);
    EXPECT_EQ(std::u16string(term), u"  ab");
}

TEST(UnicodeStringAlias, CopiesOfAliases) {
    static const UChar text[] = u"read only text that is longer than thirteen";
    UnicodeString ro(TRUE, text, -1);
    // The copy constructor takes the text out of the caller's memory; fastCopyFrom below keeps
    // pointing at it, so that copy is valid only as long as the memory is.
    UnicodeString deep(ro);
    EXPECT_NE(deep.getBuffer(), text);
    UnicodeString fast;
    fast.fastCopyFrom(ro);
    EXPECT_EQ(fast.getBuffer(), text);
    EXPECT_EQ(fast, ro);
    UChar buf[50] = u"writable";
    UnicodeString wa(buf, -1, 50);
    UnicodeString f2;
    f2.fastCopyFrom(wa);
    EXPECT_NE(f2.getBuffer(), buf);  // writable aliases are always copied
    EXPECT_EQ(str(f2), u"writable");
}

TEST(UnicodeStringAlias, WritableAliasWritesIntoTheCallerBufferUntilItIsTooSmall) {
    UChar buf[5] = {u'a', u'b', u'c', 0, 0};
    UnicodeString s(buf, 3, 5);
    s.append(u"d", 1);
    EXPECT_EQ(s.getBuffer(), buf);
    EXPECT_EQ(std::u16string(buf, 4), u"abcd");
    // Nine units exceed the capacity of 5. The string moves to its own storage and buf keeps the
    // earlier "abcd".
    s.append(u"defgh", 5);
    EXPECT_NE(s.getBuffer(), buf);
    EXPECT_EQ(str(s), u"abcddefgh");
    EXPECT_EQ(std::u16string(buf, 4), u"abcd");
    UChar buf2[4] = {u'x', u'y', 0, u'z'};
    UnicodeString m(buf2, -1, 4);
    EXPECT_EQ(m.length(), 2);
    // A length above the capacity, a negative capacity and a length below -1 are each rejected as
    // bogus.
    EXPECT_TRUE(UnicodeString(buf2, 5, 4).isBogus());
    EXPECT_TRUE(UnicodeString(buf2, 1, -1).isBogus());
    EXPECT_TRUE(UnicodeString(buf2, -2, 4).isBogus());
    EXPECT_TRUE(UnicodeString((UChar *)nullptr, 3, 4).isEmpty());
}

TEST(UnicodeStringBuffer, OpenBufferProtocol) {
    UnicodeString s(u"xyz");
    // Between getBuffer(n) and releaseBuffer the string reports length 0 and ignores edits; the
    // caller writes through p and the new length arrives with the release.
    UChar *p = s.getBuffer(10);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(s.getCapacity(), 10);
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(std::u16string(p, 3), u"xyz");  // contents are kept
    s.append(u'q');                           // ignored while open
    EXPECT_EQ(s.length(), 0);
    // An open buffer cannot be opened again or read through getBuffer().
    EXPECT_EQ(s.getBuffer(5), nullptr);
    EXPECT_EQ(s.getBuffer(), nullptr);
    UnicodeString copy(s);
    EXPECT_TRUE(copy.isBogus());  // a source with an open buffer has no contents
    p[0] = u'a';
    p[1] = u'b';
    p[2] = u'c';
    s.releaseBuffer(3);
    EXPECT_EQ(str(s), u"abc");
    p = s.getBuffer(-1);
    p[0] = u'Q';
    p[1] = 0;
    s.releaseBuffer(-1);  // measures up to the first NUL
    EXPECT_EQ(str(s), u"Q");
    p = s.getBuffer(20);
    // Fills the capacity so that the oversized release below exposes only written units.
    for (int i = 0; i < s.getCapacity(); ++i) {
        p[i] = u'r';
    }
    s.releaseBuffer(1000000);  // cut to the capacity
    EXPECT_EQ(s.length(), s.getCapacity());
    // If this took effect, the string would become empty.
    s.releaseBuffer(0);  // not open: nothing
    EXPECT_EQ(s.length(), s.getCapacity());
    EXPECT_EQ(s.getBuffer(-2), nullptr);
}

TEST(UnicodeStringBuffer, GetBufferOnSharedStringMakesItPrivate) {
    UnicodeString a = repeat(u'k', 300);
    UnicodeString b(a);
    // Opening for writing detaches b from the block it shares with a, and keeps the 300 units for
    // the caller to change.
    UChar *p = b.getBuffer(-1);
    p[0] = u'K';
    b.releaseBuffer(300);
    EXPECT_EQ(a.charAt(0), u'k');
    EXPECT_EQ(b.charAt(0), u'K');
}

TEST(UnicodeStringBogus, BogusStateAndRecovery) {
    UnicodeString s(u"abc");
    s.setToBogus();
    EXPECT_TRUE(s.isBogus());
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.getBuffer(), nullptr);
    // Appending does not bring a bogus string back; remove, assignment and setTo further down do.
    s.append(u"x", 1);
    EXPECT_TRUE(s.isBogus());
    EXPECT_EQ(s.indexOf(u'x'), -1);
    EXPECT_EQ(s.lastIndexOf(u'x'), -1);
    // Bogus sorts before the empty string and is unequal to it, though both report length 0.
    EXPECT_EQ(s.compare(UnicodeString()), -1);
    EXPECT_EQ(s.compare(u"", 0), -1);
    UnicodeString other;
    other.setToBogus();
    EXPECT_TRUE(s == other);
    EXPECT_FALSE(s == UnicodeString());
    EXPECT_TRUE(s.tempSubString().isBogus());
    UErrorCode ec = U_ZERO_ERROR;
    UChar dest[4];
    s.extract(dest, 4, ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    s.remove();
    EXPECT_FALSE(s.isBogus());
    s.setToBogus();
    s = UnicodeString(u"ok");
    EXPECT_EQ(str(s), u"ok");
    s.setToBogus();
    s.setTo(u"again", -1);
    EXPECT_EQ(str(s), u"again");
}

TEST(UnicodeStringEdit, SelfReferencingSources) {
    UnicodeString s(u"abcdef");
    s.append(s);
    EXPECT_EQ(str(s), u"abcdefabcdef");
    UnicodeString t(u"abcdef");
    // The source "cde" lies in the text that shifts when one unit gives way to three.
    t.replace(0, 1, t, 2, 3);
    EXPECT_EQ(str(t), u"cdebcdef");
    UnicodeString u(u"abcdefghijkl");  // in the object, grows to the heap with itself as source
    // 12 units become 24, past the 13 of the object, so the source moves while it is being
    // inserted.
    u.insert(2, u);
    EXPECT_EQ(str(u), u"ababcdefghijklcdefghijkl");
    UnicodeString v = repeat(u'v', 40);
    v.setCharAt(39, u'w');
    // Units 30 to 39 are nine v and the final w; opening a gap at 0 must not change what gets
    // copied.
    v.replace(0, 0, v.getBuffer() + 30, 10);  // raw pointer into the own buffer
    EXPECT_EQ(str(v).substr(0, 10), u"vvvvvvvvvw");
    EXPECT_EQ(v.length(), 50);
    UnicodeString w(u"0123456789");
    // The source, units 4 to 9, overlaps the replaced units 2 to 6, and the 11-unit result still
    // fits in the object.
    w.replace(2, 5, w.getBuffer() + 4, 6);
    EXPECT_EQ(str(w), u"01456789789");
    UnicodeString x(u"xyz");
    x.extractBetween(1, 3, x);
    EXPECT_EQ(str(x), u"yz");
}

TEST(UnicodeStringEdit, InsertReplaceRemovePinning) {
    UnicodeString s(u"hello");
    s.insert(-5, u"<");
    s.insert(100, u">");
    EXPECT_EQ(str(s), u"<hello>");
    s.replace(1, 100, u"X", 1);
    EXPECT_EQ(str(s), u"<X");
    // One supplementary code point takes two units, hence length 4 and the removal of two units
    // next.
    s.replace(0, 0, (UChar32)0x1D11E);
    EXPECT_EQ(s.length(), 4);
    s.remove(0, 2);
    EXPECT_EQ(str(s), u"<X");
    s.removeBetween(1);
    EXPECT_EQ(str(s), u"<");
    s.remove(5, -3);
    EXPECT_EQ(str(s), u"<");
    UnicodeString r(u"abcdef");
    r.retainBetween(2, 4);
    EXPECT_EQ(str(r), u"cd");
    UnicodeString c(u"abc");
    c.copy(0, 2, 3);
    EXPECT_EQ(str(c), u"abcab");
    c.copy(3, 1, 0);  // start >= limit: nothing
    EXPECT_EQ(str(c), u"abcab");
    // The limit is exclusive: units 1 and 2 give way to ZZZ.
    c.handleReplaceBetween(1, 3, UnicodeString(u"ZZZ"));
    EXPECT_EQ(str(c), u"aZZZab");
    UnicodeString app;
    // The two invalid code points add nothing and the chain goes on; U+10400 adds two units.
    app.append((UChar32)0x110000).append((UChar32)-1).append((UChar32)0x10400);
    EXPECT_EQ(app.length(), 2);
    app += UnicodeString(u"!");
    app += (UChar)u'?';
    EXPECT_EQ(app.length(), 4);
}

TEST(UnicodeStringEdit, FindAndReplaceDoesNotRescanReplacement) {
    UnicodeString s(u"aaaa");
    // Matches at 0 and 2 each become a. Looking at replaced text again would shrink the result to
    // a single a.
    s.findAndReplace(UnicodeString(u"aa"), UnicodeString(u"a"));
    EXPECT_EQ(str(s), u"aa");
    UnicodeString t(u"abcabcabc");
    t.findAndReplace(UnicodeString(u"b"), UnicodeString(u"bb"));
    EXPECT_EQ(str(t), u"abbcabbcabbc");
    UnicodeString u(u"x.y.z");
    // The range starts at 2, so the dot at index 1 stays.
    u.findAndReplace(2, 100, UnicodeString(u"."), UnicodeString(u""));
    EXPECT_EQ(str(u), u"x.yz");
    u.findAndReplace(UnicodeString(), UnicodeString(u"q"));
    EXPECT_EQ(str(u), u"x.yz");
}

TEST(UnicodeStringEdit, PadReverseTrimSetCharAt) {
    UnicodeString s(u"ab");
    EXPECT_TRUE(s.padLeading(5, u'*'));
    EXPECT_EQ(str(s), u"***ab");
    EXPECT_FALSE(s.padLeading(3));
    EXPECT_TRUE(s.padTrailing(7));
    EXPECT_EQ(str(s), u"***ab  ");
    UnicodeString r(u"a\xD800\xDC00" u"b");
    r.reverse();
    EXPECT_EQ(str(r), u"b\xD800\xDC00" u"a");
    UnicodeString r2(u"\xDC00\xD800xy");  // an unpaired trail then lead stays reversed as units
    r2.reverse();
    EXPECT_EQ(str(r2), u"yx\xD800\xDC00");
    UnicodeString r3(u"abcdef");
    // The second argument is a length: units 1 to 3 are reversed.
    r3.reverse(1, 3);
    EXPECT_EQ(str(r3), u"adcbef");
    UnicodeString t(u" \x2003" u"ab\t");
    t.trim();
    EXPECT_EQ(str(t), u"ab");
    UnicodeString t2(u"\x00A0x\x00A0");  // no-break space is not white space
    t2.trim();
    EXPECT_EQ(t2.length(), 3);
    UnicodeString allSpace(u" \n\x3000 ");
    allSpace.trim();
    EXPECT_TRUE(allSpace.isEmpty());
    UnicodeString c(u"abc");
    // Offsets are pinned to the first and last unit; an empty string has none, so the call on e
    // does nothing.
    c.setCharAt(-4, u'A').setCharAt(99, u'C');
    EXPECT_EQ(str(c), u"AbC");
    UnicodeString e;
    e.setCharAt(0, u'x');
    EXPECT_TRUE(e.isEmpty());
}

TEST(UnicodeStringCompare, OrdersAndVariants) {
    UnicodeString abc(u"abc"), abd(u"abd"), ab(u"ab");
    // Results are exactly -1, 0 or 1, not just a sign, and a prefix sorts before the longer
    // string.
    EXPECT_EQ(abc.compare(abd), -1);
    EXPECT_EQ(abd.compare(abc), 1);
    EXPECT_EQ(ab.compare(abc), -1);
    EXPECT_EQ(abc.compare(abc), 0);
    EXPECT_TRUE(ab < abc && abc <= abc && abd > abc && abd >= abd && abc != abd);
    static const UChar chars[] = u"xxabc";
    EXPECT_EQ(abc.compare(0, 3, chars, 2, -1), 0);  // NUL-terminated from srcChars + 2
    EXPECT_EQ(abc.compare(chars, -1), -1);
    EXPECT_EQ(abc.compareBetween(1, 3, UnicodeString(u"zbc"), 1, 3), 0);
    // U+FF61 is above a surrogate pair in unit order, below it in code point order.
    UnicodeString bmp(u"\xFF61"), supp(u"\U00010000");
    // By units 0xFF61 meets the lead 0xD800; by code points it meets 0x10000.
    EXPECT_EQ(bmp.compare(supp), 1);
    EXPECT_EQ(bmp.compareCodePointOrder(supp), -1);
    EXPECT_EQ(supp.compareCodePointOrder(bmp), 1);
    EXPECT_EQ(supp.compareCodePointOrder(supp), 0);
    EXPECT_TRUE(abc.startsWith(ab));
    EXPECT_TRUE(abc.startsWith(u"ab", -1));
    EXPECT_TRUE(abc.endsWith(u"bc", -1));
    EXPECT_TRUE(abc.endsWith(UnicodeString(u"xbc"), 1, 2));
    EXPECT_FALSE(abc.endsWith(UnicodeString(u"xabc")));
    EXPECT_TRUE(abc.startsWith(UnicodeString()));
}

TEST(UnicodeStringSearch, IndexOfForms) {
    // Units: abc at 0 to 2, the pair at 3 and 4, abc at 5 to 7, the unpaired lead at 8, x at 9.
    UnicodeString s(u"abc\U00010000abc\xD800x");
    EXPECT_EQ(s.indexOf(UnicodeString(u"bc")), 1);
    EXPECT_EQ(s.lastIndexOf(UnicodeString(u"bc")), 6);
    EXPECT_EQ(s.indexOf(UnicodeString(u"bc"), 2), 6);
    EXPECT_EQ(s.indexOf(u'c', 3), 7);
    EXPECT_EQ(s.indexOf((UChar32)0x10000), 3);
    EXPECT_EQ(s.lastIndexOf((UChar32)0x10000), 3);
    EXPECT_EQ(s.indexOf((UChar)0xD800), 8);  // only the unpaired lead matches
    EXPECT_EQ(s.lastIndexOf((UChar)0xD800), 8);
    EXPECT_EQ(s.indexOf((UChar)0xDC00), -1);
    // An empty or null search text is not found, unlike startsWith, which accepts an empty prefix.
    EXPECT_EQ(s.indexOf(u"", 0, 0), -1);
    EXPECT_EQ(s.indexOf((const UChar *)nullptr, 0, 1, 0, 5), -1);
    EXPECT_EQ(s.indexOf(u"x", -1, 0), 9);
    EXPECT_EQ(s.indexOf(UnicodeString(u"a"), 1, 3), -1);
    // Five units from 0 exclude the a at 5.
    EXPECT_EQ(s.lastIndexOf(u'a', 0, 5), 0);
    static const UChar lead[] = {0xD800, 0};
    EXPECT_EQ(s.indexOf(lead, 1, 0), 8);  // a match never splits the pair at 3..4
}

TEST(UnicodeStringRead, CharacterAccess) {
    UnicodeString s(u"a\U0001F600b");
    EXPECT_EQ(s.charAt(-1), 0xFFFF);
    EXPECT_EQ(s[4], 0xFFFF);
    EXPECT_EQ(s.char32At(1), 0x1F600);
    // Index 2 is the trail unit; the whole code point comes back from either half.
    EXPECT_EQ(s.char32At(2), 0x1F600);
    EXPECT_EQ(s.char32At(7), 0xFFFF);
    EXPECT_EQ(s.getChar32Start(2), 1);
    EXPECT_EQ(s.getChar32Limit(1), 3);
    EXPECT_EQ(s.getChar32Limit(2), 3);
    EXPECT_EQ(s.getChar32Start(0), 0);
    EXPECT_EQ(s.getChar32Start(-1), 0);
    EXPECT_EQ(s.getChar32Limit(9), 4);
    EXPECT_EQ(s.moveIndex32(0, 1), 1);
    UnicodeString pair(u"\U00010000z");
    EXPECT_EQ(pair.moveIndex32(0, 1), 2);  // a pair counts as one code point
    EXPECT_EQ(pair.moveIndex32(2, -1), 0);
    EXPECT_EQ(s.moveIndex32(0, 2), 3);
    EXPECT_EQ(s.moveIndex32(1, 1), 3);
    EXPECT_EQ(s.moveIndex32(4, -2), 1);
    EXPECT_EQ(s.moveIndex32(-9, 100), 4);
    EXPECT_EQ(s.moveIndex32(100, -100), 0);
    EXPECT_EQ(s.countChar32(), 3);
    // Starting inside the pair counts the lone trail and b.
    EXPECT_EQ(s.countChar32(2, 10), 2);
    // Strictly more is asked: three code points exceed 2 but not 3.
    EXPECT_TRUE(s.hasMoreChar32Than(0, INT32_MAX, 2));
    EXPECT_FALSE(s.hasMoreChar32Than(0, INT32_MAX, 3));
    qel::Replaceable &r = s;
    EXPECT_EQ(r.length(), 4);
    EXPECT_EQ(r.charAt(0), u'a');
    EXPECT_EQ(r.char32At(2), 0x1F600);
    EXPECT_FALSE(r.hasMetaData());
    qel::Replaceable *c = r.clone();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(*static_cast<UnicodeString *>(c), s);
    EXPECT_EQ(c->getDynamicClassID(), UnicodeString::getStaticClassID());
    delete c;
}

TEST(UnicodeStringRead, ExtractForms) {
    UnicodeString s(u"abcd");
    UChar buf[8];
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(s.extract(buf, 8, ec), 4);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(std::u16string(buf), u"abcd");
    ec = U_ZERO_ERROR;
    // Four units fit exactly with no room for the NUL, which is a warning, while capacity 3 is an
    // overflow. The full length comes back either way.
    EXPECT_EQ(s.extract(buf, 4, ec), 4);
    EXPECT_EQ(ec, U_STRING_NOT_TERMINATED_WARNING);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(s.extract(buf, 3, ec), 4);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    ec = U_ZERO_ERROR;
    // Null with capacity 0 asks for the needed length; null with a positive capacity is an
    // argument error.
    EXPECT_EQ(s.extract(nullptr, 0, ec), 4);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    ec = U_ZERO_ERROR;
    s.extract(nullptr, 3, ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    s.extract(buf, -1, ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // An error already set on entry is left in place.
    ec = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(s.extract(buf, 8, ec), 4);
    EXPECT_EQ(ec, U_INVALID_FORMAT_ERROR);

    char cs[8];
    // Prefilled with x, so the terminator in the next check must come from extract.
    std::memset(cs, 'x', sizeof cs);
    EXPECT_EQ(s.extract(1, 2, cs, 8, US_INV), 2);
    EXPECT_STREQ(cs, "bc");
    EXPECT_EQ(s.extract(0, 4, cs, 2, US_INV), 4);  // does not fit: nothing written
    EXPECT_EQ(cs[0], 'b');
    EXPECT_EQ(s.extract(0, 4, nullptr, 2, US_INV), 0);
    EXPECT_EQ(s.extract(0, 4, cs, -1, US_INV), 0);

    UChar raw[6] = {0, 0, 0, 0, 0, 0};
    // The length is pinned to 3 and the units land at raw[1] to raw[3]; the zero at raw[4] comes
    // from the initialiser.
    s.extract(1, 10, raw, 1);
    EXPECT_EQ(std::u16string(raw + 1), u"bcd");
    s.extractBetween(-3, 2, raw, 0);
    EXPECT_EQ(raw[0], u'a');
    UnicodeString target(u"old");
    s.extractBetween(-1, 3, target);
    EXPECT_EQ(str(target), u"abc");
    // The limit is pinned to 0, below the start, so the target is emptied.
    s.extractBetween(2, -1, target);
    EXPECT_TRUE(target.isEmpty());
    s.extract(1, 2, target);
    EXPECT_EQ(str(target), u"bc");

    // The substring points into s itself, so it holds good only while s keeps that buffer.
    UnicodeString sub = s.tempSubString(1, 2);
    EXPECT_EQ(sub.getBuffer(), s.getBuffer() + 1);
    EXPECT_EQ(str(sub), u"bc");
    EXPECT_EQ(str(s.tempSubStringBetween(2)), u"cd");
}

TEST(UnicodeStringUTF, UTF8BothWays) {
    UnicodeString s(u"a\xE9\x20AC\U0001F600\xD800z");
    std::string out;
    s.toUTF8String(out);
    // The unpaired 0xD800 is written as EF BF BD, so converting back yields U+FFFD in its place.
    EXPECT_EQ(out, std::string("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDz"));
    UnicodeString back = UnicodeString::fromUTF8(StringPiece(out));
    EXPECT_EQ(str(back), u"a\xE9\x20AC\U0001F600\xFFFDz");
    // Ill-formed UTF-8 becomes U+FFFD (how many is the transformation's rule).
    UnicodeString bad = UnicodeString::fromUTF8(StringPiece("x\xFFy\x80z\xE2\x82", 7));
    // The cut-off sequence E2 82 at the end gives one U+FFFD, not two.
    EXPECT_EQ(str(bad), u"x\xFFFDy\xFFFDz\xFFFD");
    // Longer than the 1024-byte scratch buffer.
    UnicodeString longer = repeat(0x20AC, 2000);
    std::string big;
    longer.toUTF8String(big);
    EXPECT_EQ(big.size(), 6000u);
    EXPECT_EQ(UnicodeString::fromUTF8(big), longer);
    UnicodeString target(u"old");
    target.setToUTF8(StringPiece(""));
    EXPECT_TRUE(target.isEmpty());
    EXPECT_FALSE(target.isBogus());
    target.setToBogus();
    target.setToUTF8(StringPiece("ok"));
    EXPECT_EQ(str(target), u"ok");
}

TEST(UnicodeStringUTF, UTF8IntoCheckedArraySink) {
    UnicodeString s(u"abc\xD800");
    char buf[16];
    CheckedArrayByteSink sink(buf, sizeof buf);
    s.toUTF8(sink);
    EXPECT_EQ(sink.NumberOfBytesWritten(), 6);
    EXPECT_FALSE(sink.Overflowed());
    EXPECT_EQ(std::string(buf, 6), "abc\xEF\xBF\xBD");
    char small[4];
    CheckedArrayByteSink tight(small, 4);
    // The sink cuts at bytes, not characters: only EF of the last sequence fits.
    s.toUTF8(tight);
    EXPECT_TRUE(tight.Overflowed());
    EXPECT_EQ(tight.NumberOfBytesWritten(), 4);
    EXPECT_EQ(std::string(small, 4), "abc\xEF");
}

TEST(UnicodeStringUTF, UTF32BothWays) {
    UnicodeString s(u"a\U0001F600\xDC00");
    UChar32 out[5];
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(s.toUTF32(out, 5, ec), 3);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(out[0], 0x61);
    EXPECT_EQ(out[1], 0x1F600);
    EXPECT_EQ(out[2], 0xFFFD);
    EXPECT_EQ(out[3], 0);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(s.toUTF32(out, 2, ec), 3);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    // Values above 10FFFF, surrogates and negatives each turn into U+FFFD. The final 0 lets -1
    // measure the same six elements.
    const UChar32 cps[] = {0x41, 0x10FFFF, 0x110000, 0xD800, -5, 0x42, 0};
    UnicodeString f = UnicodeString::fromUTF32(cps, 6);
    EXPECT_EQ(str(f), u"A\U0010FFFF\xFFFD\xFFFD\xFFFD" u"B");
    EXPECT_EQ(UnicodeString::fromUTF32(cps, -1), f);
    std::vector<UChar32> many(1000, 0x10000);  // needs the retry with the reported length
    UnicodeString m = UnicodeString::fromUTF32(many.data(), 1000);
    EXPECT_EQ(m.length(), 2000);
    EXPECT_EQ(m.countChar32(), 1000);
}

TEST(UnicodeStringMisc, HashUnescapeConcat) {
    EXPECT_EQ(UnicodeString().hashCode(), 1);  // 0 never occurs
    UnicodeString a(u"hash me"), b(u"hash me");
    EXPECT_EQ(a.hashCode(), b.hashCode());
    EXPECT_NE(a.hashCode(), UnicodeString(u"hash mf").hashCode());
    // Known value: h = h * 37 + unit over "ab".
    EXPECT_EQ(UnicodeString(u"ab").hashCode(), 0x61 * 37 + 0x62);

    // The u escape needs four hex digits; one bad escape empties the whole result.
    EXPECT_TRUE(UnicodeString(u"x\\u12y").unescape().isEmpty());
    EXPECT_EQ(str(UnicodeString(u"\\x41").unescape()), u"A");
    EXPECT_EQ(str(UnicodeString(u"a\\x{1F600}\\ud83d\\ude00\\n\\q\\cA\\101").unescape()),
              u"a\U0001F600\U0001F600\nq\x01" u"A");
    UnicodeString esc(u"\\U0010FFFF");
    // Starts just after the backslash and ends past U and its eight digits: 1 + 1 + 8 = 10. On
    // failure the offset does not move.
    int32_t offset = 1;
    EXPECT_EQ(esc.unescapeAt(offset), 0x10FFFF);
    EXPECT_EQ(offset, 10);
    offset = 1;
    EXPECT_EQ(UnicodeString(u"\\u12").unescapeAt(offset), -1);
    EXPECT_EQ(offset, 1);

    UnicodeString sum = UnicodeString(u"abc") + UnicodeString(u"def");
    EXPECT_EQ(str(sum), u"abcdef");
    UnicodeString bogus;
    bogus.setToBogus();
    // A bogus left operand counts as empty text.
    EXPECT_EQ(str(bogus + UnicodeString(u"z")), u"z");
}

TEST(UnicodeStringMisc, SetToVariantsAndTerminatedBuffer) {
    UnicodeString s;
    s.setTo(UnicodeString(u"abcdef"), 3);
    EXPECT_EQ(str(s), u"def");
    s.setTo(UnicodeString(u"abcdef"), 1, 2);
    EXPECT_EQ(str(s), u"bc");
    s.setTo((UChar32)0x10400);
    EXPECT_EQ(s.length(), 2);
    s.setTo((UChar)u'q');
    EXPECT_EQ(str(s), u"q");
    s = (UChar32)0x41;
    EXPECT_EQ(str(s), u"A");
    s = (UChar)u'B';
    EXPECT_EQ(str(s), u"B");
    static const UChar ro[] = u"alias";
    s.setTo(TRUE, ro, 5);
    EXPECT_EQ(s.getBuffer(), ro);
    s.setTo(FALSE, ro, -1);
    EXPECT_TRUE(s.isBogus());
    UChar wb[8] = u"wr";
    s.setTo(wb, 2, 8);
    EXPECT_EQ(s.getBuffer(), wb);
    const UChar *t = s.getTerminatedBuffer();
    EXPECT_EQ(t, wb);
    EXPECT_EQ(wb[2], 0);
    UnicodeString shared = repeat(u's', 100);
    UnicodeString other(shared);
    // other has to leave the shared block to get its NUL at index 100.
    const UChar *tb = other.getTerminatedBuffer();
    EXPECT_NE(tb, shared.getBuffer());  // a shared block is never written
    EXPECT_EQ(tb[100], 0);
    UChar *p = s.getBuffer(4);
    EXPECT_NE(p, nullptr);
    UnicodeString keep(s);
    s.setTo(TRUE, ro, 5);  // ignored while the buffer is open
    // Had the alias been accepted, the string would hold five units here.
    s.releaseBuffer(0);
    EXPECT_TRUE(s.isEmpty());
}

TEST(StringPieceTest, ConstructionAndPinning) {
    StringPiece empty((const char *)nullptr);
    EXPECT_EQ(empty.length(), 0);
    StringPiece p("hello");
    EXPECT_EQ(p.size(), 5);
    StringPiece q(p, 2);
    EXPECT_EQ(std::string(q.data(), q.length()), "llo");
    // Positions are pinned to 0 to 5: -3 keeps the whole piece, 9 gives an empty one.
    EXPECT_EQ(StringPiece(p, -3).length(), 5);
    EXPECT_EQ(StringPiece(p, 9).length(), 0);
    StringPiece r(p, 1, 100);
    EXPECT_EQ(std::string(r.data(), r.length()), "ello");
    EXPECT_EQ(StringPiece(p, 1, -1).length(), 0);
    EXPECT_TRUE(p.substr(1, 3) == StringPiece("ell"));
    EXPECT_TRUE(p != StringPiece("help!"));
    std::string s("std");
    StringPiece fromStd(s);
    EXPECT_EQ(fromStd.length(), 3);
    p.remove_prefix(2);
    p.remove_suffix(1);
    EXPECT_TRUE(p == StringPiece("ll"));
}

TEST(ByteSinkTest, DefaultAndCheckedAppendBuffers) {
    // Overrides only Append, so the calls below run the base class's GetAppendBuffer.
    struct Collect : ByteSink {
        std::string s;
        void Append(const char *b, int32_t n) override { s.append(b, (size_t)n); }
    } collect;
    char scratch[8];
    int32_t cap = -1;
    // A minimum of 0, or one larger than the 8 scratch bytes, is refused with null; 4 gets the
    // scratch buffer.
    EXPECT_EQ(collect.GetAppendBuffer(0, 10, scratch, 8, &cap), nullptr);
    EXPECT_EQ(cap, 0);
    EXPECT_EQ(collect.GetAppendBuffer(9, 10, scratch, 8, &cap), nullptr);
    EXPECT_EQ(collect.GetAppendBuffer(4, 10, scratch, 8, &cap), scratch);
    EXPECT_EQ(cap, 8);
    collect.Flush();

    char out[3];
    CheckedArrayByteSink sink(out, 3);
    // The first 3 bytes are kept and the rest only raises the overflow flag.
    sink.Append("abcde", 5);
    EXPECT_TRUE(sink.Overflowed());
    EXPECT_EQ(sink.NumberOfBytesWritten(), 3);
    EXPECT_EQ(std::string(out, 3), "abc");

    char buf[10];
    CheckedArrayByteSink s2(buf, 10);
    s2.Append("xy", 2);
    // With 8 bytes free the sink offers its own memory, so the Append of that pointer only has to
    // advance the count from 2 to 5.
    char *ab = s2.GetAppendBuffer(3, 8, scratch, 8, &cap);
    EXPECT_EQ(ab, buf + 2);
    EXPECT_EQ(cap, 8);
    std::memcpy(ab, "123", 3);
    s2.Append(ab, 3);  // already in place
    EXPECT_EQ(std::string(buf, 5), "xy123");
    EXPECT_EQ(s2.GetAppendBuffer(6, 8, scratch, 8, &cap), scratch);  // 5 left < 6
    // Lengths of 0 and below write nothing.
    s2.Append("", 0);
    s2.Append("q", -1);
    EXPECT_EQ(s2.NumberOfBytesWritten(), 5);
    CheckedArrayByteSink negative(buf, -5);
    negative.Append("z", 1);
    EXPECT_TRUE(negative.Overflowed());
    EXPECT_EQ(negative.NumberOfBytesWritten(), 0);
}

}  // namespace
