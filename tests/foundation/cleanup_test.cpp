// The cleanup registry and u_cleanup: slot order, ignored library types,
// and the return to the start state.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/cmemory.h"
#include "foundation/ucln.h"
#include "foundation/ucln_cmn.h"
#include "foundation/umutex.h"
#include "foundation/utracimp.h"
#include "qel/uclean.h"
#include "support/failing_allocator.h"

namespace {

// Shared by the record functions and compared as a whole string, so each comparison counts on it
// being empty when its test begins.
std::string gOrder;

// A registered function is a bare pointer with no context argument, so the tag is a template
// parameter: record<'t'> and record<'a'> are separate functions, each appending its own letter.
template <char tag>
UBool record() {
    gOrder += tag;
    return TRUE;
}

TEST(Cleanup, RunsLibrarySlotsThenCommonSlotsInOrder) {
    // The registration order, t a s i q 6 0 3, differs on purpose from the expected run order, so
    // the result can come from slot order alone. Digits mark library slots, letters common ones.
    ucln_common_registerCleanup(UCLN_COMMON_PUTIL, record<'t'>);
    ucln_common_registerCleanup(UCLN_COMMON_USPREP, record<'a'>);
    ucln_common_registerCleanup(UCLN_COMMON_UDATA, record<'s'>);
    ucln_common_registerCleanup(UCLN_COMMON_NORMALIZER2, record<'i'>);
    ucln_common_registerCleanup(UCLN_COMMON_UCNV, record<'q'>);
    ucln_registerCleanup(UCLN_I18N, record<'6'>);
    ucln_registerCleanup(UCLN_UPLUG, record<'0'>);
    ucln_registerCleanup(UCLN_TOOLUTIL, record<'3'>);
    u_cleanup();
    EXPECT_EQ(gOrder, "036aiqst") << "plug-ins first, data loading and platform state last";

    // Every slot was cleared after its function ran.
    gOrder.clear();
    // A slot that kept its function would append its letter a second time here.
    u_cleanup();
    EXPECT_EQ(gOrder, "");
}

TEST(Cleanup, RegisteringAgainReplacesAndOutOfRangeIsIgnored) {
    // All three calls name one slot, so the last function wins and runs once, giving a single 'y'.
    ucln_common_registerCleanup(UCLN_COMMON_URES, record<'x'>);
    ucln_common_registerCleanup(UCLN_COMMON_URES, record<'x'>);
    ucln_common_registerCleanup(UCLN_COMMON_URES, record<'y'>);
    // These values lie outside the slots. A '!' in gOrder would mean that a function had been
    // stored and run anyway.
    ucln_common_registerCleanup(UCLN_COMMON_COUNT, record<'!'>);
    ucln_common_registerCleanup(UCLN_COMMON_START, record<'!'>);
    // Type 7 is this library itself and has no slot; -1 is no type.
    ucln_registerCleanup(UCLN_COMMON, record<'!'>);
    ucln_registerCleanup(UCLN_START, record<'!'>);
    ucln_registerCleanup(static_cast<ECleanupLibraryType>(100), record<'!'>);
    u_cleanup();
    EXPECT_EQ(gOrder, "y");
}

TEST(Cleanup, CleanupOneRunsOneLibraryOrEverything) {
    ucln_registerCleanup(UCLN_CUSTOM, record<'c'>);
    ucln_registerCleanup(UCLN_I18N, record<'i'>);
    ucln_common_registerCleanup(UCLN_COMMON_ULOC, record<'u'>);
    // The other two registrations must survive this call, as they are expected to run at the end
    // of the test.
    ucln_cleanupOne(UCLN_CUSTOM);
    EXPECT_EQ(gOrder, "c");
    ucln_cleanupOne(UCLN_CUSTOM);
    EXPECT_EQ(gOrder, "c") << "the slot is cleared after it ran";
    ucln_cleanupOne(UCLN_START);
    EXPECT_EQ(gOrder, "c");
    ucln_cleanupOne(UCLN_COMMON);  // the whole u_cleanup
    // The 'c' is from the first call. The full cleanup then adds the library slot 'i' before the
    // common slot 'u'.
    EXPECT_EQ(gOrder, "ciu");
}

// A cache of a module: created on use, released by its cleanup function.
char *gCache = nullptr;

// Resets the pointer as well as freeing the block, so no dangling address is left in the global.
UBool cacheCleanup() {
    uprv_free(gCache);
    gCache = nullptr;
    return TRUE;
}

TEST(Cleanup, ModuleCachesAreReleasedWithTheHooksStillInPlace) {
    // The hooks go in before the cache is allocated, so that its block is counted.
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    gCache = static_cast<char *>(uprv_malloc(64));
    ASSERT_NE(gCache, nullptr);
    ucln_common_registerCleanup(UCLN_COMMON_UNAMES, cacheCleanup);
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 1);
    // If the hooks were dropped before the slots ran, the block would be freed elsewhere and the
    // live count would stay at 1.
    u_cleanup();
    EXPECT_EQ(gCache, nullptr);
    EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 0)
        << "the cleanup function must free through the hooks that allocated";
}

void *plainAlloc(const void *, size_t size) { return std::malloc(size); }
void *plainRealloc(const void *, void *p, size_t size) { return std::realloc(p, size); }
void plainFree(const void *, void *p) { std::free(p); }
// Leaves the status untouched, which reports success to the caller.
void mtxInit(const void *, UMTX *, UErrorCode *) {}
void mtxNoop(const void *, UMTX *) {}
// Returns the value after the change, as does its decrementing partner.
int32_t atomicInc(const void *, int32_t *p) { return ++*p; }
int32_t atomicDec(const void *, int32_t *p) { return --*p; }
void traceEntry(const void *, int32_t) {}

TEST(Cleanup, ReturnsTheLibraryToItsStartState) {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, plainAlloc, plainRealloc, plainFree, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    int context;
    utrace_setFunctions(&context, traceEntry, nullptr, nullptr);
    utrace_setLevel(UTRACE_VERBOSE);
    // Using the mutex and setting the flag by hand gives u_cleanup something to undo. Otherwise
    // the checks after it could pass without any work done.
    umtx_lock(&gQELInitMutex);
    umtx_unlock(&gQELInitMutex);
    gQELInitialized = TRUE;
    ASSERT_TRUE(cmemory_inUse());

    u_cleanup();

    EXPECT_EQ(gQELInitMutex, nullptr);
    EXPECT_FALSE(gQELInitialized);
    EXPECT_FALSE(cmemory_inUse());
    EXPECT_EQ(utrace_getLevel(), UTRACE_OFF);
    // ctx and e start non-null so that a null afterwards proves they were written. x and d start
    // null and would prove nothing, so they are not checked.
    const void *ctx = &context;
    UTraceEntry *e = traceEntry;
    UTraceExit *x = nullptr;
    UTraceData *d = nullptr;
    utrace_getFunctions(&ctx, &e, &x, &d);
    EXPECT_EQ(ctx, nullptr);
    EXPECT_EQ(e, nullptr);

    // Every hook can be installed again.
    status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, plainAlloc, plainRealloc, plainFree, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    u_setMutexFunctions(nullptr, mtxInit, mtxNoop, mtxNoop, mtxNoop, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    u_setAtomicIncDecFunctions(nullptr, atomicInc, atomicDec, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    // Takes the new hooks out again, so the last steps do not run on them.
    u_cleanup();

    // And the library works again afterwards.
    void *p = uprv_malloc(10);
    EXPECT_NE(p, nullptr);
    uprv_free(p);
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
}

}  // namespace
