// Tracing: the level, the callbacks, the exit formats, the message
// formatter and the function names.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/utracimp.h"
#include "qel/uclean.h"
#include "qel/utrace.h"

namespace {

// Checks the tracing functions by comparing the text they produce, character by character, with
// what is expected. The formatter tests call utrace_format directly or through fmt, which also
// verifies the returned length and the closing NUL. The callback tests register onEntry, onExit
// and onData, which record what they receive in the shared gCap, and then read gCap after each
// trace call. No test resets gCap, so the expected entry counts and the values meaning "not
// called" rely on it starting from its defaults.
const int32_t kPtrDigits = (int32_t)(2 * sizeof(void *));

// Formats with a roomy buffer; the length returned includes the NUL.
template <typename... Args>
std::string fmt(int32_t indent, const char *format, Args... args) {
    char buf[512];
    // The filler makes untouched bytes visible, so a missing NUL is not hidden by zeros already in
    // the buffer.
    std::memset(buf, '#', sizeof(buf));
    int32_t n = utrace_format(buf, (int32_t)sizeof(buf), indent, format, args...);
    EXPECT_GT(n, 0);
    // The formatter returns the length needed even when the text was cut off, so only a result
    // below the buffer size proves that everything fitted.
    EXPECT_LT(n, (int32_t)sizeof(buf));
    EXPECT_EQ(buf[n - 1], 0) << "the NUL ends the output";
    // Also fails if a NUL was written in the middle of the text.
    EXPECT_EQ(std::strlen(buf), (size_t)(n - 1)) << format;
    return std::string(buf);
}

std::string hexPtr(const void *p) {
    char buf[40];
    // Pads with zeros to two digits per pointer byte, so 16 digits where pointers have 8 bytes.
    // The star takes that width from kPtrDigits.
    std::snprintf(buf, sizeof buf, "%0*llx", kPtrDigits, (unsigned long long)(uintptr_t)p);
    return buf;
}

TEST(TraceLevel, ClampedToOffAndVerbose) {
    // Must come before the first utrace_setLevel call, as it checks the starting value.
    EXPECT_EQ(utrace_getLevel(), UTRACE_ERROR) << "tracing starts at level 0";
    // Each pair is the level set and the level read back. Values above 9 become 9 and values below
    // -1 become -1, so 42 gives 9 and -7 gives -1.
    const int32_t cases[][2] = {{42, 9}, {-7, -1}, {5, 5}, {9, 9}, {-1, -1}, {0, 0},
                                {INT32_MAX, 9}, {INT32_MIN, -1}, {10, 9}, {-2, -1}};
    for (const auto &c : cases) {
        utrace_setLevel(c[0]);
        EXPECT_EQ(utrace_getLevel(), c[1]) << c[0];
    }
    // Sets a level other than off first, so that the change made by u_cleanup can be seen.
    utrace_setLevel(UTRACE_INFO);
    u_cleanup();
    EXPECT_EQ(utrace_getLevel(), UTRACE_OFF) << "u_cleanup turns tracing off";
}

TEST(TraceFormat, IntegerDirectivesAndCapacity) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    // %d prints eight hexadecimal digits, not decimal: 255 gives 000000ff, and with the NUL the
    // length is 9.
    EXPECT_EQ(utrace_format(buf, 16, 0, "%d", 255), 9);
    EXPECT_STREQ(buf, "000000ff");

    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(utrace_format(buf, 4, 0, "%d", 255), 9) << "the length needed, not the stored";
    // The fifth character is still the filler, so nothing was written past the capacity of 4.
    EXPECT_EQ(std::string(buf, 5), "0000#");

    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(utrace_format(buf, 8, 0, "%d", 255), 9);
    EXPECT_EQ(std::string(buf, 9), "000000ff#") << "no room for the NUL: none stored";

    EXPECT_EQ(utrace_format(nullptr, 0, 0, "%d", 255), 9);
    EXPECT_EQ(utrace_format(nullptr, 100, 0, "%d", 255), 9) << "a null buffer only measures";

