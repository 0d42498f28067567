// ForwardCharacterIterator and CharacterIterator: the range bookkeeping
// shared by every character iterator.

#include "qel/chariter.h"

// Keeps the text length, the iteration range and the position that concrete iterators work on. The
// constructors pin their arguments instead of reporting errors, so a subclass can index its text
// without checking them again. The two post-increment defaults are built from setToStart() and the
// subclass's own stepping methods.
U_NAMESPACE_BEGIN

ForwardCharacterIterator::~ForwardCharacterIterator() {}

CharacterIterator::CharacterIterator() : textLength(0), pos(0), begin(0), end(0) {}

CharacterIterator::CharacterIterator(int32_t length)
    : textLength(length < 0 ? 0 : length), pos(0), begin(0), end(textLength) {}

CharacterIterator::CharacterIterator(int32_t length, int32_t position)
    : textLength(length < 0 ? 0 : length), pos(position), begin(0), end(textLength) {
    if (pos < 0) {
        pos = 0;
    } else if (pos > end) {
        pos = end;
    }
}

CharacterIterator::CharacterIterator(int32_t length, int32_t textBegin, int32_t textEnd, int32_t position)
    : textLength(length < 0 ? 0 : length), pos(position), begin(textBegin), end(textEnd) {
    // Pin in dependency order so that the invariant
    // 0 <= begin <= pos <= end <= textLength holds whatever was passed.
    if (begin < 0) {
        begin = 0;
    } else if (begin > textLength) {
        begin = textLength;
    }
    // begin is final by now, so end can be pinned against it, and pos against both. With length
    // 10, begin 4, end 2 and position 7, end becomes 4 and then pos becomes 4, which is an empty
    // range.
    if (end < begin) {
        end = begin;
    } else if (end > textLength) {
        end = textLength;
    }
    if (pos < begin) {
        pos = begin;
    } else if (pos > end) {
        pos = end;
    }
}

CharacterIterator::CharacterIterator(const CharacterIterator &that)
    : ForwardCharacterIterator(that), textLength(that.textLength), pos(that.pos), begin(that.begin), end(that.end) {}

CharacterIterator &CharacterIterator::operator=(const CharacterIterator &that) {
    ForwardCharacterIterator::operator=(that);
    textLength = that.textLength;
    pos = that.pos;
    begin = that.begin;
    end = that.end;
    return *this;
}

CharacterIterator::~CharacterIterator() {}

UChar CharacterIterator::firstPostInc() {
    setToStart();
    return nextPostInc();
}

UChar32 CharacterIterator::first32PostInc() {
    setToStart();
    return next32PostInc();
}

U_NAMESPACE_END
