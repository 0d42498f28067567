/*
 * qel: locale identifiers, the flat API.
 *
 * A locale identifier is a short string of invariant characters:
 *
 *     language [ _ script ] [ _ country ] [ _ variant ] [ . charset ] [ @ keywords | @ modifier ]
 *
 * for instance "de_DE", "sr_Latn_RS", "en_US_POSIX", "en_US.utf8@euro" or
 * "de@collation=phonebook;currency=DEM". The language is an ISO 639 code
 * (or an "x-"/"i-" private or registered name such as "i-klingon"), the
 * script an ISO 15924 code of four letters, the country an ISO 3166 code of
 * two letters (three-letter codes are mapped to them); "_" and "-" separate
 * the fields interchangeably. The charset and modifier follow the POSIX
 * locale names (XBD 8.2); keywords are "name=value" pairs joined by ";".
 *
 * Unless a function says otherwise: a null identifier means the default
 * locale (uloc_getDefault); a string result goes into the caller's buffer
 * of the given capacity and the full length of the result is returned
 * (it may exceed the capacity); the result is NUL-terminated when the NUL
 * fits, U_STRING_NOT_TERMINATED_WARNING is set when the result fills the
 * buffer exactly and U_BUFFER_OVERFLOW_ERROR when it does not fit (the
 * buffer then holds as much as fitted). A function does nothing and
 * returns 0 (or null) when the status already holds a failure or is null.
 * The functions keep no state between calls and may be called from any
 * thread.
 */
#ifndef QEL_ULOC_H
#define QEL_ULOC_H

#include "qel/uenum.h"
#include "qel/utypes.h"

/** Capacity for a language field, with its NUL. */
#define ULOC_LANG_CAPACITY 12
/** Capacity for a country field, with its NUL. */
#define ULOC_COUNTRY_CAPACITY 4
/** Capacity for a script field, with its NUL. */
#define ULOC_SCRIPT_CAPACITY 6
/** Capacity for a whole identifier, with its NUL. */
#define ULOC_FULLNAME_CAPACITY 157
/** Capacity for a keyword list such as "collation=phonebook;currency=DEM". */
#define ULOC_KEYWORDS_CAPACITY 50
/** Capacity for a keyword list with values. */
#define ULOC_KEYWORD_AND_VALUES_CAPACITY 100
/** Longest keyword name plus its NUL: names have at most 24 characters. */
#define ULOC_KEYWORD_BUFFER_LEN 25
/** Most keywords an identifier may carry. */
#define ULOC_MAX_NO_KEYWORDS 25

/** The character that starts the keywords. */
#define ULOC_KEYWORD_SEPARATOR '@'
/** The character between a keyword name and its value. */
#define ULOC_KEYWORD_ASSIGN '='
/** The character between two keyword assignments. */
#define ULOC_KEYWORD_ITEM_SEPARATOR ';'

/** Which locale of a piece of data is meant (see LocaleBased). */
typedef enum {
    /** The locale the data actually came from. */
    ULOC_ACTUAL_LOCALE = 0,
    /** The most specific locale the data is valid for. */
    ULOC_VALID_LOCALE = 1,
    /** The locale that was asked for (not kept by the data: reported as null). */
    ULOC_REQUESTED_LOCALE = 2,
    /** Number of kinds. */
    ULOC_DATA_LOCALE_TYPE_LIMIT = 3
} ULocDataLocaleType;

/* Identifiers of frequently used locales. */
#define ULOC_CHINESE "zh"
#define ULOC_ENGLISH "en"
#define ULOC_FRENCH "fr"
#define ULOC_GERMAN "de"
#define ULOC_ITALIAN "it"
#define ULOC_JAPANESE "ja"
#define ULOC_KOREAN "ko"
#define ULOC_SIMPLIFIED_CHINESE "zh_CN"
#define ULOC_TRADITIONAL_CHINESE "zh_TW"
#define ULOC_CANADA "en_CA"
#define ULOC_CANADA_FRENCH "fr_CA"
#define ULOC_CHINA "zh_CN"
#define ULOC_PRC "zh_CN"
#define ULOC_FRANCE "fr_FR"
#define ULOC_GERMANY "de_DE"
#define ULOC_ITALY "it_IT"
#define ULOC_JAPAN "ja_JP"
#define ULOC_KOREA "ko_KR"
#define ULOC_TAIWAN "zh_TW"
#define ULOC_UK "en_GB"
#define ULOC_US "en_US"

