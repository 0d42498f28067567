/*
 * Tracing inside the library: the level test and the macros traced
 * functions use. A traced function starts with UTRACE_ENTRY and leaves
 * through one of the UTRACE_EXIT forms.
 */
#ifndef QEL_UTRACIMP_H
#define QEL_UTRACIMP_H

#include "qel/utrace.h"

/** Current trace level; read directly on the hot path. */
U_CFUNC_HIDDEN int32_t utrace_level;

/** Resets callbacks, context and level (to UTRACE_OFF); run by u_cleanup. */
U_CAPI UBool U_EXPORT2 utrace_cleanup(void);

/** True when tracing is on at the given level. */
#define UTRACE_LEVEL(level) (utrace_getLevel() >= (level))
#define UTRACE_IS_ON (utrace_level >= UTRACE_ERROR)

/*
 * The function number is kept in a local so that every exit reports the
 * function its entry named.
 */
#define UTRACE_ENTRY(fnNumber)                  \
    int32_t utraceFnNumber = (fnNumber);        \
    if (utrace_level >= UTRACE_ERROR) {         \
        utrace_entry(fnNumber);                 \
    }

#define UTRACE_ENTRY_OC(fnNumber)               \
    int32_t utraceFnNumber = (fnNumber);        \
    if (utrace_level >= UTRACE_OPEN_CLOSE) {    \
        utrace_entry(fnNumber);                 \
    }

#define UTRACE_EXIT()                                           \
    do {                                                        \
        if (utrace_level >= UTRACE_ERROR) {                     \
            utrace_exit(utraceFnNumber, UTRACE_EXITV_NONE);     \
        }                                                       \
    } while (0)

#define UTRACE_EXIT_VALUE(val)                                              \
    do {                                                                    \
        if (utrace_level >= UTRACE_ERROR) {                                 \
            utrace_exit(utraceFnNumber, UTRACE_EXITV_I32, (int32_t)(val));  \
        }                                                                   \
    } while (0)

#define UTRACE_EXIT_STATUS(status)                                                   \
    do {                                                                             \
        if (utrace_level >= UTRACE_ERROR) {                                          \
            utrace_exit(utraceFnNumber, UTRACE_EXITV_STATUS, (int32_t)(status));     \
        }                                                                            \
    } while (0)

#define UTRACE_EXIT_VALUE_STATUS(val, status)                                        \
    do {                                                                             \
        if (utrace_level >= UTRACE_ERROR) {                                          \
            utrace_exit(utraceFnNumber, (UTRACE_EXITV_I32 | UTRACE_EXITV_STATUS),    \
                        (int32_t)(val), (int32_t)(status));                          \
        }                                                                            \
    } while (0)

#define UTRACE_EXIT_PTR_STATUS(ptr, status)                                          \
    do {                                                                             \
        if (utrace_level >= UTRACE_ERROR) {                                          \
            utrace_exit(utraceFnNumber, (UTRACE_EXITV_PTR | UTRACE_EXITV_STATUS),    \
                        (const void *)(ptr), (int32_t)(status));                     \
        }                                                                            \
    } while (0)

/** A data message with any number of values, at the given level. */
#define UTRACE_DATA(level, ...)                                     \
    do {                                                            \
        if (UTRACE_LEVEL(level)) {                                  \
            utrace_data(utraceFnNumber, (level), __VA_ARGS__);      \
        }                                                           \
    } while (0)

#endif /* QEL_UTRACIMP_H */
