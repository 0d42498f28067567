// The allocation-routing workload. Every entry runs a piece of the library
// while global operator new and malloc are watched; add the entries of a
// new family to kAllocWorkloads below.

#include "alloc_workload.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "conversion/ucnv_io.h"
#include "data/udatamem.h"
#include "data/udataswp.h"
#include "data/uinvswp.h"
#include "foundation/hash.h"
#include "foundation/putilimp.h"
#include "qel/uversion.h"
#include "foundation/uarrsort.h"
#include "foundation/uhash.h"
#include "foundation/ulist.h"
#include "foundation/uvector.h"
#include "foundation/uvectr32.h"
#include "props/propname.h"
#include "props/propsvec.h"
#include "props/ucase.h"
#include "props/ucol_swp.h"
#include "props/unames.h"
#include "props/utrie.h"
#include "props/utrie2.h"
#include "qel/bytestream.h"
#include "qel/ubidi.h"
#include "qel/ucnv.h"
#include "qel/ushape.h"
#include "qel/dtintrv.h"
#include "qel/parsepos.h"
#include "qel/stringpiece.h"
#include "qel/schriter.h"
#include "qel/uchar.h"
#include "qel/uchriter.h"
#include "qel/uiter.h"
#include "qel/locid.h"
#include "qel/uloc.h"
#include "qel/ures.h"
#include "qel/resbund.h"
#include "qel/ucat.h"
#include "locale/uresimp.h"
#include "locale/locbased.h"
#include "locale/locutil.h"
#include "locale/uresdata.h"
#include "qel/ucnv.h"
#include "qel/udata.h"
#include "qel/uenum.h"
#include "qel/unistr.h"
#include "qel/uscript.h"
#include "qel/uniset.h"
#include "qel/uset.h"
#include "qel/usetiter.h"
#include "qel/ustring.h"
#include "qel/utext.h"
#include "strings/unistr_hash.h"
#include "strings/ustr_imp.h"
#include "strings/ustrenum.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/singleton.h"
#include "foundation/ucln_cmn.h"
#include "foundation/uinvchar.h"
#include "foundation/umutex.h"
#include "qel/errorcode.h"
#include "qel/unorm.h"
#include "qel/unorm2.h"
#include "qel/uobject.h"
#include "qel/utrace.h"

namespace qelabi {
namespace {

// A result the compiler cannot drop.
volatile uintptr_t gSink;

// Folds the address, or a number cast to a pointer, into the volatile gSink, so the compiler has
// to compute the argument and keep the call that made it. The pointer is not dereferenced here, so
// null and integers dressed as pointers are fine.
void sink(const void *p) { gSink = gSink + (uintptr_t)p; }

// ---------------------------------------------------------------- foundation

void rawBlocks() {
    // The same block goes through one malloc and two reallocs. Each result replaces p, because a
    // realloc may move the block and leave the old address stale.
    void *p = uprv_malloc(40);
    sink(p);
    p = uprv_realloc(p, 4000);
    sink(p);
    // The zero-size realloc takes p over. Its result, not p, is what gets freed, and p is not used
    // again.
    uprv_free(uprv_realloc(p, 0));
    void *z = uprv_calloc(16, 16);
    sink(z);
    uprv_free(z);
    // Starts from a zero-size request and grows it to 8 bytes. The nested calls hand the block
    // from one to the next, so the outermost uprv_free sees whatever the realloc returned.
    uprv_free(uprv_realloc(uprv_malloc(0), 8));
}

// Static storage, so the slots start zeroed and reach their first umtx_lock without a umtx_init.
// One of them is destroyed by hand in mutexes(); the other three are left for the u_cleanup that
// follows the workload.
UMTX gSlots[4];

// Covers slots set up by their first lock, an explicit umtx_init on the library's own
// gQELInitMutex, one explicit destroy, and the null slot. The locks are released at once, so the
// order of the slots does not matter.
void mutexes() {
    for (UMTX &slot : gSlots) {
        umtx_lock(&slot);
        umtx_unlock(&slot);
    }
    umtx_init(&gQELInitMutex);
    // Destroyed after its unlock. What remains of the other slots must go away in u_cleanup, as
    // alloc_routing.cpp expects no live block after it.
    umtx_destroy(&gSlots[1]);
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
}

// A small UObject subclass used wherever this file needs a library object on the heap: singletons,
// plain and array new, and LocalPointer. It relies on the new and delete it gets from UObject,
// which is what routes it to the hooks. objects() also deletes one through a UObject pointer.
class Payload : public qel::UObject {
public:
    UOBJECT_DECLARE_RTTI();
    // Gives the object some size. It is left uninitialized and nothing here reads it.
    char bytes[48];
};
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Payload)

void *makePayload(const void *, UErrorCode &) { return new Payload; }

// The records behind the two singleton wrappers. They live at file scope because singletonCleanup,
// which runs from u_cleanup after singletons() has returned, has to find the instances again.
qel::SimpleSingleton gSimple = {nullptr};
qel::TriStateSingleton gTri = {nullptr, U_ZERO_ERROR, 0};

// Runs from u_cleanup and deletes both instances through the same wrapper types that created them.
// Without it the two Payload objects would still be counted as live when the test checks the
// hooks.
UBool singletonCleanup() {
    qel::SimpleSingletonWrapper<Payload>(gSimple).deleteInstance();
    qel::TriStateSingletonWrapper<Payload>(gTri).deleteInstance();
    return TRUE;
}

// Creates one instance through each wrapper, then asks the simple one again so that the path with
// an existing instance runs too. makePayload ignores its context, so null is passed for it.
void singletons() {
    UErrorCode status = U_ZERO_ERROR;
    sink(qel::SimpleSingletonWrapper<Payload>(gSimple).getInstance(makePayload, nullptr, status));
    sink(qel::TriStateSingletonWrapper<Payload>(gTri).getInstance(makePayload, nullptr, status));
    sink(qel::SimpleSingletonWrapper<Payload>(gSimple).getInstance(makePayload, nullptr, status));
    // Registered inside the workload because the test calls u_cleanup straight after it and then
    // expects no live blocks. The UCLN_COMMON_UPROPS slot is borrowed to carry this file's
    // function.
    ucln_common_registerCleanup(UCLN_COMMON_UPROPS, singletonCleanup);
}

// Takes the single, array and base-pointer forms of new and delete in turn, then an ErrorCode on
// the heap and one on the stack.
void objects() {
    Payload *p = new Payload;
    sink(p);
    delete p;
    // Array new and delete are separate operators from the single-object forms, so a class that
    // overrides just the latter would send this request to global new.
    Payload *arr = new Payload[5];
    sink(arr);
    delete[] arr;
    // Deleting through the base pointer depends on UObject's destructor being virtual, so that
    // Payload is destroyed and its block released as a whole.
    qel::UObject *base = new Payload;
    delete base;
    qel::ErrorCode *ec = new qel::ErrorCode;
    ec->set(U_MEMORY_ALLOCATION_ERROR);
    sink(ec->errorName());
    // The error set two lines up is still in place here, and the workload goes on to delete ec, so
    // a plain ErrorCode must return from assertSuccess on failure.
    ec->assertSuccess();
    delete ec;
    qel::ErrorCode local;
    sink(local.errorName());
    sink(u_errorName(U_INVALID_CHAR_FOUND));
}

// Shared by utrace_format and both callbacks. Each call overwrites the last text, and tracing()
// also passes the buffer's address as the value for %p.
char gTraceBuf[256];

// Formats the exit record into gTraceBuf with an indent of 2. Writing into a fixed buffer keeps
// the callback itself free of allocation.
void traceExit(const void *, int32_t, const char *fmt, va_list args) {
    utrace_vformat(gTraceBuf, (int32_t)sizeof gTraceBuf, 2, fmt, args);
}

void traceData(const void *, int32_t, int32_t, const char *fmt, va_list args) {
    utrace_vformat(gTraceBuf, (int32_t)sizeof gTraceBuf, 2, fmt, args);
}

// Expected to allocate nothing: its table entry has false for allocates. All texts and arrays are
// on the stack or static, and the output goes to gTraceBuf.
void tracing() {
    const UChar u[] = {u'a', u'b', 0};
    const int32_t v[] = {1, 2, 3};
    const char *strs[] = {"x", "y", nullptr};
    // The arguments pair up with the format: "text" for %s; u and -1 for %S; v and 3 for %vd; strs
    // and -1 for %vs; then one each for %p, %l and %c. The -1 lengths need the terminators in u
    // and strs. The int64_t cast matters because a variadic call would pass a plain int at the
    // wrong width.
    utrace_format(gTraceBuf, (int32_t)sizeof gTraceBuf, 4, "%s %S %vd %vs %p %l\n%c", "text", u,
                  -1, v, 3, strs, -1, (const void *)gTraceBuf, (int64_t)-1, 'z');
    // The callbacks ignore their context, so null is enough. With no entry callback set, the exit
    // and data records are what reach this file.
    utrace_setFunctions(nullptr, nullptr, traceExit, traceData);
    // The level has to be raised after the functions are set and before the two records below, or
    // they could be filtered out before reaching the callbacks.
    utrace_setLevel(UTRACE_VERBOSE);
    // The flags announce which values follow in the variable arguments, here a pointer and then a
    // status. They must match what is passed, since the formatter has no other way to know the
    // types.
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_PTR | UTRACE_EXITV_STATUS, (const void *)u, 0);
    utrace_data(UTRACE_UCNV_LOAD, UTRACE_INFO, "%s %d", "n", 3);
    sink(utrace_functionName(UTRACE_UCOL_OPEN));
}

// Two heap copies with their frees, then number formatting into stack buffers.
void byteStrings() {
    char *d = uprv_strdup("en_US_POSIX");
    sink(d);
    // Changes the text in place, which is why it works on the copy from uprv_strdup and not on a
    // literal.
    T_CString_toUpperCase(d);
    sink((const void *)(uintptr_t)T_CString_stricmp(d, "EN_us_posix"));
    uprv_free(d);
    // Copies the first 3 bytes and so yields "abc". The caller owns the block, as with
    // uprv_strdup.
    char *n = uprv_strndup("abcdef", 3);
    sink(n);
    uprv_free(n);
    char num[T_CSTRING_INT64_CAPACITY];
    T_CString_integerToString(num, -255, 16);
    // The longest decimal case: 19 digits and a minus sign make 20 characters, 21 with the
    // terminator. That has to fit in T_CSTRING_INT64_CAPACITY.
    T_CString_int64ToString(num, INT64_MIN, 10);
    UChar digits[12];
    uprv_itou(digits, 12, 0xbeef, 16, 6);
}

// The default locale ID is a heap copy; the code page and the version
// functions use static buffers. (The zone search opens files and
// directories, which the C library allocates for, so it is not here.)
void platform() {
    const char *id = uprv_getDefaultLocaleID();
    sink(id);
    sink(uprv_getDefaultCodepage());
    UVersionInfo v;
    u_getVersion(v);
    // The version goes to text and back again, so v ends up parsed from what u_versionToString
    // wrote.
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(v, text);
    u_versionFromString(v, text);
    sink(text);
    UErrorCode status = U_ZERO_ERROR;
    // A lookup without a library handle. It is run for its allocations alone, so neither the
    // result nor the status is checked.
    sink(reinterpret_cast<const void *>(uprv_dl_sym(nullptr, "x", &status)));
    // Truncating -1.5 gives -1, and the sum stays positive whether 2.5 rounds to 2 or 3. That
    // matters because converting a negative double to an unsigned type is undefined.
    sink(reinterpret_cast<void *>(static_cast<uintptr_t>(uprv_round(2.5) + uprv_trunc(-1.5))));
}

// Character conversions between ASCII, UTF-16 and EBCDIC in stack buffers. The table marks this
// entry as one that need not allocate.
void invariants() {
    const char *s = "root_en";
    UChar u[8];
    char back[8];
    // The length 8 counts the terminator of the 7-letter "root_en". So u, back and e all end in a
    // NUL, which the calls below with length -1 depend on.
    u_charsToUChars(s, u, 8);
    u_UCharsToChars(u, back, 8);
    sink((const void *)(uintptr_t)uprv_isInvariantString(back, -1));
    UDataSwapper ds;
    // A zeroed swapper on the stack stands in for one from udata_openSwapper, which keeps the heap
    // out of this workload. Its function pointers are null, so it can go only to functions that do
    // not call through them.
    std::memset(&ds, 0, sizeof ds);
    UErrorCode status = U_ZERO_ERROR;
    char e[8];
    uprv_ebcdicFromAscii(&ds, s, 8, e, &status);
    // Turns the EBCDIC copy back into ASCII, so that the next comparison has ASCII bytes in back
    // to set against the UTF-16 text in u.
    uprv_asciiFromEbcdic(&ds, e, 8, back, &status);
    sink((const void *)(uintptr_t)uprv_compareInvAscii(&ds, back, -1, u, -1));
    sink((const void *)(uintptr_t)uprv_compareInvEbcdicAsAscii(e, e));
}

void localHelpers() {
    qel::MaybeStackArray<int32_t, 4> a;
    // Goes past the 4 elements stored inside the object, so the array has to move to the heap.
    // Writing a[99] afterwards is valid only because the new capacity is 100.
    a.resize(100, -1);
    a[99] = 1;
    qel::LocalMemory<char> m(static_cast<char *>(uprv_malloc(10)));
    // Replaces the 10-byte block that m already owns with one of 20 bytes. No uprv_free appears
    // here, so m must release the first block now and the second when it goes out of scope.
    m.allocateInsteadAndReset(20);
    // Ownership passes to lp, whose destructor deletes the Payload at the end of the function.
    // getAlias lends the pointer without giving it up.
    qel::LocalPointer<Payload> lp(new Payload);
    sink(lp.getAlias());
}

// A workload that fails on the way exercises less than it claims: an
// unexpected failure ends the program with its name (write(2) and abort
// allocate nothing).
void require(UErrorCode status, const char *what) {
    // Warnings are not failures for U_FAILURE, so a status such as a "not terminated" warning
    // passes here and the workload goes on.
    if (U_FAILURE(status)) {
        // The message is kept as separate pieces and written one after another, which avoids
        // building it in a buffer.
        const char *parts[] = {"alloc workload: ", what, ": ", u_errorName(status), "\n"};
        for (const char *part : parts) {
            // The result is stored and then discarded because the program is about to abort. A
            // short write is not retried.
            ssize_t ignored = write(2, part, std::strlen(part));
            (void)ignored;
        }
        // Ends the whole test program, not just this entry, so the entries after it do not run.
        std::abort();
    }
}

// ------------------------------------------------------- containers, sorting

// A string block from the hooks: the prefix, 0 to 18 dashes (so that the
// lengths vary) and the number i.
char *numberedBlock(const char *prefix, int32_t i) {
    // Equal arguments give equal text in a fresh block, which lets callers build a second copy of
    // a key for a lookup. The caller owns the block and must free it with uprv_free or hand it to
    // a container whose deleter does.
    char num[T_CSTRING_INT64_CAPACITY];
    T_CString_integerToString(num, i, 10);
    size_t pl = std::strlen(prefix), nl = std::strlen(num);
    // For i = 5 the padding is 15 dashes, for i = 7 it is none. i must not be negative: the
    // remainder would be negative too and become a huge size_t.
    size_t pad = (size_t)(i % 7) * 3;
    // The extra byte is for the terminator, which the last memcpy brings along by copying nl + 1
    // bytes of num.
    char *s = static_cast<char *>(uprv_malloc(pl + nl + pad + 1));
    if (s == nullptr) {
        return nullptr;
    }
    std::memcpy(s, prefix, pl);
    std::memset(s + pl, '-', pad);
    std::memcpy(s + pl + pad, num, nl + 1);
    return s;
}

