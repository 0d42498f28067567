// NormalizationTest.txt (Unicode 5.2) through every entry point: the class
// API (normalize, normalizeSecondAndAppend and append with the input split
// at every code point boundary, quick checks), the flat API, and the rule of
// its part 1 that every code point it does not list is unchanged by all
// four forms.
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

// The items come from the data package of this build.
void useBuiltPackage() { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }

// One data line of the test file: its five columns in file order, and the line's position in the
// file for failure messages.
struct Line {
    UnicodeString c[5];
    int lineNumber;
};

// Reads whitespace-separated hex code points, so "1E0A 0323" gives two. A supplementary one is
// appended as a surrogate pair, which makes the string one unit longer than its code point count.
UnicodeString parseField(const std::string &f) {
    UnicodeString s;
    std::istringstream in(f);
    std::string hex;
    while (in >> hex) s.append((UChar32)std::strtoul(hex.c_str(), nullptr, 16));
    return s;
}

// Fills lines with the data lines of all parts, and inPart1, indexed by code point, with the code
// points that part 1 lists. Returns false only when the file cannot be read.
bool readTest(std::vector<Line> &lines, std::vector<bool> &inPart1) {
    std::string text;
    if (!qeltest::readFile(qeltest::ucdDir() + "/NormalizationTest.txt", text)) return false;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    bool part1 = false;
    inPart1.assign(0x110000, false);
    while (std::getline(in, line)) {
        // Counted before comments and blank lines are skipped, so that the reported number is the
        // real position in the file.
        ++n;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '@') {
            // Any other line starting with '@' ends part 1, so later parts add lines but mark
            // nothing in inPart1.
            part1 = line.compare(0, 6, "@Part1") == 0;
            continue;
        }
        Line l;
        l.lineNumber = n;
        size_t pos = 0;
        // Each column ends with a semicolon, so pos moves just past it. Text after the fifth
        // semicolon is never parsed.
        for (int i = 0; i < 5; ++i) {
            size_t semi = line.find(';', pos);
            l.c[i] = parseField(line.substr(pos, semi - pos));
            pos = semi + 1;
        }
        if (part1) inPart1[l.c[0].char32At(0)] = true;
        lines.push_back(l);
    }
    return true;
}

std::string hex(const UnicodeString &s) {
    std::string out;
    // Steps by U16_LENGTH, so U+1D15E is printed once as "1D15E" while i moves by 2.
    for (int32_t i = 0; i < s.length();) {
        UChar32 c = s.char32At(i);
        char buf[12];
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", (unsigned)c);
        out += buf;
        i += U16_LENGTH(c);
    }
    return out;
}

struct Form {
    const char *name;
    const char *data;
    UNormalization2Mode mode;
    // expected(line) = c[exp[source index]]
    int exp[5];
};

// The rows of exp follow the columns. For NFD, sources 0 to 2 must all become c[2] and sources 3
// and 4 must become c[4]; for the two compatibility forms all five sources share one result.
const Form kForms[] = {
    {"NFC", "nfc", UNORM2_COMPOSE, {1, 1, 1, 3, 3}},
    {"NFD", "nfc", UNORM2_DECOMPOSE, {2, 2, 2, 4, 4}},
    {"NFKC", "nfkc", UNORM2_COMPOSE, {3, 3, 3, 3, 3}},
    {"NFKD", "nfkc", UNORM2_DECOMPOSE, {4, 4, 4, 4, 4}},
};

