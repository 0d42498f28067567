// The bidi object: paragraph levels, paragraphs, explicit level limits,
// streaming, caller levels, class callbacks, lines and their invalidation,
// runs, maps, reordering of level arrays, the inverse and runs-only modes,
// insert marks and removed controls, and writing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel/ubidi.h"
#include "qel/ustring.h"

namespace {

// Test text: lower case ASCII is L, upper case A..Z stand for Hebrew letters
// (R, U+05D0 + offset), digits are EN, '>' '<' '{' '}' '|' stand for LRE,
// RLE, LRO, RLO, PDF.
std::u16string T(const char *s) {
    std::u16string out;
    for (; *s; ++s) {
        char c = *s;
        if (c >= 'A' && c <= 'Z') out += static_cast<char16_t>(0x5d0 + (c - 'A'));
        else if (c == '>') out += u'\u202a';
        else if (c == '<') out += u'\u202b';
        else if (c == '{') out += u'\u202d';
        else if (c == '}') out += u'\u202e';
        else if (c == '|') out += u'\u202c';
        else out += static_cast<char16_t>(c);
    }
    return out;
}

const UChar *U(const std::u16string &s) { return reinterpret_cast<const UChar *>(s.c_str()); }
int32_t N(const std::u16string &s) { return static_cast<int32_t>(s.size()); }

struct Bidi {
    UBiDi *b = ubidi_open();
    ~Bidi() { ubidi_close(b); }
    operator UBiDi *() const { return b; }
};

std::vector<UBiDiLevel> levelsOf(UBiDi *b) {
    UErrorCode e = U_ZERO_ERROR;
    const UBiDiLevel *l = ubidi_getLevels(b, &e);
    EXPECT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    return l ? std::vector<UBiDiLevel>(l, l + ubidi_getProcessedLength(b)) : std::vector<UBiDiLevel>();
}

std::u16string written(UBiDi *b, uint16_t options = 0) {
    UErrorCode e = U_ZERO_ERROR;
    int32_t n = ubidi_writeReordered(b, nullptr, 0, options, &e);
    EXPECT_TRUE(e == U_BUFFER_OVERFLOW_ERROR || (n == 0 && U_SUCCESS(e))) << u_errorName(e);
    std::u16string out(static_cast<size_t>(n), u'\0');
    e = U_ZERO_ERROR;
    EXPECT_EQ(ubidi_writeReordered(b, reinterpret_cast<UChar *>(&out[0]), n, options, &e), n);
    EXPECT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    return out;
}

TEST(Bidi, ParagraphLevelsAndDirection) {
    Bidi b;
    UErrorCode e = U_ZERO_ERROR;
    std::u16string abc = T("abc");
    ubidi_setPara(b, U(abc), 3, 0, nullptr, &e);
    EXPECT_EQ(ubidi_getDirection(b), UBIDI_LTR);
    EXPECT_EQ(ubidi_getParaLevel(b), 0);
    ubidi_setPara(b, U(abc), 3, 1, nullptr, &e);
    EXPECT_EQ(ubidi_getDirection(b), UBIDI_MIXED);
    EXPECT_EQ(levelsOf(b), (std::vector<UBiDiLevel>{2, 2, 2}));

    std::u16string hebrew = T("ABC");
    ubidi_setPara(b, U(hebrew), -1, UBIDI_DEFAULT_LTR, nullptr, &e);
    EXPECT_EQ(ubidi_getParaLevel(b), 1);
    EXPECT_EQ(ubidi_getDirection(b), UBIDI_RTL);

    UChar empty[1] = {0};
    ubidi_setPara(b, empty, 0, UBIDI_DEFAULT_RTL, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(ubidi_getParaLevel(b), 1);
    EXPECT_EQ(ubidi_getDirection(b), UBIDI_RTL);
    EXPECT_EQ(ubidi_countParagraphs(b), 0);
    EXPECT_EQ(ubidi_countRuns(b, &e), 0);

    for (UBiDiLevel bad : {62, 100, 0xfd}) {
        e = U_ZERO_ERROR;
        ubidi_setPara(b, U(abc), 3, bad, nullptr, &e);
        EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
        EXPECT_EQ(ubidi_getLength(b), 0);  // invalid after a failure
    }
    e = U_ZERO_ERROR;
    ubidi_setPara(b, nullptr, 3, 0, nullptr, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    ubidi_setPara(b, U(abc), -2, 0, nullptr, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(Bidi, Paragraphs) {
    Bidi b;
    struct Case {
        const char16_t *text;
        int32_t count;
    } cases[] = {{u"a\r\nb", 2}, {u"a\rb", 2}, {u"a\nb\n", 2}, {u"ab\u2029", 1}, {u"\n\n\n", 3}};
    for (const Case &c : cases) {
        UErrorCode e = U_ZERO_ERROR;
        ubidi_setPara(b, reinterpret_cast<const UChar *>(c.text), -1, UBIDI_DEFAULT_LTR, nullptr, &e);
        ASSERT_TRUE(U_SUCCESS(e));
        EXPECT_EQ(ubidi_countParagraphs(b), c.count);
    }
    // Each paragraph takes its own level from its first strong character.
    std::u16string t = T("ab\nCD\n12");
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(b, U(t), N(t), UBIDI_DEFAULT_RTL, nullptr, &e);
    int32_t start, limit;
    UBiDiLevel level;
    EXPECT_EQ(ubidi_getParagraph(b, 4, &start, &limit, &level, &e), 1);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(limit, 6);
    EXPECT_EQ(level, 1);
    ubidi_getParagraphByIndex(b, 0, nullptr, nullptr, &level, &e);
    EXPECT_EQ(level, 0);
    ubidi_getParagraphByIndex(b, 2, nullptr, nullptr, &level, &e);
    EXPECT_EQ(level, 1);  // no strong character: the default
    ASSERT_TRUE(U_SUCCESS(e));
    ubidi_getParagraphByIndex(b, 3, nullptr, nullptr, nullptr, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    EXPECT_EQ(ubidi_getParagraph(b, 8, nullptr, nullptr, nullptr, &e), -1);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(Bidi, ExplicitLevelLimits) {
    Bidi b;
    // 30 LREs reach 60; the 31st and 32nd overflow; an RLE at 60 reaches 61.
    // (R letters at odd levels and L letters at even ones keep the explicit level.)
    std::u16string t(30, u'\u202a');
    t += u"a\u202a\u202ab\u202b";
    t += u"\u05d2\u202a";  // at 61: an LRE counts over-61
    t += u"\u05d3\u202c";  // absorbed by the over-61 counter
    t += u"\u05d4\u202c";  // pops the RLE: back to 60
    t += u"f\u202c\u202c";  // two PDFs absorbed by the over-60 counter
    t += u"g\u202c";  // pops to 58
    t += u"h";
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(b, U(t), N(t), 0, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    auto at = [&](char16_t c) { return ubidi_getLevelAt(b, static_cast<int32_t>(t.find(c))); };
    EXPECT_EQ(at(u'a'), 60);
    EXPECT_EQ(at(u'b'), 60);
    EXPECT_EQ(at(u'\u05d2'), 61);
    EXPECT_EQ(at(u'\u05d3'), 61);
    EXPECT_EQ(at(u'\u05d4'), 61);
    EXPECT_EQ(at(u'f'), 60);
    EXPECT_EQ(at(u'g'), 60);
    EXPECT_EQ(at(u'h'), 58);
}

TEST(Bidi, Streaming) {
    Bidi b;
    ubidi_setReorderingOptions(b, UBIDI_OPTION_STREAMING);
    std::u16string t = T("AB\nCD\nEF");
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(b, U(t), N(t), UBIDI_DEFAULT_LTR, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(ubidi_getProcessedLength(b), 6);
    EXPECT_EQ(ubidi_getLength(b), 8);
    EXPECT_EQ(ubidi_countParagraphs(b), 2);
    std::vector<int32_t> map(6);
    ubidi_getVisualMap(b, map.data(), &e);
    // One direction over both paragraphs: the processed text as one line.
    EXPECT_EQ(map, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    // Nothing complete yet: nothing processed.
    std::u16string partial = T("ABC");
    ubidi_setPara(b, U(partial), N(partial), 0, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(ubidi_getProcessedLength(b), 0);
    EXPECT_EQ(ubidi_countParagraphs(b), 0);
    // An LTR paragraph is processed up to its last L.
    std::u16string ltr = T("ab\ncd ");
    ubidi_setPara(b, U(ltr), N(ltr), 0, nullptr, &e);
    EXPECT_EQ(ubidi_getProcessedLength(b), 5);
    EXPECT_EQ(ubidi_countParagraphs(b), 2);
    ASSERT_TRUE(U_SUCCESS(e));
    int32_t limit;
    ubidi_getParagraphByIndex(b, 1, nullptr, &limit, nullptr, &e);
    EXPECT_EQ(limit, 5);
}

TEST(Bidi, CallerLevels) {
    Bidi b;
    std::u16string t = T("ab\ncd");
    std::vector<UBiDiLevel> levels = {1, 2, 0, 1, 1};  // 0 on the B is accepted
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(b, U(t), N(t), 1, levels.data(), &e);
    ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    EXPECT_EQ(ubidi_getLevelAt(b, 1), 2);
    std::vector<UBiDiLevel> bad = {1, 0, 1, 1, 1};  // 0 on an L below the paragraph level
    ubidi_setPara(b, U(t), N(t), 1, bad.data(), &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    std::vector<UBiDiLevel> high = {1, 62, 1, 1, 1};
    ubidi_setPara(b, U(t), N(t), 1, high.data(), &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    // Override bits: the level's direction wins.
    e = U_ZERO_ERROR;
    std::u16string h = T("AB");
    std::vector<UBiDiLevel> over = {UBIDI_LEVEL_OVERRIDE | 2, UBIDI_LEVEL_OVERRIDE | 2};
    ubidi_setPara(b, U(h), 2, 0, over.data(), &e);
    ASSERT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(written(b), h);
}

UCharDirection everythingR(const void *, UChar32 c) { return c == 'x' ? U_RIGHT_TO_LEFT : U_BIDI_CLASS_DEFAULT; }
UCharDirection outOfRange(const void *context, UChar32) {
    return static_cast<UCharDirection>(*static_cast<const int *>(context));
}

TEST(Bidi, ClassCallback) {
    Bidi b;
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setClassCallback(b, everythingR, nullptr, nullptr, nullptr, &e);
    EXPECT_EQ(ubidi_getCustomizedClass(b, 'x'), U_RIGHT_TO_LEFT);
    EXPECT_EQ(ubidi_getCustomizedClass(b, 'a'), U_LEFT_TO_RIGHT);  // 19: the built-in class
    std::u16string t = u"axx";
    ubidi_setPara(b, U(t), 3, 0, nullptr, &e);
    EXPECT_EQ(written(b), u"axx" == t ? std::u16string(u"axx").substr(0, 1) + u"xx" : u"");
    EXPECT_EQ(levelsOf(b), (std::vector<UBiDiLevel>{0, 1, 1}));
    // Values outside the classes never index anything: the built-in class.
    for (int v : {19, 20, 255, 1000, -1}) {
        UBiDiClassCallback *oldFn = nullptr;
        const void *oldContext = nullptr;
        ubidi_setClassCallback(b, outOfRange, &v, &oldFn, &oldContext, &e);
        EXPECT_EQ(ubidi_getCustomizedClass(b, 0x5d0), U_RIGHT_TO_LEFT) << v;
        std::u16string h = T("aB1");
        ubidi_setPara(b, U(h), 3, UBIDI_DEFAULT_LTR, nullptr, &e);
        EXPECT_TRUE(U_SUCCESS(e));
        EXPECT_EQ(levelsOf(b), (std::vector<UBiDiLevel>{0, 1, 2}));
    }
    UBiDiClassCallback *fn = nullptr;
    const void *context = &fn;
    ubidi_getClassCallback(b, &fn, &context);
    EXPECT_EQ(fn, outOfRange);
    e = U_ZERO_ERROR;
    ubidi_setClassCallback(nullptr, nullptr, nullptr, nullptr, nullptr, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(Bidi, LinesAndTheirInvalidation) {
    Bidi para, line;
    std::u16string t = T("abc DEF ghi\nJKL");
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(para, U(t), N(t), 0, nullptr, &e);
    ubidi_setLine(para, 4, 11, line, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(ubidi_getLength(line), 7);
    EXPECT_EQ(ubidi_getDirection(line), UBIDI_MIXED);
    EXPECT_EQ(written(line), T("FED ghi"));
    // A line over two paragraphs, or from a line object, is refused.
    Bidi other;
    ubidi_setLine(para, 10, 13, other, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    ubidi_setLine(line, 0, 2, other, &e);
    EXPECT_EQ(e, U_INVALID_STATE_ERROR);
    e = U_ZERO_ERROR;
    ubidi_setLine(para, 3, 3, other, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;

    // A new text for the paragraph object invalidates the line, even when
    // the new text is valid and longer (its arrays may have moved).
    std::u16string longer(5000, u'a');
    ubidi_setPara(para, U(longer), N(longer), 1, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(ubidi_getLength(line), 0);
    EXPECT_EQ(ubidi_getLevelAt(line, 0), 0);
    EXPECT_EQ(ubidi_getText(line), nullptr);
    EXPECT_EQ(ubidi_countRuns(line, &e), -1);
    EXPECT_EQ(e, U_INVALID_STATE_ERROR);
    e = U_ZERO_ERROR;
    ubidi_getLevels(line, &e);
    EXPECT_EQ(e, U_INVALID_STATE_ERROR);
    e = U_ZERO_ERROR;
    EXPECT_EQ(ubidi_writeReordered(line, nullptr, 0, 0, &e), 0);
    EXPECT_EQ(e, U_INVALID_STATE_ERROR);
    // Set again, it is valid again.
    e = U_ZERO_ERROR;
    ubidi_setLine(para, 0, 10, line, &e);
    EXPECT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(ubidi_getLength(line), 10);
}

TEST(Bidi, TrailingWhiteSpaceRunOfAnRTLLine) {
    Bidi para, line;
    std::u16string t = T("ABC def   GHI");
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(para, U(t), N(t), 1, nullptr, &e);
    ubidi_setLine(para, 0, 10, line, &e);  // "ABC def   "
    ASSERT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(ubidi_getLevelAt(line, 9), 1);
    EXPECT_EQ(ubidi_getLevelAt(line, 7), 1);
    int32_t start, length;
    ASSERT_EQ(ubidi_countRuns(line, &e), 3);
    EXPECT_EQ(ubidi_getVisualRun(line, 0, &start, &length), UBIDI_RTL);
    EXPECT_EQ(start, 7);  // the trailing white space comes first in visual order
    EXPECT_EQ(length, 3);
    EXPECT_EQ(written(line), T("   def CBA"));
    UBiDiLevel level;
    int32_t limit;
    ubidi_getLogicalRun(line, 4, &limit, &level);
    EXPECT_EQ(limit, 7);
    EXPECT_EQ(level, 2);
}

TEST(Bidi, ReorderLevelArraysAndInvertMaps) {
    const UBiDiLevel levels[] = {0, 0, 1, 1, 2, 2};
    int32_t logical[6], visual[6], inverse[6];
    ubidi_reorderLogical(levels, 6, logical);
    EXPECT_EQ(std::vector<int32_t>(logical, logical + 6), (std::vector<int32_t>{0, 1, 5, 4, 2, 3}));
    ubidi_reorderVisual(levels, 6, visual);
    ubidi_invertMap(visual, inverse, 6);
    EXPECT_EQ(std::vector<int32_t>(inverse, inverse + 6), std::vector<int32_t>(logical, logical + 6));

    const int32_t src[] = {2, -1, 0};
    int32_t dst[3] = {7, 7, 7};
    ubidi_invertMap(src, dst, 3);
    EXPECT_EQ(std::vector<int32_t>(dst, dst + 3), (std::vector<int32_t>{2, -1, 0}));

    // Levels above 62 or no map: nothing happens.
    const UBiDiLevel bad[] = {0, 63};
    int32_t untouched[2] = {9, 9};
    ubidi_reorderLogical(bad, 2, untouched);
    EXPECT_EQ(untouched[0], 9);
    ubidi_reorderVisual(levels, 6, nullptr);
    ubidi_invertMap(nullptr, dst, 3);

    // Random level arrays: reorderLogical inverts reorderVisual.
    uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        int32_t n = 1 + static_cast<int32_t>((seed = seed * 1103515245u + 12345u) >> 16) % 40;
        std::vector<UBiDiLevel> l(n);
        for (auto &x : l) x = static_cast<UBiDiLevel>(((seed = seed * 1103515245u + 12345u) >> 16) % 63);
        std::vector<int32_t> lm(n), vm(n), inv(n);
        ubidi_reorderLogical(l.data(), n, lm.data());
        ubidi_reorderVisual(l.data(), n, vm.data());
        ubidi_invertMap(vm.data(), inv.data(), n);
        ASSERT_EQ(inv, lm);
    }
}

TEST(Bidi, RemoveControls) {
    Bidi b;
    ubidi_setReorderingOptions(b, UBIDI_OPTION_INSERT_MARKS | UBIDI_OPTION_REMOVE_CONTROLS);
    EXPECT_EQ(ubidi_getReorderingOptions(b), static_cast<uint32_t>(UBIDI_OPTION_REMOVE_CONTROLS));
    std::u16string t = T("ab<CD|ef") + u"\u200e";  // RLE, PDF and an LRM
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(b, U(t), N(t), 0, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(ubidi_getResultLength(b), N(t) - 3);
    EXPECT_EQ(ubidi_getVisualIndex(b, 2, &e), UBIDI_MAP_NOWHERE);  // the U+202B
    EXPECT_EQ(ubidi_getVisualIndex(b, 3, &e), 3);
    EXPECT_EQ(ubidi_getVisualIndex(b, 6, &e), 4);
    EXPECT_EQ(ubidi_getLogicalIndex(b, 2, &e), 4);
    EXPECT_EQ(written(b), T("abDCef"));
    std::vector<int32_t> vmap(6), lmap(9);
    ubidi_getVisualMap(b, vmap.data(), &e);
    ubidi_getLogicalMap(b, lmap.data(), &e);
    EXPECT_EQ(vmap, (std::vector<int32_t>{0, 1, 4, 3, 6, 7}));
    EXPECT_EQ(lmap, (std::vector<int32_t>{0, 1, -1, 3, 2, -1, 4, 5, -1}));
    EXPECT_TRUE(U_SUCCESS(e));
}

TEST(Bidi, InverseModes) {
    Bidi b;
    // Visual text "ABC abc": the inverse algorithm gives the logical order.
    std::u16string visual = T("ABC abc");
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setInverse(b, TRUE);
    EXPECT_TRUE(ubidi_isInverse(b));
    EXPECT_EQ(ubidi_getReorderingMode(b), UBIDI_REORDER_INVERSE_NUMBERS_AS_L);
    ubidi_setPara(b, U(visual), N(visual), 0, nullptr, &e);
    EXPECT_EQ(written(b), T("CBA abc"));
    // With marks for the numbers: an LTR run that does not start with L
    // gets an LRM before it.
    EXPECT_EQ(written(b, UBIDI_INSERT_LRM_FOR_NUMERIC), T("CBA") + u"\u200e" + T(" abc"));
    // Numbers as L: "ABC 123" keeps the digits left to right after the R run.
    std::u16string digits = T("ABC 123");
    ubidi_setPara(b, U(digits), N(digits), 0, nullptr, &e);
    EXPECT_EQ(levelsOf(b), (std::vector<UBiDiLevel>{1, 1, 1, 0, 0, 0, 0}));

    // Inverse like direct with marks: the output, read by the standard
    // algorithm, shows the visual text again.
    std::u16string v2 = T("abc DEF 123 ghi");
    ubidi_setReorderingMode(b, UBIDI_REORDER_INVERSE_LIKE_DIRECT);
    EXPECT_FALSE(ubidi_isInverse(b));
    ubidi_setReorderingOptions(b, UBIDI_OPTION_INSERT_MARKS);
    ubidi_setPara(b, U(v2), N(v2), 0, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    std::u16string logical = written(b);
    EXPECT_EQ(ubidi_getResultLength(b), N(logical));
    Bidi direct;
    ubidi_setPara(direct, U(logical), N(logical), 0, nullptr, &e);
    ubidi_setReorderingOptions(direct, UBIDI_OPTION_REMOVE_CONTROLS);
    std::u16string back = written(direct, UBIDI_REMOVE_BIDI_CONTROLS);
    EXPECT_EQ(back, v2);
    for (UBiDiReorderingMode m : {UBIDI_REORDER_INVERSE_FOR_NUMBERS_SPECIAL, UBIDI_REORDER_NUMBERS_SPECIAL,
                                  UBIDI_REORDER_GROUP_NUMBERS_WITH_R}) {
        ubidi_setReorderingMode(b, m);
        EXPECT_EQ(ubidi_getReorderingMode(b), m);
        ubidi_setPara(b, U(v2), N(v2), UBIDI_DEFAULT_LTR, nullptr, &e);
        EXPECT_TRUE(U_SUCCESS(e));
    }
    ubidi_setReorderingMode(b, static_cast<UBiDiReorderingMode>(7));
    EXPECT_EQ(ubidi_getReorderingMode(b), UBIDI_REORDER_GROUP_NUMBERS_WITH_R);
}

TEST(Bidi, InsertPoints) {
    Bidi b;
    ubidi_setReorderingMode(b, UBIDI_REORDER_INVERSE_LIKE_DIRECT);
    ubidi_setReorderingOptions(b, UBIDI_OPTION_INSERT_MARKS);
    // Visual RTL text ending with L: an RLM keeps the paragraph RTL.
    std::u16string v = T("ABC def");
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(b, U(v), N(v), UBIDI_DEFAULT_RTL, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    int32_t resultLength = ubidi_getResultLength(b);
    std::u16string out = written(b);
    EXPECT_EQ(N(out), resultLength);
    EXPECT_GT(resultLength, N(v));
    std::vector<int32_t> map(static_cast<size_t>(resultLength));
    ubidi_getVisualMap(b, map.data(), &e);
    int marks = 0;
    for (int32_t i = 0; i < resultLength; ++i) {
        if (map[i] < 0) {
            ++marks;
            EXPECT_TRUE(out[i] == 0x200e || out[i] == 0x200f);
            EXPECT_EQ(ubidi_getLogicalIndex(b, i, &e), UBIDI_MAP_NOWHERE);
        } else {
            EXPECT_EQ(out[i], v[map[i]]);
            EXPECT_EQ(ubidi_getVisualIndex(b, map[i], &e), i);
        }
    }
    EXPECT_EQ(marks, resultLength - N(v));
}

TEST(Bidi, RunsOnlyMode) {
    Bidi b;
    ubidi_setReorderingMode(b, UBIDI_REORDER_RUNS_ONLY);
    std::u16string t = T("abc DEF");
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(b, U(t), N(t), 0, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e)) << u_errorName(e);
    EXPECT_EQ(ubidi_getReorderingMode(b), UBIDI_REORDER_RUNS_ONLY);
    // The runs change places; each keeps its characters in logical order.
    EXPECT_EQ(written(b), T("DEF abc"));
    std::u16string t2 = T("ABC def");
    ubidi_setPara(b, U(t2), N(t2), 1, nullptr, &e);
    EXPECT_EQ(written(b), T("def ABC"));
    std::vector<int32_t> map(7), lmap(7), inv(7);
    ubidi_getVisualMap(b, map.data(), &e);
    ubidi_getLogicalMap(b, lmap.data(), &e);
    ubidi_invertMap(map.data(), inv.data(), 7);
    EXPECT_EQ(inv, lmap);
    EXPECT_TRUE(U_SUCCESS(e));
}

TEST(Bidi, WriteReorderedAndReverse) {
    Bidi b;
    std::u16string t = T("ab(CD)");
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(b, U(t), N(t), 1, nullptr, &e);
    EXPECT_EQ(ubidi_writeReordered(b, nullptr, 0, 0, &e), 6);
    EXPECT_EQ(e, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(written(b), T(")DC(ab"));
    EXPECT_EQ(written(b, UBIDI_DO_MIRRORING), T("(DC)ab"));
    EXPECT_EQ(written(b, UBIDI_OUTPUT_REVERSE), T("ba(CD)"));
    // Overlapping destination and text, bad capacities.
    e = U_ZERO_ERROR;
    ubidi_writeReordered(b, const_cast<UChar *>(U(t)) + 1, 3, 0, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    ubidi_writeReordered(b, nullptr, 3, 0, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);

    // Reverse by code point, with combining marks kept after their base.
    std::u16string s = u"a\u0301b\U0001F600(";
    UChar out[16];
    e = U_ZERO_ERROR;
    int32_t n = ubidi_writeReverse(U(s), -1, out, 16, 0, &e);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(out), n), u"(\U0001F600b\u0301a");
    n = ubidi_writeReverse(U(s), -1, out, 16, UBIDI_KEEP_BASE_COMBINING | UBIDI_DO_MIRRORING, &e);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(out), n), u")\U0001F600ba\u0301");
    std::u16string c = u"a\u202bb\u200e";
    n = ubidi_writeReverse(U(c), -1, out, 16, UBIDI_REMOVE_BIDI_CONTROLS, &e);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(out), n), u"ba");
    EXPECT_EQ(ubidi_writeReverse(U(c), -1, out, 1, UBIDI_REMOVE_BIDI_CONTROLS, &e), 2);
    EXPECT_EQ(e, U_BUFFER_OVERFLOW_ERROR);
    e = U_ZERO_ERROR;
    EXPECT_EQ(ubidi_writeReverse(U(c), 0, out, 16, 0, &e), 0);
    ubidi_writeReverse(U(c), -2, out, 16, 0, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    e = U_ZERO_ERROR;
    ubidi_writeReverse(U(s), 4, const_cast<UChar *>(U(s)) + 2, 4, 0, &e);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(Bidi, OpenSized) {
    UErrorCode e = U_ZERO_ERROR;
    UBiDi *b = ubidi_openSized(8, 1, &e);
    ASSERT_NE(b, nullptr);
    std::u16string fits = T("abcDEF");
    ubidi_setPara(b, U(fits), N(fits), 0, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    EXPECT_EQ(ubidi_countRuns(b, &e), -1);  // two runs do not fit one
    EXPECT_EQ(e, U_MEMORY_ALLOCATION_ERROR);
    e = U_ZERO_ERROR;
    std::u16string tooLong = T("abcdefghij");
    ubidi_setPara(b, U(tooLong), N(tooLong), 0, nullptr, &e);
    EXPECT_EQ(e, U_MEMORY_ALLOCATION_ERROR);
    ubidi_close(b);
    e = U_ZERO_ERROR;
    EXPECT_EQ(ubidi_openSized(-1, 0, &e), nullptr);
    EXPECT_EQ(e, U_ILLEGAL_ARGUMENT_ERROR);
    ubidi_close(nullptr);
}

}  // namespace

namespace {

// Streaming: a text of several paragraphs handed over in chunks that end at
// every position. Each call processes only complete paragraphs (or an LTR
// paragraph up to its last L), and the levels of every complete paragraph
// equal those of the whole text resolved at once.
TEST(BidiStreaming, SplitAtEveryPosition) {
    const std::u16string text = T("abc DEF 12 ghi.\nABC def (GHI) 34!\r\nmixed ABC d\u0627\u0628 5\nend JKL") + u"\u2029" +
                                T("xy");
    const int32_t n = N(text);
    Bidi whole, part;
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setPara(whole, U(text), n, UBIDI_DEFAULT_LTR, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    const std::vector<UBiDiLevel> expected = levelsOf(whole);
    ubidi_setReorderingOptions(part, UBIDI_OPTION_STREAMING);
    for (int32_t split = 1; split <= n; ++split) {
        // First call: the text up to the split.
        ubidi_setPara(part, U(text), split, UBIDI_DEFAULT_LTR, nullptr, &e);
        ASSERT_TRUE(U_SUCCESS(e));
        int32_t processed = ubidi_getProcessedLength(part);
        ASSERT_LE(processed, split);
        bool endsWithB = processed > 0 && (text[processed - 1] == u'\n' || text[processed - 1] == u'\u2029' ||
                                           (text[processed - 1] == u'\r' && processed < n && text[processed] != u'\n'));
        if (processed > 0 && endsWithB) {
            std::vector<UBiDiLevel> got = levelsOf(part);
            for (int32_t i = 0; i < processed; ++i) ASSERT_EQ(got[i], expected[i]) << "split " << split << " at " << i;
        }
        // Second call: the rest, from where the first stopped.
        ubidi_setPara(part, U(text) + processed, n - processed, UBIDI_DEFAULT_LTR, nullptr, &e);
        ASSERT_TRUE(U_SUCCESS(e));
        int32_t rest = ubidi_getProcessedLength(part);
        if (rest == n - processed && rest > 0 && processed > 0 && endsWithB) {
            std::vector<UBiDiLevel> got = levelsOf(part);
            for (int32_t i = 0; i < rest; ++i)
                ASSERT_EQ(got[i], expected[processed + i]) << "split " << split << " at " << processed + i;
        }
    }
}

}  // namespace
