// The two singleton helpers: creation, remembered and retried failures,
// the duplicate hand-back of a lost race, and reset.

#include <gtest/gtest.h>

#include "foundation/singleton.h"
#include "foundation/umutex.h"
#include "qel/uobject.h"

namespace {

// Drives both singleton helpers through one instantiator, makeThing, whose outcome each test
// chooses through globals. A lost race is played out on a single thread: a hook inside the
// instantiator writes the singleton's fields as if another thread had finished first. Objects that
// were not published come back through the duplicate pointer and belong to the caller, and the
// count of live objects shows whether they were deleted. The expected call counts start from zero
// and nothing here sets the globals back, so the tests rely on a fresh process.
class Thing : public qel::UMemory {
public:
    // Back at 0 when every object has been deleted exactly once: a leak leaves it above, a double
    // delete may take it below.
    static int live;
    explicit Thing(int v) : value(v) { ++live; }
    ~Thing() { --live; }
    int value;
};
int Thing::live = 0;

// Instantiator behaviour, set per test.
int gCalls = 0;
UErrorCode gFailWith = U_ZERO_ERROR;
// Covers an instantiator that fails and still returns an object. Someone has to delete that
// object, although it must not become the instance.
bool gReturnObjectOnFailure = false;
void (*gDuringCreation)() = nullptr;  // runs inside the instantiator

void *makeThing(const void *context, UErrorCode &errorCode) {
    ++gCalls;
    if (gDuringCreation != nullptr) {
        // Runs before the result is decided, so when makeThing returns, the singleton already
        // holds the other outcome.
        gDuringCreation();
    }
    if (gFailWith != U_ZERO_ERROR) {
        errorCode = gFailWith;
        return gReturnObjectOnFailure ? new Thing(-1) : nullptr;
    }
    return new Thing(context != nullptr ? *static_cast<const int *>(context) : 0);
}

qel::SimpleSingleton gSimple = {nullptr};
qel::TriStateSingleton gTri = {nullptr, U_ZERO_ERROR, 0};

TEST(SimpleSingleton, CreatesOnceAndReturnsTheSameInstance) {
    int context = 42;
    // An arbitrary non-null value that is not dereferenced. It shows that getInstance clears the
    // pointer itself, even when there is no duplicate.
    void *dup = reinterpret_cast<void *>(1);
    UErrorCode status = U_ZERO_ERROR;
    void *first = gSimple.getInstance(makeThing, &context, dup, status);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dup, nullptr);
    EXPECT_EQ(static_cast<Thing *>(first)->value, 42);
    void *second = gSimple.getInstance(makeThing, &context, dup, status);
    EXPECT_EQ(first, second);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(status, U_ZERO_ERROR);

    // The wrapper works on gSimple itself and supplies the type needed for the delete. Deleting
    // through it therefore clears gSimple.fInstance.
    qel::SimpleSingletonWrapper<Thing> w(gSimple);
    w.deleteInstance();
    EXPECT_EQ(gSimple.fInstance, nullptr);
    EXPECT_EQ(Thing::live, 0);
}

TEST(SimpleSingleton, FailureIsNotRememberedAndTheObjectIsHandedBack) {
    qel::SimpleSingletonWrapper<Thing> w(gSimple);
    gFailWith = U_MISSING_RESOURCE_ERROR;
    gReturnObjectOnFailure = true;
    for (int i = 1; i <= 3; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(w.getInstance(makeThing, nullptr, status), nullptr);
        EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
        EXPECT_EQ(gCalls, i) << "every call tries again";
        EXPECT_EQ(Thing::live, 0) << "the wrapper deletes the failed object";
    }
    gFailWith = U_ZERO_ERROR;
    UErrorCode status = U_ZERO_ERROR;
    Thing *t = w.getInstance(makeThing, nullptr, status);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
    w.deleteInstance();
}

