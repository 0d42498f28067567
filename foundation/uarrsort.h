/*
 * uprv_sortArray: the library's generic array sort. Insertion sort (stable)
 * for short arrays or when stability is asked for, quicksort otherwise.
 */
#ifndef QEL_UARRSORT_H
#define QEL_UARRSORT_H

#include "qel/utypes.h"

U_CDECL_BEGIN

/**
 * Orders two items: negative when left sorts before right, 0 when equal,
 * positive after. context is passed through from uprv_sortArray.
 */
typedef int32_t UComparator(const void *context, const void *left, const void *right);

/**
 * Sorts length items of itemSize bytes each in place by cmp.
 * With sortStable, or for at most 8 items, equal items keep their order.
 * U_ILLEGAL_ARGUMENT_ERROR (array unchanged) for a null array with
 * length > 0, a negative length, an item size below 1 or a null cmp;
 * U_MEMORY_ALLOCATION_ERROR (array unchanged) when scratch space for items
 * above 200 bytes cannot be allocated.
 */
U_CAPI void U_EXPORT2 uprv_sortArray(void *array, int32_t length, int32_t itemSize, UComparator *cmp,
                                     const void *context, UBool sortStable, UErrorCode *pErrorCode);

/** Compares two uint16_t items: their difference. */
U_CAPI int32_t U_EXPORT2 uprv_uint16Comparator(const void *context, const void *left,
                                               const void *right);
/** Compares two int32_t items: their difference, clamped to the int32_t range. */
U_CAPI int32_t U_EXPORT2 uprv_int32Comparator(const void *context, const void *left,
                                              const void *right);
/** Compares two uint32_t items as unsigned values: -1, 0 or 1. */
U_CAPI int32_t U_EXPORT2 uprv_uint32Comparator(const void *context, const void *left,
                                               const void *right);

U_CDECL_END

#endif /* QEL_UARRSORT_H */
