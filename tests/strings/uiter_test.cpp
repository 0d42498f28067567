// UCharIterator: every form (UTF-16, UTF-16BE, UTF-8, CharacterIterator,
// Replaceable) against the model of its text as UTF-16 units: walks,
// moves from every origin to every index, states (also between the units
// of a supplementary character read from UTF-8), the code point helpers,
// and u_strCompareIter across forms.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qel/uchriter.h"
#include "qel/uiter.h"
#include "qel/unistr.h"
#include "qel/ustring.h"
#include "strings/utext_model.h"

using namespace utexttest;
U_NAMESPACE_USE

namespace {

// The iterator reads the storage that its form fills in the other members, so an Iter must stay
// alive and in place while its iterator is in use. Moving one could relocate a short string kept
// inside the string object.
struct Iter {
    std::string bytes;
    std::u16string units;
    std::unique_ptr<UnicodeString> str;
    std::unique_ptr<CharacterIterator> ci;
    UCharIterator it;
};

// Each setter stores the text in the Iter first and only then binds the iterator to that stored
// copy. The utf8 flag selects both the expected units and the encoding of an impossible state.
struct Form {
    const char *name;
    bool utf8;
    std::function<void(Iter &, const Text &)> set;
};

// Writes the high byte first whatever the byte order of the host, so 0xd83d becomes d8 3d. No
// terminator is added.
std::string utf16BE(const std::u16string &u) {
    std::string b;
    for (char16_t c : u) {
        b.push_back((char)(c >> 8));
        b.push_back((char)(c & 0xff));
    }
    return b;
}

const std::vector<Form> &forms() {
    static const std::vector<Form> f = {
        {"string", false,
         [](Iter &i, const Text &t) {
             i.units = t.utf16;
             uiter_setString(&i.it, (const UChar *)i.units.data(), (int32_t)i.units.size());
         }},
        {"string-nul", false,
         [](Iter &i, const Text &t) {
             i.units = t.utf16;
             // Length -1 makes the iterator look for the terminating NUL, which c_str()
             // guarantees.
             uiter_setString(&i.it, (const UChar *)i.units.c_str(), -1);
         }},
        {"utf16be", false,
         [](Iter &i, const Text &t) {
             i.bytes = utf16BE(t.utf16);
             // The length is in bytes, two for each unit, so it is even here.
             uiter_setUTF16BE(&i.it, i.bytes.data(), (int32_t)i.bytes.size());
         }},
        {"utf16be-nul-unaligned", false,
         [](Iter &i, const Text &t) {
             // One byte in front so that the units are at odd addresses.
             i.bytes = "#" + utf16BE(t.utf16) + std::string(2, '\0');
             // The terminator must be a whole zero unit. The two zero bytes are appended
             // explicitly because std::string supplies only one of its own.
             uiter_setUTF16BE(&i.it, i.bytes.data() + 1, -1);
         }},
        {"utf8", true,
         [](Iter &i, const Text &t) {
             i.bytes = t.utf8;
             uiter_setUTF8(&i.it, i.bytes.data(), (int32_t)i.bytes.size());
         }},
        {"utf8-nul", true,
         [](Iter &i, const Text &t) {
             i.bytes = t.utf8;
             uiter_setUTF8(&i.it, i.bytes.c_str(), -1);
         }},
        {"chariter", false,
         [](Iter &i, const Text &t) {
             i.units = t.utf16;
             // Both the units and this CharacterIterator are kept in the Iter, since the
             // UCharIterator works through them for as long as it is used.
             i.ci.reset(new UCharCharacterIterator((const UChar *)i.units.data(), (int32_t)i.units.size()));
             uiter_setCharacterIterator(&i.it, i.ci.get());
         }},
        {"replaceable", false,
         [](Iter &i, const Text &t) {
             i.str.reset(new UnicodeString((const UChar *)t.utf16.data(), (int32_t)t.utf16.size()));
             uiter_setReplaceable(&i.it, i.str.get());
         }},
    };
    return f;
}

// UTF-8 forms are judged by the model's decoding of the bytes rather than by t.utf16, so the
// expectation follows what those bytes actually contain.
std::u16string modelUnits(const Form &f, const Text &t) {
    return f.utf8 ? unitsOf(modelOfUTF8(t.utf8)) : t.utf16;
}

// Every pairing of form and text gets a fresh Iter that outlives the call to the body. A failed
// ASSERT inside the body returns only from that call, so the remaining pairings still run, and the
// trace names the one that failed.
template <typename Body>
void forEach(Body body) {
    for (const Form &f : forms()) {
        for (const Text &t : texts()) {
            SCOPED_TRACE(std::string(f.name) + " / " + t.name);
            Iter i;
            f.set(i, t);
            body(f, i.it, modelUnits(f, t));
        }
    }
}

// Models current(): the unit at i, or the sentinel at the end. Units widen without a sign, so
// 0xffff stays distinct from the negative sentinel. The index must not be negative.
inline UChar32 unitAt(const std::u16string &u, int32_t i) { return i < (int32_t)u.size() ? u[i] : U_SENTINEL; }

TEST(UCharIteratorModel, WalksForwardAndBackward) {
    forEach([](const Form &, UCharIterator &it, const std::u16string &u) {
        int32_t n = (int32_t)u.size();
        EXPECT_EQ(it.move(&it, 0, UITER_START), 0);
        for (int32_t k = 0; k < n; ++k) {
            ASSERT_TRUE(it.hasNext(&it));
            // getIndex and current are called before next to show that neither moves the iterator;
            // otherwise next would return a later unit than u[k].
            ASSERT_EQ(it.getIndex(&it, UITER_CURRENT), k);
            ASSERT_EQ(it.current(&it), u[k]);
            ASSERT_EQ(it.next(&it), u[k]) << k;
        }
        EXPECT_FALSE(it.hasNext(&it));
        EXPECT_EQ(it.next(&it), U_SENTINEL);
        EXPECT_EQ(it.current(&it), U_SENTINEL);
        // The failed next above must not have advanced past the end.
        EXPECT_EQ(it.getIndex(&it, UITER_CURRENT), n);
        EXPECT_EQ(it.getIndex(&it, UITER_LENGTH), n);
        EXPECT_EQ(it.getIndex(&it, UITER_LIMIT), n);
        // Visits n - 1 down to 0, and does nothing for an empty text.
        for (int32_t k = n; k-- > 0;) {
            ASSERT_TRUE(it.hasPrevious(&it));
            ASSERT_EQ(it.previous(&it), u[k]) << k;
            ASSERT_EQ(it.getIndex(&it, UITER_CURRENT), k);
        }
        EXPECT_FALSE(it.hasPrevious(&it));
        EXPECT_EQ(it.previous(&it), U_SENTINEL);
        EXPECT_EQ(it.getIndex(&it, UITER_ZERO), 0);
        EXPECT_EQ(it.getIndex(&it, UITER_START), 0);
        // An origin outside the enumeration gives -1 from both getIndex and move.
        EXPECT_EQ(it.getIndex(&it, (UCharIteratorOrigin)9), -1);
        EXPECT_EQ(it.move(&it, 1, (UCharIteratorOrigin)9), -1);
    });
}

TEST(UCharIteratorModel, MovesToEveryIndexFromEveryOrigin) {
    forEach([](const Form &, UCharIterator &it, const std::u16string &u) {
        int32_t n = (int32_t)u.size();
        for (int32_t i = 0; i <= n; ++i) {
            ASSERT_EQ(it.move(&it, i, UITER_START), i);
            ASSERT_EQ(it.current(&it), unitAt(u, i)) << i;
            // UTF-8 before its length is known: the index is computed on demand.
            int32_t r = it.move(&it, i - n, UITER_LIMIT);
            // An unknown index is accepted only for a move to the very end, which can be done
            // without counting units. Any other target must be reported exactly.
            ASSERT_TRUE(r == i || (r == UITER_UNKNOWN_INDEX && i == n)) << i << " " << r;
            ASSERT_EQ(it.current(&it), unitAt(u, i)) << i;
            // Asking for the index has to resolve it even if the move could not report it.
            ASSERT_EQ(it.getIndex(&it, UITER_CURRENT), i) << i;
            ASSERT_EQ(it.move(&it, i, UITER_ZERO), i);
            r = it.move(&it, i - n, UITER_LENGTH);
            ASSERT_TRUE(r == i || (r == UITER_UNKNOWN_INDEX && i == n)) << i << " " << r;
            // Relative moves of a few units either way.
            for (int32_t d = -3; d <= 3; ++d) {
                it.move(&it, i, UITER_START);
                // The model pins to 0..n. With n = 3, i = 1 and d = -3 give 0, while i = 2 and d =
                // 3 give 3.
                int32_t want = i + d < 0 ? 0 : (i + d > n ? n : i + d);
                ASSERT_EQ(it.move(&it, d, UITER_CURRENT), want) << i << " " << d;
                ASSERT_EQ(it.current(&it), unitAt(u, want)) << i << " " << d;
            }
        }
        // Pinned, without overflow.
        EXPECT_EQ(it.move(&it, INT32_MIN, UITER_START), 0);
        EXPECT_EQ(it.move(&it, INT32_MAX, UITER_START), n);
        // The iterator already stands at n, so for a text that is not empty a plain sum of
        // position and delta would exceed int32_t.
        EXPECT_EQ(it.move(&it, INT32_MAX, UITER_CURRENT), n);
        EXPECT_EQ(it.move(&it, INT32_MIN, UITER_LIMIT), 0);
    });
}

// The first loop collects one state per position, the end included. The second restores each of
// them from elsewhere and checks units, relative moves, index and length from there.
TEST(UCharIteratorModel, StatesRestorePositions) {
    forEach([](const Form &f, UCharIterator &it, const std::u16string &u) {
        int32_t n = (int32_t)u.size();
        std::vector<uint32_t> states;
        it.move(&it, 0, UITER_START);
        for (int32_t i = 0; i <= n; ++i) {
            states.push_back(uiter_getState(&it));
            ASSERT_NE(states.back(), UITER_NO_STATE);
            // At i == n this returns the sentinel and leaves the position alone.
            it.next(&it);
        }
        for (int32_t i = 0; i <= n; ++i) {
            // The target stays within 0..n; with n = 9, i = 2 goes to 74 % 10 = 4.
            it.move(&it, (i * 37) % (n + 1), UITER_START);  // somewhere else
            UErrorCode ec = U_ZERO_ERROR;
            uiter_setState(&it, states[i], &ec);
            ASSERT_EQ(ec, U_ZERO_ERROR) << i;
            ASSERT_EQ(it.current(&it), unitAt(u, i)) << i;
            ASSERT_EQ(uiter_getState(&it), states[i]);
            // UTF-8: the UTF-16 index is unknown now; moving relative to it works.
            int32_t d = i > 2 ? -2 : 1;
            it.move(&it, d, UITER_CURRENT);
            // Only the upper end needs pinning, because d is -2 only when i is at least 3.
            int32_t want = i + d > n ? n : i + d;
            ASSERT_EQ(it.current(&it), unitAt(u, want)) << i;
            ASSERT_EQ(it.getIndex(&it, UITER_CURRENT), want) << i;
            // Restores again so that the steps below do not profit from the index that getIndex
            // has just worked out.
            uiter_setState(&it, states[i], &ec);
            if (i < n) {
                ASSERT_EQ(it.next(&it), u[i]) << i;
                ASSERT_EQ(it.previous(&it), u[i]) << i;
            }
            if (i > 0) {
                // The next and previous pair above came back to i, and this previous is undone by
                // a next, so the index checked afterwards must be i again.
                ASSERT_EQ(it.previous(&it), u[i - 1]) << i;
                it.next(&it);
            }
            ASSERT_EQ(it.getIndex(&it, UITER_CURRENT), i) << i;
            uiter_setState(&it, states[(i * 7) % (n + 1)], &ec);
            uiter_setState(&it, states[i], &ec);
            // The length is asked for first, straight after a restore. Working it out must not
            // disturb the position, which the next line checks.
            ASSERT_EQ(it.getIndex(&it, UITER_LENGTH), n) << i;
            ASSERT_EQ(it.getIndex(&it, UITER_CURRENT), i) << i;
            ASSERT_EQ(ec, U_ZERO_ERROR);
        }
        // Impossible states.
        UErrorCode ec = U_ZERO_ERROR;
        // One position past the end. A UTF-8 state is the byte offset shifted left by one, with
        // the low bit marking a pending trail, so a limit of 4 bytes gives 10 here.
        uiter_setState(&it, (uint32_t)(f.utf8 ? (it.limit + 1) << 1 : n + 1), &ec);
        EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
        if (f.utf8) {
            ec = U_ZERO_ERROR;
            // The value 3 means byte offset 1 with the pending bit set.
            uiter_setState(&it, 3, &ec);  // a pending trail needs four bytes before it
            EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
        }
    });
}

TEST(UCharIteratorModel, CodePointHelpers) {
    forEach([](const Form &, UCharIterator &it, const std::u16string &u) {
        std::vector<ModelChar> m = modelOfUTF16(u);
        it.move(&it, 0, UITER_START);
        for (const ModelChar &c : m) {
            ASSERT_EQ(it.getIndex(&it, UITER_CURRENT), c.start);
            ASSERT_EQ(uiter_current32(&it), c.cp);
            // uiter_current32 may have to look at a neighbouring unit, so the index is checked
            // again to show that it was put back.
            ASSERT_EQ(it.getIndex(&it, UITER_CURRENT), c.start);
            ASSERT_EQ(uiter_next32(&it), c.cp);
        }
        EXPECT_EQ(uiter_next32(&it), U_SENTINEL);
        EXPECT_EQ(uiter_current32(&it), U_SENTINEL);
        for (size_t k = m.size(); k-- > 0;) {
            ASSERT_EQ(uiter_previous32(&it), m[k].cp);
            ASSERT_EQ(it.getIndex(&it, UITER_CURRENT), m[k].start);
            if (m[k].limit - m[k].start == 2) {
                // On the trail: current32 still gives the pair.
                it.move(&it, 1, UITER_CURRENT);
                ASSERT_EQ(uiter_current32(&it), m[k].cp);
                // Returns to the lead, so that the next uiter_previous32 starts before this pair
                // and not inside it.
                it.move(&it, -1, UITER_CURRENT);
            }
        }
        EXPECT_EQ(uiter_previous32(&it), U_SENTINEL);
    });
}

// Comparison results are matched by sign only, since the size of the difference carries no
// meaning.
int sign(int32_t x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

TEST(UCharIteratorModel, CompareIterAgreesWithStringCompare) {
    std::vector<Text> ts = texts();
    // Texts that differ where code unit and code point order disagree, and prefixes.
    ts.push_back({"e000", "\xee\x80\x80", u"\ue000"});
    // Its lead unit 0xd800 sorts below 0xe000 and 0xffff by code unit, but U+10000 sorts above
    // both by code point.
    ts.push_back({"pair", "\xf0\x90\x80\x80", u"\U00010000"});
    // The literal is split because "a" is a hex digit and would otherwise extend the \x80 escape.
    ts.push_back({"pair-a", "\xf0\x90\x80\x80" "a", u"\U00010000a"});
    ts.push_back({"ffff", "\xef\xbf\xbf", u"\uffff"});
    ts.push_back({"prefix", "!\"#", u"!\"#"});
    for (const Form &f1 : forms()) {
        for (const Form &f2 : forms()) {
            for (const Text &a : ts) {
                for (const Text &b : ts) {
                    Iter i1, i2;
                    f1.set(i1, a);
                    f2.set(i2, b);
                    std::u16string ua = modelUnits(f1, a), ub = modelUnits(f2, b);
                    // The iterators are not rewound between the two orders, so u_strCompareIter
                    // itself has to start both from the beginning.
                    for (UBool cpo : {FALSE, TRUE}) {
                        int32_t want = u_strCompare((const UChar *)ua.data(), (int32_t)ua.size(),
                                                    (const UChar *)ub.data(), (int32_t)ub.size(), cpo);
                        ASSERT_EQ(sign(u_strCompareIter(&i1.it, &i2.it, cpo)), sign(want))
                            << f1.name << " " << a.name << " / " << f2.name << " " << b.name << " " << (int)cpo;
                    }
                }
            }
        }
    }
    UCharIterator it;
    uiter_setString(&it, u"abc", 3);
    // One iterator passed as both sides cannot be walked as two independent ones, yet it must
    // compare equal to itself.
    EXPECT_EQ(u_strCompareIter(&it, &it, FALSE), 0);
    // A null iterator also yields 0, so that result alone does not prove equal texts.
    EXPECT_EQ(u_strCompareIter(&it, nullptr, FALSE), 0);
}

// ------------------------------------------------------------------ single cases

TEST(UCharIteratorUTF8, SupplementaryIsTwoUnitsWithAPendingTrailState) {
    UCharIterator it;
    uiter_setUTF8(&it, "\xf0\x90\x80\x80", 4);
    EXPECT_EQ(it.next(&it), 0xd800);
    // Reading the lead consumes all four bytes, so the state is offset 4 with the trail pending: 4
    // * 2 + 1 = 9. Reading the trail only clears the low bit and leaves 8.
    EXPECT_EQ(uiter_getState(&it), (4u << 1) | 1u);
    EXPECT_EQ(it.getIndex(&it, UITER_CURRENT), 1);
    EXPECT_EQ(it.next(&it), 0xdc00);
    EXPECT_EQ(uiter_getState(&it), 4u << 1);
    EXPECT_EQ(it.next(&it), U_SENTINEL);

    // Restoring the odd state in a fresh iterator: the trail is pending.
    uiter_setUTF8(&it, "\xf0\x90\x80\x80z", 5);
    UErrorCode ec = U_ZERO_ERROR;
    uiter_setState(&it, 9, &ec);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(it.current(&it), 0xdc00);
    // Four bytes stand for two units, less the pending trail, which gives index 1.
    EXPECT_EQ(it.getIndex(&it, UITER_CURRENT), 1);
    EXPECT_EQ(it.getIndex(&it, UITER_LENGTH), 3);
    EXPECT_EQ(it.previous(&it), 0xd800);
    // Stepping back over the lead puts the whole character ahead again, so the byte offset returns
    // to 0.
    EXPECT_EQ(uiter_getState(&it), 0u);

    // An odd state after a BMP character is impossible.
    uiter_setUTF8(&it, "abcd\xe4\xb8\xad", 7);
    ec = U_ZERO_ERROR;
    // Offset 7 does have four bytes before it, so a check of the offset alone would let this pass.
    // The bytes ending there must form a four-byte character, and here they end in a three-byte
    // one.
    uiter_setState(&it, (7u << 1) | 1u, &ec);
    EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
    EXPECT_EQ(it.current(&it), 'a');  // unchanged

    // Moving by one unit into a supplementary character leaves its trail pending.
    uiter_setUTF8(&it, "a\xf0\x9f\x98\x80" "b", 6);
    EXPECT_EQ(it.move(&it, 2, UITER_START), 2);
    EXPECT_EQ(it.current(&it), 0xde00);
    // One byte for "a" and four for the character give offset 5, hence state 11.
    EXPECT_EQ(uiter_getState(&it), (5u << 1) | 1u);
    EXPECT_EQ(it.move(&it, -1, UITER_CURRENT), 1);
    EXPECT_EQ(it.current(&it), 0xd83d);
}

TEST(UCharIteratorSetup, InvalidArgumentsGiveTheNoopIterator) {
    UCharIterator it;
    const char *bytes = "abcd";
    // Three bytes cannot hold a whole number of 16-bit units.
    uiter_setUTF16BE(&it, bytes, 3);
    EXPECT_EQ(it.current(&it), U_SENTINEL);
    EXPECT_EQ(it.next(&it), U_SENTINEL);
    EXPECT_EQ(it.previous(&it), U_SENTINEL);
    EXPECT_FALSE(it.hasNext(&it));
    EXPECT_FALSE(it.hasPrevious(&it));
    EXPECT_EQ(it.getIndex(&it, UITER_LENGTH), 0);
    EXPECT_EQ(it.move(&it, 5, UITER_START), 0);
    uiter_setString(&it, nullptr, 5);
    EXPECT_EQ(it.next(&it), U_SENTINEL);
    // Of the negative lengths, -1 is the one that means NUL-terminated; -2 is refused.
    uiter_setString(&it, u"ab", -2);
    EXPECT_EQ(it.next(&it), U_SENTINEL);
    // A null text is refused even with length 0.
    uiter_setUTF8(&it, nullptr, 0);
    EXPECT_EQ(it.next(&it), U_SENTINEL);
    uiter_setCharacterIterator(&it, nullptr);
    EXPECT_EQ(it.next(&it), U_SENTINEL);
    uiter_setReplaceable(&it, nullptr);
    EXPECT_EQ(it.next(&it), U_SENTINEL);
    uiter_setString(nullptr, u"a", 1);  // nothing to set: no crash
}

TEST(UCharIteratorSetup, StatelessIterators) {
    UCharIterator it;
    uiter_setString(&it, u"abc", 3);
    // Clearing both callbacks turns a working iterator into one without states, which the helpers
    // must notice before calling through them.
    it.getState = nullptr;
    it.setState = nullptr;
    EXPECT_EQ(uiter_getState(&it), UITER_NO_STATE);
    UErrorCode ec = U_ZERO_ERROR;
    uiter_setState(&it, 1, &ec);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    ec = U_ZERO_ERROR;
    uiter_setState(nullptr, 1, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(uiter_getState(nullptr), UITER_NO_STATE);
    // The no-op iterator has no state either.
    uiter_setString(&it, nullptr, 0);
    EXPECT_EQ(uiter_getState(&it), UITER_NO_STATE);
}

TEST(UCharIteratorCharacterIterator, UnitFFFFIsNotTheEnd) {
    const UChar s[] = {'a', 0xffff, 'b'};
    // The arguments after the length give the range 0..3 and the starting position 1, which the
    // UCharIterator takes over instead of starting at 0.
    UCharCharacterIterator ci(s, 3, 0, 3, 1);
    UCharIterator it;
    uiter_setCharacterIterator(&it, &ci);
    EXPECT_EQ(it.getIndex(&it, UITER_CURRENT), 1);
    // A CharacterIterator returns 0xffff as its own end marker too, so the end has to be
    // recognised by position, not by the value read.
    EXPECT_EQ(it.current(&it), 0xffff);
    EXPECT_EQ(it.next(&it), 0xffff);
    EXPECT_EQ(it.next(&it), 'b');
    EXPECT_EQ(it.current(&it), U_SENTINEL);
    UErrorCode ec = U_ZERO_ERROR;
    // Position 3, the end, is the last valid state of this three-unit text.
    uiter_setState(&it, 4, &ec);
    EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
}

}  // namespace
