// Locale data queries over the data package's CLDR 41 data: the display
// names of 30 locales' languages, scripts and regions through the display
// functions against the values CLDR's own inheritance gives
// (tests/locale/generated/display_names.txt, resolved from the XML by
// tools/cldr/gendisplayfixture.py), whole names, the orientation of every
// installed locale against the script its likely subtags give, and the
// choice among all installed locales.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qel/locid.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/uenum.h"
#include "qel/uloc.h"
#include "qel/ures.h"
#include "qel/ustring.h"
#include "support/testdata.h"

namespace {

// Runs the display, orientation and acceptance functions against the full data package instead of
// hand-made bundles. The fixture drops the library's cached state, points it at the package under
// the binary directory and makes en_US the default locale before a test starts. Display results
// pass through display(), which calls one C function and converts its UTF-16 output with utf8(),
// so expectations can be plain char strings. The tests over installed locales take their input
// from uloc_countAvailable and uloc_getAvailable, and lower bounds on the counts keep a nearly
// empty list or fixture from passing unnoticed.
std::string utf8(const UChar *s, int32_t len) {
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
    // units, so three per unit plus a NUL is enough: two units get 7 bytes. The extra byte also
    // keeps &out[0] a real element when len is 0.
    std::string out(static_cast<size_t>(len) * 3 + 1, '\0');
    int32_t n = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(&out[0], static_cast<int32_t>(out.size()), &n, s, len, &status);
    // A failed conversion yields an empty string, which then shows up as a mismatch against any
    // non-empty expected name.
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(n) : 0);
    return out;
}

// Turns \t and \n into the control characters, and makes any other escaped character stand for
// itself, so a doubled backslash becomes one. A lone backslash at the very end has nothing to
// escape and is kept.
std::string unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

typedef int32_t DisplayFn(const char *, const char *, UChar *, int32_t, UErrorCode *);

// Resets status itself, so callers may pass an uninitialized variable and read the outcome
// afterwards. A failure comes back as the error's name in angle brackets, which makes the mismatch
// message explain itself.
std::string display(DisplayFn *fn, const char *id, const char *locale, UErrorCode &status) {
    UChar buf[512];
    status = U_ZERO_ERROR;
    int32_t n = fn(id, locale, buf, 512, &status);
    return U_SUCCESS(status) ? utf8(buf, n) : std::string("<") + u_errorName(status) + ">";
}

class LocaleDataQueries : public ::testing::Test {
  protected:
    void SetUp() override {
        // The cleanup has to come before the directory is set: it drops data and lists that an
        // earlier test loaded, so that this test reads them from the package.
        u_cleanup();
        u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str());
        UErrorCode ec = U_ZERO_ERROR;
        uloc_setDefault("en_US", &ec);
    }
    void TearDown() override { u_cleanup(); }
};

