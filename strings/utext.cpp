// UText: the generic functions over a provider's chunk, the record's
// lifecycle, and the providers for UTF-16 arrays, UnicodeString,
// Replaceable and CharacterIterator (UTF-8 is in utext_utf8.cpp).

#include "qel/utext.h"

#include <string.h>

#include "foundation/cmemory.h"
#include "qel/ustring.h"
#include "strings/ustr_imp.h"
#include "strings/utext_impl.h"

// Reads, moves through and edits text of unknown storage through a window of UTF-16 units, the
// chunk, which the provider's function table fills. The iteration functions work directly on
// chunkContents while chunkOffset stays inside it, and call the provider's access only at a chunk
// edge, at a surrogate or for an index outside the window. utext_setup must prepare a record
// before an opener installs its own table, and utext_close ends its use. The flags word records
// which memory belongs to the record, while providerProperties says what the provider allows and
// whether it owns the text. Editing functions check arguments here and then hand over to the
// provider.
U_NAMESPACE_USE
using namespace qel_utext;

namespace {

// ------------------------------------------------------------------ empty provider
//
// What utext_setup leaves in a record until an opener installs its own
// functions: an empty text, so that nothing dereferences a null table.

UText *emptyClone(UText *dest, const UText *src, UBool, UErrorCode *status) {
    return shallowTextClone(dest, src, status);
}
int64_t emptyLength(UText *) { return 0; }
// Failing in both directions makes utext_next32 and utext_previous32 return U_SENTINEL straight
// away.
UBool emptyAccess(UText *ut, int64_t, UBool) {
    ut->chunkOffset = 0;
    return FALSE;
}
// The arguments are still checked, so a record without an opener reports the same errors as one
// with a text.
int32_t emptyExtract(UText *, int64_t start, int64_t limit, UChar *dest, int32_t cap, UErrorCode *status) {
    if (!checkExtractArgs(start, limit, dest, cap, status)) {
        return 0;
    }
    return u_terminateUChars(dest, cap, 0, status);
}
int64_t emptyMapOffset(const UText *ut) { return ut->chunkNativeStart + ut->chunkOffset; }
int32_t emptyMapIndex(const UText *ut, int64_t index) { return (int32_t)(index - ut->chunkNativeStart); }

// The close entry is null because nothing is owned here; utext_setup and utext_close therefore
// test that pointer before they call it.
const UTextFuncs kEmptyFuncs = {sizeof(UTextFuncs), 0, 0, 0, emptyClone, emptyLength, emptyAccess,
                                emptyExtract, nullptr, nullptr, emptyMapOffset, emptyMapIndex,
                                nullptr, nullptr, nullptr, nullptr};

// Gives chunkContents a real address even though the chunk has length 0.
const UChar kEmptyText[1] = {0};

// A caller's own record keeps its magic after utext_close, so this does not tell whether the
// record is open; functions that care also test kOpen.
inline bool isValid(const UText *ut) { return ut != nullptr && ut->magic == UTEXT_MAGIC; }

}  // namespace

// ------------------------------------------------------------------ shared helpers

