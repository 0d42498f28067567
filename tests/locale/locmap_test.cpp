// The LCID table and its lookups: the table row for row (counts, the last
// entry of every language map, a digest of every entry in order), the
// lookups' examples, and the table against Python's locale.windows_locale
// (tests/locale/generated/windows_locale.txt), every difference listed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "locale/locmap.h"
#include "qel/uloc.h"

namespace {

using qel_locale::ILcidPosixMap;

// What the table test expects of one language map: its opening entry, its length and its closing
// entry. The count takes in the opening entry, so af with 2 is af itself plus af_ZA. Rows are
// matched to maps by position and not by name, so a new map needs its row at the same place in
// kMaps.
struct MapSample {
    const char *first;  // the map's own identifier
    uint32_t count;
    uint32_t lastHostID;
    const char *last;
};

// Every map in table order with its size and last entry.
const MapSample kMaps[] = {
    {"af", 2, 0x0436, "af_ZA"},
    {"am", 2, 0x045e, "am_ET"},
    {"ar", 17, 0x2401, "ar_YE"},
    {"arn", 2, 0x047a, "arn_CL"},
    {"as", 2, 0x044d, "as_IN"},
    {"az", 6, 0x042c, "az_AZ"},
    {"ba", 2, 0x046d, "ba_RU"},
    {"be", 2, 0x0423, "be_BY"},
    {"ber", 5, 0x085f, "ber_Latn"},
    {"bg", 2, 0x0402, "bg_BG"},
    {"bn", 3, 0x0445, "bn_IN"},
    {"bo", 3, 0x0451, "bo_CN"},
    {"br", 2, 0x047e, "br_FR"},
    {"ca", 2, 0x0403, "ca_ES"},
    {"chr", 2, 0x045c, "chr_US"},
    {"co", 2, 0x0483, "co_FR"},
    {"cs", 2, 0x0405, "cs_CZ"},
    {"cy", 2, 0x0452, "cy_GB"},
    {"da", 2, 0x0406, "da_DK"},
    {"de", 8, 0x10407, "de@collation=phonebook"},
    {"dv", 2, 0x0465, "dv_MV"},
    {"el", 2, 0x0408, "el_GR"},
    {"en", 24, 0x0409, "en_UM"},
    {"en_US_POSIX", 1, 0x007f, "en_US_POSIX"},
    {"es", 23, 0x040a, "es@collation=traditional"},
    {"et", 2, 0x0425, "et_EE"},
    {"eu", 2, 0x042d, "eu_ES"},
    {"fa", 3, 0x048c, "fa_AF"},
    {"fa_AF", 2, 0x048c, "fa_AF"},
    {"fi", 2, 0x040b, "fi_FI"},
    {"fil", 2, 0x0464, "fil_PH"},
    {"fo", 2, 0x0438, "fo_FO"},
    {"fr", 15, 0x280c, "fr_SN"},
    {"fy", 2, 0x0462, "fy_NL"},
    {"ga", 2, 0x083c, "ga_IE"},
    {"gd", 2, 0x0491, "gd_GB"},
    {"gl", 2, 0x0456, "gl_ES"},
    {"gn", 2, 0x0474, "gn_PY"},
    {"gsw", 2, 0x0484, "gsw_FR"},
    {"gu", 2, 0x0447, "gu_IN"},
    {"ha", 3, 0x0468, "ha_Latn_NG"},
    {"haw", 2, 0x0475, "haw_US"},
    {"he", 2, 0x040d, "he_IL"},
    {"hi", 2, 0x0439, "hi_IN"},
    {"hr", 20, 0x7c1a, "sr"},
    {"hu", 2, 0x040e, "hu_HU"},
    {"hy", 2, 0x042b, "hy_AM"},
    {"id", 2, 0x0421, "id_ID"},
    {"ig", 2, 0x0470, "ig_NG"},
    {"ii", 2, 0x0478, "ii_CN"},
    {"is", 2, 0x040f, "is_IS"},
    {"it", 3, 0x0410, "it_IT"},
    {"iu", 5, 0x7c5d, "iu_Latn"},
    {"iw", 2, 0x040d, "iw_IL"},
    {"ja", 2, 0x0411, "ja_JP"},
    {"ka", 2, 0x0437, "ka_GE"},
    {"kk", 2, 0x043f, "kk_KZ"},
    {"kl", 2, 0x046f, "kl_GL"},
    {"km", 2, 0x0453, "km_KH"},
    {"kn", 2, 0x044b, "kn_IN"},
    {"ko", 3, 0x0412, "ko_KR"},
    {"kok", 2, 0x0457, "kok_IN"},
    {"kr", 2, 0x0471, "kr_NG"},
    {"ks", 3, 0x0460, "ks_Arab_IN"},
    {"ky", 2, 0x0440, "ky_KG"},
    {"lb", 2, 0x046e, "lb_LU"},
    {"la", 2, 0x0476, "la_IT"},
    {"lo", 2, 0x0454, "lo_LA"},
    {"lt", 2, 0x0427, "lt_LT"},
    {"lv", 2, 0x0426, "lv_LV"},
    {"mi", 2, 0x0481, "mi_NZ"},
    {"mk", 2, 0x042f, "mk_MK"},
    {"ml", 2, 0x044c, "ml_IN"},
    {"mn", 6, 0x7850, "mn_Cyrl"},
    {"mni", 2, 0x0458, "mni_IN"},
    {"moh", 2, 0x047c, "moh_CA"},
    {"mr", 2, 0x044e, "mr_IN"},
    {"ms", 3, 0x043e, "ms_MY"},
    {"mt", 2, 0x043a, "mt_MT"},
    {"my", 2, 0x0455, "my_MM"},
    {"ne", 3, 0x0461, "ne_NP"},
    {"nl", 3, 0x0413, "nl_NL"},
    {"no", 7, 0x0814, "no_NO_NY"},
    {"nso", 2, 0x046c, "nso_ZA"},
    {"oc", 2, 0x0482, "oc_FR"},
    {"om", 2, 0x0472, "om_ET"},
    {"or", 2, 0x0448, "or_IN"},
    {"pa", 3, 0x0846, "pa_PK"},
    {"pl", 2, 0x0415, "pl_PL"},
    {"ps", 2, 0x0463, "ps_AF"},
    {"pt", 3, 0x0816, "pt_PT"},
    {"qu", 4, 0x0c6b, "qu_PE"},
    {"qut", 2, 0x0486, "qut_GT"},
    {"rm", 2, 0x0417, "rm_CH"},
    {"ro", 2, 0x0418, "ro_RO"},
    {"root", 1, 0x0000, "root"},
    {"ru", 2, 0x0419, "ru_RU"},
    {"rw", 2, 0x0487, "rw_RW"},
    {"sa", 2, 0x044f, "sa_IN"},
    {"sah", 2, 0x0485, "sah_RU"},
    {"sd", 3, 0x0859, "sd_PK"},
    {"se", 14, 0x203b, "sms_FI"},
    {"si", 2, 0x045b, "si_LK"},
    {"sk", 2, 0x041b, "sk_SK"},
    {"sl", 2, 0x0424, "sl_SI"},
    {"so", 2, 0x0477, "so_ET"},
    {"sq", 2, 0x041c, "sq_AL"},
    {"sv", 3, 0x041d, "sv_SE"},
    {"sw", 2, 0x0441, "sw_KE"},
    {"syr", 2, 0x045a, "syr_SY"},
    {"ta", 2, 0x0449, "ta_IN"},
    {"te", 2, 0x044a, "te_IN"},
    {"tg", 3, 0x0428, "tg_Cyrl_TJ"},
    {"th", 2, 0x041e, "th_TH"},
    {"ti", 3, 0x0473, "ti_ET"},
    {"tk", 2, 0x0442, "tk_TM"},
    {"tn", 2, 0x0432, "tn_BW"},
    {"tr", 2, 0x041f, "tr_TR"},
    {"tt", 2, 0x0444, "tt_RU"},
    {"tzm", 3, 0x085f, "tzm_Latn_DZ"},
    {"ug", 2, 0x0480, "ug_CN"},
    {"uk", 2, 0x0422, "uk_UA"},
    {"ur", 3, 0x0420, "ur_PK"},
    {"uz", 6, 0x7c43, "uz_Latn"},
    {"ve", 2, 0x0433, "ve_ZA"},
    {"vi", 2, 0x042a, "vi_VN"},
    {"wen", 6, 0x002e, "hsb"},
    {"wo", 2, 0x0488, "wo_SN"},
    {"xh", 2, 0x0434, "xh_ZA"},
    {"yo", 2, 0x046a, "yo_NG"},
    {"zh_Hans", 19, 0x20804, "zh_CN@collation=stroke"},
    {"zu", 2, 0x0435, "zu_ZA"},
};

// Folds the whole table into one number, so that a change to an entry in the middle of a map shows
// up, where the row checks look at the two ends. An entry 0x0436 with af_ZA goes in as 436:af_ZA;
// without padding. Where one map stops and the next starts is not hashed; the counts in kMaps
// cover that.
uint64_t digestTable() {
    int32_t count = 0;
    const ILcidPosixMap *maps = qel_locale::lcidMaps(&count);
    uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a over "hostid:posix;" in hex, in order
    for (int32_t m = 0; m < count; ++m) {
        for (uint32_t i = 0; i < maps[m].numRegions; ++i) {
            // A host ID takes at most 8 hex digits, and the colon, semicolon and terminator take 3
            // more, which leaves 53 characters for the identifier. snprintf would cut a longer one
            // off, and its tail would not count in the digest.
            char item[64];
            std::snprintf(item, sizeof(item), "%x:%s;", (unsigned)maps[m].regionMaps[i].hostID,
                          maps[m].regionMaps[i].posixID);
            for (const char *p = item; *p != 0; ++p) {
                h = (h ^ (unsigned char)*p) * 0x100000001b3ULL;
            }
        }
    }
    return h;
}

TEST(LcidTable, RowForRow) {
    int32_t count = 0;
    const ILcidPosixMap *maps = qel_locale::lcidMaps(&count);
    // These two stop the test at once, because the loop reads kMaps at the table's index and would
    // run past its end if the table had more maps than rows.
    ASSERT_EQ(count, 132);
    ASSERT_EQ(sizeof(kMaps) / sizeof(kMaps[0]), 132u);
    uint32_t entries = 0;
    for (int32_t m = 0; m < count; ++m) {
        const ILcidPosixMap &map = maps[m];
        const MapSample &s = kMaps[m];
        EXPECT_STREQ(map.regionMaps[0].posixID, s.first) << "map " << m + 1;
        // A wrong count ends the test here, before numRegions - 1 is used as an index: with 0
        // regions the unsigned subtraction would wrap to a huge value. No row of kMaps expects
        // fewer than 1.
        ASSERT_EQ(map.numRegions, s.count) << s.first;
        EXPECT_EQ(map.regionMaps[map.numRegions - 1].hostID, s.lastHostID) << s.first;
        EXPECT_STREQ(map.regionMaps[map.numRegions - 1].posixID, s.last) << s.first;
        // The language's own entry: the bare primary language.
        EXPECT_LE(map.regionMaps[0].hostID, 0x3FFu) << s.first;
        // Every entry has the map's primary language, but for the two
        // identifiers that stand in two maps, under their neighbour too.
        for (uint32_t i = 0; i < map.numRegions; ++i) {
            const char *id = map.regionMaps[i].posixID;
            // Index 0 is let through because there the comparison below is of an entry with
            // itself. In the map of en, en_US_POSIX would fail it: its primary language is 0x7f
            // and that of en is 0x09.
            if (i > 0 && (std::strcmp(id, "en_US_POSIX") == 0 || std::strcmp(id, "fa_AF") == 0)) {
                continue;
            }
            // The low 10 bits are the primary language; the sublanguage and the sort order lie
            // above them. For 0x10407, the phonebook sort of German, the mask leaves 0x007, the
            // same as for de.
            EXPECT_EQ(map.regionMaps[i].hostID & 0x3FF, map.regionMaps[0].hostID & 0x3FF) << id;
        }
        // Byte order of the first identifiers, lb before la the one exception.
        if (m > 0 && std::strcmp(s.first, "la") != 0 && std::strcmp(s.first, "lo") != 0) {
            EXPECT_LT(std::strcmp(maps[m - 1].regionMaps[0].posixID, s.first), 0) << s.first;
        }
        entries += map.numRegions;
    }
    // The total and the digest depend on the table as a whole. A new entry changes both, along
    // with the count of its row in kMaps and, at the end of a map, the row's last two fields.
    EXPECT_EQ(entries, 433u);
    EXPECT_EQ(digestTable(), 0x51acbae9a4a8c193ULL);
}

// Gives the identifier for an LCID, or the error's name in angle brackets, so that a test can
// compare one string for success and failure alike. Without a status from the caller a fresh one
// is used, so no error carries over from one call to the next.
std::string forLCID(uint32_t lcid, UErrorCode *status = nullptr) {
    UErrorCode local = U_ZERO_ERROR;
    UErrorCode *s = status != nullptr ? status : &local;
    char buf[64];
    uloc_getLocaleForLCID(lcid, buf, (int32_t)sizeof(buf), s);
    if (U_FAILURE(*s)) {
        return "<" + std::string(u_errorName(*s)) + ">";
    }
    return buf;
}

// The lookup goes by the primary language, the low 10 bits, and then by the whole LCID. 0x7C07 has
// language 0x007 but sublanguage 31, which has no German entry, so the answer is the bare de.
// 0xFFFF has language 0x3FF, which no map has, so it fails instead of falling back.
TEST(LcidTable, LocaleForLCID) {
    const struct {
        uint32_t lcid;
        const char *id;
    } cases[] = {
        {0x0409, "en_US"},  {0x0809, "en_GB"},
        {0x2409, "en_VI"},  // the first of the two entries with that LCID
        {0x0000, "root"},   {0x0407, "de_DE"},
        {0x10407, "de_DE@collation=phonebook"},  // first in map order
        {0x7C07, "de"},     // unknown region: the language
        {0x0C07, "de_AT"},  {0x007F, "en_US_POSIX"},
        {0x0404, "zh_Hant_TW"}, {0x30404, "zh_Hant_TW"}, {0x20804, "zh_Hans_CN@collation=stroke"},
        {0x0004, "zh_Hans"}, {0x241A, "sr_Latn_RS"}, {0x001A, "hr"}, {0x781A, "bs"},
        {0x048C, "fa_AF"},  // under fa, the earlier map
        {0x008C, "fa_AF"},  {0x046E, "lb_LU"}, {0x0476, "la_IT"}, {0x0435, "zu_ZA"},
        {0x03FF, "<U_ILLEGAL_ARGUMENT_ERROR>"}, {0xFFFF, "<U_ILLEGAL_ARGUMENT_ERROR>"},
        {0x0090, "<U_ILLEGAL_ARGUMENT_ERROR>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(forLCID(c.lcid), c.id) << std::hex << c.lcid;
    }
}

// The length returned leaves out the terminator and is 5 for en_US even when the text does not
// fit. Capacity 5 has no room for the terminator and counts as overflow; 6 is the smallest that
// works. A null buffer with capacity 0 asks for the length, but with a capacity above 0 it is an
// illegal argument.
TEST(LcidTable, BufferAndStatus) {
    char buf[8];
    std::memset(buf, '!', sizeof(buf));
    UErrorCode st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getLocaleForLCID(0x0409, buf, 5, &st), 5);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(buf[0], '!');  // nothing written
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getLocaleForLCID(0x0409, buf, 6, &st), 5);
    EXPECT_EQ(st, U_ZERO_ERROR);
    EXPECT_STREQ(buf, "en_US");
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getLocaleForLCID(0x0409, nullptr, 0, &st), 5);
    EXPECT_EQ(st, U_BUFFER_OVERFLOW_ERROR);
    st = U_ZERO_ERROR;
    EXPECT_EQ(uloc_getLocaleForLCID(0x0409, nullptr, 6, &st), 0);
    EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR);
    // An error that comes in stays as it is: the call returns 0 and does not replace it. This is
    // why the status is cleared before the calls above. A null status gives 0 as well.
    st = U_MISSING_RESOURCE_ERROR;
    EXPECT_EQ(uloc_getLocaleForLCID(0x0409, buf, 8, &st), 0);
    EXPECT_EQ(st, U_MISSING_RESOURCE_ERROR);
    EXPECT_EQ(uloc_getLocaleForLCID(0x0409, buf, 8, nullptr), 0);
}

