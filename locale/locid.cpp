/*
 * Locale: the parsed identifier, the default locale, the common locales and
 * the keyword enumeration.
 *
 * The default locale is a published pointer read without a lock; every
 * Locale that was ever the default is kept in a table keyed by its name
 * until u_cleanup, so references from getDefault and strings from
 * uloc_getDefault stay valid when the default changes, and setting an
 * identifier again reuses its object. Shared locales (the default and the
 * common-locale cache) get their base name before they are published: the
 * lazily computed base name is the one mutable part of a Locale, and a
 * published object must not change under its readers.
 */
#include <atomic>

#include "qel/locid.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/ucln_cmn.h"
#include "foundation/uhash.h"
#include "foundation/umutex.h"
#include "locale/ulocimp.h"

// Normalizes locale identifiers and splits them into fields, keeping each full name in an inline
// buffer or, when long, on the heap. Constructors, factories and keyword edits lead to init, which
// either fills the whole object or makes it bogus. The default locale and the common-locale cache
// are built outside the global mutex and published under it, so a thread that loses the race
// discards its own objects. The first getDefault call creates the default from the platform's
// identifier.
U_NAMESPACE_BEGIN

namespace {

// Published with a release store and read with an acquire load, so a thread that sees the pointer
// also sees the finished Locale behind it.
std::atomic<Locale *> gDefaultLocale{nullptr};
// Every Locale that was ever the default, keyed by its full name (owned by
// the Locale). Guarded by the global mutex; values are deleted by the cleanup.
UHashtable *gDefaultLocalesHashT = nullptr;
// Points to one uprv_malloc block of eCOMMON_COUNT objects, which therefore must go through
// destroyLocaleArray and not delete.
std::atomic<Locale *> gLocaleCache{nullptr};

// The order must match the enum below, whose values index the cache. The assertion compares the
// counts and would not notice two swapped entries.
const char *const kCommonIDs[] = {"en",    "fr",    "de",    "it",    "ja",    "ko",    "zh",
                                  "fr_FR", "de_DE", "it_IT", "ja_JP", "ko_KR", "zh_CN", "zh_TW",
                                  "en_GB", "en_US", "en_CA", "fr_CA", ""};

enum {
    eENGLISH,
    eFRENCH,
    eGERMAN,
    eITALIAN,
    eJAPANESE,
    eKOREAN,
    eCHINESE,
    eFRANCE,
    eGERMANY,
    eITALY,
    eJAPAN,
    eKOREA,
    eCHINA,
    eTAIWAN,
    eUK,
    eUS,
    eCANADA,
    eCANADA_FRENCH,
    eROOT,
    eCOMMON_COUNT
};
static_assert(sizeof(kCommonIDs) / sizeof(kCommonIDs[0]) == eCOMMON_COUNT, "one identifier per common locale");

// The objects were constructed in raw memory, so their destructors are called by hand before the
// block is freed.
void destroyLocaleArray(Locale *array, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        array[i].~Locale();
    }
    uprv_free(array);
}

// Serves both globals: getLocaleCache and locale_set_default_internal register this same function.
// References handed out earlier are invalid after it has run.
UBool locale_cleanup() {
    Locale *cache = gLocaleCache.exchange(nullptr);
    if (cache != nullptr) {
        destroyLocaleArray(cache, eCOMMON_COUNT);
    }
    Locale *current = gDefaultLocale.exchange(nullptr);
    // The table does not exist until a default is set a second time, so the current default may be
    // owned by the global pointer alone. This flag tells the two cases apart and prevents a double
    // delete.
    bool currentOwned = false;
    if (gDefaultLocalesHashT != nullptr) {
        int32_t pos = UHASH_FIRST;
        const UHashElement *e;
        while ((e = uhash_nextElement(gDefaultLocalesHashT, &pos)) != nullptr) {
            // The table was opened without deleters, so its values are deleted here. Their keys
            // are the names inside these Locales and go away with them.
            Locale *l = (Locale *)e->value.pointer;
            currentOwned = currentOwned || l == current;
            delete l;
        }
        uhash_close(gDefaultLocalesHashT);
        gDefaultLocalesHashT = nullptr;
    }
    if (!currentOwned) {
        delete current;
    }
    return TRUE;
}

