// Opening data items: the search through package files and single files on
// the data path, request classification, file access modes, acceptance,
// packages in memory, item accessors and the data path itself. This
// executable has no data library linked, so the library's own data comes
// only from the data path and from udata_setCommonData. Every TEST runs in
// its own process.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "data/data_test_util.h"
#include "qel/uclean.h"
#include "support/failing_allocator.h"

using datatest::fixtures;
using datatest::openText;

namespace {

void setPath(const std::string &path) { u_setDataDirectory(path.c_str()); }

struct SearchCase {
    const char *dataPath;  // relative to the fixtures, ':'-separated; "" for none
    UDataFileAccess access;
    const char *path;
    const char *type;
    const char *name;
    const char *expected;  // payload or <status>
};

std::string expandPath(const char *relative) {
    std::string out, seg;
    std::string in = relative;
    size_t start = 0;
    while (start <= in.size() && !in.empty()) {
        size_t colon = in.find(':', start);
        seg = in.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!out.empty()) {
            out += ':';
        }
        out += seg.empty() ? std::string() : seg[0] == '/' ? seg : fixtures() + "/" + seg;
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    return out;
}

void runCases(const std::vector<SearchCase> &cases) {
    for (const SearchCase &c : cases) {
        u_cleanup();
        setPath(expandPath(c.dataPath));
        UErrorCode ignored = U_ZERO_ERROR;
        udata_setFileAccess(c.access, &ignored);
        std::string path = c.path == nullptr ? std::string() : c.path;
        if (path.compare(0, 4, "FIX/") == 0) {
            path = fixtures() + path.substr(3);
        }
        EXPECT_EQ(openText(c.path == nullptr ? nullptr : path.c_str(), c.type, c.name), c.expected)
            << "data path '" << c.dataPath << "' access " << c.access << " path "
            << (c.path != nullptr ? c.path : "(null)") << " type " << (c.type ? c.type : "(null)")
            << " name " << c.name;
    }
}

}  // namespace

TEST(UDataSearch, OwnDataAndTrees) {
    runCases({
        // qeldt43l.dat on the data path serves the library's own data under
        // every spelling of the request.
        {"own", UDATA_FILES_FIRST, nullptr, "tst", "own", "own-from-dat"},
        {"own", UDATA_FILES_FIRST, "QELDATA", "tst", "own", "own-from-dat"},
        {"own", UDATA_FILES_FIRST, U_QEL_DATA_NAME "-brkitr", "brk", "word", "word-from-package"},
        {"own", UDATA_FILES_FIRST, "QELDATA-brkitr", "brk", "word", "word-from-package"},
        {"own", UDATA_FILES_FIRST, nullptr, "brk", "word", "<U_FILE_ACCESS_ERROR>"},
        {"own", UDATA_FILES_FIRST, nullptr, "tst", "missing", "<U_FILE_ACCESS_ERROR>"},
        // Single files <dir>/qeldt43l[/<tree>]/<name>.<type> come first by default.
        {"files:own", UDATA_FILES_FIRST, nullptr, "tst", "own", "own-from-file"},
        {"files:own", UDATA_FILES_FIRST, U_QEL_DATA_NAME "-brkitr", "brk", "word", "word-from-file"},
        {"files:own", UDATA_FILES_FIRST, nullptr, "tst", "both", "both-from-dat"},
        {"files:own", UDATA_PACKAGES_FIRST, nullptr, "tst", "own", "own-from-dat"},
        {"files:own", UDATA_ONLY_PACKAGES, nullptr, "tst", "own", "own-from-dat"},
        {"files:own", UDATA_NO_FILES, nullptr, "tst", "own", "own-from-dat"},
        {"files", UDATA_ONLY_PACKAGES, nullptr, "tst", "own", "<U_FILE_ACCESS_ERROR>"},
        {"files", UDATA_NO_FILES, U_QEL_DATA_NAME "-brkitr", "brk", "word", "<U_FILE_ACCESS_ERROR>"},
        {"files", UDATA_PACKAGES_FIRST, nullptr, "tst", "own", "own-from-file"},
        // An unknown mode is the default (files first).
        {"files:own", (UDataFileAccess)5, nullptr, "tst", "own", "own-from-file"},
        {"files:own", (UDataFileAccess)7, nullptr, "tst", "own", "own-from-file"},
        // A data path entry that is the package's own folder is not doubled.
        {"files/" U_QEL_DATA_NAME, UDATA_FILES_FIRST, nullptr, "tst", "own", "own-from-file"},
        {"files/" U_QEL_DATA_NAME "/", UDATA_FILES_FIRST, nullptr, "tst", "own", "<U_FILE_ACCESS_ERROR>"},
        // A .dat file named in the data path is the package when it is the
        // wanted one; empty segments are skipped.
        {"::pkgs/none.dat:own/" U_QEL_DATA_NAME ".dat:", UDATA_FILES_FIRST, nullptr, "tst", "own",
         "own-from-dat"},
        {"pkgs/fixpkg.dat", UDATA_FILES_FIRST, nullptr, "tst", "own", "<U_FILE_ACCESS_ERROR>"},
        // Nothing on an empty data path without a data library.
        {"", UDATA_FILES_FIRST, nullptr, "tst", "own", "<U_FILE_ACCESS_ERROR>"},
        {"", UDATA_PACKAGES_FIRST, U_QEL_DATA_NAME "-brkitr", "brk", "word", "<U_FILE_ACCESS_ERROR>"},
    });
}

