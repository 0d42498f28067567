/*
 * UHashtable: open addressing with double hashing.
 *
 * The array length is always prime, so every jump width 1..length-1 visits
 * every slot, and an insertion never takes the last free slot, so probing
 * ends at an empty slot or after one full circle.
 */
#include "foundation/uhash.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/hash.h"
#include "foundation/uvector.h"
#include "qel/ustring.h"

namespace {

/*
 * Table lengths: primes just below powers of two, so that each step roughly
 * doubles or halves the array.
 */
constexpr int32_t PRIMES[] = {
    13, 31, 61, 127, 251, 509, 1021, 2039, 4093, 8191, 16381, 32749, 65521, 131071,
    262139, 524287, 1048573, 2097143, 4194301, 8388593, 16777213, 33554393, 67108859,
    134217689, 268435399, 536870909, 1073741789, 2147483647};
constexpr int32_t PRIMES_LENGTH = UPRV_LENGTHOF(PRIMES);
constexpr int8_t DEFAULT_PRIME_INDEX = 3;

/* Shrink and grow ratio of each UHashResizePolicy. */
constexpr float RESIZE_POLICY_RATIO_TABLE[6] = {
    0.0F, 0.5F,  /* U_GROW */
    0.1F, 0.5F,  /* U_GROW_AND_SHRINK */
    0.0F, 1.0F   /* U_FIXED */
};

/* Slot markers: both negative, so an occupied slot is one with hashcode >= 0. */
constexpr int32_t HASH_DELETED = (int32_t)0x80000000;
constexpr int32_t HASH_EMPTY = (int32_t)0x80000001;

inline bool isEmptyOrDeleted(int32_t hashcode) { return hashcode < 0; }

inline UHashTok pointerTok(const void *p) {
    UHashTok t;
    t.pointer = const_cast<void *>(p);
    return t;
}

inline UHashTok integerTok(int32_t i) {
    UHashTok t;
    t.pointer = nullptr;  // clear the bits the integer does not cover
    t.integer = i;
    return t;
}

inline UHashTok emptyTok() {
    UHashTok t;
    t.pointer = nullptr;
    return t;
}

/*
 * Stores a new hashcode, key and value in e and returns the old value, or the
 * empty token when the table owns its values (the old value is then deleted
 * unless it is the one being stored). The old key is deleted when owned and
 * different from the new one.
 */
UHashTok setElement(UHashtable *hash, UHashElement *e, int32_t hashcode, UHashTok key,
                    UHashTok value) {
    UHashTok oldValue = e->value;
    if (hash->keyDeleter != nullptr && e->key.pointer != nullptr && e->key.pointer != key.pointer) {
        (*hash->keyDeleter)(e->key.pointer);
    }
    if (hash->valueDeleter != nullptr) {
        if (oldValue.pointer != nullptr && oldValue.pointer != value.pointer) {
            (*hash->valueDeleter)(oldValue.pointer);
        }
        oldValue = emptyTok();
    }
    e->key = key;
    e->value = value;
    e->hashcode = hashcode;
    return oldValue;
}

UHashTok internalRemoveElement(UHashtable *hash, UHashElement *e) {
    --hash->count;
    return setElement(hash, e, HASH_DELETED, emptyTok(), emptyTok());
}

void internalSetResizePolicy(UHashtable *hash, UHashResizePolicy policy) {
    int32_t p = (int32_t)policy;
    if (p < 0 || p > 2) {
        p = 0;
    }
    hash->shrinkRatio = RESIZE_POLICY_RATIO_TABLE[2 * p];
    hash->growRatio = RESIZE_POLICY_RATIO_TABLE[2 * p + 1];
}

void computeThresholds(UHashtable *hash) {
    hash->growThreshold = (int32_t)((double)hash->length * hash->growRatio);
    hash->shrinkThreshold = (int32_t)((double)hash->length * hash->shrinkRatio);
}

/*
 * Allocates a slot array of PRIMES[primeIndex] empty slots and makes it the
 * table's array with count 0. On failure the table is left untouched.
 */
void allocate(UHashtable *hash, int32_t primeIndex, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return;
    }
    int32_t length = PRIMES[primeIndex];
    if ((size_t)length > SIZE_MAX / sizeof(UHashElement)) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    UHashElement *elements =
        static_cast<UHashElement *>(uprv_malloc(sizeof(UHashElement) * (size_t)length));
    if (elements == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        elements[i].key = emptyTok();
        elements[i].value = emptyTok();
        elements[i].hashcode = HASH_EMPTY;
    }
    hash->elements = elements;
    hash->primeIndex = (int8_t)primeIndex;
    hash->length = length;
    hash->count = 0;
    computeThresholds(hash);
}

