// The Unicode converters: UTF-16 and UTF-32 in every byte order with their
// signatures and version options, CESU-8, UTF-7 (both versions) and the
// IMAP mailbox-name form. Fixed cases of each rule, every code point
// through every converter and back, and the streaming contract: a text
// converted in pieces cut anywhere, into one-unit targets, with offsets
// and under every standard callback gives what the whole conversion gives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qel/ucnv.h"
#include "qel/ucnv_err.h"
#include "unicode_cnv_util.h"

using namespace unicnvtest;

namespace {

// Checks the converters in both directions: against fixed tables, against bytes computed from bit
// arithmetic, and against their own whole-text results when input and output are split. Each test
// opens its converters by name into owning pointers, and many install the stopping callbacks so
// that the first fault ends the conversion and can be examined. The fixed tables sit inside their
// tests, while the samples and callbacks near the end are crossed with each other by the chunking
// test. A converter keeps state between calls, so a test that reuses one relies on a flushed text
// or a reset before the next text begins.
struct Closer {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Cnv = std::unique_ptr<UConverter, Closer>;

// A failed open is recorded as a non-fatal failure and the function still returns, so the pointer
// may be null. A test that must not go on without a converter has to assert on the result itself.
Cnv open(const char *name) {
    UErrorCode err = U_ZERO_ERROR;
    Cnv c(ucnv_open(name, &err));
    EXPECT_TRUE(U_SUCCESS(err)) << name << ": " << u_errorName(err);
    return c;
}

// Makes the first fault end a conversion with its error code, leaving the output before it in
// place. ASSERT_TRUE returns only from this helper, so a failure here is reported but the calling
// test carries on.
void stopOnErrors(UConverter *c) {
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ASSERT_TRUE(U_SUCCESS(err));
}

// Selects the expected bytes where the signature forms write, since they use the platform's order.
// Reading without a signature is big-endian on every platform, so the decoding tables don't depend
// on it.
const bool kLittle = U_IS_BIG_ENDIAN == 0;

// ---------------------------------------------------------------- fixed cases

struct ToUCase {
    const char *converter;
    // Hex pairs separated by spaces, turned into raw bytes by bytesOf.
    const char *bytes;
    std::u16string units;  // output up to the error (or all of it)
    UErrorCode err;
    // Compared only when err is a failure; the rows that succeed leave it empty.
    const char *invalid;   // faulty bytes handed to the callback
};

// Each failing row pins down three things: the output before the fault, the error, and exactly
// which bytes are blamed. In CESU-8, 41 E2 82 41 must output A and blame E2 82 only, because the
// last 41 is no continuation byte and stays a character of its own.
TEST(UnicodeConverters, ToUnicodeCasesStopAtTheRightBytes) {
    // In the UTF-7 rows a base64 digit carries six bits and a unit sixteen. AGE is 0, 6, 4, or 18
    // bits: the first 16 make 0x61 and the last two are zero padding, so +AGE is a valid 'a'. AG
    // has only 12 bits, so a run that ends there is an error. With version=1, UTF-16 refuses a
    // text without a signature, while UTF-16BE accepts one and refuses the opposite signature;
    // plain UTF-16BE keeps FE FF as the character U+FEFF.
    const ToUCase cases[] = {
        // Signature detection; big-endian without one.
        {"UTF-16", "FF FE 41 00", u"A", U_ZERO_ERROR, ""},
        {"UTF-16", "FE FF 00 41", u"A", U_ZERO_ERROR, ""},
        {"UTF-16", "41 00", u"\u4100", U_ZERO_ERROR, ""},
        {"UTF-16", "FF FE", u"", U_ZERO_ERROR, ""},
        {"UTF-16", "FF", u"", U_TRUNCATED_CHAR_FOUND, "FF"},
        {"UTF-16,version=1", "41 00", u"", U_ILLEGAL_ESCAPE_SEQUENCE, "41 00"},
        {"UTF-16,version=1", "FF FE 41 00", u"A", U_ZERO_ERROR, ""},
        {"UTF-16BE,version=1", "FE FF 00 41", u"A", U_ZERO_ERROR, ""},
        {"UTF-16BE,version=1", "00 41", u"A", U_ZERO_ERROR, ""},
        {"UTF-16BE,version=1", "FF FE 00 41", u"", U_ILLEGAL_ESCAPE_SEQUENCE, "FF FE"},
        {"UTF-16LE,version=1", "FF FE 41 00", u"A", U_ZERO_ERROR, ""},
        {"UTF-16LE,version=1", "FE FF 41 00", u"", U_ILLEGAL_ESCAPE_SEQUENCE, "FE FF"},
        {"UTF-16BE", "FE FF 00 41", u"\uFEFFA", U_ZERO_ERROR, ""},
        // Surrogates.
        {"UTF-16BE", "D8 34 DD 1E", u"\U0001D11E", U_ZERO_ERROR, ""},
        {"UTF-16LE", "34 D8 1E DD", u"\U0001D11E", U_ZERO_ERROR, ""},
        {"UTF-16BE", "00 41 DC 00 00 42", u"A", U_ILLEGAL_CHAR_FOUND, "DC 00"},
        {"UTF-16BE", "D8 00 00 42", u"", U_ILLEGAL_CHAR_FOUND, "D8 00"},
        {"UTF-16LE", "00 D8 00 D8 00 DC", u"", U_ILLEGAL_CHAR_FOUND, "00 D8"},
        {"UTF-16BE", "D8 00", u"", U_TRUNCATED_CHAR_FOUND, "D8 00"},
        {"UTF-16BE", "D8 00 DC", u"", U_TRUNCATED_CHAR_FOUND, "D8 00 DC"},
        {"UTF-16LE", "41", u"", U_TRUNCATED_CHAR_FOUND, "41"},
        // UTF-32.
        {"UTF-32", "00 00 FE FF 00 00 00 41", u"A", U_ZERO_ERROR, ""},
        {"UTF-32", "FF FE 00 00 41 00 00 00", u"A", U_ZERO_ERROR, ""},
        {"UTF-32", "00 00 00 41", u"A", U_ZERO_ERROR, ""},
        {"UTF-32", "00 00 FE 41", u"\uFE41", U_ZERO_ERROR, ""},
        {"UTF-32", "FF FE 00 41", u"", U_ILLEGAL_CHAR_FOUND, "FF FE 00 41"},
        {"UTF-32BE", "00 01 D1 1E 00 10 FF FF", u"\U0001D11E\U0010FFFF", U_ZERO_ERROR, ""},
        {"UTF-32BE", "00 11 00 00", u"", U_ILLEGAL_CHAR_FOUND, "00 11 00 00"},
        {"UTF-32LE", "00 D8 00 00", u"", U_ILLEGAL_CHAR_FOUND, "00 D8 00 00"},
        {"UTF-32LE", "41 00 00", u"", U_TRUNCATED_CHAR_FOUND, "41 00 00"},
        // CESU-8: surrogates one by one, no four-byte forms.
        {"CESU-8", "ED A0 80 ED B0 80", u"\U00010000", U_ZERO_ERROR, ""},
        {"CESU-8", "ED A0 80", u"\xD800", U_ZERO_ERROR, ""},
        {"CESU-8", "F0 9F 98 80", u"", U_ILLEGAL_CHAR_FOUND, "F0 9F 98 80"},
        {"CESU-8", "C0 80", u"", U_ILLEGAL_CHAR_FOUND, "C0 80"},
        {"CESU-8", "E0 80 80", u"", U_ILLEGAL_CHAR_FOUND, "E0 80 80"},
        {"CESU-8", "41 E2 82 41", u"A", U_ILLEGAL_CHAR_FOUND, "E2 82"},
        {"CESU-8", "80", u"", U_ILLEGAL_CHAR_FOUND, "80"},
        {"CESU-8", "E2 82", u"", U_TRUNCATED_CHAR_FOUND, "E2 82"},
        {"CESU-8", "FC 80 80 80 80 80 41", u"", U_ILLEGAL_CHAR_FOUND, "FC 80 80 80 80 80"},
        {"CESU-8", "F8 80 41", u"", U_ILLEGAL_CHAR_FOUND, "F8 80"},
        {"CESU-8", "C3 A9 E2 82 AC", u"\u00E9\u20AC", U_ZERO_ERROR, ""},
        // UTF-7 (RFC 2152's examples and the error rules).
        {"UTF-7", "2B 41 47 45 41 59 67 42 6A 2D", u"abc", U_ZERO_ERROR, ""},  // +AGEAYgBj-
        {"UTF-7", "2B 2D", u"+", U_ZERO_ERROR, ""},                            // +-
        {"UTF-7", "41 2B 49 6D 49 44 6B 51 2E", u"A\u2262\u0391.", U_ZERO_ERROR, ""},  // A+ImIDkQ.
        {"UTF-7", "2B 41 47 45", u"a", U_ZERO_ERROR, ""},                      // +AGE at the end
        {"UTF-7", "2B 41 47 2D", u"", U_ILLEGAL_CHAR_FOUND, "2B 41 47 2D"},    // +AG- leftover bits
        {"UTF-7", "2B 41 47 2E", u"", U_ILLEGAL_CHAR_FOUND, "2B 41 47"},       // +AG. leftover bits
        {"UTF-7", "2B 2E", u"", U_ILLEGAL_CHAR_FOUND, "2B 2E"},                // +.
        {"UTF-7", "2B 41 47", u"", U_TRUNCATED_CHAR_FOUND, "2B 41 47"},
        {"UTF-7", "61 5C", u"a", U_ILLEGAL_CHAR_FOUND, "5C"},
        {"UTF-7", "7E", u"", U_ILLEGAL_CHAR_FOUND, "7E"},
        {"UTF-7", "2B 41 47 45 80", u"a", U_ILLEGAL_CHAR_FOUND, "45 80"},
        {"UTF-7", "2B 32 44 33 64 48 67 2D", u"\U0001F51E", U_ZERO_ERROR, ""},
        // IMAP mailbox names.
        {"IMAP-mailbox-name", "26 2D", u"&", U_ZERO_ERROR, ""},
        {"IMAP-mailbox-name", "26 41 4F 6B 2D 61", u"\u00E9a", U_ZERO_ERROR, ""},
        {"IMAP-mailbox-name", "26 41 4F 6B 2E", u"\u00E9", U_ILLEGAL_CHAR_FOUND, "6B"},  // no '-'
        {"IMAP-mailbox-name", "26 41 47 45 2D", u"", U_ILLEGAL_CHAR_FOUND, "26 41 47 45"},  // 'a' in base64
        {"IMAP-mailbox-name", "26 41 4F 6B", u"\u00E9", U_TRUNCATED_CHAR_FOUND, "6B"},            // unterminated
        {"IMAP-mailbox-name", "26 41 2F 2D", u"", U_ILLEGAL_CHAR_FOUND, "26 41"},        // '/'
        {"IMAP-mailbox-name", "26 5A 65 56 6E 4C 49 71 65 2D", u"\u65E5\u672C\u8A9E", U_ZERO_ERROR, ""},
        {"IMAP-mailbox-name", "7F", u"", U_ILLEGAL_CHAR_FOUND, "7F"},
    };
    for (const ToUCase &c : cases) {
        SCOPED_TRACE(std::string(c.converter) + " on " + c.bytes);
        // A new converter for each row, so whatever state a stopped conversion leaves behind can't
        // reach the next row.
        Cnv cnv = open(c.converter);
        ASSERT_TRUE(cnv);
        stopOnErrors(cnv.get());
        ToURun r = wholeToU(cnv.get(), bytesOf(c.bytes));
        // Comparing hex strings keeps a mismatch readable even when the units are lone surrogates
        // or controls.
        EXPECT_EQ(hex(r.out), hex(c.units));
        // Comparing names makes a mismatch print the error's name instead of a number. The
        // std::string on one side makes this a comparison of text, not of two pointers.
        EXPECT_EQ(u_errorName(r.error), std::string(u_errorName(c.err)));
        if (U_FAILURE(c.err)) {
            // Read from the converter after the run, so it has to happen before the converter is
            // used for anything else.
            EXPECT_EQ(hex(invalidBytes(cnv.get())), hex(bytesOf(c.invalid)));
        }
    }
}

// For a failing row, bytes is the output written before the fault. The faulty units themselves
// aren't part of this table.
struct FromUCase {
    const char *converter;
    std::u16string units;
    const char *bytes;
    UErrorCode err;
};

// A lead surrogate at the end of the text is U_TRUNCATED_CHAR_FOUND, since its trail could still
// have followed, while a trail alone or a lead before another character is U_ILLEGAL_CHAR_FOUND.
// CESU-8 and UTF-7 encode unit by unit, so a lone surrogate is no error for them.
TEST(UnicodeConverters, FromUnicodeCases) {
    // The signature and the text after it must be in the same order, so both change together with
    // the platform.
    const char *sig16 = kLittle ? "FF FE 41 00" : "FE FF 00 41";
    const char *sig32 = kLittle ? "FF FE 00 00 41 00 00 00" : "00 00 FE FF 00 00 00 41";
    // U+00E9 in base64 is 000000 001110 1001, padded with two zero bits to the digits 0, 14, 36,
    // that is AOk. UTF-7 closes the run with '-' before 'a', which would otherwise be read as
    // another digit, and at the end of the text, but not before '.', which can't be a digit. The
    // IMAP form writes the '-' before '.' as well. Three U+00FF make eight digits, two of them 63,
    // which IMAP writes as ','.
    const FromUCase cases[] = {
        {"UTF-16", u"A", sig16, U_ZERO_ERROR},
        {"UTF-16", u"", "", U_ZERO_ERROR},
        {"UTF-16,version=1", u"A", sig16, U_ZERO_ERROR},
        {"UTF-16BE", u"A\U0001D11E", "00 41 D8 34 DD 1E", U_ZERO_ERROR},
        {"UTF-16LE", u"A\U0001D11E", "41 00 34 D8 1E DD", U_ZERO_ERROR},
        {"UTF-16BE,version=1", u"A", "FE FF 00 41", U_ZERO_ERROR},
        {"UTF-16LE,version=1", u"A", "FF FE 41 00", U_ZERO_ERROR},
        {"UTF-16BE", u"A\xDC00", "00 41", U_ILLEGAL_CHAR_FOUND},
        {"UTF-16LE", u"\xD800" u"A", "", U_ILLEGAL_CHAR_FOUND},
        {"UTF-16BE", u"A\xD800", "00 41", U_TRUNCATED_CHAR_FOUND},
        {"UTF-32", u"A", sig32, U_ZERO_ERROR},
        {"UTF-32", u"", "", U_ZERO_ERROR},
        {"UTF-32BE", u"\U0010FFFF", "00 10 FF FF", U_ZERO_ERROR},
        {"UTF-32LE", u"\U0001D11E", "1E D1 01 00", U_ZERO_ERROR},
        {"UTF-32LE", u"\xDC00", "", U_ILLEGAL_CHAR_FOUND},
        {"CESU-8", u"\U00010000\u00E9A", "ED A0 80 ED B0 80 C3 A9 41", U_ZERO_ERROR},
        {"CESU-8", u"\xDC00", "ED B0 80", U_ZERO_ERROR},
        {"UTF-7", u"!", "21", U_ZERO_ERROR},
        {"UTF-7,version=1", u"!", "2B 41 43 45 2D", U_ZERO_ERROR},                       // +ACE-
        {"UTF-7", u"a+b", "61 2B 2D 62", U_ZERO_ERROR},                                  // a+-b
        {"UTF-7", u"A\u2262\u0391.", "41 2B 49 6D 49 44 6B 51 2E", U_ZERO_ERROR},        // A+ImIDkQ.
        {"UTF-7", u"\u00E9a", "2B 41 4F 6B 2D 61", U_ZERO_ERROR},                        // +AOk-a
        {"UTF-7", u"\u00E9", "2B 41 4F 6B 2D", U_ZERO_ERROR},                            // +AOk-
        {"UTF-7", u"\xD800", "2B 32 41 41 2D", U_ZERO_ERROR},                            // lone surrogate
        {"IMAP-mailbox-name", u"&", "26 2D", U_ZERO_ERROR},
        {"IMAP-mailbox-name", u"\u00E9.", "26 41 4F 6B 2D 2E", U_ZERO_ERROR},            // &AOk-.
        {"IMAP-mailbox-name", u"~\\/", "7E 5C 2F", U_ZERO_ERROR},
        {"IMAP-mailbox-name", u"\u65E5\u672C\u8A9E", "26 5A 65 56 6E 4C 49 71 65 2D", U_ZERO_ERROR},
        {"IMAP-mailbox-name", u"\u00FF\u00FF\u00FF", "26 41 50 38 41 2C 77 44 2C 2D", U_ZERO_ERROR},  // ',' for '/'
    };
    for (const FromUCase &c : cases) {
        SCOPED_TRACE(std::string(c.converter) + " on " + hex(c.units));
        Cnv cnv = open(c.converter);
        ASSERT_TRUE(cnv);
        stopOnErrors(cnv.get());
        FromURun r = wholeFromU(cnv.get(), c.units);
        // Checked for failing rows too: what was converted before the fault must have reached the
        // target.
        EXPECT_EQ(hex(r.out), hex(bytesOf(c.bytes)));
        EXPECT_EQ(u_errorName(r.error), std::string(u_errorName(c.err)));
    }
}

TEST(UnicodeConverters, NamesVersionsAndHeaders) {
    struct {
        const char *open, *name;
        // The maximum counts bytes for one UTF-16 unit, not for one character: UTF-16 reports 2
        // although a supplementary character takes four bytes, and CESU-8 reports 3 although it
        // takes six.
        int8_t minBytes, maxBytes;
        // Zero marks a row whose CCSID isn't checked; it is not an expected value.
        int32_t ccsid;
    } names[] = {
        {"UTF-16", "UTF-16", 2, 2, 1204},       {"UTF-16,version=1", "UTF-16,version=1", 2, 2, 1204},
        {"UTF-16BE", "UTF-16BE", 2, 2, 1200},   {"UTF-16BE,version=1", "UTF-16BE,version=1", 2, 2, 1200},
        {"UTF-16LE", "UTF-16LE", 2, 2, 1202},   {"UTF-16LE,version=1", "UTF-16LE,version=1", 2, 2, 1202},
        {"UTF-32", "UTF-32", 4, 4, 1236},       {"UTF-32BE", "UTF-32BE", 4, 4, 1232},
        {"UTF-32LE", "UTF-32LE", 4, 4, 1234},   {"CESU-8", "CESU-8", 1, 3, 9400},
        {"UTF-7", "UTF-7", 1, 4, 0},            {"UTF-7,version=1", "UTF-7,version=1", 1, 4, 0},
        {"IMAP-mailbox-name", "IMAP-mailbox-name", 1, 4, 0},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.open);
        Cnv c = open(n.open);
        ASSERT_TRUE(c);
        UErrorCode err = U_ZERO_ERROR;
        // The name must come back with its version option, so that it identifies the same variant
        // when used to open a converter again.
        EXPECT_STREQ(ucnv_getName(c.get(), &err), n.name);
        EXPECT_EQ(ucnv_getMinCharSize(c.get()), n.minBytes);
        EXPECT_EQ(ucnv_getMaxCharSize(c.get()), n.maxBytes);
        if (n.ccsid != 0) {
            EXPECT_EQ(ucnv_getCCSID(c.get(), &err), n.ccsid);
        }
    }
    // An unknown version has to fail the open instead of falling back to a known variant, which
    // would silently write another format.
    for (const char *bad : {"UTF-7,version=2", "UTF-16,version=2", "UTF-16BE,version=9", "UTF-16LE,version=3"}) {
        UErrorCode err = U_ZERO_ERROR;
        UConverter *c = ucnv_open(bad, &err);
        EXPECT_EQ(err, U_ILLEGAL_ARGUMENT_ERROR) << bad;
        EXPECT_EQ(c, nullptr);
        // Matters when the expectations above fail: a converter that was opened after all is still
        // released.
        ucnv_close(c);
    }
    // The substitution of the signature forms is U+FFFD in the order they write.
    Cnv u16 = open("UTF-16");
    char sub[8];
    // Goes in as the capacity of sub and comes back as the number of bytes written, so it must be
    // set before the call.
    int8_t len = sizeof sub;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_getSubstChars(u16.get(), sub, &len, &err);
    // Two bytes only: the substitution character carries no signature of its own, since it is
    // inserted in the middle of a text.
    EXPECT_EQ(hex(std::string(sub, len)), hex(bytesOf(kLittle ? "FD FF" : "FF FD")));
}

// An offset is the index in the source where the character behind an output element begins. Output
// that comes from no character, such as a written signature, has -1.
TEST(UnicodeConverters, OffsetsCountFromTheStartIncludingTheSignature) {
    Cnv c = open("UTF-16");
    ToURun r = wholeToU(c.get(), bytesOf("FF FE 41 00 3D D8 00 DE 42 00"));
    EXPECT_EQ(r.out, u"A\U0001F600B");
    // The signature takes bytes 0 and 1, so A starts at 2. Both surrogates of U+1F600 report 4,
    // where the four-byte character starts, and B follows at 8.
    EXPECT_EQ(r.offsets, (std::vector<int32_t>{2, 4, 4, 8}));
    FromURun w = wholeFromU(c.get(), u"A\U0001F600");
    // Two signature bytes with -1, two bytes for A at index 0, then four bytes for the pair that
    // starts at index 1.
    EXPECT_EQ(w.offsets, (std::vector<int32_t>{-1, -1, 0, 0, 1, 1, 1, 1}));
    Cnv u7 = open("UTF-7");
    ToURun d = wholeToU(u7.get(), bytesOf("41 2B 49 6D 49 44 6B 51 2E"));  // A+ImIDkQ.
    // The first unit of the run reports 1, the position of the '+'. The second reports 4, because
    // the digit there holds the last four bits of U+2262 and the first two of U+0391. The '.' is
    // at 8.
    EXPECT_EQ(d.offsets, (std::vector<int32_t>{0, 1, 4, 8}));
    FromURun e = wholeFromU(u7.get(), u"A\u2262\u0391.");
    // U+2262 completes two digits and leaves four bits, so "+Im" belongs to index 1. With those,
    // U+0391 has 20 bits and completes three digits, "IDk". The two bits left are written as Q
    // only when '.' ends the run, so Q carries index 3 like the '.' itself.
    EXPECT_EQ(e.offsets, (std::vector<int32_t>{0, 1, 1, 1, 2, 2, 2, 3, 3}));
}

// A signature is written once per text: after each reset, and never into
// an empty text; UTF-7 closes an open base64 run only when flushed.
TEST(UnicodeConverters, SignaturesAndFlushPerText) {
    Cnv c = open("UTF-16BE,version=1");
    UErrorCode err = U_ZERO_ERROR;
    char out[32];
    const UChar a[] = {u'A', u'B'};
    // Moved forward by each call, so out gathers the output of successive calls until t is set
    // back.
    char *t = out;
    const UChar *s = a;
    // Not flushed, so the text stays open: the next call goes on from s and must add 00 42 without
    // a second signature.
    ucnv_fromUnicode(c.get(), &t, out + sizeof out, &s, a + 1, nullptr, false, &err);
    ucnv_fromUnicode(c.get(), &t, out + sizeof out, &s, a + 2, nullptr, true, &err);
    EXPECT_EQ(hex(std::string(out, t - out)), hex(bytesOf("FE FF 00 41 00 42")));
    t = out;
    s = a;
    ucnv_fromUnicode(c.get(), &t, out + sizeof out, &s, a + 1, nullptr, true, &err);
    EXPECT_EQ(hex(std::string(out, t - out)), hex(bytesOf("FE FF 00 41"))) << "a completed flush starts a new text";
    t = out;
    // Source and limit are the same pointer, which makes this an empty text that is nevertheless
    // flushed.
    ucnv_fromUnicode(c.get(), &t, out + sizeof out, &s, s, nullptr, true, &err);
    EXPECT_EQ(t, out) << "no signature for an empty text";
    // One error code went through all the calls above, so this single check covers them.
    ASSERT_TRUE(U_SUCCESS(err));

    Cnv u7 = open("UTF-7");
    const UChar e[] = {0xE9};
    t = out;
    s = e;
    ucnv_fromUnicode(u7.get(), &t, out + sizeof out, &s, e + 1, nullptr, false, &err);
    EXPECT_EQ(std::string(out, t - out), "+AO") << "the last four bits wait for the next unit";
    // No new input, only the flush: the waiting bits 1001 are padded to 100100, the digit k, and
    // the run is closed with '-'.
    ucnv_fromUnicode(u7.get(), &t, out + sizeof out, &s, s, nullptr, true, &err);
    EXPECT_EQ(std::string(out, t - out), "+AOk-");
    // Reset in the middle of a run: the next text starts in direct mode.
    t = out;
    // Leaves the same run open as above, with four bits waiting, so that the reset has something
    // to drop.
    s = e;
    ucnv_fromUnicode(u7.get(), &t, out + sizeof out, &s, e + 1, nullptr, false, &err);
    ucnv_resetFromUnicode(u7.get());
    // Sets aside the "+AO" already written; only the output after the reset is compared.
    t = out;
    const UChar x[] = {u'x'};
    s = x;
    ucnv_fromUnicode(u7.get(), &t, out + sizeof out, &s, x + 1, nullptr, true, &err);
    // Had the run survived the reset, its waiting digit and closing '-' would come first, giving
    // "k-x".
    EXPECT_EQ(std::string(out, t - out), "x");

    // A reset in the middle of a character, a base64 run or a signature
    // forgets it: the next text starts afresh.
    struct {
        // The first piece stops inside something unfinished and the second is a text of its own.
        // The second is chosen so that leftovers would show: after "+AG", the byte 61 would count
        // as the digit 26 and complete the unit 0x66 instead of being the letter 'a'.
        const char *converter, *first, *second;
        std::u16string want;
    } resets[] = {
        {"UTF-7", "2B 41 47", "61", u"a"},                   // "+AG", then "a"
        {"IMAP-mailbox-name", "26 41", "2D", u"-"},          // "&A", then "-"
        {"UTF-16", "FF", "00 41", u"A"},                     // half a signature
        {"UTF-16LE", "00 D8 41", "42 00", u"B"},             // a lead and half a unit
        {"UTF-32", "FF FE 00", "00 00 00 41", u"A"},
        {"CESU-8", "ED A0", "41", u"A"},
    };
    for (const auto &r : resets) {
        Cnv cnv = open(r.converter);
        stopOnErrors(cnv.get());
        std::string first = bytesOf(r.first), second = bytesOf(r.second);
        UChar buf[8];
        UChar *u = buf;
        const char *src = first.data();
        ucnv_toUnicode(cnv.get(), &u, buf + 8, &src, first.data() + first.size(), nullptr, false, &err);
        // The first piece must be too short to produce a unit, otherwise the comparison after the
        // second call would include it.
        EXPECT_EQ(u, buf) << r.converter;
        // Shows that the converter really holds the unfinished bytes, so the zero after the reset
        // is the reset's doing.
        EXPECT_GT(ucnv_toUCountPending(cnv.get(), &err), 0) << r.converter;
        ucnv_resetToUnicode(cnv.get());
        EXPECT_EQ(ucnv_toUCountPending(cnv.get(), &err), 0) << r.converter;
        src = second.data();
        // Flushed, so bytes that had survived the reset could also surface as a truncation error
        // at the end.
        ucnv_toUnicode(cnv.get(), &u, buf + 8, &src, second.data() + second.size(), nullptr, true, &err);
        EXPECT_EQ(std::u16string(buf, u), r.want) << r.converter;
        EXPECT_TRUE(U_SUCCESS(err)) << r.converter << " " << u_errorName(err);
    }

    // To Unicode, a reset expects a signature again.
    Cnv u16 = open("UTF-16");
    // The first text selects little-endian by its signature. If that choice outlived the text, the
    // second line would read 00 41 as U+4100 instead of A.
    EXPECT_EQ(wholeToU(u16.get(), bytesOf("FF FE 41 00")).out, u"A");
    EXPECT_EQ(wholeToU(u16.get(), bytesOf("00 41")).out, u"A");
    Cnv u32 = open("UTF-32");
    EXPECT_EQ(wholeToU(u32.get(), bytesOf("FF FE 00 00 41 00 00 00")).out, u"A");
    EXPECT_EQ(wholeToU(u32.get(), bytesOf("00 00 00 41")).out, u"A");
}

// Reads one code point per call and joins surrogates, even those CESU-8 stores as two three-byte
// sequences. The input counts as complete, so a cut character is U_TRUNCATED_CHAR_FOUND, and
// reading on after the last character gives U_INDEX_OUTOFBOUNDS_ERROR.
TEST(UnicodeConverters, GetNextUChar) {
    struct {
        const char *converter, *bytes;
        // Code points are zero or more and failure codes are positive, so the sign alone tells the
        // two kinds apart.
        std::vector<UChar32> want;  // code points, then the error as -code
    } cases[] = {
        {"UTF-16BE", "00 41 D8 34 DD 1E", {0x41, 0x1D11E, -U_INDEX_OUTOFBOUNDS_ERROR}},
        {"UTF-16LE", "41 00 34 D8 1E DD", {0x41, 0x1D11E, -U_INDEX_OUTOFBOUNDS_ERROR}},
        {"UTF-16BE", "00", {-U_TRUNCATED_CHAR_FOUND}},
        {"UTF-16BE", "D8 34 DD", {-U_TRUNCATED_CHAR_FOUND}},
        {"UTF-16BE", "DC 00", {-U_ILLEGAL_CHAR_FOUND}},
        {"UTF-16BE", "D8 00 00 41", {-U_ILLEGAL_CHAR_FOUND}},
        {"UTF-16", "FF FE 41 00", {0x41, -U_INDEX_OUTOFBOUNDS_ERROR}},
        {"UTF-32BE", "00 01 D1 1E 00 00 00 41", {0x1D11E, 0x41, -U_INDEX_OUTOFBOUNDS_ERROR}},
        {"UTF-32LE", "1E D1 01 00", {0x1D11E, -U_INDEX_OUTOFBOUNDS_ERROR}},
        {"UTF-32LE", "1E D1 01", {-U_TRUNCATED_CHAR_FOUND}},
        {"UTF-32BE", "00 11 00 00", {-U_ILLEGAL_CHAR_FOUND}},
        {"UTF-32", "00 00 FE FF 00 01 D1 1E", {0x1D11E, -U_INDEX_OUTOFBOUNDS_ERROR}},
        {"UTF-7", "41 2B 32 44 54 64 48 67 2D", {0x41, 0x1D11E, -U_INDEX_OUTOFBOUNDS_ERROR}},
        {"CESU-8", "ED A0 B4 ED B4 9E 41", {0x1D11E, 0x41, -U_INDEX_OUTOFBOUNDS_ERROR}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.converter) + " on " + c.bytes);
        Cnv cnv = open(c.converter);
        stopOnErrors(cnv.get());
        std::string in = bytesOf(c.bytes);
        // Advanced by each call, so the loop below walks through the input without computing
        // positions.
        const char *s = in.data();
        for (UChar32 want : c.want) {
            // Fresh for each call, so each entry of want is judged on its own error.
            UErrorCode err = U_ZERO_ERROR;
            UChar32 got = ucnv_getNextUChar(cnv.get(), &s, in.data() + in.size(), &err);
            if (want >= 0) {
                EXPECT_EQ(got, want);
                EXPECT_TRUE(U_SUCCESS(err)) << u_errorName(err);
            } else {
                EXPECT_EQ(u_errorName(err), std::string(u_errorName((UErrorCode)-want)));
                // An error is the last entry of its row; nothing is read after it.
                break;
            }
        }
    }
}

