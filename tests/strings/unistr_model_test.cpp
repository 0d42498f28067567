// Model-based test: random sequences of edits applied to several
// UnicodeStrings (in-object, heap, shared, aliased, open-buffer states,
// self-referencing arguments) and to std::u16string models must agree after
// every step.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "qel/unistr.h"

using qel::UnicodeString;

namespace {

// Drives four UnicodeString slots and four std::u16string models through the same random edits and
// compares them after each step. step() draws one of 17 actions, applies it to a slot through the
// class and to the matching model through standard library calls; log carries an action name into
// failure messages. check() then compares contents, equality and hashes across the slots. runModel
// repeats the two calls for one seed and stops at the first fatal failure. A separate test edits
// eight copies of one long string and looks for changes leaking between them.
constexpr int kSlots = 4;

// Read-only alias sources; they outlive every string.
const std::u16string kPool[] = {
    u"",
    u"a",
    u"abcdefghijklm",                                  // exactly the in-object capacity
    u"The quick brown fox jumps over the lazy dog",   // heap sized
    u"\U0001F600\xD800x\xDC00\U00010400",              // pairs and lone surrogates
    std::u16string(300, u'z'),
};

// Slot i of s must equal slot i of m between steps. The seed fixes each draw, so a failing seed
// and step can be replayed; adding or reordering rnd calls changes the sequence of edits a seed
// stands for.
struct Model {
    std::mt19937 rng;
    UnicodeString s[kSlots];
    std::u16string m[kSlots];
    std::vector<UChar> aliasBuf[kSlots];  // caller buffers for writable aliases
    std::string log;

    explicit Model(uint32_t seed) : rng(seed) {
        for (auto &b : aliasBuf) {
            // The size stays 64 afterwards, so a pointer handed to a writable alias is not lost to
            // reallocation.
            b.assign(64, 0);
        }
    }

    // Gives 0 to n - 1; n must be above 0, since the remainder by zero is undefined.
    int32_t rnd(int32_t n) { return (int32_t)(rng() % (uint32_t)n); }
    // Mostly in range, sometimes outside it (pinning), sometimes extreme.
    int32_t index(int32_t len) {
        // For len 5 the results are -1 to -3, 5 to 7, INT32_MAX, or in five cases of eight 0 to 5.
        switch (rnd(8)) {
        case 0: return -1 - rnd(3);
        case 1: return len + rnd(3);
        case 2: return INT32_MAX;
        default: return rnd(len + 1);
        }
    }
    std::u16string randomText() {
        // The surrogates 0xD800 and 0xDC00 can land side by side and form a pair, or stay
        // unpaired.
        static const UChar alphabet[] = {u'a', u'b', u'c', u' ', 0xE9, 0xD800, 0xDC00, 0xFFFF};
        int32_t n;
        // The length bands straddle the 13 units that fit in the object, so edits move strings
        // between in-object and heap storage.
        switch (rnd(4)) {
        case 0: n = rnd(4); break;
        case 1: n = rnd(14); break;
        case 2: n = 10 + rnd(40); break;
        default: n = 100 + rnd(200); break;
        }
        std::u16string t;
        for (int32_t i = 0; i < n; ++i) {
            t.push_back(alphabet[rnd(8)]);
        }
        return t;
    }

    // Pins (start, length) the way the class does, on the model.
    static void pin(const std::u16string &t, int32_t &start, int32_t &length) {
        int32_t len = (int32_t)t.size();
        // start is pinned first because the room for length depends on it: with 5 units, (3, 9)
        // becomes (3, 2) and (9, 9) becomes (5, 0).
        if (start < 0) start = 0;
        else if (start > len) start = len;
        if (length < 0) length = 0;
        else if (length > len - start) length = len - start;
    }

