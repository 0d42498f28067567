// The Normalizer2 mode classes over one Normalizer2Impl, the no-op and
// filtered normalizers, the per-name cache of the built-in data and the
// unorm2_ flat API.
#include "qel/normalizer2.h"

#include "foundation/cmemory.h"
#include "foundation/singleton.h"
#include "foundation/ucln_cmn.h"
#include "foundation/umutex.h"
#include "normalization/normalizer2impl.h"
#include "normalization/normalizer2modes.h"
#include "qel/unorm.h"
#include "qel/ustring.h"

#include <string.h>

// Turns text into normalized form, or tests whether it already is, over three data items that are
// loaded on first use and then shared. A factory call finds the item's Norm2AllModes through its
// singleton and returns the address of one of the mode objects inside it. The string methods of
// those modes check their arguments and pass raw UChar ranges to the shared Normalizer2Impl, with
// a ReorderingBuffer collecting output. FilteredNormalizer2 wraps another normalizer and applies
// it just to the spans of a set, while the no-op normalizer copies text as it is. The flat
// functions wrap caller memory in UnicodeString aliases and end up in the same methods. The
// returned instances belong to the singletons and live until library cleanup.
U_NAMESPACE_BEGIN

Normalizer2::~Normalizer2() {}

// ---------------------------------------------------------------------------
// Normalizer2WithImpl

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Normalizer2WithImpl)

Normalizer2WithImpl::~Normalizer2WithImpl() {}

// A source without a readable buffer, or one that is the destination itself, is refused and dest
// becomes bogus. In the second case dest is src, so the caller's text is lost as well.
UnicodeString &Normalizer2WithImpl::normalize(const UnicodeString &src, UnicodeString &dest,
                                              UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) {
        dest.setToBogus();
        return dest;
    }
    const UChar *sArray = src.getBuffer();
    if (&dest == &src || sArray == nullptr) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        dest.setToBogus();
        return dest;
    }
    // The buffer works on whatever dest already holds, so old content must go before it is
    // constructed. The source length is just a first guess at the capacity, since a normalized
    // string can be longer or shorter than its source.
    dest.remove();
    ReorderingBuffer buffer(impl, dest);
    if (buffer.init(src.length(), errorCode)) normalize(sArray, sArray + src.length(), buffer, errorCode);
    return dest;
}

// Shared body of the two public methods below. The buffer starts on top of the text in first, so
// characters at the seam can still be reordered or composed with the start of second. With
// doNormalize false, second is taken to be normalized already and the work is about the seam.
// Unlike normalize(), the argument checks leave first as it was.
UnicodeString &Normalizer2WithImpl::normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                                             UBool doNormalize, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return first;
    const UChar *secondArray = second.getBuffer();
    if (&first == &second || secondArray == nullptr || first.isBogus()) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return first;
    }
    ReorderingBuffer buffer(impl, first);
    if (buffer.init(first.length() + second.length(), errorCode))
        normalizeAndAppend(secondArray, secondArray + second.length(), doNormalize, buffer, errorCode);
    return first;
}

UnicodeString &Normalizer2WithImpl::normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                                             UErrorCode &errorCode) const {
    return normalizeSecondAndAppend(first, second, true, errorCode);
}

UnicodeString &Normalizer2WithImpl::append(UnicodeString &first, const UnicodeString &second,
                                           UErrorCode &errorCode) const {
    return normalizeSecondAndAppend(first, second, false, errorCode);
}

// Suits modes whose quick check has no "maybe": the text is normalized exactly when the yes-span
// reaches its end. ComposeNormalizer2 overrides this, because stopping at a "maybe" character does
// not prove that the text is wrong.
UBool Normalizer2WithImpl::isNormalized(const UnicodeString &s, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return false;
    const UChar *sArray = s.getBuffer();
    if (sArray == nullptr) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    const UChar *sLimit = sArray + s.length();
    return sLimit == spanQuickCheckYes(sArray, sLimit, errorCode);
}

// The qualified call bypasses virtual dispatch, so this answer comes from the span test above even
// in a subclass that overrides isNormalized(). A failure also comes out as UNORM_NO, which callers
// can tell apart just by errorCode.
UNormalizationCheckResult Normalizer2WithImpl::quickCheck(const UnicodeString &s, UErrorCode &errorCode) const {
    return Normalizer2WithImpl::isNormalized(s, errorCode) ? UNORM_YES : UNORM_NO;
}

// Converts the pointer result of the range overload into an index: a span that stops three units
// into the buffer gives 3. A failure gives 0, which is also a valid result for text whose first
// character is not a "yes".
int32_t Normalizer2WithImpl::spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return 0;
    const UChar *sArray = s.getBuffer();
    if (sArray == nullptr) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    return (int32_t)(spanQuickCheckYes(sArray, sArray + s.length(), errorCode) - sArray);
}

// Default for a mode that does not override it. ComposeNormalizer2 and DecomposeNormalizer2
// replace it with a lookup of the character's norm16 value.
UNormalizationCheckResult Normalizer2WithImpl::getQuickCheck(UChar32) const { return UNORM_YES; }

// ---------------------------------------------------------------------------
// Modes

DecomposeNormalizer2::~DecomposeNormalizer2() {}
ComposeNormalizer2::~ComposeNormalizer2() {}
FCDNormalizer2::~FCDNormalizer2() {}

