// UnicodeString: storage, sharing, aliasing, the open buffer, and the
// replace, compare, search and extract operations everything else uses.

#include "qel/unistr.h"

#include "foundation/cmemory.h"
#include "foundation/uinvchar.h"
#include "foundation/umutex.h"
#include "qel/utf16.h"
#include "foundation/uhash.h"
#include "qel/ustring.h"
#include "strings/unistr_impl.h"
#include "strings/ustr_cmp.h"
#include "strings/ustr_imp.h"

namespace impl = qel_unistr_impl;

namespace {

using impl::kMaxCapacity;

// Growth for a string of newLength units: a quarter more plus 128 units of
// slack, so that repeated appends are amortised; capped at kMaxCapacity.
inline int32_t grownCapacity(int32_t newLength) {
    // The sum is formed in 64 bits because a newLength near the int32_t limit would overflow once
    // the slack is added. For 100 units it gives 100 + 25 + 128 = 253.
    int64_t grow = (int64_t)newLength + newLength / 4 + 128;
    return grow > kMaxCapacity ? kMaxCapacity : (int32_t)grow;
}

// Overlap-safe copy of count units (count <= 0 does nothing).
inline void arrayCopy(const UChar *src, int32_t srcStart, UChar *dst, int32_t dstStart, int32_t count) {
    if (count > 0) {
        // Going through memmove lets callers shift text within one array, as doReplace, padLeading
        // and copyFrom do.
        uprv_memmove(dst + dstStart, src + srcStart, (size_t)count * sizeof(UChar));
    }
}

// True when [p, p + n) and [array, array + capacity) share memory.
inline bool overlaps(const UChar *p, int32_t n, const UChar *array, int32_t capacity) {
    // The addresses are compared as integers because ordering pointers into unrelated arrays has
    // no defined result. Both ranges are half-open, so text that starts exactly where the array
    // ends does not count as overlapping.
    uintptr_t a = (uintptr_t)p, b = (uintptr_t)array;
    return a < b + (uintptr_t)capacity * sizeof(UChar) && b < a + (uintptr_t)n * sizeof(UChar);
}

// The units of buffer before its first NUL within capacity (capacity when
// there is none): a writable alias or a released buffer of length -1.
inline int32_t unitsBeforeNul(const UChar *buffer, int32_t capacity) {
    // The limit is tested before the unit is read, so a buffer without a NUL is never read past
    // its capacity, and a capacity of 0 reads nothing.
    const UChar *p = buffer, *limit = buffer + capacity;
    while (p != limit && *p != 0) {
        ++p;
    }
    return (int32_t)(p - buffer);
}

// The arguments of a read-only alias: textLength -1 needs isTerminated,
// and a terminated alias must have its NUL at text[textLength].
inline bool isValidReadonlyAlias(UBool isTerminated, const UChar *text, int32_t textLength) {
    // The order of the tests matters: text[textLength] is read only once textLength is known to be
    // non-negative and the caller has promised a terminator.
    return !(textLength < -1 || (textLength == -1 && !isTerminated) ||
             (textLength >= 0 && isTerminated && text[textLength] != 0));
}

// A code point as one or two units; 0 units for a value outside 0..0x10FFFF.
inline int32_t toUnits(UChar32 c, UChar units[2]) {
    // The unsigned cast turns a negative value into a huge one, so it fails both range tests and
    // yields 0 units. A lone surrogate value passes as one unit. For example, 0x1F600 becomes
    // 0xD83D, 0xDE00 and returns 2.
    if ((uint32_t)c <= 0xffff) {
        units[0] = (UChar)c;
        return 1;
    }
    if ((uint32_t)c <= 0x10ffff) {
        units[0] = U16_LEAD(c);
        units[1] = U16_TRAIL(c);
        return 2;
    }
    return 0;
}

// The index in array of the match that find reports in the (pinned) range
// [start, start + length), -1 for none: the single-unit and code point
// searches of both directions.
template <typename Char>
inline int32_t findIn(const UChar *array, int32_t start, int32_t length, Char c,
                      UChar *(*find)(const UChar *, Char, int32_t)) {
    // An empty range, which is also what a bogus string pins to, is answered here without calling
    // find on its array.
    if (length == 0) {
        return -1;
    }
    // The search begins at array + start, but the result is measured from array, so callers get an
    // index into the whole string and not into the range.
    const UChar *match = find(array + start, c, length);
    return match == nullptr ? -1 : (int32_t)(match - array);
}

}  // namespace

U_NAMESPACE_BEGIN

/* ------------------------------------------------------------------ */
/* Replaceable                                                         */
/* ------------------------------------------------------------------ */

Replaceable::~Replaceable() {}

// A subclass that does not override this counts as having metadata; UnicodeString overrides it to
// return FALSE.
UBool Replaceable::hasMetaData() const { return TRUE; }

Replaceable *Replaceable::clone() const { return nullptr; }

UOBJECT_DEFINE_RTTI_IMPLEMENTATION(UnicodeString)

UnicodeString operator+(const UnicodeString &s1, const UnicodeString &s2) {
    // The total is computed in 64 bits and clamped, so two very long operands cannot wrap to a
    // small capacity. The clamped request is more than allocate accepts and leaves the result
    // bogus.
    int64_t capacity = (int64_t)s1.length() + s2.length() + 1;
    // A count of 0 makes this constructor reserve the capacity and leave the string empty, so both
    // appends can normally write into one allocation.
    UnicodeString result(capacity > INT32_MAX ? INT32_MAX : (int32_t)capacity, (UChar32)0, 0);
    return result.append(s1).append(s2);
}

int32_t UnicodeString::uLength(const UChar *s) { return s == nullptr ? 0 : u_strlen(s); }

/* ------------------------------------------------------------------ */
/* Storage                                                             */
/* ------------------------------------------------------------------ */

UBool UnicodeString::allocate(int32_t capacity) {
    // Sets up storage without releasing the old array and, on success, without setting the length.
    // The caller must have saved or released the old array first, because the heap fields and the
    // in-object buffer share one union. A negative capacity also ends up in the in-object buffer.
    if (capacity <= US_STACKBUF_SIZE) {
        fFlags = kShortString;
        return TRUE;
    }
    if (capacity <= kMaxCapacity) {
        // One block: the reference count, then the units, with room for at
        // least one unit beyond the request (for callers that terminate).
        size_t size = (4 + 2 * ((size_t)capacity + 1) + 15) & ~(size_t)15;
        // The size is rounded up to a multiple of 16 bytes and the spare units are counted as
        // capacity. A request for 100 units gives (4 + 202 + 15) & ~15 = 208 bytes, which is a
        // capacity of (208 - 4) / 2 = 102.
        int32_t *block = static_cast<int32_t *>(uprv_malloc(size));
        if (block != nullptr) {
            *block = 1;
            // The units begin right after the 32-bit count, so stepping back one int32_t from
            // fArray finds both the count and the address to free.
            fUnion.fFields.fArray = reinterpret_cast<UChar *>(block + 1);
            fUnion.fFields.fCapacity = (int32_t)((size - 4) / 2);
            fFlags = kLongString;
            return TRUE;
        }
    }
    // Reached when the request is too large or malloc fails. The old array pointer is overwritten
    // here, so a caller that still has to release that array must have kept its own copy.
    fShortLength = 0;
    fUnion.fFields.fArray = nullptr;
    fUnion.fFields.fCapacity = 0;
    fFlags = kIsBogus;
    return FALSE;
}

