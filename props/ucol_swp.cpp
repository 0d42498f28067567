// Swapping of collation images and inverse UCA tables. The images come
// from data files, so every section named by a header is checked against
// the image size (itself checked against the given length) before any
// byte is written.

#include "props/ucol_swp.h"

#include "data/ucmndata.h"
#include "foundation/cmemory.h"
#include "props/utrie.h"

namespace {

// The copy through memcpy allows any alignment of p + offset, and readUInt32 turns the input byte
// order into the native one. There is no bounds test: the caller must know that four bytes are
// readable there.
uint32_t read32At(const UDataSwapper *ds, const uint8_t *p, int32_t offset) {
    uint32_t x;
    uprv_memcpy(&x, p + offset, 4);
    return ds->readUInt32(x);
}

// Offsets of the collation image header.
enum {
    // Byte offsets from the start of the image. The letters in the comments are the local
    // variables of ucol_swapBinary that hold the fields.
    kSize = 0,
    kOptions = 4,          // A
    kUCAConsts = 8,        // B
    kUCAContractions = 12,  // C
    kMagic = 16,
    kMappingPosition = 20,  // T: the trie
    kExpansion = 24,        // D
    kContractionIndex = 28,  // E
    kContractionCEs = 32,   // F
    kContractionSize = 36,  // n
    kEndExpansionCE = 40,   // G
    kEndExpansionCECount = 48,  // m
    kUCAContractionsSize = 60,  // k
    // This field and those after it are read as single bytes. They lie beyond the 64 bytes swapped
    // as words, so they must stay out of that range.
    kIsBigEndian = 65,
    kCharsetFamily = 66,
    kUCAContractionsWidth = 67,  // w
    kFormatVersion = 80
};

// The fields are 64 bits wide because lengths are computed from unsigned 32-bit header values: a
// difference can be negative and a product can exceed 32 bits, and both must reach sectionFits
// unwrapped.
struct Section {
    int64_t start;
    int64_t length;  // bytes
    int32_t unit;    // 2 or 4
};

// A section must lie after the image header and inside the image, and be
// a whole number of units.
bool sectionFits(const Section &s, int64_t headerSize, int64_t size) {
    // The end is exclusive: in an image of 1000 bytes, a section at 900 may have 100 bytes but not
    // 104. The sign of the length is tested before the sum, so a negative length cannot pass as a
    // small end.
    return s.start >= headerSize && s.length >= 0 && s.start + s.length <= size &&
           s.length % s.unit == 0;
}

// True when two of the sections share a byte. Each section is swapped on
// its own, so a shared byte would be swapped twice in place (undoing the
// first swap, or mixing 16- and 32-bit units) but once from a separate
// input: such images are refused, so that both ways give the same result.
bool anyOverlap(const Section *sections, int32_t count) {
    // Compares every pair as half-open ranges and skips empty ones. Sections at 100 with 20 bytes
    // and at 120 with 8 bytes only touch: 120 < 120 is false, so they do not overlap.
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            const Section &a = sections[i], &b = sections[j];
            if (a.length > 0 && b.length > 0 && a.start < b.start + b.length && b.start < a.start + a.length) {
                return true;
            }
        }
    }
    return false;
}

// Reads as far as byte 81, so the caller must have made sure of the header. The magic goes through
// the swapper and matches only if the data has the swapper's input byte order; the version is two
// plain bytes, major 2 with a minor above 2.
bool looksLikeImage(const UDataSwapper *ds, const uint8_t *p) {
    return read32At(ds, p, kMagic) == UCOL_IMAGE_MAGIC && p[kFormatVersion] == 2 &&
           p[kFormatVersion + 1] > 2;
}

}  // namespace

