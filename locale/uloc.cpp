/*
 * Locale identifiers: the field parsers of the identifier grammar, the
 * field getters, normalization (uloc_getName, uloc_getBaseName,
 * uloc_canonicalize), the parent, the ISO-3 lookups and the code lists.
 *
 * Everything works in one left-to-right pass over the identifier and
 * writes through a CharWriter, so a call with a small buffer (or none)
 * measures the same result a large buffer receives. Nothing here
 * allocates.
 */
#include "qel/uloc.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "locale/uloc_tables.h"
#include "locale/uloc_writer.h"
#include "locale/ulocimp.h"
#include "strings/ustr_imp.h"

using qel_locale::asciiLower;
using qel_locale::asciiUpper;
using qel_locale::CharWriter;
using qel_locale::isIDSeparator;
using qel_locale::isTerminator;

namespace {

// "x-" (private use) and "i-" (IANA registered) names: the prefix belongs
// to the language (BCP 47 grandfathered and private-use tags, RFC 3066).
bool isPrefixLetter(char c) { return c == 'x' || c == 'X' || c == 'i' || c == 'I'; }
bool hasLanguagePrefix(const char *id) { return isPrefixLetter(id[0]) && isIDSeparator(id[1]); }

// The language field, lowercase; an ISO 639-2 code with an ISO 639-1 form
// becomes that form. Returns the written length; *end is the first
// character after the field.
int32_t parseLanguage(const char *id, CharWriter &w, const char **end) {
    int32_t start = w.len;
    char key[4] = {0, 0, 0, 0};
    int32_t n = 0;
    if (hasLanguagePrefix(id)) {
        char c = asciiLower(id[0]);
        w.put(c);
        w.put('-');
        key[n++] = c;
        key[n++] = '-';
        id += 2;
    }
    while (!isTerminator(*id) && !isIDSeparator(*id)) {
        char c = asciiLower(*id++);
        if (n < 3) {
            key[n] = c;
        }
        ++n;
        w.put(c);
    }
    if (n == 3) {
        int16_t row = ulocimp_findIndex(ulocimp_table(ULOC_TABLE_LANGUAGES_3), key);
        if (row >= 0) {
            w.truncate(start);
            w.put(ulocimp_table(ULOC_TABLE_LANGUAGES)[row]);
        }
    }
    *end = id;
    return w.len - start;
}

int32_t fieldLength(const char *p) {
    int32_t n = 0;
    while (!isTerminator(p[n]) && !isIDSeparator(p[n])) {
        ++n;
    }
    return n;
}

// An ISO 15924 script: exactly four characters, written in title case.
// Returns 0 and leaves *end at p when the field is not a script.
int32_t parseScript(const char *p, CharWriter &w, const char **end) {
    *end = p;
    if (fieldLength(p) != 4) {
        return 0;
    }
    w.put(asciiUpper(p[0]));
    for (int i = 1; i < 4; ++i) {
        w.put(asciiLower(p[i]));
    }
    *end = p + 4;
    return 4;
}

// An ISO 3166-1 country: two or three characters, uppercase; an alpha-3
// code in the table becomes its alpha-2 code. Returns the written length,
// 0 with *end at p when the field is not a country.
int32_t parseCountry(const char *p, CharWriter &w, const char **end) {
    *end = p;
    int32_t n = fieldLength(p);
    if (n != 2 && n != 3) {
        return 0;
    }
    char code[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
        code[i] = asciiUpper(p[i]);
    }
    int32_t start = w.len;
    int16_t row = n == 3 ? ulocimp_findIndex(ulocimp_table(ULOC_TABLE_COUNTRIES_3), code) : -1;
    w.put(row >= 0 ? ulocimp_table(ULOC_TABLE_COUNTRIES)[row] : code);
    *end = p + n;
    return w.len - start;
}

// The text of a variant up to a terminator, uppercase with '-' as '_'
// (and ',' as '_' for a POSIX modifier).
char variantChar(char c, bool modifier) {
    if (c == '-' || (modifier && c == ',')) {
        return '_';
    }
    return asciiUpper(c);
}

int32_t variantLength(const char *p) {
    int32_t n = 0;
    while (!isTerminator(p[n])) {
        ++n;
    }
    return n;
}

const char *resolveID(const char *localeID) { return localeID == nullptr ? uloc_getDefault() : localeID; }

// ------------------------------------------------------------ canonical variant

// The variant of a canonicalized name as a stream of characters made of
// up to four pieces: the variant field, '_' padding, a joining '_', and a
// POSIX modifier. Streaming it lets the variant subtags be deleted without
// a copy of a variant of any length.
struct VariantStream {
    struct Piece {
        const char *s;  // source text, or null for a run of '_'
        int32_t n;
        bool modifier;
    };
    Piece pieces[4];
    int32_t count = 0;
    int32_t piece = 0;
    int32_t offset = 0;

