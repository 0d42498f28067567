/*
 * UDataMemory: the handle on one opened data item or package, the lookup
 * operations of the two kinds of table of contents, and the read-only file
 * mapping behind items and packages found on the data path.
 */
#ifndef QEL_UDATAMEM_H
#define QEL_UDATAMEM_H

#include "data/ucmndata.h"
#include "qel/udata.h"
#include "qel/utypes.h"

/**
 * Looks an entry name up in a package's table of contents. Returns the
 * item's header (null when absent) and its length in *pLength (-1 when
 * unknown).
 */
typedef const DataHeader *LookupFn(const UDataMemory *pData, const char *tocEntryName,
                                   int32_t *pLength, UErrorCode *pErrorCode);
/** Number of entries of a package's table of contents. */
typedef uint32_t NumEntriesFn(const UDataMemory *pData);

/** The operations of one kind of table of contents. */
typedef struct commonDataFuncs {
    LookupFn *Lookup;
    NumEntriesFn *NumEntries;
} commonDataFuncs;

struct UDataMemory {
    /** For a package: the operations of its table of contents; else null. */
    const commonDataFuncs *lookupFunctions;
    /** The item's (or package's) header; null when nothing is loaded. */
    const DataHeader *header;
    /** For a package: its table of contents (header + header size). */
    const void *toc;
    /** True when udata_close frees the handle itself. */
    UBool onHeap;
    /** A mapping this handle owns: mappedEnd non-null means it must be unmapped. */
    const void *mappedStart;
    const void *mappedEnd;
    /**
     * Bytes of the item including its header, or -1 when unknown. A package
     * with a known length (a mapped file) is checked against it entry by
     * entry, and its items get known lengths.
     */
    int32_t length;
};

/** Everything null, length -1, not on the heap. */
U_CFUNC_HIDDEN void UDataMemory_init(UDataMemory *This);
/** Copies every field of source except that This keeps its onHeap flag. */
U_CFUNC_HIDDEN void UDataMemory_copy(UDataMemory *This, const UDataMemory *source);
/** A new initialised heap handle; U_MEMORY_ALLOCATION_ERROR when it cannot be had. */
U_CFUNC_HIDDEN UDataMemory *UDataMemory_createNewInstance(UErrorCode *pErrorCode);
/**
 * Skips the 8-byte alignment filler that may precede a header compiled into
 * a library: when the bytes at offsets 2 and 3 are not the magic, the header
 * starts 8 bytes further.
 */
U_CFUNC_HIDDEN const DataHeader *UDataMemory_normalizeDataPointer(const void *p);
/** Points the handle at an item or package in memory (after the filler). */
U_CFUNC_HIDDEN void UDataMemory_setData(UDataMemory *This, const void *dataAddr);
/** True when the handle holds a header. */
U_CFUNC_HIDDEN UBool UDataMemory_isLoaded(const UDataMemory *This);

/**
 * Checks that the handle holds a package of this platform (magic, byte
 * order, character family, format "CmnD" or "ToCP" with major version 1)
 * and sets its lookup operations and table of contents. When the length is
 * known (a mapped file), the header, the table of contents and every name
 * and item offset must lie inside it, names must end inside it and items
 * must follow one another in table order; pointer tables are not accepted
 * from files. Otherwise U_INVALID_FORMAT_ERROR and the handle is closed.
 */
U_CFUNC_HIDDEN void udata_checkCommonData(UDataMemory *udm, UErrorCode *err);

/**
 * True when the bytes at header may be handed out as an item: the magic is
 * right and, with a known length, the item holds at least a standard header
 * and its header and info sizes fit inside it.
 */
U_CFUNC_HIDDEN UBool udata_isValidItem(const DataHeader *header, int32_t length);

/* udata_getRawMemory and udata_getLength are public: qel/udata.h. */

/**
 * The package in slot (0..9) of the library's own data, filling empty slots
 * the way a search does (the linked data library, then qeldt43l.dat on the
 * data path). Null when the slot stays empty. The package belongs to the
 * library; it stays valid until u_cleanup.
 */
U_CAPI const UDataMemory *U_EXPORT2 udata_getOwnPackage(int32_t slot, UErrorCode *pErrorCode);
/** Number of items of a package handle; 0 for null or a plain item. */
U_CAPI int32_t U_EXPORT2 udata_getPackageItemCount(const UDataMemory *pkg);
/**
 * Entry name of item index of a package (table order), null when out of
 * range. *pLength (when not null) receives the item's length or -1, and
 * *pItem (when not null) its header.
 */
U_CAPI const char *U_EXPORT2 udata_getPackageItem(const UDataMemory *pkg, int32_t index,
                                                  const DataHeader **pItem, int32_t *pLength);

/** True when path is non-null and absolute. */
U_CFUNC_HIDDEN UBool uprv_pathIsAbsolute(const char *path);
/**
 * Maps a whole regular file read-only and shared. False, with the handle
 * left initialised, when it cannot be examined, opened or mapped, is empty,
 * or is longer than INT32_MAX bytes. On success header and mappedStart
 * point at the mapping, mappedEnd behind it, and length is the file size.
 */
U_CFUNC_HIDDEN UBool uprv_mapFile(UDataMemory *pData, const char *path);
/** Releases the mapping the handle owns and clears the mapping fields. */
U_CFUNC_HIDDEN void uprv_unmapFile(UDataMemory *pData);

#endif /* QEL_UDATAMEM_H */
