/*
 * The records of charset conversion: the fixed header of converter tables
 * (UConverterStaticData, the first 100 bytes after the data header of a
 * .cnv item), the shared data of a converter (UConverterSharedData: the
 * static header, the type's operations and its tables, reference-counted
 * and cached), the converter object (UConverter) with all its state, and
 * the name pieces and load arguments of the loader.
 *
 * Every converter type and the conversion engine work on these records; a
 * type plugs in through its UConverterImpl (conversion/ucnv_cnv.h).
 */
#ifndef QEL_CONVERSION_UCNV_BLD_H
#define QEL_CONVERSION_UCNV_BLD_H

#include "qel/utypes.h"
#include "qel/ucnv.h"
#include "qel/ucnv_err.h"
#include "qel/udata.h"
#include "qel/uloc.h"

/* Sizes of the converter's buffers. */
/** The longest escape text of a from-Unicode callback, in units. */
#define UCNV_ERROR_BUFFER_LENGTH 32
/**
 * UTF-16 output kept for the caller when the target is full. It must take
 * the longest to-Unicode escape (every byte of the longest faulty sequence as
 * "&#NNN;", six units each) with a code point getNextUChar put back in front,
 * so that a target of one unit never cuts a callback's output short.
 */
#define UCNV_UNIT_OVERFLOW_LENGTH 64
/**
 * Charset output kept for the caller when the target is full: the longest
 * from-Unicode escape of a surrogate pair ("%UD800%UDC00", twelve units) at
 * four bytes a unit, with room to spare. Both lengths fit the int8_t counts.
 */
#define UCNV_BYTE_OVERFLOW_LENGTH 64
/** Longest from-Unicode input of an extension mapping, in UTF-16 units. */
#define UCNV_EXT_MAX_UCHARS 19
/** Longest to-Unicode input of an extension mapping, in bytes. */
#define UCNV_EXT_MAX_BYTES 0x1f
/** Bytes of pendingToUBytes: the longest incomplete character the types hold. */
#define UCNV_MAX_PENDING_BYTES 7
/** Bytes of invalidBytes: the longest faulty input handed to a to-Unicode callback. */
#define UCNV_MAX_CHAR_LEN 8
/** Bytes of a heap substitution buffer (ucnv_setSubstString, long ucnv_setSubstChars). */
#define UCNV_SUBST_HEAP_SIZE 64
/** Longest substitution, bytes or 2 x units: what the heap buffer holds usefully. */
#define UCNV_MAX_SUBST_BYTES UCNV_ERROR_BUFFER_LENGTH

/* Option bits of UConverter.options (from the name, conversion/ucnv_bld.cpp). */
/** Bits 0..3: the ",version=" digit. */
#define UCNV_OPTION_VERSION 0xf
/** ",swaplfnl": EBCDIC converters swap LF and NL. */
#define UCNV_OPTION_SWAP_LFNL 0x10
/** Bits a type may set for itself in open start here. */
#define UCNV_OPTION_TYPE_FIRST 0x20

/** Size of UConverterStaticData in a .cnv item; any other headerSize makes it invalid. */
#define UCNV_STATIC_DATA_SIZE 100

/** unicodeFlags bit 0: the table maps supplementary code points. */
#define UCNV_HAS_SUPPLEMENTARY 1
/** unicodeFlags bit 1: the table maps surrogate code points. */
#define UCNV_HAS_SURROGATES 2

/** Reference count of built-in shared data: never counted, never freed. */
#define UCNV_BUILTIN_REFCOUNT 0xffffffffu

struct UConverterImpl;
typedef struct UConverterImpl UConverterImpl;

/**
 * The fixed header of a converter (file format: the 100 bytes after the
 * data header of a .cnv item; built-in converters have static ones). The
 * swapper treats headerSize and codePage as 32-bit integers, name as
 * invariant characters and every other field as bytes.
 */
