/*
 * The converter alias table: maps every alias of a charset (vendor names,
 * code page numbers, MIME and IANA names, glibc's names) to one canonical
 * converter name and records which standards (tags) list each alias.
 *
 * Data item cnvalias.qel, format "CvAl" 3. After the data header:
 *   uint32 sectionCount (8 or 9), then sectionCount uint32 section sizes in
 *   16-bit units: converterCount, tagCount, aliasCount, aliasConverterCount,
 *   taggedListIndexSize, taggedListsSize, optionBlockSize, stringsSize
 *   [, normalizedStringsSize]; the sections follow back to back:
 *   converterNames[converterCount]   string offset of each canonical name
 *   tagNames[tagCount]               string offset of each tag (the last is
 *                                    the hidden tag listing all aliases)
 *   aliasNames[aliasCount]           string offsets, sorted by comparison form
 *   aliasConverters[aliasCount]      bits 0..11 converter, 0x4000 options in
 *                                    the canonical name, 0x8000 ambiguous
 *   taggedListIndex[tag * converterCount + converter]  list offset or 0
 *   taggedLists                      at each list offset: count, string offsets
 *   optionBlock                      normalizationType, hasOptionInfo
 *   strings, normalizedStrings       NUL-terminated names (offsets in units)
 *
 * An item on the data path is outside input: it is checked once when loaded
 * (every section inside the item, every offset inside its section, every
 * string terminated inside its table), so lookups index without checks.
 */
#include "conversion/ucnv_io.h"

#include <atomic>

#include "data/udatamem.h"
#include "data/uinvswp.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/uarrsort.h"
#include "foundation/ucln_cmn.h"
#include "foundation/uenumimp.h"
#include "foundation/umutex.h"
#include "qel/ucnv.h"
#include "qel/udata.h"

namespace {

constexpr uint32_t kNotFound = 0xFFFFFFFF;

struct AliasTable {
    const uint16_t *converterList;
    const uint16_t *tagList;
    const uint16_t *aliasList;
    const uint16_t *untaggedConvArray;
    const uint16_t *taggedAliasArray;
    const uint16_t *taggedAliasLists;
    const uint16_t *stringTable;
    const uint16_t *normalizedStringTable;

    uint32_t converterListSize;
    uint32_t tagListSize;
    uint32_t aliasListSize;
    uint32_t untaggedConvArraySize;
    uint32_t taggedAliasArraySize;
    uint32_t taggedAliasListsSize;
    uint32_t optionTableSize;
    uint32_t stringTableSize;
    uint32_t normalizedStringTableSize;

    uint16_t normalizationType;
    UBool hasOptionInfo;

    const char *str(uint16_t offset) const { return reinterpret_cast<const char *>(stringTable + offset); }
    const char *normStr(uint16_t offset) const {
        return reinterpret_cast<const char *>(normalizedStringTable + offset);
    }
};

UDataMemory *gAliasData = nullptr;
AliasTable gMainTable;
std::atomic<const AliasTable *> gTablePtr{nullptr};
std::atomic<int32_t> gLoadError{U_ZERO_ERROR};

UBool ucnv_io_cleanup() {
    if (gAliasData != nullptr) {
        udata_close(gAliasData);
        gAliasData = nullptr;
    }
    gTablePtr.store(nullptr);
    gLoadError.store(U_ZERO_ERROR);
    uprv_memset(&gMainTable, 0, sizeof(gMainTable));
    return true;
}

UBool isAcceptable(void *, const char *, const char *, const UDataInfo *pInfo) {
    return pInfo->size >= 20 && pInfo->isBigEndian == U_IS_BIG_ENDIAN &&
           pInfo->charsetFamily == U_CHARSET_FAMILY && pInfo->dataFormat[0] == 0x43 &&
           pInfo->dataFormat[1] == 0x76 && pInfo->dataFormat[2] == 0x41 && pInfo->dataFormat[3] == 0x6C &&
           pInfo->formatVersion[0] == 3;
}

/* A string table ends with a NUL, so every offset inside it starts a string
 * that ends inside it. */
bool terminated(const uint16_t *table, uint32_t units) {
    return units > 0 && reinterpret_cast<const char *>(table)[2 * units - 1] == 0;
}

bool offsetsInside(const uint16_t *offsets, uint32_t count, uint32_t limit) {
    for (uint32_t i = 0; i < count; ++i) {
        if (offsets[i] >= limit) return false;
    }
    return true;
}

/*
 * Computes the sections of an item of `length` bytes (-1: unknown, as for
 * items of a package compiled into a library; the sizes are then taken as
 * they are) and checks that every section and offset lies inside the item.
 */
UErrorCode readTable(const uint8_t *data, int32_t length, AliasTable &t) {
    uprv_memset(&t, 0, sizeof(t));
    // The tables are read in place as 32- and 16-bit units: a header of odd
    // size would misalign them.
    if ((reinterpret_cast<uintptr_t>(data) & 3) != 0 || (length >= 0 && length < 4)) return U_INVALID_FORMAT_ERROR;
    const uint32_t *toc = reinterpret_cast<const uint32_t *>(data);
    uint32_t sectionCount = toc[0];
    if (sectionCount < UCNV_IO_MIN_SECTION_COUNT) return U_INVALID_FORMAT_ERROR;
    // 64-bit sums: sizes near 2^32 must not wrap around.
    uint64_t tocBytes = 4 * ((uint64_t)sectionCount + 1);
    if (length >= 0 && tocBytes > (uint64_t)length) return U_INVALID_FORMAT_ERROR;
    uint32_t size[UCNV_IO_MAX_SECTION_COUNT] = {0};
    uint64_t total = 0;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        uint32_t s = toc[i + 1];
        if (i < UCNV_IO_MAX_SECTION_COUNT) size[i] = s;
        total += s;
    }
    uint64_t units = 2 * (uint64_t)sectionCount + 2 + total;
    if (units > 0x7FFFFFFF || (length >= 0 && 2 * units > (uint64_t)length)) return U_INVALID_FORMAT_ERROR;

