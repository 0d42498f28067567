// The data library built from datapackage/manifest.txt: this executable
// links libqeldata. Its package is the library's own data, and every item
// of the manifest opens from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_test_util.h"
#include "qel/uclean.h"
#include "qel/uversion.h"

extern "C" const DataHeader U_QEL_DATA_ENTRY_POINT;

namespace {

// The items of datapackage/manifest.txt and of the manifests the build
// writes beside it (the compiled locale bundles), '|'-separated.
std::vector<std::string> manifestItems() {
    std::vector<std::string> items, manifests{QEL_DATA_TEST_MANIFEST};
    std::istringstream built(QEL_DATA_TEST_BUILT_MANIFESTS);
    for (std::string m; std::getline(built, m, '|');) {
        manifests.push_back(m);
    }
    for (const std::string &m : manifests) {
        std::ifstream in(m);
        EXPECT_TRUE(in.good()) << m;
        std::string line;
        while (std::getline(in, line)) {
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            std::string name;
            if (words >> name) {
                items.push_back(name);
            }
        }
    }
    return items;
}

}  // namespace

TEST(UDataPackage, TheDataLibraryHoldsTheManifest) {
    UErrorCode status = U_ZERO_ERROR;
    const UDataMemory *pkg = udata_getOwnPackage(0, &status);
    ASSERT_NE(pkg, nullptr) << u_errorName(status);
    EXPECT_EQ(udata_getRawMemory(pkg), &U_QEL_DATA_ENTRY_POINT);
    std::vector<std::string> items = manifestItems();
    ASSERT_EQ(udata_getPackageItemCount(pkg), (int32_t)items.size());
    std::vector<std::string> names;
    for (int32_t i = 0; i < udata_getPackageItemCount(pkg); ++i) {
        names.push_back(udata_getPackageItem(pkg, i, nullptr, nullptr));
    }
    // Sorted in byte order, named <package>/<item>.
    for (size_t i = 1; i < names.size(); ++i) {
        EXPECT_LT(strcmp(names[i - 1].c_str(), names[i].c_str()), 0);
    }
    for (const std::string &item : items) {
        std::string entry = std::string(U_QEL_DATA_NAME) + "/" + item;
        EXPECT_NE(std::find(names.begin(), names.end(), entry), names.end()) << entry;
        // Opened through the search like its reader will.
        std::string tree, rest = item;
        size_t slash = rest.rfind('/');
        if (slash != std::string::npos) {
            tree = rest.substr(0, slash);
            rest = rest.substr(slash + 1);
        }
        size_t dot = rest.rfind('.');
        std::string name = rest.substr(0, dot);
        std::string type = dot == std::string::npos ? "" : rest.substr(dot + 1);
        std::string path = tree.empty() ? std::string() : std::string(U_QEL_DATA_NAME) + "-" + tree;
        status = U_ZERO_ERROR;
        UDataMemory *m = udata_open(tree.empty() ? nullptr : path.c_str(), type.c_str(), name.c_str(),
                                    &status);
        EXPECT_EQ(status, U_ZERO_ERROR) << item;
        udata_close(m);
    }
}

TEST(UDataPackage, TheFileFormIsTheSamePackage) {
    // <build>/datapackage/qeldt43l.dat holds the same bytes as the library.
    std::string file;
    ASSERT_TRUE(qeltest::readFile(QEL_DATA_TEST_PACKAGE_FILE, file));
    EXPECT_EQ(memcmp(file.data(), &U_QEL_DATA_ENTRY_POINT, file.size()), 0);
}
