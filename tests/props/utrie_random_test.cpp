// Legacy UTrie: random builds against a flat array of every code point,
// through the builder, the serialized form, enumeration, the conversion to
// UTrie2, and byte-order swapping; plus the fixed sizes of the format.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <random>
#include <vector>

#include "data/udataswp.h"
#include "props/utrie.h"
#include "props/utrie2.h"
#include "support/ranges.h"

namespace {

constexpr UChar32 kCodeSpace = 0x110000;

struct Config {
    bool sixteenBit;
    bool latin1Linear;
    uint32_t initialValue;
    uint32_t leadUnitValue;
    int operations;
    unsigned seed;
};

// A built trie with its serialized image and the expected values.
struct Built {
    std::vector<uint32_t> image;  // 4-byte aligned storage
    int32_t length = 0;
    std::vector<uint32_t> flat;   // expected value per code point
    UTrie trie{};
};

uint32_t lookup(const UTrie &trie, UChar32 c) {
    uint32_t v;
    if (trie.values32 != nullptr) {
        UTRIE_GET32(&trie, c, v);
    } else {
        uint16_t v16;
        UTRIE_GET16(&trie, c, v16);
        v = v16;
    }
    return v;
}

// Every lookup of a code point (and of a lead surrogate code unit) reads
// index entries and one value; all of them must lie inside the image the
// trie was set up on, [image, image + imageBytes). Checked position by
// position, so that the release build catches what only a sanitizer would
// otherwise see (a read past the buffer that happens to find mapped memory).
::testing::AssertionResult readsStayInside(const UTrie &trie, const void *image, size_t imageBytes) {
    const char *begin = static_cast<const char *>(image), *end = begin + imageBytes;
    auto inside = [&](const void *p, size_t n) {
        const char *q = static_cast<const char *>(p);
        return begin <= q && q + n <= end;
    };
    auto hex = [](UChar32 c) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", (unsigned)c);
        return std::string(buf);
    };
    // The value of c16 (< 0x10000) read through the index block at offset.
    auto read = [&](int32_t offset, UChar32 c16, UChar32 c, uint32_t &value) -> ::testing::AssertionResult {
        const uint16_t *entry = trie.index16 + offset + (c16 >> UTRIE_SHIFT);
        if (!inside(entry, 2)) {
            return ::testing::AssertionFailure() << "index entry outside the image for " << hex(c);
        }
        int32_t pos = ((int32_t)*entry << UTRIE_INDEX_SHIFT) + (c16 & UTRIE_MASK);
        if (trie.values32 != nullptr) {
            if (!inside(trie.values32 + pos, 4)) {
                return ::testing::AssertionFailure() << "value outside the image for " << hex(c);
            }
            value = trie.values32[pos];
        } else {
            if (!inside(trie.index16 + pos, 2)) {
                return ::testing::AssertionFailure() << "value outside the image for " << hex(c);
            }
            value = trie.index16[pos];
        }
        return ::testing::AssertionSuccess();
    };
    uint32_t v;
    for (UChar32 c = 0; c < 0x10000; ++c) {
        auto r = read((0xd800 <= c && c <= 0xdbff) ? UTRIE_LEAD_INDEX_DISP : 0, c, c, v);
        if (!r) return r;
        if (0xd800 <= c && c <= 0xdbff && !(r = read(0, c, c, v))) return r;  // the code unit
    }
    for (UChar32 c = 0x10000; c < kCodeSpace; ++c) {
        uint32_t leadValue;
        auto r = read(0, (c >> 10) + 0xd7c0, c, leadValue);
        if (!r) return r;
        int32_t offset = trie.getFoldingOffset(leadValue);
        if (offset > 0 && !(r = read(offset, c & 0x3ff, c, v))) return r;
    }
    return ::testing::AssertionSuccess();
}

