// The package tool: tables of contents sorted in byte order, aligned items,
// the same bytes from the same inputs, and refusals of unfit input.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "data/data_test_util.h"

namespace {

int run(const std::string &args) {
    std::string cmd = std::string(QEL_DATA_TEST_PKGTOOL) + " " + args + " 2>/dev/null";
    int rc = system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

TEST(PkgTool, BuildsSortedAlignedDeterministicPackages) {
    datatest::ScratchDir s;
    const std::string d = s.dir;
    for (const char *name : {"one", "two", "three"}) {
        ASSERT_EQ(run("item -o " + d + "/" + name + " -f TstA --text " + name), 0);
    }
    s.write("m.txt", "# comment\n\nZeta.t " + d + "/one   # trailing\nbrkitr/a.t two\n");
    // Names whose byte order differs from a case-blind or locale order.
    std::string args = "build -n pkg -m " + d + "/m.txt alpha.t=" + d + "/three _u.t=" + d +
                       "/one B.t=" + d + "/two";
    ASSERT_EQ(run(args + " -o " + d + "/p1.dat"), 0);
    ASSERT_EQ(run(args + " -o " + d + "/p2.dat"), 0);
    std::string p1, p2;
    ASSERT_TRUE(qeltest::readFile(d + "/p1.dat", p1));
    ASSERT_TRUE(qeltest::readFile(d + "/p2.dat", p2));
    EXPECT_EQ(p1, p2);

    UDataMemory pkg;
    UDataMemory_init(&pkg);
    pkg.header = reinterpret_cast<const DataHeader *>(p1.data());
    pkg.length = (int32_t)p1.size();
    UErrorCode status = U_ZERO_ERROR;
    udata_checkCommonData(&pkg, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    std::vector<std::string> names;
    for (int32_t i = 0; i < udata_getPackageItemCount(&pkg); ++i) {
        const DataHeader *item;
        int32_t length;
        names.push_back(udata_getPackageItem(&pkg, i, &item, &length));
        EXPECT_EQ((reinterpret_cast<const char *>(item) - p1.data()) % 16, 0);
        EXPECT_EQ(length % 16, 0);
    }
    std::vector<std::string> expected = {"pkg/B.t", "pkg/Zeta.t", "pkg/_u.t", "pkg/alpha.t",
                                         "pkg/brkitr/a.t"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(run("list " + d + "/p1.dat"), 0);
    ASSERT_EQ(run("check " + d + "/p1.dat"), 0);
    ASSERT_EQ(run("tree -d " + d + "/tree " + d + "/p1.dat"), 0);
    std::string single;
    EXPECT_TRUE(qeltest::readFile(d + "/tree/pkg/brkitr/a.t", single));
    EXPECT_EQ(single.substr(32, 4), std::string("two\0", 4));
}

TEST(PkgTool, RefusesUnfitInput) {
    datatest::ScratchDir s;
    const std::string d = s.dir;
    ASSERT_EQ(run("item -o " + d + "/i -f TstA --text x"), 0);
    s.write("plain", "no data header here, only text");
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat a=" + d + "/i a=" + d + "/i"), 0);  // twice
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat a=" + d + "/plain"), 0);
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat a=" + d + "/missing"), 0);
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat 'a b=" + d + "/i'"), 0);
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat ../a=" + d + "/i"), 0);
    EXPECT_NE(run("build -n p/q -o " + d + "/o.dat a=" + d + "/i"), 0);
    EXPECT_NE(run("check " + d + "/i"), 0);  // an item is no package
    EXPECT_NE(run("item -o " + d + "/j -f TooLong"), 0);
    EXPECT_EQ(run("build -n empty -o " + d + "/e.dat"), 0);
    EXPECT_EQ(run("check " + d + "/e.dat"), 0);
}