TEST(UDataSearch, OwnPackageIsLookedForAgainUnderANewDataPath) {
    // A failed search for qeldt43l.dat is remembered only for the data path
    // it was made under: setting the folder that holds the package later,
    // without u_cleanup, must find it.
    u_cleanup();
    setPath("");
    EXPECT_EQ(openText(nullptr, "tst", "own"), "<U_FILE_ACCESS_ERROR>");
    EXPECT_EQ(openText(nullptr, "tst", "own"), "<U_FILE_ACCESS_ERROR>");
    setPath(fixtures() + "/pkgs");  // a folder without it: still not found
    EXPECT_EQ(openText(nullptr, "tst", "own"), "<U_FILE_ACCESS_ERROR>");
    setPath(fixtures() + "/own");
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat");
    // Once added, the package stays in the common data (until u_cleanup),
    // and setting the same folder again does not add it twice.
    setPath(fixtures() + "/own");
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat");
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_NE(udata_getOwnPackage(0, &ec), nullptr);
    EXPECT_EQ(udata_getOwnPackage(1, &ec), nullptr);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    setPath("");
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat");
}

TEST(UDataSearch, PackageNamesAndAbsolutePaths) {
    runCases({
        {"pkgs", UDATA_FILES_FIRST, "fixpkg", "tst", "a", "alpha"},
        {"pkgs", UDATA_FILES_FIRST, "fixpkg", "tst", "b", "beta"},
        {"pkgs", UDATA_FILES_FIRST, "fixpkg-brkitr", "brk", "word", "word-from-package"},
        {"pkgs", UDATA_FILES_FIRST, "fixpkg", nullptr, "noext", "no type"},
        {"pkgs", UDATA_FILES_FIRST, "fixpkg", "", "noext", "no type"},
        {"pkgs", UDATA_FILES_FIRST, "fixpkg", "tst", "noext", "<U_FILE_ACCESS_ERROR>"},
        {"pkgs", UDATA_FILES_FIRST, "fixpkg", "tst", "missing", "<U_FILE_ACCESS_ERROR>"},
        // The item in the other byte order has a valid magic: udata_open
        // takes it (its reader's acceptance test decides).
        {"pkgs", UDATA_FILES_FIRST, "fixpkg", "tst", "big", "big-endian"},
        // Single files of an application package come first.
        {"files:pkgs", UDATA_FILES_FIRST, "fixpkg", "tst", "a", "a-from-file"},
        {"files:pkgs", UDATA_ONLY_PACKAGES, "fixpkg", "tst", "a", "alpha"},
        {"files", UDATA_FILES_FIRST, "mypkg", nullptr, "item", "item-from-file"},
        {"files", UDATA_NO_FILES, "mypkg", nullptr, "item", "<U_FILE_ACCESS_ERROR>"},
        // No mypkg.dat and no file: a missing package.
        {"pkgs:files", UDATA_FILES_FIRST, "mypkg", "tst", "item", "<U_FILE_ACCESS_ERROR>"},
        {"", UDATA_FILES_FIRST, "mypkg", nullptr, "item", "<U_FILE_ACCESS_ERROR>"},
        // Absolute paths name the package file's location, data path or not.
        {"", UDATA_FILES_FIRST, "FIX/pkgs/fixpkg", "tst", "a", "alpha"},
        {"", UDATA_FILES_FIRST, "FIX/pkgs/fixpkg", "brk", "brkitr/word", "word-from-package"},
        {"", UDATA_FILES_FIRST, "FIX/files/fixpkg", "tst", "a", "a-from-file"},
        {"", UDATA_FILES_FIRST, "FIX/own/" U_QEL_DATA_NAME, "tst", "own", "own-from-dat"},
        {"", UDATA_FILES_FIRST, "FIX/pkgs/", "tst", "a", "<U_FILE_ACCESS_ERROR>"},
        {"", UDATA_FILES_FIRST, "FIX/pkgs/nothere", "tst", "a", "<U_FILE_ACCESS_ERROR>"},
        // A path with more than one '/' is a location, not a tree name.
        {"", UDATA_FILES_FIRST, "no/such/pkg-tree", "tst", "a", "<U_FILE_ACCESS_ERROR>"},
    });
}

