// The standard conversion callbacks: stop, skip, substitute and escape in
// both directions, with their option strings (qel/ucnv_err.h).

#include "qel/ucnv_err.h"

#include "conversion/ucnv_cnv.h"
#include "qel/ucnv_cb.h"

namespace {

// Reset, close and clone notices are no errors to handle.
inline bool isNotice(UConverterCallbackReason reason) { return reason > UCNV_IRREGULAR; }

// SKIP and SUBSTITUTE handle every error without a context, and only
// unassigned input with the "i" option; any other context leaves the error.
inline bool handles(const void *context, UConverterCallbackReason reason) {
    if (context == nullptr) {
        return true;
    }
    return *static_cast<const char *>(context) == 'i' && reason == UCNV_UNASSIGNED;
}

inline char optionOf(const void *context) {
    return context == nullptr ? 0 : *static_cast<const char *>(context);
}

// Appends value in hex (upper case) with at least minDigits digits.
int32_t appendHex(UChar *dest, uint32_t value, int32_t minDigits) {
    UChar digits[8];
    int32_t n = 0;
    do {
        digits[n++] = (UChar)"0123456789ABCDEF"[value & 0xf];
        value >>= 4;
    } while (value != 0);
    while (n < minDigits) {
        digits[n++] = u'0';
    }
    for (int32_t i = 0; i < n; ++i) {
        dest[i] = digits[n - 1 - i];
    }
    return n;
}

int32_t appendDecimal(UChar *dest, uint32_t value) {
    UChar digits[10];
    int32_t n = 0;
    do {
        digits[n++] = (UChar)(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int32_t i = 0; i < n; ++i) {
        dest[i] = digits[n - 1 - i];
    }
    return n;
}

int32_t appendASCII(UChar *dest, const char *s) {
    int32_t n = 0;
    while (s[n] != 0) {
        dest[n] = (UChar)s[n];
        ++n;
    }
    return n;
}

// Longest escape text of one faulty byte ("&#255;", "&#xFF;").
constexpr int32_t kMaxByteEscape = 6;

// A to-Unicode escape written whole into a full target must fit the
// converter's overflow buffer, with the two units getNextUChar may keep in
// front of it; the counts of both overflow buffers are int8_t.
static_assert(UCNV_MAX_CHAR_LEN * kMaxByteEscape + 2 <= UCNV_UNIT_OVERFLOW_LENGTH,
              "the longest to-Unicode escape fits the unit overflow");
static_assert(UCNV_UNIT_OVERFLOW_LENGTH <= 127 && UCNV_BYTE_OVERFLOW_LENGTH <= 127,
              "overflow lengths fit their int8_t counts");
// A from-Unicode escape (at most UCNV_ERROR_BUFFER_LENGTH units, twelve for
// a surrogate pair) in a charset of four bytes a unit.
static_assert(12 * 4 <= UCNV_BYTE_OVERFLOW_LENGTH, "the longest from-Unicode escape fits the byte overflow");

}  // namespace

U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_STOP(const void *, UConverterFromUnicodeArgs *, const UChar *, int32_t,
                                                UChar32, UConverterCallbackReason, UErrorCode *) {}

U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_STOP(const void *, UConverterToUnicodeArgs *, const char *, int32_t,
                                              UConverterCallbackReason, UErrorCode *) {}

U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_SKIP(const void *context, UConverterFromUnicodeArgs *, const UChar *,
                                                int32_t, UChar32, UConverterCallbackReason reason,
                                                UErrorCode *err) {
    if (isNotice(reason) || !handles(context, reason)) {
        return;
    }
    *err = U_ZERO_ERROR;
}

U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_SUBSTITUTE(const void *context, UConverterFromUnicodeArgs *fromArgs,
                                                      const UChar *, int32_t, UChar32,
                                                      UConverterCallbackReason reason, UErrorCode *err) {
    if (isNotice(reason) || !handles(context, reason)) {
        return;
    }
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteSub(fromArgs, 0, err);
}

U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_ESCAPE(const void *context, UConverterFromUnicodeArgs *fromArgs,
                                                  const UChar *codeUnits, int32_t length, UChar32 codePoint,
                                                  UConverterCallbackReason reason, UErrorCode *err) {
    if (isNotice(reason)) {
        return;
    }
    // The escape text goes through the charset; characters of it that the
    // charset lacks get SUBSTITUTE instead of recursing into ESCAPE.
    UConverterFromUCallback original = nullptr;
    const void *originalContext = nullptr;
    UErrorCode err2 = U_ZERO_ERROR;
    ucnv_setFromUCallBack(fromArgs->converter, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, &original,
                          &originalContext, &err2);
    if (U_FAILURE(err2)) {
        *err = err2;
        return;
    }
    if (length < 0) {
        length = 0;
    } else if (length > 2) {
        length = 2;  // one code point: at most a surrogate pair
    }
    // The longest text: "%UD834%UDD1E" (12 units).
    UChar text[UCNV_ERROR_BUFFER_LENGTH];
    int32_t n = 0;
    // For one unit, the C, D, X and U forms escape that unit, so that an
    // unpaired surrogate is spelled by its own value.
    uint32_t value = length == 2 ? (uint32_t)codePoint : (length == 1 ? codeUnits[0] : (uint32_t)codePoint);
    switch (optionOf(context)) {
    case 'J':
        for (int32_t i = 0; i < length; ++i) {
            n += appendASCII(text + n, "\\u");
            n += appendHex(text + n, codeUnits[i], 4);
        }
        break;
    case 'C':
        if (length == 2) {
            n += appendASCII(text + n, "\\U");
            n += appendHex(text + n, value, 8);
        } else {
            n += appendASCII(text + n, "\\u");
            n += appendHex(text + n, value, 4);
        }
        break;
    case 'D':
        n += appendASCII(text + n, "&#");
        n += appendDecimal(text + n, value);
        text[n++] = u';';
        break;
    case 'X':
        n += appendASCII(text + n, "&#x");
        n += appendHex(text + n, value, 1);
        text[n++] = u';';
        break;
    case 'U':
        n += appendASCII(text + n, "{U+");
        n += appendHex(text + n, value, 4);
        text[n++] = u'}';
        break;
    case 'S':
        text[n++] = u'\\';
        n += appendHex(text + n, (uint32_t)codePoint, 1);
        text[n++] = u' ';
        break;
    default:
        for (int32_t i = 0; i < length; ++i) {
            n += appendASCII(text + n, "%U");
            n += appendHex(text + n, codeUnits[i], 4);
        }
        break;
    }
    const UChar *src = text;
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteUChars(fromArgs, &src, text + n, 0, err);
    err2 = U_ZERO_ERROR;
    ucnv_setFromUCallBack(fromArgs->converter, original, originalContext, nullptr, nullptr, &err2);
    if (U_FAILURE(err2)) {
        *err = err2;
    }
}

U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_SKIP(const void *context, UConverterToUnicodeArgs *, const char *, int32_t,
                                              UConverterCallbackReason reason, UErrorCode *err) {
    if (isNotice(reason) || !handles(context, reason)) {
        return;
    }
    *err = U_ZERO_ERROR;
}

U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_SUBSTITUTE(const void *context, UConverterToUnicodeArgs *toArgs,
                                                    const char *, int32_t, UConverterCallbackReason reason,
                                                    UErrorCode *err) {
    if (isNotice(reason) || !handles(context, reason)) {
        return;
    }
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteSub(toArgs, 0, err);
}

U_CAPI void U_EXPORT2 UCNV_TO_U_CALLBACK_ESCAPE(const void *context, UConverterToUnicodeArgs *toArgs,
                                                const char *codeUnits, int32_t length,
                                                UConverterCallbackReason reason, UErrorCode *err) {
    if (isNotice(reason)) {
        return;
    }
    // Room for the longest form of every byte of the longest faulty input
    // the engine hands out (8 bytes of "&#255;"); a caller's own callback
    // that forwards more bytes gets the escapes of as many as fit.
    UChar text[UCNV_MAX_CHAR_LEN * kMaxByteEscape];
    int32_t n = 0;
    const char option = optionOf(context);
    for (int32_t i = 0; i < length && n + kMaxByteEscape <= (int32_t)(sizeof text / sizeof text[0]); ++i) {
        uint32_t b = (uint8_t)codeUnits[i];
        switch (option) {
        case 'D':
            n += appendASCII(text + n, "&#");
            n += appendDecimal(text + n, b);
            text[n++] = u';';
            break;
        case 'X':
            n += appendASCII(text + n, "&#x");
            n += appendHex(text + n, b, 1);
            text[n++] = u';';
            break;
        case 'C':
            n += appendASCII(text + n, "\\x");
            n += appendHex(text + n, b, 2);
            break;
        default:
            n += appendASCII(text + n, "%X");
            n += appendHex(text + n, b, 2);
            break;
        }
    }
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(toArgs, text, n, 0, err);
}