/**
 * The identifier of the default locale: the one set last with
 * uloc_setDefault, else the platform's (POSIX LC_ALL, LC_MESSAGES, LANG;
 * "C" and "POSIX" name en_US_POSIX), canonicalized. The string stays valid
 * until u_cleanup.
 */
U_CAPI const char *U_EXPORT2 uloc_getDefault(void);

/**
 * Makes the normalized form of localeID (uloc_getName) the default locale;
 * null goes back to the platform's default. U_ILLEGAL_ARGUMENT_ERROR when
 * the identifier cannot be normalized; the default then stays as it was.
 */
U_CAPI void U_EXPORT2 uloc_setDefault(const char *localeID, UErrorCode *status);

/**
 * The language field, lowercase: "i_klingon" gives "i-klingon"; a
 * three-letter ISO 639-2 code with a two-letter ISO 639-1 equivalent is
 * replaced by it ("deu" gives "de").
 */
U_CAPI int32_t U_EXPORT2 uloc_getLanguage(const char *localeID, char *language, int32_t languageCapacity,
                                          UErrorCode *status);

/** The script field ("Hant" of "zh_Hant_TW": four characters, title case), or empty. */
U_CAPI int32_t U_EXPORT2 uloc_getScript(const char *localeID, char *script, int32_t scriptCapacity,
                                        UErrorCode *status);

/**
 * The country field, uppercase (two or three characters; an ISO 3166-1
 * alpha-3 code is replaced by its alpha-2 code: "de_ROM" gives "RO"), or
 * empty.
 */
U_CAPI int32_t U_EXPORT2 uloc_getCountry(const char *localeID, char *country, int32_t countryCapacity,
                                         UErrorCode *status);

/**
 * The variant field, uppercase with "-" turned into "_", or empty. A field
 * that is neither a script nor a country keeps the country's place: the
 * variant of "en_POSIX" is empty, of "en__POSIX" and "en_US_POSIX" it is
 * "POSIX".
 */
U_CAPI int32_t U_EXPORT2 uloc_getVariant(const char *localeID, char *variant, int32_t variantCapacity,
                                         UErrorCode *status);

/**
 * The normalized identifier: fields in their case and joined by "_", the
 * charset and a POSIX modifier as given, the keywords lowercased, without
 * spaces, sorted and without repeats ("en-us" gives "en_US").
 * U_INVALID_FORMAT_ERROR for a keyword without "=",
 * U_INTERNAL_PROGRAM_ERROR for a keyword name over 24 characters or more
 * than 25 keywords.
 */
U_CAPI int32_t U_EXPORT2 uloc_getName(const char *localeID, char *name, int32_t nameCapacity, UErrorCode *status);

/** As uloc_getName, without the keywords. */
U_CAPI int32_t U_EXPORT2 uloc_getBaseName(const char *localeID, char *name, int32_t nameCapacity,
                                          UErrorCode *status);

/**
 * The canonical identifier: as uloc_getName, and also the charset dropped,
 * a POSIX modifier taken as a variant, the EURO, PINYIN and STROKE variants
 * turned into keywords, and the obsolete identifiers of the built-in map
 * replaced ("zh_CHS" gives "zh_Hans", "de__PHONEBOOK" gives
 * "de@collation=phonebook", "" and "POSIX" give "en_US_POSIX").
 */
U_CAPI int32_t U_EXPORT2 uloc_canonicalize(const char *localeID, char *name, int32_t nameCapacity,
                                           UErrorCode *status);

/**
 * Everything before the last "_" of the identifier as given: "en_US" of
 * "en_US_POSIX", "" of "en".
 */
U_CAPI int32_t U_EXPORT2 uloc_getParent(const char *localeID, char *parent, int32_t parentCapacity,
                                        UErrorCode *err);

/**
 * The three-letter ISO 639-2 code of the identifier's language, or "" when
 * it has none. The string is static.
 */
U_CAPI const char *U_EXPORT2 uloc_getISO3Language(const char *localeID);

/** The ISO 3166-1 alpha-3 code of the identifier's country, or "". The string is static. */
U_CAPI const char *U_EXPORT2 uloc_getISO3Country(const char *localeID);

/**
 * The current ISO 639 language codes (two-letter codes, and three-letter
 * codes of languages without one), in byte order; NULL-terminated, static.
 */
U_CAPI const char *const *U_EXPORT2 uloc_getISOLanguages(void);

/** The current ISO 3166-1 alpha-2 country codes in byte order; NULL-terminated, static. */
U_CAPI const char *const *U_EXPORT2 uloc_getISOCountries(void);

/**
 * An enumeration of the identifier's keyword names, lowercase, sorted,
 * without repeats; null (and no error) when it has none. Close it with
 * uenum_close. Errors as for uloc_getName; U_MEMORY_ALLOCATION_ERROR.
 */
