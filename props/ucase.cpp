/*
 * Case properties from the built-in tables generated from the Unicode
 * Character Database 5.2.0 (props/generated/ucase_props_data.h, in the
 * layout of props/ucase_props_layout.h).
 *
 * A code point whose simple mappings are one delta away and whose case
 * class is just that pair is answered from its trie value alone; every
 * other one has an exception record with explicit mappings, full mapping
 * strings and its closure. The conditional mappings of SpecialCasing.txt
 * (Unicode 5.2 section 3.13, Table 3-14) and the Turkic I of
 * CaseFolding.txt are code below, keyed by the record's conditional bits.
 * Nothing is loaded, allocated or locked.
 */
#include "props/ucase.h"

#include "foundation/cmemory.h"
#include "props/ucase_props_layout.h"
#include "props/utrie2.h"
#include "qel/utf16.h"

#include "props/generated/ucase_props_data.h"

namespace L = ucase_layout;

static_assert(int(UCASE_NONE) == int(L::NONE) && int(UCASE_LOWER) == int(L::LOWER) &&
                  int(UCASE_UPPER) == int(L::UPPER) && int(UCASE_TITLE) == int(L::TITLE),
              "case types of ucase.h and the layout");
static_assert(sizeof(ucase_props_indexes) / sizeof(ucase_props_indexes[0]) == L::IX_TOP, "index words");

namespace {

const UCaseProps ucase_props_singleton = {
    nullptr,
    ucase_props_indexes,
    ucase_props_exceptions,
    ucase_props_unfold,
    &ucase_props_trie,
    {L::formatVersion[0], L::formatVersion[1], L::formatVersion[2], L::formatVersion[3]},
};

/* The number of set bits of each byte: the position of a slot among the
 * present ones is the count of the present slots before it. */
struct FlagsOffset {
    uint8_t count[256];
    constexpr FlagsOffset() : count() {
        for (int i = 0; i < 256; ++i) {
            count[i] = static_cast<uint8_t>((i & 1) + ((i >> 1) & 1) + ((i >> 2) & 1) + ((i >> 3) & 1) +
                                            ((i >> 4) & 1) + ((i >> 5) & 1) + ((i >> 6) & 1) + ((i >> 7) & 1));
        }
    }
};
constexpr FlagsOffset flagsOffset;

/* Fixed results of the language rules (Unicode 5.2 SpecialCasing.txt). */
const UChar iDot[2] = {0x69, 0x307};
const UChar jDot[2] = {0x6a, 0x307};
const UChar iOgonekDot[2] = {0x12f, 0x307};
const UChar iDotGrave[3] = {0x69, 0x307, 0x300};
const UChar iDotAcute[3] = {0x69, 0x307, 0x301};
const UChar iDotTilde[3] = {0x69, 0x307, 0x303};

inline uint32_t getProps(const UCaseProps *csp, UChar32 c) { return UTRIE2_GET16(csp->trie, c); }
inline bool hasException(uint32_t props) { return (props & L::EXCEPTION) != 0; }
inline int32_t getType(uint32_t props) { return static_cast<int32_t>(props & L::TYPE_MASK); }
inline bool isUpperOrTitle(uint32_t props) { return (props & 2) != 0; }

/* An exception record: its word and its first slot. */
struct Exception {
    uint32_t word;
    const uint16_t *slots;