// Gives a definite answer where quickCheck() may say UNORM_MAYBE. Passing false for the compose
// flag makes compose() compare its results with the source instead of producing output, so temp is
// just working space and is thrown away.
UBool ComposeNormalizer2::isNormalized(const UnicodeString &s, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return false;
    const UChar *sArray = s.getBuffer();
    if (sArray == nullptr) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    UnicodeString temp;
    ReorderingBuffer buffer(impl, temp);
    if (!buffer.init(5, errorCode)) return false;  // small scratch: only one piece at a time
    return impl.compose(sArray, sArray + s.length(), onlyContiguous, false, buffer, errorCode);
}

// The result starts at UNORM_YES and composeQuickCheck() lowers it through the pointer; the span
// end it returns is not needed here. Failures give UNORM_MAYBE, unlike the base class, which gives
// UNORM_NO.
UNormalizationCheckResult ComposeNormalizer2::quickCheck(const UnicodeString &s, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return UNORM_MAYBE;
    const UChar *sArray = s.getBuffer();
    if (sArray == nullptr) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return UNORM_MAYBE;
    }
    UNormalizationCheckResult qcResult = UNORM_YES;
    impl.composeQuickCheck(sArray, sArray + s.length(), onlyContiguous, &qcResult);
    return qcResult;
}

// The order of the tests matters. Values above 0xFF00 are "yes" characters with a combining class,
// so they must be taken out before the range test. What is left below minMaybeYes is "no". The
// rest is "maybe": for example 0xFEE6, which combines back and has class 0xE6 = 230, or 0xFF00
// itself, the Jamo V and T value, because those can join a preceding syllable part.
UNormalizationCheckResult ComposeNormalizer2::getQuickCheck(UChar32 c) const {
    uint16_t norm16 = impl.getNorm16(c);
    if (impl.isCompYesAndZeroCC(norm16) || norm16 > norm2layout::JAMO_VT) return UNORM_YES;
    if (norm16 < impl.getMinMaybeYes()) return UNORM_NO;
    return UNORM_MAYBE;
}

UNormalizationCheckResult DecomposeNormalizer2::getQuickCheck(UChar32 c) const {
    return impl.isDecompYes(impl.getNorm16(c)) ? UNORM_YES : UNORM_NO;
}

// Inert here means that the character does not decompose and has combining class 0, so it neither
// changes nor moves. In the maybe-yes range the low byte from 0xFE00 up is the class: 0xFE00
// passes with class 0, while 0xFEE6 fails with class 230. JAMO_VT (0xFF00) lies above that range
// and needs its own test.
UBool DecomposeNormalizer2::isInert(UChar32 c) const {
    uint16_t norm16 = impl.getNorm16(c);
    return norm16 < impl.getMinYesNo() || norm16 == norm2layout::JAMO_VT ||
           (impl.getMinMaybeYes() <= norm16 && norm16 <= norm2layout::MIN_NORMAL_MAYBE_YES);
}

// The comparison with the minimum code point answers for low characters without a trie lookup;
// getNorm16() runs just when it fails.
UBool ComposeNormalizer2::hasBoundaryBefore(UChar32 c) const {
    return c < impl.getMinCompNoMaybeCP() || impl.hasCompBoundaryBefore(c, impl.getNorm16(c));
}

// An FCD value holds the combining class of the first character of the decomposition in its high
// byte and that of the last one in its low byte. At most 0xFF therefore means lead class 0. U+00E0
// (a with grave) has 0x00E6, so there is a boundary before it; U+0300 has 0xE6E6, so there is
// none.
UBool FCDNormalizer2::hasBoundaryBefore(UChar32 c) const {
    return c < impl.getMinLcccCP() || impl.getFCD16(c) <= 0xFF;
}
// Trail class 0 always ends a reordering run. The value 1 (lead 0, trail 1) is accepted too,
// because no following non-zero class can be smaller than 1, so order cannot be violated. 0x0101
// fails both tests: its lead class is not 0, so the character itself depends on what precedes it.
UBool FCDNormalizer2::hasBoundaryAfter(UChar32 c) const {
    uint16_t fcd16 = impl.getFCD16(c);
    return fcd16 <= 1 || (fcd16 & 0xFF) == 0;
}
// Stricter than hasBoundaryAfter(): a value of 0 or 1 also forces the lead class to be 0, so the
// character has a boundary on both sides.
UBool FCDNormalizer2::isInert(UChar32 c) const { return impl.getFCD16(c) <= 1; }

// ---------------------------------------------------------------------------
// NoopNormalizer2

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(NoopNormalizer2)

NoopNormalizer2::~NoopNormalizer2() {}

