/*
 * The code tables behind the locale identifiers: ISO 639 language codes
 * (two-letter ISO 639-1 codes and the three-letter ISO 639-2 codes of
 * languages without a two-letter code) and ISO 3166-1 country codes, each
 * with its three-letter form row for row (ISO 639-2 terminology codes,
 * ISO 3166-1 alpha-3). Every table holds its current codes in byte order,
 * a NULL, the withdrawn codes that identifiers in the field still carry,
 * and a final NULL; lookups scan both sections, the code lists hand out
 * only the first.
 */
#include "locale/uloc_tables.h"

#include "foundation/cstring.h"

namespace {

// A code and its three-letter form are tied together by row number alone: "af" stands in row 7
// here and "afr" in row 7 of LANGUAGES_3. A code added or removed here therefore needs the same
// change at the same row there, or the rows after it pair up with the wrong language. Languages
// without a two-letter code, such as "ace", repeat the same string in both tables, so they are
// found whichever table is searched.
const char *const LANGUAGES[] = {
    "aa", "ab", "ace", "ach", "ada", "ady", "ae", "af", "afa", "afh",
    "ain", "ak", "akk", "ale", "alg", "alt", "am", "an", "ang", "anp",
    "apa", "ar", "arc", "arn", "arp", "art", "arw", "as", "ast", "ath",
    "aus", "av", "awa", "ay", "az", "ba", "bad", "bai", "bal", "ban",
    "bas", "bat", "be", "bej", "bem", "ber", "bg", "bh", "bho", "bi",
    "bik", "bin", "bla", "bm", "bn", "bnt", "bo", "br", "bra", "bs",
    "btk", "bua", "bug", "byn", "ca", "cad", "cai", "car", "cau", "cch",
    "ce", "ceb", "cel", "ch", "chb", "chg", "chk", "chm", "chn", "cho",
    "chp", "chr", "chy", "cmc", "co", "cop", "cpe", "cpf", "cpp", "cr",
    "crh", "crp", "cs", "csb", "cu", "cus", "cv", "cy", "da", "dak",
    "dar", "day", "de", "del", "den", "dgr", "din", "doi", "dra", "dsb",
    "dua", "dum", "dv", "dyu", "dz", "ee", "efi", "egy", "eka", "el",
    "elx", "en", "enm", "eo", "es", "et", "eu", "ewo", "fa", "fan",
    "fat", "ff", "fi", "fil", "fiu", "fj", "fo", "fon", "fr", "frm",
    "fro", "frr", "frs", "fur", "fy", "ga", "gaa", "gay", "gba", "gd",
    "gem", "gez", "gil", "gl", "gmh", "gn", "goh", "gon", "gor", "got",
    "grb", "grc", "gsw", "gu", "gv", "gwi", "ha", "hai", "haw", "he",
    "hi", "hil", "him", "hit", "hmn", "ho", "hr", "hsb", "ht", "hu",
    "hup", "hy", "hz", "ia", "iba", "id", "ie", "ig", "ii", "ijo",
    "ik", "ilo", "inc", "ine", "inh", "io", "ira", "iro", "is", "it",
    "iu", "ja", "jbo", "jpr", "jrb", "jv", "ka", "kaa", "kab", "kac",
    "kaj", "kam", "kar", "kaw", "kbd", "kcg", "kfo", "kg", "kha", "khi",
    "kho", "ki", "kj", "kk", "kl", "km", "kmb", "kn", "ko", "kok",
    "kos", "kpe", "kr", "krc", "krl", "kro", "kru", "ks", "ku", "kum",
    "kut", "kv", "kw", "ky", "la", "lad", "lah", "lam", "lb", "lez",
    "lg", "li", "ln", "lo", "lol", "loz", "lt", "lu", "lua", "lui",
    "lun", "luo", "lus", "lv", "mad", "mag", "mai", "mak", "man", "map",
    "mas", "mdf", "mdr", "men", "mfe", "mg", "mga", "mh", "mi", "mic",
    "min", "mis", "mk", "mkh", "ml", "mn", "mnc", "mni", "mno", "mo",
    "moh", "mos", "mr", "ms", "mt", "mul", "mun", "mus", "mwl", "mwr",
    "my", "myn", "myv", "na", "nah", "nai", "nap", "nb", "nd", "nds",
    "ne", "new", "ng", "nia", "nic", "niu", "nl", "nn", "no", "nog",
    "non", "nqo", "nr", "nso", "nub", "nv", "nwc", "ny", "nym", "nyn",
    "nyo", "nzi", "oc", "oj", "om", "or", "os", "osa", "ota", "oto",
    "pa", "paa", "pag", "pal", "pam", "pap", "pau", "peo", "phi", "phn",
    "pi", "pl", "pon", "pra", "pro", "ps", "pt", "qu", "raj", "rap",
    "rar", "rm", "rn", "ro", "roa", "rom", "ru", "rup", "rw", "sa",
    "sad", "sah", "sai", "sal", "sam", "sas", "sat", "sc", "scn", "sco",
    "sd", "se", "sel", "sem", "sg", "sga", "sgn", "shn", "si", "sid",
    "sio", "sit", "sk", "sl", "sla", "sm", "sma", "smi", "smj", "smn",
    "sms", "sn", "snk", "so", "sog", "son", "sq", "sr", "srn", "srr",
    "ss", "ssa", "st", "su", "suk", "sus", "sux", "sv", "sw", "syc",
    "syr", "ta", "tai", "te", "tem", "ter", "tet", "tg", "th", "ti",
    "tig", "tiv", "tk", "tkl", "tl", "tlh", "tli", "tmh", "tn", "to",
    "tog", "tpi", "tr", "trv", "ts", "tsi", "tt", "tum", "tup", "tut",
    "tvl", "tw", "ty", "tyv", "udm", "ug", "uga", "uk", "umb", "und",
    "ur", "uz", "vai", "ve", "vi", "vo", "vot", "wa", "wak", "wal",
    "war", "was", "wen", "wo", "xal", "xh", "yao", "yap", "yi", "yo",
    "ypk", "za", "zap", "zbl", "zen", "zh", "znd", "zu", "zun", "zxx",
    "zza",
    nullptr,
    "in", "iw", "ji", "jw", "sh",
    nullptr,
};

// The rows follow LANGUAGES, so the strings here are not sorted among themselves: "ave" precedes
// "afr" because "ae" precedes "af". That rules out a binary search over this table. Some withdrawn
// rows repeat a current code, for instance "ind" for both "id" and "in". As the current section is
// scanned first, looking up "ind" gives the row of "id", while "jaw" occurs only in the withdrawn
// section and leads to "jw".
const char *const LANGUAGES_3[] = {
    "aar", "abk", "ace", "ach", "ada", "ady", "ave", "afr", "afa", "afh",
    "ain", "aka", "akk", "ale", "alg", "alt", "amh", "arg", "ang", "anp",
    "apa", "ara", "arc", "arn", "arp", "art", "arw", "asm", "ast", "ath",
    "aus", "ava", "awa", "aym", "aze", "bak", "bad", "bai", "bal", "ban",
    "bas", "bat", "bel", "bej", "bem", "ber", "bul", "bih", "bho", "bis",
    "bik", "bin", "bla", "bam", "ben", "bnt", "bod", "bre", "bra", "bos",
    "btk", "bua", "bug", "byn", "cat", "cad", "cai", "car", "cau", "cch",
    "che", "ceb", "cel", "cha", "chb", "chg", "chk", "chm", "chn", "cho",
    "chp", "chr", "chy", "cmc", "cos", "cop", "cpe", "cpf", "cpp", "cre",
    "crh", "crp", "ces", "csb", "chu", "cus", "chv", "cym", "dan", "dak",
    "dar", "day", "deu", "del", "den", "dgr", "din", "doi", "dra", "dsb",
    "dua", "dum", "div", "dyu", "dzo", "ewe", "efi", "egy", "eka", "ell",
    "elx", "eng", "enm", "epo", "spa", "est", "eus", "ewo", "fas", "fan",
    "fat", "ful", "fin", "fil", "fiu", "fij", "fao", "fon", "fra", "frm",
    "fro", "frr", "frs", "fur", "fry", "gle", "gaa", "gay", "gba", "gla",
    "gem", "gez", "gil", "glg", "gmh", "grn", "goh", "gon", "gor", "got",
    "grb", "grc", "gsw", "guj", "glv", "gwi", "hau", "hai", "haw", "heb",
    "hin", "hil", "him", "hit", "hmn", "hmo", "hrv", "hsb", "hat", "hun",
    "hup", "hye", "her", "ina", "iba", "ind", "ile", "ibo", "iii", "ijo",
    "ipk", "ilo", "inc", "ine", "inh", "ido", "ira", "iro", "isl", "ita",
    "iku", "jpn", "jbo", "jpr", "jrb", "jav", "kat", "kaa", "kab", "kac",
    "kaj", "kam", "kar", "kaw", "kbd", "kcg", "kfo", "kon", "kha", "khi",
    "kho", "kik", "kua", "kaz", "kal", "khm", "kmb", "kan", "kor", "kok",
    "kos", "kpe", "kau", "krc", "krl", "kro", "kru", "kas", "kur", "kum",
    "kut", "kom", "cor", "kir", "lat", "lad", "lah", "lam", "ltz", "lez",
    "lug", "lim", "lin", "lao", "lol", "loz", "lit", "lub", "lua", "lui",
    "lun", "luo", "lus", "lav", "mad", "mag", "mai", "mak", "man", "map",
    "mas", "mdf", "mdr", "men", "mfe", "mlg", "mga", "mah", "mri", "mic",
    "min", "mis", "mkd", "mkh", "mal", "mon", "mnc", "mni", "mno", "mol",
    "moh", "mos", "mar", "msa", "mlt", "mul", "mun", "mus", "mwl", "mwr",
    "mya", "myn", "myv", "nau", "nah", "nai", "nap", "nob", "nde", "nds",
    "nep", "new", "ndo", "nia", "nic", "niu", "nld", "nno", "nor", "nog",
    "non", "nqo", "nbl", "nso", "nub", "nav", "nwc", "nya", "nym", "nyn",
    "nyo", "nzi", "oci", "oji", "orm", "ori", "oss", "osa", "ota", "oto",
    "pan", "paa", "pag", "pal", "pam", "pap", "pau", "peo", "phi", "phn",
    "pli", "pol", "pon", "pra", "pro", "pus", "por", "que", "raj", "rap",
    "rar", "roh", "run", "ron", "roa", "rom", "rus", "rup", "kin", "san",
    "sad", "sah", "sai", "sal", "sam", "sas", "sat", "srd", "scn", "sco",
    "snd", "sme", "sel", "sem", "sag", "sga", "sgn", "shn", "sin", "sid",
    "sio", "sit", "slk", "slv", "sla", "smo", "sma", "smi", "smj", "smn",
    "sms", "sna", "snk", "som", "sog", "son", "sqi", "srp", "srn", "srr",
    "ssw", "ssa", "sot", "sun", "suk", "sus", "sux", "swe", "swa", "syc",
    "syr", "tam", "tai", "tel", "tem", "ter", "tet", "tgk", "tha", "tir",
    "tig", "tiv", "tuk", "tkl", "tgl", "tlh", "tli", "tmh", "tsn", "ton",
    "tog", "tpi", "tur", "trv", "tso", "tsi", "tat", "tum", "tup", "tut",
    "tvl", "twi", "tah", "tyv", "udm", "uig", "uga", "ukr", "umb", "und",
    "urd", "uzb", "vai", "ven", "vie", "vol", "vot", "wln", "wak", "wal",
    "war", "was", "wen", "wol", "xal", "xho", "yao", "yap", "yid", "yor",
    "ypk", "zha", "zap", "zbl", "zen", "zho", "znd", "zul", "zun", "zxx",
    "zza",
    nullptr,
    "ind", "heb", "yid", "jaw", "srp",
    nullptr,
};

// The current section has 246 codes in rows 0 to 245, its NULL is row 246, and the withdrawn codes
// start with "FX" at row 247. "RO" is in both sections, at rows 187 and 249, because the country
// kept its two-letter code while its three-letter code changed. A search for "RO" stops at row
// 187, so the second entry is reached by row number and not by its own code.
const char *const COUNTRIES[] = {
    "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AN", "AO", "AQ",
    "AR", "AS", "AT", "AU", "AW", "AX", "AZ", "BA", "BB", "BD",
    "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO",
    "BR", "BS", "BT", "BV", "BW", "BY", "BZ", "CA", "CC", "CD",
    "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN", "CO", "CR",
    "CU", "CV", "CX", "CY", "CZ", "DE", "DJ", "DK", "DM", "DO",
    "DZ", "EC", "EE", "EG", "EH", "ER", "ES", "ET", "FI", "FJ",
    "FK", "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF", "GG",
    "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS", "GT",
    "GU", "GW", "GY", "HK", "HM", "HN", "HR", "HT", "HU", "ID",
    "IE", "IL", "IM", "IN", "IO", "IQ", "IR", "IS", "IT", "JE",
    "JM", "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP",
    "KR", "KW", "KY", "KZ", "LA", "LB", "LC", "LI", "LK", "LR",
    "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF",
    "MG", "MH", "MK", "ML", "MM", "MN", "MO", "MP", "MQ", "MR",
    "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NC",
    "NE", "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU", "NZ",
    "OM", "PA", "PE", "PF", "PG", "PH", "PK", "PL", "PM", "PN",
    "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU",
    "RW", "SA", "SB", "SC", "SD", "SE", "SG", "SH", "SI", "SJ",
    "SK", "SL", "SM", "SN", "SO", "SR", "ST", "SV", "SY", "SZ",
    "TC", "TD", "TF", "TG", "TH", "TJ", "TK", "TL", "TM", "TN",
    "TO", "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US",
    "UY", "UZ", "VA", "VC", "VE", "VG", "VI", "VN", "VU", "WF",
    "WS", "YE", "YT", "ZA", "ZM", "ZW",
    nullptr,
    "FX", "CS", "RO", "TP", "YU", "ZR",
    nullptr,
};

// Row 187 holds "ROU" and row 249 holds "ROM", and COUNTRIES has "RO" at both. Either three-letter
// code thus leads back to "RO", while "RO" itself leads forward to "ROU". Dropping the second "RO"
// from COUNTRIES as a duplicate would shift the rows after it and leave "ROM" without a partner.
const char *const COUNTRIES_3[] = {
    "AND", "ARE", "AFG", "ATG", "AIA", "ALB", "ARM", "ANT", "AGO", "ATA",
    "ARG", "ASM", "AUT", "AUS", "ABW", "ALA", "AZE", "BIH", "BRB", "BGD",
    "BEL", "BFA", "BGR", "BHR", "BDI", "BEN", "BLM", "BMU", "BRN", "BOL",
    "BRA", "BHS", "BTN", "BVT", "BWA", "BLR", "BLZ", "CAN", "CCK", "COD",
    "CAF", "COG", "CHE", "CIV", "COK", "CHL", "CMR", "CHN", "COL", "CRI",
    "CUB", "CPV", "CXR", "CYP", "CZE", "DEU", "DJI", "DNK", "DMA", "DOM",
    "DZA", "ECU", "EST", "EGY", "ESH", "ERI", "ESP", "ETH", "FIN", "FJI",
    "FLK", "FSM", "FRO", "FRA", "GAB", "GBR", "GRD", "GEO", "GUF", "GGY",
    "GHA", "GIB", "GRL", "GMB", "GIN", "GLP", "GNQ", "GRC", "SGS", "GTM",
    "GUM", "GNB", "GUY", "HKG", "HMD", "HND", "HRV", "HTI", "HUN", "IDN",
    "IRL", "ISR", "IMN", "IND", "IOT", "IRQ", "IRN", "ISL", "ITA", "JEY",
    "JAM", "JOR", "JPN", "KEN", "KGZ", "KHM", "KIR", "COM", "KNA", "PRK",
    "KOR", "KWT", "CYM", "KAZ", "LAO", "LBN", "LCA", "LIE", "LKA", "LBR",
    "LSO", "LTU", "LUX", "LVA", "LBY", "MAR", "MCO", "MDA", "MNE", "MAF",
    "MDG", "MHL", "MKD", "MLI", "MMR", "MNG", "MAC", "MNP", "MTQ", "MRT",
    "MSR", "MLT", "MUS", "MDV", "MWI", "MEX", "MYS", "MOZ", "NAM", "NCL",
    "NER", "NFK", "NGA", "NIC", "NLD", "NOR", "NPL", "NRU", "NIU", "NZL",
    "OMN", "PAN", "PER", "PYF", "PNG", "PHL", "PAK", "POL", "SPM", "PCN",
    "PRI", "PSE", "PRT", "PLW", "PRY", "QAT", "REU", "ROU", "SRB", "RUS",
    "RWA", "SAU", "SLB", "SYC", "SDN", "SWE", "SGP", "SHN", "SVN", "SJM",
    "SVK", "SLE", "SMR", "SEN", "SOM", "SUR", "STP", "SLV", "SYR", "SWZ",
    "TCA", "TCD", "ATF", "TGO", "THA", "TJK", "TKL", "TLS", "TKM", "TUN",
    "TON", "TUR", "TTO", "TUV", "TWN", "TZA", "UKR", "UGA", "UMI", "USA",
    "URY", "UZB", "VAT", "VCT", "VEN", "VGB", "VIR", "VNM", "VUT", "WLF",
    "WSM", "YEM", "MYT", "ZAF", "ZMB", "ZWE",
    nullptr,
    "FXX", "SCG", "ROM", "TMP", "YUG", "ZAR",
    nullptr,
};

// Array sizes come from the initialisers, so a code added to one table and forgotten in the other
// stops the build here. The check compares lengths only: two codes swapped within one table, or a
// section NULL moved by one row, would still compile, so the order has to be checked by eye.
static_assert(sizeof(LANGUAGES) == sizeof(LANGUAGES_3), "language tables are parallel");
// As with the languages, this guards the number of rows (254 pointers with both NULLs) and not
// which code stands in which row.
static_assert(sizeof(COUNTRIES) == sizeof(COUNTRIES_3), "country tables are parallel");

// Withdrawn codes and the codes that replaced them, for display names.
const char *const DEPRECATED_LANGUAGES[] = {"in", "iw", "ji", "jw", nullptr, nullptr};
// Read with the row found in DEPRECATED_LANGUAGES: "iw" is row 1 there and "he" is row 1 here. The
// two NULLs at the end stand for an empty withdrawn section. ulocimp_findIndex steps over the
// first and begins its second pass at the next pointer, so with a single NULL it would read past
// the array.
const char *const REPLACEMENT_LANGUAGES[] = {"id", "he", "yi", "jv", nullptr, nullptr};
// This list is wider than the withdrawn section of COUNTRIES: "BU", "DY", "HV", "NH" and "RH" have
// a replacement here but no row there. A code can therefore be replaceable for display and still
// have no three-letter form in these tables. It also ends in two NULLs for the second pass of
// ulocimp_findIndex.
const char *const DEPRECATED_COUNTRIES[] = {"BU", "CS", "DY", "FX", "HV", "NH", "RH", "TP", "YU", "ZR", nullptr, nullptr};
// Several old codes may share a replacement: "CS" in row 1 and "YU" in row 8 both give "RS". The
// mapping is thus usable from old to new only, since searching this table for "RS" would stop at
// row 1 and report "CS".
const char *const REPLACEMENT_COUNTRIES[] = {"MM", "RS", "BJ", "FR", "BF", "VU", "ZW", "TL", "RS", "CD", nullptr, nullptr};

}  // namespace

