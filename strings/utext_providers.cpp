// UText providers over UTF-16 storage: arrays (perhaps NUL-terminated),
// UnicodeString (read-only and writable), Replaceable (small chunks copied
// out of the object) and CharacterIterator (16-unit aligned chunks).

#include <string.h>

#include "foundation/cmemory.h"
#include "qel/chariter.h"
#include "qel/rep.h"
#include "qel/unistr.h"
#include "qel/ustring.h"
#include "qel/utext.h"
#include "strings/ustr_imp.h"
#include "strings/utext_impl.h"

// Supplies the function tables behind four kinds of UTF-16 text and the openers that install them.
// Arrays and UnicodeString expose their storage directly as one chunk, whereas Replaceable and
// CharacterIterator text is copied piece by piece into the record's extra memory. An opener checks
// its arguments, calls utext_setup, then sets the table, the context and the first chunk state;
// later access calls move that chunk and report whether text lies in the asked direction. Native
// indexes equal UTF-16 indexes throughout, so the two mapping functions are shared. The text stays
// the caller's unless a deep clone has set the ownership property, which the close functions test.
U_NAMESPACE_USE
using namespace qel_utext;

namespace {

const UChar kNoText[1] = {0};

// Copies [start, limit) of a UTF-16 array of len units (pinned, widened so
// that no pair is split) to dest; the full length is returned. *end gets
// the index after what was copied.
int32_t extractUnits(const UChar *s, int64_t len, int64_t start, int64_t limit, UChar *dest, int32_t cap,
                     int64_t *end, UErrorCode *status) {
    int64_t st = pin(start, len), li = pin(limit, len);
    // Widening at both ends: in the units 0061 D83D DE00 0062, the range [2, 3) starts on the
    // trail and becomes [1, 3).
    if (st > 0 && st < len && U16_IS_TRAIL(s[st]) && U16_IS_LEAD(s[st - 1])) {
        --st;
    }
    if (li > 0 && li < len && U16_IS_LEAD(s[li - 1]) && U16_IS_TRAIL(s[li])) {
        ++li;
    }
    // Length is what the range needs and n what fits. With capacity 0 nothing is copied, but the
    // full length is still returned for the caller to allocate.
    int32_t length = (int32_t)(li - st);
    int32_t n = length < cap ? length : cap;
    if (n > 0) {
        u_memcpy(dest, s + st, n);
    }
    *end = st + n;
    return u_terminateUChars(dest, cap, length, status);
}

// Moves a native index that is inside a surrogate pair of a UTF-16 array
// onto the pair's lead.
inline int64_t pairStart(const UChar *s, int64_t len, int64_t i) {
    if (i > 0 && i < len && U16_IS_TRAIL(s[i]) && U16_IS_LEAD(s[i - 1])) {
        --i;
    }
    return i;
}

// Counterpart of pairStart for the end of a range: an index between the units of a pair moves up
// past the trail.
inline int64_t pairLimit(const UChar *s, int64_t len, int64_t i) {
    if (i > 0 && i < len && U16_IS_LEAD(s[i - 1]) && U16_IS_TRAIL(s[i])) {
        ++i;
    }
    return i;
}

// Serves as the offset mapping in all four tables, since each unit of these texts is one native
// index.
int64_t nativeOffset(const UText *ut) { return ut->chunkNativeStart + ut->chunkOffset; }
int32_t utf16Offset(const UText *ut, int64_t index) { return (int32_t)(index - ut->chunkNativeStart); }

// The whole text as one chunk, natively indexed.
inline void wholeChunk(UText *ut, const UChar *s, int64_t len) {
    ut->chunkContents = s;
    ut->chunkNativeStart = 0;
    ut->chunkNativeLimit = len;
    ut->chunkLength = (int32_t)len;
    // With the limit equal to the chunk length, the core can turn offsets into indexes by adding
    // and need not call the mapping functions.
    ut->nativeIndexingLimit = (int32_t)len;
}

// ------------------------------------------------------------------ UTF-16 arrays
//
// a: the length, -1 while a NUL-terminated array's end has not been seen;
// the chunk then covers the units scanned so far.

constexpr int32_t kScanAhead = 64;

// Grows the chunk of a NUL-terminated array to cover need units (or up to the NUL).
void ucharsScan(UText *ut, int64_t need) {
    // Nothing to do once the length is known or the needed units are already covered. Otherwise
    // the scan resumes where the last one stopped and never reads past the NUL.
    if (ut->a >= 0 || need <= ut->chunkLength) {
        return;
    }
    const UChar *s = (const UChar *)ut->context;
    // Looking 64 units beyond the need keeps a forward walk from scanning at every step: a first
    // access at index 0 needs 1 unit and scans up to 65.
    int64_t goal = need + kScanAhead;
    if (goal > INT32_MAX) {
        goal = INT32_MAX;
    }
    int32_t i = ut->chunkLength;
    while (i < goal && s[i] != 0) {
        ++i;
    }
    if (s[i] == 0) {
        // The index of the NUL is the length. From now on the array behaves like one opened with a
        // length, and asking for the length is cheap.
        ut->a = i;
        clearProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE);
    } else if (U16_IS_LEAD(s[i - 1]) && U16_IS_TRAIL(s[i])) {
        ++i;  // keep a pair in one chunk
        if (s[i] == 0) {
            ut->a = i;
            clearProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE);
        }
    }
    // The chunk still starts at 0 and only its end has moved, so the current chunkOffset remains
    // valid.
    wholeChunk(ut, s, i);
}

