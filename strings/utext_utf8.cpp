// The UText provider for UTF-8: the bytes are decoded into UTF-16 chunks
// with maps between byte offsets and chunk offsets. Ill-formed sequences
// (taken as U8_NEXT takes them) become U+FFFD, every one of their bytes
// mapping to that unit, so the text reads the same forward and backward.

#include <string.h>

#include "foundation/cmemory.h"
#include "qel/utext.h"
#include "qel/utf8.h"
#include "strings/ustr_imp.h"
#include "strings/utext_impl.h"

using namespace qel_utext;

namespace {

// A forward fill starts no character after 32 units or 90 bytes; a
// character is at most 6 bytes (ill-formed, old six-byte scheme) and 2
// units. A backward fill covers at most 32 bytes before its end plus the
// 5 bytes that moving its start to a character start may add.
enum {
    kFillUnits = 32,
    kFillBytes = 90,
    kBackBytes = 32,
    kMaxUnits = 40,
    kMaxBytes = 98,
    // Bytes looked at beyond a forward fill's start, with margin: a
    // NUL-terminated text is scanned this far ahead before decoding.
    kScanAhead = kFillBytes + 20
};

struct U8Chunk {
    int32_t nativeStart;          // byte index of the chunk, -1 for an empty buffer
    int32_t nativeLimit;          // byte index after the chunk
    int32_t length;               // UTF-16 units
    int32_t nativeIndexingLimit;  // leading units that are one byte each
    UChar units[kMaxUnits];
    uint8_t unitToByte[kMaxUnits + 1];  // byte offset (from nativeStart) of each unit's character
    uint8_t byteToUnit[kMaxBytes + 1];  // unit of the character that holds each byte offset
};
static_assert(sizeof(U8Chunk) <= 240, "a UTF-8 chunk buffer is 240 bytes at most");
static_assert(kFillBytes - 1 + 6 <= kMaxBytes && kBackBytes + 5 <= kMaxBytes, "byte map too small");
static_assert(kFillUnits - 1 + 2 <= kMaxUnits && kBackBytes + 5 <= kMaxUnits, "unit buffer too small");

inline const uint8_t *bytes(const UText *ut) { return (const uint8_t *)ut->context; }
inline U8Chunk *chunkP(const UText *ut) { return (U8Chunk *)ut->p; }
inline U8Chunk *chunkQ(const UText *ut) { return (U8Chunk *)ut->q; }

inline U8Chunk *current(const UText *ut) {
    return ut->chunkContents == chunkQ(ut)->units ? chunkQ(ut) : chunkP(ut);
}
inline U8Chunk *other(const UText *ut) {
    return ut->chunkContents == chunkP(ut)->units ? chunkQ(ut) : chunkP(ut);
}

// For a NUL-terminated text (a < 0) privA is the number of bytes known to
// be non-NUL; they are scanned up to upTo, and finding the NUL fixes the length.
void ensureScanned(UText *ut, int64_t upTo) {
    if (ut->a >= 0) {
        return;
    }
    if (upTo > INT32_MAX) {
        upTo = INT32_MAX;
    }
    const uint8_t *s = bytes(ut);
    int64_t i = ut->privA;
    while (i < upTo && s[i] != 0) {
        ++i;
    }
    ut->privA = i;
    if (i < upTo || (i < INT32_MAX && s[i] == 0)) {
        ut->a = i;
        clearProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE);
    }
}

// Bytes that may be read: the length, or the scanned part of a NUL-terminated text.
inline int32_t bound(const UText *ut) { return (int32_t)(ut->a >= 0 ? ut->a : ut->privA); }

// The start of the character that holds byte i (i < bound).
inline int32_t charStart(const uint8_t *s, int32_t i) {
    if (i > 0 && U8_IS_TRAIL(s[i])) {
        i = utf8_back1SafeBody(s, 0, i);
    }
    return i;
}