U_CAPI UEnumeration *U_EXPORT2 uloc_openKeywords(const char *localeID, UErrorCode *status);

/**
 * An enumeration over a copy of keywordList: names each ended by NUL,
 * keywordListSize bytes in all (an empty name also ends the list).
 */
U_CAPI UEnumeration *U_EXPORT2 uloc_openKeywordList(const char *keywordList, int32_t keywordListSize,
                                                   UErrorCode *status);

/**
 * The value of one keyword (its name in any case), or length 0 and the
 * buffer untouched when the identifier does not have it.
 * U_INTERNAL_PROGRAM_ERROR for a name over 24 characters,
 * U_ILLEGAL_ARGUMENT_ERROR for a null or empty name.
 */
U_CAPI int32_t U_EXPORT2 uloc_getKeywordValue(const char *localeID, const char *keywordName, char *buffer,
                                              int32_t bufferCapacity, UErrorCode *status);

/**
 * Sets, replaces or (a null or empty value) removes one keyword of the
 * identifier held in buffer, in place, keeping the keywords in order, and
 * returns the new length. The result always ends with its NUL inside the
 * capacity: when it would not fit, U_BUFFER_OVERFLOW_ERROR is set, the
 * needed length (without NUL) returned and the buffer left unchanged.
 * U_ILLEGAL_ARGUMENT_ERROR when the capacity is below 2 or holds no NUL,
 * or the name is null or empty; U_INTERNAL_PROGRAM_ERROR for a name over
 * 24 characters.
 */
U_CAPI int32_t U_EXPORT2 uloc_setKeywordValue(const char *keywordName, const char *keywordValue, char *buffer,
                                              int32_t bufferCapacity, UErrorCode *status);

/**
 * The BCP 47 language tag (RFC 5646) of a locale identifier, for instance
 * "he-IL" for iw_IL, "de-posix" for de__POSIX, "de-u-co-phonebk" for
 * de@collation=phonebook, "en-US-x-foo" for en_US@x=foo. The identifier is
 * canonicalized first; the empty identifier and root give "und". Withdrawn
 * language codes (iw, ji, in) become their replacements; variants are
 * lowercased and sorted; LDML keywords become the "u" extension (keys and
 * types after CLDR's BCP 47 mappings), one-letter keywords other
 * extensions and the keyword "x" private use. What a tag cannot express is
 * dropped, or with strict is U_ILLEGAL_ARGUMENT_ERROR (returning 0).
 * Returns the tag's length; the result follows the convention above.
 */
U_CAPI int32_t U_EXPORT2 uloc_toLanguageTag(const char *localeID, char *langtag, int32_t langtagCapacity,
                                            UBool strict, UErrorCode *err);

/**
 * The locale identifier of a BCP 47 language tag: "en-US-x-foo" gives
 * en_US@x=foo, "x-foo" und@x=foo, "zh-yue-HK" yue_HK (the extended
 * language), the grandfathered "i-klingon" tlh; "und" is the empty
 * language. The tag is parsed in RFC 5646 order up to the first subtag
 * that does not fit (or a repeated variant or extension); a malformed tag
 * is not an error: when parsedLength is not null it receives the number of
 * characters used. Returns the identifier's length; the result follows
 * the convention above. A null tag is U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI int32_t U_EXPORT2 uloc_forLanguageTag(const char *langtag, char *localeID, int32_t localeIDCapacity,
                                             int32_t *parsedLength, UErrorCode *err);

/**
 * The Windows language code identifier (LCID) of a locale identifier, used
 * as given (not canonicalized): an entry of the table for the identifier,
 * else for its longest prefix ending before '_' or '@' (en_XX gives the
 * LCID of en, 0x0009), else the language's own LCID when the language is
 * known; 0 when it is not (or localeID is unreadable). Null: the default
 * locale.
 */
U_CAPI uint32_t U_EXPORT2 uloc_getLCID(const char *localeID);

/**
 * The locale identifier of a Windows LCID: the identifier of the first
 * table entry with the whole LCID, else the language alone (0x0407 gives
 * de_DE, 0x7C07 de, 0x0000 root). An LCID of unknown primary language
 * (lcid & 0x3FF) is U_ILLEGAL_ARGUMENT_ERROR with 0. Unlike the usual
 * convention the identifier is written only together with its NUL: a
 * capacity below length + 1 is U_BUFFER_OVERFLOW_ERROR and leaves the
 * buffer untouched. Returns the identifier's length.
 */
