/*
 * qel: the flat API of code point sets (USet, the flat handle of
 * UnicodeSet), spans, and the reader of serialized sets.
 *
 * A USet holds code points as an inversion list (sorted range boundaries)
 * and, beside them, strings of two or more code points. Code point
 * arguments of range functions are pinned to 0..0x10FFFF; a range with
 * start > end is empty. Frozen sets ignore every modification. String
 * lengths of -1 mean NUL-terminated.
 */
#ifndef QEL_USET_H
#define QEL_USET_H

#include "qel/utypes.h"

#ifndef USET_DEFINED
#define USET_DEFINED
/** An opaque set of code points and strings (a UnicodeSet). */
struct USet;
typedef struct USet USet;
#endif

/** Pattern and closure options (the parser that reads them comes with set patterns). */
enum {
    /** Rule white space between pattern tokens is ignored. */
    USET_IGNORE_SPACE = 1,
    /** The set is closed over case folding. */
    USET_CASE_INSENSITIVE = 2,
    /** The lower, title, upper and folded forms of the elements are added. */
    USET_ADD_CASE_MAPPINGS = 4
};

/**
 * What a span keeps going over. For sets without strings, contained and
 * simple are the same.
 */
typedef enum USetSpanCondition {
    /**
     * The longest prefix in which no element of the set starts: no
     * contained code point and no string of the set matching at a code
     * point boundary.
     */
    USET_SPAN_NOT_CONTAINED = 0,
    /**
     * The longest prefix that can be split completely into elements of the
     * set (contained code points and strings), whichever split reaches
     * farthest.
     */
    USET_SPAN_CONTAINED = 1,
    /**
     * A greedy walk: after each run of contained code points, the string
     * that starts earliest (and among those the longest) is taken.
     */
    USET_SPAN_SIMPLE = 2,
    /** Number of span conditions. */
    USET_SPAN_CONDITION_COUNT
} USetSpanCondition;

/** Units of the static array of a USerializedSet (enough for one range). */
#define USET_SERIALIZED_STATIC_ARRAY_CAPACITY 8

/**
 * A reader of a serialized set (the form uset_serialize writes); filled by
 * uset_getSerializedSet or uset_setSerializedToOne, read in place.
 */
typedef struct USerializedSet {
    /** The inversion-list array after the header. */
    const uint16_t *array;
    /** Number of 16-bit BMP values at the start of array. */
    int32_t bmpLength;
    /** Units of array: BMP values, then supplementary values as high/low pairs. */
    int32_t length;
    /** Storage for the array of a one-element set. */
    uint16_t staticArray[USET_SERIALIZED_STATIC_ARRAY_CAPACITY];
} USerializedSet;

/* ------------------------------------------------------------------ */
/* Lifecycle                                                           */
/* ------------------------------------------------------------------ */

/** A new empty set; null when memory runs out. Close it with uset_close. */
U_CAPI USet *U_EXPORT2 uset_openEmpty(void);

/** A new set of the code points start..end (empty when start > end); null when memory runs out. */
U_CAPI USet *U_EXPORT2 uset_open(UChar32 start, UChar32 end);

/** Deletes a set; null is allowed. */
U_CAPI void U_EXPORT2 uset_close(USet *set);

/** A copy of set (frozen when set is frozen); null when memory runs out. */
U_CAPI USet *U_EXPORT2 uset_clone(const USet *set);

/** A mutable copy of set; null when memory runs out. */
U_CAPI USet *U_EXPORT2 uset_cloneAsThawed(const USet *set);

/** Makes set immutable with fast contains and span lookups; returns set. */
U_CAPI USet *U_EXPORT2 uset_freeze(USet *set);

/** True when set is frozen. */
U_CAPI UBool U_EXPORT2 uset_isFrozen(const USet *set);

/* ------------------------------------------------------------------ */
/* Whole-set operations                                                */
/* ------------------------------------------------------------------ */

/** Makes set the code points start..end, without strings. */
U_CAPI void U_EXPORT2 uset_set(USet *set, UChar32 start, UChar32 end);

/** Removes every code point and string. */
U_CAPI void U_EXPORT2 uset_clear(USet *set);

/** Releases unused capacity. */
U_CAPI void U_EXPORT2 uset_compact(USet *set);

/** Inverts the code points of set (the strings stay). */
U_CAPI void U_EXPORT2 uset_complement(USet *set);

