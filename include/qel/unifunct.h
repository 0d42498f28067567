/*
 * qel: UnicodeFunctor, the root of the matcher and replacer objects of
 * rule-based transformations.
 */
#ifndef QEL_UNIFUNCT_H
#define QEL_UNIFUNCT_H

#include "qel/utypes.h"

#ifdef __cplusplus

#include "qel/uobject.h"

U_NAMESPACE_BEGIN

class UnicodeMatcher;
class UnicodeReplacer;
class TransliterationRuleData;

/** A matcher or replacer of a transformation rule. */
class U_COMMON_API UnicodeFunctor : public UObject {
public:
    virtual ~UnicodeFunctor();

    /** A copy of this object, or null when memory runs out. */
    virtual UnicodeFunctor *clone() const = 0;

    /** This object as a matcher, or null when it is none (the base: null). */
    virtual UnicodeMatcher *toMatcher() const;

    /** This object as a replacer, or null when it is none (the base: null). */
    virtual UnicodeReplacer *toReplacer() const;

    /** Gives the functor the rule data it belongs to. */
    virtual void setData(const TransliterationRuleData *) = 0;

    /** The class ID of UnicodeFunctor. */
    static UClassID getStaticClassID();

    virtual UClassID getDynamicClassID() const override = 0;

protected:
    UnicodeFunctor() {}
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_UNIFUNCT_H */
