// qelinfo: prints the library version, the Unicode version and what the
// library can find of its data: the data path and the items of every
// package of its own data (the data library, qeldt43l.dat on the data path,
// packages set by the application).
//
//   qelinfo                      the versions and the data: each package
//                                with its size and item count, and its
//                                items (for a large package, the item
//                                count and bytes of each tree instead)
//   qelinfo items                the same, every item listed
//   qelinfo char <item>...       the properties of characters, one line each
//                                (code, name, category, script, block, age,
//                                numeric value, East Asian width, bidi class,
//                                simple case mappings and folding, NFD and
//                                NFKD); an item
//                                is a code point (U+00E9, 0x1F600), a
//                                character name (any of the name choices,
//                                loose case) or UTF-8 text (--text forces
//                                the rest to be read as text)
//   qelinfo locale [--display <display locale>] <locale ID>...
//                                the fields of each identifier, its
//                                normalized, canonical, maximized and
//                                minimized forms, its BCP 47 tag, its
//                                display names in the display locale
//                                (default: the default locale) and the
//                                orientation of its writing

#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <string.h>

#include <string>
#include <vector>

#include "data/udatamem.h"
#include "foundation/putilimp.h"
#include "props/defs/propvalues.h"
#include "props/uprops.h"
#include "qel/uchar.h"
#include "qel/uclean.h"
#include "qel/uloc.h"
#include "qel/ustring.h"
#include "qel/unorm2.h"
#include "qel/udata.h"
#include "qel/utypes.h"
#include "qel/uscript.h"
#include "qel/uversion.h"

namespace {

// Long value names of the numbering definitions, indexed by value.
#define QEL_NAME_ROW(c, v, s, l) {v, l},
struct ValueName {
    int value;
    const char *name;
};
const ValueName kCategories[] = {QEL_DEFS_GENERAL_CATEGORY(QEL_NAME_ROW)};
const ValueName kScripts[] = {QEL_DEFS_SCRIPT(QEL_NAME_ROW)};
const ValueName kBlocks[] = {QEL_DEFS_BLOCK(QEL_NAME_ROW)};
const ValueName kBidi[] = {QEL_DEFS_BIDI_CLASS(QEL_NAME_ROW)};
const ValueName kWidths[] = {QEL_DEFS_EAST_ASIAN_WIDTH(QEL_NAME_ROW)};
#undef QEL_NAME_ROW

template <size_t N>
const char *valueName(const ValueName (&table)[N], int value) {
    for (const ValueName &v : table)
        if (v.value == value) return v.name;
    return "?";
}

std::string hex(UChar32 c) {
    char buf[16];
    snprintf(buf, sizeof buf, "U+%04X", (unsigned)c);
    return buf;
}

// U+XXXX or 0xXXXX with one to six hexadecimal digits, at most 10FFFF.
bool parseCodePoint(const char *s, UChar32 &c) {
    if (!((s[0] == 'U' || s[0] == 'u') && s[1] == '+') && !(s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))) return false;
    const char *d = s + 2;
    size_t n = strlen(d);
    if (n < 1 || n > 6 || strspn(d, "0123456789abcdefABCDEF") != n) return false;
    unsigned long v = strtoul(d, nullptr, 16);
    if (v > 0x10FFFF) return false;
    c = (UChar32)v;
    return true;
}

// Reads well-formed UTF-8 into code points; false on any ill-formed sequence.
bool decodeUtf8(const char *s, std::vector<UChar32> &out) {
    int32_t i = 0, length = (int32_t)strlen(s);
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
        out.push_back(c);
    }
    return true;
}

