// The mode classes of Normalizer2 over one Normalizer2Impl, the no-op
// normalizer, the set of modes of one data item and the internal factory.
#ifndef QEL_NORMALIZATION_NORMALIZER2MODES_H
#define QEL_NORMALIZATION_NORMALIZER2MODES_H

#include "normalization/normalizer2impl.h"
#include "qel/normalizer2.h"
#include "qel/unorm.h"

// Adapts the low-level routines of one Normalizer2Impl to the Normalizer2 interface. The string
// methods are declared once in a common base class, and its pure virtual range methods on UChar
// pointers are the hooks through which a subclass picks decomposition, composition or FCD. Every
// such mode holds only a reference to the data object, so the four modes in a Norm2AllModes work
// on the same impl member. The factory hands out const pointers to the modes, or to the impl
// itself for callers that need the data rather than a mode.
U_NAMESPACE_BEGIN

/** An incoming failure stays; a bogus string or one with an open buffer is an illegal argument. */
inline void uprv_checkCanGetBuffer(const UnicodeString &s, UErrorCode &errorCode) {
    // The status is tested first, so after an earlier failure the string is not touched. An empty
    // string passes, because its buffer pointer is still non-null.
    if (U_SUCCESS(errorCode) && s.getBuffer() == nullptr) errorCode = U_ILLEGAL_ARGUMENT_ERROR;
}

// Bridge between the string interface and the range hooks. A new mode has to supply the three pure
// virtual range methods as well as the boundary and inertness tests left open by Normalizer2.
class Normalizer2WithImpl : public Normalizer2 {
public:
    explicit Normalizer2WithImpl(const Normalizer2Impl &ni) : impl(ni) {}
    ~Normalizer2WithImpl() override;

    UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest, UErrorCode &errorCode) const override;
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                            UErrorCode &errorCode) const override;
    UnicodeString &append(UnicodeString &first, const UnicodeString &second, UErrorCode &errorCode) const override;
    UBool isNormalized(const UnicodeString &s, UErrorCode &errorCode) const override;
    UNormalizationCheckResult quickCheck(const UnicodeString &s, UErrorCode &errorCode) const override;
    int32_t spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const override;

    virtual void normalize(const UChar *src, const UChar *limit, ReorderingBuffer &buffer,
                           UErrorCode &errorCode) const = 0;
    virtual void normalizeAndAppend(const UChar *src, const UChar *limit, UBool doNormalize,
                                    ReorderingBuffer &buffer, UErrorCode &errorCode) const = 0;
    virtual const UChar *spanQuickCheckYes(const UChar *src, const UChar *limit, UErrorCode &errorCode) const = 0;
    // Not pure: the decomposing and composing modes override it, while FCDNormalizer2 does not and
    // so answers with this base version.
    virtual UNormalizationCheckResult getQuickCheck(UChar32 c) const;

    UOBJECT_DECLARE_RTTI();

    // Not owned. The referenced object must outlive the mode, and because a reference cannot be
    // reseated, a mode stays tied to one data object for life.
    const Normalizer2Impl &impl;

private:
    // Overload with an extra doNormalize flag, the same flag that normalizeAndAppend takes, so
    // normalizing and merely joining the second string can share one implementation. It is
    // private; other classes use the public three-argument forms.
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second, UBool doNormalize,
                                            UErrorCode &errorCode) const;
};

class DecomposeNormalizer2 : public Normalizer2WithImpl {
public:
    explicit DecomposeNormalizer2(const Normalizer2Impl &ni) : Normalizer2WithImpl(ni) {}
    ~DecomposeNormalizer2() override;