// The array is always one chunk that starts at 0, so access only extends the scan if needed and
// sets the offset. An index beyond the end is pinned to the length.
UBool ucharsAccess(UText *ut, int64_t index, UBool forward) {
    if (index < 0) {
        index = 0;
    } else if (index > INT32_MAX) {
        index = INT32_MAX;
    }
    if (ut->a < 0) {
        // Going forward, the unit at the index itself must be covered, hence one more; going back,
        // the units before it are enough.
        ucharsScan(ut, forward ? index + 1 : index);
    }
    int64_t len = ut->chunkLength;
    if (index > len) {
        index = len;
    }
    ut->chunkOffset = (int32_t)index;
    return forward ? index < len : index > 0;
}

// For an array opened with length -1 the first call scans on to the NUL; later calls return the
// stored value.
int64_t ucharsLength(UText *ut) {
    if (ut->a < 0) {
        ucharsScan(ut, INT32_MAX);
    }
    return ut->a;
}

int32_t ucharsExtract(UText *ut, int64_t start, int64_t limit, UChar *dest, int32_t cap, UErrorCode *status) {
    if (!checkExtractArgs(start, limit, dest, cap, status)) {
        return 0;
    }
    if (ut->a < 0) {
        // One more unit than asked for, to see the trail of a final lead.
        ucharsScan(ut, limit < INT32_MAX ? limit + 1 : limit);
    }
    int64_t end;
    // chunkLength serves as the array length: it is either the real one or the part scanned so
    // far, which covers the requested range.
    int32_t length =
        extractUnits((const UChar *)ut->context, ut->chunkLength, start, limit, dest, cap, &end, status);
    // Leaves the position after the last unit copied, which is before the end of the range when
    // dest was too small.
    ut->chunkOffset = (int32_t)end;
    return length;
}

// A shallow clone shares the caller's array. A deep one copies it into a NUL-terminated block that
// the clone frees when it is closed.
UText *ucharsClone(UText *dest, const UText *src, UBool deep, UErrorCode *status) {
    dest = shallowTextClone(dest, src, status);
    if (deep && U_SUCCESS(*status)) {
        // Finding the length may scan the source and grow its chunk, which is why const is cast
        // away; its position does not change.
        int64_t len = ucharsLength(const_cast<UText *>(src));
        UChar *copy = (UChar *)uprv_malloc((size_t)(len + 1) * sizeof(UChar));
        if (copy == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            // The ownership property is still clear at this point, so this close leaves the
            // source's array alone.
            return utext_close(dest);
        }
        u_memcpy(copy, (const UChar *)src->context, (int32_t)len);
        copy[len] = 0;
        dest->context = copy;
        dest->a = len;
        wholeChunk(dest, copy, len);
        dest->chunkOffset = src->chunkOffset;
        // dest was copied before the source's length was found, so it may still carry the old
        // property.
        clearProperty(dest, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE);
        setProperty(dest, UTEXT_PROVIDER_OWNS_TEXT);
    }
    return dest;
}