// A linear search, which works for the tables that are not sorted and for the unsorted withdrawn
// sections too. Neither pointer is checked, so list and key must not be NULL. An empty key matches
// no row and gives -1.
U_CFUNC int16_t ulocimp_findIndex(const char *const *list, const char *key) {
    // list itself moves during the scan, so the start is kept to turn the final position into a
    // row number.
    const char *const *anchor = list;
    // The number of passes is fixed at two, which is why a table needs exactly two NULL
    // terminators, even when its second section is empty.
    for (int pass = 0; pass < 2; ++pass) {
        while (*list != nullptr) {
            if (uprv_strcmp(key, *list) == 0) {
                // The distance is taken from the start of the table and so counts the NULL between
                // the sections. "FX" gives 247 in COUNTRIES, and COUNTRIES_3[247] is "FXX";
                // numbering the withdrawn codes separately would break that direct indexing. The
                // tables are a few hundred rows long, well within int16_t.
                return (int16_t)(list - anchor);
            }
            ++list;
        }
        // After the first pass this moves to the first withdrawn code. After the second it leaves
        // list one past the end of the array, which is allowed because the loop ends before
        // reading it.
        ++list;  // the NULL between the sections
    }
    return -1;
}

// Hands out the static arrays themselves, so callers neither free nor change them, and the
// pointers stay valid for the life of the program.
U_CFUNC const char *const *ulocimp_table(ULocTable which) {
    switch (which) {
    case ULOC_TABLE_LANGUAGES: return LANGUAGES;
    case ULOC_TABLE_LANGUAGES_3: return LANGUAGES_3;
    case ULOC_TABLE_COUNTRIES: return COUNTRIES;
    case ULOC_TABLE_COUNTRIES_3: return COUNTRIES_3;
    case ULOC_TABLE_DEPRECATED_LANGUAGES: return DEPRECATED_LANGUAGES;
    case ULOC_TABLE_REPLACEMENT_LANGUAGES: return REPLACEMENT_LANGUAGES;
    case ULOC_TABLE_DEPRECATED_COUNTRIES: return DEPRECATED_COUNTRIES;
    case ULOC_TABLE_REPLACEMENT_COUNTRIES: return REPLACEMENT_COUNTRIES;
    }
    // Each enumerator has its own return above, so this is reached only with a value outside
    // ULocTable. The result must then not go to ulocimp_findIndex, which dereferences its list at
    // once.
    return nullptr;
}
