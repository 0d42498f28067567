// Case properties: the language and context rules of the full mappings,
// case locales, closures, the argument handling, and the generated tables'
// stated sizes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "props/ucase.h"
#include "props/ucase_props_layout.h"
#include "qel/uchar.h"

// The tables themselves, with internal linkage: this is the one other place
// that reads them directly.
#include "props/generated/ucase_props_data.h"

namespace {

namespace L = ucase_layout;

// Takes the array by reference, so the element count comes from its type and a pointer doesn't
// compile. The signed result matches the type of the lengths in the index table.
template <typename T, size_t N>
constexpr int32_t lengthOf(const T (&)[N]) {
    return static_cast<int32_t>(N);
}

// Checked at compile time, since the tests below index this array with the IX_ constants.
static_assert(lengthOf(ucase_props_indexes) == L::IX_TOP, "indexes size");

// The error code isn't checked here; SingletonAndArguments asserts that the pointer is not null.
const UCaseProps *props() {
    UErrorCode e = U_ZERO_ERROR;
    return ucase_getSingleton(&e);
}

// A context iterator over UTF-32 text, the character being mapped at index.
struct Text {
    // Owns its text, unlike a borrowed view, so a literal can be passed to map directly. The
    // defaults of pos and dir let the braced form give only the text and the index.
    std::u32string text;
    int index, pos = 0, dir = 0;
};

// A nonzero dir starts beside index, zero goes on in the same direction. For I, U+0323, U+0307
// with index 2, the calls -1, 0, 0 give 0x323, 0x49 and -1.
UChar32 iterate(void *context, int8_t dir) {
    Text *t = static_cast<Text *>(context);
    if (dir != 0) {
        t->dir = dir;
        t->pos = t->index + dir;
    }
    if (t->pos < 0 || t->pos >= static_cast<int>(t->text.size())) return -1;
    UChar32 c = static_cast<UChar32>(t->text[static_cast<size_t>(t->pos)]);
    t->pos += t->dir;
    return c;
}

std::u16string result(int32_t r, const UChar *s, UChar32 c) {
    std::u16string out;
    // An unchanged result is the complement of the code point, so ~0x61 becomes 0x61 again. The
    // length test is tied to the else branch, so a small code point recovered this way isn't
    // mistaken for a string length.
    if (r < 0) r = ~r;
    else if (r <= UCASE_MAX_STRING_LENGTH) return std::u16string(reinterpret_cast<const char16_t *>(s), r);
    if (r <= 0xffff) {
        out += static_cast<char16_t>(r);
    } else {
        // For 0x10428 the shift gives 0x41, so the lead unit is 0xd801, and the low ten bits 0x28
        // make the trail unit 0xdc28.
        out += static_cast<char16_t>(0xd7c0 + (r >> 10));
        out += static_cast<char16_t>(0xdc00 | (r & 0x3ff));
    }
    (void)c;
    // c takes no part in the result: the unchanged case is decoded from r alone, so a wrong
    // complement shows up as a wrong string.
    return out;
}

typedef int32_t FullMapping(const UCaseProps *, UChar32, UCaseContextIterator *, void *, const UChar **,
                             const char *, int32_t *);

// Maps text[index] in the given locale.
std::u16string map(FullMapping *fn, const std::u32string &text, int index, const char *locale) {
    // Each call gets its own position and an empty cache, so no state passes from one table row to
    // the next. The cache matters most, because a filled one would override the locale.
    Text t{text, index};
    const UChar *s = nullptr;
    int32_t cache = 0;
    int32_t r = fn(props(), static_cast<UChar32>(text[static_cast<size_t>(index)]), iterate, &t, &s, locale, &cache);
    return result(r, s, static_cast<UChar32>(text[static_cast<size_t>(index)]));
}

TEST(CaseProps, DocumentedSimpleMappings) {
    EXPECT_EQ(u_tolower(0x41), 0x61);
    // U+01C4, U+01C5 and U+01C6 are the upper, title and lower forms of one digraph, so title and
    // upper mappings differ here.
    EXPECT_EQ(u_toupper(0x1c5), 0x1c4);
    EXPECT_EQ(u_totitle(0x1c6), 0x1c5);
    EXPECT_EQ(u_toupper(0x345), 0x399);
    EXPECT_EQ(u_foldCase(0x49, U_FOLD_CASE_DEFAULT), 0x69);
    EXPECT_EQ(u_foldCase(0x49, U_FOLD_CASE_EXCLUDE_SPECIAL_I), 0x131);
    // The simple default folding leaves U+0130 alone because its default folding exists only as a
    // string; only the Turkic option gives it a single code point.
    EXPECT_EQ(u_foldCase(0x130, U_FOLD_CASE_DEFAULT), 0x130);
    EXPECT_EQ(u_foldCase(0x130, U_FOLD_CASE_EXCLUDE_SPECIAL_I), 0x69);
    EXPECT_EQ(u_foldCase(0x49, 0x100), 0x69);  // only the low 8 bits select the Turkic folding
    EXPECT_EQ(u_tolower(0x10400), 0x10428);    // Deseret, a supplementary pair
    EXPECT_EQ(u_toupper(0x10428), 0x10400);
    // The simple folding must be one code point, so it gives U+00DF, where the full folding gives
    // "ss".
    EXPECT_EQ(u_foldCase(0x1e9e, 0), 0xdf);
    EXPECT_EQ(u_tolower(0x212a), 0x6b);  // KELVIN SIGN
    EXPECT_TRUE(u_isULowercase(0x2b0));  // Other_Lowercase, not Ll
    // u_islower looks at the general category, which is Lm for this modifier letter, while the
    // line above asks for the Lowercase property.
    EXPECT_FALSE(u_islower(0x2b0));
    // A Roman numeral: its category is a number, not a letter, and yet it has the Uppercase
    // property.
    EXPECT_TRUE(u_isUUppercase(0x2160));
}

TEST(CaseProps, DocumentedFullMappings) {
    const UCaseProps *p = props();
    const UChar *s = nullptr;
    // The lengths are asserted, not just expected, because the next line reads two units from s
    // and must not run when the call returned something else. s is reused, so each string is read
    // before the next call.
    ASSERT_EQ(ucase_toFullFolding(p, 0xdf, &s, U_FOLD_CASE_DEFAULT), 2);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(s), 2), u"ss");
    ASSERT_EQ(ucase_toFullFolding(p, 0x130, &s, U_FOLD_CASE_DEFAULT), 2);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(s), 2), u"i\u0307");
    // With the Turkic option the result is a single code point, returned as the value itself and
    // not through s.
    EXPECT_EQ(ucase_toFullFolding(p, 0x130, &s, U_FOLD_CASE_EXCLUDE_SPECIAL_I), 0x69);
    // No change is reported as the complement of the input, which is negative for every code
    // point, 0 included.
    EXPECT_EQ(ucase_toFullFolding(p, 0x61, &s, 0), ~0x61);
    EXPECT_EQ(ucase_toFullLower(p, 0x3a3, nullptr, nullptr, &s, "", nullptr), 0x3c3);
    ASSERT_EQ(ucase_toFullUpper(p, 0x1f80, nullptr, nullptr, &s, "", nullptr), 2);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(s), 2), u"\u1f08\u0399");
    // The same letter has a one-character title form but an uppercase of two, so the two mappings
    // differ in length as well as in value.
    EXPECT_EQ(ucase_toFullTitle(p, 0x1f80, nullptr, nullptr, &s, "", nullptr), 0x1f88);
    ASSERT_EQ(ucase_toFullTitle(p, 0xfb00, nullptr, nullptr, &s, "", nullptr), 2);
    // Only the first letter of the ligature is capitalized in title case.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(s), 2), u"Ff");
}

