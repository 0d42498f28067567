// Normalizer2 behaviour beyond the conformance file: Hangul, reordering, FCC,
// the factory's names and modes, the flat API's argument checks (any overlap
// of source and destination is rejected), filtered and no-op normalizers,
// the legacy-mode lookups (factory, per-character quick check, the FCD trie
// read directly), property starts, and the NUL-terminated internal paths.
#include <gtest/gtest.h>

#include <string>

#include "normalization/normalizer2impl.h"
#include "normalization/normalizer2modes.h"
#include "qel/normalizer2.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/uniset.h"
#include "qel/unorm.h"
#include "qel/unorm2.h"
#include "qel/uset.h"
#include "sets/usetadder_fill.h"
#include "support/swapper.h"
#include "support/testdata.h"

using namespace qel;

namespace {

// Checks fixed examples by hand-written results and broad properties by walking the code points.
// The tests that need the built data call useBuiltPackage first, take shared normalizers from get
// and build their text with us, while norm turns one input into one fresh result. The exhaustive
// loops keep a failure counter that limits the printed messages, then expect the total to be zero,
// so a broken table gives a short report and still fails. QuickCheckIsMaybeWithoutData resets the
// library before and after itself, because loaded data is state that the tests share within a
// process.
void useBuiltPackage() { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }

// Takes code points, not code units: a supplementary one such as U+1D15E is appended as a
// surrogate pair, so length() can exceed the number of arguments.
UnicodeString us(std::initializer_list<UChar32> cps) {
    UnicodeString s;
    for (UChar32 c : cps) s.append(c);
    return s;
}

// The null package name selects the library's own data. The pointer is to a shared instance: other
// tests compare it by address with what the factory returns, and nobody deletes it.
const Normalizer2 *get(const char *name, UNormalization2Mode mode) {
    UErrorCode ec = U_ZERO_ERROR;
    const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, name, mode, ec);
    EXPECT_TRUE(U_SUCCESS(ec)) << u_errorName(ec);
    return n2;
}

// Writes into a new string on each call, so source and destination cannot overlap here; the
// overlap rules are tested through the flat API instead.
UnicodeString norm(const Normalizer2 *n2, const UnicodeString &s) {
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeString d;
    n2->normalize(s, d, ec);
    EXPECT_TRUE(U_SUCCESS(ec));
    return d;
}

}  // namespace

