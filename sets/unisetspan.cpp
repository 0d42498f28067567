/*
 * UnicodeSetStringSpan: spans over code points and strings.
 *
 * Contained spans (USET_SPAN_CONTAINED) look for the farthest position that
 * a split of the text into set elements reaches: every position a string
 * match reaches is recorded in a ring of offsets ahead of the current
 * position, and the positions are visited in increasing order. Simple spans
 * take, after each run of contained code points, the string match that
 * starts earliest and among those the longest. Not-contained spans stop
 * before any contained code point and any string match.
 *
 * A string match never splits a surrogate pair (UTF-16); UTF-8 matches
 * compare bytes, which cannot split a character since both sides are
 * well-formed where they are equal. Ill-formed UTF-8 counts as U+FFFD, in
 * the single-code-point steps as in the code point spans.
 */
#include "sets/unisetspan.h"

#include "foundation/cmemory.h"
#include "foundation/uvector.h"
#include "qel/ustring.h"
#include "qel/utf16.h"
#include "qel/utf8.h"

// Finds span ends forward and backward in UTF-16 and UTF-8 text for a set that has strings as well
// as code points. The constructor measures how much of each string lies inside the code point set
// at either end. It packs these lengths, with the UTF-8 forms, into one block that is indexed in
// the order of the string list. Contained and simple spans first run a plain code point span, then
// try strings around its end, reaching back into the run by at most the stored length.
// Not-contained spans use a second set, widened by the code points that start or end strings. The
// span methods are const and only read this data, so construction must have finished without
// setting failed before they are called.
U_NAMESPACE_BEGIN

namespace {

/*
 * The offsets (1..capacity) beyond the current position that a string
 * match reaches, as a ring of flags; offset capacity shares the slot of
 * the current position, which is never stored.
 */
class OffsetList {
public:
    // Until setMaxLength() runs, capacity is 0 and staticList is not cleared, so isEmpty() is the
    // one query that may be used. Simple spans leave the list in this state, since they add no
    // offsets.
    OffsetList() : list(staticList), capacity(0), length(0), start(0) {}
    ~OffsetList() {
        if (list != staticList) {
            uprv_free(list);
        }
    }
    // list can point into the object itself or at a heap block that the destructor frees. A
    // member-wise copy would refer to the other object's array or free the block twice.
    OffsetList(const OffsetList &) = delete;
    OffsetList &operator=(const OffsetList &) = delete;

    /** Makes room for offsets up to maxLength; false when memory runs out. */
    UBool setMaxLength(int32_t maxLength) {
        // The size in bytes doubles as the slot count because UBool is one byte wide. Short maxima
        // still get the whole array: the wrap-around only needs a capacity that is no smaller than
        // the largest offset used.
        if (maxLength <= (int32_t)sizeof(staticList)) {
            capacity = (int32_t)sizeof(staticList);
        } else {
            UBool *l = (UBool *)uprv_malloc((size_t)maxLength);
            // On failure list still points at staticList, so the destructor frees nothing, but
            // capacity stays 0 and the list must not be used for offsets.
            if (l == nullptr) {
                return FALSE;
            }
            list = l;
            capacity = maxLength;
        }
        // Neither the member array nor the malloc block starts out zeroed, and a stray flag would
        // look like a recorded match.
        uprv_memset(list, 0, (size_t)capacity);
        return TRUE;
    }

    inline UBool isEmpty() const { return (UBool)(length == 0); }

    /** Moves the current position forward by delta, dropping the offset it reaches. */
    void shift(int32_t delta) {
        // With capacity 64, start 60 and delta 5, the new start is 65 - 64 = 1. delta must not
        // jump over a recorded offset: its flag would stay set behind the new start and later be
        // read as an offset far ahead.
        int32_t i = start + delta;
        if (i >= capacity) {
            i -= capacity;
        }
        if (list[i]) {
            list[i] = FALSE;
            --length;
        }
        start = i;
    }

    // Expects offset in 1..capacity and not yet present. length grows on each call, so adding the
    // same offset twice would count one flag twice and isEmpty() would not become true again.
    // Callers check containsOffset() first.
    void addOffset(int32_t offset) {
        int32_t i = start + offset;
        if (i >= capacity) {
            i -= capacity;
        }
        list[i] = TRUE;
        ++length;
    }

    UBool containsOffset(int32_t offset) const {
        // One subtraction is enough for the wrap, since start is below capacity and offset is at
        // most capacity. With capacity 64 and start 60, offset 10 is slot 6.
        int32_t i = start + offset;
        if (i >= capacity) {
            i -= capacity;
        }
        return list[i];
    }

