// The table converter's loading and lookups on shipped items: damaged
// items (cut at every length, bytes changed, targeted faults) are refused
// with U_INVALID_TABLE_FORMAT or, when a change leaves a consistent table,
// read within bounds (the copies are exact-size heap blocks, so a read past
// the end fails under ASan); the state machine's character rules; GB 18030's
// computed ranges.
#include "mbcs_item.h"

#include "conversion/ucnv_ext.h"

#include "data/udataswp.h"
#include "../tools/maptable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace {

using qeltest::MbcsItem;
using qeltest::shippedItem;

/* Loads bytes from an exact-size heap copy (no slack after the item). */
class ExactItem {
public:
    // Loads through ucnv_MBCSLoadTable and keeps the result until the next load or destruction. A
    // lengthOverride of 0 passes the real table length; another value goes to the loader as it is,
    // so -1 tests the path where the length is unknown.
    UErrorCode load(const std::string &bytes, int32_t lengthOverride = 0) {
        // Must come before the buffers below are replaced: the previous shared data still points
        // into them.
        unload();
        mem_.reset(new uint8_t[bytes.size() + 1]);
        std::memcpy(mem_.get(), bytes.data(), bytes.size());
        std::memset(&sd_, 0, sizeof sd_);
        // The 32-byte data header and the static data come before the table. Without this check
        // the unsigned subtraction below would wrap to a huge length. loaded_ is already false
        // here, so returning leaves nothing to unload.
        if (bytes.size() < 32 + UCNV_STATIC_DATA_SIZE) return U_INVALID_FORMAT_ERROR;
        // Only the table bytes go into an exact-size block of their own.
        size_t tableLength = bytes.size() - 32 - UCNV_STATIC_DATA_SIZE;
        // Allocated as 32-bit words so that the table starts on a word boundary, as in a mapped
        // item; the division rounds down and the extra word takes a tail of one to three bytes.
        table_.reset(new uint32_t[tableLength / 4 + 1]);
        std::memcpy(table_.get(), bytes.data() + 32 + UCNV_STATIC_DATA_SIZE, tableLength);
        // Points into mem_, not into a copy, so mem_ has to live as long as sd_ is used.
        sd_.staticHeader = reinterpret_cast<const UConverterStaticData *>(mem_.get() + 32);
        UErrorCode ec = U_ZERO_ERROR;
        ucnv_MBCSLoadTable(&sd_, reinterpret_cast<const uint8_t *>(table_.get()),
                           lengthOverride ? lengthOverride : (int32_t)tableLength, TRUE, &ec);
        // Set from the status, so that unload() hands back just those tables the loader accepted.
        loaded_ = U_SUCCESS(ec);
        return ec;
    }
    void unload() {
        // The flag makes a second call harmless, which load() relies on when the last load failed
        // or there was none.
        if (loaded_) ucnv_MBCSUnloadTable(&sd_);
        loaded_ = false;
    }
    // The body runs before the members are destroyed, so the table is unloaded while its buffers
    // still exist.
    ~ExactItem() { unload(); }
    const UConverterSharedData &shared() const { return sd_; }

private:
    // The whole item; the static header is read from here, the table from table_.
    std::unique_ptr<uint8_t[]> mem_;
    std::unique_ptr<uint32_t[]> table_;
    UConverterSharedData sd_{};
    bool loaded_ = false;
};

/* Every lookup over a loaded table: all one- and two-byte sequences from
   every state, every BMP code point and a sample above, the extension. */
