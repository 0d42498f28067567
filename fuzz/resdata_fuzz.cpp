// Resource bundles of arbitrary bytes through the res_ access layer and
// ures_swap.
//
// Input: byte 0 flags (bit 0: also open the bundle through a package in
// memory with udata_openChoice, as the runtime does; bit 1: swap to big
// endian; bit 2: swap to the EBCDIC family), then the item (data header and
// bundle).
//
// Invariants:
// - the bundle is read from an exact-size heap copy, so ASan reports any
//   read outside it; every pointer an accessor returns, with its length,
//   lies inside the item, and strings end in a NUL at their length;
// - a table item found by its stored key has that key;
// - res_load through a package and res_read of the same bytes agree on
//   whether the bundle is acceptable and on its root;
// - ures_swap measures what it swaps, never beyond the input; swapping to
//   the item's own form is a copy, in place and into another buffer.

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "data/udataswp.h"
#include "fuzz/fuzz_support.h"
#include "locale/uresdata.h"
#include "qel/uclean.h"
#include "qel/udata.h"

namespace {

#define require FUZZ_CHECK

struct Walk {
    const uint8_t *lo;
    const uint8_t *hi;
    int64_t resources = 0;
    uint32_t sum = 0;
};

void inside(Walk &w, const void *p, size_t bytes) {
    const uint8_t *b = static_cast<const uint8_t *>(p);
    require(p != nullptr);
    if (bytes == 0) {
        return;
    }
    require(b >= w.lo && b + bytes <= w.hi);
    for (size_t i = 0; i < bytes; ++i) {
        w.sum += b[i];
    }
}

void walk(const BundleData &d, Resource res, Walk &w, int depth) {
    if (depth > 32 || ++w.resources > 20000) {
        return;
    }
    int32_t length = -1;
    int32_t type = RES_GET_TYPE(res);
    switch (type) {
    case URES_STRING:
    case URES_STRING_V2:
    case URES_ALIAS: {
        const UChar *s = type == URES_ALIAS ? res_getAlias(&d, res, &length) : res_getString(&d, res, &length);
        if (s != nullptr) {
            require(length >= 0);
            if (length > 0) {
                inside(w, s, 2 * (size_t)length + 2);
            }
            require(s[length] == 0);
        } else {
            require(length == 0);
        }
        break;
    }
    case URES_BINARY: {
        const uint8_t *b = res_getBinary(&d, res, &length);
        if (b != nullptr) {
            inside(w, b, (size_t)length);
        }
        break;
    }
    case URES_INT_VECTOR: {
        const int32_t *v = res_getIntVector(&d, res, &length);
        if (v != nullptr) {
            inside(w, v, 4 * (size_t)length);
        }
        break;
    }
    default:
        break;
    }
    if (!URES_IS_CONTAINER(type)) {
        require(res_countArrayItems(&d, res) == (type >= 10 && type != URES_INT_VECTOR ? 0 : 1));
        return;
    }
    int32_t count = res_countArrayItems(&d, res);
    require(count >= 0);
    for (int32_t i = 0; i < count; ++i) {
        Resource item;
        if (URES_IS_TABLE(type)) {
            const char *key = nullptr;
            item = res_getTableItemByIndex(&d, res, i, &key);
            if (item == RES_BOGUS) {
                continue;
            }
            require(key != nullptr);
            // Pool keys lie in the pool bundle; this target has none.
            inside(w, key, strlen(key) + 1);
            const char *k = key;
            int32_t index = -2;
            Resource found = res_getTableItemByKey(&d, res, &index, &k);
            if (found != RES_BOGUS) {
                require(strcmp(k, key) == 0);
                require(index >= 0 && index < count);
            } else {
                // Not found, or found an item (of a duplicate key) that is the marker word itself.
                require(index == -1 || res_getTableItemByIndex(&d, res, index, nullptr) == RES_BOGUS);
            }
        } else {
            item = res_getArrayItem(&d, res, i);
            if (item == RES_BOGUS) {
                continue;
            }
        }
        walk(d, item, w, depth + 1);
    }
    require(res_getArrayItem(&d, res, count) == RES_BOGUS);
    require(res_getTableItemByIndex(&d, res, count, nullptr) == RES_BOGUS);
}

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) { memcpy(&b[at], &v, 4); }

// A package "fzres" in memory holding the item as fzres/x.res and a second
// item after it, so that the first one's length is known.
std::vector<uint8_t> package(const uint8_t *item, size_t size) {
    std::vector<uint8_t> p(32, 0);
    p[0] = 32;
    p[2] = 0xda;
    p[3] = 0x27;
    p[4] = 20;
    p[10] = 2;
    memcpy(&p[12], "CmnD", 4);
    p[16] = 1;
    const char *names[2] = {"fzres/x.res", "fzres/z.tst"};
    size_t toc = p.size();
    p.resize(toc + 4 + 16, 0);
    put32(p, toc, 2);
    uint32_t nameOffsets[2];
    for (int i = 0; i < 2; ++i) {
        nameOffsets[i] = (uint32_t)(p.size() - toc);
        p.insert(p.end(), names[i], names[i] + strlen(names[i]) + 1);
    }
    while (p.size() % 16 != 0) {
        p.push_back(0);
    }
    put32(p, toc + 4, nameOffsets[0]);
    put32(p, toc + 8, (uint32_t)(p.size() - toc));
    p.insert(p.end(), item, item + size);
    while (p.size() % 16 != 0) {
        p.push_back(0);
    }
    put32(p, toc + 12, nameOffsets[1]);
    put32(p, toc + 16, (uint32_t)(p.size() - toc));
    std::vector<uint8_t> other(32, 0);
    other[0] = 32;
    other[2] = 0xda;
    other[3] = 0x27;
    other[4] = 20;
    other[10] = 2;
    memcpy(&other[12], "TstA", 4);
    p.insert(p.end(), other.begin(), other.end());
    return p;
}