    Exception(const UCaseProps *csp, uint32_t props) {
        const uint16_t *pe = csp->exceptions + (props >> L::EXC_SHIFT);
        word = *pe;
        slots = pe + 1;
    }
    bool has(int slot) const { return ((word >> slot) & 1) != 0; }
    int width() const { return (word & L::EXC_DOUBLE_SLOTS) != 0 ? 2 : 1; }
    /* The value of a present slot. */
    uint32_t get(int slot) const {
        const uint16_t *p = slots + flagsOffset.count[word & ((1u << slot) - 1)] * width();
        return width() == 1 ? p[0] : (static_cast<uint32_t>(p[0]) << 16) | p[1];
    }
    /* The strings after the last slot: full mappings, then the closure. */
    const UChar *strings() const {
        return reinterpret_cast<const UChar *>(slots + flagsOffset.count[word & 0xff] * width());
    }
    uint32_t dotType() const { return (word & L::EXC_DOT_MASK) >> L::EXC_DOT_SHIFT; }
};

uint32_t getDotType(const UCaseProps *csp, UChar32 c) {
    uint32_t props = getProps(csp, c);
    return hasException(props) ? Exception(csp, props).dotType() : props & L::DOT_MASK;
}

/*
 * The context conditions of Unicode 5.2 Table 3-14. A character of
 * combining class other than 0 and 230 (dot type "other accent") is skipped
 * by the ones that look for marks above.
 */

/* Final_Sigma's halves: a cased letter after any Case_Ignorable ones. */
bool isFollowedByCasedLetter(const UCaseProps *csp, UCaseContextIterator *iter, void *context, int8_t dir) {
    if (iter == nullptr) {
        return false;
    }
    for (UChar32 c; (c = iter(context, dir)) >= 0; dir = 0) {
        int32_t type = ucase_getTypeOrIgnorable(csp, c);
        if (type & 4) {
            continue; /* Case_Ignorable, even when also cased (U+0345) */
        }
        return type != UCASE_NONE;
    }
    return false;
}

/*
 * The conditions that look for marks above: from the character being mapped
 * in direction dir (-1 before, 1 after), over other accents, to the first
 * character that is none; true when found(c, its dot type) accepts it.
 */
template <typename Found>
inline bool scanOverOtherAccents(const UCaseProps *csp, UCaseContextIterator *iter, void *context, int8_t dir,
                                 Found found) {
    if (iter == nullptr) {
        return false;
    }
    for (;; dir = 0) {
        UChar32 c = iter(context, dir);
        if (c < 0) {
            return false;
        }
        uint32_t dot = getDotType(csp, c);
        if (found(c, dot)) {
            return true;
        }
        if (dot != L::OTHER_ACCENT) {
            return false;
        }
    }
}

/* After_Soft_Dotted: a Soft_Dotted character before, with no combining class 0 or 230 between. */
bool isPrecededBySoftDotted(const UCaseProps *csp, UCaseContextIterator *iter, void *context) {
    return scanOverOtherAccents(csp, iter, context, -1, [](UChar32, uint32_t dot) { return dot == L::SOFT_DOTTED; });
}

/* After_I: an uppercase I before, with no combining class 0 or 230 between. */
bool isPrecededBy_I(const UCaseProps *csp, UCaseContextIterator *iter, void *context) {
    return scanOverOtherAccents(csp, iter, context, -1, [](UChar32 c, uint32_t) { return c == 0x49; });
}

/* More_Above: a character of combining class 230 after, with no class 0 between. */
bool isFollowedByMoreAbove(const UCaseProps *csp, UCaseContextIterator *iter, void *context) {
    return scanOverOtherAccents(csp, iter, context, 1, [](UChar32, uint32_t dot) { return dot == L::ABOVE; });
}

/* Before_Dot: U+0307 after, with no combining class 0 or 230 between. */
bool isFollowedByDotAbove(const UCaseProps *csp, UCaseContextIterator *iter, void *context) {
    return scanOverOtherAccents(csp, iter, context, 1, [](UChar32 c, uint32_t) { return c == 0x307; });
}

inline char asciiLower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 0x20) : ch; }

int32_t parseCaseLocale(const char *locale) {
    if (locale == nullptr) {
        return UCASE_LOC_ROOT;
    }
    /*
     * The language subtag ends at the script/region separators '_' and '-',
     * at the keywords ('@') and at a POSIX codeset ('.'): "tr@collation=...",
     * "tr_TR.UTF-8" and "tr" are all Turkish.
     */
    char lang[4];
    int32_t length = 0;
    for (;; ++length) {
        char ch = locale[length];
        if (ch == 0 || ch == '_' || ch == '-' || ch == '@' || ch == '.') {
            break;
        }
        if (length == 3) {
            return UCASE_LOC_ROOT; /* longer than any language handled here */
        }
        lang[length] = asciiLower(ch);
    }
    lang[length] = 0;
    struct Language {
        const char *two, *three;
        int32_t caseLocale;
    };
    static const Language languages[] = {
        {"tr", "tur", UCASE_LOC_TURKISH},
        {"az", "aze", UCASE_LOC_TURKISH},
        {"lt", "lit", UCASE_LOC_LITHUANIAN},
        {"nl", "nld", UCASE_LOC_DUTCH},
    };
    for (const Language &l : languages) {
        const char *name = length == 2 ? l.two : length == 3 ? l.three : nullptr;
        if (name != nullptr && name[0] == lang[0] && name[1] == lang[1] && name[2] == lang[2]) {
            return l.caseLocale;
        }
    }
    return UCASE_LOC_ROOT;
}

