// UTrie2 images through the swapper: random tries of both value widths go
// to big-endian and back byte-identically, and the big-endian image reads
// back the same values once swapped again.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "data/udataswp.h"
#include "props/utrie2.h"

namespace {

TEST(Trie2Swap, RandomImagesRoundTrip) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *toBig = udata_openSwapper(FALSE, 0, TRUE, 0, &status);
    UDataSwapper *toLittle = udata_openSwapper(TRUE, 0, FALSE, 0, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        UTrie2ValueBits width = seed % 2 ? UTRIE2_16_VALUE_BITS : UTRIE2_32_VALUE_BITS;
        uint32_t mask = width == UTRIE2_16_VALUE_BITS ? 0xffff : 0xffffffff;
        UTrie2 *trie = utrie2_open(seed & mask, 0xbad & mask, &status);
        for (int i = 0; i < 200; ++i) {
            UChar32 start = rng() % 0x110000;
            UChar32 end = std::min<UChar32>(0x10ffff, start + rng() % 5000);
            utrie2_setRange32(trie, start, end, rng() & mask, TRUE, &status);
        }
        utrie2_set32ForLeadSurrogateCodeUnit(trie, 0xd900, 77, &status);
        utrie2_freeze(trie, width, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        int32_t length = utrie2_serialize(trie, nullptr, 0, &status);
        ASSERT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
        status = U_ZERO_ERROR;
        std::vector<uint32_t> image((length + 3) / 4), big(image.size()), back(image.size());
        ASSERT_EQ(utrie2_serialize(trie, image.data(), length, &status), length);
        EXPECT_EQ(utrie2_swap(toBig, image.data(), -1, nullptr, &status), length);
        EXPECT_EQ(utrie2_swap(toBig, image.data(), length, big.data(), &status), length);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(0, std::memcmp(big.data(), "Tri2", 4));
        EXPECT_NE(0, std::memcmp(big.data(), image.data(), length));
        EXPECT_EQ(utrie2_swap(toLittle, big.data(), length, back.data(), &status), length);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(0, std::memcmp(back.data(), image.data(), length)) << seed;
        UTrie2 *reread = utrie2_openFromSerialized(width, back.data(), length, nullptr, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        for (UChar32 c = 0; c < 0x110000; c += 3) {
            ASSERT_EQ(utrie2_get32(reread, c), utrie2_get32(trie, c)) << std::hex << c;
        }
        utrie2_close(reread);
        utrie2_close(trie);
    }
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
}

}  // namespace
