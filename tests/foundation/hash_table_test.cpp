// UHashtable: sizes, resize policies, ownership, the ready-made key
// functions, random operations against std::unordered_map and against an
// independent model of the slot layout (probing, tombstones, resizing), and
// allocation failures.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/cmemory.h"
#include "foundation/hash.h"
#include "foundation/uhash.h"
#include "foundation/uvector.h"
#include "support/containers.h"
#include "support/failing_allocator.h"

namespace {

using qeltest::countingDeleter;
using qeltest::gDeleted;
using qeltest::ptok;

// Exercises a hash table through its C interface and checks results, sizes, thresholds and the
// number of deletions. Hand-written cases come first, then random operations applied in lockstep
// to the table, a standard map and a slot-by-slot model, and finally runs in which allocations
// fail. Tests whose table has a deleter hand it heap copies made by this helper, which returns
// null when the allocation fails; tests that store literals leave the deleter unset, because
// closing the table would otherwise free them.
char *dupChars(const char *s) {
    char *p = static_cast<char *>(uprv_malloc(strlen(s) + 1));
    if (p != nullptr) strcpy(p, s);
    return p;
}


// The requested size is a number of slots, not of pairs: 127 gives exactly 127, 128 moves on to
// the next prime 251, and zero or a negative size gives the smallest, 13.
TEST(HashTable, OpenSizeUsesTheSmallestPrimeAtLeastTheSize) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 13}, {13, 13}, {14, 31}, {2000, 2039},
                                                 {127, 127}, {128, 251}, {-5, 13}};
    for (auto [size, length] : cases) {
        UErrorCode status = U_ZERO_ERROR;
        UHashtable *h = uhash_openSize(uhash_hashLong, uhash_compareLong, nullptr, size, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        EXPECT_EQ(h->length, length) << size;
        uhash_close(h);
    }
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    EXPECT_EQ(h->length, 127);
    // Half of 127 is 63.5, cut down to 63. A shrink threshold of 0 can never be undercut by a
    // count, so the default policy does not shrink.
    EXPECT_EQ(h->growThreshold, 63);
    EXPECT_EQ(h->shrinkThreshold, 0);
    uhash_close(h);
    // A status that already holds a failure, or a null status pointer, makes opening return null.
    status = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status), nullptr);
    EXPECT_EQ(uhash_open(uhash_hashLong, uhash_compareLong, nullptr, nullptr), nullptr);
}

TEST(HashTable, GrowOnlyPolicyGrowsBeforeThe65thPairAndNeverShrinks) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    // The threshold is compared with the count before a pair is added. The 64th put sees 63 pairs,
    // which is not above 63; the 65th sees 64 and moves to 251 slots first.
    for (int32_t i = 1; i <= 64; ++i) uhash_iputi(h, i, i * 10, &status);
    EXPECT_EQ(h->length, 127);
    EXPECT_EQ(uhash_count(h), 64);
    uhash_iputi(h, 65, 650, &status);
    EXPECT_EQ(h->length, 251);
    // Growing places the pairs into a new array, so the lookups confirm that none was lost on the
    // way.
    for (int32_t i = 1; i <= 65; ++i) EXPECT_EQ(uhash_igeti(h, i), i * 10);
    for (int32_t i = 1; i <= 65; ++i) uhash_iremovei(h, i);
    EXPECT_EQ(uhash_count(h), 0);
    EXPECT_EQ(h->length, 251);
    EXPECT_TRUE(U_SUCCESS(status));
    uhash_close(h);
}

TEST(HashTable, GrowAndShrinkPolicyShrinksBelowTheThreshold) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    for (int32_t i = 1; i <= 20; ++i) uhash_iputi(h, i, i, &status);
    // The shrink ratio is one tenth: 127 slots give 12.7, cut down to 12. With 20 pairs the count
    // lies between 12 and 63, so the length stays as it is.
    uhash_setResizePolicy(h, U_GROW_AND_SHRINK);
    EXPECT_EQ(h->shrinkThreshold, 12);
    // Leaves exactly 12 pairs. The comparison is strict, so a count equal to the threshold does
    // not shrink the table.
    for (int32_t i = 1; i <= 8; ++i) uhash_iremovei(h, i);
    EXPECT_EQ(uhash_count(h), 12);
    EXPECT_EQ(h->length, 127);
    uhash_iremovei(h, 9);  // 11 pairs left: below 12
    EXPECT_EQ(h->length, 61);
    for (int32_t i = 10; i <= 20; ++i) EXPECT_EQ(uhash_igeti(h, i), i);
    // Setting the policy resizes at once when the count lies outside the thresholds.
    for (int32_t i = 10; i <= 20; ++i) uhash_iremovei(h, i);
    // The thresholds on the way down are 6 for 61 slots, 3 for 31 and 1 for 13. The length
    // therefore drops at 5 pairs and again at 2, and the last removal finds no smaller prime.
    EXPECT_EQ(h->length, 13);  // never below the first prime
    uhash_close(h);

    h = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    for (int32_t i = 1; i <= 5; ++i) uhash_iputi(h, i, i, &status);
    // One resize moves a single prime. At 61 slots the threshold is 6, so 5 pairs are still too
    // few, yet the table does not go on to 31.
    uhash_setResizePolicy(h, U_GROW_AND_SHRINK);  // 5 < 12: one step down
    EXPECT_EQ(h->length, 61);
    uhash_close(h);
}

