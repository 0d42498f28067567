// Helpers shared by the fuzz targets: the invariant check, reading the
// input as a program of choices or as UTF-16/UTF-32 units, exact-size
// copies for the bounds checks, and small reference decoders.
#ifndef QEL_FUZZ_SUPPORT_H
#define QEL_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qel/utf16.h"
#include "qel/utypes.h"

namespace qelfuzz {

// A broken invariant aborts, which libFuzzer reports as a crash and keeps
// the input; the message names the condition and the line.
[[noreturn]] inline void fail(const char *file, int line, const char *what) {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition)                                  \
    do {                                                       \
        if (!(condition)) {                                    \
            ::qelfuzz::fail(__FILE__, __LINE__, #condition);   \
        }                                                      \
    } while (0)

// The input as a stream of choices; past the end every read gives 0, so a
// program of any length is complete.
struct Input {
    const uint8_t *p;
    size_t n;

    Input(const uint8_t *data, size_t size) : p(data), n(size) {}
    bool empty() const { return n == 0; }
    uint8_t byte() {
        if (n == 0) {
            return 0;
        }
        --n;
        return *p++;
    }
    uint16_t u16() {
        uint16_t lo = byte();
        return (uint16_t)(lo | (uint16_t)(byte() << 8));
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | ((uint32_t)u16() << 16);
    }
    // One of count choices.
    uint32_t below(uint32_t count) { return count == 0 ? 0 : byte() % count; }
    // An index or length as callers pass them: mostly inside 0..len, often
    // the extremes a failed search or a "to the end" default gives
    // (-1, INT32_MAX), and sometimes anything.
    int32_t index(int32_t len) {
        switch (byte() % 16) {
        case 0: return INT32_MIN;
        case 1: return INT32_MIN + 1;
        case 2: return -2;
        case 3: return -1;
        case 4: return len;
        case 5: return len + 1;
        case 6: return INT32_MAX - 1;
        case 7: return INT32_MAX;
        case 8: return (int32_t)u32();
        default: return (int32_t)(byte() % ((uint32_t)len + 2));  // 0..len+1
        }
    }
    // The rest of the input.
    std::vector<uint8_t> rest() {
        std::vector<uint8_t> r(p, p + n);
        p += n;
        n = 0;
        return r;
    }
};

// The input's bytes as UTF-16 units (pairs of bytes, host order; an odd
// last byte is dropped) and as UTF-32 units.
inline std::vector<UChar> asUnits16(const uint8_t *data, size_t size) {
    std::vector<UChar> u(size / 2);
    if (!u.empty()) {
        std::memcpy(u.data(), data, u.size() * 2);
    }
    return u;
}
inline std::vector<UChar32> asUnits32(const uint8_t *data, size_t size) {
    std::vector<UChar32> u(size / 4);
    if (!u.empty()) {
        std::memcpy(u.data(), data, u.size() * 4);
    }
    return u;
}

// Compares n units; unlike memcmp it takes null pointers for n == 0.
template <typename T>
inline bool sameUnits(const T *a, const T *b, size_t n) {
    return n == 0 || std::memcmp(a, b, n * sizeof(T)) == 0;
}

// An exact-size heap copy: ASan reports the first byte read past its end,
// which the fuzzer's own buffer (often larger) would hide. malloc aligns it
// as a mapped file would be.
class ExactCopy {
public:
    ExactCopy(const void *data, size_t size)
        : bytes_(static_cast<uint8_t *>(std::malloc(size > 0 ? size : 1))), size_(size) {
        if (size > 0) {
            std::memcpy(bytes_, data, size);
        }
    }
    ~ExactCopy() { std::free(bytes_); }
    ExactCopy(const ExactCopy &) = delete;
    ExactCopy &operator=(const ExactCopy &) = delete;
    uint8_t *data() { return bytes_; }
    size_t size() const { return size_; }

private:
    uint8_t *bytes_;
    size_t size_;
};

// UTF-16 well-formedness: no unpaired surrogate.
inline bool wellFormed16(const UChar *s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (U16_IS_LEAD(s[i]) && i + 1 < n && U16_IS_TRAIL(s[i + 1])) {
            ++i;
        } else if (U16_IS_SURROGATE(s[i])) {
            return false;
        }
    }
    return true;
}

// The code points of UTF-16 text: a lead followed by a trail joins, every
// other unit (an unpaired surrogate too) stands for itself.
inline std::vector<UChar32> codePoints16(const std::u16string &s) {
    std::vector<UChar32> cps;
    for (size_t i = 0; i < s.size(); ++i) {
        UChar32 c = s[i];
        if (U16_IS_LEAD(c) && i + 1 < s.size() && U16_IS_TRAIL(s[i + 1])) {
            c = U16_GET_SUPPLEMENTARY(c, s[i + 1]);
            ++i;
        }
        cps.push_back(c);
    }
    return cps;
}

// Appends a code point as UTF-16.
inline void append16(std::u16string &s, UChar32 c) {
    if (c <= 0xffff) {
        s.push_back((char16_t)c);
    } else {
        s.push_back((char16_t)U16_LEAD(c));
        s.push_back((char16_t)U16_TRAIL(c));
    }
}

// The string search rule of u_strFindFirst/u_strFindLast (and so of
// UnicodeString::indexOf over a range): the first or last position where
// sub occurs in t, except where the match would split a surrogate pair of
// t (sub starts with a trail unit just after a lead, or ends with a lead
// unit just before a trail). An empty sub matches at 0. -1: no match.
inline bool matchSplitsPair(const std::u16string &t, const std::u16string &sub, size_t p) {
    size_t n = sub.size();
    return (U16_IS_TRAIL(sub[0]) && p > 0 && U16_IS_LEAD(t[p - 1])) ||
           (U16_IS_LEAD(sub[n - 1]) && p + n < t.size() && U16_IS_TRAIL(t[p + n]));
}
inline int32_t findFirstModel(const std::u16string &t, const std::u16string &sub) {
    if (sub.empty()) {
        return 0;
    }
    for (size_t p = 0; p + sub.size() <= t.size(); ++p) {
        if (t.compare(p, sub.size(), sub) == 0 && !matchSplitsPair(t, sub, p)) {
            return (int32_t)p;
        }
    }
    return -1;
}
inline int32_t findLastModel(const std::u16string &t, const std::u16string &sub) {
    if (sub.empty()) {
        return 0;
    }
    for (size_t p = t.size() + 1; p-- > 0;) {
        if (p + sub.size() <= t.size() && t.compare(p, sub.size(), sub) == 0 &&
            !matchSplitsPair(t, sub, p)) {
            return (int32_t)p;
        }
    }
    return -1;
}

}  // namespace qelfuzz

#endif  // QEL_FUZZ_SUPPORT_H
