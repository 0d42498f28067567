/*
 * Conversion extension tables: checking at load, matching in both
 * directions, the simple lookups and the enumeration of from-Unicode
 * mappings.
 */
#include "conversion/ucnv_ext.h"

#include "conversion/ucnv_cnv.h"
#include "conversion/ucnvmbcs.h"
#include "foundation/cmemory.h"

namespace {

// The arrays of an extension: where the indexes give their offset and
// length, and the width of their units. The load check and the swapper
// both walk them.
struct ExtArray {
    int32_t index, length, width;
};
// The from-Unicode units and values share one length because they are parallel: the unit at index
// k belongs to the value at index k.
const ExtArray kExtArrays[] = {
    {UCNV_EXT_TO_U_INDEX, UCNV_EXT_TO_U_LENGTH, 4},
    {UCNV_EXT_TO_U_UCHARS_INDEX, UCNV_EXT_TO_U_UCHARS_LENGTH, 2},
    {UCNV_EXT_FROM_U_UCHARS_INDEX, UCNV_EXT_FROM_U_LENGTH, 2},
    {UCNV_EXT_FROM_U_VALUES_INDEX, UCNV_EXT_FROM_U_LENGTH, 4},
    {UCNV_EXT_FROM_U_BYTES_INDEX, UCNV_EXT_FROM_U_BYTES_LENGTH, 1},
    {UCNV_EXT_FROM_U_STAGE_12_INDEX, UCNV_EXT_FROM_U_STAGE_12_LENGTH, 2},
    {UCNV_EXT_FROM_U_STAGE_3_INDEX, UCNV_EXT_FROM_U_STAGE_3_LENGTH, 2},
    {UCNV_EXT_FROM_U_STAGE_3B_INDEX, UCNV_EXT_FROM_U_STAGE_3B_LENGTH, 4},
};

/* Longest matches: the converter's matchToU and matchFromU buffers. */
constexpr int32_t kMaxMatchBytes = 0x1f;
// Counts only the UChars after the first code point, which is held separately in matchFromUFirst.
constexpr int32_t kMaxMatchUChars = 19;

// Each word of this table has a byte, or in a section's head the entry count, in its top 8 bits
// and a value in the low 24.
inline const uint32_t *toUTable(const int32_t *cx) { return UCNV_EXT_ARRAY(cx, UCNV_EXT_TO_U_INDEX, uint32_t); }

/* An array of count items of width bytes at cx[index] lies inside the data and is aligned. */
bool arrayInside(const int32_t *cx, int32_t size, int32_t index, int32_t count, int32_t width) {
    // 64-bit arithmetic keeps offset + n * width from overflowing for large counts: 0x7fffffff
    // items of 4 bytes need more than 32 bits.
    int64_t offset = cx[index], n = count;
    // The array must start behind the index block. The offset is tested against the width relative
    // to cx, which is enough because ucnv_extCheck requires cx itself to be 4-byte aligned.
    if (n < 0 || offset < (int64_t)cx[UCNV_EXT_INDEXES_LENGTH] * 4 || offset % width != 0) return false;
    return offset + n * width <= size;
}

/* A bitmap of visited sections and a stack of sections to check. */
class SectionWalk {
public:
    // The extra element keeps both allocations non-empty for length 0. Either allocation can fail,
    // so callers test ok() before the first push.
    explicit SectionWalk(int32_t length)
        : length_(length), visited_((uint32_t *)uprv_malloc(((size_t)length / 32 + 1) * 4)),
          stack_((int32_t *)uprv_malloc(((size_t)length + 1) * 4)) {
        if (visited_ != nullptr) uprv_memset(visited_, 0, ((size_t)length / 32 + 1) * 4);
    }
    ~SectionWalk() {
        uprv_free(visited_);
        uprv_free(stack_);
    }
    // The object owns both buffers and frees them in its destructor; a copy would free them a
    // second time.
    SectionWalk(const SectionWalk &) = delete;
    SectionWalk &operator=(const SectionWalk &) = delete;
    bool ok() const { return visited_ != nullptr && stack_ != nullptr; }
    /* Queues section k once; false when k is outside. */
    bool push(int64_t k) {
        // k is 64 bits wide so that an unsigned 32-bit table value arrives unchanged and cannot
        // turn negative.
        if (k < 0 || k >= length_) return false;
        uint32_t bit = (uint32_t)1 << (k & 31);
        // The bit stays set after the section is popped. So a table whose sections refer to each
        // other in a circle still ends the walk, and the stack never needs more than length_
        // places. Section 70 is bit 6 of word 2.
        if ((visited_[k >> 5] & bit) == 0) {
            visited_[k >> 5] |= bit;
            stack_[top_++] = (int32_t)k;
        }
        return true;
    }
    bool pop(int32_t &k) {
        if (top_ == 0) return false;
        k = stack_[--top_];
        return true;
    }

private:
    int32_t length_;
    uint32_t *visited_;
    int32_t *stack_;
    int32_t top_ = 0;
};

// Walks every to-Unicode section reachable from section 0 and checks that its entries, the
// sections it refers to and its result strings lie inside their arrays. matchToU and
// ucnv_extToUString index without such tests and rely on this.
bool checkToU(const int32_t *cx) {
    int32_t length = cx[UCNV_EXT_TO_U_LENGTH];
    // An empty table is valid; matchToU finds nothing in it.
    if (length == 0) return true;
    const uint32_t *table = toUTable(cx);
    int32_t ucharsLength = cx[UCNV_EXT_TO_U_UCHARS_LENGTH];
    SectionWalk walk(length);
    if (!walk.ok()) return false;
    walk.push(0);
    int32_t k;
    while (walk.pop(k)) {
        int64_t count = UCNV_EXT_TO_U_GET_BYTE(table[k]);
        // A section is its head word plus count entries: with a count of 3 at k = 10 it covers 10
        // to 13, so the length must be at least 14.
        if (k + 1 + count > length) return false;
        // Index 0 is the head word, whose low bits are the default value of the section and need
        // the same checks.
        for (int64_t i = 0; i <= count; ++i) {
            uint32_t value = UCNV_EXT_TO_U_GET_VALUE(table[k + i]);
            if (value == 0) continue;
            if (UCNV_EXT_TO_U_IS_PARTIAL(value)) {
                // A partial value is the index of the section that handles the next byte.
                if (!walk.push(value)) return false;
                continue;
            }
            value = UCNV_EXT_TO_U_MASK_ROUNDTRIP(value);
            // A result that is not a single code point is an index and a length in the UChars
            // array; the sum is taken in 64 bits so that it cannot wrap.
            if (!UCNV_EXT_TO_U_IS_CODE_POINT(value) &&
                (int64_t)UCNV_EXT_TO_U_GET_INDEX(value) + UCNV_EXT_TO_U_GET_LENGTH(value) > ucharsLength)
                return false;
        }
    }
    return true;
}

/* A from-Unicode value: results inside the result bytes, partial values queued. */
bool checkFromUValue(const int32_t *cx, uint32_t value, SectionWalk &walk) {
    if (value == 0) return true;
    if (UCNV_EXT_FROM_U_IS_PARTIAL(value)) return walk.push(value);
    int32_t length = UCNV_EXT_FROM_U_GET_LENGTH(value);
    // Short results are stored in the value itself and need no range check; for longer ones the
    // data field is an offset into the result bytes.
    return length <= UCNV_EXT_FROM_U_MAX_DIRECT_LENGTH ||
           (int64_t)UCNV_EXT_FROM_U_GET_DATA(value) + length <= cx[UCNV_EXT_FROM_U_BYTES_LENGTH];
}

// Checks the staged lookup from its first stage to the last and then the sections it leads to, so
// that ucnv_extFromUFirstValue and matchFromU can index without bounds tests. Each stage is
// checked before its entries are used to index the next.
bool checkFromU(const int32_t *cx) {
    const uint16_t *stage12 = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_STAGE_12_INDEX, uint16_t);
    const uint16_t *stage3 = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_STAGE_3_INDEX, uint16_t);
    const uint32_t *stage3b = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_STAGE_3B_INDEX, uint32_t);
    const uint16_t *units = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_UCHARS_INDEX, uint16_t);
    const uint32_t *values = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_VALUES_INDEX, uint32_t);
    int32_t stage1Length = cx[UCNV_EXT_FROM_U_STAGE_1_LENGTH], stage12Length = cx[UCNV_EXT_FROM_U_STAGE_12_LENGTH];
    int32_t stage3Length = cx[UCNV_EXT_FROM_U_STAGE_3_LENGTH], stage3bLength = cx[UCNV_EXT_FROM_U_STAGE_3B_LENGTH];
    int32_t sectionsLength = cx[UCNV_EXT_FROM_U_LENGTH];
    // Each stage 1 entry covers 1024 code points, so 0x110000 >> 10 = 0x440 entries cover all of
    // Unicode.
    if (stage1Length < 0 || stage1Length > 0x440 || stage1Length > stage12Length) return false;
    for (int32_t i = 0; i < stage1Length; ++i) {
        // Stages 1 and 2 share one array; a stage 1 entry is the index of a block of 64 stage 2
        // entries in it.
        if ((int32_t)stage12[i] + 64 > stage12Length) return false;
        for (int32_t j = 0; j < 64; ++j)
            if (((int32_t)stage12[stage12[i] + j] << 2) + 16 > stage3Length) return false;
    }
    // Every stage 3 entry is an index into stage 3b, whether or not a stage 2 block refers to it.
    for (int32_t i = 0; i < stage3Length; ++i)
        if (stage3[i] >= stage3bLength) return false;
    SectionWalk walk(sectionsLength);
    if (!walk.ok()) return false;
    // The stage 3b values are the roots of the walk: their partial values queue the first
    // sections, and the loop below follows the rest.
    for (int32_t i = 0; i < stage3bLength; ++i)
        if (!checkFromUValue(cx, stage3b[i], walk)) return false;
    int32_t k;
    while (walk.pop(k)) {
        // The unit at the start of a section is its entry count, and the value at the same index
        // is its default value.
        int64_t count = units[k];
        if (k + 1 + count > sectionsLength) return false;
        for (int64_t i = 0; i <= count; ++i)
            if (!checkFromUValue(cx, values[k + i], walk)) return false;
    }
    return true;
}