// ------------------------------------------------------ every code point

std::u16string allScalarValues() {
    // Builds the 1,112,064 code points that aren't surrogates, in ascending order: 63,488 single
    // units and 1,048,576 pairs, 2,160,640 units in all.
    std::u16string s;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        // Jumps over the surrogates before anything is appended, so U+E000 itself is still
        // included in this pass.
        if (c == 0xD800) {
            c = 0xE000;
        }
        if (c <= 0xFFFF) {
            s.push_back((char16_t)c);
        } else {
            s.push_back((char16_t)U16_LEAD(c));
            s.push_back((char16_t)U16_TRAIL(c));
        }
    }
    return s;
}

// The bytes of every code point, built here from the definitions.
std::string expectedBytes(const std::string &name, const std::u16string &text) {
    // Writes no signature, and any name not tested for below is built as UTF-32LE, so it may be
    // called only for the five plain forms that the caller selects.
    std::string b;
    // Writes one 16-bit unit, high byte first when big is true.
    auto put16 = [&](char16_t u, bool big) {
        b.push_back((char)(big ? u >> 8 : u & 0xFF));
        b.push_back((char)(big ? u & 0xFF : u >> 8));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        UChar32 c = u;
        // The unit after a lead is taken as its trail without a check, which needs well-formed
        // text such as allScalarValues returns.
        if (U16_IS_LEAD(u) && i + 1 < text.size()) {
            c = U16_GET_SUPPLEMENTARY(u, text[i + 1]);
        }
        if (name == "UTF-16BE" || name == "UTF-16LE") {
            // Works on units, so a pair is written as two units in turn and needs no special
            // handling.
            put16(u, name == "UTF-16BE");
            continue;
        }
        if (name == "CESU-8") {
            // Encodes the unit u, not the code point c: each surrogate of a pair gets its own
            // three bytes, so U+10000 becomes ED A0 80 ED B0 80.
            if (u < 0x80) {
                b.push_back((char)u);
            } else if (u < 0x800) {
                // The shift binds tighter than the OR. U+00E9 gives 0xC0 | 3 = C3, then 0x80 |
                // 0x29 = A9.
                b.push_back((char)(0xC0 | u >> 6));
                b.push_back((char)(0x80 | (u & 0x3F)));
            } else {
                b.push_back((char)(0xE0 | u >> 12));
                b.push_back((char)(0x80 | ((u >> 6) & 0x3F)));
                b.push_back((char)(0x80 | (u & 0x3F)));
            }
            continue;
        }
        // UTF-32
        bool big = name == "UTF-32BE";
        for (int k = 0; k < 4; ++k) {
            // Big-endian shifts by 24, 16, 8, 0 and little-endian by 0, 8, 16, 24. U+1D11E becomes
            // 00 01 D1 1E or 1E D1 01 00.
            int sh = big ? 24 - 8 * k : 8 * k;
            b.push_back((char)((c >> sh) & 0xFF));
        }
        // The trail is already part of c, so it must be skipped or it would be written again as a
        // character.
        if (c > 0xFFFF) {
            ++i;
        }
    }
    return b;
}

