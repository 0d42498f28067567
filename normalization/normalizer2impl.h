// Normalizer2Impl: one loaded normalization data item (nfc, nfkc or
// nfkc_cf) and the algorithms of the normalization forms over it
// (UAX #15; canonical ordering of Unicode 5.2 section 3.11, canonical
// composition of section 3.11 D117). ReorderingBuffer is the output side of
// every algorithm: it appends to a UnicodeString and keeps the tail in
// canonical order.
#ifndef QEL_NORMALIZATION_NORMALIZER2IMPL_H
#define QEL_NORMALIZATION_NORMALIZER2IMPL_H

#include "normalization/norm2_layout.h"
#include "foundation/singleton.h"
#include "props/usetadder.h"
#include "props/utrie2.h"
#include "qel/udata.h"
#include "qel/unorm2.h"
#include "qel/unistr.h"
#include "qel/utypes.h"

U_NAMESPACE_BEGIN

class Normalizer2Impl;

class ReorderingBuffer : public UMemory {
public:
    ReorderingBuffer(const Normalizer2Impl &ni, UnicodeString &dest)
        : impl(ni), str(dest), start(nullptr), reorderStart(nullptr), limit(nullptr),
          remainingCapacity(0), lastCC(0), codePointStart(nullptr), codePointLimit(nullptr) {}
    ~ReorderingBuffer() {
        if (start != nullptr) str.releaseBuffer((int32_t)(limit - start));
    }
    /** Opens dest's buffer with at least destCapacity units; keeps its text. */
    UBool init(int32_t destCapacity, UErrorCode &errorCode);

    UBool isEmpty() const { return start == limit; }
    int32_t length() const { return (int32_t)(limit - start); }
    UChar *getStart() { return start; }
    UChar *getLimit() { return limit; }
    uint8_t getLastCC() const { return lastCC; }
    UBool equals(const UChar *otherStart, const UChar *otherLimit) const;

    /** Appends c with its ccc, inserting it in canonical order. */
    UBool append(UChar32 c, uint8_t cc, UErrorCode &errorCode) {
        return (c <= 0xFFFF) ? appendBMP((UChar)c, cc, errorCode) : appendSupplementary(c, cc, errorCode);
    }
    /** Appends a canonically ordered string whose first and last ccc are given. */
    UBool append(const UChar *s, int32_t length, uint8_t leadCC, uint8_t trailCC, UErrorCode &errorCode);
    UBool appendBMP(UChar c, uint8_t cc, UErrorCode &errorCode);
    UBool appendSupplementary(UChar32 c, uint8_t cc, UErrorCode &errorCode);
    UBool appendZeroCC(UChar32 c, UErrorCode &errorCode);
    UBool appendZeroCC(const UChar *s, const UChar *sLimit, UErrorCode &errorCode);
    void remove() { reorderStart = limit = start; remainingCapacity = str.getCapacity(); lastCC = 0; }
    void removeSuffix(int32_t suffixLength);
    void setReorderingLimit(UChar *newLimit) {
        remainingCapacity += (int32_t)(limit - newLimit);
        reorderStart = limit = newLimit;
        lastCC = 0;
    }
    void setLastCC(uint8_t cc) { lastCC = cc; }
    /** Replaces the last unit, a starter (a Jamo L or LV syllable becoming a syllable). */
    void setLastChar(UChar c) { *(limit - 1) = c; }

private:
    UBool resize(int32_t appendLength, UErrorCode &errorCode);
    void insert(UChar32 c, uint8_t cc);
    static void writeCodePoint(UChar *p, UChar32 c) {
        if (c <= 0xFFFF) {
            *p = (UChar)c;
        } else {
            p[0] = U16_LEAD(c);
            p[1] = U16_TRAIL(c);
        }
    }
    void setIterator() { codePointStart = limit; }
    void skipPrevious();
    uint8_t previousCC();

    const Normalizer2Impl &impl;
    UnicodeString &str;
    UChar *start, *reorderStart, *limit;
    int32_t remainingCapacity;
    uint8_t lastCC;
    UChar *codePointStart, *codePointLimit;
};

class Normalizer2Impl : public UMemory {
public:
    Normalizer2Impl() : memory(nullptr), normTrie(nullptr), fcdTrieSingleton{nullptr, U_ZERO_ERROR, 0} {}
    ~Normalizer2Impl();

