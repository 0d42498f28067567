// Loading .cnv items and the cache of table converters: reference counts,
// sharing, ucnv_flushCache, clones, concurrent opens and closes, package
// loads that bypass the cache, and items that are rejected before any of
// their fields is trusted. A test type stands in for the table converter
// runtime; its items are single files on a scratch data path.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "qel/ucnv.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/uvernum.h"

namespace {

// testLoad raises gLoads only for a table it accepts, while testUnload counts each call. They are
// atomic because the concurrency test loads and unloads from several threads, and SetUp zeroes
// them so each test can check exact totals.
std::atomic<int> gLoads{0}, gUnloads{0};

// The test type: bytes are Latin-1; the table bytes must begin with "QTAB".
void testLoad(UConverterSharedData *sharedData, UConverterLoadArgs *pArgs, const uint8_t *raw, UErrorCode *err) {
    // A negative tableLength skips the length check, so only the signature decides. A known length
    // below 4 is refused before memcmp reads four bytes.
    if ((pArgs->tableLength >= 0 && pArgs->tableLength < 4) || memcmp(raw, "QTAB", 4) != 0) {
        *err = U_INVALID_TABLE_FORMAT;
        return;
    }
    // Only the pointer is kept, not a copy, so the item's bytes must stay loaded as long as this
    // shared data is in use.
    sharedData->mbcs.tableBytes = raw;
    ++gLoads;
}

void testUnload(UConverterSharedData *) { ++gUnloads; }

// Maps each byte to one UChar of the same value. Room in the target is checked before a byte is
// read, so on overflow source still points at the first unconverted byte. The counter i is the
// source index reported through offsets.
void testToUnicode(UConverterToUnicodeArgs *args, UErrorCode *err) {
    int32_t i = 0;
    while (args->source < args->sourceLimit) {
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            return;
        }
        *args->target++ = (uint8_t)*args->source++;
        if (args->offsets != nullptr) *args->offsets++ = i;
        ++i;
    }
}

void testFromUnicode(UConverterFromUnicodeArgs *args, UErrorCode *err) {
    int32_t i = 0;
    while (args->source < args->sourceLimit) {
        if (args->target >= args->targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            return;
        }
        UChar c = *args->source++;
        // The unit has already been taken from source here, so it is handed over in
        // pendingFromUChar along with the error; otherwise the caller could not tell which
        // character failed.
        if (c > 0xff) {
            args->converter->pendingFromUChar = c;
            *err = U_INVALID_CHAR_FOUND;
            return;
        }
        *args->target++ = (char)c;
        if (args->offsets != nullptr) *args->offsets++ = i;
        ++i;
    }
}

// Each conversion function is entered twice in a row, which is why both test offsets for null
// before writing to it.
const UConverterImpl kTestImpl = {UCNV_MBCS,     testLoad,        testUnload, nullptr, nullptr, nullptr,
                                  testToUnicode, testToUnicode,   testFromUnicode, testFromUnicode,
                                  nullptr,       nullptr,         nullptr,    nullptr, nullptr, nullptr,
                                  nullptr,       nullptr};

const UConverterSharedData kTestTemplate = {sizeof(UConverterSharedData), 1, nullptr, nullptr, FALSE,
                                            &kTestImpl, 0, {}};

// Describes one .cnv item to build. The defaults give an item that loads, so a test changes just
// the field it wants refused. The name is copied unchecked into a 60-byte field and must stay
// under 60 characters to keep its terminating zero.
struct Header {
    uint32_t headerSize = 100;
    std::string name;
    int8_t type = UCNV_MBCS;
    int8_t minBytes = 1, maxBytes = 1;
    int8_t substLength = 1;
    uint8_t formatVersion = 6;
    std::string table = "QTAB1234";
    size_t cutTo = 0;     // nonzero: the item is cut to this many bytes after its data header
    bool terminated = true;
};

