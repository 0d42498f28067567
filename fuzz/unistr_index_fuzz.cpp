// UnicodeString with extreme indexes against a std::u16string model whose
// rules are pinned: every (start, length) pair is clamped as start to
// 0..length() and length to 0..length()-start, every (start, limit) pair as
// each end to 0..length() (an end before the start gives an empty range),
// in arithmetic that cannot overflow. The input is a program: each step
// picks an operation and arguments that are mostly inside the string and
// often INT32_MIN, -1, the length, one past it or INT32_MAX (what a failed
// indexOf or a "to the end" default hands over).
//
// The string under test starts owned, shared with a copy, as a read-only
// alias or as a writable alias of a caller buffer; arguments may be the
// string itself, and assignments from a view of its own array are part of
// the program. After every step it must equal the model, and the shared
// copy must keep the first text.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qel/unistr.h"

using qel::UnicodeString;

namespace {

using qelfuzz::findFirstModel;
using qelfuzz::findLastModel;
using qelfuzz::Input;

struct Range {
    int32_t start, length;
};

int32_t clampIndex(int64_t i, int32_t len) { return (int32_t)std::min<int64_t>(std::max<int64_t>(i, 0), len); }

Range startLength(int32_t len, int32_t start, int32_t length) {
    int32_t s = clampIndex(start, len);
    return {s, (int32_t)std::min<int64_t>(std::max<int32_t>(length, 0), (int64_t)len - s)};
}

Range between(int32_t len, int32_t start, int32_t limit) {
    int32_t s = clampIndex(start, len), l = clampIndex(limit, len);
    return {s, l > s ? l - s : 0};
}

std::u16string part(const std::u16string &t, Range r) { return t.substr((size_t)r.start, (size_t)r.length); }

std::u16string str(const UnicodeString &s) {
    const UChar *p = s.getBuffer();
    return p == nullptr ? std::u16string() : std::u16string(reinterpret_cast<const char16_t *>(p), (size_t)s.length());
}

void same(const UnicodeString &s, const std::u16string &m) {
    FUZZ_CHECK(!s.isBogus());
    FUZZ_CHECK(s.length() == (int32_t)m.size());
    FUZZ_CHECK(str(s) == m);
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int compareCodePoints(const std::u16string &a, const std::u16string &b) {
    std::vector<UChar32> x = qelfuzz::codePoints16(a), y = qelfuzz::codePoints16(b);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end())   ? -1
           : std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end()) ? 1
                                                                                  : 0;
}

std::u16string reversedCodePoints(const std::u16string &t) {
    std::vector<UChar32> cps = qelfuzz::codePoints16(t);
    std::u16string r;
    for (size_t i = cps.size(); i-- > 0;) {
        qelfuzz::append16(r, cps[i]);
    }
    return r;
}

const char16_t kAlphabet[] = {u'a', u'b', u'c', u'a', u'b', 0xd800, 0xdc00, 0xdbff, 0xdfff, u'x', 0};

std::u16string text(Input &in, uint32_t maxLength) {
    std::u16string s;
    for (uint32_t n = in.below(maxLength + 1); n > 0; --n) {
        uint8_t b = in.byte();
        s.push_back(b < 0xf8 ? kAlphabet[b % (sizeof(kAlphabet) / sizeof(kAlphabet[0]))] : (char16_t)in.u16());
    }
    return s;
}

const UChar *units(const std::u16string &s) { return reinterpret_cast<const UChar *>(s.data()); }

// indexOf/lastIndexOf of a (pinned) piece within a (pinned) range.
int32_t searchModel(const std::u16string &m, Range r, const std::u16string &piece, bool last) {
    if (piece.empty()) {
        return -1;
    }
    std::u16string hay = part(m, r);
    int32_t i = last ? findLastModel(hay, piece) : findFirstModel(hay, piece);
    return i < 0 ? -1 : r.start + i;
}