size_t exercise(const UConverterSharedData &sd) {
    const UConverterMBCSTable &m = sd.mbcs;
    size_t mapped = 0;
    uint8_t b[4];
    UChar32 c;
    for (int32_t s = 0; s < m.stateCount; ++s)
        for (int x = 0; x < 256; ++x) {
            b[0] = (uint8_t)x;
            // The comparison counts round-trip and fallback results together and leaves out the
            // unassigned and illegal ones.
            if (ucnv_MBCSDecodeOne(&m, s, b, 1, &c) <= UMBCS_FALLBACK) ++mapped;
            // A final entry ends the character after one byte, so second bytes are tried just
            // where the first one leads to another state.
            if (MBCS_ENTRY_IS_TRANSITION(m.states[s][x]))
                for (int y = 0; y < 256; y += 7) {
                    // Trail bytes go in steps of seven, 0, 7, up to 252, which makes 37 per lead
                    // byte and keeps the cost down for tables with many states.
                    b[1] = (uint8_t)y;
                    if (ucnv_MBCSDecodeOne(&m, s, b, 2, &c) <= UMBCS_FALLBACK) ++mapped;
                    // The result is dropped: the call is made for the reads it does on a table
                    // that may be damaged.
                    ucnv_MBCSSimpleGetNextUChar(&sd, (const char *)b, 2, TRUE);
                }
        }
    // Steps by one through the BMP and by 61 above it, where 17,190 samples stand for about a
    // million code points.
    for (UChar32 u = 0; u <= 0x10FFFF; u += u < 0x10000 ? 1 : 61) {
        uint32_t v;
        if (ucnv_MBCSLookupFromU(&m, u, TRUE, &v) != 0) ++mapped;
        ucnv_MBCSFromUChar32(&sd, u, &v, FALSE);
    }
    if (m.extension != nullptr) {
        // The lambda captures nothing, so it converts to the plain function pointer the enumerator
        // takes; the counter travels through the context pointer.
        ucnv_extEnumFromU(m.extension, [](void *p, const UChar *, int32_t, uint32_t) { ++*static_cast<size_t *>(p); },
                          &mapped);
    }
    // The count shows that a good table maps something. For changed tables the caller ignores it,
    // since getting here without a bad read is the test.
    return mapped;
}

// Shared by the load, cut, change and swap tests, so a name added here lengthens each of them.
const char *const kSample[] = {"windows-1252", "shift_jis", "ibm-930", "gb18030", "big5-hkscs", "euc-tw"};

TEST(MbcsLoad, ShippedItemsLoadAndUnknownLengthIsStillChecked) {
    for (const char *name : kSample) {
        std::string bytes = shippedItem(name);
        ASSERT_FALSE(bytes.empty()) << name;
        ExactItem item;
        EXPECT_EQ(item.load(bytes), U_ZERO_ERROR) << name;
        EXPECT_GT(exercise(item.shared()), 100u) << name;
        // With no length to compare against, the loader has to accept the table on its own offsets
        // and sizes. The reload first unloads the table from the line above.
        EXPECT_EQ(item.load(bytes, -1), U_ZERO_ERROR) << name;
    }
}

// Cuts each table in two ways: first by telling the loader a shorter length over complete bytes,
// which is cheap enough for every length, then by really copying fewer bytes.
TEST(MbcsLoad, EveryCutIsRefused) {
    for (const char *name : kSample) {
        std::string bytes = shippedItem(name);
        ASSERT_FALSE(bytes.empty());
        const size_t start = 32 + UCNV_STATIC_DATA_SIZE, tables = bytes.size() - start;
        ExactItem whole;
        ASSERT_EQ(whole.load(bytes), U_ZERO_ERROR);
        // Every length, told to the loader over the whole bytes.
        for (size_t n = 0; n < tables; ++n) {
            // Fresh and zeroed for each length, borrowing the header and bytes of whole. It needs
            // no unload because a load that succeeds ends the test at the assertion.
            UConverterSharedData sd{};
            sd.staticHeader = whole.shared().staticHeader;
            UErrorCode ec = U_ZERO_ERROR;
            ucnv_MBCSLoadTable(&sd, whole.shared().mbcs.tableBytes, (int32_t)n, TRUE, &ec);
            ASSERT_EQ(ec, U_INVALID_TABLE_FORMAT) << name << " cut at " << n;
        }
        // Exact-size copies (a read past the cut fails under ASan): every
        // length through the headers and the first states, the last 64,
        // a stride in between (the copies cost more than the checks).
        ExactItem item;
        // After a 32-byte header and 1024 bytes per state, the first 1536 lengths reach 480 bytes
        // into the second state.
        for (size_t n = 0; n < tables; n += (n < 1536 || n + 64 > tables) ? 1 : 4093)
            ASSERT_EQ(item.load(bytes.substr(0, start + n)), U_INVALID_TABLE_FORMAT) << name << " cut at " << n;
    }
}

