// The data swapper: its primitive functions, the data header, string
// blocks, and the character-family conversion against the invariant
// character tables.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/udataswp.h"
#include "support/swapper.h"

namespace {

using qeltest::Swapper;

// The EBCDIC codes of the invariant characters, written out independently
// of the library's table.
std::vector<std::pair<char, uint8_t>> invariantGraphicTable() {
    // Punctuation follows no common offset between the two families, so these 20 pairs are spelled
    // out. Digits and letters run in sequences and are generated below.
    std::vector<std::pair<char, uint8_t>> t = {
        {' ', 0x40}, {'"', 0x7f}, {'%', 0x6c}, {'&', 0x50}, {'\'', 0x7d}, {'(', 0x4d},
        {')', 0x5d}, {'*', 0x5c}, {'+', 0x4e}, {',', 0x6b}, {'-', 0x60}, {'.', 0x4b},
        {'/', 0x61}, {':', 0x7a}, {';', 0x5e}, {'<', 0x4c}, {'=', 0x7e}, {'>', 0x6e},
        {'?', 0x6f}, {'_', 0x6d}};
    for (int i = 0; i < 10; ++i) {
        t.push_back({(char)('0' + i), (uint8_t)(0xf0 + i)});
    }
    // EBCDIC letters come in runs of 9, 9 and 8 with gaps between them, hence three groups, each
    // with its own start. The third starts at 0xe2, not 0xe1, so 'S' is 0xe2 and 'Z' is 0xe2 + 7 =
    // 0xe9.
    const char *upper[3] = {"ABCDEFGHI", "JKLMNOPQR", "STUVWXYZ"};
    const char *lower[3] = {"abcdefghi", "jklmnopqr", "stuvwxyz"};
    const uint8_t startsUpper[3] = {0xc1, 0xd1, 0xe2};
    const uint8_t startsLower[3] = {0x81, 0x91, 0xa2};
    for (int g = 0; g < 3; ++g) {
        // The end of the uppercase string also ends the lowercase one, so the strings of a group
        // must have equal lengths. The total is 20 + 10 + 52 = 82 pairs.
        for (int i = 0; upper[g][i] != 0; ++i) {
            t.push_back({upper[g][i], (uint8_t)(startsUpper[g] + i)});
            t.push_back({lower[g][i], (uint8_t)(startsLower[g] + i)});
        }
    }
    return t;
}

// All 113 invariant codes besides NUL: the graphic ones and the controls.
std::vector<std::pair<uint8_t, uint8_t>> invariantTable() {
    std::vector<std::pair<uint8_t, uint8_t>> t;
    for (auto &e : invariantGraphicTable()) {
        t.push_back({(uint8_t)e.first, e.second});
    }
    // These 18 controls have the same code in both families. 0x0a is in neither this list nor the
    // next, so a line feed counts as a variant character.
    for (uint8_t c : {0x01, 0x02, 0x03, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x18,
                      0x19, 0x1c, 0x1d, 0x1e, 0x1f}) {
        t.push_back({c, c});
    }
    // These 13 codes differ between the families, and not as simple exchanges: 0x09 becomes 0x05,
    // while 0x05 becomes 0x2d. With them the total is 82 + 18 + 13 = 113.
    const uint8_t moved[][2] = {{0x04, 0x37}, {0x05, 0x2d}, {0x06, 0x2e}, {0x07, 0x2f},
                                {0x08, 0x16}, {0x09, 0x05}, {0x14, 0x3c}, {0x15, 0x3d},
                                {0x16, 0x32}, {0x17, 0x26}, {0x1a, 0x3f}, {0x1b, 0x27},
                                {0x7f, 0x07}};
    for (auto &m : moved) {
        t.push_back({m[0], m[1]});
    }
    return t;
}

// Every byte value in both directions: invariant codes convert by the
// table, every other byte fails.
TEST(Swapper, EveryByteFollowsTheInvariantTable) {
    auto table = invariantTable();
    ASSERT_EQ(table.size(), 113u);
    // Both arrays are indexed by the input byte, and -1 marks a byte that must be refused.
    int toEbcdic[256], toAscii[256];
    std::fill(toEbcdic, toEbcdic + 256, -1);
    std::fill(toAscii, toAscii + 256, -1);
    // NUL is not in the table but converts to itself, so it is entered by hand.
    toEbcdic[0] = toAscii[0] = 0;
    for (auto &e : table) {
        toEbcdic[e.first] = e.second;
        toAscii[e.second] = e.first;
    }
    // All four keep the same byte order, so only the character families differ.
    Swapper a2e(false, 0, false, 1), e2a(false, 1, false, 0), a2a(false, 0, false, 0),
        e2e(false, 1, false, 1);
    for (int b = 0; b < 256; ++b) {
        uint8_t in = (uint8_t)b, out = 0xaa;
        // Within one family the byte must come out unchanged, but only if it is invariant there.
        // For b = 0x40, which is '@' in ASCII and a space in EBCDIC, a2e and a2a must fail, e2a
        // must give 0x20 and e2e must give 0x40.
        struct Dir {
            Swapper *s;
            int expected;
        } dirs[] = {{&a2e, toEbcdic[b]}, {&e2a, toAscii[b]}, {&a2a, toEbcdic[b] >= 0 ? b : -1},
                    {&e2e, toAscii[b] >= 0 ? b : -1}};
        for (const Dir &d : dirs) {
            UErrorCode status = U_ZERO_ERROR;
            // The output is reset to 0xaa for each direction, so that a result left by the
            // previous swapper cannot pass for this one's.
            out = 0xaa;
            int32_t r = d.s->ds->swapInvChars(d.s->ds, &in, 1, &out, &status);
            if (d.expected >= 0) {
                ASSERT_EQ(status, U_ZERO_ERROR) << b;
                ASSERT_EQ(r, 1);
                ASSERT_EQ(out, d.expected) << b;
            } else {
                ASSERT_EQ(status, U_INVALID_CHAR_FOUND) << b;
                ASSERT_EQ(r, 0);
            }
        }
    }
}

TEST(Swapper, OpenChoosesPrimitivesByForm) {
    UErrorCode status = U_ZERO_ERROR;
    // Only families 0 and 1 exist. The value 2 is refused on the input side here and on the output
    // side below.
    EXPECT_EQ(udata_openSwapper(FALSE, 2, FALSE, 0, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(udata_openSwapper(FALSE, 0, FALSE, 2, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // A status that already holds a failure, or no status at all, gives no swapper.
    status = U_ILLEGAL_CHAR_FOUND;
    EXPECT_EQ(udata_openSwapper(FALSE, 0, FALSE, 0, &status), nullptr);
    EXPECT_EQ(udata_openSwapper(FALSE, 0, FALSE, 0, nullptr), nullptr);

    Swapper le(false, 0, true, 1);
    EXPECT_EQ(le.ds->inIsBigEndian, 0);
    EXPECT_EQ(le.ds->outIsBigEndian, 1);
    EXPECT_EQ(le.ds->outCharset, 1);
    EXPECT_EQ(le.ds->readUInt16(0x1234), 0x1234);  // input in host order
    EXPECT_EQ(le.ds->readUInt32(0x12345678), 0x12345678u);
    uint16_t u16;
    uint32_t u32;
    // The write functions store in output order. Read back as a little-endian host value, the
    // big-endian bytes 12 34 appear as 0x3412.
    le.ds->writeUInt16(&u16, 0x1234);
    le.ds->writeUInt32(&u32, 0x12345678);
    EXPECT_EQ(u16, 0x3412);
    EXPECT_EQ(u32, 0x78563412u);
    // A newly opened swapper has no printer, as the plain one below shows, so this one was set by
    // the Swapper helper. The tests that search its messages depend on it.
    EXPECT_EQ(le.ds->printError, Swapper::print);

    Swapper be(true, 0, false, 0);
    // With big-endian input the read functions reverse the bytes, while the writes for
    // little-endian output leave them alone.
    EXPECT_EQ(be.ds->readUInt16(0x1234), 0x3412);
    EXPECT_EQ(be.ds->readUInt32(0x12345678), 0x78563412u);
    // The result has to be signed after the reversal: 0x00ff becomes 0xff00, which is -256 as a
    // 16-bit value and not 65280.
    EXPECT_EQ(udata_readInt16(be.ds, (int16_t)0x00ff), (int16_t)-256);
    EXPECT_EQ(udata_readInt32(be.ds, (int32_t)0x000000ff), (int32_t)0xff000000);
    be.ds->writeUInt16(&u16, 0x1234);
    EXPECT_EQ(u16, 0x1234);
    UDataSwapper fresh;
    std::memset(&fresh, 0, sizeof(fresh));
    status = U_ZERO_ERROR;
    UDataSwapper *plain = udata_openSwapper(TRUE, 0, FALSE, 0, &status);
    EXPECT_EQ(plain->printError, nullptr);  // no printer until the caller sets one
    udata_printError(plain, "nothing %d\n", 1);  // prints nothing, must not crash
    udata_closeSwapper(plain);
    udata_closeSwapper(nullptr);
}

TEST(Swapper, ArrayFunctions) {
    const uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t out[8];
    Swapper same(false, 0, false, 0), other(false, 0, true, 0);
    UErrorCode status = U_ZERO_ERROR;
    // Lengths and return values count bytes, not units: 8 bytes are four 16-bit units or two
    // 32-bit ones. With equal byte orders the function must still copy the input to the output.
    EXPECT_EQ(same.ds->swapArray16(same.ds, in, 8, out, &status), 8);
    EXPECT_EQ(0, std::memcmp(in, out, 8));
    EXPECT_EQ(other.ds->swapArray16(other.ds, in, 8, out, &status), 8);
    const uint8_t swapped16[8] = {2, 1, 4, 3, 6, 5, 8, 7};
    EXPECT_EQ(0, std::memcmp(out, swapped16, 8));
    EXPECT_EQ(other.ds->swapArray32(other.ds, in, 8, out, &status), 8);
    const uint8_t swapped32[8] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(0, std::memcmp(out, swapped32, 8));
    // In place, odd addresses (items in packages need not be aligned).
    uint8_t buf[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Starting at buf + 1 shifts the data by one byte from the start of the array, and passing the
    // same pointer twice makes the swap in place.
    EXPECT_EQ(other.ds->swapArray32(other.ds, buf + 1, 8, buf + 1, &status), 8);
    EXPECT_EQ(0, std::memcmp(buf + 1, swapped32, 8));
    // The buffer already holds swapped bytes, and a same-order pass in place must leave them as
    // they are.
    EXPECT_EQ(same.ds->swapArray32(same.ds, buf + 1, 8, buf + 1, &status), 8);
    EXPECT_EQ(0, std::memcmp(buf + 1, swapped32, 8));
    ASSERT_EQ(status, U_ZERO_ERROR);

    // Each row breaks one rule: 6 is not a multiple of 4, 3 is not a multiple of 2, -2 is even but
    // negative, and the last three rows pass a null input, output or swapper. The same-order
    // functions must check lengths too, although they only copy.
    struct Bad {
        const UDataSwapper *ds;
        const void *in;
        int32_t length;
        void *out;
        bool thirtyTwo;
    } bad[] = {{other.ds, in, 6, out, true},       {other.ds, in, 3, out, false},
               {same.ds, in, 6, out, true},        {same.ds, in, -2, out, false},
               {other.ds, nullptr, 4, out, true},  {other.ds, in, 4, nullptr, false},
               {nullptr, in, 4, out, true}};
    for (const Bad &b : bad) {
        status = U_ZERO_ERROR;
        // The row with a null swapper has no function pointers of its own, so the function is
        // borrowed from other.ds while null is still what gets passed.
        const UDataSwapper *ds = b.ds != nullptr ? b.ds : other.ds;
        UDataSwapFn *fn = b.thirtyTwo ? ds->swapArray32 : ds->swapArray16;
        EXPECT_EQ(fn(b.ds, b.in, b.length, b.out, &status), 0) << b.length;
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << b.length;
    }
    // An earlier failure must stop the call and stay in place, not be replaced by another code.
    status = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(other.ds->swapArray16(other.ds, in, 8, out, &status), 0);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
}

// This converts whole strings at once, where EveryByteFollowsTheInvariantTable converts single
// bytes.
TEST(Swapper, InvariantCharactersFollowTheTables) {
    auto table = invariantGraphicTable();
    ASSERT_EQ(table.size(), 82u);
    std::string ascii;
    std::string ebcdic;
    for (auto &e : table) {
        ascii += e.first;
        ebcdic += (char)e.second;
    }
    // The NUL is part of the converted length, so n is 83 and the terminator is covered as well.
    ascii += '\0';
    ebcdic += '\0';
    // aa and ee also change the byte order, which must make no difference to single-byte
    // characters.
    Swapper toE(false, 0, false, 1), toA(false, 1, false, 0), aa(false, 0, true, 0),
        ee(true, 1, false, 1);
    UErrorCode status = U_ZERO_ERROR;
    std::string out(ascii.size(), 'x');
    int32_t n = (int32_t)ascii.size();
    EXPECT_EQ(toE.ds->swapInvChars(toE.ds, ascii.data(), n, &out[0], &status), n);
    EXPECT_EQ(out, ebcdic);
    EXPECT_EQ(toA.ds->swapInvChars(toA.ds, ebcdic.data(), n, &out[0], &status), n);
    EXPECT_EQ(out, ascii);
    EXPECT_EQ(aa.ds->swapInvChars(aa.ds, ascii.data(), n, &out[0], &status), n);
    EXPECT_EQ(out, ascii);
    EXPECT_EQ(ee.ds->swapInvChars(ee.ds, ebcdic.data(), n, &out[0], &status), n);
    EXPECT_EQ(out, ebcdic);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // Output-family comparison with UTF-16.
    const UChar abc[] = {'a', 'b', 'c', 0};
    // The byte string is taken to be in the output family: for toE the bytes 81 82 83 are "abc",
    // while toA expects plain ASCII. A length of -1 means NUL-terminated, and a proper prefix such
    // as "ab" sorts before the longer string.
    EXPECT_EQ(toE.ds->compareInvChars(toE.ds, "\x81\x82\x83", 3, abc, 3), 0);
    EXPECT_EQ(toA.ds->compareInvChars(toA.ds, "abc", -1, abc, -1), 0);
    EXPECT_LT(toA.ds->compareInvChars(toA.ds, "ab", -1, abc, -1), 0);

    // Variant characters fail in every direction, reported with position.
    for (const char *v : {"ab@", "a#b", "a\nb", "x~"}) {
        // Both swappers take ASCII input. aa has nothing to convert, yet it must refuse these
        // characters just as toE does.
        for (Swapper *s : {&toE, &aa}) {
            status = U_ZERO_ERROR;
            // Messages are cleared for each call, so that the search below cannot match text left
            // by an earlier failure.
            s->messages.clear();
            EXPECT_EQ(s->ds->swapInvChars(s->ds, v, (int32_t)strlen(v), &out[0], &status), 0) << v;
            EXPECT_EQ(status, U_INVALID_CHAR_FOUND) << v;
            EXPECT_NE(s->messages.find("variant character"), std::string::npos) << s->messages;
        }
    }
    status = U_ZERO_ERROR;
    // The first byte is a valid 'a', so the failure comes at the second one, and the result is
    // still 0 rather than a partial count.
    EXPECT_EQ(toA.ds->swapInvChars(toA.ds, "\x81\x4a", 2, &out[0], &status), 0);  // EBCDIC cent
    EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
}

// A data header of 32 bytes: 24 bytes of header and info, then the free
// text "(c) QEL" padded with NULs.
std::vector<uint8_t> makeHeader(bool bigEndian, int family, const char *text, int headerSize = 32) {
    // Eight payload bytes follow the header, so the default image has 40 bytes. headerSize must be
    // at least 24, since the fixed fields fill offsets 0 to 23 and the room for text is headerSize
    // - 24.
    std::vector<uint8_t> h(headerSize + 8, 0);
    // Fields are written byte by byte, so the result does not depend on the host: 0x0102 is stored
    // as 01 02 in big-endian form and as 02 01 otherwise.
    auto put16 = [&](int at, uint16_t v) {
        h[at] = bigEndian ? (uint8_t)(v >> 8) : (uint8_t)v;
        h[at + 1] = bigEndian ? (uint8_t)v : (uint8_t)(v >> 8);
    };
    put16(0, (uint16_t)headerSize);
    h[2] = 0xda;
    h[3] = 0x27;
    // The info part begins at offset 4, so its 20 bytes end at 24, where the text begins.
    put16(4, 20);
    // The two bytes differ, so a swap that skipped this field would show up in the comparison.
    put16(6, 0x0102);
    h[8] = bigEndian;
    h[9] = (uint8_t)family;
    h[10] = 2;
    std::memcpy(&h[12], "TstA", 4);
    h[16] = 1;
    h[20] = 5;
    // The text is copied as ASCII whatever the family argument says. It is cut at the end of the
    // header, so eight characters in a 32-byte header leave no terminating NUL.
    std::memcpy(&h[24], text, std::min<size_t>(strlen(text), headerSize - 24));
    for (int i = headerSize; i < headerSize + 8; ++i) {
        h[i] = (uint8_t)(0xa0 + i);  // payload: must stay untouched
    }
    return h;
}

TEST(SwapDataHeader, RoundTripsAndConvertsTheText) {
    std::vector<uint8_t> le = makeHeader(false, 0, "(c) QEL");
    Swapper toBig(false, 0, true, 0), toLittle(true, 0, false, 0);
    UErrorCode status = U_ZERO_ERROR;
    std::vector<uint8_t> big(le.size(), 0), back(le.size(), 0);
    // A length of -1 only asks for the header size and needs no output buffer.
    EXPECT_EQ(udata_swapDataHeader(toBig.ds, le.data(), -1, nullptr, &status), 32);
    EXPECT_EQ(udata_swapDataHeader(toBig.ds, le.data(), 32, big.data(), &status), 32);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // The expected image is built directly in big-endian form instead of by swapping. Only 32
    // bytes are compared, because it also carries payload while big must stay zero from offset 32
    // on.
    std::vector<uint8_t> expected = makeHeader(true, 0, "(c) QEL");
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 32, big.begin()));
    EXPECT_EQ(big[32], 0);  // nothing past the header is written
    EXPECT_EQ(udata_swapDataHeader(toLittle.ds, big.data(), 32, back.data(), &status), 32);
    EXPECT_TRUE(std::equal(le.begin(), le.begin() + 32, back.begin()));

    // To EBCDIC big-endian and back, in place.
    Swapper toE(false, 0, true, 1), fromE(true, 1, false, 0);
    std::vector<uint8_t> buf = le;
    // The whole 40 bytes are passed in, but the result is 32, the size of the header alone.
    EXPECT_EQ(udata_swapDataHeader(toE.ds, buf.data(), (int32_t)buf.size(), buf.data(), &status), 32);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(buf[9], 1);
    EXPECT_EQ(buf[24], 0x4d);  // '(' in EBCDIC
    EXPECT_EQ(buf[27], 0x40);  // ' '
    EXPECT_EQ(buf[28], 0xd8);  // 'Q'
    EXPECT_EQ(udata_swapDataHeader(fromE.ds, buf.data(), (int32_t)buf.size(), buf.data(), &status),
              32);
    // This compares all 40 bytes, so it also proves that the payload survived both in-place swaps.
    EXPECT_EQ(buf, le);

    // Same form: unchanged, in place too.
    Swapper same(false, 0, false, 0);
    buf = le;
    EXPECT_EQ(udata_swapDataHeader(same.ds, buf.data(), 32, buf.data(), &status), 32);
    EXPECT_EQ(buf, le);

    // Text that fills the header without NUL is read only up to the header size.
    std::vector<uint8_t> full = makeHeader(false, 0, "ABCDEFGH");
    // The byte after the text is payload 0xa0 + 32 = 0xc0, which is no invariant character.
    // Reading past the header would therefore fail the call, not just convert too much.
    EXPECT_EQ(udata_swapDataHeader(toE.ds, full.data(), 40, big.data(), &status), 32);
    EXPECT_EQ(big[31], 0xc8);  // 'H'
    EXPECT_EQ(big[32], 0);
}

TEST(SwapDataHeader, Failures) {
    Swapper s(false, 0, true, 0);
    std::vector<uint8_t> h = makeHeader(false, 0, "(c)");
    std::vector<uint8_t> out(h.size());
    UErrorCode status = U_ZERO_ERROR;

    // A variant character in the text fails every swap, ASCII to ASCII too.
    std::vector<uint8_t> at = makeHeader(false, 0, "a@b");
    Swapper same(false, 0, false, 0);
    for (Swapper *sw : {&s, &same}) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(udata_swapDataHeader(sw->ds, at.data(), 32, out.data(), &status), 0);
        EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
    }

    // Each row sets the byte at one offset and states the length to pass. Bytes that do not look
    // like a data header, or fewer than 24 of them, give the unsupported status, while a
    // recognizable header whose sizes do not fit gives the out-of-bounds one.
    struct Case {
        int at;
        uint8_t value;
        int32_t length;
        UErrorCode expected;
        const char *message;
    } cases[] = {
        {2, 0xdb, 32, U_UNSUPPORTED_ERROR, "do not look like QEL data"},
        {3, 0x28, 32, U_UNSUPPORTED_ERROR, "do not look like QEL data"},
        {10, 1, 32, U_UNSUPPORTED_ERROR, "do not look like QEL data"},
        {0, 32, 23, U_UNSUPPORTED_ERROR, "do not look like QEL data"},
        {0, 32, 31, U_INDEX_OUTOFBOUNDS_ERROR, "headerSize 32 infoSize 20 length 31"},
        {0, 23, 32, U_INDEX_OUTOFBOUNDS_ERROR, "header size mismatch"},
        {4, 19, 32, U_INDEX_OUTOFBOUNDS_ERROR, "header size mismatch"},
        {4, 29, 32, U_INDEX_OUTOFBOUNDS_ERROR, "header size mismatch"},  // 29 + 4 > 32
    };
    for (const Case &k : cases) {
        std::vector<uint8_t> b = h;
        // In the little-endian header the low byte comes first, so one write at offset 0 or 4
        // changes a whole size. Rows with {0, 32} store the value already there and vary only the
        // length.
        b[k.at] = k.value;
        status = U_ZERO_ERROR;
        s.messages.clear();
        EXPECT_EQ(udata_swapDataHeader(s.ds, b.data(), k.length, out.data(), &status), 0);
        EXPECT_EQ(status, k.expected) << k.at << " " << k.length;
        EXPECT_NE(s.messages.find(k.message), std::string::npos) << s.messages;
    }
    status = U_ZERO_ERROR;
    // Only -1 asks for the size. Other negative lengths are errors.
    EXPECT_EQ(udata_swapDataHeader(s.ds, h.data(), -2, out.data(), &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    // With a real length the output is required, unlike in the -1 call.
    EXPECT_EQ(udata_swapDataHeader(s.ds, h.data(), 32, nullptr, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(udata_swapDataHeader(nullptr, h.data(), 32, out.data(), &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(SwapperForInputData, TakesTheFormFromTheHeader) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<uint8_t> be = makeHeader(true, 1, "x");
    // The input form comes from bytes 8 and 9 of the header, the output form from the arguments.
    // The text is not converted at this point, so it does not matter that makeHeader wrote it in
    // ASCII.
    UDataSwapper *ds = udata_openSwapperForInputData(be.data(), 40, FALSE, 0, &status);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->inIsBigEndian, 1);
    EXPECT_EQ(ds->inCharset, 1);
    EXPECT_EQ(ds->outIsBigEndian, 0);
    EXPECT_EQ(ds->readUInt16(0x1234), 0x3412);
    udata_closeSwapper(ds);
    // A length of -1 is accepted here too, for a caller that does not know the size.
    ds = udata_openSwapperForInputData(be.data(), -1, TRUE, 1, &status);
    ASSERT_NE(ds, nullptr);
    udata_closeSwapper(ds);

    // Too few bytes for the fixed 24, or an output family above 1, is an illegal argument. A
    // header whose content is wrong, or which is longer than the given length, is unsupported.
    // udata_swapDataHeader reports some of the same faults with other codes, so the two tables
    // cannot be shared.
    struct Case {
        int at;
        uint8_t value;
        int32_t length;
        uint8_t outFamily;
        UErrorCode expected;
    } cases[] = {
        {0, 0, 23, 0, U_ILLEGAL_ARGUMENT_ERROR},
        {0, 0, 0, 0, U_ILLEGAL_ARGUMENT_ERROR},
        {0, 0, 40, 2, U_ILLEGAL_ARGUMENT_ERROR},
        {2, 0, 40, 0, U_UNSUPPORTED_ERROR},
        {10, 4, 40, 0, U_UNSUPPORTED_ERROR},
        {1, 23, 40, 0, U_UNSUPPORTED_ERROR},  // header size 23 (big-endian low byte)
        {5, 19, 40, 0, U_UNSUPPORTED_ERROR},  // info size 19
        {5, 29, 40, 0, U_UNSUPPORTED_ERROR},  // info does not fit the header
        {0, 0, 31, 0, U_UNSUPPORTED_ERROR},   // shorter than the header
    };
    for (const Case &k : cases) {
        std::vector<uint8_t> b = be;
        // Offset 0 stands for no change in this table, so those rows test only the length or the
        // family. The sizes are altered at offsets 1 and 5, the low bytes in big-endian order.
        if (k.at != 0) {
            b[k.at] = k.value;
        }
        status = U_ZERO_ERROR;
        EXPECT_EQ(udata_openSwapperForInputData(b.data(), k.length, FALSE, k.outFamily, &status),
                  nullptr);
        EXPECT_EQ(status, k.expected) << k.at << " " << k.length;
    }
    status = U_ZERO_ERROR;
    EXPECT_EQ(udata_openSwapperForInputData(nullptr, 40, FALSE, 0, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(SwapInvStringBlock, ConvertsStringsAndKeepsPadding) {
    const char block[] = "ab\0CD\0\xaa\xbb";  // two strings, then two padding bytes
    // The array has a ninth byte, the literal's own NUL, which has to stay out of the count. With
    // it, the two padding bytes would become a third string and fail to convert.
    int32_t n = 8;
    Swapper toE(false, 0, false, 1), same(false, 0, false, 0);
    std::string out(n, 'x');
    UErrorCode status = U_ZERO_ERROR;
    // The last NUL, at index 5, ends the strings. Bytes 0 to 5 are converted and bytes 6 and 7 are
    // copied as they are.
    EXPECT_EQ(udata_swapInvStringBlock(toE.ds, block, n, &out[0], &status), n);
    ASSERT_EQ(status, U_ZERO_ERROR);
    // The explicit length keeps the embedded NULs, where the plain constructor would stop after
    // two bytes.
    EXPECT_EQ(out, std::string("\x81\x82\0\xc3\xc4\0\xaa\xbb", 8));
    EXPECT_EQ(udata_swapInvStringBlock(same.ds, block, n, &out[0], &status), n);
    EXPECT_EQ(out, std::string(block, 8));
    // No NUL at all: everything is padding.
    EXPECT_EQ(udata_swapInvStringBlock(toE.ds, "\xaa\xbb", 2, &out[0], &status), 2);
    // Only two bytes were written, and the rest of out still holds the previous result.
    EXPECT_EQ(out.substr(0, 2), "\xaa\xbb");
    // A variant character inside a string.
    EXPECT_EQ(udata_swapInvStringBlock(toE.ds, "a[\0", 3, &out[0], &status), 0);
    EXPECT_EQ(status, U_INVALID_CHAR_FOUND);
    status = U_ZERO_ERROR;
    // There is no size query here: -1 is an error, unlike in udata_swapDataHeader.
    EXPECT_EQ(udata_swapInvStringBlock(toE.ds, block, -1, &out[0], &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(udata_swapInvStringBlock(toE.ds, block, n, nullptr, &status), 0);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

}  // namespace
