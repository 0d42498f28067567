// ResourceBundle, message catalogs, explicit Fallback walks and
// Locale::getLCID over fixture packages written by the compiler's writer:
// every member of the class over tables, arrays, strings, integers, integer
// vectors, binaries and aliases, iteration, fallback with its warnings,
// the actual and valid locales, versions, copies, every allocation failing
// (no reference or path left behind), catalogs with missing sets and
// messages, and Fallback chains that cycle or run long.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "locale/uresimp.h"
#include "qel/locid.h"
#include "qel/resbund.h"
#include "qel/uclean.h"
#include "qel/ucat.h"
#include "qel/ucnv.h"
#include "qel/uloc.h"
#include "qel/ures.h"
#include "qel/ustring.h"
#include "support/failing_allocator.h"
#include "support/testdata.h"
#include "support/unistr_text.h"
#include "tests/locale/bundle_package.h"

namespace {

using bundletest::Bundle;
using bundletest::Package;
using bundletest::ResNode;
using bundletest::str;
using bundletest::subTable;
using bundletest::table;
using bundletest::u16;
using qel::Locale;
using qel::ResourceBundle;
using qel::UnicodeString;

std::string narrow(const UnicodeString &s) {
    std::string out;
    for (int32_t i = 0; i < s.length(); ++i) {
        UChar c = s.charAt(i);
        out += c < 0x80 ? (char)c : '?';
    }
    return out;
}

// A key longer than a handle's inline path buffer, so that a handle below
// it keeps its resource path on the heap.
const char kLongKey[] = "aVeryLongTableKeyThatDoesNotFitIntoTheInlinePathBufferOfAHandle_0123456789";

ResNode intVector(std::vector<int32_t> v) {
    ResNode n;
    n.kind = ResNode::INT_VECTOR;
    n.ints = std::move(v);
    return n;
}

ResNode binary(std::vector<uint8_t> v) {
    ResNode n;
    n.kind = ResNode::BINARY;
    n.bytes = std::move(v);
    return n;
}

// Packages below a scratch data directory:
//   rb    root (Version 1.0, hello, Countries{DE, FR}, onlyRoot),
//         de (hello, Countries{DE, AT}, list [a, b, alias, 42], values,
//         the long key), de_AT (Countries{AT}, Version 2.5), en_US (hello)
//   cat   message catalogs: root and de
//   fbk   locales whose Languages tables name each other in "Fallback"
class ResourceBundleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/qel_resbund_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root_ = templ;
        Package rb(root_, "rb");
        rb.add("root", table({{"Version", str("1.0")},
                              {"hello", str("root-hello")},
                              {"onlyRoot", str("r")},
                              {"Countries", subTable({{"DE", str("root-DE")}, {"FR", str("root-FR")}})}}));
        ResNode list = ResNode::array();
        list.elems.push_back(str("a"));
        list.elems.push_back(str("b"));
        list.elems.push_back(ResNode::alias(u"de/hello"));
        list.elems.push_back(ResNode::integer(42));
        ResNode deep = ResNode::table();
        deep.add("leaf", str("deep leaf"));
        Bundle de = table({{"hello", str("de-hello")},
                           {"Countries", subTable({{"DE", str("Deutschland")}, {"AT", str("Oesterreich")}})},
                           {"list", list},
                           {"num", ResNode::integer(-7)},
                           {"big", ResNode::integer(0xfffffff)},
                           {"vec", intVector({1, -2, 0x7fffffff})},
                           {"bin", binary({9, 8, 7, 0})},
                           {"umlaut", ResNode::string(u"\u00e4\u20ac\U0001F600")},
                           {"empty", str("")},
                           {"toRootHello", ResNode::alias(u"root/hello")},
                           {"toCountries", ResNode::alias(u"de_AT/Countries")}});
        de.root.add(kLongKey, deep);
        rb.add("de", de);
        rb.add("de_AT", table({{"Countries", subTable({{"AT", ResNode::string(u"\u00d6sterreich")}})},
                               {"atOnly", str("x")},
                               {"Version", str("2.5")}}));
        rb.add("en_US", table({{"hello", str("en_US-hello")}}));

        Package cat(root_, "cat");
        cat.add("root", table({{"1%1", str("one")},
                               {"3%7", str("root three-seven")},
                               {"-2147483648%2147483647", str("extremes")},
                               {"2%2", ResNode::integer(5)}}));
        cat.add("de", table({{"1%1", str("eins")}, {"-1%-2", str("minus eins, minus zwei")}}));

        Package fbk(root_, "fbk");
        // root's table names xr, whose own table is empty: xr inherits
        // root's Fallback, which names xr itself.
        fbk.add("root", table({{"Languages", subTable({{"Fallback", str("xr")}})}}));
        fbk.add("xr", table({{"Languages", subTable({})}}));
        fbk.add("xa", table({{"Languages", subTable({{"Fallback", str("xb")}})}}));
        fbk.add("xb", table({{"Languages", subTable({{"Fallback", str("xc")}})}}));
        fbk.add("xc", table({{"Languages", subTable({{"Fallback", str("XA")}})}}));  // back to xa
        fbk.add("xs", table({{"Languages", subTable({{"Fallback", str("xs")}})}}));
        fbk.add("xi", table({{"Languages", ResNode::table()}, {"Scripts", subTable({{"Latn", str("Lateinisch")}})}}));
        fbk.add("xn", table({{"Languages", subTable({{"Fallback", ResNode::string(u"\u00e4")}})}}));
        fbk.add("xm", table({{"Languages", subTable({{"Fallback", str("nowhere_ZZ")}})}}));
        // c0 -> c1 -> ... -> c40, which has the item.
        for (int i = 0; i < 40; ++i) {
            std::string next = "c" + std::to_string(i + 1);
            fbk.add("c" + std::to_string(i), table({{"Languages", subTable({{"Fallback", str(next)}})}}));
        }
        fbk.add("c40", table({{"Languages", subTable({{"de", str("Deutsch")}})}}));
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault("en_US", &status);
        u_setDataDirectory(root_.c_str());
    }

    void TearDown() override {
        u_cleanup();
        std::string cmd = "rm -rf '" + root_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    std::string root_;
};

