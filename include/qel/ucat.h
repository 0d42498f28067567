/*
 * qel: message catalogs. Numbered messages, addressed by a set number and
 * a message number in the manner of POSIX catalogs (catopen, catgets),
 * read from resource bundles: message m of set s is the string item "s%m"
 * of the catalog bundle's top-level table ("1%12" for set 1, message 12;
 * negative numbers carry their minus sign). A catalog is a bundle package
 * with one bundle per locale, opened with the fallback between locales of
 * ures_open.
 */
#ifndef QEL_UCAT_H
#define QEL_UCAT_H

#include "qel/utypes.h"
#include "qel/ures.h"

/** An open message catalog: a resource bundle handle. */
typedef UResourceBundle *u_nl_catd;

/**
 * Opens the catalog of locale (null: the default locale) in the bundle
 * package name (a package path, as for ures_open). The status and the
 * warnings are those of ures_open; close with u_catclose.
 */
U_CAPI u_nl_catd U_EXPORT2 u_catopen(const char *name, const char *locale, UErrorCode *ec);

/** Closes a catalog; null is ignored. */
U_CAPI void U_EXPORT2 u_catclose(u_nl_catd catd);

/**
 * The text of message msg_num of set set_num, or s when there is none.
 * Never fails without giving text: with a null ec, a failure in *ec on
 * entry (no lookup is made: a catalog that failed to open passes its
 * error along), or a message missing from the catalog (the lookup's
 * failure, typically U_MISSING_RESOURCE_ERROR, is left in *ec so that the
 * caller can tell the default from a found message), the result is s.
 * *len (when len is not null) receives the length of the result; a null
 * s then has length 0. A found message is a read-only string of the
 * catalog data, valid until u_cleanup.
 */
U_CAPI const UChar *U_EXPORT2 u_catgets(u_nl_catd catd, int32_t set_num, int32_t msg_num, const UChar *s,
                                        int32_t *len, UErrorCode *ec);

#endif /* QEL_UCAT_H */
