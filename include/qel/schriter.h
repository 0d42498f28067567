/*
 * qel: StringCharacterIterator, a CharacterIterator over its own copy of a
 * UnicodeString.
 */
#ifndef QEL_SCHRITER_H
#define QEL_SCHRITER_H

#include "qel/uchriter.h"
#include "qel/unistr.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** Iterates over a range of a copy of a string; the copy lives as long as the iterator. */
class U_COMMON_API StringCharacterIterator : public UCharCharacterIterator {
public:
    /** The whole of a copy of textStr, position 0. */
    StringCharacterIterator(const UnicodeString &textStr);
    /** The whole of a copy of textStr, position pinned to it. */
    StringCharacterIterator(const UnicodeString &textStr, int32_t textPos);
    /** The range [textBegin, textEnd) of a copy of textStr, pinned as for CharacterIterator. */
    StringCharacterIterator(const UnicodeString &textStr, int32_t textBegin, int32_t textEnd,
                            int32_t textPos);
    /** A copy of the text, range and position. */
    StringCharacterIterator(const StringCharacterIterator &that);
    virtual ~StringCharacterIterator();
    /** Takes over a copy of the text, range and position. */
    StringCharacterIterator &operator=(const StringCharacterIterator &that);

    /** Same class, equal texts (or both bogus), equal position and range. */
    virtual UBool operator==(const ForwardCharacterIterator &that) const override;
    /** A new iterator over a copy of the text, same range and position; null when memory runs out. */
    virtual CharacterIterator *clone() const override;
    /** Iterates over a copy of newText; range 0..length, position 0. */
    void setText(const UnicodeString &newText);
    /** Sets result to the text. */
    virtual void getText(UnicodeString &result) override;

    UOBJECT_DECLARE_RTTI();

protected:
    /** An empty text. */
    StringCharacterIterator();

    /** The iterator's copy of the text; the inherited text pointer points into it. */
    UnicodeString stringText;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_SCHRITER_H */