TEST(UnicodeConverters, EveryCodePointThereAndBack) {
    const std::u16string all = allScalarValues();
    for (const char *name : {"UTF-16BE", "UTF-16LE", "UTF-16", "UTF-16BE,version=1", "UTF-32BE", "UTF-32LE",
                             "UTF-32", "CESU-8", "UTF-7", "UTF-7,version=1", "IMAP-mailbox-name"}) {
        SCOPED_TRACE(name);
        Cnv c = open(name);
        stopOnErrors(c.get());
        // The target holds 65,536 bytes at a time, far less than the output, so this also
        // exercises resuming after a full target.
        FromURun enc = qeltest::runFromUnicode(c.get(), all, {}, 1 << 16, false);
        ASSERT_TRUE(U_SUCCESS(enc.error)) << u_errorName(enc.error);
        std::string n(name);
        // The others write a signature or base64, which expectedBytes doesn't build; for them the
        // round trip below is the check.
        if (n == "UTF-16BE" || n == "UTF-16LE" || n == "UTF-32BE" || n == "UTF-32LE" || n == "CESU-8") {
            // Compared as a plain condition, so a mismatch doesn't print millions of bytes.
            EXPECT_TRUE(enc.out == expectedBytes(n, all));
        }
        ToURun dec = qeltest::runToUnicode(c.get(), enc.out, {}, 1 << 16, false);
        ASSERT_TRUE(U_SUCCESS(dec.error)) << u_errorName(dec.error);
        // The text contains U+FEFF in its middle, so equality also shows that only a signature at
        // the start is dropped.
        EXPECT_TRUE(dec.out == all) << "decoded " << dec.out.size() << " of " << all.size() << " units";
    }
    // Every surrogate alone through the converters that carry them (CESU-8, UTF-7).
    std::u16string lone;
    // Covers the 2,048 surrogates. The 'x' after each keeps neighbours apart; without it DBFF and
    // the following DC00 would form a valid pair.
    for (char16_t u = 0xD800; u < 0xE000; ++u) {
        lone.push_back(u);
        lone.push_back(u'x');
    }
    for (const char *name : {"CESU-8", "UTF-7", "IMAP-mailbox-name"}) {
        Cnv c = open(name);
        stopOnErrors(c.get());
        FromURun enc = wholeFromU(c.get(), lone);
        ASSERT_TRUE(U_SUCCESS(enc.error)) << name;
        EXPECT_TRUE(wholeToU(c.get(), enc.out).out == lone) << name;
    }
}

