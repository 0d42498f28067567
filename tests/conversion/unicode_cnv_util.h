// Helpers of the Unicode converters' tests over the converter harness of
// tests/support: hex input, the faulty input of the last error, whole runs
// with room for any escape text, and the streamed-against-whole check with
// the one allowance these converters need beyond the harness's own.
#ifndef QELTEST_UNICODE_CNV_UTIL_H
#define QELTEST_UNICODE_CNV_UTIL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel/ucnv.h"
#include "support/cnv_harness.h"

namespace unicnvtest {

using qeltest::FromURun;
using qeltest::hex;
using qeltest::ToURun;

// "41 00 FF" or "4100FF" to bytes.
inline std::string bytesOf(const char *hexText) {
    std::string b;
    int nibble = -1;
    for (const char *p = hexText; *p; ++p) {
        int v = *p >= '0' && *p <= '9' ? *p - '0' : *p >= 'A' && *p <= 'F' ? *p - 'A' + 10
                : *p >= 'a' && *p <= 'f'                                   ? *p - 'a' + 10
                                                                           : -1;
        if (v < 0) {
            continue;
        }
        if (nibble < 0) {
            nibble = v;
        } else {
            b.push_back((char)(nibble << 4 | v));
            nibble = -1;
        }
    }
    return b;
}

// The faulty input the converter last handed to a callback.
inline std::string invalidBytes(UConverter *cnv) {
    char bad[32];
    int8_t len = (int8_t)sizeof bad;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_getInvalidChars(cnv, bad, &len, &err);
    return U_SUCCESS(err) ? std::string(bad, len) : "?";
}

inline std::u16string invalidUnits(UConverter *cnv) {
    UChar bad[8];
    int8_t len = 8;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_getInvalidUChars(cnv, bad, &len, &err);
    return U_SUCCESS(err) ? std::u16string(bad, bad + len) : u"?";
}

// Whole runs with room for everything, escapes of every byte included.
inline ToURun wholeToU(UConverter *cnv, const std::string &in, bool offsets = true) {
    return qeltest::runToUnicode(cnv, in, {}, (int32_t)(in.size() * 8 + 64), offsets);
}
inline FromURun wholeFromU(UConverter *cnv, const std::u16string &in, bool offsets = true) {
    return qeltest::runFromUnicode(cnv, in, {}, (int32_t)(in.size() * 48 + 64), offsets);
}

// A UTF-16 lead surrogate before a unit that is not a trail is faulty by
// itself; when the lead and the first byte of the next unit came in an
// earlier call, the converter keeps that byte for the next call, so the
// streamed run stops one byte further than the whole one.
inline bool leadHeldBack(const std::string &invalid) {
    return invalid.size() == 2 &&
           (((uint8_t)invalid[0] & 0xfc) == 0xd8 || ((uint8_t)invalid[1] & 0xfc) == 0xd8);
}

inline ::testing::AssertionResult streamedLikeWhole(const ToURun &whole, const std::string &wholeInvalid,
                                                    ToURun part, const std::string &partInvalid) {
    if (U_FAILURE(whole.error) && partInvalid != wholeInvalid) {
        return ::testing::AssertionFailure() << "faulty input " << hex(partInvalid) << " instead of "
                                             << hex(wholeInvalid);
    }
    if (leadHeldBack(wholeInvalid) && part.consumed == whole.consumed + 1) {
        part.consumed = whole.consumed;
    }
    return qeltest::sameAsWhole(whole, part);
}

inline ::testing::AssertionResult streamedLikeWhole(const FromURun &whole, const std::u16string &wholeInvalid,
                                                    const FromURun &part, const std::u16string &partInvalid) {
    if (U_FAILURE(whole.error) && partInvalid != wholeInvalid) {
        return ::testing::AssertionFailure() << "faulty input " << hex(partInvalid) << " instead of "
                                             << hex(wholeInvalid);
    }
    return qeltest::sameAsWhole(whole, part);
}

}  // namespace unicnvtest

#endif
