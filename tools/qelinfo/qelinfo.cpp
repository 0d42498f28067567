// qelinfo: prints the library version, the Unicode version and what the
// library can find of its data: the data path and the items of every
// package of its own data (the data library, qeldt43l.dat on the data path,
// packages set by the application).

#include <dlfcn.h>
#include <stdio.h>

#include "data/udatamem.h"
#include "foundation/putilimp.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/utypes.h"
#include "qel/uversion.h"

int main() {
    printf("qel common library %s\n", U_QEL_VERSION);
    printf("Unicode version:   %s\n", U_UNICODE_VERSION);
    printf("Data package:      %s\n", U_QEL_DATA_NAME);
    // What the library takes from the host's locale and time-zone settings.
    const char *localeID = uprv_getDefaultLocaleID();
    printf("Default locale ID: %s\n", localeID != nullptr ? localeID : "(out of memory)");
    printf("Default code page: %s\n", uprv_getDefaultCodepage());
    printf("Time zone:         %s\n", uprv_tzname(0));
    const char *dataPath = u_getDataDirectory();
    printf("Data path:         %s\n", *dataPath != 0 ? dataPath : "(empty; QEL_DATA is not set)");

    UErrorCode status = U_ZERO_ERROR;
    int32_t found = 0;
    for (int32_t slot = 0; slot < 10; ++slot) {
        const UDataMemory *pkg = udata_getOwnPackage(slot, &status);
        if (pkg == nullptr) {
            break;
        }
        ++found;
        const void *raw = udata_getRawMemory(pkg);
        Dl_info where;
        const char *source = "a package file on the data path";
        if (dladdr(raw, &where) != 0 && where.dli_fname != nullptr) {
            source = where.dli_fname;
        }
        int32_t count = udata_getPackageItemCount(pkg);
        printf("Package %d:         %s, %d item%s\n", (int)slot, source, (int)count,
               count == 1 ? "" : "s");
        for (int32_t i = 0; i < count; ++i) {
            int32_t length;
            const char *name = udata_getPackageItem(pkg, i, nullptr, &length);
            if (length >= 0) {
                printf("  %-48s %10d bytes\n", name, (int)length);
            } else {
                printf("  %-48s %10s\n", name, "(length unknown)");
            }
        }
    }
    if (U_FAILURE(status)) {
        printf("Error:             %s\n", u_errorName(status));
    }
    if (found == 0) {
        printf("Package:           none found (no data library, no %s.dat on the data path)\n",
               U_QEL_DATA_NAME);
    }
    u_cleanup();
    return found != 0 ? 0 : 1;
}
