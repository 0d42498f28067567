// The table converter type (UCNV_MBCS): every converter loaded from a .cnv
// item. Loading and the character lookups live in conversion/ucnvmbcs.cpp;
// this file plugs them into the engine as a UConverterImpl with the
// streaming conversion loops of both directions.
//
// To Unicode the loop keeps the bytes of an unfinished character in
// pendingToUBytes and the state a character starts in (the SI/SO mode of
// EBCDIC tables) in stateMode; a character begun in an earlier call is
// walked again from its pending bytes, which are at most four.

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

void mbcsLoad(UConverterSharedData *sharedData, UConverterLoadArgs *pArgs, const uint8_t *raw,
              UErrorCode *pErrorCode) {
    if (U_FAILURE(*pErrorCode)) {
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
    }
}

void mbcsUnload(UConverterSharedData *sharedData) { ucnv_MBCSUnloadTable(sharedData); }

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
    // The LF/NL-swapped tables are not built: the option is dropped rather
    // than claimed.
    cnv->options &= ~(uint32_t)UCNV_OPTION_SWAP_LFNL;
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

// Whether byte b could begin a character in state: a transition, or a
// final entry that is not illegal.
inline bool canStart(const UConverterMBCSTable &mbcs, int32_t state, uint8_t b) {
    int32_t entry = mbcs.states[state][b];
    return MBCS_ENTRY_IS_TRANSITION(entry) || MBCS_ENTRY_FINAL_ACTION(entry) != MBCS_STATE_ILLEGAL;
}

void mbcsToUnicode(UConverterToUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const UConverterMBCSTable &mbcs = cnv->sharedData->mbcs;
    const int32_t (*states)[256] = mbcs.states;
    const uint8_t *source = reinterpret_cast<const uint8_t *>(pArgs->source);
    const uint8_t *sourceLimit = reinterpret_cast<const uint8_t *>(pArgs->sourceLimit);
    UChar *target = pArgs->target;
    const UChar *targetLimit = pArgs->targetLimit;
    int32_t *offsets = pArgs->offsets;
    const uint8_t *const sourceStart = source;
    const bool gb18030 = (cnv->options & UCNV_OPTION_GB18030) != 0;

    int32_t startState = cnv->stateMode;
    uint8_t *bytes = cnv->pendingToUBytes;
    int32_t length = cnv->pendingToULength;

    while (source < sourceLimit || length > 0) {
        int32_t sourceIndex = length > 0 ? -1 : (int32_t)(source - sourceStart);
        if (length == 0) {
            if (target >= targetLimit) {
                *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
                break;
            }
            // ASCII and other single-byte characters: one unchecked lookup.
            int32_t entry = states[startState][*source];
            if (MBCS_ENTRY_IS_FINAL(entry) && MBCS_ENTRY_FINAL_ACTION(entry) == MBCS_STATE_VALID_DIRECT_16) {
                *target++ = MBCS_ENTRY_FINAL_VALUE_16(entry);
                if (offsets != nullptr) {
                    *offsets++ = sourceIndex;
                }
                ++source;
                startState = (int32_t)MBCS_ENTRY_STATE(entry);
                continue;
            }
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
            startState = nextState;
            if (gb18030 && length == 4 && (c = ucnv_MBCSGB18030ToU(bytes)) >= 0) {
                length = 0;
                ucnv_toUWriteCodePoint(cnv, c, &target, targetLimit, &offsets, sourceIndex, pErrorCode);
                if (U_FAILURE(*pErrorCode)) {
                    break;
                }
                continue;
            }
            uint32_t value = mbcs.extension != nullptr
                                 ? ucnv_extExactMatchToU(mbcs.extension, reinterpret_cast<const char *>(bytes), length)
                                 : 0;
            if (value != 0) {
                length = 0;
                value = UCNV_EXT_TO_U_MASK_ROUNDTRIP(value);
                if (UCNV_EXT_TO_U_IS_CODE_POINT(value)) {
                    ucnv_toUWriteCodePoint(cnv, UCNV_EXT_TO_U_GET_CODE_POINT(value), &target, targetLimit, &offsets,
                                           sourceIndex, pErrorCode);
                } else {
                    int32_t n = 0;
                    const UChar *s = ucnv_extToUString(mbcs.extension, value, &n);
                    ucnv_toUWriteUChars(cnv, s, n, &target, targetLimit, &offsets, sourceIndex, pErrorCode);
                }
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
        } else if (length == 2 && cnv->fromUState != kDoubleByteMode) {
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

void mbcsFromUnicode(UConverterFromUnicodeArgs *pArgs, UErrorCode *pErrorCode) {
    UConverter *cnv = pArgs->converter;
    const UConverterMBCSTable &mbcs = cnv->sharedData->mbcs;
    const UChar *source = pArgs->source;
    const UChar *sourceLimit = pArgs->sourceLimit;
    char *target = pArgs->target;
    const char *targetLimit = pArgs->targetLimit;
    int32_t *offsets = pArgs->offsets;
    const UChar *const sourceStart = source;
    const uint32_t asciiBits = mbcs.asciiRoundTripBits;
    const bool mapsSurrogates = (mbcs.unicodeFlags & UCNV_HAS_SURROGATES) != 0;
    const bool gb18030 = (cnv->options & UCNV_OPTION_GB18030) != 0;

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
            uint32_t ext = ucnv_extMatchFromUOne(mbcs.extension, c, cnv->useFallback);
            if (ext == UCNV_EXT_FROM_U_SUBCHAR1) {
                cnv->useSubstByte1 = TRUE;
            } else if (ext != 0) {
                length = ucnv_extFromUBytes(mbcs.extension, ext, bytes);
            } else if (gb18030 && (value = ucnv_MBCSGB18030FromU(c)) != 0) {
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
    nullptr,
    mbcsGetStarters,
    nullptr,
    mbcsWriteSub,
    nullptr,
    mbcsGetUnicodeSet,
    nullptr,
    nullptr,
};

}  // namespace

// The template of every .cnv item's shared data: no static header of its
// own and a reference count of 1 (copied and counted per item, never a
// built-in converter).
U_CFUNC_HIDDEN const UConverterSharedData ucnv_MBCSData = {
    sizeof(UConverterSharedData), 1, NULL, NULL, FALSE, &mbcsImpl, 0, {}};
