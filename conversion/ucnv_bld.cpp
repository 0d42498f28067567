// Converter loading: name and option parsing, the built-in converters, the
// reference-counted cache of table converters under its own mutex, loading
// .cnv items, the default converter name and the list of available
// converters.

#include "conversion/ucnv_bld.h"

#include <string.h>

#include "conversion/ucnv_builtins.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_io.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/putilimp.h"
#include "foundation/ucln_cmn.h"
#include "foundation/uhash.h"
#include "foundation/umutex.h"
#include "qel/uenum.h"

// Turns a converter name into an open converter in two steps: the name is resolved to shared data,
// then a per-converter object is built around it. Built-in shared data is constant and never
// counted here; table data read from an item carries a reference count, and the reference a load
// returns passes to the converter made from it. ucnv_load, ucnv_unload and shareConverterData take
// no lock themselves, so their callers hold cnvCacheMutex, while functions that open converters or
// flush the cache must be entered without it. A table at count 0 stays cached for reuse until
// ucnv_flushCache removes it. Default name and available list are worked out on first use, kept
// under the same mutex and dropped by ucnv_cleanup.
U_NAMESPACE_USE

namespace {

// The built-in shared data by type, from the registry.
struct BuiltinTable {
    // Slots are null for types the registry does not name, so a lookup by type has to test for
    // null as well as for the range.
    const UConverterSharedData *data[UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES];
};

// Evaluated at compile time, so the table is ready before any code runs and needs no lock. The
// empty braces set every slot to null before the registry macro fills in its own.
constexpr BuiltinTable makeBuiltinTable() {
    BuiltinTable t{};
#define UCNV_FILL_BUILTIN(type, sharedData) t.data[type] = &sharedData;
    UCNV_BUILTIN_CONVERTERS(UCNV_FILL_BUILTIN)
#undef UCNV_FILL_BUILTIN
    return t;
}

constexpr BuiltinTable converterData = makeBuiltinTable();

// When set, it stands in for the UCNV_MBCS template alone; fileTemplate still demands a count of 1
// from it.
const UConverterSharedData *gTableTemplateForTest = nullptr;

// The template a .cnv item of this type starts from; only table
// converters (count 1) qualify: a file never stands for a built-in type.
const UConverterSharedData *fileTemplate(int8_t type) {
    // The type comes from the header of a loaded item, so it may be any value and is checked
    // before it is used as an index.
    if (type < 0 || type >= UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES) {
        return nullptr;
    }
    const UConverterSharedData *t =
        type == UCNV_MBCS && gTableTemplateForTest != nullptr ? gTableTemplateForTest : converterData.data[type];
    // A built-in entry carries UCNV_BUILTIN_REFCOUNT instead of 1, so an item whose header claims
    // such a type gets null here and is refused as an invalid table.
    return t != nullptr && t->referenceCount == 1 ? t : nullptr;
}

// The names of the algorithmic types in the comparison form of the alias
// table, sorted for a binary search without touching the alias data.
struct NameType {
    const char *name;
    int32_t type;
};

// The order must be that of strcmp, character by character, or the binary search misses entries:
// "lmbcs11" to "lmbcs19" therefore stand before "lmbcs2". The platform and opposite names swap
// their targets with the byte order of the build but keep their places.
const NameType cnvNameType[] = {
    {"bocu1", UCNV_BOCU1},
    {"cesu8", UCNV_CESU8},
    {"hz", UCNV_HZ},
    {"imapmailboxname", UCNV_IMAP_MAILBOX},
    {"iscii", UCNV_ISCII},
    {"iso2022", UCNV_ISO_2022},
    {"iso88591", UCNV_LATIN_1},
    {"lmbcs1", UCNV_LMBCS_1},
    {"lmbcs11", UCNV_LMBCS_11},
    {"lmbcs16", UCNV_LMBCS_16},
    {"lmbcs17", UCNV_LMBCS_17},
    {"lmbcs18", UCNV_LMBCS_18},
    {"lmbcs19", UCNV_LMBCS_19},
    {"lmbcs2", UCNV_LMBCS_2},
    {"lmbcs3", UCNV_LMBCS_3},
    {"lmbcs4", UCNV_LMBCS_4},
    {"lmbcs5", UCNV_LMBCS_5},
    {"lmbcs6", UCNV_LMBCS_6},
    {"lmbcs8", UCNV_LMBCS_8},
    {"scsu", UCNV_SCSU},
    {"usascii", UCNV_US_ASCII},
    {"utf16", UCNV_UTF16},
    {"utf16be", UCNV_UTF16_BigEndian},
    {"utf16le", UCNV_UTF16_LittleEndian},
#if U_IS_BIG_ENDIAN
    {"utf16oppositeendian", UCNV_UTF16_LittleEndian},
    {"utf16platformendian", UCNV_UTF16_BigEndian},
#else
    {"utf16oppositeendian", UCNV_UTF16_BigEndian},
    {"utf16platformendian", UCNV_UTF16_LittleEndian},
#endif
    {"utf32", UCNV_UTF32},
    {"utf32be", UCNV_UTF32_BigEndian},
    {"utf32le", UCNV_UTF32_LittleEndian},
#if U_IS_BIG_ENDIAN
    {"utf32oppositeendian", UCNV_UTF32_LittleEndian},
    {"utf32platformendian", UCNV_UTF32_BigEndian},
#else
    {"utf32oppositeendian", UCNV_UTF32_BigEndian},
    {"utf32platformendian", UCNV_UTF32_LittleEndian},
#endif
    {"utf7", UCNV_UTF7},
    {"utf8", UCNV_UTF8},
};

constexpr int32_t kNameTypeCount = (int32_t)(sizeof cnvNameType / sizeof cnvNameType[0]);
static_assert(kNameTypeCount == 33, "one name per algorithmic type and byte-order alias");

// Guards the cache, every reference count of table converters, the
// available list and the default name.
UMTX cnvCacheMutex = nullptr;
UHashtable *SHARED_DATA_HASHTABLE = nullptr;

// The array is allocated here, but the strings are not copied: cleanup frees the array alone.
const char **gAvailableConverters = nullptr;
uint16_t gAvailableConverterCount = 0;

// Every default name ever published stays allocated until cleanup: a
// reader may hold the pointer while another thread sets a new default, so
// a published name is never rewritten (setting the same name again reuses
// its copy, which bounds the list by the number of distinct names).
struct DefaultName {
    DefaultName *next;
    char name[UCNV_MAX_CONVERTER_NAME_LENGTH + 1];
};
DefaultName *gDefaultNames = nullptr;
// Null means that no default is set. The two variables below describe this name and mean something
// only while it is not null, since ucnv_setDefaultName(nullptr) clears just the name.
const char *gDefaultConverterName = nullptr;
UBool gDefaultConverterContainsOption = FALSE;
const UConverterSharedData *gDefaultAlgorithmicSharedData = nullptr;

constexpr uint32_t kBuiltin = UCNV_BUILTIN_REFCOUNT;

UBool ucnv_cleanup();

// Finds built-in shared data by a binary search over cnvNameType, comparing stripped names. Null
// means "not algorithmic", which sends ucnv_loadSharedData on to the table converters; it is not
// an error.
const UConverterSharedData *getAlgorithmicTypeFromName(const char *realName) {
    char strippedName[UCNV_MAX_CONVERTER_NAME_LENGTH];
    // Stripping only drops or changes characters, so a name that fits the buffer with its NUL
    // still fits afterwards. A longer one cannot match an entry.
    if (uprv_strlen(realName) >= sizeof strippedName) {
        return nullptr;
    }
    ucnv_io_stripForCompare(strippedName, realName);
    // No midpoint is ever -1, so the first comparison always takes place.
    int32_t start = 0, limit = kNameTypeCount, lastMid = -1;
    for (;;) {
        int32_t mid = (start + limit) / 2;
        // start is set to mid rather than mid + 1, so the search ends when the midpoint stops
        // moving. With 33 entries "utf8" visits 16, 24, 28, 30, 31 and 32 and matches; a name
        // sorting after it visits the same places, computes 32 again and returns null.
        if (mid == lastMid) {
            return nullptr;
        }
        lastMid = mid;
        int result = uprv_strcmp(strippedName, cnvNameType[mid].name);
        if (result < 0) {
            limit = mid;
        } else if (result > 0) {
            start = mid;
        } else {
            return converterData.data[cnvNameType[mid].type];
        }
    }
}

// Called by udata_openChoice for a candidate item. Byte order, charset family and UChar size must
// equal those of this build because the item is used in place, without swapping. Of the format
// version only the first byte is compared.
UBool isCnvAcceptable(void *, const char *, const char *, const UDataInfo *pInfo) {
    return pInfo->size >= 20 && pInfo->isBigEndian == U_IS_BIG_ENDIAN &&
           pInfo->charsetFamily == U_CHARSET_FAMILY && pInfo->ucharSize == U_SIZEOF_UCHAR &&
           pInfo->dataFormat[0] == 0x63 && pInfo->dataFormat[1] == 0x6e && pInfo->dataFormat[2] == 0x76 &&
           pInfo->dataFormat[3] == 0x74 && pInfo->formatVersion[0] == 6;
}

// Loads a .cnv item into new, uncached shared data with a count of 1.
UConverterSharedData *createConverterFromFile(UConverterLoadArgs *pArgs, UErrorCode *err) {
    // On success the caller owns the one reference and the opened item, which
    // deleteSharedConverterData closes later. Each failure after the open closes the item here.
    if (U_FAILURE(*err)) {
        return nullptr;
    }
    UDataMemory *data = udata_openChoice(pArgs->packageName, "cnv", pArgs->name, isCnvAcceptable, nullptr, err);
    if (U_FAILURE(*err)) {
        return nullptr;
    }
    const uint8_t *raw = static_cast<const uint8_t *>(udata_getMemory(data));
    // A negative length means that the size is unknown; the size test below then lets the item
    // pass, and the loader is told -1.
    int32_t length = udata_getLength(data);
    // This only forms the pointer. The header is first read in the test below, after raw and the
    // length have been checked.
    const UConverterStaticData *header = reinterpret_cast<const UConverterStaticData *>(raw);
    // The item comes from the data path: check the static header before
    // any field of it is trusted (the name is the cache key, the
    // substitution is copied into a 4-byte buffer).
    bool valid = raw != nullptr && (length < 0 || length >= UCNV_STATIC_DATA_SIZE) &&
                 header->headerSize == UCNV_STATIC_DATA_SIZE;
    const UConverterSharedData *tmpl = nullptr;
    if (valid) {
        tmpl = fileTemplate(header->converterType);
        // The NUL must lie inside the name field, because the cache later hashes and compares the
        // name as a C string.
        valid = tmpl != nullptr && memchr(header->name, 0, sizeof header->name) != nullptr && header->substBytesLength >= 0 &&
                header->substBytesLength <= UCNV_MAX_SUBCHAR_LEN && header->maxCharBytes >= 1 &&
                header->minCharBytes >= 1 && header->minCharBytes <= header->maxCharBytes;
    }
    if (!valid) {
        udata_close(data);
        *err = U_INVALID_TABLE_FORMAT;
        return nullptr;
    }
    UConverterSharedData *sharedData = static_cast<UConverterSharedData *>(uprv_malloc(sizeof(UConverterSharedData)));
    if (sharedData == nullptr) {
        udata_close(data);
        *err = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    // The copy brings the implementation and initial state from the template. The template itself
    // is constant and shared, so the fields of this item are set in the copy.
    uprv_memcpy(sharedData, tmpl, sizeof(UConverterSharedData));
    sharedData->referenceCount = 1;
    // Points into the item, not at a copy, so the header and the name in it last only as long as
    // dataMemory stays open.
    sharedData->staticHeader = header;
    sharedData->cached = FALSE;
    sharedData->dataMemory = data;
    if (sharedData->impl->load != nullptr) {
        // The loader gets the length of the part after the static header, matching the pointer
        // passed to it.
        pArgs->tableLength = length < 0 ? -1 : length - UCNV_STATIC_DATA_SIZE;
        sharedData->impl->load(sharedData, pArgs, raw + UCNV_STATIC_DATA_SIZE, err);
        // A load that fails gets no matching unload call; only the structure and the item are
        // released here.
        if (U_FAILURE(*err)) {
            uprv_free(sharedData);
            udata_close(data);
            return nullptr;
        }
    }
    return sharedData;
}

// Deletes shared data whose count is 0.
bool deleteSharedConverterData(UConverterSharedData *sharedData) {
    // A count above 0 means that a converter or another table still uses the data, so nothing is
    // touched.
    if (sharedData == nullptr || sharedData->referenceCount != 0) {
        return false;
    }
    // The implementation's unload runs first, while the item is still open. The structure goes
    // last because it holds the pointer needed to close the item.
    if (sharedData->impl->unload != nullptr) {
        sharedData->impl->unload(sharedData);
    }
    if (sharedData->dataMemory != nullptr) {
        udata_close(sharedData->dataMemory);
    }
    uprv_free(sharedData);
    return true;
}

// Enters loaded shared data into the cache (cache mutex held).
void shareConverterData(UConverterSharedData *data) {
    UErrorCode err = U_ZERO_ERROR;
    if (SHARED_DATA_HASHTABLE == nullptr) {
        UErrorCode countErr = U_ZERO_ERROR;
        // Twice the number of known converters leaves spare room so that the table seldom has to
        // grow; 16 is used if the count comes back as 0.
        int32_t size = 2 * ucnv_io_countKnownConverters(&countErr);
        // No deleters are installed: the table owns neither keys nor values, and ucnv_flushCache
        // deletes the shared data itself.
        SHARED_DATA_HASHTABLE = uhash_openSize(uhash_hashChars, uhash_compareChars, nullptr, size > 0 ? size : 16, &err);
        ucln_common_registerCleanup(UCLN_COMMON_UCNV, ucnv_cleanup);
        if (U_FAILURE(err)) {
            SHARED_DATA_HASHTABLE = nullptr;
            return;  // stays uncached: deleted when its last converter closes
        }
    }
    data->cached = TRUE;
    // The key is the name inside the item's own header. An entry must therefore leave the table
    // before its item is closed, or the table would hold a dangling key.
    uhash_put(SHARED_DATA_HASHTABLE, const_cast<char *>(data->staticHeader->name), data, &err);
    if (U_FAILURE(err)) {
        // Uncached data still serves its caller; ucnv_unload then deletes it when the count
        // reaches 0.
        data->cached = FALSE;
    }
}

// Copies the three values under one lock, so that the shared data and the option flag belong to
// the name returned with them.
void getDefault(const char **name, const UConverterSharedData **algorithmic, UBool *containsOption) {
    Mutex lock(&cnvCacheMutex);
    *name = gDefaultConverterName;
    *algorithmic = gDefaultAlgorithmicSharedData;
    *containsOption = gDefaultConverterContainsOption;
}

// Publishes a canonical converter name as the default.
void internalSetName(const char *name, UErrorCode *status) {
    // The name is measured, parsed and looked up before the lock is taken. An error on the way
    // leaves the previous default in force.
    int32_t length = (int32_t)uprv_strlen(name);
    if (length > UCNV_MAX_CONVERTER_NAME_LENGTH) {
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UBool containsOption = uprv_strchr(name, UCNV_OPTION_SEP_CHAR) != nullptr;
    UConverterNamePieces pieces;
    const char *bareName = name;
    if (containsOption) {
        // ucnv_parseConverterName writes locale and options only for options it finds, so they are
        // cleared first.
        pieces.bareName[0] = 0;
        pieces.locale[0] = 0;
        pieces.options = 0;
        ucnv_parseConverterName(name, &pieces, status);
        if (U_FAILURE(*status)) {
            return;
        }
        bareName = pieces.bareName;
    }
    // For a name with options the lookup uses the bare part: "ISO_2022,locale=ko,version=0" is
    // looked up as "ISO_2022".
    const UConverterSharedData *algorithmic = getAlgorithmicTypeFromName(bareName);

    Mutex lock(&cnvCacheMutex);
    DefaultName *entry = gDefaultNames;
    // The whole name is compared, options included, so names that differ only in an option have
    // separate entries.
    while (entry != nullptr && uprv_strcmp(entry->name, name) != 0) {
        entry = entry->next;
    }
    if (entry == nullptr) {
        entry = static_cast<DefaultName *>(uprv_malloc(sizeof(DefaultName)));
        if (entry == nullptr) {
            *status = U_MEMORY_ALLOCATION_ERROR;
            return;
        }
        // The length includes the NUL, and the check above keeps it within the field, which has
        // one byte more than the maximum length.
        uprv_memcpy(entry->name, name, length + 1);
        entry->next = gDefaultNames;
        gDefaultNames = entry;
    }
    gDefaultAlgorithmicSharedData = algorithmic;
    gDefaultConverterContainsOption = containsOption;
    // Published from the list entry, not from the argument, because the argument may belong to a
    // converter that the caller is about to close.
    gDefaultConverterName = entry->name;
    ucln_common_registerCleanup(UCLN_COMMON_UCNV, ucnv_cleanup);
}

bool haveAvailableConverterList(UErrorCode *pErrorCode) {
    {
        // The lock covers just this look. Building the list opens converters, which take the same
        // mutex, so it cannot be held throughout.
        Mutex lock(&cnvCacheMutex);
        if (gAvailableConverters != nullptr) {
            return true;
        }
    }
    UEnumeration *allNames = ucnv_openAllNames(pErrorCode);
    int32_t allCount = uenum_count(allNames, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        uenum_close(allNames);
        return false;
    }
    // At least one slot is requested: malloc may return null for a size of 0, which would look
    // like a lack of memory.
    const char **list = static_cast<const char **>(uprv_malloc((allCount > 0 ? allCount : 1) * sizeof(char *)));
    if (list == nullptr) {
        uenum_close(allNames);
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return false;
    }
    // The default converter is loaded first, so that it is in the cache
    // before the test loads of the others.
    {
        UErrorCode localStatus = U_ZERO_ERROR;
        UConverter tempConverter;
        ucnv_close(ucnv_createConverter(&tempConverter, nullptr, &localStatus));
    }
    uint16_t count = 0;
    // The count is a uint16_t, so the list ends at 65535 names instead of wrapping to 0.
    for (int32_t i = 0; i < allCount && count < 0xffff; ++i) {
        // A fresh status for each name, so that one converter that fails to load is left out
        // without ending the walk.
        UErrorCode localStatus = U_ZERO_ERROR;
        const char *converterName = uenum_next(allNames, nullptr, &localStatus);
        if (converterName != nullptr && ucnv_canCreateConverter(converterName, &localStatus)) {
            list[count++] = converterName;
        }
    }
    uenum_close(allNames);
    Mutex lock(&cnvCacheMutex);
    // Another thread may have finished its own list in the meantime. The first one published
    // stays, since others may already be reading it, and this one is freed.
    if (gAvailableConverters == nullptr) {
        gAvailableConverters = list;
        gAvailableConverterCount = count;
        ucln_common_registerCleanup(UCLN_COMMON_UCNV, ucnv_cleanup);
    } else {
        uprv_free(list);
    }
    return true;
}

UBool ucnv_cleanup() {
    // Flushing takes the mutex itself, so it runs before the block below locks it.
    ucnv_flushCache();
    {
        Mutex lock(&cnvCacheMutex);
        // Tables still referenced by open converters keep the hash table alive, and cleanup then
        // returns FALSE.
        if (SHARED_DATA_HASHTABLE != nullptr && uhash_count(SHARED_DATA_HASHTABLE) == 0) {
            uhash_close(SHARED_DATA_HASHTABLE);
            SHARED_DATA_HASHTABLE = nullptr;
        }
        uprv_free(gAvailableConverters);
        gAvailableConverters = nullptr;
        gAvailableConverterCount = 0;
        gDefaultConverterName = nullptr;
        gDefaultConverterContainsOption = FALSE;
        gDefaultAlgorithmicSharedData = nullptr;
        // Pointers handed out by ucnv_getDefaultName become invalid here.
        while (gDefaultNames != nullptr) {
            DefaultName *next = gDefaultNames->next;
            uprv_free(gDefaultNames);
            gDefaultNames = next;
        }
    }
    UBool done = SHARED_DATA_HASHTABLE == nullptr;
    // The block above has ended, so its lock is released before the mutex is destroyed.
    umtx_destroy(&cnvCacheMutex);
    return done;
}

}  // namespace

// Splits a name such as "ISO_2022,locale=ko,version=0" into bareName "ISO_2022", locale "ko" and
// version digit 0 in options. Options not mentioned keep what pieces already holds, so callers
// clear pieces first, or parse a second name on top of the first as ucnv_loadSharedData does.
U_CAPI void U_EXPORT2 ucnv_parseConverterName(const char *inName, UConverterNamePieces *pieces, UErrorCode *err) {
    if (U_FAILURE(*err)) {
        return;
    }
    char c;
    char *dest = pieces->bareName;
    int32_t len = 0;
    while ((c = *inName) != 0 && c != UCNV_OPTION_SEP_CHAR) {
        // The length is raised before the test, so one place always remains for the NUL; a name of
        // exactly the maximum length is refused.
        if (++len >= UCNV_MAX_CONVERTER_NAME_LENGTH) {
            *err = U_ILLEGAL_ARGUMENT_ERROR;
            pieces->bareName[0] = 0;
            return;
        }
        *dest++ = c;
        ++inName;
    }
    *dest = 0;
    while ((c = *inName) != 0) {
        // The separator is optional here because the branch for unknown options has already
        // consumed the one after it.
        if (c == UCNV_OPTION_SEP_CHAR) {
            ++inName;
        }
        if (uprv_strncmp(inName, "locale=", 7) == 0) {
            inName += 7;
            dest = pieces->locale;
            len = 0;
            while ((c = *inName) != 0 && c != UCNV_OPTION_SEP_CHAR) {
                ++inName;
                if (++len >= ULOC_FULLNAME_CAPACITY) {
                    *err = U_ILLEGAL_ARGUMENT_ERROR;
                    pieces->locale[0] = 0;
                    return;
                }
                *dest++ = c;
            }
            *dest = 0;
        } else if (uprv_strncmp(inName, "version=", 8) == 0) {
            inName += 8;
            c = *inName;
            // An empty version at the end of the string resets the version to 0.
            if (c == 0) {
                pieces->options &= ~(uint32_t)UCNV_OPTION_VERSION;
                return;
            }
            // A character below '0' wraps to a large unsigned value, so one comparison covers both
            // ends of the range. Only one digit is taken: "version=12" sets 1, and the "2" left
            // over is skipped as an unknown option.
            if ((uint8_t)(c - '0') < 10) {
                pieces->options = (pieces->options & ~(uint32_t)UCNV_OPTION_VERSION) | (uint32_t)(c - '0');
                ++inName;
            }
        } else if (uprv_strncmp(inName, "swaplfnl", 8) == 0) {
            inName += 8;
            pieces->options |= UCNV_OPTION_SWAP_LFNL;
        } else {
            // An unknown option is skipped with its separator.
            while ((c = *inName++) != 0 && c != UCNV_OPTION_SEP_CHAR) {
            }
            // inName already stands behind the NUL, so going round the loop again would read past
            // the end of the string.
            if (c == 0) {
                return;
            }
        }
    }
}

// Resolves a name to shared data and fills pPieces and pArgs for the open step. A null name means
// the default converter. A table result carries a reference that the caller must release; a
// built-in result carries none.
U_CAPI const UConverterSharedData *U_EXPORT2 ucnv_loadSharedData(const char *converterName,
                                                                 UConverterNamePieces *pPieces,
                                                                 UConverterLoadArgs *pArgs, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    UConverterNamePieces stackPieces;
    UConverterLoadArgs stackArgs = UCNV_LOAD_ARGS_INITIALIZER;
    if (pPieces == nullptr) {
        if (pArgs != nullptr) {
            // The caller would not see the options the name carries.
            *err = U_INTERNAL_PROGRAM_ERROR;
            return nullptr;
        }
        // Reached only when pArgs is null too, so no caller is left with pointers into this stack
        // object.
        pPieces = &stackPieces;
    }
    if (pArgs == nullptr) {
        pArgs = &stackArgs;
    }
    pPieces->bareName[0] = 0;
    pPieces->locale[0] = 0;
    pPieces->options = 0;
    pArgs->name = converterName;
    // Points at the buffer in pPieces, so a locale parsed later shows up without another
    // assignment. The name may come to point there as well, hence pPieces has to outlive pArgs.
    pArgs->locale = pPieces->locale;
    pArgs->options = pPieces->options;

    const UConverterSharedData *sharedData = nullptr;
    bool checkForAlgorithmic = true;
    bool mayContainOption = false;
    if (converterName == nullptr) {
        const char *name;
        const UConverterSharedData *algorithmic;
        UBool containsOption;
        // The default name is already canonical.
        getDefault(&name, &algorithmic, &containsOption);
        if (name == nullptr) {
            name = ucnv_getDefaultName();
            // Read again because ucnv_getDefaultName returns only the name, while the shared data
            // and the option flag are needed with it.
            getDefault(&name, &algorithmic, &containsOption);
        }
        if (name == nullptr) {
            *err = U_MISSING_RESOURCE_ERROR;
            return nullptr;
        }
        pArgs->name = name;
        sharedData = algorithmic;
        checkForAlgorithmic = false;
        mayContainOption = containsOption;
    } else if ((converterName[0] == 'U' ? converterName[1] == 'T' && converterName[2] == 'F'
                                        : converterName[0] == 'u' && converterName[1] == 't' &&
                                              converterName[2] == 'f') &&
               ((converterName[3] == '-' && converterName[4] == '8' && converterName[5] == 0) ||
                (converterName[3] == '8' && converterName[4] == 0))) {
        // The common UTF-8 spellings skip option parsing and the alias table.
        pArgs->name = "UTF-8";
        // The comparisons stop at the first mismatch, so short names are not read past their NUL.
        // Mixed case such as "Utf-8" fails the test and takes the general path to the same kind of
        // lookup.
        return converterData.data[UCNV_UTF8];
    } else {
        ucnv_parseConverterName(converterName, pPieces, err);
        if (U_FAILURE(*err)) {
            return nullptr;
        }
        UErrorCode aliasErr = U_ZERO_ERROR;
        UBool containsOption = FALSE;
        const char *canonical = ucnv_io_getConverterName(pPieces->bareName, &containsOption, &aliasErr);
        // A name the alias table does not know is not an error yet: it may still be the name of a
        // .cnv item, so the bare name is tried as it stands.
        if (U_FAILURE(aliasErr) || canonical == nullptr) {
            pArgs->name = pPieces->bareName;
        } else {
            pArgs->name = canonical;
            mayContainOption = containsOption;
        }
    }
    // The pointer comparison keeps the parser from reading and writing the same buffer. A locale
    // or version in the canonical name replaces the one the caller gave; other options are kept.
    if (mayContainOption && pArgs->name != pPieces->bareName) {
        // The canonical name carries options ("ISO_2022,locale=ko,version=0"):
        // they add to the caller's.
        ucnv_parseConverterName(pArgs->name, pPieces, err);
        if (U_FAILURE(*err)) {
            return nullptr;
        }
        pArgs->name = pPieces->bareName;
    }
    pArgs->options = pPieces->options;
    if (checkForAlgorithmic) {
        // For a default name this search was already done when the name was published, so it is
        // skipped here.
        sharedData = getAlgorithmicTypeFromName(pArgs->name);
    }
    if (sharedData == nullptr) {
        pArgs->loadDepth = 1;
        pArgs->packageName = nullptr;
        // Held over lookup, file load and insertion, so two threads asking for the same table
        // cannot both load it, and the count cannot change between finding an entry and raising
        // it.
        Mutex lock(&cnvCacheMutex);
        sharedData = ucnv_load(pArgs, err);
        if (U_FAILURE(*err) || sharedData == nullptr) {
            return nullptr;
        }
    }
    return sharedData;
}

// Finds or loads a table converter and returns it with one reference for the caller. The cache
// mutex must be held.
U_CAPI UConverterSharedData *U_EXPORT2 ucnv_load(UConverterLoadArgs *pArgs, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    // Items from a named package bypass the cache, whose keys hold no package: equal names from
    // two packages would otherwise be confused.
    if (pArgs->packageName != nullptr && *pArgs->packageName != 0) {
        return createConverterFromFile(pArgs, err);
    }
    if (SHARED_DATA_HASHTABLE != nullptr) {
        UConverterSharedData *cached =
            static_cast<UConverterSharedData *>(uhash_get(SHARED_DATA_HASHTABLE, pArgs->name));
        if (cached != nullptr) {
            ++cached->referenceCount;
            return cached;
        }
    }
    UConverterSharedData *sharedData = createConverterFromFile(pArgs, err);
    if (U_FAILURE(*err) || sharedData == nullptr) {
        return nullptr;
    }
    // Test loads stay out of the cache, so probing the available converters does not keep every
    // table in memory.
    if (!pArgs->testOnly) {
        shareConverterData(sharedData);
    }
    return sharedData;
}

// Gives back one reference; the cache mutex must be held. Cached data stays at count 0 for the
// next ucnv_load, while uncached data is deleted at once.
U_CAPI void U_EXPORT2 ucnv_unload(UConverterSharedData *sharedData) {
    if (sharedData == nullptr) {
        return;
    }
    if (sharedData->referenceCount > 0) {
        --sharedData->referenceCount;
    }
    if (sharedData->referenceCount == 0 && !sharedData->cached) {
        deleteSharedConverterData(sharedData);
    }
}

// The locking form of ucnv_unload, for callers that do not hold the mutex. Null and built-in data
// are ignored, so it can be called on whatever a lookup returned.
U_CAPI void U_EXPORT2 ucnv_unloadSharedDataIfReady(const UConverterSharedData *sharedData) {
    if (sharedData != nullptr && !ucnv_isBuiltinSharedData(sharedData)) {
        Mutex lock(&cnvCacheMutex);
        ucnv_unload(const_cast<UConverterSharedData *>(sharedData));
    }
}

U_CAPI void U_EXPORT2 ucnv_incrementRefCount(const UConverterSharedData *sharedData) {
    if (sharedData != nullptr && !ucnv_isBuiltinSharedData(sharedData)) {
        Mutex lock(&cnvCacheMutex);
        ++const_cast<UConverterSharedData *>(sharedData)->referenceCount;
    }
}

// Builds the converter object and takes over the caller's reference to sharedData, also when it
// fails early: the error exits release it. A test load is the exception, as its caller keeps the
// reference.
U_CAPI UConverter *U_EXPORT2 ucnv_createConverterFromSharedData(UConverter *myUConverter,
                                                                const UConverterSharedData *sharedData,
                                                                UConverterLoadArgs *pArgs, UErrorCode *err) {
    if (U_FAILURE(*err) || sharedData == nullptr) {
        ucnv_unloadSharedDataIfReady(sharedData);
        if (U_SUCCESS(*err)) {
            *err = U_INTERNAL_PROGRAM_ERROR;
        }
        return nullptr;
    }
    UBool isCopyLocal = myUConverter != nullptr;
    if (myUConverter == nullptr) {
        myUConverter = static_cast<UConverter *>(uprv_malloc(sizeof(UConverter)));
        if (myUConverter == nullptr) {
            *err = U_MEMORY_ALLOCATION_ERROR;
            ucnv_unloadSharedDataIfReady(sharedData);
            return nullptr;
        }
    }
    uprv_memset(myUConverter, 0, sizeof(UConverter));
    // Set after the memset, which would otherwise clear it. It records whether the memory came
    // from the caller or from the allocation above.
    myUConverter->inCallerMemory = isCopyLocal;
    myUConverter->sharedData = sharedData;
    myUConverter->options = pArgs->options;
    if (!pArgs->testOnly) {
        const UConverterStaticData *header = sharedData->staticHeader;
        myUConverter->matchFromUFirst = -1;
        myUConverter->fromUCallback = UCNV_FROM_U_CALLBACK_SUBSTITUTE;
        myUConverter->toUCallback = UCNV_TO_U_CALLBACK_SUBSTITUTE;
        myUConverter->toUState = sharedData->initialToUState;
        myUConverter->maxBytesPerUChar = header->maxCharBytes;
        myUConverter->substByte1 = header->substByte1;
        myUConverter->substLength = header->substBytesLength;
        // Points into the object itself, so a byte copy of a converter would still refer to the
        // substitution bytes of the original.
        myUConverter->substPtr = myUConverter->substInline;
        uprv_memcpy(myUConverter->substInline, header->substBytes, sizeof myUConverter->substInline);
        myUConverter->toUReason = UCNV_ILLEGAL;
    }
    // Runs last, so the implementation finds the common fields filled in and may change them.
    if (sharedData->impl->open != nullptr) {
        sharedData->impl->open(myUConverter, pArgs, err);
        // For a test load the object comes back even though err is set; ucnv_canCreateConverter
        // looks at err alone and releases the reference itself.
        if (U_FAILURE(*err) && !pArgs->testOnly) {
            ucnv_close(myUConverter);
            return nullptr;
        }
    }
    return myUConverter;
}

U_CAPI UConverter *U_EXPORT2 ucnv_createConverter(UConverter *myUConverter, const char *converterName,
                                                  UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    // The arguments point into pieces, so both live in this frame until the open step has
    // finished.
    UConverterNamePieces pieces;
    UConverterLoadArgs args = UCNV_LOAD_ARGS_INITIALIZER;
    const UConverterSharedData *sharedData = ucnv_loadSharedData(converterName, &pieces, &args, err);
    if (U_FAILURE(*err)) {
        return nullptr;
    }
    return ucnv_createConverterFromSharedData(myUConverter, sharedData, &args, err);
}

U_CAPI UBool U_EXPORT2 ucnv_canCreateConverter(const char *converterName, UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return FALSE;
    }
    UConverter myUConverter;
    UConverterNamePieces pieces;
    UConverterLoadArgs args = UCNV_LOAD_ARGS_INITIALIZER;
    args.testOnly = TRUE;
    const UConverterSharedData *sharedData = ucnv_loadSharedData(converterName, &pieces, &args, err);
    if (U_SUCCESS(*err)) {
        // A test load leaves the object without callbacks or type state;
        // only the shared data reference is released.
        ucnv_createConverterFromSharedData(&myUConverter, sharedData, &args, err);
        // Reached even if the open step failed, because a test load does not close the converter
        // there; the reference is thus released exactly once.
        ucnv_unloadSharedDataIfReady(sharedData);
    }
    return U_SUCCESS(*err);
}

U_CAPI UConverter *U_EXPORT2 ucnv_createAlgorithmicConverter(UConverter *myUConverter, UConverterType type,
                                                             const char *locale, uint32_t options,
                                                             UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    // The unsigned cast turns a negative type into a large value, so one comparison rejects both
    // ends. Types without an entry and table templates, whose count is 1, are refused below.
    const UConverterSharedData *sharedData =
        (uint32_t)type < (uint32_t)UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES ? converterData.data[type] : nullptr;
    if (sharedData == nullptr || sharedData->referenceCount != kBuiltin) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UConverterLoadArgs args = UCNV_LOAD_ARGS_INITIALIZER;
    args.name = "";
    args.locale = locale != nullptr ? locale : "";
    args.options = options;
    return ucnv_createConverterFromSharedData(myUConverter, sharedData, &args, err);
}

U_CAPI UConverter *U_EXPORT2 ucnv_createConverterFromPackage(const char *packageName, const char *converterName,
                                                             UErrorCode *err) {
    if (err == nullptr || U_FAILURE(*err)) {
        return nullptr;
    }
    if (converterName == nullptr) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    UConverterNamePieces pieces;
    pieces.bareName[0] = 0;
    pieces.locale[0] = 0;
    pieces.options = 0;
    // Neither the alias table nor the built-in names are consulted: the bare name is used directly
    // as the item name in the package.
    ucnv_parseConverterName(converterName, &pieces, err);
    if (U_FAILURE(*err)) {
        return nullptr;
    }
    UConverterLoadArgs args = UCNV_LOAD_ARGS_INITIALIZER;
    args.packageName = packageName;
    args.name = pieces.bareName;
    args.locale = pieces.locale;
    args.options = pieces.options;
    // Uncached: deleted as soon as the converter is closed.
    UConverterSharedData *sharedData = createConverterFromFile(&args, err);
    if (U_FAILURE(*err)) {
        return nullptr;
    }
    return ucnv_createConverterFromSharedData(nullptr, sharedData, &args, err);
}

// Written without the mutex, so it must be set while no other thread is loading. Null brings the
// built-in template back.
U_CFUNC_HIDDEN void ucnv_bld_setTableTemplateForTest(const UConverterSharedData *tmpl) {
    gTableTemplateForTest = tmpl;
}

U_CAPI const UConverterSharedData *U_EXPORT2 ucnv_getBuiltinSharedData(UConverterType type) {
    if ((uint32_t)type >= (uint32_t)UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES) {
        return nullptr;
    }
    const UConverterSharedData *data = converterData.data[type];
    return data != nullptr && data->referenceCount == kBuiltin ? data : nullptr;
}

// Deletes the cached tables that nobody references and returns how many were deleted. Tables in
// use stay cached.
U_CAPI int32_t U_EXPORT2 ucnv_flushCache() {
    Mutex lock(&cnvCacheMutex);
    if (SHARED_DATA_HASHTABLE == nullptr) {
        return 0;
    }
    int32_t deleted = 0;
    int32_t remaining = 0;
    // A second walk: deleting a table can release the base table it holds.
    for (int32_t walk = 0; walk < 2; ++walk) {
        remaining = 0;
        int32_t pos = UHASH_FIRST;
        const UHashElement *e;
        while ((e = uhash_nextElement(SHARED_DATA_HASHTABLE, &pos)) != nullptr) {
            UConverterSharedData *sharedData = static_cast<UConverterSharedData *>(e->value.pointer);
            if (sharedData->referenceCount == 0) {
                // Taken out before the deletion, since the key lies in the item that the deletion
                // closes. The walk may continue after removing the current element.
                uhash_removeElement(SHARED_DATA_HASHTABLE, e);
                sharedData->cached = FALSE;
                deleteSharedConverterData(sharedData);
                ++deleted;
            } else {
                ++remaining;
            }
        }
        // With nothing left, a second walk would find no table to delete.
        if (remaining == 0) {
            break;
        }
    }
    return deleted;
}

U_CAPI const char *U_EXPORT2 ucnv_getDefaultName() {
    const char *name;
    const UConverterSharedData *algorithmic;
    UBool containsOption;
    getDefault(&name, &algorithmic, &containsOption);
    // Once a default is published, later calls return it without asking the platform again.
    if (name != nullptr) {
        return name;
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    UConverter *cnv = nullptr;
    name = uprv_getDefaultCodepage();
    if (name != nullptr) {
        // Opening the platform's codepage shows that it is usable and yields its canonical name.
        // The name is not null, so this does not come back here for a default.
        cnv = ucnv_open(name, &errorCode);
        if (U_SUCCESS(errorCode) && cnv != nullptr) {
            name = ucnv_getName(cnv, &errorCode);
        }
    }
    if (name == nullptr || name[0] == 0 || U_FAILURE(errorCode) || cnv == nullptr ||
        uprv_strlen(name) > UCNV_MAX_CONVERTER_NAME_LENGTH) {
        name = "US-ASCII";
    }
    errorCode = U_ZERO_ERROR;
    internalSetName(name, &errorCode);
    // Closed only after the name has been published, because name may point into data the
    // converter keeps alive.
    ucnv_close(cnv);
    getDefault(&name, &algorithmic, &containsOption);
    return name;
}

U_CAPI void U_EXPORT2 ucnv_setDefaultName(const char *converterName) {
    // Only forgets the choice: the next request for the default asks the platform again. Published
    // names stay allocated for readers that still hold them.
    if (converterName == nullptr) {
        Mutex lock(&cnvCacheMutex);
        gDefaultConverterName = nullptr;
        return;
    }
    UErrorCode errorCode = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(converterName, &errorCode);
    // A name that cannot be opened leaves the current default unchanged, and no error is reported.
    if (U_SUCCESS(errorCode) && cnv != nullptr) {
        const char *name = ucnv_getName(cnv, &errorCode);
        if (U_SUCCESS(errorCode) && name != nullptr) {
            internalSetName(name, &errorCode);
        }
    }
    ucnv_close(cnv);
}

U_CAPI uint16_t U_EXPORT2 ucnv_bld_countAvailableConverters(UErrorCode *pErrorCode) {
    if (haveAvailableConverterList(pErrorCode)) {
        Mutex lock(&cnvCacheMutex);
        return gAvailableConverterCount;
    }
    return 0;
}

U_CAPI const char *U_EXPORT2 ucnv_bld_getAvailableConverter(uint16_t n, UErrorCode *pErrorCode) {
    if (haveAvailableConverterList(pErrorCode)) {
        Mutex lock(&cnvCacheMutex);
        // Valid indexes run from 0 to the count minus 1; an index equal to the count sets the
        // error and returns null.
        if (n < gAvailableConverterCount) {
            return gAvailableConverters[n];
        }
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
    }
    return nullptr;
}