// Frees only the copy made by a deep clone; an array passed in by the caller is left alone.
void ucharsClose(UText *ut) {
    if (hasProperty(ut, UTEXT_PROVIDER_OWNS_TEXT)) {
        uprv_free((void *)ut->context);
        ut->context = nullptr;
    }
}

const UTextFuncs kUCharsFuncs = {sizeof(UTextFuncs), 0, 0, 0, ucharsClone, ucharsLength, ucharsAccess,
                                 ucharsExtract, nullptr, nullptr, nativeOffset, utf16Offset,
                                 ucharsClose, nullptr, nullptr, nullptr};

// The providers over objects (UnicodeString, Replaceable,
// CharacterIterator) own the object only after a deep clone; T is the
// object's class.
template <typename T>
void closeOwnedObject(UText *ut) {
    if (hasProperty(ut, UTEXT_PROVIDER_OWNS_TEXT)) {
        delete (T *)ut->context;
        ut->context = nullptr;
    }
}

// A deep clone owns a clone() of the source's object, for the providers
// whose chunk state a shallow copy keeps valid.
template <typename T>
UText *cloneWithObjectClone(UText *dest, const UText *src, UBool deep, UErrorCode *status) {
    dest = shallowTextClone(dest, src, status);
    if (deep && U_SUCCESS(*status)) {
        // Cloning goes through the object's own clone(), so a derived class is copied as what it
        // is.
        T *copy = ((const T *)src->context)->clone();
        if (copy == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return utext_close(dest);
        }
        // Only the object is swapped. The chunk units were copied with the extra memory, and the
        // pointers to them already refer to dest's block.
        dest->context = copy;
        setProperty(dest, UTEXT_PROVIDER_OWNS_TEXT);
    }
    return dest;
}

// ------------------------------------------------------------------ UnicodeString

inline const UnicodeString *ustr(const UText *ut) { return (const UnicodeString *)ut->context; }
inline UnicodeString *wstr(const UText *ut) { return (UnicodeString *)ut->context; }

// The chunk is the string's buffer; after a change (or a caller's change)
// it is taken from the string again.
inline void unistrRefresh(UText *ut) {
    const UnicodeString *us = ustr(ut);
    const UChar *buf = us->getBuffer();
    // A string without a readable buffer is shown as an empty text.
    int32_t len = buf != nullptr ? us->length() : 0;
    ut->a = len;
    wholeChunk(ut, buf != nullptr ? buf : kNoText, len);
}

// The buffer is fetched again each time because a change to the string may have moved it or
// altered its length.
UBool unistrAccess(UText *ut, int64_t index, UBool forward) {
    unistrRefresh(ut);
    int64_t len = ut->a;
    index = pin(index, len);
    ut->chunkOffset = (int32_t)index;
    return forward ? index < len : index > 0;
}

// Asks the string itself rather than the cached length, so a change since the last refresh counts.
int64_t unistrLength(UText *ut) { return ustr(ut)->length(); }

int32_t unistrExtract(UText *ut, int64_t start, int64_t limit, UChar *dest, int32_t cap, UErrorCode *status) {
    if (!checkExtractArgs(start, limit, dest, cap, status)) {
        return 0;
    }
    unistrRefresh(ut);
    int64_t end;
    int32_t length = extractUnits(ut->chunkContents, ut->a, start, limit, dest, cap, &end, status);
    // The position goes after the last unit copied, as with arrays.
    ut->chunkOffset = (int32_t)end;
    return length;
}

// Widens the range to whole pairs, edits the string in place and returns the change in length.
// Replacing [2, 5) of a 10-unit string with one unit returns -2 and leaves the position at 5 - 2 =
// 3, right after the new text.
int32_t unistrReplace(UText *ut, int64_t start, int64_t limit, const UChar *src, int32_t srcLength,
                      UErrorCode *status) {
    if (!checkReplaceArgs(start, limit, src, srcLength, status)) {
        return 0;
    }
    UnicodeString *us = wstr(ut);
    unistrRefresh(ut);
    int64_t oldLength = ut->a;
    int64_t st = pairStart(ut->chunkContents, oldLength, pin(start, oldLength));
    int64_t li = pairLimit(ut->chunkContents, oldLength, pin(limit, oldLength));
    us->replace((int32_t)st, (int32_t)(li - st), src, 0, srcLength);
    // A string that could not get memory for the edit turns bogus, and that is the only sign of
    // failure.
    if (us->isBogus()) {
        *status = U_MEMORY_ALLOCATION_ERROR;
    }
    // The edit may have reallocated the buffer, so the old chunk pointer must not be used after
    // it.
    unistrRefresh(ut);
    int32_t delta = (int32_t)(ut->a - oldLength);
    // Never between the units of a pair that the edit brought together.
    ut->chunkOffset = (int32_t)pairStart(ut->chunkContents, ut->a, pin(li + delta, ut->a));
    return delta;
}

