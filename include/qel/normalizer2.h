/*
 * Normalizer2: normalization of UnicodeStrings in the Unicode normalization
 * forms (UAX #15) and in FCD/FCC, and FilteredNormalizer2, which normalizes
 * only the characters of a UnicodeSet.
 */
#ifndef QEL_NORMALIZER2_H
#define QEL_NORMALIZER2_H

#include "qel/utypes.h"
#include "qel/unorm2.h"

#ifdef __cplusplus
#include "qel/uniset.h"
#include "qel/unistr.h"
#include "qel/uobject.h"

U_NAMESPACE_BEGIN

/** A normalizer of one form; the built-in ones are shared and immutable. */
class U_COMMON_API Normalizer2 : public UObject {
public:
    ~Normalizer2() override;

    /**
     * The shared normalizer of the built-in data "nfc", "nfkc" or "nfkc_cf"
     * in mode; packageName must be null. Do not delete it.
     */
    static const Normalizer2 *getInstance(const char *packageName, const char *name, UNormalization2Mode mode,
                                          UErrorCode &errorCode);

    /** Returns the normalization of src in dest (bogus on failure); src and dest must differ. */
    virtual UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest,
                                     UErrorCode &errorCode) const = 0;
    /** Appends the normalization of second to first (normalized), repairing the seam. */
    virtual UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                                    UErrorCode &errorCode) const = 0;
    /** Appends second (normalized) to first (normalized), repairing the seam. */
    virtual UnicodeString &append(UnicodeString &first, const UnicodeString &second,
                                  UErrorCode &errorCode) const = 0;
    /** True when s is normalized. */
    virtual UBool isNormalized(const UnicodeString &s, UErrorCode &errorCode) const = 0;
    /** Quick check: yes, no, or maybe (composing forms only). */
    virtual UNormalizationCheckResult quickCheck(const UnicodeString &s, UErrorCode &errorCode) const = 0;
    /** Length of the prefix of s that is certainly normalized. */
    virtual int32_t spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const = 0;
    /** True when c starts a piece that normalizes independently of what precedes. */
    virtual UBool hasBoundaryBefore(UChar32 c) const = 0;
    /** True when what follows c never interacts with it. */
    virtual UBool hasBoundaryAfter(UChar32 c) const = 0;
    /** True when c is unchanged by normalization whatever surrounds it. */
    virtual UBool isInert(UChar32 c) const = 0;
};

/**
 * Applies a normalizer only to the characters of a set and copies the
 * others. Neither the normalizer nor the set is owned; both must outlive it.
 */
class U_COMMON_API FilteredNormalizer2 : public Normalizer2 {
public:
    /** Wraps n2 with the filter set filterSet. */
    FilteredNormalizer2(const Normalizer2 &n2, const UnicodeSet &filterSet) : norm2(n2), set(filterSet) {}
    ~FilteredNormalizer2() override;

    /** See Normalizer2::normalize. */
    UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest, UErrorCode &errorCode) const override;
    /** See Normalizer2::normalizeSecondAndAppend. */
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                            UErrorCode &errorCode) const override;
    /** See Normalizer2::append. */
    UnicodeString &append(UnicodeString &first, const UnicodeString &second, UErrorCode &errorCode) const override;
    /** See Normalizer2::isNormalized. */
    UBool isNormalized(const UnicodeString &s, UErrorCode &errorCode) const override;
    /** See Normalizer2::quickCheck. */
    UNormalizationCheckResult quickCheck(const UnicodeString &s, UErrorCode &errorCode) const override;
    /** See Normalizer2::spanQuickCheckYes. */
    int32_t spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const override;
    /** True when c is outside the set, else the wrapped normalizer's answer. */
    UBool hasBoundaryBefore(UChar32 c) const override;
    /** True when c is outside the set, else the wrapped normalizer's answer. */
    UBool hasBoundaryAfter(UChar32 c) const override;
    /** True when c is outside the set, else the wrapped normalizer's answer. */
    UBool isInert(UChar32 c) const override;

    /** The class ID of FilteredNormalizer2. */
    UOBJECT_DECLARE_RTTI();

private:
    UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest, USetSpanCondition spanCondition,
                             UErrorCode &errorCode) const;
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second, UBool doNormalize,
                                            UErrorCode &errorCode) const;

    const Normalizer2 &norm2;
    const UnicodeSet &set;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif
