// Locale data queries over a small data set of our own (tests/locale/
// dispdata, loose bundles put first on the data path; the locales asked
// for, and those they fall back to, are all in it or in no data at all,
// so that the package's own bundles never take part): display names of
// locales and their fields, the orientation of writing, the installed
// locales, the shared lookup with its explicit fallbacks, and the choice of
// a locale for preferences and Accept-Language headers.

#include <clocale>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "locale/locutil.h"
#include "locale/ulocimp.h"
#include "qel/locid.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/uloc.h"
#include "qel/unistr.h"

// Exercises the display, lookup, orientation, list and acceptance functions against bundles small
// enough that exact statuses can be expected along with the texts. The LocDisp fixture resets the
// library, selects that data and makes en the default locale, on which the fallback expectations
// rest. Most display tests are tables of cases run through show(), which keeps text, returned
// length and status together. The list tests compare three views of the installed locales and
// check that they are shared and survive a cleanup. The AcceptLanguage tests need no fixture,
// because they build their own enumerations with Available.
U_NAMESPACE_USE

namespace {

class LocDisp : public ::testing::Test {
  protected:
    void SetUp() override {
        // State cached by an earlier test goes first, so that the directory and the default locale
        // set next are the ones in effect.
        u_cleanup();
        u_setDataDirectory(QEL_TEST_DISPDATA_DIR);
        UErrorCode ec = U_ZERO_ERROR;
        uloc_setDefault("en", &ec);
        // Asserted because several cases depend on this default: French shown in xx is found only
        // because the lookup ends up in en.
        ASSERT_EQ(ec, U_ZERO_ERROR);
    }
    void TearDown() override { u_cleanup(); }
};

// The signature shared by the language, script, country, variant and whole-name getters.
// uloc_getDisplayKeywordValue takes a further argument and is called directly instead.
typedef int32_t DisplayFn(const char *, const char *, UChar *, int32_t, UErrorCode *);

// The length is kept as returned, apart from the text, because a failed call leaves the text empty
// but can still report a length.
struct Shown {
    std::u16string text;
    int32_t length;
    UErrorCode status;
};

Shown show(DisplayFn *fn, const char *id, const char *display) {
    UChar buf[512];
    UErrorCode ec = U_ZERO_ERROR;
    int32_t length = fn(id, display, buf, 512, &ec);
    // The buffer is read only after success. On overflow the returned length is the full one and
    // can exceed the 512 units of buf.
    Shown s{U_SUCCESS(ec) ? std::u16string(buf, (size_t)length) : std::u16string(), length, ec};
    return s;
}

// The status is as much a part of the expectation as the text. A parent standing in for a missing
// display locale gives a fallback warning (de for de_QQ), while the default locale or the bare
// code gives a default warning. An entry inherited from root through an existing bundle gives
// none, as the row for und shown in de demonstrates.
TEST_F(LocDisp, FieldNames) {
    struct Case {
        DisplayFn *fn;
        const char *id, *display;
        const char16_t *expected;
        UErrorCode status;
    } cases[] = {
        {uloc_getDisplayLanguage, "de_DE", "en", u"German", U_ZERO_ERROR},
        {uloc_getDisplayLanguage, "de_DE", "de", u"Deutsch", U_ZERO_ERROR},
        {uloc_getDisplayLanguage, "DE-de", "de_QQ", u"Deutsch", U_USING_FALLBACK_WARNING},
        {uloc_getDisplayLanguage, "sr_Latn_RS", "de", u"Serbisch", U_ZERO_ERROR},
        {uloc_getDisplayScript, "sr_Latn_RS", "de", u"Lateinisch", U_ZERO_ERROR},
        {uloc_getDisplayCountry, "sr_Latn_RS", "de", u"Serbien", U_ZERO_ERROR},
        {uloc_getDisplayScript, "zh_Hant_TW", "en", u"Traditional", U_ZERO_ERROR},
        {uloc_getDisplayCountry, "en_US", "en", u"United States", U_ZERO_ERROR},
        {uloc_getDisplayVariant, "en_US_POSIX", "en", u"Computer", U_ZERO_ERROR},
        {uloc_getDisplayVariant, "de__1901", "en", u"Traditional German orthography", U_ZERO_ERROR},
        // Found in root, for every display locale.
        {uloc_getDisplayLanguage, "und", "de", u"Unknown language", U_ZERO_ERROR},
        // Missing names: the code itself.
        {uloc_getDisplayLanguage, "ku", "en", u"ku", U_USING_DEFAULT_WARNING},
        {uloc_getDisplayCountry, "en_ZZ", "de", u"ZZ", U_USING_DEFAULT_WARNING},
        {uloc_getDisplayVariant, "en_US_XYZZY", "en", u"XYZZY", U_USING_DEFAULT_WARNING},
        {uloc_getDisplayScript, "en_Cyrl", "de", u"Cyrl", U_USING_DEFAULT_WARNING},
        // A language of digits is never looked up, though the data has the key.
        {uloc_getDisplayLanguage, "419", "en", u"419", U_USING_DEFAULT_WARNING},
        // Withdrawn codes are named by their replacements.
        {uloc_getDisplayLanguage, "iw_IL", "en", u"Hebrew", U_ZERO_ERROR},
        {uloc_getDisplayCountry, "my_BU", "en", u"Myanmar (Burma)", U_ZERO_ERROR},
        {uloc_getDisplayCountry, "sr_YU", "de", u"Serbien", U_ZERO_ERROR},
        // Empty fields give empty names without a warning.
        {uloc_getDisplayScript, "de_DE", "en", u"", U_ZERO_ERROR},
        {uloc_getDisplayCountry, "de", "en", u"", U_ZERO_ERROR},
        {uloc_getDisplayLanguage, "", "en", u"", U_ZERO_ERROR},
        // A display locale without data falls back to the default locale (en).
        {uloc_getDisplayLanguage, "fr", "xx", u"French", U_USING_DEFAULT_WARNING},
        // The default display locale.
        {uloc_getDisplayCountry, "de_DE", nullptr, u"Germany", U_ZERO_ERROR},
        // An explicit Fallback: en_GB's chain (en, root) lacks yue, en_001 has it.
        {uloc_getDisplayLanguage, "yue", "en_GB", u"Cantonese", U_ZERO_ERROR},
        {uloc_getDisplayLanguage, "en", "en_GB", u"British English", U_ZERO_ERROR},
        // Fallback cycles end: the code itself.
        {uloc_getDisplayLanguage, "de", "xa", u"de", U_USING_DEFAULT_WARNING},
        {uloc_getDisplayLanguage, "de", "xc", u"de", U_USING_DEFAULT_WARNING},
    };
    for (const Case &c : cases) {
        Shown s = show(c.fn, c.id, c.display);
        EXPECT_EQ(s.status, c.status) << c.id << " in " << (c.display ? c.display : "(default)") << ": "
                                      << u_errorName(s.status);
        EXPECT_EQ(s.text, std::u16string(c.expected)) << c.id << " in " << (c.display ? c.display : "(default)");
        // Compared separately because a failed call also has an empty text, and rows that expect
        // an empty name would otherwise not notice a wrong length.
        EXPECT_EQ(s.length, (int32_t)std::char_traits<char16_t>::length(c.expected)) << c.id;
    }
}

// A keyword's own name and the name of its value are looked up separately, and both fall back to
// the code with a default warning. One buffer serves both loops, since each comparison uses just
// the n units reported by its own call.
TEST_F(LocDisp, KeywordsAndValues) {
    UChar buf[128];
    struct Case {
        const char *keyword, *display;
        const char16_t *expected;
        UErrorCode status;
    } keys[] = {
        {"collation", "en", u"Collation", U_ZERO_ERROR},
        {"currency", "de", u"W\u00e4hrung", U_ZERO_ERROR},
        {"calendar", "en", u"calendar", U_USING_DEFAULT_WARNING},
        {"", "en", u"", U_ZERO_ERROR},
    };
    for (const Case &c : keys) {
        UErrorCode ec = U_ZERO_ERROR;
        int32_t n = uloc_getDisplayKeyword(c.keyword, c.display, buf, 128, &ec);
        EXPECT_EQ(ec, c.status) << c.keyword;
        EXPECT_EQ(std::u16string(buf, (size_t)n), c.expected) << c.keyword;
    }
    // The value is read from the identifier under the given keyword. The letter case of neither
    // matters: eur under CURRENCY still finds Euro. When the identifier lacks the keyword, the
    // result is an empty name without a warning, unlike a value that is present but has no name.
    struct ValueCase {
        const char *id, *keyword, *display;
        const char16_t *expected;
        UErrorCode status;
    } values[] = {
        {"de_DE@currency=EUR", "currency", "en", u"Euro", U_ZERO_ERROR},
        {"de_DE@currency=eur", "CURRENCY", "de", u"Euro", U_ZERO_ERROR},
        {"en@currency=USD", "currency", "en", u"US Dollar", U_ZERO_ERROR},
        // de's chain (de, root) has no USD: fallback inside a bundle never reaches the default locale.
        {"en@currency=USD", "currency", "de", u"USD", U_USING_DEFAULT_WARNING},
        {"en@currency=XTS", "currency", "en", u"XTS", U_USING_DEFAULT_WARNING},
        {"de@collation=phonebook", "collation", "en", u"Phonebook Sort Order", U_ZERO_ERROR},
        {"de@collation=stroke", "collation", "en", u"stroke", U_USING_DEFAULT_WARNING},
        {"de@calendar=buddhist", "calendar", "en", u"buddhist", U_USING_DEFAULT_WARNING},
        {"de@collation=phonebook", "calendar", "en", u"", U_ZERO_ERROR},
    };
    for (const ValueCase &c : values) {
        UErrorCode ec = U_ZERO_ERROR;
        int32_t n = uloc_getDisplayKeywordValue(c.id, c.keyword, c.display, buf, 128, &ec);
        EXPECT_EQ(ec, c.status) << c.id << " " << c.keyword << ": " << u_errorName(ec);
        EXPECT_EQ(std::u16string(buf, (size_t)n), c.expected) << c.id << " " << c.keyword;
    }
}

// With a language, the other parts go in parentheses after it, joined by the display locale's
// separator. Without one they are only joined, so _Latn_RS reads "Latin, Serbia". A keyword
// appears as key=value, each side replaced by its name where there is one.
TEST_F(LocDisp, WholeNames) {
    struct Case {
        const char *id, *display;
        const char16_t *expected;
        UErrorCode status;
    } cases[] = {
        {"de_DE", "en", u"German (Germany)", U_ZERO_ERROR},
        {"de", "en", u"German", U_ZERO_ERROR},
        {"_DE", "en", u"Germany", U_ZERO_ERROR},
        {"de_DE@currency=EUR", "en", u"German (Germany, Currency=Euro)", U_ZERO_ERROR},
        {"sr_Latn_RS", "de", u"Serbisch (Lateinisch, Serbien)", U_ZERO_ERROR},
        {"en_US_POSIX", "en", u"English (United States, Computer)", U_ZERO_ERROR},
        {"de@collation=phonebook;currency=EUR", "en", u"German (Collation=Phonebook Sort Order, Currency=Euro)",
         U_ZERO_ERROR},
        {"zh_Hant", "en", u"Chinese (Traditional)", U_ZERO_ERROR},
        {"_Latn_RS", "en", u"Latin, Serbia", U_ZERO_ERROR},
        // Missing names stand as codes, and the warning says so.
        {"de_ZZ", "en", u"German (ZZ)", U_USING_DEFAULT_WARNING},
        {"de@foo=bar", "en", u"German (foo=bar)", U_USING_DEFAULT_WARNING},
        // The display locale's own pattern and separator (full-width parentheses, ideographic comma).
        {"de_DE", "ja", u"\u30c9\u30a4\u30c4\u8a9e\uff08\u30c9\u30a4\u30c4\uff09", U_ZERO_ERROR},
        {"de", "ja", u"\u30c9\u30a4\u30c4\u8a9e", U_ZERO_ERROR},
        {"", "en", u"", U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        Shown s = show(uloc_getDisplayName, c.id, c.display);
        EXPECT_EQ(s.text, std::u16string(c.expected)) << c.id << " in " << c.display;
        EXPECT_EQ(s.status, c.status) << c.id << " in " << c.display << ": " << u_errorName(s.status);
    }
    // ja has a name for the language but not for the script: the parts
    // still join with ja's separator.
    Shown s = show(uloc_getDisplayName, "de_Latn_DE", "ja");
    EXPECT_EQ(s.text, u"\u30c9\u30a4\u30c4\u8a9e\uff08Latn\u3001\u30c9\u30a4\u30c4\uff09");
    // The language and the region were both found. One unnamed part is enough to give the whole
    // name the default warning.
    EXPECT_EQ(s.status, U_USING_DEFAULT_WARNING);
}

// Every display function keeps the buffer convention: preflight, exact fit,
// one unit short, bad arguments, a failing incoming status.
TEST_F(LocDisp, BufferConvention) {
    // Each lambda fixes the identifier and the display locale, so that one loop can put all the
    // functions through the same buffer checks. The "code" entry has no name to find, which makes
    // its normal status a warning instead of U_ZERO_ERROR.
    struct Fn {
        const char *name;
        std::function<int32_t(UChar *, int32_t, UErrorCode *)> call;
    } fns[] = {
        {"language", [](UChar *d, int32_t c, UErrorCode *e) { return uloc_getDisplayLanguage("de_DE", "en", d, c, e); }},
        {"script", [](UChar *d, int32_t c, UErrorCode *e) { return uloc_getDisplayScript("sr_Latn", "de", d, c, e); }},
        {"country", [](UChar *d, int32_t c, UErrorCode *e) { return uloc_getDisplayCountry("en_US", "en", d, c, e); }},
        {"variant", [](UChar *d, int32_t c, UErrorCode *e) { return uloc_getDisplayVariant("en_US_POSIX", "en", d, c, e); }},
        {"keyword", [](UChar *d, int32_t c, UErrorCode *e) { return uloc_getDisplayKeyword("collation", "en", d, c, e); }},
        {"value", [](UChar *d, int32_t c, UErrorCode *e) { return uloc_getDisplayKeywordValue("de@currency=EUR", "currency", "en", d, c, e); }},
        {"type", [](UChar *d, int32_t c, UErrorCode *e) { return uloc_getDisplayKeywordValue("de@collation=phonebook", "collation", "en", d, c, e); }},
        {"name", [](UChar *d, int32_t c, UErrorCode *e) { return uloc_getDisplayName("de_DE@currency=EUR", "en", d, c, e); }},
        {"code", [](UChar *d, int32_t c, UErrorCode *e) { return uloc_getDisplayCountry("de_ZZ", "en", d, c, e); }},
    };
    for (const Fn &f : fns) {
        UChar full[512];
        UErrorCode ec = U_ZERO_ERROR;
        int32_t n = f.call(full, 512, &ec);
        ASSERT_TRUE(U_SUCCESS(ec)) << f.name;
        // Needed by the steps below, which use n - 1 as a capacity and as an index.
        ASSERT_GT(n, 0) << f.name;
        // Kept for the n + 1 case, where a buffer with room to spare must give the same status as
        // this one, warning included.
        UErrorCode okStatus = ec;

        ec = U_ZERO_ERROR;
        // Preflighting: a null buffer is accepted with capacity 0, and the call returns the length
        // that is needed along with the overflow error.
        EXPECT_EQ(f.call(nullptr, 0, &ec), n) << f.name;
        EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR) << f.name;

        // Two units more than the text, all set to 0xffff, so that a write past the stated
        // capacity can be seen. For "German" that makes 8 units, with positions 6 and 7 as guards.
        std::vector<UChar> buf((size_t)n + 2, 0xffff);
        ec = U_ZERO_ERROR;
        EXPECT_EQ(f.call(buf.data(), n, &ec), n) << f.name;
        // The text fits but its terminating NUL does not. This warning also replaces the default
        // warning of the "code" entry.
        EXPECT_EQ(ec, U_STRING_NOT_TERMINATED_WARNING) << f.name;
        EXPECT_EQ(std::u16string(buf.data(), (size_t)n), std::u16string(full, (size_t)n)) << f.name;
        EXPECT_EQ(buf[(size_t)n], 0xffff) << f.name;

        // Refilled so that text left by the exact-fit call cannot satisfy the checks on the short
        // one.
        std::fill(buf.begin(), buf.end(), 0xffff);
        ec = U_ZERO_ERROR;
        // The return value stays the full length while only the units that fit are written:
        // "German" with capacity 5 leaves "Germa", and position 5 keeps its marker.
        EXPECT_EQ(f.call(buf.data(), n - 1, &ec), n) << f.name;
        EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR) << f.name;
        EXPECT_EQ(std::u16string(buf.data(), (size_t)n - 1), std::u16string(full, (size_t)n - 1)) << f.name;
        EXPECT_EQ(buf[(size_t)n - 1], 0xffff) << f.name;

        ec = U_ZERO_ERROR;
        // One unit more than the text makes room for the NUL, and the status goes back to the
        // function's ordinary one.
        EXPECT_EQ(f.call(buf.data(), n + 1, &ec), n) << f.name;
        EXPECT_EQ(ec, okStatus) << f.name;
        EXPECT_EQ(buf[(size_t)n], 0) << f.name;

        ec = U_ZERO_ERROR;
        EXPECT_EQ(f.call(buf.data(), -1, &ec), 0) << f.name;
        EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR) << f.name;
        ec = U_ZERO_ERROR;
        // A null buffer is refused as soon as the capacity is not 0. Only the pair of null and 0
        // means preflighting.
        EXPECT_EQ(f.call(nullptr, 4, &ec), 0) << f.name;
        EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR) << f.name;
        // A failure that is already set must pass through unchanged with nothing written. The
        // marker in buf[0] shows that the buffer was left alone.
        ec = U_INVALID_FORMAT_ERROR;
        buf[0] = 0xffff;
        EXPECT_EQ(f.call(buf.data(), n + 1, &ec), 0) << f.name;
        EXPECT_EQ(ec, U_INVALID_FORMAT_ERROR) << f.name;
        EXPECT_EQ(buf[0], 0xffff) << f.name;
        // Without a status pointer there is nowhere to report to, so the call returns 0.
        EXPECT_EQ(f.call(buf.data(), n + 1, nullptr), 0) << f.name;
    }
    // A field that cannot be read from the identifier.
    UChar buf[64];
    UErrorCode ec = U_ZERO_ERROR;
    // A language field of 1000 letters is longer than the functions accept. It has to be refused,
    // not cut short and looked up as something else.
    std::string longLanguage(1000, 'a');
    uloc_getDisplayLanguage((longLanguage + "_DE").c_str(), "en", buf, 64, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
}

