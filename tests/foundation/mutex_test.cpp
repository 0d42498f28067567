// Mutex slots, the mutex hooks and the atomic hooks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "foundation/cmemory.h"
#include "foundation/umutex.h"
#include "qel/uclean.h"
#include "support/failing_allocator.h"

namespace {

// Slots live in static storage, as in the library: u_cleanup reads the
// slots of every live mutex.
UMTX gSlotA = nullptr;
// A null slot means "not created yet". The tests share these three slots and check them for null,
// so each expects to find them empty at its start.
UMTX gSlotB = nullptr;
UMTX gSlotC = nullptr;

// A slot is a pointer to a record that the library makes on first use. The test compares the
// pointer values to tell reuse from a new creation.
TEST(Mutex, CreatedLazilyByTheFirstLock) {
    EXPECT_EQ(gSlotA, nullptr);
    umtx_unlock(&gSlotA);  // no record: nothing to unlock, nothing created
    EXPECT_EQ(gSlotA, nullptr);
    umtx_lock(&gSlotA);
    void *record = gSlotA;
    EXPECT_NE(record, nullptr);
    umtx_unlock(&gSlotA);
    umtx_lock(&gSlotA);
    // Replacing the record would give two threads different mutexes for the same slot, and neither
    // would then exclude the other.
    EXPECT_EQ(gSlotA, record) << "a second lock must reuse the record";
    umtx_unlock(&gSlotA);

    umtx_init(&gSlotB);
    void *recordB = gSlotB;
    EXPECT_NE(recordB, nullptr);
    umtx_init(&gSlotB);
    EXPECT_EQ(gSlotB, recordB) << "umtx_init of an existing mutex changes nothing";
    EXPECT_NE(recordB, record);

    umtx_destroy(&gSlotA);
    EXPECT_EQ(gSlotA, nullptr);
    // The new address isn't compared with the old one, since the heap may hand out the same block
    // again.
    umtx_lock(&gSlotA);  // a destroyed mutex is created again on demand
    EXPECT_NE(gSlotA, nullptr);
    umtx_unlock(&gSlotA);

    // The global mutex: null slot address.
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
    umtx_init(nullptr);
    umtx_destroy(nullptr);  // ignored
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
}

// A record belongs to the slot through which it was created. Destroying it through a copy must do
// nothing, because the owning slot would be left pointing at freed memory.
TEST(Mutex, DestroyThroughAForeignSlotLeavesBoth) {
    umtx_init(&gSlotA);
    void *record = gSlotA;
    ASSERT_NE(record, nullptr);
    gSlotB = gSlotA;  // B names A's record but does not own it
    umtx_destroy(&gSlotB);
    EXPECT_EQ(gSlotB, record);
    EXPECT_EQ(gSlotA, record);
    umtx_lock(&gSlotA);
    umtx_unlock(&gSlotA);
    // The ignored destroy left the copy in place, so it is cleared by hand before the record goes
    // away; otherwise B would point at a freed record.
    gSlotB = nullptr;

    umtx_destroy(&gSlotA);
    EXPECT_EQ(gSlotA, nullptr);
    umtx_destroy(&gSlotA);  // empty slot: ignored
    EXPECT_EQ(gSlotA, nullptr);
}

TEST(Mutex, CleanupReleasesEveryMutex) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    umtx_init(&gSlotA);
    umtx_init(&gSlotB);
    umtx_lock(&gSlotC);
    umtx_unlock(&gSlotC);
    // One block for each of the three slots; the global mutex does not appear in this count.
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 3);
    umtx_destroy(&gSlotB);
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 2);
    u_cleanup();
    EXPECT_EQ(gSlotA, nullptr);
    EXPECT_EQ(gSlotC, nullptr);
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 0);
}

TEST(Mutex, CleanupReleasesARecordWhoseSlotWasCleared) {
    // A module that forgot its mutex by clearing the slot must not make
    // u_cleanup loop forever or leak the record.
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    umtx_init(&gSlotA);
    umtx_init(&gSlotB);
    // From here on the slot no longer leads to the record, so u_cleanup has to find it by its own
    // bookkeeping and not through gSlotA.
    gSlotA = nullptr;
    u_cleanup();
    EXPECT_EQ(gSlotB, nullptr);
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 0);
}

