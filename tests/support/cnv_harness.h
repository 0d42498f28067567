// Converter test harness: runs a converter over a text whole, in chunks
// split at given positions, and with targets of a given size, collecting
// the output, the offsets (made absolute) and where each output unit came
// from, so that tests can check that streaming gives what one call gives.
//
// Offsets of streamed output legitimately differ from one call's in two
// ways, which the comparison allows and nothing else:
// - a character that began in an earlier call gets the index where this
//   call's input starts (or -1 when its error input began earlier);
// - output that did not fit and is delivered by the next call gets -1.
#ifndef QEL_TESTS_SUPPORT_CNV_HARNESS_H
#define QEL_TESTS_SUPPORT_CNV_HARNESS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel/ucnv.h"

namespace qeltest {

// What one run of a converter produced.
template <typename Unit>
struct CnvRun {
    std::basic_string<Unit> out;
    std::vector<int32_t> offsets;    // absolute source indexes, -1 for none
    std::vector<int32_t> callStart;  // per output unit: absolute source index where its call's input began
    std::vector<bool> afterOverflow; // per output unit: its call began with output waiting
    UErrorCode error = U_ZERO_ERROR; // the first failure (the run stops there), else U_ZERO_ERROR
    int32_t consumed = 0;            // source units consumed when the run ended
};

using ToURun = CnvRun<char16_t>;
using FromURun = CnvRun<char>;

// Converts bytes to UTF-16 with ucnv_toUnicode: the input is cut at the
// sorted positions splits (flush only with the last piece) and every call
// gets a target of targetCapacity units (0: room for everything). The
// to-Unicode side is reset first; callbacks are the converter's.
ToURun runToUnicode(UConverter *cnv, const std::string &in, const std::vector<size_t> &splits = {},
                    int32_t targetCapacity = 0, bool withOffsets = true);

// The same from UTF-16 to bytes with ucnv_fromUnicode.
FromURun runFromUnicode(UConverter *cnv, const std::u16string &in, const std::vector<size_t> &splits = {},
                        int32_t targetCapacity = 0, bool withOffsets = true);

// Checks that a streamed run equals the whole run: output, error, consumed
// input and offsets (within the allowances above).
template <typename Unit>
::testing::AssertionResult sameAsWhole(const CnvRun<Unit> &whole, const CnvRun<Unit> &streamed);

// Runs the text whole, split once at every position, byte by byte (or
// unit by unit) with one-unit targets, and with no offsets, and checks
// each against the whole run; returns the whole run.
ToURun expectToUnicodeStreamsLikeWhole(UConverter *cnv, const std::string &in);
FromURun expectFromUnicodeStreamsLikeWhole(UConverter *cnv, const std::u16string &in);

// Reads the whole input with ucnv_getNextUChar (after a to-Unicode reset)
// and returns the code points as UTF-16, stopping at the first error other
// than the end of the input, which goes to *error.
std::u16string runGetNextUChar(UConverter *cnv, const std::string &in, UErrorCode *error);

// Bytes from a list of values ("\xC3\xA9" is awkward to read in tables).
std::string bytes(std::initializer_list<int> values);

// Printable forms for failure messages.
std::string hex(const std::string &s);
std::string hex(const std::u16string &s);

}  // namespace qeltest

#endif  // QEL_TESTS_SUPPORT_CNV_HARNESS_H
