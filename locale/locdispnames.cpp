// Display names of locales and of their fields, in the language of a
// display locale, from the locale data: language, script, variant, keyword
// and type names in the tree "lang", country names in "region", currency
// names in "curr"; and the same as members of Locale.

#include "qel/locid.h"
#include "qel/uloc.h"
#include "qel/unistr.h"
#include "qel/ures.h"
#include "qel/ustring.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "locale/ulocimp.h"
#include "locale/uresimp.h"
#include "strings/ustr_imp.h"

namespace {

// Turns locale identifiers into display text. A field is read from the identifier, looked up in a
// resource tree with fallback, and replaced by its own code when no name is found.
// uloc_getDisplayName gathers the single names in growing Text buffers and joins them by a
// separator and a pattern taken from the data. The Locale members lend a UnicodeString's buffer to
// the same flat functions and call again when it was too small. Throughout, the length returned is
// that of the whole name, even when dest holds less of it.
const char kLangTree[] = U_QEL_DATA_NAME "-lang";
const char kRegionTree[] = U_QEL_DATA_NAME "-region";
const char kCurrencyTree[] = U_QEL_DATA_NAME "-curr";

// Room for any field of an identifier, or a keyword value, with its NUL.
constexpr int32_t kFieldCapacity = ULOC_FULLNAME_CAPACITY * 4;

// The shape shared by uloc_getLanguage and its siblings, which lets fieldName serve all four
// fields.
typedef int32_t FieldGetter(const char *, char *, int32_t, UErrorCode *);
// Arguments are the locale, the display locale, dest, its capacity and the status;
// uloc_getDisplayName and displayInto call through this type.
typedef int32_t DisplayFunction(const char *, const char *, UChar *, int32_t, UErrorCode *);

// True tells the caller to return 0 at once. A null dest is accepted with capacity 0, so a caller
// can ask for the length alone.
bool badBuffer(UChar *dest, int32_t destCapacity, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return true;
    }
    if (destCapacity < 0 || (dest == nullptr && destCapacity > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return true;
    }
    return false;
}

// Copies s (length units) into dest by the buffer convention.
int32_t copyOut(const UChar *s, int32_t length, UChar *dest, int32_t destCapacity, UErrorCode *status) {
    // Copies no more than fits, then lets u_terminateUChars judge the length: 6 units into a
    // capacity of 4 copy 4 and return 6 with U_BUFFER_OVERFLOW_ERROR, while 4 into 4 give
    // U_STRING_NOT_TERMINATED_WARNING.
    if (length > 0 && destCapacity > 0) {
        u_memcpy(dest, s, length < destCapacity ? length : destCapacity);
    }
    return u_terminateUChars(dest, destCapacity, length, status);
}

// The code itself as the name: what a missing display string gives.
int32_t copyKey(const char *key, UChar *dest, int32_t destCapacity, UErrorCode *status) {
    int32_t length = (int32_t)uprv_strlen(key);
    if (destCapacity > 0) {
        u_charsToUChars(key, dest, length < destCapacity ? length : destCapacity);
    }
    *status = U_USING_DEFAULT_WARNING;
    // Runs after the default warning is set, so an overflow or a missing NUL replaces that
    // warning, and a name that fits keeps it.
    return u_terminateUChars(dest, destCapacity, length, status);
}

// A language "code" of digits (a numeric region put first, "419") has no
// language name: it reads as missing, so the code itself is shown.
bool isNumber(const char *s) {
    // "419" is a number; "", "4a" and a string of zeros are not, and take the normal lookup.
    bool nonzero = false;
    if (*s == 0) {
        return false;
    }
    for (; *s != 0; ++s) {
        if (*s < '0' || *s > '9') {
            return false;
        }
        nonzero = nonzero || *s != '0';
    }
    return nonzero;
}

// The display string of key in tableKey (/subTableKey) of tree for
// displayLocale, or the key itself with U_USING_DEFAULT_WARNING.
int32_t lookupOrCopyKey(const char *tree, const char *tableKey, const char *subTableKey, const char *key,
                        const char *displayLocale, UChar *dest, int32_t destCapacity, UErrorCode *status) {
    // The lookup reports into its own status, because a missing name is no error to the caller: it
    // becomes the key plus a warning.
    UErrorCode ec = U_ZERO_ERROR;
    int32_t length = 0;
    const UChar *s = nullptr;
    // The digit test applies to languages alone; a numeric region in the "Countries" table is
    // looked up like any other key.
    if (uprv_strcmp(tableKey, "Languages") == 0 && isNumber(key)) {
        ec = U_MISSING_RESOURCE_ERROR;
    } else {
        s = uloc_getTableStringWithFallback(tree, displayLocale, tableKey, subTableKey, key, &length, &ec);
    }
    // Running out of memory is passed on; every other failure falls back to the key.
    if (U_FAILURE(ec)) {
        if (ec == U_MEMORY_ALLOCATION_ERROR) {
            *status = ec;
            return 0;
        }
        return copyKey(key, dest, destCapacity, status);
    }
    // Hands on a warning such as U_USING_FALLBACK_WARNING. On plain success *status is left alone,
    // so a warning the caller already had survives.
    if (ec != U_ZERO_ERROR) {
        *status = ec;
    }
    return copyOut(s, length, dest, destCapacity, status);
}

// One field's display name: the field read by getter, then looked up.
int32_t fieldName(const char *localeID, const char *displayLocale, UChar *dest, int32_t destCapacity,
                  FieldGetter *getter, const char *tree, const char *tableKey, UErrorCode *status) {
    if (badBuffer(dest, destCapacity, status)) {
        return 0;
    }
    // The getter needs a NUL-terminated char field, apart from dest, since its text serves as the
    // lookup key and not as the result.
    char field[kFieldCapacity];
    UErrorCode ec = U_ZERO_ERROR;
    int32_t length = getter(localeID, field, kFieldCapacity, &ec);
    // A field that fills the buffer exactly has no NUL, and the lookup reads it as a C string, so
    // this warning is treated like an error.
    if (U_FAILURE(ec) || ec == U_STRING_NOT_TERMINATED_WARNING) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // An absent field is a success with an empty name: "en" has no country, so its display country
    // has length 0 and no lookup is made.
    if (length == 0) {
        return u_terminateUChars(dest, destCapacity, 0, status);
    }
    return lookupOrCopyKey(tree, tableKey, nullptr, field, displayLocale, dest, destCapacity, status);
}

}  // namespace

