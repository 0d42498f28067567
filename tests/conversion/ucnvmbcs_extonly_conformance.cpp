// Extension-only items (an extension over a base table named in the item)
// and their DBCS-only views, built here by hand since none is shipped and
// makecnv writes only full tables: the item is written into a scratch
// folder beside a copy of its base and opened with ucnv_openPackage. The
// extension also holds mappings across characters, so that matches held
// across calls, replays and the fallback to a shorter match run on to
// Unicode as well.
#include "support/cnv_harness.h"
#include "support/testdata.h"

#include "qel/ucnv.h"
#include "qel/ucnv_err.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using qeltest::bytes;

void put32(std::string &s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); }
void append32(std::string &s, uint32_t v) { s.append(reinterpret_cast<const char *>(&v), 4); }
void append16(std::string &s, uint16_t v) { s.append(reinterpret_cast<const char *>(&v), 2); }

// A small extension: to-Unicode byte sequences and from-Unicode BMP code
// point sequences, each with its result value.
struct Extension {
    std::map<std::string, uint32_t> toU;
    std::vector<uint16_t> toUUChars;
    std::map<std::u16string, uint32_t> fromU;

    static uint32_t codePoint(UChar32 c) { return 0x800000u | (0x1f0000u + (uint32_t)c); }
    uint32_t string(const std::u16string &s) {
        uint32_t index = (uint32_t)toUUChars.size();
        toUUChars.insert(toUUChars.end(), s.begin(), s.end());
        return 0x800000u | ((uint32_t)(s.size() + 12) << 18) | index;
    }
    static uint32_t bytesValue(const std::string &b) {
        uint32_t v = 0x80000000u | ((uint32_t)b.size() << 24);
        for (char c : b) v = (v & 0xff000000u) | ((v << 8) & 0xffffffu) | (uint8_t)c;
        return v;
    }

    // To-Unicode sections from the prefix tree, section 0 first.
    uint32_t toUSection(std::vector<uint32_t> &t, const std::string &prefix) const {
        std::map<uint8_t, bool> next;  // byte -> has longer entries
        for (auto &kv : toU)
            if (kv.first.size() > prefix.size() && kv.first.compare(0, prefix.size(), prefix) == 0)
                next[(uint8_t)kv.first[prefix.size()]] |= kv.first.size() > prefix.size() + 1;
        uint32_t at = (uint32_t)t.size();
        auto self = toU.find(prefix);
        t.push_back(((uint32_t)next.size() << 24) | (self != toU.end() && !prefix.empty() ? self->second : 0));
        t.resize(t.size() + next.size());
        uint32_t k = at + 1;
        for (auto &kv : next) {
            std::string longer = prefix + (char)kv.first;
            uint32_t v = kv.second ? toUSection(t, longer) : toU.at(longer);
            t[k++] = ((uint32_t)kv.first << 24) | v;
        }
        return at;
    }
    uint32_t fromUSection(std::vector<uint16_t> &units, std::vector<uint32_t> &values, const std::u16string &prefix) const {
        std::map<char16_t, bool> next;
        for (auto &kv : fromU)
            if (kv.first.size() > prefix.size() && kv.first.compare(0, prefix.size(), prefix) == 0)
                next[kv.first[prefix.size()]] |= kv.first.size() > prefix.size() + 1;
        if (next.empty()) return fromU.at(prefix);
        uint32_t at = (uint32_t)units.size();
        auto self = fromU.find(prefix);
        units.push_back((uint16_t)next.size());
        values.push_back(self != fromU.end() ? self->second : 0);
        for (auto &kv : next) {
            units.push_back(kv.first);
            values.push_back(0);
        }
        uint32_t k = at + 1;
        for (auto &kv : next) values[k++] = fromUSection(units, values, prefix + kv.first);
        return at;
    }