// What getDefault returns when not even one default could be made (no
// memory), and what the common accessors return without a cache.
const Locale &lastResortDefault() {
    // Built on first use and not touched by locale_cleanup. Its fields are given, so the
    // constructor does not call getDefault, which would lead back here.
    static const Locale posix("en", "US", "POSIX");
    return posix;
}

const Locale &lastResortRoot() {
    // The empty language is not null, so this makes the root locale and not a copy of the default.
    static const Locale root("");
    return root;
}

// Normalizes id (uloc_getName, or uloc_canonicalize) into buffer/capacity;
// false when it fails or does not fit with its NUL.
bool normalizeInto(const char *id, UBool canonicalize, char *buffer, int32_t capacity, int32_t *length) {
    // A name of exactly capacity bytes leaves no room for the NUL and counts as not fitting.
    // *length still receives the full length, which init uses to size a heap buffer.
    UErrorCode err = U_ZERO_ERROR;
    *length = canonicalize ? uloc_canonicalize(id, buffer, capacity, &err) : uloc_getName(id, buffer, capacity, &err);
    return U_SUCCESS(err) && err != U_STRING_NOT_TERMINATED_WARNING;
}

/** The keyword names of a locale: a copy of a NUL-separated list ended by an empty name. */
class KeywordEnumeration : public StringEnumeration {
public:
    KeywordEnumeration(const char *keys, int32_t keywordLen, int32_t currentIndex, UErrorCode &status)
        : keywords(nullptr), current(nullptr), length(0) {
        // A length of 0 is valid: all pointers stay null, count gives 0 and next gives null.
        if (U_FAILURE(status) || keywordLen == 0) {
            return;
        }
        // currentIndex may equal keywordLen, which describes an enumeration that has already
        // reached its end.
        if (keys == nullptr || keywordLen < 0 || currentIndex < 0 || currentIndex > keywordLen) {
            status = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
        // The extra byte holds the empty name that ends the list; count and next stop at it.
        keywords = (char *)uprv_malloc(keywordLen + 1);
        if (keywords == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        uprv_memcpy(keywords, keys, keywordLen);
        keywords[keywordLen] = 0;
        current = keywords + currentIndex;
        length = keywordLen;
    }

    virtual ~KeywordEnumeration() { uprv_free(keywords); }

    // The copy has its own list, so the position is passed as an offset and the clone continues
    // where this enumeration stands.
    virtual StringEnumeration *clone() const override {
        UErrorCode status = U_ZERO_ERROR;
        KeywordEnumeration *copy =
            new KeywordEnumeration(keywords, length, current == nullptr ? 0 : (int32_t)(current - keywords), status);
        if (copy != nullptr && U_FAILURE(status)) {
            delete copy;
            copy = nullptr;
        }
        return copy;
    }

    // Counts from the start of the list whatever the current position is. For "calendar" and
    // "collation" k advances by 9 and then 10 bytes and meets the final NUL, giving 2.
    virtual int32_t count(UErrorCode &status) const override {
        if (U_FAILURE(status) || keywords == nullptr) {
            return 0;
        }
        int32_t n = 0;
        for (const char *k = keywords; *k != 0; k += uprv_strlen(k) + 1) {
            ++n;
        }
        return n;
    }

    // The name returned points into this object's list and lives as long as the enumeration. At
    // the end, or on a failed status, the result is null with length 0.
    virtual const char *next(int32_t *resultLength, UErrorCode &status) override {
        int32_t len = 0;
        const char *result = nullptr;
        if (U_SUCCESS(status) && current != nullptr && *current != 0) {
            result = current;
            len = (int32_t)uprv_strlen(current);
            current += len + 1;
        }
        if (resultLength != nullptr) {
            *resultLength = len;
        }
        return result;
    }

    // Advances the same position as next. The string returned is a member that the next snext call
    // overwrites.
    virtual const UnicodeString *snext(UErrorCode &status) override {
        int32_t len = 0;
        const char *s = next(&len, status);
        if (s == nullptr) {
            return nullptr;
        }
        currUSKey = UnicodeString(s, len, US_INV);
        if (currUSKey.isBogus()) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        return &currUSKey;
    }

    virtual void reset(UErrorCode & /*status*/) override { current = keywords; }

    UOBJECT_DECLARE_RTTI();

private:
    char *keywords;
    char *current;
    int32_t length;
    UnicodeString currUSKey;
};

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(KeywordEnumeration)

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Locale)

// ------------------------------------------------------------ construction

Locale::Locale(ELocaleType) : UObject(), fullName(fullNameBuffer), baseName(nullptr) { setToBogus(); }

// A null identifier makes init copy the current default locale.
Locale::Locale() : UObject(), fullName(fullNameBuffer), baseName(nullptr) { init(nullptr, FALSE); }

Locale::Locale(const char *newLanguage, const char *newCountry, const char *newVariant,
               const char *newKeywords)
    : UObject(), fullName(fullNameBuffer), baseName(nullptr) {
    // With the three fields null this is the default constructor, and newKeywords is not looked
    // at.
    if (newLanguage == nullptr && newCountry == nullptr && newVariant == nullptr) {
        init(nullptr, FALSE);
        return;
    }
    const char *lang = newLanguage != nullptr ? newLanguage : "";
    const char *ctry = newCountry != nullptr ? newCountry : "";
    size_t lsize = uprv_strlen(lang);
    size_t csize = uprv_strlen(ctry);
    // The variant without the '_' around it.
    const char *var = newVariant != nullptr ? newVariant : "";
    // "_POSIX_" becomes "POSIX": var skips the first '_' and vsize drops from 6 to 5. The
    // separators are added again below.
    while (*var == '_') {
        ++var;
    }
    size_t vsize = uprv_strlen(var);
    while (vsize > 0 && var[vsize - 1] == '_') {
        --vsize;
    }
    size_t ksize = newKeywords != nullptr ? uprv_strlen(newKeywords) : 0;
    // language _ country _ variant, then @keywords or __keywords, and a NUL.
    size_t size = lsize + 1 + csize + 1 + vsize + 2 + ksize + 1;
    // size is the upper bound; its 2 before the keywords covers either one '@' or two '_'.
    char stackBuffer[ULOC_FULLNAME_CAPACITY];
    char *togo = stackBuffer;
    if (size > sizeof(stackBuffer)) {
        togo = (char *)uprv_malloc(size);
        if (togo == nullptr) {
            setToBogus();
            return;
        }
    }
    char *p = togo;
    uprv_memcpy(p, lang, lsize);
    p += lsize;
    // A variant without a country still needs the empty country place: "de" and "POSIX" become
    // "de__POSIX".
    if (csize != 0 || vsize != 0) {
        *p++ = '_';
    }
    uprv_memcpy(p, ctry, csize);
    p += csize;
    if (vsize != 0) {
        *p++ = '_';
        uprv_memcpy(p, var, vsize);
        p += vsize;
    }
    if (ksize != 0) {
        // "de" with "collation=phonebook" gives "de@collation=phonebook"; with "PHONEBOOK" it
        // gives "de__PHONEBOOK", where the second '_' keeps the country place empty.
        if (uprv_strchr(newKeywords, '=') != nullptr) {
            *p++ = '@';
        } else {
            // Keywords without '=' extend (or make) the variant.
            *p++ = '_';
            if (vsize == 0) {
                *p++ = '_';
            }
        }
        uprv_memcpy(p, newKeywords, ksize);
        p += ksize;
    }
    *p = 0;
    // init writes the normalized name into its own storage, so togo can be freed right afterwards.
    init(togo, FALSE);
    if (togo != stackBuffer) {
        uprv_free(togo);
    }
}

// The names are set to their empty state first, because the assignment begins with freeNames,
// which must not find stray pointers.
Locale::Locale(const Locale &other) : UObject(other), fullName(fullNameBuffer), baseName(nullptr) { *this = other; }

Locale::~Locale() { freeNames(); }

// Frees only names that lie on the heap and leaves the object ready to be filled again: fullName
// at the inline buffer, baseName null, meaning not computed yet.
void Locale::freeNames() {
    if (baseName != nullptr && baseName != baseNameBuffer) {
        uprv_free(baseName);
    }
    baseName = nullptr;
    if (fullName != fullNameBuffer) {
        uprv_free(fullName);
        fullName = fullNameBuffer;
    }
}

Locale &Locale::operator=(const Locale &other) {
    // Without this check freeNames would free the very name that is about to be copied.
    if (this == &other) {
        return *this;
    }
    freeNames();
    // Where the pointer leads tells where the name lives. A heap name is duplicated, since both
    // destructors will free their own; if that fails, this object becomes bogus.
    if (other.fullName != other.fullNameBuffer) {
        size_t n = uprv_strlen(other.fullName) + 1;
        char *copy = (char *)uprv_malloc(n);
        if (copy == nullptr) {
            setToBogus();
            return *this;
        }
        uprv_memcpy(copy, other.fullName, n);
        fullName = copy;
    } else {
        uprv_strcpy(fullNameBuffer, other.fullNameBuffer);
    }
    // A base name on the other's heap is computed again on demand.
    if (other.baseName == other.baseNameBuffer) {
        uprv_strcpy(baseNameBuffer, other.baseNameBuffer);
        // Must point to this object's own buffer; copying the other's pointer would leave it
        // dangling once the other is destroyed.
        baseName = baseNameBuffer;
    }
    uprv_strcpy(language, other.language);
    uprv_strcpy(script, other.script);
    uprv_strcpy(country, other.country);
    // Copied as it stands, whether or not the other has computed its base name; getBaseName
    // adjusts it when it runs here.
    variantBegin = other.variantBegin;
    fIsBogus = other.fIsBogus;
    return *this;
}

Locale *Locale::clone() const { return new Locale(*this); }

// Compares the full normalized names, so two locales that differ in a keyword are not equal.
UBool Locale::operator==(const Locale &other) const { return uprv_strcmp(other.fullName, fullName) == 0; }

// Gives the state that a failed init or copy ends in: empty names and fields, no heap memory and
// the flag set.
void Locale::setToBogus() {
    freeNames();
    fullNameBuffer[0] = 0;
    language[0] = 0;
    script[0] = 0;
    country[0] = 0;
    variantBegin = 0;
    fIsBogus = TRUE;
}

Locale &Locale::init(const char *localeID, UBool canonicalize) {
    // An identifier inside this object's own names would be freed or
    // overwritten while it is read: work from a copy.
    char *ownCopy = nullptr;
    if (localeID != nullptr && (localeID == fullName || (baseName != nullptr && localeID == baseName))) {
        size_t n = uprv_strlen(localeID) + 1;
        ownCopy = (char *)uprv_malloc(n);
        if (ownCopy == nullptr) {
            setToBogus();
            return *this;
        }
        uprv_memcpy(ownCopy, localeID, n);
        localeID = ownCopy;
    }
    fIsBogus = FALSE;
    freeNames();
    if (localeID == nullptr) {
        // Does not recurse without end: locale_set_default_internal always passes init a real
        // identifier when it builds the default.
        return *this = getDefault();
    }
    // Cleared first, because the steps below write a script or country only when the identifier
    // has one.
    language[0] = 0;
    script[0] = 0;
    country[0] = 0;

    int32_t length = 0;
    bool ok = normalizeInto(localeID, canonicalize, fullName, ULOC_FULLNAME_CAPACITY, &length);
    // The failed attempt has reported the length needed. The second try gets that length plus 1;
    // if memory runs out, ok stays false and the object becomes bogus below.
    if (!ok && length >= ULOC_FULLNAME_CAPACITY) {
        char *heap = (char *)uprv_malloc(length + 1);
        if (heap != nullptr) {
            // fullName takes over the block before it is used, so setToBogus frees it if the
            // second attempt fails.
            fullName = heap;
            ok = normalizeInto(localeID, canonicalize, fullName, length + 1, &length);
        }
    }
    // localeID may point to this copy, so it is freed only after the last normalization.
    uprv_free(ownCopy);
    if (!ok) {
        setToBogus();
        return *this;
    }

    // Only the base part is split at '_': keyword values may hold '_'
    // (@timezone=America/Los_Angeles). The base ends at the first '@', or
    // at a '.' (a POSIX code set) before it.
    int32_t baseEnd = 0;
    while (baseEnd < length && fullName[baseEnd] != '@' && fullName[baseEnd] != '.') {
        ++baseEnd;
    }
    // For "zh_Hans_CN@collation=pinyin" baseEnd is 10, the fields start at 0, 3 and 8 and have
    // lengths 2, 4 and 2.
    int32_t fieldStart[4];
    int32_t fieldLength[4];
    int32_t fieldCount = 1;
    fieldStart[0] = 0;
    // Splitting stops at four fields: language, script, country and the start of the variant.
    // Later '_' characters remain part of the last field.
    for (int32_t i = 0; i < baseEnd && fieldCount < 4; ++i) {
        if (fullName[i] == '_') {
            fieldLength[fieldCount - 1] = i - fieldStart[fieldCount - 1];
            fieldStart[fieldCount++] = i + 1;
        }
    }
    fieldLength[fieldCount - 1] = baseEnd - fieldStart[fieldCount - 1];

    // The capacity includes the NUL. A language too long for its array makes the locale bogus
    // instead of being cut.
    if (fieldLength[0] >= ULOC_LANG_CAPACITY) {
        setToBogus();
        return *this;
    }
    uprv_memcpy(language, fullName, fieldLength[0]);
    language[fieldLength[0]] = 0;

    int32_t variantField = 2;
    int32_t countryField = 1;
    // A second field of four characters is a script and moves country and variant one place on. In
    // "de_DE" the second field has two characters, so it is the country.
    if (fieldCount > 1 && fieldLength[1] == 4) {
        uprv_memcpy(script, fullName + fieldStart[1], 4);
        script[4] = 0;
        countryField = 2;
        variantField = 3;
    }
    if (countryField < fieldCount) {
        if (fieldLength[countryField] >= ULOC_COUNTRY_CAPACITY) {
            setToBogus();
            return *this;
        }
        uprv_memcpy(country, fullName + fieldStart[countryField], fieldLength[countryField]);
        country[fieldLength[countryField]] = 0;
    }
    // An offset into the full name, which also holds for the base name because that is its front
    // part. In "de__POSIX" the variant starts at 4. Without a variant it is the full length, which
    // getBaseName later reduces.
    variantBegin = (variantField < fieldCount && fieldLength[variantField] > 0) ? fieldStart[variantField] : length;
    return *this;
}

// Canonicalizes through uloc_canonicalize, where the constructors use uloc_getName.
void Locale::setFromPOSIXID(const char *posixID) { init(posixID, TRUE); }

Locale Locale::createFromName(const char *name) {
    if (name == nullptr) {
        return getDefault();
    }
    // Starting from a bogus object avoids the default constructor, which would copy the default
    // locale only to have it replaced.
    Locale l(eBOGUS);
    l.init(name, FALSE);
    return l;
}

Locale Locale::createCanonical(const char *name) {
    // A null name is passed through to init, which yields a copy of the default, the same result
    // as in createFromName.
    Locale l(eBOGUS);
    l.init(name, TRUE);
    return l;
}

// ------------------------------------------------------------ accessors

const char *Locale::getBaseName() const {
    // Computed once and kept until freeNames resets it. This const method writes to the object, so
    // two threads must not make the first call on a shared Locale at once.
    if (baseName == nullptr) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t len = uloc_getBaseName(fullName, baseNameBuffer, ULOC_FULLNAME_CAPACITY, &err);
        char *b = baseNameBuffer;
        // len is the length needed, so the second call gets a heap block of len + 1 bytes;
        // freeNames releases it later.
        if (len >= ULOC_FULLNAME_CAPACITY) {
            char *heap = (char *)uprv_malloc(len + 1);
            err = U_ZERO_ERROR;
            if (heap != nullptr) {
                b = heap;
                uloc_getBaseName(fullName, b, len + 1, &err);
            } else {
                err = U_MEMORY_ALLOCATION_ERROR;
            }
        }
        if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING) {
            if (b != baseNameBuffer) {
                uprv_free(b);
            }
            // On failure the base name becomes the empty string, so callers still get a valid
            // pointer.
            b = baseNameBuffer;
            len = 0;
        }
        b[len] = 0;
        baseName = b;
        // The variant lies inside the base name; with none, it is the base
        // name's end.
        if (variantBegin > len) {
            variantBegin = len;
        }
    }
    return baseName;
}