/* The entry of byte b in the to-Unicode section whose entries start at table (length of them). */
uint32_t findToU(const uint32_t *table, int32_t length, uint8_t b) {
    // Entries are sorted by byte, so the first and last give the range. The length must be at
    // least 1 because both ends are read; matchToU skips the call for an empty section.
    uint32_t first = UCNV_EXT_TO_U_GET_BYTE(table[0]), last = UCNV_EXT_TO_U_GET_BYTE(table[length - 1]);
    if (b < first || last < b) return 0;
    // A section without gaps is indexed directly. With first 0x40, last 0x7e and 63 entries, byte
    // 0x42 is at table[2].
    if (length == (int32_t)(last - first) + 1) return UCNV_EXT_TO_U_GET_VALUE(table[b - first]);
    // The low 24 bits of word are all set, so it is not less than any entry for byte b, whatever
    // that entry's value. The search therefore keeps the entry for b at or after start.
    uint32_t word0 = (uint32_t)b << 24, word = word0 | UCNV_EXT_TO_U_GET_VALUE(0xffffffu);
    int32_t start = 0, limit = length;
    // Halving stops at four or fewer entries, which the loop below scans one by one.
    while (limit - start > 4) {
        int32_t i = (start + limit) / 2;
        if (word < table[i]) limit = i;
        else start = i;
    }
    for (; start < limit; ++start)
        if ((table[start] & 0xff000000u) == word0) return UCNV_EXT_TO_U_GET_VALUE(table[start]);
    return 0;
}