// Copies or moves the range to destIndex and leaves the position after the inserted text. All
// three indexes are pinned and put on pair boundaries before they are compared.
void unistrCopy(UText *ut, int64_t start, int64_t limit, int64_t destIndex, UBool move, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return;
    }
    if (start > limit) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    UnicodeString *us = wstr(ut);
    unistrRefresh(ut);
    int64_t len = ut->a;
    int64_t st = pairStart(ut->chunkContents, len, pin(start, len));
    int64_t li = pairLimit(ut->chunkContents, len, pin(limit, len));
    int64_t de = pairStart(ut->chunkContents, len, pin(destIndex, len));
    // A destination strictly inside the range is refused; either edge is allowed.
    if (st < de && de < li) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    int32_t segLength = (int32_t)(li - st);
    us->copy((int32_t)st, (int32_t)li, (int32_t)de);
    int64_t position = de + segLength;
    if (move) {
        // The copy is in; take out the original, which moved up when the
        // copy went before it.
        if (de < st) {
            // Moving [3, 5) of "abcdef" to 1 first gives "adebcdef". The original now starts at 3
            // + 2 = 5, and removing it leaves "adebcf" with the position at 3.
            us->remove((int32_t)(st + segLength), segLength);
        } else {
            // Moving [1, 3) of "abcdef" to 5 first gives "abcdebcf". Removing the original at 1
            // leaves "adebcf", and the moved text now ends at 5, the destination itself.
            us->remove((int32_t)st, segLength);
            position = de;
        }
    }
    if (us->isBogus()) {
        *status = U_MEMORY_ALLOCATION_ERROR;
    }
    unistrRefresh(ut);
    ut->chunkOffset = (int32_t)pairStart(ut->chunkContents, ut->a, pin(position, ut->a));
}

// A shallow clone works on the same string object. A deep one gets its own copy, and edits through
// the clone then leave the source's string alone.
UText *unistrClone(UText *dest, const UText *src, UBool deep, UErrorCode *status) {
    dest = shallowTextClone(dest, src, status);
    if (deep && U_SUCCESS(*status)) {
        UnicodeString *copy = new UnicodeString(*ustr(src));
        // A copy that is bogus although the source is not means that memory ran out. A bogus
        // source may be copied as it is.
        if (copy == nullptr || copy->isBogus() != ustr(src)->isBogus()) {
            delete copy;
            *status = U_MEMORY_ALLOCATION_ERROR;
            return utext_close(dest);
        }
        int32_t offset = dest->chunkOffset;
        dest->context = copy;
        // The chunk copied from src still points into the source string's buffer, so it is taken
        // again from the new string. The offset is saved and put back around this step.
        unistrRefresh(dest);
        dest->chunkOffset = offset;
        setProperty(dest, UTEXT_PROVIDER_OWNS_TEXT);
    }
    return dest;
}

const UTextFuncs kUnistrFuncs = {sizeof(UTextFuncs), 0, 0, 0, unistrClone, unistrLength, unistrAccess,
                                 unistrExtract, unistrReplace, unistrCopy, nativeOffset, utf16Offset,
                                 closeOwnedObject<UnicodeString>, nullptr, nullptr, nullptr};

// ------------------------------------------------------------------ Replaceable
//
// Chunks of at most 10 units copied into the extra memory, never splitting
// a surrogate pair (a lone half at an inner edge is left to the next chunk).

constexpr int32_t kRepChunk = 10;
constexpr int32_t kRepExtra = (kRepChunk + 1) * (int32_t)sizeof(UChar);

inline Replaceable *repl(const UText *ut) { return (Replaceable *)ut->context; }

