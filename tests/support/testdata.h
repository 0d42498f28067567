// Where tests find reference data. The build passes the locations in the
// environment; tests that need absent data skip themselves with the reason.
#ifndef QELTEST_TESTDATA_H
#define QELTEST_TESTDATA_H

#include <gtest/gtest.h>

#include <string>

namespace qeltest {

/** The Unicode 5.2.0 database folder, or "" when absent. */
std::string ucdDir();
/** The reference data folder (Thai words, IANA registry), or "" when absent. */
std::string sharedDir();
/** The source tree and the build tree. */
std::string sourceDir();
std::string binaryDir();
/** Reads a whole file; false when it cannot be read. */
bool readFile(const std::string &path, std::string &contents);

}  // namespace qeltest

/** Skips the current test when the Unicode database is not available. */
#define QEL_REQUIRE_UCD()                                                                \
    do {                                                                                 \
        if (qeltest::ucdDir().empty()) {                                                 \
            GTEST_SKIP() << "Unicode 5.2.0 data not found (set QEL_TEST_UCD_DIR or the " \
                            "QEL_UCD_DIR cache entry)";                                  \
        }                                                                                \
    } while (0)

#endif