// Builds the item's bytes: a 32-byte data header, a 100-byte static part, then the table from
// offset 132. With the default table of 8 bytes the whole item is 140 bytes.
std::string item(const Header &h) {
    std::string data(32, '\0');
    data[0] = 32;
    data[2] = (char)0xda;
    data[3] = (char)0x27;
    data[4] = 20;  // info size
    data[8] = U_IS_BIG_ENDIAN;
    data[9] = 0;  // ASCII family
    data[10] = 2;
    memcpy(&data[12], "cnvt", 4);
    data[16] = (char)h.formatVersion;
    data[17] = 2;
    std::string st(100, '\0');
    // Multi-byte fields are copied in the byte order of the machine running the test.
    memcpy(&st[0], &h.headerSize, 4);
    if (h.terminated) {
        memcpy(&st[4], h.name.c_str(), h.name.size());
    } else {
        // Fills bytes 4 to 63 completely, leaving no zero within the name field. The file is still
        // named after h.name, so it can be opened.
        memset(&st[4], 'n', 60);
    }
    int32_t codePage = 4711;
    memcpy(&st[64], &codePage, 4);
    st[68] = 0;
    st[69] = h.type;
    st[70] = h.minBytes;
    st[71] = h.maxBytes;
    // The substitution byte, used with substLength 1. It is the \x1a that the first test expects
    // in place of U+0100.
    st[72] = 0x1a;
    st[76] = h.substLength;
    std::string out = data + st + h.table;
    // The cut is counted from the end of the data header: cutTo 60 leaves 92 bytes, which ends
    // inside the static part.
    if (h.cutTo != 0) out.resize(32 + h.cutTo);
    return out;
}

class CnvCache : public ::testing::Test {
protected:
    void SetUp() override {
        gLoads = 0;
        gUnloads = 0;
        char dir[] = "/tmp/qelcnvXXXXXX";
        // mkdtemp replaces the X characters in place, so dir has to be a writable array.
        ASSERT_NE(mkdtemp(dir), nullptr);
        root = dir;
        std::filesystem::create_directories(root + "/" U_QEL_DATA_NAME);
        u_setDataDirectory(root.c_str());
        ucnv_bld_setTableTemplateForTest(&kTestTemplate);
        Header h;
        h.name = "qeltest-table";
        write(h);
    }
    // The cache is not flushed here. Tests that open the table flush it themselves, since an entry
    // left behind would upset the load counts of the next test.
    void TearDown() override {
        ucnv_bld_setTableTemplateForTest(nullptr);
        std::filesystem::remove_all(root);
    }
    // The name serves as both file name and name field. The stream closes on return, so the item
    // is complete on disk before a test opens it.
    void write(Header h) {
        std::ofstream f(root + "/" U_QEL_DATA_NAME "/" + h.name + ".cnv", std::ios::binary);
        std::string bytes = item(h);
        f.write(bytes.data(), (std::streamsize)bytes.size());
    }
    static UConverter *open(const char *name) {
        UErrorCode ec = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(name, &ec);
        EXPECT_TRUE(U_SUCCESS(ec)) << name << ": " << u_errorName(ec);
        return cnv;
    }
    std::string root;
};

TEST_F(CnvCache, TablesStayCachedUntilFlushed) {
    UConverter *a = open("qeltest-table");
    UConverter *b = open("qeltest-table");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->sharedData, b->sharedData);
    EXPECT_EQ(a->sharedData->referenceCount, 2u);
    EXPECT_EQ(gLoads.load(), 1);
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_STREQ(ucnv_getName(a, &ec), "qeltest-table");
    EXPECT_EQ(ucnv_getCCSID(a, &ec), 4711);
    char out[8];
    EXPECT_EQ(ucnv_fromUChars(a, out, 8, reinterpret_cast<const UChar *>(u"x\u00e9\u0100"), 3, &ec), 3);
    EXPECT_EQ(std::string(out, 3), "x\xe9\x1a");
    // Kept to look at the table after both converters are closed. That works only because a cached
    // table is not deleted when its count reaches 0.
    const UConverterSharedData *shared = a->sharedData;
    ucnv_close(a);
    ucnv_close(b);
    EXPECT_EQ(shared->referenceCount, 0u);
    EXPECT_TRUE(shared->cached);
    // Reopening finds it in the cache.
    UConverter *c = open("qeltest-table");
    EXPECT_EQ(c->sharedData, shared);
    EXPECT_EQ(gLoads.load(), 1);
    // A table that is still open survives a flush.
    EXPECT_EQ(ucnv_flushCache(), 0);
    EXPECT_EQ(ucnv_fromUChars(c, out, 8, reinterpret_cast<const UChar *>(u"ok"), 2, &ec), 2);
    ucnv_close(c);
    // The result is the number of tables dropped: 1 now that nothing holds the table, and 0 on the
    // next call because the cache is empty.
    EXPECT_EQ(ucnv_flushCache(), 1);
    EXPECT_EQ(gUnloads.load(), 1);
    EXPECT_EQ(ucnv_flushCache(), 0);
    ucnv_close(open("qeltest-table"));
    EXPECT_EQ(gLoads.load(), 2);
    u_cleanup();  // flushes and closes the cache
    EXPECT_EQ(gUnloads.load(), 2);
}

