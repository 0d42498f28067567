/*
 * Normalization of UTF-16 text in the Unicode normalization forms (UAX #15):
 * NFC, NFD, NFKC, NFKD, NFKC_Casefold, and the FCD and FCC forms, through
 * shared UNormalizer2 objects (Normalizer2 in the C++ API).
 */
#ifndef QEL_UNORM2_H
#define QEL_UNORM2_H

#include "qel/utypes.h"
#include "qel/uset.h"

/** Result of a quick check. */
typedef enum UNormalizationCheckResult {
    /** The text is not normalized. */
    UNORM_NO,
    /** The text is normalized. */
    UNORM_YES,
    /** The text may be normalized; only the full check tells. */
    UNORM_MAYBE
} UNormalizationCheckResult;

/** Which normalizer of a data item unorm2_getInstance returns. */
typedef enum UNormalization2Mode {
    /** Decomposition followed by canonical composition (NFC, NFKC, NFKC_Casefold). */
    UNORM2_COMPOSE,
    /** Full decomposition (NFD, NFKD). */
    UNORM2_DECOMPOSE,
    /** The FCD form: canonical order of each decomposition, without normalizing. */
    UNORM2_FCD,
    /** Composition of only adjacent characters (FCC). */
    UNORM2_COMPOSE_CONTIGUOUS
} UNormalization2Mode;

/** A normalizer: shared (unorm2_getInstance) or filtered (unorm2_openFiltered). */
struct UNormalizer2;
typedef struct UNormalizer2 UNormalizer2;

/**
 * Returns the shared normalizer of the built-in data "nfc", "nfkc" or
 * "nfkc_cf" in the given mode. packageName must be null. Other names, a
 * package or an unknown mode give U_UNSUPPORTED_ERROR. Do not close it.
 */
U_CAPI const UNormalizer2 *U_EXPORT2 unorm2_getInstance(const char *packageName, const char *name,
                                                        UNormalization2Mode mode, UErrorCode *pErrorCode);

/**
 * Opens a normalizer that applies norm2 only to the characters of filterSet
 * and copies the others. Both must outlive it. Close it with unorm2_close.
 */
U_CAPI UNormalizer2 *U_EXPORT2 unorm2_openFiltered(const UNormalizer2 *norm2, const USet *filterSet,
                                                   UErrorCode *pErrorCode);

/** Closes a normalizer from unorm2_openFiltered; null is ignored. */
U_CAPI void U_EXPORT2 unorm2_close(UNormalizer2 *norm2);

/**
 * Writes the normalization of src (length -1: NUL-terminated) to dest and
 * returns its length (U_BUFFER_OVERFLOW_ERROR when it does not fit). src and
 * dest must not overlap.
 */
U_CAPI int32_t U_EXPORT2 unorm2_normalize(const UNormalizer2 *norm2, const UChar *src, int32_t length,
                                          UChar *dest, int32_t capacity, UErrorCode *pErrorCode);

/**
 * Appends the normalization of second to first, which must be normalized,
 * repairing the seam; returns the new length of first. The strings must not
 * overlap.
 */
U_CAPI int32_t U_EXPORT2 unorm2_normalizeSecondAndAppend(const UNormalizer2 *norm2, UChar *first,
                                                         int32_t firstLength, int32_t firstCapacity,
                                                         const UChar *second, int32_t secondLength,
                                                         UErrorCode *pErrorCode);

/**
 * Appends second, which must be normalized, to first, which must be
 * normalized, repairing the seam; returns the new length of first. The
 * strings must not overlap.
 */
U_CAPI int32_t U_EXPORT2 unorm2_append(const UNormalizer2 *norm2, UChar *first, int32_t firstLength,
                                       int32_t firstCapacity, const UChar *second, int32_t secondLength,
                                       UErrorCode *pErrorCode);

/** Returns true when s (length -1: NUL-terminated) is normalized. */
U_CAPI UBool U_EXPORT2 unorm2_isNormalized(const UNormalizer2 *norm2, const UChar *s, int32_t length,
                                           UErrorCode *pErrorCode);

/** Quick check of s: yes, no, or (composing modes) maybe. */
U_CAPI UNormalizationCheckResult U_EXPORT2 unorm2_quickCheck(const UNormalizer2 *norm2, const UChar *s,
                                                             int32_t length, UErrorCode *pErrorCode);

/** Returns the length of the prefix of s that is certainly normalized. */
U_CAPI int32_t U_EXPORT2 unorm2_spanQuickCheckYes(const UNormalizer2 *norm2, const UChar *s, int32_t length,
                                                  UErrorCode *pErrorCode);

/** True when c starts a piece that normalizes independently of what precedes. */
U_CAPI UBool U_EXPORT2 unorm2_hasBoundaryBefore(const UNormalizer2 *norm2, UChar32 c);

/** True when what follows c never interacts with it. */
U_CAPI UBool U_EXPORT2 unorm2_hasBoundaryAfter(const UNormalizer2 *norm2, UChar32 c);

/** True when c is unchanged by normalization whatever surrounds it. */
U_CAPI UBool U_EXPORT2 unorm2_isInert(const UNormalizer2 *norm2, UChar32 c);

#endif