/* The index of unit u among the section units (length of them), or -1. */
int32_t findFromU(const UChar *units, int32_t length, UChar u) {
    int32_t start = 0, limit = length;
    // As in findToU: a unit equal to units[i] moves start to i, so the match stays inside the
    // range that is scanned at the end. An empty section skips both loops and gives -1.
    while (limit - start > 4) {
        int32_t i = (start + limit) / 2;
        if (u < units[i]) limit = i;
        else start = i;
    }
    for (; start < limit; ++start)
        if (units[start] == u) return start;
    return -1;
}

// A value with reserved bits is never used. A mapping without the round-trip flag is a fallback
// and needs useFallback, except for private-use code points (U+E000..U+F8FF and from U+F0000 up),
// whose fallbacks are taken regardless.
bool fromUUsable(uint32_t value, UBool useFallback, UChar32 c) {
    return (value & UCNV_EXT_FROM_U_RESERVED_MASK) == 0 &&
           ((value & UCNV_EXT_FROM_U_ROUNDTRIP_FLAG) != 0 || useFallback || (0xe000 <= c && c <= 0xf8ff) ||
            c >= 0xf0000);
}

}  // namespace

// Accepts extension data for use. The tests build on each other: the minimum size comes before any
// index is read, the array bounds before the tables are walked, and the matchers depend on all of
// them.
U_CFUNC_HIDDEN UBool ucnv_extCheck(const int32_t *cx, int32_t available) {
    if (cx == nullptr || available < UCNV_EXT_INDEXES_MIN_LENGTH * 4 || ((uintptr_t)cx & 3) != 0) return FALSE;
    int32_t count = cx[UCNV_EXT_INDEXES_LENGTH], size = cx[UCNV_EXT_SIZE];
    // The index block must fit into the stated size, which also rejects a negative size, and that
    // size must fit into the bytes at hand.
    if (count < UCNV_EXT_INDEXES_MIN_LENGTH || count > size / 4 || size > available) return FALSE;
    for (const ExtArray &a : kExtArrays)
        if (!arrayInside(cx, size, a.index, cx[a.length], a.width)) return FALSE;
    return (UBool)(checkToU(cx) && checkFromU(cx));
}

namespace {

/*
 * The longest to-Unicode match of pre then src: its length and *pValue
 * (round-trip bit removed), 0 for none, -n for a partial match of n bytes
 * that needs more input. siso: -1 none, 0 single-byte mode, 1 double-byte mode.
 */
int32_t matchToU(const int32_t *cx, int8_t siso, const char *pre, int32_t preLength, const char *src,
                 int32_t srcLength, uint32_t *pValue, UBool flush) {
    // An absent or empty extension matches nothing.
    if (cx == nullptr || cx[UCNV_EXT_TO_U_LENGTH] <= 0) return 0;
    const uint32_t *toUTable0 = toUTable(cx);
    if (siso == 0) {
        // Single-byte mode: only one-byte matches.
        if (preLength > 1) return 0;
        // A byte that was already read is the whole candidate; otherwise at most one source byte
        // is looked at.
        if (preLength == 1) srcLength = 0;
        else if (srcLength > 0) srcLength = 1;
        // More input cannot lengthen a one-byte match, so running out of bytes must not be
        // reported as a partial match.
        flush = TRUE;
    }
    const uint32_t *section = toUTable0;
    int32_t matchValue = 0, matchLength = 0, i = 0, j = 0;
    for (;;) {
        // The head word of a section holds the default value and the number of entries that
        // follow.
        uint32_t value = UCNV_EXT_TO_U_GET_VALUE(section[0]);
        int32_t length = (int32_t)UCNV_EXT_TO_U_GET_BYTE(section[0]);
        ++section;
        if (value != 0) {
            // The default value: a match of the bytes so far.
            if (i + j > 0 && (siso < 0 || (siso == 0) == (i + j == 1))) {
                // The match is only remembered here; the loop goes on, and a longer one replaces
                // it.
                matchValue = (int32_t)value;
                matchLength = i + j;
            }
        }
        uint8_t b;
        // The bytes of pre and src form one sequence, so a match may start in held bytes and end
        // in new source.
        if (i < preLength) {
            b = (uint8_t)pre[i++];
        } else if (j < srcLength) {
            b = (uint8_t)src[j++];
        } else {
            // The input ended where a longer match is still possible. Two held and three new bytes
            // give -5. With flush, or with more bytes than the match buffer is meant to hold, the
            // longest match found so far is used instead.
            if (!flush && i + j <= kMaxMatchBytes) return -(i + j);
            break;
        }
        value = length > 0 ? findToU(section, length, b) : 0;
        // No entry continues this sequence, so an earlier, shorter match stands if there was one.
        if (value == 0) break;
        if (UCNV_EXT_TO_U_IS_PARTIAL(value)) {
            section = toUTable0 + value;
            continue;
        }
        // A final value ends the search, but it counts only if its length suits the shift mode.
        if (siso < 0 || (siso == 0) == (i + j == 1)) {
            matchValue = (int32_t)value;
            matchLength = i + j;
        }
        break;
    }
    if (matchLength == 0) return 0;
    *pValue = (uint32_t)matchValue;
    return matchLength;
}

}  // namespace

// Accepts only a mapping of the complete byte sequence: if just the first two of three bytes
// match, the result is 0. All bytes are passed as held ones with flush set, so a partial match
// cannot come back.
U_CFUNC_HIDDEN uint32_t ucnv_extExactMatchToU(const int32_t *cx, const char *bytes, int32_t length) {
    uint32_t value = 0;
    if (length <= 0 || length > kMaxMatchBytes) return 0;
    int32_t match = matchToU(cx, -1, bytes, length, nullptr, 0, &value, TRUE);
    return match == length ? value : 0;
}

