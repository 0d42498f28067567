/*
 * Charset conversion between UTF-16 and the bytes of legacy and Unicode
 * charsets.
 *
 * A converter (UConverter) is opened by charset name or alias, optionally
 * followed by options ("UTF-16,version=1", "ISO_2022,locale=ko"), and
 * converts in either direction: streaming with ucnv_toUnicode and
 * ucnv_fromUnicode (input and output in pieces, with offsets and error
 * callbacks, qel/ucnv_err.h), one character at a time with
 * ucnv_getNextUChar, whole strings with ucnv_toUChars and ucnv_fromUChars,
 * and from one charset to another with ucnv_convertEx and ucnv_convert.
 *
 * A converter keeps the state of a text between calls; it is used by one
 * thread at a time (ucnv_safeClone makes per-thread copies). The tables it
 * points at are shared and cached process-wide (ucnv_flushCache).
 */
#ifndef QEL_UCNV_H
#define QEL_UCNV_H

#include "qel/utypes.h"
#include "qel/ucnv_err.h"
#include "qel/uenum.h"

/** Longest converter name with its NUL (names have at most 59 characters). */
#define UCNV_MAX_CONVERTER_NAME_LENGTH 60
/** Longest full path of a converter table file with its NUL. */
#define UCNV_MAX_FULL_FILE_NAME_LENGTH (600 + UCNV_MAX_CONVERTER_NAME_LENGTH)

/** Separates a converter name from its options and options from each other. */
#define UCNV_OPTION_SEP_CHAR ','
/** UCNV_OPTION_SEP_CHAR as a string. */
#define UCNV_OPTION_SEP_STRING ","
/** Separates an option's name from its value. */
#define UCNV_VALUE_SEP_CHAR '='
/** UCNV_VALUE_SEP_CHAR as a string. */
#define UCNV_VALUE_SEP_STRING "="
/** Appended to a name to select the locale variant of a converter: ",locale=". */
#define UCNV_LOCALE_OPTION_STRING ",locale="
/** Appended to a name to select a converter version (one digit): ",version=". */
#define UCNV_VERSION_OPTION_STRING ",version="
/** Appended to the name of an EBCDIC converter to swap LF and NL: ",swaplfnl". */
#define UCNV_SWAP_LFNL_OPTION_STRING ",swaplfnl"

/** Longest substitution, in bytes, that ucnv_getSubstChars can report for most converters. */
#define UCNV_MAX_SUBCHAR_LEN 4

/** The algorithm family of a converter (ucnv_getType). */
typedef enum UConverterType {
    /** No converter; returned for a null converter. */
    UCNV_UNSUPPORTED_CONVERTER = -1,
    /** Table converter, one byte per character. */
    UCNV_SBCS = 0,
    /** Table converter, two bytes per character. */
    UCNV_DBCS = 1,
    /** Table converter, one to four bytes per character. */
    UCNV_MBCS = 2,
    /** ISO-8859-1. */
    UCNV_LATIN_1 = 3,
    /** UTF-8. */
    UCNV_UTF8 = 4,
    /** UTF-16BE. */
    UCNV_UTF16_BigEndian = 5,
    /** UTF-16LE. */
    UCNV_UTF16_LittleEndian = 6,
    /** UTF-32BE. */
    UCNV_UTF32_BigEndian = 7,
    /** UTF-32LE. */
    UCNV_UTF32_LittleEndian = 8,
    /** Table converter with SI/SO shifts between single and double bytes. */
    UCNV_EBCDIC_STATEFUL = 9,
    /** ISO-2022 family. */
    UCNV_ISO_2022 = 10,
    /** LMBCS with the optimization group 1. */
    UCNV_LMBCS_1 = 11,
    /** LMBCS group 2. */
    UCNV_LMBCS_2,
    /** LMBCS group 3. */
    UCNV_LMBCS_3,
    /** LMBCS group 4. */
    UCNV_LMBCS_4,
    /** LMBCS group 5. */
    UCNV_LMBCS_5,
    /** LMBCS group 6. */
    UCNV_LMBCS_6,
    /** LMBCS group 8. */
    UCNV_LMBCS_8,
    /** LMBCS group 11. */
    UCNV_LMBCS_11,
    /** LMBCS group 16. */
    UCNV_LMBCS_16,
    /** LMBCS group 17. */
    UCNV_LMBCS_17,
    /** LMBCS group 18. */
    UCNV_LMBCS_18,
    /** LMBCS group 19. */
    UCNV_LMBCS_19,
    /** HZ. */
    UCNV_HZ,
    /** SCSU. */
    UCNV_SCSU,
    /** ISCII. */
    UCNV_ISCII,
    /** US-ASCII. */
    UCNV_US_ASCII,
    /** UTF-7. */
    UCNV_UTF7,
    /** BOCU-1. */
    UCNV_BOCU1,
    /** UTF-16 with signature. */
    UCNV_UTF16,
    /** UTF-32 with signature. */
    UCNV_UTF32,
    /** CESU-8. */
    UCNV_CESU8,
    /** The IMAP mailbox-name form of UTF-7. */
    UCNV_IMAP_MAILBOX,
    /** Number of converter types. */
    UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES
} UConverterType;

