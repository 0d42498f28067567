// Names of the status codes, from the same list as the enumeration.

#include "qel/utypes.h"

namespace {

struct ErrorName {
    int32_t code;
    const char *name;
};

constexpr ErrorName kNames[] = {
#define U_ERROR_RANGE(family, first)
#define U_ERROR_CODE(name, value) {value, #name},
#include "qel/uerrcodes.inc"
#undef U_ERROR_CODE
#undef U_ERROR_RANGE
};

constexpr int32_t kNameCount = (int32_t)(sizeof(kNames) / sizeof(kNames[0]));

// The lookup below relies on strictly ascending codes.
constexpr bool ascending() {
    for (int32_t i = 1; i < kNameCount; ++i) {
        if (kNames[i - 1].code >= kNames[i].code) {
            return false;
        }
    }
    return true;
}
static_assert(ascending(), "status code list must be in ascending order");
static_assert(kNameCount == 9 + 31 + 35 + 13 + 14 + 20 + 9 + 2, "status code count");

constexpr char kBogus[] = "[BOGUS UErrorCode]";

}  // namespace

U_CAPI const char *U_EXPORT2 u_errorName(UErrorCode code) {
    int32_t c = code;
    int32_t lo = 0, hi = kNameCount;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (kNames[mid].code < c) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo < kNameCount && kNames[lo].code == c) {
        return kNames[lo].name;
    }
    // Includes the three unnamed codes 0x1010D..0x1010F of the format-parse range.
    return kBogus;
}
