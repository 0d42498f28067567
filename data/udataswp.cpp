// Data swapping: the swapper record with its primitive functions, the
// standard data header and blocks of invariant strings.

#include "data/udataswp.h"

#include "foundation/uarrsort.h"

#include "data/ucmndata.h"
#include "data/uinvswp.h"
#include "foundation/cmemory.h"

#include <stdlib.h>
#include <string.h>

namespace {

/* Readers and writers ------------------------------------------------------ */

uint16_t readSwapUInt16(uint16_t x) { return (uint16_t)((x << 8) | (x >> 8)); }

uint16_t readUInt16Direct(uint16_t x) { return x; }

// Reverses the bytes with shifts and masks: 0x11223344 yields the parts 0x44000000, 0x330000,
// 0x2200 and 0x11, which combine to 0x44332211. The reversal is its own inverse, so the swapping
// writers reuse the swapping readers.
uint32_t readSwapUInt32(uint32_t x) {
    return (x << 24) | ((x << 8) & 0xff0000) | ((x >> 8) & 0xff00) | (x >> 24);
}

uint32_t readUInt32Direct(uint32_t x) { return x; }

void writeSwapUInt16(uint16_t *p, uint16_t x) { *p = readSwapUInt16(x); }

void writeUInt16Direct(uint16_t *p, uint16_t x) { *p = x; }

// The value is stored as a whole uint32_t, so p must be aligned. udata_swapPackage therefore
// writes into local variables and copies their bytes into the table.
void writeSwapUInt32(uint32_t *p, uint32_t x) { *p = readSwapUInt32(x); }

void writeUInt32Direct(uint32_t *p, uint32_t x) { *p = x; }

/* Array functions ---------------------------------------------------------- */

bool checkArrayArgs(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    int32_t unit, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    // The mask test relies on unit being a power of two: for unit 4, a length of 6 gives 6 & 3 = 2
    // and is rejected, while 8 & 3 = 0 passes. Unlike the header function, the array functions do
    // not take -1 as a request to measure.
    if (ds == nullptr || inData == nullptr || length < 0 || (length & (unit - 1)) != 0 ||
        outData == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

// The length counts bytes, not units. A return of 0 can mean an empty array or a failure, so
// callers must look at pErrorCode to tell them apart.
int32_t copyArray16(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    UErrorCode *pErrorCode) {
    if (!checkArrayArgs(ds, inData, length, outData, 2, pErrorCode)) {
        return 0;
    }
    if (length > 0 && inData != outData) {
        uprv_memmove(outData, inData, (size_t)length);
    }
    return length;
}

// Byte-by-byte access keeps unaligned input (inside packages) well defined.
int32_t swapArray16(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    UErrorCode *pErrorCode) {
    if (!checkArrayArgs(ds, inData, length, outData, 2, pErrorCode)) {
        return 0;
    }
    const uint8_t *p = static_cast<const uint8_t *>(inData);
    uint8_t *q = static_cast<uint8_t *>(outData);
    for (int32_t i = 0; i < length; i += 2) {
        // Both bytes are read before either is written, so the loop also works in place, when p
        // and q are the same pointer.
        uint8_t b0 = p[i], b1 = p[i + 1];
        q[i] = b1;
        q[i + 1] = b0;
    }
    return length;
}

int32_t copyArray32(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    UErrorCode *pErrorCode) {
    if (!checkArrayArgs(ds, inData, length, outData, 4, pErrorCode)) {
        return 0;
    }
    if (length > 0 && inData != outData) {
        uprv_memmove(outData, inData, (size_t)length);
    }
    return length;
}

int32_t swapArray32(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    UErrorCode *pErrorCode) {
    if (!checkArrayArgs(ds, inData, length, outData, 4, pErrorCode)) {
        return 0;
    }
    const uint8_t *p = static_cast<const uint8_t *>(inData);
    uint8_t *q = static_cast<uint8_t *>(outData);
    for (int32_t i = 0; i < length; i += 4) {
        // As in swapArray16, the whole unit is loaded first so that an in-place swap does not read
        // bytes it has just overwritten.
        uint8_t b0 = p[i], b1 = p[i + 1], b2 = p[i + 2], b3 = p[i + 3];
        q[i] = b3;
        q[i + 1] = b2;
        q[i + 2] = b1;
        q[i + 3] = b0;
    }
    return length;
}

// Reads a 16-bit header field in the byte order given by the header itself.
uint16_t readHeader16(const uint8_t *p, UBool isBigEndian) {
    // Building the value from single bytes makes it independent of host byte order and alignment:
    // the bytes 00 20 give 32 as big-endian and 8192 as little-endian.
    return isBigEndian ? (uint16_t)((p[0] << 8) | p[1]) : (uint16_t)((p[1] << 8) | p[0]);
}

}  // namespace

U_CAPI int16_t U_EXPORT2 udata_readInt16(const UDataSwapper *ds, int16_t x) {
    // The bits travel as unsigned and become signed only after the reader has run, so the sign
    // comes from the converted value: with a swapping reader 0xFEFF becomes 0xFFFE, which is -2.
    return (int16_t)ds->readUInt16((uint16_t)x);
}

U_CAPI int32_t U_EXPORT2 udata_readInt32(const UDataSwapper *ds, int32_t x) {
    return (int32_t)ds->readUInt32((uint32_t)x);
}

U_CAPI UDataSwapper *U_EXPORT2 udata_openSwapper(UBool inIsBigEndian, uint8_t inCharset,
                                                 UBool outIsBigEndian, uint8_t outCharset,
                                                 UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    // The family choices below are two-way tests, so any other value has to be rejected here or it
    // would be treated as EBCDIC.
    if (inCharset > U_EBCDIC_FAMILY || outCharset > U_EBCDIC_FAMILY) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UDataSwapper *swapper = static_cast<UDataSwapper *>(uprv_malloc(sizeof(UDataSwapper)));
    if (swapper == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Zeroing the record leaves printError and its context null, which udata_printError takes as
    // no printer set.
    uprv_memset(swapper, 0, sizeof(UDataSwapper));
    // Reducing the flags to 0 or 1 matters because they are compared with each other and with
    // hostBig below; two different nonzero values would otherwise count as different byte orders.
    swapper->inIsBigEndian = inIsBigEndian != 0;
    swapper->inCharset = inCharset;
    swapper->outIsBigEndian = outIsBigEndian != 0;
    swapper->outCharset = outCharset;

    UBool hostBig = U_IS_BIG_ENDIAN;
    // Readers turn input order into host order, so they depend on the input and the host alone.
    // The writers below depend on the output and the host in the same way.
    if (swapper->inIsBigEndian == hostBig) {
        swapper->readUInt16 = readUInt16Direct;
        swapper->readUInt32 = readUInt32Direct;
    } else {
        swapper->readUInt16 = readSwapUInt16;
        swapper->readUInt32 = readSwapUInt32;
    }
    if (swapper->outIsBigEndian == hostBig) {
        swapper->writeUInt16 = writeUInt16Direct;
        swapper->writeUInt32 = writeUInt32Direct;
    } else {
        swapper->writeUInt16 = writeSwapUInt16;
        swapper->writeUInt32 = writeSwapUInt32;
    }
    // The comparison function follows the output family only, because its byte string is already
    // in output form.
    swapper->compareInvChars =
        outCharset == U_ASCII_FAMILY ? uprv_compareInvAscii : uprv_compareInvEbcdic;
    // The array functions convert input directly to output, so the host does not matter. From
    // big-endian to big-endian on a little-endian host, the readers and writers reverse bytes but
    // the arrays are just copied.
    if (swapper->inIsBigEndian == swapper->outIsBigEndian) {
        swapper->swapArray16 = copyArray16;
        swapper->swapArray32 = copyArray32;
    } else {
        swapper->swapArray16 = swapArray16;
        swapper->swapArray32 = swapArray32;
    }
    // Even when the families are equal, the chosen function still checks each byte for being
    // invariant; it is not a plain copy.
    if (inCharset == U_ASCII_FAMILY) {
        swapper->swapInvChars =
            outCharset == U_ASCII_FAMILY ? uprv_copyAscii : uprv_ebcdicFromAscii;
    } else {
        swapper->swapInvChars =
            outCharset == U_EBCDIC_FAMILY ? uprv_copyEbcdic : uprv_asciiFromEbcdic;
    }
    return swapper;
}

U_CAPI UDataSwapper *U_EXPORT2 udata_openSwapperForInputData(const void *data, int32_t length,
                                                             UBool outIsBigEndian,
                                                             uint8_t outCharset,
                                                             UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    // A negative length means unknown and skips the size test; the header is then read on the
    // caller's word that it is there.
    if (data == nullptr || (length >= 0 && length < UDATA_MIN_HEADER_SIZE) ||
        outCharset > U_EBCDIC_FAMILY) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const uint8_t *p = static_cast<const uint8_t *>(data);
    // These are single-byte fields, so they can be tested before the byte order of the item is
    // known.
    if (p[2] != UDATA_MAGIC1 || p[3] != UDATA_MAGIC2 || p[10] != 2) {
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    UBool inIsBigEndian = p[8];
    // The family byte is passed on as found; udata_openSwapper checks its range.
    uint8_t inCharset = p[9];
    // No swapper exists yet, so the two size fields are decoded with the byte order that the
    // header itself declares.
    uint16_t headerSize = readHeader16(p, inIsBigEndian != 0);
    uint16_t infoSize = readHeader16(p + 4, inIsBigEndian != 0);
    // The 4 bytes before the info block hold the header size and the magic bytes. An info size of
    // 20 thus needs a header size of at least 24. The sum is computed as int, so it cannot wrap at
    // 16 bits.
    if (headerSize < UDATA_MIN_HEADER_SIZE || infoSize < sizeof(UDataInfo) ||
        headerSize < infoSize + 4 || (length >= 0 && length < headerSize)) {
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    return udata_openSwapper(inIsBigEndian, inCharset, outIsBigEndian, outCharset, pErrorCode);
}

U_CAPI void U_EXPORT2 udata_closeSwapper(UDataSwapper *ds) { uprv_free(ds); }

U_CAPI int32_t U_EXPORT2 udata_swapDataHeader(const UDataSwapper *ds, const void *inData,
                                              int32_t length, void *outData,
                                              UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (ds == nullptr || inData == nullptr || length < -1 || (length > 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const DataHeader *pHeader = static_cast<const DataHeader *>(inData);
    // The length is tested first so that a known but too short input is rejected before its fields
    // are read.
    if ((length >= 0 && length < UDATA_MIN_HEADER_SIZE) ||
        pHeader->dataHeader.magic1 != UDATA_MAGIC1 || pHeader->dataHeader.magic2 != UDATA_MAGIC2 ||
        pHeader->info.ucharSize != 2) {
        udata_printError(ds, "udata_swapDataHeader(): initial bytes do not look like QEL data\n");
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // Both sizes are saved as host values before anything is written. In place, the fields
    // themselves are converted further down and could not be read this way again.
    uint16_t headerSize = ds->readUInt16(pHeader->dataHeader.headerSize);
    uint16_t infoSize = ds->readUInt16(pHeader->info.size);
    if (headerSize < UDATA_MIN_HEADER_SIZE || infoSize < sizeof(UDataInfo) ||
        headerSize < infoSize + 4 || (length >= 0 && length < headerSize)) {
        udata_printError(ds,
                         "udata_swapDataHeader(): header size mismatch - headerSize %d infoSize "
                         "%d length %d\n",
                         headerSize, infoSize, length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // A length of 0 has already failed the minimum size test, so only -1 skips this block, and
    // outData is not touched then.
    if (length > 0) {
        DataHeader *outHeader = static_cast<DataHeader *>(outData);
        if (inData != outData) {
            // Copying the whole header first carries over everything that needs no conversion,
            // such as the format bytes, the NUL after the text and any padding. The steps below
            // then overwrite only what changes.
            uprv_memmove(outHeader, pHeader, headerSize);
        }
        outHeader->info.isBigEndian = ds->outIsBigEndian;
        outHeader->info.charsetFamily = ds->outCharset;
        ds->swapArray16(ds, &pHeader->dataHeader.headerSize, 2, &outHeader->dataHeader.headerSize,
                        pErrorCode);
        // Four bytes cover two 16-bit units: the info size and the reserved word behind it.
        ds->swapArray16(ds, &pHeader->info.size, 4, &outHeader->info.size, pErrorCode);
        // The free text after the info block (a copyright line, say).
        int32_t offset = 4 + infoSize;
        const char *s = reinterpret_cast<const char *>(pHeader) + offset;
        int32_t maxLength = headerSize - offset;
        int32_t textLength = 0;
        // The scan stops at the NUL or at the end of the header, whichever comes first. With a
        // header size of 32 and an info size of 20, the text starts at 24 and has at most 8 bytes.
        while (textLength < maxLength && s[textLength] != 0) {
            ++textLength;
        }
        ds->swapInvChars(ds, s, textLength, reinterpret_cast<char *>(outHeader) + offset,
                         pErrorCode);
        // One check is enough for all three calls, since each of them returns at once when an
        // earlier one has failed.
        if (U_FAILURE(*pErrorCode)) {
            return 0;
        }
    }
    return headerSize;
}

U_CAPI int32_t U_EXPORT2 udata_swapInvStringBlock(const UDataSwapper *ds, const void *inData,
                                                  int32_t length, void *outData,
                                                  UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (ds == nullptr || inData == nullptr || length < 0 || (length > 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const char *inChars = static_cast<const char *>(inData);
    int32_t stringsLength = length;
    // Trims back to just after the last NUL: for the five bytes a, b, NUL, c, d the length becomes
    // 3. Without any NUL it becomes 0 and the whole block counts as padding.
    while (stringsLength > 0 && inChars[stringsLength - 1] != 0) {
        --stringsLength;
    }
    ds->swapInvChars(ds, inData, stringsLength, outData, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // The padding is copied without the invariant check, so it may hold any bytes. In place it is
    // already where it belongs.
    if (inData != outData && stringsLength < length) {
        uprv_memcpy(static_cast<char *>(outData) + stringsLength, inChars + stringsLength,
                    (size_t)(length - stringsLength));
    }
    return length;
}

U_CAPI void U_EXPORT2 udata_printError(const UDataSwapper *ds, const char *fmt, ...) {
    // Callers report errors without testing for a printer first; a null swapper is accepted too,
    // because errors can arise before ds has been checked.
    if (ds != nullptr && ds->printError != nullptr) {
        va_list args;
        va_start(args, fmt);
        ds->printError(ds->printErrorContext, fmt, args);
        va_end(args);
    }
}

/* Packages ------------------------------------------------------------------ */

namespace {

// One table entry in host byte order. Both offsets count from the start of the table of contents,
// that is, from the end of the package header, not from the start of the package.
struct PackageEntry {
    const char *name;  // input name, later the output name
    uint32_t nameOffset;
    uint32_t dataOffset;
    int32_t itemLength;  // bytes up to the next item
};

// Comparing rather than subtracting keeps the sign right over the full uint32_t range, where a
// difference need not fit into int32_t.
int32_t compareByNameOffset(const void * /*context*/, const void *a, const void *b) {
    uint32_t x = static_cast<const PackageEntry *>(a)->nameOffset;
    uint32_t y = static_cast<const PackageEntry *>(b)->nameOffset;
    return x < y ? -1 : (x > y ? 1 : 0);
}

int32_t compareByDataOffset(const void * /*context*/, const void *a, const void *b) {
    uint32_t x = static_cast<const PackageEntry *>(a)->dataOffset;
    uint32_t y = static_cast<const PackageEntry *>(b)->dataOffset;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The table of contents is sorted by strcmp of the names as the host of
// the output family sees them.
int32_t compareByName(const void * /*context*/, const void *a, const void *b) {
    // The names must already point to converted text. The order can differ between families:
    // digits sort before lowercase letters in ASCII but after them in EBCDIC.
    return strcmp(static_cast<const PackageEntry *>(a)->name,
                  static_cast<const PackageEntry *>(b)->name);
}

}  // namespace

// Works on a host-order copy of the table in entries. All entries are checked before any item is
// converted; then come the items, the names and last the table itself. The entries are sorted
// three times, by name offset, data offset and output name, and each step relies on the order left
// by the sort before it.
U_CFUNC int32_t udata_swapPackage(const UDataSwapper *ds, const void *inData, int32_t length,
                                  void *outData, UDataSwapItemFn *swapItem, void *context,
                                  UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (swapItem == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // This call also checks ds, inData, length and outData for the rest of the function. It writes
    // the output header before the package format is known.
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }
    const DataHeader *pHeader = static_cast<const DataHeader *>(inData);
    const UDataInfo &info = pHeader->info;
    // Reading inData here is still right after an in-place header swap, since these fields are
    // single bytes that the swap leaves alone.
    if (!(info.dataFormat[0] == 0x43 && info.dataFormat[1] == 0x6d &&
          info.dataFormat[2] == 0x6e && info.dataFormat[3] == 0x44 &&
          info.formatVersion[0] == 1)) {
        udata_printError(ds,
                         "udata_swapPackage(): data format %02x.%02x.%02x.%02x (format version "
                         "%02x) is not a package\n",
                         info.dataFormat[0], info.dataFormat[1], info.dataFormat[2],
                         info.dataFormat[3], info.formatVersion[0]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *inToc = static_cast<const uint8_t *>(inData) + headerSize;
    // Without a length the table of contents is trusted (measuring only).
    int64_t tocLength = length >= 0 ? (int64_t)length - headerSize : INT32_MAX;
    uint32_t count;
    if (tocLength < 4) {
        udata_printError(ds, "udata_swapPackage(): too few bytes (%d) for the table of contents\n",
                         length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    uprv_memcpy(&count, inToc, 4);
    count = ds->readUInt32(count);
    // The table is a 4-byte count followed by 8 bytes per entry, so 3 entries end at 28. The sum
    // needs 64 bits because a damaged count near 2^32 would overflow 32 bits and slip past the
    // next test.
    int64_t entriesEnd = 4 + 8 * (int64_t)count;
    if (entriesEnd > tocLength) {
        udata_printError(ds,
                         "udata_swapPackage(): too few bytes (%d) for %u table of contents "
                         "entries\n",
                         length, count);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // An empty package still asks for one entry, because an allocation of 0 bytes may return null
    // and would look like a failure.
    PackageEntry *entries =
        static_cast<PackageEntry *>(uprv_malloc((count > 0 ? count : 1) * sizeof(PackageEntry)));
    if (entries == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t words[2];
        uprv_memcpy(words, inToc + 4 + 8 * (size_t)i, 8);
        PackageEntry &e = entries[i];
        e.nameOffset = ds->readUInt32(words[0]);
        e.dataOffset = ds->readUInt32(words[1]);
        e.name = reinterpret_cast<const char *>(inToc) + e.nameOffset;
        // Names and items must lie behind the table. A name needs at least one byte, so its offset
        // must be below the end, while an item offset may equal the end and is left to the swap
        // function.
        bool ok = e.nameOffset >= entriesEnd && e.nameOffset < tocLength &&
                  e.dataOffset >= entriesEnd && e.dataOffset <= tocLength;
        if (ok && length >= 0) {
            // Requires a NUL within the remaining bytes, so that the later strlen and strcmp calls
            // stay inside the package. With an unknown length there is no end to search up to.
            ok = memchr(e.name, 0, (size_t)(tocLength - e.nameOffset)) != nullptr;
        }
        if (!ok) {
            udata_printError(ds,
                             "udata_swapPackage(): entry %u (name at %u, item at %u) lies outside "
                             "the package\n",
                             i, e.nameOffset, e.dataOffset);
            uprv_free(entries);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        // The item swap functions read the items' headers and words in
        // place: an item must start 4-byte aligned (as the package tool's
        // 16-byte alignment gives) in a 4-byte aligned package.
        if (((uint32_t)headerSize + e.dataOffset) % 4 != 0) {
            udata_printError(ds, "udata_swapPackage(): entry %u has its item at %u, not 4-byte aligned\n", i,
                             (uint32_t)headerSize + e.dataOffset);
            uprv_free(entries);
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return 0;
        }
    }
    // The names and the items are converted one by one: a byte shared by
    // two of them would be converted twice in place but once from a
    // separate input. Names may be shared whole (the same offset) but must
    // not overlap otherwise, and all of them lie before the first item
    // (items run from the first item to the end of the package). The
    // checks are the same when measuring, so that measuring fails when
    // swapping would. The library's own sort: qsort may allocate scratch
    // memory behind the memory hooks.
    uprv_sortArray(entries, (int32_t)count, (int32_t)sizeof(PackageEntry), compareByNameOffset,
                   nullptr, FALSE, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        uprv_free(entries);
        return 0;
    }
    uint32_t firstItem = UINT32_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        // The entries are in name order here, so the lowest item offset has to be searched for.
        firstItem = entries[i].dataOffset < firstItem ? entries[i].dataOffset : firstItem;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const PackageEntry &e = entries[i];
        // The end is exclusive and includes the NUL: a two-letter name at offset 40 ends at 43, so
        // the next name may start at 43 but not at 42.
        uint64_t nameEnd = (uint64_t)e.nameOffset + strlen(e.name) + 1;
        uint32_t j = i + 1;
        // Entries sharing this very name are skipped, so that the overlap test compares with the
        // next different offset. The sort has made them neighbours.
        while (j < count && entries[j].nameOffset == e.nameOffset) {
            ++j;
        }
        if (nameEnd > firstItem || (j < count && nameEnd > entries[j].nameOffset)) {
            udata_printError(ds,
                             "udata_swapPackage(): the name of entry %u (at %u) overlaps another name "
                             "or an item\n",
                             i, e.nameOffset);
            uprv_free(entries);
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return 0;
        }
    }
    // Item lengths: up to the next item in the file.
    uprv_sortArray(entries, (int32_t)count, (int32_t)sizeof(PackageEntry), compareByDataOffset,
                   nullptr, FALSE, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        uprv_free(entries);
        return 0;
    }
    // The package ends where its last item ends, by that item's own swap
    // function: bytes after it (padding) are copied but not counted, so
    // that measuring and swapping report the same length.
    int32_t result = headerSize + (int32_t)entriesEnd;
    if (length < 0) {
        if (count > 0) {
            const PackageEntry &last = entries[count - 1];
            // The entries are in data order, so the last one has the highest offset and alone
            // decides the package length. The other items are not passed to swapItem when
            // measuring.
            int32_t lastLength = swapItem(context, ds, last.name, inToc + last.dataOffset, -1,
                                          nullptr, pErrorCode);
            int64_t end = (int64_t)headerSize + last.dataOffset + lastLength;
            // The sum is formed in 64 bits so that a package too long for the int32_t result is
            // reported instead of wrapping.
            if (U_SUCCESS(*pErrorCode) && end > INT32_MAX) {
                *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            }
            result = (int32_t)end;
        }
        uprv_free(entries);
        return U_SUCCESS(*pErrorCode) ? result : 0;
    }
    uint8_t *outToc = static_cast<uint8_t *>(outData) + headerSize;
    if (inData != outData) {
        // Copies the complete remainder, including padding between and after items, which the swap
        // functions need not write.
        uprv_memcpy(outToc, inToc, (size_t)tocLength);
    }
    // Each item once (entries may share one), up to the next item; an
    // entry at the very end has no bytes and fails in its swap function.
    for (uint32_t i = 0; i < count && U_SUCCESS(*pErrorCode); ++i) {
        PackageEntry &e = entries[i];
        // Entries that share an item are neighbours after the sort by data offset. Converting the
        // item again would undo or spoil the first conversion in place.
        if (i > 0 && entries[i - 1].dataOffset == e.dataOffset) {
            continue;
        }
        uint32_t j = i + 1;
        while (j < count && entries[j].dataOffset == e.dataOffset) {
            ++j;
        }
        // The search for the next different offset keeps a shared item from getting length 0. The
        // last item runs to the end of the input, so its length includes any trailing padding.
        uint32_t next = j < count ? entries[j].dataOffset : (uint32_t)tocLength;
        e.itemLength = (int32_t)(next - e.dataOffset);
        int32_t itemSize = swapItem(context, ds, e.name, inToc + e.dataOffset, e.itemLength,
                                    outToc + e.dataOffset, pErrorCode);
        // Only the last group of entries sets the result: a 32-byte header, an item offset of 64
        // and an item size of 40 give 136, even if padded input is 144 bytes long.
        if (j == count) {
            result = headerSize + (int32_t)e.dataOffset + itemSize;
        }
    }
    // The names, each once (in place a second conversion would be wrong).
    for (uint32_t i = 0; i < count && U_SUCCESS(*pErrorCode); ++i) {
        PackageEntry &e = entries[i];
        bool seen = false;
        for (uint32_t j = 0; j < i && !seen; ++j) {
            // The entries are now in data order, so equal name offsets need not be neighbours and
            // all earlier entries are searched.
            seen = entries[j].nameOffset == e.nameOffset;
        }
        if (!seen) {
            ds->swapInvChars(ds, e.name, (int32_t)strlen(e.name) + 1, outToc + e.nameOffset,
                             pErrorCode);
        }
    }
    if (U_SUCCESS(*pErrorCode)) {
        // The pointers move to the converted names, since the order of the table must follow the
        // output family.
        for (uint32_t i = 0; i < count; ++i) {
            entries[i].name = reinterpret_cast<const char *>(outToc) + entries[i].nameOffset;
        }
        uprv_sortArray(entries, (int32_t)count, (int32_t)sizeof(PackageEntry), compareByName,
                       nullptr, FALSE, pErrorCode);
        uint32_t outCount;
        ds->writeUInt32(&outCount, count);
        uprv_memcpy(outToc, &outCount, 4);
        // Overwriting the table in place loses nothing, as all its values are held in entries.
        // Only the entry order changes; the offsets stay the same because names and items do not
        // move.
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t words[2];
            ds->writeUInt32(&words[0], entries[i].nameOffset);
            ds->writeUInt32(&words[1], entries[i].dataOffset);
            uprv_memcpy(outToc + 4 + 8 * (size_t)i, words, 8);
        }
    }
    uprv_free(entries);
    return U_SUCCESS(*pErrorCode) ? result : 0;
}
