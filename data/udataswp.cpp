// Data swapping.

#include "data/udataswp.h"

U_CAPI void U_EXPORT2 udata_printError(const UDataSwapper *ds, const char *fmt, ...) {
    if (ds != nullptr && ds->printError != nullptr) {
        va_list args;
        va_start(args, fmt);
        ds->printError(ds->printErrorContext, fmt, args);
        va_end(args);
    }
}
