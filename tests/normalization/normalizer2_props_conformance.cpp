// NFKC_Casefold of every code point against the NFKC_CF field of
// DerivedNormalizationProps.txt, and the FCD and FCC forms checked by brute
// force on pairs and triples of characters against their definitions
// (FCD: the concatenated canonical decompositions are in canonical order).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "qel/normalizer2.h"
#include "qel/udata.h"
#include "qel/unorm2.h"
#include "support/testdata.h"

using qel::Normalizer2;
using qel::UnicodeString;

namespace {

void useBuiltPackage() { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }

const Normalizer2 *get(const char *name, UNormalization2Mode mode) {
    UErrorCode ec = U_ZERO_ERROR;
    const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, name, mode, ec);
    EXPECT_TRUE(U_SUCCESS(ec)) << u_errorName(ec);
    return n2;
}

UnicodeString norm(const Normalizer2 *n2, const UnicodeString &s) {
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeString d;
    n2->normalize(s, d, ec);
    EXPECT_TRUE(U_SUCCESS(ec));
    return d;
}

}  // namespace

TEST(NFKCCasefold, EveryCodePointMatchesDerivedNormalizationProps) {
    QEL_REQUIRE_UCD();
    useBuiltPackage();
    std::string text;
    ASSERT_TRUE(qeltest::readFile(qeltest::ucdDir() + "/DerivedNormalizationProps.txt", text));
    std::vector<UnicodeString> expected(0x110000);
    std::vector<bool> listed(0x110000, false);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t s1 = line.find(';');
        if (s1 == std::string::npos) continue;
        size_t s2 = line.find(';', s1 + 1);
        std::string prop = line.substr(s1 + 1, (s2 == std::string::npos ? line.size() : s2) - s1 - 1);
        prop.erase(0, prop.find_first_not_of(' '));
        prop.erase(prop.find_last_not_of(' ') + 1);
        if (prop != "NFKC_CF") continue;
        std::string range = line.substr(0, s1);
        unsigned long start = std::strtoul(range.c_str(), nullptr, 16), end = start;
        size_t dots = range.find("..");
        if (dots != std::string::npos) end = std::strtoul(range.c_str() + dots + 2, nullptr, 16);
        std::string value = line.substr(s2 + 1, line.find('#') - s2 - 1);
        UnicodeString v;
        std::istringstream vs(value);
        std::string h;
        while (vs >> h) v.append((UChar32)std::strtoul(h.c_str(), nullptr, 16));
        for (unsigned long c = start; c <= end; ++c) {
            expected[c] = v;
            listed[c] = true;
        }
    }
    const Normalizer2 *cf = get("nfkc_cf", UNORM2_COMPOSE);
    int failures = 0;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        UnicodeString want = listed[c] ? expected[c] : UnicodeString(c);
        UnicodeString got = norm(cf, UnicodeString(c));
        if (got != want && ++failures <= 10) ADD_FAILURE() << "NFKC_CF of U+" << std::hex << c;
    }
    EXPECT_EQ(failures, 0);
}