TEST(HashTable, FixedPolicyKeepsOneSlotFree) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_openSize(uhash_hashLong, uhash_compareLong, nullptr, 13, &status);
    uhash_setResizePolicy(h, U_FIXED);
    for (int32_t i = 0; i < 12; ++i) uhash_iputi(h, i, i + 100, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(uhash_count(h), 12);
    // The thirteenth pair would fill the last slot. A fixed table can't grow, so the put is
    // refused with an allocation error and the contents stay unchanged.
    uhash_iputi(h, 12, 1, &status);
    EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
    EXPECT_EQ(uhash_count(h), 12);
    EXPECT_EQ(h->length, 13);
    // Replacing an existing key still works, and lookups of missing keys end.
    status = U_ZERO_ERROR;
    // A replacement adds no pair and so passes the full check; the old value 3 + 100 comes back.
    EXPECT_EQ(uhash_iputi(h, 3, 7, &status), 103);
    EXPECT_EQ(uhash_igeti(h, 3), 7);
    EXPECT_EQ(uhash_igeti(h, 99), 0);
    // Drive the table to 12 pairs, one deleted and no empty slot: a key
    // whose probe takes the empty slot before any deleted one uses it up.
    uhash_iremovei(h, 5);
    // The literal is the hash code that marks a never used slot, the same as kEmpty in SlotModel;
    // deleted slots carry 0x80000000 instead.
    auto hasEmptySlot = [h] {
        for (int32_t i = 0; i < h->length; ++i)
            if (h->elements[i].hashcode == (int32_t)0x80000001) return true;
        return false;
    };
    for (int32_t c = 100; hasEmptySlot() && c < 10000; ++c) {
        uhash_iputi(h, c, c, &status);
        // If the empty slot is still there, the key went into the deleted one. Removing it
        // restores the starting state for the next key; otherwise the key stays and makes the
        // twelfth pair.
        if (hasEmptySlot()) uhash_iremovei(h, c);
    }
    ASSERT_FALSE(hasEmptySlot());
    ASSERT_TRUE(U_SUCCESS(status));
    // With 12 pairs and one deleted slot no probe can stop at an empty slot any more, so the
    // lookups that follow depend on the probe noticing that it is back at its start.
    EXPECT_EQ(uhash_count(h), 12);
    // Lookups of missing keys end after one full circle.
    for (int32_t k = 20000; k < 20100; ++k) EXPECT_EQ(uhash_igeti(h, k), 0);
    for (int32_t k = 0; k < 12; ++k) {
        if (k != 5) {
            EXPECT_EQ(uhash_igeti(h, k), k == 3 ? 7 : k + 100);
        }
    }
    // A new key takes a deleted slot once a pair is gone.
    uhash_iremovei(h, 0);
    uhash_iputi(h, 77, 1, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(uhash_igeti(h, 77), 1);
    EXPECT_EQ(uhash_count(h), 12);
    uhash_close(h);
}

TEST(HashTable, NullValueRemovesAndValueDeleterReturnsNull) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
    uhash_setKeyDeleter(h, countingDeleter);
    uhash_setValueDeleter(h, countingDeleter);
    // The counter is shared between tests, so it is reset before the running total is checked: 2,
    // 5, 7, 9 and 11 as pairs are replaced, removed, refused and closed.
    gDeleted = 0;
    // With a value deleter set, put returns null even when it replaces a value, because the old
    // value has been deleted and its pointer must not be used.
    EXPECT_EQ(uhash_put(h, dupChars("k"), dupChars("v1"), &status), nullptr);
    // A new value for an existing key: the old key copy and value are deleted.
    EXPECT_EQ(uhash_put(h, dupChars("k"), dupChars("v2"), &status), nullptr);
    EXPECT_EQ(gDeleted, 2);
    EXPECT_STREQ(static_cast<char *>(uhash_get(h, "k")), "v2");
    // Storing the very same value pointer again deletes nothing.
    void *v2 = uhash_get(h, "k");
    const UHashElement *e = uhash_find(h, "k");
    ASSERT_NE(e, nullptr);
    char *storedKey = static_cast<char *>(e->key.pointer);
    // Both pointers are the ones already stored. Deleting the old key or value here would leave
    // the table holding freed memory.
    uhash_put(h, storedKey, v2, &status);
    EXPECT_EQ(gDeleted, 2);
    // A null value removes the key; the handed-over key copy is deleted too.
    uhash_put(h, dupChars("k"), nullptr, &status);
    EXPECT_EQ(uhash_count(h), 0);
    // Three deletions: the stored key, the stored value v2 and the new key copy that served only
    // for the lookup.
    EXPECT_EQ(gDeleted, 5);
    EXPECT_EQ(uhash_get(h, "k"), nullptr);
    // The removal through put of the stored key pointer itself deletes it once.
    uhash_put(h, dupChars("a"), dupChars("x"), &status);
    storedKey = static_cast<char *>(uhash_find(h, "a")->key.pointer);
    uhash_put(h, storedKey, nullptr, &status);
    EXPECT_EQ(gDeleted, 7);
    // A failing incoming status deletes what the table was handed.
    status = U_ILLEGAL_ARGUMENT_ERROR;
    // The caller gives up both copies even when the call does nothing else, so it must not free
    // them after a failure.
    EXPECT_EQ(uhash_put(h, dupChars("b"), dupChars("y"), &status), nullptr);
    EXPECT_EQ(gDeleted, 9);
    EXPECT_EQ(uhash_count(h), 0);
    status = U_ZERO_ERROR;
    uhash_put(h, dupChars("c"), dupChars("z"), &status);
    uhash_close(h);
    EXPECT_EQ(gDeleted, 11);
}