void hashTables() {
    UErrorCode status = U_ZERO_ERROR;
    // Owned keys and values: growth, replacement (the deleters run on the
    // old key and value), removal and the shrinking policy.
    UHashtable *h = uhash_open(uhash_hashChars, uhash_compareChars, uhash_compareChars, &status);
    // From here on the table owns what is put into it. Keys and values come from numberedBlock, so
    // uhash_freeBlock is the matching deleter for both.
    uhash_setKeyDeleter(h, uhash_freeBlock);
    uhash_setValueDeleter(h, uhash_freeBlock);
    for (int32_t i = 0; i < 3000; ++i) {
        uhash_put(h, numberedBlock("key", i), numberedBlock("value", i), &status);
    }
    // Puts 1000 entries again under keys that are equal in text but are new blocks. The table then
    // has to dispose of one key and one value for each put.
    for (int32_t i = 0; i < 3000; i += 3) {
        uhash_put(h, numberedBlock("key", i), numberedBlock("other", i), &status);
    }
    // A lookup compares without taking the key over, so the probe stays with this function and is
    // freed below.
    char *probe = numberedBlock("key", 5);
    if (uhash_get(h, probe) == nullptr || uhash_find(h, probe) == nullptr) {
        require(U_INTERNAL_PROGRAM_ERROR, "uhash_get");
    }
    uprv_free(probe);
    // Set once the table is full, so the 2950 removals that follow can make it shrink on the way
    // down to 50 entries.
    uhash_setResizePolicy(h, U_GROW_AND_SHRINK);
    for (int32_t i = 0; i < 2950; ++i) {
        char *k = numberedBlock("key", i);
        // k serves just to find the entry. The stored key and value go through the deleters, while
        // k itself is freed here.
        uhash_remove(h, k);
        uprv_free(k);
    }
    int32_t pos = UHASH_FIRST;
    const UHashElement *e;
    while ((e = uhash_nextElement(h, &pos)) != nullptr) {
        // Removes entries while the iteration is running. The loop continues from pos, not from e,
        // so the removed element is not touched again.
        if (pos % 2 == 0) {
            uhash_removeElement(h, e);
        }
    }
    // Integer keys in a caller record, an equal second table.
    UHashtable filled;
    uhash_init(&filled, uhash_hashLong, uhash_compareLong, uhash_compareLong, &status);
    // A heap-allocated table opened with a small size hint, which then takes 1000 entries and has
    // to grow. It gets the same pairs as filled, so the two should compare equal.
    UHashtable *sized = uhash_openSize(uhash_hashLong, uhash_compareLong, uhash_compareLong, 5, &status);
    for (int32_t i = 1; i <= 1000; ++i) {
        // The largest key is 1000 * 7919 = 7919000, well inside int32_t. Starting at 1 keeps zero
        // out of both keys and values.
        uhash_iputi(&filled, i * 7919, i, &status);
        uhash_iputi(sized, i * 7919, i, &status);
    }
    sink((const void *)(uintptr_t)uhash_equals(&filled, sized));
    for (int32_t i = 1; i <= 500; ++i) {
        sink((const void *)(uintptr_t)uhash_iremovei(sized, i * 7919));
    }
    uhash_removeAll(&filled);
    // filled is a record on the stack. Closing it releases the table's storage, while the record
    // itself is simply left behind by the function.
    uhash_close(&filled);
    uhash_close(sized);
    // UnicodeString keys, UVector values, nested tables.
    UHashtable *u = uhash_open(uhash_hashUnicodeString, uhash_compareUnicodeString, nullptr, &status);
    // Ownership is nested: the table deletes the UnicodeString key and the UVector value, and each
    // vector frees its own element blocks through the deleter given to its constructor.
    uhash_setKeyDeleter(u, uhash_deleteUnicodeString);
    uhash_setValueDeleter(u, uhash_deleteUVector);
    for (int32_t i = 0; i < 300; ++i) {
        qel::UnicodeString *key = new qel::UnicodeString((UChar32)(0x10000 + i), 40);
        qel::UVector *v = new qel::UVector(uhash_freeBlock, nullptr, status);
        v->addElement(numberedBlock("element", i), status);
        uhash_put(u, key, v, &status);
    }
    qel::UnicodeString probeKey((UChar32)0x10005, 40);
    sink(uhash_get(u, &probeKey));
    UHashtable *outer = uhash_open(uhash_hashLong, uhash_compareLong, nullptr, &status);
    // Closing outer deletes the inner Hashtable objects, and these in turn free their values. No
    // inner table is deleted by name in this function.
    uhash_setValueDeleter(outer, uhash_deleteHashtable);
    for (int32_t i = 0; i < 20; ++i) {
        qel::Hashtable *inner = new qel::Hashtable(uhash_hashChars, uhash_compareChars, nullptr, status);
        inner->setValueDeleter(uhash_freeBlock);
        // The key is a string literal, so the inner table gets a value deleter but no key deleter.
        // Adding one would hand static memory to uprv_free.
        inner->put((void *)"inner", numberedBlock("v", i), status);
        uhash_iput(outer, i, inner, &status);
    }
    // One check stands for all the calls above. It depends on the library functions leaving an
    // error that is already in status alone.
    require(status, "hash tables");
    uhash_close(outer);
    uhash_close(u);
    uhash_close(h);
}

