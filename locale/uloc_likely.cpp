/*
 * Likely subtags (UTS #35, "Likely Subtags"): uloc_addLikelySubtags fills
 * in the most likely script and region of a language from CLDR's
 * likely-subtags data, uloc_minimizeSubtags removes what that data would
 * add back.
 *
 * The data is the bundle "likelySubtags" of the library's own package
 * (likelySubtags.res, written from CLDR's likelySubtags.xml by
 * tools/cldr/genlikely.py): a table from lang, lang_Script, lang_REGION and
 * lang_Script_REGION to the maximized identifier, opened directly. Without
 * the bundle there is no data: identifiers are returned canonical.
 */
#include "qel/uloc.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/uinvchar.h"
#include "locale/uloc_writer.h"
#include "locale/uresimp.h"
#include "qel/ures.h"
#include "qel/ustring.h"
#include "strings/ustr_imp.h"

using qel_locale::CharWriter;

namespace {

// The likely-subtags bundle, opened once per maximization into a stack
// object (the bundle cache keeps the data; no allocation once cached).
class LikelyData {
public:
    explicit LikelyData(UErrorCode *err) {
        ures_initStackObject(&bundle_);
        UErrorCode st = U_ZERO_ERROR;
        ures_openFillIn(&bundle_, nullptr, "likelySubtags", &st);
        // Only the bundle itself counts, not a fallback to root or the
        // default locale; a missing bundle is no error, memory is.
        ok_ = st == U_ZERO_ERROR;
        if (st == U_MEMORY_ALLOCATION_ERROR) {
            *err = st;
        }
    }
    ~LikelyData() { ures_close(&bundle_); }
    LikelyData(const LikelyData &) = delete;
    LikelyData &operator=(const LikelyData &) = delete;

