// Every mapping of every shipped mapping table classified against glibc's
// iconv: every byte sequence of the table's structure is decoded and every
// code point encoded by iconv; a pair that converts both ways is a round
// trip, one way a fallback. The classification must equal the table's,
// except for the differences listed with their reasons in
// mbcs_iconv_allow.txt (one line each: table, code points, bytes, the
// table's kind, iconv's kind; "-" for none).
#include "maptable.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qeltest::MapEntry;
using qeltest::MapTable;

class Iconv {
public:
    Iconv(const std::string &to, const std::string &from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool ok() const { return cd_ != (iconv_t)-1; }
    // Converts the whole input from the initial state and flushes; false
    // when iconv refuses any of it.
    bool run(const uint8_t *in, size_t length, uint8_t *out, size_t &outLength) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(reinterpret_cast<const char *>(in));
        char *dst = reinterpret_cast<char *>(out);
        size_t srcLeft = length, dstLeft = 64;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1 || srcLeft != 0) return false;
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == (size_t)-1) return false;
        outLength = 64 - dstLeft;
        return true;
    }

private:
    iconv_t cd_;
};

// Mappings packed into two integers, so that the sweep over every code
// point stays fast (also under the sanitizers): up to three code points as
// (c + 1) in 21 bits each, up to five bytes with their count above them.
uint64_t packCps(const std::vector<uint32_t> &cps) {
    uint64_t k = 0;
    for (size_t i = 0; i < cps.size() && i < 3; ++i) k |= (uint64_t)(cps[i] + 1) << (21 * i);
    return k;
}
std::vector<uint32_t> unpackCps(uint64_t k) {
    std::vector<uint32_t> cps;
    for (; k; k >>= 21) cps.push_back((uint32_t)(k & 0x1FFFFF) - 1);
    return cps;
}
uint64_t packBytes(const uint8_t *b, size_t n) {
    uint64_t k = (uint64_t)n << 40;
    for (size_t i = 0; i < n; ++i) k |= (uint64_t)b[i] << (8 * (n - 1 - i));
    return k;
}
std::vector<uint8_t> unpackBytes(uint64_t k) {
    size_t n = (size_t)(k >> 40);
    std::vector<uint8_t> b;
    for (size_t i = 0; i < n; ++i) b.push_back((uint8_t)(k >> (8 * (n - 1 - i))));
    return b;
}

struct Classified {
    uint64_t cps, bytes;
    char kind;
    bool operator<(const Classified &o) const { return cps != o.cps ? cps < o.cps : bytes < o.bytes; }
};

std::string keyText(const std::string &table, uint64_t cps, uint64_t bytes, char mine, char theirs) {
    return table + " " + qeltest::cpsText(unpackCps(cps)) + " " + qeltest::hexBytes(unpackBytes(bytes)) + " " + mine +
           " " + theirs;
}

std::set<std::string> readAllowList() {
    std::set<std::string> allowed;
    std::ifstream in(qeltest::sourceDir() + "/tests/tools/mbcs_iconv_allow.txt");
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream ls(line);
        std::string f[5];
        if (ls >> f[0] >> f[1] >> f[2] >> f[3] >> f[4]) allowed.insert(f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " " + f[4]);
    }
    return allowed;
}

std::vector<std::string> iconvTables() {
    std::vector<std::string> out;
    for (const std::string &n : qeltest::mapTableNames()) {
        MapTable t;
        if (qeltest::readMapTable(qeltest::mapTableDir() + "/" + n + ".map", t, true).empty() && !t.iconvName.empty())
            out.push_back(n);
    }
    return out;
}

bool isSiSo(const MapTable &t) { return t.states[0][0x0E].action == 'c'; }

class MbcsIconv : public ::testing::TestWithParam<std::string> {};

