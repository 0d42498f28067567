// The item accessors an application uses, through the public header alone:
// udata_getRawMemory and udata_getLength are declared in qel/udata.h (this
// file includes no internal header, so it does not build otherwise).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qel/uclean.h"
#include "qel/udata.h"

TEST(UDataPublic, RawMemoryAndLengthOfAPackageItem) {
    u_setDataDirectory(QEL_DATA_TEST_FIXTURES "/pkgs");
    UErrorCode ec = U_ZERO_ERROR;
    UDataMemory *item = udata_open("fixpkg", "tst", "a", &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    ASSERT_NE(item, nullptr);
    const char *raw = static_cast<const char *>(udata_getRawMemory(item));
    const char *payload = static_cast<const char *>(udata_getMemory(item));
    ASSERT_NE(raw, nullptr);
    // The header size is the first word of the item, in its byte order (this
    // fixture has the platform's).
    uint16_t headerSize;
    std::memcpy(&headerSize, raw, 2);
    EXPECT_EQ(payload, raw + headerSize);
    // A package file's table of contents gives every item's length.
    EXPECT_GE(udata_getLength(item), (int32_t)std::strlen("alpha") + 1);
    EXPECT_STREQ(payload, "alpha");
    udata_close(item);
    EXPECT_EQ(udata_getRawMemory(nullptr), nullptr);
    EXPECT_EQ(udata_getLength(nullptr), -1);
    u_cleanup();
}
