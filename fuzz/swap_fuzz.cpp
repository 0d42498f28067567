// The data swappers on arbitrary images: data items dispatched by format
// (packages through udata_swapPackage, nested packages too; collation and
// inverse UCA items; any other item's header), the collation image
// (ucol_swapBinary), both tries (utrie_swap, utrie2_swap), string blocks
// and data headers. For every swap function and pair of forms:
// - swapping into another buffer and swapping in place succeed or fail
//   alike (the same status) and, on success, return the same length and
//   the same bytes;
// - after a successful swap, measuring (length -1) succeeds with the same
//   length, and swapping exactly that many bytes gives the same;
// - swapping there and back is the identity (for packages up to the order
//   of the table of contents, which is sorted again by the output family's
//   names: the result equals swapping into the input's own form).
// Every buffer is an exact-size heap block, so ASan sees any access past it.
//
// Input: byte 0 the kind, byte 1 the forms (bit 0/1 output big-endian /
// EBCDIC, bit 2/3 input big-endian / EBCDIC for images without a data
// header; bit 4 takes a collation image's input form from its own bytes),
// then the image.

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/ucmndata.h"
#include "data/udataswp.h"
#include "fuzz/fuzz_support.h"
#include "props/ucol_swp.h"
#include "props/utrie.h"
#include "props/utrie2.h"

namespace {

// What the item dispatcher saw, for the round trip check.
struct Context {
    int depth = 0;
    bool sawPackage = false;
    bool duplicateNames = false;
};

int32_t swapAnyItem(Context *context, const UDataSwapper *ds, const void *inData, int32_t length,
                    void *outData, UErrorCode *pErrorCode);

int32_t swapPackageItem(void *context, const UDataSwapper *ds, const char *, const void *inData,
                        int32_t length, void *outData, UErrorCode *pErrorCode) {
    return swapAnyItem(static_cast<Context *>(context), ds, inData, length, outData, pErrorCode);
}

// Entries with equal names may come out in either order after the table of
// contents is sorted again; the round trip then compares nothing.
void noteDuplicateNames(Context *context, const UDataSwapper *ds, const uint8_t *package, int32_t length) {
    int32_t headerSize = udata_getHeaderSize(reinterpret_cast<const DataHeader *>(package));
    if (ds->inIsBigEndian != U_IS_BIG_ENDIAN) {
        headerSize = ((headerSize & 0xff) << 8) | ((headerSize >> 8) & 0xff);
    }
    if (length < headerSize + 4) {
        return;
    }
    const uint8_t *toc = package + headerSize;
    int64_t tocLength = length - headerSize;
    uint32_t count;
    memcpy(&count, toc, 4);
    count = ds->readUInt32(count);
    if (4 + 8 * (int64_t)count > tocLength) {
        return;
    }
    std::vector<const char *> names;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset;
        memcpy(&offset, toc + 4 + 8 * (size_t)i, 4);
        offset = ds->readUInt32(offset);
        if (offset >= tocLength || memchr(toc + offset, 0, (size_t)(tocLength - offset)) == nullptr) {
            return;  // the swap fails anyway
        }
        names.push_back(reinterpret_cast<const char *>(toc + offset));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            if (strcmp(names[i], names[j]) == 0) {
                context->duplicateNames = true;
            }
        }
    }
}

// The swap tool's dispatch by data format; an item of another format has
// its header swapped only.
int32_t swapAnyItem(Context *context, const UDataSwapper *ds, const void *inData, int32_t length,
                    void *outData, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (length >= 0 && length < 24) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    const uint8_t *format = static_cast<const DataHeader *>(inData)->info.dataFormat;
    if (memcmp(format, "CmnD", 4) == 0) {
        if (context->depth >= 4) {
            *pErrorCode = U_UNSUPPORTED_ERROR;  // deeper nesting is not fuzzed
            return 0;
        }
        context->sawPackage = true;
        if (length >= 0) {
            noteDuplicateNames(context, ds, static_cast<const uint8_t *>(inData), length);
        }
        ++context->depth;
        int32_t n = udata_swapPackage(ds, inData, length, outData, swapPackageItem, context, pErrorCode);
        --context->depth;
        return n;
    }
    if (memcmp(format, "UCol", 4) == 0) {
        return ucol_swap(ds, inData, length, outData, pErrorCode);
    }
    if (memcmp(format, "InvC", 4) == 0) {
        return ucol_swapInverseUCA(ds, inData, length, outData, pErrorCode);
    }
    return udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
}

enum Kind { ITEM, HEADER, COLLATION_IMAGE, TRIE, TRIE2, STRING_BLOCK, KIND_COUNT };

int32_t swap(Kind kind, Context &context, const UDataSwapper *ds, const void *in, int32_t length, void *out,
             UErrorCode *status) {
    switch (kind) {
    case ITEM: return swapAnyItem(&context, ds, in, length, out, status);
    case HEADER: return udata_swapDataHeader(ds, in, length, out, status);
    case COLLATION_IMAGE: return ucol_swapBinary(ds, in, length, out, status);
    case TRIE: return utrie_swap(ds, in, length, out, status);
    case TRIE2: return utrie2_swap(ds, in, length, out, status);
    default: return udata_swapInvStringBlock(ds, in, length, out, status);
    }
}

