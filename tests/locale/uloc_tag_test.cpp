// Language tags: uloc_toLanguageTag and uloc_forLanguageTag on tables of
// RFC 5646 examples (well-formed, grandfathered, private use, extensions,
// malformed input with the parsed length), every row of the BCP 47
// keyword mappings both ways, and the buffer convention.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "locale/generated/bcp47_mappings.h"
#include "qel/uloc.h"
#include "support/failing_allocator.h"
#include "qel/utypes.h"

namespace {

std::string toTag(const char *id, bool strict, UErrorCode *status = nullptr) {
    UErrorCode local = U_ZERO_ERROR;
    UErrorCode *s = status != nullptr ? status : &local;
    char buf[300];
    std::memset(buf, '!', sizeof(buf));
    int32_t n = uloc_toLanguageTag(id, buf, (int32_t)sizeof(buf), strict, s);
    if (U_FAILURE(*s)) {
        return "<" + std::string(u_errorName(*s)) + ">";
    }
    EXPECT_EQ(n, (int32_t)std::strlen(buf)) << id;
    return buf;
}

std::string forTag(const char *tag, int32_t *parsed, UErrorCode *status = nullptr) {
    UErrorCode local = U_ZERO_ERROR;
    UErrorCode *s = status != nullptr ? status : &local;
    char buf[300];
    std::memset(buf, '!', sizeof(buf));
    int32_t n = uloc_forLanguageTag(tag, buf, (int32_t)sizeof(buf), parsed, s);
    if (U_FAILURE(*s)) {
        return "<" + std::string(u_errorName(*s)) + ">";
    }
    EXPECT_EQ(n, (int32_t)std::strlen(buf)) << tag;
    return buf;
}

struct ToCase {
    const char *id;
    const char *lenient;  // tag, or "<error>"
    const char *strict;
};

const ToCase kToCases[] = {
    {"en_US", "en-US", "en-US"},
    {"iw_IL", "he-IL", "he-IL"},  // withdrawn codes become their replacements
    {"ji", "yi", "yi"},
    {"in_ID", "id-ID", "id-ID"},
    {"de__POSIX", "de-posix", "de-posix"},
    {"en_US_POSIX", "en-US-posix", "en-US-posix"},
    {"sr_Latn_RS", "sr-Latn-RS", "sr-Latn-RS"},
    {"es_419", "es-419", "es-419"},
    {"de@collation=phonebook", "de-u-co-phonebk", "de-u-co-phonebk"},
    {"ja_JP@calendar=japanese;currency=JPY", "ja-JP-u-ca-japanese-cu-jpy", "ja-JP-u-ca-japanese-cu-jpy"},
    {"en@timezone=America/New_York", "en-u-tz-usnyc", "en-u-tz-usnyc"},
    {"th_TH@numbers=thai", "th-TH-u-nu-thai", "th-TH-u-nu-thai"},
    {"en_US@x=foo", "en-US-x-foo", "en-US-x-foo"},
    {"en@x=foo-bar;collation=pinyin;a=bb-cc", "en-a-bb-cc-u-co-pinyin-x-foo-bar", "en-a-bb-cc-u-co-pinyin-x-foo-bar"},
    {"en@b=cc;a=dd", "en-a-dd-b-cc", "en-a-dd-b-cc"},
    {"en@zz=abc", "en-u-zz-abc", "en-u-zz-abc"},  // an unknown LDML key passes as itself
    // The empty identifier and root are "und", not en_US_POSIX.
    {"", "und", "und"},
    {"root", "und", "und"},
    {"@x=foo", "und-x-foo", "und-x-foo"},
    // Variants sorted, a repeated one dropped (or refused).
    {"de_DE_1996_1901", "de-DE-1901-1996", "de-DE-1901-1996"},
    {"de_DE_1901_1901", "de-DE-1901", "<U_ILLEGAL_ARGUMENT_ERROR>"},
    // What a tag cannot carry.
    {"en_USA_ABC", "en-US", "<U_ILLEGAL_ARGUMENT_ERROR>"},  // a variant of three letters
    {"en_XYZ", "en", "<U_ILLEGAL_ARGUMENT_ERROR>"},         // a region of three letters
    {"en_12", "en", "<U_ILLEGAL_ARGUMENT_ERROR>"},          // of two digits
    {"en_US_AB", "en-US", "<U_ILLEGAL_ARGUMENT_ERROR>"},    // a variant of two letters
    {"toolonglanguage_US", "und-US", "<U_ILLEGAL_ARGUMENT_ERROR>"},
    {"en@collation=a", "en", "<U_ILLEGAL_ARGUMENT_ERROR>"},  // type of one character
    {"en@abcdefghijklmnopqrstuv=abc", "en", "<U_ILLEGAL_ARGUMENT_ERROR>"},  // name of 22 characters
    {"en@x=toolongsubtag", "en", "<U_ILLEGAL_ARGUMENT_ERROR>"},
    {"en@1=abc", "en", "<U_ILLEGAL_ARGUMENT_ERROR>"},  // not a singleton
    // A "u" keyword would be a second "u" extension beside LDML keywords,
    // and reads back as LDML keywords: it cannot be expressed.
    {"en@u=abc;collation=pinyin", "en-u-co-pinyin", "<U_ILLEGAL_ARGUMENT_ERROR>"},
    {"en@u=abc", "en", "<U_ILLEGAL_ARGUMENT_ERROR>"},
    {"en@u=co-pinyin", "en", "<U_ILLEGAL_ARGUMENT_ERROR>"},
};

TEST(LanguageTag, ToLanguageTagTable) {
    for (const ToCase &c : kToCases) {
        EXPECT_EQ(toTag(c.id, false), c.lenient) << c.id;
        EXPECT_EQ(toTag(c.id, true), c.strict) << c.id << " (strict)";
    }
}

struct ForCase {
    const char *tag;
    const char *id;
    int32_t parsed;  // -1: the whole tag
};

const ForCase kForCases[] = {
    // RFC 5646 appendix A, well-formed.
    {"de", "de", -1},
    {"fr", "fr", -1},
    {"zh-Hant", "zh_Hant", -1},
    {"zh-Hans-CN", "zh_Hans_CN", -1},
    {"sr-Latn-RS", "sr_Latn_RS", -1},
    {"sl-rozaj", "sl__ROZAJ", -1},
    {"sl-rozaj-biske", "sl__BISKE_ROZAJ", -1},
    {"sl-nedis", "sl__NEDIS", -1},
    {"de-CH-1901", "de_CH_1901", -1},
    {"sl-IT-nedis", "sl_IT_NEDIS", -1},
    {"hy-Latn-IT-arevela", "hy_Latn_IT_AREVELA", -1},
    {"de-DE", "de_DE", -1},
    {"en-US", "en_US", -1},
    {"es-419", "es_419", -1},
    {"zh-yue-HK", "yue_HK", -1},  // the extended language stands for the language
    {"zh-cmn-Hans-CN", "cmn_Hans_CN", -1},
    {"EN-us", "en_US", -1},
    {"SR-LATN-rs", "sr_Latn_RS", -1},
    // Private use and extensions.
    {"de-CH-x-phonebk", "de_CH@x=phonebk", -1},
    {"az-Arab-x-AZE-derbend", "az_Arab@x=aze-derbend", -1},
    {"qaa-Qaaa-QM-x-southern", "qaa_Qaaa_QM@x=southern", -1},
    {"en-US-x-foo", "en_US@x=foo", -1},
    {"x-foo", "und@x=foo", -1},
    {"x-whatever", "und@x=whatever", -1},
    {"und-x-foo", "und@x=foo", -1},
    {"en-US-u-islamcal", "en_US", 5},  // an attribute is not an LDML key
    {"de-u-co-phonebk", "de@collation=phonebook", -1},
    {"en-u-ca-gregory-tz-usnyc", "en@calendar=gregorian;timezone=america/new_york", -1},
    {"en-u-zz-abc", "en@zz=abc", -1},
    {"en-a-bbb-x-a-ccc", "en@a=bbb;x=a-ccc", -1},
    {"en-b-ff-a-dd-cc", "en@a=dd-cc;b=ff", -1},
    {"und-Latn-x-foo", "_Latn@x=foo", -1},
    // Grandfathered tags, whole and without regard to case.
    {"i-klingon", "tlh", -1},
    {"I-KLINGON", "tlh", -1},
    {"art-lojban", "jbo", -1},
    {"zh-min-nan", "nan", -1},
    {"sgn-BE-FR", "sfb", -1},
    {"i-default", "", -1},
    {"en-GB-oed", "", -1},
    {"i-klingon-x", "", 0},  // not the whole tag: "i" is no language
    // Malformed input: the parse stops, the parsed length tells where.
    {"", "", 0},
    {"en-US-POSIX-posix", "en_US_POSIX", 11},  // a repeated variant
    {"en-a-bb-x", "en@a=bb", 7},               // a lone x, the extension kept
    {"en-a", "en", 2},                         // a singleton without subtag
    {"en-a-bb-a-cc", "en@a=bb", 7},            // a repeated singleton
    {"en-u-co", "en", 2},                      // a key without its type
    {"en-u-co-phonebk-ka", "en@collation=phonebook", 15},
    {"en-u-co-a-bb", "en", 2},
    {"en--US", "en", 2},
    {"en-US-", "en_US", 5},
    {"en_US", "", 0},  // '_' is no tag separator
    {"e", "", 0},
    {"toolonglang", "", 0},
    {"en-toolongsubtag", "en", 2},
    {"en-Latn-Cyrl", "en_Latn", 7},
    {"en-US-CA", "en_US", 5},
    {"zh-aaa-bbb-ccc-ddd", "aaa", 14},  // at most three extended languages
    {"en-x-abc-toolongsubtag", "en@x=abc", 8},
    {"123", "", 0},
};

TEST(LanguageTag, ForLanguageTagTable) {
    for (const ForCase &c : kForCases) {
        int32_t parsed = -7;
        EXPECT_EQ(forTag(c.tag, &parsed), c.id) << c.tag;
        EXPECT_EQ(parsed, c.parsed < 0 ? (int32_t)std::strlen(c.tag) : c.parsed) << c.tag;
        EXPECT_EQ(forTag(c.tag, nullptr), c.id) << c.tag << " (no parsed length)";
    }
}

// Every LDML keyword and type of the mappings gives its BCP 47 key and
// type, and the tag gives back the keyword and the first LDML name of the
// type (time zones with '/').
TEST(LanguageTag, EveryMappingBothWays) {
    using namespace qel_locale;
    ASSERT_EQ(kBcp47KeyCount, (int32_t)(sizeof(kBcp47Keys) / sizeof(kBcp47Keys[0])));
    int32_t types = 0;
    for (const Bcp47Key &k : kBcp47Keys) {
        for (int32_t i = 0; i < k.typeCount; ++i, ++types) {
            std::string value = k.types[i].ldml;
            bool tz = std::strcmp(k.ldml, "timezone") == 0;
            if (tz) {
                for (char &c : value) {
                    if (c == ':') c = '/';
                }
            }
            std::string id = std::string("en@") + k.ldml + "=" + value;
            std::string expected = std::string("en-u-") + k.bcp + "-" + k.types[i].bcp;
            ASSERT_EQ(toTag(id.c_str(), true), expected) << id;
            // Back: the first LDML name of this BCP 47 type.
            const char *first = nullptr;
            for (int32_t j = 0; j < k.typeCount && first == nullptr; ++j) {
                if (std::strcmp(k.types[j].bcp, k.types[i].bcp) == 0) first = k.types[j].ldml;
            }
            std::string back = first;
            if (tz) {
                for (char &c : back) {
                    if (c == ':') c = '/';
                }
            }
            int32_t parsed = 0;
            ASSERT_EQ(forTag(expected.c_str(), &parsed), std::string("en@") + k.ldml + "=" + back) << expected;
            ASSERT_EQ(parsed, (int32_t)expected.size());
        }
    }
    EXPECT_EQ(types, kBcp47TypeCount);
    EXPECT_GT(types, 1000);  // CLDR 41: calendars, collations, currencies, numbering systems, time zones
}

TEST(LanguageTag, BufferAndStatusConvention) {
    char buf[16];
    UErrorCode st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_toLanguageTag("en_US", buf, 5, FALSE, &st), 5);
    EXPECT_EQ(st, U_STRING_NOT_TERMINATED_WARNING);
    EXPECT_EQ(std::string(buf, 5), "en-US");
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_toLanguageTag("en_US", buf, 3, FALSE, &st), 5);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_toLanguageTag("en_US", nullptr, 0, FALSE, &st), 5);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_toLanguageTag("en_US", nullptr, 4, FALSE, &st), 0);
    EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR);
    st = U_BUFFER_OVERFLOW_ERROR;
    EXPECT_EQ(uloc_toLanguageTag("en_US", buf, 16, FALSE, &st), 0);
    EXPECT_EQ(uloc_toLanguageTag("en_US", buf, 16, FALSE, nullptr), 0);

    int32_t parsed = -1;
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_forLanguageTag("en-US-x-foo", buf, 4, &parsed, &st), 11);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(parsed, 11);
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_forLanguageTag("en-US", buf, 5, nullptr, &st), 5);
    EXPECT_EQ(st, U_STRING_NOT_TERMINATED_WARNING);
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_forLanguageTag(nullptr, buf, 16, &parsed, &st), 0);
    EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR);
    st = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(uloc_forLanguageTag("en", buf, 16, &parsed, &st), 0);
}

