/*
 * Bidi character properties from the built-in tables generated from the
 * Unicode Character Database 5.2.0 (props/generated/ubidi_props_data.h, in
 * the layout of props/ubidi_props_layout.h). Every query is one lookup in a
 * constant frozen 16-bit UTrie2; mirroring glyphs more than three code
 * points away and joining groups come from two small side tables. Nothing
 * is loaded, allocated or locked.
 */
#include "props/ubidi_props.h"

#include "foundation/cmemory.h"
#include "props/ubidi_props_layout.h"
#include "props/utrie2.h"

#include "props/generated/ubidi_props_data.h"

namespace L = ubidi_layout;

namespace {

// The initializers are positional and must follow the field order of UBiDiProps. A null mem marks
// the data as built in.
const UBiDiProps ubidi_props_singleton = {
    nullptr,
    ubidi_props_indexes,
    ubidi_props_mirrors,
    ubidi_props_jgArray,
    &ubidi_props_trie,
    {L::formatVersion[0], L::formatVersion[1], L::formatVersion[2], L::formatVersion[3]},
    ubidi_props_classLow,
};

inline uint32_t getProps(const UBiDiProps *bdp, UChar32 c) { return UTRIE2_GET16(bdp->trie, c); }

// Reports just the start of a range, since its end shows up as the start of the next one.
// Returning TRUE keeps the enumeration going.
UBool enumRange(const void *context, UChar32 start, UChar32 /*end*/, uint32_t /*value*/) {
    const USetAdder *sa = static_cast<const USetAdder *>(context);
    sa->add(sa->set, start);
    return TRUE;
}

}  // namespace

U_CAPI const UBiDiProps *U_EXPORT2 ubidi_getSingleton(UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return nullptr;
    }
    return &ubidi_props_singleton;
}

U_CAPI void U_EXPORT2 ubidi_closeProps(UBiDiProps *bdp) {
    // The singleton has static storage, so handing it to uprv_free would corrupt the heap.
    if (bdp != nullptr && bdp != &ubidi_props_singleton) {
        uprv_free(bdp);
    }
}

U_CAPI int32_t U_EXPORT2 ubidi_getMaxValue(const UBiDiProps *bdp, UProperty which) {
    if (bdp == nullptr) {
        return -1;
    }
    // Class and joining type sit at the same bits here as in a trie value and share its masks. The
    // joining group is not in the trie, so it has its own mask for bits 16..23.
    int32_t max = bdp->indexes[L::IX_MAX_VALUES];
    switch (which) {
    case UCHAR_BIDI_CLASS:
        return max & static_cast<int32_t>(L::CLASS_MASK);
    case UCHAR_JOINING_GROUP:
        return (max & static_cast<int32_t>(L::MAX_JG_MASK)) >> L::MAX_JG_SHIFT;
    case UCHAR_JOINING_TYPE:
        return (max & static_cast<int32_t>(L::JT_MASK)) >> L::JT_SHIFT;
    default:
        return -1;
    }
}

U_CAPI UCharDirection U_EXPORT2 ubidi_getClass(const UBiDiProps *bdp, UChar32 c) {
    // The unsigned cast turns a negative c into a huge value, so it goes to the trie lookup
    // instead of indexing before the table.
    if (static_cast<uint32_t>(c) < L::CLASS_LOW_LIMIT && bdp->classLow != nullptr) {
        return static_cast<UCharDirection>(bdp->classLow[c]);
    }
    return static_cast<UCharDirection>(getProps(bdp, c) & L::CLASS_MASK);
}

U_CAPI UBool U_EXPORT2 ubidi_isMirrored(const UBiDiProps *bdp, UChar32 c) {
    // The bit is moved down to bit 0 before the cast, because bit 12 would be lost in the narrower
    // UBool.
    return static_cast<UBool>((getProps(bdp, c) >> L::IS_MIRRORED_SHIFT) & 1);
}