namespace qel_utext {

// Runs dest through utext_setup first, which closes whatever dest had open and gives it enough
// extra memory, and then overwrites the fresh record with src's state. On failure the returned
// record has taken over nothing from src.
UText *shallowTextClone(UText *dest, const UText *src, UErrorCode *status) {
    if (U_FAILURE(*status)) {
        return dest;
    }
    int32_t srcExtraSize = src->extraSize;
    dest = utext_setup(dest, srcExtraSize, status);
    if (U_FAILURE(*status)) {
        return dest;
    }
    // Everything but the record's own bookkeeping; a record from code built
    // with a smaller UText keeps its size and gets what fits.
    void *destExtra = dest->pExtra;
    // These flags say how dest's own memory was allocated. With src's flags in their place,
    // utext_close could free a record on the stack or leak one on the heap.
    int32_t flags = dest->flags;
    int32_t destSize = dest->sizeOfStruct;
    int32_t destExtraSize = dest->extraSize;
    int32_t sizeToCopy = src->sizeOfStruct < destSize ? src->sizeOfStruct : destSize;
    uprv_memcpy(dest, src, (size_t)sizeToCopy);
    dest->pExtra = destExtra;
    dest->flags = flags;
    dest->sizeOfStruct = destSize;
    dest->extraSize = destExtraSize;
    if (srcExtraSize > 0) {
        uprv_memcpy(dest->pExtra, src->pExtra, (size_t)srcExtraSize);
    }
    // Pointers into src's extra memory move to the same place in dest's.
    const char *lo = (const char *)src->pExtra;
    const char *hi = lo + srcExtraSize;
    // Keeps the distance from the start of the block: with src's extra memory at 1000 and dest's
    // at 5000, a pointer to 1032 becomes 5032. Pointers outside the block, such as one to the
    // caller's string, stay as they are and are shared.
    auto rebase = [&](const void *ptr) -> const void * {
        const char *c = (const char *)ptr;
        if (srcExtraSize > 0 && c >= lo && c < hi) {
            return (const char *)dest->pExtra + (c - lo);
        }
        return ptr;
    };
    dest->context = rebase(dest->context);
    dest->p = rebase(dest->p);
    dest->q = rebase(dest->q);
    dest->r = rebase(dest->r);
    dest->chunkContents = (const UChar *)rebase(dest->chunkContents);
    // The bit came over with the copied record. If it stayed set, closing both records would free
    // the same text twice; a provider sets it again after making a deep copy.
    clearProperty(dest, UTEXT_PROVIDER_OWNS_TEXT);
    return dest;
}

bool checkExtractArgs(int64_t start, int64_t limit, const UChar *dest, int32_t destCapacity, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return false;
    }
    // A null dest is accepted with capacity 0, which lets a caller ask for the length alone.
    if (destCapacity < 0 || (dest == nullptr && destCapacity > 0)) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    // Equal indexes pass and mean an empty range. Indexes outside the text are no error here; the
    // providers pin them.
    if (start > limit) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return false;
    }
    return true;
}

bool checkReplaceArgs(int64_t start, int64_t limit, const UChar *src, int32_t srcLength, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return false;
    }
    if (src == nullptr && srcLength != 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    if (start > limit) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return false;
    }
    return true;
}

}  // namespace qel_utext

// ------------------------------------------------------------------ lifecycle