    const uint16_t *p = reinterpret_cast<const uint16_t *>(data) + 2 * sectionCount + 2;
    // The sections follow each other in the order of their sizes in the TOC.
    auto takeSection = [&p, &size](int32_t index, uint32_t &count, const uint16_t *&section) {
        count = size[index];
        section = p;
        p += count;
    };
    takeSection(UCNV_IO_CONVERTER_COUNT, t.converterListSize, t.converterList);
    takeSection(UCNV_IO_TAG_COUNT, t.tagListSize, t.tagList);
    takeSection(UCNV_IO_ALIAS_COUNT, t.aliasListSize, t.aliasList);
    takeSection(UCNV_IO_ALIAS_CONVERTER_COUNT, t.untaggedConvArraySize, t.untaggedConvArray);
    takeSection(UCNV_IO_TAGGED_LIST_INDEX_SIZE, t.taggedAliasArraySize, t.taggedAliasArray);
    takeSection(UCNV_IO_TAGGED_LISTS_SIZE, t.taggedAliasListsSize, t.taggedAliasLists);
    const uint16_t *optionTable;
    takeSection(UCNV_IO_OPTION_BLOCK_SIZE, t.optionTableSize, optionTable);
    takeSection(UCNV_IO_STRINGS_SIZE, t.stringTableSize, t.stringTable);
    if (sectionCount > UCNV_IO_NORMALIZED_STRINGS_SIZE) {
        t.normalizedStringTableSize = size[UCNV_IO_NORMALIZED_STRINGS_SIZE];
        t.normalizedStringTable = p;
    }

    // Both option fields are read only when both are there.
    if (t.optionTableSize >= 2 && optionTable[0] < 2) {
        t.normalizationType = optionTable[0];
        t.hasOptionInfo = optionTable[1] != 0;
    }
    if (t.normalizationType == UCNV_IO_UNNORMALIZED) {
        t.normalizedStringTable = t.stringTable;
        t.normalizedStringTableSize = t.stringTableSize;
    }

    // The hidden all-aliases tag exists; one converter per alias; a list
    // index entry per tag and converter; converter numbers fit their bits.
    if (t.tagListSize < 1 || t.untaggedConvArraySize != t.aliasListSize ||
        (uint64_t)t.tagListSize * t.converterListSize != t.taggedAliasArraySize ||
        t.converterListSize > UCNV_IO_CONVERTER_INDEX_MASK + 1) {
        return U_INVALID_FORMAT_ERROR;
    }
    if (!terminated(t.stringTable, t.stringTableSize) ||
        !terminated(t.normalizedStringTable, t.normalizedStringTableSize) ||
        t.normalizedStringTableSize < t.stringTableSize) {
        return U_INVALID_FORMAT_ERROR;
    }
    if (!offsetsInside(t.converterList, t.converterListSize, t.stringTableSize) ||
        !offsetsInside(t.tagList, t.tagListSize, t.stringTableSize) ||
        !offsetsInside(t.aliasList, t.aliasListSize, t.stringTableSize)) {
        return U_INVALID_FORMAT_ERROR;
    }
    for (uint32_t i = 0; i < t.taggedAliasArraySize; ++i) {
        uint32_t list = t.taggedAliasArray[i];
        if (list == 0) continue;
        if (list >= t.taggedAliasListsSize) return U_INVALID_FORMAT_ERROR;
        uint32_t count = t.taggedAliasLists[list];
        if ((uint64_t)list + 1 + count > t.taggedAliasListsSize ||
            !offsetsInside(t.taggedAliasLists + list + 1, count, t.stringTableSize)) {
            return U_INVALID_FORMAT_ERROR;
        }
    }
    return U_ZERO_ERROR;
}

