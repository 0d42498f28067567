/*
 * qel: ErrorCode, a class wrapper of one UErrorCode for C++ callers.
 */
#ifndef QEL_ERRORCODE_H
#define QEL_ERRORCODE_H

#include "qel/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/**
 * Holds one UErrorCode, initially U_ZERO_ERROR. Pass it where a
 * UErrorCode& is wanted; subclasses override onFailure() to react to a
 * failure found by assertSuccess() (throw, log, abort).
 */
class U_COMMON_API ErrorCode : public UMemory {
public:
    ErrorCode() : errorCode(U_ZERO_ERROR) {}
    virtual ~ErrorCode();
    /** The held code, for passing to an operation. */
    operator UErrorCode &() { return errorCode; }
    /** The held code, for passing to a flat function. */
    operator UErrorCode *() { return &errorCode; }
    /** True when the held code is success or a warning. */
    UBool isSuccess() const { return U_SUCCESS(errorCode); }
    /** True when the held code is an error. */
    UBool isFailure() const { return U_FAILURE(errorCode); }
    /** The held code. */
    UErrorCode get() const { return errorCode; }
    /** Stores a new code. */
    void set(UErrorCode value) { errorCode = value; }
    /** Stores U_ZERO_ERROR and returns the code held before. */
    UErrorCode reset();
    /** Calls onFailure() when the held code is an error. */
    void assertSuccess() const;
    /** u_errorName of the held code. */
    const char *errorName() const;

protected:
    UErrorCode errorCode;
    /** Reaction to a failure found by assertSuccess(); does nothing here. */
    virtual void onFailure() const;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_ERRORCODE_H */
