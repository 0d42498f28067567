/*
 * qel: UCharIterator, a flat record of functions that iterates over text as
 * UTF-16 code units whatever its storage: a UTF-16 array, big-endian UTF-16
 * bytes, UTF-8 bytes, a CharacterIterator or a Replaceable.
 *
 * Indexes are UTF-16 offsets. current, next and previous return a code unit
 * or -1 at the ends of the text. A state (getState/setState) is a 32-bit
 * value that restores a position cheaply, also where the UTF-16 index is
 * costly to compute (UTF-8).
 */
#ifndef QEL_UITER_H
#define QEL_UITER_H

#include "qel/utypes.h"

#ifdef __cplusplus
U_NAMESPACE_BEGIN
class CharacterIterator;
class Replaceable;
U_NAMESPACE_END
#endif

U_CDECL_BEGIN

/** The record of an iterator. */
typedef struct UCharIterator UCharIterator;

/** Origins of the index functions. */
typedef enum UCharIteratorOrigin {
    UITER_START,   /**< the start of the iteration range */
    UITER_CURRENT, /**< the current position */
    UITER_LIMIT,   /**< the limit of the iteration range */
    UITER_ZERO,    /**< index 0 */
    UITER_LENGTH   /**< the length of the text */
} UCharIteratorOrigin;

/** getIndex and move return it when the UTF-16 index is not known (UTF-8 after setState). */
enum { UITER_UNKNOWN_INDEX = -2 };

/** The state value of an iterator that cannot save its position. */
#define UITER_NO_STATE ((uint32_t)0xffffffff)

/** The index at origin (-1 for an unknown origin). */
typedef int32_t UCharIteratorGetIndex(UCharIterator *iter, UCharIteratorOrigin origin);
/** Moves to origin + delta, pinned to the range; returns the new index (-1 for an unknown origin). */
typedef int32_t UCharIteratorMove(UCharIterator *iter, int32_t delta, UCharIteratorOrigin origin);
/** True when there is a unit at (hasNext) or before (hasPrevious) the position. */
typedef UBool UCharIteratorHasNext(UCharIterator *iter);
/** See UCharIteratorHasNext. */
typedef UBool UCharIteratorHasPrevious(UCharIterator *iter);
/** The unit at the position, or -1. */
typedef UChar32 UCharIteratorCurrent(UCharIterator *iter);
/** The unit at the position, moving past it; -1 at the limit. */
typedef UChar32 UCharIteratorNext(UCharIterator *iter);
/** Moves back one unit and returns it; -1 at the start. */
typedef UChar32 UCharIteratorPrevious(UCharIterator *iter);
/** Reserved for future use (null). */
typedef int32_t UCharIteratorReserved(UCharIterator *iter, int32_t something);
/** The state of the position, or UITER_NO_STATE. */
typedef uint32_t UCharIteratorGetState(const UCharIterator *iter);
/** Restores a state from getState; an impossible state is U_INDEX_OUTOFBOUNDS_ERROR. */
typedef void UCharIteratorSetState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode);

/** Sixteen words: six of position and text, then the functions. */
struct UCharIterator {
    /** The text (array, bytes, iterator or object). */
    const void *context;
    /** Length of the text in UTF-16 units (UTF-8: -1 until known). */
    int32_t length;
    /** Start of the iteration range (UTF-8: the current byte index). */
    int32_t start;
    /** The current UTF-16 index (UTF-8: -1 until known). */
    int32_t index;
    /** Limit of the iteration range (UTF-8: the byte length). */
    int32_t limit;
    /** Used by the forms (UTF-8: the code point whose trail surrogate is still to come). */
    int32_t reservedField;
    UCharIteratorGetIndex *getIndex;
    UCharIteratorMove *move;
    UCharIteratorHasNext *hasNext;
    UCharIteratorHasPrevious *hasPrevious;
    UCharIteratorCurrent *current;
    UCharIteratorNext *next;
    UCharIteratorPrevious *previous;
    UCharIteratorReserved *reservedFn;
    UCharIteratorGetState *getState;
    UCharIteratorSetState *setState;
};

/**
 * The code point at the position without moving: a lead surrogate followed
 * by a trail, or a trail preceded by a lead, gives the pair; -1 at the end.
 */
U_CAPI UChar32 U_EXPORT2 uiter_current32(UCharIterator *iter);

/** The code point at the position, moving past it (a pair counts as one); -1 at the end. */
U_CAPI UChar32 U_EXPORT2 uiter_next32(UCharIterator *iter);

/** Moves back one code point and returns it; -1 at the start. */
U_CAPI UChar32 U_EXPORT2 uiter_previous32(UCharIterator *iter);

/** The state of the position; UITER_NO_STATE for a null iterator or one without states. */
U_CAPI uint32_t U_EXPORT2 uiter_getState(const UCharIterator *iter);

/**
 * Restores a state from uiter_getState. A null iterator is
 * U_ILLEGAL_ARGUMENT_ERROR, one without states U_UNSUPPORTED_ERROR.
 */
U_CAPI void U_EXPORT2 uiter_setState(UCharIterator *iter, uint32_t state, UErrorCode *pErrorCode);

/**
 * Iterates over length units of s (-1: NUL-terminated), from index 0. A
 * null s or a length below -1 installs the no-op iterator (an empty text).
 */
U_CAPI void U_EXPORT2 uiter_setString(UCharIterator *iter, const UChar *s, int32_t length);

/**
 * Iterates over big-endian UTF-16 bytes: length bytes (-1: up to the first
 * zero byte pair). A null s, a length below -1 or an odd length installs
 * the no-op iterator.
 */
U_CAPI void U_EXPORT2 uiter_setUTF16BE(UCharIterator *iter, const char *s, int32_t length);

/**
 * Iterates over UTF-8 bytes as UTF-16: length bytes (-1: NUL-terminated).
 * Ill-formed sequences read as U+FFFD. A null s or a length below -1
 * installs the no-op iterator.
 */
U_CAPI void U_EXPORT2 uiter_setUTF8(UCharIterator *iter, const char *s, int32_t length);

/**
 * Compares the texts of two iterators from their starts: negative, 0 or
 * positive as iter1 sorts before, equal to or after iter2, in code unit
 * order or (codePointOrder) in code point order. Null iterators or the same
 * iterator twice compare equal. Both iterators are left where the
 * comparison stopped.
 */
U_CAPI int32_t U_EXPORT2 u_strCompareIter(UCharIterator *iter1, UCharIterator *iter2, UBool codePointOrder);

U_CDECL_END

#ifdef __cplusplus
/**
 * Iterates over a CharacterIterator (not owned; its position is the
 * iterator's). A null charIter installs the no-op iterator.
 */
U_CAPI void U_EXPORT2 uiter_setCharacterIterator(UCharIterator *iter, U_NAMESPACE_QUALIFIER CharacterIterator *charIter);

/** Iterates over a Replaceable (not owned) from index 0; null rep installs the no-op iterator. */
U_CAPI void U_EXPORT2 uiter_setReplaceable(UCharIterator *iter, const U_NAMESPACE_QUALIFIER Replaceable *rep);
#endif

#endif /* QEL_UITER_H */
