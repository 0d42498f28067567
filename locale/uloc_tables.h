/*
 * The code tables of the locale identifiers (ISO 639, ISO 3166-1) and the
 * lookups over them.
 */
#ifndef QEL_ULOC_TABLES_H
#define QEL_ULOC_TABLES_H

#include "qel/utypes.h"

typedef enum ULocTable {
    ULOC_TABLE_LANGUAGES,
    ULOC_TABLE_LANGUAGES_3,
    ULOC_TABLE_COUNTRIES,
    ULOC_TABLE_COUNTRIES_3,
    ULOC_TABLE_DEPRECATED_LANGUAGES,
    ULOC_TABLE_REPLACEMENT_LANGUAGES,
    ULOC_TABLE_DEPRECATED_COUNTRIES,
    ULOC_TABLE_REPLACEMENT_COUNTRIES
} ULocTable;

/**
 * One table: its current codes, NULL, its withdrawn codes, NULL. Parallel
 * tables (a code table and its three-letter form, a deprecated table and
 * its replacements) agree row for row.
 */
U_CFUNC const char *const *ulocimp_table(ULocTable which);

/**
 * The row of key in list, scanning the current and then the withdrawn
 * codes with an exact, case-sensitive comparison; -1 when absent.
 */
U_CFUNC int16_t ulocimp_findIndex(const char *const *list, const char *key);

#endif /* QEL_ULOC_TABLES_H */
