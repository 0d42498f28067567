// The flat enumeration API, its default element conversions, and the
// enumeration over an array of byte strings.

#include "qel/uenum.h"

#include <string.h>

#include "foundation/cmemory.h"
#include "foundation/uenumimp.h"
#include "foundation/uinvchar.h"

namespace {

// Returns at least capacity bytes of the enumeration's scratch buffer,
// growing it with 8 bytes of slack; null when that fails (the old buffer
// stays).
void *getScratch(UEnumeration *en, int64_t capacity) {
    // The first int32_t holds the capacity in bytes and the data starts right behind it, hence
    // block + 1 for the caller.
    int32_t *block = static_cast<int32_t *>(en->scratchBuffer);
    if (block != nullptr && capacity <= block[0]) {
        return block + 1;
    }
    int64_t newCapacity = capacity + 8;
    // The capacity is stored in 32 bits, so larger requests are refused before the casts below
    // could truncate them.
    if (newCapacity + (int64_t)sizeof(int32_t) > INT32_MAX) {
        return nullptr;
    }
    // A request for 12 bytes stores capacity 20 and allocates 24, counting the header. The result
    // goes into a local first, so a failure does not lose the old block.
    int32_t *grown = static_cast<int32_t *>(uprv_realloc(block, (size_t)newCapacity + sizeof(int32_t)));
    if (grown == nullptr) {
        return nullptr;
    }
    grown[0] = (int32_t)newCapacity;
    en->scratchBuffer = grown;
    return grown + 1;
}

/* The byte-string array enumeration: context holds the caller's array. */
struct UCharStringEnumeration {
    // Must stay the first member: the callbacks cast the UEnumeration pointer back to this record,
    // and charStringsClose frees it through that same pointer.
    UEnumeration uenum;
    int32_t index;
    int32_t count;
};

// Frees only the record; the string array and its strings remain the caller's.
void charStringsClose(UEnumeration *en) { uprv_free(en); }

int32_t charStringsCount(UEnumeration *en, UErrorCode *) {
    return reinterpret_cast<UCharStringEnumeration *>(en)->count;
}

// Hands out the caller's own string pointer without copying. At the end resultLength is left
// untouched.
const char *charStringsNext(UEnumeration *en, int32_t *resultLength, UErrorCode *) {
    UCharStringEnumeration *e = reinterpret_cast<UCharStringEnumeration *>(en);
    if (e->index >= e->count) {
        return nullptr;
    }
    const char *result = static_cast<const char *const *>(e->uenum.context)[e->index++];
    if (resultLength != nullptr) {
        *resultLength = (int32_t)strlen(result);
    }
    return result;
}

void charStringsReset(UEnumeration *en, UErrorCode *) {
    reinterpret_cast<UCharStringEnumeration *>(en)->index = 0;
}

// The initialisers are positional and must follow the field order of UEnumeration; the two leading
// nulls are scratchBuffer and context. UTF-16 access goes through uenum_unextDefault, which calls
// charStringsNext, so both element forms advance the same index.
const UEnumeration kCharStringsTemplate = {
    nullptr, nullptr, charStringsClose, charStringsCount, uenum_unextDefault, charStringsNext,
    charStringsReset,
};

}  // namespace

U_CAPI void U_EXPORT2 uenum_close(UEnumeration *en) {
    if (en == nullptr) {
        return;
    }
    // The scratch buffer belongs to this layer, whichever way the record goes.
    if (en->scratchBuffer != nullptr) {
        // This has to come before closeFn, which may free the record and with it the only pointer
        // to the buffer.
        uprv_free(en->scratchBuffer);
        en->scratchBuffer = nullptr;
    }
    if (en->closeFn != nullptr) {
        en->closeFn(en);
    } else {
        // Without a closeFn the record itself must have come from uprv_malloc, and its context is
        // not freed.
        uprv_free(en);
    }
}

