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
    bool run(const uint8_t *in, size_t length, std::vector<uint8_t> &out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[64];
        char *src = const_cast<char *>(reinterpret_cast<const char *>(in));
        size_t srcLeft = length, dstLeft = sizeof buf;
        char *dst = buf;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1 || srcLeft != 0) return false;
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == (size_t)-1) return false;
        out.assign(buf, dst);
        return true;
    }

private:
    iconv_t cd_;
};

using Key = std::pair<std::vector<uint32_t>, std::vector<uint8_t>>;

std::string keyText(const std::string &table, const Key &k, char mine, char theirs) {
    return table + " " + qeltest::cpsText(k.first) + " " + qeltest::hexBytes(k.second) + " " + mine + " " + theirs;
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
        if (qeltest::readMapTable(qeltest::mapTableDir() + "/" + n + ".map", t).empty() && !t.iconvName.empty())
            out.push_back(n);
    }
    return out;
}

bool isSiSo(const MapTable &t) { return t.states[0][0x0E].action == 'c'; }

class MbcsIconv : public ::testing::TestWithParam<std::string> {};

TEST_P(MbcsIconv, EveryMappingClassifiedAsIconvDoes) {
    const std::string name = GetParam();
    MapTable t;
    ASSERT_EQ(qeltest::readMapTable(qeltest::mapTableDir() + "/" + name + ".map", t), "");
    Iconv dec("UTF-32LE", t.iconvName), enc(t.iconvName, "UTF-32LE");
    ASSERT_TRUE(dec.ok() && enc.ok()) << "iconv does not know " << t.iconvName;

    std::map<std::vector<uint8_t>, std::vector<uint32_t>> decoded;
    std::vector<uint8_t> out;
    auto decodeAll = [&](int initial, bool shifted) {
        MapTable walkable = t;
        if (t.gb18030)  // the algorithmic four-byte codes too
            for (auto &st : walkable.states)
                for (auto &e : st)
                    if (e.action == 'u') e.action = 'v';
        for (const auto &seq : qeltest::structureSequences(walkable, initial)) {
            std::vector<uint8_t> in;
            if (shifted) in.push_back(0x0E);
            in.insert(in.end(), seq.begin(), seq.end());
            if (shifted) in.push_back(0x0F);
            if (!dec.run(in.data(), in.size(), out) || out.empty() || out.size() % 4) continue;
            std::vector<uint32_t> cps;
            for (size_t i = 0; i < out.size(); i += 4)
                cps.push_back((uint32_t)out[i] | (uint32_t)out[i + 1] << 8 | (uint32_t)out[i + 2] << 16 |
                              (uint32_t)out[i + 3] << 24);
            decoded[seq] = cps;
        }
    };
    decodeAll(0, false);
    if (isSiSo(t)) decodeAll(1, true);

    std::map<std::vector<uint32_t>, std::vector<uint8_t>> encoded;
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) c = 0xE000;
        uint8_t in[4] = {(uint8_t)c, (uint8_t)(c >> 8), (uint8_t)(c >> 16), 0};
        if (!enc.run(in, 4, out) || out.empty()) continue;
        if (isSiSo(t) && out.size() >= 3 && out.front() == 0x0E && out.back() == 0x0F)
            out = std::vector<uint8_t>(out.begin() + 1, out.end() - 1);
        encoded[{c}] = out;
    }

    std::map<Key, char> theirs, mine;
    for (auto &kv : decoded) {
        auto e = encoded.find(kv.second);
        theirs[{kv.second, kv.first}] = e != encoded.end() && e->second == kv.first ? 'r' : 'b';
    }
    for (auto &kv : encoded)
        if (!theirs.count({kv.first, kv.second})) theirs[{kv.first, kv.second}] = 'f';
    std::set<std::vector<uint32_t>> tableEncodes;
    for (const MapEntry &m : t.maps) {
        mine[{m.cps, m.bytes}] = m.kind;
        if (m.kind != 'b') tableEncodes.insert(m.cps);
    }
    // GB 18030 mode: the linear ranges apply after the tables, so their
    // code decodes always and encodes only what the tables leave unmapped.
    if (t.gb18030)
        for (uint32_t c = 0x80; c <= 0x10FFFF; ++c) {
            std::vector<uint8_t> b = qeltest::gb18030Algorithmic(c);
            if (!b.empty() && !mine.count({{c}, b})) mine[{{c}, b}] = tableEncodes.count({c}) ? 'b' : 'r';
        }

    std::set<std::string> allowed = readAllowList();
    std::set<Key> keys;
    for (auto &kv : theirs) keys.insert(kv.first);
    for (auto &kv : mine) keys.insert(kv.first);
    size_t unexplained = 0, explained = 0, agreed = 0;
    for (const Key &k : keys) {
        auto a = mine.find(k), b = theirs.find(k);
        char m = a == mine.end() ? '-' : a->second, o = b == theirs.end() ? '-' : b->second;
        if (m == o) {
            ++agreed;
            continue;
        }
        std::string text = keyText(name, k, m, o);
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
