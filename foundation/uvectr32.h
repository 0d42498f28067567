/*
 * UVector32: a growable array of signed 32-bit integers with an optional
 * maximum capacity, usable as a stack.
 */
#ifndef QEL_UVECTR32_H
#define QEL_UVECTR32_H

#include "qel/uobject.h"
#include "qel/utypes.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

class U_COMMON_API UVector32 : public UObject {
public:
    /** An empty vector of capacity 8. */
    explicit UVector32(UErrorCode &status);
    /** An empty vector; a capacity below 1 means 8. */
    UVector32(int32_t initialCapacity, UErrorCode &status);
    virtual ~UVector32();

    UVector32(const UVector32 &) = delete;
    UVector32 &operator=(const UVector32 &) = delete;

    /** Makes this vector a copy of other (on failure it is left as it was). */
    void assign(const UVector32 &other, UErrorCode &status);

    /** Same count and equal elements. */
    UBool operator==(const UVector32 &other) const;
    UBool operator!=(const UVector32 &other) const { return !operator==(other); }

    /** Appends elem. */
    void addElement(int32_t elem, UErrorCode &status);
    /** Replaces element index when 0 <= index < count. */
    void setElementAt(int32_t elem, int32_t index);
    /** Inserts at index (0 <= index <= count); other indexes do nothing. */
    void insertElementAt(int32_t elem, int32_t index, UErrorCode &status);
    /** The element at index, or 0 outside the range. */
    int32_t elementAti(int32_t index) const {
        return (index >= 0 && index < count) ? elements[index] : 0;
    }
    /** Same count and equal elements. */
    UBool equals(const UVector32 &other) const;
    /** The last element, or 0 when empty. */
    int32_t lastElementi() const { return elementAti(count - 1); }
    /** The first index >= startIndex holding elem, or -1. */
    int32_t indexOf(int32_t elem, int32_t startIndex = 0) const;
    UBool contains(int32_t elem) const { return indexOf(elem) >= 0; }
    /** True when every element of other occurs in this vector. */
    UBool containsAll(const UVector32 &other) const;
    /** True when no element of other occurs in this vector. */
    UBool containsNone(const UVector32 &other) const;
    /** Removes the first occurrence of each element of other; true when anything changed. */
    UBool removeAll(const UVector32 &other);
    /** Removes every element that does not occur in other; true when anything changed. */
    UBool retainAll(const UVector32 &other);
    /** Removes element index when 0 <= index < count. */
    void removeElementAt(int32_t index);
    /** Sets the count to 0. */
    void removeAllElements() { count = 0; }
    int32_t size() const { return count; }
    UBool isEmpty() const { return count == 0; }

    /** True when the capacity suffices for minimumCapacity elements, growing if needed. */
    UBool ensureCapacity(int32_t minimumCapacity, UErrorCode &status) {
        if (U_FAILURE(status)) {
            return FALSE;
        }
        if (capacity >= minimumCapacity) {
            return TRUE;
        }
        return expandCapacity(minimumCapacity, status);
    }
    /**
     * Grows to max(2 x capacity, minimumCapacity), clipped to the maximum
     * capacity. U_BUFFER_OVERFLOW_ERROR when minimumCapacity exceeds a set
     * maximum; U_MEMORY_ALLOCATION_ERROR when reallocation fails.
     */
    UBool expandCapacity(int32_t minimumCapacity, UErrorCode &status);

    /**
     * Limits the capacity (0 or negative: unlimited). A positive limit below
     * the current capacity shrinks the array and cuts the count to it; a
     * failed reallocation changes nothing.
     */
    void setMaxCapacity(int32_t limit);

    /**
     * Sets the count: growing zero-fills (a failed growth changes nothing),
     * shrinking lowers the count. Negative sizes are ignored.
     */
    void setSize(int32_t newSize);

    /** Inserts elem after every element <= elem, keeping the vector sorted. */
    void sortedInsert(int32_t elem, UErrorCode &status);

    /** The elements (count of them). */
    int32_t *getBuffer() const { return elements; }

    UBool empty() const { return count == 0; }
    /** The last element, or 0 when empty. */
    int32_t peeki() const { return lastElementi(); }
    /** Removes and returns the last element; 0 when empty. */
    int32_t popi() {
        int32_t result = 0;
        if (count > 0) {
            count--;
            result = elements[count];
        }
        return result;
    }
    /** Appends i and returns it. */
    int32_t push(int32_t i, UErrorCode &status) {
        addElement(i, status);
        return i;
    }

    UOBJECT_DECLARE_RTTI();

private:
    int32_t count;
    int32_t capacity;
    int32_t maxCapacity;  // 0: unlimited
    int32_t *elements;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_UVECTR32_H */