// Random point settings and ranges (with and without overwrite), mirrored
// in a flat array; checked through utrie_get32 before serialization.
void build(const Config &cfg, Built &out, UTrieGetFoldedValue *folded = nullptr) {
    std::mt19937 rng(cfg.seed);
    uint32_t valueMask = cfg.sixteenBit ? 0xffff : 0xffffffff;
    out.flat.assign(kCodeSpace, cfg.initialValue);
    UTrieBuilder *b = utrie_open(nullptr, nullptr, UTRIE_MAX_BUILD_TIME_DATA_LENGTH,
                                 cfg.initialValue, cfg.leadUnitValue, cfg.latin1Linear);
    ASSERT_NE(b, nullptr);
    // A few values repeat often, so that compaction finds equal blocks.
    std::vector<uint32_t> palette;
    for (int i = 0; i < 12; ++i) {
        palette.push_back(rng() & valueMask);
    }
    palette.push_back(cfg.initialValue);
    for (int op = 0; op < cfg.operations; ++op) {
        uint32_t value = palette[rng() % palette.size()];
        int kind = rng() % 4;
        UChar32 start;
        // Aim at interesting areas: Latin-1, surrogates, block edges, planes.
        switch (rng() % 5) {
        case 0: start = rng() % 0x100; break;
        case 1: start = 0xd700 + rng() % 0x900; break;
        case 2: start = (rng() % (kCodeSpace >> 5)) << 5; break;
        case 3: start = 0x10000 + rng() % 0x30000; break;
        default: start = rng() % kCodeSpace; break;
        }
        if (kind == 0) {
            ASSERT_TRUE(utrie_set32(b, start, value));
            out.flat[start] = value;
        } else {
            UChar32 len = (kind == 1) ? rng() % 40 : (kind == 2 ? rng() % 3000 : rng() % 70000);
            UChar32 limit = std::min<UChar32>(kCodeSpace, start + len);
            bool overwrite = rng() % 3 != 0;
            ASSERT_TRUE(utrie_setRange32(b, start, limit, value, overwrite));
            for (UChar32 c = start; c < limit; ++c) {
                if (overwrite || out.flat[c] == cfg.initialValue) {
                    out.flat[c] = value;
                }
            }
        }
    }
    for (UChar32 c = 0; c < kCodeSpace; ++c) {
        ASSERT_EQ(utrie_get32(b, c, nullptr), out.flat[c]) << std::hex << c;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = utrie_serialize(b, nullptr, 0, folded, cfg.sixteenBit, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    out.image.assign((length + 3) / 4, 0);
    // The builder is compacted now; serializing again gives the same image.
    int32_t length2 = utrie_serialize(b, out.image.data(), length, folded, cfg.sixteenBit, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_EQ(length, length2);
    EXPECT_FALSE(utrie_set32(b, 0x41, 1));  // compacted: read-only
    utrie_close(b);
    out.length = length;
    if (cfg.sixteenBit) {
        for (uint32_t &v : out.flat) {
            v &= 0xffff;
        }
    }
    int32_t used = utrie_unserialize(&out.trie, out.image.data(), length, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_EQ(used, length);
}

struct Range {
    UChar32 start, limit;
    uint32_t value;
};

constexpr auto collect = qeltest::collectRange<Range>;

void checkAll(const Built &b, uint32_t initialValue) {
    for (UChar32 c = 0; c < kCodeSpace; ++c) {
        ASSERT_EQ(lookup(b.trie, c), b.flat[c]) << std::hex << c;
    }
    EXPECT_EQ(lookup(b.trie, 0x110000), b.trie.initialValue);
    EXPECT_EQ(lookup(b.trie, -1), b.trie.initialValue);
    EXPECT_EQ(b.trie.initialValue, initialValue);
    if (b.trie.latin1Linear) {
        // U+0000..U+00FF are the 256 values after the null block.
        for (UChar32 c = 0; c < 256; ++c) {
            uint32_t v = b.trie.values32 != nullptr ? b.trie.values32[32 + c]
                                                    : b.trie.index16[b.trie.indexCount + 32 + c];
            ASSERT_EQ(v, b.flat[c]) << c;
        }
    }

    // Enumeration: contiguous maximal runs that reproduce the flat array.
    std::vector<Range> ranges;
    utrie_enum(&b.trie, nullptr, collect, &ranges);
    ASSERT_FALSE(ranges.empty());
    UChar32 next = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        ASSERT_EQ(r.start, next);
        ASSERT_LT(r.start, r.limit);
        if (i > 0) {
            ASSERT_NE(r.value, ranges[i - 1].value) << "runs not maximal at " << std::hex << r.start;
        }
        for (UChar32 c = r.start; c < r.limit; ++c) {
            ASSERT_EQ(b.flat[c], r.value) << std::hex << c;
        }
        next = r.limit;
    }
    EXPECT_EQ(next, kCodeSpace);

    // With a value mapping, runs join where the mapped values are equal.
    ranges.clear();
    utrie_enum(&b.trie, [](const void *, uint32_t v) -> uint32_t { return v % 3; }, collect,
               &ranges);
    next = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        ASSERT_EQ(r.start, next);
        if (i > 0) {
            ASSERT_NE(r.value, ranges[i - 1].value);
        }
        for (UChar32 c = r.start; c < r.limit; ++c) {
            ASSERT_EQ(b.flat[c] % 3, r.value) << std::hex << c;
        }
        next = r.limit;
    }
    EXPECT_EQ(next, kCodeSpace);
    // A false result stops at once.
    int calls = 0;
    utrie_enum(&b.trie, nullptr,
               [](const void *context, UChar32, UChar32, uint32_t) -> UBool {
                   ++*static_cast<int *>(const_cast<void *>(context));
                   return FALSE;
               },
               &calls);
    EXPECT_EQ(calls, 1);
}

// utrie2_fromUTrie gives a trie with the same value for every code point
// and every lead surrogate code unit.
void checkConversion(const Built &b) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *t2 = utrie2_fromUTrie(&b.trie, 0xbad, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_NE(t2, nullptr);
    EXPECT_TRUE(utrie2_isFrozen(t2));
    EXPECT_EQ(t2->values32 != nullptr, b.trie.values32 != nullptr);
    for (UChar32 c = 0; c < kCodeSpace; ++c) {
        ASSERT_EQ(utrie2_get32(t2, c), b.flat[c]) << std::hex << c;
    }
    for (UChar32 lead = 0xd800; lead < 0xdc00; ++lead) {
        uint32_t old = b.trie.values32 != nullptr ? UTRIE_GET32_FROM_LEAD(&b.trie, lead)
                                                  : UTRIE_GET16_FROM_LEAD(&b.trie, lead);
        ASSERT_EQ(utrie2_get32FromLeadSurrogateCodeUnit(t2, lead), old) << std::hex << lead;
    }
    EXPECT_EQ(utrie2_get32(t2, 0x110000), 0xbadu);
    utrie2_close(t2);
}

// Little-endian to big-endian and back is byte-identical; the big-endian
// image has every 16-bit index unit reversed.
void checkSwapRoundTrip(const Built &b) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *toBig = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
    UDataSwapper *toLittle = udata_openSwapper(TRUE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(utrie_swap(toBig, b.image.data(), -1, nullptr, &status), b.length);
    std::vector<uint32_t> big(b.image.size()), back(b.image.size());
    EXPECT_EQ(utrie_swap(toBig, b.image.data(), b.length, big.data(), &status), b.length);
    ASSERT_EQ(status, U_ZERO_ERROR);
    const uint8_t *in = reinterpret_cast<const uint8_t *>(b.image.data());
    const uint8_t *out = reinterpret_cast<const uint8_t *>(big.data());
    EXPECT_EQ(out[0], 0x54);  // "Trie" in big-endian order
    EXPECT_EQ(out[16], in[17]);
    EXPECT_EQ(out[17], in[16]);
    EXPECT_EQ(utrie_swap(toLittle, big.data(), b.length, back.data(), &status), b.length);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(0, std::memcmp(back.data(), b.image.data(), b.length));
    // In place as well.
    std::vector<uint32_t> inPlace = b.image;
    utrie_swap(toBig, inPlace.data(), b.length, inPlace.data(), &status);
    EXPECT_EQ(0, std::memcmp(inPlace.data(), big.data(), b.length));
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
}

class UTrieRandom : public ::testing::TestWithParam<Config> {};

TEST_P(UTrieRandom, MatchesFlatArrayEverywhere) {
    Built b;
    build(GetParam(), b);
    if (HasFatalFailure()) {
        return;
    }
    checkAll(b, GetParam().sixteenBit ? GetParam().initialValue & 0xffff : GetParam().initialValue);
    if (HasFatalFailure()) {
        return;
    }
    checkConversion(b);
    checkSwapRoundTrip(b);
}

INSTANTIATE_TEST_SUITE_P(
    Configs, UTrieRandom,
    ::testing::Values(Config{true, false, 0, 0, 300, 1}, Config{false, false, 0, 0, 300, 2},
                      Config{true, true, 7, 0, 500, 3}, Config{false, true, 0xdeadbeef, 0, 800, 4},
                      Config{true, false, 0x1234, 0, 60, 5}, Config{false, false, 5, 0, 2000, 6},
                      Config{false, true, 0, 0, 5, 7}, Config{true, true, 0, 0, 1500, 8}));

// A folding that keeps data in the lead unit value beside the offset, as
// the trie users with their own folding do: bit 31 marks an offset in the
// low 16 bits; other lead unit values fold to nothing.
int32_t markedFoldingOffset(uint32_t data) {
    return (data & 0x80000000) ? (int32_t)(data & 0xffff) : 0;
}

uint32_t markedFoldedValue(UTrieBuilder *trie, UChar32 start, int32_t offset) {
    for (UChar32 c = start; c < start + 0x400; ++c) {
        if (utrie_get32(trie, c, nullptr) != trie->data[0]) {
            return 0x80000000u | (uint32_t)offset;
        }
    }
    return 0;
}

TEST(UTrie, OwnFoldingAndLeadUnitValue) {
    Config cfg{false, false, 3, 0x12345, 400, 9};
    Built b;
    build(cfg, b, markedFoldedValue);
    ASSERT_FALSE(HasFatalFailure());
    b.trie.getFoldingOffset = markedFoldingOffset;
    checkAll(b, 3);
    ASSERT_FALSE(HasFatalFailure());
    // Leads without supplementary data keep the lead unit value.
    int withData = 0;
    for (UChar32 lead = 0xd800; lead < 0xdc00; ++lead) {
        uint32_t v = UTRIE_GET32_FROM_LEAD(&b.trie, lead);
        if (v & 0x80000000) {
            ++withData;
        } else {
            ASSERT_EQ(v, 0x12345u) << std::hex << lead;
        }
    }
    EXPECT_GT(withData, 0);
    checkConversion(b);
}

TEST(UTrie, AllSupplementaryInitialGivesMinimalIndex) {
    UTrieBuilder *b = utrie_open(nullptr, nullptr, 50000, 9, 4, FALSE);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(utrie_setRange32(b, 0x41, 0x41, 1, TRUE));  // empty: changes nothing
    EXPECT_EQ(utrie_get32(b, 0x41, nullptr), 9u);
    ASSERT_TRUE(utrie_setRange32(b, 0x100, 0x3000, 1, TRUE));
    std::vector<uint32_t> image(20000);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = utrie_serialize(b, image.data(), 80000, nullptr, TRUE, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    utrie_close(b);
    UTrie trie;
    ASSERT_EQ(utrie_unserialize(&trie, image.data(), length, &status), length);
    EXPECT_EQ(trie.indexCount, 2080);
    for (UChar32 lead = 0xd800; lead < 0xdc00; ++lead) {
        ASSERT_EQ(UTRIE_GET16_FROM_LEAD(&trie, lead), 4);
    }
    uint16_t v;
    UTRIE_GET16(&trie, 0x10400, v);
    EXPECT_EQ(v, 9);  // lead value 4 is no folding offset here: initial value
}

TEST(UTrie, BuilderArguments) {
    EXPECT_EQ(utrie_open(nullptr, nullptr, 31, 0, 0, FALSE), nullptr);
    EXPECT_EQ(utrie_open(nullptr, nullptr, 1023, 0, 0, TRUE), nullptr);
    uint32_t data[1024];
    UTrieBuilder rec;
    UTrieBuilder *b = utrie_open(&rec, data, 1024, 5, 5, TRUE);
    ASSERT_EQ(b, &rec);
    int32_t length;
    EXPECT_EQ(utrie_getData(b, &length), data);
    EXPECT_EQ(length, 288);
    EXPECT_FALSE(utrie_set32(b, -1, 1));
    EXPECT_FALSE(utrie_set32(b, 0x110000, 1));
    EXPECT_FALSE(utrie_setRange32(b, 5, 4, 1, TRUE));
    EXPECT_FALSE(utrie_setRange32(b, 0, 0x110001, 1, TRUE));
    UBool inZero = FALSE;
    EXPECT_EQ(utrie_get32(b, 0x20000, &inZero), 5u);
    EXPECT_TRUE(inZero);
    EXPECT_EQ(utrie_get32(b, 0x41, &inZero), 5u);
    EXPECT_FALSE(inZero);  // Latin-1 blocks are allocated
    // The data array fills up: 1024 values hold 288 + 23 blocks.
    int ok = 0;
    for (UChar32 c = 0x1000; c < 0x10000; c += 32) {
        if (!utrie_set32(b, c, 1)) {
            break;
        }
        ++ok;
    }
    EXPECT_EQ(ok, (1024 - 288) / 32);
    UTrieBuilder *copy = utrie_clone(nullptr, b, nullptr, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(utrie_get32(copy, 0x1000, nullptr), 1u);
    EXPECT_TRUE(utrie_set32(copy, 0x41, 2));
    EXPECT_EQ(utrie_get32(b, 0x41, nullptr), 5u);  // independent data
    utrie_close(copy);
    // Into the caller's record and array when the array is large enough.
    std::vector<uint32_t> alias(1024);
    UTrieBuilder rec2;
    copy = utrie_clone(&rec2, b, alias.data(), 1024);
    ASSERT_EQ(copy, &rec2);
    EXPECT_EQ(utrie_getData(copy, &length), alias.data());
    EXPECT_EQ(utrie_get32(copy, 0x1000, nullptr), 1u);
    utrie_close(copy);  // owns neither
    copy = utrie_clone(nullptr, b, alias.data(), 512);  // too small: allocates
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(utrie_getData(copy, &length), alias.data());
    utrie_close(copy);
    utrie_close(b);
    EXPECT_EQ(utrie_clone(nullptr, nullptr, nullptr, 0), nullptr);

    UErrorCode status = U_ZERO_ERROR;
    b = utrie_open(nullptr, nullptr, 100000, 0, 0, FALSE);
    EXPECT_EQ(utrie_serialize(nullptr, nullptr, 0, nullptr, TRUE, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    utrie_serialize(b, nullptr, 16, nullptr, TRUE, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    utrie_serialize(b, nullptr, -1, nullptr, TRUE, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    utrie_close(b);
}

// Every 32-value block of the code space different: the folded index and
// the data exceed what 16-bit index entries can address.
TEST(UTrie, TooLargeForTheFormat) {
    UTrieBuilder *b = utrie_open(nullptr, nullptr, UTRIE_MAX_BUILD_TIME_DATA_LENGTH, 0, 0, FALSE);
    ASSERT_NE(b, nullptr);
    for (UChar32 c = 0; c < 0x110000; ++c) {
        ASSERT_TRUE(utrie_set32(b, c, (uint32_t)c));
    }
    UErrorCode status = U_ZERO_ERROR;
    utrie_serialize(b, nullptr, 0, nullptr, FALSE, &status);
    EXPECT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR);
    // The half-folded builder is never written out later.
    status = U_ZERO_ERROR;
    std::vector<uint32_t> image(0x50000);
    EXPECT_EQ(utrie_serialize(b, image.data(), 0x140000, nullptr, FALSE, &status), 0);
    EXPECT_EQ(status, U_INVALID_STATE_ERROR);
    utrie_close(b);
}

TEST(UTrie, DummySizes) {
    struct Case {
        uint32_t initial, lead;
        bool sixteen;
        int32_t size;
    } cases[] = {{7, 7, true, 4672},         {7, 7, false, 5184},         {7, 0, true, 4672 + 64},
                 {7, 0, false, 5184 + 128},  {7, 0x1234, true, 4672 + 64}, {7, 0xffff, true, 4672 + 64},
                 {7, 0x12345678, false, 5184 + 128}, {0, 1, false, 5184 + 128}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.lead);
        std::vector<uint32_t> buf(k.size / 4);
        UTrie trie;
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(utrie_unserializeDummy(&trie, buf.data(), k.size - 1, k.initial, k.lead,
                                         k.sixteen, &status),
                  k.size);
        EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
        status = U_ZERO_ERROR;
        ASSERT_EQ(utrie_unserializeDummy(&trie, buf.data(), k.size, k.initial, k.lead, k.sixteen,
                                         &status),
                  k.size);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(trie.indexCount, 2080);
        EXPECT_TRUE(trie.latin1Linear);
        // A lead unit value other than the initial value is no folding
        // offset: supplementary code points read the initial value from
        // inside the exact-size buffer.
        ASSERT_TRUE(readsStayInside(trie, buf.data(), (size_t)k.size));
        for (UChar32 c = 0; c < kCodeSpace; ++c) {
            ASSERT_EQ(lookup(trie, c), k.initial) << std::hex << c;
        }
        for (UChar32 c = 0; c < 256; ++c) {
            ASSERT_EQ(lookup(trie, c), k.initial);
        }
        uint32_t leadValue = k.sixteen ? UTRIE_GET16_FROM_LEAD(&trie, 0xd900)
                                       : UTRIE_GET32_FROM_LEAD(&trie, 0xd900);
        EXPECT_EQ(leadValue, k.lead);
        std::vector<Range> ranges;
        utrie_enum(&trie, nullptr, collect, &ranges);
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0].limit, kCodeSpace);
        EXPECT_EQ(ranges[0].value, k.initial);
    }
}

// Serialized images come from data files: anything that would let a
// lookup leave the image is rejected.
TEST(UTrie, UnserializeRejectsDamagedImages) {
    UTrieBuilder *b = utrie_open(nullptr, nullptr, 100000, 0, 0, FALSE);
    utrie_setRange32(b, 0x30, 0x20000, 3, TRUE);
    std::vector<uint32_t> image(30000);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = utrie_serialize(b, image.data(), 120000, nullptr, TRUE, &status);
    utrie_close(b);
    ASSERT_EQ(status, U_ZERO_ERROR);
    UTrie trie;

    auto expectInvalid = [&](std::vector<uint32_t> img, int32_t len, const char *what) {
        UErrorCode st = U_ZERO_ERROR;
        EXPECT_EQ(utrie_unserialize(&trie, img.data(), len, &st), -1) << what;
        EXPECT_EQ(st, U_INVALID_FORMAT_ERROR) << what;
    };
    expectInvalid(image, 15, "shorter than the header");
    expectInvalid(image, length - 1, "one byte short");
    std::vector<uint32_t> bad = image;
    bad[1] = 0x24;  // shift 4
    expectInvalid(bad, length, "shift 4");
    bad = image;
    bad[1] = 0x15;  // index shift 1
    expectInvalid(bad, length, "index shift 1");
    bad = image;
    bad[0] = 0x54726966;
    expectInvalid(bad, length, "signature");
    bad = image;
    bad[2] = (uint32_t)-64;
    expectInvalid(bad, length, "negative index length");
    bad = image;
    bad[3] = (uint32_t)-64;
    expectInvalid(bad, length, "negative data length");
    bad = image;
    bad[2] = 2048;
    expectInvalid(bad, length, "no lead surrogate code point block");
    bad = image;
    reinterpret_cast<uint16_t *>(bad.data() + 4)[5] = 0xffff;  // index entry far outside
    expectInvalid(bad, length, "index entry outside the data");
    bad = image;
    reinterpret_cast<uint16_t *>(bad.data() + 4)[5] = 0;  // into the index itself
    expectInvalid(bad, length, "index entry into the index of a 16-bit trie");
    EXPECT_EQ(utrie_unserialize(&trie, image.data(), length, &status), length);
    EXPECT_TRUE(readsStayInside(trie, image.data(), (size_t)length));
}

// Images that pass the header checks but whose index entries were changed:
// each is rejected or every lookup stays inside the exact-size image.
TEST(UTrie, AcceptedImagesAreReadInsideTheImage) {
    for (bool sixteen : {true, false}) {
        SCOPED_TRACE(sixteen);
        UTrieBuilder *b = utrie_open(nullptr, nullptr, 100000, 5, 5, FALSE);
        ASSERT_NE(b, nullptr);
        utrie_setRange32(b, 0x30, 0x900, 3, TRUE);
        utrie_setRange32(b, 0x10000, 0x10400, 9, TRUE);
        utrie_set32(b, 0x10ffff, 11);
        std::vector<uint32_t> image(30000);
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = utrie_serialize(b, image.data(), 120000, nullptr, sixteen, &status);
        utrie_close(b);
        ASSERT_EQ(status, U_ZERO_ERROR);
        std::mt19937 rng(sixteen ? 3 : 4);
        int accepted = 0;
        for (int k = 0; k < 40; ++k) {
            std::vector<uint32_t> bad(image.begin(), image.begin() + (length + 3) / 4);
            uint16_t *index = reinterpret_cast<uint16_t *>(bad.data() + 4);
            int32_t indexCount = (int32_t)bad[2];
            // An index entry (lead surrogate unit entries included, whose
            // values steer the folding) gets another value.
            int32_t at = k % 3 == 0 ? (int32_t)(0xd800 >> UTRIE_SHIFT) + (int32_t)(rng() % 32)
                                    : (int32_t)(rng() % (uint32_t)indexCount);
            index[at] = (uint16_t)(k % 2 ? rng() : index[at] + (int32_t)(rng() % 9) - 4);
            UTrie trie;
            status = U_ZERO_ERROR;
            if (utrie_unserialize(&trie, bad.data(), length, &status) == length) {
                ++accepted;
                ASSERT_TRUE(readsStayInside(trie, bad.data(), (size_t)length)) << at;
            } else {
                ASSERT_EQ(status, U_INVALID_FORMAT_ERROR);
            }
        }
        EXPECT_GT(accepted, 0);
    }
}

TEST(UTrie, SwapChecksTheHeader) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *ds = udata_openSwapper(FALSE, 0, TRUE, 0, &status);
    // 32-bit data, index 2048, data 32: 16 + 4096 + 128 bytes.
    std::vector<uint32_t> img(4240 / 4, 0);
    img[0] = UTRIE_SIGNATURE;
    img[1] = 0x125;
    img[2] = 2048;
    img[3] = 32;
    EXPECT_EQ(utrie_swap(ds, img.data(), -1, nullptr, &status), 4240);
    EXPECT_EQ(status, U_ZERO_ERROR);
    std::vector<uint32_t> out(img.size());
    EXPECT_EQ(utrie_swap(ds, img.data(), 4240, out.data(), &status), 4240);
    EXPECT_EQ(status, U_ZERO_ERROR);

    struct Case {
        uint32_t words[4];
        int32_t length;
        UErrorCode expected;
    } cases[] = {
        {{UTRIE_SIGNATURE, 0x125, 2048, 32}, 4239, U_INDEX_OUTOFBOUNDS_ERROR},
        {{UTRIE_SIGNATURE, 0x125, 2048, 32}, 15, U_INDEX_OUTOFBOUNDS_ERROR},
        // A length below -1 is no request to measure.
        {{UTRIE_SIGNATURE, 0x125, 2048, 32}, -2, U_ILLEGAL_ARGUMENT_ERROR},
        {{UTRIE_SIGNATURE, 0x124, 2048, 32}, 4240, U_INVALID_FORMAT_ERROR},
        {{UTRIE_SIGNATURE, 0x135, 2048, 32}, 4240, U_INVALID_FORMAT_ERROR},
        {{0x65697254, 0x125, 2048, 32}, 4240, U_INVALID_FORMAT_ERROR},
        {{UTRIE_SIGNATURE, 0x125, 2047, 32}, 4240, U_INVALID_FORMAT_ERROR},
        {{UTRIE_SIGNATURE, 0x125, 2056, 32}, 4240, U_INVALID_FORMAT_ERROR},
        {{UTRIE_SIGNATURE, 0x125, 2048, 30}, 4240, U_INVALID_FORMAT_ERROR},
        {{UTRIE_SIGNATURE, 0x325, 2048, 32}, 4240, U_INVALID_FORMAT_ERROR},  // Latin-1 needs 288
        // Lengths whose size computation would overflow.
        {{UTRIE_SIGNATURE, 0x125, 0x7fffffe0, 32}, 4240, U_INVALID_FORMAT_ERROR},
        {{UTRIE_SIGNATURE, 0x125, 2048, 0x7ffffffc}, 4240, U_INVALID_FORMAT_ERROR},
    };
    for (const Case &k : cases) {
        std::memcpy(img.data(), k.words, 16);
        status = U_ZERO_ERROR;
        EXPECT_EQ(utrie_swap(ds, img.data(), k.length, out.data(), &status), 0)
            << k.words[1] << " " << k.words[2] << " " << k.words[3] << " " << k.length;
        EXPECT_EQ(status, k.expected) << k.words[2] << " " << k.length;
    }
    status = U_ZERO_ERROR;
    std::memcpy(img.data(), cases[0].words, 16);
    utrie_swap(ds, img.data(), 4240, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    udata_closeSwapper(ds);
}

}  // namespace
