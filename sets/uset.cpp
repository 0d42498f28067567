/*
 * The flat set API: thin functions over UnicodeSet on the USet handle, and
 * the reader of serialized sets, which works on the serialized array in
 * place (static data needs no set object).
 */
#include "qel/uset.h"

#include "foundation/cmemory.h"
#include "qel/uniset.h"
#include "qel/ustring.h"
#include "sets/usetadder_fill.h"

// Hands C callers an opaque USet handle that is really a UnicodeSet pointer: each wrapper casts it
// back, calls the matching method and, where text comes in, wraps the units in a UnicodeString
// first. A second group works on USerializedSet, a view of a sorted list of values in which range
// starts and range limits alternate. That view is filled first, by parsing existing data or from a
// single code point, and then queried for membership or ranges without building a UnicodeSet. The
// last function hands the wrappers out as a table of function pointers, so that other code can
// fill a set through them.
U_NAMESPACE_USE

namespace {

// The handle and the object share one address, so the cast does no conversion and no checking. A
// handle must come from the open or clone functions here, or be a UnicodeSet pointer cast the same
// way.
inline UnicodeSet *toSet(USet *set) { return reinterpret_cast<UnicodeSet *>(set); }
inline const UnicodeSet *toSet(const USet *set) { return reinterpret_cast<const UnicodeSet *>(set); }

}  // namespace

// Creation can fail in two ways, with a null from new or with an object that reports itself bogus.
// Both reach the caller as null, and the bogus object is deleted first so that it doesn't leak.
U_CAPI USet *U_EXPORT2 uset_openEmpty() {
    UnicodeSet *set = new UnicodeSet();
    if (set != nullptr && set->isBogus()) {
        delete set;
        set = nullptr;
    }
    return reinterpret_cast<USet *>(set);
}

U_CAPI USet *U_EXPORT2 uset_open(UChar32 start, UChar32 end) {
    UnicodeSet *set = new UnicodeSet(start, end);
    if (set != nullptr && set->isBogus()) {
        delete set;
        set = nullptr;
    }
    return reinterpret_cast<USet *>(set);
}

// Ends the ownership that the open and clone functions gave the caller. A null handle is harmless,
// because deleting a null pointer does nothing.
U_CAPI void U_EXPORT2 uset_close(USet *set) { delete toSet(set); }

U_CAPI USet *U_EXPORT2 uset_clone(const USet *set) {
    return reinterpret_cast<USet *>(toSet(set)->clone());
}

// A frozen set can no longer be modified, so this is the way to get an editable set from one. The
// caller owns the result and must close it.
U_CAPI USet *U_EXPORT2 uset_cloneAsThawed(const USet *set) {
    return reinterpret_cast<USet *>(toSet(set)->cloneAsThawed());
}

// Freezes in place and returns the same handle for chaining. No second object is created, so it
// must be closed only once.
U_CAPI USet *U_EXPORT2 uset_freeze(USet *set) {
    toSet(set)->freeze();
    return set;
}

U_CAPI UBool U_EXPORT2 uset_isFrozen(const USet *set) { return toSet(set)->isFrozen(); }

U_CAPI void U_EXPORT2 uset_set(USet *set, UChar32 start, UChar32 end) { toSet(set)->set(start, end); }

U_CAPI void U_EXPORT2 uset_clear(USet *set) { toSet(set)->clear(); }

U_CAPI void U_EXPORT2 uset_compact(USet *set) { toSet(set)->compact(); }

U_CAPI void U_EXPORT2 uset_complement(USet *set) { toSet(set)->complement(); }

U_CAPI void U_EXPORT2 uset_removeAllStrings(USet *set) { toSet(set)->removeAllStrings(); }

U_CAPI void U_EXPORT2 uset_closeOver(USet *set, int32_t attributes) { toSet(set)->closeOver(attributes); }

U_CAPI void U_EXPORT2 uset_add(USet *set, UChar32 c) { toSet(set)->add(c); }

U_CAPI void U_EXPORT2 uset_addRange(USet *set, UChar32 start, UChar32 end) { toSet(set)->add(start, end); }

