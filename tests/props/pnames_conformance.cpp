// Property and value names against the Unicode files: every line of
// PropertyAliases.txt and PropertyValueAliases.txt resolves by each of its
// names to one number and prints back every name in its place (name
// choices 0, 1, 2 ...); the numbers the names give are the ones the
// property functions return for the code points the data files list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "props/uprops.h"
#include "qel/uchar.h"
#include "qel/udata.h"
#include "qel/uscript.h"
#include "support/testdata.h"

namespace {

// Walks the alias files line by line and asks the library about the names in both directions, from
// name to number and from number to name. readAliases turns a file into AliasLine records, and
// checkNames runs both lookups for one record; it takes them as lambdas, so the same loop serves
// properties, values and category masks. The last test starts from code points instead and
// compares the number of a value name with what the property function returns. Each test points
// the library to the built data package before its first lookup.
void useBuiltPackage() { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }

// One data line: its trimmed fields, the text after '#' and its line number for messages. The
// comment is kept because a category group lists its members there.
struct AliasLine {
    std::vector<std::string> f;
    std::string comment;
    int number;
};

// Also strips '\r', so files with CRLF line ends read the same. Text of blanks alone gives an
// empty string; "  Dash\t" has b = 2 and e = 5 and gives the 4 characters from 2.
std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<AliasLine> readAliases(const std::string &name) {
    std::ifstream in(qeltest::ucdDir() + "/" + name);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A file that does
    // not open fails the test and yields no lines.
    EXPECT_TRUE(in.good()) << name;
    std::vector<AliasLine> out;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are skipped, so messages show the position in the
        // file itself.
        ++number;
        size_t hash = text.find('#');
        std::string body = trim(text.substr(0, hash));
        if (body.empty()) continue;
        AliasLine l;
        l.number = number;
        if (hash != std::string::npos) l.comment = text.substr(hash + 1);
        // "ea ; W ; Wide" becomes {"ea", "W", "Wide"}; the position of a field matters later, as
        // it decides the name choice.
        std::stringstream ss(body);
        std::string item;
        while (std::getline(ss, item, ';')) l.f.push_back(trim(item));
        out.push_back(l);
    }
    return out;
}

// Lets a null name be compared and printed, since building a std::string from a null pointer is
// undefined.
std::string str(const char *s) { return s == nullptr ? "(null)" : s; }

// Properties the library gives no number: the Unihan ones, the contributory
// Other_* and the deprecated Expands_On_*, and a few string properties.
bool unnumbered(const std::string &longName) {
    static const std::set<std::string> others = {"Decomposition_Mapping", "FC_NFKC_Closure", "NFKC_Casefold",
                                                 "Jamo_Short_Name", "Name_Alias", "Composition_Exclusion"};
    // The lengths 6 and 11 must match the prefixes they go with. The test for 'k' is
    // case-sensitive, so names with a capital K are not caught by it.
    return longName[0] == 'k' || longName.compare(0, 6, "Other_") == 0 || longName.compare(0, 11, "Expands_On_") == 0 ||
           others.count(longName) != 0;
}

// Every name of a line resolves to one number, and prints back in its
// place; the choice after the last name gives none.
template <typename Resolve, typename Print>
void checkNames(const AliasLine &l, const std::vector<std::string> &names, int32_t number, Resolve resolve, Print print,
                int &checked) {
    // The index of a name is also the name choice that must print it. "n/a" keeps its place: for a
    // line with n/a, Basic_Latin and ASCII, choice 0 gives null, 1 gives Basic_Latin and 2 gives
    // ASCII.
    for (size_t k = 0; k < names.size(); ++k) {
        if (names[k] == "n/a") {
            EXPECT_EQ(print((int)k), nullptr) << "line " << l.number << " choice " << k;
            continue;
        }
        EXPECT_EQ(resolve(names[k].c_str()), number) << "line " << l.number << ": " << names[k];
        EXPECT_EQ(str(print((int)k)), names[k]) << "line " << l.number << " choice " << k;
        ++checked;
    }
    EXPECT_EQ(print((int)names.size()), nullptr) << "line " << l.number;
}