// ------------------------------------------------------- streaming contract

struct Sample {
    // Holds inputs only. The expected result of each is the converter's own conversion of the
    // whole input.
    const char *converter;
    std::vector<const char *> bytes;  // to-Unicode inputs (hex)
    std::vector<std::u16string> texts;  // from-Unicode inputs
};

// The inputs mix valid characters, faults and unfinished endings, so that cuts also fall inside
// faulty and truncated sequences. The first UTF-16 entry has a signature, A, a pair, a lone trail,
// B, a lone lead and C.
const std::vector<Sample> &samples() {
    // Built on the first call and kept, so the reference returned stays valid for the rest of the
    // run.
    static const std::vector<Sample> s = {
        {"UTF-16",
         {"FF FE 41 00 3D D8 00 DE 00 DC 42 00 00 D8 43 00", "FE FF 00 41 D8 3D DE 00 D8 00", "00 41 D8 3D DE 00 00",
          "FF"},
         {u"A\U0001F600B", u"\xDC00x", u"x\xD800", u""}},
        {"UTF-16,version=1", {"41 00 42 00", "FE FF D8 3D DE 00"}, {u"AB"}},
        {"UTF-16BE", {"00 41 D8 3D DE 00 DC 00 00 42 D8 00 00 43 D8 00 D8 3D DE 00 00", "FE FF 00 41"},
         {u"A\U0001F600\u00E9\xD800" u"B\xDC00", u"\U0010FFFF\xD800"}},
        {"UTF-16LE", {"41 00 3D D8 00 DE 00 DC 42 00 00 D8 43 00 00 D8 3D D8 00 DE 00"}, {u"A\U0001F600\xDC00"}},
        {"UTF-16LE,version=1", {"FF FE 41 00 3D D8 00 DE", "FE FF 41 00"}, {u"A\U0001F600"}},
        {"UTF-32", {"FF FE 00 00 41 00 00 00 00 F6 01 00 00 00 11 00 42", "00 00 FE FF 00 00 00 41", "00 00 FE 41 00",
                    "FF FE 00"},
         {u"A\U0001F600", u"\xD800" u"A"}},
        {"UTF-32BE", {"00 00 00 41 00 01 F6 00 00 00 D8 00 00 11 00 00 00 00 00 42 00 00"}, {u"A\U0001F600\xDC00"}},
        {"UTF-32LE", {"41 00 00 00 00 F6 01 00 00 D8 00 00 42 00"}, {u"A\U0001F600B\xD800"}},
        {"CESU-8",
         {"41 C3 A9 E2 82 AC ED A0 BD ED B8 80 F0 9F 98 80 C0 80 80 E2 82 41 F8 80 80 80 80 42 E2 82",
          "ED A0 80"},
         {u"A\u00E9\u20AC\U0001F600\xD800\xDC00"}},
        {"UTF-7",
         {"41 2B 49 6D 49 44 6B 51 2E 2B 2D 2B 41 47 45 41 59 67 42 6A 2D 61 2B 32 44 33 64 48 67 2D 2D",
          "2B 41 47 2D 2B 2E 5C 7E 2B 41 47 45 80 2B 41 47 2E 61 2B", "2B 41 47 45 41", "2B 41 47"},
         {u"A\u2262\u0391.+abc\U0001F51E-x\u00E9\u00E9\u00E9\u00E9!~\\", u"\xD800z\u00E9"}},
        {"UTF-7,version=1", {"2B 41 43 45 2D 21"}, {u"Hi! (x+y) ~\u00E9."}},
        {"IMAP-mailbox-name",
         {"26 2D 26 41 4F 6B 2D 61 26 5A 65 56 6E 4C 49 71 65 2D 26 41 47 45 2D 26 41 4F 6B 61 26 41 2F 2D 7F 26",
          "26 41 4F 6B"},
         {u"&\u00E9.\u65E5\u672C\u8A9E/~\U0001F600&"}},
    };
    return s;
}

