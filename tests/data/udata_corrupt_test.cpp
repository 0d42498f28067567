// Packages and single items on the data path are outside input. Every
// fixture package and item, cut at every length and with every single byte
// changed, must either open as a sound item inside its bytes or be rejected
// with a status, and never be read outside its bytes. The images are checked
// in exact-size heap blocks (so that AddressSanitizer sees any stray read)
// and through the whole search as files on the data path.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "data/data_test_util.h"
#include "qel/uclean.h"

namespace {

const char *const kPackages[] = {"pkgs/fixpkg.dat", "own/" U_QEL_DATA_NAME ".dat", "linked/" U_QEL_DATA_NAME ".dat"};
const uint8_t kChanges[] = {0xff, 0x01, 0x80};

// Reads every byte of [p, p + length); a stray range shows up in ASan.
unsigned touch(const void *p, int32_t length) {
    unsigned sum = 0;
    const volatile uint8_t *b = static_cast<const volatile uint8_t *>(p);
    for (int32_t i = 0; i < length; ++i) {
        sum += b[i];
    }
    return sum;
}

// An exact-size copy of an image on the heap.
struct Exact {
    explicit Exact(const std::string &bytes) : size((int32_t)bytes.size()) {
        p = static_cast<char *>(malloc(bytes.size() > 0 ? bytes.size() : 1));
        memcpy(p, bytes.data(), bytes.size());
    }
    ~Exact() { free(p); }
    Exact(const Exact &) = delete;
    Exact &operator=(const Exact &) = delete;
    char *p;
    int32_t size;
};

// Checks one package image with the package check the loader applies to
// mapped files, then walks everything an accepted package offers.
// Returns true when the image was accepted.
bool checkPackageImage(const std::string &bytes, std::vector<std::string> *names = nullptr) {
    Exact image(bytes);
    UDataMemory pkg;
    UDataMemory_init(&pkg);
    pkg.header = reinterpret_cast<const DataHeader *>(image.p);
    pkg.length = image.size;
    UErrorCode status = U_ZERO_ERROR;
    udata_checkCommonData(&pkg, &status);
    if (U_FAILURE(status)) {
        EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
        EXPECT_EQ(pkg.header, nullptr);  // closed
        return false;
    }
    const char *end = image.p + image.size;
    int32_t count = udata_getPackageItemCount(&pkg);
    for (int32_t i = 0; i < count; ++i) {
        const DataHeader *item = nullptr;
        int32_t length = -2;
        const char *name = udata_getPackageItem(&pkg, i, &item, &length);
        EXPECT_NE(name, nullptr);
        if (name == nullptr) {
            continue;
        }
        size_t nameLength = strlen(name);
        EXPECT_TRUE(name >= image.p && name + nameLength < end);
        const char *itemStart = reinterpret_cast<const char *>(item);
        EXPECT_GE(length, 0);
        EXPECT_TRUE(itemStart >= image.p && itemStart + length <= end) << i;
        if (names != nullptr) {
            names->push_back(name);
        }
        // The lookup finds an entry of that name (or, in an unsorted table,
        // nothing), always inside the image.
        int32_t foundLength = -2;
        const DataHeader *found =
            pkg.lookupFunctions->Lookup(&pkg, name, &foundLength, &status);
        if (found != nullptr) {
            const char *f = reinterpret_cast<const char *>(found);
            EXPECT_TRUE(f >= image.p && f + foundLength <= end);
        }
        if (!udata_isValidItem(item, length)) {
            continue;
        }
        // What an opened item hands out stays inside it.
        UDataMemory m;
        UDataMemory_init(&m);
        m.header = item;
        m.length = length;
        UDataInfo info;
        info.size = sizeof(info);
        udata_getInfo(&m, &info);
        EXPECT_LE(info.size, sizeof(info));
        const char *payload = static_cast<const char *>(udata_getMemory(&m));
        int32_t payloadLength = udata_getLength(&m);
        EXPECT_GE(payloadLength, 0);
        EXPECT_TRUE(payload >= itemStart && payload + payloadLength <= itemStart + length);
        touch(payload, payloadLength);
    }
    return true;
}

// Opens each entry as a file package on the data path through the whole
// search; statuses and handles must be consistent.
void openThroughSearch(const datatest::ScratchDir &scratch, const std::string &fileName,
                       const std::string &bytes, const std::vector<std::string> &entries) {
    u_cleanup();
    scratch.write(fileName, bytes);
    u_setDataDirectory(scratch.dir.c_str());
    std::string pkgName = fileName.substr(0, fileName.size() - 4);
    for (const std::string &entry : entries) {
        std::string rest = entry.substr(entry.find('/') + 1);
        size_t dot = rest.rfind('.');
        std::string name = dot == std::string::npos ? rest : rest.substr(0, dot);
        std::string type = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *item = udata_open(pkgName == U_QEL_DATA_NAME ? nullptr : pkgName.c_str(),
                                       type.c_str(), name.c_str(), &status);
        if (U_SUCCESS(status)) {
            ASSERT_NE(item, nullptr);
            int32_t length = udata_getLength(item);
            int32_t headerSize = udata_getHeaderSize(
                static_cast<const DataHeader *>(udata_getRawMemory(item)));
            ASSERT_GE(length, 0);
            EXPECT_LE(length + headerSize, (int32_t)bytes.size());
            touch(udata_getMemory(item), length);
        } else {
            EXPECT_EQ(item, nullptr);
            EXPECT_TRUE(status == U_INVALID_FORMAT_ERROR || status == U_FILE_ACCESS_ERROR)
                << u_errorName(status);
        }
        udata_close(item);
    }
}

}  // namespace