// Makes the chunk the empty range [0, 0), so the next access reads from the object. This has to
// follow each edit because the units in the extra memory are copies.
void repInvalidate(UText *ut) {
    ut->chunkNativeStart = ut->chunkNativeLimit = 0;
    ut->chunkLength = ut->chunkOffset = ut->nativeIndexingLimit = 0;
}

// Answers from the loaded chunk where it can; otherwise picks up to 10 units around the index and
// copies them out. The result tells whether there is text at the index when going forward, or
// before it when going back.
UBool repAccess(UText *ut, int64_t index, UBool forward) {
    const Replaceable *rep = repl(ut);
    int64_t length = rep->length();
    index = pin(index, length);
    if (forward) {
        if (index >= ut->chunkNativeStart && index < ut->chunkNativeLimit) {
            ut->chunkOffset = (int32_t)(index - ut->chunkNativeStart);
            return TRUE;
        }
        // The loaded chunk already ends at the end of the text, so the position goes there without
        // reading anything.
        if (index >= length && ut->chunkNativeLimit == length) {
            ut->chunkOffset = ut->chunkLength;
            return FALSE;
        }
    } else {
        // The bounds are shifted against the forward case: a backward caller wants the unit before
        // the index, so the chunk's limit counts as inside and its start does not.
        if (index > ut->chunkNativeStart && index <= ut->chunkNativeLimit) {
            ut->chunkOffset = (int32_t)(index - ut->chunkNativeStart);
            return TRUE;
        }
        if (index == 0 && ut->chunkNativeStart == 0 && ut->chunkLength > 0) {
            ut->chunkOffset = 0;
            return FALSE;
        }
    }
    int64_t start, limit;
    if (forward) {
        // The chunk starts one unit before the index, so a lead there is seen together with its
        // trail. For index 20 in a text of 100 units it is [19, 29), with the offset at 1.
        limit = index + kRepChunk - 1 < length ? index + kRepChunk - 1 : length;
        start = limit - kRepChunk > 0 ? limit - kRepChunk : 0;
    } else {
        // Mostly text before the index, plus the unit at it: index 20 gives [11, 21) with the
        // offset at 9.
        start = index - (kRepChunk - 1) > 0 ? index - (kRepChunk - 1) : 0;
        limit = index + 1 < length ? index + 1 : length;
    }
    // No pair split at the chunk's inner edges.
    if (limit < length && limit > start && U16_IS_LEAD(rep->charAt((int32_t)limit - 1))) {
        --limit;
    }
    if (start > 0 && start < limit && U16_IS_TRAIL(rep->charAt((int32_t)start))) {
        ++start;
    }
    UnicodeString buffer;
    rep->extractBetween((int32_t)start, (int32_t)limit, buffer);
    UChar *units = (UChar *)ut->pExtra;
    int32_t n = buffer.length();
    if (n > kRepChunk) {
        n = kRepChunk;  // a Replaceable that extracts more than asked for
    }
    if (n > 0) {
        u_memcpy(units, buffer.getBuffer(), n);
    }
    ut->chunkContents = units;
    ut->chunkNativeStart = start;
    // Computed from what was really copied, so a Replaceable that returns fewer units than asked
    // shortens the chunk.
    ut->chunkNativeLimit = start + n;
    ut->chunkLength = n;
    ut->nativeIndexingLimit = n;
    int64_t offset = pin(index - start, n);
    // A position on the trail of a pair inside the chunk moves to its lead.
    if (offset > 0 && offset < n && U16_IS_TRAIL(units[offset]) && U16_IS_LEAD(units[offset - 1])) {
        --offset;
    }
    ut->chunkOffset = (int32_t)offset;
    return forward ? offset < n : offset > 0;
}

int64_t repLength(UText *ut) { return repl(ut)->length(); }

// [st, li) widened so that no pair is split.
void repWiden(const Replaceable *rep, int64_t length, int64_t &st, int64_t &li) {
    if (st > 0 && st < length && U16_IS_TRAIL(rep->charAt((int32_t)st)) && U16_IS_LEAD(rep->charAt((int32_t)st - 1))) {
        --st;
    }
    if (li > 0 && li < length && U16_IS_LEAD(rep->charAt((int32_t)li - 1)) && U16_IS_TRAIL(rep->charAt((int32_t)li))) {
        ++li;
    }
}