    using Normalizer2WithImpl::normalize;
    using Normalizer2WithImpl::spanQuickCheckYes;
    // Declaring this overload would hide the string version of the same name, which is why the
    // using declarations above are needed. Without them, a call with UnicodeString arguments on a
    // DecomposeNormalizer2 would not compile.
    void normalize(const UChar *src, const UChar *limit, ReorderingBuffer &buffer,
                   UErrorCode &errorCode) const override {
        impl.decompose(src, limit, &buffer, errorCode);
    }
    void normalizeAndAppend(const UChar *src, const UChar *limit, UBool doNormalize, ReorderingBuffer &buffer,
                            UErrorCode &errorCode) const override {
        impl.decomposeAndAppend(src, limit, doNormalize, buffer, errorCode);
    }
    const UChar *spanQuickCheckYes(const UChar *src, const UChar *limit, UErrorCode &errorCode) const override {
        // With a null buffer there is nowhere to write, so the same routine acts as a check and
        // the pointer it returns is taken as the end of the span.
        return impl.decompose(src, limit, nullptr, errorCode);
    }
    UNormalizationCheckResult getQuickCheck(UChar32 c) const override;
    UBool hasBoundaryBefore(UChar32 c) const override { return impl.hasDecompBoundary(c, true); }
    UBool hasBoundaryAfter(UChar32 c) const override { return impl.hasDecompBoundary(c, false); }
    UBool isInert(UChar32 c) const override;
};

// Serves both NFC-style composition and FCC, chosen by onlyContiguous. Take a, U+0316 (class 220),
// U+0301 (class 230): with false, the acute composes across the lower mark, giving U+00E1 U+0316;
// with true, the intervening mark prevents that and the text stays as it is.
class ComposeNormalizer2 : public Normalizer2WithImpl {
public:
    ComposeNormalizer2(const Normalizer2Impl &ni, UBool fcc) : Normalizer2WithImpl(ni), onlyContiguous(fcc) {}
    ~ComposeNormalizer2() override;

    using Normalizer2WithImpl::normalize;
    using Normalizer2WithImpl::spanQuickCheckYes;
    void normalize(const UChar *src, const UChar *limit, ReorderingBuffer &buffer,
                   UErrorCode &errorCode) const override {
        impl.compose(src, limit, onlyContiguous, true, buffer, errorCode);
    }
    void normalizeAndAppend(const UChar *src, const UChar *limit, UBool doNormalize, ReorderingBuffer &buffer,
                            UErrorCode &errorCode) const override {
        impl.composeAndAppend(src, limit, doNormalize, onlyContiguous, buffer, errorCode);
    }
    // Composition overrides this and quickCheck because its per-character answer can be "maybe",
    // which decomposition never gives. U+0301 composes after e but not after q, so the character
    // alone does not decide.
    UBool isNormalized(const UnicodeString &s, UErrorCode &errorCode) const override;
    UNormalizationCheckResult quickCheck(const UnicodeString &s, UErrorCode &errorCode) const override;
    // composeQuickCheck takes no error code, so the parameter is unnamed and neither read nor set
    // here. Callers must test for an earlier failure themselves.
    const UChar *spanQuickCheckYes(const UChar *src, const UChar *limit, UErrorCode &) const override {
        return impl.composeQuickCheck(src, limit, onlyContiguous, nullptr);
    }
    UNormalizationCheckResult getQuickCheck(UChar32 c) const override;
    UBool hasBoundaryBefore(UChar32 c) const override;
    UBool hasBoundaryAfter(UChar32 c) const override { return impl.hasCompBoundaryAfter(c, onlyContiguous, false); }
    // Same test as hasBoundaryAfter, but with the last flag set, which asks for the stricter inert
    // condition.
    UBool isInert(UChar32 c) const override { return impl.hasCompBoundaryAfter(c, onlyContiguous, true); }

private:
    // Handed to every impl composition call made in this class. Being const, it cannot change
    // while an instance is shared.
    const UBool onlyContiguous;
};

class FCDNormalizer2 : public Normalizer2WithImpl {
public:
    explicit FCDNormalizer2(const Normalizer2Impl &ni) : Normalizer2WithImpl(ni) {}
    ~FCDNormalizer2() override;

    using Normalizer2WithImpl::normalize;
    using Normalizer2WithImpl::spanQuickCheckYes;
    void normalize(const UChar *src, const UChar *limit, ReorderingBuffer &buffer,
                   UErrorCode &errorCode) const override {
        impl.makeFCD(src, limit, &buffer, errorCode);
    }
    void normalizeAndAppend(const UChar *src, const UChar *limit, UBool doNormalize, ReorderingBuffer &buffer,
                            UErrorCode &errorCode) const override {
        impl.makeFCDAndAppend(src, limit, doNormalize, buffer, errorCode);
    }
    const UChar *spanQuickCheckYes(const UChar *src, const UChar *limit, UErrorCode &errorCode) const override {
        return impl.makeFCD(src, limit, nullptr, errorCode);
    }
    UBool hasBoundaryBefore(UChar32 c) const override;
    UBool hasBoundaryAfter(UChar32 c) const override;
    UBool isInert(UChar32 c) const override;
};

