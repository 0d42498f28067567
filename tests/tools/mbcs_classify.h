// Classifying every mapping of a charset by converting: every byte
// sequence of the table's structure decoded and every code point encoded;
// a pair that converts both ways is a round trip (r), one way a fallback
// (b to Unicode, f from Unicode). Used with glibc's iconv as the
// converter, and with this library's table converters, against the
// committed mapping tables and each other; the expected differences are
// listed with their reasons in mbcs_iconv_allow.txt (one line each: table,
// code points, bytes, the table's kind, iconv's kind; "-" for none).
//
// A set that glibc has only inside a stateful charset (ISO-IR-165 as the G1
// set ESC $ ) E of ISO-2022-CN-EXT) is reached through that charset: each
// code is decoded between the set's designation + SO and SI, and a code point
// is the set's where the encoder writes it in that wrapping. The encoder picks
// one set per code point (GB 2312 first, then ISO-IR-165, the CNS 11643
// planes, ASCII), so a code point it writes in another set says nothing
// about this one: it round-trips through its one code here when exactly one
// code decodes to it.
#ifndef QELTEST_MBCS_CLASSIFY_H
#define QELTEST_MBCS_CLASSIFY_H

#include "maptable.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qeltest {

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
inline uint64_t packCps(const std::vector<uint32_t> &cps) {
    uint64_t k = 0;
    for (size_t i = 0; i < cps.size() && i < 3; ++i) k |= (uint64_t)(cps[i] + 1) << (21 * i);
    return k;
}
inline std::vector<uint32_t> unpackCps(uint64_t k) {
    std::vector<uint32_t> cps;
    for (; k; k >>= 21) cps.push_back((uint32_t)(k & 0x1FFFFF) - 1);
    return cps;
}
inline uint64_t packBytes(const uint8_t *b, size_t n) {
    uint64_t k = (uint64_t)n << 40;
    for (size_t i = 0; i < n; ++i) k |= (uint64_t)b[i] << (8 * (n - 1 - i));
    return k;
}
inline std::vector<uint8_t> unpackBytes(uint64_t k) {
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

inline std::string keyText(const std::string &table, uint64_t cps, uint64_t bytes, char mine, char theirs) {
    return table + " " + cpsText(unpackCps(cps)) + " " + hexBytes(unpackBytes(bytes)) + " " + mine +
           " " + theirs;
}

inline std::set<std::string> readAllowList() {
    std::set<std::string> allowed;
    std::ifstream in(sourceDir() + "/tests/tools/mbcs_iconv_allow.txt");
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream ls(line);
        std::string f[5];
        if (ls >> f[0] >> f[1] >> f[2] >> f[3] >> f[4]) allowed.insert(f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " " + f[4]);
    }
    return allowed;
}

inline std::vector<std::string> iconvTables() {
    std::vector<std::string> out;
    for (const std::string &n : mapTableNames()) {
        MapTable t;
        if (readMapTable(mapTableDir() + "/" + n + ".map", t, true).empty() && !t.iconvName.empty())
            out.push_back(n);
    }
    return out;
}

inline bool isSiSo(const MapTable &t) { return t.states[0][0x0E].action == 'c'; }

// What a converter does with every sequence and code point: the decoded
// (bytes, code points) pairs sorted by bytes, and the encoding of every
// code point (0 for none), packed.
struct Sweep {
    std::vector<std::pair<uint64_t, uint64_t>> decoded;
    std::vector<uint64_t> encoded = std::vector<uint64_t>(0x110000, 0);
    // A set inside a stateful charset: per code point, whether the encoder
    // wrote it in another of the charset's sets (empty otherwise).
    std::vector<bool> elsewhere;
};

// The byte sequences a sweep decodes: every sequence of the structure from
// state 0, and for SO/SI tables from the double-byte state (between SO and
// SI); GB 18030's four-byte codes without table slots too.
inline std::vector<std::pair<std::vector<uint8_t>, bool>> sweepSequences(const MapTable &t) {
    MapTable walkable = t;
    if (t.gb18030)  // the algorithmic four-byte codes too
        for (auto &st : walkable.states)
            for (auto &e : st)
                if (e.action == 'u') e.action = 'v';
    std::vector<std::pair<std::vector<uint8_t>, bool>> out;
    for (auto &seq : structureSequences(walkable, 0)) out.push_back({seq, false});
    if (isSiSo(t))
        for (auto &seq : structureSequences(walkable, 1)) out.push_back({seq, true});
    return out;
}

