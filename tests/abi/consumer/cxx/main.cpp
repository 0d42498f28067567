// A C++17 application of the installed library (built with find_package).
#include <cstdio>
#include <cstring>

#include "qel/errorcode.h"
#include "qel/uclean.h"
#include "qel/uobject.h"
#include "qel/uversion.h"

namespace {

// Checks that a class defined outside the library can use its heap and class IDs, that ErrorCode
// holds a failure that was set, and that headers and package agree; exit status 1 reports a
// mismatch.
class Item : public qel::UObject {
public:
    UOBJECT_DECLARE_RTTI();
    int value = 7;
};
UOBJECT_DEFINE_RTTI_IMPLEMENTATION(Item)

}  // namespace

int main() {
    Item *item = new Item;  // on the library's heap
    bool ok = item != nullptr && item->getDynamicClassID() == Item::getStaticClassID();
    delete item;
    qel::ErrorCode ec;
    ec.set(U_ILLEGAL_ARGUMENT_ERROR);
    ok = ok && ec.isFailure() && std::strcmp(ec.errorName(), "U_ILLEGAL_ARGUMENT_ERROR") == 0;
    u_cleanup();
    if (!ok) {
        std::fprintf(stderr, "unexpected results\n");
        return 1;
    }
    // Catches headers picked up from another installation than the one the package configuration
    // describes.
    if (std::strcmp(U_QEL_VERSION, QEL_PACKAGE_VERSION) != 0) {
        std::fprintf(stderr, "headers of %s, package configuration of %s\n", U_QEL_VERSION, QEL_PACKAGE_VERSION);
        return 1;
    }
    std::printf("qel C++ consumer: %s\n", ec.errorName());
    return 0;
}