// A long tag of many subtags: no fixed limit on variants or extensions.
TEST(LanguageTag, LongTags) {
    std::string tag = "en";
    std::string id = "en_";
    for (int i = 0; i < 40; ++i) {
        char v[16];
        std::snprintf(v, sizeof(v), "%04d", 1000 + i);
        tag += "-";
        tag += v;
        id += "_";
        id += v;
    }
    int32_t parsed = 0;
    EXPECT_EQ(forTag(tag.c_str(), &parsed), id);
    EXPECT_EQ(parsed, (int32_t)tag.size());
    std::string x = "x";
    for (int i = 0; i < 200; ++i) x += "-a";
    std::string big(1024, '!');
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = uloc_forLanguageTag(x.c_str(), &big[0], (int32_t)big.size(), &parsed, &st);
    EXPECT_EQ(st, U_ZERO_ERROR);
    EXPECT_EQ(big.substr(0, (size_t)n), "und@x=" + x.substr(2));
    EXPECT_EQ(parsed, (int32_t)x.size());
}

// The parser's one heap block: a failure to get it is reported, nothing leaks.
TEST(LanguageTag, AllocationFailure) {
    int64_t failures = qeltest::runWithEachAllocationFailing([] {
        char buf[64];
        UErrorCode st = U_ZERO_ERROR;
        int32_t parsed = -1;
        int32_t n = uloc_forLanguageTag("de-DE-1901-u-co-phonebk-x-foo", buf, (int32_t)sizeof(buf), &parsed, &st);
        if (st == U_MEMORY_ALLOCATION_ERROR) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(parsed, -1);
        } else {
            EXPECT_EQ(st, U_ZERO_ERROR);
            EXPECT_STREQ(buf, "de_DE_1901@collation=phonebook;x=foo");
        }
    });
    EXPECT_GE(failures, 1);
}

// Tags written from identifiers read back as the identifier's canonical form.
TEST(LanguageTag, RoundTrip) {
    const char *ids[] = {"en_US", "sr_Latn_RS", "de_DE_1901", "zh_Hant_TW@collation=stroke", "en_US@x=foo",
                         "ja_JP@calendar=japanese", "th_TH@numbers=thai", "en@a=bb;b=cc;x=dd"};
    for (const char *id : ids) {
        std::string tag = toTag(id, true);
        int32_t parsed = 0;
        EXPECT_EQ(forTag(tag.c_str(), &parsed), id) << tag;
        EXPECT_EQ(parsed, (int32_t)tag.size()) << tag;
    }
}

}  // namespace