struct OpenCase {
    const char *package;
    const char *locale;
    UErrorCode status;
    const char *actual;
    const char *valid;
    const char *hello;
};

// Opening through each constructor: status, name, both locales and a
// string found with top-level fallback.
TEST_F(ResourceBundleFixture, ConstructorsOpenWithFallback) {
    const OpenCase cases[] = {
        {"rb", "de_AT", U_ZERO_ERROR, "de_AT", "de_AT", "de-hello"},
        {"rb", "de_CH", U_USING_FALLBACK_WARNING, "de", "de", "de-hello"},
        {"rb", "de_AT@collation=phonebook", U_ZERO_ERROR, "de_AT", "de_AT", "de-hello"},
        {"rb", "xx_YY", U_USING_DEFAULT_WARNING, "en_US", "en_US", "en_US-hello"},
        {"rb", "root", U_ZERO_ERROR, "root", "root", "root-hello"},
    };
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(c.locale);
        // char package name, UnicodeString package name
        for (int form = 0; form < 2; ++form) {
            UErrorCode status = U_ZERO_ERROR;
            ResourceBundle b = form == 0 ? ResourceBundle(c.package, Locale(c.locale), status)
                                         : ResourceBundle(UnicodeString(c.package, -1, US_INV), Locale(c.locale),
                                                          status);
            EXPECT_EQ(status, c.status) << u_errorName(status);
            EXPECT_STREQ(b.getName(), c.actual);
            EXPECT_STREQ(b.getLocale().getName(), c.actual);
            status = U_ZERO_ERROR;
            EXPECT_STREQ(b.getLocale(ULOC_ACTUAL_LOCALE, status).getName(), c.actual);
            EXPECT_STREQ(b.getLocale(ULOC_VALID_LOCALE, status).getName(), c.valid);
            EXPECT_EQ(status, U_ZERO_ERROR);
            EXPECT_EQ(b.getType(), URES_TABLE);
            EXPECT_EQ(b.getKey(), nullptr);
            EXPECT_EQ(narrow(b.getStringEx("hello", status)), c.hello);
        }
    }
    // The default locale: both forms without a locale.
    UErrorCode status = U_ZERO_ERROR;
    ResourceBundle byDefault(UnicodeString("rb", -1, US_INV), status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_STREQ(byDefault.getName(), "en_US");
    // The library's own package: an empty path, or the no-path constructor
    // (the default locale); the same bundles ures_open finds.
    u_setDataDirectory((root_ + ":" + qeltest::binaryDir() + "/datapackage").c_str());
    for (const char *id : {"de_AT", "en_US", "xx"}) {
        status = U_ZERO_ERROR;
        UResourceBundle *flat = ures_open(nullptr, id, &status);
        UErrorCode flatStatus = status;
        ASSERT_TRUE(U_SUCCESS(status)) << id << " " << u_errorName(status);
        std::string expected = ures_getName(flat);
        ures_close(flat);
        status = U_ZERO_ERROR;
        ResourceBundle own(UnicodeString(), Locale(id), status);
        EXPECT_EQ(status, flatStatus) << id;
        EXPECT_EQ(own.getName(), expected) << id;
        if (strcmp(id, "en_US") == 0) {
            status = U_ZERO_ERROR;
            ResourceBundle ownDefault(status);
            EXPECT_EQ(status, flatStatus);
            EXPECT_EQ(ownDefault.getName(), expected);
        }
    }
}