    /** Removes the smallest offset, moves the current position to it and returns it. */
    int32_t popMinimum() {
        // The list must not be empty, because the second loop has no bound other than finding a
        // flag. With capacity 64, start 60 and a single flag in slot 6, the first loop checks
        // 61..63, then the result is 64 - 60 = 4 plus 6, which is 10, and start becomes 6.
        int32_t i = start, result;
        while (++i < capacity) {
            if (list[i]) {
                list[i] = FALSE;
                --length;
                result = i - start;
                start = i;
                return result;
            }
        }
        // Wrap around: offsets up to capacity are stored in 0..start.
        result = capacity - start;
        i = 0;
        while (!list[i]) {
            ++i;
        }
        list[i] = FALSE;
        --length;
        start = i;
        return result + i;
    }

private:
    UBool *list;
    int32_t capacity;
    int32_t length;
    int32_t start;
    UBool staticList[64];
};

// UTF-8 length of a string, 0 when it has unpaired surrogates.
int32_t getUTF8Length(const UChar *s, int32_t length) {
    UErrorCode errorCode = U_ZERO_ERROR;
    int32_t length8 = 0;
    u_strToUTF8(nullptr, 0, &length8, s, length, &errorCode);
    // The call has no output buffer and only asks for the length, so a buffer overflow error is
    // the normal outcome for a non-empty string and length8 is valid then. Other errors mean the
    // string has no UTF-8 form.
    if (U_SUCCESS(errorCode) || errorCode == U_BUFFER_OVERFLOW_ERROR) {
        return length8;
    }
    return 0;
}

// Writes the UTF-8 form of the string into t[0..capacity); 0 on failure.
int32_t appendUTF8(const UChar *s, int32_t length, uint8_t *t, int32_t capacity) {
    UErrorCode errorCode = U_ZERO_ERROR;
    int32_t length8 = 0;
    u_strToUTF8((char *)t, capacity, &length8, s, length, &errorCode);
    // A result that fills t exactly leaves no room for a terminating NUL. That is reported as a
    // warning, which U_SUCCESS accepts, so the forms can be packed back to back.
    if (U_SUCCESS(errorCode)) {
        return length8;
    }
    return 0;
}

// Lengths too large for the byte collapse to LONG_SPAN. The span methods see that value and work
// out a usable upper limit from the string itself.
inline uint8_t makeSpanLengthByte(int32_t spanLength) {
    return spanLength < UnicodeSetStringSpan::LONG_SPAN ? (uint8_t)spanLength
                                                        : (uint8_t)UnicodeSetStringSpan::LONG_SPAN;
}

// length must be at least 1, because the first unit is compared before the count is tested. The
// caller also makes sure that length units are available in s.
inline UBool matches16(const UChar *s, const UChar *t, int32_t length) {
    do {
        if (*s++ != *t++) {
            return FALSE;
        }
    } while (--length > 0);
    return TRUE;
}

// Same contract as matches16(), in bytes.
inline UBool matches8(const uint8_t *s, const uint8_t *t, int32_t length) {
    do {
        if (*s++ != *t++) {
            return FALSE;
        }
    } while (--length > 0);
    return TRUE;
}

// t matches s at start, and the match does not split a surrogate pair at
// either end. s is the whole text, of length limit.
inline UBool matches16CPB(const UChar *s, int32_t start, int32_t limit, const UChar *t, int32_t length) {
    // start and limit refer to the whole text, not to the rest after the current position, so that
    // the units just outside the match can be looked at. For the text D83D DE00, a string that is
    // only D83D equals the first unit but is rejected, because the match would end between lead
    // and trail.
    return matches16(s + start, t, length) &&
           !(0 < start && U16_IS_LEAD(s[start - 1]) && U16_IS_TRAIL(s[start])) &&
           !(start + length < limit && U16_IS_LEAD(s[start + length - 1]) && U16_IS_TRAIL(s[start + length]));
}

// The length of the code point at s if the set contains it, else minus it.
inline int32_t spanOne(const UnicodeSet &set, const UChar *s, int32_t length) {
    // length must be at least 1. The sign carries the answer and the magnitude the step: 2 is a
    // contained supplementary code point, -1 a single unit that is not contained. An unpaired
    // surrogate is looked up as its own code point.
    UChar c = *s, c2;
    if (U16_IS_LEAD(c) && length >= 2 && U16_IS_TRAIL(c2 = s[1])) {
        return set.contains(U16_GET_SUPPLEMENTARY(c, c2)) ? 2 : -2;
    }
    return set.contains(c) ? 1 : -1;
}

inline int32_t spanOneBack(const UnicodeSet &set, const UChar *s, int32_t length) {
    UChar c = s[length - 1], c2;
    // Mirror of spanOne(): looks at the code point that ends at s + length, so the trail unit is
    // seen first and the lead is searched before it.
    if (U16_IS_TRAIL(c) && length >= 2 && U16_IS_LEAD(c2 = s[length - 2])) {
        return set.contains(U16_GET_SUPPLEMENTARY(c2, c)) ? 2 : -2;
    }
    return set.contains(c) ? 1 : -1;
}

// UTF-8 forms: an ill-formed sequence is U+FFFD, over the bytes U8_NEXT
// (U8_PREV) assigns to it.
inline int32_t spanOneUTF8(const UnicodeSet &set, const uint8_t *s, int32_t length) {
    UChar32 c = *s;
    // As a signed byte, 0..0x7f is non-negative, so ASCII is answered without decoding.
    if ((int8_t)c >= 0) {
        return set.contains(c) ? 1 : -1;
    }
    int32_t i = 0;
    U8_NEXT(s, i, length, c);
    // U8_NEXT reports an ill-formed sequence as a negative c but still advances i. The result is
    // therefore never 0, and callers that step by it make progress.
    if (c < 0) {
        c = 0xfffd;
    }
    return set.contains(c) ? i : -i;
}

inline int32_t spanOneBackUTF8(const UnicodeSet &set, const uint8_t *s, int32_t length) {
    UChar32 c = s[length - 1];
    if ((int8_t)c >= 0) {
        return set.contains(c) ? 1 : -1;
    }
    int32_t i = length;
    // U8_PREV moves i back to the start of the sequence, which makes length - i its size in bytes.
    U8_PREV(s, 0, i, c);
    if (c < 0) {
        c = 0xfffd;
    }
    int32_t cpLength = length - i;
    return set.contains(c) ? cpLength : -cpLength;
}

inline const UnicodeString &stringAt(const UVector &strings, int32_t i) {
    return *static_cast<const UnicodeString *>(strings.elementAt(i));
}

}  // namespace

