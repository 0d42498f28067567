// Data swapping: the swapper record with its primitive functions, the
// standard data header and blocks of invariant strings.

#include "data/udataswp.h"

#include "data/ucmndata.h"
#include "foundation/cmemory.h"
#include "foundation/uinvchar.h"

namespace {

/* Readers and writers ------------------------------------------------------ */

uint16_t readSwapUInt16(uint16_t x) { return (uint16_t)((x << 8) | (x >> 8)); }

uint16_t readUInt16Direct(uint16_t x) { return x; }

uint32_t readSwapUInt32(uint32_t x) {
    return (x << 24) | ((x << 8) & 0xff0000) | ((x >> 8) & 0xff00) | (x >> 24);
}

uint32_t readUInt32Direct(uint32_t x) { return x; }

void writeSwapUInt16(uint16_t *p, uint16_t x) { *p = readSwapUInt16(x); }

void writeUInt16Direct(uint16_t *p, uint16_t x) { *p = x; }

void writeSwapUInt32(uint32_t *p, uint32_t x) { *p = readSwapUInt32(x); }

void writeUInt32Direct(uint32_t *p, uint32_t x) { *p = x; }

/* Array functions ---------------------------------------------------------- */

bool checkArrayArgs(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    int32_t unit, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return false;
    }
    if (ds == nullptr || inData == nullptr || length < 0 || (length & (unit - 1)) != 0 ||
        outData == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return true;
}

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
    return isBigEndian ? (uint16_t)((p[0] << 8) | p[1]) : (uint16_t)((p[1] << 8) | p[0]);
}

}  // namespace

U_CAPI int16_t U_EXPORT2 udata_readInt16(const UDataSwapper *ds, int16_t x) {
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
    if (inCharset > U_EBCDIC_FAMILY || outCharset > U_EBCDIC_FAMILY) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UDataSwapper *swapper = static_cast<UDataSwapper *>(uprv_malloc(sizeof(UDataSwapper)));
    if (swapper == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    uprv_memset(swapper, 0, sizeof(UDataSwapper));
    swapper->inIsBigEndian = inIsBigEndian != 0;
    swapper->inCharset = inCharset;
    swapper->outIsBigEndian = outIsBigEndian != 0;
    swapper->outCharset = outCharset;

    UBool hostBig = U_IS_BIG_ENDIAN;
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
    swapper->compareInvChars =
        outCharset == U_ASCII_FAMILY ? uprv_compareInvAscii : uprv_compareInvEbcdic;
    if (swapper->inIsBigEndian == swapper->outIsBigEndian) {
        swapper->swapArray16 = copyArray16;
        swapper->swapArray32 = copyArray32;
    } else {
        swapper->swapArray16 = swapArray16;
        swapper->swapArray32 = swapArray32;
    }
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
    if (data == nullptr || (length >= 0 && length < UDATA_MIN_HEADER_SIZE) ||
        outCharset > U_EBCDIC_FAMILY) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    const uint8_t *p = static_cast<const uint8_t *>(data);
    if (p[2] != UDATA_MAGIC1 || p[3] != UDATA_MAGIC2 || p[10] != 2) {
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    UBool inIsBigEndian = p[8];
    uint8_t inCharset = p[9];
    uint16_t headerSize = readHeader16(p, inIsBigEndian != 0);
    uint16_t infoSize = readHeader16(p + 4, inIsBigEndian != 0);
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
    if ((length >= 0 && length < UDATA_MIN_HEADER_SIZE) ||
        pHeader->dataHeader.magic1 != UDATA_MAGIC1 || pHeader->dataHeader.magic2 != UDATA_MAGIC2 ||
        pHeader->info.ucharSize != 2) {
        udata_printError(ds, "udata_swapDataHeader(): initial bytes do not look like QEL data\n");
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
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
    if (length > 0) {
        DataHeader *outHeader = static_cast<DataHeader *>(outData);
        if (inData != outData) {
            uprv_memmove(outHeader, pHeader, headerSize);
        }
        outHeader->info.isBigEndian = ds->outIsBigEndian;
        outHeader->info.charsetFamily = ds->outCharset;
        ds->swapArray16(ds, &pHeader->dataHeader.headerSize, 2, &outHeader->dataHeader.headerSize,
                        pErrorCode);
        ds->swapArray16(ds, &pHeader->info.size, 4, &outHeader->info.size, pErrorCode);
        // The free text after the info block (a copyright line, say).
        int32_t offset = 4 + infoSize;
        const char *s = reinterpret_cast<const char *>(pHeader) + offset;
        int32_t maxLength = headerSize - offset;
        int32_t textLength = 0;
        while (textLength < maxLength && s[textLength] != 0) {
            ++textLength;
        }
        ds->swapInvChars(ds, s, textLength, reinterpret_cast<char *>(outHeader) + offset,
                         pErrorCode);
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
    while (stringsLength > 0 && inChars[stringsLength - 1] != 0) {
        --stringsLength;
    }
    ds->swapInvChars(ds, inData, stringsLength, outData, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (inData != outData && stringsLength < length) {
        uprv_memcpy(static_cast<char *>(outData) + stringsLength, inChars + stringsLength,
                    (size_t)(length - stringsLength));
    }
    return length;
}

U_CAPI void U_EXPORT2 udata_printError(const UDataSwapper *ds, const char *fmt, ...) {
    if (ds != nullptr && ds->printError != nullptr) {
        va_list args;
        va_start(args, fmt);
        ds->printError(ds->printErrorContext, fmt, args);
        va_end(args);
    }
}