// Valid only while kRefCounted is set; for in-object text or an alias there is no count in front
// of the units.
void UnicodeString::addRef() { umtx_atomic_inc(reinterpret_cast<int32_t *>(fUnion.fFields.fArray) - 1); }

// Returns the count after the decrement, so 0 tells the caller that it held the last reference and
// must free the block.
int32_t UnicodeString::removeRef() { return umtx_atomic_dec(reinterpret_cast<int32_t *>(fUnion.fFields.fArray) - 1); }

int32_t UnicodeString::refCount() const {
    // An acquire load pairs with the full-barrier increment and decrement;
    // it is asked on every in-place write, so it takes no lock.
    return __atomic_load_n(reinterpret_cast<int32_t *>(fUnion.fFields.fArray) - 1, __ATOMIC_ACQUIRE);
}

void UnicodeString::releaseArray() {
    // Only a counted block is ever freed; aliased buffers stay with their owner. The fields and
    // flags are left as they were, so the caller must overwrite them before the string is used or
    // released again.
    if ((fFlags & kRefCounted) && removeRef() == 0) {
        uprv_free(reinterpret_cast<int32_t *>(fUnion.fFields.fArray) - 1);
    }
}

UBool UnicodeString::isBufferWritable() const {
    // In-object text and writable aliases pass without a count. A counted block passes only with a
    // single owner, because a write would otherwise show up in the strings that share it.
    return !(fFlags & (kOpenGetBuffer | kIsBogus | kBufferIsReadonly)) &&
           (!(fFlags & kRefCounted) || refCount() == 1);
}

// Makes the array privately writable with room for newCapacity units, returning FALSE if the
// string is bogus or open, or if memory runs out, which also makes it bogus. With doCopyArray
// FALSE, moving to new storage resets the length to 0, while the early success return leaves the
// length alone, so such callers must set the length themselves.
UBool UnicodeString::cloneArrayIfNeeded(int32_t newCapacity, int32_t growCapacity, UBool doCopyArray,
                                        int32_t **pBufferToDelete, UBool forceClone) {
    // The default of -1 asks for the present capacity, so a caller that only wants to write in
    // place gets a copy only when the array is read-only or shared.
    if (newCapacity == -1) {
        newCapacity = getCapacity();
    }
    if (fFlags & (kIsBogus | kOpenGetBuffer)) {
        return FALSE;
    }
    // The present array is kept only if it is not read-only, has no other owner and is large
    // enough. A writable alias therefore keeps taking writes in the caller's buffer until more
    // room is needed.
    if (!forceClone && !(fFlags & kBufferIsReadonly) && (!(fFlags & kRefCounted) || refCount() <= 1) &&
        newCapacity <= getCapacity()) {
        return TRUE;
    }
    // A negative growCapacity means that no slack is wanted.
    if (growCapacity < 0) {
        growCapacity = newCapacity;
    } else if (newCapacity <= US_STACKBUF_SIZE && growCapacity > US_STACKBUF_SIZE) {
        // Slack alone must not push a short text onto the heap, so growth stops at the in-object
        // buffer whenever the required capacity fits there.
        growCapacity = US_STACKBUF_SIZE;
    }

    UChar oldStackBuffer[US_STACKBUF_SIZE];
    UChar *oldArray;
    uint8_t flags = fFlags;
    int32_t oldLength = length();
    if (flags & kUsingStackBuffer) {
        if (doCopyArray && growCapacity > US_STACKBUF_SIZE) {
            // The union is about to hold heap fields: save the units first.
            arrayCopy(fUnion.fStackBuffer, 0, oldStackBuffer, 0, oldLength);
            oldArray = oldStackBuffer;
        } else {
            // Either the text stays in the object, where the later copy onto itself changes
            // nothing, or the caller did not ask for the contents and has to save them itself if
            // it needs them, as doReplace does.
            oldArray = fUnion.fStackBuffer;
        }
    } else {
        oldArray = fUnion.fFields.fArray;
    }
    // Read before allocate() changes the flags and the union, since the failure path below needs
    // the old value.
    int32_t oldCapacity = getCapacity();

    // The generous size is tried first, then the bare minimum, so a shortage of memory costs the
    // slack before it costs the string.
    if (allocate(growCapacity) || (newCapacity < growCapacity && allocate(newCapacity))) {
        if (doCopyArray) {
            int32_t minLength = oldLength;
            // A capacity below the old length would cut the text off here; getBuffer raises its
            // request to avoid that.
            if (minLength > getCapacity()) {
                minLength = getCapacity();
            }
            arrayCopy(oldArray, 0, getArrayStart(), 0, minLength);
            setLength(minLength);
        } else {
            setLength(0);
        }
        // The saved flags decide, because fFlags and fArray already describe the new storage. For
        // the same reason the count is reached through oldArray and not through releaseArray().
        if (flags & kRefCounted) {
            int32_t *pRefCount = reinterpret_cast<int32_t *>(oldArray) - 1;
            if (umtx_atomic_dec(pRefCount) == 0) {
                if (pBufferToDelete == nullptr) {
                    uprv_free(pRefCount);
                } else {
                    // The caller still reads from the old block (its source
                    // may lie in it) and frees it when done.
                    *pBufferToDelete = pRefCount;
                }
            }
        }
        return TRUE;
    }
    // Both allocations failed: put the old array back so that setToBogus
    // releases it properly.
    if (!(flags & kUsingStackBuffer)) {
        // allocate() has cleared these fields. Without restoring them, the releaseArray() inside
        // setToBogus would look for the reference count in front of a null pointer.
        fUnion.fFields.fArray = oldArray;
        fUnion.fFields.fCapacity = oldCapacity;
    }
    fFlags = flags;
    setToBogus();
    return FALSE;
}

/* ------------------------------------------------------------------ */
/* Construction                                                        */
/* ------------------------------------------------------------------ */

