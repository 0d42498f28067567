// The converter alias table: the loose name comparison, every alias of the
// alias source through every lookup, the standards' lists, ambiguous
// aliases, glibc's code set names, damaged items and swapping.

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "conversion/ucnv_io.h"
#include "data/udataswp.h"
#include "qel/uclean.h"
#include "qel/ucnv.h"
#include "qel/udata.h"
#include "qel/uenum.h"
#include "support/failing_allocator.h"
#include "support/testdata.h"

namespace {

// Tests that go on to look names up call this first, so that the alias table is loaded from the
// package in the build tree. It only sets the path. A test that needs a fresh load also calls
// u_cleanup, because a table that is already loaded may still be in use.
void useBuiltPackage() { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }

// Reads the alias item from the source tree and gives each caller its own byte vector, which the
// damage and swap tests can alter without affecting one another.
std::vector<uint8_t> committedItem() {
    std::string s;
    EXPECT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/generated/cnvalias.qel", s));
    return std::vector<uint8_t>(s.begin(), s.end());
}

// ---- The alias source, read independently of the builder.
struct SourceAlias {
    // The spelling exactly as the source has it. Tests apply looseForm themselves when they need
    // the comparison form.
    std::string name;
    std::map<std::string, bool> tags;  // standard -> preferred
    // Set by the word "ambiguous" on the alias line. The alias test checks it against the number
    // of converters that share the comparison form.
    bool ambiguous = false;
};
struct SourceConverter {
    std::string name;
    // Kept in file order, because the order that ucnv_getAliases returns is compared with it.
    std::vector<SourceAlias> aliases;
};
struct Source {
    // The position in this list is the index that ucnv_getStandard is expected to use, so the
    // order matters.
    std::vector<std::string> tags;
    std::vector<SourceConverter> convs;
};

// Parses the text that the table is checked against. An unindented line starts with "tags" or
// "converter"; a line starting with a space is an alias of the latest converter. A line such as "
// foo IANA* MIME ambiguous" gives the alias foo, preferred under IANA, listed but not preferred
// under MIME, and marked ambiguous.
Source readSource() {
    Source src;
    std::ifstream in(qeltest::sourceDir() + "/tools/cnvalias/generated/aliases.txt");
    EXPECT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        // The first character of the raw line decides the kind of line, because splitting into
        // words has already lost the indentation.
        if (line[0] != ' ') {
            if (w[0] == "tags") src.tags.assign(w.begin() + 1, w.end());
            if (w[0] == "converter") src.convs.push_back({w[1], {}});
            continue;
        }
        SourceAlias a;
        a.name = w[0];
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i] == "ambiguous") {
                a.ambiguous = true;
            } else if (w[i].back() == '*') {
                // The star marks the preferred name and is not part of the standard's name, so it
                // is cut off before the name becomes a map key.
                a.tags[w[i].substr(0, w[i].size() - 1)] = true;
            } else {
                a.tags[w[i]] = false;
            }
        }
        // An alias line has no converter name of its own, so the source must have a "converter"
        // line before the first alias line.
        src.convs.back().aliases.push_back(a);
    }
    return src;
}

// The comparison form by the rules, written for the test (letters lower
// case, a leading zero of a number dropped, anything else dropped).
std::string looseForm(const std::string &s) {
    std::string out;
    // True once a digit other than zero has been seen in the current run of digits. From then on
    // zeros are significant and are kept.
    bool afterDigit = false;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = (unsigned char)s[i];
        if (c < 0x80 && isalpha(c)) {
            out += (char)tolower(c);
            afterDigit = false;
        } else if (c >= '0' && c <= '9') {
            // A zero goes only if no nonzero digit came before it in the run and another digit
            // follows. So "000" loses two zeros and keeps the last, giving "0", while "a100" keeps
            // both zeros because the 1 came first.
            if (c == '0' && !afterDigit && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') continue;
            afterDigit = afterDigit || c != '0';
            out += (char)c;
        } else {
            // A separator ends the number even though it leaves nothing in the output. In "a10-01"
            // the zero after the hyphen therefore counts as leading, and the result is "a101".
            afterDigit = false;
        }
    }
    return out;
}

// Collects the remaining names of an enumeration as copies, so they stay valid after the caller
// closes it. The enumeration is not closed here. Reaching the end must leave the status at
// U_ZERO_ERROR.
std::vector<std::string> drain(UEnumeration *en) {
    std::vector<std::string> names;
    UErrorCode ec = U_ZERO_ERROR;
    int32_t len = 0;
    for (const char *s; (s = uenum_next(en, &len, &ec)) != nullptr;) {
        // The reported length must leave out the terminating NUL and match the string itself.
        EXPECT_EQ((size_t)len, strlen(s));
        names.push_back(s);
    }
    EXPECT_EQ(ec, U_ZERO_ERROR);
    return names;
}