U_CAPI UChar32 U_EXPORT2 ubidi_getMirror(const UBiDiProps *bdp, UChar32 c) {
    // The delta is sign-extended from the top three bits: 0x3000 gives 1 and 0xF000 gives -1. A
    // delta of 0 returns c itself.
    int32_t delta = L::mirrorDelta(getProps(bdp, c));
    if (delta != L::ESC_MIRROR_DELTA) {
        return c + delta;
    }
    /* The list is sorted by code point: stop at the first one above c. */
    const uint32_t *mirrors = bdp->mirrors;
    int32_t length = bdp->indexes[L::IX_MIRROR_LENGTH];
    for (int32_t i = 0; i < length; ++i) {
        UChar32 m = static_cast<UChar32>(mirrors[i] & L::MIRROR_CODE_POINT_MASK);
        if (c == m) {
            int32_t image = static_cast<int32_t>(mirrors[i] >> L::MIRROR_INDEX_SHIFT);
            // The upper 11 bits are an index into this same list, not a code point: an entry
            // holding 5 there yields the code point of mirrors[5]. An index outside the list falls
            // back to c.
            return image < length ? static_cast<UChar32>(mirrors[image] & L::MIRROR_CODE_POINT_MASK) : c;
        }
        if (c < m) {
            break;
        }
    }
    return c;
}

U_CAPI UBool U_EXPORT2 ubidi_isBidiControl(const UBiDiProps *bdp, UChar32 c) {
    return static_cast<UBool>((getProps(bdp, c) >> L::BIDI_CONTROL_SHIFT) & 1);
}

U_CAPI UBool U_EXPORT2 ubidi_isJoinControl(const UBiDiProps *bdp, UChar32 c) {
    return static_cast<UBool>((getProps(bdp, c) >> L::JOIN_CONTROL_SHIFT) & 1);
}

U_CAPI UJoiningType U_EXPORT2 ubidi_getJoiningType(const UBiDiProps *bdp, UChar32 c) {
    // For example, a trie value of 0x0040 gives joining type 2.
    return static_cast<UJoiningType>((getProps(bdp, c) & L::JT_MASK) >> L::JT_SHIFT);
}

U_CAPI UJoiningGroup U_EXPORT2 ubidi_getJoiningGroup(const UBiDiProps *bdp, UChar32 c) {
    UChar32 start = bdp->indexes[L::IX_JG_START], limit = bdp->indexes[L::IX_JG_LIMIT];
    // jgArray covers only this half-open range, so the test must precede the subtraction that
    // forms the index.
    if (start <= c && c < limit) {
        return static_cast<UJoiningGroup>(bdp->jgArray[c - start]);
    }
    return U_JG_NO_JOINING_GROUP;
}

U_CAPI void U_EXPORT2 ubidi_addPropertyStarts(const UBiDiProps *bdp, const USetAdder *sa, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return;
    }
    if (bdp == nullptr || sa == nullptr) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    utrie2_enum(bdp->trie, nullptr, enumRange, sa);

    int32_t length = bdp->indexes[L::IX_MIRROR_LENGTH];
    for (int32_t i = 0; i < length; ++i) {
        UChar32 c = static_cast<UChar32>(bdp->mirrors[i] & L::MIRROR_CODE_POINT_MASK);
        // Listed characters can share one trie value with their neighbours and still have
        // different mirrors, so the trie's ranges alone would miss these boundaries.
        sa->addRange(sa->set, c, c + 1);
    }

    UChar32 start = bdp->indexes[L::IX_JG_START], limit = bdp->indexes[L::IX_JG_LIMIT];
    const uint8_t *jg = bdp->jgArray;
    // Starting from 0 treats the code points before the array as having no group. Groups 0, 3, 3,
    // 5 from start s add s+1 and s+3, and then the limit s+4.
    uint8_t prev = 0;
    while (start < limit) {
        uint8_t g = *jg++;
        if (g != prev) {
            sa->add(sa->set, start);
            prev = g;
        }
        ++start;
    }
    // A last run with a group ends at limit, where lookups fall back to no joining group.
    if (prev != 0) {
        sa->add(sa->set, limit);
    }
}

/* ------------------------------------------------------------------ */
/* Public queries on the built-in data                                 */
/* ------------------------------------------------------------------ */

U_CAPI UCharDirection U_EXPORT2 u_charDirection(UChar32 c) {
    return ubidi_getClass(&ubidi_props_singleton, c);
}

U_CAPI UBool U_EXPORT2 u_isMirrored(UChar32 c) { return ubidi_isMirrored(&ubidi_props_singleton, c); }

U_CAPI UChar32 U_EXPORT2 u_charMirror(UChar32 c) { return ubidi_getMirror(&ubidi_props_singleton, c); }
