// Platform services: IEEE 754 helpers, the clock, the host's time zone,
// default locale ID and code page, versions and shared-library loading.

#include "foundation/putilimp.h"

#include <dirent.h>
#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "foundation/cmemory.h"
#include "foundation/ucln_cmn.h"
#include "foundation/umutex.h"
#include "qel/ustring.h"
#include "qel/uversion.h"

namespace {

uint64_t bitsOf(double d) {
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return bits;
}

double fromBits(uint64_t bits) {
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

constexpr uint64_t kSignBit = 0x8000000000000000ULL;
constexpr uint64_t kInfinityBits = 0x7FF0000000000000ULL;
constexpr uint64_t kNaNBits = 0x7FF8000000000000ULL;

bool signBit(double d) { return (bitsOf(d) & kSignBit) != 0; }

}  // namespace

// ---- IEEE 754 ----------------------------------------------------------

U_CAPI UBool U_EXPORT2 uprv_isNaN(double d) {
    uint64_t bits = bitsOf(d) & ~kSignBit;
    return bits > kInfinityBits;
}

U_CAPI UBool U_EXPORT2 uprv_isInfinite(double d) {
    return (bitsOf(d) & ~kSignBit) == kInfinityBits;
}

U_CAPI UBool U_EXPORT2 uprv_isPositiveInfinity(double d) { return d > 0 && uprv_isInfinite(d); }

U_CAPI UBool U_EXPORT2 uprv_isNegativeInfinity(double d) { return d < 0 && uprv_isInfinite(d); }

U_CAPI double U_EXPORT2 uprv_getNaN(void) { return fromBits(kNaNBits); }

U_CAPI double U_EXPORT2 uprv_getInfinity(void) { return fromBits(kInfinityBits); }

U_CAPI double U_EXPORT2 uprv_floor(double x) { return floor(x); }

U_CAPI double U_EXPORT2 uprv_ceil(double x) { return ceil(x); }

U_CAPI double U_EXPORT2 uprv_fabs(double x) { return fabs(x); }

U_CAPI double U_EXPORT2 uprv_modf(double x, double *y) { return modf(x, y); }

U_CAPI double U_EXPORT2 uprv_fmod(double x, double y) { return fmod(x, y); }

U_CAPI double U_EXPORT2 uprv_pow(double x, double y) { return pow(x, y); }

U_CAPI double U_EXPORT2 uprv_log(double x) { return log(x); }

U_CAPI double U_EXPORT2 uprv_pow10(int32_t exponent) { return pow(10.0, (double)exponent); }

U_CAPI double U_EXPORT2 uprv_round(double x) {
    // floor(x + 0.5) rounds the sum first: 0.49999999999999994 would give 1
    // and 2^52 + 1 would give 2^52 + 2. x - floor(x) is exact for every
    // finite double, so comparing the fraction decides the half correctly.
    double down = floor(x);
    if (x - down >= 0.5) {
        return down + 1.0;
    }
    return down;
}

U_CAPI double U_EXPORT2 uprv_fmax(double x, double y) {
    if (uprv_isNaN(x) || uprv_isNaN(y)) {
        return uprv_getNaN();
    }
    if (x == 0.0 && y == 0.0) {
        // IEEE 754-2019 maximum: +0 is larger than -0, whichever comes first.
        return signBit(x) ? y : x;
    }
    return x > y ? x : y;
}

U_CAPI double U_EXPORT2 uprv_fmin(double x, double y) {
    if (uprv_isNaN(x) || uprv_isNaN(y)) {
        return uprv_getNaN();
    }
    if (x == 0.0 && y == 0.0) {
        return signBit(y) ? y : x;
    }
    return x > y ? y : x;
}

U_CAPI double U_EXPORT2 uprv_trunc(double x) {
    if (uprv_isNaN(x)) {
        return uprv_getNaN();
    }
    if (uprv_isInfinite(x)) {
        // Truncation of an infinity is that infinity (C99 trunc, IEEE 754
        // roundToIntegralTowardZero).
        return x;
    }
    return signBit(x) ? ceil(x) : floor(x);
}

U_CAPI double U_EXPORT2 uprv_maxMantissa(void) { return 18014398509481984.0; }

U_CAPI int32_t U_EXPORT2 uprv_max(int32_t a, int32_t b) { return a > b ? a : b; }

U_CAPI int32_t U_EXPORT2 uprv_min(int32_t a, int32_t b) { return a > b ? b : a; }

U_CAPI void *U_EXPORT2 uprv_maximumPtr(void *base) {
    uintptr_t start = (uintptr_t)base;
    uintptr_t limit = start + (uintptr_t)0x7FFFFFFF;
    if (limit < start) {
        return (void *)UINTPTR_MAX;
    }
    return (void *)limit;
}

// ---- Time ----------------------------------------------------------------

U_CAPI double U_EXPORT2 uprv_getUTCtime(void) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    int64_t ms = (int64_t)now.tv_sec * 1000 + (int64_t)now.tv_usec / 1000;
    return (double)ms;
}

