/*
 * Host tools only: writes a frozen UTrie2 as C++ source, so that built-in
 * property tables are constant data of the library and need no allocation
 * or loading at run time.
 *
 * Usage in a generator (linked with the static library):
 *
 *     UTrie2 *trie = utrie2_open(0, 0, &status);
 *     ... utrie2_set32 / utrie2_setRange32 ...
 *     utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &status);
 *     utrie2_writeSource(file, trie, "propsTrie", "static const");
 *
 * emits, for a 16-bit trie,
 *
 *     static const uint16_t propsTrie_index[<indexCount + valueCount>] = { ... };
 *     static const UTrie2 propsTrie = {
 *         propsTrie_index, propsTrie_index + <indexCount>, nullptr, ...
 *     };
 *
 * and for a 32-bit trie an index array <name>_index[<indexCount>] plus a
 * value array <name>_data32[<valueCount>]. The arrays always have internal
 * linkage; the trie object gets the qualifiers passed (for instance
 * "static const" for use in the same file, or "extern const" to define it
 * for other files, which then declare `extern const UTrie2 <name>;`). The
 * generated file must include "props/utrie2.h". The initializer lists the
 * UTrie2 fields in declaration order; the object has no serialized image
 * (utrie2_serialize and utrie2_clone refuse it, every lookup,
 * utrie2_enum and utrie2_cloneAsThawed work), no builder, and is never
 * closed.
 *
 * The output is deterministic: it depends only on the trie's contents.
 */
#ifndef QEL_UTRIE2_WRITER_H
#define QEL_UTRIE2_WRITER_H

#include <stdio.h>

#include "props/utrie2.h"

/**
 * Writes the values of an array as C source lines of up to perLine hex
 * numbers each. Returns false on a write error.
 */
template <typename T>
inline bool utrie2_writeSourceArray(FILE *f, const T *values, int32_t length, int32_t perLine) {
    for (int32_t i = 0; i < length; ++i) {
        if (i % perLine == 0 && fputs(i == 0 ? "    " : "\n    ", f) < 0) {
            return false;
        }
        if (fprintf(f, "0x%lx", (unsigned long)values[i]) < 0) {
            return false;
        }
        if (i + 1 < length && fputs(i % perLine == perLine - 1 ? "," : ", ", f) < 0) {
            return false;
        }
    }
    return fputs("\n", f) >= 0;
}

/**
 * Writes the frozen trie as constant arrays named <name>_index (and, for
 * 32-bit values, <name>_data32) and a UTrie2 object <name> declared with
 * qualifiers (e.g. "static const", "extern const"). Returns false for a
 * null or unfrozen trie, a null name, or a write error.
 */
inline bool utrie2_writeSource(FILE *f, const UTrie2 *trie, const char *name,
                               const char *qualifiers = "static const") {
    if (f == nullptr || trie == nullptr || !utrie2_isFrozen(trie) || name == nullptr ||
        trie->index16 == nullptr) {
        return false;
    }
    if (qualifiers == nullptr) {
        qualifiers = "";
    }
    bool is32 = trie->values32 != nullptr;
    int32_t index16Length = is32 ? trie->indexCount : trie->indexCount + trie->valueCount;

    if (fprintf(f, "static const uint16_t %s_index[%ld] = {\n", name, (long)index16Length) < 0 ||
        !utrie2_writeSourceArray(f, trie->index16, index16Length, 12) ||
        fputs("};\n\n", f) < 0) {
        return false;
    }
    if (is32 &&
        (fprintf(f, "static const uint32_t %s_data32[%ld] = {\n", name, (long)trie->valueCount) < 0 ||
         !utrie2_writeSourceArray(f, trie->values32, trie->valueCount, 8) ||
         fputs("};\n\n", f) < 0)) {
        return false;
    }

    char values16[160], values32[160];
    if (is32) {
        snprintf(values16, sizeof(values16), "nullptr");
        snprintf(values32, sizeof(values32), "%s_data32", name);
    } else {
        snprintf(values16, sizeof(values16), "%s_index + %ld", name, (long)trie->indexCount);
        snprintf(values32, sizeof(values32), "nullptr");
    }
    return fprintf(f,
                   "%s%sUTrie2 %s = {\n"
                   "    %s_index,\n"
                   "    %s,\n"
                   "    %s,\n"
                   "    %ld, %ld,  // indexCount, valueCount\n"
                   "    0x%lx, 0x%lx,  // nullIndex2Offset, nullDataOffset\n"
                   "    0x%lx, 0x%lx,  // initialValue, errorValue\n"
                   "    0x%lx, 0x%lx,  // highRangeStart, highRangeValueIndex\n"
                   "    nullptr, 0, FALSE,  // no serialized image\n"
                   "    nullptr  // frozen\n"
                   "};\n",
                   qualifiers, qualifiers[0] != 0 ? " " : "", name, name, values16, values32,
                   (long)trie->indexCount, (long)trie->valueCount,
                   (unsigned long)trie->nullIndex2Offset, (unsigned long)trie->nullDataOffset,
                   (unsigned long)trie->initialValue, (unsigned long)trie->errorValue,
                   (unsigned long)trie->highRangeStart,
                   (unsigned long)trie->highRangeValueIndex) >= 0;
}

#endif /* QEL_UTRIE2_WRITER_H */