    // %b keeps only the low byte, so 0x1ff prints as ff; %h on the next line keeps the low 16
    // bits.
    EXPECT_EQ(fmt(0, "%b", 0x1ff), "ff");
    EXPECT_EQ(fmt(0, "%h", 0x12345), "2345");
    EXPECT_EQ(fmt(0, "%d", -1), "ffffffff");
    EXPECT_EQ(fmt(0, "%l", (int64_t)0x123456789abcdef0LL), "123456789abcdef0");
    EXPECT_EQ(fmt(0, "%l", (int64_t)-2), "fffffffffffffffe");
    EXPECT_EQ(fmt(0, "x=%d y=%b.", 0x10, 0xa), "x=00000010 y=0a.");
}

TEST(TraceFormat, PointersPrintEveryDigitOfTheAddress) {
    int object = 0;
    const void *p = &object;
    std::string s = fmt(0, "%p", p);
    EXPECT_EQ(s.size(), (size_t)kPtrDigits);
    EXPECT_EQ(s, hexPtr(p));
    EXPECT_EQ(fmt(0, "%p", (const void *)0x1234), std::string(kPtrDigits - 4, '0') + "1234");
    EXPECT_EQ(fmt(0, "%p", (const void *)nullptr), std::string(kPtrDigits, '0'));
}

TEST(TraceFormat, CharactersAndStrings) {
    EXPECT_EQ(fmt(0, "%c%c%c", 'a', 'b', 'c'), "abc");
    EXPECT_EQ(fmt(0, "<%s>", "xyz"), "<xyz>");
    EXPECT_EQ(fmt(0, "<%s>", (const char *)nullptr), "<*NULL*>");
    const UChar u[] = {u'a', 0x20ac, 0};
    // %S takes a pointer and then a length. Each UChar prints as four hexadecimal digits and a
    // space, the last one included.
    EXPECT_EQ(fmt(0, "%S", u, 2), "0061 20ac ");
    EXPECT_EQ(fmt(0, "%S", u, -1), "0061 20ac 0000 ") << "-1 runs up to and including the NUL";
    EXPECT_EQ(fmt(0, "%S", u, 0), "");
    EXPECT_EQ(fmt(0, "%S", (const UChar *)nullptr, 3), "*NULL*");
}

TEST(TraceFormat, PercentAtTheEndAndUnknownDirectives) {
    // A percent sign with nothing after it is printed as it is.
    EXPECT_EQ(fmt(0, "100%"), "100%");
    EXPECT_EQ(fmt(0, "%%"), "%");
    // An unknown directive loses its percent sign, and its letter is printed as ordinary text.
    EXPECT_EQ(fmt(0, "%q!"), "q!");
    EXPECT_EQ(fmt(0, ""), "");
}