TEST(UcnvCompareNames, LooseComparison) {
    struct Case {
        const char *a, *b;
        bool equal;
    } cases[] = {
        {"UTF-8", "utf8", true},
        {"UTF-8", "Utf_8", true},
        {"UTF-8", "UTF 8", true},
        {"ISO-8859-01", "iso88591", true},
        {"cp1252", "CP-01252", true},
        {"cp1252", "cp12520", false},
        {"ibm-1020", "ibm-1002", false},
        {"ibm-1020", "ibm1020", true},
        {"000", "0", true},
        {"x000", "x0", true},
        {"a-0-1", "a0-1", true},    // a 0 before a non-digit stays
        {"a-0-1", "a1", false},
        {"a10-01", "a101", true},   // the second 0 leads a new number after '-'
        {"a100", "a10", false},     // zeros inside a number stay
        {"x0-0", "x00", false},     // "x0-0" strips to "x00", "x00" to "x0"
        {"windows-1252", "WINDOWS1252", true},
        {"\xC3\xA9utf8", "utf8", true},  // bytes 80..FF are dropped
        {"", "-_ .", true},
        {"shift_jis", "Shift-JIS", true},
        {"UTF-16", "UTF-16BE", false},
    };
    // Each pair is compared in both orders, since equality must not depend on which name comes
    // first. The pair also goes through looseForm, because the alias test uses that function to
    // predict which aliases collide.
    for (const Case &c : cases) {
        int r = ucnv_compareNames(c.a, c.b);
        EXPECT_EQ(r == 0, c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(r == 0, ucnv_compareNames(c.b, c.a) == 0) << c.a << " / " << c.b;
        EXPECT_EQ(c.equal, looseForm(c.a) == looseForm(c.b)) << c.a << " (test's own form)";
    }
    // The sign is that of the first differing characters, as unsigned bytes.
    EXPECT_LT(ucnv_compareNames("abc", "abd"), 0);
    EXPECT_GT(ucnv_compareNames("ab1", "ab"), 0);
    // The shorter name ends in a NUL, so the result is the difference '1' - 0, which is the
    // character code itself.
    EXPECT_EQ(ucnv_compareNames("ab1", "ab"), '1');
}

// Checks the strippers on their own, for ASCII and for EBCDIC input. The EBCDIC input and
// expectation are both derived from the ASCII case, so the two families must follow the same
// rules.
TEST(UcnvCompareNames, StrippedFormsInBothFamilies) {
    struct Case {
        const char *name, *form;
    } cases[] = {
        {"ISO-8859-01", "iso88591"}, {"CP-01252", "cp1252"}, {"ibm-1020", "ibm1020"}, {"000", "0"},
        {"Utf_8", "utf8"},           {"a-0-1", "a01"},        {"X0Y00Z", "x0y0z"},     {"", ""},
    };
    // EBCDIC: letters C1..C9 D1..D9 E2..E9 (capitals) and 81.. (small), digits F0..F9.
    auto toEbcdic = [](const std::string &s) {
        std::string e;
        for (char ch : s) {
            unsigned char c = (unsigned char)ch;
            static const char *lower = "abcdefghijklmnopqrstuvwxyz";
            // The small letters lie in three separate runs, so they need a table; adding an offset
            // to 'a' would give wrong codes after i and after r.
            static const unsigned char lowerE[26] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
                                                     0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
                                                     0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9};
            if (c >= '0' && c <= '9') {
                e += (char)(0xF0 + c - '0');
            } else if (isalpha(c)) {
                unsigned char l = lowerE[strchr(lower, tolower(c)) - lower];
                // A capital is its small letter plus 0x40: a is 0x81 and A is 0xC1, s is 0xA2 and
                // S is 0xE2.
                e += (char)(isupper(c) ? l + 0x40 : l);
            } else {
                // Hyphen, underscore and space have codes that are neither letters nor digits in
                // EBCDIC, so the stripper has to drop them as it does in ASCII.
                e += c == '-' ? '\x60' : c == '_' ? '\x6D' : '\x40';
            }
        }
        return e;
    };
    for (const Case &c : cases) {
        char buf[64];
        EXPECT_STREQ(ucnv_io_stripASCIIForCompare(buf, c.name), c.form) << c.name;
        std::string e = toEbcdic(c.name), expected = toEbcdic(c.form);
        // The upper bound 0xE9 keeps the digits F0..F9 out of this mapping, which is meant for
        // letters only.
        for (char &ch : expected) ch = (char)((unsigned char)ch >= 0xC1 && (unsigned char)ch <= 0xE9 ? ch - 0x40 : ch);
        EXPECT_STREQ(ucnv_io_stripEBCDICForCompare(buf, e.c_str()), expected.c_str()) << c.name;
    }
}

