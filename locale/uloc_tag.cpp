/*
 * Locale identifiers and BCP 47 language tags (RFC 5646 syntax, RFC 4646
 * grandfathered tags, the Unicode locale extension "u" of UTS #35 for
 * keywords).
 *
 * uloc_toLanguageTag writes the fields of the canonical identifier as
 * subtags, drops (or, strictly, refuses) what a tag cannot carry, and turns
 * keywords into extensions. uloc_forLanguageTag parses a tag left to right
 * in the subtag order of RFC 5646 section 2.1, stops at the first subtag
 * that does not fit and reports how much it used; a malformed tag is never
 * an error, only a shorter parse.
 */
#include "qel/uenum.h"
#include "qel/uloc.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "locale/uloc_bcp47.h"
#include "locale/uloc_writer.h"
#include "strings/ustr_imp.h"

using qel_locale::asciiLower;
using qel_locale::asciiUpper;
using qel_locale::CharWriter;

namespace {

// RFC 4646 grandfathered tags with their replacement languages (empty: the
// tag has no language of its own).
struct Grandfathered {
    // Compared as a whole tag and without regard to case by uloc_forLanguageTag, so "zh-min"
    // cannot catch "zh-min-nan" and the order of the rows does not matter.
    const char *tag;
    const char *language;
};
// These tags are looked up before parsing because the ordinary grammar would misread them.
// "i-klingon" fails at its one-letter first subtag, "art-lojban" would become language "art" with
// a variant, and "no-bok" would take "bok" as an extended language where the table gives "nb".
const Grandfathered GRANDFATHERED[] = {
    {"art-lojban", "jbo"}, {"cel-gaulish", ""}, {"en-GB-oed", ""},   {"i-ami", "ami"},     {"i-bnn", "bnn"},
    {"i-default", ""},     {"i-enochian", ""},  {"i-hak", "hak"},    {"i-klingon", "tlh"}, {"i-lux", "lb"},
    {"i-mingo", ""},       {"i-navajo", "nv"},  {"i-pwn", "pwn"},    {"i-tao", "tao"},     {"i-tay", "tay"},
    {"i-tsu", "tsu"},      {"no-bok", "nb"},    {"no-nyn", "nn"},    {"sgn-be-fr", "sfb"}, {"sgn-be-nl", "vgt"},
    {"sgn-ch-de", "sgg"},  {"zh-guoyu", "cmn"}, {"zh-hakka", "hak"}, {"zh-min", ""},       {"zh-min-nan", "nan"},
    {"zh-xiang", "hsn"},
};

// ISO 639 codes withdrawn in favour of others; a tag carries the new ones.
const char *const DEPRECATEDLANGS[][2] = {{"iw", "he"}, {"ji", "yi"}, {"in", "id"}};

// Explicit ASCII ranges keep the result independent of the C locale, and bytes outside ASCII fail
// whether char is signed or not.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isAlpha(c) || isDigit(c); }

// True for n == 0, as are the two tests after this one. The length therefore has to be checked by
// the caller, which the subtag classes below do first.
bool allAlpha(const char *s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (!isAlpha(s[i])) {
            return false;
        }
    }
    return true;
}
bool allAlnum(const char *s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (!isAlnum(s[i])) {
            return false;
        }
    }
    return true;
}
bool allDigit(const char *s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (!isDigit(s[i])) {
            return false;
        }
    }
    return true;
}

// Subtag classes of RFC 5646 section 2.2 (ASCII only).
bool isLanguageSubtag(const char *s, int32_t n) { return n >= 2 && n <= 8 && allAlpha(s, n); }
// Three letters here against three digits for a region: "yue" and "419" cannot be confused,
// although both may follow the language directly.
bool isExtlangSubtag(const char *s, int32_t n) { return n == 3 && allAlpha(s, n); }
bool isScriptSubtag(const char *s, int32_t n) { return n == 4 && allAlpha(s, n); }
bool isRegionSubtag(const char *s, int32_t n) {
    return (n == 2 && allAlpha(s, n)) || (n == 3 && allDigit(s, n));
}
// Four characters count as a variant only when the first is a digit. "1996" is a variant while
// "Latn" is left to the script test, so the two classes do not overlap.
bool isVariantSubtag(const char *s, int32_t n) {
    return (n >= 5 && n <= 8 && allAlnum(s, n)) || (n == 4 && isDigit(s[0]) && allAlnum(s + 1, 3));
}
// "x" is left out because it opens private use, which has looser subtags and ends the tag.
bool isSingleton(const char *s, int32_t n) {
    return n == 1 && isAlpha(s[0]) && s[0] != 'x' && s[0] != 'X';
}
bool isPrivateUseMarker(const char *s, int32_t n) { return n == 1 && (s[0] == 'x' || s[0] == 'X'); }
bool isExtensionSubtag(const char *s, int32_t n) { return n >= 2 && n <= 8 && allAlnum(s, n); }
// Private use admits one-character subtags, which an extension does not, since there a single
// letter would start the next extension.
bool isPrivateUseSubtag(const char *s, int32_t n) { return n >= 1 && n <= 8 && allAlnum(s, n); }
// UTS #35: keys of the "u" extension have two characters, types three to eight.
bool isLdmlKey(const char *s, int32_t n) { return n == 2 && allAlnum(s, n); }
// Key and type lengths do not overlap (2 against 3 to 8), which lets parseTag check that keys and
// types alternate by length alone.
bool isLdmlType(const char *s, int32_t n) { return n >= 3 && n <= 8 && allAlnum(s, n); }