// A failed open leaves an empty object whose getters report what the
// ures_ functions report for a null handle.
TEST_F(ResourceBundleFixture, FailedOpenIsEmpty) {
    UErrorCode status = U_ZERO_ERROR;
    ResourceBundle b("nopackage", Locale("de"), status);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    EXPECT_EQ(b.getType(), URES_NONE);
    EXPECT_EQ(b.getSize(), 0);
    EXPECT_EQ(b.getName(), nullptr);
    EXPECT_EQ(b.getKey(), nullptr);
    EXPECT_EQ(b.getVersionNumber(), nullptr);
    EXPECT_FALSE(b.hasNext());
    b.resetIterator();
    struct Getter {
        const char *name;
        std::function<void(UErrorCode &)> call;
    };
    const Getter getters[] = {
        {"getString", [&](UErrorCode &st) { EXPECT_TRUE(b.getString(st).isEmpty()); }},
        {"getStringEx(key)", [&](UErrorCode &st) { EXPECT_TRUE(b.getStringEx("hello", st).isEmpty()); }},
        {"getStringEx(index)", [&](UErrorCode &st) { EXPECT_TRUE(b.getStringEx(0, st).isEmpty()); }},
        {"getNextString", [&](UErrorCode &st) { EXPECT_TRUE(b.getNextString(st).isEmpty()); }},
        {"getInt", [&](UErrorCode &st) { b.getInt(st); }},
        {"getUInt", [&](UErrorCode &st) { b.getUInt(st); }},
        {"getBinary", [&](UErrorCode &st) { int32_t len; EXPECT_EQ(b.getBinary(len, st), nullptr); }},
        {"getIntVector", [&](UErrorCode &st) { int32_t len; EXPECT_EQ(b.getIntVector(len, st), nullptr); }},
        {"get(key)", [&](UErrorCode &st) { EXPECT_EQ(b.get("hello", st).getType(), URES_NONE); }},
        {"get(index)", [&](UErrorCode &st) { EXPECT_EQ(b.get(0, st).getType(), URES_NONE); }},
        {"getNext", [&](UErrorCode &st) { EXPECT_EQ(b.getNext(st).getType(), URES_NONE); }},
        {"getWithFallback", [&](UErrorCode &st) { EXPECT_EQ(b.getWithFallback("x", st).getType(), URES_NONE); }},
        {"getLocale(type)", [&](UErrorCode &st) { b.getLocale(ULOC_ACTUAL_LOCALE, st); }},
    };
    for (const Getter &g : getters) {
        UErrorCode st = U_ZERO_ERROR;
        g.call(st);
        EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR) << g.name;
        st = U_MISSING_RESOURCE_ERROR;  // a failure on entry stays
        g.call(st);
        EXPECT_EQ(st, U_MISSING_RESOURCE_ERROR) << g.name;
    }
    // A copy of an empty object is empty; so is one made from a null handle.
    ResourceBundle copy(b);
    EXPECT_EQ(copy.getType(), URES_NONE);
    status = U_ZERO_ERROR;
    ResourceBundle fromNull((UResourceBundle *)nullptr, status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(fromNull.getType(), URES_NONE);
}

// Every kind of value, by key and by position; mismatches give empty
// strings and U_RESOURCE_TYPE_MISMATCH.
TEST_F(ResourceBundleFixture, ValuesOfEveryKind) {
    UErrorCode status = U_ZERO_ERROR;
    ResourceBundle de("rb", Locale("de"), status);
    ASSERT_EQ(status, U_ZERO_ERROR);

    ResourceBundle hello = de.get("hello", status);
    EXPECT_EQ(hello.getType(), URES_STRING);
    EXPECT_STREQ(hello.getKey(), "hello");
    EXPECT_EQ(hello.getSize(), 1);
    EXPECT_EQ(narrow(hello.getString(status)), "de-hello");

    UnicodeString umlaut = de.getStringEx("umlaut", status);
    EXPECT_EQ(qeltest::str(umlaut), std::u16string(u"\u00e4\u20ac\U0001F600"));
    // A read-only alias of the bundle data, with the length ures_ reported.
    int32_t len = 0;
    UResourceBundle *flat = ures_open("rb", "de", &status);
    const UChar *direct = ures_getStringByKey(flat, "umlaut", &len, &status);
    ures_close(flat);
    EXPECT_EQ(umlaut.getBuffer(), direct);
    EXPECT_EQ(umlaut.length(), len);
    ResourceBundle &de2 = de;
    EXPECT_TRUE(de2.getStringEx("empty", status).isEmpty());
    EXPECT_FALSE(de2.getStringEx("empty", status).isBogus());
    EXPECT_EQ(status, U_ZERO_ERROR);

    ResourceBundle num = de2.get("num", status);
    EXPECT_EQ(num.getType(), URES_INT);
    EXPECT_EQ(num.getInt(status), -7);
    EXPECT_EQ(num.getUInt(status), 0xffffff9u);
    EXPECT_EQ(de2.get("big", status).getInt(status), -1);
    EXPECT_EQ(de2.get("big", status).getUInt(status), 0xfffffffu);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // The text's example: a string of an integer resource.
    UnicodeString notString = num.getString(status);
    EXPECT_EQ(status, U_RESOURCE_TYPE_MISMATCH);
    EXPECT_TRUE(notString.isEmpty());
    EXPECT_FALSE(notString.isBogus());

    status = U_ZERO_ERROR;
    ResourceBundle vec = de2.get("vec", status);
    const int32_t *ints = vec.getIntVector(len, status);
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(std::vector<int32_t>(ints, ints + len), (std::vector<int32_t>{1, -2, 0x7fffffff}));
    EXPECT_EQ(vec.getType(), URES_INT_VECTOR);
    const uint8_t *bytes = de2.get("bin", status).getBinary(len, status);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + len), (std::vector<uint8_t>{9, 8, 7, 0}));
    EXPECT_EQ(status, U_ZERO_ERROR);
    // Mismatches of the other getters.
    const struct {
        const char *key;
        std::function<void(const ResourceBundle &, UErrorCode &)> call;
    } mismatches[] = {
        {"hello", [](const ResourceBundle &r, UErrorCode &st) { r.getInt(st); }},
        {"hello", [](const ResourceBundle &r, UErrorCode &st) { int32_t n; r.getBinary(n, st); }},
        {"num", [](const ResourceBundle &r, UErrorCode &st) { int32_t n; r.getIntVector(n, st); }},
        {"vec", [](const ResourceBundle &r, UErrorCode &st) { r.getUInt(st); }},
        {"bin", [](const ResourceBundle &r, UErrorCode &st) { EXPECT_TRUE(r.getString(st).isEmpty()); }},
        {"list", [](const ResourceBundle &r, UErrorCode &st) { r.get("x", st); }},
    };
    for (const auto &m : mismatches) {
        status = U_ZERO_ERROR;
        ResourceBundle item = de2.get(m.key, status);
        ASSERT_EQ(status, U_ZERO_ERROR) << m.key;
        m.call(item, status);
        EXPECT_EQ(status, U_RESOURCE_TYPE_MISMATCH) << m.key;
    }

    // Arrays by position, aliases resolved, out of range.
    status = U_ZERO_ERROR;
    ResourceBundle list = de2.get("list", status);
    EXPECT_EQ(list.getType(), URES_ARRAY);
    EXPECT_EQ(list.getSize(), 4);
    EXPECT_EQ(narrow(list.getStringEx(0, status)), "a");
    EXPECT_EQ(narrow(list.getStringEx(2, status)), "de-hello");  // alias item
    EXPECT_EQ(narrow(list.get(2, status).getString(status)), "de-hello");
    EXPECT_EQ(list.get(3, status).getInt(status), 42);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_TRUE(list.getStringEx(3, status).isEmpty());
    EXPECT_EQ(status, U_RESOURCE_TYPE_MISMATCH);
    status = U_ZERO_ERROR;
    EXPECT_EQ(list.get(4, status).getType(), URES_NONE);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_TRUE(list.getStringEx(-1, status).isEmpty());
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);

    // Aliases to other bundles: the item comes from there.
    status = U_ZERO_ERROR;
    ResourceBundle toRoot = de2.get("toRootHello", status);
    EXPECT_EQ(narrow(toRoot.getString(status)), "root-hello");
    EXPECT_STREQ(toRoot.getName(), "root");
    ResourceBundle toCountries = de2.get("toCountries", status);
    EXPECT_EQ(toCountries.getType(), URES_TABLE);
    EXPECT_STREQ(toCountries.getLocale().getName(), "de_AT");
    EXPECT_EQ(narrow(toCountries.getStringEx("AT", status)), "?sterreich");
    EXPECT_EQ(status, U_ZERO_ERROR);
    // A key missing everywhere.
    EXPECT_EQ(de2.get("nothing", status).getType(), URES_NONE);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_TRUE(de2.getStringEx("nothing", status).isEmpty());
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
}