U_CAPI void U_EXPORT2 uprv_tzset(void) { tzset(); }

U_CAPI int32_t U_EXPORT2 uprv_timezone(void) { return (int32_t)timezone; }

namespace {

// Guards the remembered POSIX locale ID and zone ID (the global mutex is
// held around the POSIX ID by the code page, so they need their own).
UMTX gPlatformMutex = nullptr;

constexpr size_t kZonePathCapacity = 1024;
// Subdirectories deeper than this are not searched: the zoneinfo tree is
// two or three levels deep, and a bound keeps a hostile tree from
// exhausting the stack.
constexpr int kZoneSearchMaxDepth = 8;
// A localtime file larger than this is no zone file; it is not read whole.
constexpr long kZoneFileMaxSize = 1L << 20;

const char kDefaultZoneinfoDir[] = "/usr/share/zoneinfo/";
const char kDefaultLocaltime[] = "/etc/localtime";

char gZoneinfoDir[kZonePathCapacity] = "/usr/share/zoneinfo/";
char gLocaltimePath[kZonePathCapacity] = "/etc/localtime";

char gZoneLink[kZonePathCapacity];
char gZoneSearchResult[kZonePathCapacity];
const char *gRememberedZone = nullptr;
// The localtime file was looked at (link read or tree searched) once.
bool gZoneFilesRead = false;

bool isValidOlson(const char *id) {
    static const char *const kRuleIDs[] = {"PST8PDT", "MST7MDT", "CST6CDT", "EST5EDT"};
    bool plain = true;
    for (const char *p = id; *p != 0; ++p) {
        if ((*p >= '0' && *p <= '9') || *p == ',') {
            plain = false;
            break;
        }
    }
    if (plain) {
        return true;
    }
    for (const char *rule : kRuleIDs) {
        if (strcmp(id, rule) == 0) {
            return true;
        }
    }
    return false;
}

// Copies a and b into dest (capacity bytes); false when they do not fit.
bool joinPath(char *dest, size_t capacity, const char *a, const char *b) {
    int n = snprintf(dest, capacity, "%s%s", a, b);
    return n >= 0 && (size_t)n < capacity;
}

struct ZoneSearch {
    FILE *localtime = nullptr;
    char *content = nullptr;  // the whole localtime file, read on first need
    long size = -1;
    bool unusable = false;  // the localtime file cannot be read or is too large
    size_t rootLength = 0;
};

bool readLocaltime(ZoneSearch &search) {
    if (search.unusable) {
        return false;
    }
    if (search.localtime == nullptr) {
        search.localtime = fopen(gLocaltimePath, "rb");
        if (search.localtime == nullptr || fseek(search.localtime, 0, SEEK_END) != 0) {
            search.unusable = true;
            return false;
        }
        search.size = ftell(search.localtime);
        if (search.size < 0 || search.size > kZoneFileMaxSize) {
            search.unusable = true;
            return false;
        }
    }
    if (search.content == nullptr) {
        search.content = (char *)uprv_malloc((size_t)search.size + 1);
        if (search.content == nullptr) {
            search.unusable = true;
            return false;
        }
        rewind(search.localtime);
        if (fread(search.content, 1, (size_t)search.size, search.localtime) != (size_t)search.size) {
            search.unusable = true;
            return false;
        }
    }
    return true;
}

bool sameAsLocaltime(ZoneSearch &search, const char *path, off_t candidateSize) {
    if (!readLocaltime(search) || candidateSize != (off_t)search.size) {
        return false;
    }
    FILE *file = fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[512];
    long position = 0;
    bool same = true;
    for (;;) {
        size_t n = fread(chunk, 1, sizeof chunk, file);
        if (n == 0) {
            break;
        }
        if ((long)n > search.size - position ||
            memcmp(chunk, search.content + position, n) != 0) {
            same = false;
            break;
        }
        position += (long)n;
    }
    same = same && !ferror(file) && position == search.size;
    fclose(file);
    return same;
}

// Searches dir (ending in '/') for a file with the localtime file's
// contents; true with the zone ID in gZoneSearchResult on a match.
bool searchZoneDir(ZoneSearch &search, const char *dir, int depth) {
    DIR *d = opendir(dir);
    if (d == nullptr) {
        return false;
    }
    bool found = false;
    char path[kZonePathCapacity];
    struct dirent *entry;
    while (!found && (entry = readdir(d)) != nullptr) {
        const char *name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
            continue;
        }
        if (!joinPath(path, sizeof path, dir, name)) {
            continue;  // a path longer than any zone ID
        }
        struct stat info;
        if (lstat(path, &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // lstat: a link to a directory is no directory here, so links
            // back up the tree cannot make the walk loop.
            size_t length = strlen(path);
            if (depth < kZoneSearchMaxDepth && length + 1 < sizeof path) {
                path[length] = '/';
                path[length + 1] = 0;
                found = searchZoneDir(search, path, depth + 1);
            }
            continue;
        }
        if (strcmp(name, "posixrules") == 0) {
            continue;
        }
        if (S_ISLNK(info.st_mode) && (stat(path, &info) != 0 || !S_ISREG(info.st_mode))) {
            continue;  // a loop, a dangling link or a link to a directory
        }
        if (!S_ISREG(info.st_mode)) {
            continue;
        }
        if (sameAsLocaltime(search, path, info.st_size)) {
            memcpy(gZoneSearchResult, path + search.rootLength,
                   strlen(path + search.rootLength) + 1);
            found = true;
        }
    }
    closedir(d);
    return found;
}

// The zone ID the localtime file names (link) or is a copy of, or null.
const char *zoneFromFiles() {
    ssize_t length = readlink(gLocaltimePath, gZoneLink, sizeof gZoneLink - 1);
    size_t rootLength = strlen(gZoneinfoDir);
    if (length > 0) {
        gZoneLink[length] = 0;
        if (strncmp(gZoneLink, gZoneinfoDir, rootLength) == 0 &&
            isValidOlson(gZoneLink + rootLength)) {
            return gZoneLink + rootLength;
        }
        return nullptr;
    }
    gZoneLink[0] = 0;
    ZoneSearch search;
    search.rootLength = rootLength;
    gZoneSearchResult[0] = 0;
    bool found = searchZoneDir(search, gZoneinfoDir, 0);
    uprv_free(search.content);
    if (search.localtime != nullptr) {
        fclose(search.localtime);
    }
    if (found && isValidOlson(gZoneSearchResult)) {
        return gZoneSearchResult;
    }
    return nullptr;
}

struct OffsetZone {
    int32_t offset;  // standard offset, seconds west of UTC
    int32_t daylightType;  // 0 none, 1 in June only, 2 in December only
    const char *standardName;
    const char *daylightName;
    const char *olsonID;
};

const OffsetZone kOffsetZones[] = {
    {-45900, 2, "CHAST", "CHADT", "Pacific/Chatham"},
    {-43200, 1, "PETT", "PETST", "Asia/Kamchatka"},
    {-43200, 2, "NZST", "NZDT", "Pacific/Auckland"},
    {-43200, 1, "ANAT", "ANAST", "Asia/Anadyr"},
    {-39600, 1, "MAGT", "MAGST", "Asia/Magadan"},
    {-37800, 2, "LHST", "LHST", "Australia/Lord_Howe"},
    {-36000, 2, "EST", "EST", "Australia/Sydney"},
    {-36000, 1, "SAKT", "SAKST", "Asia/Sakhalin"},
    {-36000, 1, "VLAT", "VLAST", "Asia/Vladivostok"},
    {-34200, 2, "CST", "CST", "Australia/South"},
    {-32400, 1, "YAKT", "YAKST", "Asia/Yakutsk"},
    {-32400, 1, "CHOT", "CHOST", "Asia/Choibalsan"},
    {-31500, 2, "CWST", "CWST", "Australia/Eucla"},
    {-28800, 1, "IRKT", "IRKST", "Asia/Irkutsk"},
    {-28800, 1, "ULAT", "ULAST", "Asia/Ulaanbaatar"},
    {-28800, 2, "WST", "WST", "Australia/West"},
    {-25200, 1, "HOVT", "HOVST", "Asia/Hovd"},
    {-25200, 1, "KRAT", "KRAST", "Asia/Krasnoyarsk"},
    {-21600, 1, "NOVT", "NOVST", "Asia/Novosibirsk"},
    {-21600, 1, "OMST", "OMSST", "Asia/Omsk"},
    {-18000, 1, "YEKT", "YEKST", "Asia/Yekaterinburg"},
    {-14400, 1, "SAMT", "SAMST", "Europe/Samara"},
    {-14400, 1, "AMT", "AMST", "Asia/Yerevan"},
    {-14400, 1, "AZT", "AZST", "Asia/Baku"},
    {-10800, 1, "AST", "ADT", "Asia/Baghdad"},
    {-10800, 1, "MSK", "MSD", "Europe/Moscow"},
    {-10800, 1, "VOLT", "VOLST", "Europe/Volgograd"},
    {-7200, 0, "EET", "CEST", "Africa/Tripoli"},
    {-7200, 1, "EET", "EEST", "Europe/Athens"},
    {-7200, 1, "IST", "IDT", "Asia/Jerusalem"},
    {-3600, 0, "CET", "WEST", "Africa/Algiers"},
    {-3600, 2, "WAT", "WAST", "Africa/Windhoek"},
    {0, 1, "GMT", "IST", "Europe/Dublin"},
    {0, 1, "GMT", "BST", "Europe/London"},
    {0, 0, "WET", "WEST", "Africa/Casablanca"},
    {0, 0, "WET", "WET", "Africa/El_Aaiun"},
    {3600, 1, "AZOT", "AZOST", "Atlantic/Azores"},
    {3600, 1, "EGT", "EGST", "America/Scoresbysund"},
    {10800, 1, "PMST", "PMDT", "America/Miquelon"},
    {10800, 2, "UYT", "UYST", "America/Montevideo"},
    {10800, 1, "WGT", "WGST", "America/Godthab"},
    {10800, 2, "BRT", "BRST", "Brazil/East"},
    {12600, 1, "NST", "NDT", "America/St_Johns"},
    {14400, 1, "AST", "ADT", "Canada/Atlantic"},
    {14400, 2, "AMT", "AMST", "America/Cuiaba"},
    {14400, 2, "CLT", "CLST", "Chile/Continental"},
    {14400, 2, "FKT", "FKST", "Atlantic/Stanley"},
    {14400, 2, "PYT", "PYST", "America/Asuncion"},
    {18000, 1, "CST", "CDT", "America/Havana"},
    {18000, 1, "EST", "EDT", "US/Eastern"},
    {21600, 2, "EAST", "EASST", "Chile/EasterIsland"},
    {21600, 0, "CST", "MDT", "Canada/Saskatchewan"},
    {21600, 0, "CST", "CDT", "America/Guatemala"},
    {21600, 1, "CST", "CDT", "US/Central"},
    {25200, 1, "MST", "MDT", "US/Mountain"},
    {28800, 0, "PST", "PST", "Pacific/Pitcairn"},
    {28800, 1, "PST", "PDT", "US/Pacific"},
    {32400, 1, "AKST", "AKDT", "US/Alaska"},
    {36000, 1, "HAST", "HADT", "US/Aleutian"},
};
static_assert(sizeof kOffsetZones / sizeof kOffsetZones[0] == 59, "the offset-zone table has 59 rows");

// The June and December solstices of 2007.
constexpr time_t kJuneProbe = 1182478260;
constexpr time_t kDecemberProbe = 1198332540;

const char *zoneFromOffset() {
    tzset();
    struct tm june, december;
    time_t juneProbe = kJuneProbe, decemberProbe = kDecemberProbe;
    if (localtime_r(&juneProbe, &june) == nullptr ||
        localtime_r(&decemberProbe, &december) == nullptr) {
        return nullptr;
    }
    int32_t daylightType = (december.tm_isdst > 0 ? 2 : 0) + (june.tm_isdst > 0 ? 1 : 0);
    int32_t offset = uprv_timezone();
    const char *standardName = tzname[0] != nullptr ? tzname[0] : "";
    const char *daylightName = tzname[1] != nullptr ? tzname[1] : "";
    for (const OffsetZone &zone : kOffsetZones) {
        if (zone.offset == offset && zone.daylightType == daylightType &&
            strcmp(zone.standardName, standardName) == 0 &&
            strcmp(zone.daylightName, daylightName) == 0) {
            return zone.olsonID;
        }
    }
    return nullptr;
}

}  // namespace

