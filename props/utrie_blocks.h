/*
 * Block helpers shared by the two trie builders (props/utrie.cpp and
 * props/utrie2_builder.cpp): comparing blocks of index entries or values,
 * and filling a block with a range's value.
 */
#ifndef QEL_UTRIE_BLOCKS_H
#define QEL_UTRIE_BLOCKS_H

#include "qel/utypes.h"

namespace qel_trie_blocks {

/**
 * True when s[0..length) equals t[0..length). The compaction searches
 * compare at almost every position and nearly always fail at the first
 * entry: a plain loop beats a library call here.
 */
template <typename T>
inline bool equalBlocks(const T *s, const T *t, int32_t length) {
    while (length > 0 && *s == *t) {
        ++s;
        ++t;
        --length;
    }
    return length == 0;
}

/**
 * The first position in p[0..length) of a copy of the blockLength entries
 * at otherBlock, trying starts 0, step, 2 * step, ... (the granularity the
 * index can address); -1 when there is none.
 */
template <typename T>
inline int32_t findSameBlock(const T *p, int32_t length, int32_t otherBlock, int32_t blockLength, int32_t step) {
    length -= blockLength;
    for (int32_t block = 0; block <= length; block += step) {
        if (equalBlocks(p + block, p + otherBlock, blockLength)) {
            return block;
        }
    }
    return -1;
}

/**
 * Sets block[start..limit) to value; without overwrite only the entries
 * that still hold initialValue (a range set under the values already set).
 */
inline void fillBlock(uint32_t *block, int32_t start, int32_t limit, uint32_t value, uint32_t initialValue,
                      UBool overwrite) {
    if (overwrite) {
        for (int32_t i = start; i < limit; ++i) {
            block[i] = value;
        }
    } else {
        for (int32_t i = start; i < limit; ++i) {
            if (block[i] == initialValue) {
                block[i] = value;
            }
        }
    }
}

}  // namespace qel_trie_blocks

#endif /* QEL_UTRIE_BLOCKS_H */