// Works in two passes over the strings. The first finds whether any string matters and how large
// the buffers must be; the second fills them. The bits of which select the encoding, the direction
// and the span condition. With a selection other than ALL there is a single array of span lengths,
// so only the selected kind of span may be called afterwards.
UnicodeSetStringSpan::UnicodeSetStringSpan(const UnicodeSet &set, const UVector &setStrings, uint32_t which)
        : spanSet(0, 0x10ffff), pSpanNotSet(nullptr), strings(setStrings), utf8Lengths(nullptr),
          spanLengths(nullptr), utf8(nullptr), utf8Length(0), maxLength16(0), maxLength8(0),
          all((UBool)(which == ALL)), failed(FALSE) {
    // Intersecting the full code point range, which has no strings, with the set leaves its code
    // points alone. Spans on spanSet thus never look at strings.
    spanSet.retainAll(set);
    if (spanSet.isBogus()) {
        failed = TRUE;
        return;
    }
    // Without this bit pSpanNotSet stays null, and the not-contained methods, which dereference
    // it, must not be called.
    if (which & NOT_CONTAINED) {
        // The not-contained span stops before code points that start
        // strings: added below, to a copy when needed.
        pSpanNotSet = &spanSet;
    }

    // Strings that consist only of contained code points are irrelevant
    // for contained spans (the code points cover them) and for
    // not-contained spans (their first code point stops them anyway).
    int32_t stringsLength = strings.size();
    // A string is relevant if at least one of its code points is outside spanSet. For code points
    // a and b, "ab" is irrelevant and "abc" is relevant, since its contained span of 2 is shorter
    // than 3.
    UBool someRelevant = FALSE;
    for (int32_t i = 0; i < stringsLength; ++i) {
        const UnicodeString &string = stringAt(strings, i);
        const UChar *s16 = string.getBuffer();
        int32_t length16 = string.length();
        int32_t spanLength = spanSet.span(s16, length16, USET_SPAN_CONTAINED);
        UBool relevant = (UBool)(spanLength < length16);
        if (relevant) {
            someRelevant = TRUE;
        }
        // Becomes the capacity of the offset ring. Irrelevant strings are counted too, which can
        // only make the ring larger than needed.
        if ((which & UTF16) && length16 > maxLength16) {
            maxLength16 = length16;
        }
        // This condition has to select the same strings that the second pass converts, because
        // utf8Length is the exact room for them. Irrelevant strings are converted for contained
        // kinds only.
        if ((which & UTF8) && (relevant || (which & CONTAINED))) {
            int32_t length8 = getUTF8Length(s16, length16);
            utf8Length += length8;
            if (length8 > maxLength8) {
                maxLength8 = length8;
            }
        }
    }
    // The arrays stay null here. The zero maxima show that plain code point spans are sufficient,
    // and the span methods, which index the arrays, are not meant to be used on such an object.
    if (!someRelevant) {
        maxLength16 = maxLength8 = 0;
        return;
    }

    // Freezing comes before the second pass, so a set for not-contained spans has to be made as a
    // thawed copy, as addToSpanNotSet() does.
    if (all) {
        spanSet.freeze();
    }

    // Layout: UTF-8 lengths (int32_t, for alignment first), span lengths
    // (one array per requested kind), UTF-8 forms.
    int32_t allocSize;
    if (all) {
        // For 3 strings with 10 UTF-8 bytes in total this is 3 * 8 + 10 = 34: lengths in bytes
        // 0..11, the four span length arrays in 12..23, the UTF-8 forms in 24..33.
        allocSize = stringsLength * (4 + 1 + 1 + 1 + 1) + utf8Length;
    } else {
        allocSize = stringsLength;
        if (which & UTF8) {
            allocSize += stringsLength * 4 + utf8Length;
        }
    }
    uint8_t *memory;
    // Small sets use the member array and need no heap block. The destructor tells the two cases
    // apart by comparing addresses.
    if (allocSize <= (int32_t)sizeof(staticLengths)) {
        memory = (uint8_t *)staticLengths;
    } else {
        memory = (uint8_t *)uprv_malloc((size_t)allocSize);
        if (memory == nullptr) {
            maxLength16 = maxLength8 = 0;
            failed = TRUE;
            return;
        }
    }
    if (all) {
        utf8Lengths = (int32_t *)memory;
        spanLengths = (uint8_t *)(utf8Lengths + stringsLength);
        utf8 = spanLengths + stringsLength * 4;
    } else if (which & UTF8) {
        utf8Lengths = (int32_t *)memory;
        spanLengths = (uint8_t *)(utf8Lengths + stringsLength);
        utf8 = spanLengths + stringsLength;
    } else {
        spanLengths = memory;
    }

    // The four arrays follow each other as UTF-16 forward, UTF-16 backward, UTF-8 forward, UTF-8
    // backward, and the span methods repeat these offsets. Without all, the four pointers are the
    // same array.
    uint8_t *spanBackLengths = all ? spanLengths + stringsLength : spanLengths;
    uint8_t *spanUTF8Lengths = all ? spanLengths + 2 * stringsLength : spanLengths;
    uint8_t *spanBackUTF8Lengths = all ? spanLengths + 3 * stringsLength : spanLengths;

    // Write position in the UTF-8 block. It moves by exactly the stored length, so a reader can
    // find string i by adding up the lengths before it.
    uint8_t *s8 = utf8;
    for (int32_t i = 0; i < stringsLength; ++i) {
        const UnicodeString &string = stringAt(strings, i);
        const UChar *s16 = string.getBuffer();
        int32_t length16 = string.length();
        int32_t spanLength = spanSet.span(s16, length16, USET_SPAN_CONTAINED);
        if (spanLength < length16) {
            if (which & UTF16) {
                if (which & CONTAINED) {
                    if (which & FWD) {
                        spanLengths[i] = makeSpanLengthByte(spanLength);
                    }
                    if (which & BACK) {
                        // spanBack() returns where the contained tail starts, so the difference is
                        // the length of that tail. For code point b and the string "ab" it returns
                        // 1, and 2 - 1 = 1 is stored.
                        spanBackLengths[i] =
                            makeSpanLengthByte(length16 - spanSet.spanBack(s16, length16, USET_SPAN_CONTAINED));
                    }
                } else {
                    // Not-contained spans only compare the byte with ALL_CP_CONTAINED, so 0 merely
                    // marks the string as relevant.
                    spanLengths[i] = spanBackLengths[i] = 0;
                }
            }
            if (which & UTF8) {
                // The remaining capacity is always enough for a convertible string because the
                // first pass added up the same lengths. A result of 0 therefore means that the
                // string has no UTF-8 form.
                int32_t length8 = appendUTF8(s16, length16, s8, utf8Length - (int32_t)(s8 - utf8));
                if (length8 == 0) {
                    // Unpaired surrogates: never matches UTF-8 text.
                    spanUTF8Lengths[i] = spanBackUTF8Lengths[i] = (uint8_t)ALL_CP_CONTAINED;
                } else if (which & CONTAINED) {
                    if (which & FWD) {
                        spanUTF8Lengths[i] = makeSpanLengthByte(
                            (int32_t)(spanSet.spanUTF8((const char *)s8, length8, USET_SPAN_CONTAINED)));
                    }
                    if (which & BACK) {
                        spanBackUTF8Lengths[i] = makeSpanLengthByte(
                            length8 - spanSet.spanBackUTF8((const char *)s8, length8, USET_SPAN_CONTAINED));
                    }
                } else {
                    spanUTF8Lengths[i] = spanBackUTF8Lengths[i] = 0;
                }
                // An unconvertible string is stored with length 0 and takes no bytes in the block,
                // which the UTF-8 methods rely on when they skip it.
                utf8Lengths[i] = length8;
                s8 += length8;
            }
            if (which & NOT_CONTAINED) {
                // The not-contained span must stop where a string starts
                // (forward) or ends (backward).
                UChar32 c;
                if (which & FWD) {
                    // Only the code point at the edge is added. This makes the not-contained set a
                    // quick filter; the methods still compare the whole string at each stop.
                    c = string.char32At(0);
                    addToSpanNotSet(c);
                }
                if (which & BACK) {
                    c = string.char32At(length16 - 1);
                    addToSpanNotSet(c);
                }
            }
        } else {
            if (which & UTF8) {
                if (which & CONTAINED) {
                    // Simple spans still match irrelevant strings.
                    int32_t length8 = appendUTF8(s16, length16, s8, utf8Length - (int32_t)(s8 - utf8));
                    utf8Lengths[i] = length8;
                    s8 += length8;
                } else {
                    // For a not-contained kind the string was not counted in utf8Length, so it
                    // must not take room in the block.
                    utf8Lengths[i] = 0;
                }
            }
            if (all) {
                spanLengths[i] = spanBackLengths[i] = spanUTF8Lengths[i] = spanBackUTF8Lengths[i] =
                    (uint8_t)ALL_CP_CONTAINED;
            } else {
                spanLengths[i] = (uint8_t)ALL_CP_CONTAINED;
            }
        }
    }
    // addToSpanNotSet() reports trouble only through failed. The arrays stay allocated and the
    // destructor releases them.
    if (failed) {
        maxLength16 = maxLength8 = 0;
        return;
    }
    // Has to wait until every string has been seen, since a frozen set takes no more code points.
    if (all && pSpanNotSet != nullptr) {
        pSpanNotSet->freeze();
    }
}

