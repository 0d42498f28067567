/*
 * The LCID table and its two lookups. The maps stand in byte order of
 * their first identifiers (except lb before la, as the table has always
 * had it), so the lookup by language bisects first and falls back to a
 * pass over every map for languages whose map begins with a longer
 * identifier (zh_Hans) or lies inside another language's map (bs and sr
 * share Croatian's primary language 0x1a).
 *
 * One LCID may stand under several identifiers (with and without the
 * script); the first in map order is the one an LCID gives back. Windows
 * writes the sort of traditional Spanish as the sublanguage 0x04 of
 * es_ES (0x040a) and the phonebook and stroke sorts in bits 16-19.
 */
#include "locale/locmap.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "qel/uloc.h"
#include "strings/ustr_imp.h"

using qel_locale::ILcidPosixElement;
using qel_locale::ILcidPosixMap;

namespace {

// In this table and the ones below, entry 0 must hold the bare primary language number (here
// 0x0036, nothing above bit 9). uprv_convertToPosix compares it with the masked LCID,
// uprv_convertToLCID bisects on its identifier, and both use it as the answer for a region they do
// not know. The order of the entries after it matters only where two of them share a number or an
// identifier.
const ILcidPosixElement locmap_af[] = {
    {0x0036, "af"}, {0x0436, "af_ZA"},
};
const ILcidPosixElement locmap_am[] = {
    {0x005e, "am"}, {0x045e, "am_ET"},
};
const ILcidPosixElement locmap_ar[] = {
    {0x0001, "ar"}, {0x3801, "ar_AE"}, {0x3c01, "ar_BH"}, {0x1401, "ar_DZ"}, {0x0c01, "ar_EG"}, {0x0801, "ar_IQ"},
    {0x2c01, "ar_JO"}, {0x3401, "ar_KW"}, {0x3001, "ar_LB"}, {0x1001, "ar_LY"}, {0x1801, "ar_MA"},
    {0x2001, "ar_OM"}, {0x4001, "ar_QA"}, {0x0401, "ar_SA"}, {0x2801, "ar_SY"}, {0x1c01, "ar_TN"},
    {0x2401, "ar_YE"},
};
const ILcidPosixElement locmap_arn[] = {
    {0x007a, "arn"}, {0x047a, "arn_CL"},
};
const ILcidPosixElement locmap_as[] = {
    {0x004d, "as"}, {0x044d, "as_IN"},
};
// A script without a country has its own number, so az_Latn gives 0x782c while az_Latn_AZ gives
// 0x042c. az_AZ also gives 0x042c, but that number turns back into az_Latn_AZ because it stands
// earlier; moving az_AZ up would change the result.
const ILcidPosixElement locmap_az[] = {
    {0x002c, "az"}, {0x082c, "az_Cyrl_AZ"}, {0x742c, "az_Cyrl"}, {0x042c, "az_Latn_AZ"}, {0x782c, "az_Latn"},
    {0x042c, "az_AZ"},
};
const ILcidPosixElement locmap_ba[] = {
    {0x006d, "ba"}, {0x046d, "ba_RU"},
};
const ILcidPosixElement locmap_be[] = {
    {0x0023, "be"}, {0x0423, "be_BY"},
};
// Shares primary language 0x5f with locmap_tzm and stands before it in gPosixIDmap, so every LCID
// of that language is answered from here: 0x085f gives ber_Latn_DZ.
const ILcidPosixElement locmap_ber[] = {
    {0x005f, "ber"}, {0x045f, "ber_Arab_DZ"}, {0x045f, "ber_Arab"}, {0x085f, "ber_Latn_DZ"}, {0x085f, "ber_Latn"},
};
const ILcidPosixElement locmap_bg[] = {
    {0x0002, "bg"}, {0x0402, "bg_BG"},
};
const ILcidPosixElement locmap_bn[] = {
    {0x0045, "bn"}, {0x0845, "bn_BD"}, {0x0445, "bn_IN"},
};
const ILcidPosixElement locmap_bo[] = {
    {0x0051, "bo"}, {0x0851, "bo_BT"}, {0x0451, "bo_CN"},
};
const ILcidPosixElement locmap_br[] = {
    {0x007e, "br"}, {0x047e, "br_FR"},
};
const ILcidPosixElement locmap_ca[] = {
    {0x0003, "ca"}, {0x0403, "ca_ES"},
};
const ILcidPosixElement locmap_chr[] = {
    {0x005c, "chr"}, {0x045c, "chr_US"},
};
const ILcidPosixElement locmap_co[] = {
    {0x0083, "co"}, {0x0483, "co_FR"},
};
const ILcidPosixElement locmap_cs[] = {
    {0x0005, "cs"}, {0x0405, "cs_CZ"},
};
const ILcidPosixElement locmap_cy[] = {
    {0x0052, "cy"}, {0x0452, "cy_GB"},
};
const ILcidPosixElement locmap_da[] = {
    {0x0006, "da"}, {0x0406, "da_DK"},
};
// The phonebook entries carry the sort in bit 16: 0x10407 is 0x0407 with 0x10000 added. The mask
// still reduces it to 0x007, so it is found in this map. A name with another keyword, such as
// de_DE@collation=standard, matches no entry in full and falls back to de_DE, 0x0407.
const ILcidPosixElement locmap_de[] = {
    {0x0007, "de"}, {0x0c07, "de_AT"}, {0x0807, "de_CH"}, {0x0407, "de_DE"}, {0x1407, "de_LI"}, {0x1007, "de_LU"},
    {0x10407, "de_DE@collation=phonebook"}, {0x10407, "de@collation=phonebook"},
};
const ILcidPosixElement locmap_dv[] = {
    {0x0065, "dv"}, {0x0465, "dv_MV"},
};
const ILcidPosixElement locmap_el[] = {
    {0x0008, "el"}, {0x0408, "el_GR"},
};
// Several territories share a number, and the earlier one is given back: 0x0409 becomes en_US
// although en_GU and en_UM also map to it, and 0x2409 becomes en_VI rather than en_029. The entry
// for en_US_POSIX serves the lookup by name only, since 0x007f does not reduce to 0x009.
const ILcidPosixElement locmap_en[] = {
    {0x0009, "en"}, {0x0c09, "en_AU"}, {0x2809, "en_BZ"}, {0x1009, "en_CA"}, {0x0809, "en_GB"}, {0x1809, "en_IE"},
    {0x4009, "en_IN"}, {0x2009, "en_JM"}, {0x4409, "en_MY"}, {0x1409, "en_NZ"}, {0x3409, "en_PH"},
    {0x4809, "en_SG"}, {0x2c09, "en_TT"}, {0x0409, "en_US"}, {0x007f, "en_US_POSIX"}, {0x2409, "en_VI"},
    {0x1c09, "en_ZA"}, {0x3009, "en_ZW"}, {0x2409, "en_029"}, {0x0409, "en_AS"}, {0x0409, "en_GU"},
    {0x0409, "en_MH"}, {0x0409, "en_MP"}, {0x0409, "en_UM"},
};
// Needed for the way back from 0x007f: its low ten bits are 0x07f, not English's 0x009, so the
// scan by primary language would pass over locmap_en. Lookups by name with language en end in
// locmap_en and do not come here.
const ILcidPosixElement locmap_en_US_POSIX[] = {
    {0x007f, "en_US_POSIX"},
};
// Plain es_ES is 0x0c0a, while 0x040a comes back with its collation keyword as
// es_ES@collation=traditional. The keyword is part of the identifier and is matched as plain text
// like the rest of it.
const ILcidPosixElement locmap_es[] = {
    {0x000a, "es"}, {0x2c0a, "es_AR"}, {0x400a, "es_BO"}, {0x340a, "es_CL"}, {0x240a, "es_CO"}, {0x140a, "es_CR"},
    {0x1c0a, "es_DO"}, {0x300a, "es_EC"}, {0x0c0a, "es_ES"}, {0x100a, "es_GT"}, {0x480a, "es_HN"},
    {0x080a, "es_MX"}, {0x4c0a, "es_NI"}, {0x180a, "es_PA"}, {0x280a, "es_PE"}, {0x500a, "es_PR"},
    {0x3c0a, "es_PY"}, {0x440a, "es_SV"}, {0x540a, "es_US"}, {0x380a, "es_UY"}, {0x200a, "es_VE"},
    {0x040a, "es_ES@collation=traditional"}, {0x040a, "es@collation=traditional"},
};
const ILcidPosixElement locmap_et[] = {
    {0x0025, "et"}, {0x0425, "et_EE"},
};
const ILcidPosixElement locmap_eu[] = {
    {0x002d, "eu"}, {0x042d, "eu_ES"},
};
// fa_AF is listed here although its number belongs to another primary language (0x048c & 0x3FF is
// 0x08c), because a lookup by name with language fa searches this map alone.
const ILcidPosixElement locmap_fa[] = {
    {0x0029, "fa"}, {0x0429, "fa_IR"}, {0x048c, "fa_AF"},
};
// Answers the LCIDs 0x008c and 0x048c, which the scan by primary language cannot find in
// locmap_fa. Both give fa_AF.
const ILcidPosixElement locmap_fa_AF[] = {
    {0x008c, "fa_AF"}, {0x048c, "fa_AF"},
};
const ILcidPosixElement locmap_fi[] = {
    {0x000b, "fi"}, {0x040b, "fi_FI"},
};
const ILcidPosixElement locmap_fil[] = {
    {0x0064, "fil"}, {0x0464, "fil_PH"},
};
const ILcidPosixElement locmap_fo[] = {
    {0x0038, "fo"}, {0x0438, "fo_FO"},
};
const ILcidPosixElement locmap_fr[] = {
    {0x000c, "fr"}, {0x080c, "fr_BE"}, {0x0c0c, "fr_CA"}, {0x240c, "fr_CD"}, {0x100c, "fr_CH"}, {0x300c, "fr_CI"},
    {0x2c0c, "fr_CM"}, {0x040c, "fr_FR"}, {0x3c0c, "fr_HT"}, {0x140c, "fr_LU"}, {0x380c, "fr_MA"},
    {0x180c, "fr_MC"}, {0x340c, "fr_ML"}, {0x200c, "fr_RE"}, {0x280c, "fr_SN"},
};
const ILcidPosixElement locmap_fy[] = {
    {0x0062, "fy"}, {0x0462, "fy_NL"},
};
const ILcidPosixElement locmap_ga[] = {
    {0x003c, "ga"}, {0x083c, "ga_IE"},
};
const ILcidPosixElement locmap_gd[] = {
    {0x0091, "gd"}, {0x0491, "gd_GB"},
};
const ILcidPosixElement locmap_gl[] = {
    {0x0056, "gl"}, {0x0456, "gl_ES"},
};
const ILcidPosixElement locmap_gn[] = {
    {0x0074, "gn"}, {0x0474, "gn_PY"},
};
const ILcidPosixElement locmap_gsw[] = {
    {0x0084, "gsw"}, {0x0484, "gsw_FR"},
};
const ILcidPosixElement locmap_gu[] = {
    {0x0047, "gu"}, {0x0447, "gu_IN"},
};
const ILcidPosixElement locmap_ha[] = {
    {0x0068, "ha"}, {0x7c68, "ha_Latn"}, {0x0468, "ha_Latn_NG"},
};
const ILcidPosixElement locmap_haw[] = {
    {0x0075, "haw"}, {0x0475, "haw_US"},
};
// Stands before locmap_iw, which has the same numbers, so 0x000d and 0x040d give he and he_IL.
const ILcidPosixElement locmap_he[] = {
    {0x000d, "he"}, {0x040d, "he_IL"},
};
const ILcidPosixElement locmap_hi[] = {
    {0x0039, "hi"}, {0x0439, "hi_IN"},
};
// Holds three languages under one primary number. The names bs and sr match no map's first
// identifier, so they are found by the pass over every map: sr_Latn_RS is exact and gives 0x241a,
// while sr_Latn_XX falls back to its longest prefix sr_Latn, 0x701a. In the other direction 0x141a
// gives bs_Latn_BA, which stands before bs_BA.
const ILcidPosixElement locmap_hr[] = {
    {0x001a, "hr"}, {0x141a, "bs_Latn_BA"}, {0x681a, "bs_Latn"}, {0x141a, "bs_BA"}, {0x781a, "bs"},
    {0x201a, "bs_Cyrl_BA"}, {0x641a, "bs_Cyrl"}, {0x101a, "hr_BA"}, {0x041a, "hr_HR"}, {0x2c1a, "sr_Latn_ME"},
    {0x241a, "sr_Latn_RS"}, {0x181a, "sr_Latn_BA"}, {0x081a, "sr_Latn_CS"}, {0x701a, "sr_Latn"},
    {0x1c1a, "sr_Cyrl_BA"}, {0x0c1a, "sr_Cyrl_CS"}, {0x301a, "sr_Cyrl_ME"}, {0x281a, "sr_Cyrl_RS"},
    {0x6c1a, "sr_Cyrl"}, {0x7c1a, "sr"},
};
const ILcidPosixElement locmap_hu[] = {
    {0x000e, "hu"}, {0x040e, "hu_HU"},
};
const ILcidPosixElement locmap_hy[] = {
    {0x002b, "hy"}, {0x042b, "hy_AM"},
};
const ILcidPosixElement locmap_id[] = {
    {0x0021, "id"}, {0x0421, "id_ID"},
};
const ILcidPosixElement locmap_ig[] = {
    {0x0070, "ig"}, {0x0470, "ig_NG"},
};
const ILcidPosixElement locmap_ii[] = {
    {0x0078, "ii"}, {0x0478, "ii_CN"},
};
const ILcidPosixElement locmap_is[] = {
    {0x000f, "is"}, {0x040f, "is_IS"},
};
const ILcidPosixElement locmap_it[] = {
    {0x0010, "it"}, {0x0810, "it_CH"}, {0x0410, "it_IT"},
};
const ILcidPosixElement locmap_iu[] = {
    {0x005d, "iu"}, {0x045d, "iu_Cans_CA"}, {0x785d, "iu_Cans"}, {0x085d, "iu_Latn_CA"}, {0x7c5d, "iu_Latn"},
};
// Reached by name only: iw_IL gives 0x040d, but that number turns back into he_IL, as locmap_he is
// met first.
const ILcidPosixElement locmap_iw[] = {
    {0x000d, "iw"}, {0x040d, "iw_IL"},
};
const ILcidPosixElement locmap_ja[] = {
    {0x0011, "ja"}, {0x0411, "ja_JP"},
};
const ILcidPosixElement locmap_ka[] = {
    {0x0037, "ka"}, {0x0437, "ka_GE"},
};
const ILcidPosixElement locmap_kk[] = {
    {0x003f, "kk"}, {0x043f, "kk_KZ"},
};
const ILcidPosixElement locmap_kl[] = {
    {0x006f, "kl"}, {0x046f, "kl_GL"},
};
const ILcidPosixElement locmap_km[] = {
    {0x0053, "km"}, {0x0453, "km_KH"},
};
const ILcidPosixElement locmap_kn[] = {
    {0x004b, "kn"}, {0x044b, "kn_IN"},
};
const ILcidPosixElement locmap_ko[] = {
    {0x0012, "ko"}, {0x0812, "ko_KP"}, {0x0412, "ko_KR"},
};
const ILcidPosixElement locmap_kok[] = {
    {0x0057, "kok"}, {0x0457, "kok_IN"},
};
const ILcidPosixElement locmap_kr[] = {
    {0x0071, "kr"}, {0x0471, "kr_NG"},
};
const ILcidPosixElement locmap_ks[] = {
    {0x0060, "ks"}, {0x0860, "ks_IN"}, {0x0460, "ks_Arab_IN"},
};
const ILcidPosixElement locmap_ky[] = {
    {0x0040, "ky"}, {0x0440, "ky_KG"},
};
// The bisection's first probe is index 132 / 2 = 66, which is la. Since lb compares greater, the
// search moves up and does not come back to index 65, so lb and lb_LU are found by the pass over
// every map instead.
const ILcidPosixElement locmap_lb[] = {
    {0x006e, "lb"}, {0x046e, "lb_LU"},
};
const ILcidPosixElement locmap_la[] = {
    {0x0076, "la"}, {0x0476, "la_IT"},
};
const ILcidPosixElement locmap_lo[] = {
    {0x0054, "lo"}, {0x0454, "lo_LA"},
};
const ILcidPosixElement locmap_lt[] = {
    {0x0027, "lt"}, {0x0427, "lt_LT"},
};
const ILcidPosixElement locmap_lv[] = {
    {0x0026, "lv"}, {0x0426, "lv_LV"},
};
const ILcidPosixElement locmap_mi[] = {
    {0x0081, "mi"}, {0x0481, "mi_NZ"},
};
const ILcidPosixElement locmap_mk[] = {
    {0x002f, "mk"}, {0x042f, "mk_MK"},
};
const ILcidPosixElement locmap_ml[] = {
    {0x004c, "ml"}, {0x044c, "ml_IN"},
};
// 0x0850 gives back mn_Mong_CN, while both mn_Mong_CN and mn_CN lead to it by name.
const ILcidPosixElement locmap_mn[] = {
    {0x0050, "mn"}, {0x0450, "mn_MN"}, {0x7c50, "mn_Mong"}, {0x0850, "mn_Mong_CN"}, {0x0850, "mn_CN"},
    {0x7850, "mn_Cyrl"},
};
const ILcidPosixElement locmap_mni[] = {
    {0x0058, "mni"}, {0x0458, "mni_IN"},
};
const ILcidPosixElement locmap_moh[] = {
    {0x007c, "moh"}, {0x047c, "moh_CA"},
};
const ILcidPosixElement locmap_mr[] = {
    {0x004e, "mr"}, {0x044e, "mr_IN"},
};
const ILcidPosixElement locmap_ms[] = {
    {0x003e, "ms"}, {0x083e, "ms_BN"}, {0x043e, "ms_MY"},
};
const ILcidPosixElement locmap_mt[] = {
    {0x003a, "mt"}, {0x043a, "mt_MT"},
};
const ILcidPosixElement locmap_my[] = {
    {0x0055, "my"}, {0x0455, "my_MM"},
};
const ILcidPosixElement locmap_ne[] = {
    {0x0061, "ne"}, {0x0861, "ne_IN"}, {0x0461, "ne_NP"},
};
const ILcidPosixElement locmap_nl[] = {
    {0x0013, "nl"}, {0x0813, "nl_BE"}, {0x0413, "nl_NL"},
};
// nb and nn have no map of their own and are found by the pass over every map. Where identifiers
// share a number, the nb and nn forms stand first: 0x0414 gives nb_NO, not no_NO, and 0x0814 gives
// nn_NO, not no_NO_NY.
const ILcidPosixElement locmap_no[] = {
    {0x0014, "no"}, {0x7c14, "nb"}, {0x0414, "nb_NO"}, {0x0414, "no_NO"}, {0x0814, "nn_NO"}, {0x7814, "nn"},
    {0x0814, "no_NO_NY"},
};
const ILcidPosixElement locmap_nso[] = {
    {0x006c, "nso"}, {0x046c, "nso_ZA"},
};
const ILcidPosixElement locmap_oc[] = {
    {0x0082, "oc"}, {0x0482, "oc_FR"},
};
const ILcidPosixElement locmap_om[] = {
    {0x0072, "om"}, {0x0472, "om_ET"},
};
const ILcidPosixElement locmap_or[] = {
    {0x0048, "or"}, {0x0448, "or_IN"},
};
const ILcidPosixElement locmap_pa[] = {
    {0x0046, "pa"}, {0x0446, "pa_IN"}, {0x0846, "pa_PK"},
};
const ILcidPosixElement locmap_pl[] = {
    {0x0015, "pl"}, {0x0415, "pl_PL"},
};
const ILcidPosixElement locmap_ps[] = {
    {0x0063, "ps"}, {0x0463, "ps_AF"},
};
const ILcidPosixElement locmap_pt[] = {
    {0x0016, "pt"}, {0x0416, "pt_BR"}, {0x0816, "pt_PT"},
};
const ILcidPosixElement locmap_qu[] = {
    {0x006b, "qu"}, {0x046b, "qu_BO"}, {0x086b, "qu_EC"}, {0x0c6b, "qu_PE"},
};
const ILcidPosixElement locmap_qut[] = {
    {0x0086, "qut"}, {0x0486, "qut_GT"},
};
const ILcidPosixElement locmap_rm[] = {
    {0x0017, "rm"}, {0x0417, "rm_CH"},
};
const ILcidPosixElement locmap_ro[] = {
    {0x0018, "ro"}, {0x0418, "ro_RO"},
};
// The masked value 0 leads here, so LCID 0 gives root, and so does a number such as 0x0400 whose
// low ten bits are all zero.
const ILcidPosixElement locmap_root[] = {
    {0x0000, "root"},
};
const ILcidPosixElement locmap_ru[] = {
    {0x0019, "ru"}, {0x0419, "ru_RU"},
};
const ILcidPosixElement locmap_rw[] = {
    {0x0087, "rw"}, {0x0487, "rw_RW"},
};
const ILcidPosixElement locmap_sa[] = {
    {0x004f, "sa"}, {0x044f, "sa_IN"},
};
const ILcidPosixElement locmap_sah[] = {
    {0x0085, "sah"}, {0x0485, "sah_RU"},
};
const ILcidPosixElement locmap_sd[] = {
    {0x0059, "sd"}, {0x0459, "sd_IN"}, {0x0859, "sd_PK"},
};
// sma, smj, smn and sms share the primary number 0x3b with se. Their names are found by the pass
// over every map: smj_SE is exact and gives 0x143b, while smj_XX falls back to smj, 0x7c3b. Their
// order within the map does not matter to that lookup, because the longest prefix wins.
const ILcidPosixElement locmap_se[] = {
    {0x003b, "se"}, {0x0c3b, "se_FI"}, {0x043b, "se_NO"}, {0x083b, "se_SE"}, {0x783b, "sma"}, {0x183b, "sma_NO"},
    {0x1c3b, "sma_SE"}, {0x7c3b, "smj"}, {0x703b, "smn"}, {0x743b, "sms"}, {0x103b, "smj_NO"}, {0x143b, "smj_SE"},
    {0x243b, "smn_FI"}, {0x203b, "sms_FI"},
};
const ILcidPosixElement locmap_si[] = {
    {0x005b, "si"}, {0x045b, "si_LK"},
};
const ILcidPosixElement locmap_sk[] = {
    {0x001b, "sk"}, {0x041b, "sk_SK"},
};
const ILcidPosixElement locmap_sl[] = {
    {0x0024, "sl"}, {0x0424, "sl_SI"},
};
const ILcidPosixElement locmap_so[] = {
    {0x0077, "so"}, {0x0477, "so_ET"},
};
const ILcidPosixElement locmap_sq[] = {
    {0x001c, "sq"}, {0x041c, "sq_AL"},
};
const ILcidPosixElement locmap_sv[] = {
    {0x001d, "sv"}, {0x081d, "sv_FI"}, {0x041d, "sv_SE"},
};
const ILcidPosixElement locmap_sw[] = {
    {0x0041, "sw"}, {0x0441, "sw_KE"},
};
const ILcidPosixElement locmap_syr[] = {
    {0x005a, "syr"}, {0x045a, "syr_SY"},
};
const ILcidPosixElement locmap_ta[] = {
    {0x0049, "ta"}, {0x0449, "ta_IN"},
};
const ILcidPosixElement locmap_te[] = {
    {0x004a, "te"}, {0x044a, "te_IN"},
};
const ILcidPosixElement locmap_tg[] = {
    {0x0028, "tg"}, {0x7c28, "tg_Cyrl"}, {0x0428, "tg_Cyrl_TJ"},
};
const ILcidPosixElement locmap_th[] = {
    {0x001e, "th"}, {0x041e, "th_TH"},
};
const ILcidPosixElement locmap_ti[] = {
    {0x0073, "ti"}, {0x0873, "ti_ER"}, {0x0473, "ti_ET"},
};
const ILcidPosixElement locmap_tk[] = {
    {0x0042, "tk"}, {0x0442, "tk_TM"},
};
const ILcidPosixElement locmap_tn[] = {
    {0x0032, "tn"}, {0x0432, "tn_BW"},
};
const ILcidPosixElement locmap_tr[] = {
    {0x001f, "tr"}, {0x041f, "tr_TR"},
};
const ILcidPosixElement locmap_tt[] = {
    {0x0044, "tt"}, {0x0444, "tt_RU"},
};
// Serves lookups by name. LCIDs with primary language 0x5f stop at locmap_ber, so tzm_Latn_DZ
// gives 0x085f, but 0x085f gives ber_Latn_DZ.
const ILcidPosixElement locmap_tzm[] = {
    {0x005f, "tzm"}, {0x7c5f, "tzm_Latn"}, {0x085f, "tzm_Latn_DZ"},
};
const ILcidPosixElement locmap_ug[] = {
    {0x0080, "ug"}, {0x0480, "ug_CN"},
};
const ILcidPosixElement locmap_uk[] = {
    {0x0022, "uk"}, {0x0422, "uk_UA"},
};
const ILcidPosixElement locmap_ur[] = {
    {0x0020, "ur"}, {0x0820, "ur_IN"}, {0x0420, "ur_PK"},
};
const ILcidPosixElement locmap_uz[] = {
    {0x0043, "uz"}, {0x0843, "uz_Cyrl_UZ"}, {0x7843, "uz_Cyrl"}, {0x0843, "uz_UZ"}, {0x0443, "uz_Latn_UZ"},
    {0x7c43, "uz_Latn"},
};
const ILcidPosixElement locmap_ve[] = {
    {0x0033, "ve"}, {0x0433, "ve_ZA"},
};
const ILcidPosixElement locmap_vi[] = {
    {0x002a, "vi"}, {0x042a, "vi_VN"},
};
// wen and hsb both stand for 0x002e, and wen is given back because it is entry 0. The names hsb
// and dsb do not bisect to this map and are matched in the pass over every map, so dsb_DE gives
// 0x082e.
const ILcidPosixElement locmap_wen[] = {
    {0x002e, "wen"}, {0x042e, "wen_DE"}, {0x042e, "hsb_DE"}, {0x082e, "dsb_DE"}, {0x7c2e, "dsb"}, {0x002e, "hsb"},
};
const ILcidPosixElement locmap_wo[] = {
    {0x0088, "wo"}, {0x0488, "wo_SN"},
};
const ILcidPosixElement locmap_xh[] = {
    {0x0034, "xh"}, {0x0434, "xh_ZA"},
};
const ILcidPosixElement locmap_yo[] = {
    {0x006a, "yo"}, {0x046a, "yo_NG"},
};
// Entry 0 is zh_Hans, so language zh compares less than it and the bisection ends without a match;
// the pass over every map then finds zh_TW as 0x0404, and zh_XX falls back to zh, 0x7804. Numbers
// with sort bits keep the low ten bits 0x004: 0x30404 gives zh_Hant_TW. By name, zh_Hant_TW gives
// 0x0404, because that entry precedes the one for 0x30404.
const ILcidPosixElement locmap_zh_Hans[] = {
    {0x0004, "zh_Hans"}, {0x7804, "zh"}, {0x0804, "zh_CN"}, {0x0804, "zh_Hans_CN"}, {0x0c04, "zh_Hant_HK"},
    {0x0c04, "zh_HK"}, {0x1404, "zh_Hant_MO"}, {0x1404, "zh_MO"}, {0x1004, "zh_Hans_SG"}, {0x1004, "zh_SG"},
    {0x0404, "zh_Hant_TW"}, {0x7c04, "zh_Hant"}, {0x0404, "zh_TW"}, {0x30404, "zh_Hant_TW"}, {0x30404, "zh_TW"},
    {0x20404, "zh_Hant_TW@collation=stroke"}, {0x20404, "zh_TW@collation=stroke"},
    {0x20804, "zh_Hans_CN@collation=stroke"}, {0x20804, "zh_CN@collation=stroke"},
};
const ILcidPosixElement locmap_zu[] = {
    {0x0035, "zu"}, {0x0435, "zu_ZA"},
};

// Takes the table itself and not a pointer to it, since sizeof on a pointer would give a wrong
// entry count. The count goes first to match the field order of ILcidPosixMap.
#define ILCID_POSIX_MAP(name) {(uint32_t)(sizeof(name) / sizeof(name[0])), name}

// The order matters to both lookups. The bisection needs the first identifiers in strcmp order,
// with a shorter one before a longer one that begins with it (ar, arn; fa, fa_AF). The scan by
// LCID stops at the first map with the right primary number, so he must precede iw, and ber must
// precede tzm, for their identifiers to be the ones given back.
const ILcidPosixMap gPosixIDmap[] = {
    ILCID_POSIX_MAP(locmap_af),
    ILCID_POSIX_MAP(locmap_am),
    ILCID_POSIX_MAP(locmap_ar),
    ILCID_POSIX_MAP(locmap_arn),
    ILCID_POSIX_MAP(locmap_as),
    ILCID_POSIX_MAP(locmap_az),
    ILCID_POSIX_MAP(locmap_ba),
    ILCID_POSIX_MAP(locmap_be),
    ILCID_POSIX_MAP(locmap_ber),
    ILCID_POSIX_MAP(locmap_bg),
    ILCID_POSIX_MAP(locmap_bn),
    ILCID_POSIX_MAP(locmap_bo),
    ILCID_POSIX_MAP(locmap_br),
    ILCID_POSIX_MAP(locmap_ca),
    ILCID_POSIX_MAP(locmap_chr),
    ILCID_POSIX_MAP(locmap_co),
    ILCID_POSIX_MAP(locmap_cs),
    ILCID_POSIX_MAP(locmap_cy),
    ILCID_POSIX_MAP(locmap_da),
    ILCID_POSIX_MAP(locmap_de),
    ILCID_POSIX_MAP(locmap_dv),
    ILCID_POSIX_MAP(locmap_el),
    ILCID_POSIX_MAP(locmap_en),
    ILCID_POSIX_MAP(locmap_en_US_POSIX),
    ILCID_POSIX_MAP(locmap_es),
    ILCID_POSIX_MAP(locmap_et),
    ILCID_POSIX_MAP(locmap_eu),
    ILCID_POSIX_MAP(locmap_fa),
    ILCID_POSIX_MAP(locmap_fa_AF),
    ILCID_POSIX_MAP(locmap_fi),
    ILCID_POSIX_MAP(locmap_fil),
    ILCID_POSIX_MAP(locmap_fo),
    ILCID_POSIX_MAP(locmap_fr),
    ILCID_POSIX_MAP(locmap_fy),
    ILCID_POSIX_MAP(locmap_ga),
    ILCID_POSIX_MAP(locmap_gd),
    ILCID_POSIX_MAP(locmap_gl),
    ILCID_POSIX_MAP(locmap_gn),
    ILCID_POSIX_MAP(locmap_gsw),
    ILCID_POSIX_MAP(locmap_gu),
    ILCID_POSIX_MAP(locmap_ha),
    ILCID_POSIX_MAP(locmap_haw),
    ILCID_POSIX_MAP(locmap_he),
    ILCID_POSIX_MAP(locmap_hi),
    ILCID_POSIX_MAP(locmap_hr),
    ILCID_POSIX_MAP(locmap_hu),
    ILCID_POSIX_MAP(locmap_hy),
    ILCID_POSIX_MAP(locmap_id),
    ILCID_POSIX_MAP(locmap_ig),
    ILCID_POSIX_MAP(locmap_ii),
    ILCID_POSIX_MAP(locmap_is),
    ILCID_POSIX_MAP(locmap_it),
    ILCID_POSIX_MAP(locmap_iu),
    ILCID_POSIX_MAP(locmap_iw),
    ILCID_POSIX_MAP(locmap_ja),
    ILCID_POSIX_MAP(locmap_ka),
    ILCID_POSIX_MAP(locmap_kk),
    ILCID_POSIX_MAP(locmap_kl),
    ILCID_POSIX_MAP(locmap_km),
    ILCID_POSIX_MAP(locmap_kn),
    ILCID_POSIX_MAP(locmap_ko),
    ILCID_POSIX_MAP(locmap_kok),
    ILCID_POSIX_MAP(locmap_kr),
    ILCID_POSIX_MAP(locmap_ks),
    ILCID_POSIX_MAP(locmap_ky),
    ILCID_POSIX_MAP(locmap_lb),
    ILCID_POSIX_MAP(locmap_la),
    ILCID_POSIX_MAP(locmap_lo),
    ILCID_POSIX_MAP(locmap_lt),
    ILCID_POSIX_MAP(locmap_lv),
    ILCID_POSIX_MAP(locmap_mi),
    ILCID_POSIX_MAP(locmap_mk),
    ILCID_POSIX_MAP(locmap_ml),
    ILCID_POSIX_MAP(locmap_mn),
    ILCID_POSIX_MAP(locmap_mni),
    ILCID_POSIX_MAP(locmap_moh),
    ILCID_POSIX_MAP(locmap_mr),
    ILCID_POSIX_MAP(locmap_ms),
    ILCID_POSIX_MAP(locmap_mt),
    ILCID_POSIX_MAP(locmap_my),
    ILCID_POSIX_MAP(locmap_ne),
    ILCID_POSIX_MAP(locmap_nl),
    ILCID_POSIX_MAP(locmap_no),
    ILCID_POSIX_MAP(locmap_nso),
    ILCID_POSIX_MAP(locmap_oc),
    ILCID_POSIX_MAP(locmap_om),
    ILCID_POSIX_MAP(locmap_or),
    ILCID_POSIX_MAP(locmap_pa),
    ILCID_POSIX_MAP(locmap_pl),
    ILCID_POSIX_MAP(locmap_ps),
    ILCID_POSIX_MAP(locmap_pt),
    ILCID_POSIX_MAP(locmap_qu),
    ILCID_POSIX_MAP(locmap_qut),
    ILCID_POSIX_MAP(locmap_rm),
    ILCID_POSIX_MAP(locmap_ro),
    ILCID_POSIX_MAP(locmap_root),
    ILCID_POSIX_MAP(locmap_ru),
    ILCID_POSIX_MAP(locmap_rw),
    ILCID_POSIX_MAP(locmap_sa),
    ILCID_POSIX_MAP(locmap_sah),
    ILCID_POSIX_MAP(locmap_sd),
    ILCID_POSIX_MAP(locmap_se),
    ILCID_POSIX_MAP(locmap_si),
    ILCID_POSIX_MAP(locmap_sk),
    ILCID_POSIX_MAP(locmap_sl),
    ILCID_POSIX_MAP(locmap_so),
    ILCID_POSIX_MAP(locmap_sq),
    ILCID_POSIX_MAP(locmap_sv),
    ILCID_POSIX_MAP(locmap_sw),
    ILCID_POSIX_MAP(locmap_syr),
    ILCID_POSIX_MAP(locmap_ta),
    ILCID_POSIX_MAP(locmap_te),
    ILCID_POSIX_MAP(locmap_tg),
    ILCID_POSIX_MAP(locmap_th),
    ILCID_POSIX_MAP(locmap_ti),
    ILCID_POSIX_MAP(locmap_tk),
    ILCID_POSIX_MAP(locmap_tn),
    ILCID_POSIX_MAP(locmap_tr),
    ILCID_POSIX_MAP(locmap_tt),
    ILCID_POSIX_MAP(locmap_tzm),
    ILCID_POSIX_MAP(locmap_ug),
    ILCID_POSIX_MAP(locmap_uk),
    ILCID_POSIX_MAP(locmap_ur),
    ILCID_POSIX_MAP(locmap_uz),
    ILCID_POSIX_MAP(locmap_ve),
    ILCID_POSIX_MAP(locmap_vi),
    ILCID_POSIX_MAP(locmap_wen),
    ILCID_POSIX_MAP(locmap_wo),
    ILCID_POSIX_MAP(locmap_xh),
    ILCID_POSIX_MAP(locmap_yo),
    ILCID_POSIX_MAP(locmap_zh_Hans),
    ILCID_POSIX_MAP(locmap_zu),
};

const uint32_t gLocaleCount = (uint32_t)(sizeof(gPosixIDmap) / sizeof(gPosixIDmap[0]));
// Fails the build when a map is added to or dropped from the list without changing the number
// here. It does not check the order of the maps, which has to be kept by hand.
static_assert(sizeof(gPosixIDmap) / sizeof(gPosixIDmap[0]) == 132, "the LCID table has 132 language maps");

// The low ten bits are the primary language, and the sublanguage starts at bit 10: 0x0c07 (de_AT)
// is sublanguage 3 of 0x007. Sublanguage and sort bits both drop out, so 0x0c07 and 0x10407 lead
// to the same map.
const uint32_t LANGUAGE_MASK = 0x3FF;

// The entry of map best matching posixID: an exact entry at once (status
// untouched), else the longest entry that is a prefix of posixID followed
// by '_' or '@' (U_USING_FALLBACK_WARNING), else the language's own entry
// (U_ILLEGAL_ARGUMENT_ERROR). Of prefixes of equal length the earlier wins.
uint32_t getHostID(const ILcidPosixMap &map, const char *posixID, UErrorCode *status) {
    // Starting at 0 means an entry that shares no leading character with posixID can never become
    // the best one, and bestIndex stays -1 if nothing fits.
    int32_t bestLength = 0;
    int32_t bestIndex = -1;
    int32_t idLength = (int32_t)uprv_strlen(posixID);
    for (uint32_t i = 0; i < map.numRegions; ++i) {
        const char *entry = map.regionMaps[i].posixID;
        int32_t j = 0;
        // The test for the end of posixID also keeps j within entry: the loop goes on only over
        // equal characters that are not NUL, so neither string is read past its end.
        while (posixID[j] != 0 && posixID[j] == entry[j]) {
            ++j;
        }
        // Only an entry matched to its own end counts. For sr_Latn_XX, the entry sr_Latn_ME agrees
        // over 8 characters but is not used up and is skipped, while sr_Latn (7) beats sr (2).
        if (j > bestLength && entry[j] == 0) {
            if (j == idLength) {
                return map.regionMaps[i].hostID;
            }
            bestLength = j;
            bestIndex = (int32_t)i;
        }
    }
    // The separator keeps a language from matching the start of a longer code. Against locmap_en,
    // eng_US has the prefix en, but the next character is g, so this is no fallback. The test is
    // made once, on the longest prefix.
    if (bestIndex >= 0 && (posixID[bestLength] == '_' || posixID[bestLength] == '@')) {
        *status = U_USING_FALLBACK_WARNING;
        return map.regionMaps[bestIndex].hostID;
    }
    *status = U_ILLEGAL_ARGUMENT_ERROR;
    // A number comes back even with the error set: eng_US tried against locmap_en gives 0x0009.
    // uprv_convertToLCID hands this on after a bisection hit, but ignores it in its pass over
    // every map.
    return map.regionMaps[0].hostID;
}

}  // namespace