U_CAPI int32_t U_EXPORT2 uloc_getDisplayLanguage(const char *localeID, const char *displayLocale, UChar *dest,
                                                 int32_t destCapacity, UErrorCode *status) {
    return fieldName(localeID, displayLocale, dest, destCapacity, uloc_getLanguage, kLangTree, "Languages", status);
}

U_CAPI int32_t U_EXPORT2 uloc_getDisplayScript(const char *localeID, const char *displayLocale, UChar *dest,
                                               int32_t destCapacity, UErrorCode *status) {
    return fieldName(localeID, displayLocale, dest, destCapacity, uloc_getScript, kLangTree, "Scripts", status);
}

U_CAPI int32_t U_EXPORT2 uloc_getDisplayCountry(const char *localeID, const char *displayLocale, UChar *dest,
                                                int32_t destCapacity, UErrorCode *status) {
    return fieldName(localeID, displayLocale, dest, destCapacity, uloc_getCountry, kRegionTree, "Countries",
                     status);
}

U_CAPI int32_t U_EXPORT2 uloc_getDisplayVariant(const char *localeID, const char *displayLocale, UChar *dest,
                                                int32_t destCapacity, UErrorCode *status) {
    return fieldName(localeID, displayLocale, dest, destCapacity, uloc_getVariant, kLangTree, "Variants", status);
}

// Takes the keyword itself, not a locale identifier, so there is no field to extract. A null or
// empty keyword gives an empty name here, whereas uloc_getDisplayKeywordValue rejects it.
U_CAPI int32_t U_EXPORT2 uloc_getDisplayKeyword(const char *keyword, const char *displayLocale, UChar *dest,
                                                int32_t destCapacity, UErrorCode *status) {
    if (badBuffer(dest, destCapacity, status)) {
        return 0;
    }
    if (keyword == nullptr || *keyword == 0) {
        return u_terminateUChars(dest, destCapacity, 0, status);
    }
    // The limit counts the NUL, so the longest keyword accepted has ULOC_KEYWORD_BUFFER_LEN - 1
    // characters.
    if (uprv_strlen(keyword) >= ULOC_KEYWORD_BUFFER_LEN) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    return lookupOrCopyKey(kLangTree, "Keys", nullptr, keyword, displayLocale, dest, destCapacity, status);
}