U_CAPI UText *U_EXPORT2 utext_setup(UText *ut, int32_t extraSpace, UErrorCode *status) {
    // Leaves an open record with an empty text and at least extraSpace bytes of zeroed extra
    // memory. A null ut gets a new heap record; otherwise the record is reused and must carry the
    // magic number. An earlier failure in status returns ut untouched.
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    if (extraSpace < 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    if (ut == nullptr) {
        // One block: the record, then the extra memory. sizeof(UText) is a
        // multiple of the pointer alignment, so the extra memory is aligned.
        size_t size = sizeof(UText) + (size_t)extraSpace;
        ut = (UText *)uprv_malloc(size);
        if (ut == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return nullptr;
        }
        static const UText kTemplate = UTEXT_INITIALIZER;
        *ut = kTemplate;
        ut->flags |= kHeapAllocated;
        if (extraSpace > 0) {
            ut->extraSize = extraSpace;
            ut->pExtra = ut + 1;
        }
    } else {
        if (ut->magic != UTEXT_MAGIC) {
            *status = U_ILLEGAL_ARGUMENT_ERROR;
            return ut;
        }
        // The old provider has to close before the fields below are reset, since it finds what it
        // owns through context and providerProperties.
        if ((ut->flags & kOpen) && ut->pFuncs != nullptr && ut->pFuncs->close != nullptr) {
            ut->pFuncs->close(ut);
        }
        ut->flags &= ~kOpen;
        // Extra memory only grows: a record with 64 bytes that is asked for 22 keeps its 64. Only
        // a separately allocated block is freed here, because a block that sits behind a heap
        // record is part of that record's allocation.
        if (extraSpace > ut->extraSize) {
            if (ut->flags & kExtraHeapAllocated) {
                uprv_free(ut->pExtra);
                ut->flags &= ~kExtraHeapAllocated;
            }
            // Pointer and size are cleared before the allocation, so a failure cannot leave a size
            // that describes memory already given back.
            ut->pExtra = nullptr;
            ut->extraSize = 0;
            ut->pExtra = uprv_malloc((size_t)extraSpace);
            if (ut->pExtra == nullptr) {
                *status = U_MEMORY_ALLOCATION_ERROR;
                return ut;
            }
            ut->extraSize = extraSpace;
            ut->flags |= kExtraHeapAllocated;
        }
    }
    ut->flags |= kOpen;
    // From here on the calls through the table have a target, even if the opener does nothing
    // more.
    ut->pFuncs = &kEmptyFuncs;
    ut->context = nullptr;
    ut->chunkContents = kEmptyText;
    ut->p = ut->q = ut->r = nullptr;
    ut->privP = nullptr;
    ut->a = ut->privA = 0;
    ut->b = ut->c = ut->privB = ut->privC = 0;
    ut->chunkNativeStart = ut->chunkNativeLimit = 0;
    ut->chunkOffset = ut->chunkLength = 0;
    ut->nativeIndexingLimit = 0;
    ut->providerProperties = 0;
    // Clears the whole block, including any part beyond extraSpace, so a reused record shows the
    // new provider nothing of the old text.
    if (ut->pExtra != nullptr && ut->extraSize > 0) {
        uprv_memset(ut->pExtra, 0, (size_t)ut->extraSize);
    }
    return ut;
}

// Returns null when the record itself was freed and ut otherwise, so callers should store the
// result. A record that is not open comes back unchanged, which makes a second close of a caller's
// own record harmless.
U_CAPI UText *U_EXPORT2 utext_close(UText *ut) {
    if (!isValid(ut) || (ut->flags & kOpen) == 0) {
        return ut;
    }
    // The provider goes first because its state may lie in the extra memory freed below.
    if (ut->pFuncs != nullptr && ut->pFuncs->close != nullptr) {
        ut->pFuncs->close(ut);
    }
    ut->flags &= ~kOpen;
    ut->pFuncs = nullptr;
    if (ut->flags & kExtraHeapAllocated) {
        uprv_free(ut->pExtra);
        ut->pExtra = nullptr;
        ut->flags &= ~kExtraHeapAllocated;
        // Size 0 makes the next utext_setup allocate again instead of relying on the freed block.
        ut->extraSize = 0;
    }
    // Extra memory placed behind the record goes with it in this one free. A record supplied by
    // the caller keeps its magic and can be opened again.
    if (ut->flags & kHeapAllocated) {
        ut->magic = 0;
        uprv_free(ut);
        return nullptr;
    }
    return ut;
}

U_CAPI UText *U_EXPORT2 utext_clone(UText *dest, const UText *src, UBool deep, UBool readOnly,
                                    UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return dest;
    }
    // Cloning a record onto itself is refused because setting up dest would close the very text
    // that is to be copied.
    if (!isValid(src) || (src->flags & kOpen) == 0 || dest == src) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return dest;
    }
    // The provider decides what deep means for its storage. A null dest makes utext_setup allocate
    // the new record.
    UText *result = src->pFuncs->clone(dest, src, deep, status);
    if (U_FAILURE(*status)) {
        return result;
    }
    if (result == nullptr) {
        *status = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // Only the clone is frozen; src keeps its own write permission.
    if (readOnly) {
        utext_freeze(result);
    }
    return result;
}

// Clears the property bit that utext_replace and utext_copy test before they call the provider.
U_CAPI void U_EXPORT2 utext_freeze(UText *ut) {
    if (isValid(ut)) {
        clearProperty(ut, UTEXT_PROVIDER_WRITABLE);
    }
}

U_CAPI UBool U_EXPORT2 utext_isWritable(const UText *ut) {
    return isValid(ut) && hasProperty(ut, UTEXT_PROVIDER_WRITABLE);
}

U_CAPI UBool U_EXPORT2 utext_hasMetaData(const UText *ut) {
    return isValid(ut) && hasProperty(ut, UTEXT_PROVIDER_HAS_META_DATA);
}

U_CAPI UBool U_EXPORT2 utext_isLengthExpensive(const UText *ut) {
    return isValid(ut) && hasProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE);
}