// Every alias of the alias source reaches its converter through every
// lookup; every list of every standard is the source's.
TEST(UcnvAliases, EveryAliasOfTheSourceResolves) {
    useBuiltPackage();
    Source src = readSource();
    // A lower bound on the parsed source, so that a file that parses to almost nothing cannot let
    // the loops below pass without checking anything.
    ASSERT_GT(src.convs.size(), 150u);
    UErrorCode ec = U_ZERO_ERROR;
    ASSERT_EQ(ucnv_io_countKnownConverters(&ec), src.convs.size());
    ASSERT_EQ(ucnv_countStandards(), src.tags.size());
    for (size_t t = 0; t < src.tags.size(); ++t) {
        // The status is reset before each call, because a failure left in it would make the
        // following calls return null and hide the real cause.
        ec = U_ZERO_ERROR;
        EXPECT_STREQ(ucnv_getStandard((uint16_t)t, &ec), src.tags[t].c_str());
    }
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_getStandard((uint16_t)src.tags.size(), &ec), nullptr);  // the hidden tag is not a standard
    EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);

    // Which converters each comparison form names, and under which standard.
    std::map<std::string, std::set<std::string>> owners;
    std::map<std::pair<std::string, std::string>, std::string> byStandard;  // (form, tag) -> converter
    for (const SourceConverter &c : src.convs) {
        for (const SourceAlias &a : c.aliases) {
            // A set counts a converter once however many of its aliases share a form. "UTF-8" and
            // "utf8" on one converter still give one owner, so only forms shared between different
            // converters count as ambiguous.
            owners[looseForm(a.name)].insert(c.name);
            for (auto &[tag, preferred] : a.tags) byStandard[{looseForm(a.name), tag}] = c.name;
        }
    }
    ec = U_ZERO_ERROR;
    UEnumeration *all = ucnv_openAllNames(&ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(uenum_count(all, &ec), (int32_t)src.convs.size());
    // drain copies the names, so the enumeration can be closed before they are compared.
    std::vector<std::string> allNames = drain(all);
    uenum_close(all);
    // This has to be fatal, because the loop below indexes allNames by the converter's position in
    // the source.
    ASSERT_EQ(allNames.size(), src.convs.size());

    size_t checked = 0, ambiguousChecked = 0;
    for (size_t ci = 0; ci < src.convs.size(); ++ci) {
        const SourceConverter &c = src.convs[ci];
        EXPECT_EQ(allNames[ci], c.name);
        // Options are part of the canonical name after a comma, as in
        // "ISO_2022,locale=ja,version=0". The lookup must report this through containsOption.
        bool hasOptions = c.name.find(',') != std::string::npos;
        // All aliases of the converter, in the source's order, the canonical name first.
        std::vector<std::string> expectedAll{c.name};
        // The canonical name already stands first, so it is skipped when it turns up again among
        // the aliases; otherwise the expected count would be one too high.
        for (const SourceAlias &a : c.aliases)
            if (a.name != c.name) expectedAll.push_back(a.name);
        ec = U_ZERO_ERROR;
        uint16_t count = ucnv_countAliases(c.name.c_str(), &ec);
        // Fatal on a mismatch, because the loop below uses count as an index into expectedAll.
        ASSERT_EQ(count, expectedAll.size()) << c.name;
        std::vector<const char *> got(count);
        ucnv_getAliases(c.name.c_str(), got.data(), &ec);
        for (uint16_t i = 0; i < count; ++i) {
            EXPECT_EQ(got[i], expectedAll[i]) << c.name;
            UErrorCode e2 = U_ZERO_ERROR;
            EXPECT_STREQ(ucnv_getAlias(c.name.c_str(), i, &e2), expectedAll[i].c_str());
        }
        ec = U_ZERO_ERROR;
        // The index equal to the count is the first one past the end. It must give null and an
        // error.
        EXPECT_EQ(ucnv_getAlias(c.name.c_str(), count, &ec), nullptr);
        EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);

        for (const SourceAlias &a : c.aliases) {
            std::string k = looseForm(a.name);
            // Worked out from all converters of the source, then compared with the mark on the
            // alias line, so that a missing or a surplus mark is noticed.
            bool ambiguous = owners[k].size() > 1;
            EXPECT_EQ(ambiguous, a.ambiguous) << a.name;
            ec = U_ZERO_ERROR;
            UBool containsOption = 2;
            const char *canonical = ucnv_io_getConverterName(a.name.c_str(), &containsOption, &ec);
            ASSERT_NE(canonical, nullptr) << a.name;
            // Without a standard, the lookup of an ambiguous alias may settle on any one of its
            // owners but must warn. Only an unambiguous alias has to give exactly this converter
            // and U_ZERO_ERROR.
            if (ambiguous) {
                EXPECT_EQ(ec, U_AMBIGUOUS_ALIAS_WARNING) << a.name;
                EXPECT_TRUE(owners[k].count(canonical)) << a.name;
                ++ambiguousChecked;
            } else {
                EXPECT_EQ(ec, U_ZERO_ERROR) << a.name;
                EXPECT_EQ(canonical, c.name) << a.name;
                EXPECT_EQ(containsOption, hasOptions) << a.name;
            }
            // Each standard that lists the alias gives its own converter.
            for (auto &[tag, preferred] : a.tags) {
                ec = U_ZERO_ERROR;
                const char *s = ucnv_getCanonicalName(a.name.c_str(), tag.c_str(), &ec);
                // Success and not U_ZERO_ERROR, since an ambiguous alias gives
                // U_AMBIGUOUS_ALIAS_WARNING even when the standard settles which converter is
                // meant.
                EXPECT_TRUE(U_SUCCESS(ec));
                EXPECT_STREQ(s, c.name.c_str()) << a.name << " under " << tag;
            }
            // The same name in another spelling: upper case, separators.
            std::string other = a.name;
            for (char &ch : other) ch = (char)toupper((unsigned char)ch);
            // Separators at both ends check that they are dropped there too. "utf8" becomes
            // "_UTF8-" and must still give the same canonical name.
            other = "_" + other + "-";
            ec = U_ZERO_ERROR;
            EXPECT_STREQ(ucnv_io_getConverterName(other.c_str(), nullptr, &ec), canonical) << other;
            ++checked;
        }
        // Under each standard: the preferred name and the whole list.
        for (const std::string &tag : src.tags) {
            // The expected list for one converter under one standard, taken from the aliases that
            // carry the tag. The starred alias among them is the preferred name.
            std::vector<std::string> list;
            std::string preferred;
            std::set<std::string> forms;
            for (const SourceAlias &a : c.aliases) {
                auto it = a.tags.find(tag);
                if (it == a.tags.end()) continue;
                if (it->second) preferred = a.name;
                list.push_back(a.name);
            }
            ec = U_ZERO_ERROR;
            const char *s = ucnv_getStandardName(c.name.c_str(), tag.c_str(), &ec);
            // Reset because the preceding lookup may have left an ambiguity warning in the status.
            ec = U_ZERO_ERROR;
            UEnumeration *en = ucnv_openStandardNames(c.name.c_str(), tag.c_str(), &ec);
            // A known standard gives an enumeration even when it lists nothing for this converter,
            // so null is a failure here and an empty list is not.
            ASSERT_NE(en, nullptr) << c.name << " " << tag;
            std::vector<std::string> names = drain(en);
            uenum_close(en);
            // With nothing listed, the preferred name must be null and the enumeration empty.
            if (list.empty()) {
                // An ambiguous name may take another converter's list (below).
                if (owners[looseForm(c.name)].size() > 1) continue;
                EXPECT_EQ(s, nullptr) << c.name << " " << tag;
                EXPECT_TRUE(names.empty());
                continue;
            }
            EXPECT_STREQ(s, preferred.c_str()) << c.name << " " << tag;
            ASSERT_FALSE(names.empty());
            // The preferred name comes first in the enumeration, wherever it stands in the source.
            EXPECT_EQ(names[0], preferred);
            // Multisets leave the order of the other names open but still notice a missing, an
            // added or a repeated name.
            EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()),
                      std::multiset<std::string>(list.begin(), list.end()))
                << c.name << " " << tag;
        }
    }
    // Guards against loops that ran too few times to prove anything, and makes sure the ambiguous
    // branch was reached at least once.
    EXPECT_GT(checked, 1000u);
    EXPECT_GT(ambiguousChecked, 0u);
}

