// The one reader of the Unicode Character Database's semicolon format,
// shared by every importer in tools/ucd.
//
// A data line is "<code points>; <field>; <field> ... # comment", where the
// code points are one hexadecimal code point or a range "XXXX..YYYY". The
// reader also delivers "# @missing: <range>; <values>" lines (the default of
// every code point the file does not list, UAX #44 section 4.2.10) and joins
// the "<..., First>" / "<..., Last>" line pairs of UnicodeData.txt into one
// range. Malformed input stops the importer with the file and line number.
#ifndef QEL_TOOLS_UCD_UCDPARSE_H
#define QEL_TOOLS_UCD_UCDPARSE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ucd {

struct Line {
    uint32_t start = 0;            // first code point
    uint32_t end = 0;              // last code point, inclusive
    std::vector<std::string> fields;  // fields after the code points, trimmed
    bool missing = false;          // an @missing default line
    std::string file;              // for messages
    int lineNumber = 0;
};

// Reads <dir>/<name> and calls fn for every data line and every @missing
// line, in file order. Stops the program on a read or syntax error.
void parse(const std::string &dir, const std::string &name, const std::function<void(const Line &)> &fn);

// Reads the tab-separated Unihan format "U+XXXX<TAB>field<TAB>value":
// fn(codePoint, field, value, lineNumber).
void parseUnihan(const std::string &dir, const std::string &name,
                 const std::function<void(uint32_t, const std::string &, const std::string &, int)> &fn);

// Stops the program, naming every file of names that cannot be read in dir,
// before an importer reads anything: a missing file is never taken as empty.
void requireFiles(const std::string &dir, const std::vector<std::string> &names);

// The Unicode version "<major>.<minor>.<micro>" named by the first line of
// <dir>/<name>, "# <Stem>-<version>.txt" (the stem being the file's own
// name); stops when the line is missing or names another file.
std::string fileVersion(const std::string &dir, const std::string &name);

// Creates dir and its parents; stops when that fails.
void makeDirs(const std::string &dir);

// Prints "genprops: <where>: <message>" to stderr and exits with status 1.
[[noreturn]] void fail(const std::string &message);
[[noreturn]] void fail(const Line &line, const std::string &message);

// "U+0041" style text for messages.
std::string cpName(uint32_t c);

// Loose matching of property value names (UAX #44 LM3): ignores case,
// spaces, '-' and '_'.
std::string looseName(const std::string &name);

// Parses a hexadecimal code point; stops on error.
uint32_t parseCodePoint(const Line &where, const std::string &text);

}  // namespace ucd

#endif
