/*
 * UVector: a growable array of tokens (pointers or 32-bit integers) with an
 * optional deleter, which makes the vector own its pointer elements, and an
 * optional comparer for searching. UStack adds stack operations.
 */
#ifndef QEL_UVECTOR_H
#define QEL_UVECTOR_H

#include "foundation/uhash.h"
#include "qel/uobject.h"

#ifdef __cplusplus

U_CDECL_BEGIN
/** Orders two tokens for sorting and sorted insertion: negative, 0 or positive. */
typedef int8_t USortComparator(UHashTok tok1, UHashTok tok2);
/** Copies the element src into the slot dst (used by UVector::assign). */
typedef void UTokenAssigner(UHashTok *dst, UHashTok *src);
U_CDECL_END

U_NAMESPACE_BEGIN

class U_COMMON_API UVector : public UObject {
public:
    /** An empty vector of capacity 8 without deleter or comparer. */
    explicit UVector(UErrorCode &status);
    /** An empty vector; a capacity below 1 means 8. */
    UVector(int32_t initialCapacity, UErrorCode &status);
    /** An empty vector with a deleter (null: elements not owned) and a comparer (may be null). */
    UVector(UObjectDeleter *d, UKeyComparator *c, UErrorCode &status);
    /** The same with an initial capacity (below 1 means 8). */
    UVector(UObjectDeleter *d, UKeyComparator *c, int32_t initialCapacity, UErrorCode &status);
    /** Deletes the elements when there is a deleter and frees the array. */
    virtual ~UVector();

    UVector(const UVector &) = delete;
    UVector &operator=(const UVector &) = delete;

    /**
     * Equal counts and equal elements: by this vector's comparer when it has
     * one, otherwise by the token bits.
     */
    UBool operator==(const UVector &other) const;
    UBool operator!=(const UVector &other) const { return !operator==(other); }

    /** Appends a pointer. On failure the caller keeps ownership of obj. */
    void addElement(void *obj, UErrorCode &status);
    /** Appends an integer. */
    void addElement(int32_t elem, UErrorCode &status);
    /**
     * Replaces element index (0 <= index < count), deleting the old one when
     * owned and not obj itself.
     */
    void setElementAt(void *obj, int32_t index);
    void setElementAt(int32_t elem, int32_t index);
    /** Inserts at index (0 <= index <= count); other indexes do nothing and report nothing. */
    void insertElementAt(void *obj, int32_t index, UErrorCode &status);
    void insertElementAt(int32_t elem, int32_t index, UErrorCode &status);

    /** The pointer at index, or null outside the range. */
    void *elementAt(int32_t index) const;
    /** The integer at index, or 0 outside the range. */
    int32_t elementAti(int32_t index) const;

    /** Equal counts and equal elements, by the comparer or else by token bits. */
    UBool equals(const UVector &other) const;

    void *firstElement() const { return elementAt(0); }
    void *lastElement() const { return elementAt(count - 1); }
    int32_t lastElementi() const { return elementAti(count - 1); }

    /**
     * The first index >= startIndex whose element matches obj (by
     * comparer(obj, element), or by token bits without a comparer); -1 if none.
     */
    int32_t indexOf(void *obj, int32_t startIndex = 0) const;
    int32_t indexOf(int32_t obj, int32_t startIndex = 0) const;
    UBool contains(void *obj) const { return indexOf(obj) >= 0; }
    UBool contains(int32_t obj) const { return indexOf(obj) >= 0; }

    /** True when every element of other is found in this vector. */
    UBool containsAll(const UVector &other) const;
    /** True when no element of other is found in this vector. */
    UBool containsNone(const UVector &other) const;
    /** Removes the first match of each element of other; true when anything changed. */
    UBool removeAll(const UVector &other);
    /** Removes every element not found in other; true when anything changed. */
    UBool retainAll(const UVector &other);

