// ByteSink defaults and CheckedArrayByteSink.

#include "qel/bytestream.h"

#include "foundation/cmemory.h"

// Delivers bytes either through a caller's scratch buffer or straight into a fixed array.
// CheckedArrayByteSink keeps 0 <= size_ <= capacity_, drops what does not fit and records that in
// overflowed_.
U_NAMESPACE_BEGIN

ByteSink::~ByteSink() {}

char *ByteSink::GetAppendBuffer(int32_t min_capacity, int32_t /*desired_capacity_hint*/, char *scratch,
                                int32_t scratch_capacity, int32_t *result_capacity) {
    if (min_capacity < 1 || scratch_capacity < min_capacity) {
        *result_capacity = 0;
        return nullptr;
    }
    *result_capacity = scratch_capacity;
    return scratch;
}

void ByteSink::Flush() {}

CheckedArrayByteSink::CheckedArrayByteSink(char *outbuf, int32_t capacity)
    : outbuf_(outbuf), capacity_(capacity < 0 ? 0 : capacity), size_(0), overflowed_(FALSE) {}

CheckedArrayByteSink::~CheckedArrayByteSink() {}

void CheckedArrayByteSink::Append(const char *bytes, int32_t n) {
    if (n <= 0) {
        return;
    }
    // With capacity 5 and size 3, appending 4 bytes stores 2, sets overflowed_ and leaves size_ at
    // 5.
    int32_t available = capacity_ - size_;
    if (n > available) {
        n = available;
        overflowed_ = TRUE;
    }
    // Bytes written into the buffer from GetAppendBuffer are already in place.
    if (n > 0 && bytes != (outbuf_ + size_)) {
        uprv_memcpy(outbuf_ + size_, bytes, (size_t)n);
    }
    size_ += n;
}

char *CheckedArrayByteSink::GetAppendBuffer(int32_t min_capacity, int32_t /*desired_capacity_hint*/,
                                            char *scratch, int32_t scratch_capacity, int32_t *result_capacity) {
    if (min_capacity < 1 || scratch_capacity < min_capacity) {
        *result_capacity = 0;
        return nullptr;
    }
    // Offering the free tail of the array lets the caller write in place, and Append() then
    // recognizes the pointer and only advances size_. If the tail is shorter than min_capacity,
    // scratch is returned and Append() has to copy.
    int32_t available = capacity_ - size_;
    if (available >= min_capacity) {
        *result_capacity = available;
        return outbuf_ + size_;
    }
    *result_capacity = scratch_capacity;
    return scratch;
}

U_NAMESPACE_END
