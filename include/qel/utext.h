/*
 * qel: UText, an abstract text handle. Algorithms walk text stored in any
 * form (UTF-8 bytes, UTF-16 arrays, UnicodeString, Replaceable,
 * CharacterIterator) as code points, addressed by native indexes of the
 * storage (byte offsets for UTF-8, UTF-16 offsets for the others).
 *
 * A provider exposes the text as a window of UTF-16 units, the chunk, and
 * moves the window on request (its access function). The utext_ functions
 * iterate inside the chunk without calling the provider; UTEXT_NEXT32 and
 * UTEXT_PREVIOUS32 do so inline.
 *
 * A UText is either allocated by an opener (pass NULL; utext_close frees it)
 * or lives in caller memory initialised with UTEXT_INITIALIZER (utext_close
 * leaves it for reuse). Opening an open UText closes its previous text first.
 */
#ifndef QEL_UTEXT_H
#define QEL_UTEXT_H

#include "qel/utypes.h"
#include "qel/utf16.h"

#ifdef __cplusplus
#include "qel/chariter.h"
#include "qel/rep.h"
#include "qel/unistr.h"
#endif

U_CDECL_BEGIN

/** The text handle. */
typedef struct UText UText;

/* ------------------------------------------------------------------ */
/* Provider interface                                                  */
/* ------------------------------------------------------------------ */

/**
 * Makes a copy of src in dest (NULL: allocate); deep copies the text too,
 * so the clone owns it. Returns dest or the new record.
 */
typedef UText *UTextClone(UText *dest, const UText *src, UBool deep, UErrorCode *status);

/** The length of the text in native units (may be costly: see utext_isLengthExpensive). */
typedef int64_t UTextNativeLength(UText *ut);

/**
 * Makes nativeIndex part of the chunk and sets the chunk offset to it
 * (pinned to the text; an index inside a character moves to its start).
 * forward: the chunk must hold the character at the index; otherwise the
 * character before it. Returns FALSE when there is no such character (end
 * or start of the text), the offset then at the chunk's edge.
 */
typedef UBool UTextAccess(UText *ut, int64_t nativeIndex, UBool forward);

/**
 * Writes the text between two native indexes as UTF-16 to dest with the
 * usual buffer contract; returns the full UTF-16 length.
 */
typedef int32_t UTextExtract(UText *ut, int64_t nativeStart, int64_t nativeLimit, UChar *dest,
                             int32_t destCapacity, UErrorCode *status);

/** Replaces the text between two native indexes; returns the change in native length. */
typedef int32_t UTextReplace(UText *ut, int64_t nativeStart, int64_t nativeLimit, const UChar *replacementText,
                             int32_t replacmentLength, UErrorCode *status);

/** Copies (or, with move, moves) the text between two native indexes to nativeDest. */
typedef void UTextCopy(UText *ut, int64_t nativeStart, int64_t nativeLimit, int64_t nativeDest, UBool move,
                       UErrorCode *status);

/** The native index of the current chunk offset (where it is beyond the native indexing limit). */
typedef int64_t UTextMapOffsetToNative(const UText *ut);

/** The chunk offset of a native index inside the chunk. */
typedef int32_t UTextMapNativeIndexToUTF16(const UText *ut, int64_t nativeIndex);

/** Releases what the provider holds (owned text); the record itself is not freed. */
typedef void UTextClose(UText *ut);

/** A provider's function table. */
typedef struct UTextFuncs {
    int32_t tableSize;
    int32_t reserved1, reserved2, reserved3;
    UTextClone *clone;
    UTextNativeLength *nativeLength;
    UTextAccess *access;
    UTextExtract *extract;
    UTextReplace *replace;
    UTextCopy *copy;
    UTextMapOffsetToNative *mapOffsetToNative;
    UTextMapNativeIndexToUTF16 *mapNativeIndexToUTF16;
    UTextClose *close;
    UTextClose *spare1;
    UTextClose *spare2;
    UTextClose *spare3;
} UTextFuncs;

