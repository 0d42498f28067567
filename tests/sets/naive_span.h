// A naive reference of the set spans, independent of the library's span
// code: the text is cut into code points (U16_NEXT; U8_NEXT forward and
// U8_PREV backward, an ill-formed sequence being one U+FFFD), strings match
// where their units equal the text between two code point boundaries, and
// each condition is computed by its definition:
//   not contained: the first boundary where a contained code point or a
//                  string starts (backward: ends);
//   contained:     the farthest boundary that a split into elements reaches;
//   simple:        after each run of contained code points, the string that
//                  starts earliest (ends latest) and among those the longest.
#ifndef QELTEST_SETS_NAIVE_SPAN_H
#define QELTEST_SETS_NAIVE_SPAN_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "qel/utf16.h"
#include "qel/utf8.h"

namespace naive {

struct Model {
    std::set<int32_t> cps;
    std::vector<std::u16string> strings;  // two or more code points each
    bool contains(int32_t c) const { return cps.count(c) != 0; }
};

// Code point segmentation of a text: boundary positions and the code point
// of each piece (U+FFFD for ill-formed UTF-8).
struct Segments {
    std::vector<int32_t> bounds;  // bounds[0] = 0 ... bounds.back() = length
    std::vector<int32_t> cps;
    std::vector<bool> isBound;
};

inline Segments segment16(const std::u16string &s) {
    Segments g;
    int32_t n = (int32_t)s.size();
    g.isBound.assign(n + 1, false);
    int32_t i = 0;
    g.bounds.push_back(0);
    while (i < n) {
        UChar32 c;
        U16_NEXT(s.data(), i, n, c);
        g.cps.push_back(c);
        g.bounds.push_back(i);
    }
    for (int32_t b : g.bounds) g.isBound[b] = true;
    return g;
}

inline Segments segment8(const std::string &s, bool backward) {
    Segments g;
    int32_t n = (int32_t)s.size();
    g.isBound.assign(n + 1, false);
    const uint8_t *p = (const uint8_t *)s.data();
    if (!backward) {
        int32_t i = 0;
        g.bounds.push_back(0);
        while (i < n) {
            UChar32 c;
            U8_NEXT(p, i, n, c);
            g.cps.push_back(c < 0 ? 0xfffd : c);
            g.bounds.push_back(i);
        }
    } else {
        std::vector<int32_t> b;
        std::vector<int32_t> cps;
        int32_t i = n;
        b.push_back(n);
        while (i > 0) {
            UChar32 c;
            U8_PREV(p, 0, i, c);
            cps.push_back(c < 0 ? 0xfffd : c);
            b.push_back(i);
        }
        g.bounds.assign(b.rbegin(), b.rend());
        g.cps.assign(cps.rbegin(), cps.rend());
    }
    for (int32_t x : g.bounds) g.isBound[x] = true;
    return g;
}

// The text units as a generic sequence of ints (UTF-16 units or bytes).
template<typename Unit>
struct Text {
    std::basic_string<Unit> s;
    Segments g;
    std::vector<std::basic_string<Unit>> strings;  // the set's strings in this encoding

