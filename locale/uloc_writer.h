/*
 * The output buffer of the identifier functions: writes what fits, counts
 * everything, so one pass both fills a caller's buffer and measures the
 * full result. Also tracks the run of '_' at the end of the logical
 * output, which canonicalization trims.
 */
#ifndef QEL_ULOC_WRITER_H
#define QEL_ULOC_WRITER_H

#include "qel/utypes.h"

namespace qel_locale {

struct CharWriter {
    char *buf;
    int32_t cap;
    int32_t len;
    int32_t trailingUnderscores;

    CharWriter(char *b, int32_t c) : buf(b), cap(b == nullptr || c < 0 ? 0 : c), len(0), trailingUnderscores(0) {}

    void put(char c) {
        if (len < cap) {
            buf[len] = c;
        }
        ++len;
        trailingUnderscores = c == '_' ? trailingUnderscores + 1 : 0;
    }
    void put(const char *s) {
        while (*s != 0) {
            put(*s++);
        }
    }
    void put(const char *s, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            put(s[i]);
        }
    }
    // Goes back to a shorter length (what was written past it is ignored).
    void truncate(int32_t newLength) {
        len = newLength;
        trailingUnderscores = 0;
        for (int32_t i = newLength - 1; i >= 0 && i < cap && buf[i] == '_'; --i) {
            ++trailingUnderscores;
        }
    }
    // The room left after what was written, for a nested writer.
    char *rest() const { return len < cap ? buf + len : nullptr; }
    int32_t restCapacity() const { return len < cap ? cap - len : 0; }
};

inline bool isTerminator(char c) { return c == 0 || c == '.' || c == '@'; }
inline bool isIDSeparator(char c) { return c == '_' || c == '-'; }
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + ('a' - 'A')) : c; }
inline char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - ('a' - 'A')) : c; }

}  // namespace qel_locale

#endif /* QEL_ULOC_WRITER_H */
