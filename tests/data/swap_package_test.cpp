// Swapping whole packages: every item through its format's swap function,
// the names into the other character family, the table of contents sorted
// again for that family; round trips are byte-identical. Also the swap
// tool on a package written by the package tool.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/udataswp.h"
#include "props/ucol_swp.h"
#include "support/swapper.h"
#include "support/testdata.h"
#include "swap_fixtures.h"

namespace {

using namespace swapfix;

int32_t swapItem(void *context, const UDataSwapper *ds, const char *name, const void *inData,
                 int32_t length, void *outData, UErrorCode *pErrorCode) {
    if (context != nullptr) {
        static_cast<std::vector<std::string> *>(context)->push_back(name);
    }
    if (length >= 0 && length < 24) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;  // no room for a data header
        return 0;
    }
    const uint8_t *h = static_cast<const uint8_t *>(inData);
    if (memcmp(h + 12, "UCol", 4) == 0) {
        return ucol_swap(ds, inData, length, outData, pErrorCode);
    }
    if (memcmp(h + 12, "InvC", 4) == 0) {
        return ucol_swapInverseUCA(ds, inData, length, outData, pErrorCode);
    }
    *pErrorCode = U_UNSUPPORTED_ERROR;
    return 0;
}

using qeltest::Swapper;

// In ASCII "pkg/9" < "pkg/Zeta" < "pkg/a"; in EBCDIC the order reverses
// (lower case, then upper case, then digits).
Bytes fixturePackage() {
    Layout L;
    Bytes collation = withDataHeader(makeImage(L), "UCol", 2, 3);
    return makePackage({{"pkg/a.col", collation},
                        {"pkg/Zeta.inv", makeInverse(4, 7)},
                        {"pkg/9.inv", makeInverse(2, 3)}});
}

UErrorCode swapExact(const UDataSwapper *ds, const Bytes &input, int32_t length, Bytes *output,
                     std::vector<std::string> *names = nullptr) {
    std::unique_ptr<uint8_t[]> in(new uint8_t[length > 0 ? length : 1]);
    std::unique_ptr<uint8_t[]> out(new uint8_t[length > 0 ? length : 1]);
    if (length > 0) {
        memcpy(in.get(), input.data(), length);
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t r = udata_swapPackage(ds, in.get(), length, out.get(), swapItem, names, &status);
    if (U_SUCCESS(status)) {
        // The package's length up to the end of its last item, as measuring
        // says (the padding after it is copied but not counted).
        UErrorCode measureStatus = U_ZERO_ERROR;
        EXPECT_EQ(r, udata_swapPackage(ds, in.get(), -1, nullptr, swapItem, nullptr, &measureStatus));
        EXPECT_EQ(measureStatus, U_ZERO_ERROR);
        EXPECT_LE(r, length);
        EXPECT_GT(r, length - 16);
        if (output != nullptr) {
            output->assign(out.get(), out.get() + length);
        }
    } else {
        EXPECT_EQ(r, 0);
    }
    return status;
}

// The entries of a package in table order: (name, format of the item).
std::vector<std::pair<std::string, std::string>> entries(const Bytes &pkg, bool big) {
    auto rd = [&](size_t at) {
        uint32_t v = get32(pkg, at);
        return big ? __builtin_bswap32(v) : v;
    };
    std::vector<std::pair<std::string, std::string>> e;
    size_t toc = 32;
    uint32_t count = rd(toc);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t name = rd(toc + 4 + 8 * i), data = rd(toc + 8 + 8 * i);
        e.push_back({std::string(reinterpret_cast<const char *>(&pkg[toc + name])),
                     std::string(reinterpret_cast<const char *>(&pkg[toc + data + 12]), 4)});
    }
    return e;
}