// The getters return the string they were given, which lets the calls sit inside comparisons. The
// same s is used throughout, so each result also has to replace what the previous call left in it.
TEST_F(LocDisp, LocaleMembers) {
    Locale de("de_DE"), en("en"), deDisplay("de");
    UnicodeString s;
    EXPECT_TRUE(de.getDisplayName(en, s) == UnicodeString(u"German (Germany)"));
    EXPECT_TRUE(de.getDisplayName(s) == UnicodeString(u"German (Germany)"));  // the default locale, en
    EXPECT_TRUE(de.getDisplayLanguage(deDisplay, s) == UnicodeString(u"Deutsch"));
    EXPECT_TRUE(de.getDisplayLanguage(s) == UnicodeString(u"German"));
    EXPECT_TRUE(de.getDisplayCountry(deDisplay, s) == UnicodeString(u"Deutschland"));
    EXPECT_TRUE(de.getDisplayCountry(s) == UnicodeString(u"Germany"));
    Locale sr("sr_Latn_RS");
    EXPECT_TRUE(sr.getDisplayScript(deDisplay, s) == UnicodeString(u"Lateinisch"));
    EXPECT_TRUE(sr.getDisplayScript(s) == UnicodeString(u"Latin"));
    EXPECT_TRUE(sr.getDisplayVariant(s).isEmpty());
    Locale posix("en_US_POSIX");
    EXPECT_TRUE(posix.getDisplayVariant(en, s) == UnicodeString(u"Computer"));
    EXPECT_TRUE(posix.getDisplayVariant(s) == UnicodeString(u"Computer"));

    // Longer than the first buffer (157 units): measured and made again.
    Locale longVariant("en_US_LONGVAR");
    // 13 units of prefix and 300 of filler make 313, well beyond the first buffer.
    std::u16string expected = u"Long variant " + std::u16string(300, u'x');
    longVariant.getDisplayVariant(en, s);
    EXPECT_EQ(s.length(), (int32_t)expected.size());
    EXPECT_TRUE(s == UnicodeString(expected.data(), (int32_t)expected.size()));
    longVariant.getDisplayName(en, s);
    // The frame around the variant has 25 units, so the whole name should measure 313 + 25 = 338.
    EXPECT_EQ(s.length(), (int32_t)(expected.size() + std::u16string(u"English (United States, )").size()));

    // A bogus result becomes a real one; an unreadable identifier an empty one.
    s.setToBogus();
    de.getDisplayLanguage(en, s);
    EXPECT_FALSE(s.isBogus());
    EXPECT_TRUE(s == UnicodeString(u"German"));
    Locale bogus("abcdefghijklmnopqrstuvwxyz_DE");
    // Old content is put in first, because a getter that returned early without touching s would
    // otherwise look like one that emptied it.
    s = UnicodeString(u"old");
    bogus.getDisplayName(en, s);
    EXPECT_FALSE(s.isBogus());
    EXPECT_TRUE(s.isEmpty());
}

