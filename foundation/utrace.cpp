// Trace hooks and the trace message formatter.

#include "foundation/utracimp.h"

// Keeps one process-wide set of trace hooks, a context pointer and a level, and forwards function
// entry, exit and data events to whichever hooks are installed. Events arrive as a function number
// plus a format and its arguments, which go to the hook as a va_list without being read. A hook
// can turn them into text with the formatter here, which writes into a caller's buffer and returns
// the size needed, so it can also be used to measure first. Function numbers map to names through
// tables whose lengths are checked at compile time.
int32_t utrace_level = UTRACE_ERROR;

namespace {

// Handed back to each hook as its first argument and never dereferenced here.
const void *gTraceContext = nullptr;
UTraceEntry *pTraceEntryFunc = nullptr;
UTraceExit *pTraceExitFunc = nullptr;
UTraceData *pTraceDataFunc = nullptr;

// Output position state of one utrace_vformat call. Output beyond the
// capacity is counted but not stored, so the result is the length needed.
struct Out {
    // May be null only together with a capacity of 0; each read or write of it is guarded by ix <
    // capacity.
    char *buf;
    // Counts characters produced, not stored, so it can run past capacity.
    int32_t ix;
    int32_t capacity;
    int32_t indent;

    // With indent 2 and "a\nb", a buffer of 10 receives two spaces, a, the new line, two spaces
    // and b, so ix ends at 7. With capacity 0 the second indent is counted at the new line instead
    // of at b, and ix is again 7. A trailing new line shows the overestimate: "a\n" counts 4 when
    // stored but 6 when only measured.
    void put(char c) {
        // Lines are indented: at the very start, after a stored new line
        // (for a following ordinary character), and, when preflighting past
        // the capacity, at each new line, since what was stored before is
        // no longer known. The last case may overestimate, never under.
        if (ix == 0 || (c != '\n' && c != 0 && ix < capacity && buf[ix - 1] == '\n') ||
            (c == '\n' && ix >= capacity)) {
            for (int32_t i = 0; i < indent; ++i) {
                if (ix < capacity) {
                    buf[ix] = ' ';
                }
                ++ix;
            }
        }
        if (ix < capacity) {
            buf[ix] = c;
        }
        if (c != 0) {
            // The terminating NUL is stored but not counted, so that output
            // that follows overwrites it.
            ++ix;
        }
    }

    // Works from the highest digit down to a fixed width, so leading zeros are kept and bits above
    // the width are dropped: 0x1f with 4 digits gives 001f.
    void hex(uint64_t value, int32_t digits) {
        static const char kHex[] = "0123456789abcdef";
        for (int32_t shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
            put(kHex[(value >> shift) & 0xf]);
        }
    }

    // The closing NUL is not passed to put, so more output can follow directly.
    void str(const char *s) {
        if (s == nullptr) {
            s = "*NULL*";
        }
        while (*s != 0) {
            put(*s++);
        }
    }

    // A UTF-16 string, each unit as 4 hex digits and a space; length -1
    // runs up to and including the NUL unit.
    void ustr(const UChar *s, int32_t length) {
        if (s == nullptr) {
            str(nullptr);
            return;
        }
        // With length -1 the string "A" prints as "0041 0000 ". Any other negative length prints
        // nothing.
        for (int32_t i = 0; i < length || length == -1; ++i) {
            UChar c = s[i];
            hex(c, 4);
            put(' ');
            if (length == -1 && c == 0) {
                break;
            }
        }
    }
};

// Two hex digits for each byte of a pointer, for example 16 where pointers have 8 bytes.
constexpr int32_t kPointerDigits = (int32_t)(2 * sizeof(void *));

}  // namespace

// Replaces all three hooks and the context together. A null hook turns off just that kind of
// event, since each sender tests its own pointer.
U_CAPI void U_EXPORT2 utrace_setFunctions(const void *context, UTraceEntry *e, UTraceExit *x,
                                          UTraceData *d) {
    pTraceEntryFunc = e;
    pTraceExitFunc = x;
    pTraceDataFunc = d;
    gTraceContext = context;
}

U_CAPI void U_EXPORT2 utrace_getFunctions(const void **context, UTraceEntry **e, UTraceExit **x,
                                          UTraceData **d) {
    // Callers may pass null for any value they do not want.
    if (context != nullptr) *context = gTraceContext;
    if (e != nullptr) *e = pTraceEntryFunc;
    if (x != nullptr) *x = pTraceExitFunc;
    if (d != nullptr) *d = pTraceDataFunc;
}

// Out-of-range levels are clamped to the nearest end rather than rejected.
U_CAPI void U_EXPORT2 utrace_setLevel(int32_t level) {
    if (level < UTRACE_OFF) {
        level = UTRACE_OFF;
    }
    if (level > UTRACE_VERBOSE) {
        level = UTRACE_VERBOSE;
    }
    utrace_level = level;
}

U_CAPI int32_t U_EXPORT2 utrace_getLevel(void) { return utrace_level; }