const AliasTable *haveAliasData(UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) return nullptr;
    const AliasTable *t = gTablePtr.load(std::memory_order_acquire);
    if (t != nullptr) return t;
    int32_t err = gLoadError.load();
    if (err != U_ZERO_ERROR) {
        *pErrorCode = (UErrorCode)err;
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory *mem = udata_openChoice(nullptr, "qel", "cnvalias", isAcceptable, nullptr, &status);
    AliasTable fresh;
    if (U_SUCCESS(status)) {
        status = readTable(static_cast<const uint8_t *>(udata_getMemory(mem)), udata_getLength(mem), fresh);
    }
    if (U_FAILURE(status)) {
        udata_close(mem);
        // Remembered until u_cleanup, which forgets it so that a later data
        // path is tried: the slot is registered for failures too.
        umtx_lock(nullptr);
        gLoadError.store(status);
        ucln_common_registerCleanup(UCLN_COMMON_UCNV_IO, ucnv_io_cleanup);
        umtx_unlock(nullptr);
        *pErrorCode = status;
        return nullptr;
    }
    umtx_lock(nullptr);
    if (gTablePtr.load() == nullptr) {
        gAliasData = mem;
        mem = nullptr;
        gMainTable = fresh;
        ucln_common_registerCleanup(UCLN_COMMON_UCNV_IO, ucnv_io_cleanup);
        gTablePtr.store(&gMainTable, std::memory_order_release);
    }
    t = gTablePtr.load();
    umtx_unlock(nullptr);
    udata_close(mem);  // a copy opened by a thread that lost the race
    return t;
}

/* The comparison form, one character at a time (without a copy). The class
 * table gives 0 for a dropped byte, 1 for the digit 0, 2 for the digits 1..9
 * and the lower-case letter for a letter. */
enum : uint8_t { kDrop = 0, kZero = 1, kDigit = 2 };

struct ClassTables {
    uint8_t ascii[256];
    uint8_t ebcdic[256];
};

constexpr ClassTables makeClassTables() {
    ClassTables t{};
    for (int c = 'a'; c <= 'z'; ++c) {
        t.ascii[c] = (uint8_t)c;
        t.ascii[c - 0x20] = (uint8_t)c;
    }
    t.ascii[0x30] = kZero;  // '0'
    for (int c = '1'; c <= '9'; ++c) t.ascii[c] = kDigit;
    // EBCDIC letters a-i 81..89, j-r 91..99, s-z A2..A9; capitals 0x40 above.
    for (int c = 0x81; c <= 0xA9; ++c) {
        if ((c >= 0x81 && c <= 0x89) || (c >= 0x91 && c <= 0x99) || (c >= 0xA2 && c <= 0xA9)) {
            t.ebcdic[c] = (uint8_t)c;
            t.ebcdic[c + 0x40] = (uint8_t)c;
        }
    }
    t.ebcdic[0xF0] = kZero;
    for (int c = 0xF1; c <= 0xF9; ++c) t.ebcdic[c] = kDigit;
    return t;
}

constexpr ClassTables kClasses = makeClassTables();

/* Yields the comparison form of a name character by character, 0 at its end. */
struct Stripper {
    const uint8_t *p;
    const uint8_t *classes;
    bool afterDigit = false;  // a digit 1..9 written since the last letter or dropped byte

    Stripper(const char *name, const uint8_t *cls) : p(reinterpret_cast<const uint8_t *>(name)), classes(cls) {}

    uint8_t next() {
        for (;;) {
            uint8_t c = *p;
            if (c == 0) return 0;
            ++p;
            uint8_t k = classes[c];
            if (k == kDrop) {
                afterDigit = false;
            } else if (k == kZero) {
                // A leading zero of a number is dropped (cp01252 = cp1252).
                uint8_t n = classes[*p];
                if (afterDigit || (n != kZero && n != kDigit)) return c;
            } else if (k == kDigit) {
                afterDigit = true;
                return c;
            } else {
                afterDigit = false;
                return k;
            }
        }
    }
};

char *strip(char *dst, const char *name, const uint8_t *classes) {
    Stripper s(name, classes);
    char *d = dst;
    uint8_t c;
    while ((c = s.next()) != 0) *d++ = (char)c;
    *d = 0;
    return dst;
}

bool isAlias(const char *alias, UErrorCode *pErrorCode) {
    if (alias == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return false;
    }
    return *alias != 0;
}

/* The converter number of an alias (binary search over the sorted aliases),
 * or kNotFound. */