/** Bits of providerProperties. */
enum {
    /** Finding the native length needs a scan (NUL-terminated text). */
    UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE = 1,
    /** A chunk stays valid while the text is unchanged, whatever else is accessed. */
    UTEXT_PROVIDER_STABLE_CHUNKS = 2,
    /** utext_replace and utext_copy are available. */
    UTEXT_PROVIDER_WRITABLE = 3,
    /** The text carries meta data (styles) that a replacement keeps. */
    UTEXT_PROVIDER_HAS_META_DATA = 4,
    /** The UText owns its text (a deep clone) and releases it on close. */
    UTEXT_PROVIDER_OWNS_TEXT = 5
};

/** The magic number of a valid record. */
enum { UTEXT_MAGIC = 0x345ad82c };

/** The record. Providers own every field below flags; callers use the functions. */
struct UText {
    /** UTEXT_MAGIC. */
    uint32_t magic;
    /** 1: the record was allocated by the library; 2: so was the extra memory; 4: open. */
    int32_t flags;
    /** Bit set of UTEXT_PROVIDER_ values (as 1 << value). */
    int32_t providerProperties;
    /** Size of the record as allocated: sizeof(UText) of the code that made it. */
    int32_t sizeOfStruct;
    /** Native index just after the chunk. */
    int64_t chunkNativeLimit;
    /** Size of the extra memory. */
    int32_t extraSize;
    /** Chunk offsets up to this one equal native offsets from the chunk start. */
    int32_t nativeIndexingLimit;
    /** Native index of the chunk's first unit. */
    int64_t chunkNativeStart;
    /** The current position as an offset into the chunk. */
    int32_t chunkOffset;
    /** Number of units in the chunk. */
    int32_t chunkLength;
    /** The chunk's units. */
    const UChar *chunkContents;
    /** The provider's functions. */
    const UTextFuncs *pFuncs;
    /** Provider scratch memory of extraSize bytes. */
    void *pExtra;
    /** The text: array, bytes, string, object or iterator. */
    const void *context;
    /** Provider fields. */
    const void *p, *q, *r;
    void *privP;
    int64_t a;
    int32_t b, c;
    int64_t privA;
    int32_t privB, privC;
};

/** A closed record for caller memory: UText ut = UTEXT_INITIALIZER; */
#define UTEXT_INITIALIZER                                                                        \
    {                                                                                            \
        UTEXT_MAGIC, 0, 0, (int32_t)sizeof(UText), 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, \
            NULL, NULL, NULL, 0, 0, 0, 0, 0, 0                                                   \
    }

/* ------------------------------------------------------------------ */
/* Lifecycle                                                           */
/* ------------------------------------------------------------------ */

/**
 * For providers: readies ut (NULL: allocates a record) with extraSpace
 * bytes of zeroed extra memory, closing a text that is open in it, and
 * returns it. A record with a wrong magic number is U_ILLEGAL_ARGUMENT_ERROR;
 * memory shortage U_MEMORY_ALLOCATION_ERROR.
 */
U_CAPI UText *U_EXPORT2 utext_setup(UText *ut, int32_t extraSpace, UErrorCode *status);

/**
 * Closes the text: NULL when the record was allocated by the library (it is
 * freed), otherwise ut, ready for reuse. A record that is not open or not
 * valid is returned unchanged.
 */
U_CAPI UText *U_EXPORT2 utext_close(UText *ut);

/**
 * A copy of src in dest (NULL: allocated) at the same position; deep
 * copies the text as well. readOnly freezes the copy.
 */
U_CAPI UText *U_EXPORT2 utext_clone(UText *dest, const UText *src, UBool deep, UBool readOnly,
                                    UErrorCode *status);

/** Makes the text read-only: utext_replace and utext_copy fail from now on. */
U_CAPI void U_EXPORT2 utext_freeze(UText *ut);

/** True when utext_replace and utext_copy are available. */
U_CAPI UBool U_EXPORT2 utext_isWritable(const UText *ut);

/** True when the text carries meta data. */
U_CAPI UBool U_EXPORT2 utext_hasMetaData(const UText *ut);