    // The maximized identifier for key (lang, lang_Script, lang_REGION,
    // lang_Script_REGION) in out (ULOC_FULLNAME_CAPACITY), or null. An
    // entry that does not fit is U_INTERNAL_PROGRAM_ERROR.
    const char *lookup(const char *key, char *out, UErrorCode *err) {
        if (!ok_ || U_FAILURE(*err)) {
            return nullptr;
        }
        UErrorCode st = U_ZERO_ERROR;
        int32_t len = 0;
        const UChar *s = ures_getStringByKey(&bundle_, key, &len, &st);
        if (s == nullptr || U_FAILURE(st)) {
            return nullptr;
        }
        if (len >= ULOC_FULLNAME_CAPACITY || !uprv_isInvariantUString(s, len)) {
            *err = U_INTERNAL_PROGRAM_ERROR;
            return nullptr;
        }
        u_UCharsToChars(s, out, len);
        out[len] = 0;
        return out;
    }

private:
    UResourceBundle bundle_;
    bool ok_ = false;
};

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSep(char c) { return c == '_' || c == '-'; }
bool endsField(char c) { return c == 0 || c == '@' || isSep(c); }

// The fields of a canonical identifier: language ("und" when empty),
// script and region (an explicit Zzzz or ZZ counts as absent), and the
// trailing variants and keywords from the separator or '@' after them.
struct Subtags {
    char language[ULOC_LANG_CAPACITY];
    char script[ULOC_SCRIPT_CAPACITY];
    char region[ULOC_COUNTRY_CAPACITY];
    const char *trailing;
};

bool parseSubtags(const char *id, Subtags &t, bool keepUnknown = false) {
    const char *p = id;
    int32_t n = 0;
    while (!endsField(p[n])) {
        ++n;
    }
    if (n >= ULOC_LANG_CAPACITY) {
        return false;
    }
    if (n == 0) {
        uprv_strcpy(t.language, "und");
    } else {
        uprv_memcpy(t.language, p, n);
        t.language[n] = 0;
    }
    p += n;
    t.script[0] = t.region[0] = 0;
    if (isSep(*p)) {
        const char *s = p + 1;
        if (isAlpha(s[0]) && isAlpha(s[1]) && isAlpha(s[2]) && isAlpha(s[3]) && endsField(s[4])) {
            if (keepUnknown || uprv_strnicmp(s, "Zzzz", 4) != 0) {
                uprv_memcpy(t.script, s, 4);
                t.script[4] = 0;
            }
            p = s + 4;
        }
    }
    if (isSep(*p)) {
        const char *s = p + 1;
        int32_t len = 0;
        if (isAlpha(s[0]) && isAlpha(s[1]) && endsField(s[2])) {
            len = 2;
        } else if (isDigit(s[0]) && isDigit(s[1]) && isDigit(s[2]) && endsField(s[3])) {
            len = 3;
        }
        if (len > 0) {
            if (keepUnknown || uprv_strnicmp(s, "ZZ", 2) != 0 || len != 2) {
                uprv_memcpy(t.region, s, len);
                t.region[len] = 0;
            }
            p = s + len;
        }
    }
    if (isSep(p[0]) && isSep(p[1])) {
        ++p;  // an empty field before the variant ("de__1901")
    }
    t.trailing = p;
    return true;
}

// Subtags of the trailing part (variants) have at most 9 characters.
bool trailingIsValid(const char *p) {
    int32_t n = 0;
    for (; *p != 0 && *p != '@'; ++p) {
        if (isSep(*p)) {
            n = 0;
        } else if (++n > 9) {
            return false;
        }
    }
    return true;
}

// Writes lang[_Script][_REGION] from the given fields, each missing one
// taken from the alternate fields when there are some.
void writeTag(CharWriter &w, const char *lang, const char *script, const char *region, const Subtags *alt) {
    w.put(lang[0] != 0 ? lang : (alt != nullptr ? alt->language : "und"));
    const char *s = script[0] != 0 ? script : (alt != nullptr ? alt->script : "");
    if (s[0] != 0) {
        w.put('_');
        w.put(s);
    }
    const char *r = region[0] != 0 ? region : (alt != nullptr ? alt->region : "");
    if (r[0] != 0) {
        w.put('_');
        w.put(r);
    }
}

// The maximized lang_Script_REGION of the fields (without the trailing
// part) into out (ULOC_FULLNAME_CAPACITY); false when the data has no
// entry for any of the keys. The lookup order is that of UTS #35:
// L_S_R, L_S, L_R, L.
bool maximize(LikelyData &data, const Subtags &t, char *out, UErrorCode *err) {
    char key[ULOC_FULLNAME_CAPACITY], found[ULOC_FULLNAME_CAPACITY];
    const char *entry = nullptr;
    bool keepScript = false, keepRegion = false;
    if (t.script[0] != 0 && t.region[0] != 0) {
        CharWriter w(key, (int32_t)sizeof(key) - 1);
        writeTag(w, t.language, t.script, t.region, nullptr);
        key[w.len] = 0;
        entry = data.lookup(key, found, err);
    }
    if (entry == nullptr && t.script[0] != 0) {
        CharWriter w(key, (int32_t)sizeof(key) - 1);
        writeTag(w, t.language, t.script, "", nullptr);
        key[w.len] = 0;
        entry = data.lookup(key, found, err);
        keepRegion = true;
    }
    if (entry == nullptr && t.region[0] != 0) {
        CharWriter w(key, (int32_t)sizeof(key) - 1);
        writeTag(w, t.language, "", t.region, nullptr);
        key[w.len] = 0;
        entry = data.lookup(key, found, err);
        keepScript = true;
        keepRegion = false;
    }
    if (entry == nullptr) {
        entry = data.lookup(t.language, found, err);
        keepScript = keepRegion = true;
    }
    if (entry == nullptr) {
        return false;
    }
    Subtags e;
    if (!parseSubtags(entry, e, true)) {
        return false;
    }
    CharWriter w(out, ULOC_FULLNAME_CAPACITY - 1);
    writeTag(w, "", keepScript ? t.script : "", keepRegion ? t.region : "", &e);
    out[w.len] = 0;
    return true;
}

// The trailing part after a base: a variant keeps its position, so with no
// region written an empty region field comes first ("en__POSIX").
void putTrailing(CharWriter &w, const char *trailing, bool regionWritten) {
    if (isSep(trailing[0]) && !regionWritten) {
        w.put('_');
    }
    w.put(trailing);
}

// Common frame: canonicalization and parsing; false with the status set.
bool prepare(const char *localeID, char *result, int32_t capacity, char *canonical, Subtags &t, UErrorCode *err) {
    if (result == nullptr || capacity <= 0) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    // The empty identifier and root are the unknown language und (not the
    // en_US_POSIX that canonicalization makes of "").
    char input[ULOC_FULLNAME_CAPACITY + 4];
    if (localeID != nullptr && (localeID[0] == 0 || localeID[0] == '@' || uprv_stricmp(localeID, "root") == 0 ||
                                (uprv_strnicmp(localeID, "root", 4) == 0 && localeID[4] == '@'))) {
        const char *rest = localeID[0] == 0 || localeID[0] == '@' ? localeID : localeID + 4;
        if (uprv_strlen(rest) >= ULOC_FULLNAME_CAPACITY) {
            *err = U_ILLEGAL_ARGUMENT_ERROR;
            return false;
        }
        uprv_strcpy(input, "und");
        uprv_strcpy(input + 3, rest);
        localeID = input;
    }
    UErrorCode st = U_ZERO_ERROR;
    uloc_canonicalize(localeID, canonical, ULOC_FULLNAME_CAPACITY, &st);
    if (st != U_ZERO_ERROR) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    if (!parseSubtags(canonical, t) || !trailingIsValid(t.trailing)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

int32_t finish(CharWriter &w, char *result, int32_t capacity, UErrorCode *err) {
    return u_terminateChars(result, capacity, w.len, err);
}

}  // namespace

U_CAPI int32_t U_EXPORT2 uloc_addLikelySubtags(const char *localeID, char *maximizedLocaleID,
                                               int32_t maximizedLocaleIDCapacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return 0;
    }
    char canonical[ULOC_FULLNAME_CAPACITY];
    Subtags t;
    if (!prepare(localeID, maximizedLocaleID, maximizedLocaleIDCapacity, canonical, t, err)) {
        return -1;
    }
    CharWriter w(maximizedLocaleID, maximizedLocaleIDCapacity);
    char max[ULOC_FULLNAME_CAPACITY];
    LikelyData data(err);
    bool found = maximize(data, t, max, err);
    if (U_FAILURE(*err)) {
        return -1;
    }
    if (!found) {
        w.put(canonical);
    } else {
        w.put(max);
        putTrailing(w, t.trailing, true);
    }
    return finish(w, maximizedLocaleID, maximizedLocaleIDCapacity, err);
}

U_CAPI int32_t U_EXPORT2 uloc_minimizeSubtags(const char *localeID, char *minimizedLocaleID,
                                              int32_t minimizedLocaleIDCapacity, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return 0;
    }
    char canonical[ULOC_FULLNAME_CAPACITY];
    Subtags t;
    if (!prepare(localeID, minimizedLocaleID, minimizedLocaleIDCapacity, canonical, t, err)) {
        return -1;
    }
    CharWriter w(minimizedLocaleID, minimizedLocaleIDCapacity);
    char max[ULOC_FULLNAME_CAPACITY];
    Subtags m;
    LikelyData data(err);
    if (maximize(data, t, max, err) && parseSubtags(max, m, true)) {
        // UTS #35 "Removing Likely Subtags": the first of language,
        // language_region, language_script of the maximized form whose own
        // maximized form is the whole of max; a candidate without an entry
        // never matches. (The fields of the maximized form, not of the
        // input: und_TW minimizes to zh_TW.)
        struct Candidate {
            bool script, region;
        };
        const Candidate candidates[] = {{false, false}, {false, true}, {true, false}};
        for (const Candidate &c : candidates) {
            if ((c.region && m.region[0] == 0) || (c.script && m.script[0] == 0)) {
                continue;
            }
            Subtags k = m;
            if (!c.script) {
                k.script[0] = 0;
            }
            if (!c.region) {
                k.region[0] = 0;
            }
            char candidateMax[ULOC_FULLNAME_CAPACITY];
            if (maximize(data, k, candidateMax, err) && uprv_stricmp(candidateMax, max) == 0) {
                writeTag(w, k.language, k.script, k.region, nullptr);
                putTrailing(w, t.trailing, k.region[0] != 0);
                return finish(w, minimizedLocaleID, minimizedLocaleIDCapacity, err);
            }
        }
    }
    if (U_FAILURE(*err)) {
        return -1;
    }
    // Nothing to remove (or no data for the language): the canonical form.
    w.put(canonical);
    return finish(w, minimizedLocaleID, minimizedLocaleIDCapacity, err);
}
