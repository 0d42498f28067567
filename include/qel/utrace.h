/*
 * qel: tracing. An application installs three callbacks and a level; the
 * library reports entry to and exit from traced functions and data messages
 * through them. Formats use the directives of utrace_vformat.
 */
#ifndef QEL_UTRACE_H
#define QEL_UTRACE_H

#include <stdarg.h>
#include "qel/utypes.h"

/** Trace levels: how much is reported. */
typedef enum UTraceLevel {
    UTRACE_OFF = -1,
    UTRACE_ERROR = 0,
    UTRACE_WARNING = 3,
    UTRACE_OPEN_CLOSE = 5,
    UTRACE_INFO = 7,
    UTRACE_VERBOSE = 9
} UTraceLevel;

/** Kinds of return value passed to utrace_exit; the STATUS bit adds a status. */
typedef enum UTraceExitVal {
    UTRACE_EXITV_NONE = 0,
    UTRACE_EXITV_I32 = 1,
    UTRACE_EXITV_PTR = 2,
    UTRACE_EXITV_BOOL = 3,
    UTRACE_EXITV_MASK = 0xf,
    UTRACE_EXITV_STATUS = 0x10
} UTraceExitVal;

/** Numbers of the traced functions. */
typedef enum UTraceFunctionNumber {
    UTRACE_FUNCTION_START = 0,
    UTRACE_U_INIT = UTRACE_FUNCTION_START,
    UTRACE_U_CLEANUP,
    UTRACE_FUNCTION_LIMIT,

    UTRACE_CONVERSION_START = 0x1000,
    UTRACE_UCNV_OPEN = UTRACE_CONVERSION_START,
    UTRACE_UCNV_OPEN_PACKAGE,
    UTRACE_UCNV_OPEN_ALGORITHMIC,
    UTRACE_UCNV_CLONE,
    UTRACE_UCNV_CLOSE,
    UTRACE_UCNV_FLUSH_CACHE,
    UTRACE_UCNV_LOAD,
    UTRACE_UCNV_UNLOAD,
    UTRACE_CONVERSION_LIMIT,

    UTRACE_COLLATION_START = 0x2000,
    UTRACE_UCOL_OPEN = UTRACE_COLLATION_START,
    UTRACE_UCOL_CLOSE,
    UTRACE_UCOL_STRCOLL,
    UTRACE_UCOL_GET_SORTKEY,
    UTRACE_UCOL_GETLOCALE,
    UTRACE_UCOL_NEXTSORTKEYPART,
    UTRACE_UCOL_STRCOLLITER,
    UTRACE_UCOL_OPEN_FROM_SHORT_STRING,
    UTRACE_COLLATION_LIMIT
} UTraceFunctionNumber;

/** Called on entry to a traced function. */
typedef void UTraceEntry(const void *context, int32_t fnNumber);
/** Called on exit; fmt describes the values in args (see utrace_vformat). */
typedef void UTraceExit(const void *context, int32_t fnNumber, const char *fmt,
                                   va_list args);
/** Called for a data message of the given level. */
typedef void UTraceData(const void *context, int32_t fnNumber, int32_t level,
                                   const char *fmt, va_list args);

/** Installs the callbacks and the context handed to each; nulls disable. */
U_CAPI void U_EXPORT2 utrace_setFunctions(const void *context, UTraceEntry *e, UTraceExit *x,
                                          UTraceData *d);
/** Reads back the installed callbacks and context. */
U_CAPI void U_EXPORT2 utrace_getFunctions(const void **context, UTraceEntry **e, UTraceExit **x,
                                          UTraceData **d);
/** Sets the trace level, clamped to UTRACE_OFF..UTRACE_VERBOSE. */
U_CAPI void U_EXPORT2 utrace_setLevel(int32_t traceLevel);
/** The current trace level. */
U_CAPI int32_t U_EXPORT2 utrace_getLevel(void);

/** Reports entry to function fnNumber to the entry callback. */
U_CAPI void U_EXPORT2 utrace_entry(int32_t fnNumber);
/**
 * Reports exit of function fnNumber. returnType is a UTraceExitVal; the
 * values follow: the return value when its kind is not NONE, then a
 * UErrorCode when the STATUS bit is set.
 */
U_CAPI void U_EXPORT2 utrace_exit(int32_t fnNumber, int32_t returnType, ...);
/** Reports a data message, formatted by fmt, at the given level. */
U_CAPI void U_EXPORT2 utrace_data(int32_t fnNumber, int32_t level, const char *fmt, ...);

/**
 * Formats a trace message into outBuf (capacity bytes). Directives:
 * %c char, %s string, %S UTF-16 string and length, %b %h %d %l 8/16/32/64-bit
 * integers in hex, %p pointer, %v<type> vector and length. Every output line
 * is indented by indent spaces. Output beyond the capacity is counted, not
 * stored. Returns the length needed including the terminating NUL.
 */
U_CAPI int32_t U_EXPORT2 utrace_vformat(char *outBuf, int32_t capacity, int32_t indent,
                                        const char *fmt, va_list args);
/** utrace_vformat with the values given inline. */
U_CAPI int32_t U_EXPORT2 utrace_format(char *outBuf, int32_t capacity, int32_t indent,
                                       const char *fmt, ...);

/**
 * The name of a traced function, "[BOGUS Trace Function Number]" for an
 * unknown number.
 */
U_CAPI const char *U_EXPORT2 utrace_functionName(int32_t fnNumber);

#endif /* QEL_UTRACE_H */
