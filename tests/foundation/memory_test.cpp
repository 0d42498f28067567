// Memory hooks: the zero-size block, reallocation rules, when the hooks
// may be installed, and that UMemory objects live on the hooked heap.
// Each TEST runs in its own process, so each starts with the heap unused.

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/cmemory.h"
#include "qel/uclean.h"
#include "qel/uobject.h"
#include "support/failing_allocator.h"

namespace {

// Hooks that record every call; the context tells which hook set is asked.
struct HookLog {
    // The counters record calls, whether or not they succeed. A free of null raises both frees and
    // nullFrees.
    int allocs = 0;
    int reallocs = 0;
    int frees = 0;
    int nullFrees = 0;
    const void *lastContext = nullptr;
};

HookLog gLog;
// Only the addresses of these two matter; they let a test see which of two installed hook sets was
// called.
int gContextA, gContextB;

void *logAlloc(const void *context, size_t size) {
    ++gLog.allocs;
    gLog.lastContext = context;
    return std::malloc(size);
}

void *logRealloc(const void *context, void *mem, size_t size) {
    ++gLog.reallocs;
    gLog.lastContext = context;
    return std::realloc(mem, size);
}

void logFree(const void *context, void *mem) {
    ++gLog.frees;
    if (mem == nullptr) {
        ++gLog.nullFrees;
    }
    gLog.lastContext = context;
    std::free(mem);
}

// Must run before the library heap is used, because installation is refused afterwards. The
// assertion returns only from this helper, so after a failure the calling test goes on without the
// hooks.
void installLogHooks(const void *context) {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(context, logAlloc, logRealloc, logFree, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
}

// Follows one block through its life: the shared zero-size block, a real allocation, growth, and
// back to zero size. The counters are cumulative, so each expected number depends on the steps
// before it.
TEST(MemoryHooks, ZeroSizeBlockNeverReachesTheHooks) {
    installLogHooks(&gContextA);
    void *z1 = uprv_malloc(0);
    void *z2 = uprv_malloc(0);
    ASSERT_NE(z1, nullptr);
    // All zero-size requests share one address, which therefore acts as a marker and not as memory
    // that belongs to the caller.
    EXPECT_EQ(z1, z2);
    EXPECT_EQ(uprv_calloc(0, 8), z1);
    EXPECT_EQ(uprv_calloc(8, 0), z1);
    uprv_free(z1);
    EXPECT_EQ(gLog.allocs + gLog.reallocs + gLog.frees, 0);
    EXPECT_FALSE(cmemory_inUse()) << "a zero-size allocation must not mark the heap in use";

    // Reallocating the zero-size block is a fresh allocation.
    void *p = uprv_realloc(z1, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, z1);
    // The allocation hook must be asked, not the reallocation hook: the marker never came from
    // malloc, and std::realloc must not be given such a pointer.
    EXPECT_EQ(gLog.allocs, 1);
    EXPECT_EQ(gLog.reallocs, 0);
    EXPECT_TRUE(cmemory_inUse());

    // Growing a real block goes to the reallocation hook.
    p = uprv_realloc(p, 100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gLog.reallocs, 1);

    // Reallocating to 0 frees the block and returns the zero-size block.
    EXPECT_EQ(uprv_realloc(p, 0), z1);
    EXPECT_EQ(gLog.frees, 1);
    EXPECT_EQ(gLog.lastContext, &gContextA);

    // A null block goes through to the free hook unchanged.
    uprv_free(nullptr);
    // Null and the zero-size block are treated differently: freeing the marker stops in the
    // library, while null reaches logFree, where std::free ignores it.
    EXPECT_EQ(gLog.nullFrees, 1);
}

TEST(MemoryHooks, CallocZeroesAndRefusesOverflow) {
    installLogHooks(nullptr);
    // The product doesn't fit in size_t and would wrap to SIZE_MAX - 3. The unchanged allocation
    // count shows that the request is refused before any hook sees it.
    EXPECT_EQ(uprv_calloc(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(gLog.allocs, 0);
    // 3 * 7 = 21 bytes. There is no separate hook for calloc, so the block comes from logAlloc,
    // and since malloc promises no contents the zeroes have to be written by uprv_calloc.
    auto *p = static_cast<unsigned char *>(uprv_calloc(3, 7));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(p[i], 0) << i;
    }
    uprv_free(p);
    EXPECT_EQ(gLog.allocs, 1);
    EXPECT_EQ(gLog.frees, 1);
}

// Each of the first three rows lacks one hook and the last lacks all, because a partly installed
// set would mix two allocators on the same blocks.
TEST(MemoryHooks, RefusedWithANullHook) {
    const struct {
        UMemAllocFn *a;
        UMemReallocFn *r;
        UMemFreeFn *f;
    } cases[] = {{nullptr, logRealloc, logFree},
                 {logAlloc, nullptr, logFree},
                 {logAlloc, logRealloc, nullptr},
                 {nullptr, nullptr, nullptr}};
    for (const auto &c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        u_setMemoryFunctions(&gContextA, c.a, c.r, c.f, &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    }
    // An incoming failure changes nothing either.
    UErrorCode status = U_MEMORY_ALLOCATION_ERROR;
    u_setMemoryFunctions(&gContextA, logAlloc, logRealloc, logFree, &status);
    EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
    // With a null status the refusal can't be reported, so it is visible only in the counters
    // below.
    u_setMemoryFunctions(&gContextA, logAlloc, logRealloc, logFree, nullptr);

    // None of the refused calls installed anything.
    uprv_free(uprv_malloc(16));
    // The allocation goes to the default heap. It comes last because it also marks the heap in
    // use, after which a refusal would no longer prove that the arguments were checked.
    EXPECT_EQ(gLog.allocs + gLog.frees, 0);
}

// The hooks may change only while no library block can exist, since a block must be freed by the
// set that allocated it. The test goes through that cycle twice: in use, cleanup, install.
TEST(MemoryHooks, RefusedAfterHeapUseAcceptedAfterCleanup) {
    installLogHooks(&gContextA);
    void *p = uprv_malloc(8);
    ASSERT_NE(p, nullptr);
    uprv_free(p);
    EXPECT_EQ(gLog.allocs, 1);

    // The heap is in use: the hooks are fixed, even after the block is freed.
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(&gContextB, logAlloc, logRealloc, logFree, &status);
    EXPECT_EQ(status, U_INVALID_STATE_ERROR);
    uprv_free(uprv_malloc(8));
    // The refused call passed context B, so seeing A here shows that the earlier set is still
    // whole.
    EXPECT_EQ(gLog.lastContext, &gContextA);

    // u_cleanup removes the hooks: the next allocation uses malloc.
    u_cleanup();
    EXPECT_FALSE(cmemory_inUse());
    // Clears the log after the cleanup, so that calls made during it can't be mistaken for calls
    // made by the next allocation.
    gLog = HookLog();
    p = uprv_malloc(8);
    ASSERT_NE(p, nullptr);
    uprv_free(p);
    EXPECT_EQ(gLog.allocs + gLog.frees, 0) << "the old hooks survived u_cleanup";

    // ... which marks the heap in use again, so cleanup before installing.
    status = U_ZERO_ERROR;
    u_setMemoryFunctions(&gContextB, logAlloc, logRealloc, logFree, &status);
    EXPECT_EQ(status, U_INVALID_STATE_ERROR);
    u_cleanup();
    status = U_ZERO_ERROR;
    u_setMemoryFunctions(&gContextB, logAlloc, logRealloc, logFree, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    uprv_free(uprv_malloc(8));
    // Just one, because the log was cleared above and the allocation made in between went to the
    // default heap.
    EXPECT_EQ(gLog.allocs, 1);
    EXPECT_EQ(gLog.lastContext, &gContextB);
}

// Installing hooks doesn't count as using the heap; only a real allocation does. So a second
// installation is still accepted and the last one wins.
TEST(MemoryHooks, InstallingTwiceBeforeUseReplacesTheHooks) {
    installLogHooks(&gContextA);
    installLogHooks(&gContextB);
    uprv_free(uprv_malloc(4));
    EXPECT_EQ(gLog.lastContext, &gContextB);
}

// The constructor and destructor keep a balance in live, which lets the tests see whether
// construction took place at all, apart from whether memory was obtained.
class Counted : public qel::UObject {
public:
    static int live;
    Counted() { ++live; }
    ~Counted() override { --live; }
    UOBJECT_DECLARE_RTTI();
    char payload[24];
};
int Counted::live = 0;
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Counted)

class Other : public qel::UObject {
public:
    UOBJECT_DECLARE_RTTI();
};
// A second class with its own class ID, needed to show that the IDs of different classes differ.
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Other)

TEST(UMemory, ObjectsLiveOnTheHookedHeap) {
    installLogHooks(&gContextA);
    Counted *c = new Counted;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(gLog.allocs, 1);
    delete c;
    EXPECT_EQ(gLog.frees, 1);
    EXPECT_EQ(Counted::live, 0);

    // The array takes one allocation for all three elements, so allocs rises from 1 to 2 while
    // live rises by 3.
    Counted *arr = new Counted[3];
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(Counted::live, 3);
    delete[] arr;
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(gLog.allocs, 2);
    EXPECT_EQ(gLog.frees, 2);

    // Deleting null reaches no hook.
    Counted *none = nullptr;
    // uprv_free(nullptr) does reach the free hook, so the count can stay at 2 only if null is
    // stopped before that call.
    delete none;
    EXPECT_EQ(gLog.frees, 2);
}

TEST(UMemory, FailedAllocationYieldsNullNotAnException) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    // Makes the next allocation fail, and only that one: the second new below succeeds without any
    // further call.
    qeltest::FailingAllocator::failAt(1);
    // A new expression skips the constructor for a null block only when operator new is declared
    // as not throwing. With an ordinary operator new the constructor would run on null.
    Counted *c = new Counted;
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(Counted::live, 0) << "the constructor must not run on a null block";
    Counted *d = new Counted;
    ASSERT_NE(d, nullptr);
    delete d;
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 0);
}

TEST(UObject, ClassIdentityIsTheStaticByte) {
    Counted a, b;
    Other o;
    EXPECT_EQ(a.getDynamicClassID(), Counted::getStaticClassID());
    EXPECT_EQ(a.getDynamicClassID(), b.getDynamicClassID());
    EXPECT_NE(a.getDynamicClassID(), o.getDynamicClassID());
    // Called through a base reference, so the ID must come from virtual dispatch and name the
    // class Other.
    const qel::UObject &base = o;
    EXPECT_EQ(base.getDynamicClassID(), Other::getStaticClassID());
}

TEST(LocalHelpers, MaybeStackArrayGrowsAndKeepsContents) {
    installLogHooks(nullptr);
    qel::MaybeStackArray<int32_t, 4> a;
    EXPECT_EQ(a.getCapacity(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        a[i] = i * 10;
    }
    EXPECT_EQ(gLog.allocs, 0) << "the stack part must not allocate";
    // The second argument is the number of elements to carry over to the new array. The four
    // values written above must therefore survive the move from the stack part to the heap.
    ASSERT_NE(a.resize(16, 4), nullptr);
    EXPECT_EQ(a.getCapacity(), 16);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a[i], i * 10);
    }
    EXPECT_EQ(a.resize(0), nullptr);
    EXPECT_EQ(a.getCapacity(), 16) << "a failed resize keeps the array";
    EXPECT_EQ(a[3], 30);
}