// Copies the data of an object built with ALL, whose layout is assumed here. newParentSetStrings
// must hold the same strings in the same order, because the copied arrays are matched to it by
// index.
UnicodeSetStringSpan::UnicodeSetStringSpan(const UnicodeSetStringSpan &otherStringSpan,
                                           const UVector &newParentSetStrings)
        : spanSet(otherStringSpan.spanSet), pSpanNotSet(nullptr), strings(newParentSetStrings),
          utf8Lengths(nullptr), spanLengths(nullptr), utf8(nullptr), utf8Length(otherStringSpan.utf8Length),
          maxLength16(otherStringSpan.maxLength16), maxLength8(otherStringSpan.maxLength8), all(TRUE),
          failed(otherStringSpan.failed) {
    if (spanSet.isBogus()) {
        failed = TRUE;
    }
    // When the other object shares one set for both purposes, the copy has to point at its own
    // spanSet. Copying the pointer would tie it to the other object's lifetime.
    if (otherStringSpan.pSpanNotSet == &otherStringSpan.spanSet) {
        pSpanNotSet = &spanSet;
    } else if (otherStringSpan.pSpanNotSet != nullptr) {
        pSpanNotSet = (UnicodeSet *)otherStringSpan.pSpanNotSet->clone();
        if (pSpanNotSet == nullptr || pSpanNotSet->isBogus()) {
            failed = TRUE;
        }
    }
    int32_t stringsLength = strings.size();
    int32_t allocSize = stringsLength * (4 + 1 + 1 + 1 + 1) + utf8Length;
    uint8_t *memory;
    if (allocSize <= (int32_t)sizeof(staticLengths)) {
        memory = (uint8_t *)staticLengths;
    } else {
        memory = (uint8_t *)uprv_malloc((size_t)allocSize);
        if (memory == nullptr) {
            failed = TRUE;
        }
    }
    // An object without relevant strings has no arrays to copy and ends up here as well, so its
    // copy is marked failed. The new block is released at once because utf8Lengths and spanLengths
    // are still null and the destructor would not find it.
    if (failed || otherStringSpan.utf8Lengths == nullptr) {
        if (memory != nullptr && memory != (uint8_t *)staticLengths) {
            uprv_free(memory);
        }
        maxLength16 = maxLength8 = 0;
        failed = TRUE;
        return;
    }
    // One copy takes all three parts, since they lie in a single block that starts at utf8Lengths.
    // The pointers are then set up again at the same offsets.
    uprv_memcpy(memory, otherStringSpan.utf8Lengths, (size_t)allocSize);
    utf8Lengths = (int32_t *)memory;
    spanLengths = (uint8_t *)(utf8Lengths + stringsLength);
    utf8 = spanLengths + stringsLength * 4;
}

UnicodeSetStringSpan::~UnicodeSetStringSpan() {
    // pSpanNotSet is owned only when it is a separate copy; otherwise it is the address of the
    // member spanSet.
    if (pSpanNotSet != nullptr && pSpanNotSet != &spanSet) {
        delete pSpanNotSet;
    }
    // The arrays start at utf8Lengths when there are UTF-8 kinds, else at spanLengths.
    void *memory = utf8Lengths != nullptr ? (void *)utf8Lengths : (void *)spanLengths;
    if (memory != nullptr && memory != (void *)staticLengths) {
        uprv_free(memory);
    }
}

// Adds a code point at which not-contained spans have to stop and look for a string. The first
// code point outside spanSet triggers the copy, and later ones go into that copy.
void UnicodeSetStringSpan::addToSpanNotSet(UChar32 c) {
    if (pSpanNotSet == nullptr || pSpanNotSet == &spanSet) {
        if (spanSet.contains(c)) {
            return;  // the span set stops there anyway
        }
        // spanSet itself has to stay unchanged, because the not-contained methods use it to tell a
        // contained code point from one that merely starts or ends a string.
        UnicodeSet *newSet = (UnicodeSet *)spanSet.cloneAsThawed();
        if (newSet == nullptr || newSet->isBogus()) {
            delete newSet;
            failed = TRUE;
            return;
        }
        pSpanNotSet = newSet;
    }
    pSpanNotSet->add(c);
    if (pSpanNotSet->isBogus()) {
        failed = TRUE;
    }
}

// ---------------------------------------------------------------- UTF-16