// getNext, getNextString (with and without the key), hasNext and
// resetIterator over a table and an array; the end of the iteration.
TEST_F(ResourceBundleFixture, Iteration) {
    UErrorCode status = U_ZERO_ERROR;
    ResourceBundle de("rb", Locale("de"), status);
    ResourceBundle countries = de.get("Countries", status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    std::vector<std::string> seen;
    for (int round = 0; round < 2; ++round) {
        seen.clear();
        while (countries.hasNext()) {
            ResourceBundle item = countries.getNext(status);
            seen.push_back(std::string(item.getKey()) + "=" + narrow(item.getString(status)));
        }
        EXPECT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(seen, (std::vector<std::string>{"AT=Oesterreich", "DE=Deutschland"}));
        EXPECT_EQ(countries.getNext(status).getType(), URES_NONE);
        EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
        status = U_ZERO_ERROR;
        countries.resetIterator();
    }
    seen.clear();
    while (countries.hasNext()) {
        const char *key = nullptr;
        UnicodeString s = countries.getNextString(&key, status);
        ASSERT_NE(key, nullptr);
        seen.push_back(std::string(key) + "=" + narrow(s));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"AT=Oesterreich", "DE=Deutschland"}));
    EXPECT_TRUE(countries.getNextString(status).isEmpty());
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);

    status = U_ZERO_ERROR;
    ResourceBundle list = de.get("list", status);
    seen.clear();
    while (list.hasNext()) {
        UErrorCode itemStatus = U_ZERO_ERROR;
        const char *key = "unchanged";
        UnicodeString s = list.getNextString(&key, itemStatus);
        EXPECT_EQ(key, nullptr);  // array items have no key
        seen.push_back(U_SUCCESS(itemStatus) ? narrow(s) : u_errorName(itemStatus));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "de-hello", "U_RESOURCE_TYPE_MISMATCH"}));
    // The iteration position belongs to each object: a copy starts where
    // its original stood and moves on its own.
    list.resetIterator();
    list.getNext(status);
    ResourceBundle copy(list);
    EXPECT_EQ(narrow(copy.getNextString(status)), "b");
    EXPECT_EQ(narrow(list.getNextString(status)), "b");
    EXPECT_EQ(narrow(copy.getNextString(status)), "de-hello");
    EXPECT_EQ(status, U_ZERO_ERROR);
}

