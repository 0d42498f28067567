// Every shipped table converter classified through the runtime's own
// lookups (conversion/ucnvmbcs.h, conversion/ucnv_ext.h) against the
// committed mapping table it was compiled from: every byte sequence of the
// structure from every initial state (base tables, then the extension) and
// every code point (stages or fast indexes, then the extension), plus the
// strings of the extension. tests/tools/mbcs_iconv_conformance.cpp holds the
// same mapping tables against glibc's iconv with its allow-list, so the
// runtime agrees with iconv wherever the tables do.
#include "mbcs_item.h"

#include "conversion/ucnv_ext.h"
#include "../tools/maptable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using qeltest::MapEntry;
using qeltest::MapTable;

// One side of a mapping plus its kind letter; the map key holds the other side. Equality covers
// the kind too, so a correct value reported as a fallback instead of a round trip still counts as
// a difference.
struct Kinded {
    std::vector<uint32_t> other;
    char kind;
    bool operator==(const Kinded &o) const { return other == o.other && kind == o.kind; }
    bool operator!=(const Kinded &o) const { return !(*this == o); }
};

// Joins surrogate pairs so that runtime strings compare with the tables' code points: D840 DC0B
// gives 0x10000 + (0x40 << 10) + 0x0B = 0x2000B. An unpaired surrogate is kept as its own value,
// and the length test stops a trailing lead surrogate from reading past the end.
std::vector<uint32_t> utf16ToCps(const UChar *s, int32_t length) {
    std::vector<uint32_t> cps;
    for (int32_t i = 0; i < length; ++i) {
        uint32_t u = s[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < length && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            u = 0x10000 + ((u - 0xD800) << 10) + (s[++i] - 0xDC00);
        cps.push_back(u);
    }
    return cps;
}

// Splits a packed value high byte first, the order in which the table lists bytes: 0x8140 with
// length 2 gives 81 40. Leading zero bytes survive because the length, not the value, sets the
// count.
std::vector<uint32_t> valueBytes(uint32_t v, int32_t length) {
    std::vector<uint32_t> b;
    for (int32_t k = length; k-- > 0;) b.push_back((v >> (8 * k)) & 0xFF);
    return b;
}

class MbcsRuntime : public ::testing::TestWithParam<std::string> {};

// Builds the expected maps from the table and the observed maps from the runtime, then compares
// each direction twice: once for missing or different mappings, once for extra ones.
TEST_P(MbcsRuntime, EveryMappingClassifiedAsTheTableSays) {
    const std::string name = GetParam();
    MapTable t;
    ASSERT_EQ(qeltest::readMapTable(qeltest::mapTableDir() + "/" + name + ".map", t), "");
    qeltest::MbcsItem item;
    ASSERT_EQ(item.load(qeltest::shippedItem(name)), U_ZERO_ERROR) << name;
    const UConverterMBCSTable &m = item.table();
    const int32_t *cx = m.extension;

    std::map<std::vector<uint32_t>, Kinded> expToU, expFromU;  // bytes -> cps, cps -> bytes
    for (const MapEntry &e : t.maps) {
        std::vector<uint32_t> bytes(e.bytes.begin(), e.bytes.end());
        // A round trip enters both maps, 'b' only the to-Unicode one, and the remaining kinds only
        // the from-Unicode one. Kind 's' is stored without bytes, the same form the extension
        // callback below gives it.
        if (e.kind == 'r' || e.kind == 'b') expToU[bytes] = {e.cps, e.kind};
        if (e.kind != 'b') expFromU[e.cps] = {e.kind == 's' ? std::vector<uint32_t>{} : bytes, e.kind};
    }

    // To Unicode over the runtime's state table.
    std::set<int32_t> initial{0};
    // A sequence can begin in state 0 or in whatever state a final entry leaves behind, such as
    // the double-byte state after a shift byte. Walking from state 0 alone would miss the codes
    // that exist only after a shift.
    for (int32_t s = 0; s < m.stateCount; ++s)
        for (int b = 0; b < 256; ++b)
            if (MBCS_ENTRY_IS_FINAL(m.states[s][b])) initial.insert((int32_t)MBCS_ENTRY_STATE(m.states[s][b]));
    std::map<std::vector<uint32_t>, Kinded> gotToU;
    size_t sequences = 0;
    for (int32_t init : initial) {
        std::vector<uint8_t> seq;
        std::vector<int32_t> stateAt{init};
        // Depth-first over every path of the structure.
        struct Walker {
            // A local struct cannot capture the test's variables, so the walker carries references
            // to them; the recursion needs a named member function.
            const UConverterMBCSTable &m;
            const int32_t *cx;
            int32_t init;
            std::map<std::vector<uint32_t>, Kinded> &got;
            size_t &n;
            std::vector<uint8_t> seq;
            // Tries all 256 bytes in state s, with seq holding the path so far. Transitions
            // recurse; final entries up to the unassigned action are looked up, and those with a
            // higher action are passed over. The recursion ends only because transitions in the
            // state table form no cycle.
            void walk(int32_t s) {
                for (int b = 0; b < 256; ++b) {
                    int32_t e = m.states[s][b];
                    seq.push_back((uint8_t)b);
                    if (MBCS_ENTRY_IS_TRANSITION(e)) {
                        walk((int32_t)MBCS_ENTRY_STATE(e));
                    } else if (MBCS_ENTRY_FINAL_ACTION(e) <= MBCS_STATE_UNASSIGNED) {
                        ++n;
                        std::vector<uint32_t> key(seq.begin(), seq.end());
                        UChar32 c = 0;
                        // The lookup restarts from init, the state before the first byte, not from
                        // s, because it is given the whole sequence.
                        UMBCSDecodeKind k = ucnv_MBCSDecodeOne(&m, init, seq.data(), (int32_t)seq.size(), &c);
                        // The key does not record the initial state, so the first state to yield a
                        // mapping for these bytes wins. The set is ordered, which puts state 0
                        // first.
                        if ((k == UMBCS_ROUNDTRIP || k == UMBCS_FALLBACK) && !got.count(key)) {
                            got[key] = {{(uint32_t)c}, k == UMBCS_ROUNDTRIP ? 'r' : 'b'};
                        } else if (k == UMBCS_UNASSIGNED && cx != nullptr && !got.count(key)) {
                            // The extension is asked only about sequences the base table leaves
                            // unassigned, so it cannot override a base mapping. Zero means no
                            // match.
                            uint32_t v = ucnv_extExactMatchToU(cx, (const char *)seq.data(), (int32_t)seq.size());
                            if (v != 0) {
                                // The round-trip flag has to be read from v, since the next line
                                // masks it off before the value is tested for being a single code
                                // point.
                                char kind = (v & UCNV_EXT_TO_U_ROUNDTRIP_FLAG) ? 'r' : 'b';
                                uint32_t mv = UCNV_EXT_TO_U_MASK_ROUNDTRIP(v);
                                if (UCNV_EXT_TO_U_IS_CODE_POINT(mv)) {
                                    got[key] = {{(uint32_t)UCNV_EXT_TO_U_GET_CODE_POINT(mv)}, kind};
                                } else {
                                    int32_t len = 0;
                                    const UChar *s16 = ucnv_extToUString(cx, v, &len);
                                    got[key] = {utf16ToCps(s16, len), kind};
                                }
                            }
                        }
                    }
                    // Undoes the push above, so the next byte value replaces this one at the same
                    // depth.
                    seq.pop_back();
                }
            }
        } w{m, cx, init, gotToU, sequences, {}};
        w.walk(init);
    }
    // Counts every mismatch in the whole test, while the rising limits only cap the messages. With
    // 35 mismatches in the first loop, 10 are printed and the second loop, limited to 20, prints
    // none, yet the final check still fails.
    size_t diffs = 0;
    for (auto &kv : expToU) {
        auto it = gotToU.find(kv.first);
        if ((it == gotToU.end() || it->second != kv.second) && ++diffs <= 10)
            ADD_FAILURE() << name << ": " << qeltest::cpsText(kv.first) << " should decode to "
                          << qeltest::cpsText(kv.second.other) << " " << kv.second.kind;
    }
    for (auto &kv : gotToU)
        if (!expToU.count(kv.first) && ++diffs <= 20)
            ADD_FAILURE() << name << ": " << qeltest::cpsText(kv.first) << " decodes to "
                          << qeltest::cpsText(kv.second.other) << ", the table has no such mapping";
    // Proves that the walk reached at least one sequence.
    EXPECT_GT(sequences, 0u);

    // From Unicode: the extension's mappings as the runtime enumerates them.
    std::map<std::vector<uint32_t>, Kinded> extAll;
    // The enumeration takes a plain function pointer, so its lambda cannot capture anything and
    // gets its state through the void pointer.
    struct Ctx {
        const int32_t *cx;
        std::map<std::vector<uint32_t>, Kinded> *out;
    } ctx{cx, &extAll};
    ucnv_extEnumFromU(
        cx,
        [](void *p, const UChar *s, int32_t length, uint32_t value) {
            Ctx &c = *static_cast<Ctx *>(p);
            if (value & UCNV_EXT_FROM_U_RESERVED_MASK) return;
            Kinded k;
            // This special value is compared whole before any bytes are extracted, as it stands
            // for a mapping that has none.
            if (value == UCNV_EXT_FROM_U_SUBCHAR1) {
                k = {{}, 's'};
            } else {
                uint8_t bytes[32];
                int32_t n = ucnv_extFromUBytes(c.cx, value, bytes);
                k = {std::vector<uint32_t>(bytes, bytes + n), (value & UCNV_EXT_FROM_U_ROUNDTRIP_FLAG) ? 'r' : 'f'};
            }
            (*c.out)[utf16ToCps(s, length)] = k;
        },
        &ctx);
    std::map<std::vector<uint32_t>, Kinded> gotFromU;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        // Jumps over the surrogates D800 to DFFF; the body then goes on with U+E000 itself.
        if (c == 0xD800) c = 0xE000;
        uint32_t v = 0;
        // The sign of the result gives the kind and its magnitude the length: -2 with 0x8140 is a
        // fallback to 81 40, 2 would be a round trip, and 0 means no base mapping.
        int32_t n = ucnv_MBCSLookupFromU(&m, c, TRUE, &v);
        if (n != 0) {
            gotFromU[{(uint32_t)c}] = {valueBytes(v, n < 0 ? -n : n), n > 0 ? 'r' : 'f'};
            // Without fallbacks only round trips and private-use fallbacks are returned.
            uint32_t v2 = 0;
            int32_t n2 = ucnv_MBCSLookupFromU(&m, c, FALSE, &v2);
            bool pua = (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
            // The conditional spans the whole parenthesis: n is expected for round trips and
            // private-use code points, otherwise 0. So a result of -2 must stay -2 at U+E000 but
            // become 0 at U+00A5.
            if (n2 != (n > 0 || pua ? n : 0) && ++diffs <= 30)
                ADD_FAILURE() << name << ": U+" << std::hex << c << " without fallbacks gives " << n2;
        } else {
            // Extension entries for single code points count only where the base lookup found
            // nothing, the same precedence as in the decoding direction.
            auto it = extAll.find({(uint32_t)c});
            if (it != extAll.end()) gotFromU[{(uint32_t)c}] = it->second;
        }
    }
    // Strings of several code points cannot clash with the single-code-point keys gathered above,
    // so they are added without a lookup.
    for (auto &kv : extAll)
        if (kv.first.size() > 1) gotFromU[kv.first] = kv.second;
    for (auto &kv : expFromU) {
        auto it = gotFromU.find(kv.first);
        if ((it == gotFromU.end() || it->second != kv.second) && ++diffs <= 40)
            ADD_FAILURE() << name << ": " << qeltest::cpsText(kv.first) << " should encode to "
                          << qeltest::cpsText(kv.second.other) << " " << kv.second.kind << ", the runtime gives "
                          << (it == gotFromU.end() ? std::string("nothing")
                                                   : qeltest::cpsText(it->second.other) + " " + it->second.kind);
    }
    for (auto &kv : gotFromU)
        if (!expFromU.count(kv.first) && ++diffs <= 50)
            ADD_FAILURE() << name << ": " << qeltest::cpsText(kv.first) << " encodes to "
                          << qeltest::cpsText(kv.second.other) << ", the table has no such mapping";

    // GB 18030's computed ranges, both ways, for every code point.
    if (t.gb18030) {
        for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
            std::vector<uint8_t> want = qeltest::gb18030Algorithmic((uint32_t)c);
            // Zero means the code point has no range form; got then stays empty and must match an
            // empty expected vector.
            uint32_t four = ucnv_MBCSGB18030FromU(c);
            std::vector<uint8_t> got;
            if (four) got = {(uint8_t)(four >> 24), (uint8_t)(four >> 16), (uint8_t)(four >> 8), (uint8_t)four};
            if (got != want && ++diffs <= 60) ADD_FAILURE() << "GB 18030 range form of U+" << std::hex << c;
            // The test of four comes first because got has its four bytes only when it is nonzero.
            if (four && ucnv_MBCSGB18030ToU(got.data()) != c && ++diffs <= 60)
                ADD_FAILURE() << "GB 18030 range form back to U+" << std::hex << c;
        }
    }
    EXPECT_EQ(diffs, 0u) << name << ": " << gotToU.size() << " to Unicode, " << gotFromU.size() << " from Unicode";
}