struct Callback {
    const char *name;
    UConverterToUCallback toU;
    UConverterFromUCallback fromU;
    // Handed to both callbacks. For the escape callbacks it selects the notation, and null leaves
    // them their default one.
    const char *context;
};

// The callbacks differ in how much they write per fault: nothing for skip, several units for an
// escape. With a one-unit target the escape text must be kept and delivered over later calls.
const Callback kCallbacks[] = {
    {"substitute", UCNV_TO_U_CALLBACK_SUBSTITUTE, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr},
    {"skip", UCNV_TO_U_CALLBACK_SKIP, UCNV_FROM_U_CALLBACK_SKIP, nullptr},
    {"stop", UCNV_TO_U_CALLBACK_STOP, UCNV_FROM_U_CALLBACK_STOP, nullptr},
    {"escape", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, nullptr},
    {"escape C", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_C},
    {"escape XML dec", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC},
    {"escape XML hex", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_HEX},
};

// Splitting must not change the output, the offsets, the error or the faulty input that is
// reported. Since the reference is the same converter's whole run, this finds differences caused
// by splitting; whether the result itself is right is settled by the fixed tables.
TEST(UnicodeConverters, ChunkedEqualsWholeAtEverySplitUnderEveryCallback) {
    for (const Sample &s : samples()) {
        // One converter serves all callbacks and inputs of a sample, so each run also depends on
        // the previous one having left no state behind.
        Cnv c = open(s.converter);
        ASSERT_TRUE(c);
        for (const Callback &cb : kCallbacks) {
            UErrorCode err = U_ZERO_ERROR;
            ucnv_setToUCallBack(c.get(), cb.toU, cb.context, nullptr, nullptr, &err);
            ucnv_setFromUCallBack(c.get(), cb.fromU, cb.context, nullptr, nullptr, &err);
            ASSERT_TRUE(U_SUCCESS(err));
            for (const char *h : s.bytes) {
                std::string in = bytesOf(h);
                SCOPED_TRACE(std::string(s.converter) + " " + cb.name + " to Unicode on " + h);
                ToURun whole = wholeToU(c.get(), in);
                // Taken at once, because the split runs below use the same converter and replace
                // what it reports.
                std::string bad = invalidBytes(c.get());
                // The cuts are the input positions where one call ends and the next begins. The
                // result is compared with whole and bad, both captured from the run above.
                auto same = [&](const std::vector<size_t> &cuts, int32_t capacity, bool offsets) {
                    ToURun part = qeltest::runToUnicode(c.get(), in, cuts, capacity, offsets);
                    if (!offsets) {
                        // A run made without offsets hands on an empty list, whatever the runner
                        // put there.
                        part.offsets.clear();
                    }
                    return streamedLikeWhole(whole, bad, part, invalidBytes(c.get()));
                };
                std::vector<size_t> every;
                // Only inner positions split the input. A one-byte input such as FF has none, so
                // every stays empty and the later runs vary only the target size and the offsets.
                for (size_t cut = 1; cut < in.size(); ++cut) {
                    EXPECT_TRUE(same({cut}, 0, true)) << "cut at " << cut;
                    every.push_back(cut);
                }
                EXPECT_TRUE(same(every, 0, true)) << "one byte per call";
                EXPECT_TRUE(same({}, 1, true)) << "one unit per target";
                EXPECT_TRUE(same(every, 1, true)) << "one byte per call, one unit per target";
                // Conversion without offsets is requested separately, so it has to keep the same
                // state across calls as the conversion with them.
                EXPECT_TRUE(same(every, 1, false)) << "the same without offsets";
            }
            for (const std::u16string &text : s.texts) {
                SCOPED_TRACE(std::string(s.converter) + " " + cb.name + " from Unicode on " + hex(text));
                FromURun whole = wholeFromU(c.get(), text);
                // The counterpart of bad above, in units: the source units the converter blamed in
                // the whole run.
                std::u16string bad = invalidUnits(c.get());
                auto same = [&](const std::vector<size_t> &cuts, int32_t capacity, bool offsets) {
                    FromURun part = qeltest::runFromUnicode(c.get(), text, cuts, capacity, offsets);
                    if (!offsets) {
                        part.offsets.clear();
                    }
                    return streamedLikeWhole(whole, bad, part, invalidUnits(c.get()));
                };
                std::vector<size_t> every;
                // Cuts count units, so some fall between the two surrogates of a pair. The
                // converter must then hold the lead until the next call instead of reporting it as
                // a fault.
                for (size_t cut = 1; cut < text.size(); ++cut) {
                    EXPECT_TRUE(same({cut}, 0, true)) << "cut at " << cut;
                    every.push_back(cut);
                }
                EXPECT_TRUE(same(every, 0, true)) << "one unit per call";
                EXPECT_TRUE(same({}, 1, true)) << "one byte per target";
                // A character of several bytes overflows such a target, so its remaining bytes
                // have to wait in the converter for the next call.
                EXPECT_TRUE(same(every, 1, true)) << "one unit per call, one byte per target";
                EXPECT_TRUE(same(every, 1, false)) << "the same without offsets";
            }
        }
    }
}

