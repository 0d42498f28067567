/*
 * Parses the text mapping tables into MapTable and derives from them what the tests compare with a
 * converter. readMapTable takes header lines until "mappings", then one mapping per line until
 * "end", and reports the first problem as text. The byte states it stores are the automaton that
 * structureSequences walks to list the codes of a charset. It appends to the vectors of the table
 * it is given, so each read needs a fresh MapTable.
 */
#include "maptable.h"

#include "support/testdata.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace qeltest {

namespace {

// Parses one entry of a state line, hex bytes before the colon and the action after it. "81-9f:>1"
// gives bytes 0x81 to 0x9F the action '>' with next state 1, and "0e:c/1" gives byte 0x0E the
// action c with next state 1. A byte already marked in seen makes the entry fail, so ranges of one
// state cannot overlap.
bool parseRangeEntry(const std::string &part, std::vector<MapStateEntry> &st, std::vector<bool> &seen) {
    size_t colon = part.find(':');
    if (colon == std::string::npos) return false;
    std::string range = part.substr(0, colon), act = part.substr(colon + 1);
    size_t dash = range.find('-');
    // Without a dash, substr takes the whole text, so lo is the single byte and hi repeats it.
    unsigned long lo = std::strtoul(range.substr(0, dash).c_str(), nullptr, 16);
    unsigned long hi = dash == std::string::npos ? lo : std::strtoul(range.substr(dash + 1).c_str(), nullptr, 16);
    if (lo > hi || hi > 255 || act.empty()) return false;
    MapStateEntry e{act[0], 0};
    if (act[0] == '>') e.next = std::atoi(act.c_str() + 1);
    else if (act.size() > 2 && act[1] == '/') e.next = std::atoi(act.c_str() + 2);
    if (std::string("vuic>").find(e.action) == std::string::npos) return false;
    for (unsigned long b = lo; b <= hi; ++b) {
        if (seen[b]) return false;
        seen[b] = true;
        st[b] = e;
    }
    return true;
}

}  // namespace

std::string readMapTable(const std::string &path, MapTable &t, bool headerOnly) {
    std::ifstream in(path);
    if (!in) return path + ": cannot read";
    std::string line;
    bool inMaps = false, ended = false;
    long declared = -1;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (inMaps) {
            if (key == "end") {
                ended = true;
                break;
            }
            MapEntry m;
            std::string bytes, kind;
            ls >> bytes >> kind;
            if (kind.size() != 1) return path + ": bad line " + line;
            m.kind = kind[0];
            // A key may join several code points with '+'. For "U+304B+U+309A" the search from
            // position 2 finds the '+' at 6, giving 304B, and pos moves to 7 for the second "U+".
            // At the last one end is the key's size, so pos passes it and the loop stops.
            for (size_t pos = 0; pos < key.size();) {
                if (key.compare(pos, 2, "U+") != 0) return path + ": bad line " + line;
                size_t end = key.find('+', pos + 2);
                if (end == std::string::npos) end = key.size();
                m.cps.push_back((uint32_t)std::strtoul(key.substr(pos + 2, end - pos - 2).c_str(), nullptr, 16));
                pos = end + 1;
            }
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                m.bytes.push_back((uint8_t)std::strtoul(bytes.substr(i, 2).c_str(), nullptr, 16));
            t.maps.push_back(m);
            continue;
        }
        std::string rest;
        std::getline(ls, rest);
        // Only the one separating space is dropped, so a value keeps its inner spaces.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (key == "name") t.name = rest;
        else if (key == "source") t.sources.push_back(rest);
        else if (key == "iconv") {
            // "iconv <name> [<bytes before> <bytes after>]"
            std::istringstream is(rest);
            std::string before, after;
            is >> t.iconvName >> before >> after;
            for (size_t i = 0; i + 1 < before.size(); i += 2)
                t.iconvBefore.push_back((uint8_t)std::strtoul(before.substr(i, 2).c_str(), nullptr, 16));
            for (size_t i = 0; i + 1 < after.size(); i += 2)
                t.iconvAfter.push_back((uint8_t)std::strtoul(after.substr(i, 2).c_str(), nullptr, 16));
        }
        else if (key == "codepage") t.codepage = std::atoi(rest.c_str());
        else if (key == "bytes") std::istringstream(rest) >> t.minBytes >> t.maxBytes;
        else if (key == "subchar") {
            for (size_t i = 0; i + 1 < rest.size(); i += 2)
                t.sub.push_back((uint8_t)std::strtoul(rest.substr(i, 2).c_str(), nullptr, 16));
        } else if (key == "subchar1") t.sub1 = (int)std::strtoul(rest.c_str(), nullptr, 16);
        else if (key == "gb18030-ranges") t.gb18030 = true;
        else if (key == "state") {
            std::vector<MapStateEntry> st(256, MapStateEntry{'i', 0});
            std::vector<bool> seen(256, false);
            // Everything up to the first colon is dropped unread: a state's number is its position
            // among the state lines, which is what the next fields refer to.
            std::istringstream ps(rest.substr(rest.find(':') + 1));
            std::string part;
            while (ps >> part)
                if (!parseRangeEntry(part, st, seen)) return path + ": bad state entry " + part;
            // With duplicates already refused, 256 marks mean that each byte was listed exactly
            // once and the 'i' prefill is fully overwritten.
            if (std::count(seen.begin(), seen.end(), true) != 256) return path + ": a state leaves bytes out";
            t.states.push_back(st);
        } else if (key == "mappings") {
            declared = std::atol(rest.c_str());
            inMaps = true;
            // This return comes before the end line and count checks, so a header-only read leaves
            // maps empty and does not notice a truncated mapping list.
            if (headerOnly) return "";
        } else return path + ": unknown line " + line;
    }
    if (!ended) return path + ": no end line";
    if ((long)t.maps.size() != declared) return path + ": mapping count differs";
    return "";
}

