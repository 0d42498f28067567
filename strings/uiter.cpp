// UCharIterator forms (UTF-16, UTF-16BE, UTF-8, CharacterIterator,
// Replaceable), the code point helpers over any form, and the comparison
// of two iterators' texts.

#include "qel/uiter.h"

#include <string.h>

#include "qel/chariter.h"
#include "qel/rep.h"
#include "qel/ustring.h"
#include "qel/utf16.h"
#include "qel/utf8.h"

// Gives text in several storage forms one interface, a struct of data fields and function
// pointers. A setter copies the constant table for its form into the caller's struct and then
// fills in the context and bounds; null text or an unusable length selects the no-op table.
// Whatever the storage, the functions deliver UTF-16 units and return U_SENTINEL at an edge. The
// 32-bit helpers and the comparison go through the pointers alone, so they can mix forms. The
// context is not copied and must outlive the iterator.
U_NAMESPACE_USE

namespace {

// ------------------------------------------------------------------ no-op

int32_t noopGetIndex(UCharIterator *, UCharIteratorOrigin) { return 0; }
int32_t noopMove(UCharIterator *, int32_t, UCharIteratorOrigin) { return 0; }
UBool noopHasNext(UCharIterator *) { return FALSE; }
UChar32 noopCurrent(UCharIterator *) { return U_SENTINEL; }
uint32_t noopGetState(const UCharIterator *) { return UITER_NO_STATE; }
// An earlier failure in pErrorCode is kept, since the error is set only while the code still
// indicates success.
void noopSetState(UCharIterator *, uint32_t, UErrorCode *pErrorCode) {
    if (pErrorCode != nullptr && U_SUCCESS(*pErrorCode)) {
        *pErrorCode = U_UNSUPPORTED_ERROR;
    }
}

// This table stands in for a missing or unusable text, so that callers can go on calling through
// the pointers and simply find no units.
const UCharIterator kNoopIterator = {nullptr,      0,           0,          0,           0,
                                     0,            noopGetIndex, noopMove,  noopHasNext, noopHasNext,
                                     noopCurrent,  noopCurrent, noopCurrent, nullptr,    noopGetState,
                                     noopSetState};

// ------------------------------------------------------------------ UTF-16

// An index relative to origin, -1 for an origin that does not exist.
int32_t stringGetIndex(UCharIterator *iter, UCharIteratorOrigin origin) {
    switch (origin) {
    case UITER_ZERO:
        return 0;
    case UITER_START:
        return iter->start;
    case UITER_CURRENT:
        return iter->index;
    case UITER_LIMIT:
        return iter->limit;
    case UITER_LENGTH:
        return iter->length;
    default:
        return -1;
    }
}

// Every origin is turned into an absolute position, which is then pinned to start..limit. The sum
// is 64 bits wide because index plus delta may exceed 32 bits. With start 0, limit 5 and index 3,
// a delta of 10 gives 5. An unknown origin returns -1 and leaves the index alone.
int32_t stringMove(UCharIterator *iter, int32_t delta, UCharIteratorOrigin origin) {
    int64_t pos;
    switch (origin) {
    case UITER_ZERO:
        pos = delta;
        break;
    case UITER_START:
        pos = (int64_t)iter->start + delta;
        break;
    case UITER_CURRENT:
        pos = (int64_t)iter->index + delta;
        break;
    case UITER_LIMIT:
        pos = (int64_t)iter->limit + delta;
        break;
    case UITER_LENGTH:
        pos = (int64_t)iter->length + delta;
        break;
    default:
        return -1;
    }
    if (pos < iter->start) {
        pos = iter->start;
    } else if (pos > iter->limit) {
        pos = iter->limit;
    }
    return iter->index = (int32_t)pos;
}

UBool stringHasNext(UCharIterator *iter) { return iter->index < iter->limit; }
UBool stringHasPrevious(UCharIterator *iter) { return iter->index > iter->start; }

UChar32 stringCurrent(UCharIterator *iter) {
    if (iter->index < iter->limit) {
        return ((const UChar *)iter->context)[iter->index];
    }
    // The sentinel is negative and so differs from every unit, U+FFFF included.
    return U_SENTINEL;
}

UChar32 stringNext(UCharIterator *iter) {
    if (iter->index < iter->limit) {
        return ((const UChar *)iter->context)[iter->index++];
    }
    return U_SENTINEL;
}

UChar32 stringPrevious(UCharIterator *iter) {
    if (iter->index > iter->start) {
        // The index stands between units: next reads and then increments, previous decrements and
        // then reads. Calling one after the other therefore returns the same unit twice.
        return ((const UChar *)iter->context)[--iter->index];
    }
    return U_SENTINEL;
}

uint32_t stringGetState(const UCharIterator *iter) { return (uint32_t)iter->index; }

// The state is the index itself. A state above INT32_MAX turns negative in the cast and fails the
// test against start, so the index is changed only for a position from start to limit.
void stringSetState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (iter == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
    } else if ((int32_t)state < iter->start || iter->limit < (int32_t)state) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    } else {
        iter->index = (int32_t)state;
    }
}

