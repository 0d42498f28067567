// LocaleBased: the valid/actual locale pair of locale data.

#include "locale/locbased.h"

#include "foundation/cstring.h"

// Reads and writes a pair of locale identifiers held in buffers that belong to the caller. Reads
// hand out the buffer itself, so a later setLocaleIDs changes the text behind a pointer obtained
// earlier from getLocaleID.
U_NAMESPACE_BEGIN

namespace {

// The buffers hold ULOC_FULLNAME_CAPACITY bytes: a longer identifier is
// cut instead of written past them.
void copyID(char *dest, const char *id) {
    // A null id leaves the identifier already in dest as it was.
    if (dest == nullptr || id == nullptr) {
        return;
    }
    // i ends at ULOC_FULLNAME_CAPACITY - 1 at most, which leaves the last byte for the NUL.
    int32_t i = 0;
    for (; i < ULOC_FULLNAME_CAPACITY - 1 && id[i] != 0; ++i) {
        dest[i] = id[i];
    }
    dest[i] = 0;
}

}  // namespace

Locale LocaleBased::getLocale(ULocDataLocaleType type, UErrorCode &status) const {
    const char *id = getLocaleID(type, status);
    return id != nullptr ? Locale::createFromName(id) : Locale::getRoot();
}

const char *LocaleBased::getLocaleID(ULocDataLocaleType type, UErrorCode &status) const {
    if (U_FAILURE(status)) {
        return nullptr;
    }
    switch (type) {
    case ULOC_VALID_LOCALE:
        return valid;
    case ULOC_ACTUAL_LOCALE:
        return actual;
    default:
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
}

void LocaleBased::setLocaleIDs(const char *validID, const char *actualID) {
    copyID(valid, validID);
    copyID(actual, actualID);
}

void LocaleBased::setLocaleIDs(const Locale &validLocale, const Locale &actualLocale) {
    copyID(valid, validLocale.getName());
    copyID(actual, actualLocale.getName());
}

U_NAMESPACE_END