UnicodeString::UnicodeString(int32_t capacity, UChar32 c, int32_t count) : fShortLength(0), fFlags(0) {
    // With nothing valid to repeat, the constructor only reserves storage, and the length stays 0
    // from the initializer.
    if (count <= 0 || (uint32_t)c > 0x10ffff) {
        allocate(capacity);
        return;
    }
    int32_t unitCount = U16_LENGTH(c);
    // The product needs 64 bits: 0x40000000 supplementary code points take 0x80000000 units, one
    // more than int32_t can hold.
    int64_t needed = (int64_t)count * unitCount;
    if (needed > kMaxCapacity) {
        allocate(INT32_MAX);  // cannot be represented: bogus
        return;
    }
    // The capacity is a minimum request, so it is raised when the filled text needs more.
    if (capacity < (int32_t)needed) {
        capacity = (int32_t)needed;
    }
    if (allocate(capacity)) {
        UChar *array = getArrayStart();
        if (unitCount == 1) {
            for (int32_t i = 0; i < count; ++i) {
                array[i] = (UChar)c;
            }
        } else {
            UChar lead = U16_LEAD(c), trail = U16_TRAIL(c);
            for (int32_t i = 0; i < (int32_t)needed; i += 2) {
                array[i] = lead;
                array[i + 1] = trail;
            }
        }
        // The length is set only after allocate() succeeded; on failure the string stays bogus
        // with length 0.
        setLength((int32_t)needed);
    }
}

UnicodeString::UnicodeString(UChar ch) : fShortLength(1), fFlags(kShortString) { fUnion.fStackBuffer[0] = ch; }

UnicodeString::UnicodeString(UChar32 ch) : fShortLength(0), fFlags(kShortString) {
    // A surrogate value is stored as it is. A value that is negative or above 0x10ffff matches
    // neither branch and leaves an empty string, not a bogus one.
    if ((uint32_t)ch <= 0xffff) {
        fUnion.fStackBuffer[0] = (UChar)ch;
        fShortLength = 1;
    } else if ((uint32_t)ch <= 0x10ffff) {
        fUnion.fStackBuffer[0] = U16_LEAD(ch);
        fUnion.fStackBuffer[1] = U16_TRAIL(ch);
        fShortLength = 2;
    }
}

UnicodeString::UnicodeString(const UChar *text) : fShortLength(0), fFlags(kShortString) {
    // The string is already a valid empty short string, which doReplace requires. The length -1
    // makes it count up to the NUL, and a null text leaves the string empty.
    doReplace(0, 0, text, 0, -1);
}

UnicodeString::UnicodeString(const UChar *text, int32_t textLength) : fShortLength(0), fFlags(kShortString) {
    doReplace(0, 0, text, 0, textLength);
}

UnicodeString::UnicodeString(UBool isTerminated, const UChar *text, int32_t textLength)
    : fShortLength(0), fFlags(kReadonlyAlias) {
    // The text is not copied, so the caller must keep it alive and unchanged for as long as this
    // string, or a fast copy of it, refers to it. A null text gives an ordinary empty string,
    // while inconsistent arguments give a bogus one.
    if (text == nullptr) {
        setToEmpty();
    } else if (!isValidReadonlyAlias(isTerminated, text, textLength)) {
        setToBogus();
    } else {
        if (textLength == -1) {
            textLength = uLength(text);
        }
        // A terminated alias counts its NUL as capacity, which lets getTerminatedBuffer return it
        // without a copy: three units and a NUL give length 3 and capacity 4. The const is cast
        // away only for storage; the read-only flag makes cloneArrayIfNeeded copy before a write.
        setArray(const_cast<UChar *>(text), textLength,
                 isTerminated && textLength < INT32_MAX ? textLength + 1 : textLength);
    }
}

UnicodeString::UnicodeString(UChar *buffer, int32_t buffLength, int32_t buffCapacity)
    : fShortLength(0), fFlags(kWritableAlias) {
    // Changes go straight into the caller's buffer while they fit in buffCapacity. Once the text
    // needs more, the string moves to its own storage and the buffer no longer follows it.
    if (buffer == nullptr) {
        setToEmpty();
    } else if (buffLength < -1 || buffCapacity < 0 || buffLength > buffCapacity) {
        setToBogus();
    } else {
        if (buffLength == -1) {
            // With length -1 the capacity bounds the search, so the buffer need not contain a NUL.
            buffLength = unitsBeforeNul(buffer, buffCapacity);
        }
        setArray(buffer, buffLength, buffCapacity);
    }
}

UnicodeString::UnicodeString(const char *src, int32_t length, EInvariant) : fShortLength(0), fFlags(kShortString) {
    if (src == nullptr) {
        return;
    }
    if (length < 0) {
        size_t n = strlen(src);
        // An oversized length is cut to one more than allocate() accepts. That keeps it within
        // int32_t and still makes the string bogus instead of silently truncating the text.
        length = n > (size_t)kMaxCapacity ? kMaxCapacity + 1 : (int32_t)n;
    }
    // Nothing needs preserving, hence doCopyArray FALSE. If the allocation fails, the string is
    // already bogus and stays that way.
    if (cloneArrayIfNeeded(length, length, FALSE)) {
        u_charsToUChars(src, getArrayStart(), length);
        setLength(length);
    }
}

UnicodeString::UnicodeString(const UnicodeString &that) : Replaceable(), fShortLength(0), fFlags(kShortString) {
    // copyFrom inspects the flags of its destination to find an old block to release, so the
    // initializers must first make this a valid empty string.
    copyFrom(that);
}

UnicodeString::UnicodeString(const UnicodeString &that, int32_t srcStart)
    : Replaceable(), fShortLength(0), fFlags(kShortString) {
    setTo(that, srcStart);
}

UnicodeString::UnicodeString(const UnicodeString &that, int32_t srcStart, int32_t srcLength)
    : Replaceable(), fShortLength(0), fFlags(kShortString) {
    setTo(that, srcStart, srcLength);
}

Replaceable *UnicodeString::clone() const {
    UnicodeString *copy = new UnicodeString(*this);
    // Cloning a bogus string returns a bogus object, not null. Null is returned when a string that
    // is not bogus could not be copied, which includes one whose buffer is open, because copyFrom
    // makes such a copy bogus.
    if (copy != nullptr && copy->isBogus() && !isBogus()) {
        // The deep copy of an alias ran out of memory.
        delete copy;
        copy = nullptr;
    }
    return copy;
}

UnicodeString::~UnicodeString() { releaseArray(); }

/* ------------------------------------------------------------------ */
/* Assignment and state                                                */
/* ------------------------------------------------------------------ */

UnicodeString &UnicodeString::operator=(const UnicodeString &src) { return copyFrom(src); }

// Unlike plain assignment, this lets a read-only alias stay an alias, so the result depends on the
// lifetime of the same external text.
UnicodeString &UnicodeString::fastCopyFrom(const UnicodeString &src) { return copyFrom(src, TRUE); }

