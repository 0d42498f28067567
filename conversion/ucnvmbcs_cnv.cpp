// The table converter type (UCNV_MBCS): every converter loaded from a .cnv
// item. Loading and the character lookups live in conversion/ucnvmbcs.cpp;
// this file plugs them into the engine as a UConverterImpl with the
// streaming conversion loops of both directions.
//
// To Unicode the loop keeps the bytes of an unfinished character in
// pendingToUBytes and the state a character starts in (the SI/SO mode of
// EBCDIC tables) in stateMode; a character begun in an earlier call is
// walked again from its pending bytes, which are at most four.
//
// Both directions run a fast loop first, over the characters that need no
// more than an unchecked table lookup (the loader has checked every index),
// and fall back to the general step per character for everything else;
// getNextUChar and the direct paths to and from UTF-8 (ucnv_convertEx) take
// the same fast characters and hand every other one to the general path, so
// that results, callbacks and partial characters stay those of the
// conversion calls.

#include <string.h>

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_builtins.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_ext.h"
#include "conversion/ucnvmbcs.h"
#include "foundation/cmemory.h"

namespace {

constexpr uint8_t kSI = 0x0f;
constexpr uint8_t kSO = 0x0e;

// fromUState of EBCDIC stateful tables: 0 (after a reset) and 1 are the
// single-byte mode, 2 the double-byte mode.
constexpr uint32_t kDoubleByteMode = 2;

extern const UConverterImpl mbcsUTF8FriendlyImpl;

// An extension-only item: its extension over the base table it names,
// loaded as the base of this item (depth 2, same package). A DBCS-only item
// (static header UCNV_DBCS, or UCNV_MBCS of at least two bytes) views the
// base as double-byte only: an SI/SO base from its double-byte state, a
// one- and two-byte base through a copy of its state table whose single
// bytes all lead into a state of illegal entries.
void loadExtensionOnly(UConverterSharedData *sharedData, UConverterLoadArgs *pArgs, const uint8_t *raw,
                       UErrorCode *pErrorCode) {
    const int32_t *extension = nullptr;
    const char *baseName = ucnv_MBCSExtensionOnlyBase(raw, pArgs->tableLength, &extension, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    if (pArgs->loadDepth != 1) {
        *pErrorCode = U_INVALID_TABLE_FILE;  // an extension-only base of another item
        return;
    }
    const UConverterStaticData *header = sharedData->staticHeader;
    if (strcmp(baseName, header->name) == 0) {
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    UConverterLoadArgs args = *pArgs;
    args.loadDepth = 2;
    args.name = baseName;
    args.tableLength = -1;
    UConverterSharedData *base = ucnv_load(&args, pErrorCode);
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    if (base == nullptr || base->impl == nullptr || base->impl->type != UCNV_MBCS ||
        base->mbcs.outputKind == MBCS_OUTPUT_EXT_ONLY || base->mbcs.states == nullptr) {
        ucnv_unload(base);
        *pErrorCode = U_INVALID_TABLE_FORMAT;
        return;
    }
    if (pArgs->testOnly) {
        ucnv_unload(base);
        return;
    }
    UConverterMBCSTable &mbcs = sharedData->mbcs;
    mbcs = base->mbcs;
    mbcs.baseTable = base;
    mbcs.extension = extension;
    mbcs.ownsStateTable = FALSE;
    mbcs.swappedStates = nullptr;
    mbcs.swappedFromUResults = nullptr;
    mbcs.swappedName = nullptr;
    mbcs.rebuiltResults = nullptr;
    const UConverterStaticData *baseHeader = base->staticHeader;
    bool dbcsOnly = header->converterType == UCNV_DBCS ||
                    (header->converterType == UCNV_MBCS && header->minCharBytes >= 2);
    if (dbcsOnly) {
        if (mbcs.outputKind == MBCS_OUTPUT_2_SISO) {
            int32_t so = mbcs.states[0][0x0e];
            if (MBCS_ENTRY_IS_FINAL(so) && MBCS_ENTRY_FINAL_ACTION(so) == MBCS_STATE_CHANGE_ONLY &&
                MBCS_ENTRY_STATE(so) != 0) {
                mbcs.dbcsOnlyInitialState = (uint8_t)MBCS_ENTRY_STATE(so);
                mbcs.outputKind = MBCS_OUTPUT_DBCS_ONLY;
            }
        } else if (baseHeader->minCharBytes == 1 && baseHeader->maxCharBytes == 2 && mbcs.stateCount <= 127) {
            int32_t count = mbcs.stateCount;
            int32_t(*states)[256] = (int32_t(*)[256])uprv_malloc((size_t)(count + 1) * 1024);
            if (states == nullptr) {
                uprv_memset(&mbcs, 0, sizeof mbcs);
                ucnv_unload(base);
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                return;
            }
            uprv_memcpy(states, mbcs.states, (size_t)count * 1024);
            for (int32_t b = 0; b < 256; ++b) {
                if (MBCS_ENTRY_IS_FINAL(states[0][b])) {
                    states[0][b] = (int32_t)((uint32_t)count << 24);  // a transition, offset 0
                }
                states[count][b] = (int32_t)(0x80000000u | ((uint32_t)MBCS_STATE_ILLEGAL << 20));
            }
            mbcs.states = states;
            mbcs.stateCount = (uint8_t)(count + 1);
            mbcs.ownsStateTable = TRUE;
            mbcs.outputKind = MBCS_OUTPUT_DBCS_ONLY;
        }
    }
    if (mbcs.outputKind == MBCS_OUTPUT_DBCS_ONLY || mbcs.outputKind == MBCS_OUTPUT_2_SISO) {
        mbcs.asciiRoundTripBits = 0;
    }
}

void mbcsLoad(UConverterSharedData *sharedData, UConverterLoadArgs *pArgs, const uint8_t *raw,
              UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
        return;
    }
    if ((pArgs->tableLength < 0 || pArgs->tableLength >= MBCS_HEADER_V4_LENGTH * 4) && ((uintptr_t)raw & 3) == 0 &&
        (reinterpret_cast<const uint32_t *>(raw)[6] & 0xff) == MBCS_OUTPUT_EXT_ONLY) {
        loadExtensionOnly(sharedData, pArgs, raw, pErrorCode);
        if (U_SUCCESS(*pErrorCode)) {
            sharedData->initialToUState = 0;
        }
        return;
    }
    UDataInfo info;
    info.size = (uint16_t)sizeof info;
    udata_getInfo(sharedData->dataMemory, &info);
    // unicodeFlags are stored from format 6.1 on.
    UBool hasUnicodeFlags = (UBool)(info.formatVersion[0] > 6 || (info.formatVersion[0] == 6 && info.formatVersion[1] >= 1));
    ucnv_MBCSLoadTable(sharedData, raw, pArgs->tableLength, hasUnicodeFlags, pErrorCode);
    if (U_SUCCESS(*pErrorCode)) {
        sharedData->initialToUState = 0;
        const UConverterMBCSTable &mbcs = sharedData->mbcs;
        if (mbcs.hasFastIndex && (mbcs.unicodeFlags & UCNV_HAS_SURROGATES) == 0 &&
            (mbcs.outputKind == MBCS_OUTPUT_1 || mbcs.outputKind == MBCS_OUTPUT_2 ||
             mbcs.outputKind == MBCS_OUTPUT_3 || mbcs.outputKind == MBCS_OUTPUT_4)) {
            sharedData->impl = &mbcsUTF8FriendlyImpl;
        }
    }
}

void mbcsUnload(UConverterSharedData *sharedData) {
    // The base of an extension-only item owns the tables this one shares.
    UConverterSharedData *base = sharedData->mbcs.baseTable;
    ucnv_MBCSUnloadTable(sharedData);
    ucnv_unload(base);
}

// Whether s contains t, ignoring ASCII case.
bool containsIgnoreCase(const char *s, const char *t) {
    size_t n = strlen(t);
    for (; *s != 0; ++s) {
        size_t i = 0;
        while (i < n && s[i] != 0 && (s[i] | 0x20) == (t[i] | 0x20)) {
            ++i;
        }
        if (i == n) {
            return true;
        }
    }
    return false;
}

void mbcsOpen(UConverter *cnv, UConverterLoadArgs *pArgs, UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode) || pArgs->testOnly) {
        return;
    }
    const UConverterMBCSTable &mbcs = cnv->sharedData->mbcs;
    const char *name = pArgs->name != nullptr && pArgs->name[0] != 0 ? pArgs->name : cnv->sharedData->staticHeader->name;
    if (strstr(name, "18030") != nullptr && containsIgnoreCase(name, "gb18030")) {
        cnv->options |= UCNV_OPTION_GB18030;
    }
    if ((cnv->options & UCNV_OPTION_SWAP_LFNL) != 0) {
        // Tables without the standard EBCDIC LF and NL ignore the option.
        // The shared data of a .cnv item is the loader's heap copy; only
        // the swapped-table fields change, once, under the global mutex.
        UBool swapped = mbcs.outputKind != MBCS_OUTPUT_DBCS_ONLY &&
                        ucnv_MBCSBuildSwappedLFNL(const_cast<UConverterSharedData *>(cnv->sharedData), pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            return;
        }
        if (!swapped) {
            cnv->options &= ~(uint32_t)UCNV_OPTION_SWAP_LFNL;
        }
    }
    if (mbcs.outputKind == MBCS_OUTPUT_2_SISO) {
        cnv->maxBytesPerUChar = 3;  // SO or SI before two bytes or one
    }
    if (mbcs.extension != nullptr) {
        int32_t extMax = mbcs.extension[UCNV_EXT_COUNT_BYTES] & 0xff;
        if (mbcs.outputKind == MBCS_OUTPUT_2_SISO) {
            ++extMax;
        }
        if (extMax > cnv->maxBytesPerUChar) {
            cnv->maxBytesPerUChar = (int8_t)extMax;
        }
    }
}