// Reads straight from the object rather than through the chunk, so a long range does not reload
// the chunk again and again. The full length is returned even when dest holds less.
int32_t repExtract(UText *ut, int64_t start, int64_t limit, UChar *dest, int32_t cap, UErrorCode *status) {
    if (!checkExtractArgs(start, limit, dest, cap, status)) {
        return 0;
    }
    const Replaceable *rep = repl(ut);
    int64_t length = rep->length();
    int64_t st = pin(start, length), li = pin(limit, length);
    repWiden(rep, length, st, li);
    int32_t total = (int32_t)(li - st);
    int32_t n = total < cap ? total : cap;
    // Copied in pieces that fit a string's own buffer: no allocation.
    UnicodeString piece;
    for (int32_t done = 0; done < n;) {
        int32_t step = n - done < 8 ? n - done : 8;
        rep->extractBetween((int32_t)st + done, (int32_t)st + done + step, piece);
        int32_t got = piece.length() < step ? piece.length() : step;
        // Protects dest from an object that returns more than it was asked for, and the test below
        // ends the loop if it returns nothing.
        if (got <= 0) {
            break;
        }
        u_memcpy(dest + done, piece.getBuffer(), got);
        done += got;
    }
    // Loads the chunk at the end of the copied part, which becomes the new position.
    repAccess(ut, st + n, TRUE);
    return u_terminateUChars(dest, cap, total, status);
}

int32_t repReplace(UText *ut, int64_t start, int64_t limit, const UChar *src, int32_t srcLength,
                   UErrorCode *status) {
    if (!checkReplaceArgs(start, limit, src, srcLength, status)) {
        return 0;
    }
    Replaceable *rep = repl(ut);
    int64_t oldLength = rep->length();
    int64_t st = pin(start, oldLength), li = pin(limit, oldLength);
    repWiden(rep, oldLength, st, li);
    // This constructor makes the string an alias of src instead of a copy, so src must stay in
    // place until the replacement has been made.
    UnicodeString replacement(FALSE, src != nullptr ? src : kNoText, srcLength);
    rep->handleReplaceBetween((int32_t)st, (int32_t)li, replacement);
    // Measured on the object, so it reflects what the replacement did to the text and not what the
    // arguments suggest.
    int32_t delta = (int32_t)(rep->length() - oldLength);
    repInvalidate(ut);
    // li + delta is where the old end of the range has moved to, just after the new text. If the
    // edit brought a lead and a trail together there, access steps back onto the lead.
    repAccess(ut, li + delta, TRUE);
    return delta;
}

// Follows the same steps as unistrCopy, but through the Replaceable interface: copy first, then
// for a move replace the original with an empty string.
void repCopy(UText *ut, int64_t start, int64_t limit, int64_t destIndex, UBool move, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return;
    }
    if (start > limit) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    Replaceable *rep = repl(ut);
    int64_t length = rep->length();
    int64_t st = pin(start, length), li = pin(limit, length);
    repWiden(rep, length, st, li);
    int64_t de = pin(destIndex, length);
    if (de > 0 && de < length && U16_IS_TRAIL(rep->charAt((int32_t)de)) && U16_IS_LEAD(rep->charAt((int32_t)de - 1))) {
        --de;
    }
    if (st < de && de < li) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    int32_t segLength = (int32_t)(li - st);
    rep->copy((int32_t)st, (int32_t)li, (int32_t)de);
    int64_t position = de + segLength;
    if (move) {
        UnicodeString empty;
        if (de < st) {
            // The copy went in before the range, so both ends of the original have moved up by
            // segLength.
            rep->handleReplaceBetween((int32_t)(st + segLength), (int32_t)(li + segLength), empty);
        } else {
            rep->handleReplaceBetween((int32_t)st, (int32_t)li, empty);
            // Taking out text in front of the copy pulls it down by segLength, so it now ends at
            // the destination index.
            position = de;
        }
    }
    repInvalidate(ut);
    repAccess(ut, position, TRUE);
}

const UTextFuncs kRepFuncs = {sizeof(UTextFuncs), 0, 0, 0, cloneWithObjectClone<Replaceable>, repLength,
                              repAccess, repExtract, repReplace, repCopy, nativeOffset, utf16Offset,
                              closeOwnedObject<Replaceable>, nullptr, nullptr, nullptr};

// ------------------------------------------------------------------ CharacterIterator
//
// Chunks of 16 units aligned to multiples of 16, read with setIndex and
// next; two buffers in the extra memory (p, start in b; q, start in c), so
// that stepping back and forth across a chunk edge reads nothing again.