// Tests the header alone and reports nothing but yes or no; the sections are left to
// ucol_swapBinary. With length -1 no size is tested, so the caller must vouch for a readable
// header.
U_CAPI UBool U_EXPORT2 ucol_looksLikeCollationBinary(const UDataSwapper *ds, const void *inData,
                                                     int32_t length) {
    if (ds == nullptr || inData == nullptr || length < -1) {
        return FALSE;
    }
    const uint8_t *p = static_cast<const uint8_t *>(inData);
    // The order matters: the size field is read only once the length is known to cover the header,
    // and the cast to unsigned happens only for lengths of 0 or more.
    if (length >= 0 && (length < UCOL_IMAGE_HEADER_SIZE || (uint32_t)length < read32At(ds, p, kSize))) {
        return FALSE;
    }
    return looksLikeImage(ds, p) && p[kIsBigEndian] == ds->inIsBigEndian &&
           p[kCharsetFamily] == ds->inCharset;
}

// With length -1 this only measures and returns the image size. Otherwise it validates the header
// and all sections, copies the image unless input and output are the same buffer, then swaps each
// part. It returns the size stated by the image, which may be less than length, or 0 on failure.
U_CAPI int32_t U_EXPORT2 ucol_swapBinary(const UDataSwapper *ds, const void *inData,
                                         int32_t length, void *outData, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // A null output is accepted for length 0 because that call fails the size test just below,
    // before any write.
    if (ds == nullptr || inData == nullptr || length < -1 || (length > 0 && outData == nullptr)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    const uint8_t *inBytes = static_cast<const uint8_t *>(inData);
    if (length >= 0 &&
        (length < UCOL_IMAGE_HEADER_SIZE || (uint32_t)length < read32At(ds, inBytes, kSize))) {
        udata_printError(ds, "ucol_swapBinary(): too few bytes (%d after header) for collation data\n",
                         length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    if (!looksLikeImage(ds, inBytes)) {
        udata_printError(ds,
                         "ucol_swapBinary(): magic 0x%08x or format version %02x.%02x is not a "
                         "collation binary\n",
                         read32At(ds, inBytes, kMagic), inBytes[kFormatVersion],
                         inBytes[kFormatVersion + 1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // Data in the other byte order usually fails the magic test first, so this catches an image
    // whose flag bytes contradict the order in which its words were just read.
    if (inBytes[kIsBigEndian] != ds->inIsBigEndian || inBytes[kCharsetFamily] != ds->inCharset) {
        udata_printError(ds,
                         "ucol_swapBinary(): endianness %d or charset %d does not match the "
                         "swapper\n",
                         inBytes[kIsBigEndian], inBytes[kCharsetFamily]);
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    uint32_t size = read32At(ds, inBytes, kSize);
    // The image size bounds every section below; it must hold the header
    // and, being returned, fit the result type.
    if (size < UCOL_IMAGE_HEADER_SIZE || size > (uint32_t)INT32_MAX) {
        udata_printError(ds, "ucol_swapBinary(): image size %u is not consistent\n", size);
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    // Measuring ends before the sections are examined, so a size returned here does not promise
    // that the swap itself will succeed.
    if (length < 0) {
        return (int32_t)size;
    }

    // Widening to 64 bits keeps bad offsets visible: with A = 500 and D = 300, D - A is -200 and
    // is refused, where 32-bit unsigned arithmetic would give 4294967096.
    int64_t A = read32At(ds, inBytes, kOptions);
    int64_t B = read32At(ds, inBytes, kUCAConsts);
    int64_t C = read32At(ds, inBytes, kUCAContractions);
    int64_t T = read32At(ds, inBytes, kMappingPosition);
    int64_t D = read32At(ds, inBytes, kExpansion);
    int64_t E = read32At(ds, inBytes, kContractionIndex);
    int64_t F = read32At(ds, inBytes, kContractionCEs);
    int64_t n = read32At(ds, inBytes, kContractionSize);
    int64_t G = read32At(ds, inBytes, kEndExpansionCE);
    int64_t m = read32At(ds, inBytes, kEndExpansionCECount);
    int64_t k = read32At(ds, inBytes, kUCAContractionsSize);
    int64_t w = inBytes[kUCAContractionsWidth];

    // Collect the sections, checking each before anything is written.
    Section sections[9];  // the trie last
    // Counts the sections other than the trie. The tests below add at most seven, and the trie
    // takes the slot after them, so the array has room.
    int32_t count = 0;
    // Stays null while every section fits. A failing test stores its name and a passing one keeps
    // the earlier value, so the message names the last section that failed.
    const char *bad = nullptr;
    // The header holds no length for the options: they run up to the expansions at D, so D must
    // not lie before A.
    if (A != 0) {
        sections[count++] = {A, D - A, 4};
        bad = sectionFits(sections[count - 1], UCOL_IMAGE_HEADER_SIZE, size) ? bad : "options";
    }
    // The expansions end where the next section starts, at E if there are contractions and
    // otherwise at the trie. With D = 400, E = 0 and T = 600 they take 200 bytes, or 50 words.
    if (T != 0 && D != 0) {
        sections[count++] = {D, (E != 0 ? E : T) - D, 4};
        bad = sectionFits(sections[count - 1], UCOL_IMAGE_HEADER_SIZE, size) ? bad : "expansions";
    }
    // One count serves two parallel arrays, 16-bit units at E and 32-bit units at F. For n = 10
    // they take 20 and 40 bytes.
    if (n != 0) {
        sections[count++] = {E, 2 * n, 2};
        bad = sectionFits(sections[count - 1], UCOL_IMAGE_HEADER_SIZE, size) ? bad : "contractions";
        sections[count++] = {F, 4 * n, 4};
        bad = sectionFits(sections[count - 1], UCOL_IMAGE_HEADER_SIZE, size) ? bad
                                                                             : "contraction CEs";
    }
    if (m != 0) {
        sections[count++] = {G, 4 * m, 4};
        bad = sectionFits(sections[count - 1], UCOL_IMAGE_HEADER_SIZE, size) ? bad
                                                                             : "max expansions";
    }
    // The constants have no count of their own and end where the UCA contractions begin, so C is
    // needed here even when k is 0.
    if (B != 0) {
        sections[count++] = {B, C - B, 4};
        bad = sectionFits(sections[count - 1], UCOL_IMAGE_HEADER_SIZE, size) ? bad
                                                                             : "UCA constants";
    }
    // There are k entries of w 16-bit units each: k = 5 and w = 3 give 30 bytes.
    if (k != 0) {
        sections[count++] = {C, 2 * k * w, 2};
        bad = sectionFits(sections[count - 1], UCOL_IMAGE_HEADER_SIZE, size) ? bad
                                                                             : "UCA contractions";
    }
    // The trie runs from T to G; it must be a whole legacy trie that ends
    // there (a negative or short length would make utrie_swap only measure
    // or fail after the other sections were written).
    int32_t trieLength = 0;
    // Unit 1 makes the divisibility test pass for any length, since utrie_swap judges the inner
    // structure of the trie.
    if (T != 0) {
        Section trie = {T, G - T, 1};
        if (!sectionFits(trie, UCOL_IMAGE_HEADER_SIZE, size) || trie.length < 16) {
            bad = "trie";
        } else {
            trieLength = (int32_t)trie.length;
            UErrorCode trieError = U_ZERO_ERROR;
            // Length -1 makes this a pure measurement. It uses its own error code so that a
            // malformed trie is reported below as a bad section, like the others. A trie shorter
            // than the gap up to G is accepted.
            int32_t needed = utrie_swap(ds, inBytes + T, -1, nullptr, &trieError);
            if (U_FAILURE(trieError) || needed > trieLength) {
                bad = "trie";
            }
        }
    }
    // Nothing has been written up to here, so a refused image leaves the output buffer untouched.
    if (bad != nullptr) {
        udata_printError(ds,
                         "ucol_swapBinary(): the %s section does not fit the image of %u bytes\n",
                         bad, size);
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    // The trie is stored without raising count: the overlap test is told to include it, while the
    // swapping loop below must pass over it because it is not a plain array of one unit size.
    sections[count] = {T, trieLength, 1};
    if (anyOverlap(sections, T != 0 ? count + 1 : count)) {
        udata_printError(ds, "ucol_swapBinary(): sections of the image overlap\n");
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }

    uint8_t *outBytes = static_cast<uint8_t *>(outData);
    // The whole image is copied, not just its sections, so that byte fields and gaps between
    // sections also reach the output.
    if (inData != outData) {
        uprv_memcpy(outBytes, inBytes, size);
    }
    // Covers the sixteen words up to and including the field at offset 60. When swapping in place
    // this overwrites the input header too, so every offset and count must already be in a local
    // variable.
    ds->swapArray32(ds, inBytes, 64, outBytes, pErrorCode);
    // The copy still describes the input. These two bytes must name the output's byte order and
    // charset, or a reader of the result would reject or misread it.
    outBytes[kIsBigEndian] = ds->outIsBigEndian;
    outBytes[kCharsetFamily] = ds->outCharset;
    // The casts to int32_t lose nothing, because sectionFits has bounded each length by the image
    // size.
    for (int32_t i = 0; i < count; ++i) {
        const Section &s = sections[i];
        if (s.unit == 4) {
            ds->swapArray32(ds, inBytes + s.start, (int32_t)s.length, outBytes + s.start,
                            pErrorCode);
        } else {
            ds->swapArray16(ds, inBytes + s.start, (int32_t)s.length, outBytes + s.start,
                            pErrorCode);
        }
    }
    if (T != 0) {
        utrie_swap(ds, inBytes + T, trieLength, outBytes + T, pErrorCode);
    }
    return U_SUCCESS(*pErrorCode) ? (int32_t)size : 0;
}

// Handles a complete data item: the standard data header first, then the image behind it through
// ucol_swapBinary. The result counts both parts.
U_CAPI int32_t U_EXPORT2 ucol_swap(const UDataSwapper *ds, const void *inData, int32_t length,
                                   void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    // These fields are read after the header may have been swapped in place. That works because
    // the format and version are byte arrays, which have no byte order.
    const UDataInfo *pInfo = &static_cast<const DataHeader *>(inData)->info;
    if (!(pInfo->dataFormat[0] == 0x55 && pInfo->dataFormat[1] == 0x43 &&
          pInfo->dataFormat[2] == 0x6f && pInfo->dataFormat[3] == 0x6c &&
          pInfo->formatVersion[0] == 2 && pInfo->formatVersion[1] > 2)) {
        udata_printError(ds,
                         "ucol_swap(): data format %02x.%02x.%02x.%02x (format version "
                         "%02x.%02x) is not a collation file\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0], pInfo->formatVersion[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *inBytes = static_cast<const uint8_t *>(inData) + headerSize;
    // When measuring, outData may be null, so no offset is added to it, and the length stays -1 to
    // make ucol_swapBinary measure as well.
    uint8_t *outBytes = length >= 0 ? static_cast<uint8_t *>(outData) + headerSize : nullptr;
    int32_t imageLength = length >= 0 ? length - headerSize : -1;
    int32_t imageSize = ucol_swapBinary(ds, inBytes, imageLength, outBytes, pErrorCode);
    return U_SUCCESS(*pErrorCode) ? headerSize + imageSize : 0;
}

// Follows the same pattern as ucol_swap, but the table is handled here directly: a short header of
// words, an array of 32-bit rows and an array of 16-bit continuation units.
U_CAPI int32_t U_EXPORT2 ucol_swapInverseUCA(const UDataSwapper *ds, const void *inData,
                                             int32_t length, void *outData,
                                             UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    const UDataInfo *pInfo = &static_cast<const DataHeader *>(inData)->info;
    if (!(pInfo->dataFormat[0] == 0x49 && pInfo->dataFormat[1] == 0x6e &&
          pInfo->dataFormat[2] == 0x76 && pInfo->dataFormat[3] == 0x43 &&
          pInfo->formatVersion[0] == 2 && pInfo->formatVersion[1] != 0)) {
        udata_printError(ds,
                         "ucol_swapInverseUCA(): data format %02x.%02x.%02x.%02x (format version "
                         "%02x.%02x) is not an inverse UCA collation file\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2],
                         pInfo->dataFormat[3], pInfo->formatVersion[0], pInfo->formatVersion[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *inBytes = static_cast<const uint8_t *>(inData) + headerSize;
    int32_t remaining = length >= 0 ? length - headerSize : -1;
    // The table header: size, row count, continuation count, table offset,
    // continuation offset (then a version, bytes).
    if (remaining >= 0 && remaining < 32) {
        udata_printError(ds,
                         "ucol_swapInverseUCA(): too few bytes (%d after header) for inverse UCA "
                         "collation data\n",
                         remaining);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // With a negative length the size is read without any bound, so a measuring caller must
    // provide at least the table header.
    uint32_t size = read32At(ds, inBytes, 0);
    if (remaining >= 0 && (uint32_t)remaining < size) {
        udata_printError(ds,
                         "ucol_swapInverseUCA(): too few bytes (%d after header) for inverse UCA "
                         "collation data\n",
                         remaining);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The size is what the item reports as its length: it must hold the
    // 32 bytes of the table header read above, or the item could not be
    // swapped on its own at the length it reports.
    if (size < 32 || size > (uint32_t)(INT32_MAX - headerSize)) {
        udata_printError(ds, "ucol_swapInverseUCA(): table size %u is not consistent\n", size);
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (remaining < 0) {
        return headerSize + (int32_t)size;
    }
    // A row is three 32-bit words and a continuation is one 16-bit unit: 100 rows take 1200 bytes
    // and 100 continuations take 200.
    int64_t rows = read32At(ds, inBytes, 4);
    int64_t conts = read32At(ds, inBytes, 8);
    Section table = {read32At(ds, inBytes, 12), rows * 12, 4};
    Section contsTable = {read32At(ds, inBytes, 16), conts * 2, 2};
    // Five words, at offsets 0 to 16, are all of the header that gets swapped. The version bytes
    // after them have no byte order and are merely copied.
    const int64_t tableHeaderSize = 20;
    // An offset is checked only if its count is nonzero, so an absent table may carry any offset.
    if ((rows != 0 && !sectionFits(table, tableHeaderSize, size)) ||
        (conts != 0 && !sectionFits(contsTable, tableHeaderSize, size))) {
        udata_printError(ds,
                         "ucol_swapInverseUCA(): a section does not fit the table of %u bytes\n",
                         size);
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    // An absent table is replaced by an empty section, which anyOverlap ignores, so its unchecked
    // offset cannot cause a false overlap.
    const Section both[2] = {rows != 0 ? table : Section{0, 0, 4}, conts != 0 ? contsTable : Section{0, 0, 2}};
    if (anyOverlap(both, 2)) {
        udata_printError(ds, "ucol_swapInverseUCA(): the two tables overlap\n");
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    uint8_t *outBytes = static_cast<uint8_t *>(outData) + headerSize;
    if (inBytes != outBytes) {
        uprv_memcpy(outBytes, inBytes, size);
    }
    // In place, this changes the counts and offsets in the input as well; the steps below rely on
    // the values read earlier.
    ds->swapArray32(ds, inBytes, (int32_t)tableHeaderSize, outBytes, pErrorCode);
    if (rows != 0) {
        ds->swapArray32(ds, inBytes + table.start, (int32_t)table.length, outBytes + table.start,
                        pErrorCode);
    }
    if (conts != 0) {
        ds->swapArray16(ds, inBytes + contsTable.start, (int32_t)contsTable.length,
                        outBytes + contsTable.start, pErrorCode);
    }
    return U_SUCCESS(*pErrorCode) ? headerSize + (int32_t)size : 0;
}
