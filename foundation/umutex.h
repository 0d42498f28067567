/*
 * Mutexes and atomic counters of the library.
 *
 * A mutex slot (UMTX) is a pointer-sized variable, initially null, declared
 * by the module that owns the mutex. The mutex is created on first lock.
 * A null slot address means the global mutex, which guards every lazily
 * built shared structure whose module does not name a mutex of its own.
 */
#ifndef QEL_UMUTEX_H
#define QEL_UMUTEX_H

#include "qel/utypes.h"
#include "qel/uclean.h"

/**
 * Creates the mutex of *mutex unless it exists. Optional: lock creates it
 * too. When the record cannot be allocated the slot stays empty (the next
 * lock tries again) and umtx_lock returns without locking: out of memory,
 * mutual exclusion through that slot is lost rather than the process.
 * Slots must live in static storage: u_cleanup reads the slot of every
 * live mutex.
 */
U_CAPI void U_EXPORT2 umtx_init(UMTX *mutex);
/** Locks the mutex (null: the global mutex). Not recursive. */
U_CAPI void U_EXPORT2 umtx_lock(UMTX *mutex);
/** Unlocks the mutex (null: the global mutex); a slot without a mutex is ignored. */
U_CAPI void U_EXPORT2 umtx_unlock(UMTX *mutex);
/**
 * Destroys the mutex of *mutex and clears the slot. Ignores a null address,
 * an empty slot, and a record that belongs to another slot.
 */
U_CAPI void U_EXPORT2 umtx_destroy(UMTX *mutex);
/** Atomically adds 1 (full barrier) and returns the new value. */
U_CAPI int32_t U_EXPORT2 umtx_atomic_inc(int32_t *p);
/** Atomically subtracts 1 (full barrier) and returns the new value. */
U_CAPI int32_t U_EXPORT2 umtx_atomic_dec(int32_t *p);
/**
 * Destroys every mutex, resets the mutex and atomic hooks and recreates the
 * global mutex with the platform mutex; run by u_cleanup.
 */
U_CAPI void U_EXPORT2 umtx_cleanup(void);

#ifdef __cplusplus
U_NAMESPACE_BEGIN

/** Locks a mutex slot for the lifetime of the object. */
class Mutex {
public:
    explicit Mutex(UMTX *mutex = nullptr) : fMutex(mutex) { umtx_lock(fMutex); }
    ~Mutex() { umtx_unlock(fMutex); }
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;

private:
    UMTX *fMutex;
};

U_NAMESPACE_END
#endif /* __cplusplus */

#endif /* QEL_UMUTEX_H */
