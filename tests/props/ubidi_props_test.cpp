// Bidi property queries: the documented examples and the argument handling.
#include <gtest/gtest.h>

#include "props/ubidi_props.h"
#include "qel/uchar.h"

namespace {

TEST(BidiProps, MirrorExamples) {
    struct Case {
        UChar32 c, mirror;
    } cases[] = {
        {0x28, 0x29}, {0x29, 0x28}, {0x3c, 0x3e}, {0xab, 0xbb}, {0xbb, 0xab},  // AB/BB through the mirror list
        {0x41, 0x41}, {0x2208, 0x220b}, {0x110000, 0x110000}, {-1, -1},
    };
    // Code points without a mirror, such as 0x41, must come back unchanged, and so must 0x110000
    // and -1, which lie just outside the code point range.
    for (const Case &k : cases) EXPECT_EQ(u_charMirror(k.c), k.mirror) << std::hex << k.c;
    EXPECT_TRUE(u_isMirrored(0x28));
    EXPECT_FALSE(u_isMirrored(0x41));
}

TEST(BidiProps, ClassesAndJoining) {
    UErrorCode e = U_ZERO_ERROR;
    const UBiDiProps *p = ubidi_getSingleton(&e);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(u_charDirection(0x41), U_LEFT_TO_RIGHT);
    EXPECT_EQ(u_charDirection(0x5d0), U_RIGHT_TO_LEFT);
    EXPECT_EQ(u_charDirection(0x627), U_RIGHT_TO_LEFT_ARABIC);
    EXPECT_EQ(u_charDirection(0x202b), U_RIGHT_TO_LEFT_EMBEDDING);
    EXPECT_EQ(u_charDirection(0x10900), U_RIGHT_TO_LEFT);
    EXPECT_TRUE(ubidi_isBidiControl(p, 0x200f));
    EXPECT_TRUE(ubidi_isJoinControl(p, 0x200d));
    EXPECT_EQ(ubidi_getJoiningType(p, 0x628), U_JT_DUAL_JOINING);
    EXPECT_EQ(ubidi_getJoiningType(p, 0x64b), U_JT_TRANSPARENT);
    EXPECT_EQ(ubidi_getJoiningGroup(p, 0x628), U_JG_BEH);
    EXPECT_EQ(ubidi_getJoiningGroup(p, 0x41), U_JG_NO_JOINING_GROUP);
    // Both lines expect -1 for different reasons: the first asks for a property that is not a bidi
    // property, the second passes no props at all.
    EXPECT_EQ(ubidi_getMaxValue(p, UCHAR_ALPHABETIC), -1);
    EXPECT_EQ(ubidi_getMaxValue(nullptr, UCHAR_BIDI_CLASS), -1);

    // A failure code set on entry or a null error pointer must give a null result, so a caller has
    // to start from U_ZERO_ERROR as the code above does.
    e = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(ubidi_getSingleton(&e), nullptr);
    EXPECT_EQ(ubidi_getSingleton(nullptr), nullptr);
    ubidi_closeProps(const_cast<UBiDiProps *>(p));  // the built-in object is never freed
    // The direction is read again to show that the shared tables still work after the close.
    EXPECT_EQ(u_charDirection(0x5d0), U_RIGHT_TO_LEFT);
}

}  // namespace
