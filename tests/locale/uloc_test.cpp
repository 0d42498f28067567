// Locale identifiers: the grammar and every field getter, normalization,
// canonicalization with every map row, the keyword functions, the ISO code
// tables, and the buffer convention at every capacity.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "locale/uloc_tables.h"
#include "locale/ulocimp.h"
#include "qel/uclean.h"
#include "qel/uenum.h"
#include "qel/uloc.h"

namespace {

using Getter = int32_t (*)(const char *, char *, int32_t, UErrorCode *);

// Pairs a getter with its name so that a failing check can say which function it ran. The shared
// signature, with identifier, buffer, capacity and status in and the length out, is what lets one
// loop drive them all.
struct NamedGetter {
    const char *name;
    Getter fn;
};

// The buffer tests walk this table, so a getter added here is at once tested at every capacity,
// with no buffer, and with a failing or null status. uloc_getParent fits in because it keeps the
// same buffer convention.
const NamedGetter kGetters[] = {
    {"getLanguage", uloc_getLanguage}, {"getScript", uloc_getScript},   {"getCountry", uloc_getCountry},
    {"getVariant", uloc_getVariant},   {"getName", uloc_getName},       {"getBaseName", uloc_getBaseName},
    {"canonicalize", uloc_canonicalize}, {"getParent", uloc_getParent},
};

// Runs a getter with room to spare and turns the outcome into one string. A failure comes back as
// its name in angle brackets, so a table of expected strings can hold errors too, such as
// "<U_INVALID_FORMAT_ERROR>" in MalformedLists.
std::string call(Getter fn, const char *id, UErrorCode *status = nullptr) {
    UErrorCode local = U_ZERO_ERROR;
    UErrorCode *s = status != nullptr ? status : &local;
    char buf[1024];
    int32_t n = fn(id, buf, (int32_t)sizeof(buf), s);
    if (U_FAILURE(*s)) {
        return "<" + std::string(u_errorName(*s)) + ">";
    }
    // The returned length must agree with the NUL in the buffer. This catches a wrong count as
    // well as a NUL inside the result, which a plain string comparison could miss.
    EXPECT_EQ(n, (int32_t)std::strlen(buf)) << id;
    return std::string(buf, n);
}

// The identifiers of the grammar with every field, the normalized name,
// the base name and the canonical name.
struct GrammarCase {
    const char *id;
    // The fields are expected in normalized form, not as typed: "DEU_deu" gives language "de" and
    // country "DE". An empty string means the identifier has no such field.
    const char *language, *script, *country, *variant;
    const char *name, *baseName, *canonical;
};

// Some rows differ by one character. In "en_POSIX" the five letters after the language fill no
// field but stay in the name; the empty country in "en__POSIX" makes them the variant. "USA"
// becomes "US", while "CHS", with no two-letter form, stays as the country. A modifier without '='
// such as "@euro" stays in the base name, but a keyword list is cut from it. A charset survives
// normalization and is dropped only by canonicalization.
const GrammarCase kGrammar[] = {
    {"en", "en", "", "", "", "en", "en", "en"},
    {"en-us", "en", "", "US", "", "en_US", "en_US", "en_US"},
    {"DEU_deu", "de", "", "DE", "", "de_DE", "de_DE", "de_DE"},
    {"i_klingon", "i-klingon", "", "", "", "i-klingon", "i-klingon", "i-klingon"},
    {"I-klingon", "i-klingon", "", "", "", "i-klingon", "i-klingon", "i-klingon"},
    {"x-piglatin_ML", "x-piglatin", "", "ML", "", "x-piglatin_ML", "x-piglatin_ML", "x-piglatin_ML"},
    {"I-DEFAULT", "i-default", "", "", "", "i-default", "i-default", "i-default"},
    {"zh_Hant_TW", "zh", "Hant", "TW", "", "zh_Hant_TW", "zh_Hant_TW", "zh_Hant_TW"},
    {"sr-latn-rs", "sr", "Latn", "RS", "", "sr_Latn_RS", "sr_Latn_RS", "sr_Latn_RS"},
    {"en_USA", "en", "", "US", "", "en_US", "en_US", "en_US"},
    {"de_ROM", "de", "", "RO", "", "de_RO", "de_RO", "de_RO"},
    {"deu", "de", "", "", "", "de", "de", "de"},
    {"ace", "ace", "", "", "", "ace", "ace", "ace"},
    {"ind_IDN", "id", "", "ID", "", "id_ID", "id_ID", "id_ID"},
    {"jaw", "jw", "", "", "", "jw", "jw", "jw"},
    {"en_POSIX", "en", "", "", "", "en_POSIX", "en_POSIX", "en_POSIX"},
    {"en__POSIX", "en", "", "", "POSIX", "en__POSIX", "en__POSIX", "en__POSIX"},
    {"en__posix", "en", "", "", "POSIX", "en__POSIX", "en__POSIX", "en__POSIX"},
    {"en_US_POSIX", "en", "", "US", "POSIX", "en_US_POSIX", "en_US_POSIX", "en_US_POSIX"},
    {"en_us_posix-x", "en", "", "US", "POSIX_X", "en_US_POSIX_X", "en_US_POSIX_X", "en_US_POSIX_X"},
    {"sr_Latn__REVISED", "sr", "Latn", "", "REVISED", "sr_Latn__REVISED", "sr_Latn__REVISED", "sr_Latn__REVISED"},
    {"en_US.utf8", "en", "", "US", "", "en_US.utf8", "en_US.utf8", "en_US"},
    {"en_US.utf8@euro", "en", "", "US", "", "en_US.utf8@euro", "en_US.utf8@euro", "en_US@currency=EUR"},
    {"de_DE@euro", "de", "", "DE", "", "de_DE@euro", "de_DE@euro", "de_DE@currency=EUR"},
    {"de@euro", "de", "", "", "", "de@euro", "de@euro", "de@currency=EUR"},
    {"en_US_POSIX@x-y,z", "en", "", "US", "POSIX", "en_US_POSIX@x-y,z", "en_US_POSIX@x-y,z", "en_US_POSIX_X_Y_Z"},
    {"de@collation=phonebook;currency=DEM", "de", "", "", "", "de@collation=phonebook;currency=DEM", "de",
     "de@collation=phonebook;currency=DEM"},
    {"de@ Collation = phonebook ;currency= DEM", "de", "", "", "", "de@collation=phonebook;currency=DEM", "de",
     "de@collation=phonebook;currency=DEM"},
    {"de@currency=DEM;collation=phonebook;currency=EUR", "de", "", "", "", "de@collation=phonebook;currency=DEM",
     "de", "de@collation=phonebook;currency=DEM"},
    {"en_US@timezone=America/Los_Angeles", "en", "", "US", "", "en_US@timezone=America/Los_Angeles", "en_US",
     "en_US@timezone=America/Los_Angeles"},
    {"@collation=pinyin", "", "", "", "", "@collation=pinyin", "", "@collation=pinyin"},
    {"", "", "", "", "", "", "", "en_US_POSIX"},
    {"POSIX", "posix", "", "", "", "posix", "posix", "en_US_POSIX"},
    {"zh_CHS", "zh", "", "CHS", "", "zh_CHS", "zh_CHS", "zh_Hans"},
    {"de__PHONEBOOK", "de", "", "", "PHONEBOOK", "de__PHONEBOOK", "de__PHONEBOOK", "de@collation=phonebook"},
    {"de_DE_PREEURO@collation=phonebook", "de", "", "DE", "PREEURO", "de_DE_PREEURO@collation=phonebook",
     "de_DE_PREEURO", "de_DE@collation=phonebook;currency=DEM"},
    {"ca_ES_PREEURO@currency=ESP", "ca", "", "ES", "PREEURO", "ca_ES_PREEURO@currency=ESP", "ca_ES_PREEURO",
     "ca_ES@currency=ESP"},
    {"zh__PINYIN", "zh", "", "", "PINYIN", "zh__PINYIN", "zh__PINYIN", "zh@collation=pinyin"},
    {"zh_TW_STROKE_X", "zh", "", "TW", "STROKE_X", "zh_TW_STROKE_X", "zh_TW_STROKE_X",
     "zh_TW_X@collation=stroke"},
    {"en_GB_EURO_EURO", "en", "", "GB", "EURO_EURO", "en_GB_EURO_EURO", "en_GB_EURO_EURO",
     "en_GB@currency=EUR"},
    {"de-1901", "de", "1901", "", "", "de_1901", "de_1901", "de__1901"},  // four characters: a script
};

// Checks each row against all seven expected columns, then feeds the outputs back in. The second
// pass uses the expected strings rather than the computed ones, so a wrong first result does not
// blur the second check.
TEST(UlocGrammar, FieldsNamesAndCanonicalForms) {
    for (const GrammarCase &c : kGrammar) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(call(uloc_getLanguage, c.id), c.language);
        EXPECT_EQ(call(uloc_getScript, c.id), c.script);
        EXPECT_EQ(call(uloc_getCountry, c.id), c.country);
        EXPECT_EQ(call(uloc_getVariant, c.id), c.variant);
        EXPECT_EQ(call(uloc_getName, c.id), c.name);
        EXPECT_EQ(call(uloc_getBaseName, c.id), c.baseName);
        EXPECT_EQ(call(uloc_canonicalize, c.id), c.canonical);
        // A normalized or canonical name normalizes to itself (but for
        // "i-default", which names the default).
        if (std::strcmp(c.name, "i-default") == 0) {
            continue;
        }
        EXPECT_EQ(call(uloc_getName, c.name), c.name);
        EXPECT_EQ(call(uloc_canonicalize, c.canonical), c.canonical);
    }
}

