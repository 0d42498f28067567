/*
 * Keywords of locale identifiers ("@collation=phonebook;currency=DEM"):
 * normalization of the keyword list, reading and editing one keyword, and
 * enumerations of keyword names.
 *
 * Keyword names have at most 24 characters and an identifier at most 25
 * keywords; the normalizer works in a fixed array of that many entries.
 */
#include <string.h>

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/uenumimp.h"
#include "locale/uloc_writer.h"
#include "locale/ulocimp.h"
#include "qel/uloc.h"
#include "strings/ustr_imp.h"

using qel_locale::asciiLower;
using qel_locale::CharWriter;

namespace {

// One parsed "name=value" entry. The name is a private copy, lowercased and NUL-terminated so that
// strcmp can compare it; the value is only a pointer and a length.
struct KeywordEntry {
    char name[ULOC_KEYWORD_BUFFER_LEN];
    int32_t nameLength;
    // Points into the caller's identifier or added value and is not NUL-terminated at valueLength,
    // so use it only together with the length and only while that source string lives.
    const char *value;
    int32_t valueLength;
};

// The requested keyword name, lowercased into buffer (capacity
// ULOC_KEYWORD_BUFFER_LEN); its length, or 0 with the status set.
int32_t canonicalKeywordName(const char *keywordName, char *buffer, UErrorCode *status) {
    if (keywordName == nullptr || *keywordName == 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t n = 0;
    for (; keywordName[n] != 0; ++n) {
        // One byte stays reserved for the NUL: a name of ULOC_KEYWORD_BUFFER_LEN - 1 characters
        // passes, one more is an error. On failure the buffer is left without a terminator, so
        // callers must check the status before using it.
        if (n >= ULOC_KEYWORD_BUFFER_LEN - 1) {
            *status = U_INTERNAL_PROGRAM_ERROR;
            return 0;
        }
        buffer[n] = asciiLower(keywordName[n]);
    }
    buffer[n] = 0;
    return n;
}

// The name of an identifier's entry from start to its '=' (leading spaces
// already skipped), lowercased without trailing spaces, into buffer.
bool entryName(const char *start, const char *assign, char *buffer, UErrorCode *status) {
    // assign was searched for from start, so the length cannot be negative. It may be 0 for an
    // entry such as "@=x"; the resulting empty name matches no requested keyword, because
    // canonicalKeywordName rejects empty names.
    int32_t n = (int32_t)(assign - start);
    while (n > 0 && start[n - 1] == ' ') {
        --n;
    }
    if (n >= ULOC_KEYWORD_BUFFER_LEN) {
        *status = U_INTERNAL_PROGRAM_ERROR;
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        buffer[i] = asciiLower(start[i]);
    }
    buffer[n] = 0;
    return true;
}

const char *skipSpaces(const char *p) {
    while (*p == ' ') {
        ++p;
    }
    return p;
}

}  // namespace

// Parses the list into a fixed array, adds the optional extra keyword, sorts by name and only then
// writes, so a format or limit error returns 0 before any output is put. localeID must point after
// the '@'. For "currency=DEM;collation=phonebook" with valuesToo the result is
// "collation=phonebook;currency=DEM", length 32.
U_CFUNC int32_t ulocimp_getKeywords(const char *localeID, char /*prev*/, char *keywords, int32_t keywordCapacity,
                                    char *values, int32_t valuesCapacity, int32_t *valLen, UBool valuesToo,
                                    const char *addKeyword, const char *addValue, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status) || localeID == nullptr) {
        return 0;
    }
    KeywordEntry list[ULOC_MAX_NO_KEYWORDS];
    int32_t count = 0;
    const char *pos = localeID;
    for (;;) {
        pos = skipSpaces(pos);
        if (*pos == 0) {
            break;
        }
        // Tested before the entry is parsed, which keeps list[count] in bounds. A further entry is
        // therefore an error once the array is full, even if it would have repeated an earlier
        // name.
        if (count == ULOC_MAX_NO_KEYWORDS) {
            *status = U_INTERNAL_PROGRAM_ERROR;
            return 0;
        }
        const char *assign = uprv_strchr(pos, '=');
        const char *separator = uprv_strchr(pos, ';');
        // A ';' in front of the next '=' means that this entry has no '=' of its own. In "a;b=1"
        // the ';' is at 1 and the '=' at 3, so the list is rejected rather than read as a name
        // "a;b". A single trailing ';' is accepted, since the loop ends at the NUL first.
        if (assign == nullptr || (separator != nullptr && separator < assign)) {
            *status = U_INVALID_FORMAT_ERROR;
            return 0;
        }
        // The slot is filled before it is known whether the name is new. For a repeated name count
        // does not advance, and the next entry overwrites the slot.
        KeywordEntry &e = list[count];
        e.nameLength = 0;
        for (const char *q = pos; q < assign; ++q) {
            if (*q == ' ') {
                continue;
            }
            if (e.nameLength >= ULOC_KEYWORD_BUFFER_LEN - 1) {
                *status = U_INTERNAL_PROGRAM_ERROR;
                return 0;
            }
            e.name[e.nameLength++] = asciiLower(*q);
        }
        if (e.nameLength == 0) {
            // "@=x" names nothing, and an empty name would end a name list.
            *status = U_INVALID_FORMAT_ERROR;
            return 0;
        }
        e.name[e.nameLength] = 0;
        const char *value = skipSpaces(assign + 1);
        const char *valueEnd = separator != nullptr ? separator : value + uprv_strlen(value);
        while (valueEnd > value && valueEnd[-1] == ' ') {
            --valueEnd;
        }
        e.value = value;
        e.valueLength = (int32_t)(valueEnd - value);
        bool repeated = false;
        for (int32_t j = 0; j < count && !repeated; ++j) {
            repeated = uprv_strcmp(list[j].name, e.name) == 0;
        }
        if (!repeated) {
            ++count;  // the first occurrence of a name wins
        }
        // Without a separator this steps over any trailing spaces to the NUL, which ends the loop
        // on the next round.
        pos = separator != nullptr ? separator + 1 : valueEnd + uprv_strlen(valueEnd);
    }

    if (addKeyword != nullptr) {
        bool present = false;
        for (int32_t j = 0; j < count && !present; ++j) {
            // addKeyword is compared and stored exactly as given, so the caller must pass it in
            // lowercase and without spaces. If the identifier has the keyword already, its own
            // value is kept and addValue is ignored.
            present = uprv_strcmp(list[j].name, addKeyword) == 0;
        }
        if (!present) {
            int32_t n = (int32_t)uprv_strlen(addKeyword);
            if (count == ULOC_MAX_NO_KEYWORDS || n >= ULOC_KEYWORD_BUFFER_LEN) {
                *status = U_INTERNAL_PROGRAM_ERROR;
                return 0;
            }
            KeywordEntry &e = list[count++];
            uprv_memcpy(e.name, addKeyword, n + 1);
            e.nameLength = n;
            e.value = addValue != nullptr ? addValue : "";
            e.valueLength = (int32_t)uprv_strlen(e.value);
        }
    }

    // Stable insertion sort by name in byte order.
    for (int32_t i = 1; i < count; ++i) {
        // The whole entry is copied out because the shifting below overwrites its slot. The value
        // pointers stay valid, as they refer to the source strings and not to the array.
        KeywordEntry e = list[i];
        int32_t j = i;
        for (; j > 0 && uprv_strcmp(list[j - 1].name, e.name) > 0; --j) {
            list[j] = list[j - 1];
        }
        list[j] = e;
    }

    // The returned length is what the writer counted. In the valuesToo form no closing NUL is put
    // here, so the caller has to terminate the text; in the names form each name carries its NUL,
    // and that NUL is counted.
    CharWriter out(keywords, keywordCapacity);
    CharWriter vals(values, valuesCapacity);
    for (int32_t i = 0; i < count; ++i) {
        if (valuesToo) {
            if (i > 0) {
                out.put(';');
            }
            out.put(list[i].name, list[i].nameLength);
            out.put('=');
            out.put(list[i].value, list[i].valueLength);
        } else {
            out.put(list[i].name, list[i].nameLength);
            out.put('\0');
        }
        if (values != nullptr) {
            vals.put(list[i].value, list[i].valueLength);
            vals.put('\0');
        }
    }
    if (values != nullptr) {
        // An extra NUL closes the value list when there is room. It is not part of the length:
        // values "phonebook" and "DEM" give 14, their own two NULs included.
        if (vals.len < vals.cap) {
            values[vals.len] = 0;
        }
        if (valLen != nullptr) {
            *valLen = vals.len;
        }
    }
    return out.len;
}