int32_t swapTo(const uint8_t *in, size_t size, std::vector<uint8_t> &out, bool big, uint8_t family,
               UErrorCode &status, bool inPlace) {
    qelfuzz::ExactCopy copy(in, size);  // aligned, as a mapped item is
    UDataSwapper *ds = udata_openSwapperForInputData(copy.data(), (int32_t)size, big, family, &status);
    if (U_FAILURE(status)) {
        return 0;
    }
    int32_t n = 0;
    {
        if (inPlace) {
            n = ures_swap(ds, copy.data(), (int32_t)size, copy.data(), &status);
            out.assign(copy.data(), copy.data() + size);
        } else {
            out.assign(size, 0);
            n = ures_swap(ds, copy.data(), (int32_t)size, out.data(), &status);
        }
        if (U_SUCCESS(status)) {
            // Measuring (length -1 trusts the data) after a swap that succeeded gives the same length.
            UErrorCode s2 = U_ZERO_ERROR;
            qelfuzz::ExactCopy original(in, size);
            require(ures_swap(ds, original.data(), -1, nullptr, &s2) == n);
            require(n >= 0 && (size_t)n <= size);
        }
    }
    udata_closeSwapper(ds);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > (1u << 16)) {
        return 0;
    }
    uint8_t flags = data[0];
    ++data;
    --size;
    if (size < 24 || data[2] != 0xda || data[3] != 0x27) {
        return 0;
    }
    uint16_t headerSize;
    memcpy(&headerSize, data, 2);
    UDataInfo info;
    memcpy(&info, data + 4, sizeof(info));
    bool readOk = false;
    Resource root = RES_BOGUS;
    if (headerSize >= 24 && headerSize <= size) {
        size_t payload = size - headerSize;
        qelfuzz::ExactCopy bundle(data + headerSize, payload);
        BundleData d;
        UErrorCode status = U_ZERO_ERROR;
        res_read(&d, &info, bundle.data(), (int32_t)payload, &status);
        if (U_SUCCESS(status)) {
            readOk = true;
            root = d.rootRes;
            require(URES_IS_TABLE(RES_GET_TYPE(d.rootRes)));
            Walk w{bundle.data(), bundle.data() + payload};
            walk(d, d.rootRes, w, 0);
            // Paths over the same data: the first keys, positions and nonsense.
            const char *paths[] = {"", "0", "0/0/0", "1/2", "a/b", "-1", "99999999999", "//", "0/"};
            for (const char *p : paths) {
                char buffer[32];
                strcpy(buffer, p);
                char *path = buffer;
                const char *key = nullptr;
                res_findResource(&d, d.rootRes, &path, &key);
                require(path >= buffer && path <= buffer + strlen(p));
            }
        } else {
            require(status == U_INVALID_FORMAT_ERROR);
        }
    }

    if (flags & 1) {
        // The runtime's way in: udata_openChoice on a package.
        std::vector<uint8_t> pkg = package(data, size);
        qelfuzz::ExactCopy image(pkg.data(), pkg.size());
        UErrorCode status = U_ZERO_ERROR;
        udata_setAppData("fzres", image.data(), &status);
        if (U_SUCCESS(status)) {
            BundleData d;
            res_load(&d, "fzres", "x", &status);
            if (U_SUCCESS(status)) {
                // The package pads the item to 16 bytes; without padding both see the same length.
                if (size % 16 == 0) {
                    require(readOk);
                    require(d.rootRes == root);
                }
                const uint8_t *start = static_cast<const uint8_t *>(udata_getMemory(d.data));
                Walk w{start, start + udata_getLength(d.data)};
                walk(d, d.rootRes, w, 0);
                res_unload(&d);
            }
        }
        u_cleanup();
    }

    // Swapping: to the item's own form a copy; to another form and back.
    std::vector<uint8_t> same, there;
    UErrorCode status = U_ZERO_ERROR;
    bool big = info.isBigEndian != 0;
    uint8_t family = info.charsetFamily <= 1 ? info.charsetFamily : 0;
    int32_t n = swapTo(data, size, same, big, family, status, false);
    // (Header bytes other than 0 and 1 for the form come out as the swapper's form.)
    if (U_SUCCESS(status) && n > 0 && info.isBigEndian <= 1 && info.charsetFamily <= 1) {
        require(memcmp(same.data(), data, (size_t)n) == 0);
        std::vector<uint8_t> inPlace;
        UErrorCode s2 = U_ZERO_ERROR;
        swapTo(data, size, inPlace, big, family, s2, true);
        require(s2 == status);
        require(memcmp(inPlace.data(), data, (size_t)n) == 0);
    }
    status = U_ZERO_ERROR;
    bool toBig = (flags & 2) != 0;
    uint8_t toFamily = (flags & 4) ? 1 : 0;
    n = swapTo(data, size, there, toBig, toFamily, status, (flags & 8) != 0);
    if (U_SUCCESS(status) && n > 0) {
        std::vector<uint8_t> back;
        UErrorCode s2 = U_ZERO_ERROR;
        swapTo(there.data(), there.size(), back, big, family, s2, false);
    }
    return 0;
}