uint32_t findConverter(const AliasTable &t, const char *alias, UBool *containsOption, UErrorCode *pErrorCode) {
    char strippedName[UCNV_IO_MAX_NAME_LENGTH];
    bool normalized = t.normalizationType == UCNV_IO_STD_NORMALIZED;
    if (normalized) {
        if (uprv_strlen(alias) >= UCNV_IO_MAX_NAME_LENGTH) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            return kNotFound;
        }
        ucnv_io_stripForCompare(strippedName, alias);
        alias = strippedName;
    }
    if (t.aliasListSize == 0) return kNotFound;
    uint32_t start = 0, limit = t.untaggedConvArraySize, mid = limit, lastMid = kNotFound;
    for (;;) {
        mid = (start + limit) / 2;
        if (lastMid == mid) break;  // the range no longer shrinks: not found
        lastMid = mid;
        int result = normalized ? uprv_strcmp(alias, t.normStr(t.aliasList[mid]))
                                : ucnv_compareNames(alias, t.str(t.aliasList[mid]));
        if (result < 0) {
            limit = mid;
        } else if (result > 0) {
            start = mid;
        } else {
            uint16_t entry = t.untaggedConvArray[mid];
            if ((entry & UCNV_IO_AMBIGUOUS_ALIAS_MAP_BIT) && U_SUCCESS(*pErrorCode)) {
                *pErrorCode = U_AMBIGUOUS_ALIAS_WARNING;
            }
            if (containsOption != nullptr) {
                // Without option information every canonical name may carry options.
                *containsOption = t.hasOptionInfo ? (entry & UCNV_IO_CONTAINS_OPTION_BIT) != 0 : true;
            }
            uint32_t conv = entry & UCNV_IO_CONVERTER_INDEX_MASK;
            return conv < t.converterListSize ? conv : kNotFound;
        }
    }
    return kNotFound;
}

/* The tag number of a standard (ASCII case-insensitive), or kNotFound. */
uint32_t getTagNumber(const AliasTable &t, const char *standard) {
    if (standard == nullptr) return kNotFound;
    for (uint32_t i = 0; i < t.tagListSize; ++i) {
        if (uprv_stricmp(standard, t.str(t.tagList[i])) == 0) return i;
    }
    return kNotFound;
}

bool isAliasInList(const AliasTable &t, const char *alias, uint32_t listOffset) {
    uint32_t count = t.taggedAliasLists[listOffset];
    const uint16_t *list = t.taggedAliasLists + listOffset + 1;
    for (uint32_t i = 0; i < count; ++i) {
        if (list[i] != 0 && ucnv_compareNames(alias, t.str(list[i])) == 0) return true;
    }
    return false;
}

/* The alias's converter and the standard's tag, and the converter's list
 * under the standard; known is false when either is unknown (the last tag
 * is the hidden one of all aliases, not a standard). A warning of the
 * alias lookup (an ambiguous alias) is passed on. */
struct TaggedLookup {
    bool known;
    uint32_t tag, conv, listOffset;
    UErrorCode status;
};

TaggedLookup lookUpTagged(const AliasTable &t, const char *alias, const char *standard, UErrorCode *pErrorCode) {
    TaggedLookup found = {false, getTagNumber(t, standard), kNotFound, 0, U_ZERO_ERROR};
    found.conv = findConverter(t, alias, nullptr, &found.status);
    if (found.status != U_ZERO_ERROR) *pErrorCode = found.status;
    if (found.tag >= t.tagListSize - 1 || found.conv >= t.converterListSize) return found;
    found.known = true;
    found.listOffset = t.taggedAliasArray[found.tag * t.converterListSize + found.conv];
    return found;
}

/* The list of the alias's converter under the standard: its offset (0: the
 * empty list), or kNotFound when the standard or the alias is unknown. An
 * ambiguous alias whose own converter has no list under the standard takes
 * the list of another converter that some standard gives it. */
uint32_t findTaggedAliasListsOffset(const AliasTable &t, const char *alias, const char *standard,
                                    UErrorCode *pErrorCode) {
    TaggedLookup found = lookUpTagged(t, alias, standard, pErrorCode);
    if (!found.known) return kNotFound;
    uint32_t tag = found.tag, listOffset = found.listOffset;
    UErrorCode myErr = found.status;
    if (listOffset != 0 && t.taggedAliasLists[listOffset + 1] != 0) return listOffset;
    if (myErr == U_AMBIGUOUS_ALIAS_WARNING) {
        for (uint32_t idx = 0; idx < t.taggedAliasArraySize; ++idx) {
            uint32_t other = t.taggedAliasArray[idx];
            if (other != 0 && isAliasInList(t, alias, other)) {
                uint32_t otherConv = idx % t.converterListSize;
                uint32_t candidate = t.taggedAliasArray[tag * t.converterListSize + otherConv];
                if (candidate != 0 && t.taggedAliasLists[candidate + 1] != 0) return candidate;
            }
        }
        return 0;
    }
    return listOffset;
}

/* The converter whose list under the standard holds the alias, or kNotFound. */
uint32_t findTaggedConverterNum(const AliasTable &t, const char *alias, const char *standard,
                                UErrorCode *pErrorCode) {
    TaggedLookup found = lookUpTagged(t, alias, standard, pErrorCode);
    if (!found.known) return kNotFound;
    uint32_t tag = found.tag, conv = found.conv, listOffset = found.listOffset;
    UErrorCode myErr = found.status;
    if (listOffset != 0 && isAliasInList(t, alias, listOffset)) return conv;
    if (myErr == U_AMBIGUOUS_ALIAS_WARNING) {
        // Only the requested standard's row: the converter it gives the alias.
        for (uint32_t c = 0; c < t.converterListSize; ++c) {
            listOffset = t.taggedAliasArray[tag * t.converterListSize + c];
            if (listOffset != 0 && isAliasInList(t, alias, listOffset)) return c;
        }
    }
    return kNotFound;
}