// An element comparator for UVector whose tokens hold C strings. It compares the text, not the
// addresses.
int8_t compareBlocks(UHashTok a, UHashTok b) {
    int c = std::strcmp(static_cast<const char *>(a.pointer), static_cast<const char *>(b.pointer));
    // Reduces the strcmp result to -1, 0 or 1 before narrowing. A bare cast to int8_t could lose
    // the sign: 256 would become 0 and 200 would become -56.
    return (int8_t)(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// Gives the target its own copy of the string. Source and target vector both free their elements
// with uhash_freeBlock, so sharing the pointer would free the block twice.
void copyBlock(UHashTok *dst, UHashTok *src) {
    dst->pointer = uprv_strdup(static_cast<const char *>(src->pointer));
}

void vectors() {
    UErrorCode status = U_ZERO_ERROR;
    // Starts with a capacity of 1, so that the 2000 additions make the vector grow repeatedly. It
    // frees its elements and compares them by text.
    qel::UVector owned(uhash_freeBlock, uhash_compareChars, 1, status);
    for (int32_t i = 0; i < 2000; ++i) {
        // 37 and 2000 have no common factor, so the numbers 0 to 1999 each come up once, in
        // scattered order: 0, 37, 74 and so on. That gives sort() real work without equal
        // elements.
        owned.addElement(numberedBlock("e", (i * 37) % 2000), status);
    }
    owned.insertElementAt(numberedBlock("front", 0), 0, status);
    owned.sortedInsert(numberedBlock("e", 5000), compareBlocks, status);
    owned.sort(compareBlocks, status);
    owned.removeElementAt(3);
    // Orphaning takes the element out without running the deleter, so the block now belongs to
    // this function. Compare removeElementAt above, where the vector disposes of it.
    uprv_free(owned.orphanElementAt(7));
    // The vector takes the new block and has to free the one it held at index 1.
    owned.setElementAt(numberedBlock("replaced", 1), 1);
    qel::UVector copy(uhash_freeBlock, uhash_compareChars, status);
    // copyBlock duplicates each string, so owned and copy can both free their elements. The
    // comparison on the next line therefore has to go by text.
    copy.assign(owned, copyBlock, status);
    sink((const void *)(uintptr_t)(copy == owned));
    // Shrinks first, which drops elements and runs the deleter on them, then grows to 4000, far
    // past what is left.
    copy.setSize(100, status);
    copy.setSize(4000, status);
    copy.ensureCapacity(10000, status);
    copy.removeAllElements();
    qel::UVector ints(status);
    for (int32_t i = 0; i < 3000; ++i) {
        // Adds 3000 down to 1, so sorti gets the values in exactly reversed order.
        ints.addElement(3000 - i, status);
    }
    ints.sorti(status);
    qel::UVector *heapVector = new qel::UVector(10, status);
    // The address of status is just a pointer value to store. This vector was made without a
    // deleter, so deleting it frees no element.
    heapVector->addElement((void *)&status, status);
    delete heapVector;

    qel::UVector32 v32(status);
    for (int32_t i = 0; i < 5000; ++i) {
        // 5003 is prime and no multiple of 7919's factors is involved, so the 5000 values are all
        // different and arrive out of order. Nearly every insertion has to find a place in the
        // middle.
        v32.sortedInsert((i * 7919) % 5003, status);
    }
    // -1 is smaller than everything in the vector, so putting it first keeps the ascending order.
    // The assigned copy inherits that order, and retainAll below works on two sorted vectors.
    v32.insertElementAt(-1, 0, status);
    qel::UVector32 other(2, status);
    other.assign(v32, status);
    other.removeElementAt(10);
    sink((const void *)(uintptr_t)other.retainAll(v32));
    // The limit lies far below the roughly 5000 elements held at this point. The next request, 50,
    // is within it and the one for 20000 is beyond it. setSize takes no status, so what it does
    // about the limit does not show up in require.
    other.setMaxCapacity(100);
    other.ensureCapacity(50, status);
    other.setSize(20000);
    qel::UVector32 *heap32 = new qel::UVector32(status);
    heap32->addElement(1, status);
    delete heap32;

    // The stack owns its strings until they are popped.
    qel::UStack stack(uhash_freeBlock, nullptr, status);
    for (int32_t i = 0; i < 1000; ++i) {
        stack.push(numberedBlock("s", i), status);
    }
    for (int32_t i = 0; i < 400; ++i) {
        // pop hands the block to the caller, who frees it. 400 of the 1000 go this way, and the
        // other 600 are left to the stack's destructor.
        uprv_free(stack.pop());
    }
    qel::UStack istack(1, status);
    for (int32_t i = 0; i < 1000; ++i) {
        istack.push(i, status);
    }
    while (!istack.empty()) {
        sink((const void *)(uintptr_t)istack.popi());
    }
    require(status, "vectors");
}

// 504 bytes in all, which is above the 200-byte limit for sorting without heap scratch space.
struct Wide {
    int32_t key;
    char bytes[500];
};
// 300 items of 504 bytes come to 151200 bytes, which is why the array is static and not on the
// stack.
Wide gWide[300];

int32_t compareWide(const void *, const void *left, const void *right) {
    // The subtraction cannot overflow, because the keys set in sorting() are between 0 and 16.
    return static_cast<const Wide *>(left)->key - static_cast<const Wide *>(right)->key;
}

void sorting() {
    UErrorCode status = U_ZERO_ERROR;
    for (int32_t i = 0; i < 300; ++i) {
        // The keys repeat every 17 items, so each value occurs 17 or 18 times. With that many ties
        // the stable and the unstable sort take different decisions.
        gWide[i].key = (i * 131) % 17;
        gWide[i].bytes[0] = (char)i;
    }
    // Items above 200 bytes are moved through heap scratch space.
    uprv_sortArray(gWide, 300, (int32_t)sizeof(Wide), compareWide, nullptr, TRUE, &status);
    // Sorts the already ordered array once more, this time with the stable flag off.
    uprv_sortArray(gWide, 300, (int32_t)sizeof(Wide), compareWide, nullptr, FALSE, &status);
    static int32_t ints[4000];
    static uint16_t shorts[4000];
    for (int32_t i = 0; i < 4000; ++i) {
        // Gives values from -2000 to 2000, in scattered order. The products stay below 32 million,
        // so int32_t does not overflow.
        ints[i] = (i * 7919) % 4001 - 2000;
        shorts[i] = (uint16_t)(i * 7919);
    }
    uprv_sortArray(ints, 4000, 4, uprv_int32Comparator, nullptr, FALSE, &status);
    // Orders the same array again, now as unsigned numbers. The negative values move behind the
    // positive ones, since -1 reads as 0xffffffff.
    uprv_sortArray(ints, 4000, 4, uprv_uint32Comparator, nullptr, TRUE, &status);
    uprv_sortArray(shorts, 4000, 2, uprv_uint16Comparator, nullptr, TRUE, &status);
    require(status, "sorting");
}

// ------------------------------------------------------------------ strings

UChar gLong[5000];
// Scratch output for the string, UTF and UnicodeString workloads. These fill gLong again at their
// start because others change it, and nothing may rely on what an earlier workload left in either
// array.
UChar gLong2[5000];
// Large enough for 5000 UTF-16 units at the worst rate of 3 bytes per unit, 15000 bytes, with room
// for a terminator.
char gBytes[20000];
UChar32 gUtf32[5000];

// A text of every length of UTF-8 sequence and a surrogate pair, repeated.
int32_t fillLong(UChar *s, int32_t capacity) {
    // Seven units that make six code points and 1 + 2 + 3 + 4 + 1 + 1 = 12 bytes of UTF-8.
    static const UChar pattern[] = {u'a', u'\u00e9', u'\u4e00', 0xd83d, 0xde00, u' ', u'Z'};
    int32_t n = 0;
    // Copies whole patterns only, so a surrogate pair is not cut, and leaves room for the
    // terminator. A capacity of 5000 gives 714 patterns or 4998 units; 3000 gives 428 patterns or
    // 2996 units.
    while (n + 7 < capacity) {
        for (UChar c : pattern) {
            s[n++] = c;
        }
    }
    s[n] = 0;
    return n;
}

void stringFunctions() {
    int32_t n = fillLong(gLong, 5000);
    sink((const void *)(uintptr_t)u_strlen(gLong));
    sink((const void *)(uintptr_t)u_countChar32(gLong, n));
    // The text has 714 * 6 = 4284 code points, more than the 3000 asked about. The length -1 makes
    // the function find the end by itself.
    sink((const void *)(uintptr_t)u_strHasMoreChar32Than(gLong, -1, 3000));
    // Begins with a trail surrogate that in gLong always follows its lead. Each place where these
    // units occur therefore starts inside a surrogate pair, which the searches have to take into
    // account.
    static const UChar sub[] = {0xde00, u' ', u'Z', u'a', 0};
    sink(u_strFindFirst(gLong, n, sub, -1));
    sink(u_strFindLast(gLong, n, sub, 4));
    sink(u_strstr(gLong, sub));
    sink(u_strrstr(gLong, sub));
    sink(u_strchr32(gLong, 0x1f600));
    sink(u_memrchr32(gLong, 0x4e00, n));
    static const UChar set[] = {u'Z', u' ', 0};
    sink((const void *)(uintptr_t)u_strcspn(gLong, set));
    sink((const void *)(uintptr_t)u_strspn(gLong, set));
    sink(u_strpbrk(gLong, set));
    u_strcpy(gLong2, gLong);
    // One length is given and the other is -1, so a counted and a terminated string meet in one
    // comparison.
    sink((const void *)(uintptr_t)u_strCompare(gLong, n, gLong2, -1, TRUE));
    sink((const void *)(uintptr_t)u_strcmpCodePointOrder(gLong, gLong2));
    sink((const void *)(uintptr_t)u_memcmpCodePointOrder(gLong, gLong2, n));
    UChar *state = nullptr;
    // Tokenizing writes into the text, so it runs on the copy in gLong2. state carries the
    // position, and the later calls pass null for the string to continue from there.
    for (UChar *tok = u_strtok_r(gLong2, set, &state); tok != nullptr;
         tok = u_strtok_r(nullptr, set, &state)) {
        sink(tok);
    }
    u_memset(gLong2, u'x', 100);
    // Source and target overlap by 98 units, the case u_memmove exists for.
    u_memmove(gLong2 + 1, gLong2, 99);
    // Bounds the string for u_strncat, whatever the tokenizer left behind position 100. It ends at
    // 200 or earlier, so 50 more units and a terminator stay far inside the array.
    gLong2[200] = 0;
    u_strncat(gLong2, gLong, 50);
    // Escapes: a long escaped text in every form.
    static char escaped[6000];
    size_t k = 0;
    static const char *forms[] = {"\\u00e9", "\\U0001F600", "\\x41", "\\x{10FFFF}", "\\101",
                                  "\\n", "\\cA", "\\ud83d\\ude00", "plain"};
    while (k + 20 < sizeof escaped) {
        for (const char *f : forms) {
            size_t l = std::strlen(f);
            // Keeps a byte free for the terminator. The longest form has 12 characters, so this
            // break happens at k = 5987 or later, and then the outer condition k + 20 < 6000 is
            // false as well.
            if (k + l + 1 >= sizeof escaped) {
                break;
            }
            std::memcpy(escaped + k, f, l);
            k += l;
        }
    }
    escaped[k] = 0;
    // With no buffer and capacity 0 the call just measures. The next one writes the text.
    int32_t len = u_unescape(escaped, nullptr, 0);
    sink((const void *)(uintptr_t)u_unescape(escaped, gLong2, 5000));
    sink((const void *)(uintptr_t)len);
    u_unescape("\\x{", gLong2, 10);  // malformed
    UErrorCode status = U_ZERO_ERROR;
    // Length and capacity are both 10, so there is no room for a terminator. That is a warning and
    // not an error, so require lets it pass.
    sink((const void *)(uintptr_t)u_terminateUChars(gLong2, 10, 10, &status));
    require(status, "string functions");
}

void utfTransformations() {
    int32_t n = fillLong(gLong, 5000);
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = 0, subs = 0;
    // 714 patterns of 12 bytes give 8568 bytes, which u8 keeps for the way back because len is
    // overwritten by the next conversion.
    u_strToUTF8(gBytes, (int32_t)sizeof gBytes, &len, gLong, n, &status);
    int32_t u8 = len;
    u_strFromUTF8(gLong2, 5000, &len, gBytes, u8, &status);
    require(status, "UTF-8 round trip");
    u_strToUTF8(nullptr, 0, &len, gLong, -1, &status);  // measure
    // Measuring into no buffer reports an overflow by design. The status is reset so that the next
    // call does not return at once.
    status = U_ZERO_ERROR;
    u_strToUTF8(gBytes, 10, &len, gLong, n, &status);  // overflow
    status = U_ZERO_ERROR;
    // Converts again in full, because the lenient reader below gets the length -1 and needs
    // complete, terminated text after the cut-off attempt.
    u_strToUTF8(gBytes, (int32_t)sizeof gBytes, &len, gLong, n, &status);
    u_strFromUTF8Lenient(gLong2, 5000, &len, gBytes, -1, &status);
    require(status, "lenient UTF-8");
    // Ill-formed input, replaced.
    static char bad[3000];
    for (int32_t i = 0; i < 2999; ++i) {
        // Repeats 0xc0, 0xed, 0xa0, 'a', 'a'. 0xc0 is not a valid lead byte, and 0xed 0xa0 would
        // start an encoded surrogate, so each group has two kinds of ill-formed input between good
        // letters.
        bad[i] = (char)(i % 5 == 0 ? 0xc0 : i % 5 == 1 ? 0xed : i % 5 == 2 ? 0xa0 : 'a');
    }
    bad[2999] = 0;
    u_strFromUTF8WithSub(gLong2, 5000, &len, bad, -1, 0xfffd, &subs, &status);
    require(status, "UTF-8 with substitution");
    u_strFromUTF8(gLong2, 5000, &len, bad, -1, &status);  // fails
    // The strict conversion of the same bytes is meant to fail, so its error is dropped before the
    // next steps.
    status = U_ZERO_ERROR;
    UChar lone[1000];
    for (int32_t i = 0; i < 1000; ++i) {
        // Repeats a lead surrogate, 'q' and a trail surrogate. A trail is followed by a lead and
        // not the other way round, so all the surrogates are unpaired and must be substituted.
        lone[i] = (UChar)(i % 3 == 0 ? 0xd800 : i % 3 == 1 ? u'q' : 0xdc00);
    }
    u_strToUTF8WithSub(gBytes, (int32_t)sizeof gBytes, &len, lone, 1000, 0x1f600, &subs, &status);
    u_strToUTF32(gUtf32, 5000, &len, gLong, n, &status);
    int32_t n32 = len;
    u_strFromUTF32(gLong2, 5000, &len, gUtf32, n32, &status);
    u_strToUTF32WithSub(gUtf32, 5000, &len, lone, 1000, 0xfffd, &subs, &status);
    // Three values that are not code points to encode: one past 0x10ffff, one negative, which
    // UChar32 can hold because it is signed, and a surrogate. They are to be replaced with a
    // question mark.
    gUtf32[0] = 0x110000;
    gUtf32[1] = -5;
    gUtf32[2] = 0xdfff;
    u_strFromUTF32WithSub(gLong2, 5000, &len, gUtf32, n32, 0x3f, &subs, &status);
    // Puts a NUL inside the counted text, which modified UTF-8 writes as two bytes instead of one
    // zero byte. Index 17 is 2 * 7 + 3, the lead of a pair, so the trail at 18 is left alone; this
    // encoding writes surrogates one by one anyway.
    gLong[17] = 0;
    u_strToJavaModifiedUTF8(gBytes, (int32_t)sizeof gBytes, &len, gLong, n, &status);
    int32_t mu8 = len;
    // The substitution character -1 asks for strict conversion, so no count is requested either.
    // The next call reads the ill-formed bytes with a replacement.
    u_strFromJavaModifiedUTF8WithSub(gLong2, 5000, &len, gBytes, mu8, -1, nullptr, &status);
    u_strFromJavaModifiedUTF8WithSub(gLong2, 5000, &len, bad, 2999, 0xfffd, &subs, &status);
    require(status, "UTF-16, UTF-32 and modified UTF-8");
    // A buffer growing from a caller array onto the heap and further.
    UChar fixed[8];
    UChar *buffer = fixed;
    int32_t capacity = 8;
    // buffer starts as the array on the stack. The first call has to move it to the heap and the
    // second to grow a heap block. The last argument is the number of units to keep, so it follows
    // the previous capacity.
    u_growBufferFromStatic(fixed, &buffer, &capacity, 100, 8);
    u_growBufferFromStatic(fixed, &buffer, &capacity, 10000, 100);
    // The requested capacity of 10000 is the sign of success; anything else is reported as a
    // failed allocation.
    if (capacity != 10000) {
        require(U_MEMORY_ALLOCATION_ERROR, "u_growBufferFromStatic");
    }
    // buffer may still be the stack array, which must not go to uprv_free.
    if (buffer != fixed) {
        uprv_free(buffer);
    }
}

// ---------------------------------------------------------- UnicodeString

void unicodeStrings() {
    int32_t n = fillLong(gLong, 5000);
    UErrorCode status = U_ZERO_ERROR;
    qel::UnicodeString big(gLong, n);
    qel::UnicodeString shared(big);           // shares the heap text
    qel::UnicodeString assigned;
    assigned = big;                           // shares too
    shared.append((UChar32)0x10400);          // copy on write
    assigned.setCharAt(3, u'!');
    qel::UnicodeString fast;
    fast.fastCopyFrom(big);
    qel::UnicodeString alias(TRUE, gLong, n);  // read-only alias
    qel::UnicodeString aliasCopy(alias);
    aliasCopy.append(u'x');                    // leaves the alias
    // Wraps gLong2 as a writable buffer with length 0 and capacity 5000. The first append of 100
    // units fits; adding the 4998 of big makes 5098 and forces the text onto the heap.
    qel::UnicodeString writable(gLong2, 0, 5000);
    writable.append(big, 0, 100);
    writable.append(big);                      // outgrows the caller buffer
    // 3000 code points outside the BMP take 6000 units, so the capacity hint of 10 is far
    // exceeded.
    qel::UnicodeString filled(10, (UChar32)0x1f600, 3000);
    qel::UnicodeString sum = big + filled;
    // Replaces 714 single units with 16 units each, so the text grows by 714 * 15 = 10710 units in
    // this one call.
    sum.findAndReplace(qel::UnicodeString((UChar)0x4e00), qel::UnicodeString("long replacement", -1, qel::UnicodeString::kInvariant));
    // The calls return the string itself, so they work on sum in this order.
    sum.insert(5, filled).remove(10, 50).reverse().trim();
    sum.padLeading(sum.length() + 300, u'_');
    sum.padTrailing(sum.length() + 300);
    sum.handleReplaceBetween(0, 10, big);
    // Inserts a copy of the first 1000 units at 2000. Source and target are the same string.
    sum.copy(0, 1000, 2000);
    sink((const void *)(uintptr_t)sum.indexOf(filled));
    sink((const void *)(uintptr_t)sum.hashCode());
    sink((const void *)(uintptr_t)sum.countChar32());
    qel::UnicodeString sub(sum, 100, 2000);
    // tempSubString gives an alias into sub instead of a copy. It is used up within this
    // expression, before sub changes.
    sub.tempSubString(10, 50).extract(0, 10, gLong2, 0);
    // Opens the buffer for direct writing. Between this and releaseBuffer the string must not be
    // used in other ways. A null result means that nothing was opened and there is nothing to
    // release.
    UChar *buf = sub.getBuffer(20000);
    if (buf != nullptr) {
        buf[0] = u'B';
        sub.releaseBuffer(5000);
    }
    sink(sub.getTerminatedBuffer());
    // After releaseBuffer(5000) the text fills gLong2 exactly, with no room for a terminator. The
    // resulting warning is not a failure for require.
    sink((const void *)(uintptr_t)sub.extract(gLong2, 5000, status));
    require(status, "UnicodeString::extract");
    sink((const void *)(uintptr_t)sub.extract(0, 200, gBytes, (int32_t)sizeof gBytes, qel::UnicodeString::kInvariant));
    qel::UnicodeString *clone = static_cast<qel::UnicodeString *>(big.clone());
    delete clone;
    // UTF-8 and UTF-32 forms; toUTF8 into a checked array (a std::string
    // sink would allocate through global new).
    qel::CheckedArrayByteSink bytes(gBytes, (int32_t)sizeof gBytes);
    big.toUTF8(bytes);
    // Overflows on purpose and is therefore left out of the check at the end. It writes the same
    // leading 10 bytes into gBytes that are there already, so the full text survives for fromUTF8.
    qel::CheckedArrayByteSink small(gBytes, 10);
    big.toUTF8(small);
    qel::UnicodeString back = qel::UnicodeString::fromUTF8(qel::StringPiece(gBytes, bytes.NumberOfBytesWritten()));
    // Half of 8568 bytes is 4284, which is 357 whole patterns, so the cut does not fall inside a
    // UTF-8 sequence.
    back.setToUTF8(qel::StringPiece(gBytes, bytes.NumberOfBytesWritten() / 2));
    sink((const void *)(uintptr_t)big.toUTF32(gUtf32, 5000, status));
    qel::UnicodeString from32 = qel::UnicodeString::fromUTF32(gUtf32, 2000);
    qel::UnicodeString esc("a\\u00e9\\U0001F600 and a long tail to leave the inline buffer behind", -1,
                           qel::UnicodeString::kInvariant);
    qel::UnicodeString unesc = esc.unescape();
    unesc.setToBogus();
    // Assigning new text brings the string back from the bogus state set just before.
    unesc.setTo(big, 10);
    unesc.truncate(5);
    qel::UnicodeString *heap = new qel::UnicodeString(big);
    // Source and target are the same object. The append has to read the old text even if it moves
    // to a larger block.
    heap->append(*heap);
    delete heap;
    qel::StringPiece piece("a byte string", 6);
    piece.set("other");
    sink(piece.data());
    // Companion small classes.
    qel::ParsePosition pp(3);
    delete pp.clone();
    qel::DateInterval di(1.0, 2.0);
    delete di.clone();
    require(status, "UnicodeString");
    // A UnicodeString that runs out of memory turns bogus without setting a status, so the results
    // are checked for that separately. bytes must have held the whole text.
    if (big.isBogus() || sum.isBogus() || back.isBogus() || from32.isBogus() || bytes.Overflowed()) {
        require(U_MEMORY_ALLOCATION_ERROR, "UnicodeString contents");
    }
}

// ------------------------------------------------------------- enumerations

const char *const kNames[] = {"alpha", "beta",
                              "a name longer than the thirty-two bytes of the inline buffer",
                              "gamma",
                              ("an even longer name that makes the byte buffer grow once more "
                               "and then again when it is converted to UTF-16 text")};

// Every UText provider, heap and caller records, shallow and deep clones,
// edits; the character iterators and every UCharIterator form.
void textAccess() {
    int32_t n = fillLong(gLong, 3000);
    static char utf8[9000];
    int32_t n8 = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Holds back one byte, so that the terminator can be written at utf8[n8] whatever the length.
    u_strToUTF8(utf8, (int32_t)sizeof(utf8) - 1, &n8, gLong, n, &status);
    require(status, "u_strToUTF8");
    utf8[n8] = 0;
    qel::UnicodeString str(gLong, n);
    qel::UnicodeString rep(gLong, 200);
    qel::StringCharacterIterator sci(str);
    qel::UCharCharacterIterator uci(gLong, n);
    // A caller's record must be initialized this way before the first open. The last text below
    // uses it, while the other five pass null and get heap records.
    UText stack = UTEXT_INITIALIZER;
    UText *texts[6];
    // Opened with length -1, so this provider finds the end of the text as it goes and needs the
    // terminator.
    texts[0] = utext_openUTF8(nullptr, utf8, -1, &status);
    texts[1] = utext_openUChars(nullptr, gLong, n, &status);
    texts[2] = utext_openUnicodeString(nullptr, &str, &status);
    texts[3] = utext_openReplaceable(nullptr, &rep, &status);
    texts[4] = utext_openCharacterIterator(nullptr, &sci, &status);
    texts[5] = utext_openConstUnicodeString(&stack, &str, &status);
    require(status, "utext_open");
    UChar buffer[64];
    for (UText *ut : texts) {
        int64_t sum = 0;
        // Runs forward to the end and then back to the start, so both directions refill the
        // provider's chunks.
        for (UChar32 c = utext_next32From(ut, 0); c >= 0; c = UTEXT_NEXT32(ut)) {
            sum += c;
        }
        while (UTEXT_PREVIOUS32(ut) >= 0) {
        }
        sink((const void *)(uintptr_t)sum);
        // Goes through a shallow clone first and a deep one second.
        for (int deep = 0; deep < 2; ++deep) {
            UText *c = utext_clone(nullptr, ut, deep, FALSE, &status);
            require(status, "utext_clone");
            utext_moveIndex32(c, 100);
            sink((const void *)(uintptr_t)utext_extract(c, 10, 90, buffer, 64, &status));
            // The 80 native units asked for can exceed the 64 of buffer. Such an overflow is
            // expected and is cleared for the edits below.
            status = U_ZERO_ERROR;
            if (utext_isWritable(c)) {
                // Puts 30 units in the place of 15, so the text gets longer. The target 100 of the
                // move that follows lies outside the moved range 0 to 40, as it must.
                utext_replace(c, 5, 20, buffer, 30, &status);
                utext_copy(c, 0, 40, 100, TRUE, &status);
                require(status, "utext_replace");
            }
            utext_close(c);
        }
    }
    for (UText *&ut : texts) {
        // Stores what utext_close returns, so the array does not keep pointers to heap records
        // that are gone. The stack record is closed in the same way.
        ut = utext_close(ut);
    }
    qel::CharacterIterator *clone = uci.clone();
    delete clone;
    clone = sci.clone();
    sink((const void *)(uintptr_t)clone->hashCode());
    delete clone;
    UCharIterator a, b;
    uiter_setUTF8(&a, utf8, n8);
    uiter_setCharacterIterator(&b, &uci);
    // Both iterators run over the same text, one from UTF-8 and one from UTF-16, so the comparison
    // goes through to the end.
    sink((const void *)(uintptr_t)u_strCompareIter(&a, &b, TRUE));
    uiter_setReplaceable(&a, &rep);
    uiter_setString(&b, gLong, n);
    sink((const void *)(uintptr_t)u_strCompareIter(&a, &b, FALSE));
}

void enumerations() {
    UErrorCode status = U_ZERO_ERROR;
    // The two long names in kNames make the conversion buffers grow while the enumeration is read.
    UEnumeration *en = uenum_openCharStringsEnumeration(kNames, 5, &status);
    sink((const void *)(uintptr_t)uenum_count(en, &status));
    int32_t len;
    while (uenum_unext(en, &len, &status) != nullptr) {
    }
    // Returns to the first name, so that the second loop reads them all again as bytes.
    uenum_reset(en, &status);
    while (uenum_next(en, &len, &status) != nullptr) {
    }
    uenum_close(en);
    // Class form over the flat form and back again.
    qel::UStringEnumeration *cls =
        new qel::UStringEnumeration(uenum_openCharStringsEnumeration(kNames, 5, &status));
    while (cls->snext(status) != nullptr) {
    }
    cls->reset(status);
    while (cls->next(&len, status) != nullptr) {
    }
    cls->reset(status);
    while (cls->unext(&len, status) != nullptr) {
    }
    // flat takes cls over. Closing flat must delete it, so cls is not deleted here.
    UEnumeration *flat = uenum_openFromStringEnumeration(cls, &status);
    uenum_reset(flat, &status);
    while (uenum_next(flat, &len, &status) != nullptr) {
    }
    uenum_reset(flat, &status);
    while (uenum_unext(flat, &len, &status) != nullptr) {
    }
    uenum_close(flat);
    // A string list, owned and borrowed strings, as an enumeration.
    UList *list = ulist_createEmptyList(&status);
    for (int32_t i = 0; i < 200; ++i) {
        // TRUE gives the string to the list, which frees it. The literal added below passes FALSE
        // because it must not be freed.
        ulist_addItemEndList(list, numberedBlock("item", i), TRUE, &status);
    }
    ulist_addItemBeginList(list, "borrowed", FALSE, &status);
    // numberedBlock("item", 5) has 15 dashes before the 5, so no entry reads "item5" and the
    // search has to go through the whole list.
    sink((const void *)(uintptr_t)ulist_containsString(list, "item5", 5));
    // The enumeration record is built by hand, from a library block, because closeFn has to free
    // it together with the list. After uenum_close neither is released here.
    UEnumeration *le = static_cast<UEnumeration *>(uprv_malloc(sizeof(UEnumeration)));
    if (le != nullptr) {
        // Clears the fields that are not set below, so that uenum_unextDefault finds no stale
        // buffer pointer in the record.
        std::memset(le, 0, sizeof *le);
        le->context = list;
        le->closeFn = ulist_close_keyword_values_iterator;
        le->countFn = ulist_count_keyword_values;
        le->unextFn = uenum_unextDefault;
        le->nextFn = ulist_next_keyword_value;
        le->resetFn = ulist_reset_keyword_values_iterator;
        uenum_reset(le, &status);
        while (uenum_unext(le, &len, &status) != nullptr) {
        }
        uenum_close(le);
    } else {
        // Without an enumeration there is no closeFn to free the list, so it is deleted directly.
        ulist_deleteList(list);
    }
    require(status, "enumerations");
}

// -------------------------------------------------------------------- tries

// Serialized images; 4-byte aligned for the trie readers.
alignas(16) uint8_t gImage[1 << 20];
// Second image buffer, the target of swaps and of the second legacy serialization.
alignas(16) uint8_t gImage2[1 << 20];

// Counts ranges through the context pointer. The callback type has it const, but callers pass the
// address of a plain int32_t, so casting const away is valid. TRUE keeps the enumeration going.
UBool countRange(const void *context, UChar32, UChar32, uint32_t) {
    ++*static_cast<int32_t *>(const_cast<void *>(context));
    return TRUE;
}

// Used as the value mapping of utrie2_enum. Neighboring ranges whose mapped values are equal can
// be reported as one: 2 and 3 both become 1.
uint32_t halveValue(const void *, uint32_t value) { return value >> 1; }

// Returns an unfrozen trie with initial value 0 and error value 0xbad. The caller owns it and
// closes it. All values fit in 16 bits, as the 16-bit freeze later needs.
UTrie2 *buildTrie2(UErrorCode *status) {
    UTrie2 *t = utrie2_open(0, 0xbad, status);
    // Many distinct values grow the builder's data array more than once.
    for (UChar32 c = 0; c < 0x30000; c += 3) {
        utrie2_set32(t, c, (uint32_t)(c & 0x3ff), status);
    }
    utrie2_setRange32(t, 0x40000, 0x10ffff, 0x1234, TRUE, status);
    // This range lies inside the one just set to 0x1234. With overwrite off, just places that
    // still have the initial value would change, so it alters nothing and runs the check for that.
    utrie2_setRange32(t, 0x50000, 0x60000, 0x55, FALSE, status);
    // Sets values for lead surrogates as code units, which are kept apart from those for code
    // points. The step of 5 includes 0xd805, which utrie2Lifecycle looks up.
    for (UChar32 lead = 0xd800; lead < 0xdc00; lead += 5) {
        utrie2_set32ForLeadSurrogateCodeUnit(t, lead, 0x77, status);
    }
    return t;
}

// Takes a trie from builder to frozen form, image, reopened trie, copies, thawed copy and swapped
// image. status runs through all of it and is checked once at the end.
void utrie2Lifecycle() {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *t = buildTrie2(&status);
    // Cloned before t is frozen, because it is still modified on the next line.
    UTrie2 *thawedBuilder = utrie2_clone(t, &status);  // a builder copy
    utrie2_set32(thawedBuilder, 0x41, 1, &status);
    int32_t ranges = 0;
    utrie2_enum(thawedBuilder, nullptr, countRange, &ranges);
    utrie2_freeze(t, UTRIE2_16_VALUE_BITS, &status);
    utrie2_freeze(thawedBuilder, UTRIE2_32_VALUE_BITS, &status);
    int32_t length = utrie2_serialize(t, gImage, (int32_t)sizeof gImage, &status);
    int32_t actual = 0;
    // The opened trie reads straight from gImage instead of copying it, so that buffer must stay
    // unchanged while opened is in use.
    UTrie2 *opened = utrie2_openFromSerialized(UTRIE2_16_VALUE_BITS, gImage, length, &actual, &status);
    UTrie2 *frozenCopy = utrie2_clone(opened, &status);  // owns a copy of the image
    UTrie2 *thawed = utrie2_cloneAsThawed(frozenCopy, &status);
    // With overwrite off the value 9 goes to the places that still have the initial value 0.
    utrie2_setRange32(thawed, 0, 0x10ffff, 9, FALSE, &status);
    utrie2_freeze(thawed, UTRIE2_32_VALUE_BITS, &status);
    utrie2_enum(thawed, halveValue, countRange, &ranges);
    utrie2_enumForLeadSurrogate(opened, 0xd805, nullptr, countRange, &ranges);
    // Samples the code points in steps of 97, which visits many different blocks without reading
    // them all.
    for (UChar32 c = 0; c < 0x110000; c += 97) {
        sink((const void *)(uintptr_t)(utrie2_get32(opened, c) + utrie2_get32(thawed, c)));
    }
    sink((const void *)(uintptr_t)utrie2_get32FromLeadSurrogateCodeUnit(opened, 0xd805));
    sink((const void *)(uintptr_t)utrie2_getVersion(gImage, length, TRUE));
    // Swap to big-endian and back, in place and into another buffer.
    UDataSwapper *toBig = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
    UDataSwapper *toLittle = udata_openSwapper(TRUE, U_ASCII_FAMILY, FALSE, U_ASCII_FAMILY, &status);
    // Input length -1 and no output just measure the image. The result is the exact length for the
    // two real swaps.
    int32_t swapped = utrie2_swap(toBig, gImage, -1, nullptr, &status);
    utrie2_swap(toBig, gImage, swapped, gImage2, &status);
    utrie2_swap(toLittle, gImage2, swapped, gImage2, &status);
    // Overwrites the image that opened reads from. From here on opened is closed but not read.
    int32_t length32 = utrie2_serialize(thawedBuilder, gImage, (int32_t)sizeof gImage, &status);
    utrie2_swap(toBig, gImage, length32, gImage2, &status);
    udata_closeSwapper(toBig);
    udata_closeSwapper(toLittle);
    UTrie2 *dummy = utrie2_openDummy(UTRIE2_32_VALUE_BITS, 5, 6, &status);
    sink((const void *)(uintptr_t)utrie2_get32(dummy, 0x10000));
    utrie2_close(dummy);
    utrie2_close(thawed);
    utrie2_close(frozenCopy);
    utrie2_close(opened);
    utrie2_close(thawedBuilder);
    utrie2_close(t);
    // Overflowing serialization and an unfrozen trie: errors, no leaks.
    UErrorCode e = U_ZERO_ERROR;
    // Has its own error variable, so the intended failure does not reach the require below.
    UTrie2 *open = utrie2_open(1, 2, &e);
    utrie2_serialize(open, gImage, 0, &e);
    utrie2_close(open);
    require(status, "UTrie2");
}

UBool countLegacyRange(const void *context, UChar32, UChar32, uint32_t) {
    ++*static_cast<int32_t *>(const_cast<void *>(context));
    return TRUE;
}

// Data memory for the builder cloned into caller storage. It must outlive that builder, and its
// 70000 entries are passed as the capacity.
uint32_t gAliasData[70000];

void legacyTrieAndVectors() {
    UErrorCode status = U_ZERO_ERROR;
    // Builders on the heap and in caller memory, cloned, serialized, swapped.
    UTrieBuilder *b = utrie_open(nullptr, nullptr, 200000, 0, 0, TRUE);
    for (UChar32 c = 0; c < 0x20000; c += 5) {
        utrie_set32(b, c, (uint32_t)c & 0xfff);
    }
    // The limit 0x110000 is exclusive in this older interface, while utrie2_setRange32 above takes
    // the inclusive end 0x10ffff.
    utrie_setRange32(b, 0x30000, 0x110000, 0x44, TRUE);
    UTrieBuilder *copy = utrie_clone(nullptr, b, nullptr, 0);
    UTrieBuilder fill;
    // Uses the record fill and gAliasData instead of the heap. It is still closed like the others
    // below.
    UTrieBuilder *aliased = utrie_clone(&fill, b, gAliasData, 70000);
    sink((const void *)(uintptr_t)utrie_get32(copy, 0x105, nullptr));
    int32_t length = utrie_serialize(b, gImage, (int32_t)sizeof gImage, nullptr, TRUE, &status);
    // Replaces length with that of the image in gImage2. The unserialize and swap calls below work
    // on this second image, not on the first one.
    length = utrie_serialize(copy, gImage2, (int32_t)sizeof gImage2, nullptr, FALSE, &status);
    UTrie trie;
    utrie_unserialize(&trie, gImage2, length, &status);
    int32_t ranges = 0;
    utrie_enum(&trie, nullptr, countLegacyRange, &ranges);
    UTrie2 *converted = utrie2_fromUTrie(&trie, 0, &status);
    utrie2_close(converted);
    UDataSwapper *toBig = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
    // Writes over the first image in gImage, which is no longer needed, and leaves gImage2 intact
    // for the trie that reads from it.
    utrie_swap(toBig, gImage2, length, gImage, &status);
    udata_closeSwapper(toBig);
    alignas(4) static uint8_t dummyData[6000];
    UTrie dummy;
    utrie_unserializeDummy(&dummy, dummyData, (int32_t)sizeof dummyData, 3, 4, FALSE, &status);
    utrie_close(aliased);
    utrie_close(copy);
    utrie_close(b);

    // Property vectors: many ranges in three columns, compacted three ways.
    for (int way = 0; way < 3; ++way) {
        // A fresh set of vectors for each way, because compaction changes them for good and no
        // values can be set afterwards.
        UPropsVectors *pv = upvec_open(3, &status);
        for (UChar32 c = 0; c < 0x30000; c += 11) {
            // The two ranges of each step overlap, from c + 2 on, so existing rows have to be
            // split. They also go to different columns, and the column moves on with way.
            upvec_setValue(pv, c, c + 4, way, (uint32_t)(c % 29), 0xff, &status);
            upvec_setValue(pv, c + 2, c + 7, (way + 1) % 3, (uint32_t)(c % 13) << 8, 0xff00, &status);
        }
        // A special code point that stands for the initial value instead of a character.
        upvec_setValue(pv, UPVEC_INITIAL_VALUE_CP, UPVEC_INITIAL_VALUE_CP, 0, 1, 0xff, &status);
        sink((const void *)(uintptr_t)upvec_getValue(pv, 0x111, 0));
        if (way == 0) {
            UTrie2 *rows = upvec_compactToUTrie2WithRowIndexes(pv, &status);
            utrie2_close(rows);
        } else if (way == 1) {
            // The handler creates the trie and leaves it in ctx. It belongs to this function,
            // which freezes and closes it; the older variant below does the same with newTrie.
            UPVecToUTrie2Context ctx = {nullptr, 0, 0, 0};
            upvec_compact(pv, upvec_compactToUTrie2Handler, &ctx, &status);
            utrie2_freeze(ctx.trie, UTRIE2_16_VALUE_BITS, &status);
            utrie2_close(ctx.trie);
        } else {
            UPVecToUTrieContext ctx = {nullptr, 200000, 0, TRUE};
            upvec_compact(pv, upvec_compactToUTrieHandler, &ctx, &status);
            utrie_close(ctx.newTrie);
        }
        int32_t rowsCount = 0, columns = 0;
        sink(upvec_getArray(pv, &rowsCount, &columns));
        // The cloned array is a separate block owned by the caller, while upvec_getArray above
        // lends the one inside pv.
        uprv_free(upvec_cloneArray(pv, &rowsCount, &columns, &status));
        upvec_close(pv);
    }
    require(status, "UTrie and property vectors");
}

// ----------------------------------------------------------------- swapping

char gPrinted[512];

// Set as the error printer of a swapper. The text ends up in gPrinted, cut to its size, and no
// stdio is involved.
void printToBuffer(void *, const char *fmt, va_list args) {
    // The formatting of utrace, which never allocates.
    utrace_vformat(gPrinted, (int32_t)sizeof gPrinted, 0, fmt, args);
}

// Writes a standard data header of 32 bytes (little-endian, ASCII) with
// the format, then the payload text; returns the item length (16-aligned).
int32_t writeItem(uint8_t *at, const char *format, const char *text) {
    // Clears the header first, so the fields not written below are zero, among them the flags for
    // little-endian and ASCII.
    std::memset(at, 0, 32);
    uint16_t headerSize = 32, infoSize = 20;
    // The 16-bit sizes are copied in the byte order of the machine, so the header is right on a
    // little-endian one.
    std::memcpy(at, &headerSize, 2);
    at[2] = 0xda;
    at[3] = 0x27;
    std::memcpy(at + 4, &infoSize, 2);
    at[10] = 2;
    std::memcpy(at + 12, format, 4);
    at[16] = 1;
    std::memcpy(at + 24, "QEL", 4);
    size_t l = std::strlen(text) + 1;
    std::memcpy(at + 32, text, l);
    // Rounds up to a multiple of 16. For "even item" with its terminator 32 + 10 becomes 48; "odd"
    // and "payload" give 48 as well. The bytes between the text and that end are not written.
    return (int32_t)((32 + l + 15) & ~(size_t)15);
}

// A "CmnD" package of count items named <package>/<prefix><i>.tst in
// caller memory (names in ascending byte order); returns its length.
int32_t writePackage(uint8_t *buf, int32_t capacity, const char *package, const char *prefix,
                     int32_t count) {
    int32_t at = writeItem(buf, "CmnD", "");
    // Drops the 48 returned for an empty text. The table of contents starts right after the
    // header, over the terminator that writeItem put there.
    at = 32;  // the package header carries no payload
    uint8_t *toc = buf + at;
    uint32_t c = (uint32_t)count;
    std::memcpy(toc, &c, 4);
    // Offsets in the table count from toc. The names begin after the 4-byte count and 8 bytes for
    // each entry: 4 + 8 * 12 = 100 for 12 items.
    int32_t pos = 4 + 8 * count;
    // Limits count to 400. The largest package built here has 300 items.
    uint32_t nameOffsets[400];
    for (int32_t i = 0; i < count; ++i) {
        char num[8];
        // Two letters number the items in ascending order, as the lookup by name needs: 0 is "aa",
        // 27 is "bb" and 299 is "ln".
        num[0] = (char)('a' + i / 26 % 26);
        num[1] = (char)('a' + i % 26);
        num[2] = 0;
        nameOffsets[i] = (uint32_t)pos;
        int32_t l = (int32_t)std::strlen(package);
        std::memcpy(toc + pos, package, (size_t)l);
        toc[pos + l] = '/';
        pos += l + 1;
        l = (int32_t)std::strlen(prefix);
        std::memcpy(toc + pos, prefix, (size_t)l);
        pos += l;
        std::memcpy(toc + pos, num, 2);
        // The 5 bytes include the terminator of the name. With the two letters before it that
        // makes the 7 added to pos.
        std::memcpy(toc + pos + 2, ".tst", 5);
        pos += 7;
    }
    // Aligns the first item to 16 bytes counted from the start of the package, hence at + pos.
    // Items are multiples of 16 long, so the later ones stay aligned.
    while ((at + pos) % 16 != 0) {
        toc[pos++] = 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        uint32_t dataOffset = (uint32_t)pos;
        std::memcpy(toc + 4 + 8 * i, &nameOffsets[i], 4);
        std::memcpy(toc + 8 + 8 * i, &dataOffset, 4);
        // Stops when fewer than 64 bytes remain, enough for one 48-byte item. Callers must pass a
        // buffer that holds everything, since the count at the start is already written: 300 items
        // need 21344 of the 65536 bytes of gPackage.
        if (at + pos + 64 > capacity) {
            break;
        }
        pos += writeItem(toc + pos, "TstA", i % 2 == 0 ? "even item" : "odd");
    }
    return at + pos;
}

// The callback udata_swapPackage uses for the items. It swaps the header and passes the payload
// through unchanged, as the test items have no real format of their own.
int32_t swapPackageItem(void *, const UDataSwapper *ds, const char *, const void *inData,
                        int32_t length, void *outData, UErrorCode *pErrorCode) {
    int32_t header = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    // A negative length asks for the size alone. 16 is right for the items of writePackage, whose
    // payloads are all padded from 32 to 48 bytes.
    if (length < 0) {
        return header + 16;
    }
    // When swapping in place the payload is already where it belongs, so it is copied just for a
    // separate output.
    if (U_SUCCESS(*pErrorCode) && inData != outData) {
        std::memcpy(static_cast<uint8_t *>(outData) + header,
                    static_cast<const uint8_t *>(inData) + header, (size_t)(length - header));
    }
    return length;
}

alignas(16) uint8_t gPackage[1 << 16];
alignas(16) uint8_t gPackage2[1 << 16];

// Builds a package, measures it and swaps it to big-endian EBCDIC in a second buffer. swappers()
// calls it with 8 items and the workload table with 300, to reach both sizes of name table.
void swapPackage(int32_t count) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = writePackage(gPackage, (int32_t)sizeof gPackage, "pkg", "item", count);
    UDataSwapper *ds = udata_openSwapperForInputData(gPackage, length, TRUE, U_EBCDIC_FAMILY, &status);
    // The first pass has no output and an unknown length, which makes swapPackageItem take its
    // negative-length branch.
    sink((const void *)(uintptr_t)udata_swapPackage(ds, gPackage, -1, nullptr, swapPackageItem, nullptr, &status));
    udata_swapPackage(ds, gPackage, length, gPackage2, swapPackageItem, nullptr, &status);
    udata_closeSwapper(ds);
    require(status, "package swap");
}

void swappers() {
    UErrorCode status = U_ZERO_ERROR;
    for (int forms = 0; forms < 16; ++forms) {
        // The four bits of forms choose input byte order, input charset, output byte order and
        // output charset. So 6, binary 0110, means little-endian EBCDIC to big-endian ASCII.
        UDataSwapper *ds = udata_openSwapper((UBool)(forms & 1), (uint8_t)(forms >> 1 & 1),
                                             (UBool)(forms >> 2 & 1), (uint8_t)(forms >> 3 & 1), &status);
        // Set before anything can report an error, so that messages go to the fixed buffer.
        ds->printError = printToBuffer;
        uint16_t a16[64];
        uint32_t a32[64];
        for (int i = 0; i < 64; ++i) {
            a16[i] = (uint16_t)i;
            // All four bytes of each value are equal, so 3 gives 0x03030303 and reads the same
            // after a byte swap. The 16-bit values do change: 3 becomes 0x0300.
            a32[i] = (uint32_t)i * 0x01010101u;
        }
        // Swaps in place. The length is in bytes, not in elements.
        ds->swapArray16(ds, a16, (int32_t)sizeof a16, a16, &status);
        ds->swapArray32(ds, a32, (int32_t)sizeof a32, a32, &status);
        sink((const void *)(uintptr_t)udata_readInt32(ds, (int32_t)a32[3]));
        sink((const void *)(uintptr_t)udata_readInt16(ds, (int16_t)a16[3]));
        udata_printError(ds, "%s %d\n", "swapper", forms);
        udata_closeSwapper(ds);
    }
    // Headers and invariant strings, from ASCII to EBCDIC and back.
    alignas(16) static uint8_t item[256];
    alignas(16) static uint8_t out[256];
    int32_t length = writeItem(item, "TstA", "payload");
    UDataSwapper *ds = udata_openSwapperForInputData(item, length, TRUE, U_EBCDIC_FAMILY, &status);
    udata_swapDataHeader(ds, item, length, out, &status);
    static const char block[] = "one\0two\0three\0\0\0";
    char outBlock[sizeof block];
    udata_swapInvStringBlock(ds, block, (int32_t)sizeof block, outBlock, &status);
    // Opened on the result of the first swap, so it detects big-endian EBCDIC there and converts
    // back to little-endian ASCII in place.
    UDataSwapper *back = udata_openSwapperForInputData(out, length, FALSE, U_ASCII_FAMILY, &status);
    udata_swapDataHeader(back, out, length, out, &status);
    UErrorCode bad = U_ZERO_ERROR;
    udata_swapDataHeader(ds, block, (int32_t)sizeof block, outBlock, &bad);  // no header: an error
    udata_closeSwapper(back);
    // An inverse UCA table: header, rows and continuations.
    alignas(16) static uint8_t inv[512];
    int32_t invLength = writeItem(inv, "InvC", "");
    // Sets format version 2.1 over the 1 that writeItem put in the same place.
    inv[16] = 2;
    inv[17] = 1;
    // With 3 rows of 12 bytes from offset 32, the continuations start at 68. Five of them take 10
    // bytes, and 78 rounded up to a multiple of 4 gives a size of 80. The offsets count from the
    // end of the header, so all of it fits in inv and out.
    uint32_t rows = 3, conts = 5, table = 32, contsAt = table + 12 * rows,
             size = (contsAt + 2 * conts + 3) & ~3u;
    uint32_t words[5] = {size, rows, conts, table, contsAt};
    // The payload starts right after the 32-byte header, not at the padded length that writeItem
    // returned.
    invLength = 32;
    std::memcpy(inv + invLength, words, sizeof words);
    UDataSwapper *invDs = udata_openSwapper(FALSE, U_ASCII_FAMILY, TRUE, U_ASCII_FAMILY, &status);
    int32_t invSize = ucol_swapInverseUCA(invDs, inv, -1, nullptr, &status);
    ucol_swapInverseUCA(invDs, inv, invSize, out, &status);
    udata_closeSwapper(invDs);
    udata_closeSwapper(ds);
    require(status, "swappers");
    // A package of a few items (its table sorts on the stack).
    swapPackage(8);
}

// -------------------------------------------------------------- properties

UBool countTypeRange(const void *context, UChar32, UChar32, UCharCategory) {
    ++*static_cast<int32_t *>(const_cast<void *>(context));
    return TRUE;
}

void propertySweeps() {
    uint32_t sum = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Visits all 1114112 code points. The results are added up so that no lookup can be dropped;
    // the unsigned sum may wrap without harm.
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        sum += (uint32_t)u_charType(c);
        sum += u_isalpha(c) + u_isspace(c) + u_isdigit(c) + u_isUAlphabetic(c) + u_isIDPart(c);
        sum += (uint32_t)uscript_getScript(c, &status);
        sum += (uint32_t)ublock_getCode(c);
        sum += (uint32_t)u_charDirection(c) + u_isMirrored(c) + (uint32_t)u_charMirror(c);
        // The remaining lookups run for one code point in 256, or 4352 times, to keep the sweep
        // short.
        if ((c & 0xff) == 0) {
            UVersionInfo age;
            u_charAge(c, age);
            sum += age[0] + (uint32_t)u_getNumericValue(c) + (uint32_t)u_charDigitValue(c);
            sum += (uint32_t)u_digit(c, 36);
        }
    }
    int32_t ranges = 0;
    u_enumCharTypes(countTypeRange, &ranges);
    UVersionInfo v;
    u_getUnicodeVersion(v);
    sink((const void *)(uintptr_t)(sum + (uint32_t)ranges + v[0]));
    require(status, "property sweeps");
}