TEST(UlocGrammar, IDefaultIsTheDefaultLocale) {
    UErrorCode status = U_ZERO_ERROR;
    // Sets a known default first, so that the checks below do not depend on the host's locale
    // settings.
    uloc_setDefault("fr_CA", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(call(uloc_getName, "i-default"), "fr_CA");
    // Only the identifier part is replaced by the default; the keywords written after it are
    // carried over to the result.
    EXPECT_EQ(call(uloc_getName, "i-default@currency=EUR"), "fr_CA@currency=EUR");
    // The match is on the exact lower-case spelling. In capitals the identifier is normalized like
    // an ordinary one, which yields the text "i-default" and not the default's name.
    EXPECT_EQ(call(uloc_getName, "I-DEFAULT"), "i-default");
    // A null identifier stands for the default locale, in the field getters as well as in
    // uloc_getName.
    EXPECT_EQ(call(uloc_getName, nullptr), "fr_CA");
    EXPECT_EQ(call(uloc_getCountry, nullptr), "CA");
}

TEST(UlocGrammar, Parent) {
    // The parent is everything before the last '_', with no other clean-up: "de__PHONEBOOK" is cut
    // at the second underscore and keeps the first, giving "de_". Without an underscore the parent
    // is empty.
    const char *const cases[][2] = {
        {"en_US_POSIX", "en_US"}, {"en_US", "en"}, {"en", ""}, {"", ""}, {"de__PHONEBOOK", "de_"},
        {"en-US", ""},  // only '_' separates a parent
    };
    for (const auto &c : cases) {
        EXPECT_EQ(call(uloc_getParent, c[0]), c[1]) << c[0];
    }
    // In place: the parent may be written over its own identifier.
    char buf[16] = "en_US_POSIX";
    UErrorCode status = U_ZERO_ERROR;
    // Source and destination are the same address, so the function must not damage the identifier
    // before it has finished reading it. The result is 5 characters long, with the NUL written
    // over the second underscore.
    EXPECT_EQ(uloc_getParent(buf, buf, sizeof(buf), &status), 5);
    EXPECT_STREQ(buf, "en_US");
}

// The second column is the whole expected output, with any keyword already appended. Some rows
// only add a keyword, others rebuild the identifier: "sr_SP_CYRL" moves the script forward and
// changes the country, giving "sr_Cyrl_RS", and "nb_NO_NY" changes the language to "nn".
TEST(UlocGrammar, CanonicalizeMapEveryRow) {
    // Every row: identifier, canonical identifier, keyword added.
    const char *const rows[][2] = {
        {"", "en_US_POSIX"},
        {"posix", "en_US_POSIX"},
        {"art_LOJBAN", "jbo"},
        {"az_AZ_CYRL", "az_Cyrl_AZ"},
        {"az_AZ_LATN", "az_Latn_AZ"},
        {"ca_ES_PREEURO", "ca_ES@currency=ESP"},
        {"cel_GAULISH", "cel__GAULISH"},
        {"de_1901", "de__1901"},
        {"de_1906", "de__1906"},
        {"de__PHONEBOOK", "de@collation=phonebook"},
        {"de_AT_PREEURO", "de_AT@currency=ATS"},
        {"de_DE_PREEURO", "de_DE@currency=DEM"},
        {"de_LU_PREEURO", "de_LU@currency=LUF"},
        {"el_GR_PREEURO", "el_GR@currency=GRD"},
        {"en_BOONT", "en__BOONT"},
        {"en_SCOUSE", "en__SCOUSE"},
        {"en_BE_PREEURO", "en_BE@currency=BEF"},
        {"en_IE_PREEURO", "en_IE@currency=IEP"},
        {"es__TRADITIONAL", "es@collation=traditional"},
        {"es_ES_PREEURO", "es_ES@currency=ESP"},
        {"eu_ES_PREEURO", "eu_ES@currency=ESP"},
        {"fi_FI_PREEURO", "fi_FI@currency=FIM"},
        {"fr_BE_PREEURO", "fr_BE@currency=BEF"},
        {"fr_FR_PREEURO", "fr_FR@currency=FRF"},
        {"fr_LU_PREEURO", "fr_LU@currency=LUF"},
        {"ga_IE_PREEURO", "ga_IE@currency=IEP"},
        {"gl_ES_PREEURO", "gl_ES@currency=ESP"},
        {"hi__DIRECT", "hi@collation=direct"},
        {"it_IT_PREEURO", "it_IT@currency=ITL"},
        {"ja_JP_TRADITIONAL", "ja_JP@calendar=japanese"},
        {"nb_NO_NY", "nn_NO"},
        {"nl_BE_PREEURO", "nl_BE@currency=BEF"},
        {"nl_NL_PREEURO", "nl_NL@currency=NLG"},
        {"pt_PT_PREEURO", "pt_PT@currency=PTE"},
        {"sl_ROZAJ", "sl__ROZAJ"},
        {"sr_SP_CYRL", "sr_Cyrl_RS"},
        {"sr_SP_LATN", "sr_Latn_RS"},
        {"sr_YU_CYRILLIC", "sr_Cyrl_RS"},
        {"th_TH_TRADITIONAL", "th_TH@calendar=buddhist"},
        {"uz_UZ_CYRILLIC", "uz_Cyrl_UZ"},
        {"uz_UZ_CYRL", "uz_Cyrl_UZ"},
        {"uz_UZ_LATN", "uz_Latn_UZ"},
        {"zh_CHS", "zh_Hans"},
        {"zh_CHT", "zh_Hant"},
        {"zh_GAN", "zh__GAN"},
        {"zh_GUOYU", "zh"},
        {"zh_HAKKA", "zh__HAKKA"},
        {"zh_MIN", "zh__MIN"},
        {"zh_MIN_NAN", "zh__MINNAN"},
        {"zh_WUU", "zh__WUU"},
        {"zh_XIANG", "zh__XIANG"},
        {"zh_YUE", "zh__YUE"},
    };
    // Guards the test data itself: a row lost or added by an edit of this list shows up here,
    // where the loop below would simply run over fewer or more rows.
    EXPECT_EQ(sizeof(rows) / sizeof(rows[0]), 52u);
    for (const auto &r : rows) {
        EXPECT_EQ(call(uloc_canonicalize, r[0]), r[1]) << r[0];
    }
    // Matching is on the normalized name: case and separators do not matter.
    EXPECT_EQ(call(uloc_canonicalize, "ZH-chs"), "zh_Hans");
    // Normalization first turns this into "sr_SP_LATN": the four letters come after the country,
    // so they are a variant and not a script. That name is the one that matches the map row.
    EXPECT_EQ(call(uloc_canonicalize, "sr-sp-latn"), "sr_Latn_RS");
    // A charset is dropped before the lookup; an explicit keyword wins.
    EXPECT_EQ(call(uloc_canonicalize, "de_DE_PREEURO.ISO-8859-1"), "de_DE@currency=DEM");
    EXPECT_EQ(call(uloc_canonicalize, "de_DE_PREEURO@currency=EUR"), "de_DE@currency=EUR");
    // A map keyword replaces one from a variant subtag.
    EXPECT_EQ(call(uloc_canonicalize, "de_DE_PREEURO@euro"), "de_DE@currency=DEM");
}

// Variant subtags that stand for a keyword are taken out and the keyword is added.
// "zh_CN_PINYIN_EURO" shows EURO is tried before PINYIN, and "zh_CN_STROKE_PINYIN" that PINYIN is
// tried before STROKE; the subtag that loses stays in the variant. A deleted subtag takes one
// separator with it, so "X_EURO_Y" becomes "X_Y". A keyword already written in the identifier
// keeps its value.
TEST(UlocGrammar, VariantMapRows) {
    const char *const rows[][2] = {
        {"de_DE_EURO", "de_DE@currency=EUR"},
        {"zh_CN_PINYIN", "zh_CN@collation=pinyin"},
        {"zh_TW_STROKE", "zh_TW@collation=stroke"},
        // Rows are tried in order; only the first that matches applies.
        {"zh_CN_PINYIN_EURO", "zh_CN_PINYIN@currency=EUR"},
        {"zh_CN_STROKE_PINYIN", "zh_CN_STROKE@collation=pinyin"},
        // Only whole subtags count.
        {"de_DE_EUROX", "de_DE_EUROX"},
        {"de_DE_X_EURO_Y", "de_DE_X_Y@currency=EUR"},
        {"de_DE_EURO@collation=phonebook", "de_DE@collation=phonebook;currency=EUR"},
        {"de_DE_EURO@currency=DEM", "de_DE@currency=DEM"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(call(uloc_canonicalize, r[0]), r[1]) << r[0];
    }
}

// Every getter at every capacity from 0 to beyond the result: the length is
// always the full one, nothing is written past the capacity, and the
// status follows the buffer convention.
TEST(UlocBuffers, EveryCapacityOfEveryGetter) {
    // The empty identifier matters here: for most getters it gives a result of length 0, where
    // capacity 0 is already an exact fit. The others bring in charsets, modifiers, keywords that
    // need trimming and sorting, and canonical forms longer or shorter than the input.
    const char *ids[] = {"en_US_POSIX", "i_klingon", "zh_Hant_TW", "en__POSIX", "de_DE_PREEURO@collation=phonebook",
                         "en_US.utf8@euro", "de@ Collation = phonebook ;currency= DEM", "", "de-1901"};
    for (const char *id : ids) {
        for (const NamedGetter &g : kGetters) {
            SCOPED_TRACE(std::string(g.name) + " " + id);
            // The result from a large buffer is the reference that the small buffers are measured
            // against. Its correctness is the concern of the grammar tests, not of this one.
            std::string full = call(g.fn, id);
            int32_t len = (int32_t)full.size();
            // For "en_US", of length 5, this runs from 0 to 7: 0 to 4 overflow, 5 holds the text
            // without a NUL, and 6 and 7 hold it with one. The two capacities past the length show
            // that a spare byte changes nothing.
            for (int32_t cap = 0; cap <= len + 2; ++cap) {
                // Eight guard bytes follow the capacity, filled with a value that none of the
                // results contain. They also keep buf.data() a real pointer at capacity 0, so that
                // the null buffer is tested only where it is meant to be, below.
                std::vector<char> buf(cap + 8, '\x7f');
                UErrorCode status = U_ZERO_ERROR;
                int32_t n = g.fn(id, buf.data(), cap, &status);
                EXPECT_EQ(n, len) << cap;
                for (size_t i = cap; i < buf.size(); ++i) {
                    ASSERT_EQ(buf[i], '\x7f') << "written past capacity " << cap;
                }
                if (cap < len) {
                    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR) << cap;
                } else if (cap == len) {
                    EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING) << cap;
                    // An exact fit leaves no room for the NUL, so the text must be read by its
                    // length. EXPECT_STREQ would run on into the guard bytes.
                    EXPECT_EQ(std::string(buf.data(), len), full);
                } else {
                    EXPECT_EQ(status, U_ZERO_ERROR) << cap;
                    EXPECT_STREQ(buf.data(), full.c_str());
                }
            }
            // Preflighting with no buffer.
            UErrorCode status = U_ZERO_ERROR;
            EXPECT_EQ(g.fn(id, nullptr, 0, &status), len);
            // An empty result fits a capacity of 0 exactly and only lacks its NUL, hence the
            // warning and not an overflow.
            EXPECT_EQ(status, len == 0 ? U_STRING_NOT_TERMINATED_WARNING : U_BUFFER_OVERFLOW_ERROR);
        }
    }
}