/* The list of all aliases of the alias's converter (under the hidden tag),
 * or 0. */
uint32_t allAliasesList(const AliasTable &t, const char *alias, UErrorCode *pErrorCode) {
    uint32_t conv = findConverter(t, alias, nullptr, pErrorCode);
    if (conv >= t.converterListSize) return 0;
    return t.taggedAliasArray[(t.tagListSize - 1) * t.converterListSize + conv];
}

/* Enumerations. They read the table through the published pointer, so one
 * used after u_cleanup ends instead of reading freed memory. */
struct StandardNamesContext {
    uint32_t listOffset;
    uint32_t listIdx;
};

void closeEnumeration(UEnumeration *en) {
    uprv_free(en->context);
    uprv_free(en);
}

int32_t countStandardNames(UEnumeration *en, UErrorCode *) {
    const AliasTable *t = gTablePtr.load(std::memory_order_acquire);
    const StandardNamesContext *ctx = static_cast<const StandardNamesContext *>(en->context);
    return t != nullptr && ctx->listOffset != 0 ? t->taggedAliasLists[ctx->listOffset] : 0;
}

const char *nextStandardName(UEnumeration *en, int32_t *resultLength, UErrorCode *) {
    const AliasTable *t = gTablePtr.load(std::memory_order_acquire);
    StandardNamesContext *ctx = static_cast<StandardNamesContext *>(en->context);
    if (t != nullptr && ctx->listOffset != 0 && ctx->listIdx < t->taggedAliasLists[ctx->listOffset]) {
        const char *s = t->str(t->taggedAliasLists[ctx->listOffset + 1 + ctx->listIdx++]);
        if (resultLength != nullptr) *resultLength = (int32_t)uprv_strlen(s);
        return s;
    }
    if (resultLength != nullptr) *resultLength = 0;
    return nullptr;
}

void resetStandardNames(UEnumeration *en, UErrorCode *) {
    static_cast<StandardNamesContext *>(en->context)->listIdx = 0;
}

int32_t countAllNames(UEnumeration *, UErrorCode *) {
    const AliasTable *t = gTablePtr.load(std::memory_order_acquire);
    return t != nullptr ? (int32_t)t->converterListSize : 0;
}

const char *nextAllName(UEnumeration *en, int32_t *resultLength, UErrorCode *) {
    const AliasTable *t = gTablePtr.load(std::memory_order_acquire);
    uint16_t *idx = static_cast<uint16_t *>(en->context);
    if (t != nullptr && *idx < t->converterListSize) {
        const char *s = t->str(t->converterList[(*idx)++]);
        if (resultLength != nullptr) *resultLength = (int32_t)uprv_strlen(s);
        return s;
    }
    if (resultLength != nullptr) *resultLength = 0;
    return nullptr;
}

void resetAllNames(UEnumeration *en, UErrorCode *) { *static_cast<uint16_t *>(en->context) = 0; }

UEnumeration *openEnumeration(void *context, UEnumCount *count, UEnumNext *next, UEnumReset *reset,
                              UErrorCode *pErrorCode) {
    UEnumeration *en = static_cast<UEnumeration *>(uprv_malloc(sizeof(UEnumeration)));
    if (en == nullptr) {
        uprv_free(context);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    en->scratchBuffer = nullptr;
    en->context = context;
    en->closeFn = closeEnumeration;
    en->countFn = count;
    en->unextFn = uenum_unextDefault;
    en->nextFn = next;
    en->resetFn = reset;
    return en;
}

}  // namespace

U_CFUNC UErrorCode ucnv_io_checkAliasData(const void *data, int32_t length) {
    AliasTable t;
    return readTable(static_cast<const uint8_t *>(data), length, t);
}

U_CAPI char *U_EXPORT2 ucnv_io_stripASCIIForCompare(char *dst, const char *name) {
    return strip(dst, name, kClasses.ascii);
}

U_CAPI char *U_EXPORT2 ucnv_io_stripEBCDICForCompare(char *dst, const char *name) {
    return strip(dst, name, kClasses.ebcdic);
}

U_CAPI int U_EXPORT2 ucnv_compareNames(const char *name1, const char *name2) {
    Stripper s1(name1, kClasses.ascii), s2(name2, kClasses.ascii);
    for (;;) {
        uint8_t c1 = s1.next(), c2 = s2.next();
        if (c1 != c2) return (int)c1 - (int)c2;
        if (c1 == 0) return 0;
    }
}

