// UDataMemory handles, the two table-of-contents kinds of packages, and the
// read-only mapping of data files.
//
// Package files and single items on the data path are outside input: a
// mapped package is checked against its length before anything in it is
// looked at, so that lookups afterwards need no further checks.

#include "data/udatamem.h"

#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/cmemory.h"

namespace {

// The shift runs in int, so the cast is what drops the byte pushed above bit 15: 0x1234 gives
// 0x123412, which is cut to 0x3412.
inline uint16_t swap16(uint16_t x) { return (uint16_t)((x << 8) | (x >> 8)); }

// ---------------------------------------------------------------------------
// Offset table of contents ("CmnD")
// ---------------------------------------------------------------------------

inline const UDataOffsetTOC *offsetTOC(const UDataMemory *pData) {
    // The toc field is untyped, so this cast is right only for a handle whose lookupFunctions is
    // CmnDFuncs. A null table passes through as null.
    return static_cast<const UDataOffsetTOC *>(pData->toc);
}

// Length of item number of a checked offset table: the distance to the next
// item; for the last one the rest of the package when its length is known.
int32_t offsetTOCItemLength(const UDataMemory *pData, uint32_t number) {
    const UDataOffsetTOC *toc = offsetTOC(pData);
    // Items at offsets 64 and 100 give the first a length of 36. In a mapped package the offsets
    // never decrease, so the difference cannot be negative.
    if (number + 1 < toc->count) {
        return (int32_t)(toc->entry[number + 1].dataOffset - toc->entry[number].dataOffset);
    }
    if (pData->length >= 0) {
        const char *tocStart = static_cast<const char *>(pData->toc);
        // The package length counts from the header but data offsets count from the table, so the
        // header size comes off as well: length 1000, table at 32 and last item at 900 leave 1000
        // - 32 - 900 = 68.
        int32_t tocOffset = (int32_t)(tocStart - reinterpret_cast<const char *>(pData->header));
        return pData->length - tocOffset - (int32_t)toc->entry[number].dataOffset;
    }
    return -1;
}

uint32_t offsetTOCEntryCount(const UDataMemory *pData) {
    // A handle that is not a package has no table and counts as empty.
    return pData->toc != nullptr ? offsetTOC(pData)->count : 0;
}

const DataHeader *offsetTOCLookupFn(const UDataMemory *pData, const char *tocEntryName,
                                    int32_t *pLength, UErrorCode * /*pErrorCode*/) {
    const UDataOffsetTOC *toc = offsetTOC(pData);
    if (toc == nullptr) {
        return nullptr;
    }
    const char *base = reinterpret_cast<const char *>(toc);
    // Binary search over the names in strcmp order; stops when the middle
    // no longer moves.
    uint32_t start = 0, limit = toc->count, lastNumber = limit;
    // With three entries the first middle is 1. A name beyond entry 1 moves to 2, and if it lies
    // beyond that too, the middle stays 2 and the loop ends. With no entries, number and
    // lastNumber are both 0, so the loop ends before any entry is read.
    for (;;) {
        uint32_t number = (start + limit) / 2;
        if (lastNumber == number) {
            break;
        }
        lastNumber = number;
        int result = strcmp(tocEntryName, base + toc->entry[number].nameOffset);
        if (result < 0) {
            limit = number;
        } else if (result > 0) {
            // The start stays on the entry just compared instead of moving past it, so the range
            // never becomes empty. The loop therefore depends on the repeated-middle test above to
            // end.
            start = number;
        } else {
            *pLength = offsetTOCItemLength(pData, number);
            // Only the address is computed here. The item's own header has not been looked at,
            // neither now nor when the table was checked; udata_isValidItem does that.
            return reinterpret_cast<const DataHeader *>(base + toc->entry[number].dataOffset);
        }
    }
    *pLength = -1;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Pointer table of contents ("ToCP"), only for packages in memory
// ---------------------------------------------------------------------------

inline const PointerTOC *pointerTOC(const UDataMemory *pData) {
    return static_cast<const PointerTOC *>(pData->toc);
}

uint32_t pointerTOCEntryCount(const UDataMemory *pData) {
    return pData->toc != nullptr ? pointerTOC(pData)->count : 0;
}

const DataHeader *pointerTOCLookupFn(const UDataMemory *pData, const char *name,
                                     int32_t *pLength, UErrorCode * /*pErrorCode*/) {
    const PointerTOC *toc = pointerTOC(pData);
    *pLength = -1;
    if (toc == nullptr) {
        return nullptr;
    }
    // This is the same search as in offsetTOCLookupFn, and it needs the entry names in strcmp
    // order too.
    uint32_t start = 0, limit = toc->count, lastNumber = limit;
    for (;;) {
        uint32_t number = (start + limit) / 2;
        if (lastNumber == number) {
            break;
        }
        lastNumber = number;
        int result = strcmp(name, toc->entry[number].entryName);
        if (result < 0) {
            limit = number;
        } else if (result > 0) {
            start = number;
        } else {
            // The table stores no lengths, so *pLength stays -1 for a found item as well. The
            // stored address may point at alignment filler, hence the normalizing.
            return UDataMemory_normalizeDataPointer(toc->entry[number].pHeader);
        }
    }
    return nullptr;
}

// The addresses of these two objects also tell the kinds apart: udata_getPackageItem compares
// lookupFunctions with CmnDFuncs to choose the table layout.
const commonDataFuncs CmnDFuncs = {offsetTOCLookupFn, offsetTOCEntryCount};
const commonDataFuncs ToCPFuncs = {pointerTOCLookupFn, pointerTOCEntryCount};

// Checks an offset table of contents of tocLength bytes (the package after
// its header) that is outside input.
bool offsetTOCIsSound(const UDataOffsetTOC *toc, uint32_t tocLength) {
    // The count takes the first four bytes, so they must be present before it is read.
    if (tocLength < 4) {
        return false;
    }
    uint32_t count = toc->count;
    // Dividing the available bytes, rather than multiplying the count, keeps a huge count from
    // wrapping around and passing. If an entry takes 8 bytes, a table of 20 bytes has room for at
    // most two.
    if (count > (tocLength - 4) / sizeof(UDataOffsetTOCEntry)) {
        return false;
    }
    const char *base = reinterpret_cast<const char *>(toc);
    uint32_t previousData = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameOffset = toc->entry[i].nameOffset;
        uint32_t dataOffset = toc->entry[i].dataOffset;
        // The range test must come first: with an offset past the end, tocLength - nameOffset
        // would wrap to a huge search length for memchr.
        if (nameOffset >= tocLength ||
            memchr(base + nameOffset, 0, tocLength - nameOffset) == nullptr) {
            return false;
        }
        // Items follow one another in table order (their lengths are the
        // differences of the offsets) and start 4-aligned like the table,
        // so that readers may load their header fields and arrays directly.
        if (dataOffset > tocLength || dataOffset < previousData || (dataOffset & 3) != 0) {
            return false;
        }
        // Equal offsets pass and give an item of length 0, which udata_isValidItem later turns
        // down as too short for a header.
        previousData = dataOffset;
    }
    // The order of the names is not tested. Unsorted names can make a lookup miss an entry, but
    // the index it uses still stays below count.
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Headers
// ---------------------------------------------------------------------------

U_CAPI uint16_t U_EXPORT2 udata_getHeaderSize(const DataHeader *udh) {
    if (udh == nullptr) {
        return 0;
    }
    uint16_t size = udh->dataHeader.headerSize;
    // The flag describes the byte order of the header it sits in. A size stored in the other order
    // is swapped, so 0x2000 read here means 0x0020, or 32 bytes.
    return udh->info.isBigEndian == U_IS_BIG_ENDIAN ? size : swap16(size);
}

U_CAPI uint16_t U_EXPORT2 udata_getInfoSize(const UDataInfo *info) {
    if (info == nullptr) {
        return 0;
    }
    return info->isBigEndian == U_IS_BIG_ENDIAN ? info->size : swap16(info->size);
}

U_CFUNC_HIDDEN UBool udata_isValidItem(const DataHeader *header, int32_t length) {
    if (header == nullptr) {
        return FALSE;
    }
    // A negative length means unknown, and then only the magic bytes are tested. A known length is
    // tested before the magic so that short data is not read past its end.
    if (length >= 0) {
        if (length < UDATA_MIN_HEADER_SIZE) {
            return FALSE;
        }
    }
    if (header->dataHeader.magic1 != UDATA_MAGIC1 || header->dataHeader.magic2 != UDATA_MAGIC2) {
        return FALSE;
    }
    if (length >= 0) {
        // udata_getMemory and udata_getInfo read up to the header size.
        uint16_t headerSize = udata_getHeaderSize(header);
        uint16_t infoSize = udata_getInfoSize(&header->info);
        // The info structure starts 4 bytes into the header, so an info size of 20 needs a header
        // size of at least 24. Both sizes come from helpers that swap, so items of either byte
        // order are accepted.
        if (headerSize > length || (int32_t)infoSize + 4 > (int32_t)headerSize) {
            return FALSE;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// UDataMemory
// ---------------------------------------------------------------------------

U_CFUNC_HIDDEN void UDataMemory_init(UDataMemory *This) {
    // Nothing the handle held before is released, so a handle that owns a mapping must be closed
    // rather than initialised again.
    uprv_memset(This, 0, sizeof(*This));
    This->length = -1;
}

U_CFUNC_HIDDEN void UDataMemory_copy(UDataMemory *This, const UDataMemory *source) {
    // The flag describes where This itself is stored, not the data. Taking it from source could
    // make udata_close free a handle that is not on the heap, or fail to free one that is.
    UBool onHeap = This->onHeap;
    // The mapping fields are copied too, so both handles then name the same mapping and only one
    // of them may unmap it.
    uprv_memcpy(This, source, sizeof(*This));
    This->onHeap = onHeap;
}

U_CFUNC_HIDDEN UDataMemory *UDataMemory_createNewInstance(UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    UDataMemory *This = static_cast<UDataMemory *>(uprv_malloc(sizeof(UDataMemory)));
    if (This == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    UDataMemory_init(This);
    // This must follow UDataMemory_init, which clears the flag. It makes udata_close free the
    // handle.
    This->onHeap = TRUE;
    return This;
}

U_CFUNC_HIDDEN const DataHeader *UDataMemory_normalizeDataPointer(const void *p) {
    const uint8_t *bytes = static_cast<const uint8_t *>(p);
    // At least four bytes must be readable at a non-null p. Without the magic there, filler is
    // assumed and the header after it is not verified.
    if (bytes == nullptr || (bytes[2] == UDATA_MAGIC1 && bytes[3] == UDATA_MAGIC2)) {
        return static_cast<const DataHeader *>(p);
    }
    // Compilers may put an 8-byte filler in front of data compiled into a
    // library so that the header is aligned.
    return reinterpret_cast<const DataHeader *>(bytes + 8);
}

U_CFUNC_HIDDEN void UDataMemory_setData(UDataMemory *This, const void *dataAddr) {
    // Only the header changes. On a freshly initialised handle the length stays -1, which is what
    // lets udata_checkCommonData accept a pointer table.
    This->header = UDataMemory_normalizeDataPointer(dataAddr);
}

U_CFUNC_HIDDEN UBool UDataMemory_isLoaded(const UDataMemory *This) {
    return This->header != nullptr;
}

U_CAPI const void *U_EXPORT2 udata_getRawMemory(const UDataMemory *pData) {
    return pData != nullptr ? pData->header : nullptr;
}

U_CAPI int32_t U_EXPORT2 udata_getLength(const UDataMemory *pData) {
    if (pData != nullptr && pData->header != nullptr && pData->length >= 0) {
        // This is the size of what udata_getMemory points at: an item of 1000 bytes with a 32-byte
        // header gives 968.
        return pData->length - udata_getHeaderSize(pData->header);
    }
    return -1;
}

U_CAPI const void *U_EXPORT2 udata_getMemory(UDataMemory *pData) {
    if (pData != nullptr && pData->header != nullptr) {
        return reinterpret_cast<const char *>(pData->header) + udata_getHeaderSize(pData->header);
    }
    return nullptr;
}

U_CAPI void U_EXPORT2 udata_close(UDataMemory *pData) {
    if (pData == nullptr) {
        return;
    }
    // The mapping goes first because its bounds are stored in the handle. Nothing happens for data
    // that was not mapped.
    uprv_unmapFile(pData);
    if (pData->onHeap) {
        uprv_free(pData);
    } else {
        // A handle owned by the caller ends up empty and can be used or closed again, whereas a
        // heap handle is gone after this call.
        UDataMemory_init(pData);
    }
}

U_CAPI void U_EXPORT2 udata_getInfo(UDataMemory *pData, UDataInfo *pInfo) {
    if (pInfo == nullptr) {
        return;
    }
    if (pData == nullptr || pData->header == nullptr) {
        pInfo->size = 0;
        return;
    }
    const UDataInfo *info = &pData->header->info;
    uint16_t dataInfoSize = udata_getInfoSize(info);
    // On input the size is the caller's capacity, on output the number of bytes that are valid. A
    // capacity of 20 with 16 bytes of info becomes 16, and the caller's remaining bytes are left
    // as they were.
    if (pInfo->size > dataInfoSize) {
        pInfo->size = dataInfoSize;
    }
    // The size field itself is the caller's; a capacity below it copies nothing.
    if (pInfo->size > 2) {
        uprv_memcpy(reinterpret_cast<uint8_t *>(pInfo) + 2,
                    reinterpret_cast<const uint8_t *>(info) + 2, pInfo->size - 2);
    }
    // A size of 3 would have copied only half of the reserved field, so it is swapped from 4
    // upwards.
    if (info->isBigEndian != U_IS_BIG_ENDIAN && pInfo->size >= 4) {
        pInfo->reserved = swap16(pInfo->reserved);
    }
}

// ---------------------------------------------------------------------------
// Packages
// ---------------------------------------------------------------------------

U_CFUNC_HIDDEN void udata_checkCommonData(UDataMemory *udm, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return;
    }
    const DataHeader *h = udm != nullptr ? udm->header : nullptr;
    const int32_t length = udm != nullptr ? udm->length : -1;
    // Each later step runs only while ok still holds, so no field is read before the tests it
    // depends on have passed.
    bool ok = h != nullptr;
    if (ok && length >= 0 && length < UDATA_MIN_HEADER_SIZE) {
        ok = false;  // not even the fields tested below are there
    }
    // The byte order must match because the tables are read in place, without swapping.
    ok = ok && h->dataHeader.magic1 == UDATA_MAGIC1 && h->dataHeader.magic2 == UDATA_MAGIC2 &&
         h->info.isBigEndian == U_IS_BIG_ENDIAN && h->info.charsetFamily == U_CHARSET_FAMILY;
    const commonDataFuncs *funcs = nullptr;
    if (ok) {
        const uint8_t *f = h->info.dataFormat;
        if (f[0] == 0x43 && f[1] == 0x6d && f[2] == 0x6e && f[3] == 0x44 &&  // "CmnD"
            h->info.formatVersion[0] == 1) {
            funcs = &CmnDFuncs;
        } else if (f[0] == 0x54 && f[1] == 0x6f && f[2] == 0x43 && f[3] == 0x50 &&  // "ToCP"
                   h->info.formatVersion[0] == 1 && length < 0) {
            // A pointer table holds addresses: it can only come from memory
            // of this process, never from a file.
            funcs = &ToCPFuncs;
        }
        ok = funcs != nullptr;
    }
    const uint16_t headerSize = ok ? udata_getHeaderSize(h) : 0;
    if (ok && length >= 0) {
        uint16_t infoSize = udata_getInfoSize(&h->info);
        // The order matters: the header must fit before length - headerSize is computed, or the
        // unsigned table length would wrap. The header size must be a multiple of 4 because the
        // table, and the item offsets counted from it, rely on that alignment.
        ok = headerSize <= length && (int32_t)infoSize + 4 <= (int32_t)headerSize &&
             (headerSize & 3) == 0 &&
             offsetTOCIsSound(reinterpret_cast<const UDataOffsetTOC *>(
                                  reinterpret_cast<const char *>(h) + headerSize),
                              (uint32_t)(length - headerSize));
    }
    if (!ok) {
        *err = U_INVALID_FORMAT_ERROR;
        if (udm != nullptr) {
            // This frees a heap handle, so after a failure the caller must neither use nor close
            // such a handle.
            udata_close(udm);
        }
        return;
    }
    // Both fields are set only after every check has passed, so a non-null lookupFunctions implies
    // a usable table.
    udm->lookupFunctions = funcs;
    udm->toc = reinterpret_cast<const char *>(h) + headerSize;
}

U_CAPI int32_t U_EXPORT2 udata_getPackageItemCount(const UDataMemory *pkg) {
    if (pkg == nullptr || pkg->lookupFunctions == nullptr) {
        return 0;
    }
    return (int32_t)pkg->lookupFunctions->NumEntries(pkg);
}

U_CAPI const char *U_EXPORT2 udata_getPackageItem(const UDataMemory *pkg, int32_t index,
                                                  const DataHeader **pItem, int32_t *pLength) {
    // A null handle or a plain item has a count of 0, so every index is rejected here and pkg is
    // not dereferenced below.
    if (index < 0 || index >= udata_getPackageItemCount(pkg)) {
        return nullptr;
    }
    const char *name;
    const DataHeader *item;
    int32_t length;
    if (pkg->lookupFunctions == &CmnDFuncs) {
        const UDataOffsetTOC *toc = offsetTOC(pkg);
        const char *base = reinterpret_cast<const char *>(toc);
        name = base + toc->entry[index].nameOffset;
        item = reinterpret_cast<const DataHeader *>(base + toc->entry[index].dataOffset);
        length = offsetTOCItemLength(pkg, (uint32_t)index);
    } else {
        const PointerTOC *toc = pointerTOC(pkg);
        name = toc->entry[index].entryName;
        item = UDataMemory_normalizeDataPointer(toc->entry[index].pHeader);
        length = -1;
    }
    if (pItem != nullptr) {
        *pItem = item;
    }
    if (pLength != nullptr) {
        *pLength = length;
    }
    return name;
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

U_CFUNC_HIDDEN UBool uprv_pathIsAbsolute(const char *path) {
    return path != nullptr && path[0] == '/';
}

U_CFUNC_HIDDEN UBool uprv_mapFile(UDataMemory *pData, const char *path) {
    UDataMemory_init(pData);
    // Open first and examine what was opened, so that the size belongs to the
    // mapped file; O_NONBLOCK keeps a FIFO on the data path from blocking.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return FALSE;
    }
    struct stat st;
    // An empty file cannot be mapped, and the upper limit exists because the handle keeps the
    // length as an int32_t.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > INT32_MAX) {
        close(fd);
        return FALSE;
    }
    void *data = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_SHARED, fd, 0);
    // The mapping stays valid without the descriptor, so it is closed whether or not mmap
    // succeeded.
    close(fd);
    if (data == MAP_FAILED) {
        return FALSE;
    }
    pData->header = static_cast<const DataHeader *>(data);
    pData->mappedStart = data;
    // Setting the end marks the handle as owner of the mapping, which uprv_unmapFile tests.
    pData->mappedEnd = static_cast<const char *>(data) + st.st_size;
    pData->length = (int32_t)st.st_size;
    return TRUE;
}

U_CFUNC_HIDDEN void uprv_unmapFile(UDataMemory *pData) {
    if (pData != nullptr && pData->mappedEnd != nullptr) {
        munmap(const_cast<void *>(pData->mappedStart),
               (size_t)(static_cast<const char *>(pData->mappedEnd) -
                        static_cast<const char *>(pData->mappedStart)));
        // The header pointed into the mapping, so it has to go too. The toc and length fields keep
        // their old values here; udata_close resets them.
        pData->header = nullptr;
        pData->mappedStart = nullptr;
        pData->mappedEnd = nullptr;
    }
}