    std::string build() const {
        std::vector<uint32_t> toUTable;
        if (!toU.empty()) toUSection(toUTable, "");
        std::vector<uint16_t> units{0};
        std::vector<uint32_t> values{0};
        // Stage 1 (64 entries, BMP), one stage 2 block per 1024 code points
        // used (block 64 is the empty one), one stage 3 block per 16.
        std::vector<uint16_t> stage12(64 + 64, 64), stage3(16, 0);
        std::vector<uint32_t> stage3b{0};
        std::map<char16_t, bool> firsts;
        for (auto &kv : fromU) firsts[kv.first[0]] = true;
        std::fill(stage12.begin() + 64, stage12.end(), 0);
        for (auto &kv : firsts) {
            char16_t c = kv.first;
            if (stage12[c >> 10] == 64) {
                stage12[c >> 10] = (uint16_t)stage12.size();
                stage12.resize(stage12.size() + 64, 0);
            }
            uint16_t &i2 = stage12[stage12[c >> 10] + ((c >> 4) & 0x3f)];
            if (i2 == 0) {
                i2 = (uint16_t)(stage3.size() >> 2);
                stage3.resize(stage3.size() + 16, 0);
            }
            stage3[((size_t)i2 << 2) + (c & 0xf)] = (uint16_t)stage3b.size();
            stage3b.push_back(fromUSection(units, values, std::u16string(1, c)));
        }
        std::string out(128, '\0');
        auto array32 = [&](int index, int lengthIndex, const std::vector<uint32_t> &a) {
            put32(out, (size_t)index * 4, (uint32_t)out.size());
            if (lengthIndex >= 0) put32(out, (size_t)lengthIndex * 4, (uint32_t)a.size());
            for (uint32_t v : a) append32(out, v);
        };
        auto array16 = [&](int index, int lengthIndex, const std::vector<uint16_t> &a) {
            put32(out, (size_t)index * 4, (uint32_t)out.size());
            if (lengthIndex >= 0) put32(out, (size_t)lengthIndex * 4, (uint32_t)a.size());
            for (uint16_t v : a) append16(out, v);
        };
        put32(out, 0, 32);
        array32(1, 2, toUTable);
        array32(6, 7, values);
        array32(15, 16, stage3b);
        array16(3, 4, toUUChars);
        array16(5, -1, units);
        array16(10, 12, stage12);
        put32(out, 11 * 4, 64);
        array16(13, 14, stage3);
        put32(out, 8 * 4, (uint32_t)out.size());  // no result bytes
        while (out.size() % 4 != 0) out.push_back('\0');
        put32(out, 17 * 4, 2);
        put32(out, 18 * 4, 3);
        put32(out, 31 * 4, (uint32_t)out.size());
        return out;
    }
};

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The scratch folder with copies of the shipped bases.
const std::string &folder() {
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/qel-extonly-XXXXXX";
        dir = mkdtemp(tmpl);
        for (const char *base : {"windows-1252", "ibm-930", "shift_jis"}) {
            std::ofstream(dir + "/" + base + ".cnv", std::ios::binary)
                << readFile(qeltest::sourceDir() + "/datapackage/generated/" + base + ".cnv");
        }
    }
    return dir;
}

// Writes an extension-only item: the base's data header and static header
// (with the item's name and byte counts), an MBCS header of output type 14,
// the base name and the extension.
void writeItem(const std::string &name, const std::string &baseName, int minBytes, int maxBytes,
               const std::string &extension, const std::string &headerFrom = "") {
    std::string base = readFile(folder() + "/" + (headerFrom.empty() ? baseName : headerFrom) + ".cnv");
    ASSERT_GT(base.size(), 132u);
    std::string item = base.substr(0, 32 + 100);
    std::memset(&item[32 + 4], 0, 60);
    std::memcpy(&item[32 + 4], name.data(), name.size());
    item[32 + 4 + 60 + 4 + 2] = (char)minBytes;
    item[32 + 4 + 60 + 4 + 3] = (char)maxBytes;
    std::string names = baseName;
    names.push_back('\0');
    while (names.size() % 4 != 0) names.push_back('\0');
    uint32_t extOffset = 32 + (uint32_t)names.size();
    std::string header;
    header.append("\x04\x03\x00\x00", 4);
    for (int i = 0; i < 5; ++i) append32(header, 0);
    append32(header, 14u | (extOffset << 8));
    append32(header, 0);
    item += header + names + extension;
    std::ofstream(folder() + "/" + name + ".cnv", std::ios::binary) << item;
}

