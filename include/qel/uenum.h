/*
 * qel: UEnumeration, the flat form of the enumerations through which the
 * library returns the set of available items of a kind (converter names,
 * locales, keywords, ...). An enumeration is owned by its receiver and
 * closed with uenum_close; a string it returns stays valid until the next
 * call on the same enumeration or its close.
 */
#ifndef QEL_UENUM_H
#define QEL_UENUM_H

#include "qel/utypes.h"

/** An enumeration of strings (opaque; implementations fill its function table). */
struct UEnumeration;
/** An enumeration of strings. */
typedef struct UEnumeration UEnumeration;

/** Releases the enumeration and everything it owns; null does nothing. */
U_CAPI void U_EXPORT2 uenum_close(UEnumeration *en);

/**
 * Number of elements, or -1 for a null enumeration, a failing status, or
 * an enumeration that cannot count (U_UNSUPPORTED_ERROR). Counting may be
 * expensive; some enumerations walk every element.
 */
U_CAPI int32_t U_EXPORT2 uenum_count(UEnumeration *en, UErrorCode *status);

/**
 * The next element as NUL-terminated UTF-16, its length (without the NUL)
 * in *resultLength when resultLength is not null; null at the end, for a
 * null enumeration or a failing status. U_UNSUPPORTED_ERROR when the
 * enumeration has no UTF-16 form.
 */
U_CAPI const UChar *U_EXPORT2 uenum_unext(UEnumeration *en, int32_t *resultLength, UErrorCode *status);

/**
 * The next element as a NUL-terminated string of invariant characters
 * (an element with other characters gives NUL bytes in their places); see
 * uenum_unext.
 */
U_CAPI const char *U_EXPORT2 uenum_next(UEnumeration *en, int32_t *resultLength, UErrorCode *status);

/** Goes back to the first element; U_UNSUPPORTED_ERROR when the enumeration cannot. */
U_CAPI void U_EXPORT2 uenum_reset(UEnumeration *en, UErrorCode *status);

/**
 * An enumeration over count NUL-terminated strings of invariant characters
 * (the caller's array, not copied: it must outlive the enumeration). Null
 * without an error for a failing status, a negative count, or a null array
 * with count > 0; U_MEMORY_ALLOCATION_ERROR when memory runs out.
 */
U_CAPI UEnumeration *U_EXPORT2 uenum_openCharStringsEnumeration(const char *const strings[], int32_t count,
                                                                  UErrorCode *ec);

#ifdef __cplusplus
U_NAMESPACE_BEGIN
class StringEnumeration;
U_NAMESPACE_END

/**
 * A flat enumeration forwarding to a StringEnumeration, which it adopts
 * (deletes on close). Null for a null argument; for a failing status or
 * when memory runs out (U_MEMORY_ALLOCATION_ERROR) the adopted object is
 * deleted and null returned.
 */
U_CAPI UEnumeration *U_EXPORT2 uenum_openFromStringEnumeration(U_NAMESPACE_QUALIFIER StringEnumeration *adopted,
                                                                 UErrorCode *ec);
#endif

#endif /* QEL_UENUM_H */
