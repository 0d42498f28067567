// UVector, UStack and UVector32: edge cases, random operations against
// std::vector, ownership through deleters, and allocation failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/cmemory.h"
#include "foundation/uvector.h"
#include "foundation/uvectr32.h"
#include "support/containers.h"
#include "support/failing_allocator.h"

using qel::UStack;
using qel::UVector;
using qel::UVector32;

namespace {

using qeltest::countingDeleter;
using qeltest::gDeleted;

// Allocates with uprv_malloc, so uprv_free is the matching release. It returns null when the
// allocation fails, and the allocation-failure test relies on this to stop adding.
int32_t *newInt(int32_t v) {
    int32_t *p = static_cast<int32_t *>(uprv_malloc(sizeof(int32_t)));
    if (p != nullptr) *p = v;
    return p;
}

// Equality is by pointed-to value, so two distinct blocks holding 5 are equal. Both tokens are
// dereferenced, so neither may be null.
UBool compareIntPointers(const UHashTok a, const UHashTok b) {
    return *static_cast<int32_t *>(a.pointer) == *static_cast<int32_t *>(b.pointer);
}

// The order comes from comparisons, not from x - y: a difference can overflow int32_t and need not
// fit the int8_t result, where 200 - 0 would turn into -56.
int8_t orderIntPointers(UHashTok a, UHashTok b) {
    int32_t x = *static_cast<int32_t *>(a.pointer), y = *static_cast<int32_t *>(b.pointer);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int8_t orderInts(UHashTok a, UHashTok b) {
    return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
}

std::vector<int32_t> contents(const UVector &v) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < v.size(); ++i) out.push_back(v.elementAti(i));
    return out;
}

std::vector<int32_t> contents(const UVector32 &v) {
    return std::vector<int32_t>(v.getBuffer(), v.getBuffer() + v.size());
}