const char *Locale::getVariant() const {
    // getBaseName must come first: it brings variantBegin into the range of b. Without a variant
    // the result then points at the final NUL and is an empty string.
    const char *b = getBaseName();
    return b + variantBegin;
}

const char *Locale::getISO3Language() const { return uloc_getISO3Language(fullName); }

const char *Locale::getISO3Country() const { return uloc_getISO3Country(fullName); }

uint32_t Locale::getLCID() const { return uloc_getLCID(fullName); }

// Hashes the same full name that operator== compares, so equal locales have equal hash codes.
int32_t Locale::hashCode() const {
    UHashTok tok;
    tok.pointer = fullName;
    return uhash_hashChars(tok);
}

const char *const *Locale::getISOCountries() { return uloc_getISOCountries(); }

const char *const *Locale::getISOLanguages() { return uloc_getISOLanguages(); }

// ------------------------------------------------------------ keywords

StringEnumeration *Locale::createKeywords(UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    const char *at = uprv_strchr(fullName, '@');
    // Null with an unchanged status means that the locale has no keywords.
    if (at == nullptr) {
        return nullptr;
    }
    // An '@' part without any '=' holds no keyword and is reported as a format error.
    if (uprv_strchr(at, '=') == nullptr) {
        status = U_INVALID_FORMAT_ERROR;
        return nullptr;
    }
    // Room for the most names an identifier may hold, each with its NUL.
    char keywords[ULOC_MAX_NO_KEYWORDS * ULOC_KEYWORD_BUFFER_LEN + 1];
    int32_t len = locale_getKeywords(at + 1, '@', keywords, (int32_t)sizeof(keywords), nullptr, 0, nullptr, FALSE,
                                     &status);
    if (U_FAILURE(status) || len == 0) {
        return nullptr;
    }
    // The enumeration copies the list, so the stack array may go out of scope. The caller owns the
    // result.
    StringEnumeration *result = new KeywordEnumeration(keywords, len, 0, status);
    if (result == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    } else if (U_FAILURE(status)) {
        delete result;
        result = nullptr;
    }
    return result;
}