TEST(HashTable, IntegerValuesZeroIsStoredAndPointerValuesReturned) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
    // An integer zero is an ordinary value, unlike a null pointer, which removes the key. Since a
    // lookup also gives 0 for a missing key, the count and uhash_find are used to tell the two
    // apart.
    uhash_puti(h, (void *)"zero", 0, &status);
    EXPECT_EQ(uhash_count(h), 1);
    EXPECT_NE(uhash_find(h, "zero"), nullptr);
    EXPECT_EQ(uhash_puti(h, (void *)"zero", 5, &status), 0);
    EXPECT_EQ(uhash_puti(h, (void *)"zero", 6, &status), 5);
    EXPECT_EQ(uhash_removei(h, "zero"), 6);
    // Only the addresses matter. No value deleter is set, so replaced and removed pointers come
    // back to the caller.
    static int a, b;
    EXPECT_EQ(uhash_put(h, (void *)"p", &a, &status), nullptr);
    EXPECT_EQ(uhash_put(h, (void *)"p", &b, &status), &a);
    EXPECT_EQ(uhash_remove(h, "p"), &b);
    EXPECT_EQ(uhash_remove(h, "p"), nullptr);
    uhash_close(h);

    h = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    EXPECT_EQ(uhash_iput(h, -7, &a, &status), nullptr);
    EXPECT_EQ(uhash_iget(h, -7), &a);
    EXPECT_EQ(uhash_iremove(h, -7), &a);
    // Negative hash codes mark free slots, and this key hashes to the deleted marker 0x80000000
    // itself. Dropping the top bit turns the hash into 0, so the pair counts as live.
    uhash_iputi(h, INT32_MIN, 3, &status);  // the hash's sign bit is ignored
    EXPECT_EQ(uhash_igeti(h, INT32_MIN), 3);
    uhash_close(h);
}

TEST(HashTable, IterationWithRemoveElementEmptiesTheTable) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    uhash_setResizePolicy(h, U_GROW_AND_SHRINK);
    for (int32_t i = 0; i < 500; ++i) uhash_iputi(h, i * 7919, i + 1, &status);
    int32_t length = h->length;
    int32_t pos = UHASH_FIRST, seen = 0;
    const UHashElement *e;
    while ((e = uhash_nextElement(h, &pos)) != nullptr) {
        EXPECT_EQ(e->value.integer, e->key.integer / 7919 + 1);
        // pos refers to a place in the slot array, so the array must not be replaced during the
        // walk. An ordinary removal could shrink the table under this policy and invalidate both
        // pos and e.
        uhash_removeElement(h, e);
        ++seen;
    }
    EXPECT_EQ(seen, 500);
    EXPECT_EQ(uhash_count(h), 0);
    EXPECT_EQ(h->length, length);  // removeElement never resizes
    EXPECT_EQ(uhash_nextElement(h, &pos), nullptr);
    uhash_close(h);
}

TEST(HashTable, RemoveAllDeletesOwnedPairsWithoutResizing) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
    uhash_setKeyDeleter(h, countingDeleter);
    uhash_setValueDeleter(h, countingDeleter);
    gDeleted = 0;
    for (int i = 0; i < 100; ++i) {
        std::string k = "key" + std::to_string(i);
        uhash_put(h, dupChars(k.c_str()), dupChars("v"), &status);
    }
    int32_t length = h->length;
    uhash_removeAll(h);
    EXPECT_EQ(uhash_count(h), 0);
    // 100 keys and 100 values. Closing the emptied table afterwards adds nothing to the count.
    EXPECT_EQ(gDeleted, 200);
    EXPECT_EQ(h->length, length);
    uhash_close(h);
    EXPECT_EQ(gDeleted, 200);
}

