// UMemory's heap operators, UObject and ErrorCode.

#include "qel/uobject.h"

#include "foundation/cmemory.h"
#include "qel/errorcode.h"

// Routes the heap use of UMemory's operators through uprv_malloc and uprv_free, and lets ErrorCode
// hand out, check and name the code it holds.
U_NAMESPACE_BEGIN

void *UMemory::operator new(size_t size) noexcept { return uprv_malloc(size); }

// Being noexcept, it may return null; the new expression then yields null without running
// constructors.
void *UMemory::operator new[](size_t size) noexcept { return uprv_malloc(size); }

void UMemory::operator delete(void *p) noexcept {
    if (p != nullptr) {
        uprv_free(p);
    }
}

void UMemory::operator delete[](void *p) noexcept {
    if (p != nullptr) {
        uprv_free(p);
    }
}

UObject::~UObject() {}

ErrorCode::~ErrorCode() {}

// Returns the old code while clearing it, so a failure can be passed on and the object reused.
UErrorCode ErrorCode::reset() {
    UErrorCode code = errorCode;
    errorCode = U_ZERO_ERROR;
    return code;
}

void ErrorCode::assertSuccess() const {
    if (isFailure()) {
        onFailure();
    }
}

const char *ErrorCode::errorName() const { return u_errorName(errorCode); }

void ErrorCode::onFailure() const {}

U_NAMESPACE_END