const UCharIterator kStringIterator = {nullptr,        0,           0,
                                       0,              0,           0,
                                       stringGetIndex, stringMove,  stringHasNext,
                                       stringHasPrevious, stringCurrent, stringNext,
                                       stringPrevious, nullptr,     stringGetState,
                                       stringSetState};

// ------------------------------------------------------------------ UTF-16BE

inline UChar32 beUnit(const UCharIterator *iter, int32_t index) {
    // The unit is put together from single bytes, so neither the alignment nor the byte order of
    // the machine matters: D8 3D gives 0xD83D. The offset is 64 bits wide because doubling a large
    // index could overflow.
    const uint8_t *p = (const uint8_t *)iter->context + 2 * (int64_t)index;
    return (UChar32)(((uint32_t)p[0] << 8) | p[1]);
}

UChar32 utf16BECurrent(UCharIterator *iter) {
    return iter->index < iter->limit ? beUnit(iter, iter->index) : U_SENTINEL;
}

UChar32 utf16BENext(UCharIterator *iter) {
    return iter->index < iter->limit ? beUnit(iter, iter->index++) : U_SENTINEL;
}

UChar32 utf16BEPrevious(UCharIterator *iter) {
    return iter->index > iter->start ? beUnit(iter, --iter->index) : U_SENTINEL;
}

// index, start and limit count units here as well, not bytes, which is why the index, move and
// state functions of the UTF-16 form can be shared.
const UCharIterator kUTF16BEIterator = {nullptr,        0,           0,
                                        0,              0,           0,
                                        stringGetIndex, stringMove,  stringHasNext,
                                        stringHasPrevious, utf16BECurrent, utf16BENext,
                                        utf16BEPrevious, nullptr,    stringGetState,
                                        stringSetState};

// Units before the first zero byte pair. Scanning byte pairs works whatever
// the alignment and reads the bytes only as bytes.
int32_t utf16BEStrlen(const char *s) {
    const char *p = s;
    // Only pairs at even offsets end the text. The bytes 41 00 00 42 00 00 hold two units, since
    // the zeros in the middle belong to different pairs.
    while (p[0] != 0 || p[1] != 0) {
        p += 2;
    }
    return (int32_t)((p - s) / 2);
}

// ------------------------------------------------------------------ UTF-8
//
// start is the byte index, index the UTF-16 index (-1 while unknown), limit
// the byte length, length the UTF-16 length (-1 while unknown). Between the
// two units of a supplementary code point, reservedField holds the code
// point and start is already past its four bytes. Ill-formed sequences are
// decoded as U+FFFD, forward and backward alike (U8_NEXT and U8_PREV take
// the same bytes for each).

inline UChar32 fffdIfError(UChar32 c) { return c < 0 ? 0xfffd : c; }

// UTF-16 units of the bytes [from, to) of s.
int32_t utf8Units(const uint8_t *s, int32_t from, int32_t to) {
    int32_t n = 0;
    while (from < to) {
        UChar32 c;
        U8_NEXT(s, from, to, c);
        // An ill-formed sequence yields a negative c and counts as one unit, matching the U+FFFD
        // that is delivered for it. The bytes 61 F0 9F 98 80 give 1 + 2 = 3 units.
        n += (c <= 0xffff) ? 1 : 2;
    }
    return n;
}