TEST_P(MbcsIconv, EveryMappingClassifiedAsIconvDoes) {
    const std::string name = GetParam();
    if (!qeltest::inSanitizerSample(name)) GTEST_SKIP() << "whole-data check of the release build";
    MapTable t;
    ASSERT_EQ(qeltest::readMapTable(qeltest::mapTableDir() + "/" + name + ".map", t), "");
    Iconv dec("UTF-32LE", t.iconvName), enc(t.iconvName, "UTF-32LE");
    ASSERT_TRUE(dec.ok() && enc.ok()) << "iconv does not know " << t.iconvName;

    // iconv's decoding of every sequence: (bytes, code points), sorted by bytes.
    std::vector<std::pair<uint64_t, uint64_t>> decoded;
    uint8_t out[64];
    size_t outLength = 0;
    auto decodeAll = [&](int initial, bool shifted) {
        MapTable walkable = t;
        if (t.gb18030)  // the algorithmic four-byte codes too
            for (auto &st : walkable.states)
                for (auto &e : st)
                    if (e.action == 'u') e.action = 'v';
        for (const auto &seq : qeltest::structureSequences(walkable, initial)) {
            uint8_t in[8];
            size_t n = 0;
            if (shifted) in[n++] = 0x0E;
            for (uint8_t b : seq) in[n++] = b;
            if (shifted) in[n++] = 0x0F;
            if (!dec.run(in, n, out, outLength) || outLength == 0 || outLength % 4 || outLength > 12) continue;
            std::vector<uint32_t> cps;
            for (size_t i = 0; i < outLength; i += 4)
                cps.push_back((uint32_t)out[i] | (uint32_t)out[i + 1] << 8 | (uint32_t)out[i + 2] << 16 |
                              (uint32_t)out[i + 3] << 24);
            decoded.push_back({packBytes(seq.data(), seq.size()), packCps(cps)});
        }
    };
    decodeAll(0, false);
    if (isSiSo(t)) decodeAll(1, true);
    std::sort(decoded.begin(), decoded.end());
    auto decodingOf = [&](uint64_t bytes) -> uint64_t {
        auto it = std::lower_bound(decoded.begin(), decoded.end(), std::make_pair(bytes, (uint64_t)0));
        return it != decoded.end() && it->first == bytes ? it->second : 0;
    };

    // iconv's encoding of every code point.
    std::vector<uint64_t> encoded(0x110000, 0);
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) c = 0xE000;
        uint8_t in[4] = {(uint8_t)c, (uint8_t)(c >> 8), (uint8_t)(c >> 16), 0};
        if (!enc.run(in, 4, out, outLength) || outLength == 0) continue;
        const uint8_t *b = out;
        if (isSiSo(t) && outLength >= 3 && out[0] == 0x0E && out[outLength - 1] == 0x0F) {
            ++b;
            outLength -= 2;
        }
        if (outLength <= 5) encoded[c] = packBytes(b, outLength);
    }

    std::vector<Classified> theirs, mine;
    for (auto &d : decoded) {
        std::vector<uint32_t> cps = unpackCps(d.second);
        bool rt = cps.size() == 1 && encoded[cps[0]] == d.first;
        theirs.push_back({d.second, d.first, rt ? 'r' : 'b'});
    }
    for (uint32_t c = 0; c <= 0x10FFFF; ++c)
        if (encoded[c] && decodingOf(encoded[c]) != packCps({c})) theirs.push_back({packCps({c}), encoded[c], 'f'});
    std::vector<bool> tableEncodes(0x110000, false);
    for (const MapEntry &m : t.maps) {
        mine.push_back({packCps(m.cps), packBytes(m.bytes.data(), m.bytes.size()), m.kind});
        if (m.kind != 'b' && m.cps.size() == 1) tableEncodes[m.cps[0]] = true;
    }
    // GB 18030 mode: the linear ranges apply after the tables, so their
    // code decodes always and encodes only what the tables leave unmapped.
    if (t.gb18030) {
        std::sort(mine.begin(), mine.end());
        size_t listed = mine.size();
        for (uint32_t c = 0x80; c <= 0x10FFFF; ++c) {
            std::vector<uint8_t> b = qeltest::gb18030Algorithmic(c);
            if (b.empty()) continue;
            Classified e{packCps({c}), packBytes(b.data(), b.size()), tableEncodes[c] ? 'b' : 'r'};
            if (!std::binary_search(mine.begin(), mine.begin() + (long)listed, e)) mine.push_back(e);
        }
    }
    std::sort(theirs.begin(), theirs.end());
    std::sort(mine.begin(), mine.end());

    std::set<std::string> allowed = readAllowList();
    size_t unexplained = 0, explained = 0, agreed = 0;
    size_t i = 0, j = 0;
    while (i < mine.size() || j < theirs.size()) {
        Classified k;
        char m = '-', o = '-';
        if (j == theirs.size() || (i < mine.size() && mine[i] < theirs[j])) {
            k = mine[i++];
            m = k.kind;
        } else if (i == mine.size() || theirs[j] < mine[i]) {
            k = theirs[j++];
            o = k.kind;
        } else {
            k = mine[i];
            m = mine[i++].kind;
            o = theirs[j++].kind;
        }
        if (m == o) {
            ++agreed;
            continue;
        }
        std::string text = keyText(name, k.cps, k.bytes, m, o);
        if (allowed.count(text)) {
            ++explained;
        } else if (++unexplained <= 30) {
            ADD_FAILURE() << text;
        }
    }
    EXPECT_EQ(unexplained, 0u) << name << ": " << agreed << " agree, " << explained << " differences explained";
    EXPECT_GT(agreed, 0u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, MbcsIconv, ::testing::ValuesIn(iconvTables()),
                         [](const ::testing::TestParamInfo<std::string> &i) {
                             std::string n;
                             for (char c : i.param) n += std::isalnum((unsigned char)c) ? c : '_';
                             return n;
                         });

}  // namespace
