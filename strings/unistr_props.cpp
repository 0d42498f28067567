// UnicodeString operations that depend on character properties or escape
// syntax: trim and unescape.

#include "qel/unistr.h"

#include "qel/uchar.h"
#include "qel/utf16.h"
#include "qel/ustring.h"

namespace {

// The character reader for unescapeAt over a UnicodeString.
UChar stringCharAt(int32_t offset, void *context) {
    return static_cast<const qel::UnicodeString *>(context)->charAt(offset);
}

inline bool isTrimmed(UChar32 c) { return c == 0x20 || u_isWhitespace(c); }

}  // namespace

U_NAMESPACE_BEGIN

UnicodeString &UnicodeString::trim() {
    if (isBogus() || (fFlags & kOpenGetBuffer)) {
        return *this;
    }
    const UChar *array = getArrayStart();
    int32_t oldLength = this->length();
    int32_t length = oldLength;
    // Trailing white space first: it only lowers the length.
    while (length > 0) {
        int32_t i = length;
        UChar32 c = array[--i];
        if (U16_IS_TRAIL(c) && i > 0 && U16_IS_LEAD(array[i - 1])) {
            c = U16_GET_SUPPLEMENTARY(array[i - 1], c);
            --i;
        }
        if (!isTrimmed(c)) {
            break;
        }
        length = i;
    }
    if (length < oldLength) {
        setLength(length);
    }
    int32_t start = 0;
    while (start < length) {
        int32_t i = start;
        UChar32 c = array[i++];
        if (U16_IS_LEAD(c) && i < length && U16_IS_TRAIL(array[i])) {
            c = U16_GET_SUPPLEMENTARY(c, array[i]);
            ++i;
        }
        if (!isTrimmed(c)) {
            break;
        }
        start = i;
    }
    if (start > 0) {
        // For a read-only alias this only moves the array pointer.
        doReplace(0, start, nullptr, 0, 0);
    }
    return *this;
}

UChar32 UnicodeString::unescapeAt(int32_t &offset) const {
    return u_unescapeAt(stringCharAt, &offset, length(), const_cast<UnicodeString *>(this));
}

UnicodeString UnicodeString::unescape() const {
    UnicodeString result(length(), (UChar32)0, (int32_t)0);
    const UChar *array = getBuffer();
    int32_t len = length();
    int32_t prev = 0;
    for (int32_t i = 0;;) {
        if (i == len) {
            result.append(array, prev, len - prev);
            break;
        }
        if (array[i++] == 0x5c) {
            result.append(array, prev, (i - 1) - prev);
            UChar32 c = unescapeAt(i);  // advances i past the escape
            if (c < 0) {
                result.remove();  // an invalid escape invalidates the whole result
                break;
            }
            result.append(c);
            prev = i;
        }
    }
    return result;
}

U_NAMESPACE_END