TEST(UDataSearch, DatEntriesAreSkippedForSingleItems) {
    // A folder whose name ends in .dat holds what would be a single file;
    // the data path entry is a package file name and is not searched.
    datatest::ScratchDir scratch;
    std::string item = datatest::readFixture("files/" U_QEL_DATA_NAME "/own.tst");
    scratch.write("other.dat/" U_QEL_DATA_NAME "/own.tst", item);
    scratch.write("plain/" U_QEL_DATA_NAME "/own.tst", item);
    setPath(scratch.dir + "/other.dat");
    EXPECT_EQ(openText(nullptr, "tst", "own"), "<U_FILE_ACCESS_ERROR>");
    u_cleanup();
    setPath(scratch.dir + "/other.dat:" + scratch.dir + "/plain");
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-file");
}

TEST(UDataSearch, LongNamesAndPaths) {
    // Names and paths beyond the inline buffers move to the heap.
    datatest::ScratchDir scratch;
    std::string item = datatest::readFixture("files/mypkg/item");
    std::string deep = std::string(150, 'd') + "/" + std::string(120, 'e');
    std::string name(180, 'n');
    scratch.write(deep + "/mypkg/" + name + ".tst", item);
    std::string dataPath;
    for (int i = 0; i < 40; ++i) {
        dataPath += scratch.dir + "/missing" + std::to_string(i) + ":";
    }
    dataPath += scratch.dir + "/" + deep;
    setPath(dataPath);
    EXPECT_EQ(openText("mypkg", "tst", name.c_str()), "item-from-file");
    EXPECT_EQ(openText("mypkg", "tst", (name + "x").c_str()), "<U_FILE_ACCESS_ERROR>");
    std::string longPkg(300, 'p');
    EXPECT_EQ(openText(longPkg.c_str(), "tst", name.c_str()), "<U_FILE_ACCESS_ERROR>");
}