UHashtable *init(UHashtable *result, UHashFunction *keyHasher, UKeyComparator *keyComparator,
                 UValueComparator *valueComparator, int32_t primeIndex, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    result->elements = nullptr;
    result->keyHasher = keyHasher;
    result->keyComparator = keyComparator;
    result->valueComparator = valueComparator;
    result->keyDeleter = nullptr;
    result->valueDeleter = nullptr;
    result->count = 0;
    result->length = 0;
    result->growThreshold = 0;
    result->shrinkThreshold = 0;
    result->ownsSelf = FALSE;
    result->primeIndex = 0;
    internalSetResizePolicy(result, U_GROW);
    allocate(result, primeIndex, status);
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    return result;
}

UHashtable *create(UHashFunction *keyHasher, UKeyComparator *keyComparator,
                   UValueComparator *valueComparator, int32_t primeIndex, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return nullptr;
    }
    UHashtable *result = static_cast<UHashtable *>(uprv_malloc(sizeof(UHashtable)));
    if (result == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    init(result, keyHasher, keyComparator, valueComparator, primeIndex, status);
    if (U_FAILURE(*status)) {
        uprv_free(result);
        return nullptr;
    }
    result->ownsSelf = TRUE;
    return result;
}

/*
 * The slot of key: its occupied slot when present, otherwise the first
 * deleted slot on its probe sequence, otherwise the empty slot that ended the
 * sequence. Null only for a full circle over a table without deleted or
 * empty slots, which the insertion rule never lets happen.
 */
UHashElement *find(const UHashtable *hash, UHashTok key, int32_t hashcode) {
    int32_t firstDeleted = -1;
    int32_t jump = 0;
    int32_t tableHash;
    UHashElement *elements = hash->elements;
    const int32_t length = hash->length;

    hashcode &= 0x7FFFFFFF;
    int32_t startIndex = (hashcode ^ 0x4000000) % length;
    int32_t theIndex = startIndex;
    do {
        tableHash = elements[theIndex].hashcode;
        if (tableHash == hashcode) {
            if ((*hash->keyComparator)(key, elements[theIndex].key)) {
                return &elements[theIndex];
            }
        } else if (!isEmptyOrDeleted(tableHash)) {
            // occupied by another key: keep probing
        } else if (tableHash == HASH_EMPTY) {
            break;
        } else if (firstDeleted < 0) {
            firstDeleted = theIndex;
        }
        if (jump == 0) {
            // Double hashing: the second hash only on the first collision.
            jump = (hashcode % (length - 1)) + 1;
        }
        // theIndex + jump < 2 * length <= 2^32 - 2; unsigned to avoid overflow.
        theIndex = (int32_t)(((uint32_t)theIndex + (uint32_t)jump) % (uint32_t)length);
    } while (theIndex != startIndex);

    if (firstDeleted >= 0) {
        theIndex = firstDeleted;
    } else if (tableHash != HASH_EMPTY) {
        return nullptr;
    }
    return &elements[theIndex];
}

/*
 * Moves to the next larger or smaller prime when the count lies above the
 * grow or below the shrink threshold. Old slots are re-inserted from the last
 * down to the first; deleted markers vanish. On allocation failure the old
 * array stays.
 */
void rehash(UHashtable *hash, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return;
    }
    int32_t newPrimeIndex = hash->primeIndex;
    if (hash->count > hash->growThreshold) {
        if (++newPrimeIndex >= PRIMES_LENGTH) {
            return;
        }
    } else if (hash->count < hash->shrinkThreshold) {
        if (--newPrimeIndex < 0) {
            return;
        }
    } else {
        return;
    }

    UHashElement *old = hash->elements;
    int32_t oldLength = hash->length;
    int32_t oldPrime = hash->primeIndex;
    int32_t oldCount = hash->count;
    int32_t oldGrow = hash->growThreshold;
    int32_t oldShrink = hash->shrinkThreshold;

    allocate(hash, newPrimeIndex, status);
    if (U_FAILURE(*status)) {
        hash->elements = old;
        hash->length = oldLength;
        hash->primeIndex = (int8_t)oldPrime;
        hash->count = oldCount;
        hash->growThreshold = oldGrow;
        hash->shrinkThreshold = oldShrink;
        return;
    }

    for (int32_t i = oldLength - 1; i >= 0; --i) {
        if (!isEmptyOrDeleted(old[i].hashcode)) {
            UHashElement *e = find(hash, old[i].key, old[i].hashcode);
            e->key = old[i].key;
            e->value = old[i].value;
            e->hashcode = old[i].hashcode;
            ++hash->count;
        }
    }
    uprv_free(old);
}

