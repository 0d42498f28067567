/*
 * UVector and UStack.
 */
#include "foundation/uvector.h"

#include "foundation/cmemory.h"
#include "foundation/uarrsort.h"

// Implements a growable array whose slots hold either a pointer or a 32-bit integer, and a stack
// built on top of it whose top is the last slot. An optional deleter makes the array own its
// pointers: removing or replacing an element calls it, while the orphaning and popping calls hand
// the element to the caller instead. An optional comparer decides equality for searches and
// comparisons; without one, the raw pointer bits are compared. Operations that may grow the array
// go through one capacity check, which does nothing once the status already holds a failure.
U_NAMESPACE_BEGIN

namespace {

// Also the fallback when a requested capacity is below 1 or too large.
constexpr int32_t DEFAULT_CAPACITY = 8;

/* Elements added as integers clear the pointer bits they do not cover, so
 * that comparing token bits compares the integers. */
inline UHashTok pointerTok(void *p) {
    UHashTok t;
    t.pointer = p;
    return t;
}

inline UHashTok integerTok(int32_t i) {
    UHashTok t;
    // The order matters: the integer write may cover only part of the pointer, so the pointer has
    // to be cleared first.
    t.pointer = nullptr;
    t.integer = i;
    return t;
}

// Adapts the array sorter's untyped callback to a token comparator. The context is the address of
// a function pointer rather than the function pointer itself, because C++ does not guarantee that
// a function pointer converts to void *.
int32_t sortComparator(const void *context, const void *left, const void *right) {
    USortComparator *compare = *static_cast<USortComparator *const *>(context);
    return (*compare)(*static_cast<const UHashTok *>(left), *static_cast<const UHashTok *>(right));
}

int32_t sortiComparator(const void * /*context*/, const void *left, const void *right) {
    int32_t a = static_cast<const UHashTok *>(left)->integer;
    int32_t b = static_cast<const UHashTok *>(right)->integer;
    // Compares instead of subtracting, since a difference such as INT32_MIN - 1 would overflow.
    return a < b ? -1 : (a == b ? 0 : 1);
}

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UVector)

UVector::UVector(UErrorCode &status)
    : count(0), capacity(0), elements(nullptr), deleter(nullptr), comparer(nullptr) {
    init(DEFAULT_CAPACITY, status);
}

UVector::UVector(int32_t initialCapacity, UErrorCode &status)
    : count(0), capacity(0), elements(nullptr), deleter(nullptr), comparer(nullptr) {
    init(initialCapacity, status);
}

UVector::UVector(UObjectDeleter *d, UKeyComparator *c, UErrorCode &status)
    : count(0), capacity(0), elements(nullptr), deleter(d), comparer(c) {
    init(DEFAULT_CAPACITY, status);
}

UVector::UVector(UObjectDeleter *d, UKeyComparator *c, int32_t initialCapacity, UErrorCode &status)
    : count(0), capacity(0), elements(nullptr), deleter(d), comparer(c) {
    init(initialCapacity, status);
}

// On failure the vector is left with null elements and zero capacity. That is a consistent empty
// state, in which element reads return null or 0.
void UVector::init(int32_t initialCapacity, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return;
    }
    // The upper bound keeps the allocation size in bytes within INT32_MAX.
    if (initialCapacity < 1 || (size_t)initialCapacity > (size_t)INT32_MAX / sizeof(UHashTok)) {
        initialCapacity = DEFAULT_CAPACITY;
    }
    elements = static_cast<UHashTok *>(uprv_malloc(sizeof(UHashTok) * (size_t)initialCapacity));
    if (elements == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    } else {
        // Set only once the memory exists, so capacity never promises slots that were not
        // allocated.
        capacity = initialCapacity;
    }
}

UVector::~UVector() {
    // Must come before the array is freed, because the deleter is called on pointers read from it.
    removeAllElements();
    uprv_free(elements);
    elements = nullptr;
}

// Makes this vector the same length as the other and lets the assigner fill each slot. If this
// vector has a deleter, the assigner must store something the deleter may later release; sharing
// one pointer between two owning vectors would delete it twice.
void UVector::assign(const UVector &other, UTokenAssigner *assign, UErrorCode &status) {
    if (&other == this) {
        return;  // deleting the old elements would delete the source
    }
    if (ensureCapacity(other.count, status)) {
        // Shrinking deletes the surplus elements at the end, and growing adds null slots, which
        // the loop below skips when deleting old values.
        setSize(other.count, status);
        if (U_SUCCESS(status)) {
            for (int32_t i = 0; i < other.count; ++i) {
                if (elements[i].pointer != nullptr && deleter != nullptr) {
                    (*deleter)(elements[i].pointer);
                }
                (*assign)(&elements[i], &other.elements[i]);
            }
        }
    }
}