// A '-'-separated sequence of subtags that each pass the test.
bool isSubtagSequence(const char *s, bool (*test)(const char *, int32_t)) {
    if (*s == 0) {
        return false;
    }
    for (;;) {
        const char *e = s;
        while (*e != 0 && *e != '-') {
            ++e;
        }
        // An empty piece, from a doubled, leading or trailing '-', arrives here with length 0. The
        // tests passed in by convertKeyword demand at least one character, so such a value is
        // refused.
        if (!test(s, (int32_t)(e - s))) {
            return false;
        }
        if (*e == 0) {
            return true;
        }
        s = e + 1;
    }
}

void lowercaseInPlace(char *s) {
    for (; *s != 0; ++s) {
        *s = asciiLower(*s);
    }
}

// ---------------------------------------------------------------------------
// Identifier to tag

struct TagPair {
    // The length of the key tells the two kinds of pair apart: key[1] == 0 marks a one-letter
    // extension or private use, and anything longer belongs inside the "u" extension. comparePairs
    // and uloc_toLanguageTag both rely on this.
    char key[ULOC_KEYWORD_BUFFER_LEN];
    char value[ULOC_KEYWORD_AND_VALUES_CAPACITY];
};

// Extension order of RFC 5646 section 2.2.6 (singletons by letter), with
// every LDML key inside the "u" extension and private use last.
int comparePairs(const TagPair &a, const TagPair &b) {
    // Longer keys rank as 'u' and "x" ranks just after 'z', so keys "x", "nu", "a" and "co" sort
    // as "a", "co", "nu", "x". This keeps the LDML keys next to each other, which the single "-u"
    // written by uloc_toLanguageTag depends on.
    char ra = a.key[1] != 0 ? 'u' : (a.key[0] == 'x' ? (char)('z' + 1) : a.key[0]);
    char rb = b.key[1] != 0 ? 'u' : (b.key[0] == 'x' ? (char)('z' + 1) : b.key[0]);
    if (ra != rb) {
        return ra < rb ? -1 : 1;
    }
    return uprv_strcmp(a.key, b.key);
}

// Converts one keyword to a tag pair; false when the tag cannot express it.
bool convertKeyword(const char *name, const char *value, TagPair &pair, UErrorCode *err) {
    int32_t nameLen = (int32_t)uprv_strlen(name);
    int32_t valueLen = (int32_t)uprv_strlen(value);
    if (nameLen >= 2) {
        // The limits must come before the copies below, because uprv_strcpy does not check sizes;
        // a value of at most 31 characters fits lvalue with its NUL.
        if (nameLen >= 22 || valueLen >= 32 || valueLen == 0) {
            return false;
        }
        char lname[ULOC_KEYWORD_BUFFER_LEN];
        uprv_strcpy(lname, name);
        lowercaseInPlace(lname);
        char bcpKey[ULOC_KEYWORD_BUFFER_LEN];
        const char *key = qel_locale::bcp47KeyForKeyword(lname, bcpKey, (int32_t)sizeof(bcpKey), err);
        if (key == nullptr) {
            // A keyword without a mapping can still pass if its own name already has the form of a
            // key, that is two letters or digits. A longer unknown name has no place in a tag.
            if (!isLdmlKey(lname, nameLen)) {
                return false;
            }
            key = lname;
        }
        char lvalue[32];
        uprv_strcpy(lvalue, value);
        lowercaseInPlace(lvalue);
        // The lookup gets zone names with ':' in place of '/', so "America/New_York" is searched
        // as "america:new_york". uloc_forLanguageTag undoes this when it writes the value back.
        if (uprv_strcmp(lname, "timezone") == 0) {
            for (char *p = lvalue; *p != 0; ++p) {
                if (*p == '/') {
                    *p = ':';
                }
            }
        }
        char bcpType[32];
        const char *type = qel_locale::bcp47TypeForValue(lname, lvalue, bcpType, (int32_t)sizeof(bcpType), err);
        if (type == nullptr) {
            // Without a mapping the value is used as it stands if it is a single subtag of three
            // to eight letters or digits. A zone name containing ':' fails this test and so needs
            // a mapped type.
            if (!isLdmlType(lvalue, valueLen)) {
                return false;
            }
            type = lvalue;
        }
        uprv_strcpy(pair.key, key);
        uprv_strcpy(pair.value, type);
        lowercaseInPlace(pair.key);
        return true;
    }
    // One-letter names skip the mapping: the name is the singleton itself and the value is a
    // ready-made list of subtags, such as "foo-bar" for "a". An empty name also ends here.
    if (nameLen != 1 || valueLen >= ULOC_KEYWORD_AND_VALUES_CAPACITY) {
        return false;
    }
    char k = asciiLower(name[0]);
    // A "u" keyword would be a second "u" extension beside the LDML
    // keywords (RFC 5646 2.2.6), and it reads back as LDML keywords, not as
    // itself: it cannot be expressed.
    bool ok = k == 'x' ? isSubtagSequence(value, isPrivateUseSubtag)
                       : (k != 'u' && isSingleton(name, 1) && isSubtagSequence(value, isExtensionSubtag));
    if (!ok) {
        return false;
    }
    pair.key[0] = k;
    pair.key[1] = 0;
    uprv_strcpy(pair.value, value);
    lowercaseInPlace(pair.value);
    return true;
}

