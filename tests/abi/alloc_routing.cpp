// Every allocation of the library goes through the memory hooks: while the
// workload of alloc_workload.cpp runs, global operator new/delete and
// malloc/calloc/realloc/free are watched (this program replaces them with
// counting forwarders to the C library's allocator), and none may be called.
//
// Sanitizer builds bring their own allocator, so there the test is skipped.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "alloc_workload.h"
#include "qel/uclean.h"

namespace {

std::atomic<bool> gWatching{false};
std::atomic<long> gGlobalCalls{0};  // global new/delete and malloc family while watching

inline void noteGlobal() {
    if (gWatching.load(std::memory_order_relaxed)) {
        gGlobalCalls.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

#ifndef QEL_SANITIZER_BUILD

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t n, size_t size);
void *__libc_realloc(void *p, size_t size);
void __libc_free(void *p);
void *__libc_memalign(size_t alignment, size_t size);

void *malloc(size_t size) noexcept {
    noteGlobal();
    return __libc_malloc(size);
}
void *calloc(size_t n, size_t size) noexcept {
    noteGlobal();
    return __libc_calloc(n, size);
}
void *realloc(void *p, size_t size) noexcept {
    noteGlobal();
    return __libc_realloc(p, size);
}
void free(void *p) noexcept {
    if (p != nullptr) {
        noteGlobal();
    }
    __libc_free(p);
}
void *aligned_alloc(size_t alignment, size_t size) noexcept {
    noteGlobal();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size) noexcept {
    noteGlobal();
    void *p = __libc_memalign(alignment, size);
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
}  // extern "C"

// libstdc++ builds the array, nothrow and sized forms on these two.
void *operator new(size_t size) {
    noteGlobal();
    void *p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void operator delete(void *p) noexcept {
    if (p != nullptr) {
        noteGlobal();
    }
    __libc_free(p);
}
void operator delete(void *p, size_t) noexcept { operator delete(p); }

namespace {

// The library's hooks, on the C library's allocator directly.
std::atomic<long> gHookAllocs{0};
std::atomic<long> gHookLive{0};
int gHookContext;

void *hookAlloc(const void *context, size_t size) {
    if (context != &gHookContext) {
        std::abort();
    }
    ++gHookAllocs;
    ++gHookLive;
    return __libc_malloc(size);
}
void *hookRealloc(const void *context, void *p, size_t size) {
    if (context != &gHookContext) {
        std::abort();
    }
    ++gHookAllocs;
    if (p == nullptr) {
        ++gHookLive;
    }
    return __libc_realloc(p, size);
}
void hookFree(const void *context, void *p) {
    if (context != &gHookContext) {
        std::abort();
    }
    if (p != nullptr) {
        --gHookLive;
    }
    __libc_free(p);
}

}  // namespace

#endif  // QEL_SANITIZER_BUILD

namespace {

TEST(AllocationRouting, WatchingSeesGlobalAllocations) {
#ifdef QEL_SANITIZER_BUILD
    GTEST_SKIP() << "sanitizer builds replace the allocator themselves";
#else
    gWatching = true;
    void *volatile p = std::malloc(24);
    std::free(p);
    void *volatile q = ::operator new(24);
    ::operator delete(q);
    int *volatile arr = new int[3];
    delete[] arr;
    gWatching = false;
    EXPECT_EQ(gGlobalCalls.load(), 6) << "the replacements of malloc and new are not in effect";
#endif
}

TEST(AllocationRouting, EveryLibraryAllocationGoesThroughTheHooks) {
#ifdef QEL_SANITIZER_BUILD
    GTEST_SKIP() << "sanitizer builds replace the allocator themselves";
#else
    ASSERT_GT(qelabi::kAllocWorkloadCount, 0);
    for (int i = 0; i < qelabi::kAllocWorkloadCount; ++i) {
        const qelabi::AllocWorkload &w = qelabi::kAllocWorkloads[i];
        u_cleanup();
        UErrorCode status = U_ZERO_ERROR;
        u_setMemoryFunctions(&gHookContext, hookAlloc, hookRealloc, hookFree, &status);
        ASSERT_EQ(status, U_ZERO_ERROR) << "hooks refused before: " << w.name;
        gHookAllocs = 0;
        gHookLive = 0;
        gGlobalCalls = 0;

        gWatching = true;
        w.run();
        u_cleanup();  // releases the caches through the same hooks
        gWatching = false;

        EXPECT_EQ(gGlobalCalls.load(), 0) << w.name << ": allocations bypassed the hooks";
        if (w.allocates) {
            EXPECT_GT(gHookAllocs.load(), 0) << w.name << ": the hooks saw no allocation";
        }
        EXPECT_EQ(gHookLive.load(), 0) << w.name << ": blocks left after u_cleanup";
    }
#endif
}

}  // namespace
