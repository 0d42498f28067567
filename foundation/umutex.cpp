// Mutex slots, the global mutex and atomic counters.
//
// Slots are read without a lock on the fast path (a slot that already holds
// a record is used directly), so every access to a slot is an atomic
// acquire/release operation on the pointer.

#include "foundation/umutex.h"

#include <pthread.h>

#include "foundation/cmemory.h"

namespace {

struct MutexRecord {
    UMTX *owner;          // slot this record belongs to
    bool heapAllocated;   // false only for the global mutex's record
    MutexRecord *next;    // list of all live mutexes
    int32_t recursionCount;  // diagnosis only, never tested
    pthread_mutex_t platformMutex;
    UMTX userMutex;       // owned by the mutex hooks when installed
};

UMTX globalUMTX = nullptr;
MutexRecord globalMutexRecord;
MutexRecord *mutexListHead = nullptr;

const void *gMutexContext = nullptr;
UMtxInitFn *pMutexInitFn = nullptr;
UMtxFn *pMutexDestroyFn = nullptr;
UMtxFn *pMutexLockFn = nullptr;
UMtxFn *pMutexUnlockFn = nullptr;

const void *gIncDecContext = nullptr;
UMtxAtomicFn *pIncFn = nullptr;
UMtxAtomicFn *pDecFn = nullptr;

inline MutexRecord *loadSlot(UMTX *slot) {
    return static_cast<MutexRecord *>(__atomic_load_n(slot, __ATOMIC_ACQUIRE));
}

inline void storeSlot(UMTX *slot, MutexRecord *r) {
    __atomic_store_n(slot, static_cast<void *>(r), __ATOMIC_RELEASE);
}

void initRecordMutex(MutexRecord *r) {
    r->next = nullptr;
    r->recursionCount = 0;
    r->userMutex = nullptr;
    if (pMutexInitFn != nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        pMutexInitFn(gMutexContext, &r->userMutex, &status);
    } else {
        pthread_mutex_init(&r->platformMutex, nullptr);
    }
}

void destroyRecordMutex(MutexRecord *r) {
    if (pMutexDestroyFn != nullptr) {
        pMutexDestroyFn(gMutexContext, &r->userMutex);
    } else {
        pthread_mutex_destroy(&r->platformMutex);
    }
}

void lockRecord(MutexRecord *r) {
    if (pMutexLockFn != nullptr) {
        pMutexLockFn(gMutexContext, &r->userMutex);
    } else {
        pthread_mutex_lock(&r->platformMutex);
    }
    ++r->recursionCount;
}

void unlockRecord(MutexRecord *r) {
    --r->recursionCount;
    if (pMutexUnlockFn != nullptr) {
        pMutexUnlockFn(gMutexContext, &r->userMutex);
    } else {
        pthread_mutex_unlock(&r->platformMutex);
    }
}

// The global mutex is created unguarded: the first call into the library
// must complete on one thread before others call in.
MutexRecord *globalRecord() {
    MutexRecord *r = loadSlot(&globalUMTX);
    if (r == nullptr) {
        r = &globalMutexRecord;
        r->heapAllocated = false;
        initRecordMutex(r);
        r->owner = &globalUMTX;
        storeSlot(&globalUMTX, r);
    }
    return r;
}

}  // namespace

U_CAPI void U_EXPORT2 umtx_init(UMTX *mutex) {
    if (mutex == nullptr || mutex == &globalUMTX) {
        globalRecord();
        return;
    }
    if (loadSlot(mutex) != nullptr) {
        return;
    }
    MutexRecord *r = static_cast<MutexRecord *>(uprv_malloc(sizeof(MutexRecord)));
    if (r == nullptr) {
        // Out of memory: leave the slot empty. Lock and unlock of an empty
        // slot then retry creation or do nothing; nothing is dereferenced.
        return;
    }
    r->heapAllocated = true;
    r->owner = nullptr;
    initRecordMutex(r);

    MutexRecord *global = globalRecord();
    lockRecord(global);
    bool won = loadSlot(mutex) == nullptr;
    if (won) {
        r->owner = mutex;
        r->next = mutexListHead;
        mutexListHead = r;
        storeSlot(mutex, r);
    }
    unlockRecord(global);
    if (!won) {
        destroyRecordMutex(r);
        uprv_free(r);
    }
}