// Decodes from byte start: up to stopAt (a character boundary) when it is
// >= 0, otherwise until the fill limits or the end.
void fill(const UText *ut, U8Chunk *chunk, int32_t start, int32_t stopAt) {
    const uint8_t *s = bytes(ut);
    int32_t limit = bound(ut);
    if (stopAt >= 0 && stopAt < limit) {
        limit = stopAt;
    }
    int32_t i = start, u = 0;
    // The leading ASCII run is natively indexed.
    while (i < limit && s[i] < 0x80 && (stopAt >= 0 || (u < kFillUnits && i - start < kFillBytes))) {
        chunk->units[u] = s[i];
        chunk->unitToByte[u] = (uint8_t)(i - start);
        chunk->byteToUnit[i - start] = (uint8_t)u;
        ++u;
        ++i;
    }
    chunk->nativeIndexingLimit = u;
    int32_t decodeLimit = bound(ut);
    while (i < limit && (stopAt >= 0 || (u < kFillUnits && i - start < kFillBytes))) {
        int32_t b0 = i - start;
        UChar32 c;
        U8_NEXT(s, i, decodeLimit, c);
        if (c < 0) {
            c = 0xfffd;
        }
        for (int32_t b = b0; b < i - start; ++b) {
            chunk->byteToUnit[b] = (uint8_t)u;
        }
        if (c <= 0xffff) {
            chunk->units[u] = (UChar)c;
            chunk->unitToByte[u++] = (uint8_t)b0;
        } else {
            chunk->units[u] = U16_LEAD(c);
            chunk->unitToByte[u++] = (uint8_t)b0;
            chunk->units[u] = U16_TRAIL(c);
            chunk->unitToByte[u++] = (uint8_t)b0;
        }
    }
    chunk->nativeStart = start;
    chunk->nativeLimit = i;
    chunk->length = u;
    chunk->unitToByte[u] = (uint8_t)(i - start);
    chunk->byteToUnit[i - start] = (uint8_t)u;
}

inline void select(UText *ut, const U8Chunk *chunk, int32_t offset) {
    ut->chunkContents = chunk->units;
    ut->chunkNativeStart = chunk->nativeStart;
    ut->chunkNativeLimit = chunk->nativeLimit;
    ut->chunkLength = chunk->length;
    ut->nativeIndexingLimit = chunk->nativeIndexingLimit;
    ut->chunkOffset = offset;
}

UBool utf8Access(UText *ut, int64_t index, UBool forward) {
    if (index < 0) {
        index = 0;
    } else if (index > INT32_MAX) {
        index = INT32_MAX;
    }
    if (ut->a < 0) {
        ensureScanned(ut, index + kScanAhead);
    }
    if (ut->a >= 0 && index > ut->a) {
        index = ut->a;
    }
    const uint8_t *s = bytes(ut);
    int32_t ix = (int32_t)index;
    bool atEnd = ut->a >= 0 && ix == ut->a;
    if (!atEnd) {
        ix = charStart(s, ix);  // an index inside a character means the character
    }
    U8Chunk *candidates[2] = {current(ut), other(ut)};
    if (forward) {
        for (U8Chunk *ch : candidates) {
            if (ch->nativeStart >= 0 && ch->nativeStart <= ix && ix < ch->nativeLimit) {
                select(ut, ch, ch->byteToUnit[ix - ch->nativeStart]);
                return TRUE;
            }
        }
        if (atEnd) {
            for (U8Chunk *ch : candidates) {
                if (ch->nativeStart >= 0 && ch->nativeLimit == ix) {
                    select(ut, ch, ch->length);
                    return FALSE;
                }
            }
            U8Chunk *ch = other(ut);
            fill(ut, ch, charStart(s, ix - kBackBytes > 0 ? ix - kBackBytes : 0), ix);
            select(ut, ch, ch->length);
            return FALSE;
        }
        U8Chunk *ch = other(ut);
        fill(ut, ch, ix, -1);
        select(ut, ch, 0);
        return TRUE;
    }
    for (U8Chunk *ch : candidates) {
        if (ch->nativeStart >= 0 && ch->nativeStart < ix && ix <= ch->nativeLimit) {
            select(ut, ch, ch->byteToUnit[ix - ch->nativeStart]);
            return TRUE;
        }
    }
    if (ix == 0) {
        for (U8Chunk *ch : candidates) {
            if (ch->nativeStart == 0) {
                select(ut, ch, 0);
                return FALSE;
            }
        }
        U8Chunk *ch = other(ut);
        fill(ut, ch, 0, -1);
        select(ut, ch, 0);
        return FALSE;
    }
    U8Chunk *ch = other(ut);
    fill(ut, ch, charStart(s, ix - kBackBytes > 0 ? ix - kBackBytes : 0), ix);
    select(ut, ch, ch->length);
    return TRUE;
}

int64_t utf8Length(UText *ut) {
    if (ut->a < 0) {
        ensureScanned(ut, INT32_MAX);
    }
    return ut->a;
}

