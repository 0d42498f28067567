// Normalizer2 behaviour beyond the conformance file: Hangul, reordering, FCC,
// the factory's names and modes, the flat API's argument checks (any overlap
// of source and destination is rejected), filtered and no-op normalizers,
// and data items that do not load.
#include <gtest/gtest.h>

#include <string>

#include "normalization/normalizer2impl.h"
#include "normalization/normalizer2modes.h"
#include "qel/normalizer2.h"
#include "qel/udata.h"
#include "qel/uniset.h"
#include "qel/unorm2.h"
#include "support/swapper.h"
#include "support/testdata.h"

using namespace qel;

namespace {

void useBuiltPackage() { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }

UnicodeString us(std::initializer_list<UChar32> cps) {
    UnicodeString s;
    for (UChar32 c : cps) s.append(c);
    return s;
}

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

TEST(Normalizer2, CompositionCases) {
    useBuiltPackage();
    const Normalizer2 *nfc = get("nfc", UNORM2_COMPOSE), *fcc = get("nfc", UNORM2_COMPOSE_CONTIGUOUS);
    const Normalizer2 *nfd = get("nfc", UNORM2_DECOMPOSE);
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
        {nfc, us({0x41, 0x301, 0x327}), us({0xC1, 0x327})},
        {fcc, us({0x41, 0x301, 0x327}), us({0x41, 0x327, 0x301})},
        // Supplementary: the lead surrogate is not inert, so the skip loops stop.
        {nfc, us({0x1D15E}), us({0x1D157, 0x1D165})},
        {nfd, us({0x61, 0x1D15E}), us({0x61, 0x1D157, 0x1D165})},
        {nfc, us({0x11099, 0x110BA}), us({0x1109A})},
    };
    for (const Case &c : cases) EXPECT_EQ(norm(c.n2, c.in), c.out);
}

TEST(Normalizer2, ReorderingIsStable) {
    useBuiltPackage();
    EXPECT_EQ(norm(get("nfc", UNORM2_DECOMPOSE), us({0x61, 0x301, 0x316, 0x300})), us({0x61, 0x316, 0x301, 0x300}));
}

TEST(Normalizer2, QuickChecksAndAppend) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    const Normalizer2 *nfc = get("nfc", UNORM2_COMPOSE), *nfd = get("nfc", UNORM2_DECOMPOSE);
    EXPECT_EQ(nfc->quickCheck(us({0x61, 0x301}), ec), UNORM_MAYBE);
    EXPECT_EQ(nfd->quickCheck(us({0xE1}), ec), UNORM_NO);
    UnicodeString first = us({0x61});
    nfc->append(first, us({0x301}), ec);
    EXPECT_EQ(first, us({0xE1}));
    EXPECT_TRUE(U_SUCCESS(ec));
}

TEST(Normalizer2, FactoryNamesAndModes) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &ec),
              reinterpret_cast<const UNormalizer2 *>(Normalizer2Factory::getNFDInstance(ec)));
    for (const char *name : {"NFC", "nfd", "", "nfkc_casefold"}) {
        ec = U_ZERO_ERROR;
        EXPECT_EQ(unorm2_getInstance(nullptr, name, UNORM2_COMPOSE, &ec), nullptr);
        EXPECT_EQ(ec, U_UNSUPPORTED_ERROR) << name;
    }
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_getInstance("qeldt43l", "nfc", UNORM2_COMPOSE, &ec), nullptr);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_getInstance(nullptr, "nfc", (UNormalization2Mode)4, &ec), nullptr);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
}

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
    EXPECT_EQ(unorm2_normalize(nfd, buf, 2, buf + 1, 15, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_normalize(nfd, buf + 1, 1, buf, 2, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_append(nfd, buf, 1, 16, buf + 1, 1, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_normalizeSecondAndAppend(nfd, buf + 1, 0, 8, buf, 2, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // Preflighting.
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_normalize(nfd, buf, 2, nullptr, 0, &ec), 4);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    // Adjacent but separate buffers are fine.
    UChar two[8] = {0xE1, 0, 0, 0, 0, 0, 0, 0};
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_normalize(nfd, two, 1, two + 1, 7, &ec), 2);
    EXPECT_TRUE(U_SUCCESS(ec));
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_normalize(nfd, nullptr, 1, two, 8, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(Normalizer2, FilteredAndNoop) {
    useBuiltPackage();
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeSet set(0xE1, 0xE1);
    set.complement();
    set.freeze();
    FilteredNormalizer2 fn2(*get("nfc", UNORM2_DECOMPOSE), set);
    EXPECT_EQ(norm(&fn2, us({0xE1, 0xE9})), us({0xE1, 0x65, 0x301}));
    EXPECT_FALSE(fn2.isNormalized(us({0xE9}), ec));
    EXPECT_TRUE(fn2.isNormalized(us({0xE1}), ec));
    const UNormalizer2 *f = unorm2_openFiltered(unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &ec),
                                                UnicodeSet_toUSet(&set), &ec);
    ASSERT_TRUE(U_SUCCESS(ec));
    UChar in[] = {0xE1, 0xE9}, out[8];
    EXPECT_EQ(unorm2_normalize(f, in, 2, out, 8, &ec), 3);
    unorm2_close(const_cast<UNormalizer2 *>(f));
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_openFiltered(unorm2_getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, &ec), nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    const Normalizer2 *noop = Normalizer2Factory::getNoopInstance(ec);
    ASSERT_NE(noop, nullptr);
    EXPECT_EQ(norm(noop, us({0xE1})), us({0xE1}));
}

TEST(Normalizer2Swap, RoundTripAndShortInput) {
    std::string item;
    ASSERT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/generated/nfc.nrm", item));
    int32_t length = (int32_t)item.size();
    qeltest::Swapper toBig(false, U_ASCII_FAMILY, true, U_ASCII_FAMILY), toLittle(true, U_ASCII_FAMILY, false, U_ASCII_FAMILY);
    UErrorCode ec = U_ZERO_ERROR;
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
        EXPECT_EQ(unorm2_swap(toBig.ds, item.data(), shortLength, &big[0], &ec), 0);
        EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
    }
    // Another format.
    std::string other(item);
    other[12] = 'X';
    ec = U_ZERO_ERROR;
    EXPECT_EQ(unorm2_swap(toBig.ds, other.data(), length, &big[0], &ec), 0);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    EXPECT_NE(toBig.messages.find("is not recognized as Normalizer2 data"), std::string::npos);
}