// The sets a converter reports: the round trips, and the round trips with
// the fallbacks from Unicode, as the mapping table lists them (strings of
// the extension included).
TEST_P(MbcsRuntime, UnicodeSetsAreTheTablesMappings) {
    const std::string name = GetParam();
    MapTable t;
    ASSERT_EQ(qeltest::readMapTable(qeltest::mapTableDir() + "/" + name + ".map", t), "");
    qeltest::MbcsItem item;
    ASSERT_EQ(item.load(qeltest::shippedItem(name)), U_ZERO_ERROR) << name;
    // The index doubles as the enum value passed to the runtime: 0 asks for round trips only, 1
    // adds the fallbacks.
    for (int which = 0; which < 2; ++which) {
        std::set<std::vector<uint32_t>> want, got;
        for (const MapEntry &e : t.maps)
            if (e.kind == 'r' || (which == 1 && e.kind == 'f')) want.insert(e.cps);
        // Travels through the adder disguised as a USet pointer. The callbacks cast it back before
        // use, so it is never accessed as a real USet here.
        struct Sink {
            std::set<std::vector<uint32_t>> *got;
        } sink{&got};
        USetAdder sa = {reinterpret_cast<USet *>(&sink),
                        [](USet *s, UChar32 c) { reinterpret_cast<Sink *>(s)->got->insert({(uint32_t)c}); },
                        [](USet *s, UChar32 a, UChar32 b) {
                            // Ranges include both ends and are expanded, since the expected set
                            // holds individual code points.
                            for (UChar32 c = a; c <= b; ++c) reinterpret_cast<Sink *>(s)->got->insert({(uint32_t)c});
                        },
                        [](USet *s, const UChar *str, int32_t length) {
                            reinterpret_cast<Sink *>(s)->got->insert(utf16ToCps(str, length));
                        },
                        nullptr, nullptr};
        UErrorCode ec = U_ZERO_ERROR;
        ucnv_MBCSGetFilteredUnicodeSetForUnicode(&item.shared(), &sa, (UConverterUnicodeSet)which,
                                                 UCNV_SET_FILTER_NONE, FALSE, &ec);
        ASSERT_EQ(ec, U_ZERO_ERROR);
        size_t diffs = 0;
        for (const auto &cps : want)
            if (!got.count(cps) && ++diffs <= 10) ADD_FAILURE() << name << " set " << which << " lacks " << qeltest::cpsText(cps);
        for (const auto &cps : got)
            if (!want.count(cps) && ++diffs <= 20) ADD_FAILURE() << name << " set " << which << " has " << qeltest::cpsText(cps);
        EXPECT_EQ(diffs, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MbcsRuntime, ::testing::ValuesIn(qeltest::mapTableNames()),
                         [](const ::testing::TestParamInfo<std::string> &i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "a-b,c" becomes "a_b_c". Table names must still differ
                             // after this replacement, because duplicate test names are rejected.
                             std::string n;
                             for (char c : i.param) n += std::isalnum((unsigned char)c) ? c : '_';
                             return n;
                         });

}  // namespace
