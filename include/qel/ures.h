/*
 * qel: resource bundles.
 *
 * Locale data is kept in resource bundles: one data item <locale>.res per
 * locale in a data package, holding a tree of tables, arrays, strings,
 * integers, integer vectors, binaries and aliases. This header names the
 * kinds of resources a bundle holds and the bundle handle; the functions
 * that open bundles and read them with fallback between locales are
 * declared here as they are built.
 */
#ifndef QEL_URES_H
#define QEL_URES_H

#include "qel/utypes.h"

/** A resource bundle or one resource of it; opaque. */
typedef struct UResourceBundle UResourceBundle;

/**
 * The kinds of resources, as the bundle readers report them. The values
 * are those of the binary format; the internal forms of strings, tables
 * and arrays (16-bit and 32-bit layouts) report their public kind.
 */
typedef enum UResType {
    /** No resource, or one of a reserved type. */
    URES_NONE = -1,
    /** A UTF-16 string. */
    URES_STRING = 0,
    /** Bytes. */
    URES_BINARY = 1,
    /** Items addressed by key (and by position, in key order). */
    URES_TABLE = 2,
    /** A path naming another resource, possibly of another bundle. */
    URES_ALIAS = 3,
    /** A 28-bit integer. */
    URES_INT = 7,
    /** Items addressed by position. */
    URES_ARRAY = 8,
    /** 32-bit integers. */
    URES_INT_VECTOR = 14,
    /** One more than the largest type value of the format. */
    URES_LIMIT = 16
} UResType;

#endif /* QEL_URES_H */
