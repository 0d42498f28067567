/*
 * Hashtable: a small C++ holder that owns one UHashtable and closes it on
 * destruction. Containers that hold tables as values (a table of tables)
 * use uhash_deleteHashtable as their value deleter.
 */
#ifndef QEL_HASH_H
#define QEL_HASH_H

#include "foundation/uhash.h"
#include "qel/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class Hashtable : public UMemory {
public:
    /**
     * Opens the held table with the given key functions (valueComparator may
     * be null). On failure the holder holds no table and status is set.
     */
    Hashtable(UHashFunction *keyHasher, UKeyComparator *keyComparator,
              UValueComparator *valueComparator, UErrorCode &status)
        : hash(nullptr) {
        hash = uhash_open(keyHasher, keyComparator, valueComparator, &status);
    }
    /** Closes the held table (deleting what it owns). */
    ~Hashtable() { uhash_close(hash); }
    Hashtable(const Hashtable &) = delete;
    Hashtable &operator=(const Hashtable &) = delete;

    /** The held table, or null when opening failed. */
    UHashtable *getTable() const { return hash; }
    /** Sets the value deleter of the held table; returns the previous one. */
    UObjectDeleter *setValueDeleter(UObjectDeleter *fn) {
        return hash != nullptr ? uhash_setValueDeleter(hash, fn) : nullptr;
    }
    /** The number of pairs (0 without a table). */
    int32_t count() const { return hash != nullptr ? uhash_count(hash) : 0; }
    /** uhash_get on the held table. */
    void *get(const void *key) const { return hash != nullptr ? uhash_get(hash, key) : nullptr; }
    /** uhash_geti on the held table. */
    int32_t geti(const void *key) const { return hash != nullptr ? uhash_geti(hash, key) : 0; }
    /** uhash_put on the held table. */
    void *put(void *key, void *value, UErrorCode &status) {
        if (hash == nullptr) {
            if (U_SUCCESS(status)) {
                status = U_MEMORY_ALLOCATION_ERROR;
            }
            return nullptr;
        }
        return uhash_put(hash, key, value, &status);
    }
    /** uhash_puti on the held table. */
    int32_t puti(void *key, int32_t value, UErrorCode &status) {
        if (hash == nullptr) {
            if (U_SUCCESS(status)) {
                status = U_MEMORY_ALLOCATION_ERROR;
            }
            return 0;
        }
        return uhash_puti(hash, key, value, &status);
    }
    /** uhash_remove on the held table. */
    void *remove(const void *key) { return hash != nullptr ? uhash_remove(hash, key) : nullptr; }
    /** uhash_nextElement on the held table. */
    const UHashElement *nextElement(int32_t &pos) const {
        return hash != nullptr ? uhash_nextElement(hash, &pos) : nullptr;
    }

private:
    UHashtable *hash;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_HASH_H */