// Applies the same argument rules as the real modes, so callers see the same errors whichever
// normalizer they hold. On an incoming failure dest stays untouched, whereas Normalizer2WithImpl
// makes it bogus.
UnicodeString &NoopNormalizer2::normalize(const UnicodeString &src, UnicodeString &dest,
                                          UErrorCode &errorCode) const {
    if (U_SUCCESS(errorCode)) {
        if (&dest != &src && !src.isBogus()) {
            dest = src;
        } else {
            errorCode = U_ILLEGAL_ARGUMENT_ERROR;
            dest.setToBogus();
        }
    }
    return dest;
}
UnicodeString &NoopNormalizer2::normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                                         UErrorCode &errorCode) const {
    if (U_SUCCESS(errorCode)) {
        // Appending a string to itself is well defined for UnicodeString.
        if (!first.isBogus() && !second.isBogus()) {
            first.append(second);
        } else {
            errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        }
    }
    return first;
}
// Differs from normalizeSecondAndAppend() above in refusing to append a string to itself.
UnicodeString &NoopNormalizer2::append(UnicodeString &first, const UnicodeString &second,
                                       UErrorCode &errorCode) const {
    if (U_SUCCESS(errorCode)) {
        if (&first != &second && !first.isBogus() && !second.isBogus()) {
            first.append(second);
        } else {
            errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        }
    }
    return first;
}
// With no text ever changed, each string counts as normalized and each position as a boundary.
// These methods neither read nor set errorCode, so a bogus string passes here without an error.
UBool NoopNormalizer2::isNormalized(const UnicodeString &, UErrorCode &) const { return true; }
UNormalizationCheckResult NoopNormalizer2::quickCheck(const UnicodeString &, UErrorCode &) const { return UNORM_YES; }
int32_t NoopNormalizer2::spanQuickCheckYes(const UnicodeString &s, UErrorCode &) const { return s.length(); }
UBool NoopNormalizer2::hasBoundaryBefore(UChar32) const { return true; }
UBool NoopNormalizer2::hasBoundaryAfter(UChar32) const { return true; }
UBool NoopNormalizer2::isInert(UChar32) const { return true; }

// ---------------------------------------------------------------------------
// FilteredNormalizer2

namespace {

// Splits s into alternating spans of code points in the filter set and not
// in it, beginning with the kind spanCondition names (an empty first span
// included); visit(start, limit, inSet) sees each in order and stops the
// walk by returning false. Returns whether it saw them all.
template <typename Visit>
bool forEachSpan(const UnicodeSet &set, const UnicodeString &s, USetSpanCondition spanCondition, Visit visit) {
    // With a set of lowercase letters and USET_SPAN_SIMPLE, "CDab" is visited as (0, 0, in), (0,
    // 2, out), (2, 4, in). Just the first span can be empty, because each later one begins with
    // the code point that ended the span before it; this is what makes the loop advance. An empty
    // string gets no visit and yields true.
    for (int32_t prevSpanLimit = 0; prevSpanLimit < s.length();) {
        int32_t spanLimit =
            prevSpanLimit + set.span(s.getBuffer() + prevSpanLimit, s.length() - prevSpanLimit, spanCondition);
        bool inSet = spanCondition != USET_SPAN_NOT_CONTAINED;
        if (!visit(prevSpanLimit, spanLimit, inSet)) return false;
        // The kind flips after each span. Whichever in-set condition the caller began with, later
        // in-set spans use USET_SPAN_SIMPLE.
        spanCondition = inSet ? USET_SPAN_NOT_CONTAINED : USET_SPAN_SIMPLE;
        prevSpanLimit = spanLimit;
    }
    return true;
}

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(FilteredNormalizer2)

FilteredNormalizer2::~FilteredNormalizer2() {}

UnicodeString &FilteredNormalizer2::normalize(const UnicodeString &src, UnicodeString &dest,
                                              UErrorCode &errorCode) const {
    uprv_checkCanGetBuffer(src, errorCode);
    if (U_FAILURE(errorCode)) {
        dest.setToBogus();
        return dest;
    }
    // Checked after the buffer tests and, unlike in Normalizer2WithImpl, without making dest
    // bogus, so the caller's string survives this error.
    if (&dest == &src) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return dest;
    }
    dest.remove();
    return normalize(src, dest, USET_SPAN_SIMPLE, errorCode);
}

// Alternating spans: in-set spans normalized, the others copied.
UnicodeString &FilteredNormalizer2::normalize(const UnicodeString &src, UnicodeString &dest,
                                              USetSpanCondition spanCondition, UErrorCode &errorCode) const {
    // Each in-set span is normalized on its own into tempDest and then appended. Normalizing
    // straight onto dest could compose or reorder across the seam and so alter text outside the
    // set. This overload does not clear dest, which normalizeSecondAndAppend() relies on to add to
    // existing text.
    UnicodeString tempDest;
    forEachSpan(set, src, spanCondition, [&](int32_t start, int32_t limit, bool inSet) {
        if (start == limit) return true;
        if (!inSet) {
            dest.append(src, start, limit - start);
            return true;
        }
        dest.append(norm2.normalize(src.tempSubStringBetween(start, limit), tempDest, errorCode));
        return U_SUCCESS(errorCode);
    });
    // The append calls report no error themselves; a bogus dest without an error code is the sign
    // that memory ran out.
    if (dest.isBogus() && U_SUCCESS(errorCode)) errorCode = U_MEMORY_ALLOCATION_ERROR;
    return dest;
}

UnicodeString &FilteredNormalizer2::normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                                             UErrorCode &errorCode) const {
    return normalizeSecondAndAppend(first, second, true, errorCode);
}

UnicodeString &FilteredNormalizer2::append(UnicodeString &first, const UnicodeString &second,
                                           UErrorCode &errorCode) const {
    return normalizeSecondAndAppend(first, second, false, errorCode);
}

