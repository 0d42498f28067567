// A stand-in for the alias table until cnvalias.qel is in the data
// package: the names of the built-in converters and a few aliases of
// them, compared in the loose comparison form.

#include "conversion/ucnv_io.h"

#include "foundation/cstring.h"

namespace {

struct Alias {
    const char *alias;
    const char *name;
};

const Alias kAliases[] = {
    {"UTF-8", "UTF-8"},         {"ISO-8859-1", "ISO-8859-1"}, {"latin1", "ISO-8859-1"},
    {"l1", "ISO-8859-1"},       {"cp819", "ISO-8859-1"},      {"US-ASCII", "US-ASCII"},
    {"ascii", "US-ASCII"},      {"ANSI_X3.4-1968", "US-ASCII"}, {"cp367", "US-ASCII"},
    {"csASCII", "US-ASCII"},
};

const char *const kConverters[] = {"UTF-8", "ISO-8859-1", "US-ASCII"};

}  // namespace

U_CAPI char *U_EXPORT2 ucnv_io_stripASCIIForCompare(char *dst, const char *name) {
    char *d = dst;
    // A digit 1..9 starts a number in which zeros are kept; a zero before
    // another digit outside such a number is a leading zero and dropped.
    bool afterDigit = false;
    for (const char *s = name; *s != 0; ++s) {
        char c = *s;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            *d++ = (char)(c | 0x20);
            afterDigit = false;
        } else if (c >= '1' && c <= '9') {
            *d++ = c;
            afterDigit = true;
        } else if (c == '0') {
            if (!afterDigit && s[1] >= '0' && s[1] <= '9') {
                continue;
            }
            *d++ = c;
        } else {
            afterDigit = false;
        }
    }
    *d = 0;
    return dst;
}

U_CFUNC const char *ucnv_io_getConverterName(const char *alias, UBool *containsOption, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    if (alias == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    if (uprv_strlen(alias) >= UCNV_IO_MAX_NAME_LENGTH) {
        return nullptr;
    }
    char key[UCNV_IO_MAX_NAME_LENGTH], form[UCNV_IO_MAX_NAME_LENGTH];
    ucnv_io_stripASCIIForCompare(key, alias);
    for (const Alias &a : kAliases) {
        if (uprv_strcmp(key, ucnv_io_stripASCIIForCompare(form, a.alias)) == 0) {
            if (containsOption != nullptr) {
                *containsOption = FALSE;
            }
            return a.name;
        }
    }
    return nullptr;
}

U_CFUNC uint16_t ucnv_io_countKnownConverters(UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    return (uint16_t)(sizeof kConverters / sizeof kConverters[0]);
}

U_CAPI UEnumeration *U_EXPORT2 ucnv_openAllNames(UErrorCode *pErrorCode) {
    return uenum_openCharStringsEnumeration(kConverters, (int32_t)(sizeof kConverters / sizeof kConverters[0]),
                                            pErrorCode);
}