// A context iterator over a fixed text, for the conditional case mappings.
struct CaseText {
    // index is the character being mapped, pos the next one to read and dir the step between
    // reads. caseTextNext changes the last two.
    const UChar32 *text;
    int32_t length, index, pos, dir;
};

// Hands the case mapping functions the characters around index. A nonzero dir starts anew beside
// index, and 0 continues the same way. It returns -1 beyond either end.
UChar32 caseTextNext(void *context, int8_t dir) {
    CaseText *t = (CaseText *)context;
    if (dir != 0) {
        t->dir = dir;
        // For index 2 and dir -1 this reads text[1], then text[0] on a call with 0, then reports
        // the end. The first call for a context must have a nonzero dir, since the initial step of
        // 0 would not move.
        t->pos = t->index + dir;
    }
    if (t->pos < 0 || t->pos >= t->length) {
        return -1;
    }
    UChar32 c = t->text[t->pos];
    t->pos += t->dir;
    return c;
}

// Collects what the closure callbacks receive. It goes into the sink at the end of caseProperties
// and needs no reset, since its value has no meaning.
uint32_t gClosureSum;
void closureAdd(USet *, UChar32 c) { gClosureSum += (uint32_t)c; }
// Reads s[0] without looking at length, so the string must have at least one readable unit.
void closureAddString(USet *, const UChar *s, int32_t length) { gClosureSum += (uint32_t)length + s[0]; }

