// Set spans over real text: the frozen set (BMPSet tables) and the unfrozen
// set (binary search in the inversion list per code point) against a
// simple inversion-list binary search written here (std::upper_bound per
// code point), in UTF-16 and UTF-8. Each iteration cuts the whole text into
// alternating runs of letters and non-letters (span contained, span not
// contained), as a tokenizer does. Throughput is in UTF-8 bytes per second.
//
// Text: the translated messages of the gettext catalogs under
// /usr/share/locale (real text; Latin: de, fr, es, it, pt, nl, pl, cs;
// CJK: zh_CN, zh_TW, ja, ko; mixed: every language), up to 3 MiB each,
// each message once. Without catalogs, the Latin text falls back to the
// Unicode NamesList and the others to the Thai word list.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "qel/uchar.h"
#include "qel/uniset.h"
#include "qel/ustring.h"
#include "qel/utf16.h"
#include "qel/utf8.h"

#ifndef QEL_BENCH_REFDATA
#define QEL_BENCH_REFDATA "refdata"
#endif

namespace {

constexpr size_t kMaxText = 3u << 20;

// The catalog messages of the given languages (all when empty), cut to at
// most kMaxText bytes at a character boundary.
std::string catalogText(const std::vector<std::string> &langs) {
    std::string text = qelbench::catalogText(langs, kMaxText);
    if (text.size() > kMaxText) text.resize(kMaxText);
    while (!text.empty() && U8_IS_TRAIL((uint8_t)text.back())) text.pop_back();
    if (!text.empty() && (uint8_t)text.back() >= 0xc0) text.pop_back();
    return text;
}

enum Kind { kLatin, kCjk, kMixed };

const std::string &text8(Kind kind) {
    static std::string cache[3];
    std::string &s = cache[kind];
    if (!s.empty()) return s;
    switch (kind) {
    case kLatin: s = catalogText({"de", "fr", "es", "it", "pt", "nl", "pl", "cs"}); break;
    case kCjk: s = catalogText({"zh_CN", "zh_TW", "ja", "ko"}); break;
    default: s = catalogText({}); break;
    }
    if (s.size() < 65536) {
        s = qelbench::readFile(kind == kLatin ? QEL_BENCH_REFDATA "/ucd/5.2.0/NamesList.txt" : QEL_BENCH_REFDATA "/thai/words.txt");
    }
    return s;
}

const std::u16string &text16(Kind kind) {
    static std::u16string cache[3];
    std::u16string &s = cache[kind];
    if (!s.empty()) return s;
    const std::string &t = text8(kind);
    s.resize(t.size() + 1);
    int32_t len = 0;
    UErrorCode ec = U_ZERO_ERROR;
    u_strFromUTF8WithSub((UChar *)&s[0], (int32_t)s.size(), &len, t.data(), (int32_t)t.size(), 0xfffd, nullptr, &ec);
    s.resize((size_t)len);
    return s;
}

// Letters (general category L), a typical tokenizer set of ~400 ranges.
const qel::UnicodeSet &letters(bool frozen) {
    static qel::UnicodeSet sets[2];
    static bool built = false;
    if (!built) {
        for (UChar32 c = 0; c <= 0x10ffff; ++c) {
            int8_t t = u_charType(c);
            if (t >= U_UPPERCASE_LETTER && t <= U_OTHER_LETTER) sets[0].add(c);
        }
        sets[1] = sets[0];
        sets[1].freeze();
        built = true;
    }
    return sets[frozen ? 1 : 0];
}

// The simple reference: the inversion list and a binary search per code point.
struct SimpleSet {
    std::vector<int32_t> list;
    explicit SimpleSet(const qel::UnicodeSet &set) {
        for (int32_t i = 0; i < set.getRangeCount(); ++i) {
            list.push_back(set.getRangeStart(i));
            list.push_back(set.getRangeEnd(i) + 1);
        }
    }
    bool contains(int32_t c) const {
        return ((std::upper_bound(list.begin(), list.end(), c) - list.begin()) & 1) != 0;
    }
    int32_t span16(const UChar *s, int32_t length, bool want) const {
        int32_t i = 0, prev = 0;
        while (i < length) {
            UChar32 c;
            U16_NEXT(s, i, length, c);
            if (contains(c) != want) return prev;
            prev = i;
        }
        return length;
    }
    int32_t span8(const uint8_t *s, int32_t length, bool want) const {
        int32_t i = 0, prev = 0;
        while (i < length) {
            UChar32 c;
            U8_NEXT(s, i, length, c);
            if (contains(c < 0 ? 0xfffd : c) != want) return prev;
            prev = i;
        }
        return length;
    }
};

template<typename SpanFn>
int64_t tokenize(int32_t length, SpanFn span) {
    int64_t tokens = 0;
    bool want = true;
    for (int32_t pos = 0; pos < length;) {
        pos += span(pos, want);
        want = !want;
        ++tokens;
    }
    return tokens;
}

void reportBytes(benchmark::State &state, Kind kind) {
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text8(kind).size());
    state.counters["MiB"] = (double)text8(kind).size() / (1 << 20);
}