// Contexts are compared by address, so records over two separate strings with the same contents
// are not equal. The positions must agree as well.
U_CAPI UBool U_EXPORT2 utext_equals(const UText *a, const UText *b) {
    if (!isValid(a) || !isValid(b) || a->pFuncs == nullptr || a->pFuncs != b->pFuncs ||
        a->context != b->context) {
        return FALSE;
    }
    return utext_getNativeIndex(a) == utext_getNativeIndex(b);
}

// ------------------------------------------------------------------ iteration

U_CAPI int64_t U_EXPORT2 utext_nativeLength(UText *ut) { return ut->pFuncs->nativeLength(ut); }

U_CAPI int64_t U_EXPORT2 utext_getNativeIndex(const UText *ut) {
    // Up to nativeIndexingLimit one unit is one native index, so adding is enough; past it only
    // the provider can translate the offset.
    if (ut->chunkOffset <= ut->nativeIndexingLimit) {
        return ut->chunkNativeStart + ut->chunkOffset;
    }
    return ut->pFuncs->mapOffsetToNative(ut);
}

// Three ways lead to the offset: the provider's access when the index is outside the chunk, a
// subtraction in the natively indexed part, and the provider's mapping for the rest. The chunk's
// limit counts as outside, so that access can bring in the text after it.
U_CAPI void U_EXPORT2 utext_setNativeIndex(UText *ut, int64_t index) {
    if (index < ut->chunkNativeStart || index >= ut->chunkNativeLimit) {
        ut->pFuncs->access(ut, index, TRUE);
    } else if (index - ut->chunkNativeStart <= ut->nativeIndexingLimit) {
        ut->chunkOffset = (int32_t)(index - ut->chunkNativeStart);
    } else {
        ut->chunkOffset = ut->pFuncs->mapNativeIndexToUTF16(ut, index);
    }
    // Never between the units of a pair: a trail after a lead (perhaps at
    // the end of the previous chunk) moves back onto the lead.
    if (ut->chunkOffset < ut->chunkLength && U16_IS_TRAIL(ut->chunkContents[ut->chunkOffset])) {
        // With the trail first in its chunk, the unit before it can only be seen in the previous
        // chunk. The backward access keeps the native position but puts it at that chunk's end.
        if (ut->chunkOffset == 0) {
            ut->pFuncs->access(ut, ut->chunkNativeStart, FALSE);
        }
        // A trail without a lead before it is a code point of its own, and the position stays on
        // it.
        if (ut->chunkOffset > 0 && U16_IS_LEAD(ut->chunkContents[ut->chunkOffset - 1])) {
            --ut->chunkOffset;
        }
    }
}

U_CAPI int64_t U_EXPORT2 utext_getPreviousNativeIndex(UText *ut) {
    int32_t i = ut->chunkOffset - 1;
    // Quick answer without moving: the unit before the position is in the natively indexed part
    // and is a whole code point.
    if (i >= 0 && i <= ut->nativeIndexingLimit && !U16_IS_SURROGATE(ut->chunkContents[i])) {
        return ut->chunkNativeStart + i;
    }
    // Otherwise step back once, note the index and return to the saved one. The chunk may have
    // changed by then, but the native position has not.
    int64_t saved = utext_getNativeIndex(ut);
    if (saved == 0) {
        return 0;
    }
    utext_previous32(ut);
    int64_t result = utext_getNativeIndex(ut);
    utext_setNativeIndex(ut, saved);
    return result;
}

// Returns the code point at the position without moving past it, though another chunk may be
// loaded. At the end of the text the result is U_SENTINEL, and an unpaired surrogate is returned
// as it is.
U_CAPI UChar32 U_EXPORT2 utext_current32(UText *ut) {
    if (ut->chunkOffset == ut->chunkLength) {
        if (!ut->pFuncs->access(ut, ut->chunkNativeLimit, TRUE)) {
            return U_SENTINEL;
        }
    }
    UChar32 c = ut->chunkContents[ut->chunkOffset];
    if (!U16_IS_LEAD(c)) {
        return c;
    }
    UChar32 trail;
    if (ut->chunkOffset + 1 < ut->chunkLength) {
        trail = ut->chunkContents[ut->chunkOffset + 1];
    } else {
        // The trail is in the next chunk: look, then bring back the chunk
        // that ends just after the lead.
        int64_t after = ut->chunkNativeLimit;
        trail = 0;
        if (ut->pFuncs->access(ut, after, TRUE)) {
            trail = ut->chunkContents[ut->chunkOffset];
        }
        // The backward access puts the offset just after the lead, so one step back restores the
        // position. This is done even when no next chunk was found.
        ut->pFuncs->access(ut, after, FALSE);
        --ut->chunkOffset;
    }
    if (U16_IS_TRAIL(trail)) {
        c = U16_GET_SUPPLEMENTARY(c, trail);
    }
    return c;
}

