/*
 * The data header of every item and the tables of contents of packages
 * (common data): the offset form "CmnD" of package files and the pointer
 * form "ToCP" of packages compiled into a library.
 */
#ifndef QEL_UCMNDATA_H
#define QEL_UCMNDATA_H

#include "qel/udata.h"
#include "qel/utypes.h"

/** The first four bytes of every item. */
typedef struct MappedData {
    /** Bytes from the item start to its payload, in the item's byte order. */
    uint16_t headerSize;
    uint8_t magic1; /* 0xda */
    uint8_t magic2; /* 0x27 */
} MappedData;

/** The standard data header: 24 bytes, possibly followed by fill bytes. */
typedef struct DataHeader {
    MappedData dataHeader;
    UDataInfo info;
} DataHeader;

#define UDATA_MAGIC1 0xda
#define UDATA_MAGIC2 0x27

/** The smallest valid data header: the four bytes above and a 20-byte info. */
#define UDATA_MIN_HEADER_SIZE 24

/** One entry of an offset table of contents; offsets from the table's start. */
typedef struct UDataOffsetTOCEntry {
    uint32_t nameOffset;
    uint32_t dataOffset;
} UDataOffsetTOCEntry;

/** Offset table of contents ("CmnD"): count, then count entries. */
typedef struct UDataOffsetTOC {
    uint32_t count;
    UDataOffsetTOCEntry entry[1]; /* count entries */
} UDataOffsetTOC;

/** One entry of a pointer table of contents. */
typedef struct PointerTOCEntry {
    const char *entryName;
    const DataHeader *pHeader;
} PointerTOCEntry;

/** Pointer table of contents ("ToCP"): count, a reserved word, the entries. */
typedef struct PointerTOC {
    uint32_t count;
    uint32_t reserved;
    PointerTOCEntry entry[1]; /* count entries */
} PointerTOC;

/**
 * Header size of a data header, read in the header's own byte order
 * (info.isBigEndian). 0 for null.
 */
U_CAPI uint16_t U_EXPORT2 udata_getHeaderSize(const DataHeader *udh);

/** The info block's size field, read in the info's own byte order. 0 for null. */
U_CAPI uint16_t U_EXPORT2 udata_getInfoSize(const UDataInfo *info);

#endif /* QEL_UCMNDATA_H */
