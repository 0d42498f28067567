// Locale queries answered from the locale data: the shared lookup of a
// display string with its explicit fallbacks, the orientation of a writing
// system, and the choice of an available locale for a list of preferences
// or an HTTP Accept-Language header.

#include "qel/uloc.h"
#include "qel/ures.h"
#include "qel/ustring.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/uarrsort.h"
#include "foundation/uinvchar.h"
#include "locale/uloc_tables.h"
#include "locale/ulocimp.h"
#include "locale/uresimp.h"
#include "strings/ustr_imp.h"

namespace {

// The current code for a withdrawn country or language code, or null.
const char *replacementCode(const char *tableKey, const char *itemKey) {
    // The two tables run in parallel: a row found in the deprecated table is the row of its
    // successor in the replacement table, so both must keep the same order and length. Table keys
    // other than these two have no withdrawn codes and give null.
    ULocTable deprecated, replacement;
    if (uprv_strcmp(tableKey, "Countries") == 0) {
        deprecated = ULOC_TABLE_DEPRECATED_COUNTRIES;
        replacement = ULOC_TABLE_REPLACEMENT_COUNTRIES;
    } else if (uprv_strcmp(tableKey, "Languages") == 0) {
        deprecated = ULOC_TABLE_DEPRECATED_LANGUAGES;
        replacement = ULOC_TABLE_REPLACEMENT_LANGUAGES;
    } else {
        return nullptr;
    }
    int16_t row = ulocimp_findIndex(ulocimp_table(deprecated), itemKey);
    return row >= 0 ? ulocimp_table(replacement)[row] : nullptr;
}

}  // namespace