UBool UVector::operator==(const UVector &other) const { return equals(other); }

// If growing fails, the object is neither stored nor deleted, so it is still the caller's to
// release.
void UVector::addElement(void *obj, UErrorCode &status) {
    if (ensureCapacity(count + 1, status)) {
        elements[count++] = pointerTok(obj);
    }
}

void UVector::addElement(int32_t elem, UErrorCode &status) {
    if (ensureCapacity(count + 1, status)) {
        elements[count++] = integerTok(elem);
    }
}

// An index outside the current elements is ignored without any error, and the new object is then
// not taken over.
void UVector::setElementAt(void *obj, int32_t index) {
    if (0 <= index && index < count) {
        // Storing the element that is already there must not delete it.
        if (elements[index].pointer != nullptr && deleter != nullptr && elements[index].pointer != obj) {
            (*deleter)(elements[index].pointer);
        }
        elements[index] = pointerTok(obj);
    }
}

// The deleter runs on any slot whose pointer bits are not zero, so a vector that holds integers
// must not have one.
void UVector::setElementAt(int32_t elem, int32_t index) {
    if (0 <= index && index < count) {
        if (elements[index].pointer != nullptr && deleter != nullptr) {
            (*deleter)(elements[index].pointer);
        }
        elements[index] = integerTok(elem);
    }
}

void UVector::insertElementAt(UHashTok tok, int32_t index, UErrorCode &status) {
    // An index equal to count appends. A bad index is rejected before the capacity check and
    // leaves the status unchanged.
    if (0 <= index && index <= count && ensureCapacity(count + 1, status)) {
        // Moves from the end downward so that no slot is overwritten before it is copied:
        // inserting x at 1 into a, b, c moves c, then b, and gives a, x, b, c.
        for (int32_t i = count; i > index; --i) {
            elements[i] = elements[i - 1];
        }
        elements[index] = tok;
        ++count;
    }
}

void UVector::insertElementAt(void *obj, int32_t index, UErrorCode &status) {
    insertElementAt(pointerTok(obj), index, status);
}

void UVector::insertElementAt(int32_t elem, int32_t index, UErrorCode &status) {
    insertElementAt(integerTok(elem), index, status);
}

// Null can mean a bad index or a stored null; callers who must tell them apart need to check the
// size.
void *UVector::elementAt(int32_t index) const {
    return (0 <= index && index < count) ? elements[index].pointer : nullptr;
}

int32_t UVector::elementAti(int32_t index) const {
    return (0 <= index && index < count) ? elements[index].integer : 0;
}

// Tests membership only, by this vector's comparer, so a single 5 here satisfies an other holding
// 5 twice. An empty other gives TRUE.
UBool UVector::containsAll(const UVector &other) const {
    for (int32_t i = 0; i < other.count; ++i) {
        if (indexOf(other.elements[i], 0) < 0) {
            return FALSE;
        }
    }
    return TRUE;
}

UBool UVector::containsNone(const UVector &other) const {
    for (int32_t i = 0; i < other.count; ++i) {
        if (indexOf(other.elements[i], 0) >= 0) {
            return FALSE;
        }
    }
    return TRUE;
}

// Removes at most one match, the first, for each element of other: taking a single 5 from 5, 5, 7
// leaves 5, 7.
UBool UVector::removeAll(const UVector &other) {
    UBool changed = FALSE;
    for (int32_t i = 0; i < other.count; ++i) {
        int32_t j = indexOf(other.elements[i], 0);
        if (j >= 0) {
            removeElementAt(j);
            changed = TRUE;
        }
    }
    return changed;
}

// Membership is decided by the comparer of other, not by this vector's own.
UBool UVector::retainAll(const UVector &other) {
    UBool changed = FALSE;
    // Walks backward because a removal shifts the later elements down; those have already been
    // checked, so none is skipped.
    for (int32_t j = count - 1; j >= 0; --j) {
        if (other.indexOf(elements[j], 0) < 0) {
            removeElementAt(j);
            changed = TRUE;
        }
    }
    return changed;
}

