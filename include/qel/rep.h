/*
 * qel: Replaceable, the abstract editable text that text transformations
 * work on. UnicodeString is its concrete string implementation; other
 * implementations may carry per-character metadata (styles, attributes)
 * and keep it attached while characters are replaced.
 */
#ifndef QEL_REP_H
#define QEL_REP_H

#include "qel/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class UnicodeString;

/**
 * Editable text addressed by UTF-16 offsets. Offsets outside the text are
 * handled by each implementation; UnicodeString pins them.
 */
class U_COMMON_API Replaceable : public UObject {
public:
    virtual ~Replaceable();

    /** Number of UTF-16 units. */
    inline int32_t length() const { return getLength(); }
    /** The unit at offset (0xFFFF outside the text for UnicodeString). */
    inline UChar charAt(int32_t offset) const { return getCharAt(offset); }
    /** The code point at offset; a unit of a surrogate pair gives the whole pair. */
    inline UChar32 char32At(int32_t offset) const { return getChar32At(offset); }

    /** Replaces all of target with the units [start, limit) of this text. */
    virtual void extractBetween(int32_t start, int32_t limit, UnicodeString &target) const = 0;

    /**
     * Replaces the units [start, limit) with text. Implementations with
     * metadata give the new characters the metadata of the replaced ones.
     */
    virtual void handleReplaceBetween(int32_t start, int32_t limit, const UnicodeString &text) = 0;

    /**
     * Copies the units [start, limit) to dest (an offset into the text
     * before the copy), keeping metadata; the text grows by limit - start.
     */
    virtual void copy(int32_t start, int32_t limit, int32_t dest) = 0;

    /** True when the text may carry metadata (the base answers true). */
    virtual UBool hasMetaData() const;

    /** A new copy of this object, or null when it cannot be cloned or memory runs out. */
    virtual Replaceable *clone() const;

protected:
    inline Replaceable() {}

    /** Number of UTF-16 units. */
    virtual int32_t getLength() const = 0;
    /** The unit at offset. */
    virtual UChar getCharAt(int32_t offset) const = 0;
    /** The code point at offset. */
    virtual UChar32 getChar32At(int32_t offset) const = 0;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_REP_H */