namespace qel_locale {

// The tables have internal linkage, so this is how code outside the file gets at them. The pointer
// is to static storage and must not be freed; count is written without a check and must not be
// null.
const ILcidPosixMap *lcidMaps(int32_t *count) {
    *count = (int32_t)gLocaleCount;
    return gPosixIDmap;
}

}  // namespace qel_locale

// Turns an LCID into an identifier in two steps: the low ten bits choose the map, then the whole
// number is looked for inside it. The result points into the static tables, so the caller must not
// free it. The status changes only when no map has the primary language; an unknown region or sort
// gives the bare language without any warning.
U_CFUNC const char *uprv_convertToPosix(uint32_t hostid, UErrorCode *status) {
    uint32_t language = hostid & LANGUAGE_MASK;
    for (uint32_t m = 0; m < gLocaleCount; ++m) {
        const ILcidPosixMap &map = gPosixIDmap[m];
        // The first map with this primary number settles the answer, as the code below returns
        // either way. Later maps with the same number are not tried.
        if (map.regionMaps[0].hostID != language) {
            continue;
        }
        for (uint32_t i = 0; i < map.numRegions; ++i) {
            // All 32 bits must agree, sort bits included. 0x0409 gives en_US, but 0x10409 equals
            // no entry and ends as en.
            if (map.regionMaps[i].hostID == hostid) {
                return map.regionMaps[i].posixID;
            }
        }
        return map.regionMaps[0].posixID;  // the region or sort is unknown: the language
    }
    *status = U_ILLEGAL_ARGUMENT_ERROR;
    return nullptr;
}