// The tables a converter reads: the shared ones, or for ",swaplfnl" a copy
// of their description naming the swapped state table and results.
inline const UConverterMBCSTable &tablesOf(const UConverter *cnv, UConverterMBCSTable &swapped) {
    const UConverterMBCSTable &mbcs = cnv->sharedData->mbcs;
    if ((cnv->options & UCNV_OPTION_SWAP_LFNL) == 0) {
        return mbcs;
    }
    swapped = mbcs;
    swapped.states = mbcs.swappedStates;
    swapped.fromUResults = mbcs.swappedFromUResults;
    return swapped;
}

// Whether byte b could begin a character in state: a transition, or a
// final entry that is not illegal.
inline bool canStart(const UConverterMBCSTable &mbcs, int32_t state, uint8_t b) {
    int32_t entry = mbcs.states[state][b];
    return MBCS_ENTRY_IS_TRANSITION(entry) || MBCS_ENTRY_FINAL_ACTION(entry) != MBCS_STATE_ILLEGAL;
}

// Whether the eight bytes at p are all ASCII.
inline bool isASCII8(const uint8_t *p) {
    uint64_t w;
    memcpy(&w, p, 8);
    return (w & 0x8080808080808080ULL) == 0;
}

// Where the fast to-Unicode loop writes: UTF-16 units with or without
// offsets, or UTF-8. fits(u) tells whether BMP code point u has room (the
// UTF-8 sink also refuses surrogates, which no fast character yields but
// which UTF-8 could not carry alone); put writes it.
template <bool kOffsets>
struct UnitSink {
    UChar *target;
    const UChar *targetLimit;
    int32_t *offsets;
    const uint8_t *sourceStart;
    static constexpr bool kUnits = true;
    // The loop reads no more bytes than there are units of room, and no
    // byte gives more than one unit.
    bool fits(UChar) const { return true; }
    void put(UChar u, const uint8_t *at) {
        *target++ = u;
        if (kOffsets) {
            *offsets++ = (int32_t)(at - sourceStart);
        }
    }
};

struct UTF8Sink {
    uint8_t *target;
    const uint8_t *targetLimit;
    static constexpr bool kUnits = false;
    bool fits(UChar u) const {
        return u <= 0x7f ? target < targetLimit : targetLimit - target >= 3 && !U16_IS_SURROGATE(u);
    }
    void put(UChar u, const uint8_t *) {
        if (u <= 0x7f) {
            *target++ = (uint8_t)u;
        } else if (u <= 0x7ff) {
            target[0] = (uint8_t)(0xc0 | (u >> 6));
            target[1] = (uint8_t)(0x80 | (u & 0x3f));
            target += 2;
        } else {
            target[0] = (uint8_t)(0xe0 | (u >> 12));
            target[1] = (uint8_t)(0x80 | ((u >> 6) & 0x3f));
            target[2] = (uint8_t)(0x80 | (u & 0x3f));
            target += 3;
        }
    }
};

