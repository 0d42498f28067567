// ISO-8859-1, US-ASCII and UTF-8: conversions in both directions with
// every standard callback, streamed at every split and with one-unit
// targets (offsets included), getNextUChar, flush and reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel/ucnv.h"
#include "qel/ucnv_cb.h"
#include "support/cnv_harness.h"

using qeltest::bytes;
using qeltest::hex;

namespace {

// Owns one open converter for the length of a scope. The implicit conversion lets a Cnv be passed
// wherever a UConverter pointer is taken. Copying is deleted because two owners would close the
// same converter twice. A failed open is recorded by EXPECT_TRUE, which does not stop the
// constructor.
struct Cnv {
    explicit Cnv(const char *name) {
        UErrorCode ec = U_ZERO_ERROR;
        p = ucnv_open(name, &ec);
        EXPECT_TRUE(U_SUCCESS(ec)) << name << ": " << u_errorName(ec);
    }
    ~Cnv() { ucnv_close(p); }
    Cnv(const Cnv &) = delete;
    Cnv &operator=(const Cnv &) = delete;
    operator UConverter *() const { return p; }
    UConverter *p;
};

// A standard callback with its option, for both directions.
struct Callback {
    // The case tables pick a row by comparing this whole string. A label that matches no row sets
    // nothing, and the case then runs with the callbacks the converter was opened with.
    const char *label;
    UConverterToUCallback toU;
    UConverterFromUCallback fromU;
    // One option pointer serves both directions, since setCallbacks passes it to both setters;
    // nullptr means no option.
    const char *context;
};

const Callback kCallbacks[] = {
    {"stop", UCNV_TO_U_CALLBACK_STOP, UCNV_FROM_U_CALLBACK_STOP, nullptr},
    {"skip", UCNV_TO_U_CALLBACK_SKIP, UCNV_FROM_U_CALLBACK_SKIP, nullptr},
    {"skip,i", UCNV_TO_U_CALLBACK_SKIP, UCNV_FROM_U_CALLBACK_SKIP, UCNV_SKIP_STOP_ON_ILLEGAL},
    {"substitute", UCNV_TO_U_CALLBACK_SUBSTITUTE, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr},
    {"substitute,i", UCNV_TO_U_CALLBACK_SUBSTITUTE, UCNV_FROM_U_CALLBACK_SUBSTITUTE, UCNV_SUB_STOP_ON_ILLEGAL},
    {"escape", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, nullptr},
    {"escape,J", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_JAVA},
    {"escape,C", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_C},
    {"escape,D", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC},
    {"escape,X", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_HEX},
    {"escape,U", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_UNICODE},
    {"escape,S", UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_CSS2},
};

// Installs one row in both directions. The two setters share ec, so an error in the first also
// fails the assertion. ASSERT_TRUE returns from this helper only, and the calling test goes on.
void setCallbacks(UConverter *cnv, const Callback &cb) {
    UErrorCode ec = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, cb.toU, cb.context, nullptr, nullptr, &ec);
    ucnv_setFromUCallBack(cnv, cb.fromU, cb.context, nullptr, nullptr, &ec);
    ASSERT_TRUE(U_SUCCESS(ec));
}

