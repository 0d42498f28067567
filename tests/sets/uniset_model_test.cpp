// Model test: random sequences of set operations on UnicodeSet and on a
// model made of a std::set of code points (with an inversion flag, so that
// complement() stays cheap) and a std::set of strings; after every step
// the ranges, strings, sizes, lookups and the serialized form agree.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "qel/uniset.h"
#include "qel/unistr.h"
#include "qel/uset.h"
#include "qel/utf16.h"

using qel::UnicodeSet;
using qel::UnicodeString;

namespace {

// The reference for a UnicodeSet. A code point is a member when its presence in s differs from the
// inverted flag, so complementing everything flips one flag instead of writing 0x110000 entries.
// Code that walks s directly must know that the model is not inverted.
struct Model {
    std::set<int32_t> s;  // the code points, or the ones missing when inverted
    bool inverted = false;
    std::set<std::u16string> strings;

    bool has(int32_t c) const { return (s.count(c) != 0) != inverted; }
    void put(int32_t c, bool in) {
        // With inverted set, s lists the missing code points, so putting one in erases it and
        // taking one out inserts it.
        if (in != inverted) s.insert(c); else s.erase(c);
    }
    // The inversion list (without the sentinel).
    std::vector<int32_t> list() const {
        std::vector<int32_t> l;
        // Not -1, because code point 0 would then look adjacent to a previous one and l.back()
        // would be called on an empty list.
        int32_t prev = -2;
        for (int32_t c : s) {
            if (c == prev + 1) {
                // Adjacent code points extend the last limit: 5, 6, 9 become the list 5, 7, 9, 10.
                l.back() = c + 1;
            } else {
                l.push_back(c);
                l.push_back(c + 1);
            }
            prev = c;
        }
        if (inverted) {
            // Complementing an inversion list toggles a 0 at its front and 0x110000 at its end.
            // With 5 and 6 missing, 5, 7 becomes 0, 5, 7, 0x110000, and the last entry is dropped
            // below.
            if (!l.empty() && l[0] == 0) l.erase(l.begin()); else l.insert(l.begin(), 0);
            if (!l.empty() && l.back() == 0x110000) l.pop_back(); else l.push_back(0x110000);
        }
        // An open-ended last range has no explicit limit.
        if (!l.empty() && l.back() == 0x110000) l.pop_back();
        return l;
    }
    // Strings count as one element each and are not affected by the inversion.
    int64_t size() const { return (inverted ? 0x110000 - (int64_t)s.size() : (int64_t)s.size()) + (int64_t)strings.size(); }
};

// Code points in clusters around the places where the list and the
// serialized form change representation.
int32_t randomCP(std::mt19937 &rng) {
    // The cluster at FFF0 runs across the end of the BMP, and the last base plus 127 is exactly
    // 10FFFF.
    static const int32_t bases[] = {0, 0x60, 0xff00, 0xfff0, 0x10000, 0x10ff80};
    int32_t c = bases[rng() % 6] + (int32_t)(rng() % 128);
    return c > 0x10ffff ? 0x10ffff : c;
}

std::u16string randomString(std::mt19937 &rng) {
    // Random order yields true pairs as well as unpaired surrogates, so a string of two units can
    // be a single code point.
    static const char16_t units[] = {u'a', u'b', u'c', 0xe9, 0xd83d, 0xde00, 0xd800};
    std::u16string s;
    int n = 2 + (int)(rng() % 3);
    for (int i = 0; i < n; ++i) s += units[rng() % 7];
    return s;
}

UnicodeString us(const std::u16string &s) { return UnicodeString((const UChar *)s.data(), (int32_t)s.size()); }

// The set treats a string of one code point as that code point, and the model has to do the same.
// *cp is left alone when the result is false.
bool isSingleCP(const std::u16string &s, int32_t *cp) {
    if (s.size() == 1) { *cp = s[0]; return true; }
    if (s.size() == 2 && U16_IS_LEAD(s[0]) && U16_IS_TRAIL(s[1])) { *cp = U16_GET_SUPPLEMENTARY(s[0], s[1]); return true; }
    return false;
}

// Fills an empty set and model with up to five ranges and perhaps a string. It only puts code
// points in, so m is never inverted, and the caller relies on this when it loops over om.s.
void randomOther(std::mt19937 &rng, UnicodeSet &set, Model &m) {
    int n = (int)(rng() % 6);
    for (int i = 0; i < n; ++i) {
        int32_t a = randomCP(rng), b = a + (int32_t)(rng() % 40);
        if (b > 0x10ffff) b = 0x10ffff;
        set.add(a, b);
        for (int32_t c = a; c <= b; ++c) m.put(c, true);
    }
    if (rng() % 2) {
        std::u16string s = randomString(rng);
        int32_t cp;
        set.add(us(s));
        if (isSingleCP(s, &cp)) m.put(cp, true); else m.strings.insert(s);
    }
}

// Checks the whole visible state. It draws from the caller's generator, so adding or removing a
// draw here changes the operations that follow for the same seed.
void expectSame(const UnicodeSet &set, const Model &m, std::mt19937 &rng, const std::string &what) {
    std::vector<int32_t> l = m.list();
    // An odd list length means that the last range runs to 10FFFF without a limit. Rounding up
    // counts it: 0, 5, 7 is two ranges.
    ASSERT_EQ((int32_t)(l.size() + 1) / 2, set.getRangeCount()) << what;
    for (size_t i = 0; i < l.size(); i += 2) {
        ASSERT_EQ(l[i], set.getRangeStart((int32_t)(i / 2))) << what;
        ASSERT_EQ(i + 1 < l.size() ? l[i + 1] - 1 : 0x10ffff, set.getRangeEnd((int32_t)(i / 2))) << what;
    }
    ASSERT_EQ((int32_t)m.strings.size(), set.getStringCount()) << what;
    int32_t k = 0;
    // std::set walks the strings in code unit order, so getString() must return them in that same
    // order.
    for (const auto &s : m.strings) {
        ASSERT_TRUE(us(s) == *set.getString(k)) << what << " string " << k;
        ASSERT_TRUE(set.contains(us(s))) << what;
        ++k;
    }
    ASSERT_EQ(m.size(), (int64_t)set.size()) << what;
    ASSERT_EQ(m.size() == 0, (bool)set.isEmpty()) << what;
    for (int i = 0; i < 50; ++i) {
        int32_t c = randomCP(rng);
        ASSERT_EQ(m.has(c), (bool)set.contains(c)) << what << " U+" << std::hex << c;
        int32_t e = c + (int32_t)(rng() % 5);
        if (e > 0x10ffff) e = 0x10ffff;
        bool all = true, none = true;
        for (int32_t x = c; x <= e; ++x) { all &= m.has(x); none &= !m.has(x); }
        ASSERT_EQ(all, (bool)set.contains(c, e)) << what;
        ASSERT_EQ(none, (bool)set.containsNone(c, e)) << what;
    }
    // Index access agrees with the ranges.
    if (set.getRangeCount() > 0 && set.size() - set.getStringCount() < 5000) {
        // idx runs on across the ranges, and one past the last code point must give -1 even if the
        // set has strings.
        int32_t idx = 0;
        for (int32_t r = 0; r < set.getRangeCount(); ++r) {
            for (int32_t c = set.getRangeStart(r); c <= set.getRangeEnd(r); ++c, ++idx) {
                ASSERT_EQ(c, set.charAt(idx));
                ASSERT_EQ(idx, set.indexOf(c));
            }
        }
        ASSERT_EQ(-1, set.charAt(idx));
    }
    // Serialized round trip: the reader sees the same ranges and members.
    UErrorCode ec = U_ZERO_ERROR;
    // Asking with no buffer returns the needed length and reports an overflow, so ec must be reset
    // before the real call.
    int32_t need = set.serialize(nullptr, 0, ec);
    ASSERT_EQ(U_BUFFER_OVERFLOW_ERROR, ec);
    std::vector<uint16_t> buf((size_t)need);
    ec = U_ZERO_ERROR;
    ASSERT_EQ(need, set.serialize(buf.data(), need, ec));
    ASSERT_TRUE(U_SUCCESS(ec));
    USerializedSet ss;
    ASSERT_TRUE(uset_getSerializedSet(&ss, buf.data(), need));
    ASSERT_FALSE(uset_getSerializedSet(&ss, buf.data(), need - 1));
    // Loaded again so that the reads below don't depend on what the rejected call, one unit short,
    // left in ss.
    ASSERT_TRUE(uset_getSerializedSet(&ss, buf.data(), need));
    ASSERT_EQ(set.getRangeCount(), uset_getSerializedRangeCount(&ss));
    UnicodeSet back;
    for (int32_t r = 0; r < uset_getSerializedRangeCount(&ss); ++r) {
        UChar32 a, b;
        ASSERT_TRUE(uset_getSerializedRange(&ss, r, &a, &b));
        back.add(a, b);
    }
    UChar32 a, b;
    ASSERT_FALSE(uset_getSerializedRange(&ss, uset_getSerializedRangeCount(&ss), &a, &b));
    // The serialized ranges carry no strings, so the comparison needs a copy without them.
    UnicodeSet cpOnly(set);
    cpOnly.removeAllStrings();
    ASSERT_TRUE(back == cpOnly) << what;
    for (int i = 0; i < 50; ++i) {
        int32_t c = randomCP(rng);
        ASSERT_EQ(m.has(c), (bool)uset_serializedContains(&ss, c)) << what << " U+" << std::hex << c;
    }
    ASSERT_EQ(m.has(0), (bool)uset_serializedContains(&ss, 0));
    ASSERT_EQ(m.has(0x10ffff), (bool)uset_serializedContains(&ss, 0x10ffff));
    ASSERT_FALSE(uset_serializedContains(&ss, 0x110000));
    // Copies, frozen copies and thawed copies are equal and hash alike.
    UnicodeSet copy(set);
    ASSERT_TRUE(copy == set);
    ASSERT_EQ(copy.hashCode(), set.hashCode());
    // A copy is frozen because the set itself must stay modifiable for the next step.
    UnicodeSet frozen(set);
    frozen.freeze();
    ASSERT_TRUE(frozen == set);
    for (int i = 0; i < 30; ++i) {
        int32_t c = randomCP(rng);
        ASSERT_EQ(m.has(c), (bool)frozen.contains(c));
    }
}

// Each seed applies 120 steps to one set without resetting it, so a failure can depend on the
// steps before it and has to be replayed from the start of its seed.
TEST(UnicodeSetModel, RandomOperations) {
    for (uint32_t seed = 0; seed < 150; ++seed) {
        std::mt19937 rng(seed);
        UnicodeSet set;
        Model m;
        for (int step = 0; step < 120; ++step) {
            int op = (int)(rng() % 19);
            int32_t a = randomCP(rng);
            // b lies between a - 5 and a + 54. Pinning can turn an empty range into a real one: a
            // = 0 with b = -5 becomes 0..0.
            int32_t b = a + (int32_t)(rng() % 60) - 5;  // sometimes b < a: an empty range
            if (b > 0x10ffff) b = 0x10ffff;
            if (b < 0) b = 0;  // the library pins arguments the same way
            std::u16string str = randomString(rng);
            int32_t cp = -1;
            bool single = isSingleCP(str, &cp);
            std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " +
                               std::to_string(op);
            switch (op) {
            case 0: set.add(a); m.put(a, true); break;
            case 1: set.add(a, b); for (int32_t c = a; c <= b; ++c) m.put(c, true); break;
            case 2: set.remove(a); m.put(a, false); break;
            case 3: set.remove(a, b); for (int32_t c = a; c <= b; ++c) m.put(c, false); break;
            case 4:
                set.retain(a, b);
                // Retaining an empty range clears everything, strings included, while a real range
                // leaves the strings in place.
                if (a > b) {
                    m = Model();
                } else {
                    Model n;
                    for (int32_t c = a; c <= b; ++c) if (m.has(c)) n.s.insert(c);
                    n.strings = m.strings;
                    m = n;
                }
                break;
            case 5: set.complement(a, b); for (int32_t c = a; c <= b; ++c) m.put(c, !m.has(c)); break;
            case 6: set.complement(); m.inverted = !m.inverted; break;
            case 7:
                set.add(us(str));
                if (single) m.put(cp, true); else m.strings.insert(str);
                break;
            case 8:
                set.remove(us(str));
                if (single) m.put(cp, false); else m.strings.erase(str);
                break;
            case 9:
                // A toggle: erase() returns 0 if the string was absent, and only then is it
                // inserted.
                set.complement(us(str));
                if (single) m.put(cp, !m.has(cp));
                else if (!m.strings.erase(str)) m.strings.insert(str);
                break;
            case 10: case 11: case 12: case 13: {
                UnicodeSet o;
                Model om;
                randomOther(rng, o, om);
                if (op == 10) {
                    set.addAll(o);
                    for (int32_t c : om.s) m.put(c, true);
                    m.strings.insert(om.strings.begin(), om.strings.end());
                } else if (op == 11) {
                    set.retainAll(o);
                    Model n;
                    // Walks the operand and not m, which may be inverted and then lists the
                    // missing code points.
                    for (int32_t c : om.s) if (m.has(c)) n.s.insert(c);
                    for (const auto &s : om.strings) if (m.strings.count(s)) n.strings.insert(s);
                    m = n;
                } else if (op == 12) {
                    set.removeAll(o);
                    for (int32_t c : om.s) m.put(c, false);
                    for (const auto &s : om.strings) m.strings.erase(s);
                } else {
                    set.complementAll(o);
                    for (int32_t c : om.s) m.put(c, !m.has(c));
                    for (const auto &s : om.strings) if (!m.strings.erase(s)) m.strings.insert(s);
                }
                break;
            }
            case 14: set.removeAllStrings(); m.strings.clear(); break;
            // The set is cleared in only about a quarter of these steps, so it is emptied less
            // often and can build up content.
            case 15: if (rng() % 4 == 0) { set.clear(); m = Model(); } break;
            case 16: {
                // The code points of a string, pairs joined.
                set.addAll(us(str));
                for (int32_t i = 0; i < (int32_t)str.size();) {
                    UChar32 c;
                    // An unpaired surrogate is returned as itself. The string as a whole is not
                    // added, so no single code point test is needed.
                    U16_NEXT(str.data(), i, (int32_t)str.size(), c);
                    m.put(c, true);
                }
                break;
            }
            // Replaces all content, strings included; with b < a the result is empty.
            case 17: set.set(a, b); m = Model(); for (int32_t c = a; c <= b; ++c) m.put(c, true); break;
            // The model is left alone because compacting must not change the content.
            case 18: set.compact(); break;
            }
            expectSame(set, m, rng, what);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