U_CAPI int32_t U_EXPORT2 uloc_getLocaleForLCID(uint32_t hostid, char *locale, int32_t localeCapacity,
                                               UErrorCode *status);

/**
 * The identifier with its most likely script and region added (UTS #35
 * "Likely Subtags", CLDR's data): en gives en_Latn_US, zh_TW zh_Hant_TW,
 * und_TW zh_Hant_TW; variants and keywords are kept (en_US_POSIX gives
 * en_Latn_US_POSIX). The identifier is canonicalized first; the empty
 * identifier and root are und. Without data for the language the
 * canonical identifier is returned. A null or empty result buffer, an
 * identifier too long to canonicalize or a variant subtag of more than 9
 * characters is U_ILLEGAL_ARGUMENT_ERROR with -1. Returns the length;
 * the result follows the convention above.
 */
U_CAPI int32_t U_EXPORT2 uloc_addLikelySubtags(const char *localeID, char *maximizedLocaleID,
                                               int32_t maximizedLocaleIDCapacity, UErrorCode *err);

/**
 * The shortest identifier that uloc_addLikelySubtags maximizes to the same
 * as localeID: the language alone, else language and region, else
 * language and script (en_Latn_US gives en, zh_Hant_TW zh_TW); variants and
 * keywords are kept. When no shorter form maximizes the same (or there is
 * no data, qaa_Latn_US) the canonical identifier is returned. Errors and
 * result as uloc_addLikelySubtags.
 */
U_CAPI int32_t U_EXPORT2 uloc_minimizeSubtags(const char *localeID, char *minimizedLocaleID,
                                              int32_t minimizedLocaleIDCapacity, UErrorCode *err);

/** How uloc_acceptLanguage found its result. */
typedef enum {
    /** Nothing available matched. */
    ULOC_ACCEPT_FAILED = 0,
    /** A preference itself is available. */
    ULOC_ACCEPT_VALID = 1,
    /** A parent of a preference (en for en_US) is available. */
    ULOC_ACCEPT_FALLBACK = 2
} UAcceptResult;

/** The direction of characters in a line, or of lines on a page. */
typedef enum {
    ULOC_LAYOUT_LTR = 0,
    ULOC_LAYOUT_RTL = 1,
    ULOC_LAYOUT_TTB = 2,
    ULOC_LAYOUT_BTT = 3,
    ULOC_LAYOUT_UNKNOWN = 4
} ULayoutType;

/**
 * The number of locales installed in the library's data: the items of the
 * table "InstalledLocales" of its bundle "res_index". The list is read once
 * and kept until u_cleanup; 0 when the data cannot be read.
 */
U_CAPI int32_t U_EXPORT2 uloc_countAvailable(void);

/**
 * The n-th installed locale (0 <= n < uloc_countAvailable()), in the order
 * of the index (sorted by name); null for any other n. The string stays
 * valid until u_cleanup.
 */
U_CAPI const char *U_EXPORT2 uloc_getAvailable(int32_t n);

/**
 * The best locale of availableLocales for the preferences acceptList[0..
 * acceptListCount-1], most preferred first. A preference found among the
 * available names (compared exactly) wins, earlier preferences first;
 * otherwise the parents of all preferences are tried, longest first and at
 * equal length in preference order, each chain down to its first segment
 * (en_US_POSIX, en_US, en), so {en_US} against {en, fr} chooses en. The
 * name goes into result by the convention above and its length is
 * returned; -1 when nothing matched (result is left alone). *outResult
 * (when not null) tells how the name was found. availableLocales is read
 * from its current position and reset after each pass. A null list or
 * enumeration, or a negative count, is U_ILLEGAL_ARGUMENT_ERROR;
 * U_MEMORY_ALLOCATION_ERROR and -1 when the work lists cannot be had.
 */
U_CAPI int32_t U_EXPORT2 uloc_acceptLanguage(char *result, int32_t resultAvailable, UAcceptResult *outResult,
                                             const char **acceptList, int32_t acceptListCount,
                                             UEnumeration *availableLocales, UErrorCode *status);