// Covers reordering before composition, Hangul arithmetic and the difference between NFC and FCC.
// In the first case U+1E0A U+0323 decomposes to 44 307 323, the dot below (class 220) moves ahead
// of the dot above (230), 44 and 323 compose to U+1E0C, and 307 is left over.
TEST(Normalizer2, CompositionCases) {
    useBuiltPackage();
    const Normalizer2 *nfc = get("nfc", UNORM2_COMPOSE), *fcc = get("nfc", UNORM2_COMPOSE_CONTIGUOUS);
    const Normalizer2 *nfd = get("nfc", UNORM2_DECOMPOSE), *nfkc = get("nfkc", UNORM2_COMPOSE);
    // A row whose in equals its out also states that the input is already normalized; the loop
    // below derives its isNormalized expectation from that. The Hangul rows follow LV + (T -
    // 0x11A7): U+3133 maps to the trailing consonant U+11AA under NFKC, so AC00 + 3 gives AC03.
    // U+11A7 itself is one below the first T and must not combine.
    struct Case {
        const Normalizer2 *n2;
        UnicodeString in, out;
    } cases[] = {
        {nfc, us({0x1E0A, 0x0323}), us({0x1E0C, 0x0307})},
        {nfc, us({0x1100, 0x1161, 0x11A8}), us({0xAC01})},
        {nfc, us({0xAC00, 0x11A8}), us({0xAC01})},
        {nfc, us({0x1100, 0x1161, 0x11A7}), us({0xAC00, 0x11A7})},
        // The Jamo L's list is a terminal entry: a mark after it combines with nothing.
        {nfc, us({0x1100, 0x0301, 0x1161}), us({0x1100, 0x0301, 0x1161})},
        {nfd, us({0xAC00}), us({0x1100, 0x1161})},
        {nfd, us({0xAC01}), us({0x1100, 0x1161, 0x11A8})},
        // Jamo composed by arithmetic right after the run, and where what
        // follows an L+V does not start fresh (mark, compatibility T).
        {nfc, us({0x1100, 0x1161, 0x1100, 0x1161, 0x11A8, 0x20}), us({0xAC00, 0xAC01, 0x20})},
        {nfc, us({0x1100, 0x1161, 0x301}), us({0xAC00, 0x301})},
        {nfc, us({0x1100, 0x1161, 0x1161}), us({0xAC00, 0x1161})},
        {nfc, us({0xAC00, 0x11A8, 0x11A8}), us({0xAC01, 0x11A8})},
        {nfc, us({0xAC01, 0x11A8}), us({0xAC01, 0x11A8})},
        {nfc, us({0x1161, 0x11A8, 0x1100}), us({0x1161, 0x11A8, 0x1100})},
        {nfc, us({0x1100, 0x1161, 0x1D15E}), us({0xAC00, 0x1D157, 0x1D165})},
        {nfkc, us({0x1100, 0x1161, 0x3133}), us({0xAC03})},
        {nfkc, us({0x3131, 0x1161, 0x11A8}), us({0xAC01})},
        {nfkc, us({0x1100, 0xFFC2}), us({0xAC00})},
        {nfc, us({0x41, 0x301, 0x327}), us({0xC1, 0x327})},
        {fcc, us({0x41, 0x301, 0x327}), us({0x41, 0x327, 0x301})},
        // Supplementary: the lead surrogate is not inert, so the skip loops stop.
        {nfc, us({0x1D15E}), us({0x1D157, 0x1D165})},
        {nfd, us({0x61, 0x1D15E}), us({0x61, 0x1D157, 0x1D165})},
        {nfc, us({0x11099, 0x110BA}), us({0x1109A})},
    };
    // For 41 301 327, canonical order is 41 327 301. NFC still joins 41 with 301 across the
    // cedilla, giving C1 327, whereas FCC composes only adjacent characters and keeps the
    // reordered text.
    for (const Case &c : cases) {
        EXPECT_EQ(norm(c.n2, c.in), c.out);
        UErrorCode ec = U_ZERO_ERROR;
        // Checks both answers: a changed input must be reported as not normalized, and an
        // unchanged one as normalized. The cast makes UBool and bool comparable.
        EXPECT_EQ((bool)c.n2->isNormalized(c.in, ec), c.in == c.out);
        EXPECT_TRUE(c.n2->isNormalized(c.out, ec));
    }
}

// U+0316 has class 220 and moves before both marks of class 230, but U+0301 and U+0300 share a
// class and must keep their relative order, since swapping them would change the meaning of the
// text.
TEST(Normalizer2, ReorderingIsStable) {
    useBuiltPackage();
    EXPECT_EQ(norm(get("nfc", UNORM2_DECOMPOSE), us({0x61, 0x301, 0x316, 0x300})), us({0x61, 0x316, 0x301, 0x300}));
}

TEST(Normalizer2, QuickChecksAndAppend) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    const Normalizer2 *nfc = get("nfc", UNORM2_COMPOSE), *nfd = get("nfc", UNORM2_DECOMPOSE);
    // The answer is maybe rather than no, because U+0301 can occur in NFC text but may also
    // combine with what precedes it; only a full check can decide.
    EXPECT_EQ(nfc->quickCheck(us({0x61, 0x301}), ec), UNORM_MAYBE);
    EXPECT_EQ(nfd->quickCheck(us({0xE1}), ec), UNORM_NO);
    UnicodeString first = us({0x61});
    // Both pieces are NFC on their own, yet plain concatenation would not be. append has to
    // recompose across the seam, so 61 followed by 301 becomes E1.
    nfc->append(first, us({0x301}), ec);
    EXPECT_EQ(first, us({0xE1}));
    EXPECT_TRUE(U_SUCCESS(ec));
}

