/*
 * qel: UnicodeSet, a mutable set of code points and strings.
 *
 * Code points are kept as an inversion list: strictly increasing range
 * boundaries list[0] < list[1] < ... ending with the sentinel 0x110000, the
 * pairs list[2i], list[2i+1] being the ranges [start, limit). Strings of two
 * or more code points are kept beside it, sorted by code unit order. Every
 * binary operation is one linear merge of two lists.
 *
 * A frozen set is immutable and answers contains and the spans from
 * precomputed structures; frozen sets may be read by any number of threads.
 * A bogus set (after an allocation failure or setToBogus) is empty and
 * ignores modifications until cleared or assigned. Modifying a frozen or
 * bogus set is silently ignored; code point arguments are pinned to
 * 0..0x10FFFF.
 */
#ifndef QEL_UNISET_H
#define QEL_UNISET_H

#include "qel/utypes.h"

#ifdef __cplusplus

#include "qel/unifilt.h"
#include "qel/unistr.h"
#include "qel/uset.h"

U_NAMESPACE_BEGIN

class BMPSet;
class ParsePosition;
class SymbolTable;
class UnicodeSetStringSpan;
class UVector;

/** A set of code points and strings. */
class U_COMMON_API UnicodeSet : public UnicodeFilter {
public:
    /** The empty set. */
    UnicodeSet();

    /** The code points start..end (empty when start > end). */
    UnicodeSet(UChar32 start, UChar32 end);

    /** A copy; a copy of a frozen set is frozen. */
    UnicodeSet(const UnicodeSet &o);

    /** A copy of the code points, strings and pattern of o, never frozen. */
    UnicodeSet(const UnicodeSet &o, UBool asThawed);

    virtual ~UnicodeSet();

    /**
     * Makes this set a copy of o (not frozen unless o is frozen). Nothing
     * happens for self-assignment or when this set is frozen; a bogus o
     * makes this set bogus.
     */
    UnicodeSet &operator=(const UnicodeSet &o);

    /** True when both sets have the same code points and strings. */
    virtual UBool operator==(const UnicodeSet &o) const;

    /** The negation of operator==. */
    UBool operator!=(const UnicodeSet &o) const { return !operator==(o); }

    /** A copy (frozen when this set is), or null when memory runs out. */
    virtual UnicodeFunctor *clone() const override;

    /** A mutable copy, or null when memory runs out. */
    UnicodeFunctor *cloneAsThawed() const;

    /** A hash of the code points (strings do not contribute). */
    virtual int32_t hashCode() const;

    /** True after an allocation failure or setToBogus. */
    inline UBool isBogus() const { return (UBool)(fFlags & kIsBogus); }

    /** Empties the set and marks it bogus. */
    void setToBogus();

    /** True when the set is frozen. */
    inline UBool isFrozen() const { return (UBool)(bmpSet != nullptr || stringSpan != nullptr); }

    /**
     * Makes the set immutable and builds the structures of the fast
     * lookups and spans. Returns this set.
     */
    UnicodeFunctor *freeze();

    /** Makes this set the code points start..end, without strings. */
    UnicodeSet &set(UChar32 start, UChar32 end);

    /**
     * Replaces result with a pattern of this set: the cached pattern if
     * there is one, otherwise one generated from the contents ('[a-ce{xy}]';
     * sets containing U+0000 and U+10FFFF with at least two ranges are
     * written inverted, '[^a]'). With escapeUnprintable, code points outside
     * U+0020..U+007E are written as \\uhhhh or \\Uhhhhhhhh.
     */
    virtual UnicodeString &toPattern(UnicodeString &result, UBool escapeUnprintable = FALSE) const override;

    /** Number of code points plus number of strings. */
    virtual int32_t size() const;

    /** True without code points and strings. */
    virtual UBool isEmpty() const;

    /** True when c is in the set (false outside 0..0x10FFFF). */
    virtual UBool contains(UChar32 c) const override;

    /** True when every code point start..end is in the set. */
    virtual UBool contains(UChar32 start, UChar32 end) const;

    /** True when s is an element (a single code point: that code point; empty: false). */
    UBool contains(const UnicodeString &s) const;

    /** True when every code point and string of c is in this set. */
    virtual UBool containsAll(const UnicodeSet &c) const;

    /** Adds this whole set to toUnionTo. */
    virtual void addMatchSetTo(UnicodeSet &toUnionTo) const override;

    /** True when s can be split completely into elements of this set. */
    UBool containsAll(const UnicodeString &s) const;

    /** True when none of start..end is in the set. */
    UBool containsNone(UChar32 start, UChar32 end) const;

