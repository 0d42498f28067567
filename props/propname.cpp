/*
 * Property and value names (PropertyAliases.txt, PropertyValueAliases.txt)
 * from the data item pnames.qel, written by tools/ucd/genpnames; layout in
 * props/propname.h.
 *
 * Names match loosely (UAX #44 LM3). The item may come from any file on the
 * data path, so the whole block is checked once when it is loaded: every
 * map, group and string offset inside the block, every name group ending
 * inside the pool, the numbers of each map ascending and the names of each
 * name index in loose order. The lookups then read without checks. A load
 * that fails is not remembered: the next call tries again, so that data
 * put on the path later is found.
 */
#include "props/propname.h"

#include <atomic>

#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/uarrsort.h"
#include "foundation/ucln_cmn.h"
#include "foundation/umutex.h"
#include "qel/udata.h"

/* ------------------------------------------------------------------ */
/* Loose comparison                                                    */
/* ------------------------------------------------------------------ */

namespace {

inline bool asciiIgnorable(uint8_t c) { return c == '-' || c == '_' || c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The codes are numbers rather than character literals because this test also runs on ASCII hosts,
// when tables are swapped for an EBCDIC platform; a literal there would carry the ASCII code.
inline bool ebcdicIgnorable(uint8_t c) {
    return c == 0x60 || c == 0x6D || c == 0x40 || c == 0x05 || c == 0x15 || c == 0x25 || c == 0x0B || c == 0x0C ||
           c == 0x0D;
}

// The ignorable test and the case folding are template arguments, so either family can be compared
// on either kind of host. Ignorables are skipped before each character is compared, wherever they
// stand: "Line_Break" and "linebreak" come out equal, and so do "a-" and "a". The result is
// negative, 0 or positive, as with strcmp.
template <bool (*ignorable)(uint8_t), char (*lower)(char)>
int32_t compareLoosely(const char *name1, const char *name2) {
    const uint8_t *p1 = reinterpret_cast<const uint8_t *>(name1), *p2 = reinterpret_cast<const uint8_t *>(name2);
    for (;;) {
        while (*p1 != 0 && ignorable(*p1)) ++p1;
        while (*p2 != 0 && ignorable(*p2)) ++p2;
        // Tested after the skipping, so trailing ignorables on one side do not make it the longer
        // name. The test must also come before the two increments below, which would otherwise run
        // past both NULs.
        if (*p1 == 0 && *p2 == 0) return 0;
        // An ended name contributes 0, so it sorts before any longer one.
        int32_t c1 = *p1 == 0 ? 0 : (uint8_t)lower((char)*p1);
        // The cast back to uint8_t keeps bytes of 0x80 and up positive where char is signed.
        // Otherwise they would sort below the 0 of an ended name, and the order would differ
        // between platforms.
        int32_t c2 = *p2 == 0 ? 0 : (uint8_t)lower((char)*p2);
        if (c1 != c2) return c1 - c2;
        ++p1;
        ++p2;
    }
}

}  // namespace

U_CAPI int32_t U_EXPORT2 uprv_compareASCIIPropertyNames(const char *name1, const char *name2) {
    return compareLoosely<asciiIgnorable, uprv_asciitolower>(name1, name2);
}

U_CAPI int32_t U_EXPORT2 uprv_compareEBCDICPropertyNames(const char *name1, const char *name2) {
    return compareLoosely<ebcdicIgnorable, uprv_ebcdictolower>(name1, name2);
}

/* ------------------------------------------------------------------ */
/* The loaded block                                                    */
/* ------------------------------------------------------------------ */

namespace {

// Checker accepts no string, group or map below this offset. That is what frees offset 0 to mean
// "none" in the tables.
const int32_t kHeaderBytes = 2 * PNAME_HEADER_WORDS;

// Host-order reads (the item is accepted only in the host's byte order);
// through memcpy, since an item from a file need not be aligned.
inline int32_t i16(const uint8_t *b, int64_t off) {
    int16_t v;
    uprv_memcpy(&v, b + off, 2);
    return v;
}
inline int32_t i32(const uint8_t *b, int64_t off) {
    int32_t v;
    uprv_memcpy(&v, b + off, 4);
    return v;
}
// Header words are signed 16-bit numbers, so a section offset or the total size is at most 32767.
// Other code relies on this when it keeps offsets in int16_t.
inline int32_t header(const uint8_t *b, int32_t word) { return i16(b, 2 * word); }

// gData owns the loaded item and gBlock points to the payload inside it. getBlock sets both
// together under the global mutex; gBlock is atomic because its fast path reads it without that
// mutex.
UDataMemory *gData = nullptr;
std::atomic<const uint8_t *> gBlock{nullptr};

// Names returned by the lookup functions point into the item closed here, so they must not be used
// after cleanup. Both globals go back to null, which makes the next getBlock load the data again.
UBool pname_cleanup() {
    if (gData != nullptr) {
        udata_close(gData);
        gData = nullptr;
    }
    gBlock.store(nullptr);
    return true;
}

// The lookups read numbers in host byte order and compare names in the host's character family, so
// an item built for another platform is refused here instead of being converted. Only the first
// byte of the format version has to match; the other version bytes are not looked at.
UBool isAcceptable(void *, const char *, const char *, const UDataInfo *pInfo) {
    return pInfo->size >= 20 && pInfo->isBigEndian == U_IS_BIG_ENDIAN && pInfo->charsetFamily == U_CHARSET_FAMILY &&
           pInfo->dataFormat[0] == 0x70 && pInfo->dataFormat[1] == 0x6E && pInfo->dataFormat[2] == 0x61 &&
           pInfo->dataFormat[3] == 0x6D && pInfo->formatVersion[0] == 1;
}

/* The structural checks of a block from the data path (see the top). */
class Checker {
public:
    // b must have a readable header and total must be at least kHeaderBytes; checkBlock sees to
    // both before it builds a Checker.
    Checker(const uint8_t *b, int32_t total) : b_(b), total_(total) {}