/** Removes every string. */
U_CAPI void U_EXPORT2 uset_removeAllStrings(USet *set);

/**
 * Closes set over case (see UnicodeSet::closeOver): attributes
 * USET_CASE_INSENSITIVE adds every case-equivalent code point and string;
 * USET_ADD_CASE_MAPPINGS alone is not supported yet and changes nothing.
 */
U_CAPI void U_EXPORT2 uset_closeOver(USet *set, int32_t attributes);

/* ------------------------------------------------------------------ */
/* Additions and removals                                              */
/* ------------------------------------------------------------------ */

/** Adds code point c (pinned to 0..0x10FFFF). */
U_CAPI void U_EXPORT2 uset_add(USet *set, UChar32 c);

/** Adds the code points start..end. */
U_CAPI void U_EXPORT2 uset_addRange(USet *set, UChar32 start, UChar32 end);

/**
 * Adds a string: a single code point goes into the code points, an empty
 * string does nothing.
 */
U_CAPI void U_EXPORT2 uset_addString(USet *set, const UChar *str, int32_t strLen);

/** Adds every code point of str (pairs joined, unpaired surrogates as themselves). */
U_CAPI void U_EXPORT2 uset_addAllCodePoints(USet *set, const UChar *str, int32_t strLen);

/** Adds every code point and string of additionalSet. */
U_CAPI void U_EXPORT2 uset_addAll(USet *set, const USet *additionalSet);

/** Removes code point c. */
U_CAPI void U_EXPORT2 uset_remove(USet *set, UChar32 c);

/** Removes the code points start..end. */
U_CAPI void U_EXPORT2 uset_removeRange(USet *set, UChar32 start, UChar32 end);

/** Removes a string (a single code point: that code point). */
U_CAPI void U_EXPORT2 uset_removeString(USet *set, const UChar *str, int32_t strLen);

/** Removes every code point and string of removeSet. */
U_CAPI void U_EXPORT2 uset_removeAll(USet *set, const USet *removeSet);

/** Keeps only the code points start..end and the strings; start > end clears the set. */
U_CAPI void U_EXPORT2 uset_retain(USet *set, UChar32 start, UChar32 end);

/** Keeps only the code points and strings that are also in retain. */
U_CAPI void U_EXPORT2 uset_retainAll(USet *set, const USet *retain);

/** Symmetric difference: toggles every code point and string of complement. */
U_CAPI void U_EXPORT2 uset_complementAll(USet *set, const USet *complement);

/* ------------------------------------------------------------------ */
/* Queries                                                             */
/* ------------------------------------------------------------------ */

/** True when set has no code points and no strings. */
U_CAPI UBool U_EXPORT2 uset_isEmpty(const USet *set);

/** True when set contains code point c (false outside 0..0x10FFFF). */
U_CAPI UBool U_EXPORT2 uset_contains(const USet *set, UChar32 c);

/** True when set contains every code point start..end. */
U_CAPI UBool U_EXPORT2 uset_containsRange(const USet *set, UChar32 start, UChar32 end);

/** True when set contains the string (a single code point: that code point; empty: false). */
U_CAPI UBool U_EXPORT2 uset_containsString(const USet *set, const UChar *str, int32_t strLen);

/** True when set contains every code point and string of set2. */
U_CAPI UBool U_EXPORT2 uset_containsAll(const USet *set1, const USet *set2);

/** True when set contains every code point of str. */
U_CAPI UBool U_EXPORT2 uset_containsAllCodePoints(const USet *set, const UChar *str, int32_t strLen);

/** True when the sets share no code point and no string. */
U_CAPI UBool U_EXPORT2 uset_containsNone(const USet *set1, const USet *set2);

/** True when the sets share a code point or a string. */
U_CAPI UBool U_EXPORT2 uset_containsSome(const USet *set1, const USet *set2);

/** True when both sets have the same code points and strings. */
U_CAPI UBool U_EXPORT2 uset_equals(const USet *set1, const USet *set2);

/** Number of code points of set below c, or -1 when c is not in set. */
U_CAPI int32_t U_EXPORT2 uset_indexOf(const USet *set, UChar32 c);

/** The code point with the given index in set (in code point order), or -1. */
U_CAPI UChar32 U_EXPORT2 uset_charAt(const USet *set, int32_t charIndex);

/** Number of code points plus number of strings. */
U_CAPI int32_t U_EXPORT2 uset_size(const USet *set);