// A negative strLen means that str is NUL-terminated; the first constructor argument passes that
// on. The whole string becomes one element of the set, unlike in uset_addAllCodePoints, which adds
// its code points one by one.
U_CAPI void U_EXPORT2 uset_addString(USet *set, const UChar *str, int32_t strLen) {
    // A read-only alias: add copies the string when it keeps it.
    UnicodeString s(strLen < 0, str, strLen);
    toSet(set)->add(s);
}

U_CAPI void U_EXPORT2 uset_addAllCodePoints(USet *set, const UChar *str, int32_t strLen) {
    UnicodeString s(str, strLen);
    toSet(set)->addAll(s);
}

U_CAPI void U_EXPORT2 uset_addAll(USet *set, const USet *additionalSet) {
    toSet(set)->addAll(*toSet(additionalSet));
}

U_CAPI void U_EXPORT2 uset_remove(USet *set, UChar32 c) { toSet(set)->remove(c); }

U_CAPI void U_EXPORT2 uset_removeRange(USet *set, UChar32 start, UChar32 end) { toSet(set)->remove(start, end); }

U_CAPI void U_EXPORT2 uset_removeString(USet *set, const UChar *str, int32_t strLen) {
    UnicodeString s(strLen < 0, str, strLen);
    toSet(set)->remove(s);
}

U_CAPI void U_EXPORT2 uset_removeAll(USet *set, const USet *removeSet) { toSet(set)->removeAll(*toSet(removeSet)); }

U_CAPI void U_EXPORT2 uset_retain(USet *set, UChar32 start, UChar32 end) { toSet(set)->retain(start, end); }

U_CAPI void U_EXPORT2 uset_retainAll(USet *set, const USet *retain) { toSet(set)->retainAll(*toSet(retain)); }

U_CAPI void U_EXPORT2 uset_complementAll(USet *set, const USet *complement) {
    toSet(set)->complementAll(*toSet(complement));
}

U_CAPI UBool U_EXPORT2 uset_isEmpty(const USet *set) { return toSet(set)->isEmpty(); }

U_CAPI UBool U_EXPORT2 uset_contains(const USet *set, UChar32 c) { return toSet(set)->contains(c); }

U_CAPI UBool U_EXPORT2 uset_containsRange(const USet *set, UChar32 start, UChar32 end) {
    return toSet(set)->contains(start, end);
}

U_CAPI UBool U_EXPORT2 uset_containsString(const USet *set, const UChar *str, int32_t strLen) {
    UnicodeString s(strLen < 0, str, strLen);
    return toSet(set)->contains(s);
}

U_CAPI UBool U_EXPORT2 uset_containsAll(const USet *set1, const USet *set2) {
    return toSet(set1)->containsAll(*toSet(set2));
}

U_CAPI UBool U_EXPORT2 uset_containsAllCodePoints(const USet *set, const UChar *str, int32_t strLen) {
    UnicodeString s(strLen < 0, str, strLen);
    return toSet(set)->containsAll(s);
}

U_CAPI UBool U_EXPORT2 uset_containsNone(const USet *set1, const USet *set2) {
    return toSet(set1)->containsNone(*toSet(set2));
}

U_CAPI UBool U_EXPORT2 uset_containsSome(const USet *set1, const USet *set2) {
    return toSet(set1)->containsSome(*toSet(set2));
}

U_CAPI UBool U_EXPORT2 uset_equals(const USet *set1, const USet *set2) { return *toSet(set1) == *toSet(set2); }

U_CAPI int32_t U_EXPORT2 uset_indexOf(const USet *set, UChar32 c) { return toSet(set)->indexOf(c); }

U_CAPI UChar32 U_EXPORT2 uset_charAt(const USet *set, int32_t index) { return toSet(set)->charAt(index); }

U_CAPI int32_t U_EXPORT2 uset_size(const USet *set) { return toSet(set)->size(); }

U_CAPI int32_t U_EXPORT2 uset_span(const USet *set, const UChar *s, int32_t length,
                                   USetSpanCondition spanCondition) {
    return toSet(set)->span(s, length, spanCondition);
}

U_CAPI int32_t U_EXPORT2 uset_spanBack(const USet *set, const UChar *s, int32_t length,
                                       USetSpanCondition spanCondition) {
    return toSet(set)->spanBack(s, length, spanCondition);
}

U_CAPI int32_t U_EXPORT2 uset_spanUTF8(const USet *set, const char *s, int32_t length,
                                       USetSpanCondition spanCondition) {
    return toSet(set)->spanUTF8(s, length, spanCondition);
}