void BM_Set16(benchmark::State &state, Kind kind, bool frozen) {
    const qel::UnicodeSet &set = letters(frozen);
    const std::u16string &t = text16(kind);
    const UChar *s = (const UChar *)t.data();
    int32_t n = (int32_t)t.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tokenize(n, [&](int32_t pos, bool want) {
            return set.span(s + pos, n - pos, want ? USET_SPAN_CONTAINED : USET_SPAN_NOT_CONTAINED);
        }));
    }
    reportBytes(state, kind);
}

void BM_Simple16(benchmark::State &state, Kind kind) {
    SimpleSet set(letters(false));
    const std::u16string &t = text16(kind);
    const UChar *s = (const UChar *)t.data();
    int32_t n = (int32_t)t.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tokenize(n, [&](int32_t pos, bool want) { return set.span16(s + pos, n - pos, want); }));
    }
    reportBytes(state, kind);
}

void BM_Set8(benchmark::State &state, Kind kind, bool frozen) {
    const qel::UnicodeSet &set = letters(frozen);
    const std::string &t = text8(kind);
    const char *s = t.data();
    int32_t n = (int32_t)t.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tokenize(n, [&](int32_t pos, bool want) {
            return set.spanUTF8(s + pos, n - pos, want ? USET_SPAN_CONTAINED : USET_SPAN_NOT_CONTAINED);
        }));
    }
    reportBytes(state, kind);
}

void BM_Simple8(benchmark::State &state, Kind kind) {
    SimpleSet set(letters(false));
    const std::string &t = text8(kind);
    const uint8_t *s = (const uint8_t *)t.data();
    int32_t n = (int32_t)t.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tokenize(n, [&](int32_t pos, bool want) { return set.span8(s + pos, n - pos, want); }));
    }
    reportBytes(state, kind);
}

#define QEL_SET_BENCHES(kind, name)                                             \
    BENCHMARK_CAPTURE(BM_Set16, name##_frozen, kind, true);                     \
    BENCHMARK_CAPTURE(BM_Set16, name##_unfrozen, kind, false);                  \
    BENCHMARK_CAPTURE(BM_Simple16, name##_binary_search, kind);                 \
    BENCHMARK_CAPTURE(BM_Set8, name##_utf8_frozen, kind, true);                 \
    BENCHMARK_CAPTURE(BM_Set8, name##_utf8_unfrozen, kind, false);              \
    BENCHMARK_CAPTURE(BM_Simple8, name##_utf8_binary_search, kind)

QEL_SET_BENCHES(kLatin, latin);
QEL_SET_BENCHES(kCjk, cjk);
QEL_SET_BENCHES(kMixed, mixed);

}  // namespace

BENCHMARK_MAIN();
