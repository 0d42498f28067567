// Normalizer2Impl and ReorderingBuffer: decomposition with canonical
// reordering, canonical composition (and its contiguous variant for FCC),
// the FCD check and repair, quick checks and boundaries (UAX #15).
#include "normalization/normalizer2impl.h"

#include "data/ucmndata.h"
#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "qel/udata.h"
#include "qel/ustring.h"
#include "qel/utf16.h"

using namespace norm2layout;

U_NAMESPACE_BEGIN

namespace {

// Hangul syllable decomposition (Unicode 5.2 section 3.12): 2 or 3 Jamo.
int32_t decomposeHangul(UChar32 c, UChar jamos[3]) {
    // The offset from HANGUL_BASE is a mixed-radix number with T as its lowest digit, then V, then
    // L. For U+D55C the offset is 10588: t is 10588 % 28 = 4, and the quotient 378 gives L index
    // 18 and V index 0, so the result is U+1112 U+1161 U+11AB. The caller must pass a precomposed
    // syllable, since the range is not checked here.
    c -= HANGUL_BASE;
    UChar32 t = c % JAMO_T_COUNT;
    c /= JAMO_T_COUNT;
    jamos[0] = (UChar)(JAMO_L_BASE + c / JAMO_V_COUNT);
    jamos[1] = (UChar)(JAMO_V_BASE + c % JAMO_V_COUNT);
    // T index 0 means that the syllable has no final consonant; jamos[2] is then left unset.
    if (t == 0) return 2;
    jamos[2] = (UChar)(JAMO_T_BASE + t);
    return 3;
}

// The tables are read in place, so the item must match this platform's byte order and charset
// family. Data built for another platform has to go through unorm2_swap first.
UBool isAcceptable(void *, const char *, const char *, const UDataInfo *pInfo) {
    return pInfo->size >= 20 && pInfo->isBigEndian == U_IS_BIG_ENDIAN && pInfo->charsetFamily == U_CHARSET_FAMILY &&
           pInfo->dataFormat[0] == 0x4E && pInfo->dataFormat[1] == 0x72 && pInfo->dataFormat[2] == 0x6D &&
           pInfo->dataFormat[3] == 0x32 && pInfo->formatVersion[0] == 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// ReorderingBuffer

UBool ReorderingBuffer::init(int32_t destCapacity, UErrorCode &errorCode) {
    // The string may already hold text, and appending continues behind it. The capacity is
    // recomputed from what the string really provides, since destCapacity is just a request.
    int32_t length = str.length();
    start = str.getBuffer(destCapacity);
    if (start == nullptr) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    limit = start + length;
    remainingCapacity = str.getCapacity() - length;
    // previousCC stops at reorderStart, so a valid lower bound has to be in place before the walk
    // back below.
    reorderStart = start;
    if (start == limit) {
        lastCC = 0;
    } else {
        // Only the text after the last character with ccc <= 1 may still be
        // reordered by what is appended.
        setIterator();
        // The first call yields the ccc of the very last character; the loop then goes back to a
        // character with ccc 0 or 1, whose end is left in codePointLimit. For a, U+0323, U+0301
        // (ccc 0, 220, 230), lastCC is 230 and reorderStart ends up right after the a. If the text
        // has marks alone, reorderStart is the start of the text.
        lastCC = previousCC();
        if (lastCC > 1) {
            while (previousCC() > 1) {
            }
        }
        reorderStart = codePointLimit;
    }
    return true;
}

// In check mode compose uses this to compare one recomposed segment with its source. The lengths
// are compared first, so that u_memcmp reads no more than both sides have.
UBool ReorderingBuffer::equals(const UChar *otherStart, const UChar *otherLimit) const {
    int32_t length = (int32_t)(limit - start);
    return length == (int32_t)(otherLimit - otherStart) && 0 == u_memcmp(start, otherStart, length);
}

// A character goes at the end if its ccc is 0 or not below lastCC; otherwise insert puts it in
// front of the higher marks. In that case lastCC stays as it is, because the last character
// remains last: with lastCC 230, U+0323 (ccc 220) is inserted before that mark and lastCC is still
// 230.
UBool ReorderingBuffer::appendBMP(UChar c, uint8_t cc, UErrorCode &errorCode) {
    if (remainingCapacity == 0 && !resize(1, errorCode)) return false;
    if (lastCC <= cc || cc == 0) {
        *limit++ = c;
        lastCC = cc;
        // insert is called for a ccc of at least 1 and stops at the first character whose ccc is
        // not higher, so nothing can move in front of a character with ccc 0 or 1. The text up to
        // here is fixed.
        if (cc <= 1) reorderStart = limit;
    } else {
        insert(c, cc);
    }
    // Both branches add one unit, and resize may just have recomputed the capacity, so the unit is
    // charged here, after both.
    --remainingCapacity;
    return true;
}

// The ordering rule is that of appendBMP. Two units are reserved before the choice is made,
// because insert does not check the capacity.
UBool ReorderingBuffer::appendSupplementary(UChar32 c, uint8_t cc, UErrorCode &errorCode) {
    if (remainingCapacity < 2 && !resize(2, errorCode)) return false;
    if (lastCC <= cc || cc == 0) {
        limit[0] = U16_LEAD(c);
        limit[1] = U16_TRAIL(c);
        limit += 2;
        lastCC = cc;
        if (cc <= 1) reorderStart = limit;
    } else {
        insert(c, cc);
    }
    remainingCapacity -= 2;
    return true;
}

// s must already be in canonical order, with leadCC the ccc of its first and trailCC that of its
// last code point. If the first one may stay behind the buffer's tail, the whole string is copied
// as it is; otherwise its code points are placed one by one. s must not point into the buffer,
// because resize may move the text.
UBool ReorderingBuffer::append(const UChar *s, int32_t length, uint8_t leadCC, uint8_t trailCC,
                               UErrorCode &errorCode) {
    if (length == 0) return true;
    if (remainingCapacity < length && !resize(length, errorCode)) return false;
    remainingCapacity -= length;
    if (lastCC <= leadCC || leadCC == 0) {
        // A trailCC of 0 or 1 fixes the whole string. If just leadCC is that low, the code points
        // after the first can still move. If both are higher, reorderStart stays where it was,
        // since the new marks join the movable tail.
        if (trailCC <= 1) {
            reorderStart = limit + length;
        } else if (leadCC <= 1) {
            // After the first code point: it cannot move.
            reorderStart = limit + ((length > 1 && U16_IS_LEAD(s[0]) && U16_IS_TRAIL(s[1])) ? 2 : 1);
        }
        const UChar *sLimit = s + length;
        do {
            *limit++ = *s++;
        } while (s != sLimit);
        lastCC = trailCC;
    } else {
        // The classes at both ends are known from the arguments, so a lookup is made for the code
        // points between them alone. With a buffer ending in ccc 230 and a string with the classes
        // 220 and 230, the first code point is inserted before the buffered mark and the second is
        // appended after it.
        int32_t i = 0;
        UChar32 c;
        U16_NEXT(s, i, length, c);
        insert(c, leadCC);  // insert first code point
        while (i < length) {
            U16_NEXT(s, i, length, c);
            uint8_t cc;
            if (i < length) {
                // This reads the norm16 value directly as a ccc, which holds for characters that
                // do not decompose further, as in a full decomposition.
                cc = Normalizer2Impl::getCCFromYesOrMaybe(impl.getNorm16(c));
            } else {
                cc = trailCC;
            }
            // Capacity was reserved above.
            if (lastCC <= cc || cc == 0) {
                if (c <= 0xFFFF) {
                    *limit++ = (UChar)c;
                } else {
                    limit[0] = U16_LEAD(c);
                    limit[1] = U16_TRAIL(c);
                    limit += 2;
                }
                lastCC = cc;
                if (cc <= 1) reorderStart = limit;
            } else {
                insert(c, cc);
            }
        }
    }
    return true;
}

// No comparison with lastCC is needed: a character with ccc 0 goes at the end, and nothing
// appended later can move in front of it.
UBool ReorderingBuffer::appendZeroCC(UChar32 c, UErrorCode &errorCode) {
    int32_t cpLength = U16_LENGTH(c);
    if (remainingCapacity < cpLength && !resize(cpLength, errorCode)) return false;
    remainingCapacity -= cpLength;
    writeCodePoint(limit, c);
    limit += cpLength;
    lastCC = 0;
    reorderStart = limit;
    return true;
}

// The run is taken as already ordered and is frozen as a block: lastCC becomes 0 and reorderStart
// the new end, even if the run itself ends in a mark. Marks that may still have to be sorted go
// through append instead.
UBool ReorderingBuffer::appendZeroCC(const UChar *s, const UChar *sLimit, UErrorCode &errorCode) {
    if (s == sLimit) return true;
    int32_t length = (int32_t)(sLimit - s);
    if (remainingCapacity < length && !resize(length, errorCode)) return false;
    u_memcpy(limit, s, length);
    limit += length;
    remainingCapacity -= length;
    lastCC = 0;
    reorderStart = limit;
    return true;
}

// The ccc of the new last character is not looked up; what remains is treated as finished. The cut
// therefore has to lie on a normalization boundary, which the callers work out first. A suffix as
// long as the text, or longer, empties the buffer.
void ReorderingBuffer::removeSuffix(int32_t suffixLength) {
    if (suffixLength < (limit - start)) {
        limit -= suffixLength;
        remainingCapacity += suffixLength;
    } else {
        limit = start;
        remainingCapacity = str.getCapacity();
    }
    lastCC = 0;
    reorderStart = limit;
}

// Positions are saved as offsets because getBuffer may move the text, and the string must be told
// its length by releaseBuffer before it can carry the text over. The new capacity is the largest
// of what is needed, twice the old one, and 256: a full buffer of 300 units that needs one more
// asks for 600. Pointers into the buffer held by a caller are stale afterwards.
UBool ReorderingBuffer::resize(int32_t appendLength, UErrorCode &errorCode) {
    int32_t reorderStartIndex = (int32_t)(reorderStart - start);
    int32_t length = (int32_t)(limit - start);
    str.releaseBuffer(length);
    int32_t newCapacity = length + appendLength;
    int32_t doubleCapacity = 2 * str.getCapacity();
    if (newCapacity < doubleCapacity) newCapacity = doubleCapacity;
    if (newCapacity < 256) newCapacity = 256;
    start = str.getBuffer(newCapacity);
    if (start == nullptr) {
        // The string keeps its text; nothing is released again.
        limit = reorderStart = nullptr;
        remainingCapacity = 0;
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    reorderStart = start + reorderStartIndex;
    limit = start + length;
    remainingCapacity = str.getCapacity() - length;
    return true;
}

// Steps back over one code point without finding its ccc. insert starts with this because the last
// character is already known to have a higher ccc than the new one. The text before codePointStart
// must not be empty.
void ReorderingBuffer::skipPrevious() {
    codePointLimit = codePointStart;
    UChar c = *--codePointStart;
    if (U16_IS_TRAIL(c) && start < codePointStart && U16_IS_LEAD(*(codePointStart - 1))) --codePointStart;
}

// Goes back one code point and returns its ccc, leaving codePointLimit at that character's end;
// insert writes there, and init takes it as reorderStart. At reorderStart it returns 0 without
// moving, which ends the loops of its callers.
uint8_t ReorderingBuffer::previousCC() {
    codePointLimit = codePointStart;
    if (reorderStart >= codePointStart) return 0;
    UChar32 c = *--codePointStart;
    if (c < MIN_CCC_LCCC_CP) return 0;
    UChar c2;
    if (U16_IS_TRAIL(c) && start < codePointStart && U16_IS_LEAD(c2 = *(codePointStart - 1))) {
        --codePointStart;
        c = U16_GET_SUPPLEMENTARY(c2, c);
    }
    return Normalizer2Impl::getCCFromYesOrMaybe(impl.getNorm16(c));
}

// Inserts c before the characters at the end with a higher ccc (stable for
// equal ones: the canonical ordering algorithm). Capacity is reserved.
void ReorderingBuffer::insert(UChar32 c, uint8_t cc) {
    for (setIterator(), skipPrevious(); previousCC() > cc;) {
    }
    // The units behind the insertion point move up by one or two places, copied from the end so
    // that none is overwritten before it has been read. A do loop fits because at least the last
    // character, which skipPrevious passed over, has to move. Afterwards q is the insertion point
    // and r the place just after c.
    UChar *q = limit;
    UChar *r = limit += U16_LENGTH(c);
    do {
        *--r = *--q;
    } while (codePointLimit != q);
    writeCodePoint(q, c);
    if (cc <= 1) reorderStart = r;
}

// ---------------------------------------------------------------------------
// Loading

Normalizer2Impl::~Normalizer2Impl() {
    udata_close(memory);
    utrie2_close(normTrie);
    // Present only after a successful getFCDTrie call; this object owns that trie.
    utrie2_close(static_cast<UTrie2 *>(fcdTrieSingleton.fInstance));
}

// The item is stored in memory before init examines it, so the destructor closes it even if init
// rejects the contents. Other methods need init to have succeeded, as they use its pointers and
// thresholds without a check.
void Normalizer2Impl::load(const char *packageName, const char *name, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return;
    memory = udata_openChoice(packageName, "nrm", name, isAcceptable, nullptr, &errorCode);
    if (U_FAILURE(errorCode)) return;
    init(udata_getMemory(memory), udata_getLength(memory), errorCode);
}

// A negative dataLength means that the length is not known; then the offsets are checked against
// each other but not against the end of the item. The tables are not copied, so data has to
// outlive this object.
void Normalizer2Impl::init(const void *data, int32_t dataLength, UErrorCode &errorCode) {
    if (U_FAILURE(errorCode)) return;
    if (data == nullptr || (reinterpret_cast<uintptr_t>(data) & 3) != 0) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    const uint8_t *inBytes = static_cast<const uint8_t *>(data);
    const int32_t *inIndexes = reinterpret_cast<const int32_t *>(inBytes);
    // The item comes from the data path: check every offset before use.
    if (dataLength >= 0 && dataLength < 4) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    // The indexes fill the space in front of the trie, so the trie's byte offset also gives their
    // number: an offset of 64 means 16 indexes.
    int32_t indexesLength = inIndexes[IX_NORM_TRIE_OFFSET] / 4;
    if (indexesLength < kMinIndexes || (dataLength >= 0 && inIndexes[IX_NORM_TRIE_OFFSET] > dataLength)) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    int32_t trieOffset = inIndexes[IX_NORM_TRIE_OFFSET];
    int32_t extraOffset = inIndexes[IX_EXTRA_DATA_OFFSET];
    int32_t extraEnd = inIndexes[IX_RESERVED2_OFFSET];
    // The trie runs from trieOffset to extraOffset and the extra data from there to extraEnd. The
    // extra data is read as 16-bit units, so its offset and its length must both be even.
    if (extraOffset < trieOffset || extraEnd < extraOffset || ((extraEnd - extraOffset) & 1) != 0 ||
        (dataLength >= 0 && extraEnd > dataLength) || (extraOffset & 1) != 0) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    minDecompNoCP = inIndexes[IX_MIN_DECOMP_NO_CP];
    minCompNoMaybeCP = inIndexes[IX_MIN_COMP_NO_MAYBE_CP];
    int32_t yn = inIndexes[IX_MIN_YES_NO], nn = inIndexes[IX_MIN_NO_NO], lnn = inIndexes[IX_LIMIT_NO_NO],
            my = inIndexes[IX_MIN_MAYBE_YES];
    int32_t extraUnits = (extraEnd - extraOffset) / 2;
    // The thresholds cut the norm16 range into ascending classes, and the methods tell the classes
    // apart by comparisons alone, so a wrong order would send a value to the wrong kind of record.
    // The last condition makes sure that the lists of the maybe-yes characters fit into the extra
    // data.
    if (!(0 < yn && yn <= nn && nn <= lnn && lnn <= my && my <= MIN_NORMAL_MAYBE_YES) ||
        minDecompNoCP < 0 ||
        minDecompNoCP > 0xFFFF || minCompNoMaybeCP < 0 || minCompNoMaybeCP > 0xFFFF ||
        (MIN_NORMAL_MAYBE_YES - my) > extraUnits) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    minYesNo = (uint16_t)yn;
    minNoNo = (uint16_t)nn;
    limitNoNo = (uint16_t)lnn;
    minMaybeYes = (uint16_t)my;
    normTrie = utrie2_openFromSerialized(UTRIE2_16_VALUE_BITS, inBytes + trieOffset, extraOffset - trieOffset,
                                         nullptr, &errorCode);
    if (U_FAILURE(errorCode)) return;
    maybeYesCompositions = reinterpret_cast<const uint16_t *>(inBytes + extraOffset);
    // The lists of the maybe-yes characters come first, one unit for each step from minMaybeYes to
    // MIN_NORMAL_MAYBE_YES; if the two differ by 6, extraData begins at unit 6. Smaller norm16
    // values serve as offsets from extraData.
    extraData = maybeYesCompositions + (MIN_NORMAL_MAYBE_YES - minMaybeYes);
    extraLimit = maybeYesCompositions + extraUnits;
    // The item may come from anyone's data path: every record and list the
    // trie refers to must lie inside the extra data, so that the algorithms
    // can read them unchecked.
    ValidationContext context = {this, true};
    // This has to follow the assignments above, because the validation reads through the same
    // pointers and thresholds as the algorithms. The enumeration ends at the first range that
    // fails.
    utrie2_enum(normTrie, nullptr, validateRange, &context);
    if (!context.valid) {
        errorCode = U_INVALID_FORMAT_ERROR;
        return;
    }
    // The FCD skip loops pass over units below minLcccCP unlooked-up; a
    // character there with lccc != 0 (one the data removes) lowers it.
    minLcccCP = MIN_CCC_LCCC_CP;
    // An FCD value above 0xFF has a nonzero lccc in its high byte. The search can begin at
    // minDecompNoCP, since getFCD16 returns 0 below it.
    for (UChar32 c = minDecompNoCP; c < MIN_CCC_LCCC_CP; ++c) {
        if (getFCD16(c) > 0xFF) {
            minLcccCP = c;
            break;
        }
    }
}

namespace {

// Where a range of equal norm16 values begins, the behaviour may change, so the start is all that
// is recorded. Returning true keeps the enumeration going.
UBool addRangeStart(const void *context, UChar32 start, UChar32, uint32_t) {
    const USetAdder *sa = static_cast<const USetAdder *>(context);
    sa->add(sa->set, start);
    return true;
}

}  // namespace

void Normalizer2Impl::addPropertyStarts(const USetAdder *sa, UErrorCode &errorCode) const {
    if (U_FAILURE(errorCode)) return;
    if (sa == nullptr) {
        errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    utrie2_enum(normTrie, nullptr, addRangeStart, sa);
    // All syllables share one norm16 value, but LV and LVT syllables differ
    // in their composition behaviour (an LV syllable combines with a T).
    for (UChar32 c = HANGUL_BASE; c < HANGUL_LIMIT; c += JAMO_T_COUNT) {
        // c is an LV syllable and c + 1 the first of the 27 LVT syllables after it, so these two
        // starts divide each block of 28 into its two kinds.
        sa->add(sa->set, c);
        sa->add(sa->set, c + 1);
    }
    sa->add(sa->set, HANGUL_LIMIT);
}

// A compositions list: entries of 2 or 3 units up to the one marked last,
// inside [list, listLimit); composites that combine further must have a
// list of their own.
UBool Normalizer2Impl::isValidList(const uint16_t *list, const uint16_t *listLimit) const {
    // Walks the entries the way combine does, but with a limit: it is tested before the first unit
    // is read and again for the entry's full length. A list that reaches listLimit without an
    // entry marked last is refused, because combine has no limit of its own and would run on.
    for (;;) {
        if (list >= listLimit) return false;
        uint16_t firstUnit = *list;
        int32_t n = 2 + (firstUnit & COMP_1_TRIPLE);
        if (listLimit - list < n) return false;
        UChar32 value = (firstUnit & COMP_1_TRIPLE) ? (((UChar32)(list[1] & 0x3F) << 16) | list[2]) : list[1];
        if ((firstUnit & COMP_1_TRIPLE) && (firstUnit & COMP_1_TRAIL_MASK) < COMP_1_TRAIL_LIMIT)
            value = ((UChar32)list[1] << 16) | list[2];
        // Bit 0 says that the composite combines further, and the bits above it are the code
        // point: 0x1D5 is U+00EA with a list of its own.
        UChar32 composite = value >> 1;
        if (composite > 0x10FFFF) return false;
        if (value & 1) {
            uint16_t n16 = getNorm16(composite);
            // recompose goes from bit 0 straight to getCompositionsListForComposite, so the
            // composite must have a mapping that is flagged as carrying a list. That list is not
            // followed here; it is checked when the enumeration reaches the composite's own range.
            if (!(minYesNo < n16 && n16 < minNoNo) || getMapping(n16) >= extraLimit ||
                !(*getMapping(n16) & MAPPING_PLUS_COMPOSITION_LIST))
                return false;
        }
        if (firstUnit & COMP_1_LAST_TUPLE) return true;
        list += n;
    }
}

UBool Normalizer2Impl::isValidNorm16(UChar32 start, UChar32 end, uint16_t norm16) const {
    // The skip loops take what lies below the two thresholds without a
    // lookup: the values there must say so.
    if (start < minCompNoMaybeCP && norm16 >= minNoNo) return false;
    if (start < minDecompNoCP && !(isDecompYes(norm16) && getCCFromYesOrMaybe(norm16) == 0)) return false;
    // They also pass over a lead surrogate unit by its own value: one that
    // they pass must stand for a block of inert code points only.
    if (norm16 != 0 && end >= 0x10000) {
        // One lead surrogate covers 1024 code points, so a range may touch several: U+10000 to
        // U+107FF has the leads D800 and D801. A range that begins in the BMP is taken from
        // U+10000 on.
        for (UChar32 lead = U16_LEAD(start < 0x10000 ? 0x10000 : start); lead <= U16_LEAD(end); ++lead) {
            uint16_t leadNorm16 = UTRIE2_GET16_FROM_U16_SINGLE_LEAD(normTrie, lead);
            if (isCompYesAndZeroCC(leadNorm16) || isMostDecompYesAndZeroCC(leadNorm16)) return false;
        }
    }
    if (norm16 == 0 || norm16 == minYesNo || norm16 >= MIN_NORMAL_MAYBE_YES) {
        // Hangul values only on Hangul syllables.
        return norm16 != minYesNo || (start >= HANGUL_BASE && end < HANGUL_LIMIT);
    }
    if (norm16 < minYesNo) return isValidList(extraData + norm16, extraLimit);
    // These lists lie in front of extraData, which is therefore their limit instead of extraLimit.
    if (norm16 >= minMaybeYes) return isValidList(maybeYesCompositions + (norm16 - minMaybeYes), extraData);
    if (norm16 >= limitNoNo) {
        // One step only: a target that maps algorithmically again could loop.
        for (UChar32 c = start; c <= end; ++c) {
            UChar32 target = mapAlgorithmic(c, norm16);
            if (target < 0 || target > 0x10FFFF || isDecompNoAlgorithmic(getNorm16(target))) return false;
        }
        return true;
    }
    const uint16_t *mapping = extraData + norm16;
    if (mapping >= extraLimit) return false;
    uint16_t firstUnit = *mapping;
    // A record is a header unit, an optional unit with combining classes, and the mapping text: a
    // text of 2 units with the optional unit takes 1 + 2 + 1 = 4. A compositions list may follow
    // the text, but just for values below minNoNo, which composition keeps.
    int32_t length = 1 + (firstUnit & MAPPING_LENGTH_MASK) + ((firstUnit & MAPPING_HAS_CCC_LCCC_WORD) ? 1 : 0);
    if (extraLimit - mapping < length) return false;
    if (firstUnit & MAPPING_PLUS_COMPOSITION_LIST) return norm16 < minNoNo && isValidList(mapping + length, extraLimit);
    return true;
}

UBool Normalizer2Impl::validateRange(const void *context, UChar32 start, UChar32 end, uint32_t value) {
    // The enumeration itself returns no result, so a failure is noted in the context, which the
    // callback type passes as const. The false return value merely stops the walk.
    ValidationContext *vc = static_cast<ValidationContext *>(const_cast<void *>(context));
    if (!vc->impl->isValidNorm16(start, end, (uint16_t)value)) {
        vc->valid = false;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Decomposition

const UChar *Normalizer2Impl::getDecomposition(UChar32 c, UChar buffer[4], int32_t &length) const {
    // There are three outcomes. A character that does not decompose gives nullptr and leaves
    // length untouched; Hangul and algorithmic mappings are written to buffer; a stored mapping is
    // returned as a pointer into the extra data, usable as long as the data stays loaded.
    const UChar *decomp = nullptr;
    uint16_t norm16;
    for (;;) {
        if (c < minDecompNoCP || isDecompYes(norm16 = getNorm16(c))) {
            return decomp;
        } else if (isHangul(norm16)) {
            length = decomposeHangul(c, buffer);
            return buffer;
        } else if (isDecompNoAlgorithmic(norm16)) {
            // The target goes round the loop once more. If it does not decompose, the next pass
            // returns decomp, which now points to buffer; if it has a stored mapping, that one is
            // returned instead.
            c = mapAlgorithmic(c, norm16);
            decomp = buffer;
            length = 0;
            U16_APPEND_UNSAFE(buffer, length, c);
        } else {
            const uint16_t *mapping = getMapping(norm16);
            uint16_t firstUnit = *mapping++;
            length = firstUnit & MAPPING_LENGTH_MASK;
            if (firstUnit & MAPPING_HAS_CCC_LCCC_WORD) ++mapping;
            return reinterpret_cast<const UChar *>(mapping);
        }
    }
}

UBool Normalizer2Impl::decompose(UChar32 c, uint16_t norm16, ReorderingBuffer &buffer,
                                 UErrorCode &errorCode) const {
    // Appends the full decomposition of c in canonical order. An algorithmic mapping just replaces
    // c and norm16 and tries again; the other cases end in a single append. norm16 must be the
    // value of c, as it is not looked up here at the start.
    for (;;) {
        if (isDecompYes(norm16)) {
            return buffer.append(c, getCCFromYesOrMaybe(norm16), errorCode);
        } else if (isHangul(norm16)) {
            UChar jamos[3];
            // Conjoining Jamo have ccc 0, so they need no sorting among the marks in the buffer.
            return buffer.appendZeroCC(jamos, jamos + decomposeHangul(c, jamos), errorCode);
        } else if (isDecompNoAlgorithmic(norm16)) {
            c = mapAlgorithmic(c, norm16);
            norm16 = getNorm16(c);
        } else {
            const uint16_t *mapping = getMapping(norm16);
            uint16_t firstUnit = *mapping++;
            int32_t length = firstUnit & MAPPING_LENGTH_MASK;
            // The header's high byte is the ccc of the last character of the mapping. That of the
            // first is in the high byte of the optional unit, and is 0 if there is no such unit.
            // For a mapping to U+0308 U+0301 both are 230.
            uint8_t trailCC = (uint8_t)(firstUnit >> 8), leadCC = 0;
            if (firstUnit & MAPPING_HAS_CCC_LCCC_WORD) leadCC = (uint8_t)(*mapping++ >> 8);
            return buffer.append(reinterpret_cast<const UChar *>(mapping), length, leadCC, trailCC, errorCode);
        }
    }
}

const UChar *Normalizer2Impl::copyLowPrefixFromNulTerminated(const UChar *src, UChar32 minNeedDataCP,
                                                             ReorderingBuffer *buffer, UErrorCode &errorCode) const {
    // The NUL needs its own test because it is below the threshold too. The result points to the
    // first unit not taken, possibly the NUL, and the callers search for the end of the string
    // from there. If appending fails, this shows in errorCode alone, which the callers that pass a
    // buffer test afterwards.
    const UChar *prevSrc = src;
    UChar c;
    while ((c = *src++) < minNeedDataCP && c != 0) {
    }
    --src;
    if (src != prevSrc && buffer != nullptr) buffer->appendZeroCC(prevSrc, src, errorCode);
    return src;
}

const UChar *Normalizer2Impl::decompose(const UChar *src, const UChar *limit, ReorderingBuffer *buffer,
                                        UErrorCode &errorCode) const {
    // With a buffer this writes the decomposition and returns where it stopped, which is limit on
    // success. Without one it is a check: it returns limit if the text is already decomposed,
    // otherwise the last boundary before the first place that is not.
    UChar32 minNoCP = minDecompNoCP;
    if (limit == nullptr) {
        src = copyLowPrefixFromNulTerminated(src, minNoCP, buffer, errorCode);
        if (U_FAILURE(errorCode)) return src;
        limit = u_strchr(src, 0);
    }
    const UChar *prevSrc;
    UChar32 c = 0;
    uint16_t norm16 = 0;
    const UChar *prevBoundary = src;
    uint8_t prevCC = 0;
    for (;;) {
        // Skip the run that decomposes to itself with ccc 0. Lead surrogates
        // of blocks that are not all inert have a value that stops here.
        for (prevSrc = src; src != limit;) {
            if ((c = *src) < minNoCP ||
                isMostDecompYesAndZeroCC(norm16 = UTRIE2_GET16_FROM_U16_SINGLE_LEAD(normTrie, c))) {
                ++src;
            } else if (!U16_IS_LEAD(c)) {
                break;
            } else {
                UChar c2;
                if (src + 1 != limit && U16_IS_TRAIL(c2 = src[1])) {
                    c = U16_GET_SUPPLEMENTARY(c, c2);
                    norm16 = UTRIE2_GET16_FROM_SUPP(normTrie, c);
                } else {
                    norm16 = 0;  // an unpaired surrogate is inert
                }
                if (isMostDecompYesAndZeroCC(norm16)) {
                    src += U16_LENGTH(c);
                } else {
                    break;
                }
            }
        }
        if (src != prevSrc) {
            if (buffer != nullptr) {
                if (!buffer->appendZeroCC(prevSrc, src, errorCode)) break;
            } else {
                prevCC = 0;
                prevBoundary = src;
            }
        }
        if (src == limit) break;
        src += U16_LENGTH(c);
        if (buffer != nullptr) {
            if (!decompose(c, norm16, *buffer, errorCode)) break;
        } else {
            if (isDecompYes(norm16)) {
                uint8_t cc = getCCFromYesOrMaybe(norm16);
                // The ccc may not go down except to 0: 220 then 230 passes, while 230 then 220
                // ends the check at the boundary in front of the 230. prevBoundary moves past a
                // mark just for a ccc of at most 1, because a higher one may have to change places
                // with a later mark.
                if (prevCC <= cc || cc == 0) {
                    prevCC = cc;
                    if (cc <= 1) prevBoundary = src;
                    continue;
                }
            }
            return prevBoundary;
        }
    }
    return src;
}

void Normalizer2Impl::decomposeAndAppend(const UChar *src, const UChar *limit, UBool doDecompose,
                                         ReorderingBuffer &buffer, UErrorCode &errorCode) const {
    if (limit == nullptr) limit = u_strchr(src, 0);
    if (doDecompose) {
        decompose(src, limit, &buffer, errorCode);
        return;
    }
    // src is normalized: only its leading marks may reorder with the
    // buffer's tail.
    const UChar *p = src;
    uint8_t firstCC = 0, prevCC = 0, cc;
    while (p != limit) {
        const UChar *q = p;
        UChar32 c;
        uint16_t norm16;
        UTRIE2_U16_NEXT16(normTrie, q, limit, c, norm16);
        cc = getCC(norm16);
        if (cc == 0) break;
        if (p == src) firstCC = cc;
        prevCC = cc;
        p = q;
    }
    // The leading marks go through append, which sorts them into the buffer's tail by their first
    // and last ccc; the rest starts with ccc 0 and is copied as a block. If there are no leading
    // marks, append gets a length of 0 and returns true at once.
    if (buffer.append(src, (int32_t)(p - src), firstCC, prevCC, errorCode)) buffer.appendZeroCC(p, limit, errorCode);
}

UBool Normalizer2Impl::decomposeShort(const UChar *src, const UChar *limit, ReorderingBuffer &buffer,
                                      UErrorCode &errorCode) const {
    // This has no fast loop for unchanged runs, unlike decompose. compose and makeFCD use it for
    // the segments between two boundaries. limit must not be null here.
    while (src < limit) {
        UChar32 c;
        uint16_t norm16;
        UTRIE2_U16_NEXT16(normTrie, src, limit, c, norm16);
        if (!decompose(c, norm16, buffer, errorCode)) return false;
    }
    return true;
}

UBool Normalizer2Impl::hasDecompBoundary(UChar32 c, UBool before) const {
    for (;;) {
        // With before set, the question is whether the text can be cut in front of c, otherwise
        // whether it can be cut after it. An algorithmic mapping is followed to its target, whose
        // answer then holds for c.
        if (c < minDecompNoCP) return true;
        uint16_t norm16 = getNorm16(c);
        if (isHangul(norm16) || isMostDecompYesAndZeroCC(norm16)) return true;
        if (norm16 > MIN_NORMAL_MAYBE_YES) return false;  // ccc != 0
        if (isDecompYes(norm16)) return true;              // maybe-yes with ccc 0
        if (isDecompNoAlgorithmic(norm16)) {
            c = mapAlgorithmic(c, norm16);
            continue;
        }
        const uint16_t *mapping = getMapping(norm16);
        uint16_t firstUnit = *mapping;
        if ((firstUnit & MAPPING_LENGTH_MASK) == 0) return false;
        if (!before) {
            // The tccc is in the high byte, so it can be compared without shifting. U+00E9 has
            // tccc 230 and thus no boundary after it, as a lower mark could still move into its
            // decomposition. With tccc 1 the lccc decides, in the return statement below.
            if (firstUnit > 0x1FF) return false;  // tccc > 1
            if (firstUnit <= 0xFF) return true;   // tccc == 0
        }
        return (firstUnit & MAPPING_HAS_CCC_LCCC_WORD) == 0 || (mapping[1] & 0xFF00) == 0;
    }
}

// ---------------------------------------------------------------------------
// Composition

const uint16_t *Normalizer2Impl::getCompositionsListForComposite(uint16_t norm16) const {
    // The list is stored right behind the mapping text, so the header, the optional unit and the
    // text are skipped: a text of 2 units without the optional unit puts the list at unit 3. The
    // record must have MAPPING_PLUS_COMPOSITION_LIST set, or the result points to something else.
    const uint16_t *list = getMapping(norm16);
    uint16_t firstUnit = *list;
    return list + 1 + (firstUnit & MAPPING_LENGTH_MASK) + ((firstUnit & MAPPING_HAS_CCC_LCCC_WORD) ? 1 : 0);
}

// Returns the composite shifted left by one, with bit 0 set if it combines further, or -1 if the
// pair does not compose. The entries are sorted by trail character, so the search ends at the
// first key that is not below the wanted one. For the trail U+0301, key1 is 0x602.
int32_t Normalizer2Impl::combine(const uint16_t *list, UChar32 trail) {
    uint16_t key1, firstUnit;
    // The skip loop for small trails has no test for the end of the list: it relies on the mark of
    // the last entry making that unit larger than any key1.
    if (trail < COMP_1_TRAIL_LIMIT) {
        key1 = (uint16_t)(trail << 1);
        while (key1 > (firstUnit = *list)) list += 2 + (firstUnit & COMP_1_TRIPLE);
        if (key1 == (firstUnit & COMP_1_TRAIL_MASK)) {
            if (firstUnit & COMP_1_TRIPLE) return ((int32_t)list[1] << 16) | list[2];
            return list[1];
        }
    } else {
        // A large trail does not fit into one unit. Its upper bits form key1 and its lower bits
        // key2, which is compared with the second unit; that unit also holds the top bits of the
        // composite, so these entries have three units.
        key1 = (uint16_t)(COMP_1_TRAIL_LIMIT + ((trail >> COMP_1_TRAIL_SHIFT) & ~COMP_1_TRIPLE));
        uint16_t key2 = (uint16_t)(trail << COMP_2_TRAIL_SHIFT);
        uint16_t secondUnit;
        for (;;) {
            if (key1 > (firstUnit = *list)) {
                list += 2 + (firstUnit & COMP_1_TRIPLE);
            } else if (key1 == (firstUnit & COMP_1_TRAIL_MASK)) {
                // Several entries can share key1 and differ in the second unit. Going on from here
                // needs an explicit test for the last entry, because comparing key2 does not take
                // the mark in the first unit into account.
                if (key2 > (secondUnit = list[1])) {
                    if (firstUnit & COMP_1_LAST_TUPLE) break;
                    list += 3;
                } else if (key2 == (secondUnit & COMP_2_TRAIL_MASK)) {
                    return ((int32_t)(secondUnit & ~COMP_2_TRAIL_MASK) << 16) | list[2];
                } else {
                    break;
                }
            } else {
                break;
            }
        }
    }
    return -1;
}

// Canonical composition (D117) of buffer text from recomposeStartIndex, which
// is in NFD, in place: the text never grows.
void Normalizer2Impl::recompose(ReorderingBuffer &buffer, int32_t recomposeStartIndex, UBool onlyContiguous) const {
    // p reads on while limit shrinks, and starter stays at the last character that has a
    // compositions list. When a pair composes, the starter is overwritten, the trail is removed
    // and the text behind it closes up. So a, U+0323, U+0302 first becomes U+1EA1, U+0302 and then
    // U+1EAD.
    UChar *p = buffer.getStart() + recomposeStartIndex;
    UChar *limit = buffer.getLimit();
    if (p == limit) return;
    UChar *starter = nullptr, *pRemove, *q, *r;
    const uint16_t *compositionsList = nullptr;
    UChar32 c, compositeAndFwd;
    uint16_t norm16;
    uint8_t cc, prevCC = 0;
    UBool starterIsSupplementary = false;
    for (;;) {
        UTRIE2_U16_NEXT16(normTrie, p, limit, c, norm16);
        cc = getCCFromYesOrMaybe(norm16);
        // A mark is blocked if one with the same or a higher ccc is left between it and the
        // starter, hence prevCC < cc. A prevCC of 0 means that nothing is left between them. It is
        // not updated when a pair composes, because the trail is then gone from the text.
        if (isMaybe(norm16) && compositionsList != nullptr && (prevCC < cc || prevCC == 0)) {
            if (norm16 == JAMO_VT) {
                // A V after an L composes (with a following real T) into a
                // syllable; Hangul syllables start no further compositions.
                if (c < JAMO_T_BASE) {
                    UChar prev = (UChar)(*starter - JAMO_L_BASE);
                    // The subtraction wraps to a large UChar for a starter below JAMO_L_BASE, so
                    // one comparison covers both ends of the range.
                    if (prev < JAMO_L_COUNT) {
                        pRemove = p - 1;
                        // U+1112 (L index 18) and U+1161 (V index 0) give 0xAC00 + 378 * 28 =
                        // U+D558. A following U+11AB has T index 4 and makes it U+D55C.
                        UChar syllable =
                            (UChar)(HANGUL_BASE + (prev * JAMO_V_COUNT + (c - JAMO_V_BASE)) * JAMO_T_COUNT);
                        UChar t;
                        if (p != limit && (t = (UChar)(*p - JAMO_T_BASE)) < JAMO_T_COUNT && t != 0) {
                            ++p;
                            syllable = (UChar)(syllable + t);
                        }
                        *starter = syllable;
                        q = pRemove;
                        r = p;
                        while (r < limit) *q++ = *r++;
                        limit = q;
                        p = pRemove;
                    }
                }
                if (p == limit) break;
                compositionsList = nullptr;
                continue;
            } else if ((compositeAndFwd = combine(compositionsList, c)) >= 0) {
                UChar32 composite = compositeAndFwd >> 1;
                pRemove = p - U16_LENGTH(c);
                // The composite may need more or fewer units than the old starter. The marks kept
                // between the starter and the trail then shift by one unit, and pRemove is
                // adjusted to where the gap left by the trail really begins.
                if (starterIsSupplementary) {
                    if (U_IS_SUPPLEMENTARY(composite)) {
                        starter[0] = U16_LEAD(composite);
                        starter[1] = U16_TRAIL(composite);
                    } else {
                        *starter = (UChar)composite;
                        starterIsSupplementary = false;
                        q = starter + 1;
                        r = q + 1;
                        while (r < pRemove) *q++ = *r++;
                        --pRemove;
                    }
                } else if (U_IS_SUPPLEMENTARY(composite)) {
                    starterIsSupplementary = true;
                    // The starter grows by one unit. The marks in between move right into the
                    // first unit of the removed trail, copied from the end because source and
                    // target overlap. If the trail had just that one unit, no gap remains and the
                    // closing step below is skipped.
                    q = pRemove;
                    r = pRemove + 1;
                    while (q > starter + 1) *--r = *--q;
                    starter[0] = U16_LEAD(composite);
                    starter[1] = U16_TRAIL(composite);
                    ++pRemove;
                } else {
                    *starter = (UChar)composite;
                }
                if (pRemove < p) {
                    q = pRemove;
                    r = p;
                    while (r < limit) *q++ = *r++;
                    limit = q;
                    p = pRemove;
                }
                if (p == limit) break;
                // If the composite combines further, later marks are tried against its own list.
                // Otherwise the list is cleared, which stops combining until the next starter that
                // has one.
                if (compositeAndFwd & 1) {
                    compositionsList = getCompositionsListForComposite(getNorm16(composite));
                } else {
                    compositionsList = nullptr;
                }
                continue;
            }
        }
        prevCC = cc;
        if (p == limit) break;
        if (cc == 0) {
            // A character with ccc 0 ends the reach of the previous starter even if it has no list
            // itself. starter may then keep its old value, since it is read just where
            // compositionsList is not null.
            if ((compositionsList = getCompositionsListForDecompYes(norm16)) != nullptr) {
                if (U_IS_BMP(c)) {
                    starterIsSupplementary = false;
                    starter = p - 1;
                } else {
                    starterIsSupplementary = true;
                    starter = p - 2;
                }
            }
        } else if (onlyContiguous) {
            compositionsList = nullptr;
        }
    }
    // The text was shortened in place without the buffer's knowledge, so its end and last ccc are
    // handed back here; later appends depend on both.
    buffer.setReorderingLimit(limit);
    buffer.setLastCC(prevCC);
}

UBool Normalizer2Impl::hasCompBoundaryBefore(UChar32 c, uint16_t norm16) const {
    // Whether composition can reach back across the start of c depends on the first character of
    // its decomposition: it must have ccc 0 and must not combine with anything before it. norm16
    // must be the value of c on entry.
    for (;;) {
        if (isCompYesAndZeroCC(norm16)) return true;
        if (isMaybeOrNonZeroCC(norm16)) return false;
        if (isDecompNoAlgorithmic(norm16)) {
            c = mapAlgorithmic(c, norm16);
            norm16 = getNorm16(c);
            continue;
        }
        const uint16_t *mapping = getMapping(norm16);
        uint16_t firstUnit = *mapping++;
        if ((firstUnit & MAPPING_LENGTH_MASK) == 0) return false;
        if (firstUnit & MAPPING_HAS_CCC_LCCC_WORD) {
            if (*mapping++ & 0xFF00) return false;  // lccc != 0
        }
        UChar32 c1 = mapping[0];
        if (U16_IS_LEAD(c1) && (firstUnit & MAPPING_LENGTH_MASK) > 1 && U16_IS_TRAIL(mapping[1]))
            c1 = U16_GET_SUPPLEMENTARY(c1, mapping[1]);
        return isCompYesAndZeroCC(getNorm16(c1));
    }
}

UBool Normalizer2Impl::hasCompBoundaryAfter(UChar32 c, UBool onlyContiguous, UBool testInert) const {
    for (;;) {
        uint16_t norm16 = getNorm16(c);
        if (isInert(norm16)) return true;
        if (norm16 <= minYesNo) {
            // Only an LVT syllable is final; LV syllables and starters with
            // a list combine further.
            return isHangul(norm16) && (c - HANGUL_BASE) % JAMO_T_COUNT != 0;
        }
        // With testInert, characters that composition replaces by their mapping are rejected as
        // well. Without it, the limit is at the characters that may combine backward or have a
        // nonzero ccc.
        if (norm16 >= (testInert ? minNoNo : minMaybeYes)) return false;
        if (isDecompNoAlgorithmic(norm16)) {
            c = mapAlgorithmic(c, norm16);
            continue;
        }
        uint16_t firstUnit = *getMapping(norm16);
        // A boundary needs a mapping that is not empty, whose result takes no further character.
        // For contiguous composition the tccc must also be at most 1, or a lower mark that follows
        // could be sorted into the decomposition.
        return (firstUnit & MAPPING_LENGTH_MASK) != 0 &&
               (firstUnit & (MAPPING_PLUS_COMPOSITION_LIST | MAPPING_NO_COMP_BOUNDARY_AFTER)) == 0 &&
               (!onlyContiguous || firstUnit <= 0x1FF);
    }
}

// Returns p itself if its first character already has a boundary before it, and limit if there is
// none at all. A character below minCompNoMaybeCP counts as a boundary whatever its norm16 value.
const UChar *Normalizer2Impl::findNextCompBoundary(const UChar *p, const UChar *limit) const {
    while (p != limit) {
        const UChar *codePointStart = p;
        UChar32 c;
        uint16_t norm16;
        UTRIE2_U16_NEXT16(normTrie, p, limit, c, norm16);
        if (c < minCompNoMaybeCP || hasCompBoundaryBefore(c, norm16)) return codePointStart;
    }
    return p;
}

const UChar *Normalizer2Impl::findPreviousCompBoundary(const UChar *start, const UChar *p) const {
    // The macro moves p back to the start of the character it reads, so after the break p is the
    // boundary in front of that character. If none is found, p has reached start.
    while (p != start) {
        UChar32 c;
        uint16_t norm16;
        UTRIE2_U16_PREV16(normTrie, start, p, c, norm16);
        if (c < minCompNoMaybeCP || hasCompBoundaryBefore(c, norm16)) break;
    }
    return p;
}

// The range must hold exactly one code point, taken from a run found by skipCompYesAndZeroCCRun.
// Up to minYesNo such a character has no stored mapping, so its trailing ccc is 0; otherwise the
// mapping's header has it in the high byte, 230 for U+00E9.
uint8_t Normalizer2Impl::getTrailCCFromCompYesAndZeroCC(const UChar *cpStart, const UChar *cpLimit) const {
    UChar32 c;
    if (cpStart == (cpLimit - 1)) {
        c = *cpStart;
    } else {
        c = U16_GET_SUPPLEMENTARY(cpStart[0], cpStart[1]);
    }
    uint16_t prevNorm16 = getNorm16(c);
    if (prevNorm16 <= minYesNo) return 0;
    return (uint8_t)(*getMapping(prevNorm16) >> 8);
}

// The run from src of code points that composition leaves as they are,
// with ccc 0 (isCompYesAndZeroCC), shared by compose and its quick check:
// below minNoMaybeCP without a lookup, otherwise by their norm16. A lead
// surrogate of a block that is not all inert has a single-lead value that
// stops the run; an unpaired surrogate is inert (norm16 0). Returns the
// run's end: limit, or the first other code point, which is left in c with
// its norm16. (decompose keeps its own copy of this loop for the other
// test: folded into a template, gcc compiles it to a slower loop there.)
inline const UChar *Normalizer2Impl::skipCompYesAndZeroCCRun(const UChar *src, const UChar *limit, UChar32 &c,
                                                             uint16_t &norm16) const {
    UChar32 minNoMaybeCP = minCompNoMaybeCP;
    while (src != limit) {
        // The low test comes first and skips the lookup, so norm16 may be out of date while the
        // run goes on. c and norm16 describe the stopping character, and are of use just when the
        // result is not limit.
        if ((c = *src) < minNoMaybeCP ||
            isCompYesAndZeroCC(norm16 = UTRIE2_GET16_FROM_U16_SINGLE_LEAD(normTrie, c))) {
            ++src;
        } else if (!U16_IS_LEAD(c)) {
            break;
        } else {
            UChar c2;
            if (src + 1 != limit && U16_IS_TRAIL(c2 = src[1])) {
                c = U16_GET_SUPPLEMENTARY(c, c2);
                norm16 = UTRIE2_GET16_FROM_SUPP(normTrie, c);
            } else {
                norm16 = 0;
            }
            if (isCompYesAndZeroCC(norm16)) {
                src += U16_LENGTH(c);
            } else {
                break;
            }
        }
    }
    return src;
}

UBool Normalizer2Impl::compose(const UChar *src, const UChar *limit, UBool onlyContiguous, UBool doCompose,
                               ReorderingBuffer &buffer, UErrorCode &errorCode) const {
    // With doCompose the result is appended to buffer. Without it the buffer is scratch space:
    // each doubtful segment is recomposed there, compared with its source and removed again, and
    // the first difference returns false. When composing, the buffer's end matches the source in
    // length back to prevBoundary; removeSuffix below depends on this.
    UChar32 minNoMaybeCP = minCompNoMaybeCP;
    const UChar *origin = src;
    if (limit == nullptr) {
        src = copyLowPrefixFromNulTerminated(src, minNoMaybeCP, doCompose ? &buffer : nullptr, errorCode);
        if (U_FAILURE(errorCode)) return false;
        limit = u_strchr(src, 0);
    }
    // The low prefix's last character may combine with what follows.
    const UChar *prevBoundary = src != origin ? src - 1 : src;
    const UChar *prevSrc;
    UChar32 c = 0;
    uint16_t norm16 = 0;
    uint8_t checkCC = 0;  // check mode: the ccc of the previous character
    for (;;) {
        // The run of characters that are composition-yes with ccc 0.
        prevSrc = src;
        src = skipCompYesAndZeroCCRun(src, limit, c, norm16);
        if (src != prevSrc) {
            if (doCompose && !buffer.appendZeroCC(prevSrc, src, errorCode)) break;
            // The run's last character may combine with what follows.
            prevBoundary = src - 1;
            // If the run ends in a surrogate pair, the boundary must go before the whole pair, but
            // not before the start of the run.
            if (U16_IS_TRAIL(*prevBoundary) && prevSrc < prevBoundary && U16_IS_LEAD(*(prevBoundary - 1))) --prevBoundary;
            prevSrc = src;
            checkCC = 0;
        }
        if (src == limit) break;
        src += U16_LENGTH(c);
        // Conjoining Jamo right after a character of the run compose by
        // arithmetic (Unicode 5.2 section 3.12): L+V(+T) and LV+T.
        if (norm16 == JAMO_VT && prevBoundary != prevSrc) {
            UChar prev = *(prevSrc - 1);
            UBool general = false;
            if (c < JAMO_T_BASE) {
                UChar l = (UChar)(prev - JAMO_L_BASE);
                if (l < JAMO_L_COUNT) {
                    // An L followed by a V has a composed form, so in check mode the text is not
                    // normalized, whatever comes next.
                    if (!doCompose) return false;
                    UChar syllable = (UChar)(HANGUL_BASE + (l * JAMO_V_COUNT + (c - JAMO_V_BASE)) * JAMO_T_COUNT);
                    UChar t;
                    if (src != limit && (t = (UChar)(*src - JAMO_T_BASE)) != 0 && t < JAMO_T_COUNT) {
                        ++src;
                        syllable = (UChar)(syllable + t);
                    } else if (src != limit) {
                        // The LV syllable is final only when what follows
                        // starts fresh; anything else (a compatibility
                        // character whose mapping starts with a T, a mark)
                        // goes through decomposition and recomposition,
                        // which keeps the buffer aligned with the source.
                        const UChar *q = src;
                        UChar32 next;
                        uint16_t nextNorm16;
                        UTRIE2_U16_NEXT16(normTrie, q, limit, next, nextNorm16);
                        general = next >= minNoMaybeCP && !hasCompBoundaryBefore(next, nextNorm16);
                    }
                    if (!general) {
                        // The L was copied to the buffer with the run, so the syllable replaces it
                        // there and the V adds no unit.
                        buffer.setLastChar(syllable);
                        prevBoundary = src;
                        continue;
                    }
                }
            } else if (prev >= HANGUL_BASE && prev < HANGUL_LIMIT && (prev - HANGUL_BASE) % JAMO_T_COUNT == 0) {
                if (!doCompose) return false;
                // The T index is added to the LV syllable, which is also still the last unit in
                // the buffer: U+D558 and U+11AB give 0xD558 + 4 = U+D55C.
                buffer.setLastChar((UChar)(prev + (c - JAMO_T_BASE)));
                prevBoundary = src;
                continue;
            }
            if (!general) {
                // Composes with nothing: a starter that combines with
                // nothing after it either, so a boundary follows.
                if (doCompose && !buffer.appendZeroCC(c, errorCode)) break;
                prevBoundary = src;
                checkCC = 0;
                continue;
            }
        }
        // A mark that never combines only needs canonical ordering; for FCC
        // a preceding composite whose decomposition ends in a higher mark
        // must be decomposed instead (its mark would become blocked).
        // Check mode: such a mark is normalized where its ccc does not
        // go below the previous one (canonical order).
        if (norm16 >= MIN_YES_YES_WITH_CC) {
            uint8_t cc = (uint8_t)norm16;
            // In check mode runs and marks are not written to the buffer, so it cannot supply the
            // previous ccc and checkCC stands in for it.
            uint8_t lastCC = doCompose ? buffer.getLastCC() : checkCC;
            if (!onlyContiguous ||
                (lastCC == 0 &&
                 (prevBoundary == prevSrc || getTrailCCFromCompYesAndZeroCC(prevBoundary, prevSrc) <= cc))) {
                if (doCompose) {
                    if (!buffer.append(c, cc, errorCode)) break;
                } else {
                    if (cc < lastCC) return false;
                    checkCC = cc;
                }
                continue;
            }
        }
        // General path: decompose and recompose from the last boundary to
        // the next one.
        if (hasCompBoundaryBefore(c, norm16)) {
            prevBoundary = prevSrc;
        } else if (doCompose) {
            buffer.removeSuffix((int32_t)(prevSrc - prevBoundary));
        }
        src = findNextCompBoundary(src, limit);
        int32_t recomposeStartIndex = buffer.length();
        if (!decomposeShort(prevBoundary, src, buffer, errorCode)) break;
        recompose(buffer, recomposeStartIndex, onlyContiguous);
        if (!doCompose) {
            // The buffer was emptied after the previous segment, so here it holds this one alone
            // and can be compared as a whole.
            if (!buffer.equals(prevBoundary, src)) return false;
            buffer.remove();
            checkCC = 0;
        }
        prevBoundary = src;
    }
    return U_SUCCESS(errorCode);
}

const UChar *Normalizer2Impl::composeQuickCheck(const UChar *src, const UChar *limit, UBool onlyContiguous,
                                                UNormalizationCheckResult *pQCResult) const {
    // With a null pQCResult this returns the end of the part known to be normalized, stopping at
    // the first no or maybe. Otherwise a maybe is noted and the scan goes on, because a later no
    // overrides it. A yes is not written, so the caller has to set that value beforehand.
    UChar32 minNoMaybeCP = minCompNoMaybeCP;
    const UChar *origin = src;
    if (limit == nullptr) {
        UErrorCode errorCode = U_ZERO_ERROR;
        src = copyLowPrefixFromNulTerminated(src, minNoMaybeCP, nullptr, errorCode);
        limit = u_strchr(src, 0);
    }
    // The low prefix's last character may combine with what follows.
    const UChar *prevBoundary = src != origin ? src - 1 : src;
    const UChar *prevSrc;
    UChar32 c = 0;
    uint16_t norm16 = 0;
    uint8_t prevCC = 0;
    UBool afterRun = src != origin;  // the previous character was composition-yes with ccc 0
    for (;;) {
        prevSrc = src;
        src = skipCompYesAndZeroCCRun(src, limit, c, norm16);
        if (src == limit) return src;
        if (src != prevSrc) {
            prevBoundary = src - 1;
            if (U16_IS_TRAIL(*prevBoundary) && prevSrc < prevBoundary && U16_IS_LEAD(*(prevBoundary - 1))) --prevBoundary;
            prevCC = 0;
            prevSrc = src;
            afterRun = true;
        }
        src += U16_LENGTH(c);
        UBool prevWasRunChar = afterRun;
        afterRun = false;
        if (isMaybeOrNonZeroCC(norm16)) {
            uint8_t cc = getCCFromYesOrMaybe(norm16);
            if (onlyContiguous && cc != 0 && prevWasRunChar &&
                getTrailCCFromCompYesAndZeroCC(prevBoundary, prevSrc) > cc) {
                // FCC: the preceding composite's trailing mark would be
                // blocked from what precedes it after reordering.
            } else if (prevCC <= cc || cc == 0) {
                prevCC = cc;
                // In this branch, values below MIN_YES_YES_WITH_CC belong to characters that may
                // combine backward. Whether they really do depends on the text before them, which
                // this check does not compose.
                if (norm16 < MIN_YES_YES_WITH_CC) {
                    if (pQCResult == nullptr) return prevBoundary;
                    *pQCResult = UNORM_MAYBE;
                }
                continue;
            }
        }
        // This point is reached for a character that composition replaces, for marks out of
        // canonical order, and for the contiguous case above.
        if (pQCResult != nullptr) *pQCResult = UNORM_NO;
        return prevBoundary;
    }
}

namespace {

// Appending normalized text to a buffer that holds normalized text: the
// buffer's text from its last boundary and the source's up to its first
// boundary are normalized again together (normalize writes into the
// buffer), and src moves past them. False on failure.
template <typename NextBoundary, typename PreviousBoundary, typename Normalize>
bool normalizeSeam(const UChar *&src, const UChar *limit, ReorderingBuffer &buffer, UErrorCode &errorCode,
                   NextBoundary nextBoundary, PreviousBoundary previousBoundary, Normalize normalize) {
    // An empty buffer has no tail that the source could change. The same goes for a source that
    // starts at a boundary, tested below; in both cases src is not moved.
    if (buffer.isEmpty()) return true;
    const UChar *firstBoundaryInSrc = nextBoundary(src, limit);
    if (src == firstBoundaryInSrc) return true;
    const UChar *lastBoundaryInDest = previousBoundary(buffer.getStart(), buffer.getLimit());
    // The buffer's tail is copied out before it is removed, because normalize writes its result to
    // that same place. With a buffer ending in e and a source starting with U+0301, middle is e,
    // U+0301, and composing puts U+00E9 back into the buffer.
    UnicodeString middle(lastBoundaryInDest, (int32_t)(buffer.getLimit() - lastBoundaryInDest));
    buffer.removeSuffix((int32_t)(buffer.getLimit() - lastBoundaryInDest));
    middle.append(src, (int32_t)(firstBoundaryInSrc - src));
    if (middle.isBogus()) {
        errorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    const UChar *middleStart = middle.getBuffer();
    normalize(middleStart, middleStart + middle.length());
    if (U_FAILURE(errorCode)) return false;
    src = firstBoundaryInSrc;
    return true;
}

}  // namespace

void Normalizer2Impl::composeAndAppend(const UChar *src, const UChar *limit, UBool doCompose, UBool onlyContiguous,
                                       ReorderingBuffer &buffer, UErrorCode &errorCode) const {
    if (limit == nullptr) limit = u_strchr(src, 0);
    auto next = [this](const UChar *p, const UChar *q) { return findNextCompBoundary(p, q); };
    auto previous = [this](const UChar *p, const UChar *q) { return findPreviousCompBoundary(p, q); };
    auto normalize = [&](const UChar *p, const UChar *q) { compose(p, q, onlyContiguous, true, buffer, errorCode); };
    // The seam advances src past what it has used, so the code below handles the remainder alone.
    // If doCompose is false, the remainder is taken as normalized and copied as a block.
    if (!normalizeSeam(src, limit, buffer, errorCode, next, previous, normalize)) return;
    if (doCompose) {
        compose(src, limit, onlyContiguous, true, buffer, errorCode);
    } else {
        buffer.appendZeroCC(src, limit, errorCode);
    }
}

// ---------------------------------------------------------------------------
// FCD

uint16_t Normalizer2Impl::getFCD16(UChar32 c) const {
    // The result has the lccc in the high byte and the tccc in the low byte: 0x00E6 for U+00E9,
    // 0xE6E6 for a mark with ccc 230. Hence a value of at most 0xFF means lccc 0, and a value of
    // at most 1 means in addition that the tccc is 0 or 1.
    for (;;) {
        if (c < minDecompNoCP) return 0;
        uint16_t norm16 = getNorm16(c);
        if (norm16 >= MIN_NORMAL_MAYBE_YES) {
            uint8_t cc = (uint8_t)norm16;
            return (uint16_t)((cc << 8) | cc);
        }
        // These characters do not decompose and have ccc 0, or are Hangul syllables, whose Jamo
        // all have ccc 0.
        if (norm16 <= minYesNo || norm16 >= minMaybeYes) return 0;
        if (isDecompNoAlgorithmic(norm16)) {
            c = mapAlgorithmic(c, norm16);
            continue;
        }
        const uint16_t *mapping = getMapping(norm16);
        uint16_t firstUnit = *mapping;
        // A removed character makes its neighbours adjacent: worst case.
        if ((firstUnit & MAPPING_LENGTH_MASK) == 0) return 0x1FF;
        uint16_t fcd16 = (uint16_t)(firstUnit >> 8);
        // The lccc already stands in the high byte of the optional unit, so it is masked and
        // merged in without a shift.
        if (firstUnit & MAPPING_HAS_CCC_LCCC_WORD) fcd16 = (uint16_t)(fcd16 | (mapping[1] & 0xFF00));
        return fcd16;
    }
}

namespace {

struct FCDTrieBuilder {
    const Normalizer2Impl *impl;
    UTrie2 *trie;
    UErrorCode *errorCode;
    uint16_t leadValues[0x400];  // OR of the values of each lead's block
};

// Inert ranges (norm16 0) have the FCD value 0: only the others are set.
UBool setFCDValues(const void *context, UChar32 start, UChar32 end, uint32_t norm16) {
    FCDTrieBuilder *b = static_cast<FCDTrieBuilder *>(const_cast<void *>(context));
    if (norm16 == 0) return true;
    // From the first decomposing code point: precomposed Latin letters
    // below U+0300 have a tccc.
    if (start < b->impl->getMinDecompNoCP()) start = b->impl->getMinDecompNoCP();
    // The range shares one norm16 value but may still differ in FCD values, because an algorithmic
    // mapping leads each code point to a target of its own. So the value is worked out for each
    // one.
    for (UChar32 c = start; c <= end; ++c) {
        uint16_t fcd16 = b->impl->getFCD16(c);
        if (fcd16 == 0) continue;
        utrie2_set32(b->trie, c, fcd16, b->errorCode);
        // c >> 10 is 0x40 for U+10000 and 0x43F for U+10FFFF, so the index runs from 0 to 0x3FF,
        // one place for each lead surrogate.
        if (c >= 0x10000) b->leadValues[(c >> 10) - 0x40] = (uint16_t)(b->leadValues[(c >> 10) - 0x40] | fcd16);
    }
    return U_SUCCESS(*b->errorCode);
}

void *createFCDTrie(const void *context, UErrorCode &errorCode) {
    FCDTrieBuilder b;
    b.impl = static_cast<const Normalizer2Impl *>(context);
    // The initial value is 0, so setFCDValues can skip the code points whose FCD value is 0.
    b.trie = utrie2_open(0, 0, &errorCode);
    b.errorCode = &errorCode;
    uprv_memset(b.leadValues, 0, sizeof(b.leadValues));
    UTrie2 *trie = b.trie;
    if (U_SUCCESS(errorCode)) utrie2_enum(b.impl->getNormTrie(), nullptr, setFCDValues, &b);
    // A lead surrogate unit gets the OR of its code points' values, so that
    // quick loops stop at it and look up the whole code point.
    for (int32_t i = 0; i < 0x400 && U_SUCCESS(errorCode); ++i) {
        uint32_t oredValue = b.leadValues[i];
        if (oredValue != 0) {
            // ORing different lccc values gives a number that is no real class. So the high byte
            // is reduced to 1, which still says that some code point in the block has a nonzero
            // lccc: 0xDCE6 becomes 0x1E6.
            if (oredValue > 0xFF) oredValue = 0x100 | (oredValue & 0xFF);
            utrie2_set32ForLeadSurrogateCodeUnit(trie, (UChar)(0xD800 + i), oredValue, &errorCode);
        }
    }
    // Freezing comes last, because a frozen trie takes no more values. If this or an earlier step
    // has failed, the unfinished trie is closed and the caller gets nullptr.
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &errorCode);
    if (U_FAILURE(errorCode)) {
        utrie2_close(trie);
        return nullptr;
    }
    return trie;
}

}  // namespace

const UTrie2 *Normalizer2Impl::getFCDTrie(UErrorCode &errorCode) const {
    // The trie is built on demand and kept in the singleton. A surplus instance, as when two
    // threads build it at once, comes back in duplicate and is closed here. makeFCD and the
    // boundary searches below do not use this trie; they call getFCD16.
    void *duplicate;
    void *trie = fcdTrieSingleton.getInstance(createFCDTrie, this, duplicate, errorCode);
    utrie2_close(static_cast<UTrie2 *>(duplicate));
    return static_cast<const UTrie2 *>(trie);
}

const UChar *Normalizer2Impl::findNextFCDBoundary(const UChar *p, const UChar *limit) const {
    // A value of at most 0xFF means lccc 0: such a character cannot move back, so the text can be
    // cut in front of it. If there is none, the result is limit.
    while (p != limit) {
        const UChar *codePointStart = p;
        UChar32 c = *p++;
        if (U16_IS_LEAD(c) && p != limit && U16_IS_TRAIL(*p)) c = U16_GET_SUPPLEMENTARY(c, *p++);
        if (getFCD16(c) <= 0xFF) return codePointStart;
    }
    return p;
}

const UChar *Normalizer2Impl::findPreviousFCDBoundary(const UChar *start, const UChar *p) const {
    // Goes back to the nearest character with lccc 0 and returns its start, or start if there is
    // none. A surrogate pair is read as one code point.
    while (p != start) {
        UChar32 c = *--p;
        if (U16_IS_TRAIL(c) && start < p && U16_IS_LEAD(*(p - 1))) c = U16_GET_SUPPLEMENTARY(*--p, c);
        if (getFCD16(c) <= 0xFF) break;
    }
    return p;
}

// FCD ("fast C or D"): the decomposition of each character is in canonical
// order with its neighbours when each lccc is not below the preceding tccc.
const UChar *Normalizer2Impl::makeFCD(const UChar *src, const UChar *limit, ReorderingBuffer *buffer,
                                      UErrorCode &errorCode) const {
    // With a buffer, text that passes is copied in blocks and a stretch that fails is replaced by
    // its decomposition. Without one, the function returns the last boundary before the first
    // failure, or limit. The text from pending on has been checked or is being checked, but is not
    // yet in the buffer.
    if (limit == nullptr) {
        // Below minDecompNoCP the FCD value is 0: nothing there interacts.
        src = copyLowPrefixFromNulTerminated(src, minDecompNoCP, buffer, errorCode);
        if (U_FAILURE(errorCode)) return src;
        limit = u_strchr(src, 0);
    }
    const UChar *prevBoundary = src;
    const UChar *pending = src;  // not yet copied to the buffer
    uint16_t prevFCD16 = 0;
    for (;;) {
        const UChar *prevSrc = src;
        while (src != limit && *src < minLcccCP) ++src;
        if (src != prevSrc) {
            // Below minLcccCP the lccc is 0, but a precomposed Latin letter
            // has a tccc that the next character must not go below.
            UChar prev = src[-1];
            prevFCD16 = prev < minDecompNoCP ? 0 : getFCD16(prev);
            prevBoundary = prevFCD16 <= 1 ? src : src - 1;
        }
        if (src == limit) break;
        const UChar *cpStart = src;
        UChar32 c = *src++;
        if (U16_IS_LEAD(c) && src != limit && U16_IS_TRAIL(*src)) c = U16_GET_SUPPLEMENTARY(c, *src++);
        uint16_t fcd16 = getFCD16(c);
        uint8_t lccc = (uint8_t)(fcd16 >> 8);
        // U+00E9 followed by U+0323 fails: the tccc is 230 and the lccc 220, so the decomposed
        // marks would be out of order. An lccc of 0 passes after anything.
        if (lccc == 0 || (uint8_t)prevFCD16 <= lccc) {
            if (lccc == 0) {
                // With a tccc above 1 the boundary stays in front of this character, because a
                // lower mark that follows would force it to be decomposed too.
                prevBoundary = fcd16 <= 1 ? src : cpStart;
            } else if ((fcd16 & 0xFF) <= 1) {
                prevBoundary = src;
            }
            prevFCD16 = fcd16;
            continue;
        }
        if (buffer == nullptr) return prevBoundary;
        // The pending text is copied up to the failing character, then the part after prevBoundary
        // is cut off again, which leaves the buffer ending at a boundary. Decomposing from there
        // to the next boundary lets the buffer sort the marks: U+00E9, U+0323 comes out as e,
        // U+0323, U+0301.
        if (!buffer->appendZeroCC(pending, cpStart, errorCode)) return src;
        buffer->removeSuffix((int32_t)(cpStart - prevBoundary));
        src = findNextFCDBoundary(src, limit);
        if (!decomposeShort(prevBoundary, src, *buffer, errorCode)) return src;
        prevBoundary = pending = src;
        prevFCD16 = 0;
    }
    if (buffer != nullptr) buffer->appendZeroCC(pending, limit, errorCode);
    return src;
}

void Normalizer2Impl::makeFCDAndAppend(const UChar *src, const UChar *limit, UBool doMakeFCD,
                                       ReorderingBuffer &buffer, UErrorCode &errorCode) const {
    if (limit == nullptr) limit = u_strchr(src, 0);
    auto next = [this](const UChar *p, const UChar *q) { return findNextFCDBoundary(p, q); };
    auto previous = [this](const UChar *p, const UChar *q) { return findPreviousFCDBoundary(p, q); };
    auto normalize = [&](const UChar *p, const UChar *q) { makeFCD(p, q, &buffer, errorCode); };
    // As in composeAndAppend, the seam handles the part where both texts touch and moves src past
    // it; with doMakeFCD false, the remainder is copied unchanged.
    if (!normalizeSeam(src, limit, buffer, errorCode, next, previous, normalize)) return;
    if (doMakeFCD) {
        makeFCD(src, limit, &buffer, errorCode);
    } else {
        buffer.appendZeroCC(src, limit, errorCode);
    }
}

U_NAMESPACE_END

U_CAPI int32_t U_EXPORT2 unorm2_swap(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                                     UErrorCode *pErrorCode) {
    // The result is the size in bytes including the header, or 0 on an error. A negative length
    // asks for the size alone: the indexes are still read and checked, but the body is not
    // written.
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    const UDataInfo *pInfo = &static_cast<const DataHeader *>(inData)->info;
    if (!(pInfo->dataFormat[0] == 0x4E && pInfo->dataFormat[1] == 0x72 && pInfo->dataFormat[2] == 0x6D &&
          pInfo->dataFormat[3] == 0x32 && pInfo->formatVersion[0] == 1)) {
        udata_printError(ds,
                         "unorm2_swap(): data format %02x.%02x.%02x.%02x (format version %02x) is not recognized "
                         "as Normalizer2 data\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2], pInfo->dataFormat[3],
                         pInfo->formatVersion[0]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *inBytes = static_cast<const uint8_t *>(inData) + headerSize;
    uint8_t *outBytes = static_cast<uint8_t *>(outData) + headerSize;
    const int32_t *inIndexes = reinterpret_cast<const int32_t *>(inBytes);
    if (length >= 0) {
        length -= headerSize;
        if (length < (int32_t)sizeof(int32_t) * kMinIndexes) {
            udata_printError(ds, "unorm2_swap(): too few bytes (%d after header) for Normalizer2 data\n", length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
    }
    int32_t indexes[IX_TOTAL_SIZE + 1];
    // The indexes are converted into a local array because they are needed here in this platform's
    // byte order, whatever the order of the input.
    for (int32_t i = 0; i <= IX_TOTAL_SIZE; ++i) indexes[i] = udata_readInt32(ds, inIndexes[i]);
    int32_t size = indexes[IX_TOTAL_SIZE];
    // The offsets come from the item: they must be ordered and inside it.
    int32_t indexesLength = indexes[IX_NORM_TRIE_OFFSET] / 4;
    if (indexesLength < kMinIndexes || indexes[IX_NORM_TRIE_OFFSET] > indexes[IX_EXTRA_DATA_OFFSET] ||
        indexes[IX_EXTRA_DATA_OFFSET] > indexes[IX_RESERVED2_OFFSET] || indexes[IX_RESERVED2_OFFSET] > size ||
        ((indexes[IX_RESERVED2_OFFSET] - indexes[IX_EXTRA_DATA_OFFSET]) & 1) != 0) {
        udata_printError(ds, "unorm2_swap(): the indexes of the Normalizer2 data are not consistent\n");
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (length >= 0) {
        if (length < size) {
            udata_printError(ds, "unorm2_swap(): too few bytes (%d after header) for all of Normalizer2 data\n",
                             length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        // The swaps below cover the bytes up to IX_RESERVED2_OFFSET; what lies between there and
        // the total size reaches the output by this copy alone. When swapping in place, the bytes
        // are already there.
        if (inBytes != outBytes) uprv_memcpy(outBytes, inBytes, size);
        int32_t offset = 0;
        int32_t nextOffset = indexes[IX_NORM_TRIE_OFFSET];
        // Each part needs its own kind of swap: the indexes are 32-bit numbers, the trie has its
        // own format, and the extra data consists of 16-bit units. The offsets come from the
        // converted local array, so it does not matter that an in-place swap has already changed
        // the stored ones.
        ds->swapArray32(ds, inBytes, nextOffset - offset, outBytes, pErrorCode);
        offset = nextOffset;
        nextOffset = indexes[IX_EXTRA_DATA_OFFSET];
        utrie2_swap(ds, inBytes + offset, nextOffset - offset, outBytes + offset, pErrorCode);
        offset = nextOffset;
        nextOffset = indexes[IX_RESERVED2_OFFSET];
        ds->swapArray16(ds, inBytes + offset, nextOffset - offset, outBytes + offset, pErrorCode);
        if (U_FAILURE(*pErrorCode)) return 0;
    }
    return headerSize + size;
}