// True when index is in the natively indexed part of the chunk; *off gets its offset.
static inline bool inNativePart(const UText *ut, int64_t index, int64_t *off) {
    // The upper bound is included on purpose: utext_previous32From may start exactly at the limit
    // and read the unit before it. Callers that read at the offset itself check it against the
    // limit again.
    if (index < ut->chunkNativeStart || index > ut->chunkNativeStart + ut->nativeIndexingLimit) {
        return false;
    }
    *off = index - ut->chunkNativeStart;
    return true;
}

// Leaves the position at the code point it returns. In the units 0061 D83D DE00, index 2 is on the
// trail, so the slow path moves to index 1 and returns U+1F600.
U_CAPI UChar32 U_EXPORT2 utext_char32At(UText *ut, int64_t index) {
    int64_t off = 0;
    if (inNativePart(ut, index, &off) && off < ut->nativeIndexingLimit && off < ut->chunkLength &&
        !U16_IS_SURROGATE(ut->chunkContents[off])) {
        ut->chunkOffset = (int32_t)off;
        return ut->chunkContents[off];
    }
    // A negative index still moves the position to the start, but yields no character.
    if (index < 0) {
        utext_setNativeIndex(ut, 0);
        return U_SENTINEL;
    }
    utext_setNativeIndex(ut, index);
    return utext_current32(ut);
}

// Returns the code point at the position and moves past it. After a successful access the offset
// is on a readable unit, which both reads below rely on.
U_CAPI UChar32 U_EXPORT2 utext_next32(UText *ut) {
    if (ut->chunkOffset >= ut->chunkLength) {
        if (!ut->pFuncs->access(ut, ut->chunkNativeLimit, TRUE)) {
            return U_SENTINEL;
        }
    }
    UChar32 c = ut->chunkContents[ut->chunkOffset++];
    if (!U16_IS_LEAD(c)) {
        return c;
    }
    if (ut->chunkOffset >= ut->chunkLength) {
        // The trail, if any, starts the next chunk.
        if (!ut->pFuncs->access(ut, ut->chunkNativeLimit, TRUE)) {
            // The text ends with an unpaired lead; it is returned alone, and the position is
            // already after it.
            return c;
        }
    }
    UChar32 trail = ut->chunkContents[ut->chunkOffset];
    // If no trail follows, the offset stays put, and that unit is read by the next call.
    if (U16_IS_TRAIL(trail)) {
        ++ut->chunkOffset;
        c = U16_GET_SUPPLEMENTARY(c, trail);
    }
    return c;
}

// Mirror image of utext_next32: moves back first, then returns what it moved over, so alternating
// calls give the same code point again.
U_CAPI UChar32 U_EXPORT2 utext_previous32(UText *ut) {
    if (ut->chunkOffset <= 0) {
        if (!ut->pFuncs->access(ut, ut->chunkNativeStart, FALSE)) {
            return U_SENTINEL;
        }
    }
    UChar32 c = ut->chunkContents[--ut->chunkOffset];
    if (!U16_IS_TRAIL(c)) {
        return c;
    }
    if (ut->chunkOffset <= 0) {
        // The lead, if any, ends the previous chunk.
        if (!ut->pFuncs->access(ut, ut->chunkNativeStart, FALSE)) {
            return c;
        }
    }
    // The offset is above 0 here, either from the start or through the access that succeeded, so
    // the unit before it exists.
    UChar32 lead = ut->chunkContents[ut->chunkOffset - 1];
    if (U16_IS_LEAD(lead)) {
        --ut->chunkOffset;
        c = U16_GET_SUPPLEMENTARY(lead, c);
    }
    return c;
}