U_CFUNC_HIDDEN UBool putil_isValidOlsonID(const char *id) { return isValidOlson(id); }

U_CFUNC_HIDDEN void putil_setZoneFilesForTest(const char *zoneinfoDir, const char *localtimePath) {
    const char *dir = zoneinfoDir != nullptr ? zoneinfoDir : kDefaultZoneinfoDir;
    size_t length = strlen(dir);
    if (length == 0 || length + 2 > sizeof gZoneinfoDir) {
        dir = kDefaultZoneinfoDir;  // no usable directory: the default
        length = strlen(dir);
    }
    memcpy(gZoneinfoDir, dir, length + 1);
    if (gZoneinfoDir[length - 1] != '/') {
        gZoneinfoDir[length] = '/';
        gZoneinfoDir[length + 1] = 0;
    }
    const char *file = localtimePath != nullptr ? localtimePath : kDefaultLocaltime;
    if (strlen(file) + 1 > sizeof gLocaltimePath) {
        file = kDefaultLocaltime;
    }
    memcpy(gLocaltimePath, file, strlen(file) + 1);
    gRememberedZone = nullptr;
    gZoneFilesRead = false;
}

U_CAPI const char *U_EXPORT2 uprv_tzname(int n) {
    const char *tz = getenv("TZ");
    if (tz != nullptr && isValidOlson(tz)) {
        if (strncmp(tz, "posix/", 6) == 0 || strncmp(tz, "right/", 6) == 0) {
            return tz + 6;
        }
        return tz;
    }
    umtx_lock(&gPlatformMutex);
    if (!gZoneFilesRead) {
        // Only a valid ID is remembered: a file such as Etc/GMT+5, whose
        // name is no Olson ID, leaves the offset table to decide on every
        // call, as it would have without the file.
        gRememberedZone = zoneFromFiles();
        gZoneFilesRead = true;
    }
    const char *zone = gRememberedZone;
    if (zone == nullptr) {
        // tzset writes tzname and timezone: the probe and the reads stay
        // under the lock so that two first calls do not race on them. (The
        // C library keeps the abbreviation strings for the process's life.)
        zone = zoneFromOffset();
        if (zone == nullptr) {
            zone = tzname[n == 1 ? 1 : 0];
            if (zone == nullptr) {
                zone = "";
            }
        }
    }
    umtx_unlock(&gPlatformMutex);
    return zone;
}

