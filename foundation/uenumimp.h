/*
 * The record behind UEnumeration, for implementations of enumerations.
 *
 * An implementation allocates a larger record that starts with a
 * UEnumeration, fills the function table and its context, and hands the
 * result out as a UEnumeration pointer. Implementations that have only one
 * of the two element forms use uenum_unextDefault or uenum_nextDefault for
 * the other; these keep the converted element in the scratch buffer, which
 * uenum_close frees.
 */
#ifndef QEL_UENUMIMP_H
#define QEL_UENUMIMP_H

#include "qel/uenum.h"

U_CDECL_BEGIN

/** Frees the record and its context. */
typedef void UEnumClose(UEnumeration *en);
/** Number of elements, or -1. */
typedef int32_t UEnumCount(UEnumeration *en, UErrorCode *status);
/** Next element as NUL-terminated UTF-16; null at the end. */
typedef const UChar *UEnumUNext(UEnumeration *en, int32_t *resultLength, UErrorCode *status);
/** Next element as a NUL-terminated invariant-character string; null at the end. */
typedef const char *UEnumNext(UEnumeration *en, int32_t *resultLength, UErrorCode *status);
/** Back to the first element. */
typedef void UEnumReset(UEnumeration *en, UErrorCode *status);

struct UEnumeration {
    /** Owned by the default conversions: a 32-bit capacity in bytes, then the bytes; null until needed. */
    void *scratchBuffer;
    /** The implementation's own data. */
    void *context;
    /** Frees the record (the scratch buffer is freed by uenum_close); may be null. */
    UEnumClose *closeFn;
    UEnumCount *countFn;
    UEnumUNext *unextFn;
    UEnumNext *nextFn;
    UEnumReset *resetFn;
};

U_CDECL_END

/**
 * An unextFn for implementations with only a nextFn: widens the next
 * element into the scratch buffer. U_UNSUPPORTED_ERROR without nextFn,
 * U_MEMORY_ALLOCATION_ERROR when the scratch buffer cannot grow.
 */
U_CAPI const UChar *U_EXPORT2 uenum_unextDefault(UEnumeration *en, int32_t *resultLength, UErrorCode *status);

/**
 * A nextFn for implementations with only an unextFn: narrows the next
 * element into the scratch buffer as invariant characters. Errors as for
 * uenum_unextDefault.
 */
U_CAPI const char *U_EXPORT2 uenum_nextDefault(UEnumeration *en, int32_t *resultLength, UErrorCode *status);

#endif /* QEL_UENUMIMP_H */
