// The converter table items of the data package read back equal to the
// mapping tables they were compiled from. The items are decoded here with
// a reader of their own (header, static data, state table, code units,
// to-Unicode fallbacks, from-Unicode stages with round-trip flags, the fast
// indexes of the UTF-8-friendly layout, the extension data), independent
// of tools/makecnv: every byte sequence of the structure and every code
// point of every shipped table.
#include "cnvreader.h"
#include "maptable.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/utypes.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using qeltest::MapEntry;
using qeltest::MapTable;
using namespace qeltest::cnvreader;

// Checks compiled converter items against the mapping tables they come from. For a table name
// given as the test parameter, the main test loads both files, builds the expected mappings from
// the table, and collects what the item yields through its state table, its stages and its
// extension data. Each direction is compared both ways, so a missing mapping and an extra one both
// count as differences. Two further tests need no parameter: one looks for the tables in the
// package manifest, the other opens the items through the library's data loader and compares their
// payload with the generated files.
class CnvReadBack : public ::testing::TestWithParam<std::string> {};

TEST_P(CnvReadBack, EveryMappingReadsBackAndNothingElse) {
    const std::string name = GetParam();
    if (!qeltest::inSanitizerSample(name)) GTEST_SKIP() << "whole-data check of the release build";
    MapTable t;
    std::string e = qeltest::readMapTable(qeltest::mapTableDir() + "/" + name + ".map", t);
    ASSERT_EQ(e, "");
    std::string bytes;
    ASSERT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/generated/" + name + ".cnv", bytes));
    Cnv cnv;
    ASSERT_TRUE(cnv.load(bytes)) << name << ": " << cnv.err;
    EXPECT_EQ(cnv.name, t.name);
    EXPECT_EQ(cnv.minBytes, t.minBytes);
    EXPECT_EQ(cnv.maxBytes, t.maxBytes);
    EXPECT_EQ(cnv.substLen, t.sub.size());
    // A negative sub1 in the table means that it has none, which the item stores as 0.
    EXPECT_EQ(cnv.sub1, t.sub1 < 0 ? 0 : t.sub1);
    EXPECT_EQ(cnv.stateCount, t.states.size());

    // Expected, from the mapping table.
    std::map<std::vector<uint8_t>, Result> expToU;
    std::map<std::vector<uint32_t>, std::pair<std::vector<uint8_t>, char>> expFromU;
    for (const MapEntry &m : t.maps) {
        // Kind 'b' maps only to Unicode, while 'f' and 's' map only from Unicode, so each appears
        // in one of the two expected maps. Kind 'r' goes into both.
        if (m.kind == 'r' || m.kind == 'b') expToU[m.bytes] = {m.cps, m.kind == 'r'};
        if (m.kind != 'b') expFromU[m.cps] = {m.bytes, m.kind};
    }

    // To Unicode: every sequence that the item's own state table reads as
    // one character, from each of its initial states.
    std::map<std::vector<uint8_t>, Result> gotToU;
    size_t sequences = 0;
    // Sequences from all initial states share one map, and the first state that decodes a sequence
    // keeps it.
    for (uint32_t init : initialStates(cnv)) {
        std::vector<uint8_t> seq;
        struct W {
            const Cnv &cnv;
            uint32_t init;
            std::map<std::vector<uint8_t>, Result> &got;
            size_t &n;
            std::vector<uint8_t> &seq;
            // Depth-first over all 256 bytes of a state. A non-final entry leads into the next
            // state with the byte kept in seq, and a final entry ends the sequence. The recursion
            // needs a state table whose non-final entries form no loop. The pop after each byte
            // restores seq for the next one.
            void walk(uint32_t s) {
                for (int byte = 0; byte < 256; ++byte) {
                    uint32_t e = cnv.state(s, (uint8_t)byte);
                    seq.push_back((uint8_t)byte);
                    if (!(e & 0x80000000u)) {
                        walk((e >> 24) & 0x7F);
                    } else {
                        uint32_t action = (e >> 20) & 0xF;
                        // Actions 0 to 6 stand for a character, assigned or not. Higher ones, such
                        // as the shift bytes of a stateful table, yield none and are not counted.
                        if (action <= 6) {
                            ++n;
                            Result r;
                            int d = cnv.decode(init, seq, r);
                            // The extension is asked only when the base table says unassigned (0).
                            // An illegal sequence (-1) never reaches it.
                            if (d == 1 || (d == 0 && cnv.extToU(seq, r))) {
                                if (!got.count(seq)) got[seq] = r;
                            }
                        }
                    }
                    seq.pop_back();
                }
            }
        } w{cnv, init, gotToU, sequences, seq};
        w.walk(init);
    }
    size_t diffs = 0;
    for (auto &kv : expToU) {
        auto it = gotToU.find(kv.first);
        if (it == gotToU.end() || !(it->second == kv.second)) {
            // The counter rises for every difference but only the first ones are printed, so a
            // badly wrong item does not flood the log while the final check still fails.
            if (++diffs <= 10)
                ADD_FAILURE() << name << ": " << qeltest::hexBytes(kv.first) << " should decode to "
                              << qeltest::cpsText(kv.second.cps) << (kv.second.roundTrip ? " (round trip)" : " (fallback)");
        }
    }
    for (auto &kv : gotToU)
        if (!expToU.count(kv.first) && ++diffs <= 20)
            ADD_FAILURE() << name << ": " << qeltest::hexBytes(kv.first) << " decodes to "
                          << qeltest::cpsText(kv.second.cps) << " but the table has no such mapping";
    EXPECT_EQ(diffs, 0u);
    // With no sequences walked, an empty table would match trivially; this makes such an item
    // fail.
    EXPECT_GT(sequences, 0u);

    // From Unicode: every code point through the stages and the extension,
    // and every string of the extension.
    std::map<std::vector<uint32_t>, uint32_t> extAll;
    cnv.extFromUAll(extAll);
    // Flat per-code-point views of both (the sweep below must stay fast
    // under the sanitizers).
    std::vector<uint32_t> extSingle(0x110000, 0);
    // Zero can mean "no entry" here because extFromUAll does not report zero values.
    for (auto &kv : extAll)
        if (kv.first.size() == 1) extSingle[kv.first[0]] = kv.second;
    // The pointers refer to values inside expFromU. They stay valid because the map is not changed
    // after this point.
    std::vector<const std::pair<std::vector<uint8_t>, char> *> expSingle(0x110000, nullptr);
    for (auto &kv : expFromU)
        if (kv.first.size() == 1) expSingle[kv.first[0]] = &kv.second;
    diffs = 0;
    const bool sbcs = cnv.outputType == 0;
    std::vector<uint8_t> out;
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not scalar values, so they are left out of the sweep.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::pair<std::vector<uint8_t>, char> got{{}, 0};
        int r = cnv.fromU(c, out);
        if (r) got = {out, r == 1 ? 'r' : 'f'};
        // The fast index agrees with the stages.
        if (!sbcs && c <= 0xD7FF) {
            // The fast index follows the results directly and has one 16-bit entry for each 64
            // code points. For U+3001 the entry is number 0xC0, and the low six bits, 1, are added
            // to the element index it holds.
            size_t fi = cnv.mbcs + cnv.resultsOff + cnv.resultsLen;
            uint16_t f = rd16(cnv.b, fi + (c >> 6) * 2);
            uint32_t v = cnv.resultValue((size_t)f + (c & 0x3F));
            bool ok;
            // A round trip to the single byte 00 has the result value 0, the same as an empty
            // slot, so it is the one case where a mapped code point must read 0.
            if (r == 1) ok = out == std::vector<uint8_t>{0} ? v == 0 : (v != 0 && cnv.valueBytes(v) == out);
            else ok = r == 0 && v == 0;  // the fast range holds round trips only
            if (!ok && ++diffs <= 10) ADD_FAILURE() << name << ": fast index differs at U+" << std::hex << c;
        } else if (sbcs && c <= 0xFFF) {
            // index[i] = stage2[stage1[i >> 4] + ((i << 2) & 0x3C)] for 64-code-point runs
            size_t tb = cnv.mbcs + cnv.fromUTableOff;
            uint32_t i = c >> 6;
            uint16_t s1 = rd16(cnv.b, tb + (i >> 4) * 2);
            uint16_t idx = rd16(cnv.b, tb + ((size_t)s1 + ((i << 2) & 0x3C)) * 2);
            uint16_t v = rd16(cnv.b, cnv.mbcs + cnv.resultsOff + ((size_t)idx + (c & 0x3F)) * 2);
            // The ordinary path, for comparison. For U+0123 the fast path takes the stage 2 entry
            // at 0x10 of the block and adds 0x23, while this one takes the entry at 0x12 and adds
            // 3. They agree when the four 16-entry result blocks of the run lie one after another.
            uint16_t vs = rd16(cnv.b, cnv.mbcs + cnv.resultsOff +
                                          ((size_t)rd16(cnv.b, tb + ((size_t)rd16(cnv.b, tb + (c >> 10) * 2) + ((c >> 4) & 0x3F)) * 2) + (c & 0xF)) * 2);
            if (v != vs && ++diffs <= 10) ADD_FAILURE() << name << ": single-byte fast index differs at U+" << std::hex << c;
        }
        // The base stages have priority. An extension entry is used only when they gave nothing.
        if (!r && extSingle[c]) {
            {
                uint32_t v = extSingle[c];
                // This value marks the single-byte substitution. It carries no bytes, so got stays
                // empty and only its kind is compared.
                if (v == 0x80000001u) got = {{}, 's'};
                else {
                    uint32_t len = (v >> 24) & 0x1F;
                    std::vector<uint8_t> bs;
                    // Up to three bytes are held in the value itself, high byte first: 0x82008150
                    // has length 2 and gives 81 50, and its top bit makes it a round trip. For
                    // longer results the low 24 bits are an offset into the extension's byte
                    // array.
                    if (len <= 3) {
                        for (uint32_t k = len; k-- > 0;) bs.push_back((uint8_t)(v >> (8 * k)));
                    } else {
                        for (uint32_t k = 0; k < len; ++k)
                            bs.push_back((uint8_t)cnv.b.at(cnv.mbcs + cnv.extOff + cnv.ix(8) + (v & 0xFFFFFF) + k));
                    }
                    got = {bs, (v & 0x80000000u) ? 'r' : 'f'};
                }
            }
        }
        static const std::pair<std::vector<uint8_t>, char> none{{}, 0};
        const std::pair<std::vector<uint8_t>, char> &want = expSingle[c] ? *expSingle[c] : none;
        // For kind 's' the table does list a byte, but the item holds only the marker, so the
        // bytes are not compared.
        bool same = want.second == 's' ? got.second == 's' && got.first.empty() : got == want;
        if (!same && ++diffs <= 10)
            ADD_FAILURE() << name << ": U+" << std::hex << c << " encodes to " << qeltest::hexBytes(got.first) << " "
                          << (got.second ? got.second : '-') << ", the table says " << qeltest::hexBytes(want.first)
                          << " " << (want.second ? want.second : '-');
    }
    // Strings of several code points.
    for (auto &kv : expFromU) {
        // Single code points were settled by the sweep. The difference counter carries on from
        // there, so the limit on messages covers both parts.
        if (kv.first.size() < 2) continue;
        auto it = extAll.find(kv.first);
        if (it == extAll.end()) {
            if (++diffs <= 20) ADD_FAILURE() << name << ": " << qeltest::cpsText(kv.first) << " is not in the extension";
            continue;
        }
        uint32_t v = it->second, len = (v >> 24) & 0x1F;
        std::vector<uint8_t> bs;
        if (len <= 3) for (uint32_t k = len; k-- > 0;) bs.push_back((uint8_t)(v >> (8 * k)));
        else for (uint32_t k = 0; k < len; ++k) bs.push_back((uint8_t)cnv.b.at(cnv.mbcs + cnv.extOff + cnv.ix(8) + (v & 0xFFFFFF) + k));
        if (bs != kv.second.first || ((v & 0x80000000u) != 0) != (kv.second.second == 'r'))
            if (++diffs <= 20) ADD_FAILURE() << name << ": " << qeltest::cpsText(kv.first) << " differs in the extension";
    }
    // The reverse check: a string found in the extension must also be in the table.
    for (auto &kv : extAll)
        if (kv.first.size() > 1 && !expFromU.count(kv.first) && ++diffs <= 20)
            ADD_FAILURE() << name << ": the extension maps " << qeltest::cpsText(kv.first) << ", the table does not";
    EXPECT_EQ(diffs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, CnvReadBack, ::testing::ValuesIn(qeltest::mapTableNames()),
                         [](const ::testing::TestParamInfo<std::string> &i) {
                             std::string n;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so a hyphen becomes an underscore. Two table names
                             // that differ only in such characters would clash.
                             for (char c : i.param) n += std::isalnum((unsigned char)c) ? c : '_';
                             return n;
                         });