TEST(TraceFormat, VectorsOfEveryElementType) {
    // The 9 after the 0 must not show up when the length is -1, because the output stops at the
    // zero element.
    const uint8_t b[] = {1, 2, 0xff, 0, 9};
    // A vector directive takes a pointer and a length, and closes with that length in brackets as
    // eight hexadecimal digits. A length of -1 therefore prints as ffffffff.
    EXPECT_EQ(fmt(0, "%vb", b, 3), "01 02 ff [00000003]");
    EXPECT_EQ(fmt(0, "%vb", b, -1), "01 02 ff 00 [ffffffff]") << "up to and including the 0";
    const uint16_t h[] = {0x1234, 0xfffe, 0};
    EXPECT_EQ(fmt(0, "%vh", h, -1), "1234 fffe 0000 [ffffffff]");
    const int32_t d[] = {1, -1};
    EXPECT_EQ(fmt(0, "%vd", d, 2), "00000001 ffffffff [00000002]");
    const int64_t l[] = {1, -1};
    EXPECT_EQ(fmt(0, "%vl", l, 2), "0000000000000001 ffffffffffffffff [00000002]");
    int x = 0;
    // The null pointer ends the vector when the length is -1, so the third entry must not be
    // printed.
    const void *p[] = {&x, nullptr, &x};
    EXPECT_EQ(fmt(0, "%vp", p, -1),
              hexPtr(&x) + " " + std::string(kPtrDigits, '0') + " [ffffffff]");
    EXPECT_EQ(fmt(0, "%vc", "abc", 3), "abc[00000003]");
    // Unlike the numeric vectors, a character vector does not print its terminating NUL.
    EXPECT_EQ(fmt(0, "%vc", "ab", -1), "ab[ffffffff]");
    const char *s[] = {"x", "yz", nullptr};
    EXPECT_EQ(fmt(0, "%vs", s, 2), "x\nyz\n[00000002]");
    // The null pointer that ends the list is printed too, as a line of its own.
    EXPECT_EQ(fmt(0, "%vs", s, -1), "x\nyz\n*NULL*\n[ffffffff]");
    const UChar u1[] = {u'a', 0};
    const UChar *us[] = {u1, nullptr};
    // The length 1 counts strings, not characters; each string is printed up to and including its
    // own NUL.
    EXPECT_EQ(fmt(0, "%vS", us, 1), "0061 0000 \n[00000001]");
    EXPECT_EQ(fmt(0, "%vd", (const int32_t *)nullptr, 3), "*NULL* [00000003]");
    EXPECT_EQ(fmt(0, "%vd", d, 0), "[00000000]");
    // The last bracket is literal text from the format, printed after the vector's own closing
    // length.
    EXPECT_EQ(fmt(0, "[%vb]", b, 1), "[01 [00000001]]");
}

TEST(TraceFormat, IndentationOfEveryLine) {
    EXPECT_EQ(fmt(2, "a\nb"), "  a\n  b");
    EXPECT_EQ(fmt(2, "a\n"), "  a\n") << "no indentation for the NUL after a final new line";
    EXPECT_EQ(fmt(1, "a\n\nb"), " a\n\n b") << "an empty line is not indented";
    const char *s[] = {"x", "y"};
    // The bracketed length follows a new line, so it is indented like the strings above it.
    EXPECT_EQ(fmt(1, "%vs", s, 2), " x\n y\n [00000002]");

    // Measuring never asks for less room than the text needs.
    for (const char *f : {"a\nb", "a\n\n\nb\n", "\n", "ab\ncd\nef"}) {
        int32_t needed = utrace_format(nullptr, 0, 3, f);
        std::string full = fmt(3, f);
        // The measured length may be larger than needed but never smaller. For "a\nb" with indent
        // 3 the text has 9 characters, so the measure must be at least 10.
        EXPECT_GE(needed, (int32_t)full.size() + 1) << f;
        std::vector<char> buf(needed);
        // A buffer of just the measured size must hold the full text, and with a real buffer the
        // returned length is exact.
        EXPECT_EQ(utrace_format(buf.data(), needed, 3, f), (int32_t)full.size() + 1) << f;
        EXPECT_EQ(std::string(buf.data()), full) << f;
    }
}

// A capturing exit callback: formats what it is given.
struct Captured {
    int32_t fn = -1;
    std::string format;
    std::string text;
    // Levels are clamped to -1 through 9, so -100 can only mean that onData has not run.
    int32_t level = -100;
    const void *context = nullptr;
    int entries = 0;
};
Captured gCap;
// Only its address matters: the callbacks must be handed this same pointer.
int gTraceContext;

void onEntry(const void *context, int32_t fnNumber) {
    gCap.context = context;
    gCap.fn = fnNumber;
    // Entries are counted here alone, so exit and data calls leave the count as it was.
    ++gCap.entries;
}

void onExit(const void *context, int32_t fnNumber, const char *format, va_list args) {
    char buf[256];
    // Formats at once, while args is still valid; the va_list must not be used after the callback
    // returns.
    utrace_vformat(buf, (int32_t)sizeof buf, 0, format, args);
    gCap.context = context;
    gCap.fn = fnNumber;
    gCap.format = format;
    gCap.text = buf;
}

