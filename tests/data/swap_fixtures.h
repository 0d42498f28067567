// Constructed data for the swap tests: a collation image with every
// section, collation and inverse UCA items, and a little-endian ASCII
// package of items, all in the formats the swappers know.
#ifndef QELTEST_SWAP_FIXTURES_H
#define QELTEST_SWAP_FIXTURES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "props/ucol_swp.h"
#include "props/utrie.h"

namespace swapfix {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes &b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
inline void put16(Bytes &b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
inline uint32_t get32(const Bytes &b, size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// The offsets of the image sections of the fixture.
struct Layout {
    uint32_t A, D, E, F, T, G, B, C, size;
    uint32_t n = 4, m = 3, k = 2, w = 3;
    uint32_t trieLength;
};

inline Bytes makeTrie() {
    UTrieBuilder *b = utrie_open(nullptr, nullptr, 5000, 0, 0, FALSE);
    utrie_setRange32(b, 0x41, 0x5b, 0x12345678, TRUE);
    utrie_set32(b, 0x10400, 0xcafebabe);
    UErrorCode status = U_ZERO_ERROR;
    Bytes t(20000);
    int32_t length = utrie_serialize(b, t.data(), (int32_t)t.size(), nullptr, FALSE, &status);
    utrie_close(b);
    EXPECT_EQ(status, U_ZERO_ERROR);
    t.resize(length);
    return t;
}

// A little-endian ASCII collation image whose every section holds
// distinct bytes, so that a missing or doubled swap shows.
inline Bytes makeImage(Layout &L) {
    Bytes trie = makeTrie();
    L.trieLength = (uint32_t)trie.size();
    L.A = UCOL_IMAGE_HEADER_SIZE;
    L.D = L.A + 32;
    L.E = L.D + 16;
    L.F = L.E + 2 * L.n;
    L.T = L.F + 4 * L.n;
    L.G = L.T + L.trieLength;
    L.B = L.G + 4 * L.m;
    L.C = L.B + 16;
    L.size = L.C + 2 * L.k * L.w;
    Bytes img(L.size, 0);
    for (uint32_t i = UCOL_IMAGE_HEADER_SIZE; i < L.size; ++i) {
        img[i] = (uint8_t)(i * 7 + 1);
    }
    std::memcpy(&img[L.T], trie.data(), trie.size());
    put32(img, 0, L.size);
    put32(img, 4, L.A);
    put32(img, 8, L.B);
    put32(img, 12, L.C);
    put32(img, 16, UCOL_IMAGE_MAGIC);
    put32(img, 20, L.T);
    put32(img, 24, L.D);
    put32(img, 28, L.E);
    put32(img, 32, L.F);
    put32(img, 36, L.n);
    put32(img, 40, L.G);
    put32(img, 44, 0x01020304);
    put32(img, 48, L.m);
    put32(img, 52, 0x05060708);
    put32(img, 56, 0x090a0b0c);
    put32(img, 60, L.k);
    img[64] = 0x11;  // jamo special
    img[65] = 0;     // little-endian
    img[66] = 0;     // ASCII
    img[67] = (uint8_t)L.w;
    img[68] = 9;
    img[80] = 2;
    img[81] = 3;
    return img;
}

inline Bytes withDataHeader(const Bytes &image, const char *format, uint8_t major, uint8_t minor) {
    Bytes item(32 + image.size(), 0);
    put16(item, 0, 32);
    item[2] = 0xda;
    item[3] = 0x27;
    put16(item, 4, 20);
    item[10] = 2;
    std::memcpy(&item[12], format, 4);
    item[16] = major;
    item[17] = minor;
    std::memcpy(&item[24], "QEL", 3);
    if (!image.empty()) {
        std::memcpy(&item[32], image.data(), image.size());
    }
    return item;
}

// Inverse UCA: size, rows, continuation units, table and continuation
// offsets, then a version; rows of three 32-bit values.
inline Bytes makeInverse(uint32_t rows = 3, uint32_t conts = 5) {
    uint32_t table = 32, contsAt = table + 12 * rows, size = (contsAt + 2 * conts + 3) & ~3u;
    Bytes b(size, 0);
    for (uint32_t i = 20; i < size; ++i) {
        b[i] = (uint8_t)(i * 13 + 5);
    }
    put32(b, 0, size);
    put32(b, 4, rows);
    put32(b, 8, conts);
    put32(b, 12, table);
    put32(b, 16, contsAt);
    return withDataHeader(b, "InvC", 2, 1);
}

// A package ("CmnD") of the given items as the package tool writes it:
// entries sorted by name, names after the entries, items 16-byte aligned.
inline Bytes makePackage(std::vector<std::pair<std::string, Bytes>> items) {
    std::sort(items.begin(), items.end());
    Bytes pkg = withDataHeader(Bytes(), "CmnD", 1, 0);
    size_t tocStart = pkg.size();
    uint32_t count = (uint32_t)items.size();
    Bytes toc(4 + 8 * count, 0);
    put32(toc, 0, count);
    std::vector<uint32_t> nameOffsets;
    for (auto &item : items) {
        nameOffsets.push_back((uint32_t)toc.size());
        toc.insert(toc.end(), item.first.begin(), item.first.end());
        toc.push_back(0);
    }
    while ((tocStart + toc.size()) % 16 != 0) {
        toc.push_back(0);
    }
    Bytes data;
    for (uint32_t i = 0; i < count; ++i) {
        put32(toc, 4 + 8 * i, nameOffsets[i]);
        put32(toc, 8 + 8 * i, (uint32_t)(toc.size() + data.size()));
        data.insert(data.end(), items[i].second.begin(), items[i].second.end());
        while (data.size() % 16 != 0) {
            data.push_back(0);
        }
    }
    pkg.insert(pkg.end(), toc.begin(), toc.end());
    pkg.insert(pkg.end(), data.begin(), data.end());
    return pkg;
}

}  // namespace swapfix

#endif