// Reads the value of one keyword and finds its name by one of two routes: currencies from their
// own tree, other values from "Types".
U_CAPI int32_t U_EXPORT2 uloc_getDisplayKeywordValue(const char *localeID, const char *keyword,
                                                     const char *displayLocale, UChar *dest, int32_t destCapacity,
                                                     UErrorCode *status) {
    if (badBuffer(dest, destCapacity, status)) {
        return 0;
    }
    if (keyword == nullptr || *keyword == 0 || uprv_strlen(keyword) >= ULOC_KEYWORD_BUFFER_LEN) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    char value[kFieldCapacity];
    UErrorCode ec = U_ZERO_ERROR;
    int32_t length = uloc_getKeywordValue(localeID, keyword, value, kFieldCapacity, &ec);
    if (U_FAILURE(ec) || ec == U_STRING_NOT_TERMINATED_WARNING) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // The locale does not carry this keyword, or carries it without a value; the name is empty and
    // no error is set.
    if (length == 0) {
        return u_terminateUChars(dest, destCapacity, 0, status);
    }
    // Type names are nested under their keyword: collation=phonebook is looked up as "Types",
    // "collation", "phonebook". The comparison ignores case, so "Currency" also takes the currency
    // route.
    if (uprv_stricmp(keyword, "currency") != 0) {
        return lookupOrCopyKey(kLangTree, "Types", keyword, value, displayLocale, dest, destCapacity, status);
    }
    // A currency's entry in "Currencies" is an array: its symbol, then its
    // display name. ISO 4217 codes are upper case; identifiers often carry
    // them in lower case (currency=eur).
    char code[kFieldCapacity];
    // The upper-case form goes into a copy because value is still needed as written: with no entry
    // for currency=eur the result is "eur", not "EUR". Both arrays have the same size, so the copy
    // fits.
    uprv_strcpy(code, value);
    T_CString_toUpperCase(code);
    UResourceBundle bundle, currencies, entry;
    // The three bundles are initialized before anything can fail, so that the closing calls at the
    // end are valid on each path.
    ures_initStackObject(&bundle);
    ures_initStackObject(&currencies);
    ures_initStackObject(&entry);
    // The resource calls do nothing once ec holds a failure, so the chain runs to its end and ec
    // is examined once, after the last step.
    ures_openFillIn(&bundle, kCurrencyTree, displayLocale, &ec);
    ures_getByKeyWithFallback(&bundle, "Currencies", &currencies, &ec);
    ures_getByKeyWithFallback(&currencies, code, &entry, &ec);
    int32_t nameLength = 0;
    const UChar *name = ures_getStringByIndex(&entry, 1, &nameLength, &ec);
    int32_t result;
    // Only a missing entry falls back to the code. Other failures are reported, which is stricter
    // than lookupOrCopyKey.
    if (ec == U_MISSING_RESOURCE_ERROR) {
        result = copyKey(value, dest, destCapacity, status);
    } else if (U_FAILURE(ec)) {
        *status = ec;
        result = 0;
    } else {
        if (ec != U_ZERO_ERROR) {
            *status = ec;
        }
        result = copyOut(name, nameLength, dest, destCapacity, status);
    }
    // Closed after copyOut, because name points into resource data that the bundles keep open.
    ures_close(&entry);
    ures_close(&currencies);
    ures_close(&bundle);
    return result;
}

// ------------------------------------------------------------ whole names

namespace {

// A growing UTF-16 text in caller storage first, then on the heap.
class Text {
public:
    // Invariant: buffer is either stackBuffer or a heap block owned by this object, and length
    // stays below capacity. Once failed is set, appends that need room do nothing, so the text may
    // be incomplete.
    Text() : buffer(stackBuffer), capacity(kStack), length(0), failed(false) {}
    ~Text() {
        if (buffer != stackBuffer) {
            uprv_free(buffer);
        }
    }
    // A member-wise copy would point into the other object's stackBuffer, or free the same heap
    // block twice.
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;