UHashTok internalRemove(UHashtable *hash, UHashTok key) {
    UHashTok result = emptyTok();
    UHashElement *e = find(hash, key, (*hash->keyHasher)(key));
    if (e != nullptr && !isEmptyOrDeleted(e->hashcode)) {
        result = internalRemoveElement(hash, e);
        if (hash->count < hash->shrinkThreshold) {
            UErrorCode status = U_ZERO_ERROR;
            rehash(hash, &status);  // a failed shrink just keeps the larger array
        }
    }
    return result;
}

/*
 * Stores value under key. valueIsPointer: the operation stores a pointer
 * value, and a null pointer then means removal.
 */
UHashTok internalPut(UHashtable *hash, UHashTok key, UHashTok value, bool valueIsPointer,
                     UErrorCode *status) {
    if (U_FAILURE(*status)) {
        goto err;
    }
    if (valueIsPointer && value.pointer == nullptr) {
        // get() reports a missing key as null, so storing null is removal.
        // The caller handed the key over: delete it unless removal just did.
        UHashElement *e = find(hash, key, (*hash->keyHasher)(key));
        bool storedSame = e != nullptr && !isEmptyOrDeleted(e->hashcode) &&
                          e->key.pointer == key.pointer;
        UHashTok removed = internalRemove(hash, key);
        if (hash->keyDeleter != nullptr && key.pointer != nullptr && !storedSame) {
            (*hash->keyDeleter)(key.pointer);
        }
        return removed;
    }
    if (hash->count > hash->growThreshold) {
        rehash(hash, status);
        if (U_FAILURE(*status)) {
            goto err;
        }
    }
    {
        int32_t hashcode = (*hash->keyHasher)(key) & 0x7FFFFFFF;
        UHashElement *e = find(hash, key, hashcode);
        if (e == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            goto err;
        }
        if (isEmptyOrDeleted(e->hashcode)) {
            // A new pair; never fill the last free slot, so probing terminates.
            ++hash->count;
            if (hash->count == hash->length) {
                --hash->count;
                *status = U_MEMORY_ALLOCATION_ERROR;
                goto err;
            }
        }
        return setElement(hash, e, hashcode, key, value);
    }
err:
    // The table was handed ownership of key and value: free what it owns.
    if (hash->keyDeleter != nullptr && key.pointer != nullptr) {
        (*hash->keyDeleter)(key.pointer);
    }
    if (valueIsPointer && hash->valueDeleter != nullptr && value.pointer != nullptr) {
        (*hash->valueDeleter)(value.pointer);
    }
    return emptyTok();
}

int32_t hashString16(const UChar *p, int32_t len) {
    uint32_t hash = 0;
    if (p != nullptr && len > 0) {
        // Long strings are sampled at about 32 positions to bound the cost.
        int32_t inc = ((len - 32) / 32) + 1;
        for (int32_t i = 0; i < len; i += inc) {
            hash = hash * 37 + (uint32_t)p[i];
        }
    }
    return (int32_t)hash;
}

inline uint8_t asciiLower(uint8_t c) { return (uint8_t)uprv_asciitolower((char)c); }

// Equality of two NUL-terminated keys of unit type T; null equals only null.
template <typename T>
UBool equalTerminated(const void *a, const void *b) {
    const T *p1 = static_cast<const T *>(a);
    const T *p2 = static_cast<const T *>(b);
    if (p1 == p2) {
        return TRUE;
    }
    if (p1 == nullptr || p2 == nullptr) {
        return FALSE;
    }
    while (*p1 != 0 && *p1 == *p2) {
        ++p1;
        ++p2;
    }
    return (UBool)(*p1 == *p2);
}

