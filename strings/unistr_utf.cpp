// UnicodeString conversions to and from UTF-8 and UTF-32. Ill-formed input
// (unpaired surrogates, invalid UTF-8 or code point values) becomes U+FFFD.

#include "qel/unistr.h"

#include "foundation/cmemory.h"
#include "qel/ustring.h"
#include "strings/unistr_impl.h"

namespace impl = qel_unistr_impl;

// Conversions hand raw buffers to the ustring functions, which report the full output length even
// when the buffer is too small. Sink output and fromUTF32 use that length to retry with enough
// room, while the caller-buffer forms return it. Strings are filled by opening their storage with
// getBuffer, writing, then closing it with releaseBuffer before anything else changes them.
U_NAMESPACE_BEGIN

void UnicodeString::toUTF8(ByteSink &sink) const {
    int32_t length16 = length();
    if (length16 == 0) {
        return;
    }
    char stackBuffer[1024];
    int32_t capacity = (int32_t)sizeof(stackBuffer);
    // Computed in 64 bits because lengths above 715,827,882 would overflow int32_t when tripled.
    int64_t hint = (int64_t)length16 * 3;  // every unit takes at most 3 bytes
    UBool utf8IsOwned = FALSE;
    // The sink may return its own memory or stackBuffer, and updates capacity to match. For 2000
    // units it is asked for at least 1024 bytes and told 6000 would be ideal.
    char *utf8 = sink.GetAppendBuffer(length16 < capacity ? length16 : capacity,
                                      hint > INT32_MAX ? INT32_MAX : (int32_t)hint, stackBuffer, capacity,
                                      &capacity);
    int32_t length8 = 0;
    UErrorCode errorCode = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8, capacity, &length8, getArrayStart(), length16, 0xfffd, nullptr, &errorCode);
    if (errorCode == U_BUFFER_OVERFLOW_ERROR) {
        // The failed first pass left the exact byte count in length8, so the second pass fits; no
        // terminator is needed because Append takes a length.
        utf8 = static_cast<char *>(uprv_malloc((size_t)length8));
        if (utf8 != nullptr) {
            utf8IsOwned = TRUE;
            // Must be cleared, since the conversion does nothing when entered with a failure code.
            errorCode = U_ZERO_ERROR;
            u_strToUTF8WithSub(utf8, length8, &length8, getArrayStart(), length16, 0xfffd, nullptr, &errorCode);
        } else {
            errorCode = U_MEMORY_ALLOCATION_ERROR;
        }
    }
    if (U_SUCCESS(errorCode)) {
        sink.Append(utf8, length8);
    }
    // Freed only after Append has consumed the bytes; sink and stack buffers are not ours to free.
    if (utf8IsOwned) {
        uprv_free(utf8);
    }
}

int32_t UnicodeString::toUTF8(int32_t start, int32_t len, char *target, int32_t capacity) const {
    pinIndices(start, len);
    int32_t length8 = 0;
    UErrorCode errorCode = U_ZERO_ERROR;  // an overflow is not reported: the caller measures
    // A result above capacity tells the caller that target was too small.
    u_strToUTF8WithSub(target, capacity, &length8, getArrayStart() + start, len, 0xfffd, nullptr, &errorCode);
    return length8;
}

int32_t UnicodeString::toUTF32(UChar32 *utf32, int32_t capacity, UErrorCode &errorCode) const {
    int32_t length32 = 0;
    if (U_SUCCESS(errorCode)) {
        // A null buffer with capacity 0 is accepted, which lets callers measure first.
        if (capacity < 0 || (utf32 == nullptr && capacity > 0)) {
            errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        } else {
            u_strToUTF32WithSub(utf32, capacity, &length32, getArrayStart(), length(), 0xfffd, nullptr, &errorCode);
        }
    }
    return length32;
}

UnicodeString &UnicodeString::setToUTF8(const StringPiece &utf8) {
    if (fFlags & kOpenGetBuffer) {
        return *this;
    }
    unBogus();
    int32_t length = utf8.length();
    // The strict bound keeps length + 1 within kMaxCapacity.
    if (length < 0 || length >= impl::kMaxCapacity) {
        setToBogus();
        return *this;
    }
    // The UTF-16 form never has more units than the UTF-8 form has bytes.
    int32_t capacity = length < US_STACKBUF_SIZE ? (int32_t)US_STACKBUF_SIZE : length + 1;
    UChar *utf16 = getBuffer(capacity);
    if (utf16 == nullptr) {
        return *this;  // out of memory: already bogus
    }
    int32_t length16 = 0;
    UErrorCode errorCode = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16, getCapacity(), &length16, utf8.data(), length, 0xfffd, nullptr, &errorCode);
    // Closed before the error check, so that a failure does not leave the buffer open.
    releaseBuffer(length16);
    if (U_FAILURE(errorCode)) {
        setToBogus();
    }
    return *this;
}

UnicodeString UnicodeString::fromUTF8(const StringPiece &utf8) {
    UnicodeString result;
    result.setToUTF8(utf8);
    return result;
}

UnicodeString UnicodeString::fromUTF32(const UChar32 *utf32, int32_t length) {
    UnicodeString result;
    // A length of -1 means zero-terminated input; null is accepted only with length 0.
    if (length < -1 || (utf32 == nullptr && length != 0)) {
        result.setToBogus();
        return result;
    }
    int32_t capacity;
    if (length <= US_STACKBUF_SIZE) {
        capacity = US_STACKBUF_SIZE;
    } else {
        // Leaves room for some surrogate pairs: 1000 code points get 1000 + 62 + 4 = 1066 units.
        int64_t c = (int64_t)length + (length >> 4) + 4;
        capacity = c > INT32_MAX ? INT32_MAX : (int32_t)c;
    }
    for (;;) {
        UChar *utf16 = result.getBuffer(capacity);
        if (utf16 == nullptr) {
            result.setToBogus();  // out of memory or too long: never retry
            break;
        }
        int32_t length16 = 0;
        UErrorCode errorCode = U_ZERO_ERROR;
        u_strFromUTF32WithSub(utf16, result.getCapacity(), &length16, utf32, length, 0xfffd, nullptr,
                              &errorCode);
        result.releaseBuffer(length16);
        // The INT32_MAX test keeps length16 + 1 from overflowing. If all 1000 code points are
        // supplementary, 1066 units overflow and the retry asks for 2001.
        if (errorCode == U_BUFFER_OVERFLOW_ERROR && length16 < INT32_MAX) {
            capacity = length16 + 1;
            continue;
        }
        if (U_FAILURE(errorCode)) {
            result.setToBogus();
        }
        break;
    }
    return result;
}

U_NAMESPACE_END