// A result of 0 has two meanings: it is the LCID of root and also the answer when nothing is
// found, as for xx_YY. uloc_getLCID takes no status, so ConvertToLCIDStatus is where a fallback or
// an error can be told from an exact hit.
TEST(LcidTable, GetLCID) {
    const struct {
        const char *id;
        uint32_t lcid;
    } cases[] = {
        {"en_US", 0x0409},
        {"en_US_POSIX", 0x007F},
        {"zh_TW", 0x0404},       // exact in the pass over every map; the first equal entry wins
        {"zh_Hant_TW", 0x0404},
        {"zh", 0x7804},
        {"sr_Latn_RS", 0x241A},  // inside Croatian's map
        {"sr", 0x7C1A},
        {"bs_BA", 0x141A},
        {"de_DE@collation=phonebook", 0x10407},
        {"de@collation=phonebook", 0x10407},
        {"de_DE_PREEURO", 0x0407},  // longest prefix, fallback
        {"de-DE", 0x0007},          // '-' is no boundary here: the language
        {"en_XX", 0x0009},          // language found, region unknown
        {"xx_YY", 0},
        {"lb_LU", 0x046E},          // the map out of order
        {"la", 0x0076},
        {"fa_AF", 0x048C},
        {"no_NO_NY", 0x0814},
        {"es_ES@collation=traditional", 0x040A},
        {"root", 0x0000},
        {"", 0},
        {"e", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(uloc_getLCID(c.id), c.lcid) << c.id;
    }
}

// uprv_convertToLCID takes the language and the full identifier separately. An exact entry leaves
// the status alone, a shorter entry that is a prefix sets U_USING_FALLBACK_WARNING, and a bare
// language or nothing at all sets U_ILLEGAL_ARGUMENT_ERROR.
TEST(LcidTable, ConvertToLCIDStatus) {
    UErrorCode st = U_ZERO_ERROR;
    // The status is checked once after all four: a null argument or one of a single character
    // gives 0 without setting an error.
    EXPECT_EQ(uprv_convertToLCID("e", "en_US", &st), 0u);
    EXPECT_EQ(uprv_convertToLCID("en", "e", &st), 0u);
    EXPECT_EQ(uprv_convertToLCID(nullptr, "en_US", &st), 0u);
    EXPECT_EQ(uprv_convertToLCID("en", nullptr, &st), 0u);
    EXPECT_EQ(st, U_ZERO_ERROR);
    EXPECT_EQ(uprv_convertToLCID("en", "en_US", &st), 0x0409u);
    EXPECT_EQ(st, U_ZERO_ERROR);
    EXPECT_EQ(uprv_convertToLCID("de", "de_DE_PREEURO", &st), 0x0407u);
    EXPECT_EQ(st, U_USING_FALLBACK_WARNING);
    st = U_ZERO_ERROR;
    // A value and an error can come together: the language is found, giving 0x0007, but de-DE
    // matches no entry past it. A caller that looks at the result alone takes this for an answer.
    EXPECT_EQ(uprv_convertToLCID("de", "de-DE", &st), 0x0007u);
    EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR);
    st = U_ZERO_ERROR;
    EXPECT_EQ(uprv_convertToLCID("xx", "xx_YY", &st), 0u);
    EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR);
    st = U_ZERO_ERROR;
    // No map opens with plain zh, the Chinese one starting with zh_Hans, so the language finds no
    // map of its own. The longest entry that is a prefix of zh_Hant_XX is zh_Hant, with 0x7C04.
    EXPECT_EQ(uprv_convertToLCID("zh", "zh_Hant_XX", &st), 0x7C04u);  // by the pass over every map
    EXPECT_EQ(st, U_USING_FALLBACK_WARNING);
    st = U_ZERO_ERROR;
    EXPECT_EQ(uprv_convertToPosix(0x03FF, &st), nullptr);
    EXPECT_EQ(st, U_ILLEGAL_ARGUMENT_ERROR);
    st = U_ZERO_ERROR;
    EXPECT_STREQ(uprv_convertToPosix(0x0809, &st), "en_GB");
    EXPECT_EQ(st, U_ZERO_ERROR);
}

