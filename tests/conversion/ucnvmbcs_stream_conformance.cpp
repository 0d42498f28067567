// The table converter type through ucnv_open and the engine: streaming
// equals one call at every split (with offsets) for one table of each
// structure, the callbacks get the right bytes and reasons, and the
// behaviours of the stateful EBCDIC and GB 18030 tables.
#include "support/cnv_harness.h"

#include "qel/ucnv.h"
#include "qel/ucnv_cb.h"
#include "qel/ucnv_err.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using qeltest::bytes;

// An unpaired surrogate, which a u"" literal cannot hold.
std::u16string lone(char16_t unit) { return std::u16string(1, unit); }

struct Opened {
    UConverter *cnv = nullptr;
    explicit Opened(const char *name) {
        UErrorCode status = U_ZERO_ERROR;
        cnv = ucnv_open(name, &status);
        EXPECT_EQ(status, U_ZERO_ERROR) << name;
    }
    ~Opened() { ucnv_close(cnv); }
};

struct Seen {
    std::vector<UConverterCallbackReason> reasons;
    std::vector<std::string> units;  // faulty bytes, or the code point's UTF-16 as bytes of units
    std::vector<UChar32> codePoints;
};

void recordToU(const void *context, UConverterToUnicodeArgs *args, const char *codeUnits, int32_t length,
               UConverterCallbackReason reason, UErrorCode *err) {
    if (reason > UCNV_IRREGULAR) return;
    Seen *seen = static_cast<Seen *>(const_cast<void *>(context));
    seen->reasons.push_back(reason);
    seen->units.push_back(std::string(codeUnits, length));
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, err);
}