void onData(const void *context, int32_t fnNumber, int32_t level, const char *format,
            va_list args) {
    char buf[256];
    utrace_vformat(buf, (int32_t)sizeof buf, 0, format, args);
    gCap.context = context;
    gCap.fn = fnNumber;
    gCap.level = level;
    gCap.format = format;
    gCap.text = buf;
}

TEST(TraceCallbacks, ExitKindsAndTheirFormats) {
    utrace_setFunctions(&gTraceContext, onEntry, onExit, onData);
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_NONE);
    EXPECT_EQ(gCap.fn, UTRACE_UCNV_OPEN);
    EXPECT_EQ(gCap.context, &gTraceContext);
    EXPECT_EQ(gCap.format, "Returns.");

    utrace_exit(UTRACE_UCNV_CLOSE, UTRACE_EXITV_I32, 5);
    EXPECT_EQ(gCap.format, "Returns %d.");
    EXPECT_EQ(gCap.text, "Returns 00000005.");

    utrace_exit(UTRACE_U_INIT, UTRACE_EXITV_STATUS, (int32_t)U_MEMORY_ALLOCATION_ERROR);
    EXPECT_EQ(gCap.format, "Returns.  Status = %d.");
    EXPECT_EQ(gCap.text, "Returns.  Status = 00000007.");

    // The kinds combine as bit flags, and the arguments follow in the order of the text: first the
    // value, then the status.
    utrace_exit(UTRACE_U_INIT, UTRACE_EXITV_I32 | UTRACE_EXITV_STATUS, 3, 7);
    EXPECT_EQ(gCap.format, "Returns %d.  Status = %d.");
    EXPECT_EQ(gCap.text, "Returns 00000003.  Status = 00000007.");

    // Kind 18 passes a pointer, then the status.
    int object = 0;
    // The cast makes the variadic argument a real pointer, as %p reads one. An int in its place
    // could have a different size.
    utrace_exit(UTRACE_UCNV_OPEN, UTRACE_EXITV_PTR | UTRACE_EXITV_STATUS, (const void *)&object,
                (int32_t)U_FILE_ACCESS_ERROR);
    EXPECT_EQ(gCap.format, "Returns %p.  Status = %d.");
    EXPECT_EQ(gCap.text, "Returns " + hexPtr(&object) + ".  Status = 00000004.");

    // These kinds fall back to the plain text. The extra arguments 1 and 2 are harmless, since
    // "Returns." has no directive that would read them.
    for (int32_t kind : {(int32_t)UTRACE_EXITV_PTR, (int32_t)UTRACE_EXITV_BOOL, 0x13, 0x20}) {
        utrace_exit(UTRACE_U_CLEANUP, kind, 1, 2);
        EXPECT_EQ(gCap.format, "Returns.") << kind;
    }

    utrace_entry(UTRACE_UCOL_OPEN);
    EXPECT_EQ(gCap.fn, UTRACE_UCOL_OPEN);
    // The many exits above did not add to the count; this is the first entry.
    EXPECT_EQ(gCap.entries, 1);

    utrace_data(UTRACE_UCNV_LOAD, UTRACE_INFO, "%s=%d", "size", 16);
    EXPECT_EQ(gCap.fn, UTRACE_UCNV_LOAD);
    EXPECT_EQ(gCap.level, UTRACE_INFO);
    // The caller's format arrives unchanged, and 16 prints in hexadecimal as 00000010.
    EXPECT_EQ(gCap.text, "size=00000010");

    const void *ctx = nullptr;
    UTraceEntry *e = nullptr;
    UTraceExit *x = nullptr;
    UTraceData *d = nullptr;
    utrace_getFunctions(&ctx, &e, &x, &d);
    EXPECT_EQ(ctx, &gTraceContext);
    EXPECT_EQ(e, onEntry);
    EXPECT_EQ(x, onExit);
    EXPECT_EQ(d, onData);
}

TEST(TraceCallbacks, NothingHappensWithoutCallbacks) {
    utrace_setFunctions(nullptr, nullptr, nullptr, nullptr);
    utrace_entry(UTRACE_U_INIT);
    utrace_exit(UTRACE_U_INIT, UTRACE_EXITV_I32, 1);
    utrace_data(UTRACE_U_INIT, UTRACE_ERROR, "%s", "x");
    EXPECT_EQ(gCap.fn, -1);
}