// An incoming failure returns -1 without calling the implementation, and the earlier error code is
// kept.
U_CAPI int32_t U_EXPORT2 uenum_count(UEnumeration *en, UErrorCode *status) {
    if (en == nullptr || status == nullptr || U_FAILURE(*status)) {
        return -1;
    }
    if (en->countFn == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return -1;
    }
    return en->countFn(en, status);
}

// When the implementation uses uenum_unextDefault, the returned string lives in the scratch buffer
// and is valid only until the next conversion or uenum_close.
U_CAPI const UChar *U_EXPORT2 uenum_unext(UEnumeration *en, int32_t *resultLength, UErrorCode *status) {
    if (en == nullptr || status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (en->unextFn == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    return en->unextFn(en, resultLength, status);
}

U_CAPI const char *U_EXPORT2 uenum_next(UEnumeration *en, int32_t *resultLength, UErrorCode *status) {
    if (en == nullptr || status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (en->nextFn == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    return en->nextFn(en, resultLength, status);
}

U_CAPI void U_EXPORT2 uenum_reset(UEnumeration *en, UErrorCode *status) {
    if (en == nullptr || status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (en->resetFn == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return;
    }
    en->resetFn(en, status);
}

// Pulls one element through nextFn, which advances the enumeration, then widens it into the
// scratch buffer. If the buffer cannot grow, that element has already been consumed and null is
// returned.
U_CAPI const UChar *U_EXPORT2 uenum_unextDefault(UEnumeration *en, int32_t *resultLength, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (en->nextFn == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    // Starts at 0 so that a nextFn that leaves the length alone at the end still yields length 0.
    int32_t len = 0;
    UChar *ustr = nullptr;
    const char *cstr = en->nextFn(en, &len, status);
    if (cstr != nullptr) {
        // Room for the terminator too: a 5-character name needs (5 + 1) * 2 = 12 bytes. The 64-bit
        // arithmetic keeps a huge length from overflowing before getScratch checks it.
        ustr = static_cast<UChar *>(getScratch(en, ((int64_t)len + 1) * (int64_t)sizeof(UChar)));
        if (ustr == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
        } else {
            u_charsToUChars(cstr, ustr, len + 1);
        }
    }
    if (resultLength != nullptr) {
        *resultLength = len;
    }
    return ustr;
}

U_CAPI const char *U_EXPORT2 uenum_nextDefault(UEnumeration *en, int32_t *resultLength, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (en->unextFn == nullptr) {
        *status = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    int32_t localLength = 0;
    // The length is needed below for sizing and copying, even when the caller did not ask for it.
    if (resultLength == nullptr) {
        resultLength = &localLength;
    }
    const UChar *ustr = en->unextFn(en, resultLength, status);
    if (ustr == nullptr) {
        return nullptr;
    }
    char *cstr = static_cast<char *>(getScratch(en, (int64_t)*resultLength + 1));
    if (cstr == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // The extra unit copies the terminating NUL.
    u_UCharsToChars(ustr, cstr, *resultLength + 1);
    return cstr;
}

// The array is referenced, not copied, so it must outlive the enumeration. A negative count, or a
// null array with a nonzero count, returns null and leaves ec unchanged; callers have to check the
// pointer as well.
U_CAPI UEnumeration *U_EXPORT2 uenum_openCharStringsEnumeration(const char *const strings[], int32_t count,
                                                                  UErrorCode *ec) {
    if (ec == nullptr || U_FAILURE(*ec) || count < 0 || (strings == nullptr && count != 0)) {
        return nullptr;
    }
    UCharStringEnumeration *result = static_cast<UCharStringEnumeration *>(uprv_malloc(sizeof(UCharStringEnumeration)));
    if (result == nullptr) {
        *ec = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    result->uenum = kCharStringsTemplate;
    // The cast only fits the untyped context field; charStringsNext reads the array as const
    // again.
    result->uenum.context = const_cast<char **>(strings);
    result->index = 0;
    result->count = count;
    return &result->uenum;
}
