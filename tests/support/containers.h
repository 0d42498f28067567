// Helpers of the container tests: hash table tokens and a deleter that
// counts what it frees.
#ifndef QELTEST_CONTAINERS_H
#define QELTEST_CONTAINERS_H

#include "foundation/cmemory.h"
#include "foundation/uhash.h"

namespace qeltest {

/** A hash table token holding the pointer p. */
inline UHashTok ptok(const void *p) {
    UHashTok t;
    t.pointer = const_cast<void *>(p);
    return t;
}

/** How many blocks countingDeleter has freed; a test resets it before it counts. */
inline int gDeleted = 0;

/** A key or value deleter that frees through uprv_free and counts in gDeleted. */
inline void countingDeleter(void *p) {
    ++gDeleted;
    uprv_free(p);
}

}  // namespace qeltest

#endif
