/*
 * qel: UnicodeSetIterator, which walks the code points (one by one or as
 * ranges) and then the strings of a UnicodeSet. The set must not change
 * while it is iterated.
 */
#ifndef QEL_USETITER_H
#define QEL_USETITER_H

#include "qel/utypes.h"

#ifdef __cplusplus

#include "qel/uobject.h"
#include "qel/unistr.h"

U_NAMESPACE_BEGIN

class UnicodeSet;

/** Iterates over the code points, ranges and strings of a set. */
class U_COMMON_API UnicodeSetIterator : public UObject {
public:
    /** The code point value while positioned on a string. */
    enum { IS_STRING = -1 };

    /** An iterator over set (not owned), positioned before the first item. */
    UnicodeSetIterator(const UnicodeSet &set);

    /** An iterator without a set: next() returns false until reset(set). */
    UnicodeSetIterator();

    virtual ~UnicodeSetIterator();

    /** True when the current item is a string (getString()), false for code points. */
    inline UBool isString() const { return (UBool)(codepoint == (UChar32)IS_STRING); }

    /** The current code point, or the start of the current range; IS_STRING for a string. */
    inline UChar32 getCodepoint() const { return codepoint; }

    /** The end of the current range (the code point itself after next()). */
    inline UChar32 getCodepointEnd() const { return codepointEnd; }

    /**
     * The current string, or a string of the current code point (kept in
     * the iterator until the next call); null when memory runs out.
     */
    const UnicodeString *getString();

    /** Moves to the next code point, then the strings; false at the end. */
    UBool next();

    /** Moves to the next range (or the rest of the current one), then the strings; false at the end. */
    UBool nextRange();

    /** Starts over with set. */
    void reset(const UnicodeSet &set);

    /** Starts over with the same set. */
    void reset();

    /** The class ID of UnicodeSetIterator. */
    static UClassID getStaticClassID();

    virtual UClassID getDynamicClassID() const override;

protected:
    /** Loads range aRange of the set as the current range. */
    virtual void loadRange(int32_t aRange);

    UChar32 codepoint;
    UChar32 codepointEnd;
    const UnicodeString *string;
    const UnicodeSet *set;
    int32_t endRange;
    int32_t range;
    int32_t endElement;
    int32_t nextElement;
    int32_t nextString;
    int32_t stringCount;
    UnicodeString *cpString;

private:
    UnicodeSetIterator(const UnicodeSetIterator &) = delete;
    UnicodeSetIterator &operator=(const UnicodeSetIterator &) = delete;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_USETITER_H */
