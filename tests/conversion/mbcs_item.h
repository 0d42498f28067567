// A .cnv item of the data package loaded into aligned memory as the table
// converter's shared data, for the tests of the MBCS runtime.
#ifndef QELTEST_MBCS_ITEM_H
#define QELTEST_MBCS_ITEM_H

#include "conversion/ucnv_bld.h"
#include "conversion/ucnvmbcs.h"

#include "support/testdata.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qeltest {

class MbcsItem {
public:
    MbcsItem() = default;
    MbcsItem(const MbcsItem &) = delete;
    MbcsItem &operator=(const MbcsItem &) = delete;
    ~MbcsItem() { unload(); }

    /** Loads the bytes of a whole item (data header, static header, tables); the load status. */
    UErrorCode load(const std::string &bytes) {
        unload();
        mem_.assign(bytes.size() / 4 + 1, 0);
        std::memcpy(mem_.data(), bytes.data(), bytes.size());
        const uint8_t *p = reinterpret_cast<const uint8_t *>(mem_.data());
        UErrorCode ec = U_ZERO_ERROR;
        if (bytes.size() < 4) return U_INVALID_FORMAT_ERROR;
        size_t header = p[0] | (p[1] << 8);
        if (header < 20 || header % 4 || bytes.size() < header + UCNV_STATIC_DATA_SIZE) return U_INVALID_FORMAT_ERROR;
        std::memset(&sd_, 0, sizeof sd_);
        sd_.staticHeader = reinterpret_cast<const UConverterStaticData *>(p + header);
        UBool hasFlags = p[16] > 6 || (p[16] == 6 && p[17] >= 1);
        ucnv_MBCSLoadTable(&sd_, p + header + UCNV_STATIC_DATA_SIZE,
                           (int32_t)(bytes.size() - header - UCNV_STATIC_DATA_SIZE), hasFlags, &ec);
        loaded_ = U_SUCCESS(ec);
        return ec;
    }
    void unload() {
        if (loaded_) ucnv_MBCSUnloadTable(&sd_);
        loaded_ = false;
    }
    const UConverterSharedData &shared() const { return sd_; }
    const UConverterMBCSTable &table() const { return sd_.mbcs; }

private:
    std::vector<uint32_t> mem_;
    UConverterSharedData sd_{};
    bool loaded_ = false;
};

/** The bytes of a shipped item, datapackage/generated/<name>.cnv. */
inline std::string shippedItem(const std::string &name) {
    std::string bytes;
    readFile(sourceDir() + "/datapackage/generated/" + name + ".cnv", bytes);
    return bytes;
}

}  // namespace qeltest

#endif