// The unit and code point searches: a lone surrogate unit matches only
// unpaired within the range; a supplementary code point as its pair.
int32_t codePointSearchModel(const std::u16string &m, Range r, UChar32 c, bool last) {
    if (c < 0 || c > 0x10ffff) {
        return -1;
    }
    std::u16string piece;
    qelfuzz::append16(piece, c);
    return searchModel(m, r, piece, last);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 2048) {
        return 0;
    }
    Input in(data, size);
    std::u16string m = text(in, 40);
    std::u16string srcModel = text(in, 16);
    const std::u16string first = m;

    // Caller memory for the alias forms, alive as long as the strings.
    qelfuzz::ExactCopy aliasChars(m.data(), m.size() * 2 + 2);
    std::vector<UChar> writable(m.size() + 8, 0);
    std::copy(m.begin(), m.end(), writable.begin());

    UnicodeString s;
    switch (in.byte() % 4) {
    case 0: s = UnicodeString(units(m), (int32_t)m.size()); break;
    case 1: s.setTo(FALSE, reinterpret_cast<const UChar *>(aliasChars.data()), (int32_t)m.size()); break;
    case 2: s.setTo(writable.data(), (int32_t)m.size(), (int32_t)writable.size()); break;
    default: s = UnicodeString(units(m), (int32_t)m.size()); break;
    }
    const UnicodeString shared(s);  // a copy (shares a heap block) that no step changes
    UnicodeString src(units(srcModel), (int32_t)srcModel.size());
    same(s, m);

    for (int step = 0; step < 24 && !in.empty() && m.size() < 512; ++step) {
        const int32_t len = (int32_t)m.size();
        const uint8_t op = in.byte();
        const uint8_t variant = in.byte();
        // The source is another string or, for some steps, this one.
        const bool self = (variant & 0x80) != 0;
        const UnicodeString &other = self ? s : src;
        const std::u16string otherModel = self ? m : srcModel;
        const int32_t olen = (int32_t)otherModel.size();
        const int32_t a = in.index(len), b = in.index(len);
        const int32_t c = in.index(olen), d = in.index(olen);
        switch (op % 16) {
        case 0: {  // Views and substring copies.
            const std::u16string sl = part(m, startLength(len, a, b)), bt = part(m, between(len, a, b));
            const std::u16string rest = part(m, startLength(len, a, INT32_MAX));
            FUZZ_CHECK(str(s.tempSubString(a, b)) == sl);
            FUZZ_CHECK(str(s.tempSubStringBetween(a, b)) == bt);
            FUZZ_CHECK(str(s.tempSubStringBetween(a)) == rest);
            FUZZ_CHECK(str(UnicodeString(s, a, b)) == sl);
            FUZZ_CHECK(str(UnicodeString(s, a)) == rest);
            UnicodeString t(u"previous");
            t.setTo(s, a, b);
            FUZZ_CHECK(str(t) == sl);
            t.setTo(s, a);
            FUZZ_CHECK(str(t) == rest);
            break;
        }
        case 1: {  // Removal.
            switch (variant % 4) {
            case 0: {
                Range r = startLength(len, a, b);
                s.remove(a, b);
                m.erase((size_t)r.start, (size_t)r.length);
                break;
            }
            case 1: {
                Range r = between(len, a, b);
                s.removeBetween(a, b);
                m.erase((size_t)r.start, (size_t)r.length);
                break;
            }
            case 2:
                s.retainBetween(a, b);
                m = part(m, between(len, a, b));
                break;
            default: {
                Range r = between(len, a, INT32_MAX);
                s.removeBetween(a);
                m.erase((size_t)r.start, (size_t)r.length);
                break;
            }
            }
            break;
        }
        case 2: {  // Replacement, from any part of a source (maybe this string).
            const std::u16string pieceSL = part(otherModel, startLength(olen, c, d));
            const std::u16string pieceBT = part(otherModel, between(olen, c, d));
            switch (variant % 4) {
            case 0: {
                Range r = startLength(len, a, b);
                s.replace(a, b, other, c, d);
                m.replace((size_t)r.start, (size_t)r.length, pieceSL);
                break;
            }
            case 1: {
                Range r = between(len, a, b);
                s.replaceBetween(a, b, other, c, d);
                m.replace((size_t)r.start, (size_t)r.length, pieceBT);
                break;
            }
            case 2: {
                Range r = between(len, a, b);
                s.replaceBetween(a, b, other);
                m.replace((size_t)r.start, (size_t)r.length, otherModel);
                break;
            }
            default: {
                Range r = between(len, a, b);
                s.handleReplaceBetween(a, b, other);
                m.replace((size_t)r.start, (size_t)r.length, otherModel);
                break;
            }
            }
            break;
        }
        case 3: {  // Insertion and appending of a part of a source.
            const std::u16string piece = part(otherModel, startLength(olen, c, d));
            if (variant & 1) {
                s.insert(a, other, c, d);
                m.insert((size_t)clampIndex(a, len), piece);
            } else {
                s.append(other, c, d);
                m += piece;
            }
            break;
        }
        case 4: {  // Extraction into a string and into an array.
            const Range sl = startLength(len, a, b), bt = between(len, a, b);
            UnicodeString target(u"old contents");
            s.extract(a, b, target);
            FUZZ_CHECK(str(target) == part(m, sl));
            s.extractBetween(a, b, target);
            FUZZ_CHECK(str(target) == part(m, bt));
            const int32_t at = (int32_t)in.below(4);
            std::vector<UChar> dst((size_t)(at + len + 1), u'#');
            if (variant & 1) {
                s.extract(a, b, dst.data(), at);
            } else {
                s.extractBetween(a, b, dst.data(), at);
            }
            const std::u16string piece = part(m, (variant & 1) ? sl : bt);
            for (int32_t i = 0; i < (int32_t)dst.size(); ++i) {
                bool inside = i >= at && i < at + (int32_t)piece.size();
                FUZZ_CHECK(dst[(size_t)i] == (inside ? piece[(size_t)(i - at)] : u'#'));
            }
            break;
        }
        case 5: {  // Comparison of two pinned ranges, in unit and code point order.
            const std::u16string x = part(m, startLength(len, a, b)), y = part(otherModel, startLength(olen, c, d));
            const std::u16string xb = part(m, between(len, a, b)), yb = part(otherModel, between(olen, c, d));
            FUZZ_CHECK(s.compare(a, b, other, c, d) == sign(x.compare(y)));
            FUZZ_CHECK(s.compareBetween(a, b, other, c, d) == sign(xb.compare(yb)));
            FUZZ_CHECK(s.compareCodePointOrder(a, b, other, c, d) == compareCodePoints(x, y));
            FUZZ_CHECK(s.compareCodePointOrderBetween(a, b, other, c, d) == compareCodePoints(xb, yb));
            FUZZ_CHECK(s.compare(a, b, other) == sign(x.compare(otherModel)));
            FUZZ_CHECK(s.compareCodePointOrder(a, b, other) == compareCodePoints(x, otherModel));
            break;
        }
        case 6: {  // Prefix and suffix of a pinned piece of a source.
            const std::u16string piece = part(otherModel, startLength(olen, c, d));
            const bool starts = piece.size() <= m.size() && m.compare(0, piece.size(), piece) == 0;
            const bool ends = piece.size() <= m.size() && m.compare(m.size() - piece.size(), piece.size(), piece) == 0;
            FUZZ_CHECK((bool)s.startsWith(other, c, d) == starts);
            FUZZ_CHECK((bool)s.endsWith(other, c, d) == ends);
            break;
        }
        case 7: {  // Searching for a pinned piece within a pinned range.
            const std::u16string piece = part(otherModel, startLength(olen, c, d));
            const Range r = startLength(len, a, b), rest = startLength(len, a, INT32_MAX);
            FUZZ_CHECK(s.indexOf(other, c, d, a, b) == searchModel(m, r, piece, false));
            FUZZ_CHECK(s.lastIndexOf(other, c, d, a, b) == searchModel(m, r, piece, true));
            FUZZ_CHECK(s.indexOf(other, a) == searchModel(m, rest, otherModel, false));
            FUZZ_CHECK(s.lastIndexOf(other, a) == searchModel(m, rest, otherModel, true));
            FUZZ_CHECK(s.indexOf(other, a, b) == searchModel(m, r, otherModel, false));
            FUZZ_CHECK(s.lastIndexOf(other, a, b) == searchModel(m, r, otherModel, true));
            break;
        }
        case 8: {  // Searching for a unit or a code point.
            UChar unit = olen > 0 ? (UChar)otherModel[(size_t)clampIndex(c, olen - 1)] : (UChar)u'a';
            UChar32 cp = unit;
            if (variant & 1) {
                cp = (UChar32)(in.u32() % 0x110010);  // sometimes beyond U+10FFFF
            } else if (olen >= 2 && U16_IS_LEAD(otherModel[0]) && U16_IS_TRAIL(otherModel[1])) {
                cp = U16_GET_SUPPLEMENTARY(otherModel[0], otherModel[1]);
            }
            const Range r = startLength(len, a, b), rest = startLength(len, a, INT32_MAX);
            FUZZ_CHECK(s.indexOf(unit, a, b) == codePointSearchModel(m, r, unit, false));
            FUZZ_CHECK(s.lastIndexOf(unit, a, b) == codePointSearchModel(m, r, unit, true));
            FUZZ_CHECK(s.indexOf(unit, a) == codePointSearchModel(m, rest, unit, false));
            FUZZ_CHECK(s.lastIndexOf(unit, a) == codePointSearchModel(m, rest, unit, true));
            FUZZ_CHECK(s.indexOf(cp, a, b) == codePointSearchModel(m, r, cp, false));
            FUZZ_CHECK(s.lastIndexOf(cp, a, b) == codePointSearchModel(m, r, cp, true));
            FUZZ_CHECK(s.indexOf(cp, a) == codePointSearchModel(m, rest, cp, false));
            FUZZ_CHECK(s.lastIndexOf(cp, a) == codePointSearchModel(m, rest, cp, true));
            break;
        }
        case 9: {  // Character access, moving by code points, counting.
            FUZZ_CHECK(s.charAt(a) == ((uint32_t)a < (uint32_t)len ? m[(size_t)a] : 0xffff));
            UChar32 expected = 0xffff;
            if ((uint32_t)a < (uint32_t)len) {
                size_t i = (size_t)a;
                expected = m[i];
                if (U16_IS_LEAD(m[i]) && i + 1 < m.size() && U16_IS_TRAIL(m[i + 1])) {
                    expected = U16_GET_SUPPLEMENTARY(m[i], m[i + 1]);
                } else if (U16_IS_TRAIL(m[i]) && i > 0 && U16_IS_LEAD(m[i - 1])) {
                    expected = U16_GET_SUPPLEMENTARY(m[i - 1], m[i]);
                }
            }
            FUZZ_CHECK(s.char32At(a) == expected);
            int32_t cs = s.getChar32Start(a), cl = s.getChar32Limit(a);
            FUZZ_CHECK(cs >= 0 && cs <= len && cl >= 0 && cl <= len);
            // moveIndex32: from the pinned index, b code points (a pair is one).
            int32_t index = clampIndex(a, len);
            for (int64_t k = b; k > 0 && index < len; --k) {
                index += (U16_IS_LEAD(m[(size_t)index]) && index + 1 < len && U16_IS_TRAIL(m[(size_t)index + 1])) ? 2 : 1;
            }
            for (int64_t k = b; k < 0 && index > 0; ++k) {
                index -= (U16_IS_TRAIL(m[(size_t)index - 1]) && index > 1 && U16_IS_LEAD(m[(size_t)index - 2])) ? 2 : 1;
            }
            FUZZ_CHECK(s.moveIndex32(a, b) == index);
            const int32_t count = (int32_t)qelfuzz::codePoints16(part(m, startLength(len, a, b))).size();
            FUZZ_CHECK(s.countChar32(a, b) == count);
            const int32_t number = in.index(count);
            FUZZ_CHECK((bool)s.hasMoreChar32Than(a, b, number) == (count > number));
            break;
        }
        case 10: {  // Truncation and setting one unit.
            if (variant & 1) {
                bool cut = (uint32_t)a < (uint32_t)len;
                FUZZ_CHECK((bool)s.truncate(a) == cut);
                if (cut) {
                    m.resize((size_t)a);
                }
            } else {
                UChar unit = (UChar)(u'A' + (variant >> 1) % 26);
                s.setCharAt(a, unit);
                if (len > 0) {
                    m[(size_t)std::min<int32_t>(clampIndex(a, len), len - 1)] = unit;
                }
            }
            break;
        }
        case 11: {  // Reversal of a range: surrogate pairs keep their order.
            Range r = startLength(len, a, b);
            s.reverse(a, b);
            m.replace((size_t)r.start, (size_t)r.length, reversedCodePoints(part(m, r)));
            break;
        }
        case 12: {  // copy(start, limit, dest): the range inserted at dest.
            const int32_t dest = in.index(len);
            s.copy(a, b, dest);
            if (a < b) {
                m.insert((size_t)clampIndex(dest, len), part(m, between(len, a, b)));
            }
            break;
        }
        case 13: {  // findAndReplace within a range; the replacement is not searched again.
            const std::u16string oldText = part(otherModel, startLength(olen, c, d));
            const UnicodeString oldString(units(oldText), (int32_t)oldText.size());
            const int32_t e = in.index((int32_t)srcModel.size()), f = in.index((int32_t)srcModel.size());
            const std::u16string newText = part(srcModel, startLength((int32_t)srcModel.size(), e, f));
            s.findAndReplace(a, b, oldString, 0, INT32_MAX, src, e, f);
            Range r = startLength(len, a, b);
            int32_t start = r.start, length = r.length;
            const int32_t oldLength = (int32_t)oldText.size(), newLength = (int32_t)newText.size();
            while (oldLength > 0 && length > 0 && length >= oldLength) {
                int32_t pos = searchModel(m, {start, length}, oldText, false);
                if (pos < 0) {
                    break;
                }
                m.replace((size_t)pos, (size_t)oldLength, newText);
                length -= pos + oldLength - start;
                start = pos + newLength;
            }
            break;
        }
        case 14: {  // Assignments from a view of this string's own array.
            const std::u16string view = part(m, startLength(len, a, b));
            switch (variant % 3) {
            case 0: s = s.tempSubString(a, b); break;
            case 1: s.setTo(s.tempSubString(a, b)); break;
            default: s.fastCopyFrom(s.tempSubString(a, b)); break;
            }
            m = view;
            break;
        }
        default: {  // extract(dest, capacity, status) by the buffer convention; a new source.
            const int32_t caps[] = {-1, 0, len - 1, len, len + 1};
            const int32_t cap = std::max(caps[variant % 5], variant % 5 == 0 ? -1 : 0);
            std::vector<UChar> dst((size_t)len + 2, 0xaaaa);
            UErrorCode status = U_ZERO_ERROR;
            int32_t n = s.extract(dst.data(), cap, status);
            if (cap < 0) {
                FUZZ_CHECK(status == U_ILLEGAL_ARGUMENT_ERROR);
            } else {
                FUZZ_CHECK(n == len);
                FUZZ_CHECK(status == (len > cap ? U_BUFFER_OVERFLOW_ERROR
                                                : len == cap ? U_STRING_NOT_TERMINATED_WARNING : U_ZERO_ERROR));
                if (len <= cap) {
                    FUZZ_CHECK(std::u16string(reinterpret_cast<const char16_t *>(dst.data()), (size_t)len) == m);
                }
                if (len < cap) {
                    FUZZ_CHECK(dst[(size_t)len] == 0);
                }
            }
            srcModel = text(in, 16);
            src.setTo(units(srcModel), (int32_t)srcModel.size());
            break;
        }
        }
        same(s, m);
        same(src, srcModel);
    }
    same(shared, first);
    return 0;
}
