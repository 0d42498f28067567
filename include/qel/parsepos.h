/*
 * qel: ParsePosition, the parse cursor and error place exchanged between a
 * caller and a parser (the set-pattern parser takes one).
 */
#ifndef QEL_PARSEPOS_H
#define QEL_PARSEPOS_H

#include "qel/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/**
 * Where parsing is (index) and where it failed (errorIndex, -1 while no
 * error is recorded). Parsers advance index over what they consumed and set
 * errorIndex on failure.
 */
class U_COMMON_API ParsePosition : public UObject {
public:
    /** Index 0, no error. */
    ParsePosition() : UObject(), index(0), errorIndex(-1) {}
    /** Index newIndex, no error. */
    ParsePosition(int32_t newIndex) : UObject(), index(newIndex), errorIndex(-1) {}
    ParsePosition(const ParsePosition &copy) : UObject(copy), index(copy.index), errorIndex(copy.errorIndex) {}
    virtual ~ParsePosition();

    ParsePosition &operator=(const ParsePosition &copy) {
        index = copy.index;
        errorIndex = copy.errorIndex;
        return *this;
    }
    /** True when both fields are equal. */
    UBool operator==(const ParsePosition &that) const {
        return index == that.index && errorIndex == that.errorIndex;
    }
    UBool operator!=(const ParsePosition &that) const { return !operator==(that); }

    /** A new copy, or null when memory runs out. */
    ParsePosition *clone() const;

    /** The current parse position. */
    int32_t getIndex() const { return index; }
    void setIndex(int32_t newIndex) { index = newIndex; }
    /** Where parsing failed, or -1. */
    int32_t getErrorIndex() const { return errorIndex; }
    void setErrorIndex(int32_t ei) { errorIndex = ei; }

    UOBJECT_DECLARE_RTTI();

private:
    int32_t index;
    int32_t errorIndex;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_PARSEPOS_H */
