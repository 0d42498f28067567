/*
 * Counts the library's heap requests through replacement memory hooks and can make one chosen
 * request return null. The hooks and the static methods share four atomic variables, so the state
 * belongs to the whole process and serves one experiment at a time. The driver at the end installs
 * the hooks, arms request n, runs the body, cleans the library up and checks the live count, then
 * repeats with n + 1.
 */
#include "support/failing_allocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "qel/uclean.h"

namespace qeltest {
namespace {

std::atomic<int64_t> gAllocs{0};
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gFailAt{0};
std::atomic<bool> gFailed{false};

bool shouldFail() {
    int64_t n = ++gAllocs;
    int64_t f = gFailAt.load();
    // Testing for equality makes one request fail per arming: after failAt(3) the third returns
    // null and the fourth succeeds again, so the code that handles the failure runs with working
    // memory.
    if (f != 0 && n == f) {
        gFailed = true;
        return true;
    }
    return false;
}

void *hookAlloc(const void *, size_t size) {
    if (shouldFail()) {
        return nullptr;
    }
    void *p = std::malloc(size);
    if (p != nullptr) {
        ++gLive;
    }
    return p;
}

void *hookRealloc(const void *, void *mem, size_t size) {
    if (shouldFail()) {
        return nullptr;
    }
    void *p = std::realloc(mem, size);
    // Resizing an existing block leaves the number of live blocks as it was; only a realloc from
    // null adds one.
    if (p != nullptr && mem == nullptr) {
        ++gLive;
    }
    return p;
}

void hookFree(const void *, void *mem) {
    if (mem != nullptr) {
        --gLive;
        std::free(mem);
    }
}

}  // namespace

bool FailingAllocator::install() {
    u_cleanup();
    resetCounts();
    // Zeroed after u_cleanup, which may still free blocks through hooks installed earlier and so
    // lower the count.
    gLive = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, hookAlloc, hookRealloc, hookFree, &status);
    return U_SUCCESS(status);
}

void FailingAllocator::uninstall() { u_cleanup(); }

void FailingAllocator::failAt(int64_t n) {
    gAllocs = 0;
    gFailed = false;
    gFailAt = n;
}

int64_t FailingAllocator::allocations() { return gAllocs.load(); }
int64_t FailingAllocator::liveBlocks() { return gLive.load(); }
bool FailingAllocator::failed() { return gFailed.load(); }

void FailingAllocator::resetCounts() {
    gAllocs = 0;
    gFailAt = 0;
    gFailed = false;
}

int64_t runWithEachAllocationFailing(const std::function<void()> &body, int64_t maxRuns) {
    int64_t runs = 0;
    for (int64_t n = 1; n <= maxRuns; ++n) {
        if (!FailingAllocator::install()) {
            ADD_FAILURE() << "could not install the failing allocator";
            return runs;
        }
        FailingAllocator::failAt(n);
        body();
        // Sampled before u_cleanup so that it speaks for the body alone. False means the body made
        // fewer than n requests, which ends the loop: a body with four requests fails in runs 1 to
        // 4, passes in the fifth, and 4 is returned.
        bool delivered = FailingAllocator::failed();
        // Library caches are released by u_cleanup; anything left after
        // that was leaked by the body or the library.
        u_cleanup();
        int64_t live = FailingAllocator::liveBlocks();
        EXPECT_EQ(live, 0) << "blocks leaked with allocation " << n << " failing";
        if (!delivered) {
            break;
        }
        ++runs;
    }
    u_cleanup();
    return runs;
}

}  // namespace qeltest