int32_t charLength(const char *s) {
    size_t n = strlen(s);
    return n > (size_t)INT32_MAX ? INT32_MAX : (int32_t)n;
}

}  // namespace

U_CAPI UHashtable *U_EXPORT2 uhash_open(UHashFunction *keyHasher, UKeyComparator *keyComparator,
                                        UValueComparator *valueComparator, UErrorCode *status) {
    if (status == nullptr) {
        return nullptr;
    }
    return create(keyHasher, keyComparator, valueComparator, DEFAULT_PRIME_INDEX, status);
}

U_CAPI UHashtable *U_EXPORT2 uhash_openSize(UHashFunction *keyHasher, UKeyComparator *keyComparator,
                                            UValueComparator *valueComparator, int32_t size,
                                            UErrorCode *status) {
    if (status == nullptr) {
        return nullptr;
    }
    int32_t i = 0;
    while (i < PRIMES_LENGTH - 1 && size > PRIMES[i]) {
        ++i;
    }
    return create(keyHasher, keyComparator, valueComparator, i, status);
}

U_CAPI UHashtable *U_EXPORT2 uhash_init(UHashtable *fillinResult, UHashFunction *keyHasher,
                                        UKeyComparator *keyComparator,
                                        UValueComparator *valueComparator, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (fillinResult == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    return init(fillinResult, keyHasher, keyComparator, valueComparator, DEFAULT_PRIME_INDEX,
                status);
}

U_CAPI void U_EXPORT2 uhash_close(UHashtable *hash) {
    if (hash == nullptr) {
        return;
    }
    if (hash->elements != nullptr) {
        if (hash->keyDeleter != nullptr || hash->valueDeleter != nullptr) {
            int32_t pos = UHASH_FIRST;
            const UHashElement *e;
            while ((e = uhash_nextElement(hash, &pos)) != nullptr) {
                if (hash->keyDeleter != nullptr && e->key.pointer != nullptr) {
                    (*hash->keyDeleter)(e->key.pointer);
                }
                if (hash->valueDeleter != nullptr && e->value.pointer != nullptr) {
                    (*hash->valueDeleter)(e->value.pointer);
                }
            }
        }
        uprv_free(hash->elements);
        hash->elements = nullptr;
    }
    if (hash->ownsSelf) {
        uprv_free(hash);
    }
}

U_CAPI UHashFunction *U_EXPORT2 uhash_setKeyHasher(UHashtable *hash, UHashFunction *fn) {
    UHashFunction *result = hash->keyHasher;
    hash->keyHasher = fn;
    return result;
}

U_CAPI UKeyComparator *U_EXPORT2 uhash_setKeyComparator(UHashtable *hash, UKeyComparator *fn) {
    UKeyComparator *result = hash->keyComparator;
    hash->keyComparator = fn;
    return result;
}

U_CAPI UValueComparator *U_EXPORT2 uhash_setValueComparator(UHashtable *hash, UValueComparator *fn) {
    UValueComparator *result = hash->valueComparator;
    hash->valueComparator = fn;
    return result;
}

U_CAPI UObjectDeleter *U_EXPORT2 uhash_setKeyDeleter(UHashtable *hash, UObjectDeleter *fn) {
    UObjectDeleter *result = hash->keyDeleter;
    hash->keyDeleter = fn;
    return result;
}

U_CAPI UObjectDeleter *U_EXPORT2 uhash_setValueDeleter(UHashtable *hash, UObjectDeleter *fn) {
    UObjectDeleter *result = hash->valueDeleter;
    hash->valueDeleter = fn;
    return result;
}

U_CAPI void U_EXPORT2 uhash_setResizePolicy(UHashtable *hash, enum UHashResizePolicy policy) {
    UErrorCode status = U_ZERO_ERROR;
    internalSetResizePolicy(hash, policy);
    computeThresholds(hash);
    rehash(hash, &status);
}

U_CAPI int32_t U_EXPORT2 uhash_count(const UHashtable *hash) { return hash->count; }

U_CAPI void *U_EXPORT2 uhash_get(const UHashtable *hash, const void *key) {
    UHashTok k = pointerTok(key);
    const UHashElement *e = find(hash, k, (*hash->keyHasher)(k));
    return e != nullptr ? e->value.pointer : nullptr;
}

U_CAPI void *U_EXPORT2 uhash_iget(const UHashtable *hash, int32_t key) {
    UHashTok k = integerTok(key);
    const UHashElement *e = find(hash, k, (*hash->keyHasher)(k));
    return e != nullptr ? e->value.pointer : nullptr;
}

U_CAPI int32_t U_EXPORT2 uhash_geti(const UHashtable *hash, const void *key) {
    UHashTok k = pointerTok(key);
    const UHashElement *e = find(hash, k, (*hash->keyHasher)(k));
    return e != nullptr ? e->value.integer : 0;
}

U_CAPI int32_t U_EXPORT2 uhash_igeti(const UHashtable *hash, int32_t key) {
    UHashTok k = integerTok(key);
    const UHashElement *e = find(hash, k, (*hash->keyHasher)(k));
    return e != nullptr ? e->value.integer : 0;
}

U_CAPI void *U_EXPORT2 uhash_put(UHashtable *hash, void *key, void *value, UErrorCode *status) {
    if (status == nullptr) {
        return nullptr;
    }
    return internalPut(hash, pointerTok(key), pointerTok(value), true, status).pointer;
}

U_CAPI void *U_EXPORT2 uhash_iput(UHashtable *hash, int32_t key, void *value, UErrorCode *status) {
    if (status == nullptr) {
        return nullptr;
    }
    return internalPut(hash, integerTok(key), pointerTok(value), true, status).pointer;
}

U_CAPI int32_t U_EXPORT2 uhash_puti(UHashtable *hash, void *key, int32_t value, UErrorCode *status) {
    if (status == nullptr) {
        return 0;
    }
    return internalPut(hash, pointerTok(key), integerTok(value), false, status).integer;
}

U_CAPI int32_t U_EXPORT2 uhash_iputi(UHashtable *hash, int32_t key, int32_t value,
                                     UErrorCode *status) {
    if (status == nullptr) {
        return 0;
    }
    return internalPut(hash, integerTok(key), integerTok(value), false, status).integer;
}

U_CAPI void *U_EXPORT2 uhash_remove(UHashtable *hash, const void *key) {
    return internalRemove(hash, pointerTok(key)).pointer;
}

U_CAPI void *U_EXPORT2 uhash_iremove(UHashtable *hash, int32_t key) {
    return internalRemove(hash, integerTok(key)).pointer;
}

U_CAPI int32_t U_EXPORT2 uhash_removei(UHashtable *hash, const void *key) {
    return internalRemove(hash, pointerTok(key)).integer;
}

U_CAPI int32_t U_EXPORT2 uhash_iremovei(UHashtable *hash, int32_t key) {
    return internalRemove(hash, integerTok(key)).integer;
}

U_CAPI void U_EXPORT2 uhash_removeAll(UHashtable *hash) {
    if (hash->count != 0) {
        int32_t pos = UHASH_FIRST;
        const UHashElement *e;
        while ((e = uhash_nextElement(hash, &pos)) != nullptr) {
            uhash_removeElement(hash, e);
        }
    }
}

U_CAPI const UHashElement *U_EXPORT2 uhash_find(const UHashtable *hash, const void *key) {
    UHashTok k = pointerTok(key);
    const UHashElement *e = find(hash, k, (*hash->keyHasher)(k));
    return (e == nullptr || isEmptyOrDeleted(e->hashcode)) ? nullptr : e;
}

U_CAPI const UHashElement *U_EXPORT2 uhash_nextElement(const UHashtable *hash, int32_t *pos) {
    if (*pos >= hash->length) {
        return nullptr;  // already at the end (also keeps *pos + 1 from overflowing)
    }
    int32_t i = *pos < 0 ? 0 : *pos + 1;
    for (; i < hash->length; ++i) {
        if (!isEmptyOrDeleted(hash->elements[i].hashcode)) {
            *pos = i;
            return &hash->elements[i];
        }
    }
    *pos = hash->length;  // stays at the end on further calls
    return nullptr;
}

U_CAPI void *U_EXPORT2 uhash_removeElement(UHashtable *hash, const UHashElement *e) {
    if (e != nullptr && !isEmptyOrDeleted(e->hashcode)) {
        return internalRemoveElement(hash, const_cast<UHashElement *>(e)).pointer;
    }
    return nullptr;
}

U_CAPI UBool U_EXPORT2 uhash_equals(const UHashtable *hash1, const UHashtable *hash2) {
    if (hash1 == hash2) {
        return TRUE;
    }
    if (hash1 == nullptr || hash2 == nullptr || hash1->keyComparator != hash2->keyComparator ||
        hash1->valueComparator != hash2->valueComparator || hash1->valueComparator == nullptr) {
        return FALSE;
    }
    if (hash1->count != hash2->count) {
        return FALSE;
    }
    int32_t pos = UHASH_FIRST;
    const UHashElement *e1;
    while ((e1 = uhash_nextElement(hash1, &pos)) != nullptr) {
        const UHashElement *e2 = find(hash2, e1->key, (*hash2->keyHasher)(e1->key));
        // A key missing from the second table makes the tables differ, even
        // when the first table's value compares equal to the empty token.
        if (e2 == nullptr || isEmptyOrDeleted(e2->hashcode) ||
            !(*hash1->valueComparator)(e1->value, e2->value)) {
            return FALSE;
        }
    }
    return TRUE;
}

U_CAPI int32_t U_EXPORT2 uhash_hashUChars(const UHashTok key) {
    const UChar *s = static_cast<const UChar *>(key.pointer);
    return s == nullptr ? 0 : hashString16(s, u_strlen(s));
}

U_CAPI int32_t U_EXPORT2 uhash_hashUCharsN(const UChar *str, int32_t length) {
    return hashString16(str, length);
}

U_CAPI int32_t U_EXPORT2 uhash_hashChars(const UHashTok key) {
    const uint8_t *p = static_cast<const uint8_t *>(key.pointer);
    uint32_t hash = 0;
    if (p != nullptr) {
        int32_t len = charLength(reinterpret_cast<const char *>(p));
        int32_t inc = ((len - 32) / 32) + 1;
        for (int32_t i = 0; i < len; i += inc) {
            hash = hash * 37 + p[i];
        }
    }
    return (int32_t)hash;
}

U_CAPI int32_t U_EXPORT2 uhash_hashIChars(const UHashTok key) {
    const uint8_t *p = static_cast<const uint8_t *>(key.pointer);
    uint32_t hash = 0;
    if (p != nullptr) {
        int32_t len = charLength(reinterpret_cast<const char *>(p));
        int32_t inc = ((len - 32) / 32) + 1;
        for (int32_t i = 0; i < len; i += inc) {
            // The lowercased byte counts as signed: 0x80..0xFF add negative amounts.
            hash = hash * 37 + (uint32_t)(int32_t)(int8_t)asciiLower(p[i]);
        }
    }
    return (int32_t)hash;
}

U_CAPI int32_t U_EXPORT2 uhash_hashLong(const UHashTok key) { return key.integer; }

U_CAPI UBool U_EXPORT2 uhash_compareUChars(const UHashTok key1, const UHashTok key2) {
    return equalTerminated<UChar>(key1.pointer, key2.pointer);
}

U_CAPI UBool U_EXPORT2 uhash_compareChars(const UHashTok key1, const UHashTok key2) {
    return equalTerminated<char>(key1.pointer, key2.pointer);
}

U_CAPI UBool U_EXPORT2 uhash_compareIChars(const UHashTok key1, const UHashTok key2) {
    const uint8_t *p1 = static_cast<const uint8_t *>(key1.pointer);
    const uint8_t *p2 = static_cast<const uint8_t *>(key2.pointer);
    if (p1 == p2) {
        return TRUE;
    }
    if (p1 == nullptr || p2 == nullptr) {
        return FALSE;
    }
    while (*p1 != 0 && asciiLower(*p1) == asciiLower(*p2)) {
        ++p1;
        ++p2;
    }
    return (UBool)(asciiLower(*p1) == asciiLower(*p2));
}

U_CAPI UBool U_EXPORT2 uhash_compareLong(const UHashTok key1, const UHashTok key2) {
    return (UBool)(key1.integer == key2.integer);
}

U_CAPI void U_EXPORT2 uhash_freeBlock(void *obj) { uprv_free(obj); }

U_CAPI void U_EXPORT2 uhash_deleteUVector(void *obj) {
    delete static_cast<U_NAMESPACE_QUALIFIER UVector *>(obj);
}

U_CAPI void U_EXPORT2 uhash_deleteHashtable(void *obj) {
    delete static_cast<U_NAMESPACE_QUALIFIER Hashtable *>(obj);
}