TEST(PackageSwap, RoundTripsThroughEveryForm) {
    Bytes pkg = fixturePackage();
    Swapper toBE(false, 0, true, 1), fromBE(true, 1, false, 0), toBA(false, 0, true, 0),
        fromBA(true, 0, false, 0), toLE(false, 0, false, 1), fromLE(false, 1, false, 0);
    struct Pair {
        Swapper *there, *back;
        bool big, ebcdic;
    } pairs[] = {{&toBE, &fromBE, true, true}, {&toBA, &fromBA, true, false},
                 {&toLE, &fromLE, false, true}};
    for (const Pair &p : pairs) {
        Bytes there, back;
        std::vector<std::string> seen;
        ASSERT_EQ(swapExact(p.there->ds, pkg, (int32_t)pkg.size(), &there, &seen), U_ZERO_ERROR);
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_EQ(there[8], p.big ? 1 : 0);
        EXPECT_EQ(there[9], p.ebcdic ? 1 : 0);
        auto e = entries(there, p.big);
        ASSERT_EQ(e.size(), 3u);
        if (p.ebcdic) {
            // EBCDIC names, sorted for EBCDIC: a, Zeta, 9.
            EXPECT_EQ(e[0].first, "\x97\x92\x87\x61\x81\x4b\x83\x96\x93");
            EXPECT_EQ(e[0].second, "UCol");
            EXPECT_EQ(e[1].second, "InvC");
            EXPECT_EQ((uint8_t)e[1].first[4], 0xe9);  // 'Z'
            EXPECT_EQ((uint8_t)e[2].first[4], 0xf9);  // '9'
        } else {
            EXPECT_EQ(e[0].first, "pkg/9.inv");
            EXPECT_EQ(e[2].first, "pkg/a.col");
            EXPECT_EQ(e[2].second, "UCol");
        }
        ASSERT_EQ(swapExact(p.back->ds, there, (int32_t)there.size(), &back), U_ZERO_ERROR);
        EXPECT_EQ(back, pkg);
        // In place gives the same bytes.
        Bytes inPlace = pkg;
        UErrorCode status = U_ZERO_ERROR;
        udata_swapPackage(p.there->ds, inPlace.data(), (int32_t)inPlace.size(), inPlace.data(),
                          swapItem, nullptr, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(inPlace, there);
    }
    // Measuring: up to the end of the last item (without its padding).
    UErrorCode status = U_ZERO_ERROR;
    int32_t measured = udata_swapPackage(toBE.ds, pkg.data(), -1, nullptr, swapItem, nullptr, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_GT(measured, (int32_t)pkg.size() - 16);
    EXPECT_LE(measured, (int32_t)pkg.size());
}

TEST(PackageSwap, DamagedPackagesAreRejected) {
    Bytes pkg = fixturePackage();
    Swapper toBE(false, 0, true, 1);
    // Truncations that cut into an item, the table or the header fail.
    uint32_t lastItem = 0;
    for (auto off : {get32(pkg, 32 + 8), get32(pkg, 32 + 16), get32(pkg, 32 + 24)}) {
        lastItem = std::max(lastItem, off);
    }
    for (int32_t length = 0; length < (int32_t)(32 + lastItem + 32); ++length) {
        ASSERT_TRUE(U_FAILURE(swapExact(toBE.ds, pkg, length, nullptr))) << length;
    }
    struct Case {
        size_t at;
        uint32_t value;
        UErrorCode expected;
    } cases[] = {
        {32, 0x10000000, U_INDEX_OUTOFBOUNDS_ERROR},      // entry count
        {32, 0xffffffff, U_INDEX_OUTOFBOUNDS_ERROR},
        {36, 0x7fffffff, U_INDEX_OUTOFBOUNDS_ERROR},      // name offset
        {36, 4, U_INDEX_OUTOFBOUNDS_ERROR},               // name inside the entries
        {40, (uint32_t)pkg.size(), U_INDEX_OUTOFBOUNDS_ERROR},  // item offset past the end
        {40, 8, U_INDEX_OUTOFBOUNDS_ERROR},               // item inside the entries
    };
    for (const Case &k : cases) {
        Bytes b = pkg;
        put32(b, k.at, k.value);
        EXPECT_EQ(swapExact(toBE.ds, b, (int32_t)b.size(), nullptr), k.expected)
            << k.at << " " << k.value;
    }
    // A name that runs to the end of the package without NUL.
    Bytes b = pkg;
    b.back() = 'x';
    put32(b, 36, (uint32_t)(b.size() - 1 - 32));
    EXPECT_EQ(swapExact(toBE.ds, b, (int32_t)b.size(), nullptr), U_INDEX_OUTOFBOUNDS_ERROR);
    // Not a package; an item of a format without swap function.
    Bytes notPkg = makeInverse();
    EXPECT_EQ(swapExact(toBE.ds, notPkg, (int32_t)notPkg.size(), nullptr), U_UNSUPPORTED_ERROR);
    Bytes unknown = makePackage({{"pkg/x.tst", withDataHeader(Bytes(16, 0), "TstA", 1, 0)}});
    EXPECT_EQ(swapExact(toBE.ds, unknown, (int32_t)unknown.size(), nullptr), U_UNSUPPORTED_ERROR);
}

// Swapping in place gives the bytes that swapping into another buffer
// gives, or both fail the same way, as measuring does: packages whose
// names and items share bytes (each would be converted twice in place) and
// packages whose items are not 4-byte aligned (read in place by the item
// swap functions) are refused.
TEST(PackageSwap, InPlaceAgreesWithOutOfPlaceAndMeasuring) {
    const Bytes pkg = fixturePackage();
    const uint32_t name0 = get32(pkg, 36), name1 = get32(pkg, 44), item0 = get32(pkg, 40);
    uint32_t lastItem = 0;
    for (size_t at : {40, 48, 56}) {
        lastItem = std::max(lastItem, get32(pkg, at));
    }
    // A header of another size, the table of contents moved with it.
    auto withHeaderSize = [&](uint16_t size) {
        Bytes b = pkg;
        b.insert(b.begin() + 32, size - 32, 0);
        put16(b, 0, size);
        return b;
    };
    // A NUL inside the last item, for a name placed there.
    Bytes nameInItem = pkg;
    nameInItem[32 + lastItem + 40] = 'n';
    nameInItem[32 + lastItem + 41] = 0;
    put32(nameInItem, 36, lastItem + 40);
    struct Case {
        const char *what;
        Bytes package;
        UErrorCode expected;
    } cases[] = {
        {"the fixture", pkg, U_ZERO_ERROR},
        {"a header of 36 bytes: items 4-byte aligned", withHeaderSize(36), U_ZERO_ERROR},
        {"a header of 34 bytes: items misaligned", withHeaderSize(34), U_INVALID_FORMAT_ERROR},
        {"a header of 33 bytes", withHeaderSize(33), U_INVALID_FORMAT_ERROR},
        {"one name the tail of another", [&] { Bytes b = pkg; put32(b, 44, name0 + 4); return b; }(),
         U_INVALID_FORMAT_ERROR},
        {"one name shared whole by two entries", [&] { Bytes b = pkg; put32(b, 44, name0); return b; }(),
         U_ZERO_ERROR},
        {"an item over the names", [&] { Bytes b = pkg; put32(b, 40, name1 & ~3u); return b; }(),
         U_INVALID_FORMAT_ERROR},
        {"an item 2 bytes off", [&] { Bytes b = pkg; put32(b, 40, item0 + 2); return b; }(),
         U_INVALID_FORMAT_ERROR},
        {"a name inside an item", nameInItem, U_INVALID_FORMAT_ERROR},
    };
    Swapper toBE(false, 0, true, 1);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const int32_t length = (int32_t)k.package.size();
        Bytes outOfPlace;
        UErrorCode status = swapExact(toBE.ds, k.package, length, &outOfPlace);
        EXPECT_EQ(status, k.expected);
        // 4-byte aligned storage for the in-place run.
        std::vector<uint32_t> words((k.package.size() + 3) / 4);
        std::memcpy(words.data(), k.package.data(), k.package.size());
        UErrorCode inPlaceStatus = U_ZERO_ERROR;
        int32_t inPlaceResult = udata_swapPackage(toBE.ds, words.data(), length, words.data(), swapItem, nullptr,
                                                  &inPlaceStatus);
        EXPECT_EQ(inPlaceStatus, status);
        UErrorCode measureStatus = U_ZERO_ERROR;
        int32_t measured = udata_swapPackage(toBE.ds, k.package.data(), -1, nullptr, swapItem, nullptr,
                                             &measureStatus);
        EXPECT_EQ(measureStatus, status);
        if (U_SUCCESS(status)) {
            EXPECT_EQ(inPlaceResult, measured);
            EXPECT_EQ(0, std::memcmp(words.data(), outOfPlace.data(), outOfPlace.size()));
        } else {
            EXPECT_EQ(inPlaceResult, 0);
            EXPECT_EQ(measured, 0);
        }
    }
}

// Two entries may name one item: it is swapped once (twice would undo it).
TEST(PackageSwap, SharedItemIsSwappedOnce) {
    Bytes pkg = fixturePackage();
    put32(pkg, 32 + 16, get32(pkg, 32 + 8));  // entry 1 takes entry 0's item
    Swapper toBA(false, 0, true, 0), fromBA(true, 0, false, 0);
    Bytes big, back;
    std::vector<std::string> seen;
    ASSERT_EQ(swapExact(toBA.ds, pkg, (int32_t)pkg.size(), &big, &seen), U_ZERO_ERROR);
    EXPECT_EQ(seen.size(), 2u);
    uint32_t shared = get32(pkg, 32 + 8);
    EXPECT_EQ(big[32 + shared + 8], 1);  // its header is big-endian now
    ASSERT_EQ(swapExact(fromBA.ds, big, (int32_t)big.size(), &back), U_ZERO_ERROR);
    EXPECT_EQ(back, pkg);
}

// The command-line tool, on a package from the package tool.
std::string tool(const char *name) {
    return qeltest::binaryDir() + "/tools/" + name + "/" + name;
}

void writeBytes(const std::string &path, const Bytes &b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), b.size());
}