constexpr int32_t kCIChunk = 16;

inline CharacterIterator *citer(const UText *ut) { return (CharacterIterator *)ut->context; }

// Finds the aligned chunk for the index, takes it from one of the two buffers if it is there, and
// otherwise reads it from the iterator. The chunk fields are then set anew in each case.
UBool ciAccess(UText *ut, int64_t index, UBool forward) {
    int64_t length = ut->a;
    index = pin(index, length);
    // Going back, the chunk has to hold the unit before the index. Index 16 therefore selects
    // chunk 0 with offset 16 when going back, and chunk 16 with offset 0 when going forward.
    int64_t needed = (!forward && index > 0) ? index - 1 : index;
    // Rounds down to a multiple of 16: unit 37 belongs to the chunk that starts at 32.
    int32_t chunkStart = (int32_t)(needed - needed % kCIChunk);
    UChar *buffer;
    if (ut->chunkContents == ut->p && ut->b == chunkStart) {
        buffer = (UChar *)ut->p;
    } else if (ut->chunkContents == ut->q && ut->c == chunkStart) {
        buffer = (UChar *)ut->q;
    } else if (ut->b == chunkStart) {
        buffer = (UChar *)ut->p;
    } else if (ut->c == chunkStart) {
        buffer = (UChar *)ut->q;
    } else {
        // Fill the buffer that does not hold the current chunk.
        bool useQ = ut->chunkContents == ut->p;
        buffer = (UChar *)(useQ ? ut->q : ut->p);
        CharacterIterator *ci = citer(ut);
        int32_t n = (int32_t)(length - chunkStart < kCIChunk ? length - chunkStart : kCIChunk);
        if (n > 0) {
            // Setting the index first makes the read independent of where the iterator stood. The
            // iterator's own position does change, and a shallow clone uses the same iterator.
            buffer[0] = ci->setIndex(chunkStart);
            for (int32_t i = 1; i < n; ++i) {
                buffer[i] = ci->next();
            }
        }
        (useQ ? ut->c : ut->b) = chunkStart;
    }
    // The last chunk may be short: with length 37, the chunk at 32 has 5 units. At the end of a
    // text whose length is a multiple of 16, a forward access gives an empty chunk.
    int32_t n = (int32_t)(length - chunkStart < kCIChunk ? length - chunkStart : kCIChunk);
    ut->chunkContents = buffer;
    ut->chunkNativeStart = chunkStart;
    ut->chunkNativeLimit = chunkStart + n;
    ut->chunkLength = n;
    ut->nativeIndexingLimit = n;
    ut->chunkOffset = (int32_t)(index - chunkStart);
    return forward ? index < length : index > 0;
}

// The length was read once when the text was opened and is not asked of the iterator again.
int64_t ciLength(UText *ut) { return ut->a; }

int32_t ciExtract(UText *ut, int64_t start, int64_t limit, UChar *dest, int32_t cap, UErrorCode *status) {
    if (!checkExtractArgs(start, limit, dest, cap, status)) {
        return 0;
    }
    CharacterIterator *ci = citer(ut);
    int64_t length = ut->a;
    int64_t st = pin(start, length), li = pin(limit, length);
    // setIndex returns the unit at st and previous the one before it, so the start moves back only
    // when it lies inside a pair.
    if (st > 0 && st < length && U16_IS_TRAIL(ci->setIndex((int32_t)st)) && U16_IS_LEAD(ci->previous())) {
        --st;
    }
    if (li > 0 && li < length && U16_IS_TRAIL(ci->setIndex((int32_t)li)) && U16_IS_LEAD(ci->previous())) {
        ++li;
    }
    int32_t total = (int32_t)(li - st);
    int32_t n = total < cap ? total : cap;
    if (n > 0) {
        // The pair tests above have moved the iterator, so it is positioned again before the units
        // are read in order.
        dest[0] = ci->setIndex((int32_t)st);
        for (int32_t i = 1; i < n; ++i) {
            dest[i] = ci->next();
        }
    }
    // Restores a proper chunk at the end of the copied part; the two buffers were not touched by
    // the extraction.
    ciAccess(ut, st + n, TRUE);
    return u_terminateUChars(dest, cap, total, status);
}