// get on a top-level bundle looks into the parents' top-level tables;
// getWithFallback looks under the same path in every parent; the warnings
// tell where the item came from; getLocale and the typed forms.
TEST_F(ResourceBundleFixture, FallbackAndLocales) {
    UErrorCode status = U_ZERO_ERROR;
    ResourceBundle at("rb", Locale("de_AT"), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ResourceBundle hello = at.get("hello", status);
    EXPECT_EQ(status, U_USING_FALLBACK_WARNING);
    EXPECT_EQ(narrow(hello.getString(status)), "de-hello");
    EXPECT_STREQ(hello.getLocale().getName(), "de");
    status = U_ZERO_ERROR;
    EXPECT_EQ(narrow(at.getStringEx("onlyRoot", status)), "r");
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);

    status = U_ZERO_ERROR;
    ResourceBundle countries = at.get("Countries", status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(countries.getSize(), 1);  // de_AT's own table
    struct Case {
        const char *key;
        UErrorCode status;
        const char *value;
        const char *actual;
    };
    const Case cases[] = {
        {"AT", U_ZERO_ERROR, "?sterreich", "de_AT"},
        {"DE", U_USING_FALLBACK_WARNING, "Deutschland", "de"},
        {"FR", U_USING_DEFAULT_WARNING, "root-FR", "root"},
        {"XX", U_MISSING_RESOURCE_ERROR, "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        status = U_ZERO_ERROR;
        ResourceBundle item = countries.getWithFallback(c.key, status);
        EXPECT_EQ(status, c.status) << u_errorName(status);
        UErrorCode st = U_ZERO_ERROR;
        EXPECT_EQ(narrow(item.getString(st)), c.value);
        if (c.actual == nullptr) {
            EXPECT_EQ(item.getType(), URES_NONE);
            continue;
        }
        EXPECT_STREQ(item.getName(), c.actual);
        EXPECT_STREQ(item.getLocale().getName(), c.actual);
        EXPECT_STREQ(item.getLocale(ULOC_ACTUAL_LOCALE, st).getName(), c.actual);
        EXPECT_STREQ(item.getLocale(ULOC_VALID_LOCALE, st).getName(), "de_AT");
        EXPECT_EQ(st, U_ZERO_ERROR);
        // Without fallback below the top level, only de_AT's own table.
        st = U_ZERO_ERROR;
        countries.get(c.key, st);
        EXPECT_EQ(st, c.status == U_ZERO_ERROR ? U_ZERO_ERROR : U_MISSING_RESOURCE_ERROR);
    }
    // A path below a table whose key holds more than the inline buffer.
    status = U_ZERO_ERROR;
    ResourceBundle deep = at.getWithFallback(kLongKey, status);
    EXPECT_EQ(status, U_USING_FALLBACK_WARNING);
    EXPECT_EQ(narrow(deep.getWithFallback("leaf", status).getString(status)), "deep leaf");
    // Other locale types.
    status = U_ZERO_ERROR;
    at.getLocale(ULOC_REQUESTED_LOCALE, status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    at.getLocale((ULocDataLocaleType)7, status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // The kept locale is one object.
    EXPECT_EQ(&at.getLocale(), &at.getLocale());
}

TEST_F(ResourceBundleFixture, Versions) {
    UErrorCode status = U_ZERO_ERROR;
    ResourceBundle at("rb", Locale("de_AT"), status);
    ResourceBundle de("rb", Locale("de"), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_STREQ(at.getVersionNumber(), "2.5");
    EXPECT_STREQ(de.getVersionNumber(), "1.0");  // root's, by fallback
    UVersionInfo v;
    at.getVersion(v);
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{2, 5, 0, 0}));
    de.getVersion(v);
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{1, 0, 0, 0}));
    ResourceBundle xx("fbk", Locale("xa"), status);  // no Version anywhere
    EXPECT_STREQ(xx.getVersionNumber(), "0");
    xx.getVersion(v);
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{0, 0, 0, 0}));
}

// Copies, assignment (also to itself), clone, flat handles, the class
// identity, and sub-resources that outlive the object they came from.
TEST_F(ResourceBundleFixture, CopiesAndHandles) {
    UErrorCode status = U_ZERO_ERROR;
    ResourceBundle at("rb", Locale("de_AT"), status);
    ResourceBundle de("rb", Locale("de"), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_STREQ(at.getLocale().getName(), "de_AT");
    const Locale *kept = &at.getLocale();
    ResourceBundle &self = at;
    at = self;
    EXPECT_EQ(&at.getLocale(), kept);  // unchanged, the kept locale too
    EXPECT_STREQ(at.getName(), "de_AT");
    at = de;
    EXPECT_STREQ(at.getLocale().getName(), "de");  // the text's example
    EXPECT_STREQ(at.getName(), "de");
    EXPECT_EQ(narrow(at.getStringEx("hello", status)), "de-hello");

    ResourceBundle *clone = de.clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->getName(), "de");
    EXPECT_EQ(clone->getDynamicClassID(), ResourceBundle::getStaticClassID());
    EXPECT_NE(ResourceBundle::getStaticClassID(), Locale::getStaticClassID());
    delete clone;

    // From a flat handle: the object has its own copy.
    UResourceBundle *flat = ures_open("rb", "de", &status);
    UResourceBundle *flatCountries = ures_getByKey(flat, "Countries", nullptr, &status);
    ResourceBundle wrapped(flatCountries, status);
    ures_close(flatCountries);
    ures_close(flat);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_STREQ(wrapped.getKey(), "Countries");
    EXPECT_EQ(narrow(wrapped.getStringEx("DE", status)), "Deutschland");
    // A failure on entry gives an empty object.
    status = U_MISSING_RESOURCE_ERROR;
    ResourceBundle none(ures_open("rb", "de", &status), status);
    EXPECT_EQ(none.getType(), URES_NONE);

    // Sub-resources hold their own reference on the data.
    status = U_ZERO_ERROR;
    ResourceBundle *top = new ResourceBundle("rb", Locale("de"), status);
    ResourceBundle list = top->get("list", status);
    ResourceBundle nested = top->getWithFallback("Countries", status);
    delete top;
    EXPECT_EQ(narrow(list.getStringEx(2, status)), "de-hello");
    EXPECT_EQ(narrow(nested.getStringEx("AT", status)), "Oesterreich");
    EXPECT_EQ(status, U_ZERO_ERROR);
}

