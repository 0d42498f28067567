// Resource bundles by locale: fallback chains over a fixture package of a
// few locales built with the bundle compiler's writer (truncation, root,
// %%ParentIsRoot, %%ALIAS, the default locale and their warnings, valid and
// actual locales), aliases between bundles, a pool bundle, the user
// overlay, every getter and iteration, the cache's counts, and 16 threads.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "locale/uresimp.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/uenum.h"
#include "qel/uloc.h"
#include "qel/ures.h"
#include "qel/ustring.h"
#include "support/failing_allocator.h"
#include "support/testdata.h"
#include "tools/qelrc/reswriter.h"
#include "tests/locale/bundle_package.h"

namespace {

using bundletest::Bundle;
using bundletest::Package;
using bundletest::ResNode;
using bundletest::str;
using bundletest::subTable;
using bundletest::table;
using bundletest::u16;

// Copies one byte per UTF-16 unit, so a character outside ASCII turns into "?" and one above
// U+FFFF into two of them. Good enough for the ASCII values compared here; the one non-ASCII
// value, "umlaut", is checked through the UTF-8 getters instead.
std::string narrow(const UChar *s, int32_t len) {
    std::string out;
    for (int32_t i = 0; i < len; ++i) {
        out += s[i] < 0x80 ? (char)s[i] : '?';
    }
    return out;
}

// The fixture package "fixt":
//   root      Version 1.0, hello, Countries{DE, FR}, onlyRoot, calendar
//   de        hello, Countries{DE, AT}, list[a, b, alias de/hello], calendar
//   de_AT     Countries{AT}, atOnly, Version 2.5
//   fr        hello, calendar/gregorian/name, aliasCal -> /LOCALE/calendar/gregorian
//   fr_CA     hello, calendar/gregorian/name
//   es        hello, esOnly;  es_MX: %%ParentIsRoot, hello
//   zh_TW     %%ALIAS zh_Hant_TW; zh_Hant_TW hello; zh_Hant hantOnly; zh zhOnly
//   en_US     hello (the default locale of the tests)
//   cyc1/cyc2 %%ALIAS of each other; loops: an alias resource to itself
//   res_index InstalledLocales
class UresFixture : public ::testing::Test {
protected:
    // Builds the whole fixture anew for each test, in a folder of its own. mkdtemp writes the
    // final name into its argument, which is why templ is a char array and not a pointer to a
    // literal.
    void SetUp() override {
        char templ[] = "/tmp/qel_ures_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root_ = templ;
        Package p(root_, "fixt");
        // Root holds items that no child in the de, fr or es chains repeats, such as onlyRoot, and
        // some that children override, such as hello. Changing a key here moves the point where
        // many fallback expectations stop.
        p.add("root", table({{"Version", str("1.0")},
                             {"hello", str("root-hello")},
                             {"onlyRoot", str("r")},
                             {"Countries", subTable({{"DE", str("root-DE")}, {"FR", str("root-FR")}})},
                             {"calendar", subTable({{"gregorian", subTable({{"name", str("greg-root")}})}})},
                             {"collations", subTable({{"default", str("standard")},
                                                      {"standard", ResNode::integer(1)},
                                                      {"search", ResNode::integer(2)}})}}));
        // The array mixes strings, an alias and an integer on purpose: the index and iteration
        // tests need one item that resolves elsewhere and one that has no string value.
        ResNode list = ResNode::array();
        list.elems.push_back(str("a"));
        list.elems.push_back(str("b"));
        list.elems.push_back(ResNode::alias(u"de/hello"));
        list.elems.push_back(ResNode::integer(42));
        ResNode vec;
        vec.kind = ResNode::INT_VECTOR;
        vec.ints = {1, 2, 3};
        ResNode bin;
        bin.kind = ResNode::BINARY;
        bin.bytes = {9, 8, 7};
        // "umlaut" is three characters in four UTF-16 units and 2 + 3 + 4 = 9 UTF-8 bytes; the
        // buffer tests depend on these three numbers. "toRootHello" and "toCountries" point out of
        // this bundle, to a parent and to a child of it.
        p.add("de", table({{"hello", str("de-hello")},
                           {"Countries", subTable({{"DE", str("Deutschland")}, {"AT", str("Oesterreich")}})},
                           {"list", list},
                           {"num", ResNode::integer(-7)},
                           {"vec", vec},
                           {"bin", bin},
                           {"umlaut", ResNode::string(u"\u00e4\u20ac\U0001F600")},
                           {"empty", str("")},
                           {"toRootHello", ResNode::alias(u"root/hello")},
                           {"toCountries", ResNode::alias(u"de_AT/Countries")},
                           {"collations", subTable({{"default", str("phonebook")}, {"phonebook", ResNode::integer(3)}})},
                           {"calendar", subTable({{"gregorian", subTable({{"name", str("greg-de")}})}})}}));
        // Has no hello, list or calendar, so lookups of them must go to de. Its Countries table
        // holds AT alone, which hides de's larger table unless the lookup falls back below the top
        // level.
        p.add("de_AT", table({{"Countries", subTable({{"AT", str("Oesterreich (AT)")}})},
                              {"atOnly", str("x")},
                              {"Version", str("2.5")}}));
        // aliasCal is defined here and not in fr_CA, while both bundles have a gregorian table, so
        // a test can tell the opened locale from the one where the alias item was found.
        p.add("fr", table({{"hello", str("fr-hello")},
                           {"aliasCal", ResNode::alias(u"/LOCALE/calendar/gregorian")},
                           {"calendar", subTable({{"gregorian", subTable({{"name", str("greg-fr")}, {"frOnly", str("f")}})}})}}));
        p.add("fr_CA", table({{"hello", str("fr_CA-hello")},
                              {"calendar", subTable({{"gregorian", subTable({{"name", str("greg-fr_CA")}})}})}}));
        p.add("es", table({{"hello", str("es-hello")}, {"esOnly", str("y")}}));
        // The marker cuts es out of the chain: by truncation es_MX would inherit esOnly from es.
        p.add("es_MX", table({{"%%ParentIsRoot", ResNode::integer(1)}, {"hello", str("es_MX-hello")}}));
        p.add("zh_TW", table({{"%%ALIAS", str("zh_Hant_TW")}}));
        p.add("zh_Hant_TW", table({{"hello", str("zh_Hant_TW-hello")}}));
        p.add("zh_Hant", table({{"hantOnly", str("h")}}));
        p.add("zh", table({{"zhOnly", str("z")}}));
        p.add("en_US", table({{"hello", str("en_US-hello")}}));
        p.add("cyc1", table({{"%%ALIAS", str("cyc2")}}));
        p.add("cyc2", table({{"%%ALIAS", str("cyc1")}}));
        // "missing" names an existing bundle but a key that de lacks, so the failure comes from
        // the last step of the path and not from opening the target.
        p.add("loops", table({{"self", ResNode::alias(u"loops/self")}, {"missing", ResNode::alias(u"de/nothing")}}));
        // The keys of InstalledLocales are the list of locales; the empty strings are only
        // placeholders. Just these five are listed, so es, zh_TW and the rest can be opened but
        // are not enumerated.
        p.add("res_index", table({{"InstalledLocales", subTable({{"de", str("")},
                                                                 {"de_AT", str("")},
                                                                 {"fr", str("")},
                                                                 {"fr_CA", str("")},
                                                                 {"root", str("")}})}}));
        // The default locale is fixed here because the "xx", "en" and "en_GB" cases depend on it;
        // with the machine's own default they would give other bundles.
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault("en_US", &status);
        u_setDataDirectory(root_.c_str());
    }

