/*
 * UnicodeFunctor, UnicodeMatcher and UnicodeFilter: the defaults of the
 * matcher classes and their class IDs.
 */
#include "qel/unifilt.h"

#include "qel/rep.h"
#include "qel/utf16.h"

U_NAMESPACE_BEGIN

UnicodeMatcher::~UnicodeMatcher() {}

UnicodeFunctor::~UnicodeFunctor() {}

UClassID UnicodeFunctor::getStaticClassID() {
    static char classID = 0;
    return (UClassID)&classID;
}

UnicodeMatcher *UnicodeFunctor::toMatcher() const { return nullptr; }

UnicodeReplacer *UnicodeFunctor::toReplacer() const { return nullptr; }

UnicodeFilter::~UnicodeFilter() {}

UClassID UnicodeFilter::getStaticClassID() {
    static char classID = 0;
    return (UClassID)&classID;
}

UnicodeMatcher *UnicodeFilter::toMatcher() const {
    return const_cast<UnicodeFilter *>(this);
}

void UnicodeFilter::setData(const TransliterationRuleData *) {}

UMatchDegree UnicodeFilter::matches(const Replaceable &text, int32_t &offset, int32_t limit, UBool incremental) {
    UChar32 c;
    if (offset < limit && contains(c = text.char32At(offset))) {
        offset += U16_LENGTH(c);
        return U_MATCH;
    }
    if (offset > limit && contains(c = text.char32At(offset))) {
        // Backward: move to the start of the preceding code point. char32At
        // at the trail of a pair gives the pair, so step back over its lead
        // unit too.
        --offset;
        if (offset >= 0) {
            offset -= U16_LENGTH(text.char32At(offset)) - 1;
        }
        return U_MATCH;
    }
    if (incremental && offset == limit) {
        return U_PARTIAL_MATCH;
    }
    return U_MISMATCH;
}

U_NAMESPACE_END