// Character and line direction are separate queries, and both report the same status for a locale.
// The mn_Mong_CN row has characters running from top to bottom and lines from left to right, with
// a fallback warning because only mn_Mong is in the data.
TEST_F(LocDisp, Orientation) {
    struct Case {
        const char *id;
        ULayoutType characters, lines;
        UErrorCode status;
    } cases[] = {
        {"en", ULOC_LAYOUT_LTR, ULOC_LAYOUT_TTB, U_ZERO_ERROR},
        {"qq_XX", ULOC_LAYOUT_LTR, ULOC_LAYOUT_TTB, U_USING_DEFAULT_WARNING},
        {"ar", ULOC_LAYOUT_RTL, ULOC_LAYOUT_TTB, U_ZERO_ERROR},
        {"ar_QQ", ULOC_LAYOUT_RTL, ULOC_LAYOUT_TTB, U_USING_FALLBACK_WARNING},
        {"ar-qq", ULOC_LAYOUT_RTL, ULOC_LAYOUT_TTB, U_USING_FALLBACK_WARNING},
        {"mn_Mong_CN", ULOC_LAYOUT_TTB, ULOC_LAYOUT_LTR, U_USING_FALLBACK_WARNING},
        {"root", ULOC_LAYOUT_LTR, ULOC_LAYOUT_TTB, U_ZERO_ERROR},
    };
    for (const Case &c : cases) {
        UErrorCode ec = U_ZERO_ERROR;
        EXPECT_EQ(uloc_getCharacterOrientation(c.id, &ec), c.characters) << c.id;
        EXPECT_EQ(ec, c.status) << c.id << ": " << u_errorName(ec);
        ec = U_ZERO_ERROR;
        EXPECT_EQ(uloc_getLineOrientation(c.id, &ec), c.lines) << c.id;
        EXPECT_EQ(ec, c.status) << c.id << ": " << u_errorName(ec);
    }
    // A value the functions do not know, and an empty one.
    UErrorCode ec = U_ZERO_ERROR;
    // The same locale gives ULOC_LAYOUT_UNKNOWN in both queries, but here with an error and below
    // with success. A caller therefore cannot take UNKNOWN alone as a sign of failure.
    EXPECT_EQ(uloc_getCharacterOrientation("xq", &ec), ULOC_LAYOUT_UNKNOWN);
    EXPECT_EQ(ec, U_INTERNAL_PROGRAM_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getLineOrientation("xq", &ec), ULOC_LAYOUT_UNKNOWN);
    EXPECT_TRUE(U_SUCCESS(ec));
    ec = U_ILLEGAL_ARGUMENT_ERROR;
    // An incoming failure stops the query: ar would otherwise give a known direction, and the
    // error must still be there afterwards.
    EXPECT_EQ(uloc_getLineOrientation("ar", &ec), ULOC_LAYOUT_UNKNOWN);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(uloc_getLineOrientation("ar", nullptr), ULOC_LAYOUT_UNKNOWN);
}