TEST(PNamesConformance, EveryPropertyAliasResolvesAndPrintsBack) {
    QEL_REQUIRE_UCD();
    useBuiltPackage();
    int lines = 0, names = 0, skipped = 0;
    std::set<int32_t> seen;
    for (const AliasLine &l : readAliases("PropertyAliases.txt")) {
        ++lines;
        if (unnumbered(l.f[1])) {
            for (const std::string &n : l.f)
                if (n != "n/a") {
                    // The short name and any further aliases must fail as well, not just the long
                    // name; "n/a" is a placeholder and is left out.
                    EXPECT_EQ(u_getPropertyEnum(n.c_str()), UCHAR_INVALID_CODE) << n;
                }
            ++skipped;
            continue;
        }
        UProperty p = u_getPropertyEnum(l.f[1].c_str());
        ASSERT_NE(p, UCHAR_INVALID_CODE) << "line " << l.number << ": " << l.f[1];
        // insert reports false for a number already there, so two lines that resolve to the same
        // property fail here.
        EXPECT_TRUE(seen.insert(p).second) << l.f[1];
        checkNames(l, l.f, p, [](const char *n) { return u_getPropertyEnum(n); },
                   [&](int k) { return u_getPropertyName(p, (UPropertyNameChoice)k); }, names);
        // Loose matching: upper case and spaces for underscores.
        std::string loose = l.f[1];
        // "White_Space" becomes "WHITE SPACE". The cast to unsigned char is needed because toupper
        // is undefined for negative values.
        for (char &c : loose) c = c == '_' ? ' ' : (char)std::toupper((unsigned char)c);
        EXPECT_EQ(u_getPropertyEnum(loose.c_str()), p) << loose;
    }
    // A fixed count, so a wider filter in unnumbered or a different input file cannot quietly
    // reduce what is checked.
    EXPECT_EQ(skipped, 33);
    // Every property number has a long name, also those the files do not name.
    int32_t numbered = 0;
    for (int32_t p = 0; p < UCHAR_STRING_LIMIT; ++p) {
        // The loop also crosses the gaps between the ranges of property numbers, where a name must
        // be absent; the last condition is bounded by the loop's limit.
        bool known = p < UCHAR_BINARY_LIMIT || (p >= UCHAR_INT_START && p < UCHAR_INT_LIMIT) ||
                     p == UCHAR_GENERAL_CATEGORY_MASK || p == UCHAR_NUMERIC_VALUE || p >= UCHAR_STRING_START;
        const char *n = u_getPropertyName((UProperty)p, U_LONG_PROPERTY_NAME);
        EXPECT_EQ(n != nullptr, known) << p;
        if (n == nullptr) continue;
        ++numbered;
        EXPECT_EQ(u_getPropertyEnum(n), p) << n;
    }
    EXPECT_EQ(numbered, 93);
    std::printf("PropertyAliases.txt: %d lines, %d names resolved and printed back, %d unnumbered\n", lines, names,
                skipped);
}