struct Opened {
    UConverter *cnv = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    explicit Opened(const char *name) { cnv = ucnv_openPackage((folder() + "/").c_str(), name, &status); }
    ~Opened() { ucnv_close(cnv); }
};

// Over windows-1252 (whose 81, 8D, 8F, 90, 9D are unassigned): 81 8D ->
// U+2603, 81 8D 8F -> "A" + ring above, 90 -> U+2604 but 90 9D 9D -> U+2605;
// from Unicode U+2603 U+0301 -> 81 8D, U+2604 -> 90.
std::string singleByteExtension() {
    Extension x;
    x.toU["\x81\x8d"] = Extension::codePoint(0x2603);
    x.toU["\x81\x8d\x8f"] = x.string(u"A\u030a");
    x.toU["\x90"] = Extension::codePoint(0x2604);
    x.toU["\x90\x9d\x9d"] = Extension::codePoint(0x2605);
    x.fromU[u"\u2603\u0301"] = Extension::bytesValue("\x81\x8d");
    x.fromU[u"\u2604"] = Extension::bytesValue("\x90");
    return x.build();
}

TEST(MbcsExtensionOnly, MatchesAcrossCharactersOverASingleByteBase) {
    writeItem("fixture-ext1252", "windows-1252", 1, 1, singleByteExtension());
    Opened o("fixture-ext1252");
    ASSERT_EQ(o.status, U_ZERO_ERROR) << u_errorName(o.status);
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {bytes({0x41, 0x81, 0x8d, 0x42}), u"A\u2603B"},
        {bytes({0x81, 0x8d, 0x8f}), u"A\u030a"},
        {bytes({0x81, 0x8d, 0x8f, 0x81, 0x8d}), u"A\u030a\u2603"},
        // The longest match is shorter than what was read: 9D 41 again.
        {bytes({0x90, 0x9d, 0x41}), u"\u2604\ufffdA"},
        {bytes({0x90, 0x9d, 0x9d, 0x90}), u"\u2605\u2604"},
        // 81 alone has no mapping: unassigned, then 41 converted again.
        {bytes({0x81, 0x41}), u"\ufffdA"},
        {bytes({0x81}), u"\ufffd"},
        {bytes({0x63}), u"c"},  // the base's own mappings
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qeltest::hex(c.in));
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(o.cnv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
        qeltest::ToURun whole = qeltest::expectToUnicodeStreamsLikeWhole(o.cnv, c.in);
        EXPECT_EQ(qeltest::hex(whole.out), qeltest::hex(c.out));
    }
    // A held partial match is pending until the next byte decides it.
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(o.cnv);
    UChar u[8], *t = u;
    const char *in = "\x81";
    ucnv_toUnicode(o.cnv, &t, u + 8, &in, in + 1, nullptr, FALSE, &status);
    EXPECT_EQ(t, u);
    EXPECT_EQ(ucnv_toUCountPending(o.cnv, &status), 1);
    in = "\x8d";
    ucnv_toUnicode(o.cnv, &t, u + 8, &in, in + 1, nullptr, TRUE, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(qeltest::hex(std::u16string(reinterpret_cast<char16_t *>(u), t - u)), qeltest::hex(std::u16string(u"\u2603")));

    const struct {
        std::u16string text;
        std::string out;
    } fromU[] = {
        {u"\u2603\u0301x", bytes({0x81, 0x8d, 0x78})},
        {u"\u2604", bytes({0x90})},
        {u"\u2603x", bytes({0x1a, 0x78})},  // U+2603 alone has no mapping
        {u"\u20ac", bytes({0x80})},
    };
    for (const auto &c : fromU) {
        SCOPED_TRACE(qeltest::hex(c.text));
        qeltest::FromURun whole = qeltest::expectFromUnicodeStreamsLikeWhole(o.cnv, c.text);
        EXPECT_EQ(qeltest::hex(whole.out), qeltest::hex(c.out));
    }
}

