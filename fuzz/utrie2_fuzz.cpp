// Fuzzes utrie2_openFromSerialized with arbitrary images. An accepted image
// must be readable entirely in bounds (ASan checks the exact-size copy) and
// consistent: enumeration covers U+0000..U+10FFFF in ascending maximal runs,
// utrie2_get32 and the inline lookups agree with every run, a thawed copy
// enumerates the same, and swapping twice restores the image.
//
// First input byte: bit 0 selects 32-bit values; bit 1 writes a valid
// signature and width over the image so that the fuzzer reaches the rest of
// the header at once.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/udataswp.h"
#include "fuzz/fuzz_support.h"
#include "props/utrie2.h"

namespace {

// Checks one untrusted trie image by using its own enumeration as the reference. The image is
// copied to an exact-size buffer, optionally patched, and opened; its runs are then collected as
// inclusive ranges with one value each. Point lookups and the enumeration of a thawed clone are
// compared with that list, while the byte-swap round trip is compared with the image bytes
// themselves.
struct Range {
    UChar32 start, end;
    uint32_t value;
};

// The context arrives as const void *, but it is the caller's non-const vector, so casting const
// away is valid. Returning TRUE keeps the enumeration going; FALSE would cut the run list short.
UBool collect(const void *context, UChar32 start, UChar32 end, uint32_t value) {
    static_cast<std::vector<Range> *>(const_cast<void *>(context))->push_back({start, end, value});
    return TRUE;
}

#define check FUZZ_CHECK

std::vector<Range> enumerate(const UTrie2 *trie) {
    std::vector<Range> ranges;
    utrie2_enum(trie, nullptr, collect, &ranges);
    return ranges;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The upper bound also keeps the cast of size - 1 to int32_t in range.
    if (size < 1 || size > (1 << 20)) {
        return 0;
    }
    bool is32 = (data[0] & 1) != 0;
    bool fixSignature = (data[0] & 2) != 0;
    UTrie2ValueBits bits = is32 ? UTRIE2_32_VALUE_BITS : UTRIE2_16_VALUE_BITS;
    int32_t length = (int32_t)(size - 1);
    if (length == 0) {
        return 0;
    }
    qelfuzz::ExactCopy copy(data + 1, (size_t)length);
    uint8_t *image = copy.data();
    // The patch covers six bytes, a 4-byte signature and a 2-byte options field in native byte
    // order, so shorter images go in unpatched.
    if (fixSignature && length >= 6) {
        uint32_t sig = UTRIE2_SIG;
        memcpy(image, &sig, 4);
        uint16_t options = (uint16_t)bits;
        memcpy(image + 4, &options, 2);
    }

    UErrorCode status = U_ZERO_ERROR;
    int32_t actualLength = 0;
    UTrie2 *trie = utrie2_openFromSerialized(bits, image, length, &actualLength, &status);
    if (trie == nullptr) {
        // A rejected image must also report a failure, and there is no trie to close.
        check(U_FAILURE(status));
        return 0;
    }
    // Trailing bytes after the trie are accepted, so the swap below works on actualLength, not
    // length.
    check(actualLength >= 16 && actualLength <= length);

    std::vector<Range> ranges = enumerate(trie);
    check(!ranges.empty() && ranges.front().start == 0 && ranges.back().end == 0x10FFFF);
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        check(r.start <= r.end);
        if (i > 0) {
            // Runs must touch without gap or overlap, and equal neighbours would mean that a run
            // was not maximal.
            check(r.start == ranges[i - 1].end + 1 && r.value != ranges[i - 1].value);
        }
        // Both ends and the midpoint are probed: 0..0x10FFFF also tests 0x87FFF.
        for (UChar32 c : {r.start, r.end, r.start + (r.end - r.start) / 2}) {
            check(utrie2_get32(trie, c) == r.value);
            // The macro has to match the value width that the trie was opened with.
            uint32_t inline32 = is32 ? UTRIE2_GET32(trie, c) : UTRIE2_GET16(trie, c);
            check(inline32 == r.value);
        }
    }
    check(utrie2_get32(trie, -1) == trie->errorValue);
    // Stepping by 0x3F samples 17 lead surrogates, from 0xD800 to 0xDBF0.
    for (UChar32 lead = 0xD800; lead < 0xDC00; lead += 0x3F) {
        (void)utrie2_get32FromLeadSurrogateCodeUnit(trie, lead);
        std::vector<Range> part;
        utrie2_enumForLeadSurrogate(trie, lead, nullptr, collect, &part);
        // Each lead covers 0x400 supplementary code points: 0xD800 gives 0x40 << 10, so its runs
        // must span 0x10000..0x103FF.
        check(!part.empty() && part.front().start == (lead - 0xD7C0) << 10 &&
              part.back().end == ((lead - 0xD7C0) << 10) + 0x3FF);
    }
    // Every two-byte UTF-8 sequence through the two-byte index.
    for (int lead = 0xC2; lead <= 0xDF; ++lead) {
        for (int trail = 0x80; trail <= 0xBF; ++trail) {
            const uint8_t s[] = {(uint8_t)lead, (uint8_t)trail};
            const uint8_t *p = s;
            uint32_t v;
            if (is32) {
                UTRIE2_U8_NEXT32(trie, p, s + 2, v);
            } else {
                UTRIE2_U8_NEXT16(trie, p, s + 2, v);
            }
            (void)v;
            // Only the pointer advance is checked here: both bytes must be consumed.
            check(p == s + 2);
        }
    }

    UTrie2 *thawed = utrie2_cloneAsThawed(trie, &status);
    // A failed clone is tolerated, but status is not reset, so its failure also skips the swap
    // test.
    if (thawed != nullptr) {
        std::vector<Range> again = enumerate(thawed);
        check(again.size() == ranges.size());
        for (size_t i = 0; i < again.size(); ++i) {
            check(again[i].start == ranges[i].start && again[i].end == ranges[i].end &&
                  again[i].value == ranges[i].value);
        }
        utrie2_close(thawed);
    }

    UDataSwapper *ds = udata_openSwapper(U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, !U_IS_BIG_ENDIAN,
                                         U_CHARSET_FAMILY, &status);
    UDataSwapper *back = udata_openSwapper(!U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, U_IS_BIG_ENDIAN,
                                           U_CHARSET_FAMILY, &status);
    if (U_SUCCESS(status)) {
        std::vector<uint8_t> swapped((size_t)actualLength);
        int32_t n = utrie2_swap(ds, image, actualLength, swapped.data(), &status);
        if (U_SUCCESS(status)) {
            check(n == actualLength);
            // The second swap runs in place, with the same buffer as input and output.
            utrie2_swap(back, swapped.data(), n, swapped.data(), &status);
            check(U_SUCCESS(status) && qelfuzz::sameUnits(swapped.data(), image, (size_t)n));
        }
    }
    udata_closeSwapper(ds);
    udata_closeSwapper(back);

    utrie2_close(trie);
    return 0;
}
