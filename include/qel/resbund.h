/*
 * qel: ResourceBundle, the class form of a resource bundle handle
 * (UResourceBundle of qel/ures.h). Every member forwards to the ures_
 * function of the same meaning and wraps its result in a UnicodeString, a
 * Locale or a new ResourceBundle.
 */
#ifndef QEL_RESBUND_H
#define QEL_RESBUND_H

#include "qel/locid.h"
#include "qel/unistr.h"
#include "qel/ures.h"
#include "qel/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/**
 * A resource bundle, or one resource of a bundle: a table, an array, a
 * string, an integer, an integer vector or a binary.
 *
 * The object owns one UResourceBundle handle; it is empty (no handle) when
 * opening failed or when it was made from a null handle, and every getter
 * then reports what the ures_ function reports for a null handle
 * (U_ILLEGAL_ARGUMENT_ERROR, or null, 0, -1, URES_NONE).
 *
 * Strings are read-only aliases of the text inside the loaded bundle data:
 * they stay valid while the data is loaded (until u_cleanup), also after
 * this object is gone. Sub-resources (get, getNext, getWithFallback) hold
 * their own reference on the data and outlive the object they came from.
 *
 * An object is not safe for use by two threads at once (its handle keeps
 * an iteration position), except getLocale(), which may be called from
 * several threads on one object.
 */
class U_COMMON_API ResourceBundle : public UObject {
public:
    /**
     * The bundle of locale in the package packageName (null: the library's
     * own package), with fallback (ures_open).
     */
    ResourceBundle(const char *packageName, const Locale &locale, UErrorCode &err);

    /**
     * The bundle of locale in the package path (ures_openU); an empty path
     * names the library's own package. A path of characters outside the
     * invariant set is converted with the default converter.
     */
    ResourceBundle(const UnicodeString &path, const Locale &locale, UErrorCode &err);

    /** The bundle of the default locale in the package path. */
    ResourceBundle(const UnicodeString &path, UErrorCode &err);

    /** The bundle of the default locale in the library's own package. */
    ResourceBundle(UErrorCode &err);

    /**
     * A copy of the flat handle res (the caller keeps res and closes it);
     * a null res gives an empty object without an error.
     */
    ResourceBundle(UResourceBundle *res, UErrorCode &status);

    /** A copy with its own handle; a copy that fails is empty (never reported). */
    ResourceBundle(const ResourceBundle &original);

    /** Closes the handle. */
    virtual ~ResourceBundle();

    /**
     * Makes this a copy of other (as the copy constructor does); the locale
     * kept by getLocale() is forgotten. Self-assignment changes nothing.
     */
    ResourceBundle &operator=(const ResourceBundle &other);

    /** A new copy on the library's heap, or null when memory runs out. */
    ResourceBundle *clone() const;

    /** The item count of a table or array, 1 for other kinds, 0 when empty. */
    int32_t getSize() const;

    /**
     * The string of a string resource; an empty string and
     * U_RESOURCE_TYPE_MISMATCH for other kinds.
     */
    UnicodeString getString(UErrorCode &status) const;

    /** The bytes of a binary resource and their count in len (ures_getBinary). */
    const uint8_t *getBinary(int32_t &len, UErrorCode &status) const;

    /** The values of an integer vector and their count in len (ures_getIntVector). */
    const int32_t *getIntVector(int32_t &len, UErrorCode &status) const;

    /** The unsigned 28-bit value of an integer resource (ures_getUInt). */
    uint32_t getUInt(UErrorCode &status) const;

    /** The signed 28-bit value of an integer resource (ures_getInt). */
    int32_t getInt(UErrorCode &status) const;

    /** True while the iteration (getNext, getNextString) has items left. */
    UBool hasNext() const;

    /** Restarts the iteration at the first item. */
    void resetIterator();

    /** The key of this resource in its table, or null. */
    const char *getKey() const;

    /** The locale the data came from, as ures_getName reports it; null when empty. */
    const char *getName() const;

    /** The kind of the resource; URES_NONE when empty. */
    UResType getType() const;

    /** The next item of the iteration; U_INDEX_OUTOFBOUNDS_ERROR past the end. */
    ResourceBundle getNext(UErrorCode &status);

    /** The next string of the iteration (ures_getNextString). */
    UnicodeString getNextString(UErrorCode &status);

    /** The next string and, for a table, its key in *key (ures_getNextString). */
    UnicodeString getNextString(const char **key, UErrorCode &status);

    /** The item at a position (ures_getByIndex). */
    ResourceBundle get(int32_t index, UErrorCode &status) const;

    /** The string at a position (ures_getStringByIndex). */
    UnicodeString getStringEx(int32_t index, UErrorCode &status) const;

    /**
     * The item key of a table (ures_getByKey: a top-level bundle looks in
     * its parents' top-level tables).
     */
    ResourceBundle get(const char *key, UErrorCode &status) const;

    /**
     * The item key at any depth, looked up under the same path in every
     * parent bundle (ures_getByKeyWithFallback).
     */
    ResourceBundle getWithFallback(const char *key, UErrorCode &status);

    /** The string item key of a table (ures_getStringByKey). */
    UnicodeString getStringEx(const char *key, UErrorCode &status) const;

    /** The bundle's "Version" string, "0" when it has none (ures_getVersionNumber). */
    const char *getVersionNumber() const;

    /** The "Version" string parsed as a dotted version (ures_getVersion). */
    void getVersion(UVersionInfo versionInfo) const;

    /**
     * The locale the data came from (ures_getLocale), built on the first
     * call and kept until the object is destroyed or assigned; the default
     * locale when memory runs out.
     */
    const Locale &getLocale() const;

    /**
     * A new Locale of ures_getLocaleByType: ULOC_ACTUAL_LOCALE (where the
     * data came from) or ULOC_VALID_LOCALE (what the bundle was opened for).
     */
    const Locale getLocale(ULocDataLocaleType type, UErrorCode &status) const;

    UOBJECT_DECLARE_RTTI();

private:
    ResourceBundle() = delete;
    void constructForLocale(const UnicodeString &path, const Locale &locale, UErrorCode &error);

    UResourceBundle *fResource;
    /** Built by getLocale(), published under the global mutex. */
    mutable Locale *fLocale;
};

U_NAMESPACE_END

#endif /* __cplusplus */

#endif /* QEL_RESBUND_H */
