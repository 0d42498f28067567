// genunames: writes datapackage/generated/unames.qel, the character name
// item of the data package (data format "unam" 1.0), and beside it
// unames.txt, which says what the item holds.
//
//   genunames <UCD folder> <output root>
//
// Sources: UnicodeData.txt (field 1, the character name; field 10, the
// Unicode 1.0 name; field 11, the ISO comment), NameAliases.txt (the formal
// aliases, Unicode 5.2 section 4.8) and Jamo.txt (the short names that make
// up the Hangul syllable names, Unicode 5.2 section 3.12). Names that follow
// a rule are written as algorithmic ranges: the CJK unified ideographs
// ("CJK UNIFIED IDEOGRAPH-" and the code point in hexadecimal) and the
// Hangul syllables (prefix "HANGUL SYLLABLE " and one short name each of the
// leading consonant, vowel and trailing consonant). Every other name is
// stored in groups of 32 code points as the fields
// "<name>;<1.0 name>;<ISO comment>;<alias>", tokenized by words.
//
// The tool stops on a missing file, a name with a character outside the
// invariant set, an alias for a code point without a name line, an entry
// longer than the 75 bytes of the length nibbles, more tokens than the
// token table can index, and on a code point range it does not know. After
// writing, it decodes the image with the same rules as the runtime and
// checks every name against the input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ucdparse.h"

using ucd::cpName;
using ucd::fail;
using ucd::Line;

namespace {

const int kFields = 4;          // name, 1.0 name, ISO comment, alias
const size_t kMaxEntry = 75;    // longest length the nibbles express
const uint16_t kLiteral = 0xFFFF, kLead = 0xFFFE;

struct Range {
    uint32_t first, last;
    int type;                               // 0 hexadecimal, 1 factorized
    std::string prefix;
    int digits = 0;                         // type 0
    std::vector<std::vector<std::string>> elements;  // type 1, one list per factor
};

bool invariantChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr(" \"%&'()*+,-./:;<=>?_", c) != nullptr;
}

void put16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    if (v > 0xFFFF) fail("value " + std::to_string(v) + " does not fit 16 bits");
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}
void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}
void pad(std::vector<uint8_t> &b, size_t align) {
    while (b.size() % align) b.push_back(0);
}