// Calls the lookup directly, which exposes errors that the display functions turn into a bare
// code. For xa the lookup reports U_INTERNAL_PROGRAM_ERROR because of the cycle, whereas
// uloc_getDisplayLanguage in FieldNames shows "de" with a default warning.
TEST_F(LocDisp, TableStringLookup) {
    int32_t length = -1;
    UErrorCode ec = U_ZERO_ERROR;
    // The suffix is joined to the package name at compile time, so the tests follow the macro if
    // the package name changes.
    const char *lang = U_QEL_DATA_NAME "-lang";
    const UChar *s = uloc_getTableStringWithFallback(lang, "de_QQ", "Languages", nullptr, "en", &length, &ec);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(s, (size_t)length), u"Englisch");
    // The returned string is terminated at its length, so it can also be used without the length.
    EXPECT_EQ(s[length], 0);
    EXPECT_EQ(ec, U_USING_FALLBACK_WARNING);
    // An incoming default warning is not replaced by a fallback warning.
    ec = U_USING_DEFAULT_WARNING;
    // The text found is the same as above. Only the status differs: the weaker fallback warning
    // must not hide that the caller had already gone to the default locale.
    s = uloc_getTableStringWithFallback(lang, "de_QQ", "Languages", nullptr, "en", &length, &ec);
    EXPECT_EQ(ec, U_USING_DEFAULT_WARNING);
    // A sub-table.
    ec = U_ZERO_ERROR;
    s = uloc_getTableStringWithFallback(lang, "en", "Types", "collation", "phonebook", &length, &ec);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(s, (size_t)length), u"Phonebook Sort Order");
    // A null sub means that the item lies directly in the table. A missing item, table or
    // sub-table gives the same missing-resource error, while a cycle of explicit fallbacks has an
    // error of its own.
    struct Failure {
        const char *locale, *table, *sub, *item;
        UErrorCode status;
    } failures[] = {
        {"en", "Languages", nullptr, "tlh", U_MISSING_RESOURCE_ERROR},
        {"en", "Nothing", nullptr, "de", U_MISSING_RESOURCE_ERROR},
        {"en", "Types", "nothing", "phonebook", U_MISSING_RESOURCE_ERROR},
        {"xa", "Languages", nullptr, "de", U_INTERNAL_PROGRAM_ERROR},  // xa -> xb -> xa
        {"xc", "Languages", nullptr, "de", U_INTERNAL_PROGRAM_ERROR},  // names itself
    };
    for (const Failure &f : failures) {
        ec = U_ZERO_ERROR;
        // Set to -1 so that the 0 expected below must have been written by the failing call.
        length = -1;
        s = uloc_getTableStringWithFallback(lang, f.locale, f.table, f.sub, f.item, &length, &ec);
        EXPECT_EQ(s, nullptr) << f.locale << " " << f.item;
        EXPECT_EQ(length, 0) << f.locale << " " << f.item;
        EXPECT_EQ(ec, f.status) << f.locale << " " << f.item << ": " << u_errorName(ec);
    }
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getTableStringWithFallback(lang, "en", nullptr, nullptr, "de", &length, &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // A package that does not exist fails at opening.
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getTableStringWithFallback("nosuchpkg", "en", "Languages", nullptr, "de", &length, &ec), nullptr);
    EXPECT_TRUE(U_FAILURE(ec));
}