U_CAPI int32_t U_EXPORT2 uset_spanBackUTF8(const USet *set, const char *s, int32_t length,
                                           USetSpanCondition spanCondition) {
    return toSet(set)->spanBackUTF8(s, length, spanCondition);
}

// Items are numbered with all ranges first and the strings after them. uset_getItem relies on the
// same order, so the two must change together.
U_CAPI int32_t U_EXPORT2 uset_getItemCount(const USet *uset) {
    const UnicodeSet &set = *toSet(uset);
    return set.getRangeCount() + set.getStringCount();
}

// A return of 0 with a successful ec means a range, delivered through start and end. For a string
// item the result is its length, and start and end are left untouched. With 3 ranges and 2
// strings, indexes 0 to 2 are ranges, 3 and 4 are strings, and 5 sets the out-of-bounds error and
// returns -1.
U_CAPI int32_t U_EXPORT2 uset_getItem(const USet *uset, int32_t itemIndex, UChar32 *start, UChar32 *end,
                                      UChar *str, int32_t strCapacity, UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec)) {
        return 0;
    }
    const UnicodeSet &set = *toSet(uset);
    if (itemIndex < 0) {
        *ec = U_ILLEGAL_ARGUMENT_ERROR;
        return -1;
    }
    int32_t rangeCount = set.getRangeCount();
    if (itemIndex < rangeCount) {
        // Either output pointer may be null when the caller wants only the other end of the range.
        if (start != nullptr) {
            *start = set.getRangeStart(itemIndex);
        }
        if (end != nullptr) {
            *end = set.getRangeEnd(itemIndex);
        }
        return 0;
    }
    // From here on the index counts strings only.
    itemIndex -= rangeCount;
    if (itemIndex < set.getStringCount()) {
        return set.getString(itemIndex)->extract(str, strCapacity, *ec);
    }
    *ec = U_INDEX_OUTOFBOUNDS_ERROR;
    return -1;
}

U_CAPI int32_t U_EXPORT2 uset_serialize(const USet *set, uint16_t *dest, int32_t destCapacity,
                                        UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec)) {
        return 0;
    }
    return toSet(set)->serialize(dest, destCapacity, *ec);
}

U_CAPI int32_t U_EXPORT2 uset_toPattern(const USet *set, UChar *result, int32_t resultCapacity,
                                        UBool escapeUnprintable, UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec)) {
        return 0;
    }
    // The pattern is built in full before it is copied out, so the returned length is the full one
    // even when resultCapacity is too small. A caller can thus ask for the size first.
    UnicodeString pat;
    toSet(set)->toPattern(pat, escapeUnprintable);
    return pat.extract(result, resultCapacity, *ec);
}

U_CAPI UBool U_EXPORT2 uset_resemblesPattern(const UChar *pattern, int32_t patternLength, int32_t pos) {
    UnicodeString pat(patternLength < 0, pattern, patternLength);
    // 0x5b is the opening square bracket. It counts as a pattern start only if at least one more
    // unit follows it; other forms are left to UnicodeSet::resemblesPattern.
    return (UBool)(((pos + 1) < pat.length() && pat.charAt(pos) == 0x5b) || UnicodeSet::resemblesPattern(pat, pos));
}

// ---------------------------------------------------------------- serialized sets

