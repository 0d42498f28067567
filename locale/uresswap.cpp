/*
 * ures_swap: a resource bundle in another byte order and character family.
 *
 * The key strings change character family as one block, the 16-bit area
 * changes byte order as one block (it holds only 16-bit units: table16 and
 * array16 contents and version-2 strings), and the 32-bit resources are
 * reached from the root: each is swapped once (a bit per word marks what
 * has been done, so an item shared by several parents is not swapped
 * twice). Tables of format version 1 whose keys change character family
 * are sorted again, since their lookups depend on the byte order of the
 * keys in the running family.
 *
 * The input is outside data: every offset and count is checked against
 * bundleSize before the words it names are touched, a key used for sorting
 * must lie in the key area, and a table sorted in the row buffers must fit
 * them.
 */
#include <string.h>

#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "foundation/uarrsort.h"
#include "locale/uresdata.h"
#include "props/ucol_swp.h"

namespace {

/** Rows of the sort buffers that live on the stack. */
constexpr int32_t STACK_ROW_CAPACITY = 200;
/** Bytes of the stack bit set (one bit per 32-bit word of the bundle). */
constexpr int32_t STACK_FLAG_BYTES = 800;
/** Nesting of containers beyond any real bundle; deeper input is refused, not recursed into. */
constexpr int32_t MAX_DEPTH = 512;

/** The key of an item whose key is not known (a pool key, an array item). */
const char gUnknownKey[] = "";

/** "%%CollationBin": the key of binaries holding collation data. */
const UChar gCollationBinKey[] = {0x25, 0x25, 0x43, 0x6f, 0x6c, 0x6c, 0x61, 0x74,
                                  0x69, 0x6f, 0x6e, 0x42, 0x69, 0x6e, 0};

struct Row {
    int32_t keyIndex;
    int32_t sortIndex;
};

struct TempTable {
    /** The output bundle, whose key strings are already in the output family. */
    const char *keyChars;
    Row *rows;
    int32_t *resort;
    int32_t rowCapacity;
    uint32_t *resFlags;
    int32_t localKeyLimit;
    /** The bundle's own keys lie in [keysBottom, keysTop) bytes; keysTop is after the last NUL. */
    int32_t keysBottom;
    int32_t keysTop;
    int32_t bundleTop;
    uint8_t majorFormatVersion;
};

int32_t ures_compareRows(const void *context, const void *left, const void *right) {
    const char *keyChars = static_cast<const char *>(context);
    return (int32_t)strcmp(keyChars + static_cast<const Row *>(left)->keyIndex,
                           keyChars + static_cast<const Row *>(right)->keyIndex);
}

inline bool isLocalKey(const TempTable *t, int64_t offset) {
    return t->keysBottom <= offset && offset < t->keysTop;
}

/** True when the words [offset, offset + words) lie inside the bundle. */
inline bool fits(const TempTable *t, uint32_t offset, int64_t words) {
    return words >= 0 && (int64_t)offset + words <= t->bundleTop;
}

void outOfBounds(const UDataSwapper *ds, Resource res, UErrorCode *pErrorCode) {
    udata_printError(ds, "ures_swapResource(res=%08x): item outside the bundle\n", res);
    *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
}

void ures_swapResource(const UDataSwapper *ds, const Resource *inBundle, Resource *outBundle,
                       Resource res, const char *key, TempTable *pTempTable, int32_t depth,
                       UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    switch (RES_GET_TYPE(res)) {
    case URES_TABLE16:
    case URES_STRING_V2:
    case URES_INT:
    case URES_ARRAY16:
        // Swapped with the 16-bit area, or the value is in the word itself.
        return;
    default:
        break;
    }
    uint32_t offset = RES_GET_OFFSET(res);
    if (offset == 0) {
        return;
    }
    if (!fits(pTempTable, offset, 1)) {
        outOfBounds(ds, res, pErrorCode);
        return;
    }
    if (pTempTable->resFlags[offset >> 5] & ((uint32_t)1 << (offset & 0x1f))) {
        return;
    }
    pTempTable->resFlags[offset >> 5] |= (uint32_t)1 << (offset & 0x1f);
    if (depth >= MAX_DEPTH) {
        udata_printError(ds, "ures_swapResource(res=%08x): containers nested too deeply\n", res);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }

    const Resource *p = inBundle + offset;
    Resource *q = outBundle + offset;
    int32_t count;
    switch (RES_GET_TYPE(res)) {
    case URES_ALIAS:
    case URES_STRING:
        count = udata_readInt32(ds, (int32_t)*p);
        // The length, the units and their NUL.
        if (count < 0 || 4 * ((int64_t)offset + 1) + 2 * (int64_t)count > 4 * (int64_t)pTempTable->bundleTop) {
            outOfBounds(ds, res, pErrorCode);
            return;
        }
        ds->swapArray32(ds, p, 4, q, pErrorCode);
        ds->swapArray16(ds, p + 1, 2 * count, q + 1, pErrorCode);
        break;
    case URES_BINARY:
        count = udata_readInt32(ds, (int32_t)*p);
        if (count < 0 || 4 * ((int64_t)offset + 1) + count > 4 * (int64_t)pTempTable->bundleTop) {
            outOfBounds(ds, res, pErrorCode);
            return;
        }
        ds->swapArray32(ds, p, 4, q, pErrorCode);
        // The bytes were copied with the bundle; only collation data has
        // multi-byte fields of its own.
        if ((key != gUnknownKey && ds->compareInvChars(ds, key, -1, gCollationBinKey, 14) == 0) ||
            (key == gUnknownKey && ucol_looksLikeCollationBinary(ds, p + 1, count))) {
            ucol_swapBinary(ds, p + 1, count, q + 1, pErrorCode);
        }
        break;
    case URES_INT_VECTOR:
        count = udata_readInt32(ds, (int32_t)*p);
        if (count < 0 || !fits(pTempTable, offset, 1 + (int64_t)count)) {
            outOfBounds(ds, res, pErrorCode);
            return;
        }
        ds->swapArray32(ds, p, 4 * (1 + count), q, pErrorCode);
        break;
    case URES_TABLE:
    case URES_TABLE32: {
        const uint16_t *pKey16 = nullptr;
        uint16_t *qKey16 = nullptr;
        const int32_t *pKey32 = nullptr;
        int32_t *qKey32 = nullptr;
        uint32_t itemsOffset;
        if (RES_GET_TYPE(res) == URES_TABLE) {
            count = ds->readUInt16(*reinterpret_cast<const uint16_t *>(p));
            itemsOffset = offset + (uint32_t)(1 + count / 2);
            if (!fits(pTempTable, itemsOffset, count)) {
                outOfBounds(ds, res, pErrorCode);
                return;
            }
            pKey16 = reinterpret_cast<const uint16_t *>(p) + 1;
            qKey16 = reinterpret_cast<uint16_t *>(q) + 1;
            ds->swapArray16(ds, p, 2, q, pErrorCode);
        } else {
            count = udata_readInt32(ds, (int32_t)*p);
            if (count < 0 || !fits(pTempTable, offset, 1 + 2 * (int64_t)count)) {
                outOfBounds(ds, res, pErrorCode);
                return;
            }
            itemsOffset = offset + 1 + (uint32_t)count;
            pKey32 = reinterpret_cast<const int32_t *>(p) + 1;
            qKey32 = reinterpret_cast<int32_t *>(q) + 1;
            ds->swapArray32(ds, p, 4, q, pErrorCode);
        }
        if (count == 0) {
            break;
        }
        const Resource *pItems = inBundle + itemsOffset;
        Resource *qItems = outBundle + itemsOffset;
        for (int32_t i = 0; i < count; ++i) {
            const char *itemKey = gUnknownKey;
            if (pKey16 != nullptr) {
                int32_t keyOffset = ds->readUInt16(pKey16[i]);
                if (keyOffset < pTempTable->localKeyLimit && isLocalKey(pTempTable, keyOffset)) {
                    itemKey = pTempTable->keyChars + keyOffset;
                }
            } else {
                int32_t keyOffset = udata_readInt32(ds, pKey32[i]);
                if (keyOffset >= 0 && isLocalKey(pTempTable, keyOffset)) {
                    itemKey = pTempTable->keyChars + keyOffset;
                }
            }
            Resource item = ds->readUInt32(pItems[i]);
            ures_swapResource(ds, inBundle, outBundle, item, itemKey, pTempTable, depth + 1, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                udata_printError(ds, "ures_swapResource(table res=%08x)[%d].recurse(%08x) failed\n", res,
                                 i, item);
                return;
            }
        }
        if (pTempTable->majorFormatVersion > 1 || ds->inCharset == ds->outCharset) {
            // The order of the keys does not change: swap the arrays in place.
            if (pKey16 != nullptr) {
                ds->swapArray16(ds, pKey16, count * 2, qKey16, pErrorCode);
                ds->swapArray32(ds, pItems, count * 4, qItems, pErrorCode);
            } else {
                ds->swapArray32(ds, pKey32, count * 2 * 4, qKey32, pErrorCode);
            }
            break;
        }

        // Sort the table again by the keys in the output family.
        if (count > pTempTable->rowCapacity) {
            udata_printError(ds, "ures_swapResource(table res=%08x): %d items exceed the sort buffers (%d)\n",
                             res, count, pTempTable->rowCapacity);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        Row *rows = pTempTable->rows;
        for (int32_t i = 0; i < count; ++i) {
            int32_t keyOffset = pKey16 != nullptr ? (int32_t)ds->readUInt16(pKey16[i])
                                                  : udata_readInt32(ds, pKey32[i]);
            // Only local keys can be compared; a pool key cannot be sorted here.
            if ((pKey16 != nullptr && keyOffset >= pTempTable->localKeyLimit) ||
                !isLocalKey(pTempTable, keyOffset)) {
                udata_printError(ds, "ures_swapResource(table res=%08x)[%d]: key offset %d outside the keys\n",
                                 res, i, keyOffset);
                *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
                return;
            }
            rows[i].keyIndex = keyOffset;
            rows[i].sortIndex = i;
        }
        uprv_sortArray(rows, count, sizeof(Row), ures_compareRows, pTempTable->keyChars, FALSE,
                       pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            udata_printError(ds, "ures_swapResource(table res=%08x).uprv_sortArray(%d items) failed\n", res,
                             count);
            return;
        }
        // Permute the keys, then the items; through the resort buffer when in place.
        if (pKey16 != nullptr) {
            uint16_t *rKey16 = pKey16 != qKey16 ? qKey16 : reinterpret_cast<uint16_t *>(pTempTable->resort);
            for (int32_t i = 0; i < count; ++i) {
                ds->swapArray16(ds, pKey16 + rows[i].sortIndex, 2, rKey16 + i, pErrorCode);
            }
            if (qKey16 != rKey16) {
                uprv_memcpy(qKey16, rKey16, 2 * (size_t)count);
            }
        } else {
            int32_t *rKey32 = pKey32 != qKey32 ? qKey32 : pTempTable->resort;
            for (int32_t i = 0; i < count; ++i) {
                ds->swapArray32(ds, pKey32 + rows[i].sortIndex, 4, rKey32 + i, pErrorCode);
            }
            if (qKey32 != rKey32) {
                uprv_memcpy(qKey32, rKey32, 4 * (size_t)count);
            }
        }
        {
            Resource *r = pItems != qItems ? qItems : reinterpret_cast<Resource *>(pTempTable->resort);
            for (int32_t i = 0; i < count; ++i) {
                ds->swapArray32(ds, pItems + rows[i].sortIndex, 4, r + i, pErrorCode);
            }
            if (qItems != r) {
                uprv_memcpy(qItems, r, 4 * (size_t)count);
            }
        }
        break;
    }
    case URES_ARRAY: {
        count = udata_readInt32(ds, (int32_t)*p);
        if (count < 0 || !fits(pTempTable, offset, 1 + (int64_t)count)) {
            outOfBounds(ds, res, pErrorCode);
            return;
        }
        ds->swapArray32(ds, p++, 4, q++, pErrorCode);
        for (int32_t i = 0; i < count; ++i) {
            Resource item = ds->readUInt32(p[i]);
            ures_swapResource(ds, inBundle, outBundle, item, gUnknownKey, pTempTable, depth + 1, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                udata_printError(ds, "ures_swapResource(array res=%08x)[%d].recurse(%08x) failed\n", res, i,
                                 item);
                return;
            }
        }
        ds->swapArray32(ds, p, 4 * count, q, pErrorCode);
        break;
    }
    default:
        *pErrorCode = U_UNSUPPORTED_ERROR;
        break;
    }
}

}  // namespace

U_CAPI int32_t U_EXPORT2 ures_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    const UDataInfo *pInfo = reinterpret_cast<const UDataInfo *>(static_cast<const char *>(inData) + 4);
    if (!(pInfo->dataFormat[0] == 0x52 && pInfo->dataFormat[1] == 0x65 && pInfo->dataFormat[2] == 0x73 &&
          pInfo->dataFormat[3] == 0x42 &&
          ((pInfo->formatVersion[0] == 1 && pInfo->formatVersion[1] >= 1) || pInfo->formatVersion[0] == 2))) {
        udata_printError(ds,
                         "ures_swap(): data format %02x.%02x.%02x.%02x (format version %02x.%02x) is not a "
                         "resource bundle\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0], pInfo->formatVersion[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    TempTable tempTable;
    uprv_memset(&tempTable, 0, sizeof(tempTable));
    tempTable.majorFormatVersion = pInfo->formatVersion[0];

    // The bundle is read through 32-bit words.
    if (((uintptr_t)inData & 3) != 0 || (headerSize & 3) != 0 || (outData != nullptr && ((uintptr_t)outData & 3) != 0)) {
        udata_printError(ds, "ures_swap(): the bundle is not 4-byte aligned (header size %d)\n", headerSize);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    const Resource *inBundle = reinterpret_cast<const Resource *>(static_cast<const char *>(inData) + headerSize);
    Resource *outBundle = nullptr;
    int32_t bundleLength = -1;
    if (length >= 0) {
        outBundle = reinterpret_cast<Resource *>(static_cast<char *>(outData) + headerSize);
        bundleLength = length - headerSize;
        if (bundleLength < (1 + 5) * 4) {
            udata_printError(ds, "ures_swap(): too few bytes (%d after header) for a resource bundle\n",
                             length - headerSize);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
    }

    Resource rootRes = ds->readUInt32(*inBundle);
    const int32_t *inIndexes = reinterpret_cast<const int32_t *>(inBundle + 1);
    int32_t indexLength = udata_readInt32(ds, inIndexes[URES_INDEX_LENGTH]) & 0xff;
    if (indexLength <= URES_INDEX_MAX_TABLE_LENGTH) {
        udata_printError(ds, "ures_swap(): too few indexes for a 1.1+ resource bundle\n");
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    int32_t keysBottom = 1 + indexLength;
    int32_t keysTop = udata_readInt32(ds, inIndexes[URES_INDEX_KEYS_TOP]);
    int32_t top = udata_readInt32(ds, inIndexes[URES_INDEX_BUNDLE_TOP]);
    int32_t maxTableLength = udata_readInt32(ds, inIndexes[URES_INDEX_MAX_TABLE_LENGTH]);
    // The index words and bundleSize lie inside the given length (before reading the later indexes).
    if (bundleLength >= 0 && (bundleLength / 4 < keysBottom || bundleLength / 4 < top)) {
        udata_printError(ds, "ures_swap(): resource top %d exceeds bundle length %d\n", top, bundleLength);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    int32_t resBottom = indexLength > URES_INDEX_16BIT_TOP ? udata_readInt32(ds, inIndexes[URES_INDEX_16BIT_TOP])
                                                           : keysTop;
    // The areas nest inside the bundle: indexes, keys, 16-bit units, resources.
    if (top > (INT32_MAX - headerSize) / 4 || keysTop < keysBottom || resBottom < keysTop || top < resBottom ||
        maxTableLength < 0 || maxTableLength > top) {
        udata_printError(ds,
                         "ures_swap(): inconsistent areas: keys %d..%d, 16-bit units to %d, bundle top %d, "
                         "max table length %d\n",
                         keysBottom, keysTop, resBottom, top, maxTableLength);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    if (length < 0) {
        return headerSize + 4 * top;
    }
    tempTable.localKeyLimit = keysTop > keysBottom ? keysTop << 2 : 0;
    tempTable.keysBottom = 4 * keysBottom;
    tempTable.bundleTop = top;
    {
        const char *keys = reinterpret_cast<const char *>(inBundle);
        int32_t k = 4 * keysTop;
        while (k > tempTable.keysBottom && keys[k - 1] != 0) {
            --k;
        }
        tempTable.keysTop = k;
    }

    uint32_t stackResFlags[STACK_FLAG_BYTES / 4];
    int32_t resFlagsLength = (bundleLength + 31) >> 5;  // bytes: one bit per 32-bit word
    resFlagsLength = (resFlagsLength + 3) & ~3;
    if (resFlagsLength <= (int32_t)sizeof(stackResFlags)) {
        tempTable.resFlags = stackResFlags;
    } else {
        tempTable.resFlags = static_cast<uint32_t *>(uprv_malloc((size_t)resFlagsLength));
        if (tempTable.resFlags == nullptr) {
            udata_printError(ds, "ures_swap(): unable to allocate memory for tracking resources\n");
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return 0;
        }
    }
    uprv_memset(tempTable.resFlags, 0, (size_t)resFlagsLength);

    if (inBundle != outBundle) {
        uprv_memcpy(outBundle, inBundle, 4 * (size_t)top);
    }
    udata_swapInvStringBlock(ds, inBundle + keysBottom, 4 * (keysTop - keysBottom), outBundle + keysBottom,
                             pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        udata_printError(ds, "ures_swap().udata_swapInvStringBlock(keys[%d]) failed\n",
                         4 * (keysTop - keysBottom));
    }
    if (U_SUCCESS(*pErrorCode) && keysTop < resBottom) {
        ds->swapArray16(ds, inBundle + keysTop, (resBottom - keysTop) * 4, outBundle + keysTop, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            udata_printError(ds, "ures_swap().swapArray16(16-bit units[%d]) failed\n",
                             2 * (resBottom - keysTop));
        }
    }
    tempTable.keyChars = reinterpret_cast<const char *>(outBundle);

    Row rows[STACK_ROW_CAPACITY];
    int32_t resort[STACK_ROW_CAPACITY];
    void *heapRows = nullptr;
    if (tempTable.majorFormatVersion > 1 || maxTableLength <= STACK_ROW_CAPACITY) {
        tempTable.rows = rows;
        tempTable.resort = resort;
        tempTable.rowCapacity = STACK_ROW_CAPACITY;
    } else if (U_SUCCESS(*pErrorCode)) {
        heapRows = uprv_malloc((size_t)maxTableLength * (sizeof(Row) + 4));
        if (heapRows == nullptr) {
            udata_printError(ds, "ures_swap(): unable to allocate memory for sorting tables (max length: %d)\n",
                             maxTableLength);
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        } else {
            tempTable.rows = static_cast<Row *>(heapRows);
            tempTable.resort = reinterpret_cast<int32_t *>(tempTable.rows + maxTableLength);
            tempTable.rowCapacity = maxTableLength;
        }
    }

    if (U_SUCCESS(*pErrorCode)) {
        ures_swapResource(ds, inBundle, outBundle, rootRes, gUnknownKey, &tempTable, 0, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            udata_printError(ds, "ures_swapResource(root res=%08x) failed\n", rootRes);
        }
    }
    if (U_SUCCESS(*pErrorCode)) {
        // The root word and the indexes.
        ds->swapArray32(ds, inBundle, keysBottom * 4, outBundle, pErrorCode);
    }
    if (heapRows != nullptr) {
        uprv_free(heapRows);
    }
    if (tempTable.resFlags != stackResFlags) {
        uprv_free(tempTable.resFlags);
    }
    return U_SUCCESS(*pErrorCode) ? headerSize + 4 * top : 0;
}