TEST(Normalizer2, FactoryNamesAndModes) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    // The C handle is the C++ object's address under another type, so both APIs must hand out the
    // very same instance.
    EXPECT_EQ(unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &ec),
              reinterpret_cast<const UNormalizer2 *>(Normalizer2Factory::getNFDInstance(ec)));
    // Names are matched exactly: upper case is refused, and so is "nfd", because decomposition is
    // chosen by the mode on the "nfc" data and not by a data name.
    for (const char *name : {"NFC", "nfd", "", "nfkc_casefold"}) {
        ec = U_ZERO_ERROR;
        EXPECT_EQ(unorm2_getInstance(nullptr, name, UNORM2_COMPOSE, &ec), nullptr);
        EXPECT_EQ(ec, U_UNSUPPORTED_ERROR) << name;
    }
    ec = U_ZERO_ERROR;
    // The data name is valid here, so the error can come only from the package argument.
    EXPECT_EQ(unorm2_getInstance("qeldt43l", "nfc", UNORM2_COMPOSE, &ec), nullptr);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    ec = U_ZERO_ERROR;
    // The valid modes are 0 to 3, so 4 is the first value past the end.
    EXPECT_EQ(unorm2_getInstance(nullptr, "nfc", (UNormalization2Mode)4, &ec), nullptr);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
}