// A signature cut at every position is still found (and a lone first byte
// of one at the end of the text is reported as truncated).
TEST(UnicodeConverters, SignatureDetectionAcrossCalls) {
    for (const char *name : {"UTF-16", "UTF-32"}) {
        Cnv c = open(name);
        stopOnErrors(c.get());
        bool is32 = std::strcmp(name, "UTF-32") == 0;
        for (const char *h : {"FE FF", "FF FE", "00 00 FE FF", "FF FE 00 00"}) {
            std::string sig = bytesOf(h);
            // Pairs two-byte signatures with UTF-16 and four-byte ones with UTF-32; the other
            // combinations are skipped.
            if ((sig.size() == 4) != is32) {
                continue;
            }
            // Both little-endian signatures start with FF, while the big-endian ones start with FE
            // or 00.
            bool big = (unsigned char)sig[0] != 0xFF;
            // U+1F600 and A in the order the signature announces, so a wrong choice of order can't
            // give the expected text.
            std::string text = is32 ? (big ? bytesOf("00 01 F6 00 00 00 00 41") : bytesOf("00 F6 01 00 41 00 00 00"))
                                    : (big ? bytesOf("D8 3D DE 00 00 41") : bytesOf("3D D8 00 DE 41 00"));
            std::string in = sig + text;
            // Tries each pair of cuts with a not after b, ends included: 45 pairs for the 8 bytes
            // of UTF-16 and 91 for the 12 of UTF-32. Equal cuts, or cuts at an end, leave a call
            // without input, which must not disturb detection.
            for (size_t a = 0; a <= in.size(); ++a) {
                for (size_t b = a; b <= in.size(); ++b) {
                    ToURun r = qeltest::runToUnicode(c.get(), in, {a, b}, 1);
                    EXPECT_EQ(r.out, u"\U0001F600A") << name << " " << h << " cut " << a << "," << b;
                    EXPECT_TRUE(U_SUCCESS(r.error));
                }
                // The length is capped one byte short of the signature, so the prefix is never
                // complete: one byte for UTF-16, one to three for UTF-32.
                ToURun t = qeltest::runToUnicode(c.get(), sig.substr(0, std::min(a, sig.size() - 1)), {a});
                // With a at zero the prefix is an empty text, which isn't a truncated one.
                if (a > 0) {
                    EXPECT_EQ(t.error, U_TRUNCATED_CHAR_FOUND) << name << " " << h << " first " << a << " bytes";
                }
            }
        }
    }
}

}  // namespace