// One unchecked state-table step per byte for the common characters:
// single-byte characters with a valid direct entry, multi-byte characters
// (transitions, then a final valid direct entry, a code unit below 0xFFFE,
// or a pair entry's BMP round trip) and state changes without output
// (SO/SI). Stops before anything else (fallbacks, supplementary code
// points, unassigned and illegal sequences, a character
// cut by the end of the input, output without room), which the general
// step handles. Single-state tables without supplementary mappings convert
// 16 bytes per unrolled step into UTF-16.
template <typename Sink>
inline void fastToUnicodeLoop(const UConverterMBCSTable &mbcs, const uint8_t *&source, const uint8_t *sourceLimit,
                              Sink &sink, int32_t &startState) {
    const int32_t(*states)[256] = mbcs.states;
    const uint8_t *s = source;
    if (Sink::kUnits && sink.targetLimit - sink.target < sourceLimit - s) {
        sourceLimit = s + (sink.targetLimit - sink.target);
    }
    if (mbcs.stateCount == 1) {
        const int32_t *entries = states[0];
        if (Sink::kUnits && (mbcs.unicodeFlags & UCNV_HAS_SUPPLEMENTARY) == 0) {
            while (sourceLimit - s >= 16) {
                int32_t e[16];
                int32_t all = -1, any = 0;
                for (int32_t k = 0; k < 16; ++k) {
                    e[k] = entries[s[k]];
                    all &= e[k];
                    any |= e[k];
                }
                // Every entry final (bit 31) with action 0 (valid direct 16).
                if (all >= 0 || (any & 0x00f00000) != 0) {
                    break;
                }
                for (int32_t k = 0; k < 16; ++k) {
                    sink.put(MBCS_ENTRY_FINAL_VALUE_16(e[k]), s + k);
                }
                s += 16;
            }
        }
        while (s < sourceLimit) {
            int32_t e = entries[*s];
            if (!MBCS_ENTRY_IS_FINAL(e) || MBCS_ENTRY_FINAL_ACTION(e) != MBCS_STATE_VALID_DIRECT_16 ||
                !sink.fits(MBCS_ENTRY_FINAL_VALUE_16(e))) {
                break;
            }
            sink.put(MBCS_ENTRY_FINAL_VALUE_16(e), s);
            ++s;
        }
        source = s;
        return;
    }
    const uint16_t *codeUnits = mbcs.codeUnits;
    // SO/SI change the state without output (illegal for DBCS-only views).
    const bool changes = mbcs.outputKind != MBCS_OUTPUT_DBCS_ONLY;
    int32_t state = startState;
    while (s < sourceLimit) {
        int32_t e = states[state][*s];
        UChar u;
        if (MBCS_ENTRY_IS_FINAL(e)) {
            if (MBCS_ENTRY_FINAL_ACTION(e) != MBCS_STATE_VALID_DIRECT_16) {
                if (MBCS_ENTRY_FINAL_ACTION(e) == MBCS_STATE_CHANGE_ONLY && changes) {
                    ++s;
                    state = (int32_t)MBCS_ENTRY_STATE(e);
                    continue;
                }
                break;
            }
            u = MBCS_ENTRY_FINAL_VALUE_16(e);
            if (!sink.fits(u)) {
                break;
            }
            sink.put(u, s);
            ++s;
        } else {
            // Transitions up to the final entry (the loader has checked
            // that none loops and no character is longer than four bytes).
            const uint8_t *p = s;
            uint32_t offset = 0;
            do {
                offset += (uint32_t)MBCS_ENTRY_TRANSITION_OFFSET(e);
                if (++p >= sourceLimit) {
                    break;
                }
                e = states[MBCS_ENTRY_STATE(e)][*p];
            } while (MBCS_ENTRY_IS_TRANSITION(e));
            if (p >= sourceLimit) {
                break;  // cut by the end of the input
            }
            uint32_t action = MBCS_ENTRY_FINAL_ACTION(e);
            if (action == MBCS_STATE_VALID_16) {
                u = codeUnits[offset + (uint32_t)MBCS_ENTRY_FINAL_VALUE(e)];
                if (u >= 0xfffe) {
                    break;
                }
            } else if (action == MBCS_STATE_VALID_DIRECT_16) {
                u = MBCS_ENTRY_FINAL_VALUE_16(e);
            } else if (action == MBCS_STATE_VALID_16_PAIR) {
                // Below 0xD800 the unit is the BMP code point itself; after
                // 0xE000 comes a round trip from U+E000 up.
                offset += (uint32_t)MBCS_ENTRY_FINAL_VALUE(e);
                u = codeUnits[offset];
                if (u >= 0xd800) {
                    if (u != 0xe000) {
                        break;
                    }
                    u = codeUnits[offset + 1];
                }
            } else {
                break;
            }
            if (!sink.fits(u)) {
                break;
            }
            sink.put(u, s);
            s = p + 1;
        }
        state = (int32_t)MBCS_ENTRY_STATE(e);
    }
    source = s;
    startState = state;
}

// The fast loop into UTF-16, with or without offsets.
inline void fastToUnicode(const UConverterMBCSTable &mbcs, const uint8_t *&source, const uint8_t *sourceLimit,
                          UChar *&target, const UChar *targetLimit, int32_t *&offsets, const uint8_t *sourceStart,
                          int32_t &startState) {
    if (offsets == nullptr) {
        UnitSink<false> sink{target, targetLimit, nullptr, sourceStart};
        fastToUnicodeLoop(mbcs, source, sourceLimit, sink, startState);
        target = sink.target;
    } else {
        UnitSink<true> sink{target, targetLimit, offsets, sourceStart};
        fastToUnicodeLoop(mbcs, source, sourceLimit, sink, startState);
        target = sink.target;
        offsets = sink.offsets;
    }
}

