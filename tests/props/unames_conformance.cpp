// Character names against the Unicode 5.2.0 database and an independent
// peer: every name of UnicodeData.txt (field 1 and the Unicode 1.0 name of
// field 10) and every alias of NameAliases.txt round trips through
// u_charName and u_charFromName; and for every code point assigned in 5.2
// the modern name equals Python's unicodedata.name (names never change
// once published, so a later Unicode version in Python agrees on these).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "qel/uchar.h"
#include "qel/udata.h"
#include "support/testdata.h"

namespace {

// Each test calls this before its first lookup, so the tests can run alone or in any order.
void useBuiltPackage() { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }

// Returns an empty string when the code point has no name of this kind. The check is an EXPECT
// because ASSERT macros work only in functions that return void. The string is built from the
// returned length, not from the terminator.
std::string name(UChar32 c, CharNameChoice choice) {
    char buf[256];
    UErrorCode ec = U_ZERO_ERROR;
    int32_t len = u_charName(c, choice, buf, sizeof(buf), &ec);
    EXPECT_TRUE(U_SUCCESS(ec)) << u_errorName(ec);
    return std::string(buf, len);
}

// Splits at semicolons and keeps empty fields, so that field numbers stay those of the database.
// getline reports nothing after a final separator, so "a;b;" would give two fields without the
// extra push and gives three with it.
std::vector<std::string> split(const std::string &line) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string x;
    while (std::getline(ss, x, ';')) f.push_back(x);
    if (!line.empty() && line.back() == ';') f.push_back("");
    return f;
}

// Checks both directions and counts the entry only when both succeed. A failed ASSERT leaves just
// this helper, so a caller that loops must look at HasFatalFailure itself.
void expectRoundTrip(UChar32 c, CharNameChoice choice, const std::string &n, int &count) {
    ASSERT_EQ(name(c, choice), n) << std::hex << c << " choice " << choice;
    UErrorCode ec = U_ZERO_ERROR;
    ASSERT_EQ(u_charFromName(choice, n.c_str(), &ec), c) << n;
    ASSERT_EQ(ec, U_ZERO_ERROR);
    ++count;
}