// Unicode 5.2 Table 3-14 and the language lines of SpecialCasing.txt, in
// texts that show where each condition holds and where it stops.
TEST(CaseProps, ContextAndLanguageRules) {
    struct Case {
        const char *what;
        FullMapping *fn;
        const char *locale;
        std::u32string text;
        // The index counts code points, as the text is UTF-32. Only the character at this index is
        // mapped and the others serve as context, so a removed character is expected as an empty
        // string.
        int index;
        std::u16string expected;
    } cases[] = {
        // Final_Sigma: cased letter before (skipping Case_Ignorable), none after
        {"final sigma", ucase_toFullLower, "", U"\u0391\u03a3", 1, u"\u03c2"},
        {"sigma before a letter", ucase_toFullLower, "", U"\u03a3\u0391", 0, u"\u03c3"},
        {"sigma alone", ucase_toFullLower, "", U"\u03a3", 0, u"\u03c3"},
        {"sigma after a mark and an apostrophe", ucase_toFullLower, "", U"\u0391\u0301'\u03a3", 3, u"\u03c2"},
        {"sigma before an ignorable then a letter", ucase_toFullLower, "", U"\u0391\u03a3.\u0391", 1, u"\u03c3"},
        {"sigma before an ignorable then a space", ucase_toFullLower, "", U"\u0391\u03a3. ", 1, u"\u03c2"},
        {"sigma after a digit", ucase_toFullLower, "", U"1\u03a3", 1, u"\u03c3"},
        {"sigma after ypogegrammeni (cased but ignorable)", ucase_toFullLower, "", U"\u0345\u03a3", 1, u"\u03c3"},
        {"final sigma in Turkish too", ucase_toFullLower, "tr", U"\u0391\u03a3", 1, u"\u03c2"},
        // Turkish and Azeri
        {"tr I", ucase_toFullLower, "tr", U"I", 0, u"\u0131"},
        {"tr I before a dot", ucase_toFullLower, "tr", U"I\u0307", 0, u"i"},
        {"tr the dot after I", ucase_toFullLower, "tr", U"I\u0307", 1, u""},
        {"tr the dot after I and a below mark", ucase_toFullLower, "tr", U"I\u0323\u0307", 2, u""},
        {"tr the dot after I and an above mark", ucase_toFullLower, "tr", U"I\u0301\u0307", 2, u"\u0307"},
        {"tr I before a below mark and a dot", ucase_toFullLower, "tr", U"I\u0323\u0307", 0, u"i"},
        {"tr I before an above mark and a dot", ucase_toFullLower, "tr", U"I\u0301\u0307", 0, u"\u0131"},
        {"tr dotted I", ucase_toFullLower, "tr_TR", U"\u0130", 0, u"i"},
        {"tr i upper", ucase_toFullUpper, "tr", U"i", 0, u"\u0130"},
        {"tr i title", ucase_toFullTitle, "tr", U"i", 0, u"\u0130"},
        {"az i upper", ucase_toFullUpper, "az", U"i", 0, u"\u0130"},
        {"aze I", ucase_toFullLower, "aze_AZ", U"I", 0, u"\u0131"},
        {"root dotted I", ucase_toFullLower, "", U"\u0130", 0, u"i\u0307"},
        {"root I before a dot", ucase_toFullLower, "en", U"I\u0307", 0, u"i"},
        {"root dot after I", ucase_toFullLower, "en", U"I\u0307", 1, u"\u0307"},
        {"trx is not Turkish", ucase_toFullLower, "trx", U"I", 0, u"i"},
        // Lithuanian
        {"lt I before an accent above", ucase_toFullLower, "lt", U"I\u0301", 0, u"i\u0307"},
        {"lt J before a below mark then above", ucase_toFullLower, "lt", U"J\u0323\u0301", 0, u"j\u0307"},
        {"lt I with ogonek before an accent", ucase_toFullLower, "lt", U"\u012e\u0300", 0, u"\u012f\u0307"},
        {"lt I alone", ucase_toFullLower, "lt", U"I", 0, u"i"},
        {"lt I before a letter and an accent", ucase_toFullLower, "lt", U"Ia\u0301", 0, u"i"},
        {"lt I with grave", ucase_toFullLower, "lt", U"\u00cc", 0, u"i\u0307\u0300"},
        {"lt I with acute", ucase_toFullLower, "lit", U"\u00cd", 0, u"i\u0307\u0301"},
        {"lt I with tilde", ucase_toFullLower, "LT", U"\u0128", 0, u"i\u0307\u0303"},
        {"lt dot after i removed in upper", ucase_toFullUpper, "lt", U"i\u0307", 1, u""},
        {"lt dot after j and a below mark removed in title", ucase_toFullTitle, "lt", U"j\u0323\u0307", 2, u""},
        {"lt dot after a kept", ucase_toFullUpper, "lt", U"a\u0307", 1, u"\u0307"},
        {"lt dot after i and an above mark kept", ucase_toFullUpper, "lt", U"i\u0301\u0307", 2, u"\u0307"},
        {"root dot after i kept", ucase_toFullUpper, "", U"i\u0307", 1, u"\u0307"},
        {"root I with grave", ucase_toFullLower, "", U"\u00cc", 0, u"\u00ec"},
        {"Dutch has no rule here", ucase_toFullLower, "nl", U"I", 0, u"i"},
    };
    // Rows come in pairs where possible, the condition holding in one and failing in the other, so
    // k.what is needed to tell them apart in a failure.
    for (const Case &k : cases) EXPECT_EQ(map(k.fn, k.text, k.index, k.locale), k.expected) << k.what;
}