// Three kinds of refused call: a status that already holds a failure, a null status, and a null
// buffer with a capacity above 0. Each returns 0.
TEST(UlocBuffers, FailingOrNullStatusWritesNothing) {
    for (const NamedGetter &g : kGetters) {
        char buf[8] = "xyz";
        UErrorCode status = U_ILLEGAL_ARGUMENT_ERROR;
        EXPECT_EQ(g.fn("en_US", buf, sizeof(buf), &status), 0) << g.name;
        // The failure passed in must come out unchanged, so that a chain of calls still reports
        // its first error at the end.
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
        EXPECT_EQ(g.fn("en_US", buf, sizeof(buf), nullptr), 0) << g.name;
        EXPECT_STREQ(buf, "xyz");
        status = U_ZERO_ERROR;
        // A null buffer is accepted only together with capacity 0, as in the preflighting above.
        // With a capacity of 5 it promises room that is not there.
        EXPECT_EQ(g.fn("en_US", nullptr, 5, &status), 0) << g.name;
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    }
}

// The 157-byte identifier: 156 characters fill ULOC_FULLNAME_CAPACITY with
// its NUL; one more needs more than the private buffer and is still
// measured and written whole into a large buffer.
TEST(UlocBuffers, FullNameCapacity) {
    // "en_US_" has 6 characters, and with 150 more the identifier has 156, one less than the
    // capacity, which leaves the last byte for the NUL.
    std::string id = "en_US_" + std::string(150, 'V');
    ASSERT_EQ(id.size(), 156u);
    char buf[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getName(id.c_str(), buf, sizeof(buf), &status), 156);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(std::string(buf), id);
    std::string longer = id + "W";
    status = U_ZERO_ERROR;
    // 157 characters fill buf to its last byte, so the call succeeds with a warning. From here on
    // buf has no NUL and must not be read as a C string.
    EXPECT_EQ(uloc_getName(longer.c_str(), buf, sizeof(buf), &status), 157);
    EXPECT_EQ(status, U_STRING_NOT_TERMINATED_WARNING);
    EXPECT_EQ(call(uloc_getName, longer.c_str()), longer);
    // Canonicalization of a long variant: the EURO subtag past the private
    // buffer is still found and deleted, and the length is exact.
    std::string euro = "de_DE_" + std::string(200, 'X') + "_EURO";
    // The input has 6 + 200 + 5 = 211 characters. Canonicalization removes the 5 of "_EURO" and
    // appends the 13 of "@currency=EUR", so the exact length is 219.
    std::string expect = "de_DE_" + std::string(200, 'X') + "@currency=EUR";
    EXPECT_EQ(call(uloc_canonicalize, euro.c_str()), expect);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_canonicalize(euro.c_str(), buf, sizeof(buf), &status), (int32_t)expect.size());
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    // On overflow the start of the result is still written, up to the capacity: 157 of the 219
    // characters, none of them a NUL. The comparison therefore goes by size.
    EXPECT_EQ(std::string(buf, sizeof(buf)), expect.substr(0, sizeof(buf)));
}