// ---- Default locale ID and code page -------------------------------------

namespace {

// The POSIX locale ID, copied: what setlocale and getenv return may be
// overwritten or freed by the next setlocale or setenv. An ID that does not
// fit is not taken.
char gPosixID[256];
bool gHavePosixID = false;

char *gCorrectedPosixLocale = nullptr;  // owned, freed by putil_cleanup

// The code page: a pointer to gCodesetBuffer or a literal.
char gCodesetBuffer[100];
const char *gDefaultCodepage = nullptr;

UBool (*gDataDirectoryCleanup)(void) = nullptr;

bool isUsablePosixID(const char *id) {
    return id != nullptr && strcmp(id, "C") != 0 && strcmp(id, "POSIX") != 0 &&
           strlen(id) < sizeof gPosixID;
}

const char *posixID() {
    umtx_lock(&gPlatformMutex);
    if (!gHavePosixID) {
        const char *id = setlocale(LC_CTYPE, nullptr);
        if (!isUsablePosixID(id)) {
            id = nullptr;
            static const char *const kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
            for (const char *variable : kVariables) {
                const char *value = getenv(variable);
                if (value != nullptr && *value != 0) {
                    // The first one set decides; an empty value counts as
                    // unset (POSIX XBD 8.2).
                    id = value;
                    break;
                }
            }
            if (!isUsablePosixID(id)) {
                id = "en_US_POSIX";
            }
        }
        memcpy(gPosixID, id, strlen(id) + 1);
        gHavePosixID = true;
    }
    umtx_unlock(&gPlatformMutex);
    return gPosixID;
}

// Maps a platform code set name to the name the converters know.
const char *remapCodeset(const char *locale, const char *name) {
    if (locale != nullptr && *locale == 0) {
        locale = nullptr;
    }
    if (name == nullptr) {
        return nullptr;
    }
    const char *result = name;
    if (locale == nullptr && *name == 0) {
        result = "UTF-8";
    } else if (strcmp(name, "CP949") == 0) {
        result = "EUC-KR";
    } else if (locale != nullptr && strcmp(locale, "en_US_POSIX") != 0 &&
               strcmp(name, "US-ASCII") == 0) {
        result = "UTF-8";
    }
    return *result != 0 ? result : nullptr;
}

void copyBounded(char *dest, size_t capacity, const char *src, size_t length) {
    if (length > capacity - 1) {
        length = capacity - 1;
    }
    memcpy(dest, src, length);
    dest[length] = 0;
}

}  // namespace