void mbcsToUnicode(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    UConverterMBCSTable swappedTables;
    const UConverterMBCSTable &mbcs = tablesOf(cnv, swappedTables);
    const int32_t (*states)[256] = mbcs.states;
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pArgs->sourceLimit);
    const uint8_t *const sourceStart = source;
    if (cnv->matchToULength > 0) {
        // A partial extension match from an earlier call decides first;
        // input it gives back is replayed by the conversion loop.
        ucnv_extContinueMatchToU(cnv, pArgs, -1, pErrorCode);
        if (U_FAILURE(*pErrorCode) || cnv->matchToULength != 0) {
            return;
        }
        source = reinterpret_cast<const uint8_t *>(pArgs->source);
    }
    UChar *target = pArgs->target;
    const UChar *targetLimit = pArgs->targetLimit;
    int32_t *offsets = pArgs->offsets;
    const bool gb18030 = (cnv->options & UCNV_OPTION_GB18030) != 0;

    int32_t startState = cnv->stateMode;
    if (startState == 0 && mbcs.outputKind == MBCS_OUTPUT_DBCS_ONLY) {
        startState = mbcs.dbcsOnlyInitialState;  // a DBCS-only view of an SI/SO table
    }
    uint8_t *bytes = cnv->pendingToUBytes;
    int32_t length = cnv->pendingToULength;

    while (source < sourceLimit || length > 0) {
        int32_t sourceIndex = length > 0 ? -1 : (int32_t)(source - sourceStart);
        if (length == 0) {
            fastToUnicode(mbcs, source, sourceLimit, target, targetLimit, offsets, sourceStart, startState);
            if (source >= sourceLimit) {
                break;
            }
            if (target >= targetLimit) {
                *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
                break;
            }
            sourceIndex = (int32_t)(source - sourceStart);
        }
        // Walk the pending bytes again, then read on until a final entry.
        int32_t state = startState;
        int32_t entry = 0;
        int32_t i = 0;
        bool complete = false;
        for (;;) {
            uint8_t b;
            if (i < length) {
                b = bytes[i];
            } else if (source < sourceLimit) {
                b = *source++;
                bytes[length++] = b;
            } else {
                break;
            }
            ++i;
            entry = states[state][b];
            if (MBCS_ENTRY_IS_TRANSITION(entry)) {
                state = (int32_t)MBCS_ENTRY_STATE(entry);
                continue;
            }
            complete = true;
            break;
        }
        if (!complete) {
            break;  // waits in pendingToUBytes for its next bytes
        }
        int32_t action = (int32_t)MBCS_ENTRY_FINAL_ACTION(entry);
        int32_t nextState = (int32_t)MBCS_ENTRY_STATE(entry);
        if (action == MBCS_STATE_CHANGE_ONLY) {
            if (mbcs.outputKind == MBCS_OUTPUT_DBCS_ONLY) {
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;  // no SO/SI in a double-byte-only text
                break;
            }
            startState = nextState;
            length = 0;
            continue;
        }
        UChar32 c = 0;
        UMBCSDecodeKind kind = ucnv_MBCSDecodeOne(&mbcs, startState, bytes, length, &c);
        if (kind == UMBCS_ROUNDTRIP || kind == UMBCS_FALLBACK) {
            startState = nextState;
            length = 0;
            ucnv_toUWriteCodePoint(cnv, c, &target, targetLimit, &offsets, sourceIndex, pErrorCode);
            if (U_FAILURE(*pErrorCode)) {
                break;
            }
            continue;
        }
        if (kind == UMBCS_UNASSIGNED) {
            if (mbcs.extension != nullptr) {
                // The longest extension match from these bytes on, across
                // characters and calls; the shift mode is the state the
                // character began in.
                cnv->stateMode = startState;
                const char *s = reinterpret_cast<const char *>(source);
                bool handled = ucnv_extInitialMatchToU(cnv, mbcs.extension, length, &s, pArgs->sourceLimit,
                                                       &target, targetLimit, &offsets, sourceIndex, pArgs->flush,
                                                       pErrorCode);
                source = reinterpret_cast<const uint8_t *>(s);
                if (handled) {
                    startState = nextState;
                    length = 0;
                    if (U_FAILURE(*pErrorCode) || cnv->matchToULength != 0) {
                        break;  // overflow, a held partial match, or a replay
                    }
                    continue;
                }
            }
            startState = nextState;
            if (gb18030 && length == 4 && (c = ucnv_MBCSGB18030ToU(bytes)) >= 0) {
                length = 0;
                ucnv_toUWriteCodePoint(cnv, c, &target, targetLimit, &offsets, sourceIndex, pErrorCode);
                if (U_FAILURE(*pErrorCode)) {
                    break;
                }
                continue;
            }
            *pErrorCode = U_INVALID_CHAR_FOUND;
            break;
        }
        // Illegal. A last byte that could itself begin a character is not
        // part of the faulty sequence: it is read again (it was read in
        // this call, since the pending bytes were all transitions).
        if (length > 1 && canStart(mbcs, startState, bytes[length - 1])) {
            --length;
            --source;
        } else if (length == 1) {
            startState = nextState;
        }
        *pErrorCode = U_ILLEGAL_CHAR_FOUND;
        break;
    }
    cnv->stateMode = startState;
    cnv->pendingToULength = (int8_t)length;
    pArgs->source = reinterpret_cast<const char *>(source);
    pArgs->target = target;
    pArgs->offsets = offsets;
}

// Writes the bytes of a mapping (value right-aligned, length bytes) with
// the SI/SO a stateful table needs before them.
inline void writeMapping(UConverter *cnv, const uint8_t *mappingBytes, int32_t length, char **target,
                         const char *targetLimit, int32_t **offsets, int32_t sourceIndex, UErrorCode *pErrorCode) {
    uint8_t buffer[40];
    int32_t n = 0;
    if ((uint32_t)length > 32u) {  // mappings have 1..31 bytes
        *pErrorCode = U_INTERNAL_PROGRAM_ERROR;
        return;
    }
    if (cnv->sharedData->mbcs.outputKind == MBCS_OUTPUT_2_SISO) {
        if (length == 1 && cnv->fromUState == kDoubleByteMode) {
            buffer[n++] = kSI;
            cnv->fromUState = 1;
        } else if (length >= 2 && cnv->fromUState != kDoubleByteMode) {
            buffer[n++] = kSO;
            cnv->fromUState = kDoubleByteMode;
        }
    }
    uprv_memcpy(buffer + n, mappingBytes, length);
    n += length;
    if (n == 1 && *target < targetLimit) {
        *(*target)++ = (char)buffer[0];
        if (*offsets != nullptr) {
            *(*offsets)++ = sourceIndex;
        }
        return;
    }
    ucnv_fromUWriteBytes(cnv, reinterpret_cast<const char *>(buffer), n, target, targetLimit, offsets, sourceIndex,
                         pErrorCode);
}

// The from-Unicode result of BMP code point c for the fast loops: the
// fast index where the table has one, else the stages. For single-byte
// tables the 16-bit result; for the others the result value, 0 for no
// round trip (fallbacks are left to the general step).
inline uint32_t singleByteResult(const UConverterMBCSTable &mbcs, UChar c) {
    const uint16_t *results = reinterpret_cast<const uint16_t *>(mbcs.fromUResults);
    const uint16_t *table = mbcs.fromUStages;
    return c <= 0x0fff && mbcs.hasFastIndex ? results[mbcs.singleByteFastIndex[c >> 6] + (c & 0x3f)]
                                            : results[table[table[c >> 10] + ((c >> 4) & 0x3f)] + (c & 0xf)];
}

// Result i of a multi-byte table's results in their width: 16-bit
// (two-byte and SI/SO tables), three bytes big-endian, or 32-bit.
inline uint32_t multiByteResultAt(const UConverterMBCSTable &mbcs, uint32_t i) {
    const uint8_t *p = mbcs.fromUResults;
    switch (mbcs.outputKind) {
    case MBCS_OUTPUT_3:
        p += i * 3;
        return ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    case MBCS_OUTPUT_4: return reinterpret_cast<const uint32_t *>(p)[i];
    default: return reinterpret_cast<const uint16_t *>(p)[i];
    }
}

// The round-trip result of BMP code point c (not a surrogate) in a
// two-byte, SI/SO, three-byte or four-byte table, 0 for none.
inline uint32_t multiByteRoundTrip(const UConverterMBCSTable &mbcs, UChar c) {
    if (c <= mbcs.fastLimit && c <= 0xd7ff && mbcs.hasFastIndex) {
        // The fast range holds round trips and zeros only.
        return multiByteResultAt(mbcs, (uint32_t)mbcs.multiByteFastIndex[c >> 6] + (c & 0x3f));
    }
    const uint16_t *table = mbcs.fromUStages;
    uint32_t s2 = reinterpret_cast<const uint32_t *>(table)[table[c >> 10] + ((c >> 4) & 0x3f)];
    if (((s2 >> (16 + (c & 0xf))) & 1) == 0) {
        return 0;
    }
    return multiByteResultAt(mbcs, ((s2 & 0xffff) << 4) | (c & 0xf));
}