typedef struct UConverterStaticData {
    /** UCNV_STATIC_DATA_SIZE. */
    uint32_t headerSize;
    /** Internal converter name, invariant characters, NUL-terminated. */
    char name[UCNV_MAX_CONVERTER_NAME_LENGTH];
    /** Code page number (CCSID); 0 if none. */
    int32_t codePage;
    /** UConverterPlatform. */
    int8_t platform;
    /** UConverterType. */
    int8_t converterType;
    /** Fewest bytes per character. */
    int8_t minCharBytes;
    /** Most bytes per UChar of input. */
    int8_t maxCharBytes;
    /** Default substitution bytes. */
    uint8_t substBytes[UCNV_MAX_SUBCHAR_LEN];
    /** Number of valid substBytes. */
    int8_t substBytesLength;
    /** The table has to-Unicode fallbacks. */
    uint8_t toUFallbackFlag;
    /** The table has from-Unicode fallbacks. */
    uint8_t fromUFallbackFlag;
    /** UCNV_HAS_SUPPLEMENTARY, UCNV_HAS_SURROGATES. */
    uint8_t unicodeFlags;
    /** Single-byte substitution byte for U+0000..U+00FF, 0 if none. */
    uint8_t substByte1;
    /** Zero. */
    uint8_t reserved[19];
} UConverterStaticData;

#ifdef __cplusplus
static_assert(sizeof(UConverterStaticData) == UCNV_STATIC_DATA_SIZE, "the .cnv static header has 100 bytes");
#endif

/**
 * The table block of table (MBCS) converters. Its fields come with the
 * table converter's runtime; the other types leave it zero.
 */
typedef struct UConverterMBCSTable {
    /** Start of the type-specific table bytes behind the static header. */
    const uint8_t *tableBytes;
    /** Number of to-Unicode states (256 entries each). */
    uint8_t stateCount;
    /** Initial state of a DBCS-only converter; 0 otherwise. */
    uint8_t dbcsOnlyInitialState;
    /** The state table was allocated (DBCS-only form) and is freed at unload. */
    UBool ownsStateTable;
    /** Number of to-Unicode fallback pairs. */
    uint32_t toUFallbackCount;
    /** The to-Unicode state table. */
    const int32_t (*states)[256];
    /** The state table with LF and NL swapped, built for ",swaplfnl". */
    const int32_t (*swappedStates)[256];
    /** The code-unit array of the valid 16 (pair) entries. */
    const uint16_t *codeUnits;
    /** Number of units in codeUnits. */
    uint32_t codeUnitCount;
    /** (offset, code point) pairs sorted by offset. */
    const uint32_t *toUFallbackPairs;
    /** From-Unicode stage 1 (stage 2 follows; indexes count in stage 2 units from here). */
    const uint16_t *fromUStages;
    /** The stored fast index of multi-byte tables, null if none. */
    const uint16_t *multiByteFastIndex;
    /** The fast index of single-byte tables for U+0000..U+0FFF, built at load. */
    uint16_t singleByteFastIndex[64];
    /** From-Unicode stage 3 results. */
    const uint8_t *fromUResults;
    /** The results with LF and NL swapped, built for ",swaplfnl". */
    const uint8_t *swappedFromUResults;
    /** Number of bytes in fromUResults. */
    uint32_t fromUResultsLength;
    /** Output type (MBCS_OUTPUT_*). */
    uint8_t outputKind;
    /** UCNV_HAS_SUPPLEMENTARY, UCNV_HAS_SURROGATES. */
    uint8_t unicodeFlags;
    /** UTF-8-friendly: fast indexes up to fastLimit. */
    UBool hasFastIndex;
    /** Last code point of the fast range (0x0FFF single-byte, else version[2] * 256 + 0xFF). */
    uint16_t fastLimit;
    /** Bit i: ASCII characters 4i..4i+3 are their own round trips. */
    uint32_t asciiRoundTripBits;
    /** Owned rebuilt from-Unicode tables, or null. */
    uint8_t *rebuiltResults;
    /** The name with ",swaplfnl", in the swapped block. */
    char *swappedName;
    /** The base table of an extension-only item (referenced). */
    struct UConverterSharedData *baseTable;
    /** The extension data (32-bit indexes first), or null. */
    const int32_t *extension;
} UConverterMBCSTable;