UnicodeString &UnicodeString::copyFrom(const UnicodeString &src, UBool fastCopy) {
    // Self-assignment returns early, so that a string with an open buffer, for example, is not
    // made bogus by the next test.
    if (this == &src) {
        return *this;
    }
    if (src.isBogus() || (src.fFlags & kOpenGetBuffer)) {
        // A bogus source, or one whose buffer is being written, has no
        // contents that could be copied.
        setToBogus();
        return *this;
    }
    // The source may be a view of this string's own array (a tempSubString
    // of it): the old block is released only after the copy, as doReplace
    // does, and such a view is copied deeply even by fastCopyFrom, since an
    // alias of it would outlive the block (or, in the object, be overwritten
    // by the heap fields of the union).
    int32_t *oldBlock = (fFlags & kRefCounted) ? reinterpret_cast<int32_t *>(fUnion.fFields.fArray) - 1 : nullptr;
    // Length and flags are taken before this string changes, because the branches below test them
    // after the destination may have been modified.
    int32_t srcLength = src.length();
    uint8_t srcFlags = src.fFlags;
    if (srcLength == 0) {
        setToEmpty();
        srcFlags = kShortString;
    } else if (srcFlags == kReadonlyAlias && fastCopy && (fFlags & (kUsingStackBuffer | kRefCounted)) &&
               overlaps(src.fUnion.fFields.fArray, srcLength, getArrayStart(), getCapacity())) {
        fastCopy = FALSE;
    }
    if (srcLength > 0) {
        // The cases match complete flag values, not single bits. Bogus and open sources were
        // turned away above, so what reaches the default case is a writable alias or a read-only
        // alias that needs a deep copy.
        switch (srcFlags) {
        case kShortString:
            fFlags = kShortString;
            arrayCopy(src.fUnion.fStackBuffer, 0, fUnion.fStackBuffer, 0, srcLength);
            fShortLength = (int8_t)srcLength;
            break;
        case kLongString:
            // The new reference is taken before the old block is dropped at the end. If both
            // strings already share one block, a count of 2 goes to 3 and back to 2, and never
            // touches 0.
            const_cast<UnicodeString &>(src).addRef();
            fUnion.fFields.fArray = src.fUnion.fFields.fArray;
            fUnion.fFields.fCapacity = src.fUnion.fFields.fCapacity;
            setLength(srcLength);
            fFlags = src.fFlags;
            break;
        case kReadonlyAlias:
            // Only a fast copy keeps pointing at the external text. Otherwise control falls
            // through to the deep copy, so that an assigned string can outlive that text.
            if (fastCopy) {
                fUnion.fFields.fArray = src.fUnion.fFields.fArray;
                fUnion.fFields.fCapacity = src.fUnion.fFields.fCapacity;
                setLength(srcLength);
                fFlags = kReadonlyAlias;
                break;
            }
            U_FALLTHROUGH;
        default: {  // writable alias: the caller's buffer is not ours to share
            // Read the source before allocate() rewrites the union: the
            // source may lie in this string's in-object buffer.
            const UChar *srcArray = src.getArrayStart();
            // The copy gets no growth slack. If the allocation fails, allocate() has already made
            // this string bogus, and the old block is still released below.
            if (allocate(srcLength)) {
                arrayCopy(srcArray, 0, getArrayStart(), 0, srcLength);
                setLength(srcLength);
            }
            break;
        }
        }
    }
    // The count is reached through the saved pointer because the fields now describe the new
    // contents, so releaseArray() would act on the wrong array.
    if (oldBlock != nullptr && umtx_atomic_dec(oldBlock) == 0) {
        uprv_free(oldBlock);
    }
    return *this;
}

UnicodeString &UnicodeString::setTo(UBool isTerminated, const UChar *text, int32_t textLength) {
    // While a caller holds the pointer from getBuffer, the array must not be replaced under it, so
    // the call is ignored.
    if (fFlags & kOpenGetBuffer) {
        return *this;
    }
    if (text == nullptr) {
        releaseArray();
        setToEmpty();
        return *this;
    }
    if (!isValidReadonlyAlias(isTerminated, text, textLength)) {
        setToBogus();
        return *this;
    }
    releaseArray();
    if (textLength == -1) {
        textLength = uLength(text);
    }
    setArray(const_cast<UChar *>(text), textLength,
             isTerminated && textLength < INT32_MAX ? textLength + 1 : textLength);
    fFlags = kReadonlyAlias;
    return *this;
}

UnicodeString &UnicodeString::setTo(UChar *buffer, int32_t buffLength, int32_t buffCapacity) {
    // As in the read-only overload, an open buffer makes this a no-op that reports nothing.
    if (fFlags & kOpenGetBuffer) {
        return *this;
    }
    if (buffer == nullptr) {
        releaseArray();
        setToEmpty();
        return *this;
    }
    if (buffLength < -1 || buffCapacity < 0 || buffLength > buffCapacity) {
        setToBogus();
        return *this;
    }
    if (buffLength == -1) {
        buffLength = unitsBeforeNul(buffer, buffCapacity);
    }
    releaseArray();
    setArray(buffer, buffLength, buffCapacity);
    fFlags = kWritableAlias;
    return *this;
}

void UnicodeString::setToBogus() {
    // The release must come first because it finds the block through the fields and flags that the
    // next lines clear.
    releaseArray();
    fShortLength = 0;
    fUnion.fFields.fArray = nullptr;
    fUnion.fFields.fCapacity = 0;
    fFlags = kIsBogus;
}

void UnicodeString::unBogus() {
    // Strings that are not bogus keep their contents, so this can be called without testing the
    // state first.
    if (fFlags & kIsBogus) {
        setToEmpty();
    }
}

UnicodeString &UnicodeString::setCharAt(int32_t offset, UChar c) {
    int32_t len = length();
    // An empty string has no unit to set and stays unchanged. Any other string gets a private
    // array first, so strings that share the text do not see the write.
    if (len > 0 && cloneArrayIfNeeded()) {
        // An offset out of range is pinned, not rejected: on a string of length 3, offset 9 writes
        // index 2 and offset -4 writes index 0.
        if (offset < 0) {
            offset = 0;
        } else if (offset >= len) {
            offset = len - 1;
        }
        getArrayStart()[offset] = c;
    }
    return *this;
}

/* ------------------------------------------------------------------ */
/* The open buffer                                                     */
/* ------------------------------------------------------------------ */