U_CFUNC_HIDDEN void putil_setDataDirectoryCleanup(UBool (*cleanup)(void)) {
    gDataDirectoryCleanup = cleanup;
}

U_CFUNC_HIDDEN UBool putil_cleanup(void) {
    uprv_free(gCorrectedPosixLocale);
    gCorrectedPosixLocale = nullptr;
    if (gDataDirectoryCleanup != nullptr) {
        gDataDirectoryCleanup();
    }
    return TRUE;
}

U_CAPI const char *U_EXPORT2 uprv_getDefaultLocaleID(void) {
    umtx_lock(nullptr);
    const char *remembered = gCorrectedPosixLocale;
    umtx_unlock(nullptr);
    if (remembered != nullptr) {
        return remembered;
    }
    const char *id = posixID();
    size_t length = strlen(id);
    // "__" and the modifier replace at least "@" and the modifier's text.
    char *copy = (char *)uprv_malloc(length + 3);
    if (copy == nullptr) {
        return nullptr;
    }
    const char *dot = strchr(id, '.');
    const char *at = strrchr(id, '@');
    if (dot != nullptr) {
        copyBounded(copy, length + 3, id, (size_t)(dot - id));
        char *cut = strchr(copy, '@');
        if (cut != nullptr) {
            *cut = 0;
        }
    }
    if (at != nullptr) {
        if (dot == nullptr) {
            copyBounded(copy, length + 3, id, (size_t)(at - id));
        }
        const char *modifier = at + 1;
        if (strcmp(modifier, "nynorsk") == 0) {
            modifier = "NY";
        }
        strcat(copy, strchr(copy, '_') != nullptr ? "_" : "__");
        const char *modifierEnd = strchr(modifier, '.');
        size_t modifierLength =
            modifierEnd != nullptr ? (size_t)(modifierEnd - modifier) : strlen(modifier);
        strncat(copy, modifier, modifierLength);
    }
    if (dot == nullptr && at == nullptr) {
        memcpy(copy, id, length + 1);
    }
    umtx_lock(nullptr);
    if (gCorrectedPosixLocale == nullptr) {
        gCorrectedPosixLocale = copy;
        copy = nullptr;
        ucln_common_registerCleanup(UCLN_COMMON_PUTIL, putil_cleanup);
    }
    remembered = gCorrectedPosixLocale;
    umtx_unlock(nullptr);
    uprv_free(copy);
    return remembered;
}