U_CFUNC_HIDDEN UChar32 ucnv_extSimpleMatchToU(const int32_t *cx, const char *source, int32_t length,
                                              UBool useFallback) {
    uint32_t value = ucnv_extExactMatchToU(cx, source, length);
    // The result 0xfffe stands for no single code point: either there is no mapping or, below, the
    // mapping is to a string.
    if (value == 0) return 0xfffe;
    // To-Unicode fallbacks are always used; the flag is for the callers' symmetry.
    (void)useFallback;
    value = UCNV_EXT_TO_U_MASK_ROUNDTRIP(value);
    return UCNV_EXT_TO_U_IS_CODE_POINT(value) ? UCNV_EXT_TO_U_GET_CODE_POINT(value) : 0xfffe;
}

// The value must be a string result, not a code point. The returned pointer leads into the
// extension data itself, so it is valid only as long as that data, and the length has to be taken
// from *pLength.
U_CFUNC_HIDDEN const UChar *ucnv_extToUString(const int32_t *cx, uint32_t value, int32_t *pLength) {
    value = UCNV_EXT_TO_U_MASK_ROUNDTRIP(value);
    *pLength = UCNV_EXT_TO_U_GET_LENGTH(value);
    return UCNV_EXT_ARRAY(cx, UCNV_EXT_TO_U_UCHARS_INDEX, UChar) + UCNV_EXT_TO_U_GET_INDEX(value);
}

// Looks c up through the stages and returns 0 for no mapping, a partial value (the index of a
// section for longer matches) or a final result.
U_CFUNC_HIDDEN uint32_t ucnv_extFromUFirstValue(const int32_t *cx, UChar32 c) {
    if (cx == nullptr || c < 0 || (c >> 10) >= cx[UCNV_EXT_FROM_U_STAGE_1_LENGTH]) return 0;
    const uint16_t *stage12 = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_STAGE_12_INDEX, uint16_t);
    const uint16_t *stage3 = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_STAGE_3_INDEX, uint16_t);
    const uint32_t *stage3b = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_STAGE_3B_INDEX, uint32_t);
    // The bits of c are split 10, 6 from below: U+1D11E uses stage 1 entry 0x74, entry 0x11 of its
    // stage 2 block and entry 0xE of its stage 3 block.
    int32_t i2 = stage12[stage12[c >> 10] + ((c >> 4) & 0x3f)];
    int32_t i3 = stage3[(i2 << 2) + (c & 0xf)];
    return stage3b[i3];
}

namespace {

/*
 * The longest from-Unicode match of c, pre then src: 2 + the UChars
 * matched after c, 1 for the single-byte substitution, 0 none, -n partial.
 */
int32_t matchFromU(const int32_t *cx, UChar32 c, const UChar *pre, int32_t preLength, const UChar *src,
                   int32_t srcLength, uint32_t *pMatchValue, UBool useFallback, UBool flush) {
    uint32_t value = ucnv_extFromUFirstValue(cx, c);
    if (value == 0) return 0;
    uint32_t matchValue = 0;
    int32_t matchLength = 0;
    // A final value maps c alone, and no UChars after it need to be looked at.
    if (!UCNV_EXT_FROM_U_IS_PARTIAL(value)) {
        if (!fromUUsable(value, useFallback, c)) return 0;
        matchValue = value;
        // The first code point counts as 2 whether it is one unit or a surrogate pair, which
        // leaves 1 free to mean the single-byte substitution.
        matchLength = 2;
    } else {
        const UChar *units0 = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_UCHARS_INDEX, UChar);
        const uint32_t *values0 = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_VALUES_INDEX, uint32_t);
        int32_t i = 0, j = 0;
        int32_t index = (int32_t)value;
        for (;;) {
            const UChar *units = units0 + index;
            const uint32_t *values = values0 + index;
            // Stepping both pointers past the head keeps them parallel, so the index from
            // findFromU applies to values as well.
            int32_t length = *units++;
            value = *values++;
            // The default value maps the text up to this point. Usability is judged by the first
            // code point c, also for longer matches.
            if (value != 0 && fromUUsable(value, useFallback, c)) {
                matchValue = value;
                matchLength = 2 + i + j;
            }
            UChar u;
            if (i < preLength) {
                u = pre[i++];
            } else if (j < srcLength) {
                u = src[j++];
            } else {
                // With three UChars consumed after c this returns -5. The smallest partial result
                // is -2, when c alone is held, so it cannot be confused with no match.
                if (!flush && i + j <= kMaxMatchUChars) return -(2 + i + j);
                break;
            }
            int32_t idx = findFromU(units, length, u);
            if (idx < 0) break;
            value = values[idx];
            if (UCNV_EXT_FROM_U_IS_PARTIAL(value)) {
                index = (int32_t)value;
                continue;
            }
            if (fromUUsable(value, useFallback, c)) {
                matchValue = value;
                matchLength = 2 + i + j;
            }
            break;
        }
    }
    if (matchLength == 0) return 0;
    // The marker for the single-byte substitution is no byte result, so *pMatchValue is left
    // alone.
    if (matchValue == UCNV_EXT_FROM_U_SUBCHAR1) return 1;
    *pMatchValue = matchValue;
    return matchLength;
}

}  // namespace

// Converts c by itself and reports the kind of mapping in the sign: the two-byte result 0x8140
// returns 2 as a round trip and -2 as a fallback. On 0, *pValue is unchanged.
U_CFUNC_HIDDEN int32_t ucnv_extSimpleMatchFromU(const int32_t *cx, UChar32 c, uint32_t *pValue, UBool useFallback) {
    uint32_t value = 0;
    if (cx == nullptr) return 0;
    int32_t match = matchFromU(cx, c, nullptr, 0, nullptr, 0, &value, useFallback, TRUE);
    if (match < 2) return 0;
    int32_t length = UCNV_EXT_FROM_U_GET_LENGTH(value);
    // Longer results are stored as an offset instead of the bytes, which *pValue could not
    // express, so they count as no match here.
    if (length < 1 || length > UCNV_EXT_FROM_U_MAX_DIRECT_LENGTH) return 0;
    *pValue = UCNV_EXT_FROM_U_GET_DATA(value);
    return (value & UCNV_EXT_FROM_U_ROUNDTRIP_FLAG) != 0 ? length : -length;
}

