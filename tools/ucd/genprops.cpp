// genprops: writes props/generated/uchar_props_data.h, the built-in tables
// of the general character properties, from the Unicode Character Database
// 5.2.0.
//
//   genprops <UCD folder> <output root>
//
// writes <output root>/props/generated/uchar_props_data.h (the regen target
// passes the source tree, scripts/check-regen a scratch folder). Every input
// file must be present and name the same Unicode version in its header line.
//
// The tables are two frozen 16-bit UTrie2 tries built with the library's
// own builder (general category and numeric code; row offsets into the
// property vectors) and the deduplicated vector rows, in the layout of
// props/uprops_layout.h, which the runtime shares. Every value is checked
// against the width of its bit field there, conflicting inputs stop the tool, and
// the values read from the primary files are cross-checked against the
// UCD's derived files. The output depends on the inputs only.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "props/defs/propvalues.h"
#include "props/uprops_layout.h"
#include "props/utrie2.h"
#include "props/utrie2_writer.h"
#include "genutil.h"
#include "ucdparse.h"

using ucd::cpName;
using ucd::fail;
using ucd::Line;

namespace L = uprops_layout;

namespace {

const uint32_t kCodePoints = 0x110000;

// ---------------------------------------------------------------------------
// Value names from the definitions source

struct Value {
    const char *constant;
    int value;
    const char *shortName;
    const char *longName;
};

#define QEL_ROW(c, v, s, l) {#c, v, s, l},
const Value kScripts[] = {QEL_DEFS_SCRIPT(QEL_ROW)};
const Value kBlocks[] = {QEL_DEFS_BLOCK(QEL_ROW)};
const Value kLineBreak[] = {QEL_DEFS_LINE_BREAK(QEL_ROW)};
const Value kWordBreak[] = {QEL_DEFS_WORD_BREAK(QEL_ROW)};
const Value kSentenceBreak[] = {QEL_DEFS_SENTENCE_BREAK(QEL_ROW)};
const Value kGcb[] = {QEL_DEFS_GCB(QEL_ROW)};
const Value kDecompType[] = {QEL_DEFS_DECOMPOSITION_TYPE(QEL_ROW)};
const Value kEaWidth[] = {QEL_DEFS_EAST_ASIAN_WIDTH(QEL_ROW)};
const Value kGenCat[] = {QEL_DEFS_GENERAL_CATEGORY(QEL_ROW)};
const Value kNumType[] = {QEL_DEFS_NUMERIC_TYPE(QEL_ROW)};
#undef QEL_ROW

struct ValueTable {
    const char *property;  // short property name in PropertyValueAliases.txt
    const Value *values;
    int count;
    int expectedMax;  // the maximum the library's tables document
    std::map<std::string, int> byName;

    template <int N>
    ValueTable(const char *p, const Value (&v)[N], int max) : property(p), values(v), count(N), expectedMax(max) {
        for (int i = 0; i < N; ++i) {
            if (v[i].value != i) fail(std::string("definitions of ") + p + ": value " + v[i].constant + " is not " + std::to_string(i));
            add(v[i].longName, i);
            if (v[i].shortName) add(v[i].shortName, i);
        }
        if (N - 1 != max)
            fail(std::string("definitions of ") + p + ": maximum " + std::to_string(N - 1) + ", expected " + std::to_string(max));
    }
    void add(const std::string &name, int value) {
        std::string key = ucd::looseName(name);
        auto it = byName.find(key);
        if (it != byName.end() && it->second != value) fail(std::string("definitions of ") + property + ": name " + name + " used twice");
        byName[key] = value;
    }
    int lookup(const Line &where, const std::string &name) const {
        auto it = byName.find(ucd::looseName(name));
        if (it == byName.end()) fail(where, std::string("unknown ") + property + " value '" + name + "'");
        return it->second;
    }
};

// ---------------------------------------------------------------------------
// One property as read from the files: a value per code point plus where it
// was set, so that a second, different setting is reported as a conflict.

struct Column {
    const char *name;
    std::vector<int> value;
    std::vector<uint8_t> explicitlySet;
    int defaultValue = 0;
    bool haveDefault = false;

    explicit Column(const char *n) : name(n), value(kCodePoints, 0), explicitlySet(kCodePoints, 0) {}