// The keywords of a canonical identifier as sorted tag pairs; false (with
// the status set) on a failure, which includes a keyword the tag cannot
// carry in strict mode.
bool collectPairs(const char *canonical, UBool strict, TagPair *pairs, int32_t *count, UErrorCode *err) {
    *count = 0;
    UErrorCode st = U_ZERO_ERROR;
    // The enumeration has to be closed once it is open, so from here on failures leave the loop
    // through ok and break instead of returning.
    UEnumeration *names = uloc_openKeywords(canonical, &st);
    if (U_FAILURE(st)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    // No enumeration and no error means that the identifier has no keywords, and the empty result
    // is a success.
    if (names == nullptr) {
        return true;
    }
    int32_t held = 0;
    bool ok = true;
    const char *name;
    while (ok && (name = uenum_next(names, nullptr, &st)) != nullptr && U_SUCCESS(st)) {
        char value[ULOC_KEYWORD_AND_VALUES_CAPACITY];
        UErrorCode vst = U_ZERO_ERROR;
        uloc_getKeywordValue(canonical, name, value, (int32_t)sizeof(value), &vst);
        TagPair pair;
        // Comparing with U_ZERO_ERROR also turns away warnings, such as one for a value that
        // filled the buffer without its NUL. convertKeyword takes the length of the value with
        // uprv_strlen and is therefore not called in that case.
        bool converted = vst == U_ZERO_ERROR && convertKeyword(name, value, pair, err);
        // A failed mapping lookup stops the work even when strict is off. Treating it as an
        // inexpressible keyword would quietly drop keywords that the tag can carry.
        if (U_FAILURE(*err)) {  // the mappings could not be loaded
            ok = false;
            break;
        }
        if (!converted) {
            if (strict) {
                *err = U_ILLEGAL_ARGUMENT_ERROR;
                ok = false;
            }
            // Outside strict mode the keyword is simply left out. In strict mode ok is now false,
            // so the loop condition ends the scan before another name is fetched.
            continue;
        }
        // Sorted insertion; a key already present keeps its first value.
        int32_t at = 0;
        // c keeps the result of the last comparison, so it means "same key" only while at is still
        // inside the list; the test after the loop checks both.
        int c = 1;
        while (at < *count && (c = comparePairs(pairs[at], pair)) < 0) {
            ++at;
        }
        if (at < *count && c == 0) {
            continue;
        }
        held += (int32_t)(uprv_strlen(pair.key) + uprv_strlen(pair.value));
        // The second limit protects the caller's array of ULOC_MAX_NO_KEYWORDS pairs, and the
        // check stands before the insertion that would write past it. Keys and values are counted
        // without separators, and a repeated key has already been skipped and costs nothing.
        if (held > ULOC_KEYWORD_AND_VALUES_CAPACITY || *count >= ULOC_MAX_NO_KEYWORDS) {
            *err = U_ILLEGAL_ARGUMENT_ERROR;
            ok = false;
            break;
        }
        // Shifting runs from the end so that no pair is overwritten before it is moved. With "co"
        // and "nu" held, "ka" stops at position 1, "nu" moves to 2 and "ka" takes its place.
        for (int32_t i = *count; i > at; --i) {
            pairs[i] = pairs[i - 1];
        }
        pairs[at] = pair;
        ++*count;
    }
    uenum_close(names);
    // uenum_next also returns NULL on failure, so the loop alone cannot tell a normal end from an
    // error. Without this check a partial list of keywords would pass as complete.
    if (ok && U_FAILURE(st)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        ok = false;
    }
    if (!ok) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Tag to identifier

struct Slice {
    // Borrowed text without a terminating NUL. The length must travel with it, and the text it
    // points into has to outlive it; a zero length or null pointer marks an absent part.
    const char *p;
    int32_t n;
};

struct Extension {
    char key;     // lowercase singleton
    Slice value;  // the subtags with their '-', as in the tag
};

// Room for the names a keyword gets from the BCP 47 mappings.
struct KeywordText {
    // Backing store for mapped names and values. Keyword entries can point in here, so these
    // buffers stay in place while the entries are sorted and are released only after the output is
    // written.
    char name[ULOC_KEYWORD_BUFFER_LEN];
    char value[32];
};

struct Keyword {
    // The name may point at the tag, at the key of an Extension, at a KeywordText or at a literal.
    // Some of these have no NUL after the name, so nameLen is what bounds it.
    const char *name;
    int32_t nameLen;
    const char *value;
    int32_t valueLen;
    bool timezone;  // value from the tag with ':' for '/'
};

bool sliceEqualsIgnoreCase(Slice a, Slice b) {
    if (a.n != b.n) {
        return false;
    }
    for (int32_t i = 0; i < a.n; ++i) {
        if (asciiLower(a.p[i]) != asciiLower(b.p[i])) {
            return false;
        }
    }
    return true;
}

// Where one text is the start of the other, the shorter comes first. Bytes are compared as
// unsigned char so that the order does not depend on the signedness of char.
int compareIgnoreCase(const char *a, int32_t an, const char *b, int32_t bn) {
    int32_t n = an < bn ? an : bn;
    for (int32_t i = 0; i < n; ++i) {
        unsigned char ca = (unsigned char)asciiLower(a[i]), cb = (unsigned char)asciiLower(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return an == bn ? 0 : (an < bn ? -1 : 1);
}

// Upper case is also the form in which uloc_forLanguageTag writes variants, so the sorted order
// holds for the text as written.
int compareUpper(Slice a, Slice b) {
    int32_t n = a.n < b.n ? a.n : b.n;
    for (int32_t i = 0; i < n; ++i) {
        unsigned char ca = (unsigned char)asciiUpper(a.p[i]), cb = (unsigned char)asciiUpper(b.p[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.n == b.n ? 0 : (a.n < b.n ? -1 : 1);
}

void putLower(CharWriter &w, Slice s) {
    for (int32_t i = 0; i < s.n; ++i) {
        w.put(asciiLower(s.p[i]));
    }
}
void putUpper(CharWriter &w, Slice s) {
    for (int32_t i = 0; i < s.n; ++i) {
        w.put(asciiUpper(s.p[i]));
    }
}

// The order of the values carries meaning: parseTag accepts a variant for the whole range from
// AFTER_LANGUAGE to AFTER_REGION_OR_VARIANT. A new state inserted in between would start to accept
// variants as well.
enum ParseState {
    AT_START,
    AFTER_LANGUAGE,
    AFTER_EXTLANG,
    AFTER_SCRIPT,
    AFTER_REGION_OR_VARIANT,
    AFTER_SINGLETON,
    AFTER_EXTENSION_SUBTAG,
};

// The parsed tag, pointing into the caller's text.
struct ParsedTag {
    // The caller zeroes the structure before parsing, so an absent field has length 0 and the
    // counts start at 0. The variants and extensions arrays belong to the caller, who must give
    // them room for as many entries as the tag has subtags.
    Slice language;
    Slice extlang[3];
    int32_t extlangCount;
    Slice script;
    Slice region;
    Slice *variants;  // sorted (uppercase byte order), no duplicates
    int32_t variantCount;
    Extension *extensions;
    int32_t extensionCount;
    Slice privateUse;
};

// Parses tag (RFC 5646 section 2.1 order); returns the length accepted.
int32_t parseTag(const char *tag, int32_t length, ParsedTag &t) {
    ParseState state = AT_START;
    // Length of the longest prefix that is complete so far. It moves only when a subtag can stand
    // as the end of a tag, so "en-Latn-US" takes it through 2, 7 and 10.
    int32_t accepted = 0;
    Extension *pending = nullptr;  // the open extension
    bool pendingIsU = false, uWantsType = false;
    int32_t pos = 0;
    // pos may equal length after a trailing '-'. That yields an empty subtag and ends the loop
    // below, as the doubled '-' in "en--US" does with 2 characters accepted.
    while (pos <= length) {
        int32_t end = pos;
        while (end < length && tag[end] != '-') {
            ++end;
        }
        const char *s = tag + pos;
        int32_t n = end - pos;
        if (n == 0) {
            break;
        }
        bool fits = true;
        if (state == AT_START && isLanguageSubtag(s, n)) {
            t.language = {s, n};
            state = AFTER_LANGUAGE;
        } else if ((state == AFTER_LANGUAGE || (state == AFTER_EXTLANG && t.extlangCount < 3)) &&
                   isExtlangSubtag(s, n)) {
            // The bound of three matches the array in ParsedTag. In AFTER_LANGUAGE the count is
            // still 0, so only AFTER_EXTLANG has to test it.
            t.extlang[t.extlangCount++] = {s, n};
            state = AFTER_EXTLANG;
        } else if ((state == AFTER_LANGUAGE || state == AFTER_EXTLANG) && isScriptSubtag(s, n)) {
            t.script = {s, n};
            state = AFTER_SCRIPT;
        } else if ((state == AFTER_LANGUAGE || state == AFTER_EXTLANG || state == AFTER_SCRIPT) &&
                   isRegionSubtag(s, n)) {
            t.region = {s, n};
            state = AFTER_REGION_OR_VARIANT;
        } else if (state >= AFTER_LANGUAGE && state <= AFTER_REGION_OR_VARIANT && isVariantSubtag(s, n)) {
            Slice v = {s, n};
            int32_t at = 0;
            int c = 1;
            while (at < t.variantCount && (c = compareUpper(t.variants[at], v)) < 0) {
                ++at;
            }
            if (at < t.variantCount && c == 0) {
                // Leaving here keeps accepted at the previous subtag: "sl-rozaj-rozaj" is used up
                // to its first 8 characters.
                break;  // RFC 5646 2.2.5: a variant may not repeat
            }
            for (int32_t i = t.variantCount; i > at; --i) {
                t.variants[i] = t.variants[i - 1];
            }
            t.variants[at] = v;
            ++t.variantCount;
            state = AFTER_REGION_OR_VARIANT;
        } else if (state != AT_START && state != AFTER_SINGLETON && isSingleton(s, n)) {
            // In "en-u-co-a-foo" the "a" arrives while "co" still waits for its type. The parse
            // stops with "en" accepted, and the cleanup after the loop removes the unfinished
            // extension.
            if (pendingIsU && uWantsType) {
                break;  // a "u" key without its type
            }
            char key = asciiLower(s[0]);
            bool repeated = false;
            for (int32_t i = 0; i < t.extensionCount; ++i) {
                repeated = repeated || t.extensions[i].key == key;
            }
            if (repeated) {
                break;  // RFC 5646 2.2.6: each singleton once
            }
            // The slot is filled but not counted yet. extensionCount rises with the first subtag,
            // so a lone singleton at the end, as in "en-a", leaves no extension behind and only
            // "en" accepted.
            pending = &t.extensions[t.extensionCount];
            pending->key = key;
            pending->value = {nullptr, 0};
            pendingIsU = key == 'u';
            uWantsType = false;
            state = AFTER_SINGLETON;
            fits = false;  // accepted with its first subtag
        } else if ((state == AFTER_SINGLETON || state == AFTER_EXTENSION_SUBTAG) && pending != nullptr &&
                   isExtensionSubtag(s, n)) {
            if (pendingIsU) {
                // Inside "u" a key and a type have to take turns, starting with a key. A subtag of
                // the wrong length ends the parse and leaves the earlier complete pairs intact.
                if (uWantsType ? !isLdmlType(s, n) : !isLdmlKey(s, n)) {
                    break;
                }
                uWantsType = !uWantsType;
            }
            if (state == AFTER_SINGLETON) {
                pending->value.p = s;
                ++t.extensionCount;
            }
            if (!uWantsType) {
                // The value grows only at points where it is complete. For "en-u-co-phonebk-nu" it
                // becomes "co-phonebk" (10 characters) with 15 characters accepted, and the
                // dangling "nu" changes neither. collectKeywords depends on the value ending with
                // a type.
                pending->value.n = (int32_t)(s + n - pending->value.p);
            } else {
                fits = false;  // an LDML key is accepted with its type
            }
            state = AFTER_EXTENSION_SUBTAG;
        } else if (state != AFTER_SINGLETON && isPrivateUseMarker(s, n)) {
            // The marker can follow any complete part, and it can even open the tag, as in
            // "x-foo". A "u" key waiting for its type is not a complete part, so the parse ends
            // before the marker.
            if (pendingIsU && uWantsType) {
                break;
            }
            // Private use runs to the end, or to the first subtag that is not one.
            int32_t p = end + 1, last = -1, first = p;
            while (p <= length) {
                int32_t e = p;
                while (e < length && tag[e] != '-') {
                    ++e;
                }
                if (!isPrivateUseSubtag(tag + p, e - p)) {
                    break;
                }
                last = e;
                p = e + 1;
            }
            // Without one valid subtag after the marker, last is still -1 and the "x" is not
            // accepted. For "en-x-a-b" the loop ends with last at 8, giving the text "a-b" and the
            // whole tag accepted.
            if (last > 0) {
                t.privateUse = {tag + first, last - first};
                accepted = last;
            }
            break;
        } else {
            break;
        }
        if (fits) {
            accepted = end;
        }
        pos = end + 1;
    }
    // An extension whose first subtag never came is not kept; a "u" key
    // without its type was never accepted.
    if (pending != nullptr && pending->value.p != nullptr && pending->value.n == 0) {
        --t.extensionCount;
    }
    return accepted;
}

// uloc_forLanguageTag leaves the language field empty for this subtag, so "und-US" becomes "_US".
// It writes "und" itself only when keywords would otherwise have nothing in front of them.
bool isUnd(Slice s) { return s.n == 3 && sliceEqualsIgnoreCase(s, {"und", 3}); }

// The keywords of the extensions and private use, sorted by name; false
// with the status set on a failure.
int32_t collectKeywords(const ParsedTag &t, Keyword *kw, KeywordText *text, UErrorCode *err) {
    // An entry uses up at least two subtags (singleton and value, key and type, or "x" and its
    // text), so arrays with one slot for each subtag of the tag are large enough.
    int32_t count = 0;
    for (int32_t e = 0; e < t.extensionCount; ++e) {
        const Extension &x = t.extensions[e];
        if (x.key != 'u') {
            // Other extensions become one keyword with the whole value: "a-foo-bar" turns into
            // name "a" and value "foo-bar". The name points into the extensions array, which must
            // therefore outlive kw.
            kw[count++] = {&x.key, 1, x.value.p, x.value.n, false};
            continue;
        }
        const char *p = x.value.p, *limit = x.value.p + x.value.n;
        // Takes one key and one type in each round. parseTag ends the value with a type, so
        // stepping past the '-' after a key stays inside the text.
        while (p < limit) {
            const char *ke = p;
            while (ke < limit && *ke != '-') {
                ++ke;
            }
            const char *ts = ke + 1, *te = ts;
            while (te < limit && *te != '-') {
                ++te;
            }
            // Guards the 9-byte copies below. parseTag already limits subtags to eight characters,
            // so this holds for what it produces.
            if (ke - p > 8 || te - ts > 8) {
                *err = U_ILLEGAL_ARGUMENT_ERROR;
                return 0;
            }
            char key[9], type[9];
            int32_t kn = (int32_t)(ke - p), tn = (int32_t)(te - ts);
            for (int32_t i = 0; i < kn; ++i) {
                key[i] = asciiLower(p[i]);
            }
            key[kn] = 0;
            for (int32_t i = 0; i < tn; ++i) {
                type[i] = asciiLower(ts[i]);
            }
            type[tn] = 0;
            Keyword k;
            // The buffer is chosen by the position before sorting and is not moved later, so
            // pointers into it survive the reordering of kw.
            KeywordText &room = text[count];
            const char *name = qel_locale::bcp47KeywordForKey(key, room.name, (int32_t)sizeof(room.name), err);
            if (name != nullptr) {
                k.name = name;
                k.nameLen = (int32_t)uprv_strlen(name);
            } else {
                k.name = p;
                k.nameLen = kn;
            }
            const char *value = name != nullptr ? qel_locale::bcp47ValueForType(name, type, room.value,
                                                                                (int32_t)sizeof(room.value), err)
                                                : nullptr;
            if (value != nullptr) {
                k.value = value;
                k.valueLen = (int32_t)uprv_strlen(value);
            } else {
                // An unmapped type, or one under an unmapped key, is passed through as it stands
                // in the tag, so unknown "u" keywords are kept instead of dropped.
                k.value = ts;
                k.valueLen = tn;
            }
            // A null result from the lookups can mean a failure as well as a missing mapping, so
            // the status is checked before the fallback values are used.
            if (U_FAILURE(*err)) {  // the mappings could not be loaded
                return 0;
            }
            k.timezone = name != nullptr && uprv_strcmp(name, "timezone") == 0;
            kw[count++] = k;
            p = te + 1;
        }
    }
    if (t.privateUse.p != nullptr) {
        kw[count++] = {"x", 1, t.privateUse.p, t.privateUse.n, false};
    }
    // Insertion sort by name; a name that repeats (two u keys naming one
    // keyword) keeps its first value, as the identifier grammar does.
    int32_t out = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The entry is copied out first because sorting happens in the same array and the shift
        // may overwrite its slot. out does not exceed i, so unread entries stay untouched.
        // "en-b-foo-a-bar" gives "b" then "a", and ends as "a", "b".
        Keyword k = kw[i];
        int32_t at = 0;
        int c = 1;
        while (at < out && (c = compareIgnoreCase(kw[at].name, kw[at].nameLen, k.name, k.nameLen)) <= 0) {
            if (c == 0) {
                break;
            }
            ++at;
        }
        if (at < out && c == 0) {
            continue;
        }
        for (int32_t j = out; j > at; --j) {
            kw[j] = kw[j - 1];
        }
        kw[at] = k;
        ++out;
    }
    return out;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 uloc_toLanguageTag(const char *localeID, char *langtag, int32_t langtagCapacity,
                                            UBool strict, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return 0;
    }
    if (langtagCapacity < 0 || (langtag == nullptr && langtagCapacity > 0)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // The empty identifier (and one of keywords only) is the root locale,
    // whose tag is "und"; canonicalization would turn "" into en_US_POSIX.
    char input[ULOC_FULLNAME_CAPACITY + 4];
    // Room for the three letters of "und", up to ULOC_FULLNAME_CAPACITY - 1 characters and the
    // NUL. A NULL localeID skips this step and goes to uloc_canonicalize as it is.
    if (localeID != nullptr && (localeID[0] == 0 || localeID[0] == '@')) {
        int32_t n = (int32_t)uprv_strlen(localeID);
        if (n >= ULOC_FULLNAME_CAPACITY) {
            *err = U_ILLEGAL_ARGUMENT_ERROR;
            return 0;
        }
        uprv_strcpy(input, "und");
        uprv_strcpy(input + 3, localeID);
        localeID = input;
    }
    char canonical[256];
    UErrorCode st = U_ZERO_ERROR;
    uloc_canonicalize(localeID, canonical, (int32_t)sizeof(canonical), &st);
    // A warning counts as failure too: the calls below read canonical as NUL-terminated text,
    // which a result that exactly fills the buffer would not be.
    if (st != U_ZERO_ERROR) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }

    CharWriter w(langtag, langtagCapacity);
    char field[ULOC_FULLNAME_CAPACITY];
    st = U_ZERO_ERROR;
    int32_t n = uloc_getLanguage(canonical, field, (int32_t)sizeof(field), &st);
    if (st == U_ZERO_ERROR && isLanguageSubtag(field, n)) {
        // The lookup of withdrawn codes compares exactly, so the case has to be settled first.
        // "iw" then comes out as "he".
        lowercaseInPlace(field);
        const char *lang = field;
        for (const auto &d : DEPRECATEDLANGS) {
            if (uprv_strcmp(field, d[0]) == 0) {
                lang = d[1];
            }
        }
        // The root locale's tag is "und" (BCP 47 has no "root").
        w.put(uprv_strcmp(lang, "root") == 0 ? "und" : lang);
    } else if (strict && (st != U_ZERO_ERROR || n != 0)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    } else {
        // Reached with an empty language, even in strict mode, because a tag has to begin with a
        // language: country US alone gives "und-US". An unusable language comes here only when
        // strict is off.
        w.put("und");
    }

    st = U_ZERO_ERROR;
    n = uloc_getScript(canonical, field, (int32_t)sizeof(field), &st);
    // From here on the same rule serves script and region: a valid field is written, an empty one
    // is skipped, and an invalid one is an error in strict mode and left out otherwise.
    if (st == U_ZERO_ERROR && isScriptSubtag(field, n)) {
        w.put('-');
        w.put(field);
    } else if (strict && (st != U_ZERO_ERROR || n != 0)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }

    st = U_ZERO_ERROR;
    n = uloc_getCountry(canonical, field, (int32_t)sizeof(field), &st);
    if (st == U_ZERO_ERROR && isRegionSubtag(field, n)) {
        w.put('-');
        w.put(field);
    } else if (strict && (st != U_ZERO_ERROR || n != 0)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }

    st = U_ZERO_ERROR;
    n = uloc_getVariant(canonical, field, (int32_t)sizeof(field), &st);
    if (st != U_ZERO_ERROR) {
        if (strict) {
            *err = U_ILLEGAL_ARGUMENT_ERROR;
            return 0;
        }
        // After a failed call n may be a needed length beyond the buffer, and it is used as an
        // index just below. Setting it to 0 makes the variant field count as empty.
        n = 0;
    }
    field[n] = 0;
    lowercaseInPlace(field);
    // Sorted without duplicates: RFC 5646 2.2.5 forbids a repeated variant.
    Slice variants[ULOC_FULLNAME_CAPACITY / 2 + 1];
    int32_t variantCount = 0;
    for (int32_t i = 0; i < n;) {
        int32_t e = i;
        while (e < n && field[e] != '_' && field[e] != '-') {
            ++e;
        }
        Slice v = {field + i, e - i};
        i = e + 1;
        // Doubled separators leave empty pieces, which are skipped in strict mode as well.
        if (v.n == 0) {
            continue;
        }
        bool valid = isVariantSubtag(v.p, v.n);
        int32_t at = 0;
        int c = 1;
        // The search is skipped for an invalid variant, which leaves c at 1. Digits sort before
        // letters, so "ROZAJ_1994" is written as "1994-rozaj".
        while (valid && at < variantCount && (c = compareIgnoreCase(variants[at].p, variants[at].n, v.p, v.n)) < 0) {
            ++at;
        }
        if (!valid || (at < variantCount && c == 0)) {
            if (strict) {
                *err = U_ILLEGAL_ARGUMENT_ERROR;
                return 0;
            }
            continue;
        }
        for (int32_t j = variantCount; j > at; --j) {
            variants[j] = variants[j - 1];
        }
        variants[at] = v;
        ++variantCount;
    }
    for (int32_t i = 0; i < variantCount; ++i) {
        w.put('-');
        w.put(variants[i].p, variants[i].n);
    }

    TagPair pairs[ULOC_MAX_NO_KEYWORDS];
    int32_t pairCount = 0;
    // The tag up to this point has already gone to the writer, so on failure the buffer may hold a
    // partial tag and the returned 0 with the status is what counts.
    if (!collectPairs(canonical, strict, pairs, &pairCount, err)) {
        return 0;
    }
    bool wroteU = false;
    for (int32_t i = 0; i < pairCount; ++i) {
        // One "-u" opens the extension for the LDML keys that follow. Pairs a=foo, co=phonebk and
        // x=bar give "-a-foo-u-co-phonebk-x-bar"; one-letter keys serve as their own singleton.
        if (pairs[i].key[1] != 0 && !wroteU) {
            w.put("-u");
            wroteU = true;
        }
        w.put('-');
        w.put(pairs[i].key);
        w.put('-');
        w.put(pairs[i].value);
    }
    return u_terminateChars(langtag, langtagCapacity, w.len, err);
}

U_CAPI int32_t U_EXPORT2 uloc_forLanguageTag(const char *langtag, char *localeID, int32_t localeIDCapacity,
                                             int32_t *parsedLength, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return 0;
    }
    if (langtag == nullptr || localeIDCapacity < 0 || (localeID == nullptr && localeIDCapacity > 0)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    size_t length = uprv_strlen(langtag);
    // Keeps the length and the positions computed from it, such as end + 1 in parseTag, within
    // int32_t.
    if (length > (size_t)INT32_MAX / 2) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    CharWriter w(localeID, localeIDCapacity);

    if (length > 1) {
        for (const Grandfathered &g : GRANDFATHERED) {
            // A match needs the whole tag, and the parser is then not used at all: "i-klingon"
            // gives "tlh" with a parsed length of 9.
            if (uprv_stricmp(langtag, g.tag) == 0) {
                w.put(g.language);
                if (parsedLength != nullptr) {
                    *parsedLength = (int32_t)length;
                }
                return u_terminateChars(localeID, localeIDCapacity, w.len, err);
            }
        }
    }

    // Room for every subtag as a variant, an extension or a keyword.
    int32_t subtags = 1;
    for (size_t i = 0; i < length; ++i) {
        subtags += langtag[i] == '-';
    }
    // One allocation holds four arrays, so there is a single failure to handle and a single block
    // to free. The arrays with pointers come first and KeywordText, which has only characters and
    // needs no alignment, comes last.
    size_t perSubtag = sizeof(Slice) + sizeof(Extension) + sizeof(Keyword) + sizeof(KeywordText);
    char *block = (char *)uprv_malloc(perSubtag * (size_t)subtags);
    if (block == nullptr) {
        *err = U_MEMORY_ALLOCATION_ERROR;
        return 0;
    }
    ParsedTag t;
    // Must precede the two pointer assignments below, which it would otherwise wipe out. parseTag
    // and the tests for absent fields rely on the zeroes.
    uprv_memset(&t, 0, sizeof(t));
    Keyword *keywords = (Keyword *)block;
    t.extensions = (Extension *)(block + sizeof(Keyword) * (size_t)subtags);
    t.variants = (Slice *)(block + (sizeof(Keyword) + sizeof(Extension)) * (size_t)subtags);
    KeywordText *texts = (KeywordText *)(block + (sizeof(Keyword) + sizeof(Extension) + sizeof(Slice)) * (size_t)subtags);
    int32_t accepted = parseTag(langtag, (int32_t)length, t);

    // The first extended language takes the place of the primary one: "zh-yue-HK" becomes
    // "yue_HK". Further extended languages count as parsed but are not written.
    Slice lang = t.extlangCount > 0 ? t.extlang[0] : t.language;
    if (!isUnd(lang)) {
        putLower(w, lang);
    }
    if (t.script.n > 0) {
        w.put('_');
        w.put(asciiUpper(t.script.p[0]));
        putLower(w, {t.script.p + 1, t.script.n - 1});
    }
    if (t.region.n > 0) {
        w.put('_');
        putUpper(w, t.region);
    }
    // An extra '_' keeps the place of the missing country, so "sl-rozaj" becomes "sl__ROZAJ" while
    // "sl-IT-rozaj" becomes "sl_IT_ROZAJ". With a single '_' the variant would stand where a
    // country belongs.
    if (t.variantCount > 0 && t.region.n == 0) {
        w.put('_');
    }
    for (int32_t i = 0; i < t.variantCount; ++i) {
        w.put('_');
        putUpper(w, t.variants[i]);
    }

    if (t.extensionCount > 0 || t.privateUse.p != nullptr) {
        // Nothing has been written for a tag such as "x-foo" or "und-x-foo", and both come out as
        // "und@x=foo" instead of starting with '@'.
        if (w.len == 0) {
            w.put("und");
        }
        int32_t count = collectKeywords(t, keywords, texts, err);
        for (int32_t i = 0; i < count && U_SUCCESS(*err); ++i) {
            const Keyword &k = keywords[i];
            w.put(i == 0 ? '@' : ';');
            putLower(w, {k.name, k.nameLen});
            w.put('=');
            for (int32_t j = 0; j < k.valueLen; ++j) {
                char c = asciiLower(k.value[j]);
                // Restores the '/' of zone names. The flag limits this to the timezone keyword, so
                // a ':' in another value stays as it is.
                w.put(k.timezone && c == ':' ? '/' : c);
            }
        }
    }
    // Stands after the last use of the keywords, whose names and values may lie in this block, and
    // before the status check, so that the failure path frees it too.
    uprv_free(block);
    if (U_FAILURE(*err)) {
        return 0;
    }
    // Set only on success. A value below the length of the tag tells the caller where parsing
    // stopped, which the status does not report.
    if (parsedLength != nullptr) {
        *parsedLength = accepted;
    }
    return u_terminateChars(localeID, localeIDCapacity, w.len, err);
}
