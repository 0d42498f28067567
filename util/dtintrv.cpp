// DateInterval: copying, equality and class identity.

#include "qel/dtintrv.h"

// Stores two UDate endpoints as given, without checking that the first precedes the second.
U_NAMESPACE_BEGIN

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(DateInterval)

DateInterval::DateInterval(UDate from, UDate to) : fromDate(from), toDate(to) {}

DateInterval::~DateInterval() {}

DateInterval::DateInterval(const DateInterval &other) : UObject(other), fromDate(other.fromDate), toDate(other.toDate) {}

DateInterval &DateInterval::operator=(const DateInterval &other) {
    if (this != &other) {
        fromDate = other.fromDate;
        toDate = other.toDate;
    }
    return *this;
}

// Endpoints are compared exactly, with no tolerance: 1 to 5 differs from 1 to 6.
UBool DateInterval::operator==(const DateInterval &other) const {
    return fromDate == other.fromDate && toDate == other.toDate;
}

// The copy is heap-allocated, and the caller must delete it.
DateInterval *DateInterval::clone() const { return new DateInterval(*this); }

U_NAMESPACE_END