TEST(MbcsLoad, ChangedBytesAreRefusedOrReadInBounds) {
    // The fixed seed repeats the same changes on each run, so a failure can be reproduced.
    std::mt19937 rng(20);
    for (const char *name : kSample) {
        std::string bytes = shippedItem(name);
        ASSERT_FALSE(bytes.empty());
        size_t mbcs = 32 + UCNV_STATIC_DATA_SIZE;
        size_t refused = 0, accepted = 0;
        ExactItem item;
        for (int k = 0; k < 120; ++k) {
            std::string d = bytes;
            // Half the changes in the headers and state table, where they matter most.
            size_t limit = k % 2 ? d.size() : std::min(d.size(), mbcs + 32 + 2048);
            // Even rounds stay within the table header and the first two states (32 + 2 * 1024
            // bytes), odd rounds range over the whole table. The data header and static data are
            // left alone.
            size_t at = mbcs + rng() % (limit - mbcs);
            // Flipping one bit is sure to change the byte. The 0xFF written in every fifth round
            // may equal the original byte, and then the item loads as it was.
            d[at] = (char)(d[at] ^ (1 << (rng() % 8)));
            if (k % 5 == 0) d[at] = (char)0xFF;
            UErrorCode ec = item.load(d);
            if (U_SUCCESS(ec)) {
                ++accepted;
                // An accepted change may still have altered mappings, so nothing is asked of the
                // results; the lookups just have to stay inside the table.
                exercise(item.shared());
            } else {
                EXPECT_TRUE(ec == U_INVALID_TABLE_FORMAT || ec == U_UNSUPPORTED_ERROR) << u_errorName(ec);
                ++refused;
            }
        }
        EXPECT_GT(refused, 0u) << name;
    }
}

/* Writes a 32-bit word into the table bytes (after the static header). */
void put32(std::string &d, size_t tableOffset, uint32_t v) {
    // The offset counts from the start of the table, not of the item. The word is written in the
    // host's byte order, and memcpy avoids any alignment demand on the string's buffer. The offset
    // is not checked, so it must lie inside the item.
    std::memcpy(&d[32 + UCNV_STATIC_DATA_SIZE + tableOffset], &v, 4);
}
uint32_t get32(const std::string &d, size_t tableOffset) {
    uint32_t v;
    std::memcpy(&v, &d[32 + UCNV_STATIC_DATA_SIZE + tableOffset], 4);
    return v;
}