    // Whether string t matches at [p, p + len) between two boundaries.
    bool matchAt(const std::basic_string<Unit> &t, int32_t p) const {
        int32_t n = (int32_t)s.size();
        if (p < 0 || p + (int32_t)t.size() > n || !g.isBound[p] || !g.isBound[p + t.size()]) return false;
        return s.compare(p, t.size(), t) == 0;
    }
};

template<typename Unit>
int32_t spanFwd(const Text<Unit> &x, const Model &m, int condition) {
    const Segments &g = x.g;
    int32_t n = (int32_t)x.s.size();
    size_t segs = g.cps.size();
    // index of a boundary position
    std::vector<int32_t> segAt(n + 1, -1);
    for (size_t k = 0; k < segs; ++k) segAt[g.bounds[k]] = (int32_t)k;
    if (condition == 0) {
        for (size_t k = 0; k < segs; ++k) {
            int32_t p = g.bounds[k];
            if (m.contains(g.cps[k])) return p;
            for (const auto &t : x.strings)
                if (x.matchAt(t, p)) return p;
        }
        return n;
    }
    if (condition == 1) {
        std::vector<bool> reach(n + 1, false);
        reach[0] = true;
        int32_t best = 0;
        for (int32_t p = 0; p <= n; ++p) {
            if (!reach[p]) continue;
            best = p;
            if (p == n) break;
            int32_t k = segAt[p];
            if (m.contains(g.cps[k])) reach[g.bounds[k + 1]] = true;
            for (const auto &t : x.strings)
                if (x.matchAt(t, p)) reach[p + t.size()] = true;
        }
        return best;
    }
    // simple
    auto runEnd = [&](int32_t p) {
        while (p < n && m.contains(g.cps[segAt[p]])) p = g.bounds[segAt[p] + 1];
        return p;
    };
    int32_t runStart = 0;
    int32_t r = runEnd(0);
    if (r == n) return n;
    for (;;) {
        // Earliest start in [runStart, r], then the longest, ending at or after r.
        int32_t bestEnd = -1;
        for (int32_t q = runStart; q <= r && bestEnd < 0; ++q) {
            if (!g.isBound[q]) continue;
            for (const auto &t : x.strings) {
                int32_t e = q + (int32_t)t.size();
                if (e >= r && e > q && x.matchAt(t, q) && e > bestEnd) bestEnd = e;
            }
        }
        if (bestEnd < 0) return r;
        int32_t pos = bestEnd;
        if (pos == n) return n;
        // Strings right at pos, repeatedly.
        for (;;) {
            int32_t e2 = -1;
            for (const auto &t : x.strings) {
                int32_t e = pos + (int32_t)t.size();
                if (x.matchAt(t, pos) && e > e2) e2 = e;
            }
            if (e2 < 0) break;
            pos = e2;
            if (pos == n) return n;
        }
        int32_t r2 = runEnd(pos);
        if (r2 == n || r2 == pos) return r2;
        runStart = pos;
        r = r2;
    }
}

template<typename Unit>
int32_t spanBack(const Text<Unit> &x, const Model &m, int condition) {
    const Segments &g = x.g;
    int32_t n = (int32_t)x.s.size();
    size_t segs = g.cps.size();
    // segment that ends at a boundary position
    std::vector<int32_t> segEnding(n + 1, -1);
    for (size_t k = 0; k < segs; ++k) segEnding[g.bounds[k + 1]] = (int32_t)k;
    auto endsAt = [&](const std::basic_string<Unit> &t, int32_t e) { return x.matchAt(t, e - (int32_t)t.size()); };
    if (condition == 0) {
        for (size_t kk = segs; kk-- > 0;) {
            int32_t e = g.bounds[kk + 1];
            if (m.contains(g.cps[kk])) return e;
            for (const auto &t : x.strings)
                if (endsAt(t, e)) return e;
        }
        return 0;
    }
    if (condition == 1) {
        std::vector<bool> reach(n + 1, false);
        reach[n] = true;
        int32_t best = n;
        for (int32_t p = n; p >= 0; --p) {
            if (!reach[p]) continue;
            best = p;
            if (p == 0) break;
            int32_t k = segEnding[p];
            if (m.contains(g.cps[k])) reach[g.bounds[k]] = true;
            for (const auto &t : x.strings)
                if (endsAt(t, p)) reach[p - t.size()] = true;
        }
        return best;
    }
    auto runStartOf = [&](int32_t p) {
        while (p > 0 && m.contains(g.cps[segEnding[p]])) p = g.bounds[segEnding[p]];
        return p;
    };
    int32_t runEnd = n;
    int32_t r = runStartOf(n);
    if (r == 0) return 0;
    for (;;) {
        int32_t bestStart = -1;
        for (int32_t e = runEnd; e >= r && bestStart < 0; --e) {
            if (!g.isBound[e]) continue;
            for (const auto &t : x.strings) {
                int32_t q = e - (int32_t)t.size();
                if (q <= r && q < e && endsAt(t, e) && (bestStart < 0 || q < bestStart)) bestStart = q;
            }
        }
        if (bestStart < 0) return r;
        int32_t pos = bestStart;
        if (pos == 0) return 0;
        for (;;) {
            int32_t q2 = -1;
            for (const auto &t : x.strings) {
                int32_t q = pos - (int32_t)t.size();
                if (endsAt(t, pos) && (q2 < 0 || q < q2)) q2 = q;
            }
            if (q2 < 0) break;
            pos = q2;
            if (pos == 0) return 0;
        }
        int32_t r2 = runStartOf(pos);
        if (r2 == 0 || r2 == pos) return r2;
        runEnd = pos;
        r = r2;
    }
}

}  // namespace naive

#endif