TEST(HashTable, InitOnCallerRecord) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable record;
    ASSERT_EQ(uhash_init(&record, uhash_hashLong, uhash_compareLong, nullptr, &status), &record);
    EXPECT_EQ(record.length, 127);
    // The flag tells uhash_close that the record belongs to the caller, here a local variable that
    // must not be freed.
    EXPECT_FALSE(record.ownsSelf);
    uhash_iputi(&record, 1, 2, &status);
    EXPECT_EQ(uhash_igeti(&record, 1), 2);
    uhash_close(&record);  // frees only the slot array
    uhash_close(nullptr);
}

// The third function passed on opening compares values; equality needs it as well as equal counts,
// matching keys and matching values.
TEST(HashTable, Equals) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *a = uhash_open(uhash_hashChars, uhash_compareChars, uhash_compareChars, &status);
    UHashtable *b = uhash_open(uhash_hashChars, uhash_compareChars, uhash_compareChars, &status);
    EXPECT_TRUE(uhash_equals(a, a));
    EXPECT_TRUE(uhash_equals(a, b));
    EXPECT_FALSE(uhash_equals(a, nullptr));
    uhash_put(a, (void *)"x", (void *)"1", &status);
    EXPECT_FALSE(uhash_equals(a, b));
    // A separate array guarantees an address different from the literal, so the match must come
    // from comparing content.
    char one[] = "1";
    uhash_put(b, (void *)"x", one, &status);  // equal by content, not by pointer
    EXPECT_TRUE(uhash_equals(a, b));
    uhash_put(a, (void *)"y", (void *)"2", &status);
    uhash_put(b, (void *)"z", (void *)"2", &status);
    EXPECT_FALSE(uhash_equals(a, b));  // same count, a key of a is missing in b
    uhash_remove(b, "z");
    uhash_put(b, (void *)"y", (void *)"3", &status);
    EXPECT_FALSE(uhash_equals(a, b));
    uhash_put(b, (void *)"y", (void *)"2", &status);
    EXPECT_TRUE(uhash_equals(a, b));
    // From here on the contents are equal, so the result depends on the value comparators alone:
    // first they differ, then both are null.
    uhash_setValueComparator(b, nullptr);
    EXPECT_FALSE(uhash_equals(a, b));
    uhash_setValueComparator(a, nullptr);
    EXPECT_FALSE(uhash_equals(a, b));  // no value comparator: never equal
    uhash_close(a);
    uhash_close(b);
}

TEST(HashTable, SettersReturnThePreviousFunction) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
    // The hasher and the key comparator are changed as a pair and while the table is empty. Stored
    // hash codes come from the hasher in use at insertion, so a later change would make existing
    // keys hard to find.
    EXPECT_EQ(uhash_setKeyHasher(h, uhash_hashIChars), uhash_hashChars);
    EXPECT_EQ(uhash_setKeyComparator(h, uhash_compareIChars), uhash_compareChars);
    EXPECT_EQ(uhash_setValueComparator(h, uhash_compareLong), nullptr);
    EXPECT_EQ(uhash_setKeyDeleter(h, uhash_freeBlock), nullptr);
    EXPECT_EQ(uhash_setKeyDeleter(h, nullptr), uhash_freeBlock);
    EXPECT_EQ(uhash_setValueDeleter(h, uhash_freeBlock), nullptr);
    // The deleter is taken out again before string literals are stored, as closing the table would
    // otherwise try to free them.
    EXPECT_EQ(uhash_setValueDeleter(h, nullptr), uhash_freeBlock);
    // Case-insensitive keys.
    uhash_puti(h, (void *)"Content-Type", 1, &status);
    EXPECT_EQ(uhash_geti(h, "content-TYPE"), 1);
    uhash_close(h);
}