U_CAPI UBool U_EXPORT2 utrace_cleanup(void) {
    pTraceEntryFunc = nullptr;
    pTraceExitFunc = nullptr;
    pTraceDataFunc = nullptr;
    // The level ends at UTRACE_OFF, not at its initial UTRACE_ERROR, so a later user has to set
    // the level as well as the hooks.
    utrace_level = UTRACE_OFF;
    gTraceContext = nullptr;
    return TRUE;
}

U_CAPI void U_EXPORT2 utrace_entry(int32_t fnNumber) {
    if (pTraceEntryFunc != nullptr) {
        pTraceEntryFunc(gTraceContext, fnNumber);
    }
}

// The return kind selects the format, and the format tells the hook which variable arguments
// follow. The arguments must therefore match the kind in type and order, as the UTRACE_EXIT macros
// ensure with their casts.
U_CAPI void U_EXPORT2 utrace_exit(int32_t fnNumber, int32_t returnType, ...) {
    if (pTraceExitFunc == nullptr) {
        return;
    }
    const char *fmt;
    switch (returnType) {
    case UTRACE_EXITV_I32:
        fmt = "Returns %d.";
        break;
    case UTRACE_EXITV_STATUS:
        fmt = "Returns.  Status = %d.";
        break;
    case UTRACE_EXITV_I32 | UTRACE_EXITV_STATUS:
        fmt = "Returns %d.  Status = %d.";
        break;
    case UTRACE_EXITV_PTR | UTRACE_EXITV_STATUS:
        // A pointer and then a status are passed for this kind.
        fmt = "Returns %p.  Status = %d.";
        break;
    // Other kinds carry no printed value, so any extra arguments stay unread.
    default:
        fmt = "Returns.";
        break;
    }
    va_list args;
    va_start(args, returnType);
    // The argument list is valid only during this call; a hook has to format or copy the values
    // before it returns.
    pTraceExitFunc(gTraceContext, fnNumber, fmt, args);
    va_end(args);
}

// Applies no level test of its own; UTRACE_DATA does that before calling, and the level is only
// passed along to the hook.
U_CAPI void U_EXPORT2 utrace_data(int32_t fnNumber, int32_t level, const char *fmt, ...) {
    if (pTraceDataFunc == nullptr) {
        return;
    }
    va_list args;
    va_start(args, fmt);
    pTraceDataFunc(gTraceContext, fnNumber, level, fmt, args);
    va_end(args);
}