    void setDefault(const Line &line, int v) {
        for (uint32_t c = line.start; c <= line.end; ++c)
            if (!explicitlySet[c]) value[c] = v;
        if (line.start == 0 && line.end == 0x10FFFF) {
            defaultValue = v;
            haveDefault = true;
        }
    }
    void set(const Line &line, int v) {
        for (uint32_t c = line.start; c <= line.end; ++c) {
            if (explicitlySet[c] && value[c] != v)
                fail(line, std::string(name) + " of " + cpName(c) + " given twice with different values");
            value[c] = v;
            explicitlySet[c] = 1;
        }
    }
};

// Reads a file of "<range>; <value>" lines into column through table.
void readEnumFile(const std::string &dir, const char *file, const ValueTable &table, Column &col) {
    ucd::parse(dir, file, [&](const Line &line) {
        if (line.fields.empty()) fail(line, "missing value");
        int v = table.lookup(line, line.fields[0]);
        if (line.missing) col.setDefault(line, v);
        else col.set(line, v);
    });
}

// Compares col with the value of a derived file, which must list every code
// point the same way (its @missing default included).
void crossCheck(const std::string &dir, const char *file, const ValueTable &table, const Column &col) {
    std::vector<int> derived(kCodePoints, -1);
    ucd::parse(dir, file, [&](const Line &line) {
        int v = table.lookup(line, line.fields[0]);
        for (uint32_t c = line.start; c <= line.end; ++c)
            if (!line.missing || derived[c] < 0) derived[c] = v;
    });
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        int d = derived[c] < 0 ? col.defaultValue : derived[c];
        if (d != col.value[c])
            fail(std::string(file) + " disagrees on " + col.name + " of " + cpName(c) + ": " +
                 table.values[d].longName + " there, " + table.values[col.value[c]].longName + " from the primary data");
    }
}

// ---------------------------------------------------------------------------
// Numeric values

struct Rational {
    bool present = false;
    long long num = 0, den = 1;
    bool operator!=(const Rational &o) const { return present != o.present || num * o.den != o.num * den; }
    std::string text() const {
        if (!present) return "none";
        return den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den);
    }
};

Rational parseRational(const Line &where, const std::string &s) {
    Rational r;
    r.present = true;
    size_t slash = s.find('/');
    char *end = nullptr;
    std::string a = slash == std::string::npos ? s : s.substr(0, slash);
    r.num = std::strtoll(a.c_str(), &end, 10);
    if (a.empty() || *end != 0) fail(where, "bad numeric value '" + s + "'");
    if (slash != std::string::npos) {
        std::string b = s.substr(slash + 1);
        r.den = std::strtoll(b.c_str(), &end, 10);
        if (b.empty() || *end != 0 || r.den <= 0) fail(where, "bad numeric value '" + s + "'");
    }
    return r;
}

// The numeric type-and-value code of the general trie value
// (props/uprops_layout.h); every code is decoded again and compared.
int encodeNumeric(uint32_t c, int type, const Rational &v) {
    if (type == 0) {
        if (v.present) fail("numeric value without numeric type at " + cpName(c));
        return L::NTV_NONE;
    }
    if (!v.present) fail("numeric type without value at " + cpName(c));
    if (type == 1 || type == 2) {
        if (v.den != 1 || v.num < 0 || v.num > 9) fail("digit value " + v.text() + " out of 0..9 at " + cpName(c));
        return (type == 1 ? L::NTV_DECIMAL_START : L::NTV_DIGIT_START) + static_cast<int>(v.num);
    }
    if (v.den == 1 && v.num >= 0 && v.num < L::NTV_FRACTION_START - L::NTV_NUMERIC_START)
        return L::NTV_NUMERIC_START + static_cast<int>(v.num);
    int n;
    if (v.den != 1) {
        const int maxDen = L::NTV_FRACTION_DENOMINATOR_MASK + 1;
        if (v.den > maxDen || v.num < -L::NTV_FRACTION_NUMERATOR_BIAS || v.num > 64)
            fail("fraction " + v.text() + " does not fit the numeric code at " + cpName(c));
        n = L::ntvFraction(static_cast<int32_t>(v.num), static_cast<int32_t>(v.den));
        if (n < L::NTV_FRACTION_START || n >= L::NTV_LARGE_START || L::ntvFractionNumerator(n) != v.num ||
            L::ntvFractionDenominator(n) != v.den)
            fail("fraction " + v.text() + " does not fit the numeric code at " + cpName(c));
    } else {
        // A mantissa 1..9 times a power of ten.
        long long m = v.num;
        int exp = 0;
        while (m >= 10 && m % 10 == 0) {
            m /= 10;
            ++exp;
        }
        if (m < 1 || m > 9 || exp < L::NTV_LARGE_EXPONENT_BIAS || exp > 40)
            fail("numeric value " + v.text() + " does not fit the numeric code at " + cpName(c));
        n = L::ntvLarge(static_cast<int32_t>(m), exp);
        if (n < L::NTV_LARGE_START || n >= L::NTV_RESERVED_START || L::ntvLargeMantissa(n) != m ||
            L::ntvLargeExponent(n) != exp)
            fail("numeric value " + v.text() + " does not fit the numeric code at " + cpName(c));
    }
    return n;
}

