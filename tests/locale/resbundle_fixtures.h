// Bundles for the tests of the resource bundle layer: a tree with every
// resource type and every table and array form, the reading of an item
// through res_read, and a walk that touches every byte of every resource.
#ifndef QEL_TESTS_LOCALE_RESBUNDLE_FIXTURES_H
#define QEL_TESTS_LOCALE_RESBUNDLE_FIXTURES_H

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "data/udataswp.h"
#include "locale/uresdata.h"
#include "tools/qelrc/reswriter.h"

namespace restest {

using qelrc::Bundle;
using qelrc::ResNode;

inline std::u16string u16(const char *s) { return std::u16string(s, s + strlen(s)); }

/** Every resource type; tables that become table16, table and (with many keys) table32. */
inline Bundle everyType(bool manyKeys = false) {
    Bundle b;
    ResNode &root = b.root;
    root.add("Version", ResNode::string(u"2.0.1"));
    ResNode &countries = root.add("Countries", ResNode::table());
    countries.add("DE", ResNode::string(u"Deutschland"));
    countries.add("AT", ResNode::string(u"\u00d6sterreich"));
    countries.add("FR", ResNode::string(u"Frankreich"));
    countries.add("US", ResNode::string(u"Vereinigte Staaten"));
    ResNode &list = root.add("list", ResNode::array());
    for (const char *s : {"zero", "one", "two", "three"}) {
        list.elems.push_back(ResNode::string(u16(s)));
    }
    ResNode &mixed = root.add("mixed", ResNode::table());
    mixed.add("int", ResNode::integer(-5));
    mixed.add("max", ResNode::integer(0x7ffffff));
    mixed.add("min", ResNode::integer(-0x8000000));
    mixed.add("all", ResNode::integer(0xfffffff));
    ResNode vec;
    vec.kind = ResNode::INT_VECTOR;
    vec.ints = {1, -2, 0x7fffffff, (int32_t)0x80000000};
    mixed.add("vector", vec);
    ResNode bin;
    bin.kind = ResNode::BINARY;
    bin.bytes = {0, 1, 2, 0xfe, 0xff};
    mixed.add("binary", bin);
    mixed.add("alias", ResNode::alias(u"de/Countries/DE"));
    mixed.add("empty", ResNode::string(u""));
    mixed.add("emptyTable", ResNode::table());
    mixed.add("emptyArray", ResNode::array());
    ResNode emptyBin;
    emptyBin.kind = ResNode::BINARY;
    mixed.add("emptyBinary", emptyBin);
    ResNode emptyVec;
    emptyVec.kind = ResNode::INT_VECTOR;
    mixed.add("emptyVector", emptyVec);
    mixed.add("emptyAlias", ResNode::alias(u""));
    ResNode nested = ResNode::array();
    nested.elems.push_back(ResNode::integer(7));
    nested.elems.push_back(ResNode::string(u"Countries"));
    nested.elems.push_back(ResNode::table());
    nested.elems.back().add("k", ResNode::string(u"v"));
    mixed.add("nestedArray", nested);
    // Strings of every length form: implicit, with a NUL (explicit 1-unit),
    // starting with a trail surrogate, long (2-unit) and supplementary.
    ResNode &strings = root.add("strings", ResNode::array());
    strings.elems.push_back(ResNode::string(std::u16string(u"ab\0cd", 5)));
    strings.elems.push_back(ResNode::string(u"\xdc00trail"));
    strings.elems.push_back(ResNode::string(std::u16string(40, u'x')));
    strings.elems.push_back(ResNode::string(std::u16string(41, u'y')));
    strings.elems.push_back(ResNode::string(std::u16string(0x3ef, u'z')));
    strings.elems.push_back(ResNode::string(u"\U0001F600 \u4e00"));
    strings.elems.push_back(ResNode::string(u"Deutschland"));  // shared with Countries/DE
    root.add("%%ParentIsRoot", ResNode::integer(1));
    // Keys that are digits: "7" is not a key of this table, "1" is.
    ResNode &digits = root.add("digits", ResNode::table());
    for (int i = 0; i < 9; ++i) {
        if (i != 7) {
            digits.add(std::to_string(i), ResNode::integer(100 + i));
        }
    }
    if (manyKeys) {
        // More than 64 KiB of keys: tables whose keys lie beyond 16-bit offsets are table32s.
        ResNode &big = root.add("zz_big", ResNode::table());
        for (int i = 0; i < 3000; ++i) {
            char key[64];
            snprintf(key, sizeof(key), "key_%04d_with_a_long_tail_to_fill_the_key_area", i);
            big.add(key, ResNode::integer(i));
        }
    }
    return b;
}

/** An item read into aligned memory and the record over it. */
struct Loaded {
    std::vector<uint32_t> words;
    BundleData data;
    UErrorCode status = U_ZERO_ERROR;
    const uint8_t *begin() const { return reinterpret_cast<const uint8_t *>(words.data()); }
};

/** Reads the first length bytes of the item (data header included) with res_read. */
inline void load(const std::vector<uint8_t> &item, size_t length, Loaded &l) {
    l.status = U_ZERO_ERROR;
    memset(&l.data, 0, sizeof(l.data));
    if (length < 24) {
        l.status = U_INVALID_FORMAT_ERROR;
        return;
    }
    uint16_t headerSize;
    memcpy(&headerSize, item.data(), 2);
    UDataInfo info;
    memcpy(&info, item.data() + 4, sizeof(info));
    if (headerSize > length || headerSize < 24) {
        l.status = U_INVALID_FORMAT_ERROR;
        return;
    }
    size_t payload = length - headerSize;
    // Exactly the payload (rounded up to whole words, so ASan sees reads past them).
    l.words.assign((payload + 3) / 4, 0);
    if (payload > 0) {
        memcpy(l.words.data(), item.data() + headerSize, payload);
    }
    res_read(&l.data, &info, l.words.data(), (int32_t)payload, &l.status);
}

/** What a walk saw; every byte a resource reports is read into the checksum. */
struct WalkStats {
    int64_t resources = 0;
    int64_t missing = 0;
    uint32_t checksum = 0;
    const uint8_t *lo = nullptr;
    const uint8_t *hi = nullptr;
    bool outside = false;
};

inline void touch(WalkStats &s, const void *p, size_t bytes) {
    const uint8_t *b = static_cast<const uint8_t *>(p);
    // Pointers into the item, or the layer's static empty values (length 0).
    if (bytes > 0 && (b < s.lo || b + bytes > s.hi)) {
        s.outside = true;
    }
    for (size_t i = 0; i < bytes; ++i) {
        s.checksum = s.checksum * 31 + b[i];
    }
}

/** Walks the whole tree below res through every accessor; depth-limited (data may be cyclic). */
inline void walk(const BundleData &d, Resource res, WalkStats &s, int depth = 0, int64_t budget = 200000) {
    if (depth > 64 || s.resources > budget) {
        return;
    }
    ++s.resources;
    int32_t length = -1;
    switch (RES_GET_TYPE(res)) {
    case URES_STRING:
    case URES_STRING_V2: {
        const UChar *p = res_getString(&d, res, &length);
        if (p == nullptr) {
            ++s.missing;
        } else {
            touch(s, p, length > 0 ? 2 * (size_t)length + 2 : 0);  // with its NUL
            if (p[length] != 0) {
                s.outside = true;
            }
        }
        break;
    }
    case URES_ALIAS: {
        const UChar *p = res_getAlias(&d, res, &length);
        if (p == nullptr) {
            ++s.missing;
        } else {
            touch(s, p, length > 0 ? 2 * (size_t)length + 2 : 0);
        }
        break;
    }
    case URES_BINARY: {
        const uint8_t *p = res_getBinary(&d, res, &length);
        if (p == nullptr) {
            ++s.missing;
        } else {
            touch(s, p, (size_t)length);
        }
        break;
    }
    case URES_INT_VECTOR: {
        const int32_t *p = res_getIntVector(&d, res, &length);
        if (p == nullptr) {
            ++s.missing;
        } else {
            touch(s, p, 4 * (size_t)length);
        }
        break;
    }
    default:
        break;
    }
    int32_t type = RES_GET_TYPE(res);
    if (URES_IS_CONTAINER(type)) {
        int32_t count = res_countArrayItems(&d, res);
        for (int32_t i = 0; i < count; ++i) {
            Resource item;
            if (URES_IS_TABLE(type)) {
                const char *key = nullptr;
                item = res_getTableItemByIndex(&d, res, i, &key);
                if (item != RES_BOGUS) {
                    touch(s, key, strlen(key) + 1);
                    // Looking the stored key up must not read outside either.
                    const char *k = key;
                    int32_t index;
                    res_getTableItemByKey(&d, res, &index, &k);
                }
            } else {
                item = res_getArrayItem(&d, res, i);
            }
            if (item == RES_BOGUS) {
                ++s.missing;
            } else {
                walk(d, item, s, depth + 1, budget);
            }
        }
        EXPECT_EQ(RES_BOGUS, res_getTableItemByIndex(&d, res, count, nullptr));
        EXPECT_EQ(RES_BOGUS, res_getArrayItem(&d, res, count));
    }
}

inline WalkStats walkBundle(const Loaded &l) {
    WalkStats s;
    s.lo = l.begin();
    s.hi = l.begin() + 4 * l.words.size();
    walk(l.data, l.data.rootRes, s);
    return s;
}

/** Swaps the item with ures_swap to the given form, measuring first; in place or into a copy. */
inline std::vector<uint8_t> swapped(const std::vector<uint8_t> &in, bool bigEndian, uint8_t charset, UErrorCode &status,
                                    bool inPlace = false, bool exactSize = true) {
    UDataSwapper *ds = udata_openSwapperForInputData(in.data(), (int32_t)in.size(), bigEndian, charset, &status);
    std::vector<uint8_t> out(in.size(), 0x55);
    int32_t n;
    if (inPlace) {
        out = in;
        n = ures_swap(ds, out.data(), (int32_t)out.size(), out.data(), &status);
    } else {
        n = ures_swap(ds, in.data(), (int32_t)in.size(), out.data(), &status);
    }
    if (U_SUCCESS(status)) {
        // Measuring (length -1 trusts the data) gives what the swap wrote.
        UErrorCode measuring = U_ZERO_ERROR;
        EXPECT_EQ(n, ures_swap(ds, in.data(), -1, nullptr, &measuring));
        if (exactSize) {
            EXPECT_EQ((int32_t)in.size(), n);
        }
    }
    udata_closeSwapper(ds);
    return out;
}

// Every length of the item and changed bytes: the layer refuses the bundle
// or reads each resource inside the item or as missing, never outside (ASan
// checks the reads, the walk the pointers it gets); ures_swap likewise.
inline void corruptAndWalk(const std::vector<uint8_t> &item, int stride) {
    Loaded l;
    int accepted = 0;
    for (size_t length = 0; length <= item.size(); ++length) {
        load(item, length, l);
        if (U_SUCCESS(l.status)) {
            ++accepted;
            WalkStats s = walkBundle(l);
            EXPECT_FALSE(s.outside) << length;
        }
        // The swapper on exactly the bytes given.
        std::vector<uint8_t> cut(item.begin(), item.begin() + (ptrdiff_t)length);
        UErrorCode status = U_ZERO_ERROR;
        swapped(cut, TRUE, 0, status, false, false);
        if (length < item.size()) {
            EXPECT_TRUE(U_FAILURE(status)) << length;
        }
    }
    EXPECT_GT(accepted, 0);
    uint32_t seed = 12345;
    for (size_t at = 0; at < item.size(); at += (size_t)stride) {
        for (uint8_t value : {(uint8_t)0x00, (uint8_t)0xff, (uint8_t)(item[at] ^ 0x80), (uint8_t)(item[at] + 1)}) {
            std::vector<uint8_t> bad(item);
            bad[at] = value;
            seed = seed * 1103515245 + 12345;
            bad[(seed >> 8) % bad.size()] ^= (uint8_t)(seed >> 24);
            load(bad, bad.size(), l);
            if (U_SUCCESS(l.status)) {
                WalkStats s = walkBundle(l);
                EXPECT_FALSE(s.outside) << at;
            }
            for (bool big : {false, true}) {
                UErrorCode status = U_ZERO_ERROR;
                swapped(bad, big, 0, status, false, false);
            }
        }
    }
}

}  // namespace restest

#endif  // QEL_TESTS_LOCALE_RESBUNDLE_FIXTURES_H