// ---------------------------------------------------------------- keywords

std::string keywordName(int i, int length) {
    // Builds the i-th test keyword from its first two letters and pads it with 'a', so length must
    // be at least 2. Number 24 with length 3 is "yaa". Below 26 only the first letter changes and
    // the names sort in the order of i; from 26 on they stay distinct up to 675 but no longer sort
    // that way.
    std::string s(length, 'a');
    s[0] = (char)('a' + i % 26);
    s[1] = (char)('a' + i / 26);
    return s;
}

// Builds an identifier with the given number of keywords, each with its own index as the value:
// keywordsOf(2, 3) is "en@baa=v1;aaa=v0". The index in the value lets a test see that names and
// values stay together through sorting.
std::string keywordsOf(int count, int nameLength) {
    std::string s = "en@";
    for (int i = count - 1; i >= 0; --i) {  // reversed, so sorting shows
        s += keywordName(i, nameLength) + "=v" + std::to_string(i) + (i > 0 ? ";" : "");
    }
    return s;
}

TEST(UlocKeywords, LimitsOfNamesAndCounts) {
    // 25 keywords of 24 characters: the largest list there is.
    std::string most = keywordsOf(25, 24);
    std::string name = call(uloc_getName, most.c_str());
    ASSERT_EQ(name.compare(0, 3, "en@"), 0);
    // Keyword 0 was written last and must come first. The 28 characters compared are the name's 24
    // and the 4 of "=v0;", starting after "en@".
    EXPECT_EQ(name.compare(3, 28, keywordName(0, 24) + "=v0;"), 0);

    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *en = uloc_openKeywords(most.c_str(), &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(uenum_count(en, &status), 25);
    for (int i = 0; i < 25; ++i) {
        int32_t len = -1;
        const char *kw = uenum_next(en, &len, &status);
        ASSERT_NE(kw, nullptr);
        EXPECT_EQ(std::string(kw, len), keywordName(i, 24));
    }
    // After the last keyword the enumeration gives null. The length pointer may be null when the
    // caller has no use for it.
    EXPECT_EQ(uenum_next(en, nullptr, &status), nullptr);
    uenum_close(en);

    char value[8];
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getKeywordValue(most.c_str(), keywordName(24, 24).c_str(), value, sizeof(value), &status), 3);
    EXPECT_STREQ(value, "v24");

    // A 26th keyword, a 25-character name: U_INTERNAL_PROGRAM_ERROR.
    const std::string tooMany = keywordsOf(26, 3);
    const std::string tooLong = keywordsOf(1, 25);
    for (Getter fn : {uloc_getName, uloc_canonicalize}) {
        for (const std::string &id : {tooMany, tooLong}) {
            status = U_ZERO_ERROR;
            char buf[1024];
            EXPECT_EQ(fn(id.c_str(), buf, sizeof(buf), &status), 0) << id;
            EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR) << id;
        }
    }
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_openKeywords(tooMany.c_str(), &status), nullptr);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    status = U_ZERO_ERROR;
    // The keyword asked for is short and valid; the call fails because the list itself contains a
    // name over the limit. The lookup does not pass over such an entry.
    EXPECT_EQ(uloc_getKeywordValue(tooLong.c_str(), "a", value, sizeof(value), &status), 0);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    status = U_ZERO_ERROR;
    // Here the keyword asked for is too long. The identifier has no keywords at all, so the
    // argument is checked even where there is nothing to search.
    EXPECT_EQ(uloc_getKeywordValue("en", std::string(25, 'k').c_str(), value, sizeof(value), &status), 0);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    // 25 keywords with the map's keyword as a 26th.
    std::string full = "de_DE_PREEURO" + keywordsOf(25, 3).substr(2);
    status = U_ZERO_ERROR;
    char buf[1024];
    uloc_canonicalize(full.c_str(), buf, sizeof(buf), &status);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    // Repeats do not count against the limit... but entries do until seen.
    EXPECT_EQ(call(uloc_getName, "en@a=1;A=2;a =3"), "en@a=1");
}