// Arguments that look like a name: ASCII letters, digits, spaces and
// hyphens with a space or an upper-case letter run, or an extended name.
bool looksLikeName(const char *s) {
    size_t n = strlen(s);
    if (n >= 2 && s[0] == '<') return true;
    if (n < 2 || strspn(s, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -") != n) return false;
    return strchr(s, ' ') != nullptr || strspn(s, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") == n;
}

std::string mapped(UChar32 c, UChar32 m) { return m == c ? std::string("=") : hex(m); }

// The full decomposition of c by the data item's decomposing normalizer
// ("nfc": NFD, "nfkc": NFKD) as hexadecimal code points; "=" when c is its
// own, "?" when the normalization data cannot be loaded.
std::string decomposition(UChar32 c, const char *dataName) {
    UErrorCode ec = U_ZERO_ERROR;
    const UNormalizer2 *n2 = unorm2_getInstance(nullptr, dataName, UNORM2_DECOMPOSE, &ec);
    UChar src[2], dest[64];
    int32_t srcLength = 0;
    U16_APPEND_UNSAFE(src, srcLength, c);
    int32_t length = U_SUCCESS(ec) ? unorm2_normalize(n2, src, srcLength, dest, 64, &ec) : 0;
    if (U_FAILURE(ec)) return "?";
    if (length == srcLength && memcmp(src, dest, sizeof(UChar) * (size_t)length) == 0) return "=";
    std::string out;
    for (int32_t i = 0; i < length;) {
        UChar32 d;
        U16_NEXT(dest, i, length, d);
        char buf[16];
        snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", (unsigned)d);
        out += buf;
    }
    return out;
}

int charCommand(int argc, char **argv) {
    std::vector<UChar32> cps;
    bool text = false;
    if (argc == 0) {
        fprintf(stderr, "usage: qelinfo char [--text] <U+XXXX | 0xXXXX | character name | UTF-8 text>...\n");
        return 2;
    }
    for (int i = 0; i < argc; ++i) {
        const char *a = argv[i];
        UChar32 c;
        if (!text && strcmp(a, "--text") == 0) {
            text = true;
        } else if (!text && parseCodePoint(a, c)) {
            cps.push_back(c);
        } else if (!text && ((a[0] == 'U' || a[0] == 'u') && a[1] == '+')) {
            fprintf(stderr, "qelinfo: \"%s\" is not a code point (U+ and one to six hexadecimal digits, at most 10FFFF)\n", a);
            return 1;
        } else if (!text && looksLikeName(a)) {
            UErrorCode ec = U_ZERO_ERROR;
            c = U_SENTINEL;
            for (int choice : {CHAR_NAME_EXTENDED, CHAR_NAME_ALIAS, CHAR_NAME_UNICODE_1_0}) {
                ec = U_ZERO_ERROR;
                c = u_charFromName((CharNameChoice)choice, a, &ec);
                if (U_SUCCESS(ec)) break;
            }
            if (U_FAILURE(ec)) {
                fprintf(stderr, "qelinfo: unknown character name \"%s\"%s\n", a,
                        ec == U_ILLEGAL_CHAR_FOUND ? "" : (std::string(" (") + u_errorName(ec) + ")").c_str());
                return 1;
            }
            cps.push_back(c);
        } else if (!decodeUtf8(a, cps)) {
            fprintf(stderr, "qelinfo: \"%s\" is neither a code point (U+XXXX, 0xXXXX up to 10FFFF), a "
                            "character name nor well-formed UTF-8\n", a);
            return 1;
        }
    }
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"CODE", "NAME", "CATEGORY", "SCRIPT", "BLOCK", "AGE", "NUMERIC", "WIDTH", "BIDI",
                    "LOWER", "UPPER", "TITLE", "FOLD", "NFD", "NFKD"});
    for (UChar32 c : cps) {
        char name[256];
        UErrorCode ec = U_ZERO_ERROR;
        u_charName(c, CHAR_NAME_EXTENDED, name, sizeof name, &ec);
        if (U_FAILURE(ec)) snprintf(name, sizeof name, "(names unavailable: %s)", u_errorName(ec));
        UVersionInfo age;
        u_charAge(c, age);
        char ageText[16], num[32];
        if (age[0] == 0) snprintf(ageText, sizeof ageText, "-");
        else snprintf(ageText, sizeof ageText, "%d.%d", age[0], age[1]);
        double v = u_getNumericValue(c);
        if (v == U_NO_NUMERIC_VALUE) snprintf(num, sizeof num, "-");
        else snprintf(num, sizeof num, "%g", v);
        ec = U_ZERO_ERROR;
        UScriptCode sc = uscript_getScript(c, &ec);
        // East_Asian_Width (UAX #11) is kept in vector word 0; there is no
        // public query of it short of the generic property functions.
        int width = (int)((u_getUnicodeProperties(c, 0) & UPROPS_EA_MASK) >> UPROPS_EA_SHIFT);
        rows.push_back({hex(c), name, valueName(kCategories, u_charType(c)), valueName(kScripts, sc),
                        valueName(kBlocks, ublock_getCode(c)), ageText, num,
                        valueName(kWidths, width), valueName(kBidi, u_charDirection(c)), mapped(c, u_tolower(c)),
                        mapped(c, u_toupper(c)), mapped(c, u_totitle(c)), mapped(c, u_foldCase(c, U_FOLD_CASE_DEFAULT)),
                        decomposition(c, "nfc"), decomposition(c, "nfkc")});
    }
    std::vector<size_t> width(rows[0].size(), 0);
    for (auto &r : rows)
        for (size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], r[i].size());
    for (auto &r : rows) {
        std::string line;
        for (size_t i = 0; i < r.size(); ++i) {
            line += r[i];
            if (i + 1 < r.size()) line += std::string(width[i] - r[i].size() + 2, ' ');
        }
        printf("%s\n", line.c_str());
    }
    u_cleanup();
    return 0;
}

