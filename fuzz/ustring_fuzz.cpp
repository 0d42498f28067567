// The u_str search, set, tokenizing and unescaping functions against simple
// reference models written from their contracts:
// - u_strFindFirst/u_strFindLast (counted and NUL-terminated, null and
//   invalid arguments), u_strstr/u_strrstr, and the unit and code point
//   searches u_strchr, u_memchr, u_strrchr, u_memrchr and their 32-bit
//   forms: a match never splits a surrogate pair of the text;
// - u_strspn/u_strcspn/u_strpbrk over code points, and a whole run of
//   u_strtok_r (a pair delimiter is consumed whole);
// - u_unescapeAt at every offset of a UTF-16 text, u_unescape of the same
//   text as bytes with every capacity up to the full length, and
//   UnicodeString::unescape.
// Texts are drawn mostly from a small alphabet (letters, delimiters, NUL,
// surrogates of both kinds, backslash escapes) so that matches, pairs split
// at the edges and escapes are frequent.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qel/unistr.h"
#include "qel/ustring.h"

namespace {

using qelfuzz::Input;
using qelfuzz::findFirstModel;
using qelfuzz::findLastModel;

// Exact-size UTF-16 array (ASan sees the first unit past it), optionally
// NUL-terminated.
class Units {
public:
    Units(const std::u16string &s, bool terminate)
        : copy_(terminate ? (s + u'\0').data() : s.data(), (s.size() + (terminate ? 1 : 0)) * 2),
          length_((int32_t)s.size()) {}
    UChar *data() { return reinterpret_cast<UChar *>(copy_.data()); }
    int32_t length() const { return length_; }
    // The index of p in the array, -1 for null.
    int32_t indexOf(const UChar *p) {
        if (p == nullptr) {
            return -1;
        }
        FUZZ_CHECK(p >= data() && p <= data() + length_);
        return (int32_t)(p - data());
    }

private:
    qelfuzz::ExactCopy copy_;
    int32_t length_;
};

const char16_t kAlphabet[] = {u'a', u'b', u'a', u',', u' ', 0xd800, 0xdc00, 0xdbff,
                              0xdfff, 0, u'c', 0xd83d, 0xde00, u';'};

char16_t unit(Input &in) {
    uint8_t b = in.byte();
    return b < 0xf0 ? kAlphabet[b % (sizeof(kAlphabet) / sizeof(kAlphabet[0]))] : (char16_t)in.u16();
}

std::u16string text(Input &in, uint32_t maxLength) {
    std::u16string s;
    for (uint32_t n = in.below(maxLength + 1); n > 0; --n) {
        s.push_back(unit(in));
    }
    return s;
}

std::u16string withoutNul(std::u16string s) {
    std::u16string r;
    for (char16_t c : s) {
        if (c != 0) {
            r.push_back(c);
        }
    }
    return r;
}

// --- Searching ----------------------------------------------------------

// The first/last occurrence of one unit c: a surrogate only where it is
// unpaired.
int32_t unitFirst(const std::u16string &t, char16_t c) { return findFirstModel(t, std::u16string(1, c)); }
int32_t unitLast(const std::u16string &t, char16_t c) { return findLastModel(t, std::u16string(1, c)); }

void checkSearch(Input &in) {
    std::u16string t = text(in, 48);
    std::u16string sub;
    if (in.byte() & 1 && !t.empty()) {
        size_t a = in.below((uint32_t)t.size()), n = in.below(6);
        sub = t.substr(a, n);
    } else {
        sub = text(in, 5);
    }
    int32_t len = (int32_t)t.size(), subLen = (int32_t)sub.size();

    // Counted text, counted pattern (NUL is an ordinary unit).
    {
        Units s(t, false), p(sub, false);
        FUZZ_CHECK(s.indexOf(u_strFindFirst(s.data(), len, p.data(), subLen)) == findFirstModel(t, sub));
        FUZZ_CHECK(s.indexOf(u_strFindLast(s.data(), len, p.data(), subLen)) == findLastModel(t, sub));
        // A null or invalid pattern matches at the start, as an empty one.
        FUZZ_CHECK(u_strFindFirst(s.data(), len, nullptr, subLen) == s.data());
        FUZZ_CHECK(u_strFindLast(s.data(), len, nullptr, -1) == s.data());
        FUZZ_CHECK(u_strFindFirst(s.data(), len, p.data(), -2) == s.data());
        FUZZ_CHECK(u_strFindLast(s.data(), len, p.data(), INT32_MIN) == s.data());
        FUZZ_CHECK(u_strFindFirst(s.data(), len, p.data(), 0) == s.data());
        // An invalid text length finds nothing for a real pattern.
        if (subLen > 0) {
            FUZZ_CHECK(u_strFindFirst(s.data(), -2, p.data(), subLen) == nullptr);
            FUZZ_CHECK(u_strFindLast(s.data(), INT32_MIN, p.data(), subLen) == nullptr);
            FUZZ_CHECK(u_strFindFirst(nullptr, len, p.data(), subLen) == nullptr);
            FUZZ_CHECK(u_strFindLast(nullptr, len, p.data(), subLen) == nullptr);
        }
        // Units and code points.
        char16_t c = sub.empty() ? unit(in) : sub[0];
        FUZZ_CHECK(s.indexOf(u_memchr(s.data(), c, len)) == unitFirst(t, c));
        FUZZ_CHECK(s.indexOf(u_memrchr(s.data(), c, len)) == unitLast(t, c));
        FUZZ_CHECK(u_memchr(s.data(), c, 0) == nullptr && u_memrchr(s.data(), c, -1) == nullptr);
        UChar32 cp = c;
        if (sub.size() >= 2 && U16_IS_LEAD(sub[0]) && U16_IS_TRAIL(sub[1])) {
            cp = U16_GET_SUPPLEMENTARY(sub[0], sub[1]);
        } else if (in.byte() & 1) {
            cp = 0x10000 + (UChar32)in.below(0x100000 / 0x400 + 1) * 0x400 + (in.byte() & 0x3ff);
        }
        std::u16string cpText;
        qelfuzz::append16(cpText, cp);
        int32_t cpFirst = cp > 0x10ffff ? -1 : findFirstModel(t, cpText);
        int32_t cpLast = cp > 0x10ffff ? -1 : findLastModel(t, cpText);
        FUZZ_CHECK(s.indexOf(u_memchr32(s.data(), cp, len)) == cpFirst);
        FUZZ_CHECK(s.indexOf(u_memrchr32(s.data(), cp, len)) == cpLast);
    }

    // NUL-terminated text and pattern: the text ends at its first NUL.
    {
        std::u16string tt = withoutNul(t), ts = withoutNul(sub);
        int32_t tlen = (int32_t)tt.size(), tslen = (int32_t)ts.size();
        Units s(tt, true), p(ts, true);
        int32_t first = findFirstModel(tt, ts), last = findLastModel(tt, ts);
        FUZZ_CHECK(s.indexOf(u_strstr(s.data(), p.data())) == first);
        FUZZ_CHECK(s.indexOf(u_strrstr(s.data(), p.data())) == last);
        FUZZ_CHECK(s.indexOf(u_strFindFirst(s.data(), -1, p.data(), -1)) == first);
        FUZZ_CHECK(s.indexOf(u_strFindFirst(s.data(), -1, p.data(), tslen)) == first);
        FUZZ_CHECK(s.indexOf(u_strFindFirst(s.data(), tlen, p.data(), -1)) == first);
        FUZZ_CHECK(s.indexOf(u_strFindLast(s.data(), -1, p.data(), -1)) == last);
        FUZZ_CHECK(s.indexOf(u_strFindLast(s.data(), -1, p.data(), tslen)) == last);
        FUZZ_CHECK(s.indexOf(u_strFindLast(s.data(), tlen, p.data(), -1)) == last);
        char16_t c = ts.empty() ? u'a' : ts[0];
        FUZZ_CHECK(s.indexOf(u_strchr(s.data(), c)) == unitFirst(tt, c));
        FUZZ_CHECK(s.indexOf(u_strrchr(s.data(), c)) == unitLast(tt, c));
        // Searching for NUL finds the terminator.
        FUZZ_CHECK(s.indexOf(u_strchr(s.data(), 0)) == tlen && s.indexOf(u_strrchr(s.data(), 0)) == tlen);
        UChar32 cp = c;
        if (ts.size() >= 2 && U16_IS_LEAD(ts[0]) && U16_IS_TRAIL(ts[1])) {
            cp = U16_GET_SUPPLEMENTARY(ts[0], ts[1]);
        }
        std::u16string cpText;
        qelfuzz::append16(cpText, cp);
        FUZZ_CHECK(s.indexOf(u_strchr32(s.data(), cp)) == findFirstModel(tt, cpText));
        FUZZ_CHECK(s.indexOf(u_strrchr32(s.data(), cp)) == findLastModel(tt, cpText));
        FUZZ_CHECK(u_strchr32(s.data(), 0x110000) == nullptr && u_strrchr32(s.data(), 0x110000) == nullptr);
    }
}

// --- Sets and tokens -----------------------------------------------------

bool inSet(const std::vector<UChar32> &set, UChar32 c) {
    for (UChar32 x : set) {
        if (x == c) {
            return true;
        }
    }
    return false;
}

// The unit index of the first code point of t whose membership is polarity,
// or t's length.
int32_t spanModel(const std::u16string &t, const std::u16string &set, bool polarity, bool *found) {
    std::vector<UChar32> cps = qelfuzz::codePoints16(set);
    int32_t i = 0;
    for (UChar32 c : qelfuzz::codePoints16(t)) {
        if (inSet(cps, c) == polarity) {
            *found = true;
            return i;
        }
        i += U16_LENGTH(c);
    }
    *found = false;
    return i;
}

void checkTokens(Input &in) {
    std::u16string t = withoutNul(text(in, 40));
    std::u16string delim = withoutNul(text(in, 4));
    Units s(t, true), d(delim, true);
    bool found;
    int32_t span = spanModel(t, delim, false, &found);
    FUZZ_CHECK(u_strspn(s.data(), d.data()) == span);
    int32_t cspan = spanModel(t, delim, true, &found);
    FUZZ_CHECK(u_strcspn(s.data(), d.data()) == cspan);
    FUZZ_CHECK(s.indexOf(u_strpbrk(s.data(), d.data())) == (found ? cspan : -1));

    // The tokens: maximal runs of code points not in delim; each call skips
    // delimiters, cuts the token at the next delimiter (a NUL over its first
    // unit) and continues after the whole delimiter.
    std::vector<UChar32> set = qelfuzz::codePoints16(delim);
    std::vector<std::pair<int32_t, std::u16string>> expected;
    {
        std::u16string token;
        int32_t at = 0, start = -1;
        for (UChar32 c : qelfuzz::codePoints16(t)) {
            if (inSet(set, c)) {
                if (start >= 0) {
                    expected.push_back({start, token});
                    token.clear();
                    start = -1;
                }
            } else {
                if (start < 0) {
                    start = at;
                }
                qelfuzz::append16(token, c);
            }
            at += U16_LENGTH(c);
        }
        if (start >= 0) {
            expected.push_back({start, token});
        }
    }
    UChar *state = nullptr;
    size_t k = 0;
    for (UChar *tok = u_strtok_r(s.data(), d.data(), &state); tok != nullptr;
         tok = u_strtok_r(nullptr, d.data(), &state)) {
        FUZZ_CHECK(k < expected.size());
        FUZZ_CHECK(s.indexOf(tok) == expected[k].first);
        FUZZ_CHECK(std::u16string(reinterpret_cast<const char16_t *>(tok)) == expected[k].second);
        ++k;
    }
    FUZZ_CHECK(k == expected.size() && state == nullptr);
    FUZZ_CHECK(u_strtok_r(nullptr, d.data(), &state) == nullptr);
}

// --- Escapes ---------------------------------------------------------------

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// u_unescapeAt's contract over t[0, length): decodes the escape at offset
// (just after a backslash); -1 with offset unchanged on failure.
UChar32 unescapeModel(const std::u16string &t, int32_t &offset, int32_t length) {
    int32_t start = offset;
    if (offset < 0 || offset >= length) {
        return -1;
    }
    char16_t c = t[(size_t)offset++];
    int minDig = 0, maxDig = 0, bits = 4, n = 0;
    uint32_t value = 0;
    bool braces = false;
    if (c == u'u') {
        minDig = maxDig = 4;
    } else if (c == u'U') {
        minDig = maxDig = 8;
    } else if (c == u'x') {
        minDig = 1;
        if (offset < length && t[(size_t)offset] == u'{') {
            ++offset;
            braces = true;
            maxDig = 8;
        } else {
            maxDig = 2;
        }
    } else if (c >= u'0' && c <= u'7') {
        minDig = 1;
        maxDig = 3;
        bits = 3;
        n = 1;
        value = (uint32_t)(c - u'0');
    }
    if (minDig != 0) {
        while (offset < length && n < maxDig) {
            char16_t d = t[(size_t)offset];
            int v = bits == 3 ? (d >= u'0' && d <= u'7' ? d - u'0' : -1) : hexDigit(d);
            if (v < 0) {
                break;
            }
            value = (value << bits) | (uint32_t)v;
            ++offset;
            ++n;
        }
        if (n < minDig || (braces && (offset >= length || t[(size_t)offset++] != u'}')) || value > 0x10ffff) {
            offset = start;
            return -1;
        }
        if (U16_IS_LEAD(value) && offset < length) {
            int32_t ahead = offset + 1;
            UChar32 next = t[(size_t)offset];
            if (next == u'\\' && ahead < length) {
                next = unescapeModel(t, ahead, length);
            }
            if (U16_IS_TRAIL(next)) {
                offset = ahead;
                return U16_GET_SUPPLEMENTARY((UChar32)value, next);
            }
        }
        return (UChar32)value;
    }
    static const char16_t kSimple[][2] = {{u'a', 7},    {u'b', 8},    {u'e', 0x1b}, {u'f', 0x0c},
                                          {u'n', 0x0a}, {u'r', 0x0d}, {u't', 9},    {u'v', 0x0b}};
    for (const auto &e : kSimple) {
        if (c == e[0]) {
            return e[1];
        }
    }
    if (c == u'c' && offset < length) {
        char16_t x = t[(size_t)offset++];
        if (U16_IS_LEAD(x) && offset < length && U16_IS_TRAIL(t[(size_t)offset])) {
            x = t[(size_t)offset++];
        }
        return x & 0x1f;
    }
    if (U16_IS_LEAD(c) && offset < length && U16_IS_TRAIL(t[(size_t)offset])) {
        return U16_GET_SUPPLEMENTARY(c, t[(size_t)offset++]);
    }
    return c;
}

// The whole text unescaped; false when an escape is invalid.
bool unescapeAllModel(const std::u16string &t, std::u16string &out) {
    out.clear();
    int32_t len = (int32_t)t.size();
    for (int32_t i = 0; i < len;) {
        if (t[(size_t)i] != u'\\') {
            out.push_back(t[(size_t)i++]);
            continue;
        }
        ++i;
        UChar32 c = unescapeModel(t, i, len);
        if (c < 0) {
            return false;
        }
        qelfuzz::append16(out, c);
    }
    return true;
}

struct CharAtContext {
    const UChar *units;
    int32_t length;
};

UChar charAt(int32_t offset, void *context) {
    const CharAtContext *c = static_cast<const CharAtContext *>(context);
    FUZZ_CHECK(offset >= 0 && offset < c->length);  // never asked outside the text
    return c->units[offset];
}

const char kEscapeAlphabet[] = "\\\\\\uUx{}0123456789abcdefABCDEFcnrtvq7_ ";

void checkEscapes(Input &in) {
    // A text of escape material, with some surrogates and other units.
    std::u16string t;
    for (uint32_t n = in.below(48); n > 0; --n) {
        uint8_t b = in.byte();
        if (b < 0xe0) {
            t.push_back((char16_t)kEscapeAlphabet[b % (sizeof(kEscapeAlphabet) - 1)]);
        } else if (b < 0xf0) {
            t.push_back(b & 1 ? 0xdc00 : 0xd800);
        } else {
            t.push_back((char16_t)in.u16());
        }
    }
    int32_t len = (int32_t)t.size();
    Units u(t, false);
    CharAtContext context{u.data(), len};
    for (int32_t start = -1; start <= len + 1; ++start) {
        int32_t offset = start, modelOffset = start;
        UChar32 c = u_unescapeAt(charAt, &offset, len, &context);
        UChar32 m = unescapeModel(t, modelOffset, len);
        FUZZ_CHECK(c == m && offset == modelOffset);
        FUZZ_CHECK(c < 0 ? offset == start : offset > start && offset <= len);
    }
    std::u16string expected;
    bool valid = unescapeAllModel(t, expected);

    qel::UnicodeString us(FALSE, u.data(), len);
    qel::UnicodeString un = us.unescape();
    FUZZ_CHECK(!un.isBogus());
    FUZZ_CHECK(valid ? (un.length() == (int32_t)expected.size() &&
                        qelfuzz::sameUnits(un.getBuffer(), reinterpret_cast<const UChar *>(expected.data()),
                                           expected.size()))
                     : un.isEmpty());

    // u_unescape reads bytes (widened as they are): the text's units below
    // 0x100, up to the first NUL.
    std::string bytes;
    std::u16string widened;
    for (char16_t c : t) {
        if (c == 0) {
            break;
        }
        if (c < 0x100) {
            bytes.push_back((char)c);
            widened.push_back(c);
        }
    }
    valid = unescapeAllModel(widened, expected);
    int32_t full = valid ? (int32_t)expected.size() : 0;
    FUZZ_CHECK(u_unescape(bytes.c_str(), nullptr, 0) == full);
    for (int32_t cap = 0; cap <= full + 1; ++cap) {
        std::vector<UChar> dest((size_t)cap + 1, 0xaaaa);  // one guard unit
        FUZZ_CHECK(u_unescape(bytes.c_str(), dest.data(), cap) == full);
        FUZZ_CHECK(dest[(size_t)cap] == 0xaaaa);
        if (!valid) {
            FUZZ_CHECK(cap == 0 || dest[0] == 0);
            continue;
        }
        // What fits is written; a pair only whole; a NUL when there is room.
        int32_t i = 0;
        for (UChar32 c : qelfuzz::codePoints16(expected)) {
            int32_t n = U16_LENGTH(c);
            if (i + n > cap) {
                break;
            }
            FUZZ_CHECK(dest[(size_t)i] == expected[(size_t)i] && (n == 1 || dest[(size_t)i + 1] == expected[(size_t)i + 1]));
            i += n;
        }
        if (full < cap) {
            FUZZ_CHECK(dest[(size_t)full] == 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    Input in(data, size);
    switch (in.byte() % 3) {
    case 0: checkSearch(in); break;
    case 1: checkTokens(in); break;
    default: checkEscapes(in); break;
    }
    return 0;
}