UChar *UnicodeString::getBuffer(int32_t minCapacity) {
    // The contents are kept: a private copy is never made shorter than the text.
    if (minCapacity >= 0 && minCapacity < length()) {
        minCapacity = length();
    }
    // The value -1 asks for the present capacity, and anything lower is refused with null. Null
    // also comes back for a bogus or already open string, so the buffer can be opened only once at
    // a time.
    if (minCapacity >= -1 && cloneArrayIfNeeded(minCapacity)) {
        // From here until releaseBuffer the modifying methods refuse to work, because
        // cloneArrayIfNeeded, isBufferWritable and doReplace all test this flag. The stored length
        // drops to 0, so the caller must remember how much text there is and hand the length back.
        fFlags |= kOpenGetBuffer;
        fShortLength = 0;
        return getArrayStart();
    }
    return nullptr;
}

void UnicodeString::releaseBuffer(int32_t newLength) {
    // Without an open buffer, or with a length below -1, nothing happens; in the second case the
    // buffer stays open.
    if ((fFlags & kOpenGetBuffer) && newLength >= -1) {
        int32_t capacity = getCapacity();
        if (newLength == -1) {
            newLength = unitsBeforeNul(getArrayStart(), capacity);
        } else if (newLength > capacity) {
            // The length is pinned to what the array can hold, so a caller's overestimate cannot
            // make later reads run past the storage.
            newLength = capacity;
        }
        setLength(newLength);
        fFlags &= ~kOpenGetBuffer;
    }
}

const UChar *UnicodeString::getTerminatedBuffer() {
    if (fFlags & (kIsBogus | kOpenGetBuffer)) {
        return nullptr;
    }
    UChar *array = getArrayStart();
    int32_t len = length();
    // The terminator goes at index len, which is inside the array only if there is at least one
    // unit of spare capacity.
    if (len < getCapacity()) {
        if (fFlags & kBufferIsReadonly) {
            // A terminated read-only alias already ends with its NUL.
            if (array[len] == 0) {
                return array;
            }
        } else if (!(fFlags & kRefCounted) || refCount() == 1) {
            // The NUL lies beyond the length and so does not change the text, but for a writable
            // alias it is written into the caller's buffer. A block with other owners is not
            // touched and is copied below.
            array[len] = 0;
            return array;
        }
    }
    // One extra unit is requested for the NUL, and the limit test keeps that request within the
    // maximum. If memory runs out, the result is null and the string has become bogus.
    if (len < kMaxCapacity && cloneArrayIfNeeded(len + 1)) {
        array = getArrayStart();
        array[len] = 0;
        return array;
    }
    return nullptr;
}

/* ------------------------------------------------------------------ */
/* Replacement                                                         */
/* ------------------------------------------------------------------ */

UnicodeString &UnicodeString::doReplace(int32_t start, int32_t length, const UnicodeString &src, int32_t srcStart,
                                        int32_t srcLength) {
    // A bogus source acts as empty text, so the addressed range is still removed.
    if (!src.isBogus()) {
        src.pinIndices(srcStart, srcLength);
        return doReplace(start, length, src.getArrayStart(), srcStart, srcLength);
    }
    return doReplace(start, length, nullptr, 0, 0);
}

UnicodeString &UnicodeString::doReplace(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                                        int32_t srcLength) {
    // A bogus string stays bogus through any replacement until it is explicitly reset, and an open
    // buffer belongs to the caller for now.
    if (fFlags & (kIsBogus | kOpenGetBuffer)) {
        return *this;
    }
    int32_t oldLength = this->length();

    // Removing a prefix or a suffix of a read-only alias needs no copy.
    if ((fFlags & kBufferIsReadonly) && srcLength == 0) {
        if (start == 0) {
            // Removing a prefix just moves the window: taking 2 units off a 5-unit alias advances
            // fArray by 2 and leaves length 3. The capacity shrinks by the same amount, so the end
            // of the window stays where it was.
            pinIndex(length);
            fUnion.fFields.fArray += length;
            fUnion.fFields.fCapacity -= length;
            setLength(oldLength - length);
            return *this;
        }
        pinIndex(start);
        // Tests whether the range reaches the end of the text. Subtracting on the right avoids
        // start + length, which could overflow when a caller passes a huge length to mean
        // everything up to the end.
        if (length >= oldLength - start) {
            setLength(start);
            // The capacity is cut to the new length because the unit after it is now removed text
            // and not a terminator.
            fUnion.fFields.fCapacity = start;
            return *this;
        }
    }

    // A null source means plain removal, whatever start and length came with it.
    if (srcChars == nullptr) {
        srcStart = srcLength = 0;
    } else if (srcLength < 0) {
        srcLength = uLength(srcChars + srcStart);
    }

    int32_t newLength;
    // Starting at or after the end is an append. There is nothing to remove there, so the length
    // argument is ignored.
    if (start >= oldLength) {
        if (srcLength == 0) {
            return *this;
        }
        // Comparing against the remaining room avoids computing oldLength + srcLength before it is
        // known to fit in int32_t.
        if (srcLength > kMaxCapacity - oldLength) {
            setToBogus();
            return *this;
        }
        newLength = oldLength + srcLength;
        // Appending to an owned buffer with room touches only the new units.
        // The source may be this string's own text: it lies before the
        // destination and is not overwritten.
        if (newLength <= getCapacity() && isBufferWritable()) {
            UChar *dest = getArrayStart() + oldLength;
            const UChar *src = srcChars + srcStart;
            if (srcLength <= 4) {
                // Single characters are the common case: no library call.
                for (int32_t i = 0; i < srcLength; ++i) {
                    dest[i] = src[i];
                }
            } else {
                arrayCopy(src, 0, dest, 0, srcLength);
            }
            setLength(newLength);
            return *this;
        }
        // No room, or the array is not ours to write: the general path below handles this as an
        // insertion at the exact end.
        start = oldLength;
        length = 0;
    } else {
        pinIndices(start, length);
        // Returning early spares a shared or read-only string a needless private copy.
        if (length == 0 && srcLength == 0) {
            return *this;
        }
        // This is first the length left after the removal; the source is added only once the limit
        // test shows that it fits.
        newLength = oldLength - length;
        if (srcLength > kMaxCapacity - newLength) {
            setToBogus();
            return *this;
        }
        newLength += srcLength;
    }

    // A source inside this string's buffer would be overwritten by the
    // suffix move below or, for in-object text, by the heap fields of the
    // union: replace from a private copy instead.
    if (srcLength > 0 && overlaps(srcChars + srcStart, srcLength, getArrayStart(), getCapacity())) {
        UnicodeString copy(srcChars + srcStart, srcLength);
        if (copy.isBogus()) {
            setToBogus();
            return *this;
        }
        // The copy has its own storage, so the nested call finds no overlap and the recursion goes
        // one level deep.
        return doReplace(start, length, copy.getArrayStart(), 0, srcLength);
    }

    UChar oldStackBuffer[US_STACKBUF_SIZE];
    UChar *oldArray;
    // The call below passes doCopyArray FALSE, so it does not save in-object text. That text has
    // to be put aside here whenever the result is too long for the object and the heap fields will
    // overwrite it.
    if ((fFlags & kUsingStackBuffer) && newLength > US_STACKBUF_SIZE) {
        arrayCopy(fUnion.fStackBuffer, 0, oldStackBuffer, 0, oldLength);
        oldArray = oldStackBuffer;
    } else {
        oldArray = getArrayStart();
    }

    int32_t *bufferToDelete = nullptr;
    // The old text is not copied by this call, because it is moved below in two pieces around the
    // gap. If this string was the last owner of its old block, that block comes back in
    // bufferToDelete, still readable.
    if (!cloneArrayIfNeeded(newLength, grownCapacity(newLength), FALSE, &bufferToDelete)) {
        return *this;
    }
    UChar *newArray = getArrayStart();
    // New storage receives the prefix and the suffix separately. Replacing 3 units at index 2 of
    // an 8-unit text by 1 unit copies indexes 0 and 1, then moves the 3 units from index 5 to
    // index 3, for a new length of 6.
    if (newArray != oldArray) {
        arrayCopy(oldArray, 0, newArray, 0, start);
        arrayCopy(oldArray, start + length, newArray, start + srcLength, oldLength - (start + length));
    } else if (length != srcLength) {
        // In place, the prefix is already right, and the suffix moves only when the sizes differ.
        // It must move before the source is written, or a longer replacement would overwrite its
        // first units.
        arrayCopy(oldArray, start + length, oldArray, start + srcLength, oldLength - (start + length));
    }
    arrayCopy(srcChars, srcStart, newArray, start, srcLength);
    setLength(newLength);
    // The block is freed only now because the prefix and suffix were still being read from it.
    if (bufferToDelete != nullptr) {
        uprv_free(bufferToDelete);
    }
    return *this;
}

