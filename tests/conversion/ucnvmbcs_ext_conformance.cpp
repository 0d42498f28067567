// Extension matches of the shipped table converters through ucnv_open:
// mappings of several code points (Big5-HKSCS letter + combining mark),
// byte sequences decoding to strings (IBM-1390), the longest match across
// code points and across calls, the fallback to the first code point's own
// mapping, the pending count of a held match, and the SI/SO rule of
// extension results in a stateful EBCDIC table. Every case also runs split
// at every position, piece by piece and with one-unit targets.
#include "support/cnv_harness.h"

#include "qel/ucnv.h"
#include "qel/ucnv_cb.h"
#include "qel/ucnv_err.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qeltest::bytes;

struct Opened {
    UConverter *cnv = nullptr;
    explicit Opened(const char *name) {
        UErrorCode status = U_ZERO_ERROR;
        cnv = ucnv_open(name, &status);
        EXPECT_EQ(status, U_ZERO_ERROR) << name;
    }
    ~Opened() { ucnv_close(cnv); }
};

std::vector<UChar32> gUnmapped;

void recordFromU(const void *, UConverterFromUnicodeArgs *args, const UChar *codeUnits, int32_t length,
                 UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err) {
    if (reason > UCNV_IRREGULAR) return;
    gUnmapped.push_back(codePoint);
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

struct FromUCase {
    const char *table;
    std::u16string text;
    std::string expect;                // with the substitution for unmapped code points
    std::vector<UChar32> unmapped;     // the code points the callback saw, in order
};

TEST(MbcsExtension, LongestMatchFromUnicodeAcrossCodePointsAndCalls) {
    const std::string sub = "\x3f";  // set as the substitution below
    const FromUCase cases[] = {
        {"big5-hkscs", u"\u00CA\u0304", bytes({0x88, 0x62}), {}},
        {"big5-hkscs", u"\u00CA\u030C", bytes({0x88, 0x64}), {}},
        {"big5-hkscs", u"\u00CA", bytes({0x88, 0x66}), {}},
        {"big5-hkscs", u"\u00CAA", bytes({0x88, 0x66, 0x41}), {}},
        {"big5-hkscs", u"A\u00CA\u0304B", bytes({0x41, 0x88, 0x62, 0x42}), {}},
        {"big5-hkscs", u"\u00EA\u030C\u00EA\u0304\u00EA", bytes({0x88, 0xA5, 0x88, 0xA3, 0x88, 0xA7}), {}},
        {"big5-hkscs", u"\u00CA\u00CA\u0304", bytes({0x88, 0x66, 0x88, 0x62}), {}},
        // The mark that does not continue the match is converted on its own.
        {"big5-hkscs", u"\u00CA\u0305", bytes({0x88, 0x66}) + sub, {0x305}},
        {"big5-hkscs", u"\u00CA\u0304\u0304", bytes({0x88, 0x62}) + sub, {0x304}},
        {"big5-hkscs", u"\u0304\u00CA\u030C", sub + bytes({0x88, 0x64}), {0x304}},
        // A supplementary code point after the held letter.
        {"big5-hkscs", u"\u00CA\U00020000", bytes({0x88, 0x66}) + sub, {0x20000}},
        // ibm-930: U+0000 is an extension mapping of one byte; in the
        // double-byte mode SI goes before it.
        {"ibm-930", std::u16string(u"\u3042\0", 2), bytes({0x0E, 0x44, 0x81, 0x0F, 0x00}), {}},
        {"ibm-930", std::u16string(u"\0\u3042\0A", 4), bytes({0x00, 0x0E, 0x44, 0x81, 0x0F, 0x00, 0xC1}), {}},
    };
    for (const FromUCase &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + qeltest::hex(c.text));
        Opened o(c.table);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setSubstChars(o.cnv, "\x3f", 1, &status);
        ASSERT_EQ(status, U_ZERO_ERROR);
        ucnv_setFromUCallBack(o.cnv, recordFromU, nullptr, nullptr, nullptr, &status);
        gUnmapped.clear();
        qeltest::FromURun whole = qeltest::runFromUnicode(o.cnv, c.text);
        EXPECT_EQ(whole.error, U_ZERO_ERROR);
        EXPECT_EQ(qeltest::hex(whole.out), qeltest::hex(c.expect));
        EXPECT_EQ(gUnmapped, c.unmapped);
        qeltest::expectFromUnicodeStreamsLikeWhole(o.cnv, c.text);
    }
    // Offsets: both bytes of the pair's mapping belong to the letter.
    Opened o("big5-hkscs");
    qeltest::FromURun run = qeltest::runFromUnicode(o.cnv, u"A\u00CA\u0304B");
    EXPECT_EQ(run.offsets, (std::vector<int32_t>{0, 1, 1, 3}));
}

