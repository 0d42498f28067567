/*
 * UnicodeSet: inversion list with strings.
 *
 * Every binary operation is one linear merge of this list with another
 * into the work buffer, which is then swapped with the list; the buffer is
 * kept, so that repeated operations do not reallocate. The merges walk both
 * lists with a polarity: bit 0 set means this list's current value is a
 * range limit, bit 1 the same for the other list; starting with a bit set
 * treats that list as complemented.
 */
#include "qel/uniset.h"

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/uvector.h"
#include "qel/rep.h"
#include "qel/ustring.h"
#include "qel/utf16.h"
#include "qel/utf8.h"
#include "props/ucase.h"
#include "sets/bmpset.h"
#include "sets/unisetspan.h"
#include "sets/usetadder_fill.h"
#include "strings/unistr_hash.h"

// Keeps a set of code points as a sorted list of alternating range starts and limits that ends
// with 0x110000, plus a sorted vector of strings that are not single code points. Membership is
// parity: findCodePoint gives the index of the first list value above c, and an odd index means
// contained. Mutators rewrite the list in place or through the add, retain and exclusiveOr merges,
// and drop the cached pattern when the contents change. When memory for the contents runs out, the
// set is emptied and marked bogus. After freeze, contains and the spans consult a BMPSet or a
// UnicodeSetStringSpan before they would search the list.
U_NAMESPACE_BEGIN

namespace {

// One past the last code point. It ends the list as a sentinel and doubles as the limit of a range
// that reaches the top; the merges stop when both inputs arrive at it. The set a-z is held as
// 0x61, 0x7b, 0x110000 and the full set as 0, 0x110000.
constexpr UChar32 UNICODESET_HIGH = 0x110000;
constexpr UChar32 MAX_CP = 0x10ffff;
// Extra room of every growth of the list and the buffer.
constexpr int32_t GROW_EXTRA = 16;
// A new set's list: one value plus the extra room.
constexpr int32_t START_EXTRA = 16;

// The list of a set whose own list could not be allocated: empty, read
// only, never freed. Such a set is bogus until it is assigned a valid set.
const UChar32 gNoList[1] = {UNICODESET_HIGH};

// The cast just lets the shared constant array fit the list field. Code that writes, reallocates
// or frees list has to rule out this pointer first, by comparing as clear and ensureCapacity do,
// or through isBogus as compact does.
inline UChar32 *noList() { return const_cast<UChar32 *>(gNoList); }

// Clamps c in place, so outside arguments move to the nearest code point instead of being
// rejected: -5 becomes 0 and 0x110005 becomes 0x10ffff. The range methods depend on it, since end
// + 1 must not exceed the sentinel.
inline UChar32 pinCodePoint(UChar32 &c) {
    if (c < 0) {
        c = 0;
    } else if (c > MAX_CP) {
        c = MAX_CP;
    }
    return c;
}

inline UChar32 max(UChar32 a, UChar32 b) { return a > b ? a : b; }

// The reference is to the vector's own element, so it goes stale once that string is removed or
// the vector is cleared.
inline const UnicodeString &stringAt(const UVector &strings, int32_t i) {
    return *static_cast<const UnicodeString *>(strings.elementAt(i));
}

// Binary search in the sorted string vector: true when s is at *pIndex,
// else *pIndex is where it would be inserted.
UBool findString(const UVector *strings, const UnicodeString &s, int32_t *pIndex) {
    // A null vector counts as empty, since the vector is created on demand; the search then ends
    // at once with index 0.
    int32_t lo = 0, hi = strings == nullptr ? 0 : strings->size();
    while (lo < hi) {
        int32_t mid = (lo + hi) >> 1;
        // Orders by code units. _add inserts at the index found here, which keeps the vector in
        // this order, and matches relies on it to stop early.
        int8_t c = stringAt(*strings, mid).compare(s);
        if (c == 0) {
            *pIndex = mid;
            return TRUE;
        } else if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    *pIndex = lo;
    return FALSE;
}

// Rule white space (pattern syntax): escaped when a pattern is generated.
inline UBool isRuleWhiteSpace(UChar32 c) {
    return (0x9 <= c && c <= 0xd) || c == 0x20 || c == 0x85 || c == 0x200e || c == 0x200f || c == 0x2028 ||
           c == 0x2029;
}

// Printable means 0x20..0x7e here, so tab, DEL and all non-ASCII characters count as unprintable.
inline UBool isUnprintable(UChar32 c) { return !(0x20 <= c && c <= 0x7e); }

// Appends \uhhhh or \Uhhhhhhhh for an unprintable c; false (nothing
// appended) for a printable one.
UBool appendEscape(UnicodeString &result, UChar32 c) {
    static const UChar digits[] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
                                   0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46};
    if (!isUnprintable(c)) {
        return FALSE;
    }
    result.append((UChar)0x5c);
    int32_t digitCount;
    if (c & ~0xffff) {
        result.append((UChar)0x55);  // 'U'
        digitCount = 8;
    } else {
        result.append((UChar)0x75);  // 'u'
        digitCount = 4;
    }
    // Writes the hex digits from the highest down; for four digits the shift runs 12, 8, 4, 0.
    for (int32_t shift = (digitCount - 1) * 4; shift >= 0; shift -= 4) {
        result.append(digits[(c >> shift) & 0xf]);
    }
    return TRUE;
}

}  // namespace

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UnicodeSet)

// ---------------------------------------------------------------- construction

UnicodeSet::UnicodeSet()
        : len(1), capacity(1 + START_EXTRA), list(nullptr), bmpSet(nullptr), buffer(nullptr), bufferCapacity(0),
          patLen(0), pat(nullptr), strings(nullptr), stringSpan(nullptr), fFlags(0) {
    list = (UChar32 *)uprv_malloc(sizeof(UChar32) * (size_t)capacity);
    if (list == nullptr) {
        // Queries read list[0] without a null test, so even a failed set needs a readable list.
        // Capacity 0 makes a later ensureCapacity allocate a block instead of writing to the
        // shared array.
        list = noList();
        capacity = 0;
        setToBogus();
        return;
    }
    list[0] = UNICODESET_HIGH;
}

// Complementing a range of the empty set gives just that range. If start exceeds end after
// pinning, the set stays empty; if the delegated constructor ran out of memory, complement returns
// early and the set stays bogus.
UnicodeSet::UnicodeSet(UChar32 start, UChar32 end) : UnicodeSet() {
    complement(start, end);
}

// A copy of a frozen set gets no spare room: copyFrom copies the lookup structures too, so the
// copy is frozen as well and its list does not grow.
UnicodeSet::UnicodeSet(const UnicodeSet &o)
        : UnicodeFilter(o), len(0), capacity(o.isFrozen() ? o.len : o.len + GROW_EXTRA), list(nullptr),
          bmpSet(nullptr), buffer(nullptr), bufferCapacity(0), patLen(0), pat(nullptr), strings(nullptr),
          stringSpan(nullptr), fFlags(0) {
    list = (UChar32 *)uprv_malloc(sizeof(UChar32) * (size_t)(capacity > 0 ? capacity : 1));
    if (list == nullptr) {
        list = noList();
        len = 1;
        capacity = 0;
        setToBogus();
        return;
    }
    // The list has to be a valid empty one before copyFrom runs, because the failure paths there
    // go through setToBogus and clear, which work on the list as it stands.
    list[0] = UNICODESET_HIGH;
    len = 1;
    copyFrom(o, FALSE);
}

// The unnamed flag just selects this overload. The result can be changed even when o is frozen, so
// spare room is allocated in either case.
UnicodeSet::UnicodeSet(const UnicodeSet &o, UBool /*asThawed*/)
        : UnicodeFilter(o), len(0), capacity(o.len + GROW_EXTRA), list(nullptr), bmpSet(nullptr), buffer(nullptr),
          bufferCapacity(0), patLen(0), pat(nullptr), strings(nullptr), stringSpan(nullptr), fFlags(0) {
    list = (UChar32 *)uprv_malloc(sizeof(UChar32) * (size_t)capacity);
    if (list == nullptr) {
        list = noList();
        len = 1;
        capacity = 0;
        setToBogus();
        return;
    }
    list[0] = UNICODESET_HIGH;
    len = 1;
    copyFrom(o, TRUE);
}

// The shared fallback list is static storage and must not be freed. bmpSet points at the list
// without owning it, and its destructor does not read it, so the list can go first.
UnicodeSet::~UnicodeSet() {
    if (list != noList()) {
        uprv_free(list);
    }
    delete bmpSet;
    uprv_free(buffer);
    delete strings;
    delete stringSpan;
    releasePattern();
}

// Assignment to a frozen set is silently ignored. Self-assignment has to be skipped, because
// copyFrom empties this set's pattern and strings before it reads those of o.
UnicodeSet &UnicodeSet::operator=(const UnicodeSet &o) {
    if (this != &o && !isFrozen()) {
        copyFrom(o, FALSE);
    }
    return *this;
}