    void add(const char *s, int32_t n, bool modifier) {
        if (n > 0) {
            pieces[count++] = Piece{s, n, modifier};
        }
    }
    bool empty() const { return count == 0; }
    void rewind() { piece = offset = 0; }
    // The next character, or -1 at the end.
    int next() {
        while (piece < count && offset >= pieces[piece].n) {
            ++piece;
            offset = 0;
        }
        if (piece >= count) {
            return -1;
        }
        const Piece &p = pieces[piece];
        char c = p.s == nullptr ? '_' : variantChar(p.s[offset], p.modifier);
        ++offset;
        return (unsigned char)c;
    }
};

// Reads one subtag (up to '_' or the end); says whether it equals target
// and whether a '_' ended it. Returns false at the end of the stream.
bool readSubtag(VariantStream &v, const char *target, bool *equal, bool *separated) {
    int32_t i = 0;
    bool same = true;
    int c = v.next();
    if (c < 0) {
        return false;
    }
    for (; c >= 0 && c != '_'; c = v.next()) {
        if (same && (target[i] == 0 || target[i] != (char)c)) {
            same = false;
        }
        ++i;
    }
    *equal = same && target[i] == 0;
    *separated = c == '_';
    return true;
}

bool hasSubtag(VariantStream v, const char *target) {
    v.rewind();
    bool equal = false, separated = false;
    while (readSubtag(v, target, &equal, &separated)) {
        if (equal) {
            return true;
        }
    }
    return false;
}

// Writes the variant without its subtags equal to target (each deleted
// with the '_' after it), or all of it when target is null.
void writeVariant(VariantStream v, const char *target, CharWriter &w) {
    v.rewind();
    for (;;) {
        VariantStream ahead = v;
        bool equal = false, separated = false;
        if (!readSubtag(ahead, target == nullptr ? "" : target, &equal, &separated)) {
            return;
        }
        if (target != nullptr && equal) {
            v = ahead;
            continue;
        }
        for (int c = v.next(); c >= 0; c = v.next()) {
            w.put((char)c);
            if (c == '_') {
                break;
            }
        }
    }
}

// Variant subtags that stand for keywords (tried in this order).
struct VariantMapping {
    const char *variant;
    const char *keyword;
    const char *value;
};
const VariantMapping VARIANT_MAP[] = {
    {"EURO", "currency", "EUR"},
    {"PINYIN", "collation", "pinyin"},
    {"STROKE", "collation", "stroke"},
};

// Obsolete and irregular identifiers and their canonical forms, searched
// in order; the first exact match wins.
struct CanonicalizeMapping {
    const char *id;
    const char *canonicalID;
    const char *keyword;
    const char *value;
};
const CanonicalizeMapping CANONICALIZE_MAP[] = {
    {"", "en_US_POSIX", nullptr, nullptr},
    {"posix", "en_US_POSIX", nullptr, nullptr},
    {"art_LOJBAN", "jbo", nullptr, nullptr},
    {"az_AZ_CYRL", "az_Cyrl_AZ", nullptr, nullptr},
    {"az_AZ_LATN", "az_Latn_AZ", nullptr, nullptr},
    {"ca_ES_PREEURO", "ca_ES", "currency", "ESP"},
    {"cel_GAULISH", "cel__GAULISH", nullptr, nullptr},
    {"de_1901", "de__1901", nullptr, nullptr},
    {"de_1906", "de__1906", nullptr, nullptr},
    {"de__PHONEBOOK", "de", "collation", "phonebook"},
    {"de_AT_PREEURO", "de_AT", "currency", "ATS"},
    {"de_DE_PREEURO", "de_DE", "currency", "DEM"},
    {"de_LU_PREEURO", "de_LU", "currency", "LUF"},
    {"el_GR_PREEURO", "el_GR", "currency", "GRD"},
    {"en_BOONT", "en__BOONT", nullptr, nullptr},
    {"en_SCOUSE", "en__SCOUSE", nullptr, nullptr},
    {"en_BE_PREEURO", "en_BE", "currency", "BEF"},
    {"en_IE_PREEURO", "en_IE", "currency", "IEP"},
    {"es__TRADITIONAL", "es", "collation", "traditional"},
    {"es_ES_PREEURO", "es_ES", "currency", "ESP"},
    {"eu_ES_PREEURO", "eu_ES", "currency", "ESP"},
    {"fi_FI_PREEURO", "fi_FI", "currency", "FIM"},
    {"fr_BE_PREEURO", "fr_BE", "currency", "BEF"},
    {"fr_FR_PREEURO", "fr_FR", "currency", "FRF"},
    {"fr_LU_PREEURO", "fr_LU", "currency", "LUF"},
    {"ga_IE_PREEURO", "ga_IE", "currency", "IEP"},
    {"gl_ES_PREEURO", "gl_ES", "currency", "ESP"},
    {"hi__DIRECT", "hi", "collation", "direct"},
    {"it_IT_PREEURO", "it_IT", "currency", "ITL"},
    {"ja_JP_TRADITIONAL", "ja_JP", "calendar", "japanese"},
    {"nb_NO_NY", "nn_NO", nullptr, nullptr},
    {"nl_BE_PREEURO", "nl_BE", "currency", "BEF"},
    {"nl_NL_PREEURO", "nl_NL", "currency", "NLG"},
    {"pt_PT_PREEURO", "pt_PT", "currency", "PTE"},
    {"sl_ROZAJ", "sl__ROZAJ", nullptr, nullptr},
    {"sr_SP_CYRL", "sr_Cyrl_RS", nullptr, nullptr},
    {"sr_SP_LATN", "sr_Latn_RS", nullptr, nullptr},
    {"sr_YU_CYRILLIC", "sr_Cyrl_RS", nullptr, nullptr},
    {"th_TH_TRADITIONAL", "th_TH", "calendar", "buddhist"},
    {"uz_UZ_CYRILLIC", "uz_Cyrl_UZ", nullptr, nullptr},
    {"uz_UZ_CYRL", "uz_Cyrl_UZ", nullptr, nullptr},
    {"uz_UZ_LATN", "uz_Latn_UZ", nullptr, nullptr},
    {"zh_CHS", "zh_Hans", nullptr, nullptr},
    {"zh_CHT", "zh_Hant", nullptr, nullptr},
    {"zh_GAN", "zh__GAN", nullptr, nullptr},
    {"zh_GUOYU", "zh", nullptr, nullptr},
    {"zh_HAKKA", "zh__HAKKA", nullptr, nullptr},
    {"zh_MIN", "zh__MIN", nullptr, nullptr},
    {"zh_MIN_NAN", "zh__MINNAN", nullptr, nullptr},
    {"zh_WUU", "zh__WUU", nullptr, nullptr},
    {"zh_XIANG", "zh__XIANG", nullptr, nullptr},
    {"zh_YUE", "zh__YUE", nullptr, nullptr},
};

enum {
    OPTION_NONE = 0,
    OPTION_STRIP_KEYWORDS = 1,
    OPTION_CANONICALIZE = 2,
};

const char I_DEFAULT[] = "i-default";

int32_t normalize(const char *localeID, char *result, int32_t resultCapacity, uint32_t options,
                  UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return 0;
    }
    if (resultCapacity < 0 || (result == nullptr && resultCapacity > 0)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const char *origID = resolveID(localeID);
    const bool canonicalize = (options & OPTION_CANONICALIZE) != 0;

    // A caller's buffer too small to hold any identifier is replaced by a
    // private one, so the map comparisons always see the whole name.
    char local[ULOC_FULLNAME_CAPACITY];
    const bool useLocal = result == nullptr || resultCapacity < ULOC_FULLNAME_CAPACITY;
    CharWriter w(useLocal ? local : result, useLocal ? ULOC_FULLNAME_CAPACITY : resultCapacity);

    const char *p = origID;
    int32_t fieldCount = 0;
    int32_t scriptSize = 0;
    const char *addKeyword = nullptr;
    const char *addValue = nullptr;
    VariantStream variant;
    bool haveBaseVariant = false;

    int32_t langLen = parseLanguage(p, w, &p);
    const bool iDefault = langLen == 9 && uprv_strncmp(origID, I_DEFAULT, 9) == 0;
    if (iDefault) {
        // RFC 3066's "i-default": the default language of the user.
        w.truncate(0);
        w.put(uloc_getDefault());
    } else if (isIDSeparator(*p)) {
        ++fieldCount;
        w.put('_');
        const char *scriptEnd;
        scriptSize = parseScript(p + 1, w, &scriptEnd);
        if (scriptSize > 0) {
            p = scriptEnd;
            ++fieldCount;
            if (isIDSeparator(*p)) {
                w.put('_');
            }
        }
        if (isIDSeparator(*p)) {
            const char *countryEnd;
            int32_t countrySize = parseCountry(p + 1, w, &countryEnd);
            if (countrySize > 0) {
                p = countryEnd;
            }
            if (isIDSeparator(*p)) {
                if (countrySize > 0) {
                    ++fieldCount;
                    w.put('_');
                }
                int32_t n = variantLength(p + 1);
                if (n > 0) {
                    variant.add(p + 1, n, false);
                    haveBaseVariant = true;
                    p += n + 1;
                }
            }
        }
    }
    if (!canonicalize) {
        writeVariant(variant, nullptr, w);
    }

    // A POSIX charset (XBD 8.2: language_territory.codeset@modifier).
    if (*p == '.' && !iDefault) {
        if (canonicalize) {
            while (*p != 0 && *p != '@') {
                ++p;
            }
        } else {
            while (*p != 0 && *p != '@') {
                w.put(*p++);
            }
        }
    }

    const char *keywords = locale_getKeywordsStart(p);
    const char *assign = keywords != nullptr ? uprv_strchr(keywords, '=') : nullptr;
    const char *separator = keywords != nullptr ? uprv_strchr(keywords, ';') : nullptr;

    if (!canonicalize && keywords != nullptr && assign == nullptr) {
        w.put(keywords);  // a POSIX modifier, as given
    }

    if (canonicalize) {
        if (keywords != nullptr && assign == nullptr) {
            // The POSIX modifier becomes (part of) the variant: "de@euro"
            // as "de__EURO", "de_DE@euro" as "de_DE_EURO".
            if (fieldCount < 2 || (fieldCount < 3 && scriptSize > 0)) {
                do {
                    if (haveBaseVariant) {
                        variant.add(nullptr, 1, false);
                    } else {
                        w.put('_');
                    }
                    ++fieldCount;
                } while (fieldCount < 2);
            }
            int32_t n = variantLength(keywords + 1);
            if (n > 0 && !variant.empty()) {
                variant.add(nullptr, 1, false);
            }
            variant.add(keywords + 1, n, true);
        }
        const char *drop = nullptr;
        for (const VariantMapping &m : VARIANT_MAP) {
            if (hasSubtag(variant, m.variant)) {
                drop = m.variant;
                addKeyword = m.keyword;
                addValue = m.value;
                break;
            }
        }
        writeVariant(variant, drop, w);
        w.truncate(w.len - w.trailingUnderscores);

        for (const CanonicalizeMapping &m : CANONICALIZE_MAP) {
            int32_t idLen = (int32_t)uprv_strlen(m.id);
            if (w.len == idLen && idLen <= w.cap && uprv_strncmp(w.buf, m.id, idLen) == 0) {
                if (idLen == 0 && keywords != nullptr) {
                    break;  // "@collation=pinyin" keeps its empty base name
                }
                w.truncate(0);
                w.put(m.canonicalID);
                if (m.keyword != nullptr) {
                    addKeyword = m.keyword;
                    addValue = m.value;
                }
                break;
            }
        }
    }

    if ((options & OPTION_STRIP_KEYWORDS) == 0) {
        if (keywords != nullptr && assign != nullptr && (separator == nullptr || separator > assign)) {
            w.put('@');
            ++fieldCount;
            int32_t n = ulocimp_getKeywords(keywords + 1, '@', w.rest(), w.restCapacity(), nullptr, 0, nullptr,
                                            TRUE, addKeyword, addValue, err);
            if (U_FAILURE(*err)) {
                return 0;
            }
            w.len += n;
        } else if (addKeyword != nullptr) {
            w.put('@');
            w.put(addKeyword);
            w.put('=');
            w.put(addValue);
        }
    }

    if (useLocal && result != nullptr && resultCapacity > 0) {
        int32_t n = w.len < resultCapacity ? w.len : resultCapacity;
        uprv_memcpy(result, local, n);
    }
    return u_terminateChars(result, resultCapacity, w.len, err);
}

// Common frame of the field getters: a null status gives 0.
bool getterFails(char *buffer, int32_t capacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return true;
    }
    if (capacity < 0 || (buffer == nullptr && capacity > 0)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return true;
    }
    return false;
}

