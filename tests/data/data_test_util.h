// Helpers of the data loading tests: where the fixtures are, scratch
// folders, and reading an opened item.
#ifndef QELTEST_DATA_TEST_UTIL_H
#define QELTEST_DATA_TEST_UTIL_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/ucmndata.h"
#include "data/udatamem.h"
#include "qel/udata.h"
#include "support/testdata.h"

namespace datatest {

/** <build>/tests/data/fixtures, built by tests/data/CMakeLists.txt. */
inline std::string fixtures() { return QEL_DATA_TEST_FIXTURES; }

/** The payload of an opened test item: the NUL-terminated text after its header. */
inline std::string payload(UDataMemory *item) {
    const char *p = static_cast<const char *>(udata_getMemory(item));
    return p != nullptr ? std::string(p) : std::string("<null>");
}

/** Opens an item and returns its payload, or "<error name>" when it fails. */
inline std::string openText(const char *path, const char *type, const char *name) {
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *item = udata_open(path, type, name, &status);
    std::string result = U_SUCCESS(status) ? payload(item) : std::string("<") + u_errorName(status) + ">";
    if (U_SUCCESS(status) && item == nullptr) {
        result = "<success without item>";
    }
    udata_close(item);
    return result;
}

/** A fresh scratch folder below the build tree, removed on destruction. */
class ScratchDir {
public:
    ScratchDir() {
        std::string base = fixtures() + "/../scratch";
        mkdir(base.c_str(), 0777);
        std::string templ = base + "/XXXXXX";
        char *made = mkdtemp(&templ[0]);
        EXPECT_NE(made, nullptr);
        dir = templ;
    }
    ~ScratchDir() {
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    /** Writes bytes to dir/relative, creating folders. */
    std::string write(const std::string &relative, const std::string &bytes) const {
        std::string path = dir + "/" + relative;
        for (size_t pos = dir.size() + 1; pos < path.size(); ++pos) {
            if (path[pos] == '/') {
                mkdir(path.substr(0, pos).c_str(), 0777);
            }
        }
        FILE *f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr) << path;
        if (f != nullptr) {
            EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
            fclose(f);
        }
        return path;
    }

    std::string dir;
};

inline std::string readFixture(const std::string &relative) {
    std::string bytes;
    EXPECT_TRUE(qeltest::readFile(fixtures() + "/" + relative, bytes)) << relative;
    return bytes;
}

}  // namespace datatest

#endif