// Each fault is applied to a fresh copy of a table that loads, so a refusal comes from that one
// change.
TEST(MbcsLoad, TargetedFaultsAreRefused) {
    const std::string sjis = shippedItem("shift_jis");
    ASSERT_FALSE(sjis.empty());
    struct Fault {
        const char *what;
        void (*apply)(std::string &);
    };
    // Offsets used by the edits: the state count is at 4, the code units at 12, stage 1 at 16, the
    // output type in the low byte of 24 with the extension offset in its upper 24 bits, and the
    // states from 32. An entry is four bytes, so byte 0x81 of state 0 is at 32 + 129 * 4 = 548.
    const Fault faults[] = {
        {"major version 6", [](std::string &d) { d[32 + UCNV_STATIC_DATA_SIZE] = 6; }},
        {"version 5 with unknown options",
         [](std::string &d) {
             d[32 + UCNV_STATIC_DATA_SIZE] = 5;
             put32(d, 32, 0x108);
         }},
        {"no states", [](std::string &d) { put32(d, 4, 0); }},
        {"129 states", [](std::string &d) { put32(d, 4, 129); }},
        {"output type 5", [](std::string &d) { put32(d, 24, (get32(d, 24) & ~0xFFu) | 5); }},
        {"next state outside", [](std::string &d) { put32(d, 32 + 0x81 * 4, 0x7F000000); }},
        {"transition to itself", [](std::string &d) { put32(d, 32 + 0x81 * 4, 0x00000000); }},
        {"unknown action", [](std::string &d) { put32(d, 32 + 0x41 * 4, 0x80F00041); }},
        {"code-unit offset past the array",
         [](std::string &d) {
             // State 1's first entry: valid 16 at the array's last unit + 1.
             uint32_t units = (get32(d, 16) - get32(d, 12)) / 2;
             // The byte distance halved gives the number of 16-bit units N. Valid indexes end at N
             // - 1, so N is the first one outside. The entry lies at 32 + 1024 + 64 * 4 = 1312,
             // and the mask keeps the index from spilling into the action bits.
             put32(d, 32 + 1024 + 0x40 * 4, 0x80400000 | (units & 0xFFFFF));
         }},
        {"transition offset pushing code units out",
         [](std::string &d) { put32(d, 32 + 0x81 * 4, 0x01000000 | 0xFFFFFF); }},
        {"code units after the stages", [](std::string &d) { put32(d, 12, get32(d, 16) + 4); }},
        {"results past the end", [](std::string &d) { put32(d, 28, get32(d, 28) + 0x100000); }},
        {"stage 1 entry past stage 2",
         [](std::string &d) {
             // Stage 1 entries are 16 bits wide, so both bytes are set to make the first entry
             // 0xFFFF.
             uint32_t t = get32(d, 16);
             d[32 + UCNV_STATIC_DATA_SIZE + t] = (char)0xFF;
             d[32 + UCNV_STATIC_DATA_SIZE + t + 1] = (char)0xFF;
         }},
        {"extension offset past the end", [](std::string &d) { put32(d, 24, (get32(d, 24) & 0xFF) | 0x7FFFFF00u); }},
        {"extension total size too large",
         [](std::string &d) {
             // The upper 24 bits are the byte offset of the extension. Its word 31 holds the total
             // size, and adding 4 makes it claim one word more than it has.
             uint32_t x = get32(d, 24) >> 8;
             put32(d, x + 31 * 4, get32(d, x + 31 * 4) + 4);
         }},
        {"extension stage 3b index outside",
         [](std::string &d) {
             uint32_t x = get32(d, 24) >> 8;
             put32(d, x + 16 * 4, get32(d, x + 16 * 4) + 0x10000);
         }},
        {"extension to-Unicode section count past the table",
         [](std::string &d) {
             uint32_t x = get32(d, 24) >> 8;
             uint32_t toU = get32(d, x + 4);
             // An extension without to-Unicode entries would give the loader no section to check,
             // so the length is raised to one first.
             if (get32(d, x + 8) == 0) {
                 put32(d, x + 8, 1);  // a table of one section claiming 255 entries
             }
             // The top byte of a section's first word is its entry count, here 255.
             put32(d, x + toU, 0xFF000000u);
         }},
    };
    ExactItem item;
    // Shows that the unchanged item loads; otherwise every fault below would seem to be refused.
    ASSERT_EQ(item.load(sjis), U_ZERO_ERROR);
    for (const Fault &f : faults) {
        std::string d = sjis;
        f.apply(d);
        EXPECT_EQ(item.load(d), U_INVALID_TABLE_FORMAT) << f.what;
    }
}

// Checks two interfaces over one table: DecodeOne reports a kind and wants the bytes to be exactly
// one character, while SimpleGetNextUChar folds failure into its return value.
TEST(MbcsLookup, ShiftJisCharacterRules) {
    MbcsItem item;
    ASSERT_EQ(item.load(shippedItem("shift_jis")), U_ZERO_ERROR);
    const UConverterMBCSTable &m = item.table();
    UChar32 c = 0;
    const uint8_t a[] = {0x82, 0xA0}, lone[] = {0x82, 0x20}, ascii[] = {0x41}, half[] = {0xB1};
    EXPECT_EQ(ucnv_MBCSDecodeOne(&m, 0, a, 2, &c), UMBCS_ROUNDTRIP);
    EXPECT_EQ(c, 0x3042);
    // 82 20 is not one character: 0x20 is no trail byte.
    EXPECT_EQ(ucnv_MBCSDecodeOne(&m, 0, lone, 2, &c), UMBCS_ILLEGAL);
    EXPECT_EQ(ucnv_MBCSDecodeOne(&m, 0, a, 1, &c), UMBCS_ILLEGAL);  // incomplete
    EXPECT_EQ(ucnv_MBCSDecodeOne(&m, 0, ascii, 1, &c), UMBCS_ROUNDTRIP);
    EXPECT_EQ(c, 0x41);
    EXPECT_EQ(ucnv_MBCSDecodeOne(&m, 0, half, 1, &c), UMBCS_ROUNDTRIP);
    EXPECT_EQ(c, 0xFF71);
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(&item.shared(), "\x82\xA0", 2, FALSE), 0x3042);
    // 0xFFFF stands for illegal, incomplete or empty input, and 0xFFFE further down for a
    // well-formed character without a mapping. Callers tell the two apart, so they must not be
    // merged.
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(&item.shared(), "\x82\x20", 2, FALSE), 0xFFFF);
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(&item.shared(), "\x85\x40", 2, FALSE), 0xFFFE);  // unassigned
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(&item.shared(), "", 0, FALSE), 0xFFFF);
    uint32_t v = 0;
    // The return value is the number of bytes and v holds them with the lead byte highest: 82 A0
    // gives 2 and 0x82A0.
    EXPECT_EQ(ucnv_MBCSFromUChar32(&item.shared(), 0x3042, &v, FALSE), 2);
    EXPECT_EQ(v, 0x82A0u);
    EXPECT_EQ(ucnv_MBCSFromUChar32(&item.shared(), 0x41, &v, FALSE), 1);
    EXPECT_EQ(v, 0x41u);
    // Zero bytes means no mapping, even with the last argument TRUE.
    EXPECT_EQ(ucnv_MBCSFromUChar32(&item.shared(), 0x10000, &v, TRUE), 0);
    EXPECT_NE(m.asciiRoundTripBits, 0u);
    EXPECT_TRUE(m.hasFastIndex);
}

