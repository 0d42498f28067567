// The shaping tables against ArabicShaping.txt and DerivedJoiningType.txt:
// the joining type of every code point from U+0621 to U+06D3 (the range of
// the tables) must show in how the letters around it are shaped. With beh
// (dual-joining) and alef (right-joining) around c, in logical order:
//   "beh c beh": the first beh is initial when c joins the preceding letter,
//                the last beh final when c joins the following one (or is
//                transparent, so that the behs join through it);
//   "alef c beh": the beh is final only when c itself joins the following one.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qel/ushape.h"
#include "support/testdata.h"

namespace {

std::u16string shape(const std::u16string &in) {
    UErrorCode e = U_ZERO_ERROR;
    UChar out[16];
    int32_t n = u_shapeArabic(reinterpret_cast<const UChar *>(in.data()), static_cast<int32_t>(in.size()), out, 16,
                              ASHAPE_LETTERS_SHAPE, &e);
    EXPECT_TRUE(U_SUCCESS(e));
    return std::u16string(reinterpret_cast<char16_t *>(out), n);
}

TEST(ArabicShapingConformance, JoiningTypesAgreeWithTheTables) {
    QEL_REQUIRE_UCD();
    std::map<int, char> type;  // from the derived file: every listed code point
    std::ifstream in(qeltest::ucdDir() + "/extracted/DerivedJoiningType.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        std::string range = line.substr(0, semi), value = line.substr(semi + 1);
        value.erase(0, value.find_first_not_of(' '));
        int start = static_cast<int>(std::strtol(range.c_str(), nullptr, 16)), end = start;
        size_t dots = range.find("..");
        if (dots != std::string::npos) end = static_cast<int>(std::strtol(range.c_str() + dots + 2, nullptr, 16));
        for (int c = start; c <= end; ++c) type[c] = value[0];
    }
    // ArabicShaping.txt itself lists the joining letters.
    std::ifstream shaping(qeltest::ucdDir() + "/ArabicShaping.txt");
    int listed = 0;
    while (std::getline(shaping, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string cp, name, jt;
        std::getline(ss, cp, ';');
        std::getline(ss, name, ';');
        std::getline(ss, jt, ';');
        jt.erase(0, jt.find_first_not_of(' '));
        if (jt.empty()) continue;
        int c = static_cast<int>(std::strtol(cp.c_str(), nullptr, 16));
        EXPECT_EQ(type.count(c) ? type[c] : 'U', jt[0]) << std::hex << c;
        ++listed;
    }
    EXPECT_GT(listed, 200);

    const char16_t beh = 0x628, alef = 0x627;
    const char16_t behInitial = 0xfe91, behFinal = 0xfe90, behIsolated = 0xfe8f;
    int checked = 0;
    for (int c = 0x621; c <= 0x6d3; ++c) {
        if (c >= 0x65c && c <= 0x65f) continue;  // these stand for the lam-alef ligatures while shaping
        char jt = type.count(c) ? type[c] : 'U';
        // Alef maksura has isolated and final forms only: the tables keep it right joining.
        if (c == 0x649) jt = 'R';
        std::u16string a = shape(std::u16string{beh, static_cast<char16_t>(c), beh});
        std::u16string b = shape(std::u16string{alef, static_cast<char16_t>(c), beh});
        ASSERT_EQ(a.size(), 3u);
        ASSERT_EQ(b.size(), 3u);
        bool joinsPreceding = a[0] == behInitial, behsJoin = a[2] == behFinal, joinsFollowing = b[2] == behFinal;
        switch (jt) {
        case 'D':
        case 'C':
            EXPECT_TRUE(joinsPreceding && behsJoin && joinsFollowing) << std::hex << "U+" << c << " " << jt;
            break;
        case 'R':
            EXPECT_TRUE(joinsPreceding && !behsJoin && !joinsFollowing) << std::hex << "U+" << c << " " << jt;
            break;
        case 'T':
            EXPECT_TRUE(joinsPreceding && behsJoin && !joinsFollowing) << std::hex << "U+" << c << " " << jt;
            break;
        default:
            EXPECT_TRUE(!joinsPreceding && !behsJoin && !joinsFollowing) << std::hex << "U+" << c << " " << jt;
            EXPECT_EQ(a[0], behIsolated);
            break;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 0x6d3 - 0x621 + 1 - 4);
}

}  // namespace