// Every entry round-trips through its LCID: the identifier the LCID gives
// back has the same LCID. Not so for the map of tzm, whose primary language
// 0x5f is ber's: an LCID of 0x5f finds ber's map first.
TEST(LcidTable, EveryEntryRoundTrips) {
    int32_t count = 0;
    const ILcidPosixMap *maps = qel_locale::lcidMaps(&count);
    for (int32_t m = 0; m < count; ++m) {
        for (uint32_t i = 0; i < maps[m].numRegions; ++i) {
            const char *id = maps[m].regionMaps[i].posixID;
            uint32_t lcid = uloc_getLCID(id);
            // root has the LCID 0, which the check below takes for not found. Comparing 3
            // characters skips tzm together with its longer forms such as tzm_Latn_DZ.
            if (std::strcmp(id, "root") == 0 || std::strncmp(id, "tzm", 3) == 0) {
                continue;
            }
            ASSERT_NE(lcid, 0u) << id;
            // The LCID of the identifier's first entry in the table.
            uint32_t first = 0;
            // This flag ends both loops, so the first of several equal identifiers counts. The
            // fa_AF that opens its own map is held to 0x048c, the number fa_AF has in the earlier
            // map of fa.
            bool found = false;
            for (int32_t m2 = 0; m2 < count && !found; ++m2) {
                for (uint32_t i2 = 0; i2 < maps[m2].numRegions && !found; ++i2) {
                    if (std::strcmp(maps[m2].regionMaps[i2].posixID, id) == 0) {
                        first = maps[m2].regionMaps[i2].hostID;
                        found = true;
                    }
                }
            }
            ASSERT_EQ(lcid, first) << id;
            std::string back = forLCID(lcid);
            // LCIDs are compared and not identifiers, because the way back may give another name:
            // zh_TW has 0x0404, which gives zh_Hant_TW, which has 0x0404 again.
            EXPECT_EQ(uloc_getLCID(back.c_str()), lcid) << id << " -> " << back;
        }
    }
}