TEST(CaseProps, ContextRulesWithoutIterator) {
    const UCaseProps *p = props();
    const UChar *s = nullptr;
    // No context: no condition that needs one holds, except the negative one.
    EXPECT_EQ(ucase_toFullLower(p, 0x3a3, nullptr, nullptr, &s, "el", nullptr), 0x3c3);
    EXPECT_EQ(ucase_toFullLower(p, 0x49, nullptr, nullptr, &s, "tr", nullptr), 0x131);
    // Removing the dot needs a preceding I, which can't be found without context, so the dot is
    // reported as unchanged.
    EXPECT_EQ(ucase_toFullLower(p, 0x307, nullptr, nullptr, &s, "tr", nullptr), ~0x307);
    // The extra dot in Lithuanian needs an accent above after the letter; with none visible, the
    // plain lowercase is returned.
    EXPECT_EQ(ucase_toFullLower(p, 0x49, nullptr, nullptr, &s, "lt", nullptr), 0x69);
    EXPECT_EQ(ucase_toFullUpper(p, 0x307, nullptr, nullptr, &s, "lt", nullptr), ~0x307);
}

TEST(CaseProps, CaseLocale) {
    struct Case {
        const char *locale;
        int32_t expected;
    } cases[] = {
        {"tr", UCASE_LOC_TURKISH}, {"tr_TR", UCASE_LOC_TURKISH}, {"tr-TR", UCASE_LOC_TURKISH},
        {"TUR", UCASE_LOC_TURKISH}, {"az", UCASE_LOC_TURKISH}, {"aze_Latn", UCASE_LOC_TURKISH},
        {"lt", UCASE_LOC_LITHUANIAN}, {"LIT", UCASE_LOC_LITHUANIAN}, {"nl_NL", UCASE_LOC_DUTCH},
        {"nld", UCASE_LOC_DUTCH},
        // The language also ends at the keywords and at a POSIX codeset.
        {"tr@collation=standard", UCASE_LOC_TURKISH}, {"tr_TR.UTF-8", UCASE_LOC_TURKISH},
        {"tr.UTF-8", UCASE_LOC_TURKISH}, {"lt@x=y", UCASE_LOC_LITHUANIAN}, {"az.ISO8859-9", UCASE_LOC_TURKISH},
        {"trx", UCASE_LOC_ROOT}, {"turk", UCASE_LOC_ROOT}, {"t", UCASE_LOC_ROOT}, {"", UCASE_LOC_ROOT},
        {"lu", UCASE_LOC_ROOT}, {"en_TR", UCASE_LOC_ROOT}, {"@tr", UCASE_LOC_ROOT}, {"xtr", UCASE_LOC_ROOT},
        {"root", UCASE_LOC_ROOT}, {nullptr, UCASE_LOC_ROOT},
    };
    for (const Case &k : cases) {
        // Zero means that the locale hasn't been looked up yet, so each row starts from it.
        int32_t cache = 0;
        // The null locale is replaced in the message because streaming a null character pointer is
        // undefined.
        EXPECT_EQ(ucase_getCaseLocale(k.locale, &cache), k.expected) << (k.locale ? k.locale : "null");
        // The result is stored for root as well as for the special languages, and the next line
        // shows that the cache is optional.
        EXPECT_EQ(cache, k.expected);
        EXPECT_EQ(ucase_getCaseLocale(k.locale, nullptr), k.expected);
    }
    // A filled cache is returned without looking at the locale.
    int32_t cache = UCASE_LOC_LITHUANIAN;
    // A caller must therefore keep one cache per locale, and reset it to 0 before using another
    // locale.
    EXPECT_EQ(ucase_getCaseLocale("tr", &cache), UCASE_LOC_LITHUANIAN);
    // "tr@collation=standard" gets Turkish casing in the full mappings.
    EXPECT_EQ(map(ucase_toFullUpper, U"i", 0, "tr@collation=standard"), u"\u0130");
}

