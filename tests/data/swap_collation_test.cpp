// Collation swapping on constructed images: round trips between byte
// orders, and truncated or inconsistent images that must be rejected
// without touching memory outside the given buffers (run under
// asan-ubsan, every input lives in a buffer of exactly its length).

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/udataswp.h"
#include "props/ucol_swp.h"
#include "props/utrie.h"
#include "support/swapper.h"
#include "swap_fixtures.h"

namespace {

using namespace swapfix;

using qeltest::Swapper;

// Swaps input (of exactly its length) and returns the status; the output
// is a separate buffer of exactly the same length.
UErrorCode swapExact(UDataSwapFn *fn, const UDataSwapper *ds, const Bytes &input, int32_t length,
                     Bytes *output = nullptr, int32_t *result = nullptr) {
    std::unique_ptr<uint8_t[]> in(new uint8_t[length > 0 ? length : 1]);
    std::unique_ptr<uint8_t[]> out(new uint8_t[length > 0 ? length : 1]);
    if (length > 0) {
        std::memcpy(in.get(), input.data(), length);
        std::memset(out.get(), 0xee, length);
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t r = fn(ds, in.get(), length, out.get(), &status);
    if (result != nullptr) {
        *result = r;
    }
    if (U_FAILURE(status)) {
        EXPECT_EQ(r, 0);
    }
    if (output != nullptr && length > 0) {
        output->assign(out.get(), out.get() + length);
    }
    return status;
}

TEST(CollationSwap, ImageRoundTrip) {
    Layout L;
    Bytes img = makeImage(L);
    Swapper toBig(false, 0, true, 0), toLittle(true, 0, false, 0);
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_TRUE(ucol_looksLikeCollationBinary(toBig.ds, img.data(), (int32_t)img.size()));
    EXPECT_TRUE(ucol_looksLikeCollationBinary(toBig.ds, img.data(), -1));
    EXPECT_FALSE(ucol_looksLikeCollationBinary(toLittle.ds, img.data(), (int32_t)img.size()));
    EXPECT_FALSE(ucol_looksLikeCollationBinary(toBig.ds, img.data(), (int32_t)img.size() - 1));
    EXPECT_FALSE(ucol_looksLikeCollationBinary(toBig.ds, img.data(), 167));
    EXPECT_FALSE(ucol_looksLikeCollationBinary(toBig.ds, img.data(), -2));
    EXPECT_FALSE(ucol_looksLikeCollationBinary(nullptr, img.data(), -1));
    EXPECT_EQ(ucol_swapBinary(toBig.ds, img.data(), -1, nullptr, &status), (int32_t)L.size);

    Bytes big, back;
    int32_t r = 0;
    ASSERT_EQ(swapExact(ucol_swapBinary, toBig.ds, img, (int32_t)img.size(), &big, &r),
              U_ZERO_ERROR)
        << toBig.messages;
    EXPECT_EQ(r, (int32_t)L.size);
    EXPECT_TRUE(ucol_looksLikeCollationBinary(toLittle.ds, big.data(), (int32_t)big.size()));
    EXPECT_EQ(big[65], 1);
    EXPECT_EQ(big[3], (uint8_t)L.size);           // size word reversed
    EXPECT_EQ(big[L.A], img[L.A + 3]);            // options: 32-bit units
    EXPECT_EQ(big[L.E], img[L.E + 1]);            // contractions: 16-bit units
    EXPECT_EQ(big[L.C + 2], img[L.C + 3]);        // UCA contractions: 16-bit units
    EXPECT_EQ(0, std::memcmp(&big[L.T], "Trie", 4));  // the trie went through utrie_swap
    EXPECT_EQ(big[68], img[68]);                  // bytes after the first 64 stay
    ASSERT_EQ(swapExact(ucol_swapBinary, toLittle.ds, big, (int32_t)big.size(), &back),
              U_ZERO_ERROR)
        << toLittle.messages;
    EXPECT_EQ(back, img);

    // In place, and an image with no optional sections.
    Bytes inPlace = img;
    EXPECT_EQ(ucol_swapBinary(toBig.ds, inPlace.data(), (int32_t)inPlace.size(), inPlace.data(),
                              &status),
              (int32_t)L.size);
    EXPECT_EQ(inPlace, big);
    Bytes bare(UCOL_IMAGE_HEADER_SIZE, 0);
    std::memcpy(bare.data(), img.data(), UCOL_IMAGE_HEADER_SIZE);
    for (int at = 0; at < 64; at += 4) {
        if (at != 16) {
            put32(bare, at, 0);
        }
    }
    put32(bare, 0, UCOL_IMAGE_HEADER_SIZE);
    ASSERT_EQ(swapExact(ucol_swapBinary, toBig.ds, bare, (int32_t)bare.size(), &big), U_ZERO_ERROR);
    ASSERT_EQ(swapExact(ucol_swapBinary, toLittle.ds, big, (int32_t)big.size(), &back), U_ZERO_ERROR);
    EXPECT_EQ(back, bare);
}

TEST(CollationSwap, ItemRoundTripAndFormatChecks) {
    Layout L;
    Bytes item = withDataHeader(makeImage(L), "UCol", 2, 3);
    Swapper toBig(false, 0, true, 0), toLittle(true, 0, false, 0);
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(ucol_swap(toBig.ds, item.data(), -1, nullptr, &status), 32 + (int32_t)L.size);
    Bytes big, back;
    int32_t r;
    ASSERT_EQ(swapExact(ucol_swap, toBig.ds, item, (int32_t)item.size(), &big, &r), U_ZERO_ERROR);
    EXPECT_EQ(r, (int32_t)item.size());
    EXPECT_EQ(big[8], 1);
    ASSERT_EQ(swapExact(ucol_swap, toLittle.ds, big, (int32_t)big.size(), &back), U_ZERO_ERROR);
    EXPECT_EQ(back, item);

    struct Case {
        const char *format;
        uint8_t major, minor;
    } wrong[] = {{"UCoX", 2, 3}, {"UCol", 2, 2}, {"UCol", 3, 3}, {"InvC", 2, 3}};
    for (const Case &k : wrong) {
        Bytes w = withDataHeader(makeImage(L), k.format, k.major, k.minor);
        toBig.messages.clear();
        EXPECT_EQ(swapExact(ucol_swap, toBig.ds, w, (int32_t)w.size()), U_UNSUPPORTED_ERROR)
            << k.format << (int)k.minor;
        EXPECT_NE(toBig.messages.find("is not a collation file"), std::string::npos);
    }
}

// Every shorter length of an item fails (and reads nothing beyond it).
TEST(CollationSwap, EveryTruncationIsRejected) {
    Layout L;
    Bytes item = withDataHeader(makeImage(L), "UCol", 2, 3);
    Swapper toBig(false, 0, true, 0);
    for (int32_t length = 0; length < (int32_t)item.size(); ++length) {
        UErrorCode status = swapExact(ucol_swap, toBig.ds, item, length);
        ASSERT_TRUE(U_FAILURE(status)) << length;
        if (length >= 32 + UCOL_IMAGE_HEADER_SIZE) {
            ASSERT_EQ(status, U_INDEX_OUTOFBOUNDS_ERROR) << length;
        }
    }
    EXPECT_NE(toBig.messages.find("too few bytes"), std::string::npos);
}

// Header words that place a section outside the image, or that make it no
// whole number of units, are rejected before anything is written.
TEST(CollationSwap, InconsistentSectionsAreRejected) {
    Layout L;
    Bytes img = makeImage(L);
    struct Case {
        int at;
        uint32_t value;
        UErrorCode expected;
        const char *what;
    } cases[] = {
        {0, 167, U_INVALID_FORMAT_ERROR, "image size below its header"},
        {0, 0xffffffff, U_INDEX_OUTOFBOUNDS_ERROR, "image size beyond the length"},
        {4, 100, U_INVALID_FORMAT_ERROR, "options inside the header"},
        {4, 0, U_ZERO_ERROR, "no options: fine"},
        {24, 190, U_INVALID_FORMAT_ERROR, "expansions before the options"},
        {4, L.A + 2, U_INVALID_FORMAT_ERROR, "options no whole number of words"},
        {28, 0x7ffffff0, U_INVALID_FORMAT_ERROR, "contractions far outside"},
        {36, 0x40000000, U_INVALID_FORMAT_ERROR, "contraction count overflowing 32 bits"},
        {36, 0xffffffff, U_INVALID_FORMAT_ERROR, "contraction count -1"},
        {32, L.size - 4, U_INVALID_FORMAT_ERROR, "contraction CEs past the end"},
        {40, L.T - 16, U_INVALID_FORMAT_ERROR, "trie with a negative length"},
        {40, 0, U_INVALID_FORMAT_ERROR, "trie end 0"},
        {40, L.T + 8, U_INVALID_FORMAT_ERROR, "trie shorter than its header"},
        {40, L.T + L.trieLength - 4, U_INVALID_FORMAT_ERROR, "trie cut short"},
        {20, L.size - 8, U_INVALID_FORMAT_ERROR, "trie at the end"},
        {20, L.F, U_INVALID_FORMAT_ERROR, "no trie signature at the trie offset"},
        {48, 0x3fffffff, U_INVALID_FORMAT_ERROR, "max expansion count overflowing"},
        {8, L.C + 4, U_INVALID_FORMAT_ERROR, "UCA constants ending before they start"},
        {12, L.size, U_INVALID_FORMAT_ERROR, "UCA contractions at the end"},
        {60, 0x55555556, U_INVALID_FORMAT_ERROR, "UCA contraction count overflowing"},
        {16, 0x20030619, U_UNSUPPORTED_ERROR, "magic"},
    };
    Swapper toBig(false, 0, true, 0);
    for (const Case &k : cases) {
        Bytes b = img;
        put32(b, k.at, k.value);
        toBig.messages.clear();
        Bytes out;
        EXPECT_EQ(swapExact(ucol_swapBinary, toBig.ds, b, (int32_t)b.size(), &out), k.expected)
            << k.what << ": " << toBig.messages;
        if (U_FAILURE(k.expected)) {
            EXPECT_FALSE(toBig.messages.empty()) << k.what;
            EXPECT_EQ(out, Bytes(b.size(), 0xee)) << k.what << ": output written";
        }
    }
    struct ByteCase {
        int at;
        uint8_t value;
        UErrorCode expected;
    } byteCases[] = {{65, 1, U_INVALID_FORMAT_ERROR}, {66, 1, U_INVALID_FORMAT_ERROR},
                     {80, 3, U_UNSUPPORTED_ERROR},    {81, 2, U_UNSUPPORTED_ERROR},
                     {67, 200, U_INVALID_FORMAT_ERROR}};
    for (const ByteCase &k : byteCases) {
        Bytes b = img;
        b[k.at] = k.value;
        EXPECT_EQ(swapExact(ucol_swapBinary, toBig.ds, b, (int32_t)b.size()), k.expected) << k.at;
    }
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(ucol_swapBinary(toBig.ds, img.data(), -2, nullptr, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(ucol_swapBinary(toBig.ds, img.data(), (int32_t)img.size(), nullptr, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

// Swaps b into a separate buffer and in place; both must give the same
// status, result and bytes.
UErrorCode swapBothWays(UDataSwapFn *fn, const UDataSwapper *ds, const Bytes &b) {
    Bytes out;
    int32_t r = 0;
    UErrorCode status = swapExact(fn, ds, b, (int32_t)b.size(), &out, &r);
    std::vector<uint32_t> words((b.size() + 3) / 4);  // aligned storage
    std::memcpy(words.data(), b.data(), b.size());
    UErrorCode inPlaceStatus = U_ZERO_ERROR;
    int32_t inPlace = fn(ds, words.data(), (int32_t)b.size(), words.data(), &inPlaceStatus);
    EXPECT_EQ(inPlaceStatus, status);
    EXPECT_EQ(inPlace, r);
    if (U_SUCCESS(status)) {
        EXPECT_EQ(0, std::memcmp(words.data(), out.data(), out.size())) << "in place differs";
    }
    return status;
}

// Sections that share bytes would be swapped twice in place (once into a
// separate buffer): such images are refused either way.
TEST(CollationSwap, OverlappingSectionsAreRefusedInPlaceAndOutOfPlace) {
    Layout L;
    const Bytes img = makeImage(L);
    struct Case {
        const char *what;
        std::vector<std::pair<int, uint32_t>> words;
        UErrorCode expected;
    } cases[] = {
        {"the fixture", {}, U_ZERO_ERROR},
        {"contraction CEs over the contractions", {{32, L.E}}, U_INVALID_FORMAT_ERROR},
        {"contraction CEs inside the options", {{32, L.A}}, U_INVALID_FORMAT_ERROR},
        {"UCA contractions over the contractions", {{8, 0}, {12, L.E}}, U_INVALID_FORMAT_ERROR},
        {"UCA constants over everything", {{8, L.A}}, U_INVALID_FORMAT_ERROR},
        {"expansions running into the trie", {{28, L.T + 8}}, U_INVALID_FORMAT_ERROR},
        {"UCA contractions inside the trie", {{8, 0}, {12, L.T + 16}}, U_INVALID_FORMAT_ERROR},
        {"no UCA constants", {{8, 0}}, U_ZERO_ERROR},
    };
    Swapper toBig(false, 0, true, 0);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Bytes b = img;
        for (auto &w : k.words) {
            put32(b, w.first, w.second);
        }
        toBig.messages.clear();
        EXPECT_EQ(swapBothWays(ucol_swapBinary, toBig.ds, b), k.expected) << toBig.messages;
        Bytes item = withDataHeader(b, "UCol", 2, 3);
        EXPECT_EQ(swapBothWays(ucol_swap, toBig.ds, item), k.expected);
    }
}

TEST(InverseUCASwap, OverlappingTablesAreRefusedInPlaceAndOutOfPlace) {
    const Bytes item = makeInverse(3, 5);  // table at 32 (36 bytes), continuations at 68
    struct Case {
        int at;
        uint32_t value;
        UErrorCode expected;
    } cases[] = {
        {16, 32, U_INVALID_FORMAT_ERROR},  // continuations over the table
        {16, 64, U_INVALID_FORMAT_ERROR},  // over the table's last word
        {12, 40, U_INVALID_FORMAT_ERROR},  // table over the continuations
        {16, 68, U_ZERO_ERROR},            // where they are
        {8, 0, U_ZERO_ERROR},              // no continuations
    };
    Swapper toBig(false, 0, true, 0);
    for (const auto &k : cases) {
        Bytes b = item;
        put32(b, 32 + k.at, k.value);
        EXPECT_EQ(swapBothWays(ucol_swapInverseUCA, toBig.ds, b), k.expected) << k.at << " " << k.value;
    }
}

TEST(InverseUCASwap, RoundTripAndBounds) {
    Bytes item = makeInverse();
    Swapper toBig(false, 0, true, 0), toLittle(true, 0, false, 0);
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(ucol_swapInverseUCA(toBig.ds, item.data(), -1, nullptr, &status), (int32_t)item.size());
    Bytes big, back;
    int32_t r;
    ASSERT_EQ(swapExact(ucol_swapInverseUCA, toBig.ds, item, (int32_t)item.size(), &big, &r),
              U_ZERO_ERROR)
        << toBig.messages;
    EXPECT_EQ(r, (int32_t)item.size());
    EXPECT_EQ(big[32 + 32], item[32 + 35]);  // first table value reversed
    ASSERT_EQ(swapExact(ucol_swapInverseUCA, toLittle.ds, big, (int32_t)big.size(), &back),
              U_ZERO_ERROR);
    EXPECT_EQ(back, item);

    for (int32_t length = 0; length < (int32_t)item.size(); ++length) {
        ASSERT_TRUE(U_FAILURE(swapExact(ucol_swapInverseUCA, toBig.ds, item, length))) << length;
    }
    struct Case {
        int at;
        uint32_t value;
        UErrorCode expected;
    } cases[] = {
        {0, 0xfffffff0, U_INDEX_OUTOFBOUNDS_ERROR},  // size beyond the length
        {0, 16, U_INVALID_FORMAT_ERROR},             // size below the table header
        {4, 0x15555556, U_INVALID_FORMAT_ERROR},     // rows * 12 overflowing 32 bits
        {4, 5, U_INVALID_FORMAT_ERROR},              // rows past the end
        {8, 0x80000000, U_INVALID_FORMAT_ERROR},     // continuation units overflowing
        {12, 8, U_INVALID_FORMAT_ERROR},             // table over the table header
        {16, 0xfffffffe, U_INVALID_FORMAT_ERROR},    // continuations far outside
        {4, 0, U_ZERO_ERROR},                        // no rows: fine
    };
    for (const Case &k : cases) {
        Bytes b = item;
        put32(b, 32 + k.at, k.value);
        Bytes out;
        EXPECT_EQ(swapExact(ucol_swapInverseUCA, toBig.ds, b, (int32_t)b.size(), &out), k.expected)
            << k.at << " " << k.value;
        if (U_FAILURE(k.expected)) {
            // Only the data header may have been written.
            EXPECT_EQ(Bytes(out.begin() + 32, out.end()), Bytes(b.size() - 32, 0xee));
        }
    }
    Bytes wrong = item;
    wrong[17] = 0;  // format version 2.0
    toBig.messages.clear();
    EXPECT_EQ(swapExact(ucol_swapInverseUCA, toBig.ds, wrong, (int32_t)wrong.size()),
              U_UNSUPPORTED_ERROR);
    EXPECT_NE(toBig.messages.find("is not an inverse UCA collation file"), std::string::npos);
}

// The table size is the length the item reports; a size below the 32-byte
// table header was accepted from a longer buffer, so the item could not be
// swapped again at the length it reported (nor a package ending with it).
TEST(InverseUCASwap, ATableSmallerThanItsHeaderIsRefused) {
    Swapper toBig(false, 0, true, 0);
    for (uint32_t size : {20u, 24u, 28u, 32u}) {
        Bytes item = makeInverse(0, 0);  // no rows, no continuations: only the size matters
        put32(item, 32, size);
        item.resize(32 + 64, 0);
        UErrorCode measured = U_ZERO_ERROR;
        int32_t m = ucol_swapInverseUCA(toBig.ds, item.data(), -1, nullptr, &measured);
        int32_t r = -1;
        UErrorCode whole = swapExact(ucol_swapInverseUCA, toBig.ds, item, (int32_t)item.size(), nullptr, &r);
        if (size < 32) {
            EXPECT_EQ(whole, U_INVALID_FORMAT_ERROR) << size;
            EXPECT_EQ(measured, U_INVALID_FORMAT_ERROR) << size;
        } else {
            ASSERT_EQ(whole, U_ZERO_ERROR);
            EXPECT_EQ(r, 32 + 32);
            EXPECT_EQ(m, r);
            EXPECT_EQ(swapExact(ucol_swapInverseUCA, toBig.ds, item, r), U_ZERO_ERROR);  // at its own length
        }
    }
}

}  // namespace