    // The order of the steps matters. The group entries are tested with isString, which needs sp_;
    // the maps are tested with isGroup, which needs gp_ and gEnd_; the last map is tested with
    // isValueMap, which needs vm_ and vc_. Each bound is therefore stored before the first test
    // that uses it.
    bool run() {
        int32_t sp = header(b_, PNAME_HEADER_STRINGS), gp = header(b_, PNAME_HEADER_NAME_GROUPS);
        int32_t gn = header(b_, PNAME_HEADER_NAME_GROUP_COUNT);
        // Strings: every offset into [sp, total) finds its NUL inside the block.
        if (sp < kHeaderBytes || sp >= total_ || b_[total_ - 1] != 0) return false;
        sp_ = sp;
        // Groups: every entry none or a string, the pool's last entry negative,
        // so that a walk from any entry ends inside the pool.
        if (gp < kHeaderBytes || gn < 1 || (int64_t)gp + 2 * (int64_t)gn > sp) return false;
        gp_ = gp;
        gEnd_ = gp + 2 * gn;
        for (int32_t at = gp; at < gEnd_; at += 2) {
            // A negative entry is the last of its group and holds the negated string offset.
            // Negating in 32 bits also copes with -32768: it becomes 32768, which is past the
            // largest total a 16-bit header word can give, and is rejected.
            int32_t e = i16(b_, at);
            if (e != 0 && !isString(e < 0 ? -e : e)) return false;
        }
        if (i16(b_, gEnd_ - 2) >= 0) return false;
        // The value map array.
        vm_ = header(b_, PNAME_HEADER_VALUE_MAPS);
        vc_ = header(b_, PNAME_HEADER_VALUE_MAP_COUNT);
        // With no value maps vm_ may hold anything: isValueMap then has an empty range and accepts
        // no offset.
        if (vc_ < 0 || (vc_ > 0 && !fits(vm_, 6 * (int64_t)vc_))) return false;
        for (int32_t i = 0; i < vc_; ++i) {
            int32_t contiguous = i16(b_, vm_ + 6 * i), other = i16(b_, vm_ + 6 * i + 2);
            int32_t names = i16(b_, vm_ + 6 * i + 4);
            // Exactly one of the two value-to-name maps must be present. u_getPropertyValueName
            // tests only the first and takes the second without a check, so with both at 0 it
            // would read the header as if it were a map.
            if ((contiguous != 0) == (other != 0)) return false;
            if (contiguous != 0 ? !checkEnumToOffset(contiguous) : !checkNonContiguous(other, &Checker::isGroup))
                return false;
            // This offset may be 0, for a property whose values cannot be looked up by name;
            // findName answers -1 for it.
            if (names != 0 && !checkNameToEnum(names)) return false;
        }
        // The three top-level maps are required: an offset of 0 fails the range test in fits.
        // findNonContiguous has no check for 0 and depends on this.
        return checkNonContiguous(header(b_, PNAME_HEADER_ENUM_TO_NAME), &Checker::isGroup) &&
               checkNameToEnum(header(b_, PNAME_HEADER_NAME_TO_ENUM)) &&
               checkNonContiguous(header(b_, PNAME_HEADER_ENUM_TO_VALUES), &Checker::isValueMap);
    }

private:
    // The arguments are 64-bit so that a huge count from the file cannot wrap the sum back into
    // range. No alignment is asked for, because i16 and i32 copy bytes.
    bool fits(int64_t off, int64_t size) const { return off >= kHeaderBytes && size >= 0 && off + size <= total_; }
    bool isString(int32_t off) const { return off >= sp_ && off < total_; }
    // An odd distance from the pool's start would read halves of two neighbouring entries. Any
    // whole entry may start a group, even one in the middle of another, since the walk still ends
    // at a negative entry.
    bool isGroup(int32_t off) const { return off >= gp_ && off < gEnd_ && ((off - gp_) & 1) == 0; }
    bool isValueMap(int32_t off) const { return off >= vm_ && off < vm_ + 6 * vc_ && (off - vm_) % 6 == 0; }
    // A map entry: 0 (none) or an offset of the kind.
    bool entry(int32_t off, bool (Checker::*kind)(int32_t) const) const { return off == 0 || (this->*kind)(off); }

