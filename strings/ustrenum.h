/*
 * UStringEnumeration: the class form over an adopted flat enumeration
 * (the other direction is uenum_openFromStringEnumeration in uenum.h).
 */
#ifndef QEL_USTRENUM_H
#define QEL_USTRENUM_H

#include "qel/strenum.h"
#include "qel/uenum.h"

U_NAMESPACE_BEGIN

/** A StringEnumeration that forwards to a UEnumeration, which it adopts and closes. */
class U_COMMON_API UStringEnumeration : public StringEnumeration {
public:
    /** Adopts uenum (may be null: then the enumeration is empty). */
    explicit UStringEnumeration(UEnumeration *uenum);
    virtual ~UStringEnumeration();

    virtual int32_t count(UErrorCode &status) const override;
    virtual const UnicodeString *snext(UErrorCode &status) override;
    virtual void reset(UErrorCode &status) override;

    UOBJECT_DECLARE_RTTI();

private:
    UEnumeration *uenum;
};

U_NAMESPACE_END

#endif /* QEL_USTRENUM_H */
