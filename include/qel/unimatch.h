/*
 * qel: UnicodeMatcher, the interface of objects that match themselves
 * against editable text (rule-based transformations use it; UnicodeSet is
 * one).
 */
#ifndef QEL_UNIMATCH_H
#define QEL_UNIMATCH_H

#include "qel/utypes.h"

/** How far a matcher matched the text. */
typedef enum UMatchDegree {
    /** The text at the offset does not match. */
    U_MISMATCH = 0,
    /** The text matches up to the limit and more text could complete the match (incremental mode). */
    U_PARTIAL_MATCH = 1,
    /** The text matches; the offset was moved past the match. */
    U_MATCH = 2
} UMatchDegree;

#ifdef __cplusplus

#include "qel/uobject.h"

U_NAMESPACE_BEGIN

class Replaceable;
class UnicodeString;
class UnicodeSet;

/**
 * An object that matches itself against text. Not a UObject itself: it is
 * the second base of classes rooted in UObject.
 */
class U_COMMON_API UnicodeMatcher {
public:
    virtual ~UnicodeMatcher();

    /**
     * Matches at offset, towards limit (offset > limit matches backward).
     * On U_MATCH, offset is moved past the match (before it when backward).
     * With incremental, a match cut off by limit is U_PARTIAL_MATCH.
     */
    virtual UMatchDegree matches(const Replaceable &text, int32_t &offset, int32_t limit,
                                 UBool incremental) = 0;

    /**
     * Replaces result with the pattern of this matcher; with
     * escapeUnprintable, characters outside U+0020..U+007E are escaped.
     * Returns result.
     */
    virtual UnicodeString &toPattern(UnicodeString &result, UBool escapeUnprintable = FALSE) const = 0;

    /** True when the matcher may match text starting with a unit whose low byte is v. */
    virtual UBool matchesIndexValue(uint8_t v) const = 0;

    /** Adds to toUnionTo every code point and string this matcher can match. */
    virtual void addMatchSetTo(UnicodeSet &toUnionTo) const = 0;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_UNIMATCH_H */
