// UText, character iterators and UCharIterator with each allocation
// failing in turn: every failure is reported as U_MEMORY_ALLOCATION_ERROR
// (or a null clone), nothing leaks, and what was opened still reads right.

#include <gtest/gtest.h>

#include <string>

#include "qel/schriter.h"
#include "qel/unistr.h"
#include "qel/utext.h"
#include "support/failing_allocator.h"

// Drives one callback again and again while the allocator makes allocations fail, and has it open,
// clone, edit and close records over UTF-8, a UnicodeString and a character iterator. Each of the
// three stages closes its records before the next begins, so a stage that cannot get its object
// can simply return. Deep clones that succeed are read back in full and compared with the expected
// text.
U_NAMESPACE_USE

namespace {

// Reads the whole text and checks it against its UTF-16 form.
void expectReads(UText *ut, const std::u16string &want) {
    std::u16string got;
    utext_setNativeIndex(ut, 0);
    for (UChar32 c = utext_next32(ut); c >= 0; c = utext_next32(ut)) {
        if (c <= 0xffff) {
            got.push_back((char16_t)c);
        } else {
            got.push_back((char16_t)U16_LEAD(c));
            got.push_back((char16_t)U16_TRAIL(c));
        }
    }
    EXPECT_EQ(got, want);
}

TEST(UTextAllocation, OpenersClonesAndEditsReportFailures) {
    ASSERT_TRUE(qeltest::FailingAllocator::install());
    const std::u16string text = u"abc\U00010000d\u4e2d\u00e9-long enough to need a heap string";
    // The literal is split after \x80 because a hex escape takes in every hex digit that follows,
    // and d is one.
    const char *utf8 = "abc\xf0\x90\x80\x80" "d\xe4\xb8\xad\xc3\xa9-long enough to need a heap string";
    int64_t runs = qeltest::runWithEachAllocationFailing([&] {
        UErrorCode ec = U_ZERO_ERROR;
        UText *a = utext_openUTF8(nullptr, utf8, -1, &ec);
        if (U_FAILURE(ec)) {
            EXPECT_EQ(ec, U_MEMORY_ALLOCATION_ERROR);
            EXPECT_EQ(a, nullptr);
            return;
        }
        expectReads(a, text);
        UText *deep = utext_clone(nullptr, a, TRUE, FALSE, &ec);
        if (U_FAILURE(ec)) {
            EXPECT_EQ(ec, U_MEMORY_ALLOCATION_ERROR);
        } else {
            expectReads(deep, text);
        }
        // This runs after a failed clone as well, so deep may be null here; utext_close accepts
        // null.
        utext_close(deep);
        utext_close(a);

        UnicodeString s((const UChar *)text.data(), (int32_t)text.size());
        // The constructor has no error code to set, so a string that could not get its buffer
        // shows up as bogus. No UText is open at this point, so returning leaves nothing to close.
        if (s.isBogus()) {
            return;
        }
        UText stack = UTEXT_INITIALIZER;
        ec = U_ZERO_ERROR;
        UText *u = utext_openUnicodeString(&stack, &s, &ec);
        ASSERT_EQ(ec, U_ZERO_ERROR);  // a caller's record without extra memory: nothing to allocate
        UText *copy = utext_clone(nullptr, u, TRUE, FALSE, &ec);
        if (U_FAILURE(ec)) {
            EXPECT_EQ(ec, U_MEMORY_ALLOCATION_ERROR);
        } else {
            expectReads(copy, text);
            utext_replace(copy, 0, 3, u"xyz", 3, &ec);
            EXPECT_TRUE(ec == U_ZERO_ERROR || ec == U_MEMORY_ALLOCATION_ERROR);
        }
        utext_close(copy);
        ec = U_ZERO_ERROR;
        // Replaces the single unit at 1 with two surrogate pairs, four units, so s grows by three
        // when the edit succeeds.
        utext_replace(u, 1, 2, u"\U0001F600\U0001F600", 4, &ec);
        EXPECT_TRUE(ec == U_ZERO_ERROR || ec == U_MEMORY_ALLOCATION_ERROR);
        utext_close(u);

        StringCharacterIterator sci(s);
        ec = U_ZERO_ERROR;
        UText *ci = utext_openCharacterIterator(nullptr, &sci, &ec);
        if (U_FAILURE(ec)) {
            EXPECT_EQ(ec, U_MEMORY_ALLOCATION_ERROR);
            return;
        }
        UText *ciDeep = utext_clone(nullptr, ci, TRUE, FALSE, &ec);
        if (U_SUCCESS(ec)) {
            // The expected text comes from s and not from text, because the edit above has changed
            // s in the runs where it succeeded.
            expectReads(ciDeep, std::u16string((const char16_t *)s.getBuffer(), s.length()));
        } else {
            EXPECT_EQ(ec, U_MEMORY_ALLOCATION_ERROR);
        }
        utext_close(ciDeep);
        utext_close(ci);
        CharacterIterator *c = sci.clone();
        if (c != nullptr) {
            EXPECT_TRUE(*c == sci);
        }
        delete c;
    });
    EXPECT_GT(runs, 5);
    qeltest::FailingAllocator::uninstall();
}

}  // namespace