// Python's table against this one. Each difference, LCID by LCID: what
// Python names it, what this table gives for the LCID and what it gives
// for Python's name.
struct PythonDifference {
    uint32_t lcid;
    const char *python;
    const char *ours;
    // Looked up from the name in python, while ours is looked up from lcid, so the two fields
    // check opposite directions. In the row of 0x0404 the names differ, yet zh_TW still leads to
    // 0x0404. A 0 means that the name finds nothing, as with kh_KH.
    uint32_t oursForPythonName;
    const char *why;
};

const PythonDifference kPythonDifferences[] = {
    // Identifiers with a script, where Python keeps the form without one.
    {0x0404, "zh_TW", "zh_Hant_TW", 0x0404, "script"},
    {0x0428, "tg_TJ", "tg_Cyrl_TJ", 0x0028, "script; tg_TJ is no entry here (prefix tg)"},
    {0x042c, "az_AZ", "az_Latn_AZ", 0x042c, "script"},
    {0x082c, "az_AZ", "az_Cyrl_AZ", 0x042c, "script; az_AZ names the Latin form here"},
    {0x0443, "uz_UZ", "uz_Latn_UZ", 0x0843, "script; uz_UZ names the Cyrillic form here"},
    {0x0843, "uz_UZ", "uz_Cyrl_UZ", 0x0843, "script"},
    {0x045d, "iu_CA", "iu_Cans_CA", 0x005d, "script; iu_CA is no entry here"},
    {0x085d, "iu_CA", "iu_Latn_CA", 0x005d, "script"},
    {0x0468, "ha_NG", "ha_Latn_NG", 0x0068, "script; ha_NG is no entry here"},
    {0x0850, "mn_CN", "mn_Mong_CN", 0x0850, "script"},
    {0x0c04, "zh_HK", "zh_Hant_HK", 0x0c04, "script"},
    {0x1004, "zh_SG", "zh_Hans_SG", 0x1004, "script"},
    {0x1404, "zh_MO", "zh_Hant_MO", 0x1404, "script"},
    {0x141a, "bs_BA", "bs_Latn_BA", 0x141a, "script"},
    {0x201a, "bs_BA", "bs_Cyrl_BA", 0x141a, "script; bs_BA names the Latin form"},
    {0x181a, "sr_BA", "sr_Latn_BA", 0x7c1a, "script; sr_BA is no entry here (prefix sr)"},
    {0x1c1a, "sr_BA", "sr_Cyrl_BA", 0x7c1a, "script"},
    {0x081a, "sr_SP", "sr_Latn_CS", 0x7c1a, "script, and Python's withdrawn region SP for CS"},
    {0x0c1a, "sr_SP", "sr_Cyrl_CS", 0x7c1a, "script, and region SP"},
    // The traditional sort of Spanish (sublanguage 0x04 of es_ES).
    {0x040a, "es_ES", "es_ES@collation=traditional", 0x0c0a, "es_ES is the modern sort, 0x0c0a"},
    // Codes that are not ISO 639 / 3166 (Windows names or Python's own).
    {0x0004, "zh_CHS", "zh_Hans", 0x7804, "zh_CHS is the old Windows name of zh_Hans"},
    {0x7c04, "zh_CHT", "zh_Hant", 0x7804, "zh_CHT is the old Windows name of zh_Hant"},
    {0x0453, "kh_KH", "km_KH", 0, "Python's kh is no language code (Khmer is km)"},
    {0x0465, "div_MV", "dv_MV", 0x0065, "div is the ISO 639-2 code of dv; the prefix d... is no entry"},
    {0x046b, "quz_BO", "qu_BO", 0, "quz (Cusco Quechua) against the macrolanguage qu"},
    {0x086b, "quz_EC", "qu_EC", 0, "quz against qu"},
    {0x0c6b, "quz_PE", "qu_PE", 0, "quz against qu"},
    {0x046c, "ns_ZA", "nso_ZA", 0, "Python's ns is no language code (Northern Sotho is nso)"},
    {0x048c, "gbz_AF", "fa_AF", 0, "Python names Dari gbz (Zoroastrian Dari); Windows' Dari is fa_AF (prs)"},
    {0x085f, "tmz_DZ", "ber_Latn_DZ", 0, "tmz (a Tamazight code) against ber"},
    {0x2009, "en_JA", "en_JM", 0x0009, "Python's JA is no region (Jamaica is JM)"},
    {0x380a, "es_UR", "es_UY", 0x000a, "Python's UR is no region (Uruguay is UY)"},
    // LCIDs given to different regions.
    {0x2409, "en_CB", "en_VI", 0x0009, "0x2409 is English (Caribbean); Python's CB is no region, here en_VI comes first"},
    {0x4809, "en_IN", "en_SG", 0x4009, "0x4809 is English (Singapore); Python gives it en_IN (0x4009)"},
    {0x0432, "tn_ZA", "tn_BW", 0x0032, "0x0432 is Setswana (South Africa) in Windows; this table lists tn_BW"},
};