int32_t UnicodeSetStringSpan::span(const UChar *s, int32_t length, USetSpanCondition spanCondition) const {
    if (spanCondition == USET_SPAN_NOT_CONTAINED) {
        return spanNot(s, length);
    }
    // If the whole text is covered, strings cannot extend the result. This also handles empty
    // text, so the loop below starts with rest above 0.
    int32_t spanLength = spanSet.span(s, length, USET_SPAN_CONTAINED);
    if (spanLength == length) {
        return length;
    }

    OffsetList offsets;
    // Only contained spans need the ring, since they may have to follow several ways of splitting
    // the text. The capacity fits because an offset is at most the length of the string that
    // produced it.
    if (spanCondition == USET_SPAN_CONTAINED && !offsets.setMaxLength(maxLength16)) {
        return spanLength;  // out of memory: the code point span is all that is certain
    }
    // Kept throughout the loop: pos + rest == length, and spanLength is the number of units just
    // before pos that a string may overlap. It is 0 after a string match or a single step.
    int32_t pos = spanLength, rest = length - pos;
    int32_t stringsLength = strings.size();
    for (;;) {
        if (spanCondition == USET_SPAN_CONTAINED) {
            // With code points a and b, strings "bc" and "abcd" and the text "abcx", the first
            // span ends at 2. "bc" matches from 1 and records offset 1, "abcd" fails. Popping 1
            // moves pos to 3, where nothing matches and the code point span is empty, so 3 is
            // returned.
            for (int32_t i = 0; i < stringsLength; ++i) {
                int32_t overlap = spanLengths[i];
                if (overlap == ALL_CP_CONTAINED) {
                    continue;
                }
                const UnicodeString &string = stringAt(strings, i);
                const UChar *s16 = string.getBuffer();
                int32_t length16 = string.length();
                // The stored byte only says that the contained part is long, so the largest useful
                // overlap is taken instead. A string ending at or before pos would gain nothing,
                // so its last code point must lie beyond pos: 300 units that end in a surrogate
                // pair give 298.
                if (overlap >= LONG_SPAN) {
                    // The whole string minus its last code point.
                    overlap = length16;
                    U16_BACK_1(s16, 0, overlap);
                }
                // A start before the run would lie in text that has been handled already. A start
                // earlier than the stored length allows cannot match either, as the string's first
                // uncontained code point would fall inside the run.
                if (overlap > spanLength) {
                    overlap = spanLength;
                }
                // Try every start from pos - overlap up to pos.
                int32_t inc = length16 - overlap;
                // overlap + inc == length16 holds in each round: the string is tried over overlap
                // units before pos and inc units after it. inc only grows, so once it exceeds rest
                // no later start can fit.
                for (;;) {
                    if (inc > rest) {
                        break;
                    }
                    // An offset that is already recorded needs no second comparison, since the
                    // ring stores only where a match ends, not which string made it.
                    if (!offsets.containsOffset(inc) && matches16CPB(s, pos - overlap, length, s16, length16)) {
                        if (inc == rest) {
                            return length;
                        }
                        offsets.addOffset(inc);
                    }
                    if (overlap == 0) {
                        break;
                    }
                    --overlap;
                    ++inc;
                }
            }
        } else {  // USET_SPAN_SIMPLE
            // Takes one match and forgets the others. With code points a, b, c, strings "abc" and
            // "cd" and the text "abcd", "abc" wins with overlap 3 and inc 0 because it starts
            // first. "cd" can then no longer start at 2, and the result is 3, where a contained
            // span reaches 4.
            int32_t maxInc = 0, maxOverlap = 0;
            for (int32_t i = 0; i < stringsLength; ++i) {
                int32_t overlap = spanLengths[i];
                const UnicodeString &string = stringAt(strings, i);
                const UChar *s16 = string.getBuffer();
                int32_t length16 = string.length();
                if (overlap >= LONG_SPAN) {
                    // Simple spans match even all-contained strings, from
                    // the earliest start, up to ending at pos.
                    overlap = length16;
                }
                if (overlap > spanLength) {
                    overlap = spanLength;
                }
                int32_t inc = length16 - overlap;
                for (;;) {
                    // Starts later than the best one so far are not tried. As maxOverlap is at
                    // least 0, this test also ends the loop when overlap drops to -1.
                    if (inc > rest || overlap < maxOverlap) {
                        break;
                    }
                    // Earliest start first, then the longest match.
                    if ((overlap > maxOverlap || inc > maxInc) &&
                        matches16CPB(s, pos - overlap, length, s16, length16)) {
                        maxInc = inc;
                        maxOverlap = overlap;
                        break;
                    }
                    --overlap;
                    ++inc;
                }
            }
            // maxInc alone is not enough as a test: a match that ends exactly at pos has inc 0 and
            // a positive overlap. It still counts, since it resets spanLength and so forbids
            // overlaps in the next round.
            if (maxInc != 0 || maxOverlap != 0) {
                pos += maxInc;
                rest -= maxInc;
                if (rest == 0) {
                    return length;
                }
                spanLength = 0;  // no strings start before pos any more
                continue;
            }
        }
        // All strings were tried at pos.
        if (spanLength != 0 || pos == 0) {
            // pos ends a code point span: nothing but the offsets goes on.
            if (offsets.isEmpty()) {
                // No string matched around the end of the run and none is pending, and the code
                // point at pos is not contained, so nothing can go past it.
                return pos;
            }
        } else {
            // pos follows a string match.
            if (offsets.isEmpty()) {
                // Nothing is pending, so a full run cannot skip a position that still has to be
                // examined. Strings are then tried again, with overlaps into this new run.
                spanLength = spanSet.span(s + pos, rest, USET_SPAN_CONTAINED);
                if (spanLength == rest || spanLength == 0) {
                    return pos + spanLength;
                }
                pos += spanLength;
                rest -= spanLength;
                continue;
            }
            // Other offsets are pending: step over one code point only.
            spanLength = spanOne(spanSet, s + pos, rest);
            // A full run here could pass a pending match end from which another string would
            // start. A single step cannot, because the recorded ends lie on code point boundaries.
            if (spanLength > 0) {
                if (spanLength == rest) {
                    return length;
                }
                pos += spanLength;
                rest -= spanLength;
                // Keeps the pending offsets relative to the new pos. If one of them is exactly
                // this position, its flag is dropped, since the position is visited now.
                offsets.shift(spanLength);
                spanLength = 0;
                continue;
            }
        }
        // Continue at the nearest position a string match reached.
        int32_t minOffset = offsets.popMinimum();
        // Moving to the nearest pending end keeps the positions in increasing order, and the more
        // distant ones stay in the ring relative to the new start.
        pos += minOffset;
        rest -= minOffset;
        spanLength = 0;
    }
}

