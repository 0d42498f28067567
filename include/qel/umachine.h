/*
 * qel: basic types and platform macros shared by every public header.
 *
 * This header is included (directly or through utypes.h) by every other
 * public header. It fixes the code unit and code point types, the boolean
 * type, the export macros, and pulls in the symbol renaming of urename.h so
 * that every flat function is declared under its versioned name.
 */
#ifndef QEL_UMACHINE_H
#define QEL_UMACHINE_H

#include <stddef.h>
#include <stdint.h>

/* ------------------------------------------------------------------ */
/* Language linkage and visibility                                     */
/* ------------------------------------------------------------------ */

#ifdef __cplusplus
#   define U_CDECL_BEGIN extern "C" {
#   define U_CDECL_END   }
#   define U_CFUNC extern "C"
#else
#   define U_CDECL_BEGIN
#   define U_CDECL_END
#   define U_CFUNC extern
#endif

/** Marks a symbol as part of the library's exported interface. */
#define U_EXPORT __attribute__((visibility("default")))
/** Calling-convention marker kept for source compatibility; empty here. */
#define U_EXPORT2

/** Declares an exported flat (C linkage) function or variable. */
#define U_CAPI U_CFUNC U_EXPORT
/** Exported class or class member of the class API. */
#define U_COMMON_API U_EXPORT
/** Declares a flat function of the library that is not exported. */
#define U_CFUNC_HIDDEN U_CFUNC __attribute__((visibility("hidden")))

/* Status levels of the original API; they do not change declarations. */
#define U_STABLE U_CAPI
#define U_DRAFT U_CAPI
#define U_DEPRECATED U_CAPI
#define U_OBSOLETE U_CAPI
#define U_INTERNAL U_CAPI

#ifdef __cplusplus
#   define U_INLINE inline
#else
#   define U_INLINE static inline
#endif

/* ------------------------------------------------------------------ */
/* Versioned names                                                     */
/* ------------------------------------------------------------------ */

/* U_QEL_VERSION_SUFFIX and U_QEL_NAMESPACE, configured from the build's version. */
#include "qel/uvernum.h"

#define U_DEF_RENAME2(x, y) x##y
#define U_DEF_RENAME1(x, y) U_DEF_RENAME2(x, y)
/** The versioned (exported) name of a flat function. */
#define U_QEL_ENTRY_POINT_RENAME(x) U_DEF_RENAME1(x, U_QEL_VERSION_SUFFIX)

#ifndef U_DISABLE_RENAMING
#   define U_DISABLE_RENAMING 0
#endif
#if !U_DISABLE_RENAMING
#   include "qel/urename.h"
#endif

#ifdef __cplusplus
/** Opens the versioned namespace of the class API (U_QEL_NAMESPACE). */
#   define U_NAMESPACE_BEGIN namespace U_QEL_NAMESPACE {
/** Closes the namespace opened by U_NAMESPACE_BEGIN. */
#   define U_NAMESPACE_END }
/** Makes the class API visible unqualified. */
#   define U_NAMESPACE_USE using namespace U_QEL_NAMESPACE;
/** Qualifies a name of the class API: U_NAMESPACE_QUALIFIER UnicodeString. */
#   define U_NAMESPACE_QUALIFIER U_QEL_NAMESPACE::
namespace U_QEL_NAMESPACE {}
/** The unversioned alias applications use: qel::UnicodeString. */
namespace qel = U_QEL_NAMESPACE;
#endif

/* ------------------------------------------------------------------ */
/* Basic types                                                         */
/* ------------------------------------------------------------------ */

/** Boolean: 0 is false, any other value true. */
typedef int8_t UBool;
#ifndef TRUE
#   define TRUE 1
#endif
#ifndef FALSE
#   define FALSE 0
#endif

/** A UTF-16 code unit. In C++ it is char16_t so that u"" literals work. */
#ifdef __cplusplus
typedef char16_t UChar;
#else
typedef uint16_t UChar;
#endif

/** A code point value 0..0x10FFFF; negative values mean none or end. */
typedef int32_t UChar32;

/** Largest Unicode code point. */
#define UCHAR_MIN_VALUE 0
#define UCHAR_MAX_VALUE 0x10ffff

/** Sentinel for "no further text" used by iterators. */
#define U_SENTINEL (-1)

/** Size of a type in bytes as int32_t. */
#define U_SIZEOF_UCHAR 2
#define U_SIZEOF_WCHAR_T 4
#define U_IS_BIG_ENDIAN (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
#define U_CHARSET_FAMILY 0 /* U_ASCII_FAMILY */
#define U_ASCII_FAMILY 0
#define U_EBCDIC_FAMILY 1


/** Maximum value of an int32_t, for length checks. */
#define U_INT32_MAX INT32_MAX
#define U_INT32_MIN INT32_MIN

/** Branch prediction hints for hot paths. */
#define U_LIKELY(x) __builtin_expect(!!(x), 1)
#define U_UNLIKELY(x) __builtin_expect(!!(x), 0)

#ifdef __cplusplus
#   define U_NOEXCEPT noexcept
#else
#   define U_NOEXCEPT
#endif

/** Marks a case label that deliberately continues into the next one. */
#if defined(__cplusplus) && __cplusplus >= 201703L
#   define U_FALLTHROUGH [[fallthrough]]
#else
#   define U_FALLTHROUGH __attribute__((fallthrough))
#endif

#endif /* QEL_UMACHINE_H */