U_CAPI UChar32 U_EXPORT2 utext_next32From(UText *ut, int64_t index) {
    int64_t off = 0;
    if (inNativePart(ut, index, &off) && off < ut->nativeIndexingLimit && off < ut->chunkLength &&
        !U16_IS_SURROGATE(ut->chunkContents[off])) {
        // The position ends after the character, as it would after utext_next32.
        ut->chunkOffset = (int32_t)off + 1;
        return ut->chunkContents[off];
    }
    utext_setNativeIndex(ut, index);
    return utext_next32(ut);
}

U_CAPI UChar32 U_EXPORT2 utext_previous32From(UText *ut, int64_t index) {
    int64_t off = 0;
    // Reads the unit before the index, so offset 0 takes the slow path, where the previous chunk
    // can be fetched.
    if (inNativePart(ut, index, &off) && off > 0 && off <= ut->chunkLength &&
        !U16_IS_SURROGATE(ut->chunkContents[off - 1])) {
        ut->chunkOffset = (int32_t)off - 1;
        return ut->chunkContents[off - 1];
    }
    utext_setNativeIndex(ut, index);
    return utext_previous32(ut);
}

// Counts code points, not units: a surrogate pair uses up one step. With three code points left
// and a delta of 5, the position stops at the end of the text and the result is FALSE.
U_CAPI UBool U_EXPORT2 utext_moveIndex32(UText *ut, int32_t delta) {
    if (delta > 0) {
        do {
            if (ut->chunkOffset < ut->chunkLength && !U16_IS_SURROGATE(ut->chunkContents[ut->chunkOffset])) {
                ++ut->chunkOffset;
            } else if (utext_next32(ut) < 0) {
                return FALSE;
            }
        } while (--delta > 0);
    } else if (delta < 0) {
        do {
            if (ut->chunkOffset > 0 && !U16_IS_SURROGATE(ut->chunkContents[ut->chunkOffset - 1])) {
                --ut->chunkOffset;
            } else if (utext_previous32(ut) < 0) {
                return FALSE;
            }
        } while (++delta < 0);
    }
    return TRUE;
}

// ------------------------------------------------------------------ content

U_CAPI int32_t U_EXPORT2 utext_extract(UText *ut, int64_t nativeStart, int64_t nativeLimit, UChar *dest,
                                       int32_t destCapacity, UErrorCode *status) {
    if (!checkExtractArgs(nativeStart, nativeLimit, dest, destCapacity, status)) {
        return 0;
    }
    return ut->pFuncs->extract(ut, nativeStart, nativeLimit, dest, destCapacity, status);
}

U_CAPI int32_t U_EXPORT2 utext_replace(UText *ut, int64_t nativeStart, int64_t nativeLimit,
                                       const UChar *replacementText, int32_t replacementLength,
                                       UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return 0;
    }
    // Both tests are needed: a frozen record still has its provider's replace function, and a
    // read-only provider has a null one.
    if (!hasProperty(ut, UTEXT_PROVIDER_WRITABLE) || ut->pFuncs->replace == nullptr) {
        *status = U_NO_WRITE_PERMISSION;
        return 0;
    }
    if (replacementText == nullptr && replacementLength != 0) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (replacementLength < -1) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // Length -1 means NUL-terminated text and is resolved here, so the providers receive a real
    // count.
    if (replacementLength == -1) {
        replacementLength = u_strlen(replacementText);
    }
    if (nativeStart > nativeLimit) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    return ut->pFuncs->replace(ut, nativeStart, nativeLimit, replacementText, replacementLength, status);
}

U_CAPI void U_EXPORT2 utext_copy(UText *ut, int64_t nativeStart, int64_t nativeLimit, int64_t nativeDest,
                                 UBool move, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return;
    }
    if (!hasProperty(ut, UTEXT_PROVIDER_WRITABLE) || ut->pFuncs->copy == nullptr) {
        *status = U_NO_WRITE_PERMISSION;
        return;
    }
    // nativeDest is passed on unchecked; the provider pins it and rejects a place inside the
    // range.
    if (nativeStart > nativeLimit) {
        *status = U_INDEX_OUTOFBOUNDS_ERROR;
        return;
    }
    ut->pFuncs->copy(ut, nativeStart, nativeLimit, nativeDest, move, status);
}
