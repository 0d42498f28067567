// Where tests find reference data. The reference data is part of the
// checkout (refdata/); the build compiles its location in and the
// QEL_TEST_* environment variables override it. A test whose data is missing
// fails: a checkout without it is broken, not a reason to test less.
#ifndef QELTEST_TESTDATA_H
#define QELTEST_TESTDATA_H

#include <gtest/gtest.h>

#include <string>

namespace qeltest {

/** The Unicode 5.2.0 database folder, or "" when absent. */
std::string ucdDir();
/** The reference data folder (refdata/: Thai words, IANA registry), or "" when absent. */
std::string refdataDir();
/** The source tree and the build tree. */
std::string sourceDir();
std::string binaryDir();
/** Reads a whole file; false when it cannot be read. */
bool readFile(const std::string &path, std::string &contents);

}  // namespace qeltest

/** Fails the current test when the Unicode database is not available. */
#define QEL_REQUIRE_UCD()                                                                \
    do {                                                                                 \
        if (qeltest::ucdDir().empty()) {                                                 \
            GTEST_FAIL() << "Unicode 5.2.0 data not found (refdata/ucd/5.2.0; override " \
                            "with QEL_TEST_UCD_DIR or the QEL_UCD_DIR cache entry)";     \
        }                                                                                \
    } while (0)

#endif
