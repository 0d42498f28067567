// Double-checked singletons over the global mutex.

#include "foundation/singleton.h"

#include "foundation/umutex.h"

// Builds shared objects on first use, taking the global mutex only when an atomic read finds
// nothing published. The instantiator runs outside the mutex, so several threads may each build an
// object; the first to store wins, and the others get theirs back through duplicate, which the
// caller must dispose of. SimpleSingleton records no failure, so a later call tries again, while
// TriStateSingleton repeats the stored error code until reset.
U_NAMESPACE_BEGIN

void *SimpleSingleton::getInstance(InstantiatorFn *instantiator, const void *context,
                                   void *&duplicate, UErrorCode &errorCode) {
    duplicate = nullptr;
    if (U_FAILURE(errorCode)) {
        return nullptr;
    }
    // Acquire pairs with the release store below, so that a thread seeing
    // the pointer also sees the fully constructed object.
    void *instance = __atomic_load_n(&fInstance, __ATOMIC_ACQUIRE);
    if (instance != nullptr) {
        return instance;
    }
    void *newInstance = instantiator(context, errorCode);
    umtx_lock(nullptr);
    if (fInstance == nullptr && U_SUCCESS(errorCode)) {
        __atomic_store_n(&fInstance, newInstance, __ATOMIC_RELEASE);
    } else {
        duplicate = newInstance;
    }
    instance = fInstance;
    umtx_unlock(nullptr);
    return instance;
}

void *TriStateSingleton::getInstance(InstantiatorFn *instantiator, const void *context,
                                     void *&duplicate, UErrorCode &errorCode) {
    duplicate = nullptr;
    if (U_FAILURE(errorCode)) {
        return nullptr;
    }
    int8_t haveInstance = __atomic_load_n(&fHaveInstance, __ATOMIC_ACQUIRE);
    if (haveInstance > 0) {
        return fInstance;  // published before fHaveInstance became 1
    }
    if (haveInstance < 0) {
        errorCode = fErrorCode;
        return nullptr;
    }
    void *newInstance = instantiator(context, errorCode);
    umtx_lock(nullptr);
    if (fHaveInstance != 0) {
        // Another thread finished first; take its outcome.
        errorCode = fErrorCode;
        duplicate = newInstance;
    } else if (U_SUCCESS(errorCode)) {
        fInstance = newInstance;
        fErrorCode = U_ZERO_ERROR;
        __atomic_store_n(&fHaveInstance, (int8_t)1, __ATOMIC_RELEASE);
    } else {
        // Stored before the flag becomes -1, because callers that see -1 read fErrorCode without
        // the mutex.
        fErrorCode = errorCode;
        __atomic_store_n(&fHaveInstance, (int8_t)-1, __ATOMIC_RELEASE);
        duplicate = newInstance;
    }
    void *instance = fInstance;
    umtx_unlock(nullptr);
    return instance;
}

// Neither locks nor frees the object: no other thread may be in getInstance, and the pointer is
// lost unless held elsewhere.
void TriStateSingleton::reset() {
    fInstance = nullptr;
    fErrorCode = U_ZERO_ERROR;
    fHaveInstance = 0;
}

U_NAMESPACE_END