int32_t utf8GetIndex(UCharIterator *iter, UCharIteratorOrigin origin) {
    const uint8_t *s = (const uint8_t *)iter->context;
    switch (origin) {
    case UITER_ZERO:
    case UITER_START:
        return 0;
    case UITER_CURRENT:
        // The count up to start includes a trail that is still pending, hence the subtraction.
        // With the bytes 61 F0 9F 98 80 and the lead just read, start is 5, n is 3 and the index
        // is 2. At the end of the bytes n is also the length of the text, pending trail or not.
        if (iter->index < 0) {
            int32_t n = utf8Units(s, 0, iter->start);
            iter->index = iter->reservedField != 0 ? n - 1 : n;
            if (iter->start == iter->limit) {
                iter->length = n;
            }
        }
        return iter->index;
    case UITER_LIMIT:
    case UITER_LENGTH:
        // The length is counted once and then kept. Only the bytes after start need scanning when
        // the index is already known.
        if (iter->length < 0) {
            if (iter->index < 0) {
                int32_t n = utf8Units(s, 0, iter->start);
                iter->index = iter->reservedField != 0 ? n - 1 : n;
            }
            // From the known position: index, plus the pending trail, plus the rest.
            iter->length = iter->index + (iter->reservedField != 0 ? 1 : 0) + utf8Units(s, iter->start, iter->limit);
        }
        return iter->length;
    default:
        return -1;
    }
}