// Packages with more items than this are summarised tree by tree unless
// "qelinfo items" asks for the list.
const int32_t kListAtMost = 200;

// The package's size in bytes: the data library's symbol size, or the
// mapped file's length; -1 when neither is known.
int64_t packageSize(const UDataMemory *pkg, const void *raw) {
    Dl_info where;
    void *entry = nullptr;
    const ElfW(Sym) *sym = nullptr;
    if (dladdr1(raw, &where, &entry, RTLD_DL_SYMENT) != 0 && (sym = static_cast<const ElfW(Sym) *>(entry)) != nullptr &&
        where.dli_saddr == raw && sym->st_size > 0) {
        return (int64_t)sym->st_size;
    }
    int32_t length = udata_getLength(pkg);
    if (length < 0) {
        return -1;
    }
    return (int64_t)length + udata_getHeaderSize(static_cast<const DataHeader *>(raw));
}

// Items and bytes per tree ("<package>/<tree>/<item>"; the top level is
// the main tree), in the package's (sorted) order of first appearance.
void printTrees(const UDataMemory *pkg, int32_t count) {
    struct Tree {
        std::string name;
        int32_t items;
        int64_t bytes;
        bool unknown;
    };
    std::vector<Tree> trees;
    for (int32_t i = 0; i < count; ++i) {
        int32_t length;
        const char *name = udata_getPackageItem(pkg, i, nullptr, &length);
        const char *first = strchr(name, '/');
        const char *second = first != nullptr ? strchr(first + 1, '/') : nullptr;
        std::string tree = second != nullptr ? std::string(first + 1, second) : std::string("(main)");
        auto it = std::find_if(trees.begin(), trees.end(), [&](const Tree &t) { return t.name == tree; });
        if (it == trees.end()) {
            trees.push_back({tree, 0, 0, false});
            it = trees.end() - 1;
        }
        ++it->items;
        if (length >= 0) {
            it->bytes += length;
        } else {
            it->unknown = true;
        }
    }
    for (const Tree &t : trees) {
        if (t.unknown) {
            printf("  tree %-16s %6d items\n", t.name.c_str(), (int)t.items);
        } else {
            printf("  tree %-16s %6d items %12lld bytes\n", t.name.c_str(), (int)t.items, (long long)t.bytes);
        }
    }
    printf("  (qelinfo items lists every item)\n");
}

