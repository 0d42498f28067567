/*
 * The table converter: loading and checking the MBCS tables of a .cnv
 * item, and the character lookups of both directions.
 */
#include "conversion/ucnvmbcs.h"

#include <string.h>

#include "conversion/ucnv_ext.h"
#include "data/ucmndata.h"
#include "foundation/cmemory.h"
#include "foundation/cstring.h"
#include "foundation/umutex.h"

namespace {

/* The MBCS header as stored (native byte order, checked by the data loader). */
struct MBCSHeader {
    // Byte 0 is the major version (4 or 5) and byte 1 the minor. Byte 2 is the high byte of the
    // last code point covered by the fast index: 0xd7 stands for a range up to U+D7FF.
    uint8_t version[4];
    // The offsets count bytes from the start of this header. The low byte of flags is the output
    // type and the upper 24 bits are the offset of the extension, 0 for none.
    uint32_t stateCount, toUFallbackCount, codeUnitsOffset, fromUTableOffset, fromUResultsOffset, flags,
        fromUResultsLength;
    // These words belong to version 5 headers; for version 4 both readers work with options equal
    // to 0.
    uint32_t options, fullStage2Count;
};

/* Bytes per stage 3 result unit of an output type. */
int32_t resultUnitSize(uint8_t outputType) {
    // The three-byte size of MBCS_OUTPUT_4_EUC comes from its packed form, whose first byte 8E or
    // 8F is left out and put back by resultBytes. The default covers the kinds with 16-bit
    // results, single-byte tables included.
    switch (outputType) {
    case MBCS_OUTPUT_3:
    case MBCS_OUTPUT_4_EUC: return 3;
    case MBCS_OUTPUT_4: return 4;
    default: return 2;
    }
}

// The extension-only type is not accepted here because it has no tables of its own; the callers
// handle it separately.
bool isFileOutputType(uint32_t t) {
    return t <= MBCS_OUTPUT_4 || t == MBCS_OUTPUT_3_EUC || t == MBCS_OUTPUT_4_EUC || t == MBCS_OUTPUT_2_SISO;
}

/*
 * The state machine: every entry's next state exists and every action is
 * known; no state can reach itself before a final entry (a character has
 * an end), no character from an initial state is longer than
 * MBCS_MAX_CHAR_LENGTH bytes, and every code-unit index that a path from
 * an initial state adds up (plus one for the second unit of a pair) lies
 * in the code-unit array. Initial states are state 0 and every state a
 * final entry moves to.
 */
bool checkStates(const int32_t (*states)[256], int32_t stateCount, int64_t codeUnitCount) {
    // The arrays and the stack are sized for 128 states, and ucnv_MBCSLoadTable refuses a higher
    // count before it calls this function.
    int64_t maxOffset[128];  // largest code-unit index reachable from a state with offset 0, -1 none
    int8_t depth[128];       // longest character from a state, bytes
    uint8_t mark[128] = {};  // 0 unvisited, 1 on the path, 2 done
    bool initial[128] = {};
    initial[0] = true;
    for (int32_t s = 0; s < stateCount; ++s) {
        for (int32_t b = 0; b < 256; ++b) {
            int32_t e = states[s][b];
            // This pass over the whole table comes first because the walk below uses the next
            // state as an index into mark, depth and maxOffset without a test.
            if ((int32_t)MBCS_ENTRY_STATE(e) >= stateCount) return false;
            if (MBCS_ENTRY_IS_FINAL(e)) {
                if (MBCS_ENTRY_FINAL_ACTION(e) > MBCS_STATE_CHANGE_ONLY) return false;
                initial[MBCS_ENTRY_STATE(e)] = true;
            }
        }
    }
    // Post-order over the transitions, with an explicit stack (at most 128 deep).
    struct Frame {
        int32_t state, byte;
    };
    // A path cannot contain a state twice, since meeting a marked state ends the check, so no more
    // than 128 frames are in use.
    Frame stack[129];
    // Starting from every unvisited state also covers those that state 0 does not reach but
    // another initial state may.
    for (int32_t root = 0; root < stateCount; ++root) {
        if (mark[root] != 0) continue;
        int32_t top = 0;
        stack[0] = {root, 0};
        mark[root] = 1;
        maxOffset[root] = -1;
        // A state consumes at least one byte, so its depth starts at 1 and grows with the deepest
        // state behind it.
        depth[root] = 1;
        while (top >= 0) {
            Frame &f = stack[top];
            // The entries of this state are used up, so its depth and largest index are final and
            // can be passed to the parent.
            if (f.byte == 256) {
                mark[f.state] = 2;
                --top;
                if (top >= 0) {
                    // Fold the finished child into its parent's entry.
                    Frame &p = stack[top];
                    // The parent's byte was advanced when the entry was read, so the entry that
                    // led here is one back.
                    int32_t e = states[p.state][p.byte - 1];
                    int32_t child = (int32_t)MBCS_ENTRY_STATE(e);
                    if (maxOffset[child] >= 0) {
                        int64_t o = MBCS_ENTRY_TRANSITION_OFFSET(e) + maxOffset[child];
                        if (o > maxOffset[p.state]) maxOffset[p.state] = o;
                    }
                    if (depth[child] + 1 > depth[p.state]) depth[p.state] = (int8_t)(depth[child] + 1);
                    // One more than the limit is let through here, because the exact limit holds
                    // for characters from initial states and is applied at the end. The early stop
                    // also keeps the int8_t depth small.
                    if (depth[p.state] > MBCS_MAX_CHAR_LENGTH + 1) return false;
                }
                continue;
            }
            int32_t e = states[f.state][f.byte++];
            if (MBCS_ENTRY_IS_FINAL(e)) {
                int32_t action = (int32_t)MBCS_ENTRY_FINAL_ACTION(e);
                int64_t o = -1;
                // The direct actions carry the code point in the entry and read no code unit, so
                // they leave o at -1. A pair also reads the following unit, hence the extra 1.
                if (action == MBCS_STATE_VALID_16) o = MBCS_ENTRY_FINAL_VALUE(e);
                else if (action == MBCS_STATE_VALID_16_PAIR) o = MBCS_ENTRY_FINAL_VALUE(e) + 1;
                if (o > maxOffset[f.state]) maxOffset[f.state] = o;
                continue;
            }
            int32_t next = (int32_t)MBCS_ENTRY_STATE(e);
            // Mark 1 means that the state is on the current path, so bytes could lead round in a
            // circle without completing a character.
            if (mark[next] == 1) return false;  // a cycle of transitions
            // A finished state may be shared by several parents. Its results are reused with the
            // offset of this entry instead of walking it again.
            if (mark[next] == 2) {
                if (maxOffset[next] >= 0) {
                    int64_t o = MBCS_ENTRY_TRANSITION_OFFSET(e) + maxOffset[next];
                    if (o > maxOffset[f.state]) maxOffset[f.state] = o;
                }
                if (depth[next] + 1 > depth[f.state]) depth[f.state] = (int8_t)(depth[next] + 1);
                if (depth[f.state] > MBCS_MAX_CHAR_LENGTH + 1) return false;
                continue;
            }
            mark[next] = 1;
            maxOffset[next] = -1;
            depth[next] = 1;
            stack[++top] = {next, 0};
        }
    }
    for (int32_t s = 0; s < stateCount; ++s) {
        if (!initial[s]) continue;
        // The decoder sums offsets from 0 in an initial state, so this bound is what lets
        // ucnv_MBCSDecodeOne read codeUnits without a range test. A state that uses no code units
        // has -1 and passes even with an empty array.
        if (depth[s] > MBCS_MAX_CHAR_LENGTH || maxOffset[s] >= codeUnitCount) return false;
    }
    return true;
}

/* The 16-bit, 3-byte or 32-bit result element i of the results. */
inline uint32_t resultAt(const UConverterMBCSTable *m, uint32_t i) {
    const uint8_t *p = m->fromUResults;
    switch (m->outputKind) {
    case MBCS_OUTPUT_3:
    case MBCS_OUTPUT_4_EUC:
        // Three-byte units are stored with the high byte first whatever the platform, so they are
        // put together byte by byte: element 2 is made of bytes 6 to 8.
        p += i * 3;
        return ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    case MBCS_OUTPUT_4: return ((const uint32_t *)p)[i];
    default: return ((const uint16_t *)p)[i];
    }
}

/* A multi-byte result value as bytes (right-aligned) and their number; 0 when it is no output. */
inline int32_t resultBytes(uint8_t outputKind, uint32_t v, uint32_t *pValue) {
    int32_t length;
    switch (outputKind) {
    case MBCS_OUTPUT_3_EUC:
        // The 16-bit form drops the 8E or 8F of a three-byte code and marks the choice by a
        // cleared high bit. 22A1 has bit 15 clear and becomes 8EA2A1; A221 has bit 7 clear and
        // becomes 8FA2A1; A2A1 has both bits and stays a two-byte code.
        if (v <= 0xff) {
            length = 1;
        } else if ((v & 0x8080) == 0x8080) {
            length = 2;
        } else if ((v & 0x8000) == 0) {
            v |= 0x8e8000;
            length = 3;
        } else {
            v |= 0x8f0080;
            length = 3;
        }
        break;
    case MBCS_OUTPUT_4_EUC:
        // The same packing one byte wider: 22A1A1 becomes 8EA2A1A1, A221A1 becomes 8FA2A1A1, and
        // A2A1A1 with both marker bits set is a plain three-byte code.
        if (v <= 0xff) {
            length = 1;
        } else if (v <= 0xffff) {
            length = 2;
        } else if ((v & 0x808000) == 0x808000) {
            length = 3;
        } else if ((v & 0x800000) == 0) {
            v |= 0x8e800000;
            length = 4;
        } else {
            v |= 0x8f008000;
            length = 4;
        }
        break;
    case MBCS_OUTPUT_DBCS_ONLY:
        // The table may hold single-byte results, but in this mode they are no output, and *pValue
        // is left untouched.
        if (v <= 0xff) return 0;
        length = 2;
        break;
    default:
        // The length follows from the size of the number, so a result with a zero lead byte counts
        // as the shorter form.
        length = v <= 0xff ? 1 : v <= 0xffff ? 2 : v <= 0xffffff ? 3 : 4;
        break;
    }
    *pValue = v;
    return length;
}

}  // namespace