// langID only chooses the map by bisection; posixID, the full identifier, is what gets matched
// inside it. An exact match leaves the status untouched, and a prefix match sets the fallback
// warning.
U_CFUNC uint32_t uprv_convertToLCID(const char *langID, const char *posixID, UErrorCode *status) {
    // Too short or null input returns 0 with the status unchanged. 0 is also the number of root,
    // so the value alone does not tell the two apart.
    if (langID == nullptr || posixID == nullptr || uprv_strlen(langID) < 2 || uprv_strlen(posixID) < 2) {
        return 0;
    }
    uint32_t low = 0, high = gLocaleCount, mid = high / 2, oldMid = 0;
    while (low < high) {
        int c = uprv_strcmp(langID, gPosixIDmap[mid].regionMaps[0].posixID);
        if (c < 0) {
            high = mid;
        } else if (c > 0) {
            // The bound is set to mid rather than mid + 1, so once high is low + 1, mid stops
            // moving. The comparison with oldMid below ends the loop in that case; without it, a
            // language that is not in the table could loop forever.
            low = mid;
        } else {
            // Finding the language ends the search even if the region is unknown: en_XX gives
            // 0x0009 with the fallback warning, and no other map is tried.
            return getHostID(gPosixIDmap[mid], posixID, status);
        }
        oldMid = mid;
        mid = (low + high) / 2;
        if (mid == oldMid) {
            break;
        }
    }
    // Not found by language: an exact entry anywhere, else the last prefix match.
    uint32_t fallback = 0;
    bool haveFallback = false;
    for (uint32_t m = 0; m < gLocaleCount; ++m) {
        // A fresh status for each map is essential. getHostID leaves the status alone on an exact
        // match, so an error left over from an earlier map would hide that match from the test
        // below.
        UErrorCode own = U_ZERO_ERROR;
        uint32_t value = getHostID(gPosixIDmap[m], posixID, &own);
        if (own == U_ZERO_ERROR) {
            return value;
        }
        // The loop goes on after a prefix match because a later map may still hold the exact
        // identifier, which takes precedence.
        if (own == U_USING_FALLBACK_WARNING) {
            fallback = value;
            haveFallback = true;
        }
    }
    if (haveFallback) {
        *status = U_USING_FALLBACK_WARNING;
        return fallback;
    }
    *status = U_ILLEGAL_ARGUMENT_ERROR;
    return 0;
}

