// The locale data of the data package (bundles written by tools/cldr/genlocdata.py
// from CLDR): every shipped bundle opens through ures_, every alias bundle
// resolves to a real locale, each tree's res_index lists exactly the locales
// it ships, and lookups with the runtime's fallback give the display names
// CLDR's own inheritance gives (tests/locale/generated/display_names.txt,
// resolved from the XML by tools/cldr/gendisplayfixture.py).

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "locale/generated/bcp47_mappings.h"
#include "locale/generated/likely_subtags.h"
#include "locale/uresdata.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/uenum.h"
#include "qel/ures.h"
#include "qel/ustring.h"
#include "qel/uversion.h"
#include "support/testdata.h"

namespace {

const char *const kTrees[] = {"", "lang", "region", "curr"};

// Bundles of the main tree that are no locale: opened directly by name.
bool isSupplemental(const std::string &name) { return name == "likelySubtags" || name == "supplementalData"; }

std::string packagePath(const std::string &tree) {
    return tree.empty() ? std::string(U_QEL_DATA_NAME) : std::string(U_QEL_DATA_NAME) + "-" + tree;
}

std::string utf8(const UChar *s, int32_t len) {
    std::string out(static_cast<size_t>(len) * 3 + 1, '\0');
    int32_t n = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(&out[0], static_cast<int32_t>(out.size()), &n, s, len, &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(n) : 0);
    return out;
}

class LocaleData : public ::testing::Test {
protected:
    void SetUp() override { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }
    void TearDown() override { u_cleanup(); }

    // The bundles a tree of the built package holds (its items written as
    // single files by the build), without the pool and the index.
    static std::vector<std::string> shipped(const std::string &tree) {
        std::string dir = qeltest::binaryDir() + "/datapackage/tree/" + U_QEL_DATA_NAME + (tree.empty() ? "" : "/" + tree);
        std::vector<std::string> names;
        DIR *d = opendir(dir.c_str());
        EXPECT_NE(d, nullptr) << dir;
        if (d == nullptr) {
            return names;
        }
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".res") == 0) {
                n.resize(n.size() - 4);
                if (n != "pool" && n != "res_index" && !(tree.empty() && isSupplemental(n))) {
                    names.push_back(n);
                }
            }
        }
        closedir(d);
        return names;
    }

    // The %%ALIAS target of a bundle, or "" for a bundle of its own.
    static std::string aliasOf(const std::string &tree, const std::string &name) {
        BundleData data, pool;
        UErrorCode status = U_ZERO_ERROR;
        res_load(&data, packagePath(tree).c_str(), name.c_str(), &status);
        EXPECT_TRUE(U_SUCCESS(status)) << tree << "/" << name << ": " << u_errorName(status);
        bool pooled = U_SUCCESS(status) && data.usesPoolBundle;
        if (pooled) {  // the trees' keys are in their pool
            res_load(&pool, packagePath(tree).c_str(), "pool", &status);
            res_setPoolBundle(&data, &pool, &status);
            EXPECT_TRUE(U_SUCCESS(status)) << tree << "/pool: " << u_errorName(status);
        }
        std::string target;
        Resource r = res_getResource(&data, "%%ALIAS");
        if (r != RES_BOGUS) {
            int32_t len = 0;
            const UChar *s = res_getString(&data, r, &len);
            target = s != nullptr ? utf8(s, len) : "<not a string>";
        }
        res_unload(&data);
        if (pooled) {
            res_unload(&pool);
        }
        return target;
    }
};

TEST_F(LocaleData, EveryBundleOpensAndEachIndexListsItsTree) {
    std::set<std::string> mainLocales;
    for (const char *tree : kTrees) {
        std::string pkg = packagePath(tree);
        std::vector<std::string> names = shipped(tree);
        ASSERT_GT(names.size(), 800u) << pkg;
        std::set<std::string> real, aliases;
        for (const std::string &n : names) {
            (aliasOf(tree, n).empty() ? real : aliases).insert(n);
        }
        ASSERT_TRUE(real.count("root")) << pkg;
        for (const std::string &n : names) {
            UErrorCode status = U_ZERO_ERROR;
            UResourceBundle *b = ures_open(pkg.c_str(), n.c_str(), &status);
            ASSERT_NE(b, nullptr) << pkg << " " << n << ": " << u_errorName(status);
            // Found as itself: neither a fallback nor the default locale.
            EXPECT_EQ(status, U_ZERO_ERROR) << pkg << " " << n;
            const char *actual = ures_getLocaleByType(b, ULOC_ACTUAL_LOCALE, &status);
            std::string target = aliasOf(tree, n);
            if (target.empty()) {
                EXPECT_STREQ(actual, n.c_str()) << pkg;
            } else {
                // An alias resolves to a real locale of the same tree.
                EXPECT_EQ(actual, target) << pkg << " " << n;
                EXPECT_TRUE(real.count(target)) << pkg << " " << n << " -> " << target;
            }
            ures_close(b);
        }
        // res_index: the real locales but root, no fallback.
        std::set<std::string> listed;
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration *en = ures_openAvailableLocales(pkg.c_str(), &status);
        ASSERT_TRUE(U_SUCCESS(status)) << pkg << ": " << u_errorName(status);
        while (const char *loc = uenum_next(en, nullptr, &status)) {
            EXPECT_TRUE(listed.insert(loc).second) << pkg << " lists " << loc << " twice";
        }
        uenum_close(en);
        std::set<std::string> expected = real;
        expected.erase("root");
        EXPECT_EQ(listed, expected) << pkg;
        if (mainLocales.empty()) {
            mainLocales = listed;
        } else {
            EXPECT_EQ(listed, mainLocales) << pkg << " lists other locales than the main tree";
        }
    }
}