U_CFUNC_HIDDEN int32_t ucnv_extFromUBytes(const int32_t *cx, uint32_t value, uint8_t bytes[32]) {
    int32_t length = UCNV_EXT_FROM_U_GET_LENGTH(value);
    uint32_t data = UCNV_EXT_FROM_U_GET_DATA(value);
    if (length <= UCNV_EXT_FROM_U_MAX_DIRECT_LENGTH) {
        // Direct bytes are stored with the first one in the highest position: 0x8140 with length 2
        // gives 0x81, then 0x40.
        for (int32_t i = 0; i < length; ++i) bytes[i] = (uint8_t)(data >> (8 * (length - 1 - i)));
    } else {
        uprv_memcpy(bytes, UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_BYTES_INDEX, uint8_t) + data, length);
    }
    return length;
}

namespace {

// Reports each mapping below one section, depth first. The buffer s holds the text that led here
// and is shared by all levels, which overwrite its end, so fn must use or copy the text before it
// returns.
void enumSection(const int32_t *cx, UChar *s, int32_t length, int32_t index, UExtFromUMappingFn *fn,
                 void *context) {
    const UChar *units = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_UCHARS_INDEX, UChar) + index;
    const uint32_t *values = UCNV_EXT_ARRAY(cx, UCNV_EXT_FROM_U_VALUES_INDEX, uint32_t) + index;
    int32_t count = units[0];
    // The default value belongs to the prefix itself, without a further unit.
    if (values[0] != 0) fn(context, s, length, values[0]);
    // The matcher holds no longer text, and the limit also bounds the recursion and the writes to
    // s, even if sections refer to each other in a circle.
    if (length >= 2 + kMaxMatchUChars) return;
    for (int32_t i = 1; i <= count; ++i) {
        s[length] = units[i];
        uint32_t value = values[i];
        if (value == 0) continue;
        if (UCNV_EXT_FROM_U_IS_PARTIAL(value)) enumSection(cx, s, length + 1, (int32_t)value, fn, context);
        else fn(context, s, length + 1, value);
    }
}

}  // namespace

U_CFUNC_HIDDEN void ucnv_extEnumFromU(const int32_t *cx, UExtFromUMappingFn *fn, void *context) {
    if (cx == nullptr) return;
    // Room for a surrogate pair, the longest text after it and one spare unit.
    UChar s[2 + kMaxMatchUChars + 1];
    int32_t stage1Length = cx[UCNV_EXT_FROM_U_STAGE_1_LENGTH];
    // Stage 1 covers 1024 code points an entry: 0x40 entries reach to the end of the BMP. The
    // callback gets raw values with their flags, so choosing between round trips and fallbacks is
    // left to it.
    for (UChar32 c = 0; c < (stage1Length << 10) && c <= 0x10ffff; ++c) {
        uint32_t value = ucnv_extFromUFirstValue(cx, c);
        if (value == 0) continue;
        int32_t length = 0;
        if (c <= 0xffff) {
            s[length++] = (UChar)c;
        } else {
            // The constant 0xd7c0 is 0xd800 - (0x10000 >> 10), so U+1D11E gives 0x74 + 0xd7c0 =
            // 0xd834 and then 0xdd1e.
            s[length++] = (UChar)((c >> 10) + 0xd7c0);
            s[length++] = (UChar)((c & 0x3ff) | 0xdc00);
        }
        if (UCNV_EXT_FROM_U_IS_PARTIAL(value)) enumSection(cx, s, length, (int32_t)value, fn, context);
        else fn(context, s, length, value);
    }
}