// Moves by UTF-16 units over text stored as bytes. When a target index can be computed, the
// function picks a starting point and walks the difference; after a state was set with the index
// unknown, it walks delta alone. In both cases start, reservedField and index must change
// together, or later calls would decode from the wrong place.
int32_t utf8Move(UCharIterator *iter, int32_t delta, UCharIteratorOrigin origin) {
    const uint8_t *s = (const uint8_t *)iter->context;
    int64_t target = 0;
    bool haveTarget = true;
    switch (origin) {
    case UITER_ZERO:
    case UITER_START:
        target = delta;
        break;
    case UITER_CURRENT:
        if (iter->index >= 0) {
            target = (int64_t)iter->index + delta;
        } else {
            haveTarget = false;  // the UTF-16 index is unknown after setState: move by delta only
        }
        break;
    case UITER_LIMIT:
    case UITER_LENGTH:
        // Moving to the end needs no count, so the index is left unknown and utf8GetIndex() works
        // it out if it is asked for.
        if (iter->length < 0 && delta >= 0) {
            // To the end without counting the length.
            iter->index = -1;
            iter->start = iter->limit;
            iter->reservedField = 0;
            return UITER_UNKNOWN_INDEX;
        }
        // This has to know the length, so a first call may scan the text to its end.
        target = (int64_t)utf8GetIndex(iter, UITER_LENGTH) + delta;
        break;
    default:
        return -1;
    }

    int32_t pos;
    if (haveTarget) {
        // Targets at or before the start are settled without decoding, and a pending trail is
        // dropped with them.
        if (target <= 0) {
            iter->index = iter->start = iter->reservedField = 0;
            return 0;
        }
        if (iter->length >= 0 && target >= iter->length) {
            iter->index = iter->length;
            iter->start = iter->limit;
            iter->reservedField = 0;
            return iter->index;
        }
        // Walk from whichever known position is nearest: the start, the
        // current index or the end.
        if (iter->index < 0 || target < iter->index / 2) {
            iter->index = iter->start = iter->reservedField = 0;
        } else if (iter->length >= 0 && (iter->length - target) < (target - iter->index)) {
            iter->index = iter->length;
            iter->start = iter->limit;
            iter->reservedField = 0;
        }
        int64_t d = target - iter->index;
        // Already there, possibly after the jump to the start or end above.
        if (d == 0) {
            return iter->index;
        }
        delta = (int32_t)d;  // |d| < the text's UTF-16 length
        pos = iter->index;
    } else {
        if (delta == 0) {
            return UITER_UNKNOWN_INDEX;
        }
        // Every byte gives at most one unit, a supplementary code point two
        // units of four bytes: moving more units than bytes reaches an edge.
        if ((int64_t)-delta >= iter->start) {
            iter->index = iter->start = iter->reservedField = 0;
            return 0;
        }
        if (delta >= iter->limit - iter->start) {
            iter->index = iter->length;
            iter->start = iter->limit;
            iter->reservedField = 0;
            return iter->index >= 0 ? iter->index : UITER_UNKNOWN_INDEX;
        }
        pos = -1;
    }

    if (delta > 0) {
        // The bytes of the pending code point are already behind start, so passing its trail costs
        // one unit and no decoding.
        if (iter->reservedField != 0) {
            iter->reservedField = 0;
            ++pos;
            --delta;
        }
        while (delta > 0 && iter->start < iter->limit) {
            UChar32 c;
            U8_NEXT(s, iter->start, iter->limit, c);
            // A negative c from an ill-formed sequence takes this branch too and moves one unit,
            // like the U+FFFD it stands for.
            if (c <= 0xffff) {
                ++pos;
                --delta;
            } else if (delta >= 2) {
                pos += 2;
                delta -= 2;
            } else {
                // Stop between the two units of the supplementary code point.
                iter->reservedField = c;
                ++pos;
                break;
            }
        }
    } else {
        // Going back from between the two units passes the lead. start has to drop by four bytes
        // because it was kept after the code point.
        if (iter->reservedField != 0) {
            iter->reservedField = 0;
            iter->start -= 4;  // before the supplementary code point, i.e. before its lead
            --pos;
            ++delta;
        }
        // For a delta of -1 just after F0 9F 98 80 at byte 5, U8_PREV takes start to 1. Only the
        // trail may be passed, so start returns to 5, the code point becomes pending and pos drops
        // by one.
        while (delta < 0 && iter->start > 0) {
            UChar32 c;
            U8_PREV(s, 0, iter->start, c);
            if (c <= 0xffff) {
                --pos;
                ++delta;
            } else if (delta <= -2) {
                pos -= 2;
                delta += 2;
            } else {
                // Between the two units: the byte index stays after the code point.
                iter->start += 4;
                iter->reservedField = c;
                --pos;
                break;
            }
        }
    }

    if (iter->index >= 0) {
        iter->index = pos;
        // Reaching the last byte with nothing pending reveals the length. With a trail pending,
        // pos is still one short of it.
        if (iter->start == iter->limit && iter->reservedField == 0) {
            iter->length = pos;
        }
        return pos;
    }
    // The index was unknown, so pos is not meaningful; near the start it is the byte index.
    if (iter->start <= 1) {
        return iter->index = iter->start;
    }
    return UITER_UNKNOWN_INDEX;
}

// At the end of the bytes a pending trail still counts as a further unit.
UBool utf8HasNext(UCharIterator *iter) { return iter->start < iter->limit || iter->reservedField != 0; }
// A pending code point needs no test of its own, because start is then at least 4.
UBool utf8HasPrevious(UCharIterator *iter) { return iter->start > 0; }

UChar32 utf8Current(UCharIterator *iter) {
    if (iter->reservedField != 0) {
        return U16_TRAIL(iter->reservedField);
    }
    if (iter->start < iter->limit) {
        // Decoding moves a copy of the byte index, so the position stays where it is.
        int32_t i = iter->start;
        UChar32 c;
        U8_NEXT((const uint8_t *)iter->context, i, iter->limit, c);
        c = fffdIfError(c);
        return c <= 0xffff ? c : U16_LEAD(c);
    }
    return U_SENTINEL;
}