// The likely subtags and the BCP 47 mappings: whole tables, no fallback, the
// same rows as the generated tables the language-tag code was checked with.
TEST_F(LocaleData, SupplementalBundles) {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_openDirect(nullptr, "likelySubtags", &status);
    ASSERT_EQ(status, U_ZERO_ERROR) << u_errorName(status);
    EXPECT_EQ(ures_getSize(b), qel_locale::kLikelySubtagsCount);
    for (int32_t i = 0; i < qel_locale::kLikelySubtagsCount; ++i) {
        int32_t len = 0;
        const UChar *s = ures_getStringByKey(b, qel_locale::kLikelySubtags[i].from, &len, &status);
        ASSERT_NE(s, nullptr) << qel_locale::kLikelySubtags[i].from;
        EXPECT_EQ(utf8(s, len), qel_locale::kLikelySubtags[i].to);
    }
    ures_close(b);
    b = ures_openDirect(nullptr, "supplementalData", &status);
    ASSERT_EQ(status, U_ZERO_ERROR) << u_errorName(status);
    UResourceBundle *map = ures_getByKey(b, "bcp47KeywordMappings", nullptr, &status);
    UResourceBundle *rev = ures_getByKey(b, "bcp47ToLdml", nullptr, &status);
    UResourceBundle *keys = ures_getByKey(map, "key", nullptr, &status);
    UResourceBundle *revKeys = ures_getByKey(rev, "key", nullptr, &status);
    ASSERT_EQ(status, U_ZERO_ERROR) << u_errorName(status);
    EXPECT_EQ(ures_getSize(keys), qel_locale::kBcp47KeyCount);
    int32_t types = 0;
    for (int32_t i = 0; i < qel_locale::kBcp47KeyCount; ++i) {
        const qel_locale::Bcp47Key &k = qel_locale::kBcp47Keys[i];
        int32_t len = 0;
        const UChar *s = ures_getStringByKey(keys, k.ldml, &len, &status);
        ASSERT_NE(s, nullptr) << k.ldml;
        EXPECT_EQ(utf8(s, len), k.bcp);
        if (k.typeCount == 0) {
            continue;
        }
        UResourceBundle *t = ures_getByKey(map, k.ldml, nullptr, &status);
        UResourceBundle *r = ures_getByKey(rev, k.ldml, nullptr, &status);
        ASSERT_EQ(status, U_ZERO_ERROR) << k.ldml;
        EXPECT_EQ(ures_getSize(t), k.typeCount) << k.ldml;
        std::set<std::string> firstSeen;
        for (int32_t j = 0; j < k.typeCount; ++j) {
            s = ures_getStringByKey(t, k.types[j].ldml, &len, &status);
            ASSERT_NE(s, nullptr) << k.types[j].ldml;
            EXPECT_EQ(utf8(s, len), k.types[j].bcp);
            ++types;
            // Back to the first LDML name of the BCP 47 type.
            if (firstSeen.insert(k.types[j].bcp).second) {
                s = ures_getStringByKey(r, k.types[j].bcp, &len, &status);
                ASSERT_NE(s, nullptr) << k.types[j].bcp;
                EXPECT_EQ(utf8(s, len), k.types[j].ldml);
            }
        }
        EXPECT_EQ(ures_getSize(r), (int32_t)firstSeen.size()) << k.ldml;
        ures_close(t);
        ures_close(r);
    }
    EXPECT_EQ(types, qel_locale::kBcp47TypeCount);
    ures_close(revKeys);
    ures_close(keys);
    ures_close(rev);
    ures_close(map);
    ures_close(b);
}

std::string lookup(UResourceBundle *b, const char *table, const char *key, UErrorCode &status) {
    UResourceBundle *t = ures_getByKeyWithFallback(b, table, nullptr, &status);
    int32_t len = 0;
    const UChar *s = ures_getStringByKeyWithFallback(t, key, &len, &status);
    ures_close(t);
    return s != nullptr ? utf8(s, len) : "<" + std::string(u_errorName(status)) + ">";
}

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

