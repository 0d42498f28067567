/*
 * Memory allocation of the library. Every allocation goes through
 * uprv_malloc, uprv_realloc and uprv_free so that the hooks installed with
 * u_setMemoryFunctions see all of it; library code never calls malloc, new
 * (other than UMemory's) or the standard containers.
 */
#ifndef QEL_CMEMORY_H
#define QEL_CMEMORY_H

#include <string.h>
#include "qel/utypes.h"
#include "qel/uclean.h"

/**
 * Allocates size bytes through the hooks. Size 0 returns the shared
 * zero-size block without touching the heap. Null on failure.
 */
U_CAPI void *U_EXPORT2 uprv_malloc(size_t size);
/**
 * Reallocates: the zero-size block behaves as a fresh allocation; size 0
 * frees the block and returns the zero-size block.
 */
U_CAPI void *U_EXPORT2 uprv_realloc(void *mem, size_t size);
/** Frees a block; the zero-size block is ignored. */
U_CAPI void U_EXPORT2 uprv_free(void *mem);
/** Allocates num*size zeroed bytes; null on overflow or failure. */
U_CAPI void *U_EXPORT2 uprv_calloc(size_t num, size_t size);

/** True once an allocation of a non-zero size happened (since u_cleanup). */
U_CAPI UBool U_EXPORT2 cmemory_inUse(void);
/** Resets the hooks and the in-use flag; run by u_cleanup. */
U_CAPI UBool U_EXPORT2 cmemory_cleanup(void);

#define uprv_memcpy(dst, src, size) memcpy((dst), (src), (size))
#define uprv_memmove(dst, src, size) memmove((dst), (src), (size))
#define uprv_memset(buffer, mark, size) memset((buffer), (mark), (size))
#define uprv_memcmp(buffer1, buffer2, size) memcmp((buffer1), (buffer2), (size))

/** Number of elements of a C array. */
#define UPRV_LENGTHOF(array) (int32_t)(sizeof(array) / sizeof((array)[0]))

#ifdef __cplusplus

#include <new>
#include <utility>

U_NAMESPACE_BEGIN

/**
 * An array of T that lives in the object for up to stackCapacity elements
 * and on the library heap beyond that. T must be trivially copyable.
 * Growth failures leave the array as it was and return null/false.
 */
template <typename T, int32_t stackCapacity>
class MaybeStackArray {
public:
    MaybeStackArray() : ptr(stackArray), capacity(stackCapacity), needToRelease(false) {}
    ~MaybeStackArray() { releaseArray(); }
    MaybeStackArray(const MaybeStackArray &) = delete;
    MaybeStackArray &operator=(const MaybeStackArray &) = delete;

    int32_t getCapacity() const { return capacity; }
    T *getAlias() const { return ptr; }
    T &operator[](ptrdiff_t i) { return ptr[i]; }
    const T &operator[](ptrdiff_t i) const { return ptr[i]; }

    /**
     * Makes room for newCapacity elements, keeping the first length of the
     * current ones (all of them when length is negative). Returns the new
     * array or null when the allocation failed (the old one stays).
     */
    T *resize(int32_t newCapacity, int32_t length = 0) {
        if (newCapacity <= 0 || (size_t)newCapacity > SIZE_MAX / sizeof(T)) {
            return nullptr;
        }
        T *p = static_cast<T *>(uprv_malloc((size_t)newCapacity * sizeof(T)));
        if (p == nullptr) {
            return nullptr;
        }
        if (length < 0 || length > capacity) {
            length = capacity;
        }
        if (length > newCapacity) {
            length = newCapacity;
        }
        if (length > 0) {
            uprv_memcpy(p, ptr, (size_t)length * sizeof(T));
        }
        releaseArray();
        ptr = p;
        capacity = newCapacity;
        needToRelease = true;
        return p;
    }

private:
    void releaseArray() {
        if (needToRelease) {
            uprv_free(ptr);
        }
    }
    T *ptr;
    int32_t capacity;
    bool needToRelease;
    T stackArray[stackCapacity];
};

/** Owns a block from uprv_malloc and frees it on destruction. */
template <typename T>
class LocalMemory {
public:
    explicit LocalMemory(T *p = nullptr) : ptr(p) {}
    ~LocalMemory() { uprv_free(ptr); }
    LocalMemory(const LocalMemory &) = delete;
    LocalMemory &operator=(const LocalMemory &) = delete;
    T *getAlias() const { return ptr; }
    bool isNull() const { return ptr == nullptr; }
    T &operator[](ptrdiff_t i) const { return ptr[i]; }
    /** Frees the current block and takes p. */
    void adoptInstead(T *p) {
        uprv_free(ptr);
        ptr = p;
    }
    /** Gives up ownership and returns the block. */
    T *orphan() {
        T *p = ptr;
        ptr = nullptr;
        return p;
    }
    /** Allocates room for n elements (freeing the old block); null on failure. */
    T *allocateInsteadAndReset(int32_t n) {
        if (n <= 0 || (size_t)n > SIZE_MAX / sizeof(T)) {
            return nullptr;
        }
        uprv_free(ptr);
        ptr = static_cast<T *>(uprv_calloc((size_t)n, sizeof(T)));
        return ptr;
    }

private:
    T *ptr;
};

/** Owns an object created with new (UMemory) and deletes it. */
template <typename T>
class LocalPointer {
public:
    explicit LocalPointer(T *p = nullptr) : ptr(p) {}
    /** Takes p; when p is null and status succeeds, sets U_MEMORY_ALLOCATION_ERROR. */
    LocalPointer(T *p, UErrorCode &status) : ptr(p) {
        if (p == nullptr && U_SUCCESS(status)) {
            status = U_MEMORY_ALLOCATION_ERROR;
        }
    }
    ~LocalPointer() { delete ptr; }
    LocalPointer(const LocalPointer &) = delete;
    LocalPointer &operator=(const LocalPointer &) = delete;
    T *getAlias() const { return ptr; }
    bool isNull() const { return ptr == nullptr; }
    bool isValid() const { return ptr != nullptr; }
    T *operator->() const { return ptr; }
    T &operator*() const { return *ptr; }
    void adoptInstead(T *p) {
        delete ptr;
        ptr = p;
    }
    T *orphan() {
        T *p = ptr;
        ptr = nullptr;
        return p;
    }

private:
    T *ptr;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_CMEMORY_H */
