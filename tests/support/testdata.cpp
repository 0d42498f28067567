/*
 * Resolves the locations of test data and trees, each from an environment variable or else a
 * compiled-in path, and reads whole files. The two data folders are checked on disk at each call
 * and come back empty when they are not directories; the source and build trees are returned
 * unchecked.
 */
#include "support/testdata.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qeltest {
namespace {

// The environment overrides the locations the build compiled in.
std::string env(const char *name, const char *fallback) {
    // A variable set to an empty string still counts as set and hides the fallback.
    const char *v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string(fallback);
}

bool isDir(const std::string &p) {
    struct stat st;
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ucdDir() {
    std::string d = env("QEL_TEST_UCD_DIR", QEL_DEFAULT_UCD_DIR);
    return isDir(d) ? d : std::string();
}

std::string refdataDir() {
    std::string d = env("QEL_TEST_REFDATA_DIR", QEL_DEFAULT_REFDATA_DIR);
    return isDir(d) ? d : std::string();
}

std::string sourceDir() { return env("QEL_TEST_SOURCE_DIR", QEL_DEFAULT_SOURCE_DIR); }
std::string binaryDir() { return env("QEL_TEST_BINARY_DIR", QEL_DEFAULT_BINARY_DIR); }

bool readFile(const std::string &path, std::string &contents) {
    std::ifstream in(path, std::ios::binary);
    // Returning here leaves the caller's string untouched.
    if (!in) {
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    contents = ss.str();
    return true;
}

}  // namespace qeltest