UChar32 utf8Next(UCharIterator *iter) {
    if (iter->reservedField != 0) {
        UChar trail = U16_TRAIL(iter->reservedField);
        // Clearing the field completes the code point. start was moved past its bytes when the
        // lead was returned.
        iter->reservedField = 0;
        if (iter->index >= 0) {
            ++iter->index;
        }
        return trail;
    }
    if (iter->start < iter->limit) {
        UChar32 c;
        U8_NEXT((const uint8_t *)iter->context, iter->start, iter->limit, c);
        c = fffdIfError(c);
        if (iter->index >= 0) {
            ++iter->index;
            // The last code point gives the length. For a text of just F0 9F 98 80 the index is 1
            // after the lead, so the length is 2.
            if (iter->start == iter->limit && iter->length < 0) {
                iter->length = c <= 0xffff ? iter->index : iter->index + 1;
            }
        } else if (iter->start == iter->limit && iter->length >= 0) {
            // An unknown index can be recovered here from the known length, less one if the trail
            // is still to come.
            iter->index = c <= 0xffff ? iter->length : iter->length - 1;
        }
        if (c <= 0xffff) {
            return c;
        }
        // The whole code point is kept, so that the next call can return the trail, or
        // utf8Previous() the lead, without decoding it again.
        iter->reservedField = c;
        return U16_LEAD(c);
    }
    return U_SENTINEL;
}

UChar32 utf8Previous(UCharIterator *iter) {
    if (iter->reservedField != 0) {
        UChar lead = U16_LEAD(iter->reservedField);
        iter->reservedField = 0;
        iter->start -= 4;
        // The test skips an unknown index of -1, which must stay unknown.
        if (iter->index > 0) {
            --iter->index;
        }
        return lead;
    }
    if (iter->start > 0) {
        UChar32 c;
        U8_PREV((const uint8_t *)iter->context, 0, iter->start, c);
        c = fffdIfError(c);
        if (iter->index > 0) {
            // For the bytes 61 F0 9F 98 80 at the end with the index unknown, decoding backward
            // leaves start at 1. The trail is returned, and the index becomes 2, counting the
            // letter and the lead.
            --iter->index;
        } else if (iter->start <= 1) {
            // At most one byte before: the UTF-16 index is known again.
            iter->index = c <= 0xffff ? iter->start : iter->start + 1;
        }
        if (c <= 0xffff) {
            return c;
        }
        iter->start += 4;  // the pending state keeps the byte index after the code point
        iter->reservedField = c;
        return U16_TRAIL(c);
    }
    return U_SENTINEL;
}

uint32_t utf8GetState(const UCharIterator *iter) {
    // The byte index sits above a low bit that tells whether a trail is pending, so byte 5 with a
    // pending trail gives 11. Using bytes makes the state available even while the UTF-16 index is
    // unknown.
    uint32_t state = (uint32_t)iter->start << 1;
    if (iter->reservedField != 0) {
        state |= 1;
    }
    return state;
}

