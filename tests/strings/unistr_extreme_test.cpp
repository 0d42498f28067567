// UnicodeString with extreme indexes: every form that takes (start, limit),
// (start, length) or a source offset, called with INT32_MIN, -1, 0, inner
// values, the length and INT32_MAX in every combination, against a
// std::u16string model that pins first. A -1 from a failed indexOf is an
// ordinary argument, and the ...Between forms once subtracted before pinning
// (overflow, and ranges that came out empty or whole by accident); the
// asan-ubsan build runs the same table under the overflow checks.
//
// Also: assignments from a view of the string's own array (tempSubString),
// which once released the array before copying from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qel/unistr.h"

using qel::UnicodeString;

namespace {

std::u16string str(const UnicodeString &s) {
    const UChar *p = s.getBuffer();
    return p == nullptr ? std::u16string() : std::u16string(p, (size_t)s.length());
}

const std::u16string kText = u"hello world";  // 11 units
const std::u16string kSrc = u"WORLD!";         // 6 units

// The arguments of every call: both ends of int32_t, -1 (indexOf's "not
// found"), 0, inner values, and the lengths of the text and of the source.
const int32_t kArgs[] = {INT32_MIN, -1, 0, 3, 6, 11, 12, INT32_MAX};

int32_t clampIndex(int64_t i, int32_t len) { return (int32_t)std::min<int64_t>(std::max<int64_t>(i, 0), len); }

// The model's pinning: [start, limit) with each end clamped to 0..len.
struct Range {
    int32_t start, length;
};
Range between(int32_t len, int32_t start, int32_t limit) {
    int32_t s = clampIndex(start, len), l = clampIndex(limit, len);
    return {s, l > s ? l - s : 0};
}
// (start, length) with start clamped to 0..len, length to 0..len - start.
Range startLength(int32_t len, int32_t start, int32_t length) {
    int32_t s = clampIndex(start, len);
    return {s, (int32_t)std::min<int64_t>(std::max<int32_t>(length, 0), len - s)};
}

std::u16string sub(const std::u16string &t, Range r) { return t.substr((size_t)r.start, (size_t)r.length); }
std::u16string replaced(const std::u16string &t, Range r, const std::u16string &with) {
    std::u16string out = t;
    out.replace((size_t)r.start, (size_t)r.length, with);
    return out;
}
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

std::string where(int32_t a, int32_t b) { return "args " + std::to_string(a) + ", " + std::to_string(b); }

TEST(UnicodeStringExtreme, BetweenFormsPinBeforeSubtracting) {
    const int32_t len = (int32_t)kText.size();
    const UnicodeString src(kSrc.c_str());
    for (int32_t a : kArgs) {
        for (int32_t b : kArgs) {
            SCOPED_TRACE(where(a, b));
            const Range r = between(len, a, b);
            const std::u16string kept = sub(kText, r);

            UnicodeString s(kText.c_str());
            EXPECT_EQ(str(s.tempSubStringBetween(a, b)), kept);
            EXPECT_EQ(str(UnicodeString(s).removeBetween(a, b)), replaced(kText, r, u""));
            EXPECT_EQ(str(UnicodeString(s).retainBetween(a, b)), kept);
            EXPECT_EQ(str(UnicodeString(s).replaceBetween(a, b, src)), replaced(kText, r, kSrc));
            UnicodeString h(s);
            h.handleReplaceBetween(a, b, src);
            EXPECT_EQ(str(h), replaced(kText, r, kSrc));

            UnicodeString target(u"old contents");
            s.extractBetween(a, b, target);
            EXPECT_EQ(str(target), kept);
            std::vector<UChar> dst(16, u'#');
            s.extractBetween(a, b, dst.data(), 1);
            EXPECT_EQ(std::u16string(dst.data() + 1, kept.size()), kept);
            EXPECT_EQ(dst[1 + kept.size()], u'#');

            // copy(start, limit, dest): the pinned range inserted at dest.
            UnicodeString c(s);
            c.copy(a, b, 4);
            std::u16string cm = kText;
            cm.insert(4, kept);
            EXPECT_EQ(str(c), cm);

            // The source side of the two-range forms.
            const Range sr = between((int32_t)kSrc.size(), a, b);
            EXPECT_EQ(str(UnicodeString(s).replaceBetween(2, 5, src, a, b)), replaced(kText, {2, 3}, sub(kSrc, sr)));
            EXPECT_EQ(s.compareBetween(a, b, UnicodeString(kText.c_str()), a, b), 0);
            EXPECT_EQ(s.compareCodePointOrderBetween(a, b, UnicodeString(kText.c_str()), a, b), 0);
            for (int32_t c2 : kArgs) {
                const Range r2 = between(len, c2, INT32_MAX);
                const int expected = sign(kept.compare(sub(kText, r2)));
                EXPECT_EQ(s.compareBetween(a, b, s, c2, INT32_MAX), expected) << c2;
                EXPECT_EQ(s.compareCodePointOrderBetween(a, b, s, c2, INT32_MAX), expected) << c2;
            }
        }
    }
}

TEST(UnicodeStringExtreme, TheReportedCases) {
    // The cases that showed the fault on "hello world".
    UnicodeString s(kText.c_str());
    EXPECT_EQ(UnicodeString(s).removeBetween(-1).length(), 0);
    EXPECT_EQ(str(s.tempSubStringBetween(-1)), kText);
    EXPECT_EQ(str(UnicodeString(s).replaceBetween(-1, INT32_MAX, UnicodeString(u"world"))), u"world");
    UnicodeString t;
    t.setTo(s, INT32_MIN);
    EXPECT_EQ(str(t), kText);
    // A failed search gives -1: the rest of the string from "not found".
    EXPECT_EQ(str(s.tempSubStringBetween(s.indexOf(u'x'))), kText);
}

TEST(UnicodeStringExtreme, StartLengthFormsPin) {
    const int32_t len = (int32_t)kText.size();
    const UnicodeString src(kSrc.c_str());
    for (int32_t a : kArgs) {
        SCOPED_TRACE(where(a, 0));
        const std::u16string rest = sub(kText, startLength(len, a, INT32_MAX));
        UnicodeString s(kText.c_str());
        UnicodeString t(u"previous");
        t.setTo(s, a);
        EXPECT_EQ(str(t), rest);
        EXPECT_EQ(str(UnicodeString(s, a)), rest);
        EXPECT_EQ(s.indexOf(UnicodeString(u"o"), a), rest.find(u'o') == std::u16string::npos ? -1 : (int32_t)(len - rest.size() + rest.find(u'o')));
        EXPECT_EQ(s.indexOf(u'o', a), s.indexOf(UnicodeString(u"o"), a));
        EXPECT_EQ(s.lastIndexOf(u'l', a), s.lastIndexOf(UnicodeString(u"l"), a));
        for (int32_t b : kArgs) {
            SCOPED_TRACE(where(a, b));
            const Range r = startLength(len, a, b);
            const std::u16string part = sub(kText, r);
            EXPECT_EQ(str(s.tempSubString(a, b)), part);
            EXPECT_EQ(str(UnicodeString(s, a, b)), part);
            UnicodeString u(u"previous");
            u.setTo(s, a, b);
            EXPECT_EQ(str(u), part);
            EXPECT_EQ(str(UnicodeString(s).remove(a, b)), replaced(kText, r, u""));
            EXPECT_EQ(str(UnicodeString(s).replace(a, b, src)), replaced(kText, r, kSrc));
            const Range sr = startLength((int32_t)kSrc.size(), a, b);
            EXPECT_EQ(str(UnicodeString(s).replace(3, 2, src, a, b)), replaced(kText, {3, 2}, sub(kSrc, sr)));
            EXPECT_EQ(str(UnicodeString(s).insert(a, src, a, b)),
                      replaced(kText, {clampIndex(a, len), 0}, sub(kSrc, sr)));
            EXPECT_EQ(str(UnicodeString(s).append(src, a, b)), kText + sub(kSrc, sr));
            EXPECT_EQ(s.compare(a, b, s, a, b), 0);
            EXPECT_EQ(s.compare(a, b, UnicodeString(part.c_str())), 0);
            EXPECT_EQ(s.countChar32(a, b), (int32_t)part.size());
            std::u16string sp = sub(kSrc, sr);
            EXPECT_EQ((bool)s.startsWith(src, a, b), kText.compare(0, sp.size(), sp) == 0);
            EXPECT_EQ((bool)s.endsWith(src, a, b),
                      sp.size() <= kText.size() && kText.compare(kText.size() - sp.size(), sp.size(), sp) == 0);
            const size_t found = part.find(u"o");
            EXPECT_EQ(s.indexOf(UnicodeString(u"o"), a, b),
                      found == std::u16string::npos ? -1 : (int32_t)(r.start + found));
            EXPECT_EQ(s.indexOf(u'o', a, b), s.indexOf(UnicodeString(u"o"), a, b));
            std::vector<UChar> dst(16, u'#');
            s.extract(a, b, dst.data(), 0);
            EXPECT_EQ(std::u16string(dst.data(), part.size()), part);
            EXPECT_EQ(dst[part.size()], u'#');
        }
    }
}

// Assignments whose source is a view of the string's own array: the
// array is released only after the copy, and fastCopyFrom copies such a
// view instead of aliasing memory it is about to give up.
TEST(UnicodeStringExtreme, AssignFromAViewOfItself) {
    const std::u16string heap = u"0123456789abcdefghijklmnopqrstuvwxyz";  // beyond the in-object buffer
    const std::u16string shortText = u"0123456789";                        // in the object
    struct Case {
        const char *name;
        std::u16string text;
        int32_t start, length;
        int op;  // 0 operator=, 1 setTo, 2 fastCopyFrom
    };
    const Case cases[] = {
        {"heap =", heap, 2, 5, 0},          {"heap setTo", heap, 2, 5, 1},
        {"heap fast", heap, 0, 3, 2},       {"heap = long view", heap, 3, 30, 0},
        {"heap fast long view", heap, 3, 30, 2}, {"short =", shortText, 2, 5, 0},
        {"short fast", shortText, 2, 5, 2}, {"short fast whole", shortText, 0, 10, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UnicodeString s(c.text.c_str());  // owned, not shared
        const std::u16string expected = c.text.substr((size_t)c.start, (size_t)c.length);
        switch (c.op) {
        case 0: s = s.tempSubString(c.start, c.length); break;
        case 1: s.setTo(s.tempSubString(c.start, c.length)); break;
        default: s.fastCopyFrom(s.tempSubString(c.start, c.length)); break;
        }
        EXPECT_EQ(str(s), expected);
        // The result is usable on its own: writing and growing it must not
        // touch released memory (the sanitizer build sees any such access).
        s.append(UnicodeString(u"+tail"));
        EXPECT_EQ(str(s), expected + u"+tail");
    }

    // A shared block stays alive for its other owner.
    UnicodeString a(heap.c_str());
    UnicodeString b(a);
    b.fastCopyFrom(b.tempSubString(4, 6));
    EXPECT_EQ(str(b), heap.substr(4, 6));
    EXPECT_EQ(str(a), heap);

    // A view of another string is still aliased by fastCopyFrom.
    UnicodeString other(heap.c_str());
    UnicodeString v(u"short");
    v.fastCopyFrom(other.tempSubString(1, 20));
    EXPECT_EQ(v.getBuffer(), other.getBuffer() + 1);
}

}  // namespace
