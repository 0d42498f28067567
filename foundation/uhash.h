/*
 * UHashtable: an open-addressing hash table with double hashing over
 * prime-sized slot arrays. Keys and values are UHashTok tokens (a pointer or
 * a 32-bit integer); the table optionally owns its keys and values through
 * deleter functions. The table does not lock: a table shared between threads
 * is protected by its owner.
 *
 * Iteration order is slot order. It depends on the hashes and the current
 * array length and changes after every resize.
 */
#ifndef QEL_UHASH_H
#define QEL_UHASH_H

#include "qel/utypes.h"

U_CDECL_BEGIN

/**
 * A key or value: a pointer or a signed 32-bit integer sharing one pointer-
 * sized slot. The empty token (null pointer, integer 0) is all zero bits.
 */
typedef union UHashTok {
    void *pointer;
    int32_t integer;
} UHashTok;

/**
 * One slot. hashcode is the key's hash with the sign bit cleared while the
 * slot is occupied; negative values mark a deleted or an empty slot.
 */
typedef struct UHashElement {
    int32_t hashcode;
    UHashTok value;
    UHashTok key;
} UHashElement;

/** Hashes a key; the sign bit of the result is ignored. */
typedef int32_t UHashFunction(const UHashTok key);
/** True when two keys are equal. */
typedef UBool UKeyComparator(const UHashTok key1, const UHashTok key2);
/** True when two values are equal (used only by uhash_equals). */
typedef UBool UValueComparator(const UHashTok val1, const UHashTok val2);
/** Frees an owned key or value (or any object handed to a container). */
typedef void UObjectDeleter(void *obj);

/** How a table changes its array length as it fills and empties. */
typedef enum UHashResizePolicy {
    /** Grows when more than half full; never shrinks (the default). */
    U_GROW,
    /** Grows when more than half full, shrinks when less than a tenth full. */
    U_GROW_AND_SHRINK,
    /** Never resizes. */
    U_FIXED
} UHashResizePolicy;

/** The table record. Its fields are private to uhash.cpp. */
typedef struct UHashtable {
    UHashElement *elements;
    UHashFunction *keyHasher;
    UKeyComparator *keyComparator;
    UValueComparator *valueComparator;
    UObjectDeleter *keyDeleter;
    UObjectDeleter *valueDeleter;
    int32_t count;
    int32_t length;
    int32_t growThreshold;
    int32_t shrinkThreshold;
    float growRatio;
    float shrinkRatio;
    int8_t primeIndex;
    UBool ownsSelf;
} UHashtable;

/** The position that starts an iteration with uhash_nextElement. */
#define UHASH_FIRST (-1)

/**
 * Opens a table of 127 slots with the grow-only policy and no deleters.
 * valueComparator may be null. On allocation failure sets
 * U_MEMORY_ALLOCATION_ERROR and returns null.
 */
U_CAPI UHashtable *U_EXPORT2 uhash_open(UHashFunction *keyHasher, UKeyComparator *keyComparator,
                                        UValueComparator *valueComparator, UErrorCode *status);

/**
 * Like uhash_open with the smallest table length (a prime) that is at least
 * size; sizes up to 13 give 13 slots, the largest length is 2147483647.
 */
U_CAPI UHashtable *U_EXPORT2 uhash_openSize(UHashFunction *keyHasher, UKeyComparator *keyComparator,
                                            UValueComparator *valueComparator, int32_t size,
                                            UErrorCode *status);

/**
 * Initialises a caller-provided record with 127 slots. The record is not
 * owned by the table: uhash_close frees only its slot array. Returns
 * fillinResult, or null on failure.
 */
U_CAPI UHashtable *U_EXPORT2 uhash_init(UHashtable *fillinResult, UHashFunction *keyHasher,
                                        UKeyComparator *keyComparator,
                                        UValueComparator *valueComparator, UErrorCode *status);

/**
 * Closes a table: deletes every owned key and value, frees the slot array
 * and, when the table allocated its record, the record. Null is ignored.
 */
U_CAPI void U_EXPORT2 uhash_close(UHashtable *hash);

/** Sets the key hasher and returns the previous one. No rehash happens. */
U_CAPI UHashFunction *U_EXPORT2 uhash_setKeyHasher(UHashtable *hash, UHashFunction *fn);
/** Sets the key comparator and returns the previous one. */
U_CAPI UKeyComparator *U_EXPORT2 uhash_setKeyComparator(UHashtable *hash, UKeyComparator *fn);
/** Sets the value comparator and returns the previous one. */
U_CAPI UValueComparator *U_EXPORT2 uhash_setValueComparator(UHashtable *hash, UValueComparator *fn);
/** Sets the key deleter (null: keys are not owned) and returns the previous one. */
U_CAPI UObjectDeleter *U_EXPORT2 uhash_setKeyDeleter(UHashtable *hash, UObjectDeleter *fn);
/** Sets the value deleter (null: values are not owned) and returns the previous one. */
U_CAPI UObjectDeleter *U_EXPORT2 uhash_setValueDeleter(UHashtable *hash, UObjectDeleter *fn);

/**
 * Sets the resize policy, recomputes the grow and shrink thresholds for the
 * current length and resizes by one step at once when the count lies
 * outside them.
 */
U_CAPI void U_EXPORT2 uhash_setResizePolicy(UHashtable *hash, enum UHashResizePolicy policy);

/** The number of key/value pairs. */
U_CAPI int32_t U_EXPORT2 uhash_count(const UHashtable *hash);

