/*
 * qel: CharacterIterator, bidirectional iteration over a range of UTF-16
 * text, with code unit and code point operations.
 *
 * ForwardCharacterIterator is the forward-only root; CharacterIterator adds
 * the text range [begin, end) within a text of some length, the current
 * position, and moving in both directions. The concrete classes are
 * UCharCharacterIterator (over caller memory) and StringCharacterIterator
 * (over its own copy of a UnicodeString).
 */
#ifndef QEL_CHARITER_H
#define QEL_CHARITER_H

#include "qel/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class UnicodeString;

/** Forward iteration over UTF-16 units and code points. */
class U_COMMON_API ForwardCharacterIterator : public UObject {
public:
    /** Returned by the iteration functions when there is no character. */
    enum { DONE = 0xffff };

    virtual ~ForwardCharacterIterator();

    /** True when both iterate over the same text range from the same position. */
    virtual UBool operator==(const ForwardCharacterIterator &that) const = 0;
    /** The negation of operator==. */
    inline UBool operator!=(const ForwardCharacterIterator &that) const { return !operator==(that); }
    /** A hash of the text and the positions; equal iterators hash alike. */
    virtual int32_t hashCode() const = 0;
    /** The class ID of the concrete class. */
    virtual UClassID getDynamicClassID() const override = 0;
    /** Returns the unit at the position (DONE at the end) and advances past it. */
    virtual UChar nextPostInc() = 0;
    /** Returns the code point at the position (DONE at the end) and advances past it. */
    virtual UChar32 next32PostInc() = 0;
    /** True when there is a unit at the position. */
    virtual UBool hasNext() = 0;

protected:
    ForwardCharacterIterator() {}
    ForwardCharacterIterator(const ForwardCharacterIterator &other) : UObject(other) {}
    ForwardCharacterIterator &operator=(const ForwardCharacterIterator &) { return *this; }
};

/**
 * Bidirectional iteration over the range [begin, end) of a UTF-16 text of
 * textLength units. Positions are pinned to the range, never reported as
 * errors: 0 <= begin <= position <= end <= textLength.
 */
class U_COMMON_API CharacterIterator : public ForwardCharacterIterator {
public:
    /** Origins of move and move32. */
    enum EOrigin { kStart, kCurrent, kEnd };

    virtual ~CharacterIterator();

    /** A new iterator of the same class over the same text and position; null when memory runs out. */
    virtual CharacterIterator *clone() const = 0;

    /** Moves to begin; returns the unit there (DONE for an empty range). */
    virtual UChar first() = 0;
    /** Moves to begin, returns the unit there and advances past it. */
    virtual UChar firstPostInc();
    /** Moves to begin; returns the code point there (DONE for an empty range). */
    virtual UChar32 first32() = 0;
    /** Moves to begin, returns the code point there and advances past it. */
    virtual UChar32 first32PostInc();
    /** Moves to begin and returns it. */
    inline int32_t setToStart() { return pos = begin; }
    /** Moves to end - 1 (end for an empty range); returns the unit there or DONE. */
    virtual UChar last() = 0;
    /** Moves to the start of the last code point; returns it or DONE. */
    virtual UChar32 last32() = 0;
    /** Moves to end and returns it. */
    inline int32_t setToEnd() { return pos = end; }
    /** Moves to position (pinned to the range); returns the unit there or DONE. */
    virtual UChar setIndex(int32_t position) = 0;
    /**
     * Moves to the start of the code point that contains position (pinned to
     * the range; a trail surrogate after a lead moves back onto the lead) and
     * returns that code point or DONE.
     */
    virtual UChar32 setIndex32(int32_t position) = 0;
    /** The unit at the position, or DONE. */
    virtual UChar current() const = 0;
    /** The code point at the position (a surrogate pair joined), or DONE. */
    virtual UChar32 current32() const = 0;
    /** Advances one unit; returns the unit at the new position or DONE. */
    virtual UChar next() = 0;
    /** Advances one code point; returns the code point at the new position or DONE. */
    virtual UChar32 next32() = 0;
    /** Steps back one unit; returns the unit there or DONE at begin. */
    virtual UChar previous() = 0;
    /** Steps back one code point; returns it or DONE at begin. */
    virtual UChar32 previous32() = 0;
    /** True when the position is after begin. */
    virtual UBool hasPrevious() = 0;

    /** Start of the iteration range. */
    inline int32_t startIndex() const { return begin; }
    /** End of the iteration range. */
    inline int32_t endIndex() const { return end; }
    /** The current position. */
    inline int32_t getIndex() const { return pos; }
    /** Length of the whole text (not only the range). */
    inline int32_t getLength() const { return textLength; }

    /** Moves by delta units from begin, the position or end, pinned to the range; returns the position. */
    virtual int32_t move(int32_t delta, EOrigin origin) = 0;
    /** Moves by delta code points from begin, the position or end, stopping at the range's edges; returns the position. */
    virtual int32_t move32(int32_t delta, EOrigin origin) = 0;
    /** Sets result to a copy of the whole text. */
    virtual void getText(UnicodeString &result) = 0;

protected:
    /** An empty text. */
    CharacterIterator();
    /** Range 0..length, position 0 (length < 0 counts as 0). */
    explicit CharacterIterator(int32_t length);
    /** Range 0..length, position pinned to it. */
    CharacterIterator(int32_t length, int32_t position);
    /** length < 0 counts as 0; begin pinned to 0..length, end to begin..length, position to begin..end. */
    CharacterIterator(int32_t length, int32_t textBegin, int32_t textEnd, int32_t position);
    CharacterIterator(const CharacterIterator &that);
    CharacterIterator &operator=(const CharacterIterator &that);

    /** Units of the whole text. */
    int32_t textLength;
    /** The current position. */
    int32_t pos;
    /** Start of the range. */
    int32_t begin;
    /** End of the range. */
    int32_t end;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_CHARITER_H */