TEST(CnvReadBack, EveryShippedTableIsInTheManifest) {
    std::string manifest;
    ASSERT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/manifest.txt", manifest));
    auto names = qeltest::mapTableNames();
    ASSERT_GT(names.size(), 100u);
    // The newline before the name and the ".cnv " after it force a match of the whole name, so a
    // table cannot pass as the tail of a longer one.
    for (const std::string &n : names)
        EXPECT_NE(manifest.find("\n" + n + ".cnv "), std::string::npos) << n;
}

}  // namespace

namespace {

// The converter loader's acceptance test of a .cnv item.
UBool acceptCnv(void *, const char *, const char *, const UDataInfo *info) {
    // Only the major format version is compared here; the minor one is left open, whereas
    // Cnv::load also demands at least 2 for it.
    return info->size >= 20 && info->isBigEndian == 0 && info->charsetFamily == 0 && info->ucharSize == 2 &&
           std::memcmp(info->dataFormat, "cnvt", 4) == 0 && info->formatVersion[0] == 6;
}

TEST(CnvReadBack, EveryShippedTableOpensFromThisBuildsPackage) {
    // Has to precede the first open, so that the lookup goes to the package in the build tree.
    u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str());
    size_t opened = 0;
    for (const std::string &n : qeltest::mapTableNames()) {
        std::string file;
        ASSERT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/generated/" + n + ".cnv", file));
        UErrorCode ec = U_ZERO_ERROR;
        UDataMemory *m = udata_openChoice(nullptr, "cnv", n.c_str(), acceptCnv, nullptr, &ec);
        ASSERT_TRUE(U_SUCCESS(ec) && m != nullptr) << n << ": " << u_errorName(ec);
        // The payload is the committed item after its 32-byte header, byte for byte.
        EXPECT_EQ(std::memcmp(udata_getMemory(m), file.data() + 32, file.size() - 32), 0) << n;
        udata_close(m);
        ++opened;
    }
    EXPECT_EQ(opened, qeltest::mapTableNames().size());
    // Comes last because the library's data may be released only after every opened item has been
    // closed.
    u_cleanup();
}

}  // namespace
