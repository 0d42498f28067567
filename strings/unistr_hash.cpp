// Hash-table helpers for UnicodeString keys and values.

#include "strings/unistr_hash.h"

#include "qel/unistr.h"

using U_NAMESPACE_QUALIFIER UnicodeString;

// Callbacks for a hash table that stores UnicodeString objects behind untyped pointers: the casts
// are unchecked, so such a table must hold nothing else, and keys that compare equal must hash
// alike or lookups would miss them.
U_CAPI int32_t U_EXPORT2 uhash_hashUnicodeString(const UHashTok key) {
    const UnicodeString *str = static_cast<const UnicodeString *>(key.pointer);
    return str == nullptr ? 0 : str->hashCode();
}

U_CAPI UBool U_EXPORT2 uhash_compareUnicodeString(const UHashTok key1, const UHashTok key2) {
    const UnicodeString *str1 = static_cast<const UnicodeString *>(key1.pointer);
    const UnicodeString *str2 = static_cast<const UnicodeString *>(key2.pointer);
    // Identity also settles two nulls, so the next test has at most one null left to reject before
    // both are dereferenced.
    if (str1 == str2) {
        return TRUE;
    }
    if (str1 == nullptr || str2 == nullptr) {
        return FALSE;
    }
    return *str1 == *str2;
}

U_CAPI void U_EXPORT2 uhash_deleteUnicodeString(void *obj) { delete static_cast<UnicodeString *>(obj); }