// Only the text around the seam can interact, and only where both sides are in the set. With the
// set {b, c}, first "ab" and second "bca", prefixLimit is 2 and suffixStart is 1. The middle "b"
// is joined with "bc", giving "abbc", and the rest "a" is then added unchanged, for "abbca".
UnicodeString &FilteredNormalizer2::normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                                             UBool doNormalize, UErrorCode &errorCode) const {
    uprv_checkCanGetBuffer(first, errorCode);
    uprv_checkCanGetBuffer(second, errorCode);
    if (U_FAILURE(errorCode)) return first;
    if (&first == &second) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return first;
    }
    // With nothing to merge, the whole of second can take the plain path: the public normalize(),
    // or a straight copy when it is declared normalized.
    if (first.isEmpty()) {
        if (doNormalize) return normalize(second, first, errorCode);
        return first = second;
    }
    // Merge the in-set prefix of second with the in-set suffix of first.
    int32_t prefixLimit = set.span(second.getBuffer(), second.length(), USET_SPAN_SIMPLE);
    if (prefixLimit != 0) {
        // This is an alias into second, not a copy, so second must stay unchanged while it is in
        // use. The check above that first and second are different objects ensures that for writes
        // to first.
        UnicodeString prefix = second.tempSubString(0, prefixLimit);
        int32_t suffixStart = set.spanBack(first.getBuffer(), first.length(), USET_SPAN_SIMPLE);
        // All of first is in the set, so the wrapped normalizer may work on it directly. Otherwise
        // the in-set suffix is copied out, because characters before suffixStart must stay out of
        // the normalizer's reach.
        if (suffixStart == 0) {
            if (doNormalize) {
                norm2.normalizeSecondAndAppend(first, prefix, errorCode);
            } else {
                norm2.append(first, prefix, errorCode);
            }
        } else {
            UnicodeString middle(first, suffixStart, INT32_MAX);
            if (doNormalize) {
                norm2.normalizeSecondAndAppend(middle, prefix, errorCode);
            } else {
                norm2.append(middle, prefix, errorCode);
            }
            first.replace(suffixStart, INT32_MAX, middle);
        }
    }
    if (prefixLimit < second.length()) {
        UnicodeString rest = second.tempSubString(prefixLimit, INT32_MAX);
        if (doNormalize) {
            // The prefix span ended at prefixLimit, so rest begins with a character outside the
            // set. Starting with USET_SPAN_NOT_CONTAINED matches that and avoids an empty first
            // span.
            normalize(rest, first, USET_SPAN_NOT_CONTAINED, errorCode);
        } else {
            first.append(rest);
        }
    }
    if (first.isBogus() && U_SUCCESS(errorCode)) errorCode = U_MEMORY_ALLOCATION_ERROR;
    return first;
}

// Text outside the set is accepted as it is. The walk ends at the first in-set span that is not
// normalized or that fails, and the false from the visitor becomes the result.
UBool FilteredNormalizer2::isNormalized(const UnicodeString &s, UErrorCode &errorCode) const {
    uprv_checkCanGetBuffer(s, errorCode);
    if (U_FAILURE(errorCode)) return false;
    return forEachSpan(set, s, USET_SPAN_SIMPLE, [&](int32_t start, int32_t limit, bool inSet) {
        return !inSet || (norm2.isNormalized(s.tempSubStringBetween(start, limit), errorCode) && U_SUCCESS(errorCode));
    });
}

UNormalizationCheckResult FilteredNormalizer2::quickCheck(const UnicodeString &s, UErrorCode &errorCode) const {
    uprv_checkCanGetBuffer(s, errorCode);
    if (U_FAILURE(errorCode)) return UNORM_MAYBE;
    UNormalizationCheckResult result = UNORM_YES;
    forEachSpan(set, s, USET_SPAN_SIMPLE, [&](int32_t start, int32_t limit, bool inSet) {
        if (!inSet) return true;
        UNormalizationCheckResult qcResult = norm2.quickCheck(s.tempSubStringBetween(start, limit), errorCode);
        if (U_FAILURE(errorCode) || qcResult == UNORM_NO) {
            result = qcResult;
            return false;
        }
        // A "maybe" is remembered but does not end the walk, since a later span can still turn the
        // answer into "no". Later "yes" spans do not reset it: yes, maybe, yes gives UNORM_MAYBE.
        if (qcResult == UNORM_MAYBE) result = qcResult;
        return true;
    });
    return result;
}

int32_t FilteredNormalizer2::spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const {
    uprv_checkCanGetBuffer(s, errorCode);
    if (U_FAILURE(errorCode)) return 0;
    // The full length stands unless a span stops early. The wrapped normalizer counts from the
    // start of its substring, so start is added back: a stop at 2 inside the span 3 to 8 gives 5.
    int32_t result = s.length();
    forEachSpan(set, s, USET_SPAN_SIMPLE, [&](int32_t start, int32_t limit, bool inSet) {
        if (!inSet) return true;
        int32_t yesLimit = start + norm2.spanQuickCheckYes(s.tempSubStringBetween(start, limit), errorCode);
        if (U_FAILURE(errorCode) || yesLimit < limit) {
            result = yesLimit;
            return false;
        }
        return true;
    });
    return result;
}

