/*
 * Lazily created shared instances, checked twice: the fast path is one
 * unlocked atomic acquire read; the instantiator runs outside any lock (it
 * may itself lock the global mutex to load data) and the result is
 * published under the global mutex. A thread that loses the race gets its
 * own object back as the duplicate and deletes it.
 */
#ifndef QEL_SINGLETON_H
#define QEL_SINGLETON_H

#include "qel/utypes.h"

#ifdef __cplusplus
U_NAMESPACE_BEGIN

/** Creates the shared object; failures go to errorCode. */
typedef void *InstantiatorFn(const void *context, UErrorCode &errorCode);

/**
 * A singleton that does not remember failures: a failed creation is tried
 * again on the next call. Static storage, zero-initialised.
 */
struct SimpleSingleton {
    void *fInstance;

    /**
     * Returns the instance, creating it on first use. duplicate receives an
     * object the caller must delete (one that lost the race, or whose
     * creation failed), else null.
     */
    void *getInstance(InstantiatorFn *instantiator, const void *context, void *&duplicate,
                      UErrorCode &errorCode);
    /** Clears the fields, after the owner's cleanup deleted the instance. */
    void reset() { fInstance = nullptr; }
};

/**
 * A singleton that remembers the first failure and reports it on every
 * later call until reset(). Static storage, zero-initialised.
 */
struct TriStateSingleton {
    void *fInstance;
    UErrorCode fErrorCode;
    int8_t fHaveInstance;  // 0 not tried, 1 created, -1 creation failed

    void *getInstance(InstantiatorFn *instantiator, const void *context, void *&duplicate,
                      UErrorCode &errorCode);
    void reset();
};

/** Typed front of a SimpleSingleton that deletes duplicates. */
template <typename T>
class SimpleSingletonWrapper {
public:
    explicit SimpleSingletonWrapper(SimpleSingleton &s) : singleton(s) {}
    T *getInstance(InstantiatorFn *instantiator, const void *context, UErrorCode &errorCode) {
        void *duplicate;
        T *instance =
            static_cast<T *>(singleton.getInstance(instantiator, context, duplicate, errorCode));
        delete static_cast<T *>(duplicate);
        return instance;
    }
    /** Deletes the instance and clears the singleton. */
    void deleteInstance() {
        delete static_cast<T *>(singleton.fInstance);
        singleton.reset();
    }

private:
    SimpleSingleton &singleton;
};

/** Typed front of a TriStateSingleton that deletes duplicates. */
template <typename T>
class TriStateSingletonWrapper {
public:
    explicit TriStateSingletonWrapper(TriStateSingleton &s) : singleton(s) {}
    T *getInstance(InstantiatorFn *instantiator, const void *context, UErrorCode &errorCode) {
        void *duplicate;
        T *instance =
            static_cast<T *>(singleton.getInstance(instantiator, context, duplicate, errorCode));
        delete static_cast<T *>(duplicate);
        return instance;
    }
    void deleteInstance() {
        delete static_cast<T *>(singleton.fInstance);
        singleton.reset();
    }

private:
    TriStateSingleton &singleton;
};

U_NAMESPACE_END
#endif /* __cplusplus */
#endif /* QEL_SINGLETON_H */
