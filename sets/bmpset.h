/*
 * BMPSet: the lookup tables of a frozen UnicodeSet whose strings do not
 * matter for spans. Code points below U+0800 are answered by bit tables,
 * most BMP code points by one bit per 64-code-point block, and the rest by
 * a binary search within a 4096-code-point slice of the inversion list.
 *
 * Ill-formed UTF-8 needs no special case in the span loops: the table
 * entries that only ill-formed sequences reach (trail bytes in lead
 * position, non-shortest forms, surrogates) answer as U+FFFD does.
 */
#ifndef QEL_SETS_BMPSET_H
#define QEL_SETS_BMPSET_H

#include "qel/uobject.h"
#include "qel/uset.h"

U_NAMESPACE_BEGIN

class BMPSet : public UMemory {
public:
    /** Builds the tables of the inversion list (shared, not owned). */
    BMPSet(const int32_t *parentList, int32_t parentListLength);
    /** Copies the tables of otherBMPSet for a new owner's copy of the list. */
    BMPSet(const BMPSet &otherBMPSet, const int32_t *newParentList, int32_t newParentListLength);
    virtual ~BMPSet();

    BMPSet &operator=(const BMPSet &) = delete;

    /** True when c is contained (false outside 0..0x10FFFF). */
    UBool contains(UChar32 c) const;

    /** The end of the span of s..limit (limit > s) under the condition. */
    const UChar *span(const UChar *s, const UChar *limit, USetSpanCondition spanCondition) const;

    /** The start of the span that ends at limit (limit > s). */
    const UChar *spanBack(const UChar *s, const UChar *limit, USetSpanCondition spanCondition) const;

    /** The end of the span of the UTF-8 text s[0..length) (length > 0). */
    const uint8_t *spanUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const;

    /** The start index of the span that ends at s + length (length > 0). */
    int32_t spanBackUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const;

private:
    void initBits();
    void overrideIllegal();

    /**
     * The smallest i in [lo, hi] with c < list[i], for callers that know
     * list[lo - 1] <= c (or lo == 0) and c < list[hi].
     */
    int32_t findCodePoint(UChar32 c, int32_t lo, int32_t hi) const;

    inline UBool containsSlow(UChar32 c, int32_t lo, int32_t hi) const {
        return (UBool)(findCodePoint(c, lo, hi) & 1);
    }

    // Fields, in this order.
    /** 0x00..0x7F: contained; 0x80..0xBF (a trail byte met as a lead): contains(U+FFFD). */
    UBool asciiBytes[0xc0];
    /** U+0080..U+07FF: bit (c >> 6) of word (c & 0x3f). */
    uint32_t table7FF[64];
    /**
     * U+0800..U+FFFF, word (c >> 6) & 0x3f: bit (c >> 12) alone: the whole
     * 64-block is contained; with bit (c >> 12) + 16 too: mixed, search the
     * list; neither: none contained.
     */
    uint32_t bmpBlockBits[64];
    /**
     * list4kStarts[i] for i = 1..16: the index of the first list value
     * greater than i << 12; [0] the same for U+0800; [17] the list length - 1.
     */
    int32_t list4kStarts[18];
    const int32_t *list;
    int32_t listLength;
};

U_NAMESPACE_END

#endif