TEST(MbcsExtensionOnly, DbcsOnlyViewsOfMixedBases) {
    // ibm-930 viewed from its double-byte state; 4159 (unassigned there)
    // through the extension.
    Extension x;
    x.toU["\x41\x59"] = Extension::codePoint(0x2603);
    x.fromU[u"\u2603"] = Extension::bytesValue("\x41\x59");
    writeItem("fixture-dbcs930", "ibm-930", 2, 2, x.build());
    Opened ebcdic("fixture-dbcs930");
    ASSERT_EQ(ebcdic.status, U_ZERO_ERROR) << u_errorName(ebcdic.status);
    EXPECT_EQ(ucnv_getType(ebcdic.cnv), UCNV_DBCS);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(ebcdic.cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Double-byte codes without SO; the extension in the double-byte mode.
    qeltest::ToURun run = qeltest::expectToUnicodeStreamsLikeWhole(ebcdic.cnv, bytes({0x44, 0x81, 0x41, 0x59}));
    EXPECT_EQ(run.error, U_ZERO_ERROR);
    EXPECT_EQ(qeltest::hex(run.out), qeltest::hex(std::u16string(u"\u3042\u2603")));
    // SO is illegal in a double-byte-only text.
    run = qeltest::runToUnicode(ebcdic.cnv, bytes({0x44, 0x81, 0x0e, 0x44, 0x81}));
    EXPECT_EQ(run.error, U_ILLEGAL_CHAR_FOUND);
    EXPECT_EQ(qeltest::hex(run.out), qeltest::hex(std::u16string(u"\u3042")));
    // From Unicode: double-byte results without SO/SI, single-byte ones unmapped.
    qeltest::FromURun enc = qeltest::runFromUnicode(ebcdic.cnv, u"\u3042\u2603");
    EXPECT_EQ(enc.error, U_ZERO_ERROR);
    EXPECT_EQ(qeltest::hex(enc.out), qeltest::hex(bytes({0x44, 0x81, 0x41, 0x59})));
    ucnv_setFromUCallBack(ebcdic.cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    enc = qeltest::runFromUnicode(ebcdic.cnv, u"A");
    EXPECT_EQ(enc.error, U_INVALID_CHAR_FOUND);

    // Shift-JIS (one and two bytes): single bytes become illegal.
    writeItem("fixture-dbcssjis", "shift_jis", 2, 2, singleByteExtension());
    Opened sjis("fixture-dbcssjis");
    ASSERT_EQ(sjis.status, U_ZERO_ERROR) << u_errorName(sjis.status);
    ucnv_setToUCallBack(sjis.cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    run = qeltest::expectToUnicodeStreamsLikeWhole(sjis.cnv, bytes({0x82, 0xa0}));
    EXPECT_EQ(qeltest::hex(run.out), qeltest::hex(std::u16string(u"\u3042")));
    run = qeltest::runToUnicode(sjis.cnv, bytes({0x82, 0xa0, 0x41, 0x82, 0xa0}));
    EXPECT_EQ(run.error, U_ILLEGAL_CHAR_FOUND);
    EXPECT_EQ(qeltest::hex(run.out), qeltest::hex(std::u16string(u"\u3042")));
}

TEST(MbcsExtensionOnly, RefusedItems) {
    struct Case {
        const char *name, *base;
        UErrorCode expect;
    } cases[] = {
        {"fixture-self", "fixture-self", U_INVALID_TABLE_FORMAT},          // its own base
        {"fixture-onext", "fixture-ext1252", U_INVALID_TABLE_FILE},        // an extension-only base
        {"fixture-nobase", "no-such-table", U_FILE_ACCESS_ERROR},
    };
    writeItem("fixture-ext1252", "windows-1252", 1, 1, singleByteExtension());
    for (const Case &c : cases) {
        writeItem(c.name, c.base, 1, 1, singleByteExtension(), "windows-1252");
        Opened o(c.name);
        EXPECT_EQ(o.status, c.expect) << c.name << ": " << u_errorName(o.status);
        EXPECT_EQ(o.cnv, nullptr);
    }
}

}  // namespace
