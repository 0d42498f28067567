/*
 * qel: Locale, the class form of a locale identifier. A Locale holds the
 * normalized identifier (uloc_getName) and its parsed language, script and
 * country; the process-wide default locale and a set of common locales are
 * reached through its statics.
 */
#ifndef QEL_LOCID_H
#define QEL_LOCID_H

#include "qel/uloc.h"
#include "qel/uobject.h"

#ifdef __cplusplus

#include "qel/strenum.h"

U_NAMESPACE_BEGIN

class UnicodeString;

/**
 * A locale identifier with its fields. Locale objects behave as values:
 * copying copies the identifier. A Locale that could not be built (an
 * identifier that does not normalize, a language of more than 11 or a
 * country of more than 3 characters, no memory for a long name) is bogus:
 * its name and fields are empty and isBogus() is true.
 *
 * A Locale is not synchronized; the shared objects returned by getDefault
 * and the common-locale accessors are never changed after they are
 * published and may be read from any thread.
 */
class U_COMMON_API Locale : public UObject {
public:
    /** A copy of the default locale. */
    Locale();

    /**
     * The locale language[_country][_variant] with optional keywords. With
     * language, country and variant all null: a copy of the default locale.
     * Leading and trailing '_' of the variant are dropped. keywordsAndValues
     * containing '=' is appended after '@' ("collation=phonebook"); without
     * '=' it is appended after '_' as (part of) the variant. The result is
     * normalized as by uloc_getName.
     */
    Locale(const char *language, const char *country = 0, const char *variant = 0,
           const char *keywordsAndValues = 0);

    /** A copy of other (a bogus locale stays bogus). */
    Locale(const Locale &other);

    virtual ~Locale();

    /** Makes this a copy of other; returns *this. */
    Locale &operator=(const Locale &other);

    /** True when the full names are equal byte for byte. */
    UBool operator==(const Locale &other) const;
    /** Negation of operator==. */
    UBool operator!=(const Locale &other) const { return !operator==(other); }

    /** A new copy on the library's heap, or null when memory runs out. */
    Locale *clone() const;

    /**
     * The default locale. The reference stays valid until u_cleanup, also
     * after the default changes. When memory runs out before any default
     * could be made, a fixed en_US_POSIX locale.
     */
    static const Locale &getDefault();

    /**
     * Makes newLocale (its full name) the default locale of the process and
     * of uloc_getDefault. Does nothing on a failing status. Not to be called
     * while other threads use the default.
     */
    static void setDefault(const Locale &newLocale, UErrorCode &status);

    /** The locale of name normalized by uloc_getName; null: a copy of the default. */
    static Locale createFromName(const char *name);

    /** The locale of name canonicalized by uloc_canonicalize (POSIX IDs, variant maps). */
    static Locale createCanonical(const char *name);

    /** The language code, lowercased ("" for the root or a bogus locale). */
    const char *getLanguage() const { return language; }
    /** The four-letter script code, or "". */
    const char *getScript() const { return script; }
    /** The country code, or "". */
    const char *getCountry() const { return country; }
    /** The variant (of the base name: without keywords), or "". */
    const char *getVariant() const;
    /** The full normalized identifier, keywords included. */
    const char *getName() const { return fullName; }
    /** The identifier without keywords (uloc_getBaseName of the full name). */
    const char *getBaseName() const;

    /**
     * A new enumeration of the keyword names, sorted; null without error
     * when the identifier has no keywords; U_INVALID_FORMAT_ERROR (null)
     * when '@' is not followed by a '='; U_MEMORY_ALLOCATION_ERROR.
     */
    StringEnumeration *createKeywords(UErrorCode &status) const;

    /** uloc_getKeywordValue on the full name (buffer convention). */
    int32_t getKeywordValue(const char *keywordName, char *buffer, int32_t bufferCapacity,
                            UErrorCode &status) const;

    /**
     * Sets (or, with a null or empty value, removes) one keyword of the full
     * name as uloc_setKeywordValue does, then parses the result again.
     * U_BUFFER_OVERFLOW_ERROR when the result would not fit in
     * ULOC_FULLNAME_CAPACITY bytes (the locale is then unchanged).
     */
    void setKeywordValue(const char *keywordName, const char *keywordValue, UErrorCode &status);

    /** The ISO 639-2 code of the language, or "" (uloc_getISO3Language). */
    const char *getISO3Language() const;
    /** The ISO 3166-1 alpha-3 code of the country, or "" (uloc_getISO3Country). */
    const char *getISO3Country() const;

    /** The Windows LCID of the full name (uloc_getLCID); 0 when it has none. */
    uint32_t getLCID() const;

    /** Hash of the full name (the invariant-string hash of the hash table). */
    int32_t hashCode() const;

    /** Makes this locale bogus: empty name and fields. */
    void setToBogus();
    /** True for a bogus locale. */
    UBool isBogus() const { return fIsBogus; }

