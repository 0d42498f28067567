// swaptool: converts a data item, or a package with all its items, to
// another byte order and/or character family.
//
//   swaptool [-b | -l] [-e | -a] <input> <output>
//       -b / -l   big- or little-endian output (default: as the input)
//       -e / -a   EBCDIC- or ASCII-family output (default: as the input)
//   swaptool --formats      Lists the data formats it can swap.
//
// The input's own form comes from its data header. Input and output may be
// the same file. An item or package entry of a format without a swap
// function is an error: swapping only its header would leave its contents
// in the old form. The output is written to a temporary file beside it and
// renamed over it only when complete, so a failed or interrupted run never
// leaves a half-written output (nor a damaged input when both are one file).

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "conversion/ucnv_io.h"
#include "conversion/ucnvmbcs.h"
#include "data/ucmndata.h"
#include "data/udataswp.h"
#include "locale/uresdata.h"
#include "normalization/normalizer2impl.h"
#include "props/propname.h"
#include "props/ucol_swp.h"
#include "props/unames.h"

namespace {

struct Format {
    const char dataFormat[5];
    UDataSwapFn *swap;
    const char *what;
};

int32_t swapAnyItem(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    UErrorCode *pErrorCode);

// A package inside the dispatch (packages of packages are allowed).
int32_t swapPackageItem(void *, const UDataSwapper *ds, const char *, const void *inData,
                        int32_t length, void *outData, UErrorCode *pErrorCode) {
    return swapAnyItem(ds, inData, length, outData, pErrorCode);
}

int32_t swapPackage(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    UErrorCode *pErrorCode) {
    return udata_swapPackage(ds, inData, length, outData, swapPackageItem, nullptr, pErrorCode);
}

// Every data format with a swap function. A new format is one more line.
const Format kFormats[] = {
    {"CmnD", swapPackage, "package (offset table of contents)"},
    {"UCol", ucol_swap, "collation data"},
    {"InvC", ucol_swapInverseUCA, "inverse UCA table"},
    {"unam", uchar_swapNames, "character names"},
    {"ResB", ures_swap, "resource bundle"},
    {"pnam", upname_swap, "property and value names"},
    {"Nrm2", unorm2_swap, "normalization data"},
    {"CvAl", ucnv_swapAliases, "converter aliases"},
    {"cnvt", ucnv_swap, "converter table"},
};

int32_t swapAnyItem(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                    UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return 0;
    }
    if (length >= 0 && length < UDATA_MIN_HEADER_SIZE) {
        udata_printError(ds, "swaptool: %d bytes are too few for a data item\n", length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    const DataHeader *h = static_cast<const DataHeader *>(inData);
    for (const Format &f : kFormats) {
        if (memcmp(h->info.dataFormat, f.dataFormat, 4) == 0) {
            return f.swap(ds, inData, length, outData, pErrorCode);
        }
    }
    const uint8_t *df = h->info.dataFormat;
    udata_printError(ds, "swaptool: no swap function for data format %02x.%02x.%02x.%02x\n",
                     df[0], df[1], df[2], df[3]);
    *pErrorCode = U_UNSUPPORTED_ERROR;
    return 0;
}

// The swappers' messages. The format attribute lets the compiler check the
// forwarded format as the printf format it is.
__attribute__((format(printf, 2, 0))) void printToStderr(void *, const char *fmt, va_list args) {
    vfprintf(stderr, fmt, args);
}

bool readFile(const char *path, std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path, "rb");
    if (f == nullptr) {
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

bool writeAll(int fd, const uint8_t *bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        length -= (size_t)n;
    }
    return true;
}

// Writes the bytes to a temporary file in the output's folder and renames it
// over the output. The new file gets the permissions a plain create would
// give it (0666 less the umask). On failure, the temporary file is removed
// and the output is left as it was.
bool writeFileAtomically(const char *path, const uint8_t *bytes, size_t length) {
    std::string tmp = std::string(path) + ".XXXXXX";
    int fd = mkstemp(&tmp[0]);
    if (fd < 0) {
        return false;
    }
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes, length) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tmp.c_str(), path) == 0;
    if (!ok) {
        int saved = errno;
        unlink(tmp.c_str());
        errno = saved;
    }
    return ok;
}

int usage() {
    fprintf(stderr,
            "usage: swaptool [-b | -l] [-e | -a] <input> <output>\n"
            "       swaptool --formats\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    int outBig = -1, outFamily = -1;
    std::vector<const char *> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-b") {
            outBig = 1;
        } else if (a == "-l") {
            outBig = 0;
        } else if (a == "-e") {
            outFamily = U_EBCDIC_FAMILY;
        } else if (a == "-a") {
            outFamily = U_ASCII_FAMILY;
        } else if (a == "--formats") {
            for (const Format &f : kFormats) {
                printf("%s  %s\n", f.dataFormat, f.what);
            }
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != 2) {
        return usage();
    }
    std::vector<uint8_t> data;
    if (!readFile(files[0], data)) {
        fprintf(stderr, "swaptool: cannot read %s\n", files[0]);
        return 1;
    }
    if (data.size() > 0x7fffffff) {
        fprintf(stderr, "swaptool: %s is too large\n", files[0]);
        return 1;
    }
    int32_t length = (int32_t)data.size();
    if (length < UDATA_MIN_HEADER_SIZE) {
        fprintf(stderr, "swaptool: %s is no data item (too short)\n", files[0]);
        return 1;
    }
    UErrorCode status = U_ZERO_ERROR;
    UBool inBig = data[8];
    uint8_t inFamily = data[9];
    UDataSwapper *ds = udata_openSwapperForInputData(
        data.data(), length, outBig >= 0 ? (UBool)outBig : inBig,
        outFamily >= 0 ? (uint8_t)outFamily : inFamily, &status);
    if (U_FAILURE(status)) {
        fprintf(stderr, "swaptool: %s is no data item: %s\n", files[0], u_errorName(status));
        return 1;
    }
    ds->printError = printToStderr;
    int32_t used = swapAnyItem(ds, data.data(), length, data.data(), &status);
    udata_closeSwapper(ds);
    if (U_FAILURE(status)) {
        fprintf(stderr, "swaptool: swapping %s failed: %s\n", files[0], u_errorName(status));
        return 1;
    }
    // An item's swap function reports its own length; bytes after it (file
    // padding) are kept as they are.
    (void)used;
    if (!writeFileAtomically(files[1], data.data(), data.size())) {
        fprintf(stderr, "swaptool: cannot write %s: %s\n", files[1], strerror(errno));
        return 1;
    }
    return 0;
}
