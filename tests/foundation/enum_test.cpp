// Enumerations: the flat API and its defaults, the byte-string array
// enumeration, StringEnumeration with both adapters, and StringList.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/cmemory.h"
#include "foundation/uenumimp.h"
#include "foundation/ulist.h"
#include "qel/strenum.h"
#include "qel/uenum.h"
#include "strings/ustrenum.h"
#include "support/failing_allocator.h"

using qel::StringEnumeration;
using qel::UnicodeString;
using qel::UStringEnumeration;

namespace {

// Collects from the current position to the end, so a caller that has already read from the
// enumeration must reset it first. Null ends the loop, while an empty string is an ordinary item.
std::vector<std::string> drainNext(UEnumeration *en) {
    std::vector<std::string> out;
    UErrorCode ec = U_ZERO_ERROR;
    // Starts at an impossible length, so a call that failed to set it would be noticed at the
    // first item.
    int32_t len = -1;
    for (const char *s; (s = uenum_next(en, &len, &ec)) != nullptr;) {
        EXPECT_EQ(len, (int32_t)std::strlen(s));
        out.emplace_back(s);
    }
    // Null is returned both at the end and on failure. The status tells the two apart.
    EXPECT_EQ(ec, U_ZERO_ERROR);
    return out;
}

// The empty name checks that it is not taken for the end. The last one is too long for a small
// inline buffer and makes the conversion buffer grow.
const char *const kNames[] = {"alpha", "beta", "", "a-much-longer-name-than-thirty-two-bytes-of-inline-buffer"};

TEST(UEnumerationTest, CharStringsEnumerationBothForms) {
    UErrorCode ec = U_ZERO_ERROR;
    UEnumeration *en = uenum_openCharStringsEnumeration(kNames, 4, &ec);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(uenum_count(en, &ec), 4);
    EXPECT_EQ(drainNext(en), std::vector<std::string>(kNames, kNames + 4));
    // drainNext left the enumeration at its end, so the UTF-16 pass has to start over.
    uenum_reset(en, &ec);
    for (const char *name : kNames) {
        int32_t len = -1;
        const UChar *u = uenum_unext(en, &len, &ec);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(len, (int32_t)std::strlen(name));
        // Widening byte by byte is enough for the expected value, since the names are plain ASCII.
        EXPECT_EQ(std::u16string(u), std::u16string(name, name + std::strlen(name)));
    }
    int32_t len = -1;
    EXPECT_EQ(uenum_unext(en, &len, &ec), nullptr);
    // At the end the length is set to 0 and the status stays good, so the null pointer is the
    // signal.
    EXPECT_EQ(len, 0);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    uenum_close(en);  // frees the scratch buffer the UTF-16 forms used
}

TEST(UEnumerationTest, CharStringsEnumerationArguments) {
    UErrorCode ec = U_ZERO_ERROR;
    // A null array is accepted when the count is 0, giving a valid enumeration with no items that
    // must still be closed.
    UEnumeration *empty = uenum_openCharStringsEnumeration(nullptr, 0, &ec);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(uenum_count(empty, &ec), 0);
    EXPECT_EQ(uenum_next(empty, nullptr, &ec), nullptr);
    uenum_close(empty);
    // Bad arguments return null but leave the status at U_ZERO_ERROR, so a caller has to test the
    // pointer too.
    EXPECT_EQ(uenum_openCharStringsEnumeration(nullptr, 2, &ec), nullptr);
    EXPECT_EQ(uenum_openCharStringsEnumeration(kNames, -1, &ec), nullptr);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    ec = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(uenum_openCharStringsEnumeration(kNames, 2, &ec), nullptr);
    EXPECT_EQ(uenum_openCharStringsEnumeration(kNames, 2, nullptr), nullptr);
}

TEST(UEnumerationTest, NullAndFailingArguments) {
    UErrorCode ec = U_ZERO_ERROR;
    uenum_close(nullptr);
    // A null enumeration yields -1 or null without setting an error, in contrast to a record that
    // lacks a function, which reports U_UNSUPPORTED_ERROR.
    EXPECT_EQ(uenum_count(nullptr, &ec), -1);
    EXPECT_EQ(uenum_next(nullptr, nullptr, &ec), nullptr);
    EXPECT_EQ(uenum_unext(nullptr, nullptr, &ec), nullptr);
    uenum_reset(nullptr, &ec);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    UEnumeration *en = uenum_openCharStringsEnumeration(kNames, 2, &ec);
    // A status that already failed on entry is kept as it is, and the calls return -1 or null
    // without advancing.
    ec = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(uenum_count(en, &ec), -1);
    EXPECT_EQ(uenum_next(en, nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_INVALID_FORMAT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_STREQ(uenum_next(en, nullptr, &ec), "alpha");  // the failing calls consumed nothing
    uenum_close(en);
}

// A record with only an unext function and no close function: uenum_close
// must free it with the library allocator, scratch buffer included.
const UChar *onlyUnext(UEnumeration *en, int32_t *len, UErrorCode *) {
    // Static, because the caller reads the text after this function has returned.
    static const UChar text[] = u"wide";
    // The context points to the caller's counter. The reference makes the increment last between
    // calls: the first call returns the text and later ones return null.
    int32_t &calls = *static_cast<int32_t *>(en->context);
    if (calls++ > 0) {
        return nullptr;
    }
    if (len != nullptr) {
        *len = 4;
    }
    return text;
}

TEST(UEnumerationTest, MissingFunctionsAndDefaultNext) {
    static int32_t calls = 0;
    // Allocated with the library allocator because uenum_close will free the record with it.
    UEnumeration *en = static_cast<UEnumeration *>(uprv_malloc(sizeof(UEnumeration)));
    ASSERT_NE(en, nullptr);
    // A null function pointer means that the operation is unsupported. Without the zeroing, the
    // functions not set below would be garbage pointers and might be called.
    std::memset(en, 0, sizeof *en);
    en->context = &calls;
    en->unextFn = onlyUnext;
    // The default gets its text from unextFn and converts it to bytes, which is how u"wide" comes
    // back as "wide".
    en->nextFn = uenum_nextDefault;
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(uenum_count(en, &ec), -1);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    ec = U_ZERO_ERROR;
    uenum_reset(en, &ec);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_STREQ(uenum_next(en, nullptr, &ec), "wide");  // a null length is allowed
    EXPECT_EQ(uenum_next(en, nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    // Removes the source that the default next function draws on, so both uenum_unext and the
    // default itself must report the missing function.
    en->unextFn = nullptr;
    EXPECT_EQ(uenum_unext(en, nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(uenum_nextDefault(en, nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    ec = U_ZERO_ERROR;
    // The same check in the other direction: uenum_unextDefault draws on nextFn. As each default
    // relies on the other function, a record needs a real implementation of at least one of them.
    en->nextFn = nullptr;
    EXPECT_EQ(uenum_unextDefault(en, nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    uenum_close(en);  // no closeFn: the record and the scratch buffer are freed (ASan checks)
}

/* A StringEnumeration over a fixed list, using setChars for snext. */
class ListEnumeration : public StringEnumeration {
public:
    explicit ListEnumeration(std::vector<std::string> items) : items_(std::move(items)) {}
    int32_t count(UErrorCode &) const override { return (int32_t)items_.size(); }
    const UnicodeString *snext(UErrorCode &status) override {
        // The end is reported as null with the status untouched, which is how callers tell it from
        // a failed conversion.
        if (pos_ >= items_.size()) {
            return nullptr;
        }
        // The position moves on before the conversion, so an item whose conversion fails is
        // consumed all the same.
        const std::string &s = items_[pos_++];
        return setChars(s.c_str(), (int32_t)s.size(), status);
    }
    void reset(UErrorCode &) override { pos_ = 0; }
    UOBJECT_DECLARE_RTTI();

private:
    std::vector<std::string> items_;
    size_t pos_ = 0;
};
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(ListEnumeration)

class OtherEnumeration : public ListEnumeration {
public:
    // Behaves like its base with an empty list. What differs is its class ID, which the comparison
    // test below depends on.
    OtherEnumeration() : ListEnumeration({}) {}
    UOBJECT_DECLARE_RTTI();
};
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(OtherEnumeration)

const std::vector<std::string> kItems = {"one", "", std::string(100, 'x'), std::string(40, 'y'), "two"};

TEST(StringEnumerationTest, NextUnextAndGrowingBuffer) {
    ListEnumeration en(kItems);
    UErrorCode ec = U_ZERO_ERROR;
    // The lengths run 3, 0, 100, 40, 3. The 100 makes the buffer grow, and the shorter items after
    // it show that old characters are cut off by a new terminator.
    for (const std::string &item : kItems) {
        int32_t len = -1;
        const char *s = en.next(&len, ec);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(len, (int32_t)item.size());
        EXPECT_EQ(std::string(s), item);
    }
    EXPECT_EQ(en.next(nullptr, ec), nullptr);  // the end: null, nothing dereferenced
    EXPECT_EQ(en.unext(nullptr, ec), nullptr);
    // Both forms read from one position, so the UTF-16 pass needs a reset first.
    en.reset(ec);
    for (const std::string &item : kItems) {
        int32_t len = -1;
        const UChar *u = en.unext(&len, ec);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(std::u16string(u), std::u16string(item.begin(), item.end()));
        EXPECT_EQ(len, (int32_t)item.size());
    }
    EXPECT_EQ(ec, U_ZERO_ERROR);
    // ListEnumeration does not override clone, so this is the inherited default.
    EXPECT_EQ(en.clone(), nullptr);
    ListEnumeration same({});
    OtherEnumeration other;
    // One has five items and the other none, yet they are equal, because the comparison goes by
    // class and not by contents.
    EXPECT_TRUE(en == same);
    EXPECT_TRUE(en != other);
}

TEST(StringEnumerationTest, FlatAdapterOverClassEnumeration) {
    UErrorCode ec = U_ZERO_ERROR;
    // The adapter owns the object from this call on, even when opening fails, so the test has no
    // delete for it.
    UEnumeration *en = uenum_openFromStringEnumeration(new ListEnumeration(kItems), &ec);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(uenum_count(en, &ec), 5);
    std::vector<std::string> got = drainNext(en);
    EXPECT_EQ(got, kItems);
    uenum_reset(en, &ec);
    int32_t len = 0;
    const UChar *u = uenum_unext(en, &len, &ec);
    EXPECT_EQ(std::u16string(u), u"one");
    uenum_close(en);  // deletes the adopted object (ASan checks)
    EXPECT_EQ(uenum_openFromStringEnumeration(nullptr, &ec), nullptr);
    ec = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(uenum_openFromStringEnumeration(new ListEnumeration(kItems), &ec), nullptr);  // deleted, not leaked
}

TEST(StringEnumerationTest, ClassAdapterOverFlatEnumeration) {
    UErrorCode ec = U_ZERO_ERROR;
    // The wrapper takes over the flat enumeration and closes it when destroyed, so there is no
    // uenum_close here.
    UStringEnumeration en(uenum_openCharStringsEnumeration(kNames, 4, &ec));
    EXPECT_EQ(en.count(ec), 4);
    for (const char *name : kNames) {
        const UnicodeString *s = en.snext(ec);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(*s, UnicodeString(name, -1, US_INV));
    }
    EXPECT_EQ(en.snext(ec), nullptr);
    en.reset(ec);
    int32_t len = 0;
    EXPECT_STREQ(en.next(&len, ec), "alpha");
    EXPECT_EQ(len, 5);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(en.getDynamicClassID(), UStringEnumeration::getStaticClassID());
    // Round trip: class -> flat -> class.
    UStringEnumeration round(uenum_openFromStringEnumeration(new ListEnumeration(kItems), &ec));
    // Two adapters are stacked: the count passes through the outer wrapper and the flat record to
    // the list object with its five items.
    EXPECT_EQ(round.count(ec), 5);
    EXPECT_EQ(std::string(round.next(nullptr, ec)), "one");
    // Wrapping null is allowed and acts as an enumeration without items.
    UStringEnumeration none(nullptr);
    EXPECT_EQ(none.snext(ec), nullptr);
}

TEST(StringEnumerationTest, EveryFailingAllocationIsReportedNotOverrun) {
    // The body is run again and again with a different allocation failing, so each step in it must
    // cope with null or a memory error. Every run builds its own objects.
    int64_t runs = qeltest::runWithEachAllocationFailing([] {
        UErrorCode ec = U_ZERO_ERROR;
        ListEnumeration *object = new ListEnumeration(kItems);  // UMemory: null when memory runs out
        if (object == nullptr) {
            return;
        }
        UEnumeration *en = uenum_openFromStringEnumeration(object, &ec);
        // The object was adopted even though opening failed, so returning here without deleting it
        // leaks nothing.
        if (en == nullptr) {
            EXPECT_EQ(ec, U_MEMORY_ALLOCATION_ERROR);
            return;
        }
        size_t i = 0;
        for (const char *s; (s = uenum_next(en, nullptr, &ec)) != nullptr; ++i) {
            // Items delivered before a failure must still be correct, and i counts how many there
            // were.
            EXPECT_EQ(std::string(s), kItems[i]);
        }
        EXPECT_TRUE(ec == U_ZERO_ERROR || ec == U_MEMORY_ALLOCATION_ERROR) << u_errorName(ec);
        // The full count is required only if nothing failed. After a memory error, a shorter run
        // of items is the right result.
        if (ec == U_ZERO_ERROR) {
            EXPECT_EQ(i, kItems.size());
        }
        // The earlier loop may have left a failure in ec, and with that the reset and the second
        // pass would do nothing.
        ec = U_ZERO_ERROR;
        uenum_reset(en, &ec);
        // The body is empty because the calls themselves matter: they make the UTF-16 path
        // allocate its buffers.
        for (i = 0; uenum_unext(en, nullptr, &ec) != nullptr; ++i) {
        }
        EXPECT_TRUE(ec == U_ZERO_ERROR || ec == U_MEMORY_ALLOCATION_ERROR);
        uenum_close(en);
        UEnumeration *cs = uenum_openCharStringsEnumeration(kNames, 4, &ec);
        // If the pass above ended in a memory error, ec still holds it and opening returns null,
        // as it does when its own allocation fails.
        if (cs != nullptr) {
            ec = U_ZERO_ERROR;
            while (uenum_unext(cs, nullptr, &ec) != nullptr) {
            }
            EXPECT_TRUE(ec == U_ZERO_ERROR || ec == U_MEMORY_ALLOCATION_ERROR);
            uenum_close(cs);
        }
    });
    // At least four runs are needed, as evidence that several allocation points were really
    // reached.
    EXPECT_GT(runs, 3);
}

// The copy comes from the library heap so that a list can adopt it and free it with uprv_free. The
// size includes the NUL.
char *dup(const char *s) {
    size_t n = std::strlen(s) + 1;
    char *p = static_cast<char *>(uprv_malloc(n));
    std::memcpy(p, s, n);
    return p;
}

TEST(StringListTest, ListOperations) {
    UErrorCode ec = U_ZERO_ERROR;
    UList *list = ulist_createEmptyList(&ec);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->position, -1);
    EXPECT_EQ(ulist_getListSize(list), 0);
    EXPECT_FALSE(ulist_containsString(list, "a", 1));
    // FALSE means that the list only borrows the pointer. It must not try to free a string
    // literal.
    ulist_addItemEndList(list, "middle", FALSE, &ec);
    // The first item moves position from -1 to 0, but the cursor stays unset, as the null from
    // ulist_getNext below shows.
    EXPECT_EQ(list->position, 0);
    ulist_addItemEndList(list, dup("last"), TRUE, &ec);
    ulist_addItemBeginList(list, dup("first"), TRUE, &ec);
    ulist_addItemEndList(list, nullptr, FALSE, &ec);  // ignored
    EXPECT_EQ(ulist_getListSize(list), 3);
    EXPECT_EQ(ulist_getNext(list), nullptr);  // a new list's cursor is not set until reset
    ulist_resetList(list);
    EXPECT_STREQ((const char *)ulist_getNext(list), "first");
    EXPECT_STREQ((const char *)ulist_getNext(list), "middle");
    EXPECT_STREQ((const char *)ulist_getNext(list), "last");
    EXPECT_EQ(ulist_getNext(list), nullptr);
    // The length excludes the NUL and the match is on the whole item: "midd" is only a prefix and
    // "middlex" is one character too long, so neither is found.
    EXPECT_TRUE(ulist_containsString(list, "middle", 6));
    EXPECT_FALSE(ulist_containsString(list, "midd", 4));
    EXPECT_FALSE(ulist_containsString(list, "middlex", 6 + 1));
    // -1 sets a null list apart from an empty one, whose size is 0.
    EXPECT_EQ(ulist_getListSize(nullptr), -1);
    EXPECT_EQ(ulist_getNext(nullptr), nullptr);
    // A failing status or a null list do nothing, not even free adopted
    // data: it stays the caller's, who frees it (a double free under ASan
    // if the list had freed it too). The list is unchanged.
    for (int begin = 0; begin < 2; ++begin) {
        for (int nullList = 0; nullList < 2; ++nullList) {
            // A null list is paired with a good status and a real list with a failing one, so each
            // of the four rounds has a single reason for the add to do nothing.
            ec = nullList ? U_ZERO_ERROR : U_INVALID_FORMAT_ERROR;
            char *kept = dup("kept");
            (begin ? ulist_addItemBeginList : ulist_addItemEndList)(nullList ? nullptr : list, kept, TRUE, &ec);
            EXPECT_EQ(ec, nullList ? U_ZERO_ERROR : U_INVALID_FORMAT_ERROR);
            EXPECT_STREQ(kept, "kept");  // still readable: not freed
            uprv_free(kept);
        }
    }
    // A null status is treated like a failing one, and the size stays at 3.
    ulist_addItemEndList(list, "x", FALSE, nullptr);
    EXPECT_EQ(ulist_getListSize(list), 3);
    // Frees the list and the two adopted copies, but not the borrowed literal "middle".
    ulist_deleteList(list);
    ulist_deleteList(nullptr);
    ec = U_INVALID_FORMAT_ERROR;
    EXPECT_EQ(ulist_createEmptyList(&ec), nullptr);
}

TEST(StringListTest, KeywordValueEnumeration) {
    UErrorCode ec = U_ZERO_ERROR;
    UList *list = ulist_createEmptyList(&ec);
    ulist_addItemEndList(list, "gregorian", FALSE, &ec);
    ulist_addItemEndList(list, dup("buddhist"), TRUE, &ec);
    UEnumeration *en = static_cast<UEnumeration *>(uprv_malloc(sizeof(UEnumeration)));
    ASSERT_NE(en, nullptr);
    std::memset(en, 0, sizeof *en);
    // The list travels in the context, where the ulist functions installed below find it.
    en->context = list;
    // Closing the enumeration also disposes of the list, which is why the test does not call
    // ulist_deleteList.
    en->closeFn = ulist_close_keyword_values_iterator;
    en->countFn = ulist_count_keyword_values;
    // The UTF-16 form is derived from nextFn, so the list has to supply just the byte form.
    en->unextFn = uenum_unextDefault;
    en->nextFn = ulist_next_keyword_value;
    en->resetFn = ulist_reset_keyword_values_iterator;
    EXPECT_EQ(ulist_getListFromEnum(en), list);
    EXPECT_EQ(uenum_count(en, &ec), 2);
    // Needed even before the first read, because the cursor of a new list is unset and the next
    // function would return null at once.
    uenum_reset(en, &ec);
    EXPECT_EQ(drainNext(en), (std::vector<std::string>{"gregorian", "buddhist"}));
    uenum_reset(en, &ec);
    int32_t len = 0;
    EXPECT_EQ(std::u16string(uenum_unext(en, &len, &ec)), u"gregorian");
    EXPECT_EQ(len, 9);
    UErrorCode bad = U_INVALID_FORMAT_ERROR;
    // Called directly, not through uenum_count, so that the function's own check of the status is
    // what gets tested.
    EXPECT_EQ(ulist_count_keyword_values(en, &bad), -1);
    EXPECT_EQ(ulist_next_keyword_value(en, &len, &bad), nullptr);
    uenum_close(en);
}

TEST(StringListTest, EveryFailingAllocationLeaksNothing) {
    qeltest::runWithEachAllocationFailing([] {
        UErrorCode ec = U_ZERO_ERROR;
        // May return null or set ec. The loop goes on regardless, so that strings allocated after
        // a failure are handled as well.
        UList *list = ulist_createEmptyList(&ec);
        for (int i = 0; i < 4; ++i) {
            char *s = static_cast<char *>(uprv_malloc(16));
            if (s != nullptr) {
                std::snprintf(s, 16, "k%d", i);
                // Once the status fails (or there is no list) an add does
                // nothing: the string is still ours to free.
                if (U_FAILURE(ec) || list == nullptr) {
                    uprv_free(s);
                } else if (i % 2) {
                    // Odd items go to the front and even ones to the end, so both functions meet
                    // failures. Without a failure the order is k3, k1, k0, k2. If the add itself
                    // runs out of memory, the test does not free s, since it passed ownership with
                    // TRUE and the list has to release it.
                    ulist_addItemBeginList(list, s, TRUE, &ec);
                } else {
                    ulist_addItemEndList(list, s, TRUE, &ec);
                }
            }
        }
        if (list != nullptr) {
            // Fewer than four is correct when a string or an add failed.
            EXPECT_LE(ulist_getListSize(list), 4);
        }
        // Also reached with a null list, which is accepted.
        ulist_deleteList(list);
    });
}

}  // namespace