// The element leaves the array before the deleter runs, so the vector no longer refers to it at
// that point. A bad index yields null and changes nothing.
void UVector::removeElementAt(int32_t index) {
    void *e = orphanElementAt(index);
    if (e != nullptr && deleter != nullptr) {
        (*deleter)(e);
    }
}

// Only the first match is removed; the result tells whether there was one.
UBool UVector::removeElement(void *obj) {
    int32_t i = indexOf(obj);
    if (i >= 0) {
        removeElementAt(i);
        return TRUE;
    }
    return FALSE;
}

void UVector::removeAllElements() {
    if (deleter != nullptr) {
        for (int32_t i = 0; i < count; ++i) {
            if (elements[i].pointer != nullptr) {
                (*deleter)(elements[i].pointer);
            }
        }
    }
    // The array and its capacity are kept for reuse.
    count = 0;
}

// Order matters, and only this vector's comparer is consulted, so two vectors with different
// comparers may disagree about being equal.
UBool UVector::equals(const UVector &other) const {
    if (count != other.count) {
        return FALSE;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (comparer != nullptr) {
            if (!(*comparer)(elements[i], other.elements[i])) {
                return FALSE;
            }
        } else if (elements[i].pointer != other.elements[i].pointer) {
            return FALSE;
        }
    }
    return TRUE;
}

int32_t UVector::indexOf(void *obj, int32_t startIndex) const {
    return indexOf(pointerTok(obj), startIndex);
}

int32_t UVector::indexOf(int32_t obj, int32_t startIndex) const {
    return indexOf(integerTok(obj), startIndex);
}

// The other forms wrap their argument in a token and end up here. A negative start counts as 0,
// and one at or beyond the end finds nothing and gives -1. The comparer receives the sought key
// first and the stored element second.
int32_t UVector::indexOf(UHashTok key, int32_t startIndex) const {
    if (startIndex < 0) {
        startIndex = 0;
    }
    if (comparer != nullptr) {
        for (int32_t i = startIndex; i < count; ++i) {
            if ((*comparer)(key, elements[i])) {
                return i;
            }
        }
    } else {
        for (int32_t i = startIndex; i < count; ++i) {
            if (key.pointer == elements[i].pointer) {
                return i;
            }
        }
    }
    return -1;
}

// Growth at least doubles the capacity, which keeps repeated appends cheap: going from 8 to a
// minimum of 9 gives 16, while a minimum of 40 gives 40. Growing may move the array, so element
// addresses must not be held across a call.
UBool UVector::ensureCapacity(int32_t minimumCapacity, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return FALSE;
    }
    if (minimumCapacity < 0) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    if (capacity >= minimumCapacity) {
        return TRUE;
    }
    if (capacity > (INT32_MAX - 1) / 2) {
        status = U_ILLEGAL_ARGUMENT_ERROR;  // doubling would overflow
        return FALSE;
    }
    int32_t newCap = capacity * 2;
    if (newCap < minimumCapacity) {
        newCap = minimumCapacity;
    }
    // Same byte limit as in init, checked before the multiplication is used for an allocation.
    if ((size_t)newCap > (size_t)INT32_MAX / sizeof(UHashTok)) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    UHashTok *newElems;
    if (elements == nullptr) {
        newElems = static_cast<UHashTok *>(uprv_malloc(sizeof(UHashTok) * (size_t)newCap));
    } else {
        // The result goes to a separate variable, because overwriting elements with a null result
        // would lose the old array.
        newElems = static_cast<UHashTok *>(uprv_realloc(elements, sizeof(UHashTok) * (size_t)newCap));
    }
    if (newElems == nullptr) {
        // The old array stays as it was.
        status = U_MEMORY_ALLOCATION_ERROR;
        return FALSE;
    }
    elements = newElems;
    capacity = newCap;
    return TRUE;
}

// New slots are null and dropped elements go through the deleter. If growing fails, the size stays
// as it was.
void UVector::setSize(int32_t newSize, UErrorCode &status) {
    if (newSize < 0 || U_FAILURE(status)) {
        return;
    }
    if (newSize > count) {
        if (!ensureCapacity(newSize, status)) {
            return;
        }
        for (int32_t i = count; i < newSize; ++i) {
            elements[i] = pointerTok(nullptr);
        }
    } else {
        // Going from the end means that no removal has to shift other elements.
        for (int32_t i = count - 1; i >= newSize; --i) {
            removeElementAt(i);
        }
    }
    count = newSize;
}

