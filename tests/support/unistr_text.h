// UnicodeString contents as std::u16string, for comparisons in tests.
#ifndef QELTEST_UNISTR_TEXT_H
#define QELTEST_UNISTR_TEXT_H

#include <string>

#include "qel/unistr.h"

namespace qeltest {

/** The units of s; empty for a bogus string (whose buffer is null). */
inline std::u16string str(const qel::UnicodeString &s) {
    const UChar *p = s.getBuffer();
    return p == nullptr ? std::u16string() : std::u16string(p, (size_t)s.length());
}

}  // namespace qeltest

#endif