U_CFUNC const char *ucnv_io_getConverterName(const char *alias, UBool *containsOption, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return nullptr;
    const AliasTable *t = haveAliasData(pErrorCode);
    if (t == nullptr || !isAlias(alias, pErrorCode)) return nullptr;
    uint32_t conv = findConverter(*t, alias, containsOption, pErrorCode);
    return conv < t->converterListSize ? t->str(t->converterList[conv]) : nullptr;
}

U_CFUNC uint16_t ucnv_io_countKnownConverters(UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return 0;
    const AliasTable *t = haveAliasData(pErrorCode);
    return t != nullptr ? (uint16_t)t->converterListSize : 0;
}

U_CAPI const char *U_EXPORT2 ucnv_getCanonicalName(const char *alias, const char *standard,
                                                   UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return nullptr;
    const AliasTable *t = haveAliasData(pErrorCode);
    if (t == nullptr || !isAlias(alias, pErrorCode)) return nullptr;
    uint32_t conv = findTaggedConverterNum(*t, alias, standard, pErrorCode);
    return conv < t->converterListSize ? t->str(t->converterList[conv]) : nullptr;
}

U_CAPI const char *U_EXPORT2 ucnv_getStandardName(const char *name, const char *standard,
                                                  UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return nullptr;
    const AliasTable *t = haveAliasData(pErrorCode);
    if (t == nullptr || !isAlias(name, pErrorCode)) return nullptr;
    uint32_t listOffset = findTaggedAliasListsOffset(*t, name, standard, pErrorCode);
    if (listOffset != kNotFound && listOffset != 0) {
        uint16_t first = t->taggedAliasLists[listOffset + 1];
        if (first != 0) return t->str(first);
    }
    return nullptr;
}

U_CAPI uint16_t U_EXPORT2 ucnv_countStandards(void) {
    UErrorCode status = U_ZERO_ERROR;
    const AliasTable *t = haveAliasData(&status);
    return t != nullptr ? (uint16_t)(t->tagListSize - 1) : 0;
}

U_CAPI const char *U_EXPORT2 ucnv_getStandard(uint16_t n, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return nullptr;
    const AliasTable *t = haveAliasData(pErrorCode);
    if (t == nullptr) return nullptr;
    if (n < t->tagListSize - 1) return t->str(t->tagList[n]);
    *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    return nullptr;
}

U_CAPI uint16_t U_EXPORT2 ucnv_countAliases(const char *alias, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return 0;
    const AliasTable *t = haveAliasData(pErrorCode);
    if (t == nullptr || !isAlias(alias, pErrorCode)) return 0;
    uint32_t list = allAliasesList(*t, alias, pErrorCode);
    return list != 0 ? t->taggedAliasLists[list] : 0;
}

U_CAPI const char *U_EXPORT2 ucnv_getAlias(const char *alias, uint16_t n, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return nullptr;
    const AliasTable *t = haveAliasData(pErrorCode);
    if (t == nullptr || !isAlias(alias, pErrorCode)) return nullptr;
    uint32_t list = allAliasesList(*t, alias, pErrorCode);
    if (list == 0) return nullptr;
    if (n < t->taggedAliasLists[list]) return t->str(t->taggedAliasLists[list + 1 + n]);
    *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    return nullptr;
}