Bytes readBytes(const std::string &path) {
    std::string s;
    qeltest::readFile(path, s);
    return Bytes(s.begin(), s.end());
}

TEST(SwapTool, PackageRoundTrip) {
    struct stat st;
    if (qeltest::binaryDir().empty() || stat(tool("swaptool").c_str(), &st) != 0 ||
        stat(tool("pkgtool").c_str(), &st) != 0) {
        GTEST_SKIP() << "swaptool or pkgtool not built";
    }
    char dirTemplate[] = "/tmp/qel_swaptool_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    Layout L;
    writeBytes(dir + "/a.col", withDataHeader(makeImage(L), "UCol", 2, 3));
    writeBytes(dir + "/z.inv", makeInverse(4, 7));
    writeBytes(dir + "/unknown.tst", withDataHeader(Bytes(16, 1), "TstA", 1, 0));
    auto run = [&](const std::string &cmd) { return system((cmd + " 2>/dev/null").c_str()); };
    ASSERT_EQ(run(tool("pkgtool") + " build -o " + dir + "/p.dat -n p a.col=" + dir +
                  "/a.col Zeta.inv=" + dir + "/z.inv 9.inv=" + dir + "/z.inv"),
              0);
    ASSERT_EQ(run(tool("swaptool") + " -b -e " + dir + "/p.dat " + dir + "/be.dat"), 0);
    ASSERT_EQ(run(tool("swaptool") + " -l -a " + dir + "/be.dat " + dir + "/back.dat"), 0);
    Bytes original = readBytes(dir + "/p.dat"), be = readBytes(dir + "/be.dat");
    EXPECT_EQ(readBytes(dir + "/back.dat"), original);
    EXPECT_NE(be, original);
    EXPECT_EQ(be[8], 1);
    EXPECT_EQ(be[9], 1);
    // The library's own package check accepts the result again.
    EXPECT_EQ(run(tool("pkgtool") + " check " + dir + "/back.dat"), 0);
    // In place, and the defaults (keep the form): unchanged.
    ASSERT_EQ(run(tool("swaptool") + " " + dir + "/back.dat " + dir + "/back.dat"), 0);
    EXPECT_EQ(readBytes(dir + "/back.dat"), original);
    // A single item; an item without swap function fails.
    ASSERT_EQ(run(tool("swaptool") + " -b " + dir + "/a.col " + dir + "/a.be"), 0);
    EXPECT_EQ(readBytes(dir + "/a.be")[8], 1);
    EXPECT_NE(run(tool("swaptool") + " -b " + dir + "/unknown.tst " + dir + "/u.be"), 0);
    EXPECT_NE(run(tool("swaptool") + " -b " + dir + "/missing " + dir + "/u.be"), 0);
    run("rm -rf " + dir);
}