U_CAPI UBool U_EXPORT2 uset_getSerializedSet(USerializedSet *fillSet, const uint16_t *src, int32_t srcLength) {
    if (fillSet == nullptr) {
        return FALSE;
    }
    if (src == nullptr || srcLength <= 0) {
        // With both lengths 0 the view is a valid empty set. The query functions test the lengths
        // before they index, so the null array is never read.
        fillSet->length = fillSet->bmpLength = 0;
        fillSet->array = nullptr;
        return FALSE;
    }
    // The first unit holds the count of value units, and its top bit tells whether a second header
    // unit with the BMP count follows. For example 0x8003, 1, 0xffff, 1, 0 gives length 3 and
    // bmpLength 1.
    int32_t length = *src++;
    int32_t bmpLength;
    if (length & 0x8000) {
        // Supplementary values follow the BMP values.
        length &= 0x7fff;
        // The 2 stands for the two header units, so the example above needs srcLength of at least
        // 5. The form without supplementary values has one header unit and needs only length + 1.
        if (srcLength < length + 2) {
            fillSet->length = fillSet->bmpLength = 0;
            fillSet->array = nullptr;
            return FALSE;
        }
        bmpLength = *src++;
        if (bmpLength > length) {
            // The BMP part cannot be longer than the whole array.
            fillSet->length = fillSet->bmpLength = 0;
            fillSet->array = nullptr;
            return FALSE;
        }
    } else {
        if (srcLength < length + 1) {
            fillSet->length = fillSet->bmpLength = 0;
            fillSet->array = nullptr;
            return FALSE;
        }
        bmpLength = length;
    }
    if (((length - bmpLength) & 1) != 0) {
        // Supplementary values come in pairs of units; a half pair would
        // be read past the array.
        fillSet->length = fillSet->bmpLength = 0;
        fillSet->array = nullptr;
        return FALSE;
    }
    // src has moved past the header and is aliased, not copied. The caller's data must stay in
    // place for as long as fillSet is used.
    fillSet->array = src;
    fillSet->bmpLength = bmpLength;
    fillSet->length = length;
    return TRUE;
}

// Builds the list for a single code point as a start c and a limit c + 1. A code point out of
// range leaves fillSet unchanged.
U_CAPI void U_EXPORT2 uset_setSerializedToOne(USerializedSet *fillSet, UChar32 c) {
    if (fillSet == nullptr || (uint32_t)c > 0x10ffff) {
        return;
    }
    // The view points into its own struct, so a plain copy of the struct would still refer to the
    // array of the original.
    fillSet->array = fillSet->staticArray;
    if (c < 0xffff) {
        fillSet->bmpLength = fillSet->length = 2;
        fillSet->staticArray[0] = (uint16_t)c;
        fillSet->staticArray[1] = (uint16_t)c + 1;
    } else if (c == 0xffff) {
        // The limit 0x10000 is the first supplementary value.
        fillSet->bmpLength = 1;
        fillSet->length = 3;
        fillSet->staticArray[0] = 0xffff;
        fillSet->staticArray[1] = 1;
        fillSet->staticArray[2] = 0;
    } else if (c < 0x10ffff) {
        // Both values need two units each, high unit first. U+1F600 becomes 1, 0xf600, 1, 0xf601.
        // The increment is done on the full code point, so a carry out of the low unit reaches the
        // high one.
        fillSet->bmpLength = 0;
        fillSet->length = 4;
        fillSet->staticArray[0] = (uint16_t)(c >> 16);
        fillSet->staticArray[1] = (uint16_t)c;
        ++c;
        fillSet->staticArray[2] = (uint16_t)(c >> 16);
        fillSet->staticArray[3] = (uint16_t)c;
    } else {
        // U+10FFFF: one value, open-ended up to the top.
        fillSet->bmpLength = 0;
        fillSet->length = 2;
        fillSet->staticArray[0] = 0x10;
        fillSet->staticArray[1] = 0xffff;
    }
}

U_CAPI UBool U_EXPORT2 uset_serializedContains(const USerializedSet *set, UChar32 c) {
    if (set == nullptr || (uint32_t)c > 0x10ffff) {
        return FALSE;
    }
    const uint16_t *array = set->array;
    if (c <= 0xffff) {
        // c is contained when the number of BMP values <= c is odd.
        int32_t hi = set->bmpLength - 1;
        if (hi < 0 || c < array[0]) {
            return FALSE;
        }
        // c lies at or past the last BMP value, so all of them count. An odd count means that the
        // last one is a start whose range runs on beyond the BMP part.
        if (c >= array[hi]) {
            return (UBool)(set->bmpLength & 1);
        }
        // array[lo] <= c < array[hi]
        int32_t lo = 0;
        for (;;) {
            int32_t i = (lo + hi) >> 1;
            if (i == lo) {
                break;
            }
            if (c < array[i]) {
                hi = i;
            } else {
                lo = i;
            }
        }
        // lo is the index of the last value <= c, and even indexes are starts. With values 0x41,
        // 0x5b and c = 0x41, lo stays 0 and c is contained.
        return (UBool)((lo & 1) == 0);
    }
    // Supplementary: every BMP value is <= c.
    uint16_t high = (uint16_t)(c >> 16), low = (uint16_t)c;
    int32_t base = set->bmpLength;
    int32_t pairs = set->length - base;  // units, two per value
    // The pairs test must come first, since without supplementary values there is no array[base]
    // to read. Below the first pair only the BMP values count, and an odd number leaves a range
    // open across this point.
    if (pairs <= 0 || high < array[base] || (high == array[base] && low < array[base + 1])) {
        return (UBool)(base & 1);
    }
    // hi is the offset of the last pair. At or above it every value counts, and pairs / 2 turns
    // units into values.
    int32_t hi = set->length - 2;
    if (high > array[hi] || (high == array[hi] && low >= array[hi + 1])) {
        return (UBool)(((base + pairs / 2)) & 1);
    }
    // Binary search over pair offsets (even unit offsets from base):
    // value(lo) <= c < value(hi); the first pair above c is hi.
    int32_t lo = base;
    for (;;) {
        // Clearing the low bit keeps i on the first unit of a pair. A distance of 6 gives a step
        // of 2, and a distance of 2 gives 0, which ends the loop.
        int32_t i = lo + (((hi - lo) >> 1) & ~1);
        if (i == lo) {
            break;
        }
        if (high < array[i] || (high == array[i] && low < array[i + 1])) {
            hi = i;
        } else {
            lo = i;
        }
    }
    // Values <= c: all BMP values and the pairs before hi.
    return (UBool)((base + (hi - base) / 2) & 1);
}

