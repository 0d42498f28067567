/*
 * Character names (Unicode 5.2 section 4.8 Name, NameAliases.txt, the
 * Unicode 1.0 names and ISO comments of UnicodeData.txt) from the data item
 * unames.qel, written by tools/ucd/genunames.
 *
 * The item holds token-compressed names in groups of 32 code points and
 * the rules of the algorithmic ranges (CJK unified ideographs, Hangul
 * syllables). Code points without a name get extended names
 * "<category-XXXX>". The item may come from any file on the data path, so
 * its structure is checked once when it is loaded and every later read
 * stays inside the checked bounds; the per-name work then needs no checks
 * beyond the group string's end.
 */
#include "props/unames.h"

#include <atomic>

#include "data/udataswp.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/ucln_cmn.h"
#include "foundation/umutex.h"
#include "qel/udata.h"

namespace {

// Values in the token table that are not string offsets. kLiteral marks a byte that stands for
// itself, kLead a byte that forms a two-byte token together with the byte after it.
const uint16_t kLiteral = 0xFFFF, kLead = 0xFFFE;
const int32_t kGroupShift = 5, kLinesPerGroup = 32;
const int32_t kMaxNameLength = 120;  // u_charFromName refuses longer names
// Bounds the index array in algName and the recursion depth of matchFactors; checkRange refuses
// records with more factors.
const int32_t kMaxFactors = 8;
// u_getISOComment hands this value straight to charName, past the check of the public choices in
// u_charName.
const int32_t kChoiceISOComment = 4;  // internal choice: field 2

// The categories of extended names: the 30 general categories, then the
// noncharacters and the two halves of the surrogates.
const char *const kCategoryNames[] = {
    "unassigned", "uppercase letter", "lowercase letter", "titlecase letter", "modifier letter",
    "other letter", "non spacing mark", "enclosing mark", "combining spacing mark",
    "decimal digit number", "letter number", "other number", "space separator", "line separator",
    "paragraph separator", "control", "format", "private use area", "surrogate", "dash punctuation",
    "start punctuation", "end punctuation", "connector punctuation", "other punctuation",
    "math symbol", "currency symbol", "modifier symbol", "other symbol", "initial punctuation",
    "final punctuation", "noncharacter", "lead surrogate", "trail surrogate",
};
const int32_t kCategoryCount = 33;
// Indexes into kCategoryNames, so the order of the table's last three entries is tied to these
// values.
const int32_t kNonCharacter = 30, kLeadSurrogate = 31, kTrailSurrogate = 32;
static_assert(sizeof(kCategoryNames) / sizeof(kCategoryNames[0]) == kCategoryCount, "33 categories");
static_assert(U_CHAR_CATEGORY_COUNT == 30, "the first 30 extended categories are the general categories");

// Assembles the value from single bytes, low byte first, so neither the alignment of p nor the
// byte order of the machine matters. The bytes 34 12 give 0x1234. This fits the little-endian
// items that isAcceptable admits.
inline uint16_t read16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }
inline uint32_t read32(const uint8_t *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* The checked view of a loaded item. */
struct Names {
    // The pointers below all point into the loaded item and own nothing; they are valid as long as
    // gNamesData stays open.
    const uint8_t *base;         // payload
    uint32_t length;             // payload bytes
    uint16_t tokenCount;
    // An entry is kLiteral, kLead or the byte offset of a NUL-terminated string in tokenStrings.
    const uint8_t *tokens;       // tokenCount 16-bit entries
    const char *tokenStrings;
    uint32_t tokenStringsLength;
    // The units of a record are the group number (code >> 5), then the high and the low half of
    // the offset into groupStrings. Records ascend strictly by group number.
    const uint8_t *groups;       // after the count: groupCount records of 3 units
    uint16_t groupCount;
    const uint8_t *groupStrings;
    uint32_t groupStringsLength;
    const uint8_t *ranges;       // the first range record
    uint32_t rangeCount;
    // Does not check i; the caller has to keep it below tokenCount.
    uint16_t token(uint32_t i) const { return read16(tokens + 2 * i); }
};

// The decoded head of an algorithmic range. With type 0 a name is a prefix and the code point in
// hexadecimal, and variant is the least number of digits. With type 1 it is a prefix and one
// element string per factor, and variant is the number of factors. size covers the whole record
// with its head, so p + size is the next record.
struct Range {
    UChar32 first, last;
    uint8_t type, variant;
    const uint8_t *data;         // type-specific data after the 12-byte head
    uint16_t size;
};

// Reads 12 bytes at p without a check; checkNames makes sure that they are there before it calls
// this.
inline Range rangeAt(const uint8_t *p) {
    return Range{(UChar32)read32(p), (UChar32)read32(p + 4), p[8], p[9], p + 12, read16(p + 10)};
}

// Owns the loaded item. gNames holds the view into it, and readers reach that view through
// gNamesPtr, which stays null until both are filled. gLoadError keeps a failure so that later
// calls do not search for the item again.
UDataMemory *gNamesData = nullptr;
Names gNames;
std::atomic<const Names *> gNamesPtr{nullptr};
std::atomic<int32_t> gLoadError{U_ZERO_ERROR};
// The longest name and the name characters, published once (0: not yet).
std::atomic<int32_t> gMaxNameLength{0};
// One bit per byte value, 32 to a word. It is written before gMaxNameLength is set, so read it
// only after a nonzero length has been seen.
uint32_t gNameSet[8];

// Puts all the shared state back to its start, so that the next call loads the item anew. Closing
// the data invalidates the pointers in gNames, so no other thread may still be working with names
// here.
UBool unamesCleanup() {
    if (gNamesData != nullptr) {
        udata_close(gNamesData);
        gNamesData = nullptr;
    }
    gNamesPtr.store(nullptr);
    gLoadError.store(U_ZERO_ERROR);
    gMaxNameLength.store(0);
    uprv_memset(gNameSet, 0, sizeof(gNameSet));
    return true;
}

UBool isAcceptable(void *, const char *, const char *, const UDataInfo *pInfo) {
    // The readers here take little-endian numbers and ASCII-family bytes, so an item in another
    // form has to go through uchar_swapNames first. The four format bytes spell "unam".
    return pInfo->size >= 20 && pInfo->isBigEndian == 0 && pInfo->charsetFamily == 0 &&
           pInfo->dataFormat[0] == 0x75 && pInfo->dataFormat[1] == 0x6E && pInfo->dataFormat[2] == 0x61 &&
           pInfo->dataFormat[3] == 0x6D && pInfo->formatVersion[0] == 1;
}

/* NUL inside [p, end): the length before it, or -1. */
int32_t boundedLength(const uint8_t *p, const uint8_t *end) {
    for (const uint8_t *q = p; q < end; ++q)
        if (*q == 0) return (int32_t)(q - p);
    // Told apart from an empty string, which gives 0: callers that step over a string by n + 1
    // have to stop here instead.
    return -1;
}

// Checks one algorithmic range record (head already inside the payload).
bool checkRange(const Range &r, const uint8_t *recordEnd) {
    // The numbers come from unsigned 32-bit fields, so huge values turn up negative and fail here.
    // A size of at least 12 covers the head and makes every walk by size move forward.
    if (r.first < 0 || r.last > 0x10FFFF || r.first > r.last || r.size < 12) return false;
    const uint8_t *p = r.data;
    if (r.type == 0) {
        if (r.variant < 1 || r.variant > 8) return false;
        int32_t n = boundedLength(p, recordEnd);
        // Keeps prefix and digits within the 119 characters that u_charFromName accepts: a prefix
        // of 22 characters with 4 digits makes 26.
        return n >= 0 && n + r.variant < kMaxNameLength;
    }
    if (r.type != 1 || r.variant < 1 || r.variant > kMaxFactors || p + 2 * r.variant > recordEnd) return false;
    uint32_t product = 1;
    int32_t strings = 0;
    for (int32_t i = 0; i < r.variant; ++i) {
        uint16_t f = read16(p + 2 * i);
        if (f == 0) return false;
        product *= f;
        if (product > 0x110000) return false;
        strings += f;
    }
    // The combinations of elements have to match the code points of the range one to one. Factors
    // 19, 21 and 28 give 11172, which is the size of U+AC00..U+D7A3.
    if (product != (uint32_t)(r.last - r.first) + 1) return false;
    p += 2 * r.variant;
    // Later readers walk these strings with plain uprv_strlen and no end pointer, so each string
    // has to be shown here to end inside the record. That makes the sum of the factors plus one
    // for the prefix.
    for (int32_t i = 0; i <= strings; ++i) {  // the prefix, then every element
        int32_t n = boundedLength(p, recordEnd);
        if (n < 0) return false;
        p += n + 1;
    }
    return true;
}

// The structural checks of an item from the data path: offsets in order
// and inside the payload, token entries inside the token strings, groups
// sorted and inside the group strings, ranges well-formed and ordered.
bool checkNames(const uint8_t *b, int32_t len32, Names &n) {
    if (len32 < 0) {  // a package without lengths: measure by the structure
        if (read32(b + 12) > 0x7FFFFFF) return false;
        // The range block is the last section, so its offset, its 4-byte count and the sizes of
        // its records add up to the payload length. With no length to hold the count against, more
        // than 64 ranges are refused.
        uint32_t at = read32(b + 12), count = read32(b + at);
        if (count > 64) return false;
        at += 4;
        for (uint32_t i = 0; i < count; ++i) at += read16(b + at + 10) < 12 ? 0x7FFFFFFF : read16(b + at + 10);
        len32 = (int32_t)at;
    }
    uint32_t len = (uint32_t)len32;
    if (len < 20) return false;
    // The header has four 32-bit offsets, to the token strings, the groups, the group strings and
    // the ranges, and a 16-bit token count; the token table follows at byte 18. The token strings
    // must not be empty, because their last byte is looked at below.
    uint32_t ts = read32(b), gr = read32(b + 4), gs = read32(b + 8), ar = read32(b + 12);
    uint16_t tc = read16(b + 16);
    // 64-bit sums: offsets near 2^32 must not wrap around.
    if (!(18 + 2 * (uint64_t)tc <= ts && ts < gr && (uint64_t)gr + 2 <= gs && gs <= ar && (uint64_t)ar + 4 <= len))
        return false;
    n.base = b;
    n.length = len;
    n.tokenCount = tc;
    n.tokens = b + 18;
    n.tokenStrings = reinterpret_cast<const char *>(b + ts);
    n.tokenStringsLength = gr - ts;
    // Every token string ends in the block: its last byte is a NUL.
    if (b[gr - 1] != 0) return false;
    // Once this loop has passed, expandName can add any string entry without a check. A lead entry
    // makes sense only for a first byte, hence the limit of 256.
    for (uint32_t i = 0; i < tc; ++i) {
        uint16_t e = n.token(i);
        if (e == kLead) {
            if (i >= 256) return false;
        } else if (e != kLiteral && e >= n.tokenStringsLength) {
            return false;
        }
    }
    n.groupCount = read16(b + gr);
    n.groups = b + gr + 2;
    // The count takes 2 bytes and each record 6, and all of it has to end before the group strings
    // begin.
    if (2 + 6 * (uint32_t)n.groupCount > gs - gr) return false;
    n.groupStrings = b + gs;
    n.groupStringsLength = ar - gs;
    for (uint32_t g = 0; g < n.groupCount; ++g) {
        const uint8_t *rec = n.groups + 6 * g;
        // findGroup searches by halving, which needs strictly ascending group numbers; duplicates
        // are refused too.
        if (g > 0 && read16(rec) <= read16(rec - 6)) return false;
        // This checks only where a group string starts. Its end depends on the lengths coded in
        // it, so groupLengths checks that at each use.
        if (((uint32_t)read16(rec + 2) << 16 | read16(rec + 4)) >= n.groupStringsLength) return false;
    }
    n.rangeCount = read32(b + ar);
    n.ranges = b + ar + 4;
    const uint8_t *p = n.ranges, *end = b + len;
    // Lets the first range start at U+0000.
    UChar32 prevLast = -1;
    for (uint32_t i = 0; i < n.rangeCount; ++i) {
        if (end - p < 12) return false;
        Range r = rangeAt(p);
        // The size is compared with the bytes left before checkRange gets p + r.size as its end.
        // Ranges have to ascend without overlap, since u_enumCharNames walks the gaps between them
        // in order.
        if (r.size > end - p || !checkRange(r, p + r.size) || r.first <= prevLast) return false;
        prevLast = r.last;
        p += r.size;
    }
    return true;
}

const Names *loadNames(UErrorCode *pErrorCode) {
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the filled gNames. After the first success, calls end here without the lock.
    const Names *n = gNamesPtr.load(std::memory_order_acquire);
    if (n != nullptr) return n;
    int32_t err = gLoadError.load();
    if (err != U_ZERO_ERROR) {
        *pErrorCode = (UErrorCode)err;
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *mem = udata_openChoice(nullptr, "qel", "unames", isAcceptable, nullptr, &status);
    // Filled and checked as a local, so that other threads never see a view that is half built or
    // was refused.
    Names fresh;
    if (U_SUCCESS(status) &&
        !checkNames(static_cast<const uint8_t *>(udata_getMemory(mem)), udata_getLength(mem), fresh)) {
        status = U_INVALID_FORMAT_ERROR;
    }
    if (U_FAILURE(status)) {
        udata_close(mem);
        // Remembered until u_cleanup, which must forget it so that a later
        // data path is tried: the slot is registered for failures too.
        umtx_lock(nullptr);
        gLoadError.store(status);
        ucln_common_registerCleanup(UCLN_COMMON_UNAMES, unamesCleanup);
        umtx_unlock(nullptr);
        *pErrorCode = status;
        return nullptr;
    }
    umtx_lock(nullptr);
    // Several threads may get this far at once. The first one hands its item over to gNamesData
    // and clears mem; the others keep theirs in mem and close it after the lock.
    if (gNamesPtr.load() == nullptr) {
        gNamesData = mem;
        mem = nullptr;
        // Has to be complete before the pointer is stored on the next line, because readers do not
        // take the lock.
        gNames = fresh;
        gNamesPtr.store(&gNames, std::memory_order_release);
        ucln_common_registerCleanup(UCLN_COMMON_UNAMES, unamesCleanup);
    }
    // Either this thread's view or that of the thread that came first.
    n = gNamesPtr.load();
    umtx_unlock(nullptr);
    udata_close(mem);
    return n;
}

/*
 * Output with the length counted past the buffer's end; or, with match
 * set, a comparison with that string that stops at the first difference
 * (the name search compares without writing).
 */
struct Sink {
    char *buf;
    int32_t cap;
    // Goes on counting when the buffer is full, so it ends as the full length that terminate
    // reports. With match set it is the number of characters that agreed.
    int32_t len = 0;
    const char *match = nullptr;
    bool mismatch = false;
    void add(char c) {
        if (match != nullptr) {
            // When the output is longer than match, the terminating NUL of match differs from the
            // next character and ends the comparison.
            if (mismatch || match[len] != c) {
                mismatch = true;
                return;
            }
        } else if (len < cap) {
            // Writes no NUL; the caller terminates the buffer.
            buf[len] = c;
        }
        ++len;
    }
    void add(const char *s) {
        while (*s && !mismatch) add(*s++);
    }
    // Usable only with match set. The string has to be used up as well: an output "LATIN" does not
    // match "LATIN SMALL LETTER A".
    bool matched() const { return !mismatch && match[len] == 0; }
};

/* The category of an extended name. */
int32_t extCategory(UChar32 c) {
    // Noncharacters are U+FDD0..U+FDEF and the last two code points of each plane: 0x1FFFF &
    // 0xFFFE is 0xFFFE. They are tested first because their general category does not set them
    // apart.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return kNonCharacter;
    int32_t gc = u_charType(c);
    if (gc == U_SURROGATE) return c <= 0xDBFF ? kLeadSurrogate : kTrailSurrogate;
    return gc;
}

// Collects the digits from the lowest up and adds them in reverse. minDigits pads with zeros but
// does not cut: with 4, 0x41 gives "0041" and 0x10FFFF gives "10FFFF". The array holds the 8
// digits of a 32-bit value, so minDigits must not be above 8, which checkRange ensures for the
// variant.
void appendHex(Sink &s, uint32_t v, int32_t minDigits) {
    char digits[8];
    int32_t n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v != 0 || n < minDigits);
    while (n > 0) s.add(digits[--n]);
}

// U+FFFF gives "<noncharacter-FFFF>". parseExtended reads this form back, so the two have to
// change together.
void extendedName(UChar32 c, Sink &s) {
    s.add('<');
    s.add(kCategoryNames[extCategory(c)]);
    s.add('-');
    appendHex(s, (uint32_t)c, 4);
    s.add('>');
}

/* The group record of code's group, or null. */
const uint8_t *findGroup(const Names &n, UChar32 code) {
    // Fits 16 bits, as the highest code point, 0x10FFFF, gives 0x87FF.
    uint16_t want = (uint16_t)(code >> kGroupShift);
    int32_t lo = 0, hi = n.groupCount;
    // Without groups there is no record 0 for the comparison at the end to read.
    if (hi == 0) return nullptr;
    // Narrows down to the last record whose number is not above the wanted one, or to record 0.
    // The final comparison tells whether that record is the group itself or just a neighbour.
    while (lo < hi - 1) {
        int32_t mid = (lo + hi) / 2;
        if (want >= read16(n.groups + 6 * mid)) lo = mid;
        else hi = mid;
    }
    const uint8_t *g = n.groups + 6 * lo;
    return read16(g) == want ? g : nullptr;
}

/*
 * Decodes the 32 length nibbles of a group string into offsets (relative
 * to the returned start of the name bytes) and lengths; null when the
 * string runs past the group strings.
 */
const uint8_t *groupLengths(const Names &n, const uint8_t *group, uint16_t offsets[33], uint16_t lengths[32]) {
    uint32_t off = (uint32_t)read16(group + 2) << 16 | read16(group + 4);
    const uint8_t *s = n.groupStrings + off, *end = n.groupStrings + n.groupStringsLength;
    int32_t nib = 0;  // nibble index
    uint16_t total = 0;
    for (int32_t i = 0; i < kLinesPerGroup; ++i) {
        // checkNames has looked only at the first byte of the string, so every nibble needs this
        // test before it is read.
        if (s + (nib >> 1) >= end) return nullptr;
        // The high nibble of a byte comes first.
        uint32_t v = (s[nib >> 1] >> ((nib & 1) ? 0 : 4)) & 15;
        ++nib;
        // A nibble below 12 is the length itself. From 12 on, its low two bits and the next nibble
        // form a six-bit number to which 12 is added: D and 5 give (1 << 4 | 5) + 12 = 33. The
        // largest length is 75, so the total of 32 lines is at most 2400 and fits 16 bits.
        if (v >= 12) {
            if (s + (nib >> 1) >= end) return nullptr;
            uint32_t w = (s[nib >> 1] >> ((nib & 1) ? 0 : 4)) & 15;
            ++nib;
            v = ((v & 3) << 4 | w) + 12;
        }
        offsets[i] = total;
        lengths[i] = (uint16_t)v;
        total = (uint16_t)(total + v);
    }
    // The extra entry holds the length of all name bytes together, which uchar_swapNames uses.
    offsets[32] = total;
    // The name bytes start on a whole byte: 33 nibbles take 17 bytes.
    s += (nib + 1) >> 1;
    if (total > end - s) return nullptr;
    return s;
}

/* Expands one stored entry for the choice (0..4) into the sink. */
void expandName(const Names &n, const uint8_t *p, int32_t len, int32_t choice, Sink &out) {
    const uint8_t *end = p + len;
    // An entry has up to four fields separated by ';': the modern name, the 1.0 name, the ISO
    // comment and the alias. The number of separators to skip is thus 1, 2 or 3.
    if (choice == CHAR_NAME_UNICODE_1_0 || choice == CHAR_NAME_ALIAS || choice == kChoiceISOComment) {
        // When ';' is itself a token it cannot separate fields, and the entries hold modern names
        // only.
        if (';' < n.tokenCount && n.token(';') != kLiteral) return;  // no alternate fields
        int32_t skip = choice == CHAR_NAME_UNICODE_1_0 ? 1 : choice == CHAR_NAME_ALIAS ? 3 : 2;
        while (skip > 0 && p < end) {
            if (*p++ == ';') --skip;
        }
        // The entry ends before the wanted field, so nothing is added.
        if (skip > 0) return;
    }
    while (p < end && !out.mismatch) {
        uint8_t b = *p++;
        // Bytes past the end of the token table stand for themselves, like those marked kLiteral.
        if (b >= n.tokenCount) {
            if (b == ';') break;
            out.add((char)b);
            continue;
        }
        uint16_t e = n.token(b);
        if (e == kLead) {
            if (p >= end) break;
            // The first byte is the high half of the index: 02 followed by 10 is token 0x210.
            uint32_t i = (uint32_t)b << 8 | *p++;
            if (i >= n.tokenCount) break;  // not in the table: a damaged entry
            e = n.token(i);
            if (e == kLead) break;
            if (e == kLiteral) continue;
        } else if (e == kLiteral) {
            if (b == ';') {
                // With an empty first field the loop goes on into the second one. Once a character
                // has been added, the separator ends the name as usual.
                if (choice == CHAR_NAME_EXTENDED && out.len == 0) continue;  // the 1.0 name stands in
                break;
            }
            out.add((char)b);
            continue;
        }
        out.add(n.tokenStrings + e);
    }
}

/* The stored name of code; false when code has no stored entry. */
bool storedName(const Names &n, UChar32 code, int32_t choice, Sink &out) {
    const uint8_t *g = findGroup(n, code);
    if (g == nullptr) return false;
    uint16_t offsets[33], lengths[32];
    const uint8_t *s = groupLengths(n, g, offsets, lengths);
    if (s == nullptr) return false;
    int32_t i = code & (kLinesPerGroup - 1);
    expandName(n, s + offsets[i], lengths[i], choice, out);
    // Also true when the entry is empty or lacks the wanted field; nameOf and enumStored go by
    // out.len instead.
    return true;
}

/* The element strings after a factorized range's factors and prefix. */
const char *factorStrings(const Range &r) {
    const char *s = reinterpret_cast<const char *>(r.data + 2 * r.variant);
    return s + uprv_strlen(s) + 1;
}

// Expects a range that passed checkRange and a code inside it. matchFactors and findAlgorithmic do
// the reverse and have to agree with the order used here.
void algName(const Range &r, UChar32 code, Sink &out) {
    if (r.type == 0) {
        out.add(reinterpret_cast<const char *>(r.data));
        appendHex(out, (uint32_t)code, r.variant);
        return;
    }
    out.add(reinterpret_cast<const char *>(r.data + 2 * r.variant));
    const char *s = factorStrings(r);
    uint32_t index[kMaxFactors];
    uint32_t v = (uint32_t)(code - r.first);
    // Splits the offset in the range into one index per factor, the last factor running fastest.
    // With factors 19, 21 and 28, offset 600 gives 600 % 28 = 12, then 21 % 21 = 0, and 1 is left:
    // indexes 1, 0, 12.
    for (int32_t i = r.variant - 1; i > 0; --i) {
        uint16_t f = read16(r.data + 2 * i);
        index[i] = v % f;
        v /= f;
    }
    index[0] = v;
    for (int32_t i = 0; i < r.variant; ++i) {
        uint16_t f = read16(r.data + 2 * i);
        // Steps over the elements before the chosen one. The second loop steps over the chosen one
        // and those after it, so that s is at the first element of the next factor.
        for (uint32_t k = 0; k < index[i]; ++k) s += uprv_strlen(s) + 1;
        out.add(s);
        for (uint32_t k = index[i]; k < f; ++k) s += uprv_strlen(s) + 1;
    }
}

/* The range holding code, or false. */
bool findRange(const Names &n, UChar32 code, Range &found) {
    const uint8_t *p = n.ranges;
    for (uint32_t i = 0; i < n.rangeCount; ++i) {
        Range r = rangeAt(p);
        if (code >= r.first && code <= r.last) {
            found = r;
            return true;
        }
        // Records vary in size, so they can be reached only one after the other.
        p += r.size;
    }
    return false;
}

void nameOf(const Names &n, UChar32 code, int32_t choice, Sink &out) {
    Range r;
    if (findRange(n, code, r)) {
        // Algorithmic ranges have no 1.0 names, aliases or comments; for those choices the name
        // stays empty. Stored entries are not consulted for a code in a range.
        if (choice == CHAR_NAME_MODERN || choice == CHAR_NAME_EXTENDED) algName(r, code, out);
        return;
    }
    storedName(n, code, choice, out);
    if (choice == CHAR_NAME_EXTENDED && out.len == 0) extendedName(code, out);
}

// Returns the full length even when it did not fit, so a caller can measure with capacity 0 and
// call again. An empty name with capacity 0 takes the second branch, and dest, which may be null
// then, is not touched.
int32_t terminate(char *dest, int32_t cap, int32_t len, UErrorCode *pErrorCode) {
    if (len < cap) {
        dest[len] = 0;
    } else if (len == cap) {
        *pErrorCode = U_STRING_NOT_TERMINATED_WARNING;
    } else {
        *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
    }
    return len;
}

int32_t charName(UChar32 code, int32_t choice, char *buffer, int32_t cap, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    if (choice < 0 || choice > kChoiceISOComment || cap < 0 || (cap > 0 && buffer == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    Sink out{buffer, cap};
    // A number outside the Unicode range is no error: it gives an empty string and does not load
    // the data.
    if (code >= 0 && code <= 0x10FFFF) {
        const Names *n = loadNames(pErrorCode);
        if (n == nullptr) return 0;
        if (choice == kChoiceISOComment) {
            Range r;
            if (!findRange(*n, code, r)) storedName(*n, code, choice, out);
        } else {
            nameOf(*n, code, choice, out);
        }
    }
    return terminate(buffer, cap, out.len, pErrorCode);
}

/* Matches the rest of a factorized name from factor i on. */
bool matchFactors(const Range &r, const char *rest, int32_t i, const char *s, uint32_t index, UChar32 &code) {
    uint16_t f = read16(r.data + 2 * i);
    // Several elements can fit the start of rest, such as "G" and "GG", and an empty one always
    // fits. So a fit is only tried: when the later factors fail, the loop goes on with the next
    // element.
    for (uint32_t k = 0; k < f; ++k) {
        int32_t len = (int32_t)uprv_strlen(s);
        if (uprv_strncmp(rest, s, len) == 0) {
            const char *next = s;
            // Finds the first element of the next factor by stepping over what is left of this
            // one.
            for (uint32_t j = k; j < f; ++j) next += uprv_strlen(next) + 1;
            // Builds the offset in the range the way algName splits it: indexes 1, 0, 12 with
            // factors 19, 21, 28 give (1 * 21 + 0) * 28 + 12 = 600.
            uint32_t v = index * f + k;
            if (i + 1 == r.variant) {
                // After the last factor the name has to be used up; leftover characters make this
                // attempt fail.
                if (rest[len] == 0) {
                    code = r.first + (UChar32)v;
                    return true;
                }
            } else if (matchFactors(r, rest + len, i + 1, next, v, code)) {
                return true;
            }
        }
        s += len + 1;
    }
    return false;
}

bool findAlgorithmic(const Names &n, const char *upper, UChar32 &code) {
    const uint8_t *p = n.ranges;
    for (uint32_t i = 0; i < n.rangeCount; ++i, p += rangeAt(p).size) {
        Range r = rangeAt(p);
        const char *prefix = reinterpret_cast<const char *>(r.type == 0 ? r.data : r.data + 2 * r.variant);
        int32_t plen = (int32_t)uprv_strlen(prefix);
        // Different ranges may share a prefix, so a failure further down also moves on to the next
        // range instead of ending the search.
        if (uprv_strncmp(upper, prefix, plen) != 0) continue;
        const char *rest = upper + plen;
        if (r.type == 0) {
            uint32_t v = 0;
            int32_t d = 0;
            for (; rest[d] != 0; ++d) {
                char c = rest[d];
                // Stops after variant digits, at most 8, so v cannot lose high bits. A further
                // digit is then caught by the test for the end of the name.
                if (d >= r.variant) break;
                if (c >= '0' && c <= '9') v = v << 4 | (uint32_t)(c - '0');
                else if (c >= 'A' && c <= 'F') v = v << 4 | (uint32_t)(c - 'A' + 10);
                else break;
            }
            if (d == r.variant && rest[d] == 0 && (UChar32)v >= r.first && (UChar32)v <= r.last) {
                code = (UChar32)v;
                return true;
            }
        } else {
            if (matchFactors(r, rest, 0, factorStrings(r), 0, code)) return true;
        }
    }
    return false;
}

/* Parses "<category-XXXX>" (lower-cased) for choice 2; -1 when it is none. */
UChar32 parseExtended(const char *lower) {
    int32_t len = (int32_t)uprv_strlen(lower);
    if (len < 4 || lower[len - 1] != '>') return -1;
    int32_t dash = -1;
    // Searches from the end because the digits follow the last '-'.
    for (int32_t i = len - 2; i > 0; --i)
        if (lower[i] == '-') {
            dash = i;
            break;
        }
    // In "<control-0041>" the length is 14 and the dash is at 8, which leaves 14 - 2 - 8 = 4
    // digits. Fewer than four are accepted as well, although extendedName writes at least four.
    int32_t digits = len - 2 - dash;
    // One to six hexadecimal digits: longer ones would wrap 32 bits.
    if (dash < 0 || digits < 1 || digits > 6) return -1;
    uint32_t v = 0;
    for (int32_t i = dash + 1; i < len - 1; ++i) {
        char c = lower[i];
        if (c >= '0' && c <= '9') v = v << 4 | (uint32_t)(c - '0');
        else if (c >= 'a' && c <= 'f') v = v << 4 | (uint32_t)(c - 'a' + 10);
        else return -1;
    }
    if (v > 0x10FFFF) return -1;
    for (int32_t cat = 0; cat < kCategoryCount; ++cat) {
        const char *cn = kCategoryNames[cat];
        int32_t cl = (int32_t)uprv_strlen(cn);
        // The name between '<' and the dash has to match in full length, and the code point has to
        // belong to that category: "<control-0041>" is refused because U+0041 is an uppercase
        // letter.
        if (cl == dash - 1 && uprv_strncmp(lower + 1, cn, cl) == 0)
            return extCategory((UChar32)v) == cat ? (UChar32)v : -1;
    }
    return -1;
}

// Expands every stored entry for the choice until one equals upper, in ascending order of code
// points, so the lowest code wins when names are equal. The cost grows with the whole table.
bool findStored(const Names &n, const char *upper, int32_t choice, UChar32 &code) {
    for (uint32_t g = 0; g < n.groupCount; ++g) {
        const uint8_t *group = n.groups + 6 * g;
        uint16_t offsets[33], lengths[32];
        const uint8_t *s = groupLengths(n, group, offsets, lengths);
        // A group whose lengths run past the strings is left out; the others are still searched.
        if (s == nullptr) continue;
        for (int32_t i = 0; i < kLinesPerGroup; ++i) {
            if (lengths[i] == 0) continue;
            Sink out{nullptr, 0};
            out.match = upper;
            expandName(n, s + offsets[i], lengths[i], choice, out);
            if (out.matched()) {
                code = (UChar32)read16(group) << kGroupShift | i;
                return true;
            }
        }
    }
    return false;
}

struct Enum {
    CharNameEnumFn *fn;
    void *context;
    CharNameChoice choice;
    // Reused for each name, so the pointer given to the callback holds that name only during the
    // call.
    char buf[256];
};

/* Enumerates stored (and, for choice 2, extended) names over [start, limit). */
bool enumStored(const Names &n, UChar32 start, UChar32 limit, Enum &e) {
    for (UChar32 c = start; c < limit; ++c) {
        // One byte less than the buffer, which leaves room for the NUL.
        Sink out{e.buf, (int32_t)sizeof(e.buf) - 1};
        storedName(n, c, e.choice, out);
        if (e.choice == CHAR_NAME_EXTENDED && out.len == 0) extendedName(c, out);
        if (out.len == 0) continue;
        // len may have counted past the buffer; a longer name is cut to 255 characters, and the
        // callback gets the cut length.
        if (out.len > out.cap) out.len = out.cap;
        e.buf[out.len] = 0;
        // A false result from the callback ends the whole enumeration, so it is passed on to
        // u_enumCharNames.
        if (!e.fn(e.context, c, e.choice, e.buf, out.len)) return false;
    }
    return true;
}

bool enumRange(const Range &r, UChar32 start, UChar32 limit, Enum &e) {
    // Nothing to report for the other choices, but true, so that the enumeration goes on after the
    // range.
    if (e.choice != CHAR_NAME_MODERN && e.choice != CHAR_NAME_EXTENDED) return true;
    for (UChar32 c = start; c < limit; ++c) {
        Sink out{e.buf, (int32_t)sizeof(e.buf) - 1};
        algName(r, c, out);
        if (out.len > out.cap) out.len = out.cap;
        e.buf[out.len] = 0;
        if (!e.fn(e.context, c, e.choice, e.buf, out.len)) return false;
    }
    return true;
}

void setAdd(uint32_t set[8], const char *s) {
    // 'A' is 65 and sets bit 1 of word 2. The cast keeps bytes above 0x7F from becoming negative
    // indexes.
    for (; *s; ++s) set[(uint8_t)*s >> 5] |= 1u << ((uint8_t)*s & 31);
}

/* Computes the longest name and the name characters once. */
int32_t computeMaxAndSet() {
    int32_t known = gMaxNameLength.load(std::memory_order_acquire);
    if (known > 0) return known;
    UErrorCode status = U_ZERO_ERROR;
    const Names *n = loadNames(&status);
    // Nothing is published on failure, so 0 is returned and a later call tries again.
    if (n == nullptr) return 0;
    uint32_t set[8] = {};
    setAdd(set, "0123456789ABCDEF<>-");
    int32_t maxLen = 0;
    for (const char *cn : kCategoryNames) {
        setAdd(set, cn);
        // Extended names add '<', '-', up to six digits and '>', which makes 9. This also keeps
        // the result above 0, the value that means not yet computed.
        int32_t l = (int32_t)uprv_strlen(cn) + 9;
        if (l > maxLen) maxLen = l;
    }
    const uint8_t *p = n->ranges;
    for (uint32_t i = 0; i < n->rangeCount; ++i, p += rangeAt(p).size) {
        Range r = rangeAt(p);
        if (r.type == 0) {
            const char *prefix = reinterpret_cast<const char *>(r.data);
            setAdd(set, prefix);
            int32_t l = (int32_t)uprv_strlen(prefix) + r.variant;
            if (l > maxLen) maxLen = l;
            continue;
        }
        const char *prefix = reinterpret_cast<const char *>(r.data + 2 * r.variant);
        setAdd(set, prefix);
        int32_t l = (int32_t)uprv_strlen(prefix);
        const char *s = factorStrings(r);
        for (int32_t f = 0; f < r.variant; ++f) {
            // The longest name of a factorized range has the longest element of each factor, so
            // adding these up avoids building every name.
            int32_t longest = 0;
            for (uint16_t k = 0, count = read16(r.data + 2 * f); k < count; ++k) {
                setAdd(set, s);
                int32_t el = (int32_t)uprv_strlen(s);
                if (el > longest) longest = el;
                s += el + 1;
            }
            l += longest;
        }
        if (l > maxLen) maxLen = l;
    }
    char buf[256];
    for (uint32_t g = 0; g < n->groupCount; ++g) {
        uint16_t offsets[33], lengths[32];
        const uint8_t *s = groupLengths(*n, n->groups + 6 * g, offsets, lengths);
        if (s == nullptr) continue;
        for (int32_t i = 0; i < kLinesPerGroup; ++i) {
            // The modern and 1.0 names, and the aliases, which are names too.
            for (int32_t choice : {CHAR_NAME_MODERN, CHAR_NAME_UNICODE_1_0, CHAR_NAME_ALIAS}) {
                Sink out{buf, (int32_t)sizeof(buf) - 1};
                expandName(*n, s + offsets[i], lengths[i], choice, out);
                if (out.len > out.cap) out.len = out.cap;
                buf[out.len] = 0;
                setAdd(set, buf);
                if (out.len > maxLen) maxLen = out.len;
            }
        }
    }
    // Concurrent first calls compute the same values; the first to take
    // the lock publishes them.
    umtx_lock(nullptr);
    // The set is copied before the length is stored with release order. A reader that sees the
    // length therefore also sees the whole set.
    if (gMaxNameLength.load() == 0) {
        uprv_memcpy(gNameSet, set, sizeof(set));
        gMaxNameLength.store(maxLen, std::memory_order_release);
    }
    umtx_unlock(nullptr);
    return gMaxNameLength.load(std::memory_order_acquire);
}

/* The token maps of swapping between character families. */
bool makeTokenMap(const UDataSwapper *ds, const uint8_t *tokens, uint32_t count, uint8_t map[256],
                  UErrorCode *pErrorCode) {
    // Within one family the bytes keep their meaning, so each maps to itself.
    if (ds->inCharset == ds->outCharset) {
        for (int32_t i = 0; i < 256; ++i) map[i] = (uint8_t)i;
        return true;
    }
    bool usedOut[256] = {}, isToken[256] = {};
    // Literal bytes come first because their new value is fixed by the character conversion.
    // Tokens can take any position, so they get what is left over in the second pass. Entries past
    // the table count as literals.
    for (uint32_t i = 0; i < 256; ++i) {
        uint16_t e = i < count ? ds->readUInt16(read16(tokens + 2 * i)) : kLiteral;
        if (e == kLiteral) {
            uint8_t c1 = (uint8_t)i, c2 = 0;
            ds->swapInvChars(ds, &c1, 1, &c2, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                udata_printError(ds, "unames/makeTokenMap() finds variant character 0x%02x used (input charset family %d)\n",
                                 (int)i, (int)ds->inCharset);
                return false;
            }
            map[i] = c2;
            usedOut[c2] = true;
        } else {
            isToken[i] = true;
        }
    }
    // Position 0 is not given to a token. Tokens take the lowest free positions in their old
    // order, which keeps them near the start of the table.
    uint32_t next = 1;
    for (uint32_t i = 0; i < 256; ++i) {
        if (!isToken[i]) continue;
        while (next < 256 && usedOut[next]) ++next;
        if (next >= 256) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return false;
        }
        map[i] = (uint8_t)next;
        usedOut[next++] = true;
    }
    return true;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 u_charName(UChar32 code, CharNameChoice nameChoice, char *buffer, int32_t bufferLength,
                                    UErrorCode *pErrorCode) {
    int32_t choice = (int32_t)nameChoice;
    // charName also accepts the internal ISO comment choice, so the public range is checked here.
    // A null or already failed error code is left for charName to handle.
    if (pErrorCode != nullptr && U_SUCCESS(*pErrorCode) && (choice < 0 || choice >= CHAR_NAME_CHOICE_COUNT)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    return charName(code, choice, buffer, bufferLength, pErrorCode);
}

U_CAPI int32_t U_EXPORT2 u_getISOComment(UChar32 c, char *dest, int32_t destCapacity, UErrorCode *pErrorCode) {
    return charName(c, kChoiceISOComment, dest, destCapacity, pErrorCode);
}

U_CAPI UChar32 U_EXPORT2 u_charFromName(CharNameChoice nameChoice, const char *name, UErrorCode *pErrorCode) {
    // U+FFFF is also a valid result, for "<noncharacter-FFFF>", so callers have to tell failure by
    // the error code.
    const UChar32 kError = 0xFFFF;
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return kError;
    int32_t choice = (int32_t)nameChoice;
    if (choice < 0 || choice >= CHAR_NAME_CHOICE_COUNT || name == nullptr || *name == 0) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return kError;
    }
    const Names *n = loadNames(pErrorCode);
    if (n == nullptr) return kError;
    // Stored and algorithmic names are compared in upper case and extended names in lower case, as
    // kCategoryNames is spelled. Only ASCII letters are folded.
    char upper[kMaxNameLength], lower[kMaxNameLength];
    int32_t i = 0;
    for (; name[i] != 0; ++i) {
        if (i >= kMaxNameLength - 1) {
            *pErrorCode = U_ILLEGAL_CHAR_FOUND;
            return kError;
        }
        char c = name[i];
        upper[i] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
        lower[i] = (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
    }
    upper[i] = lower[i] = 0;
    UChar32 code = -1;
    // A leading '<' is looked up only as an extended name; with another choice it is not found.
    if (upper[0] == '<') {
        if (choice == CHAR_NAME_EXTENDED) code = parseExtended(lower);
    } else if ((choice == CHAR_NAME_MODERN || choice == CHAR_NAME_EXTENDED) && findAlgorithmic(*n, upper, code)) {
        // found
    } else if (!findStored(*n, upper, choice, code)) {
        code = -1;
    }
    if (code < 0) {
        *pErrorCode = U_ILLEGAL_CHAR_FOUND;
        return kError;
    }
    return code;
}

// Ranges are sorted and disjoint, so one walk over them reports the names in code point order: the
// stored names of the gap before a range, then the range itself, with start moving up each time.
// limit itself is not included.
U_CAPI void U_EXPORT2 u_enumCharNames(UChar32 start, UChar32 limit, CharNameEnumFn *fn, void *context,
                                      CharNameChoice nameChoice, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    int32_t choice = (int32_t)nameChoice;
    if (choice < 0 || choice >= CHAR_NAME_CHOICE_COUNT || fn == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (start < 0) start = 0;
    if (limit > 0x110000) limit = 0x110000;
    // An empty interval ends here without loading the data, and so without a load error.
    if (start >= limit) return;
    const Names *n = loadNames(pErrorCode);
    if (n == nullptr) return;
    Enum e{fn, context, nameChoice, {}};
    const uint8_t *p = n->ranges;
    for (uint32_t i = 0; i < n->rangeCount && start < limit; ++i, p += rangeAt(p).size) {
        Range r = rangeAt(p);
        if (r.last < start) continue;
        if (start < r.first) {
            UChar32 stop = limit < r.first ? limit : r.first;
            if (!enumStored(*n, start, stop, e)) return;
            start = stop;
        }
        // False when the gap before the range already reached limit; the loop condition then ends
        // the walk.
        if (start < limit && start >= r.first) {
            UChar32 stop = limit < r.last + 1 ? limit : r.last + 1;
            if (!enumRange(r, start, stop, e)) return;
            start = stop;
        }
    }
    // What lies behind the last range, or the whole interval when there are no ranges.
    if (start < limit) enumStored(*n, start, limit, e);
}

U_CAPI int32_t U_EXPORT2 uprv_getMaxCharNameLength(void) { return computeMaxAndSet(); }

U_CAPI void U_EXPORT2 uprv_getCharNameCharacters(const USetAdder *sa) {
    // A length of 0 means that the data could not be loaded, and then nothing is added.
    if (sa == nullptr || computeMaxAndSet() == 0) return;
    for (int32_t b = 0; b < 256; ++b)
        if (gNameSet[b >> 5] & (1u << (b & 31))) sa->add(sa->set, (UChar32)b);
}

U_CAPI int32_t U_EXPORT2 uchar_swapNames(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                                         UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    // The info follows the first 4 bytes of the data header. The fields used here are single
    // bytes, so they read the same even when the header was just swapped in place.
    const UDataInfo *pInfo = reinterpret_cast<const UDataInfo *>(static_cast<const uint8_t *>(inData) + 4);
    if (!(pInfo->dataFormat[0] == 0x75 && pInfo->dataFormat[1] == 0x6E && pInfo->dataFormat[2] == 0x61 &&
          pInfo->dataFormat[3] == 0x6D && pInfo->formatVersion[0] == 1)) {
        udata_printError(ds,
                         "uchar_swapNames(): data format %02x.%02x.%02x.%02x (format version %02x) is not recognized as unames.qel\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2], pInfo->dataFormat[3],
                         pInfo->formatVersion[0]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *in = static_cast<const uint8_t *>(inData) + headerSize;
    // Copies the bytes first because the position need not be aligned, then converts from the
    // swapper's input byte order. read16 and read32 would take little-endian input for granted.
    auto r32 = [&](const uint8_t *p) {
        uint32_t v;
        uprv_memcpy(&v, p, 4);
        return ds->readUInt32(v);
    };
    auto r16 = [&](const uint8_t *p) {
        uint16_t v;
        uprv_memcpy(&v, p, 2);
        return ds->readUInt16(v);
    };
    if (length < 0) {
        // Measures as checkNames does for an item without length: the offset of the range block,
        // its count and the sizes of its records. Nothing is written to the payload.
        uint32_t at = r32(in + 12), count = r32(in + at);
        at += 4;
        for (uint32_t i = 0; i < count; ++i) at += r16(in + at + 10);
        return headerSize + (int32_t)at;
    }
    length -= headerSize;
    // Left at 0 when the input is too short to read them. Besides their order, the offsets have to
    // be even, and a multiple of 4 for the ranges, to suit the 16-bit and 32-bit arrays swapped at
    // those places.
    uint32_t ts = 0, gr = 0, gs = 0, ar = 0, tc = 0;
    if (length >= 20) {
        ts = r32(in), gr = r32(in + 4), gs = r32(in + 8), ar = r32(in + 12), tc = r16(in + 16);
    }
    // Besides the length, the sections must lie in order: a swapper reading
    // past them would read outside the input.
    if (length < 20 || (uint32_t)length < ar || !(18 + 2 * tc <= ts && ts <= gr && (uint64_t)gr + 2 <= gs && gs <= ar) ||
        (uint32_t)length - ar < 4 || (ts & 1) || (gr & 1) || (ar & 3)) {
        udata_printError(ds, "uchar_swapNames(): too few bytes (%d after header) for unames.qel\n", length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    uint8_t *out = static_cast<uint8_t *>(outData) + headerSize;
    // Copies everything first, so that bytes which no later step touches, such as the length
    // nibbles and any padding, are in the output too.
    if (in != out) uprv_memmove(out, in, (size_t)length);
    // The token table is read from the input below; in place, the header
    // words are swapped last.
    uint32_t groupCount = r16(in + gr);
    if (2 + 6 * groupCount > gs - gr) {
        udata_printError(ds, "uchar_swapNames(): too few bytes (%d after header) for unames.qel\n", length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }

    // The token maps and the token table (read before anything is swapped in place).
    uint8_t map[256], map2[256];
    // map translates first bytes and comes from entries 0 to 255. map2 translates the byte after a
    // lead and comes from entries 256 to 511, which start 512 bytes further on.
    if (!makeTokenMap(ds, in + 18, tc, map, pErrorCode) ||
        !makeTokenMap(ds, in + 18 + 512, tc > 256 ? tc - 256 : 0, map2, pErrorCode)) {
        return 0;
    }
    bool remap = ds->inCharset != ds->outCharset;
    bool isLead[256] = {};
    // Taken from the input now, because in place the token table is overwritten before the name
    // bytes are mapped.
    for (uint32_t i = 0; i < 256 && i < tc; ++i) isLead[i] = r16(in + 18 + 2 * i) == kLead;
    if (remap) {
        // The entries change places, so writing them directly would in place overwrite some that
        // are still to be read. The 2 extra bytes keep the request above zero when there are no
        // tokens.
        uint16_t *temp = static_cast<uint16_t *>(uprv_malloc(2 * (size_t)tc + 2));
        if (temp == nullptr) {
            udata_printError(ds, "out of memory swapping %u unames.qel tokens\n", tc);
            *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
            return 0;
        }
        for (uint32_t i = 0; i < tc; ++i) temp[i] = r16(in + 18 + 2 * i);
        for (uint32_t i = 0; i < tc; ++i) {
            // An entry moves to where the mapped name bytes will look for it: 0x210 goes to map[2]
            // << 8 | map2[0x10]. A position outside the table is refused before it is written.
            uint32_t to = i < 256 ? map[i] : (uint32_t)map[i >> 8] << 8 | map2[i & 255];
            if (to >= tc) {
                uprv_free(temp);
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return 0;
            }
            ds->writeUInt16(reinterpret_cast<uint16_t *>(out + 18 + 2 * to), temp[i]);
        }
        uprv_free(temp);
    } else {
        ds->swapArray16(ds, in + 18, 2 * (int32_t)tc, out + 18, pErrorCode);
    }
    udata_swapInvStringBlock(ds, in + ts, (int32_t)(gr - ts), out + ts, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        udata_printError(ds, "uchar_swapNames(token strings) failed\n");
        return 0;
    }
    if (remap) {
        // Name bytes through the maps; the length nibbles stay.
        for (uint32_t g = 0; g < groupCount; ++g) {
            // The group table is still in input form here; it is swapped after this loop because
            // its offsets are needed.
            const uint8_t *rec = in + gr + 2 + 6 * g;
            uint32_t off = (uint32_t)r16(rec + 2) << 16 | r16(rec + 4);
            if (off >= ar - gs) continue;
            Names view{};
            view.groupStrings = in + gs;
            view.groupStringsLength = ar - gs;
            // groupLengths reads its record low byte first, whatever the input's order is, so the
            // offset is laid out again in that form: 0x12345 becomes 01 00 45 23 after the unused
            // group number.
            uint8_t fake[6] = {0, 0, (uint8_t)(off >> 16), (uint8_t)(off >> 24), (uint8_t)off, (uint8_t)(off >> 8)};
            uint16_t offsets[33], lengths[32];
            const uint8_t *s = groupLengths(view, fake, offsets, lengths);
            if (s == nullptr) continue;
            // The mapped bytes go to the same place in the output, as no section changes its size.
            uint8_t *o = out + (s - in);
            for (uint32_t k = 0; k < offsets[32]; ++k) {
                // Kept in a variable because in place the next line overwrites s[k], while the
                // lead test needs the input value.
                uint8_t b = s[k];
                o[k] = map[b];
                // The byte after a lead is half of an index, not a character or token of its own,
                // so it goes through map2 and is stepped over.
                if (b < tc && isLead[b] && k + 1 < offsets[32]) {
                    ++k;
                    o[k] = map2[s[k]];
                }
            }
        }
    }
    // The count and three units per group. The strings themselves have no 16-bit values and are
    // not swapped.
    ds->swapArray16(ds, in + gr, 2 + 6 * (int32_t)groupCount, out + gr, pErrorCode);
    ds->swapArray32(ds, in, 16, out, pErrorCode);
    ds->swapArray16(ds, in + 16, 2, out + 16, pErrorCode);

    // Read before the next line swaps it, which matters when input and output are the same buffer.
    uint32_t count = r32(in + ar);
    ds->swapArray32(ds, in + ar, 4, out + ar, pErrorCode);
    uint32_t at = ar + 4;
    for (uint32_t i = 0; i < count && U_SUCCESS(*pErrorCode); ++i) {
        // Read before the head is swapped. at never passes length, because a record larger than
        // the rest is refused, so the unsigned difference does not wrap around.
        uint32_t size = (uint32_t)length - at >= 12 ? r16(in + at + 10) : 0;
        if ((uint32_t)length - at < 12 || size < 12 || size > (uint32_t)length - at) {
            udata_printError(ds, "uchar_swapNames(): too few bytes (%d after header) for unames.qel algorithmic range %u\n",
                             length, i);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        // Single bytes, the same in both byte orders; the copy above has already put them in the
        // output.
        uint8_t type = in[at + 8], variant = in[at + 9];
        ds->swapArray32(ds, in + at, 8, out + at, pErrorCode);
        ds->swapArray16(ds, in + at + 10, 2, out + at + 10, pErrorCode);
        const uint8_t *rin = in + at + 12, *rend = in + at + size;
        uint8_t *rout = out + at + 12;
        if (type == 0) {
            int32_t n = boundedLength(rin, rend);
            // Without a NUL the rest of the record is converted, n + 1 bytes in all, which is 0
            // for a record that is only a head.
            if (n < 0) n = (int32_t)(rend - rin) - 1;
            ds->swapInvChars(ds, rin, n + 1, rout, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                udata_printError(ds, "uchar_swapNames(prefix string of algorithmic range %u) failed\n", i);
                return 0;
            }
        } else if (type == 1) {
            if (2 * (uint32_t)variant > size - 12) {
                udata_printError(ds, "uchar_swapNames(): too few bytes (%d after header) for unames.qel algorithmic range %u\n",
                                 length, i);
                *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
                return 0;
            }
            ds->swapArray16(ds, rin, 2 * variant, rout, pErrorCode);
            const uint8_t *strings = rin + 2 * variant;
            // Converts up to the last NUL, which covers the prefix and the elements in one call.
            // Bytes after it are not strings and stay as they were copied.
            int32_t last = (int32_t)(rend - strings) - 1;
            while (last >= 0 && strings[last] != 0) --last;
            if (last >= 0) ds->swapInvChars(ds, strings, last + 1, rout + 2 * variant, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                udata_printError(ds, "uchar_swapNames(prefix string of algorithmic range %u) failed\n", i);
                return 0;
            }
        } else {
            udata_printError(ds, "uchar_swapNames(): unknown type %u of algorithmic range %u\n", type, i);
            *pErrorCode = U_UNSUPPORTED_ERROR;
            return 0;
        }
        at += size;
    }
    // Counts all bytes given after the header, including any behind the last range, since they
    // were copied as well.
    return U_SUCCESS(*pErrorCode) ? headerSize + length : 0;
}