U_CAPI const char *U_EXPORT2 uprv_getDefaultCodepage(void) {
    // posixID locks the platform mutex, whose creation on first use takes
    // the global mutex: read the ID before locking that (not recursive).
    const char *id = posixID();
    umtx_lock(nullptr);
    if (gDefaultCodepage == nullptr) {
        memset(gCodesetBuffer, 0, sizeof gCodesetBuffer);
        const char *dot = strchr(id, '.');
        if (dot != nullptr) {
            char localePart[100];
            copyBounded(localePart, sizeof localePart, id, (size_t)(dot - id));
            copyBounded(gCodesetBuffer, sizeof gCodesetBuffer, dot + 1, strlen(dot + 1));
            char *cut = strchr(gCodesetBuffer, '@');
            if (cut != nullptr) {
                *cut = 0;
            }
            const char *name = remapCodeset(localePart, gCodesetBuffer);
            if (name != nullptr) {
                if (name != gCodesetBuffer) {
                    copyBounded(gCodesetBuffer, sizeof gCodesetBuffer, name, strlen(name));
                }
                gDefaultCodepage = gCodesetBuffer;
            }
        }
        if (gDefaultCodepage == nullptr) {
            memset(gCodesetBuffer, 0, sizeof gCodesetBuffer);
            const char *codeset = nl_langinfo(CODESET);
            const char *name =
                remapCodeset(strcmp(id, "en_US_POSIX") == 0 ? nullptr : id, codeset);
            if (name != nullptr) {
                copyBounded(gCodesetBuffer, sizeof gCodesetBuffer, name, strlen(name));
            } else {
                copyBounded(gCodesetBuffer, sizeof gCodesetBuffer, "US-ASCII", 8);
            }
            gDefaultCodepage = gCodesetBuffer;
        }
    }
    const char *codepage = gDefaultCodepage;
    umtx_unlock(nullptr);
    return codepage;
}