TEST(MbcsLookup, EbcdicStatefulAndSingleByteForms) {
    MbcsItem ebcdic, sbcs;
    ASSERT_EQ(ebcdic.load(shippedItem("ibm-930")), U_ZERO_ERROR);
    ASSERT_EQ(sbcs.load(shippedItem("windows-1252")), U_ZERO_ERROR);
    EXPECT_EQ(ebcdic.table().outputKind, MBCS_OUTPUT_2_SISO);
    EXPECT_EQ(ebcdic.table().asciiRoundTripBits, 0u);
    // Refused with -1 rather than 0, which would mean unmapped. The null pointer also shows that
    // nothing is stored on this path.
    EXPECT_EQ(ucnv_MBCSFromUChar32(&ebcdic.shared(), 0x41, nullptr, FALSE), -1);  // not types 0 and 1
    // SO is a change-only entry: not a character.
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(&ebcdic.shared(), "\x0E", 1, FALSE), 0xFFFF);
    uint32_t v = 0;
    // The general lookup does handle this output type: U+0041 becomes the single EBCDIC byte C1.
    EXPECT_EQ(ucnv_MBCSLookupFromU(&ebcdic.table(), 0x41, FALSE, &v), 1);
    EXPECT_EQ(v, 0xC1u);
    EXPECT_TRUE(sbcs.table().hasFastIndex);
    EXPECT_EQ(sbcs.table().fastLimit, 0x0FFF);
    EXPECT_EQ(sbcs.table().asciiRoundTripBits, 0xFFFFFFFFu);
    EXPECT_EQ(ucnv_MBCSFromUChar32(&sbcs.shared(), 0x20AC, &v, FALSE), 1);
    EXPECT_EQ(v, 0x80u);
    EXPECT_EQ(ucnv_MBCSSimpleGetNextUChar(&sbcs.shared(), "\x80", 1, FALSE), 0x20AC);
}

// Compares the lead byte test with the starters array, which must agree. A zero in lead or single
// means that the check is skipped for that table.
TEST(MbcsLookup, LeadBytesStartersAndTypes) {
    struct Case {
        const char *name;
        UConverterType type;
        uint8_t lead, single;
    };
    const Case cases[] = {{"windows-1252", UCNV_SBCS, 0, 0x80},
                          {"shift_jis", UCNV_MBCS, 0x82, 0xB1},
                          {"ibm-930", UCNV_EBCDIC_STATEFUL, 0, 0xC1},
                          {"gb18030", UCNV_MBCS, 0x81, 0x41},
                          {"jisx-212", UCNV_DBCS, 0x30, 0}};
    for (const Case &c : cases) {
        MbcsItem item;
        ASSERT_EQ(item.load(shippedItem(c.name)), U_ZERO_ERROR) << c.name;
        UConverter cnv;
        // A bare converter with nothing but the shared data set is enough for these three calls.
        // It was not opened, so it must not be closed, and item keeps ownership of the data.
        std::memset(&cnv, 0, sizeof cnv);
        cnv.sharedData = &item.shared();
        EXPECT_EQ(ucnv_MBCSGetType(&cnv), c.type) << c.name;
        UBool starters[256];
        UErrorCode ec = U_ZERO_ERROR;
        ucnv_MBCSGetStarters(&cnv, starters, &ec);
        ASSERT_EQ(ec, U_ZERO_ERROR);
        if (c.lead) {
            EXPECT_TRUE(ucnv_MBCSIsLeadByte(&cnv, (char)c.lead)) << c.name;
            EXPECT_TRUE(starters[c.lead]) << c.name;
        }
        if (c.single) {
            EXPECT_FALSE(ucnv_MBCSIsLeadByte(&cnv, (char)c.single)) << c.name;
            EXPECT_FALSE(starters[c.single]) << c.name;
        }
    }
}