// The names of other converters that the ISO-2022, HZ and LMBCS converters
// and ucnv_openCCSID open by name.
TEST(UcnvAliases, NamesOpenedByOtherConverters) {
    useBuiltPackage();
    struct Case {
        const char *alias, *canonical;
    } cases[] = {
        {"Shift-JIS", "shift_jis"},      {"ISO8859_7", "iso-8859-7"},  {"jisx-212", "jisx-212"},
        {"wob-5478", "ibm-5478"},        {"ksc_5601", "euc-kr"},       {"qel-internal-25546", "qel-internal-25546"},
        {"wob-949", "euc-kr"},           {"iso-ir-165", "iso-ir-165"}, {"cns-11643-1992", "cns-11643-1992"},
        {"lmb-excp", "lmb-excp"},        {"wob-850", "ibm-850"},       {"wob-851", "ibm-851"},
        {"wob-852", "ibm-852"},          {"windows-1251", "windows-1251"}, {"windows-874", "windows-874"},
        {"windows-932", "windows-932"},  {"windows-949", "windows-949"}, {"windows-950", "big5"},
        {"windows-936", "gbk"},          {"GBK", "gbk"},               {"wob-37", "ibm-37"},
        {"wob-1208", "UTF-8"},           {"ISO-2022-JP", "ISO_2022,locale=ja,version=0"},
        {"ISO-2022-KR", "ISO_2022,locale=ko,version=0"}, {"ISO-2022-CN-EXT", "ISO_2022,locale=zh,version=1"},
        {"csISOLatin1", "ISO-8859-1"},   {"ANSI_X3.4-1968", "US-ASCII"}, {"latin2", "iso-8859-2"},
        {"cp936", "gbk"},                {"MS_Kanji", "shift_jis"},     {"sjis", "shift_jis"},
        {"x-iscii-ta", "ISCII,version=5"}, {"IMAP-mailbox-name", "IMAP-mailbox-name"},
    };
    for (const Case &c : cases) {
        UErrorCode ec = U_ZERO_ERROR;
        EXPECT_STREQ(ucnv_io_getConverterName(c.alias, nullptr, &ec), c.canonical) << c.alias;
        // U_ZERO_ERROR rules out the ambiguity warning as well, so none of these names may become
        // an alias of a second converter.
        EXPECT_EQ(ec, U_ZERO_ERROR) << c.alias;
    }
    // The CCSID of a converter is the number of its preferred WOB name.
    UErrorCode ec = U_ZERO_ERROR;
    // The four lookups share one status, which is checked after the last. A failure or warning in
    // an earlier one would still be there to see.
    EXPECT_STREQ(ucnv_getStandardName("windows-1252", "WOB", &ec), "wob-5348");
    EXPECT_STREQ(ucnv_getStandardName("cp037", "wob", &ec), "wob-37");  // standards without case
    EXPECT_STREQ(ucnv_getStandardName("latin1", "MIME", &ec), "ISO-8859-1");
    EXPECT_STREQ(ucnv_getStandardName("ujis", "IANA", &ec), "Extended_UNIX_Code_Packed_Format_for_Japanese");
    EXPECT_EQ(ec, U_ZERO_ERROR);
}

