// genpnames: writes datapackage/generated/pnames.qel, the property and value
// name item of the data package (data format "pnam" 1.0, layout in
// props/propname.h), and beside it pnames.txt, which says what it holds.
//
//   genpnames <UCD folder> <output root>
//
// Sources: PropertyAliases.txt and PropertyValueAliases.txt (the names, in
// the order short name, long name, further aliases), and the library's own
// numbering of properties and values, props/defs/propvalues.h, against
// which the public enums of uchar.h and uscript.h are checked when the
// library is built. The two are tied both ways, so that neither can grow
// alone:
//   - every property and value the files name must have a number, unless
//     it is listed below as one the library does not number (contributory,
//     Unihan and some string properties; the Age values, which callers
//     parse as versions);
//   - every numbered property and value must be named by the files, unless
//     it is listed below as the library's own (the POSIX classes, the
//     normalization inert and quick-check helpers, lccc/tccc, the general
//     category mask) or is a script code without Unicode characters, whose
//     ISO 15924 names the definitions carry;
//   - where both name a thing, the short and long names must agree.
// Value numbers the definitions do not hold come from the files (ccc) or
// from the public enums (binary N/Y, UNormalizationCheckResult, the
// U_GC_*_MASK masks, each cross-checked against the group's listing in
// the comment of PropertyValueAliases.txt).
//
// The name-to-number maps are sorted with the runtime's own loose
// comparison (uprv_compareASCIIPropertyNames), so that its lookups agree
// with the order; names equal under it must name the same number. The tool
// stops on a block above 32767 bytes (16-bit offsets), on a name with a
// character outside the invariant set, and reads the whole image back
// before it writes it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "genutil.h"
#include "props/defs/propvalues.h"
#include "props/propname.h"
#include "qel/uchar.h"
#include "qel/unorm2.h"
#include "ucdparse.h"

using ucd::fail;

