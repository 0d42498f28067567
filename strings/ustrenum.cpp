// StringEnumeration's derived forms, UStringEnumeration, and the flat
// enumeration over a StringEnumeration.

#include "strings/ustrenum.h"

#include <string.h>

#include "foundation/cmemory.h"
#include "foundation/uenumimp.h"
#include "foundation/uinvchar.h"

// Bridges the class form and the flat C form of a string enumeration in both directions. The base
// class derives next() and unext() from the subclass's snext(), copying each element into the
// shared currentString and, for char results, on into charBuffer, so a returned pointer lasts only
// until a later call reuses that storage. UStringEnumeration implements snext() over a
// UEnumeration it owns. In the other direction, uenum_openFromStringEnumeration wraps an adopted
// object in a function table whose entries cast the context back and forward to its methods.
U_NAMESPACE_BEGIN

StringEnumeration::StringEnumeration() : charBuffer(inlineChars), charBufferSize((int32_t)sizeof(inlineChars)) {}

// charBuffer starts out pointing at the member array inlineChars, which must not be passed to
// uprv_free; only a buffer from ensureCharsCapacity is heap memory.
StringEnumeration::~StringEnumeration() {
    if (charBuffer != inlineChars) {
        uprv_free(charBuffer);
    }
}

StringEnumeration *StringEnumeration::clone() const { return nullptr; }

// Elements must consist of invariant characters, since the UTF-16 text is narrowed with US_INV. At
// the end or on failure the result is null and *resultLength is left untouched.
const char *StringEnumeration::next(int32_t *resultLength, UErrorCode &status) {
    const UnicodeString *s = snext(status);
    if (U_FAILURE(status) || s == nullptr) {
        return nullptr;  // at the end: there is nothing to copy
    }
    currentString = *s;
    // A UnicodeString reports a failed allocation by turning bogus, so the copy has to be checked
    // before its length is used.
    if (currentString.isBogus()) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    int32_t length = currentString.length();
    // One byte more than the length leaves room for the terminating NUL.
    ensureCharsCapacity(length + 1, status);
    if (U_FAILURE(status)) {
        // The buffer fell back to its inline 32 bytes, too small for this
        // element: report the failure rather than truncate or overrun.
        return nullptr;
    }
    if (resultLength != nullptr) {
        *resultLength = length;
    }
    currentString.extract(0, INT32_MAX, charBuffer, charBufferSize, US_INV);
    return charBuffer;
}

const UChar *StringEnumeration::unext(int32_t *resultLength, UErrorCode &status) {
    const UnicodeString *s = snext(status);
    if (U_FAILURE(status) || s == nullptr) {
        return nullptr;
    }
    currentString = *s;
    const UChar *buffer = currentString.getTerminatedBuffer();
    if (buffer == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    if (resultLength != nullptr) {
        *resultLength = currentString.length();
    }
    return buffer;
}

// Compares only the dynamic class, so two enumerations of the same class are equal whatever their
// contents or positions.
UBool StringEnumeration::operator==(const StringEnumeration &that) const {
    return getDynamicClassID() == that.getDynamicClassID();
}

UBool StringEnumeration::operator!=(const StringEnumeration &that) const { return !operator==(that); }

// Grows by at least half to keep reallocations rare: from 32 bytes, a request for 33 gets 48,
// while a request for 100 gets exactly 100. The old contents are not carried over, so call this
// before writing to charBuffer.
void StringEnumeration::ensureCharsCapacity(int32_t capacity, UErrorCode &status) {
    if (U_FAILURE(status) || capacity <= charBufferSize) {
        return;
    }
    // Computed in 64 bits because one and a half times a large int32_t size would overflow.
    int64_t grown = (int64_t)charBufferSize + charBufferSize / 2;
    if (capacity < grown && grown <= INT32_MAX) {
        capacity = (int32_t)grown;
    }
    if (charBuffer != inlineChars) {
        uprv_free(charBuffer);
    }
    charBuffer = static_cast<char *>(uprv_malloc((size_t)capacity));
    if (charBuffer == nullptr) {
        // The old block is already freed, so returning to the inline array keeps pointer and size
        // consistent and the destructor from freeing it again.
        charBuffer = inlineChars;
        charBufferSize = (int32_t)sizeof(inlineChars);
        status = U_MEMORY_ALLOCATION_ERROR;
    } else {
        charBufferSize = capacity;
    }
}

// Helper that widens an invariant-character string into currentString; a negative length means s
// is NUL-terminated.
UnicodeString *StringEnumeration::setChars(const char *s, int32_t length, UErrorCode &status) {
    if (U_FAILURE(status) || s == nullptr) {
        return nullptr;
    }
    if (length < 0) {
        size_t n = strlen(s);
        if (n >= (size_t)INT32_MAX) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        length = (int32_t)n;
    }
    if (currentString.isBogus()) {
        currentString.remove();  // a bogus string has no buffer to open
    }
    // A length of INT32_MAX is refused because adding one for the NUL would overflow.
    UChar *buffer = length < INT32_MAX ? currentString.getBuffer(length + 1) : nullptr;
    if (buffer == nullptr) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    u_charsToUChars(s, buffer, length);
    buffer[length] = 0;
    // Must pair with getBuffer(): until it is released with its new length, the string is not
    // usable.
    currentString.releaseBuffer(length);
    return &currentString;
}

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UStringEnumeration)