// The four-byte codes count in mixed radix, with 10, 126 and 10 values in the last three bytes.
// U+10FFFF is 1,048,575 past U+10000: the last digit 5 gives 35, then 25 gives 81 + 19 = 9A (hex),
// 2 gives 32, and 83 gives 90 + 53 = E3.
TEST(MbcsLookup, GB18030ComputedRanges) {
    const uint8_t first[] = {0x90, 0x30, 0x81, 0x30}, last[] = {0xE3, 0x32, 0x9A, 0x35},
                  past[] = {0xE3, 0x32, 0x9A, 0x36}, bad[] = {0x81, 0x29, 0x81, 0x30};
    EXPECT_EQ(ucnv_MBCSGB18030FromU(0x10000), 0x90308130u);
    EXPECT_EQ(ucnv_MBCSGB18030FromU(0x10FFFF), 0xE3329A35u);
    EXPECT_EQ(ucnv_MBCSGB18030FromU(0x0452), 0x8130D330u);
    // Zero means that no computed range covers the code point and the table has to answer.
    EXPECT_EQ(ucnv_MBCSGB18030FromU(0x4E00), 0u);  // in the tables
    EXPECT_EQ(ucnv_MBCSGB18030ToU(first), 0x10000);
    EXPECT_EQ(ucnv_MBCSGB18030ToU(last), 0x10FFFF);
    // One past the code for U+10FFFF, so it has no code point although its bytes are well formed.
    EXPECT_EQ(ucnv_MBCSGB18030ToU(past), -1);
    // The second byte must be 30 to 39; 29 is just below.
    EXPECT_EQ(ucnv_MBCSGB18030ToU(bad), -1);
}

/* A set of code points filled through a USetAdder. */
struct CpSet {
    std::set<UChar32> cps;
    // Strings are counted, not kept.
    size_t strings = 0;
    USetAdder adder() {
        // The object passes itself off as the USet, and each callback casts the pointer back. The
        // adder therefore must not outlive the object, and no real USet function may be called on
        // it.
        return {reinterpret_cast<USet *>(this), [](USet *s, UChar32 c) { reinterpret_cast<CpSet *>(s)->cps.insert(c); },
                [](USet *s, UChar32 a, UChar32 b) {
                    // The range includes its end b.
                    for (UChar32 c = a; c <= b; ++c) reinterpret_cast<CpSet *>(s)->cps.insert(c);
                },
                [](USet *s, const UChar *, int32_t) { ++reinterpret_cast<CpSet *>(s)->strings; }, nullptr, nullptr};
    }
};

