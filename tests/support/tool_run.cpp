/*
 * Runs shell commands for tests and gives importer tests a throwaway folder under /tmp. SetUp
 * links the database into it, a test may then edit the links' places with write and replaceOnce
 * and start the tool, and TearDown deletes the tree.
 */
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/testdata.h"

namespace qeltest {

void ImporterTest::SetUp() {
    if (ucdDir().empty()) GTEST_FAIL() << "Unicode 5.2.0 data not found (refdata/ucd/5.2.0)";
    std::string name = tool.substr(tool.rfind('/') + 1);
    if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << name << " not built";
    std::string templ = "/tmp/qel_" + name + "_XXXXXX";
    ASSERT_NE(mkdtemp(&templ[0]), nullptr);
    // Set only once mkdtemp has filled in the name, so after an earlier failure or skip scratch is
    // still empty and TearDown deletes nothing.
    scratch = templ;
    std::string command = "cp -rs " + ucdDir() + " " + scratch + "/ucd";
    if (!premade_.empty()) command += " && mkdir -p " + scratch + "/root/" + premade_;
    int status;
    run(command, status);
    ASSERT_EQ(status, 0);
}

void ImporterTest::TearDown() {
    int status;
    if (!scratch.empty()) run("rm -rf " + scratch, status);
}

std::string run(const std::string &command, int &status) {
    std::string out;
    FILE *p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return "popen failed";
    char buf[512];
    while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
    int rc = pclose(p);
    // pclose gives a wait status, not an exit code: a command that exits with 3 yields 3 here, one
    // killed by a signal yields -1.
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string read(const std::string &path) {
    std::string s;
    EXPECT_TRUE(readFile(path, s)) << path;
    return s;
}

void write(const std::string &path, const std::string &text) {
    unlink(path.c_str());  // replace the link, never the linked file
    std::ofstream(path, std::ios::binary) << text;
}

void replaceOnce(std::string &text, const std::string &from, const std::string &to) {
    size_t p = text.find(from);
    // A failed ASSERT returns from this function only: text stays unchanged and the caller carries
    // on.
    ASSERT_NE(p, std::string::npos) << from;
    text.replace(p, from.size(), to);
}

}  // namespace qeltest