/** True when utext_nativeLength would have to scan the text. */
U_CAPI UBool U_EXPORT2 utext_isLengthExpensive(const UText *ut);

/** True when both are valid, over the same text with the same provider, at the same native index. */
U_CAPI UBool U_EXPORT2 utext_equals(const UText *a, const UText *b);

/* ------------------------------------------------------------------ */
/* Openers                                                             */
/* ------------------------------------------------------------------ */

/**
 * UTF-8 text of length bytes (-1: NUL-terminated); ill-formed sequences
 * read as U+FFFD, all their bytes at one native index. A NULL s with length
 * 0 is the empty text; a NULL s otherwise, a length below -1 or beyond the
 * 32-bit range is U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UText *U_EXPORT2 utext_openUTF8(UText *ut, const char *s, int64_t length, UErrorCode *status);

/** A UTF-16 array of length units (-1: NUL-terminated); arguments as for utext_openUTF8. */
U_CAPI UText *U_EXPORT2 utext_openUChars(UText *ut, const UChar *s, int64_t length, UErrorCode *status);

/* ------------------------------------------------------------------ */
/* Iteration                                                           */
/* ------------------------------------------------------------------ */

/** The native length of the text (a scan for a NUL-terminated text whose end has not been seen). */
U_CAPI int64_t U_EXPORT2 utext_nativeLength(UText *ut);

/** The native index of the position. */
U_CAPI int64_t U_EXPORT2 utext_getNativeIndex(const UText *ut);

/**
 * Moves to a native index, pinned to the text and moved back to the start of
 * the character that holds it (never between the units of a surrogate pair).
 */
U_CAPI void U_EXPORT2 utext_setNativeIndex(UText *ut, int64_t nativeIndex);

/** The native index of the code point before the position (0 at the start). */
U_CAPI int64_t U_EXPORT2 utext_getPreviousNativeIndex(UText *ut);

/** The code point at the position without moving, or -1 at the end. */
U_CAPI UChar32 U_EXPORT2 utext_current32(UText *ut);

/** Moves to nativeIndex and returns the code point there; -1 outside the text. */
U_CAPI UChar32 U_EXPORT2 utext_char32At(UText *ut, int64_t nativeIndex);

/** The code point at the position, moving past it; -1 at the end. */
U_CAPI UChar32 U_EXPORT2 utext_next32(UText *ut);

/** Moves back one code point and returns it; -1 at the start. */
U_CAPI UChar32 U_EXPORT2 utext_previous32(UText *ut);

/** Moves to nativeIndex and returns the code point there, moving past it; -1 at the end. */
U_CAPI UChar32 U_EXPORT2 utext_next32From(UText *ut, int64_t nativeIndex);

/** Moves to nativeIndex, then back one code point, and returns it; -1 at the start. */
U_CAPI UChar32 U_EXPORT2 utext_previous32From(UText *ut, int64_t nativeIndex);

/** Moves delta code points forward or backward; FALSE when the text ended first. */
U_CAPI UBool U_EXPORT2 utext_moveIndex32(UText *ut, int32_t delta);

/* ------------------------------------------------------------------ */
/* Content                                                             */
/* ------------------------------------------------------------------ */

/**
 * Writes the text between two native indexes (pinned to the text and to
 * character starts) as UTF-16 to dest, with the buffer convention; returns
 * the full length; the position ends after the extracted text. dest NULL
 * with capacity 0 measures. nativeStart > nativeLimit is
 * U_INDEX_OUTOFBOUNDS_ERROR.
 */
U_CAPI int32_t U_EXPORT2 utext_extract(UText *ut, int64_t nativeStart, int64_t nativeLimit, UChar *dest,
                                       int32_t destCapacity, UErrorCode *status);

/**
 * Replaces the text between two native indexes (a range that would split a
 * surrogate pair is widened) with replacementLength units (-1:
 * NUL-terminated); returns the change in native length; the position ends
 * after the inserted text. Not writable: U_NO_WRITE_PERMISSION.
 */