UnicodeString &UnicodeString::append(UChar32 c) {
    UChar units[2];
    int32_t n = toUnits(c, units);
    // An invalid code point appends nothing and leaves the string as it was.
    return n == 0 ? *this : doReplace(length(), 0, units, 0, n);
}

UnicodeString &UnicodeString::replace(int32_t start, int32_t length, UChar32 c) {
    UChar units[2];
    // An invalid code point yields 0 units, so the range is removed and nothing takes its place.
    return doReplace(start, length, units, 0, toUnits(c, units));
}

void UnicodeString::handleReplaceBetween(int32_t start, int32_t limit, const UnicodeString &text) {
    int32_t length = pinBetween(start, limit);
    doReplace(start, length, text, 0, text.length());
}

UBool UnicodeString::hasMetaData() const { return FALSE; }

void UnicodeString::copy(int32_t start, int32_t limit, int32_t dest) {
    int32_t n = pinBetween(start, limit);
    if (n == 0) {
        return;
    }
    // The range is taken out to a temporary buffer first, so dest may lie anywhere, even inside
    // the range. If the buffer cannot be allocated, the string is left unchanged.
    UChar *text = static_cast<UChar *>(uprv_malloc(sizeof(UChar) * (size_t)n));
    if (text != nullptr) {
        doExtract(start, n, text, 0);
        doReplace(dest, 0, text, 0, n);
        uprv_free(text);
    }
}

UnicodeString &UnicodeString::findAndReplace(int32_t start, int32_t length, const UnicodeString &oldText,
                                             int32_t oldStart, int32_t oldLength, const UnicodeString &newText,
                                             int32_t newStart, int32_t newLength) {
    if (isBogus() || oldText.isBogus() || newText.isBogus()) {
        return *this;
    }
    pinIndices(start, length);
    oldText.pinIndices(oldStart, oldLength);
    newText.pinIndices(newStart, newLength);
    // Empty search text gives nothing to replace. Stopping here also means that each pass of the
    // loop consumes at least one unit of the original range.
    if (oldLength == 0) {
        return *this;
    }
    while (length > 0 && length >= oldLength) {
        int32_t pos = indexOf(oldText, oldStart, oldLength, start, length);
        if (pos < 0) {
            break;
        }
        doReplace(pos, oldLength, newText, newStart, newLength);
        if (isBogus()) {
            break;  // out of memory: the positions below no longer apply
        }
        // The window shrinks to what follows the match, and the replacement is not searched again.
        // Replacing X by YY in aXbXc finds pos 1, so length becomes 5 - 2 = 3 and start becomes 3,
        // which covers bXc in aYYbXc.
        length -= pos + oldLength - start;
        start = pos + newLength;
    }
    return *this;
}

UBool UnicodeString::padLeading(int32_t targetLength, UChar padChar) {
    int32_t oldLength = length();
    // FALSE means that no padding was done: either the text is already long enough, or storage
    // could not be had.
    if (oldLength >= targetLength || !cloneArrayIfNeeded(targetLength)) {
        return FALSE;
    }
    UChar *array = getArrayStart();
    int32_t start = targetLength - oldLength;
    // The two ranges may overlap, which arrayCopy allows. From length 3 to target 5, the text
    // moves to index 2 and the loop then fills indexes 1 and 0.
    arrayCopy(array, 0, array, start, oldLength);
    while (--start >= 0) {
        array[start] = padChar;
    }
    setLength(targetLength);
    return TRUE;
}

UBool UnicodeString::padTrailing(int32_t targetLength, UChar padChar) {
    int32_t oldLength = length();
    if (oldLength >= targetLength || !cloneArrayIfNeeded(targetLength)) {
        return FALSE;
    }
    UChar *array = getArrayStart();
    // The text stays where it is; only the units from the old length up to the target are filled.
    for (int32_t i = oldLength; i < targetLength; ++i) {
        array[i] = padChar;
    }
    setLength(targetLength);
    return TRUE;
}

UnicodeString &UnicodeString::doReverse(int32_t start, int32_t length) {
    // A private array is obtained before any pointers are taken, since cloning may move the text.
    if (this->length() <= 1 || !cloneArrayIfNeeded()) {
        return *this;
    }
    pinIndices(start, length);
    if (length <= 1) {
        return *this;
    }
    UChar *left = getArrayStart() + start;
    UChar *right = left + length - 1;
    UBool hasSurrogate = FALSE;
    while (left < right) {
        UChar a = *left, b = *right;
        // The middle unit of an odd range is not examined, but no pair is missed: the other half
        // of a pair lies next to it and is swapped and tested.
        hasSurrogate |= (UBool)(U16_IS_SURROGATE(a) || U16_IS_SURROGATE(b));
        *left++ = b;
        *right-- = a;
    }
    if (hasSurrogate) {
        // Unit reversal turned each pair into trail, lead: swap them back.
        left = getArrayStart() + start;
        right = left + length - 1;
        while (left < right) {
            // Within the range, trail followed by lead can only come from a pair that stood in the
            // right order before, so unpaired surrogates are left alone. The sequence 0xD83D,
            // 0xDE00, a becomes a, 0xDE00, 0xD83D and is then repaired to a, 0xD83D, 0xDE00.
            if (U16_IS_TRAIL(left[0]) && U16_IS_LEAD(left[1])) {
                UChar t = left[0];
                left[0] = left[1];
                left[1] = t;
                left += 2;
            } else {
                ++left;
            }
        }
    }
    return *this;
}

