// Locale: construction from parts and names, the parsed fields, base names,
// copies and heap names, keywords, the default locale and the common
// locales; LocaleBased and LocaleUtility.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/failing_allocator.h"
#include "locale/locbased.h"
#include "locale/locutil.h"
#include "qel/locid.h"
#include "qel/uclean.h"
#include "qel/uloc.h"

namespace {

using qel::Locale;
using qel::LocaleBased;
using qel::LocaleUtility;
using qel::StringEnumeration;
using qel::UnicodeString;

// One row of expected getter results. A field that is absent from the locale is "" here, not null,
// and in the tables below a bogus row has every string empty.
struct Fields {
    const char *name;  // the full name (for the name tables, also the input)
    const char *language;
    const char *script;
    const char *country;
    const char *variant;
    // The name without its keyword list: "de_DE@currency=EUR" gives "de_DE", and a name with no
    // '@' is its own base name.
    const char *baseName;
    bool bogus;
};

// Compares each getter with its field. The checks are EXPECT, not ASSERT, so one wrong row reports
// all its mismatches and the tables go on. The string compares treat null and "" as different, so
// a getter that returns null for an absent part fails. The text in `what` is the only clue to the
// row, as the failing line is the same for all of them.
void expectFields(const Locale &l, const Fields &f, const std::string &what) {
    EXPECT_STREQ(l.getName(), f.name) << what;
    EXPECT_STREQ(l.getLanguage(), f.language) << what;
    EXPECT_STREQ(l.getScript(), f.script) << what;
    EXPECT_STREQ(l.getCountry(), f.country) << what;
    EXPECT_STREQ(l.getVariant(), f.variant) << what;
    EXPECT_STREQ(l.getBaseName(), f.baseName) << what;
    // The cast puts bool on both sides, so any nonzero result counts as true.
    EXPECT_EQ((bool)l.isBogus(), f.bogus) << what;
}

// The four arguments in the order of the constructor. There is no slot for a script, so the
// expected script is "" in all the rows.
struct FromParts {
    const char *language, *country, *variant, *keywords;
    Fields expected;
};

// Null and "" both stand for an absent part here. Case is normalized on the way in: "DE", "de" and
// "Currency=EUR" give "de_DE@currency=EUR", with the language and keyword name lowered, the
// country raised and the value left alone. An absent country before a variant leaves its place
// empty, hence the double '_' in "en__POSIX". The last row has a language of twelve letters, one
// over the limit, and makes the locale bogus.
const FromParts kFromParts[] = {
    {"en", "US", "POSIX", nullptr, {"en_US_POSIX", "en", "", "US", "POSIX", "en_US_POSIX", false}},
    {"de", nullptr, nullptr, "collation=phonebook", {"de@collation=phonebook", "de", "", "", "", "de", false}},
    {"de", "DE", "PREEURO", nullptr, {"de_DE_PREEURO", "de", "", "DE", "PREEURO", "de_DE_PREEURO", false}},
    // The variant's surrounding '_' are dropped.
    {"en", "", "__POSIX__", nullptr, {"en__POSIX", "en", "", "", "POSIX", "en__POSIX", false}},
    {"en", "US", "___", nullptr, {"en_US", "en", "", "US", "", "en_US", false}},
    // Keywords without '=' extend or make the variant.
    {"zh", "", nullptr, "PINYIN", {"zh__PINYIN", "zh", "", "", "PINYIN", "zh__PINYIN", false}},
    {"de", "DE", "X", "Y", {"de_DE_X_Y", "de", "", "DE", "X_Y", "de_DE_X_Y", false}},
    {"DE", "de", nullptr, "Currency=EUR", {"de_DE@currency=EUR", "de", "", "DE", "", "de_DE", false}},
    {nullptr, "US", nullptr, nullptr, {"_US", "", "", "US", "", "_US", false}},
    {"", nullptr, nullptr, nullptr, {"", "", "", "", "", "", false}},
    {"abcdefghijkl", nullptr, nullptr, nullptr, {"", "", "", "", "", "", true}},
};

TEST(Locale, FromParts) {
    for (const FromParts &c : kFromParts) {
        Locale l(c.language, c.country, c.variant, c.keywords);
        // A std::string must not be built from a null pointer, so a null language is replaced
        // before it goes into the label.
        expectFields(l, c.expected, std::string(c.language ? c.language : "(null)") + "/" + c.expected.name);
    }
}

// These names are already in normal form, so the name field serves both as the input and as the
// expected getName(). Add a name that changes on parsing to the table of OtherName rows instead.
const Fields kFromNames[] = {
    {"sr_Latn_RS", "sr", "Latn", "RS", "", "sr_Latn_RS", false},
    {"en__POSIX", "en", "", "", "POSIX", "en__POSIX", false},
    {"de_DE@currency=EUR", "de", "", "DE", "", "de_DE", false},
    {"de_DE_PHONEBOOK@a=b", "de", "", "DE", "PHONEBOOK", "de_DE_PHONEBOOK", false},
    // Only the base part is split at '_': the keyword value keeps its '_'.
    {"en_US@timezone=America/Los_Angeles", "en", "", "US", "", "en_US", false},
    {"en@calendar=x_y_z", "en", "", "", "", "en", false},
    {"sr_Latn_RS_REVISED_X", "sr", "Latn", "RS", "REVISED_X", "sr_Latn_RS_REVISED_X", false},
    {"en_US_POSIX_X@a=b_c", "en", "", "US", "POSIX_X", "en_US_POSIX_X", false},
    {"zh_Hant", "zh", "Hant", "", "", "zh_Hant", false},
    {"abcdefghijk_US", "abcdefghijk", "", "US", "", "abcdefghijk_US", false},  // 11: the longest language
    {"", "", "", "", "", "", false},
};

// A row whose resulting name differs from its input, so the input needs a field of its own.
struct OtherName {
    const char *id;
    Fields expected;
};

// In the first row the whole tag becomes the language with a '-', and nothing is split off as a
// country. The other rows are rejected, and a rejected name leaves no parsed part behind: even
// "en" and "Latn" of the third row read as "".
const OtherName kOtherNames[] = {
    {"i_klingon", {"i-klingon", "i-klingon", "", "", "", "i-klingon", false}},
    {"abcdefghijkl_US", {"", "", "", "", "", "", true}},
    {"en_Latn_ABCD", {"", "", "", "", "", "", true}},  // a country of four letters after a script
    {"de@a=b;c", {"", "", "", "", "", "", true}},      // does not normalize
};

TEST(Locale, FromNames) {
    for (const Fields &f : kFromNames) {
        expectFields(Locale::createFromName(f.name), f, f.name);
        // The same through the one-argument constructor.
        expectFields(Locale(f.name), f, std::string("ctor ") + f.name);
    }
    // Rejected names must come out bogus by both routes, the factory method and the constructor.
    for (const OtherName &o : kOtherNames) {
        expectFields(Locale::createFromName(o.id), o.expected, o.id);
        expectFields(Locale(o.id), o.expected, std::string("ctor ") + o.id);
    }
    // Normalization as by uloc_getName.
    expectFields(Locale::createFromName("EN-us"), {"en_US", "en", "", "US", "", "en_US", false}, "EN-us");
    // Spaces around names and values are dropped and the keyword name is lowered, while the value
    // "DEM" keeps its capitals.
    expectFields(Locale::createFromName("de@ Collation = phonebook ;currency= DEM"),
                 {"de@collation=phonebook;currency=DEM", "de", "", "", "", "de", false}, "keyword list");
    Locale kw = Locale::createFromName("en_US@timezone=America/Los_Angeles");
    char value[64];
    UErrorCode status = U_ZERO_ERROR;
    // The returned length, not a terminator, bounds the string built from the buffer below.
    int32_t n = kw.getKeywordValue("timezone", value, sizeof(value), status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(std::string(value, n), "America/Los_Angeles");
}

// Takes each identifier through three routes, uloc_canonicalize, createCanonical and
// setFromPOSIXID, and expects one result. Canonicalizing goes further than normalizing:
// "en_US.utf8@euro" loses its charset and has "@euro" turned into "currency=EUR".
TEST(Locale, CanonicalAndPosix) {
    struct Case {
        const char *id, *canonical;
    } cases[] = {
        {"en_US.utf8@euro", "en_US@currency=EUR"},
        {"de__PHONEBOOK", "de@collation=phonebook"},
        {"zh_CHS", "zh_Hans"},
        {"en_US_POSIX", "en_US_POSIX"},
    };
    // Deriving from Locale gives the constructor access to setFromPOSIXID, which changes an
    // existing object. The base starts from "", the root name, because a Locale() without
    // arguments would bring in the default locale.
    struct Posix : Locale {
        explicit Posix(const char *id) : Locale("") { setFromPOSIXID(id); }
    };
    for (const Case &c : cases) {
        char expected[ULOC_FULLNAME_CAPACITY];
        UErrorCode status = U_ZERO_ERROR;
        uloc_canonicalize(c.id, expected, sizeof(expected), &status);
        // Stops the test here, since the expected buffer means nothing after a failed call.
        ASSERT_EQ(status, U_ZERO_ERROR) << c.id;
        EXPECT_STREQ(expected, c.canonical) << c.id;
        EXPECT_STREQ(Locale::createCanonical(c.id).getName(), c.canonical) << c.id;
        EXPECT_STREQ(Posix(c.id).getName(), c.canonical) << c.id;
    }
    // The parts are split from the canonical name and not from the input, so neither the charset
    // nor the currency shows up in the country or the base name.
    Locale canon = Locale::createCanonical("en_US.utf8@euro");
    EXPECT_STREQ(canon.getCountry(), "US");
    EXPECT_STREQ(canon.getBaseName(), "en_US");
}

// Names of 157 bytes and more live on the heap: copies, assignment, base
// names and the variant there.
TEST(Locale, LongNamesOnTheHeap) {
    std::string variant(300, 'V');
    std::string id = "de_DE_" + variant;
    // The keyword comes after the long variant, so the base name and the variant both have to end
    // at the '@' deep inside a heap name.
    std::string withKeyword = id + "@collation=phonebook";
    Locale l = Locale::createFromName(withKeyword.c_str());
    ASSERT_FALSE(l.isBogus());
    EXPECT_EQ(std::string(l.getName()), withKeyword);
    EXPECT_EQ(std::string(l.getBaseName()), id);
    EXPECT_EQ(std::string(l.getVariant()), variant);
    EXPECT_STREQ(l.getCountry(), "DE");
    Locale copy(l);
    EXPECT_EQ(copy, l);
    // Compares the two pointers, not the text: equal addresses would mean that both objects rely
    // on one buffer.
    EXPECT_NE(copy.getName(), l.getName());  // its own heap copy
    EXPECT_EQ(std::string(copy.getVariant()), variant);
    Locale assigned("fr");
    // Assigns a heap name to an object that held a short one; the reverse follows below.
    assigned = l;
    EXPECT_EQ(std::string(assigned.getBaseName()), id);
    // Going back to a short name must also reset the parsed parts, or the variant would still
    // refer to the old long name.
    assigned = Locale("fr", "CA");
    EXPECT_STREQ(assigned.getName(), "fr_CA");
    EXPECT_STREQ(assigned.getVariant(), "");
    // From parts past the inline buffer.
    Locale parts("de", "DE", variant.c_str(), "collation=phonebook");
    // Building from parts and parsing the whole name must meet in the same text, though they fill
    // the buffer in different ways.
    EXPECT_EQ(parts, l);
    // The longest name of the inline buffer and the first on the heap.
    for (size_t len : {155u, 156u, 157u, 158u}) {
        // The prefix "en_US_" takes six characters, so a len of 156 needs 150 times 'X'.
        std::string name = "en_US_" + std::string(len - 6, 'X');
        Locale at = Locale::createFromName(name.c_str());
        EXPECT_EQ(std::string(at.getName()), name) << len;
        EXPECT_EQ(std::string(at.getVariant()), name.substr(6)) << len;
    }
    // Drops the library's cached state, so that the next test starts afresh. References from
    // getDefault() or the common locales must not be used past such a call.
    u_cleanup();
}

TEST(Locale, CopiesEqualityHashAndBogus) {
    Locale a("de", "DE", nullptr, "currency=EUR");
    (void)a.getBaseName();
    // Copied after the base name of a was asked for, so the copy has to give the right base name
    // of its own whatever a had already worked out.
    Locale b(a);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    EXPECT_STREQ(b.getBaseName(), "de_DE");
    // The caller owns a clone and has to delete it.
    Locale *c = a.clone();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(*c, a);
    EXPECT_EQ(c->getDynamicClassID(), Locale::getStaticClassID());
    delete c;
    Locale d("de", "AT");
    EXPECT_TRUE(a != d);
    // Holds for these two names; different locales may share a hash code in general. Only the
    // equal hashes of equal locales, checked above, are a rule.
    EXPECT_NE(a.hashCode(), d.hashCode());
    d = a;
    EXPECT_EQ(d, a);
    Locale &alias = d;
    d = alias;  // self-assignment keeps the name
    EXPECT_STREQ(d.getName(), "de_DE@currency=EUR");
    d.setToBogus();
    EXPECT_TRUE(d.isBogus());
    EXPECT_STREQ(d.getName(), "");
    EXPECT_STREQ(d.getLanguage(), "");
    EXPECT_STREQ(d.getBaseName(), "");
    // Being bogus is copied along with the object, and two bogus locales compare equal.
    Locale e(d);
    EXPECT_TRUE(e.isBogus());
    EXPECT_EQ(e, d);
    EXPECT_STREQ(a.getISO3Language(), "deu");
    EXPECT_STREQ(a.getISO3Country(), "DEU");
    // Codes that are not known give "", not null, so the result can be used as a string without a
    // check.
    EXPECT_STREQ(Locale("xx", "YY").getISO3Language(), "");
    // Both checks compare pointers: Locale hands out the very arrays of the C functions, so
    // callers must not free them.
    EXPECT_EQ(Locale::getISOCountries(), uloc_getISOCountries());
    EXPECT_EQ(Locale::getISOLanguages(), uloc_getISOLanguages());
    u_cleanup();
}

// Collects the names from the current position of e to its end, without a reset first, so a partly
// read enumeration gives only the rest. It leaves e at its end, and the caller still owns it.
std::vector<std::string> keywordsOf(StringEnumeration *e) {
    std::vector<std::string> out;
    UErrorCode status = U_ZERO_ERROR;
    const char *s;
    int32_t len;
    while ((s = e->next(&len, status)) != nullptr) {
        // The length reported through the pointer must agree with the terminator.
        EXPECT_EQ((int32_t)std::strlen(s), len);
        out.push_back(s);
    }
    // next() also returns null on an error, so only the status shows that the loop stopped at a
    // true end.
    EXPECT_EQ(status, U_ZERO_ERROR);
    return out;
}

TEST(Locale, Keywords) {
    UErrorCode status = U_ZERO_ERROR;
    // A null result has two meanings that only the status tells apart: no keywords at all leaves
    // it a success, while a keyword without '=' below sets a format error.
    EXPECT_EQ(Locale("de").createKeywords(status), nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
    status = U_ZERO_ERROR;
    Locale noValue = Locale::createFromName("de@collation");
    StringEnumeration *none = noValue.createKeywords(status);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR) << noValue.getName();

    status = U_ZERO_ERROR;
    // Given out of order and with a capital. The names come back lowered and sorted: calendar,
    // collation, currency.
    Locale l = Locale::createFromName("de@currency=EUR;Collation=phonebook;calendar=buddhist");
    StringEnumeration *e = l.createKeywords(status);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->count(status), 3);
    EXPECT_EQ(keywordsOf(e), (std::vector<std::string>{"calendar", "collation", "currency"}));
    // keywordsOf has read to the end, so without the reset snext would find nothing.
    e->reset(status);
    const UnicodeString *u = e->snext(status);
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(*u == UnicodeString("calendar", -1, US_INV));
    StringEnumeration *copy = e->clone();  // at the second name
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(keywordsOf(copy), (std::vector<std::string>{"collation", "currency"}));
    // Equality ignores the position: copy is at its end here while e still stands at the second
    // name.
    EXPECT_TRUE(*copy == *e);
    // Reading the copy to its end has not moved e.
    EXPECT_EQ(keywordsOf(e), (std::vector<std::string>{"collation", "currency"}));
    EXPECT_EQ(e->snext(status), nullptr);
    delete copy;
    delete e;

    // The most names an identifier may hold: 25 of 24 characters.
    std::string many = "de@";
    std::vector<std::string> names;
    for (int i = 0; i < ULOC_MAX_NO_KEYWORDS; ++i) {
        // The repeated 'a' and the two letters added below make a name one shorter than the buffer
        // length, which leaves room for the terminator.
        std::string name(ULOC_KEYWORD_BUFFER_LEN - 3, 'a');
        name += (char)('a' + i / 26);
        // With 25 names the first added letter stays 'a' and the second runs from 'a' to 'y'. The
        // names are thus made in sorted order, and the list can be compared directly with the
        // sorted enumeration.
        name += (char)('a' + i % 26);
        names.push_back(name);
        many += (i ? ";" : "") + name + "=v";
    }
    Locale big = Locale::createFromName(many.c_str());
    ASSERT_FALSE(big.isBogus());
    e = big.createKeywords(status);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(keywordsOf(e), names);
    delete e;

    // Values, and setting and removing them.
    char value[32];
    status = U_ZERO_ERROR;
    int32_t n = l.getKeywordValue("collation", value, sizeof(value), status);
    EXPECT_EQ(std::string(value, n), "phonebook");
    // Two bytes cannot hold "EUR", yet the full length 3 is returned along with the overflow
    // status, so a caller can learn the size it needs.
    n = l.getKeywordValue("currency", value, 2, status);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    status = U_ZERO_ERROR;
    Locale s("de", "DE", "PHONEBOOK");
    s.setKeywordValue("currency", "EUR", status);
    EXPECT_STREQ(s.getName(), "de_DE_PHONEBOOK@currency=EUR");
    EXPECT_STREQ(s.getVariant(), "PHONEBOOK");
    // The new keyword goes in front of the existing one, as the list is kept sorted by name and
    // not by the order of the calls.
    s.setKeywordValue("calendar", "japanese", status);
    EXPECT_STREQ(s.getName(), "de_DE_PHONEBOOK@calendar=japanese;currency=EUR");
    // Null and "" both remove a keyword. With the last one gone the '@' goes too.
    s.setKeywordValue("currency", nullptr, status);
    s.setKeywordValue("calendar", "", status);
    EXPECT_STREQ(s.getName(), "de_DE_PHONEBOOK");
    EXPECT_EQ(status, U_ZERO_ERROR);
    // A heap name has room for the edit.
    Locale longName = Locale::createFromName(("de_DE_" + std::string(200, 'V')).c_str());
    // The name grows from 206 to 219 characters, as "@currency=EUR" adds 13.
    longName.setKeywordValue("currency", "EUR", status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(std::string(longName.getName()), "de_DE_" + std::string(200, 'V') + "@currency=EUR");
    // A failing status changes nothing.
    status = U_ILLEGAL_ARGUMENT_ERROR;
    s.setKeywordValue("currency", "EUR", status);
    EXPECT_STREQ(s.getName(), "de_DE_PHONEBOOK");
    EXPECT_EQ(s.createKeywords(status), nullptr);
    u_cleanup();
}

// Changes the default through both APIs and checks that they stay in step. Default objects are
// kept, one for each name used here, so a reference from getDefault() survives later changes until
// u_cleanup().
TEST(LocaleDefault, FollowsUlocAndKeepsObjects) {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("fr_CA", &status);
    const Locale &first = Locale::getDefault();
    EXPECT_STREQ(first.getName(), "fr_CA");
    EXPECT_EQ(Locale(), first);
    EXPECT_EQ(Locale::createFromName(nullptr), first);
    // Compares pointers: the C function returns the name buffer of the default Locale itself.
    EXPECT_EQ(uloc_getDefault(), first.getName());
    Locale::setDefault(Locale("ja", "JP"), status);
    EXPECT_STREQ(uloc_getDefault(), "ja_JP");
    const Locale &second = Locale::getDefault();
    EXPECT_STREQ(first.getName(), "fr_CA");  // still valid
    // Back and forth: the first objects are reused.
    Locale::setDefault(Locale("fr", "CA"), status);
    EXPECT_EQ(&Locale::getDefault(), &first);
    // The identifier is normalized before the lookup, so "ja-jp" finds the object made for
    // "ja_JP".
    uloc_setDefault("ja-jp", &status);
    EXPECT_EQ(&Locale::getDefault(), &second);
    // A failing status leaves the default.
    status = U_MEMORY_ALLOCATION_ERROR;
    Locale::setDefault(Locale("de"), status);
    EXPECT_EQ(&Locale::getDefault(), &second);
    // Locale() with all parts null is the default; keywords alone do not count.
    EXPECT_EQ(Locale(nullptr, nullptr, nullptr, "a=b"), second);
    // From here on first and second refer to freed objects and must not be touched.
    u_cleanup();
    // After cleanup the default starts again from the platform.
    EXPECT_FALSE(Locale::getDefault().isBogus());
    u_cleanup();
}

// Sixteen threads race to make the default and the common locales, and all of them must end up
// with the same two objects.
TEST(LocaleDefault, FirstUseFromManyThreads) {
    // Clears whatever earlier tests created, or the threads would find the objects ready and there
    // would be no first use to race for.
    u_cleanup();
    std::atomic<int> ready{0};
    // Each thread writes only its own slot, and the vectors have their full size beforehand, so
    // the writes need no lock.
    std::vector<const Locale *> seen(16);
    std::vector<const Locale *> english(16);
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which is sound because the threads are joined before those locals
        // go away.
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            // Spins until all sixteen have checked in, so that the calls below start close
            // together.
            while (ready.load() < 16) {
            }
            const Locale &d = Locale::getDefault();
            (void)d.getVariant();
            (void)uloc_getDefault();
            seen[i] = &d;
            english[i] = &Locale::getEnglish();
            (void)english[i]->getBaseName();
        });
    }
    // The results may be read, and the library cleaned up, only after all threads have finished.
    for (std::thread &t : threads) {
        t.join();
    }
    for (int i = 1; i < 16; ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(english[i], english[0]);
    }
    u_cleanup();
}