UStringEnumeration::UStringEnumeration(UEnumeration *_uenum) : uenum(_uenum) {}

UStringEnumeration::~UStringEnumeration() { uenum_close(uenum); }

int32_t UStringEnumeration::count(UErrorCode &status) const { return uenum_count(uenum, &status); }

const UnicodeString *UStringEnumeration::snext(UErrorCode &status) {
    int32_t length = 0;
    const UChar *str = uenum_unext(uenum, &length, &status);
    // Null without a failure status marks the end and is passed on as such.
    if (str == nullptr || U_FAILURE(status)) {
        return nullptr;
    }
    currentString.setTo(str, length);
    if (currentString.isBogus()) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    return &currentString;
}

void UStringEnumeration::reset(UErrorCode &status) { uenum_reset(uenum, &status); }

U_NAMESPACE_END

namespace {

using U_NAMESPACE_QUALIFIER StringEnumeration;

StringEnumeration *adoptedOf(UEnumeration *en) { return static_cast<StringEnumeration *>(en->context); }

void ustrenumClose(UEnumeration *en) {
    // The adopted object goes first, because its pointer is read from en.
    delete adoptedOf(en);
    uprv_free(en);
}

int32_t ustrenumCount(UEnumeration *en, UErrorCode *ec) { return adoptedOf(en)->count(*ec); }

const UChar *ustrenumUnext(UEnumeration *en, int32_t *resultLength, UErrorCode *ec) {
    return adoptedOf(en)->unext(resultLength, *ec);
}

const char *ustrenumNext(UEnumeration *en, int32_t *resultLength, UErrorCode *ec) {
    return adoptedOf(en)->next(resultLength, *ec);
}

void ustrenumReset(UEnumeration *en, UErrorCode *ec) { adoptedOf(en)->reset(*ec); }

// Copied into each new wrapper; the context stays null here and is set per instance.
const UEnumeration kStringEnumerationTemplate = {
    nullptr, nullptr, ustrenumClose, ustrenumCount, ustrenumUnext, ustrenumNext, ustrenumReset,
};

}  // namespace

// Takes ownership of adopted even on failure: unless a wrapper is returned, the object is deleted,
// including when ec is null or already holds an error. Callers must not use or delete it
// afterwards.
U_CAPI UEnumeration *U_EXPORT2 uenum_openFromStringEnumeration(U_NAMESPACE_QUALIFIER StringEnumeration *adopted,
                                                                 UErrorCode *ec) {
    if (adopted == nullptr) {
        return nullptr;
    }
    UEnumeration *result = nullptr;
    if (ec != nullptr && U_SUCCESS(*ec)) {
        result = static_cast<UEnumeration *>(uprv_malloc(sizeof(UEnumeration)));
        if (result == nullptr) {
            *ec = U_MEMORY_ALLOCATION_ERROR;
        } else {
            *result = kStringEnumerationTemplate;
            result->context = adopted;
        }
    }
    if (result == nullptr) {
        delete adopted;
    }
    return result;
}
