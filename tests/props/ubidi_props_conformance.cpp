// Every code point against the Unicode Character Database 5.2.0: the built-in
// bidi properties compared with a plain parse of the UCD files done here,
// independent of the generator (extracted/DerivedBidiClass.txt,
// BidiMirroring.txt, PropList.txt, extracted/DerivedBinaryProperties.txt,
// extracted/DerivedJoiningType.txt and DerivedJoiningGroup.txt).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "props/defs/propvalues.h"
#include "props/ubidi_props.h"
#include "qel/uchar.h"
#include "support/testdata.h"
#include "support/ucd_file.h"

namespace {

// Number of Unicode code points, and thus the size of each expected column.
const int kCount = 0x110000;

using qeltest::binaryColumn;
using qeltest::enumColumn;
using qeltest::Names;
using qeltest::readUcd;
using Entry = qeltest::UcdEntry;

// The list macros call this once per entry; it reorders the arguments for Names::add and ignores
// c.
#define ADD_NAME(c, v, s, l) names.add(s, l, v);
// A lambda called on the spot turns the list into an expression, so it can be passed directly as
// an argument.
#define NAMES(list) [] { Names names; list(ADD_NAME) return names; }()


// Uses EXPECT because an ASSERT cannot return from a function that has a result.
const UBiDiProps *props() {
    UErrorCode e = U_ZERO_ERROR;
    const UBiDiProps *p = ubidi_getSingleton(&e);
    EXPECT_TRUE(U_SUCCESS(e));
    return p;
}

TEST(BidiPropsConformance, BidiClassOfEveryCodePoint) {
    QEL_REQUIRE_UCD();
    // Unlisted code points are L (the file's @missing line).
    std::vector<int> cls = enumColumn("extracted/DerivedBidiClass.txt", NAMES(QEL_DEFS_BIDI_CLASS), U_LEFT_TO_RIGHT);
    const UBiDiProps *p = props();
    int bad = 0;
    // Stops after ten mismatches, so that one systematic error does not flood the log.
    for (int c = 0; c < kCount && bad < 10; ++c) {
        // Checks the public function and the lower-level getter against the same expected class.
        if (u_charDirection(c) != cls[c] || ubidi_getClass(p, c) != cls[c]) {
            ADD_FAILURE() << std::hex << "U+" << c << ": " << u_charDirection(c) << " expected " << cls[c];
            ++bad;
        }
    }
    // Values just outside the code point range must give the default class instead of failing.
    EXPECT_EQ(u_charDirection(-1), U_LEFT_TO_RIGHT);
    EXPECT_EQ(u_charDirection(0x110000), U_LEFT_TO_RIGHT);
    EXPECT_EQ(ubidi_getMaxValue(p, UCHAR_BIDI_CLASS), U_CHAR_DIRECTION_COUNT - 1);
}

TEST(BidiPropsConformance, MirroringOfEveryCodePoint) {
    QEL_REQUIRE_UCD();
    std::vector<uint8_t> mirrored = binaryColumn("extracted/DerivedBinaryProperties.txt", "Bidi_Mirrored");
    // -1 means that BidiMirroring.txt has no entry for the code point.
    std::vector<int> glyph(kCount, -1);
    for (const Entry &e : readUcd("BidiMirroring.txt")) glyph[e.start] = static_cast<int>(std::strtol(e.f[0].c_str(), nullptr, 16));
    const UBiDiProps *p = props();
    int bad = 0, withGlyph = 0;
    for (int c = 0; c < kCount && bad < 10; ++c) {
        // Without a listed glyph a character mirrors to itself. This is independent of the
        // Bidi_Mirrored flag, as some mirrored characters have no mirror glyph.
        int expected = glyph[c] >= 0 ? glyph[c] : c;
        withGlyph += glyph[c] >= 0;
        if (u_isMirrored(c) != mirrored[c] || ubidi_isMirrored(p, c) != mirrored[c] || u_charMirror(c) != expected ||
            ubidi_getMirror(p, c) != expected) {
            ADD_FAILURE() << std::hex << "U+" << c << ": mirrored " << int(u_isMirrored(c)) << " mirror U+" << u_charMirror(c)
                          << ", expected " << int(mirrored[c]) << " U+" << expected;
            ++bad;
        }
    }
    // Guards against a file that was parsed as empty or nearly so, which would leave most mappings
    // untested.
    EXPECT_GT(withGlyph, 300);
}

TEST(BidiPropsConformance, ControlsOfEveryCodePoint) {
    QEL_REQUIRE_UCD();
    std::vector<uint8_t> bidiC = binaryColumn("PropList.txt", "Bidi_Control");
    std::vector<uint8_t> joinC = binaryColumn("PropList.txt", "Join_Control");
    const UBiDiProps *p = props();
    int bad = 0;
    for (int c = 0; c < kCount && bad < 10; ++c) {
        // Both flags are compared in one pass; a reported code point may differ in either of them.
        if (ubidi_isBidiControl(p, c) != bidiC[c] || ubidi_isJoinControl(p, c) != joinC[c]) {
            ADD_FAILURE() << std::hex << "U+" << c;
            ++bad;
        }
    }
}

TEST(BidiPropsConformance, JoiningOfEveryCodePoint) {
    QEL_REQUIRE_UCD();
    std::vector<int> jt = enumColumn("extracted/DerivedJoiningType.txt", NAMES(QEL_DEFS_JOINING_TYPE), U_JT_NON_JOINING);
    std::vector<int> jg = enumColumn("extracted/DerivedJoiningGroup.txt", NAMES(QEL_DEFS_JOINING_GROUP), U_JG_NO_JOINING_GROUP);
    // ArabicShaping.txt itself must agree with the derived files where it speaks.
    Names jtn = NAMES(QEL_DEFS_JOINING_TYPE), jgn = NAMES(QEL_DEFS_JOINING_GROUP);
    int listed = 0;
    for (const Entry &e : readUcd("ArabicShaping.txt")) {
        ++listed;
        // Field 1 holds the joining type and field 2 the joining group, both as names that must be
        // translated to enum values before comparing.
        EXPECT_EQ(jt[e.start], jtn(e.f[1])) << std::hex << e.start;
        EXPECT_EQ(jg[e.start], jgn(e.f[2])) << std::hex << e.start;
    }
    // An empty parse would skip the loop above and pass unnoticed.
    EXPECT_GT(listed, 200);
    const UBiDiProps *p = props();
    int bad = 0;
    for (int c = 0; c < kCount && bad < 10; ++c) {
        if (ubidi_getJoiningType(p, c) != jt[c] || ubidi_getJoiningGroup(p, c) != jg[c]) {
            ADD_FAILURE() << std::hex << "U+" << c << ": " << ubidi_getJoiningType(p, c) << "/" << ubidi_getJoiningGroup(p, c)
                          << " expected " << jt[c] << "/" << jg[c];
            ++bad;
        }
    }
    // The maximum must be the last enum constant, one below the count.
    EXPECT_EQ(ubidi_getMaxValue(p, UCHAR_JOINING_TYPE), U_JT_COUNT - 1);
    EXPECT_EQ(ubidi_getMaxValue(p, UCHAR_JOINING_GROUP), U_JG_COUNT - 1);
}

// Every change of any bidi property between two neighbouring code points
// must be a property start.
std::set<UChar32> *gStarts;
// The adder takes plain function pointers, so the callbacks reach the result through gStarts and
// ignore the USet argument, which is null here.
void addOne(USet *, UChar32 c) { gStarts->insert(c); }
// Both ends are included.
void addRange(USet *, UChar32 a, UChar32 b) {
    for (UChar32 c = a; c <= b; ++c) gStarts->insert(c);
}

TEST(BidiPropsConformance, PropertyStartsCoverEveryChange) {
    std::set<UChar32> starts;
    // Must be set before ubidi_addPropertyStarts runs, since the callbacks write through this
    // pointer. It refers to a local set and is valid only during this test.
    gStarts = &starts;
    // Only the callbacks for single code points and ranges are supplied; the remaining slots stay
    // null and must not be called.
    USetAdder sa = {nullptr, addOne, addRange, nullptr, nullptr, nullptr};
    const UBiDiProps *p = props();
    UErrorCode e = U_ZERO_ERROR;
    ubidi_addPropertyStarts(p, &sa, &e);
    ASSERT_TRUE(U_SUCCESS(e));
    auto key = [&](UChar32 c) {
        // The mirror is stored as a distance from c. Characters that mirror to themselves then all
        // have 0, whereas the absolute value would change at each code point. For U+0028 the
        // distance is 1, for U+0029 it is -1.
        return std::vector<int>{ubidi_getClass(p, c), ubidi_isMirrored(p, c), ubidi_getMirror(p, c) - c,
                                ubidi_isBidiControl(p, c), ubidi_isJoinControl(p, c), ubidi_getJoiningType(p, c),
                                ubidi_getJoiningGroup(p, c)};
    };
    std::vector<int> prev = key(0);
    for (UChar32 c = 1; c < kCount; ++c) {
        std::vector<int> k = key(c);
        // Checks one direction only: a start where nothing changes is allowed, a change without a
        // start is not.
        if (k != prev) {
            EXPECT_TRUE(starts.count(c)) << std::hex << "U+" << c;
        }
        prev = k;
    }
}

}  // namespace