struct Collector {
    std::set<UChar32> codePoints;
    std::set<std::u16string> strings;
    USetAdder adder;

    Collector() : adder() {
        // The callbacks get only this opaque pointer and turn it back into the collector, so the
        // object has to stay where it was constructed while its adder is in use.
        adder.set = reinterpret_cast<USet *>(this);
        adder.add = [](USet *set, UChar32 c) { reinterpret_cast<Collector *>(set)->codePoints.insert(c); };
        // Copies the units because the set keeps them beyond the callback.
        adder.addString = [](USet *set, const UChar *s, int32_t length) {
            reinterpret_cast<Collector *>(set)->strings.insert(
                std::u16string(reinterpret_cast<const char16_t *>(s), static_cast<size_t>(length)));
        };
    }
};

TEST(CaseProps, Closure) {
    const UCaseProps *p = props();
    struct Case {
        UChar32 c;
        std::set<UChar32> codePoints;
        std::set<std::u16string> strings;
    } cases[] = {
        {0x49, {0x69}, {}},
        {0x69, {0x49}, {}},
        {0x130, {}, {u"i\u0307"}},
        {0x131, {}, {}},
        {0x6b, {0x4b, 0x212a}, {}},         // k: K and KELVIN SIGN
        {0x212a, {0x4b, 0x6b}, {}},
        {0x73, {0x53, 0x17f}, {}},          // s: S and long s
        {0xdf, {0x1e9e}, {u"ss"}},
        {0x1e9e, {0xdf}, {u"ss"}},
        {0x3b9, {0x399, 0x345, 0x1fbe}, {}},  // iota and its three case forms
        {0x1c5, {0x1c4, 0x1c6}, {}},        // Dz digraph, title form
        {0xfb05, {0xfb06}, {u"st"}},         // two ligatures with one folding
        {0x390, {0x1fd3}, {u"\u03b9\u0308\u0301"}},
        {0x10400, {0x10428}, {}},
        {0x41, {0x61}, {}},
        {0x31, {}, {}},
        {-1, {}, {}},
        {0x110000, {}, {}},
    };
    for (const Case &k : cases) {
        // A new collector for each row, since closures only add to what is already there.
        Collector got;
        ucase_addCaseClosure(p, k.c, &got.adder);
        EXPECT_EQ(got.codePoints, k.codePoints) << std::hex << k.c;
        EXPECT_EQ(got.strings, k.strings) << std::hex << k.c;
    }
}

