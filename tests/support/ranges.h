// Ranges of equal values as the enumerations of the tries and property
// tables report them, collected into vectors for comparison.
#ifndef QELTEST_RANGES_H
#define QELTEST_RANGES_H

#include <ostream>
#include <vector>

#include "qel/utypes.h"

namespace qeltest {

/** A range of code points start..end (both inclusive) with one value. */
struct Range {
    UChar32 start, end;
    uint32_t value;
    bool operator==(const Range &o) const {
        return start == o.start && end == o.end && value == o.value;
    }
};

inline std::ostream &operator<<(std::ostream &os, const Range &r) {
    return os << std::hex << "[" << r.start << ".." << r.end << "]=" << r.value;
}

/**
 * An enumeration callback of the shape (context, start, end or limit,
 * value), as utrie2_enum and utrie_enum call it: appends each range to the
 * std::vector<R> that context points to and goes on. R is an aggregate of
 * the three values in that order (Range for inclusive ends).
 */
template <typename R = Range>
UBool collectRange(const void *context, UChar32 start, UChar32 endOrLimit, uint32_t value) {
    static_cast<std::vector<R> *>(const_cast<void *>(context))->push_back({start, endOrLimit, value});
    return TRUE;
}

}  // namespace qeltest

#endif