TEST(UDataSearch, Arguments) {
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(udata_open(nullptr, "tst", "own", nullptr), nullptr);
    status = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(udata_open(nullptr, "tst", "own", &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_USING_DEFAULT_WARNING;  // a warning does not stop the call
    setPath(fixtures() + "/own");
    UDataMemory *item = udata_open(nullptr, "tst", "own", &status);
    EXPECT_NE(item, nullptr);
    udata_close(item);
    for (const char *name : {(const char *)nullptr, ""}) {
        status = U_ZERO_ERROR;
        EXPECT_EQ(udata_open(nullptr, "tst", name, &status), nullptr);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    }
    status = U_ZERO_ERROR;
    EXPECT_EQ(udata_openChoice(nullptr, "tst", "own", nullptr, nullptr, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    udata_close(nullptr);
    EXPECT_EQ(udata_getMemory(nullptr), nullptr);
    EXPECT_EQ(udata_getLength(nullptr), -1);
    EXPECT_EQ(udata_getRawMemory(nullptr), nullptr);
}

namespace {

struct Acceptance {
    int calls = 0;
    uint8_t wantedDataVersion = 0;
    std::string lastType, lastName;
};

UBool acceptDataVersion(void *context, const char *type, const char *name,
                        const UDataInfo *info) {
    Acceptance *a = static_cast<Acceptance *>(context);
    ++a->calls;
    a->lastType = type != nullptr ? type : "(null)";
    a->lastName = name;
    return info->dataVersion[0] == a->wantedDataVersion;
}

}  // namespace

TEST(UDataSearch, AcceptanceDecidesAndTheSearchGoesOn) {
    // files/qeldt43l/own.tst has data version 1, own/qeldt43l.dat's own.tst 2.
    setPath(fixtures() + "/files:" + fixtures() + "/own");
    struct {
        uint8_t wanted;
        const char *expected;
        int calls;
    } cases[] = {{1, "own-from-file", 1}, {2, "own-from-dat", 2}, {3, "<U_INVALID_FORMAT_ERROR>", 2}};
    for (const auto &c : cases) {
        Acceptance a;
        a.wantedDataVersion = c.wanted;
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *item = udata_openChoice(nullptr, "tst", "own", acceptDataVersion, &a, &status);
        std::string got = U_SUCCESS(status) ? datatest::payload(item)
                                            : std::string("<") + u_errorName(status) + ">";
        EXPECT_EQ(got, c.expected) << "wanted version " << (int)c.wanted;
        EXPECT_EQ(a.calls, c.calls);
        EXPECT_EQ(a.lastType, "tst");
        EXPECT_EQ(a.lastName, "own");
        udata_close(item);
    }
}

TEST(UDataSearch, InvalidSingleFilesAreRejected) {
    // Outside input: a file shorter than a header, or than its header size,
    // or without the magic, is no item. The package behind it still serves.
    datatest::ScratchDir scratch;
    std::string good = datatest::readFixture("files/" U_QEL_DATA_NAME "/own.tst");
    std::string bad[] = {
        good.substr(0, 3), good.substr(0, 23),
        good.substr(0, 24) /* header size 32 > 24 bytes */,
        std::string("\x20\x00\xda\x28", 4) + good.substr(4),
        std::string("\x00\x01", 2) + good.substr(2) /* header size 256 */,
    };
    for (const std::string &b : bad) {
        u_cleanup();
        scratch.write(U_QEL_DATA_NAME "/own.tst", b);
        setPath(scratch.dir);
        EXPECT_EQ(openText(nullptr, "tst", "own"), "<U_INVALID_FORMAT_ERROR>") << b.size();
        u_cleanup();
        setPath(scratch.dir + ":" + fixtures() + "/own");
        EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat") << b.size();
    }
    u_cleanup();
    scratch.write(U_QEL_DATA_NAME "/own.tst", "");  // empty: cannot be mapped, not found
    setPath(scratch.dir);
    EXPECT_EQ(openText(nullptr, "tst", "own"), "<U_FILE_ACCESS_ERROR>");
}

TEST(UDataSearch, InvalidPackageFiles) {
    datatest::ScratchDir scratch;
    std::string good = datatest::readFixture("own/" U_QEL_DATA_NAME ".dat");
    std::string wrongFormat = good;
    wrongFormat[12] = 'X';
    std::string toCP = good;  // a pointer table from a file would be addresses
    memcpy(&toCP[12], "ToCP", 4);
    std::string badVersion = good;
    badVersion[16] = 2;
    std::string otherEndian = good;
    otherEndian[8] = 1;
    for (const std::string &b : {wrongFormat, toCP, badVersion, otherEndian}) {
        u_cleanup();
        scratch.write(U_QEL_DATA_NAME ".dat", b);
        setPath(scratch.dir);
        EXPECT_EQ(openText(nullptr, "tst", "own"), "<U_INVALID_FORMAT_ERROR>");
        scratch.write("app.dat", b);
        EXPECT_EQ(openText("app", "tst", "own"), "<U_INVALID_FORMAT_ERROR>");
    }
}

TEST(UDataItem, InfoAndLengths) {
    setPath(fixtures() + "/pkgs");
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *b = udata_open("fixpkg", "tst", "b", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    UDataInfo info;
    info.size = sizeof(info);
    udata_getInfo(b, &info);
    EXPECT_EQ(info.size, 20);
    EXPECT_EQ(memcmp(info.dataFormat, "TstB", 4), 0);
    EXPECT_EQ(info.formatVersion[0], 2);
    EXPECT_EQ(info.formatVersion[1], 1);
    EXPECT_EQ(info.isBigEndian, U_IS_BIG_ENDIAN);
    EXPECT_EQ(info.ucharSize, 2);
    // Items are 16-byte aligned in the package: the header (32), "beta\0"
    // and fill bytes.
    EXPECT_EQ(udata_getLength(b), 16);
    const char *raw = static_cast<const char *>(udata_getRawMemory(b));
    EXPECT_EQ(static_cast<const char *>(udata_getMemory(b)), raw + 32);

    // A smaller capacity copies less; below the size field nothing.
    UDataInfo small;
    memset(&small, 0x55, sizeof(small));
    small.size = 6;
    udata_getInfo(b, &small);
    EXPECT_EQ(small.size, 6);
    EXPECT_EQ(small.isBigEndian, U_IS_BIG_ENDIAN);
    EXPECT_EQ(small.ucharSize, 0x55);
    small.size = 1;
    udata_getInfo(b, &small);
    EXPECT_EQ(small.size, 1);
    udata_getInfo(b, nullptr);
    udata_close(b);

    // The item in the other byte order: sizes and the reserved word swapped.
    status = U_ZERO_ERROR;
    UDataMemory *big = udata_open("fixpkg", "tst", "big", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    info.size = sizeof(info);
    udata_getInfo(big, &info);
    EXPECT_EQ(info.size, 20);
    EXPECT_EQ(info.isBigEndian, 1);
    EXPECT_EQ(datatest::payload(big), "big-endian");
    EXPECT_EQ(udata_getHeaderSize(static_cast<const DataHeader *>(udata_getRawMemory(big))), 32);
    udata_close(big);

    // The last item of a package file runs to its end.
    status = U_ZERO_ERROR;
    UDataMemory *last = udata_open("fixpkg", nullptr, "noext", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(udata_getLength(last), 16);
    udata_close(last);

    // A single file: its whole length (pkgtool tree keeps the fill bytes).
    u_cleanup();
    setPath(fixtures() + "/files");
    status = U_ZERO_ERROR;
    UDataMemory *file = udata_open("mypkg", nullptr, "item", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(udata_getLength(file), 16);
    udata_close(file);

    UDataInfo none;
    none.size = sizeof(none);
    udata_getInfo(nullptr, &none);
    EXPECT_EQ(none.size, 0);
}

namespace {

// A package in memory, read from a fixture into storage aligned like data
// compiled into a library, optionally behind the 8-byte filler.
struct MemoryPackage {
    explicit MemoryPackage(const std::string &relative, bool filler = false) {
        std::string bytes = datatest::readFixture(relative);
        size_t offset = filler ? 8 : 0;
        storage.assign((bytes.size() + offset) / 8 + 1, 0);
        memcpy(reinterpret_cast<char *>(storage.data()) + offset, bytes.data(), bytes.size());
    }
    const void *data() const { return storage.data(); }
    std::vector<uint64_t> storage;
};

}  // namespace

TEST(UDataCommonData, SetCommonDataServesOwnData) {
    MemoryPackage own("own/" U_QEL_DATA_NAME ".dat");
    UErrorCode status = U_ZERO_ERROR;
    udata_setCommonData(own.data(), &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat");
    EXPECT_EQ(openText(U_QEL_DATA_NAME "-brkitr", "brk", "word"), "word-from-package");
    // In memory the length of the last item is unknown.
    status = U_ZERO_ERROR;
    UDataMemory *last = udata_open(nullptr, "tst", "own", &status);
    EXPECT_EQ(udata_getLength(last), -1);
    udata_close(last);
    // The same package again changes nothing and warns of nothing.
    status = U_ZERO_ERROR;
    udata_setCommonData(own.data(), &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    const UDataMemory *slot0 = udata_getOwnPackage(0, &status);
    ASSERT_NE(slot0, nullptr);
    EXPECT_EQ(udata_getRawMemory(slot0), own.data());
    EXPECT_EQ(udata_getPackageItemCount(slot0), 3);
    EXPECT_EQ(udata_getOwnPackage(1, &status), nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);

    // Behind an 8-byte filler, as a compiler may place it.
    MemoryPackage filled("linked/" U_QEL_DATA_NAME ".dat", true);
    udata_setCommonData(filled.data(), &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(openText(nullptr, "tst", "linked"), "linked");
    EXPECT_EQ(openText(nullptr, "tst", "both"), "both-from-dat");  // slot 0 first

    status = U_ZERO_ERROR;
    udata_setCommonData(nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    MemoryPackage item("items/a.tst");
    status = U_ZERO_ERROR;
    udata_setCommonData(item.data(), &status);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
}

TEST(UDataCommonData, TenSlotsThenAWarning) {
    std::vector<MemoryPackage> packages;
    for (int i = 0; i < 11; ++i) {
        packages.emplace_back("own/" U_QEL_DATA_NAME ".dat");
    }
    for (int i = 0; i < 10; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        udata_setCommonData(packages[i].data(), &status);
        EXPECT_EQ(status, U_ZERO_ERROR) << i;
    }
    UErrorCode status = U_ZERO_ERROR;
    udata_setCommonData(packages[10].data(), &status);
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);
    status = U_ZERO_ERROR;
    EXPECT_EQ(udata_getRawMemory(udata_getOwnPackage(9, &status)), packages[9].data());
    // An entry absent from all ten is looked for in every slot, then missing.
    EXPECT_EQ(openText(nullptr, "tst", "linked"), "<U_FILE_ACCESS_ERROR>");
}

TEST(UDataCommonData, DatFileFallsInAfterSetCommonData) {
    // With slot 0 set and an entry missing from it, qeldt43l.dat from the
    // data path fills the next slot.
    MemoryPackage linked("linked/" U_QEL_DATA_NAME ".dat");
    UErrorCode status = U_ZERO_ERROR;
    udata_setCommonData(linked.data(), &status);
    setPath(fixtures() + "/own");
    EXPECT_EQ(openText(nullptr, "tst", "linked"), "linked");
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat");
    EXPECT_EQ(openText(nullptr, "tst", "both"), "both-from-linked");
    const UDataMemory *slot1 = udata_getOwnPackage(1, &status);
    ASSERT_NE(slot1, nullptr);
    EXPECT_EQ(udata_getPackageItemCount(slot1), 3);
    int32_t length = 0;
    EXPECT_STREQ(udata_getPackageItem(slot1, 0, nullptr, &length), U_QEL_DATA_NAME "/both.tst");
    EXPECT_EQ(udata_getPackageItem(slot1, 3, nullptr, &length), nullptr);
}

TEST(UDataCommonData, AppDataRegistersOnce) {
    MemoryPackage first("pkgs/fixpkg.dat");
    MemoryPackage second("own/" U_QEL_DATA_NAME ".dat");
    UErrorCode status = U_ZERO_ERROR;
    udata_setAppData("fixpkg", first.data(), &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(openText("fixpkg", "tst", "a"), "alpha");
    status = U_ZERO_ERROR;
    udata_setAppData("some/where/fixpkg", second.data(), &status);  // base name fixpkg
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);
    EXPECT_EQ(openText("fixpkg", "tst", "a"), "alpha");
    // The cached package also serves a location path with the same base name.
    EXPECT_EQ(openText("/no/such/dir/fixpkg", "tst", "b"), "beta");

    status = U_ZERO_ERROR;
    udata_setAppData("x", nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    udata_setAppData(nullptr, first.data(), &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    MemoryPackage item("items/a.tst");
    status = U_ZERO_ERROR;
    udata_setAppData("x", item.data(), &status);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
}

namespace {

// A package with a pointer table of contents, as a data library may hold.
struct Item16 {
    DataHeader header;
    char fill[8];
    char text[16];
};

Item16 makeItem(const char *format, const char *text) {
    Item16 item;
    memset(&item, 0, sizeof(item));
    item.header.dataHeader.headerSize = 32;
    item.header.dataHeader.magic1 = 0xda;
    item.header.dataHeader.magic2 = 0x27;
    item.header.info.size = 20;
    item.header.info.isBigEndian = U_IS_BIG_ENDIAN;
    item.header.info.ucharSize = 2;
    memcpy(item.header.info.dataFormat, format, 4);
    item.header.info.formatVersion[0] = 1;
    strncpy(item.text, text, sizeof(item.text) - 1);
    return item;
}

struct alignas(16) PointerPackage {
    DataHeader header;
    char fill[8];
    uint32_t count;
    uint32_t reserved;
    PointerTOCEntry entry[2];
};

}  // namespace

TEST(UDataCommonData, PointerTableOfContents) {
    static Item16 x = makeItem("TstX", "pointer-x");
    static struct {
        uint64_t filler;  // the 8-byte filler before the header
        Item16 item;
    } y = {0, makeItem("TstY", "pointer-y")};
    static PointerPackage pkg;
    pkg.header = makeItem("ToCP", "").header;
    pkg.count = 2;
    pkg.entry[0] = {U_QEL_DATA_NAME "/x.tst", &x.header};
    pkg.entry[1] = {U_QEL_DATA_NAME "/y.tst", reinterpret_cast<const DataHeader *>(&y)};
    UErrorCode status = U_ZERO_ERROR;
    udata_setCommonData(&pkg, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(openText(nullptr, "tst", "x"), "pointer-x");
    EXPECT_EQ(openText(nullptr, "tst", "y"), "pointer-y");
    EXPECT_EQ(openText(nullptr, "tst", "z"), "<U_FILE_ACCESS_ERROR>");
    UDataMemory *item = udata_open(nullptr, "tst", "y", &status);
    EXPECT_EQ(udata_getLength(item), -1);
    EXPECT_EQ(udata_getRawMemory(item), &y.item);
    udata_close(item);
    status = U_ZERO_ERROR;
    udata_setAppData("ptrs", &pkg, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(openText("ptrs", "tst", "x"), "<U_FILE_ACCESS_ERROR>");  // entries say qeldt43l/
    const UDataMemory *slot0 = udata_getOwnPackage(0, &status);
    EXPECT_EQ(udata_getPackageItemCount(slot0), 2);
    const DataHeader *h = nullptr;
    EXPECT_STREQ(udata_getPackageItem(slot0, 1, &h, nullptr), U_QEL_DATA_NAME "/y.tst");
    EXPECT_EQ(h, &y.item.header);
}

TEST(UDataPath, EnvironmentAndSetting) {
    std::string own = fixtures() + "/own";
    setenv("QEL_DATA", own.c_str(), 1);
    EXPECT_EQ(std::string(u_getDataDirectory()), own);
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat");
    u_setDataDirectory("/elsewhere:/too");
    EXPECT_STREQ(u_getDataDirectory(), "/elsewhere:/too");
    u_setDataDirectory(nullptr);
    EXPECT_STREQ(u_getDataDirectory(), "");
    u_setDataDirectory("");
    EXPECT_STREQ(u_getDataDirectory(), "");
    // u_cleanup forgets the path; the environment is read again.
    u_setDataDirectory("/set");
    u_cleanup();
    setenv("QEL_DATA", "/from/env", 1);
    EXPECT_STREQ(u_getDataDirectory(), "/from/env");
    u_cleanup();
    unsetenv("QEL_DATA");
    EXPECT_STREQ(u_getDataDirectory(), "");
}

TEST(UDataLifecycle, CleanupReleasesAndReloads) {
    setPath(fixtures() + "/files:" + fixtures() + "/pkgs:" + fixtures() + "/own");
    for (int round = 0; round < 3; ++round) {
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *file = udata_open("mypkg", nullptr, "item", &status);
        UDataMemory *a = udata_open("fixpkg", "tst", "b", &status);
        UDataMemory *own = udata_open(nullptr, "tst", "both", &status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        EXPECT_EQ(datatest::payload(file), "item-from-file");
        EXPECT_EQ(datatest::payload(a), "beta");
        EXPECT_EQ(datatest::payload(own), "both-from-dat");
        udata_close(file);
        udata_close(a);
        udata_close(own);
        u_cleanup();
        setPath(fixtures() + "/files:" + fixtures() + "/pkgs:" + fixtures() + "/own");
    }
}

TEST(UDataLifecycle, AllocationFailures) {
    const std::string dataPath = fixtures() + "/files:" + fixtures() + "/pkgs:" + fixtures() + "/own";
    MemoryPackage app("linked/" U_QEL_DATA_NAME ".dat");
    int64_t failures = qeltest::runWithEachAllocationFailing([&] {
        u_setDataDirectory(dataPath.c_str());
        struct {
            const char *path, *type, *name;
        } requests[] = {{"mypkg", nullptr, "item"},
                        {"fixpkg", "tst", "a"},
                        {nullptr, "tst", "own"},
                        {U_QEL_DATA_NAME "-brkitr", "brk", "word"},
                        {"app", "tst", "linked"}};
        UErrorCode status = U_ZERO_ERROR;
        udata_setAppData("app", app.data(), &status);
        for (const auto &r : requests) {
            status = U_ZERO_ERROR;
            UDataMemory *item = udata_open(r.path, r.type, r.name, &status);
            if (U_SUCCESS(status)) {
                EXPECT_NE(item, nullptr);
                EXPECT_NE(udata_getMemory(item), nullptr);
            } else {
                EXPECT_EQ(item, nullptr);
                EXPECT_TRUE(status == U_MEMORY_ALLOCATION_ERROR || status == U_FILE_ACCESS_ERROR)
                    << u_errorName(status);
            }
            udata_close(item);
        }
        u_cleanup();
    });
    EXPECT_GT(failures, 5);
}

TEST(UDataThreads, ConcurrentOpensShareOnePackage) {
    // Threads racing to open the same package files: each gets its items,
    // the cache keeps one mapping per package and the losers' mappings are
    // released (ASan's leak check sees any that are not).
    setPath(fixtures() + "/files:" + fixtures() + "/pkgs:" + fixtures() + "/own");
    std::vector<std::thread> threads;
    std::atomic<int> mismatches(0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&mismatches] {
            for (int i = 0; i < 50; ++i) {
                if (openText("fixpkg", "tst", "b") != "beta" ||
                    openText(nullptr, "tst", "both") != "both-from-dat" ||
                    openText("mypkg", nullptr, "item") != "item-from-file") {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread &t : threads) {
        t.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_NE(udata_getOwnPackage(0, &status), nullptr);
    EXPECT_EQ(udata_getOwnPackage(1, &status), nullptr);
}