U_CAPI int32_t U_EXPORT2 uset_getSerializedRangeCount(const USerializedSet *set) {
    if (set == nullptr) {
        return 0;
    }
    // Counts values, with each supplementary pair as one, and rounds up because a final start
    // without a limit still forms a range. The view for U+FFFF has 2 values and the one for
    // U+10FFFF has 1; both give one range.
    return (set->bmpLength + (set->length - set->bmpLength) / 2 + 1) / 2;
}

U_CAPI UBool U_EXPORT2 uset_getSerializedRange(const USerializedSet *set, int32_t rangeIndex, UChar32 *pStart,
                                               UChar32 *pEnd) {
    if (set == nullptr || rangeIndex < 0 || pStart == nullptr || pEnd == nullptr) {
        return FALSE;
    }
    const uint16_t *array = set->array;
    int32_t length = set->length;
    int32_t bmpLength = set->bmpLength;
    rangeIndex *= 2;  // the index of the start value
    // The start is in the BMP, but its limit may be the first supplementary value, or be absent
    // when the range runs to the top. Limits are exclusive, hence the - 1: for 0xffff, 1, 0 the
    // limit is 0x10000 and the end is 0xffff.
    if (rangeIndex < bmpLength) {
        *pStart = array[rangeIndex++];
        if (rangeIndex < bmpLength) {
            *pEnd = array[rangeIndex] - 1;
        } else if (rangeIndex < length) {
            *pEnd = (UChar32)((((uint32_t)array[rangeIndex] << 16) | array[rangeIndex + 1]) - 1);
        } else {
            *pEnd = 0x10ffff;
        }
        return TRUE;
    }
    // Order matters: rangeIndex still counts values here, so the BMP values are taken off before
    // it is doubled into units. With bmpLength 1, range 1 starts at value 2, which is
    // supplementary value 1 at unit offset 2.
    rangeIndex -= bmpLength;
    rangeIndex *= 2;  // units per supplementary value
    length -= bmpLength;
    if (rangeIndex < length) {
        array += bmpLength;
        // Unsigned: arbitrary data may have any high unit.
        *pStart = (UChar32)(((uint32_t)array[rangeIndex] << 16) | array[rangeIndex + 1]);
        rangeIndex += 2;
        if (rangeIndex < length) {
            *pEnd = (UChar32)((((uint32_t)array[rangeIndex] << 16) | array[rangeIndex + 1]) - 1);
        } else {
            *pEnd = 0x10ffff;
        }
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- USetAdder

U_CFUNC void uprv_fillSetAdder(USetAdder *sa, USet *set, UBool withRemove) {
    sa->set = set;
    sa->add = uset_add;
    sa->addRange = uset_addRange;
    sa->addString = uset_addString;
    // Without withRemove both removal pointers are null, so code that uses the adder must check
    // them before calling.
    sa->remove = withRemove ? uset_remove : nullptr;
    sa->removeRange = withRemove ? uset_removeRange : nullptr;
}
