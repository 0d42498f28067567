// Running the project's command-line tools from tests, and the file edits
// with which tests plant defects in a scratch copy of their input.
#ifndef QELTEST_TOOL_RUN_H
#define QELTEST_TOOL_RUN_H

#include <gtest/gtest.h>

#include <string>

namespace qeltest {

/** Runs command through the shell; returns its standard output and error, status its exit status (-1 if it did not exit). */
std::string run(const std::string &command, int &status);

/** The contents of a file; a file that cannot be read fails the current test and gives "". */
std::string read(const std::string &path);

/** Writes text to path, replacing a link there by a file (never writing through the link). */
void write(const std::string &path, const std::string &text);

/** Replaces the first from in text by to; fails the current test when from is missing. */
void replaceOnce(std::string &text, const std::string &from, const std::string &to);

/**
 * Fixture of the importer tests: a scratch copy of the Unicode database made
 * of links (so defects planted with write() never reach refdata/) and an
 * output root, scratch/root, removed after the test. It fails without the
 * database and skips when the tool is not built.
 */
class ImporterTest : public ::testing::Test {
protected:
    /** toolPath: the built tool; premade: a folder below the root created up front ("" for none). */
    ImporterTest(const std::string &toolPath, const std::string &premade) : tool(toolPath), premade_(premade) {}
    void SetUp() override;
    void TearDown() override;
    std::string ucdFile(const std::string &name) const { return scratch + "/ucd/" + name; }
    /** Runs the tool on the scratch database with scratch/root as the output root. */
    std::string runTool(int &status) const { return run(tool + " " + scratch + "/ucd " + scratch + "/root", status); }

    std::string tool, scratch;

private:
    std::string premade_;
};

}  // namespace qeltest

#endif