const UTextFuncs kCIFuncs = {sizeof(UTextFuncs), 0, 0, 0, cloneWithObjectClone<CharacterIterator>, ciLength,
                             ciAccess, ciExtract, nullptr, nullptr, nativeOffset, utf16Offset,
                             closeOwnedObject<CharacterIterator>, nullptr, nullptr, nullptr};

}  // namespace

// ------------------------------------------------------------------ openers

U_CAPI UText *U_EXPORT2 utext_openUChars(UText *ut, const UChar *s, int64_t length, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    // A null array is accepted only with length 0. Arguments are checked before utext_setup, so a
    // rejected call leaves any text open in ut as it was.
    if ((s == nullptr && length != 0) || length < -1 || length > INT32_MAX) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    ut = utext_setup(ut, 0, status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &kUCharsFuncs;
    ut->providerProperties = 1 << UTEXT_PROVIDER_STABLE_CHUNKS;
    if (s == nullptr) {
        s = kNoText;
    }
    ut->context = s;
    ut->a = length;
    if (length < 0) {
        // Nothing is read yet: the chunk starts empty, and the first access scans from there.
        setProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE);
        wholeChunk(ut, s, 0);
    } else {
        wholeChunk(ut, s, length);
    }
    return ut;
}

namespace {

// Both UnicodeString openers end here and share one function table. The writable property alone
// tells them apart, and the core tests it before it calls replace or copy.
UText *openUnistr(UText *ut, const UnicodeString *s, bool writable, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    // A bogus string is rejected like a null one, before ut is changed.
    if (s == nullptr || s->isBogus()) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    ut = utext_setup(ut, 0, status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &kUnistrFuncs;
    ut->context = s;
    ut->providerProperties = 1 << UTEXT_PROVIDER_STABLE_CHUNKS;
    if (writable) {
        setProperty(ut, UTEXT_PROVIDER_WRITABLE);
    }
    unistrRefresh(ut);
    return ut;
}

}  // namespace

U_CAPI UText *U_EXPORT2 utext_openUnicodeString(UText *ut, UnicodeString *s, UErrorCode *status) {
    return openUnistr(ut, s, true, status);
}

U_CAPI UText *U_EXPORT2 utext_openConstUnicodeString(UText *ut, const UnicodeString *s, UErrorCode *status) {
    return openUnistr(ut, s, false, status);
}

U_CAPI UText *U_EXPORT2 utext_openReplaceable(UText *ut, Replaceable *rep, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    if (rep == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    ut = utext_setup(ut, kRepExtra, status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &kRepFuncs;
    ut->context = rep;
    ut->providerProperties = 1 << UTEXT_PROVIDER_WRITABLE;
    if (rep->hasMetaData()) {
        setProperty(ut, UTEXT_PROVIDER_HAS_META_DATA);
    }
    ut->chunkContents = (const UChar *)ut->pExtra;
    // No text is read at opening; the empty chunk makes the first access fetch it.
    repInvalidate(ut);
    return ut;
}

U_CAPI UText *U_EXPORT2 utext_openCharacterIterator(UText *ut, CharacterIterator *ci, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    if (ci == nullptr) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    // Native indexes start at 0 and are passed to setIndex unchanged, so an iterator over a range
    // that starts elsewhere cannot be used.
    if (ci->startIndex() != 0) {
        *status = U_UNSUPPORTED_ERROR;
        return ut;
    }
    // Room for both buffers: 2 * 16 units of 2 bytes are 64 bytes.
    ut = utext_setup(ut, 2 * kCIChunk * (int32_t)sizeof(UChar), status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &kCIFuncs;
    ut->context = ci;
    ut->a = ci->endIndex();
    ut->p = ut->pExtra;
    ut->q = (const UChar *)ut->pExtra + kCIChunk;
    // Chunk starts are never negative, so -1 marks a buffer as empty. The 0 left by utext_setup
    // would pass for a loaded first chunk.
    ut->b = ut->c = -1;
    ut->chunkContents = (const UChar *)ut->p;
    ut->chunkNativeStart = ut->chunkNativeLimit = 0;
    ut->chunkLength = ut->chunkOffset = ut->nativeIndexingLimit = 0;
    // Start at the text's start with the first chunk read.
    ciAccess(ut, 0, TRUE);
    return ut;
}