    // The layout is a 32-bit count, then count 32-bit numbers, then count 16-bit offsets, so 4 + 6
    // * count bytes. With a count of 3 the numbers start at off + 4, the offsets at off + 16, and
    // the map ends at off + 22.
    bool checkNonContiguous(int32_t off, bool (Checker::*kind)(int32_t) const) const {
        if (!fits(off, 4)) return false;
        int64_t count = i32(b_, off);
        // A negative count is caught here as well: -1 gives a size of -2, which fits refuses.
        if (!fits(off, 4 + 6 * count)) return false;
        for (int64_t i = 0; i < count; ++i) {
            // Compares number i with number i - 1. Equal neighbours are rejected too, so each
            // number occurs once and the binary search has one possible answer.
            if (i > 0 && i32(b_, off + 4 + 4 * i) <= i32(b_, off + 4 * i)) return false;
            if (!entry(i16(b_, off + 4 + 4 * count + 2 * i), kind)) return false;
        }
        return true;
    }

    // The layout is a 32-bit start, a 32-bit limit (exclusive), then one 16-bit offset for each
    // number between them. For 2 and 5 the offsets of 2, 3 and 4 stand at off + 8, off + 10 and
    // off + 12, and the map takes 14 bytes.
    bool checkEnumToOffset(int32_t off) const {
        if (!fits(off, 8)) return false;
        // Subtracted in 64 bits, as a very low start and a very high limit from the file would
        // overflow an int32_t.
        int64_t n = (int64_t)i32(b_, off + 4) - i32(b_, off);
        if (!fits(off, 8 + 2 * n)) return false;
        for (int64_t i = 0; i < n; ++i)
            if (!entry(i16(b_, off + 8 + 2 * i), &Checker::isGroup)) return false;
        return true;
    }

    // Names in loose order, so that a search can stop early; names equal
    // under it must give the same number, or the answer would depend on
    // where the search lands.
    bool checkNameToEnum(int32_t off) const {
        if (!fits(off, 4)) return false;
        int64_t count = i32(b_, off);
        if (!fits(off, 4 + 6 * count)) return false;
        const char *prev = nullptr;
        for (int64_t i = 0; i < count; ++i) {
            int32_t s = i16(b_, off + 4 + 4 * count + 2 * i);
            // Must come before the comparison below, which reads the name up to its NUL; for an
            // offset in the string pool that NUL is found at the block's last byte at the latest.
            if (!isString(s)) return false;
            const char *name = reinterpret_cast<const char *>(b_ + s);
            if (prev != nullptr) {
                int32_t r = uprv_comparePropertyNames(prev, name);
                // The two reads are the numbers of the previous and the current name: for i = 1
                // they stand at off + 4 and off + 8.
                if (r > 0 || (r == 0 && i32(b_, off + 4 * i) != i32(b_, off + 4 + 4 * i))) return false;
            }
            prev = name;
        }
        return true;
    }