/** The platform a converter's code page number belongs to (ucnv_getPlatform). */
typedef enum UConverterPlatform {
    /** No platform. */
    UCNV_UNKNOWN = -1,
    /** The "wob" code page numbers (CCSIDs) of the alias table's WOB standard. */
    UCNV_WOB = 0
} UConverterPlatform;

/** Which code points ucnv_getUnicodeSet reports. */
typedef enum UConverterUnicodeSet {
    /** The code points that convert to the charset and back unchanged. */
    UCNV_ROUNDTRIP_SET,
    /** Also the code points that convert only by a fallback mapping. */
    UCNV_ROUNDTRIP_AND_FALLBACK_SET,
    /** Number of set choices. */
    UCNV_SET_COUNT
} UConverterUnicodeSet;

/**
 * A to-Unicode callback: (context, arguments, faulty bytes, their count,
 * reason, status). See qel/ucnv_err.h.
 */
typedef void(U_EXPORT2 *UConverterToUCallback)(const void *context, UConverterToUnicodeArgs *args,
                                                const char *codeUnits, int32_t length,
                                                UConverterCallbackReason reason, UErrorCode *pErrorCode);

/**
 * A from-Unicode callback: (context, arguments, faulty UTF-16 units, their
 * count, the faulty code point, reason, status). See qel/ucnv_err.h.
 */
typedef void(U_EXPORT2 *UConverterFromUCallback)(const void *context, UConverterFromUnicodeArgs *args,
                                                  const UChar *codeUnits, int32_t length, UChar32 codePoint,
                                                  UConverterCallbackReason reason, UErrorCode *pErrorCode);

/* Opening and closing --------------------------------------------------- */

/**
 * Opens a converter for the charset name or alias, optionally followed by
 * options after commas; null opens the default converter
 * (ucnv_getDefaultName). Returns a new converter, or null with the status
 * set (U_FILE_ACCESS_ERROR for an unknown name, U_ILLEGAL_ARGUMENT_ERROR
 * for a name of 60 or more characters). Close it with ucnv_close.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_open(const char *converterName, UErrorCode *err);

/**
 * As ucnv_open with a NUL-terminated UTF-16 name (null: the default
 * converter). A name of 60 or more units gives U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_openU(const UChar *name, UErrorCode *err);

/**
 * Opens the converter of a code page number: "wob-<codepage>" for the
 * platform UCNV_WOB, the bare number otherwise.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_openCCSID(int32_t codepage, UConverterPlatform platform, UErrorCode *err);

/**
 * Opens the converter table converterName from the data package
 * packageName, bypassing the alias table and the cache.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_openPackage(const char *packageName, const char *converterName,
                                              UErrorCode *err);

/** Size of a stack buffer that ucnv_safeClone normally needs. */
#define U_CNV_SAFECLONE_BUFFERSIZE 1024

/**
 * Makes an independent copy of cnv with its state and settings. With
 * *pBufferSize 0 it stores the needed size and returns null. Otherwise the
 * clone is placed in stackBuffer (aligned up to 8 bytes inside it) when it
 * fits, else allocated with U_SAFECLONE_ALLOCATED_WARNING. Close the clone
 * with ucnv_close in either case.
 */