// Skips the language, the optional script and the separator before the
// country position; null when no separator follows the language.
const char *skipToCountryPosition(const char *id) {
    CharWriter none(nullptr, 0);
    const char *p;
    parseLanguage(id, none, &p);
    if (!isIDSeparator(*p)) {
        return nullptr;
    }
    const char *scriptEnd;
    if (parseScript(p + 1, none, &scriptEnd) > 0) {
        p = scriptEnd;
        if (!isIDSeparator(*p)) {
            return nullptr;
        }
    }
    return p;  // at the separator before the country position
}

}  // namespace

U_CAPI int32_t U_EXPORT2 uloc_getLanguage(const char *localeID, char *language, int32_t languageCapacity,
                                          UErrorCode *err) {
    if (getterFails(language, languageCapacity, err)) {
        return 0;
    }
    CharWriter w(language, languageCapacity);
    const char *end;
    parseLanguage(resolveID(localeID), w, &end);
    return u_terminateChars(language, languageCapacity, w.len, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getScript(const char *localeID, char *script, int32_t scriptCapacity,
                                        UErrorCode *err) {
    if (getterFails(script, scriptCapacity, err)) {
        return 0;
    }
    CharWriter none(nullptr, 0);
    CharWriter w(script, scriptCapacity);
    const char *p;
    parseLanguage(resolveID(localeID), none, &p);
    if (isIDSeparator(*p)) {
        parseScript(p + 1, w, &p);
    }
    return u_terminateChars(script, scriptCapacity, w.len, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getCountry(const char *localeID, char *country, int32_t countryCapacity,
                                         UErrorCode *err) {
    if (getterFails(country, countryCapacity, err)) {
        return 0;
    }
    CharWriter w(country, countryCapacity);
    const char *p = skipToCountryPosition(resolveID(localeID));
    if (p != nullptr) {
        parseCountry(p + 1, w, &p);
    }
    return u_terminateChars(country, countryCapacity, w.len, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getVariant(const char *localeID, char *variant, int32_t variantCapacity,
                                         UErrorCode *err) {
    if (getterFails(variant, variantCapacity, err)) {
        return 0;
    }
    CharWriter w(variant, variantCapacity);
    const char *p = skipToCountryPosition(resolveID(localeID));
    if (p != nullptr) {
        CharWriter none(nullptr, 0);
        const char *countryEnd;
        bool haveCountry = parseCountry(p + 1, none, &countryEnd) > 0;
        if (haveCountry) {
            p = countryEnd;
        }
        // Without a country the variant needs its own separator after the
        // empty country position ("en__POSIX"); "en_POSIX" has none.
        if (isIDSeparator(*p) && (haveCountry || isIDSeparator(p[1]))) {
            p += haveCountry ? 1 : 2;
            for (; !isTerminator(*p); ++p) {
                w.put(variantChar(*p, false));
            }
        }
    }
    return u_terminateChars(variant, variantCapacity, w.len, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getName(const char *localeID, char *name, int32_t nameCapacity, UErrorCode *err) {
    return normalize(localeID, name, nameCapacity, OPTION_NONE, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getBaseName(const char *localeID, char *name, int32_t nameCapacity,
                                          UErrorCode *err) {
    return normalize(localeID, name, nameCapacity, OPTION_STRIP_KEYWORDS, err);
}

U_CAPI int32_t U_EXPORT2 uloc_canonicalize(const char *localeID, char *name, int32_t nameCapacity,
                                           UErrorCode *err) {
    return normalize(localeID, name, nameCapacity, OPTION_CANONICALIZE, err);
}

U_CAPI int32_t U_EXPORT2 uloc_getParent(const char *localeID, char *parent, int32_t parentCapacity,
                                        UErrorCode *err) {
    if (getterFails(parent, parentCapacity, err)) {
        return 0;
    }
    const char *id = resolveID(localeID);
    const char *last = uprv_strrchr(id, '_');
    int32_t n = last != nullptr ? (int32_t)(last - id) : 0;
    if (n > 0 && parentCapacity > 0 && parent != id) {
        uprv_memmove(parent, id, n < parentCapacity ? n : parentCapacity);
    }
    return u_terminateChars(parent, parentCapacity, n, err);
}

U_CAPI const char *U_EXPORT2 uloc_getISO3Language(const char *localeID) {
    char lang[ULOC_LANG_CAPACITY];
    UErrorCode err = U_ZERO_ERROR;
    uloc_getLanguage(localeID, lang, ULOC_LANG_CAPACITY, &err);
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) {
        return "";
    }
    int16_t row = ulocimp_findIndex(ulocimp_table(ULOC_TABLE_LANGUAGES), lang);
    return row < 0 ? "" : ulocimp_table(ULOC_TABLE_LANGUAGES_3)[row];
}

U_CAPI const char *U_EXPORT2 uloc_getISO3Country(const char *localeID) {
    char country[ULOC_LANG_CAPACITY];
    UErrorCode err = U_ZERO_ERROR;
    uloc_getCountry(localeID, country, ULOC_LANG_CAPACITY, &err);
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) {
        return "";
    }
    int16_t row = ulocimp_findIndex(ulocimp_table(ULOC_TABLE_COUNTRIES), country);
    return row < 0 ? "" : ulocimp_table(ULOC_TABLE_COUNTRIES_3)[row];
}

U_CAPI const char *const *U_EXPORT2 uloc_getISOLanguages(void) { return ulocimp_table(ULOC_TABLE_LANGUAGES); }

U_CAPI const char *const *U_EXPORT2 uloc_getISOCountries(void) { return ulocimp_table(ULOC_TABLE_COUNTRIES); }

U_CAPI const char *U_EXPORT2 uloc_getDefault(void) { return locale_get_default(); }

U_CAPI void U_EXPORT2 uloc_setDefault(const char *localeID, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (localeID != nullptr) {
        char name[512];
        UErrorCode err = U_ZERO_ERROR;
        uloc_getName(localeID, name, (int32_t)sizeof(name), &err);
        if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
    }
    locale_set_default(localeID);
}