// A traced function as the library writes one.
int32_t tracedFunction(int32_t value, UErrorCode status) {
    UTRACE_ENTRY(UTRACE_UCNV_FLUSH_CACHE);
    UTRACE_DATA(UTRACE_VERBOSE, "value %d", value);
    // Comes after the data call, so with verbose tracing onExit overwrites the text that onData
    // stored in gCap.
    UTRACE_EXIT_VALUE_STATUS(value, status);
    return value;
}

int32_t tracedOpenClose() {
    UTRACE_ENTRY_OC(UTRACE_UCNV_OPEN);
    UTRACE_EXIT();
    return 0;
}

TEST(TraceCallbacks, MacrosReportOnlyAtTheirLevel) {
    utrace_setFunctions(&gTraceContext, onEntry, onExit, onData);
    utrace_setLevel(UTRACE_OFF);
    tracedFunction(1, U_ZERO_ERROR);
    tracedOpenClose();
    EXPECT_EQ(gCap.entries, 0);
    EXPECT_EQ(gCap.fn, -1);

    utrace_setLevel(UTRACE_ERROR);
    tracedFunction(2, U_INVALID_CHAR_FOUND);
    EXPECT_EQ(gCap.entries, 1);
    EXPECT_EQ(gCap.fn, UTRACE_UCNV_FLUSH_CACHE);
    // U_INVALID_CHAR_FOUND is 10, printed as 0000000a.
    EXPECT_EQ(gCap.text, "Returns 00000002.  Status = 0000000a.");
    EXPECT_EQ(gCap.level, -100) << "verbose data at level 0";
    tracedOpenClose();
    EXPECT_EQ(gCap.entries, 1) << "open/close tracing needs level 5";

    utrace_setLevel(UTRACE_VERBOSE);
    tracedOpenClose();
    EXPECT_EQ(gCap.entries, 2);
    EXPECT_EQ(gCap.text, "Returns.");
    tracedFunction(3, U_ZERO_ERROR);
    EXPECT_EQ(gCap.text, "Returns 00000003.  Status = 00000000.");
    // onExit does not write the level, so the value from the earlier data call is still there.
    EXPECT_EQ(gCap.level, UTRACE_VERBOSE);
}

TEST(TraceFunctionName, EveryNumber) {
    const char *const conv[] = {"ucnv_open",  "ucnv_openPackage", "ucnv_openAlgorithmic",
                                "ucnv_clone", "ucnv_close",       "ucnv_flushCache",
                                "ucnv_load",  "ucnv_unload"};
    const char *const coll[] = {"ucol_open",      "ucol_close",           "ucol_strcoll",
                                "ucol_getSortKey", "ucol_getLocale",      "ucol_nextSortKeyPart",
                                "ucol_strcollIter"};
    const char *bogus = "[BOGUS Trace Function Number]";
    EXPECT_STREQ(utrace_functionName(0), "u_init");
    EXPECT_STREQ(utrace_functionName(1), "u_cleanup");
    for (int32_t i = 0; i < 8; ++i) {
        // Names are numbered in blocks: general functions from 0, converter functions from 0x1000
        // and collation functions from 0x2000.
        EXPECT_STREQ(utrace_functionName(0x1000 + i), conv[i]);
    }
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(utrace_functionName(0x2000 + i), coll[i]);
    }
    // This number gives a null pointer, not the bogus text, so it must not be passed to a string
    // comparison.
    EXPECT_EQ(utrace_functionName(0x2007), nullptr);
    // Most of these lie at the edges of the blocks: 2 follows the last general name, and 0xfff and
    // 0x1008 enclose the converter names.
    for (int32_t n : {2, -1, 0xfff, 0x1008, 0x1fff, 0x2008, 0x3000, INT32_MAX, INT32_MIN}) {
        EXPECT_STREQ(utrace_functionName(n), bogus) << n;
    }
}

}  // namespace