TEST(MbcsExtension, HeldMatchIsPendingUntilDecided) {
    Opened o("big5-hkscs");
    UErrorCode status = U_ZERO_ERROR;
    char out[16];
    // The letter alone, no flush: nothing is written, one unit is pending.
    const UChar first[] = {0x00CA};
    char *t = out;
    const UChar *s = first;
    ucnv_fromUnicode(o.cnv, &t, out + sizeof out, &s, first + 1, nullptr, FALSE, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(t, out);
    EXPECT_EQ(s, first + 1);
    EXPECT_EQ(ucnv_fromUCountPending(o.cnv, &status), 1);
    // The mark in the next call completes the pair.
    const UChar second[] = {0x0304};
    s = second;
    int32_t offsets[16];
    ucnv_fromUnicode(o.cnv, &t, out + sizeof out, &s, second + 1, offsets, TRUE, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(std::string(out, t - out), bytes({0x88, 0x62}));
    EXPECT_EQ(offsets[0], -1);  // the match began in the earlier call
    EXPECT_EQ(ucnv_fromUCountPending(o.cnv, &status), 0);

    // A flush with no more input decides for the letter's own mapping.
    t = out;
    s = first;
    ucnv_fromUnicode(o.cnv, &t, out + sizeof out, &s, first + 1, nullptr, FALSE, &status);
    EXPECT_EQ(t, out);
    ucnv_fromUnicode(o.cnv, &t, out + sizeof out, &s, s, nullptr, TRUE, &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(std::string(out, t - out), bytes({0x88, 0x66}));

    // A reset drops the held match.
    t = out;
    s = first;
    ucnv_fromUnicode(o.cnv, &t, out + sizeof out, &s, first + 1, nullptr, FALSE, &status);
    ucnv_resetFromUnicode(o.cnv);
    EXPECT_EQ(ucnv_fromUCountPending(o.cnv, &status), 0);
    const UChar letterA[] = {0x41};
    s = letterA;
    ucnv_fromUnicode(o.cnv, &t, out + sizeof out, &s, letterA + 1, nullptr, TRUE, &status);
    EXPECT_EQ(std::string(out, t - out), "A");
}

struct ToUCase {
    const char *table;
    std::string in;
    std::u16string expect;
    std::vector<int32_t> offsets;
};

TEST(MbcsExtension, ByteSequencesDecodingToStrings) {
    const ToUCase cases[] = {
        {"big5-hkscs", bytes({0x41, 0x88, 0x62, 0x42}), u"A\u00CA\u0304B", {0, 1, 1, 3}},
        {"big5-hkscs", bytes({0x88, 0x66, 0x88, 0xA5}), u"\u00CA\u00EA\u030C", {0, 2, 2}},
        {"ibm-1390", bytes({0xC1, 0x0E, 0xEC, 0xC3, 0xEC, 0xB5, 0x0F, 0xC1}), u"A\u00E6\u0300\u304B\u309AA",
         {0, 2, 2, 4, 4, 7}},
        {"ibm-930", bytes({0x0E, 0x44, 0x81, 0x0F, 0x00}), std::u16string(u"\u3042\0", 2), {1, 4}},
    };
    for (const ToUCase &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + qeltest::hex(c.in));
        Opened o(c.table);
        qeltest::ToURun whole = qeltest::expectToUnicodeStreamsLikeWhole(o.cnv, c.in);
        EXPECT_EQ(whole.error, U_ZERO_ERROR);
        EXPECT_EQ(qeltest::hex(whole.out), qeltest::hex(c.expect));
        EXPECT_EQ(whole.offsets, c.offsets);
    }
}

}  // namespace
