// The UCD importer genprops: on the real database it reproduces the
// committed tables byte for byte; on a database with one defect planted it
// stops and names the code point.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/testdata.h"
#include "support/tool_run.h"

namespace {

using qeltest::read;
using qeltest::replaceOnce;
using qeltest::run;
using qeltest::write;

// Runs the importer as a command and judges it by its exit status, the text it prints and the
// header it writes below the scratch folder. Two tests feed it the unchanged database and compare
// that header with the committed one. The others edit or move input files through ucdFile, run the
// tool and search its output for the cause. Edits are made in place, so a test that runs the tool
// more than once has to put each file back before the next run.
class Genprops : public qeltest::ImporterTest {
protected:
    Genprops() : ImporterTest(QEL_GENPROPS_PATH, "props/generated") {}
    std::string genprops(int &status) { return runTool(status); }
};

TEST_F(Genprops, ReproducesTheCommittedTables) {
    int status;
    std::string out = genprops(status);
    // A failed run ends the test here, since comparing the header would only add a misleading
    // "stale" message.
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(read(scratch + "/root/props/generated/uchar_props_data.h"),
              read(std::string(QEL_PROPS_SOURCE_DIR) + "/props/generated/uchar_props_data.h"))
        << "props/generated/uchar_props_data.h is stale: run the regen target";
}

TEST_F(Genprops, StopsOnAValueThatDoesNotFit) {
    // 1/32 is consistent in both files but has no numeric code (denominators up to 16).
    std::string ud = read(ucdFile("UnicodeData.txt"));
    replaceOnce(ud, "00BD;VULGAR FRACTION ONE HALF;No;0;ON;<fraction> 0031 2044 0032;;;1/2;",
                "00BD;VULGAR FRACTION ONE HALF;No;0;ON;<fraction> 0031 2044 0032;;;1/32;");
    write(ucdFile("UnicodeData.txt"), ud);
    std::string nv = read(ucdFile("extracted/DerivedNumericValues.txt"));
    // The decimal and the fraction change together (1/32 = 0.03125), so the two files still agree
    // and the tool gets as far as the missing numeric code.
    replaceOnce(nv, "00BD          ; 0.5 ; ; 1/2", "00BD          ; 0.03125 ; ; 1/32");
    write(ucdFile("extracted/DerivedNumericValues.txt"), nv);
    int status;
    std::string out = genprops(status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("1/32 does not fit"), std::string::npos) << out;
    EXPECT_NE(out.find("U+00BD"), std::string::npos) << out;
}

TEST_F(Genprops, StopsOnConflictingInputs) {
    std::string sc = read(ucdFile("Scripts.txt"));
    // U+0041 already has a script earlier in the file, so the appended line is its second one.
    write(ucdFile("Scripts.txt"), sc + "0041 ; Greek\n");
    int status;
    std::string out = genprops(status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("Script of U+0041 given twice"), std::string::npos) << out;
}

TEST_F(Genprops, StopsWhenADerivedFileDisagrees) {
    std::string ud = read(ucdFile("UnicodeData.txt"));
    // Only UnicodeData.txt calls B a lowercase letter now; the extracted category file keeps Lu,
    // and the tool has to notice the difference.
    replaceOnce(ud, "0042;LATIN CAPITAL LETTER B;Lu;", "0042;LATIN CAPITAL LETTER B;Ll;");
    write(ucdFile("UnicodeData.txt"), ud);
    int status;
    std::string out = genprops(status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("DerivedGeneralCategory.txt disagrees"), std::string::npos) << out;
    EXPECT_NE(out.find("U+0042"), std::string::npos) << out;
}

TEST_F(Genprops, StopsNamingAMissingInputFile) {
    // Every file the tool reads; each one missing must stop it before it
    // writes anything (a missing file once left its properties at defaults).
    const char *const inputs[] = {
        "PropertyValueAliases.txt", "UnicodeData.txt", "Unihan/Unihan_NumericValues.txt",
        "extracted/DerivedGeneralCategory.txt", "extracted/DerivedNumericType.txt",
        "extracted/DerivedDecompositionType.txt", "extracted/DerivedNumericValues.txt", "Scripts.txt",
        "Blocks.txt", "EastAsianWidth.txt", "LineBreak.txt", "auxiliary/GraphemeBreakProperty.txt",
        "auxiliary/WordBreakProperty.txt", "auxiliary/SentenceBreakProperty.txt",
        "extracted/DerivedEastAsianWidth.txt", "extracted/DerivedLineBreak.txt", "DerivedAge.txt",
        "PropList.txt", "DerivedCoreProperties.txt"};
    const std::string output = scratch + "/root/props/generated/uchar_props_data.h";
    for (const char *name : inputs) {
        SCOPED_TRACE(name);
        ASSERT_EQ(rename(ucdFile(name).c_str(), ucdFile(std::string(name) + ".away").c_str()), 0);
        int status;
        std::string out = genprops(status);
        // Exactly 1 is required, not just any failure, so a run that ends in another way does not
        // pass.
        EXPECT_EQ(status, 1);
        EXPECT_NE(out.find(std::string("missing input in the UCD folder ")), std::string::npos) << out;
        EXPECT_NE(out.find(name), std::string::npos) << out;
        EXPECT_NE(access(output.c_str(), F_OK), 0) << "written despite the missing file";
        // Without this the next round would lack two files and the message could name the wrong
        // one.
        ASSERT_EQ(rename(ucdFile(std::string(name) + ".away").c_str(), ucdFile(name).c_str()), 0);
    }
}

TEST_F(Genprops, StopsOnFilesOfDifferentUnicodeVersions) {
    std::string lb = read(ucdFile("LineBreak.txt"));
    // Only the version in the heading changes, not the data, so the stop can come from the version
    // check alone.
    replaceOnce(lb, "# LineBreak-5.2.0.txt", "# LineBreak-6.0.0.txt");
    write(ucdFile("LineBreak.txt"), lb);
    int status;
    std::string out = genprops(status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("LineBreak.txt is of Unicode 6.0.0"), std::string::npos) << out;
}

TEST_F(Genprops, WritesBelowAnOutputRootItCreates) {
    int status;
    // The command is spelled out because the output root differs from the usual one; the test
    // creates neither fresh nor fresh/root beforehand.
    std::string out = run(tool + " " + scratch + "/ucd " + scratch + "/fresh/root", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(read(scratch + "/fresh/root/props/generated/uchar_props_data.h"),
              read(std::string(QEL_PROPS_SOURCE_DIR) + "/props/generated/uchar_props_data.h"));
}

}  // namespace
