/*
 * Parses semicolon-separated data lines into code point ranges with their fields, then spreads
 * them into columns with one element per code point, 0 to 0x10FFFF. Both column builders go
 * through readUcd, and range ends are inclusive throughout.
 */
#include "support/ucd_file.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "support/testdata.h"

namespace qeltest {

std::string strip(const std::string &s) {
    // A string of nothing but blanks makes both searches return npos, so testing b is enough.
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::string loose(const std::string &s) {
    std::string o;
    for (char c : s)
        if (c != ' ' && c != '_' && c != '-') o += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

std::vector<UcdEntry> readUcd(const std::string &name) {
    std::vector<UcdEntry> out;
    std::ifstream in(ucdDir() + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::string line;
    while (std::getline(in, line)) {
        line = strip(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        std::vector<std::string> f;
        for (size_t p = 0;;) {  // every field, the empty ones after a last ';' too
            size_t q = line.find(';', p);
            f.push_back(strip(line.substr(p, q == std::string::npos ? std::string::npos : q - p)));
            if (q == std::string::npos) break;
            p = q + 1;
        }
        UcdEntry e;
        // The loop above pushes at least one field, so f[0] exists and f.begin() + 1 is valid even
        // for a line without a semicolon.
        size_t dots = f[0].find("..");
        // strtol stops at the first character that is not a hex digit: "0041..005A" gives 0x41
        // here, and starting two past the dots gives 0x5A.
        e.start = static_cast<int>(std::strtol(f[0].c_str(), nullptr, 16));
        e.end = dots == std::string::npos ? e.start : static_cast<int>(std::strtol(f[0].c_str() + dots + 2, nullptr, 16));
        e.f.assign(f.begin() + 1, f.end());
        // The closing line of a pair widens the entry pushed just before it, so 3400 followed by
        // 4DB5 becomes the single range 3400..4DB5. This relies on the opening line coming
        // directly before.
        if (!out.empty() && !e.f.empty() && e.f[0].find(", Last>") != std::string::npos) {
            out.back().end = e.start;
            continue;
        }
        out.push_back(e);
    }
    return out;
}

std::vector<uint8_t> binaryColumn(const std::string &file, const std::string &property) {
    std::vector<uint8_t> v(0x110000, 0);
    for (const UcdEntry &e : readUcd(file))
        if (e.f[0] == property)
            for (int c = e.start; c <= e.end; ++c) v[c] = 1;
    return v;
}

std::vector<int> enumColumn(const std::string &file, const Names &names, int dflt) {
    // Where ranges overlap, the later line wins. The name is looked up again for each code point,
    // so an unknown one reports a failure for each code point in its range.
    std::vector<int> v(0x110000, dflt);
    for (const UcdEntry &e : readUcd(file))
        for (int c = e.start; c <= e.end; ++c) v[c] = names(e.f[0]);
    return v;
}

}  // namespace qeltest