U_CAPI UConverter *U_EXPORT2 ucnv_safeClone(const UConverter *cnv, void *stackBuffer, int32_t *pBufferSize,
                                            UErrorCode *status);

/** Closes the converter and frees it (unless it lives in a caller's buffer). Null is ignored. */
U_CAPI void U_EXPORT2 ucnv_close(UConverter *converter);

/* State ------------------------------------------------------------------ */

/** Resets both directions to the start of a new text (callbacks are told UCNV_RESET). */
U_CAPI void U_EXPORT2 ucnv_reset(UConverter *converter);

/** Resets the to-Unicode direction. */
U_CAPI void U_EXPORT2 ucnv_resetToUnicode(UConverter *converter);

/** Resets the from-Unicode direction. */
U_CAPI void U_EXPORT2 ucnv_resetFromUnicode(UConverter *converter);

/* Conversion ------------------------------------------------------------- */

/**
 * Converts UTF-16 from *source up to sourceLimit into bytes from *target up
 * to targetLimit, advancing both pointers. offsets (may be null) receives,
 * for each byte, the index of its source unit relative to the *source of
 * this call (-1 where there is none). flush says that the input ends here.
 * U_BUFFER_OVERFLOW_ERROR: the target is full; the output that did not fit
 * is kept and written first by the next call. Errors that the callback does
 * not resolve stop the conversion just after the faulty input.
 */
U_CAPI void U_EXPORT2 ucnv_fromUnicode(UConverter *converter, char **target, const char *targetLimit,
                                       const UChar **source, const UChar *sourceLimit, int32_t *offsets,
                                       UBool flush, UErrorCode *err);

/** Converts bytes into UTF-16; the mirror of ucnv_fromUnicode. */
U_CAPI void U_EXPORT2 ucnv_toUnicode(UConverter *converter, UChar **target, const UChar *targetLimit,
                                     const char **source, const char *sourceLimit, int32_t *offsets,
                                     UBool flush, UErrorCode *err);

/**
 * Converts the whole UTF-16 string src (srcLength -1: NUL-terminated) into
 * dest and returns the full length in bytes (the buffer convention of the
 * string functions: NUL when there is room, U_BUFFER_OVERFLOW_ERROR when it
 * does not fit). The from-Unicode side is reset first.
 */
U_CAPI int32_t U_EXPORT2 ucnv_fromUChars(UConverter *cnv, char *dest, int32_t destCapacity, const UChar *src,
                                         int32_t srcLength, UErrorCode *pErrorCode);

/**
 * Converts the whole byte string src (srcLength -1: NUL-terminated) into
 * UTF-16 and returns the full length in units; as ucnv_fromUChars.
 */
U_CAPI int32_t U_EXPORT2 ucnv_toUChars(UConverter *cnv, UChar *dest, int32_t destCapacity, const char *src,
                                       int32_t srcLength, UErrorCode *pErrorCode);

/**
 * Converts the next character from *source and returns its code point.
 * Returns 0xFFFF with U_INDEX_OUTOFBOUNDS_ERROR at the end of the input,
 * and 0xFFFF with the conversion error for faulty input (callbacks are
 * called as in ucnv_toUnicode).
 */
U_CAPI UChar32 U_EXPORT2 ucnv_getNextUChar(UConverter *converter, const char **source, const char *sourceLimit,
                                           UErrorCode *err);

/**
 * Converts bytes of sourceCnv's charset into bytes of targetCnv's charset
 * through a UTF-16 pivot buffer. For streaming, the caller owns the pivot
 * (pivotStart..pivotLimit with the content *pivotSource..*pivotTarget) and
 * keeps it between calls; with a null pivotStart a local pivot is used and
 * flush must be true. reset starts a new text; a null sourceLimit means a
 * NUL-terminated source. When flush is set and the conversion succeeded,
 * the target is NUL-terminated if there is room.
 */
