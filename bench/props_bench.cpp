// General property lookups over a mixed-script text and over a sweep of all
// code points (argument 0 and 1), the library against
// utf8proc and libunistring in the same run: the general category of every
// code point, and further lookups (the letter test u_isalpha, and
// Alphabetic and the script against libunistring, which also has them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "qel/uchar.h"
#include "qel/uscript.h"

#if QEL_HAVE_UTF8PROC
#include <utf8proc.h>
#endif
#if QEL_HAVE_UNISTRING
#include <unictype.h>
#endif

namespace {

// About 64K code points: runs of Latin, Greek, Cyrillic, Arabic, Hebrew,
// Devanagari, Thai, Han, Hiragana, Hangul and supplementary characters,
// with spaces, digits and punctuation between words.
const std::vector<UChar32> &text() {
    static const std::vector<UChar32> t = [] {
        const UChar32 starts[] = {0x61, 0xe0, 0x3b1, 0x430, 0x627, 0x5d0, 0x915, 0xe01, 0x4e00, 0x3042, 0xac00, 0x1d400, 0x10400};
        const int spans[] = {26, 30, 25, 32, 26, 27, 36, 46, 20000, 80, 11000, 52, 40};
        std::vector<UChar32> v;
        uint32_t seed = 12345;
        while (v.size() < 65536) {
            for (size_t s = 0; s < sizeof starts / sizeof starts[0]; ++s) {
                for (int w = 0; w < 4; ++w) {
                    int len = 2 + static_cast<int>((seed >> 16) % 7);
                    for (int i = 0; i < len; ++i) {
                        seed = seed * 1103515245u + 12345u;
                        v.push_back(starts[s] + static_cast<UChar32>((seed >> 8) % static_cast<uint32_t>(spans[s])));
                    }
                    v.push_back((seed & 7) == 0 ? 0x2c : (seed & 7) == 1 ? 0x31 : 0x20);
                }
            }
        }
        return v;
    }();
    return t;
}

// Every code point once, in order: the sweep of the whole code space, where
// most lookups land in the supplementary planes and in unassigned blocks.
const std::vector<UChar32> &sweep() {
    static const std::vector<UChar32> t = [] {
        std::vector<UChar32> v;
        for (UChar32 c = 0; c <= 0x10ffff; ++c) v.push_back(c);
        return v;
    }();
    return t;
}

// Argument 0: the mixed-script text; 1: the sweep of all code points.
const std::vector<UChar32> &input(const benchmark::State &state) { return state.range(0) == 0 ? text() : sweep(); }

void BM_qel_charType(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : t) sum += static_cast<uint32_t>(u_charType(c));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_qel_charType)->Arg(0)->Arg(1);

void BM_qel_isalpha(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : t) sum += u_isalpha(c) != 0;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_qel_isalpha)->Arg(0)->Arg(1);

void BM_qel_alphabetic(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : t) sum += u_isUAlphabetic(c) != 0;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_qel_alphabetic)->Arg(0)->Arg(1);

void BM_qel_script(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uint32_t sum = 0;
        UErrorCode e = U_ZERO_ERROR;
        for (UChar32 c : t) sum += static_cast<uint32_t>(uscript_getScript(c, &e));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_qel_script)->Arg(0)->Arg(1);

#if QEL_HAVE_UTF8PROC
void BM_utf8proc_category(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : t) sum += static_cast<uint32_t>(utf8proc_get_property(c)->category);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_utf8proc_category)->Arg(0)->Arg(1);

void BM_utf8proc_isalpha(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : t) {
            int cat = utf8proc_get_property(c)->category;
            sum += cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_LO;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_utf8proc_isalpha)->Arg(0)->Arg(1);
#endif

#if QEL_HAVE_UNISTRING
void BM_unistring_category(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : t) sum += uc_general_category(static_cast<ucs4_t>(c)).bitmask;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_unistring_category)->Arg(0)->Arg(1);

void BM_unistring_isalpha(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : t) sum += uc_is_alpha(static_cast<ucs4_t>(c));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_unistring_isalpha)->Arg(0)->Arg(1);

void BM_unistring_alphabetic(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : t) sum += uc_is_property_alphabetic(static_cast<ucs4_t>(c));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_unistring_alphabetic)->Arg(0)->Arg(1);

void BM_unistring_script(benchmark::State &state) {
    const std::vector<UChar32> &t = input(state);
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (UChar32 c : t) sum += reinterpret_cast<uintptr_t>(uc_script(static_cast<ucs4_t>(c)));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_unistring_script)->Arg(0)->Arg(1);
#endif

}  // namespace

BENCHMARK_MAIN();
