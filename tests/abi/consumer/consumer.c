/* A C99 application of the installed library (built with pkg-config). */
#include <stdio.h>
#include <string.h>

#include "qel/uclean.h"
#include "qel/utrace.h"
#include "qel/utypes.h"

/* Checks formatting and error naming through the C headers, and reads the name after u_cleanup, so
   that string must outlive the cleanup. */
int main(void) {
    char buf[32];
    int32_t n = utrace_format(buf, (int32_t)sizeof buf, 0, "%d", 255);
    const char *name = u_errorName(U_BUFFER_OVERFLOW_ERROR);
    u_cleanup();
    /* Eight hex digits plus the terminating NUL give 9. */
    if (n != 9 || strcmp(buf, "000000ff") != 0 || strcmp(name, "U_BUFFER_OVERFLOW_ERROR") != 0) {
        fprintf(stderr, "unexpected results: %d '%s' '%s'\n", (int)n, buf, name);
        return 1;
    }
    printf("qel C consumer: %s\n", name);
    return 0;
}