// Words are the runs between spaces and hyphens; only they become tokens.
std::vector<std::string> splitWords(const std::string &s) {
    std::vector<std::string> out;
    std::string w;
    for (char c : s) {
        if (c == ' ' || c == '-') {
            if (!w.empty()) out.push_back(w), w.clear();
            out.push_back(std::string(1, c));
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

struct Tokens {
    std::vector<uint16_t> table;            // token count entries
    std::string strings;                    // NUL-terminated token strings
    std::map<std::string, std::vector<uint8_t>> code;  // word -> its bytes
};

// Expands one stored entry the way the runtime does (for the cross-check).
std::string expandField(const Tokens &t, const std::vector<uint8_t> &entry, int field) {
    size_t i = 0, n = entry.size();
    for (int skip = 0; skip < field; ++skip) {
        while (i < n && entry[i] != ';') ++i;
        if (i < n) ++i;
    }
    std::string out;
    while (i < n) {
        uint8_t b = entry[i++];
        if (b >= t.table.size()) {
            if (b == ';') break;
            out += (char)b;
            continue;
        }
        uint16_t e = t.table[b];
        if (e == kLead) {
            if (i >= n) fail("cross-check: a two-byte token is cut off");
            e = t.table[(size_t)b << 8 | entry[i++]];
        }
        if (e == kLiteral) {
            if (b == ';') break;
            out += (char)b;
        } else {
            out += t.strings.c_str() + e;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: genunames <UCD 5.2.0 folder> <output root>\n");
        return 2;
    }
    const std::string dir = argv[1], root = argv[2];
    ucd::requireFiles(dir, {"UnicodeData.txt", "NameAliases.txt", "Jamo.txt"});
    const std::string version = ucd::fileVersion(dir, "NameAliases.txt");
    if (ucd::fileVersion(dir, "Jamo.txt") != version) fail("Jamo.txt and NameAliases.txt differ in version");
    unsigned vmaj = 0, vmin = 0, vmic = 0;
    if (std::sscanf(version.c_str(), "%u.%u.%u", &vmaj, &vmin, &vmic) != 3 || vmaj > 255 || vmin > 255 || vmic > 255)
        fail("bad Unicode version " + version);

    std::map<uint32_t, std::vector<std::string>> fields;  // code point -> 4 fields
    std::vector<Range> ranges;
    ucd::parse(dir, "UnicodeData.txt", [&](const Line &line) {
        if (line.missing) return;
        if (line.fields.size() < 14) fail(line, "too few fields");
        const std::string &name = line.fields[0];
        if (line.start != line.end) {
            if (name.compare(0, 14, "<CJK Ideograph") == 0) {
                Range r{line.start, line.end, 0, "CJK UNIFIED IDEOGRAPH-", line.end > 0xFFFF ? 5 : 4, {}};
                ranges.push_back(r);
            } else if (name.compare(0, 16, "<Hangul Syllable") == 0) {
                ranges.push_back(Range{line.start, line.end, 1, "HANGUL SYLLABLE ", 0, {}});
            } else if (name.find("Surrogate") == std::string::npos && name.find("Private Use") == std::string::npos) {
                fail(line, "unknown code point range " + name);
            }
            return;
        }
        std::vector<std::string> f(kFields);
        if (name[0] != '<') f[0] = name;
        else if (name != "<control>") fail(line, "unknown name in angle brackets " + name);
        f[1] = line.fields[9];
        f[2] = line.fields[10];
        for (int k = 0; k < 3; ++k)
            for (unsigned char ch : f[k])
                if (!invariantChar(ch)) fail(line, "name character outside the invariant set");
        if (f[0].size() >= 120 || f[1].size() >= 120) fail(line, "a name of 120 characters or more");
        fields[line.start] = f;
    });
    ucd::parse(dir, "NameAliases.txt", [&](const Line &line) {
        if (line.missing) return;
        if (line.fields.size() != 1 || line.fields[0].empty()) fail(line, "expected one alias field");
        auto it = fields.find(line.start);
        if (it == fields.end()) fail(line, "alias of a code point without a name line");
        if (!it->second[3].empty()) fail(line, "a second alias for " + cpName(line.start));
        for (unsigned char ch : line.fields[0])
            if (!invariantChar(ch)) fail(line, "alias character outside the invariant set");
        it->second[3] = line.fields[0];
    });

    // Hangul: the short names of Jamo.txt, indexed L, V, T (UAX #15 / 3.12).
    std::vector<std::string> jl, jv, jt{""};
    ucd::parse(dir, "Jamo.txt", [&](const Line &line) {
        if (line.missing) return;
        std::string s = line.fields.empty() ? std::string() : line.fields[0];
        if (line.start >= 0x1100 && line.start <= 0x1112) jl.push_back(s);
        else if (line.start >= 0x1161 && line.start <= 0x1175) jv.push_back(s);
        else if (line.start >= 0x11A8 && line.start <= 0x11C2) jt.push_back(s);
    });
    if (jl.size() != 19 || jv.size() != 21 || jt.size() != 28) fail("Jamo.txt: expected 19, 21 and 27 short names");
    for (Range &r : ranges) {
        if (r.type == 1) {
            r.elements = {jl, jv, jt};
            if (r.last - r.first + 1 != 19u * 21 * 28) fail("the Hangul syllable range is not 11172 code points");
        }
    }
    if (ranges.empty()) fail("UnicodeData.txt has no algorithmic ranges");
    for (auto &e : fields)
        for (const Range &r : ranges)
            if (e.first >= r.first && e.first <= r.last) fail("a named line inside a range at " + cpName(e.first));

    // ---- Tokens: every word that saves bytes gets one. Literal bytes are
    // the characters used in names; ';' must stay literal (it separates
    // the fields). Token bytes are the unused byte values from 1 up: the
    // lowest become lead bytes of two-byte tokens, the rest single-byte tokens.
    bool used[256] = {};
    used[0] = used[(unsigned char)';'] = true;
    std::map<std::string, long> freq;
    for (auto &e : fields)
        for (const std::string &f : e.second)
            for (const std::string &w : splitWords(f)) {
                for (unsigned char ch : w) used[ch] = true;
                if (w.size() >= 2) ++freq[w];
            }
    std::vector<uint8_t> freeBytes;
    for (int b = 1; b < 256; ++b)
        if (!used[b]) freeBytes.push_back((uint8_t)b);
    std::vector<std::pair<long, std::string>> cand;
    for (auto &w : freq) {
        long len = (long)w.first.size(), saving = (len - 2) * w.second - (len + 3);
        if (saving > 0) cand.push_back({-((len - 1) * w.second), w.first});
    }
    std::sort(cand.begin(), cand.end());
    size_t nTokens = cand.size();
    // Choose the number of lead bytes k: free - k single tokens and 256 k pairs.
    size_t k = 0;
    while ((freeBytes.size() - k) + 254 * k < nTokens) {
        if (++k >= freeBytes.size()) fail("more tokens than the token table can index");
    }
    Tokens tok;
    size_t tokenCount = k == 0 ? 256 : ((size_t)freeBytes[k - 1] + 1) * 256;
    if (tokenCount > 0xFFFF) fail("token count does not fit 16 bits");
    tok.table.assign(tokenCount, kLiteral);
    for (size_t i = 0; i < k; ++i) tok.table[freeBytes[i]] = kLead;
    size_t next = 0;
    auto addToken = [&](size_t index, const std::string &w, std::vector<uint8_t> bytes) {
        if (tok.strings.size() > 0xFFFD) fail("token strings exceed 16-bit offsets");
        tok.table[index] = (uint16_t)tok.strings.size();
        tok.strings += w;
        tok.strings += '\0';
        tok.code[w] = bytes;
    };
    for (size_t i = k; i < freeBytes.size() && next < nTokens; ++i, ++next)
        addToken(freeBytes[i], cand[next].second, {freeBytes[i]});
    // A second byte is never ';' (skipping fields scans for it byte by
    // byte) nor 0, which keeps the second bytes within the 254 values a
    // swap to another character family can renumber them to.
    for (size_t lead = 0; lead < k; ++lead)
        for (int second = 1; second < 256 && next < nTokens; ++second) {
            if (second == ';') continue;
            addToken((size_t)freeBytes[lead] << 8 | (size_t)second, cand[next].second,
                     {freeBytes[lead], (uint8_t)second});
            ++next;
        }
    if (next != nTokens) fail("not every token got a code");

    // ---- Entries: the fields, tokenized, with trailing empty fields dropped.
    std::map<uint32_t, std::vector<uint8_t>> entries;
    for (auto &e : fields) {
        int last = kFields - 1;
        while (last > 0 && e.second[last].empty()) --last;
        std::vector<uint8_t> bytes;
        for (int f = 0; f <= last; ++f) {
            if (f) bytes.push_back(';');
            for (const std::string &w : splitWords(e.second[f])) {
                auto it = tok.code.find(w);
                if (it != tok.code.end()) bytes.insert(bytes.end(), it->second.begin(), it->second.end());
                else bytes.insert(bytes.end(), w.begin(), w.end());
            }
        }
        if (bytes.size() > kMaxEntry) fail("the entry of " + cpName(e.first) + " is longer than 75 bytes");
        if (!bytes.empty()) entries[e.first] = bytes;
    }

    // ---- Layout.
    std::vector<uint8_t> p(18, 0);
    for (uint16_t e : tok.table) {
        size_t at = p.size();
        p.resize(at + 2);
        put16(p, at, e);
    }
    put16(p, 16, (uint32_t)tokenCount);
    const size_t tokenStringsAt = p.size();
    p.insert(p.end(), tok.strings.begin(), tok.strings.end());
    pad(p, 2);
    const size_t groupsAt = p.size();
    std::vector<uint8_t> groupStrings;
    std::vector<uint32_t> groupRecords;  // number, offset
    for (auto it = entries.begin(); it != entries.end();) {
        uint32_t group = it->first >> 5;
        if (group > 0xFFFF) fail("group number does not fit 16 bits");
        std::vector<const std::vector<uint8_t> *> names(32, nullptr);
        for (; it != entries.end() && (it->first >> 5) == group; ++it) names[it->first & 31] = &it->second;
        groupRecords.push_back(group);
        groupRecords.push_back((uint32_t)groupStrings.size());
        std::vector<uint8_t> nibbles;
        for (auto *n : names) {
            size_t len = n ? n->size() : 0;
            if (len < 12) {
                nibbles.push_back((uint8_t)len);
            } else {
                nibbles.push_back((uint8_t)(12 | ((len - 12) >> 4)));
                nibbles.push_back((uint8_t)((len - 12) & 15));
            }
        }
        if (nibbles.size() & 1) nibbles.push_back(0);
        for (size_t i = 0; i < nibbles.size(); i += 2) groupStrings.push_back((uint8_t)(nibbles[i] << 4 | nibbles[i + 1]));
        for (auto *n : names)
            if (n) groupStrings.insert(groupStrings.end(), n->begin(), n->end());
    }
    const size_t groupCount = groupRecords.size() / 2;
    p.resize(groupsAt + 2 + 6 * groupCount);
    put16(p, groupsAt, (uint32_t)groupCount);
    for (size_t g = 0; g < groupCount; ++g) {
        put16(p, groupsAt + 2 + 6 * g, groupRecords[2 * g]);
        put16(p, groupsAt + 4 + 6 * g, groupRecords[2 * g + 1] >> 16);
        put16(p, groupsAt + 6 + 6 * g, groupRecords[2 * g + 1] & 0xFFFF);
    }
    const size_t groupStringsAt = p.size();
    p.insert(p.end(), groupStrings.begin(), groupStrings.end());
    pad(p, 4);
    const size_t rangesAt = p.size();
    p.resize(rangesAt + 4);
    put32(p, rangesAt, (uint32_t)ranges.size());
    for (const Range &r : ranges) {
        size_t at = p.size();
        p.resize(at + 12);
        put32(p, at, r.first);
        put32(p, at + 4, r.last);
        p[at + 8] = (uint8_t)r.type;
        if (r.type == 0) {
            p[at + 9] = (uint8_t)r.digits;
        } else {
            p[at + 9] = (uint8_t)r.elements.size();
            for (auto &list : r.elements) {
                size_t f = p.size();
                p.resize(f + 2);
                put16(p, f, (uint32_t)list.size());
            }
        }
        p.insert(p.end(), r.prefix.begin(), r.prefix.end());
        p.push_back(0);
        for (auto &list : r.elements)
            for (auto &s : list) p.insert(p.end(), s.begin(), s.end()), p.push_back(0);
        pad(p, 4);
        put16(p, at + 10, (uint32_t)(p.size() - at));
    }
    put32(p, 0, (uint32_t)tokenStringsAt);
    put32(p, 4, (uint32_t)groupsAt);
    put32(p, 8, (uint32_t)groupStringsAt);
    put32(p, 12, (uint32_t)rangesAt);

    // ---- Cross-check: decode every stored entry back from the image's
    // token table and compare every field with the input.
    for (auto &e : fields) {
        auto it = entries.find(e.first);
        std::vector<uint8_t> bytes = it == entries.end() ? std::vector<uint8_t>() : it->second;
        for (int f = 0; f < kFields; ++f)
            if (expandField(tok, bytes, f) != e.second[f]) fail("cross-check: field " + std::to_string(f) + " of " + cpName(e.first));
    }

    // ---- The item: a 32-byte data header, then the payload.
    std::vector<uint8_t> item(32, 0);
    put16(item, 0, 32);
    item[2] = 0xda;
    item[3] = 0x27;
    put16(item, 4, 20);
    item[8] = 0;   // little-endian
    item[9] = 0;   // ASCII family
    item[10] = 2;  // UTF-16 unit size
    std::memcpy(&item[12], "unam", 4);
    item[16] = 1;
    item[20] = (uint8_t)vmaj;
    item[21] = (uint8_t)vmin;
    item[22] = (uint8_t)vmic;
    item.insert(item.end(), p.begin(), p.end());

    const std::string outDir = root + "/datapackage/generated";
    ucd::makeDirs(outDir);
    const std::string outFile = outDir + "/unames.qel";
    FILE *fp = std::fopen(outFile.c_str(), "wb");
    if (!fp || std::fwrite(item.data(), 1, item.size(), fp) != item.size() || std::fclose(fp) != 0)
        fail("cannot write " + outFile);
    const std::string txtFile = outDir + "/unames.txt";
    fp = std::fopen(txtFile.c_str(), "w");
    if (!fp) fail("cannot write " + txtFile);
    std::fprintf(fp,
                 "unames.qel: generated by tools/ucd/genunames from the Unicode Character Database %s\n"
                 "(UnicodeData.txt, NameAliases.txt, Jamo.txt); do not edit.\n"
                 "Rerun: cmake --build --preset release --target regen\n"
                 "\n"
                 "data format \"unam\" 1.0, data version %s\n"
                 "item bytes:          %zu (32-byte header)\n"
                 "token count:         %zu (%zu tokens, %zu lead bytes)\n"
                 "token string bytes:  %zu\n"
                 "groups:              %zu\n"
                 "group string bytes:  %zu\n"
                 "stored entries:      %zu (longest %zu bytes of 75)\n"
                 "algorithmic ranges:  %zu\n",
                 version.c_str(), version.c_str(), item.size(), tokenCount, nTokens, k, tok.strings.size(),
                 groupCount, groupStrings.size(), entries.size(),
                 [&] {
                     size_t m = 0;
                     for (auto &e : entries) m = std::max(m, e.second.size());
                     return m;
                 }(),
                 ranges.size());
    for (const Range &r : ranges)
        std::fprintf(fp, "  U+%04X..U+%04X type %d \"%s\"\n", r.first, r.last, r.type, r.prefix.c_str());
    if (std::fclose(fp) != 0) fail("cannot write " + txtFile);
    return 0;
}
