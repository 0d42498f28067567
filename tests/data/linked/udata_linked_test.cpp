// The library's own data found in a linked data library: this executable
// links libqeltestdata, whose exported data object qeldt43_dat holds a
// package qeldt43l with the items linked.tst and both.tst. Every TEST runs
// in its own process.

#include <gtest/gtest.h>

#include <string>

#include "data/data_test_util.h"
#include "qel/uclean.h"

extern "C" const DataHeader U_QEL_DATA_ENTRY_POINT;

using datatest::fixtures;
using datatest::openText;

TEST(UDataLinked, OwnDataComesFromTheDataLibrary) {
    EXPECT_EQ(openText(nullptr, "tst", "linked"), "linked");
    EXPECT_EQ(openText("QELDATA", "tst", "both"), "both-from-linked");
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *item = udata_open(nullptr, "tst", "linked", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Used in place, inside the library's data object.
    const char *raw = static_cast<const char *>(udata_getRawMemory(item));
    EXPECT_GT(raw, reinterpret_cast<const char *>(&U_QEL_DATA_ENTRY_POINT));
    // The last item of a package in memory has no known length.
    EXPECT_EQ(udata_getLength(item), -1);
    udata_close(item);
    // Others reach to the next item: "both-from-linked" and fill bytes.
    item = udata_open(nullptr, "tst", "both", &status);
    EXPECT_EQ(udata_getLength(item), 32);
    udata_close(item);
    const UDataMemory *slot0 = udata_getOwnPackage(0, &status);
    ASSERT_NE(slot0, nullptr);
    EXPECT_EQ(udata_getRawMemory(slot0), &U_QEL_DATA_ENTRY_POINT);
    // Not on the data path: no second package.
    EXPECT_EQ(openText(nullptr, "tst", "own"), "<U_FILE_ACCESS_ERROR>");
    EXPECT_EQ(udata_getOwnPackage(1, &status), nullptr);
    // Registering the same package again changes nothing.
    udata_setCommonData(&U_QEL_DATA_ENTRY_POINT, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(udata_getOwnPackage(1, &status), nullptr);
}

TEST(UDataLinked, DatFileAndSingleFilesAddToIt) {
    u_setDataDirectory((fixtures() + "/own").c_str());
    // Slot 0 (the data library) first, then qeldt43l.dat in slot 1.
    EXPECT_EQ(openText(nullptr, "tst", "both"), "both-from-linked");
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat");
    EXPECT_EQ(openText(U_QEL_DATA_NAME "-brkitr", "brk", "word"), "word-from-package");
    UErrorCode status = U_ZERO_ERROR;
    const UDataMemory *slot1 = udata_getOwnPackage(1, &status);
    ASSERT_NE(slot1, nullptr);
    EXPECT_EQ(udata_getPackageItemCount(slot1), 3);
    // Single files come before every package by default.
    u_cleanup();
    u_setDataDirectory((fixtures() + "/files:" + fixtures() + "/own").c_str());
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-file");
    EXPECT_EQ(openText(nullptr, "tst", "linked"), "linked");
    udata_setFileAccess(UDATA_PACKAGES_FIRST, &status);
    EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat");
    udata_setFileAccess(UDATA_NO_FILES, &status);
    EXPECT_EQ(openText(U_QEL_DATA_NAME "-brkitr", "brk", "word"), "word-from-package");
}

TEST(UDataLinked, CleanupAndAgain) {
    for (int round = 0; round < 3; ++round) {
        u_setDataDirectory((fixtures() + "/own").c_str());
        EXPECT_EQ(openText(nullptr, "tst", "own"), "own-from-dat");
        EXPECT_EQ(openText(nullptr, "tst", "linked"), "linked");
        u_cleanup();
    }
}
