// Language tags and likely subtags: every result ends inside its capacity
// and preflighting measures what a large buffer receives; a malformed tag
// is never an error and its parsed length lies inside the tag; a tag that
// uloc_toLanguageTag writes in strict mode parses back whole.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qel/uloc.h"

namespace {



// Calls a conversion at a large and at a small capacity; checks the buffer
// convention and returns the result (empty on failure).
template <typename Call>
bool checked(Call call, int32_t smallCap, std::string *out) {
    std::vector<char> big(4096 + 16, '\x55');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = call(big.data(), 4096, &status);
    if (U_FAILURE(status)) {
        return false;
    }
    FUZZ_CHECK(n >= 0 && n < 4096);
    FUZZ_CHECK(big[n] == 0 && (int32_t)std::strlen(big.data()) == n);
    for (size_t i = 4096; i < big.size(); ++i) {
        FUZZ_CHECK(big[i] == '\x55');
    }
    out->assign(big.data(), n);
    if (smallCap <= 0) {
        return true;
    }
    std::vector<char> small(smallCap + 16, '\x55');
    status = U_ZERO_ERROR;
    int32_t m = call(small.data(), smallCap, &status);
    FUZZ_CHECK(m == n);
    for (size_t i = smallCap; i < small.size(); ++i) {
        FUZZ_CHECK(small[i] == '\x55');
    }
    if (n < smallCap) {
        FUZZ_CHECK(status == U_ZERO_ERROR && std::strcmp(small.data(), out->c_str()) == 0);
    } else if (n == smallCap) {
        FUZZ_CHECK(status == U_STRING_NOT_TERMINATED_WARNING);
    } else {
        FUZZ_CHECK(status == U_BUFFER_OVERFLOW_ERROR);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qelfuzz::Input in(data, size);
    int32_t smallCap = in.below(40);
    std::string text(reinterpret_cast<const char *>(in.p), in.n);
    text = text.c_str();  // a NUL ends it early
    const char *s = text.c_str();

    // The text as a tag.
    std::string id;
    int32_t parsed = -1;
    FUZZ_CHECK(checked([&](char *b, int32_t c, UErrorCode *st) { return uloc_forLanguageTag(s, b, c, &parsed, st); },
                       smallCap, &id));
    FUZZ_CHECK(parsed >= 0 && parsed <= (int32_t)text.size());

    // The text as an identifier: lenient and strict tags; a strict tag reads back whole.
    for (UBool strict : {FALSE, TRUE}) {
        std::string tag;
        if (checked([&](char *b, int32_t c, UErrorCode *st) { return uloc_toLanguageTag(s, b, c, strict, st); },
                    smallCap, &tag) &&
            strict) {
            std::string back;
            int32_t whole = -1;
            FUZZ_CHECK(checked(
                [&](char *b, int32_t c, UErrorCode *st) { return uloc_forLanguageTag(tag.c_str(), b, c, &whole, st); },
                0, &back));
            FUZZ_CHECK(whole == (int32_t)tag.size());
        }
    }

    // Likely subtags: the buffer convention (no preflighting: a capacity of 0 is refused).
    std::string maxed, minned;
    checked([&](char *b, int32_t c, UErrorCode *st) { return uloc_addLikelySubtags(s, b, c, st); }, smallCap, &maxed);
    checked([&](char *b, int32_t c, UErrorCode *st) { return uloc_minimizeSubtags(s, b, c, st); }, smallCap, &minned);
    return 0;
}
