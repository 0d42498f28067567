// ParsePosition and DateInterval: values, copies, equality, class identity.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "qel/dtintrv.h"
#include "qel/parsepos.h"

using qel::DateInterval;
using qel::ParsePosition;

namespace {

TEST(ParsePositionTest, FieldsAndClone) {
    ParsePosition pp(5);
    EXPECT_EQ(pp.getIndex(), 5);
    EXPECT_EQ(pp.getErrorIndex(), -1);
    // Moves the error index off its default of -1, so the checks on the clone show that both
    // fields were copied.
    pp.setErrorIndex(7);
    std::unique_ptr<ParsePosition> c(pp.clone());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getIndex(), 5);
    EXPECT_EQ(c->getErrorIndex(), 7);
    EXPECT_TRUE(*c == pp);
    // Changing the clone must leave pp alone; the inequality would fail if both shared their
    // state.
    c->setIndex(6);
    EXPECT_TRUE(*c != pp);
    ParsePosition d;
    EXPECT_EQ(d.getIndex(), 0);
    d = pp;
    EXPECT_TRUE(d == pp);
    EXPECT_EQ(pp.getDynamicClassID(), ParsePosition::getStaticClassID());
}

TEST(DateIntervalTest, ValuesEqualityAndClone) {
    DateInterval di(10.0, 5.0);  // no order is enforced
    EXPECT_EQ(di.getFromDate(), 10.0);
    EXPECT_EQ(di.getToDate(), 5.0);
    // Dates compare as floating-point values, not as bits, so 0.0 and -0.0 are equal.
    EXPECT_TRUE(DateInterval(0.0, 1.0) == DateInterval(-0.0, 1.0));
    EXPECT_TRUE(DateInterval(1.0, 2.0) != DateInterval(1.0, 3.0));
    // NaN differs from itself, so equality must not take a shortcut when both sides are the same
    // object.
    DateInterval nan(std::nan(""), 1.0);
    EXPECT_FALSE(nan == nan);
    std::unique_ptr<DateInterval> c(di.clone());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(*c == di);
    // Starts with values other than those of di, so the later equality proves that the assignment
    // replaced them.
    DateInterval a(1.0, 2.0);
    a = di;
    const DateInterval &self = a;  // self-assignment keeps the value
    a = self;
    EXPECT_TRUE(a == di);
    DateInterval copy(di);
    EXPECT_EQ(copy.getToDate(), 5.0);
    EXPECT_EQ(di.getDynamicClassID(), DateInterval::getStaticClassID());
    EXPECT_NE(DateInterval::getStaticClassID(), ParsePosition::getStaticClassID());
}

}  // namespace