// Every line of the fixture through uloc_getDisplayLanguage/Script/Country:
// CLDR's value, or (no value) the code itself with U_USING_DEFAULT_WARNING.
// Language entries of more than one field (en_GB, zh_Hans) cannot be asked
// through a language field and are counted apart.
TEST_F(LocaleDataQueries, DisplayNamesOfThirtyLocalesEqualCldr) {
    std::string text;
    ASSERT_TRUE(qeltest::readFile(std::string(QEL_TEST_LOCALE_GENERATED) + "/display_names.txt", text));
    std::istringstream in(text);
    std::string line;
    int values = 0, codes = 0, compound = 0, wrong = 0;
    std::set<std::string> locales;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> f;
        std::istringstream fields(line);
        // getline yields no field after a trailing tab, so a line that ends in a tab has only
        // three fields and fails the check below. Passing that check therefore also means that
        // f[3] is not empty and that f[3][0] can be read.
        for (std::string x; std::getline(fields, x, '\t');) {
            f.push_back(x);
        }
        ASSERT_EQ(f.size(), 4u) << line;
        const std::string &locale = f[0], &table = f[1], &code = f[2];
        locales.insert(locale);
        DisplayFn *fn;
        std::string id;
        if (table == "Languages") {
            if (code.find('_') != std::string::npos) {
                ++compound;
                continue;
            }
            fn = uloc_getDisplayLanguage;
            id = code;
        } else if (table == "Scripts") {
            fn = uloc_getDisplayScript;
            // The getter takes a whole identifier, not a bare code. The und prefix fills the
            // language field, so that Latn, for example, is read as the script of und_Latn.
            id = "und_" + code;
        } else {
            ASSERT_EQ(table, "Countries") << line;
            fn = uloc_getDisplayCountry;
            id = "und_" + code;
        }
        UErrorCode status;
        std::string got = display(fn, id.c_str(), locale.c_str(), status);
        // A leading '=' marks a value, which follows it in escaped form. Without the mark there is
        // no name, and the code itself is expected.
        bool has = f[3][0] == '=';
        std::string want = has ? unescape(f[3].substr(1)) : code;
        // The status must match exactly, so a correct text that arrives with a fallback warning
        // still counts as wrong.
        UErrorCode wantStatus = has ? U_ZERO_ERROR : U_USING_DEFAULT_WARNING;
        (has ? values : codes)++;
        // The increment is reached only on a mismatch, so wrong counts all of them while only the
        // first 20 are printed. The total is checked after the loop.
        if ((got != want || status != wantStatus) && ++wrong <= 20) {
            ADD_FAILURE() << locale << " " << table << "/" << code << ": got " << got << " (" << u_errorName(status)
                          << "), CLDR " << want;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(locales.size(), 30u);
    // A truncated fixture would produce no mismatches at all, so the number of compared entries
    // needs a floor of its own.
    EXPECT_GT(values, 20000);
    EXPECT_GT(codes, 1000);
    printf("%d names, %d codes without one, %d compound language keys\n", values, codes, compound);
}

// Checks how the parts are put together: the language stands outside the parentheses, the other
// fields and keywords inside, and a region without a language stands alone. Non-ASCII expectations
// are written as UTF-8 bytes to match what display() returns.
TEST_F(LocaleDataQueries, WholeNames) {
    struct Case {
        const char *id, *display, *expected;
    } cases[] = {
        {"de_DE", "en", "German (Germany)"},
        {"de", "en", "German"},
        {"_DE", "en", "Germany"},
        {"de_DE@currency=EUR", "en", "German (Germany, Currency=Euro)"},
        {"sr_Latn_RS", "de", "Serbisch (Lateinisch, Serbien)"},
        {"zh_Hant_HK", "en", "Chinese (Traditional, Hong Kong SAR China)"},
        {"en_US_POSIX", "en", "English (United States, Computer)"},
        {"es_419", "es", "espa\xC3\xB1ol (Latinoam\xC3\xA9rica)"},
        {"ja_JP", "ja", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E (\xE6\x97\xA5\xE6\x9C\xAC)"},
        // ja joins the parts with an ideographic comma.
        {"ja_Jpan_JP", "ja",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E (\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE5\xAD\x97"
         "\xE3\x80\x81\xE6\x97\xA5\xE6\x9C\xAC)"},
        // Withdrawn codes read as their replacements.
        {"iw_IL", "en", "Hebrew (Israel)"},
        {"sr_YU", "en", "Serbian (Serbia)"},
    };
    for (const Case &c : cases) {
        UErrorCode status;
        EXPECT_EQ(display(uloc_getDisplayName, c.id, c.display, status), c.expected) << c.id << " in " << c.display;
        EXPECT_EQ(status, U_ZERO_ERROR) << c.id << " in " << c.display;
    }
    qel::UnicodeString s;
    qel::Locale("de_AT").getDisplayName(qel::Locale("fr"), s);
    EXPECT_EQ(utf8(s.getBuffer(), s.length()), "allemand (Autriche)");
}

// The writing direction of every installed locale agrees with the script
// its likely subtags give (the two come from different CLDR files).
TEST_F(LocaleDataQueries, OrientationOfEveryInstalledLocale) {
    static const std::set<std::string> rtlScripts = {"Arab", "Hebr", "Thaa", "Syrc", "Nkoo", "Adlm", "Rohg",
                                                     "Mand", "Mend", "Samr"};
    int32_t n = uloc_countAvailable();
    ASSERT_GT(n, 700);
    int rtl = 0;
    for (int32_t i = 0; i < n; ++i) {
        const char *id = uloc_getAvailable(i);
        char max[ULOC_FULLNAME_CAPACITY], script[ULOC_SCRIPT_CAPACITY];
        UErrorCode ec = U_ZERO_ERROR;
        // Both calls share ec, so one check covers them. For example, en is maximized to
        // en_Latn_US, from which the script Latn is read.
        uloc_addLikelySubtags(id, max, ULOC_FULLNAME_CAPACITY, &ec);
        uloc_getScript(max, script, ULOC_SCRIPT_CAPACITY, &ec);
        ASSERT_TRUE(U_SUCCESS(ec)) << id;
        // Cleared so that a warning left by the subtag calls is not taken for one from the
        // orientation lookup.
        ec = U_ZERO_ERROR;
        ULayoutType characters = uloc_getCharacterOrientation(id, &ec);
        EXPECT_TRUE(U_SUCCESS(ec)) << id << ": " << u_errorName(ec);
        // A script outside the set is expected to be left to right, so an installed locale written
        // vertically would fail here and need a case of its own.
        EXPECT_EQ(characters, rtlScripts.count(script) ? ULOC_LAYOUT_RTL : ULOC_LAYOUT_LTR) << id << " " << max;
        rtl += characters == ULOC_LAYOUT_RTL;
        ec = U_ZERO_ERROR;
        EXPECT_EQ(uloc_getLineOrientation(id, &ec), ULOC_LAYOUT_TTB) << id;
        EXPECT_TRUE(U_SUCCESS(ec)) << id;
    }
    EXPECT_GT(rtl, 30);
}

// The installed list is res_index's, in its order, and every installed
// locale is chosen for itself, and for a longer identifier below it by
// walking its parents.
TEST_F(LocaleDataQueries, AcceptAmongAllInstalledLocales) {
    UErrorCode ec = U_ZERO_ERROR;
    UEnumeration *index = ures_openAvailableLocales(nullptr, &ec);
    ASSERT_TRUE(U_SUCCESS(ec));
    int32_t n = uloc_countAvailable();
    EXPECT_EQ(uenum_count(index, &ec), n);
    // The enumeration and the indexed list are walked in step, so a difference in order fails as
    // well as a difference in content.
    for (int32_t i = 0; i < n; ++i) {
        const char *name = uenum_next(index, nullptr, &ec);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(uloc_getAvailable(i), name);
    }
    for (int32_t i = 0; i < n; ++i) {
        const char *id = uloc_getAvailable(i);
        // The made-up last field forces a fallback: de_QQQQQQ is not installed, so dropping the
        // field must lead to de, reported as ULOC_ACCEPT_FALLBACK.
        std::string longer = std::string(id) + "_QQQQQQ";
        const char *prefs[] = {longer.c_str()};
        char result[ULOC_FULLNAME_CAPACITY];
        UAcceptResult how;
        ec = U_ZERO_ERROR;
        // The walk above left the enumeration at its end and the same one serves all these calls,
        // so the function has to rewind it to find anything.
        ASSERT_EQ(uloc_acceptLanguage(result, ULOC_FULLNAME_CAPACITY, &how, prefs, 1, index, &ec),
                  (int32_t)strlen(id));
        EXPECT_STREQ(result, id);
        EXPECT_EQ(how, ULOC_ACCEPT_FALLBACK);
        prefs[0] = id;
        ec = U_ZERO_ERROR;
        uloc_acceptLanguage(result, ULOC_FULLNAME_CAPACITY, &how, prefs, 1, index, &ec);
        EXPECT_STREQ(result, id);
        EXPECT_EQ(how, ULOC_ACCEPT_VALID);
    }
    // A null expected value means that nothing matches. For sr-Latn-XX there is no sr_Latn_XX, so
    // the region is dropped and sr_Latn is a fallback, not an exact match.
    struct Case {
        const char *header, *expected;
        UAcceptResult how;
    } cases[] = {
        {"de-CH,de;q=0.9,en;q=0.8", "de_CH", ULOC_ACCEPT_VALID},
        {"en-US,en;q=0.9", "en_US", ULOC_ACCEPT_VALID},
        {"pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7", "pt_BR", ULOC_ACCEPT_VALID},
        {"zh-Hant-TW,zh;q=0.8", "zh_Hant_TW", ULOC_ACCEPT_VALID},
        {"sr-Latn-XX", "sr_Latn", ULOC_ACCEPT_FALLBACK},
        {"tlh, x-klingon;q=0.5, qq-ZZ;q=0.1", nullptr, ULOC_ACCEPT_FAILED},
    };
    for (const Case &c : cases) {
        char result[ULOC_FULLNAME_CAPACITY];
        UAcceptResult how;
        ec = U_ZERO_ERROR;
        int32_t len = uloc_acceptLanguageFromHTTP(result, ULOC_FULLNAME_CAPACITY, &how, c.header, index, &ec);
        EXPECT_EQ(how, c.how) << c.header;
        if (c.expected != nullptr) {
            EXPECT_STREQ(result, c.expected) << c.header;
        } else {
            EXPECT_EQ(len, -1) << c.header;
        }
    }
    uenum_close(index);
}

}  // namespace