TEST(HashKeys, StringHashes) {
    EXPECT_EQ(uhash_hashChars(ptok("")), 0);
    EXPECT_EQ(uhash_hashChars(ptok(nullptr)), 0);
    // The hash is multiplied by 37 before the next unit is added: 97 for a, then 97 * 37 + 98 =
    // 3687. Narrow and wide strings with the same ASCII text share this result.
    EXPECT_EQ(uhash_hashChars(ptok("ab")), 97 * 37 + 98);
    EXPECT_EQ(uhash_hashUChars(ptok(u"ab")), 97 * 37 + 98);
    EXPECT_EQ(uhash_hashUChars(ptok(nullptr)), 0);
    EXPECT_EQ(uhash_hashUCharsN(u"abc", 2), 97 * 37 + 98);
    EXPECT_EQ(uhash_hashUCharsN(nullptr, 5), 0);
    EXPECT_EQ(uhash_hashIChars(ptok("AB")), 97 * 37 + 98);
    EXPECT_EQ(uhash_hashLong(ptok(nullptr)), 0);
    // High bytes: unsigned in hashChars, signed in hashIChars.
    EXPECT_EQ(uhash_hashChars(ptok("\xE9")), 0xE9);
    // The same byte counts as 233 when unsigned and as -23 when signed.
    EXPECT_EQ(uhash_hashIChars(ptok("\xE9")), (int32_t)(int8_t)0xE9);
    EXPECT_EQ(uhash_hashUChars(ptok(u"\uFFFF")), 0xFFFF);

    // Reference: sample every step-th unit, step = (len - 32) / 32 + 1.
    auto ref = [](const std::u16string &s) {
        int32_t len = (int32_t)s.size();
        // Integer division keeps the step at 1 up to length 63; 64 gives 2, 96 gives 3 and 1000
        // gives 968 / 32 + 1 = 31. The lengths tested below lie on both sides of these changes.
        int32_t step = (len - 32) / 32 + 1;
        // Unsigned arithmetic wraps on overflow, which is well defined, where a signed product
        // would not be.
        uint32_t h = 0;
        for (int32_t i = 0; i < len; i += step) h = h * 37 + s[i];
        return (int32_t)h;
    };
    for (int32_t len : {1, 31, 32, 63, 64, 65, 95, 96, 1000}) {
        std::u16string s;
        std::string b;
        for (int32_t i = 0; i < len; ++i) {
            s.push_back((UChar)(0x41 + (i * 7) % 26));
            b.push_back((char)(0x41 + (i * 7) % 26));
        }
        EXPECT_EQ(uhash_hashUChars(ptok(s.c_str())), ref(s)) << len;
        EXPECT_EQ(uhash_hashUCharsN(s.c_str(), len), ref(s)) << len;
        EXPECT_EQ(uhash_hashChars(ptok(b.c_str())), ref(s)) << len;
    }
    // Long strings differing only between sample positions hash alike but compare unequal.
    std::u16string x(200, u'a'), y(200, u'a');
    // Length 200 gives a step of 6, so units 0, 6, 12 and so on are read and unit 1 is skipped.
    y[1] = u'b';
    EXPECT_EQ(uhash_hashUChars(ptok(x.c_str())), uhash_hashUChars(ptok(y.c_str())));
    EXPECT_FALSE(uhash_compareUChars(ptok(x.c_str()), ptok(y.c_str())));
}

TEST(HashKeys, Comparators) {
    EXPECT_TRUE(uhash_compareChars(ptok("abc"), ptok("abc")));
    EXPECT_FALSE(uhash_compareChars(ptok("abc"), ptok("ab")));
    EXPECT_FALSE(uhash_compareChars(ptok("abc"), ptok(nullptr)));
    EXPECT_TRUE(uhash_compareChars(ptok(nullptr), ptok(nullptr)));
    EXPECT_TRUE(uhash_compareIChars(ptok("aBc"), ptok("AbC")));
    EXPECT_FALSE(uhash_compareIChars(ptok("aBc"), ptok("AbD")));
    EXPECT_FALSE(uhash_compareIChars(ptok("\xE9"), ptok("\xC9")));  // ASCII case only
    EXPECT_FALSE(uhash_compareIChars(ptok(nullptr), ptok("a")));
    EXPECT_TRUE(uhash_compareUChars(ptok(u"ab"), ptok(u"ab")));
    EXPECT_FALSE(uhash_compareUChars(ptok(u"ab"), ptok(u"abc")));
    // Null and the empty string both hash to 0, so the comparator is what keeps them apart as
    // keys.
    EXPECT_FALSE(uhash_compareUChars(ptok(nullptr), ptok(u"")));
    UHashTok a, b;
    a.pointer = b.pointer = nullptr;
    a.integer = 5;
    b.integer = 5;
    EXPECT_TRUE(uhash_compareLong(a, b));
    b.integer = -5;
    EXPECT_FALSE(uhash_compareLong(a, b));
}

