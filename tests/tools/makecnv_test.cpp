// makecnv on small tables that use every part of the item layout (direct
// and code-unit entries, fallbacks in both directions in every place they
// can be stored, code-unit pairs, SO/SI, extension data for strings, the
// single-byte substitution, unassigned ranges and the fast range), read
// back with the tests' own reader; and the tool's refusals.
#include "cnvreader.h"
#include "maptable.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace qeltest::cnvreader;

std::string scratch() {
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/qel-makecnv-XXXXXX";
        const char *d = mkdtemp(tmpl);
        dir = d ? d : "/tmp";
    }
    return dir;
}

// Runs makecnv on the text; returns its exit status, the item and its
// messages.
int makecnv(const std::string &text, std::string &item, std::string &messages) {
    std::string in = scratch() + "/t.map", out = scratch() + "/t.cnv", err = scratch() + "/err.txt";
    std::ofstream(in) << text;
    std::remove(out.c_str());
    std::string cmd = std::string("'") + QEL_MAKECNV + "' '" + in + "' '" + out + "' 2>'" + err + "'";
    int rc = std::system(cmd.c_str());
    item.clear();
    messages.clear();
    qeltest::readFile(out, item);
    qeltest::readFile(err, messages);
    return rc;
}

std::string table(const std::string &head, const std::string &maps) {
    int n = 0;
    for (char c : maps) n += c == '\n';
    return head + "mappings " + std::to_string(n) + "\n" + maps + "end\n";
}

const char *kMixedHead =
    "name fixture-mbcs\ncodepage 0\nbytes 1 2\nsubchar 1A\nsubchar1 3F\n"
    "state 0: 00-7f:v 80:u 81-9f:>1 a0-df:v e0-ef:>1 f0-fe:>2 ff:i\n"
    "state 1: 00-3f:i 40-7e:v 7f:i 80-fc:v fd-ff:i\n"
    "state 2: 00-3f:i 40-7e:v 7f:i 80-fc:v fd-ff:i\n";
const char *kMixedMaps =
    "U+0000 00 r\n"
    "U+0041 41 r\n"
    "U+0041+U+030A 8150 r\n"
    "U+005C 5C r\n"
    "U+00A5 5C f\n"        // fallback from Unicode in the fast range: extension
    "U+00A6 80 b\n"        // bytes of a u entry: extension
    "U+00A7 3F s\n"        // the single-byte substitution
    "U+3000 8140 r\n"
    "U+3001 8141 b\n"      // to-Unicode fallback of a code-unit slot
    "U+E000 8142 f\n"      // from-Unicode fallback above the fast range: stage 3
    "U+E001 F042 r\n"      // a pair slot: E000 and the code point
    "U+FF61 A1 r\n"
    "U+FF62 A2 b\n"        // direct fallback entry
    "U+20000 F040 r\n"     // a pair slot: surrogates
    "U+20001 F041 b\n";    // a fallback pair

TEST(MakeCnv, MixedTableReadsBackThroughEveryStorage) {
    std::string item, msg;
    ASSERT_EQ(makecnv(table(kMixedHead, kMixedMaps), item, msg), 0) << msg;
    Cnv cnv;
    ASSERT_TRUE(cnv.load(item)) << cnv.err;
    EXPECT_EQ(cnv.name, "fixture-mbcs");
    EXPECT_EQ(cnv.outputType, 1u);
    EXPECT_EQ(cnv.stateCount, 3u);
    EXPECT_EQ(cnv.fbCount, 1u);
    EXPECT_EQ(cnv.unicodeFlags & 1, 1);
    EXPECT_EQ(cnv.sub1, 0x3F);
    EXPECT_NE(cnv.extOff, 0u);
    EXPECT_EQ(cnv.version[2], 0xD7);

    struct ToU {
        std::vector<uint8_t> bytes;
        uint32_t initial;
        int decoded;  // 1 base, 2 extension, 0 unassigned, -1 illegal
        std::vector<uint32_t> cps;
        bool roundTrip;
    } toU[] = {
        {{0x41}, 0, 1, {0x41}, true},           {{0xA2}, 0, 1, {0xFF62}, false},
        {{0x81, 0x40}, 0, 1, {0x3000}, true},   {{0x81, 0x41}, 0, 1, {0x3001}, false},
        {{0x81, 0x43}, 0, 0, {}, false},        {{0x81, 0x7F}, 0, -1, {}, false},
        {{0xF0, 0x40}, 0, 1, {0x20000}, true},  {{0xF0, 0x41}, 0, 1, {0x20001}, false},
        {{0xF0, 0x42}, 0, 1, {0xE001}, true},   {{0x81, 0x50}, 0, 2, {0x41, 0x30A}, true},
        {{0x80}, 0, 2, {0xA6}, false},          {{0xFF}, 0, -1, {}, false},
    };
    for (const ToU &c : toU) {
        Result r;
        int d = cnv.decode(c.initial, c.bytes, r);
        if (d == 0 && cnv.extToU(c.bytes, r)) d = 2;
        EXPECT_EQ(d, c.decoded) << qeltest::hexBytes(c.bytes);
        if (d > 0) {
            EXPECT_EQ(r.cps, c.cps) << qeltest::hexBytes(c.bytes);
            EXPECT_EQ(r.roundTrip, c.roundTrip) << qeltest::hexBytes(c.bytes);
        }
    }

    std::vector<uint8_t> out;
    // U+0041 begins U+0041 U+030A: its own mapping is the default value
    // of its extension section, so that the longest match sees the mark.
    EXPECT_EQ(cnv.fromU(0x41, out), 0);
    EXPECT_EQ(cnv.fromU(0x3000, out), 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x81, 0x40}));
    EXPECT_EQ(cnv.fromU(0x3001, out), 0);
    EXPECT_EQ(cnv.fromU(0xE000, out), 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x81, 0x42}));
    EXPECT_EQ(cnv.fromU(0x20000, out), 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xF0, 0x40}));
    EXPECT_EQ(cnv.fromU(0xA5, out), 0);  // not in the fast range's results
    std::map<std::vector<uint32_t>, uint32_t> ext;
    cnv.extFromUAll(ext);
    EXPECT_EQ(ext[{0xA5}], 0x0100005Cu);              // one byte, fallback
    EXPECT_EQ(ext[{0xA7}], 0x80000001u);              // single-byte substitution
    EXPECT_EQ(ext[(std::vector<uint32_t>{0x41, 0x30A})], 0x82008150u);
    EXPECT_EQ(ext.count({0}), 1u);                    // U+0000 -> 00 for the fast path
    EXPECT_EQ(ext[{0x41}], 0x81000041u);              // the prefix's own round trip
    EXPECT_EQ(ext.size(), 5u);
}