TEST(CaseProps, StringClosure) {
    const UCaseProps *p = props();
    struct Case {
        std::u16string s;
        // The marker is -2 because -1 and 0 are themselves lengths under test.
        int32_t length;  // -2: the string's length
        bool found;
        std::set<UChar32> codePoints;
    } cases[] = {
        {u"ss", -2, true, {0xdf, 0x1e9e}},
        {u"i\u0307", -2, true, {0x130}},
        {u"st", -2, true, {0xfb05, 0xfb06}},
        {u"\u03b9\u0308\u0301", -2, true, {0x390, 0x1fd3}},
        {u"ffi", -2, true, {0xfb03}},
        {u"ff", -2, true, {0xfb00}},
        {u"s", -2, false, {}},      // one unit: never
        {u"ss", 1, false, {}},
        {u"ss", 0, false, {}},
        {u"ss", -1, false, {}},
        {u"sss", -2, false, {}},    // an extension of a folding
        {u"ssss", -2, false, {}},   // longer than any folding
        {u"SS", -2, false, {}},     // not a folding
        {u"a", -2, false, {}},
        {u"\u0000s", -2, false, {}},
        {u"zz", -2, false, {}},     // after the last row
        {u"\u0002\u0001", -2, false, {}},  // before the first
    };
    for (const Case &k : cases) {
        Collector got;
        // Rows with an explicit length pass it unchanged, so "ss" with length 1 is looked up as a
        // single unit and must not be found, even though the whole string is a folding.
        int32_t length = k.length == -2 ? static_cast<int32_t>(k.s.size()) : k.length;
        EXPECT_EQ(ucase_addStringCaseClosure(p, reinterpret_cast<const UChar *>(k.s.data()), length, &got.adder) != 0,
                  k.found)
            << k.s.size();
        // Rows that are not found expect an empty set, so a failed lookup must not add code
        // points.
        EXPECT_EQ(got.codePoints, k.codePoints);
    }
    Collector got;
    // A null string is refused even with a length that would otherwise be acceptable.
    EXPECT_FALSE(ucase_addStringCaseClosure(p, nullptr, 2, &got.adder));
    // "ss" also brings the closures of U+00DF and U+1E9E: their folding "ss".
    ucase_addStringCaseClosure(p, reinterpret_cast<const UChar *>(u"ss"), 2, &got.adder);
    // Both code points contribute the same string and the set keeps it once. The collector is the
    // one from the refused call above, which added nothing.
    EXPECT_EQ(got.strings, std::set<std::u16string>{u"ss"});
}

