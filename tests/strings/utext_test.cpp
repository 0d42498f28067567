// UText: every provider against a reference model of its text (code points
// and native ranges decoded with the UTF macros). One table of providers,
// one set of walks: forward, backward, every native index, extraction,
// clones, and for the writable providers replace and copy.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qel/schriter.h"
#include "qel/uchriter.h"
#include "qel/unistr.h"
#include "qel/utext.h"
#include "strings/utext_model.h"

using namespace utexttest;
// Pairs each way of opening a UText with each sample text and runs shared test bodies over the
// pairs, then checks fixed cases of opening, closing, index snapping and equality. forEach gives
// every pairing a fresh Opened, lets the provider's open function fill it, and passes it to the
// body along with the expected characters from modelFor. A body may therefore move, edit or freeze
// the record, or overwrite its storage, without affecting the next pairing. Opened owns the text
// that the record refers to and closes the record before that text is destroyed. The edit test
// keeps a second string in step with the real one and compares the two after each accepted edit.
U_NAMESPACE_USE

namespace {

// A Replaceable with meta data: one style byte per unit, carried along by
// replacements and copies, so that the provider's use of the object (not
// of a UnicodeString) is what is tested.
class StyledText : public Replaceable {
public:
    // Every unit starts with the style 's', which sets up the rule that styles and text have the
    // same length.
    explicit StyledText(const std::u16string &s) : text(s.data(), (int32_t)s.size()), styles(s.size(), 's') {}
    StyledText(const StyledText &other) : Replaceable(), text(other.text), styles(other.styles) {}
    void extractBetween(int32_t start, int32_t limit, UnicodeString &target) const override {
        text.extractBetween(start, limit, target);
    }
    // New units take the style of the first replaced unit, or 's' when start is at the end of the
    // text. The style is read before anything changes, because the old unit may be gone
    // afterwards. Replacing [1, 3) with four units removes two style bytes and adds four, so both
    // lengths grow by two.
    void handleReplaceBetween(int32_t start, int32_t limit, const UnicodeString &t) override {
        char style = start < (int32_t)styles.size() ? styles[start] : 's';
        text.handleReplaceBetween(start, limit, t);
        styles.replace(start, limit - start, t.length(), style);
    }
    // dest counts in the text as it was before the copy. The styles of the segment are saved first
    // and inserted at the same place as the units, so both sequences grow by limit - start.
    void copy(int32_t start, int32_t limit, int32_t dest) override {
        std::string seg = styles.substr(start, limit - start);
        text.copy(start, limit, dest);
        styles.insert(dest, seg);
    }
    UBool hasMetaData() const override { return TRUE; }
    Replaceable *clone() const override { return new StyledText(*this); }
    // The address of classID identifies the class; its value plays no part.
    UClassID getDynamicClassID() const override { return &classID; }
    std::u16string str() const { return std::u16string((const char16_t *)text.getBuffer(), text.length()); }
    UnicodeString text;
    std::string styles;

protected:
    int32_t getLength() const override { return text.length(); }
    UChar getCharAt(int32_t offset) const override { return text.charAt(offset); }
    UChar32 getChar32At(int32_t offset) const override { return text.char32At(offset); }

private:
    static char classID;
};
char StyledText::classID = 0;

// Owns the storage of one opened text.
struct Opened {
    // The UTF-8 and UTF-16 openers are given pointers into these two strings, so they must not be
    // resized or reassigned while ut is open.
    std::string bytes;
    std::u16string units;
    std::unique_ptr<UnicodeString> str;
    std::unique_ptr<StyledText> rep;
    std::unique_ptr<CharacterIterator> ci;
    UText *ut = nullptr;
    // The destructor body runs before the members are destroyed, so the record is closed while its
    // text still exists. If opening failed and left ut null, utext_close accepts that.
    ~Opened() { utext_close(ut); }
    // The current text, for the writable providers.
    std::u16string current() const { return str ? std::u16string((const char16_t *)str->getBuffer(), str->length()) : rep->str(); }
};

// The flags tell the tests what to expect: which model and length to use, whether edits must
// succeed, and whether the length starts out unknown.
struct Provider {
    const char *name;
    bool utf8;         // native indexes are UTF-8 byte offsets
    bool writable;
    bool nulTerminated;
    // Stores a private copy of the text in Opened first and then opens a record on that copy,
    // leaving the sample Text untouched.
    std::function<void(Opened &, const Text &, UErrorCode &)> open;
};

const std::vector<Provider> &providers() {
    // Built once, on the first call, and shared by all tests. The lambdas capture nothing, so all
    // state of a pairing lives in its Opened.
    static const std::vector<Provider> p = {
        {"utf8", true, false, false,
         [](Opened &o, const Text &t, UErrorCode &ec) {
             o.bytes = t.utf8;
             o.ut = utext_openUTF8(nullptr, o.bytes.data(), (int64_t)o.bytes.size(), &ec);
         }},
        {"utf8-nul", true, false, true,
         [](Opened &o, const Text &t, UErrorCode &ec) {
             o.bytes = t.utf8;
             // A length of -1 makes the provider look for the terminating NUL itself, and c_str()
             // guarantees that there is one.
             o.ut = utext_openUTF8(nullptr, o.bytes.c_str(), -1, &ec);
         }},
        {"uchars", false, false, false,
         [](Opened &o, const Text &t, UErrorCode &ec) {
             o.units = t.utf16;
             o.ut = utext_openUChars(nullptr, (const UChar *)o.units.data(), (int64_t)o.units.size(), &ec);
         }},
        {"uchars-nul", false, false, true,
         [](Opened &o, const Text &t, UErrorCode &ec) {
             o.units = t.utf16;
             o.ut = utext_openUChars(nullptr, (const UChar *)o.units.c_str(), -1, &ec);
         }},
        {"unistr", false, true, false,
         [](Opened &o, const Text &t, UErrorCode &ec) {
             // The record edits this very string, which is why Opened::current() can read the
             // result from str without going through the UText.
             o.str.reset(new UnicodeString((const UChar *)t.utf16.data(), (int32_t)t.utf16.size()));
             o.ut = utext_openUnicodeString(nullptr, o.str.get(), &ec);
         }},
        {"constunistr", false, false, false,
         [](Opened &o, const Text &t, UErrorCode &ec) {
             o.str.reset(new UnicodeString((const UChar *)t.utf16.data(), (int32_t)t.utf16.size()));
             o.ut = utext_openConstUnicodeString(nullptr, o.str.get(), &ec);
         }},
        {"replaceable", false, true, false,
         [](Opened &o, const Text &t, UErrorCode &ec) {
             o.rep.reset(new StyledText(t.utf16));
             o.ut = utext_openReplaceable(nullptr, o.rep.get(), &ec);
         }},
        {"chariter", false, false, false,
         [](Opened &o, const Text &t, UErrorCode &ec) {
             o.str.reset(new UnicodeString((const UChar *)t.utf16.data(), (int32_t)t.utf16.size()));
             // ci is declared after str in Opened, and members are destroyed in reverse order, so
             // the iterator goes before the string it was made from.
             o.ci.reset(new StringCharacterIterator(*o.str));
             o.ut = utext_openCharacterIterator(nullptr, o.ci.get(), &ec);
         }},
    };
    return p;
}

// Indexes in the model must be in the provider's own units: byte offsets for UTF-8, UTF-16 offsets
// for all others.
std::vector<ModelChar> modelFor(const Provider &p, const Text &t) {
    return p.utf8 ? modelOfUTF8(t.utf8) : modelOfUTF16(t.utf16);
}

int64_t nativeLengthOf(const Provider &p, const Text &t) {
    return p.utf8 ? (int64_t)t.utf8.size() : (int64_t)t.utf16.size();
}

// Index of the model character that holds native index i (m.size() at the end).
size_t charAt(const std::vector<ModelChar> &m, int64_t i) {
    // Binary search for the first character whose limit lies beyond i. With "a", U+10000, "b" in
    // UTF-16 the limits are 1, 3 and 4: for i = 2 the search narrows to character 1, the pair that
    // holds unit 2, and for i = 4 it ends at 3, which is m.size().
    size_t lo = 0, hi = m.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (m[mid].limit <= i) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// Runs body for every provider and text whose model it can carry.
template <typename Body>
void forEach(Body body) {
    for (const Provider &p : providers()) {
        for (const Text &t : texts()) {
            // With length -1 an embedded NUL would end the text early and the model would no
            // longer match, so such a pairing is skipped.
            if (p.nulTerminated && (t.utf8.find('\0') != std::string::npos)) {
                continue;
            }
            // The trace lasts until the end of this iteration, so failures inside body are
            // reported with the provider and text names.
            SCOPED_TRACE(std::string(p.name) + " / " + t.name);
            Opened o;
            UErrorCode ec = U_ZERO_ERROR;
            p.open(o, t, ec);
            // A failed ASSERT here returns from forEach and drops the remaining pairings. One
            // inside body returns only from body, and the loop goes on with the next pairing.
            ASSERT_EQ(ec, U_ZERO_ERROR);
            ASSERT_NE(o.ut, nullptr);
            body(p, t, o, modelFor(p, t));
        }
    }
}

// Checks the index before each read and the character after it, so a wrong step is caught at the
// character where it happens. macro selects the inline macro or the function for reading; the
// index is queried both ways in either case.
void expectForwardWalk(UText *ut, const std::vector<ModelChar> &m, int64_t len, bool macro) {
    utext_setNativeIndex(ut, 0);
    for (size_t k = 0; k < m.size(); ++k) {
        ASSERT_EQ(utext_getNativeIndex(ut), m[k].start) << k;
        ASSERT_EQ(UTEXT_GETNATIVEINDEX(ut), m[k].start) << k;
        UChar32 c = macro ? UTEXT_NEXT32(ut) : utext_next32(ut);
        ASSERT_EQ(c, m[k].cp) << k;
    }
    // Reading at the end returns the sentinel and must leave the index at len, so a second read
    // gives the same answer.
    EXPECT_EQ(utext_next32(ut), U_SENTINEL);
    EXPECT_EQ(utext_getNativeIndex(ut), len);
    EXPECT_EQ(utext_next32(ut), U_SENTINEL);
}

void expectBackwardWalk(UText *ut, const std::vector<ModelChar> &m, int64_t len, bool macro) {
    utext_setNativeIndex(ut, len);
    EXPECT_EQ(utext_getNativeIndex(ut), len);
    // The test k-- > 0 compares first and then decrements, so three characters are visited as 2,
    // 1, 0, and an empty model skips the loop without wrapping the unsigned k.
    for (size_t k = m.size(); k-- > 0;) {
        UChar32 c = macro ? UTEXT_PREVIOUS32(ut) : utext_previous32(ut);
        ASSERT_EQ(c, m[k].cp) << k;
        ASSERT_EQ(utext_getNativeIndex(ut), m[k].start) << k;
    }
    // At the start, a further step back returns the sentinel and the index stays at 0.
    EXPECT_EQ(utext_previous32(ut), U_SENTINEL);
    EXPECT_EQ(utext_getNativeIndex(ut), 0);
}

// ------------------------------------------------------------------ walks

TEST(UTextModel, WalksForwardAndBackward) {
    forEach([](const Provider &p, const Text &t, Opened &o, const std::vector<ModelChar> &m) {
        int64_t len = nativeLengthOf(p, t);
        // All four walks share one record, and each sets its own starting index. The results of
        // one therefore cannot depend on where the previous one stopped, while a chunk left loaded
        // by it is still in play.
        expectForwardWalk(o.ut, m, len, false);
        expectBackwardWalk(o.ut, m, len, false);
        expectForwardWalk(o.ut, m, len, true);
        expectBackwardWalk(o.ut, m, len, true);
        // Asked after the walks, so a NUL-terminated text is first read without any explicit
        // request for its length.
        EXPECT_EQ(utext_nativeLength(o.ut), len);
        // Alternating steps across every chunk edge.
        utext_setNativeIndex(o.ut, 0);
        // Forward, back and forward again moves one character net per round, so every boundary
        // between characters is crossed in both directions. After the last character
        // utext_current32 has nothing to read and gives the sentinel.
        for (size_t k = 0; k < m.size(); ++k) {
            ASSERT_EQ(utext_next32(o.ut), m[k].cp);
            ASSERT_EQ(utext_previous32(o.ut), m[k].cp);
            ASSERT_EQ(utext_next32(o.ut), m[k].cp);
            ASSERT_EQ(utext_current32(o.ut), k + 1 < m.size() ? m[k + 1].cp : U_SENTINEL);
        }
    });
}

TEST(UTextModel, EveryNativeIndex) {
    forEach([](const Provider &p, const Text &t, Opened &o, const std::vector<ModelChar> &m) {
        int64_t len = nativeLengthOf(p, t);
        // Ascending, descending and scattered orders reach each index from
        // inside the chunk, from the neighbouring chunk and from far away.
        std::vector<int64_t> order;
        for (int64_t i = 0; i <= len; ++i) {
            order.push_back(i);
        }
        for (int64_t i = len; i >= 0; --i) {
            order.push_back(i);
        }
        for (int64_t i = 0; i <= len; ++i) {
            // 7919 is prime and larger than len + 1 for these texts, so the products hit every
            // index from 0 to len exactly once, in jumps. For len = 300 the order starts 0, 93,
            // 186.
            order.push_back((i * 7919) % (len + 1));
        }
        for (int64_t i : order) {
            // An index inside a character counts as the start of that character, while len itself
            // has no character and stays where it is.
            size_t k = charAt(m, i);
            int64_t expectedIndex = k < m.size() ? m[k].start : len;
            UChar32 expected = k < m.size() ? m[k].cp : U_SENTINEL;
            utext_setNativeIndex(o.ut, i);
            ASSERT_EQ(utext_getNativeIndex(o.ut), expectedIndex) << i;
            ASSERT_EQ(utext_current32(o.ut), expected) << i;
            ASSERT_EQ(utext_getNativeIndex(o.ut), expectedIndex) << i;
            // Asking for the previous index may have to look into the preceding chunk, but the
            // position must not move; the next line checks that.
            ASSERT_EQ(utext_getPreviousNativeIndex(o.ut), k > 0 ? m[k - 1].start : 0) << i;
            ASSERT_EQ(utext_getNativeIndex(o.ut), expectedIndex) << i;

            // Unlike the query above, utext_char32At does move the record, to the start of the
            // character that holds i.
            ASSERT_EQ(utext_char32At(o.ut, i), expected) << i;
            ASSERT_EQ(utext_getNativeIndex(o.ut), expectedIndex) << i;

            UTEXT_SETNATIVEINDEX(o.ut, i);
            ASSERT_EQ(utext_getNativeIndex(o.ut), expectedIndex) << i;

            // The From functions first snap i to a character start. With "a", U+10000, "b" in
            // UTF-16 and i = 2, utext_next32From returns U+10000 and stops at 3, while
            // utext_previous32From returns 'a' and stops at 0.
            ASSERT_EQ(utext_next32From(o.ut, i), expected) << i;
            ASSERT_EQ(utext_getNativeIndex(o.ut), k < m.size() ? m[k].limit : len) << i;

            ASSERT_EQ(utext_previous32From(o.ut, i), k > 0 ? m[k - 1].cp : U_SENTINEL) << i;
            ASSERT_EQ(utext_getNativeIndex(o.ut), k > 0 ? m[k - 1].start : 0) << i;
        }
        // Outside the text.
        utext_setNativeIndex(o.ut, -5);
        EXPECT_EQ(utext_getNativeIndex(o.ut), 0);
        utext_setNativeIndex(o.ut, len + 100);
        EXPECT_EQ(utext_getNativeIndex(o.ut), len);
        EXPECT_EQ(utext_char32At(o.ut, -1), U_SENTINEL);
        EXPECT_EQ(utext_char32At(o.ut, len), U_SENTINEL);
    });
}

TEST(UTextModel, MoveIndex32) {
    forEach([](const Provider &p, const Text &t, Opened &o, const std::vector<ModelChar> &m) {
        int64_t len = nativeLengthOf(p, t);
        const int32_t steps[] = {1, 2, 3, 7, 33};
        for (int32_t step : steps) {
            utext_setNativeIndex(o.ut, 0);
            size_t k = 0;
            // Takes only steps that fit. With 10 characters and a step of 3 the positions are 3, 6
            // and 9, and the loop stops because 12 would pass the end.
            while (k + step <= m.size()) {
                ASSERT_TRUE(utext_moveIndex32(o.ut, step));
                k += step;
                ASSERT_EQ(utext_getNativeIndex(o.ut), k < m.size() ? m[k].start : len);
            }
            // The comparison is false once the loop has ended, so this move must fail. It still
            // travels as far as it can, from 9 to the end at 10, which is why the index is len.
            EXPECT_EQ(utext_moveIndex32(o.ut, step), k + step <= m.size());
            EXPECT_EQ(utext_getNativeIndex(o.ut), len);
            // The failed move left the record at the end, so k restarts there without another
            // utext_setNativeIndex. In the same example the way back is 7, 4, 1, and the last step
            // fails and stops at 0.
            k = m.size();
            while (k >= (size_t)step) {
                ASSERT_TRUE(utext_moveIndex32(o.ut, -step));
                k -= step;
                ASSERT_EQ(utext_getNativeIndex(o.ut), m[k].start);
            }
            EXPECT_FALSE(utext_moveIndex32(o.ut, -step));
            EXPECT_EQ(utext_getNativeIndex(o.ut), 0);
        }
        // A move by zero succeeds even in an empty text.
        EXPECT_TRUE(utext_moveIndex32(o.ut, 0));
    });
}

// ------------------------------------------------------------------ extract

TEST(UTextModel, Extract) {
    forEach([](const Provider &p, const Text &t, Opened &o, const std::vector<ModelChar> &m) {
        int64_t len = nativeLengthOf(p, t);
        const int64_t spans[] = {0, 1, 2, 3, 5, 17, 64};
        // No native unit yields more than one UTF-16 unit, so the buffer holds any extract and its
        // NUL. The extra 8 keeps it usable for the empty text.
        std::vector<UChar> buf((size_t)len * 2 + 8);
        for (int64_t st = 0; st <= len; ++st) {
            for (int64_t span : spans) {
                int64_t li = st + span;
                // Expected: from the start of the character holding st to the
                // end of the character holding li - 1 (pinned to the text).
                size_t a = charAt(m, st);
                int64_t lp = li < len ? li : len;
                size_t b = charAt(m, lp);
                // Widens the end when lp falls inside a character. With "a", U+10000, "b" in
                // UTF-16, the range 0 to 2 gives b = 1, and since that pair starts at 1, below 2,
                // b becomes 2 and the result is "a" plus the whole pair. An empty range at 2 also
                // yields the pair, as both ends are widened.
                if (b < m.size() && m[b].start < lp) {
                    ++b;
                }
                std::vector<ModelChar> sub(m.begin() + a, m.begin() + b);
                std::u16string want = unitsOf(sub);
                UErrorCode ec = U_ZERO_ERROR;
                int32_t n = utext_extract(o.ut, st, li, buf.data(), (int32_t)buf.size(), &ec);
                ASSERT_EQ(ec, U_ZERO_ERROR);
                ASSERT_EQ(n, (int32_t)want.size()) << st << " " << li;
                ASSERT_EQ(std::u16string((const char16_t *)buf.data(), n), want) << st << " " << li;
                ASSERT_EQ(buf[n], 0);
                // Extraction leaves the record just after the last character extracted, so a
                // caller can continue from there.
                ASSERT_EQ(utext_getNativeIndex(o.ut), b < m.size() ? m[b].start : len);
            }
        }
        // Whole text: preflight, exact fit, room for the NUL, tiny buffers.
        std::u16string whole = unitsOf(m);
        int32_t wl = (int32_t)whole.size();
        UErrorCode ec = U_ZERO_ERROR;
        // A null buffer with capacity 0 only measures. For an empty text the length equals the
        // capacity, so the outcome is the warning about the missing NUL and not an overflow.
        EXPECT_EQ(utext_extract(o.ut, 0, len, nullptr, 0, &ec), wl);
        EXPECT_EQ(ec, wl == 0 ? U_STRING_NOT_TERMINATED_WARNING : U_BUFFER_OVERFLOW_ERROR);
        // Steps by one up to 4 and again near the full length, and by 37 in between to save time.
        // For 300 units the capacities are 0 to 4, then 41, 78 and so on to 263, 300 and 301.
        for (int32_t cap = 0; cap <= wl + 1; cap += (cap < 4 || cap >= wl - 2) ? 1 : 37) {
            // One unit more than the capacity passed on; its value 0x55 must survive, whatever the
            // outcome.
            std::vector<UChar> d((size_t)cap + 1, 0x55);
            ec = U_ZERO_ERROR;
            EXPECT_EQ(utext_extract(o.ut, 0, len, d.data(), cap, &ec), wl);
            EXPECT_EQ(ec, cap < wl ? U_BUFFER_OVERFLOW_ERROR
                                   : (cap == wl ? U_STRING_NOT_TERMINATED_WARNING : U_ZERO_ERROR));
            EXPECT_EQ(d[cap], 0x55) << "written past the capacity";
        }
        ec = U_ZERO_ERROR;
        // A start after the limit is an error even where both lie outside the text, whereas limits
        // that are merely too wide, as in the last call below, are pinned.
        EXPECT_EQ(utext_extract(o.ut, 5, 4, buf.data(), 10, &ec), 0);
        EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
        ec = U_ZERO_ERROR;
        // A null buffer is acceptable only together with capacity 0.
        utext_extract(o.ut, 0, 1, nullptr, 10, &ec);
        EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
        ec = U_ZERO_ERROR;
        EXPECT_EQ(utext_extract(o.ut, -10, len + 10, buf.data(), (int32_t)buf.size(), &ec), wl);
    });
}

// ------------------------------------------------------------------ clones

TEST(UTextModel, ShallowAndDeepClones) {
    forEach([](const Provider &p, const Text &t, Opened &o, const std::vector<ModelChar> &m) {
        int64_t len = nativeLengthOf(p, t);
        // Starts from the middle character so that a clone which lost the position and went back
        // to 0 would be noticed in any text with more than one character.
        int64_t mid = m.empty() ? 0 : m[m.size() / 2].start;
        utext_setNativeIndex(o.ut, mid);
        for (int deep = 0; deep < 2; ++deep) {
            SCOPED_TRACE(deep ? "deep" : "shallow");
            UErrorCode ec = U_ZERO_ERROR;
            UText *c = utext_clone(nullptr, o.ut, deep, FALSE, &ec);
            ASSERT_EQ(ec, U_ZERO_ERROR);
            EXPECT_EQ(utext_getNativeIndex(c), mid);
            // A shallow clone refers to the same text at the same index and compares equal. A deep
            // clone has its own copy of the text, so it compares unequal although it reads the
            // same.
            EXPECT_EQ(utext_equals(c, o.ut), !deep);
            EXPECT_EQ(utext_isWritable(c), p.writable);
            expectForwardWalk(c, m, len, false);
            expectBackwardWalk(c, m, len, false);
            EXPECT_EQ(utext_close(c), nullptr);

            // Into caller memory, read-only.
            UText stack = UTEXT_INITIALIZER;
            ec = U_ZERO_ERROR;
            UText *s = utext_clone(&stack, o.ut, deep, TRUE, &ec);
            ASSERT_EQ(ec, U_ZERO_ERROR);
            EXPECT_EQ(s, &stack);
            EXPECT_FALSE(utext_isWritable(s));
            ec = U_ZERO_ERROR;
            // Even an insertion into an empty range is refused, and this also holds for providers
            // that are writable themselves, because the clone was made read-only.
            utext_replace(s, 0, 0, u"x", 1, &ec);
            EXPECT_EQ(ec, U_NO_WRITE_PERMISSION);
            expectForwardWalk(s, m, len, false);
            EXPECT_EQ(utext_close(s), &stack);
        }
        // A deep clone keeps the text when the original storage changes.
        UErrorCode ec = U_ZERO_ERROR;
        UText *deepClone = utext_clone(nullptr, o.ut, TRUE, FALSE, &ec);
        ASSERT_EQ(ec, U_ZERO_ERROR);
        // From here on the storage no longer matches what o.ut was opened on, so only the clone is
        // read; o.ut is just closed by Opened. The buffers are overwritten in place and keep their
        // size.
        for (char &b : o.bytes) {
            b = 'z';
        }
        for (char16_t &u : o.units) {
            u = u'z';
        }
        // The string behind the character iterator is left alone; only a string that was opened
        // directly is changed.
        if (o.str && !o.ci) {
            o.str->setTo(u'z');
        }
        if (o.rep) {
            o.rep->text.setTo(u'z');
        }
        expectForwardWalk(deepClone, m, len, false);
        utext_close(deepClone);
    });
}

// ------------------------------------------------------------------ lazily known length

TEST(UTextModel, NulTerminatedLengthBecomesKnownLazily) {
    forEach([](const Provider &p, const Text &t, Opened &o, const std::vector<ModelChar> &m) {
        if (!p.nulTerminated) {
            // Providers given an explicit length or an object that has one know it from the start.
            EXPECT_FALSE(utext_isLengthExpensive(o.ut));
            return;
        }
        int64_t len = nativeLengthOf(p, t);
        EXPECT_TRUE(utext_isLengthExpensive(o.ut));
        // Iterating to the end discovers the length.
        utext_setNativeIndex(o.ut, 0);
        // Reading up to the terminator is enough to fix the length, without a call to
        // utext_nativeLength.
        while (utext_next32(o.ut) >= 0) {
        }
        EXPECT_FALSE(utext_isLengthExpensive(o.ut));
        EXPECT_EQ(utext_getNativeIndex(o.ut), len);
        // A fresh text: utext_nativeLength scans for it.
        Opened o2;
        // Once found, the length stays known, so each way of finding it needs a newly opened
        // record.
        UErrorCode ec = U_ZERO_ERROR;
        p.open(o2, t, ec);
        ASSERT_EQ(ec, U_ZERO_ERROR);
        EXPECT_EQ(utext_isLengthExpensive(o2.ut), TRUE);
        EXPECT_EQ(utext_nativeLength(o2.ut), len);
        EXPECT_FALSE(utext_isLengthExpensive(o2.ut));
        // A fresh text: a far setNativeIndex pins to the end.
        Opened o3;
        p.open(o3, t, ec);
        // An index far past the end forces a search for the NUL, and the scan must stop there and
        // not run on to the requested index.
        utext_setNativeIndex(o3.ut, len + 1000);
        EXPECT_EQ(utext_getNativeIndex(o3.ut), len);
        EXPECT_FALSE(utext_isLengthExpensive(o3.ut));
        (void)m;
    });
}

// ------------------------------------------------------------------ writable providers

// Reference edits on a UTF-16 string with the providers' pinning and widening.
int64_t pairStartOf(const std::u16string &s, int64_t i) {
    i = i < 0 ? 0 : (i > (int64_t)s.size() ? (int64_t)s.size() : i);
    // Pins i to the string, then steps back from a trail that follows its lead. The bounds are
    // tested first, so s[i] and s[i - 1] exist. In "a", D800, DC00, "b" index 2 becomes 1, and 9
    // is pinned to 4.
    if (i > 0 && i < (int64_t)s.size() && U16_IS_TRAIL(s[i]) && U16_IS_LEAD(s[i - 1])) {
        --i;
    }
    return i;
}
int64_t pairLimitOf(const std::u16string &s, int64_t i) {
    i = i < 0 ? 0 : (i > (int64_t)s.size() ? (int64_t)s.size() : i);
    // The counterpart for the end of a range: it moves forward past the trail, so index 2 in the
    // same string becomes 3. Using both functions on a range means that an edit never splits a
    // pair.
    if (i > 0 && i < (int64_t)s.size() && U16_IS_LEAD(s[i - 1]) && U16_IS_TRAIL(s[i])) {
        ++i;
    }
    return i;
}

void expectText(UText *ut, const std::u16string &want) {
    std::vector<ModelChar> m = modelOfUTF16(want);
    expectForwardWalk(ut, m, (int64_t)want.size(), false);
    expectBackwardWalk(ut, m, (int64_t)want.size(), false);
}

TEST(UTextModel, ReplaceAndCopy) {
    forEach([](const Provider &p, const Text &t, Opened &o, const std::vector<ModelChar> &) {
        if (!p.writable) {
            UErrorCode ec = U_ZERO_ERROR;
            EXPECT_FALSE(utext_isWritable(o.ut));
            EXPECT_EQ(utext_replace(o.ut, 0, 0, u"x", 1, &ec), 0);
            EXPECT_EQ(ec, U_NO_WRITE_PERMISSION);
            ec = U_ZERO_ERROR;
            utext_copy(o.ut, 0, 1, 2, FALSE, &ec);
            EXPECT_EQ(ec, U_NO_WRITE_PERMISSION);
            return;
        }
        EXPECT_TRUE(utext_isWritable(o.ut));
        std::u16string model = t.utf16;
        // The lone trail and the empty string matter as much as the pairs: edits with them can
        // split text into unpaired surrogates or bring a lead and a trail together into a new
        // pair.
        const std::u16string pieces[] = {u"", u"Q", u"\U0001F600", u"ab\U00010000cd", std::u16string(1, 0xdc00)};
        Lcg r(7);
        for (int step = 0; step < 60; ++step) {
            int64_t len = (int64_t)model.size();
            // a ranges from -1 to len + 1 and b lies 0 to 7 units after it, so both can fall
            // outside the text or inside a pair.
            int64_t a = (int64_t)r.below((uint32_t)len + 3) - 1;
            int64_t b = a + (int64_t)r.below(8);
            uint32_t op = r.below(3);
            UErrorCode ec = U_ZERO_ERROR;
            if (op == 0) {
                const std::u16string &rep = pieces[r.below(5)];
                int64_t st = pairStartOf(model, a), li = pairLimitOf(model, b);
                // The record gets the raw a and b, while the model uses the widened st and li, so
                // the provider has to do its own pinning and widening to match.
                int32_t delta = utext_replace(o.ut, a, b, (const UChar *)rep.data(), (int32_t)rep.size(), &ec);
                ASSERT_EQ(ec, U_ZERO_ERROR);
                model.replace((size_t)st, (size_t)(li - st), rep);
                ASSERT_EQ(delta, (int32_t)model.size() - (int32_t)len);
                // The index is snapped again because the edit can form a new pair around it.
                // Deleting "x" from D800, "x", DC00 leaves a pair with index 1 in its middle, and
                // the record must stand at 0.
                ASSERT_EQ(utext_getNativeIndex(o.ut), pairStartOf(model, st + (int64_t)rep.size()));
            } else {
                bool move = op == 2;
                int64_t st = pairStartOf(model, a), li = pairLimitOf(model, b);
                int64_t d = pairStartOf(model, (int64_t)r.below((uint32_t)len + 1));
                utext_copy(o.ut, a, b, d, move, &ec);
                // A destination strictly inside the source range is refused, while either edge is
                // allowed. The model stays as it is, so any change made in spite of the error
                // shows up in a later comparison.
                if (st < d && d < li) {
                    ASSERT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
                    continue;
                }
                ASSERT_EQ(ec, U_ZERO_ERROR);
                std::u16string seg = model.substr((size_t)st, (size_t)(li - st));
                model.insert((size_t)d, seg);
                int64_t pos = d + (int64_t)seg.size();
                if (move) {
                    // The move is modelled as an insertion followed by removing the original. When
                    // d lies before st, the insertion has pushed the original right by seg.size(),
                    // so it is erased there and pos stays after the copy.
                    if (d < st) {
                        model.erase((size_t)(st + (int64_t)seg.size()), seg.size());
                    } else {
                        // When d is not before st, the original is still at st. Erasing it shifts
                        // the copy left: moving [1, 3) to 5 puts the end of the copy at 7 first
                        // and then at 5, which is d.
                        model.erase((size_t)st, seg.size());
                        pos = d;
                    }
                }
                ASSERT_EQ(utext_getNativeIndex(o.ut), pairStartOf(model, pos));
            }
            // Compares the underlying object, not what the record reports, so text cached in the
            // record cannot hide a missed edit.
            ASSERT_EQ(o.current(), model);
            ASSERT_EQ(utext_nativeLength(o.ut), (int64_t)model.size());
        }
        expectText(o.ut, model);
        if (o.rep) {
            EXPECT_TRUE(utext_hasMetaData(o.ut));
            // Equal sizes show that the edits went through the overrides of StyledText, which keep
            // the styles in step, and did not touch the text alone.
            EXPECT_EQ(o.rep->styles.size(), model.size());
        } else {
            EXPECT_FALSE(utext_hasMetaData(o.ut));
        }
        // Argument errors.
        UErrorCode ec = U_ZERO_ERROR;
        utext_replace(o.ut, 3, 2, u"x", 1, &ec);
        EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
        ec = U_ZERO_ERROR;
        utext_replace(o.ut, 0, 1, nullptr, 1, &ec);
        EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
        ec = U_ZERO_ERROR;
        utext_copy(o.ut, 3, 2, 0, FALSE, &ec);
        // Start and limit are reversed in this call, which is an error in copying just as in
        // replacing.
        EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
        // Frozen: no more writing.
        utext_freeze(o.ut);
        EXPECT_FALSE(utext_isWritable(o.ut));
        ec = U_ZERO_ERROR;
        utext_replace(o.ut, 0, 0, u"x", 1, &ec);
        EXPECT_EQ(ec, U_NO_WRITE_PERMISSION);
        // The refused replacement must not have changed the text either.
        EXPECT_EQ(o.current(), model);
    });
}

// ------------------------------------------------------------------ provider details

TEST(UTextUTF8, IllFormedBytesReadAsReplacementEachByteMapped) {
    // The split literal keeps the b out of the \x80 escape, since b is a hex digit. The array
    // holds the four bytes 61 C0 80 62, plus the NUL that the explicit length leaves out.
    const char text[] = "a\xc0\x80" "b";
    UErrorCode ec = U_ZERO_ERROR;
    UText *ut = utext_openUTF8(nullptr, text, 4, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(utext_next32(ut), 'a');
    EXPECT_EQ(utext_getNativeIndex(ut), 1);
    EXPECT_EQ(utext_next32(ut), 0xfffd);
    // The index goes from 1 to 3 because C0 80 is read as a single replacement character and not
    // as one for each byte.
    EXPECT_EQ(utext_getNativeIndex(ut), 3);
    EXPECT_EQ(utext_next32(ut), 'b');
    EXPECT_EQ(utext_next32(ut), U_SENTINEL);
    // Both bytes of the ill-formed pair belong to the U+FFFD at 1.
    EXPECT_EQ(utext_char32At(ut, 2), 0xfffd);
    EXPECT_EQ(utext_getNativeIndex(ut), 1);
    utext_close(ut);

    // Inside a three-byte character: its start.
    ut = utext_openUTF8(nullptr, "x\xe4\xb8\xadz", 5, &ec);
    utext_setNativeIndex(ut, 3);
    EXPECT_EQ(utext_getNativeIndex(ut), 1);
    EXPECT_EQ(utext_current32(ut), 0x4e2d);
    utext_close(ut);
}

TEST(UTextUTF8, OpenArguments) {
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(utext_openUTF8(nullptr, nullptr, 3, &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // -1 is the request to look for a NUL; -2 has no such meaning and is refused.
    utext_openUTF8(nullptr, "a", -2, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // The cast comes before the addition, which would otherwise overflow int. The length is
    // rejected, so the short literal is not read that far.
    utext_openUChars(nullptr, u"a", (int64_t)INT32_MAX + 1, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // A null pointer is accepted when the length is 0 and behaves as an empty text, for UTF-8 and
    // UTF-16 alike.
    UText *ut = utext_openUTF8(nullptr, nullptr, 0, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(utext_nativeLength(ut), 0);
    EXPECT_EQ(utext_next32(ut), U_SENTINEL);
    utext_close(ut);
    ut = utext_openUChars(nullptr, nullptr, 0, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(utext_previous32(ut), U_SENTINEL);
    utext_close(ut);
}

TEST(UTextUChars, SetIndexOnATrailLandsOnTheLead) {
    const UChar s[] = {'a', 0xd800, 0xdc00, 'b'};
    UErrorCode ec = U_ZERO_ERROR;
    UText *ut = utext_openUChars(nullptr, s, 4, &ec);
    // Index 2 is the trail DC00; reading from the snapped position then gives the whole pair
    // instead of an unpaired surrogate.
    utext_setNativeIndex(ut, 2);
    EXPECT_EQ(utext_getNativeIndex(ut), 1);
    EXPECT_EQ(utext_next32(ut), 0x10000);
    utext_close(ut);
}

TEST(UTextCharacterIterator, RangeMustStartAtZero) {
    UnicodeString s(u"0123456789");
    // The iterator covers units 5 to 10 of the string, so its range does not start at 0 and the
    // opener must refuse it.
    StringCharacterIterator ci(s, 5, 10, 5);
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(utext_openCharacterIterator(nullptr, &ci, &ec), nullptr);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    // The native length is the end of the range.
    UCharCharacterIterator ci2(s.getBuffer(), 10, 0, 7, 3);
    ec = U_ZERO_ERROR;
    UText *ut = utext_openCharacterIterator(nullptr, &ci2, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(utext_nativeLength(ut), 7);
    utext_close(ut);
}

TEST(UTextReplaceable, NullObjectIsRejected) {
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(utext_openReplaceable(nullptr, nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    UnicodeString bogus;
    // A bogus string is a real object without valid text, and it is refused with the same error as
    // a null object.
    bogus.setToBogus();
    utext_openConstUnicodeString(nullptr, &bogus, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
}

// ------------------------------------------------------------------ lifecycle

TEST(UTextLifecycle, RecordsCloseAndReopen) {
    UText stack = UTEXT_INITIALIZER;
    EXPECT_EQ(stack.sizeOfStruct, (int32_t)sizeof(UText));
    UErrorCode ec = U_ZERO_ERROR;
    // A caller's record is returned by close and can be reused; reopening
    // an open record closes what it held (a deep clone's copy: no leak).
    UText *ut = utext_openUTF8(&stack, "abc", 3, &ec);
    EXPECT_EQ(ut, &stack);
    UText *heap = utext_openUChars(nullptr, u"xyz", 3, &ec);
    // stack is still open on "abc" here, so cloning into it also has to release that earlier use.
    ut = utext_clone(&stack, heap, TRUE, FALSE, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(utext_next32(ut), 'x');
    ut = utext_openUTF8(&stack, "\xf0\x90\x80\x80", 4, &ec);
    EXPECT_EQ(utext_next32(ut), 0x10000);
    EXPECT_EQ(utext_close(&stack), &stack);
    // Closing twice is harmless for a caller's record, which comes back both times. A record from
    // the heap gives null, as its memory is gone.
    EXPECT_EQ(utext_close(&stack), &stack);  // not open: unchanged
    EXPECT_EQ(utext_close(heap), nullptr);
    EXPECT_EQ(utext_close(nullptr), nullptr);

    // A record without the magic number is refused.
    UText junk;
    // Zeroing wipes the magic number that UTEXT_INITIALIZER sets. Setup, opening and closing must
    // then leave the record alone, since its other fields cannot be relied on.
    memset(&junk, 0, sizeof(junk));
    ec = U_ZERO_ERROR;
    EXPECT_EQ(utext_setup(&junk, 0, &ec), &junk);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    utext_openUTF8(&junk, "a", 1, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(utext_close(&junk), &junk);

    // utext_setup for a provider: zeroed extra memory of the size asked for,
    // growing in a caller's record.
    ec = U_ZERO_ERROR;
    // stack was closed above but still carries its magic number, so it can be set up again without
    // a new initializer.
    UText *s = utext_setup(&stack, 100, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    ASSERT_NE(s->pExtra, nullptr);
    EXPECT_GE(s->extraSize, 100);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(((char *)s->pExtra)[i], 0);
    }
    // No provider has filled in a text yet, and the record must already read as empty.
    EXPECT_EQ(utext_nativeLength(s), 0);
    EXPECT_EQ(utext_next32(s), U_SENTINEL);
    // Asking for more than the record holds makes the extra memory grow. The checks use at least,
    // not exactly, because a larger block is acceptable.
    s = utext_setup(s, 1000, &ec);
    EXPECT_GE(s->extraSize, 1000);
    EXPECT_EQ(utext_close(s), &stack);

    ec = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(utext_openUTF8(nullptr, "a", 1, &ec), nullptr);  // incoming failure: nothing done
}

TEST(UTextLifecycle, EqualsNeedsSameTextAndIndex) {
    UErrorCode ec = U_ZERO_ERROR;
    const UChar s[] = {'a', 'b', 'c'};
    UText *a = utext_openUChars(nullptr, s, 3, &ec);
    UText *b = utext_openUChars(nullptr, s, 3, &ec);
    UText *c = utext_openUChars(nullptr, s, 2, &ec);
    EXPECT_TRUE(utext_equals(a, b));
    EXPECT_TRUE(utext_equals(a, c));  // same text and provider and index
    utext_next32(a);
    // a now stands at 1 and b at 0, so the index alone makes them unequal until b takes the same
    // step.
    EXPECT_FALSE(utext_equals(a, b));
    utext_next32(b);
    EXPECT_TRUE(utext_equals(a, b));
    UText *u8 = utext_openUTF8(nullptr, "abc", 3, &ec);
    EXPECT_FALSE(utext_equals(a, u8));
    // Comparing with null gives false and does not fail.
    EXPECT_FALSE(utext_equals(a, nullptr));
    utext_close(a);
    utext_close(b);
    utext_close(c);
    utext_close(u8);
}

}  // namespace
