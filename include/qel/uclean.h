/*
 * qel: library lifecycle and the replaceable memory, mutex and atomic hooks.
 *
 * Hooks must be installed before the library's heap is in use (before the
 * first allocation of a non-zero size, or after u_cleanup) and while no other
 * thread is inside the library.
 */
#ifndef QEL_UCLEAN_H
#define QEL_UCLEAN_H

#include "qel/utypes.h"

/**
 * Releases everything the library holds (caches, loaded data, mutexes,
 * hooks, trace settings) and returns it to its start state; it can be used
 * again afterwards and loads what it needs afresh. No other thread may be
 * inside the library, and no object of the library may still be open.
 */
U_CAPI void U_EXPORT2 u_cleanup(void);

/** Allocation hook: returns a block of at least size bytes or null. */
typedef void *UMemAllocFn(const void *context, size_t size);
/** Reallocation hook, with realloc semantics. */
typedef void *UMemReallocFn(const void *context, void *mem, size_t size);
/** Free hook. */
typedef void UMemFreeFn(const void *context, void *mem);

/**
 * Installs the allocation hooks through which every allocation of the
 * library goes; context is handed back to each hook. Fails with
 * U_ILLEGAL_ARGUMENT_ERROR when a hook is null and U_INVALID_STATE_ERROR
 * when the heap is already in use; nothing changes then.
 */
U_CAPI void U_EXPORT2 u_setMemoryFunctions(const void *context, UMemAllocFn *a, UMemReallocFn *r,
                                           UMemFreeFn *f, UErrorCode *status);

/** Opaque storage for a user-supplied mutex, owned by the mutex hooks. */
typedef void *UMTX;

/** Creates the mutex in *mutex; failures may be written to status. */
typedef void UMtxInitFn(const void *context, UMTX *mutex, UErrorCode *status);
/** Locks, unlocks or destroys the mutex in *mutex. */
typedef void UMtxFn(const void *context, UMTX *mutex);

/**
 * Installs mutex hooks used instead of the platform mutexes. Refused like
 * u_setMemoryFunctions. The global mutex is recreated through the new hooks.
 */
U_CAPI void U_EXPORT2 u_setMutexFunctions(const void *context, UMtxInitFn *init, UMtxFn *destroy,
                                          UMtxFn *lock, UMtxFn *unlock, UErrorCode *status);

/** Atomic increment or decrement of *p; returns the new value. */
typedef int32_t UMtxAtomicFn(const void *context, int32_t *p);

/**
 * Installs atomic increment and decrement hooks used for every reference
 * count of the library. Refused like u_setMemoryFunctions.
 */
U_CAPI void U_EXPORT2 u_setAtomicIncDecFunctions(const void *context, UMtxAtomicFn *inc,
                                                 UMtxAtomicFn *dec, UErrorCode *status);

#endif /* QEL_UCLEAN_H */