/* Full uppercase or titlecase (they differ only in the slots they read). */
int32_t toUpperOrTitle(const UCaseProps *csp, UChar32 c, UCaseContextIterator *iter, void *context,
                       const UChar **pString, const char *locale, int32_t *locCache, bool upperNotTitle) {
    UChar32 result = c;
    uint32_t props = getProps(csp, c);
    if (!hasException(props)) {
        if (getType(props) == UCASE_LOWER) {
            result = c + L::getDelta(props);
        }
    } else {
        Exception e(csp, props);
        if (e.word & L::EXC_CONDITIONAL_SPECIAL) {
            int32_t loc = ucase_getCaseLocale(locale, locCache);
            if (loc == UCASE_LOC_TURKISH && c == 0x69) {
                return 0x130; /* tr, az: i to dotted capital I */
            }
            if (loc == UCASE_LOC_LITHUANIAN && c == 0x307 && isPrecededBySoftDotted(csp, iter, context)) {
                return 0; /* lt After_Soft_Dotted: the dot goes with the base letter's */
            }
        } else if (e.has(L::EXC_FULL_MAPPINGS)) {
            uint32_t full = e.get(L::EXC_FULL_MAPPINGS);
            const UChar *s = e.strings() + (full & L::FULL_LOWER) + ((full & L::FULL_FOLDING) >> 4);
            int32_t length = static_cast<int32_t>((full & L::FULL_UPPER) >> 8);
            if (!upperNotTitle) {
                s += length;
                length = static_cast<int32_t>((full & L::FULL_TITLE) >> 12);
            }
            if (length != 0) {
                *pString = s;
                return length;
            }
        }
        if (!upperNotTitle && e.has(L::EXC_TITLE)) {
            result = static_cast<UChar32>(e.get(L::EXC_TITLE));
        } else if (e.has(L::EXC_UPPER)) {
            result = static_cast<UChar32>(e.get(L::EXC_UPPER));
        }
    }
    return result == c ? ~result : result;
}

UBool addStartOfRange(const void *context, UChar32 start, UChar32 /*end*/, uint32_t /*value*/) {
    const USetAdder *sa = static_cast<const USetAdder *>(context);
    sa->add(sa->set, start);
    return TRUE;
}

/*
 * Compares s (length units) with a NUL-padded row string of at most max
 * units: a row string that ends first is smaller; s is smaller when the row
 * string continues after it.
 */
int32_t compareWithRow(const UChar *s, int32_t length, const uint16_t *row, int32_t max) {
    for (int32_t i = 0; i < length; ++i) {
        if (row[i] == 0) {
            return 1;
        }
        int32_t diff = static_cast<int32_t>(s[i]) - static_cast<int32_t>(row[i]);
        if (diff != 0) {
            return diff;
        }
    }
    return (length == max || row[length] == 0) ? 0 : -1;
}

}  // namespace

U_CAPI const UCaseProps *U_EXPORT2 ucase_getSingleton(UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    return &ucase_props_singleton;
}

U_CAPI void U_EXPORT2 ucase_close(UCaseProps *csp) {
    if (csp != nullptr && csp != &ucase_props_singleton) {
        uprv_free(csp);
    }
}