    /** True when the sets share no code point and no string. */
    UBool containsNone(const UnicodeSet &c) const;

    /** True when no element of this set starts anywhere in s. */
    UBool containsNone(const UnicodeString &s) const;

    /** The negation of containsNone(start, end). */
    inline UBool containsSome(UChar32 start, UChar32 end) const { return !containsNone(start, end); }

    /** The negation of containsNone(s). */
    inline UBool containsSome(const UnicodeSet &s) const { return !containsNone(s); }

    /** The negation of containsNone(s). */
    inline UBool containsSome(const UnicodeString &s) const { return !containsNone(s); }

    /**
     * Length of the initial part of s[0..length) (length -1: NUL-terminated)
     * that spanCondition keeps going over.
     */
    int32_t span(const UChar *s, int32_t length, USetSpanCondition spanCondition) const;

    /** Start of the final part of s[0..length) that spanCondition keeps going over. */
    int32_t spanBack(const UChar *s, int32_t length, USetSpanCondition spanCondition) const;

    /** span over UTF-8 bytes; an ill-formed sequence counts as U+FFFD. Returns bytes. */
    int32_t spanUTF8(const char *s, int32_t length, USetSpanCondition spanCondition) const;

    /** spanBack over UTF-8 bytes; an ill-formed sequence counts as U+FFFD. */
    int32_t spanBackUTF8(const char *s, int32_t length, USetSpanCondition spanCondition) const;

    /**
     * Matches one element at offset towards limit: the longest string
     * (strings first) or one contained code point; see UnicodeMatcher.
     */
    virtual UMatchDegree matches(const Replaceable &text, int32_t &offset, int32_t limit,
                                 UBool incremental) override;

    /** The code point with the given index (in code point order), or -1. */
    UChar32 charAt(int32_t index) const;

    /** Number of set code points below c, or -1 when c is not in the set. */
    int32_t indexOf(UChar32 c) const;

    /** Number of strings. */
    int32_t getStringCount() const;

    /** String index (0 <= index < getStringCount()), or null. */
    const UnicodeString *getString(int32_t index) const;

    /**
     * Writes the code points (not the strings) in serialized form (see
     * uset_serialize) and returns the number of units needed.
     */
    int32_t serialize(uint16_t *dest, int32_t destCapacity, UErrorCode &ec) const;

    /** Adds code point c. */
    UnicodeSet &add(UChar32 c);

    /** Adds the code points start..end. */
    virtual UnicodeSet &add(UChar32 start, UChar32 end);

    /** Adds s: a single code point to the code points, a longer string to the strings. */
    UnicodeSet &add(const UnicodeString &s);

    /** Adds every code point of s (pairs joined, unpaired surrogates as themselves). */
    UnicodeSet &addAll(const UnicodeString &s);

    /** Keeps only c of the code points; the strings stay. */
    UnicodeSet &retain(UChar32 c);

    /** Keeps only the code points start..end and the strings; start > end clears the set. */
    virtual UnicodeSet &retain(UChar32 start, UChar32 end);

    /** Keeps only the code points of s (and no string). */
    UnicodeSet &retainAll(const UnicodeString &s);

    /** Removes code point c. */
    UnicodeSet &remove(UChar32 c);

    /** Removes the code points start..end. */
    virtual UnicodeSet &remove(UChar32 start, UChar32 end);

    /** Removes s (a single code point: that code point). */
    UnicodeSet &remove(const UnicodeString &s);

    /** Removes every code point of s. */
    UnicodeSet &removeAll(const UnicodeString &s);

    /** Inverts the code points (the strings stay). */
    virtual UnicodeSet &complement();

    /** Toggles code point c. */
    UnicodeSet &complement(UChar32 c);

    /** Toggles the code points start..end. */
    virtual UnicodeSet &complement(UChar32 start, UChar32 end);

    /** Adds every code point and string of c. */
    virtual UnicodeSet &addAll(const UnicodeSet &c);

    /** Keeps only the code points and strings that are in c too. */
    virtual UnicodeSet &retainAll(const UnicodeSet &c);

    /** Removes every code point and string of c. */
    virtual UnicodeSet &removeAll(const UnicodeSet &c);

    /** Toggles every code point and string of c. */
    virtual UnicodeSet &complementAll(const UnicodeSet &c);

    /** Toggles s (a single code point: that code point). */
    UnicodeSet &complement(const UnicodeString &s);

    /** Toggles every code point of s. */
    UnicodeSet &complementAll(const UnicodeString &s);