TEST(PNamesConformance, EveryValueAliasResolvesAndPrintsBack) {
    QEL_REQUIRE_UCD();
    useBuiltPackage();
    int lines = 0, names = 0, skipped = 0;
    for (const AliasLine &l : readAliases("PropertyValueAliases.txt")) {
        ++lines;
        UProperty p = u_getPropertyEnum(l.f[0].c_str());
        if (p == UCHAR_INVALID_CODE || p == UCHAR_AGE) {
            // Values of unnumbered properties; Age values are versions.
            for (size_t k = 1; k < l.f.size(); ++k) {
                if (p == UCHAR_AGE) {
                    // The version strings must not resolve, because Age has no named values.
                    EXPECT_EQ(u_getPropertyValueEnum(p, l.f[k].c_str()), -1) << l.f[k];
                }
            }
            ++skipped;
            continue;
        }
        std::vector<std::string> valueNames(l.f.begin() + 1, l.f.end());
        int32_t v;
        if (p == UCHAR_CANONICAL_COMBINING_CLASS) {
            // These lines carry the number itself in the second field, ahead of the names: for
            // "ccc; 230; A; Above", v is 230 and the names left are A and Above. The number has to
            // go, or every name would be one choice off.
            v = std::atoi(l.f[1].c_str());
            valueNames.erase(valueNames.begin());
        } else {
            // Looks up the long name because the short one may be "n/a".
            v = u_getPropertyValueEnum(p, valueNames[1].c_str());
        }
        // The line of a group lists its members in the comment, as in "Ll | Lt | Lu"; a single
        // category has no '|' there.
        bool group = p == UCHAR_GENERAL_CATEGORY && l.comment.find('|') != std::string::npos;
        if (group) {
            // A grouping of categories: a value of the mask property only.
            uint32_t mask = 0;
            // Each member sets the bit of its category, so Cased_Letter gets the three bits of Ll,
            // Lt and Lu. The expected mask thus comes from the file and not from the library's own
            // constant.
            std::stringstream ss(l.comment);
            std::string m;
            while (std::getline(ss, m, '|'))
                mask |= U_MASK(u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY, trim(m).c_str()));
            EXPECT_EQ(v, -1) << valueNames[1];
            // From here on the line is checked against the mask property; the change also keeps it
            // out of the branch for single categories below, where v would be taken as a category
            // number.
            p = UCHAR_GENERAL_CATEGORY_MASK;
            v = (int32_t)mask;
        }
        ASSERT_NE(v, -1) << "line " << l.number << ": " << valueNames[1];
        checkNames(l, valueNames, v, [&](const char *n) { return u_getPropertyValueEnum(p, n); },
                   [&](int k) { return u_getPropertyValueName(p, v, (UPropertyNameChoice)k); }, names);
        if (p == UCHAR_GENERAL_CATEGORY)  // and each category as its mask
            checkNames(l, valueNames, (int32_t)U_MASK(v),
                       [&](const char *n) { return u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY_MASK, n); },
                       [&](int k) {
                           return u_getPropertyValueName(UCHAR_GENERAL_CATEGORY_MASK, (int32_t)U_MASK(v),
                                                         (UPropertyNameChoice)k);
                       },
                       names);
        if (p == UCHAR_CANONICAL_COMBINING_CLASS)  // lccc and tccc share the values
            for (UProperty q : {UCHAR_LEAD_CANONICAL_COMBINING_CLASS, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS})
                checkNames(l, valueNames, v, [&](const char *n) { return u_getPropertyValueEnum(q, n); },
                           [&](int k) { return u_getPropertyValueName(q, v, (UPropertyNameChoice)k); }, names);
        if (p < UCHAR_BINARY_LIMIT) {
            // Binary values are fixed by meaning: the line with the short name Y must give 1 and
            // the other one 0.
            EXPECT_EQ(v, valueNames[0] == "Y" ? 1 : 0) << l.f[0];
        }
        if (p == UCHAR_ALPHABETIC)  // every binary property, the library's own too, has these values
            for (int32_t q = 0; q < UCHAR_BINARY_LIMIT; ++q)
                checkNames(l, valueNames, v, [&](const char *n) { return u_getPropertyValueEnum((UProperty)q, n); },
                           [&](int k) { return u_getPropertyValueName((UProperty)q, v, (UPropertyNameChoice)k); },
                           names);
    }
    // Fixed for the same reason as in the property test: a property that stops resolving would
    // otherwise only be skipped.
    EXPECT_EQ(skipped, 90);
    std::printf("PropertyValueAliases.txt: %d lines, %d names resolved and printed back, %d of unnumbered "
                "properties and of Age\n",
                lines, names, skipped);
}