// The result of one of the identifier functions (char buffer), or the
// error it reported.
std::string idResult(int32_t (*fn)(const char *, char *, int32_t, UErrorCode *), const char *id) {
    char buf[512];
    UErrorCode ec = U_ZERO_ERROR;
    int32_t n = fn(id, buf, (int32_t)sizeof buf, &ec);
    if (U_FAILURE(ec) || ec == U_STRING_NOT_TERMINATED_WARNING) {
        return std::string("(") + u_errorName(ec) + ")";
    }
    return std::string(buf, (size_t)n);
}

std::string toUTF8(const UChar *s, int32_t length) {
    char buf[2048];
    UErrorCode ec = U_ZERO_ERROR;
    int32_t n = 0;
    u_strToUTF8(buf, (int32_t)sizeof buf, &n, s, length, &ec);
    return U_SUCCESS(ec) ? std::string(buf, (size_t)n) : std::string("(") + u_errorName(ec) + ")";
}

// A display name as UTF-8, with a note when the data had no name (the code
// stands in) or the display locale fell back to another.
std::string displayResult(int32_t (*fn)(const char *, const char *, UChar *, int32_t, UErrorCode *),
                          const char *id, const char *display) {
    UChar buf[1024];
    UErrorCode ec = U_ZERO_ERROR;
    int32_t n = fn(id, display, buf, 1024, &ec);
    if (U_FAILURE(ec)) {
        return std::string("(") + u_errorName(ec) + ")";
    }
    std::string out = toUTF8(buf, n);
    if (ec == U_USING_DEFAULT_WARNING) {
        out += "   [codes where the data has no names]";
    }
    return out;
}

const char *layoutName(ULayoutType t) {
    switch (t) {
    case ULOC_LAYOUT_LTR: return "left-to-right";
    case ULOC_LAYOUT_RTL: return "right-to-left";
    case ULOC_LAYOUT_TTB: return "top-to-bottom";
    case ULOC_LAYOUT_BTT: return "bottom-to-top";
    default: return "unknown";
    }
}

