/*
 * Internal interface of the character names (props/unames.cpp): the
 * longest name, the characters that occur in names (for name patterns of
 * sets) and the swap function of the data item unames.qel.
 */
#ifndef QEL_PROPS_UNAMES_H
#define QEL_PROPS_UNAMES_H

#include "data/udataswp.h"
#include "props/usetadder.h"
#include "qel/uchar.h"

/**
 * The length of the longest name of any choice (stored, algorithmic or
 * extended), computed once; 0 when the names data cannot be loaded.
 */
U_CAPI int32_t U_EXPORT2 uprv_getMaxCharNameLength(void);

/**
 * Adds every character that occurs in any name (widened to UTF-16) to the
 * set through sa->add. Nothing when the names data cannot be loaded.
 */
U_CAPI void U_EXPORT2 uprv_getCharNameCharacters(const USetAdder *sa);

/**
 * Swaps unames.qel (format "unam" 1) under the conventions of the data
 * swappers: length -1 measures; in place is allowed. Between character
 * families the literal name bytes are converted and the token bytes
 * renumbered.
 */
U_CAPI int32_t U_EXPORT2 uchar_swapNames(const UDataSwapper *ds, const void *inData, int32_t length,
                                         void *outData, UErrorCode *pErrorCode);

#endif /* QEL_PROPS_UNAMES_H */