void recordFromU(const void *context, UConverterFromUnicodeArgs *args, const UChar *codeUnits, int32_t length,
                 UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err) {
    if (reason > UCNV_IRREGULAR) return;
    Seen *seen = static_cast<Seen *>(const_cast<void *>(context));
    seen->reasons.push_back(reason);
    seen->codePoints.push_back(codePoint);
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

struct StreamCase {
    const char *table;
    std::string in;
    std::u16string text;
};

TEST(MbcsStream, ChunkedEqualsWholeAtEverySplit) {
    const StreamCase cases[] = {
        {"windows-1252", bytes({0x41, 0x80, 0x81, 0x9f, 0xff, 0x20}), u"A\u20ac\u0178\u00ff\u0100z"},
        {"shift_jis", bytes({0x41, 0x82, 0xa0, 0x88, 0x9f, 0x82, 0x41, 0xb1, 0x85, 0x40, 0x82}),
         u"A\u3042\u4e9c\uff71" + lone(0xd800) + u"x\u0100\U00010000"},
        {"euc-kr", bytes({0x41, 0xb0, 0xa1, 0xa1, 0x41, 0xa2, 0xe9, 0xa0, 0xc7, 0xd1}), u"A\uac00\u3000\u00e9\ud55c"},
        {"gb18030", bytes({0x41, 0x81, 0x30, 0x81, 0x30, 0x90, 0x30, 0x81, 0x30, 0x81, 0x20, 0xb0, 0xa1, 0x85, 0x30,
                           0x81, 0x30, 0x84}),
         u"A\u0080\U00010000\u554a" + lone(0xdc00) + u"\uffff"},
        {"ibm-930", bytes({0xc1, 0x0e, 0x45, 0x41, 0x41, 0x59, 0x30, 0x45, 0x41, 0x0f, 0xc2, 0x0e, 0x0f, 0x0e}),
         u"A\u4e00\u4e8c\u0100B\u3042x"},
    };
    for (const StreamCase &c : cases) {
        SCOPED_TRACE(c.table);
        Opened o(c.table);
        ASSERT_NE(o.cnv, nullptr);
        qeltest::expectToUnicodeStreamsLikeWhole(o.cnv, c.in);
        qeltest::expectFromUnicodeStreamsLikeWhole(o.cnv, c.text);
    }
}

struct FaultCase {
    const char *table;
    std::string in;
    UConverterCallbackReason reason;
    std::string faulty;
    std::u16string out;  // with U+FFFD for the fault
};

TEST(MbcsStream, ToUnicodeCallbacksGetTheFaultyBytes) {
    const FaultCase cases[] = {
        {"windows-1252", bytes({0x41, 0x81, 0x42}), UCNV_UNASSIGNED, bytes({0x81}), u"A\ufffdB"},
        {"shift_jis", bytes({0x82, 0x41}), UCNV_UNASSIGNED, bytes({0x82, 0x41}), u"\ufffd"},
        {"shift_jis", bytes({0x82, 0x20, 0x41}), UCNV_ILLEGAL, bytes({0x82}), u"\ufffd A"},
        {"shift_jis", bytes({0x85, 0x40, 0x41}), UCNV_UNASSIGNED, bytes({0x85, 0x40}), u"\ufffdA"},
        {"shift_jis", bytes({0x41, 0xfd, 0x41}), UCNV_UNASSIGNED, bytes({0xfd}), u"A\ufffdA"},
        {"euc-kr", bytes({0xa1, 0x41}), UCNV_ILLEGAL, bytes({0xa1}), u"\ufffdA"},
        {"euc-kr", bytes({0xa0, 0x41}), UCNV_ILLEGAL, bytes({0xa0}), u"\ufffdA"},
        {"euc-kr", bytes({0xa2, 0xe9, 0x41}), UCNV_UNASSIGNED, bytes({0xa2, 0xe9}), u"\ufffdA"},
        {"gb18030", bytes({0x81, 0x20}), UCNV_ILLEGAL, bytes({0x81}), u"\ufffd "},
        {"gb18030", bytes({0x85, 0x30, 0x81, 0x30, 0x41}), UCNV_UNASSIGNED, bytes({0x85, 0x30, 0x81, 0x30}),
         u"\ufffdA"},
        // One faulty byte of a table with a single-byte substitution: U+001A.
        {"ibm-930", bytes({0x0e, 0x30, 0x0f, 0xc1}), UCNV_ILLEGAL, bytes({0x30}), u"\u001aA"},
        {"ibm-930", bytes({0x0e, 0x41, 0x59, 0x0f, 0xc1}), UCNV_UNASSIGNED, bytes({0x41, 0x59}), u"\ufffdA"},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + qeltest::hex(c.in));
        Opened o(c.table);
        ASSERT_NE(o.cnv, nullptr);
        Seen seen;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(o.cnv, recordToU, &seen, nullptr, nullptr, &status);
        UChar out[32];
        int32_t length = ucnv_toUChars(o.cnv, out, 32, c.in.data(), (int32_t)c.in.size(), &status);
        EXPECT_EQ(status, U_ZERO_ERROR);
        ASSERT_EQ(seen.reasons.size(), 1u);
        EXPECT_EQ(seen.reasons[0], c.reason);
        EXPECT_EQ(qeltest::hex(seen.units[0]), qeltest::hex(c.faulty));
        EXPECT_EQ(qeltest::hex(std::u16string(reinterpret_cast<char16_t *>(out), length)), qeltest::hex(c.out));
        // The same bytes in the default form, split at every position.
        ucnv_setToUCallBack(o.cnv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
        qeltest::expectToUnicodeStreamsLikeWhole(o.cnv, c.in);
    }
}

struct FromUFaultCase {
    const char *table;
    std::u16string text;
    UConverterCallbackReason reason;
    UChar32 c;
    std::string out;
};

TEST(MbcsStream, FromUnicodeCallbacksGetTheCodePoint) {
    const FromUFaultCase cases[] = {
        {"windows-1252", u"A\u0100B", UCNV_UNASSIGNED, 0x100, bytes({0x41, 0x1a, 0x42})},
        {"windows-1252", u"A" + lone(0xdc00) + u"B", UCNV_ILLEGAL, 0xdc00, bytes({0x41, 0x1a, 0x42})},
        {"shift_jis", u"\u0100A", UCNV_UNASSIGNED, 0x100, bytes({0x1a, 0x41})},
        {"shift_jis", lone(0xd800) + u"A", UCNV_ILLEGAL, 0xd800, bytes({0x1a, 0x41})},
        {"euc-kr", u"\U00010000A", UCNV_UNASSIGNED, 0x10000, bytes({0x1a, 0x41})},
        {"gb18030", lone(0xdc00) + u"A", UCNV_ILLEGAL, 0xdc00, bytes({0x1a, 0x41})},
        {"ibm-930", u"\u4e00\u0100\u4e00", UCNV_UNASSIGNED, 0x100, bytes({0x0e, 0x45, 0x41, 0xfe, 0xfe, 0x45, 0x41, 0x0f})},
        // The two-byte substitution in the single-byte mode: between SO and SI.
        {"ibm-930", u"A\u0100B", UCNV_UNASSIGNED, 0x100, bytes({0xc1, 0x0e, 0xfe, 0xfe, 0x0f, 0xc2})},
    };
    for (const FromUFaultCase &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + qeltest::hex(c.text));
        Opened o(c.table);
        ASSERT_NE(o.cnv, nullptr);
        Seen seen;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(o.cnv, recordFromU, &seen, nullptr, nullptr, &status);
        char out[32];
        int32_t length = ucnv_fromUChars(o.cnv, out, 32, reinterpret_cast<const UChar *>(c.text.data()),
                                         (int32_t)c.text.size(), &status);
        EXPECT_EQ(status, U_ZERO_ERROR);
        ASSERT_EQ(seen.reasons.size(), 1u);
        EXPECT_EQ(seen.reasons[0], c.reason);
        EXPECT_EQ(seen.codePoints[0], c.c);
        EXPECT_EQ(qeltest::hex(std::string(out, length)), qeltest::hex(c.out));
    }
}