// ---- Versions --------------------------------------------------------------

U_CAPI void U_EXPORT2 u_versionFromString(UVersionInfo versionArray, const char *versionString) {
    if (versionArray == nullptr) {
        return;
    }
    int fields = 0;
    if (versionString != nullptr) {
        const char *p = versionString;
        while (fields < U_MAX_VERSION_LENGTH) {
            if (*p < '0' || *p > '9') {
                break;  // a field without digits ends the version
            }
            // Decimal digits modulo 256: the byte keeps the low 8 bits.
            unsigned int value = 0;
            while (*p >= '0' && *p <= '9') {
                value = (value * 10 + (unsigned int)(*p - '0')) & 0xFF;
                ++p;
            }
            versionArray[fields++] = (uint8_t)value;
            if (*p != U_VERSION_DELIMITER) {
                break;
            }
            ++p;
        }
    }
    while (fields < U_MAX_VERSION_LENGTH) {
        versionArray[fields++] = 0;
    }
}

U_CAPI void U_EXPORT2 u_versionFromUString(UVersionInfo versionArray, const UChar *versionString) {
    if (versionArray == nullptr || versionString == nullptr) {
        return;
    }
    char chars[U_MAX_VERSION_STRING_LENGTH + 1];
    int32_t length = 0;
    while (length < U_MAX_VERSION_STRING_LENGTH && versionString[length] != 0) {
        ++length;
    }
    u_UCharsToChars(versionString, chars, length);
    chars[length] = 0;
    u_versionFromString(versionArray, chars);
}

U_CAPI void U_EXPORT2 u_versionToString(const UVersionInfo versionArray, char *versionString) {
    if (versionString == nullptr) {
        return;
    }
    if (versionArray == nullptr) {
        versionString[0] = 0;
        return;
    }
    int count = U_MAX_VERSION_LENGTH;
    while (count > 2 && versionArray[count - 1] == 0) {
        --count;
    }
    char *p = versionString;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            *p++ = U_VERSION_DELIMITER;
        }
        unsigned int field = versionArray[i];
        if (field >= 100) {
            *p++ = (char)('0' + field / 100);
        }
        if (field >= 10) {
            *p++ = (char)('0' + field / 10 % 10);
        }
        *p++ = (char)('0' + field % 10);
    }
    *p = 0;
}

U_CAPI void U_EXPORT2 u_getVersion(UVersionInfo versionArray) {
    u_versionFromString(versionArray, U_QEL_VERSION);
}

// ---- Shared libraries ------------------------------------------------------

U_CAPI void *U_EXPORT2 uprv_dl_open(const char *path, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (path == nullptr) {
        // dlopen(NULL) would be the whole program, not a library by name.
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    void *lib = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
    if (lib == nullptr) {
        const char *message = dlerror();
        fprintf(stderr, "dlopen: %s\n", message != nullptr ? message : path);
        *status = U_MISSING_RESOURCE_ERROR;
    }
    return lib;
}

U_CAPI void U_EXPORT2 uprv_dl_close(void *lib, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status) || lib == nullptr) {
        return;
    }
    dlclose(lib);
}

U_CAPI UVoidFunction *U_EXPORT2 uprv_dl_sym(void *lib, const char *name, UErrorCode *status) {
    if (status == nullptr || U_FAILURE(*status)) {
        return nullptr;
    }
    if (lib == nullptr || name == nullptr) {
        // A null handle is RTLD_DEFAULT to glibc: every loaded object.
        *status = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
    void *symbol = dlsym(lib, name);
    if (symbol == nullptr) {
        *status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    UVoidFunction *function;
    memcpy(&function, &symbol, sizeof function);
    return function;
}
