/*
 * The legacy normalization modes (UNormalizationMode) and the lookups of
 * the older normalization interface that are built on the Normalizer2
 * data: the per-character quick check of a mode and the FCD trie that a
 * sibling library reads directly.
 */
#ifndef QEL_UNORM_H
#define QEL_UNORM_H

#include "qel/utypes.h"
#include "qel/unorm2.h"

/** A normalization form of the legacy interface. */
typedef enum UNormalizationMode {
    /** No normalization: the text is left as it is. */
    UNORM_NONE = 1,
    /** Canonical decomposition. */
    UNORM_NFD = 2,
    /** Compatibility decomposition. */
    UNORM_NFKD = 3,
    /** Canonical decomposition followed by canonical composition. */
    UNORM_NFC = 4,
    /** The default mode: NFC. */
    UNORM_DEFAULT = UNORM_NFC,
    /** Compatibility decomposition followed by canonical composition. */
    UNORM_NFKC = 5,
    /** The FCD form: each character's decomposition in canonical order with its neighbours. */
    UNORM_FCD = 6,
    /** One more than the highest mode. */
    UNORM_MODE_COUNT
} UNormalizationMode;

/**
 * The quick check value of the single code point c in mode: for NFD, NFKD,
 * NFC and NFKC yes, no or (composing forms only) maybe, as the character
 * would be judged alone; UNORM_MAYBE when the mode's data cannot be
 * loaded; UNORM_YES for every other mode (none, FCD and values outside the
 * enumeration).
 */
U_CAPI UNormalizationCheckResult U_EXPORT2 unorm_getQuickCheck(UChar32 c, UNormalizationMode mode);

/**
 * The index array of the FCD trie of the canonical ("nfc") data, for
 * readers that look up FCD values directly: a frozen 16-bit code point
 * trie whose values (lccc << 8 | tccc) follow its index, shared and valid
 * until u_cleanup. Each lead surrogate code unit holds the OR of the values
 * of its 1024 supplementary code points (0x100 | low byte when above 0xFF),
 * so a value of 0 lets a reader skip a whole surrogate pair. Stores in
 * *pFCDHighStart the first code point from which every value is the same
 * (pFCDHighStart may be null). Returns null with a failure in *pErrorCode
 * when the data cannot be loaded.
 */
U_CAPI const uint16_t *U_EXPORT2 unorm_getFCDTrieIndex(UChar32 *pFCDHighStart, UErrorCode *pErrorCode);

#endif /* QEL_UNORM_H */
