// Status codes: every name, the family bounds, and the bogus ranges.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "qel/errorcode.h"
#include "qel/utypes.h"

namespace {

// Checks a number-to-name mapping for status codes, the split of those numbers into success and
// failure, and a wrapper object that carries one code. The table of ranges drives two tests from
// opposite sides: one walks the codes that must have a name, the other walks the gaps between
// neighbouring ranges, where the placeholder text must come back. The gap walk relies on the
// ranges being in ascending order. The last test uses a subclass to count how often the wrapper
// reports a failure.
struct Range {
    int32_t first;
    int32_t named;  // codes with a name, from first
    int32_t limit;  // first value past the range
};

// The families and sizes of the status code table.
constexpr Range kRanges[] = {
    {-128, 9, -119},          {0, 31, 31},          {0x10000, 35, 0x10023},
    {0x10100, 13, 0x10110},   {0x10200, 14, 0x1020E}, {0x10300, 20, 0x10314},
    {0x10400, 9, 0x10409},    {0x10500, 2, 0x10502},
};

constexpr char kBogus[] = "[BOGUS UErrorCode]";

TEST(ErrorName, EveryListedCodeHasItsOwnName) {
    std::set<std::string> seen;
    int32_t total = 0;
    for (const Range &r : kRanges) {
        for (int32_t c = r.first; c < r.first + r.named; ++c) {
            const char *name = u_errorName((UErrorCode)c);
            ASSERT_NE(name, nullptr);
            EXPECT_STRNE(name, kBogus) << c;
            EXPECT_EQ(std::strncmp(name, "U_", 2), 0) << name;
            // insert yields false for a name already in the set, so two codes that share a name
            // fail here.
            EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
            ++total;
        }
    }
    // The sum of the named column: 9 + 31 + 35 + 13 + 14 + 20 + 9 + 2. Adding a code to the table
    // changes it.
    EXPECT_EQ(total, 133);
}

TEST(ErrorName, KnownNames) {
    EXPECT_STREQ(u_errorName(U_ZERO_ERROR), "U_ZERO_ERROR");
    EXPECT_STREQ(u_errorName((UErrorCode)-124), "U_STRING_NOT_TERMINATED_WARNING");
    EXPECT_STREQ(u_errorName((UErrorCode)-128), "U_USING_FALLBACK_WARNING");
    EXPECT_STREQ(u_errorName((UErrorCode)-120), "U_PLUGIN_CHANGED_LEVEL_WARNING");
    EXPECT_STREQ(u_errorName((UErrorCode)15), "U_BUFFER_OVERFLOW_ERROR");
    EXPECT_STREQ(u_errorName((UErrorCode)30), "U_NO_WRITE_PERMISSION");
    EXPECT_STREQ(u_errorName((UErrorCode)0x10019), "U_INVALID_PROPERTY_PATTERN");
    EXPECT_STREQ(u_errorName((UErrorCode)0x10022), "U_INVALID_FUNCTION");
    EXPECT_STREQ(u_errorName((UErrorCode)0x1010C), "U_ARGUMENT_TYPE_MISMATCH");
    EXPECT_STREQ(u_errorName((UErrorCode)0x1020D), "U_BRK_MALFORMED_RULE_TAG");
    EXPECT_STREQ(u_errorName((UErrorCode)0x10313), "U_REGEX_STOPPED_BY_CALLER");
    EXPECT_STREQ(u_errorName((UErrorCode)0x10408), "U_IDNA_DOMAIN_NAME_TOO_LONG_ERROR");
    EXPECT_STREQ(u_errorName((UErrorCode)0x10501), "U_PLUGIN_DIDNT_SET_LEVEL");
}

TEST(ErrorName, ValuesOutsideTheRangesAreBogus) {
    for (int32_t c : {31, -129, -119, -1, 0x10023, 0x100FF, 0x1010D, 0x1010F, 0x10110,
                      0x1020E, 0x10314, 0x10409, 0x10502, 0x20000, INT32_MAX, INT32_MIN}) {
        EXPECT_STREQ(u_errorName((UErrorCode)c), kBogus) << std::hex << c;
    }
    // Every value between the ranges.
    for (size_t i = 0; i + 1 < sizeof(kRanges) / sizeof(kRanges[0]); ++i) {
        // Starts after the last named code rather than at limit: for 0x10100 with 13 names the
        // walk runs from 0x1010D to 0x101FF.
        for (int32_t c = kRanges[i].first + kRanges[i].named; c < kRanges[i + 1].first; ++c) {
            ASSERT_STREQ(u_errorName((UErrorCode)c), kBogus) << c;
        }
    }
}

TEST(ErrorName, SuccessAndFailureTests) {
    EXPECT_TRUE(U_SUCCESS(U_ZERO_ERROR));
    EXPECT_TRUE(U_SUCCESS(U_USING_DEFAULT_WARNING));
    // Warnings are negative numbers and count as success; failures are the codes above zero.
    EXPECT_FALSE(U_FAILURE(U_STRING_NOT_TERMINATED_WARNING));
    EXPECT_TRUE(U_FAILURE(U_ILLEGAL_ARGUMENT_ERROR));
    EXPECT_TRUE(U_FAILURE(U_PLUGIN_TOO_HIGH));
}

class CountingErrorCode : public qel::ErrorCode {
public:
    mutable int failures = 0;

protected:
    // The hook is const, so the counter it raises has to be mutable.
    void onFailure() const override { ++failures; }
};

TEST(ErrorCodeClass, ResetAssertAndName) {
    CountingErrorCode ec;
    EXPECT_EQ(ec.get(), U_ZERO_ERROR);
    ec.assertSuccess();
    EXPECT_EQ(ec.failures, 0);
    UErrorCode &ref = ec;
    // The reference aliases the code held in ec, so this write is what the next assertSuccess
    // sees; a warning does not reach the hook.
    ref = U_USING_DEFAULT_WARNING;
    ec.assertSuccess();
    EXPECT_EQ(ec.failures, 0);
    ec.set(U_MEMORY_ALLOCATION_ERROR);
    EXPECT_TRUE(ec.isFailure());
    EXPECT_STREQ(ec.errorName(), "U_MEMORY_ALLOCATION_ERROR");
    ec.assertSuccess();
    EXPECT_EQ(ec.failures, 1);
    EXPECT_EQ(ec.reset(), U_MEMORY_ALLOCATION_ERROR);
    EXPECT_EQ(ec.get(), U_ZERO_ERROR);
}

}  // namespace