    const uint8_t *b_;
    int32_t total_;
    int32_t sp_ = 0, gp_ = 0, gEnd_ = 0, vm_ = 0, vc_ = 0;
};

/* length: the payload's bytes, or -1 when the package does not say. */
bool checkBlock(const uint8_t *b, int32_t length) {
    if (b == nullptr || (length >= 0 && length < kHeaderBytes)) return false;
    int32_t total = header(b, PNAME_HEADER_TOTAL_SIZE);
    // A total smaller than length is accepted, which allows for padding after the block. With a
    // length of -1 the checks are bounded by the block's own total alone.
    if (total < kHeaderBytes || (length >= 0 && total > length)) return false;
    return Checker(b, total).run();
}

// Returns the checked block, or null when it cannot be loaded. Opening and checking happen outside
// the mutex, so two threads may both load an item at first use; the one that takes the lock first
// publishes its own, and the other closes its copy and returns the published pointer.
const uint8_t *getBlock() {
    // Pairs with the release store below: a thread that sees the pointer also sees the contents
    // written before it was published.
    const uint8_t *b = gBlock.load(std::memory_order_acquire);
    if (b != nullptr) return b;
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *mem = udata_openChoice(nullptr, "qel", "pnames", isAcceptable, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    const uint8_t *fresh = static_cast<const uint8_t *>(udata_getMemory(mem));
    if (!checkBlock(fresh, udata_getLength(mem))) {
        udata_close(mem);
        return nullptr;
    }
    umtx_lock(nullptr);
    if (gBlock.load() == nullptr) {
        gData = mem;
        // Ownership has passed to gData. Without this the udata_close at the end would close the
        // item that was just published.
        mem = nullptr;
        gBlock.store(fresh, std::memory_order_release);
        ucln_common_registerCleanup(UCLN_COMMON_PNAME, pname_cleanup);
    }
    // Read again rather than using fresh, which belongs to an item about to be closed if another
    // thread published first.
    b = gBlock.load();
    umtx_unlock(nullptr);
    udata_close(mem);
    return b;
}

/* The offset a NonContiguousEnumToOffset stores for value, or 0. */
int32_t findNonContiguous(const uint8_t *b, int32_t off, int32_t value) {
    // Searches the half-open range [lo, hi). For 9 among {1, 5, 9}, mid is 1 and 5 is too small,
    // so lo becomes 2; mid is then 2 and the offset is read at off + 4 + 12 + 4. off must not be
    // 0. A number that is absent and one stored with offset 0 give the same result.
    int32_t count = i32(b, off), lo = 0, hi = count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2, v = i32(b, off + 4 + 4 * mid);
        if (v == value) return i16(b, off + 4 + 4 * count + 2 * mid);
        if (v < value) lo = mid + 1;
        else hi = mid;
    }
    return 0;
}

/* The number a NameToEnum stores for a name matching alias loosely, or -1. */
int32_t findName(const uint8_t *b, int32_t off, const char *alias) {
    if (off == 0 || alias == nullptr) return -1;
    int32_t count = i32(b, off), lo = 0, hi = count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        // alias is the left operand, so a negative result means it sorts before the entry and the
        // upper half is dropped. Among loosely equal names the search may land on any of them;
        // checkNameToEnum has made sure that they carry the same number.
        int32_t r = uprv_comparePropertyNames(alias, reinterpret_cast<const char *>(b + i16(b, off + 4 + 4 * count + 2 * mid)));
        if (r == 0) return i32(b, off + 4 + 4 * mid);
        if (r < 0) hi = mid;
        else lo = mid + 1;
    }
    return -1;
}

/* Entry choice of the name group at g: short 0, long 1, aliases 2 and up. */
const char *groupName(const uint8_t *b, int32_t g, int32_t choice) {
    if (g == 0 || choice < 0) return nullptr;
    // Steps over choice entries and gives up if one of them is the last. In a group {100, -110},
    // choice 1 passes 100 and returns the string at 110; choice 2 meets -110 while stepping and
    // returns null.
    for (int32_t i = 0; i < choice; ++i, g += 2)
        if (i16(b, g) < 0) return nullptr;  // the group ended
    int32_t s = i16(b, g);
    if (s < 0) s = -s;
    // An entry of 0 inside a group keeps the place of a name that does not exist, such as a
    // missing short name, so that the later choices keep their positions.
    return s == 0 ? nullptr : reinterpret_cast<const char *>(b + s);
}

/* The offset of property's value map (three entries), or 0. */
int32_t valueMap(const uint8_t *b, int32_t property) {
    return findNonContiguous(b, header(b, PNAME_HEADER_ENUM_TO_VALUES), property);
}

}  // namespace