// Ties each named accessor to its place in the cache. Some accessors share an element: China, PRC
// and simplified Chinese are all at index 12, Taiwan and traditional Chinese at 13.
TEST(LocaleCommon, AccessorsAndCache) {
    struct Row {
        const Locale &(*get)();
        const char *name;
        // The position in the array from getLocaleCache(). Reordering the cache means changing
        // these numbers as well.
        int index;
    } rows[] = {
        {Locale::getEnglish, "en", 0},       {Locale::getFrench, "fr", 1},
        {Locale::getGerman, "de", 2},        {Locale::getItalian, "it", 3},
        {Locale::getJapanese, "ja", 4},      {Locale::getKorean, "ko", 5},
        {Locale::getChinese, "zh", 6},       {Locale::getFrance, "fr_FR", 7},
        {Locale::getGermany, "de_DE", 8},    {Locale::getItaly, "it_IT", 9},
        {Locale::getJapan, "ja_JP", 10},     {Locale::getKorea, "ko_KR", 11},
        {Locale::getChina, "zh_CN", 12},     {Locale::getPRC, "zh_CN", 12},
        {Locale::getSimplifiedChinese, "zh_CN", 12}, {Locale::getTaiwan, "zh_TW", 13},
        {Locale::getTraditionalChinese, "zh_TW", 13}, {Locale::getUK, "en_GB", 14},
        {Locale::getUS, "en_US", 15},        {Locale::getCanada, "en_CA", 16},
        {Locale::getCanadaFrench, "fr_CA", 17}, {Locale::getRoot, "", 18},
    };
    const Locale *cache = Locale::getLocaleCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(Locale::getLocaleCache(), cache);
    for (const Row &r : rows) {
        EXPECT_STREQ(r.get().getName(), r.name);
        // Compares addresses, as an equal copy would not be enough: the accessor must return the
        // cache element itself.
        EXPECT_EQ(&r.get(), &cache[r.index]) << r.name;
        EXPECT_FALSE(r.get().isBogus());
    }
    EXPECT_EQ(&Locale::getChina(), &Locale::getSimplifiedChinese());
    EXPECT_STREQ(Locale::getUS().getCountry(), "US");
    EXPECT_STREQ(ULOC_US, Locale::getUS().getName());
    // Ends the life of the cached objects, so cache must not be used below.
    u_cleanup();
    // A new cache after cleanup.
    EXPECT_STREQ(Locale::getKorea().getName(), "ko_KR");
    u_cleanup();
}

