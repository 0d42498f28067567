// UTrie2 images through the swapper: random tries of both value widths go
// to big-endian and back byte-identically, and the big-endian image reads
// back the same values once swapped again. Both tries swap alike at any
// alignment (a trie section of a collation image need not be aligned).

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "data/udataswp.h"
#include "props/utrie.h"
#include "props/utrie2.h"

namespace {

// Each seed builds a trie, freezes it, serializes it, swaps the image to big-endian and back, and
// then opens the result. The first trie stays open to the end of the round, because its lookups
// are the expected values for the reread one.
TEST(Trie2Swap, RandomImagesRoundTrip) {
    // The input is declared little-endian although the image comes straight from utrie2_serialize,
    // which writes host order, so the test relies on a little-endian host.
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *toBig = udata_openSwapper(FALSE, 0, TRUE, 0, &status);
    UDataSwapper *toLittle = udata_openSwapper(TRUE, 0, FALSE, 0, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        // Odd seeds 1, 3 and 5 give 16-bit tries, even seeds 2, 4 and 6 give 32-bit ones.
        UTrie2ValueBits width = seed % 2 ? UTRIE2_16_VALUE_BITS : UTRIE2_32_VALUE_BITS;
        uint32_t mask = width == UTRIE2_16_VALUE_BITS ? 0xffff : 0xffffffff;
        UTrie2 *trie = utrie2_open(seed & mask, 0xbad & mask, &status);
        for (int i = 0; i < 200; ++i) {
            UChar32 start = rng() % 0x110000;
            // The end is inclusive, so it is held at the last code point: 0x10fff0 + 100 would be
            // 0x110054 and becomes 0x10ffff.
            UChar32 end = std::min<UChar32>(0x10ffff, start + rng() % 5000);
            utrie2_setRange32(trie, start, end, rng() & mask, TRUE, &status);
        }
        // This value belongs to the code unit, not to the code point U+D900. The lookup loop below
        // goes by code point and cannot see it, so only the byte comparisons cover it.
        utrie2_set32ForLeadSurrogateCodeUnit(trie, 0xd900, 77, &status);
        utrie2_freeze(trie, width, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        // A null buffer of capacity 0 yields the needed length along with the overflow status.
        // That status has to be cleared before the real call, which would otherwise return without
        // writing.
        int32_t length = utrie2_serialize(trie, nullptr, 0, &status);
        ASSERT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
        status = U_ZERO_ERROR;
        std::vector<uint32_t> image((length + 3) / 4), big(image.size()), back(image.size());
        ASSERT_EQ(utrie2_serialize(trie, image.data(), length, &status), length);
        EXPECT_EQ(utrie2_swap(toBig, image.data(), -1, nullptr, &status), length);
        EXPECT_EQ(utrie2_swap(toBig, image.data(), length, big.data(), &status), length);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(0, std::memcmp(big.data(), "Tri2", 4));
        // Without this check a swap that merely copied the image both ways could pass the round
        // trip.
        EXPECT_NE(0, std::memcmp(big.data(), image.data(), length));
        EXPECT_EQ(utrie2_swap(toLittle, big.data(), length, back.data(), &status), length);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(0, std::memcmp(back.data(), image.data(), length)) << seed;
        UTrie2 *reread = utrie2_openFromSerialized(width, back.data(), length, nullptr, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        // A step of 3 shares no factor with power-of-two block sizes, so the offsets tested shift
        // from block to block at a third of the lookups.
        for (UChar32 c = 0; c < 0x110000; c += 3) {
            ASSERT_EQ(utrie2_get32(reread, c), utrie2_get32(trie, c)) << std::hex << c;
        }
        utrie2_close(reread);
        utrie2_close(trie);
    }
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
}

// A trie image at every offset 0..3 of a buffer, swapped into an output at
// every offset and in place, gives the bytes the aligned swap gives. The
// header fields were read through a pointer of the header's type, which
// is undefined at an unaligned address (the sanitizer build stops there).
TEST(TrieSwap, AnyAlignmentGivesTheAlignedResult) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<std::vector<uint8_t>> images;
    // Order matters here: these two images get indexes 0 and 1, the older trie form below gets 2
    // and 3, and the swap lambda picks its function by i < 2.
    for (UTrie2ValueBits width : {UTRIE2_16_VALUE_BITS, UTRIE2_32_VALUE_BITS}) {
        UTrie2 *trie = utrie2_open(3, 0xbad, &status);
        utrie2_setRange32(trie, 0x41, 0x5a, 1, TRUE, &status);
        utrie2_set32(trie, 0x1f600, 2, &status);
        utrie2_freeze(trie, width, &status);
        std::vector<uint32_t> words(4000);
        int32_t length = utrie2_serialize(trie, words.data(), (int32_t)words.size() * 4, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(words.data());
        images.emplace_back(bytes, bytes + length);
        utrie2_close(trie);
    }
    for (UBool reduceTo16 : {TRUE, FALSE}) {
        UTrieBuilder *b = utrie_open(nullptr, nullptr, 5000, 0, 0, FALSE);
        // The limit is exclusive here, unlike the inclusive end of utrie2_setRange32, so 0x5b
        // covers the same A to Z as 0x5a above. Both values set fit in 16 bits, as reduceTo16
        // needs.
        utrie_setRange32(b, 0x41, 0x5b, 0x1234, TRUE);
        utrie_set32(b, 0x10400, 0xbabe);
        std::vector<uint32_t> words(6000);
        int32_t length = utrie_serialize(b, words.data(), (int32_t)words.size() * 4, nullptr, reduceTo16, &status);
        utrie_close(b);
        ASSERT_EQ(status, U_ZERO_ERROR);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(words.data());
        images.emplace_back(bytes, bytes + length);
    }
    UDataSwapper *toBig = udata_openSwapper(FALSE, 0, TRUE, 0, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    for (size_t i = 0; i < images.size(); ++i) {
        const std::vector<uint8_t> &image = images[i];
        const int32_t length = (int32_t)image.size();
        auto swap = [&](const void *in, int32_t n, void *out) {
            UErrorCode st = U_ZERO_ERROR;
            int32_t r = i < 2 ? utrie2_swap(toBig, in, n, out, &st) : utrie_swap(toBig, in, n, out, &st);
            EXPECT_EQ(st, U_ZERO_ERROR) << i;
            return r;
        };
        std::vector<uint32_t> alignedIn((image.size() + 3) / 4), alignedOut(alignedIn.size());
        std::memcpy(alignedIn.data(), image.data(), image.size());
        ASSERT_EQ(swap(alignedIn.data(), length, alignedOut.data()), length);
        const uint8_t *expected = reinterpret_cast<const uint8_t *>(alignedOut.data());
        for (size_t inAt = 0; inAt < 4; ++inAt) {
            SCOPED_TRACE(testing::Message() << "image " << i << " at offset " << inAt);
            // The extra word leaves room for a shift of up to 3 bytes.
            std::vector<uint32_t> in(alignedIn.size() + 1), out(alignedIn.size() + 1);
            uint8_t *inBytes = reinterpret_cast<uint8_t *>(in.data()) + inAt;
            std::memcpy(inBytes, image.data(), image.size());
            EXPECT_EQ(swap(inBytes, -1, nullptr), length);
            // Input offsets 0, 1, 2, 3 pair with output offsets 3, 2, 1, 0. The two are never
            // equal, so input and output never share an alignment.
            uint8_t *outBytes = reinterpret_cast<uint8_t *>(out.data()) + (3 - inAt);
            EXPECT_EQ(swap(inBytes, length, outBytes), length);
            EXPECT_EQ(0, std::memcmp(outBytes, expected, image.size()));
            // The in-place swap comes last because it overwrites the input that the calls above
            // read.
            EXPECT_EQ(swap(inBytes, length, inBytes), length);
            EXPECT_EQ(0, std::memcmp(inBytes, expected, image.size()));
        }
    }
    udata_closeSwapper(toBig);
}

}  // namespace
