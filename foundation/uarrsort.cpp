/*
 * Generic array sort over items of any size, copied with memcpy.
 */
#include "foundation/uarrsort.h"

#include <stddef.h>

#include "foundation/cmemory.h"

namespace {

/* Items up to this size use scratch space on the stack. */
constexpr int32_t STACK_ITEM_SIZE = 200;
/* Ranges of up to this many items are insertion-sorted. */
constexpr int32_t MIN_QSORT = 9;

/* Two scratch items of STACK_ITEM_SIZE bytes, aligned for any item type. */
union ScratchSpace {
    max_align_t align;
    char bytes[2 * STACK_ITEM_SIZE];
};

inline char *item(char *array, int32_t index, int32_t itemSize) {
    return array + (ptrdiff_t)index * itemSize;
}

void doInsertionSort(char *array, int32_t start, int32_t limit, int32_t itemSize, UComparator *cmp,
                     const void *context, void *pv) {
    for (int32_t j = start + 1; j < limit; ++j) {
        uprv_memcpy(pv, item(array, j, itemSize), itemSize);
        int32_t i = j;
        // Move only past strictly greater items: equal items keep their order.
        while (i > start && cmp(context, pv, item(array, i - 1, itemSize)) < 0) {
            uprv_memcpy(item(array, i, itemSize), item(array, i - 1, itemSize), itemSize);
            --i;
        }
        if (i != j) {
            uprv_memcpy(item(array, i, itemSize), pv, itemSize);
        }
    }
}

void insertionSort(char *array, int32_t length, int32_t itemSize, UComparator *cmp,
                   const void *context, UErrorCode *pErrorCode) {
    ScratchSpace v;
    void *pv = v.bytes;
    if (itemSize > STACK_ITEM_SIZE) {
        pv = uprv_malloc((size_t)itemSize);
        if (pv == nullptr) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
    }
    doInsertionSort(array, 0, length, itemSize, cmp, context, pv);
    if (pv != v.bytes) {
        uprv_free(pv);
    }
}

/*
 * Sorts [start, limit): partitions around a copy of the middle item, recurses
 * into the smaller part and loops on the larger one, so the stack depth stays
 * logarithmic.
 */
void subQuickSort(char *array, int32_t start, int32_t limit, int32_t itemSize, UComparator *cmp,
                  const void *context, void *px, void *pw) {
    do {
        if ((start + MIN_QSORT) >= limit) {
            doInsertionSort(array, start, limit, itemSize, cmp, context, px);
            break;
        }

        int32_t left = start;
        int32_t right = limit;

        // x = middle item
        uprv_memcpy(px, item(array, (int32_t)(((int64_t)start + limit) / 2), itemSize), itemSize);

        do {
            while (cmp(context, item(array, left, itemSize), px) < 0) {
                ++left;
            }
            while (cmp(context, px, item(array, right - 1, itemSize)) < 0) {
                --right;
            }
            if (left < right) {
                --right;
                if (left < right) {
                    uprv_memcpy(pw, item(array, left, itemSize), itemSize);
                    uprv_memcpy(item(array, left, itemSize), item(array, right, itemSize), itemSize);
                    uprv_memcpy(item(array, right, itemSize), pw, itemSize);
                }
                ++left;
            }
        } while (left < right);

        if ((right - start) < (limit - left)) {
            if (start < (right - 1)) {
                subQuickSort(array, start, right, itemSize, cmp, context, px, pw);
            }
            start = left;
        } else {
            if (left < (limit - 1)) {
                subQuickSort(array, left, limit, itemSize, cmp, context, px, pw);
            }
            limit = right;
        }
    } while (start < limit);
}

void quickSort(char *array, int32_t length, int32_t itemSize, UComparator *cmp, const void *context,
               UErrorCode *pErrorCode) {
    ScratchSpace xw;
    void *p = xw.bytes;
    if (itemSize > STACK_ITEM_SIZE) {
        p = uprv_malloc(2 * (size_t)itemSize);
        if (p == nullptr) {
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
    }
    subQuickSort(array, 0, length, itemSize, cmp, context, p, static_cast<char *>(p) + itemSize);
    if (p != xw.bytes) {
        uprv_free(p);
    }
}

}  // namespace

U_CAPI void U_EXPORT2 uprv_sortArray(void *array, int32_t length, int32_t itemSize, UComparator *cmp,
                                     const void *context, UBool sortStable, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if ((array == nullptr && length > 0) || length < 0 || itemSize <= 0 || cmp == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (length <= 1) {
        return;
    }
    if (length < MIN_QSORT || sortStable) {
        insertionSort(static_cast<char *>(array), length, itemSize, cmp, context, pErrorCode);
    } else {
        quickSort(static_cast<char *>(array), length, itemSize, cmp, context, pErrorCode);
    }
}

U_CAPI int32_t U_EXPORT2 uprv_uint16Comparator(const void * /*context*/, const void *left,
                                               const void *right) {
    return (int32_t) * static_cast<const uint16_t *>(left) -
           (int32_t) * static_cast<const uint16_t *>(right);
}

U_CAPI int32_t U_EXPORT2 uprv_int32Comparator(const void * /*context*/, const void *left,
                                              const void *right) {
    // The difference, clamped so that it keeps its sign where the plain
    // 32-bit subtraction would overflow (INT32_MIN against 1 must stay negative).
    int64_t d = (int64_t) * static_cast<const int32_t *>(left) -
                (int64_t) * static_cast<const int32_t *>(right);
    if (d > INT32_MAX) {
        return INT32_MAX;
    }
    if (d < INT32_MIN) {
        return INT32_MIN;
    }
    return (int32_t)d;
}

U_CAPI int32_t U_EXPORT2 uprv_uint32Comparator(const void * /*context*/, const void *left,
                                               const void *right) {
    uint32_t l = *static_cast<const uint32_t *>(left);
    uint32_t r = *static_cast<const uint32_t *>(right);
    return l < r ? -1 : (l == r ? 0 : 1);
}