void caseProperties() {
    UErrorCode status = U_ZERO_ERROR;
    const UCaseProps *csp = ucase_getSingleton(&status);
    // The callbacks ignore their set, so it can be null. Single characters and strings are
    // handled; the range and remove members stay null, and functions given this adder must not
    // need them.
    USetAdder sa = {nullptr, closureAdd, nullptr, closureAddString, nullptr, nullptr};
    uint32_t sum = 0;
    const UChar *s = nullptr;
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        sum += (uint32_t)(u_tolower(c) + u_toupper(c) + u_totitle(c) + u_foldCase(c, U_FOLD_CASE_DEFAULT));
        sum += u_isULowercase(c) + u_isUUppercase(c) + ucase_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_CASEMAPPED);
        sum += (uint32_t)ucase_toFullFolding(csp, c, &s, U_FOLD_CASE_EXCLUDE_SPECIAL_I);
        ucase_addCaseClosure(csp, c, &sa);
    }
    // The language and context rules, in each case locale.
    static const UChar32 text[] = {0x391, 0x3a3, 0x49, 0x307, 0x69, 0x301, 0x130, 0xcc};
    // Covers a bare language, a region, a keyword part and a charset suffix, so that the language
    // is found with different characters after it.
    static const char *const locales[] = {"", "tr", "az_AZ", "lt@x=y", "nl", "tr.UTF-8"};
    for (const char *locale : locales) {
        // Keeps the case locale between calls, so that locale is parsed once. It has to start at 0
        // again for each locale, or the rules of the previous one would apply.
        int32_t cache = 0;
        for (int32_t i = 0; i < (int32_t)(sizeof text / sizeof text[0]); ++i) {
            CaseText t = {text, (int32_t)(sizeof text / sizeof text[0]), i, 0, 0};
            sum += (uint32_t)ucase_toFullLower(csp, text[i], caseTextNext, &t, &s, locale, &cache);
            sum += (uint32_t)ucase_toFullUpper(csp, text[i], caseTextNext, &t, &s, locale, &cache);
            // Passes no cache, which makes the function work out the locale each time.
            sum += (uint32_t)ucase_toFullTitle(csp, text[i], caseTextNext, &t, &s, locale, nullptr);
        }
    }
    static const UChar ss[] = {0x73, 0x73};
    sum += ucase_addStringCaseClosure(csp, ss, 2, &sa);
    ucase_addPropertyStarts(csp, &sa, &status);
    sink((const void *)(uintptr_t)(sum + gClosureSum));
    require(status, "case properties");
}