    /** Removes element index, deleting it when owned. */
    void removeElementAt(int32_t index);
    /** Removes the first match of obj; true when one was found. */
    UBool removeElement(void *obj);
    /** Removes (and deletes, when owned) every element. */
    void removeAllElements();

    int32_t size() const { return count; }
    UBool isEmpty() const { return count == 0; }

    /**
     * True when the capacity is at least minimumCapacity; otherwise grows to
     * max(2 x capacity, minimumCapacity). Failure: U_MEMORY_ALLOCATION_ERROR,
     * false, contents unchanged.
     */
    UBool ensureCapacity(int32_t minimumCapacity, UErrorCode &status);

    /**
     * Changes the count: growing fills new slots with the empty token,
     * shrinking removes (and deletes, when owned) elements from the end.
     * Negative sizes are ignored.
     */
    void setSize(int32_t newSize, UErrorCode &status);

    /** Copies the count tokens (as pointers) into result; returns result. */
    void **toArray(void **result) const;

    /** Sets the deleter and returns the previous one. */
    UObjectDeleter *setDeleter(UObjectDeleter *d);
    /** Sets the comparer and returns the previous one. */
    UKeyComparator *setComparer(UKeyComparator *c);

    /** Removes element index without deleting it and returns it; null outside the range. */
    void *orphanElementAt(int32_t index);

    /**
     * Inserts obj after every element that does not compare greater, so
     * equal elements keep their insertion order.
     */
    void sortedInsert(void *obj, USortComparator *compare, UErrorCode &status);
    void sortedInsert(int32_t obj, USortComparator *compare, UErrorCode &status);

    /** Sorts by compare (not stable). */
    void sort(USortComparator *compare, UErrorCode &status);
    /** Sorts the elements as signed 32-bit integers, ascending. */
    void sorti(UErrorCode &status);

    /**
     * Makes this vector the same size as other and copies each element with
     * assign, deleting the old elements when owned. Assigning a vector to
     * itself does nothing.
     */
    void assign(const UVector &other, UTokenAssigner *assign, UErrorCode &status);

    UOBJECT_DECLARE_RTTI();

private:
    void init(int32_t initialCapacity, UErrorCode &status);
    int32_t indexOf(UHashTok key, int32_t startIndex) const;
    void sortedInsert(UHashTok tok, USortComparator *compare, UErrorCode &status);
    void insertElementAt(UHashTok tok, int32_t index, UErrorCode &status);

    int32_t count;
    int32_t capacity;
    UHashTok *elements;
    UObjectDeleter *deleter;
    UKeyComparator *comparer;
};

/**
 * A stack on top of UVector. Popping hands the element to the caller
 * without deleting it, even when the stack owns its elements.
 */
class U_COMMON_API UStack : public UVector {
public:
    explicit UStack(UErrorCode &status);
    UStack(int32_t initialCapacity, UErrorCode &status);
    UStack(UObjectDeleter *d, UKeyComparator *c, UErrorCode &status);
    UStack(UObjectDeleter *d, UKeyComparator *c, int32_t initialCapacity, UErrorCode &status);
    virtual ~UStack();

    UBool empty() const { return isEmpty(); }
    /** The top element, or null when empty. */
    void *peek() const { return lastElement(); }
    /** The top element as an integer, or 0 when empty. */
    int32_t peeki() const { return lastElementi(); }
    /** Removes the top element and returns it (not deleted); null when empty. */
    void *pop();
    /** Removes the top element and returns it as an integer; 0 when empty. */
    int32_t popi();
    /** Pushes obj and returns it. */
    void *push(void *obj, UErrorCode &status) {
        addElement(obj, status);
        return obj;
    }
    /** Pushes i and returns it. */
    int32_t push(int32_t i, UErrorCode &status) {
        addElement(i, status);
        return i;
    }
    /** The distance of obj from the top, counted from 1; -1 when absent. */
    int32_t search(void *obj) const;

    UOBJECT_DECLARE_RTTI();

    UStack(const UStack &) = delete;
    UStack &operator=(const UStack &) = delete;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_UVECTOR_H */
