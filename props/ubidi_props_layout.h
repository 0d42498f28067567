/*
 * Layout of the built-in bidi property data, shared by its generator
 * (tools/ucd/genbidiprops.cpp) and the runtime (props/ubidi_props.cpp), so
 * that both sides agree on every bit by construction.
 *
 * Trie value (16 bits):
 *   bits  0..4   Bidi_Class (UCharDirection)
 *   bits  5..7   Joining_Type (UJoiningType)
 *   bits  8..9   reserved, 0
 *   bit  10      Join_Control
 *   bit  11      Bidi_Control
 *   bit  12      Bidi_Mirrored
 *   bits 13..15  signed mirroring delta -3..3 (mirror = c + delta);
 *                -4 means "look c up in the mirrors list"
 *
 * Mirror list entry (32 bits, sorted by code point): bits 0..20 a code point,
 * bits 21..31 the index of the entry holding its Bidi_Mirroring_Glyph.
 */
#ifndef QEL_PROPS_UBIDI_PROPS_LAYOUT_H
#define QEL_PROPS_UBIDI_PROPS_LAYOUT_H

#include <stdint.h>

namespace ubidi_layout {

enum {
    IX_INDEX_TOP = 0,       /* number of index words (16) */
    IX_LENGTH = 1,          /* data length in bytes of the equivalent image */
    IX_TRIE_SIZE = 2,       /* trie size in bytes */
    IX_MIRROR_LENGTH = 3,   /* number of mirror entries */
    IX_JG_START = 4,        /* first code point with a joining group */
    IX_JG_LIMIT = 5,        /* the code point after the last one */
    IX_MAX_VALUES = 15,     /* maximum values, see MAX_* below */
    IX_TOP = 16
};

constexpr uint32_t CLASS_MASK = 0x1f;
constexpr int JT_SHIFT = 5;
constexpr uint32_t JT_MASK = 0xe0;
constexpr int JOIN_CONTROL_SHIFT = 10;
constexpr int BIDI_CONTROL_SHIFT = 11;
constexpr int IS_MIRRORED_SHIFT = 12;
constexpr int MIRROR_DELTA_SHIFT = 13;
constexpr int32_t MIRROR_DELTA_MIN = -3;
constexpr int32_t MIRROR_DELTA_MAX = 3;
constexpr int32_t ESC_MIRROR_DELTA = -4;

constexpr int MIRROR_INDEX_SHIFT = 21;
constexpr uint32_t MIRROR_CODE_POINT_MASK = 0x1fffff;
constexpr uint32_t MIRROR_INDEX_MAX = 0x7ff;

/* Word IX_MAX_VALUES: bits 0..4 highest class, 5..7 highest joining type,
 * 16..23 highest joining group. */
constexpr uint32_t MAX_JG_SHIFT = 16;
constexpr uint32_t MAX_JG_MASK = 0xff0000;

/* The signed delta stored in bits 13..15 of a trie value. */
constexpr int32_t mirrorDelta(uint32_t props) {
    return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(props))) >> MIRROR_DELTA_SHIFT;
}

constexpr uint32_t formatVersion[4] = {1, 0, 0, 0};

/* classLow holds the bidi class of every code point below this one. */
constexpr uint32_t CLASS_LOW_LIMIT = 0x800;

}  // namespace ubidi_layout

#endif /* QEL_PROPS_UBIDI_PROPS_LAYOUT_H */
