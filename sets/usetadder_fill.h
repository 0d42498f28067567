/*
 * Filling a USetAdder for a set: the property, normalization and converter
 * modules add their start points, ranges and strings through it.
 */
#ifndef QEL_SETS_USETADDER_FILL_H
#define QEL_SETS_USETADDER_FILL_H

#include "props/usetadder.h"
#include "qel/uset.h"

/**
 * Makes sa add to set: add, addRange and addString always (the string is
 * wrapped without copying; the set copies what it keeps); remove and
 * removeRange only withRemove, else they stay null.
 */
U_CFUNC void uprv_fillSetAdder(USetAdder *sa, USet *set, UBool withRemove);

#endif