TEST(SimpleSingleton, IncomingFailureDoesNothing) {
    void *dup = reinterpret_cast<void *>(1);
    UErrorCode status = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(gSimple.getInstance(makeThing, nullptr, dup, status), nullptr);
    EXPECT_EQ(dup, nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(gCalls, 0);
}

// The instance another thread published; never deleted here.
int gWinner;

TEST(SimpleSingleton, LoserOfARaceGetsItsObjectBackAsTheDuplicate) {
    // Another thread publishes while this one is creating.
    gDuringCreation = [] { gSimple.fInstance = &gWinner; };
    void *dup = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    void *got = gSimple.getInstance(makeThing, nullptr, dup, status);
    EXPECT_EQ(got, &gWinner);
    ASSERT_NE(dup, nullptr);
    EXPECT_NE(dup, &gWinner);
    // The loser's object was not published, so the caller owns it and has to delete it.
    delete static_cast<Thing *>(dup);
    // reset forgets the pointer without deleting. deleteInstance would try to delete gWinner,
    // which is not a heap object.
    gSimple.reset();
}

TEST(SimpleSingleton, InstantiatorMayLockTheGlobalMutex) {
    gDuringCreation = [] {
        // getInstance must not hold this mutex while it calls the instantiator, or a non-recursive
        // mutex would block here forever.
        umtx_lock(nullptr);
        umtx_unlock(nullptr);
    };
    qel::SimpleSingletonWrapper<Thing> w(gSimple);
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_NE(w.getInstance(makeThing, nullptr, status), nullptr);
    w.deleteInstance();
}

TEST(TriStateSingleton, RemembersAFailureUntilReset) {
    gFailWith = U_MISSING_RESOURCE_ERROR;
    qel::TriStateSingletonWrapper<Thing> w(gTri);
    for (int i = 0; i < 3; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(w.getInstance(makeThing, nullptr, status), nullptr);
        EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    }
    EXPECT_EQ(gCalls, 1) << "a remembered failure must not call the instantiator again";

    // A warning coming in is replaced by the remembered failure.
    UErrorCode status = U_USING_DEFAULT_WARNING;
    EXPECT_EQ(w.getInstance(makeThing, nullptr, status), nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);

    gTri.reset();
    gFailWith = U_ZERO_ERROR;
    status = U_ZERO_ERROR;
    Thing *t = w.getInstance(makeThing, nullptr, status);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(gCalls, 2);
    EXPECT_EQ(w.getInstance(makeThing, nullptr, status), t);
    EXPECT_EQ(gCalls, 2);
    w.deleteInstance();
    EXPECT_EQ(Thing::live, 0);
}

TEST(TriStateSingleton, FailedObjectIsHandedBackAsTheDuplicate) {
    gFailWith = U_INVALID_FORMAT_ERROR;
    gReturnObjectOnFailure = true;
    void *dup = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(gTri.getInstance(makeThing, nullptr, dup, status), nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
    ASSERT_NE(dup, nullptr);
    delete static_cast<Thing *>(dup);
    status = U_ZERO_ERROR;
    // The failure is remembered now, so no object is created and there is no duplicate to delete,
    // unlike in the first call.
    EXPECT_EQ(gTri.getInstance(makeThing, nullptr, dup, status), nullptr);
    EXPECT_EQ(dup, nullptr);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
    gTri.reset();
}

TEST(TriStateSingleton, IncomingFailureDoesNothing) {
    void *dup = reinterpret_cast<void *>(1);
    UErrorCode status = U_BUFFER_OVERFLOW_ERROR;
    EXPECT_EQ(gTri.getInstance(makeThing, nullptr, dup, status), nullptr);
    EXPECT_EQ(dup, nullptr);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(gCalls, 0);
    // 0 means undecided, 1 an instance and -1 a remembered failure. A failure that came in from
    // the caller must not be recorded, or later calls would inherit it.
    EXPECT_EQ(gTri.fHaveInstance, 0);
}

TEST(TriStateSingleton, TakesTheOutcomeOfTheThreadThatFinishedFirst) {
    // The other thread succeeded meanwhile: its instance wins.
    gDuringCreation = [] {
        // All three fields are set together, as they describe one outcome; fHaveInstance decides
        // how the other two are read.
        gTri.fInstance = &gWinner;
        gTri.fErrorCode = U_ZERO_ERROR;
        gTri.fHaveInstance = 1;
    };
    void *dup = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(gTri.getInstance(makeThing, nullptr, dup, status), &gWinner);
    EXPECT_EQ(status, U_ZERO_ERROR);
    ASSERT_NE(dup, nullptr);
    delete static_cast<Thing *>(dup);
    gTri.reset();

    // The other thread failed meanwhile: its failure is reported, and this
    // thread's successful object goes back to be deleted.
    gDuringCreation = [] {
        gTri.fErrorCode = U_FILE_ACCESS_ERROR;
        gTri.fHaveInstance = -1;
    };
    status = U_ZERO_ERROR;
    // Creation succeeded on this thread, yet null is returned: the recorded failure stands, so
    // that all callers get the same answer.
    EXPECT_EQ(gTri.getInstance(makeThing, nullptr, dup, status), nullptr);
    EXPECT_EQ(status, U_FILE_ACCESS_ERROR);
    ASSERT_NE(dup, nullptr);
    delete static_cast<Thing *>(dup);
    gTri.reset();
    EXPECT_EQ(Thing::live, 0);
}

}  // namespace
