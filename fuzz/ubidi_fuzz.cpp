// Fuzz target for the bidi algorithm: a text of characters of every bidi
// class (picked by the input) through ubidi_setPara with random reordering
// modes, options, paragraph levels, caller levels and a class callback,
// then ubidi_setLine, the maps and ubidi_writeReordered. Invariants: the
// visual and logical maps are inverse to each other and agree with the
// index functions, marks sit where the visual map has no logical index,
// writing gives the result length and the same length when preflighted,
// nothing is written past the capacity, and the levels stay in range.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qel/ubidi.h"

namespace {

const UChar kAlphabet[] = {0x61,   0x5d0,  0x627,  0x31,   0x661,  0x2b,   0x23,   0x2c,   0x20,  0x09,
                           0x0a,   0x0d,   0x21,   0x28,   0x29,   0x202a, 0x202b, 0x202c, 0x202d, 0x202e,
                           0x300,  0x200e, 0x200f, 0x200c, 0x2029, 0xad,   0x6f1,  0x5d1,  0x62,   0x5b};

UCharDirection callbackClass(const void *context, UChar32 c) {
    const uint8_t *table = static_cast<const uint8_t *>(context);
    // Values outside the classes, 19 included, mean the built-in class.
    return static_cast<UCharDirection>(table[c & 15]);
}

void checkObject(UBiDi *b, const UChar *text) {
    UErrorCode e = U_ZERO_ERROR;
    const int32_t length = ubidi_getProcessedLength(b);
    const int32_t resultLength = ubidi_getResultLength(b);
    FUZZ_CHECK(length >= 0 && resultLength >= 0);
    if (length > 0) {
        const UBiDiLevel *levels = ubidi_getLevels(b, &e);
        FUZZ_CHECK(U_SUCCESS(e) && levels != nullptr);
        // I1, I2 add at most 1 or 2; the tables of the inverse modes keep
        // intermediate levels up to 4 above the run level.
        const int32_t maxLevel =
            UBIDI_MAX_EXPLICIT_LEVEL + (ubidi_getReorderingMode(b) >= UBIDI_REORDER_INVERSE_NUMBERS_AS_L ? 4 : 1);
        for (int32_t i = 0; i < length; ++i) {
            FUZZ_CHECK(levels[i] <= maxLevel);
            FUZZ_CHECK(ubidi_getLevelAt(b, i) == levels[i]);
        }
    }
    std::vector<int32_t> vmap(static_cast<size_t>(resultLength) + 1, -7), lmap(static_cast<size_t>(length) + 1, -7);
    ubidi_getVisualMap(b, vmap.data(), &e);
    ubidi_getLogicalMap(b, lmap.data(), &e);
    FUZZ_CHECK(U_SUCCESS(e));
    FUZZ_CHECK(vmap[resultLength] == -7 && lmap[length] == -7);
    for (int32_t v = 0; v < resultLength; ++v) {
        FUZZ_CHECK(vmap[v] >= -1 && vmap[v] < length);
        if (vmap[v] >= 0) FUZZ_CHECK(lmap[vmap[v]] == v);
        FUZZ_CHECK(ubidi_getLogicalIndex(b, v, &e) == vmap[v]);
    }
    for (int32_t l = 0; l < length; ++l) {
        FUZZ_CHECK(ubidi_getVisualIndex(b, l, &e) == lmap[l]);
        if (lmap[l] >= 0) FUZZ_CHECK(vmap[lmap[l]] == l);
    }
    FUZZ_CHECK(U_SUCCESS(e));
    int32_t runs = ubidi_countRuns(b, &e);
    FUZZ_CHECK(U_SUCCESS(e) && runs >= 0);
    for (int32_t r = 0; r < runs; ++r) {
        int32_t start = -1, len = -1;
        ubidi_getVisualRun(b, r, &start, &len);
        FUZZ_CHECK(start >= 0 && len >= 0 && start + len <= length);
    }

    for (uint16_t options : {0, UBIDI_DO_MIRRORING | UBIDI_KEEP_BASE_COMBINING, UBIDI_OUTPUT_REVERSE | UBIDI_INSERT_LRM_FOR_NUMERIC,
                             UBIDI_REMOVE_BIDI_CONTROLS}) {
        e = U_ZERO_ERROR;
        int32_t needed = ubidi_writeReordered(b, nullptr, 0, options, &e);
        FUZZ_CHECK(e == U_BUFFER_OVERFLOW_ERROR || (needed == 0 && U_SUCCESS(e)));
        std::vector<UChar> out(static_cast<size_t>(needed) + 1, 0xfffe);
        e = U_ZERO_ERROR;
        int32_t n = ubidi_writeReordered(b, out.data(), needed, options, &e);
        FUZZ_CHECK(n == needed && out[needed] == 0xfffe);
        FUZZ_CHECK(U_SUCCESS(e));
        if (options == 0 && ubidi_getReorderingMode(b) != UBIDI_REORDER_RUNS_ONLY &&
            !(ubidi_isInverse(b) && (ubidi_getReorderingOptions(b) & UBIDI_OPTION_INSERT_MARKS))) {
            FUZZ_CHECK(n == resultLength);
            for (int32_t v = 0; v < n; ++v) {
                if (vmap[v] < 0) FUZZ_CHECK(out[v] == 0x200e || out[v] == 0x200f);
                else if ((text[vmap[v]] & 0xf800) != 0xd800) FUZZ_CHECK(out[v] == text[vmap[v]]);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qelfuzz::Input in(data, size);
    const UBiDiReorderingMode mode = static_cast<UBiDiReorderingMode>(in.below(UBIDI_REORDER_COUNT));
    const uint32_t options = in.below(8);
    const uint8_t levelChoice = in.byte();
    const UBiDiLevel paraLevel = levelChoice >= 0xf0 ? static_cast<UBiDiLevel>(0xfe + (levelChoice & 1))
                                                     : static_cast<UBiDiLevel>(levelChoice % 64);
    const bool useCallback = in.below(4) == 0;
    const bool useLevels = in.below(8) == 0;
    const bool orderLTR = in.below(4) == 0;
    uint8_t table[16];
    for (uint8_t &t : table) t = in.byte() % 24;
    std::vector<UChar> text;
    while (!in.empty() && text.size() < 300) {
        uint8_t b = in.byte();
        if (b >= 0xf0) {  // a supplementary character or a lone surrogate
            text.push_back(static_cast<UChar>(0xd800 + (b & 3)));
            if (b & 4) text.push_back(static_cast<UChar>(0xdc00 + in.byte()));
        } else {
            text.push_back(kAlphabet[b % (sizeof(kAlphabet) / sizeof(kAlphabet[0]))]);
        }
    }
    const int32_t length = static_cast<int32_t>(text.size());
    text.push_back(0);  // never a null pointer, even for an empty text
    std::vector<UBiDiLevel> levels(text.size() + 1);
    for (size_t i = 0; i < static_cast<size_t>(length); ++i) levels[i] = static_cast<UBiDiLevel>(data[i % size] % 64);

    UBiDi *para = ubidi_open();
    UBiDi *line = ubidi_open();
    FUZZ_CHECK(para != nullptr && line != nullptr);
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setReorderingMode(para, mode);
    ubidi_setReorderingOptions(para, options);
    ubidi_orderParagraphsLTR(para, orderLTR);
    if (useCallback) ubidi_setClassCallback(para, callbackClass, table, nullptr, nullptr, &e);
    ubidi_setPara(para, text.data(), length, paraLevel, useLevels ? levels.data() : nullptr, &e);
    if (U_SUCCESS(e)) {
        checkObject(para, text.data());
        const int32_t processed = ubidi_getProcessedLength(para);
        if (processed > 0) {
            int32_t start = static_cast<int32_t>(levelChoice) % processed, paraStart = 0, paraLimit = 0;
            ubidi_getParagraph(para, start, &paraStart, &paraLimit, nullptr, &e);
            FUZZ_CHECK(U_SUCCESS(e) && paraStart <= start && start < paraLimit && paraLimit <= processed);
            int32_t limit = start + 1 + static_cast<int32_t>(table[0]) % (paraLimit - start);
            ubidi_setLine(para, start, limit, line, &e);
            FUZZ_CHECK(U_SUCCESS(e));
            checkObject(line, text.data() + start);
            // A new text invalidates the line.
            ubidi_setPara(para, text.data(), processed, 0, nullptr, &e);
            FUZZ_CHECK(ubidi_getLength(line) == 0);
        }
    } else {
        FUZZ_CHECK(e == U_ILLEGAL_ARGUMENT_ERROR && (useLevels || paraLevel > UBIDI_MAX_EXPLICIT_LEVEL));
    }
    ubidi_close(line);
    ubidi_close(para);
    return 0;
}