U_CAPI void U_EXPORT2 ucnv_convertEx(UConverter *targetCnv, UConverter *sourceCnv, char **target,
                                     const char *targetLimit, const char **source, const char *sourceLimit,
                                     UChar *pivotStart, UChar **pivotSource, UChar **pivotTarget,
                                     const UChar *pivotLimit, UBool reset, UBool flush, UErrorCode *pErrorCode);

/**
 * Converts the whole source (sourceLength -1: NUL-terminated) from the
 * charset fromConverterName into toConverterName and returns the full
 * output length (buffer convention of the string functions).
 */
U_CAPI int32_t U_EXPORT2 ucnv_convert(const char *toConverterName, const char *fromConverterName, char *target,
                                      int32_t targetCapacity, const char *source, int32_t sourceLength,
                                      UErrorCode *pErrorCode);

/**
 * Converts from cnv's charset into the built-in converter of algorithmicType
 * (UCNV_UTF8, UCNV_LATIN_1, ...); as ucnv_convert. cnv is reset to Unicode
 * first.
 */
U_CAPI int32_t U_EXPORT2 ucnv_toAlgorithmic(UConverterType algorithmicType, UConverter *cnv, char *target,
                                            int32_t targetCapacity, const char *source, int32_t sourceLength,
                                            UErrorCode *pErrorCode);

/**
 * Converts from the built-in converter of algorithmicType into cnv's
 * charset; as ucnv_convert. cnv is reset from Unicode first.
 */
U_CAPI int32_t U_EXPORT2 ucnv_fromAlgorithmic(UConverter *cnv, UConverterType algorithmicType, char *target,
                                              int32_t targetCapacity, const char *source, int32_t sourceLength,
                                              UErrorCode *pErrorCode);

/* Callbacks -------------------------------------------------------------- */

/** Stores the to-Unicode callback and context; the old ones go to *oldAction and *oldContext when non-null. */
U_CAPI void U_EXPORT2 ucnv_setToUCallBack(UConverter *converter, UConverterToUCallback newAction,
                                          const void *newContext, UConverterToUCallback *oldAction,
                                          const void **oldContext, UErrorCode *err);

/** Stores the from-Unicode callback and context; the old ones go to *oldAction and *oldContext when non-null. */
U_CAPI void U_EXPORT2 ucnv_setFromUCallBack(UConverter *converter, UConverterFromUCallback newAction,
                                            const void *newContext, UConverterFromUCallback *oldAction,
                                            const void **oldContext, UErrorCode *err);

/** Reads the to-Unicode callback and its context. */
U_CAPI void U_EXPORT2 ucnv_getToUCallBack(const UConverter *converter, UConverterToUCallback *action,
                                          const void **context);

/** Reads the from-Unicode callback and its context. */
U_CAPI void U_EXPORT2 ucnv_getFromUCallBack(const UConverter *converter, UConverterFromUCallback *action,
                                            const void **context);

/* Substitution ----------------------------------------------------------- */

/**
 * Copies the charset bytes of the from-Unicode substitution into subChars
 * (capacity *len) and stores their count in *len (0 when the substitution
 * is a string or empty). U_INDEX_OUTOFBOUNDS_ERROR when *len is too small.
 */
U_CAPI void U_EXPORT2 ucnv_getSubstChars(const UConverter *converter, char *subChars, int8_t *len,
                                         UErrorCode *err);

/**
 * Sets the from-Unicode substitution to len charset bytes; len must lie
 * between ucnv_getMinCharSize and ucnv_getMaxCharSize (and at most 32).
 */
U_CAPI void U_EXPORT2 ucnv_setSubstChars(UConverter *converter, const char *subChars, int8_t len,
                                         UErrorCode *err);

/**
 * Sets the from-Unicode substitution to a UTF-16 string (length -1:
 * NUL-terminated), which must convert into the charset without error and
 * into at most 32 bytes; an empty string makes SUBSTITUTE act like SKIP.
 */
U_CAPI void U_EXPORT2 ucnv_setSubstString(UConverter *cnv, const UChar *s, int32_t length, UErrorCode *err);

/* Queries ---------------------------------------------------------------- */

/** Copies the bytes of the last to-Unicode error into errBytes (capacity *len) and their count into *len. */
U_CAPI void U_EXPORT2 ucnv_getInvalidChars(const UConverter *converter, char *errBytes, int8_t *len,
                                           UErrorCode *err);