TEST(MbcsUnicodeSet, FiltersAndGB18030Mode) {
    MbcsItem sjis, gb;
    ASSERT_EQ(sjis.load(shippedItem("shift_jis")), U_ZERO_ERROR);
    ASSERT_EQ(gb.load(shippedItem("gb18030")), U_ZERO_ERROR);
    struct Case {
        // An in of -1 means that no code point is expected, so just the exclusion is checked.
        UConverterSetFilter filter;
        UChar32 in, out;  // a code point in the set and one not in it
    };
    // U+3042 is 82A0, U+FF71 the single byte B1, U+4E00 88EA.
    const Case cases[] = {{UCNV_SET_FILTER_NONE, 0xFF71, 0x0100},
                          {UCNV_SET_FILTER_DBCS_ONLY, 0x3042, 0xFF71},
                          {UCNV_SET_FILTER_SJIS, 0x4E00, 0x0041},
                          {UCNV_SET_FILTER_GR94DBCS, -1, 0x3042},
                          {UCNV_SET_FILTER_2022_CN, -1, 0x3042}};
    for (const Case &c : cases) {
        CpSet set;
        USetAdder sa = set.adder();
        UErrorCode ec = U_ZERO_ERROR;
        ucnv_MBCSGetFilteredUnicodeSetForUnicode(&sjis.shared(), &sa, UCNV_ROUNDTRIP_SET, c.filter, FALSE, &ec);
        ASSERT_EQ(ec, U_ZERO_ERROR);
        if (c.in >= 0) {
            EXPECT_TRUE(set.cps.count(c.in)) << c.filter;
        }
        EXPECT_FALSE(set.cps.count(c.out)) << c.filter;
    }
    CpSet all;
    USetAdder sa = all.adder();
    UErrorCode ec = U_ZERO_ERROR;
    ucnv_MBCSGetFilteredUnicodeSetForUnicode(&gb.shared(), &sa, UCNV_ROUNDTRIP_SET, UCNV_SET_FILTER_NONE, TRUE, &ec);
    // All 1,114,112 code points less the 2,048 surrogates. The set removes duplicates, so a code
    // point reported by both the table and a range counts once.
    EXPECT_EQ(all.cps.size(), 0x110000u - 0x800u);
    EXPECT_FALSE(all.cps.count(0xD800));
    // The count is one past the last real filter, so it must be rejected as an argument.
    ucnv_MBCSGetFilteredUnicodeSetForUnicode(&gb.shared(), &sa, UCNV_ROUNDTRIP_SET, UCNV_SET_FILTER_COUNT, FALSE,
                                             &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
}

/* Swaps bytes with a swapper between the given forms; the status, out the result. */
UErrorCode swapItem(const std::string &in, UBool inBig, uint8_t inFamily, UBool outBig, uint8_t outFamily,
                    std::string &out, int32_t *pMeasured = nullptr) {
    UErrorCode ec = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapper(inBig, inFamily, outBig, outFamily, &ec);
    if (U_FAILURE(ec)) return ec;
    // Words rather than bytes, so that the swapper gets aligned buffers. Swapping keeps the
    // length, so the output needs no more room than the input, and the extra word covers a partial
    // last one and empty input.
    std::vector<uint32_t> inBuf(in.size() / 4 + 1), outBuf(in.size() / 4 + 1);
    std::memcpy(inBuf.data(), in.data(), in.size());
    // Length -1 with no output asks just for the size. A failure here stays in ec and the swap
    // below is skipped.
    if (pMeasured != nullptr) {
        *pMeasured = ucnv_swap(ds, inBuf.data(), -1, nullptr, &ec);
    }
    int32_t n = U_SUCCESS(ec) ? ucnv_swap(ds, inBuf.data(), (int32_t)in.size(), outBuf.data(), &ec) : 0;
    udata_closeSwapper(ds);
    // On failure the result is empty, so a half-swapped buffer does not reach the caller.
    out.assign(reinterpret_cast<const char *>(outBuf.data()), U_SUCCESS(ec) ? (size_t)n : 0);
    return ec;
}

TEST(MbcsSwap, EveryShippedItemRoundTripsThroughBigEndianAndEbcdic) {
    size_t items = 0;
    for (const std::string &name : qeltest::mapTableNames()) {
        std::string item = shippedItem(name), be, back, ebcdic, back2;
        ASSERT_FALSE(item.empty()) << name;
        int32_t measured = 0;
        ASSERT_EQ(swapItem(item, FALSE, 0, TRUE, 0, be, &measured), U_ZERO_ERROR) << name;
        // The size measured from the item's own headers must match its real size, with no bytes
        // left over.
        EXPECT_EQ(measured, (int32_t)item.size()) << name;
        EXPECT_EQ(be.size(), item.size());
        EXPECT_NE(be, item) << name;
        // The static header's name swaps as characters, not as a number.
        EXPECT_EQ(std::memcmp(be.data() + 36, item.data() + 36, name.size()), 0) << name;
        // Swapping back must restore each byte, which catches a field that was skipped in one
        // direction or swapped with the wrong width.
        ASSERT_EQ(swapItem(be, TRUE, 0, FALSE, 0, back), U_ZERO_ERROR) << name;
        EXPECT_EQ(back, item) << name;
        // Family 1 is EBCDIC. The byte order stays the same, so this pair tests the character
        // conversion alone.
        ASSERT_EQ(swapItem(item, FALSE, 0, FALSE, 1, ebcdic), U_ZERO_ERROR) << name;
        ASSERT_EQ(swapItem(ebcdic, FALSE, 1, FALSE, 0, back2), U_ZERO_ERROR) << name;
        EXPECT_EQ(back2, item) << name;
        ++items;
    }
    // Guards against an empty or short name list, with which the loop would pass without testing
    // much.
    EXPECT_GT(items, 100u);
}

TEST(MbcsSwap, CutAndDamagedItemsFailCleanly) {
    for (const char *name : kSample) {
        std::string item = shippedItem(name), out;
        ASSERT_FALSE(item.empty());
        // Items under 8192 bytes are cut at every length, larger ones at each of the first 1024
        // and then in steps of 4099.
        for (size_t n = 0; n < item.size(); n += (n < 1024 || n + 16 > item.size() || item.size() < 8192) ? 1 : 4099) {
            UErrorCode ec = swapItem(item.substr(0, n), FALSE, 0, TRUE, 0, out);
            // Any failure code will do, because the cut may fall in the data header, the static
            // data or the table.
            EXPECT_TRUE(U_FAILURE(ec)) << name << " cut at " << n;
        }
        // Changed header words: either refused or swapped within the item.
        std::mt19937 rng(7);
        for (int k = 0; k < 200; ++k) {
            std::string d = item;
            // Starts behind the 32-byte data header, so the format check still passes and the
            // change reaches the static data, the table header or the first states.
            size_t at = 32 + rng() % (UCNV_STATIC_DATA_SIZE + 40 + 128);
            d[at] = (char)(d[at] ^ (1 << (rng() % 8)));
            // The status is ignored because both outcomes are allowed; a read or write outside the
            // buffers is what would show, under a memory checker.
            swapItem(d, FALSE, 0, TRUE, 0, out);
        }
    }
    std::string item = shippedItem("shift_jis"), out;
    std::string other = item;
    other[12] = 'X';  // data format
    EXPECT_EQ(swapItem(other, FALSE, 0, TRUE, 0, out), U_UNSUPPORTED_ERROR);
    // Restored before each edit so that one fault at a time is tested. The offsets below spell out
    // the static data size as 100.
    other = item;
    other[32 + 69] = 1;  // converter type
    EXPECT_EQ(swapItem(other, FALSE, 0, TRUE, 0, out), U_UNSUPPORTED_ERROR);
    other = item;
    other[32 + 100] = 3;  // MBCS major version
    EXPECT_EQ(swapItem(other, FALSE, 0, TRUE, 0, out), U_UNSUPPORTED_ERROR);
    other = item;
    // Byte 24 of the table is the low byte of the little-endian word that also holds the extension
    // offset.
    other[32 + 100 + 24] = 7;  // output type
    EXPECT_EQ(swapItem(other, FALSE, 0, TRUE, 0, out), U_UNSUPPORTED_ERROR);
}

TEST(MbcsSwap, SwaptoolSwapsConverterTables) {
    const std::string tool = qeltest::binaryDir() + "/tools/swaptool/swaptool";
    ASSERT_EQ(access(tool.c_str(), X_OK), 0) << tool;
    // A writable array, because mkdtemp puts the real name in place of the X characters.
    char dir[] = "/tmp/qel_cnvswap_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string in = qeltest::sourceDir() + "/datapackage/generated/ibm-930.cnv";
    const std::string be = std::string(dir) + "/be.cnv", back = std::string(dir) + "/back.cnv";
    ASSERT_EQ(std::system((tool + " -b " + in + " " + be).c_str()), 0);
    ASSERT_EQ(std::system((tool + " -l " + be + " " + back).c_str()), 0);
    std::string a, b, c;
    ASSERT_TRUE(qeltest::readFile(in, a));
    ASSERT_TRUE(qeltest::readFile(be, b));
    ASSERT_TRUE(qeltest::readFile(back, c));
    // Without this check, a tool that merely copied its input would pass the comparison below.
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c);
    // The files go first because rmdir removes just an empty directory. A failed assertion above
    // returns early and leaves the directory behind.
    std::remove(be.c_str());
    std::remove(back.c_str());
    rmdir(dir);
}

}  // namespace