int localeCommand(int argc, char **argv) {
    const char *display = nullptr;
    std::vector<const char *> ids;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--display") == 0 || strcmp(argv[i], "-d") == 0) {
            if (i + 1 >= argc) {
                fprintf(stderr, "qelinfo: --display needs a locale ID\n");
                return 2;
            }
            display = argv[++i];
        } else {
            ids.push_back(argv[i]);
        }
    }
    if (ids.empty()) {
        fprintf(stderr, "usage: qelinfo locale [--display <display locale>] <locale ID>...\n");
        return 2;
    }
    int status = 0;
    const char *displayName = display != nullptr ? display : uloc_getDefault();
    for (size_t k = 0; k < ids.size(); ++k) {
        const char *id = ids[k];
        if (k > 0) printf("\n");
        std::string name = idResult(uloc_getName, id);
        if (name[0] == '(') {
            fprintf(stderr, "qelinfo: \"%s\" is not a locale ID %s\n", id, name.c_str());
            status = 1;
            continue;
        }
        std::string keywords;
        const char *at = strchr(name.c_str(), '@');
        if (at != nullptr) keywords = at + 1;
        char tag[512];
        UErrorCode ec = U_ZERO_ERROR;
        int32_t tagLength = uloc_toLanguageTag(id, tag, (int32_t)sizeof tag, FALSE, &ec);
        std::string tagText = U_SUCCESS(ec) && ec != U_STRING_NOT_TERMINATED_WARNING
                                  ? std::string(tag, (size_t)tagLength)
                                  : std::string("(") + u_errorName(ec) + ")";
        UErrorCode oc = U_ZERO_ERROR, lc = U_ZERO_ERROR;
        ULayoutType characters = uloc_getCharacterOrientation(id, &oc);
        ULayoutType lines = uloc_getLineOrientation(id, &lc);
        const struct {
            const char *label;
            std::string value;
        } rows[] = {
            {"Locale ID", id},
            {"Language", idResult(uloc_getLanguage, id)},
            {"Script", idResult(uloc_getScript, id)},
            {"Country", idResult(uloc_getCountry, id)},
            {"Variant", idResult(uloc_getVariant, id)},
            {"Keywords", keywords},
            {"Name", name},
            {"Canonical", idResult(uloc_canonicalize, id)},
            {"Parent", idResult(uloc_getParent, id)},
            {"Maximized", idResult(uloc_addLikelySubtags, id)},
            {"Minimized", idResult(uloc_minimizeSubtags, id)},
            {"BCP 47 tag", tagText},
            {"Display locale", displayName},
            {"Display name", displayResult(uloc_getDisplayName, id, display)},
            {"  language", displayResult(uloc_getDisplayLanguage, id, display)},
            {"  script", displayResult(uloc_getDisplayScript, id, display)},
            {"  country", displayResult(uloc_getDisplayCountry, id, display)},
            {"  variant", displayResult(uloc_getDisplayVariant, id, display)},
            {"Characters", U_SUCCESS(oc) ? layoutName(characters) : std::string("(") + u_errorName(oc) + ")"},
            {"Lines", U_SUCCESS(lc) ? layoutName(lines) : std::string("(") + u_errorName(lc) + ")"},
        };
        for (const auto &r : rows) {
            printf("%-16s%s\n", (std::string(r.label) + ":").c_str(), r.value.c_str());
        }
    }
    u_cleanup();
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && strcmp(argv[1], "char") == 0) {
        return charCommand(argc - 2, argv + 2);
    }
    if (argc >= 2 && strcmp(argv[1], "locale") == 0) {
        return localeCommand(argc - 2, argv + 2);
    }
    bool allItems = argc == 2 && strcmp(argv[1], "items") == 0;
    if (argc >= 2 && !allItems) {
        fprintf(stderr, "usage: qelinfo [items | char <item>... | locale [--display <locale>] <locale ID>...]\n");
        return 2;
    }
    printf("qel common library %s\n", U_QEL_VERSION);
    printf("Unicode version:   %s\n", U_UNICODE_VERSION);
    printf("Data package:      %s\n", U_QEL_DATA_NAME);
    // What the library takes from the host's locale and time-zone settings.
    const char *localeID = uprv_getDefaultLocaleID();
    printf("Default locale ID: %s\n", localeID != nullptr ? localeID : "(out of memory)");
    printf("Default code page: %s\n", uprv_getDefaultCodepage());
    printf("Time zone:         %s\n", uprv_tzname(0));
    const char *dataPath = u_getDataDirectory();
    printf("Data path:         %s\n", *dataPath != 0 ? dataPath : "(empty; QEL_DATA is not set)");

    UErrorCode status = U_ZERO_ERROR;
    int32_t found = 0;
    for (int32_t slot = 0; slot < 10; ++slot) {
        const UDataMemory *pkg = udata_getOwnPackage(slot, &status);
        if (pkg == nullptr) {
            break;
        }
        ++found;
        const void *raw = udata_getRawMemory(pkg);
        Dl_info where;
        const char *source = "a package file on the data path";
        if (dladdr(raw, &where) != 0 && where.dli_fname != nullptr) {
            source = where.dli_fname;
        }
        int32_t count = udata_getPackageItemCount(pkg);
        int64_t size = packageSize(pkg, raw);
        printf("Package %d:         %s, %d item%s, ", (int)slot, source, (int)count, count == 1 ? "" : "s");
        if (size >= 0) {
            printf("%lld bytes\n", (long long)size);
        } else {
            printf("size unknown\n");
        }
        if (count > kListAtMost && !allItems) {
            printTrees(pkg, count);
            continue;
        }
        for (int32_t i = 0; i < count; ++i) {
            int32_t length;
            const char *name = udata_getPackageItem(pkg, i, nullptr, &length);
            if (length >= 0) {
                printf("  %-48s %10d bytes\n", name, (int)length);
            } else {
                printf("  %-48s %10s\n", name, "(length unknown)");
            }
        }
    }
    if (U_FAILURE(status)) {
        printf("Error:             %s\n", u_errorName(status));
    }
    if (found == 0) {
        printf("Package:           none found (no data library, no %s.dat on the data path)\n",
               U_QEL_DATA_NAME);
    }
    u_cleanup();
    return found != 0 ? 0 : 1;
}