// ResourceBundle(path, locale) with a path of characters outside the
// invariant set goes through the default converter; too long a path fails.
TEST_F(ResourceBundleFixture, UnicodePaths) {
    // A package directory whose name holds U+00E9, spelled in the default
    // code page.
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(nullptr, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    const UChar name16[] = {u'p', u'k', u'g', 0xe9, 0};
    char name8[32];
    int32_t n = ucnv_fromUChars(cnv, name8, (int32_t)sizeof name8, name16, -1, &status);
    ucnv_close(cnv);
    UnicodeString path(name16);
    if (U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING && strchr(name8, 0x1a) == nullptr) {
        ASSERT_LT(n, 32);
        Package p(root_, name8);
        p.add("root", table({{"hello", str("from the package with a non-invariant name")}}));
        status = U_ZERO_ERROR;
        ResourceBundle b(path, Locale("root"), status);
        EXPECT_EQ(status, U_ZERO_ERROR) << u_errorName(status) << " " << name8;
        EXPECT_EQ(narrow(b.getStringEx("hello", status)), "from the package with a non-invariant name");
    } else {
        // The default code page cannot spell the name: the open fails.
        status = U_ZERO_ERROR;
        ResourceBundle b(path, Locale("root"), status);
        EXPECT_TRUE(U_FAILURE(status));
        EXPECT_EQ(b.getType(), URES_NONE);
    }
    // A path of 1023 units is accepted (and not found); 1024 is refused.
    for (int len : {1023, 1024}) {
        status = U_ZERO_ERROR;
        ResourceBundle b(UnicodeString(std::string(len, 'p').c_str(), -1, US_INV), Locale("de"), status);
        EXPECT_EQ(status, len < 1024 ? U_MISSING_RESOURCE_ERROR : U_ILLEGAL_ARGUMENT_ERROR) << len;
        EXPECT_EQ(b.getType(), URES_NONE);
    }
    // A null name: the library's own package, as ures_open finds it.
    status = U_ZERO_ERROR;
    UErrorCode flatStatus = U_ZERO_ERROR;
    UResourceBundle *byU = ures_openU(nullptr, "de", &status);
    UResourceBundle *flat = ures_open(nullptr, "de", &flatStatus);
    EXPECT_EQ(status, flatStatus);
    EXPECT_EQ(byU == nullptr, flat == nullptr);
    if (byU != nullptr && flat != nullptr) {
        EXPECT_STREQ(ures_getName(byU), ures_getName(flat));
    }
    ures_close(byU);
    ures_close(flat);
}

// Every allocation failing in turn, through every member that allocates:
// no run may leave a block behind. The sub-resource getters fill a stack
// handle that holds an entry reference (and, below the long key, a heap
// path) before the result copies it; a failed copy must not keep them.
TEST_F(ResourceBundleFixture, EveryAllocationFailing) {
    std::string dataDir = root_;
    int64_t runs = qeltest::runWithEachAllocationFailing([&] {
        u_setDataDirectory(dataDir.c_str());
        UErrorCode status = U_ZERO_ERROR;
        ResourceBundle at("rb", Locale("de_AT"), status);
        if (U_FAILURE(status)) {
            EXPECT_EQ(at.getType(), URES_NONE);
            return;
        }
        status = U_ZERO_ERROR;
        ResourceBundle deep = at.getWithFallback(kLongKey, status);
        ResourceBundle leaf = deep.getWithFallback("leaf", status);
        leaf.getString(status);
        status = U_ZERO_ERROR;
        ResourceBundle list = at.get("list", status);
        while (U_SUCCESS(status) && list.hasNext()) {
            ResourceBundle item = list.getNext(status);
        }
        status = U_ZERO_ERROR;
        ResourceBundle byIndex = deep.get(0, status);
        status = U_ZERO_ERROR;
        ResourceBundle alias = at.get("toCountries", status);
        ResourceBundle copy(alias);
        ResourceBundle *clone = copy.clone();
        delete clone;
        copy = leaf;
        copy.getLocale();
        at.getLocale();
        status = U_ZERO_ERROR;
        at.getLocale(ULOC_VALID_LOCALE, status);
        at.getVersionNumber();
        status = U_ZERO_ERROR;
        u_nl_catd cat = u_catopen("cat", "de_AT", &status);
        int32_t len;
        u_catgets(cat, 3, 7, u"default", &len, &status);
        u_catclose(cat);
    });
    EXPECT_GT(runs, 10);
}

// The kept locale is built once, also when several threads ask at once:
// a fresh object each round, so that the first calls race every time.
TEST_F(ResourceBundleFixture, GetLocaleFromManyThreads) {
    UErrorCode status = U_ZERO_ERROR;
    ResourceBundle at("rb", Locale("de_AT"), status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    for (int round = 0; round < 8; ++round) {
        ResourceBundle fresh(at);
        std::vector<const Locale *> seen(8);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&, i] {
                ready.fetch_add(1);
                while (ready.load() < 8) {
                    std::this_thread::yield();
                }
                seen[i] = &fresh.getLocale();
            });
        }
        for (auto &t : threads) {
            t.join();
        }
        for (const Locale *l : seen) {
            ASSERT_EQ(l, seen[0]);
        }
        EXPECT_STREQ(seen[0]->getName(), "de_AT");
    }
}

// ------------------------------------------------------------ catalogs

