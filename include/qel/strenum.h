/*
 * qel: StringEnumeration, the class form of the library's enumerations of
 * strings. Subclasses implement count, snext and reset; next and unext
 * derive the byte-string and UTF-16 forms from snext. Returned strings live
 * in the enumeration until its next call or its deletion.
 */
#ifndef QEL_STRENUM_H
#define QEL_STRENUM_H

#include "qel/uobject.h"
#include "qel/unistr.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** An enumeration of strings; see uenum.h for the flat form and the adapters. */
class U_COMMON_API StringEnumeration : public UObject {
public:
    virtual ~StringEnumeration();

    /** A copy positioned like this one, or null when the enumeration cannot be copied (the default). */
    virtual StringEnumeration *clone() const;

    /** Number of elements (may walk them all); the status convention applies. */
    virtual int32_t count(UErrorCode &status) const = 0;

    /**
     * The next element as a NUL-terminated string of invariant characters,
     * its length in *resultLength when that is not null; null at the end or
     * on failure (U_MEMORY_ALLOCATION_ERROR when the buffer cannot grow).
     */
    virtual const char *next(int32_t *resultLength, UErrorCode &status);

    /** The next element as NUL-terminated UTF-16; see next. */
    virtual const UChar *unext(int32_t *resultLength, UErrorCode &status);

    /** The next element, owned by the enumeration; null at the end. */
    virtual const UnicodeString *snext(UErrorCode &status) = 0;

    /** Goes back to the first element. */
    virtual void reset(UErrorCode &status) = 0;

    /** True when both enumerations are of the same class. */
    virtual UBool operator==(const StringEnumeration &that) const;
    /** Negation of operator==. */
    virtual UBool operator!=(const StringEnumeration &that) const;

protected:
    /** The current element for next and unext (and for subclasses' snext). */
    UnicodeString currentString;
    /** The initial byte-string buffer. */
    char inlineChars[32];
    /** The current byte-string buffer: inlineChars or a heap block. */
    char *charBuffer;
    /** Size of charBuffer in bytes. */
    int32_t charBufferSize;

    StringEnumeration();

    /**
     * Makes charBuffer hold at least capacity bytes (growing by at least
     * half); on failure it falls back to inlineChars and sets
     * U_MEMORY_ALLOCATION_ERROR.
     */
    void ensureCharsCapacity(int32_t capacity, UErrorCode &status);

    /**
     * Widens length bytes of invariant characters (-1: NUL-terminated) into
     * currentString and returns it; null for a null s or a failing status
     * (U_MEMORY_ALLOCATION_ERROR when memory runs out). For snext
     * implementations over byte strings.
     */
    UnicodeString *setChars(const char *s, int32_t length, UErrorCode &status);

private:
    StringEnumeration(const StringEnumeration &) = delete;
    StringEnumeration &operator=(const StringEnumeration &) = delete;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_STRENUM_H */