TEST(LocalHelpers, MaybeStackArrayKeepsTheOldArrayWhenGrowthFails) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    {
        // The inner block makes the array's destructor run before liveBlocks() is read; otherwise
        // its heap block would still be counted.
        qel::MaybeStackArray<char, 8> a;
        a[0] = 'x';
        qeltest::FailingAllocator::failAt(1);
        EXPECT_EQ(a.resize(32, -1), nullptr);
        EXPECT_EQ(a.getCapacity(), 8);
        EXPECT_EQ(a[0], 'x');
        // The same request succeeds once the single failure has been used up, which shows that the
        // failed attempt left the array fit for another resize. With -1 as the count the contents
        // are kept too.
        ASSERT_NE(a.resize(32, -1), nullptr);
        EXPECT_EQ(a[0], 'x');
    }
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 0);
}

TEST(LocalHelpers, LocalPointerReportsAFailedCreation) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    qeltest::FailingAllocator::failAt(1);
    UErrorCode status = U_ZERO_ERROR;
    // new returns null here instead of throwing, so the pointer's constructor is the place where
    // the failure is turned into a status. Without the status argument the caller would have to
    // test isNull().
    qel::LocalPointer<Counted> p(new Counted, status);
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);

    status = U_ZERO_ERROR;
    {
        qel::LocalPointer<Counted> q(new Counted, status);
        EXPECT_TRUE(q.isValid());
        EXPECT_EQ(Counted::live, 1);
        qel::LocalMemory<int32_t> m;
        ASSERT_NE(m.allocateInsteadAndReset(5), nullptr);
        // Index 4 is the last of the five elements; reading 0 there shows that the block is
        // cleared up to its end.
        EXPECT_EQ(m[4], 0);
    }
    EXPECT_EQ(status, U_ZERO_ERROR);
    // Both owners have gone out of scope, so the object must be destroyed and its block, like that
    // of m, returned.
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 0);
}

}  // namespace
