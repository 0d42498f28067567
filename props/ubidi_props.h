/*
 * Built-in bidi character properties (UAX #9 Bidi_Class, Bidi_Mirrored and
 * Bidi_Mirroring_Glyph, Bidi_Control, Join_Control, and the Joining_Type and
 * Joining_Group of ArabicShaping.txt), generated from the Unicode Character
 * Database 5.2.0 by tools/ucd/genbidiprops into
 * props/generated/ubidi_props_data.h. The bidi algorithm, Arabic shaping
 * and the generic property queries read them through these functions; the
 * public u_charDirection, u_isMirrored and u_charMirror (uchar.h) use the
 * built-in object.
 */
#ifndef QEL_PROPS_UBIDI_PROPS_H
#define QEL_PROPS_UBIDI_PROPS_H

#include "props/usetadder.h"
#include "props/utrie2.h"
#include "qel/uchar.h"
#include "qel/utypes.h"

/** A set of bidi property data: the built-in one or an allocated one. */
struct UBiDiProps {
    const void *mem;         /**< data handle; null for the built-in data */
    const int32_t *indexes;  /**< 16 words, see props/ubidi_props_layout.h */
    const uint32_t *mirrors; /**< sorted mirror entries */
    const uint8_t *jgArray;  /**< joining groups from indexes[4] to indexes[5] */
    const UTrie2 *trie;      /**< frozen 16-bit trie of property values */
    uint8_t formatVersion[4];
    const uint8_t *classLow; /**< Bidi_Class of U+0000..U+07FF, or null */
};
typedef struct UBiDiProps UBiDiProps;

/** The built-in bidi properties, or null when *pErrorCode is a failure. */
U_CAPI const UBiDiProps *U_EXPORT2 ubidi_getSingleton(UErrorCode *pErrorCode);

/** Frees an allocated properties object; null and the built-in one are ignored. */
U_CAPI void U_EXPORT2 ubidi_closeProps(UBiDiProps *bdp);

/** The highest value of Bidi_Class, Joining_Group or Joining_Type; -1 otherwise. */
U_CAPI int32_t U_EXPORT2 ubidi_getMaxValue(const UBiDiProps *bdp, UProperty which);

/** The Bidi_Class of c. */
U_CAPI UCharDirection U_EXPORT2 ubidi_getClass(const UBiDiProps *bdp, UChar32 c);

/** Whether c is Bidi_Mirrored. */
U_CAPI UBool U_EXPORT2 ubidi_isMirrored(const UBiDiProps *bdp, UChar32 c);

/** The Bidi_Mirroring_Glyph of c, or c when it has none. */
U_CAPI UChar32 U_EXPORT2 ubidi_getMirror(const UBiDiProps *bdp, UChar32 c);

/** Whether c is Bidi_Control. */
U_CAPI UBool U_EXPORT2 ubidi_isBidiControl(const UBiDiProps *bdp, UChar32 c);

/** Whether c is Join_Control. */
U_CAPI UBool U_EXPORT2 ubidi_isJoinControl(const UBiDiProps *bdp, UChar32 c);

/** The Joining_Type of c (UJoiningType). */
U_CAPI UJoiningType U_EXPORT2 ubidi_getJoiningType(const UBiDiProps *bdp, UChar32 c);

/** The Joining_Group of c (UJoiningGroup). */
U_CAPI UJoiningGroup U_EXPORT2 ubidi_getJoiningGroup(const UBiDiProps *bdp, UChar32 c);

/**
 * Adds through sa the first code point of every range of equal bidi
 * properties: the trie's ranges, each mirror entry and the code point after
 * it, and the changes of joining group.
 */
U_CAPI void U_EXPORT2 ubidi_addPropertyStarts(const UBiDiProps *bdp, const USetAdder *sa, UErrorCode *pErrorCode);

#endif /* QEL_PROPS_UBIDI_PROPS_H */