TEST(MbcsStream, TypesAndStatefulForms) {
    const struct {
        const char *table;
        UConverterType type;
        int8_t maxCharSize;
    } types[] = {
        {"windows-1252", UCNV_SBCS, 1},
        {"shift_jis", UCNV_MBCS, 2},
        {"ibm-930", UCNV_EBCDIC_STATEFUL, 3},
        {"gb18030", UCNV_MBCS, 4},
    };
    for (const auto &t : types) {
        Opened o(t.table);
        ASSERT_NE(o.cnv, nullptr);
        EXPECT_EQ(ucnv_getType(o.cnv), t.type) << t.table;
        EXPECT_EQ(ucnv_getMaxCharSize(o.cnv), t.maxCharSize) << t.table;
    }
    // "A", a double-byte character, "B": SO before, SI after; the text ends
    // in the single-byte mode.
    Opened ebcdic("ibm-930");
    UErrorCode status = U_ZERO_ERROR;
    char out[16];
    int32_t length = ucnv_fromUChars(ebcdic.cnv, out, 16, reinterpret_cast<const UChar *>(u"A\u4e00B\u4e00"), 4,
                                     &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(qeltest::hex(std::string(out, length)),
              qeltest::hex(bytes({0xc1, 0x0e, 0x45, 0x41, 0x0f, 0xc2, 0x0e, 0x45, 0x41, 0x0f})));
    // GB 18030's four-byte ranges in both directions.
    Opened gb("gb18030");
    length = ucnv_fromUChars(gb.cnv, out, 16, reinterpret_cast<const UChar *>(u"\U00010000\uffff"), 3, &status);
    EXPECT_EQ(qeltest::hex(std::string(out, length)), qeltest::hex(bytes({0x90, 0x30, 0x81, 0x30, 0x84, 0x31, 0xa4, 0x39})));
    UChar u[8];
    length = ucnv_toUChars(gb.cnv, u, 8, out, length, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(qeltest::hex(std::u16string(reinterpret_cast<char16_t *>(u), length)), qeltest::hex(u"\U00010000\uffff"));
}

// ",swaplfnl" on EBCDIC tables: LF (25) and NL (15) trade places in both
// directions and nothing else changes (every byte decoded and every code
// point of the plain converter's mappings encoded), the name says so, the
// plain converter of the same shared data is unaffected; tables without
// the standard LF and NL ignore the option.
TEST(MbcsStream, SwapLFNLTradesOnlyLFAndNL) {
    for (const char *table : {"ibm-37", "ibm-1047", "ibm-930"}) {
        SCOPED_TRACE(table);
        Opened plain(table);
        Opened swapped((std::string(table) + ",swaplfnl").c_str());
        ASSERT_NE(swapped.cnv, nullptr);
        UErrorCode status = U_ZERO_ERROR;
        EXPECT_EQ(std::string(ucnv_getName(swapped.cnv, &status)), std::string(table) + ",swaplfnl");
        EXPECT_EQ(std::string(ucnv_getName(plain.cnv, &status)), table);
        const bool siso = std::string(table) == "ibm-930";
        // To Unicode: every single byte (SO and SI left out for the
        // stateful table), then a double-byte character around LF and NL.
        std::string in;
        for (int b = 0; b < 256; ++b)
            if (!siso || (b != 0x0e && b != 0x0f)) in.push_back((char)b);
        if (siso) in += bytes({0x25, 0x0e, 0x44, 0x81, 0x0f, 0x15});
        qeltest::ToURun p = qeltest::runToUnicode(plain.cnv, in);
        qeltest::ToURun w = qeltest::expectToUnicodeStreamsLikeWhole(swapped.cnv, in);
        ASSERT_EQ(p.out.size(), w.out.size());
        for (size_t i = 0; i < p.out.size(); ++i) {
            uint8_t b = (uint8_t)in[(size_t)p.offsets[i]];
            char16_t expect = b == 0x25 ? u'\u0085' : b == 0x15 ? u'\n' : p.out[i];
            EXPECT_EQ(w.out[i], expect) << "byte " << std::hex << (int)b;
        }
        UChar lf[2];
        EXPECT_EQ(ucnv_toUChars(plain.cnv, lf, 2, "\x25", 1, &status), 1);
        EXPECT_EQ(lf[0], u'\n');
        // From Unicode: everything the plain converter encodes.
        std::u16string text;
        for (char16_t c : p.out) text.push_back(c);
        text += u"\n\u0085";
        qeltest::FromURun pf = qeltest::runFromUnicode(plain.cnv, text);
        qeltest::FromURun wf = qeltest::expectFromUnicodeStreamsLikeWhole(swapped.cnv, text);
        ASSERT_EQ(pf.out.size(), wf.out.size());
        for (size_t i = 0; i < pf.out.size(); ++i) {
            char16_t c = text[(size_t)pf.offsets[i] < text.size() ? (size_t)pf.offsets[i] : 0];
            bool control = pf.offsets[i] >= 0 && (c == u'\n' || c == u'\u0085') &&
                           (pf.out[i] == '\x25' || pf.out[i] == '\x15');  // not SO/SI before them
            char expect = control ? (c == u'\n' ? '\x15' : '\x25') : pf.out[i];
            EXPECT_EQ(wf.out[i], expect) << "unit " << i;
        }
    }
    // The direct paths of ucnv_convertEx and getNextUChar read the swapped
    // tables too.
    {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *utf8 = ucnv_open("UTF-8", &status);
        Opened swapped("ibm-37,swaplfnl");
        char out[16];
        UChar pivot[16], *pivotSource = pivot, *pivotTarget = pivot;
        char *t = out;
        const char *s = "A\n\xC2\x85";
        ucnv_convertEx(swapped.cnv, utf8, &t, out + sizeof out, &s, s + 4, pivot, &pivotSource, &pivotTarget,
                       pivot + 16, TRUE, TRUE, &status);
        EXPECT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(qeltest::hex(std::string(out, t - out)), qeltest::hex(bytes({0xC1, 0x15, 0x25})));
        pivotSource = pivotTarget = pivot;
        t = out;
        s = "\xC1\x25\x15";
        ucnv_convertEx(utf8, swapped.cnv, &t, out + sizeof out, &s, s + 3, pivot, &pivotSource, &pivotTarget,
                       pivot + 16, TRUE, TRUE, &status);
        EXPECT_EQ(status, U_ZERO_ERROR);
        EXPECT_EQ(std::string(out, t - out), "A\xC2\x85\n");
        ucnv_close(utf8);
        EXPECT_EQ(qeltest::hex(qeltest::runGetNextUChar(swapped.cnv, bytes({0x25, 0x15}), &status)),
                  qeltest::hex(std::u16string(u"\u0085\n")));
        EXPECT_EQ(status, U_ZERO_ERROR);
    }
    // Not an EBCDIC table: the option is ignored.
    Opened latin("windows-1252,swaplfnl");
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(std::string(ucnv_getName(latin.cnv, &status)), "windows-1252");
    UChar u[4];
    EXPECT_EQ(ucnv_toUChars(latin.cnv, u, 4, "\x25\x15", 2, &status), 2);
    EXPECT_EQ(u[0], 0x25);
    EXPECT_EQ(u[1], 0x15);
}

// The swapped tables are built once per shared data even when threads
// open the option at the same time (the losers free their copies).
TEST(MbcsStream, SwapLFNLOpensConcurrently) {
    std::vector<std::thread> threads;
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &ok] {
            UErrorCode status = U_ZERO_ERROR;
            UConverter *cnv = ucnv_open("ibm-500,swaplfnl", &status);
            UChar u[2];
            int32_t n = ucnv_toUChars(cnv, u, 2, "\x25", 1, &status);
            ok[t] = U_SUCCESS(status) && n == 1 && u[0] == 0x85;
            ucnv_close(cnv);
        });
    }
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(ok, std::vector<int>(8, 1));
}

}  // namespace