namespace {

struct Def {
    const char *constant;
    int32_t value;
    const char *shortName;  // null: none
    const char *longName;
};

#define QEL_ROW(c, v, s, l) {#c, v, s, l},
const Def kProperties[] = {QEL_DEFS_PROPERTY(QEL_ROW)};
const Def kBidi[] = {QEL_DEFS_BIDI_CLASS(QEL_ROW)};
const Def kBlocks[] = {QEL_DEFS_BLOCK(QEL_ROW)};
const Def kDecompType[] = {QEL_DEFS_DECOMPOSITION_TYPE(QEL_ROW)};
const Def kEaWidth[] = {QEL_DEFS_EAST_ASIAN_WIDTH(QEL_ROW)};
const Def kGenCat[] = {QEL_DEFS_GENERAL_CATEGORY(QEL_ROW)};
const Def kJoiningGroup[] = {QEL_DEFS_JOINING_GROUP(QEL_ROW)};
const Def kJoiningType[] = {QEL_DEFS_JOINING_TYPE(QEL_ROW)};
const Def kLineBreak[] = {QEL_DEFS_LINE_BREAK(QEL_ROW)};
const Def kNumType[] = {QEL_DEFS_NUMERIC_TYPE(QEL_ROW)};
const Def kScripts[] = {QEL_DEFS_SCRIPT(QEL_ROW)};
const Def kHst[] = {QEL_DEFS_HANGUL_SYLLABLE_TYPE(QEL_ROW)};
const Def kGcb[] = {QEL_DEFS_GCB(QEL_ROW)};
const Def kSentenceBreak[] = {QEL_DEFS_SENTENCE_BREAK(QEL_ROW)};
const Def kWordBreak[] = {QEL_DEFS_WORD_BREAK(QEL_ROW)};
#undef QEL_ROW

struct DefTable {
    int32_t property;
    const Def *defs;
    size_t count;
};
#define QEL_TABLE(p, t) {p, t, sizeof(t) / sizeof(t[0])}
const DefTable kValueDefs[] = {
    QEL_TABLE(UCHAR_BIDI_CLASS, kBidi),
    QEL_TABLE(UCHAR_BLOCK, kBlocks),
    QEL_TABLE(UCHAR_DECOMPOSITION_TYPE, kDecompType),
    QEL_TABLE(UCHAR_EAST_ASIAN_WIDTH, kEaWidth),
    QEL_TABLE(UCHAR_GENERAL_CATEGORY, kGenCat),
    QEL_TABLE(UCHAR_JOINING_GROUP, kJoiningGroup),
    QEL_TABLE(UCHAR_JOINING_TYPE, kJoiningType),
    QEL_TABLE(UCHAR_LINE_BREAK, kLineBreak),
    QEL_TABLE(UCHAR_NUMERIC_TYPE, kNumType),
    QEL_TABLE(UCHAR_SCRIPT, kScripts),
    QEL_TABLE(UCHAR_HANGUL_SYLLABLE_TYPE, kHst),
    QEL_TABLE(UCHAR_GRAPHEME_CLUSTER_BREAK, kGcb),
    QEL_TABLE(UCHAR_SENTENCE_BREAK, kSentenceBreak),
    QEL_TABLE(UCHAR_WORD_BREAK, kWordBreak),
};
#undef QEL_TABLE

// Properties of PropertyAliases.txt that have no UProperty number.
const char *const kUnnumbered[] = {
    "kAccountingNumeric", "kOtherNumeric", "kPrimaryNumeric", "kCompatibilityVariant",
    "Decomposition_Mapping", "FC_NFKC_Closure", "NFKC_Casefold", "kIICore", "kIRG_GSource",
    "kIRG_HSource", "kIRG_JSource", "kIRG_KPSource", "kIRG_KSource", "kIRG_MSource", "kIRG_TSource",
    "kIRG_USource", "kIRG_VSource", "kRSUnicode", "Jamo_Short_Name", "Name_Alias",
    "Composition_Exclusion", "Other_Alphabetic", "Other_Default_Ignorable_Code_Point",
    "Other_Grapheme_Extend", "Other_ID_Continue", "Other_ID_Start", "Other_Lowercase", "Other_Math",
    "Other_Uppercase", "Expands_On_NFC", "Expands_On_NFD", "Expands_On_NFKC", "Expands_On_NFKD",
};

// Numbered properties the Unicode files do not name: the definitions' names.
const int32_t kOwnProperties[] = {
    UCHAR_CASE_SENSITIVE, UCHAR_NFD_INERT, UCHAR_NFKD_INERT, UCHAR_NFC_INERT, UCHAR_NFKC_INERT, UCHAR_SEGMENT_STARTER,
    UCHAR_POSIX_ALNUM, UCHAR_POSIX_BLANK, UCHAR_POSIX_GRAPH, UCHAR_POSIX_PRINT, UCHAR_POSIX_XDIGIT,
    UCHAR_LEAD_CANONICAL_COMBINING_CLASS, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS,
    UCHAR_GENERAL_CATEGORY_MASK,
};

// Numbered properties whose value lines are read by their users in
// another way: Age values are versions ("3.2"), parsed where used.
const int32_t kValuesNotNamed[] = {UCHAR_AGE};

struct FixedValue {
    const char *shortName, *longName;
    int32_t value;
};
const FixedValue kBinary[] = {{"N", "No", 0}, {"Y", "Yes", 1}};
const FixedValue kQuickCheck[] = {{"N", "No", UNORM_NO}, {"Y", "Yes", UNORM_YES}, {"M", "Maybe", UNORM_MAYBE}};

// The groupings of General_Category (UAX #44 5.7.1) with the public masks.
const FixedValue kGcGroups[] = {
    {"C", "Other", (int32_t)U_GC_C_MASK}, {"L", "Letter", (int32_t)U_GC_L_MASK},
    {"LC", "Cased_Letter", (int32_t)U_GC_LC_MASK}, {"M", "Mark", (int32_t)U_GC_M_MASK},
    {"N", "Number", (int32_t)U_GC_N_MASK}, {"P", "Punctuation", (int32_t)U_GC_P_MASK},
    {"S", "Symbol", (int32_t)U_GC_S_MASK}, {"Z", "Separator", (int32_t)U_GC_Z_MASK},
};

typedef std::vector<std::string> Group;  // short ("" none), long, aliases

struct AliasLine {
    std::vector<std::string> f;
    std::string comment;
    std::string file;
    int number;
};

[[noreturn]] void failAt(const AliasLine &l, const std::string &message) {
    fail(l.file + ":" + std::to_string(l.number) + ": " + message);
}

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool invariantName(const std::string &s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.' || c == ' '))
            return false;
    return true;
}

// The data lines of a file "<field>; <field> ... # comment".
std::vector<AliasLine> readAliases(const std::string &dir, const std::string &name) {
    std::ifstream in(dir + "/" + name);
    if (!in) fail("cannot read " + name + " in the UCD folder " + dir);
    std::vector<AliasLine> out;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        size_t hash = text.find('#');
        AliasLine l;
        l.file = name;
        l.number = number;
        if (hash != std::string::npos) l.comment = text.substr(hash + 1);
        std::string body = trim(text.substr(0, hash));
        if (body.empty()) continue;
        size_t at = 0;
        for (;;) {
            size_t semi = body.find(';', at);
            l.f.push_back(trim(body.substr(at, semi == std::string::npos ? std::string::npos : semi - at)));
            if (semi == std::string::npos) break;
            at = semi + 1;
        }
        if (l.f.size() < 2) failAt(l, "expected at least two fields");
        for (const std::string &s : l.f)
            if (s != "n/a" && !invariantName(s)) failAt(l, "the name \"" + s + "\" is empty or not of invariant characters");
        out.push_back(l);
    }
    return out;
}