// The bytes of a result value of a plain multi-byte table: one to four by
// its magnitude.
inline int32_t resultLength(uint32_t v) { return v <= 0xff ? 1 : v <= 0xffff ? 2 : v <= 0xffffff ? 3 : 4; }

// Result i of the results in the width of output kind K.
template <uint8_t K>
inline uint32_t resultOf(const uint8_t *results, uint32_t i) {
    if (K == MBCS_OUTPUT_3) {
        const uint8_t *p = results + i * 3;
        return ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    } else if (K == MBCS_OUTPUT_4) {
        return reinterpret_cast<const uint32_t *>(results)[i];
    } else {
        return reinterpret_cast<const uint16_t *>(results)[i];
    }
}

// The common code points of the from-Unicode direction without the
// general step, written straight into the buffer: for single-byte tables
// BMP code points that are not surrogates with a round trip or a stored
// fallback the general step would use; for the multi-byte tables of output
// kind K (two-byte, SI/SO, three- and four-byte results) BMP code points
// that are not surrogates with a round trip, SO/SI written as the mode
// changes. Stops before anything else and before output that does not fit.
template <bool kOffsets>
inline void fastFromUnicodeSingle(const UConverterMBCSTable &mbcs, UConverter *cnv, const UChar *&source,
                                  const UChar *sourceLimit, char *&target, const char *targetLimit, int32_t *&offsets,
                                  const UChar *sourceStart) {
    // Round trips from 0xF00; fallbacks of private-use code points from
    // 0xC00, all fallbacks from 0x800 when they are used.
    const uint32_t minValue = cnv->useFallback ? 0x800 : 0xc00;
    const uint16_t *results = reinterpret_cast<const uint16_t *>(mbcs.fromUResults);
    const uint16_t *table = mbcs.fromUStages;
    const uint16_t *fastIndex = mbcs.singleByteFastIndex;
    const UChar fastLimit = mbcs.hasFastIndex ? 0x0fff : 0;
    const UChar *s = source;
    char *t = target;
    // Eight code points per unrolled step while all are in the fast range
    // and have results the general step would write.
    if (fastLimit != 0) {
        while (sourceLimit - s >= 8 && targetLimit - t >= 8) {
            uint32_t any = 0;
            for (int32_t k = 0; k < 8; ++k) {
                any |= s[k];
            }
            if (any > fastLimit) {
                break;
            }
            uint32_t r[8];
            uint32_t low = 0;
            for (int32_t k = 0; k < 8; ++k) {
                r[k] = results[fastIndex[s[k] >> 6] + (s[k] & 0x3f)];
                low |= r[k] < minValue;
            }
            if (low != 0) {
                break;
            }
            for (int32_t k = 0; k < 8; ++k) {
                t[k] = (char)r[k];
            }
            if (kOffsets) {
                int32_t sourceIndex = (int32_t)(s - sourceStart);
                for (int32_t k = 0; k < 8; ++k) {
                    *offsets++ = sourceIndex + k;
                }
            }
            s += 8;
            t += 8;
        }
    }
    while (s < sourceLimit && t < targetLimit) {
        UChar c = *s;
        uint32_t r;
        if (c <= fastLimit) {
            r = results[fastIndex[c >> 6] + (c & 0x3f)];
        } else if (!U16_IS_SURROGATE(c)) {
            r = results[table[table[c >> 10] + ((c >> 4) & 0x3f)] + (c & 0xf)];
        } else {
            break;
        }
        if (r < minValue) {
            break;
        }
        *t++ = (char)r;
        if (kOffsets) {
            *offsets++ = (int32_t)(s - sourceStart);
        }
        ++s;
    }
    source = s;
    target = t;
}

template <uint8_t K, bool kOffsets>
inline void fastFromUnicodeMulti(const UConverterMBCSTable &mbcs, UConverter *cnv, const UChar *&source,
                                 const UChar *sourceLimit, char *&target, const char *targetLimit, int32_t *&offsets,
                                 const UChar *sourceStart) {
    const uint32_t asciiBits = mbcs.asciiRoundTripBits;
    const uint8_t *results = mbcs.fromUResults;
    const uint16_t *table = mbcs.fromUStages;
    const uint16_t *fastIndex = mbcs.multiByteFastIndex;
    // The fast range holds round trips and zeros only.
    const int32_t fastLimit = mbcs.hasFastIndex ? (mbcs.fastLimit < 0xd7ff ? mbcs.fastLimit : 0xd7ff) : -1;
    const UChar *s = source;
    char *t = target;
    uint32_t mode = cnv->fromUState;
    while (s < sourceLimit && t < targetLimit) {
        UChar c = *s;
        int32_t sourceIndex = kOffsets ? (int32_t)(s - sourceStart) : 0;
        if (c <= 0x7f && ((asciiBits >> (c >> 2)) & 1) != 0) {
            *t++ = (char)c;
            if (kOffsets) {
                *offsets++ = sourceIndex;
            }
            ++s;
            continue;
        }
        uint32_t v;
        if ((int32_t)c <= fastLimit) {
            v = resultOf<K>(results, (uint32_t)fastIndex[c >> 6] + (c & 0x3f));
        } else if (!U16_IS_SURROGATE(c)) {
            uint32_t s2 = reinterpret_cast<const uint32_t *>(table)[table[c >> 10] + ((c >> 4) & 0x3f)];
            v = ((s2 >> (16 + (c & 0xf))) & 1) != 0 ? resultOf<K>(results, ((s2 & 0xffff) << 4) | (c & 0xf)) : 0;
        } else {
            break;
        }
        if (v == 0) {
            break;
        }
        if (K == MBCS_OUTPUT_2 || K == MBCS_OUTPUT_2_SISO) {
            if (v <= 0xff) {
                if (K == MBCS_OUTPUT_2_SISO && mode == kDoubleByteMode) {
                    if (targetLimit - t < 2) {
                        break;
                    }
                    *t++ = (char)kSI;
                    if (kOffsets) {
                        *offsets++ = sourceIndex;
                    }
                    mode = 1;
                }
                *t++ = (char)v;
                if (kOffsets) {
                    *offsets++ = sourceIndex;
                }
            } else {
                if (K == MBCS_OUTPUT_2_SISO && mode != kDoubleByteMode) {
                    if (targetLimit - t < 3) {
                        break;
                    }
                    *t++ = (char)kSO;
                    if (kOffsets) {
                        *offsets++ = sourceIndex;
                    }
                    mode = kDoubleByteMode;
                } else if (targetLimit - t < 2) {
                    break;
                }
                t[0] = (char)(v >> 8);
                t[1] = (char)v;
                t += 2;
                if (kOffsets) {
                    *offsets++ = sourceIndex;
                    *offsets++ = sourceIndex;
                }
            }
        } else {
            int32_t n = resultLength(v);
            if (targetLimit - t < n) {
                break;
            }
            for (int32_t k = n - 1; k >= 0; --k) {
                *t++ = (char)(v >> (8 * k));
                if (kOffsets) {
                    *offsets++ = sourceIndex;
                }
            }
        }
        ++s;
    }
    cnv->fromUState = mode;
    source = s;
    target = t;
}

