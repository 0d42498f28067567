/*
 * The code path of the UTF-8 <-> UTF-16 transformations: chosen once per
 * process from the processor (AVX2 when it has it, else SSSE3, else SSE2
 * on x86-64, else scalar), or forced with the environment variable
 * QEL_UTF_PATH (scalar, sse2, ssse3 or avx2; a path the processor lacks
 * falls back to the best one it has). Every path gives the same results.
 * SSSE3 adds byte shuffles (pshufb) to SSE2: the pair-table validation of
 * the counting phase and the shuffled compaction of converted units.
 */
#ifndef QEL_UTFPATH_H
#define QEL_UTFPATH_H

#include "qel/utypes.h"

U_NAMESPACE_BEGIN

enum UtfPath { UTF_PATH_SCALAR, UTF_PATH_SSE2, UTF_PATH_SSSE3, UTF_PATH_AVX2 };

/* The path this process takes (read once, then constant). */
UtfPath utfTransformPath();

U_NAMESPACE_END

#endif /* QEL_UTFPATH_H */