// With each allocation failing in turn, Locales end up bogus or whole, the
// default and the cache are made or not, and nothing leaks.
TEST(Locale, AllocationFailures) {
    // Long enough for the heap, so that creating and copying the locale have allocations that can
    // fail.
    std::string longID = "de_DE_" + std::string(200, 'V') + "@currency=EUR";
    int64_t runs = qeltest::runWithEachAllocationFailing([&] {
        Locale l = Locale::createFromName(longID.c_str());
        // A locale that is not bogus must hold the full name; a shortened one is not an accepted
        // outcome of a failure.
        if (!l.isBogus()) {
            EXPECT_EQ(std::string(l.getName()), longID);
            Locale copy(l);
            // The copy needs memory of its own and may turn out bogus even though the original is
            // whole.
            EXPECT_TRUE(copy.isBogus() || copy == l);
            (void)copy.getBaseName();
        }
        Locale parts("de", "DE", std::string(200, 'V').c_str());
        // 206 is the six characters of "de_DE_" and 200 times 'V'.
        EXPECT_TRUE(parts.isBogus() || std::strlen(parts.getName()) == 206);
        UErrorCode status = U_ZERO_ERROR;
        StringEnumeration *e = Locale("de@a=b").createKeywords(status);
        // Null and a failure status must go together: null with success would wrongly say that
        // there are no keywords.
        EXPECT_TRUE((e != nullptr) == U_SUCCESS(status));
        delete e;
        // The status may already hold the failure of createKeywords, in which case this call
        // leaves the default as it was. The getters after it must work either way.
        Locale::setDefault(Locale("fr"), status);
        (void)Locale::getDefault().getName();
        (void)Locale::getGermany().getName();
    });
    // Too few runs would mean that hardly any allocation was reached and the checks above proved
    // little.
    EXPECT_GT(runs, 5);
}