TEST(CaseProps, TypesDotsAndIgnorables) {
    const UCaseProps *p = props();
    EXPECT_EQ(ucase_getType(p, 0x61), UCASE_LOWER);
    EXPECT_EQ(ucase_getType(p, 0x41), UCASE_UPPER);
    EXPECT_EQ(ucase_getType(p, 0x1c5), UCASE_TITLE);
    EXPECT_EQ(ucase_getType(p, 0x31), UCASE_NONE);
    // The value 4 is a separate bit beside the case type, so a character can be cased and
    // ignorable at once. The sigma rule needs this: U+0345 before a sigma is skipped and doesn't
    // count as the cased letter.
    EXPECT_EQ(ucase_getTypeOrIgnorable(p, 0x345), UCASE_LOWER | 4);  // cased and ignorable
    EXPECT_EQ(ucase_getTypeOrIgnorable(p, 0x2b0), UCASE_LOWER | 4);
    EXPECT_EQ(ucase_getTypeOrIgnorable(p, 0x27), 4);  // apostrophe (MidNumLet)
    EXPECT_EQ(ucase_getTypeOrIgnorable(p, 0x3a), 4);  // colon (MidLetter)
    EXPECT_EQ(ucase_getTypeOrIgnorable(p, 0x20), 0);
    // Out of range input gives 0, the same answer as a character that is neither cased nor
    // ignorable.
    EXPECT_EQ(ucase_getTypeOrIgnorable(p, -1), 0);
    EXPECT_TRUE(ucase_isSoftDotted(p, 0x69));
    EXPECT_TRUE(ucase_isSoftDotted(p, 0x6a));
    EXPECT_TRUE(ucase_isSoftDotted(p, 0x456));  // Cyrillic i
    // The dotless i has no dot to lose under an accent.
    EXPECT_FALSE(ucase_isSoftDotted(p, 0x131));
    EXPECT_TRUE(ucase_isCaseSensitive(p, 0x41));
    EXPECT_TRUE(ucase_isCaseSensitive(p, 0x2bc));  // inside the folding of U+0149
    // U+0307 is case-sensitive because it occurs in the full folding of U+0130.
    EXPECT_TRUE(ucase_isCaseSensitive(p, 0x307));
    EXPECT_FALSE(ucase_isCaseSensitive(p, 0x31));
}