// Looks for tableKey, then the optional subTableKey, then itemKey in the bundle the walk stands
// on. A miss tries the replacement of a withdrawn code in the same table, and only then moves to
// the locale named by an explicit fallback. Returns null with a failure code and length 0 when the
// walk ends without a hit.
U_CAPI const UChar *U_EXPORT2 uloc_getTableStringWithFallback(const char *path, const char *locale,
                                                              const char *tableKey, const char *subTableKey,
                                                              const char *itemKey, int32_t *pLength,
                                                              UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (tableKey == nullptr || itemKey == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // Callers may pass no length; a local stands in, so that the code below can write through
    // pLength unconditionally.
    int32_t localLength;
    if (pLength == nullptr) {
        pLength = &localLength;
    }
    *pLength = 0;
    UErrorCode openStatus = U_ZERO_ERROR;
    UResFallbackWalk walk;
    ures_openFallbackWalk(&walk, path, locale, &openStatus);
    if (U_FAILURE(openStatus)) {
        // The walk is closed on this path too, even though opening it failed.
        ures_closeFallbackWalk(&walk);
        *pErrorCode = openStatus;
        return nullptr;
    }
    // Warnings only get stronger: the default-locale warning replaces whatever the caller's status
    // held, while a fallback warning does not overwrite a default-locale warning left by an
    // earlier call.
    if (openStatus == U_USING_DEFAULT_WARNING ||
        (openStatus == U_USING_FALLBACK_WARNING && *pErrorCode != U_USING_DEFAULT_WARNING)) {
        *pErrorCode = openStatus;
    }

    UResourceBundle table, subTable;
    ures_initStackObject(&table);
    ures_initStackObject(&subTable);
    const UChar *item = nullptr;
    // Holds the error of the latest round and reaches the caller only if no round finds the item.
    UErrorCode failure = U_ZERO_ERROR;
    for (;;) {
        // Each round starts with a fresh status, since a failure left over from the previous
        // locale would make the lookups in the next one fail at once.
        UErrorCode ec = U_ZERO_ERROR;
        ures_getByKeyWithFallback(walk.bundle, tableKey, &table, &ec);
        const UResourceBundle *where = &table;
        if (subTableKey != nullptr && U_SUCCESS(ec)) {
            ures_getByKeyWithFallback(&table, subTableKey, &subTable, &ec);
            where = &subTable;
        }
        bool haveTable = U_SUCCESS(ec);
        if (haveTable) {
            item = ures_getStringByKeyWithFallback(where, itemKey, pLength, &ec);
            if (U_SUCCESS(ec)) {
                break;
            }
            // The replacement is tried before any other locale, so this locale's own name for the
            // current code wins over a fallback locale's name for the withdrawn one. Its status is
            // kept apart in rc, and a second miss still reports the error of the code that was
            // asked for.
            const char *replacement = replacementCode(tableKey, itemKey);
            if (replacement != nullptr) {
                UErrorCode rc = U_ZERO_ERROR;
                item = ures_getStringByKeyWithFallback(where, replacement, pLength, &rc);
                if (U_SUCCESS(rc)) {
                    break;
                }
            }
        }
        // Both kinds of miss arrive here with ec failed: no table, or a table without the item.
        // The pointer is cleared because the test after the loop takes a non-null item as success.
        failure = ec;
        item = nullptr;
        // An explicit fallback names the locale whose data stands in for
        // this one's (CLDR's parentLocales that are not truncations); the
        // walk stops a chain that comes back to a locale it has visited or
        // runs too long.
        UErrorCode fc = U_ZERO_ERROR;
        // The fallback is looked up in the table if it was found, otherwise in the bundle itself.
        // It is the outer table that is passed, even when a sub-table was searched. An error while
        // following it replaces the plain miss as the reported failure.
        if (!ures_followExplicitFallback(&walk, path, haveTable ? &table : walk.bundle, &fc)) {
            if (U_FAILURE(fc)) {
                failure = fc;
            }
            break;
        }
    }
    // All exits from the loop come through here, so the stack bundles, refilled in each round, are
    // closed exactly once.
    ures_close(&subTable);
    ures_close(&table);
    ures_closeFallbackWalk(&walk);
    if (item == nullptr) {
        *pLength = 0;
        *pErrorCode = U_FAILURE(failure) ? failure : U_MISSING_RESOURCE_ERROR;
    }
    return item;
}

// ------------------------------------------------------------ orientation

namespace {

// Canonicalizes the identifier, reads the entry named by which from the "layout" table and maps
// its first letter to a constant. A successful result may come with a fallback or default-locale
// warning in status, passed on from the table lookup.
ULayoutType orientation(const char *localeID, const char *which, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ULOC_LAYOUT_UNKNOWN;
    }
    char canonical[ULOC_FULLNAME_CAPACITY];
    uloc_canonicalize(localeID, canonical, ULOC_FULLNAME_CAPACITY, status);
    // An identifier that exactly fills the buffer is only a warning to uloc_canonicalize but
    // leaves no NUL, and the lookup below needs a terminated string. It is therefore turned into
    // an argument error.
    if (U_FAILURE(*status) || *status == U_STRING_NOT_TERMINATED_WARNING) {
        if (U_SUCCESS(*status)) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
        }
        return ULOC_LAYOUT_UNKNOWN;
    }
    int32_t length = 0;
    const UChar *value = uloc_getTableStringWithFallback(nullptr, canonical, "layout", nullptr, which, &length, status);
    if (U_FAILURE(*status) || length == 0) {
        return ULOC_LAYOUT_UNKNOWN;
    }
    // CLDR writes the values out: left-to-right, right-to-left,
    // top-to-bottom, bottom-to-top.
    switch (value[0]) {
    // The first letter suffices because the four values start with different letters.
    case u'l': return ULOC_LAYOUT_LTR;
    case u'r': return ULOC_LAYOUT_RTL;
    case u't': return ULOC_LAYOUT_TTB;
    case u'b': return ULOC_LAYOUT_BTT;
    default:
        *status = U_INTERNAL_PROGRAM_ERROR;
        return ULOC_LAYOUT_UNKNOWN;
    }
}

}  // namespace

U_CAPI ULayoutType U_EXPORT2 uloc_getCharacterOrientation(const char *localeID, UErrorCode *status) {
    return orientation(localeID, "characters", status);
}

U_CAPI ULayoutType U_EXPORT2 uloc_getLineOrientation(const char *localeID, UErrorCode *status) {
    return orientation(localeID, "lines", status);
}

// ------------------------------------------------------------ acceptance