// Derives directly from Normalizer2 and has no impl. Code that casts a Normalizer2 to
// Normalizer2WithImpl to reach the data must therefore rule this class out first.
class NoopNormalizer2 : public Normalizer2 {
public:
    ~NoopNormalizer2() override;
    UnicodeString &normalize(const UnicodeString &src, UnicodeString &dest, UErrorCode &errorCode) const override;
    UnicodeString &normalizeSecondAndAppend(UnicodeString &first, const UnicodeString &second,
                                            UErrorCode &errorCode) const override;
    UnicodeString &append(UnicodeString &first, const UnicodeString &second, UErrorCode &errorCode) const override;
    UBool isNormalized(const UnicodeString &s, UErrorCode &errorCode) const override;
    UNormalizationCheckResult quickCheck(const UnicodeString &s, UErrorCode &errorCode) const override;
    int32_t spanQuickCheckYes(const UnicodeString &s, UErrorCode &errorCode) const override;
    UBool hasBoundaryBefore(UChar32 c) const override;
    UBool hasBoundaryAfter(UChar32 c) const override;
    UBool isInert(UChar32 c) const override;
    UOBJECT_DECLARE_RTTI();
};

/** One data item and its four modes, created together and shared. */
class Norm2AllModes : public UMemory {
public:
    // The modes only store a reference to impl here, so its data can be loaded after construction.
    // The flag separates the two composing modes: false for comp, true for fcc.
    Norm2AllModes() : comp(impl, false), decomp(impl), fcd(impl), fcc(impl, true) {}
    ~Norm2AllModes();

    static const Norm2AllModes *getNFCInstance(UErrorCode &errorCode);
    static const Norm2AllModes *getNFKCInstance(UErrorCode &errorCode);
    static const Norm2AllModes *getNFKC_CFInstance(UErrorCode &errorCode);

    // Keep this ahead of the modes. Members are destroyed in reverse order, so the modes go before
    // the data they refer to. A memberwise copy would leave the copied modes referring to the
    // source object's impl.
    Normalizer2Impl impl;
    ComposeNormalizer2 comp;
    DecomposeNormalizer2 decomp;
    FCDNormalizer2 fcd;
    ComposeNormalizer2 fcc;
};

// Purely static access point. NFD, FCD and FCC need no data item of their own, since one
// Norm2AllModes carries the decomposing, FCD and contiguous modes beside the composing one.
class Normalizer2Factory {
public:
    static const Normalizer2 *getNFCInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNFDInstance(UErrorCode &errorCode);
    static const Normalizer2 *getFCDInstance(UErrorCode &errorCode);
    static const Normalizer2 *getFCCInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNFKCInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNFKDInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNFKC_CFInstance(UErrorCode &errorCode);
    static const Normalizer2 *getNoopInstance(UErrorCode &errorCode);
    /**
     * The normalizer of a legacy mode: NFD, NFKD, NFC, NFKC or FCD (with its
     * trie built), the no-op normalizer for UNORM_NONE and any other value.
     */
    static const Normalizer2 *getInstance(UNormalizationMode mode, UErrorCode &errorCode);
    /** The FCD trie of the "nfc" data, built on first use. */
    static const UTrie2 *getFCDTrie(UErrorCode &errorCode);
    // These three give the data object without a mode, for per-character queries. It is const and
    // shared, so callers must not delete it.
    static const Normalizer2Impl *getNFCImpl(UErrorCode &errorCode);
    static const Normalizer2Impl *getNFKCImpl(UErrorCode &errorCode);
    static const Normalizer2Impl *getNFKC_CFImpl(UErrorCode &errorCode);

private:
    // Private, so outside code cannot create an instance; all other members are static.
    Normalizer2Factory();
};

U_NAMESPACE_END

#endif