U_CAPI void U_EXPORT2 ucnv_getAliases(const char *alias, const char **aliases, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return;
    const AliasTable *t = haveAliasData(pErrorCode);
    if (t == nullptr || !isAlias(alias, pErrorCode)) return;
    uint32_t list = allAliasesList(*t, alias, pErrorCode);
    if (list == 0) return;
    if (aliases == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    uint32_t count = t->taggedAliasLists[list];
    for (uint32_t i = 0; i < count; ++i) aliases[i] = t->str(t->taggedAliasLists[list + 1 + i]);
}

U_CAPI UEnumeration *U_EXPORT2 ucnv_openStandardNames(const char *convName, const char *standard,
                                                      UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return nullptr;
    const AliasTable *t = haveAliasData(pErrorCode);
    if (t == nullptr || !isAlias(convName, pErrorCode)) return nullptr;
    uint32_t listOffset = findTaggedAliasListsOffset(*t, convName, standard, pErrorCode);
    if (listOffset == kNotFound || U_FAILURE(*pErrorCode)) return nullptr;
    StandardNamesContext *ctx = static_cast<StandardNamesContext *>(uprv_malloc(sizeof(StandardNamesContext)));
    if (ctx == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    ctx->listOffset = listOffset;
    ctx->listIdx = 0;
    return openEnumeration(ctx, countStandardNames, nextStandardName, resetStandardNames, pErrorCode);
}

U_CAPI UEnumeration *U_EXPORT2 ucnv_openAllNames(UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr) return nullptr;
    if (haveAliasData(pErrorCode) == nullptr) return nullptr;
    uint16_t *idx = static_cast<uint16_t *>(uprv_malloc(sizeof(uint16_t)));
    if (idx == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    *idx = 0;
    return openEnumeration(idx, countAllNames, nextAllName, resetAllNames, pErrorCode);
}

/* Swapping ---------------------------------------------------------------- */

namespace {

uint16_t readUnit(const UDataSwapper *ds, const uint8_t *p, uint64_t unit) {
    uint16_t x;
    uprv_memcpy(&x, p + 2 * unit, 2);
    return ds->readUInt16(x);
}

struct TempRow {
    uint16_t strIndex;
    uint16_t sortIndex;
};

struct SortContext {
    const char *chars;  // the output string table
    char *(*stripForCompare)(char *dst, const char *name);
};

constexpr int32_t kStackRows = 500;

int32_t compareAliasRows(const void *context, const void *left, const void *right) {
    const SortContext *ctx = static_cast<const SortContext *>(context);
    char strippedLeft[UCNV_IO_MAX_NAME_LENGTH], strippedRight[UCNV_IO_MAX_NAME_LENGTH];
    // Names of the table are shorter than the limit (checked before sorting).
    ctx->stripForCompare(strippedLeft, ctx->chars + 2 * static_cast<const TempRow *>(left)->strIndex);
    ctx->stripForCompare(strippedRight, ctx->chars + 2 * static_cast<const TempRow *>(right)->strIndex);
    return uprv_strcmp(strippedLeft, strippedRight);
}

/* Every name of the alias list ends inside the string table and is shorter
 * than the comparison buffers. */
bool aliasNamesFit(const char *chars, uint32_t stringsBytes, const uint8_t *aliasNames, uint32_t count,
                   const UDataSwapper *ds) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 2 * (uint32_t)readUnit(ds, aliasNames, i);
        if (at >= stringsBytes) return false;
        uint32_t n = 0;
        while (at + n < stringsBytes && chars[at + n] != 0) ++n;
        if (at + n >= stringsBytes || n >= UCNV_IO_MAX_NAME_LENGTH) return false;
    }
    return true;
}

}  // namespace

