// Locale identifiers through every uloc_ function: results always end
// inside their capacity, preflighting measures what a large buffer
// receives, getName and canonicalize are idempotent on their own results,
// the field getters agree with getName, keyword edits keep the identifier
// readable.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qel/uenum.h"
#include "qel/uloc.h"

namespace {

using Getter = int32_t (*)(const char *, char *, int32_t, UErrorCode *);

const Getter kGetters[] = {uloc_getLanguage, uloc_getScript,   uloc_getCountry,   uloc_getVariant,
                           uloc_getName,     uloc_getBaseName, uloc_canonicalize, uloc_getParent};

// Calls fn at a large capacity and at a chosen small one; checks the
// buffer convention and returns the full result (empty on failure).
bool callChecked(Getter fn, const char *id, int32_t smallCap, std::string *out, UErrorCode *statusOut) {
    std::vector<char> big(4096 + 16, '\x55');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = fn(id, big.data(), 4096, &status);
    *statusOut = status;
    if (U_FAILURE(status)) {
        FUZZ_CHECK(n == 0);
        return false;
    }
    FUZZ_CHECK(n >= 0 && n < 4096);
    FUZZ_CHECK(big[n] == 0 && (int32_t)std::strlen(big.data()) == n);
    for (size_t i = 4096; i < big.size(); ++i) {
        FUZZ_CHECK(big[i] == '\x55');
    }
    out->assign(big.data(), n);

    std::vector<char> small(smallCap + 16, '\x55');
    status = U_ZERO_ERROR;
    int32_t m = fn(id, small.data(), smallCap, &status);
    FUZZ_CHECK(m == n);
    for (size_t i = smallCap; i < small.size(); ++i) {
        FUZZ_CHECK(small[i] == '\x55');
    }
    if (n < smallCap) {
        FUZZ_CHECK(status == U_ZERO_ERROR && std::strcmp(small.data(), out->c_str()) == 0);
    } else if (n == smallCap) {
        FUZZ_CHECK(status == U_STRING_NOT_TERMINATED_WARNING);
        FUZZ_CHECK(std::memcmp(small.data(), out->data(), n) == 0);
    } else {
        FUZZ_CHECK(status == U_BUFFER_OVERFLOW_ERROR);
    }
    status = U_ZERO_ERROR;
    FUZZ_CHECK(fn(id, nullptr, 0, &status) == n);
    return true;
}

// Deleting a mapped variant subtag (EURO, PINYIN, STROKE) moves the
// fields after it, which may then read as a script or country, and only
// the first mapped row applies per pass: such identifiers may change again.
bool mentionsMappedVariant(const std::string &id) {
    std::string upper = id;
    for (char &c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = (char)(c - 'a' + 'A');
        }
    }
    return upper.find("EURO") != std::string::npos || upper.find("PINYIN") != std::string::npos ||
           upper.find("STROKE") != std::string::npos;
}

