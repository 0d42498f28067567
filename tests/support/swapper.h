// A data swapper for tests that owns itself and collects the swapper's
// error messages.
#ifndef QELTEST_SWAPPER_H
#define QELTEST_SWAPPER_H

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "data/udataswp.h"

namespace qeltest {

/** A swapper between the given byte orders and charset families; its messages gather in messages. */
struct Swapper {
    UDataSwapper *ds = nullptr;
    std::string messages;

    Swapper(bool inBig, int inFamily, bool outBig, int outFamily) {
        UErrorCode status = U_ZERO_ERROR;
        ds = udata_openSwapper(inBig, (uint8_t)inFamily, outBig, (uint8_t)outFamily, &status);
        EXPECT_EQ(status, U_ZERO_ERROR);
        if (ds != nullptr) {
            ds->printError = print;
            ds->printErrorContext = this;
        }
    }
    ~Swapper() { udata_closeSwapper(ds); }
    Swapper(const Swapper &) = delete;
    Swapper &operator=(const Swapper &) = delete;

    __attribute__((format(printf, 2, 0))) static void print(void *context, const char *fmt,
                                                            va_list args) {
        char buffer[512];
        vsnprintf(buffer, sizeof(buffer), fmt, args);
        static_cast<Swapper *>(context)->messages += buffer;
    }
};

}  // namespace qeltest

#endif