/* ------------------------------------------------------------------ */
/* Reading                                                             */
/* ------------------------------------------------------------------ */

int32_t UnicodeString::getLength() const { return length(); }

UChar UnicodeString::getCharAt(int32_t offset) const { return charAt(offset); }

UChar32 UnicodeString::getChar32At(int32_t offset) const { return char32At(offset); }

UChar32 UnicodeString::char32At(int32_t offset) const {
    int32_t len = length();
    // One unsigned comparison rejects negative offsets and those at or past the end, and with them
    // every offset into an empty string.
    if ((uint32_t)offset >= (uint32_t)len) {
        return kInvalidUChar;
    }
    const UChar *array = getArrayStart();
    UChar32 c = array[offset];
    // Either half of a pair gives the whole code point: for a pair at indexes 4 and 5, both
    // offsets return the same value. An unpaired surrogate is returned as it is.
    if (U16_IS_LEAD(c)) {
        if (offset + 1 < len && U16_IS_TRAIL(array[offset + 1])) {
            c = U16_GET_SUPPLEMENTARY(c, array[offset + 1]);
        }
    } else if (U16_IS_TRAIL(c)) {
        if (offset > 0 && U16_IS_LEAD(array[offset - 1])) {
            c = U16_GET_SUPPLEMENTARY(array[offset - 1], c);
        }
    }
    return c;
}

int32_t UnicodeString::getChar32Start(int32_t offset) const {
    if ((uint32_t)offset < (uint32_t)length()) {
        const UChar *array = getArrayStart();
        // Only a trail unit directly after a lead unit steps back, so a pair at 4 and 5 gives 4
        // for both offsets. An offset out of range returns 0.
        if (offset > 0 && U16_IS_TRAIL(array[offset]) && U16_IS_LEAD(array[offset - 1])) {
            --offset;
        }
        return offset;
    }
    return 0;
}

int32_t UnicodeString::getChar32Limit(int32_t offset) const {
    int32_t len = length();
    if ((uint32_t)offset < (uint32_t)len) {
        const UChar *array = getArrayStart();
        // The trail half is tested first, so a pair at 4 and 5 gives 6 from either offset. Unlike
        // getChar32Start, an offset out of range returns the length.
        if (offset > 0 && U16_IS_TRAIL(array[offset]) && U16_IS_LEAD(array[offset - 1])) {
            return offset + 1;
        }
        if (U16_IS_LEAD(array[offset]) && offset + 1 < len && U16_IS_TRAIL(array[offset + 1])) {
            return offset + 2;
        }
        return offset + 1;
    }
    return len;
}

int32_t UnicodeString::moveIndex32(int32_t index, int32_t delta) const {
    int32_t len = length();
    if (index < 0) {
        index = 0;
    } else if (index > len) {
        index = len;
    }
    const UChar *array = getArrayStart();
    if (delta > 0) {
        // Each step passes one unit, or two for a complete pair, and the walk ends quietly at the
        // text's end if delta is too large. Starting on the trail half of a pair counts that half
        // as one step.
        while (delta > 0 && index < len) {
            if (U16_IS_LEAD(array[index++]) && index < len && U16_IS_TRAIL(array[index])) {
                ++index;
            }
            --delta;
        }
    } else {
        // Mirrors the forward walk, looking at the unit before index each time. A delta of 0 also
        // arrives here, skips the loop and returns the pinned index.
        while (delta < 0 && index > 0) {
            if (U16_IS_TRAIL(array[--index]) && index > 0 && U16_IS_LEAD(array[index - 1])) {
                --index;
            }
            ++delta;
        }
    }
    return index;
}

int32_t UnicodeString::countChar32(int32_t start, int32_t length) const {
    pinIndices(start, length);
    return u_countChar32(getArrayStart() + start, length);
}

UBool UnicodeString::hasMoreChar32Than(int32_t start, int32_t length, int32_t number) const {
    pinIndices(start, length);
    return u_strHasMoreChar32Than(getArrayStart() + start, length, number);
}

void UnicodeString::doExtract(int32_t start, int32_t length, UChar *dst, int32_t dstStart) const {
    pinIndices(start, length);
    const UChar *array = getArrayStart();
    // There is no capacity argument, so dst must have room for the pinned length. Text that is
    // already in the right place is not copied.
    if (length > 0 && array + start != dst + dstStart) {
        arrayCopy(array, start, dst, dstStart, length);
    }
}

int32_t UnicodeString::extract(UChar *dest, int32_t destCapacity, UErrorCode &errorCode) const {
    int32_t len = length();
    // If errorCode already holds a failure, dest is untouched and only the length is returned.
    if (U_SUCCESS(errorCode)) {
        if (isBogus() || destCapacity < 0 || (destCapacity > 0 && dest == nullptr)) {
            errorCode = U_ILLEGAL_ARGUMENT_ERROR;
        } else {
            const UChar *array = getArrayStart();
            // Text that does not fit is not copied in part. The full length is still passed on, so
            // a call with capacity 0 can be used to ask how much room is needed.
            if (len > 0 && len <= destCapacity && array != dest) {
                arrayCopy(array, 0, dest, 0, len);
            }
            return u_terminateUChars(dest, destCapacity, len, &errorCode);
        }
    }
    return len;
}

int32_t UnicodeString::extract(int32_t start, int32_t length, char *target, int32_t targetCapacity,
                               EInvariant) const {
    if (targetCapacity < 0 || (target == nullptr && targetCapacity > 0)) {
        return 0;
    }
    pinIndices(start, length);
    // The copy is all or nothing: a target that is too small receives none of the converted text.
    if (length <= targetCapacity) {
        u_UCharsToChars(getArrayStart() + start, target, length);
    }
    // The status is local and is dropped, so the caller learns that the target was too small only
    // by comparing the returned length with targetCapacity.
    UErrorCode status = U_ZERO_ERROR;
    return u_terminateChars(target, targetCapacity, length, &status);
}

void UnicodeString::extractBetween(int32_t start, int32_t limit, UnicodeString &target) const {
    int32_t length = pinBetween(start, limit);
    // The whole previous contents of target are replaced, not appended to.
    target.replace(0, target.length(), *this, start, length);
}