TEST_F(ResourceBundleFixture, MessageCatalogs) {
    UErrorCode status = U_ZERO_ERROR;
    u_nl_catd cat = u_catopen("cat", "de_AT", &status);
    EXPECT_EQ(status, U_USING_FALLBACK_WARNING);
    ASSERT_NE(cat, nullptr);
    const UChar *def = u"the default";
    struct Case {
        int32_t set, message;
        UErrorCode status;  // after the call
        const char *text;   // null: the default
    };
    const Case cases[] = {
        {1, 1, U_ZERO_ERROR, "eins"},
        {-1, -2, U_ZERO_ERROR, "minus eins, minus zwei"},
        {3, 7, U_USING_DEFAULT_WARNING, "root three-seven"},  // from root, through the top-level fallback
        {INT32_MIN, INT32_MAX, U_USING_DEFAULT_WARNING, "extremes"},
        {3, 8, U_MISSING_RESOURCE_ERROR, nullptr},  // the text's example: key 3%8 missing
        {9, 1, U_MISSING_RESOURCE_ERROR, nullptr},  // a whole set missing
        {1, -1, U_MISSING_RESOURCE_ERROR, nullptr},
        {2, 2, U_RESOURCE_TYPE_MISMATCH, nullptr},  // not a string
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + "%" + std::to_string(c.message));
        status = U_ZERO_ERROR;
        int32_t len = -5;
        const UChar *s = u_catgets(cat, c.set, c.message, def, &len, &status);
        EXPECT_EQ(status, c.status) << u_errorName(status);
        if (c.text == nullptr) {
            EXPECT_EQ(s, def);
            EXPECT_EQ(len, u_strlen(def));
        } else {
            ASSERT_NE(s, def);
            EXPECT_EQ(narrow(UnicodeString(TRUE, s, len)), c.text);
            EXPECT_EQ(s[len], 0);
        }
        // Without len the result is the same.
        status = U_ZERO_ERROR;
        EXPECT_EQ(u_catgets(cat, c.set, c.message, def, nullptr, &status), s);
    }
    // A failure on entry makes no lookup: the message exists, the default
    // comes back, the status is kept.
    status = U_MISSING_RESOURCE_ERROR;
    int32_t len = 0;
    EXPECT_EQ(u_catgets(cat, 1, 1, def, &len, &status), def);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    EXPECT_EQ(len, u_strlen(def));
    // A null status gives the default.
    EXPECT_EQ(u_catgets(cat, 1, 1, def, &len, nullptr), def);
    // A null default measures as empty.
    status = U_ZERO_ERROR;
    len = -5;
    EXPECT_EQ(u_catgets(cat, 3, 8, nullptr, &len, &status), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    u_catclose(cat);

    // The locale null: the default locale's catalog (en_US is not there:
    // root, with the default warning).
    status = U_ZERO_ERROR;
    cat = u_catopen("cat", nullptr, &status);
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);
    status = U_ZERO_ERROR;
    EXPECT_EQ(narrow(UnicodeString(u_catgets(cat, 1, 1, def, &len, &status))), "one");
    u_catclose(cat);

    // A catalog that failed to open passes its error on: every message is
    // the default.
    status = U_ZERO_ERROR;
    cat = u_catopen("nocatalog", "de", &status);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    EXPECT_EQ(cat, nullptr);
    EXPECT_EQ(u_catgets(cat, 1, 1, def, &len, &status), def);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    u_catclose(cat);
    // A null catalog with a good status.
    status = U_ZERO_ERROR;
    EXPECT_EQ(u_catgets(nullptr, 1, 1, def, &len, &status), def);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// ------------------------------------------------------------ explicit Fallback

struct WalkResult {
    std::string text;  // the item found, or the error's name
    int hops;
    std::string last;  // locale of the bundle the walk ended on
};

// The lookup the display names make: the item of table in the locale's
// bundle, following explicit Fallback entries while it is missing.
WalkResult lookUp(const char *package, const char *locale, const char *tableKey, const char *itemKey) {
    WalkResult r{"", 0, ""};
    UErrorCode status = U_ZERO_ERROR;
    UResFallbackWalk walk;
    ures_openFallbackWalk(&walk, package, locale, &status);
    while (U_SUCCESS(status)) {
        UResourceBundle t;
        ures_initStackObject(&t);
        UErrorCode lookupStatus = U_ZERO_ERROR;
        ures_getByKeyWithFallback(walk.bundle, tableKey, &t, &lookupStatus);
        int32_t len = 0;
        const UChar *s = ures_getStringByKeyWithFallback(&t, itemKey, &len, &lookupStatus);
        r.last = ures_getLocale(walk.bundle, &status);
        if (U_SUCCESS(lookupStatus)) {
            r.text = narrow(UnicodeString(TRUE, s, len));
            ures_close(&t);
            break;
        }
        if (!ures_followExplicitFallback(&walk, package, &t, &status)) {
            if (U_SUCCESS(status)) {
                status = lookupStatus;
            }
            r.text = u_errorName(status);
        } else {
            ++r.hops;
            EXPECT_NE(walk.bundle, nullptr);
        }
        ures_close(&t);
    }
    if (U_FAILURE(status) && r.text.empty()) {
        r.text = u_errorName(status);
    }
    ures_closeFallbackWalk(&walk);
    ures_closeFallbackWalk(&walk);  // twice is harmless
    return r;
}