/**
 * The shared, read-only part of converters of one charset. Built-in
 * converters have static records (reference count all-ones); table
 * converters get one per loaded .cnv item, counted and cached by the
 * loader (conversion/ucnv_bld.cpp).
 */
typedef struct UConverterSharedData {
    /** sizeof(UConverterSharedData). */
    uint32_t headerSize;
    /** Converters and nested loads using it; UCNV_BUILTIN_REFCOUNT for built-ins. */
    uint32_t referenceCount;
    /** The data item the table was loaded from; null for built-ins. */
    UDataMemory *dataMemory;
    /** The fixed header (inside the data item, or static). */
    const UConverterStaticData *staticHeader;
    /** True while the record is in the cache. */
    UBool cached;
    /** The type's operations. */
    const UConverterImpl *impl;
    /** Initial toUState of every converter of this data. */
    uint32_t initialToUState;
    /** The table block of table converters. */
    UConverterMBCSTable mbcs;
} UConverterSharedData;

#ifdef __cplusplus
/**
 * Whether shared data is built in (static, never counted or freed). Told
 * by the absence of a data item, which never changes, rather than by the
 * all-ones count: the counts of table converters change under the cache
 * mutex while converters are used without it.
 */
inline bool ucnv_isBuiltinSharedData(const UConverterSharedData *sharedData) {
    return sharedData->dataMemory == nullptr;
}
#endif

/** Initialiser of a built-in converter's shared data. */
#define UCNV_BUILTIN_SHARED_DATA(pStaticData, pImpl)                                                           \
    { sizeof(UConverterSharedData), UCNV_BUILTIN_REFCOUNT, NULL, (pStaticData), FALSE, (pImpl), 0, {} }

/**
 * A converter object. Owned by one caller at a time; points at shared data
 * and carries the streaming state of one text in each direction.
 */
