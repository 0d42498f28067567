/*
 * Windows language code identifiers (LCIDs) and locale identifiers: the
 * constant table behind uloc_getLCID and uloc_getLocaleForLCID.
 *
 * An LCID holds the primary language in bits 0-9, the sublanguage
 * (region) in bits 10-15 and the sort in bits 16-19 ([MS-LCID] 2.1). The
 * table has one map per primary language; the first entry of a map is
 * the language alone.
 */
#ifndef QEL_LOCMAP_H
#define QEL_LOCMAP_H

#include "qel/utypes.h"

namespace qel_locale {

struct ILcidPosixElement {
    uint32_t hostID;
    const char *posixID;
};

struct ILcidPosixMap {
    uint32_t numRegions;
    const ILcidPosixElement *regionMaps;
};

/** The maps in table order (for the table check). */
const ILcidPosixMap *lcidMaps(int32_t *count);

}  // namespace qel_locale

/**
 * The locale identifier of an LCID, a pointer into the constant table: the
 * first entry of the language's map with that whole LCID, else the
 * language alone. Null with U_ILLEGAL_ARGUMENT_ERROR when no map has the
 * LCID's primary language. The status is not changed on success.
 */
U_CFUNC const char *uprv_convertToPosix(uint32_t hostid, UErrorCode *status);

/**
 * The LCID of posixID, whose language code is langID: an exact entry, else
 * the longest entry that is a prefix of posixID ending before '_' or '@'
 * (U_USING_FALLBACK_WARNING); 0 with U_ILLEGAL_ARGUMENT_ERROR when there is
 * none. Arguments that are null or of one character or less give 0 with
 * the status unchanged.
 */
U_CFUNC uint32_t uprv_convertToLCID(const char *langID, const char *posixID, UErrorCode *status);

#endif /* QEL_LOCMAP_H */