TEST_F(ResourceBundleFixture, ExplicitFallbackIsBounded) {
    struct Case {
        const char *locale;
        const char *text;
        int hops;
    };
    char tooLong[40];
    snprintf(tooLong, sizeof tooLong, "c%d", 40 - URES_MAX_EXPLICIT_FALLBACK - 1);
    char longest[40];
    snprintf(longest, sizeof longest, "c%d", 40 - URES_MAX_EXPLICIT_FALLBACK);
    const Case cases[] = {
        {"c40", "Deutsch", 0},
        {"c37", "Deutsch", 3},
        {longest, "Deutsch", URES_MAX_EXPLICIT_FALLBACK},  // the longest chain followed
        {tooLong, "U_TOO_MANY_ALIASES_ERROR", URES_MAX_EXPLICIT_FALLBACK},
        {"c0", "U_TOO_MANY_ALIASES_ERROR", URES_MAX_EXPLICIT_FALLBACK},
        {"xs", "U_INTERNAL_PROGRAM_ERROR", 0},  // names itself: the text's case
        {"xa", "U_INTERNAL_PROGRAM_ERROR", 2},  // xa -> xb -> xc -> XA
        {"xb", "U_INTERNAL_PROGRAM_ERROR", 2},  // the cycle entered elsewhere
        {"xr", "U_INTERNAL_PROGRAM_ERROR", 0},  // inherits root's Fallback to itself
        {"root", "U_INTERNAL_PROGRAM_ERROR", 1},  // root -> xr -> (xr again)
        {"xi", "U_INTERNAL_PROGRAM_ERROR", 1},  // inherits root's: xi -> xr -> (xr again)
        {"xn", "U_INVALID_FORMAT_ERROR", 0},  // not a locale identifier
        {"xm", "U_INTERNAL_PROGRAM_ERROR", 2},  // nowhere_ZZ opens root (default), root -> xr -> xr
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        WalkResult r = lookUp("fbk", c.locale, "Languages", "de");
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.hops, c.hops);
    }
    // No Fallback anywhere: the lookup's own error, where it stands.
    WalkResult r = lookUp("fbk", "xi", "Scripts", "Cyrl");
    EXPECT_EQ(r.text, "U_MISSING_RESOURCE_ERROR");
    EXPECT_EQ(r.hops, 0);
    EXPECT_EQ(r.last, "xi");
    EXPECT_EQ(lookUp("fbk", "xi", "Scripts", "Latn").text, "Lateinisch");
    // A table missing altogether.
    EXPECT_EQ(lookUp("fbk", "c3", "Currencies", "EUR").text, "U_MISSING_RESOURCE_ERROR");
    EXPECT_EQ(lookUp("fbk", "c30", "Languages", "de").last, "c40");
    EXPECT_EQ(lookUp("fbk", "c3", "Languages", "de").last, "c" + std::to_string(3 + URES_MAX_EXPLICIT_FALLBACK));
    // The cache balances: every bundle the walks opened is closed.
    u_cleanup();
    EXPECT_EQ(ures_countCacheEntries(), 0);
}

TEST_F(ResourceBundleFixture, ExplicitFallbackArguments) {
    UResFallbackWalk walk;
    UErrorCode status = U_MISSING_RESOURCE_ERROR;
    ures_openFallbackWalk(&walk, "fbk", "xa", &status);
    EXPECT_EQ(walk.bundle, nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    EXPECT_FALSE(ures_followExplicitFallback(&walk, "fbk", nullptr, &status));
    status = U_ZERO_ERROR;
    EXPECT_FALSE(ures_followExplicitFallback(&walk, "fbk", nullptr, &status));  // no bundle
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    ures_openFallbackWalk(&walk, "nopackage", "xa", &status);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    EXPECT_EQ(walk.bundle, nullptr);
    status = U_ZERO_ERROR;
    ures_openFallbackWalk(&walk, "fbk", std::string(200, 'a').c_str(), &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(walk.bundle, nullptr);
    ures_closeFallbackWalk(&walk);
    ures_closeFallbackWalk(nullptr);
    // A table handle that is no table, or null: no Fallback, status kept.
    status = U_ZERO_ERROR;
    ures_openFallbackWalk(&walk, "fbk", "xa", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_FALSE(ures_followExplicitFallback(&walk, "fbk", nullptr, &status));
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_NE(walk.bundle, nullptr);
    // The walk's own bundle as the table: a top-level table without a
    // Fallback item either.
    EXPECT_FALSE(ures_followExplicitFallback(&walk, "fbk", walk.bundle, &status));
    EXPECT_EQ(status, U_ZERO_ERROR);
    ures_closeFallbackWalk(&walk);
}

// ------------------------------------------------------------ Locale::getLCID

TEST(LocaleLcid, TheTextsExamples) {
    const struct {
        const char *id;
        uint32_t lcid;
    } cases[] = {
        {"en_US", 0x0409},
        {"en_US_POSIX", 0x007f},
        {"zh_TW", 0x0404},
        {"sr_Latn_RS", 0x241a},
        {"de_DE@collation=phonebook", 0x10407},
        {"xx_YY", 0},
        {"en_XX", 0x0009},
        {"de_DE_PREEURO", 0x0407},
        {"root", 0},
        {"", 0},
    };
    for (const auto &c : cases) {
        Locale l(c.id);
        EXPECT_EQ(l.getLCID(), c.lcid) << c.id;
        EXPECT_EQ(l.getLCID(), uloc_getLCID(l.getName())) << c.id;
    }
    Locale bogus("abcdefghijklmnopq");
    EXPECT_TRUE(bogus.isBogus());
    EXPECT_EQ(bogus.getLCID(), 0u);
}

}  // namespace
