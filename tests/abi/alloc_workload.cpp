// The allocation-routing workload. Every entry runs a piece of the library
// while global operator new and malloc are watched; add the entries of a
// new family to kAllocWorkloads below.

#include "alloc_workload.h"

#include <cstring>

#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/singleton.h"
#include "foundation/ucln_cmn.h"
#include "foundation/uinvchar.h"
#include "foundation/umutex.h"
#include "qel/errorcode.h"
#include "qel/uobject.h"
#include "qel/utrace.h"

namespace qelabi {
namespace {

// A result the compiler cannot drop.
volatile uintptr_t gSink;

void sink(const void *p) { gSink = gSink + (uintptr_t)p; }

// ---------------------------------------------------------------- foundation

void rawBlocks() {
    void *p = uprv_malloc(40);
    sink(p);
    p = uprv_realloc(p, 4000);
    sink(p);
    uprv_free(uprv_realloc(p, 0));
    void *z = uprv_calloc(16, 16);
    sink(z);
    uprv_free(z);
    uprv_free(uprv_realloc(uprv_malloc(0), 8));
}

UMTX gSlots[4];

void mutexes() {
    for (UMTX &slot : gSlots) {
        umtx_lock(&slot);
        umtx_unlock(&slot);
    }
    umtx_init(&gQELInitMutex);
    umtx_destroy(&gSlots[1]);
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
}

class Payload : public qel::UObject {
public:
    UOBJECT_DECLARE_RTTI();
    char bytes[48];
};
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Payload)

void *makePayload(const void *, UErrorCode &) { return new Payload; }

qel::SimpleSingleton gSimple = {nullptr};
qel::TriStateSingleton gTri = {nullptr, U_ZERO_ERROR, 0};

UBool singletonCleanup() {
    qel::SimpleSingletonWrapper<Payload>(gSimple).deleteInstance();
    qel::TriStateSingletonWrapper<Payload>(gTri).deleteInstance();
    return TRUE;
}

void singletons() {
    UErrorCode status = U_ZERO_ERROR;
    sink(qel::SimpleSingletonWrapper<Payload>(gSimple).getInstance(makePayload, nullptr, status));
    sink(qel::TriStateSingletonWrapper<Payload>(gTri).getInstance(makePayload, nullptr, status));
    sink(qel::SimpleSingletonWrapper<Payload>(gSimple).getInstance(makePayload, nullptr, status));
    ucln_common_registerCleanup(UCLN_COMMON_UPROPS, singletonCleanup);
}

void objects() {
    Payload *p = new Payload;
    sink(p);
    delete p;
    Payload *arr = new Payload[5];
    sink(arr);
    delete[] arr;
    qel::UObject *base = new Payload;
    delete base;
    qel::ErrorCode *ec = new qel::ErrorCode;
    ec->set(U_MEMORY_ALLOCATION_ERROR);
    sink(ec->errorName());
    ec->assertSuccess();
    delete ec;
    qel::ErrorCode local;
    sink(local.errorName());
    sink(u_errorName(U_INVALID_CHAR_FOUND));
}

char gTraceBuf[256];

void traceExit(const void *, int32_t, const char *fmt, va_list args) {
    utrace_vformat(gTraceBuf, (int32_t)sizeof gTraceBuf, 2, fmt, args);
}

void traceData(const void *, int32_t, int32_t, const char *fmt, va_list args) {
    utrace_vformat(gTraceBuf, (int32_t)sizeof gTraceBuf, 2, fmt, args);
}

void tracing() {
    const UChar u[] = {u'a', u'b', 0};
    const int32_t v[] = {1, 2, 3};
    const char *strs[] = {"x", "y", nullptr};
    utrace_format(gTraceBuf, (int32_t)sizeof gTraceBuf, 4, "%s %S %vd %vs %p %l\n%c", "text", u,
                  -1, v, 3, strs, -1, (const void *)gTraceBuf, (int64_t)-1, 'z');
    utrace_setFunctions(nullptr, nullptr, traceExit, traceData);
    utrace_setLevel(UTRACE_VERBOSE);
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_PTR | UTRACE_EXITV_STATUS, (const void *)u, 0);
    utrace_data(UTRACE_UCNV_LOAD, UTRACE_INFO, "%s %d", "n", 3);
    sink(utrace_functionName(UTRACE_UCOL_OPEN));
}

void byteStrings() {
    char *d = uprv_strdup("en_US_POSIX");
    sink(d);
    T_CString_toUpperCase(d);
    sink((const void *)(uintptr_t)T_CString_stricmp(d, "EN_us_posix"));
    uprv_free(d);
    char *n = uprv_strndup("abcdef", 3);
    sink(n);
    uprv_free(n);
    char num[T_CSTRING_INT64_CAPACITY];
    T_CString_integerToString(num, -255, 16);
    T_CString_int64ToString(num, INT64_MIN, 10);
    UChar digits[12];
    uprv_itou(digits, 12, 0xbeef, 16, 6);
}

void invariants() {
    const char *s = "root_en";
    UChar u[8];
    char back[8];
    u_charsToUChars(s, u, 8);
    u_UCharsToChars(u, back, 8);
    sink((const void *)(uintptr_t)uprv_isInvariantString(back, -1));
    UDataSwapper ds;
    std::memset(&ds, 0, sizeof ds);
    UErrorCode status = U_ZERO_ERROR;
    char e[8];
    uprv_ebcdicFromAscii(&ds, s, 8, e, &status);
    uprv_asciiFromEbcdic(&ds, e, 8, back, &status);
    sink((const void *)(uintptr_t)uprv_compareInvAscii(&ds, back, -1, u, -1));
    sink((const void *)(uintptr_t)uprv_compareInvEbcdicAsAscii(e, e));
}

void localHelpers() {
    qel::MaybeStackArray<int32_t, 4> a;
    a.resize(100, -1);
    a[99] = 1;
    qel::LocalMemory<char> m(static_cast<char *>(uprv_malloc(10)));
    m.allocateInsteadAndReset(20);
    qel::LocalPointer<Payload> lp(new Payload);
    sink(lp.getAlias());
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
    {"MaybeStackArray, LocalMemory, LocalPointer", localHelpers, true},
};

const int kAllocWorkloadCount = (int)(sizeof(kAllocWorkloads) / sizeof(kAllocWorkloads[0]));

}  // namespace qelabi
