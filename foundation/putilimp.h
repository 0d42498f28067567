/*
 * Platform services: IEEE 754 helpers, the clock, the host's time zone,
 * default locale ID and default code page, and shared-library loading.
 * These functions are exported for the library family (the uprv_ prefix);
 * the version functions for applications are in qel/uversion.h.
 */
#ifndef QEL_PUTILIMP_H
#define QEL_PUTILIMP_H

#include "qel/utypes.h"

/* ---- IEEE 754 doubles ---- */

/** True for any NaN (exponent all ones, fraction not zero). */
U_CAPI UBool U_EXPORT2 uprv_isNaN(double d);
/** True for +infinity and -infinity. */
U_CAPI UBool U_EXPORT2 uprv_isInfinite(double d);
/** True for +infinity only. */
U_CAPI UBool U_EXPORT2 uprv_isPositiveInfinity(double d);
/** True for -infinity only. */
U_CAPI UBool U_EXPORT2 uprv_isNegativeInfinity(double d);
/** The quiet NaN with the bits 0x7FF8000000000000. */
U_CAPI double U_EXPORT2 uprv_getNaN(void);
/** Positive infinity. */
U_CAPI double U_EXPORT2 uprv_getInfinity(void);

/** floor(x) of the C library. */
U_CAPI double U_EXPORT2 uprv_floor(double x);
/** ceil(x) of the C library. */
U_CAPI double U_EXPORT2 uprv_ceil(double x);
/** fabs(x) of the C library. */
U_CAPI double U_EXPORT2 uprv_fabs(double x);
/** modf(x, y) of the C library: returns the fraction, stores the integer part in *y. */
U_CAPI double U_EXPORT2 uprv_modf(double x, double *y);
/** fmod(x, y) of the C library. */
U_CAPI double U_EXPORT2 uprv_fmod(double x, double y);
/** pow(x, y) of the C library. */
U_CAPI double U_EXPORT2 uprv_pow(double x, double y);
/** log(x) of the C library (natural logarithm). */
U_CAPI double U_EXPORT2 uprv_log(double x);
/** 10 to the power exponent. */
U_CAPI double U_EXPORT2 uprv_pow10(int32_t exponent);
/**
 * Rounds to the nearest integer, halves upwards (-2.5 gives -2, 2.5 gives
 * 3); exact for every double. NaN and infinities are returned unchanged.
 */
U_CAPI double U_EXPORT2 uprv_round(double x);
/**
 * The larger of x and y: NaN if either is NaN; of two zeros, +0 when
 * either is +0 (IEEE 754-2019 maximum).
 */
U_CAPI double U_EXPORT2 uprv_fmax(double x, double y);
/**
 * The smaller of x and y: NaN if either is NaN; of two zeros, -0 when
 * either is -0 (IEEE 754-2019 minimum).
 */
U_CAPI double U_EXPORT2 uprv_fmin(double x, double y);
/**
 * Rounds towards zero: NaN for NaN, infinities and zeros unchanged (the
 * sign kept), otherwise ceil for negative and floor for positive values.
 */
U_CAPI double U_EXPORT2 uprv_trunc(double x);
/** 2 to the 54th (18014398509481984.0). */
U_CAPI double U_EXPORT2 uprv_maxMantissa(void);
/** The larger of two signed 32-bit integers. */
U_CAPI int32_t U_EXPORT2 uprv_max(int32_t a, int32_t b);
/** The smaller of two signed 32-bit integers. */
U_CAPI int32_t U_EXPORT2 uprv_min(int32_t a, int32_t b);
/**
 * The highest address reachable from base with a non-negative 32-bit
 * offset: base + 0x7FFFFFFF, or the top of the address space when that
 * would wrap around.
 */
U_CAPI void *U_EXPORT2 uprv_maximumPtr(void *base);

/* ---- Time ---- */

/** The current time in milliseconds since 1970-01-01 00:00 UTC (gettimeofday). */
U_CAPI double U_EXPORT2 uprv_getUTCtime(void);
/** Calls tzset() of the C library: rereads TZ. */
U_CAPI void U_EXPORT2 uprv_tzset(void);
/** The C library's timezone: the standard offset in seconds west of UTC. */
U_CAPI int32_t U_EXPORT2 uprv_timezone(void);
/**
 * The host's time zone ID: a valid Olson ID from TZ, the zone the
 * localtime file links to or is a copy of below the zoneinfo directory,
 * the zone matching the C library's offset, daylight rule and
 * abbreviations, or at last the C library's tzname[index] (0: standard
 * time, 1: daylight time). Never null. The zone found in the zoneinfo
 * directory is remembered for the life of the process.
 */
U_CAPI const char *U_EXPORT2 uprv_tzname(int n);

/* ---- Default locale ID and code page ---- */

/**
 * The host's default locale ID in this library's form ("de_DE" for
 * "de_DE.UTF-8", "sr__latin" for "sr@latin", "no_NO_NY" for
 * "no_NO@nynorsk"; "en_US_POSIX" when the host names none), remembered
 * until u_cleanup. Null only when out of memory.
 */
U_CAPI const char *U_EXPORT2 uprv_getDefaultLocaleID(void);
/**
 * The host's default code page name: the code set of the locale ID or
 * nl_langinfo(CODESET), remembered for the life of the process. Never
 * null ("US-ASCII" as the last resort).
 */
U_CAPI const char *U_EXPORT2 uprv_getDefaultCodepage(void);

/* ---- Shared libraries (exported without the version suffix) ---- */

/** A function of unknown type, as uprv_dl_sym returns it. */
typedef void UVoidFunction(void);

/**
 * Opens the shared library at path with immediate binding and global
 * symbols. On failure writes the loader's message, prefixed "dlopen", to
 * standard error, sets U_MISSING_RESOURCE_ERROR and returns null; a null
 * path is U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI void *U_EXPORT2 uprv_dl_open(const char *path, UErrorCode *status);
/** Closes a library opened by uprv_dl_open; a null handle is ignored. */
U_CAPI void U_EXPORT2 uprv_dl_close(void *lib, UErrorCode *status);
/**
 * The function named name in the library lib; U_MISSING_RESOURCE_ERROR and
 * null when it has none, U_ILLEGAL_ARGUMENT_ERROR for a null handle or name.
 */
U_CAPI UVoidFunction *U_EXPORT2 uprv_dl_sym(void *lib, const char *name, UErrorCode *status);

/* ---- Internal ---- */

/**
 * The platform cleanup of common slot UCLN_COMMON_PUTIL: frees the default
 * locale ID and runs the data-directory cleanup installed with
 * putil_setDataDirectoryCleanup. The POSIX locale ID, the code page and
 * the zone ID stay remembered.
 */
U_CFUNC_HIDDEN UBool putil_cleanup(void);
/**
 * Installs the cleanup of the data path (data/, a higher layer) that
 * putil_cleanup runs, so that the one function of slot 19 serves both.
 */
U_CFUNC_HIDDEN void putil_setDataDirectoryCleanup(UBool (*cleanup)(void));

/**
 * Test seam: the zoneinfo directory (default "/usr/share/zoneinfo/") and
 * the localtime file (default "/etc/localtime") that uprv_tzname reads;
 * null restores a default. Forgets the remembered zone ID. Single-threaded
 * use only.
 */
U_CFUNC_HIDDEN void putil_setZoneFilesForTest(const char *zoneinfoDir, const char *localtimePath);

/** The Olson ID check of uprv_tzname (no digit and no comma, or one of the four US rule IDs). */
U_CFUNC_HIDDEN UBool putil_isValidOlsonID(const char *id);

#endif /* QEL_PUTILIMP_H */