// Creation can fail inside umtx_init and umtx_lock, and neither has a status to report it. The
// slot then stays null, and the matching unlock must accept that.
TEST(Mutex, FailedRecordAllocationIsNotDereferenced) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    qeltest::FailingAllocator::failAt(1);
    umtx_init(&gSlotA);
    EXPECT_TRUE(qeltest::FailingAllocator::failed());
    EXPECT_EQ(gSlotA, nullptr);
    // The earlier failure has been used up, so it is armed again for the creation attempt in
    // umtx_lock.
    qeltest::FailingAllocator::failAt(1);
    umtx_lock(&gSlotA);  // creation fails again: no lock taken, no crash
    umtx_unlock(&gSlotA);
    EXPECT_EQ(gSlotA, nullptr);
    // Once memory is available the mutex is created as usual.
    qeltest::FailingAllocator::failAt(0);
    umtx_lock(&gSlotA);
    EXPECT_NE(gSlotA, nullptr);
    umtx_unlock(&gSlotA);

    // The lambda never destroys C, so its record outlives the run that made it. If B's allocation
    // fails, C is still created; in the following run B needs the only allocation, so there is no
    // second one left to fail. That fits the two runs expected below.
    int64_t runs = qeltest::runWithEachAllocationFailing([] {
        umtx_lock(&gSlotB);
        umtx_unlock(&gSlotB);
        umtx_init(&gSlotC);
        umtx_destroy(&gSlotB);
    });
    EXPECT_EQ(runs, 2);
}

// Mutex hooks backed by std::mutex; they count calls and check the context.
int gMutexContext;
// Counts all calls, including those for the global mutex, so the expected totals are one higher
// than the slots alone would give.
struct MutexHookLog {
    int inits = 0, destroys = 0, locks = 0, unlocks = 0;
    bool badContext = false;
} gMtx;

// Sets a flag instead of failing at once, so the tests can check the context a single time after
// all the hooks have run.
void checkContext(const void *context) {
    if (context != &gMutexContext) {
        gMtx.badContext = true;
    }
}

// The mutex comes from the ordinary operator new and not from the library heap, so creating it
// doesn't mark that heap as in use.
void hookInit(const void *context, UMTX *m, UErrorCode *status) {
    checkContext(context);
    ++gMtx.inits;
    EXPECT_NE(status, nullptr);
    *m = new std::mutex;
}
void hookDestroy(const void *context, UMTX *m) {
    checkContext(context);
    ++gMtx.destroys;
    delete static_cast<std::mutex *>(*m);
    *m = nullptr;
}
// The slot holds an untyped pointer, so the cast is valid only for a slot that hookInit has
// filled.
void hookLock(const void *context, UMTX *m) {
    checkContext(context);
    ++gMtx.locks;
    static_cast<std::mutex *>(*m)->lock();
}
void hookUnlock(const void *context, UMTX *m) {
    checkContext(context);
    ++gMtx.unlocks;
    static_cast<std::mutex *>(*m)->unlock();
}