TEST(UNamesConformance, UnicodeDataAndAliasesRoundTrip) {
    QEL_REQUIRE_UCD();
    useBuiltPackage();
    std::ifstream in(qeltest::ucdDir() + "/UnicodeData.txt");
    ASSERT_TRUE(in);
    std::string line;
    int modern = 0, old = 0, ranges = 0;
    // Carries the start of a range from its First line to the Last line that follows it.
    UChar32 rangeFirst = -1;
    while (std::getline(in, line)) {
        std::vector<std::string> f = split(line);
        // Guards the accesses to fields 1 and 10 below.
        ASSERT_GE(f.size(), 15u) << line;
        UChar32 c = (UChar32)std::stoul(f[0], nullptr, 16);
        const std::string &n = f[1];
        // Large ranges are listed as two lines whose labels end in ", First>" and ", Last>", 8 and
        // 7 characters long. The size test keeps the subtraction from wrapping around on short
        // names.
        if (n.size() > 8 && n.compare(n.size() - 8, 8, ", First>") == 0) {
            rangeFirst = c;
            continue;
        }
        if (n.size() > 7 && n.compare(n.size() - 7, 7, ", Last>") == 0) {
            // CJK and Hangul ranges are algorithmic; check their ends and middle.
            if (n.find("CJK Ideograph") != std::string::npos || n.find("Hangul") != std::string::npos) {
                for (UChar32 x : {rangeFirst, (rangeFirst + c) / 2, c}) {
                    // The database gives only a label for the range, so the expected name comes
                    // from u_charName itself. What this proves is that the name exists and that
                    // u_charFromName inverts it.
                    std::string nm = name(x, CHAR_NAME_MODERN);
                    ASSERT_FALSE(nm.empty());
                    expectRoundTrip(x, CHAR_NAME_MODERN, nm, ranges);
                }
            } else {
                // The other ranges, such as surrogates and private use, have no modern name.
                EXPECT_EQ(name(rangeFirst, CHAR_NAME_MODERN), "");
            }
            continue;
        }
        // Names starting with '<' are labels such as <control>, not names, so the modern lookup
        // must come back empty.
        if (n[0] != '<') expectRoundTrip(c, CHAR_NAME_MODERN, n, modern);
        else ASSERT_EQ(name(c, CHAR_NAME_MODERN), "") << line;
        if (!f[10].empty()) {
            expectRoundTrip(c, CHAR_NAME_UNICODE_1_0, f[10], old);
            // Without a modern name, the extended choice falls back on the Unicode 1.0 name before
            // it makes up a label.
            if (n[0] == '<') {
                ASSERT_EQ(name(c, CHAR_NAME_EXTENDED), f[10]);
            }
        } else {
            ASSERT_EQ(name(c, CHAR_NAME_UNICODE_1_0), "");
        }
        if (n[0] != '<') {
            ASSERT_EQ(name(c, CHAR_NAME_EXTENDED), n);
        }
        // Stops at the first failed round trip instead of repeating the failure for thousands of
        // lines.
        if (testing::Test::HasFatalFailure()) return;
    }
    std::ifstream aliases(qeltest::ucdDir() + "/NameAliases.txt");
    ASSERT_TRUE(aliases);
    int alias = 0;
    while (std::getline(aliases, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = split(line);
        ASSERT_EQ(f.size(), 2u);
        expectRoundTrip((UChar32)std::stoul(f[0], nullptr, 16), CHAR_NAME_ALIAS, f[1], alias);
    }
    // The counts catch an input that is empty or cut short, which would pass the loops without
    // checking much. The 15 samples are three for each of five ranges, four of CJK ideographs and
    // one of Hangul syllables.
    EXPECT_GT(modern, 21000);
    EXPECT_GT(old, 1000);
    EXPECT_EQ(alias, 11);
    EXPECT_EQ(ranges, 15);
    std::printf("round trips: %d names, %d Unicode 1.0 names, %d aliases, %d algorithmic samples\n", modern, old,
                alias, ranges);
}

// Python's unicodedata as an independent peer, run at test time.
TEST(UNamesConformance, ModernNamesEqualPython) {
    useBuiltPackage();
    std::string out = qeltest::binaryDir() + "/tests/unames_python.txt";
    // Writes one line per named code point, such as "41;LATIN CAPITAL LETTER A". The default ''
    // keeps unicodedata.name from raising an error on code points without a name.
    std::string cmd =
        "python3 -c \"import unicodedata,sys\n"
        "for c in range(0x110000):\n"
        "  n = unicodedata.name(chr(c), '')\n"
        "  if n: sys.stdout.write('%X;%s\\n' % (c, n))\n\" > '" + out + "'";
    // A missing interpreter makes the shell return a nonzero status, so the test fails here and is
    // not skipped.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "python3 is needed as the independent peer";
    std::ifstream in(out);
    std::map<UChar32, std::string> py;
    std::string line;
    while (std::getline(in, line)) {
        size_t semi = line.find(';');
        py[(UChar32)std::stoul(line.substr(0, semi), nullptr, 16)] = line.substr(semi + 1);
    }
    ASSERT_GT(py.size(), 100000u);
    int compared = 0, differences = 0;
    for (UChar32 c = 0; c < 0x110000; ++c) {
        std::string ours = name(c, CHAR_NAME_MODERN);
        // Python may know characters added after 5.2. They have no name here and are unassigned,
        // so neither branch below applies and they are passed over.
        bool assigned52 = u_charType(c) != U_UNASSIGNED;
        auto it = py.find(c);
        if (!ours.empty()) {
            // Everything we name, Python names the same.
            if (it == py.end() || it->second != ours) {
                ADD_FAILURE() << std::hex << c << ": ours '" << ours << "', Python '"
                              << (it == py.end() ? "" : it->second) << "'";
                // Ends the test at the 21st difference to keep the output readable. Both kinds of
                // difference share this counter.
                if (++differences > 20) return;
            }
            ++compared;
        } else if (assigned52 && it != py.end()) {
            ADD_FAILURE() << std::hex << c << " is assigned in 5.2 and Python names it " << it->second;
            if (++differences > 20) return;
        }
    }
    std::remove(out.c_str());
    EXPECT_GT(compared, 100000);
    std::printf("names compared with Python %s: %d, differences: %d\n", "unicodedata", compared, differences);
}

}  // namespace