template <bool kOffsets>
inline void fastFromUnicodeT(const UConverterMBCSTable &mbcs, UConverter *cnv, const UChar *&source,
                             const UChar *sourceLimit, char *&target, const char *targetLimit, int32_t *&offsets,
                             const UChar *sourceStart) {
    switch (mbcs.outputKind) {
    case MBCS_OUTPUT_1:
        fastFromUnicodeSingle<kOffsets>(mbcs, cnv, source, sourceLimit, target, targetLimit, offsets, sourceStart);
        break;
    case MBCS_OUTPUT_2:
        fastFromUnicodeMulti<MBCS_OUTPUT_2, kOffsets>(mbcs, cnv, source, sourceLimit, target, targetLimit, offsets,
                                                      sourceStart);
        break;
    case MBCS_OUTPUT_2_SISO:
        fastFromUnicodeMulti<MBCS_OUTPUT_2_SISO, kOffsets>(mbcs, cnv, source, sourceLimit, target, targetLimit, offsets,
                                                           sourceStart);
        break;
    case MBCS_OUTPUT_3:
        fastFromUnicodeMulti<MBCS_OUTPUT_3, kOffsets>(mbcs, cnv, source, sourceLimit, target, targetLimit, offsets,
                                                      sourceStart);
        break;
    case MBCS_OUTPUT_4:
        fastFromUnicodeMulti<MBCS_OUTPUT_4, kOffsets>(mbcs, cnv, source, sourceLimit, target, targetLimit, offsets,
                                                      sourceStart);
        break;
    default: break;  // EUC and DBCS-only results: the general step
    }
}

inline void fastFromUnicode(const UConverterMBCSTable &mbcs, UConverter *cnv, const UChar *&source,
                            const UChar *sourceLimit, char *&target, const char *targetLimit, int32_t *&offsets,
                            const UChar *sourceStart) {
    if (offsets == nullptr) {
        fastFromUnicodeT<false>(mbcs, cnv, source, sourceLimit, target, targetLimit, offsets, sourceStart);
    } else {
        fastFromUnicodeT<true>(mbcs, cnv, source, sourceLimit, target, targetLimit, offsets, sourceStart);
    }
}

