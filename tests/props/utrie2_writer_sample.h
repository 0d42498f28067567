// The tries that the source writer test writes as C++ (utrie2_writer_gen)
// and compares with their compiled form (utrie2_writer_check).
#ifndef QELTEST_UTRIE2_WRITER_SAMPLE_H
#define QELTEST_UTRIE2_WRITER_SAMPLE_H

#include <cstdint>

#include "props/utrie2.h"

namespace qeltest {

/**
 * A frozen trie with BMP, lead surrogate and supplementary data and a high
 * range; deterministic for each width.
 */
inline UTrie2 *makeWriterSampleTrie(UTrie2ValueBits bits, UErrorCode &status) {
    uint32_t mask = bits == UTRIE2_32_VALUE_BITS ? 0xFFFFFFFFu : 0xFFFFu;
    UTrie2 *trie = utrie2_open(0x55 & mask, 0xBADBAD & mask, &status);
    uint32_t x = 12345;
    for (int i = 0; i < 300; ++i) {
        x = x * 1103515245u + 12345u;  // fixed sequence, the same in both programs
        UChar32 start = (UChar32)((x >> 8) % 0xE0000);
        UChar32 end = start + (UChar32)((x >> 3) % (i % 3 == 0 ? 3000 : 40));
        utrie2_setRange32(trie, start, end, (x * 7u) & mask, (i & 1) != 0, &status);
    }
    utrie2_set32ForLeadSurrogateCodeUnit(trie, 0xD812, 0x7777 & mask, &status);
    utrie2_set32(trie, 0xD812, 0x6666 & mask, &status);
    utrie2_setRange32(trie, 0xF0000, 0x10FFFF, 0xF0F0F0F0u & mask, TRUE, &status);
    utrie2_freeze(trie, bits, &status);
    if (U_FAILURE(status)) {
        utrie2_close(trie);
        return nullptr;
    }
    return trie;
}

}  // namespace qeltest

#endif
