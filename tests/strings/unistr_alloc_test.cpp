// UnicodeString under memory pressure and its heap and atomic costs:
// every allocation of a workload fails in turn (the strings become bogus or
// stay correct, nothing leaks), and counting hooks show that short strings
// never touch the heap and that a copy costs one atomic increment.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "qel/bytestream.h"
#include "qel/uclean.h"
#include "qel/unistr.h"
#include "support/unistr_text.h"
#include "support/failing_allocator.h"

using qel::UnicodeString;

namespace {

using qeltest::str;

// A string is acceptable after a failed allocation when it is bogus or holds
// exactly what it would hold had nothing failed.
#define EXPECT_BOGUS_OR(s, expected)                                             \
    do {                                                                         \
        const UnicodeString &s_ = (s);                                           \
        if (!s_.isBogus()) {                                                     \
            EXPECT_EQ(str(s_), std::u16string(expected)) << "line " << __LINE__; \
        }                                                                        \
    } while (0)

void workload() {
    std::u16string longText(200, u'L');
    UnicodeString a(longText.data(), (int32_t)longText.size());
    EXPECT_BOGUS_OR(a, longText);
    UnicodeString b(a);  // shares: no allocation
    EXPECT_BOGUS_OR(b, longText);
    b.append(u"tail", 4);
    EXPECT_BOGUS_OR(b, longText + u"tail");
    EXPECT_BOGUS_OR(a, longText);

    UnicodeString grow(u"short");
    std::u16string growModel = u"short";
    for (int i = 0; i < 6; ++i) {
        grow.append(grow);
        growModel += growModel;
        EXPECT_BOGUS_OR(grow, growModel);
    }
    grow.replace(0, 1, grow, 2, 3);
    if (!grow.isBogus()) {
        growModel.replace(0, 1, growModel.substr(2, 3));
    }
    EXPECT_BOGUS_OR(grow, growModel);

    static const UChar ro[] = u"a read-only alias of some length";
    UnicodeString alias(TRUE, ro, -1);
    UnicodeString deep(alias);
    EXPECT_BOGUS_OR(deep, std::u16string(ro));
    alias.setCharAt(0, u'A');
    EXPECT_BOGUS_OR(alias, u"A" + std::u16string(ro + 1));

    UChar wbuf[4] = {u'w', u'x', 0, 0};
    UnicodeString writable(wbuf, 2, 4);
    writable.append(u"yz0123456789abcdef", -1);
    EXPECT_BOGUS_OR(writable, u"wxyz0123456789abcdef");

    UnicodeString open(a);
    UChar *p = open.getBuffer(400);
    if (p != nullptr) {
        p[0] = u'!';
        open.releaseBuffer(1);
        EXPECT_EQ(str(open), u"!");
    } else {
        EXPECT_TRUE(open.isBogus());
    }

    UnicodeString inv("invariant characters, longer than the in-object buffer", -1, US_INV);
    EXPECT_BOGUS_OR(inv, u"invariant characters, longer than the in-object buffer");

    std::string utf8;
    a.toUTF8String(utf8);
    UnicodeString fromUtf8 = UnicodeString::fromUTF8(utf8);
    EXPECT_BOGUS_OR(fromUtf8, longText);
    UChar32 cps[40];
    for (int i = 0; i < 40; ++i) {
        cps[i] = 0x10000 + i;
    }
    UnicodeString fromUtf32 = UnicodeString::fromUTF32(cps, 40);
    if (!fromUtf32.isBogus()) {
        EXPECT_EQ(fromUtf32.countChar32(), 40);
    }

    UnicodeString esc(u"\\u0041\\x42 and some more text to force a heap block");
    UnicodeString unesc = esc.unescape();
    EXPECT_BOGUS_OR(unesc, u"AB and some more text to force a heap block");

    UnicodeString sum = a + UnicodeString(u"+");
    EXPECT_BOGUS_OR(sum, longText + u"+");
    qel::Replaceable *c = a.clone();
    if (c != nullptr) {
        EXPECT_FALSE(static_cast<UnicodeString *>(c)->isBogus());
        delete c;
    }
    UnicodeString cp(u"copy source text that is long enough");
    cp.copy(0, 20, 5);  // when its scratch copy cannot be allocated, copy does nothing
    if (!cp.isBogus() && cp.length() != 36) {
        EXPECT_EQ(str(cp), u"copy copy source text thasource text that is long enough");
    }
    UnicodeString padded(u"x");
    if (padded.padLeading(100)) {
        EXPECT_EQ(padded.length(), 100);
    }
    const UChar *term = b.getTerminatedBuffer();
    if (term == nullptr) {
        EXPECT_TRUE(b.isBogus());
    }
}

TEST(UnicodeStringAllocation, EveryFailingAllocationGivesBogusOrCorrectStrings) {
    int64_t runs = qeltest::runWithEachAllocationFailing(workload);
    EXPECT_GE(runs, 20);  // the workload allocates; each of them failed once
}

TEST(UnicodeStringAllocation, UnrepresentableSizesGiveBogusNeverShortBuffers) {
    UnicodeString big(0, (UChar32)0x10000, 0x40000000);
    EXPECT_TRUE(big.isBogus());
    UnicodeString s(u"abc");
    EXPECT_EQ(s.getBuffer(0x7fffffff), nullptr);
    EXPECT_TRUE(s.isBogus());
    UnicodeString t(u"abc");
    EXPECT_FALSE(t.padLeading(0x7ffffff0));
    EXPECT_TRUE(t.isBogus());
    // Lengths whose sum cannot be represented: read-only aliases of a huge
    // length (their units are never read here) make the sizes without memory.
    static const UChar unit[1] = {u'u'};
    UnicodeString huge(FALSE, unit, 0x3ffffff0);
    EXPECT_EQ(huge.length(), 0x3ffffff0);
    UnicodeString h2;
    h2.fastCopyFrom(huge);
    h2.append(h2);  // 2 x 0x3ffffff0 units
    EXPECT_TRUE(h2.isBogus());
    UnicodeString h3;
    h3.fastCopyFrom(huge);
    h3.append(u"0123456789abcdefghijklmnopqrstuvwxyz", -1);  // passes the largest capacity
    EXPECT_TRUE(h3.isBogus());
    UnicodeString h4 = huge + huge;
    EXPECT_TRUE(h4.isBogus());
}

/* Counting hooks for heap and atomic use. */
std::atomic<int64_t> gMallocs{0}, gIncs{0}, gDecs{0};

void *countAlloc(const void *, size_t size) {
    ++gMallocs;
    return std::malloc(size);
}
void *countRealloc(const void *, void *mem, size_t size) {
    ++gMallocs;
    return std::realloc(mem, size);
}
void countFree(const void *, void *mem) { std::free(mem); }
int32_t countInc(const void *, int32_t *p) {
    ++gIncs;
    return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST);
}
int32_t countDec(const void *, int32_t *p) {
    ++gDecs;
    return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST);
}