// Returns only the number: the status is local, so the caller cannot tell an exact match from a
// fallback. 0 stands for failure and is also root's own number.
U_CAPI uint32_t U_EXPORT2 uloc_getLCID(const char *localeID) {
    UErrorCode status = U_ZERO_ERROR;
    char language[ULOC_FULLNAME_CAPACITY];
    uloc_getLanguage(localeID, language, (int32_t)sizeof(language), &status);
    if (U_FAILURE(status)) {
        return 0;
    }
    // uprv_convertToLCID returns 0 for a null identifier, so the default locale's name has to be
    // put in before the call.
    if (localeID == nullptr) {
        localeID = uloc_getDefault();
    }
    return uprv_convertToLCID(language, localeID, &status);
}

// Copies the identifier for an LCID into the caller's buffer and returns its length without the
// NUL. With a null buffer and capacity 0 it only measures: 0x0404 gives zh_Hant_TW, so it returns
// 10 with U_BUFFER_OVERFLOW_ERROR, and the caller needs 11 bytes.
U_CAPI int32_t U_EXPORT2 uloc_getLocaleForLCID(uint32_t hostid, char *locale, int32_t localeCapacity,
                                               UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    // Allows a null buffer only with capacity 0. Such a call always ends in the overflow branch
    // below, as even an empty identifier would need one byte, so the copy is not reached with
    // null.
    if (localeCapacity < 0 || (locale == nullptr && localeCapacity > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const char *posix = uprv_convertToPosix(hostid, status);
    if (U_FAILURE(*status) || posix == nullptr) {
        return 0;
    }
    int32_t length = (int32_t)uprv_strlen(posix);
    // Written only with its NUL: a buffer of exactly the length is too small.
    if (localeCapacity < length + 1) {
        *status = U_BUFFER_OVERFLOW_ERROR;
    } else {
        uprv_memcpy(locale, posix, length + 1);
    }
    // The full length is returned on overflow too, while the buffer is left as it was, so the
    // caller can allocate length + 1 bytes and call again after resetting the status, which would
    // otherwise stop the call at the first test.
    return length;
}