U_CAPI void U_EXPORT2 umtx_lock(UMTX *mutex) {
    if (mutex == nullptr) {
        mutex = &globalUMTX;
    }
    MutexRecord *r = loadSlot(mutex);
    if (r == nullptr) {
        umtx_init(mutex);
        r = loadSlot(mutex);
        if (r == nullptr) {
            return;  // the record could not be allocated
        }
    }
    lockRecord(r);
}

U_CAPI void U_EXPORT2 umtx_unlock(UMTX *mutex) {
    if (mutex == nullptr) {
        mutex = &globalUMTX;
    }
    MutexRecord *r = loadSlot(mutex);
    if (r == nullptr) {
        return;
    }
    unlockRecord(r);
}

U_CAPI void U_EXPORT2 umtx_destroy(UMTX *mutex) {
    if (mutex == nullptr) {
        return;
    }
    MutexRecord *r = loadSlot(mutex);
    if (r == nullptr || r->owner != mutex) {
        return;
    }
    if (mutex != &globalUMTX) {
        MutexRecord *global = globalRecord();
        lockRecord(global);
        for (MutexRecord **p = &mutexListHead; *p != nullptr; p = &(*p)->next) {
            if (*p == r) {
                *p = r->next;
                break;
            }
        }
        unlockRecord(global);
    }
    destroyRecordMutex(r);
    storeSlot(mutex, nullptr);
    if (r->heapAllocated) {
        uprv_free(r);
    }
}

U_CAPI void U_EXPORT2 u_setMutexFunctions(const void *context, UMtxInitFn *i, UMtxFn *d, UMtxFn *l,
                                          UMtxFn *u, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (i == nullptr || d == nullptr || l == nullptr || u == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (cmemory_inUse()) {
        *status = U_INVALID_STATE_ERROR;
        return;
    }
    umtx_destroy(&globalUMTX);
    gMutexContext = context;
    pMutexInitFn = i;
    pMutexDestroyFn = d;
    pMutexLockFn = l;
    pMutexUnlockFn = u;
    globalRecord();
}

U_CAPI int32_t U_EXPORT2 umtx_atomic_inc(int32_t *p) {
    if (pIncFn != nullptr) {
        return pIncFn(gIncDecContext, p);
    }
    return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST);
}

U_CAPI int32_t U_EXPORT2 umtx_atomic_dec(int32_t *p) {
    if (pDecFn != nullptr) {
        return pDecFn(gIncDecContext, p);
    }
    return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST);
}

U_CAPI void U_EXPORT2 u_setAtomicIncDecFunctions(const void *context, UMtxAtomicFn *ip,
                                                 UMtxAtomicFn *dp, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (ip == nullptr || dp == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (cmemory_inUse()) {
        *status = U_INVALID_STATE_ERROR;
        return;
    }
    gIncDecContext = context;
    pIncFn = ip;
    pDecFn = dp;
}

U_CAPI void U_EXPORT2 umtx_cleanup(void) {
    // Destroy every record but the global one. umtx_destroy unlinks under
    // the global mutex, so take records off the head one at a time.
    for (;;) {
        MutexRecord *global = globalRecord();
        lockRecord(global);
        MutexRecord *r = mutexListHead;
        unlockRecord(global);
        if (r == nullptr) {
            break;
        }
        UMTX *owner = r->owner;
        if (loadSlot(owner) == r) {
            umtx_destroy(owner);  // unlinks r and clears the slot
        } else {
            // The owner cleared or reused its slot, so umtx_destroy would
            // not find the record: release it here, or the walk would
            // never get past it.
            lockRecord(global);
            mutexListHead = r->next;
            unlockRecord(global);
            destroyRecordMutex(r);
            if (r->heapAllocated) {
                uprv_free(r);
            }
        }
    }
    umtx_destroy(&globalUMTX);
    gMutexContext = nullptr;
    pMutexInitFn = nullptr;
    pMutexDestroyFn = nullptr;
    pMutexLockFn = nullptr;
    pMutexUnlockFn = nullptr;
    gIncDecContext = nullptr;
    pIncFn = nullptr;
    pDecFn = nullptr;
    globalRecord();
}
