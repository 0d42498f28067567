// Layout of the Normalizer2 data items nfc.nrm, nfkc.nrm and nfkc_cf.nrm,
// shared by the generator (tools/gennorm2) and the loader
// (normalization/normalizer2impl.cpp). Format "Nrm2", format version 1.
//
// Body: int32 indexes (count = indexes[0] / 4), a serialized 16-bit UTrie2 of
// norm16 values, then 16-bit extra data (the compositions lists of the
// maybe-yes characters, then mapping records and the lists of all others).
#ifndef QEL_NORMALIZATION_NORM2_LAYOUT_H
#define QEL_NORMALIZATION_NORM2_LAYOUT_H

#include <stdint.h>

namespace norm2layout {

enum {
    IX_NORM_TRIE_OFFSET,
    IX_EXTRA_DATA_OFFSET,
    IX_RESERVED2_OFFSET,
    IX_RESERVED3_OFFSET,
    IX_RESERVED4_OFFSET,
    IX_RESERVED5_OFFSET,
    IX_RESERVED6_OFFSET,
    IX_TOTAL_SIZE,
    IX_MIN_DECOMP_NO_CP,
    IX_MIN_COMP_NO_MAYBE_CP,
    IX_MIN_YES_NO,
    IX_MIN_NO_NO,
    IX_LIMIT_NO_NO,
    IX_MIN_MAYBE_YES,
    IX_RESERVED14,
    IX_RESERVED15,
    IX_COUNT  // indexes written; readers need at least IX_MIN_MAYBE_YES + 1
};

const int32_t kMinIndexes = IX_MIN_MAYBE_YES + 1;  // 14

// Fixed norm16 values.
const uint16_t MIN_CCC_LCCC_CP = 0x300;
const uint16_t INERT = 0;
const uint16_t MIN_NORMAL_MAYBE_YES = 0xFE00;  // maybe-yes, combines back only; ccc = low byte
const uint16_t JAMO_VT = 0xFF00;
const uint16_t MIN_YES_YES_WITH_CC = 0xFF01;
// Algorithmic one-to-one mappings: c + norm16 - (minMaybeYes - MAX_DELTA - 1).
const int32_t MAX_DELTA = 0x40;

// First unit of a mapping record.
const uint16_t MAPPING_LENGTH_MASK = 0x1F;
const uint16_t MAPPING_NO_COMP_BOUNDARY_AFTER = 0x20;
const uint16_t MAPPING_PLUS_COMPOSITION_LIST = 0x40;
const uint16_t MAPPING_HAS_CCC_LCCC_WORD = 0x80;

// Compositions lists.
const uint16_t COMP_1_LAST_TUPLE = 0x8000;
const uint16_t COMP_1_TRIPLE = 1;
const uint16_t COMP_1_TRAIL_LIMIT = 0x3400;
const uint16_t COMP_1_TRAIL_MASK = 0x7FFE;
const int32_t COMP_1_TRAIL_SHIFT = 9;
const uint16_t COMP_2_TRAIL_SHIFT = 6;
const uint16_t COMP_2_TRAIL_MASK = 0xFFC0;

// Hangul (Unicode 5.2 section 3.12).
const int32_t HANGUL_BASE = 0xAC00, HANGUL_COUNT = 11172, HANGUL_LIMIT = 0xD7A4;
const int32_t JAMO_L_BASE = 0x1100, JAMO_L_COUNT = 19;
const int32_t JAMO_V_BASE = 0x1161, JAMO_V_COUNT = 21;
const int32_t JAMO_T_BASE = 0x11A7, JAMO_T_COUNT = 28;
const int32_t JAMO_VT_COUNT = JAMO_V_COUNT * JAMO_T_COUNT;  // 588

}  // namespace norm2layout

#endif