// ---------------------------------------------------------------- LocaleBased

TEST(LocaleBased, Types) {
    char valid[ULOC_FULLNAME_CAPACITY] = "";
    char actual[ULOC_FULLNAME_CAPACITY] = "";
    // The object writes into these two arrays and reads from them, so they must outlive it.
    LocaleBased lb(valid, actual);
    lb.setLocaleIDs("de_AT", "de");
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_STREQ(lb.getLocaleID(ULOC_VALID_LOCALE, status), "de_AT");
    EXPECT_STREQ(lb.getLocaleID(ULOC_ACTUAL_LOCALE, status), "de");
    EXPECT_EQ(lb.getLocale(ULOC_VALID_LOCALE, status), Locale("de", "AT"));
    EXPECT_EQ(status, U_ZERO_ERROR);
    // Only the valid and actual identifiers are stored, so asking for the requested one gives null
    // and an error, just as an unknown type does.
    EXPECT_EQ(lb.getLocaleID(ULOC_REQUESTED_LOCALE, status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(lb.getLocaleID((ULocDataLocaleType)7, status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    // Null identifiers leave their buffer.
    lb.setLocaleIDs(nullptr, "root");
    EXPECT_STREQ(valid, "de_AT");
    EXPECT_STREQ(actual, "root");
    lb.setLocaleIDs(Locale("fr", "CA"), Locale("fr"));
    EXPECT_STREQ(valid, "fr_CA");
    EXPECT_STREQ(actual, "fr");
    // An identifier longer than the buffer is cut, not written past it.
    std::string longID(300, 'x');
    lb.setLocaleIDs(longID.c_str(), nullptr);
    // The last byte is kept for the terminator, so one character less than the capacity remains.
    EXPECT_EQ(std::string(valid), longID.substr(0, ULOC_FULLNAME_CAPACITY - 1));
    // Without buffers: null IDs and the root locale.
    LocaleBased empty((char *)nullptr, (char *)nullptr);
    // Has nowhere to write and must do nothing. The null results that follow come with a success
    // status, unlike those for a wrong type.
    empty.setLocaleIDs("de", "de");
    EXPECT_EQ(empty.getLocaleID(ULOC_ACTUAL_LOCALE, status), nullptr);
    // A null identifier becomes the root here, while Locale::createFromName(nullptr) gives the
    // default locale.
    EXPECT_EQ(empty.getLocale(ULOC_ACTUAL_LOCALE, status), Locale::getRoot());
    EXPECT_EQ(status, U_ZERO_ERROR);
    u_cleanup();
}

// ---------------------------------------------------------------- LocaleUtility

UnicodeString us(const char *s) { return UnicodeString(s, -1, US_INV); }

// Cuts each code unit to a char, which keeps the text only for ASCII, so use it on such strings
// alone.
std::string narrow(const UnicodeString &s) {
    std::string out;
    for (int32_t i = 0; i < s.length(); ++i) {
        out += (char)s.charAt(i);
    }
    return out;
}

// Letters before the first '_' are lowered, those from there to the '@' are raised, and the rest
// stays. "de_de.UTF-8@x=Y" therefore becomes "de_DE.UTF-8@x=Y". A '_' after the '@' does not count
// as a separator.
TEST(LocaleUtility, CanonicalLocaleString) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"EN_us_posix", "en_US_POSIX"}, {"EN_us@Collation=X", "en_US@Collation=X"},
        {"DE", "de"},                   {"de_de.UTF-8@x=Y", "de_DE.UTF-8@x=Y"},
        {"EN.utf8", "en.utf8"},  // no '@' and no '_': all of it is the language
        {"EN@Calendar_X=Y", "en@Calendar_X=Y"},  // the keywords keep their case
        {"", ""},
    };
    for (const Case &c : cases) {
        UnicodeString in = us(c.in), result;
        EXPECT_EQ(narrow(LocaleUtility::canonicalLocaleString(&in, result)), c.out) << c.in;
    }
    UnicodeString result = us("x");
    // The earlier content "x" must not survive a null input.
    EXPECT_TRUE(LocaleUtility::canonicalLocaleString(nullptr, result).isBogus());
}

TEST(LocaleUtility, NamesAndFallback) {
    Locale l;
    LocaleUtility::initLocaleFromName(us("de_DE@currency=EUR"), l);
    EXPECT_STREQ(l.getName(), "de_DE@currency=EUR");
    // 6 + 121 = 127 characters is the longest name accepted; one more, below, makes the locale
    // bogus.
    LocaleUtility::initLocaleFromName(us(("de_DE_" + std::string(121, 'V')).c_str()), l);
    EXPECT_FALSE(l.isBogus());
    LocaleUtility::initLocaleFromName(us(("de_DE_" + std::string(122, 'V')).c_str()), l);
    EXPECT_TRUE(l.isBogus());
    UnicodeString bogus;
    bogus.setToBogus();
    // The assignment inside the argument makes l valid again before the call. It was bogus from
    // the check above, which would otherwise hide a call that does nothing.
    LocaleUtility::initLocaleFromName(bogus, l = Locale("fr"));
    EXPECT_TRUE(l.isBogus());
    UnicodeString nonInvariant = us("de_");
    // This letter is outside the invariant character set, so the name cannot be converted to
    // chars.
    nonInvariant.append((UChar)0xe4);
    LocaleUtility::initLocaleFromName(nonInvariant, l = Locale("fr"));
    EXPECT_TRUE(l.isBogus());

    UnicodeString name = us("x:");
    // The locale's name is appended, and the "x:" already in the string stays in front.
    EXPECT_EQ(narrow(LocaleUtility::initNameFromLocale(Locale("sr", "RS", nullptr, "a=b"), name)), "x:sr_RS@a=b");
    Locale b;
    b.setToBogus();
    EXPECT_TRUE(LocaleUtility::initNameFromLocale(b, name).isBogus());

    // A fallback must be a prefix that ends where the other name ends or at a '_'. "en" is
    // therefore no fallback of "eng", where a 'g' follows, and the empty name is none of "en".
    EXPECT_TRUE(LocaleUtility::isFallbackOf(us("en"), us("en_US")));
    EXPECT_TRUE(LocaleUtility::isFallbackOf(us("en"), us("en")));
    EXPECT_FALSE(LocaleUtility::isFallbackOf(us(""), us("en")));
    EXPECT_FALSE(LocaleUtility::isFallbackOf(us("en"), us("eng")));
    EXPECT_FALSE(LocaleUtility::isFallbackOf(us("en_US"), us("en")));
    u_cleanup();
}

}  // namespace