/** Copies the units of the last from-Unicode error into errUChars (capacity *len) and their count into *len. */
U_CAPI void U_EXPORT2 ucnv_getInvalidUChars(const UConverter *converter, UChar *errUChars, int8_t *len,
                                            UErrorCode *err);

/** The converter's name, with options where they matter ("UTF-16,version=1"); null on a failing status. */
U_CAPI const char *U_EXPORT2 ucnv_getName(const UConverter *converter, UErrorCode *err);

/** The code page number (CCSID) of the converter, 0 if none, -1 on a failing status. */
U_CAPI int32_t U_EXPORT2 ucnv_getCCSID(const UConverter *converter, UErrorCode *err);

/** The platform of the code page number; UCNV_UNKNOWN on a failing status. */
U_CAPI UConverterPlatform U_EXPORT2 ucnv_getPlatform(const UConverter *converter, UErrorCode *err);

/** The converter's type (for table converters: SBCS, DBCS, MBCS or EBCDIC_STATEFUL). */
U_CAPI UConverterType U_EXPORT2 ucnv_getType(const UConverter *converter);

/** The most bytes one UTF-16 unit can become (for sizing from-Unicode output). */
U_CAPI int8_t U_EXPORT2 ucnv_getMaxCharSize(const UConverter *converter);

/** The fewest bytes of one character. */
U_CAPI int8_t U_EXPORT2 ucnv_getMinCharSize(const UConverter *converter);

/**
 * Marks in starters[256] the bytes that begin a multi-byte character.
 * U_ILLEGAL_ARGUMENT_ERROR for converters that do not report them.
 */
U_CAPI void U_EXPORT2 ucnv_getStarters(const UConverter *converter, UBool starters[256], UErrorCode *err);

/** True when the converter's byte 0x5C is a Yen or Won sign rather than the backslash. */
U_CAPI UBool U_EXPORT2 ucnv_isAmbiguous(const UConverter *cnv);

/**
 * In the first sourceLen units of source, replaces the character that an
 * ambiguous converter's byte 0x5C stands for (Yen, Won) by U+005C.
 */
U_CAPI void U_EXPORT2 ucnv_fixFileSeparator(const UConverter *cnv, UChar *source, int32_t sourceLen);

/** Sets whether fallback mappings are used. */
U_CAPI void U_EXPORT2 ucnv_setFallback(UConverter *cnv, UBool usesFallback);

/** Whether fallback mappings are used. */
U_CAPI UBool U_EXPORT2 ucnv_usesFallback(const UConverter *cnv);

/** Number of UTF-16 units the converter holds back from the from-Unicode input (-1 on error). */
U_CAPI int32_t U_EXPORT2 ucnv_fromUCountPending(const UConverter *cnv, UErrorCode *status);

/** Number of bytes the converter holds back from the to-Unicode input (-1 on error). */
U_CAPI int32_t U_EXPORT2 ucnv_toUCountPending(const UConverter *cnv, UErrorCode *status);

/**
 * Looks for a Unicode signature (byte order mark) at the start of source
 * (sourceLength -1: NUL-terminated) and returns the charset it names
 * ("UTF-8", "UTF-16LE", ...) with its length in *signatureLength (may be
 * null), or null when there is none.
 */
U_CAPI const char *U_EXPORT2 ucnv_detectUnicodeSignature(const char *source, int32_t sourceLength,
                                                         int32_t *signatureLength, UErrorCode *pErrorCode);

/* Cache, default converter and the list of converters --------------------- */

/** Frees the cached converter tables that no converter uses; returns how many were freed. */
U_CAPI int32_t U_EXPORT2 ucnv_flushCache(void);

/**
 * The name of the default converter (from the host's code set unless
 * ucnv_setDefaultName set one); "US-ASCII" when the host's cannot be
 * opened. The string stays valid until u_cleanup.
 */
U_CAPI const char *U_EXPORT2 ucnv_getDefaultName(void);

