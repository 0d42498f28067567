// Likely subtags: every row of CLDR's likelySubtags.xml (as generated into
// locale/generated/likely_subtags.h) maximizes to its value and the value
// minimizes to a form that maximizes back; the examples of the functions,
// variants and keywords kept, the errors and the buffer convention.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "locale/generated/likely_subtags.h"
#include "qel/uloc.h"

namespace {

using Fn = int32_t (*)(const char *, char *, int32_t, UErrorCode *);

std::string call(Fn fn, const char *id) {
    char buf[ULOC_FULLNAME_CAPACITY + 10];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = fn(id, buf, (int32_t)sizeof(buf), &st);
    if (U_FAILURE(st)) {
        return "<" + std::string(u_errorName(st)) + " " + std::to_string(n) + ">";
    }
    EXPECT_EQ(n, (int32_t)std::strlen(buf)) << id;
    return buf;
}

std::string maximize(const char *id) { return call(uloc_addLikelySubtags, id); }
std::string minimize(const char *id) { return call(uloc_minimizeSubtags, id); }

TEST(LikelySubtags, EveryRow) {
    using namespace qel_locale;
    ASSERT_GT(kLikelySubtagsCount, 1000);  // CLDR 41: 1877 rows
    for (int32_t i = 0; i < kLikelySubtagsCount; ++i) {
        const LikelySubtagsRow &r = kLikelySubtags[i];
        if (i > 0) {
            ASSERT_LT(std::strcmp(kLikelySubtags[i - 1].from, r.from), 0) << r.from;
        }
        ASSERT_EQ(maximize(r.from), r.to) << r.from;
        std::string min = minimize(r.to);
        ASSERT_EQ(maximize(min.c_str()), r.to) << r.to << " -> " << min;
        ASSERT_LE(min.size(), std::strlen(r.to));
    }
}

TEST(LikelySubtags, Examples) {
    const struct {
        const char *id, *max, *min;
    } cases[] = {
        {"en", "en_Latn_US", "en"},
        {"en_Latn_US", "en_Latn_US", "en"},
        {"en_US", "en_Latn_US", "en"},
        {"und_TW", "zh_Hant_TW", "zh_TW"},
        {"zh_Hant_TW", "zh_Hant_TW", "zh_TW"},
        {"zh_TW", "zh_Hant_TW", "zh_TW"},
        {"zh_Hans_CN", "zh_Hans_CN", "zh"},
        {"zh_Hant", "zh_Hant_TW", "zh_TW"},
        {"sr_Latn", "sr_Latn_RS", "sr_Latn"},  // the script, as the region does not give it
        {"en_GB", "en_Latn_GB", "en_GB"},
        {"und_Zzzz_ZZ", "en_Latn_US", "en"},   // explicit unknown codes count as absent
        {"und", "en_Latn_US", "en"},
        {"", "en_Latn_US", "en"},              // the empty identifier and root are und
        {"root", "en_Latn_US", "en"},
        {"en_US_POSIX", "en_Latn_US_POSIX", "en__POSIX"},  // variants and keywords kept
        {"de@collation=phonebook", "de_Latn_DE@collation=phonebook", "de@collation=phonebook"},
        {"de__1901", "de_Latn_DE_1901", "de__1901"},
        {"EN-us", "en_Latn_US", "en"},         // canonicalized first
        // No data: the canonical identifier (qaa is private use).
        {"qaa_Latn_US", "qaa_Latn_US", "qaa_Latn_US"},
        {"qaa", "qaa", "qaa"},
        {"en_Cyrl_XK", "en_Cyrl_XK", "en_Cyrl_XK"},
        // Errors.
        {"en_US_ABCDEFGHIJ", "<U_ILLEGAL_ARGUMENT_ERROR -1>", "<U_ILLEGAL_ARGUMENT_ERROR -1>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(maximize(c.id), c.max) << c.id;
        EXPECT_EQ(minimize(c.id), c.min) << c.id;
    }
}

TEST(LikelySubtags, BufferAndStatus) {
    char buf[16];
    UErrorCode st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_addLikelySubtags("en", buf, 10, &st), 10);
    EXPECT_EQ(st, U_STRING_NOT_TERMINATED_WARNING);
    EXPECT_EQ(std::string(buf, 10), "en_Latn_US");
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_addLikelySubtags("en", buf, 4, &st), 10);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_addLikelySubtags("en", nullptr, 0, &st), -1);
    EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR);
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_minimizeSubtags("en", buf, 0, &st), -1);
    EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR);
    st = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(uloc_minimizeSubtags("en", buf, 16, &st), 0);
    EXPECT_EQ(uloc_minimizeSubtags("en", buf, 16, nullptr), 0);
    std::string tooLong(200, 'a');
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_addLikelySubtags(tooLong.c_str(), buf, 16, &st), -1);
    EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR);
}

}  // namespace