    // Cleanup comes before the removal of the folder. The next test writes another "fixt"
    // elsewhere, and entries still cached under that name would answer for it.
    void TearDown() override {
        u_cleanup();
        std::string cmd = "rm -rf '" + root_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    // Also the data directory. Tests that need more packages write them below this folder, so that
    // TearDown removes them along with "fixt".
    std::string root_;
};

// Turns a failure into its error name in angle brackets, so one string comparison checks either
// the value or the error. Warnings do not show in the text and stay in status. The caller must
// pass a status that has not failed, or the earlier error is what comes back.
std::string getString(const UResourceBundle *b, const char *key, UErrorCode &status) {
    int32_t len = 0;
    const UChar *s = ures_getStringByKey(b, key, &len, &status);
    return s != nullptr ? narrow(s, len) : "<" + std::string(u_errorName(status)) + ">";
}

// Same result format as getString, but the key is looked for along the whole parent chain even
// when b is a nested table.
std::string withFallback(const UResourceBundle *b, const char *key, UErrorCode &status) {
    int32_t len = 0;
    const UChar *s = ures_getStringByKeyWithFallback(b, key, &len, &status);
    return s != nullptr ? narrow(s, len) : "<" + std::string(u_errorName(status)) + ">";
}

struct OpenCase {
    const char *locale;
    UErrorCode openStatus;
    const char *actual;  // also the valid locale of a top-level bundle
    const char *hello;
};

// Which bundle an open finds and what it reports.
TEST_F(UresFixture, OpenFindsTheMostSpecificBundle) {
    const OpenCase cases[] = {
        {"de_AT", U_ZERO_ERROR, "de_AT", "de-hello"},
        {"de_AT_XX", U_USING_FALLBACK_WARNING, "de_AT", "de-hello"},
        {"de_CH", U_USING_FALLBACK_WARNING, "de", "de-hello"},
        {"de@collation=phonebook", U_ZERO_ERROR, "de", "de-hello"},  // keywords are stripped
        {"DE-at", U_ZERO_ERROR, "de_AT", "de-hello"},                // and the name normalized
        {"xx", U_USING_DEFAULT_WARNING, "en_US", "en_US-hello"},     // the default locale's bundle
        {"en", U_USING_DEFAULT_WARNING, "root", "root-hello"},       // a prefix of the default: root
        {"en_GB", U_USING_DEFAULT_WARNING, "root", "root-hello"},
        {"", U_ZERO_ERROR, "root", "root-hello"},
        {"root", U_ZERO_ERROR, "root", "root-hello"},
        {"zh_TW", U_ZERO_ERROR, "zh_Hant_TW", "zh_Hant_TW-hello"},  // %%ALIAS
        {"es_MX", U_ZERO_ERROR, "es_MX", "es_MX-hello"},
    };
    // For "de_AT_XX" the last part is dropped and de_AT opens with a fallback warning. "xx" has no
    // bundle at any length, so the default en_US is tried and reported as a default warning. "en"
    // is itself a prefix of en_US, so the default is passed over and root opens, with the same
    // warning.
    for (const OpenCase &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open("fixt", c.locale, &status);
        ASSERT_NE(b, nullptr) << c.locale << " " << u_errorName(status);
        EXPECT_EQ(status, c.openStatus) << c.locale << " " << u_errorName(status);
        // The open may have left a warning in status; clearing it keeps the checks below
        // independent of how the bundle was found.
        status = U_ZERO_ERROR;
        EXPECT_STREQ(ures_getLocale(b, &status), c.actual) << c.locale;
        EXPECT_STREQ(ures_getLocaleByType(b, ULOC_ACTUAL_LOCALE, &status), c.actual) << c.locale;
        EXPECT_STREQ(ures_getLocaleByType(b, ULOC_VALID_LOCALE, &status), c.actual) << c.locale;
        // Only the actual and the valid locale can be asked of a bundle; the requested one gives
        // null.
        EXPECT_EQ(ures_getLocaleByType(b, ULOC_REQUESTED_LOCALE, &status), nullptr);
        EXPECT_STREQ(ures_getName(b), c.actual);
        EXPECT_EQ(ures_getType(b), URES_TABLE);
        status = U_ZERO_ERROR;
        EXPECT_EQ(withFallback(b, "hello", status), c.hello) << c.locale;
        // A value outside the enum is an error. The lookup before it leaves at most a warning in
        // status, as for de_AT, whose hello comes from de, so this call still runs and can report
        // its own code.
        ures_getLocaleByType(b, (ULocDataLocaleType)5, &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
        ures_close(b);
    }
    // Nothing at all: no root either.
    UErrorCode status = U_ZERO_ERROR;
    // No package of this name exists under the data directory, so truncation, the default locale
    // and root all find nothing and the open fails outright instead of warning.
    EXPECT_EQ(ures_open("nopkg", "de", &status), nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    // A base name of 100 bytes or more.
    status = U_ZERO_ERROR;
    // "de_DE_" and 100 letters make 106 bytes. The name is refused as an argument error and is not
    // cut down to de_DE.
    EXPECT_EQ(ures_open("fixt", ("de_DE_" + std::string(100, 'X')).c_str(), &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // A failing status opens nothing.
    status = U_MEMORY_ALLOCATION_ERROR;
    // An error already in status on entry makes the open return null, even though "de" exists.
    EXPECT_EQ(ures_open("fixt", "de", &status), nullptr);
    // With no status to report through, the open just returns null.
    EXPECT_EQ(ures_open("fixt", "de", nullptr), nullptr);
}

TEST_F(UresFixture, TopLevelFallbackAndItsWarnings) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open("fixt", "de_AT", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // The warning tells how far the lookup went: none for de_AT itself, fallback for de, default
    // for root. "Countries" is found in de_AT at once but is a table, so the string getter reports
    // a mismatch and does not search on in the parents.
    struct Row {
        const char *key, *value;
        UErrorCode status;
    } rows[] = {
        {"atOnly", "x", U_ZERO_ERROR},
        {"hello", "de-hello", U_USING_FALLBACK_WARNING},
        {"onlyRoot", "r", U_USING_DEFAULT_WARNING},
        {"nothing", "<U_MISSING_RESOURCE_ERROR>", U_MISSING_RESOURCE_ERROR},
        {"Countries", "<U_RESOURCE_TYPE_MISMATCH>", U_RESOURCE_TYPE_MISMATCH},
        {"toRootHello", "root-hello", U_USING_FALLBACK_WARNING},  // an alias item, found in de
    };
    // status is cleared for each row, since the error left by one row would make the following
    // lookups fail too. For toRootHello the warning is about de, where the alias item sits,
    // although the text comes from root.
    for (const Row &r : rows) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(getString(b, r.key, status), r.value) << r.key;
        EXPECT_EQ(status, r.status) << r.key << " " << u_errorName(status);
    }
    // ures_getByKey: the item and where it came from.
    status = U_ZERO_ERROR;
    UResourceBundle *hello = ures_getByKey(b, "hello", nullptr, &status);
    EXPECT_EQ(status, U_USING_FALLBACK_WARNING);
    // The actual locale is the bundle that holds the item, the valid one is the bundle the chain
    // was opened with. They differ here because de_AT has no hello.
    EXPECT_STREQ(ures_getLocaleByType(hello, ULOC_ACTUAL_LOCALE, &status), "de");
    EXPECT_STREQ(ures_getLocaleByType(hello, ULOC_VALID_LOCALE, &status), "de_AT");
    EXPECT_STREQ(ures_getKey(hello), "hello");
    // Below the top level there is no fallback by key.
    status = U_ZERO_ERROR;
    UResourceBundle *countries = ures_getByKey(b, "Countries", nullptr, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // The count is 1, for AT: the table of de_AT is taken alone and is not merged with the two
    // entries of de.
    EXPECT_EQ(ures_getSize(countries), 1);
    EXPECT_EQ(getString(countries, "DE", status), "<U_MISSING_RESOURCE_ERROR>");
    // With fallback at any depth: Countries/DE from de, FR from root.
    status = U_ZERO_ERROR;
    // The path down to this table is looked up again in the parents: Countries/DE is not in de_AT,
    // so the one in de is used.
    EXPECT_EQ(withFallback(countries, "DE", status), "Deutschland");
    EXPECT_EQ(status, U_USING_FALLBACK_WARNING);
    status = U_ZERO_ERROR;
    // FR is in neither de_AT nor de, so the search ends in root and the warning changes from
    // fallback to default.
    EXPECT_EQ(withFallback(countries, "FR", status), "root-FR");
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);
    status = U_ZERO_ERROR;
    // de has an AT too; the nearest bundle wins, without a warning.
    EXPECT_EQ(withFallback(countries, "AT", status), "Oesterreich (AT)");
    EXPECT_EQ(status, U_ZERO_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(withFallback(countries, "XX", status), "<U_MISSING_RESOURCE_ERROR>");
    status = U_ZERO_ERROR;
    UResourceBundle *fr = ures_getByKeyWithFallback(countries, "FR", nullptr, &status);
    // The handle reports the bundle that the item was really found in, not that of the table the
    // search began from.
    EXPECT_STREQ(ures_getLocale(fr, &status), "root");
    ures_close(fr);
    // Deeper: calendar/gregorian/name of de_AT comes from de.
    status = U_ZERO_ERROR;
    UResourceBundle *cal = ures_getByKeyWithFallback(b, "calendar", nullptr, &status);
    UResourceBundle *greg = ures_getByKeyWithFallback(cal, "gregorian", nullptr, &status);
    EXPECT_EQ(withFallback(greg, "name", status), "greg-de");
    ures_close(greg);
    ures_close(cal);
    // Sub-resources outlive their top-level bundle.
    ures_close(b);
    status = U_ZERO_ERROR;
    int32_t len = 0;
    // b is closed by now, so this read works only because hello holds a reference of its own to
    // the bundle data. The same goes for countries below.
    const UChar *s = ures_getString(hello, &len, &status);
    EXPECT_EQ(narrow(s, len), "de-hello");
    EXPECT_EQ(getString(countries, "AT", status), "Oesterreich (AT)");
    ures_close(hello);
    ures_close(countries);
}

TEST_F(UresFixture, ParentIsRootAndAliasBundles) {
    UErrorCode status = U_ZERO_ERROR;
    // No warning on the open: the bundle es_MX exists, and the marker changes its parent, not how
    // it is found.
    UResourceBundle *mx = ures_open("fixt", "es_MX", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // es is not a parent: root is.
    EXPECT_EQ(getString(mx, "esOnly", status), "<U_MISSING_RESOURCE_ERROR>");
    status = U_ZERO_ERROR;
    // A warning of the default kind, as root is reached directly, with es left out.
    EXPECT_EQ(getString(mx, "onlyRoot", status), "r");
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);
    ures_close(mx);
    // zh_TW stands for zh_Hant_TW, whose parents are zh_Hant and zh.
    status = U_ZERO_ERROR;
    UResourceBundle *tw = ures_open("fixt", "zh_TW", &status);
    // Truncating zh_TW gives zh and would not pass through zh_Hant, so finding hantOnly shows that
    // the chain is built from the name of the target and not from the name asked for.
    EXPECT_EQ(getString(tw, "hantOnly", status), "h");
    EXPECT_EQ(getString(tw, "zhOnly", status), "z");
    ures_close(tw);
    // A cycle of %%ALIAS bundles fails instead of recursing.
    status = U_ZERO_ERROR;
    // cyc1 leads to cyc2 and back to cyc1. The open must give up with its own error code and
    // without a handle.
    EXPECT_EQ(ures_open("fixt", "cyc1", &status), nullptr);
    EXPECT_EQ(status, U_TOO_MANY_ALIASES_ERROR);
    // The failed load keeps nothing in use: cleanup empties the cache.
    u_cleanup();
    // An entry whose use count was left above zero by the failed load would survive the cleanup
    // and show up here. The count can be 0 only because mx and tw were closed first.
    EXPECT_EQ(ures_countCacheEntries(), 0);
}

// Direct opening must find exactly the named bundle. Fill-in opening writes into a handle the
// caller provides, which has to be initialised before its first use and can then be filled again
// without closing it in between.
TEST_F(UresFixture, OpenDirectAndFillIn) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *d = ures_openDirect("fixt", "de_AT", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // No fallback between top-level items.
    EXPECT_EQ(getString(d, "hello", status), "<U_MISSING_RESOURCE_ERROR>");
    status = U_ZERO_ERROR;
    // Direct opening turns off only the automatic fallback of the by-key getters; the parents are
    // still reachable for the getters that ask for fallback.
    EXPECT_EQ(withFallback(d, "hello", status), "de-hello");  // but at any depth
    ures_close(d);
    // Each name opens with ures_open by another route: de_AT_XX by truncation, xx by the default
    // locale and en by root. Direct opening takes none of these and reports a missing resource.
    for (const char *missing : {"de_AT_XX", "xx", "en"}) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(ures_openDirect("fixt", missing, &status), nullptr) << missing;
        EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR) << missing;
    }

    UResourceBundle stack;
    // Marks the handle as empty and as owned by the caller. openFillIn releases what the handle
    // holds, so it must not meet uninitialised memory.
    ures_initStackObject(&stack);
    status = U_ZERO_ERROR;
    ures_openFillIn(&stack, "fixt", "fr_CA", &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(getString(&stack, "hello", status), "fr_CA-hello");
    // Filled again: what it held is released first.
    ures_openFillIn(&stack, "fixt", "de", &status);
    EXPECT_EQ(getString(&stack, "hello", status), "de-hello");
    // Nothing real: an error, and an empty handle that reads as nothing.
    status = U_ZERO_ERROR;
    ures_openFillIn(&stack, "nopkg", "de", &status);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    status = U_ZERO_ERROR;
    // The emptied handle is not a table, so a lookup by key is a type mismatch here and not a
    // missing resource.
    EXPECT_EQ(getString(&stack, "hello", status), "<U_RESOURCE_TYPE_MISMATCH>");
    status = U_ZERO_ERROR;
    EXPECT_EQ(ures_getLocale(&stack, &status), nullptr);
    EXPECT_EQ(ures_getSize(&stack), 0);
    // Releases the contents only; the handle itself lives on this stack.
    ures_close(&stack);
    status = U_ZERO_ERROR;
    // There is no handle to return the result in, so a null one is an argument error and nothing
    // is allocated in its place.
    ures_openFillIn(nullptr, "fixt", "de", &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // A library-allocated handle keeps its mark through openFillIn.
    status = U_ZERO_ERROR;
    // If refilling lost the mark that says the handle was allocated by the library, the close
    // below would release the contents but not the handle.
    UResourceBundle *heap = ures_open("fixt", "de", &status);
    ures_openFillIn(heap, "fixt", "fr", &status);
    EXPECT_EQ(getString(heap, "hello", status), "fr-hello");
    ures_close(heap);  // frees it (ASan: no leak)
}

TEST_F(UresFixture, ValuesOfEveryType) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *de = ures_open("fixt", "de", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // r is passed back in as the fill-in argument further down, so the three lookups share one
    // handle and one close at the end is enough.
    UResourceBundle *r = ures_getByKey(de, "num", nullptr, &status);
    EXPECT_EQ(ures_getType(r), URES_INT);
    EXPECT_EQ(ures_getInt(r, &status), -7);
    // An integer resource has 28 bits. The signed getter extends the sign and gives -7; the
    // unsigned one gives the raw bits, 0x10000000 - 7 = 0x0ffffff9.
    EXPECT_EQ(ures_getUInt(r, &status), 0x0ffffff9u);
    int32_t len = 0;
    // Getters do not convert: an integer has no string form, so the result is null with a
    // mismatch. status must be cleared afterwards before it can be used again.
    EXPECT_EQ(ures_getString(r, &len, &status), nullptr);
    EXPECT_EQ(status, U_RESOURCE_TYPE_MISMATCH);
    status = U_ZERO_ERROR;
    r = ures_getByKey(de, "vec", r, &status);
    EXPECT_EQ(ures_getType(r), URES_INT_VECTOR);
    const int32_t *v = ures_getIntVector(r, &len, &status);
    ASSERT_EQ(len, 3);
    EXPECT_EQ(v[2], 3);
    // -1 is also a legal integer value, so only status tells a mismatch from a real -1.
    EXPECT_EQ(ures_getInt(r, &status), -1);
    EXPECT_EQ(status, U_RESOURCE_TYPE_MISMATCH);
    status = U_ZERO_ERROR;
    r = ures_getByKey(de, "bin", r, &status);
    const uint8_t *bytes = ures_getBinary(r, &len, &status);
    ASSERT_EQ(len, 3);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(ures_getIntVector(r, &len, &status), nullptr);
    EXPECT_EQ(status, U_RESOURCE_TYPE_MISMATCH);
    status = U_ZERO_ERROR;
    // A scalar by index is the resource itself.
    UResourceBundle *same = ures_getByIndex(r, 0, nullptr, &status);
    EXPECT_EQ(ures_getType(same), URES_BINARY);
    ures_close(same);
    // Getters with a status report a null handle as an argument error; those without one, below,
    // answer with a neutral value: no type, size 0, null key.
    EXPECT_EQ(ures_getBinary(nullptr, &len, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(ures_getType(nullptr), URES_NONE);
    EXPECT_EQ(ures_getSize(nullptr), 0);
    EXPECT_EQ(ures_getKey(nullptr), nullptr);
    ures_close(r);

    // UTF-8.
    status = U_ZERO_ERROR;
    char buf[32];
    // cap is read as the buffer's size and written back as the string's length without the
    // terminator, so it has to be set again before each call.
    int32_t cap = sizeof(buf);
    const char *u8 = ures_getUTF8StringByKey(de, "umlaut", buf, &cap, TRUE, &status);
    // With TRUE the text must start at the beginning of the buffer.
    EXPECT_EQ(u8, buf);
    // 2 bytes for U+00E4, 3 for U+20AC and 4 for U+1F600.
    EXPECT_EQ(cap, 9);
    EXPECT_STREQ(u8, "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80");
    cap = sizeof(buf);
    // With FALSE the text may begin anywhere in the buffer, so the checks below ask only that it
    // lies within it: 9 bytes and the terminator make the 10 in the upper bound.
    u8 = ures_getUTF8StringByKey(de, "umlaut", buf, &cap, FALSE, &status);
    EXPECT_STREQ(u8, "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_GE(u8, buf);
    EXPECT_LE(u8 + 10, buf + sizeof(buf));
    // The string has 4 UTF-16 units, so a capacity of 3 cannot hold it in UTF-8 either. The call
    // returns null but still gives the needed length, 9, in cap.
    cap = 3;  // below the UTF-16 length: measures
    EXPECT_EQ(ures_getUTF8StringByKey(de, "umlaut", buf, &cap, TRUE, &status), nullptr);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(cap, 9);
    status = U_ZERO_ERROR;
    // The 9 bytes fit but the terminator does not, which is a warning and not an error; buf must
    // then not be read as a C string.
    cap = 9;  // exactly the length
    ures_getUTF8StringByKey(de, "umlaut", buf, &cap, TRUE, &status);
    EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING);
    status = U_ZERO_ERROR;
    // An empty string needs no buffer when no copy is forced: the result is a valid empty string,
    // not null.
    cap = 0;
    EXPECT_STREQ(ures_getUTF8StringByKey(de, "empty", nullptr, &cap, FALSE, &status), "");
    EXPECT_EQ(status, U_ZERO_ERROR);
    cap = 4;
    // The "x" shows that a forced copy of an empty string really writes the terminator into the
    // buffer.
    buf[0] = 'x';
    EXPECT_EQ(ures_getUTF8StringByKey(de, "empty", buf, &cap, TRUE, &status), buf);
    EXPECT_EQ(buf[0], 0);
    // A negative capacity is refused, and so is a null buffer with a capacity above zero in the
    // next case.
    cap = -1;
    ures_getUTF8StringByKey(de, "hello", buf, &cap, TRUE, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    cap = 5;
    ures_getUTF8StringByKey(de, "hello", nullptr, &cap, TRUE, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    cap = sizeof(buf);
    UResourceBundle listHandle;
    ures_initStackObject(&listHandle);
    // The fill-in call returns the handle it was given, so it can be passed straight on. Both
    // calls share status, so a failure of the inner one is not lost.
    EXPECT_STREQ(ures_getUTF8StringByIndex(ures_getByKey(de, "list", &listHandle, &status), 1, buf, &cap, TRUE,
                                           &status),
                 "b");
    ures_close(&listHandle);

    // Versions: with fallback, and "0" without any.
    status = U_ZERO_ERROR;
    UResourceBundle *at = ures_open("fixt", "de_AT", &status);
    EXPECT_STREQ(ures_getVersionNumber(at), "2.5");
    UVersionInfo ver;
    // "2.5" is split at the dot into the bytes 2 and 5.
    ures_getVersion(at, ver);
    EXPECT_EQ(ver[0], 2);
    EXPECT_EQ(ver[1], 5);
    // de has no Version item, so the number is inherited.
    EXPECT_STREQ(ures_getVersionNumber(de), "1.0");  // from root
    ures_getVersionByKey(at, "Version", ver, &status);
    EXPECT_EQ(ver[1], 5);
    UResourceBundle *countries = ures_getByKey(at, "Countries", nullptr, &status);
    // A nested table is searched for a Version item of its own. There is none in Countries in any
    // parent, and the text "0" stands in for it, not null.
    EXPECT_STREQ(ures_getVersionNumber(countries), "0");
    EXPECT_EQ(ures_getVersionNumber(nullptr), nullptr);
    ures_close(countries);
    ures_close(at);
    ures_close(de);
}

TEST_F(UresFixture, IndexIterationAndAliases) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *de = ures_open("fixt", "de", &status);
    UResourceBundle *list = ures_getByKey(de, "list", nullptr, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(ures_getType(list), URES_ARRAY);
    // The alias and the integer count as items like the strings.
    EXPECT_EQ(ures_getSize(list), 4);
    int32_t len = 0;
    // Item 2 is an alias to de/hello.
    const UChar *s = ures_getStringByIndex(list, 2, &len, &status);
    EXPECT_EQ(narrow(s, len), "de-hello");
    UResourceBundle *item = ures_getByIndex(list, 2, nullptr, &status);
    EXPECT_EQ(ures_getType(item), URES_STRING);
    // Array items have no keys. After following the alias the handle describes its target, so the
    // key is the target's. Comparing with a std::string compares the characters, not the pointers.
    EXPECT_EQ(ures_getKey(item), std::string("hello"));
    // Item 3 is an integer: no string.
    EXPECT_EQ(ures_getStringByIndex(list, 3, &len, &status), nullptr);
    EXPECT_EQ(status, U_RESOURCE_TYPE_MISMATCH);
    status = U_ZERO_ERROR;
    // Valid indexes are 0 to 3. One past the end, like -1 below, is a missing resource.
    EXPECT_EQ(ures_getStringByIndex(list, 4, &len, &status), nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    status = U_ZERO_ERROR;
    // The fill-in handle is returned even on failure, so assigning the result to item does not
    // lose a handle that must be closed.
    EXPECT_EQ(ures_getByIndex(list, -1, item, &status), item);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    status = U_ZERO_ERROR;

    // Iteration by string: the integer is a type mismatch, then the end.
    std::vector<std::string> seen;
    ures_resetIterator(list);
    while (ures_hasNext(list)) {
        // A status per item: with a shared one, the mismatch of the integer would remain as an
        // error for later calls.
        UErrorCode st = U_ZERO_ERROR;
        // The "x" shows that the getter itself sets the key to null for array items.
        const char *key = "x";
        s = ures_getNextString(list, &len, &key, &st);
        seen.push_back(s != nullptr ? narrow(s, len) : u_errorName(st));
        EXPECT_EQ(key, nullptr);
    }
    // The failing item is stepped over, so hasNext turns false after four rounds.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "de-hello", "U_RESOURCE_TYPE_MISMATCH"}));
    // Running the iterator past the end has another error code than a bad index, which is reported
    // as missing.
    EXPECT_EQ(ures_getNextString(list, &len, nullptr, &status), nullptr);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(ures_getNextResource(list, item, &status), item);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);

    // A table by resource, in key order with keys.
    status = U_ZERO_ERROR;
    UResourceBundle *countries = ures_getByKey(de, "Countries", nullptr, &status);
    std::vector<std::string> keys;
    // Reading the same table by key inside the loop does not move its iterator: each entry appears
    // once. The order is that of the keys, though the fixture gives DE before AT.
    while (ures_hasNext(countries)) {
        item = ures_getNextResource(countries, item, &status);
        keys.push_back(std::string(ures_getKey(item)) + "=" + getString(countries, ures_getKey(item), status));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"AT=Oesterreich", "DE=Deutschland"}));
    // Table strings by index and by the iterator with keys.
    s = ures_getStringByIndex(countries, 1, &len, &status);
    EXPECT_EQ(narrow(s, len), "Deutschland");
    // The loop above left the iterator at the end, so it must be set back before the first entry
    // can be read again.
    ures_resetIterator(countries);
    const char *key = nullptr;
    s = ures_getNextString(countries, &len, &key, &status);
    EXPECT_STREQ(key, "AT");
    // The top-level table by iteration reaches every item of de only.
    EXPECT_EQ(ures_countArrayItems(de, "list", &status), 4);
    EXPECT_EQ(ures_countArrayItems(de, "Countries", &status), 2);
    // A string counts as one item; a missing key counts as 0 and also sets an error.
    EXPECT_EQ(ures_countArrayItems(de, "hello", &status), 1);
    EXPECT_EQ(ures_countArrayItems(de, "nothing", &status), 0);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);

    // Alias items to a table of another bundle and to root.
    status = U_ZERO_ERROR;
    UResourceBundle *toC = ures_getByKey(de, "toCountries", nullptr, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // The alias leads from de to a more specific bundle that is not in its chain, and the handle
    // takes on the locale of the target. The open status has no warning, since the alias item
    // itself is in de.
    EXPECT_STREQ(ures_getLocale(toC, &status), "de_AT");
    EXPECT_EQ(getString(toC, "AT", status), "Oesterreich (AT)");

    // Paths.
    status = U_ZERO_ERROR;
    // The path is read as package, locale and then keys. "/fixt" further down stops before the
    // locale and is therefore an argument error, not a missing resource.
    UResourceBundle *found = ures_findResource("/fixt/de_AT/Countries/AT", nullptr, &status);
    s = ures_getString(found, &len, &status);
    EXPECT_EQ(narrow(s, len), "Oesterreich (AT)");
    char path[] = "calendar/gregorian/name";
    found = ures_findSubResource(de, path, found, &status);
    s = ures_getString(found, &len, &status);
    EXPECT_EQ(narrow(s, len), "greg-de");
    char badPath[] = "calendar/nothing/name";
    // The middle step does not exist, so the walk fails there. found is still a handle that must
    // be closed once, at the end.
    ures_findSubResource(de, badPath, found, &status);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    status = U_ZERO_ERROR;
    ures_findResource("/fixt", found, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

    // Copies take their own reference.
    status = U_ZERO_ERROR;
    UResourceBundle *copy = ures_copyResb(nullptr, countries, &status);
    // The original is closed before the copy is read, so the copy can give "Deutschland" only
    // through its own reference.
    ures_close(countries);
    EXPECT_EQ(getString(copy, "DE", status), "Deutschland");
    ures_close(copy);
    ures_close(found);
    ures_close(toC);
    ures_close(item);
    ures_close(list);
    ures_close(de);
}

TEST_F(UresFixture, AliasResources) {
    UErrorCode status = U_ZERO_ERROR;
    // /LOCALE/ resolves in the locale the top-level bundle was opened for.
    UResourceBundle *ca = ures_open("fixt", "fr_CA", &status);
    UResourceBundle *cal = ures_getByKey(ca, "aliasCal", nullptr, &status);  // found in fr
    ASSERT_EQ(status, U_USING_FALLBACK_WARNING);
    status = U_ZERO_ERROR;
    // Resolving in fr, where the item was found, would give "greg-fr".
    EXPECT_EQ(getString(cal, "name", status), "greg-fr_CA");
    EXPECT_STREQ(ures_getLocale(cal, &status), "fr_CA");
    // And falls back through its parents below.
    EXPECT_EQ(withFallback(cal, "frOnly", status), "f");
    ures_close(cal);
    ures_close(ca);
    status = U_ZERO_ERROR;
    UResourceBundle *fr = ures_open("fixt", "fr", &status);
    // The same alias item gives another table here, because this chain was opened for fr.
    cal = ures_getByKey(fr, "aliasCal", nullptr, &status);
    EXPECT_EQ(getString(cal, "name", status), "greg-fr");
    ures_close(cal);
    ures_close(fr);
    // A self-referencing alias and an alias to nothing are errors.
    status = U_ZERO_ERROR;
    UResourceBundle *loops = ures_open("fixt", "loops", &status);
    // On failure the returned value may still need closing, so r goes to ures_close in both error
    // cases.
    UResourceBundle *r = ures_getByKey(loops, "self", nullptr, &status);
    EXPECT_EQ(status, U_TOO_MANY_ALIASES_ERROR);
    ures_close(r);
    status = U_ZERO_ERROR;
    r = ures_getByKey(loops, "missing", nullptr, &status);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    ures_close(r);
    status = U_ZERO_ERROR;
    int32_t len;
    // The string getter follows aliases without making a handle, and must report the same error as
    // the lookup above.
    EXPECT_EQ(ures_getStringByKey(loops, "missing", &len, &status), nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    // Iterating over the aliases reports each failure.
    status = U_ZERO_ERROR;
    int failures = 0;
    // Ends only if the iterator moves on after a failed item as well.
    while (ures_hasNext(loops)) {
        UErrorCode st = U_ZERO_ERROR;
        const UChar *s = ures_getNextString(loops, &len, nullptr, &st);
        failures += s == nullptr && U_FAILURE(st);
    }
    // The bundle has just the two items, "self" and "missing", and neither can be resolved.
    EXPECT_EQ(failures, 2);
    ures_close(loops);
}

TEST_F(UresFixture, AvailableLocalesAndKeywords) {
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *en = ures_openAvailableLocales("fixt", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // One for each key of InstalledLocales in res_index.
    EXPECT_EQ(uenum_count(en, &status), 5);
    std::vector<std::string> locales;
    const char *loc;
    while ((loc = uenum_next(en, nullptr, &status)) != nullptr) {
        locales.push_back(loc);
    }
    EXPECT_EQ(locales, (std::vector<std::string>{"de", "de_AT", "fr", "fr_CA", "root"}));
    uenum_reset(en, &status);
    EXPECT_STREQ(uenum_next(en, nullptr, &status), "de");
    uenum_close(en);
    status = U_ZERO_ERROR;
    // There is no res_index to read, so there is no enumeration, not an empty one.
    EXPECT_EQ(ures_openAvailableLocales("nopkg", &status), nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);

    // The values of "collations" in every installed locale.
    status = U_ZERO_ERROR;
    en = ures_getKeywordValues("fixt", "collations", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    std::vector<std::string> values;
    while ((loc = uenum_next(en, nullptr, &status)) != nullptr) {
        values.push_back(loc);
    }
    // "default" is a key in the collations tables of both root and de, but it names the preferred
    // value and is not one itself, so it is left out.
    EXPECT_EQ(values, (std::vector<std::string>{"phonebook", "search", "standard"}));
    uenum_close(en);

    // Functional equivalents.
    struct Case {
        // The locale is reduced to the nearest bundle that has the requested value. de_AT has no
        // collations and becomes de. "search" exists only in root, so de_AT@collations=search
        // becomes root@collations=search. An unknown value gives the default of the chain, with
        // available false.
        const char *locale;
        // Drops the keyword when its value is the default of the bundle found: phonebook for de,
        // standard for root. "search" is no default, so it stays in the fr_CA case even with TRUE.
        UBool omitDefault;
        const char *result;
        bool available;
    } cases[] = {
        {"de_AT@collations=phonebook", FALSE, "de@collations=phonebook", true},
        {"de_AT@collations=phonebook", TRUE, "de", true},
        {"de_AT", FALSE, "de@collations=phonebook", true},
        {"de_AT@collations=search", FALSE, "root@collations=search", true},
        {"fr_CA@collations=search", TRUE, "root@collations=search", true},
        {"fr@collations=standard", TRUE, "root", true},
        {"es_MX@collations=unknown", FALSE, "root@collations=standard", false},
    };
    for (const Case &c : cases) {
        status = U_ZERO_ERROR;
        char result[64];
        UBool available = FALSE;
        int32_t n = ures_getFunctionalEquivalent(result, sizeof(result), "fixt", "collations", "collations",
                                                 c.locale, &available, c.omitDefault, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << c.locale << " " << u_errorName(status);
        // result is built from the returned length and does not rely on a terminator; the test of
        // n keeps a zero or negative length from reaching the constructor.
        EXPECT_EQ(std::string(result, n > 0 ? n : 0), c.result) << c.locale << " omit " << (int)c.omitDefault;
        EXPECT_EQ((bool)available, c.available) << c.locale;
    }
    status = U_ZERO_ERROR;
    char small[3];
    // Three bytes cannot hold the text, but the full length, 23, is still returned so that a
    // caller can size the buffer. The availability pointer may be null.
    int32_t n = ures_getFunctionalEquivalent(small, sizeof(small), "fixt", "collations", "collations", "de", nullptr,
                                             FALSE, &status);
    EXPECT_EQ(n, (int32_t)strlen("de@collations=phonebook"));
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    status = U_ZERO_ERROR;
    // Neither de nor root has a table of this name, so there is not even a default to fall back
    // on.
    ures_getFunctionalEquivalent(small, sizeof(small), "fixt", "nothing", "nothing", "de", nullptr, FALSE, &status);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
}

// A pool bundle: keys shared from pool.res; a pool that does not fit, and a
// "pool" that itself uses a pool, make the bundles unusable, without
// recursing.
TEST_F(UresFixture, PoolBundles) {
    Bundle rootB = table({{"hello", str("pool-root")}, {"shared", str("s-root")}});
    Bundle ja = table({{"hello", str("pool-ja")}, {"Countries", subTable({{"JP", str("Nihon")}})}});
    std::vector<std::string> keys;
    // The keys of both bundles have to be collected before the pool is written, because each
    // bundle is then written against that pool.
    qelrc::collectKeys(rootB.root, keys);
    qelrc::collectKeys(ja.root, keys);
    std::vector<uint8_t> poolBytes;
    qelrc::PoolKeys pool;
    std::string error;
    ASSERT_TRUE(qelrc::writePoolBundle(keys, poolBytes, pool, error)) << error;
    Package p(root_, "poolpkg");
    p.write("pool", poolBytes);
    p.add("root", rootB, &pool);
    p.add("ja", ja, &pool);

    UErrorCode status = U_ZERO_ERROR;
    // There is no ja_JP, so ja opens by truncation; "shared" then comes from root, which uses the
    // same pool.
    UResourceBundle *b = ures_open("poolpkg", "ja_JP", &status);
    ASSERT_NE(b, nullptr) << u_errorName(status);
    EXPECT_EQ(status, U_USING_FALLBACK_WARNING);
    status = U_ZERO_ERROR;
    EXPECT_EQ(getString(b, "hello", status), "pool-ja");
    EXPECT_EQ(getString(b, "shared", status), "s-root");
    UResourceBundle *c = ures_getByKey(b, "Countries", nullptr, &status);
    EXPECT_EQ(getString(c, "JP", status), "Nihon");
    // The key must be readable although the bundle was written against the pool.
    EXPECT_EQ(ures_getKey(c), std::string("Countries"));
    ures_close(c);
    ures_close(b);

    // The same bundles with a pool of other keys (another checksum).
    Package bad(root_, "badpool");
    std::vector<uint8_t> otherPool;
    qelrc::PoolKeys other;
    // Only the pool file differs: root below is still written against the first pool, so its
    // reference does not match the file beside it. The load must fail and not give wrong keys.
    ASSERT_TRUE(qelrc::writePoolBundle({"a", "b"}, otherPool, other, error)) << error;
    bad.write("pool", otherPool);
    bad.add("root", rootB, &pool);
    status = U_ZERO_ERROR;
    EXPECT_EQ(ures_open("badpool", "root", &status), nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);

    // A "pool" that uses a pool.
    Package self(root_, "selfpool");
    // Written like an ordinary bundle, with a reference to a pool. Following that reference while
    // loading the pool would lead back to this same file.
    self.add("pool", rootB, &pool);
    self.add("root", rootB, &pool);
    status = U_ZERO_ERROR;
    EXPECT_EQ(ures_open("selfpool", "root", &status), nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
    u_cleanup();
    // The two failed packages must leave no entry in use, neither for the bundle nor for its pool.
    EXPECT_EQ(ures_countCacheEntries(), 0);
}

// The user overlay of the library's own package: usrdt43l-<tree> before
// qeldt43l-<tree>.
TEST_F(UresFixture, UserOverlay) {
    // The tree is a subfolder of the package, while the name passed to ures_open joins the two
    // with a hyphen, as in pkg below.
    std::string own = std::string(U_QEL_DATA_NAME) + "/ovl";
    // The first three letters of the data name are replaced, so that qeldt43l becomes usrdt43l.
    std::string usr = "usr" + std::string(U_QEL_DATA_NAME).substr(3) + "/ovl";
    Package lib(root_, own);
    lib.add("root", table({{"hello", str("lib-root")}, {"rootOnly", str("r")}}));
    lib.add("de", table({{"hello", str("lib-de")}, {"deOnly", str("d")}}));
    lib.add("de_AT", table({{"atOnly", str("a")}}));
    Package user(root_, usr);
    // Only de gets an overlay, and it has no deOnly, so one open can show both a hidden item and
    // one that shines through.
    user.add("de", table({{"hello", str("user-de")}, {"userOnly", str("u")}}));
    const std::string pkg = std::string(U_QEL_DATA_NAME) + "-ovl";

    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *de = ures_open(pkg.c_str(), "de", &status);
    ASSERT_NE(de, nullptr) << u_errorName(status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(getString(de, "hello", status), "user-de");
    EXPECT_EQ(getString(de, "userOnly", status), "u");
    EXPECT_STREQ(ures_getLocale(de, &status), "de");
    status = U_ZERO_ERROR;
    EXPECT_EQ(getString(de, "deOnly", status), "d");
    // The library's de lies behind the overlay's de in the chain, so an item taken from it is
    // reported as a fallback although both bundles have the same locale.
    EXPECT_EQ(status, U_USING_FALLBACK_WARNING);
    status = U_ZERO_ERROR;
    EXPECT_EQ(getString(de, "rootOnly", status), "r");
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);
    ures_close(de);
    // de_AT has no overlay; its parent de has.
    status = U_ZERO_ERROR;
    UResourceBundle *at = ures_open(pkg.c_str(), "de_AT", &status);
    // Found in the library's own bundle: a locale without an overlay opens as usual, and the
    // overlay joins in one step further up.
    EXPECT_EQ(getString(at, "atOnly", status), "a");
    EXPECT_EQ(getString(at, "hello", status), "user-de");
    ures_close(at);
    // Every entry loaded for the overlay and not linked was released.
    u_cleanup();
    EXPECT_EQ(ures_countCacheEntries(), 0);
}

// Every handle closed: cleanup frees every entry; a handle still open keeps
// its chain (and the entries are counted).
TEST_F(UresFixture, CleanupEmptiesTheCache) {
    UErrorCode status = U_ZERO_ERROR;
    // The list takes in truncation, a root parent, an alias, the default locale, root for a prefix
    // of the default, and a load that fails.
    const char *locales[] = {"de_AT_XX", "fr_CA", "es_MX", "zh_TW", "xx", "en_GB", "cyc1"};
    for (const char *loc : locales) {
        status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open("fixt", loc, &status);
        // For cyc1, b is null and status has already failed; the lookup and both closes have to
        // accept that.
        UResourceBundle *item = ures_getByKeyWithFallback(b, "calendar", nullptr, &status);
        ures_close(item);
        ures_close(b);
    }
    // Closing the handles does not drop the entries: they stay cached for later opens until
    // cleanup removes them.
    EXPECT_GT(ures_countCacheEntries(), 10);
    status = U_ZERO_ERROR;
    UResourceBundle *kept = ures_open("fixt", "de_AT", &status);
    u_cleanup();
    EXPECT_EQ(ures_countCacheEntries(), 3);  // de_AT, de and root stay while in use
    ures_close(kept);
    // Once the last handle is closed, the entries that the first cleanup had to spare can go too.
    u_cleanup();
    EXPECT_EQ(ures_countCacheEntries(), 0);
}

TEST_F(UresFixture, AllocationFailures) {
    std::string path(200, 'x');
    // Runs the body again and again with a failing allocation, so the body must end cleanly from
    // any point: it closes what it opened on both paths and starts each independent group of calls
    // with a cleared status.
    int64_t runs = qeltest::runWithEachAllocationFailing([&] {
        UErrorCode status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open("fixt", "de_AT_XX", &status);
        if (U_SUCCESS(status)) {
            EXPECT_NE(b, nullptr);
            UResourceBundle stack;
            ures_initStackObject(&stack);
            // Not checked before the next call: on failure status stops the string lookup, and the
            // stack handle can be closed whether or not it was filled.
            ures_getByKeyWithFallback(b, "Countries", &stack, &status);
            int32_t len;
            ures_getStringByKeyWithFallback(&stack, "DE", &len, &status);
            ures_close(&stack);
            status = U_ZERO_ERROR;
            UResourceBundle *alias = ures_getByKey(b, "toCountries", nullptr, &status);
            ures_close(alias);
            status = U_ZERO_ERROR;
            ures_getVersionNumber(b);
        } else {
            // A failed open must not hand out a half-built handle.
            EXPECT_EQ(b, nullptr);
        }
        // Also reached with a null b, which ures_close accepts.
        ures_close(b);
        status = U_ZERO_ERROR;
        UEnumeration *en = ures_getKeywordValues("fixt", "collations", &status);
        uenum_close(en);
    });
    // Makes sure that the body was repeated and did not just run once.
    EXPECT_GT(runs, 10);
}

// 16 threads open, walk and close bundles of several locales; the counts
// balance (cleanup empties the cache).
TEST_F(UresFixture, SixteenThreads) {
    const char *locales[] = {"de_AT", "de_CH", "fr_CA", "es_MX", "zh_TW", "xx", "root", "fr"};
    // The threads only count failures; the count is checked once, after they have been joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference and outlives the threads, which are joined before the function ends.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Neighbouring threads begin one locale apart, and threads t and t + 8 follow the
                // same sequence, so the cache gets both equal and different opens at the same
                // time.
                const char *loc = locales[(t + i) % 8];
                UErrorCode status = U_ZERO_ERROR;
                UResourceBundle *b = ures_open("fixt", loc, &status);
                if (U_FAILURE(status)) {
                    ++failures;
                    continue;
                }
                UResourceBundle stack;
                ures_initStackObject(&stack);
                // One stack handle is refilled for each item. For de_CH this walks de, whose alias
                // items also bring in root and de_AT while other threads use them.
                while (ures_hasNext(b)) {
                    ures_getNextResource(b, &stack, &status);
                }
                int32_t len = 0;
                status = U_ZERO_ERROR;
                if (ures_getStringByKeyWithFallback(b, "hello", &len, &status) == nullptr) {
                    ++failures;
                }
                status = U_ZERO_ERROR;
                // Each of the eight locales gets a calendar, either its own or an inherited one:
                // de_CH has de's, and es_MX, zh_TW and xx have root's. A null name therefore
                // counts as a failure.
                UResourceBundle *cal = ures_getByKeyWithFallback(b, "calendar", nullptr, &status);
                UResourceBundle *greg = ures_getByKeyWithFallback(cal, "gregorian", nullptr, &status);
                if (ures_getStringByKeyWithFallback(greg, "name", &len, &status) == nullptr) {
                    ++failures;
                }
                ures_close(greg);
                ures_close(&stack);
                ures_close(b);  // before cal: cal keeps the chain
                ures_close(cal);
            }
        });
    }
    for (std::thread &th : threads) {
        th.join();
    }
    EXPECT_EQ(failures.load(), 0);
    u_cleanup();
    EXPECT_EQ(ures_countCacheEntries(), 0);
}

}  // namespace

namespace {

// The library's own package (root and res_index from the data library) and
// its overlay "usrdt43l" on the data path.
TEST_F(UresFixture, OwnPackageAndItsOverlay) {
    // Same naming rule as for a tree overlay, but for the main package, so there is no subfolder.
    std::string usr = "usr" + std::string(U_QEL_DATA_NAME).substr(3);
    Package overlay(root_, usr);
    // The overlay has no "layout", so that table can come only from the library's root, while its
    // Version hides the library's.
    overlay.add("root", table({{"userKey", str("from the overlay")}, {"Version", str("9.9")}}));
    // The scratch folder, then this build's data package.
    u_setDataDirectory((root_ + ":" + qeltest::binaryDir() + "/datapackage").c_str());
    UErrorCode status = U_ZERO_ERROR;
    // A null package name means the library's own data.
    UResourceBundle *b = ures_open(nullptr, "de_AT", &status);
    ASSERT_NE(b, nullptr) << u_errorName(status);
    EXPECT_EQ(status, U_ZERO_ERROR);  // the CLDR locales are in the package
    EXPECT_STREQ(ures_getLocale(b, &status), "de_AT");
    // de_AT has no layout of its own: root's, through the fallback.
    UResourceBundle *layout = ures_getByKeyWithFallback(b, "layout", nullptr, &status);
    // de_AT and de both lack the table, which gives the default warning and the actual locale
    // "root" below.
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);
    status = U_ZERO_ERROR;
    EXPECT_STREQ(ures_getLocaleByType(layout, ULOC_ACTUAL_LOCALE, &status), "root");
    EXPECT_EQ(getString(layout, "characters", status), "left-to-right");
    ures_close(layout);
    ures_close(b);
    // Opened as root, the overlay's root comes first, the library's after it.
    status = U_ZERO_ERROR;
    b = ures_open(nullptr, "root", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(getString(b, "userKey", status), "from the overlay");
    // The overlay's Version is met first.
    EXPECT_STREQ(ures_getVersionNumber(b), "9.9");
    layout = ures_getByKey(b, "layout", nullptr, &status);
    // Both bundles are called root, but the library's stands behind the overlay's, and reaching
    // root's data through the chain is reported as a default.
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);  // from the library's root
    status = U_ZERO_ERROR;
    EXPECT_EQ(getString(layout, "lines", status), "top-to-bottom");
    ures_close(layout);
    ures_close(b);
    // res_index lists the package's locales (tests/locale/locdata_test.cpp
    // checks the list against the bundles).
    status = U_ZERO_ERROR;
    UEnumeration *en = ures_openAvailableLocales(nullptr, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // A lower bound, so that adding a locale to the data does not break this test.
    EXPECT_GT(uenum_count(en, &status), 800);
    uenum_close(en);
    u_cleanup();
    // Entries for the overlay and for the library's package must both be gone, since each handle
    // and the enumeration were closed above.
    EXPECT_EQ(ures_countCacheEntries(), 0);
}

}  // namespace