// Returns the length including the terminating NUL. If the result is greater than capacity, the
// output was cut off and the final NUL was not stored, so callers must compare the two before
// using the buffer as a string.
U_CAPI int32_t U_EXPORT2 utrace_vformat(char *outBuf, int32_t capacity, int32_t indent,
                                        const char *fmt, va_list args) {
    // Turns these inputs into a pure measuring run, in which nothing is written.
    if (capacity < 0 || outBuf == nullptr) {
        capacity = 0;
    }
    Out out{outBuf, 0, capacity, indent};
    for (int32_t fmtIx = 0;;) {
        char fmtC = fmt[fmtIx++];
        if (fmtC != '%') {
            // The NUL goes through put before the loop ends, which is what terminates the buffer.
            out.put(fmtC);
            if (fmtC == 0) {
                break;
            }
            continue;
        }
        fmtC = fmt[fmtIx++];
        switch (fmtC) {
        // A char passed through variable arguments arrives as an int, so it must be read as one.
        case 'c':
            out.put((char)va_arg(args, int));
            break;
        case 's':
            out.str(va_arg(args, const char *));
            break;
        // Takes two arguments, the pointer and then the length, and both are consumed even when
        // the pointer is null.
        case 'S': {
            const UChar *s = va_arg(args, const UChar *);
            int32_t length = va_arg(args, int32_t);
            out.ustr(s, length);
            break;
        }
        case 'b':
            out.hex((uint8_t)va_arg(args, int32_t), 2);
            break;
        case 'h':
            out.hex((uint16_t)va_arg(args, int32_t), 4);
            break;
        // Integers print as fixed-width hex, not decimal: -2 gives fffffffe.
        case 'd':
            out.hex((uint32_t)va_arg(args, int32_t), 8);
            break;
        case 'l':
            out.hex((uint64_t)va_arg(args, int64_t), 16);
            break;
        case 'p':
            out.hex((uint64_t)(uintptr_t)va_arg(args, void *), kPointerDigits);
            break;
        case 0:
            // A '%' at the end of the format prints itself; then terminate.
            out.put('%');
            out.put(0);
            return out.ix + 1;
        // Prints an array: the letter after v gives the element type, and the arguments are a
        // pointer and a count. For "%vh" with the elements 1 and 2 and count 2 the output is "0001
        // 0002 [00000002]".
        case 'v': {
            char type = fmt[fmtIx];
            // If the format ends right after the v, the index stays on the NUL so that the outer
            // loop still sees it and stops.
            if (type != 0) {
                ++fmtIx;
            }
            const char *p = va_arg(args, const char *);
            int32_t length = va_arg(args, int32_t);
            if (p == nullptr) {
                out.str("*NULL* ");
            } else {
                // A count of -1 runs up to and including the first zero element.
                for (int32_t i = 0; i < length || length == -1; ++i) {
                    uint64_t val = 0;
                    int32_t digits = 0;
                    switch (type) {
                    case 'b':
                        val = *(const uint8_t *)p;
                        p += 1;
                        digits = 2;
                        break;
                    case 'h':
                        val = *(const uint16_t *)p;
                        p += 2;
                        digits = 4;
                        break;
                    case 'd':
                        val = *(const uint32_t *)p;
                        p += 4;
                        digits = 8;
                        break;
                    case 'l':
                        val = *(const uint64_t *)p;
                        p += 8;
                        digits = 16;
                        break;
                    case 'p':
                        val = (uintptr_t) * (void *const *)p;
                        p += sizeof(void *);
                        digits = kPointerDigits;
                        break;
                    case 'c':
                        // Leaves digits at 0 so no hex follows. A terminating NUL is stored but
                        // not counted, so the bracket written next replaces it.
                        val = (uint8_t)*p;
                        out.put(*p);
                        p += 1;
                        break;
                    // Each string gets its own line. With count -1, the null pointer that ends the
                    // list is printed as *NULL* too.
                    case 's': {
                        const char *s = *(const char *const *)p;
                        val = (uintptr_t)s;
                        out.str(s);
                        out.put('\n');
                        p += sizeof(char *);
                        break;
                    }
                    case 'S': {
                        const UChar *s = *(const UChar *const *)p;
                        val = (uintptr_t)s;
                        out.ustr(s, -1);
                        out.put('\n');
                        p += sizeof(UChar *);
                        break;
                    }
                    default:
                        // Zeroing the length makes the loop condition fail after this continue,
                        // and the bracketed count then shows 00000000.
                        length = 0;  // unknown element type: print no elements
                        continue;
                    }
                    if (digits > 0) {
                        out.hex(val, digits);
                        out.put(' ');
                    }
                    if (length == -1 && val == 0) {
                        break;
                    }
                }
            }
            // Shows the count as it was passed, so a zero-terminated array ends in [ffffffff].
            out.put('[');
            out.hex((uint32_t)length, 8);
            out.put(']');
            break;
        }
        // An unknown letter prints itself and consumes no argument; this is also how "%%" yields a
        // single percent sign.
        default:
            out.put(fmtC);
            break;
        }
    }
    return out.ix + 1;
}

U_CAPI int32_t U_EXPORT2 utrace_format(char *outBuf, int32_t capacity, int32_t indent,
                                       const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int32_t length = utrace_vformat(outBuf, capacity, indent, fmt, args);
    va_end(args);
    return length;
}

namespace {

// Entries must stay in the order of the function numbers, because the lookup uses the number, less
// the start of its range, as the index.
const char *const trFnName[] = {"u_init", "u_cleanup"};
const char *const trConvNames[] = {"ucnv_open",      "ucnv_openPackage", "ucnv_openAlgorithmic",
                                   "ucnv_clone",     "ucnv_close",       "ucnv_flushCache",
                                   "ucnv_load",      "ucnv_unload"};
const char *const trCollNames[] = {"ucol_open",        "ucol_close",          "ucol_strcoll",
                                   "ucol_getSortKey",  "ucol_getLocale",      "ucol_nextSortKeyPart",
                                   "ucol_strcollIter", nullptr};

// Adding a function number without a table entry, or the reverse, stops the build here instead of
// shifting names or reading past a table.
static_assert(sizeof(trFnName) / sizeof(trFnName[0]) == UTRACE_FUNCTION_LIMIT, "");
static_assert(sizeof(trConvNames) / sizeof(trConvNames[0]) ==
                  UTRACE_CONVERSION_LIMIT - UTRACE_CONVERSION_START, "");
static_assert(sizeof(trCollNames) / sizeof(trCollNames[0]) ==
                  UTRACE_COLLATION_LIMIT - UTRACE_COLLATION_START, "");

}  // namespace

// The three ranges are half-open and tested in turn. Results point to static strings, which the
// caller must not free.
U_CAPI const char *U_EXPORT2 utrace_functionName(int32_t fnNumber) {
    if (UTRACE_FUNCTION_START <= fnNumber && fnNumber < UTRACE_FUNCTION_LIMIT) {
        return trFnName[fnNumber];
    } else if (UTRACE_CONVERSION_START <= fnNumber && fnNumber < UTRACE_CONVERSION_LIMIT) {
        return trConvNames[fnNumber - UTRACE_CONVERSION_START];
    } else if (UTRACE_COLLATION_START <= fnNumber && fnNumber < UTRACE_COLLATION_LIMIT) {
        return trCollNames[fnNumber - UTRACE_COLLATION_START];
    }
    return "[BOGUS Trace Function Number]";
}