U_CAPI int32_t U_EXPORT2 utext_replace(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                       const UChar *replacementText, int32_t replacementLength,
                                       UErrorCode *status);

/**
 * Copies, or with move moves, the text between two native indexes to
 * nativeDest (an index before the copy; not strictly inside the range:
 * U_INDEX_OUTOFBOUNDS_ERROR); the position ends after the copied text. Not
 * writable: U_NO_WRITE_PERMISSION.
 */
U_CAPI void U_EXPORT2 utext_copy(UText *ut, int64_t nativeStart, int64_t nativeLimit, int64_t nativeDest,
                                 UBool move, UErrorCode *status);

/* ------------------------------------------------------------------ */
/* Inline iteration                                                    */
/* ------------------------------------------------------------------ */

/** utext_next32 with the in-chunk non-surrogate case inline. */
#define UTEXT_NEXT32(ut)                                                                    \
    ((ut)->chunkOffset < (ut)->chunkLength && ((ut)->chunkContents)[(ut)->chunkOffset] < 0xd800 \
         ? ((ut)->chunkContents)[((ut)->chunkOffset)++]                                     \
         : utext_next32(ut))

/** utext_previous32 with the in-chunk non-surrogate case inline. */
#define UTEXT_PREVIOUS32(ut)                                                                  \
    ((ut)->chunkOffset > 0 && (ut)->chunkContents[(ut)->chunkOffset - 1] < 0xd800             \
         ? (ut)->chunkContents[--((ut)->chunkOffset)]                                         \
         : utext_previous32(ut))

/** utext_getNativeIndex with the natively indexed case inline. */
#define UTEXT_GETNATIVEINDEX(ut)                                                  \
    ((ut)->chunkOffset <= (ut)->nativeIndexingLimit ? (ut)->chunkNativeStart + (ut)->chunkOffset \
                                                    : (ut)->pFuncs->mapOffsetToNative(ut))

/** utext_setNativeIndex with the natively indexed, non-surrogate case inline. */
#define UTEXT_SETNATIVEINDEX(ut, ix)                                                            \
    do {                                                                                        \
        int64_t utext_offset_ = (ix) - (ut)->chunkNativeStart;                                 \
        if (utext_offset_ >= 0 && utext_offset_ < (int64_t)(ut)->nativeIndexingLimit &&         \
            (ut)->chunkContents[utext_offset_] < 0xdc00) {                                      \
            (ut)->chunkOffset = (int32_t)utext_offset_;                                         \
        } else {                                                                                \
            utext_setNativeIndex((ut), (ix));                                                   \
        }                                                                                       \
    } while (0)

U_CDECL_END

#ifdef __cplusplus
/**
 * A writable text over a UnicodeString (not copied; it must outlive the
 * UText). The native index is the UTF-16 index.
 */
U_CAPI UText *U_EXPORT2 utext_openUnicodeString(UText *ut, U_NAMESPACE_QUALIFIER UnicodeString *s,
                                                UErrorCode *status);

/** A read-only text over a UnicodeString (not copied). */
U_CAPI UText *U_EXPORT2 utext_openConstUnicodeString(UText *ut, const U_NAMESPACE_QUALIFIER UnicodeString *s,
                                                     UErrorCode *status);

/**
 * A writable text over a Replaceable (not copied), read in small chunks;
 * with meta data when the object reports it. NULL rep:
 * U_ILLEGAL_ARGUMENT_ERROR.
 */
U_CAPI UText *U_EXPORT2 utext_openReplaceable(UText *ut, U_NAMESPACE_QUALIFIER Replaceable *rep,
                                              UErrorCode *status);

/**
 * A read-only text over a CharacterIterator whose range starts at 0 (else
 * U_UNSUPPORTED_ERROR); the UText moves the iterator while it reads.
 */
U_CAPI UText *U_EXPORT2 utext_openCharacterIterator(UText *ut, U_NAMESPACE_QUALIFIER CharacterIterator *ci,
                                                    UErrorCode *status);
#endif

#endif /* QEL_UTEXT_H */