TEST(UDataCorruption, PackagesInMemory) {
    for (const char *fixture : kPackages) {
        std::string good = datatest::readFixture(fixture);
        std::vector<std::string> names;
        ASSERT_TRUE(checkPackageImage(good, &names)) << fixture;
        ASSERT_FALSE(names.empty());
        for (size_t length = 0; length < good.size(); ++length) {
            bool accepted = checkPackageImage(good.substr(0, length));
            // Without the whole table of contents there is no package.
            if (length < 32 + 4 + 8 * names.size()) {
                EXPECT_FALSE(accepted) << fixture << " cut at " << length;
            }
        }
        for (size_t at = 0; at < good.size(); ++at) {
            for (uint8_t change : kChanges) {
                std::string bad = good;
                bad[at] = (char)(bad[at] ^ change);
                checkPackageImage(bad);
            }
        }
    }
}

TEST(UDataCorruption, PackagesOnTheDataPath) {
    datatest::ScratchDir scratch;
    for (const char *fixture : kPackages) {
        std::string good = datatest::readFixture(fixture);
        std::vector<std::string> names;
        ASSERT_TRUE(checkPackageImage(good, &names));
        std::string fileName = std::string(fixture).substr(std::string(fixture).find('/') + 1);
        if (std::string(fixture) == "linked/" U_QEL_DATA_NAME ".dat") {
            fileName = U_QEL_DATA_NAME ".dat";
        }
        for (size_t length = 0; length <= good.size(); ++length) {
            openThroughSearch(scratch, fileName, good.substr(0, length), names);
        }
        for (size_t at = 0; at < good.size(); ++at) {
            std::string bad = good;
            bad[at] = (char)(bad[at] ^ 0xff);
            openThroughSearch(scratch, fileName, bad, names);
        }
    }
}

TEST(UDataCorruption, SingleItems) {
    struct {
        const char *fixture, *dir, *path, *type, *name;
    } items[] = {
        {"files/" U_QEL_DATA_NAME "/own.tst", U_QEL_DATA_NAME, nullptr, "tst", "own"},
        {"files/" U_QEL_DATA_NAME "/brkitr/word.brk", U_QEL_DATA_NAME "/brkitr", U_QEL_DATA_NAME "-brkitr", "brk", "word"},
        {"files/mypkg/item", "mypkg", "mypkg", nullptr, "item"},
        {"items/big.tst", "mypkg", "mypkg", "tst", "big"},
    };
    datatest::ScratchDir scratch;
    for (const auto &it : items) {
        std::string good = datatest::readFixture(it.fixture);
        std::string file = std::string(it.dir) + "/" + it.name + (it.type ? std::string(".") + it.type : "");
        auto check = [&](const std::string &bytes) {
            {
                Exact image(bytes);
                if (udata_isValidItem(reinterpret_cast<const DataHeader *>(image.p), image.size)) {
                    const DataHeader *h = reinterpret_cast<const DataHeader *>(image.p);
                    EXPECT_LE(udata_getHeaderSize(h), image.size);
                    EXPECT_GE(image.size, 24);
                }
            }
            u_cleanup();
            scratch.write(file, bytes);
            u_setDataDirectory(scratch.dir.c_str());
            UErrorCode status = U_ZERO_ERROR;
            UDataMemory *item = udata_open(it.path, it.type, it.name, &status);
            if (U_SUCCESS(status)) {
                int32_t headerSize = udata_getHeaderSize(
                    static_cast<const DataHeader *>(udata_getRawMemory(item)));
                EXPECT_GE(bytes.size(), 24u);
                EXPECT_LE(headerSize, (int32_t)bytes.size());
                EXPECT_EQ(udata_getLength(item) + headerSize, (int32_t)bytes.size());
                UDataInfo info;
                info.size = sizeof(info);
                udata_getInfo(item, &info);
                EXPECT_LE(info.size + 4, headerSize);
                touch(udata_getMemory(item), udata_getLength(item));
            } else {
                EXPECT_EQ(item, nullptr);
                // An empty file cannot be mapped and counts as absent.
                EXPECT_EQ(status, bytes.empty() ? U_FILE_ACCESS_ERROR : U_INVALID_FORMAT_ERROR)
                    << bytes.size();
            }
            udata_close(item);
        };
        check(good);
        UErrorCode status = U_ZERO_ERROR;
        UDataMemory *item = udata_open(it.path, it.type, it.name, &status);
        EXPECT_EQ(status, U_ZERO_ERROR) << it.fixture;
        udata_close(item);
        for (size_t length = 0; length < good.size(); ++length) {
            check(good.substr(0, length));
        }
        for (size_t at = 0; at < good.size(); ++at) {
            for (uint8_t change : kChanges) {
                std::string bad = good;
                bad[at] = (char)(bad[at] ^ change);
                check(bad);
            }
        }
    }
}
