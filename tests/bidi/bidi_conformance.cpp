// BidiTest.txt of Unicode 5.2.0, every line and every paragraph level of its
// bit set: the resolved levels (ignoring the positions marked x) and the
// visual order, through ubidi_setPara with a class callback that gives
// each unit the class of its own value. Every case runs through the level
// getters, both index maps and their inverses, the index functions, the
// level-array reordering, a line over the whole paragraph and
// ubidi_writeReordered.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qel/ubidi.h"
#include "support/testdata.h"

namespace {

// Turns each data line into a text whose code units are class numbers, so the callback hands the
// class straight back and no real characters are needed. The test loop keeps the latest expected
// levels and order, builds the units and calls runCase for each paragraph level selected. runCase
// returns at the first disagreement, and the loop counts and reports it. Both UBiDi objects are
// reused for all cases, so the callback is installed once, before the first ubidi_setPara.
UCharDirection classOfUnit(const void *, UChar32 c) {
    return c < U_CHAR_DIRECTION_COUNT ? static_cast<UCharDirection>(c) : U_BIDI_CLASS_DEFAULT;
}

// The numbers must equal the UCharDirection values, because classOfUnit casts a unit directly to
// that type: "AL" becomes unit 13 and comes back as class 13.
const std::map<std::string, int> &classNames() {
    static const std::map<std::string, int> names = {
        {"L", 0},   {"R", 1},   {"EN", 2},  {"ES", 3},  {"ET", 4},   {"AN", 5},   {"CS", 6},
        {"B", 7},   {"S", 8},   {"WS", 9},  {"ON", 10}, {"LRE", 11}, {"LRO", 12}, {"AL", 13},
        {"RLE", 14}, {"RLO", 15}, {"PDF", 16}, {"NSM", 17}, {"BN", 18}};
    return names;
}

struct Stats {
    int lines = 0, cases = 0, failures = 0;
};

// Runs one case; returns an empty string when it passes, else what failed.
std::string runCase(UBiDi *bidi, UBiDi *line, const std::vector<UChar> &text, UBiDiLevel paraLevel,
                    const std::vector<int> &levels, const std::vector<int> &order) {
    UErrorCode e = U_ZERO_ERROR;
    const int32_t n = static_cast<int32_t>(text.size());
    ubidi_setPara(bidi, text.data(), n, paraLevel, nullptr, &e);
    if (U_FAILURE(e)) return std::string("setPara: ") + u_errorName(e);
    const UBiDiLevel *got = ubidi_getLevels(bidi, &e);
    if (U_FAILURE(e) || got == nullptr) return std::string("getLevels: ") + u_errorName(e);
    for (int32_t i = 0; i < n; ++i) {
        // A negative expected level stands for x and is skipped here, but the getter below must
        // still agree at that position.
        if (levels[i] >= 0 && got[i] != levels[i])
            return "level at " + std::to_string(i) + " is " + std::to_string(got[i]);
        if (ubidi_getLevelAt(bidi, i) != got[i]) return "getLevelAt " + std::to_string(i);
    }
    std::vector<int32_t> vmap(n), lmap(n), inv(n);
    ubidi_getVisualMap(bidi, vmap.data(), &e);
    ubidi_getLogicalMap(bidi, lmap.data(), &e);
    if (U_FAILURE(e)) return std::string("maps: ") + u_errorName(e);
    std::vector<int> visual;
    // Positions marked x drop out of the expected order only. With levels {-1, 1, 1} and vmap {2,
    // 1, 0}, visual becomes {2, 1}, while the inverse and index checks still cover all three.
    for (int32_t v = 0; v < n; ++v) {
        if (levels[vmap[v]] >= 0) visual.push_back(vmap[v]);
        if (lmap[vmap[v]] != v) return "logical map does not invert the visual map at " + std::to_string(v);
        if (ubidi_getLogicalIndex(bidi, v, &e) != vmap[v] || ubidi_getVisualIndex(bidi, vmap[v], &e) != v)
            return "index functions at " + std::to_string(v);
    }
    if (visual != order) return "visual order";
    // The levels alone give the same order.
    ubidi_reorderVisual(got, n, inv.data());
    if (inv != vmap) return "ubidi_reorderVisual";
    ubidi_reorderLogical(got, n, inv.data());
    if (inv != lmap) return "ubidi_reorderLogical";
    // The runs, written out, are the visual order.
    std::vector<UChar> out(n + 1);
    // Options 0 neither drop nor add units, so the length must stay n; the extra element leaves
    // room for a terminating NUL.
    int32_t written = ubidi_writeReordered(bidi, out.data(), n + 1, 0, &e);
    if (U_FAILURE(e) || written != n) return "writeReordered";
    for (int32_t v = 0; v < n; ++v)
        if (out[v] != text[vmap[v]]) return "writeReordered at " + std::to_string(v);
    // One line over a single paragraph behaves as the paragraph.
    if (ubidi_countParagraphs(bidi) == 1) {
        // A line may not cross a paragraph boundary, so texts that a B unit splits into several
        // paragraphs skip this part.
        ubidi_setLine(bidi, 0, n, line, &e);
        if (U_FAILURE(e)) return std::string("setLine: ") + u_errorName(e);
        const UBiDiLevel *lineLevels = ubidi_getLevels(line, &e);
        std::vector<int32_t> lineMap(n);
        ubidi_getVisualMap(line, lineMap.data(), &e);
        if (U_FAILURE(e)) return std::string("line: ") + u_errorName(e);
        for (int32_t i = 0; i < n; ++i)
            if (lineLevels[i] != got[i] || lineMap[i] != vmap[i]) return "line differs at " + std::to_string(i);
    }
    return "";
}

TEST(BidiConformance, BidiTestTxt) {
    QEL_REQUIRE_UCD();
    std::ifstream in(qeltest::ucdDir() + "/BidiTest.txt");
    ASSERT_TRUE(in.good());
    UBiDi *bidi = ubidi_open();
    UBiDi *line = ubidi_open();
    ASSERT_NE(bidi, nullptr);
    UErrorCode e = U_ZERO_ERROR;
    ubidi_setClassCallback(bidi, classOfUnit, nullptr, nullptr, nullptr, &e);
    ASSERT_TRUE(U_SUCCESS(e));

    // Both stay in force for all data lines that follow, until the next @Levels or @Reorder line
    // replaces them.
    std::vector<int> levels, order;
    std::string text;
    Stats stats;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        if (text.empty() || text[0] == '#') continue;
        if (text.compare(0, 8, "@Levels:") == 0) {
            levels.clear();
            std::stringstream ss(text.substr(8));
            std::string t;
            while (ss >> t) levels.push_back(t == "x" ? -1 : std::stoi(t));
            continue;
        }
        if (text.compare(0, 9, "@Reorder:") == 0) {
            // An empty list is valid: it is what runCase collects when every position is x.
            order.clear();
            std::stringstream ss(text.substr(9));
            int v;
            while (ss >> v) order.push_back(v);
            continue;
        }
        if (text[0] == '@') continue;
        size_t semi = text.find(';');
        ASSERT_NE(semi, std::string::npos) << lineNumber;
        std::vector<UChar> units;
        std::stringstream ss(text.substr(0, semi));
        std::string t;
        while (ss >> t) {
            auto it = classNames().find(t);
            ASSERT_NE(it, classNames().end()) << lineNumber << ": " << t;
            units.push_back(static_cast<UChar>(it->second));
        }
        ASSERT_EQ(units.size(), levels.size()) << lineNumber;
        // Bit b selects paraLevels[b]: 1 is the automatic level, 2 is level 0 and 4 is level 1. A
        // value of 3 therefore runs the automatic level and level 0, and 7 runs all three.
        int bits = std::stoi(text.substr(semi + 1));
        ++stats.lines;
        const UBiDiLevel paraLevels[3] = {UBIDI_DEFAULT_LTR, 0, 1};
        for (int b = 0; b < 3; ++b) {
            if (!(bits & (1 << b))) continue;
            ++stats.cases;
            std::string why = runCase(bidi, line, units, paraLevels[b], levels, order);
            // The count goes up for every failure, but only the first 20 are printed; 25 failures
            // give 20 messages and a final count of 25.
            if (!why.empty() && ++stats.failures <= 20) {
                ADD_FAILURE() << "BidiTest.txt:" << lineNumber << " paragraph level " << int(paraLevels[b]) << ": "
                              << why << "  (" << text << ")";
            }
        }
    }
    // The line object refers to data of the paragraph object, so it is closed first.
    ubidi_close(line);
    ubidi_close(bidi);
    EXPECT_EQ(stats.failures, 0) << "of " << stats.cases << " cases";
    // Without a minimum, a truncated or empty data file would pass with no failures.
    EXPECT_GT(stats.lines, 90000);
    std::printf("BidiTest.txt: %d lines, %d cases, %d failures\n", stats.lines, stats.cases, stats.failures);
}

}  // namespace