TEST(CaseProps, SingletonAndArguments) {
    UErrorCode e = U_ILLEGAL_ARGUMENT_ERROR;
    // An error already set on entry makes the call return null, and a null error pointer does the
    // same on the next line.
    EXPECT_EQ(ucase_getSingleton(&e), nullptr);
    EXPECT_EQ(ucase_getSingleton(nullptr), nullptr);
    const UCaseProps *p = props();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mem, nullptr);
    EXPECT_EQ(p->formatVersion[0], 2);
    EXPECT_EQ(p->formatVersion[1], 1);
    // The cast is needed only because the close function takes a non-const pointer; the mapping
    // below is read afterwards to show that the data is still usable.
    ucase_close(const_cast<UCaseProps *>(p));  // the built-in object is never freed
    ucase_close(nullptr);
    EXPECT_EQ(u_tolower(0x41), 0x61);

    // Property starts: every change of any case property is a start.
    std::set<UChar32> starts;
    // Only set and add are filled in and the other callbacks stay null, so the starts must arrive
    // one by one through add.
    USetAdder sa = {};
    sa.set = reinterpret_cast<USet *>(&starts);
    sa.add = [](USet *set, UChar32 c) { reinterpret_cast<std::set<UChar32> *>(set)->insert(c); };
    e = U_ZERO_ERROR;
    ucase_addPropertyStarts(p, &sa, &e);
    EXPECT_TRUE(U_SUCCESS(e));
    // The starts mark where a run of equal properties begins: 0x41 opens the capital letters, 0x5b
    // is the first character after Z, and 0x61 opens the small letters.
    EXPECT_TRUE(starts.count(0) && starts.count(0x41) && starts.count(0x5b) && starts.count(0x61));
    // Begins at 1 because each code point is compared with the one before it.
    for (UChar32 c = 1; c <= 0x10ffff; ++c) {
        // Compares the distance to the lowercase form, not the form itself. A and B map to
        // different letters, but both are 0x20 away, so B needs no start of its own; at 0x5b the
        // distance drops to 0.
        bool changes = ucase_tolower(p, c) - c != ucase_tolower(p, c - 1) - (c - 1) ||
                       ucase_getTypeOrIgnorable(p, c) != ucase_getTypeOrIgnorable(p, c - 1) ||
                       ucase_isCaseSensitive(p, c) != ucase_isCaseSensitive(p, c - 1);
        // Only a missing start is a failure; additional starts are allowed, as they merely split a
        // run.
        if (changes && !starts.count(c)) {
            ADD_FAILURE() << std::hex << "no start at U+" << c;
            break;
        }
    }
    size_t before = starts.size();
    e = U_MEMORY_ALLOCATION_ERROR;
    ucase_addPropertyStarts(p, &sa, &e);
    EXPECT_EQ(starts.size(), before);
    ucase_addPropertyStarts(p, &sa, nullptr);
    // The code is reset before each call, because a failure left from the previous one would make
    // the check of the new error meaningless.
    e = U_ZERO_ERROR;
    ucase_addPropertyStarts(nullptr, &sa, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    ucase_addPropertyStarts(p, nullptr, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(CasePropsData, StatedSizesAgreeWithTheArrays) {
    UVersionInfo v;
    u_getUnicodeVersion(v);
    // The case tables must come from the same Unicode version that the library reports; the first
    // two numbers are compared.
    EXPECT_EQ(ucase_props_unicodeVersion[0], v[0]);
    EXPECT_EQ(ucase_props_unicodeVersion[1], v[1]);
    EXPECT_EQ(ucase_props_indexes[L::IX_INDEX_TOP], L::IX_TOP);
    EXPECT_EQ(ucase_props_indexes[L::IX_EXC_LENGTH], lengthOf(ucase_props_exceptions));
    EXPECT_EQ(ucase_props_indexes[L::IX_UNFOLD_LENGTH], lengthOf(ucase_props_unfold));
    // Both counts are in 16-bit units and the stored size is in bytes, hence the factor 2.
    EXPECT_EQ(ucase_props_indexes[L::IX_TRIE_SIZE],
              (ucase_props_trie.indexCount + ucase_props_trie.valueCount) * 2);
    // The total in bytes: four for each index, the trie size, which is in bytes already, and two
    // for each unit of the exceptions and unfold tables.
    EXPECT_EQ(ucase_props_indexes[L::IX_LENGTH],
              L::IX_TOP * 4 + ucase_props_indexes[L::IX_TRIE_SIZE] + lengthOf(ucase_props_exceptions) * 2 +
                  lengthOf(ucase_props_unfold) * 2);
    // The longest full mapping has three units, such as the folding of U+0390, and this agrees
    // with the string width of the unfold table below.
    EXPECT_EQ(ucase_props_indexes[L::IX_MAX_FULL_LENGTH], 3);
    // The unfold table: its header row, its rows in binary order of strings.
    const uint16_t *u = ucase_props_unfold;
    int32_t rows = u[L::UNFOLD_ROWS], width = u[L::UNFOLD_ROW_WIDTH], stringWidth = u[L::UNFOLD_STRING_WIDTH];
    EXPECT_EQ(rows, 73);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(stringWidth, 3);
    // The header takes up a whole row, so the table has 73 + 1 rows of 5 units, 370 in all.
    EXPECT_EQ((rows + 1) * width, lengthOf(ucase_props_unfold));
    // Row 0 is the header and row 1 the first with data, so the first pair to compare is rows 1
    // and 2.
    for (int32_t i = 2; i <= rows; ++i) {
        std::u16string a(reinterpret_cast<const char16_t *>(u + (i - 1) * width), stringWidth),
            b(reinterpret_cast<const char16_t *>(u + i * width), stringWidth);
        // The comparison is strict, so it rules out duplicate strings as well as wrong order. It
        // covers only the first three units of each row, the string part.
        EXPECT_LT(a, b) << i;
    }
}

}  // namespace