namespace {

// Room for a parent identifier and its NUL.
constexpr int32_t kParentCapacity = ULOC_FULLNAME_CAPACITY + 1;

// Copies a found name into the caller's buffer by the identifier
// convention and reports how it was found.
int32_t copyFound(const char *name, char *result, int32_t capacity, UAcceptResult *outResult, UAcceptResult how,
                  UErrorCode *status) {
    // At most capacity characters are copied; u_terminateChars adds the NUL if there is room and
    // sets the status. For "en_US" a capacity of 6 gives a terminated string, 5 gives all
    // characters with a not-terminated warning, and 3 gives "en_" with an overflow error. The
    // return value is 5 in each case.
    int32_t length = (int32_t)uprv_strlen(name);
    if (result != nullptr && capacity > 0) {
        uprv_memcpy(result, name, (size_t)(length < capacity ? length : capacity));
    }
    if (outResult != nullptr) {
        *outResult = how;
    }
    return u_terminateChars(result, capacity, length, status);
}

// The parent of id into parent (kParentCapacity bytes); false when it has
// none (a single segment) or it cannot be computed.
bool parentOf(const char *id, char *parent) {
    UErrorCode ec = U_ZERO_ERROR;
    int32_t length = uloc_getParent(id, parent, kParentCapacity, &ec);
    // An unterminated parent is refused as well, because callers run string functions over the
    // buffer. Every failure leaves an empty string, which they read as the end of the chain.
    if (U_FAILURE(ec) || ec == U_STRING_NOT_TERMINATED_WARNING || length <= 0) {
        parent[0] = 0;
        return false;
    }
    return true;
}

// Walks the whole enumeration from its start for an exact match of name.
// Returns the available name or null; tracks the longest name seen when
// longest is not null.
const char *findAvailable(UEnumeration *available, const char *name, int32_t *longest, UErrorCode *status) {
    // Starting over each time makes a search independent of where the previous one stopped. The
    // returned name belongs to the enumeration, so it must be copied before the enumeration is
    // advanced or reset.
    uenum_reset(available, status);
    const char *candidate;
    int32_t length;
    while ((candidate = uenum_next(available, &length, status)) != nullptr) {
        // The maximum is complete only when the walk runs to its end without a match. That is
        // enough for uloc_acceptLanguage, which returns at once on a match and uses the value only
        // after every search has missed.
        if (longest != nullptr && length > *longest) {
            *longest = length;
        }
        if (uprv_strcmp(candidate, name) == 0) {
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace

// Tries the preferences as given, then their parents from longest to shortest. Returns the full
// length of the name found, even if it did not fit, or -1 for no match or an error. A plain miss
// leaves status successful and outResult at ULOC_ACCEPT_FAILED.
U_CAPI int32_t U_EXPORT2 uloc_acceptLanguage(char *result, int32_t resultAvailable, UAcceptResult *outResult,
                                             const char **acceptList, int32_t acceptListCount,
                                             UEnumeration *availableLocales, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if ((acceptList == nullptr && acceptListCount > 0) || acceptListCount < 0 || availableLocales == nullptr ||
        resultAvailable < 0 || (result == nullptr && resultAvailable > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    if (outResult != nullptr) {
        *outResult = ULOC_ACCEPT_FAILED;
    }
    // Exact matches, earlier preferences first.
    int32_t longestAvailable = 0;
    for (int32_t i = 0; i < acceptListCount; ++i) {
        if (acceptList[i] == nullptr) {
            continue;
        }
        const char *found = findAvailable(availableLocales, acceptList[i], &longestAvailable, status);
        if (U_FAILURE(*status)) {
            return -1;
        }
        if (found != nullptr) {
            // Copying comes before the reset, which may invalidate found. The reset has its own
            // status, so an overflow reported by the copy neither blocks it nor is overwritten by
            // it.
            int32_t length = copyFound(found, result, resultAvailable, outResult, ULOC_ACCEPT_VALID, status);
            UErrorCode resetStatus = U_ZERO_ERROR;
            uenum_reset(availableLocales, &resetStatus);
            return length;
        }
    }
    if (acceptListCount == 0) {
        return -1;
    }
    // One block holds a fixed-size slot per preference, slot i starting at i * kParentCapacity. An
    // empty string marks a slot whose chain is used up or never existed.
    char *parents = (char *)uprv_malloc((size_t)acceptListCount * kParentCapacity);
    if (parents == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return -1;
    }
    int32_t longestParent = 0;
    for (int32_t i = 0; i < acceptListCount; ++i) {
        char *parent = parents + (size_t)i * kParentCapacity;
        if (acceptList[i] == nullptr || !parentOf(acceptList[i], parent)) {
            parent[0] = 0;
        }
        int32_t length = (int32_t)uprv_strlen(parent);
        if (length > longestParent) {
            longestParent = length;
        }
    }
    // Parents, longest first: every chain is walked down to its first
    // segment, whatever the longest available name is (a parent longer
    // than every available name cannot match, but its own parent can).
    int32_t resultLength = -1;
    // A longer parent beats an earlier preference. With the list "en_US", "sr_Latn_RS" and the
    // available names "en" and "sr_Latn", the slots hold "en" and "sr_Latn"; length 7 is tried
    // first, so "sr_Latn" is returned. Among parents of equal length the list order decides.
    for (int32_t length = longestParent; length > 0 && resultLength < 0 && U_SUCCESS(*status); --length) {
        for (int32_t i = 0; i < acceptListCount; ++i) {
            char *parent = parents + (size_t)i * kParentCapacity;
            if (parent[0] == 0 || (int32_t)uprv_strlen(parent) != length) {
                continue;
            }
            // A parent longer than every available name skips the search but is still shortened
            // below. If "sr" is the longest available name, "sr_Latn" is not searched for and its
            // slot becomes "sr", which is tried when length reaches 2.
            const char *found = length <= longestAvailable
                                    ? findAvailable(availableLocales, parent, nullptr, status)
                                    : nullptr;
            if (U_FAILURE(*status)) {
                break;
            }
            if (found != nullptr) {
                resultLength = copyFound(found, result, resultAvailable, outResult, ULOC_ACCEPT_FALLBACK, status);
                break;
            }
            // The next parent is built in a separate buffer, since the slot is still being read as
            // input. It is shorter than the current one, so a later round of the outer loop picks
            // it up.
            char grandparent[kParentCapacity];
            if (parentOf(parent, grandparent)) {
                uprv_strcpy(parent, grandparent);
            } else {
                parent[0] = 0;
            }
        }
    }
    uprv_free(parents);
    UErrorCode resetStatus = U_ZERO_ERROR;
    uenum_reset(availableLocales, &resetStatus);
    // A found name that did not fit still reports its length.
    return resultLength >= 0 || U_SUCCESS(*status) ? resultLength : -1;
}

namespace {

// The tag is a heap string owned by the item and released by freeItems.
struct AcceptItem {
    double quality;
    char *tag;
};

// Higher quality first; equal qualities in case-insensitive order of the
// tags (the sort is stable, so equal tags keep the header's order).
int32_t compareItems(const void *, const void *left, const void *right) {
    const AcceptItem *a = (const AcceptItem *)left, *b = (const AcceptItem *)right;
    // Comparing the doubles exactly works because equal values parse identically: the extra zeros
    // of "0.500" add nothing to "0.5".
    if (a->quality != b->quality) {
        return a->quality > b->quality ? -1 : 1;
    }
    return uprv_stricmp(a->tag, b->tag);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A quality value "0", "0.5", "1.000" read with '.' as the decimal point
// (not the C library's locale-dependent strtod); anything else, or no
// digits at all, reads as 0. At most three decimals count (RFC 7231 5.3.1).
double parseQuality(const char *p, const char *end) {
    double value = 0;
    bool digits = false;
    while (p < end && *p >= '0' && *p <= '9') {
        // Digits stop counting once the value reaches 10, so a long run cannot grow it without
        // bound: "12345" reads as 12. The remaining digits are still consumed, so that a decimal
        // point after them is found.
        if (value < 10) {
            value = value * 10 + (*p - '0');
        }
        digits = true;
        ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        double scale = 0.1;
        for (int32_t n = 0; p < end && *p >= '0' && *p <= '9'; ++p, ++n) {
            // Further decimals are skipped without effect: "0.8765" adds 0.8, 0.07 and 0.006 and
            // ignores the 5.
            if (n < 3) {
                value += scale * (*p - '0');
                scale /= 10;
            }
            digits = true;
        }
    }
    return digits ? value : 0;
}

// Frees the tags of the first count items and then the array. A tag not yet stored in the array is
// not covered, so the error paths below free it themselves.
void freeItems(AcceptItem *items, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uprv_free(items[i].tag);
    }
    uprv_free(items);
}

}  // namespace

// Splits the header at commas into tags with qualities, canonicalizes the tags, sorts them and
// passes the list to uloc_acceptLanguage. For "fr;q=0.5, de" the items are fr at 0.5 and de at
// 1.0, so de is tried first.
U_CAPI int32_t U_EXPORT2 uloc_acceptLanguageFromHTTP(char *result, int32_t resultAvailable,
                                                     UAcceptResult *outResult, const char *httpAcceptLanguage,
                                                     UEnumeration *availableLocales, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (httpAcceptLanguage == nullptr || availableLocales == nullptr || resultAvailable < 0 ||
        (result == nullptr && resultAvailable > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    int32_t capacity = 30, count = 0;
    AcceptItem *items = (AcceptItem *)uprv_malloc(sizeof(AcceptItem) * (size_t)capacity);
    if (items == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return -1;
    }
    for (const char *s = httpAcceptLanguage; *s != 0;) {
        const char *itemEnd = uprv_strchr(s, ',');
        if (itemEnd == nullptr) {
            itemEnd = s + uprv_strlen(s);
        }
        const char *start = s;
        // The position moves on before the item is examined, so the continue for empty items and
        // wildcards still makes progress. After the last item it rests on the NUL, which ends the
        // loop.
        s = *itemEnd == ',' ? itemEnd + 1 : itemEnd;
        while (start < itemEnd && isSpace(*start)) {
            ++start;
        }
        const char *tagEnd = start;
        while (tagEnd < itemEnd && *tagEnd != ';') {
            ++tagEnd;
        }
        // An item without parameters has the full quality of 1.
        double quality = 1.0;
        if (tagEnd < itemEnd) {
            const char *q = tagEnd + 1;
            while (q < itemEnd && isSpace(*q)) {
                ++q;
            }
            // The letter, the equals sign and the spaces around them are each optional, so "de ; Q
            // = 0.7" gives 0.7.
            if (q < itemEnd && (*q == 'q' || *q == 'Q')) {
                ++q;
            }
            while (q < itemEnd && isSpace(*q)) {
                ++q;
            }
            if (q < itemEnd && *q == '=') {
                ++q;
            }
            while (q < itemEnd && isSpace(*q)) {
                ++q;
            }
            quality = parseQuality(q, itemEnd);
        }
        // Trimming waits until the quality is read, because tagEnd marks the semicolon until then.
        // In "de ;q=0.5" it drops the space and leaves "de".
        while (tagEnd > start && isSpace(tagEnd[-1])) {
            --tagEnd;
        }
        int32_t tagLength = (int32_t)(tagEnd - start);
        // Empty items (runs of commas) and the wildcard name no locale.
        if (tagLength == 0 || (tagLength == 1 && *start == '*')) {
            continue;
        }
        char *tag = (char *)uprv_malloc((size_t)tagLength + 1);
        if (tag == nullptr) {
            freeItems(items, count);
            *status = U_MEMORY_ALLOCATION_ERROR;
            return -1;
        }
        uprv_memcpy(tag, start, (size_t)tagLength);
        tag[tagLength] = 0;
        char canonical[ULOC_FULLNAME_CAPACITY + 1];
        UErrorCode ec = U_ZERO_ERROR;
        int32_t canonicalLength = uloc_canonicalize(tag, canonical, (int32_t)sizeof canonical, &ec);
        // If canonicalization fails or yields nothing usable, the tag stays as written in the
        // header instead of being dropped.
        if (U_SUCCESS(ec) && ec != U_STRING_NOT_TERMINATED_WARNING && canonicalLength > 0 &&
            uprv_strcmp(canonical, tag) != 0) {
            // A failed realloc leaves the old block allocated, so tag must still be freed. The
            // same holds for items when the array grows below.
            char *replaced = (char *)uprv_realloc(tag, (size_t)canonicalLength + 1);
            if (replaced == nullptr) {
                uprv_free(tag);
                freeItems(items, count);
                *status = U_MEMORY_ALLOCATION_ERROR;
                return -1;
            }
            tag = replaced;
            uprv_strcpy(tag, canonical);
        }
        if (count == capacity) {
            AcceptItem *grown = (AcceptItem *)uprv_realloc(items, sizeof(AcceptItem) * (size_t)capacity * 2);
            if (grown == nullptr) {
                uprv_free(tag);
                freeItems(items, count);
                *status = U_MEMORY_ALLOCATION_ERROR;
                return -1;
            }
            items = grown;
            capacity *= 2;
        }
        items[count].quality = quality;
        items[count].tag = tag;
        ++count;
    }
    // TRUE asks for a stable sort. If sorting fails, status keeps the search below from running,
    // but the cleanup still takes place.
    uprv_sortArray(items, count, (int32_t)sizeof(AcceptItem), compareItems, nullptr, TRUE, status);
    // Room for at least one pointer is requested, so that null can only mean a lack of memory. A
    // header without usable tags then goes through uloc_acceptLanguage with a count of 0 and
    // yields -1 without an error.
    const char **tags = (const char **)uprv_malloc(sizeof(const char *) * (size_t)(count > 0 ? count : 1));
    if (tags == nullptr) {
        freeItems(items, count);
        *status = U_MEMORY_ALLOCATION_ERROR;
        return -1;
    }
    for (int32_t i = 0; i < count; ++i) {
        // These pointers are borrowed from the items, which must therefore outlive the call below.
        tags[i] = items[i].tag;
    }
    int32_t length = U_SUCCESS(*status)
                         ? uloc_acceptLanguage(result, resultAvailable, outResult, tags, count, availableLocales, status)
                         : -1;
    uprv_free(tags);
    freeItems(items, count);
    return length;
}
