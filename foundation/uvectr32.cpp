/*
 * UVector32.
 */
#include "foundation/uvectr32.h"

#include "foundation/cmemory.h"

// Backs a growable int32_t array with one heap block, of which the first count slots are in use
// and capacity slots are allocated. Methods that add elements pass through the inline
// ensureCapacity, which calls expandCapacity only when the block is too small, and they write only
// after it succeeds, so a failed growth leaves the contents alone. Growth can move the block, so a
// pointer from getBuffer must be fetched again afterwards. Removal only lowers count and keeps the
// block. A positive maxCapacity caps growth.
U_NAMESPACE_BEGIN

namespace {

constexpr int32_t DEFAULT_CAPACITY = 8;
/* Largest element count whose byte size fits in int32_t. */
constexpr int32_t MAX_ELEMENTS = (int32_t)(INT32_MAX / sizeof(int32_t));

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UVector32)

UVector32::UVector32(UErrorCode &status)
    : count(0), capacity(0), maxCapacity(0), elements(nullptr) {
    // With a failure already in status, the vector stays empty with a null array and capacity 0; a
    // later call with a good status can still allocate through expandCapacity.
    if (U_FAILURE(status)) {
        return;
    }
    elements = static_cast<int32_t *>(uprv_malloc(sizeof(int32_t) * DEFAULT_CAPACITY));
    if (elements == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    } else {
        capacity = DEFAULT_CAPACITY;
    }
}

UVector32::UVector32(int32_t initialCapacity, UErrorCode &status)
    : count(0), capacity(0), maxCapacity(0), elements(nullptr) {
    if (U_FAILURE(status)) {
        return;
    }
    // A request whose byte size would not fit in int32_t also falls back to the default, without
    // setting an error.
    if (initialCapacity < 1 || initialCapacity > MAX_ELEMENTS) {
        initialCapacity = DEFAULT_CAPACITY;
    }
    if (maxCapacity > 0 && maxCapacity < initialCapacity) {
        initialCapacity = maxCapacity;
    }
    elements = static_cast<int32_t *>(uprv_malloc(sizeof(int32_t) * (size_t)initialCapacity));
    if (elements == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
    } else {
        capacity = initialCapacity;
    }
}

UVector32::~UVector32() {
    uprv_free(elements);
    elements = nullptr;
}

void UVector32::assign(const UVector32 &other, UErrorCode &status) {
    if (ensureCapacity(other.count, status)) {
        // Both arrays may be null when other is empty, so the copy is skipped and only the count
        // changes.
        if (other.count > 0) {
            uprv_memcpy(elements, other.elements, sizeof(int32_t) * (size_t)other.count);
        }
        count = other.count;
    }
}

UBool UVector32::operator==(const UVector32 &other) const { return equals(other); }

void UVector32::addElement(int32_t elem, UErrorCode &status) {
    if (ensureCapacity(count + 1, status)) {
        elements[count] = elem;
        count++;
    }
}

void UVector32::setElementAt(int32_t elem, int32_t index) {
    if (0 <= index && index < count) {
        elements[index] = elem;
    }
}

void UVector32::insertElementAt(int32_t elem, int32_t index, UErrorCode &status) {
    // The index is tested first, so a bad one neither grows the array nor touches status.
    if (0 <= index && index <= count && ensureCapacity(count + 1, status)) {
        // Shifting from the end keeps each value from being overwritten before it is moved.
        for (int32_t i = count; i > index; --i) {
            elements[i] = elements[i - 1];
        }
        elements[index] = elem;
        ++count;
    }
}

UBool UVector32::equals(const UVector32 &other) const {
    if (count != other.count) {
        return FALSE;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (elements[i] != other.elements[i]) {
            return FALSE;
        }
    }
    return TRUE;
}

int32_t UVector32::indexOf(int32_t key, int32_t startIndex) const {
    if (startIndex < 0) {
        startIndex = 0;
    }
    for (int32_t i = startIndex; i < count; ++i) {
        if (key == elements[i]) {
            return i;
        }
    }
    return -1;
}

// Multiplicity is ignored: a vector holding one 5 contains all of {5, 5}. An empty other gives
// TRUE.
UBool UVector32::containsAll(const UVector32 &other) const {
    for (int32_t i = 0; i < other.count; ++i) {
        if (indexOf(other.elements[i]) < 0) {
            return FALSE;
        }
    }
    return TRUE;
}

UBool UVector32::containsNone(const UVector32 &other) const {
    for (int32_t i = 0; i < other.count; ++i) {
        if (indexOf(other.elements[i]) >= 0) {
            return FALSE;
        }
    }
    return TRUE;
}