// The names give the numbers that the property functions return: for every
// code point the data files list, the value named there is the value.
TEST(PNamesConformance, ValueNamesGiveThePropertyFunctionsNumbers) {
    QEL_REQUIRE_UCD();
    useBuiltPackage();
    struct File {
        const char *name;
        UProperty property;
        // Counted from 0 after the code points, so UnicodeData.txt "0041;LATIN CAPITAL LETTER
        // A;Lu;0;L" has Lu at 1 and L at 3.
        int field;  // of the data line after the code points
    } files[] = {
        {"Scripts.txt", UCHAR_SCRIPT, 0},
        {"Blocks.txt", UCHAR_BLOCK, 0},
        {"EastAsianWidth.txt", UCHAR_EAST_ASIAN_WIDTH, 0},
        {"UnicodeData.txt", UCHAR_GENERAL_CATEGORY, 1},
        {"UnicodeData.txt", UCHAR_BIDI_CLASS, 3},
    };
    long checked = 0;
    for (const File &f : files) {
        std::ifstream in(qeltest::ucdDir() + "/" + f.name);
        ASSERT_TRUE(in.good()) << f.name;
        std::string text;
        int bad = 0;
        // Each value name is looked up once per file. The map must not outlive the file, since the
        // same name can mean another number under another property.
        std::map<std::string, int32_t> cache;
        while (std::getline(in, text) && bad < 10) {
            std::string body = trim(text.substr(0, text.find('#')));
            if (body.empty()) continue;
            std::vector<std::string> fields;
            std::stringstream ss(body);
            std::string item;
            while (std::getline(ss, item, ';')) fields.push_back(trim(item));
            // strtoul stops at the first character that is no hex digit, so "0041..005A" gives
            // start 0x41; the end is read from behind the two dots. UnicodeData.txt does not use
            // dots, so of its First and Last pairs just the two ends are checked.
            uint32_t start = (uint32_t)std::strtoul(fields[0].c_str(), nullptr, 16), end = start;
            size_t dots = fields[0].find("..");
            if (dots != std::string::npos) end = (uint32_t)std::strtoul(fields[0].c_str() + dots + 2, nullptr, 16);
            const std::string &valueName = fields[1 + f.field];
            if (!cache.count(valueName)) cache[valueName] = u_getPropertyValueEnum(f.property, valueName.c_str());
            int32_t want = cache[valueName];
            ASSERT_NE(want, -1) << f.name << ": " << valueName;
            for (uint32_t c = start; c <= end; ++c) {
                int32_t got = 0;
                UErrorCode ec = U_ZERO_ERROR;
                switch (f.property) {
                case UCHAR_SCRIPT: got = uscript_getScript((UChar32)c, &ec); break;
                case UCHAR_BLOCK: got = ublock_getCode((UChar32)c); break;
                case UCHAR_EAST_ASIAN_WIDTH:
                    // The width is read straight from its bit field in properties word 0: masked,
                    // then shifted down to the plain value.
                    got = (int32_t)((u_getUnicodeProperties((UChar32)c, 0) & UPROPS_EA_MASK) >> UPROPS_EA_SHIFT);
                    break;
                case UCHAR_GENERAL_CATEGORY: got = u_charType((UChar32)c); break;
                // Bidi_Class, the one property of the table without a case of its own.
                default: got = u_charDirection((UChar32)c); break;
                }
                // bad grows only on a mismatch. At most ten are reported for a file, and the loop
                // over lines ends once ten are reached, so one wrong table does not flood the log.
                if (got != want && ++bad <= 10) ADD_FAILURE() << f.name << " U+" << std::hex << c << " " << valueName;
                ++checked;
            }
        }
    }
    std::printf("%ld code points checked through their value names\n", checked);
}

}  // namespace