    /**
     * Closes the set over case: with USET_CASE_INSENSITIVE, adds every code
     * point and string that has the same full case folding as an element
     * (strings are folded first; a folded string that no code point folds
     * to stays as the folded string). USET_ADD_CASE_MAPPINGS (the lower,
     * title and upper forms) needs string case mapping and is not supported
     * yet: without USET_CASE_INSENSITIVE the set is left unchanged. Frozen
     * and bogus sets are left unchanged. Returns this set.
     */
    UnicodeSet &closeOver(int32_t attribute);

    /** Removes every code point and string; a bogus set becomes valid again. */
    virtual UnicodeSet &clear();

    /** Removes every string. */
    virtual UnicodeSet &removeAllStrings();

    /** Number of ranges. */
    virtual int32_t getRangeCount() const;

    /** First code point of range index. */
    virtual UChar32 getRangeStart(int32_t index) const;

    /** Last code point of range index. */
    virtual UChar32 getRangeEnd(int32_t index) const;

    /** Releases unused capacity (not for frozen or bogus sets). */
    virtual UnicodeSet &compact();

    /** True when some element can start with a unit whose low byte is v. */
    virtual UBool matchesIndexValue(uint8_t v) const override;

    /**
     * True when pattern at pos looks like a set pattern: '[' with at least
     * two units left, or a property expression (resemblesPropertyPattern).
     */
    static UBool resemblesPattern(const UnicodeString &pattern, int32_t pos);

    /** True when at least five units are left at pos and they start with "[:", "\\p", "\\P" or "\\N". */
    static UBool resemblesPropertyPattern(const UnicodeString &pattern, int32_t pos);

    /** A new set with the one element s (code point or string), or null. */
    static UnicodeSet *createFrom(const UnicodeString &s);

    /** A new set of all code points of s, or null. */
    static UnicodeSet *createFromAll(const UnicodeString &s);

    /** The class ID of UnicodeSet. */
    static UClassID getStaticClassID();

    virtual UClassID getDynamicClassID() const override;

private:
    friend class UnicodeSetStringSpan;

    enum { kIsBogus = 1 };

    /** The smallest i with c < list[i]. */
    int32_t findCodePoint(UChar32 c) const;

    UBool ensureCapacity(int32_t newLen);
    UBool ensureBufferCapacity(int32_t newLen);
    void swapBuffers();

    // Merges with another inversion list (terminated by 0x110000); bit 0 of
    // polarity complements this list, bit 1 the other one.
    void add(const UChar32 *other, int32_t otherLen, int8_t polarity);
    void retain(const UChar32 *other, int32_t otherLen, int8_t polarity);
    void exclusiveOr(const UChar32 *other, int32_t otherLen, int8_t polarity);

    void releasePattern();
    void setPattern(const UnicodeString &newPat);
    UBool allocateStrings(UErrorCode &status);
    void _add(const UnicodeString &s);
    UBool copyFrom(const UnicodeSet &o, UBool asThawed);

    UnicodeString &_toPattern(UnicodeString &result, UBool escapeUnprintable) const;
    UnicodeString &_generatePattern(UnicodeString &result, UBool escapeUnprintable) const;
    static void _appendToPat(UnicodeString &buf, const UnicodeString &s, UBool escapeUnprintable);
    static void _appendToPat(UnicodeString &buf, UChar32 c, UBool escapeUnprintable);

    /** The code point of s when it is exactly one code point, else -1. */
    static int32_t getSingleCP(const UnicodeString &s);

    // Fields, in this order.
    int32_t len;
    int32_t capacity;
    UChar32 *list;
    BMPSet *bmpSet;
    UChar32 *buffer;
    int32_t bufferCapacity;
    int32_t patLen;
    UChar *pat;
    UVector *strings;
    UnicodeSetStringSpan *stringSpan;
    uint8_t fFlags;
};

/** Wraps a flat handle as the set it is. */
inline UnicodeSet *UnicodeSet_fromUSet(USet *uset) { return reinterpret_cast<UnicodeSet *>(uset); }
/** Wraps a flat handle as the set it is. */
inline const UnicodeSet *UnicodeSet_fromUSet(const USet *uset) { return reinterpret_cast<const UnicodeSet *>(uset); }
/** The flat handle of a set. */
inline USet *UnicodeSet_toUSet(UnicodeSet *uniset) { return reinterpret_cast<USet *>(uniset); }
/** The flat handle of a set. */
inline const USet *UnicodeSet_toUSet(const UnicodeSet *uniset) { return reinterpret_cast<const USet *>(uniset); }

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_UNISET_H */