void utf8SetState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (iter == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    // Setting the present state again returns early, which preserves a UTF-16 index that would
    // otherwise be forgotten.
    if (state == utf8GetState(iter)) {
        return;
    }
    int32_t byteIndex = (int32_t)(state >> 1);
    bool pending = (state & 1) != 0;
    // A pending trail needs the four bytes of a supplementary code point before the index.
    if ((pending && byteIndex < 4) || byteIndex > iter->limit) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    UChar32 c = 0;
    if (pending) {
        // The state holds only the pending bit, so the code point is decoded again from the bytes
        // before the index. A copy is used, and the iterator stays unchanged if those bytes are no
        // supplementary code point.
        int32_t i = byteIndex;
        U8_PREV((const uint8_t *)iter->context, 0, i, c);
        if (c <= 0xffff) {
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
    }
    iter->start = byteIndex;
    iter->reservedField = c;
    // Counting the units is put off until the index is asked for. At byte 0 or 1 the two indexes
    // agree; the length does not depend on the position and is kept.
    iter->index = byteIndex <= 1 ? byteIndex : -1;
}

const UCharIterator kUTF8Iterator = {nullptr,      0,           0,
                                     0,            0,           0,
                                     utf8GetIndex, utf8Move,    utf8HasNext,
                                     utf8HasPrevious, utf8Current, utf8Next,
                                     utf8Previous, nullptr,     utf8GetState,
                                     utf8SetState};

// ------------------------------------------------------------------ CharacterIterator

inline CharacterIterator *ci(const UCharIterator *iter) { return (CharacterIterator *)iter->context; }

// The answers come from the CharacterIterator itself, not from the numbers copied into the struct
// by the setter, so they stay right when the object is moved directly.
int32_t charIterGetIndex(UCharIterator *iter, UCharIteratorOrigin origin) {
    switch (origin) {
    case UITER_ZERO:
        return 0;
    case UITER_START:
        return ci(iter)->startIndex();
    case UITER_CURRENT:
        return ci(iter)->getIndex();
    case UITER_LIMIT:
        return ci(iter)->endIndex();
    case UITER_LENGTH:
        return ci(iter)->getLength();
    default:
        return -1;
    }
}

int32_t charIterMove(UCharIterator *iter, int32_t delta, UCharIteratorOrigin origin) {
    CharacterIterator *c = ci(iter);
    switch (origin) {
    case UITER_ZERO:
        c->setIndex(delta);
        return c->getIndex();
    case UITER_START:
        return c->move(delta, CharacterIterator::kStart);
    case UITER_CURRENT:
        return c->move(delta, CharacterIterator::kCurrent);
    case UITER_LIMIT:
        return c->move(delta, CharacterIterator::kEnd);
    case UITER_LENGTH: {
        // The sum is brought into the int32_t range that setIndex() takes, and the index is read
        // back because the iterator may pin it further.
        int64_t p = (int64_t)c->getLength() + delta;
        c->setIndex(p < 0 ? 0 : (p > INT32_MAX ? INT32_MAX : (int32_t)p));
        return c->getIndex();
    }
    default:
        return -1;
    }
}

UBool charIterHasNext(UCharIterator *iter) { return ci(iter)->hasNext(); }
UBool charIterHasPrevious(UCharIterator *iter) { return ci(iter)->hasPrevious(); }

UChar32 charIterCurrent(UCharIterator *iter) {
    // U+FFFF is a unit like any other; only at the end does it mean DONE.
    UChar32 c = ci(iter)->current();
    if (c != CharacterIterator::DONE || ci(iter)->hasNext()) {
        return c;
    }
    return U_SENTINEL;
}

UChar32 charIterNext(UCharIterator *iter) {
    // Asking hasNext() first keeps a real U+FFFF in the text apart from the DONE that marks the
    // end.
    if (ci(iter)->hasNext()) {
        return ci(iter)->nextPostInc();
    }
    return U_SENTINEL;
}

UChar32 charIterPrevious(UCharIterator *iter) {
    if (ci(iter)->hasPrevious()) {
        return ci(iter)->previous();
    }
    return U_SENTINEL;
}

uint32_t charIterGetState(const UCharIterator *iter) { return (uint32_t)ci(iter)->getIndex(); }

void charIterSetState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    // The bounds tests below call methods on the context, so a null one is rejected first.
    if (iter == nullptr || iter->context == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
    } else if ((int32_t)state < ci(iter)->startIndex() || ci(iter)->endIndex() < (int32_t)state) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    } else {
        ci(iter)->setIndex((int32_t)state);
    }
}

const UCharIterator kCharIterIterator = {nullptr,          0,           0,
                                         0,                0,           0,
                                         charIterGetIndex, charIterMove, charIterHasNext,
                                         charIterHasPrevious, charIterCurrent, charIterNext,
                                         charIterPrevious, nullptr,     charIterGetState,
                                         charIterSetState};

// ------------------------------------------------------------------ Replaceable

inline const Replaceable *rep(const UCharIterator *iter) { return (const Replaceable *)iter->context; }

UChar32 repCurrent(UCharIterator *iter) {
    return iter->index < iter->limit ? rep(iter)->charAt(iter->index) : U_SENTINEL;
}

UChar32 repNext(UCharIterator *iter) {
    return iter->index < iter->limit ? rep(iter)->charAt(iter->index++) : U_SENTINEL;
}

UChar32 repPrevious(UCharIterator *iter) {
    return iter->index > iter->start ? rep(iter)->charAt(--iter->index) : U_SENTINEL;
}

// As index, start and limit live in the struct, the functions of the UTF-16 form serve here too.
// Only access to the units goes through charAt().
const UCharIterator kReplaceableIterator = {nullptr,        0,           0,
                                            0,              0,           0,
                                            stringGetIndex, stringMove,  stringHasNext,
                                            stringHasPrevious, repCurrent, repNext,
                                            repPrevious,    nullptr,     stringGetState,
                                            stringSetState};

}  // namespace