int32_t UnicodeSetStringSpan::spanBack(const UChar *s, int32_t length, USetSpanCondition spanCondition) const {
    if (spanCondition == USET_SPAN_NOT_CONTAINED) {
        return spanNotBack(s, length);
    }
    // From here on pos is the start of the accepted part and moves towards 0, so pos itself is
    // also the number of units left to examine.
    int32_t pos = spanSet.spanBack(s, length, USET_SPAN_CONTAINED);
    if (pos == 0) {
        return 0;
    }
    int32_t spanLength = length - pos;

    OffsetList offsets;
    if (spanCondition == USET_SPAN_CONTAINED && !offsets.setMaxLength(maxLength16)) {
        return pos;
    }
    // The backward lengths are the second array when all kinds are stored, and the only one
    // otherwise.
    const uint8_t *spanBackLengths = spanLengths;
    if (all) {
        spanBackLengths += strings.size();
    }
    int32_t stringsLength = strings.size();
    for (;;) {
        if (spanCondition == USET_SPAN_CONTAINED) {
            for (int32_t i = 0; i < stringsLength; ++i) {
                int32_t overlap = spanBackLengths[i];
                if (overlap == ALL_CP_CONTAINED) {
                    continue;
                }
                const UnicodeString &string = stringAt(strings, i);
                const UChar *s16 = string.getBuffer();
                int32_t length16 = string.length();
                if (overlap >= LONG_SPAN) {
                    // The whole string minus its first code point.
                    overlap = length16;
                    int32_t len1 = 0;
                    // The mirror of the forward case: a useful match must have its first code
                    // point before pos, so that one is left out of the overlap.
                    U16_FWD_1(s16, len1, length16);
                    overlap -= len1;
                }
                if (overlap > spanLength) {
                    overlap = spanLength;
                }
                // The string covers dec units before pos and overlap units from pos on. For code
                // point b, string "ab" and text "xab", pos is 2, and overlap 1 with dec 1 matches
                // at 1. Offset 1 is recorded, and the span ends up starting at 1.
                int32_t dec = length16 - overlap;
                for (;;) {
                    if (dec > pos) {
                        break;
                    }
                    if (!offsets.containsOffset(dec) && matches16CPB(s, pos - dec, length, s16, length16)) {
                        // The match reaches the start of the text, so no other way of splitting it
                        // can do better.
                        if (dec == pos) {
                            return 0;
                        }
                        offsets.addOffset(dec);
                    }
                    if (overlap == 0) {
                        break;
                    }
                    --overlap;
                    ++dec;
                }
            }
        } else {  // USET_SPAN_SIMPLE
            // Mirror of the forward choice: the match that ends farthest to the right wins, and
            // among those the longest.
            int32_t maxDec = 0, maxOverlap = 0;
            for (int32_t i = 0; i < stringsLength; ++i) {
                int32_t overlap = spanBackLengths[i];
                const UnicodeString &string = stringAt(strings, i);
                const UChar *s16 = string.getBuffer();
                int32_t length16 = string.length();
                if (overlap >= LONG_SPAN) {
                    overlap = length16;
                }
                if (overlap > spanLength) {
                    overlap = spanLength;
                }
                int32_t dec = length16 - overlap;
                for (;;) {
                    if (dec > pos || overlap < maxOverlap) {
                        break;
                    }
                    if ((overlap > maxOverlap || dec > maxDec) &&
                        matches16CPB(s, pos - dec, length, s16, length16)) {
                        maxDec = dec;
                        maxOverlap = overlap;
                        break;
                    }
                    --overlap;
                    ++dec;
                }
            }
            if (maxDec != 0 || maxOverlap != 0) {
                pos -= maxDec;
                if (pos == 0) {
                    return 0;
                }
                // The accepted match now bounds the next one: strings may end at pos but not after
                // it.
                spanLength = 0;
                continue;
            }
        }
        // spanLength is 0 after a code point span only when that span was empty, with pos still at
        // length. Any other 0 means that pos was reached by a string match or a single step.
        if (spanLength != 0 || pos == length) {
            if (offsets.isEmpty()) {
                return pos;
            }
        } else {
            if (offsets.isEmpty()) {
                int32_t oldPos = pos;
                // spanBack() is given the text up to the old position, so the length of the new
                // run is the difference of the two positions.
                pos = spanSet.spanBack(s, oldPos, USET_SPAN_CONTAINED);
                spanLength = oldPos - pos;
                if (pos == 0 || spanLength == 0) {
                    return pos;
                }
                continue;
            }
            spanLength = spanOneBack(spanSet, s, pos);
            if (spanLength > 0) {
                if (spanLength == pos) {
                    return 0;
                }
                pos -= spanLength;
                // Offsets count the distance from pos in the direction of travel, so the ring
                // works the same way for both directions.
                offsets.shift(spanLength);
                spanLength = 0;
                continue;
            }
        }
        pos -= offsets.popMinimum();
        spanLength = 0;
    }
}

// Alternates between a fast skip with the widened set and an exact check at each stop. With code
// point a, string "xy" and text "xzxy", it stops at 0, finds no match, steps over x, skips z,
// stops at 2 and returns 2 because "xy" matches there.
int32_t UnicodeSetStringSpan::spanNot(const UChar *s, int32_t length) const {
    int32_t pos = 0, rest = length;
    int32_t stringsLength = strings.size();
    do {
        // Stops before code points that are contained or start a string.
        int32_t i = pSpanNotSet->span(s + pos, rest, USET_SPAN_NOT_CONTAINED);
        // Also catches empty text, so spanOne() below has at least one unit to read.
        if (i == rest) {
            return length;
        }
        pos += i;
        rest -= i;
        // Asks spanSet and not the widened set: a positive result is a contained code point, a
        // negative one only the possible edge of a string.
        int32_t cpLength = spanOne(spanSet, s + pos, rest);
        if (cpLength > 0) {
            return pos;
        }
        for (i = 0; i < stringsLength; ++i) {
            if (spanLengths[i] == ALL_CP_CONTAINED) {
                continue;
            }
            const UnicodeString &string = stringAt(strings, i);
            int32_t length16 = string.length();
            // The length test has to come first, since the comparison itself does not watch the
            // end of the text.
            if (length16 <= rest && matches16CPB(s, pos, length, string.getBuffer(), length16)) {
                return pos;
            }
        }
        // Only the first code point of some string: step over it.
        pos -= cpLength;
        rest += cpLength;
    } while (rest != 0);
    // Reached when the last code point of the text was only the edge of a string that does not
    // match.
    return length;
}

// Counterpart of spanNot() from the end of the text. It stops where a string ends, so it depends
// on the last code points that the constructor added for backward kinds.
int32_t UnicodeSetStringSpan::spanNotBack(const UChar *s, int32_t length) const {
    int32_t pos = length;
    int32_t stringsLength = strings.size();
    const uint8_t *spanBackLengths = all ? spanLengths + stringsLength : spanLengths;
    do {
        pos = pSpanNotSet->spanBack(s, pos, USET_SPAN_NOT_CONTAINED);
        if (pos == 0) {
            return 0;
        }
        int32_t cpLength = spanOneBack(spanSet, s, pos);
        if (cpLength > 0) {
            return pos;
        }
        for (int32_t i = 0; i < stringsLength; ++i) {
            if (spanBackLengths[i] == ALL_CP_CONTAINED) {
                continue;
            }
            const UnicodeString &string = stringAt(strings, i);
            int32_t length16 = string.length();
            // The string has to end at pos, and there must be enough text before pos to hold it.
            if (length16 <= pos && matches16CPB(s, pos - length16, length, string.getBuffer(), length16)) {
                return pos;
            }
        }
        // cpLength is negative here, so this moves pos back over one whole code point.
        pos += cpLength;
    } while (pos != 0);
    return 0;
}

