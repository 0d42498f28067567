// The resource bundle access layer (res_ functions) and ures_swap over
// bundles written by the compiler's writer: every resource type, every
// table and array form, both format versions; the load-time checks; paths;
// bundles cut at every length and with bytes changed, read and walked whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/udataswp.h"
#include "locale/uresdata.h"
#include "tests/locale/resbundle_fixtures.h"
#include "tools/qelrc/reswriter.h"

using namespace restest;

namespace {

std::vector<uint8_t> compile(const Bundle &b, int formatVersion = 2, const qelrc::PoolKeys *pool = nullptr) {
    qelrc::WriteOptions options;
    options.formatVersion = formatVersion;
    options.pool = pool;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(qelrc::writeBundle(b, options, out, error)) << error;
    return out;
}

std::u16string str(const BundleData &d, Resource r) {
    int32_t length = -1;
    const UChar *s = res_getString(&d, r, &length);
    if (s == nullptr) {
        return u"<null>";
    }
    return std::u16string(reinterpret_cast<const char16_t *>(s), (size_t)length);
}

Resource byPath(const BundleData &d, const char *path, const char **key = nullptr) {
    std::string copy(path);
    char *p = &copy[0];
    const char *k = nullptr;
    Resource r = res_findResource(&d, d.rootRes, &p, &k);
    if (key != nullptr) {
        static std::string lastKey;
        lastKey = k != nullptr ? k : "<null>";
        *key = lastKey.c_str();
    }
    return r;
}

class EveryType : public ::testing::TestWithParam<int> {};

TEST_P(EveryType, EveryAccessorReadsWhatWasWritten) {
    const int format = GetParam();
    std::vector<uint8_t> item = compile(everyType(), format);
    Loaded l;
    load(item, item.size(), l);
    ASSERT_EQ(U_ZERO_ERROR, l.status);
    const BundleData &d = l.data;
    EXPECT_TRUE(URES_IS_TABLE(RES_GET_TYPE(d.rootRes)));
    EXPECT_EQ(URES_TABLE, res_getPublicType(d.rootRes));

    EXPECT_EQ(u"Deutschland", str(d, byPath(d, "Countries/DE")));
    EXPECT_EQ(u"\u00d6sterreich", str(d, byPath(d, "Countries/AT")));
    EXPECT_EQ(u"three", str(d, byPath(d, "list/3")));
    EXPECT_EQ(RES_BOGUS, byPath(d, "list/4"));
    EXPECT_EQ(RES_BOGUS, byPath(d, "list/x"));
    EXPECT_EQ(RES_BOGUS, byPath(d, "Countries/XX"));
    // "7" is no key of digits: the segment selects position 7 (key "8").
    const char *key = nullptr;
    EXPECT_EQ(108, RES_GET_INT(byPath(d, "digits/7", &key)));
    EXPECT_STREQ("8", key);
    EXPECT_EQ(101, RES_GET_INT(byPath(d, "digits/1", &key)));
    EXPECT_STREQ("1", key);
    EXPECT_EQ(d.rootRes, byPath(d, ""));
    // A path through a non-container returns the item it stopped at.
    Resource version = byPath(d, "Version");
    EXPECT_EQ(u"2.0.1", str(d, version));
    EXPECT_EQ(version, byPath(d, "Version/more"));

    Resource mixed = res_getResource(&d, "mixed");
    ASSERT_NE(RES_BOGUS, mixed);
    EXPECT_EQ(-5, RES_GET_INT(byPath(d, "mixed/int")));
    EXPECT_EQ(0x7ffffff, RES_GET_INT(byPath(d, "mixed/max")));
    EXPECT_EQ(-0x8000000, RES_GET_INT(byPath(d, "mixed/min")));
    EXPECT_EQ(-1, RES_GET_INT(byPath(d, "mixed/all")));
    EXPECT_EQ(0xfffffffu, RES_GET_UINT(byPath(d, "mixed/all")));
    Resource vec = byPath(d, "mixed/vector");
    EXPECT_EQ(URES_INT_VECTOR, res_getPublicType(vec));
    int32_t length = -1;
    const int32_t *v = res_getIntVector(&d, vec, &length);
    ASSERT_EQ(4, length);
    EXPECT_EQ(1, v[0]);
    EXPECT_EQ(-2, v[1]);
    EXPECT_EQ(0x7fffffff, v[2]);
    EXPECT_EQ((int32_t)0x80000000, v[3]);
    const uint8_t *bin = res_getBinary(&d, byPath(d, "mixed/binary"), &length);
    ASSERT_EQ(5, length);
    EXPECT_EQ(0, memcmp(bin, "\x00\x01\x02\xfe\xff", 5));
    EXPECT_EQ(0u, (uintptr_t)bin % 16) << "binaries are 16-byte aligned";
    const UChar *alias = res_getAlias(&d, byPath(d, "mixed/alias"), &length);
    ASSERT_NE(nullptr, alias);
    EXPECT_EQ(u"de/Countries/DE", std::u16string(reinterpret_cast<const char16_t *>(alias), (size_t)length));
    EXPECT_EQ(URES_ALIAS, res_getPublicType(byPath(d, "mixed/alias")));
    // Accessors of another type give null and 0.
    EXPECT_EQ(nullptr, res_getString(&d, byPath(d, "mixed/alias"), &length));
    EXPECT_EQ(0, length);
    EXPECT_EQ(nullptr, res_getAlias(&d, version, &length));
    EXPECT_EQ(nullptr, res_getBinary(&d, version, &length));
    EXPECT_EQ(nullptr, res_getIntVector(&d, version, &length));

    // Empty items: an empty string is "", empty containers count 0.
    EXPECT_EQ(u"", str(d, byPath(d, "mixed/empty")));
    EXPECT_EQ(0, res_countArrayItems(&d, byPath(d, "mixed/emptyTable")));
    EXPECT_EQ(0, res_countArrayItems(&d, byPath(d, "mixed/emptyArray")));
    EXPECT_NE(nullptr, res_getBinary(&d, byPath(d, "mixed/emptyBinary"), &length));
    EXPECT_EQ(0, length);
    EXPECT_NE(nullptr, res_getIntVector(&d, byPath(d, "mixed/emptyVector"), &length));
    EXPECT_EQ(0, length);
    EXPECT_NE(nullptr, res_getAlias(&d, byPath(d, "mixed/emptyAlias"), &length));
    EXPECT_EQ(0, length);
    EXPECT_EQ(1, res_countArrayItems(&d, version));
    EXPECT_EQ(1, res_countArrayItems(&d, vec));
    EXPECT_EQ(0, res_countArrayItems(&d, URES_MAKE_RESOURCE(12, 5)));
    EXPECT_EQ(URES_NONE, res_getPublicType(URES_MAKE_RESOURCE(12, 5)));
    EXPECT_EQ(URES_NONE, res_getPublicType(RES_BOGUS));
    EXPECT_EQ(4, res_countArrayItems(&d, byPath(d, "Countries")));

    EXPECT_EQ(7, RES_GET_INT(byPath(d, "mixed/nestedArray/0")));
    EXPECT_EQ(u"v", str(d, byPath(d, "mixed/nestedArray/2/k")));

    // Strings of every length form.
    EXPECT_EQ(std::u16string(u"ab\0cd", 5), str(d, byPath(d, "strings/0")));
    EXPECT_EQ(u"\xdc00trail", str(d, byPath(d, "strings/1")));
    EXPECT_EQ(std::u16string(40, u'x'), str(d, byPath(d, "strings/2")));
    EXPECT_EQ(std::u16string(41, u'y'), str(d, byPath(d, "strings/3")));
    EXPECT_EQ(std::u16string(0x3ef, u'z'), str(d, byPath(d, "strings/4")));
    EXPECT_EQ(u"\U0001F600 \u4e00", str(d, byPath(d, "strings/5")));
    // Identical strings are stored once.
    int32_t l1, l2;
    EXPECT_EQ(res_getString(&d, byPath(d, "strings/6"), &l1), res_getString(&d, byPath(d, "Countries/DE"), &l2));

    // Lookups by key report the index and the stored key.
    int32_t index = -2;
    const char *k = "FR";
    Resource fr = res_getTableItemByKey(&d, byPath(d, "Countries"), &index, &k);
    EXPECT_EQ(u"Frankreich", str(d, fr));
    EXPECT_EQ(2, index);  // AT DE FR US
    EXPECT_STREQ("FR", k);
    EXPECT_NE(std::string("FR").c_str(), k);
    k = "XX";
    EXPECT_EQ(RES_BOGUS, res_getTableItemByKey(&d, byPath(d, "Countries"), &index, &k));
    EXPECT_EQ(-1, index);
    k = nullptr;
    EXPECT_EQ(RES_BOGUS, res_getTableItemByKey(&d, d.rootRes, &index, &k));
    EXPECT_EQ(RES_BOGUS, res_getTableItemByKey(&d, d.rootRes, &index, nullptr));
    EXPECT_EQ(RES_BOGUS, res_getTableItemByIndex(&d, d.rootRes, -1, nullptr));
    EXPECT_EQ(RES_BOGUS, res_getArrayItem(&d, d.rootRes, 0));
    EXPECT_EQ(RES_BOGUS, res_getTableItemByIndex(&d, byPath(d, "list"), 0, nullptr));
    EXPECT_FALSE(d.noFallback);
    EXPECT_FALSE(d.usesPoolBundle);
    // Every key of every table is found again by key.
    WalkStats s = walkBundle(l);
    EXPECT_EQ(0, s.missing);
    EXPECT_FALSE(s.outside);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryType, ::testing::Values(1, 2));

// The writer's forms: table16, table and table32; array16 and array.
TEST(ResData, TableAndArrayForms) {
    std::vector<uint8_t> item = compile(everyType(true));
    Loaded l;
    load(item, item.size(), l);
    ASSERT_EQ(U_ZERO_ERROR, l.status);
    const BundleData &d = l.data;
    EXPECT_EQ(URES_TABLE16, RES_GET_TYPE(byPath(d, "Countries")));
    EXPECT_EQ(URES_TABLE, RES_GET_TYPE(byPath(d, "digits")));  // integer items, 16-bit keys
    EXPECT_EQ(URES_TABLE32, RES_GET_TYPE(byPath(d, "mixed")));  // keys sorted after the 64 KiB
    EXPECT_EQ(URES_TABLE32, RES_GET_TYPE(byPath(d, "zz_big")));
    EXPECT_EQ(URES_ARRAY16, RES_GET_TYPE(byPath(d, "list")));
    EXPECT_EQ(URES_ARRAY, RES_GET_TYPE(byPath(d, "mixed/nestedArray")));
    EXPECT_EQ(URES_STRING_V2, RES_GET_TYPE(byPath(d, "Version")));
    EXPECT_EQ(2999, RES_GET_INT(byPath(d, "zz_big/key_2999_with_a_long_tail_to_fill_the_key_area")));
    EXPECT_EQ(3000, res_countArrayItems(&d, byPath(d, "zz_big")));

    std::vector<uint8_t> v1 = compile(everyType(true), 1);
    load(v1, v1.size(), l);
    ASSERT_EQ(U_ZERO_ERROR, l.status);
    EXPECT_EQ(URES_TABLE, RES_GET_TYPE(byPath(l.data, "Countries")));
    EXPECT_EQ(URES_TABLE32, RES_GET_TYPE(byPath(l.data, "zz_big")));
    EXPECT_EQ(URES_ARRAY, RES_GET_TYPE(byPath(l.data, "list")));
    EXPECT_EQ(URES_STRING, RES_GET_TYPE(byPath(l.data, "Version")));
    EXPECT_EQ(1234, RES_GET_INT(byPath(l.data, "zz_big/key_1234_with_a_long_tail_to_fill_the_key_area")));
}

// Hand-made words: a table of 2 (padding unit) and one of 3 (none), the
// 16-bit string headers 0xDC05 and 0xDFFF, the integer word 0x7FFFFFFF.
TEST(ResData, HandMadeLayout) {
    // Format 2 with 7 indexes: root, 7 indexes, keys "a\0b\0c\0\0", 16-bit area, resources.
    std::vector<uint32_t> w(64, 0);
    const int32_t keysBottom = 8;  // words
    memcpy(&w[keysBottom], "a\0b\0c\0\xaa\xaa", 8);
    const int32_t keysTop = keysBottom + 2;
    // 16-bit area: [0] 0, [1] DC05 "hello" NUL, [8] DFFF 0 3 "xyz" NUL, [15] 0
    uint16_t units[16] = {0, 0xdc05, 'h', 'e', 'l', 'l', 'o', 0, 0xdfff, 0, 3, 'x', 'y', 'z', 0, 0};
    memcpy(&w[keysTop], units, sizeof(units));
    const int32_t units16Top = keysTop + 8;
    int32_t at = units16Top;
    // Table of 2 items with 16-bit keys: count, keys a b, padding, items.
    const int32_t table2 = at;
    uint16_t t2[4] = {2, 32, 34, 0xaaaa};
    memcpy(&w[at], t2, 8);
    w[at + 2] = URES_MAKE_RESOURCE(URES_STRING_V2, 1);
    w[at + 3] = 0x7fffffff;  // integer word
    at += 4;
    // Table of 3: count, keys a b c, no padding, items.
    const int32_t table3 = at;
    uint16_t t3[4] = {3, 32, 34, 36};
    memcpy(&w[at], t3, 8);
    w[at + 2] = URES_MAKE_RESOURCE(URES_STRING_V2, 8);
    w[at + 3] = URES_MAKE_RESOURCE(URES_TABLE, (uint32_t)table2);
    w[at + 4] = URES_MAKE_RESOURCE(URES_INT, 3);
    at += 5;
    w[0] = URES_MAKE_RESOURCE(URES_TABLE, (uint32_t)table3);
    w[1] = 7;
    w[2] = keysTop;
    w[3] = at;
    w[4] = at;
    w[5] = 3;
    w[6] = 0;
    w[7] = units16Top;
    w.resize((size_t)at);
    UDataInfo info = {20, 0, U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, 2, 0, {0x52, 0x65, 0x73, 0x42}, {2, 0, 0, 0}, {1, 0, 0, 0}};
    BundleData d;
    UErrorCode status = U_ZERO_ERROR;
    res_read(&d, &info, w.data(), (int32_t)(4 * w.size()), &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(u"xyz", str(d, byPath(d, "a")));
    EXPECT_EQ(u"hello", str(d, byPath(d, "b/a")));
    EXPECT_EQ(-1, RES_GET_INT(byPath(d, "b/b")));
    EXPECT_EQ(0x0fffffffu, RES_GET_UINT(byPath(d, "b/b")));
    EXPECT_EQ(3, RES_GET_INT(byPath(d, "c")));
    EXPECT_EQ(4 * keysTop, d.localKeyLimit);

    // Unknown length (items of the linked data): bundleSize bounds the bundle.
    res_read(&d, &info, w.data(), -1, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ((int32_t)w.size(), d.bundleWords);
    EXPECT_EQ(u"xyz", str(d, byPath(d, "a")));

    // Format 1.0: no indexes, keys anywhere; accepted.
    std::vector<uint32_t> v10 = {URES_MAKE_RESOURCE(URES_TABLE, 2), 0x00000061 /* "a" */, 0, 0, 0};
    uint16_t t[2] = {1, 4};
    memcpy(&v10[2], t, 4);
    v10[3] = URES_MAKE_RESOURCE(URES_INT, 42);
    UDataInfo info10 = info;
    info10.formatVersion[0] = 1;
    res_read(&d, &info10, v10.data(), (int32_t)(4 * v10.size()), &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(42, RES_GET_INT(res_getResource(&d, "a")));
    EXPECT_EQ(0x10000, d.localKeyLimit);
    // ... but not without a length: nothing would bound it.
    res_read(&d, &info10, v10.data(), -1, &status);
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    status = U_ZERO_ERROR;
    // Data that is not 4-byte aligned is refused.
    std::vector<uint32_t> shifted(w.size() + 1);
    memcpy(reinterpret_cast<char *>(shifted.data()) + 2, w.data(), 4 * w.size());
    res_read(&d, &info, reinterpret_cast<char *>(shifted.data()) + 2, (int32_t)(4 * w.size()), &status);
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    status = U_ZERO_ERROR;

    // A 1.1 bundle with 4 index words is refused; so is a root that is no table.
    std::vector<uint32_t> v11(w);
    v11[1] = 4;
    UDataInfo info11 = info;
    info11.formatVersion[0] = 1;
    info11.formatVersion[1] = 1;
    status = U_ZERO_ERROR;
    res_read(&d, &info11, v11.data(), (int32_t)(4 * v11.size()), &status);
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    std::vector<uint32_t> noTable(w);
    noTable[0] = URES_MAKE_RESOURCE(URES_ARRAY, 0);
    status = U_ZERO_ERROR;
    res_read(&d, &info, noTable.data(), (int32_t)(4 * noTable.size()), &status);
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    // The pool attribute needs the checksum index.
    std::vector<uint32_t> pool7(w);
    pool7[6] = URES_ATT_USES_POOL_BUNDLE;
    status = U_ZERO_ERROR;
    res_read(&d, &info, pool7.data(), (int32_t)(4 * pool7.size()), &status);
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    // Another data format, byte order or format version is refused.
    for (int field = 0; field < 3; ++field) {
        UDataInfo bad = info;
        if (field == 0) {
            bad.dataFormat[3] = 'C';
        } else if (field == 1) {
            bad.isBigEndian = !U_IS_BIG_ENDIAN;
        } else {
            bad.formatVersion[0] = 3;
        }
        status = U_ZERO_ERROR;
        res_read(&d, &bad, w.data(), (int32_t)(4 * w.size()), &status);
        EXPECT_EQ(U_INVALID_FORMAT_ERROR, status) << field;
        EXPECT_EQ(nullptr, d.pRoot);
    }
    // An incoming failure does nothing.
    status = U_MEMORY_ALLOCATION_ERROR;
    res_read(&d, &info, w.data(), (int32_t)(4 * w.size()), &status);
    EXPECT_EQ(U_MEMORY_ALLOCATION_ERROR, status);
}

// Pool bundles: keys from the pool; a wrong pool is refused.
TEST(ResData, PoolBundle) {
    Bundle b = everyType();
    std::vector<std::string> keys;
    qelrc::collectKeys(b.root, keys);
    keys.pop_back();  // one key stays local
    std::vector<uint8_t> poolItem;
    qelrc::PoolKeys pool;
    std::string error;
    ASSERT_TRUE(qelrc::writePoolBundle(keys, poolItem, pool, error)) << error;
    std::vector<uint8_t> item = compile(b, 2, &pool);
    Loaded l, lp;
    load(item, item.size(), l);
    load(poolItem, poolItem.size(), lp);
    ASSERT_EQ(U_ZERO_ERROR, l.status);
    ASSERT_EQ(U_ZERO_ERROR, lp.status);
    EXPECT_TRUE(l.data.usesPoolBundle);
    EXPECT_TRUE(lp.data.isPoolBundle);
    // Without the pool its keys read as missing.
    EXPECT_EQ(RES_BOGUS, byPath(l.data, "Countries/DE"));
    UErrorCode status = U_ZERO_ERROR;
    res_setPoolBundle(&l.data, &lp.data, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(u"Deutschland", str(l.data, byPath(l.data, "Countries/DE")));
    EXPECT_EQ(u"three", str(l.data, byPath(l.data, "list/3")));
    EXPECT_EQ(108, RES_GET_INT(byPath(l.data, "digits/8")));

    qelrc::Bundle back;
    ASSERT_TRUE(qelrc::readBundle(item, &poolItem, back, error)) << error;
    EXPECT_EQ(item, compile(back, 2, &pool));

    // A pool of other keys has another checksum.
    std::vector<uint8_t> otherItem;
    qelrc::PoolKeys other;
    ASSERT_TRUE(qelrc::writePoolBundle({"x", "y"}, otherItem, other, error));
    Loaded lo;
    load(otherItem, otherItem.size(), lo);
    status = U_ZERO_ERROR;
    res_setPoolBundle(&l.data, &lo.data, &status);
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
    EXPECT_EQ(RES_BOGUS, byPath(l.data, "Countries/DE"));
    // A bundle that is no pool cannot serve as one.
    status = U_ZERO_ERROR;
    res_setPoolBundle(&l.data, &l.data, &status);
    EXPECT_EQ(U_INVALID_FORMAT_ERROR, status);
}

// The writer's bytes read back into the same tree; written again, the same bytes.
TEST(ResData, WriteReadWriteIsIdentical) {
    for (int format : {1, 2}) {
        for (bool many : {false, true}) {
            std::vector<uint8_t> item = compile(everyType(many), format);
            qelrc::Bundle back;
            std::string error;
            ASSERT_TRUE(qelrc::readBundle(item, nullptr, back, error)) << error;
            EXPECT_EQ(item, compile(back, format)) << format << many;
        }
    }
}

TEST(ResSwap, BigEndianAndBack) {
    for (int format : {1, 2}) {
        for (bool many : {false, true}) {
            std::vector<uint8_t> item = compile(everyType(many), format);
            for (bool inPlace : {false, true}) {
                UErrorCode status = U_ZERO_ERROR;
                std::vector<uint8_t> big = swapped(item, TRUE, 0, status, inPlace);
                ASSERT_EQ(U_ZERO_ERROR, status) << format;
                EXPECT_NE(item, big);
                EXPECT_EQ(1, big[8]);
                qelrc::Bundle bigTree;
                std::string bigError;
                ASSERT_TRUE(qelrc::readBundle(big, nullptr, bigTree, bigError)) << bigError;
                EXPECT_EQ(item, compile(bigTree, format));
                std::vector<uint8_t> back = swapped(big, FALSE, 0, status, inPlace);
                ASSERT_EQ(U_ZERO_ERROR, status);
                EXPECT_EQ(item, back) << format << many << inPlace;
                // The copy that came back reads as the original does.
                qelrc::Bundle tree;
                std::string error;
                ASSERT_TRUE(qelrc::readBundle(back, nullptr, tree, error)) << error;
                EXPECT_EQ(item, compile(tree, format));
                Loaded l;
                load(back, back.size(), l);
                EXPECT_EQ(u"Deutschland", str(l.data, byPath(l.data, "Countries/DE")));
            }
            // To the EBCDIC family (big-endian) and back: keys and strings of
            // aliases change family; format 2 tables keep their order.
            if (!many) {
                UErrorCode status = U_ZERO_ERROR;
                std::vector<uint8_t> ebcdic = swapped(item, TRUE, 1, status);
                ASSERT_EQ(U_ZERO_ERROR, status) << format;
                EXPECT_EQ(1, ebcdic[9]);
                EXPECT_EQ(item, swapped(ebcdic, FALSE, 0, status)) << format;
                EXPECT_EQ(U_ZERO_ERROR, status);
                // The compiler's reader takes bundles of any form (qelrc dump does).
                for (const std::vector<uint8_t> *other : {&ebcdic}) {
                    qelrc::Bundle tree;
                    std::string error;
                    ASSERT_TRUE(qelrc::readBundle(*other, nullptr, tree, error)) << error;
                    EXPECT_EQ(item, compile(tree, format));
                }
            }
            // Little-endian to little-endian is a copy.
            UErrorCode status = U_ZERO_ERROR;
            EXPECT_EQ(item, swapped(item, FALSE, 0, status));
            EXPECT_EQ(U_ZERO_ERROR, status);
        }
    }
}

// Format 1 tables are sorted again for EBCDIC ("a" < "B" < "_" < "1" there);
// the way back sorts them into ASCII order, giving the original bytes.
TEST(ResSwap, EbcdicSortsFormat1Tables) {
    Bundle b;
    ResNode &t = b.root.add("t", ResNode::table());
    for (const char *k : {"1", "B", "_", "a", "Z9"}) {
        t.add(k, ResNode::string(u16(k)));
    }
    std::vector<uint8_t> item = compile(b, 1);
    UErrorCode status = U_ZERO_ERROR;
    std::vector<uint8_t> ebcdic = swapped(item, TRUE, 1, status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    std::vector<uint8_t> back = swapped(ebcdic, FALSE, 0, status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(item, back);
    std::vector<uint8_t> inPlace = swapped(swapped(item, TRUE, 1, status, true), FALSE, 0, status, true);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_EQ(item, inPlace);
}

TEST(ResSwap, RefusesWhatIsNoBundle) {
    std::vector<uint8_t> item = compile(everyType(), 2);
    struct Case {
        const char *what;
        size_t at;
        uint32_t value;
        int32_t length;
        UErrorCode expected;
    } cases[] = {
        {"other format", 12, 0x43736552 /* "ResC" */, -2, U_UNSUPPORTED_ERROR},
        {"format 1.0", 16, 0x00000001, -2, U_UNSUPPORTED_ERROR},
        {"too short", 0, 0, 32 + 20, U_INDEX_OUTOFBOUNDS_ERROR},
        {"4 indexes", 32 + 4, 4, -2, U_INDEX_OUTOFBOUNDS_ERROR},
        {"bundle beyond length", 32 + 16, 0x100000, -2, U_INDEX_OUTOFBOUNDS_ERROR},
        {"keys beyond bundle", 32 + 8, 0x7fffffff, -2, U_INDEX_OUTOFBOUNDS_ERROR},
        {"root beyond bundle", 32, URES_MAKE_RESOURCE(URES_TABLE, 0xfffff), -2, U_INDEX_OUTOFBOUNDS_ERROR},
        {"unused type", 32, URES_MAKE_RESOURCE(11, 20), -2, U_UNSUPPORTED_ERROR},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad(item);
        if (c.length == -2) {
            memcpy(&bad[c.at], &c.value, 4);
        } else {
            bad.resize((size_t)c.length);
        }
        UErrorCode status = U_ZERO_ERROR;
        UDataSwapper *ds = udata_openSwapper(FALSE, 0, TRUE, 0, &status);
        std::vector<uint8_t> out(bad.size());
        ures_swap(ds, bad.data(), (int32_t)bad.size(), out.data(), &status);
        EXPECT_EQ(c.expected, status) << c.what;
        udata_closeSwapper(ds);
    }
}

// A format 1 table longer than the sort buffers claim (maxTableLength) is refused, not overrun.
TEST(ResSwap, TableLongerThanSortBuffers) {
    Bundle b;
    ResNode &t = b.root.add("t", ResNode::table());
    for (int i = 0; i < 300; ++i) {
        t.add("k" + std::to_string(i), ResNode::integer(i));
    }
    std::vector<uint8_t> item = compile(b, 1);
    UErrorCode status = U_ZERO_ERROR;
    std::vector<uint8_t> ok = swapped(item, TRUE, 1, status);
    EXPECT_EQ(U_ZERO_ERROR, status);
    int32_t lie = 250;  // maxTableLength above 200 but below the real 300
    memcpy(&item[32 + 4 * (1 + URES_INDEX_MAX_TABLE_LENGTH)], &lie, 4);
    swapped(item, TRUE, 1, status);
    EXPECT_EQ(U_INDEX_OUTOFBOUNDS_ERROR, status);
}

TEST(ResCorrupt, CutAndChangedBundles) {
    corruptAndWalk(compile(everyType(), 2), 1);
    corruptAndWalk(compile(everyType(), 1), 1);
}

}  // namespace