    /** Opens the data item name of type "nrm" and checks it (init). */
    void load(const char *packageName, const char *name, UErrorCode &errorCode);
    /**
     * Reads the payload of a Normalizer2 item (after its header; 4-aligned,
     * dataLength bytes or -1 when not known) and checks every offset and
     * every record the trie refers to: U_INVALID_FORMAT_ERROR, or a trie
     * error, when anything lies outside. The data must outlive the object.
     */
    void init(const void *data, int32_t dataLength, UErrorCode &errorCode);
    /** The FCD trie (lccc << 8 | tccc), built on first use. */
    const UTrie2 *getFCDTrie(UErrorCode &errorCode) const;
    /**
     * Adds to sa the start of every range of equal norm16 values, each
     * Hangul LV syllable and the syllable after it, and U+D7A4 (for set
     * closure over normalization properties).
     */
    void addPropertyStarts(const USetAdder *sa, UErrorCode &errorCode) const;

    uint16_t getNorm16(UChar32 c) const { return UTRIE2_GET16(normTrie, c); }
    uint8_t getCC(uint16_t norm16) const {
        if (norm16 >= norm2layout::MIN_NORMAL_MAYBE_YES) return (uint8_t)norm16;
        if (norm16 < minNoNo || limitNoNo <= norm16) return 0;
        const uint16_t *mapping = getMapping(norm16);
        return (*mapping & norm2layout::MAPPING_HAS_CCC_LCCC_WORD) ? (uint8_t)mapping[1] : 0;
    }
    static uint8_t getCCFromYesOrMaybe(uint16_t norm16) {
        return norm16 >= norm2layout::MIN_NORMAL_MAYBE_YES ? (uint8_t)norm16 : 0;
    }
    /** The FCD value of c (lccc << 8 | tccc). */
    uint16_t getFCD16(UChar32 c) const;

    UBool isDecompYes(uint16_t norm16) const { return norm16 < minYesNo || minMaybeYes <= norm16; }
    UBool isCompYesAndZeroCC(uint16_t norm16) const { return norm16 < minNoNo; }
    UBool isMaybeOrNonZeroCC(uint16_t norm16) const { return norm16 >= minMaybeYes; }
    UBool isMaybe(uint16_t norm16) const { return minMaybeYes <= norm16 && norm16 <= norm2layout::JAMO_VT; }
    UBool isInert(uint16_t norm16) const { return norm16 == 0; }
    UBool isHangul(uint16_t norm16) const { return norm16 == minYesNo; }
    UBool isDecompNoAlgorithmic(uint16_t norm16) const { return norm16 >= limitNoNo && norm16 < minMaybeYes; }
    UChar32 mapAlgorithmic(UChar32 c, uint16_t norm16) const {
        return c + norm16 - (minMaybeYes - norm2layout::MAX_DELTA - 1);
    }
    UChar32 getMinDecompNoCP() const { return minDecompNoCP; }
    UChar32 getMinCompNoMaybeCP() const { return minCompNoMaybeCP; }
    /** Code points below it have lccc 0 (FCD boundary before them). */
    UChar32 getMinLcccCP() const { return minLcccCP; }
    uint16_t getMinYesNo() const { return minYesNo; }
    uint16_t getMinNoNo() const { return minNoNo; }
    uint16_t getMinMaybeYes() const { return minMaybeYes; }

    /** The decomposition mapping of c, or null; buffer receives algorithmic ones. */
    const UChar *getDecomposition(UChar32 c, UChar buffer[4], int32_t &length) const;

    /** buffer null: quick check, returns the end of the normalized prefix. */
    const UChar *decompose(const UChar *src, const UChar *limit, ReorderingBuffer *buffer,
                           UErrorCode &errorCode) const;
    void decomposeAndAppend(const UChar *src, const UChar *limit, UBool doDecompose,
                            ReorderingBuffer &buffer, UErrorCode &errorCode) const;
    UBool compose(const UChar *src, const UChar *limit, UBool onlyContiguous, UBool doCompose,
                  ReorderingBuffer &buffer, UErrorCode &errorCode) const;
    const UChar *composeQuickCheck(const UChar *src, const UChar *limit, UBool onlyContiguous,
                                   UNormalizationCheckResult *pQCResult) const;
    void composeAndAppend(const UChar *src, const UChar *limit, UBool doCompose, UBool onlyContiguous,
                          ReorderingBuffer &buffer, UErrorCode &errorCode) const;
    const UChar *makeFCD(const UChar *src, const UChar *limit, ReorderingBuffer *buffer,
                         UErrorCode &errorCode) const;
    void makeFCDAndAppend(const UChar *src, const UChar *limit, UBool doMakeFCD, ReorderingBuffer &buffer,
                          UErrorCode &errorCode) const;