// Characters outside the set are copied and never joined with their neighbours, so they count as
// boundaries and as inert whatever the wrapped normalizer would say.
UBool FilteredNormalizer2::hasBoundaryBefore(UChar32 c) const { return !set.contains(c) || norm2.hasBoundaryBefore(c); }
UBool FilteredNormalizer2::hasBoundaryAfter(UChar32 c) const { return !set.contains(c) || norm2.hasBoundaryAfter(c); }
UBool FilteredNormalizer2::isInert(UChar32 c) const { return !set.contains(c) || norm2.isInert(c); }

// ---------------------------------------------------------------------------
// Norm2AllModes and the factory

Norm2AllModes::~Norm2AllModes() {}

namespace {

TriStateSingleton nfcSingleton;
TriStateSingleton nfkcSingleton;
TriStateSingleton nfkc_cfSingleton;
SimpleSingleton noopSingleton;

// Deleting a Norm2AllModes also ends its embedded modes and its impl, so pointers handed out
// earlier by the factory become invalid. The type given to each wrapper must match the type the
// creator stored, since the slots hold untyped pointers.
UBool uprv_normalizer2_cleanup() {
    TriStateSingletonWrapper<Norm2AllModes>(nfcSingleton).deleteInstance();
    TriStateSingletonWrapper<Norm2AllModes>(nfkcSingleton).deleteInstance();
    TriStateSingletonWrapper<Norm2AllModes>(nfkc_cfSingleton).deleteInstance();
    SimpleSingletonWrapper<Normalizer2>(noopSingleton).deleteInstance();
    return true;
}

// Creators run outside the lock, possibly on several threads at once: the
// slot is written under it.
void registerCleanup() {
    // A null argument selects the library's global mutex. Registering again stores the same
    // function, so creators that race with each other do no harm.
    umtx_lock(nullptr);
    ucln_common_registerCleanup(UCLN_COMMON_NORMALIZER2, uprv_normalizer2_cleanup);
    umtx_unlock(nullptr);
}

// The context is the name of the data item, passed through the singleton as an untyped pointer. An
// object whose load failed is deleted here, so a caller gets either a fully loaded item or null
// with an error code.
void *createAllModes(const void *context, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    Norm2AllModes *allModes = new Norm2AllModes;
    if (allModes == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    allModes->impl.load(nullptr, static_cast<const char *>(context), errorCode);
    registerCleanup();
    if (U_FAILURE(errorCode)) {
        delete allModes;
        return nullptr;
    }
    return allModes;
}

void *createNoop(const void *, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    // Held as a Normalizer2 pointer before it becomes void *, because the singleton wrapper and
    // the cleanup convert it back to exactly that type.
    Normalizer2 *noop = new NoopNormalizer2;
    if (noop == nullptr) errorCode = U_MEMORY_ALLOCATION_ERROR;
    registerCleanup();
    return noop;
}

}  // namespace

// One load of "nfc" serves the NFC, NFD, FCD and FCC modes, which differ in the member they use
// and not in their data.
const Norm2AllModes *Norm2AllModes::getNFCInstance(UErrorCode &errorCode) {
    return TriStateSingletonWrapper<Norm2AllModes>(nfcSingleton).getInstance(createAllModes, "nfc", errorCode);
}
const Norm2AllModes *Norm2AllModes::getNFKCInstance(UErrorCode &errorCode) {
    return TriStateSingletonWrapper<Norm2AllModes>(nfkcSingleton).getInstance(createAllModes, "nfkc", errorCode);
}
const Norm2AllModes *Norm2AllModes::getNFKC_CFInstance(UErrorCode &errorCode) {
    return TriStateSingletonWrapper<Norm2AllModes>(nfkc_cfSingleton).getInstance(createAllModes, "nfkc_cf", errorCode);
}

namespace {

// A mode of a data item, or null when the item did not load.
template <typename Mode>
const Normalizer2 *modeOf(const Norm2AllModes *allModes, Mode Norm2AllModes::*mode) {
    // Without the null test, taking a member's address in a missing item would give an invalid
    // pointer that need not compare equal to null.
    return allModes != nullptr ? &(allModes->*mode) : nullptr;
}

// The FCD mode needs the FCD trie, built on first use.
const Normalizer2 *fcdModeOf(const Norm2AllModes *allModes, UErrorCode &errorCode) {
    if (allModes == nullptr) return nullptr;
    // Called for its effect; the returned trie is not used. It must happen before the mode is
    // handed out, because the FCD methods call getFCD16(), which has no way to report a failed
    // build.
    allModes->impl.getFCDTrie(errorCode);
    return U_SUCCESS(errorCode) ? &allModes->fcd : nullptr;
}

const Normalizer2Impl *implOf(const Norm2AllModes *allModes) {
    return allModes != nullptr ? &allModes->impl : nullptr;
}

}  // namespace

const Normalizer2 *Normalizer2Factory::getNFCInstance(UErrorCode &errorCode) {
    return modeOf(Norm2AllModes::getNFCInstance(errorCode), &Norm2AllModes::comp);
}
const Normalizer2 *Normalizer2Factory::getNFDInstance(UErrorCode &errorCode) {
    return modeOf(Norm2AllModes::getNFCInstance(errorCode), &Norm2AllModes::decomp);
}
const Normalizer2 *Normalizer2Factory::getFCDInstance(UErrorCode &errorCode) {
    return fcdModeOf(Norm2AllModes::getNFCInstance(errorCode), errorCode);
}
const Normalizer2 *Normalizer2Factory::getFCCInstance(UErrorCode &errorCode) {
    return modeOf(Norm2AllModes::getNFCInstance(errorCode), &Norm2AllModes::fcc);
}
const Normalizer2 *Normalizer2Factory::getNFKCInstance(UErrorCode &errorCode) {
    return modeOf(Norm2AllModes::getNFKCInstance(errorCode), &Norm2AllModes::comp);
}
const Normalizer2 *Normalizer2Factory::getNFKDInstance(UErrorCode &errorCode) {
    return modeOf(Norm2AllModes::getNFKCInstance(errorCode), &Norm2AllModes::decomp);
}
const Normalizer2 *Normalizer2Factory::getNFKC_CFInstance(UErrorCode &errorCode) {
    return modeOf(Norm2AllModes::getNFKC_CFInstance(errorCode), &Norm2AllModes::comp);
}
const Normalizer2 *Normalizer2Factory::getNoopInstance(UErrorCode &errorCode) {
    return SimpleSingletonWrapper<Normalizer2>(noopSingleton).getInstance(createNoop, nullptr, errorCode);
}
const Normalizer2Impl *Normalizer2Factory::getNFCImpl(UErrorCode &errorCode) {
    return implOf(Norm2AllModes::getNFCInstance(errorCode));
}
const Normalizer2Impl *Normalizer2Factory::getNFKCImpl(UErrorCode &errorCode) {
    return implOf(Norm2AllModes::getNFKCInstance(errorCode));
}
const Normalizer2Impl *Normalizer2Factory::getNFKC_CFImpl(UErrorCode &errorCode) {
    return implOf(Norm2AllModes::getNFKC_CFInstance(errorCode));
}

// Maps the legacy mode constants to instances. An unknown mode gets the no-op normalizer here,
// while Normalizer2::getInstance() reports U_UNSUPPORTED_ERROR for one.
const Normalizer2 *Normalizer2Factory::getInstance(UNormalizationMode mode, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    switch (mode) {
    case UNORM_NFD:
        return getNFDInstance(errorCode);
    case UNORM_NFKD:
        return getNFKDInstance(errorCode);
    case UNORM_NFC:
        return getNFCInstance(errorCode);
    case UNORM_NFKC:
        return getNFKCInstance(errorCode);
    case UNORM_FCD:
        return getFCDInstance(errorCode);
    default:  // UNORM_NONE and values outside the enumeration
        return getNoopInstance(errorCode);
    }
}

const UTrie2 *Normalizer2Factory::getFCDTrie(UErrorCode &errorCode) {
    const Normalizer2Impl *impl = getNFCImpl(errorCode);
    return impl != nullptr ? impl->getFCDTrie(errorCode) : nullptr;
}

const Normalizer2 *Normalizer2::getInstance(const char *packageName, const char *name, UNormalization2Mode mode,
                                            UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return nullptr;
    // Just the built-in items are served, so a package name is refused. The name must match
    // exactly: "nfc" is found, "NFC" is not.
    if (packageName != nullptr || name == nullptr) {
        errorCode = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
    const Norm2AllModes *allModes = nullptr;
    if (0 == strcmp(name, "nfc")) {
        allModes = Norm2AllModes::getNFCInstance(errorCode);
    } else if (0 == strcmp(name, "nfkc")) {
        allModes = Norm2AllModes::getNFKCInstance(errorCode);
    } else if (0 == strcmp(name, "nfkc_cf")) {
        allModes = Norm2AllModes::getNFKC_CFInstance(errorCode);
    } else {
        errorCode = U_UNSUPPORTED_ERROR;
    }
    if (allModes == nullptr) return nullptr;
    // Runs after the item is loaded, so an unknown mode is reported only once the data is there; a
    // load error takes precedence.
    switch (mode) {
    case UNORM2_COMPOSE:
        return &allModes->comp;
    case UNORM2_DECOMPOSE:
        return &allModes->decomp;
    case UNORM2_FCD:
        return fcdModeOf(allModes, errorCode);
    case UNORM2_COMPOSE_CONTIGUOUS:
        return &allModes->fcc;
    default:
        errorCode = U_UNSUPPORTED_ERROR;
        return nullptr;
    }
}

U_NAMESPACE_END

// ---------------------------------------------------------------------------
// Flat API

U_NAMESPACE_USE

namespace {

// True when [a, a + aLength) and [b, b + bLength) share memory.
bool overlaps(const UChar *a, int32_t aLength, const UChar *b, int32_t bLength) {
    if (a == nullptr || b == nullptr) return false;
    // Equal pointers count as an overlap even when a length is 0. Otherwise the byte ranges are
    // compared as half-open: four units at address 1000 end at 1008, so a string at 1006 overlaps
    // them and one at 1008 does not.
    if (a == b) return true;
    if (aLength <= 0 || bLength <= 0) return false;
    uintptr_t pa = (uintptr_t)a, pb = (uintptr_t)b;
    return pa < pb + (uintptr_t)bLength * sizeof(UChar) && pb < pa + (uintptr_t)aLength * sizeof(UChar);
}

inline const Normalizer2 *toN2(const UNormalizer2 *n) { return reinterpret_cast<const Normalizer2 *>(n); }

// Shared body of unorm2_normalizeSecondAndAppend() and unorm2_append(). A null first is accepted
// with capacity 0, which lets a caller ask for the needed length; a null second is refused even
// when its length is 0.
int32_t normalizeSecondAndAppend(const UNormalizer2 *norm2, UChar *first, int32_t firstLength, int32_t firstCapacity,
                                 const UChar *second, int32_t secondLength, UBool doNormalize,
                                 UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (second == nullptr || secondLength < -1 || firstCapacity < 0 || (first == nullptr && firstCapacity > 0) ||
        firstLength < -1 || norm2 == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // Any overlap of the two strings is rejected: the destination is written
    // while the source is read.
    int32_t realSecondLength = secondLength >= 0 ? secondLength : u_strlen(second);
    // The whole capacity of first counts, not just its current text, since the result may fill it.
    // For a NUL-terminated second the terminator is included, so "ab" covers three units.
    if (overlaps(first, firstCapacity, second, realSecondLength + (secondLength < 0 ? 1 : 0))) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    UnicodeString firstString(first, firstLength, firstCapacity);
    if (firstLength < 0 && firstString.isBogus()) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const Normalizer2 *n2 = toN2(norm2);
    // Normalizer2WithImpl defines the class ID and the mode classes define none of their own in
    // the code above, so they all match here. The no-op and filtered normalizers have their own
    // IDs and take the general path. The shortcut feeds the raw range to the impl without wrapping
    // second in a string.
    if (n2->getDynamicClassID() == Normalizer2WithImpl::getStaticClassID()) {
        const Normalizer2WithImpl *n2wi = static_cast<const Normalizer2WithImpl *>(n2);
        // Room for the result, so that it is written in place when it fits.
        ReorderingBuffer buffer(n2wi->impl, firstString);
        if (buffer.init(firstString.length() + realSecondLength + 1, *pErrorCode))
            n2wi->normalizeAndAppend(second, second + realSecondLength, doNormalize, buffer, *pErrorCode);
    } else {
        UnicodeString secondString(false, second, realSecondLength);
        if (doNormalize) {
            n2->normalizeSecondAndAppend(firstString, secondString, *pErrorCode);
        } else {
            n2->append(firstString, secondString, *pErrorCode);
        }
    }
    // The ReorderingBuffer has gone out of scope by now, so the string is complete. extract()
    // copies the result if it moved out of the caller's memory, and returns the full length even
    // when it sets a buffer overflow error.
    return firstString.extract(first, firstCapacity, *pErrorCode);
}

// unorm2_isNormalized, unorm2_quickCheck and unorm2_spanQuickCheckYes: the
// argument checks, then check on a read-only alias of the string; failure
// returns failed.
template <typename Result, typename Check>
Result checkString(const UNormalizer2 *norm2, const UChar *s, int32_t length, UErrorCode *pErrorCode, Result failed,
                   Check check) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return failed;
    if ((s == nullptr && length != 0) || length < -1 || norm2 == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return failed;
    }
    // The first argument says whether the text is NUL-terminated. With an explicit length it is
    // false, so nothing past s + length is taken for granted.
    UnicodeString sString(length < 0, s, length);
    return check(sString);
}

}  // namespace

U_CAPI const UNormalizer2 *U_EXPORT2 unorm2_getInstance(const char *packageName, const char *name,
                                                        UNormalization2Mode mode, UErrorCode *pErrorCode) {
    // Just the pointer itself needs a check here; the value behind it is tested by
    // Normalizer2::getInstance().
    if (pErrorCode == nullptr) return nullptr;
    return reinterpret_cast<const UNormalizer2 *>(Normalizer2::getInstance(packageName, name, mode, *pErrorCode));
}

U_CAPI UNormalizer2 *U_EXPORT2 unorm2_openFiltered(const UNormalizer2 *norm2, const USet *filterSet,
                                                   UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    if (filterSet == nullptr || norm2 == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    // Held as Normalizer2 * before the cast, because toN2() and unorm2_close() cast back to that
    // type. The caller owns the result and releases it with unorm2_close().
    Normalizer2 *fn2 = new FilteredNormalizer2(*toN2(norm2), *UnicodeSet_fromUSet(filterSet));
    if (fn2 == nullptr) *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
    return reinterpret_cast<UNormalizer2 *>(fn2);
}

// Meant for objects from unorm2_openFiltered(). An instance from unorm2_getInstance() is a member
// of a shared Norm2AllModes and must not be deleted. Null is accepted, as delete ignores it.
U_CAPI void U_EXPORT2 unorm2_close(UNormalizer2 *norm2) { delete reinterpret_cast<Normalizer2 *>(norm2); }

U_CAPI int32_t U_EXPORT2 unorm2_normalize(const UNormalizer2 *norm2, const UChar *src, int32_t length, UChar *dest,
                                          int32_t capacity, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (src == nullptr || length < -1 || capacity < 0 || (dest == nullptr && capacity > 0) || norm2 == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    int32_t srcLength = length >= 0 ? length : u_strlen(src);
    if (src == dest || overlaps(src, srcLength + (length < 0 ? 1 : 0), dest, capacity)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // A writable alias of dest with length 0: output goes straight into the caller's memory as
    // long as it fits, and into separately allocated memory otherwise.
    UnicodeString destString(dest, 0, capacity);
    const Normalizer2 *n2 = toN2(norm2);
    if (n2->getDynamicClassID() == Normalizer2WithImpl::getStaticClassID()) {
        const Normalizer2WithImpl *n2wi = static_cast<const Normalizer2WithImpl *>(n2);
        ReorderingBuffer buffer(n2wi->impl, destString);
        if (buffer.init(srcLength, *pErrorCode)) n2wi->normalize(src, src + srcLength, buffer, *pErrorCode);
    } else {
        UnicodeString srcString(length < 0, src, length);
        n2->normalize(srcString, destString, *pErrorCode);
    }
    return destString.extract(dest, capacity, *pErrorCode);
}

U_CAPI int32_t U_EXPORT2 unorm2_normalizeSecondAndAppend(const UNormalizer2 *norm2, UChar *first,
                                                         int32_t firstLength, int32_t firstCapacity,
                                                         const UChar *second, int32_t secondLength,
                                                         UErrorCode *pErrorCode) {
    return normalizeSecondAndAppend(norm2, first, firstLength, firstCapacity, second, secondLength, true, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 unorm2_append(const UNormalizer2 *norm2, UChar *first, int32_t firstLength,
                                       int32_t firstCapacity, const UChar *second, int32_t secondLength,
                                       UErrorCode *pErrorCode) {
    return normalizeSecondAndAppend(norm2, first, firstLength, firstCapacity, second, secondLength, false, pErrorCode);
}

U_CAPI UBool U_EXPORT2 unorm2_isNormalized(const UNormalizer2 *norm2, const UChar *s, int32_t length,
                                           UErrorCode *pErrorCode) {
    // The casts on the failure values here and below matter: the template deduces its result type
    // from that argument.
    return checkString(norm2, s, length, pErrorCode, (UBool)FALSE,
                       [&](const UnicodeString &sString) { return toN2(norm2)->isNormalized(sString, *pErrorCode); });
}

U_CAPI UNormalizationCheckResult U_EXPORT2 unorm2_quickCheck(const UNormalizer2 *norm2, const UChar *s,
                                                             int32_t length, UErrorCode *pErrorCode) {
    return checkString(norm2, s, length, pErrorCode, UNORM_NO,
                       [&](const UnicodeString &sString) { return toN2(norm2)->quickCheck(sString, *pErrorCode); });
}

U_CAPI int32_t U_EXPORT2 unorm2_spanQuickCheckYes(const UNormalizer2 *norm2, const UChar *s, int32_t length,
                                                  UErrorCode *pErrorCode) {
    return checkString(norm2, s, length, pErrorCode, (int32_t)0, [&](const UnicodeString &sString) {
        return toN2(norm2)->spanQuickCheckYes(sString, *pErrorCode);
    });
}

// This and the next two functions have no error code and call through norm2 at once, so it must
// not be null.
U_CAPI UBool U_EXPORT2 unorm2_hasBoundaryBefore(const UNormalizer2 *norm2, UChar32 c) {
    return toN2(norm2)->hasBoundaryBefore(c);
}
U_CAPI UBool U_EXPORT2 unorm2_hasBoundaryAfter(const UNormalizer2 *norm2, UChar32 c) {
    return toN2(norm2)->hasBoundaryAfter(c);
}
U_CAPI UBool U_EXPORT2 unorm2_isInert(const UNormalizer2 *norm2, UChar32 c) { return toN2(norm2)->isInert(c); }

// ---------------------------------------------------------------------------
// Lookups of the legacy interface

U_CAPI UNormalizationCheckResult U_EXPORT2 unorm_getQuickCheck(UChar32 c, UNormalizationMode mode) {
    // Also guards the cast below: for UNORM_NONE and values outside the enumeration the factory
    // returns the no-op normalizer, which is not a Normalizer2WithImpl. These modes are answered
    // without loading data.
    if (mode <= UNORM_NONE || mode == UNORM_FCD || mode >= UNORM_MODE_COUNT) return UNORM_YES;
    UErrorCode errorCode = U_ZERO_ERROR;
    const Normalizer2 *n2 = Normalizer2Factory::getInstance(mode, errorCode);
    // With no error parameter to report a failed load, "maybe" is the answer that claims nothing
    // about the character.
    if (U_FAILURE(errorCode)) return UNORM_MAYBE;
    // Modes NFD..NFKC are all mode classes of a data item.
    return static_cast<const Normalizer2WithImpl *>(n2)->getQuickCheck(c);
}

// Exposes the raw index array of the NFC item's FCD trie for direct lookups. The array stays owned
// by that item, so callers must not free it or use it after library cleanup. Code points from
// highRangeStart up share a single value, which is why that limit is offered too; pass null if it
// is not needed.
U_CAPI const uint16_t *U_EXPORT2 unorm_getFCDTrieIndex(UChar32 *pFCDHighStart, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    const UTrie2 *trie = Normalizer2Factory::getFCDTrie(*pErrorCode);
    if (trie == nullptr) return nullptr;
    if (pFCDHighStart != nullptr) *pFCDHighStart = trie->highRangeStart;
    return trie->index16;
}