// Fills sharedData->mbcs with pointers into raw after checking the structure, so that the lookup
// functions can index the tables without range tests. The order matters: offsets first, then
// states, fallbacks, stages, fast indexes, and last the ASCII bits, which already use the finished
// table for lookups. After an error some fields may be set, so the caller has to go by pErrorCode.
U_CFUNC_HIDDEN void ucnv_MBCSLoadTable(UConverterSharedData *sharedData, const uint8_t *raw, int32_t length,
                                       UBool hasUnicodeFlags, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (sharedData == nullptr || sharedData->staticHeader == nullptr || raw == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    UConverterMBCSTable *m = &sharedData->mbcs;
    uprv_memset(m, 0, sizeof(*m));
    // A loader that does not know the item's length gives -1: the
    // structure is still checked, its end cannot be.
    int64_t size = length < 0 ? INT32_MAX : length;
    // The tables are read in place through 32-bit and 16-bit pointers, so raw itself must be
    // aligned to four bytes.
    if (((uintptr_t)raw & 3) != 0 || size < MBCS_HEADER_V4_LENGTH * 4) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    MBCSHeader h;
    uprv_memset(&h, 0, sizeof(h));
    uprv_memcpy(&h, raw, MBCS_HEADER_V4_LENGTH * 4);
    int32_t headerLength;
    if (h.version[0] == 4) {
        headerLength = MBCS_HEADER_V4_LENGTH;
    } else if (h.version[0] == 5 && h.version[1] >= 3 && size >= MBCS_HEADER_V5_MIN_LENGTH * 4) {
        // The options word lies beyond the version 4 header, so it is read after the size test for
        // the longer header has passed.
        h.options = ((const uint32_t *)raw)[8];
        headerLength = (int32_t)(h.options & MBCS_OPT_LENGTH_MASK);
        if ((h.options & MBCS_OPT_UNKNOWN_INCOMPATIBLE_MASK) != 0 || headerLength < MBCS_HEADER_V5_MIN_LENGTH) {
            *pErrorCode = U_INVALID_TABLE_FORMAT;
            return;
        }
        if ((h.options & MBCS_OPT_NO_FROM_U) != 0) {
            // Tables stored without their from-Unicode results are not
            // written by this project's builder; rebuilding them is not
            // supported.
            *pErrorCode = U_UNSUPPORTED_ERROR;
            return;
        }
    } else {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    // A version 5 header states its own length, which may be longer than the minimum; the state
    // table starts after the stated length.
    if ((int64_t)headerLength * 4 > size) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    // For example, flags 0x00012003 mean output type 3 and an extension at byte 0x120.
    uint32_t outputType = h.flags & 0xff, extOffset = h.flags >> 8;
    // The item is not copied: raw must stay in memory as long as this table is used.
    m->tableBytes = raw;
    m->outputKind = (uint8_t)outputType;
    if (extOffset != 0) {
        if ((extOffset & 3) != 0 || extOffset < (uint32_t)headerLength * 4 || extOffset >= size ||
            !ucnv_extCheck((const int32_t *)(raw + extOffset), (int32_t)(size - extOffset))) {
            *pErrorCode = U_INVALID_TABLE_FORMAT;
            return;
        }
        m->extension = (const int32_t *)(raw + extOffset);
    }
    if (outputType == MBCS_OUTPUT_EXT_ONLY) {
        // The base table comes from the loader (ucnv_MBCSLoad); here the
        // item alone cannot be a converter.
        *pErrorCode = m->extension == nullptr ? U_INVALID_TABLE_FORMAT : U_UNSUPPORTED_ERROR;
        return;
    }
    if (!isFileOutputType(outputType) || h.stateCount == 0 || h.stateCount > 128) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    const UConverterStaticData *sd = sharedData->staticHeader;
    // Without stored flags both bits are assumed set, so neither supplementary code points nor
    // surrogates are ruled out, and stage 1 must have its full length.
    m->unicodeFlags = hasUnicodeFlags ? (uint8_t)(sd->unicodeFlags & 3) : (uint8_t)3;
    // Offsets in order and inside the item (and before the extension).
    int64_t limit = extOffset != 0 ? extOffset : size;
    // A state takes 256 entries of four bytes and a fallback pair takes eight. The sum is made in
    // 64 bits because the counts come from the item and could overflow 32.
    int64_t statesEnd = (int64_t)headerLength * 4 + (int64_t)h.stateCount * 1024 + (int64_t)h.toUFallbackCount * 8;
    // One stage 1 entry covers 0x400 code points: 0x40 entries reach U+FFFF and 0x440 reach
    // U+10FFFF.
    int32_t stage1Length = (m->unicodeFlags & UCNV_HAS_SUPPLEMENTARY) != 0 ? 0x440 : 0x40;
    int32_t unitSize = resultUnitSize((uint8_t)outputType);
    // Stage 2 of a single-byte table holds 16-bit result indexes; the other kinds hold 32 bits, a
    // block number below sixteen round-trip flags.
    int32_t stage2Width = outputType == MBCS_OUTPUT_1 ? 2 : 4;
    int64_t fastIndexLength = 0;
    // One entry per 64 code points: for 0xd7 the last is U+D7FF, 0xd7ff >> 6 is 0x35f, so the
    // index has 0x360 entries.
    if (h.version[1] >= 3 && h.version[2] != 0 && outputType != MBCS_OUTPUT_1)
        fastIndexLength = ((h.version[2] * 256 + 0xff) >> 6) + 1;
    int64_t resultsEnd = (int64_t)h.fromUResultsOffset + h.fromUResultsLength;
    // Comparing neighbours proves that the arrays do not overlap, and the last comparison keeps
    // the results and the fast index in front of the extension. The pointers below are formed
    // after this test.
    if (statesEnd > h.codeUnitsOffset || (h.codeUnitsOffset & 1) != 0 || h.codeUnitsOffset > h.fromUTableOffset ||
        (h.fromUTableOffset & 3) != 0 || (int64_t)h.fromUTableOffset + stage1Length * 2 > h.fromUResultsOffset ||
        (h.fromUResultsOffset & 3) != 0 || h.fromUResultsLength % unitSize != 0 ||
        resultsEnd + fastIndexLength * 2 > limit) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    m->stateCount = (uint8_t)h.stateCount;
    m->toUFallbackCount = h.toUFallbackCount;
    m->states = (const int32_t (*)[256])(raw + headerLength * 4);
    m->toUFallbackPairs = (const uint32_t *)(raw + headerLength * 4 + h.stateCount * 1024);
    m->codeUnits = (const uint16_t *)(raw + h.codeUnitsOffset);
    // The distance to the next table gives the count, so padding in between counts as code units
    // too.
    m->codeUnitCount = (h.fromUTableOffset - h.codeUnitsOffset) / 2;
    m->fromUStages = (const uint16_t *)(raw + h.fromUTableOffset);
    m->fromUResults = raw + h.fromUResultsOffset;
    m->fromUResultsLength = h.fromUResultsLength;
    // Must come before the ASCII loops at the end, which read the entries of state 0, and before
    // any decoding.
    if (!checkStates(m->states, m->stateCount, m->codeUnitCount)) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    // To-Unicode fallbacks sorted by offset (binary search) with code points.
    for (uint32_t i = 0; i < h.toUFallbackCount; ++i) {
        // The order must be strictly ascending: a repeated offset is refused as well, since the
        // binary search in ucnv_MBCSDecodeOne could then return either pair.
        if (m->toUFallbackPairs[2 * i + 1] > 0x10ffff ||
            (i > 0 && m->toUFallbackPairs[2 * i] <= m->toUFallbackPairs[2 * i - 2])) {
            *pErrorCode = U_INVALID_TABLE_FORMAT;
            return;
        }
    }
    // Every stage 1 entry names 64 stage 2 entries, every stage 2 entry a
    // block of 16 results, all inside their arrays.
    int64_t stage2Units = (h.fromUResultsOffset - h.fromUTableOffset) / stage2Width;
    // Stage 2 is counted from the start of stage 1, because stage 1 entries are indexes from
    // there, in units of the stage 2 width.
    int64_t resultUnits = h.fromUResultsLength / unitSize;
    const uint16_t *stage1 = m->fromUStages;
    for (int32_t i = 0; i < stage1Length; ++i) {
        if (stage1[i] + 64 > stage2Units) {
            *pErrorCode = U_INVALID_TABLE_FORMAT;
            return;
        }
        for (int32_t j = 0; j < 64; ++j) {
            // In a multi-byte table the low 16 bits are a block number: 0x00010002 names results
            // 32 to 47 and flags the first of them as a round trip. A single-byte entry is the
            // result index itself.
            int64_t block = outputType == MBCS_OUTPUT_1
                                ? (int64_t)stage1[stage1[i] + j]
                                : (int64_t)(((const uint32_t *)stage1)[stage1[i] + j] & 0xffff) << 4;
            if (block + 16 > resultUnits) {
                *pErrorCode = U_INVALID_TABLE_FORMAT;
                return;
            }
        }
    }
    // UTF-8 friendliness and the fast indexes.
    if (h.version[1] >= 3 && (m->unicodeFlags & UCNV_HAS_SURROGATES) == 0) {
        // The single-byte index is built here for U+0000 to U+0FFF, if the version byte promises
        // that range.
        if (outputType == MBCS_OUTPUT_1 && m->stateCount == 1 && h.version[2] >= 0x0f) {
            for (int32_t i = 0; i < 64; ++i) {
                // The first of four stage 2 entries stands for 64 results in a row, which is why
                // 64 units are tested next. For i = 5, U+0140 to U+017F, it is entry 20 of the
                // block named by stage1[0].
                uint16_t first = stage1[stage1[i >> 4] + ((i << 2) & 0x3c)];
                if (first + 64 > resultUnits) {
                    *pErrorCode = U_INVALID_TABLE_FORMAT;
                    return;
                }
                m->singleByteFastIndex[i] = first;
            }
            m->hasFastIndex = TRUE;
            m->fastLimit = 0x0fff;
        } else if (outputType != MBCS_OUTPUT_1 && h.version[2] >= 0xd7) {
            // Unlike the single-byte index this one is stored in the item, directly after the
            // results, and is used in place.
            m->multiByteFastIndex = (const uint16_t *)(raw + resultsEnd);
            for (int64_t i = 0; i < fastIndexLength; ++i) {
                if (m->multiByteFastIndex[i] + 64 > resultUnits) {
                    *pErrorCode = U_INVALID_TABLE_FORMAT;
                    return;
                }
            }
            m->hasFastIndex = TRUE;
            // With version byte 0xd7 the limit becomes U+D7FF, the last code point before the
            // surrogates.
            m->fastLimit = (uint16_t)(h.version[2] * 256 + 0xff);
        }
    }
    // ASCII bytes that are their own round trips from state 0.
    m->asciiRoundTripBits = 0xffffffff;
    // One bit stands for four bytes, so a single deviation switches off its neighbours: if 5C is
    // not its own round trip, bit 0x17 is cleared and 5C to 5F take the full lookup.
    for (int32_t i = 0; i < 0x80; ++i) {
        int32_t e = m->states[0][i];
        if (!(MBCS_ENTRY_IS_FINAL(e) && MBCS_ENTRY_STATE(e) == 0 &&
              MBCS_ENTRY_FINAL_ACTION(e) == MBCS_STATE_VALID_DIRECT_16 && MBCS_ENTRY_FINAL_VALUE(e) == i))
            m->asciiRoundTripBits &= ~((uint32_t)1 << (i >> 2));
    }
    // The bits also stand for the from-Unicode direction: an ASCII code
    // point that is not a round trip to its own byte there (a fallback, or
    // the beginning of a longer extension match such as A + ring above)
    // must take the full lookup.
    for (int32_t i = 1; i < 0x80; ++i) {
        if (((m->asciiRoundTripBits >> (i >> 2)) & 1) == 0) continue;
        uint32_t value = 0;
        // Anything but 1 means no mapping, a fallback (-1) or a longer result. The value must also
        // equal the code point, since a one-byte result can be another byte.
        if (ucnv_MBCSLookupFromU(m, i, FALSE, &value) != 1 || value != (uint32_t)i ||
            (m->extension != nullptr && ucnv_extFromUFirstValue(m->extension, i) != 0))
            m->asciiRoundTripBits &= ~((uint32_t)1 << (i >> 2));
    }
    // In a table with shift states a byte's meaning depends on the current state, so no ASCII byte
    // may bypass the lookup.
    if (outputType == MBCS_OUTPUT_2_SISO) m->asciiRoundTripBits = 0;
}

// Frees what belongs to the table and leaves the item's own memory alone. The caller must make
// sure that no converter uses the table any more.
U_CFUNC_HIDDEN void ucnv_MBCSUnloadTable(UConverterSharedData *sharedData) {
    if (sharedData == nullptr) return;
    UConverterMBCSTable *m = &sharedData->mbcs;
    // The states normally point into the loaded item and are freed just when the table has its own
    // copy.
    if (m->ownsStateTable) uprv_free((void *)m->states);
    uprv_free(m->rebuiltResults);
    // One block holds the swapped states, results and name.
    uprv_free((void *)m->swappedStates);
    // Clears the pointers and the ownership flag, so nothing refers to the freed blocks
    // afterwards.
    uprv_memset(m, 0, sizeof(*m));
}

// Decodes exactly length bytes as one character. Too few bytes and too many are both illegal, so
// the caller has to know the length beforehand. *pc is set for a round trip or a fallback and
// untouched otherwise. No next state is returned, so a caller that follows shifts has to read it
// from the table.
U_CFUNC_HIDDEN UMBCSDecodeKind ucnv_MBCSDecodeOne(const UConverterMBCSTable *m, int32_t initialState,
                                                  const uint8_t *bytes, int32_t length, UChar32 *pc) {
    // The index bound proved by checkStates holds for state 0 and for states that a final entry
    // moves to, so initialState must be one of these.
    if (length <= 0 || initialState < 0 || initialState >= m->stateCount) return UMBCS_ILLEGAL;
    int32_t state = initialState;
    uint32_t offset = 0;
    for (int32_t i = 0; i < length; ++i) {
        int32_t e = m->states[state][bytes[i]];
        bool last = i + 1 == length;
        if (MBCS_ENTRY_IS_TRANSITION(e)) {
            if (last) return UMBCS_ILLEGAL;
            state = (int32_t)MBCS_ENTRY_STATE(e);
            // The offsets along the path add up to the base of a row in the code units, and the
            // final entry adds the column.
            offset += (uint32_t)MBCS_ENTRY_TRANSITION_OFFSET(e);
            continue;
        }
        // A final entry before the last byte means that the character ended early and further
        // bytes follow it.
        if (!last) return UMBCS_ILLEGAL;
        uint32_t value = (uint32_t)MBCS_ENTRY_FINAL_VALUE(e);
        switch (MBCS_ENTRY_FINAL_ACTION(e)) {
        case MBCS_STATE_VALID_DIRECT_16: *pc = (UChar32)(value & 0xffff); return UMBCS_ROUNDTRIP;
        // The entry stores the code point less 0x10000 to fit into 20 bits: 0xF600 stands for
        // U+1F600.
        case MBCS_STATE_VALID_DIRECT_20: *pc = (UChar32)(value + 0x10000); return UMBCS_ROUNDTRIP;
        case MBCS_STATE_FALLBACK_DIRECT_16: *pc = (UChar32)(value & 0xffff); return UMBCS_FALLBACK;
        case MBCS_STATE_FALLBACK_DIRECT_20: *pc = (UChar32)(value + 0x10000); return UMBCS_FALLBACK;
        case MBCS_STATE_VALID_16: {
            offset += value;
            uint16_t u = m->codeUnits[offset];
            // Two values are reserved: FFFF is illegal, and FFFE has no round trip but may have a
            // fallback, which is searched next.
            if (u < 0xfffe) {
                *pc = u;
                return UMBCS_ROUNDTRIP;
            }
            if (u == 0xffff) return UMBCS_ILLEGAL;
            // Binary search of the to-Unicode fallbacks by offset.
            uint32_t start = 0, limit = m->toUFallbackCount;
            // The search keeps the half-open range from start to limit and relies on the strictly
            // ascending offsets checked at load time. An empty list falls through to unassigned.
            while (start < limit) {
                uint32_t mid = (start + limit) / 2;
                uint32_t o = m->toUFallbackPairs[2 * mid];
                if (o == offset) {
                    *pc = (UChar32)m->toUFallbackPairs[2 * mid + 1];
                    return UMBCS_FALLBACK;
                }
                if (o < offset) start = mid + 1;
                else limit = mid;
            }
            return UMBCS_UNASSIGNED;
        }
        case MBCS_STATE_VALID_16_PAIR: {
            offset += value;
            uint16_t u = m->codeUnits[offset];
            // Units below D800 are complete code points. Higher ones tell how to read the unit
            // after them, which is the reason why checkStates counts one extra index for this
            // action.
            if (u < 0xd800) {
                *pc = u;
                return UMBCS_ROUNDTRIP;
            }
            if (u <= 0xdfff) {
                uint16_t trail = m->codeUnits[offset + 1];
                if (trail < 0xdc00 || trail > 0xdfff) return UMBCS_ILLEGAL;
                *pc = (UChar32)((((u & 0xdbff) - 0xd800) << 10) + (trail - 0xdc00) + 0x10000);
                return u < 0xdc00 ? UMBCS_ROUNDTRIP : UMBCS_FALLBACK;
            }
            // E000 and E001 are prefixes for a BMP code point that could not stand by itself here
            // because it is D800 or higher; they tell round trip from fallback.
            if (u == 0xe000 || u == 0xe001) {
                *pc = m->codeUnits[offset + 1];
                return u == 0xe000 ? UMBCS_ROUNDTRIP : UMBCS_FALLBACK;
            }
            return u == 0xffff ? UMBCS_ILLEGAL : UMBCS_UNASSIGNED;
        }
        case MBCS_STATE_UNASSIGNED: return UMBCS_UNASSIGNED;
        default: return UMBCS_ILLEGAL;  // illegal, change only
        }
    }
    return UMBCS_ILLEGAL;
}

// Returns the number of bytes for a round trip, its negative for a fallback and 0 for no mapping.
// The extension is not consulted, so callers look there after a 0.
U_CFUNC_HIDDEN int32_t ucnv_MBCSLookupFromU(const UConverterMBCSTable *m, UChar32 c, UBool useFallback,
                                            uint32_t *pValue) {
    if (c < 0 || c > 0x10ffff || m->states == nullptr) return 0;
    if ((c & 0xfffff800) == 0xd800 && (m->unicodeFlags & UCNV_HAS_SURROGATES) == 0) return 0;
    // Without supplementary mappings stage 1 has 0x40 entries, so a higher code point would index
    // past it.
    if (c > 0xffff && (m->unicodeFlags & UCNV_HAS_SUPPLEMENTARY) == 0) return 0;
    const uint16_t *table = m->fromUStages;
    if (m->outputKind == MBCS_OUTPUT_1) {
        const uint16_t *results = (const uint16_t *)m->fromUResults;
        uint16_t r = m->hasFastIndex && c <= 0x0fff
                         ? results[m->singleByteFastIndex[c >> 6] + (c & 0x3f)]
                         : results[table[table[c >> 10] + ((c >> 4) & 0x3f)] + (c & 0xf)];
        *pValue = r & 0xff;
        // The high bits grade the result: from 0xf00 it is a round trip, from 0xc00 a fallback
        // used in any case, from 0x800 a fallback used on request. 0xf25 is the round trip to byte
        // 25. *pValue is set even when 0 is returned.
        if (r >= 0xf00) return 1;
        if (r >= 0xc00 || (useFallback && r >= 0x800)) return -1;
        return 0;
    }
    uint32_t v;
    bool roundTrip;
    if (m->hasFastIndex && c <= m->fastLimit && c <= 0xd7ff) {
        // The fast range holds round trips and zeros only.
        v = resultAt(m, (uint32_t)m->multiByteFastIndex[c >> 6] + (c & 0x3f));
        // Zero in this range means no round trip, so a fallback of such a code point is not found
        // in the base table even if useFallback is set.
        if (v == 0) return 0;
        roundTrip = true;
    } else {
        // Stage 1 gives the index of a 64-entry block, counted in 32-bit units from the start of
        // the table, and bits 4 to 9 of c choose the entry.
        uint32_t s2 = ((const uint32_t *)table)[table[c >> 10] + ((c >> 4) & 0x3f)];
        v = resultAt(m, ((s2 & 0xffff) << 4) | (c & 0xf));
        // Bits 16 to 31 belong to the sixteen code points of the block: for U+4E03 it is bit 19.
        roundTrip = ((s2 >> (16 + (c & 0xf))) & 1) != 0;
        // A zero result counts as a mapping if its round-trip flag is set, and as unassigned
        // otherwise.
        if (!roundTrip && (v == 0 || !ucnv_MBCSFallbackAllowed(useFallback, c))) return 0;
    }
    int32_t length = resultBytes(m->outputKind, v, pValue);
    // When resultBytes rejects a value its length is 0, and the sign makes no difference.
    return roundTrip ? length : -length;
}

// Converts one complete character from state 0. 0xffff means illegal or no input, 0xfffe
// unassigned. Fallbacks of the base table are returned whatever useFallback says; the flag is
// passed to the extension.
U_CFUNC_HIDDEN UChar32 ucnv_MBCSSimpleGetNextUChar(const UConverterSharedData *sharedData, const char *source,
                                                   int32_t length, UBool useFallback) {
    if (sharedData == nullptr || source == nullptr || length <= 0) return 0xffff;
    const UConverterMBCSTable *m = &sharedData->mbcs;
    UChar32 c = 0;
    switch (ucnv_MBCSDecodeOne(m, 0, (const uint8_t *)source, length, &c)) {
    case UMBCS_ROUNDTRIP:
    case UMBCS_FALLBACK: return c;
    case UMBCS_UNASSIGNED:
        return m->extension != nullptr ? ucnv_extSimpleMatchToU(m->extension, source, length, useFallback) : 0xfffe;
    default: return 0xffff;
    }
}

// Returns the byte count without the sign, so a caller cannot tell a fallback from a round trip. 0
// means no mapping, and -1 that the table is of a kind this function does not serve.
U_CFUNC_HIDDEN int32_t ucnv_MBCSFromUChar32(const UConverterSharedData *sharedData, UChar32 c, uint32_t *pValue,
                                            UBool useFallback) {
    const UConverterMBCSTable *m = &sharedData->mbcs;
    if (m->outputKind != MBCS_OUTPUT_1 && m->outputKind != MBCS_OUTPUT_2) return -1;
    int32_t length = ucnv_MBCSLookupFromU(m, c, useFallback, pValue);
    if (length != 0) return length < 0 ? -length : length;
    // The extension is asked last, so a mapping in the base table wins.
    if (m->extension != nullptr) {
        length = ucnv_extSimpleMatchFromU(m->extension, c, pValue, useFallback);
        return length < 0 ? -length : length;
    }
    return 0;
}

namespace {

/* GB 18030's linear ranges: code points and the linear values of their first and last four-byte codes. */
struct GB18030Range {
    UChar32 first, last;
    int32_t linearFirst, linearLast;
};

// Numbers the four-byte codes without gaps. The last byte has 10 values, the third 126 and the
// second 10, which gives the weights 10, 1260 and 12600. 81 30 81 30 is 0, and 90 30 81 30 is 15 *
// 12600 = 189000.
constexpr int32_t linear(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return (b0 - 0x81) * 12600 + (b1 - 0x30) * 1260 + (b2 - 0x81) * 10 + (b3 - 0x30);
}

// Sorted by size, largest first, and not by code point, so a search has to try the ranges one by
// one, but the large ones are found early.
constexpr GB18030Range kGB18030Ranges[13] = {
    {0x10000, 0x10ffff, linear(0x90, 0x30, 0x81, 0x30), linear(0xe3, 0x32, 0x9a, 0x35)},
    {0x9fa6, 0xd7ff, linear(0x82, 0x35, 0x8f, 0x33), linear(0x83, 0x36, 0xc7, 0x38)},
    {0x0452, 0x200f, linear(0x81, 0x30, 0xd3, 0x30), linear(0x81, 0x36, 0xa5, 0x31)},
    {0xe865, 0xf92b, linear(0x83, 0x36, 0xd0, 0x30), linear(0x84, 0x30, 0x85, 0x34)},
    {0x2643, 0x2e80, linear(0x81, 0x37, 0xa8, 0x39), linear(0x81, 0x38, 0xfd, 0x38)},
    {0xfa2a, 0xfe2f, linear(0x84, 0x30, 0x9c, 0x38), linear(0x84, 0x31, 0x85, 0x37)},
    {0x3ce1, 0x4055, linear(0x82, 0x31, 0xd4, 0x38), linear(0x82, 0x32, 0xaf, 0x32)},
    {0x361b, 0x3917, linear(0x82, 0x30, 0xa6, 0x33), linear(0x82, 0x30, 0xf2, 0x37)},
    {0x49b8, 0x4c76, linear(0x82, 0x34, 0xa1, 0x31), linear(0x82, 0x34, 0xe7, 0x33)},
    {0x4160, 0x4336, linear(0x82, 0x32, 0xc9, 0x37), linear(0x82, 0x32, 0xf8, 0x37)},
    {0x478e, 0x4946, linear(0x82, 0x33, 0xe8, 0x38), linear(0x82, 0x34, 0x96, 0x38)},
    {0x44d7, 0x464b, linear(0x82, 0x33, 0xa3, 0x39), linear(0x82, 0x33, 0xc9, 0x31)},
    {0xffe6, 0xffff, linear(0x84, 0x31, 0xa2, 0x34), linear(0x84, 0x31, 0xa4, 0x39)},
};

// Each range maps linearly: as many code points as four-byte codes.
constexpr bool rangesAreLinear() {
    // Evaluated at compile time: a mistyped bound in the table stops the build instead of shifting
    // the mappings of a range.
    for (const GB18030Range &r : kGB18030Ranges)
        if (r.last - r.first != r.linearLast - r.linearFirst) return false;
    return true;
}
static_assert(rangesAreLinear(), "every GB 18030 range maps one code point to one four-byte code");

}  // namespace

// Returns the four bytes as one number with the first on top, or 0 for a code point outside the
// ranges, which is no valid code.
U_CFUNC_HIDDEN uint32_t ucnv_MBCSGB18030FromU(UChar32 c) {
    for (const GB18030Range &r : kGB18030Ranges) {
        if (r.first <= c && c <= r.last) {
            uint32_t v = (uint32_t)(r.linearFirst + (c - r.first));
            // Undoes linear() digit by digit. U+10000 has v = 189000: 189000 / 12600 is 15, so the
            // lead is 90, and the remaining digits are 0, which gives 90 30 81 30.
            return ((0x81 + v / 12600) << 24) | ((0x30 + v / 1260 % 10) << 16) | ((0x81 + v / 10 % 126) << 8) |
                   (0x30 + v % 10);
        }
    }
    return 0;
}

U_CFUNC_HIDDEN UChar32 ucnv_MBCSGB18030ToU(const uint8_t b[4]) {
    // The bytes must be checked first, because linear() would give a wrong byte a number that
    // belongs to another code.
    if (b[0] < 0x81 || b[0] > 0xfe || b[1] < 0x30 || b[1] > 0x39 || b[2] < 0x81 || b[2] > 0xfe || b[3] < 0x30 ||
        b[3] > 0x39)
        return -1;
    int32_t v = linear(b[0], b[1], b[2], b[3]);
    // 81 30 D3 30 has the number 820, the start of the range at U+0452, so 81 30 D3 31 is U+0453.
    // A number between the ranges gives -1.
    for (const GB18030Range &r : kGB18030Ranges)
        if (r.linearFirst <= v && v <= r.linearLast) return r.first + (v - r.linearFirst);
    return -1;
}

namespace {

/* Length of a NUL-terminated invariant string within limit bytes, -1 without a NUL. */
int32_t boundedLength(const uint8_t *s, int64_t limit) {
    for (int64_t i = 0; i < limit; ++i)
        if (s[i] == 0) return (int32_t)i;
    return -1;
}

}  // namespace

// Swaps a .cnv item to another platform's byte order or character set. A negative length measures:
// the headers are read for the total size and nothing is written. Otherwise the parts are copied
// and swapped in place in the output, which may be the input buffer. Returns the size of the whole
// item, or 0 on an error.
U_CAPI int32_t U_EXPORT2 ucnv_swap(const UDataSwapper *ds, const void *inData, int32_t length, void *outData,
                                   UErrorCode *pErrorCode) {
    int32_t headerSize = udata_swapDataHeader(ds, inData, length, outData, pErrorCode);
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return 0;
    const UDataInfo *pInfo = &static_cast<const DataHeader *>(inData)->info;
    if (!(pInfo->dataFormat[0] == 0x63 && pInfo->dataFormat[1] == 0x6e && pInfo->dataFormat[2] == 0x76 &&
          pInfo->dataFormat[3] == 0x74 && pInfo->formatVersion[0] == 6 && pInfo->formatVersion[1] >= 2)) {
        udata_printError(ds,
                         "ucnv_swap(): data format %02x.%02x.%02x.%02x (format version %02x.%02x) is not recognized "
                         "as an QEL .cnv conversion table\n",
                         pInfo->dataFormat[0], pInfo->dataFormat[1], pInfo->dataFormat[2], pInfo->dataFormat[3],
                         pInfo->formatVersion[0], pInfo->formatVersion[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    const uint8_t *inBytes = static_cast<const uint8_t *>(inData) + headerSize;
    uint8_t *outBytes = static_cast<uint8_t *>(outData) + headerSize;
    if (length >= 0) length -= headerSize;

    // The static header.
    const UConverterStaticData *inStatic = reinterpret_cast<const UConverterStaticData *>(inBytes);
    UConverterStaticData *outStatic = reinterpret_cast<UConverterStaticData *>(outBytes);
    // With too few bytes the size field is not read at all; the 0 is a placeholder that the next
    // test turns into an error.
    uint32_t staticSize = length >= 0 && length < UCNV_STATIC_DATA_SIZE ? 0 : ds->readUInt32(inStatic->headerSize);
    if (length >= 0 && (length < UCNV_STATIC_DATA_SIZE || (uint32_t)length < staticSize)) {
        udata_printError(ds, "ucnv_swap(): too few bytes (%d after header) for an QEL .cnv conversion table\n",
                         length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    if (staticSize < UCNV_STATIC_DATA_SIZE || (staticSize & 3) != 0 || staticSize > 0x10000) {
        udata_printError(ds, "ucnv_swap(): static header size %u is not that of a .cnv conversion table\n",
                         (unsigned)staticSize);
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (length >= 0) {
        // The whole header is copied and then its two 32-bit fields and the name are swapped; the
        // other bytes pass unchanged. The copy is skipped when input and output are the same
        // buffer.
        if (inBytes != outBytes) uprv_memcpy(outBytes, inBytes, staticSize);
        ds->swapArray32(ds, &inStatic->headerSize, 4, &outStatic->headerSize, pErrorCode);
        ds->swapArray32(ds, &inStatic->codePage, 4, &outStatic->codePage, pErrorCode);
        // The length is taken before the name is swapped, because after that the terminator would
        // have to be sought in the other character set.
        int32_t nameLength = boundedLength(reinterpret_cast<const uint8_t *>(inStatic->name),
                                           UCNV_MAX_CONVERTER_NAME_LENGTH);
        if (nameLength < 0) {
            *pErrorCode = U_INVALID_FORMAT_ERROR;
        } else {
            ds->swapInvChars(ds, inStatic->name, nameLength, outStatic->name, pErrorCode);
        }
        if (U_FAILURE(*pErrorCode)) {
            udata_printError(ds, "ucnv_swap(): error swapping converter name\n");
            return 0;
        }
    }
    // This field is read from the input after the header may have been swapped in place, which
    // works because the swap leaves it alone.
    if (inStatic->converterType != UCNV_MBCS) {
        udata_printError(ds, "ucnv_swap(): unknown conversionType=%d!=UCNV_MBCS\n", inStatic->converterType);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    inBytes += staticSize;
    outBytes += staticSize;
    if (length >= 0) length -= (int32_t)staticSize;

    // The MBCS header.
    if (length >= 0 && length < 40) {
        udata_printError(ds, "ucnv_swap(): too few bytes (%d after headers) for an QEL MBCS .cnv conversion table\n",
                         length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    const uint32_t *inWords = reinterpret_cast<const uint32_t *>(inBytes);
    MBCSHeader h;
    uprv_memcpy(h.version, inBytes, 4);
    uint32_t *fields[] = {&h.stateCount, &h.toUFallbackCount, &h.codeUnitsOffset, &h.fromUTableOffset,
                          &h.fromUResultsOffset, &h.flags, &h.fromUResultsLength, &h.options, &h.fullStage2Count};
    // The header is decoded into h before any of it is swapped. When input and output are the same
    // buffer the words are overwritten later, so the code below must use h and not inWords.
    for (int32_t i = 0; i < 9; ++i) *fields[i] = ds->readUInt32(inWords[i + 1]);
    int32_t headerLength;
    if (h.version[0] == 4 && h.version[1] >= 1) {
        headerLength = MBCS_HEADER_V4_LENGTH;
        // In a version 4 table the ninth word already belongs to the state table, so what was read
        // there must not be taken for options.
        h.options = 0;
    } else if (h.version[0] == 5 && h.version[1] >= 3 && (h.options & MBCS_OPT_UNKNOWN_INCOMPATIBLE_MASK) == 0 &&
               (h.options & MBCS_OPT_LENGTH_MASK) >= MBCS_HEADER_V5_MIN_LENGTH) {
        headerLength = (int32_t)(h.options & MBCS_OPT_LENGTH_MASK);
    } else {
        udata_printError(ds, "ucnv_swap(): unsupported _MBCSHeader.version %d.%d\n", h.version[0], h.version[1]);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    uint32_t outputType = h.flags & 0xff, extOffset = h.flags >> 8;
    bool noFromU = (h.options & MBCS_OPT_NO_FROM_U) != 0;
    if (!isFileOutputType(outputType) && outputType != MBCS_OUTPUT_EXT_ONLY) {
        udata_printError(ds, "ucnv_swap(): unsupported MBCS output type 0x%x\n", (unsigned)outputType);
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    if (noFromU && outputType == MBCS_OUTPUT_1) {
        udata_printError(ds, "ucnv_swap(): unsupported combination of tabgen --small with SBCS\n");
        *pErrorCode = U_UNSUPPORTED_ERROR;
        return 0;
    }
    int64_t size;
    int64_t fastIndexLength = 0;
    int32_t stage1Length = (inStatic->unicodeFlags & UCNV_HAS_SUPPLEMENTARY) != 0 ? 0x440 : 0x40;
    if (outputType == MBCS_OUTPUT_EXT_ONLY) {
        // Without base tables the name fills the space up to the extension. The extension's size
        // is added further down.
        size = extOffset;
    } else {
        if (h.version[1] >= 3 && h.version[2] != 0 && outputType != MBCS_OUTPUT_1) fastIndexLength = ((h.version[2] * 256 + 0xff) >> 6) + 1;
        // A table stored without from-Unicode results still gives their length in the header, but
        // they take no space in the item.
        int64_t resultsEnd = (int64_t)h.fromUResultsOffset + (noFromU ? 0 : h.fromUResultsLength);
        size = resultsEnd + fastIndexLength * 2;
        int64_t statesEnd =
            (int64_t)headerLength * 4 + (int64_t)h.stateCount * 1024 + (int64_t)h.toUFallbackCount * 8;
        // Neighbouring offsets are compared as in ucnv_MBCSLoadTable, so that the array lengths
        // computed below by subtraction cannot turn negative.
        if (statesEnd > h.codeUnitsOffset || h.codeUnitsOffset > h.fromUTableOffset ||
            (int64_t)h.fromUTableOffset + stage1Length * 2 > h.fromUResultsOffset ||
            ((h.codeUnitsOffset | h.fromUTableOffset | h.fromUResultsOffset) & 1) != 0 ||
            (extOffset != 0 && size > extOffset)) {
            udata_printError(ds, "ucnv_swap(): the offsets of the MBCS tables are not in order\n");
            *pErrorCode = U_INVALID_FORMAT_ERROR;
            return 0;
        }
    }
    if (extOffset != 0) {
        // The extension's indexes must lie inside the item, because the measuring call below reads
        // them to find the extension's size.
        if ((extOffset & 3) != 0 || extOffset < (uint32_t)headerLength * 4 ||
            (length >= 0 && (int64_t)extOffset + UCNV_EXT_INDEXES_MIN_LENGTH * 4 > length)) {
            udata_printError(ds,
                             "ucnv_swap(): too few bytes (%d after headers) for an QEL MBCS .cnv conversion table "
                             "with extension data\n",
                             length);
            *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
            return 0;
        }
        // Measured here (the indexes are inside: checked above); the
        // arrays are checked against the size when they are swapped.
        int32_t extSize = ucnv_extSwap(ds, inBytes + extOffset, -1, nullptr, pErrorCode);
        if (U_FAILURE(*pErrorCode)) return 0;
        size = (int64_t)extOffset + extSize;
    } else if (outputType == MBCS_OUTPUT_EXT_ONLY) {
        udata_printError(ds, "ucnv_swap(): an extension-only table without extension data\n");
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return 0;
    }
    if (length >= 0 && size > length) {
        udata_printError(ds, "ucnv_swap(): too few bytes (%d after headers) for an QEL MBCS .cnv conversion table\n",
                         length);
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    // The total is returned as an int32_t, so a size that would not fit is refused before anything
    // of this part is written.
    if (size > INT32_MAX - headerSize - (int64_t)staticSize) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0;
    }
    if (length >= 0) {
        // The copy supplies everything that needs no swapping, such as the version, padding and
        // three-byte results. The steps below then swap the wider fields over it.
        if (inBytes != outBytes) uprv_memcpy(outBytes, inBytes, (size_t)size);
        // The header words after the version.
        ds->swapArray32(ds, inBytes + 4, headerLength * 4 - 4, outBytes + 4, pErrorCode);
        if (outputType == MBCS_OUTPUT_EXT_ONLY) {
            // In an extension-only item the name of the base table stands between the header and
            // the extension, and its terminator must lie before the extension.
            int32_t nameLength = boundedLength(inBytes + headerLength * 4, extOffset - headerLength * 4);
            if (nameLength < 0) {
                udata_printError(ds, "ucnv_swap(): the base table name is not terminated\n");
                *pErrorCode = U_INVALID_FORMAT_ERROR;
                return 0;
            }
            ds->swapInvChars(ds, inBytes + headerLength * 4, nameLength, outBytes + headerLength * 4, pErrorCode);
        } else {
            // State table and to-Unicode fallbacks, 32-bit.
            int32_t offset = headerLength * 4;
            ds->swapArray32(ds, inBytes + offset, (int32_t)(h.stateCount * 1024 + h.toUFallbackCount * 8),
                            outBytes + offset, pErrorCode);
            ds->swapArray16(ds, inBytes + h.codeUnitsOffset, (int32_t)(h.fromUTableOffset - h.codeUnitsOffset),
                            outBytes + h.codeUnitsOffset, pErrorCode);
            uint32_t resultsLength = noFromU ? 0 : h.fromUResultsLength;
            if (outputType == MBCS_OUTPUT_1) {
                // Stages 1, 2 and 3 are all 16-bit.
                ds->swapArray16(ds, inBytes + h.fromUTableOffset,
                                (int32_t)(h.fromUResultsOffset + resultsLength - h.fromUTableOffset),
                                outBytes + h.fromUTableOffset, pErrorCode);
            } else {
                // Stage 1 has 16-bit entries and stage 2 of these tables 32-bit ones, so they are
                // swapped separately, split where stage 1 ends.
                uint32_t stage2 = h.fromUTableOffset + stage1Length * 2;
                ds->swapArray16(ds, inBytes + h.fromUTableOffset, stage1Length * 2, outBytes + h.fromUTableOffset,
                                pErrorCode);
                ds->swapArray32(ds, inBytes + stage2, (int32_t)((h.fromUResultsOffset - stage2) & ~3u),
                                outBytes + stage2, pErrorCode);
                int32_t r = (int32_t)h.fromUResultsOffset;
                // The unit width has to agree with resultAt: 16 bits for these three kinds, 32 for
                // MBCS_OUTPUT_4. Three-byte results have a fixed order and were already copied.
                switch (outputType) {
                case MBCS_OUTPUT_2:
                case MBCS_OUTPUT_3_EUC:
                case MBCS_OUTPUT_2_SISO:
                    ds->swapArray16(ds, inBytes + r, (int32_t)(resultsLength & ~1u), outBytes + r, pErrorCode);
                    break;
                case MBCS_OUTPUT_4:
                    ds->swapArray32(ds, inBytes + r, (int32_t)(resultsLength & ~3u), outBytes + r, pErrorCode);
                    break;
                default: break;  // bytes
                }
            }
            if (fastIndexLength != 0) {
                // The fast index follows the results, or takes their place directly after stage 2
                // when they are not stored.
                int32_t f = (int32_t)(h.fromUResultsOffset + resultsLength);
                ds->swapArray16(ds, inBytes + f, (int32_t)fastIndexLength * 2, outBytes + f, pErrorCode);
            }
        }
        if (extOffset != 0)
            ucnv_extSwap(ds, inBytes + extOffset, (int32_t)(length - extOffset), outBytes + extOffset, pErrorCode);
        if (U_FAILURE(*pErrorCode)) return 0;
    }
    return headerSize + (int32_t)staticSize + (int32_t)size;
}

// Collects the code points the table can convert by looking up each one, joins neighbours into
// ranges, and then adds those of the extension. For GB 18030 no lookup is needed, since everything
// but the surrogates converts.
U_CFUNC_HIDDEN void ucnv_MBCSGetFilteredUnicodeSetForUnicode(const UConverterSharedData *sharedData,
                                                              const USetAdder *sa, UConverterUnicodeSet which,
                                                              UConverterSetFilter filter, UBool gb18030,
                                                              UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    if (sharedData == nullptr || sa == nullptr || (int32_t)filter < 0 || filter >= UCNV_SET_FILTER_COUNT) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    if (gb18030) {
        sa->addRange(sa->set, 0, 0xd7ff);
        sa->addRange(sa->set, 0xe000, 0x10ffff);
        return;
    }
    const UConverterMBCSTable *m = &sharedData->mbcs;
    const UBool useFallback = (UBool)(which == UCNV_ROUNDTRIP_AND_FALLBACK_SET);
    const UChar32 last = (m->unicodeFlags & UCNV_HAS_SUPPLEMENTARY) != 0 ? 0x10ffff : 0xffff;
    UChar32 runStart = -1;
    // The loop goes one past the last code point; there in stays false, which closes a run that
    // reaches the end.
    for (UChar32 c = 0; c <= last + 1; ++c) {
        bool in = false;
        if (c <= last) {
            uint32_t v = 0;
            int32_t n = ucnv_MBCSLookupFromU(m, c, useFallback, &v);
            // The lookup reports some single-byte fallbacks even when useFallback is off, so
            // negative results are filtered again here.
            if (n != 0 && (n > 0 || useFallback)) {
                int32_t length = n < 0 ? -n : n;
                switch (filter) {
                case UCNV_SET_FILTER_DBCS_ONLY: in = length >= 2; break;
                // The top byte of the three-byte value must be 81 or 82; the other cases bound the
                // two-byte value, and the last two also its trail byte.
                case UCNV_SET_FILTER_2022_CN: in = length == 3 && (v >> 16) >= 0x81 && (v >> 16) <= 0x82; break;
                case UCNV_SET_FILTER_SJIS: in = length == 2 && 0x8140 <= v && v <= 0xeffc; break;
                case UCNV_SET_FILTER_GR94DBCS:
                    in = length == 2 && 0xa1a1 <= v && v <= 0xfefe && (v & 0xff) >= 0xa1 && (v & 0xff) <= 0xfe;
                    break;
                case UCNV_SET_FILTER_HZ:
                    in = length == 2 && 0xa1a1 <= v && v <= 0xfdfe && (v & 0xff) >= 0xa1 && (v & 0xff) <= 0xfe;
                    break;
                default: in = true; break;
                }
            }
        }
        if (in && runStart < 0) {
            runStart = c;
        } else if (!in && runStart >= 0) {
            // A run of one code point is added singly, a longer one as a range with both ends
            // included.
            if (runStart == c - 1) sa->add(sa->set, runStart);
            else sa->addRange(sa->set, runStart, c - 1);
            runStart = -1;
        }
    }
    // The extension gets the smallest byte length that can pass the filter: 3 for the 2022-CN
    // filter, 2 for the other filters and for DBCS-only output, otherwise 1.
    int32_t minLength = filter == UCNV_SET_FILTER_2022_CN                                        ? 3
                        : filter != UCNV_SET_FILTER_NONE || m->outputKind == MBCS_OUTPUT_DBCS_ONLY ? 2
                                                                                                  : 1;
    ucnv_extAddToUnicodeSet(m->extension, sa, (int32_t)which, (int32_t)filter, minLength);
}

// The extension's set walk takes the filter and the set choice as numbers.
static_assert(UCNV_SET_FILTER_NONE == 0 && UCNV_SET_FILTER_2022_CN == 2 && UCNV_SET_FILTER_SJIS == 3 &&
                  UCNV_SET_FILTER_GR94DBCS == 4 && UCNV_SET_FILTER_HZ == 5,
              "filter numbers of ucnv_extAddToUnicodeSet");
static_assert(UCNV_ROUNDTRIP_SET == 0, "set choice 0 of ucnv_extAddToUnicodeSet is the round-trip set");

// A byte leads a longer character if state 0 has a transition for it; the converter's current
// state plays no part.
U_CFUNC_HIDDEN UBool ucnv_MBCSIsLeadByte(const UConverter *cnv, char byte) {
    const UConverterMBCSTable *m = &cnv->sharedData->mbcs;
    return (UBool)MBCS_ENTRY_IS_TRANSITION(m->states[0][(uint8_t)byte]);
}

U_CFUNC_HIDDEN UConverterType ucnv_MBCSGetType(const UConverter *cnv) {
    const UConverterSharedData *sd = cnv->sharedData;
    // The order of the tests matters: with a single state a character cannot be longer than one
    // byte, so that is settled before the output kind and the character lengths are looked at.
    if (sd->mbcs.stateCount == 1) return UCNV_SBCS;
    if (sd->mbcs.outputKind == MBCS_OUTPUT_2_SISO) return UCNV_EBCDIC_STATEFUL;
    if (sd->staticHeader->minCharBytes == 2 && sd->staticHeader->maxCharBytes == 2) return UCNV_DBCS;
    return UCNV_MBCS;
}

U_CFUNC_HIDDEN void ucnv_MBCSGetStarters(const UConverter *cnv, UBool starters[256], UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return;
    const UConverterMBCSTable *m = &cnv->sharedData->mbcs;
    // Starts from the state used for DBCS-only conversion, while ucnv_MBCSIsLeadByte looks at
    // state 0.
    const int32_t *state0 = m->states[m->dbcsOnlyInitialState];
    for (int32_t b = 0; b < 256; ++b) starters[b] = (UBool)MBCS_ENTRY_IS_TRANSITION(state0[b]);
}

U_NAMESPACE_USE

namespace {

// The element of the from-Unicode results that holds the BMP code point c
// through the stages, and (if the table has one) through the fast index;
// for multi-byte tables also whether c's round-trip flag is set.
struct ResultSlot {
    // Both are indexes into the results. UINT32_MAX in fast means that c is not reached through a
    // fast index.
    uint32_t stage, fast;
    bool roundTrip;
};

// Repeats the index arithmetic of ucnv_MBCSLookupFromU but returns the position instead of the
// value, so the two must change together. For a single-byte table roundTrip stays true, because
// there the result value itself carries that information.
ResultSlot resultSlot(const UConverterMBCSTable *m, UChar32 c) {
    const uint16_t *table = m->fromUStages;
    ResultSlot r{0, UINT32_MAX, true};
    if (m->outputKind == MBCS_OUTPUT_1) {
        r.stage = (uint32_t)table[table[c >> 10] + ((c >> 4) & 0x3f)] + (c & 0xf);
        if (m->hasFastIndex && c <= 0x0fff) r.fast = (uint32_t)m->singleByteFastIndex[c >> 6] + (c & 0x3f);
    } else {
        uint32_t s2 = ((const uint32_t *)table)[table[c >> 10] + ((c >> 4) & 0x3f)];
        r.stage = ((s2 & 0xffff) << 4) | (c & 0xf);
        r.roundTrip = ((s2 >> (16 + (c & 0xf))) & 1) != 0;
        if (m->hasFastIndex && c <= m->fastLimit) r.fast = (uint32_t)m->multiByteFastIndex[c >> 6] + (c & 0x3f);
    }
    return r;
}

// State 0 decodes b as c through a valid direct entry.
bool decodesDirect(const UConverterMBCSTable *m, uint8_t b, UChar32 c) {
    int32_t e = m->states[0][b];
    return MBCS_ENTRY_IS_FINAL(e) && MBCS_ENTRY_FINAL_ACTION(e) == MBCS_STATE_VALID_DIRECT_16 &&
           MBCS_ENTRY_FINAL_VALUE_16(e) == c;
}

constexpr uint8_t kEbcdicLF = 0x25, kEbcdicNL = 0x15;
const char kSwapLFNLSuffix[] = ",swaplfnl";

}  // namespace

// Builds the variant in which LF and NL change places. TRUE means that the variant is there, built
// now or earlier. FALSE without an error means that the table does not have the expected mappings;
// with an error it means missing results or memory. The original table is not altered, and
// converters without the option go on using it.
U_CFUNC_HIDDEN UBool ucnv_MBCSBuildSwappedLFNL(UConverterSharedData *sharedData, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode) || sharedData == nullptr) return FALSE;
    UConverterMBCSTable *m = &sharedData->mbcs;
    {
        Mutex lock;
        if (m->swappedStates != nullptr) return TRUE;
    }
    // Only EBCDIC tables with the standard LF (25 <-> U+000A) and NL
    // (15 <-> U+0085) round trips, single-byte or SI/SO.
    if ((m->outputKind != MBCS_OUTPUT_1 && m->outputKind != MBCS_OUTPUT_2_SISO) || m->states == nullptr) {
        return FALSE;
    }
    // Without stored results there is nothing to copy and patch, which is reported as an error,
    // unlike an unsuitable table.
    if (m->fromUResultsLength == 0) {
        *pErrorCode = U_INVALID_FORMAT_ERROR;
        return FALSE;
    }
    if (!decodesDirect(m, kEbcdicLF, 0x0a) || !decodesDirect(m, kEbcdicNL, 0x85)) return FALSE;
    ResultSlot lf = resultSlot(m, 0x0a), nl = resultSlot(m, 0x85);
    const uint32_t units = (uint32_t)m->fromUResultsLength / 2;  // both kinds have 16-bit results
    const uint16_t *results = (const uint16_t *)m->fromUResults;
    // A single-byte result carries the round-trip grade in its high bits, so LF is 0xf25 there and
    // plain 0x25 in an SI/SO table, where the flag is in stage 2.
    const uint16_t lfValue = m->outputKind == MBCS_OUTPUT_1 ? 0xf00 | kEbcdicLF : kEbcdicLF;
    const uint16_t nlValue = m->outputKind == MBCS_OUTPUT_1 ? 0xf00 | kEbcdicNL : kEbcdicNL;
    // Both ways to a result must show the expected value. If the fast index led elsewhere,
    // patching would leave one path with the old mapping.
    auto holds = [&](const ResultSlot &r, uint16_t value) {
        return r.roundTrip && r.stage < units && results[r.stage] == value &&
               (r.fast == UINT32_MAX || (r.fast < units && results[r.fast] == value));
    };
    if (!holds(lf, lfValue) || !holds(nl, nlValue)) return FALSE;

    const char *name = sharedData->staticHeader->name;
    size_t statesSize = (size_t)m->stateCount * 256 * 4, resultsSize = (size_t)m->fromUResultsLength;
    size_t nameLength = uprv_strlen(name);
    size_t resultsPadded = (resultsSize + 3) & ~(size_t)3;
    // One block holds the states first, for their four-byte alignment, then the results and the
    // name. The size of the suffix includes its terminating NUL.
    uint8_t *block = (uint8_t *)uprv_malloc(statesSize + resultsPadded + nameLength + sizeof kSwapLFNLSuffix);
    if (block == nullptr) {
        *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
        return FALSE;
    }
    int32_t(*states)[256] = (int32_t(*)[256])block;
    uprv_memcpy(states, m->states, statesSize);
    // The low 16 bits are replaced and the rest kept, so action and next state stay as they were:
    // 25 now decodes to U+0085 and 15 to U+000A.
    states[0][kEbcdicLF] = (int32_t)(((uint32_t)states[0][kEbcdicLF] & ~0xffffu) | 0x85);
    states[0][kEbcdicNL] = (int32_t)(((uint32_t)states[0][kEbcdicNL] & ~0xffffu) | 0x0a);
    uint16_t *swappedResults = (uint16_t *)(block + statesSize);
    uprv_memcpy(swappedResults, m->fromUResults, resultsSize);
    // The opposite direction must match: U+000A now gives 15 and U+0085 gives 25. The stage 2
    // flags need no change, since both were round trips before.
    swappedResults[lf.stage] = nlValue;
    swappedResults[nl.stage] = lfValue;
    // The fast path may lead to the same element or to another copy of it; writing both keeps the
    // lookups in agreement.
    if (lf.fast != UINT32_MAX) swappedResults[lf.fast] = nlValue;
    if (nl.fast != UINT32_MAX) swappedResults[nl.fast] = lfValue;
    char *swappedName = (char *)(block + statesSize + resultsPadded);
    uprv_memcpy(swappedName, name, nameLength);
    uprv_memcpy(swappedName + nameLength, kSwapLFNLSuffix, sizeof kSwapLFNLSuffix);
    {
        // Published once per shared data; a builder that lost the race
        // frees its copy.
        Mutex lock;
        // The lock was released while the copy was built, so another thread may have published in
        // the meantime, and this must be tested again.
        if (m->swappedStates == nullptr) {
            // This pointer is also the start of the block, so ucnv_MBCSUnloadTable releases
            // states, results and name through it.
            m->swappedStates = states;
            m->swappedFromUResults = (const uint8_t *)swappedResults;
            m->swappedName = swappedName;
            // The table owns the block from here on; clearing the local pointer keeps the call
            // below from freeing it.
            block = nullptr;
        }
    }
    uprv_free(block);
    return TRUE;
}

// For an extension-only item, returns the name of the base table and sets *pExtension. Both point
// into raw, so they are valid as long as the item is. The caller loads the base table by this
// name, since the item has no states or results of its own.
U_CFUNC_HIDDEN const char *ucnv_MBCSExtensionOnlyBase(const uint8_t *raw, int32_t length,
                                                      const int32_t **pExtension, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) return nullptr;
    int64_t size = length < 0 ? INT32_MAX : length;
    if (raw == nullptr || ((uintptr_t)raw & 3) != 0 || size < MBCS_HEADER_V4_LENGTH * 4) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return nullptr;
    }
    const uint32_t *words = (const uint32_t *)raw;
    int64_t headerLength;
    if (raw[0] == 4) {
        headerLength = MBCS_HEADER_V4_LENGTH;
    } else if (raw[0] == 5 && raw[1] >= 3 && size >= MBCS_HEADER_V5_MIN_LENGTH * 4 &&
               (words[8] & MBCS_OPT_UNKNOWN_INCOMPATIBLE_MASK) == 0) {
        headerLength = words[8] & MBCS_OPT_LENGTH_MASK;
    } else {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return nullptr;
    }
    uint32_t flags = words[6], extOffset = flags >> 8;
    // The two extra bytes are the least a name needs: one character and its NUL between header and
    // extension.
    if ((flags & 0xff) != MBCS_OUTPUT_EXT_ONLY || extOffset == 0 || (extOffset & 3) != 0 ||
        extOffset < headerLength * 4 + 2 || extOffset >= size ||
        !ucnv_extCheck((const int32_t *)(raw + extOffset), (int32_t)(size - extOffset))) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return nullptr;
    }
    const char *name = (const char *)raw + headerLength * 4;
    // The search ends at the extension, so a missing terminator is found as an error and nothing
    // beyond the name's area is read.
    const char *end = (const char *)memchr(name, 0, extOffset - (size_t)headerLength * 4);
    // An empty name is refused, and so is one that with its NUL would not fit into
    // UCNV_MAX_CONVERTER_NAME_LENGTH bytes.
    if (end == nullptr || end == name || end - name >= UCNV_MAX_CONVERTER_NAME_LENGTH) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return nullptr;
    }
    *pExtension = (const int32_t *)(raw + extOffset);
    return name;
}
