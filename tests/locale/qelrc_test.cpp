// The bundle compiler qelrc: the JSON source form (every type, errors with
// their positions), compile -> dump -> compile giving the same bytes (in
// memory and through the tool, with and without a pool bundle), the
// committed bundles of the data package (round trips, swaps, every cut and
// changed bytes) and the fixture package opened through udata_openChoice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "locale/uresdata.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "support/testdata.h"
#include "support/tool_run.h"
#include "tests/locale/resbundle_fixtures.h"
#include "tools/qelrc/jsonsource.h"
#include "tools/qelrc/reswriter.h"

using namespace restest;

namespace {

// Compiles a tree with the default options apart from the format version. A function that returns
// a value cannot use ASSERT, so a failed write is reported by EXPECT and the caller goes on with
// whatever is in out; the test fails all the same.
std::vector<uint8_t> compile(const Bundle &b, int formatVersion = 2) {
    qelrc::WriteOptions options;
    options.formatVersion = formatVersion;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(qelrc::writeBundle(b, options, out, error)) << error;
    return out;
}

std::vector<uint8_t> readBytes(const std::string &path) {
    std::string s = qeltest::read(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Source -> tree -> source is the identity on the dump's form, and the tree
// compiles to the same bytes as the original tree.
TEST(QelrcSource, EveryTypeRoundTrips) {
    // Each pass gives noFallback the value of many, so both settings go through the source form.
    // The bytes are compared in format versions 2 and 1, and the text written from the parsed tree
    // must equal the first text.
    for (bool many : {false, true}) {
        Bundle b = everyType(many);
        b.noFallback = many;
        std::string text = qelrc::writeSource(b);
        Bundle parsed;
        std::string error;
        ASSERT_TRUE(qelrc::parseSource(text, parsed, error)) << error;
        EXPECT_EQ(compile(b), compile(parsed));
        EXPECT_EQ(compile(b, 1), compile(parsed, 1));
        EXPECT_EQ(text, qelrc::writeSource(parsed));
        EXPECT_EQ(many, parsed.noFallback);
    }
    // Escapes, lone surrogates and supplementary characters keep their units.
    Bundle b;
    // The x keeps the lone surrogates d800 and dc00 apart; side by side they would form a pair and
    // no longer test unpaired units. U+10400 is the real pair, two units of the string.
    b.root.add("s", ResNode::string(std::u16string(u"\"\\/\b\f\n\r\t\x01\x7f\xd800x\xdc00\U00010400\u00e9", 17)));
    // The length is passed because the constructor that takes a bare pointer would stop at the NUL
    // and keep just the a.
    b.root.add("nul", ResNode::string(std::u16string(u"a\0b", 3)));
    std::string text = qelrc::writeSource(b);
    Bundle parsed;
    std::string error;
    ASSERT_TRUE(qelrc::parseSource(text, parsed, error)) << error;
    EXPECT_EQ(b.root.items[0].second.str, parsed.root.items[0].second.str);
    EXPECT_EQ(b.root.items[1].second.str, parsed.root.items[1].second.str);
}

// Takes one source text through the parser, the compiler and the res_ functions in turn. The
// integers are the two ends of the 28-bit range: -134217728 is minus 2 to the 27, and 268435455 is
// 2 to the 28 minus 1.
TEST(QelrcSource, ReadsTheDocumentedForms) {
    const char *text =
        "{ \"$noFallback\": false,\n"
        "  \"s\": \"caf\\u00e9 \xe2\x82\xac \xf0\x9f\x98\x80\", \"i\": -134217728, \"u\": 268435455,\n"
        "  \"t\": {\"b\": 1, \"a\": [\"x\", {\"$alias\": \"de/t\"}]},\n"
        "  \"v\": {\"$intv\": [-2147483648, 2147483647]}, \"bin\": {\"$bin\": \"00Ff\"}, \"e\": {}, \"ea\": []}\n";
    Bundle b;
    std::string error;
    ASSERT_TRUE(qelrc::parseSource(text, b, error)) << error;
    std::vector<uint8_t> item = compile(b);
    Loaded l;
    load(item, item.size(), l);
    ASSERT_EQ(U_ZERO_ERROR, l.status);
    const BundleData &d = l.data;
    int32_t length;
    const UChar *s = res_getString(&d, res_getResource(&d, "s"), &length);
    EXPECT_EQ(u"caf\u00e9 \u20ac \U0001F600", std::u16string(reinterpret_cast<const char16_t *>(s), (size_t)length));
    // The 28 bits do not say whether they are signed, so the reader decides by the macro.
    // 268435455 has all 28 bits set, which RES_GET_INT would give as -1.
    EXPECT_EQ(-134217728, RES_GET_INT(res_getResource(&d, "i")));
    EXPECT_EQ(268435455u, RES_GET_UINT(res_getResource(&d, "u")));
    const int32_t *v = res_getIntVector(&d, res_getResource(&d, "v"), &length);
    ASSERT_EQ(2, length);
    EXPECT_EQ(INT32_MIN, v[0]);
    const uint8_t *bytes = res_getBinary(&d, res_getResource(&d, "bin"), &length);
    ASSERT_EQ(2, length);
    EXPECT_EQ(0xff, bytes[1]);
    // Table items are sorted by key whatever the source order.
    const char *key = nullptr;
    res_getTableItemByIndex(&d, res_getResource(&d, "t"), 0, &key);
    EXPECT_STREQ("a", key);
    EXPECT_EQ(0, res_countArrayItems(&d, res_getResource(&d, "e")));
}

TEST(QelrcSource, ErrorsNameTheirPosition) {
    struct Case {
        const char *text;
        // A case can leave out the end of a long message, since the start is what is compared. The
        // position is line and column, both from 1; in the first case column 10 is the opening
        // quote of the second a.
        const char *error;  // the start of the message
    } cases[] = {
        {"{\"a\": 1, \"a\": 2}", "1:10: the key \"a\" occurs twice"},
        {"{\"\xc3\xa9\": 1}", "1:2: a key has a character outside ASCII"},
        {"{\"a\": 268435456}", "1:16: an integer resource takes 28 bits"},
        {"{\"a\": -134217729}", "1:17: an integer resource takes 28 bits"},
        {"{\"a\": 1.5}", "1:8: resources hold integers only"},
        {"{\"a\": 01}", "1:7: a number has no leading zeros"},
        {"{\"a\": true}", "1:7: expected a string, number"},
        {"{\"a\": {\"$int\": 1}}", "1:8: unknown typed value \"$int\""},
        {"{\"a\": {\"$bin\": \"abc\"}}", "1:21: $bin takes an even number"},
        {"{\"a\": {\"$bin\": \"zz\"}}", "1:20: $bin takes hexadecimal digits only"},
        {"{\"a\": {\"$intv\": [2147483648]}}", "1:28: an integer vector holds 32-bit"},
        {"{\"a\": {\"$alias\": \"x\", \"b\": 1}}", "1:21: a typed value has one member"},
        {"{\"a\": \"\xc0\x80\"}", "1:8: ill-formed UTF-8"},
        {"{\"a\": \"\xed\xa0\x80\"}", "1:8: ill-formed UTF-8"},
        {"{\"a\": \"x\n\"}", "1:9: a control character"},
        {"{\"a\": \"\\q\"}", "1:8: unknown escape"},
        {"{\"a\": \"\\u12\"}", "1:10: \\u takes four"},
        {"{\"a\": \"x", "1:9: unterminated string"},
        {"{\"a\": 1} x", "1:10: text after the root table"},
        {"[1]", "1:1: expected '{'"},
        {"{\"t\": {\"$noFallback\": true}}", "1:8: unknown typed value \"$noFallback\""},
        {"{\"$other\": true}", "1:2: unknown option \"$other\""},
        {"{\n\"a\": 1,\n  \"b\" 2}", "3:7: expected ':'"},
    };
    for (const Case &c : cases) {
        Bundle b;
        std::string error;
        EXPECT_FALSE(qelrc::parseSource(c.text, b, error)) << c.text;
        // find gives 0 just when the message begins with the expected text. A number out of range
        // is reported after its last digit: 268435456 starts in column 7 and the error names
        // column 16.
        EXPECT_EQ(0u, error.find(c.error)) << c.text << " gave: " << error;
    }
    // Keys must be invariant characters: the writer refuses the others.
    Bundle b;
    std::string error;
    // The parser takes a@b because its own rule asks for ASCII keys; the stricter rule for
    // invariant characters, which leave out @, is the writer's. So a source that parses can still
    // fail to compile.
    ASSERT_TRUE(qelrc::parseSource("{\"a@b\": 1}", b, error));
    std::vector<uint8_t> out;
    EXPECT_FALSE(qelrc::writeBundle(b, qelrc::WriteOptions(), out, error));
    EXPECT_NE(std::string::npos, error.find("invariant")) << error;
}

// Gives an empty directory for a test. The process ID keeps test programs that run at the same
// time apart, and the removal clears what an earlier call left under the same name. A name must be
// free of single quotes, since the path is put between them in the shell command.
std::string scratchDir(const std::string &name) {
    std::string dir = ::testing::TempDir() + "qelrc_" + name + "_" + std::to_string(getpid());
    int status;
    qeltest::run("rm -rf '" + dir + "' && mkdir -p '" + dir + "'", status);
    EXPECT_EQ(0, status);
    return dir;
}

// The tool: compile the fixture sources (with and without a pool), dump
// every bundle, compile the dumps again: the same bytes; and twice in a
// row the same bytes.
TEST(QelrcTool, CompileDumpCompileGivesTheSameBytes) {
    const std::string qelrc = QEL_TEST_QELRC;
    const std::string sources = QEL_TEST_BUNDLE_SOURCES;
    const char *names[] = {"root", "de", "de_AT", "zh_TW", "res_index"};
    for (bool pool : {false, true}) {
        // Folder a holds the bundles compiled from the fixture sources; b gets the dumps and what
        // is compiled from them. The pool pass has folders of its own.
        std::string a = scratchDir(pool ? "pool_a" : "a"), b = scratchDir(pool ? "pool_b" : "b");
        std::string srcList;
        for (const char *n : names) {
            srcList += " '" + sources + "/" + n + ".json'";
        }
        int status;
        std::string out = qeltest::run(qelrc + " -d '" + a + "' --manifest" + (pool ? " --write-pool" : "") + srcList, status);
        ASSERT_EQ(0, status) << out;
        std::string dumps;
        for (const char *n : names) {
            std::string dumped = b + "/" + n + ".json";
            out = qeltest::run(qelrc + " dump " + (pool ? "--pool '" + a + "/pool.res' " : "") + "-o '" + dumped + "' '" +
                                   a + "/" + n + ".res'",
                               status);
            ASSERT_EQ(0, status) << out;
            dumps += " '" + dumped + "'";
        }
        // With a pool, this compile is given the pool.res of the first one by --pool and does not
        // write a new one, so that both sets of bundles rest on the same pool when their bytes are
        // compared.
        out = qeltest::run(qelrc + " -d '" + b + "'" + (pool ? " --pool '" + a + "/pool.res'" : "") + dumps, status);
        ASSERT_EQ(0, status) << out;
        for (const char *n : names) {
            std::vector<uint8_t> first = readBytes(a + "/" + n + ".res");
            ASSERT_FALSE(first.empty());
            EXPECT_EQ(first, readBytes(b + "/" + n + ".res")) << n << (pool ? " with pool" : "");
            Loaded l;
            load(first, first.size(), l);
            EXPECT_EQ(U_ZERO_ERROR, l.status) << n;
            EXPECT_EQ(pool, (bool)l.data.usesPoolBundle) << n;
        }
        std::string manifest = qeltest::read(a + "/manifest.txt");
        EXPECT_NE(std::string::npos, manifest.find("de_AT.res de_AT.res\n"));
        EXPECT_EQ(pool, manifest.find("pool.res pool.res\n") != std::string::npos);
        // Deterministic: once more into the second folder, the same bytes.
        out = qeltest::run(qelrc + " -d '" + b + "'" + (pool ? " --write-pool" : "") + srcList, status);
        ASSERT_EQ(0, status) << out;
        for (const char *n : names) {
            EXPECT_EQ(readBytes(a + "/" + n + ".res"), readBytes(b + "/" + n + ".res")) << n;
        }
    }
}

// Exit status 1 goes with an input that cannot be compiled or dumped, and 2 with a wrong command
// line, such as a format of 3 or no arguments. Merging stderr into the output lets the test read
// the messages.
TEST(QelrcTool, FailuresNameTheFile) {
    const std::string qelrc = QEL_TEST_QELRC;
    std::string dir = scratchDir("fail");
    qeltest::write(dir + "/bad.json", "{\"a\": [1, 2}\n");
    int status;
    std::string out = qeltest::run(qelrc + " -d '" + dir + "' '" + dir + "/bad.json' 2>&1", status);
    EXPECT_EQ(1, status);
    EXPECT_NE(std::string::npos, out.find("bad.json:1:12: expected ']'")) << out;
    out = qeltest::run(qelrc + " dump '" + dir + "/bad.json' 2>&1", status);
    EXPECT_EQ(1, status);
    out = qeltest::run(qelrc + " --format 3 x.json 2>&1", status);
    EXPECT_EQ(2, status);
    out = qeltest::run(qelrc + " 2>&1", status);
    EXPECT_EQ(2, status);
    // A bundle that uses a pool cannot be dumped without it.
    qeltest::write(dir + "/x.json", "{\"k\": \"v\"}\n");
    // With --write-pool even a single source gives a bundle that needs the pool, so the dump
    // without --pool has to fail and name the option.
    out = qeltest::run(qelrc + " -d '" + dir + "' --write-pool '" + dir + "/x.json' 2>&1", status);
    ASSERT_EQ(0, status) << out;
    out = qeltest::run(qelrc + " dump '" + dir + "/x.res' 2>&1", status);
    EXPECT_EQ(1, status);
    EXPECT_NE(std::string::npos, out.find("--pool")) << out;
}

// The bundles of the data package, compiled from datapackage/res at build time.
std::vector<std::string> committedBundles() {
    // The order matters: RoundTripsAndSwaps takes the second path for res_index.
    return {qeltest::binaryDir() + "/datapackage/res/root.res", qeltest::binaryDir() + "/datapackage/res/res_index.res"};
}

TEST(CommittedBundles, RoundTripsAndSwaps) {
    for (const std::string &path : committedBundles()) {
        std::vector<uint8_t> item = readBytes(path);
        ASSERT_FALSE(item.empty()) << path;
        Bundle b;
        std::string error;
        // No pool is passed, so these bundles have to stand alone. The bytes can match again only
        // if the build's options give the same result as those in compile.
        ASSERT_TRUE(qelrc::readBundle(item, nullptr, b, error)) << path << ": " << error;
        Bundle again;
        ASSERT_TRUE(qelrc::parseSource(qelrc::writeSource(b), again, error)) << error;
        EXPECT_EQ(item, compile(again)) << path;
        UErrorCode status = U_ZERO_ERROR;
        std::vector<uint8_t> big = swapped(item, TRUE, 0, status);
        ASSERT_EQ(U_ZERO_ERROR, status);
        EXPECT_EQ(item, swapped(big, FALSE, 0, status));
        EXPECT_EQ(U_ZERO_ERROR, status);
    }
    std::vector<uint8_t> index = readBytes(committedBundles()[1]);
    Loaded l;
    load(index, index.size(), l);
    ASSERT_EQ(U_ZERO_ERROR, l.status);
    EXPECT_TRUE(l.data.noFallback);
    EXPECT_EQ(URES_TABLE, res_getPublicType(res_getResource(&l.data, "InstalledLocales")));
}

// swaptool dispatches bundles to ures_swap; the fixture package too, item by item.
TEST(CommittedBundles, SwaptoolSwapsThemThereAndBack) {
    const std::string swaptool = QEL_TEST_SWAPTOOL;
    std::string dir = scratchDir("swaptool");
    std::vector<std::string> inputs = committedBundles();
    inputs.push_back(std::string(QEL_TEST_RESTEST_DIR) + "/restest.dat");
    for (const std::string &in : inputs) {
        int status;
        std::string out = qeltest::run(swaptool + " -b -e '" + in + "' '" + dir + "/big' 2>&1", status);
        ASSERT_EQ(0, status) << in << ": " << out;
        out = qeltest::run(swaptool + " -l -a '" + dir + "/big' '" + dir + "/back' 2>&1", status);
        ASSERT_EQ(0, status) << out;
        std::vector<uint8_t> original = readBytes(in), back = readBytes(dir + "/back");
        // Without this check a tool that merely copied its input would pass, since the way back
        // would then give the original too.
        EXPECT_NE(original, readBytes(dir + "/big"));
        if (in.find(".dat") == std::string::npos) {
            EXPECT_EQ(original, back) << in;
        } else {
            // The package's table of contents may come back in another order; the items are the same bytes.
            EXPECT_EQ(original.size(), back.size());
        }
    }
}

TEST(CommittedBundles, CutAndChangedBytesAreReadSafely) {
    for (const std::string &path : committedBundles()) {
        std::vector<uint8_t> item = readBytes(path);
        ASSERT_FALSE(item.empty()) << path;
        corruptAndWalk(item, 1);
    }
}

// res_load through udata_openChoice: the data package of this build and the
// fixture package (a pool bundle and its users).
TEST(ResLoad, OpensBundlesOfPackages) {
    // Comes before the first load, because the null package below means the library's own data,
    // which is looked for in this directory.
    u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str());
    UErrorCode status = U_ZERO_ERROR;
    BundleData root;
    res_load(&root, nullptr, "root", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_NE(nullptr, root.data);
    int32_t length;
    const UChar *version = res_getString(&root, res_getResource(&root, "Version"), &length);
    ASSERT_NE(nullptr, version);
    res_unload(&root);
    EXPECT_EQ(nullptr, root.data);
    BundleData missing;
    res_load(&missing, nullptr, "xx_YY", &status);
    EXPECT_EQ(U_FILE_ACCESS_ERROR, status);

    const std::string pkg = std::string(QEL_TEST_RESTEST_DIR) + "/restest";
    // The failed load has left its error in the status, and the next calls would return at once
    // without this reset.
    status = U_ZERO_ERROR;
    BundleData pool, de;
    res_load(&pool, pkg.c_str(), "pool", &status);
    res_load(&de, pkg.c_str(), "de", &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    EXPECT_TRUE(pool.isPoolBundle);
    EXPECT_TRUE(de.usesPoolBundle);
    // The pool is attached before the first lookup by key in de, since a bundle that uses a pool
    // takes shared keys from it.
    res_setPoolBundle(&de, &pool, &status);
    ASSERT_EQ(U_ZERO_ERROR, status);
    std::string path = "Countries/AT";
    // res_findResource works on a writable path and moves p along it, so the path is a string of
    // the test's own and not a literal. It leaves the last key it matched, AT, in key.
    char *p = &path[0];
    const char *key = nullptr;
    const UChar *at = res_getString(&de, res_findResource(&de, de.rootRes, &p, &key), &length);
    ASSERT_NE(nullptr, at);
    EXPECT_EQ(u"\u00d6sterreich", std::u16string(reinterpret_cast<const char16_t *>(at), (size_t)length));
    EXPECT_STREQ("AT", key);
    const UChar *alias = res_getAlias(&de, res_getResource(&de, "link"), &length);
    ASSERT_NE(nullptr, alias);
    // de goes first because it still refers to the pool. u_cleanup comes last, when both bundles
    // are closed.
    res_unload(&de);
    res_unload(&pool);
    u_cleanup();
}

}  // namespace
