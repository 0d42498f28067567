/*
 * qel: UCharCharacterIterator, a CharacterIterator over a UTF-16 array in
 * caller memory (not copied, not owned: it must outlive the iterator).
 */
#ifndef QEL_UCHRITER_H
#define QEL_UCHRITER_H

#include "qel/chariter.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** Iterates over [begin, end) of a caller's UTF-16 array. */
class U_COMMON_API UCharCharacterIterator : public CharacterIterator {
public:
    /** The whole text of length units (-1: NUL-terminated; null text: empty), position 0. */
    UCharCharacterIterator(const UChar *textPtr, int32_t length);
    /** The whole text, position pinned to 0..length. */
    UCharCharacterIterator(const UChar *textPtr, int32_t length, int32_t position);
    /** The range [textBegin, textEnd) pinned to the text, position pinned to the range. */
    UCharCharacterIterator(const UChar *textPtr, int32_t length, int32_t textBegin, int32_t textEnd,
                           int32_t position);
    /** Same text pointer, range and position. */
    UCharCharacterIterator(const UCharCharacterIterator &that);
    virtual ~UCharCharacterIterator();
    /** Takes over text pointer, range and position. */
    UCharCharacterIterator &operator=(const UCharCharacterIterator &that);

    /** Same class, same text pointer and equal length, position and range. */
    virtual UBool operator==(const ForwardCharacterIterator &that) const override;
    /** The string hash of the whole text, XOR the position, begin and end. */
    virtual int32_t hashCode() const override;
    /** A new iterator over the same text pointer, range and position; null when memory runs out. */
    virtual CharacterIterator *clone() const override;

    /* The operations of CharacterIterator, documented there, over text[begin, end). */
    virtual UChar first() override;
    virtual UChar firstPostInc() override;
    virtual UChar32 first32() override;
    virtual UChar32 first32PostInc() override;
    virtual UChar last() override;
    virtual UChar32 last32() override;
    virtual UChar setIndex(int32_t position) override;
    virtual UChar32 setIndex32(int32_t position) override;
    virtual UChar current() const override;
    virtual UChar32 current32() const override;
    virtual UChar next() override;
    virtual UChar nextPostInc() override;
    virtual UChar32 next32() override;
    virtual UChar32 next32PostInc() override;
    virtual UBool hasNext() override;
    virtual UChar previous() override;
    virtual UChar32 previous32() override;
    virtual UBool hasPrevious() override;
    virtual int32_t move(int32_t delta, EOrigin origin) override;
    virtual int32_t move32(int32_t delta, EOrigin origin) override;
    /** Sets result to a copy of the whole text. */
    virtual void getText(UnicodeString &result) override;

    /** Iterates over newText (null or newTextLength < 0: empty); range 0..length, position 0. */
    void setText(const UChar *newText, int32_t newTextLength);

    UOBJECT_DECLARE_RTTI();

protected:
    /** An empty text. */
    UCharCharacterIterator();

    /** The text (not owned). */
    const UChar *text;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_UCHRITER_H */