// Reads the installed locales in three forms, as C strings, Locale objects and a table of names,
// and expects the same eight entries in each. The two lists must also keep this order, which later
// checks by index depend on.
TEST_F(LocDisp, InstalledLocales) {
    const char *expected[] = {"ar", "de", "de_AT", "en", "en_GB", "ja", "mn_Mong", "sr_Latn"};
    int32_t n = (int32_t)(sizeof expected / sizeof expected[0]);
    ASSERT_EQ(uloc_countAvailable(), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_STREQ(uloc_getAvailable(i), expected[i]);
    }
    // An index outside the range gives null instead of an error. The first one past the end, a
    // negative one and the largest possible value are tried.
    EXPECT_EQ(uloc_getAvailable(n), nullptr);
    EXPECT_EQ(uloc_getAvailable(-1), nullptr);
    EXPECT_EQ(uloc_getAvailable(INT32_MAX), nullptr);

    int32_t count = -1;
    const Locale *locales = Locale::getAvailableLocales(count);
    ASSERT_EQ(count, n);
    ASSERT_NE(locales, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_STREQ(locales[i].getName(), expected[i]);
    }
    // Entry 6 is mn_Mong. Reading its script shows that the objects are fully parsed locales and
    // not just names.
    EXPECT_STREQ(locales[6].getScript(), "Mong");
    int32_t again = 0;
    // A second call returns the same array, so the library keeps ownership and callers must not
    // free it.
    EXPECT_EQ(Locale::getAvailableLocales(again), locales);

    const Hashtable *names = LocaleUtility::getAvailableLocaleNames(UnicodeString());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->count(), n);
    for (const char *id : expected) {
        // Widens the name one char at a time, which gives the right UTF-16 key only because these
        // identifiers are ASCII.
        std::u16string key(id, id + strlen(id));
        // The table works as a set: an installed name maps to 1, and geti gives 0 for a missing
        // one such as fr.
        EXPECT_EQ(names->geti(key.c_str()), 1) << id;
    }
    EXPECT_EQ(names->geti(u"fr"), 0);
    EXPECT_EQ(LocaleUtility::getAvailableLocaleNames(UnicodeString()), names);
    // A package without an installed list gives null, not an empty table, and so does a name that
    // contains a letter outside ASCII. Callers have to test the pointer before using it.
    EXPECT_EQ(LocaleUtility::getAvailableLocaleNames(UnicodeString(u"nosuchpkg")), nullptr);
    EXPECT_EQ(LocaleUtility::getAvailableLocaleNames(UnicodeString(u"caf\u00e9")), nullptr);

    // u_cleanup frees the lists; the next use reads them again.
    u_cleanup();
    // Set again before anything reads a list, as in SetUp. The pointers in locales and names refer
    // to the freed lists from here on and must not be used.
    u_setDataDirectory(QEL_TEST_DISPDATA_DIR);
    EXPECT_EQ(uloc_countAvailable(), n);
    EXPECT_STREQ(uloc_getAvailable(n - 1), "sr_Latn");
}