// Runs the same checks as a load on a block the caller supplies, without touching the published
// one. A length of -1 means that it is not known.
U_CFUNC UBool upname_isValidBlock(const void *block, int32_t length) {
    return checkBlock(static_cast<const uint8_t *>(block), length);
}

// The returned string belongs to the loaded block and must not be freed. An unknown property gives
// group offset 0, which groupName turns into null.
U_CAPI const char *U_EXPORT2 u_getPropertyName(UProperty property, UPropertyNameChoice nameChoice) {
    const uint8_t *b = getBlock();
    if (b == nullptr) return nullptr;
    return groupName(b, findNonContiguous(b, header(b, PNAME_HEADER_ENUM_TO_NAME), property), nameChoice);
}

U_CAPI UProperty U_EXPORT2 u_getPropertyEnum(const char *alias) {
    const uint8_t *b = getBlock();
    if (b == nullptr) return UCHAR_INVALID_CODE;
    return static_cast<UProperty>(findName(b, header(b, PNAME_HEADER_NAME_TO_ENUM), alias));
}

U_CAPI const char *U_EXPORT2 u_getPropertyValueName(UProperty property, int32_t value,
                                                    UPropertyNameChoice nameChoice) {
    const uint8_t *b = getBlock();
    if (b == nullptr) return nullptr;
    int32_t vm = valueMap(b, property);
    if (vm == 0) return nullptr;
    // A value map has three 16-bit entries: the contiguous value-to-name map, the searched one
    // used when the first is 0, and the name-to-value map.
    int32_t contiguous = i16(b, vm), g = 0;
    if (contiguous != 0) {
        int32_t start = i32(b, contiguous), limit = i32(b, contiguous + 4);
        // A value outside the range leaves g at 0 and so yields null. For start 10, limit 13 and
        // value 12 the offset is read at contiguous + 8 + 4.
        if (start <= value && value < limit) g = i16(b, contiguous + 8 + 2 * ((int64_t)value - start));
    } else {
        g = findNonContiguous(b, i16(b, vm + 2), value);
    }
    return groupName(b, g, nameChoice);
}

U_CAPI int32_t U_EXPORT2 u_getPropertyValueEnum(UProperty property, const char *alias) {
    const uint8_t *b = getBlock();
    if (b == nullptr) return -1;
    int32_t vm = valueMap(b, property);
    return vm == 0 ? -1 : findName(b, i16(b, vm + 4), alias);
}

/* ------------------------------------------------------------------ */
/* Swapping                                                            */
/* ------------------------------------------------------------------ */

namespace {

// 16 bits are enough for both fields: offsets lie below a total of at most 32767, and each entry
// of a map takes 6 bytes, so its index is far smaller.
struct NameSlot {
    int16_t name;      // string offset
    int16_t oldIndex;  // position before sorting
};

// The context is the start of the output block, whose strings have already been converted.
// Conversion leaves each string at its offset, so offsets read from the input are valid there.
int32_t compareSlotsASCII(const void *context, const void *left, const void *right) {
    const char *strings = static_cast<const char *>(context);
    return uprv_compareASCIIPropertyNames(strings + static_cast<const NameSlot *>(left)->name,
                                          strings + static_cast<const NameSlot *>(right)->name);
}

int32_t compareSlotsEBCDIC(const void *context, const void *left, const void *right) {
    const char *strings = static_cast<const char *>(context);
    return uprv_compareEBCDICPropertyNames(strings + static_cast<const NameSlot *>(left)->name,
                                           strings + static_cast<const NameSlot *>(right)->name);
}

// Rewrites the maps of one block for another platform, reading through in_ and writing through
// out_, which may be the same memory. The methods report problems through the shared status and
// return at once when it already holds a failure, so upname_swap can call them in a row and look
// at the result at the end.
class Swapper {
public:
    Swapper(const UDataSwapper *ds, const uint8_t *in, uint8_t *out, int32_t length, int32_t total, uint8_t *done,
            UErrorCode *status)
        : ds_(ds), in_(in), out_(out), length_(length), total_(total), done_(done), status_(status) {}