void mbcsFromUnicode(UConverterFromUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    UConverterMBCSTable swappedTables;
    const UConverterMBCSTable &mbcs = tablesOf(cnv, swappedTables);
    const UChar *source = pArgs->source;
    const UChar *sourceLimit = pArgs->sourceLimit;
    char *target = pArgs->target;
    const char *targetLimit = pArgs->targetLimit;
    int32_t *offsets = pArgs->offsets;
    const UChar *const sourceStart = source;
    const uint32_t asciiBits = mbcs.asciiRoundTripBits;
    const bool mapsSurrogates = (mbcs.unicodeFlags & UCNV_HAS_SURROGATES) != 0;
    const bool gb18030 = (cnv->options & UCNV_OPTION_GB18030) != 0;

    if (cnv->matchFromUFirst >= 0) {
        // A partial extension match from an earlier call decides first.
        ucnv_extContinueMatchFromU(cnv, pArgs, -1, pErrorCode);
        if (U_FAILURE(*pErrorCode) || cnv->matchFromULength < 0) {
            return;
        }
        source = pArgs->source;
        target = pArgs->target;
        offsets = pArgs->offsets;
    }

    UChar32 c = cnv->pendingFromUChar;
    int32_t sourceIndex = -1;  // of a lead surrogate from the previous call
    if (c != 0) {
        cnv->pendingFromUChar = 0;
        if (source >= sourceLimit) {
            cnv->pendingFromUChar = c;
            return;
        }
        goto haveLead;
    }
    while (source < sourceLimit) {
        fastFromUnicode(mbcs, cnv, source, sourceLimit, target, targetLimit, offsets, sourceStart);
        if (source >= sourceLimit) {
            break;
        }
        if (target >= targetLimit) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        sourceIndex = (int32_t)(source - sourceStart);
        c = *source++;
        if (c <= 0x7f && ((asciiBits >> (c >> 2)) & 1) != 0) {
            *target++ = (char)c;
            if (offsets != nullptr) {
                *offsets++ = sourceIndex;
            }
            continue;
        }
        if (U16_IS_SURROGATE(c) && !mapsSurrogates) {
            if (U16_IS_SURROGATE_TRAIL(c)) {
                cnv->pendingFromUChar = c;
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            if (source >= sourceLimit) {
                cnv->pendingFromUChar = c;  // waits for its trail
                break;
            }
        haveLead:
            if (!U16_IS_TRAIL(*source)) {
                cnv->pendingFromUChar = c;
                *pErrorCode = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            c = U16_GET_SUPPLEMENTARY(c, *source);
            ++source;
        }
        uint32_t value = 0;
        int32_t length = ucnv_MBCSLookupFromU(&mbcs, c, cnv->useFallback, &value);
        uint8_t bytes[32];
        if (length != 0) {
            if (length < 0) {
                length = -length;
            }
            for (int32_t k = 0; k < length; ++k) {
                bytes[k] = (uint8_t)(value >> (8 * (length - 1 - k)));
            }
        } else {
            cnv->useSubstByte1 = FALSE;
            if (mbcs.extension != nullptr &&
                ucnv_extInitialMatchFromU(cnv, mbcs.extension, c, &source, sourceLimit, &target, targetLimit,
                                          &offsets, sourceIndex, pArgs->flush, pErrorCode)) {
                // Written, or held as a partial match (the source is then
                // used up).
                if (U_FAILURE(*pErrorCode)) {
                    break;
                }
                continue;
            }
            if (!cnv->useSubstByte1 && gb18030 && (value = ucnv_MBCSGB18030FromU(c)) != 0) {
                length = 4;
                for (int32_t k = 0; k < 4; ++k) {
                    bytes[k] = (uint8_t)(value >> (8 * (3 - k)));
                }
            }
            if (length == 0) {
                cnv->pendingFromUChar = c;
                *pErrorCode = U_INVALID_CHAR_FOUND;
                break;
            }
        }
        writeMapping(cnv, bytes, length, &target, targetLimit, &offsets, sourceIndex, pErrorCode);
        if (U_FAILURE(*pErrorCode)) {
            break;
        }
    }
    // A stateful table ends its text in the single-byte mode.
    if (U_SUCCESS(*pErrorCode) && pArgs->flush && source >= sourceLimit && cnv->pendingFromUChar == 0 &&
        cnv->matchFromUFirst < 0 &&
        mbcs.outputKind == MBCS_OUTPUT_2_SISO && cnv->fromUState == kDoubleByteMode) {
        cnv->fromUState = 1;
        uint8_t si = kSI;
        ucnv_fromUWriteBytes(cnv, reinterpret_cast<const char *>(&si), 1, &target, targetLimit, &offsets, -1,
                             pErrorCode);
    }
    pArgs->source = source;
    pArgs->target = target;
    pArgs->offsets = offsets;
}

void mbcsWriteSub(UConverterFromUnicodeArgs *pArgs, int32_t offsetIndex, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const UConverterMBCSTable &mbcs = cnv->sharedData->mbcs;
    const uint8_t *sub = cnv->substPtr;
    int32_t length = cnv->substLength;
    if (cnv->substByte1 != 0 &&
        (mbcs.extension != nullptr ? cnv->useSubstByte1 : (cnv->invalidUnitsLength > 0 && cnv->invalidUnits[0] <= 0xff))) {
        sub = &cnv->substByte1;
        length = 1;
    }
    cnv->useSubstByte1 = FALSE;
    if (mbcs.outputKind == MBCS_OUTPUT_2_SISO) {
        if (length != 1 && length != 2) {
            *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
    }
    writeMapping(cnv, sub, length, &pArgs->target, pArgs->targetLimit, &pArgs->offsets, offsetIndex, pErrorCode);
}

// One character without the engine's general path: a character complete in
// the input that the tables map (round trip or to-Unicode fallback) from
// the current state. Everything else (a partial extension match, tables
// mapping surrogates, state changes, unassigned or illegal sequences, a
// character cut by the end of the input, output of the extension or of the
// GB 18030 ranges) goes to the general path with nothing consumed, which
// then reports it exactly as a conversion call does.
UChar32 mbcsGetNextUChar(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    UConverterMBCSTable swappedTables;
    const UConverterMBCSTable &mbcs = tablesOf(cnv, swappedTables);
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pArgs->sourceLimit);
    if (source >= sourceLimit) {
        *pErrorCode = U_INDEX_OUTOFBOUNDS_ERROR;
        return 0xffff;
    }
    if (cnv->matchToULength != 0 || cnv->pendingToULength != 0 || (mbcs.unicodeFlags & UCNV_HAS_SURROGATES) != 0 ||
        mbcs.outputKind == MBCS_OUTPUT_DBCS_ONLY) {
        return UCNV_GET_NEXT_UCHAR_USE_TO_U;
    }
    const int32_t startState = cnv->stateMode;
    int32_t state = startState;
    uint32_t offset = 0;
    const uint8_t *s = source;
    int32_t e;
    for (;;) {
        if (s >= sourceLimit || s - source >= MBCS_MAX_CHAR_LENGTH) {
            return UCNV_GET_NEXT_UCHAR_USE_TO_U;
        }
        e = mbcs.states[state][*s++];
        if (MBCS_ENTRY_IS_FINAL(e)) {
            break;
        }
        state = (int32_t)MBCS_ENTRY_STATE(e);
        offset += (uint32_t)MBCS_ENTRY_TRANSITION_OFFSET(e);
    }
    UChar32 c;
    switch (MBCS_ENTRY_FINAL_ACTION(e)) {
    case MBCS_STATE_VALID_DIRECT_16:
    case MBCS_STATE_FALLBACK_DIRECT_16: c = MBCS_ENTRY_FINAL_VALUE_16(e); break;
    case MBCS_STATE_VALID_DIRECT_20:
    case MBCS_STATE_FALLBACK_DIRECT_20: c = (UChar32)MBCS_ENTRY_FINAL_VALUE(e) + 0x10000; break;
    case MBCS_STATE_VALID_16:
        c = mbcs.codeUnits[offset + (uint32_t)MBCS_ENTRY_FINAL_VALUE(e)];
        if (c < 0xfffe) {
            break;
        }
        U_FALLTHROUGH;
    case MBCS_STATE_VALID_16_PAIR: {
        // Fallbacks by offset and the pair forms.
        UMBCSDecodeKind kind = ucnv_MBCSDecodeOne(&mbcs, startState, source, (int32_t)(s - source), &c);
        if (kind != UMBCS_ROUNDTRIP && kind != UMBCS_FALLBACK) {
            return UCNV_GET_NEXT_UCHAR_USE_TO_U;
        }
        break;
    }
    default: return UCNV_GET_NEXT_UCHAR_USE_TO_U;
    }
    cnv->stateMode = (int32_t)MBCS_ENTRY_STATE(e);
    pArgs->source = reinterpret_cast<const char *>(s);
    return c;
}

// Table bytes into UTF-8 without the pivot (ucnv_convertEx): the characters
// the fast to-Unicode loop handles, BMP code points that are not
// surrogates. Anything else, and output that does not fit, ends the call
// with U_USING_DEFAULT_WARNING at its first byte so that the general path
// (with the callbacks and the partial characters) takes it.
void mbcsToUTF8(UConverterFromUnicodeArgs *pFromUArgs, UConverterToUnicodeArgs *pToUArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pToUArgs->converter;
    UConverter *utf8 = pFromUArgs->converter;
    // A partial extension match goes on in the general path.
    if (cnv->pendingToULength != 0 || cnv->matchToULength != 0 || utf8->pendingFromUChar != 0 ||
        cnv->sharedData->mbcs.outputKind == MBCS_OUTPUT_DBCS_ONLY) {
        *pErrorCode = U_USING_DEFAULT_WARNING;
        return;
    }
    UConverterMBCSTable swappedTables;
    const UConverterMBCSTable &mbcs = tablesOf(cnv, swappedTables);
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pToUArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pToUArgs->sourceLimit);
    uint8_t *target = reinterpret_cast<uint8_t *>(pFromUArgs->target);
    const uint8_t *targetLimit = reinterpret_cast<const uint8_t *>(pFromUArgs->targetLimit);
    int32_t state = cnv->stateMode;
    UTF8Sink sink{target, targetLimit};
    fastToUnicodeLoop(mbcs, source, sourceLimit, sink, state);
    target = sink.target;
    if (source < sourceLimit) {
        *pErrorCode = U_USING_DEFAULT_WARNING;  // the general path takes this character
    }
    cnv->stateMode = state;
    pToUArgs->source = reinterpret_cast<const char *>(source);
    pFromUArgs->target = reinterpret_cast<char *>(target);
}

// UTF-8 into a single-byte table or a multi-byte table without SI/SO
// (results of two, three or four bytes) without the pivot
// (ucnv_convertEx): well-formed one- to three-byte sequences whose code
// point has a round trip (or a stored fallback the general step would use)
// written straight into the target. Anything else (a partial sequence held
// by the UTF-8 converter or cut by the end of the input, malformed or
// four-byte sequences, unmapped code points, output that does not fit)
// ends the call with U_USING_DEFAULT_WARNING at its first byte so that the
// general path (with the extension and the callbacks) takes it.
void mbcsFromUTF8(UConverterFromUnicodeArgs *pFromUArgs, UConverterToUnicodeArgs *pToUArgs,
                  UErrorCode *pErrorCode) {
    UConverter *utf8 = pToUArgs->converter;
    UConverter *cnv = pFromUArgs->converter;
    // A partial extension match goes on in the general path.
    if (utf8->pendingToULength != 0 || cnv->pendingFromUChar != 0 || cnv->matchFromUFirst >= 0 ||
        cnv->matchFromULength != 0) {
        *pErrorCode = U_USING_DEFAULT_WARNING;
        return;
    }
    UConverterMBCSTable swappedTables;
    const UConverterMBCSTable &mbcs = tablesOf(cnv, swappedTables);
    const bool singleByte = mbcs.outputKind == MBCS_OUTPUT_1;
    const uint32_t minValue = cnv->useFallback ? 0x800 : 0xc00;
    const uint32_t asciiBits = mbcs.asciiRoundTripBits;
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pToUArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pToUArgs->sourceLimit);
    uint8_t *target = reinterpret_cast<uint8_t *>(pFromUArgs->target);
    const uint8_t *targetLimit = reinterpret_cast<const uint8_t *>(pFromUArgs->targetLimit);
    const bool asciiRuns = singleByte && mbcs.hasFastIndex;
    const uint16_t *results = reinterpret_cast<const uint16_t *>(mbcs.fromUResults);
    while (source < sourceLimit) {
        if (asciiRuns) {
            // Runs of eight ASCII bytes of a single-byte table: copied where
            // the table maps ASCII to itself, else through the fast index.
            while (sourceLimit - source >= 8 && targetLimit - target >= 8 && isASCII8(source)) {
                if (asciiBits == 0xffffffff) {
                    memcpy(target, source, 8);
                } else {
                    uint32_t low = 0;
                    for (int32_t k = 0; k < 8; ++k) {
                        uint32_t r = results[mbcs.singleByteFastIndex[source[k] >> 6] + (source[k] & 0x3f)];
                        low |= r < minValue;
                        target[k] = (uint8_t)r;
                    }
                    if (low != 0) {
                        break;  // the bytes written past target are not counted
                    }
                }
                source += 8;
                target += 8;
            }
            if (source >= sourceLimit) {
                break;
            }
        }
        if (target >= targetLimit) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        uint8_t b = *source;
        int32_t length;
        UChar c;
        if (b <= 0x7f) {
            if (((asciiBits >> (b >> 2)) & 1) != 0) {
                *target++ = b;
                ++source;
                continue;
            }
            c = b;
            length = 1;
        } else if (b >= 0xc2 && b <= 0xdf && sourceLimit - source >= 2 && U8_IS_TRAIL(source[1])) {
            c = (UChar)(((b & 0x1f) << 6) | (source[1] & 0x3f));
            length = 2;
        } else if (b >= 0xe0 && b <= 0xef && sourceLimit - source >= 3 && U8_IS_TRAIL(source[2]) &&
                   (b == 0xe0   ? (source[1] >= 0xa0 && source[1] <= 0xbf)
                    : b == 0xed ? (source[1] >= 0x80 && source[1] <= 0x9f)
                                : U8_IS_TRAIL(source[1]))) {
            c = (UChar)(((b & 0xf) << 12) | ((source[1] & 0x3f) << 6) | (source[2] & 0x3f));
            length = 3;
        } else {
            *pErrorCode = U_USING_DEFAULT_WARNING;
            break;
        }
        if (singleByte) {
            uint32_t r = singleByteResult(mbcs, c);
            if (r < minValue) {
                *pErrorCode = U_USING_DEFAULT_WARNING;
                break;
            }
            *target++ = (uint8_t)r;
        } else {
            uint32_t v = multiByteRoundTrip(mbcs, c);
            if (v == 0) {
                *pErrorCode = U_USING_DEFAULT_WARNING;
                break;
            }
            int32_t n = resultLength(v);
            if (targetLimit - target < n) {
                *pErrorCode = U_USING_DEFAULT_WARNING;
                break;
            }
            for (int32_t k = n - 1; k >= 0; --k) {
                *target++ = (uint8_t)(v >> (8 * k));
            }
        }
        source += length;
    }
    pToUArgs->source = reinterpret_cast<const char *>(source);
    pFromUArgs->target = reinterpret_cast<char *>(target);
}