// Every line of the fixture: the value CLDR's inheritance gives, or no value
// at all (a parent outside the chain, such as sr for sr_Latn, must not leak in).
TEST_F(LocaleData, DisplayNamesEqualCldrInheritance) {
    std::string text;
    ASSERT_TRUE(qeltest::readFile(std::string(QEL_TEST_LOCALE_GENERATED) + "/display_names.txt", text));
    std::istringstream in(text);
    std::string line, openLocale, openTree;
    UResourceBundle *b = nullptr;
    int values = 0, missing = 0, wrong = 0;
    std::set<std::string> locales;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) {
            f.push_back(x);
        }
        ASSERT_EQ(f.size(), 4u) << line;
        std::string tree = f[1] == "Countries" ? "region" : "lang";
        if (f[0] != openLocale || tree != openTree) {
            ures_close(b);
            UErrorCode status = U_ZERO_ERROR;
            b = ures_open(packagePath(tree).c_str(), f[0].c_str(), &status);
            ASSERT_EQ(status, U_ZERO_ERROR) << tree << " " << f[0] << ": " << u_errorName(status);
            openLocale = f[0];
            openTree = tree;
            locales.insert(f[0]);
        }
        UErrorCode status = U_ZERO_ERROR;
        std::string got = lookup(b, f[1].c_str(), f[2].c_str(), status);
        std::string want = f[3][0] == '!' ? "<U_MISSING_RESOURCE_ERROR>" : unescape(f[3].substr(1));
        (f[3][0] == '!' ? missing : values)++;
        if (got != want && ++wrong <= 20) {
            ADD_FAILURE() << f[0] << " " << f[1] << "/" << f[2] << ": got " << got << ", CLDR " << want;
        }
    }
    ures_close(b);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(locales.size(), 30u);
    EXPECT_GT(values, 20000);
    EXPECT_GT(missing, 0);
}

// How CLDR's non-truncation parents reach the runtime, case by case: the
// bundles are flattened over their truncation (en_GB carries en_001's names),
// or say %%ParentIsRoot (sr_Latn, zh_Hant); alias bundles stand for the
// locale of the likely script (zh_TW) or of a withdrawn code (iw, sh).
TEST_F(LocaleData, InheritanceCases) {
    struct Case {
        const char *tree, *locale, *table, *key, *value;
    };
    const Case cases[] = {
        {"lang", "en", "Languages", "nds_NL", "Low Saxon"},
        {"lang", "en_GB", "Languages", "nds_NL", "West Low German"},  // from en_001
        {"lang", "en_AU", "Languages", "nds_NL", "West Low German"},  // en_AU -> en_001
        {"lang", "en_GB", "Languages", "de", "German"},               // from en
        {"lang", "sr", "Languages", "ain", "\xD0\xB0\xD0\xB8\xD0\xBD\xD1\x83"},
        {"lang", "sr_Latn", "Languages", "ain", "ainu"},    // not the Cyrillic of sr
        {"lang", "sh", "Languages", "ain", "ainu"},         // alias of sr_Latn
        {"lang", "sr_Latn_BA", "Languages", "ain", "ainu"},
        {"lang", "nb", "Languages", "nb", "norsk bokm\xC3\xA5l"},  // nb -> no
        {"region", "zh_TW", "Countries", "TW", "\xE5\x8F\xB0\xE7\x81\xA3"},  // alias of zh_Hant_TW
        {"region", "es_AR", "Countries", "BA", "Bosnia y Herzegovina"},      // from es_419
        {"region", "es", "Countries", "BA", "Bosnia y Herzegovina"},
        {"lang", "iw", "Languages", "he", "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA"},  // alias of he
        {"lang", "de", "localeDisplayPattern", "separator", ", "},
        {"lang", "root", "localeDisplayPattern", "pattern", "{0} ({1})"},
        {"", "ar", "layout", "characters", "right-to-left"},
        {"", "ar_EG", "layout", "lines", "top-to-bottom"},  // from root
        {"", "de", "layout", "characters", "left-to-right"},
    };
    for (const Case &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open(packagePath(c.tree).c_str(), c.locale, &status);
        ASSERT_EQ(status, U_ZERO_ERROR) << c.locale;
        EXPECT_EQ(lookup(b, c.table, c.key, status), c.value) << c.tree << " " << c.locale << " " << c.key;
        ures_close(b);
    }
    // Currencies/<code> is [symbol, display name].
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(packagePath("curr").c_str(), "es_AR", &status);
    UResourceBundle *cur = ures_getByKeyWithFallback(b, "Currencies", nullptr, &status);
    UResourceBundle *ars = ures_getByKeyWithFallback(cur, "ARS", nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    int32_t len = 0;
    const UChar *s = ures_getStringByIndex(ars, 0, &len, &status);
    EXPECT_EQ(utf8(s, len), "$");
    s = ures_getStringByIndex(ars, 1, &len, &status);
    EXPECT_EQ(utf8(s, len), "peso argentino");
    EXPECT_EQ(status, U_ZERO_ERROR);
    ures_close(ars);
    ures_close(cur);
    ures_close(b);
}

}  // namespace
