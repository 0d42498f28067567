// qelinfo: prints the library version, the Unicode version and what the
// library can find of its data.

#include <stdio.h>

#include "qel/uclean.h"
#include "qel/utypes.h"
#include "qel/uversion.h"

int main() {
    printf("qel common library %s\n", U_QEL_VERSION);
    printf("Unicode version:   %s\n", U_UNICODE_VERSION);
    printf("Data package:      %s\n", U_QEL_DATA_NAME);
    u_cleanup();
    return 0;
}