const char *mbcsGetName(const UConverter *cnv) {
    return (cnv->options & UCNV_OPTION_SWAP_LFNL) != 0 ? cnv->sharedData->mbcs.swappedName : nullptr;
}

void mbcsGetStarters(const UConverter *cnv, UBool starters[256], UErrorCode *pErrorCode) {
    ucnv_MBCSGetStarters(cnv, starters, pErrorCode);
}

void mbcsGetUnicodeSet(const UConverter *cnv, const USetAdder *sa, UConverterUnicodeSet which,
                       UErrorCode *pErrorCode) {
    ucnv_MBCSGetFilteredUnicodeSetForUnicode(cnv->sharedData, sa, which,
                                             cnv->sharedData->mbcs.outputKind == MBCS_OUTPUT_DBCS_ONLY
                                                 ? UCNV_SET_FILTER_DBCS_ONLY
                                                 : UCNV_SET_FILTER_NONE,
                                             (UBool)((cnv->options & UCNV_OPTION_GB18030) != 0), pErrorCode);
}

const UConverterImpl mbcsImpl = {
    UCNV_MBCS,
    mbcsLoad,
    mbcsUnload,
    mbcsOpen,
    nullptr,
    nullptr,
    mbcsToUnicode,
    mbcsToUnicode,
    mbcsFromUnicode,
    mbcsFromUnicode,
    mbcsGetNextUChar,
    mbcsGetStarters,
    mbcsGetName,
    mbcsWriteSub,
    nullptr,
    mbcsGetUnicodeSet,
    mbcsToUTF8,
    nullptr,
};

// UTF-8-friendly tables (fast indexes, no surrogate mappings) other than
// SI/SO and EUC ones: the same with the direct path from UTF-8.
const UConverterImpl mbcsUTF8FriendlyImpl = {
    UCNV_MBCS,
    mbcsLoad,
    mbcsUnload,
    mbcsOpen,
    nullptr,
    nullptr,
    mbcsToUnicode,
    mbcsToUnicode,
    mbcsFromUnicode,
    mbcsFromUnicode,
    mbcsGetNextUChar,
    mbcsGetStarters,
    mbcsGetName,
    mbcsWriteSub,
    nullptr,
    mbcsGetUnicodeSet,
    mbcsToUTF8,
    mbcsFromUTF8,
};

}  // namespace

// The template of every .cnv item's shared data: no static header of its
// own and a reference count of 1 (copied and counted per item, never a
// built-in converter).
U_CFUNC_HIDDEN const UConverterSharedData ucnv_MBCSData = {
    sizeof(UConverterSharedData), 1, NULL, NULL, FALSE, &mbcsImpl, 0, {}};
