/*
 * Internals of the locale identifiers shared by the flat functions and the
 * Locale class: the keyword list normalizer, the start of the keywords and
 * the default locale.
 */
#ifndef QEL_ULOCIMP_H
#define QEL_ULOCIMP_H

#include "qel/uloc.h"

/**
 * Normalizes the keyword part that follows prev ('@'): names lowercased
 * without spaces, values trimmed, the first of repeated names kept, sorted
 * by name in byte order. With valuesToo, writes "name=value" pairs joined
 * by ';' into keywords, else each name followed by NUL (no final NUL is
 * added; the caller terminates). When values is not null, the values are
 * written there each followed by NUL, then one more NUL, and their total
 * length stored in *valLen. Writes what fits, returns the full length.
 * U_INVALID_FORMAT_ERROR for an entry without '=', with ';' before '=' or
 * with an empty name; U_INTERNAL_PROGRAM_ERROR for a name over 24
 * characters or more than 25 keywords.
 */
U_CAPI int32_t U_EXPORT2 locale_getKeywords(const char *localeID, char prev, char *keywords,
                                            int32_t keywordCapacity, char *values, int32_t valuesCapacity,
                                            int32_t *valLen, UBool valuesToo, UErrorCode *status);

/** As locale_getKeywords, merging in addKeyword=addValue unless that name is present (both may be null). */
U_CFUNC int32_t ulocimp_getKeywords(const char *localeID, char prev, char *keywords, int32_t keywordCapacity,
                                    char *values, int32_t valuesCapacity, int32_t *valLen, UBool valuesToo,
                                    const char *addKeyword, const char *addValue, UErrorCode *status);

/** The first '@' of localeID, or null. */
U_CAPI const char *U_EXPORT2 locale_getKeywordsStart(const char *localeID);

/** The full name of the default locale (behind uloc_getDefault); never null. */
U_CAPI const char *U_EXPORT2 locale_get_default(void);

/** Makes id the default locale (null: the platform's); behind uloc_setDefault. */
U_CAPI void U_EXPORT2 locale_set_default(const char *id);

/**
 * The platform's default locale identifier as POSIX names it (LC_ALL,
 * LC_MESSAGES, LANG; "C" and "POSIX" as "en_US_POSIX"), canonicalized into
 * buffer (capacity at least ULOC_FULLNAME_CAPACITY). Returns buffer.
 */
U_CFUNC const char *ulocimp_platformDefaultID(char *buffer, int32_t capacity);

/**
 * The string itemKey of the table tableKey (and within it of the table
 * subTableKey, when not null) of the bundle for locale in package path
 * (null: the library's own data), every step with fallback to the parent
 * bundles. When it is missing, the withdrawn codes of "Countries" (YU,
 * ZR, ...) and "Languages" (in, iw, ji, jw) are tried as their
 * replacements, and then an explicit "Fallback" string of the table (or
 * of the bundle, when the table is missing) names the locale to look in
 * next (ures_followExplicitFallback): a chain that comes back to a locale
 * already asked stops with U_INTERNAL_PROGRAM_ERROR, one longer than
 * URES_MAX_EXPLICIT_FALLBACK hops with U_TOO_MANY_ALIASES_ERROR. Returns the string, NUL-
 * terminated, with its length in *pLength; it stays valid until u_cleanup.
 * On failure returns null with the lookup's error. A warning of opening
 * the bundle (U_USING_DEFAULT_WARNING, or U_USING_FALLBACK_WARNING unless
 * the status already holds the former) is passed on in *pErrorCode.
 * Exported under its plain name.
 */
U_CAPI const UChar *U_EXPORT2 uloc_getTableStringWithFallback(const char *path, const char *locale,
                                                              const char *tableKey, const char *subTableKey,
                                                              const char *itemKey, int32_t *pLength,
                                                              UErrorCode *pErrorCode);

#endif /* QEL_ULOCIMP_H */