struct UConverter {
    /** Called for from-Unicode errors; initially UCNV_FROM_U_CALLBACK_SUBSTITUTE. */
    UConverterFromUCallback fromUCallback;
    /** Called for to-Unicode errors; initially UCNV_TO_U_CALLBACK_SUBSTITUTE. */
    UConverterToUCallback toUCallback;
    /** Per-instance state of types that need one (allocated by their open); null otherwise. */
    void *typeState;
    /** Context of fromUCallback. */
    const void *fromUCallbackContext;
    /** Context of toUCallback. */
    const void *toUCallbackContext;
    /**
     * The substitution: bytes when substLength > 0, UTF-16 units when
     * substLength < 0. Points at substInline unless a longer one was set
     * (then at a heap buffer of UCNV_SUBST_HEAP_SIZE bytes).
     */
    uint8_t *substPtr;
    /** The shared part. */
    const UConverterSharedData *sharedData;
    /** Option bits of the name (UCNV_OPTION_*) and bits the type adds. */
    uint32_t options;
    /** The object lives in caller memory; close does not free it. */
    UBool inCallerMemory;
    /** typeState lives in the clone buffer; the type's close does not free it. */
    UBool typeStateInCallerMemory;
    /** Fallback mappings are used. */
    UBool useFallback;
    /** Number of bytes in pendingToUBytes. */
    int8_t pendingToULength;
    /** Bytes of the current incomplete (or faulty) input character. */
    uint8_t pendingToUBytes[UCNV_MAX_PENDING_BYTES];
    /** Type-specific to-Unicode state; reset to the shared data's initialToUState. */
    uint32_t toUState;
    /** Type-specific mode word; reset to 0. */
    int32_t stateMode;
    /** Type-specific from-Unicode state; reset to 0. */
    uint32_t fromUState;
    /** Lead surrogate waiting for its trail, or the code point of the next from-Unicode callback; 0 = none. */
    UChar32 pendingFromUChar;
    /** ucnv_getMaxCharSize. */
    int8_t maxBytesPerUChar;
    /** > 0 substitution bytes; < 0 minus the units of a substitution string; 0 none. */
    int8_t substLength;
    /** Number of bytes in invalidBytes. */
    int8_t invalidBytesLength;
    /** Number of bytes waiting in byteOverflow. */
    int8_t byteOverflowLength;
    /** Number of units in invalidUnits. */
    int8_t invalidUnitsLength;
    /** Number of units waiting in unitOverflow. */
    int8_t unitOverflowLength;
    /** Single-byte substitution byte (0 = none). */
    uint8_t substByte1;
    /** Set by a type when the current unmappable character gets substByte1. */
    UBool useSubstByte1;
    /** The bytes of the last to-Unicode error. */
    char invalidBytes[UCNV_MAX_CHAR_LEN];
    /** Charset output that did not fit into the caller's target. */
    char byteOverflow[UCNV_BYTE_OVERFLOW_LENGTH];
    /** Inline storage for a substitution of up to UCNV_MAX_SUBCHAR_LEN bytes. */
    uint8_t substInline[UCNV_MAX_SUBCHAR_LEN];
    /** The code point of the last from-Unicode error, as UTF-16. */
    UChar invalidUnits[2];
    /** UTF-16 output that did not fit into the caller's target. */
    UChar unitOverflow[UCNV_UNIT_OVERFLOW_LENGTH];
    /** First code point of a partial from-Unicode extension match; -1 = none. */
    UChar32 matchFromUFirst;
    /** Further input of a partial from-Unicode match, or units to replay. */
    UChar matchFromU[UCNV_EXT_MAX_UCHARS];
    /** Input bytes of a partial to-Unicode match, or bytes to replay. */
    char matchToU[UCNV_EXT_MAX_BYTES];
    /** > 0 units of a partial match in matchFromU; < 0 minus the units to replay. */
    int8_t matchFromULength;
    /** > 0 bytes of a partial match in matchToU; < 0 minus the bytes to replay. */
    int8_t matchToULength;
    /** Length of the first character inside matchToU. */
    int8_t matchToUFirstLength;
    /** Reason of the next to-Unicode callback; UCNV_ILLEGAL between calls. */
    UConverterCallbackReason toUReason;
};

/** What ucnv_open's name splits into. */
typedef struct UConverterNamePieces {
    /** The name without options. */
    char bareName[UCNV_MAX_CONVERTER_NAME_LENGTH];
    /** Value of a "locale=" option. */
    char locale[ULOC_FULLNAME_CAPACITY];
    /** Option bits (UCNV_OPTION_VERSION, UCNV_OPTION_SWAP_LFNL). */
    uint32_t options;
} UConverterNamePieces;

/** Arguments of loading shared data and opening a converter from it. */
typedef struct UConverterLoadArgs {
    /** sizeof(UConverterLoadArgs). */
    int32_t size;
    /** 1 for a direct load, 2 when a table loads its base table. */
    int32_t loadDepth;
    /** Only find out whether the converter can be created. */
    UBool testOnly;
    /** Reserved. */
    UBool reserved0;
    /** Reserved. */
    int16_t reserved;
    /** Option bits. */
    uint32_t options;
    /** Package name, or null for the default data. */
    const char *packageName;
    /** Converter name (canonical, without options). */
    const char *name;
    /** The "locale=" value, or an empty string. */
    const char *locale;
    /**
     * For a type's load: the number of table bytes behind the static
     * header, -1 when the data loader does not know the item's length.
     * Table bytes come from files anyone can put on the data path, so a
     * loader checks every offset against this.
     */
    int32_t tableLength;
} UConverterLoadArgs;

/** Initialiser of UConverterLoadArgs: depth 1, no options. */
#define UCNV_LOAD_ARGS_INITIALIZER { (int32_t)sizeof(UConverterLoadArgs), 1, FALSE, FALSE, 0, 0, NULL, NULL, NULL, -1 }

/* The loader (conversion/ucnv_bld.cpp) ----------------------------------- */