int64_t utf8MapOffsetToNative(const UText *ut) {
    const U8Chunk *ch = current(ut);
    return ch->nativeStart + ch->unitToByte[ut->chunkOffset];
}

int32_t utf8MapNativeIndexToUTF16(const UText *ut, int64_t index) {
    const U8Chunk *ch = current(ut);
    return ch->byteToUnit[index - ch->nativeStart];
}

int32_t utf8Extract(UText *ut, int64_t start, int64_t limit, UChar *dest, int32_t cap, UErrorCode *status) {
    if (!checkExtractArgs(start, limit, dest, cap, status)) {
        return 0;
    }
    if (ut->a < 0) {
        ensureScanned(ut, (limit < INT32_MAX ? limit : INT32_MAX) + 8);
    }
    const uint8_t *s = bytes(ut);
    int32_t len = bound(ut);
    int32_t st = (int32_t)pin(start, len), li = (int32_t)pin(limit, len);
    if (st < len) {
        st = charStart(s, st);
    }
    if (li < len) {
        // A limit inside a character widens the range to the character's end.
        int32_t cs = charStart(s, li);
        if (cs < li) {
            U8_FWD_1(s, cs, len);
            li = cs;
        }
    }
    int32_t total = 0, lastFit = st;
    for (int32_t i = st; i < li;) {
        UChar32 c;
        U8_NEXT(s, i, len, c);
        if (c < 0) {
            c = 0xfffd;
        }
        if (c <= 0xffff) {
            if (total < cap) {
                dest[total] = (UChar)c;
                lastFit = i;
            }
            ++total;
        } else {
            if (total + 1 < cap) {
                dest[total] = U16_LEAD(c);
                dest[total + 1] = U16_TRAIL(c);
                lastFit = i;
            }
            total += 2;
        }
    }
    utext_setNativeIndex(ut, lastFit);
    return u_terminateUChars(dest, cap, total, status);
}

UText *utf8Clone(UText *dest, const UText *src, UBool deep, UErrorCode *status) {
    dest = shallowTextClone(dest, src, status);
    if (deep && U_SUCCESS(*status)) {
        int64_t len = utf8Length(const_cast<UText *>(src));
        char *copy = (char *)uprv_malloc((size_t)len + 1);
        if (copy == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return utext_close(dest);
        }
        uprv_memcpy(copy, src->context, (size_t)len);
        copy[len] = 0;
        dest->context = copy;
        dest->a = len;
        clearProperty(dest, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE);
        setProperty(dest, UTEXT_PROVIDER_OWNS_TEXT);
    }
    return dest;
}

void utf8Close(UText *ut) {
    if (hasProperty(ut, UTEXT_PROVIDER_OWNS_TEXT)) {
        uprv_free((void *)ut->context);
        ut->context = nullptr;
    }
}

const UTextFuncs kUTF8Funcs = {sizeof(UTextFuncs), 0, 0, 0, utf8Clone, utf8Length, utf8Access,
                               utf8Extract, nullptr, nullptr, utf8MapOffsetToNative, utf8MapNativeIndexToUTF16,
                               utf8Close, nullptr, nullptr, nullptr};

const char kNoBytes[1] = {0};

}  // namespace

U_CAPI UText *U_EXPORT2 utext_openUTF8(UText *ut, const char *s, int64_t length, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return ut;
    }
    if ((s == nullptr && length != 0) || length < -1 || length > INT32_MAX) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return ut;
    }
    ut = utext_setup(ut, 2 * (int32_t)sizeof(U8Chunk), status);
    if (U_FAILURE(*status)) {
        return ut;
    }
    ut->pFuncs = &kUTF8Funcs;
    ut->context = s != nullptr ? s : kNoBytes;
    ut->a = length;
    ut->privA = 0;
    if (length < 0) {
        setProperty(ut, UTEXT_PROVIDER_LENGTH_IS_EXPENSIVE);
    }
    ut->p = ut->pExtra;
    ut->q = (const char *)ut->pExtra + sizeof(U8Chunk);
    chunkP(ut)->nativeStart = chunkP(ut)->nativeLimit = -1;
    chunkQ(ut)->nativeStart = chunkQ(ut)->nativeLimit = -1;
    ut->chunkContents = chunkP(ut)->units;
    ut->chunkNativeStart = ut->chunkNativeLimit = 0;
    ut->chunkLength = ut->chunkOffset = ut->nativeIndexingLimit = 0;
    return ut;
}