    void check(int step) {
        for (int i = 0; i < kSlots; ++i) {
            // A fatal assertion returns only from this method, so runModel has to ask for failures
            // after the call.
            ASSERT_FALSE(s[i].isBogus()) << log << " slot " << i << " step " << step;
            ASSERT_EQ(s[i].length(), (int32_t)m[i].size()) << log << " slot " << i << " step " << step;
            const UChar *p = s[i].getBuffer();
            ASSERT_TRUE(m[i].empty() || p != nullptr);
            ASSERT_EQ(std::u16string(p, p + m[i].size()), m[i]) << log << " slot " << i << " step " << step;
            ASSERT_GE(s[i].getCapacity(), s[i].length());
            for (int j = 0; j < kSlots; ++j) {
                ASSERT_EQ(s[i] == s[j], m[i] == m[j]);
                if (m[i] == m[j]) {
                    // Equal text must hash alike whichever storage state holds it, or table
                    // lookups would miss.
                    ASSERT_EQ(s[i].hashCode(), s[j].hashCode());
                }
            }
        }
    }

    void step() {
        // b may equal a, which turns the slot actions into self-referencing edits.
        int a = rnd(kSlots), b = rnd(kSlots);
        UnicodeString &x = s[a];
        std::u16string &mx = m[a];
        int32_t len = (int32_t)mx.size();
        switch (rnd(17)) {
        case 0: {  // append literal text
            std::u16string t = randomText();
            x.append(t.data(), (int32_t)t.size());
            mx += t;
            log = "append";
            break;
        }
        case 1: {  // append another slot, possibly itself
            // Copied first, so the model appends the text as it was before the edit even when both
            // slots are one.
            std::u16string src = m[b];
            x.append(s[b]);
            mx += src;
            log = "append slot";
            break;
        }
        case 2: {  // insert a part of another slot (or itself)
            int32_t at = index(len), ss = index((int32_t)m[b].size()), sl = index((int32_t)m[b].size());
            std::u16string src = m[b];
            pin(src, ss, sl);
            // The source range is already pinned on the model, while at goes in raw so that insert
            // has to pin it itself.
            x.insert(at, s[b], ss, sl);
            int32_t p = at < 0 ? 0 : (at > len ? len : at);
            mx.insert((size_t)p, src.substr((size_t)ss, (size_t)sl));
            log = "insert slot";
            break;
        }
        case 3: {  // replace a range with a part of another slot (or itself)
            int32_t st = index(len), ln = index(len), ss = index((int32_t)m[b].size()), sl = index((int32_t)m[b].size());
            std::u16string src = m[b];
            pin(src, ss, sl);
            x.replace(st, ln, s[b], ss, sl);
            // Pinned only after x.replace has received the raw values, so the class's own pinning
            // is compared with the model's.
            pin(mx, st, ln);
            mx.replace((size_t)st, (size_t)ln, src.substr((size_t)ss, (size_t)sl));
            log = "replace slot";
            break;
        }
        case 4: {  // replace with raw units from inside the string's own buffer
            // rnd(len) needs at least one unit to choose from.
            if (len == 0) break;
            int32_t from = rnd(len), n = rnd(len - from + 1);
            int32_t st = index(len), ln = index(len);
            std::u16string src = mx.substr((size_t)from, (size_t)n);
            // The source pointer points into the buffer being edited, so replace must not
            // overwrite or free those units before using them.
            x.replace(st, ln, x.getBuffer() + from, n);
            if (st >= len) {
                mx += src;
            } else {
                pin(mx, st, ln);
                mx.replace((size_t)st, (size_t)ln, src);
            }
            log = "replace own units";
            break;
        }
        case 5: {  // remove
            int32_t st = index(len), ln = index(len);
            x.remove(st, ln);
            if (st <= 0 && ln == INT32_MAX) {
                mx.clear();
            } else {
                pin(mx, st, ln);
                mx.erase((size_t)st, (size_t)ln);
            }
            log = "remove";
            break;
        }
        case 6: {  // Replaceable::copy
            int32_t st = index(len), li = index(len), de = index(len);
            x.copy(st, li, de);
            int32_t ps = st < 0 ? 0 : (st > len ? len : st), pl = li < 0 ? 0 : (li > len ? len : li);
            if (ps < pl) {
                // Taken as a separate string because the destination may lie inside the copied
                // range. With "abc", (0, 2, 3) gives "abcab".
                std::u16string piece = mx.substr((size_t)ps, (size_t)(pl - ps));
                int32_t pd = de < 0 ? 0 : (de > len ? len : de);
                mx.insert((size_t)pd, piece);
            }
            log = "copy";
            break;
        }
        case 7:  // assignment: heap text is shared
            x = s[b];
            mx = m[b];
            log = "assign";
            break;
        case 8:  // fast copy (aliases stay aliases)
            x.fastCopyFrom(s[b]);
            mx = m[b];
            log = "fastCopy";
            break;
        case 9: {  // read-only alias of a pool text (terminated or not)
            const std::u16string &t = kPool[rnd(6)];
            if (rnd(2)) {
                // c_str() supplies the NUL that the TRUE flag promises after the text.
                x.setTo(TRUE, t.c_str(), (int32_t)t.size());
            } else {
                x.setTo(FALSE, t.data(), (int32_t)t.size());
            }
            mx = t;
            log = "readonly alias";
            break;
        }
        case 10: {  // writable alias of this slot's caller buffer
            std::vector<UChar> &buf = aliasBuf[a];
            // Other slots never alias this buffer (copies of writable aliases are deep).
            int32_t cap = 1 + rnd((int32_t)buf.size());
            int32_t n = rnd(cap + 1);
            std::u16string t = randomText();
            // Cuts or pads the text to exactly n units, where n can equal cap and leave no spare
            // room.
            t.resize((size_t)n, u'w');
            x.setToBogus();  // release any earlier alias of buf before rewriting it
            std::copy(t.begin(), t.end(), buf.begin());
            x.setTo(buf.data(), n, cap);
            mx = t;
            log = "writable alias";
            break;
        }
        case 11: {  // open buffer: keep contents, change some, extend
            int32_t minCap = rnd(3) == 0 ? -1 : rnd(400);
            UChar *p = x.getBuffer(minCap);
            ASSERT_NE(p, nullptr);
            int32_t cap = x.getCapacity();
            ASSERT_GE(cap, len);
            ASSERT_EQ(std::u16string(p, p + len), mx);
            int32_t newLen = rnd(cap + 1);
            for (int32_t i = 0; i < newLen; ++i) {
                // Units past the old length hold no defined text, so each one gets written; older
                // units change one time in four.
                if (i >= len || rnd(4) == 0) {
                    p[i] = (UChar)(u'A' + rnd(26));
                }
            }
            // Read through p while the buffer is still open, before releaseBuffer sets the new
            // length.
            std::u16string t(p, p + newLen);
            x.releaseBuffer(newLen);
            mx = t;
            log = "getBuffer";
            break;
        }
        case 12: {  // truncate, setCharAt
            int32_t t = index(len);
            x.truncate(t);
            if (t >= 0 && t < len) mx.resize((size_t)t);
            if (!mx.empty()) {
                int32_t off = rnd((int32_t)mx.size());
                x.setCharAt(off, u'#');
                mx[(size_t)off] = u'#';
            }
            log = "truncate/setCharAt";
            break;
        }
        case 13: {  // reverse a part (unit model: pairs restored afterwards)
            int32_t st = index(len), ln = index(len);
            x.reverse(st, ln);
            if (len > 1) {
                pin(mx, st, ln);
                if (ln > 1) {
                    std::u16string part = mx.substr((size_t)st, (size_t)ln);
                    std::u16string rev(part.rbegin(), part.rend());
                    for (size_t i = 0; i + 1 < rev.size();) {
                        // Reversal turns a lead-trail pair into trail-lead, so such neighbours are
                        // swapped back: a, D800, DC00 becomes DC00, D800, a and then D800, DC00,
                        // a. Skipping both units keeps the restored pair from being examined
                        // again.
                        if (rev[i] >= 0xDC00 && rev[i] <= 0xDFFF && rev[i + 1] >= 0xD800 && rev[i + 1] <= 0xDBFF) {
                            std::swap(rev[i], rev[i + 1]);
                            i += 2;
                        } else {
                            ++i;
                        }
                    }
                    mx.replace((size_t)st, (size_t)ln, rev);
                }
            }
            log = "reverse";
            break;
        }
        case 14: {  // pad
            int32_t target = rnd(len + 20);
            bool lead = rnd(2) != 0;
            bool did = lead ? x.padLeading(target, u'.') : x.padTrailing(target, u'.');
            // Padding to the present length or less must report false and change nothing.
            ASSERT_EQ(did, target > len);
            if (target > len) {
                if (lead) mx.insert(0, (size_t)(target - len), u'.');
                else mx.append((size_t)(target - len), u'.');
            }
            log = "pad";
            break;
        }
        case 15: {  // findAndReplace with short patterns
            static const char16_t *pats[] = {u"a", u"ab", u"zz", u" "};
            std::u16string oldT = pats[rnd(4)], newT = pats[rnd(4)];
            x.findAndReplace(UnicodeString(oldT.data(), (int32_t)oldT.size()),
                             UnicodeString(newT.data(), (int32_t)newT.size()));
            for (size_t pos = 0; (pos = mx.find(oldT, pos)) != std::u16string::npos;) {
                bool splits = (pos > 0 && mx[pos] >= 0xDC00 && mx[pos] <= 0xDFFF && mx[pos - 1] >= 0xD800 &&
                               mx[pos - 1] <= 0xDBFF);
                if (splits) {  // patterns here are ASCII: never happens
                    ++pos;
                    continue;
                }
                mx.replace(pos, oldT.size(), newT);
                // Moves past the inserted text, so "aa" with a replaced by ab gives "abab" instead
                // of matching the new a again and again.
                pos += newT.size();
            }
            log = "findAndReplace";
            break;
        }
        default: {  // tempSubString / extract agree with the model (no change)
            int32_t st = index(len), ln = index(len);
            UnicodeString sub = x.tempSubString(st, ln);
            // tempSubString above got the raw range; from here on the pinned one serves the
            // expected text and extract.
            pin(mx, st, ln);
            ASSERT_EQ(sub.length(), ln);
            ASSERT_EQ(std::u16string(sub.getBuffer(), sub.getBuffer() + ln), mx.substr((size_t)st, (size_t)ln));
            UnicodeString target(u"junk");
            x.extract(st, ln, target);
            ASSERT_EQ(target, sub);
            log = "tempSubString";
            break;
        }
        }
    }
};

void runModel(uint32_t seed, int steps) {
    Model model(seed);
    for (int i = 0; i < steps; ++i) {
        model.step();
        if (::testing::Test::HasFatalFailure()) {
            // FAIL returns from runModel as well, and the seed and step it prints are enough to
            // replay the run.
            FAIL() << "seed " << seed << " step " << i;
        }
        model.check(i);
        if (::testing::Test::HasFatalFailure()) {
            FAIL() << "seed " << seed << " step " << i;
        }
    }
}

TEST(UnicodeStringModel, RandomEditSequencesAgreeWithModel) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        runModel(seed, 2000);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Copies that share one heap block, edited in turn: no edit may show
// through in another copy.
TEST(UnicodeStringModel, SharedCopiesAreIndependent) {
    std::mt19937 rng(7);
    std::u16string base(500, u'b');
    UnicodeString orig(base.data(), (int32_t)base.size());
    std::vector<UnicodeString> copies(8, orig);
    std::vector<std::u16string> models(8, base);
    for (int i = 0; i < 4000; ++i) {
        size_t k = rng() % 8;
        int32_t pos = (int32_t)(rng() % (models[k].size() + 1));
        if (rng() % 3 == 0) {
            // Taking over the neighbour's text lets copies share again after inserts have
            // separated them.
            copies[k] = copies[(k + 1) % 8];
            models[k] = models[(k + 1) % 8];
        } else {
            copies[k].insert(pos, (UChar)(u'a' + (int)(rng() % 26)));
            // The random letter is read back from the copy, which avoids a second draw.
            models[k].insert((size_t)pos, 1, copies[k].charAt(pos));
        }
        for (size_t j = 0; j < 8; ++j) {
            ASSERT_EQ(std::u16string(copies[j].getBuffer(), copies[j].getBuffer() + copies[j].length()), models[j]);
        }
    }
    // orig itself is not edited, so it must still hold its 500 units of b.
    EXPECT_EQ(std::u16string(orig.getBuffer(), orig.getBuffer() + orig.length()), base);
}

}  // namespace