// Nests owning containers: closing a table runs its value deleter on the inner table or vector,
// which in turn frees its own strings.
TEST(HashKeys, ContainerDeleters) {
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *outer = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
    uhash_setValueDeleter(outer, uhash_deleteHashtable);
    auto *inner = new qel::Hashtable(uhash_hashChars, uhash_compareChars, nullptr, status);
    inner->setValueDeleter(uhash_freeBlock);
    inner->put((void *)"k", dupChars("v"), status);
    uhash_put(outer, (void *)"tables", inner, &status);
    UHashtable *vectors = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    uhash_setValueDeleter(vectors, uhash_deleteUVector);
    auto *v = new qel::UVector(uhash_freeBlock, nullptr, status);
    v->addElement(dupChars("element"), status);
    uhash_iput(vectors, 1, v, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    // Both container deleters are also called with null, where there is nothing to delete.
    uhash_deleteUVector(nullptr);
    uhash_deleteHashtable(nullptr);
    uhash_close(vectors);
    uhash_close(outer);  // leaks would show under the sanitizers
}

// ---------------------------------------------------------------------------
// Random operations against std::unordered_map and a model of the slot array
// ---------------------------------------------------------------------------

// An independent model of the table layout, written from the algorithm:
// start (h ^ 0x04000000) % length, jump (h % (length - 1)) + 1 on the first
// collision, tombstones reused, prime steps, re-insertion from the last slot down.
class SlotModel {
public:
    // The ratios must be stored before allocate, which derives the thresholds from them. The model
    // starts with 127 slots; with a shrink ratio of 0.1 the empty model steps down to 61 at once,
    // with 0 it stays.
    SlotModel(int32_t (*hasher)(int32_t), float shrink, float grow) : hasher_(hasher) {
        shrink_ = shrink;
        grow_ = grow;
        allocate(3);
        rehash();  // setting the policy resizes at once when the count is outside
    }
    // Both markers are negative while live hashes are cut to 31 bits, so a hash below zero means
    // the slot holds no pair.
    static constexpr int32_t kEmpty = (int32_t)0x80000001, kDeleted = (int32_t)0x80000000;
    struct Slot {
        int32_t hash = kEmpty;
        int32_t key = 0, value = 0;
    };
    std::vector<Slot> slots;
    int32_t count = 0;

    // Returns false when the insertion is refused (table full).
    bool put(int32_t key, int32_t value) {
        // Resizing comes before the search, because an index found in the old array would mean
        // nothing in the new one.
        if (count > growT_) rehash();
        int32_t h = hasher_(key) & 0x7FFFFFFF;
        int32_t i = find(key, h);
        if (slots[i].hash < 0) {
            // One slot is left without a pair. That is also why find gives put a valid index: it
            // returns -1 only if the whole array is live.
            if (count + 1 == (int32_t)slots.size()) return false;
            ++count;
        }
        slots[i] = {h, key, value};
        return true;
    }
    void remove(int32_t key) {
        int32_t i = find(key, hasher_(key) & 0x7FFFFFFF);
        if (i >= 0 && slots[i].hash >= 0) {
            --count;
            // Marked deleted, not empty. An empty mark would end the search for keys whose probe
            // had passed over this slot when they were inserted.
            slots[i] = {kDeleted, 0, 0};
            if (count < shrinkT_) rehash();
        }
    }
    std::vector<int32_t> keysInSlotOrder() const {
        std::vector<int32_t> keys;
        for (const Slot &s : slots)
            if (s.hash >= 0) keys.push_back(s.key);
        return keys;
    }

private:
    // Returns the slot of the key, or else the slot where it would be inserted: the first deleted
    // one passed, or the empty one that ended the search. Callers must look at the hash in that
    // slot to tell the cases apart.
    int32_t find(int32_t key, int32_t h) const {
        int32_t n = (int32_t)slots.size();
        // With 13 slots and hash 5, the start is 67108869 % 13 = 9 and the jump is 5 % 12 + 1 = 6,
        // so the probe visits 9, 2, 8, 1 and so on.
        int32_t start = (h ^ 0x4000000) % n, i = start, firstDeleted = -1, jump = 0;
        do {
            const Slot &s = slots[i];
            if (s.hash == h && s.key == key) return i;
            if (s.hash == kEmpty) return firstDeleted >= 0 ? firstDeleted : i;
            // The search goes on after a deleted slot, since the key may be stored further along;
            // stopping here could insert it twice.
            if (s.hash == kDeleted && firstDeleted < 0) firstDeleted = i;
            if (jump == 0) jump = (h % (n - 1)) + 1;
            // The length is prime and the jump lies between 1 and n - 1, so the probe reaches each
            // slot once before it returns to the start.
            i = (int32_t)(((int64_t)i + jump) % n);
        } while (i != start);
        return firstDeleted;
    }
    void allocate(int32_t primeIndex) {
        static const int32_t kPrimes[] = {13, 31, 61, 127, 251, 509, 1021, 2039, 4093, 8191};
        primeIndex_ = primeIndex;
        slots.assign(kPrimes[primeIndex], Slot());
        count = 0;
        // The product is cut down to a whole number: 251 slots at 0.5 give 125, and at 0.1 give
        // 25.
        growT_ = (int32_t)(slots.size() * (double)grow_);
        shrinkT_ = (int32_t)(slots.size() * (double)shrink_);
    }
    // Moves one prime up or down, or does nothing if the count lies within the thresholds.
    // allocate clears the slots and the count, so the old array is copied first and the count
    // rebuilt.
    void rehash() {
        int32_t p = primeIndex_;
        if (count > growT_) ++p;
        else if (count < shrinkT_) --p;
        else return;
        // Reached when the count falls to 0 with 13 slots, where the shrink threshold is 1; the
        // array is then kept as it is.
        if (p < 0) return;
        std::vector<Slot> old = slots;
        allocate(p);
        // The direction decides which of two colliding keys gets the earlier probe position, so it
        // has to agree with the table for the slot orders to match. Deleted slots are dropped
        // here.
        for (size_t j = old.size(); j-- > 0;) {
            if (old[j].hash >= 0) {
                slots[find(old[j].key, old[j].hash)] = old[j];
                ++count;
            }
        }
    }
    int32_t (*hasher_)(int32_t);
    float shrink_, grow_;
    int32_t growT_ = 0, shrinkT_ = 0, primeIndex_ = 0;
};

int32_t identityHash(int32_t k) { return k; }
// Gives at most eight different hashes, also for negative keys (-1 & 7 is 7). Keys with equal low
// three bits share start and jump, which makes long probe chains.
int32_t collidingHash(int32_t k) { return (k & 7) * 1000003; }
int32_t hashTokColliding(const UHashTok key) { return collidingHash(key.integer); }

// Applies one random sequence to the table, the model and the map, and compares them as it goes.
// modelHasher must compute the same hash as hasher, and shrink and grow must be the ratios behind
// policy, or the layouts drift apart.
void randomOperations(UHashFunction *hasher, int32_t (*modelHasher)(int32_t), UHashResizePolicy policy,
                      float shrink, float grow, uint32_t seed) {
    // A fixed seed makes a failing step repeatable.
    std::mt19937 rng(seed);
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(hasher, uhash_compareLong, nullptr, &status);
    uhash_setResizePolicy(h, policy);
    SlotModel model(modelHasher, shrink, grow);
    std::unordered_map<int32_t, int32_t> ref;
    std::uniform_int_distribution<int32_t> keyDist(-400, 400);
    int32_t maxLength = 0, minLengthAfterMax = INT32_MAX;
    for (int step = 0; step < 20000; ++step) {
        // Phases: mostly insert, then mostly remove, to resize both ways.
        bool inserting = (step / 2500) % 2 == 0;
        int op = std::uniform_int_distribution<int>(0, 9)(rng);
        int32_t key = keyDist(rng);
        SCOPED_TRACE(::testing::Message() << "step " << step);
        // While inserting, ops 0 to 6 put, 7 and 8 remove and 9 looks up. In the other phase just
        // op 0 puts and 1 to 8 remove.
        if (op < (inserting ? 7 : 1)) {
            int32_t value = (int32_t)rng();
            auto it = ref.find(key);
            // A random value can be 0, the same result as for a missing key; the count check after
            // each step separates the two.
            int32_t expectedOld = it == ref.end() ? 0 : it->second;
            ASSERT_TRUE(model.put(key, value));
            ASSERT_EQ(uhash_iputi(h, key, value, &status), expectedOld);
            ASSERT_TRUE(U_SUCCESS(status));
            ref[key] = value;
        } else if (op < 9) {
            auto it = ref.find(key);
            int32_t expected = it == ref.end() ? 0 : it->second;
            model.remove(key);
            ASSERT_EQ(uhash_iremovei(h, key), expected);
            ref.erase(key);
        } else {
            auto it = ref.find(key);
            ASSERT_EQ(uhash_igeti(h, key), it == ref.end() ? 0 : it->second);
        }
        ASSERT_EQ(uhash_count(h), (int32_t)ref.size());
        // Compared after each step, so a resize that comes one operation early or late is caught
        // at once.
        ASSERT_EQ(h->length, (int32_t)model.slots.size());
        maxLength = std::max(maxLength, h->length);
        // Records a length only when it is below the largest so far. Growth alone leaves INT32_MAX
        // here, and the final check then fails for a shrinking policy.
        if (h->length < maxLength) minLengthAfterMax = std::min(minLengthAfterMax, h->length);
        if (step % 50 == 0) {
            std::vector<int32_t> order;
            int32_t pos = UHASH_FIRST;
            const UHashElement *e;
            while ((e = uhash_nextElement(h, &pos)) != nullptr) {
                order.push_back(e->key.integer);
                ASSERT_EQ(e->value.integer, ref.at(e->key.integer));
            }
            // Iteration goes through the slots in ascending order, so equal lists mean that both
            // layouts put the keys in the same sequence.
            ASSERT_EQ(order, model.keysInSlotOrder());
        }
    }
    EXPECT_GE(maxLength, 251);
    if (policy == U_GROW_AND_SHRINK) {
        EXPECT_LT(minLengthAfterMax, maxLength);  // it did shrink
    }
    uhash_close(h);
}

TEST(HashTableRandom, GrowOnlyMatchesMapAndSlotModel) {
    randomOperations(uhash_hashLong, identityHash, U_GROW, 0.0F, 0.5F, 1);
}

TEST(HashTableRandom, GrowAndShrinkMatchesMapAndSlotModel) {
    randomOperations(uhash_hashLong, identityHash, U_GROW_AND_SHRINK, 0.1F, 0.5F, 2);
}

TEST(HashTableRandom, CollidingHashesMatchMapAndSlotModel) {
    // Both functions use collidingHash, one through the table's key type and one on the plain
    // integer.
    randomOperations(hashTokColliding, collidingHash, U_GROW_AND_SHRINK, 0.1F, 0.5F, 3);
}

TEST(HashTableRandom, StringKeysMatchMap) {
    std::mt19937 rng(5);
    UErrorCode status = U_ZERO_ERROR;
    UHashtable *h = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
    uhash_setKeyDeleter(h, uhash_freeBlock);
    uhash_setResizePolicy(h, U_GROW_AND_SHRINK);
    std::unordered_map<std::string, int32_t> ref;
    for (int step = 0; step < 20000; ++step) {
        bool inserting = (step / 4000) % 2 == 0;
        std::string key = "k" + std::to_string(std::uniform_int_distribution<int>(0, 1500)(rng));
        if (std::uniform_int_distribution<int>(0, 9)(rng) < (inserting ? 7 : 3)) {
            // Setting the lowest bit keeps values away from 0, so a 0 from a removal can only mean
            // that the key was missing.
            int32_t v = (int32_t)(rng() | 1);
            // The table takes over the key copy, also when the key exists; the lookups below pass
            // a temporary string, which it does not keep.
            uhash_puti(h, dupChars(key.c_str()), v, &status);
            ref[key] = v;
        } else {
            auto it = ref.find(key);
            ASSERT_EQ(uhash_removei(h, key.c_str()), it == ref.end() ? 0 : it->second);
            ref.erase(key);
        }
        ASSERT_EQ(uhash_count(h), (int32_t)ref.size());
    }
    for (auto &[k, v] : ref) ASSERT_EQ(uhash_geti(h, k.c_str()), v);
    uhash_close(h);
}

// ---------------------------------------------------------------------------
// Allocation failures
// ---------------------------------------------------------------------------

TEST(HashTableAllocation, FailuresDuringOpenAndGrowthReportAndLeakNothing) {
    int64_t runs = qeltest::runWithEachAllocationFailing([] {
        UErrorCode status = U_ZERO_ERROR;
        UHashtable *h = uhash_open(uhash_hashChars, uhash_compareChars, nullptr, &status);
        if (h == nullptr) {
            // A failed opening must give null together with an allocation error, with no table
            // left to close.
            EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
            return;
        }
        uhash_setKeyDeleter(h, uhash_freeBlock);
        uhash_setValueDeleter(h, uhash_freeBlock);
        int32_t stored = 0;
        for (int i = 0; i < 300 && U_SUCCESS(status); ++i) {
            std::string k = "key" + std::to_string(i);
            char *key = dupChars(k.c_str());
            char *value = dupChars("value");
            if (key == nullptr || value == nullptr) {
                // One of the two copies may exist. It has not been handed to the table yet, so it
                // must be freed here.
                uprv_free(key);
                uprv_free(value);
                break;
            }
            // Growth is due at the 65th, 127th and 256th put, moving to 251, 509 and 1021 slots.
            // If the new array can't be allocated, the length noted here must still hold.
            int32_t before = h->length;
            uhash_put(h, key, value, &status);  // takes both, also on failure
            if (U_FAILURE(status)) {
                EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
                EXPECT_EQ(h->length, before);  // the old array stays
                EXPECT_EQ(uhash_count(h), stored);
            } else {
                ++stored;
            }
        }
        // What was stored is still there after a failed growth.
        for (int i = 0; i < stored; ++i) {
            std::string k = "key" + std::to_string(i);
            EXPECT_STREQ(static_cast<char *>(uhash_get(h, k.c_str())), "value");
        }
        uhash_close(h);
    });
    // The 300 pairs alone need 600 string copies, so a count this high shows that the failures
    // reached well into the insertion loop.
    EXPECT_GT(runs, 300);
}

TEST(HashTableAllocation, FailedShrinkKeepsTheTableUsable) {
    qeltest::runWithEachAllocationFailing([] {
        UErrorCode status = U_ZERO_ERROR;
        // A size of 200 gives 251 slots with a grow threshold of 125, so the 100 puts need no
        // larger array.
        UHashtable *h = uhash_openSize(uhash_hashLong, uhash_compareLong, nullptr, 200, &status);
        if (h == nullptr) return;
        for (int32_t i = 0; i < 100; ++i) uhash_iputi(h, i, i + 1, &status);
        if (U_FAILURE(status)) {
            uhash_close(h);
            return;
        }
        uhash_setResizePolicy(h, U_GROW_AND_SHRINK);
        for (int32_t i = 0; i < 100; ++i) {
            // Shrinking starts once 24 pairs are left, below the threshold of 25. Removal has no
            // status argument, so a failed allocation shows up only indirectly, through lookups of
            // the remaining keys.
            uhash_iremovei(h, i);
            for (int32_t j = i + 1; j < 100; j += 17) EXPECT_EQ(uhash_igeti(h, j), j + 1);
        }
        EXPECT_EQ(uhash_count(h), 0);
        uhash_close(h);
    });
}

}  // namespace
