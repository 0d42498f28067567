/*
 * qel: UnicodeFilter, a functor that decides for each code point whether it
 * passes, and matches one passing code point against text.
 */
#ifndef QEL_UNIFILT_H
#define QEL_UNIFILT_H

#include "qel/utypes.h"

#ifdef __cplusplus

#include "qel/unifunct.h"
#include "qel/unimatch.h"

U_NAMESPACE_BEGIN

/** A code point filter that is also a matcher of one code point. */
class U_COMMON_API UnicodeFilter : public UnicodeFunctor, public UnicodeMatcher {
public:
    virtual ~UnicodeFilter();

    /** This filter as a matcher. */
    virtual UnicodeMatcher *toMatcher() const override;

    /** Filters keep no rule data: nothing happens. */
    virtual void setData(const TransliterationRuleData *) override;

    /** True when c passes the filter. */
    virtual UBool contains(UChar32 c) const = 0;

    /**
     * Matches one code point at offset that passes the filter: forward
     * (offset < limit) it is the code point starting at offset, backward
     * (offset > limit) the one containing the unit at offset. offset ==
     * limit with incremental is U_PARTIAL_MATCH.
     */
    virtual UMatchDegree matches(const Replaceable &text, int32_t &offset, int32_t limit,
                                 UBool incremental) override;

    /** The class ID of UnicodeFilter. */
    static UClassID getStaticClassID();

    virtual UClassID getDynamicClassID() const override = 0;

protected:
    UnicodeFilter() {}
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_UNIFILT_H */