// -------------------------------------------------------------- bidi

void bidiObjects() {
    static const UChar text[] = {0x61, 0x20, 0x5d0, 0x5d1, 0x20, 0x31, 0x32, 0x202b, 0x62, 0x202c, 0x28, 0x29,
                                 0x0a, 0x627, 0x628, 0x661, 0x20, 0x63};
    const int32_t length = (int32_t)(sizeof(text) / sizeof(text[0]));
    UErrorCode status = U_ZERO_ERROR;
    UBiDi *para = ubidi_open();
    UBiDi *line = ubidi_openSized(64, 0, &status);
    if (para == nullptr || line == nullptr) {
        // Turns a failed open into an error status. The loops below then do not run, and require
        // reports it after both objects are closed.
        status = U_MEMORY_ALLOCATION_ERROR;
    }
    int32_t map[64];
    UChar out[64];
    for (int mode = 0; mode < UBIDI_REORDER_COUNT && U_SUCCESS(status); ++mode) {
        // Counts through the eight combinations of three option bits, in each reordering mode.
        for (uint32_t options = 0; options < 8 && U_SUCCESS(status); ++options) {
            ubidi_setReorderingMode(para, (UBiDiReorderingMode)mode);
            ubidi_setReorderingOptions(para, options);
            ubidi_setPara(para, text, length, UBIDI_DEFAULT_RTL, nullptr, &status);
            sink(ubidi_getLevels(para, &status));
            // Some options insert or remove characters, so the result can be longer than the text.
            // map has 64 entries and ubidi_getVisualMap gets no capacity.
            if (ubidi_getResultLength(para) <= 64) {
                ubidi_getVisualMap(para, map, &status);
            }
            sink((const void *)(uintptr_t)ubidi_writeReordered(para, out, 64, UBIDI_DO_MIRRORING, &status));
            // An option may leave the end of the text unprocessed, and a line must lie inside the
            // processed part. Hence the check before taking the first 3 characters.
            if (ubidi_getProcessedLength(para) > 3) {
                ubidi_setLine(para, 0, 3, line, &status);
                sink((const void *)(uintptr_t)ubidi_countRuns(line, &status));
            }
        }
    }
    sink((const void *)(uintptr_t)ubidi_writeReverse(text, length, out, 64, UBIDI_KEEP_BASE_COMBINING, &status));
    // The line object refers to the paragraph it was taken from, so it is closed first.
    ubidi_close(line);
    ubidi_close(para);
    require(status, "bidi objects");
}

void arabicShaping() {
    // Longer than the built-in working buffer of 300 units.
    static UChar text[400];
    // Twice the input, so that options which make the text longer still fit.
    static UChar out[800];
    for (int i = 0; i < 400; ++i) {
        static const UChar letters[] = {0x644, 0x627, 0x628, 0x64e, 0x633, 0x20, 0x31, 0xfefb};
        text[i] = letters[i % 8];
    }
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t options[] = {ASHAPE_LETTERS_SHAPE | ASHAPE_LAMALEF_RESIZE | ASHAPE_DIGITS_EUROPEAN_TO_ARABIC,
                                ASHAPE_LETTERS_SHAPE | ASHAPE_TASHKEEL_RESIZE | ASHAPE_LAMALEF_NEAR,
                                ASHAPE_LETTERS_UNSHAPE | ASHAPE_LAMALEF_RESIZE,
                                ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL | ASHAPE_AGGREGATE_TASHKEEL};
    for (uint32_t o : options) {
        sink((const void *)(uintptr_t)u_shapeArabic(text, 400, out, 800, o, &status));
    }
    require(status, "Arabic shaping");
}

// -------------------------------------------------------------- character names

UBool countName(void *context, UChar32, CharNameChoice, const char *, int32_t length) {
    *static_cast<int32_t *>(context) += length;
    return TRUE;
}

void addNameChar(USet *, UChar32 c) { sink(reinterpret_cast<const void *>((uintptr_t)c)); }

// Every normalizer of the three data items: normalize, append with seam
// repair, quick checks, FCD, a filtered normalizer, the flat API.
void normalizers() {
    u_setDataDirectory(QEL_ABI_DATA_PACKAGE_DIR);
    static const UChar text[] = {0x41, 0x301, 0x327, 0x1E0A, 0x323, 0xAC00, 0x11A8, 0x1100, 0x1161,
                                 0xD834, 0xDD5E, 0xFB01, 0x2126, 0x00C5, 0x0344, 0x0F73, 0x61, 0};
    static const char *const names[] = {"nfc", "nfkc", "nfkc_cf"};
    UChar dest[128];
    for (const char *name : names) {
        // Goes through the four normalization modes by number for each data item.
        for (int mode = 0; mode < 4; ++mode) {
            UErrorCode status = U_ZERO_ERROR;
            const UNormalizer2 *n2 = unorm2_getInstance(nullptr, name, (UNormalization2Mode)mode, &status);
            require(status, "unorm2_getInstance");
            int32_t len = unorm2_normalize(n2, text, -1, dest, 128, &status);
            require(status, "unorm2_normalize");
            // Appends 5 units of text that is not normalized yet; the call below expects a
            // normalized second part and adds 2 more. Both get the present length and the full
            // capacity, and may rewrite the end of dest where the parts meet.
            len = unorm2_normalizeSecondAndAppend(n2, dest, len, 128, text, 5, &status);
            len = unorm2_append(n2, dest, len, 128, text + 3, 2, &status);
            require(status, "unorm2_append");
            sink(reinterpret_cast<const void *>((uintptr_t)(len + unorm2_isNormalized(n2, text, -1, &status) +
                                                          unorm2_quickCheck(n2, text, -1, &status) +
                                                          unorm2_spanQuickCheckYes(n2, text, -1, &status) +
                                                          unorm2_isInert(n2, 0x300) + unorm2_hasBoundaryAfter(n2, 0x41) +
                                                          unorm2_hasBoundaryBefore(n2, 0x301))));
            // A long text makes the buffers grow.
            UChar big[1000];
            // 17 leaves out the terminator, the eighteenth element, so no NUL gets into the long
            // text.
            for (int i = 0; i < 1000; ++i) big[i] = text[i % 17];
            status = U_ZERO_ERROR;
            // Measures with no output buffer, which sets an overflow error. That is expected: the
            // length is what counts, and status is new in the next round.
            len = unorm2_normalize(n2, big, 1000, nullptr, 0, &status);
            sink(reinterpret_cast<const void *>((uintptr_t)len));
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    USet *set = uset_open(0xE1, 0xE1);
    // Turns the set of U+00E1 alone into everything but U+00E1, so that the filtered normalizer
    // leaves this one character as it is.
    uset_complement(set);
    UNormalizer2 *f = unorm2_openFiltered(unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &status), set, &status);
    require(status, "unorm2_openFiltered");
    unorm2_normalize(f, text, -1, dest, 128, &status);
    require(status, "filtered unorm2_normalize");
    // The filtered normalizer keeps referring to the set, so it is closed before the set is.
    unorm2_close(f);
    uset_close(set);
    // The legacy lookups: per-character quick checks and the FCD trie.
    UChar32 highStart = 0;
    status = U_ZERO_ERROR;
    const uint16_t *fcdIndex = unorm_getFCDTrieIndex(&highStart, &status);
    require(status, "unorm_getFCDTrieIndex");
    uintptr_t qc = 0;
    for (int mode = UNORM_NONE; mode < UNORM_MODE_COUNT; ++mode) qc += unorm_getQuickCheck(0x301, (UNormalizationMode)mode);
    sink(reinterpret_cast<const void *>((uintptr_t)(fcdIndex[0] + highStart + qc)));
}

// The names item of this build's data package, looked up, enumerated,
// measured and swapped.
void characterNames() {
    u_setDataDirectory(QEL_ABI_DATA_PACKAGE_DIR);
    UErrorCode status = U_ZERO_ERROR;
    char buf[128];
    // Mixes named characters with a control, an ideograph, a Hangul syllable, an unassigned code
    // point and a surrogate, which take their names from different rules or have none.
    for (UChar32 c : {0x41, 0x9, 0x4E00, 0xAC01, 0x378, 0xDC00}) {
        for (int choice = 0; choice < 4; ++choice) {
            u_charName(c, (CharNameChoice)choice, buf, (int32_t)sizeof buf, &status);
        }
    }
    require(status, "u_charName");
    u_charFromName(CHAR_NAME_MODERN, "latin small letter a", &status);
    u_charFromName(CHAR_NAME_EXTENDED, "<control-0009>", &status);
    // The name of U+AC01, which is composed from the parts of the syllable and not stored as a
    // whole.
    u_charFromName(CHAR_NAME_MODERN, "HANGUL SYLLABLE GAG", &status);
    require(status, "u_charFromName");
    int32_t total = 0;
    u_enumCharNames(0, 0x3000, countName, &total, CHAR_NAME_EXTENDED, &status);
    require(status, "u_enumCharNames");
    sink(reinterpret_cast<const void *>((uintptr_t)uprv_getMaxCharNameLength()));
    USetAdder sa = {nullptr, addNameChar, nullptr, nullptr, nullptr, nullptr};
    uprv_getCharNameCharacters(&sa);
    UDataMemory *m = udata_open(nullptr, "qel", "unames", &status);
    require(status, "udata_open(unames)");
    // The raw memory includes the data header, which the swapper needs to detect the input format.
    // It belongs to m, so m stays open until the swap is done.
    const void *raw = udata_getRawMemory(m);
    UDataSwapper *ds = udata_openSwapperForInputData(raw, -1, TRUE, U_ASCII_FAMILY, &status);
    int32_t length = uchar_swapNames(ds, raw, -1, nullptr, &status);
    // Allocated with uprv_malloc because the test counts a plain malloc as bypassing the hooks.
    void *out = uprv_malloc((size_t)length);
    uchar_swapNames(ds, raw, length, out, &status);
    require(status, "uchar_swapNames");
    uprv_free(out);
    udata_closeSwapper(ds);
    udata_close(m);
}

void propertyNames() {
    u_setDataDirectory(QEL_ABI_DATA_PACKAGE_DIR);
    // The last alias is unknown on purpose. The name lookups then get an invalid property, and
    // sink accepts their null results.
    for (const char *alias : {"gc", "General Category", "WSpace", "lccc", "no such property"}) {
        UProperty p = u_getPropertyEnum(alias);
        // Three choices: the short name, the long name and one index past them.
        for (int choice = 0; choice < 3; ++choice) sink(u_getPropertyName(p, (UPropertyNameChoice)choice));
    }
    sink(u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, U_UPPERCASE_LETTER, U_LONG_PROPERTY_NAME));
    sink(u_getPropertyValueName(UCHAR_CANONICAL_COMBINING_CLASS, 230, U_SHORT_PROPERTY_NAME));
    sink(reinterpret_cast<const void *>((uintptr_t)u_getPropertyValueEnum(UCHAR_SCRIPT, "Greek")));
    sink(reinterpret_cast<const void *>((uintptr_t)u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY_MASK, "L")));
    sink(reinterpret_cast<const void *>((uintptr_t)uprv_compareEBCDICPropertyNames("\x81", "\xC1")));
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *m = udata_open(nullptr, "qel", "pnames", &status);
    require(status, "udata_open(pnames)");
    const void *raw = udata_getRawMemory(m);
    // The EBCDIC output sorts the name indexes again (uprv_sortArray, scratch memory).
    UDataSwapper *ds = udata_openSwapperForInputData(raw, -1, TRUE, U_EBCDIC_FAMILY, &status);
    // Measured first, then swapped into a block of that size, as for the character names.
    int32_t length = upname_swap(ds, raw, -1, nullptr, &status);
    void *out = uprv_malloc((size_t)length);
    upname_swap(ds, raw, length, out, &status);
    require(status, "upname_swap");
    uprv_free(out);
    udata_closeSwapper(ds);
    udata_close(m);
}

// ---------------------------------------------------------------- conversion

void converterAliases() {
    u_setDataDirectory(QEL_ABI_DATA_PACKAGE_DIR);
    UErrorCode status = U_ZERO_ERROR;
    UBool containsOption = false;
    sink(ucnv_io_getConverterName("latin1", &containsOption, &status));
    sink(ucnv_getCanonicalName("ISO-8859-11", "IANA", &status));
    sink(ucnv_getStandardName("utf8", "MIME", &status));
    // An ambiguous alias is a warning and would pass require. It is cleared so that the following
    // calls start from a plain success.
    if (status == U_AMBIGUOUS_ALIAS_WARNING) status = U_ZERO_ERROR;
    require(status, "alias lookups");
    for (uint16_t t = 0; t < ucnv_countStandards(); ++t) {
        UEnumeration *en = ucnv_openStandardNames("shift_jis", ucnv_getStandard(t, &status), &status);
        // A standard may have no names for this converter, so en is checked before use.
        while (en != nullptr && uenum_next(en, nullptr, &status) != nullptr) {
        }
        uenum_close(en);
    }
    uint16_t n = ucnv_countAliases("cp1252", &status);
    const char *aliases[64];
    // ucnv_getAliases is not told how large the array is, so the count is compared with its 64
    // entries first.
    if (n <= 64) ucnv_getAliases("cp1252", aliases, &status);
    UEnumeration *all = ucnv_openAllNames(&status);
    int32_t length = 0;
    while (uenum_unext(all, &length, &status) != nullptr) {
    }
    uenum_close(all);
    require(status, "alias enumerations");
    UDataMemory *m = udata_open(nullptr, "qel", "cnvalias", &status);
    require(status, "udata_open(cnvalias)");
    const void *raw = udata_getRawMemory(m);
    // Keeps little-endian order and changes the charset to EBCDIC, in which letters and digits
    // sort differently from ASCII.
    UDataSwapper *ds = udata_openSwapperForInputData(raw, -1, FALSE, U_EBCDIC_FAMILY, &status);
    int32_t itemLength = ucnv_swapAliases(ds, raw, -1, nullptr, &status);
    void *out = uprv_malloc((size_t)itemLength);
    ucnv_swapAliases(ds, raw, itemLength, out, &status);
    require(status, "ucnv_swapAliases");
    uprv_free(out);
    udata_closeSwapper(ds);
    udata_close(m);
}

// ---------------------------------------------------------------- locale