// Classifies a sweep. A decoding of several code points is a round trip
// when encodeString (if given) encodes them back to the bytes.
inline std::vector<Classified> classifySweep(Sweep &s,
                                             const std::function<uint64_t(const std::vector<uint32_t> &)> &encodeString) {
    std::sort(s.decoded.begin(), s.decoded.end());
    auto decodingOf = [&](uint64_t bytes) -> uint64_t {
        auto it = std::lower_bound(s.decoded.begin(), s.decoded.end(), std::make_pair(bytes, (uint64_t)0));
        return it != s.decoded.end() && it->first == bytes ? it->second : 0;
    };
    std::vector<uint8_t> decoders;  // per code point, how many codes decode to it (a set inside a charset)
    if (!s.elsewhere.empty()) {
        decoders.assign(0x110000, 0);
        for (auto &d : s.decoded) {
            std::vector<uint32_t> cps = unpackCps(d.second);
            if (cps.size() == 1 && decoders[cps[0]] < 255) ++decoders[cps[0]];
        }
    }
    std::vector<Classified> out;
    for (auto &d : s.decoded) {
        std::vector<uint32_t> cps = unpackCps(d.second);
        bool rt = cps.size() == 1 ? s.encoded[cps[0]] == d.first ||
                                        (!decoders.empty() && s.elsewhere[cps[0]] && decoders[cps[0]] == 1)
                                  : encodeString && encodeString(cps) == d.first;
        out.push_back({d.second, d.first, rt ? 'r' : 'b'});
    }
    for (uint32_t c = 0; c <= 0x10FFFF; ++c)
        if (s.encoded[c] && decodingOf(s.encoded[c]) != packCps({c})) out.push_back({packCps({c}), s.encoded[c], 'f'});
    std::sort(out.begin(), out.end());
    return out;
}

// iconv's sweep of a table's charset.
inline Sweep iconvSweep(const MapTable &t) {
    Sweep s;
    Iconv dec("UTF-32LE", t.iconvName), enc(t.iconvName, "UTF-32LE");
    EXPECT_TRUE(dec.ok() && enc.ok()) << "iconv does not know " << t.iconvName;
    if (!dec.ok() || !enc.ok()) return s;
    uint8_t out[64];
    size_t outLength = 0;
    for (const auto &sq : sweepSequences(t)) {
        const std::vector<uint8_t> &seq = sq.first;
        uint8_t in[32];
        size_t n = 0;
        for (uint8_t b : t.iconvBefore) in[n++] = b;
        if (sq.second) in[n++] = 0x0E;
        for (uint8_t b : seq) in[n++] = b;
        if (sq.second) in[n++] = 0x0F;
        for (uint8_t b : t.iconvAfter) in[n++] = b;
        if (!dec.run(in, n, out, outLength) || outLength == 0 || outLength % 4 || outLength > 12) continue;
        std::vector<uint32_t> cps;
        for (size_t i = 0; i < outLength; i += 4)
            cps.push_back((uint32_t)out[i] | (uint32_t)out[i + 1] << 8 | (uint32_t)out[i + 2] << 16 |
                          (uint32_t)out[i + 3] << 24);
        s.decoded.push_back({packBytes(seq.data(), seq.size()), packCps(cps)});
    }
    const size_t before = t.iconvBefore.size(), after = t.iconvAfter.size();
    if (before) s.elsewhere.assign(0x110000, false);
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) c = 0xE000;
        uint8_t in[4] = {(uint8_t)c, (uint8_t)(c >> 8), (uint8_t)(c >> 16), 0};
        if (!enc.run(in, 4, out, outLength) || outLength == 0) continue;
        const uint8_t *b = out;
        if (isSiSo(t) && outLength >= 3 && out[0] == 0x0E && out[outLength - 1] == 0x0F) {
            ++b;
            outLength -= 2;
        }
        if (before) {
            if (outLength <= before + after || !std::equal(t.iconvBefore.begin(), t.iconvBefore.end(), out) ||
                !std::equal(t.iconvAfter.begin(), t.iconvAfter.end(), out + outLength - after)) {
                s.elsewhere[c] = true;
                continue;
            }
            b = out + before;
            outLength -= before + after;
        }
        if (outLength <= 5) s.encoded[c] = packBytes(b, outLength);
    }
    return s;
}

// Merges two sorted classifications; every difference must be in the
// allow-list as "<name> <code points> <bytes> <mine> <theirs>".
inline void expectSameClassification(const std::string &name, const std::vector<Classified> &mine,
                                     const std::vector<Classified> &theirs) {
    static const std::set<std::string> allowed = readAllowList();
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

}  // namespace qeltest

#endif  // QELTEST_MBCS_CLASSIFY_H