    // The conversion to int16_t restores the sign, which ds delivers as an unsigned number.
    int32_t r16(int64_t off) const {
        uint16_t v;
        uprv_memcpy(&v, in_ + off, 2);
        return (int16_t)ds_->readUInt16(v);
    }
    int32_t r32(int64_t off) const {
        uint32_t v;
        uprv_memcpy(&v, in_ + off, 4);
        return (int32_t)ds_->readUInt32(v);
    }

    // Maps hold 32-bit words: they must lie on 4-byte boundaries inside the block.
    bool fits(int64_t off, int64_t size) const {
        return off >= kHeaderBytes && (off & 3) == 0 && size >= 0 && off + size <= total_;
    }
    // Swaps each map once: maps may be shared.
    bool first(int32_t off) {
        if (done_[off]) return false;
        done_[off] = 1;
        return true;
    }

    void enumToOffset(int32_t off) {
        if (U_FAILURE(*status_) || off == 0) return;
        int32_t start = fits(off, 8) ? r32(off) : 0, limit = fits(off, 8) ? r32(off + 4) : -1;
        int64_t n = (int64_t)limit - start;
        if (!fits(off, 8 + 2 * n)) {
            udata_printError(ds_, "upname_swap(EnumToOffset): too few bytes (%d after header)\n"
                                  "    for pnames.qel EnumToOffset{%d..%d} at %d\n",
                             length_, start, limit, off);
            *status_ = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        if (!first(off)) return;
        ds_->swapArray32(ds_, in_ + off, 8, out_ + off, status_);
        ds_->swapArray16(ds_, in_ + off + 8, (int32_t)(2 * n), out_ + off + 8, status_);
    }

    void nonContiguous(int32_t off) {
        if (U_FAILURE(*status_) || off == 0) return;
        // If even the count does not fit, -1 stands in for it. That makes the size below -2, so
        // the same error branch reports both cases.
        int32_t count = fits(off, 4) ? r32(off) : -1;
        if (!fits(off, 4 + 6 * (int64_t)count)) {
            udata_printError(ds_, "upname_swap(NonContiguousEnumToOffset): too few bytes (%d after header)\n"
                                  "    for pnames.qel NonContiguousEnumToOffset[%d] at %d\n",
                             length_, count, off);
            *status_ = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        if (!first(off)) return;
        ds_->swapArray32(ds_, in_ + off, 4 + 4 * count, out_ + off, status_);
        ds_->swapArray16(ds_, in_ + off + 4 + 4 * count, 2 * count, out_ + off + 4 + 4 * count, status_);
    }

    void nameToEnum(int32_t off, int32_t stringPool) {
        if (U_FAILURE(*status_) || off == 0) return;
        int32_t count = fits(off, 4) ? r32(off) : -1;
        if (!fits(off, 4 + 6 * (int64_t)count)) {
            udata_printError(ds_, "upname_swap(NameToEnum): too few bytes (%d after header)\n"
                                  "    for pnames.qel NameToEnum[%d] at %d\n",
                             length_, count, off);
            *status_ = U_INDEX_OUTOFBOUNDS_ERROR;
            return;
        }
        if (!first(off)) return;
        // Within one character family the sorted order stays valid, and changing the byte order of
        // the numbers is enough.
        if (ds_->inCharset == ds_->outCharset) {
            ds_->swapArray32(ds_, in_ + off, 4 + 4 * count, out_ + off, status_);
            ds_->swapArray16(ds_, in_ + off + 4 + 4 * count, 2 * count, out_ + off + 4 + 4 * count, status_);
            return;
        }
        // Another family sorts the names differently ('a' < 'A' < '0' in
        // EBCDIC): sort the entries again through the converted strings.
        if (count == 0) return;
        // One allocation holds count slots of 4 bytes followed by count 32-bit values, 80 bytes
        // for 10 names. An empty map has returned above: its count of 0 reads the same in either
        // byte order and is already in the output.
        NameSlot *slots = static_cast<NameSlot *>(uprv_malloc((size_t)count * (sizeof(NameSlot) + 4)));
        if (slots == nullptr) {
            udata_printError(ds_, "upname_swap(): unable to allocate temp memory (%d bytes)\n",
                             count * (int32_t)(sizeof(NameSlot) + 4));
            *status_ = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        int32_t *values = reinterpret_cast<int32_t *>(slots + count);
        for (int32_t i = 0; i < count; ++i) {
            int32_t s = r16(off + 4 + 4 * count + 2 * i);
            // Each name must lie in the string pool, which ends in a NUL.
            if (s < stringPool || s >= total_) {
                udata_printError(ds_, "upname_swap(NameToEnum): name %d at %d lies outside the strings of pnames.qel\n",
                                 i, s);
                *status_ = U_INDEX_OUTOFBOUNDS_ERROR;
                uprv_free(slots);
                return;
            }
            slots[i].name = (int16_t)s;
            slots[i].oldIndex = (int16_t)i;
            // The numbers are saved in host form before anything is written, because in place the
            // writes below overwrite the positions they came from.
            values[i] = r32(off + 4 + 4 * i);
        }
        // The comparison follows the output family, since that is the order in which the target
        // platform will search. The stable sort keeps loosely equal names in their old sequence.
        uprv_sortArray(slots, count, (int32_t)sizeof(NameSlot),
                       ds_->outCharset == U_ASCII_FAMILY ? compareSlotsASCII : compareSlotsEBCDIC, out_, true,
                       status_);
        if (U_FAILURE(*status_)) {
            udata_printError(ds_, "upname_swap(NameToEnum).uprv_sortArray(%d items) failed\n", count);
            uprv_free(slots);
            return;
        }
        ds_->writeUInt32(reinterpret_cast<uint32_t *>(out_ + off), (uint32_t)count);
        for (int32_t i = 0; i < count; ++i) {
            // oldIndex brings each number along with its name. If the sorted slots came from
            // positions 2, 0 and 1, the numbers 10, 20, 30 are written as 30, 10, 20.
            ds_->writeUInt32(reinterpret_cast<uint32_t *>(out_ + off + 4 + 4 * i), (uint32_t)values[slots[i].oldIndex]);
            ds_->writeUInt16(reinterpret_cast<uint16_t *>(out_ + off + 4 + 4 * count + 2 * i), (uint16_t)slots[i].name);
        }
        uprv_free(slots);
    }

private:
    const UDataSwapper *ds_;
    const uint8_t *in_;
    uint8_t *out_;
    // total_ is the bound for every range test; length_ appears only in the error messages.
    int32_t length_, total_;
    uint8_t *done_;
    UErrorCode *status_;
};

}  // namespace

// Converts an item, header included, to the byte order and character family of ds, and returns its
// size in bytes or 0 on failure. A negative length only measures: the size is returned without the
// block being converted. inData and outData may be the same buffer.
U_CAPI int32_t U_EXPORT2 upname_swap(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                                     UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    // The fields tested here are single bytes, so they read the same whichever byte order the
    // header is in.
    const UDataInfo *pInfo = reinterpret_cast<const UDataInfo *>(static_cast<const uint8_t *>(inData) + 4);
    if (!(pInfo->dataFormat[0] == 0x70 && pInfo->dataFormat[1] == 0x6E && pInfo->dataFormat[2] == 0x61 &&
          pInfo->dataFormat[3] == 0x6D && pInfo->formatVersion[0] == 1)) {
        udata_printError(ds,
                         "upname_swap(): data format %02x.%02x.%02x.%02x (format version %02x) is not recognized as pnames.qel\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2], pInfo->dataFormat[3],
                         pInfo->formatVersion[0]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *in = static_cast<const uint8_t *>(inData) + headerSize;
    // Made only for its r16, which needs neither the output, the total nor the flags; the other
    // methods must not be called on it.
    Swapper reader(ds, in, nullptr, length, 0, nullptr, pErrorCode);
    if (length < 0) {
        // Measuring: the block says its size (no length to check it against).
        int32_t total = reader.r16(2 * PNAME_HEADER_TOTAL_SIZE);
        if (total < kHeaderBytes) {
            udata_printError(ds, "upname_swap(): too few bytes (%d after header) for all of pnames.qel\n", total);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        return headerSize + total;
    }
    length -= headerSize;
    if (length < kHeaderBytes) {
        udata_printError(ds, "upname_swap(): too few bytes (%d after header) for pnames.qel\n", length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The header is taken into host form before any swapping. In place its words are overwritten
    // by the first swapArray16 below, and the section offsets are needed after that.
    int32_t h[PNAME_HEADER_WORDS];
    for (int32_t i = 0; i < PNAME_HEADER_WORDS; ++i) h[i] = reader.r16(2 * i);
    const int32_t total = h[PNAME_HEADER_TOTAL_SIZE];
    if (total < kHeaderBytes || length < total) {
        udata_printError(ds, "upname_swap(): too few bytes (%d after header) for all of pnames.qel\n", length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The pools are swapped as runs: the group pool up to the strings, the
    // strings up to the end; both must lie in the block in that order.
    const int32_t groups = h[PNAME_HEADER_NAME_GROUPS], strings = h[PNAME_HEADER_STRINGS];
    const int32_t maps = h[PNAME_HEADER_VALUE_MAPS], mapCount = h[PNAME_HEADER_VALUE_MAP_COUNT];
    if (!(kHeaderBytes <= groups && groups <= strings && strings <= total && ((strings - groups) & 1) == 0) ||
        mapCount < 0 || (mapCount > 0 && (maps < kHeaderBytes || (maps & 1) || (int64_t)maps + 6 * mapCount > total))) {
        udata_printError(ds, "upname_swap(): the sections of pnames.qel do not lie inside its %d bytes\n", total);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    uint8_t *out = static_cast<uint8_t *>(outData) + headerSize;
    // Copies the whole payload, so that padding and gaps between the sections, which no swap below
    // touches, also reach the output.
    if (in != out) uprv_memmove(out, in, (size_t)length);
    uint8_t *done = static_cast<uint8_t *>(uprv_malloc((size_t)total));
    if (done == nullptr) {
        udata_printError(ds, "upname_swap(): unable to allocate temp memory (%d bytes)\n", total);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return 0;
    }
    uprv_memset(done, 0, (size_t)total);
    // In place, every map is read before it is swapped, the value map
    // array (which locates maps) last.
    Swapper sw(ds, in, out, length, total, done, pErrorCode);
    ds->swapArray16(ds, in, kHeaderBytes, out, pErrorCode);
    ds->swapArray16(ds, in + groups, strings - groups, out + groups, pErrorCode);
    // The strings have to be converted before the name maps are handled, because the sort in
    // nameToEnum compares them in the output.
    udata_swapInvStringBlock(ds, in + strings, total - strings, out + strings, pErrorCode);
    // Checked when the families differ, as that is when names are compared here: the comparison
    // runs to a NUL, and this last byte stops it inside the block.
    if (U_SUCCESS(*pErrorCode) && ds->inCharset != ds->outCharset && out[total - 1] != 0) {
        udata_printError(ds, "upname_swap(): the strings of pnames.qel do not end in a NUL\n");
        *pErrorCode = U_INVALID_FORMAT_ERROR;
    }
    sw.nonContiguous(h[PNAME_HEADER_ENUM_TO_NAME]);
    sw.nameToEnum(h[PNAME_HEADER_NAME_TO_ENUM], strings);
    sw.nonContiguous(h[PNAME_HEADER_ENUM_TO_VALUES]);
    for (int32_t i = 0; i < mapCount && U_SUCCESS(*pErrorCode); ++i) {
        int32_t contiguous = sw.r16(maps + 6 * i), other = sw.r16(maps + 6 * i + 2), names = sw.r16(maps + 6 * i + 4);
        sw.enumToOffset(contiguous);
        sw.nonContiguous(other);
        sw.nameToEnum(names, strings);
    }
    if (mapCount > 0) ds->swapArray16(ds, in + maps, 6 * mapCount, out + maps, pErrorCode);
    uprv_free(done);
    return U_SUCCESS(*pErrorCode) ? headerSize + total : 0;
}