// ---------------------------------------------------------------------------
// Output helpers


// Stops unless value fits its field of the layout.
void checkField(uint32_t c, const char *what, long long value, L::Field field) {
    if (!field.fits(value))
        fail(std::string(what) + " value " + std::to_string(value) + " of " + cpName(c) + " does not fit in " +
             std::to_string(field.width) + " bits");
}

// The same for a table maximum.
void checkMax(const char *what, int value, L::Field field) {
    if (!field.fits(value))
        fail(std::string("the highest ") + what + " value " + std::to_string(value) + " does not fit in " +
             std::to_string(field.width) + " bits");
}


}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: genprops <UCD 5.2.0 folder> <output root>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string root = argv[2];

    // Every file read below, checked before anything is read: a missing file
    // stops the tool instead of leaving its properties at their defaults.
    const std::vector<std::string> inputs = {
        "PropertyValueAliases.txt", "UnicodeData.txt", "Unihan/Unihan_NumericValues.txt",
        "extracted/DerivedGeneralCategory.txt", "extracted/DerivedNumericType.txt",
        "extracted/DerivedDecompositionType.txt", "extracted/DerivedNumericValues.txt", "Scripts.txt", "Blocks.txt",
        "EastAsianWidth.txt", "LineBreak.txt", "auxiliary/GraphemeBreakProperty.txt",
        "auxiliary/WordBreakProperty.txt", "auxiliary/SentenceBreakProperty.txt",
        "extracted/DerivedEastAsianWidth.txt", "extracted/DerivedLineBreak.txt", "DerivedAge.txt", "PropList.txt",
        "DerivedCoreProperties.txt"};
    ucd::requireFiles(dir, inputs);
    // The files that carry a version header must all name the same one.
    const std::string unicodeVersion = ucd::commonVersion(dir, inputs);

    ValueTable scripts("sc", kScripts, 133), blocks("blk", kBlocks, 197), lb("lb", kLineBreak, 36),
        wb("WB", kWordBreak, 12), sb("SB", kSentenceBreak, 14), gcb("GCB", kGcb, 11), dt("dt", kDecompType, 17),
        ea("ea", kEaWidth, 5), gc("gc", kGenCat, 29), nt("nt", kNumType, 3);
    ValueTable *tables[] = {&scripts, &blocks, &lb, &wb, &sb, &gcb, &dt, &ea, &gc, &nt};

    // Every value the UCD names must be known by its names in the definitions.
    {
        std::ifstream in(dir + "/PropertyValueAliases.txt");
        if (!in) fail("cannot read PropertyValueAliases.txt in the UCD folder " + dir);
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            if (text.empty() || text[0] == '#') continue;
            std::vector<std::string> f;
            std::stringstream ss(text.substr(0, text.find('#')));
            std::string item;
            while (std::getline(ss, item, ';')) {
                size_t b = item.find_first_not_of(" \t"), e = item.find_last_not_of(" \t\r");
                f.push_back(b == std::string::npos ? "" : item.substr(b, e - b + 1));
            }
            if (f.size() < 3) continue;
            for (ValueTable *t : tables) {
                if (f[0] != t->property) continue;
                Line where;
                where.file = "PropertyValueAliases.txt";
                where.lineNumber = number;
                // Script values without characters (Zzzz) and gc groups (L, LC...) are skipped where absent.
                auto it = t->byName.find(ucd::looseName(f[2]));
                if (it == t->byName.end()) {
                    if (f[0] == std::string("gc")) continue;  // the group values L, LC, M, N, P, S, Z, C
                    fail(where, std::string("value ") + f[2] + " of " + f[0] + " is missing from the definitions");
                }
                if (f[1] != "n/a" && t->values[it->second].shortName &&
                    ucd::looseName(t->values[it->second].shortName) != ucd::looseName(f[1]))
                    fail(where, std::string("short name of ") + f[2] + " differs from the definitions");
            }
        }
    }

    // ---- UnicodeData.txt: general category, numeric fields, decomposition type
    Column colGc("General_Category"), colNt("Numeric_Type"), colDt("Decomposition_Type");
    std::vector<Rational> numValue(kCodePoints);
    ucd::parse(dir, "UnicodeData.txt", [&](const Line &line) {
        if (line.fields.size() != 14) fail(line, "expected 15 fields");
        colGc.set(line, gc.lookup(line, line.fields[1]));
        const std::string &d = line.fields[4];
        int type = 0;
        if (!d.empty()) type = d[0] == '<' ? dt.lookup(line, d.substr(1, d.find('>') - 1)) : 1;
        colDt.set(line, type);
        const std::string &dec = line.fields[5], &dig = line.fields[6], &num = line.fields[7];
        int ntype = !dec.empty() ? 1 : !dig.empty() ? 2 : !num.empty() ? 3 : 0;
        if ((!dec.empty() && dec != dig) || (!dig.empty() && dig != num)) fail(line, "inconsistent numeric fields");
        colNt.set(line, ntype);
        if (ntype)
            for (uint32_t c = line.start; c <= line.end; ++c) numValue[c] = parseRational(line, num);
    });

    // Hangul syllables decompose algorithmically (Unicode 5.2 section 3.12):
    // UnicodeData.txt lists them as one range without mappings.
    for (uint32_t c = 0xAC00; c <= 0xD7A3; ++c) {
        if (colGc.value[c] != 5 || colDt.value[c] != 0) fail("unexpected data for the Hangul syllable " + cpName(c));
        colDt.value[c] = 1;
    }

    // ---- Han numerals
    ucd::parseUnihan(dir, "Unihan/Unihan_NumericValues.txt", [&](uint32_t c, const std::string &field, const std::string &value, int number) {
        Line where;
        where.file = "Unihan/Unihan_NumericValues.txt";
        where.lineNumber = number;
        where.start = where.end = c;
        if (field != "kPrimaryNumeric" && field != "kAccountingNumeric" && field != "kOtherNumeric")
            fail(where, "unknown field " + field);
        Rational r = parseRational(where, value);
        if (colNt.value[c] != 0 && (colNt.value[c] != 3 || numValue[c] != r))
            fail(where, "numeric value of " + cpName(c) + " conflicts with an earlier one (" + numValue[c].text() + ")");
        colNt.value[c] = 3;
        numValue[c] = r;
    });

    // Cross-checks with the derived files.
    crossCheck(dir, "extracted/DerivedGeneralCategory.txt", gc, colGc);
    crossCheck(dir, "extracted/DerivedNumericType.txt", nt, colNt);
    crossCheck(dir, "extracted/DerivedDecompositionType.txt", dt, colDt);
    {
        std::vector<uint8_t> listed(kCodePoints, 0);
        ucd::parse(dir, "extracted/DerivedNumericValues.txt", [&](const Line &line) {
            if (line.missing) return;
            if (line.fields.size() < 3) fail(line, "expected the rational value in field 4");
            Rational r = parseRational(line, line.fields[2]);
            for (uint32_t c = line.start; c <= line.end; ++c) {
                if (numValue[c] != r) fail(line, "numeric value of " + cpName(c) + " is " + numValue[c].text() + " from the primary data");
                listed[c] = 1;
            }
        });
        for (uint32_t c = 0; c < kCodePoints; ++c)
            if (numValue[c].present && !listed[c]) fail("DerivedNumericValues.txt lacks the value of " + cpName(c));
    }

    // ---- The vector properties
    Column colSc("Script"), colBlk("Block"), colEa("East_Asian_Width"), colLb("Line_Break"), colGcb("Grapheme_Cluster_Break"),
        colWb("Word_Break"), colSb("Sentence_Break");
    readEnumFile(dir, "Scripts.txt", scripts, colSc);
    readEnumFile(dir, "Blocks.txt", blocks, colBlk);
    readEnumFile(dir, "EastAsianWidth.txt", ea, colEa);
    readEnumFile(dir, "LineBreak.txt", lb, colLb);
    readEnumFile(dir, "auxiliary/GraphemeBreakProperty.txt", gcb, colGcb);
    readEnumFile(dir, "auxiliary/WordBreakProperty.txt", wb, colWb);
    readEnumFile(dir, "auxiliary/SentenceBreakProperty.txt", sb, colSb);
    crossCheck(dir, "extracted/DerivedEastAsianWidth.txt", ea, colEa);
    crossCheck(dir, "extracted/DerivedLineBreak.txt", lb, colLb);

    // Every block is used, and in the order of the definitions.
    {
        int last = 0;
        ucd::parse(dir, "Blocks.txt", [&](const Line &line) {
            if (line.missing) return;
            int v = blocks.lookup(line, line.fields[0]);
            if (v != last + 1) fail(line, "block " + line.fields[0] + " is out of the definitions' order");
            last = v;
        });
        if (last != 197) fail("Blocks.txt has " + std::to_string(last) + " blocks, expected 197");
    }

    // Age: "1.1" .. "5.2"; unassigned code points stay 0.0.
    std::vector<int> age(kCodePoints, 0);
    std::vector<uint8_t> ageSet(kCodePoints, 0);
    ucd::parse(dir, "DerivedAge.txt", [&](const Line &line) {
        if (line.missing) return;
        const std::string &v = line.fields[0];
        size_t dot = v.find('.');
        if (dot == std::string::npos) fail(line, "bad age " + v);
        int major = std::atoi(v.substr(0, dot).c_str()), minor = std::atoi(v.substr(dot + 1).c_str());
        for (uint32_t c = line.start; c <= line.end; ++c) {
            checkField(c, "age major", major, L::AGE_MAJOR);
            checkField(c, "age minor", minor, L::AGE_MINOR);
            if (ageSet[c]) fail(line, "age of " + cpName(c) + " given twice");
            age[c] = static_cast<int>(L::AGE_MAJOR.put(static_cast<uint32_t>(major)) |
                                      L::AGE_MINOR.put(static_cast<uint32_t>(minor)));
            ageSet[c] = 1;
        }
    });
    // Noncharacters are unassigned (Cn) but have an age: they were designated.
    for (uint32_t c = 0; c < kCodePoints; ++c)
        if ((ageSet[c] != 0) != (colGc.value[c] != 0 || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE))
            fail("DerivedAge.txt and UnicodeData.txt disagree whether " + cpName(c) + " is assigned");

    // ---- Binary properties of vector word 1
    struct Bit {
        const char *name;
        const char *file;
        int bit;
    };
    const Bit bits[] = {
        {"White_Space", "PropList.txt", L::WHITE_SPACE}, {"Dash", "PropList.txt", L::DASH},
        {"Hyphen", "PropList.txt", L::HYPHEN}, {"Quotation_Mark", "PropList.txt", L::QUOTATION_MARK},
        {"Terminal_Punctuation", "PropList.txt", L::TERMINAL_PUNCTUATION},
        {"Math", "DerivedCoreProperties.txt", L::MATH}, {"Hex_Digit", "PropList.txt", L::HEX_DIGIT},
        {"ASCII_Hex_Digit", "PropList.txt", L::ASCII_HEX_DIGIT},
        {"Alphabetic", "DerivedCoreProperties.txt", L::ALPHABETIC}, {"Ideographic", "PropList.txt", L::IDEOGRAPHIC},
        {"Diacritic", "PropList.txt", L::DIACRITIC}, {"Extender", "PropList.txt", L::EXTENDER},
        {"Noncharacter_Code_Point", "PropList.txt", L::NONCHARACTER_CODE_POINT},
        {"Grapheme_Extend", "DerivedCoreProperties.txt", L::GRAPHEME_EXTEND},
        {"Grapheme_Link", "DerivedCoreProperties.txt", L::GRAPHEME_LINK},
        {"IDS_Binary_Operator", "PropList.txt", L::IDS_BINARY_OPERATOR},
        {"IDS_Trinary_Operator", "PropList.txt", L::IDS_TRINARY_OPERATOR}, {"Radical", "PropList.txt", L::RADICAL},
        {"Unified_Ideograph", "PropList.txt", L::UNIFIED_IDEOGRAPH},
        {"Default_Ignorable_Code_Point", "DerivedCoreProperties.txt", L::DEFAULT_IGNORABLE_CODE_POINT},
        {"Deprecated", "PropList.txt", L::DEPRECATED}, {"Logical_Order_Exception", "PropList.txt", L::LOGICAL_ORDER_EXCEPTION},
        {"XID_Start", "DerivedCoreProperties.txt", L::XID_START}, {"XID_Continue", "DerivedCoreProperties.txt", L::XID_CONTINUE},
        {"ID_Start", "DerivedCoreProperties.txt", L::ID_START}, {"ID_Continue", "DerivedCoreProperties.txt", L::ID_CONTINUE},
        {"Grapheme_Base", "DerivedCoreProperties.txt", L::GRAPHEME_BASE}, {"STerm", "PropList.txt", L::S_TERM},
        {"Variation_Selector", "PropList.txt", L::VARIATION_SELECTOR}, {"Pattern_Syntax", "PropList.txt", L::PATTERN_SYNTAX},
        {"Pattern_White_Space", "PropList.txt", L::PATTERN_WHITE_SPACE},
    };
    static_assert(sizeof bits / sizeof bits[0] == L::BINARY_1_TOP, "one entry per bit of vector word 1");
    for (const Bit &b : bits)
        if (b.bit < 0 || b.bit >= L::BINARY_1_TOP) fail(std::string("bit of ") + b.name + " outside vector word 1");
    std::vector<uint32_t> word1(kCodePoints, 0);
    std::map<std::string, std::vector<uint8_t>> other;  // Other_* contributors for the cross-checks
    for (const char *file : {"PropList.txt", "DerivedCoreProperties.txt"}) {
        std::map<std::string, int> seen;
        ucd::parse(dir, file, [&](const Line &line) {
            if (line.missing) return;
            const std::string &p = line.fields[0];
            for (const Bit &b : bits) {
                if (p != b.name) continue;
                if (std::strcmp(b.file, file) != 0) fail(line, p + " is expected in " + b.file);
                ++seen[p];
                for (uint32_t c = line.start; c <= line.end; ++c) {
                    if (word1[c] & (1u << b.bit)) fail(line, p + " of " + cpName(c) + " listed twice");
                    word1[c] |= 1u << b.bit;
                }
            }
            if (p.compare(0, 6, "Other_") == 0) {
                auto &v = other[p];
                if (v.empty()) v.assign(kCodePoints, 0);
                for (uint32_t c = line.start; c <= line.end; ++c) v[c] = 1;
            }
        });
        for (const Bit &b : bits)
            if (std::strcmp(b.file, file) == 0 && !seen[b.name]) fail(std::string(file) + " has no " + b.name);
    }
    // Derivations of UAX #44 (DerivedCoreProperties.txt header) recomputed from
    // the general category and the Other_* contributors.
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        int g = colGc.value[c];
        auto o = [&](const char *n) { auto it = other.find(n); return it != other.end() && it->second[c]; };
        bool letter = g >= 1 && g <= 5;
        bool alpha = letter || g == 10 || o("Other_Alphabetic");
        bool math = g == 24 || o("Other_Math");
        bool gext = g == 6 || g == 7 || o("Other_Grapheme_Extend");
        if (alpha != ((word1[c] >> L::ALPHABETIC) & 1)) fail("Alphabetic of " + cpName(c) + " disagrees with L + Nl + Other_Alphabetic");
        if (math != ((word1[c] >> L::MATH) & 1)) fail("Math of " + cpName(c) + " disagrees with Sm + Other_Math");
        if (gext != ((word1[c] >> L::GRAPHEME_EXTEND) & 1)) fail("Grapheme_Extend of " + cpName(c) + " disagrees with Me + Mn + Other_Grapheme_Extend");
    }

    // ---- Encode
    std::vector<uint32_t> props(kCodePoints), rowOf(kCodePoints);
    std::vector<uint32_t> rows = {0, 0, 0};  // row 0: out-of-range code points (error value 0)
    std::map<std::vector<uint32_t>, uint32_t> rowIndex;
    rowIndex[{0, 0, 0}] = 0;
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        int n = encodeNumeric(c, colNt.value[c], numValue[c]);
        checkField(c, "general category", colGc.value[c], L::GENERAL_CATEGORY);
        checkField(c, "numeric code", n, L::NUMERIC_CODE);
        props[c] = L::GENERAL_CATEGORY.put(static_cast<uint32_t>(colGc.value[c])) | L::NUMERIC_CODE.put(static_cast<uint32_t>(n));

        checkField(c, "script", colSc.value[c], L::SCRIPT);
        checkField(c, "block", colBlk.value[c], L::BLOCK);
        checkField(c, "East Asian width", colEa.value[c], L::EAST_ASIAN_WIDTH);
        checkField(c, "age", age[c], L::AGE);
        checkField(c, "decomposition type", colDt.value[c], L::DECOMPOSITION_TYPE);
        checkField(c, "grapheme cluster break", colGcb.value[c], L::GRAPHEME_CLUSTER_BREAK);
        checkField(c, "word break", colWb.value[c], L::WORD_BREAK);
        checkField(c, "sentence break", colSb.value[c], L::SENTENCE_BREAK);
        checkField(c, "line break", colLb.value[c], L::LINE_BREAK);
        auto u = [](int v) { return static_cast<uint32_t>(v); };
        std::vector<uint32_t> row = {
            L::SCRIPT.put(u(colSc.value[c])) | L::BLOCK.put(u(colBlk.value[c])) |
                L::EAST_ASIAN_WIDTH.put(u(colEa.value[c])) | L::AGE.put(u(age[c])),
            word1[c],
            L::DECOMPOSITION_TYPE.put(u(colDt.value[c])) | L::GRAPHEME_CLUSTER_BREAK.put(u(colGcb.value[c])) |
                L::WORD_BREAK.put(u(colWb.value[c])) | L::SENTENCE_BREAK.put(u(colSb.value[c])) |
                L::LINE_BREAK.put(u(colLb.value[c]))};
        static_assert(L::VECTOR_COLUMNS == 3, "a row is words 0, 1 and 2");
        auto it = rowIndex.find(row);
        uint32_t offset;
        if (it == rowIndex.end()) {
            offset = static_cast<uint32_t>(rows.size());
            rowIndex[row] = offset;
            rows.insert(rows.end(), row.begin(), row.end());
        } else {
            offset = it->second;
        }
        checkField(c, "vector row offset", offset, L::ROW_OFFSET);
        rowOf[c] = offset;
    }

    // The fast stage: the general category, Alphabetic and the script of every
    // code point in one 16-bit value (category in bits 0..4, Alphabetic in bit
    // 5, script in bits 8..15), in
    // blocks of 128 code points shared between equal blocks, found through
    // one index per block. Two dependent reads and no branch on the plane.
    constexpr uint32_t kFastShift = 7, kFastBlock = 1u << kFastShift;
    static_assert(L::GENERAL_CATEGORY.shift == 0 && L::GENERAL_CATEGORY.width <= 5 && L::SCRIPT.width <= 8,
                  "category, Alphabetic and script fit one 16-bit fast-stage value");
    std::vector<uint16_t> fastIndex(kCodePoints >> kFastShift), fastData;
    std::map<std::vector<uint16_t>, uint32_t> fastBlocks;
    for (uint32_t b = 0; b < (kCodePoints >> kFastShift); ++b) {
        std::vector<uint16_t> block(kFastBlock);
        for (uint32_t i = 0; i < kFastBlock; ++i) {
            const uint32_t c = (b << kFastShift) | i;
            block[i] = static_cast<uint16_t>(static_cast<uint32_t>(colGc.value[c]) |
                                             (((word1[c] >> L::ALPHABETIC) & 1) << 5) |
                                             (static_cast<uint32_t>(colSc.value[c]) << 8));
        }
        auto it = fastBlocks.find(block);
        uint32_t start;
        if (it == fastBlocks.end()) {
            start = static_cast<uint32_t>(fastData.size());
            if (start > 0xffff) fail("the fast stage needs more than 16-bit block offsets");
            fastBlocks[block] = start;
            fastData.insert(fastData.end(), block.begin(), block.end());
        } else {
            start = it->second;
        }
        fastIndex[b] = static_cast<uint16_t>(start);
    }

    UTrie2 *propsTrie = ucd::buildTrie16(props);
    UTrie2 *vecTrie = ucd::buildTrie16(rowOf);

    int32_t indexes[L::IX_TOP] = {0};
    indexes[L::IX_PROPS_TRIE_UNITS] = propsTrie->indexCount + propsTrie->valueCount;
    indexes[L::IX_VECTORS_TRIE_UNITS] = vecTrie->indexCount + vecTrie->valueCount;
    indexes[L::IX_VECTORS_WORDS] = static_cast<int32_t>(rows.size());
    indexes[L::IX_VECTORS_COLUMNS] = L::VECTOR_COLUMNS;
    checkMax("script", scripts.expectedMax, L::SCRIPT);
    checkMax("block", blocks.expectedMax, L::BLOCK);
    checkMax("East Asian width", ea.expectedMax, L::EAST_ASIAN_WIDTH);
    checkMax("decomposition type", dt.expectedMax, L::DECOMPOSITION_TYPE);
    checkMax("grapheme cluster break", gcb.expectedMax, L::GRAPHEME_CLUSTER_BREAK);
    checkMax("word break", wb.expectedMax, L::WORD_BREAK);
    checkMax("sentence break", sb.expectedMax, L::SENTENCE_BREAK);
    checkMax("line break", lb.expectedMax, L::LINE_BREAK);
    checkMax("general category", gc.expectedMax, L::GENERAL_CATEGORY);
    auto u = [](int v) { return static_cast<uint32_t>(v); };
    indexes[L::IX_MAX_VALUES_0] = static_cast<int32_t>(L::SCRIPT.put(u(scripts.expectedMax)) |
                                                       L::BLOCK.put(u(blocks.expectedMax)) |
                                                       L::EAST_ASIAN_WIDTH.put(u(ea.expectedMax)));
    indexes[L::IX_MAX_VALUES_2] = static_cast<int32_t>(
        L::DECOMPOSITION_TYPE.put(u(dt.expectedMax)) | L::GRAPHEME_CLUSTER_BREAK.put(u(gcb.expectedMax)) |
        L::WORD_BREAK.put(u(wb.expectedMax)) | L::SENTENCE_BREAK.put(u(sb.expectedMax)) |
        L::LINE_BREAK.put(u(lb.expectedMax)));

    ucd::GeneratedFile out(root, "props/generated", "uchar_props_data.h");
    FILE *f = out.get();
    const int32_t propsUnits = propsTrie->indexCount + propsTrie->valueCount;
    const int32_t vecUnits = vecTrie->indexCount + vecTrie->valueCount;
    const int32_t vectorWords = static_cast<int32_t>(rows.size());
    int vMajor, vMinor, vMicro;
    ucd::splitVersion(unicodeVersion, vMajor, vMinor, vMicro);
    std::fprintf(f,
                 "// Generated by tools/ucd/genprops from the Unicode Character Database %s;\n"
                 "// do not edit. Rerun: cmake --build <build dir> --target regen (reads refdata/ucd).\n"
                 "//\n"
                 "// Unicode %s. Tables, in the layout of props/uprops_layout.h:\n"
                 "//   propsTrie_index          %d units (%d index, %d data), 16-bit trie\n"
                 "//   propsVectorsTrie_index   %d units (%d index, %d data), 16-bit trie\n"
                 "//   propsVectors             %d words (%d rows of %d)\n"
                 "// Included once, by props/uchar.cpp; tests/props/uchar_props_data_test.cpp\n"
                 "// compares the version and the sizes below with the headers and the arrays.\n\n"
                 "#ifndef QEL_UCHAR_PROPS_DATA_H\n#define QEL_UCHAR_PROPS_DATA_H\n\n"
                 "#include \"props/utrie2.h\"\n\n",
                 unicodeVersion.c_str(), unicodeVersion.c_str(), static_cast<int>(propsUnits),
                 static_cast<int>(propsTrie->indexCount), static_cast<int>(propsTrie->valueCount),
                 static_cast<int>(vecUnits), static_cast<int>(vecTrie->indexCount),
                 static_cast<int>(vecTrie->valueCount), static_cast<int>(vectorWords),
                 static_cast<int>(vectorWords / L::VECTOR_COLUMNS), static_cast<int>(L::VECTOR_COLUMNS));
    std::fprintf(f,
                 "// The Unicode version of the data (major, minor, micro, 0) and the\n"
                 "// length of each array.\n"
                 "static const uint8_t propsDataUnicodeVersion[4] = {%d, %d, %d, 0};\n"
                 "static const int32_t propsTrie_indexLength = %d;\n"
                 "static const int32_t propsVectorsTrie_indexLength = %d;\n\n",
                 vMajor, vMinor, vMicro, static_cast<int>(propsUnits), static_cast<int>(vecUnits));
    std::fputs("// indexes (props/uprops_layout.h IX_...): 0 units of propsTrie_index, 1 units\n"
               "// of propsVectorsTrie_index, 2 words of propsVectors, 3 columns per row, 10 and\n"
               "// 11 maximum values of vector words 0 and 2.\n",
               f);
    ucd::writeIndexes(f, "indexes", indexes, L::IX_TOP);
    bool ok = utrie2_writeSource(f, propsTrie, "propsTrie", "static const");
    std::fputs("\n", f);
    ok = ok && utrie2_writeSource(f, vecTrie, "propsVectorsTrie", "static const");
    std::fprintf(f, "\nstatic const int32_t countPropsVectors = %d;\n", static_cast<int>(vectorWords));
    std::fprintf(f, "static const int32_t propsVectorsColumns = %d;\n\n", static_cast<int>(L::VECTOR_COLUMNS));
    std::fprintf(f, "static const uint32_t propsVectors[%d] = {\n", static_cast<int>(vectorWords));
    ok = ok && utrie2_writeSourceArray(f, rows.data(), vectorWords, 3);
    std::fputs("};\n\n", f);
    std::fprintf(f,
                 "// The fast stage of u_charType, the category tests, u_isUAlphabetic and\n"
                 "// uscript_getScript: value = propsFastData[propsFastIndex[c >> %u] + (c & %u)],\n"
                 "// the general category in bits 0..4, Alphabetic in bit 5 and the script in\n"
                 "// bits 8..15 (the same values as propsTrie and words 0 and 1 of propsVectors).\n"
                 "static const int32_t propsFastShift = %u;\n"
                 "static const uint16_t propsFastIndex[%d] = {\n",
                 kFastShift, kFastBlock - 1, kFastShift, static_cast<int>(fastIndex.size()));
    ok = ok && utrie2_writeSourceArray(f, fastIndex.data(), static_cast<int32_t>(fastIndex.size()), 12);
    std::fprintf(f, "};\nstatic const uint16_t propsFastData[%d] = {\n", static_cast<int>(fastData.size()));
    ok = ok && utrie2_writeSourceArray(f, fastData.data(), static_cast<int32_t>(fastData.size()), 12);
    std::fputs("};\n\n#endif\n", f);
    out.commit(ok);
    std::printf("genprops: %zu vector rows, propsTrie %d+%d units, propsVectorsTrie %d+%d units\n", rows.size() / 3,
                static_cast<int>(propsTrie->indexCount), static_cast<int>(propsTrie->valueCount),
                static_cast<int>(vecTrie->indexCount), static_cast<int>(vecTrie->valueCount));
    utrie2_close(propsTrie);
    utrie2_close(vecTrie);
    return 0;
}
