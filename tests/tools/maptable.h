// The mapping tables of datapackage/mappings/generated/ (written by
// tools/mbcsimport, compiled by tools/makecnv), read by the tests on their
// own: a reader independent of the tools' code.
#ifndef QELTEST_MAPTABLE_H
#define QELTEST_MAPTABLE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qeltest {

struct MapEntry {
    std::vector<uint32_t> cps;
    std::vector<uint8_t> bytes;
    char kind;  // r round trip, f fallback from Unicode, b fallback to Unicode, s single-byte substitution
};

/** One state entry of the byte structure: action v, u, i, c or '>' with the next state. */
struct MapStateEntry {
    char action;
    int next;
};

struct MapTable {
    std::string name, iconvName;
    /** A set glibc has only inside a stateful charset (iconvName): the bytes
        written before and after each code of the set (its designation and
        SO, then SI); empty for a charset of its own. */
    std::vector<uint8_t> iconvBefore, iconvAfter;
    std::vector<std::string> sources;
    int minBytes = 0, maxBytes = 0, codepage = 0;
    std::vector<uint8_t> sub;
    int sub1 = -1;
    bool gb18030 = false;
    std::vector<std::vector<MapStateEntry>> states;  // 256 entries each
    std::vector<MapEntry> maps;
};

/** Reads a table; "" on success, else what is wrong. With headerOnly, stops
    before the mappings. */
std::string readMapTable(const std::string &path, MapTable &t, bool headerOnly = false);

/** The folder of the committed mapping tables and the names of its tables, sorted. */
std::string mapTableDir();
std::vector<std::string> mapTableNames();

/** Every byte sequence that the structure reads as one character ending on a
    valid (v) entry, from the given initial state. */
std::vector<std::vector<uint8_t>> structureSequences(const MapTable &t, int initial);

/** The four-byte form of a code point in one of the 13 linear GB 18030 ranges, or empty. */
std::vector<uint8_t> gb18030Algorithmic(uint32_t c);

/** Sanitizer builds check the data of a sample of the tables only (one of
    each storage kind and byte structure): these checks exercise the tests'
    own readers and iconv, not the library, and the release build checks
    every table. True everywhere else. */
bool inSanitizerSample(const std::string &table);

std::string hexBytes(const std::vector<uint8_t> &b);
std::string cpsText(const std::vector<uint32_t> &cps);

}  // namespace qeltest

#endif
