// Case properties under arbitrary text, locales and code points:
// - the full mappings of every character of a text, read through a context
//   iterator over an exact-size copy of it, in a locale drawn from the case
//   languages (and their spellings with regions, keywords, codesets) or
//   from raw bytes: every result is "no change", a code point, or a string
//   of at most the longest mapping inside the constant data;
// - language rules change only the characters they are about: Turkish/Azeri
//   the I's and U+0307, Lithuanian the I's, J, I with ogonek and U+0307;
//   in the root locale only capital sigma depends on the context;
// - the case locale cache gives what parsing gives;
// - simple and full foldings are idempotent, the simple mappings of a
//   character are case-equivalent to it, and every code point of a closure
//   has the same full folding and has the character in its own closure.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "props/ucase.h"
#include "qel/uchar.h"

namespace {

using qelfuzz::Input;

const UChar32 kAlphabet[] = {0x49, 0x69, 0x130, 0x131, 0x4a, 0x6a, 0x12e, 0x12f, 0xcc, 0xcd, 0x128,
                             0x3a3, 0x391, 0x3c3, 0x307, 0x301, 0x300, 0x323, 0x345, 0x27, 0x2e,
                             0x20, 0x61, 0xdf, 0x1c5, 0xfb00, 0x10400, 0x1e9e, 0x212a, 0x2b0, 0x1f80};

const char *const kLocales[] = {"", "tr", "tr_TR", "az", "aze@x=y", "lt", "LIT.UTF-8", "nl", "tur-TR",
                                "en", "trx", "t", "@tr", "lt_LT@collation=standard", "el"};

UChar32 codePoint(Input &in) {
    uint8_t b = in.byte();
    if (b < 200) return kAlphabet[b % (sizeof kAlphabet / sizeof kAlphabet[0])];
    if (b < 250) return (UChar32)(in.u32() % 0x110000);
    return (UChar32)in.u32();  // anything, out of range too
}

struct Text {
    const UChar32 *text;
    int32_t length, index, pos, dir;
};

UChar32 next(void *context, int8_t dir) {
    Text *t = static_cast<Text *>(context);
    FUZZ_CHECK(dir >= -1 && dir <= 1);
    if (dir != 0) {
        t->dir = dir;
        t->pos = t->index + dir;
    }
    FUZZ_CHECK(t->dir != 0);  // 0 only continues a started direction
    if (t->pos < 0 || t->pos >= t->length) return -1;
    UChar32 c = t->text[t->pos];
    t->pos += t->dir;
    return c;
}

// A mapping result as a string; checks its form.
std::u32string asString(const UCaseProps *csp, int32_t r, const UChar *s, UChar32 c) {
    if (r < 0) {
        FUZZ_CHECK(~r == c);
        return std::u32string(1, (char32_t)c);
    }
    if (r <= UCASE_MAX_STRING_LENGTH) {
        FUZZ_CHECK(r <= csp->indexes[15]);
        std::u32string out;
        for (int32_t i = 0; i < r;) {
            UChar32 d;
            U16_NEXT(s, i, r, d);
            FUZZ_CHECK(!U_IS_SURROGATE(d));
            out += (char32_t)d;
        }
        return out;
    }
    FUZZ_CHECK(r <= 0x10ffff && r != c);
    return std::u32string(1, (char32_t)r);
}

typedef int32_t FullMapping(const UCaseProps *, UChar32, UCaseContextIterator *, void *, const UChar **,
                             const char *, int32_t *);

std::u32string fold(const UCaseProps *csp, UChar32 c) {
    const UChar *s = nullptr;
    return asString(csp, ucase_toFullFolding(csp, c, &s, U_FOLD_CASE_DEFAULT), s, c);
}

struct Collector {
    std::set<UChar32> codePoints;
    USetAdder adder;
    Collector() : adder() {
        adder.set = reinterpret_cast<USet *>(this);
        adder.add = [](USet *set, UChar32 c) { reinterpret_cast<Collector *>(set)->codePoints.insert(c); };
        adder.addString = [](USet *, const UChar *s, int32_t length) {
            FUZZ_CHECK(s != nullptr && length > 1 && length <= UCASE_MAX_STRING_LENGTH);
        };
    }
};

bool isTurkicI(UChar32 c) { return c == 0x49 || c == 0x69 || c == 0x130 || c == 0x131; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    UErrorCode status = U_ZERO_ERROR;
    const UCaseProps *csp = ucase_getSingleton(&status);
    FUZZ_CHECK(csp != nullptr);

    // The locale: a known spelling, or up to 7 raw bytes.
    std::string locale;
    uint8_t pick = in.byte();
    if (pick < 200) {
        locale = kLocales[pick % (sizeof kLocales / sizeof kLocales[0])];
    } else {
        for (uint32_t n = in.below(8); n > 0; --n) {
            char ch = (char)in.byte();
            if (ch == 0) break;
            locale += ch;
        }
    }
    int32_t parsed = ucase_getCaseLocale(locale.c_str(), nullptr);
    FUZZ_CHECK(parsed >= UCASE_LOC_ROOT && parsed <= UCASE_LOC_DUTCH);
    int32_t cache = 0;
    FUZZ_CHECK(ucase_getCaseLocale(locale.c_str(), &cache) == parsed && cache == parsed);

    std::vector<UChar32> text;
    for (uint32_t n = 1 + in.below(24); n > 0 && !in.empty(); --n) text.push_back(codePoint(in));
    if (text.empty()) text.push_back(0x3a3);
    // Exact-size copy: an iterator read past either end is an ASan report.
    qelfuzz::ExactCopy copy(text.data(), text.size() * sizeof(UChar32));
    const UChar32 *t = reinterpret_cast<const UChar32 *>(copy.data());
    const int32_t length = (int32_t)text.size();

    FullMapping *const mappings[] = {ucase_toFullLower, ucase_toFullUpper, ucase_toFullTitle};
    for (int32_t i = 0; i < length; ++i) {
        UChar32 c = t[i];
        bool inRange = c >= 0 && c <= 0x10ffff;
        if (!inRange) {
            // Not a code point: no case at all.
            FUZZ_CHECK(u_tolower(c) == c && u_toupper(c) == c && u_totitle(c) == c && u_foldCase(c, 0) == c);
            FUZZ_CHECK(ucase_getTypeOrIgnorable(csp, c) == 0 && !ucase_hasBinaryProperty(c, UCHAR_CASED));
            continue;
        }
        for (FullMapping *fn : mappings) {
            const UChar *s = nullptr;
            Text ctx = {t, length, i, 0, 0};
            int32_t localeCache = 0;
            std::u32string inLocale = asString(csp, fn(csp, c, next, &ctx, &s, locale.c_str(), &localeCache), s, c);
            FUZZ_CHECK(localeCache == UCASE_LOC_UNKNOWN || localeCache == parsed);
            Text rootCtx = {t, length, i, 0, 0};
            std::u32string root = asString(csp, fn(csp, c, next, &rootCtx, &s, "", nullptr), s, c);
            std::u32string plain = asString(csp, fn(csp, c, nullptr, nullptr, &s, "", nullptr), s, c);
            if (c != 0x3a3) FUZZ_CHECK(root == plain);
            if (parsed == UCASE_LOC_TURKISH && !(isTurkicI(c) || c == 0x307)) FUZZ_CHECK(inLocale == root);
            if (parsed == UCASE_LOC_LITHUANIAN &&
                !(c == 0x49 || c == 0x4a || c == 0x12e || c == 0xcc || c == 0xcd || c == 0x128 || c == 0x307))
                FUZZ_CHECK(inLocale == root);
            if (parsed == UCASE_LOC_ROOT || parsed == UCASE_LOC_DUTCH) FUZZ_CHECK(inLocale == root);
        }

        // Foldings are idempotent.
        FUZZ_CHECK(u_foldCase(u_foldCase(c, 0), 0) == u_foldCase(c, 0));
        std::u32string f = fold(csp, c);
        for (char32_t d : f) FUZZ_CHECK(fold(csp, (UChar32)d) == std::u32string(1, d));
        // Simple mappings stay in the case class.
        if (!isTurkicI(c)) {
            for (UChar32 m : {u_tolower(c), u_toupper(c), u_totitle(c)})
                if (!isTurkicI(m)) FUZZ_CHECK(fold(csp, m) == f);
        }
        // Closures are case classes: same folding, and symmetric.
        Collector closure;
        ucase_addCaseClosure(csp, c, &closure.adder);
        if (!isTurkicI(c)) {
            for (UChar32 d : closure.codePoints) {
                FUZZ_CHECK(d != c && fold(csp, d) == f);
                Collector back;
                ucase_addCaseClosure(csp, d, &back.adder);
                FUZZ_CHECK(back.codePoints.count(c) == 1);
            }
        }
    }
    return 0;
}