// ------------------------------------------------------------------ setters

U_CAPI void U_EXPORT2 uiter_setString(UCharIterator *iter, const UChar *s, int32_t length) {
    if (iter == nullptr) {
        return;
    }
    // A length of -1 stands for NUL-terminated text, and anything lower selects the no-op form.
    // The table is copied before the fields are filled, as the copy sets all of them, including
    // start and index to 0.
    if (s != nullptr && length >= -1) {
        *iter = kStringIterator;
        iter->context = s;
        iter->length = length >= 0 ? length : u_strlen(s);
        iter->limit = iter->length;
    } else {
        *iter = kNoopIterator;
    }
}

U_CAPI void U_EXPORT2 uiter_setUTF16BE(UCharIterator *iter, const char *s, int32_t length) {
    if (iter == nullptr) {
        return;
    }
    // The length is given in bytes, so an odd one cannot be whole units and is refused. Six bytes
    // give a length and limit of 3.
    if (s != nullptr && (length == -1 || (length >= 0 && (length & 1) == 0))) {
        *iter = kUTF16BEIterator;
        iter->context = s;
        iter->length = length >= 0 ? length / 2 : utf16BEStrlen(s);
        iter->limit = iter->length;
    } else {
        *iter = kNoopIterator;
    }
}

U_CAPI void U_EXPORT2 uiter_setUTF8(UCharIterator *iter, const char *s, int32_t length) {
    if (iter == nullptr) {
        return;
    }
    if (s != nullptr && length >= -1) {
        *iter = kUTF8Iterator;
        iter->context = s;
        // limit counts bytes in this form, unlike in the others, and the UTF-8 functions rely on
        // that.
        iter->limit = length >= 0 ? length : (int32_t)strlen(s);
        // Up to one byte the UTF-16 length is the byte length.
        iter->length = iter->limit <= 1 ? iter->limit : -1;
    } else {
        *iter = kNoopIterator;
    }
}

U_CAPI void U_EXPORT2 uiter_setCharacterIterator(UCharIterator *iter, CharacterIterator *charIter) {
    if (iter == nullptr) {
        return;
    }
    if (charIter != nullptr) {
        *iter = kCharIterIterator;
        iter->context = charIter;
        // The object is used in place: moving this iterator moves charIter, and the reverse. The
        // numbers stored here are a snapshot that the functions of this form do not read.
        iter->length = charIter->getLength();
        iter->start = charIter->startIndex();
        iter->index = charIter->getIndex();
        iter->limit = charIter->endIndex();
    } else {
        *iter = kNoopIterator;
    }
}

U_CAPI void U_EXPORT2 uiter_setReplaceable(UCharIterator *iter, const Replaceable *r) {
    if (iter == nullptr) {
        return;
    }
    if (r != nullptr) {
        *iter = kReplaceableIterator;
        iter->context = r;
        // The length is read once, so after an edit that changes the length of r the iterator has
        // to be set up again.
        iter->length = iter->limit = r->length();
    } else {
        *iter = kNoopIterator;
    }
}

// ------------------------------------------------------------------ code points and states

U_CAPI UChar32 U_EXPORT2 uiter_current32(UCharIterator *iter) {
    // Returns the code point that the current unit belongs to, whichever half it is, and leaves
    // the position as it was. An unpaired surrogate is returned unchanged.
    UChar32 c = iter->current(iter);
    if (U16_IS_SURROGATE(c)) {
        if (U16_IS_SURROGATE_LEAD(c)) {
            // Peek at the unit after the lead and come back.
            iter->move(iter, 1, UITER_CURRENT);
            UChar32 c2 = iter->current(iter);
            // If the lead is the last unit, this reads the sentinel, which is no trail, and the
            // step back below still restores the position.
            if (U16_IS_TRAIL(c2)) {
                c = U16_GET_SUPPLEMENTARY(c, c2);
            }
            iter->move(iter, -1, UITER_CURRENT);
        } else {
            UChar32 c2 = iter->previous(iter);
            // Step forward again only if a unit was read. At the start previous() did not move,
            // and an extra step would skip the trail.
            if (c2 >= 0) {
                if (U16_IS_LEAD(c2)) {
                    c = U16_GET_SUPPLEMENTARY(c2, c);
                }
                iter->move(iter, 1, UITER_CURRENT);
            }
        }
    }
    return c;
}