TEST(MutexHooks, EveryMutexGoesThroughTheHooks) {
    UErrorCode status = U_ZERO_ERROR;
    u_setMutexFunctions(&gMutexContext, hookInit, hookDestroy, hookLock, hookUnlock, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(gMtx.inits, 1) << "the global mutex is recreated through the new init hook";

    umtx_lock(nullptr);
    umtx_unlock(nullptr);
    EXPECT_EQ(gMtx.locks, 1);
    EXPECT_EQ(gMtx.unlocks, 1);

    umtx_lock(&gSlotA);  // creation locks the global mutex to publish the record
    umtx_unlock(&gSlotA);
    EXPECT_EQ(gMtx.inits, 2);
    // A lower bound, because creating A takes the global mutex as well as A itself. The exact
    // number is left open, but each lock must have its unlock.
    EXPECT_GE(gMtx.locks, 2);
    EXPECT_EQ(gMtx.locks, gMtx.unlocks);

    umtx_init(&gSlotB);
    EXPECT_EQ(gMtx.inits, 3);
    umtx_destroy(&gSlotB);
    EXPECT_EQ(gMtx.destroys, 1);

    // u_cleanup destroys A and the global mutex through the hooks, then
    // returns to the platform mutexes.
    u_cleanup();
    // B was destroyed above; A and the global mutex make three, which matches the three inits.
    EXPECT_EQ(gMtx.destroys, 3);
    EXPECT_EQ(gMtx.inits, gMtx.destroys);
    // A copy by value: the counters must not move any more, although A is created again and both
    // mutexes are locked.
    MutexHookLog before = gMtx;
    umtx_lock(&gSlotA);
    umtx_unlock(&gSlotA);
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
    EXPECT_EQ(gMtx.inits, before.inits);
    EXPECT_EQ(gMtx.locks, before.locks);
    EXPECT_FALSE(gMtx.badContext);
}

// Tries each reason for refusal in turn, then shows that u_cleanup makes installation possible
// again.
TEST(MutexHooks, RefusedWithANullHookOrAfterHeapUse) {
    // Read the four arrays by column: position i gives one set of hooks, and in the loop below set
    // i lacks exactly hook number i.
    UMtxInitFn *inits[] = {nullptr, hookInit, hookInit, hookInit, hookInit};
    UMtxFn *destroys[] = {hookDestroy, nullptr, hookDestroy, hookDestroy, hookDestroy};
    UMtxFn *locks[] = {hookLock, hookLock, nullptr, hookLock, hookLock};
    UMtxFn *unlocks[] = {hookUnlock, hookUnlock, hookUnlock, nullptr, hookUnlock};
    for (int i = 0; i < 4; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        u_setMutexFunctions(&gMutexContext, inits[i], destroys[i], locks[i], unlocks[i], &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << i;
    }
    UErrorCode status = U_INVALID_FORMAT_ERROR;
    u_setMutexFunctions(&gMutexContext, hookInit, hookDestroy, hookLock, hookUnlock, &status);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
    // A successful call would have recreated the global mutex through hookInit, so zero inits
    // shows that none of the calls got that far.
    EXPECT_EQ(gMtx.inits, 0);

    // One allocation is enough to mark the heap in use, even though the block is freed at once.
    uprv_free(uprv_malloc(1));
    status = U_ZERO_ERROR;
    u_setMutexFunctions(&gMutexContext, hookInit, hookDestroy, hookLock, hookUnlock, &status);
    EXPECT_EQ(status, U_INVALID_STATE_ERROR);
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
    EXPECT_EQ(gMtx.inits + gMtx.locks, 0) << "a refused call installed the hooks";

    u_cleanup();
    status = U_ZERO_ERROR;
    u_setMutexFunctions(&gMutexContext, hookInit, hookDestroy, hookLock, hookUnlock, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
    // Exactly one: the global mutex already exists after the installation, so no lock for a
    // creation is added, and the refused calls before left the count at 0.
    EXPECT_EQ(gMtx.locks, 1);
    u_cleanup();
}

int gAtomicContext;
int gIncCalls = 0, gDecCalls = 0;

// A plain increment is enough because these tests use one thread. Like the platform version, it
// must return the value after the change.
int32_t hookInc(const void *context, int32_t *p) {
    EXPECT_EQ(context, &gAtomicContext);
    ++gIncCalls;
    return ++*p;
}
int32_t hookDec(const void *context, int32_t *p) {
    EXPECT_EQ(context, &gAtomicContext);
    ++gDecCalls;
    return --*p;
}

TEST(AtomicHooks, PlatformDefaultReturnsTheNewValue) {
    int32_t n = 0;
    EXPECT_EQ(umtx_atomic_inc(&n), 1);
    EXPECT_EQ(umtx_atomic_inc(&n), 2);
    EXPECT_EQ(umtx_atomic_dec(&n), 1);
    EXPECT_EQ(umtx_atomic_dec(&n), 0);
    EXPECT_EQ(umtx_atomic_dec(&n), -1);
    // Starts one below the maximum so that the increment reaches INT32_MAX without overflowing.
    n = INT32_MAX - 1;
    EXPECT_EQ(umtx_atomic_inc(&n), INT32_MAX);
}

TEST(AtomicHooks, InstalledRefusedAndResetByCleanup) {
    UErrorCode status = U_ZERO_ERROR;
    // Both hooks are needed together: an increment and a decrement from different sets would not
    // be atomic with respect to each other.
    u_setAtomicIncDecFunctions(&gAtomicContext, nullptr, hookDec, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    u_setAtomicIncDecFunctions(&gAtomicContext, hookInc, nullptr, &status);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    u_setAtomicIncDecFunctions(&gAtomicContext, hookInc, hookDec, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);

    int32_t n = 5;
    EXPECT_EQ(umtx_atomic_inc(&n), 6);
    EXPECT_EQ(umtx_atomic_dec(&n), 5);
    EXPECT_EQ(gIncCalls, 1);
    EXPECT_EQ(gDecCalls, 1);

    uprv_free(uprv_malloc(1));
    status = U_ZERO_ERROR;
    u_setAtomicIncDecFunctions(&gAtomicContext, hookInc, hookDec, &status);
    EXPECT_EQ(status, U_INVALID_STATE_ERROR);

    u_cleanup();
    // n is 5 again after the pair above, so 6 shows that the platform increment carries on with
    // the same variable.
    EXPECT_EQ(umtx_atomic_inc(&n), 6);
    EXPECT_EQ(gIncCalls, 1) << "u_cleanup must restore the platform atomics";
}

}  // namespace