TEST(MakeCnv, SoSiTableHasTheStatefulTypeAndKeepsNul) {
    std::string item, msg;
    ASSERT_EQ(makecnv(table("name fixture-siso\ncodepage 0\nbytes 1 2\nsubchar FEFE\nsubchar1 3F\n"
                            "state 0: 00-0d:v 0e:c/1 0f:c 10-ff:v\n"
                            "state 1: 00-0d:i/1 0e:c/1 0f:c 10-3f:i/1 40-fe:>2 ff:i/1\n"
                            "state 2: 00-3f:i/1 40-fe:v/1 ff:i/1\n",
                            "U+0000 00 r\nU+0041 C1 r\nU+3000 4040 r\n"),
                      item, msg),
              0)
        << msg;
    Cnv cnv;
    ASSERT_TRUE(cnv.load(item)) << cnv.err;
    EXPECT_EQ(cnv.outputType, 12u);
    EXPECT_EQ(cnv.state(0, 0x0E), 0x80000000u | (1u << 24) | (8u << 20));
    EXPECT_EQ(cnv.state(1, 0x0F), 0x80000000u | (8u << 20));
    Result r;
    EXPECT_EQ(cnv.decode(1, {0x40, 0x40}, r), 1);
    EXPECT_EQ(r.cps, std::vector<uint32_t>{0x3000});
    EXPECT_EQ(cnv.decode(0, {0xC1}, r), 1);
    std::vector<uint8_t> out;
    EXPECT_EQ(cnv.fromU(0x3000, out), 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x40, 0x40}));
    std::map<std::vector<uint32_t>, uint32_t> ext;
    cnv.extFromUAll(ext);
    EXPECT_EQ(ext[{0}], 0x81000000u);  // one byte 00, round trip
}

TEST(MakeCnv, SameTableSameBytes) {
    std::string a, b, msg;
    ASSERT_EQ(makecnv(table(kMixedHead, kMixedMaps), a, msg), 0) << msg;
    ASSERT_EQ(makecnv(table(kMixedHead, kMixedMaps), b, msg), 0) << msg;
    EXPECT_EQ(a, b);
}

TEST(MakeCnv, RefusesWhatItCannotRepresent) {
    const std::string sbcs = "name t\ncodepage 0\nbytes 1 1\nsubchar 1A\nstate 0: 00-ff:v\n";
    struct Bad {
        std::string text, message;
    } bad[] = {
        {table(kMixedHead, "U+0042 8100 r\n"), "is not one character"},
        {table(kMixedHead, "U+0042 42 r\nU+0043 42 r\n"), "maps twice to Unicode"},
        {table(kMixedHead, "U+0042 42 r\nU+0042 43 r\n"), "maps twice from Unicode"},
        {table("name t\ncodepage 0\nbytes 1 1\nsubchar 1A\nstate 0: 00-fe:v\n", "U+0041 41 r\n"), "leaves a byte out"},
        {table("name t\ncodepage 0\nbytes 1 2\nsubchar 1A\nstate 0: 00-7f:v 80-ff:>1\nstate 1: 00-7f:v 80-ff:>1\n",
               "U+0041 41 r\n"),
         "loop"},
        {table(sbcs, "U+0041 4142 r\n"), "longer than the table's most bytes"},
        {table(sbcs, "U+D800 41 r\n"), "not a scalar value"},
        {sbcs + "mappings 1\nU+0041 41 r\n", "no end line"},
        {table(sbcs, "U+0041 41 x\n"), "bad mapping line"},
        {table("name " + std::string(60, 'a') + "\ncodepage 0\nbytes 1 1\nsubchar 1A\nstate 0: 00-ff:v\n", ""),
         "1 to 59 characters"},
    };
    for (const Bad &c : bad) {
        std::string item, msg;
        EXPECT_NE(makecnv(c.text, item, msg), 0) << c.message;
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        EXPECT_NE(msg.find("t.map"), std::string::npos) << msg;
        EXPECT_TRUE(item.empty()) << c.message;
    }
}

}  // namespace