// Each entry of other removes at most one match: {3, 3, 3} with other {3} leaves {3, 3}, while
// other {3, 3} leaves {3}.
UBool UVector32::removeAll(const UVector32 &other) {
    UBool changed = FALSE;
    for (int32_t i = 0; i < other.count; ++i) {
        int32_t j = indexOf(other.elements[i]);
        if (j >= 0) {
            removeElementAt(j);
            changed = TRUE;
        }
    }
    return changed;
}

UBool UVector32::retainAll(const UVector32 &other) {
    UBool changed = FALSE;
    // Going backwards means a removal shifts only elements already examined, so none is skipped.
    for (int32_t j = count - 1; j >= 0; --j) {
        if (other.indexOf(elements[j]) < 0) {
            removeElementAt(j);
            changed = TRUE;
        }
    }
    return changed;
}

void UVector32::removeElementAt(int32_t index) {
    if (0 <= index && index < count) {
        for (int32_t i = index; i < count - 1; ++i) {
            elements[i] = elements[i + 1];
        }
        --count;
    }
}

UBool UVector32::expandCapacity(int32_t minimumCapacity, UErrorCode &status) {
    if (U_FAILURE(status)) {
        return FALSE;
    }
    // The inline ensureCapacity returns TRUE for a negative request before getting here, so this
    // error arises only from direct calls.
    if (minimumCapacity < 0) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    if (capacity >= minimumCapacity) {
        return TRUE;
    }
    // The limit is tested against the requested minimum, not the doubled size, so the clipping
    // below can never drop under what the caller needs.
    if (maxCapacity > 0 && minimumCapacity > maxCapacity) {
        status = U_BUFFER_OVERFLOW_ERROR;
        return FALSE;
    }
    if (capacity > (INT32_MAX - 1) / 2) {
        status = U_ILLEGAL_ARGUMENT_ERROR;  // doubling would overflow
        return FALSE;
    }
    // Doubling keeps repeated appends cheap. From capacity 8, a request for 9 gives 16 and a
    // request for 20 gives 20; with a maximum of 12, the request for 9 gives 12.
    int32_t newCap = capacity * 2;
    if (newCap < minimumCapacity) {
        newCap = minimumCapacity;
    }
    if (maxCapacity > 0 && newCap > maxCapacity) {
        newCap = maxCapacity;
    }
    if (newCap > MAX_ELEMENTS) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return FALSE;
    }
    int32_t *newElems;
    // The array is null after a constructor that allocated nothing; capacity is then 0, so newCap
    // equals the requested minimum.
    if (elements == nullptr) {
        newElems = static_cast<int32_t *>(uprv_malloc(sizeof(int32_t) * (size_t)newCap));
    } else {
        newElems = static_cast<int32_t *>(uprv_realloc(elements, sizeof(int32_t) * (size_t)newCap));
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

void UVector32::setMaxCapacity(int32_t limit) {
    if (limit < 0) {
        limit = 0;
    }
    if (limit == 0) {
        maxCapacity = 0;
        return;
    }
    // A limit that the present array already respects is only recorded; expandCapacity applies it
    // at the next growth.
    if (limit >= capacity) {
        maxCapacity = limit;
        return;
    }
    // The current array is larger than the new limit: shrink it.
    int32_t *newElems = static_cast<int32_t *>(uprv_realloc(elements, sizeof(int32_t) * (size_t)limit));
    if (newElems == nullptr) {
        return;  // everything stays as it was
    }
    elements = newElems;
    maxCapacity = limit;
    capacity = limit;
    // Elements past the limit are lost: with capacity 8, count 6 and limit 4, the first four
    // remain.
    if (count > capacity) {
        count = capacity;
    }
}

void UVector32::setSize(int32_t newSize) {
    if (newSize < 0) {
        return;
    }
    if (newSize > count) {
        // There is no status parameter, so a failed growth is visible to the caller only as an
        // unchanged size().
        UErrorCode ec = U_ZERO_ERROR;
        if (!ensureCapacity(newSize, ec)) {
            return;
        }
        // Slots past count may hold leftovers from removed elements, so they are cleared before
        // becoming visible.
        for (int32_t i = count; i < newSize; ++i) {
            elements[i] = 0;
        }
    }
    count = newSize;
}

// The vector must already be in ascending order, or the search lands at an arbitrary position.
void UVector32::sortedInsert(int32_t tok, UErrorCode &status) {
    // Binary search for the first element greater than tok.
    int32_t min = 0, max = count;
    // Everything before min is <= tok and everything from max on is greater. For {1, 3, 3, 5} and
    // tok 3, probe 2 sets min to 3, probe 3 sets max to 3, and the new 3 goes in at index 3, after
    // its equals.
    while (min != max) {
        int32_t probe = (min + max) / 2;
        if (elements[probe] > tok) {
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

U_NAMESPACE_END