// Encodes UTF-16 as UTF-8 without the converter under test, so expected values do not depend on
// it. An unpaired surrogate is not rejected but takes the three-byte branch: U+D800 becomes ED A0
// 80, which makes a stray surrogate visible in a comparison.
std::string toU8(const std::u16string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        // The bound on i + 1 keeps a lead surrogate in the last position from reading past the
        // text; it is then encoded alone.
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < s.size() && s[i + 1] >= 0xdc00 && s[i + 1] < 0xe000) {
            // For D834 DD1E this is 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E. The ++i consumes the
            // trail, so the loop does not encode it a second time.
            c = 0x10000 + ((c - 0xd800) << 10) + (s[++i] - 0xdc00);
        }
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            // U+00E9 gives C3 (0xC0 | 3) and A9 (0x80 | 0x29).
            out += (char)(0xc0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += (char)(0xe0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3f));
            out += (char)(0x80 | (c & 0x3f));
        } else {
            // U+1D11E gives F0 9D 84 9E: the top three bits are 0, followed by the six-bit groups
            // 1D, 04 and 1E.
            out += (char)(0xf0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3f));
            out += (char)(0x80 | ((c >> 6) & 0x3f));
            out += (char)(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// One to-Unicode case: input bytes and, per callback label, the expected
// output (as UTF-8 for readability) and the error that ends the run.
struct ToUCase {
    const char *converter;
    std::string in;
    // Must equal a label in kCallbacks.
    const char *callback;
    std::string expected;  // UTF-8
    UErrorCode error;
};

// Sets the row's callback on a fresh converter and checks the output of the whole run, including
// what was written before an error, along with the run's error code.
TEST(UcnvToUnicode, CallbackOutputsAndErrors) {
    // A hex escape in a literal takes every hex digit that follows it, so the letter after a byte
    // must not be one of a to f; z ends "\x80z" after 80. In the escapes 0x8E appears as decimal
    // 142, and the Java option gives bytes the same %X8E form as no option, while the C option
    // gives \x8E.
    const ToUCase cases[] = {
        // US-ASCII: bytes 80..FF are illegal.
        {"US-ASCII", "a\x80z", "substitute", "a\xEF\xBF\xBDz", U_ZERO_ERROR},
        {"US-ASCII", "a\x80z", "substitute,i", "a", U_ILLEGAL_CHAR_FOUND},
        {"US-ASCII", "a\x80z", "skip", "az", U_ZERO_ERROR},
        {"US-ASCII", "a\x80z", "skip,i", "a", U_ILLEGAL_CHAR_FOUND},
        {"US-ASCII", "a\x80z", "stop", "a", U_ILLEGAL_CHAR_FOUND},
        {"US-ASCII", "a\x80\xFFz", "escape", "a%X80%XFFz", U_ZERO_ERROR},
        {"US-ASCII", "a\x8E", "escape,D", "a&#142;", U_ZERO_ERROR},
        {"US-ASCII", "a\x8E", "escape,X", "a&#x8E;", U_ZERO_ERROR},
        {"US-ASCII", "a\x8E", "escape,C", "a\\x8E", U_ZERO_ERROR},
        {"US-ASCII", "a\x8E", "escape,J", "a%X8E", U_ZERO_ERROR},
        // ISO-8859-1 maps every byte.
        {"ISO-8859-1", "\x41\xE9\xFF\x80", "stop", "A\xC3\xA9\xC3\xBF\xC2\x80", U_ZERO_ERROR},
        // UTF-8: non-shortest forms, surrogates, values above U+10FFFF,
        // stray trail bytes and invalid leads are illegal as one piece.
        {"UTF-8", "a\xC0\x80z", "escape", "a%XC0%X80z", U_ZERO_ERROR},
        {"UTF-8", "a\xED\xA0\x80z", "escape", "a%XED%XA0%X80z", U_ZERO_ERROR},
        {"UTF-8", "a\xF4\x90\x80\x80z", "escape", "a%XF4%X90%X80%X80z", U_ZERO_ERROR},
        {"UTF-8", "a\x80\xBFz", "escape", "a%X80%XBFz", U_ZERO_ERROR},
        {"UTF-8", "a\xFE\xFFz", "substitute", "a\xEF\xBF\xBD\xEF\xBF\xBDz", U_ZERO_ERROR},
        // A sequence cut short by a non-trail byte: the byte is not consumed.
        {"UTF-8", "a\xE2\x82z", "escape", "a%XE2%X82z", U_ZERO_ERROR},
        {"UTF-8", "a\xE2\x82\xE2\x82\xAC", "substitute", "a\xEF\xBF\xBD\xE2\x82\xAC", U_ZERO_ERROR},
        // Truncated at the end of the input.
        {"UTF-8", "a\xF0\x9F\x98", "stop", "a", U_TRUNCATED_CHAR_FOUND},
        {"UTF-8", "a\xF0\x9F\x98", "substitute", "a\xEF\xBF\xBD", U_ZERO_ERROR},
        {"UTF-8", "a\xF0\x9F\x98", "skip,i", "a", U_TRUNCATED_CHAR_FOUND},
        // Five- and six-byte forms are collected whole and rejected.
        {"UTF-8", "\xF8\x88\x80\x80\x80z", "escape", "%XF8%X88%X80%X80%X80z", U_ZERO_ERROR},
        // Valid text of every length.
        {"UTF-8", "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF", "stop",
         "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF", U_ZERO_ERROR},
    };
    for (const ToUCase &c : cases) {
        SCOPED_TRACE(std::string(c.converter) + " " + c.callback + " " + hex(c.in));
        // A new converter for each case, because callbacks and pending input stay with the
        // converter.
        Cnv cnv(c.converter);
        for (const Callback &cb : kCallbacks) {
            if (std::string(cb.label) != c.callback) continue;
            setCallbacks(cnv, cb);
        }
        qeltest::ToURun whole = qeltest::expectToUnicodeStreamsLikeWhole(cnv, c.in);
        EXPECT_EQ(toU8(whole.out), c.expected);
        EXPECT_EQ(whole.error, c.error) << u_errorName(whole.error);
    }
}

// The longest escapes of the longest faulty sequence (six bytes, six units
// each) fit the callback's buffer; what does not fit the target goes to the
// 32-unit overflow, and a rest that does not fit there either is an error,
// never a write past the buffer.
TEST(UcnvToUnicode, LongestEscapesOfTheLongestFaultySequence) {
    // FC announces a six-byte form, and the five trail bytes complete it. Each byte becomes a
    // six-unit escape, for instance FC as &#252; or &#xFC;, which makes 36 units before the z. The
    // z shows that conversion resumes right after the faulty bytes.
    const std::string in = "\xFC\x84\x80\x80\x80\x80z";
    const struct {
        const char *context;
        std::string expected;
    } cases[] = {
        {UCNV_ESCAPE_XML_DEC, "&#252;&#132;&#128;&#128;&#128;&#128;z"},
        {UCNV_ESCAPE_XML_HEX, "&#xFC;&#x84;&#x80;&#x80;&#x80;&#x80;z"},
    };
    for (const auto &c : cases) {
        Cnv cnv("UTF-8");
        UErrorCode ec = U_ZERO_ERROR;
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_ESCAPE, c.context, nullptr, nullptr, &ec);
        qeltest::ToURun whole = qeltest::runToUnicode(cnv, in);
        EXPECT_EQ(toU8(whole.out), c.expected);
        EXPECT_EQ(whole.error, U_ZERO_ERROR);
        // The 36 units of the escape fit the overflow even when the target
        // has room for only one unit at a time.
        EXPECT_TRUE(qeltest::sameAsWhole(whole, qeltest::runToUnicode(cnv, in, {}, 4)));
        // With a one-unit target, each unit of the escape after the first has to be carried over
        // between calls, and the joined result must still equal the whole run.
        EXPECT_TRUE(qeltest::sameAsWhole(whole, qeltest::runToUnicode(cnv, in, {}, 1)));
    }
}

