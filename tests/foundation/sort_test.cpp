// uprv_sortArray: stable mode against std::stable_sort, quicksort against
// std::sort, argument checks, large items on heap scratch space, the
// ready-made comparators and allocation failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/uarrsort.h"
#include "support/failing_allocator.h"

namespace {

// Checks uprv_sortArray by sorting arrays of small structs and comparing the outcome with the
// standard library's sorts. Each Item carries its key and its starting index, so a test can tell
// apart items with equal keys and see both their order and whether one was lost or doubled. The
// random inputs come from fixed seeds, so a failing iteration repeats on the next run. Structs of
// 304 and 200 bytes, together with a failing allocator, cover the scratch memory for large items.
struct Item {
    int32_t key;
    int32_t seq;  // original position, to observe stability
};

// Compares keys alone, so items that differ only in seq count as equal and their final order is
// left to the sort. A non-null context must point to an int, which is raised by one on each call;
// the const_cast is needed because the comparator signature passes the context as const.
int32_t compareKeys(const void *context, const void *left, const void *right) {
    if (context != nullptr) ++*static_cast<int *>(const_cast<void *>(context));
    int32_t a = static_cast<const Item *>(left)->key, b = static_cast<const Item *>(right)->key;
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Keys fall in 0 to distinctKeys - 1, so distinctKeys must be at least 1 to keep the modulo
// defined. With distinctKeys 3 the keys are 0, 1 and 2. An n of 0 gives an empty vector.
std::vector<Item> randomItems(std::mt19937 &rng, int32_t n, int32_t distinctKeys) {
    std::vector<Item> items(n);
    for (int32_t i = 0; i < n; ++i) items[i] = {(int32_t)(rng() % (uint32_t)distinctKeys), i};
    return items;
}

bool sameItems(const std::vector<Item> &a, const std::vector<Item> &b) {
    // The size test must come first: this form of std::equal takes no end for b and would read
    // past a shorter vector.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const Item &x, const Item &y) { return x.key == y.key && x.seq == y.seq; });
}

TEST(SortArray, StableModeMatchesStdStableSort) {
    std::mt19937 rng(1);
    for (int iter = 0; iter < 400; ++iter) {
        // n runs from 0 to 299, so empty and one-item arrays are drawn as well.
        int32_t n = (int32_t)(rng() % 300);
        // Odd iterations draw from 1 to 5 distinct keys, even ones from 1 to 1000. The added 1
        // keeps the modulo in randomItems from being zero.
        int32_t distinct = 1 + (int32_t)(rng() % (iter % 2 ? 5 : 1000));  // many equal keys half the time
        std::vector<Item> items = randomItems(rng, n, distinct), ref = items;
        UErrorCode status = U_ZERO_ERROR;
        uprv_sortArray(items.data(), n, sizeof(Item), compareKeys, nullptr, TRUE, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        std::stable_sort(ref.begin(), ref.end(), [](const Item &a, const Item &b) { return a.key < b.key; });
        // A stable sort has exactly one correct result, so comparing item by item, seq included,
        // is a complete check.
        ASSERT_TRUE(sameItems(items, ref)) << "n=" << n << " distinct=" << distinct;
    }
}

TEST(SortArray, UnstableModeSortsAndPermutes) {
    std::mt19937 rng(2);
    bool sawReorderedEquals = false;
    for (int iter = 0; iter < 400; ++iter) {
        int32_t n = (int32_t)(rng() % 2000);
        // Every third iteration has at most 3 distinct keys, which makes long runs of equal items;
        // the others can have up to 100000.
        int32_t distinct = 1 + (int32_t)(rng() % (iter % 3 == 0 ? 3 : 100000));
        std::vector<Item> items = randomItems(rng, n, distinct);
        // Every seventh input starts in descending key order, the reverse of the result wanted.
        if (iter % 7 == 0) std::sort(items.begin(), items.end(), [](auto &a, auto &b) { return a.key > b.key; });
        UErrorCode status = U_ZERO_ERROR;
        uprv_sortArray(items.data(), n, sizeof(Item), compareKeys, nullptr, FALSE, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        // Sorted order alone would also hold for an array with one item copied over another, hence
        // the check of the seq values that follows.
        ASSERT_TRUE(std::is_sorted(items.begin(), items.end(), [](auto &a, auto &b) { return a.key < b.key; }));
        // A permutation: every original position appears once.
        std::vector<int32_t> seqs;
        for (const Item &it : items) seqs.push_back(it.seq);
        std::sort(seqs.begin(), seqs.end());
        // With n = 3, a doubled item could give the sorted seqs 0, 1, 1, which fails at index 2.
        for (int32_t i = 0; i < n; ++i) ASSERT_EQ(seqs[i], i);
        for (int32_t i = 1; i < n; ++i)
            if (items[i - 1].key == items[i].key && items[i - 1].seq > items[i].seq) sawReorderedEquals = true;
    }
    EXPECT_TRUE(sawReorderedEquals);  // quicksort is in use for large arrays
}

TEST(SortArray, ShortArraysUseTheStableInsertionSort) {
    // Up to 8 items the insertion sort runs even without the stable flag.
    std::mt19937 rng(3);
    for (int iter = 0; iter < 2000; ++iter) {
        // n runs from 0 to 8, the largest length that the insertion sort handles without the flag.
        int32_t n = (int32_t)(rng() % 9);
        // With only 3 possible keys, any array of 4 or more items must contain equal ones, so
        // stability is really put to the test.
        std::vector<Item> items = randomItems(rng, n, 3), ref = items;
        UErrorCode status = U_ZERO_ERROR;
        uprv_sortArray(items.data(), n, sizeof(Item), compareKeys, nullptr, FALSE, &status);
        std::stable_sort(ref.begin(), ref.end(), [](const Item &a, const Item &b) { return a.key < b.key; });
        ASSERT_TRUE(sameItems(items, ref));
    }
    // The context reaches the comparator.
    int calls = 0;
    std::vector<Item> items = {{2, 0}, {1, 1}};
    UErrorCode status = U_ZERO_ERROR;
    uprv_sortArray(items.data(), 2, sizeof(Item), compareKeys, &calls, FALSE, &status);
    // Two items need just one comparison, so the counter behind the context ends at exactly 1.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(items[0].key, 1);
}

TEST(SortArray, BadArgumentsLeaveTheArrayUnchanged) {
    Item items[3] = {{3, 0}, {2, 1}, {1, 2}};
    // Captures by reference, so each call looks at the array as it is at that moment. The items
    // start in descending order, so a sort that ran by mistake would show.
    auto unchanged = [&] { return items[0].key == 3 && items[1].key == 2 && items[2].key == 1; };
    // Each row spoils one argument and keeps the others valid, so the error can only come from
    // that argument.
    struct Case {
        void *array;
        int32_t length, itemSize;
        UComparator *cmp;
    } cases[] = {
        {nullptr, 3, (int32_t)sizeof(Item), compareKeys},
        {items, -1, (int32_t)sizeof(Item), compareKeys},
        {items, 3, 0, compareKeys},
        {items, 3, -8, compareKeys},
        {items, 3, (int32_t)sizeof(Item), nullptr},
    };
    for (const Case &k : cases) {
        UErrorCode status = U_ZERO_ERROR;
        uprv_sortArray(k.array, k.length, k.itemSize, k.cmp, nullptr, FALSE, &status);
        EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
        EXPECT_TRUE(unchanged());
    }
    UErrorCode status = U_ZERO_ERROR;
    // A null array is accepted when the length is 0, unlike the first row above, which has length
    // 3.
    uprv_sortArray(nullptr, 0, sizeof(Item), compareKeys, nullptr, FALSE, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    uprv_sortArray(items, 1, sizeof(Item), compareKeys, nullptr, FALSE, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    // A status that already holds a failure must come back unchanged, and the sort must do
    // nothing.
    status = U_INVALID_FORMAT_ERROR;
    uprv_sortArray(items, 3, sizeof(Item), compareKeys, nullptr, FALSE, &status);
    EXPECT_EQ(status, U_INVALID_FORMAT_ERROR);
    EXPECT_TRUE(unchanged());
    // With no status to report through, the call must return without touching the array.
    uprv_sortArray(items, 3, sizeof(Item), compareKeys, nullptr, FALSE, nullptr);
    EXPECT_TRUE(unchanged());
}

struct BigItem {
    int32_t key;
    char payload[300];
};

// Reads only the int32_t at the start of each item, which is why the test with 200-byte items can
// use it too.
int32_t compareBig(const void *, const void *left, const void *right) {
    int32_t a = static_cast<const BigItem *>(left)->key, b = static_cast<const BigItem *>(right)->key;
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::vector<BigItem> bigItems(int32_t n) {
    std::mt19937 rng(4);
    std::vector<BigItem> v(n);
    for (int32_t i = 0; i < n; ++i) {
        v[i].key = (int32_t)(rng() % 50);
        // Fills the payload with the key's own value, at most 49 and so within a char. An item
        // that is moved only in part then no longer matches its key.
        std::memset(v[i].payload, (char)v[i].key, sizeof v[i].payload);
    }
    return v;
}

bool bigSortedAndIntact(const std::vector<BigItem> &v) {
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0 && v[i - 1].key > v[i].key) return false;
        for (char c : v[i].payload)
            if (c != (char)v[i].key) return false;
    }
    return true;
}

TEST(SortArray, LargeItemsUseHeapScratchSpace) {
    for (UBool stable : {TRUE, FALSE}) {
        std::vector<BigItem> v = bigItems(200);
        UErrorCode status = U_ZERO_ERROR;
        uprv_sortArray(v.data(), (int32_t)v.size(), sizeof(BigItem), compareBig, nullptr, stable, &status);
        EXPECT_TRUE(U_SUCCESS(status));
        EXPECT_TRUE(bigSortedAndIntact(v));
    }
    // When that allocation fails, the array is untouched.
    for (UBool stable : {TRUE, FALSE}) {
        std::vector<BigItem> v = bigItems(50), before = v;
        qeltest::FailingAllocator::install();
        qeltest::FailingAllocator::failAt(1);
        UErrorCode status = U_ZERO_ERROR;
        uprv_sortArray(v.data(), (int32_t)v.size(), sizeof(BigItem), compareBig, nullptr, stable, &status);
        // These are EXPECT checks, which carry on after a failure, so uninstall() below is still
        // reached.
        EXPECT_EQ(status, U_MEMORY_ALLOCATION_ERROR);
        EXPECT_TRUE(qeltest::FailingAllocator::failed());
        // BigItem is a 4-byte key and 300 chars with no padding between or after, so comparing raw
        // bytes is exact.
        EXPECT_EQ(std::memcmp(v.data(), before.data(), v.size() * sizeof(BigItem)), 0);
        EXPECT_EQ(qeltest::FailingAllocator::liveBlocks(), 0);
        qeltest::FailingAllocator::uninstall();
    }
    // Items of exactly 200 bytes still sort on the stack: no allocation at all.
    struct Item200 {
        int32_t key;
        char pad[196];
    };
    static_assert(sizeof(Item200) == 200, "layout");
    std::vector<Item200> w(100);
    // Keys run from 100 down to 1, so the smallest starts in the last place and must end up first.
    for (int i = 0; i < 100; ++i) w[i].key = 100 - i;
    qeltest::FailingAllocator::install();
    UErrorCode status = U_ZERO_ERROR;
    uprv_sortArray(w.data(), 100, 200, compareBig, nullptr, FALSE, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(qeltest::FailingAllocator::allocations(), 0);
    EXPECT_EQ(w[0].key, 1);
    qeltest::FailingAllocator::uninstall();
}

TEST(SortArray, ReadyMadeComparators) {
    // As a signed number 0xFFFFFFFF would be -1 and sort below 1; the expected result of 1
    // requires an unsigned comparison.
    uint32_t big = 0xFFFFFFFF, one = 1;
    EXPECT_EQ(uprv_uint32Comparator(nullptr, &big, &one), 1);
    EXPECT_EQ(uprv_uint32Comparator(nullptr, &one, &big), -1);
    EXPECT_EQ(uprv_uint32Comparator(nullptr, &one, &one), 0);
    int32_t m1 = -1, p1 = 1, minv = INT32_MIN, maxv = INT32_MAX;
    // The result is the plain difference, -1 - 1 = -2, not just a sign.
    EXPECT_EQ(uprv_int32Comparator(nullptr, &m1, &p1), -2);
    // Where the difference would overflow, the sign stays right.
    EXPECT_LT(uprv_int32Comparator(nullptr, &minv, &p1), 0);
    EXPECT_GT(uprv_int32Comparator(nullptr, &maxv, &m1), 0);
    uint16_t a = 0xFFFF, b = 1;
    EXPECT_EQ(uprv_uint16Comparator(nullptr, &a, &b), 0xFFFE);
    EXPECT_EQ(uprv_uint16Comparator(nullptr, &b, &a), -0xFFFE);

    std::mt19937 rng(5);
    std::vector<int32_t> ints(5000);
    for (auto &x : ints) x = (int32_t)rng();
    std::vector<int32_t> ref = ints;
    // The three sorts below share this status. A failure in one makes the later calls return at
    // once, so the single check at the end covers them all.
    UErrorCode status = U_ZERO_ERROR;
    uprv_sortArray(ints.data(), (int32_t)ints.size(), sizeof(int32_t), uprv_int32Comparator, nullptr, FALSE, &status);
    std::sort(ref.begin(), ref.end());
    EXPECT_EQ(ints, ref);
    std::vector<uint32_t> uints(5000);
    for (auto &x : uints) x = rng();
    std::vector<uint32_t> uref = uints;
    uprv_sortArray(uints.data(), (int32_t)uints.size(), sizeof(uint32_t), uprv_uint32Comparator, nullptr, TRUE, &status);
    std::sort(uref.begin(), uref.end());
    EXPECT_EQ(uints, uref);
    std::vector<uint16_t> shorts(3000);
    for (auto &x : shorts) x = (uint16_t)rng();
    std::vector<uint16_t> sref = shorts;
    uprv_sortArray(shorts.data(), (int32_t)shorts.size(), sizeof(uint16_t), uprv_uint16Comparator, nullptr, FALSE, &status);
    std::sort(sref.begin(), sref.end());
    EXPECT_EQ(shorts, sref);
    EXPECT_TRUE(U_SUCCESS(status));
}

}  // namespace