std::string field(Getter fn, const char *id) {
    std::string s;
    UErrorCode status;
    callChecked(fn, id, 0, &s, &status);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qelfuzz::Input in(data, size);
    int32_t smallCap = in.below(40);
    // The rest is the identifier (a NUL ends it early).
    std::string id(reinterpret_cast<const char *>(in.p), in.n);
    id = id.c_str();
    const char *cid = id.c_str();

    std::string results[8];
    bool ok[8];
    for (int i = 0; i < 8; ++i) {
        UErrorCode status;
        ok[i] = callChecked(kGetters[i], cid, smallCap, &results[i], &status);
    }
    const std::string &name = results[4];
    const std::string &canonical = results[6];
    bool iDefault = id.compare(0, 9, "i-default") == 0;
    if (ok[4] && !iDefault && name.compare(0, 9, "i-default") != 0) {
        std::string again;
        UErrorCode status;
        FUZZ_CHECK(callChecked(uloc_getName, name.c_str(), smallCap, &again, &status));
        FUZZ_CHECK(again == name);
        // The fields of the normalized name are those of the identifier.
        FUZZ_CHECK(field(uloc_getLanguage, name.c_str()) == results[0]);
        FUZZ_CHECK(field(uloc_getScript, name.c_str()) == results[1]);
        FUZZ_CHECK(field(uloc_getCountry, name.c_str()) == results[2]);
        // The base name is the name up to its keywords.
        if (ok[5]) {
            size_t at = name.find('@');
            if (at != std::string::npos && name.find('=', at) != std::string::npos) {
                FUZZ_CHECK(results[5] == name.substr(0, at));
            }
        }
    }
    // An empty canonical name (a bare modifier) reads as the empty identifier.
    // A modifier padded after a one-letter "x" or "i" language reads as an
    // "x-"/"i-" prefix the next time.
    bool prefixLike = canonical.size() >= 2 && std::strchr("xXiI", canonical[0]) != nullptr &&
                      (canonical[1] == '_' || canonical[1] == '-');
    if (ok[6] && !canonical.empty() && !prefixLike && canonical.compare(0, 9, "i-default") != 0 &&
        !mentionsMappedVariant(id)) {
        std::string again;
        UErrorCode status;
        if (callChecked(uloc_canonicalize, canonical.c_str(), smallCap, &again, &status)) {
            FUZZ_CHECK(again == canonical);
        }
    }

    FUZZ_CHECK(uloc_getISO3Language(cid) != nullptr);
    FUZZ_CHECK(uloc_getISO3Country(cid) != nullptr);

    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *en = uloc_openKeywords(cid, &status);
    if (en != nullptr) {
        FUZZ_CHECK(U_SUCCESS(status));
        int32_t count = uenum_count(en, &status);
        FUZZ_CHECK(count >= 1 && count <= ULOC_MAX_NO_KEYWORDS);
        std::string previous;
        int32_t len = 0;
        for (const char *kw = uenum_next(en, &len, &status); kw != nullptr; kw = uenum_next(en, &len, &status)) {
            FUZZ_CHECK((int32_t)std::strlen(kw) == len && len > 0 && len < ULOC_KEYWORD_BUFFER_LEN);
            FUZZ_CHECK(previous.empty() || previous < std::string(kw));
            previous = kw;
            char value[64] = {0};
            UErrorCode vs = U_ZERO_ERROR;
            int32_t vn = uloc_getKeywordValue(cid, kw, value, sizeof(value), &vs);
            FUZZ_CHECK(vn >= 0);
            if (U_SUCCESS(vs) && vn > 0 && vn < (int32_t)sizeof(value)) {
                FUZZ_CHECK((int32_t)std::strlen(value) == vn);
            }
        }
        uenum_close(en);
    }

    // Keyword edits on the identifier in a buffer of a chosen capacity.
    if (id.size() < 200) {
        char kwName[8] = "kw";
        kwName[2] = (char)('a' + smallCap % 4);
        const char *values[] = {"v", "longer", nullptr, ""};
        int32_t cap = (int32_t)id.size() + 1 + smallCap;
        std::vector<char> buf(cap + 16, '\x55');
        std::memcpy(buf.data(), cid, id.size() + 1);
        for (const char *v : values) {
            std::string before(buf.data());
            UErrorCode es = U_ZERO_ERROR;
            int32_t n = uloc_setKeywordValue(kwName, v, buf.data(), cap, &es);
            for (size_t i = cap; i < buf.size(); ++i) {
                FUZZ_CHECK(buf[i] == '\x55');
            }
            FUZZ_CHECK(std::memchr(buf.data(), 0, cap) != nullptr);
            if (U_SUCCESS(es)) {
                FUZZ_CHECK(n < cap && (int32_t)std::strlen(buf.data()) == n);
            } else if (es == U_BUFFER_OVERFLOW_ERROR) {
                FUZZ_CHECK(n >= cap && before == buf.data());
            } else {
                FUZZ_CHECK(before == buf.data());
            }
        }
    }
    return 0;
}
