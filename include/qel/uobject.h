/*
 * qel: the roots of the class API. UMemory puts every object on the
 * library's hooked heap; UObject adds the virtual destructor and the class
 * identity used instead of RTTI names.
 */
#ifndef QEL_UOBJECT_H
#define QEL_UOBJECT_H

#include "qel/utypes.h"

#ifdef __cplusplus

#include <new>

U_NAMESPACE_BEGIN

/**
 * Class identity: the address of a static byte owned by each concrete
 * class. Two objects are of the same class exactly when their IDs are equal.
 */
typedef void *UClassID;

/**
 * Base of every class of the class API: all objects live on the library's
 * heap (uprv_malloc). Allocation failure yields null, never an exception;
 * callers check the result and report U_MEMORY_ALLOCATION_ERROR.
 */
class U_COMMON_API UMemory {
public:
    static void *operator new(size_t size) noexcept;
    static void *operator new[](size_t size) noexcept;
    static void operator delete(void *p) noexcept;
    static void operator delete[](void *p) noexcept;
    /** Placement forms, for objects built in caller storage. */
    static inline void *operator new(size_t, void *ptr) noexcept { return ptr; }
    static inline void operator delete(void *, void *) noexcept {}
};

/**
 * Base of every polymorphic class: a virtual destructor and
 * getDynamicClassID, which every concrete class implements.
 */
class U_COMMON_API UObject : public UMemory {
public:
    virtual ~UObject();
    /** The class ID of the object's concrete class. */
    virtual UClassID getDynamicClassID() const = 0;
};

/**
 * Declares getStaticClassID and getDynamicClassID in a class body. The
 * names are qualified so that the macros work outside the namespace too.
 */
#define UOBJECT_DECLARE_RTTI()                                    \
    static ::U_QEL_NAMESPACE::UClassID getStaticClassID();        \
    virtual ::U_QEL_NAMESPACE::UClassID getDynamicClassID() const override

/** Defines both class ID functions for myClass. */
#define UOBJECT_DEFINE_RTTI_IMPLEMENTATION(myClass)               \
    ::U_QEL_NAMESPACE::UClassID myClass::getStaticClassID() {     \
        static char classID = 0;                                  \
        return (::U_QEL_NAMESPACE::UClassID)&classID;             \
    }                                                             \
    ::U_QEL_NAMESPACE::UClassID myClass::getDynamicClassID() const { \
        return myClass::getStaticClassID();                       \
    }

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_UOBJECT_H */