void installCounters() {
    u_cleanup();
    UErrorCode ec = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, countAlloc, countRealloc, countFree, &ec);
    u_setAtomicIncDecFunctions(nullptr, countInc, countDec, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
}

TEST(UnicodeStringCost, ShortStringsNeverTouchTheHeap) {
    installCounters();
    {
        UnicodeString s(u"abc");
        s.append(u"defghij", 7);
        s.insert(0, (UChar32)0x1F600);
        s.append(u'k');  // 13 units
        EXPECT_EQ(s.length(), 13);
        UnicodeString copy(s);
        UnicodeString assigned;
        assigned = s;
        assigned.reverse();
        assigned.replace(0, 3, u"xy", 2);
        UnicodeString sub(s, 2, 5);
        UnicodeString inv("invariant", -1, US_INV);
        UnicodeString u8 = UnicodeString::fromUTF8("utf-8 text");
        s.trim();
        (void)s.getTerminatedBuffer();  // 13 units: the 14th needs the heap
        EXPECT_EQ(gMallocs.load(), 1);
        gMallocs = 0;
        UnicodeString t(u"twelve units");
        (void)t.getTerminatedBuffer();
        (void)t.hashCode();
        EXPECT_EQ(gMallocs.load(), 0);
    }
    EXPECT_EQ(gIncs.load(), 0);
    u_cleanup();
}

TEST(UnicodeStringCost, CopyCostsOneAtomicIncrement) {
    installCounters();
    {
        std::u16string text(200, u'c');
        UnicodeString s(text.data(), (int32_t)text.size());
        int64_t mallocs = gMallocs.load();
        EXPECT_EQ(mallocs, 1);
        gIncs = 0;
        gDecs = 0;
        UnicodeString copy(s);
        EXPECT_EQ(gIncs.load(), 1);
        EXPECT_EQ(gMallocs.load(), mallocs);
        UnicodeString assigned;
        assigned = s;
        EXPECT_EQ(gIncs.load(), 2);
        EXPECT_EQ(gMallocs.load(), mallocs);
        // Writing to a copy takes a private block and drops one reference.
        copy.setCharAt(0, u'C');
        EXPECT_EQ(gMallocs.load(), mallocs + 1);
        EXPECT_EQ(gDecs.load(), 1);
        // Appending to an owned, large-enough buffer needs nothing.
        copy.append(u'x');
        EXPECT_EQ(gMallocs.load(), mallocs + 1);
        EXPECT_EQ(gIncs.load(), 2);
    }
    EXPECT_EQ(gDecs.load(), 4);  // copy's private block, assigned, s (last: frees)
    u_cleanup();
}

TEST(UnicodeStringCost, RepeatedAppendsAreAmortised) {
    installCounters();
    {
        UnicodeString s;
        for (int i = 0; i < 100000; ++i) {
            s.append(u'a');
        }
        EXPECT_EQ(s.length(), 100000);
        // A quarter plus 128 units of slack per growth: about log(n)/log(1.25) blocks.
        EXPECT_LT(gMallocs.load(), 40);
    }
    u_cleanup();
}

}  // namespace
