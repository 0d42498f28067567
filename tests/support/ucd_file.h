// A plain reader of the semicolon-separated files of the Unicode Character
// Database, for tests that compare the built-in data with the files
// independently of the generators.
#ifndef QELTEST_UCD_FILE_H
#define QELTEST_UCD_FILE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qeltest {

/** One data line: a code point or range start..end and the fields after it, trimmed. */
struct UcdEntry {
    int start, end;
    std::vector<std::string> f;
};

/** s without leading and trailing spaces, tabs and carriage returns. */
std::string strip(const std::string &s);

/** s for loose matching of property value names (UAX #44 LM3): no spaces, '_' or '-', lower case. */
std::string loose(const std::string &s);

/**
 * The data lines of ucdDir()/name, comments (and so the @missing lines) and
 * blank lines dropped, with every field (an empty one after a last ';'
 * too); UnicodeData.txt's "<..., First>" and "<..., Last>" lines become one
 * range. A file that cannot be read fails the current test.
 */
std::vector<UcdEntry> readUcd(const std::string &name);

/** Property value names (short and long, matched loosely) and their numbers. */
struct Names {
    std::map<std::string, int> m;
    void add(const char *s, const char *l, int v) {
        if (s) m[loose(s)] = v;
        m[loose(l)] = v;
    }
    /** The number of n; an unknown name fails the current test and gives -1. */
    int operator()(const std::string &n) const {
        auto it = m.find(loose(n));
        EXPECT_NE(it, m.end()) << n;
        return it == m.end() ? -1 : it->second;
    }
};

/** 1 at every code point that a file of binary properties lists with property, else 0. */
std::vector<uint8_t> binaryColumn(const std::string &file, const std::string &property);

/** The value of the first field of a file at every code point, dflt where the file says nothing. */
std::vector<int> enumColumn(const std::string &file, const Names &names, int dflt);

}  // namespace qeltest

#endif