U_CAPI void U_EXPORT2 ucase_addPropertyStarts(const UCaseProps *csp, const USetAdder *sa, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (csp == nullptr || sa == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    /* Case mapping depends on the context only through the trie's values:
     * the starts of its ranges bound every case property. */
    utrie2_enum(csp->trie, nullptr, addStartOfRange, sa);
}

/* ------------------------------------------------------------------ */
/* Per code point                                                      */
/* ------------------------------------------------------------------ */

U_CAPI int32_t U_EXPORT2 ucase_getType(const UCaseProps *csp, UChar32 c) { return getType(getProps(csp, c)); }

U_CAPI int32_t U_EXPORT2 ucase_getTypeOrIgnorable(const UCaseProps *csp, UChar32 c) {
    uint32_t props = getProps(csp, c);
    int32_t type = getType(props);
    if (!hasException(props)) {
        if (type == UCASE_NONE && (props & L::IGNORABLE) != 0) {
            type |= 4;
        }
    } else if (Exception(csp, props).word & L::EXC_CASE_IGNORABLE) {
        type |= 4;
    }
    return type;
}

U_CAPI UBool U_EXPORT2 ucase_isSoftDotted(const UCaseProps *csp, UChar32 c) {
    return static_cast<UBool>(getDotType(csp, c) == L::SOFT_DOTTED);
}

U_CAPI UBool U_EXPORT2 ucase_isCaseSensitive(const UCaseProps *csp, UChar32 c) {
    return static_cast<UBool>((getProps(csp, c) & L::SENSITIVE) != 0);
}

U_CAPI UChar32 U_EXPORT2 ucase_tolower(const UCaseProps *csp, UChar32 c) {
    uint32_t props = getProps(csp, c);
    if (!hasException(props)) {
        return isUpperOrTitle(props) ? c + L::getDelta(props) : c;
    }
    Exception e(csp, props);
    return e.has(L::EXC_LOWER) ? static_cast<UChar32>(e.get(L::EXC_LOWER)) : c;
}

U_CAPI UChar32 U_EXPORT2 ucase_toupper(const UCaseProps *csp, UChar32 c) {
    uint32_t props = getProps(csp, c);
    if (!hasException(props)) {
        return getType(props) == UCASE_LOWER ? c + L::getDelta(props) : c;
    }
    Exception e(csp, props);
    return e.has(L::EXC_UPPER) ? static_cast<UChar32>(e.get(L::EXC_UPPER)) : c;
}

U_CAPI UChar32 U_EXPORT2 ucase_totitle(const UCaseProps *csp, UChar32 c) {
    uint32_t props = getProps(csp, c);
    if (!hasException(props)) {
        return getType(props) == UCASE_LOWER ? c + L::getDelta(props) : c;
    }
    Exception e(csp, props);
    if (e.has(L::EXC_TITLE)) {
        return static_cast<UChar32>(e.get(L::EXC_TITLE));
    }
    return e.has(L::EXC_UPPER) ? static_cast<UChar32>(e.get(L::EXC_UPPER)) : c;
}

U_CAPI UChar32 U_EXPORT2 ucase_fold(const UCaseProps *csp, UChar32 c, uint32_t options) {
    uint32_t props = getProps(csp, c);
    if (!hasException(props)) {
        return isUpperOrTitle(props) ? c + L::getDelta(props) : c;
    }
    Exception e(csp, props);
    if (e.word & L::EXC_CONDITIONAL_FOLD) {
        /* CaseFolding.txt C and T lines of I and U+0130 (no C/S line for U+0130) */
        if ((options & 0xff) == U_FOLD_CASE_DEFAULT) {
            if (c == 0x49) {
                return 0x69;
            }
            if (c == 0x130) {
                return c;
            }
        } else {
            if (c == 0x49) {
                return 0x131;
            }
            if (c == 0x130) {
                return 0x69;
            }
        }
    }
    if (e.has(L::EXC_FOLD)) {
        return static_cast<UChar32>(e.get(L::EXC_FOLD));
    }
    return e.has(L::EXC_LOWER) ? static_cast<UChar32>(e.get(L::EXC_LOWER)) : c;
}

/* ------------------------------------------------------------------ */
/* Full mappings                                                       */
/* ------------------------------------------------------------------ */

U_CAPI int32_t U_EXPORT2 ucase_getCaseLocale(const char *locale, int32_t *locCache) {
    if (locCache != nullptr && *locCache != UCASE_LOC_UNKNOWN) {
        return *locCache;
    }
    int32_t result = parseCaseLocale(locale);
    if (locCache != nullptr) {
        *locCache = result;
    }
    return result;
}

U_CAPI int32_t U_EXPORT2 ucase_toFullLower(const UCaseProps *csp, UChar32 c, UCaseContextIterator *iter,
                                           void *context, const UChar **pString, const char *locale,
                                           int32_t *locCache) {
    UChar32 result = c;
    uint32_t props = getProps(csp, c);
    if (!hasException(props)) {
        if (isUpperOrTitle(props)) {
            result = c + L::getDelta(props);
        }
        return result == c ? ~result : result;
    }
    Exception e(csp, props);
    if (e.word & L::EXC_CONDITIONAL_SPECIAL) {
        int32_t loc = ucase_getCaseLocale(locale, locCache);
        /*
         * lt: keep the dot of i and j when an accent above follows (More_Above),
         * and write it explicitly in the precomposed I with grave, acute, tilde.
         */
        if (loc == UCASE_LOC_LITHUANIAN &&
            (((c == 0x49 || c == 0x4a || c == 0x12e) && isFollowedByMoreAbove(csp, iter, context)) ||
             c == 0xcc || c == 0xcd || c == 0x128)) {
            switch (c) {
            case 0x49:
                *pString = iDot;
                return 2;
            case 0x4a:
                *pString = jDot;
                return 2;
            case 0x12e:
                *pString = iOgonekDot;
                return 2;
            case 0xcc:
                *pString = iDotGrave;
                return 3;
            case 0xcd:
                *pString = iDotAcute;
                return 3;
            default: /* 0x128 */
                *pString = iDotTilde;
                return 3;
            }
        }
        if (loc == UCASE_LOC_TURKISH && c == 0x130) {
            return 0x69; /* tr, az: dotted capital I to i */
        }
        if (loc == UCASE_LOC_TURKISH && c == 0x307 && isPrecededBy_I(csp, iter, context)) {
            return 0; /* tr, az After_I: I + dot above is i, the dot goes */
        }
        if (loc == UCASE_LOC_TURKISH && c == 0x49 && !isFollowedByDotAbove(csp, iter, context)) {
            return 0x131; /* tr, az Not_Before_Dot: dotless i */
        }
        if (c == 0x130) {
            *pString = iDot;
            return 2;
        }
        if (c == 0x3a3 && !isFollowedByCasedLetter(csp, iter, context, 1) &&
            isFollowedByCasedLetter(csp, iter, context, -1)) {
            return 0x3c2; /* Final_Sigma */
        }
        /* no condition holds: the unconditional mapping */
    } else if (e.has(L::EXC_FULL_MAPPINGS)) {
        int32_t length = static_cast<int32_t>(e.get(L::EXC_FULL_MAPPINGS) & L::FULL_LOWER);
        if (length != 0) {
            *pString = e.strings();
            return length;
        }
    }
    if (e.has(L::EXC_LOWER)) {
        result = static_cast<UChar32>(e.get(L::EXC_LOWER));
    }
    return result == c ? ~result : result;
}

U_CAPI int32_t U_EXPORT2 ucase_toFullUpper(const UCaseProps *csp, UChar32 c, UCaseContextIterator *iter,
                                           void *context, const UChar **pString, const char *locale,
                                           int32_t *locCache) {
    return toUpperOrTitle(csp, c, iter, context, pString, locale, locCache, true);
}

U_CAPI int32_t U_EXPORT2 ucase_toFullTitle(const UCaseProps *csp, UChar32 c, UCaseContextIterator *iter,
                                           void *context, const UChar **pString, const char *locale,
                                           int32_t *locCache) {
    return toUpperOrTitle(csp, c, iter, context, pString, locale, locCache, false);
}

U_CAPI int32_t U_EXPORT2 ucase_toFullFolding(const UCaseProps *csp, UChar32 c, const UChar **pString,
                                             uint32_t options) {
    UChar32 result = c;
    uint32_t props = getProps(csp, c);
    if (!hasException(props)) {
        if (isUpperOrTitle(props)) {
            result = c + L::getDelta(props);
        }
        return result == c ? ~result : result;
    }
    Exception e(csp, props);
    if (e.word & L::EXC_CONDITIONAL_FOLD) {
        if ((options & 0xff) == U_FOLD_CASE_DEFAULT) {
            if (c == 0x49) {
                return 0x69;
            }
            if (c == 0x130) {
                *pString = iDot;
                return 2;
            }
        } else {
            if (c == 0x49) {
                return 0x131;
            }
            if (c == 0x130) {
                return 0x69;
            }
        }
    } else if (e.has(L::EXC_FULL_MAPPINGS)) {
        uint32_t full = e.get(L::EXC_FULL_MAPPINGS);
        int32_t length = static_cast<int32_t>((full & L::FULL_FOLDING) >> 4);
        if (length != 0) {
            *pString = e.strings() + (full & L::FULL_LOWER);
            return length;
        }
    }
    if (e.has(L::EXC_FOLD)) {
        result = static_cast<UChar32>(e.get(L::EXC_FOLD));
    } else if (e.has(L::EXC_LOWER)) {
        result = static_cast<UChar32>(e.get(L::EXC_LOWER));
    }
    return result == c ? ~result : result;
}

/* ------------------------------------------------------------------ */
/* Closure                                                             */
/* ------------------------------------------------------------------ */

U_CAPI void U_EXPORT2 ucase_addCaseClosure(const UCaseProps *csp, UChar32 c, const USetAdder *sa) {
    /*
     * The Turkic I: under the default folding I and i are one class, U+0130
     * matches only "i" + U+0307 and U+0131 only itself.
     */
    switch (c) {
    case 0x49:
        sa->add(sa->set, 0x69);
        return;
    case 0x69:
        sa->add(sa->set, 0x49);
        return;
    case 0x130:
        sa->addString(sa->set, iDot, 2);
        return;
    case 0x131:
        return;
    default:
        break;
    }

    uint32_t props = getProps(csp, c);
    if (!hasException(props)) {
        if (getType(props) != UCASE_NONE) {
            int32_t delta = L::getDelta(props);
            if (delta != 0) {
                sa->add(sa->set, c + delta);
            }
        }
        return;
    }
    Exception e(csp, props);
    for (int slot = L::EXC_LOWER; slot <= L::EXC_TITLE; ++slot) {
        if (e.has(slot)) {
            UChar32 m = static_cast<UChar32>(e.get(slot));
            if (m != c) {
                sa->add(sa->set, m);
            }
        }
    }
    const UChar *closure = e.strings();
    if (e.has(L::EXC_FULL_MAPPINGS)) {
        uint32_t full = e.get(L::EXC_FULL_MAPPINGS);
        int32_t lower = static_cast<int32_t>(full & L::FULL_LOWER);
        int32_t folding = static_cast<int32_t>((full & L::FULL_FOLDING) >> 4);
        if (folding != 0) {
            sa->addString(sa->set, closure + lower, folding);
        }
        closure += lower + folding + ((full & L::FULL_UPPER) >> 8) + ((full & L::FULL_TITLE) >> 12);
    }
    if (e.has(L::EXC_CLOSURE)) {
        int32_t length = static_cast<int32_t>(e.get(L::EXC_CLOSURE) & L::CLOSURE_MAX_LENGTH);
        for (int32_t i = 0; i < length;) {
            UChar32 m;
            U16_NEXT(closure, i, length, m);
            sa->add(sa->set, m);
        }
    }
}

U_CAPI UBool U_EXPORT2 ucase_addStringCaseClosure(const UCaseProps *csp, const UChar *s, int32_t length,
                                                  const USetAdder *sa) {
    if (csp == nullptr || csp->unfold == nullptr || s == nullptr || length <= 1) {
        return FALSE;
    }
    const uint16_t *unfold = csp->unfold;
    int32_t rows = unfold[L::UNFOLD_ROWS];
    int32_t rowWidth = unfold[L::UNFOLD_ROW_WIDTH];
    int32_t stringWidth = unfold[L::UNFOLD_STRING_WIDTH];
    if (length > stringWidth) {
        return FALSE; /* longer than any full folding */
    }
    unfold += rowWidth; /* past the header row */

    int32_t start = 0, limit = rows;
    while (start < limit) {
        int32_t i = start + (limit - start) / 2;
        const uint16_t *row = unfold + i * rowWidth;
        int32_t result = compareWithRow(s, length, row, stringWidth);
        if (result == 0) {
            /* The code points whose full folding is s, and their classes. */
            for (int32_t j = stringWidth; j < rowWidth && row[j] != 0;) {
                UChar32 c;
                U16_NEXT(row, j, rowWidth, c);
                sa->add(sa->set, c);
                ucase_addCaseClosure(csp, c, sa);
            }
            return TRUE;
        }
        if (result < 0) {
            limit = i;
        } else {
            start = i + 1;
        }
    }
    return FALSE;
}

/* ------------------------------------------------------------------ */
/* Binary properties and the public functions on the built-in data     */
/* ------------------------------------------------------------------ */

U_CAPI UBool U_EXPORT2 ucase_hasBinaryProperty(UChar32 c, UProperty which) {
    const UCaseProps *csp = &ucase_props_singleton;
    const UChar *s;
    /* Changes_When_*: the full mapping without context, in the root locale. */
    int32_t root;
    if (static_cast<uint32_t>(c) > 0x10ffff) {
        /* No case property; and ~c of a negative c would read as a mapping
         * to the empty string in the Changes_When_* tests below. */
        return FALSE;
    }
    switch (which) {
    case UCHAR_LOWERCASE:
        return static_cast<UBool>(ucase_getType(csp, c) == UCASE_LOWER);
    case UCHAR_UPPERCASE:
        return static_cast<UBool>(ucase_getType(csp, c) == UCASE_UPPER);
    case UCHAR_SOFT_DOTTED:
        return ucase_isSoftDotted(csp, c);
    case UCHAR_CASE_SENSITIVE:
        return ucase_isCaseSensitive(csp, c);
    case UCHAR_CASED:
        return static_cast<UBool>(ucase_getType(csp, c) != UCASE_NONE);
    case UCHAR_CASE_IGNORABLE:
        return static_cast<UBool>((ucase_getTypeOrIgnorable(csp, c) >> 2) & 1);
    case UCHAR_CHANGES_WHEN_LOWERCASED:
        root = UCASE_LOC_ROOT;
        return static_cast<UBool>(ucase_toFullLower(csp, c, nullptr, nullptr, &s, "", &root) >= 0);
    case UCHAR_CHANGES_WHEN_UPPERCASED:
        root = UCASE_LOC_ROOT;
        return static_cast<UBool>(ucase_toFullUpper(csp, c, nullptr, nullptr, &s, "", &root) >= 0);
    case UCHAR_CHANGES_WHEN_TITLECASED:
        root = UCASE_LOC_ROOT;
        return static_cast<UBool>(ucase_toFullTitle(csp, c, nullptr, nullptr, &s, "", &root) >= 0);
    case UCHAR_CHANGES_WHEN_CASEMAPPED:
        root = UCASE_LOC_ROOT;
        return static_cast<UBool>(ucase_toFullLower(csp, c, nullptr, nullptr, &s, "", &root) >= 0 ||
                                  ucase_toFullUpper(csp, c, nullptr, nullptr, &s, "", &root) >= 0 ||
                                  ucase_toFullTitle(csp, c, nullptr, nullptr, &s, "", &root) >= 0);
    default:
        return FALSE;
    }
}

/* ASCII first: A..Z and a..z are one delta apart and no other ASCII
 * character has a case mapping (the Turkic I is only in u_foldCase). */

U_CAPI UChar32 U_EXPORT2 u_tolower(UChar32 c) {
    if (static_cast<uint32_t>(c) < 0x80) {
        return (c >= 0x41 && c <= 0x5a) ? c + 0x20 : c;
    }
    return ucase_tolower(&ucase_props_singleton, c);
}

U_CAPI UChar32 U_EXPORT2 u_toupper(UChar32 c) {
    if (static_cast<uint32_t>(c) < 0x80) {
        return (c >= 0x61 && c <= 0x7a) ? c - 0x20 : c;
    }
    return ucase_toupper(&ucase_props_singleton, c);
}

U_CAPI UChar32 U_EXPORT2 u_totitle(UChar32 c) {
    if (static_cast<uint32_t>(c) < 0x80) {
        return (c >= 0x61 && c <= 0x7a) ? c - 0x20 : c;
    }
    return ucase_totitle(&ucase_props_singleton, c);
}

U_CAPI UChar32 U_EXPORT2 u_foldCase(UChar32 c, uint32_t options) {
    if (static_cast<uint32_t>(c) < 0x80 && c != 0x49) {
        return (c >= 0x41 && c <= 0x5a) ? c + 0x20 : c;
    }
    return ucase_fold(&ucase_props_singleton, c, options);
}

U_CAPI UBool U_EXPORT2 u_isULowercase(UChar32 c) {
    return static_cast<UBool>(ucase_getType(&ucase_props_singleton, c) == UCASE_LOWER);
}

U_CAPI UBool U_EXPORT2 u_isUUppercase(UChar32 c) {
    return static_cast<UBool>(ucase_getType(&ucase_props_singleton, c) == UCASE_UPPER);
}