/** The pointer value of a pointer key, or null when absent. */
U_CAPI void *U_EXPORT2 uhash_get(const UHashtable *hash, const void *key);
/** The pointer value of an integer key, or null when absent. */
U_CAPI void *U_EXPORT2 uhash_iget(const UHashtable *hash, int32_t key);
/** The integer value of a pointer key, or 0 when absent. */
U_CAPI int32_t U_EXPORT2 uhash_geti(const UHashtable *hash, const void *key);
/** The integer value of an integer key, or 0 when absent. */
U_CAPI int32_t U_EXPORT2 uhash_igeti(const UHashtable *hash, int32_t key);

/**
 * Stores a pointer value under a pointer key and returns the previous value
 * (null when there was none, and always null when the table owns its values:
 * the previous value is then deleted unless it is value itself). A null
 * value removes the key; a key handed to a table with a key deleter is then
 * deleted too (unless it is the stored key itself, which the removal
 * deletes). On failure (incoming or allocation) the table deletes the key
 * and value it owns by its deleters and returns null.
 */
U_CAPI void *U_EXPORT2 uhash_put(UHashtable *hash, void *key, void *value, UErrorCode *status);
/** uhash_put with an integer key. */
U_CAPI void *U_EXPORT2 uhash_iput(UHashtable *hash, int32_t key, void *value, UErrorCode *status);
/** Stores an integer value (0 included) under a pointer key; returns the previous one. */
U_CAPI int32_t U_EXPORT2 uhash_puti(UHashtable *hash, void *key, int32_t value, UErrorCode *status);
/** Stores an integer value under an integer key; returns the previous one. */
U_CAPI int32_t U_EXPORT2 uhash_iputi(UHashtable *hash, int32_t key, int32_t value, UErrorCode *status);

/**
 * Removes a pointer key and returns its pointer value (null when absent or
 * when the table's value deleter deleted it). An owned key is deleted. The
 * grow-and-shrink policy may shrink the table.
 */
U_CAPI void *U_EXPORT2 uhash_remove(UHashtable *hash, const void *key);
/** uhash_remove with an integer key. */
U_CAPI void *U_EXPORT2 uhash_iremove(UHashtable *hash, int32_t key);
/** Removes a pointer key and returns its integer value (0 when absent). */
U_CAPI int32_t U_EXPORT2 uhash_removei(UHashtable *hash, const void *key);
/** Removes an integer key and returns its integer value (0 when absent). */
U_CAPI int32_t U_EXPORT2 uhash_iremovei(UHashtable *hash, int32_t key);

/** Removes every pair (deleting owned keys and values) without resizing. */
U_CAPI void U_EXPORT2 uhash_removeAll(UHashtable *hash);

/** The occupied element of key, or null when absent. */
U_CAPI const UHashElement *U_EXPORT2 uhash_find(const UHashtable *hash, const void *key);

/**
 * The next occupied element after *pos in slot order (start with
 * UHASH_FIRST); updates *pos; null at the end. Inserting during an
 * iteration invalidates it; uhash_removeElement does not.
 */
U_CAPI const UHashElement *U_EXPORT2 uhash_nextElement(const UHashtable *hash, int32_t *pos);

/**
 * Removes the pair of an element returned by uhash_nextElement or uhash_find
 * and returns its value as uhash_remove does. Never resizes, so an
 * iteration may continue from the same position.
 */
U_CAPI void *U_EXPORT2 uhash_removeElement(UHashtable *hash, const UHashElement *e);

/**
 * True when both tables hold the same keys with values equal by the value
 * comparator. Tables with different key or value comparators, or without a
 * value comparator, are never equal (unless they are the same table).
 */
U_CAPI UBool U_EXPORT2 uhash_equals(const UHashtable *hash1, const UHashtable *hash2);

/* Ready-made key functions ------------------------------------------ */

/** Hash of a NUL-terminated UTF-16 string key (null and "" hash to 0). */
U_CAPI int32_t U_EXPORT2 uhash_hashUChars(const UHashTok key);
/** Hash of length UTF-16 units at str (the same function as uhash_hashUChars). */
U_CAPI int32_t U_EXPORT2 uhash_hashUCharsN(const UChar *str, int32_t length);
/** Hash of a NUL-terminated byte string key. */
U_CAPI int32_t U_EXPORT2 uhash_hashChars(const UHashTok key);
/** Hash of a NUL-terminated byte string key, ignoring ASCII case. */
U_CAPI int32_t U_EXPORT2 uhash_hashIChars(const UHashTok key);
/** Hash of an integer key: the integer itself. */
U_CAPI int32_t U_EXPORT2 uhash_hashLong(const UHashTok key);

/** Equality of NUL-terminated UTF-16 string keys. */
U_CAPI UBool U_EXPORT2 uhash_compareUChars(const UHashTok key1, const UHashTok key2);
/** Equality of NUL-terminated byte string keys. */
U_CAPI UBool U_EXPORT2 uhash_compareChars(const UHashTok key1, const UHashTok key2);
/** Equality of NUL-terminated byte string keys, ignoring ASCII case. */
U_CAPI UBool U_EXPORT2 uhash_compareIChars(const UHashTok key1, const UHashTok key2);
/** Equality of integer keys. */
U_CAPI UBool U_EXPORT2 uhash_compareLong(const UHashTok key1, const UHashTok key2);

/** Deleter for blocks from uprv_malloc. */
U_CAPI void U_EXPORT2 uhash_freeBlock(void *obj);
/** Deleter for UVector objects (through the virtual destructor); null ignored. */
U_CAPI void U_EXPORT2 uhash_deleteUVector(void *obj);
/** Deleter for Hashtable holder objects (foundation/hash.h); null ignored. */
U_CAPI void U_EXPORT2 uhash_deleteHashtable(void *obj);

U_CDECL_END

#endif /* QEL_UHASH_H */
