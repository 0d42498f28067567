/*
 * Internal limits shared by the UnicodeString sources.
 */
#ifndef QEL_UNISTR_IMPL_H
#define QEL_UNISTR_IMPL_H

#include "qel/utypes.h"

namespace qel_unistr_impl {

// Largest capacity (in units) a heap block may have: its size,
// round_up_16(4 + 2 * (capacity + 1)), must stay within int32_t so that the
// same limits hold with a 32-bit size_t. Anything larger makes the string
// bogus instead of wrapping around to a short block.
constexpr int32_t kMaxCapacity = (INT32_MAX - 4 - 2 - 15) / 2;

}  // namespace qel_unistr_impl

#endif /* QEL_UNISTR_IMPL_H */