TEST_F(CnvCache, ClonesHoldTheirOwnReference) {
    UConverter *cnv = open("qeltest-table");
    UErrorCode ec = U_ZERO_ERROR;
    char buffer[U_CNV_SAFECLONE_BUFFERSIZE];
    int32_t size = (int32_t)sizeof buffer;
    UConverter *clone = ucnv_safeClone(cnv, buffer, &size, &ec);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(cnv->sharedData->referenceCount, 2u);
    // The original goes first, so only the clone's reference keeps the table from the flush that
    // follows.
    ucnv_close(cnv);
    EXPECT_EQ(ucnv_flushCache(), 0);
    UChar out[4];
    EXPECT_EQ(ucnv_toUChars(clone, out, 4, "abc", 3, &ec), 3);
    EXPECT_EQ(out[2], u'c');
    ucnv_close(clone);
    EXPECT_EQ(ucnv_flushCache(), 1);
}

// Sixteen threads open, convert, clone and close the same table while
// others flush: one load at a time, no lost or doubled reference (TSan in CI).
TEST_F(CnvCache, ConcurrentOpensClosesAndFlushes) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                UErrorCode ec = U_ZERO_ERROR;
                // Even threads use the plain name and odd ones add an option, so both spellings
                // compete for the same item.
                UConverter *cnv = ucnv_open(t % 2 == 0 ? "qeltest-table" : "qeltest-table,swaplfnl", &ec);
                char buffer[U_CNV_SAFECLONE_BUFFERSIZE];
                int32_t size = (int32_t)sizeof buffer;
                UConverter *clone = ucnv_safeClone(cnv, buffer, &size, &ec);
                UChar out[8];
                // Length -1 means the text ends at its zero. Its 7 characters plus a terminator
                // just fit the 8 units of out.
                if (ucnv_toUChars(clone, out, 8, "threads", -1, &ec) != 7 || U_FAILURE(ec)) ++failures;
                ucnv_close(cnv);
                ucnv_close(clone);
                // Threads 3, 7, 11 and 15 flush. A flush may hit a moment when no converter is
                // open and force a reload, so the number of loads varies between runs.
                if (t % 4 == 3) ucnv_flushCache();
            }
        });
    }
    for (std::thread &th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    ucnv_flushCache();
    EXPECT_GE(gLoads.load(), 1);
    // With all converters closed and the cache flushed, each load must have its unload. A lost
    // reference or a double release would show as a difference.
    EXPECT_EQ(gLoads.load(), gUnloads.load());
}