// The first use of each list races from 16 threads: one list is published
// (the others' copies are freed), every thread sees the same one.
TEST_F(LocDisp, InstalledListsFirstUseFromManyThreads) {
    // A list can be built for the first time only after a cleanup, so each round starts with one.
    // No thread runs at that point, since the previous round joined all of its own.
    for (int round = 0; round < 4; ++round) {
        u_cleanup();
        u_setDataDirectory(QEL_TEST_DISPDATA_DIR);
        std::vector<std::thread> threads;
        // Sized before the threads start, so that each thread writes its own element and no vector
        // is resized meanwhile. That is why no lock is needed.
        std::vector<const char *> names(16);
        std::vector<const Locale *> objects(16);
        std::vector<const Hashtable *> sets(16);
        for (int t = 0; t < 16; ++t) {
            // t is captured by value because the loop goes on changing it. The vectors can be
            // captured by reference because they outlive the joins below.
            threads.emplace_back([t, &names, &objects, &sets] {
                int32_t count = 0;
                // Three different orders make different lists the first one wanted. Of the 16
                // threads, six start with the C strings, five with the name table and five with
                // the Locale objects.
                switch (t % 3) {
                case 0:
                    names[t] = uloc_getAvailable(uloc_countAvailable() - 1);
                    objects[t] = Locale::getAvailableLocales(count);
                    sets[t] = LocaleUtility::getAvailableLocaleNames(UnicodeString());
                    break;
                case 1:
                    sets[t] = LocaleUtility::getAvailableLocaleNames(UnicodeString());
                    objects[t] = Locale::getAvailableLocales(count);
                    names[t] = uloc_getAvailable(uloc_countAvailable() - 1);
                    break;
                default:
                    objects[t] = Locale::getAvailableLocales(count);
                    names[t] = uloc_getAvailable(uloc_countAvailable() - 1);
                    sets[t] = LocaleUtility::getAvailableLocaleNames(UnicodeString());
                    break;
                }
            });
        }
        for (std::thread &t : threads) {
            t.join();
        }
        for (int t = 0; t < 16; ++t) {
            EXPECT_STREQ(names[t], "sr_Latn");
            // Compares pointers, not text: equal strings in two separate copies of the list would
            // pass the check above but fail here.
            EXPECT_EQ(names[t], names[0]);
            EXPECT_EQ(objects[t], objects[0]);
            EXPECT_EQ(sets[t], sets[0]);
        }
        ASSERT_NE(objects[0], nullptr);
        EXPECT_STREQ(objects[0][7].getName(), "sr_Latn");
        EXPECT_EQ(sets[0]->count(), 8);
    }
}

// ------------------------------------------------------------ acceptance

struct Available {
    // The enumeration is opened over the member names_, not over the parameter, whose contents
    // have already been moved out.
    explicit Available(std::vector<const char *> names) : names_(std::move(names)) {
        UErrorCode ec = U_ZERO_ERROR;
        en_ = uenum_openCharStringsEnumeration(names_.data(), (int32_t)names_.size(), &ec);
    }
    // The destructor's body runs before the members are destroyed, so the enumeration is closed
    // while the array it was opened over still exists.
    ~Available() { uenum_close(en_); }
    UEnumeration *get() const { return en_; }
    std::vector<const char *> names_;
    UEnumeration *en_;
};

