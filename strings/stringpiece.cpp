// StringPiece: constructors with pinned positions and byte equality.

#include "qel/stringpiece.h"

#include <string.h>

#include "foundation/cmemory.h"

// Refers to a run of bytes by pointer and length without copying, so the bytes must outlive the
// piece. Positions and lengths out of range are pinned.
U_NAMESPACE_BEGIN

const int32_t StringPiece::npos;

StringPiece::StringPiece(const char *str) : ptr_(str), length_(str == nullptr ? 0 : (int32_t)strlen(str)) {}

StringPiece::StringPiece(const StringPiece &x, int32_t pos) {
    if (pos < 0) {
        pos = 0;
    } else if (pos > x.length_) {
        pos = x.length_;
    }
    ptr_ = x.ptr_ + pos;
    length_ = x.length_ - pos;
}

StringPiece::StringPiece(const StringPiece &x, int32_t pos, int32_t len) {
    if (pos < 0) {
        pos = 0;
    } else if (pos > x.length_) {
        pos = x.length_;
    }
    // pos is already within 0..x.length_, so the remainder cannot be negative. From a piece of 5
    // bytes, pos 3 and len 9 give the last 2 bytes.
    if (len < 0) {
        len = 0;
    } else if (len > x.length_ - pos) {
        len = x.length_ - pos;
    }
    ptr_ = x.ptr_ + pos;
    length_ = len;
}

void StringPiece::set(const char *str) {
    ptr_ = str;
    length_ = str == nullptr ? 0 : (int32_t)strlen(str);
}

UBool operator==(const StringPiece &x, const StringPiece &y) {
    int32_t len = x.size();
    if (len != y.size()) {
        return FALSE;
    }
    // Two empty pieces are equal without a look at their pointers, which may be null.
    return len == 0 || uprv_memcmp(x.data(), y.data(), (size_t)len) == 0;
}

U_NAMESPACE_END