/**
 * uloc_acceptLanguage for the value of an HTTP Accept-Language header
 * (RFC 7231 5.3.5): "da, en-GB;q=0.8, en;q=0.7". Items are separated by
 * commas (empty items are skipped); a quality "q=0.8" after ";" is read
 * with "." as the decimal point whatever the C library's locale is (an
 * item without one has quality 1, a malformed one quality 0); each tag is
 * canonicalized (en-GB gives en_GB). The tags are tried by falling
 * quality, equal qualities in case-insensitive alphabetical order; items
 * of quality 0 are still tried, last. "*" names no locale and is skipped.
 * Results and errors as uloc_acceptLanguage; a null header is
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI int32_t U_EXPORT2 uloc_acceptLanguageFromHTTP(char *result, int32_t resultAvailable,
                                                     UAcceptResult *outResult, const char *httpAcceptLanguage,
                                                     UEnumeration *availableLocales, UErrorCode *status);

/**
 * The direction of characters in a line in localeID's writing ("layout",
 * "characters" of its bundle, with fallback to root): ULOC_LAYOUT_LTR for
 * English, ULOC_LAYOUT_RTL for Arabic. ULOC_LAYOUT_UNKNOWN when the data
 * has no value (the lookup's error stays in status) or an unknown one
 * (U_INTERNAL_PROGRAM_ERROR).
 */
U_CAPI ULayoutType U_EXPORT2 uloc_getCharacterOrientation(const char *localeID, UErrorCode *status);

/**
 * The direction of lines on a page in localeID's writing ("layout",
 * "lines"): ULOC_LAYOUT_TTB for most locales. Otherwise as
 * uloc_getCharacterOrientation.
 */
U_CAPI ULayoutType U_EXPORT2 uloc_getLineOrientation(const char *localeID, UErrorCode *status);

/*
 * Display names. Each function writes a UTF-16 name, in the language of
 * displayLocale (null: the default locale), into dest of destCapacity
 * units and returns its full length; the result is NUL-terminated when
 * the NUL fits, U_STRING_NOT_TERMINATED_WARNING when it fills dest
 * exactly, U_BUFFER_OVERFLOW_ERROR (dest holding what fitted) when it is
 * longer. A negative capacity, or a null dest with a positive capacity, is
 * U_ILLEGAL_ARGUMENT_ERROR, as is a field that cannot be read from
 * localeID. An empty field gives an empty name. When the data has no name
 * for a code, the code itself is the result with U_USING_DEFAULT_WARNING.
 * A display locale that the data does not have falls back to its parents,
 * the default locale and root (U_USING_FALLBACK_WARNING or
 * U_USING_DEFAULT_WARNING may then be set on success).
 */

/** The name of localeID's language (de in en: "German"; table "Languages"; the withdrawn codes in, iw, ji, jw are named by their replacements). */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayLanguage(const char *localeID, const char *displayLocale, UChar *dest,
                                                 int32_t destCapacity, UErrorCode *status);

/** The name of localeID's script (Latn in en: "Latin"; table "Scripts"). */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayScript(const char *localeID, const char *displayLocale, UChar *dest,
                                               int32_t destCapacity, UErrorCode *status);

/** The name of localeID's country (DE in en: "Germany"; table "Countries"; withdrawn codes such as YU by their replacements). */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayCountry(const char *localeID, const char *displayLocale, UChar *dest,
                                                int32_t destCapacity, UErrorCode *status);

/** The name of localeID's whole variant field (POSIX in en: "Computer"; table "Variants"). */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayVariant(const char *localeID, const char *displayLocale, UChar *dest,
                                                int32_t destCapacity, UErrorCode *status);

/** The name of a keyword (collation in en: "Collation"; table "Keys"); keyword is the name itself, not an identifier. */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayKeyword(const char *keyword, const char *displayLocale, UChar *dest,
                                                int32_t destCapacity, UErrorCode *status);

/**
 * The name of the value localeID gives keyword: for "currency" (any case)
 * the currency's display name (EUR in en: "Euro"; table "Currencies" of
 * the currency data, the code looked up in upper case), for any other
 * keyword the name in table "Types" (collation=phonebook in en:
 * "Phonebook Sort Order"). No value: an empty name.
 */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayKeywordValue(const char *localeID, const char *keyword,
                                                     const char *displayLocale, UChar *dest, int32_t destCapacity,
                                                     UErrorCode *status);

/**
 * The name of the whole locale: the language's name followed, in
 * parentheses, by the names of script, country, variant and the keywords
 * ("Collation=Phonebook Sort Order"), joined by the separator; the
 * pattern and separator of the display locale's "localeDisplayPattern"
 * (defaults "{0} ({1})" and ", "): de_DE in en is "German (Germany)", de
 * "German", _DE "Germany". Without a language the parenthesized part
 * stands alone, without the parentheses.
 */
U_CAPI int32_t U_EXPORT2 uloc_getDisplayName(const char *localeID, const char *displayLocale, UChar *dest,
                                             int32_t destCapacity, UErrorCode *status);

#endif /* QEL_ULOC_H */
