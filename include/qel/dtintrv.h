/*
 * qel: DateInterval, a pair of dates for callers that format date ranges.
 */
#ifndef QEL_DTINTRV_H
#define QEL_DTINTRV_H

#include "qel/uobject.h"

/** A date: milliseconds since 1970-01-01 00:00 UTC. */
typedef double UDate;

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/** A start and an end date, kept as given (no order is enforced). */
class U_COMMON_API DateInterval : public UObject {
public:
    DateInterval(UDate fromDate, UDate toDate);
    virtual ~DateInterval();

    /** The start date. */
    inline UDate getFromDate() const { return fromDate; }
    /** The end date. */
    inline UDate getToDate() const { return toDate; }

    UOBJECT_DECLARE_RTTI();

    DateInterval(const DateInterval &other);
    DateInterval &operator=(const DateInterval &);

    /**
     * True when both start dates and both end dates compare equal as
     * floating-point numbers (so 0.0 equals -0.0, and an interval holding
     * NaN equals no interval, itself included).
     */
    virtual UBool operator==(const DateInterval &other) const;
    inline UBool operator!=(const DateInterval &other) const { return !operator==(other); }

    /** A new copy, or null when memory runs out. */
    virtual DateInterval *clone() const;

private:
    DateInterval() = delete;
    UDate fromDate;
    UDate toDate;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_DTINTRV_H */