// Every rejected call must return 0 and set the error. ec is reset before each one, as a failure
// left from the previous call would hide the result of the next.
TEST(Normalizer2, FlatArgumentsAndOverlap) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    const UNormalizer2 *nfd = unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &ec);
    UChar buf[16] = {0xE1, 0xE9, 0};
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_normalize(nfd, buf, 2, buf, 16, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // Overlap without identical pointers is rejected too.
    ec = U_ZERO_ERROR;
    // The source covers buf[0] and buf[1] and the destination starts at buf[1], so they share one
    // unit.
    EXPECT_EQ(unorm2_normalize(nfd, buf, 2, buf + 1, 15, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // The reverse arrangement: the source lies wholly inside the destination and starts after it.
    EXPECT_EQ(unorm2_normalize(nfd, buf + 1, 1, buf, 2, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // The first string is only one unit long, so the second starts just past its text but still
    // inside its capacity of 16. Overlap is judged against the capacity, since appended output may
    // be written anywhere in it.
    EXPECT_EQ(unorm2_append(nfd, buf, 1, 16, buf + 1, 1, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // An empty first string is no exception: its writable room starts at buf[1], which the second
    // string also covers.
    EXPECT_EQ(unorm2_normalizeSecondAndAppend(nfd, buf + 1, 0, 8, buf, 2, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // Preflighting.
    ec = U_ZERO_ERROR;
    // With no destination the call still returns the full length needed. E1 and E9 each decompose
    // to a letter and a mark, hence 4; this relies on the rejected calls above having left buf
    // unchanged.
    EXPECT_EQ(unorm2_normalize(nfd, buf, 2, nullptr, 0, &ec), 4);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    // Adjacent but separate buffers are fine.
    UChar two[8] = {0xE1, 0, 0, 0, 0, 0, 0, 0};
    ec = U_ZERO_ERROR;
    // The source ends at two + 1, exactly where the destination begins, so no unit is shared and
    // the decomposition 61 301 is written normally.
    EXPECT_EQ(unorm2_normalize(nfd, two, 1, two + 1, 7, &ec), 2);
    EXPECT_TRUE(U_SUCCESS(ec));
    ec = U_ZERO_ERROR;
    // A null source is refused when its length is not zero.
    EXPECT_EQ(unorm2_normalize(nfd, nullptr, 1, two, 8, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(Normalizer2, FilteredAndNoop) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeSet set(0xE1, 0xE1);
    // The set starts as just U+00E1 and is inverted, so the filter admits every character except
    // that one.
    set.complement();
    set.freeze();
    FilteredNormalizer2 fn2(*get("nfc", UNORM2_DECOMPOSE), set);
    // U+00E1 is outside the filter set and passes through as it is, while U+00E9 is inside and
    // decomposes. The same rule makes E1 count as normalized below although plain NFD would reject
    // it.
    EXPECT_EQ(norm(&fn2, us({0xE1, 0xE9})), us({0xE1, 0x65, 0x301}));
    EXPECT_FALSE(fn2.isNormalized(us({0xE9}), ec));
    EXPECT_TRUE(fn2.isNormalized(us({0xE1}), ec));
    const UNormalizer2 *f = unorm2_openFiltered(unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &ec),
                                                UnicodeSet_toUSet(&set), &ec);
    ASSERT_TRUE(U_SUCCESS(ec));
    UChar in[] = {0xE1, 0xE9}, out[8];
    // One unit for the untouched E1 plus two for the decomposed E9.
    EXPECT_EQ(unorm2_normalize(f, in, 2, out, 8, &ec), 3);
    // openFiltered creates an object that the caller owns, unlike the shared instances from
    // getInstance; the cast is needed because close takes a non-const pointer.
    unorm2_close(const_cast<UNormalizer2 *>(f));
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_openFiltered(unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &ec), nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    const Normalizer2 *noop = Normalizer2Factory::getNoopInstance(ec);
    ASSERT_NE(noop, nullptr);
    EXPECT_EQ(norm(noop, us({0xE1})), us({0xE1}));
}

// Converts the item from little-endian to big-endian and back. Comparing only the round trip would
// also accept a swap that does nothing, so the intermediate form must differ from the original as
// well.
TEST(Normalizer2Swap, RoundTripAndShortInput) {
    std::string item;
    ASSERT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/generated/nfc.nrm", item));
    int32_t length = (int32_t)item.size();
    qeltest::Swapper toBig(false, U_ASCII_FAMILY, true, U_ASCII_FAMILY), toLittle(true, U_ASCII_FAMILY, false, U_ASCII_FAMILY);
    UErrorCode ec = U_ZERO_ERROR;
    // A length of -1 only measures: the size is read from the item itself and no output buffer is
    // needed.
    EXPECT_EQ(unorm2_swap(toBig.ds, item.data(), -1, nullptr, &ec), length);
    std::string big(item.size(), '\0'), back(item.size(), '\0');
    EXPECT_EQ(unorm2_swap(toBig.ds, item.data(), length, &big[0], &ec), length);
    EXPECT_NE(big, item);
    EXPECT_EQ(unorm2_swap(toLittle.ds, big.data(), length, &back[0], &ec), length);
    EXPECT_TRUE(U_SUCCESS(ec)) << u_errorName(ec);
    EXPECT_EQ(back, item);
    // Too short for the indexes, and for the whole item.
    for (int32_t shortLength : {32 + 40, length - 2}) {
        ec = U_ZERO_ERROR;
        // The given length is checked against what the item says it needs, so even two missing
        // bytes at the end give an error and a result of 0.
        EXPECT_EQ(unorm2_swap(toBig.ds, item.data(), shortLength, &big[0], &ec), 0);
        EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
    }
    // Another format.
    std::string other(item);
    // Changing one byte is enough for the item to be refused, although its length and the rest of
    // its contents are still valid.
    other[12] = 'X';
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_swap(toBig.ds, other.data(), length, &big[0], &ec), 0);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    EXPECT_NE(toBig.messages.find("is not recognized as Normalizer2 data"), std::string::npos);
}

TEST(Normalizer2Legacy, FactoryByMode) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    const Normalizer2 *noop = Normalizer2Factory::getNoopInstance(ec);
    // The mode is held as an int so that values outside the enumeration, such as -1, can be listed
    // and cast only at the call.
    const struct {
        int mode;
        const Normalizer2 *expected;
    } cases[] = {
        {0, noop},
        {UNORM_NONE, noop},
        {UNORM_NFD, get("nfc", UNORM2_DECOMPOSE)},
        {UNORM_NFKD, get("nfkc", UNORM2_DECOMPOSE)},
        {UNORM_NFC, get("nfc", UNORM2_COMPOSE)},
        {UNORM_NFKC, get("nfkc", UNORM2_COMPOSE)},
        {UNORM_FCD, get("nfc", UNORM2_FCD)},
        {UNORM_MODE_COUNT, noop},
        {-1, noop},
    };
    for (const auto &c : cases) {
        // Compares addresses: a legacy mode must map to the same shared instance as the matching
        // data name and mode. Unknown modes fall back to the no-op normalizer without an error.
        EXPECT_EQ(Normalizer2Factory::getInstance((UNormalizationMode)c.mode, ec), c.expected) << c.mode;
        EXPECT_TRUE(U_SUCCESS(ec));
    }
    // An incoming failure stays.
    ec = U_INVALID_FORMAT_ERROR;
    // With a failure already in ec the function returns null, even for a valid mode, and does not
    // overwrite the code.
    EXPECT_EQ(Normalizer2Factory::getInstance(UNORM_NFC, ec), nullptr);
    EXPECT_EQ(ec, U_INVALID_FORMAT_ERROR);
}

// unorm_getQuickCheck agrees with the mode's normalizer judging the single
// character, and is yes for the modes without a quick check.
TEST(Normalizer2Legacy, QuickCheckOfEveryCodePoint) {
    useBuiltPackage();
    const struct {
        UNormalizationMode mode;
        const char *data;
        UNormalization2Mode mode2;
    } forms[] = {{UNORM_NFD, "nfc", UNORM2_DECOMPOSE},
                 {UNORM_NFKD, "nfkc", UNORM2_DECOMPOSE},
                 {UNORM_NFC, "nfc", UNORM2_COMPOSE},
                 {UNORM_NFKC, "nfkc", UNORM2_COMPOSE}};
    int failures = 0;
    // Indexed by form and then by check result, in the order of forms; the checks after the loop
    // refer to these rows by number.
    int counts[4][3] = {};
    for (int f = 0; f < 4; ++f) {
        const Normalizer2 *n2 = get(forms[f].data, forms[f].mode2);
        for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
            UNormalizationCheckResult qc = unorm_getQuickCheck(c, forms[f].mode);
            ++counts[f][qc];
            // A lone surrogate is counted above but not compared, as it is not a character that a
            // string can hold on its own in well-formed text.
            if (U_IS_SURROGATE(c)) continue;
            UErrorCode ec = U_ZERO_ERROR;
            UNormalizationCheckResult whole = n2->quickCheck(UnicodeString(c), ec);
            // A single character is its own context: the string check may
            // only be more definite than the character's value.
            bool ok = qc == whole || (qc == UNORM_MAYBE && whole != UNORM_YES);
            if (!ok && ++failures <= 10) ADD_FAILURE() << "mode " << forms[f].mode << " U+" << std::hex << c;
        }
    }
    EXPECT_EQ(failures, 0);
    // NFD and NFKD never say maybe; the composing forms do (combining marks).
    EXPECT_EQ(counts[0][UNORM_MAYBE] + counts[1][UNORM_MAYBE], 0);
    // The lower bound guards against data that answers too simply: if both sides of the comparison
    // were equally wrong, the loop alone would pass.
    EXPECT_GT(counts[2][UNORM_MAYBE], 50);
    // NFKC rejects what has a compatibility mapping in addition to what NFC rejects, so its count
    // of no must be larger.
    EXPECT_GT(counts[3][UNORM_NO], counts[2][UNORM_NO]);
    EXPECT_EQ(unorm_getQuickCheck(0xE1, UNORM_NFD), UNORM_NO);
    EXPECT_EQ(unorm_getQuickCheck(0x301, UNORM_NFC), UNORM_MAYBE);
    // U+0340 always decomposes to U+0300 and is never composed again, so it is a definite no,
    // unlike U+0301 just above.
    EXPECT_EQ(unorm_getQuickCheck(0x340, UNORM_NFC), UNORM_NO);
    EXPECT_EQ(unorm_getQuickCheck(0xFB01, UNORM_NFKC), UNORM_NO);
    EXPECT_EQ(unorm_getQuickCheck(0xFB01, UNORM_NFC), UNORM_YES);
    // These modes answer yes whatever the character is, including -1 and 0x110000, which are not
    // code points.
    for (int mode : {-1, 0, (int)UNORM_NONE, (int)UNORM_FCD, (int)UNORM_MODE_COUNT, 100})
        for (UChar32 c : {0x41, 0xE1, 0x301, 0x340, 0xAC00, 0x1D15E, -1, 0x110000})
            EXPECT_EQ(unorm_getQuickCheck(c, (UNormalizationMode)mode), UNORM_YES) << mode << " " << c;
}

TEST(Normalizer2Legacy, QuickCheckIsMaybeWithoutData) {
    // Earlier tests may have loaded the data already; without this reset their cached instances
    // would be found and the missing directory would go unnoticed.
    u_cleanup();
    u_setDataDirectory("/nonexistent-qel-data");
    UErrorCode ec = U_ZERO_ERROR;
    // Fatal, because the answers below mean something only if the data really cannot be loaded.
    ASSERT_EQ(Normalizer2Factory::getNFCInstance(ec), nullptr);
    // Without data neither yes nor no can be justified; maybe makes a caller go on to the full
    // check. UNORM_NONE needs no data and stays yes.
    EXPECT_EQ(unorm_getQuickCheck(0x41, UNORM_NFC), UNORM_MAYBE);
    EXPECT_EQ(unorm_getQuickCheck(0x41, UNORM_NFD), UNORM_MAYBE);
    EXPECT_EQ(unorm_getQuickCheck(0x41, UNORM_NONE), UNORM_YES);
    ec = U_ZERO_ERROR;
    // An arbitrary marker value: the output parameter must remain untouched when the call fails.
    UChar32 highStart = -5;
    EXPECT_EQ(unorm_getFCDTrieIndex(&highStart, &ec), nullptr);
    EXPECT_TRUE(U_FAILURE(ec));
    EXPECT_EQ(highStart, -5);
    // Leaves no trace of the failed load for later tests, which set the data directory again
    // themselves.
    u_cleanup();
}

// The FCD trie that a sibling library reads through unorm_getFCDTrieIndex:
// every code point's value is the FCD value the algorithms compute, every
// lead surrogate unit holds the OR of its block, and a direct reader that
// knows only the index array and the high start finds the same values.
TEST(Normalizer2Legacy, FCDTrieOfEveryCodePoint) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    UChar32 highStart = -1;
    const uint16_t *index = unorm_getFCDTrieIndex(&highStart, &ec);
    ASSERT_TRUE(U_SUCCESS(ec)) << u_errorName(ec);
    ASSERT_NE(index, nullptr);
    const UTrie2 *trie = Normalizer2Factory::getFCDTrie(ec);
    ASSERT_EQ(index, trie->index16);
    // The high start is optional for the caller, and a repeated call must return the same array,
    // not a new one.
    EXPECT_EQ(unorm_getFCDTrieIndex(nullptr, &ec), index);
    EXPECT_GT(highStart, 0x10000);
    EXPECT_LE(highStart, 0x110000);
    const Normalizer2Impl *impl = Normalizer2Factory::getNFCImpl(ec);
    int failures = 0, nonZero = 0;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        uint16_t fromTrie = UTRIE2_GET16(trie, c);
        // As code points, surrogates have the value 0. The ORed values belong to lead surrogates
        // as code units, which are separate entries and are checked in the second loop.
        uint16_t want = U_IS_SURROGATE(c) ? 0 : impl->getFCD16(c);
        if (want != 0) ++nonZero;
        if (fromTrie != want && ++failures <= 10) ADD_FAILURE() << "U+" << std::hex << c << " " << fromTrie << " " << want;
        // From the high start upwards a reader may use one common value without any lookup, so
        // every code point there must have the same one.
        if (c >= highStart && fromTrie != UTRIE2_GET16(trie, highStart) && ++failures <= 10)
            ADD_FAILURE() << "after the high start U+" << std::hex << c;
        // A reader of the BMP data blocks: index entries are data offsets >> 2.
        if (c < 0xD800 || (c > 0xDBFF && c <= 0xFFFF)) {
            // Index and data share one array. For U+00C5 the first lookup is index[0xC5 >> 5],
            // entry 6; shifted left by 2 it gives the start of a block of 32 values, and 0xC5 &
            // 0x1F selects the sixth of them.
            uint16_t direct = index[(index[c >> UTRIE2_SHIFT_2] << UTRIE2_INDEX_SHIFT) + (c & UTRIE2_DATA_MASK)];
            if (direct != fromTrie && ++failures <= 10) ADD_FAILURE() << "direct read U+" << std::hex << c;
        }
    }
    for (UChar lead = 0xD800; lead <= 0xDBFF; ++lead) {
        uint16_t ored = 0;
        // Each lead surrogate covers 0x400 code points: D800 starts at U+10000, D801 at U+10400.
        UChar32 base = U16_GET_SUPPLEMENTARY(lead, 0xDC00);
        for (UChar32 c = base; c < base + 0x400; ++c) ored |= impl->getFCD16(c);
        // A lead unit needs to say only whether some lccc in its block is nonzero, so the high
        // byte is reduced to 1 while the ORed tccc bits stay: 0xE6E6 would become 0x1E6.
        if (ored > 0xFF) ored = (uint16_t)(0x100 | (ored & 0xFF));
        if (UTRIE2_GET16_FROM_U16_SINGLE_LEAD(trie, lead) != ored && ++failures <= 10)
            ADD_FAILURE() << "lead " << std::hex << lead;
    }
    EXPECT_EQ(failures, 0);
    // Two tries full of zeros would agree perfectly, so a minimum number of real values is
    // required.
    EXPECT_GT(nonZero, 1500);
    // Precomposed Latin letters below U+0300 keep their tccc; removed
    // characters are the worst case.
    EXPECT_EQ(UTRIE2_GET16(trie, 0xC0), 0xE6);
    // The high byte is the class of the first character of the decomposition and the low byte that
    // of the last. U+0344 is 308 301, both of class 230 (0xE6); U+0F73 is F71 F72, with classes
    // 129 and 130, hence 0x8182.
    EXPECT_EQ(UTRIE2_GET16(trie, 0x344), 0xE6E6);
    EXPECT_EQ(UTRIE2_GET16(trie, 0x0F73), 0x8182);
    const Normalizer2Impl *cf = Normalizer2Factory::getNFKC_CFImpl(ec);
    EXPECT_EQ(cf->getFCD16(0xAD), 0x1FF);
    EXPECT_EQ(UTRIE2_GET16(cf->getFCDTrie(ec), 0xAD), 0x1FF);
    EXPECT_TRUE(U_SUCCESS(ec));
}

// addPropertyStarts: the start of every range of equal norm16 values (and
// nothing else outside Hangul), each LV syllable and the one after it, and
// U+D7A4, for every data item.
TEST(Normalizer2Impl, PropertyStarts) {
    useBuiltPackage();
    for (const char *name : {"nfc", "nfkc", "nfkc_cf"}) {
        UErrorCode ec = U_ZERO_ERROR;
        // The cast is valid because instances loaded from data carry an impl; the no-op normalizer
        // would not qualify.
        const Normalizer2Impl &impl = static_cast<const Normalizer2WithImpl *>(get(name, UNORM2_COMPOSE))->impl;
        UnicodeSet starts;
        USetAdder sa;
        uprv_fillSetAdder(&sa, UnicodeSet_toUSet(&starts), false);
        impl.addPropertyStarts(&sa, ec);
        ASSERT_TRUE(U_SUCCESS(ec));
        int failures = 0;
        // Checked apart from the loop, which compares each code point with the one before it and
        // so has to begin at 1.
        EXPECT_TRUE(starts.contains(0));
        for (UChar32 c = 1; c <= 0x10FFFF; ++c) {
            bool changes = impl.getNorm16(c) != impl.getNorm16(c - 1);
            // Syllables come in groups of 28, an LV followed by 27 LVTs, so a remainder of 0 or 1
            // marks the LV and the first LVT: AC00, AC01, then AC1C, AC1D.
            bool hangul = c >= 0xAC00 && c <= 0xD7A4 && ((c - 0xAC00) % 28 <= 1 || c == 0xD7A4);
            // The inequality catches both kinds of mistake, a start that is missing and one that
            // should not be there.
            if ((bool)starts.contains(c) != (changes || hangul) && ++failures <= 5)
                ADD_FAILURE() << name << " U+" << std::hex << c;
        }
        EXPECT_EQ(failures, 0) << name;
        // With an incoming failure nothing may be added. The adder is pointed at a new set first,
        // since the old one is already full.
        ec = U_ILLEGAL_ARGUMENT_ERROR;
        UnicodeSet none;
        uprv_fillSetAdder(&sa, UnicodeSet_toUSet(&none), false);
        impl.addPropertyStarts(&sa, ec);
        EXPECT_TRUE(none.isEmpty());
    }
}

// The internal entry points with limit null (NUL-terminated source) give
// what they give with the limit, in every mode of every data item; the low
// prefix they copy first may end with a character that combines with, or
// has a tccc above, what follows.
TEST(Normalizer2Impl, NulTerminatedSources) {
    useBuiltPackage();
    // C0 316 ends its low prefix with tccc 230 above the following 220, so copied text has to be
    // reopened. In 61 AD 301 the nfkc_cf data removes the middle character, which brings 61 and
    // 301 together as E1.
    const UnicodeString texts[] = {
        us({0x61, 0x301}), us({0xC0, 0x316}), us({0x41, 0x42, 0xC5, 0x327, 0x301}), us({0x1100, 0x1161, 0x11A8}),
        us({0xE1, 0x62}), us({0x61, 0xAD, 0x301}), us({0x301, 0xAD, 0xF71}), us({0x41, 0x300, 0x327}),
        us({0x3B1, 0x313, 0x300, 0x345}), us({0x61}), us({0x1D15E, 0x41, 0x1D165}), us({0xFB01, 0x41, 0xFEFF, 0x327}),
        us({0xAC00, 0x11A8, 0x300}), us({0x7A, 0x334, 0xC7}),
    };
    int failures = 0;
    for (const char *name : {"nfc", "nfkc", "nfkc_cf"})
        for (int mode = 0; mode < 4; ++mode) {
            const auto *n2 = static_cast<const Normalizer2WithImpl *>(get(name, (UNormalization2Mode)mode));
            for (const UnicodeString &t : texts) {
                UnicodeString term(t);
                // p points into term's own buffer, so term must stay alive and unchanged for as
                // long as p is used.
                const UChar *p = term.getTerminatedBuffer();
                UErrorCode ec = U_ZERO_ERROR;
                UnicodeString viaLimit = norm(n2, t), viaNul;
                {
                    // The inner block ends the life of the buffer before viaNul is compared below.
                    ReorderingBuffer buffer(n2->impl, viaNul);
                    // The source length is a starting size and not a bound on the output: C0 316
                    // has two units but decomposes to 41 316 300.
                    ASSERT_TRUE(buffer.init(t.length(), ec));
                    n2->normalize(p, nullptr, buffer, ec);
                }
                int32_t span = n2->spanQuickCheckYes(t, ec);
                // The pointer version returns where it stopped; subtracting p turns that into an
                // index comparable with span.
                int32_t spanNul = (int32_t)(n2->spanQuickCheckYes(p, nullptr, ec) - p);
                UNormalizationCheckResult qc = n2->quickCheck(t, ec), qcNul = UNORM_YES;
                if (mode == UNORM2_COMPOSE || mode == UNORM2_COMPOSE_CONTIGUOUS) {
                    // Called on the impl directly because the public quickCheck takes a string
                    // with a known length. qcNul begins as yes and is changed only if the text
                    // gives a reason.
                    n2->impl.composeQuickCheck(p, nullptr, mode == UNORM2_COMPOSE_CONTIGUOUS, &qcNul);
                    UnicodeString scratch;
                    ReorderingBuffer buffer(n2->impl, scratch);
                    ASSERT_TRUE(buffer.init(5, ec));
                    // The false argument asks for a judgement without composing, so the return
                    // value must equal isNormalized and scratch is not examined.
                    UBool isNorm = n2->impl.compose(p, nullptr, mode == UNORM2_COMPOSE_CONTIGUOUS, false, buffer, ec);
                    if (isNorm != n2->isNormalized(t, ec) && ++failures <= 10)
                        ADD_FAILURE() << name << " " << mode << " isNormalized, text " << (&t - texts);
                } else {
                    // The other modes have no such call here, so the known answer is copied to
                    // keep the common comparison below neutral.
                    qcNul = qc;
                }
                // ec is not reset between the calls of one iteration, so this one check covers
                // them all.
                if ((viaNul != viaLimit || span != spanNul || qc != qcNul || U_FAILURE(ec)) && ++failures <= 10)
                    ADD_FAILURE() << name << " mode " << mode << " text " << (&t - texts) << " span " << span << "/"
                                  << spanNul;
            }
        }
    EXPECT_EQ(failures, 0);
}
