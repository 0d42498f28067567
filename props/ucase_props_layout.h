/*
 * Layout of the built-in case property data
 * (props/generated/ucase_props_data.h), shared by its generator
 * (tools/ucd/genucase.cpp) and the runtime (props/ucase.cpp), so that both
 * sides agree on every bit by construction.
 *
 * Trie value (16 bits):
 *   bits  0..1   case type: 0 none, 1 lower, 2 upper, 3 title
 *   bit   2      case-sensitive (source of a case mapping or inside the
 *                result of one)
 *   bit   3      has an exception record
 *   without an exception record:
 *     bits  4..5   dot type (DOT_*)
 *     bits  6..15  signed delta: the simple mapping is c + delta (lower ->
 *                  upper, upper or title -> lower); with type none, bit 6
 *                  instead marks Case_Ignorable
 *   with an exception record:
 *     bits  4..15  index of the record in the exceptions array
 *
 * Exception record: one word (EXC_* bits), then the present slots in slot
 * order (one unit each, or two, high unit first, with EXC_DOUBLE_SLOTS),
 * then the full mapping strings (lower, folding, upper, title, with the
 * lengths of the full mappings slot), then the closure string.
 *
 * Unfold table: a header row (number of data rows, row width, string
 * width), then rows of a NUL-padded string (the full case folding of the
 * code points that follow) and the NUL-padded UTF-16 code points whose full
 * folding it is, sorted in binary order of the strings.
 */
#ifndef QEL_PROPS_UCASE_PROPS_LAYOUT_H
#define QEL_PROPS_UCASE_PROPS_LAYOUT_H

#include <stdint.h>

namespace ucase_layout {

enum {
    IX_INDEX_TOP = 0,      /* number of index words (16) */
    IX_LENGTH = 1,         /* data length in bytes of the equivalent image */
    IX_TRIE_SIZE = 2,      /* trie size in bytes */
    IX_EXC_LENGTH = 3,     /* exceptions, in 16-bit units */
    IX_UNFOLD_LENGTH = 4,  /* unfold table, in 16-bit units */
    IX_MAX_FULL_LENGTH = 15, /* longest full mapping string, in units */
    IX_TOP = 16
};

/* ---- Trie value --------------------------------------------------- */

constexpr uint32_t TYPE_MASK = 3;
enum { NONE = 0, LOWER = 1, UPPER = 2, TITLE = 3 };

constexpr uint32_t SENSITIVE = 4;
constexpr uint32_t EXCEPTION = 8;

constexpr uint32_t DOT_MASK = 0x30;
enum { NO_DOT = 0, SOFT_DOTTED = 0x10, ABOVE = 0x20, OTHER_ACCENT = 0x30 };

/* With type none and no exception record. */
constexpr uint32_t IGNORABLE = 0x40;

constexpr int DELTA_SHIFT = 6;
constexpr int32_t MAX_DELTA = 0x1ff;
constexpr int32_t MIN_DELTA = -MAX_DELTA - 1;

constexpr int EXC_SHIFT = 4;
constexpr uint32_t MAX_EXCEPTIONS = 0x1000; /* 12 bits of index */

/* The signed delta of bits 6..15 of a trie value. */
constexpr int32_t getDelta(uint32_t props) {
    return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(props))) >> DELTA_SHIFT;
}

/* ---- Exception word ------------------------------------------------ */

enum {
    EXC_LOWER = 0,
    EXC_FOLD = 1,
    EXC_UPPER = 2,
    EXC_TITLE = 3,
    /* 4 and 5 reserved */
    EXC_CLOSURE = 6,
    EXC_FULL_MAPPINGS = 7,
    EXC_ALL_SLOTS = 8
};

constexpr uint32_t EXC_DOUBLE_SLOTS = 0x100;
/* bits 9..10 reserved */
constexpr uint32_t EXC_CASE_IGNORABLE = 0x800;
constexpr int EXC_DOT_SHIFT = 8; /* exception dot bits >> 8 = trie dot bits */
constexpr uint32_t EXC_DOT_MASK = 0x3000;
constexpr uint32_t EXC_CONDITIONAL_SPECIAL = 0x4000;
constexpr uint32_t EXC_CONDITIONAL_FOLD = 0x8000;

/* Full mappings slot: four 4-bit string lengths. */
constexpr uint32_t FULL_LOWER = 0xf;
constexpr uint32_t FULL_FOLDING = 0xf0;
constexpr uint32_t FULL_UPPER = 0xf00;
constexpr uint32_t FULL_TITLE = 0xf000;
constexpr int32_t FULL_MAPPING_MAX_LENGTH = 0xf;

/* Closure slot: bits 0..3 the length of the closure string. */
constexpr uint32_t CLOSURE_MAX_LENGTH = 0xf;

/* ---- Unfold table -------------------------------------------------- */

enum { UNFOLD_ROWS = 0, UNFOLD_ROW_WIDTH = 1, UNFOLD_STRING_WIDTH = 2 };

constexpr uint32_t formatVersion[4] = {2, 1, 0, 0};

}  // namespace ucase_layout

#endif /* QEL_PROPS_UCASE_PROPS_LAYOUT_H */
