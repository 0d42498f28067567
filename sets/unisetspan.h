/*
 * UnicodeSetStringSpan: spans of a set whose strings matter, combining the
 * code point spans of the set with matching of its strings under the three
 * span conditions (see USetSpanCondition).
 */
#ifndef QEL_SETS_UNISETSPAN_H
#define QEL_SETS_UNISETSPAN_H

#include "qel/uniset.h"
#include "qel/uobject.h"

U_NAMESPACE_BEGIN

class UVector;

class UnicodeSetStringSpan : public UMemory {
public:
    /** Kind bits: which spans the structure is built for. */
    enum {
        FWD = 0x20,
        BACK = 0x10,
        UTF16 = 8,
        UTF8 = 4,
        CONTAINED = 2,
        NOT_CONTAINED = 1,

        ALL = 0x3f,

        FWD_UTF16_CONTAINED = FWD | UTF16 | CONTAINED,
        FWD_UTF16_NOT_CONTAINED = FWD | UTF16 | NOT_CONTAINED,
        FWD_UTF8_CONTAINED = FWD | UTF8 | CONTAINED,
        FWD_UTF8_NOT_CONTAINED = FWD | UTF8 | NOT_CONTAINED,
        BACK_UTF16_CONTAINED = BACK | UTF16 | CONTAINED,
        BACK_UTF16_NOT_CONTAINED = BACK | UTF16 | NOT_CONTAINED,
        BACK_UTF8_CONTAINED = BACK | UTF8 | CONTAINED,
        BACK_UTF8_NOT_CONTAINED = BACK | UTF8 | NOT_CONTAINED
    };

    /** Span length values: 0..253 exact; LONG_SPAN: 254 or more; ALL_CP_CONTAINED: the whole string. */
    enum { LONG_SPAN = 254, ALL_CP_CONTAINED = 255 };

    UnicodeSetStringSpan(const UnicodeSet &set, const UVector &setStrings, uint32_t which);
    /** A copy for a new owner whose string vector is newParentSetStrings (equal contents). */
    UnicodeSetStringSpan(const UnicodeSetStringSpan &otherStringSpan, const UVector &newParentSetStrings);
    ~UnicodeSetStringSpan();

    UnicodeSetStringSpan &operator=(const UnicodeSetStringSpan &) = delete;

    /** True when some string matters for UTF-16 spans (and the structure is usable). */
    inline UBool needsStringSpanUTF16() const { return (UBool)(maxLength16 != 0); }
    /** True when some string matters for UTF-8 spans (and the structure is usable). */
    inline UBool needsStringSpanUTF8() const { return (UBool)(maxLength8 != 0); }
    /** True when building ran out of memory: the structure must not be used. */
    inline UBool isBogus() const { return failed; }

    /** The code points of the set (without strings). */
    inline UBool contains(UChar32 c) const { return spanSet.contains(c); }

    int32_t span(const UChar *s, int32_t length, USetSpanCondition spanCondition) const;
    int32_t spanBack(const UChar *s, int32_t length, USetSpanCondition spanCondition) const;
    int32_t spanUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const;
    int32_t spanBackUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const;

private:
    int32_t spanNot(const UChar *s, int32_t length) const;
    int32_t spanNotBack(const UChar *s, int32_t length) const;
    int32_t spanNotUTF8(const uint8_t *s, int32_t length) const;
    int32_t spanNotBackUTF8(const uint8_t *s, int32_t length) const;

    void addToSpanNotSet(UChar32 c);

    // Fields, in this order.
    UnicodeSet spanSet;
    UnicodeSet *pSpanNotSet;
    const UVector &strings;
    int32_t *utf8Lengths;
    uint8_t *spanLengths;
    uint8_t *utf8;
    int32_t utf8Length;
    int32_t maxLength16;
    int32_t maxLength8;
    UBool all;
    UBool failed;
    int32_t staticLengths[32];  // 128 bytes
};

U_NAMESPACE_END

#endif