int32_t Locale::getKeywordValue(const char *keywordName, char *buffer, int32_t bufferCapacity,
                                UErrorCode &status) const {
    return uloc_getKeywordValue(fullName, keywordName, buffer, bufferCapacity, &status);
}

void Locale::setKeywordValue(const char *keywordName, const char *keywordValue, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    // The edit works on a copy with room for the new entry; a long name on
    // the heap has no spare room of its own.
    size_t need = uprv_strlen(fullName) + 3 + (keywordName != nullptr ? uprv_strlen(keywordName) : 0) +
                  (keywordValue != nullptr ? uprv_strlen(keywordValue) : 0);
    char stackBuffer[ULOC_FULLNAME_CAPACITY];
    char *buffer = stackBuffer;
    int32_t capacity = ULOC_FULLNAME_CAPACITY;
    // need counts the old name, the new keyword and value, and 3 more bytes for a delimiter, the
    // '=' and the NUL. It does not subtract an entry being replaced, so it is an upper bound.
    if (need > (size_t)capacity) {
        if (need > 0x7fffffff) {
            status = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
        buffer = (char *)uprv_malloc(need);
        if (buffer == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        capacity = (int32_t)need;
    }
    uprv_strcpy(buffer, fullName);
    uloc_setKeywordValue(keywordName, keywordValue, buffer, capacity, &status);
    // The object is parsed again only after a successful edit; if the edit fails, its name and
    // fields stay as they were.
    if (U_SUCCESS(status)) {
        init(buffer, FALSE);
    }
    if (buffer != stackBuffer) {
        uprv_free(buffer);
    }
}

// ------------------------------------------------------------ default locale

const Locale *locale_set_default_internal(const char *id) {
    // Makes id the default in up to three steps: publish the first default, reuse a Locale already
    // known by that name, or build a new one and enter it. A null result means that this call did
    // not set a default.
    char localeNameBuf[512];
    if (id == nullptr) {
        ulocimp_platformDefaultID(localeNameBuf, (int32_t)sizeof(localeNameBuf));
    } else {
        int32_t length;
        // A name that does not fit in 512 bytes with its NUL is refused, and the current default
        // stays.
        if (!normalizeInto(id, FALSE, localeNameBuf, (int32_t)sizeof(localeNameBuf), &length)) {
            return nullptr;
        }
    }

    // While there is no default, the Locale is built before the mutex is taken, which keeps
    // parsing and allocation out of the lock.
    if (gDefaultLocale.load(std::memory_order_acquire) == nullptr) {
        Locale *first = new Locale(Locale::eBOGUS);
        if (first == nullptr) {
            return nullptr;
        }
        first->init(localeNameBuf, FALSE);
        first->getBaseName();
        {
            Mutex lock;
            // Checked again under the mutex, because another thread may have published since the
            // first test. If so, this call goes on to the table and still sets its own id.
            if (gDefaultLocale.load(std::memory_order_relaxed) == nullptr) {
                gDefaultLocale.store(first, std::memory_order_release);
                ucln_common_registerCleanup(UCLN_COMMON_LOCALE, locale_cleanup);
                return first;
            }
        }
        delete first;  // another thread published one first
    }

    {
        Mutex lock;
        if (gDefaultLocalesHashT == nullptr) {
            UErrorCode err = U_ZERO_ERROR;
            UHashtable *table = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &err);
            if (U_FAILURE(err)) {
                return nullptr;
            }
            // The current default enters the table first, so that it remains owned and can be
            // found again. After "en_US" and then "fr_FR", going back to "en_US" yields the
            // original object.
            Locale *current = gDefaultLocale.load(std::memory_order_relaxed);
            // The key is the Locale's own name string, so key and value have the same lifetime.
            uhash_put(table, (void *)current->getName(), current, &err);
            if (U_FAILURE(err)) {
                uhash_close(table);  // owns no values: the current default stays as it is
                return nullptr;
            }
            gDefaultLocalesHashT = table;
        }
        Locale *known = (Locale *)uhash_get(gDefaultLocalesHashT, localeNameBuf);
        // Reuse adds nothing to the table, so switching back and forth between two locales does
        // not consume more memory.
        if (known != nullptr) {
            gDefaultLocale.store(known, std::memory_order_release);
            return known;
        }
    }

    Locale *newDefault = new Locale(Locale::eBOGUS);
    if (newDefault == nullptr) {
        return nullptr;
    }
    newDefault->init(localeNameBuf, FALSE);
    newDefault->getBaseName();
    Locale *result;
    {
        Mutex lock;
        // The mutex was released during construction, so another thread may have entered an equal
        // locale in the meantime; that one is then used.
        result = (Locale *)uhash_get(gDefaultLocalesHashT, newDefault->getName());
        if (result == nullptr) {
            UErrorCode err = U_ZERO_ERROR;
            uhash_put(gDefaultLocalesHashT, (void *)newDefault->getName(), newDefault, &err);
            if (U_FAILURE(err)) {
                result = nullptr;
            } else {
                result = newDefault;
                // The table owns the object now; clearing the pointer keeps the delete below from
                // freeing it.
                newDefault = nullptr;
            }
        }
        // If the new locale could not be entered, the previous default remains in force.
        if (result != nullptr) {
            gDefaultLocale.store(result, std::memory_order_release);
        }
    }
    delete newDefault;  // an equal locale was already known, or it could not be entered
    return result;
}

const Locale &Locale::getDefault() {
    Locale *d = gDefaultLocale.load(std::memory_order_acquire);
    if (d != nullptr) {
        return *d;
    }
    // The result is not used: the pointer is read again under the mutex, which also picks up a
    // default that another thread has published.
    locale_set_default_internal(nullptr);
    {
        Mutex lock;
        // A relaxed load is enough here, because the mutex already orders this read after the
        // store.
        d = gDefaultLocale.load(std::memory_order_relaxed);
    }
    return d != nullptr ? *d : lastResortDefault();
}

void Locale::setDefault(const Locale &newLocale, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    // Only the name is passed on, so the default is an object of its own and newLocale may be
    // destroyed afterwards.
    locale_set_default_internal(newLocale.getName());
}

// ------------------------------------------------------------ common locales

const Locale *Locale::getLocaleCache() {
    Locale *cache = gLocaleCache.load(std::memory_order_acquire);
    if (cache != nullptr) {
        return cache;
    }
    // Raw memory, because each element is constructed in place as bogus and then filled by init.
    Locale *built = (Locale *)uprv_malloc(sizeof(Locale) * eCOMMON_COUNT);
    if (built == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < eCOMMON_COUNT; ++i) {
        new (&built[i]) Locale(eBOGUS);
        built[i].init(kCommonIDs[i], FALSE);
        built[i].getBaseName();
    }
    {
        Mutex lock;
        // The first thread to get here publishes its array and clears built. A later one keeps
        // built set, reads the published array into cache and destroys its own.
        if (gLocaleCache.load(std::memory_order_relaxed) == nullptr) {
            gLocaleCache.store(built, std::memory_order_release);
            ucln_common_registerCleanup(UCLN_COMMON_LOCALE, locale_cleanup);
            built = nullptr;
        }
        cache = gLocaleCache.load(std::memory_order_relaxed);
    }
    if (built != nullptr) {
        destroyLocaleArray(built, eCOMMON_COUNT);  // another thread published its cache first
    }
    return cache;
}

const Locale &Locale::getLocale(int locid) {
    const Locale *cache = getLocaleCache();
    // An index outside the enum, or a cache that could not be allocated, gives the root locale, so
    // callers always receive a valid reference.
    if (cache == nullptr || locid < 0 || locid >= eCOMMON_COUNT) {
        return lastResortRoot();
    }
    return cache[locid];
}

const Locale &Locale::getEnglish() { return getLocale(eENGLISH); }
const Locale &Locale::getFrench() { return getLocale(eFRENCH); }
const Locale &Locale::getGerman() { return getLocale(eGERMAN); }
const Locale &Locale::getItalian() { return getLocale(eITALIAN); }
const Locale &Locale::getJapanese() { return getLocale(eJAPANESE); }
const Locale &Locale::getKorean() { return getLocale(eKOREAN); }
const Locale &Locale::getChinese() { return getLocale(eCHINESE); }
const Locale &Locale::getFrance() { return getLocale(eFRANCE); }
const Locale &Locale::getGermany() { return getLocale(eGERMANY); }
const Locale &Locale::getItaly() { return getLocale(eITALY); }
const Locale &Locale::getJapan() { return getLocale(eJAPAN); }
const Locale &Locale::getKorea() { return getLocale(eKOREA); }
const Locale &Locale::getChina() { return getLocale(eCHINA); }
// getPRC and getSimplifiedChinese return the same cached object as getChina, just as
// getTraditionalChinese shares that of getTaiwan.
const Locale &Locale::getPRC() { return getLocale(eCHINA); }
const Locale &Locale::getSimplifiedChinese() { return getLocale(eCHINA); }
const Locale &Locale::getTaiwan() { return getLocale(eTAIWAN); }
const Locale &Locale::getTraditionalChinese() { return getLocale(eTAIWAN); }
const Locale &Locale::getUK() { return getLocale(eUK); }
const Locale &Locale::getUS() { return getLocale(eUS); }
const Locale &Locale::getCanada() { return getLocale(eCANADA); }
const Locale &Locale::getCanadaFrench() { return getLocale(eCANADA_FRENCH); }
const Locale &Locale::getRoot() { return getLocale(eROOT); }

U_NAMESPACE_END

U_NAMESPACE_USE

// ------------------------------------------------------------ flat functions

U_CAPI const char *U_EXPORT2 locale_get_default(void) { return Locale::getDefault().getName(); }

// A null id selects the platform's default. A failure is not reported and leaves the previous
// default in place.
U_CAPI void U_EXPORT2 locale_set_default(const char *id) { locale_set_default_internal(id); }
