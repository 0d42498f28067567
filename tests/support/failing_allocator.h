// Memory hooks for tests: count allocations and fail the Nth one.
//
// Install before the library allocates anything (each test runs in its
// own process; FailingAllocator::install calls u_cleanup first so that the
// hooks are accepted even after earlier library use).
#ifndef QELTEST_FAILING_ALLOCATOR_H
#define QELTEST_FAILING_ALLOCATOR_H

#include <cstdint>
#include <functional>

namespace qeltest {

class FailingAllocator {
public:
    /** Resets the library (u_cleanup) and installs the counting hooks. */
    static bool install();
    /** u_cleanup: removes the hooks again. */
    static void uninstall();
    /** Fails the nth allocation or reallocation from now on (1-based); 0 never fails. */
    static void failAt(int64_t n);
    /** Allocations and reallocations of non-zero size seen since install or resetCounts. */
    static int64_t allocations();
    /** Blocks handed out and not yet freed. */
    static int64_t liveBlocks();
    /** True when the armed failure has been delivered. */
    static bool failed();
    static void resetCounts();
};

/**
 * Runs body with the 1st, 2nd, 3rd, ... allocation failing, until a run
 * completes without reaching the failing allocation; body must itself free
 * everything it allocated. Before each run the library is reset with
 * u_cleanup. Reports a test failure for a run that leaks blocks. Returns the
 * number of runs with a failure delivered.
 */
int64_t runWithEachAllocationFailing(const std::function<void()> &body, int64_t maxRuns = 200000);

}  // namespace qeltest

#endif
