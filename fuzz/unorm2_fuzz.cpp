// Normalizers under arbitrary UTF-16 (unpaired surrogates too), in every
// form of the three data items:
// - normalization is idempotent and its result passes isNormalized, the
//   quick check (never no) and spans to its end;
// - the quick check agrees with the full check: yes implies normalized, a
//   normalized text never gets no, the yes-span prefix is normalized;
// - NFC(NFD(x)) = NFC(x) and NFD(NFC(x)) = NFD(x) (canonical equivalence);
// - normalizeSecondAndAppend and append at a split equal normalizing the
//   whole (for FCD, which is not unique: FCD and equivalent under the
//   data's decompositions; removed characters of nfkc_cf are the worst case
//   and may be kept or dropped at a seam).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qel/normalizer2.h"
#include "qel/udata.h"

namespace {

using qel::Normalizer2;
using qel::UnicodeString;
using qelfuzz::Input;

const Normalizer2 *get(const char *name, UNormalization2Mode mode) {
    UErrorCode ec = U_ZERO_ERROR;
    const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, name, mode, ec);
    FUZZ_CHECK(U_SUCCESS(ec) && n2 != nullptr);
    return n2;
}

UnicodeString norm(const Normalizer2 *n2, const UnicodeString &s) {
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeString d;
    n2->normalize(s, d, ec);
    FUZZ_CHECK(U_SUCCESS(ec));
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool init = [] {
        u_setDataDirectory(QEL_FUZZ_DATA_DIR);
        return true;
    }();
    (void)init;
    Input in(data, size);
    static const char *const names[] = {"nfc", "nfkc", "nfkc_cf"};
    const char *name = names[in.below(3)];
    UNormalization2Mode mode = (UNormalization2Mode)in.below(4);
    uint32_t split = in.byte();
    std::vector<uint8_t> rest = in.rest();
    std::vector<UChar> units = qelfuzz::asUnits16(rest.data(), rest.size());
    UnicodeString s(units.data(), (int32_t)units.size());

    const Normalizer2 *n2 = get(name, mode);
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeString r = norm(n2, s);
    // Unpaired surrogates pass through unchanged; when nfkc_cf removes a
    // character between a lone lead and a lone trail, the two join into a
    // supplementary character that may normalize further. Ill-formed text
    // is not normalized in one pass then, so its results are not checked
    // for idempotence.
    bool unpaired = false;
    for (int32_t i = 0; i < s.length(); ++i) {
        if (!U16_IS_SURROGATE(s[i])) continue;
        if (U16_IS_LEAD(s[i]) && i + 1 < s.length() && U16_IS_TRAIL(s[i + 1])) {
            ++i;
        } else {
            unpaired = true;
        }
    }
    bool onePass = !(unpaired && std::strcmp(name, "nfkc_cf") == 0);
    if (onePass) {
        FUZZ_CHECK(norm(n2, r) == r);
        FUZZ_CHECK(n2->isNormalized(r, ec));
        FUZZ_CHECK(n2->quickCheck(r, ec) != UNORM_NO);
        // The composing forms stop the yes-span at a maybe character.
        if (mode == UNORM2_DECOMPOSE || mode == UNORM2_FCD) FUZZ_CHECK(n2->spanQuickCheckYes(r, ec) == r.length());
    }
    UNormalizationCheckResult qc = n2->quickCheck(s, ec);
    UBool isNorm = n2->isNormalized(s, ec);
    FUZZ_CHECK(isNorm == (r == s));
    if (qc == UNORM_YES) FUZZ_CHECK(isNorm);
    if (isNorm) FUZZ_CHECK(qc != UNORM_NO);
    int32_t span = n2->spanQuickCheckYes(s, ec);
    FUZZ_CHECK(0 <= span && span <= s.length());
    UnicodeString prefix(s, 0, span);
    FUZZ_CHECK(norm(n2, prefix) == prefix);
    FUZZ_CHECK(U_SUCCESS(ec));

    if (mode == UNORM2_COMPOSE || mode == UNORM2_DECOMPOSE) {
        const Normalizer2 *c = get(name, UNORM2_COMPOSE), *d = get(name, UNORM2_DECOMPOSE);
        if (name[2] != 'k' || name[4] == 0) {  // NFKC_Casefold has no decomposition form of its own
            FUZZ_CHECK(norm(c, norm(d, s)) == norm(c, s));
            FUZZ_CHECK(norm(d, norm(c, s)) == norm(d, s));
        }
    }
    // Appending at a split (not inside a surrogate pair).
    int32_t at = s.length() == 0 ? 0 : (int32_t)(split % (uint32_t)(s.length() + 1));
    if (onePass && !(at > 0 && at < s.length() && U16_IS_LEAD(s[at - 1]) && U16_IS_TRAIL(s[at]))) {
        UnicodeString first = norm(n2, UnicodeString(s, 0, at));
        UnicodeString second(s, at);
        UnicodeString appended(first);
        n2->normalizeSecondAndAppend(appended, second, ec);
        FUZZ_CHECK(U_SUCCESS(ec));
        UnicodeString joined(first);
        n2->append(joined, norm(n2, second), ec);
        FUZZ_CHECK(U_SUCCESS(ec));
        if (mode != UNORM2_FCD) {
            FUZZ_CHECK(appended == r);
            FUZZ_CHECK(joined == r);
        } else {
            // FCD is not unique: the results are FCD and equivalent under
            // the data's own decompositions.
            const Normalizer2 *nfd = get(name, UNORM2_DECOMPOSE);
            FUZZ_CHECK(n2->isNormalized(appended, ec) && n2->isNormalized(joined, ec));
            FUZZ_CHECK(norm(nfd, appended) == norm(nfd, s) && norm(nfd, joined) == norm(nfd, s));
        }
    }
    return 0;
}