U_CAPI UChar32 U_EXPORT2 uiter_next32(UCharIterator *iter) {
    UChar32 c = iter->next(iter);
    if (U16_IS_LEAD(c)) {
        UChar32 c2 = iter->next(iter);
        if (U16_IS_TRAIL(c2)) {
            c = U16_GET_SUPPLEMENTARY(c, c2);
        } else if (c2 >= 0) {
            iter->move(iter, -1, UITER_CURRENT);
        }
    }
    return c;
}

U_CAPI UChar32 U_EXPORT2 uiter_previous32(UCharIterator *iter) {
    UChar32 c = iter->previous(iter);
    if (U16_IS_TRAIL(c)) {
        UChar32 c2 = iter->previous(iter);
        if (U16_IS_LEAD(c2)) {
            c = U16_GET_SUPPLEMENTARY(c2, c);
        } else if (c2 >= 0) {
            iter->move(iter, 1, UITER_CURRENT);
        }
    }
    return c;
}

U_CAPI uint32_t U_EXPORT2 uiter_getState(const UCharIterator *iter) {
    // An iterator without the function is reported as having no state, whereas setState below
    // raises an error for it.
    if (iter == nullptr || iter->getState == nullptr) {
        return UITER_NO_STATE;
    }
    return iter->getState(iter);
}

U_CAPI void U_EXPORT2 uiter_setState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (iter == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
    } else if (iter->setState == nullptr) {
        *pErrorCode = U_UNSUPPORTED_ERROR;
    } else {
        iter->setState(iter, state, pErrorCode);
    }
}

// ------------------------------------------------------------------ comparison

namespace {

// The code point order fix-up of a unit >= U+D800 where two texts differ:
// a unit of a surrogate pair keeps its value, everything else (U+E000..
// U+FFFF and unpaired surrogates) moves below the pairs.
UChar32 fixUp(UCharIterator *iter, UChar32 c) {
    // The caller has just read c, so for a lead the current unit is the one that follows it.
    if (c <= 0xdbff) {
        if (U16_IS_TRAIL(iter->current(iter))) {
            return c;
        }
    } else if (U16_IS_TRAIL(c)) {
        // Two steps back are needed, the first over c and the second to the unit before it. The
        // position is not restored, so the comparison cannot go on after this.
        iter->previous(iter);  // back over c
        if (U16_IS_LEAD(iter->previous(iter))) {
            return c;
        }
    }
    // The shift takes E000..FFFF to B800..D7FF and an unpaired D800 to B000. All of these lie
    // below 0xD800, where the units of real pairs start.
    return c - 0x2800;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 u_strCompareIter(UCharIterator *iter1, UCharIterator *iter2, UBool codePointOrder) {
    if (iter1 == nullptr || iter2 == nullptr || iter1 == iter2) {
        return 0;
    }
    // Both texts are compared from their start, wherever the iterators stood, and they are left
    // near the difference or at the end.
    iter1->move(iter1, 0, UITER_START);
    iter2->move(iter2, 0, UITER_START);
    UChar32 c1, c2;
    for (;;) {
        c1 = iter1->next(iter1);
        c2 = iter2->next(iter2);
        if (c1 != c2) {
            break;
        }
        // Both are equal at this point, so one test shows that both texts have ended.
        if (c1 == -1) {
            return 0;
        }
    }
    // If either value is below 0xD800, unit order and code point order agree. Otherwise U+FF61
    // against U+10000 compares FF61 with D800; the fix-up turns FF61 into D761, and the
    // supplementary code point sorts last.
    if (c1 >= 0xd800 && c2 >= 0xd800 && codePointOrder) {
        c1 = fixUp(iter1, c1);
        c2 = fixUp(iter2, c2);
    }
    // An ended text contributes -1, less than any unit, so a prefix sorts before the longer text.
    // The values are small enough for the subtraction not to overflow.
    return c1 - c2;
}
