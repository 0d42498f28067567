/*
 * qel: opening data items.
 *
 * Data that is not compiled into the library (converter tables, resource
 * bundles, break rules, normalization data, names ...) lives in data items:
 * blocks of bytes that start with a standard header and are opened by
 * package, type and name. An item is found in the data library linked with
 * this library (the package "qeldt43l", exported as qeldt43_dat), in a
 * package file <package>.dat on the data path, or as a single file
 * <dir>/<package>[/<tree>]/<name>.<type> on the data path. Items are used in
 * place: files are mapped read-only and never copied.
 */
#ifndef QEL_UDATA_H
#define QEL_UDATA_H

#include "qel/utypes.h"

/**
 * The info block of a data header: bytes 4 to 23 of every item. Multi-byte
 * fields are in the item's own byte order (isBigEndian).
 */
typedef struct UDataInfo {
    /** Bytes of the info block from this field on (20 for this layout). */
    uint16_t size;
    /** Reserved word. */
    uint16_t reserved;
    /** 0 little-endian, 1 big-endian. */
    uint8_t isBigEndian;
    /** 0 ASCII family, 1 EBCDIC family (U_ASCII_FAMILY, U_EBCDIC_FAMILY). */
    uint8_t charsetFamily;
    /** Size of a UTF-16 code unit: 2. */
    uint8_t ucharSize;
    /** Reserved byte. */
    uint8_t reservedByte;
    /** Four bytes naming the data format, for instance "CmnD". */
    uint8_t dataFormat[4];
    /** Version of the data format: major, minor, milli, micro. */
    uint8_t formatVersion[4];
    /** Version of the contents. */
    uint8_t dataVersion[4];
} UDataInfo;

/** An opened data item; opaque. Close it with udata_close. */
typedef struct UDataMemory UDataMemory;

/**
 * Acceptance test of udata_openChoice: returns true when the candidate item
 * (its type and name as requested, and its info block) is the one wanted.
 */
typedef UBool UDataMemoryIsAcceptable(void *context, const char *type, const char *name,
                                      const UDataInfo *pInfo);

/**
 * Opens the data item name (with the extension type, which may be null or
 * empty) of the package named by path.
 *
 * path null, "QELDATA", or starting with "qeldt43l-" or "QELDATA-" means the
 * library's own package; "<package>-<tree>" names a tree of a package (for
 * instance "qeldt43l-brkitr"); an absolute path, or one with more than one
 * '/', names the location of a package file (its last component is the
 * package, with or without ".dat"); anything else is a package name.
 *
 * Any item that starts with a valid data header is accepted. Returns null
 * when *pErrorCode fails on entry or nothing is found: U_ILLEGAL_ARGUMENT_ERROR
 * for a null or empty name, U_FILE_ACCESS_ERROR when no candidate exists,
 * U_INVALID_FORMAT_ERROR when candidates exist but none is a valid item.
 */
U_CAPI UDataMemory *U_EXPORT2 udata_open(const char *path, const char *type, const char *name,
                                         UErrorCode *pErrorCode);

/**
 * Like udata_open, but a candidate is taken only when
 * isAcceptable(context, type, name, info) returns true; a rejected candidate
 * lets the search go on with the next place. A null isAcceptable gives
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UDataMemory *U_EXPORT2 udata_openChoice(const char *path, const char *type,
                                               const char *name,
                                               UDataMemoryIsAcceptable *isAcceptable,
                                               void *context, UErrorCode *pErrorCode);

/**
 * Closes an item opened by udata_open or udata_openChoice: releases the
 * mapping it owns and the handle. Null is ignored. Items inside a package
 * leave the package open (packages live until u_cleanup).
 */
U_CAPI void U_EXPORT2 udata_close(UDataMemory *pData);

/** The item's payload (the bytes after its header); null for null. */
U_CAPI const void *U_EXPORT2 udata_getMemory(UDataMemory *pData);

/**
 * The start of the item itself: its header, which udata_getMemory skips
 * (the header size is the first 16-bit word there, in the item's byte
 * order). Null for null.
 */
U_CAPI const void *U_EXPORT2 udata_getRawMemory(const UDataMemory *pData);

/**
 * The length of the item's payload in bytes (the item's length less its
 * header), or -1 when it is not known: for an item found through a
 * package whose table of contents holds pointers without lengths (the
 * data library's form) and for null.
 */
U_CAPI int32_t U_EXPORT2 udata_getLength(const UDataMemory *pData);

/**
 * Copies the item's info block into *pInfo. On entry pInfo->size is the
 * capacity of the caller's record; on return it is the number of bytes
 * stored (the smaller of that and the item's info size). The reserved word
 * is byte-swapped when the item's byte order differs from the platform's.
 * A null or unloaded item sets pInfo->size to 0; a null pInfo does nothing.
 */
U_CAPI void U_EXPORT2 udata_getInfo(UDataMemory *pData, UDataInfo *pInfo);

/**
 * Adds a package that the caller holds in memory (a pointer to its header,
 * optionally behind an 8-byte filler) to the library's own data, after the
 * ones already known. The memory must stay valid and unchanged until
 * u_cleanup. U_ILLEGAL_ARGUMENT_ERROR for null data, U_INVALID_FORMAT_ERROR
 * when it is no package; a package already present changes nothing;
 * U_USING_DEFAULT_WARNING when no slot is free.
 */
U_CAPI void U_EXPORT2 udata_setCommonData(const void *data, UErrorCode *err);

/**
 * Registers an application's package held in memory under the base name of
 * packageName, so that udata_open(packageName, ...) finds its items without
 * a file. The memory must stay valid until u_cleanup.
 * U_ILLEGAL_ARGUMENT_ERROR for null data, U_INVALID_FORMAT_ERROR when it is no
 * package; when a package of that name is already known it stays and the
 * status becomes U_USING_DEFAULT_WARNING.
 */
U_CAPI void U_EXPORT2 udata_setAppData(const char *packageName, const void *data,
                                       UErrorCode *err);

/** Where udata_open looks: single files, packages, or both in which order. */
typedef enum UDataFileAccess {
    /** Single files on the data path first, then packages (the default). */
    UDATA_FILES_FIRST = 0,
    /** Packages only. */
    UDATA_ONLY_PACKAGES = 1,
    /** Packages first, then single files. */
    UDATA_PACKAGES_FIRST = 2,
    /** No single files: packages only. */
    UDATA_NO_FILES = 3,
    UDATA_FILE_ACCESS_COUNT = 4,
    /** The default mode. */
    UDATA_DEFAULT_ACCESS = UDATA_FILES_FIRST
} UDataFileAccess;

/**
 * Sets the search mode for the whole process. An unknown value selects the
 * default mode (UDATA_FILES_FIRST). The status is not used.
 */
U_CAPI void U_EXPORT2 udata_setFileAccess(UDataFileAccess access, UErrorCode *status);

/**
 * Sets the data path: directories and package files (.dat) separated by
 * ':'. Null or empty sets the empty path. Call it before any data is opened
 * and while no other thread is inside the library; the string is copied.
 */
U_CAPI void U_EXPORT2 u_setDataDirectory(const char *directory);

/**
 * Returns the data path. Until u_setDataDirectory is called it is taken
 * once from the environment variable QEL_DATA (empty when unset). The
 * string stays valid until the next u_setDataDirectory or u_cleanup.
 */
U_CAPI const char *U_EXPORT2 u_getDataDirectory(void);

#endif /* QEL_UDATA_H */