// Checks one source against its expected normalization through every entry
// point; returns the number of failures (reported).
int checkOne(const Form &f, const Normalizer2 *n2, const UNormalizer2 *un2, const UnicodeString &src,
             const UnicodeString &expected, int lineNumber, bool splits) {
    int failures = 0;
    auto report = [&](const char *what, const UnicodeString &got) {
        // Every failure is counted, but one call prints only its first three, which keeps the log
        // readable when a whole form is broken.
        if (++failures <= 3)
            ADD_FAILURE() << f.name << " line " << lineNumber << " " << what << ": " << hex(src) << " -> " << hex(got)
                          << " expected " << hex(expected);
    };
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeString dest;
    n2->normalize(src, dest, ec);
    if (U_FAILURE(ec) || dest != expected) report("normalize", dest);

    // Flat API, with length and NUL-terminated.
    UChar buf[256];
    ec = U_ZERO_ERROR;
    int32_t len = unorm2_normalize(un2, src.getBuffer(), src.length(), buf, 256, &ec);
    if (U_FAILURE(ec) || UnicodeString(buf, len) != expected) report("unorm2_normalize", UnicodeString(buf, len));
    UnicodeString term(src);
    // A U+0000 inside the text would end it early for a length of -1. Emptying term turns the
    // comparison below off, because it requires a nonzero length.
    if (term.indexOf((UChar)0) >= 0) term.remove();  // NUL-terminated: only text without U+0000
    ec = U_ZERO_ERROR;
    len = unorm2_normalize(un2, term.getTerminatedBuffer(), -1, buf, 256, &ec);
    if (term.length() != 0 && (U_FAILURE(ec) || UnicodeString(buf, len) != expected))
        report("unorm2_normalize(-1)", UnicodeString(buf, len));

    // Quick checks agree with the result.
    ec = U_ZERO_ERROR;
    if (!n2->isNormalized(expected, ec)) report("isNormalized(expected) false", expected);
    // Normalized text may still get "maybe", for instance when it contains a mark that can
    // compose, so only a "no" contradicts the result. For the unnormalized source below, only a
    // "yes" does.
    if (n2->quickCheck(expected, ec) == UNORM_NO) report("quickCheck(expected) no", expected);
    if (src != expected) {
        if (n2->isNormalized(src, ec)) report("isNormalized(src) true", src);
        if (n2->quickCheck(src, ec) == UNORM_YES) report("quickCheck(src) yes", src);
    }
    int32_t span = n2->spanQuickCheckYes(src, ec);
    // The range is tested first because span is then used to cut the prefix. That prefix must be
    // unchanged by normalization; whether a longer one would also qualify is not tested.
    if (span < 0 || span > src.length()) {
        report("spanQuickCheckYes out of range", src);
    } else {
        UnicodeString prefix(src, 0, span), np;
        n2->normalize(prefix, np, ec);
        if (np != prefix) report("spanQuickCheckYes prefix not normalized", prefix);
    }
    if (U_FAILURE(ec)) report("error", dest);

    if (!splits) return failures;
    // Both ends are included, so an empty first part and an empty second part are tested too. A
    // source of three BMP characters is split at 0, 1, 2 and 3.
    for (int32_t i = 0; i <= src.length(); ++i) {
        // A split between the halves of a surrogate pair would leave two lone surrogates, which
        // normalize differently from the character they form.
        if (i > 0 && i < src.length() && U16_IS_LEAD(src[i - 1]) && U16_IS_TRAIL(src[i])) continue;
        UnicodeString a(src, 0, i), b(src, i), na, nb;
        ec = U_ZERO_ERROR;
        n2->normalize(a, na, ec);
        n2->normalize(b, nb, ec);
        // Both calls change their first argument in place, so each works on its own copy of na.
        // normalizeSecondAndAppend gets the raw b, while append gets nb because it expects its
        // second part already normalized.
        UnicodeString r1(na);
        n2->normalizeSecondAndAppend(r1, b, ec);
        if (U_FAILURE(ec) || r1 != expected) report("normalizeSecondAndAppend", r1);
        UnicodeString r2(na);
        n2->append(r2, nb, ec);
        if (U_FAILURE(ec) || r2 != expected) report("append", r2);
        // Flat forms.
        UChar fb[512];
        na.extract(fb, 512, ec);
        int32_t n = unorm2_normalizeSecondAndAppend(un2, fb, na.length(), 512, b.getBuffer(), b.length(), &ec);
        if (U_FAILURE(ec) || UnicodeString(fb, n) != expected) report("unorm2_normalizeSecondAndAppend", UnicodeString(fb, n));
        ec = U_ZERO_ERROR;
        // The call above wrote its result into fb, so the normalized first part has to be put back
        // before the next one.
        na.extract(fb, 512, ec);
        n = unorm2_append(un2, fb, na.length(), 512, nb.getBuffer(), nb.length(), &ec);
        if (U_FAILURE(ec) || UnicodeString(fb, n) != expected) report("unorm2_append", UnicodeString(fb, n));
    }
    return failures;
}

}  // namespace

TEST(NormalizationTest52, EveryLineEveryFormEveryEntryPoint) {
    QEL_REQUIRE_UCD();
    useBuiltPackage();
    std::vector<Line> lines;
    std::vector<bool> inPart1;
    ASSERT_TRUE(readTest(lines, inPart1));
    // Without this lower bound, a truncated or wrongly parsed file would pass with few or no
    // comparisons.
    ASSERT_GT(lines.size(), 17000u);
    int failures = 0;
    for (const Form &f : kForms) {
        UErrorCode ec = U_ZERO_ERROR;
        const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, f.data, f.mode, ec);
        const UNormalizer2 *un2 = unorm2_getInstance(nullptr, f.data, f.mode, &ec);
        ASSERT_TRUE(U_SUCCESS(ec)) << u_errorName(ec);
        // Every column serves as a source, which makes 20 calls of checkOne for each line over the
        // four forms.
        for (const Line &l : lines)
            for (int i = 0; i < 5; ++i) failures += checkOne(f, n2, un2, l.c[i], l.c[f.exp[i]], l.lineNumber, true);
    }
    EXPECT_EQ(failures, 0);
}

TEST(NormalizationTest52, EveryOtherCodePointIsUnchanged) {
    QEL_REQUIRE_UCD();
    useBuiltPackage();
    std::vector<Line> lines;
    std::vector<bool> inPart1;
    ASSERT_TRUE(readTest(lines, inPart1));
    int failures = 0;
    for (const Form &f : kForms) {
        UErrorCode ec = U_ZERO_ERROR;
        const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, f.data, f.mode, ec);
        const UNormalizer2 *un2 = unorm2_getInstance(nullptr, f.data, f.mode, &ec);
        ASSERT_TRUE(U_SUCCESS(ec));
        for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
            // Surrogate code points are left out because they are not characters; the code points
            // marked from part 1 are covered by the test above.
            if (inPart1[c] || (c >= 0xD800 && c <= 0xDFFF)) continue;
            UnicodeString s(c);
            failures += checkOne(f, n2, un2, s, s, 0, false);
            // Leaves only the inner loop. Since failures is not reset, each remaining form stops
            // after its first checked code point.
            if (failures > 20) break;
        }
    }
    EXPECT_EQ(failures, 0);
}