// Exact matches are sought for all preferences before any is shortened. After that, longer parents
// go before shorter ones: de_CH and zh_Hant_TW shorten to de and zh_Hant, and zh_Hant wins
// although it was asked for second. Only preferences are shortened, never the available names, so
// en does not match en_US in the last row.
TEST(AcceptLanguage, Preferences) {
    struct Case {
        std::vector<const char *> preferences, available;
        const char *expected;  // null: nothing matched
        UAcceptResult how;
    } cases[] = {
        {{"en_US"}, {"en", "fr"}, "en", ULOC_ACCEPT_FALLBACK},
        {{"fr"}, {"en", "fr"}, "fr", ULOC_ACCEPT_VALID},
        {{"de_AT", "fr"}, {"fr", "de"}, "fr", ULOC_ACCEPT_VALID},  // exact matches come first
        {{"en_US_POSIX"}, {"en", "en_US"}, "en_US", ULOC_ACCEPT_FALLBACK},
        {{"en_US_POSIX"}, {"en", "fr"}, "en", ULOC_ACCEPT_FALLBACK},
        {{"zh_Hant_TW"}, {"zh", "zh_Hant"}, "zh_Hant", ULOC_ACCEPT_FALLBACK},
        {{"de_AT", "fr_CA"}, {"fr", "de"}, "de", ULOC_ACCEPT_FALLBACK},  // equal lengths: preference order
        {{"de_CH", "zh_Hant_TW"}, {"de", "zh_Hant"}, "zh_Hant", ULOC_ACCEPT_FALLBACK},  // longer parents first
        {{"xx_YY", "en_GB"}, {"en"}, "en", ULOC_ACCEPT_FALLBACK},
        {{"xx"}, {"en", "fr"}, nullptr, ULOC_ACCEPT_FAILED},
        {{"EN"}, {"en"}, nullptr, ULOC_ACCEPT_FAILED},  // names compare exactly
        {{}, {"en"}, nullptr, ULOC_ACCEPT_FAILED},
        {{"en"}, {}, nullptr, ULOC_ACCEPT_FAILED},
        {{"sr_Latn_RS", "en"}, {"sr_Latn", "sr", "en_US"}, "sr_Latn", ULOC_ACCEPT_FALLBACK},
    };
    for (const Case &c : cases) {
        Available available(c.available);
        char result[64];
        // Filled with a marker so that the cases without a match can show that the result buffer
        // was left untouched.
        memset(result, '@', sizeof result);
        // 99 is not one of the expected outcomes, so the comparison below holds only if the
        // function sets how, even when nothing matches.
        UAcceptResult how = (UAcceptResult)99;
        UErrorCode ec = U_ZERO_ERROR;
        std::vector<const char *> prefs = c.preferences;
        int32_t n = uloc_acceptLanguage(result, 64, &how, prefs.data(), (int32_t)prefs.size(), available.get(), &ec);
        std::string label = c.preferences.empty() ? "(none)" : c.preferences[0];
        // Finding no match is not an error. The status stays U_ZERO_ERROR, and only the return
        // value of -1 and ULOC_ACCEPT_FAILED tell the caller.
        EXPECT_EQ(ec, U_ZERO_ERROR) << label;
        EXPECT_EQ(how, c.how) << label;
        if (c.expected == nullptr) {
            EXPECT_EQ(n, -1) << label;
            EXPECT_EQ(result[0], '@') << label;
        } else {
            EXPECT_EQ(n, (int32_t)strlen(c.expected)) << label;
            EXPECT_STREQ(result, c.expected) << label;
        }
    }
}

TEST(AcceptLanguage, BuffersAndErrors) {
    Available available({"en", "zh_Hant"});
    const char *prefs[] = {"zh_Hant_TW"};
    char result[16];
    UErrorCode ec = U_ZERO_ERROR;
    // "zh_Hant" has 7 characters, and that length is returned even when nothing can be stored. The
    // outcome pointer may be null, as it is in all the calls of this test.
    EXPECT_EQ(uloc_acceptLanguage(nullptr, 0, nullptr, prefs, 1, available.get(), &ec), 7);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    memset(result, '@', sizeof result);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_acceptLanguage(result, 7, nullptr, prefs, 1, available.get(), &ec), 7);
    EXPECT_EQ(ec, U_STRING_NOT_TERMINATED_WARNING);
    EXPECT_EQ(std::string(result, 7), "zh_Hant");
    // With a capacity of exactly 7 there is no room for the NUL, so the eighth byte must keep its
    // marker.
    EXPECT_EQ(result[7], '@');
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_acceptLanguage(result, 3, nullptr, prefs, 1, available.get(), &ec), 7);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    ec = U_ZERO_ERROR;
    // Bad arguments return -1 here, whereas the display functions return 0. The cases are a null
    // list with a count of 1, a null enumeration, a negative count and a null header.
    EXPECT_EQ(uloc_acceptLanguage(result, 16, nullptr, nullptr, 1, available.get(), &ec), -1);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_acceptLanguage(result, 16, nullptr, prefs, 1, nullptr, &ec), -1);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_acceptLanguage(result, 16, nullptr, prefs, -1, available.get(), &ec), -1);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_acceptLanguageFromHTTP(result, 16, nullptr, nullptr, available.get(), &ec), -1);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // An error set beforehand is kept, although this header would otherwise match the available
    // en.
    ec = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(uloc_acceptLanguageFromHTTP(result, 16, nullptr, "en", available.get(), &ec), -1);
    EXPECT_EQ(ec, U_INVALID_FORMAT_ERROR);
    // The enumeration is left reset: a caller can read it again whole.
    ec = U_ZERO_ERROR;
    uloc_acceptLanguageFromHTTP(result, 16, nullptr, "zh-TW", available.get(), &ec);
    // Reading "en", the first name, shows the position after the call. Without the reset, one
    // enumeration could not serve several requests.
    EXPECT_STREQ(uenum_next(available.get(), nullptr, &ec), "en");
}

