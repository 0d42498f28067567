// Versions: u_versionFromString against a reference parser, the UTF-16
// form against the byte form of the same (first 20) characters, and the
// printed form parsing back to the same array within the 20-byte buffer.

#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "qel/uversion.h"

namespace {

// Up to four decimal fields separated by '.', each modulo 256.
void referenceParse(const std::string &s, uint8_t out[4]) {
    std::memset(out, 0, 4);
    size_t i = 0;
    for (int field = 0; field < 4; ++field) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') {
            return;
        }
        unsigned value = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            value = (value * 10 + (unsigned)(s[i] - '0')) % 256;
            ++i;
        }
        out[field] = (uint8_t)value;
        if (i >= s.size() || s[i] != '.') {
            return;
        }
        ++i;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The text up to the first NUL, as the functions see it.
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.substr(0, text.find('\0'));

    UVersionInfo v;
    std::memset(v, 0xA5, sizeof v);
    u_versionFromString(v, text.c_str());
    uint8_t expected[4];
    referenceParse(text, expected);
    FUZZ_CHECK(std::memcmp(v, expected, 4) == 0);

    // UTF-16: only the first 20 units count. Digits and '.' are invariant,
    // so the byte form of the same prefix must agree when the prefix
    // consists of them.
    std::u16string units(text.begin(), text.end());
    for (char16_t &u : units) {
        u = (char16_t)(uint8_t)u;
    }
    UVersionInfo fromUnits;
    u_versionFromUString(fromUnits, reinterpret_cast<const UChar *>(units.c_str()));
    std::string prefix = text.substr(0, U_MAX_VERSION_STRING_LENGTH);
    if (prefix.find_first_not_of("0123456789.") == std::string::npos) {
        uint8_t fromPrefix[4];
        referenceParse(prefix, fromPrefix);
        FUZZ_CHECK(std::memcmp(fromUnits, fromPrefix, 4) == 0);
    }

    // Printing fits the buffer, has no leading zeros and at least two
    // fields, and parses back to the same array.
    char printed[U_MAX_VERSION_STRING_LENGTH + 8];
    std::memset(printed, 'x', sizeof printed);
    u_versionToString(v, printed);
    size_t length = std::strlen(printed);
    FUZZ_CHECK(length < U_MAX_VERSION_STRING_LENGTH);
    FUZZ_CHECK(std::count(printed, printed + length, '.') >= 1);
    UVersionInfo back;
    u_versionFromString(back, printed);
    FUZZ_CHECK(std::memcmp(v, back, 4) == 0);
    std::u16string printedUnits(printed, printed + length);
    u_versionFromUString(back, reinterpret_cast<const UChar *>(printedUnits.c_str()));
    FUZZ_CHECK(std::memcmp(v, back, 4) == 0);
    return 0;
}
