// UCharCharacterIterator: unit and code point iteration over a range of a
// caller's UTF-16 array. Unpaired surrogates are code points of their own.

#include "qel/uchriter.h"

#include "foundation/uhash.h"
#include "qel/unistr.h"
#include "qel/ustring.h"
#include "qel/utf16.h"

// Reads UTF-16 text through a pointer it does not own, by unit or by code point, within
// begin..end. The methods share pos, which stays inside that range, with end meaning that nothing
// is left. Plain stepping moves and then reads, whereas the PostInc forms read and then move. DONE
// marks an edge but is also a possible unit value, so hasNext() and hasPrevious() are the sure
// tests.
U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UCharCharacterIterator)

namespace {

// A null pointer counts as empty text whatever the length, and a negative length means
// NUL-terminated text that has to be measured.
inline int32_t measured(const UChar *s, int32_t length) {
    if (s == nullptr) {
        return 0;
    }
    return length >= 0 ? length : u_strlen(s);
}

// delta added to base without signed overflow, pinned to [lo, hi].
inline int32_t pinnedSum(int32_t base, int32_t delta, int32_t lo, int32_t hi) {
    // With base 10 and delta INT32_MAX the sum does not fit 32 bits. Computed in 64 bits it is
    // pinned to hi.
    int64_t p = (int64_t)base + delta;
    return p < lo ? lo : (p > hi ? hi : (int32_t)p);
}

}  // namespace

UCharCharacterIterator::UCharCharacterIterator() : CharacterIterator(), text(nullptr) {}

UCharCharacterIterator::UCharCharacterIterator(const UChar *textPtr, int32_t length)
    : CharacterIterator(measured(textPtr, length)), text(textPtr) {}

UCharCharacterIterator::UCharCharacterIterator(const UChar *textPtr, int32_t length, int32_t position)
    : CharacterIterator(measured(textPtr, length), position), text(textPtr) {}

UCharCharacterIterator::UCharCharacterIterator(const UChar *textPtr, int32_t length, int32_t textBegin,
                                               int32_t textEnd, int32_t position)
    : CharacterIterator(measured(textPtr, length), textBegin, textEnd, position), text(textPtr) {}

UCharCharacterIterator::UCharCharacterIterator(const UCharCharacterIterator &that)
    : CharacterIterator(that), text(that.text) {}

UCharCharacterIterator &UCharCharacterIterator::operator=(const UCharCharacterIterator &that) {
    CharacterIterator::operator=(that);
    text = that.text;
    return *this;
}

UCharCharacterIterator::~UCharCharacterIterator() {}

UBool UCharCharacterIterator::operator==(const ForwardCharacterIterator &that) const {
    if (this == &that) {
        return TRUE;
    }
    if (getDynamicClassID() != that.getDynamicClassID()) {
        return FALSE;
    }
    const UCharCharacterIterator &r = static_cast<const UCharCharacterIterator &>(that);
    return text == r.text && textLength == r.textLength && pos == r.pos && begin == r.begin && end == r.end;
}

int32_t UCharCharacterIterator::hashCode() const {
    // Combines the text with the same positions that operator== compares, so equal iterators get
    // equal hash codes.
    return uhash_hashUCharsN(text, textLength) ^ pos ^ begin ^ end;
}

CharacterIterator *UCharCharacterIterator::clone() const { return new UCharCharacterIterator(*this); }

UChar UCharCharacterIterator::first() {
    pos = begin;
    return pos < end ? text[pos] : (UChar)DONE;
}

UChar UCharCharacterIterator::firstPostInc() {
    pos = begin;
    return pos < end ? text[pos++] : (UChar)DONE;
}

UChar32 UCharCharacterIterator::first32() {
    pos = begin;
    return current32();
}

UChar32 UCharCharacterIterator::first32PostInc() {
    pos = begin;
    return next32PostInc();
}

UChar UCharCharacterIterator::last() {
    // Starting from end, the decrement leaves pos on the last unit. In an empty range pos stays at
    // end, which equals begin.
    pos = end;
    return pos > begin ? text[--pos] : (UChar)DONE;
}

UChar32 UCharCharacterIterator::last32() {
    pos = end;
    if (pos > begin) {
        UChar32 c;
        U16_PREV(text, begin, pos, c);
        return c;
    }
    return DONE;
}

UChar UCharCharacterIterator::setIndex(int32_t position) {
    pos = position < begin ? begin : (position > end ? end : position);
    return current();
}