void localeIdentifiers() {
    static const char *const ids[] = {"en-us", "DEU_deu", "i_klingon", "en__POSIX", "en_US.utf8@euro",
                                      "de_DE_PREEURO@collation=phonebook", "zh_CHS", "",
                                      "de@ Collation = phonebook ;currency= DEM"};
    char buf[ULOC_FULLNAME_CAPACITY];
    // Several of these IDs are malformed or unusual, so errors are not passed to require. status
    // is reset where a failure is expected.
    for (const char *id : ids) {
        UErrorCode status = U_ZERO_ERROR;
        uloc_getName(id, buf, sizeof(buf), &status);
        uloc_getBaseName(id, buf, sizeof(buf), &status);
        // Capacity 8 is too small for most canonical IDs.
        uloc_canonicalize(id, buf, 8, &status);  // the private buffer
        status = U_ZERO_ERROR;
        uloc_getLanguage(id, buf, sizeof(buf), &status);
        uloc_getCountry(id, buf, sizeof(buf), &status);
        uloc_getVariant(id, buf, sizeof(buf), &status);
        uloc_getParent(id, buf, sizeof(buf), &status);
        sink(uloc_getISO3Language(id));
        sink(uloc_getISO3Country(id));
        // Can be null for an ID without keywords, so it is tested before it is read.
        UEnumeration *en = uloc_openKeywords(id, &status);
        if (en != nullptr) {
            while (uenum_next(en, nullptr, &status) != nullptr) {
            }
            uenum_reset(en, &status);
            sink(uenum_unext(en, nullptr, &status));
            uenum_close(en);
        }
        status = U_ZERO_ERROR;
        uloc_getKeywordValue(id, "collation", buf, sizeof(buf), &status);
    }
    UErrorCode status = U_ZERO_ERROR;
    // Edited in place and so needs spare room. With both keywords the ID has 5 + 1 + 17 + 1 + 12 =
    // 36 characters. The null value in the last of the three calls removes currency again.
    char edit[64] = "de_DE";
    uloc_setKeywordValue("currency", "EUR", edit, sizeof(edit), &status);
    uloc_setKeywordValue("calendar", "japanese", edit, sizeof(edit), &status);
    uloc_setKeywordValue("currency", nullptr, edit, sizeof(edit), &status);
    sink(uloc_getDefault());
    uloc_setDefault("fr_CA", &status);
    // Null goes back to the platform's default, so that fr_CA does not carry over into later
    // workloads.
    uloc_setDefault(nullptr, &status);
    sink(uloc_getISOLanguages());
    // Language tags both ways (the parser's subtag lists are heap blocks).
    static const char *const tagIDs[] = {"de@collation=phonebook", "en_US@x=foo;a=bb", "", "root"};
    for (const char *id : tagIDs) {
        status = U_ZERO_ERROR;
        uloc_toLanguageTag(id, buf, sizeof(buf), FALSE, &status);
    }
    static const char *const tags[] = {"en-US-x-foo", "zh-yue-HK", "i-klingon", "de-u-co-phonebk-a-bb-1901"};
    for (const char *tag : tags) {
        status = U_ZERO_ERROR;
        int32_t parsed = 0;
        uloc_forLanguageTag(tag, buf, sizeof(buf), &parsed, &status);
    }
    static const char *const likelyIDs[] = {"en", "und_TW", "zh_Hant_TW", "en_US_POSIX", "qaa_Latn_US"};
    for (const char *id : likelyIDs) {
        status = U_ZERO_ERROR;
        uloc_addLikelySubtags(id, buf, sizeof(buf), &status);
        uloc_minimizeSubtags(id, buf, sizeof(buf), &status);
    }
    // Adds the number directly, since it is no pointer.
    gSink = gSink + uloc_getLCID("sr_Latn_RS");
    status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(0x0409, buf, sizeof(buf), &status);
}

// Locale objects with inline and heap names, keyword enumerations, the
// default locale table and the common-locale cache.
void localeObjects() {
    char longID[400];
    uprv_memset(longID, 'V', sizeof(longID) - 1);
    // Writes the beginning over the fill of 'V' without a terminator, which gives one ID of 399
    // characters. Such a name cannot stay in an inline buffer and goes to the heap.
    uprv_memcpy(longID, "de_DE_", 6);
    longID[sizeof(longID) - 1] = 0;
    qel::Locale l = qel::Locale::createFromName(longID);
    qel::Locale copy(l);
    sink(copy.getBaseName());
    sink(copy.getVariant());
    qel::Locale *c = l.clone();
    delete c;
    UErrorCode status = U_ZERO_ERROR;
    qel::Locale k("de", "DE", nullptr, "collation=phonebook;currency=EUR");
    k.setKeywordValue("calendar", "buddhist", status);
    qel::StringEnumeration *e = k.createKeywords(status);
    if (e != nullptr) {
        while (e->snext(status) != nullptr) {
        }
        // Clones the enumeration after it has been read to its end; each copy is deleted on its
        // own.
        qel::StringEnumeration *e2 = e->clone();
        delete e2;
        delete e;
    }
    qel::Locale::setDefault(qel::Locale("ja", "JP"), status);
    // Sets the default twice, so that a second locale replaces the first. The blocks behind them
    // have to be released by u_cleanup.
    qel::Locale::setDefault(k, status);
    sink(qel::Locale::getDefault().getName());
    sink(qel::Locale::getTaiwan().getName());
    char valid[ULOC_FULLNAME_CAPACITY], actual[ULOC_FULLNAME_CAPACITY];
    // Works on the two caller arrays, which must live as long as lb does.
    qel::LocaleBased lb(valid, actual);
    lb.setLocaleIDs("de_AT", "de");
    sink(lb.getLocale(ULOC_VALID_LOCALE, status).getName());
    qel::UnicodeString id("EN_us@x=Y", -1, US_INV), out;
    qel::LocaleUtility::canonicalLocaleString(&id, out);
    qel::Locale fromName;
    qel::LocaleUtility::initLocaleFromName(out, fromName);
    qel::LocaleUtility::initNameFromLocale(fromName, out);
}

// Resource bundles of the library's own package (root at least) and of a
// package that does not exist: the cache, handles, stack objects, paths.
void resourceBundles() {
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(nullptr, "de_AT", &status);
    UResourceBundle stack;
    // A bundle on the stack must be initialized before it is passed as a fill-in, because the
    // library first releases what it finds there.
    ures_initStackObject(&stack);
    // The locale de_AT may be served by a fallback, or a key may be missing. Resetting the status
    // lets each call below run regardless.
    status = U_ZERO_ERROR;
    ures_getByKeyWithFallback(b, "InstalledLocales", &stack, &status);
    status = U_ZERO_ERROR;
    sink(ures_getVersionNumber(b));
    UResourceBundle *copy = ures_copyResb(nullptr, b, &status);
    while (ures_hasNext(copy)) {
        status = U_ZERO_ERROR;
        // Reuses one stack object for all the items, so each one replaces the last. It is closed
        // once, after the loop.
        ures_getNextResource(copy, &stack, &status);
    }
    ures_close(copy);
    ures_close(&stack);
    ures_close(b);
    status = U_ZERO_ERROR;
    UEnumeration *en = ures_openAvailableLocales(nullptr, &status);
    if (en != nullptr) {
        while (uenum_next(en, nullptr, &status) != nullptr) {
        }
        uenum_close(en);
    }
    status = U_ZERO_ERROR;
    // The package does not exist, so no handle is expected and none is closed. A handle that did
    // come back would show up as a live block in the test.
    sink(ures_open("nopkg", "de", &status));
}

void resourceBundleObjects() {
    UErrorCode status = U_ZERO_ERROR;
    qel::ResourceBundle b(nullptr, qel::Locale("de_AT"), status);
    qel::ResourceBundle copy(b);
    copy = b;
    delete b.clone();
    sink(b.getLocale().getName());
    sink(copy.getLocale(ULOC_VALID_LOCALE, status).getName());
    while (b.hasNext()) {
        // Reset for each item: hasNext decides when the loop ends, and one failing item must not
        // keep the others from being read.
        status = U_ZERO_ERROR;
        qel::ResourceBundle item = b.getNext(status);
        sink(item.getKey());
        item.getString(status);
    }
    b.resetIterator();
    status = U_ZERO_ERROR;
    // The string is a temporary, and its buffer is valid up to the end of this statement.
    sink(b.getStringEx("Version", status).getBuffer());
    status = U_ZERO_ERROR;
    qel::ResourceBundle layout = b.getWithFallback("layout", status);
    status = U_ZERO_ERROR;
    qel::ResourceBundle first = b.get(0, status);
    status = U_ZERO_ERROR;
    qel::ResourceBundle byPath(qel::UnicodeString("nopkg", -1, US_INV), qel::Locale("de"), status);
    status = U_ZERO_ERROR;
    qel::ResourceBundle byDefault(status);
    sink(byDefault.getVersionNumber());
    status = U_ZERO_ERROR;
    u_nl_catd cat = u_catopen(nullptr, "de", &status);
    int32_t len = 0;
    sink(u_catgets(cat, 1, 1, u"default", &len, &status));
    // Closed after the lookup, because a catalog text belongs to the open catalog.
    u_catclose(cat);
}

// Locale data queries over the library's own package: the installed
// locales (flat, as objects, as a name set), display names (codes when the
// data has none), orientation, and the acceptance of an Accept-Language
// header long enough to grow the item list.
void localeData() {
    sink((const void *)(uintptr_t)uloc_countAvailable());
    sink(uloc_getAvailable(0));
    int32_t count = 0;
    // The array is owned by the library and goes away in u_cleanup, so it is not deleted here.
    sink(qel::Locale::getAvailableLocales(count));
    sink(qel::LocaleUtility::getAvailableLocaleNames(qel::UnicodeString()));
    UChar name[200];
    UErrorCode status = U_ZERO_ERROR;
    sink((const void *)(uintptr_t)uloc_getDisplayName("de_DE@collation=phonebook;currency=EUR", "en", name, 200,
                                                      &status));
    status = U_ZERO_ERROR;
    // Capacity 4 is too small for a display name and takes the overflow path.
    sink((const void *)(uintptr_t)uloc_getDisplayName("sr_Latn_RS", "de", name, 4, &status));
    qel::UnicodeString display;
    qel::Locale("de_DE").getDisplayName(qel::Locale("en"), display);
    status = U_ZERO_ERROR;
    sink((const void *)(uintptr_t)uloc_getCharacterOrientation("ar_EG", &status));
    char header[1200];
    // uprv_strcat looks for the end of the text, so the buffer must start as an empty string.
    header[0] = 0;
    for (int i = 0; i < 60; ++i) {
        // 60 parts of 13 characters and the final "fr" make 782, which fits in 1200 with its
        // terminator.
        uprv_strcat(header, i % 2 == 0 ? "en-US;q=0.5, " : "de-AT;q=0.4, ");
    }
    uprv_strcat(header, "fr");
    const char *available[] = {"de", "en", "fr"};
    status = U_ZERO_ERROR;
    UEnumeration *en = uenum_openCharStringsEnumeration(available, 3, &status);
    char result[16];
    UAcceptResult how;
    sink((const void *)(uintptr_t)uloc_acceptLanguageFromHTTP(result, 16, &how, header, en, &status));
    uenum_close(en);
}

// -------------------------------------------------------------- data loading

alignas(16) uint8_t gOwnPackage[4096];
// Both packages are at file scope because the library goes on using them after dataInMemory() has
// returned, up to u_cleanup.
alignas(16) uint8_t gAppPackage[4096];

// Accepts items whose format starts with 'T', such as the "TstA" of writeItem. An item opened with
// exists true must therefore have such a format.
UBool acceptAll(void *, const char *, const char *, const UDataInfo *pInfo) {
    return pInfo->dataFormat[0] == 'T';
}

// Opens an item that exists (or, with exists false, one that does not).
void openAndClose(const char *path, const char *type, const char *name, bool exists = true) {
    // Opens the item twice, once plainly and once through acceptAll. With exists false an error is
    // allowed, and the calls on m run all the same with what the open returned.
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *m = udata_open(path, type, name, &status);
    if (exists) {
        require(status, name);
    }
    sink(udata_getMemory(m));
    UDataInfo info;
    // udata_getInfo reads this field to learn how much it may fill in, so it must be set before
    // the call.
    info.size = (uint16_t)sizeof info;
    udata_getInfo(m, &info);
    udata_close(m);
    status = U_ZERO_ERROR;
    m = udata_openChoice(path, type, name, acceptAll, nullptr, &status);
    if (exists) {
        require(status, name);
    }
    udata_close(m);
}

void dataInMemory() {
    UErrorCode status = U_ZERO_ERROR;
    // 12 items are named ownaa to ownal here and appaa to appal in the other package. The names
    // opened below must lie in these ranges.
    writePackage(gOwnPackage, (int32_t)sizeof gOwnPackage, U_QEL_DATA_NAME, "own", 12);
    writePackage(gAppPackage, (int32_t)sizeof gAppPackage, "wlapp", "app", 12);
    // Has to come before the first lookup in the library's own data, or that lookup would go to
    // files.
    udata_setCommonData(gOwnPackage, &status);
    udata_setAppData("wlapp", gAppPackage, &status);
    openAndClose(nullptr, "tst", "ownab");
    openAndClose("QELDATA", "tst", "ownaa");
    openAndClose("wlapp", "tst", "appac");
    openAndClose("wlapp", "tst", "missing", false);
    openAndClose(nullptr, "tst", "missing", false);
    const UDataMemory *pkg = udata_getOwnPackage(0, &status);
    // Walks the package by index, which reaches items that were not opened by name.
    for (int32_t i = 0; i < udata_getPackageItemCount(pkg); ++i) {
        sink(udata_getPackageItem(pkg, i, nullptr, nullptr));
    }
    require(status, "packages in memory");
}

#ifdef QEL_ABI_DATA_FIXTURES
void dataOnThePath() {
    // The library's own package as a file, single files of the own data and
    // of an application package, application packages by name and by
    // location.
    u_setDataDirectory(QEL_ABI_DATA_FIXTURES "/files:" QEL_ABI_DATA_FIXTURES "/own:"
                       QEL_ABI_DATA_FIXTURES "/pkgs");
    sink(u_getDataDirectory());
    openAndClose(nullptr, "tst", "own");
    openAndClose(nullptr, "tst", "both");
    openAndClose(U_QEL_DATA_NAME "-brkitr", "brk", "word");
    openAndClose("fixpkg", "tst", "a");
    openAndClose("fixpkg-brkitr", "brk", "word");
    openAndClose("fixpkg", nullptr, "noext");
    openAndClose("mypkg", nullptr, "item");
    openAndClose("fixpkg", "tst", "missing", false);
    UErrorCode status = U_ZERO_ERROR;
    // From here on single files do not count, so the next four opens have to find their items
    // inside package files. The setting is global and stays until it is changed back.
    udata_setFileAccess(UDATA_ONLY_PACKAGES, &status);
    openAndClose(nullptr, "tst", "own");
    openAndClose("fixpkg", "tst", "b");
    openAndClose(QEL_ABI_DATA_FIXTURES "/pkgs/fixpkg", "brk", "brkitr/word");
    openAndClose(QEL_ABI_DATA_FIXTURES "/own/" U_QEL_DATA_NAME, "tst", "own");
    // Goes back to the default, as the last open takes its item from the directory of single
    // files.
    udata_setFileAccess(UDATA_DEFAULT_ACCESS, &status);
    openAndClose(QEL_ABI_DATA_FIXTURES "/files/fixpkg", "tst", "a");
    // Reads the first item of each of the three slots for the library's own packages.
    for (int32_t slot = 0; slot < 3; ++slot) {
        const UDataMemory *pkg = udata_getOwnPackage(slot, &status);
        sink(udata_getPackageItem(pkg, 0, nullptr, nullptr));
    }
    require(status, "data on the path");
}
#endif