/**
 * The body of ucnv_open: name (with options; null: the default converter)
 * to a converter object in myUConverter (caller memory, zeroed) or on the
 * heap. Returns null with the status set on failure.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_createConverter(UConverter *myUConverter, const char *converterName,
                                                  UErrorCode *err);

/**
 * Name to shared data with a reference taken (built-ins are not counted).
 * pieces and pArgs may be null; pArgs without pieces is
 * U_INTERNAL_PROGRAM_ERROR. On return pieces and pArgs describe the name.
 */
U_CAPI const UConverterSharedData *U_EXPORT2 ucnv_loadSharedData(const char *converterName,
                                                                 UConverterNamePieces *pieces,
                                                                 UConverterLoadArgs *pArgs, UErrorCode *err);

/**
 * Initialises a converter object from shared data (in myUConverter, or on
 * the heap when null). On failure the shared data reference is released
 * and null returned.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_createConverterFromSharedData(UConverter *myUConverter,
                                                                const UConverterSharedData *mySharedConverterData,
                                                                UConverterLoadArgs *pArgs, UErrorCode *err);

/**
 * Opens the built-in converter of type (name ""), in myUConverter or on
 * the heap. U_ILLEGAL_ARGUMENT_ERROR when type is no built-in type.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_createAlgorithmicConverter(UConverter *myUConverter, UConverterType type,
                                                             const char *locale, uint32_t options,
                                                             UErrorCode *err);

/** The body of ucnv_openPackage (uncached load from a package). */
U_CAPI UConverter *U_EXPORT2 ucnv_createConverterFromPackage(const char *packageName, const char *converterName,
                                                             UErrorCode *err);

/** True if the name can be opened (loads for a test only). */
U_CAPI UBool U_EXPORT2 ucnv_canCreateConverter(const char *converterName, UErrorCode *err);

/**
 * Cache lookup and file load; the caller holds the converter cache mutex
 * (table converters call it for their base tables while loading).
 */
U_CAPI UConverterSharedData *U_EXPORT2 ucnv_load(UConverterLoadArgs *pArgs, UErrorCode *err);

/** Releases a reference; the caller holds the converter cache mutex. */
U_CAPI void U_EXPORT2 ucnv_unload(UConverterSharedData *sharedData);

/** Takes the cache mutex and releases a reference (built-ins and null are ignored). */
U_CAPI void U_EXPORT2 ucnv_unloadSharedDataIfReady(const UConverterSharedData *sharedData);

/** Takes the cache mutex and adds a reference (built-ins and null are ignored). */
U_CAPI void U_EXPORT2 ucnv_incrementRefCount(const UConverterSharedData *sharedData);

/**
 * Splits "name,option,..." into pieces (bare name, locale, option bits).
 * U_ILLEGAL_ARGUMENT_ERROR for a name of 60 or more characters or a locale
 * of ULOC_FULLNAME_CAPACITY or more.
 */
U_CAPI void U_EXPORT2 ucnv_parseConverterName(const char *inName, UConverterNamePieces *pieces,
                                              UErrorCode *err);

/** Number of available converters (built on first use). */
U_CAPI uint16_t U_EXPORT2 ucnv_bld_countAvailableConverters(UErrorCode *pErrorCode);

/** Name of available converter n; U_INDEX_OUTOFBOUNDS_ERROR past the end. */
U_CAPI const char *U_EXPORT2 ucnv_bld_getAvailableConverter(uint16_t n, UErrorCode *pErrorCode);

/**
 * Stands tmpl in for the template of table converters (the registry's
 * UCNV_MBCS line; tmpl has a reference count of 1), so that tests of the
 * loader and the cache have a file converter type; null goes back to the
 * registry. Call while no converter is being opened.
 */
U_CFUNC_HIDDEN void ucnv_bld_setTableTemplateForTest(const UConverterSharedData *tmpl);

/** The built-in shared data of type, or null (also for the table template). */
U_CAPI const UConverterSharedData *U_EXPORT2 ucnv_getBuiltinSharedData(UConverterType type);

#endif /* QEL_CONVERSION_UCNV_BLD_H */
