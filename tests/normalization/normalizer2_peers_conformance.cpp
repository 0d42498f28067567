// Differential test against independent peers, utf8proc and libunistring:
// random text of characters assigned in Unicode 5.2 (newer peers agree on
// them, by the normalization stability policy) in all four forms.
#include <gtest/gtest.h>

#include <uninorm.h>
#include <unistr.h>
#include <utf8proc.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qel/normalizer2.h"
#include "qel/udata.h"
#include "qel/ustring.h"
#include "support/testdata.h"

using qel::Normalizer2;
using qel::UnicodeString;

namespace {

// Returns the code points used to build random text, or an empty vector when the file cannot be
// read, which the size check in the test then catches.
std::vector<UChar32> assigned52() {
    std::string text;
    std::vector<UChar32> out;
    if (!qeltest::readFile(qeltest::ucdDir() + "/UnicodeData.txt", text)) return out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // strtoul stops at the first semicolon, so only the code point field of the line is read.
        UChar32 c = (UChar32)std::strtoul(line.c_str(), nullptr, 16);
        // Ranges (First/Last) are ideographs, Hangul and private use: take
        // their first code points only, plus all of Hangul below.
        if (line.find("Surrogate") != std::string::npos || line.find("Private Use") != std::string::npos) continue;
        // The First and the Last line of a range both get here, so both of its end points are
        // taken.
        out.push_back(c);
    }
    // Takes every 37th syllable, 302 in all. As 37 is not a multiple of 28, the sample mixes
    // syllables with and without a final consonant: U+AC00 has none, U+AC25 has one.
    for (UChar32 c = 0xAC00; c < 0xD7A4; c += 37) out.push_back(c);
    return out;
}

std::string toUtf8(const UnicodeString &s) {
    // Three bytes per UTF-16 unit are enough: a BMP character needs at most three, and a surrogate
    // pair needs four for its two units.
    std::string out(s.length() * 3 + 1, '\0');
    UErrorCode ec = U_ZERO_ERROR;
    int32_t n = 0;
    u_strToUTF8(&out[0], (int32_t)out.size(), &n, s.getBuffer(), s.length(), &ec);
    out.resize((size_t)n);
    return out;
}

}  // namespace

TEST(NormalizerPeers, RandomAssignedTextAgreesWithUtf8procAndLibunistring) {
    QEL_REQUIRE_UCD();
    u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str());
    std::vector<UChar32> chars = assigned52();
    ASSERT_GT(chars.size(), 10000u);
    // Marks and Jamo often, so that reordering and composition happen.
    std::vector<UChar32> marks = {0x300, 0x301, 0x308, 0x316, 0x323, 0x327, 0x334, 0x345, 0x1161, 0x11A8,
                                  0x3099, 0x0F71, 0x0F72, 0x05B0, 0x093C, 0x1D165, 0x1D16E};
    // Each row names the same normalization form in three ways: for this library, for utf8proc and
    // for libunistring. A row whose columns disagree would show up as false differences.
    struct Form {
        const char *data;
        UNormalization2Mode mode;
        utf8proc_option_t options;
        uninorm_t uninorm;
    } forms[] = {
        {"nfc", UNORM2_COMPOSE, (utf8proc_option_t)(UTF8PROC_STABLE | UTF8PROC_COMPOSE), UNINORM_NFC},
        {"nfc", UNORM2_DECOMPOSE, (utf8proc_option_t)(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE), UNINORM_NFD},
        {"nfkc", UNORM2_COMPOSE, (utf8proc_option_t)(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT), UNINORM_NFKC},
        {"nfkc", UNORM2_DECOMPOSE, (utf8proc_option_t)(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT), UNINORM_NFKD},
    };
    // The fixed seed makes every run use the same texts. The generator is not restarted between
    // forms, so each form gets different ones.
    std::mt19937 rng(52);
    int failures = 0;
    for (const Form &f : forms) {
        UErrorCode ec = U_ZERO_ERROR;
        const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, f.data, f.mode, ec);
        ASSERT_TRUE(U_SUCCESS(ec));
        for (int iter = 0; iter < 3000; ++iter) {
            UnicodeString s;
            int len = 1 + (int)(rng() % 12);
            // About one character in three comes from marks, in texts of 1 to 12 code points.
            for (int i = 0; i < len; ++i)
                s.append(rng() % 3 == 0 ? marks[rng() % marks.size()] : chars[rng() % chars.size()]);
            UnicodeString ours;
            n2->normalize(s, ours, ec);
            ASSERT_TRUE(U_SUCCESS(ec));
            std::string in8 = toUtf8(s), ours8 = toUtf8(ours);
            utf8proc_uint8_t *p = nullptr;
            // The length is passed explicitly because the text may contain U+0000, which
            // UnicodeData.txt also lists. utf8proc allocates the result, and the caller frees it.
            utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(in8.data()),
                                              (utf8proc_ssize_t)in8.size(), &p, f.options);
            // A negative value is an error code, which must not reach the size conversion below.
            ASSERT_GE(n, 0);
            std::string theirs(reinterpret_cast<char *>(p), (size_t)n);
            std::free(p);
            size_t ulen = 0;
            // With a null result buffer, libunistring allocates one, which is freed after the copy
            // into uni. The comparison stays in UTF-16.
            uint16_t *u = u16_normalize(f.uninorm, reinterpret_cast<const uint16_t *>(s.getBuffer()), (size_t)s.length(),
                                        nullptr, &ulen);
            ASSERT_NE(u, nullptr);
            UnicodeString uni(reinterpret_cast<const UChar *>(u), (int32_t)ulen);
            std::free(u);
            // Both peers and all forms share one counter, so five messages are printed in total. A
            // text on which both peers differ counts twice.
            if (theirs != ours8 && ++failures <= 5) ADD_FAILURE() << f.data << " mode " << f.mode << " differs from utf8proc";
            if (uni != ours && ++failures <= 5) ADD_FAILURE() << f.data << " mode " << f.mode << " differs from libunistring";
        }
    }
    EXPECT_EQ(failures, 0);
}