bool looseEqual(const std::string &a, const std::string &b) {
    return uprv_compareASCIIPropertyNames(a.c_str(), b.c_str()) == 0;
}

template <size_t N>
bool contains(const int32_t (&list)[N], int32_t v) {
    return std::find(list, list + N, v) != list + N;
}

const Def *propertyDef(int32_t number) {
    for (const Def &d : kProperties)
        if (d.value == number) return &d;
    return nullptr;
}

std::string propertyLabel(int32_t number) {
    const Def *d = propertyDef(number);
    return d ? d->longName : std::to_string(number);
}

Group defGroup(const Def &d) { return Group{d.shortName ? d.shortName : "", d.longName}; }

// A value map: value -> names, ordered by value.
typedef std::map<int32_t, Group> ValueMap;

struct Image {
    std::vector<uint8_t> b;
    void put16(size_t at, int32_t v) {
        if (v < -0x8000 || v > 0x7FFF) fail("value " + std::to_string(v) + " does not fit a signed 16-bit field");
        b[at] = (uint8_t)v;
        b[at + 1] = (uint8_t)((uint32_t)v >> 8);
    }
    void put32(size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)((uint32_t)v >> (8 * i));
    }
    int32_t get16(size_t at) const { return (int16_t)(b[at] | b[at + 1] << 8); }
    int32_t get32(size_t at) const {
        return (int32_t)((uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24);
    }
};

struct NameEntry {
    std::string name;
    int32_t value;
};

