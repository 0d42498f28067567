#include "support/ucd_file.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/testdata.h"

namespace qeltest {

std::string strip(const std::string &s) {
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
        std::stringstream ss(line);
        std::string x;
        while (std::getline(ss, x, ';')) f.push_back(strip(x));
        UcdEntry e;
        size_t dots = f[0].find("..");
        e.start = static_cast<int>(std::strtol(f[0].c_str(), nullptr, 16));
        e.end = dots == std::string::npos ? e.start : static_cast<int>(std::strtol(f[0].c_str() + dots + 2, nullptr, 16));
        e.f.assign(f.begin() + 1, f.end());
        if (!out.empty() && !e.f.empty() && e.f[0].find(", Last>") != std::string::npos) {
            out.back().end = e.start;
            continue;
        }
        out.push_back(e);
    }
    return out;
}

std::vector<int> enumColumn(const std::string &file, const Names &names, int dflt) {
    std::vector<int> v(0x110000, dflt);
    for (const UcdEntry &e : readUcd(file))
        for (int c = e.start; c <= e.end; ++c) v[c] = names(e.f[0]);
    return v;
}

}  // namespace qeltest