// ---------------------------------------------------------------- UTF-8

int32_t UnicodeSetStringSpan::spanUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const {
    if (spanCondition == USET_SPAN_NOT_CONTAINED) {
        return spanNotUTF8(s, length);
    }
    int32_t spanLength = spanSet.spanUTF8((const char *)s, length, USET_SPAN_CONTAINED);
    if (spanLength == length) {
        return length;
    }

    OffsetList offsets;
    // The ring is sized in UTF-8 bytes here, as the same string can be longer in UTF-8 than in
    // UTF-16.
    if (spanCondition == USET_SPAN_CONTAINED && !offsets.setMaxLength(maxLength8)) {
        return spanLength;
    }
    int32_t pos = spanLength, rest = length - pos;
    int32_t stringsLength = strings.size();
    const uint8_t *spanUTF8Lengths = all ? spanLengths + 2 * stringsLength : spanLengths;
    for (;;) {
        // The string data has no index of its own, so s8 restarts in each round and must move by
        // length8 for every string, whether it is tried or skipped. Missing one step would compare
        // all later strings with the wrong bytes.
        const uint8_t *s8 = utf8;
        int32_t length8;
        if (spanCondition == USET_SPAN_CONTAINED) {
            for (int32_t i = 0; i < stringsLength; ++i) {
                length8 = utf8Lengths[i];
                if (length8 == 0) {
                    continue;  // irrelevant here, or not convertible
                }
                int32_t overlap = spanUTF8Lengths[i];
                if (overlap == ALL_CP_CONTAINED) {
                    s8 += length8;
                    continue;
                }
                if (overlap >= LONG_SPAN) {
                    // The whole string minus its last code point.
                    overlap = length8;
                    // Steps back over trail bytes to the start of the last character. For 300
                    // bytes that end in a three-byte character, overlap goes through 299 and 298
                    // and stops at 297.
                    do {
                        --overlap;
                    } while (overlap > 0 && U8_IS_TRAIL(s8[overlap]));
                }
                if (overlap > spanLength) {
                    overlap = spanLength;
                }
                int32_t inc = length8 - overlap;
                for (;;) {
                    if (inc > rest) {
                        break;
                    }
                    // Starts in the middle of a character are tried too, but fail on the first
                    // byte: the string begins with an ASCII or lead byte, never with a trail byte.
                    if (!offsets.containsOffset(inc) && matches8(s + pos - overlap, s8, length8)) {
                        if (inc == rest) {
                            return length;
                        }
                        offsets.addOffset(inc);
                    }
                    if (overlap == 0) {
                        break;
                    }
                    --overlap;
                    ++inc;
                }
                s8 += length8;
            }
        } else {  // USET_SPAN_SIMPLE
            int32_t maxInc = 0, maxOverlap = 0;
            for (int32_t i = 0; i < stringsLength; ++i) {
                length8 = utf8Lengths[i];
                if (length8 == 0) {
                    continue;
                }
                int32_t overlap = spanUTF8Lengths[i];
                // Also covers ALL_CP_CONTAINED for irrelevant strings, which simple spans do
                // match. Unconvertible strings carry the same mark but were skipped by their zero
                // length.
                if (overlap >= LONG_SPAN) {
                    overlap = length8;
                }
                if (overlap > spanLength) {
                    overlap = spanLength;
                }
                int32_t inc = length8 - overlap;
                for (;;) {
                    if (inc > rest || overlap < maxOverlap) {
                        break;
                    }
                    // Once a match is known, a later string has to start earlier, or start at the
                    // same place and be longer, to be worth comparing.
                    if ((overlap > maxOverlap || inc > maxInc) && matches8(s + pos - overlap, s8, length8)) {
                        maxInc = inc;
                        maxOverlap = overlap;
                        break;
                    }
                    --overlap;
                    ++inc;
                }
                s8 += length8;
            }
            if (maxInc != 0 || maxOverlap != 0) {
                pos += maxInc;
                rest -= maxInc;
                if (rest == 0) {
                    return length;
                }
                spanLength = 0;
                continue;
            }
        }
        if (spanLength != 0 || pos == 0) {
            if (offsets.isEmpty()) {
                return pos;
            }
        } else {
            if (offsets.isEmpty()) {
                spanLength = spanSet.spanUTF8((const char *)s + pos, rest, USET_SPAN_CONTAINED);
                if (spanLength == rest || spanLength == 0) {
                    return pos + spanLength;
                }
                pos += spanLength;
                rest -= spanLength;
                continue;
            }
            // Consumes one sequence, which may be an ill-formed one taken as U+FFFD, so that
            // pending match ends are not passed.
            spanLength = spanOneUTF8(spanSet, s + pos, rest);
            if (spanLength > 0) {
                if (spanLength == rest) {
                    return length;
                }
                pos += spanLength;
                rest -= spanLength;
                offsets.shift(spanLength);
                spanLength = 0;
                continue;
            }
        }
        int32_t minOffset = offsets.popMinimum();
        pos += minOffset;
        rest -= minOffset;
        spanLength = 0;
    }
}