// Copies o into this set (not frozen, not o itself); with asThawed the
// frozen structures are not copied.
UBool UnicodeSet::copyFrom(const UnicodeSet &o, UBool asThawed) {
    // A bogus source makes this set bogus too, rather than leaving the former contents in place.
    if (o.isBogus()) {
        setToBogus();
        return FALSE;
    }
    if (!ensureCapacity(o.len)) {
        return FALSE;  // now bogus
    }
    // Reset only once the list has room. This is how a bogus set, even one on the shared fallback
    // list, becomes usable again; a later failure below marks it bogus once more.
    fFlags = 0;  // valid again
    len = o.len;
    uprv_memcpy(list, o.list, (size_t)len * sizeof(UChar32));
    releasePattern();
    if (strings != nullptr) {
        strings->removeAllElements();
    }
    if (o.strings != nullptr && !o.strings->isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        if (!allocateStrings(status)) {
            setToBogus();
            return FALSE;
        }
        // Appending in the order of o keeps the vector sorted without a search.
        for (int32_t i = 0; i < o.strings->size(); ++i) {
            UnicodeString *t = new UnicodeString(stringAt(*o.strings, i));
            if (t == nullptr || t->isBogus()) {
                delete t;
                setToBogus();
                return FALSE;
            }
            strings->addElement(t, status);
            if (U_FAILURE(status)) {
                delete t;
                setToBogus();
                return FALSE;
            }
        }
    }
    if (o.pat != nullptr) {
        // The temporary string is a read-only alias of o.pat; setPattern makes this set's own copy
        // from it.
        setPattern(UnicodeString(TRUE, o.pat, o.patLen));
    }
    if (!asThawed) {
        if (o.bmpSet != nullptr) {
            // The tables are copied but refer to this set's list, so the helper does not depend on
            // the lifetime of o. From here on the list must not be reallocated or moved.
            bmpSet = new BMPSet(*o.bmpSet, list, len);
            if (bmpSet == nullptr) {
                setToBogus();
                return FALSE;
            }
        }
        if (o.stringSpan != nullptr) {
            // strings is not null here: freeze builds a stringSpan only for a set with strings,
            // and those have been copied above.
            stringSpan = new UnicodeSetStringSpan(*o.stringSpan, *strings);
            if (stringSpan == nullptr || stringSpan->isBogus()) {
                delete stringSpan;
                stringSpan = nullptr;
                setToBogus();
                return FALSE;
            }
        }
    }
    return TRUE;
}

