// Random texts of every bidi class through every reordering mode and
// option, paragraph level and line split: the written output, the visual
// and logical maps and the index functions must describe the same order,
// inserted marks must be LRM/RLM at the positions the maps leave empty, and
// the result length must be the length of what is written.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "qel/ubidi.h"

namespace {

// One or two characters of each class, a surrogate pair and CR LF.
const char16_t kAlphabet[] = {
    u'a', u'b', 0x5d0, 0x5d1, 0x627, 0x628, u'1', u'2', 0x661, u'+', u'#', u',', u'.', u' ', u'\t', u'\n',
    u'\r', u'!', u'(', u')', 0x202a, 0x202b, 0x202c, 0x202d, 0x202e, 0x300, 0x200e, 0x200f, 0x200d, 0x2029};

void checkObject(UBiDi *b, const std::u16string &text, int32_t offset, const char *what) {
    UErrorCode e = U_ZERO_ERROR;
    const int32_t length = ubidi_getProcessedLength(b);
    const int32_t resultLength = ubidi_getResultLength(b);
    std::vector<int32_t> vmap(static_cast<size_t>(resultLength) + 1, -7), lmap(static_cast<size_t>(length) + 1, -7);
    ubidi_getVisualMap(b, vmap.data(), &e);
    ubidi_getLogicalMap(b, lmap.data(), &e);
    ASSERT_TRUE(U_SUCCESS(e)) << what << u_errorName(e);
    ASSERT_EQ(vmap[resultLength], -7) << what << ": visual map overrun";
    ASSERT_EQ(lmap[length], -7) << what << ": logical map overrun";
    for (int32_t v = 0; v < resultLength; ++v) {
        int32_t l = vmap[v];
        ASSERT_GE(l, -1) << what;
        ASSERT_LT(l, length) << what;
        if (l >= 0) {
            ASSERT_EQ(lmap[l], v) << what << " at visual " << v;
        }
        ASSERT_EQ(ubidi_getLogicalIndex(b, v, &e), l) << what << " at visual " << v;
    }
    for (int32_t l = 0; l < length; ++l) {
        ASSERT_EQ(ubidi_getVisualIndex(b, l, &e), lmap[l]) << what << " at logical " << l;
        if (lmap[l] >= 0) {
            ASSERT_EQ(vmap[lmap[l]], l) << what;
        }
    }
    ASSERT_TRUE(U_SUCCESS(e)) << what;
    if (ubidi_getReorderingMode(b) == UBIDI_REORDER_RUNS_ONLY) {
        return;  // whole runs move: the maps describe runs of the first pass
    }
    int32_t needed = ubidi_writeReordered(b, nullptr, 0, 0, &e);
    ASSERT_TRUE(e == U_BUFFER_OVERFLOW_ERROR || (needed == 0 && U_SUCCESS(e))) << what << u_errorName(e);
    e = U_ZERO_ERROR;
    std::vector<UChar> out(static_cast<size_t>(needed) + 1);
    int32_t n = ubidi_writeReordered(b, out.data(), static_cast<int32_t>(out.size()), 0, &e);
    ASSERT_TRUE(U_SUCCESS(e)) << what << u_errorName(e);
    ASSERT_EQ(n, needed) << what;
    // Every smaller capacity reports the same length and writes nothing past it.
    for (int32_t capacity = 0; capacity < needed; ++capacity) {
        std::vector<UChar> small(static_cast<size_t>(capacity) + 1, 0xfffe);
        e = U_ZERO_ERROR;
        ASSERT_EQ(ubidi_writeReordered(b, small.data(), capacity, 0, &e), needed) << what;
        ASSERT_EQ(e, U_BUFFER_OVERFLOW_ERROR) << what;
        ASSERT_EQ(small[capacity], 0xfffe) << what;
        for (int32_t i = 0; i < capacity; ++i) ASSERT_EQ(small[i], out[i]) << what;
    }
    e = U_ZERO_ERROR;
    if (ubidi_isInverse(b) && (ubidi_getReorderingOptions(b) & UBIDI_OPTION_INSERT_MARKS)) {
        return;  // the inverse numbers-as-L mode adds its own marks around runs
    }
    ASSERT_EQ(n, resultLength) << what;
    for (int32_t v = 0; v < n; ++v) {
        if (vmap[v] < 0) {
            ASSERT_TRUE(out[v] == 0x200e || out[v] == 0x200f) << what << " at " << v;
        } else if ((text[offset + vmap[v]] & 0xf800) != 0xd800) {
            // (a reversed run keeps each surrogate pair in order; the map is per unit)
            ASSERT_EQ(out[v], text[offset + vmap[v]]) << what << " at " << v;
        }
    }
}

TEST(BidiRandom, MapsOutputAndIndexesAgree) {
    std::mt19937 rng(20260521);
    UBiDi *para = ubidi_open();
    UBiDi *line = ubidi_open();
    const UBiDiLevel paraLevels[] = {0, 1, 2, 5, UBIDI_DEFAULT_LTR, UBIDI_DEFAULT_RTL};
    for (int round = 0; round < 6000; ++round) {
        std::u16string text;
        int len = static_cast<int>(rng() % 24);
        for (int i = 0; i < len; ++i) {
            if (rng() % 16 == 0) text += u"\U00010900";  // a supplementary R letter
            else text += kAlphabet[rng() % (sizeof(kAlphabet) / sizeof(kAlphabet[0]))];
        }
        UBiDiReorderingMode mode = static_cast<UBiDiReorderingMode>(rng() % UBIDI_REORDER_COUNT);
        uint32_t options = rng() % 8;
        UBiDiLevel level = paraLevels[rng() % 6];
        ubidi_setReorderingMode(para, mode);
        ubidi_setReorderingOptions(para, options);
        ubidi_orderParagraphsLTR(para, rng() % 4 == 0);
        UErrorCode e = U_ZERO_ERROR;
        ubidi_setPara(para, reinterpret_cast<const UChar *>(text.data()), static_cast<int32_t>(text.size()), level,
                      nullptr, &e);
        ASSERT_TRUE(U_SUCCESS(e)) << round << " " << u_errorName(e);
        std::string what = "round " + std::to_string(round) + " mode " + std::to_string(mode) + " options " +
                           std::to_string(options) + " level " + std::to_string(level);
        checkObject(para, text, 0, what.c_str());
        if (HasFatalFailure()) break;
        // A line inside one paragraph.
        int32_t length = ubidi_getProcessedLength(para);
        if (length > 0) {
            int32_t start = static_cast<int32_t>(rng() % length);
            int32_t paraStart, paraLimit;
            ubidi_getParagraph(para, start, &paraStart, &paraLimit, nullptr, &e);
            ASSERT_TRUE(U_SUCCESS(e)) << what << u_errorName(e);
            ASSERT_TRUE(paraStart <= start && start < paraLimit && paraLimit <= length)
                << what << " paragraph " << paraStart << ".." << paraLimit << " of " << start;
            int32_t limit = start + 1 + static_cast<int32_t>(rng() % (paraLimit - start));
            ubidi_setLine(para, start, limit, line, &e);
            ASSERT_TRUE(U_SUCCESS(e)) << what << u_errorName(e);
            std::string lineWhat = what + " line " + std::to_string(start) + ".." + std::to_string(limit);
            checkObject(line, text, start, lineWhat.c_str());
            if (HasFatalFailure()) break;
        }
    }
    ubidi_close(line);
    ubidi_close(para);
}

}  // namespace
