// The package tool: tables of contents sorted in byte order, aligned items,
// the same bytes from the same inputs, and refusals of unfit input.

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "data/data_test_util.h"

namespace {

// Returns the tool's exit status, or -1 when it did not exit normally, for instance when a signal
// ended it. The shell splits args, so a caller must quote any argument that contains a space.
// Error output is dropped here; runCapture keeps it.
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
    // The second entry gives its file as plain "two", a file that exists only beside the manifest,
    // so the build succeeds only if such paths are resolved against the manifest's folder.
    s.write("m.txt", "# comment\n\nZeta.t " + d + "/one   # trailing\nbrkitr/a.t two\n");
    // Names whose byte order differs from a case-blind or locale order.
    std::string args = "build -n pkg -m " + d + "/m.txt alpha.t=" + d + "/three _u.t=" + d +
                       "/one B.t=" + d + "/two";
    // Both runs get the same arguments except for the output path, so any difference between the
    // two files would come from the tool itself.
    ASSERT_EQ(run(args + " -o " + d + "/p1.dat"), 0);
    ASSERT_EQ(run(args + " -o " + d + "/p2.dat"), 0);
    std::string p1, p2;
    ASSERT_TRUE(qeltest::readFile(d + "/p1.dat", p1));
    ASSERT_TRUE(qeltest::readFile(d + "/p2.dat", p2));
    EXPECT_EQ(p1, p2);

    // The package is read directly from the bytes of p1, so p1 must stay alive and unchanged while
    // pkg and the item pointers are in use.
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
        // The offset is measured from the start of the package rather than taken from the address,
        // because the buffer of p1 need not be aligned itself.
        EXPECT_EQ((reinterpret_cast<const char *>(item) - p1.data()) % 16, 0);
        // The length counts the fill bytes too: an item with a 32-byte header and the 4 bytes of
        // "two\0" has 36 bytes and needs 12 more to reach 48. This also holds for the last item,
        // since pkg.length is set above.
        EXPECT_EQ(length % 16, 0);
    }
    // Byte order puts 'B' (0x42) and 'Z' (0x5A) before '_' (0x5F), and that before 'a' (0x61). A
    // case-blind order would have alpha.t ahead of B.t.
    std::vector<std::string> expected = {"pkg/B.t", "pkg/Zeta.t", "pkg/_u.t", "pkg/alpha.t",
                                         "pkg/brkitr/a.t"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(run("list " + d + "/p1.dat"), 0);
    ASSERT_EQ(run("check " + d + "/p1.dat"), 0);
    ASSERT_EQ(run("tree -d " + d + "/tree " + d + "/p1.dat"), 0);
    std::string single;
    // The slash in the item name becomes a folder below the one named after the package.
    EXPECT_TRUE(qeltest::readFile(d + "/tree/pkg/brkitr/a.t", single));
    // The text follows the 32-byte header. The explicit count of 4 keeps the NUL in the expected
    // string, which would otherwise end at "two".
    EXPECT_EQ(single.substr(32, 4), std::string("two\0", 4));
}

TEST(PkgTool, RefusesUnfitInput) {
    datatest::ScratchDir s;
    const std::string d = s.dir;
    // A valid item, so that each refused build using it has only its name or package name at
    // fault.
    ASSERT_EQ(run("item -o " + d + "/i -f TstA --text x"), 0);
    s.write("plain", "no data header here, only text");
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat a=" + d + "/i a=" + d + "/i"), 0);  // twice
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat a=" + d + "/plain"), 0);
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat a=" + d + "/missing"), 0);
    // The single quotes keep the shell from splitting the argument, so the space reaches the tool
    // as part of the item name.
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat 'a b=" + d + "/i'"), 0);
    EXPECT_NE(run("build -n pkg -o " + d + "/o.dat ../a=" + d + "/i"), 0);
    // Entry names have the form <package>/<item>, so a slash in the package name would blur where
    // the item name begins.
    EXPECT_NE(run("build -n p/q -o " + d + "/o.dat a=" + d + "/i"), 0);
    EXPECT_NE(run("check " + d + "/i"), 0);  // an item is no package
    EXPECT_NE(run("item -o " + d + "/j -f TooLong"), 0);
    // A package without items is valid, both to build and to check.
    EXPECT_EQ(run("build -n empty -o " + d + "/e.dat"), 0);
    EXPECT_EQ(run("check " + d + "/e.dat"), 0);
}

