// Accept-Language headers: the choice is one of the available names (or
// none, -1, exactly when the outcome says it failed), it does not depend on
// the order in which the available names are enumerated, items that name
// no locale ("*", empty items, white space) change nothing, and the result
// keeps the buffer convention at any capacity.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qel/uenum.h"
#include "qel/uloc.h"

namespace {

const char *const kNames[] = {"en", "en_US", "en_GB", "de", "de_AT", "fr", "fr_CA", "zh",
                              "zh_Hant", "zh_Hant_TW", "sr_Latn", "ja", "x_klingon", "es_419"};
constexpr int kNameCount = (int)(sizeof kNames / sizeof kNames[0]);

struct Choice {
    int32_t length;
    UAcceptResult how;
    UErrorCode status;
    std::string name;
};

Choice choose(const std::string &header, const std::vector<const char *> &available, int32_t capacity) {
    Choice c{-1, ULOC_ACCEPT_FAILED, U_ZERO_ERROR, ""};
    UEnumeration *en = uenum_openCharStringsEnumeration(available.data(), (int32_t)available.size(), &c.status);
    FUZZ_CHECK(U_SUCCESS(c.status));
    std::vector<char> buf((size_t)capacity + 8, '\x55');
    c.how = (UAcceptResult)77;
    c.length = uloc_acceptLanguageFromHTTP(buf.data(), capacity, &c.how, header.c_str(), en, &c.status);
    uenum_close(en);
    for (size_t i = (size_t)capacity; i < buf.size(); ++i) {
        FUZZ_CHECK(buf[i] == '\x55');
    }
    if (c.length >= 0 && c.length < capacity) {
        FUZZ_CHECK(c.status == U_ZERO_ERROR && buf[(size_t)c.length] == 0);
        c.name.assign(buf.data(), (size_t)c.length);
    } else if (c.length >= 0) {
        FUZZ_CHECK(c.status == (c.length == capacity ? U_STRING_NOT_TERMINATED_WARNING : U_BUFFER_OVERFLOW_ERROR));
        c.name.assign(buf.data(), (size_t)capacity);
    }
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qelfuzz::Input in(data, size);
    uint32_t mask = in.u16();
    int32_t smallCap = (int32_t)in.below(12);
    std::string header(reinterpret_cast<const char *>(in.p), in.n);
    header = header.c_str();  // a NUL ends it early

    std::vector<const char *> available;
    for (int i = 0; i < kNameCount; ++i) {
        if (mask & (1u << i)) {
            available.push_back(kNames[i]);
        }
    }
    Choice c = choose(header, available, 64);
    FUZZ_CHECK(c.status == U_ZERO_ERROR);
    FUZZ_CHECK((c.length < 0) == (c.how == ULOC_ACCEPT_FAILED));
    FUZZ_CHECK(c.how == ULOC_ACCEPT_FAILED || c.how == ULOC_ACCEPT_VALID || c.how == ULOC_ACCEPT_FALLBACK);
    if (c.length >= 0) {
        bool listed = false;
        for (const char *a : available) {
            listed = listed || c.name == a;
        }
        FUZZ_CHECK(listed);
    }

    // The enumeration order does not matter.
    std::vector<const char *> reversed(available.rbegin(), available.rend());
    Choice r = choose(header, reversed, 64);
    FUZZ_CHECK(r.length == c.length && r.how == c.how && r.name == c.name);

    // Items that name no locale change nothing.
    Choice w = choose(" ,*;q=0.9,, \t" + header + ",*, ,", available, 64);
    FUZZ_CHECK(w.length == c.length && w.how == c.how && w.name == c.name);

    // A small buffer gets the same length and a prefix.
    Choice s = choose(header, available, smallCap);
    FUZZ_CHECK(s.length == c.length && s.how == c.how);
    if (c.length >= 0) {
        FUZZ_CHECK(c.name.compare(0, s.name.size(), s.name) == 0);
    }
    return 0;
}