UChar32 UCharCharacterIterator::setIndex32(int32_t position) {
    if (position < begin) {
        position = begin;
    } else if (position > end) {
        position = end;
    }
    if (position < end) {
        // Never inside a pair: a trail after a lead (within the range) moves onto the lead.
        U16_SET_CP_START(text, begin, position);
        UChar32 c;
        // Decoding advances the copy i, so pos stays on the first unit of the code point. For 0061
        // D83D DE00, position 2 moves to 1 and returns U+1F600; if begin were 2, the lead would be
        // out of range and DE00 would be returned alone.
        int32_t i = position;
        pos = position;
        U16_NEXT(text, i, end, c);
        return c;
    }
    pos = position;
    return DONE;
}

UChar UCharCharacterIterator::current() const {
    return (pos >= begin && pos < end) ? text[pos] : (UChar)DONE;
}

UChar32 UCharCharacterIterator::current32() const {
    if (pos >= begin && pos < end) {
        UChar32 c;
        // U16_GET looks in both directions, so with pos on a trail the whole code point is
        // returned and pos does not move. next32PostInc() from the same place returns just the
        // trail.
        U16_GET(text, begin, pos, end, c);
        return c;
    }
    return DONE;
}

UChar UCharCharacterIterator::next() {
    // From the last unit, pos moves to end and the result is DONE, so a following previous()
    // returns that last unit again.
    if (pos + 1 < end) {
        return text[++pos];
    }
    pos = end;
    return DONE;
}

UChar UCharCharacterIterator::nextPostInc() { return pos < end ? text[pos++] : (UChar)DONE; }

UChar32 UCharCharacterIterator::next32() {
    if (pos < end) {
        // Skip the current code point, then decode the next one through a copy of pos. pos thus
        // ends at the start of the code point returned, not behind it.
        U16_FWD_1(text, pos, end);
        if (pos < end) {
            int32_t i = pos;
            UChar32 c;
            U16_NEXT(text, i, end, c);
            return c;
        }
    }
    pos = end;
    return DONE;
}

UChar32 UCharCharacterIterator::next32PostInc() {
    if (pos < end) {
        UChar32 c;
        U16_NEXT(text, pos, end, c);
        return c;
    }
    return DONE;
}

UBool UCharCharacterIterator::hasNext() { return pos < end; }

UChar UCharCharacterIterator::previous() { return pos > begin ? text[--pos] : (UChar)DONE; }

UChar32 UCharCharacterIterator::previous32() {
    if (pos > begin) {
        UChar32 c;
        U16_PREV(text, begin, pos, c);
        return c;
    }
    return DONE;
}

UBool UCharCharacterIterator::hasPrevious() { return pos > begin; }

// Counts units, so the new position may fall between the two halves of a pair. An unknown origin
// leaves pos unchanged.
int32_t UCharCharacterIterator::move(int32_t delta, EOrigin origin) {
    switch (origin) {
    case kStart:
        pos = pinnedSum(begin, delta, begin, end);
        break;
    case kCurrent:
        pos = pinnedSum(pos, delta, begin, end);
        break;
    case kEnd:
        pos = pinnedSum(end, delta, begin, end);
        break;
    default:
        break;
    }
    return pos;
}

int32_t UCharCharacterIterator::move32(int32_t delta, EOrigin origin) {
    // Steps one code point at a time so that delta may be any value,
    // INT32_MIN included, without overflow.
    switch (origin) {
    case kStart:
        pos = begin;
        break;
    case kEnd:
        pos = end;
        break;
    // kCurrent arrives here and starts from the present pos.
    default:
        break;
    }
    if (delta > 0) {
        // A pair counts as one step: in 0061 D83D DE00 0062, a delta of 2 from the start ends at
        // index 3. The walk stops early at the edge of the range.
        while (delta > 0 && pos < end) {
            U16_FWD_1(text, pos, end);
            --delta;
        }
    } else {
        while (delta < 0 && pos > begin) {
            U16_BACK_1(text, begin, pos);
            ++delta;
        }
    }
    return pos;
}

// Returns the whole text, not just the part between begin and end.
void UCharCharacterIterator::getText(UnicodeString &result) { result = UnicodeString(text, textLength); }

void UCharCharacterIterator::setText(const UChar *newText, int32_t newTextLength) {
    // Unlike in the constructors, a negative length is not measured here but gives an empty text.
    if (newText == nullptr || newTextLength < 0) {
        newText = nullptr;
        newTextLength = 0;
    }
    text = newText;
    textLength = newTextLength;
    begin = 0;
    end = newTextLength;
    pos = 0;
}

U_NAMESPACE_END