TEST_F(CnvCache, RejectedItems) {
    struct Case {
        Header h;
        UErrorCode error;
    };
    std::vector<Case> cases;
    // Starts from a valid Header, lets edit spoil it, and stores it with the expected error. The
    // files are written afterwards in one loop.
    auto add = [&](const char *name, UErrorCode error, auto edit) {
        Header h;
        h.name = name;
        edit(h);
        cases.push_back({h, error});
    };
    add("bad-headersize", U_INVALID_TABLE_FORMAT, [](Header &h) { h.headerSize = 99; });
    add("bad-builtin-type", U_INVALID_TABLE_FORMAT, [](Header &h) { h.type = UCNV_UTF8; });
    add("bad-type-40", U_INVALID_TABLE_FORMAT, [](Header &h) { h.type = 40; });
    add("bad-type-negative", U_INVALID_TABLE_FORMAT, [](Header &h) { h.type = -3; });
    add("bad-type-stateful", U_INVALID_TABLE_FORMAT, [](Header &h) { h.type = UCNV_EBCDIC_STATEFUL; });
    // The substitution bytes start at offset 72 and the length sits at 76, so at most 4 fit.
    add("bad-subst", U_INVALID_TABLE_FORMAT, [](Header &h) { h.substLength = 5; });
    add("bad-min", U_INVALID_TABLE_FORMAT, [](Header &h) { h.minBytes = 0; });
    add("bad-minmax", U_INVALID_TABLE_FORMAT, [](Header &h) { h.minBytes = 3, h.maxBytes = 2; });
    add("bad-short", U_INVALID_TABLE_FORMAT, [](Header &h) { h.cutTo = 60; });
    // The fixed fields are valid here, so this item gets as far as testLoad and fails on the
    // signature; the next one fails there for having only 2 bytes.
    add("bad-table", U_INVALID_TABLE_FORMAT, [](Header &h) { h.table = "XTAB"; });
    add("bad-table-short", U_INVALID_TABLE_FORMAT, [](Header &h) { h.table = "QT"; });
    for (Case &c : cases) write(c.h);
    Header unterminated;
    unterminated.name = "bad-name";
    unterminated.terminated = false;
    write(unterminated);
    cases.push_back({unterminated, U_INVALID_TABLE_FORMAT});
    // Kept out of cases because only some failure is required for a wrong format version, not a
    // particular error code.
    Header version;
    version.name = "bad-version";
    version.formatVersion = 5;
    write(version);
    for (const Case &c : cases) {
        UErrorCode ec = U_ZERO_ERROR;
        EXPECT_EQ(ucnv_open(c.h.name.c_str(), &ec), nullptr) << c.h.name;
        EXPECT_EQ(ec, c.error) << c.h.name << ": " << u_errorName(ec);
    }
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_open("bad-version", &ec), nullptr);
    EXPECT_TRUE(U_FAILURE(ec));
    // Nothing was accepted, not even the two items refused by testLoad, which counts only after
    // its check. The flush then confirms that no rejected item stayed in the cache.
    EXPECT_EQ(gLoads.load(), 0);
    EXPECT_EQ(ucnv_flushCache(), 0);
    // Without a table runtime a .cnv item is a clean error, not a crash.
    ucnv_bld_setTableTemplateForTest(nullptr);
    ec = U_ZERO_ERROR;
    // This is the valid item from SetUp, so the error can come only from the missing template.
    EXPECT_EQ(ucnv_open("qeltest-table", &ec), nullptr);
    EXPECT_EQ(ec, U_INVALID_TABLE_FORMAT);
}

TEST_F(CnvCache, PackageLoadsBypassTheCache) {
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_openPackage("no-such-package", "qeltest-table", &ec), nullptr);
    EXPECT_TRUE(U_FAILURE(ec));
    std::string path = root + "/" U_QEL_DATA_NAME "/";
    ec = U_ZERO_ERROR;
    UConverter *fromPackage = ucnv_openPackage(path.c_str(), "qeltest-table", &ec);
    if (fromPackage == nullptr) {
        GTEST_SKIP() << "the data loader takes no folder as a package: " << u_errorName(ec);
    }
    EXPECT_EQ(fromPackage->sharedData->referenceCount, 1u);
    EXPECT_FALSE(fromPackage->sharedData->cached);
    UConverter *cached = open("qeltest-table");
    // The same file is loaded twice into separate shared data, hence two loads. The final flush
    // drops just the cached one.
    EXPECT_NE(cached->sharedData, fromPackage->sharedData);
    EXPECT_EQ(gLoads.load(), 2);
    ucnv_close(fromPackage);
    EXPECT_EQ(gUnloads.load(), 1);  // uncached: deleted at once
    ucnv_close(cached);
    EXPECT_EQ(ucnv_flushCache(), 1);
}

// The availability test loads for a test only: nothing stays cached.
TEST_F(CnvCache, CanCreateLoadsWithoutCaching) {
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_TRUE(ucnv_canCreateConverter("qeltest-table", &ec));
    EXPECT_EQ(gLoads.load(), 1);
    EXPECT_EQ(gUnloads.load(), 1);
    EXPECT_EQ(ucnv_flushCache(), 0);
    // ec is still a success code from the first call. A missing item gives a file access error,
    // unlike the format error of a damaged one.
    EXPECT_FALSE(ucnv_canCreateConverter("no-such-table", &ec));
    EXPECT_EQ(ec, U_FILE_ACCESS_ERROR);
}

}  // namespace