    void append(const UChar *s, int32_t n) {
        if (n <= 0 || !reserve(length + n)) {
            return;
        }
        u_memcpy(buffer + length, s, n);
        length += n;
    }
    void append(const Text &t) { append(t.buffer, t.length); }
    void appendInvariant(const char *s) {
        int32_t n = (int32_t)uprv_strlen(s);
        if (n > 0 && reserve(length + n)) {
            u_charsToUChars(s, buffer + length, n);
            length += n;
        }
    }

    // Writes one display name through fn (the display functions'
    // signature), measuring first when it does not fit.
    template <typename Fn>
    void appendName(Fn fn, UErrorCode *status) {
        // With length 100 and capacity 128, a name of 40 units first meets 28 free units and
        // reports 40; reserve(141) grows the capacity to 298, and the second call writes the name,
        // giving length 140.
        UErrorCode ec = U_ZERO_ERROR;
        int32_t n = fn(buffer + length, capacity - length, &ec);
        // An exact fit is repeated too: it would use up the spare unit, and its warning has hidden
        // any default or fallback warning, which the second call brings back.
        if (ec == U_BUFFER_OVERFLOW_ERROR || ec == U_STRING_NOT_TERMINATED_WARNING) {
            if (!reserve(length + n + 1)) {
                return;
            }
            ec = U_ZERO_ERROR;
            n = fn(buffer + length, capacity - length, &ec);
        }
        // length is not advanced, so whatever fn left in the buffer does not become part of the
        // text.
        if (U_FAILURE(ec)) {
            *status = ec;
            return;
        }
        // The default warning outranks the fallback warning: the latter is recorded only while
        // *status is still U_ZERO_ERROR.
        if (ec == U_USING_DEFAULT_WARNING || (ec == U_USING_FALLBACK_WARNING && *status == U_ZERO_ERROR)) {
            *status = ec;
        }
        length += n;
    }

    // Success means capacity is greater than needed, not merely equal: asking for 128 in the
    // initial storage already grows it, to 272.
    bool reserve(int32_t needed) {
        if (failed) {
            return false;
        }
        if (needed < capacity) {
            return true;
        }
        int32_t newCapacity = needed * 2 + 16;
        UChar *grown = (UChar *)uprv_malloc(sizeof(UChar) * (size_t)newCapacity);
        if (grown == nullptr) {
            failed = true;
            return false;
        }
        // The old text is copied before its block is freed. When allocation fails instead, the old
        // buffer and length stay as they were.
        u_memcpy(grown, buffer, length);
        if (buffer != stackBuffer) {
            uprv_free(buffer);
        }
        buffer = grown;
        capacity = newCapacity;
        return true;
    }