// Whether the text after '@' is a keyword list depends on '='. With no '=' it is kept as it
// stands; with a ';' before the first '=' it is dropped. Otherwise it is a list, in which an entry
// needs a name and an '=', or the call fails. A single ';' at the end is tolerated, and an empty
// value keeps its entry, as in "de@a=".
TEST(UlocKeywords, MalformedLists) {
    const char *const cases[][2] = {
        {"de@collation", "de@collation"},          // a POSIX modifier
        {"de@a;b=c", "de"},                          // ';' before '=': the list is not one
        {"de@a=b;c", "<U_INVALID_FORMAT_ERROR>"},   // an entry without '='
        {"de@a=b;;c=d", "<U_INVALID_FORMAT_ERROR>"},
        {"de@=x", "<U_INVALID_FORMAT_ERROR>"},
        {"de@a=b;", "de@a=b"},
        {"de@", "de@"},
        {"de@a= ", "de@a="},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(call(uloc_getName, c[0]), c[1]) << c[0];
    }
    UErrorCode status = U_ZERO_ERROR;
    // uloc_getName accepts this modifier and copies it, but it cannot be enumerated, so the same
    // identifier is a format error here.
    EXPECT_EQ(uloc_openKeywords("de@collation", &status), nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
    status = U_ZERO_ERROR;
    // No keywords is not an error: the result is null while the status stays U_ZERO_ERROR. A
    // caller must look at the status to tell this from a failure, and must expect null even on
    // success.
    EXPECT_EQ(uloc_openKeywords("de", &status), nullptr);
    EXPECT_EQ(uloc_openKeywords("de@", &status), nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
}

// The keyword is matched without regard to case. Spaces around a value are trimmed, but those
// inside it stay, as in "phone book". A missing keyword and an empty value look the same to the
// caller: length 0 and no error.
TEST(UlocKeywords, GetKeywordValue) {
    struct Case {
        const char *id, *keyword, *value;
    } cases[] = {
        {"de@collation=phonebook;currency=DEM", "collation", "phonebook"},
        {"de@collation=phonebook;currency=DEM", "CURRENCY", "DEM"},
        {"de@ Collation = phone book ;currency= DEM ", "collation", "phone book"},
        {"de@collation=phonebook", "calendar", ""},
        {"de@a=", "a", ""},
        {"de@a=   ", "a", ""},
        {"de", "collation", ""},
        {"de@euro", "euro", ""},
    };
    for (const Case &c : cases) {
        char buf[32] = "untouched";
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = uloc_getKeywordValue(c.id, c.keyword, buf, sizeof(buf), &status);
        EXPECT_EQ(status, U_ZERO_ERROR) << c.id;
        // The value is read by the returned length, so these checks hold whether or not an absent
        // keyword leaves the old text in the buffer.
        EXPECT_EQ(std::string(buf, n), c.value) << c.id << " " << c.keyword;
    }
    // Capacities: the value of 9 characters.
    const char *id = "de@collation=phonebook";
    // "phonebook" has 9 characters: 0 to 8 overflow, 9 fits without a NUL, and 10 and 11 fit with
    // one. The returned length is 9 throughout.
    for (int32_t cap = 0; cap <= 11; ++cap) {
        char buf[16];
        std::memset(buf, 0x7f, sizeof(buf));
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(uloc_getKeywordValue(id, "collation", buf, cap, &status), 9);
        EXPECT_EQ(status, cap < 9 ? U_BUFFER_OVERFLOW_ERROR
                                  : cap == 9 ? U_STRING_NOT_TERMINATED_WARNING : U_ZERO_ERROR);
        for (int32_t i = cap; i < 16; ++i) {
            ASSERT_EQ(buf[i], 0x7f);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    char buf[8];
    EXPECT_EQ(uloc_getKeywordValue(id, nullptr, buf, sizeof(buf), &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getKeywordValue(id, "", buf, sizeof(buf), &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// Runs uloc_setKeywordValue in place on a copy of start and checks the guard bytes behind the
// capacity. The capacity must cover start and its NUL; otherwise the copy made here would itself
// overwrite guard bytes and the check would report the function for it.
std::string setKeyword(const char *start, const char *keyword, const char *value, int32_t cap,
                       UErrorCode *status, int32_t *length) {
    std::vector<char> buf(cap + 8, '\x7f');
    std::memcpy(buf.data(), start, std::strlen(start) + 1);
    *length = uloc_setKeywordValue(keyword, value, buf.data(), cap, status);
    for (size_t i = cap; i < buf.size(); ++i) {
        EXPECT_EQ(buf[i], '\x7f') << "written past capacity " << cap;
    }
    // Reads up to the NUL and not by the returned length, because after an overflow that length
    // describes the result that did not fit while the buffer still holds the old identifier.
    return std::string(buf.data());
}

// A value replaces the keyword's old one or is inserted at its sorted place; a null or empty value
// removes the keyword, and removing the last one takes the '@' away too. Removing an absent
// keyword changes nothing. The rows cover insertion and removal at the front, in the middle and at
// the end, and values that grow or shrink.
TEST(UlocKeywords, SetKeywordValue) {
    struct Case {
        const char *start, *keyword, *value, *result;
    } cases[] = {
        {"de_DE", "currency", "EUR", "de_DE@currency=EUR"},
        {"de_DE@currency=EUR", "calendar", "japanese", "de_DE@calendar=japanese;currency=EUR"},
        {"de_DE@currency=EUR", "currency", nullptr, "de_DE"},
        {"de_DE@currency=EUR", "currency", "", "de_DE"},
        {"de_DE", "currency", nullptr, "de_DE"},
        {"de_DE@", "Currency", "EUR", "de_DE@currency=EUR"},
        {"de@a=1;c=3", "b", "2", "de@a=1;b=2;c=3"},
        {"de@b=1;c=3", "a", "2", "de@a=2;b=1;c=3"},
        {"de@a=1;b=2", "c", "3", "de@a=1;b=2;c=3"},
        {"de@a=1;b=2;c=3", "b", nullptr, "de@a=1;c=3"},
        {"de@a=1;b=2;c=3", "a", nullptr, "de@b=2;c=3"},
        {"de@a=1; b=2", "b", nullptr, "de@a=1"},
        {"de@a=1;b=2;c=3", "b", "long value", "de@a=1;b=long value;c=3"},
        {"de@a=1;b=long;c=3", "B", "s", "de@a=1;b=s;c=3"},
        {"de@a=1;b=2", "b", "9", "de@a=1;b=9"},
        {"de@a=1", "z", nullptr, "de@a=1"},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = 0;
        std::string r = setKeyword(c.start, c.keyword, c.value, 64, &status, &n);
        EXPECT_EQ(status, U_ZERO_ERROR) << c.start;
        EXPECT_EQ(r, c.result) << c.start << " " << c.keyword;
        EXPECT_EQ(n, (int32_t)r.size()) << c.start;

        // Every capacity from the identifier's own up: the result fits with
        // its NUL, or nothing changes and the needed length is returned.
        int32_t need = (int32_t)std::strlen(c.result);
        // For "de_DE" with currency=EUR the result has 18 characters, so capacities 6 to 19 are
        // tried and only 19 succeeds. Where the result is shorter than the start the loop does not
        // run, since a buffer that holds the start holds the result as well.
        for (int32_t cap = std::max<int32_t>(2, (int32_t)std::strlen(c.start) + 1); cap <= need + 1; ++cap) {
            status = U_ZERO_ERROR;
            r = setKeyword(c.start, c.keyword, c.value, cap, &status, &n);
            // Unlike the getters, this function treats an exact fit as an overflow. The buffer is
            // its input as well as its output, so it must be left with a NUL for the next call.
            if (need < cap) {
                EXPECT_EQ(status, U_ZERO_ERROR) << c.start << " cap " << cap;
                EXPECT_EQ(r, c.result);
            } else {
                EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR) << c.start << " cap " << cap;
                EXPECT_EQ(r, c.start);
                // Only a lower bound is checked: a buffer sized by the returned length plus 1 is
                // sure to be large enough, though it may be larger than needed.
                EXPECT_GE(n, need);
            }
        }
    }
}

TEST(UlocKeywords, SetKeywordValueArguments) {
    UErrorCode status = U_ZERO_ERROR;
    // A capacity of 1 holds the empty identifier and its NUL and nothing else. It is refused as a
    // bad argument and not reported as an overflow.
    char one[1] = {0};
    EXPECT_EQ(uloc_setKeywordValue("a", "b", one, 1, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // An identifier that does not end inside the capacity.
    char full[5] = {'d', 'e', '_', 'D', 'E'};
    status = U_ZERO_ERROR;
    EXPECT_EQ(uloc_setKeywordValue("a", "b", full, 5, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    char buf[64] = "de";
    status = U_ZERO_ERROR;
    uloc_setKeywordValue(std::string(25, 'k').c_str(), "b", buf, sizeof(buf), &status);
    EXPECT_EQ(status, U_INTERNAL_PROGRAM_ERROR);
    status = U_ZERO_ERROR;
    uloc_setKeywordValue("", "b", buf, sizeof(buf), &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    std::string name24(24, 'k');
    // The sum is "de", the '@', the 24-character name and "=b", 29 in all. It also shows that the
    // two failed calls before it left "de" in the buffer as it was.
    EXPECT_EQ(uloc_setKeywordValue(name24.c_str(), "b", buf, sizeof(buf), &status), 2 + 1 + 24 + 2);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(std::string(buf), "de@" + name24 + "=b");
}

TEST(UlocKeywords, KeywordListEnumeration) {
    UErrorCode status = U_ZERO_ERROR;
    // The second currency differs only in case and is a repeat, so two names are left, given in
    // sorted order and not in the order written.
    UEnumeration *en = uloc_openKeywords("de@currency=DEM;Collation=phonebook;CURRENCY=x", &status);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(uenum_count(en, &status), 2);
    const char *expected[] = {"collation", "currency"};
    // The second pass runs after uenum_reset and must give the same names again, each with its
    // length, up to the same null at the end.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char *e : expected) {
            int32_t len = 0;
            const char *kw = uenum_next(en, &len, &status);
            ASSERT_NE(kw, nullptr);
            EXPECT_STREQ(kw, e);
            EXPECT_EQ(len, (int32_t)std::strlen(e));
        }
        EXPECT_EQ(uenum_next(en, nullptr, &status), nullptr);
        uenum_reset(en, &status);
    }
    int32_t len = 0;
    // The same enumeration also hands out its names as UChar text. The reset at the end of the
    // loop makes this the first name again, "collation", with 9 units.
    const UChar *u = uenum_unext(en, &len, &status);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(len, 9);
    EXPECT_EQ(u[0], u'c');
    EXPECT_EQ(status, U_ZERO_ERROR);
    uenum_close(en);

    const char list[] = "b\0a\0c";  // copied as given, not sorted
    // sizeof counts the NUL that the compiler adds after "c", so the size is 6 and all three names
    // are terminated. With strlen the list would end after "b".
    en = uloc_openKeywordList(list, sizeof(list), &status);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(uenum_count(en, &status), 3);
    EXPECT_STREQ(uenum_next(en, nullptr, &status), "b");
    uenum_close(en);
    // An empty list gives an enumeration with no elements, which must be closed. This differs from
    // uloc_openKeywords, which returns null for an identifier without keywords.
    en = uloc_openKeywordList(nullptr, 0, &status);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(uenum_count(en, &status), 0);
    uenum_close(en);
}

TEST(UlocKeywords, InternalKeywordNormalizer) {
    char names[64], values[64];
    int32_t valuesLength = -1;
    UErrorCode status = U_ZERO_ERROR;
    // The text passed in starts after the '@'. Names come back lower-cased, trimmed and sorted,
    // each followed by a NUL, and the returned length counts those NULs: 4 for "a" and "b". The
    // values are stored in the order of the sorted names, not as written.
    int32_t n = locale_getKeywords("b = 2 ;A=1", '@', names, sizeof(names), values, sizeof(values), &valuesLength,
                                   FALSE, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(std::string(names, n), std::string("a\0b\0", 4));
    // valuesLength is 4, for two values with their NULs, and one more NUL follows that it does not
    // count; hence the 1 added here. The literal is split because "\02" in one piece would be read
    // as a single octal escape.
    EXPECT_EQ(std::string(values, valuesLength + 1), std::string("1\0" "2\0\0", 5));
    const char *id = "de_DE.x@a=b@c";
    // The first '@' counts, at index 7; the later one is part of the value.
    EXPECT_EQ(locale_getKeywordsStart(id), id + 7);
    EXPECT_EQ(locale_getKeywordsStart("de"), nullptr);
}

// ---------------------------------------------------------------- ISO tables

std::vector<std::string> section(const char *const *list, int which) {
    std::vector<std::string> out;
    // A table is a row of sections, each ended by a null pointer. The loop collects each one in
    // turn and clears what came before, so only the section asked for is returned. The table must
    // have at least which + 1 sections, as nothing else stops the walk.
    for (int s = 0; s <= which; ++s) {
        out.clear();
        while (*list != nullptr) {
            out.push_back(*list++);
        }
        ++list;
    }
    return out;
}

TEST(UlocTables, LanguagesAsListed) {
    auto main = section(ulocimp_table(ULOC_TABLE_LANGUAGES), 0);
    auto main3 = section(ulocimp_table(ULOC_TABLE_LANGUAGES_3), 0);
    ASSERT_EQ(main.size(), 491u);
    ASSERT_EQ(main3.size(), 491u);
    int two = 0;
    for (size_t i = 0; i < main.size(); ++i) {
        // Adds 1 for a two-letter code and 0 otherwise, since the comparison converts to an
        // integer.
        two += main[i].size() == 2;
        if (i > 0) {
            // The order is strict, so this rules out duplicates as well as misplaced rows.
            EXPECT_LT(main[i - 1], main[i]) << "byte order at " << i;
        }
        EXPECT_EQ(main3[i].size(), 3u) << main[i];
        if (main[i].size() == 3) {
            // A language listed by a three-letter code has that same code as its ISO-3 form, so
            // both tables hold the same text in that row.
            EXPECT_EQ(main3[i], main[i]);
        }
    }
    EXPECT_EQ(two, 185);
    EXPECT_EQ(main.front(), "aa");
    EXPECT_EQ(main[1], "ab");
    EXPECT_EQ(main[2], "ace");
    EXPECT_EQ(main.back(), "zza");
    EXPECT_EQ(main[main.size() - 2], "zxx");
    const char *const spot[][2] = {{"de", "deu"}, {"fr", "fra"}, {"zh", "zho"}, {"cs", "ces"}, {"mo", "mol"},
                                   {"en", "eng"}, {"tlh", "tlh"}, {"sr", "srp"}, {"he", "heb"}, {"no", "nor"}};
    for (const auto &s : spot) {
        // The index found in one table is used directly in the other: the two are parallel, and a
        // row inserted in only one of them would shift every pair after it.
        int16_t row = ulocimp_findIndex(ulocimp_table(ULOC_TABLE_LANGUAGES), s[0]);
        ASSERT_GE(row, 0) << s[0];
        EXPECT_STREQ(ulocimp_table(ULOC_TABLE_LANGUAGES_3)[row], s[1]);
    }
    // The second section holds further codes that are still looked up, and it is parallel to its
    // ISO-3 counterpart in the same way: "iw" stands opposite "heb" and "sh" opposite "srp".
    EXPECT_EQ(section(ulocimp_table(ULOC_TABLE_LANGUAGES), 1),
              (std::vector<std::string>{"in", "iw", "ji", "jw", "sh"}));
    EXPECT_EQ(section(ulocimp_table(ULOC_TABLE_LANGUAGES_3), 1),
              (std::vector<std::string>{"ind", "heb", "yid", "jaw", "srp"}));
    // The public list is the main section.
    const char *const *pub = uloc_getISOLanguages();
    size_t n = 0;
    while (pub[n] != nullptr) {
        // main holds std::string, so this compares the text and not the addresses.
        EXPECT_EQ(pub[n], main[n]);
        ++n;
    }
    EXPECT_EQ(n, 491u);
}

TEST(UlocTables, CountriesAsListed) {
    auto main = section(ulocimp_table(ULOC_TABLE_COUNTRIES), 0);
    auto main3 = section(ulocimp_table(ULOC_TABLE_COUNTRIES_3), 0);
    ASSERT_EQ(main.size(), 246u);
    ASSERT_EQ(main3.size(), 246u);
    for (size_t i = 1; i < main.size(); ++i) {
        EXPECT_LT(main[i - 1], main[i]);
    }
    EXPECT_EQ(main.front(), "AD");
    EXPECT_EQ(main.back(), "ZW");
    const char *const spot[][2] = {{"DE", "DEU"}, {"RO", "ROU"}, {"US", "USA"}, {"GB", "GBR"}, {"RS", "SRB"},
                                   {"TL", "TLS"}, {"AX", "ALA"}, {"KM", "COM"}, {"YT", "MYT"}};
    for (const auto &s : spot) {
        int16_t row = ulocimp_findIndex(ulocimp_table(ULOC_TABLE_COUNTRIES), s[0]);
        ASSERT_GE(row, 0) << s[0];
        EXPECT_STREQ(ulocimp_table(ULOC_TABLE_COUNTRIES_3)[row], s[1]);
    }
    // "RO" is also in the main section, opposite "ROU". Its second entry here stands opposite
    // "ROM", so that the older three-letter code still leads to "RO", as for "de_ROM" in the
    // grammar table, while a lookup by "RO" finds the main row first and gives "ROU".
    EXPECT_EQ(section(ulocimp_table(ULOC_TABLE_COUNTRIES), 1),
              (std::vector<std::string>{"FX", "CS", "RO", "TP", "YU", "ZR"}));
    EXPECT_EQ(section(ulocimp_table(ULOC_TABLE_COUNTRIES_3), 1),
              (std::vector<std::string>{"FXX", "SCG", "ROM", "TMP", "YUG", "ZAR"}));
    size_t n = 0;
    for (const char *const *pub = uloc_getISOCountries(); *pub != nullptr; ++pub) {
        EXPECT_EQ(*pub, main[n++]);
    }
    EXPECT_EQ(n, 246u);
}

TEST(UlocTables, DeprecatedCodes) {
    // Deprecated and replacement codes are paired by position, for example "in" with "id". A
    // replacement may occur twice: "CS" and "YU" both lead to "RS".
    EXPECT_EQ(section(ulocimp_table(ULOC_TABLE_DEPRECATED_LANGUAGES), 0),
              (std::vector<std::string>{"in", "iw", "ji", "jw"}));
    EXPECT_EQ(section(ulocimp_table(ULOC_TABLE_REPLACEMENT_LANGUAGES), 0),
              (std::vector<std::string>{"id", "he", "yi", "jv"}));
    EXPECT_EQ(section(ulocimp_table(ULOC_TABLE_DEPRECATED_COUNTRIES), 0),
              (std::vector<std::string>{"BU", "CS", "DY", "FX", "HV", "NH", "RH", "TP", "YU", "ZR"}));
    EXPECT_EQ(section(ulocimp_table(ULOC_TABLE_REPLACEMENT_COUNTRIES), 0),
              (std::vector<std::string>{"MM", "RS", "BJ", "FR", "BF", "VU", "ZW", "TL", "RS", "CD"}));
}

TEST(UlocTables, Iso3Lookups) {
    // Codes from the second table sections still have an ISO-3 form: "sh_YU" gives "srp" and
    // "YUG". "de_ROM" goes through "RO" to "ROU". An unknown code gives an empty string and not
    // null, and a language too long to be a code does not keep the country after it from being
    // found.
    const char *const cases[][3] = {
        // identifier, ISO-3 language, ISO-3 country
        {"de_DE", "deu", "DEU"}, {"ro_RO", "ron", "ROU"}, {"de_ROM", "deu", "ROU"}, {"xx_XX", "", ""},
        {"ace", "ace", ""},     {"iw_IL", "heb", "ISR"}, {"sh_YU", "srp", "YUG"},  {"en_FX", "eng", "FXX"},
        {"", "", ""},           {"in_TP", "ind", "TMP"}, {"i_klingon", "", ""},
        {"abcdefghijklmnop_US", "", "USA"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(uloc_getISO3Language(c[0]), c[1]) << c[0];
        EXPECT_STREQ(uloc_getISO3Country(c[0]), c[2]) << c[0];
    }
    // The main section does contain "RO". The lookup compares codes exactly, so callers must have
    // brought them to the right case first.
    EXPECT_EQ(ulocimp_findIndex(ulocimp_table(ULOC_TABLE_COUNTRIES), "ro"), -1);  // case-sensitive
}

// ---------------------------------------------------------------- default

TEST(UlocDefault, SetAndKeep) {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("de-de@Currency=EUR", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Holds on to the pointer across later changes of the default, to show that a caller may keep
    // using it after another uloc_setDefault.
    const char *first = uloc_getDefault();
    EXPECT_STREQ(first, "de_DE@currency=EUR");
    uloc_setDefault("fr", &status);
    EXPECT_STREQ(uloc_getDefault(), "fr");
    EXPECT_STREQ(first, "de_DE@currency=EUR");  // still valid
    uloc_setDefault("de_DE@currency=EUR", &status);
    // Compares addresses, not text: setting an earlier default again must give back the same
    // stored string.
    EXPECT_EQ(uloc_getDefault(), first);  // the kept copy is reused
    uloc_setDefault("de@a", &status);
    // This list has an entry without '='. uloc_getName reports the same identifier as
    // U_INVALID_FORMAT_ERROR, but here it becomes an argument error, and the default set just
    // before stays in force.
    uloc_setDefault("de@a=b;c", &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_STREQ(uloc_getDefault(), "de@a");
    u_cleanup();
}

// The host's ID comes from the platform layer, which remembers it for the
// life of the process (each TEST runs in a process of its own); the default
// canonicalizes it.
TEST(UlocDefault, FromThePlatform) {
    // LC_ALL takes precedence over LC_CTYPE when it has a value. It is set to empty so that the
    // host's own setting cannot hide the one under test.
    setenv("LC_ALL", "", 1);
    setenv("LC_CTYPE", "pt_BR.UTF-8@euro", 1);
    u_cleanup();
    // The charset is dropped and "@euro" becomes a currency keyword, which shows that the host's
    // ID is canonicalized and not just normalized.
    EXPECT_STREQ(uloc_getDefault(), "pt_BR@currency=EUR");
    u_cleanup();
}

TEST(UlocDefault, FromThePlatformPosix) {
    setenv("LC_ALL", "C", 1);
    UErrorCode status = U_ZERO_ERROR;
    // A null identifier sets the default from the host's ID, here "C".
    uloc_setDefault(nullptr, &status);
    EXPECT_STREQ(uloc_getDefault(), "en_US_POSIX");
    u_cleanup();
}

TEST(UlocDefault, FromThePlatformPosixWithACodeSet) {
    // With the code set appended, the ID is no longer plain "C" but must still lead to the same
    // default.
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_STREQ(uloc_getDefault(), "en_US_POSIX");
    u_cleanup();
}

TEST(UlocDefault, FromThePlatformIDefault) {
    setenv("LC_ALL", "i-default", 1);
    u_cleanup();
    // "i-default" names the default itself and so cannot supply one when it is the host's ID. The
    // result is the same as for an empty identifier in canonicalization.
    EXPECT_STREQ(uloc_getDefault(), "en_US_POSIX");
    u_cleanup();
}

}  // namespace
