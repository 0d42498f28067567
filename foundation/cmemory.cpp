// Memory hooks and the zero-size block.

#include "foundation/cmemory.h"

#include <stdlib.h>

#include <atomic>

namespace {

// Every zero-size allocation returns this block; it is never handed to the
// hooks and never freed. Aligned for any scalar type a caller might store.
alignas(max_align_t) const uint64_t zeroMem[4] = {0, 0, 0, 0};

const void *pContext = nullptr;
UMemAllocFn *pAlloc = nullptr;
UMemReallocFn *pRealloc = nullptr;
UMemFreeFn *pFree = nullptr;

// Set by the first allocation of a non-zero size. The setters of the hooks
// run while no other thread is inside the library, but allocations may come
// from any thread, hence the relaxed atomic rather than a plain bool.
std::atomic<bool> gHeapInUse{false};

inline void *zeroBlock() { return const_cast<uint64_t *>(zeroMem); }

}  // namespace

U_CAPI void *U_EXPORT2 uprv_malloc(size_t size) {
    if (size == 0) {
        return zeroBlock();
    }
    gHeapInUse.store(true, std::memory_order_relaxed);
    if (pAlloc != nullptr) {
        return pAlloc(pContext, size);
    }
    return malloc(size);
}

U_CAPI void *U_EXPORT2 uprv_realloc(void *buffer, size_t size) {
    if (buffer == zeroBlock()) {
        return uprv_malloc(size);
    }
    if (size == 0) {
        if (pFree != nullptr) {
            pFree(pContext, buffer);
        } else {
            free(buffer);
        }
        return zeroBlock();
    }
    gHeapInUse.store(true, std::memory_order_relaxed);
    if (pRealloc != nullptr) {
        return pRealloc(pContext, buffer, size);
    }
    return realloc(buffer, size);
}

U_CAPI void U_EXPORT2 uprv_free(void *buffer) {
    if (buffer == zeroBlock()) {
        return;
    }
    if (pFree != nullptr) {
        pFree(pContext, buffer);
    } else {
        free(buffer);
    }
}

U_CAPI void *U_EXPORT2 uprv_calloc(size_t num, size_t size) {
    if (size != 0 && num > SIZE_MAX / size) {
        return nullptr;
    }
    size_t total = num * size;
    void *mem = uprv_malloc(total);
    if (mem != nullptr && total != 0) {
        memset(mem, 0, total);
    }
    return mem;
}

U_CAPI void U_EXPORT2 u_setMemoryFunctions(const void *context, UMemAllocFn *a, UMemReallocFn *r,
                                           UMemFreeFn *f, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (a == nullptr || r == nullptr || f == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (gHeapInUse.load(std::memory_order_relaxed)) {
        *status = U_INVALID_STATE_ERROR;
        return;
    }
    pContext = context;
    pAlloc = a;
    pRealloc = r;
    pFree = f;
}

U_CAPI UBool U_EXPORT2 cmemory_inUse(void) { return gHeapInUse.load(std::memory_order_relaxed); }

U_CAPI UBool U_EXPORT2 cmemory_cleanup(void) {
    pContext = nullptr;
    pAlloc = nullptr;
    pRealloc = nullptr;
    pFree = nullptr;
    gHeapInUse.store(false, std::memory_order_relaxed);
    return TRUE;
}