/**
 * Sets the default converter to name (null: ask the host again on next
 * use). A name that cannot be opened leaves the default unchanged. Not to
 * be called while other threads convert with the default converter.
 */
U_CAPI void U_EXPORT2 ucnv_setDefaultName(const char *name);

/** Number of converters that can be opened. */
U_CAPI int32_t U_EXPORT2 ucnv_countAvailable(void);

/** The canonical name of available converter n (0..ucnv_countAvailable()-1), or null. */
U_CAPI const char *U_EXPORT2 ucnv_getAvailableName(int32_t n);

/* Aliases and standards --------------------------------------------------- */

/*
 * Every converter has a canonical name and aliases; standards (tags such as
 * "MIME", "IANA", "GLIBC", "WOB") list some of the aliases, the first one of
 * a list being the standard's preferred name. Names are compared loosely:
 * letters without case, digits without the leading zeros of a number, every
 * other character ignored ("UTF-8", "utf8" and "Utf_8" are one name,
 * "cp01252" is "cp1252"). The alias data is loaded on first use; the
 * functions return null or 0 when it cannot be. Returned strings stay valid
 * until u_cleanup.
 */

/**
 * Compares two converter names loosely (see above): 0 when they are the
 * same name, else the difference of the first differing characters of
 * their comparison forms, as unsigned bytes.
 */
U_CAPI int U_EXPORT2 ucnv_compareNames(const char *name1, const char *name2);

/**
 * The canonical name of the converter to which standard gives alias, or
 * null when the standard does not list the alias (no error). An alias that
 * standards give to different converters sets U_AMBIGUOUS_ALIAS_WARNING;
 * each standard then yields its own converter. A null alias is
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI const char *U_EXPORT2 ucnv_getCanonicalName(const char *alias, const char *standard,
                                                   UErrorCode *pErrorCode);

/**
 * The preferred name under standard of the converter that name (any alias)
 * stands for, or null (no error) when the standard does not list that
 * converter or is unknown.
 */
U_CAPI const char *U_EXPORT2 ucnv_getStandardName(const char *name, const char *standard,
                                                  UErrorCode *pErrorCode);

/** The number of standards of the alias data (0 when it cannot be loaded). */
U_CAPI uint16_t U_EXPORT2 ucnv_countStandards(void);

/**
 * The name of standard n (0..ucnv_countStandards()-1);
 * U_INDEX_OUTOFBOUNDS_ERROR for a larger n.
 */
U_CAPI const char *U_EXPORT2 ucnv_getStandard(uint16_t n, UErrorCode *pErrorCode);

/**
 * The number of aliases of the converter that alias stands for (the
 * canonical name among them); 0 for an unknown alias.
 */
U_CAPI uint16_t U_EXPORT2 ucnv_countAliases(const char *alias, UErrorCode *pErrorCode);

/**
 * Alias n (0..ucnv_countAliases(alias)-1) of the converter that alias
 * stands for; U_INDEX_OUTOFBOUNDS_ERROR for a larger n, null for an
 * unknown alias.
 */
U_CAPI const char *U_EXPORT2 ucnv_getAlias(const char *alias, uint16_t n, UErrorCode *pErrorCode);

/**
 * Stores the aliases of the converter that alias stands for into aliases,
 * which must have room for ucnv_countAliases(alias) pointers. Nothing for
 * an unknown alias.
 */
U_CAPI void U_EXPORT2 ucnv_getAliases(const char *alias, const char **aliases, UErrorCode *pErrorCode);

/**
 * An enumeration of the canonical names of all converters of the alias
 * data (whether or not they can be opened; ucnv_countAvailable lists those
 * that can). Close it with uenum_close.
 */
U_CAPI UEnumeration *U_EXPORT2 ucnv_openAllNames(UErrorCode *pErrorCode);

/**
 * An enumeration of the names that standard lists for the converter that
 * convName stands for, the preferred one first: empty when the standard
 * lists none of its names; null without an error when the standard or the
 * name is unknown. Close it with uenum_close.
 */
U_CAPI UEnumeration *U_EXPORT2 ucnv_openStandardNames(const char *convName, const char *standard,
                                                      UErrorCode *pErrorCode);

#endif /* QEL_UCNV_H */