// Gives null when the copy runs out of memory. A bogus source is told apart from that and yields a
// bogus clone. The caller owns the result.
UnicodeFunctor *UnicodeSet::clone() const {
    UnicodeSet *copy = new UnicodeSet(*this);
    if (copy != nullptr && copy->isBogus() && !isBogus()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Like clone, but leaves out the frozen structures, so the result can be changed although this set
// may be frozen.
UnicodeFunctor *UnicodeSet::cloneAsThawed() const {
    UnicodeSet *copy = new UnicodeSet(*this, TRUE);
    if (copy != nullptr && copy->isBogus() && !isBogus()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// The whole of s becomes one element: "abc" gives a set that holds the string abc, while a string
// of one code point gives that code point.
UnicodeSet *UnicodeSet::createFrom(const UnicodeString &s) {
    UnicodeSet *set = new UnicodeSet();
    if (set != nullptr) {
        set->add(s);
        if (set->isBogus()) {
            delete set;
            return nullptr;
        }
    }
    return set;
}

// Takes s apart, unlike createFrom: "abc" gives the three code points a, b and c.
UnicodeSet *UnicodeSet::createFromAll(const UnicodeString &s) {
    UnicodeSet *set = new UnicodeSet();
    if (set != nullptr) {
        set->addAll(s);
        if (set->isBogus()) {
            delete set;
            return nullptr;
        }
    }
    return set;
}

// Creates the vector on first use; later calls just succeed. Its deleter makes the vector own the
// strings, and its comparer lets retainAll and removeAll match strings by content instead of by
// pointer.
UBool UnicodeSet::allocateStrings(UErrorCode &status) {
    if (U_FAILURE(status)) {
        return FALSE;
    }
    if (strings == nullptr) {
        strings = new UVector(uhash_deleteUnicodeString, uhash_compareUnicodeString, 1, status);
        if (strings == nullptr) {
            status = U_MEMORY_ALLOCATION_ERROR;
            return FALSE;
        }
        if (U_FAILURE(status)) {
            delete strings;
            strings = nullptr;
            return FALSE;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- equality, hash

UBool UnicodeSet::operator==(const UnicodeSet &o) const {
    // Touching ranges are joined and the strings are sorted without duplicates, so equal sets have
    // the same values at the same positions and a comparison position by position is enough.
    if (len != o.len) {
        return FALSE;
    }
    for (int32_t i = 0; i < len; ++i) {
        if (list[i] != o.list[i]) {
            return FALSE;
        }
    }
    int32_t n = getStringCount();
    if (n != o.getStringCount()) {
        return FALSE;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (stringAt(*strings, i) != stringAt(*o.strings, i)) {
            return FALSE;
        }
    }
    return TRUE;
}

// Strings are left out: equal sets still hash alike, but sets that differ just in their strings
// collide. The arithmetic is unsigned so that overflow wraps instead of being undefined.
int32_t UnicodeSet::hashCode() const {
    uint32_t result = (uint32_t)len;
    for (int32_t i = 0; i < len; ++i) {
        result = result * 1000003u + (uint32_t)list[i];
    }
    return (int32_t)result;
}

// ---------------------------------------------------------------- queries

int32_t UnicodeSet::size() const {
    // Counts code points first and then strings as one element apiece: a-z with one string gives
    // 27.
    int32_t n = 0;
    int32_t count = getRangeCount();
    for (int32_t i = 0; i < count; ++i) {
        n += getRangeEnd(i) - getRangeStart(i) + 1;
    }
    return n + getStringCount();
}

UBool UnicodeSet::isEmpty() const {
    // A length of 1 means that the list holds just its sentinel. A bogus set has been cleared, so
    // it answers as empty too.
    return (UBool)(len == 1 && getStringCount() == 0);
}

// Callers use the parity of the result. For the list 0x61, 0x7b, 0x110000, c = 0x41 gives 0, 0x6d
// gives 1 and 0x7b gives 2, so of these three just 0x6d is contained. c is not pinned here.
int32_t UnicodeSet::findCodePoint(UChar32 c) const {
    // The smallest i with c < list[i]; the last value is 0x110000.
    if (c < list[0]) {
        return 0;
    }
    // The top range (and the sentinel) in constant time.
    int32_t lo = 0;
    int32_t hi = len - 1;
    if (lo >= hi || c >= list[hi - 1]) {
        return hi;
    }
    // list[lo] <= c < list[hi]
    for (;;) {
        int32_t i = (lo + hi) >> 1;
        // lo and hi are neighbours now, so hi is the first index whose value is above c.
        if (i == lo) {
            break;
        }
        if (c < list[i]) {
            hi = i;
        } else {
            lo = i;
        }
    }
    return hi;
}

UBool UnicodeSet::contains(UChar32 c) const {
    // freeze leaves a set with one of the two helpers, and that helper then answers in place of
    // the list search.
    if (bmpSet != nullptr) {
        return bmpSet->contains(c);
    }
    if (stringSpan != nullptr) {
        return stringSpan->contains(c);
    }
    // The unsigned comparison rejects negative values together with those above 0x10ffff.
    if ((uint32_t)c > (uint32_t)MAX_CP) {
        return FALSE;
    }
    return (UBool)(findCodePoint(c) & 1);
}

// One range has to cover both ends, which is a sound test because ranges without a gap between
// them are joined. start must not be above end: the two are not compared with each other.
UBool UnicodeSet::contains(UChar32 start, UChar32 end) const {
    int32_t i = findCodePoint(start);
    return (UBool)((i & 1) != 0 && end < list[i]);
}

// The empty string is not an element. A string of one code point is looked up in the list because
// add stores it there; other strings are searched in the vector.
UBool UnicodeSet::contains(const UnicodeString &s) const {
    if (s.length() == 0) {
        return FALSE;
    }
    int32_t cp = getSingleCP(s);
    if (cp < 0) {
        int32_t index;
        return findString(strings, s, &index);
    }
    return contains((UChar32)cp);
}

UBool UnicodeSet::containsAll(const UnicodeSet &c) const {
    // Every range of c inside one range of this set.
    int32_t n = c.getRangeCount();
    for (int32_t i = 0; i < n; ++i) {
        if (!contains(c.getRangeStart(i), c.getRangeEnd(i))) {
            return FALSE;
        }
    }
    int32_t m = c.getStringCount();
    for (int32_t i = 0; i < m; ++i) {
        int32_t index;
        // Without a vector in this set findString reports FALSE, so a string in c makes the answer
        // FALSE.
        if (!findString(strings, stringAt(*c.strings, i), &index)) {
            return FALSE;
        }
    }
    return TRUE;
}

// Asks whether a span reaches the end of s, so string elements of the set may cover parts of the
// text as well as single code points. The empty string gives TRUE, since the span length 0 equals
// its length.
UBool UnicodeSet::containsAll(const UnicodeString &s) const {
    return (UBool)(span(s.getBuffer(), s.length(), USET_SPAN_CONTAINED) == s.length());
}

// The counterpart of the range form of contains: an even index puts start in a gap, and list[i] is
// then the start of the next range or the sentinel.
UBool UnicodeSet::containsNone(UChar32 start, UChar32 end) const {
    int32_t i = findCodePoint(start);
    return (UBool)((i & 1) == 0 && end < list[i]);
}

UBool UnicodeSet::containsNone(const UnicodeSet &c) const {
    int32_t n = c.getRangeCount();
    for (int32_t i = 0; i < n; ++i) {
        if (!containsNone(c.getRangeStart(i), c.getRangeEnd(i))) {
            return FALSE;
        }
    }
    int32_t m = c.getStringCount();
    for (int32_t i = 0; i < m; ++i) {
        int32_t index;
        if (findString(strings, stringAt(*c.strings, i), &index)) {
            return FALSE;
        }
    }
    return TRUE;
}

UBool UnicodeSet::containsNone(const UnicodeString &s) const {
    return (UBool)(span(s.getBuffer(), s.length(), USET_SPAN_NOT_CONTAINED) == s.length());
}

// Walks the ranges and takes their sizes off index until it falls inside one. For a-c and x-z,
// index 4 passes the first range of 3 and gives x + 1 = y. Strings have no index; an index out of
// bounds gives -1.
UChar32 UnicodeSet::charAt(int32_t index) const {
    if (index >= 0) {
        // len2 is the number of values that begin ranges.
        int32_t len2 = len & ~1;
        for (int32_t i = 0; i < len2;) {
            UChar32 start = list[i++];
            int32_t count = list[i++] - start;
            if (index < count) {
                return (UChar32)(start + index);
            }
            index -= count;
        }
    }
    return (UChar32)-1;
}

// The inverse of charAt, with n adding up the sizes of the ranges passed: for a-c and x-z, y gives
// 3 + 1 = 4. The loop needs no bound on i, because c is at most 0x10ffff and 0x110000 stops it at
// the latest.
int32_t UnicodeSet::indexOf(UChar32 c) const {
    if (c < 0 || c > MAX_CP) {
        return -1;
    }
    int32_t i = 0;
    int32_t n = 0;
    for (;;) {
        UChar32 start = list[i++];
        if (c < start) {
            return -1;
        }
        UChar32 limit = list[i++];
        if (c < limit) {
            return n + c - start;
        }
        n += limit - start;
    }
}

// The division drops the sentinel of an odd length. When the last range reaches the top, the
// length is even and 0x110000 is that range's limit, so 0, 0x110000 counts as one range.
int32_t UnicodeSet::getRangeCount() const { return len / 2; }

// index must be in 0..getRangeCount() - 1; it is not checked here or in getRangeEnd.
UChar32 UnicodeSet::getRangeStart(int32_t index) const { return list[index * 2]; }

// The list holds exclusive limits, while the range end handed out is inclusive.
UChar32 UnicodeSet::getRangeEnd(int32_t index) const { return list[index * 2 + 1] - 1; }

int32_t UnicodeSet::getStringCount() const { return strings == nullptr ? 0 : strings->size(); }

// The string still belongs to the set, so the pointer goes stale when that string is removed or
// the set is cleared.
const UnicodeString *UnicodeSet::getString(int32_t index) const {
    if (index >= 0 && index < getStringCount()) {
        return static_cast<const UnicodeString *>(strings->elementAt(index));
    }
    return nullptr;
}

// Decides where a string is stored: 0 or more is its single code point, which belongs in the list,
// and -1 means the vector or, for the empty string, nowhere. One unpaired surrogate counts as a
// code point; two units that form no pair, such as "ab", give -1.
int32_t UnicodeSet::getSingleCP(const UnicodeString &s) {
    int32_t length = s.length();
    if (length > 2) {
        return -1;
    }
    if (length == 1) {
        return s.charAt(0);
    }
    if (length == 2) {
        // A lead followed by a trail forms one supplementary code point.
        UChar32 cp = s.char32At(0);
        if (cp > 0xffff) {
            return cp;
        }
    }
    return -1;
}

// ---------------------------------------------------------------- capacity

UBool UnicodeSet::ensureCapacity(int32_t newLen) {
    // newLen counts the sentinel. On failure the set has been emptied and marked bogus, so a
    // caller must return at once instead of writing the values it had planned.
    if (newLen <= capacity) {
        return TRUE;
    }
    int32_t newCapacity = newLen + GROW_EXTRA;
    UChar32 *temp;
    // The shared list cannot be passed to realloc, so a fresh block is taken, with its first value
    // set to make it a valid empty list.
    if (list == noList()) {
        temp = (UChar32 *)uprv_malloc(sizeof(UChar32) * (size_t)newCapacity);
        if (temp != nullptr) {
            temp[0] = UNICODESET_HIGH;
        }
    } else {
        temp = (UChar32 *)uprv_realloc(list, sizeof(UChar32) * (size_t)newCapacity);
    }
    if (temp == nullptr) {
        setToBogus();
        return FALSE;
    }
    list = temp;
    capacity = newCapacity;
    return TRUE;
}

UBool UnicodeSet::ensureBufferCapacity(int32_t newLen) {
    // There is no buffer before the first merge or after compact. Old contents do not matter, as a
    // merge writes the buffer from its start. A failure marks the whole set bogus, although the
    // list itself was not touched.
    if (buffer != nullptr && newLen <= bufferCapacity) {
        return TRUE;
    }
    int32_t newCapacity = newLen + GROW_EXTRA;
    UChar32 *temp = (UChar32 *)uprv_realloc(buffer, sizeof(UChar32) * (size_t)newCapacity);
    if (temp == nullptr) {
        setToBogus();
        return FALSE;
    }
    buffer = temp;
    bufferCapacity = newCapacity;
    return TRUE;
}

void UnicodeSet::swapBuffers() {
    // The old list becomes the work buffer of the next operation.
    UChar32 *temp = list;
    list = buffer;
    buffer = temp;
    // The capacities change places with their blocks; otherwise ensureCapacity would judge one
    // block by the size of the other.
    int32_t c = capacity;
    capacity = bufferCapacity;
    bufferCapacity = c;
}

UnicodeSet &UnicodeSet::compact() {
    // The BMPSet of a frozen set points into the list, which a realloc could move. A bogus set may
    // be on the shared list, which must not be reallocated.
    if (isFrozen() || isBogus()) {
        return *this;
    }
    uprv_free(buffer);
    buffer = nullptr;
    bufferCapacity = 0;
    if (len < capacity) {
        int32_t newCapacity = len > 0 ? len : 1;
        UChar32 *temp = (UChar32 *)uprv_realloc(list, sizeof(UChar32) * (size_t)newCapacity);
        // A failed shrink loses nothing: the old, larger block is still valid and stays in use.
        if (temp != nullptr) {
            list = temp;
            capacity = newCapacity;
        }
    }
    return *this;
}

// ---------------------------------------------------------------- pattern cache

void UnicodeSet::releasePattern() {
    // Has to accompany a change of contents, because _toPattern prefers the cached text and would
    // otherwise describe the former set.
    if (pat != nullptr) {
        uprv_free(pat);
        pat = nullptr;
        patLen = 0;
    }
}

// Stores a copy with a terminating zero. The former pattern is freed before newPat is read, so
// newPat must not be an alias of this set's own pat.
void UnicodeSet::setPattern(const UnicodeString &newPat) {
    releasePattern();
    int32_t newPatLen = newPat.length();
    pat = (UChar *)uprv_malloc((size_t)(newPatLen + 1) * sizeof(UChar));
    if (pat != nullptr) {
        patLen = newPatLen;
        newPat.extract(0, newPatLen, pat);
        pat[patLen] = 0;
    }
    // Without memory the pattern is generated from the contents when asked.
}

// ---------------------------------------------------------------- clear, bogus

UnicodeSet &UnicodeSet::clear() {
    // Empties the set but keeps its list block and buffer for reuse. It also makes a bogus set
    // valid again, provided that set has a list of its own.
    if (isFrozen()) {
        return *this;
    }
    // The shared list is constant and already holds the sentinel, so it is not written to.
    if (list != noList()) {
        list[0] = UNICODESET_HIGH;
    }
    len = 1;
    releasePattern();
    if (strings != nullptr) {
        strings->removeAllElements();
    }
    if (list != noList()) {
        // Without a list of its own the set stays bogus.
        fFlags = 0;
    }
    return *this;
}

// Clearing comes first, because clear resets the flags; the flag set afterwards is what stays.
// Queries on a bogus set therefore see an empty one.
void UnicodeSet::setToBogus() {
    clear();
    fFlags = kIsBogus;
}

// On the emptied set, complement yields exactly start..end. A reversed range leaves the set empty.
UnicodeSet &UnicodeSet::set(UChar32 start, UChar32 end) {
    clear();
    complement(start, end);
    return *this;
}

// ---------------------------------------------------------------- single code points

UnicodeSet &UnicodeSet::add(UChar32 c) {
    // Edits the list in place, without the work buffer. With b-y stored as 0x62, 0x7a: adding 0x61
    // lowers the first value to 0x61, adding 0x7a raises the second to 0x7b, and adding 0x30
    // inserts the pair 0x30, 0x31.
    pinCodePoint(c);
    int32_t i = findCodePoint(c);
    // Odd: already contained.
    if ((i & 1) != 0 || isFrozen() || isBogus()) {
        return *this;
    }
    // c is in the gap list[i - 1] <= c < list[i] (or before list[0]).
    if (c == list[i] - 1) {
        // Just below the range starting at list[i]: extend it down.
        list[i] = c;
        // list[i] was the sentinel itself and has just become a range start. In an empty set this
        // turns 0x110000 into 0x10ffff, 0x110000.
        if (c == MAX_CP) {
            // The range now ends at the top: keep a sentinel after it.
            if (!ensureCapacity(len + 1)) {
                return *this;
            }
            list[len++] = UNICODESET_HIGH;
        }
        // Happens when c filled a gap of one. With a and c stored as 0x61, 0x62, 0x63, 0x64,
        // adding b sets list[2] to 0x62, equal to list[1]; dropping both leaves 0x61, 0x64.
        if (i > 0 && c == list[i - 1]) {
            // The gap is closed: join the two ranges.
            for (int32_t k = i - 1; k + 2 < len; ++k) {
                list[k] = list[k + 2];
            }
            len -= 2;
        }
    } else if (i > 0 && c == list[i - 1]) {
        // Just after the range ending before list[i - 1]: extend it up.
        list[i - 1] = c + 1;
    } else {
        // A new range of its own.
        if (!ensureCapacity(len + 2)) {
            return *this;
        }
        // Moves values from the top down, sentinel included, so that none is overwritten before it
        // has been copied.
        for (int32_t k = len - 1; k >= i; --k) {
            list[k + 2] = list[k];
        }
        list[i] = c;
        list[i + 1] = c + 1;
        len += 2;
    }
    releasePattern();
    return *this;
}

UnicodeSet &UnicodeSet::add(UChar32 start, UChar32 end) {
    pinCodePoint(start);
    pinCodePoint(end);
    // A single code point takes the in-place path instead of a merge. A reversed range adds
    // nothing.
    if (start < end) {
        // The merge reads this array up to its 0x110000, while the length passed just sizes the
        // buffer. 2 is enough there, because the sentinels of both lists end up as one.
        UChar32 range[3] = {start, end + 1, UNICODESET_HIGH};
        add(range, 2, 0);
    } else if (start == end) {
        add(start);
    }
    return *this;
}

UnicodeSet &UnicodeSet::retain(UChar32 start, UChar32 end) {
    pinCodePoint(start);
    pinCodePoint(end);
    if (start <= end) {
        UChar32 range[3] = {start, end + 1, UNICODESET_HIGH};
        retain(range, 2, 0);
    } else {
        // A reversed range is empty, so nothing is retained; add, remove and complement leave the
        // contents alone in that case.
        clear();
    }
    return *this;
}

UnicodeSet &UnicodeSet::retain(UChar32 c) { return retain(c, c); }

UnicodeSet &UnicodeSet::remove(UChar32 start, UChar32 end) {
    pinCodePoint(start);
    pinCodePoint(end);
    if (start <= end) {
        UChar32 range[3] = {start, end + 1, UNICODESET_HIGH};
        // Polarity 2 treats the range as complemented, so this keeps what lies outside start..end.
        retain(range, 2, 2);
    }
    return *this;
}

UnicodeSet &UnicodeSet::remove(UChar32 c) { return remove(c, c); }

UnicodeSet &UnicodeSet::complement(UChar32 start, UChar32 end) {
    if (isFrozen() || isBogus()) {
        return *this;
    }
    pinCodePoint(start);
    pinCodePoint(end);
    if (start <= end) {
        UChar32 range[3] = {start, end + 1, UNICODESET_HIGH};
        // Flips the membership of the code points in start..end. With a-z in the set, 0x78..0x7e
        // turns 0x61, 0x7b into 0x61, 0x78, 0x7b, 0x7f: x, y and z go and 0x7b..0x7e come in.
        exclusiveOr(range, 2, 0);
    }
    releasePattern();
    return *this;
}

UnicodeSet &UnicodeSet::complement(UChar32 c) { return complement(c, c); }

UnicodeSet &UnicodeSet::complement() {
    if (isFrozen() || isBogus()) {
        return *this;
    }
    // Adding or dropping a leading 0 shifts the parity of the values after it, which inverts the
    // whole list: 0x61, 0x7b, 0x110000 becomes 0, 0x61, 0x7b, 0x110000, and a second call restores
    // it. Strings are not touched.
    if (list[0] == 0) {
        // Drop the leading 0.
        for (int32_t k = 0; k + 1 < len; ++k) {
            list[k] = list[k + 1];
        }
        --len;
    } else {
        if (!ensureCapacity(len + 1)) {
            return *this;
        }
        for (int32_t k = len; k > 0; --k) {
            list[k] = list[k - 1];
        }
        list[0] = 0;
        ++len;
    }
    releasePattern();
    return *this;
}

// ---------------------------------------------------------------- strings

void UnicodeSet::_add(const UnicodeString &s) {
    // Inserts a copy of s at the position findString gives, and leaves a string that is already
    // there alone. The cached pattern is not released here; callers see to that.
    if (isFrozen() || isBogus()) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t index;
    if (!allocateStrings(status)) {
        setToBogus();
        return;
    }
    if (findString(strings, s, &index)) {
        return;
    }
    UnicodeString *t = new UnicodeString(s);
    if (t == nullptr || t->isBogus()) {
        delete t;
        setToBogus();
        return;
    }
    strings->insertElementAt(t, index, status);
    // The vector owns t only after a successful insertion, so a failed one is cleaned up here.
    if (U_FAILURE(status)) {
        delete t;
        setToBogus();
    }
}

UnicodeSet &UnicodeSet::add(const UnicodeString &s) {
    // The empty string is not stored. Below, a string of one code point goes to the list, so the
    // same element cannot exist both there and in the vector.
    if (s.length() == 0 || isFrozen() || isBogus()) {
        return *this;
    }
    int32_t cp = getSingleCP(s);
    if (cp < 0) {
        int32_t index;
        if (!findString(strings, s, &index)) {
            _add(s);
            releasePattern();
        }
    } else {
        add((UChar32)cp);
    }
    return *this;
}

UnicodeSet &UnicodeSet::remove(const UnicodeString &s) {
    if (s.length() == 0 || isFrozen() || isBogus()) {
        return *this;
    }
    int32_t cp = getSingleCP(s);
    // As in add, the single code point form is handled through the list, so remove("a") takes out
    // the code point a.
    if (cp < 0) {
        int32_t index;
        if (findString(strings, s, &index)) {
            strings->removeElementAt(index);
            releasePattern();
        }
    } else {
        remove((UChar32)cp, (UChar32)cp);
    }
    return *this;
}

UnicodeSet &UnicodeSet::complement(const UnicodeString &s) {
    if (s.length() == 0 || isFrozen() || isBogus()) {
        return *this;
    }
    int32_t cp = getSingleCP(s);
    // A string that is present is removed and an absent one is added; both change the contents, so
    // the pattern is released in either case.
    if (cp < 0) {
        int32_t index;
        if (findString(strings, s, &index)) {
            strings->removeElementAt(index);
        } else {
            _add(s);
        }
        releasePattern();
    } else {
        complement((UChar32)cp, (UChar32)cp);
    }
    return *this;
}

UnicodeSet &UnicodeSet::removeAllStrings() {
    // The pattern goes only when strings are really removed; otherwise the cached one still fits.
    if (!isFrozen() && strings != nullptr && !strings->isEmpty()) {
        strings->removeAllElements();
        releasePattern();
    }
    return *this;
}

UnicodeSet &UnicodeSet::addAll(const UnicodeString &s) {
    UChar32 cp;
    // cp is set in the body, so the step uses the code point just read: 2 units for a surrogate
    // pair, else 1.
    for (int32_t i = 0; i < s.length(); i += U16_LENGTH(cp)) {
        cp = s.char32At(i);
        add(cp);
    }
    return *this;
}

UnicodeSet &UnicodeSet::retainAll(const UnicodeString &s) {
    UnicodeSet set;
    set.addAll(s);
    // The set form of retainAll ignores a bogus argument, so without this test a lack of memory in
    // the temporary set would leave this set unchanged and go unnoticed. complementAll and
    // removeAll test for the same reason.
    if (set.isBogus()) {
        setToBogus();
        return *this;
    }
    retainAll(set);
    return *this;
}

UnicodeSet &UnicodeSet::complementAll(const UnicodeString &s) {
    UnicodeSet set;
    set.addAll(s);
    if (set.isBogus()) {
        setToBogus();
        return *this;
    }
    complementAll(set);
    return *this;
}

UnicodeSet &UnicodeSet::removeAll(const UnicodeString &s) {
    UnicodeSet set;
    set.addAll(s);
    if (set.isBogus()) {
        setToBogus();
        return *this;
    }
    removeAll(set);
    return *this;
}

// ---------------------------------------------------------------- whole sets

UnicodeSet &UnicodeSet::addAll(const UnicodeSet &c) {
    if (c.isBogus()) {
        return *this;
    }
    if (c.len > 0 && c.list != nullptr) {
        // Works even when c is this set, because the merge reads both lists and writes only to the
        // buffer. A frozen or bogus target is turned away inside.
        add(c.list, c.len, 0);
    }
    // A set already has its own strings, and skipping them avoids walking a vector that is also
    // the target.
    if (this != &c) {
        int32_t n = c.getStringCount();
        for (int32_t i = 0; i < n; ++i) {
            const UnicodeString &s = stringAt(*c.strings, i);
            int32_t index;
            if (!findString(strings, s, &index)) {
                // No release of the pattern is needed here, since the merge above has already
                // dropped it.
                _add(s);
            }
        }
    }
    return *this;
}

UnicodeSet &UnicodeSet::retainAll(const UnicodeSet &c) {
    // Intersecting a set with itself changes nothing, so it is skipped along with frozen and bogus
    // operands.
    if (isFrozen() || isBogus() || c.isBogus() || this == &c) {
        return *this;
    }
    retain(c.list, c.len, 0);
    if (strings != nullptr && !strings->isEmpty()) {
        // A null vector means that c has no strings, so none of this set's strings can stay.
        if (c.strings == nullptr) {
            strings->removeAllElements();
        } else {
            strings->retainAll(*c.strings);
        }
    }
    return *this;
}

UnicodeSet &UnicodeSet::removeAll(const UnicodeSet &c) {
    if (isFrozen() || isBogus() || c.isBogus()) {
        return *this;
    }
    // Handled apart because the string vector would otherwise be asked to remove its own elements
    // while it is being walked as the argument.
    if (this == &c) {
        clear();
        return *this;
    }
    // With polarity 2 the merge keeps the part of this list that lies outside c.
    retain(c.list, c.len, 2);
    if (strings != nullptr && c.strings != nullptr) {
        strings->removeAll(*c.strings);
    }
    return *this;
}

UnicodeSet &UnicodeSet::complementAll(const UnicodeSet &c) {
    if (isFrozen() || isBogus() || c.isBogus()) {
        return *this;
    }
    if (this == &c) {
        // Every element cancels itself.
        clear();
        return *this;
    }
    // Code points in both sets cancel here, and the loop below does the same for strings: common
    // ones are removed, the other strings of c are added.
    exclusiveOr(c.list, c.len, 0);
    int32_t n = c.getStringCount();
    for (int32_t i = 0; i < n; ++i) {
        const UnicodeString &s = stringAt(*c.strings, i);
        int32_t index;
        if (findString(strings, s, &index)) {
            strings->removeElementAt(index);
        } else {
            _add(s);
        }
    }
    return *this;
}

// ---------------------------------------------------------------- case closure

UnicodeSet &UnicodeSet::closeOver(int32_t attribute) {
    // Only the case-insensitive bit has an effect. The closure is built in foldSet and assigned at
    // the end, so a failure to get the case data leaves this set as it was.
    if (isFrozen() || isBogus() || (attribute & USET_CASE_INSENSITIVE) == 0) {
        return *this;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCaseProps *csp = ucase_getSingleton(&status);
    if (U_FAILURE(status)) {
        return *this;
    }
    // Work on a copy: the closure of one element must not see the
    // additions of another.
    UnicodeSet foldSet(*this);
    // The strings are dropped from the copy because what the loop below derives from them takes
    // their place.
    foldSet.removeAllStrings();
    USetAdder sa;
    // Through this adder the case functions add to foldSet while the ranges of this set are being
    // walked.
    uprv_fillSetAdder(&sa, reinterpret_cast<USet *>(&foldSet), FALSE);
    int32_t n = getRangeCount();
    for (int32_t i = 0; i < n; ++i) {
        UChar32 end = getRangeEnd(i);
        for (UChar32 cp = getRangeStart(i); cp <= end; ++cp) {
            ucase_addCaseClosure(csp, cp, &sa);
        }
    }
    int32_t m = getStringCount();
    for (int32_t i = 0; i < m; ++i) {
        // Full case folding is context-free: fold code point by code point.
        const UnicodeString &s = stringAt(*strings, i);
        UnicodeString folded;
        UChar32 cp;
        for (int32_t k = 0; k < s.length(); k += U16_LENGTH(cp)) {
            cp = s.char32At(k);
            const UChar *full;
            // The result has three forms: negative when cp does not change, a small value that is
            // the length of the string at full, or else a single code point. U+00DF takes the
            // second form, with length 2 for "ss".
            int32_t result = ucase_toFullFolding(csp, cp, &full, U_FOLD_CASE_DEFAULT);
            if (result < 0) {
                folded.append(cp);  // ~cp: folds to itself
            } else if (result <= UCASE_MAX_STRING_LENGTH) {
                folded.append(full, result);
            } else {
                folded.append((UChar32)result);
            }
        }
        if (folded.isBogus()) {
            setToBogus();
            return *this;
        }
        // A string for which this returns false is added in its folded form, so "ABC" goes in as
        // "abc".
        if (!ucase_addStringCaseClosure(csp, folded.getBuffer(), folded.length(), &sa)) {
            foldSet.add(folded);
        }
    }
    if (foldSet.isBogus()) {
        setToBogus();
        return *this;
    }
    *this = foldSet;
    return *this;
}

// ---------------------------------------------------------------- merges

void UnicodeSet::exclusiveOr(const UChar32 *other, int32_t otherLen, int8_t polarity) {
    // Every caller passes polarity 0: sort both lists together and drop
    // values that occur in both.
    (void)polarity;
    // A list value marks where membership flips, so a value found in both lists flips twice and
    // drops out. For a-z and a-c, 0x61 cancels while 0x64 and 0x7b remain, giving d-z. The buffer
    // size suffices because an input value is written at most once.
    if (isFrozen() || isBogus() || !ensureBufferCapacity(len + otherLen)) {
        return;
    }
    int32_t i = 0, j = 0, k = 0;
    UChar32 a = list[i++];
    UChar32 b = other[j++];
    for (;;) {
        if (a < b) {
            buffer[k++] = a;
            a = list[i++];
        } else if (b < a) {
            buffer[k++] = b;
            b = other[j++];
        } else if (a != UNICODESET_HIGH) {
            a = list[i++];
            b = other[j++];
        } else {
            break;
        }
    }
    buffer[k++] = UNICODESET_HIGH;
    len = k;
    swapBuffers();
    releasePattern();
}

void UnicodeSet::add(const UChar32 *other, int32_t otherLen, int8_t polarity) {
    // Union. For a-c, f-i in this list and c-f in the other: 0x61 is written, 0x63 is dropped as
    // it lies inside a-c, and of the limits 0x64 and 0x67 the larger is written. Then 0x66 starts
    // before 0x67, so 0x67 is taken back and 0x6a written instead, giving a-i.
    if (isFrozen() || isBogus() || other == nullptr || !ensureBufferCapacity(len + otherLen)) {
        return;
    }
    int32_t i = 0, j = 0, k = 0;
    UChar32 a = list[i++];
    UChar32 b = other[j++];
    for (;;) {
        // Starts and limits alternate in both lists, so taking the next value from a list flips
        // its polarity bit.
        switch (polarity) {
        case 0:  // both at a range start: take the smaller
            if (a < b) {
                // With both lists between ranges, the last value written is a limit. If the next
                // start is not beyond it, that limit is withdrawn and the larger of the two limits
                // becomes the current one. The <= also joins ranges that merely touch; k > 0
                // guards the first output.
                if (k > 0 && a <= buffer[k - 1]) {
                    // Overlaps the last output range: extend it instead.
                    a = max(list[i], buffer[--k]);
                } else {
                    buffer[k++] = a;
                    a = list[i];
                }
                ++i;
                polarity ^= 1;
            } else if (b < a) {
                if (k > 0 && b <= buffer[k - 1]) {
                    b = max(other[j], buffer[--k]);
                } else {
                    buffer[k++] = b;
                    b = other[j];
                }
                ++j;
                polarity ^= 2;
            } else {
                if (a == UNICODESET_HIGH) {
                    goto done;
                }
                if (k > 0 && a <= buffer[k - 1]) {
                    a = max(list[i], buffer[--k]);
                } else {
                    buffer[k++] = a;
                    a = list[i];
                }
                ++i;
                polarity ^= 1;
                // Both ranges begin at the same value: it has been written once at most, and both
                // lists now move on to their limits.
                b = other[j++];
                polarity ^= 2;
            }
            break;
        case 3:  // both at a range limit: take the larger, drop the other
            // Both ranges are open, so the union runs at least to the farther limit. A following
            // range that overlaps it is caught by the test against buffer[k - 1] in case 0.
            if (b <= a) {
                if (a == UNICODESET_HIGH) {
                    goto done;
                }
                buffer[k++] = a;
            } else {
                if (b == UNICODESET_HIGH) {
                    goto done;
                }
                buffer[k++] = b;
            }
            a = list[i++];
            polarity ^= 1;
            b = other[j++];
            polarity ^= 2;
            break;
        case 1:  // a at a limit, b at a start
            if (a < b) {
                buffer[k++] = a;
                a = list[i++];
                polarity ^= 1;
            } else if (b < a) {
                // b starts inside the current range of this list, so its start is no boundary of
                // the union.
                b = other[j++];
                polarity ^= 2;
            } else {
                if (a == UNICODESET_HIGH) {
                    goto done;
                }
                // One range ends exactly where the other starts. Limits are exclusive, so the two
                // join without a gap and neither value is written.
                a = list[i++];
                polarity ^= 1;
                b = other[j++];
                polarity ^= 2;
            }
            break;
        case 2:  // a at a start, b at a limit
            // The mirror image of case 1, with the lists exchanged.
            if (b < a) {
                buffer[k++] = b;
                b = other[j++];
                polarity ^= 2;
            } else if (a < b) {
                a = list[i++];
                polarity ^= 1;
            } else {
                if (a == UNICODESET_HIGH) {
                    goto done;
                }
                a = list[i++];
                polarity ^= 1;
                b = other[j++];
                polarity ^= 2;
            }
            break;
        }
    }
done:
    // When the loop ends with a range still open, this value is that range's limit as well; the
    // limit 0x110000 is not written in the loop, so it does not appear twice.
    buffer[k++] = UNICODESET_HIGH;
    len = k;
    swapBuffers();
    releasePattern();
}

void UnicodeSet::retain(const UChar32 *other, int32_t otherLen, int8_t polarity) {
    // Intersection: values are written where polarity 3, inside both lists, is entered or left.
    // Removing m from a-z starts with polarity 2 and 0x6d as a limit: 0x61 is written, then 0x6d
    // closes that part, 0x6e opens the next and 0x7b ends it, giving a-l and n-z.
    if (isFrozen() || isBogus() || !ensureBufferCapacity(len + otherLen)) {
        return;
    }
    int32_t i = 0, j = 0, k = 0;
    UChar32 a = list[i++];
    UChar32 b = other[j++];
    for (;;) {
        switch (polarity) {
        case 0:  // both at a range start: drop the smaller
            // The smaller start opens no common part yet; it is just passed over. Equal starts
            // open one at once.
            if (a < b) {
                a = list[i++];
                polarity ^= 1;
            } else if (b < a) {
                b = other[j++];
                polarity ^= 2;
            } else {
                if (a == UNICODESET_HIGH) {
                    goto done;
                }
                buffer[k++] = a;
                a = list[i++];
                polarity ^= 1;
                b = other[j++];
                polarity ^= 2;
            }
            break;
        case 3:  // both at a range limit: take the smaller
            // The nearer limit ends the common part. The other list stays inside its range and may
            // overlap the next range of this one.
            if (a < b) {
                buffer[k++] = a;
                a = list[i++];
                polarity ^= 1;
            } else if (b < a) {
                buffer[k++] = b;
                b = other[j++];
                polarity ^= 2;
            } else {
                if (a == UNICODESET_HIGH) {
                    goto done;
                }
                buffer[k++] = a;
                a = list[i++];
                polarity ^= 1;
                b = other[j++];
                polarity ^= 2;
            }
            break;
        case 1:  // a at a limit, b at a start
            if (a < b) {
                a = list[i++];
                polarity ^= 1;
            } else if (b < a) {
                // b starts while this list is inside a range, so the common part begins at b.
                buffer[k++] = b;
                b = other[j++];
                polarity ^= 2;
            } else {
                // One range ends where the other begins. Limits are exclusive, so they share no
                // code point and nothing is written.
                if (a == UNICODESET_HIGH) {
                    goto done;
                }
                a = list[i++];
                polarity ^= 1;
                b = other[j++];
                polarity ^= 2;
            }
            break;
        case 2:  // a at a start, b at a limit
            if (b < a) {
                b = other[j++];
                polarity ^= 2;
            } else if (a < b) {
                // The counterpart of case 1: this list enters a range while the other is inside
                // one, so the common part begins at a.
                buffer[k++] = a;
                a = list[i++];
                polarity ^= 1;
            } else {
                if (a == UNICODESET_HIGH) {
                    goto done;
                }
                a = list[i++];
                polarity ^= 1;
                b = other[j++];
                polarity ^= 2;
            }
            break;
        }
    }
done:
    // If the common part reaches the top, the loop ends in case 3 and this value serves as its
    // limit too.
    buffer[k++] = UNICODESET_HIGH;
    len = k;
    swapBuffers();
    releasePattern();
}

// ---------------------------------------------------------------- freeze

UnicodeFunctor *UnicodeSet::freeze() {
    if (isFrozen() || isBogus()) {
        return this;
    }
    // The list will not change any more: drop the buffer and extra room.
    uprv_free(buffer);
    buffer = nullptr;
    bufferCapacity = 0;
    // Spare room of up to GROW_EXTRA values is left in place. A realloc may move the list, so it
    // has to come before the BMPSet below is built, which keeps the pointer.
    if (capacity > len + GROW_EXTRA) {
        UChar32 *temp = (UChar32 *)uprv_realloc(list, sizeof(UChar32) * (size_t)len);
        if (temp != nullptr) {
            list = temp;
            capacity = len;
        }
    }
    if (strings != nullptr && !strings->isEmpty()) {
        // ALL prepares the helper for later spans of whatever direction, encoding and condition,
        // unlike the temporaries in the span methods, which ask for one kind.
        stringSpan = new UnicodeSetStringSpan(*this, *strings, UnicodeSetStringSpan::ALL);
        if (stringSpan == nullptr || stringSpan->isBogus()) {
            delete stringSpan;
            stringSpan = nullptr;
            setToBogus();
            return this;
        }
        if (!stringSpan->needsStringSpanUTF16()) {
            // Every string consists of contained code points: the code
            // point lookups answer every span.
            delete stringSpan;
            stringSpan = nullptr;
        }
    }
    if (stringSpan == nullptr) {
        // The strings remain in the vector in this case as well, so string lookups, counts and
        // patterns still include them.
        bmpSet = new BMPSet(list, len);
        if (bmpSet == nullptr) {
            setToBogus();
        }
    }
    return this;
}

// ---------------------------------------------------------------- spans

int32_t UnicodeSet::span(const UChar *s, int32_t length, USetSpanCondition spanCondition) const {
    // A null s gives 0, and a negative length means zero-terminated text. The result is the number
    // of units from the start that meet the condition, so 0 also means that the first element
    // fails.
    if (s == nullptr) {
        return 0;
    }
    if (length < 0) {
        length = u_strlen(s);
    }
    if (length == 0) {
        return 0;
    }
    if (bmpSet != nullptr) {
        return (int32_t)(bmpSet->span(s, s + length, spanCondition) - s);
    }
    if (stringSpan != nullptr) {
        return stringSpan->span(s, length, spanCondition);
    }
    // Set with strings but not frozen: a helper is built for this call alone and for the one kind
    // of span needed, a cost that freeze avoids. If the helper finds that the strings do not
    // matter, the code point loop below answers.
    if (getStringCount() != 0) {
        uint32_t which = spanCondition == USET_SPAN_NOT_CONTAINED ? UnicodeSetStringSpan::FWD_UTF16_NOT_CONTAINED
                                                                  : UnicodeSetStringSpan::FWD_UTF16_CONTAINED;
        UnicodeSetStringSpan strSpan(*this, *strings, which);
        if (strSpan.needsStringSpanUTF16()) {
            return strSpan.span(s, length, spanCondition);
        }
    }
    UBool want = (UBool)(spanCondition != USET_SPAN_NOT_CONTAINED);
    UChar32 c;
    // prev is the end of the last accepted code point, since U16_NEXT has moved start past the
    // failing one by the time it is tested. For a-z and "ab1", start is 3 when the loop stops and
    // the result is 2.
    int32_t start = 0, prev = 0;
    do {
        U16_NEXT(s, start, length, c);
        if (want != (UBool)(findCodePoint(c) & 1)) {  // decoded: always 0..0x10FFFF
            break;
        }
    } while ((prev = start) < length);
    return prev;
}

int32_t UnicodeSet::spanBack(const UChar *s, int32_t length, USetSpanCondition spanCondition) const {
    // The mirror of span: the result is the index where the span that ends at length begins, so
    // length itself means an empty span and 0 the whole text.
    if (s == nullptr) {
        return 0;
    }
    if (length < 0) {
        length = u_strlen(s);
    }
    if (length == 0) {
        return 0;
    }
    if (bmpSet != nullptr) {
        return (int32_t)(bmpSet->spanBack(s, s + length, spanCondition) - s);
    }
    if (stringSpan != nullptr) {
        return stringSpan->spanBack(s, length, spanCondition);
    }
    if (getStringCount() != 0) {
        uint32_t which = spanCondition == USET_SPAN_NOT_CONTAINED ? UnicodeSetStringSpan::BACK_UTF16_NOT_CONTAINED
                                                                  : UnicodeSetStringSpan::BACK_UTF16_CONTAINED;
        UnicodeSetStringSpan strSpan(*this, *strings, which);
        if (strSpan.needsStringSpanUTF16()) {
            return strSpan.spanBack(s, length, spanCondition);
        }
    }
    UBool want = (UBool)(spanCondition != USET_SPAN_NOT_CONTAINED);
    UChar32 c;
    int32_t prev = length;
    do {
        // Moves length down to the start of the code point before it is tested; prev still holds
        // the last accepted start. For a-z and "1ab" the loop stops with length 0 and the result
        // is 1.
        U16_PREV(s, 0, length, c);
        if (want != (UBool)(findCodePoint(c) & 1)) {  // decoded: always 0..0x10FFFF
            break;
        }
    } while ((prev = length) > 0);
    return prev;
}

int32_t UnicodeSet::spanUTF8(const char *s, int32_t length, USetSpanCondition spanCondition) const {
    if (s == nullptr) {
        return 0;
    }
    if (length < 0) {
        length = (int32_t)uprv_strlen(s);
    }
    if (length == 0) {
        return 0;
    }
    const uint8_t *s8 = (const uint8_t *)s;
    // Same order of choices as in span, but lengths and results count bytes.
    if (bmpSet != nullptr) {
        return (int32_t)(bmpSet->spanUTF8(s8, length, spanCondition) - s8);
    }
    if (stringSpan != nullptr) {
        return stringSpan->spanUTF8(s8, length, spanCondition);
    }
    if (getStringCount() != 0) {
        uint32_t which = spanCondition == USET_SPAN_NOT_CONTAINED ? UnicodeSetStringSpan::FWD_UTF8_NOT_CONTAINED
                                                                  : UnicodeSetStringSpan::FWD_UTF8_CONTAINED;
        UnicodeSetStringSpan strSpan(*this, *strings, which);
        // Asks about UTF-8 in particular; the UTF-16 spans put their own question to the helper.
        if (strSpan.needsStringSpanUTF8()) {
            return strSpan.spanUTF8(s8, length, spanCondition);
        }
    }
    UBool want = (UBool)(spanCondition != USET_SPAN_NOT_CONTAINED);
    UChar32 c;
    int32_t start = 0, prev = 0;
    do {
        U8_NEXT(s8, start, length, c);
        if (c < 0) {
            c = 0xfffd;  // an ill-formed sequence counts as U+FFFD
        }
        if (want != (UBool)(findCodePoint(c) & 1)) {  // decoded: always 0..0x10FFFF
            break;
        }
    } while ((prev = start) < length);
    return prev;
}

int32_t UnicodeSet::spanBackUTF8(const char *s, int32_t length, USetSpanCondition spanCondition) const {
    if (s == nullptr) {
        return 0;
    }
    if (length < 0) {
        length = (int32_t)uprv_strlen(s);
    }
    if (length == 0) {
        return 0;
    }
    const uint8_t *s8 = (const uint8_t *)s;
    if (bmpSet != nullptr) {
        return bmpSet->spanBackUTF8(s8, length, spanCondition);
    }
    if (stringSpan != nullptr) {
        return stringSpan->spanBackUTF8(s8, length, spanCondition);
    }
    if (getStringCount() != 0) {
        uint32_t which = spanCondition == USET_SPAN_NOT_CONTAINED ? UnicodeSetStringSpan::BACK_UTF8_NOT_CONTAINED
                                                                  : UnicodeSetStringSpan::BACK_UTF8_CONTAINED;
        UnicodeSetStringSpan strSpan(*this, *strings, which);
        if (strSpan.needsStringSpanUTF8()) {
            return strSpan.spanBackUTF8(s8, length, spanCondition);
        }
    }
    UBool want = (UBool)(spanCondition != USET_SPAN_NOT_CONTAINED);
    UChar32 c;
    int32_t prev = length;
    do {
        U8_PREV(s8, 0, length, c);
        // The same replacement as in spanUTF8, so that both directions treat ill-formed bytes
        // alike. Left negative, c would get index 0 from findCodePoint and count as not contained.
        if (c < 0) {
            c = 0xfffd;
        }
        if (want != (UBool)(findCodePoint(c) & 1)) {  // decoded: always 0..0x10FFFF
            break;
        }
    } while ((prev = length) > 0);
    return prev;
}

// ---------------------------------------------------------------- serialization

int32_t UnicodeSet::serialize(uint16_t *dest, int32_t destCapacity, UErrorCode &ec) const {
    if (U_FAILURE(ec)) {
        return 0;
    }
    // A null dest is accepted with capacity 0, which lets a caller ask for the length first.
    if (destCapacity < 0 || (destCapacity > 0 && dest == nullptr)) {
        ec = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // The list without its sentinel.
    int32_t length = len - 1;
    if (length == 0) {
        // Empty set: one unit 0.
        if (destCapacity > 0) {
            *dest = 0;
        } else {
            ec = U_BUFFER_OVERFLOW_ERROR;
        }
        return 1;
    }
    int32_t bmpLength;
    // Values up to 0xffff take one unit and larger ones two, so bmpLength is where the format
    // changes. The first two tests settle lists that lie on one side without a scan. A limit of
    // 0x10000 already counts as a two-unit value.
    if (list[length - 1] <= 0xffff) {
        bmpLength = length;
    } else if (list[0] >= 0x10000) {
        bmpLength = 0;
    } else {
        for (bmpLength = 0; bmpLength < length && list[bmpLength] <= 0xffff; ++bmpLength) {
        }
    }
    int32_t arrayLength = bmpLength + 2 * (length - bmpLength);
    // The top bit of the first unit flags the presence of two-unit values, so the count has just
    // 15 bits.
    if (arrayLength > 0x7fff) {
        ec = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    int32_t destLength = arrayLength + (bmpLength < length ? 2 : 1);
    // Nothing is written in this case; the returned length is the capacity the caller needs.
    if (destLength > destCapacity) {
        ec = U_BUFFER_OVERFLOW_ERROR;
        return destLength;
    }
    *dest = (uint16_t)arrayLength;
    if (bmpLength < length) {
        *dest |= 0x8000;
        *++dest = (uint16_t)bmpLength;
    }
    ++dest;
    int32_t i;
    // a-z gives the units 2, 0x61, 0x7b. With U+10000 added, the units are 0x8006, 2, 0x61, 0x7b,
    // 1, 0, 1, 1. An odd number of values means that the last range reaches 0x10ffff, since its
    // limit is the omitted sentinel.
    for (i = 0; i < bmpLength; ++i) {
        *dest++ = (uint16_t)list[i];
    }
    for (; i < length; ++i) {
        *dest++ = (uint16_t)(list[i] >> 16);
        *dest++ = (uint16_t)list[i];
    }
    return destLength;
}

// ---------------------------------------------------------------- matching

namespace {

// How many units of s match text from start towards limit: the whole
// overlap (at most s's length) or 0 at the first difference. The first
// (forward) or last (backward) unit already matched.
int32_t matchRest(const Replaceable &text, int32_t start, int32_t limit, const UnicodeString &s) {
    // start < limit means forward matching; otherwise the text is compared backward from start,
    // against s from its end.
    int32_t maxLen;
    int32_t slen = s.length();
    if (start < limit) {
        maxLen = limit - start;
        if (maxLen > slen) {
            maxLen = slen;
        }
        for (int32_t i = 1; i < maxLen; ++i) {
            if (text.charAt(start + i) != s.charAt(i)) {
                return 0;
            }
        }
    } else {
        maxLen = start - limit;
        if (maxLen > slen) {
            maxLen = slen;
        }
        --slen;  // last index
        for (int32_t i = 1; i < maxLen; ++i) {
            if (text.charAt(start - i) != s.charAt(slen - i)) {
                return 0;
            }
        }
    }
    // May be less than the length of s when the limit cuts the comparison short; matches checks
    // for that before it takes the result as a full match.
    return maxLen;
}

}  // namespace

UMatchDegree UnicodeSet::matches(const Replaceable &text, int32_t &offset, int32_t limit, UBool incremental) {
    if (offset == limit) {
        // U+FFFF stands for the end of the text in transformation rules.
        if (contains((UChar32)0xffff)) {
            return incremental ? U_PARTIAL_MATCH : U_MATCH;
        }
        return U_MISMATCH;
    }
    int32_t n = getStringCount();
    // Strings are tried before single code points, so a string that matches wins over its own
    // first character.
    if (n != 0) {
        UBool forward = (UBool)(offset < limit);
        UChar firstChar = text.charAt(offset);
        int32_t highWaterLength = 0;
        for (int32_t i = 0; i < n; ++i) {
            const UnicodeString &trial = stringAt(*strings, i);
            // Backward matching meets the last unit of a string first. The vector is sorted by the
            // beginnings of the strings, so the early exit below holds for the forward direction
            // only.
            UChar c = trial.charAt(forward ? 0 : trial.length() - 1);
            // Sorted by code units: no later string starts with firstChar.
            if (forward && c > firstChar) {
                break;
            }
            if (c != firstChar) {
                continue;
            }
            int32_t matchLen = matchRest(text, offset, limit, trial);
            if (incremental) {
                int32_t maxLen = forward ? limit - offset : offset - limit;
                if (matchLen == maxLen) {
                    // More text could make a longer match.
                    return U_PARTIAL_MATCH;
                }
            }
            // The longest full match wins: with the strings ab and abc on the text abcd, offset
            // moves by 3.
            if (matchLen == trial.length() && matchLen > highWaterLength) {
                highWaterLength = matchLen;
            }
        }
        if (highWaterLength != 0) {
            offset += forward ? highWaterLength : -highWaterLength;
            return U_MATCH;
        }
    }
    // No string matched, so the base class tests the code point at offset through contains and
    // moves offset itself.
    return UnicodeFilter::matches(text, offset, limit, incremental);
}

// Tells whether some element begins with a code point whose low byte is v.
UBool UnicodeSet::matchesIndexValue(uint8_t v) const {
    int32_t n = getRangeCount();
    for (int32_t i = 0; i < n; ++i) {
        UChar32 low = getRangeStart(i);
        UChar32 high = getRangeEnd(i);
        if (high - low >= 0xff) {
            // 256 or more code points cover every low byte.
            return TRUE;
        }
        // Both ends share the bits above the low byte, so the low bytes rise without wrapping. In
        // the other case, as with 0x1f0..0x205, the low bytes are 0xf0..0xff and 0..5, so both
        // 0xf8 and 3 match.
        if ((low & ~0xff) == (high & ~0xff)) {
            if ((low & 0xff) <= v && v <= (high & 0xff)) {
                return TRUE;
            }
        } else if ((low & 0xff) <= v || v <= (high & 0xff)) {
            // The range wraps around once: from low up to 0xff, then from 0 up to high.
            return TRUE;
        }
    }
    int32_t m = getStringCount();
    for (int32_t i = 0; i < m; ++i) {
        // Just the first code point of a string matters for the index. The vector holds no empty
        // strings, so there is one to read.
        UChar32 c = stringAt(*strings, i).char32At(0);
        if ((c & 0xff) == v) {
            return TRUE;
        }
    }
    return FALSE;
}

void UnicodeSet::addMatchSetTo(UnicodeSet &toUnionTo) const { toUnionTo.addAll(*this); }

// ---------------------------------------------------------------- patterns

void UnicodeSet::_appendToPat(UnicodeString &buf, const UnicodeString &s, UBool escapeUnprintable) {
    UChar32 cp;
    // Works by code points, so a surrogate pair is escaped as one eight-digit number rather than
    // as two halves.
    for (int32_t i = 0; i < s.length(); i += U16_LENGTH(cp)) {
        cp = s.char32At(i);
        _appendToPat(buf, cp, escapeUnprintable);
    }
}

void UnicodeSet::_appendToPat(UnicodeString &buf, UChar32 c, UBool escapeUnprintable) {
    // An escape already starts with a backslash, so it must not be quoted again below.
    if (escapeUnprintable && appendEscape(buf, c)) {
        return;
    }
    // Pattern syntax characters and rule white space are quoted.
    switch (c) {
    case 0x24:  // '$'
    case 0x26:  // '&'
    case 0x2d:  // '-'
    case 0x3a:  // ':'
    case 0x5b:  // '['
    case 0x5c:  // '\\'
    case 0x5d:  // ']'
    case 0x5e:  // '^'
    case 0x7b:  // '{'
    case 0x7d:  // '}'
        buf.append((UChar)0x5c);
        break;
    default:
        // Space is printable and gets here even when escaping is on. Tab and the other white space
        // characters arrive only when it is off.
        if (isRuleWhiteSpace(c)) {
            buf.append((UChar)0x5c);
        }
        break;
    }
    buf.append(c);
}

UnicodeString &UnicodeSet::_toPattern(UnicodeString &result, UBool escapeUnprintable) const {
    // The cached text keeps the spelling the pattern was set with; without one, the pattern is
    // built from the contents.
    if (pat == nullptr) {
        return _generatePattern(result, escapeUnprintable);
    }
    // The cached pattern, with unprintable characters escaped on request. An
    // unprintable character after an odd number of backslashes was quoted:
    // its quoting backslash gives way to the escape.
    int32_t backslashCount = 0;
    for (int32_t i = 0; i < patLen;) {
        UChar32 c;
        U16_NEXT(pat, i, patLen, c);
        if (escapeUnprintable && isUnprintable(c)) {
            // With an even count the backslashes pair up among themselves, so the last one is
            // content and stays. With an odd count, keeping it in front of the new escape would
            // quote the escape's own backslash.
            if ((backslashCount % 2) == 1) {
                result.truncate(result.length() - 1);
            }
            appendEscape(result, c);
            backslashCount = 0;
        } else {
            result.append(c);
            if (c == 0x5c) {
                ++backslashCount;
            } else {
                backslashCount = 0;
            }
        }
    }
    return result;
}

// Just a look at the first units, not a parse: "[a" passes although no bracket closes it, while a
// lone "[" at the end does not.
UBool UnicodeSet::resemblesPattern(const UnicodeString &pattern, int32_t pos) {
    return (UBool)((pos + 1 < pattern.length() && pattern.charAt(pos) == 0x5b) ||
                   resemblesPropertyPattern(pattern, pos));
}

UBool UnicodeSet::resemblesPropertyPattern(const UnicodeString &pattern, int32_t pos) {
    // The shortest property expression, "[:L:]" or "\p{L}", has five units.
    if (pos < 0 || pos + 5 > pattern.length()) {
        return FALSE;
    }
    UChar c = pattern.charAt(pos), d = pattern.charAt(pos + 1);
    // Accepts "[:", "\p", "\P" and "\N" at pos. What follows is not examined apart from the length
    // test above.
    return (UBool)((c == 0x5b && d == 0x3a) || (c == 0x5c && (d == 0x70 || d == 0x50 || d == 0x4e)));
}

UnicodeString &UnicodeSet::toPattern(UnicodeString &result, UBool escapeUnprintable) const {
    // Replaces the former contents of result; the two methods that do the work append to it.
    result.truncate(0);
    return _toPattern(result, escapeUnprintable);
}

UnicodeString &UnicodeSet::_generatePattern(UnicodeString &result, UBool escapeUnprintable) const {
    result.append((UChar)0x5b);  // '['
    int32_t count = getRangeCount();
    // Chosen when the first range starts at 0 and the last one reaches the top; count > 1 ensures
    // that there is a gap to write. The list 0, 0x61, 0x64, 0x110000 gives [^a-c].
    if (count > 1 && getRangeStart(0) == 0 && getRangeEnd(count - 1) == MAX_CP) {
        // Written inverted: the gaps between the ranges.
        result.append((UChar)0x5e);  // '^'
        for (int32_t i = 1; i < count; ++i) {
            UChar32 start = getRangeEnd(i - 1) + 1;
            UChar32 end = getRangeStart(i) - 1;
            _appendToPat(result, start, escapeUnprintable);
            if (start != end) {
                if (start + 1 != end) {
                    result.append((UChar)0x2d);  // '-'
                }
                _appendToPat(result, end, escapeUnprintable);
            }
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            UChar32 start = getRangeStart(i);
            UChar32 end = getRangeEnd(i);
            _appendToPat(result, start, escapeUnprintable);
            // One code point is written alone and two neighbours without a dash: b..c gives bc,
            // while b..d gives b-d.
            if (start != end) {
                if (start + 1 != end) {
                    result.append((UChar)0x2d);
                }
                _appendToPat(result, end, escapeUnprintable);
            }
        }
    }
    int32_t n = getStringCount();
    // Strings follow the ranges in vector order, in braces: a-c with the string ab gives
    // [a-c{ab}].
    for (int32_t i = 0; i < n; ++i) {
        result.append((UChar)0x7b);  // '{'
        _appendToPat(result, stringAt(*strings, i), escapeUnprintable);
        result.append((UChar)0x7d);  // '}'
    }
    return result.append((UChar)0x5d);  // ']'
}

U_NAMESPACE_END