UnicodeString UnicodeString::tempSubString(int32_t start, int32_t len) const {
    pinIndices(start, len);
    const UChar *array = getBuffer();  // null when bogus or open
    if (array == nullptr) {
        array = fUnion.fStackBuffer;  // any non-null pointer: the length -2 makes the result bogus
        len = -2;
    }
    // The result is a read-only alias into this string's array, so it may be used only while that
    // array exists and is unchanged. It is marked as not terminated because the text usually goes
    // on after the substring.
    return UnicodeString(FALSE, array + start, len);
}

/* ------------------------------------------------------------------ */
/* Comparison and search                                               */
/* ------------------------------------------------------------------ */

int8_t UnicodeString::doCompare(int32_t start, int32_t length, const UnicodeString &srcText, int32_t srcStart,
                                int32_t srcLength) const {
    if (srcText.isBogus()) {
        return (int8_t)!isBogus();  // 0 when both are bogus, else 1
    }
    srcText.pinIndices(srcStart, srcLength);
    return doCompare(start, length, srcText.getArrayStart(), srcStart, srcLength);
}

int8_t UnicodeString::doCompare(int32_t start, int32_t length, const UChar *srcChars, int32_t srcStart,
                                int32_t srcLength) const {
    // A bogus string sorts before everything that is not bogus, even before the empty string. A
    // null source pointer counts as empty text, not as bogus.
    if (isBogus()) {
        return -1;
    }
    pinIndices(start, length);
    if (srcChars == nullptr) {
        srcStart = srcLength = 0;
    }
    const UChar *chars = getArrayStart() + start;
    srcChars += srcStart;
    if (srcLength < 0) {
        srcLength = uLength(srcChars);
    }
    // When both sides start at the same address, the shorter one is a prefix of the longer, so the
    // lengths alone decide and no units are read.
    if (chars == srcChars) {
        return length < srcLength ? -1 : (length == srcLength ? 0 : 1);
    }
    // Unit order: the first differing unit decides, then the lengths.
    int32_t minLength = length < srcLength ? length : srcLength;
    for (int32_t i = 0; i < minLength; ++i) {
        if (chars[i] != srcChars[i]) {
            return chars[i] < srcChars[i] ? -1 : 1;
        }
    }
    return length < srcLength ? -1 : (length == srcLength ? 0 : 1);
}

int8_t UnicodeString::doCompareCodePointOrder(int32_t start, int32_t length, const UnicodeString &srcText,
                                              int32_t srcStart, int32_t srcLength) const {
    if (srcText.isBogus()) {
        return (int8_t)!isBogus();
    }
    srcText.pinIndices(srcStart, srcLength);
    return doCompareCodePointOrder(start, length, srcText.getArrayStart(), srcStart, srcLength);
}

int8_t UnicodeString::doCompareCodePointOrder(int32_t start, int32_t length, const UChar *srcChars,
                                              int32_t srcStart, int32_t srcLength) const {
    if (isBogus()) {
        return -1;
    }
    pinIndices(start, length);
    if (srcChars == nullptr) {
        srcStart = srcLength = 0;
    }
    srcChars += srcStart;
    if (srcLength < 0) {
        srcLength = uLength(srcChars);
    }
    // The two orders differ for supplementary characters: U+FFFD is greater than U+10000 by units,
    // since 0xFFFD > 0xD800, but smaller by code point.
    int32_t diff = uprv_strCompare(getArrayStart() + start, length, srcChars, srcLength, FALSE, TRUE);
    // The difference is reduced to its sign before it is narrowed to int8_t; a plain cast would
    // turn a difference of 256 into 0, which means equal.
    return diff < 0 ? -1 : (diff == 0 ? 0 : 1);
}

namespace {

using SubstringFinder = UChar *(*)(const UChar *, int32_t, const UChar *, int32_t);

// The substring searches of both directions: -1 for a bogus string, no
// source, a negative source start or an empty source; else the index of
// the match that find (u_strFindFirst or u_strFindLast) reports in the
// pinned range [start, start + length) of array.
int32_t findSubstring(const UChar *array, UBool isBogus, int32_t start, int32_t length, const UChar *srcChars,
                      int32_t srcStart, int32_t srcLength, SubstringFinder find) {
    if (isBogus || srcChars == nullptr || srcStart < 0 || srcLength == 0) {
        return -1;
    }
    // A negative length means NUL-terminated source text. An empty one is turned away here, in
    // line with the zero-length case above.
    if (srcLength < 0) {
        if (srcChars[srcStart] == 0) {
            return -1;
        }
        srcLength = u_strlen(srcChars + srcStart);
    }
    const UChar *match = find(array + start, length, srcChars + srcStart, srcLength);
    // The index counts from the start of the string, not from the start of the searched range.
    return match == nullptr ? -1 : (int32_t)(match - array);
}

}  // namespace

int32_t UnicodeString::indexOf(const UChar *srcChars, int32_t srcStart, int32_t srcLength, int32_t start,
                               int32_t length) const {
    pinIndices(start, length);
    // The caller's range was pinned above, so findSubstring can use it as it stands; the source
    // range is not pinned but checked there.
    return findSubstring(getArrayStart(), isBogus(), start, length, srcChars, srcStart, srcLength, u_strFindFirst);
}

int32_t UnicodeString::lastIndexOf(const UChar *srcChars, int32_t srcStart, int32_t srcLength, int32_t start,
                                   int32_t length) const {
    pinIndices(start, length);
    return findSubstring(getArrayStart(), isBogus(), start, length, srcChars, srcStart, srcLength, u_strFindLast);
}

int32_t UnicodeString::doIndexOf(UChar c, int32_t start, int32_t length) const {
    pinIndices(start, length);
    // The type of c picks both the overload and the finder, so this one matches a single unit,
    // even half of a pair.
    return findIn(getArrayStart(), start, length, c, u_memchr);
}

int32_t UnicodeString::doIndexOf(UChar32 c, int32_t start, int32_t length) const {
    pinIndices(start, length);
    return findIn(getArrayStart(), start, length, c, u_memchr32);
}

int32_t UnicodeString::doLastIndexOf(UChar c, int32_t start, int32_t length) const {
    pinIndices(start, length);  // a bogus string has length 0: -1
    return findIn(getArrayStart(), start, length, c, u_memrchr);
}

int32_t UnicodeString::doLastIndexOf(UChar32 c, int32_t start, int32_t length) const {
    pinIndices(start, length);  // a bogus string has length 0: -1
    return findIn(getArrayStart(), start, length, c, u_memrchr32);
}

int32_t UnicodeString::doHashCode() const {
    int32_t hashCode = uhash_hashUCharsN(getArrayStart(), length());
    // kInvalidHashCode is kept apart from real results, so that a caller can use it to mean that
    // there is no hash. Text that happens to hash to it is mapped to the value for empty text,
    // which only adds a possible collision.
    if (hashCode == kInvalidHashCode) {
        hashCode = kEmptyHashCode;
    }
    return hashCode;
}

U_NAMESPACE_END