// The caller must supply room for at least count pointers. Ownership does not change: the vector
// still deletes its elements if it has a deleter.
void **UVector::toArray(void **result) const {
    void **a = result;
    for (int32_t i = 0; i < count; ++i) {
        *a++ = elements[i].pointer;
    }
    return result;
}

// The new deleter also applies to elements already stored, and null makes the vector stop deleting
// them.
UObjectDeleter *UVector::setDeleter(UObjectDeleter *d) {
    UObjectDeleter *old = deleter;
    deleter = d;
    return old;
}

UKeyComparator *UVector::setComparer(UKeyComparator *d) {
    UKeyComparator *old = comparer;
    comparer = d;
    return old;
}

// Closes the gap and returns the element without calling the deleter, so the caller now owns it.
void *UVector::orphanElementAt(int32_t index) {
    void *e = nullptr;
    if (0 <= index && index < count) {
        e = elements[index].pointer;
        for (int32_t i = index; i < count - 1; ++i) {
            elements[i] = elements[i + 1];
        }
        --count;
    }
    return e;
}

void UVector::sortedInsert(void *obj, USortComparator *compare, UErrorCode &status) {
    sortedInsert(pointerTok(obj), compare, status);
}

void UVector::sortedInsert(int32_t obj, USortComparator *compare, UErrorCode &status) {
    sortedInsert(integerTok(obj), compare, status);
}

// The elements must already be in order by the same comparator. For 1, 3, 3, 5 and a new 3, the
// probes hit index 2 (equal, so min becomes 3) and index 3 (greater, so max becomes 3); the new 3
// goes in at index 3, after its equals.
void UVector::sortedInsert(UHashTok tok, USortComparator *compare, UErrorCode &status) {
    // Binary search for the first element that compares greater than tok.
    int32_t min = 0, max = count;
    while (min != max) {
        int32_t probe = (min + max) / 2;
        int8_t c = (*compare)(elements[probe], tok);
        if (c > 0) {
            max = probe;
        } else {
            min = probe + 1;
        }
    }
    if (ensureCapacity(count + 1, status)) {
        for (int32_t i = count; i > min; --i) {
            elements[i] = elements[i - 1];
        }
        elements[min] = tok;
        ++count;
    }
}

void UVector::sort(USortComparator *compare, UErrorCode &status) {
    if (U_SUCCESS(status)) {
        // Passes the address of the local function pointer, which sortComparator dereferences; it
        // only has to live until this call returns.
        uprv_sortArray(elements, count, sizeof(UHashTok), sortComparator, &compare, FALSE, &status);
    }
}

// Orders by signed integer value, so it is meant for vectors filled through the integer forms.
void UVector::sorti(UErrorCode &status) {
    if (U_SUCCESS(status)) {
        uprv_sortArray(elements, count, sizeof(UHashTok), sortiComparator, nullptr, FALSE, &status);
    }
}

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UStack)

UStack::UStack(UErrorCode &status) : UVector(status) {}

UStack::UStack(int32_t initialCapacity, UErrorCode &status) : UVector(initialCapacity, status) {}

UStack::UStack(UObjectDeleter *d, UKeyComparator *c, UErrorCode &status) : UVector(d, c, status) {}

UStack::UStack(UObjectDeleter *d, UKeyComparator *c, int32_t initialCapacity, UErrorCode &status)
    : UVector(d, c, initialCapacity, status) {}

UStack::~UStack() {}

// The deleter is not called, so the caller owns the popped object. Null can mean an empty stack or
// a stored null.
void *UStack::pop() {
    int32_t n = size() - 1;
    return n >= 0 ? orphanElementAt(n) : nullptr;
}

int32_t UStack::popi() {
    int32_t n = size() - 1;
    int32_t result = 0;
    if (n >= 0) {
        // The value must be read before the slot is removed, since orphanElementAt returns only
        // the pointer view.
        result = elementAti(n);
        orphanElementAt(n);
    }
    return result;
}

// Gives the distance from the top counted from 1: in a stack of 3, index 2 gives 1 and index 0
// gives 3. The -1 for not found passes through unchanged.
int32_t UStack::search(void *obj) const {
    int32_t i = indexOf(obj);
    return (i >= 0) ? size() - i : i;
}

U_NAMESPACE_END
