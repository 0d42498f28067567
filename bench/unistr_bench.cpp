// UnicodeString against std::u16string (the standard library's UTF-16
// string, the peer every C++ caller has): appending units, copying short
// and long strings (copy on write against deep copy), substring search and
// comparison.

#include <benchmark/benchmark.h>

#include <string>

#include "qel/unistr.h"

using qel::UnicodeString;

namespace {

// Each benchmark on UnicodeString has a twin that runs the same operation on std::u16string with
// equal input, so results are read in pairs. The BENCHMARK lines register the functions during
// static initialization, and BENCHMARK_MAIN at the end runs them. The long cases share kLong, 1000
// units cycling through a to z.
const std::u16string kLong = [] {
    std::u16string s;
    for (int i = 0; i < 1000; ++i) s.push_back((char16_t)(u'a' + i % 26));
    return s;
}();

void BM_AppendUnits_qel(benchmark::State &state) {
    for (auto _ : state) {
        UnicodeString s;
        // i & 15 keeps the units within a to p. The string starts empty in each pass and nothing
        // is reserved, so buffer growth is part of the time.
        for (int i = 0; i < 1000; ++i) s.append((UChar)(u'a' + (i & 15)));
        benchmark::DoNotOptimize(s.length());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AppendUnits_qel);

void BM_AppendUnits_u16string(benchmark::State &state) {
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < 1000; ++i) s.push_back((char16_t)(u'a' + (i & 15)));
        benchmark::DoNotOptimize(s.size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AppendUnits_u16string);

void BM_CopyShort_qel(benchmark::State &state) {
    // Built outside the loop, so the time covers only making and destroying the copy of these 13
    // units.
    UnicodeString src(u"thirteen unit");
    for (auto _ : state) {
        UnicodeString copy(src);
        benchmark::DoNotOptimize(copy.getBuffer());
    }
}
BENCHMARK(BM_CopyShort_qel);

void BM_CopyShort_u16string(benchmark::State &state) {
    std::u16string src(u"thirteen unit");
    for (auto _ : state) {
        std::u16string copy(src);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyShort_u16string);

void BM_CopyLong_qel(benchmark::State &state) {
    UnicodeString src(kLong.data(), (int32_t)kLong.size());
    for (auto _ : state) {
        UnicodeString copy(src);  // one atomic increment
        benchmark::DoNotOptimize(copy.getBuffer());
    }
}
BENCHMARK(BM_CopyLong_qel);

void BM_CopyLong_u16string(benchmark::State &state) {
    for (auto _ : state) {
        std::u16string copy(kLong);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyLong_u16string);

void BM_IndexOf_qel(benchmark::State &state) {
    UnicodeString hay(kLong.data(), (int32_t)kLong.size());
    // In kLong an n is followed by o, so "ne" occurs nowhere before this tail: the match is at
    // index 1000 of 1006 units, and the search has to cross the whole text.
    hay.append(u"needle", 6);
    UnicodeString needle(u"needle");
    for (auto _ : state) benchmark::DoNotOptimize(hay.indexOf(needle));
    state.SetBytesProcessed(state.iterations() * (int64_t)hay.length() * 2);
}
BENCHMARK(BM_IndexOf_qel);

void BM_IndexOf_u16string(benchmark::State &state) {
    std::u16string hay = kLong + u"needle";
    std::u16string needle(u"needle");
    for (auto _ : state) benchmark::DoNotOptimize(hay.find(needle));
    state.SetBytesProcessed(state.iterations() * (int64_t)hay.size() * 2);
}
BENCHMARK(BM_IndexOf_u16string);

void BM_Compare_qel(benchmark::State &state) {
    // Both are built from the raw units; making b a copy of a would let them share one buffer.
    // Equal contents leave no early mismatch to stop at.
    UnicodeString a(kLong.data(), (int32_t)kLong.size()), b(kLong.data(), (int32_t)kLong.size());
    for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
    // Counts one operand only, 2000 bytes per comparison, as the u16string twin does.
    state.SetBytesProcessed(state.iterations() * (int64_t)kLong.size() * 2);
}
BENCHMARK(BM_Compare_qel);

void BM_Compare_u16string(benchmark::State &state) {
    std::u16string a(kLong), b(kLong);
    for (auto _ : state) benchmark::DoNotOptimize(a.compare(b));
    state.SetBytesProcessed(state.iterations() * (int64_t)kLong.size() * 2);
}
BENCHMARK(BM_Compare_u16string);

}  // namespace

BENCHMARK_MAIN();