struct Result {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    std::vector<uint8_t> bytes;  // the first length bytes of the output
};

// Out of place into an exact-size buffer, or in place in a copy of the input.
Result swapOnce(Kind kind, Context &context, const UDataSwapper *ds, const uint8_t *in, int32_t length,
                bool inPlace) {
    Result r;
    qelfuzz::ExactCopy buffer(in, (size_t)length);
    if (!inPlace) {
        memset(buffer.data(), 0xa5, (size_t)length);
    }
    r.length = swap(kind, context, ds, inPlace ? buffer.data() : in, length, buffer.data(), &r.status);
    if (U_SUCCESS(r.status)) {
        FUZZ_CHECK(r.length >= 0 && r.length <= length);
        r.bytes.assign(buffer.data(), buffer.data() + r.length);
    } else {
        FUZZ_CHECK(r.length == 0);
    }
    return r;
}

UDataSwapper *openSwapper(Kind kind, const uint8_t *image, int32_t length, int inBig, int inFamily, int outBig,
                          int outFamily) {
    UErrorCode status = U_ZERO_ERROR;
    UDataSwapper *ds = (kind == ITEM || kind == HEADER)
                           ? udata_openSwapperForInputData(image, length, (UBool)outBig, (uint8_t)outFamily, &status)
                           : udata_openSwapper((UBool)inBig, (uint8_t)inFamily, (UBool)outBig, (uint8_t)outFamily,
                                               &status);
    if (U_FAILURE(status)) {
        FUZZ_CHECK(ds == nullptr);
        return nullptr;
    }
    FUZZ_CHECK(ds != nullptr);
    return ds;
}

bool sameResult(const Result &a, const Result &b) {
    return a.status == b.status && a.length == b.length && a.bytes == b.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3 || size > (1 << 16)) {
        return 0;
    }
    const Kind kind = (Kind)(data[0] % KIND_COUNT);
    const uint8_t forms = data[1];
    qelfuzz::ExactCopy copy(data + 2, size - 2);
    const uint8_t *image = copy.data();
    const int32_t length = (int32_t)(size - 2);

    int outBig = forms & 1, outFamily = (forms >> 1) & 1;
    int inBig = (forms >> 2) & 1, inFamily = (forms >> 3) & 1;
    if (kind == COLLATION_IMAGE && (forms & 0x10) != 0 && length >= 68) {
        inBig = image[65] & 1;
        inFamily = image[66] & 1;
    }
    if (kind == ITEM || kind == HEADER) {
        if (length < 24) {
            return 0;
        }
        // The header's own form bytes, as udata_openSwapperForInputData
        // reads them (any non-zero byte order byte is big-endian).
        inBig = image[8] != 0;
        inFamily = image[9];
    }
    UDataSwapper *ds = openSwapper(kind, image, length, inBig, inFamily, outBig, outFamily);
    if (ds == nullptr) {
        return 0;
    }

    Context context;
    const Result out = swapOnce(kind, context, ds, image, length, false);
    FUZZ_CHECK(context.depth == 0);
    const Result inPlace = swapOnce(kind, context, ds, image, length, true);
    FUZZ_CHECK(sameResult(out, inPlace));
    if (kind == COLLATION_IMAGE && U_SUCCESS(out.status)) {
        FUZZ_CHECK(ucol_looksLikeCollationBinary(ds, image, length));
    }

    if (U_SUCCESS(out.status)) {
        // Measuring agrees (a string block has no measuring: it is all its
        // length); the item is self-delimiting.
        UErrorCode status = U_ZERO_ERROR;
        if (kind != STRING_BLOCK) {
            FUZZ_CHECK(swap(kind, context, ds, image, -1, nullptr, &status) == out.length && U_SUCCESS(status));
        }
        const Result exact = swapOnce(kind, context, ds, image, out.length, false);
        FUZZ_CHECK(sameResult(out, exact));

        // There and back: the identity, for packages the input with its
        // table of contents sorted as swapping into its own form sorts it.
        UDataSwapper *back = openSwapper(kind, out.bytes.data(), out.length, outBig, outFamily, inBig, inFamily);
        UDataSwapper *same = openSwapper(kind, image, length, inBig, inFamily, inBig, inFamily);
        FUZZ_CHECK(back != nullptr && same != nullptr);
        if (kind == ITEM || kind == HEADER) {
            FUZZ_CHECK(back->outIsBigEndian == inBig && back->outCharset == inFamily);
        }
        const Result again = swapOnce(kind, context, back, out.bytes.data(), out.length, false);
        FUZZ_CHECK(U_SUCCESS(again.status) && again.length == out.length);
        const Result own = swapOnce(kind, context, same, image, out.length, false);
        FUZZ_CHECK(U_SUCCESS(own.status) && own.length == out.length);
        // (A header's byte order byte other than 0 or 1 is written back as 1.)
        if (!context.sawPackage && !((kind == ITEM || kind == HEADER) && image[8] > 1)) {
            FUZZ_CHECK(qelfuzz::sameUnits(own.bytes.data(), image, (size_t)own.length));
        }
        if (!context.duplicateNames) {
            FUZZ_CHECK(again.bytes == own.bytes);
        }
        udata_closeSwapper(back);
        udata_closeSwapper(same);
    }
    udata_closeSwapper(ds);
    return 0;
}
