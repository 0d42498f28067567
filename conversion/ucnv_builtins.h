/*
 * The registry of built-in (algorithmic) converters: one line per
 * converter type with built-in shared data, giving the type and the name of
 * the UConverterSharedData its source file defines. The loader
 * (conversion/ucnv_bld.cpp) builds its table indexed by type from this
 * list; a name of the built-in name table whose type has no line here is
 * not built in (it is looked up as a table converter, which fails cleanly).
 *
 * To add a converter type: define `extern const UConverterSharedData
 * <name>` (UCNV_BUILTIN_SHARED_DATA) with its static header and
 * UConverterImpl in the type's source file and add its line below. The
 * table converter template (reference count 1, copied for every .cnv item)
 * registers the same way under UCNV_MBCS.
 */
#ifndef QEL_CONVERSION_UCNV_BUILTINS_H
#define QEL_CONVERSION_UCNV_BUILTINS_H

#include "conversion/ucnv_bld.h"

#define UCNV_BUILTIN_CONVERTERS(X)               \
    X(UCNV_LATIN_1, ucnv_latin1Data)             \
    X(UCNV_UTF8, ucnv_utf8Data)                  \
    X(UCNV_US_ASCII, ucnv_asciiData)             \
    X(UCNV_UTF16_BigEndian, ucnv_utf16beData)    \
    X(UCNV_UTF16_LittleEndian, ucnv_utf16leData) \
    X(UCNV_UTF16, ucnv_utf16Data)                \
    X(UCNV_UTF32_BigEndian, ucnv_utf32beData)    \
    X(UCNV_UTF32_LittleEndian, ucnv_utf32leData) \
    X(UCNV_UTF32, ucnv_utf32Data)                \
    X(UCNV_CESU8, ucnv_cesu8Data)                \
    X(UCNV_UTF7, ucnv_utf7Data)                  \
    X(UCNV_IMAP_MAILBOX, ucnv_imapData)          \
    X(UCNV_MBCS, ucnv_MBCSData)

#define UCNV_DECLARE_BUILTIN(type, data) U_CFUNC_HIDDEN const UConverterSharedData data;
UCNV_BUILTIN_CONVERTERS(UCNV_DECLARE_BUILTIN)
#undef UCNV_DECLARE_BUILTIN

#endif /* QEL_CONVERSION_UCNV_BUILTINS_H */
