/*
 * Hash-table helpers for UnicodeString keys and values: a UHashtable whose
 * keys are UnicodeString pointers hashes and compares the strings, not the
 * pointers, and can own (delete) its keys and values.
 */
#ifndef QEL_UNISTR_HASH_H
#define QEL_UNISTR_HASH_H

#include "foundation/uhash.h"
#include "qel/utypes.h"

/** The hash code of the UnicodeString key (never 0); 0 for a null key. */
U_CAPI int32_t U_EXPORT2 uhash_hashUnicodeString(const UHashTok key);

/**
 * True when both keys point at equal UnicodeStrings: both bogus, or the
 * same units. Null equals only null.
 */
U_CAPI UBool U_EXPORT2 uhash_compareUnicodeString(const UHashTok key1, const UHashTok key2);

/** Deletes a UnicodeString through its virtual destructor; null is ignored. */
U_CAPI void U_EXPORT2 uhash_deleteUnicodeString(void *obj);

#endif /* QEL_UNISTR_HASH_H */