    UBool hasDecompBoundary(UChar32 c, UBool before) const;
    UBool hasCompBoundaryBefore(UChar32 c, uint16_t norm16) const;
    UBool hasCompBoundaryAfter(UChar32 c, UBool onlyContiguous, UBool testInert) const;
    const UChar *findNextCompBoundary(const UChar *p, const UChar *limit) const;
    const UChar *findPreviousCompBoundary(const UChar *start, const UChar *p) const;
    const UChar *findNextFCDBoundary(const UChar *p, const UChar *limit) const;
    const UChar *findPreviousFCDBoundary(const UChar *start, const UChar *p) const;
    uint8_t getTrailCCFromCompYesAndZeroCC(const UChar *cpStart, const UChar *cpLimit) const;
    static int32_t combine(const uint16_t *list, UChar32 trail);
    void recompose(ReorderingBuffer &buffer, int32_t recomposeStartIndex, UBool onlyContiguous) const;
    /** Copies the NUL-terminated prefix of units below minNeedDataCP; returns its end. */
    const UChar *copyLowPrefixFromNulTerminated(const UChar *src, UChar32 minNeedDataCP,
                                                ReorderingBuffer *buffer, UErrorCode &errorCode) const;
    UBool decomposeShort(const UChar *src, const UChar *limit, ReorderingBuffer &buffer,
                         UErrorCode &errorCode) const;
    UBool decompose(UChar32 c, uint16_t norm16, ReorderingBuffer &buffer, UErrorCode &errorCode) const;

    const UTrie2 *getNormTrie() const { return normTrie; }

private:
    const uint16_t *getMapping(uint16_t norm16) const { return extraData + norm16; }
    const uint16_t *getCompositionsListForDecompYes(uint16_t norm16) const {
        if (norm16 == 0 || (minYesNo <= norm16 && norm16 < minMaybeYes)) return nullptr;
        if (norm16 >= norm2layout::MIN_NORMAL_MAYBE_YES) return nullptr;
        if (norm16 >= minMaybeYes) return maybeYesCompositions + (norm16 - minMaybeYes);
        return extraData + norm16;
    }
    const uint16_t *getCompositionsListForComposite(uint16_t norm16) const;
    UBool isMostDecompYesAndZeroCC(uint16_t norm16) const {
        return norm16 < minYesNo || norm16 == norm2layout::MIN_NORMAL_MAYBE_YES || norm16 == norm2layout::JAMO_VT;
    }
    const UChar *skipCompYesAndZeroCCRun(const UChar *src, const UChar *limit, UChar32 &c, uint16_t &norm16) const;

    struct ValidationContext {
        const Normalizer2Impl *impl;
        UBool valid;
    };
    static UBool validateRange(const void *context, UChar32 start, UChar32 end, uint32_t value);
    UBool isValidNorm16(UChar32 start, UChar32 end, uint16_t norm16) const;
    UBool isValidList(const uint16_t *list, const uint16_t *listLimit) const;

    UDataMemory *memory;
    UTrie2 *normTrie;
    const uint16_t *maybeYesCompositions;
    const uint16_t *extraData;
    const uint16_t *extraLimit;
    UChar32 minDecompNoCP, minCompNoMaybeCP;
    // U+0300 for the canonical and compatibility data; lower when the data
    // removes a character below it (nfkc_cf: U+00AD, FCD value 0x1FF).
    UChar32 minLcccCP;
    uint16_t minYesNo, minNoNo, limitNoNo, minMaybeYes;
    mutable TriStateSingleton fcdTrieSingleton;

    friend class ReorderingBuffer;
};

U_NAMESPACE_END

struct UDataSwapper;

/**
 * Swaps a Normalizer2 data item ("Nrm2", format version 1) between byte
 * orders: the indexes as 32-bit integers, the norm16 trie, the extra data as
 * 16-bit units. length < 0 only measures the item. Returns its length.
 */
U_CAPI int32_t U_EXPORT2 unorm2_swap(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                                     UErrorCode *pErrorCode);

#endif
