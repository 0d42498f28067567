// libFuzzer target for UText and UCharIterator.
//
// Invariants checked on any input, read as UTF-8 bytes and as UTF-16 units:
// - a forward walk yields the code points that U8_NEXT / U16_NEXT decode
//   (ill-formed UTF-8 as U+FFFD) at their native indexes, and a backward
//   walk the same in reverse;
// - utext_setNativeIndex at any index lands on the start of the character
//   that holds it, and utext_current32 there is that character;
// - extracting the whole text gives the decoded UTF-16, also in pieces;
// - the UTF-16 providers (array, string, Replaceable, CharacterIterator) agree;
// - a deep clone reads the same as the original, a NUL-terminated open the
//   same as a counted one up to the first NUL;
// - the UTF-8 UCharIterator delivers the same units as the UText, states
//   restore positions, and u_strCompareIter finds both forms equal.

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qel/uchriter.h"
#include "qel/uiter.h"
#include "qel/unistr.h"
#include "qel/ustring.h"
#include "qel/utext.h"
#include "qel/utf.h"

#define CHECK(cond) FUZZ_CHECK(cond)

namespace {

struct Char {
    UChar32 cp;
    int64_t start, limit;
};

void appendUnits(std::vector<UChar> &u, UChar32 c) {
    if (c <= 0xffff) {
        u.push_back((UChar)c);
    } else {
        u.push_back(U16_LEAD(c));
        u.push_back(U16_TRAIL(c));
    }
}

void checkText(UText *ut, const std::vector<Char> &m, int64_t len) {
    std::vector<UChar> units;
    for (const Char &c : m) {
        appendUnits(units, c.cp);
    }
    utext_setNativeIndex(ut, 0);
    for (const Char &c : m) {
        CHECK(utext_getNativeIndex(ut) == c.start);
        CHECK(utext_next32(ut) == c.cp);
    }
    CHECK(utext_next32(ut) == U_SENTINEL);
    CHECK(utext_getNativeIndex(ut) == len);
    for (size_t k = m.size(); k-- > 0;) {
        CHECK(utext_previous32(ut) == m[k].cp);
        CHECK(utext_getNativeIndex(ut) == m[k].start);
    }
    CHECK(utext_previous32(ut) == U_SENTINEL);
    size_t k = 0;
    for (int64_t i = 0; i <= len; ++i) {
        while (k < m.size() && m[k].limit <= i) {
            ++k;
        }
        utext_setNativeIndex(ut, i);
        CHECK(utext_getNativeIndex(ut) == (k < m.size() ? m[k].start : len));
        CHECK(utext_current32(ut) == (k < m.size() ? m[k].cp : U_SENTINEL));
    }
    CHECK(utext_nativeLength(ut) == len);
    std::vector<UChar> out(units.size() + 1);
    UErrorCode ec = U_ZERO_ERROR;
    int32_t n = utext_extract(ut, 0, len, out.data(), (int32_t)out.size(), &ec);
    CHECK(U_SUCCESS(ec) && n == (int32_t)units.size());
    CHECK(std::vector<UChar>(out.begin(), out.begin() + n) == units);
    // In pieces at the character boundaries.
    std::vector<UChar> joined;
    for (size_t j = 0; j < m.size(); j += 3) {
        int64_t limit = j + 3 < m.size() ? m[j + 3].start : len;
        ec = U_ZERO_ERROR;
        n = utext_extract(ut, m[j].start, limit, out.data(), (int32_t)out.size(), &ec);
        CHECK(U_SUCCESS(ec));
        joined.insert(joined.end(), out.begin(), out.begin() + n);
    }
    CHECK(joined == units);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    // ---- as UTF-8
    std::string bytes((const char *)data, size);
    std::vector<Char> m8;
    for (int32_t i = 0; i < (int32_t)size;) {
        int32_t st = i;
        UChar32 c;
        U8_NEXT(data, i, (int32_t)size, c);
        m8.push_back({c < 0 ? 0xfffd : c, st, i});
    }
    UErrorCode ec = U_ZERO_ERROR;
    UText *ut = utext_openUTF8(nullptr, bytes.data(), (int64_t)size, &ec);
    CHECK(U_SUCCESS(ec));
    checkText(ut, m8, (int64_t)size);
    UText *deep = utext_clone(nullptr, ut, TRUE, TRUE, &ec);
    CHECK(U_SUCCESS(ec));
    checkText(deep, m8, (int64_t)size);
    utext_close(deep);
    utext_close(ut);

    // NUL-terminated: the same text up to the first NUL.
    size_t nul = bytes.find('\0');
    size_t prefix = nul == std::string::npos ? size : nul;
    std::vector<Char> mp;
    for (const Char &c : m8) {
        if (c.limit <= (int64_t)prefix) {
            mp.push_back(c);
        }
    }
    ut = utext_openUTF8(nullptr, bytes.c_str(), -1, &ec);
    CHECK(U_SUCCESS(ec));
    checkText(ut, mp, (int64_t)prefix);
    utext_close(ut);

    // The UTF-8 UCharIterator: the same units, states that restore positions.
    std::vector<UChar> units;
    for (const Char &c : m8) {
        appendUnits(units, c.cp);
    }
    UCharIterator it;
    uiter_setUTF8(&it, bytes.data(), (int32_t)size);
    std::vector<uint32_t> states;
    for (UChar u : units) {
        states.push_back(uiter_getState(&it));
        CHECK(it.next(&it) == u);
    }
    CHECK(it.next(&it) == U_SENTINEL);
    CHECK(it.getIndex(&it, UITER_LENGTH) == (int32_t)units.size());
    for (size_t k = units.size(); k-- > 0;) {
        CHECK(it.previous(&it) == units[k]);
    }
    for (size_t k = 0; k < states.size(); k += 1 + k / 8) {
        ec = U_ZERO_ERROR;
        uiter_setState(&it, states[k], &ec);
        CHECK(U_SUCCESS(ec));
        CHECK(it.current(&it) == units[k]);
        CHECK(it.getIndex(&it, UITER_CURRENT) == (int32_t)k);
    }
    UCharIterator other;
    uiter_setString(&other, units.data(), (int32_t)units.size());
    CHECK(u_strCompareIter(&it, &other, TRUE) == 0);
    CHECK(u_strCompareIter(&it, &other, FALSE) == 0);

    // ---- as UTF-16 units
    std::vector<UChar> u16(size / 2);
    for (size_t k = 0; k < u16.size(); ++k) {
        u16[k] = (UChar)(data[2 * k] | (data[2 * k + 1] << 8));
    }
    std::vector<Char> m16;
    for (int32_t i = 0; i < (int32_t)u16.size();) {
        int32_t st = i;
        UChar32 c;
        U16_NEXT(u16.data(), i, (int32_t)u16.size(), c);
        m16.push_back({c, st, i});
    }
    int64_t n16 = (int64_t)u16.size();
    ut = utext_openUChars(nullptr, u16.data(), n16, &ec);
    CHECK(U_SUCCESS(ec));
    checkText(ut, m16, n16);
    utext_close(ut);
    // The same units through the string, Replaceable and CharacterIterator
    // providers, whose chunks (whole string, 10 units, 16 units) split the
    // text differently.
    qel::UnicodeString str(u16.data(), (int32_t)u16.size());
    ut = utext_openConstUnicodeString(nullptr, &str, &ec);
    CHECK(U_SUCCESS(ec));
    checkText(ut, m16, n16);
    utext_close(ut);
    ut = utext_openReplaceable(nullptr, &str, &ec);
    CHECK(U_SUCCESS(ec));
    checkText(ut, m16, n16);
    utext_close(ut);
    qel::UCharCharacterIterator ci(u16.data(), (int32_t)u16.size());
    ut = utext_openCharacterIterator(nullptr, &ci, &ec);
    CHECK(U_SUCCESS(ec));
    checkText(ut, m16, n16);
    utext_close(ut);
    return 0;
}
