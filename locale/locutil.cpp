// LocaleUtility: locale names as UnicodeString for the service registry.

#include "locale/locutil.h"

#include "foundation/uinvchar.h"

// Locale names are handled here as UTF-16 text and turned into Locale objects and back.
// Canonicalizing changes only ASCII letter case, in place, while the conversion to a Locale goes
// through a bounded char buffer. Failure is reported by a bogus result, not by a status code. No
// state is kept between calls.
U_NAMESPACE_BEGIN

UnicodeString &LocaleUtility::canonicalLocaleString(const UnicodeString *id, UnicodeString &result) {
    if (id == nullptr) {
        result.setToBogus();
        return result;
    }
    result = *id;
    int32_t end = result.indexOf((UChar)0x40 /*@*/);
    int32_t n = result.indexOf((UChar)0x2e /*.*/);
    if (n >= 0 && n < end) {
        end = n;
    }
    if (end < 0) {
        end = result.length();
    }
    n = result.indexOf((UChar)0x5f /*_*/);
    // The language ends at the first '_' but never reaches into the
    // keywords: their case is the caller's.
    if (n < 0 || n > end) {
        // With no '_' before end, the whole base part is the language: in EN@x=A_B, n drops from 6
        // to 2.
        n = end;
    }
    int32_t i = 0;
    for (; i < n; ++i) {
        UChar c = result.charAt(i);
        if (c >= 0x41 && c <= 0x5a) {
            result.setCharAt(i, (UChar)(c + 0x20));
        }
    }
    // i carries on from the language, so ZH_hant_tw@collation=Stroke gives
    // zh_HANT_TW@collation=Stroke.
    for (; i < end; ++i) {
        UChar c = result.charAt(i);
        if (c >= 0x61 && c <= 0x7a) {
            result.setCharAt(i, (UChar)(c - 0x20));
        }
    }
    return result;
}

Locale &LocaleUtility::initLocaleFromName(const UnicodeString &id, Locale &result) {
    enum { BUFLEN = 128 };
    // At most 127 units pass, which leaves room for the terminating NUL.
    if (id.isBogus() || id.length() >= BUFLEN) {
        result.setToBogus();
        return result;
    }
    char buffer[BUFLEN];
    int32_t length = id.length();
    for (int32_t i = 0; i < length; ++i) {
        UChar c = id.charAt(i);
        // '@' is not among the invariant characters but starts the keywords.
        if (c != 0x40 && !uprv_isInvariantUString(&c, 1)) {
            result.setToBogus();
            return result;
        }
        // The check above leaves only ASCII values, so narrowing loses nothing.
        buffer[i] = (char)c;
    }
    buffer[length] = 0;
    result = Locale::createFromName(buffer);
    return result;
}

UnicodeString &LocaleUtility::initNameFromLocale(const Locale &locale, UnicodeString &result) {
    if (locale.isBogus()) {
        result.setToBogus();
    } else {
        result.append(UnicodeString(locale.getName(), -1, US_INV));
    }
    return result;
}

UBool LocaleUtility::isFallbackOf(const UnicodeString &root, const UnicodeString &child) {
    // Equal lengths are accepted first, so charAt reads only inside a longer child.
    return child.startsWith(root) && (child.length() == root.length() || child.charAt(root.length()) == 0x5f /*_*/);
}

U_NAMESPACE_END