#ifdef QEL_ABI_LINKED_DATA
void linkedData() {
    // The fixture data library linked with this program exports qeldt43_dat.
    u_setDataDirectory("");
    openAndClose(nullptr, "tst", "linked");
    openAndClose("QELDATA", "tst", "both");
    // An item that is not there makes the search go through all its sources before it fails.
    openAndClose(nullptr, "tst", "missing", false);
}
#endif

// ---------------------------------------------------------------- sets

void unicodeSets() {
    static const UChar kAb[] = {0x61, 0x62, 0};
    static const UChar kText[] = {0x61, 0x62, 0x61, 0x78, 0x4e00, 0xd83d, 0xde00, 0};
    qel::UnicodeSet set(0x61, 0x7a);
    // Adds 256 separate characters, each a range of its own, so the range list has to grow several
    // times.
    for (UChar32 c = 0x100; c < 0x400; c += 3) {
        set.add(c);
    }
    // The middle call takes out 'b', and the last one flips a range that was not in the set and so
    // adds it.
    set.add(0x10000, 0x10fff).remove(0x62).complement(0x4e00, 0x9fff);
    // An alias of kAb without a copy. TRUE states that a terminator follows the 2 units, which the
    // 0 in kAb provides.
    set.add(qel::UnicodeString(TRUE, kAb, 2));
    qel::UnicodeSet other(set);
    // A complement shares no code point with the original, so this leaves none, and addAll then
    // brings those of set back.
    other.complement().retainAll(set);
    other.addAll(set);
    other.removeAll(qel::UnicodeString(TRUE, kAb, 2));
    // other now lacks 'a' and is otherwise equal in its code points, so of these the difference
    // leaves just U+0061.
    other.complementAll(set);
    sink((const void *)(uintptr_t)other.size());
    sink((const void *)(uintptr_t)set.span(kText, -1, USET_SPAN_SIMPLE));
    qel::UnicodeSet *frozen = (qel::UnicodeSet *)set.clone();
    // A frozen set can no longer be changed, but is prepared for fast spans. compact() further
    // down therefore needs the thawed copy.
    frozen->freeze();
    sink((const void *)(uintptr_t)frozen->span(kText, -1, USET_SPAN_CONTAINED));
    sink((const void *)(uintptr_t)frozen->spanUTF8("abax", -1, USET_SPAN_NOT_CONTAINED));
    sink((const void *)(uintptr_t)frozen->spanBack(kText, -1, USET_SPAN_CONTAINED));
    qel::UnicodeSet *thawed = (qel::UnicodeSet *)frozen->cloneAsThawed();
    thawed->compact();
    qel::UnicodeString pattern;
    thawed->toPattern(pattern, TRUE);
    qel::UnicodeSetIterator it(*thawed);
    while (it.nextRange()) {
        sink(it.getString());
    }
    // Deleted after the last use of the iterator, which reads from this set.
    delete thawed;
    delete frozen;

    USet *u = uset_openEmpty();
    uset_addRange(u, 0x41, 0x5a);
    uset_addString(u, kAb, -1);
    uset_addAllCodePoints(u, kText, -1);
    uint16_t ser[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = uset_serialize(u, ser, 64, &status);
    require(status, "uset_serialize");
    // Reads straight from the array ser, which must stay unchanged while ss is in use.
    USerializedSet ss;
    if (uset_getSerializedSet(&ss, ser, n)) {
        sink((const void *)(uintptr_t)uset_serializedContains(&ss, 0x41));
    }
    // uset_freeze returns the set it was given, so f is the clone itself and is closed once.
    USet *f = uset_freeze(uset_clone(u));
    sink((const void *)(uintptr_t)uset_spanBackUTF8(f, "ABab", -1, USET_SPAN_SIMPLE));
    uset_close(f);
    uset_close(u);
}

// The bundles of this build's data package through the res_ layer, and
// ures_swap of one of them to big endian.
void resourceBundleData() {
    u_setDataDirectory(QEL_ABI_DATA_PACKAGE_DIR);
    UErrorCode status = U_ZERO_ERROR;
    BundleData root, index;
    res_load(&root, nullptr, "root", &status);
    res_load(&index, nullptr, "res_index", &status);
    require(status, "res_load");
    int32_t length = 0;
    sink(res_getString(&root, res_getResource(&root, "Version"), &length));
    // A writable array, because res_findResource cuts the path into its parts and moves p along.
    char path[] = "layout/characters";
    char *p = path;
    const char *key = nullptr;
    sink(res_getString(&root, res_findResource(&root, root.rootRes, &p, &key), &length));
    sink((const void *)(uintptr_t)res_countArrayItems(&index, res_getResource(&index, "InstalledLocales")));
    // Points into the loaded bundle, so root is unloaded only after the swap.
    const void *raw = udata_getRawMemory(root.data);
    UDataSwapper *ds = udata_openSwapperForInputData(raw, -1, TRUE, U_ASCII_FAMILY, &status);
    length = ures_swap(ds, raw, -1, nullptr, &status);
    void *out = uprv_malloc((size_t)length);
    ures_swap(ds, raw, length, out, &status);
    require(status, "ures_swap");
    uprv_free(out);
    udata_closeSwapper(ds);
    // The two res_load calls each hold an open data item, which has to be given back here.
    res_unload(&index);
    res_unload(&root);
}

void converters() {
    // Mixes characters of different ranges with an unpaired trail surrogate at the end, so that
    // narrow charsets have to call the callback.
    static const UChar kText[] = {0x61, 0xe9, 0x20ac, 0xd834, 0xdd1e, 0x100, 0xdc00, 0};
    static const char kBytes[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\x80z";
    // The null at the end is not a terminator here: the loop visits it too and opens the default
    // converter with it.
    const char *names[] = {"UTF-8",  "ISO-8859-1", "US-ASCII",           "latin1", "UTF-16",
                           "UTF-32", "CESU-8",     "UTF-16BE,version=1", "UTF-7,version=1",
                           "IMAP-mailbox-name",    nullptr};
    u_setDataDirectory(QEL_ABI_DATA_PACKAGE_DIR);  // the aliases
    for (const char *name : names) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(name, &status);
        require(status, "ucnv_open");
        char out[64];
        UChar units[64];
        // What a charset lacks is written as a decimal XML reference, such as &#256; for U+0100.
        // In US-ASCII the whole text takes 1 + 6 + 7 + 9 + 6 + 8 = 37 bytes, so it fits in out.
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr, nullptr, &status);
        sink((const void *)(uintptr_t)ucnv_fromUChars(cnv, out, 64, kText, -1, &status));
        sink((const void *)(uintptr_t)ucnv_toUChars(cnv, units, 64, kBytes, -1, &status));
        static const UChar kSub[] = {0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0};
        ucnv_setSubstString(cnv, kSub, -1, &status);
        require(status, "conversion");
        char stackBuffer[U_CNV_SAFECLONE_BUFFERSIZE];
        int32_t size = (int32_t)sizeof stackBuffer;
        UConverter *clone = ucnv_safeClone(cnv, stackBuffer, &size, &status);
        // 8 bytes are too few for a clone, so this one has to go to the heap. The first clone
        // still occupies stackBuffer at this point, which is why both are closed only afterwards.
        size = 8;
        UConverter *heapClone = ucnv_safeClone(cnv, stackBuffer, &size, &status);
        ucnv_close(heapClone);
        ucnv_close(clone);
        ucnv_close(cnv);
    }
    UErrorCode status = U_ZERO_ERROR;
    char out[64];
    sink((const void *)(uintptr_t)ucnv_convert("ISO-8859-1", "UTF-8", out, 64, "a\xC3\xA9", -1, &status));
    ucnv_setDefaultName("UTF-8");
    sink(ucnv_getDefaultName());
    sink((const void *)(uintptr_t)ucnv_countAvailable());
    // Frees shared tables that are no longer in use, after the converters above have been closed.
    sink((const void *)(uintptr_t)ucnv_flushCache());
}

// Table converters from the data package: loading and validating the
// items, the LF/NL-swapped tables, extension matches held across calls,
// substitution and clones; the cache flush frees the shared tables.
void tableConverters() {
    static const UChar kText[] = {0x41, 0x3042, 0x4e00, 0xca, 0x304, 0xe9, 0x0a, 0x85, 0xd800, 0xdc00, 0xffff, 0};
    // The same bytes go to all the converters, so for most of them a part is malformed. The
    // default handling substitutes it and leaves status without an error.
    static const char kBytes[] = "A\x82\xa0\x88\x62\x0e\x44\x81\x0f\x25\x90\x30\x81\x30\xff";
    const char *names[] = {"shift_jis", "ibm-930", "ibm-930,swaplfnl", "ibm-37,swaplfnl", "big5-hkscs", "gb18030",
                           "euc-kr", "windows-1252", nullptr};
    u_setDataDirectory(QEL_ABI_DATA_PACKAGE_DIR);
    // Here the null does end the list, unlike in converters().
    for (const char *const *name = names; *name != nullptr; ++name) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(*name, &status);
        require(status, "ucnv_open of a table");
        char out[128];
        UChar units[64];
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr, nullptr, &status);
        sink((const void *)(uintptr_t)ucnv_fromUChars(cnv, out, 128, kText, -1, &status));
        sink((const void *)(uintptr_t)ucnv_toUChars(cnv, units, 64, kBytes, -1, &status));
        require(status, "table conversion");
        // A letter held for a longer extension match, decided in the next call.
        char *t = out;
        const UChar *src = kText + 3;
        // Passes just the first letter of a possible pair, without the flush flag, so the
        // converter may have to keep it until it sees more. The next call brings the second letter
        // and flushes. t goes on from where this call stopped.
        ucnv_fromUnicode(cnv, &t, out + 128, &src, kText + 4, nullptr, FALSE, &status);
        src = kText + 4;
        ucnv_fromUnicode(cnv, &t, out + 128, &src, kText + 5, nullptr, TRUE, &status);
        require(status, "held extension match");
        char stackBuffer[U_CNV_SAFECLONE_BUFFERSIZE];
        // Too small for a clone in stackBuffer, so the heap path is taken.
        int32_t size = 8;
        UConverter *heapClone = ucnv_safeClone(cnv, stackBuffer, &size, &status);
        ucnv_close(heapClone);
        ucnv_close(cnv);
    }
    // Runs after the converters are closed, since tables still in use cannot be freed.
    sink((const void *)(uintptr_t)ucnv_flushCache());
}

}  // namespace

// ===================================================================
// The workload. Add entries of new families here, one per piece.
// ===================================================================
const AllocWorkload kAllocWorkloads[] = {
    // foundation
    {"uprv_malloc, uprv_realloc, uprv_calloc", rawBlocks, true},
    {"mutex creation and destruction", mutexes, true},
    {"SimpleSingleton and TriStateSingleton", singletons, true},
    {"UObject new/delete, arrays, ErrorCode", objects, true},
    {"trace formatting and callbacks", tracing, false},
    {"uprv_strdup, uprv_strndup, number formatting", byteStrings, true},
    {"invariant characters", invariants, false},
    {"default locale ID and code page, versions", platform, true},
    {"MaybeStackArray, LocalMemory, LocalPointer", localHelpers, true},
    // containers and sorting
    {"UHashtable: owned keys and values, growth, removal, shrinking, nesting", hashTables, true},
    {"UVector, UVector32, UStack growth, sorting, assignment", vectors, true},
    {"uprv_sortArray with large items (heap scratch) and small ones", sorting, true},
    // strings
    {"string functions and u_unescape", stringFunctions, false},
    {"UTF-8, UTF-32, modified UTF-8 transformations, u_growBufferFromStatic", utfTransformations,
     true},
    {"UnicodeString: sharing, copy on write, aliases, buffers, UTF-8 and UTF-32", unicodeStrings,
     true},
    {"UEnumeration, StringEnumeration, StringList", enumerations, true},
    {"UText over every provider, clones, edits; character iterators, UCharIterator", textAccess, true},
    // tries and property vectors
    {"UTrie2 build, freeze, serialize, open, clone, thaw, enumerate, swap", utrie2Lifecycle, true},
    {"UTrie builders and property vectors, compacted three ways", legacyTrieAndVectors, true},
    // swapping
    {"swappers, headers, invariant strings, inverse UCA, a small package", swappers, true},
    // Large tables once used qsort, whose merge buffer comes from malloc.
    {"a package of 300 items", [] { swapPackage(300); }, true},
    // properties
    {"u_charType, u_isalpha, uscript_getScript, u_charDirection ... over all code points", propertySweeps, false},
    {"u_tolower ... u_foldCase, full mappings in each case locale, closures", caseProperties, false},
    // bidi
    {"ubidi_setPara in every mode and option, lines, maps, writing", bidiObjects, true},
    {"u_shapeArabic on a text longer than its built-in buffer", arabicShaping, true},
    // sets
    {"UnicodeSet operations, freeze, string spans, iterator, uset_ and serialized sets", unicodeSets, true},
    // character names
    {"u_charName, u_charFromName, u_enumCharNames, the longest name, uchar_swapNames", characterNames, true},
    {"u_getPropertyName/Enum, u_getPropertyValueName/Enum, upname_swap to EBCDIC", propertyNames, true},
    // normalization
    {"unorm2_ normalize, append, quick checks in every mode of nfc, nfkc, nfkc_cf; filtered", normalizers, true},
    // locale
    {"ucnv_ alias lookups, standards, enumerations, ucnv_swapAliases to EBCDIC", converterAliases, true},
    {"uloc_ getters, normalization, keywords, enumerations, the default locale", localeIdentifiers, true},
    {"Locale: heap names, keywords, default locales, common locales, LocaleBased, LocaleUtility", localeObjects, true},
    {"res_load of root and res_index, lookups, paths, ures_swap", resourceBundleData, true},
    {"ures_: the bundle cache, handles, stack objects, copies, iteration", resourceBundles, true},
    {"ResourceBundle objects (copies, iteration, sub-resources, locales) and message catalogs",
     resourceBundleObjects, true},
    {"installed locales, display names, orientation, Accept-Language", localeData, true},
    // conversion
    {"ucnv_open, conversions with callbacks, substitution strings, clones, ucnv_convert, the default name",
     converters, true},
    {"table converters: .cnv items, swaplfnl tables, extension matches across calls, clones", tableConverters, true},
    // data loading
    {"udata_setCommonData and udata_setAppData with packages in memory", dataInMemory, true},
#ifdef QEL_ABI_DATA_FIXTURES
    {"udata_open of package files and single files on the data path", dataOnThePath, true},
#endif
#ifdef QEL_ABI_LINKED_DATA
    {"udata_open of the linked data library", linkedData, true},
#endif
};

// Derived from the array, so entries that depend on the fixture and linked-data macros are counted
// when they are compiled in. The test loops up to this number.
const int kAllocWorkloadCount = (int)(sizeof(kAllocWorkloads) / sizeof(kAllocWorkloads[0]));

}  // namespace qelabi