U_CAPI int32_t U_EXPORT2 ucnv_swapAliases(const UDataSwapper *ds, const void *inData, int32_t length,
                                          void *outData, UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;

    const UDataInfo *pInfo = reinterpret_cast<const UDataInfo *>(static_cast<const char *>(inData) + 4);
    if (!(pInfo->dataFormat[0] == 0x43 && pInfo->dataFormat[1] == 0x76 && pInfo->dataFormat[2] == 0x41 &&
          pInfo->dataFormat[3] == 0x6C && pInfo->formatVersion[0] == 3)) {
        udata_printError(ds,
                         "ucnv_swapAliases(): data format %02x.%02x.%02x.%02x (format version %02x) is not an "
                         "alias table\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2], pInfo->dataFormat[3],
                         pInfo->formatVersion[0]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    // At least the table of contents of 8 sections.
    if (length >= 0 && length - headerSize < 4 * (1 + UCNV_IO_MIN_SECTION_COUNT)) {
        udata_printError(ds, "ucnv_swapAliases(): too few bytes (%d after header) for an alias table\n",
                         length - headerSize);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }

    const uint8_t *inBytes = static_cast<const uint8_t *>(inData) + headerSize;
    uint8_t *outBytes = static_cast<uint8_t *>(outData) + headerSize;
    auto readToc = [&](uint32_t i) {
        uint32_t x;
        uprv_memcpy(&x, inBytes + 4 * i, 4);
        return ds->readUInt32(x);
    };
    uint32_t toc[1 + UCNV_IO_MAX_SECTION_COUNT] = {0};
    toc[0] = readToc(0);
    if (toc[0] < UCNV_IO_MIN_SECTION_COUNT || toc[0] > UCNV_IO_MAX_SECTION_COUNT) {
        udata_printError(ds, "ucnv_swapAliases(): table of contents contains unsupported number of sections (%u sections)\n",
                         toc[0]);
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (length >= 0 && length - headerSize < (int32_t)(4 * (1 + toc[0]))) {
        udata_printError(ds, "ucnv_swapAliases(): too few bytes (%d after header) for an alias table\n",
                         length - headerSize);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The offsets (in 16-bit units) of the sections, in 64 bits: sizes near
    // 2^32 must not wrap around.
    uint64_t offsets[UCNV_IO_MAX_SECTION_COUNT + 1];
    offsets[0] = 2 * (uint64_t)toc[0] + 2;
    for (uint32_t i = 1; i <= toc[0]; ++i) {
        toc[i] = readToc(i);
        offsets[i] = offsets[i - 1] + toc[i];
    }
    uint64_t topOffset = offsets[toc[0]];
    if (2 * topOffset > 0x7FFFFFFF - (uint64_t)headerSize ||
        (length >= 0 && (uint64_t)(length - headerSize) < 2 * topOffset)) {
        udata_printError(ds, "ucnv_swapAliases(): too few bytes (%d after header) for an alias table\n",
                         length - headerSize);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    if (length < 0) return headerSize + (int32_t)(2 * topOffset);

    // Everything below is addressed in bytes: the item need not be aligned.
    auto in16 = [&](uint64_t unit) { return inBytes + 2 * unit; };
    auto out16 = [&](uint64_t unit) { return outBytes + 2 * unit; };
    // Section starts, in 16-bit units.
    uint64_t stringsStart = offsets[UCNV_IO_STRINGS_SIZE];
    uint64_t aliasStart = offsets[UCNV_IO_ALIAS_COUNT];
    uint64_t aliasConvStart = offsets[UCNV_IO_ALIAS_CONVERTER_COUNT];
    uint32_t aliasCount = toc[1 + UCNV_IO_ALIAS_COUNT];

    // The table of contents as 32-bit values.
    ds->swapArray32(ds, inBytes, (int32_t)(4 * (1 + toc[0])), outBytes, pErrorCode);
    // Both string tables as invariant characters.
    uint32_t stringBytes = 2 * (uint32_t)(topOffset - stringsStart);
    ds->swapInvChars(ds, in16(stringsStart), (int32_t)stringBytes, out16(stringsStart), pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        udata_printError(ds, "ucnv_swapAliases().swapInvChars(charset names) failed\n");
        return 0;
    }

    uint64_t sixteenStart = offsets[0];
    if (ds->inCharset == ds->outCharset) {
        // Only the byte order changes: every 16-bit section as it is.
        ds->swapArray16(ds, in16(sixteenStart), (int32_t)(2 * (stringsStart - sixteenStart)), out16(sixteenStart),
                        pErrorCode);
    } else {
        // The charset family changes, and with it the order of the aliases:
        // sort them again by their comparison forms in the output family.
        if (aliasCount != toc[1 + UCNV_IO_ALIAS_CONVERTER_COUNT]) {
            udata_printError(ds, "ucnv_swapAliases(): %u aliases but %u alias converters\n", aliasCount,
                             toc[1 + UCNV_IO_ALIAS_CONVERTER_COUNT]);
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return 0;
        }
        const char *outChars = reinterpret_cast<const char *>(out16(stringsStart));
        uint32_t plainStringBytes = 2 * toc[1 + UCNV_IO_STRINGS_SIZE];
        if (!aliasNamesFit(outChars, plainStringBytes, in16(aliasStart), aliasCount, ds)) {
            udata_printError(ds, "ucnv_swapAliases(): an alias name lies outside the string table\n");
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return 0;
        }
        TempRow stackRows[kStackRows];
        uint16_t stackResort[kStackRows];
        TempRow *rows = stackRows;
        uint16_t *resort = stackResort;
        if (aliasCount > (uint32_t)kStackRows) {
            rows = static_cast<TempRow *>(uprv_malloc(aliasCount * sizeof(TempRow)));
            resort = static_cast<uint16_t *>(uprv_malloc(aliasCount * 2));
            if (rows == nullptr || resort == nullptr) {
                udata_printError(ds, "ucnv_swapAliases(): unable to allocate memory for sorting tables (max length: %u)\n",
                                 aliasCount);
                uprv_free(rows);
                uprv_free(resort);
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                return 0;
            }
        }
        SortContext ctx = {outChars, ds->outCharset == U_ASCII_FAMILY ? ucnv_io_stripASCIIForCompare
                                                                       : ucnv_io_stripEBCDICForCompare};
        for (uint32_t i = 0; i < aliasCount; ++i) {
            rows[i].strIndex = readUnit(ds, in16(aliasStart), i);
            rows[i].sortIndex = (uint16_t)i;
        }
        uprv_sortArray(rows, (int32_t)aliasCount, sizeof(TempRow), compareAliasRows, &ctx, false, pErrorCode);
        if (U_SUCCESS(*pErrorCode)) {
            // Both arrays in the new order, through the scratch array (the
            // input may be the output).
            for (uint64_t start : {aliasStart, aliasConvStart}) {
                for (uint32_t i = 0; i < aliasCount; ++i) {
                    ds->swapArray16(ds, in16(start + rows[i].sortIndex), 2, resort + i, pErrorCode);
                }
                uprv_memcpy(out16(start), resort, aliasCount * 2);
            }
            // The other 16-bit sections as they are.
            ds->swapArray16(ds, in16(sixteenStart), (int32_t)(2 * (aliasStart - sixteenStart)), out16(sixteenStart),
                            pErrorCode);
            uint64_t afterConv = aliasConvStart + aliasCount;
            ds->swapArray16(ds, in16(afterConv), (int32_t)(2 * (stringsStart - afterConv)), out16(afterConv),
                            pErrorCode);
        } else {
            udata_printError(ds, "ucnv_swapAliases().uprv_sortArray(%u items) failed\n", aliasCount);
        }
        if (rows != stackRows) {
            uprv_free(rows);
            uprv_free(resort);
        }
        if (U_FAILURE(*pErrorCode)) return 0;
    }
    return headerSize + (int32_t)(2 * topOffset);
}