    static constexpr int32_t kStack = 128;
    UChar stackBuffer[kStack];
    UChar *buffer;
    int32_t capacity;
    int32_t length;
    bool failed;
};

// The position of "{n}" in s, or -1.
int32_t findPlaceholder(const UChar *s, int32_t length, UChar digit) {
    // The bound keeps s[i + 2] inside the text. In "{0} ({1})" the placeholders are found at 0 and
    // 5.
    for (int32_t i = 0; i + 2 < length; ++i) {
        if (s[i] == u'{' && s[i + 1] == digit && s[i + 2] == u'}') {
            return i;
        }
    }
    return -1;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 uloc_getDisplayName(const char *localeID, const char *displayLocale, UChar *dest,
                                             int32_t destCapacity, UErrorCode *status) {
    if (badBuffer(dest, destCapacity, status)) {
        return 0;
    }
    static const UChar kDefaultSeparator[] = u", ";
    static const UChar kDefaultPattern[] = u"{0} ({1})";
    const UChar *separator = kDefaultSeparator, *pattern = kDefaultPattern;
    // The lengths leave out the NUL and must be changed along with the two default texts.
    int32_t separatorLength = 2, patternLength = 9;
    {
        // Pattern lookups use a private status: without usable data the defaults stand and the
        // call goes on.
        UErrorCode ec = U_ZERO_ERROR;
        int32_t n = 0;
        const UChar *s =
            uloc_getTableStringWithFallback(kLangTree, displayLocale, "localeDisplayPattern", nullptr, "separator",
                                            &n, &ec);
        if (U_SUCCESS(ec) && n > 0) {
            // CLDR writes the separator as a pattern, "{0}, {1}": what stands
            // between the two places joins the parts.
            int32_t p0 = findPlaceholder(s, n, u'0'), p1 = findPlaceholder(s, n, u'1');
            // For "{0}, {1}" p0 is 0 and p1 is 5, so the separator starts at 3 and has 2 units.
            // Text without placeholders is taken whole; one placeholder alone, or the two
            // reversed, keeps the default.
            if (p0 >= 0 && p1 > p0 + 2) {
                separator = s + p0 + 3;
                separatorLength = p1 - (p0 + 3);
            } else if (p0 < 0 && p1 < 0) {
                separator = s;
                separatorLength = n;
            }
        }
        // Cleared because a failure left by the separator lookup would make the next lookup do
        // nothing.
        ec = U_ZERO_ERROR;
        s = uloc_getTableStringWithFallback(kLangTree, displayLocale, "localeDisplayPattern", nullptr, "pattern", &n,
                                            &ec);
        // Both placeholders are required, since a pattern lacking one would drop the language or
        // all the other parts.
        if (U_SUCCESS(ec) && findPlaceholder(s, n, u'0') >= 0 && findPlaceholder(s, n, u'1') >= 0) {
            pattern = s;
            patternLength = n;
        }
    }

    UErrorCode ec = U_ZERO_ERROR;
    // The language is kept apart because it takes the place of {0}; script, country, variant and
    // keywords gather in inner for {1}.
    Text language, inner;
    language.appendName([&](UChar *d, int32_t c, UErrorCode *e) {
        return uloc_getDisplayLanguage(localeID, displayLocale, d, c, e);
    }, &ec);
    DisplayFunction *const parts[] = {uloc_getDisplayScript, uloc_getDisplayCountry, uloc_getDisplayVariant};
    for (DisplayFunction *fn : parts) {
        // Each part is written to its own Text first, so that a separator is added only for a part
        // that exists: "en_US" has no script, and inner starts directly with the country.
        Text part;
        part.appendName([&](UChar *d, int32_t c, UErrorCode *e) { return fn(localeID, displayLocale, d, c, e); },
                        &ec);
        if (part.length > 0) {
            if (inner.length > 0) {
                inner.append(separator, separatorLength);
            }
            inner.append(part);
        }
    }
    if (U_SUCCESS(ec)) {
        UErrorCode kc = U_ZERO_ERROR;
        UEnumeration *keywords = uloc_openKeywords(localeID, &kc);
        const char *keyword;
        // A null enumeration means there are no keywords. kc is separate from ec so that iteration
        // errors do not mix with the warnings collected so far.
        while (U_SUCCESS(kc) && keywords != nullptr && (keyword = uenum_next(keywords, nullptr, &kc)) != nullptr) {
            if (inner.length > 0) {
                inner.append(separator, separatorLength);
            }
            inner.appendName([&](UChar *d, int32_t c, UErrorCode *e) {
                return uloc_getDisplayKeyword(keyword, displayLocale, d, c, e);
            }, &ec);
            // The value is built separately so that "=" appears only before a value that is not
            // empty.
            Text value;
            value.appendName([&](UChar *d, int32_t c, UErrorCode *e) {
                return uloc_getDisplayKeywordValue(localeID, keyword, displayLocale, d, c, e);
            }, &ec);
            if (value.length > 0) {
                inner.appendInvariant("=");
                inner.append(value);
            }
        }
        // Closed before kc is examined, so the enumeration is released on failure as well.
        uenum_close(keywords);
        if (U_FAILURE(kc)) {
            ec = U_ILLEGAL_ARGUMENT_ERROR;
        }
    }
    if (U_FAILURE(ec)) {
        *status = ec;
        return 0;
    }

    Text result;
    if (language.length > 0 && inner.length > 0) {
        // With the default pattern, "German" and "Austria" give "German (Austria)". A placeholder
        // advances i by its 3 units and other units are copied singly, so i lands exactly on p0
        // and p1, whichever comes first.
        int32_t p0 = findPlaceholder(pattern, patternLength, u'0');
        int32_t p1 = findPlaceholder(pattern, patternLength, u'1');
        for (int32_t i = 0; i < patternLength;) {
            if (i == p0) {
                result.append(language);
                i += 3;
            } else if (i == p1) {
                result.append(inner);
                i += 3;
            } else {
                result.append(pattern + i, 1);
                ++i;
            }
        }
    } else {
        // A lone language, or the other parts without a language, stand
        // without the pattern's parentheses.
        result.append(language.length > 0 ? language : inner);
    }
    // Failed appends just leave text out, so memory failure is checked here, before an incomplete
    // name could be copied out.
    if (language.failed || inner.failed || result.failed) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return 0;
    }
    // Set before copyOut, whose overflow or termination status must be able to replace the
    // warning.
    if (ec != U_ZERO_ERROR) {
        *status = ec;
    }
    return copyOut(result.buffer, result.length, dest, destCapacity, status);
}

// ------------------------------------------------------------ Locale members

U_NAMESPACE_BEGIN

namespace {

// Runs a display function directly in result's own buffer. Any failure leaves result empty rather
// than holding old or partial text.
UnicodeString &displayInto(DisplayFunction *fn, const Locale &locale, const Locale &displayLocale,
                           UnicodeString &result) {
    // getBuffer refuses a bogus string; truncate(0) turns it into a valid empty one.
    if (result.isBogus()) {
        result.truncate(0);
    }
    UChar *buffer = result.getBuffer(ULOC_FULLNAME_CAPACITY);
    if (buffer == nullptr) {
        result.truncate(0);
        return result;
    }
    UErrorCode ec = U_ZERO_ERROR;
    int32_t length = fn(locale.getName(), displayLocale.getName(), buffer, ULOC_FULLNAME_CAPACITY, &ec);
    // The buffer must be released before getBuffer can be called again, and the string cannot be
    // used while it is open.
    result.releaseBuffer(U_SUCCESS(ec) ? length : 0);
    if (ec == U_BUFFER_OVERFLOW_ERROR) {
        // length is now the exact size without a NUL. The second call then ends with
        // U_STRING_NOT_TERMINATED_WARNING, which counts as success, and releaseBuffer is given the
        // length explicitly.
        buffer = result.getBuffer(length);
        if (buffer == nullptr) {
            result.truncate(0);
            return result;
        }
        ec = U_ZERO_ERROR;
        length = fn(locale.getName(), displayLocale.getName(), buffer, length, &ec);
        result.releaseBuffer(U_SUCCESS(ec) ? length : 0);
    }
    return result;
}

}  // namespace

// Of each pair of members, the one without displayLocale shows the name in the language of the
// current default locale.
UnicodeString &Locale::getDisplayLanguage(UnicodeString &result) const {
    return displayInto(uloc_getDisplayLanguage, *this, getDefault(), result);
}
UnicodeString &Locale::getDisplayLanguage(const Locale &displayLocale, UnicodeString &result) const {
    return displayInto(uloc_getDisplayLanguage, *this, displayLocale, result);
}
UnicodeString &Locale::getDisplayScript(UnicodeString &result) const {
    return displayInto(uloc_getDisplayScript, *this, getDefault(), result);
}
UnicodeString &Locale::getDisplayScript(const Locale &displayLocale, UnicodeString &result) const {
    return displayInto(uloc_getDisplayScript, *this, displayLocale, result);
}
UnicodeString &Locale::getDisplayCountry(UnicodeString &result) const {
    return displayInto(uloc_getDisplayCountry, *this, getDefault(), result);
}
UnicodeString &Locale::getDisplayCountry(const Locale &displayLocale, UnicodeString &result) const {
    return displayInto(uloc_getDisplayCountry, *this, displayLocale, result);
}
UnicodeString &Locale::getDisplayVariant(UnicodeString &result) const {
    return displayInto(uloc_getDisplayVariant, *this, getDefault(), result);
}
UnicodeString &Locale::getDisplayVariant(const Locale &displayLocale, UnicodeString &result) const {
    return displayInto(uloc_getDisplayVariant, *this, displayLocale, result);
}
UnicodeString &Locale::getDisplayName(UnicodeString &result) const {
    return displayInto(uloc_getDisplayName, *this, getDefault(), result);
}
UnicodeString &Locale::getDisplayName(const Locale &displayLocale, UnicodeString &result) const {
    return displayInto(uloc_getDisplayName, *this, displayLocale, result);
}

U_NAMESPACE_END