    /**
     * The name of this locale's language in the language of the default
     * locale (uloc_getDisplayLanguage), replacing result; an empty result
     * when the name cannot be made. Returns result.
     */
    UnicodeString &getDisplayLanguage(UnicodeString &result) const;
    /** The name of this locale's language in the language of displayLocale. */
    UnicodeString &getDisplayLanguage(const Locale &displayLocale, UnicodeString &result) const;
    /** The name of this locale's script in the default locale's language (uloc_getDisplayScript). */
    UnicodeString &getDisplayScript(UnicodeString &result) const;
    /** The name of this locale's script in the language of displayLocale. */
    UnicodeString &getDisplayScript(const Locale &displayLocale, UnicodeString &result) const;
    /** The name of this locale's country in the default locale's language (uloc_getDisplayCountry). */
    UnicodeString &getDisplayCountry(UnicodeString &result) const;
    /** The name of this locale's country in the language of displayLocale. */
    UnicodeString &getDisplayCountry(const Locale &displayLocale, UnicodeString &result) const;
    /** The name of this locale's variant in the default locale's language (uloc_getDisplayVariant). */
    UnicodeString &getDisplayVariant(UnicodeString &result) const;
    /** The name of this locale's variant in the language of displayLocale. */
    UnicodeString &getDisplayVariant(const Locale &displayLocale, UnicodeString &result) const;
    /** The name of this whole locale in the default locale's language (uloc_getDisplayName). */
    UnicodeString &getDisplayName(UnicodeString &result) const;
    /** The name of this whole locale in the language of displayLocale ("German (Germany)"). */
    UnicodeString &getDisplayName(const Locale &displayLocale, UnicodeString &result) const;

    /**
     * The installed locales (uloc_getAvailable) as an array of count
     * Locale objects, built on first use and kept until u_cleanup; null
     * and count 0 when none are installed or memory runs out.
     */
    static const Locale *getAvailableLocales(int32_t &count);

    /** The ISO 3166 two-letter country codes, null-terminated (uloc_getISOCountries). */
    static const char *const *getISOCountries();
    /** The ISO 639 language codes, null-terminated (uloc_getISOLanguages). */
    static const char *const *getISOLanguages();

    /** Common locales: references into a process-wide cache, valid until u_cleanup. */
    static const Locale &getEnglish();
    static const Locale &getFrench();
    static const Locale &getGerman();
    static const Locale &getItalian();
    static const Locale &getJapanese();
    static const Locale &getKorean();
    static const Locale &getChinese();
    static const Locale &getSimplifiedChinese();
    static const Locale &getTraditionalChinese();
    static const Locale &getFrance();
    static const Locale &getGermany();
    static const Locale &getItaly();
    static const Locale &getJapan();
    static const Locale &getKorea();
    static const Locale &getChina();
    static const Locale &getPRC();
    static const Locale &getTaiwan();
    static const Locale &getUK();
    static const Locale &getUS();
    static const Locale &getCanada();
    static const Locale &getCanadaFrench();
    /** The root locale (empty name). */
    static const Locale &getRoot();

    /**
     * The array of the 19 common locales (en, fr, de, it, ja, ko, zh, fr_FR,
     * de_DE, it_IT, ja_JP, ko_KR, zh_CN, zh_TW, en_GB, en_US, en_CA, fr_CA,
     * root), built on first use; null when memory runs out.
     */
    static const Locale *getLocaleCache();

    UOBJECT_DECLARE_RTTI();

protected:
    /** Sets this locale from a POSIX-style identifier, canonicalized (de_DE.UTF-8@euro). */
    void setFromPOSIXID(const char *posixID);

private:
    enum ELocaleType { eBOGUS };
    enum { eMAX_LOCALES = 19 };

    /** A bogus locale, without touching the default. */
    explicit Locale(ELocaleType);

    /**
     * Sets this locale from localeID (null: the default), normalized by
     * uloc_getName or, with canonicalize, uloc_canonicalize. Returns *this.
     */
    Locale &init(const char *localeID, UBool canonicalize);

    /** Frees the heap copies of the names and points them at the inline buffers. */
    void freeNames();

    /** Entry index of the common-locale cache (the root locale when memory runs out). */
    static const Locale &getLocale(int locid);

    friend const Locale *locale_set_default_internal(const char *id);

    char language[ULOC_LANG_CAPACITY];
    char script[ULOC_SCRIPT_CAPACITY];
    char country[ULOC_COUNTRY_CAPACITY];
    /** Offset of the variant in the names; the full length when there is none (until the base name exists). */
    mutable int32_t variantBegin;
    char *fullName;
    char fullNameBuffer[ULOC_FULLNAME_CAPACITY];
    /** Computed by the first getBaseName; null until then. */
    mutable char *baseName;
    mutable char baseNameBuffer[ULOC_FULLNAME_CAPACITY];
    UBool fIsBogus;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_LOCID_H */