TEST(UcnvAliases, ArgumentsAndAbsentNames) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_io_getConverterName(nullptr, nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_getCanonicalName(nullptr, "IANA", &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_countAliases(nullptr, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // Empty and unknown names find nothing, without an error.
    for (const char *name : {"", "no-such-charset", "-_"}) {
        // One status serves all six calls. Each of them must return null or 0 and leave the status
        // at U_ZERO_ERROR, so a single check at the end covers them all.
        ec = U_ZERO_ERROR;
        EXPECT_EQ(ucnv_io_getConverterName(name, nullptr, &ec), nullptr) << name;
        EXPECT_EQ(ucnv_countAliases(name, &ec), 0);
        EXPECT_EQ(ucnv_getAlias(name, 0, &ec), nullptr);
        EXPECT_EQ(ucnv_getStandardName(name, "IANA", &ec), nullptr);
        EXPECT_EQ(ucnv_getCanonicalName(name, "IANA", &ec), nullptr);
        EXPECT_EQ(ucnv_openStandardNames(name, "IANA", &ec), nullptr);
        EXPECT_EQ(ec, U_ZERO_ERROR) << name;
    }
    // Names of 59 characters are looked up; 60 cannot be names.
    std::string n59(59, 'x'), n60(60, 'x');
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_io_getConverterName(n59.c_str(), nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(ucnv_io_getConverterName(n60.c_str(), nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    // A failing status is left alone.
    ec = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(ucnv_io_getConverterName("utf8", nullptr, &ec), nullptr);
    EXPECT_EQ(ucnv_getStandard(0, &ec), nullptr);
    EXPECT_EQ(ucnv_openAllNames(&ec), nullptr);
    EXPECT_EQ(ec, U_INVALID_FORMAT_ERROR);

    // A standard that does not list the converter: null, no error; an unknown
    // standard: no enumeration; a known one without a list: an empty one.
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_getStandardName("UTF16_PlatformEndian", "IANA", &ec), nullptr);
    EXPECT_EQ(ucnv_getStandardName("UTF-8", "NO-SUCH-STANDARD", &ec), nullptr);
    EXPECT_EQ(ucnv_getStandardName("UTF-8", "ALL", &ec), nullptr);  // the hidden tag
    EXPECT_EQ(ucnv_getStandardName("UTF-8", nullptr, &ec), nullptr);
    EXPECT_EQ(ucnv_openStandardNames("UTF-8", "NO-SUCH-STANDARD", &ec), nullptr);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    // MIME is a known standard that lists nothing for this converter, so the result is an
    // enumeration with a count of 0 and not null.
    UEnumeration *en = ucnv_openStandardNames("UTF16_PlatformEndian", "MIME", &ec);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(uenum_count(en, &ec), 0);
    EXPECT_EQ(uenum_next(en, nullptr, &ec), nullptr);
    uenum_close(en);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    // The enumerations reset, and give UTF-16 too.
    en = ucnv_openStandardNames("utf8", "IANA", &ec);
    ASSERT_NE(en, nullptr);
    std::vector<std::string> first = drain(en);
    // drain has read to the end, so the next call can only give the first name again if the reset
    // works.
    uenum_reset(en, &ec);
    int32_t len = 0;
    const UChar *u = uenum_unext(en, &len, &ec);
    ASSERT_NE(u, nullptr);
    // Builds a byte string from the UTF-16 units one by one, which works because these names are
    // plain ASCII.
    EXPECT_EQ(std::string(u, u + len), first[0]);
    uenum_close(en);
    en = ucnv_openAllNames(&ec);
    uenum_next(en, nullptr, &ec);
    uenum_reset(en, &ec);
    // The converters are enumerated in the source's order, and UTF-8 is the first. If that order
    // changes, this expectation changes with it.
    EXPECT_STREQ(uenum_next(en, nullptr, &ec), "UTF-8");
    uenum_close(en);
    EXPECT_EQ(ec, U_ZERO_ERROR);
}

// Pins down how a lookup chooses when two converters share an alias: with no standard given, with
// a standard that lists the alias, and with one that does not.
TEST(UcnvAliases, AmbiguousAliases) {
    useBuiltPackage();
    // ISO-8859-11 is its own converter in glibc, TIS-620 in the IANA registry.
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_STREQ(ucnv_io_getConverterName("ISO-8859-11", nullptr, &ec), "iso-8859-11");
    EXPECT_EQ(ec, U_AMBIGUOUS_ALIAS_WARNING);
    ec = U_ZERO_ERROR;
    // The different spelling does not matter: "iso_8859-11" and "ISO-8859-11" have the same
    // comparison form. The IANA argument is what moves the result to tis-620.
    EXPECT_STREQ(ucnv_getCanonicalName("iso_8859-11", "IANA", &ec), "tis-620");
    EXPECT_EQ(ec, U_AMBIGUOUS_ALIAS_WARNING);
    ec = U_ZERO_ERROR;
    EXPECT_STREQ(ucnv_getCanonicalName("ISO-8859-11", "GLIBC", &ec), "iso-8859-11");
    EXPECT_STREQ(ucnv_getCanonicalName("ISO-8859-11", "MIME", &ec), nullptr);  // MIME lists no such name
    // IBM874: windows-874 to glibc, TIS-620 to the vendor's code pages.
    ec = U_ZERO_ERROR;
    // "IBM874" here and "ibm-874" in the next call both strip to "ibm874", so only the standard
    // makes the two answers differ.
    EXPECT_STREQ(ucnv_getCanonicalName("IBM874", "GLIBC", &ec), "windows-874");
    EXPECT_STREQ(ucnv_getCanonicalName("ibm-874", "WOB", &ec), "tis-620");
    EXPECT_EQ(ec, U_AMBIGUOUS_ALIAS_WARNING);
    // The preferred name under a standard that lists the alias's own
    // converter, else the one of the converter another standard gives it.
    ec = U_ZERO_ERROR;
    EXPECT_STREQ(ucnv_getStandardName("ISO-8859-11", "GLIBC", &ec), "ISO-8859-11");
    // WOB has no name for the converter iso-8859-11, so the answer comes from tis-620, the other
    // owner of the alias, whose preferred WOB name is wob-874. MIME works the same way below,
    // although ucnv_getCanonicalName gives null for this alias under MIME.
    EXPECT_STREQ(ucnv_getStandardName("ISO-8859-11", "WOB", &ec), "wob-874");
    EXPECT_STREQ(ucnv_getStandardName("ISO-8859-11", "MIME", &ec), "TIS-620");
    EXPECT_EQ(ec, U_AMBIGUOUS_ALIAS_WARNING);
    // A status that already holds a warning keeps the lookup going.
    ec = U_USING_DEFAULT_WARNING;
    EXPECT_STREQ(ucnv_io_getConverterName("latin1", nullptr, &ec), "ISO-8859-1");
}

// The code set names glibc gives its locales (nl_langinfo(CODESET)) name
// converters: every locale of the machine, and every charset that Debian's
// locales package lists for its locales, by the charmap's own code set name.
TEST(UcnvAliases, GlibcCodesetNamesResolve) {
    useBuiltPackage();
    std::set<std::string> names;
    FILE *p = popen("locale -a 2>/dev/null", "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    std::vector<std::string> locales;
    while (fgets(buf, sizeof(buf), p) != nullptr) {
        // Cuts the line at its newline. If there is none, strcspn gives the string's length and
        // the write only replaces the NUL with itself.
        buf[strcspn(buf, "\n")] = 0;
        locales.push_back(buf);
    }
    pclose(p);
    ASSERT_FALSE(locales.empty());
    // Copied into a string, because a later setlocale call may overwrite the buffer that holds the
    // returned name.
    std::string saved = setlocale(LC_CTYPE, nullptr);
    for (const std::string &l : locales) {
        // A locale that cannot be set is passed over. The code set name is copied into the set at
        // once, since the next locale change may overwrite it.
        if (setlocale(LC_CTYPE, l.c_str()) != nullptr) names.insert(nl_langinfo(CODESET));
    }
    // The locale belongs to the whole process, so it is put back before anything else runs.
    setlocale(LC_CTYPE, saved.c_str());
    size_t fromLocales = names.size();
    EXPECT_GT(fromLocales, 0u);

    std::ifstream supported("/usr/share/i18n/SUPPORTED");
    if (supported) {
        std::set<std::string> charsets;
        // Each entry is a pair of locale and charset. Only the charset is kept, and the set merges
        // the many locales that share one.
        for (std::string locale, charset; supported >> locale >> charset;) charsets.insert(charset);
        EXPECT_GT(charsets.size(), 20u);
        for (const std::string &cs : charsets) {
            names.insert(cs);
            std::string cmd = "gzip -dc /usr/share/i18n/charmaps/" + cs + ".gz 2>/dev/null";
            FILE *z = popen(cmd.c_str(), "r");
            ASSERT_NE(z, nullptr);
            std::string codeSet;
            // Reads only the header of the charmap, where code_set_name stands, and stops at the
            // CHARMAP line before the long list of characters. The width 255 leaves room for the
            // NUL in value.
            while (fgets(buf, sizeof(buf), z) != nullptr) {
                char value[256];
                if (sscanf(buf, "<code_set_name> %255s", value) == 1) codeSet = value;
                if (strncmp(buf, "CHARMAP", 7) == 0) break;
            }
            pclose(z);
            EXPECT_FALSE(codeSet.empty()) << cs;
            if (!codeSet.empty()) names.insert(codeSet);
        }
    } else {
        // A failure and not a skip, so a machine without the package cannot pass with the locale
        // half of the check alone.
        ADD_FAILURE() << "/usr/share/i18n/SUPPORTED is missing (Debian's locales package, scripts/install-deps)";
    }
    for (const std::string &n : names) {
        UErrorCode ec = U_ZERO_ERROR;
        EXPECT_NE(ucnv_io_getConverterName(n.c_str(), nullptr, &ec), nullptr) << n;
        EXPECT_EQ(ec, U_ZERO_ERROR) << n;
        // Finding a converter is not enough: the GLIBC standard must also have a preferred name
        // for it.
        EXPECT_NE(ucnv_getStandardName(n.c_str(), "GLIBC", &ec), nullptr) << n;
    }
}

// ---- Damaged items.

// Every cut of the item is refused by the load check, at every length;
// exact-size copies let ASan catch any read past the end.
TEST(UcnvAliasData, EveryTruncationIsRefused) {
    std::vector<uint8_t> item = committedItem();
    // The item starts with its header's length as a 16-bit little-endian number. The check
    // function takes only the payload after the header.
    size_t header = item[0] | item[1] << 8;
    // The whole payload must be accepted first; otherwise a check that refuses everything would
    // pass the loop below.
    ASSERT_EQ(ucnv_io_checkAliasData(item.data() + header, (int32_t)(item.size() - header)), U_ZERO_ERROR);
    for (size_t len = 0; len < item.size() - header; ++len) {
        std::unique_ptr<uint8_t[]> cut(new uint8_t[len + 1]);  // +1: new[0] is no buffer ASan can bound
        memcpy(cut.get(), item.data() + header, len);
        ASSERT_EQ(ucnv_io_checkAliasData(cut.get(), (int32_t)len), U_INVALID_FORMAT_ERROR) << len;
    }
}

// Files on the data path, damaged: cut or with bytes changed. Each is
// loaded afresh; every lookup either fails with the load error or stays
// inside the item.
class DamagedItem {
  public:
    // Creates a private data directory with the package subdirectory in it. mkdtemp writes the
    // final name into its argument, so the template must be a writable array and not a literal.
    DamagedItem() {
        char tmpl[] = "/tmp/qel-cnvalias-XXXXXX";
        dir_ = mkdtemp(tmpl);
        mkdir((dir_ + "/" U_QEL_DATA_NAME).c_str(), 0700);
    }
    // The file goes first, then the inner directory, then the outer one, since rmdir removes only
    // empty directories. u_cleanup then drops the last damaged table, so that the next test does
    // not go on using it.
    ~DamagedItem() {
        unlink(file().c_str());
        rmdir((dir_ + "/" U_QEL_DATA_NAME).c_str());
        rmdir(dir_.c_str());
        u_cleanup();
    }
    // Returns whether the item was accepted.
    bool exercise(const std::vector<uint8_t> &bytes) {
        {
            // The inner block closes the stream, and so flushes it, before the library opens the
            // file.
            std::ofstream f(file(), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
        }
        // Lookups would otherwise go on with the table loaded before. After the cleanup, the next
        // call has to load the new file.
        u_cleanup();
        u_setDataDirectory(dir_.c_str());
        UErrorCode load = U_ZERO_ERROR;
        // The first call that needs the table, so it does the loading. Its status is kept apart
        // from the others and decides the return value.
        ucnv_io_countKnownConverters(&load);
        for (const char *name : {"utf8", "ISO-8859-11", "latin1", "shift_jis", "wob-850", "zzz", "a", "UTF-16,version=1"}) {
            UErrorCode ec = U_ZERO_ERROR;
            UBool opt;
            ucnv_io_getConverterName(name, &opt, &ec);
            const char *s;
            // The loop ends when ucnv_getStandard returns null, either because the index is past
            // the last standard or because a lookup in the body left a failure in ec.
            for (uint16_t t = 0; (s = ucnv_getStandard(t, &ec)) != nullptr; ++t) {
                ucnv_getStandardName(name, s, &ec);
                ucnv_getCanonicalName(name, s, &ec);
                UEnumeration *en = ucnv_openStandardNames(name, s, &ec);
                while (uenum_next(en, nullptr, &ec) != nullptr) {
                }
                uenum_close(en);
            }
            // The loop above usually ends with a failure in ec, so without a reset the alias calls
            // would return at once and test nothing.
            ec = U_ZERO_ERROR;
            uint16_t n = ucnv_countAliases(name, &ec);
            std::vector<const char *> all(n);
            ucnv_getAliases(name, all.data(), &ec);
            // Goes up to and including n, so that the first index past the list is tried on a
            // damaged table too.
            for (uint16_t i = 0; i <= n; ++i) ucnv_getAlias(name, i, &ec);
        }
        UErrorCode ec = U_ZERO_ERROR;
        UEnumeration *en = ucnv_openAllNames(&ec);
        while (uenum_next(en, nullptr, &ec) != nullptr) {
        }
        uenum_close(en);
        return U_SUCCESS(load);
    }

  private:
    std::string file() const { return dir_ + "/" U_QEL_DATA_NAME "/cnvalias.qel"; }
    std::string dir_;
};

TEST(UcnvAliasData, DamagedFilesOnTheDataPath) {
    std::vector<uint8_t> item = committedItem();
    size_t header = item[0] | item[1] << 8;
    DamagedItem d;
    // The intact item must load through the same path, which shows that later refusals come from
    // the damage and not from the directory setup.
    EXPECT_TRUE(d.exercise(item));
    // Cut: every length through the table of contents and the first
    // sections, then a stride, then the last bytes.
    for (size_t len = 0; len < header + 400; ++len) EXPECT_FALSE(d.exercise({item.begin(), item.begin() + (long)len}));
    // The stride is odd, so the cuts fall on odd and even offsets in turn without loading the file
    // once for every length.
    for (size_t len = header + 400; len < item.size(); len += 997) EXPECT_FALSE(d.exercise({item.begin(), item.begin() + (long)len}));
    for (size_t back = 1; back < 40; ++back) EXPECT_FALSE(d.exercise({item.begin(), item.end() - (long)back}));
    // Changed bytes: the table of contents (every byte, every bit), then
    // pseudo-random bytes of the sections.
    uint32_t seed = 4711;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    // Forty bytes are ten 32-bit words: the section count and the nine section lengths. Some of
    // these changes may still be accepted, so the result is ignored and only reads out of bounds
    // matter.
    for (size_t pos = header; pos < header + 40; ++pos) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> bad = item;
            bad[pos] ^= (uint8_t)(1u << bit);
            d.exercise(bad);
        }
    }
    int accepted = 0;
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> bad = item;
        // Starts after the table of contents, which the loop above has covered. The remainder is
        // at most item.size() - header - 41, so pos never goes past the last byte.
        size_t pos = header + 40 + next() % (item.size() - header - 40);
        bad[pos] = (uint8_t)next();
        accepted += d.exercise(bad);
    }
    EXPECT_GT(accepted, 0);  // most changes of names or flags still form a table
}

// Every byte of the payload changed in turn, checked in memory.
TEST(UcnvAliasData, EveryChangedByteIsCheckedInBounds) {
    std::vector<uint8_t> item = committedItem();
    size_t header = item[0] | item[1] << 8;
    size_t n = item.size() - header;
    std::unique_ptr<uint8_t[]> bad(new uint8_t[n]);
    // The payload is copied afresh for each position, so exactly one byte differs from the good
    // item at a time.
    for (size_t pos = 0; pos < n; ++pos) {
        memcpy(bad.get(), item.data() + header, n);
        // XOR with a nonzero value changes the byte whatever it was.
        bad[pos] ^= 0xA5;
        ucnv_io_checkAliasData(bad.get(), (int32_t)n);  // in bounds whatever the answer (ASan)
    }
}

// Tables written without normalized strings and without option information
// are still read: names are then compared loosely against the plain strings,
// and every canonical name may carry options.
TEST(UcnvAliasData, UnnormalizedTableWithoutOptionInformation) {
    std::vector<uint8_t> item = committedItem();
    size_t header = item[0] | item[1] << 8;
    const uint8_t *p = item.data() + header;
    // Puts a word together from bytes, lowest first, so it needs neither alignment nor a
    // particular host byte order. The top byte is widened before the shift to stay clear of the
    // sign bit.
    auto rd32 = [&](size_t i) { return (uint32_t)(p[4 * i] | p[4 * i + 1] << 8 | p[4 * i + 2] << 16 | (uint32_t)p[4 * i + 3] << 24); };
    uint32_t sections = rd32(0);
    ASSERT_EQ(sections, 9u);
    // Offsets count 16-bit units from the start of the payload. The table of contents has 1 + 9
    // words, which is 20 units or 2 * 9 + 2. Adding the lengths of the sections before the option
    // block gives the block's first unit.
    size_t optionUnit = 2 * sections + 2;
    for (uint32_t s = 0; s < UCNV_IO_OPTION_BLOCK_SIZE; ++s) optionUnit += rd32(1 + s);
    std::vector<uint8_t> plain = item;
    // The item is little-endian, so the low byte of each unit comes first. This sets the first
    // unit of the option block, and the next line clears the second, two bytes further on.
    plain[header + 2 * optionUnit] = UCNV_IO_UNNORMALIZED;
    plain[header + 2 * optionUnit + 2] = 0;  // hasOptionInfo
    DamagedItem d;
    ASSERT_TRUE(d.exercise(plain));
    UErrorCode ec = U_ZERO_ERROR;
    // Starts as false, so the check below shows that the lookup sets it. UTF-8 has no options, but
    // a table without option information has to answer true for it.
    UBool opt = false;
    EXPECT_STREQ(ucnv_io_getConverterName("Utf_8", &opt, &ec), "UTF-8");
    EXPECT_TRUE(opt);
    std::string n60(60, 'x');
    EXPECT_EQ(ucnv_io_getConverterName(n60.c_str(), nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_ZERO_ERROR);  // no length limit without normalized strings
    Source src = readSource();
    for (const SourceConverter &c : src.convs) {
        for (const SourceAlias &a : c.aliases) {
            ec = U_ZERO_ERROR;
            const char *s = ucnv_io_getConverterName(a.name.c_str(), nullptr, &ec);
            // For an ambiguous alias the choice of converter is left open, so only the unambiguous
            // ones are compared.
            if (!a.ambiguous) {
                EXPECT_STREQ(s, c.name.c_str()) << a.name;
            }
        }
    }
    // A section count below 8 is refused.
    std::vector<uint8_t> seven = item;
    // Changes the low byte of the section count from 9 to 7.
    seven[header] = 7;
    EXPECT_FALSE(d.exercise(seven));
    ec = U_ZERO_ERROR;
    // The table refused by exercise has not been cleaned up, so this later call must report the
    // same load error. ucnv_countStandards has no status and can only show it by returning 0.
    EXPECT_EQ(ucnv_io_countKnownConverters(&ec), 0);
    EXPECT_EQ(ec, U_INVALID_FORMAT_ERROR);
    EXPECT_EQ(ucnv_countStandards(), 0);
}

// ---- Swapping.

std::vector<uint8_t> swapItem(const std::vector<uint8_t> &in, UBool outBig, uint8_t outCharset, UErrorCode *ec) {
    UDataSwapper *ds = udata_openSwapperForInputData(in.data(), (int32_t)in.size(), outBig, outCharset, ec);
    std::vector<uint8_t> out;
    if (U_FAILURE(*ec)) return out;
    EXPECT_EQ(ucnv_swapAliases(ds, in.data(), -1, nullptr, ec), (int32_t)in.size());
    out.resize(in.size());
    EXPECT_EQ(ucnv_swapAliases(ds, in.data(), (int32_t)in.size(), out.data(), ec), (int32_t)in.size());
    udata_closeSwapper(ds);
    return out;
}

TEST(UcnvAliasSwap, RoundTrips) {
    std::vector<uint8_t> item = committedItem();
    UErrorCode ec = U_ZERO_ERROR;
    std::vector<uint8_t> big = swapItem(item, true, U_ASCII_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR) << u_errorName(ec);
    EXPECT_NE(big, item);
    EXPECT_EQ(big[8], 1);
    // Swapping twice has to restore every byte, which also shows that the big-endian item is
    // accepted as input.
    std::vector<uint8_t> back = swapItem(big, false, U_ASCII_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(back, item);
    // In place gives the same bytes.
    std::vector<uint8_t> inPlace = item;
    UDataSwapper *ds = udata_openSwapperForInputData(inPlace.data(), (int32_t)inPlace.size(), true, U_ASCII_FAMILY, &ec);
    // Input and output are the same buffer, so the swap must not overwrite anything it still has
    // to read.
    ucnv_swapAliases(ds, inPlace.data(), (int32_t)inPlace.size(), inPlace.data(), &ec);
    udata_closeSwapper(ds);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(inPlace, big);
    // To EBCDIC: the aliases are sorted by their EBCDIC comparison forms (in
    // which digits follow letters); back to ASCII gives the item again.
    std::vector<uint8_t> ebcdic = swapItem(item, false, U_EBCDIC_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR) << u_errorName(ec);
    {
        // The output was asked for as little-endian, so the header length and the readers below
        // can take the low byte first.
        size_t header = ebcdic[0] | ebcdic[1] << 8;
        const uint8_t *p = ebcdic.data() + header;
        auto rd32 = [&](size_t i) { return (uint32_t)(p[4 * i] | p[4 * i + 1] << 8 | p[4 * i + 2] << 16 | (uint32_t)p[4 * i + 3] << 24); };
        auto rd16 = [&](size_t unit) { return (uint32_t)(p[2 * unit] | p[2 * unit + 1] << 8); };
        uint32_t sc = rd32(0);
        // Start of each section in 16-bit units, as running sums of the lengths: at[0] is 20 for
        // nine sections, and at[s + 1] is at[s] plus the length of section s. Ten entries hold the
        // nine starts and the end.
        size_t at[10];
        at[0] = 2 * sc + 2;
        for (uint32_t s = 0; s < sc; ++s) at[s + 1] = at[s] + rd32(1 + s);
        std::string prev;
        for (uint32_t i = 0; i < rd32(1 + UCNV_IO_ALIAS_COUNT); ++i) {
            // An entry of the alias list is an offset into the strings section, counted in 16-bit
            // units, so it is added to the section's start and doubled to give bytes.
            const char *name = reinterpret_cast<const char *>(p + 2 * (at[UCNV_IO_STRINGS_SIZE] + rd16(at[UCNV_IO_ALIAS_COUNT] + i)));
            char form[64];
            ucnv_io_stripEBCDICForCompare(form, name);
            // Strictly increasing, so no two aliases may share a form. std::string compares
            // characters as unsigned bytes, which puts the digits F0..F9 after the small letters
            // 81..A9.
            EXPECT_LT(prev, std::string(form)) << i;
            prev = form;
        }
    }
    std::vector<uint8_t> ascii = swapItem(ebcdic, false, U_ASCII_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR) << u_errorName(ec);
    // The return to ASCII must restore the ASCII order of the aliases, and everything that depends
    // on it, byte for byte.
    EXPECT_EQ(ascii, item);
    // Through EBCDIC in place.
    std::vector<uint8_t> e2 = item;
    // The aliases have to be sorted again for EBCDIC, so this checks that the reordering works too
    // when input and output share one buffer.
    ds = udata_openSwapperForInputData(e2.data(), (int32_t)e2.size(), false, U_EBCDIC_FAMILY, &ec);
    ucnv_swapAliases(ds, e2.data(), (int32_t)e2.size(), e2.data(), &ec);
    udata_closeSwapper(ds);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(e2, ebcdic);
}

TEST(UcnvAliasSwap, RefusesBadInput) {
    std::vector<uint8_t> item = committedItem();
    size_t header = item[0] | item[1] << 8;
    UErrorCode ec = U_ZERO_ERROR;
    // Opened once from the intact item and used for all cases, so that each refusal comes from
    // ucnv_swapAliases and not from opening the swapper.
    UDataSwapper *ds = udata_openSwapperForInputData(item.data(), (int32_t)item.size(), true, U_ASCII_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    std::vector<uint8_t> out(item.size());
    // Covers every length through the first 200 bytes of the payload, then goes in strides. The
    // buffer has exactly len bytes, so a read past the cut shows up under ASan.
    for (size_t len = header; len < item.size(); len += (len < header + 200 ? 1 : 1009)) {
        std::unique_ptr<uint8_t[]> cut(new uint8_t[len]);
        memcpy(cut.get(), item.data(), len);
        ec = U_ZERO_ERROR;
        EXPECT_EQ(ucnv_swapAliases(ds, cut.get(), (int32_t)len, out.data(), &ec), 0) << len;
        EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR) << len;
    }
    // One changed byte each. In the last row, word 8 is the length of the eighth section and byte
    // 3 is its top byte, so 0x40 makes that length at least 0x40000000 units, far beyond the item.
    struct Case {
        size_t pos;
        uint8_t value;
        UErrorCode expected;
    } cases[] = {
        {12, 'X', U_UNSUPPORTED_ERROR},       // another data format
        {16, 2, U_UNSUPPORTED_ERROR},         // format version 2
        {header, 7, U_INVALID_FORMAT_ERROR},  // 7 sections
        {header, 10, U_INVALID_FORMAT_ERROR},
        {header + 4 * 8 + 3, 0x40, U_INDEX_OUTOFBOUNDS_ERROR},  // a section larger than the item
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = item;
        bad[c.pos] = c.value;
        ec = U_ZERO_ERROR;
        EXPECT_EQ(ucnv_swapAliases(ds, bad.data(), (int32_t)bad.size(), out.data(), &ec), 0);
        EXPECT_EQ(ec, c.expected) << c.pos;
    }
    udata_closeSwapper(ds);
}

// ---- Loading.

TEST(UcnvAliasData, FirstUseFromManyThreadsPublishesOneTable) {
    // Drops any table left by an earlier test, so that the threads below compete for the first
    // load.
    u_cleanup();
    useBuiltPackage();
    std::vector<std::thread> threads;
    // Sized before the threads start. Each thread writes only its own element, so no lock is
    // needed, and the results are read after the joins.
    std::vector<const char *> results(8);
    for (int i = 0; i < 8; ++i) {
        // i is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&results, i] {
            UErrorCode ec = U_ZERO_ERROR;
            results[i] = ucnv_io_getConverterName(i % 2 ? "latin1" : "l1", nullptr, &ec);
        });
    }
    for (std::thread &t : threads) t.join();
    // Compares pointers, not text. Both aliases name the same converter, so equal pointers mean
    // that all threads got their answer from one table.
    for (const char *r : results) EXPECT_EQ(r, results[0]);
    EXPECT_STREQ(results[0], "ISO-8859-1");
}

TEST(UcnvAliasData, MissingDataAndCleanup) {
    u_cleanup();
    u_setDataDirectory("/nonexistent-qel-data");
    UErrorCode ec = U_ZERO_ERROR;
    // Without the linked data library only the data path could supply it.
    const char *s = ucnv_io_getConverterName("utf8", nullptr, &ec);
    // Both outcomes are allowed: with the data library linked in, the lookup can succeed despite
    // the bad path. Only after a failure do the checks inside apply.
    if (U_FAILURE(ec)) {
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(ucnv_countStandards(), 0);
        EXPECT_EQ(ucnv_countAliases("utf8", &ec), 0);
    }
    u_cleanup();  // forgets the failure
    useBuiltPackage();
    ec = U_ZERO_ERROR;
    EXPECT_STREQ(ucnv_io_getConverterName("utf8", nullptr, &ec), "UTF-8");
    EXPECT_EQ(ec, U_ZERO_ERROR);
}

TEST(UcnvAliasData, EnumerationsUnderFailingAllocations) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    // The body must cope with a failure at any allocation, so each enumeration is used and closed
    // only if it was opened. After a failure in the first part, the second open gets a failing
    // status.
    int64_t failures = qeltest::runWithEachAllocationFailing([] {
        useBuiltPackage();
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration *en = ucnv_openAllNames(&status);
        if (en != nullptr) {
            // The number of converters in the alias source. It has to be changed whenever a
            // converter is added or removed there.
            EXPECT_EQ(uenum_count(en, &status), 182);
            uenum_close(en);
        }
        en = ucnv_openStandardNames("latin1", "IANA", &status);
        if (en != nullptr) {
            EXPECT_STREQ(uenum_next(en, nullptr, &status), "ISO_8859-1:1987");
            uenum_close(en);
        }
        // Besides the memory error, a file access error is accepted, since an allocation can fail
        // while the data is still being loaded.
        EXPECT_TRUE(U_SUCCESS(status) || status == U_MEMORY_ALLOCATION_ERROR || status == U_FILE_ACCESS_ERROR)
            << u_errorName(status);
    });
    // At least one allocation must really have failed; otherwise the error paths were not reached.
    EXPECT_GT(failures, 0);
    qeltest::FailingAllocator::uninstall();
}

}  // namespace