// Changes the byte order of extension data and returns its size, or 0 on an error. A negative
// length only asks for the size. All arrays are checked before the first output byte is written,
// and input and output may be the same memory.
U_CFUNC_HIDDEN int32_t ucnv_extSwap(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                                    UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (ds == nullptr || inData == nullptr || (length > 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const int32_t *inIndexes = static_cast<const int32_t *>(inData);
    if (length >= 0 && length < UCNV_EXT_INDEXES_MIN_LENGTH * 4) {
        udata_printError(ds, "ucnv_extSwap(): too few bytes (%d) for the extension data\n", length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    int32_t count = udata_readInt32(ds, inIndexes[UCNV_EXT_INDEXES_LENGTH]);
    if (count < UCNV_EXT_INDEXES_MIN_LENGTH || (length >= 0 && count > length / 4)) {
        udata_printError(ds, "ucnv_extSwap(): %d indexes do not fit the extension data\n", count);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The indexes are kept here in native order because the index block itself is swapped before
    // the arrays, which in place would destroy the offsets still needed.
    int32_t indexes[UCNV_EXT_INDEXES_MIN_LENGTH];
    for (int32_t i = 0; i < UCNV_EXT_INDEXES_MIN_LENGTH; ++i) indexes[i] = udata_readInt32(ds, inIndexes[i]);
    int32_t size = indexes[UCNV_EXT_SIZE];
    if (size < count * 4 || (length >= 0 && size > length)) {
        udata_printError(ds, "ucnv_extSwap(): too few bytes (%d) for the extension data of %d bytes\n", length, size);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // Asking for the size ends here, before outData, which may be null in this case, is touched.
    if (length < 0) return size;
    for (const ExtArray &a : kExtArrays) {
        int64_t offset = indexes[a.index], n = indexes[a.length];
        // The same rules as in arrayInside, applied to the values read through the swapper.
        if (n < 0 || offset < (int64_t)count * 4 || offset + n * a.width > size || offset % a.width != 0) {
            udata_printError(ds, "ucnv_extSwap(): array at index %d lies outside the extension data\n", a.index);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
    }
    const uint8_t *in = static_cast<const uint8_t *>(inData);
    uint8_t *out = static_cast<uint8_t *>(outData);
    // Copying everything first brings over the result bytes and any gaps between arrays, which
    // need no swapping; the 16-bit and 32-bit parts are then overwritten.
    if (in != out) uprv_memcpy(out, in, size);
    // The block can have more than the minimum number of indexes, so the count from the data is
    // used.
    ds->swapArray32(ds, in, count * 4, out, pErrorCode);
    for (const ExtArray &a : kExtArrays) {
        int32_t offset = indexes[a.index], bytes = indexes[a.length] * a.width;
        if (a.width == 4) ds->swapArray32(ds, in + offset, bytes, out + offset, pErrorCode);
        else if (a.width == 2) ds->swapArray16(ds, in + offset, bytes, out + offset, pErrorCode);
    }
    return U_SUCCESS(*pErrorCode) ? size : 0;
}

namespace {

// What addMapping needs for each mapping, passed through the enumeration's untyped context
// pointer.
struct SetContext {
    const USetAdder *sa;
    int32_t which, filter, minLength;
};

/* Whether a 1..3-byte result passes a filter (the UConverterSetFilter values). */
bool passesFilter(int32_t filter, int32_t length, uint32_t v) {
    // Each filter tests the length first because v holds the bytes only for a short result; for a
    // longer one it is an offset.
    switch (filter) {
    case 2: return length == 3 && v <= 0x82ffff;  // ISO-2022-CN
    case 3: return length == 2 && 0x8140 <= v && v <= 0xeffc;  // Shift-JIS
    case 4:  // GR94 DBCS
        // The range of v alone is not enough, as the trail byte has its own limits: 0xa1ff lies
        // between 0xa1a1 and 0xfefe but is rejected for its trail 0xff.
        return length == 2 && 0xa1a1 <= v && v <= 0xfefe && (v & 0xff) >= 0xa1 && (v & 0xff) <= 0xfe;
    case 5:  // HZ
        return length == 2 && 0xa1a1 <= v && v <= 0xfdfe && (v & 0xff) >= 0xa1 && (v & 0xff) <= 0xfe;
    default: return true;
    }
}

// Enumeration callback that adds one mapping to the set, as a code point or as a string, if it
// suits the requested set.
void addMapping(void *context, const UChar *s, int32_t length, uint32_t value) {
    const SetContext &c = *static_cast<const SetContext *>(context);
    if ((value & UCNV_EXT_FROM_U_RESERVED_MASK) != 0) return;
    if (c.which == 0 && (value & UCNV_EXT_FROM_U_ROUNDTRIP_FLAG) == 0) return;  // UCNV_ROUNDTRIP_SET
    int32_t bytes = UCNV_EXT_FROM_U_GET_LENGTH(value);
    // The substitution marker is no mapping, and results shorter than minLength are left out.
    if (value == UCNV_EXT_FROM_U_SUBCHAR1 || bytes < c.minLength) return;
    // Two units are one code point only if they are a lead and a trail surrogate in that order.
    bool single = length == 1 || (length == 2 && (s[0] & 0xfc00) == 0xd800 && (s[1] & 0xfc00) == 0xdc00);
    if (!single) {
        // Strings are added without the byte filter, which is applied to single code points only.
        c.sa->addString(c.sa->set, s, length);
        return;
    }
    if (!passesFilter(c.filter, bytes, UCNV_EXT_FROM_U_GET_DATA(value))) return;
    // For 0xD834 0xDD1E this is 0xD000 + 0x11E + 0x10000 = U+1D11E.
    UChar32 cp = length == 1 ? s[0] : (UChar32)(((s[0] - 0xd800) << 10) + (s[1] - 0xdc00) + 0x10000);
    c.sa->add(c.sa->set, cp);
}

}  // namespace

U_CFUNC_HIDDEN void ucnv_extAddToUnicodeSet(const int32_t *cx, const USetAdder *sa, int32_t which,
                                            int32_t filter, int32_t minLength) {
    if (cx == nullptr || sa == nullptr) return;
    // The context can live on the stack because the enumeration calls back only while it runs.
    SetContext c{sa, which, filter, minLength};
    ucnv_extEnumFromU(cx, addMapping, &c);
}

U_CFUNC_HIDDEN uint32_t ucnv_extMatchFromUOne(const int32_t *cx, UChar32 c, UBool useFallback) {
    uint32_t value = 0;
    if (cx == nullptr) return 0;
    int32_t match = matchFromU(cx, c, nullptr, 0, nullptr, 0, &value, useFallback, TRUE);
    // With no text after c and flush set, the matcher can only return 0, 1 or 2. The marker is
    // passed on so that callers can tell the single-byte substitution from no mapping.
    return match == 1 ? UCNV_EXT_FROM_U_SUBCHAR1 : match == 2 ? value : 0;
}

namespace {

constexpr uint8_t kSI = 0x0f;
constexpr uint8_t kSO = 0x0e;
// Any other state is treated as the single-byte mode; writeFromU stores 1 when it returns to it.
constexpr uint32_t kDoubleByteMode = 2;  // fromUState of SI/SO tables

/*
 * The shift state the to-Unicode matcher works in: -1 for tables without
 * SI/SO, 1 (double-byte) for DBCS-only converters, else the mode of the
 * state the character began in (state 0 is the single-byte mode).
 */
int8_t toUShiftState(const UConverter *cnv) {
    uint8_t kind = cnv->sharedData->mbcs.outputKind;
    if (kind == MBCS_OUTPUT_DBCS_ONLY) return 1;
    if (kind == MBCS_OUTPUT_2_SISO) return (int8_t)(cnv->stateMode == 0 ? 0 : 1);
    return -1;
}

void writeToU(UConverter *cnv, const int32_t *cx, uint32_t value, UChar **target, const UChar *targetLimit,
              int32_t **offsets, int32_t sourceIndex, UErrorCode *pErrorCode) {
    // To-Unicode fallbacks are always used: the round-trip bit is dropped.
    value = UCNV_EXT_TO_U_MASK_ROUNDTRIP(value);
    // All units of the result get the same source index, and the write helpers keep what does not
    // fit the target.
    if (UCNV_EXT_TO_U_IS_CODE_POINT(value)) {
        ucnv_toUWriteCodePoint(cnv, UCNV_EXT_TO_U_GET_CODE_POINT(value), target, targetLimit, offsets, sourceIndex,
                               pErrorCode);
    } else {
        int32_t length = 0;
        const UChar *s = ucnv_extToUString(cx, value, &length);
        ucnv_toUWriteUChars(cnv, s, length, target, targetLimit, offsets, sourceIndex, pErrorCode);
    }
}

/*
 * Writes the result bytes of value; an SI/SO table gets SI before a
 * one-byte result in the double-byte mode and SO before a longer one in
 * the single-byte mode.
 */
void writeFromU(UConverter *cnv, const int32_t *cx, uint32_t value, char **target, const char *targetLimit,
                int32_t **offsets, int32_t sourceIndex, UErrorCode *pErrorCode) {
    // One place for the shift byte in front of the up to 32 result bytes.
    uint8_t buffer[1 + 32];
    int32_t n = 0;
    int32_t length = UCNV_EXT_FROM_U_GET_LENGTH(value);
    if (cnv->sharedData->mbcs.outputKind == MBCS_OUTPUT_2_SISO) {
        // The state changes along with the byte put into the buffer. Both hold even if the target
        // is full, since the rest of the buffer goes to the overflow and is not produced again.
        if (length == 1 && cnv->fromUState == kDoubleByteMode) {
            buffer[n++] = kSI;
            cnv->fromUState = 1;
        } else if (length >= 2 && cnv->fromUState != kDoubleByteMode) {
            buffer[n++] = kSO;
            cnv->fromUState = kDoubleByteMode;
        }
    }
    n += ucnv_extFromUBytes(cx, value, buffer + n);
    ucnv_fromUWriteBytes(cnv, reinterpret_cast<const char *>(buffer), n, target, targetLimit, offsets, sourceIndex,
                         pErrorCode);
}

/* A one-byte result is no match for a DBCS-only converter. */
inline bool usableFromU(const UConverter *cnv, uint32_t value) {
    return !(cnv->sharedData->mbcs.outputKind == MBCS_OUTPUT_DBCS_ONLY && UCNV_EXT_FROM_U_GET_LENGTH(value) == 1);
}

}  // namespace

// Tries the extension for a character whose firstLength bytes are already in pendingToUBytes, with
// source just behind them. TRUE means that the input was handled, either written or held as a
// partial match; FALSE leaves the source where it was.
U_CFUNC_HIDDEN UBool ucnv_extInitialMatchToU(UConverter *cnv, const int32_t *cx, int32_t firstLength,
                                             const char **source, const char *sourceLimit, UChar **target,
                                             const UChar *targetLimit, int32_t **offsets, int32_t sourceIndex,
                                             UBool flush, UErrorCode *pErrorCode) {
    if (cx == nullptr || firstLength <= 0 || firstLength > UCNV_MAX_PENDING_BYTES) return FALSE;
    const char *pre = reinterpret_cast<const char *>(cnv->pendingToUBytes);
    int32_t available = (int32_t)(sourceLimit - *source);
    uint32_t value = 0;
    int32_t match = matchToU(cx, toUShiftState(cnv), pre, firstLength, *source, available, &value, flush);
    if (match > 0) {
        // The matched length includes the bytes already read: a match of 5 with firstLength 2
        // takes 3 more from the source.
        if (match >= firstLength) {
            *source += match - firstLength;
        } else {
            // A shorter match inside the character: its other bytes are
            // converted again.
            int32_t rest = firstLength - match;
            uprv_memcpy(cnv->matchToU, pre + match, rest);
            // The sign of matchToULength tells the two uses of the buffer apart: positive for a
            // partial match, negative for bytes to convert again. A match of 1 out of 3 bytes
            // leaves 2 bytes and a length of -2.
            cnv->matchToULength = (int8_t)-rest;
        }
        writeToU(cnv, cx, value, target, targetLimit, offsets, sourceIndex, pErrorCode);
        return TRUE;
    }
    if (match < 0) {
        // Partial: -match = firstLength + every remaining source byte (at
        // most the size of matchToU).
        match = -match;
        uprv_memcpy(cnv->matchToU, pre, firstLength);
        uprv_memcpy(cnv->matchToU + firstLength, *source, match - firstLength);
        *source += match - firstLength;
        cnv->matchToULength = (int8_t)match;
        // Remembered so that, if the longer match fails later, only the first character is
        // reported as unmappable.
        cnv->matchToUFirstLength = (int8_t)firstLength;
        return TRUE;
    }
    return FALSE;
}

// Resumes a partial match with new source bytes. It ends in one of three ways: a result is
// written, more bytes are held, or the first held character is reported as unmappable.
U_CFUNC_HIDDEN void ucnv_extContinueMatchToU(UConverter *cnv, UConverterToUnicodeArgs *pArgs, int32_t sourceIndex,
                                             UErrorCode *pErrorCode) {
    const int32_t *cx = cnv->sharedData->mbcs.extension;
    int32_t held = cnv->matchToULength;
    uint32_t value = 0;
    int32_t match = matchToU(cx, toUShiftState(cnv), cnv->matchToU, held, pArgs->source,
                             (int32_t)(pArgs->sourceLimit - pArgs->source), &value, pArgs->flush);
    if (match > 0) {
        // The match used all held bytes and perhaps some source, so the buffer becomes empty.
        if (match >= held) {
            pArgs->source += match - held;
            cnv->matchToULength = 0;
        } else {
            int32_t rest = held - match;
            // The ranges can overlap, hence a move and not a copy. With 4 held bytes and a match
            // of 2, the last two go to the front and the length becomes -2.
            uprv_memmove(cnv->matchToU, cnv->matchToU + match, rest);
            cnv->matchToULength = (int8_t)-rest;
        }
        writeToU(cnv, cx, value, &pArgs->target, pArgs->targetLimit, &pArgs->offsets, sourceIndex, pErrorCode);
        return;
    }
    if (match < 0) {
        match = -match;
        // Still partial: the matcher has used up the source, and only the bytes beyond those
        // already held are appended.
        for (int32_t j = held; j < match; ++j) cnv->matchToU[j] = *pArgs->source++;
        cnv->matchToULength = (int8_t)match;
        return;
    }
    // No match: the first character is unmappable; what followed it is
    // converted again after the callback.
    int32_t first = cnv->matchToUFirstLength;
    // A first length that does not fit the held bytes or pendingToUBytes is replaced, by all held
    // bytes if they are fewer than UCNV_MAX_PENDING_BYTES and otherwise by a single byte.
    if (first <= 0 || first > held || first > UCNV_MAX_PENDING_BYTES) first = held < UCNV_MAX_PENDING_BYTES ? held : 1;
    // The callback finds the faulty bytes in pendingToUBytes. With 5 held bytes and a first length
    // of 2, two go there and three stay with the length -3.
    uprv_memcpy(cnv->pendingToUBytes, cnv->matchToU, first);
    cnv->pendingToULength = (int8_t)first;
    int32_t rest = held - first;
    if (rest > 0) uprv_memmove(cnv->matchToU, cnv->matchToU + first, rest);
    cnv->matchToULength = (int8_t)-rest;
    *pErrorCode = U_INVALID_CHAR_FOUND;
}

// Tries the extension for c, which has already been read, so source begins with the text after it.
// TRUE means written or held; on FALSE the source has not moved, and useSubstByte1 may have been
// set for the substitution to come.
U_CFUNC_HIDDEN UBool ucnv_extInitialMatchFromU(UConverter *cnv, const int32_t *cx, UChar32 c, const UChar **source,
                                               const UChar *sourceLimit, char **target, const char *targetLimit,
                                               int32_t **offsets, int32_t sourceIndex, UBool flush,
                                               UErrorCode *pErrorCode) {
    if (cx == nullptr) return FALSE;
    uint32_t value = 0;
    int32_t match = matchFromU(cx, c, nullptr, 0, *source, (int32_t)(sourceLimit - *source), &value,
                               cnv->useFallback, flush);
    if (match >= 2) {
        // A one-byte result in a DBCS-only converter counts as no mapping, so this must be decided
        // before the source advances.
        if (!usableFromU(cnv, value)) return FALSE;
        *source += match - 2;
        writeFromU(cnv, cx, value, target, targetLimit, offsets, sourceIndex, pErrorCode);
        return TRUE;
    }
    if (match < 0) {
        // Partial: every remaining source UChar (at most 19) is held.
        int32_t n = -match - 2;
        // With no text after c the held length is 0, so the length alone cannot show that a match
        // is pending; the code point is kept here and set to -1 once the match is settled.
        cnv->matchFromUFirst = c;
        uprv_memcpy(cnv->matchFromU, *source, n * U_SIZEOF_UCHAR);
        *source += n;
        cnv->matchFromULength = (int8_t)n;
        return TRUE;
    }
    if (match == 1) cnv->useSubstByte1 = TRUE;
    return FALSE;
}

// Resumes a partial match from matchFromUFirst and the held UChars, with the same three outcomes
// as ucnv_extContinueMatchToU.
U_CFUNC_HIDDEN void ucnv_extContinueMatchFromU(UConverter *cnv, UConverterFromUnicodeArgs *pArgs,
                                               int32_t sourceIndex, UErrorCode *pErrorCode) {
    const int32_t *cx = cnv->sharedData->mbcs.extension;
    int32_t held = cnv->matchFromULength;
    uint32_t value = 0;
    int32_t match = matchFromU(cx, cnv->matchFromUFirst, cnv->matchFromU, held, pArgs->source,
                               (int32_t)(pArgs->sourceLimit - pArgs->source), &value, cnv->useFallback,
                               pArgs->flush);
    // A match that the converter cannot use falls through to the unmappable case below.
    if (match >= 2 && usableFromU(cnv, value)) {
        int32_t after = match - 2;  // UChars matched after the first code point
        if (after >= held) {
            pArgs->source += after - held;
            cnv->matchFromULength = 0;
        } else {
            int32_t rest = held - after;
            // With 3 held UChars and a match that used 1 of them, two move to the front and the
            // length becomes -2, which marks them for another conversion.
            uprv_memmove(cnv->matchFromU, cnv->matchFromU + after, rest * U_SIZEOF_UCHAR);
            cnv->matchFromULength = (int8_t)-rest;
        }
        cnv->matchFromUFirst = -1;
        writeFromU(cnv, cx, value, &pArgs->target, pArgs->targetLimit, &pArgs->offsets, sourceIndex, pErrorCode);
        return;
    }
    if (match < 0) {
        int32_t n = -match - 2;
        // Only the UChars beyond those already held come from the source; the first code point
        // stays in matchFromUFirst.
        for (int32_t j = held; j < n; ++j) cnv->matchFromU[j] = *pArgs->source++;
        cnv->matchFromULength = (int8_t)n;
        return;
    }
    // No match: the first code point is unmappable, the held UChars are
    // converted again after the callback.
    if (match == 1) cnv->useSubstByte1 = TRUE;
    // The code point moves to where the callback handling expects it, and matchFromUFirst is
    // cleared so that the partial match is not resumed.
    cnv->pendingFromUChar = cnv->matchFromUFirst;
    cnv->matchFromUFirst = -1;
    // None of the held UChars belongs to the failed code point, so all of them are marked to be
    // converted again; with none held this is 0.
    cnv->matchFromULength = (int8_t)-held;
    *pErrorCode = U_INVALID_CHAR_FOUND;
}