// Insertion accepts indexes 0 to count inclusive, while set, remove and get need an index below
// count. Anything outside is skipped, or read as null or 0, and status stays successful.
TEST(UVector, IndexRulesAreSilent) {
    UErrorCode status = U_ZERO_ERROR;
    UVector v(status);
    v.addElement(1, status);
    v.addElement(2, status);
    v.insertElementAt(9, 3, status);  // count + 1: nothing, no status
    v.insertElementAt(9, -1, status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(contents(v), (std::vector<int32_t>{1, 2}));
    v.insertElementAt(0, 0, status);
    v.insertElementAt(3, 3, status);
    EXPECT_EQ(contents(v), (std::vector<int32_t>{0, 1, 2, 3}));
    // The value comes first and the index second. With count 4, index 4 is just past the end, so
    // this call must neither change an element nor append one.
    v.setElementAt(7, 4);
    v.setElementAt(7, -1);
    v.removeElementAt(4);
    EXPECT_EQ(contents(v), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(v.elementAt(4), nullptr);
    EXPECT_EQ(v.elementAti(-1), 0);
    EXPECT_EQ(v.orphanElementAt(10), nullptr);
    EXPECT_EQ(v.indexOf(2), 2);
    // The search starts at the given index: 2 sits at index 2, so a search from 3 misses it. A
    // negative start, as in the next check, counts as 0.
    EXPECT_EQ(v.indexOf(2, 3), -1);
    EXPECT_EQ(v.indexOf(0, -5), 0);
    EXPECT_EQ(v.lastElementi(), 3);
    v.setSize(-1, status);
    EXPECT_EQ(v.size(), 4);
    v.setSize(6, status);
    EXPECT_EQ(contents(v), (std::vector<int32_t>{0, 1, 2, 3, 0, 0}));
    EXPECT_EQ(v.elementAt(5), nullptr);
    v.setSize(2, status);
    EXPECT_EQ(contents(v), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(U_SUCCESS(status));
    // An incoming failure changes nothing.
    UErrorCode failed = U_ILLEGAL_ARGUMENT_ERROR;
    v.addElement(5, failed);
    v.insertElementAt(5, 0, failed);
    EXPECT_EQ(v.size(), 2);
}

TEST(UVector, ConstructionCapacity) {
    UErrorCode status = U_ZERO_ERROR;
    UVector v(0, status);
    EXPECT_TRUE(v.ensureCapacity(8, status));
    UVector w(-3, status);
    for (int32_t i = 0; i < 100; ++i) w.addElement(i, status);
    EXPECT_EQ(w.size(), 100);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_FALSE(w.ensureCapacity(-1, status));
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(UVector, EqualityComparesElementsWithAndWithoutComparer) {
    UErrorCode status = U_ZERO_ERROR;
    UVector a(status), b(status);
    a.addElement(1, status);
    a.addElement(2, status);
    b.addElement(1, status);
    b.addElement(3, status);
    // Without a comparer the token bits decide, for == as for equals.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.equals(b));
    b.setElementAt(2, 1);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.equals(b));
    b.addElement(4, status);
    EXPECT_FALSE(a == b);

    // With a comparer, pointed-to values decide.
    int32_t x1 = 5, x2 = 5, y = 6;
    // x1 and x2 are different addresses with the same value 5, so a match here can come only from
    // the comparer. With no deleter set, the vectors do not free these stack variables.
    UVector p(nullptr, compareIntPointers, status), q(nullptr, compareIntPointers, status);
    p.addElement(&x1, status);
    q.addElement(&x2, status);
    EXPECT_TRUE(p == q);
    EXPECT_TRUE(p.equals(q));
    EXPECT_EQ(p.indexOf(&x2), 0);
    EXPECT_TRUE(p.contains(&x2));
    q.setElementAt(&y, 0);
    EXPECT_FALSE(p == q);
    EXPECT_FALSE(p.equals(q));
    EXPECT_EQ(p.setComparer(nullptr), compareIntPointers);
    EXPECT_EQ(p.indexOf(&x2), -1);  // identity now
}

// The operations match by element value, but removeAll takes out one occurrence for each element
// of the argument, whereas retainAll judges each element of v on its own.
TEST(UVector, SetOperations) {
    UErrorCode status = U_ZERO_ERROR;
    UVector v(status), other(status), none(status);
    for (int32_t i : {1, 2, 3, 2, 4}) v.addElement(i, status);
    for (int32_t i : {2, 4, 9}) other.addElement(i, status);
    for (int32_t i : {7, 8}) none.addElement(i, status);
    EXPECT_FALSE(v.containsAll(other));
    EXPECT_TRUE(v.containsNone(none));
    EXPECT_FALSE(v.containsNone(other));
    EXPECT_TRUE(v.removeAll(other));  // the first 2 and the 4
    EXPECT_EQ(contents(v), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_FALSE(v.removeAll(none));
    EXPECT_TRUE(v.retainAll(other));
    EXPECT_EQ(contents(v), (std::vector<int32_t>{2}));
    EXPECT_FALSE(v.retainAll(other));
    EXPECT_TRUE(v.containsAll(v));
    EXPECT_TRUE(v.removeElement(nullptr) == FALSE);
    void *arr[1];
    v.toArray(arr);
    UHashTok t;
    t.pointer = arr[0];
    EXPECT_EQ(t.integer, 2);
}

TEST(UVector, DeleterOwnsElements) {
    // gDeleted is shared between tests, so it is reset first; the checks then follow it through
    // each way of dropping an element. Ten blocks are created, and the count must be exactly ten
    // at the end.
    gDeleted = 0;
    {
        UErrorCode status = U_ZERO_ERROR;
        UVector v(countingDeleter, compareIntPointers, status);
        for (int32_t i = 0; i < 10; ++i) v.addElement(newInt(i), status);
        v.removeElementAt(0);
        EXPECT_EQ(gDeleted, 1);
        // Orphaning removes the element 1 and passes its ownership to the caller, so the count
        // stays at 1 although the vector shrinks. After this the vector holds 2 to 9.
        void *orphan = v.orphanElementAt(0);
        EXPECT_EQ(gDeleted, 1);
        EXPECT_EQ(*static_cast<int32_t *>(orphan), 1);
        v.setElementAt(orphan, 0);  // replaces (and deletes) the element 2
        EXPECT_EQ(gDeleted, 2);
        int32_t key = 5;
        EXPECT_TRUE(v.removeElement(&key));
        EXPECT_EQ(gDeleted, 3);
        // Seven elements are left, {1, 3, 4, 6, 7, 8, 9}; cutting to 3 deletes four of them, so
        // the count goes from 3 to 7.
        v.setSize(3, status);  // removes from the end
        EXPECT_EQ(gDeleted, 7);
        // Storing the element that is already there keeps it alive.
        v.setElementAt(v.elementAt(1), 1);
        EXPECT_EQ(gDeleted, 7);
        EXPECT_EQ(*static_cast<int32_t *>(v.elementAt(1)), 3);
        // setDeleter returns the previous deleter. It has to be put back before the scope ends, or
        // the three remaining blocks would not be counted.
        EXPECT_EQ(v.setDeleter(nullptr), countingDeleter);
        EXPECT_EQ(v.setDeleter(countingDeleter), nullptr);
    }
    EXPECT_EQ(gDeleted, 10);  // the destructor deletes the remaining three

    gDeleted = 0;
    {
        UErrorCode status = U_ZERO_ERROR;
        UVector v(countingDeleter, nullptr, status);
        v.addElement(newInt(1), status);
        v.removeAllElements();
        EXPECT_EQ(gDeleted, 1);
        EXPECT_TRUE(v.isEmpty());
    }
}

// Gives dst a block of its own, so source and copy do not share an element. It does not free what
// dst held; the count in the test below shows that the vector does this.
void copyInt(UHashTok *dst, UHashTok *src) { dst->pointer = newInt(*static_cast<int32_t *>(src->pointer)); }

TEST(UVector, AssignCopiesThroughTheAssigner) {
    gDeleted = 0;
    UErrorCode status = U_ZERO_ERROR;
    UVector src(countingDeleter, compareIntPointers, status), dst(countingDeleter, compareIntPointers, status);
    for (int32_t i = 0; i < 3; ++i) src.addElement(newInt(i), status);
    for (int32_t i = 0; i < 5; ++i) dst.addElement(newInt(100 + i), status);
    dst.assign(src, copyInt, status);
    EXPECT_EQ(dst.size(), 3);
    EXPECT_EQ(gDeleted, 5);  // two cut off by the size change, three overwritten
    EXPECT_TRUE(dst.equals(src));
    EXPECT_NE(dst.elementAt(0), src.elementAt(0));
    // Self-assignment keeps the elements.
    dst.assign(dst, copyInt, status);
    EXPECT_EQ(gDeleted, 5);
    EXPECT_TRUE(dst.equals(src));
}

// An element goes after those equal to it. The addresses in storage tell equal elements apart,
// which their values alone could not.
TEST(UVector, SortedInsertKeepsEqualElementsInInsertionOrder) {
    UErrorCode status = U_ZERO_ERROR;
    UVector v(status);
    int32_t vals[] = {5, 3, 5, 1, 3, 5, 9, 0};
    int32_t storage[8];
    for (int i = 0; i < 8; ++i) {
        storage[i] = vals[i];
        v.sortedInsert(&storage[i], orderIntPointers, status);
    }
    std::vector<int32_t> got, positions;
    for (int32_t i = 0; i < v.size(); ++i) {
        int32_t *p = static_cast<int32_t *>(v.elementAt(i));
        got.push_back(*p);
        // The distance from the start of storage is the insertion number. The three 5s were added
        // as 0, 2 and 5, and must come out in that order.
        positions.push_back((int32_t)(p - storage));
    }
    EXPECT_EQ(got, (std::vector<int32_t>{0, 1, 3, 3, 5, 5, 5, 9}));
    EXPECT_EQ(positions, (std::vector<int32_t>{7, 3, 1, 4, 0, 2, 5, 6}));

    UVector w(status);
    for (int32_t x : {3, -2, 8, -2, 0}) w.sortedInsert(x, orderInts, status);
    EXPECT_EQ(contents(w), (std::vector<int32_t>{-2, -2, 0, 3, 8}));
}

TEST(UVector, SortAndSorti) {
    std::mt19937 rng(8);
    UErrorCode status = U_ZERO_ERROR;
    UVector v(status);
    std::vector<int32_t> ref;
    for (int i = 0; i < 1000; ++i) {
        int32_t x = (int32_t)rng();
        v.addElement(x, status);
        ref.push_back(x);
    }
    v.sorti(status);
    std::sort(ref.begin(), ref.end());
    EXPECT_EQ(contents(v), ref);  // signed order, extremes included

    UVector p(status);
    // storage has its final size before any address is taken, since growing it later could leave p
    // with dangling pointers.
    std::vector<int32_t> storage(500), expected;
    for (int i = 0; i < 500; ++i) {
        storage[i] = (int32_t)(rng() % 50);
        p.addElement(&storage[i], status);
        expected.push_back(storage[i]);
    }
    p.sort(orderIntPointers, status);
    std::sort(expected.begin(), expected.end());
    std::vector<int32_t> got;
    for (int32_t i = 0; i < p.size(); ++i) got.push_back(*static_cast<int32_t *>(p.elementAt(i)));
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(U_SUCCESS(status));
}

// Runs the same random step on the vector and on a std::vector model, then compares the full
// contents. The fixed seed makes a failure repeatable, and the trace names its step and operation.
TEST(UVector, RandomOperationsMatchStdVector) {
    std::mt19937 rng(21);
    UErrorCode status = U_ZERO_ERROR;
    UVector v(status);
    std::vector<int32_t> ref;
    for (int step = 0; step < 20000; ++step) {
        int op = (int)(rng() % 9);
        int32_t value = (int32_t)(rng() % 40) - 20;
        // Ranges from -1 to size + 1, so both ends are overstepped: with 5 elements it is -1 to 6.
        int32_t index = (int32_t)(rng() % (ref.size() + 3)) - 1;
        SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op);
        switch (op) {
        case 0:
        case 1:
            v.addElement(value, status);
            ref.push_back(value);
            break;
        case 2:
            v.insertElementAt(value, index, status);
            // The model must apply by hand the rule that the vector applies silently: an index
            // equal to the size is valid here, as an append, but not for removing or setting.
            if (index >= 0 && index <= (int32_t)ref.size()) ref.insert(ref.begin() + index, value);
            break;
        case 3:
            v.removeElementAt(index);
            if (index >= 0 && index < (int32_t)ref.size()) ref.erase(ref.begin() + index);
            break;
        case 4:
            v.setElementAt(value, index);
            if (index >= 0 && index < (int32_t)ref.size()) ref[index] = value;
            break;
        case 5: {
            int32_t start = index;
            // The start is clamped for the model, since forming an iterator outside the
            // std::vector is undefined behaviour. indexOf gets the raw start, where -1 means 0 and
            // one beyond the size finds nothing.
            auto it = std::find(ref.begin() + std::clamp<int32_t>(start, 0, (int32_t)ref.size()), ref.end(), value);
            ASSERT_EQ(v.indexOf(value, start), it == ref.end() ? -1 : (int32_t)(it - ref.begin()));
            break;
        }
        case 6: {
            UHashTok t;
            // The pointer member is cleared first so that bytes the integer does not cover are
            // zero; without a comparer, the token bits decide the match.
            t.pointer = nullptr;
            t.integer = value;
            bool found = v.removeElement(t.pointer);
            auto it = std::find(ref.begin(), ref.end(), value);
            ASSERT_EQ(found, it != ref.end());
            if (it != ref.end()) ref.erase(it);
            break;
        }
        case 7:
            // Happens only about once in 180 steps, as a resize may throw away most of the
            // contents. n is 0 to 59, and added slots must be 0 in both vectors.
            if (rng() % 20 == 0) {
                int32_t n = (int32_t)(rng() % 60);
                v.setSize(n, status);
                ref.resize(n, 0);
            }
            break;
        default:
            ASSERT_EQ(v.elementAti(index), index >= 0 && index < (int32_t)ref.size() ? ref[index] : 0);
        }
        ASSERT_TRUE(U_SUCCESS(status));
        ASSERT_EQ(contents(v), ref);
    }
}

TEST(UStack, PushPopPeekSearch) {
    gDeleted = 0;
    UErrorCode status = U_ZERO_ERROR;
    UStack s(countingDeleter, nullptr, status);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.peek(), nullptr);
    EXPECT_EQ(s.pop(), nullptr);
    int32_t *a = newInt(1), *b = newInt(2), *c = newInt(3);
    EXPECT_EQ(s.push(a, status), a);
    s.push(b, status);
    s.push(c, status);
    EXPECT_EQ(s.search(c), 1);
    EXPECT_EQ(s.search(a), 3);
    EXPECT_EQ(s.search(nullptr), -1);
    EXPECT_EQ(s.peek(), c);
    // Popping hands the element over without deleting it.
    EXPECT_EQ(s.pop(), c);
    EXPECT_EQ(gDeleted, 0);
    EXPECT_EQ(*c, 3);
    uprv_free(c);
    EXPECT_EQ(s.size(), 2);

    UStack ints(status);
    // An empty integer stack answers 0 and has no status to report it, so a stored 0 cannot be
    // told from an empty stack by the result alone.
    EXPECT_EQ(ints.popi(), 0);
    EXPECT_EQ(ints.peeki(), 0);
    ints.push(7, status);
    ints.push(8, status);
    EXPECT_EQ(ints.peeki(), 8);
    EXPECT_EQ(ints.popi(), 8);
    EXPECT_EQ(ints.popi(), 7);
    EXPECT_TRUE(ints.empty());
}

TEST(UVector32, MaximumCapacity) {
    UErrorCode status = U_ZERO_ERROR;
    UVector32 v(status);
    v.setMaxCapacity(4);
    for (int32_t i = 0; i < 4; ++i) v.addElement(i, status);
    EXPECT_TRUE(U_SUCCESS(status));
    // The fifth element would need a capacity of 5 against a limit of 4. The add fails with a
    // status and leaves the four stored elements as they are.
    v.addElement(4, status);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(contents(v), (std::vector<int32_t>{0, 1, 2, 3}));

    // Lowering the limit below the capacity cuts the count.
    status = U_ZERO_ERROR;
    UVector32 w(16, status);
    for (int32_t i = 0; i < 10; ++i) w.addElement(i, status);
    w.setMaxCapacity(6);
    EXPECT_EQ(w.size(), 6);
    w.setMaxCapacity(-1);  // unlimited again
    for (int32_t i = 0; i < 100; ++i) w.addElement(i, status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(w.size(), 106);
    // Growth is clipped to the limit.
    UVector32 x(status);
    x.setMaxCapacity(10);
    EXPECT_TRUE(x.ensureCapacity(9, status));
    EXPECT_TRUE(x.ensureCapacity(10, status));
    EXPECT_FALSE(x.ensureCapacity(11, status));
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
}

TEST(UVector32, IndexRulesAndStackUse) {
    UErrorCode status = U_ZERO_ERROR;
    UVector32 v(status);
    for (int32_t i : {4, 5, 6}) v.push(i, status);
    v.removeElementAt(3);  // count: nothing
    v.removeElementAt(-1);
    v.insertElementAt(9, 4, status);
    v.setElementAt(9, 3);
    EXPECT_EQ(contents(v), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(v.elementAti(3), 0);
    EXPECT_EQ(v.peeki(), 6);
    EXPECT_EQ(v.popi(), 6);
    EXPECT_EQ(v.lastElementi(), 5);
    // After the pop, the old 6 may still lie in the buffer behind the count. Growing must
    // overwrite it, so the third slot reads 0.
    v.setSize(5);
    EXPECT_EQ(contents(v), (std::vector<int32_t>{4, 5, 0, 0, 0}));
    // A negative size is ignored: had it emptied the vector, the 4 would not survive the
    // setSize(1) that follows.
    v.setSize(-2);
    v.setSize(1);
    EXPECT_EQ(contents(v), (std::vector<int32_t>{4}));
    v.removeAllElements();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.popi(), 0);
    for (int32_t x : {5, 1, 5, 3, 1}) v.sortedInsert(x, status);
    EXPECT_EQ(contents(v), (std::vector<int32_t>{1, 1, 3, 5, 5}));
    UVector32 w(status), none(status);
    for (int32_t x : {5, 3}) w.addElement(x, status);
    none.addElement(42, status);
    EXPECT_TRUE(v.containsAll(w));
    EXPECT_TRUE(v.containsNone(none));
    EXPECT_TRUE(v.removeAll(w));
    EXPECT_EQ(contents(v), (std::vector<int32_t>{1, 1, 5}));
    EXPECT_TRUE(v.retainAll(w));
    EXPECT_EQ(contents(v), (std::vector<int32_t>{5}));
    UVector32 copy(status);
    copy.assign(w, status);
    EXPECT_TRUE(copy == w);
    EXPECT_TRUE(copy.equals(w));
    // A write to copy must not reach w; with a shared buffer, the two would still compare equal.
    copy.setElementAt(4, 0);
    EXPECT_TRUE(copy != w);
}

TEST(UVector32, RandomOperationsMatchStdVector) {
    std::mt19937 rng(34);
    UErrorCode status = U_ZERO_ERROR;
    UVector32 v(status);
    std::vector<int32_t> ref;
    for (int step = 0; step < 20000; ++step) {
        int op = (int)(rng() % 8);
        int32_t value = (int32_t)(rng() % 30) - 15;
        int32_t index = (int32_t)(rng() % (ref.size() + 3)) - 1;
        SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op);
        switch (op) {
        case 0:
        case 1:
            v.addElement(value, status);
            ref.push_back(value);
            break;
        case 2:
            v.insertElementAt(value, index, status);
            if (index >= 0 && index <= (int32_t)ref.size()) ref.insert(ref.begin() + index, value);
            break;
        case 3:
            v.removeElementAt(index);
            if (index >= 0 && index < (int32_t)ref.size()) ref.erase(ref.begin() + index);
            break;
        case 4:
            v.setElementAt(value, index);
            if (index >= 0 && index < (int32_t)ref.size()) ref[index] = value;
            break;
        case 5: {
            auto it = std::find(ref.begin() + std::clamp<int32_t>(index, 0, (int32_t)ref.size()), ref.end(), value);
            ASSERT_EQ(v.indexOf(value, index), it == ref.end() ? -1 : (int32_t)(it - ref.begin()));
            break;
        }
        case 6:
            if (rng() % 20 == 0) {
                int32_t n = (int32_t)(rng() % 60);
                v.setSize(n);
                ref.resize(n, 0);
            }
            break;
        default:
            // Pops only when the model is non-empty, since back() on an empty std::vector is
            // undefined; the empty pop is checked in the test above.
            if (!ref.empty() && rng() % 4 == 0) {
                ASSERT_EQ(v.popi(), ref.back());
                ref.pop_back();
            }
        }
        ASSERT_TRUE(U_SUCCESS(status));
        ASSERT_EQ(contents(v), ref);
    }
}

// Each body has to cope with a failure at any of its allocations: the object, its first array, an
// element or a later growth. The checks therefore compare with what was really added, not with a
// fixed count.
TEST(VectorAllocation, GrowthFailuresReportAndKeepTheContents) {
    int64_t runs = qeltest::runWithEachAllocationFailing([] {
        UErrorCode status = U_ZERO_ERROR;
        UVector *v = new UVector(uhash_freeBlock, nullptr, 2, status);
        if (v == nullptr) return;
        int32_t added = 0;
        // A failed constructor leaves status as a failure, so the loop does not run and the size
        // check below expects 0.
        for (int32_t i = 0; i < 200 && U_SUCCESS(status); ++i) {
            int32_t *p = newInt(i);
            if (p == nullptr) break;
            v->addElement(p, status);
            if (U_FAILURE(status)) {
                EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
                uprv_free(p);  // a failed add leaves the element with the caller
            } else {
                ++added;
            }
        }
        EXPECT_EQ(v->size(), added);
        for (int32_t i = 0; i < added; ++i) EXPECT_EQ(*static_cast<int32_t *>(v->elementAt(i)), i);
        delete v;
    });
    EXPECT_GT(runs, 200);

    qeltest::runWithEachAllocationFailing([] {
        UErrorCode status = U_ZERO_ERROR;
        UVector32 v(1, status);
        if (U_FAILURE(status)) {
            EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
            EXPECT_EQ(v.size(), 0);
            return;
        }
        int32_t added = 0;
        for (int32_t i = 0; i < 5000 && U_SUCCESS(status); ++i) {
            v.addElement(i, status);
            if (U_SUCCESS(status)) ++added;
        }
        if (U_FAILURE(status)) {
            EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
        }
        ASSERT_EQ(v.size(), added);
        for (int32_t i = 0; i < added; ++i) ASSERT_EQ(v.elementAti(i), i);
        // A failed shrink of the limit leaves everything as it was.
        int32_t size = v.size();
        v.setMaxCapacity(2);
        // setMaxCapacity reports no status, so both outcomes are accepted: the limit took effect,
        // or the shrink failed and the size is unchanged.
        EXPECT_TRUE(v.size() == size || v.size() == 2);
    });
}

TEST(VectorAllocation, FailedConstructionLeavesAnEmptyUsableVector) {
    qeltest::FailingAllocator::install();
    qeltest::FailingAllocator::failAt(1);
    UErrorCode status = U_ZERO_ERROR;
    UVector v(status);
    EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(v.elementAt(0), nullptr);
    // status must be reset, since addElement does nothing when it comes in as a failure.
    status = U_ZERO_ERROR;
    v.addElement(5, status);  // a later growth can still succeed
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(v.elementAti(0), 5);
    // The checks above are EXPECTs, which do not return early, so this line is reached even when
    // one fails and the failing allocator does not stay installed for later tests.
    qeltest::FailingAllocator::uninstall();
}

}  // namespace