// The mirror of ToUCase: UTF-16 units go in, and expected holds the raw bytes in the converter's
// charset.
struct FromUCase {
    const char *converter;
    std::u16string in;
    const char *callback;
    std::string expected;
    UErrorCode error;
};

// Separates two kinds of fault. U+0100 is a valid character that ISO-8859-1 cannot hold, so it
// ends in U_INVALID_CHAR_FOUND and the "skip,i" row passes over it. An unpaired surrogate is
// illegal, and the same row stops there.
TEST(UcnvFromUnicode, CallbackOutputsAndErrors) {
    // The escape forms differ in width. For U+1D11E, Java writes the two surrogates, C writes
    // eight digits after \U, and decimal XML writes 119070. The {U+...} form pads to four digits,
    // as in 00E9. The CSS form ends with a space, which marks where the digits stop. In D805 D805
    // DC05 the first lead is unpaired and the second forms U+11405, encoded F0 91 90 85.
    const FromUCase cases[] = {
        {"ISO-8859-1", u"a\u00e9\u0100z", "substitute", "a\xE9\x1Az", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\u0100z", "stop", "a", U_INVALID_CHAR_FOUND},
        {"ISO-8859-1", u"a\u0100z", "skip,i", "az", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\xd800z", "skip,i", "a", U_ILLEGAL_CHAR_FOUND},
        {"ISO-8859-1", u"a\xd800z", "substitute,i", "a", U_ILLEGAL_CHAR_FOUND},
        {"ISO-8859-1", u"a\xdc00z", "skip", "az", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\U0001D11Ez", "escape", "a%UD834%UDD1Ez", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\U0001D11Ez", "escape,J", "a\\uD834\\uDD1Ez", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\U0001D11Ez", "escape,C", "a\\U0001D11Ez", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\u0100z", "escape,C", "a\\u0100z", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\U0001D11Ez", "escape,D", "a&#119070;z", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\U0001D11Ez", "escape,X", "a&#x1D11E;z", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\U0001D11Ez", "escape,U", "a{U+1D11E}z", U_ZERO_ERROR},
        {"ISO-8859-1", u"a\U0010FFFFz", "escape,U", "a{U+10FFFF}z", U_ZERO_ERROR},
        {"US-ASCII", u"a\u00e9z", "escape,U", "a{U+00E9}z", U_ZERO_ERROR},
        {"US-ASCII", u"a\u00e9z", "escape,S", "a\\E9 z", U_ZERO_ERROR},
        {"US-ASCII", u"a\U0001D11Ez", "escape,S", "a\\1D11E z", U_ZERO_ERROR},
        // An unpaired surrogate is escaped by its own value.
        {"US-ASCII", u"a\xdc05z", "escape,X", "a&#xDC05;z", U_ZERO_ERROR},
        {"US-ASCII", u"a\xd805z", "escape,D", "a&#55301;z", U_ZERO_ERROR},
        // A lead surrogate at the end of the input is truncated.
        {"US-ASCII", u"a\xd805", "stop", "a", U_TRUNCATED_CHAR_FOUND},
        {"US-ASCII", u"a\xd805", "substitute", "a\x1A", U_ZERO_ERROR},
        {"UTF-8", u"a\xd805", "substitute", "a\xEF\xBF\xBD", U_ZERO_ERROR},
        {"UTF-8", u"a\xd805\xd805\xdc05z", "escape", "a%UD805\xF0\x91\x90\x85z", U_ZERO_ERROR},
        {"UTF-8", u"a\xdc05z", "stop", "a", U_ILLEGAL_CHAR_FOUND},
        {"UTF-8", u"A\u00e9\u20ac\U0001D11E\U0010FFFF", "stop",
         "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF", U_ZERO_ERROR},
    };
    for (const FromUCase &c : cases) {
        SCOPED_TRACE(std::string(c.converter) + " " + c.callback + " " + hex(c.in));
        Cnv cnv(c.converter);
        for (const Callback &cb : kCallbacks) {
            if (std::string(cb.label) != c.callback) continue;
            setCallbacks(cnv, cb);
        }
        qeltest::FromURun whole = qeltest::expectFromUnicodeStreamsLikeWhole(cnv, c.in);
        // Both sides are compared as hex so that a failure message shows control and non-ASCII
        // bytes such as 1A or E9 legibly.
        EXPECT_EQ(hex(whole.out), hex(c.expected));
        EXPECT_EQ(whole.error, c.error) << u_errorName(whole.error);
    }
}

// Every callback on a text mixing good and faulty input: streaming gives
// what one call gives.
TEST(UcnvStreaming, EveryCallbackEveryConverter) {
    // The same input means different things to each converter: the stray and cut-off UTF-8 bytes
    // are illegal to US-ASCII one by one, while ISO-8859-1 maps them all. No output is spelled out
    // here; the test demands only that split and whole runs agree.
    const char *names[] = {"US-ASCII", "ISO-8859-1", "UTF-8"};
    // For UTF-8 this holds a stray trail byte, E2 82 cut short by 'c', an encoded surrogate, the
    // invalid lead FF and a sequence truncated at the end, with valid characters in between.
    const std::string faultyBytes = bytes({'a', 0xC3, 0xA9, 0x80, 'b', 0xE2, 0x82, 'c', 0xF0, 0x9D, 0x84, 0x9E,
                                           0xED, 0xA0, 0x80, 0xFF, 'd', 0xF0, 0x9D});
    // The literal is broken after \xdc00 and \xd800 because the next letters, c and d, are hex
    // digits and would otherwise be read as part of the escape. The last D800 has no successor, so
    // it tests truncation, while the earlier one is followed by an ordinary letter.
    const std::u16string faultyText = u"a\u00e9\u0100b\U0001D11E\xdc00" u"c\xd800" u"d\u20ac\xd800";
    for (const char *name : names) {
        for (const Callback &cb : kCallbacks) {
            SCOPED_TRACE(std::string(name) + " " + cb.label);
            Cnv cnv(name);
            setCallbacks(cnv, cb);
            qeltest::expectToUnicodeStreamsLikeWhole(cnv, faultyBytes);
            qeltest::expectFromUnicodeStreamsLikeWhole(cnv, faultyText);
        }
    }
}

TEST(UcnvStreaming, OffsetsOfWholeRuns) {
    Cnv utf8("UTF-8");
    qeltest::ToURun r = qeltest::runToUnicode(utf8, bytes({'a', 0xC3, 0xA9, 0xF0, 0x9D, 0x84, 0x9E, 0x80, 'z'}));
    EXPECT_EQ(r.out, u"a\u00e9\U0001D11E\ufffdz");
    // Each output unit carries the index of the first source byte of its character. Both
    // surrogates of U+1D11E therefore have 3, and the U+FFFD for the stray 80 has 7.
    EXPECT_EQ(r.offsets, (std::vector<int32_t>{0, 1, 3, 3, 7, 8}));
    qeltest::FromURun f = qeltest::runFromUnicode(utf8, u"a\u00e9\U0001D11E\xdc00z");
    // Here the indexes count UTF-16 units. The two bytes of U+00E9 share 1, the four bytes of the
    // pair share 2, and the three substitution bytes for the lone DC00 at unit 4 share 4. The pair
    // takes up units 2 and 3, so 3 does not appear.
    EXPECT_EQ(f.offsets, (std::vector<int32_t>{0, 1, 1, 2, 2, 2, 2, 4, 4, 4, 5}));
    Cnv latin1("ISO-8859-1");
    // The status passed in is the one left by the UTF-8 run above. ICU calls do nothing when
    // handed a failure code, so this setter relies on that run having ended without an error.
    ucnv_setFromUCallBack(latin1, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_UNICODE, nullptr, nullptr,
                          &r.error);
    f = qeltest::runFromUnicode(latin1, u"x\U0001D11Ey");
    EXPECT_EQ(f.out, "x{U+1D11E}y");
    // All nine characters of {U+1D11E} point at unit 1, where the pair starts; y follows at unit
    // 3.
    EXPECT_EQ(f.offsets, (std::vector<int32_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3}));
}

// Escape text longer than the target continues from the overflow on the
// next call: the part written now has the faulty input's offset, the rest -1.
TEST(UcnvStreaming, OverflowIsDeliveredFirstWithOffsetMinusOne) {
    Cnv cnv("US-ASCII");
    UErrorCode ec = U_ZERO_ERROR;
    // U+00E9 becomes the six bytes &#233;. After "ab", a four-byte target has room for only two of
    // them.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr, nullptr, &ec);
    const std::u16string in = u"ab\u00e9";
    const UChar *src = reinterpret_cast<const UChar *>(in.data());
    const UChar *limit = src + in.size();
    char out[4];
    int32_t offsets[4];
    char *t = out;
    ucnv_fromUnicode(cnv, &t, out + 4, &src, limit, offsets, TRUE, &ec);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(std::string(out, t), "ab&#");
    EXPECT_EQ(std::vector<int32_t>(offsets, offsets + 4), (std::vector<int32_t>{0, 1, 2, 2}));
    // The source is used up although output is still waiting. A caller that stopped as soon as src
    // reached limit would lose "233;", so after an overflow it must call again.
    EXPECT_EQ(src, limit);
    // The overflow code has to be cleared first, since ICU functions return at once when the
    // incoming status is a failure.
    ec = U_ZERO_ERROR;
    t = out;
    ucnv_fromUnicode(cnv, &t, out + 4, &src, limit, offsets, TRUE, &ec);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(std::string(out, t), "233;");
    EXPECT_EQ(std::vector<int32_t>(offsets, offsets + 4), (std::vector<int32_t>{-1, -1, -1, -1}));
}

// The steps share one converter and depend on their order: each starts from the state the previous
// one left, whether ended by a flush, a reset or an error.
TEST(UcnvFlush, FlushResetsAndPendingInputWaits) {
    Cnv cnv("UTF-8");
    UErrorCode ec = U_ZERO_ERROR;
    // A sequence split across two calls converts as if whole.
    std::string in = bytes({0xE2, 0x82, 0xAC});
    const char *src = in.data();
    UChar out[4];
    UChar *t = out;
    // Without flush the two bytes are consumed and kept inside the converter. Nothing is written
    // yet, and src now stands at the third byte.
    ucnv_toUnicode(cnv, &t, out + 4, &src, in.data() + 2, nullptr, FALSE, &ec);
    EXPECT_EQ(t, out);
    EXPECT_EQ(ucnv_toUCountPending(cnv, &ec), 2);
    // Only AC is passed in; together with the kept E2 82 it gives U+20AC. The flush then leaves
    // nothing pending.
    ucnv_toUnicode(cnv, &t, out + 4, &src, in.data() + 3, nullptr, TRUE, &ec);
    ASSERT_EQ(t - out, 1);
    EXPECT_EQ(out[0], 0x20ac);
    EXPECT_EQ(ucnv_toUCountPending(cnv, &ec), 0);
    // With flush on the first part alone it is truncated.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &ec);
    src = in.data();
    t = out;
    // The same two bytes as in the first step, but flush declares the input finished, so the
    // incomplete sequence becomes an error.
    ucnv_toUnicode(cnv, &t, out + 4, &src, in.data() + 2, nullptr, TRUE, &ec);
    EXPECT_EQ(ec, U_TRUNCATED_CHAR_FOUND);
    char invalid[8];
    // Goes in as the capacity of the buffer and comes back as the number of bytes stored, here 2.
    int8_t invalidLength = 8;
    ec = U_ZERO_ERROR;
    ucnv_getInvalidChars(cnv, invalid, &invalidLength, &ec);
    EXPECT_EQ(std::string(invalid, invalidLength), in.substr(0, 2));
    // A reset forgets pending input in either direction.
    ucnv_reset(cnv);
    // Begins at the trail byte 82. If E2 were still pending, 82 would quietly continue it; the
    // illegal-character error shows that the converter was at the start of a character.
    src = in.data() + 1;
    t = out;
    ucnv_toUnicode(cnv, &t, out + 4, &src, in.data() + 2, nullptr, FALSE, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_CHAR_FOUND);
    // A lone lead surrogate without flush stays pending.
    ec = U_ZERO_ERROR;
    const std::u16string lead = u"\xd800";
    const UChar *usrc = reinterpret_cast<const UChar *>(lead.data());
    char bout[8];
    char *bt = bout;
    ucnv_fromUnicode(cnv, &bt, bout + 8, &usrc, usrc + 1, nullptr, FALSE, &ec);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(ucnv_fromUCountPending(cnv, &ec), 1);
    ucnv_resetFromUnicode(cnv);
    EXPECT_EQ(ucnv_fromUCountPending(cnv, &ec), 0);
    // An empty flush with nothing pending writes nothing.
    usrc = reinterpret_cast<const UChar *>(lead.data());
    // Source and limit are equal, so only the flush acts. A lead surrogate that had survived the
    // reset would now count as truncated and be substituted.
    ucnv_fromUnicode(cnv, &bt, bout + 8, &usrc, usrc, nullptr, TRUE, &ec);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    // bt has been passed along since the unflushed lead surrogate, so this also shows that the
    // pending unit wrote nothing.
    EXPECT_EQ(bt, bout);
}

// Takes the ordinary conversion as the reference and requires the character-by-character route to
// give the same text and the same final error under each callback. The inputs include faults in
// the middle and sequences truncated at the end.
TEST(UcnvGetNextUChar, AgreesWithToUnicode) {
    struct Case {
        const char *converter;
        std::string in;
    };
    const Case cases[] = {
        {"UTF-8", bytes({'a', 0xC3, 0xA9, 0xF0, 0x9D, 0x84, 0x9E, 0x80, 'z', 0xED, 0xA0, 0x80, 0xE2, 0x82})},
        {"UTF-8", bytes({0xF4, 0x8F, 0xBF, 0xBF, 0xF0, 0x9F})},
        {"UTF-8", bytes({0xE2, 0x82, 'x', 0xC0, 0x80, 0xF8, 0x88, 0x80, 0x80, 0x80})},
        {"US-ASCII", bytes({'a', 0x80, 'b', 0xFF})},
        {"ISO-8859-1", bytes({'a', 0x80, 'b', 0xFF})},
    };
    for (const Case &c : cases) {
        for (const Callback &cb : kCallbacks) {
            SCOPED_TRACE(std::string(c.converter) + " " + cb.label + " " + hex(c.in));
            Cnv cnv(c.converter);
            setCallbacks(cnv, cb);
            qeltest::ToURun whole = qeltest::runToUnicode(cnv, c.in);
            UErrorCode error;
            std::u16string next = qeltest::runGetNextUChar(cnv, c.in, &error);
            EXPECT_EQ(hex(next), hex(whole.out));
            EXPECT_EQ(error, whole.error) << u_errorName(error);
        }
    }
}

TEST(UcnvGetNextUChar, EndOverflowAndSupplementary) {
    Cnv cnv("UTF-8");
    UErrorCode ec = U_ZERO_ERROR;
    const char *src = "";
    // An empty source has no character to return. 0xffff is itself a code point, so the status
    // code is what tells the end of input from real data.
    EXPECT_EQ(ucnv_getNextUChar(cnv, &src, src, &ec), 0xffff);
    EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
    // A supplementary character whose trail waits in the overflow.
    std::string in = bytes({0xF0, 0x9D, 0x84, 0x9E, 'q'});
    src = in.data();
    UChar one[1];
    UChar *t = one;
    ec = U_ZERO_ERROR;
    // The limit excludes 'q', and the target holds one unit. D834 is written, and DD1E stays in
    // the converter's overflow.
    ucnv_toUnicode(cnv, &t, one + 1, &src, in.data() + 4, nullptr, FALSE, &ec);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(one[0], 0xd834);
    ec = U_ZERO_ERROR;
    // The lead has already been delivered, so the waiting trail comes back alone, ahead of any new
    // source. Only the call after it reads 'q'.
    EXPECT_EQ(ucnv_getNextUChar(cnv, &src, in.data() + in.size(), &ec), 0xdd1e);
    EXPECT_EQ(ucnv_getNextUChar(cnv, &src, in.data() + in.size(), &ec), 'q');
    // An escape callback's output comes one code point at a time.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_ESCAPE, nullptr, nullptr, nullptr, &ec);
    in = bytes({0x80, 'r'});
    src = in.data();
    std::u16string got;
    // One faulty byte yields four characters. The first call runs the callback, and the next three
    // are served from what it left over, before 'r' is read.
    for (int i = 0; i < 4; ++i) got.push_back((char16_t)ucnv_getNextUChar(cnv, &src, in.data() + 2, &ec));
    EXPECT_EQ(got, u"%X80");
    EXPECT_EQ(ucnv_getNextUChar(cnv, &src, in.data() + 2, &ec), 'r');
    EXPECT_EQ(ec, U_ZERO_ERROR);
}

// Every code point through UTF-8 both ways, in one string and streamed in
// small pieces, against an independent encoder.
TEST(UcnvUTF8, EveryCodePointRoundTrips) {
    // Holds each code point except the surrogates, 1,112,064 in all. The loop below skips those
    // because they have no UTF-8 form and could not survive the round trip.
    std::u16string text;
    for (UChar32 c = 0; c <= 0x10ffff; ++c) {
        if (c >= 0xd800 && c < 0xe000) continue;
        if (c <= 0xffff) {
            text.push_back((char16_t)c);
        } else {
            // 0xd7c0 is 0xd800 - (0x10000 >> 10), which folds the subtraction of 0x10000 into the
            // constant: 0x1D11E >> 10 is 0x74, and the sum is 0xD834.
            text.push_back((char16_t)(0xd7c0 + (c >> 10)));
            text.push_back((char16_t)(0xdc00 | (c & 0x3ff)));
        }
    }
    std::string expected = toU8(text);
    Cnv cnv("UTF-8");
    UErrorCode ec = U_ZERO_ERROR;
    // The extra element leaves room for the terminating NUL; the resize to the returned length
    // drops it again.
    std::string out(expected.size() + 1, '\0');
    int32_t length = ucnv_fromUChars(cnv, &out[0], (int32_t)out.size(), reinterpret_cast<const UChar *>(text.data()),
                                     (int32_t)text.size(), &ec);
    ASSERT_TRUE(U_SUCCESS(ec));
    out.resize(length);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of over four
    // million bytes.
    EXPECT_TRUE(out == expected);
    std::u16string back(text.size() + 1, u'\0');
    length = ucnv_toUChars(cnv, reinterpret_cast<UChar *>(&back[0]), (int32_t)back.size(), expected.data(),
                           (int32_t)expected.size(), &ec);
    ASSERT_TRUE(U_SUCCESS(ec));
    back.resize(length);
    EXPECT_TRUE(back == text);
    // Streamed with a 7-byte source and a 5-unit target.
    std::vector<size_t> splits;
    // Seven has no common factor with 2, 3 or 4, so within a long stretch of equally long
    // sequences the cuts fall at each possible position. The odd target size of 5 likewise
    // separates surrogate pairs.
    for (size_t i = 7; i < expected.size(); i += 7) splits.push_back(i);
    qeltest::ToURun streamed = qeltest::runToUnicode(cnv, expected, splits, 5, false);
    EXPECT_TRUE(streamed.out == text);
    EXPECT_EQ(streamed.error, U_ZERO_ERROR);
}

// Every two- and three-byte sequence and every four-byte lead with its
// first trail: valid exactly when a reference decoder says so.
TEST(UcnvUTF8, ShortSequencesAgainstAReferenceDecoder) {
    Cnv cnv("UTF-8");
    UErrorCode ec = U_ZERO_ERROR;
    // With the stop callback a faulty sequence shows up as a failure code; substitution would hide
    // it behind a successful call.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &ec);
    // Accepts a string only if it is exactly one well-formed character. That is enough here: every
    // string tested starts with a byte of 80 or above, and its length is such that no valid split
    // into several characters exists. *cp may be set even when the result is false.
    auto reference = [](const std::string &s, uint32_t *cp) {
        const unsigned char *b = reinterpret_cast<const unsigned char *>(s.data());
        size_t n = s.size();
        // Leads C0 and C1 are left out because they could only encode values below 0x80, which
        // need one byte.
        if (n == 2 && b[0] >= 0xc2 && b[0] <= 0xdf && (b[1] & 0xc0) == 0x80) {
            *cp = ((b[0] & 0x1fu) << 6) | (b[1] & 0x3fu);
            return true;
        }
        if (n == 3 && (b[0] & 0xf0) == 0xe0 && (b[1] & 0xc0) == 0x80 && (b[2] & 0xc0) == 0x80) {
            *cp = ((b[0] & 0xfu) << 12) | ((b[1] & 0x3fu) << 6) | (b[2] & 0x3fu);
            // Range checks on the decoded value replace special cases for single leads: E0 9F BF
            // decodes to 0x7FF and is too long a form, and ED A0 80 decodes to the surrogate
            // 0xD800.
            return *cp >= 0x800 && (*cp < 0xd800 || *cp > 0xdfff);
        }
        if (n == 4 && (b[0] & 0xf8) == 0xf0 && (b[1] & 0xc0) == 0x80 && (b[2] & 0xc0) == 0x80 &&
            (b[3] & 0xc0) == 0x80) {
            *cp = ((b[0] & 7u) << 18) | ((b[1] & 0x3fu) << 12) | ((b[2] & 0x3fu) << 6) | (b[3] & 0x3fu);
            // The lead mask lets F0 to F7 through, and this range rejects the rest: F4 90 80 80 is
            // 0x110000, one past the last code point.
            return *cp >= 0x10000 && *cp <= 0x10ffff;
        }
        return false;
    };
    int checked = 0;
    auto check = [&](const std::string &s) {
        uint32_t cp = 0;
        bool valid = reference(s, &cp);
        UChar out[4];
        UErrorCode e = U_ZERO_ERROR;
        int32_t length = ucnv_toUChars(cnv, out, 4, s.data(), (int32_t)s.size(), &e);
        if (valid) {
            // Rebuilds the code point from one or two units; for D834 DD1E it is (0x74 << 10) +
            // 0x11E = 0x1D11E. Any other length gives -1, which equals no code point.
            UChar32 got = length == 1 ? out[0] : length == 2 ? (UChar32)(((out[0] - 0xd7c0) << 10) + (out[1] - 0xdc00)) : -1;
            EXPECT_TRUE(U_SUCCESS(e) && got == (UChar32)cp) << hex(s);
        } else {
            EXPECT_TRUE(U_FAILURE(e)) << hex(s);
        }
        ++checked;
    };
    for (int a = 0x80; a <= 0xff; ++a) {
        for (int b = 0; b <= 0xff; ++b) {
            check(bytes({a, b}));
            if (a >= 0xe0 && a <= 0xef && (b & 0xc0) == 0x80) {
                // The third byte runs from sixteen below the trail range 80..BF to sixteen above
                // it, so both edges are crossed.
                for (int c = 0x70; c <= 0xcf; ++c) check(bytes({a, b, c}));
            }
            if (a >= 0xf0 && a <= 0xf7 && (b & 0xc0) == 0x80) {
                // Two fixed endings suffice here, because once the trail bytes are well formed,
                // the lead and first trail decide whether the value is in range.
                check(bytes({a, b, 0x80, 0xbf}));
                check(bytes({a, b, 0xbf, 0x80}));
            }
        }
    }
    // The loops make 32768 two-byte, 98304 three-byte and 1024 four-byte checks. The lower bound
    // guards against a change that silently skips most of them.
    EXPECT_GT(checked, 40000);
}

TEST(UcnvSingleByte, EveryByteAndUnit) {
    Cnv latin1("ISO-8859-1"), ascii("US-ASCII");
    UErrorCode ec = U_ZERO_ERROR;
    ucnv_setToUCallBack(ascii, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &ec);
    ucnv_setFromUCallBack(ascii, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &ec);
    ucnv_setFromUCallBack(latin1, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &ec);
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back((char)b);
    qeltest::ToURun r = qeltest::runToUnicode(latin1, all);
    ASSERT_EQ(r.out.size(), 256u);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(r.out[b], b);
    r = qeltest::runToUnicode(ascii, all);
    // The stop callback ends the run at byte 80, after the 128 mapped bytes 00..7F.
    EXPECT_EQ(r.out.size(), 128u);
    EXPECT_EQ(r.error, U_ILLEGAL_CHAR_FOUND);
    for (uint32_t u = 0; u <= 0xffff; ++u) {
        std::u16string one(1, (char16_t)u);
        for (int which = 0; which < 2; ++which) {
            // Both operands are Cnv objects; the one chosen is converted to its pointer, with no
            // copy made.
            UConverter *cnv = which == 0 ? latin1 : ascii;
            uint32_t max = which == 0 ? 0xff : 0x7f;
            qeltest::FromURun f = qeltest::runFromUnicode(cnv, one);
            // The unit stands alone, so a lead surrogate (D800..DBFF) is cut off by the end of the
            // input and counts as truncated. A trail surrogate is illegal in itself, and any other
            // unit above max is valid but cannot be mapped.
            UErrorCode expected = u <= max ? U_ZERO_ERROR
                                  : (u >= 0xd800 && u < 0xe000) ? (u < 0xdc00 ? U_TRUNCATED_CHAR_FOUND : U_ILLEGAL_CHAR_FOUND)
                                                                : U_INVALID_CHAR_FOUND;
            // ASSERT ends the test at the first wrong unit, where EXPECT could report more than a
            // hundred thousand.
            ASSERT_EQ(f.error, expected) << std::hex << u << " " << which;
            if (u <= max) {
                ASSERT_EQ((unsigned char)f.out[0], u);
            }
        }
    }
    // Long runs exercise the sixteen-unit steps with a faulty unit at every position.
    for (size_t pos = 0; pos < 40; ++pos) {
        // Forty units make two full steps of sixteen plus a rest of eight, so the fault lands in
        // each step and in the remainder.
        std::u16string text(40, u'x');
        text[pos] = u'\u0100';
        qeltest::FromURun f = qeltest::runFromUnicode(latin1, text);
        EXPECT_EQ(f.out, std::string(pos, 'x'));
        // The faulty unit counts as consumed although it produces no output: a fault at position
        // 16 gives 16 characters and 17 units consumed.
        EXPECT_EQ(f.consumed, (int32_t)pos + 1);
        std::string b(40, 'y');
        b[pos] = '\x90';
        r = qeltest::runToUnicode(ascii, b);
        EXPECT_EQ(r.out, std::u16string(pos, u'y'));
        EXPECT_EQ(r.consumed, (int32_t)pos + 1);
    }
}

}  // namespace