// Sorted by the runtime's comparison; loose duplicates of one value merged.
std::vector<NameEntry> sortedNames(const std::map<int32_t, Group> &groups, const std::string &what) {
    std::vector<NameEntry> all;
    for (auto &g : groups)
        for (const std::string &n : g.second)
            if (!n.empty()) all.push_back({n, g.first});
    std::stable_sort(all.begin(), all.end(), [](const NameEntry &x, const NameEntry &y) {
        return uprv_compareASCIIPropertyNames(x.name.c_str(), y.name.c_str()) < 0;
    });
    std::vector<NameEntry> out;
    for (const NameEntry &e : all) {
        if (!out.empty() && looseEqual(out.back().name, e.name)) {
            if (out.back().value != e.value)
                fail(what + ": the name " + e.name + " (" + std::to_string(e.value) + ") equals " + out.back().name +
                     " (" + std::to_string(out.back().value) + ") under loose matching");
            continue;
        }
        out.push_back(e);
    }
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: genpnames <UCD 5.2.0 folder> <output root>\n");
        return 2;
    }
    const std::string dir = argv[1], root = argv[2];
    const std::vector<std::string> inputs = {"PropertyAliases.txt", "PropertyValueAliases.txt"};
    ucd::requireFiles(dir, inputs);
    const std::string version = ucd::commonVersion(dir, inputs);
    int vmaj = 0, vmin = 0, vmic = 0;
    ucd::splitVersion(version, vmaj, vmin, vmic);

    // ---- Properties: PropertyAliases.txt against the numbering.
    std::map<int32_t, Group> propNames;
    std::vector<std::pair<Group, int32_t>> uclProps;  // every file property, number or -1
    std::set<std::string> unnumberedSeen;
    for (const AliasLine &l : readAliases(dir, "PropertyAliases.txt")) {
        Group g = l.f;
        if (g[0] == "n/a") g[0].clear();
        const Def *def = nullptr;
        for (const Def &d : kProperties)
            if (g[1] == d.longName) def = &d;
        if (def == nullptr) {
            bool listed = false;
            for (const char *u : kUnnumbered) listed = listed || g[1] == u;
            if (!listed) failAt(l, "the property " + g[1] + " has no number in props/defs/propvalues.h");
            if (!unnumberedSeen.insert(g[1]).second) failAt(l, "a second line for " + g[1]);
            uclProps.push_back({g, -1});
            continue;
        }
        if (contains(kOwnProperties, def->value))
            failAt(l, std::string("the property ") + def->longName + " is named here, so it is no longer the library's own");
        if (g[0] != (def->shortName ? def->shortName : ""))
            failAt(l, "the short name of " + g[1] + " differs from props/defs/propvalues.h");
        if (!propNames.emplace(def->value, g).second) failAt(l, "a second line for " + g[1]);
        uclProps.push_back({g, def->value});
    }
    for (const char *u : kUnnumbered)
        if (!unnumberedSeen.count(u)) fail(std::string("PropertyAliases.txt no longer names ") + u + ", which is listed as unnumbered");
    for (const Def &d : kProperties) {
        if (propNames.count(d.value)) continue;
        if (!contains(kOwnProperties, d.value))
            fail(std::string("the property ") + d.longName + " (" + d.constant + ") has no name in PropertyAliases.txt");
        propNames[d.value] = defGroup(d);
    }

    // ---- Values.
    auto isBinary = [](int32_t p) { return p >= UCHAR_BINARY_START && p < UCHAR_BINARY_LIMIT; };
    auto isQuickCheck = [](int32_t p) { return p >= UCHAR_NFD_QUICK_CHECK && p <= UCHAR_NFKC_QUICK_CHECK; };
    ValueMap binary, ccc, gcGroups;
    std::map<int32_t, ValueMap> enumerated;  // by property: defs tables and quick checks
    int skippedLines = 0, valueLines = 0;
    for (const AliasLine &l : readAliases(dir, "PropertyValueAliases.txt")) {
        if (l.f.size() < 3) failAt(l, "expected at least three fields");
        int32_t prop = -2;
        for (auto &p : uclProps)
            for (const std::string &n : p.first)
                if (!n.empty() && n == l.f[0]) prop = p.second;
        if (prop == -2) failAt(l, "values of the unknown property " + l.f[0]);
        if (prop == -1 || contains(kValuesNotNamed, prop)) {
            ++skippedLines;
            continue;
        }
        ++valueLines;
        Group g(l.f.begin() + 1, l.f.end());
        if (prop == UCHAR_CANONICAL_COMBINING_CLASS) {
            const std::string &num = l.f[1];
            if (l.f.size() < 4 || num.empty() || num.size() > 3 || num.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(num) > 255)
                failAt(l, "expected ccc; <0..255>; <short>; <long>");
            g.erase(g.begin());
            if (!ccc.emplace(std::stoi(num), g).second) failAt(l, "a second line for the combining class " + num);
            continue;
        }
        if (g[0] == "n/a") g[0].clear();
        if (isBinary(prop) || isQuickCheck(prop)) {
            const FixedValue *first = isBinary(prop) ? kBinary : kQuickCheck;
            const FixedValue *last = isBinary(prop) ? std::end(kBinary) : std::end(kQuickCheck);
            const FixedValue *fixed = std::find_if(first, last, [&](const FixedValue &v) { return g[0] == v.shortName; });
            if (fixed == last) failAt(l, "the value " + g[0] + " of " + l.f[0] + " has no number");
            if (g[1] != fixed->longName) failAt(l, "the long name of " + g[0] + " is not " + fixed->longName);
            if (isBinary(prop)) {
                // Every binary property has the same two values; one map serves them all.
                auto it = binary.find(fixed->value);
                if (it == binary.end()) binary[fixed->value] = g;
                else if (it->second != g) failAt(l, "the names of " + g[0] + " differ from those of another binary property");
            } else if (!enumerated[prop].emplace(fixed->value, g).second) {
                failAt(l, "a second line for " + g[0]);
            }
            continue;
        }
        const DefTable *table = nullptr;
        for (const DefTable &t : kValueDefs)
            if (t.property == prop) table = &t;
        if (table == nullptr) failAt(l, "values of " + propertyLabel(prop) + ", which has no value numbering");
        const Def *def = nullptr;
        for (size_t i = 0; i < table->count; ++i)
            if (g[1] == table->defs[i].longName) def = &table->defs[i];
        if (def == nullptr && prop == UCHAR_GENERAL_CATEGORY) {
            // A grouping: its number is the public mask, which must be the
            // union of the categories the comment lists.
            const FixedValue *grp = nullptr;
            for (const FixedValue &v : kGcGroups)
                if (g[0] == v.shortName && g[1] == v.longName) grp = &v;
            if (grp == nullptr) failAt(l, "the General_Category group " + g[1] + " has no mask");
            uint32_t mask = 0;
            size_t at = 0;
            std::string members = l.comment + "|";
            for (size_t bar; (bar = members.find('|', at)) != std::string::npos; at = bar + 1) {
                std::string m = trim(members.substr(at, bar - at));
                bool found = false;
                for (const Def &c : kGenCat)
                    if (m == c.shortName) mask |= U_MASK(c.value), found = true;
                if (!found) failAt(l, "the group member " + m + " is no general category");
            }
            if ((int32_t)mask != grp->value) failAt(l, "the members of " + g[0] + " differ from U_GC_" + g[0] + "_MASK");
            if (!gcGroups.emplace(grp->value, g).second) failAt(l, "a second line for " + g[0]);
            continue;
        }
        if (def == nullptr) failAt(l, "the value " + g[1] + " of " + l.f[0] + " has no number in props/defs/propvalues.h");
        if (g[0] != (def->shortName ? def->shortName : ""))
            failAt(l, "the short name of " + g[1] + " differs from props/defs/propvalues.h");
        if (!enumerated[prop].emplace(def->value, g).second) failAt(l, "a second line for " + g[1]);
    }
    for (const DefTable &t : kValueDefs) {
        ValueMap &m = enumerated[t.property];
        for (size_t i = 0; i < t.count; ++i) {
            const Def &d = t.defs[i];
            if (m.count(d.value)) continue;
            // Script codes without Unicode characters (ISO 15924 only).
            if (t.property != UCHAR_SCRIPT)
                fail(std::string("the value ") + d.longName + " (" + d.constant + ") of " + propertyLabel(t.property) +
                     " has no line in PropertyValueAliases.txt");
            m[d.value] = defGroup(d);
        }
    }
    if (binary.size() != 2) fail("PropertyValueAliases.txt lacks the binary values N and Y");
    if (!ccc.count(0)) fail("PropertyValueAliases.txt lacks the combining class 0");
    if (gcGroups.size() != sizeof(kGcGroups) / sizeof(kGcGroups[0])) fail("PropertyValueAliases.txt lacks a General_Category group");
    for (int32_t p = UCHAR_NFD_QUICK_CHECK; p <= UCHAR_NFKC_QUICK_CHECK; ++p)
        if (!enumerated[p].count(UNORM_NO) || !enumerated[p].count(UNORM_YES))
            fail("PropertyValueAliases.txt lacks the values N and Y of " + propertyLabel(p));
    // The general category mask: every category as its mask, then the groups.
    ValueMap gcm = gcGroups;
    for (auto &v : enumerated[UCHAR_GENERAL_CATEGORY])
        if (!gcm.emplace((int32_t)U_MASK(v.first), v.second).second) fail("a category mask equals a group mask");

    // Value maps, one per distinct content, and the property of each.
    std::vector<ValueMap> maps;
    std::map<int32_t, size_t> propMap;
    auto useMap = [&](int32_t prop, const ValueMap &m) {
        size_t i = std::find(maps.begin(), maps.end(), m) - maps.begin();
        if (i == maps.size()) maps.push_back(m);
        propMap[prop] = i;
    };
    for (auto &p : propNames) {
        int32_t n = p.first;
        if (isBinary(n)) useMap(n, binary);
        else if (n == UCHAR_CANONICAL_COMBINING_CLASS || n == UCHAR_LEAD_CANONICAL_COMBINING_CLASS ||
                 n == UCHAR_TRAIL_CANONICAL_COMBINING_CLASS)
            useMap(n, ccc);
        else if (n == UCHAR_GENERAL_CATEGORY_MASK) useMap(n, gcm);
        else if (enumerated.count(n)) useMap(n, enumerated[n]);
        else if (n >= UCHAR_INT_START && n < UCHAR_INT_LIMIT)
            fail("the enumerated property " + propertyLabel(n) + " has no value names");
    }

    // ---- Layout: header, maps (4-byte aligned), value maps, name groups, strings.
    std::vector<NameEntry> propIndex = sortedNames(propNames, "property names");
    std::vector<std::vector<NameEntry>> valueIndex;
    for (size_t i = 0; i < maps.size(); ++i) valueIndex.push_back(sortedNames(maps[i], "value names of map " + std::to_string(i)));
    auto contiguous = [](const ValueMap &m) {
        return (int64_t)m.rbegin()->first - m.begin()->first + 1 == (int64_t)m.size();
    };

    size_t at = 2 * PNAME_HEADER_WORDS;
    auto alloc = [&](size_t size) {
        at = (at + 3) & ~(size_t)3;
        size_t o = at;
        at += size;
        return o;
    };
    const size_t enumToName = alloc(4 + 6 * propNames.size());
    const size_t nameToEnum = alloc(4 + 6 * propIndex.size());
    const size_t enumToValues = alloc(4 + 6 * propMap.size());
    std::vector<size_t> valueToName(maps.size()), nameToValue(maps.size());
    for (size_t i = 0; i < maps.size(); ++i) {
        valueToName[i] = alloc(contiguous(maps[i]) ? 10 + 2 * maps[i].size() : 4 + 6 * maps[i].size());
        nameToValue[i] = alloc(4 + 6 * valueIndex[i].size());
    }
    const size_t valueMaps = alloc(6 * maps.size());
    // Name groups, shared where equal, and strings, each stored once.
    std::vector<Group> groups;
    std::vector<std::string> strings;
    auto addGroup = [&](const Group &g) {
        if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
        for (const std::string &s : g)
            if (!s.empty() && std::find(strings.begin(), strings.end(), s) == strings.end()) strings.push_back(s);
    };
    for (auto &p : propNames) addGroup(p.second);
    for (auto &m : maps)
        for (auto &v : m) addGroup(v.second);
    const size_t groupPool = at;
    std::map<Group, size_t> groupAt;
    for (const Group &g : groups) {
        groupAt[g] = at;
        at += 2 * g.size();
    }
    const size_t groupEntries = (at - groupPool) / 2;
    const size_t stringPool = at;
    std::map<std::string, size_t> stringAt;
    for (const std::string &s : strings) {
        stringAt[s] = at;
        at += s.size() + 1;
    }
    const size_t total = at;
    if (total > PNAME_MAX_BLOCK_SIZE)
        fail("the block needs " + std::to_string(total) + " bytes, more than the 32767 of its 16-bit offsets");

    Image im;
    im.b.assign(total, 0);
    const size_t header[PNAME_HEADER_WORDS] = {enumToName, nameToEnum, enumToValues, total, valueMaps, maps.size(),
                                               groupPool, groupEntries, stringPool, strings.size()};
    for (int i = 0; i < PNAME_HEADER_WORDS; ++i) im.put16(2 * i, (int32_t)header[i]);
    for (auto &s : stringAt) std::memcpy(&im.b[s.second], s.first.c_str(), s.first.size() + 1);
    for (auto &g : groupAt) {
        for (size_t i = 0; i < g.first.size(); ++i) {
            int32_t off = g.first[i].empty() ? 0 : (int32_t)stringAt[g.first[i]];
            if (i + 1 == g.first.size()) {
                if (off == 0) fail("a name group ends without a long name");
                off = -off;
            }
            im.put16(g.second + 2 * i, off);
        }
    }
    auto putNonContiguous = [&](size_t o, const std::vector<std::pair<int32_t, int32_t>> &entries) {
        im.put32(o, (int32_t)entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i > 0 && entries[i].first <= entries[i - 1].first) fail("map values not ascending");
            im.put32(o + 4 + 4 * i, entries[i].first);
            im.put16(o + 4 + 4 * entries.size() + 2 * i, entries[i].second);
        }
    };
    auto putNameToEnum = [&](size_t o, const std::vector<NameEntry> &entries) {
        im.put32(o, (int32_t)entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            im.put32(o + 4 + 4 * i, entries[i].value);
            im.put16(o + 4 + 4 * entries.size() + 2 * i, (int32_t)stringAt[entries[i].name]);
        }
    };
    std::vector<std::pair<int32_t, int32_t>> e;
    for (auto &p : propNames) e.push_back({p.first, (int32_t)groupAt[p.second]});
    putNonContiguous(enumToName, e);
    putNameToEnum(nameToEnum, propIndex);
    e.clear();
    for (auto &p : propMap) e.push_back({p.first, (int32_t)(valueMaps + 6 * p.second)});
    putNonContiguous(enumToValues, e);
    for (size_t i = 0; i < maps.size(); ++i) {
        const ValueMap &m = maps[i];
        if (contiguous(m)) {
            im.put32(valueToName[i], m.begin()->first);
            im.put32(valueToName[i] + 4, m.rbegin()->first + 1);
            size_t k = 0;
            for (auto &v : m) im.put16(valueToName[i] + 8 + 2 * k++, (int32_t)groupAt[v.second]);
            im.put16(valueMaps + 6 * i, (int32_t)valueToName[i]);
        } else {
            e.clear();
            for (auto &v : m) e.push_back({v.first, (int32_t)groupAt[v.second]});
            putNonContiguous(valueToName[i], e);
            im.put16(valueMaps + 6 * i + 2, (int32_t)valueToName[i]);
        }
        putNameToEnum(nameToValue[i], valueIndex[i]);
        im.put16(valueMaps + 6 * i + 4, (int32_t)nameToValue[i]);
    }

    // ---- Read back: every name of every property and value through the
    // image, by number and by name (the runtime's lookups, written again).
    auto groupName = [&](int32_t g, int choice) -> std::string {
        for (int k = 0;; ++k) {
            int32_t v = im.get16(g + 2 * k);
            if (k == choice) return v == 0 ? std::string() : std::string((const char *)&im.b[v < 0 ? -v : v]);
            if (v < 0) return std::string();
        }
    };
    auto nonContiguousFind = [&](size_t o, int32_t value) -> int32_t {
        int32_t count = im.get32(o);
        for (int32_t i = 0; i < count; ++i)
            if (im.get32(o + 4 + 4 * i) == value) return im.get16(o + 4 + 4 * count + 2 * i);
        return 0;
    };
    auto nameFind = [&](size_t o, const std::string &name) -> int32_t {
        int32_t count = im.get32(o);
        for (int32_t i = 0; i < count; ++i) {
            int32_t r = uprv_compareASCIIPropertyNames(name.c_str(), (const char *)&im.b[im.get16(o + 4 + 4 * count + 2 * i)]);
            if (r == 0) return im.get32(o + 4 + 4 * i);
            if (r < 0) break;
        }
        return -1;
    };
    auto checkGroup = [&](int32_t g, const Group &want, const std::string &what) {
        for (size_t k = 0; k <= want.size(); ++k)
            if (groupName(g, (int)k) != (k < want.size() ? want[k] : std::string())) fail("read-back: name " + std::to_string(k) + " of " + what);
    };
    size_t valueNames = 0;
    for (auto &p : propNames) {
        const std::string what = "property " + propertyLabel(p.first);
        checkGroup(nonContiguousFind(enumToName, p.first), p.second, what);
        for (const std::string &n : p.second)
            if (!n.empty() && nameFind(nameToEnum, n) != p.first) fail("read-back: the name " + n + " of " + what);
        if (!propMap.count(p.first)) continue;
        int32_t vm = nonContiguousFind(enumToValues, p.first);
        if (vm != (int32_t)(valueMaps + 6 * propMap[p.first])) fail("read-back: the value map of " + what);
        for (auto &v : maps[propMap[p.first]]) {
            int32_t g = 0, contig = im.get16(vm), noncontig = im.get16(vm + 2);
            if (contig != 0) g = im.get16(contig + 8 + 2 * (v.first - im.get32(contig)));
            else g = nonContiguousFind(noncontig, v.first);
            checkGroup(g, v.second, what + " value " + std::to_string(v.first));
            for (const std::string &n : v.second) {
                if (n.empty()) continue;
                ++valueNames;
                if (nameFind(im.get16(vm + 4), n) != v.first) fail("read-back: the value name " + n + " of " + what);
            }
        }
    }

    // ---- The item: a 32-byte data header, then the block.
    std::vector<uint8_t> item(32, 0);
    item[0] = 32;
    item[2] = 0xda;
    item[3] = 0x27;
    item[4] = 20;
    item[8] = 0;   // little-endian
    item[9] = 0;   // ASCII family
    item[10] = 2;  // UTF-16 unit size
    std::memcpy(&item[12], "pnam", 4);
    item[16] = 1;
    item[20] = (uint8_t)vmaj;
    item[21] = (uint8_t)vmin;
    item[22] = (uint8_t)vmic;
    item.insert(item.end(), im.b.begin(), im.b.end());

    ucd::GeneratedFile qel(root, "datapackage/generated", "pnames.qel");
    qel.commit(std::fwrite(item.data(), 1, item.size(), qel.get()) == item.size());
    size_t valueIndexEntries = 0;
    for (auto &v : valueIndex) valueIndexEntries += v.size();
    ucd::GeneratedFile txt(root, "datapackage/generated", "pnames.txt");
    int w = std::fprintf(txt.get(),
                         "pnames.qel: generated by tools/ucd/genpnames from the Unicode Character Database %s\n"
                         "(PropertyAliases.txt, PropertyValueAliases.txt) and props/defs/propvalues.h; do not edit.\n"
                         "Rerun: cmake --build --preset release --target regen\n"
                         "\n"
                         "data format \"pnam\" 1.0, data version %s\n"
                         "item bytes:          %zu (32-byte header)\n"
                         "block bytes:         %zu of at most 32767\n"
                         "properties:          %zu, %zu names in the name index\n"
                         "value maps:          %zu for %zu properties, %zu value names in their indexes\n"
                         "name groups:         %zu, %zu entries\n"
                         "strings:             %zu, %zu bytes\n"
                         "value alias lines:   %d read, %d of unnumbered properties and of Age skipped\n",
                         version.c_str(), version.c_str(), item.size(), total, propNames.size(), propIndex.size(),
                         maps.size(), propMap.size(), valueIndexEntries, groups.size(), groupEntries, strings.size(),
                         total - stringPool, valueLines, skippedLines);
    txt.commit(w > 0);
    std::printf("genpnames: block %zu bytes, %zu properties, %zu value maps, %zu value names checked\n", total,
                propNames.size(), maps.size(), valueNames);
    return 0;
}