std::string mapTableDir() { return sourceDir() + "/datapackage/mappings/generated"; }

// Returns the file names without ".map". A folder that cannot be opened gives an empty list, and
// sorting is needed because readdir promises no order.
std::vector<std::string> mapTableNames() {
    std::vector<std::string> names;
    DIR *d = opendir(mapTableDir().c_str());
    if (!d) return names;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".map") == 0) names.push_back(n.substr(0, n.size() - 4));
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Walks the states depth first, trying bytes in ascending order, so the sequences come out in byte
// order. prefix is shared by all levels of the recursion: each byte is pushed before its entry is
// followed and popped afterwards, and out receives a copy. The '>' entries must not form a cycle,
// since only the other actions end a branch.
std::vector<std::vector<uint8_t>> structureSequences(const MapTable &t, int initial) {
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> prefix;
    struct Walker {
        const MapTable &t;
        std::vector<std::vector<uint8_t>> &out;
        std::vector<uint8_t> &prefix;
        void walk(int s) {
            for (int b = 0; b < 256; ++b) {
                const MapStateEntry &e = t.states[s][b];
                prefix.push_back((uint8_t)b);
                if (e.action == '>') walk(e.next);
                else if (e.action == 'v') out.push_back(prefix);
                prefix.pop_back();
            }
        }
    } w{t, out, prefix};
    w.walk(initial);
    return out;
}

// Treats the four bytes as digits with 126, 10, 126 and 10 values from the first to the last, so
// the first weighs 12600, the second 1260 and the third 10. U+10FFFF lies 1048575 above its range
// start, whose index is 15 * 12600 = 189000. The sum 1237575 splits into 98, 2, 25 and 5, giving
// E3 32 9A 35.
std::vector<uint8_t> gb18030Algorithmic(uint32_t c) {
    static const struct {
        uint32_t lo, hi;
        uint8_t b[4];
    } ranges[] = {
        {0x10000, 0x10FFFF, {0x90, 0x30, 0x81, 0x30}}, {0x9FA6, 0xD7FF, {0x82, 0x35, 0x8F, 0x33}},
        {0x0452, 0x200F, {0x81, 0x30, 0xD3, 0x30}},    {0xE865, 0xF92B, {0x83, 0x36, 0xD0, 0x30}},
        {0x2643, 0x2E80, {0x81, 0x37, 0xA8, 0x39}},    {0xFA2A, 0xFE2F, {0x84, 0x30, 0x9C, 0x38}},
        {0x3CE1, 0x4055, {0x82, 0x31, 0xD4, 0x38}},    {0x361B, 0x3917, {0x82, 0x30, 0xA6, 0x33}},
        {0x49B8, 0x4C76, {0x82, 0x34, 0xA1, 0x31}},    {0x4160, 0x4336, {0x82, 0x32, 0xC9, 0x37}},
        {0x478E, 0x4946, {0x82, 0x33, 0xE8, 0x38}},    {0x44D7, 0x464B, {0x82, 0x33, 0xA3, 0x39}},
        {0xFFE6, 0xFFFF, {0x84, 0x31, 0xA2, 0x34}},
    };
    // The ranges do not overlap, so their order does not affect the result.
    for (auto &r : ranges) {
        if (c < r.lo || c > r.hi) continue;
        uint32_t v = (uint32_t)(r.b[0] - 0x81) * 12600 + (uint32_t)(r.b[1] - 0x30) * 1260 +
                     (uint32_t)(r.b[2] - 0x81) * 10 + (uint32_t)(r.b[3] - 0x30) + (c - r.lo);
        return {(uint8_t)(0x81 + v / 12600), (uint8_t)(0x30 + v / 1260 % 10), (uint8_t)(0x81 + v / 10 % 126),
                (uint8_t)(0x30 + v % 10)};
    }
    return {};
}

bool inSanitizerSample(const std::string &table) {
#ifdef QEL_SANITIZER_BUILD
    static const char *const sample[] = {"windows-1252", "ibm-37", "shift_jis", "euc-jp", "big5-hkscs",
                                         "ibm-1390", "qel-internal-25546", "cns-11643-1992", "iso-ir-165"};
    for (const char *s : sample)
        if (table == s) return true;
    return false;
#else
    (void)table;
    return true;
#endif
}

std::string hexBytes(const std::vector<uint8_t> &b) {
    std::string s;
    char buf[4];
    for (uint8_t x : b) {
        std::snprintf(buf, sizeof buf, "%02X", x);
        s += buf;
    }
    return s;
}

// Writes the form that readMapTable parses, such as U+304B+U+309A. The allow-list is matched as
// text, so the uppercase digits and the padding to four must stay.
std::string cpsText(const std::vector<uint32_t> &cps) {
    std::string s;
    char buf[16];
    for (uint32_t c : cps) {
        std::snprintf(buf, sizeof buf, "%sU+%04X", s.empty() ? "" : "+", c);
        s += buf;
    }
    return s;
}

}  // namespace qeltest
