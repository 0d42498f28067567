/*
 * USetAdder: the record through which the property, normalization, name and
 * converter modules add code points, ranges and strings to a set without
 * depending on the set class. A producer calls only the functions that its
 * interface names; the set module fills the record for its own sets.
 */
#ifndef QEL_PROPS_USETADDER_H
#define QEL_PROPS_USETADDER_H

#include "qel/utypes.h"

/** An opaque set (UnicodeSet seen from the flat API). */
struct USet;
typedef struct USet USet;

typedef struct USetAdder {
    /** The target set. */
    USet *set;
    /** Adds code point c. */
    void (*add)(USet *set, UChar32 c);
    /** Adds the code points start..end, both inclusive. */
    void (*addRange)(USet *set, UChar32 start, UChar32 end);
    /** Adds a string of length units (-1: NUL-terminated). */
    void (*addString)(USet *set, const UChar *str, int32_t length);
    /** Removes code point c. */
    void (*remove)(USet *set, UChar32 c);
    /** Removes the code points start..end, both inclusive. */
    void (*removeRange)(USet *set, UChar32 start, UChar32 end);
} USetAdder;

#endif /* QEL_PROPS_USETADDER_H */
