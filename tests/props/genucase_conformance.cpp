// The UCD importer genucase: on the real database it reproduces the
// committed case tables byte for byte; on a database with one defect
// planted (a conditional mapping the code does not implement, a changed
// Turkic folding, a derived property that disagrees, a folding that folds
// further, a missing file, mixed versions) it stops, says why, and writes
// nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/testdata.h"
#include "support/tool_run.h"

namespace {

using qeltest::read;
using qeltest::replaceOnce;
using qeltest::run;
using qeltest::write;

class Genucase : public qeltest::ImporterTest {
protected:
    Genucase() : ImporterTest(QEL_GENUCASE_PATH, "") {}
    std::string output() { return scratch + "/root/props/generated/ucase_props_data.h"; }
    std::string genucase(int &status) { return runTool(status); }
    // Runs the tool, expecting it to stop with every one of the messages
    // and to write nothing.
    void expectStop(const std::vector<std::string> &messages) {
        int status;
        std::string out = genucase(status);
        EXPECT_EQ(status, 1) << out;
        for (const std::string &m : messages) EXPECT_NE(out.find(m), std::string::npos) << m << "\n" << out;
        EXPECT_NE(access(output().c_str(), F_OK), 0) << "written despite the defect";
    }
};

TEST_F(Genucase, ReproducesTheCommittedTablesBelowTheRootItCreates) {
    int status;
    std::string out = genucase(status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(read(output()), read(std::string(QEL_PROPS_SOURCE_DIR) + "/props/generated/ucase_props_data.h"))
        << "props/generated/ucase_props_data.h is stale: run the regen target";
}

// The conditional mappings are code: a line the code does not implement,
// or one whose mappings differ from the code's, must stop the tool.
TEST_F(Genucase, StopsOnConditionalLinesTheCodeDoesNotImplement) {
    std::string sc = read(ucdFile("SpecialCasing.txt"));
    write(ucdFile("SpecialCasing.txt"), sc + "0069; 0069; 0130; 0130; lt; # LATIN SMALL LETTER I\n");
    expectStop({"condition 'lt' of U+0069 is not implemented in code"});
    std::string changed = sc;
    replaceOnce(changed, "0049; 0131; 0049; 0049; tr Not_Before_Dot;", "0049; 0131; 0049; 0131; tr Not_Before_Dot;");
    write(ucdFile("SpecialCasing.txt"), changed);
    expectStop({"conditional mappings differ from the ones implemented in code"});
    changed = sc;
    replaceOnce(changed, "0307; 0307; ; ; lt After_Soft_Dotted;", "");
    write(ucdFile("SpecialCasing.txt"), changed);
    expectStop({"lacks conditional lines"});
}

TEST_F(Genucase, StopsOnAChangedTurkicFolding) {
    std::string cf = read(ucdFile("CaseFolding.txt"));
    replaceOnce(cf, "0130; T; 0069;", "0130; T; 0131;");
    write(ucdFile("CaseFolding.txt"), cf);
    expectStop({"Turkic (T) lines differ"});
}

TEST_F(Genucase, StopsWhenADerivedFileDisagrees) {
    std::string pl = read(ucdFile("PropList.txt"));
    replaceOnce(pl, "0345          ; Other_Lowercase", "0346          ; Other_Lowercase");
    write(ucdFile("PropList.txt"), pl);
    expectStop({"DerivedCoreProperties.txt disagrees on Lowercase of U+0345"});
}

TEST_F(Genucase, StopsOnAFoldingThatFoldsFurther) {
    std::string cf = read(ucdFile("CaseFolding.txt"));
    replaceOnce(cf, "00DF; F; 0073 0073;", "00DF; F; 0053 0073;");
    write(ucdFile("CaseFolding.txt"), cf);
    expectStop({"the folding of U+00DF contains U+0053"});
}

TEST_F(Genucase, StopsNamingAMissingInputFile) {
    const char *const inputs[] = {"UnicodeData.txt", "SpecialCasing.txt", "CaseFolding.txt", "PropList.txt",
                                  "DerivedCoreProperties.txt", "auxiliary/WordBreakProperty.txt"};
    for (const char *name : inputs) {
        SCOPED_TRACE(name);
        ASSERT_EQ(rename(ucdFile(name).c_str(), ucdFile(std::string(name) + ".away").c_str()), 0);
        expectStop({"missing input in the UCD folder ", name});
        ASSERT_EQ(rename(ucdFile(std::string(name) + ".away").c_str(), ucdFile(name).c_str()), 0);
    }
}

TEST_F(Genucase, StopsOnFilesOfDifferentUnicodeVersions) {
    std::string cf = read(ucdFile("CaseFolding.txt"));
    replaceOnce(cf, "# CaseFolding-5.2.0.txt", "# CaseFolding-6.0.0.txt");
    write(ucdFile("CaseFolding.txt"), cf);
    expectStop({"CaseFolding.txt is of Unicode 6.0.0"});
}

}  // namespace
