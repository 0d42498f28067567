// Fuzzes the check of a package or item read from a file on the data path,
// and everything the loader then reads of an accepted package: its table of
// contents, entry names, item headers, info and payload bounds.
//
// Seeds: fuzz/corpus/udata_fuzz (items and packages in both byte orders,
// nested and empty packages, written by make_corpus).
//
// Invariants: a package is accepted only when every name and item it lists
// lies inside the input; items accepted as data items hold their header;
// nothing is read outside the input (ASan, on an exact-size copy).

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "data/ucmndata.h"
#include "data/udatamem.h"
#include "fuzz/fuzz_support.h"
#include "qel/uclean.h"
#include "qel/udata.h"

namespace {

#define require FUZZ_CHECK

void checkItem(const DataHeader *item, int32_t length, const char *begin, const char *end) {
    const char *start = reinterpret_cast<const char *>(item);
    if (!udata_isValidItem(item, length)) {
        return;
    }
    require(length >= 24);
    require(start >= begin && start + length <= end);
    uint16_t headerSize = udata_getHeaderSize(item);
    require(headerSize <= length);
    require(udata_getInfoSize(&item->info) + 4 <= headerSize);
    UDataMemory m;
    UDataMemory_init(&m);
    m.header = item;
    m.length = length;
    UDataInfo info;
    info.size = sizeof(info);
    udata_getInfo(&m, &info);
    require(info.size <= sizeof(info));
    const char *payload = static_cast<const char *>(udata_getMemory(&m));
    int32_t payloadLength = udata_getLength(&m);
    require(payloadLength >= 0 && payload >= start && payload + payloadLength <= start + length);
    volatile unsigned sum = 0;
    for (int32_t i = 0; i < payloadLength; ++i) {
        sum = sum + (uint8_t)payload[i];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    // Files are mapped page-aligned; an exact-size heap copy is aligned too
    // and lets ASan see the first byte beyond the end.
    qelfuzz::ExactCopy copy(data, size);
    char *image = reinterpret_cast<char *>(copy.data());
    const char *end = image + size;

    // As a single item.
    checkItem(reinterpret_cast<const DataHeader *>(image), (int32_t)size, image, end);

    // As a package.
    UDataMemory pkg;
    UDataMemory_init(&pkg);
    pkg.header = reinterpret_cast<const DataHeader *>(image);
    pkg.length = (int32_t)size;
    UErrorCode status = U_ZERO_ERROR;
    udata_checkCommonData(&pkg, &status);
    if (U_FAILURE(status)) {
        require(status == U_INVALID_FORMAT_ERROR && pkg.header == nullptr);
    } else {
        require(size >= 24);
        uint16_t headerSize = udata_getHeaderSize(pkg.header);
        require(headerSize <= size);
        require(static_cast<const char *>(pkg.toc) == image + headerSize);
        int32_t count = udata_getPackageItemCount(&pkg);
        require(count >= 0 && 4 + 8 * (uint64_t)count <= size - headerSize);
        for (int32_t i = 0; i < count; ++i) {
            const DataHeader *item = nullptr;
            int32_t length = -2;
            const char *name = udata_getPackageItem(&pkg, i, &item, &length);
            require(name != nullptr && name >= image && name < end);
            require(memchr(name, 0, (size_t)(end - name)) != nullptr);
            const char *start = reinterpret_cast<const char *>(item);
            require(length >= 0 && start >= image && start + length <= end);
            int32_t foundLength = -2;
            const DataHeader *found = pkg.lookupFunctions->Lookup(&pkg, name, &foundLength, &status);
            if (found != nullptr) {
                const char *f = reinterpret_cast<const char *>(found);
                require(foundLength >= 0 && f >= image && f + foundLength <= end);
                checkItem(found, foundLength, image, end);
            }
            checkItem(item, length, image, end);
        }
        int32_t length = 0;
        require(udata_getPackageItem(&pkg, count, nullptr, &length) == nullptr);
        (void)pkg.lookupFunctions->Lookup(&pkg, U_QEL_DATA_NAME "/pnames.qel", &length, &status);
    }
    return 0;
}