U_CAPI int32_t U_EXPORT2 locale_getKeywords(const char *localeID, char prev, char *keywords,
                                            int32_t keywordCapacity, char *values, int32_t valuesCapacity,
                                            int32_t *valLen, UBool valuesToo, UErrorCode *status) {
    return ulocimp_getKeywords(localeID, prev, keywords, keywordCapacity, values, valuesCapacity, valLen,
                               valuesToo, nullptr, nullptr, status);
}

// The result points at the '@' itself, so callers add 1 to reach the first entry. A null
// identifier and one without keywords both give null.
U_CAPI const char *U_EXPORT2 locale_getKeywordsStart(const char *localeID) {
    return localeID == nullptr ? nullptr : uprv_strchr(localeID, '@');
}

// Scans the identifier in place, without normalizing or sorting it, and returns the value of the
// first entry with the wanted name. If there is none, the result is 0 and neither the buffer nor
// the status is changed.
U_CAPI int32_t U_EXPORT2 uloc_getKeywordValue(const char *localeID, const char *keywordName, char *buffer,
                                              int32_t bufferCapacity, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    if (bufferCapacity < 0 || (buffer == nullptr && bufferCapacity > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    char wanted[ULOC_KEYWORD_BUFFER_LEN];
    canonicalKeywordName(keywordName, wanted, status);
    if (U_FAILURE(*status)) {
        return 0;
    }
    const char *id = localeID != nullptr ? localeID : uloc_getDefault();
    const char *entrySeparator = locale_getKeywordsStart(id);
    while (entrySeparator != nullptr) {
        const char *start = skipSpaces(entrySeparator + 1);
        const char *assign = uprv_strchr(start, '=');
        if (assign == nullptr) {
            break;
        }
        char name[ULOC_KEYWORD_BUFFER_LEN];
        if (!entryName(start, assign, name, status)) {
            return 0;
        }
        const char *separator = uprv_strchr(assign, ';');
        if (uprv_strcmp(wanted, name) == 0) {
            const char *value = skipSpaces(assign + 1);
            const char *end = separator != nullptr ? separator : value + uprv_strlen(value);
            while (end > value && end[-1] == ' ') {
                --end;
            }
            int32_t n = (int32_t)(end - value);
            // A value longer than the buffer is not copied even in part. The full length goes to
            // u_terminateChars either way, which deals with the terminator and the status.
            if (n > 0 && n <= bufferCapacity) {
                uprv_memcpy(buffer, value, n);
            }
            return u_terminateChars(buffer, bufferCapacity, n, status);
        }
        entrySeparator = separator;
    }
    return 0;
}

// Edits the identifier in place and returns its new length. There are four outcomes: replace the
// value, remove the entry, insert before a later name, or append. Each capacity check comes before
// the first write, so an overflow leaves the buffer as it was and returns the length needed.
// keywordValue must not point into buffer, since the tail is moved before the value is copied.
U_CAPI int32_t U_EXPORT2 uloc_setKeywordValue(const char *keywordName, const char *keywordValue, char *buffer,
                                              int32_t bufferCapacity, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    // The identifier must end inside the buffer: its NUL is the last byte
    // the buffer may need to hold, and every result below keeps its NUL
    // inside the capacity (new length < capacity).
    const char *nul = buffer != nullptr && bufferCapacity >= 2
                          ? (const char *)memchr(buffer, 0, (size_t)bufferCapacity)
                          : nullptr;
    if (nul == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t bufLen = (int32_t)(nul - buffer);
    if (keywordValue != nullptr && *keywordValue == 0) {
        keywordValue = nullptr;  // an empty value removes the keyword
    }
    int32_t valueLen = keywordValue != nullptr ? (int32_t)uprv_strlen(keywordValue) : 0;
    char name[ULOC_KEYWORD_BUFFER_LEN];
    int32_t nameLen = canonicalKeywordName(keywordName, name, status);
    if (U_FAILURE(*status)) {
        return 0;
    }

    char *at = uprv_strchr(buffer, '@');
    if (at == nullptr || at[1] == 0) {
        if (keywordValue == nullptr) {
            return bufLen;
        }
        // The 2 stands for '@' and '='. Adding collation=phonebook to "de" needs 2 + 9 + 9 + 2 =
        // 22 characters, and so a capacity of at least 23.
        int32_t needLen = bufLen + nameLen + valueLen + 2;
        char *q = buffer + bufLen;
        if (at != nullptr) {
            --needLen;  // the '@' is there already
            q = at;
        }
        if (needLen >= bufferCapacity) {
            *status = U_BUFFER_OVERFLOW_ERROR;
            return needLen;
        }
        *q++ = '@';
        uprv_memcpy(q, name, nameLen);
        q += nameLen;
        *q++ = '=';
        uprv_memcpy(q, keywordValue, valueLen);
        q[valueLen] = 0;
        return needLen;
    }

    char *insertHere = nullptr;
    char *entrySeparator = at;  // the '@' or ';' before the entry
    while (entrySeparator != nullptr) {
        char *entry = entrySeparator + 1;
        char *start = (char *)skipSpaces(entry);
        char *assign = uprv_strchr(start, '=');
        if (assign == nullptr) {
            break;
        }
        char entryKey[ULOC_KEYWORD_BUFFER_LEN];
        if (!entryName(start, assign, entryKey, status)) {
            return 0;
        }
        char *separator = uprv_strchr(assign, ';');
        int rc = uprv_strcmp(name, entryKey);
        if (rc == 0) {
            char *value = (char *)skipSpaces(assign + 1);
            // Measured up to the ';' or the NUL, so spaces after the old value count as part of it
            // and disappear with it.
            int32_t oldLen = separator != nullptr ? (int32_t)(separator - value) : (int32_t)uprv_strlen(value);
            if (keywordValue != nullptr) {
                int32_t newLen = bufLen - oldLen + valueLen;
                if (newLen >= bufferCapacity) {
                    *status = U_BUFFER_OVERFLOW_ERROR;
                    return newLen;
                }
                char *rest = value + oldLen;
                // The tail, with its NUL, has to move before the value is written, or a longer
                // value would overwrite it. Setting a to "22" in "de@a=1;c=3" moves the 5 bytes
                // from ";c=3" on by one, and the length goes from 10 to 11.
                uprv_memmove(value + valueLen, rest, (size_t)(bufLen - (rest - buffer)) + 1);
                uprv_memcpy(value, keywordValue, valueLen);
                return newLen;
            }
            if (separator == nullptr) {
                // The last entry goes with the ';' or '@' before it.
                *entrySeparator = 0;
                return (int32_t)(entrySeparator - buffer);
            }
            char *rest = separator + 1;
            // Closes the gap from the entry's start, so the '@' or ';' before it now leads the
            // next entry. Removing a from "de@a=1;c=3" gives "de@c=3", length 10 - 4 = 6.
            uprv_memmove(entry, rest, (size_t)(bufLen - (rest - buffer)) + 1);
            return bufLen - (int32_t)(rest - entry);
        }
        // The scan continues after a place is found, because the list may be unsorted and the name
        // may still occur further on, where its value has to be replaced instead.
        if (rc < 0 && insertHere == nullptr) {
            insertHere = start;  // the first entry that sorts after the new name
        }
        entrySeparator = separator;
    }

    if (keywordValue == nullptr) {
        return bufLen;
    }
    // The 2 covers '=' and one ';', which follows the new entry when it is inserted and precedes
    // it when it is appended.
    int32_t needLen = bufLen + nameLen + valueLen + 2;
    if (needLen >= bufferCapacity) {
        *status = U_BUFFER_OVERFLOW_ERROR;
        return needLen;
    }
    char *q;
    if (insertHere != nullptr) {
        // Opens a gap for "name=value;" and carries the NUL along. Inserting b=2 into "de@a=1;c=3"
        // moves the 4 bytes of "c=3" and its NUL by 4, giving "de@a=1;b=2;c=3", length 14.
        uprv_memmove(insertHere + nameLen + valueLen + 2, insertHere, (size_t)(bufLen - (insertHere - buffer)) + 1);
        q = insertHere;
        uprv_memcpy(q, name, nameLen);
        q += nameLen;
        *q++ = '=';
        uprv_memcpy(q, keywordValue, valueLen);
        q[valueLen] = ';';
    } else {
        q = buffer + bufLen;
        *q++ = ';';
        uprv_memcpy(q, name, nameLen);
        q += nameLen;
        *q++ = '=';
        uprv_memcpy(q, keywordValue, valueLen);
        q[valueLen] = 0;
    }
    return needLen;
}

// ---------------------------------------------------------------- enumerations

namespace {

// State of one enumeration. It owns the keywords block, and current moves through that block from
// name to name, stopping at the empty name that ends it.
struct KeywordsContext {
    char *keywords;  // names each ended by NUL, then an empty name
    char *current;
};

void keywordListClose(UEnumeration *en) {
    // The block goes first, since its address is held in the context that is freed next.
    uprv_free(((KeywordsContext *)en->context)->keywords);
    uprv_free(en->context);
    uprv_free(en);
}

// Counts from the start of the block and leaves current alone, so it can be called in the middle
// of an iteration.
int32_t keywordListCount(UEnumeration *en, UErrorCode * /*status*/) {
    const char *kw = ((KeywordsContext *)en->context)->keywords;
    int32_t count = 0;
    while (*kw != 0) {
        kw += uprv_strlen(kw) + 1;
        ++count;
    }
    return count;
}

const char *keywordListNext(UEnumeration *en, int32_t *resultLength, UErrorCode * /*status*/) {
    KeywordsContext *ctx = (KeywordsContext *)en->context;
    // At the closing empty name current does not move, so further calls keep returning null until
    // a reset.
    if (*ctx->current == 0) {
        if (resultLength != nullptr) {
            *resultLength = 0;
        }
        return nullptr;
    }
    // The result points into the enumeration's own block: it remains valid after later calls, but
    // not after the enumeration is closed, and the caller must not free it.
    const char *result = ctx->current;
    int32_t n = (int32_t)uprv_strlen(result);
    ctx->current += n + 1;
    if (resultLength != nullptr) {
        *resultLength = n;
    }
    return result;
}

void keywordListReset(UEnumeration *en, UErrorCode * /*status*/) {
    KeywordsContext *ctx = (KeywordsContext *)en->context;
    ctx->current = ctx->keywords;
}

}  // namespace

// Takes names each ended by NUL, with keywordListSize counting those NULs, and copies them, so the
// caller's list may go away afterwards. A size of 0 gives a valid enumeration without names.
U_CAPI UEnumeration *U_EXPORT2 uloc_openKeywordList(const char *keywordList, int32_t keywordListSize,
                                                   UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (keywordListSize < 0 || (keywordList == nullptr && keywordListSize > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UEnumeration *en = (UEnumeration *)uprv_malloc(sizeof(UEnumeration));
    KeywordsContext *ctx = (KeywordsContext *)uprv_malloc(sizeof(KeywordsContext));
    char *copy = (char *)uprv_malloc((size_t)keywordListSize + 2);
    // The three allocations are checked together, so that one failure path releases whichever of
    // them succeeded.
    if (en == nullptr || ctx == nullptr || copy == nullptr) {
        uprv_free(en);
        uprv_free(ctx);
        uprv_free(copy);
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    if (keywordListSize > 0) {
        uprv_memcpy(copy, keywordList, keywordListSize);
    }
    copy[keywordListSize] = 0;  // ends the last name and the list, even for a list
    copy[keywordListSize + 1] = 0;  // given without them
    ctx->keywords = ctx->current = copy;
    // Clears the fields that are not assigned below; it has to come before the assignments.
    uprv_memset(en, 0, sizeof(UEnumeration));
    en->context = ctx;
    en->closeFn = keywordListClose;
    en->countFn = keywordListCount;
    en->unextFn = uenum_unextDefault;
    en->nextFn = keywordListNext;
    en->resetFn = keywordListReset;
    return en;
}

// Returns null without setting an error when the identifier has no '@' or nothing after it, so
// callers must treat null with a success status as "no keywords".
U_CAPI UEnumeration *U_EXPORT2 uloc_openKeywords(const char *localeID, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    const char *id = localeID != nullptr ? localeID : uloc_getDefault();
    const char *keywords = locale_getKeywordsStart(id);
    if (keywords == nullptr) {
        return nullptr;
    }
    // Room for the most names an identifier may hold, each with its NUL.
    char names[ULOC_MAX_NO_KEYWORDS * ULOC_KEYWORD_BUFFER_LEN + 1];
    // Passes the text after the '@' and asks for names only, which yields the sorted,
    // NUL-separated form that uloc_openKeywordList expects. The local array can be used because
    // that function makes its own copy.
    int32_t n = locale_getKeywords(keywords + 1, '@', names, (int32_t)sizeof(names), nullptr, 0, nullptr, FALSE,
                                   status);
    if (U_FAILURE(*status) || n == 0) {
        return nullptr;
    }
    return uloc_openKeywordList(names, n, status);
}
