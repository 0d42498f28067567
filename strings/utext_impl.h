// Helpers shared by the UText core and its providers.
#ifndef QEL_STRINGS_UTEXT_IMPL_H
#define QEL_STRINGS_UTEXT_IMPL_H

#include "qel/utext.h"

namespace qel_utext {

enum {
    kHeapAllocated = 1,
    kExtraHeapAllocated = 2,
    kOpen = 4
};

inline bool hasProperty(const UText *ut, int32_t bit) { return (ut->providerProperties & (1 << bit)) != 0; }
inline void setProperty(UText *ut, int32_t bit) { ut->providerProperties |= (1 << bit); }
inline void clearProperty(UText *ut, int32_t bit) { ut->providerProperties &= ~(1 << bit); }

inline int64_t pin(int64_t index, int64_t limit) { return index < 0 ? 0 : (index > limit ? limit : index); }

/**
 * The clone every provider starts from: dest set up with src's extra size,
 * the record and extra memory copied, pointers into src's extra memory
 * re-based onto dest's. The clone does not own the text.
 */
UText *shallowTextClone(UText *dest, const UText *src, UErrorCode *status);

/** The common argument checks of extract; false when nothing is to be done. */
bool checkExtractArgs(int64_t start, int64_t limit, const UChar *dest, int32_t destCapacity, UErrorCode *status);

/** The same for the replace functions of the writable providers. */
bool checkReplaceArgs(int64_t start, int64_t limit, const UChar *src, int32_t srcLength, UErrorCode *status);

}  // namespace qel_utext

#endif