// Checks both directions for each pair in Python's list, LCID to name and name to LCID. A pair
// that is not in kPythonDifferences has to agree both ways, and a listed one has to differ in just
// the way its row says, so neither a new disagreement nor an outdated row goes unnoticed.
TEST(LcidTable, AgainstPythonWindowsLocale) {
    std::ifstream in(std::string(QEL_TEST_LOCALE_GENERATED) + "/windows_locale.txt");
    ASSERT_TRUE(in.good());
    std::map<uint32_t, const PythonDifference *> allowed;
    for (const PythonDifference &d : kPythonDifferences) {
        // The map holds pointers into kPythonDifferences, which outlives the test. A second row
        // with the same LCID would replace the first, so an LCID may stand in that table once.
        allowed[d.lcid] = &d;
    }
    std::string line;
    int32_t entries = 0, agreeing = 0, differing = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string hex, name;
        fields >> hex >> name;
        uint32_t lcid = (uint32_t)std::stoul(hex, nullptr, 16);
        ++entries;
        std::string ours = forLCID(lcid);
        uint32_t back = uloc_getLCID(name.c_str());
        auto it = allowed.find(lcid);
        if (it == allowed.end()) {
            EXPECT_EQ(ours, name) << hex;
            EXPECT_EQ(back, lcid) << name;
            ++agreeing;
        } else {
            EXPECT_EQ(name, it->second->python) << hex;
            EXPECT_EQ(ours, it->second->ours) << hex << " " << it->second->why;
            EXPECT_EQ(back, it->second->oursForPythonName) << name << " " << it->second->why;
            // One difference is enough to keep a row. zh_TW leads back to 0x0404 but the LCID is
            // named zh_Hant_TW here, so its row stays; a row where both directions agree fails.
            EXPECT_TRUE(ours != name || back != lcid) << hex << " is listed but agrees";
            ++differing;
        }
    }
    EXPECT_EQ(entries, 208);  // Python 3.11
    // A row whose LCID is absent from the text file is not visited by the loop, so it shows up
    // here as a gap between the two counts.
    EXPECT_EQ(differing, (int32_t)(sizeof(kPythonDifferences) / sizeof(kPythonDifferences[0])));
    EXPECT_EQ(agreeing, entries - differing);
}

}  // namespace