// The header becomes a list of locale names ordered by quality, which is then matched like the
// list in Preferences. With en and de available, the header starting with de-DE gives de as
// ULOC_ACCEPT_VALID, because de is listed itself and exact matches go first. A lone ja-JP reaches
// ja only by shortening and is a fallback.
TEST(AcceptLanguage, HttpHeaders) {
    struct Case {
        const char *header;
        std::vector<const char *> available;
        const char *expected;
        UAcceptResult how;
    } cases[] = {
        // Browsers' headers.
        {"en-US,en;q=0.9", {"de", "en"}, "en", ULOC_ACCEPT_VALID},
        {"de-DE,de;q=0.9,en-US;q=0.8,en;q=0.7", {"en", "de"}, "de", ULOC_ACCEPT_VALID},
        {"de-DE,de;q=0.9,en-US;q=0.8,en;q=0.7", {"en", "de_DE"}, "de_DE", ULOC_ACCEPT_VALID},
        {"zh-TW,zh;q=0.9,en-US;q=0.8,en;q=0.7", {"en", "zh_Hant", "zh"}, "zh", ULOC_ACCEPT_VALID},
        {"fr-CH, fr;q=0.9, en;q=0.8, de;q=0.7, *;q=0.5", {"de", "en"}, "en", ULOC_ACCEPT_VALID},
        {"da, en-gb;q=0.8, en;q=0.7", {"en", "en_GB"}, "en_GB", ULOC_ACCEPT_VALID},
        {"ja-JP", {"en", "ja"}, "ja", ULOC_ACCEPT_FALLBACK},
        // Qualities order the tags; equal ones go alphabetically: de, en, fr.
        {"fr;q=0.5, de, en;q=0.5", {"en", "fr"}, "en", ULOC_ACCEPT_VALID},
        {"fr;q=0.5, de, en;q=0.5", {"fr"}, "fr", ULOC_ACCEPT_VALID},
        {"fr;q=0.5, de, en;q=0.5", {"fr", "en", "de"}, "de", ULOC_ACCEPT_VALID},
        // q=0 is still tried, last.
        {"de;q=0", {"de"}, "de", ULOC_ACCEPT_VALID},
        {"de;q=0, fr;q=0.001", {"de", "fr"}, "fr", ULOC_ACCEPT_VALID},
        // Three decimals count (0.556 > 0.555).
        {"de;q=0.5559, fr;q=0.556", {"de", "fr"}, "fr", ULOC_ACCEPT_VALID},
        // The wildcard names no locale.
        {"*", {"en"}, nullptr, ULOC_ACCEPT_FAILED},
        {"*;q=1, fr;q=0.1", {"en", "fr"}, "fr", ULOC_ACCEPT_VALID},
        // White space anywhere, runs of commas, empty items.
        {"  ja  ;  q = 0.9 ,, , de;q=0.1,", {"de", "ja"}, "ja", ULOC_ACCEPT_VALID},
        {",,,", {"en"}, nullptr, ULOC_ACCEPT_FAILED},
        {"", {"en"}, nullptr, ULOC_ACCEPT_FAILED},
        // Malformed qualities read as 0; a quality without a tag is skipped.
        {";q=1, fr-CA;q=abc, en;q=0.3", {"fr", "en"}, "en", ULOC_ACCEPT_VALID},
        {"fr;q=, en;q=0.2", {"fr", "en"}, "en", ULOC_ACCEPT_VALID},
        {"fr;garbage, en;q=0.2", {"fr", "en"}, "en", ULOC_ACCEPT_VALID},
        {"fr;q=0.9;level=1, en;q=0.2", {"fr", "en"}, "fr", ULOC_ACCEPT_VALID},
        // An upper-case Q and no match at all.
        {"de;Q=0.2, en;q=0.1", {"de", "en"}, "de", ULOC_ACCEPT_VALID},
        {"tlh, x-klingon", {"en", "fr"}, nullptr, ULOC_ACCEPT_FAILED},
    };
    for (const Case &c : cases) {
        Available available(c.available);
        char result[64];
        UAcceptResult how = (UAcceptResult)99;
        UErrorCode ec = U_ZERO_ERROR;
        int32_t n = uloc_acceptLanguageFromHTTP(result, 64, &how, c.header, available.get(), &ec);
        EXPECT_EQ(ec, U_ZERO_ERROR) << "\"" << c.header << "\"";
        EXPECT_EQ(how, c.how) << "\"" << c.header << "\"";
        if (c.expected == nullptr) {
            EXPECT_EQ(n, -1) << "\"" << c.header << "\"";
        } else {
            // The header functions return the length of the chosen name, not its position in the
            // header or in the available list.
            EXPECT_EQ(n, (int32_t)strlen(c.expected)) << "\"" << c.header << "\"";
            EXPECT_STREQ(result, c.expected) << "\"" << c.header << "\"";
        }
    }
}

// Headers far beyond any buffer: thousands of items (the item list grows
// many times), a tag longer than an identifier may be, a 1 MB header.
TEST(AcceptLanguage, LongHeaders) {
    Available available({"en", "fr"});
    std::string many;
    for (int i = 0; i < 5000; ++i) {
        // None of these 5000 tags is available, and their quality of 0.5 puts them all ahead of fr
        // at 0.25. The match is therefore found only if no item is lost while the list grows and
        // is sorted.
        many += "x-private" + std::to_string(i) + ";q=0.5, ";
    }
    many += "fr;q=0.25";
    char result[16];
    UAcceptResult how;
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_acceptLanguageFromHTTP(result, 16, &how, many.c_str(), available.get(), &ec), 2);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_STREQ(result, "fr");

    // The first tag has 801 characters and no quality, which ranks it ahead of en at 0.1. It has
    // to be passed over without making the whole header fail.
    std::string longTag = std::string(400, 'a') + "-" + std::string(400, 'b') + ", en;q=0.1";
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_acceptLanguageFromHTTP(result, 16, &how, longTag.c_str(), available.get(), &ec), 2);
    EXPECT_STREQ(result, "en");

    // A megabyte of spaces makes up an empty first item. The only tag comes after it, so en is
    // reached only if the header is read to its end, and then by shortening en_GB.
    std::string huge(1 << 20, ' ');
    huge += ",en-GB";
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uloc_acceptLanguageFromHTTP(result, 16, &how, huge.c_str(), available.get(), &ec), 2);
    EXPECT_EQ(how, ULOC_ACCEPT_FALLBACK);
    EXPECT_STREQ(result, "en");
}

// The quality is read with '.' whatever LC_NUMERIC says.
TEST(AcceptLanguage, DecimalPointOfTheCLibrary) {
    // Systems spell and install these locales differently, so several names are tried. All of them
    // are for languages that write decimals with a comma.
    const char *commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    const char *set = nullptr;
    for (const char *l : commaLocales) {
        // setlocale returns null and changes nothing when a locale is not installed, so the loop
        // stops at the first one that has taken effect.
        if ((set = setlocale(LC_NUMERIC, l)) != nullptr) {
            break;
        }
    }
    Available available({"de", "fr"});
    char result[16];
    UErrorCode ec = U_ZERO_ERROR;
    // Under a decimal comma, the C library's own number parsing would stop at the '.' and read
    // both qualities as 0. Equal qualities go alphabetically, so de would win. Getting fr shows
    // that 0.6 was really read as greater than 0.4.
    EXPECT_EQ(uloc_acceptLanguageFromHTTP(result, 16, nullptr, "de;q=0.4, fr;q=0.6", available.get(), &ec), 2);
    EXPECT_STREQ(result, "fr");
    // (Without a decimal-comma locale on the machine this runs in the C locale.)
    setlocale(LC_NUMERIC, "C");
}

}  // namespace