namespace {

// Runs the tool and returns its exit status and everything it printed.
int runCapture(const std::string &args, std::string &output) {
    std::string cmd = std::string(QEL_DATA_TEST_PKGTOOL) + " " + args + " 2>&1";
    // Callers reuse one string for several runs; text left from an earlier run could satisfy a
    // later search.
    output.clear();
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return -1;
    }
    char buf[512];
    // A line longer than 511 characters arrives in several pieces, which are simply joined again.
    while (fgets(buf, sizeof buf, p) != nullptr) {
        output += buf;
    }
    // pclose waits for the tool and returns its status in the form system() does, so it is decoded
    // as in run.
    int rc = pclose(p);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

// Every command reads its arguments the same way: a usage error exits with
// status 2, names the command and the fault, prints the command's usage,
// and writes nothing.
TEST(PkgTool, BadArgumentsAreUsageErrorsOfEveryCommand) {
    datatest::ScratchDir s;
    const std::string d = s.dir;
    // The item and the package are valid, so a case that names them fails for its arguments and
    // not for its files.
    ASSERT_EQ(run("item -o " + d + "/i -f TstA --text x"), 0);
    ASSERT_EQ(run("build -n pkg -o " + d + "/p.dat a.t=" + d + "/i"), 0);
    const std::string out = d + "/out";
    const struct {
        const char *args;  // "@" stands for the scratch folder
        const char *message;
    } cases[] = {
        {"", "pkgtool: no command"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"build -n pkg", "pkgtool build: missing -o <out.dat>"},
        {"build -o @/out", "pkgtool build: missing -n <package>"},
        {"build -o @/out -n pkg -o @/out2", "option -o given twice"},
        {"build -n pkg -o", "option -o needs a value <out.dat>"},
        {"build -o @/out -n pkg -z", "unknown option -z"},
        {"build -o @/out -n pkg a.t", "operand 'a.t' is not <item>=<file>"},
        {"build -o @/out -n pkg -d 1.2.300", "option -d: '1.2.300' is no version"},
        {"build -o @/out -n pkg -d 1.2.3.4.5", "is no version"},
        {"item -o @/out", "pkgtool item: missing -f <format>"},
        {"item -o @/out -f TstA surplus", "expects 0 operands"},
        {"item -o @/out -f TstA --header-size 12x", "option --header-size: '12x' is not a number in 24..65535"},
        {"item -o @/out -f TstA --header-size 23", "is not a number in 24..65535"},
        {"item -o @/out -f TstA --header-size 65536", "is not a number in 24..65535"},
        {"item -o @/out -f TstA --text a --input @/i", "--text and --input exclude each other"},
        {"item -o @/out -f TstA --big-endian --little-endian", "exclude each other"},
        {"item -o @/out -f TstA --big-endian=yes", "option --big-endian takes no value"},
        {"item -o @/out -f TstA -v x", "option -v: 'x' is no version"},
        {"item -o @/out -f Tst", "four characters"},
        {"list", "pkgtool list: expects 1 operand (<pkg.dat>), got 0"},
        {"list @/p.dat @/p.dat", "expects 1 operand"},
        {"list -x @/p.dat", "unknown option -x"},
        {"asm -s sym @/p.dat", "pkgtool asm: missing -o <out.c>"},
        {"asm -o @/out -s 'a b' @/p.dat", "the symbol 'a b' is no C identifier"},
        {"asm -o @/out -s 9sym @/p.dat", "is no C identifier"},
        {"asm -o @/out -s sym '@/p\".dat'", "cannot be quoted"},
        {"tree @/p.dat", "pkgtool tree: missing -d <dir>"},
        {"tree -d", "option -d needs a value <dir>"},
        {"check", "pkgtool check: expects at least 1 operand"},
    };
    for (const auto &c : cases) {
        std::string args = c.args;
        // Each search starts again at the front, so the scratch path itself must not contain '@'
        // or the loop would not end.
        for (size_t at; (at = args.find('@')) != std::string::npos;) {
            args.replace(at, 1, d);
        }
        SCOPED_TRACE(args);
        std::string output;
        EXPECT_EQ(runCapture(args, output), 2) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_NE(output.find("usage:"), std::string::npos) << output;
        struct stat st;
        // stat must fail, meaning the file does not exist. All cases share this path, so a file
        // written by one case would also fail the ones after it.
        EXPECT_NE(stat(out.c_str(), &st), 0) << "a usage error wrote " << out;
    }
    // Failures of the work itself exit with status 1.
    std::string output;
    // The arguments are well formed here; the fault is in the files, an item given as a package
    // and then an input that does not exist.
    EXPECT_EQ(runCapture("list " + d + "/i", output), 1) << output;
    EXPECT_EQ(runCapture("build -n pkg -o " + out + " a.t=" + d + "/missing", output), 1) << output;
}

TEST(PkgTool, OptionsAnywhereDoubleDashAndHelp) {
    datatest::ScratchDir s;
    const std::string d = s.dir;
    // Options after operands, --name=value, and "--" before an operand that
    // begins with '-'.
    ASSERT_EQ(run("item --text=x -o " + d + "/i -f TstA --header-size=40"), 0);
    std::string item;
    ASSERT_TRUE(qeltest::readFile(d + "/i", item));
    // 40 bytes of header as requested, then "x" and its NUL.
    EXPECT_EQ(item.size(), 42u);
    // b.t stands before the options, and without "--" the operand -a.t would be taken for an
    // option.
    ASSERT_EQ(run("build " + std::string("b.t=") + d + "/i -n pkg -o " + d + "/p.dat -- -a.t=" + d + "/i"), 0);
    std::string listing;
    ASSERT_EQ(runCapture("list " + d + "/p.dat", listing), 0);
    EXPECT_NE(listing.find("pkg/-a.t"), std::string::npos) << listing;
    EXPECT_NE(listing.find("pkg/b.t"), std::string::npos) << listing;
    std::string help;
    // Help that was asked for is a success with status 0, unlike the usage text printed after an
    // error, which comes with status 2.
    EXPECT_EQ(runCapture("--help", help), 0);
    for (const char *cmd : {"build", "item", "list", "asm", "tree", "check"}) {
        EXPECT_NE(help.find(std::string("pkgtool ") + cmd), std::string::npos) << help;
    }
    EXPECT_EQ(runCapture("tree --help", help), 0);
    EXPECT_NE(help.find("usage: pkgtool tree -d <dir> <pkg.dat>"), std::string::npos) << help;
}