// Every item of the library's own package has a swap function: the whole
// package goes to big-endian EBCDIC and back to the same bytes, so a data
// format added without its swapper fails here, not on a user's machine.
TEST(SwapTool, ShippedPackageRoundTrip) {
    struct stat st;
    const std::string pkg = qeltest::binaryDir() + "/datapackage/qeldt43l.dat";
    if (qeltest::binaryDir().empty() || stat(tool("swaptool").c_str(), &st) != 0) {
        GTEST_SKIP() << "swaptool not built";
    }
    ASSERT_EQ(stat(pkg.c_str(), &st), 0) << pkg;
    char dirTemplate[] = "/tmp/qel_swaptool_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    auto run = [&](const std::string &cmd) { return system(cmd.c_str()); };
    EXPECT_EQ(run(tool("swaptool") + " -b -e " + pkg + " " + dir + "/be.dat"), 0);
    EXPECT_EQ(run(tool("swaptool") + " -l -a " + dir + "/be.dat " + dir + "/back.dat"), 0);
    EXPECT_TRUE(readBytes(dir + "/back.dat") == readBytes(pkg));
    run("rm -rf " + dir);
}

// The output is replaced only by a complete file: a failed swap leaves an
// existing output (or, in place, the input) as it was and no temporary
// file behind; a new output gets the permissions of a plain create.
TEST(SwapTool, FailureLeavesTheOutputAlone) {
    struct stat st;
    if (qeltest::binaryDir().empty() || stat(tool("swaptool").c_str(), &st) != 0) {
        GTEST_SKIP() << "swaptool not built";
    }
    char dirTemplate[] = "/tmp/qel_swaptool_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    auto run = [&](const std::string &cmd) { return system((cmd + " 2>/dev/null").c_str()); };
    auto listing = [&]() {
        std::string names;
        FILE *p = popen(("ls -A " + dir).c_str(), "r");
        char buf[256];
        while (p != nullptr && fgets(buf, sizeof buf, p) != nullptr) names += buf;
        if (p != nullptr) pclose(p);
        return names;
    };
    Layout L;
    Bytes col = withDataHeader(makeImage(L), "UCol", 2, 3);
    Bytes unknown = withDataHeader(Bytes(16, 1), "TstA", 1, 0);
    Bytes keep = {'k', 'e', 'e', 'p'};
    writeBytes(dir + "/a.col", col);
    writeBytes(dir + "/unknown.tst", unknown);
    writeBytes(dir + "/out.dat", keep);
    const std::string before = listing();

    EXPECT_NE(run(tool("swaptool") + " -b " + dir + "/unknown.tst " + dir + "/out.dat"), 0);
    EXPECT_EQ(readBytes(dir + "/out.dat"), keep);
    EXPECT_NE(run(tool("swaptool") + " -b " + dir + "/unknown.tst " + dir + "/unknown.tst"), 0);
    EXPECT_EQ(readBytes(dir + "/unknown.tst"), unknown);
    EXPECT_NE(run(tool("swaptool") + " -b " + dir + "/a.col " + dir + "/no/such/folder/out"), 0);
    // A write that fails part way (here at a file size limit of 512 bytes,
    // with SIGXFSZ ignored so that write reports EFBIG).
    ASSERT_GT(col.size(), 512u);
    EXPECT_NE(run("trap '' XFSZ; ulimit -f 1; " + tool("swaptool") + " -b " + dir + "/a.col " + dir + "/out.dat"), 0);
    EXPECT_EQ(readBytes(dir + "/out.dat"), keep);
    EXPECT_EQ(listing(), before) << "a failed run left a file behind";

    mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(run(tool("swaptool") + " -b " + dir + "/a.col " + dir + "/new.be"), 0);
    ASSERT_EQ(stat((dir + "/new.be").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    ASSERT_EQ(run(tool("swaptool") + " -b " + dir + "/a.col " + dir + "/out.dat"), 0);
    EXPECT_EQ(readBytes(dir + "/out.dat"), readBytes(dir + "/new.be"));
    run("rm -rf " + dir);
}

}  // namespace