// In every data item, against that item's own decompositions (the
// compatibility and case-folding items define FCD over theirs). Characters
// the data removes (nfkc_cf: U+00AD, U+034F, U+FEFF) make their neighbours
// adjacent; U+00AD lies below U+0300, where the FCD loops skip without
// looking up.
TEST(FCDAndFCC, BruteForceOnShortStrings) {
    useBuiltPackage();
    // Characters whose decompositions start or end with marks, marks of
    // several classes, starters that combine, Hangul, compatibility
    // characters and removed ones.
    const UChar32 sample[] = {0x41, 0x61, 0xC0, 0xC5, 0xE1, 0x1E0A, 0x1E08, 0x01FA, 0x300, 0x301, 0x316, 0x323, 0x327,
                              0x334, 0x344, 0x345, 0x0F73, 0x0F75, 0x0F81, 0x0FB5, 0x1100, 0x1161, 0x11A8, 0xAC00,
                              0xAC01, 0x3099, 0x304B, 0x1D15E, 0x1D165, 0x1D16E, 0x0958, 0x093C, 0x05B0, 0x0591,
                              0x0CCA, 0x0CD5, 0x0CC6, 0x0CC2, 0x1FED, 0x0385, 0x2ADC, 0x0338, 0x212B,
                              0xAD, 0x34F, 0xFEFF, 0xFB01, 0x1E9B, 0x2460, 0xC7, 0xA8};
    int failures = 0;
    auto hexOf = [](const UnicodeString &s) {
        std::string out;
        char buf[12];
        for (int32_t i = 0; i < s.length(); i += U16_LENGTH(s.char32At(i))) {
            std::snprintf(buf, sizeof buf, " %04X", (unsigned)s.char32At(i));
            out += buf;
        }
        return out;
    };
    for (const char *name : {"nfc", "nfkc", "nfkc_cf"}) {
        const Normalizer2 *nfd = get(name, UNORM2_DECOMPOSE), *fcd = get(name, UNORM2_FCD);
        const Normalizer2 *fcc = get(name, UNORM2_COMPOSE_CONTIGUOUS), *nfc = get(name, UNORM2_COMPOSE);
        auto check = [&](const UnicodeString &s) {
            auto bad = [&](const char *what) {
                if (++failures <= 10) ADD_FAILURE() << name << " " << what << ":" << hexOf(s);
            };
            UErrorCode ec = U_ZERO_ERROR;
            UnicodeString concat;
            bool removes = false;
            for (int32_t i = 0; i < s.length(); i += U16_LENGTH(s.char32At(i))) {
                UnicodeString one = norm(nfd, UnicodeString(s.char32At(i)));
                removes |= one.isEmpty();
                concat.append(one);
            }
            UnicodeString d = norm(nfd, s);
            bool isFCD = concat == d;
            // A removed character counts as the worst case (lccc 1, tccc
            // 255): text around it may be repaired though it is FCD.
            UBool says = fcd->isNormalized(s, ec);
            if (says ? !isFCD : (isFCD && !removes)) bad("FCD isNormalized");
            UnicodeString f = norm(fcd, s);
            if (!fcd->isNormalized(f, ec) || norm(nfd, f) != d) bad("FCD normalize");
            if (says && f != s) bad("FCD changed FCD text");
            // Appending at every split: FCD and equivalent (FCD is not
            // unique, so not always the same string as the whole).
            for (int32_t at = 0; at <= s.length(); ++at) {
                if (at > 0 && at < s.length() && U16_IS_LEAD(s[at - 1]) && U16_IS_TRAIL(s[at])) continue;
                UnicodeString first = norm(fcd, UnicodeString(s, 0, at)), second(s, at);
                UnicodeString a(first), j(first);
                fcd->normalizeSecondAndAppend(a, second, ec);
                fcd->append(j, norm(fcd, second), ec);
                if (!fcd->isNormalized(a, ec) || norm(nfd, a) != d) bad("FCD normalizeSecondAndAppend");
                if (!fcd->isNormalized(j, ec) || norm(nfd, j) != d) bad("FCD append");
            }
            UnicodeString c = norm(fcc, s);
            // FCC text is FCD, canonically equivalent, and idempotent.
            if (!fcd->isNormalized(c, ec)) bad("FCC result not FCD");
            if (norm(nfd, c) != d) bad("FCC not equivalent");
            if (norm(fcc, c) != c || !fcc->isNormalized(c, ec)) bad("FCC not idempotent");
            if (fcc->quickCheck(c, ec) == UNORM_NO) bad("FCC quickCheck no on FCC text");
            UnicodeString n = norm(nfc, s);
            if (norm(nfd, n) != d) bad("NFC not equivalent");
            if (U_FAILURE(ec)) bad(u_errorName(ec));
        };
        for (UChar32 a : sample)
            for (UChar32 b : sample) {
                UnicodeString s;
                s.append(a).append(b);
                check(s);
                for (UChar32 c : {0x301, 0x327, 0x1161, 0x334, 0xAD, 0xF71})
                    check(UnicodeString(s).append(c));
            }
    }
    EXPECT_EQ(failures, 0);
}