/** Number of ranges plus number of strings. */
U_CAPI int32_t U_EXPORT2 uset_getItemCount(const USet *set);

/**
 * Item itemIndex of set: the ranges come first (*start and *end are set,
 * the result is 0), then the strings (the string is written to str with
 * the buffer convention, the result is its length). itemIndex < 0 sets
 * U_ILLEGAL_ARGUMENT_ERROR, an index beyond the items
 * U_INDEX_OUTOFBOUNDS_ERROR; both return -1.
 */
U_CAPI int32_t U_EXPORT2 uset_getItem(const USet *set, int32_t itemIndex, UChar32 *start, UChar32 *end,
                                      UChar *str, int32_t strCapacity, UErrorCode *ec);

/**
 * Writes a pattern of set (see UnicodeSet::toPattern) to result with the
 * buffer convention and returns its length; with escapeUnprintable, code
 * points outside U+0020..U+007E are escaped. Returns 0 for a null or
 * failing ec.
 */
U_CAPI int32_t U_EXPORT2 uset_toPattern(const USet *set, UChar *result, int32_t resultCapacity,
                                        UBool escapeUnprintable, UErrorCode *ec);

/**
 * True when the text at pos looks like the start of a set pattern: '['
 * with at least one unit after it, or a property expression ("[:", "\p",
 * "\P", "\N" with at least five units left). Nothing is parsed.
 */
U_CAPI UBool U_EXPORT2 uset_resemblesPattern(const UChar *pattern, int32_t patternLength, int32_t pos);

/* ------------------------------------------------------------------ */
/* Spans                                                               */
/* ------------------------------------------------------------------ */

/** Length of the initial part of s (UTF-16) that spanCondition keeps going over. */
U_CAPI int32_t U_EXPORT2 uset_span(const USet *set, const UChar *s, int32_t length,
                                   USetSpanCondition spanCondition);

/** Start of the final part of s (UTF-16) that spanCondition keeps going over. */
U_CAPI int32_t U_EXPORT2 uset_spanBack(const USet *set, const UChar *s, int32_t length,
                                       USetSpanCondition spanCondition);

/**
 * Length in bytes of the initial part of s (UTF-8); an ill-formed sequence
 * counts as U+FFFD.
 */
U_CAPI int32_t U_EXPORT2 uset_spanUTF8(const USet *set, const char *s, int32_t length,
                                       USetSpanCondition spanCondition);

/** Start in bytes of the final part of s (UTF-8); ill-formed sequences count as U+FFFD. */
U_CAPI int32_t U_EXPORT2 uset_spanBackUTF8(const USet *set, const char *s, int32_t length,
                                           USetSpanCondition spanCondition);

/* ------------------------------------------------------------------ */
/* Serialized sets                                                     */
/* ------------------------------------------------------------------ */

/**
 * Writes the code points of set (not its strings) in serialized form to
 * dest and returns the number of units it needs; U_BUFFER_OVERFLOW_ERROR
 * when that exceeds destCapacity (nothing is written),
 * U_INDEX_OUTOFBOUNDS_ERROR when the form would exceed 0x7FFF array units.
 * Returns 0 for a null or failing ec.
 */
U_CAPI int32_t U_EXPORT2 uset_serialize(const USet *set, uint16_t *dest, int32_t destCapacity,
                                        UErrorCode *pErrorCode);

/**
 * Points fillSet at the serialized set in src[0..srcLength). False (and an
 * empty reader) when src is null or too short for the header and array.
 */
U_CAPI UBool U_EXPORT2 uset_getSerializedSet(USerializedSet *fillSet, const uint16_t *src, int32_t srcLength);

/** Makes fillSet describe the set {c} in its static array (nothing for c > 0x10FFFF). */
U_CAPI void U_EXPORT2 uset_setSerializedToOne(USerializedSet *fillSet, UChar32 c);

/** True when the serialized set contains c. */
U_CAPI UBool U_EXPORT2 uset_serializedContains(const USerializedSet *set, UChar32 c);

/** Number of ranges of the serialized set. */
U_CAPI int32_t U_EXPORT2 uset_getSerializedRangeCount(const USerializedSet *set);

/** Range rangeIndex of the serialized set into *pStart..*pEnd; false when there is none. */
U_CAPI UBool U_EXPORT2 uset_getSerializedRange(const USerializedSet *set, int32_t rangeIndex,
                                               UChar32 *pStart, UChar32 *pEnd);

#endif /* QEL_USET_H */
