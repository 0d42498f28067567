/*
 * LocaleBased: the valid and actual locale of some locale data (a break
 * iterator, a collator of the sibling library), kept in two caller-owned
 * buffers of ULOC_FULLNAME_CAPACITY bytes.
 */
#ifndef QEL_LOCBASED_H
#define QEL_LOCBASED_H

#include "qel/locid.h"
#include "qel/uobject.h"

U_NAMESPACE_BEGIN

class U_COMMON_API LocaleBased : public UMemory {
public:
    /** Uses validAlias and actualAlias (each ULOC_FULLNAME_CAPACITY bytes, or null) as the two buffers. */
    inline LocaleBased(char *validAlias, char *actualAlias) : valid(validAlias), actual(actualAlias) {}
    /** The same over read-only buffers (setLocaleIDs must not be called). */
    inline LocaleBased(const char *validAlias, const char *actualAlias)
        : valid(const_cast<char *>(validAlias)), actual(const_cast<char *>(actualAlias)) {}

    /**
     * The locale of type ULOC_ACTUAL_LOCALE or ULOC_VALID_LOCALE; the root
     * locale when its buffer is null; any other type:
     * U_ILLEGAL_ARGUMENT_ERROR and the root locale.
     */
    Locale getLocale(ULocDataLocaleType type, UErrorCode &status) const;

    /** The identifier of that type (null when its buffer is null); other types: U_ILLEGAL_ARGUMENT_ERROR, null. */
    const char *getLocaleID(ULocDataLocaleType type, UErrorCode &status) const;

    /**
     * Copies each non-null identifier into its buffer; an identifier longer
     * than ULOC_FULLNAME_CAPACITY - 1 bytes is cut to fit.
     */
    void setLocaleIDs(const char *valid, const char *actual);

    /** setLocaleIDs with the full names of the two locales. */
    void setLocaleIDs(const Locale &valid, const Locale &actual);

private:
    char *valid;
    char *actual;
};

U_NAMESPACE_END

#endif /* QEL_LOCBASED_H */