// Combines the direction of spanBack() with the string walk of spanUTF8(): dec counts bytes before
// pos, while the UTF-8 block is still read from front to back.
int32_t UnicodeSetStringSpan::spanBackUTF8(const uint8_t *s, int32_t length,
                                           USetSpanCondition spanCondition) const {
    if (spanCondition == USET_SPAN_NOT_CONTAINED) {
        return spanNotBackUTF8(s, length);
    }
    int32_t pos = spanSet.spanBackUTF8((const char *)s, length, USET_SPAN_CONTAINED);
    if (pos == 0) {
        return 0;
    }
    int32_t spanLength = length - pos;

    OffsetList offsets;
    if (spanCondition == USET_SPAN_CONTAINED && !offsets.setMaxLength(maxLength8)) {
        return pos;
    }
    int32_t stringsLength = strings.size();
    // The fourth array in the full layout.
    const uint8_t *spanBackUTF8Lengths = all ? spanLengths + 3 * stringsLength : spanLengths;
    for (;;) {
        const uint8_t *s8 = utf8;
        int32_t length8;
        if (spanCondition == USET_SPAN_CONTAINED) {
            for (int32_t i = 0; i < stringsLength; ++i) {
                length8 = utf8Lengths[i];
                if (length8 == 0) {
                    continue;
                }
                int32_t overlap = spanBackUTF8Lengths[i];
                if (overlap == ALL_CP_CONTAINED) {
                    s8 += length8;
                    continue;
                }
                if (overlap >= LONG_SPAN) {
                    // The whole string minus its first code point.
                    int32_t len1 = 1;
                    // Measures the first character of the string by counting trail bytes. If it
                    // has three bytes in a string of 300, the overlap is 297.
                    while (len1 < length8 && U8_IS_TRAIL(s8[len1])) {
                        ++len1;
                    }
                    overlap = length8 - len1;
                }
                if (overlap > spanLength) {
                    overlap = spanLength;
                }
                int32_t dec = length8 - overlap;
                for (;;) {
                    if (dec > pos) {
                        break;
                    }
                    if (!offsets.containsOffset(dec) && matches8(s + pos - dec, s8, length8)) {
                        if (dec == pos) {
                            return 0;
                        }
                        offsets.addOffset(dec);
                    }
                    if (overlap == 0) {
                        break;
                    }
                    --overlap;
                    ++dec;
                }
                s8 += length8;
            }
        } else {  // USET_SPAN_SIMPLE
            int32_t maxDec = 0, maxOverlap = 0;
            for (int32_t i = 0; i < stringsLength; ++i) {
                length8 = utf8Lengths[i];
                if (length8 == 0) {
                    continue;
                }
                int32_t overlap = spanBackUTF8Lengths[i];
                if (overlap >= LONG_SPAN) {
                    overlap = length8;
                }
                if (overlap > spanLength) {
                    overlap = spanLength;
                }
                int32_t dec = length8 - overlap;
                for (;;) {
                    if (dec > pos || overlap < maxOverlap) {
                        break;
                    }
                    if ((overlap > maxOverlap || dec > maxDec) && matches8(s + pos - dec, s8, length8)) {
                        maxDec = dec;
                        maxOverlap = overlap;
                        break;
                    }
                    --overlap;
                    ++dec;
                }
                s8 += length8;
            }
            // As in the forward case, a match with dec 0 counts through its overlap alone: pos
            // stays, but the next round may not overlap the run any more.
            if (maxDec != 0 || maxOverlap != 0) {
                pos -= maxDec;
                if (pos == 0) {
                    return 0;
                }
                spanLength = 0;
                continue;
            }
        }
        if (spanLength != 0 || pos == length) {
            if (offsets.isEmpty()) {
                return pos;
            }
        } else {
            if (offsets.isEmpty()) {
                // Saved because pos is overwritten by the start of the new run while the run's
                // length is still needed for the overlaps.
                int32_t oldPos = pos;
                pos = spanSet.spanBackUTF8((const char *)s, oldPos, USET_SPAN_CONTAINED);
                spanLength = oldPos - pos;
                if (pos == 0 || spanLength == 0) {
                    return pos;
                }
                continue;
            }
            spanLength = spanOneBackUTF8(spanSet, s, pos);
            if (spanLength > 0) {
                if (spanLength == pos) {
                    return 0;
                }
                pos -= spanLength;
                offsets.shift(spanLength);
                spanLength = 0;
                continue;
            }
        }
        // Leaves pos above 0, because a match that reached the start of the text returned at once
        // instead of being recorded.
        pos -= offsets.popMinimum();
        spanLength = 0;
    }
}

// Byte version of spanNot(). Ill-formed input is stepped over as one unit of the length that
// spanOneUTF8() reports, so the loop always advances.
int32_t UnicodeSetStringSpan::spanNotUTF8(const uint8_t *s, int32_t length) const {
    int32_t pos = 0, rest = length;
    int32_t stringsLength = strings.size();
    const uint8_t *spanUTF8Lengths = all ? spanLengths + 2 * stringsLength : spanLengths;
    do {
        // The widened set was filled from UTF-16 strings, so it can also hold first code points of
        // strings without a UTF-8 form. Those cause an extra stop at most, not a wrong result.
        int32_t i = pSpanNotSet->spanUTF8((const char *)s + pos, rest, USET_SPAN_NOT_CONTAINED);
        if (i == rest) {
            return length;
        }
        pos += i;
        rest -= i;
        int32_t cpLength = spanOneUTF8(spanSet, s + pos, rest);
        if (cpLength > 0) {
            return pos;
        }
        const uint8_t *s8 = utf8;
        for (i = 0; i < stringsLength; ++i) {
            int32_t length8 = utf8Lengths[i];
            // Irrelevant and unconvertible strings are skipped.
            if (length8 != 0 && spanUTF8Lengths[i] != ALL_CP_CONTAINED && length8 <= rest &&
                matches8(s + pos, s8, length8)) {
                return pos;
            }
            // Runs for skipped strings as well; a zero length adds nothing, which fits their
            // missing bytes.
            s8 += length8;
        }
        pos -= cpLength;
        rest += cpLength;
    } while (rest != 0);
    return length;
}

int32_t UnicodeSetStringSpan::spanNotBackUTF8(const uint8_t *s, int32_t length) const {
    int32_t pos = length;
    int32_t stringsLength = strings.size();
    // Used only to recognize irrelevant strings here; the lengths themselves play no part in a
    // not-contained span.
    const uint8_t *spanBackUTF8Lengths = all ? spanLengths + 3 * stringsLength : spanLengths;
    do {
        pos = pSpanNotSet->spanBackUTF8((const char *)s, pos, USET_SPAN_NOT_CONTAINED);
        if (pos == 0) {
            return 0;
        }
        int32_t cpLength = spanOneBackUTF8(spanSet, s, pos);
        if (cpLength > 0) {
            return pos;
        }
        const uint8_t *s8 = utf8;
        for (int32_t i = 0; i < stringsLength; ++i) {
            int32_t length8 = utf8Lengths[i];
            // The length test keeps s + pos - length8 from pointing before the start of the text.
            if (length8 != 0 && spanBackUTF8Lengths[i] != ALL_CP_CONTAINED && length8 <= pos &&
                matches8(s + pos - length8, s8, length8)) {
                return pos;
            }
            s8 += length8;
        }
        // Steps back over the one character that only looked like the end of a string. The loop
        // test then avoids another round on empty text.
        pos += cpLength;
    } while (pos != 0);
    return 0;
}

U_NAMESPACE_END
