// General property lookups, the library against utf8proc and libunistring
// in the same run: the general category of every code point, the letter
// test (u_isalpha) and the punctuation test (u_ispunct; utf8proc's from its
// category, libunistring's own), and Alphabetic and the script against
// libunistring, which also has them.
//
// Inputs (the benchmark argument, named in the label): the code points of
// up to 2 MiB of real translated text per language (the gettext catalogs
// on this machine, bench/corpus.h, not repeated) for the languages of the
// UTF benchmark, one text of every language mixed, a generated mixed-script
// text of 64K code points, and a sweep of all code points in order.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/corpus.h"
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

constexpr size_t kCorpusBytes = 2u << 20;

struct Corpus {
    const char *name;
    std::vector<std::string> langs;  // empty: every language
};

const Corpus kCorpora[] = {
    {"fr", {"fr"}}, {"de", {"de"}}, {"pl", {"pl"}}, {"tr", {"tr"}}, {"vi", {"vi"}},       {"ru", {"ru"}},
    {"uk", {"uk"}}, {"el", {"el"}}, {"ar", {"ar"}}, {"he", {"he"}}, {"fa", {"fa"}},       {"hi", {"hi"}},
    {"th", {"th"}}, {"ka", {"ka"}}, {"ja", {"ja"}}, {"zh_CN", {"zh_CN"}}, {"ko", {"ko"}}, {"mixed", {}},
};
constexpr int kCorpusCount = int(sizeof kCorpora / sizeof kCorpora[0]);
// The arguments after the corpora.
constexpr int kGenerated = kCorpusCount, kSweep = kCorpusCount + 1;

const std::vector<UChar32> &corpus(int k) {
    static std::vector<std::vector<UChar32>> texts(kCorpusCount);
    static std::vector<bool> built(kCorpusCount);
    if (!built[size_t(k)]) {
        texts[size_t(k)] = qelbench::codePoints(qelbench::catalogText(kCorpora[k].langs, kCorpusBytes));
        built[size_t(k)] = true;
    }
    return texts[size_t(k)];
}

// The input of the benchmark's argument, labelled; null (and the
// benchmark skipped) when there is no catalog text for the corpus.
const std::vector<UChar32> *input(benchmark::State &state) {
    const int k = int(state.range(0));
    const std::vector<UChar32> *t;
    if (k == kGenerated) {
        t = &text();
        state.SetLabel("generated");
    } else if (k == kSweep) {
        t = &sweep();
        state.SetLabel("sweep");
    } else {
        t = &corpus(k);
        state.SetLabel(kCorpora[k].name);
    }
    if (t->empty()) {
        state.SkipWithError("no catalog text for this corpus");
        return nullptr;
    }
    return t;
}

// Runs lookup on every code point of the input, summing the results.
template <typename Lookup>
void run(benchmark::State &state, Lookup lookup) {
    const std::vector<UChar32> *t = input(state);
    if (t == nullptr) return;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : *t) sum += lookup(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t->size()));
}

void inputs(benchmark::internal::Benchmark *b) {
    for (int k = 0; k <= kSweep; ++k) b->Arg(k);
}

void BM_qel_charType(benchmark::State &state) {
    run(state, [](UChar32 c) { return static_cast<uint32_t>(u_charType(c)); });
}
BENCHMARK(BM_qel_charType)->Apply(inputs);

void BM_qel_isalpha(benchmark::State &state) {
    run(state, [](UChar32 c) { return static_cast<uint32_t>(u_isalpha(c) != 0); });
}
BENCHMARK(BM_qel_isalpha)->Apply(inputs);

void BM_qel_ispunct(benchmark::State &state) {
    run(state, [](UChar32 c) { return static_cast<uint32_t>(u_ispunct(c) != 0); });
}
BENCHMARK(BM_qel_ispunct)->Apply(inputs);

void BM_qel_alphabetic(benchmark::State &state) {
    run(state, [](UChar32 c) { return static_cast<uint32_t>(u_isUAlphabetic(c) != 0); });
}
BENCHMARK(BM_qel_alphabetic)->Apply(inputs);

void BM_qel_script(benchmark::State &state) {
    UErrorCode e = U_ZERO_ERROR;
    run(state, [&e](UChar32 c) { return static_cast<uint32_t>(uscript_getScript(c, &e)); });
}
BENCHMARK(BM_qel_script)->Apply(inputs);

#if QEL_HAVE_UTF8PROC
void BM_utf8proc_category(benchmark::State &state) {
    run(state, [](UChar32 c) { return static_cast<uint32_t>(utf8proc_get_property(c)->category); });
}
BENCHMARK(BM_utf8proc_category)->Apply(inputs);

void BM_utf8proc_isalpha(benchmark::State &state) {
    run(state, [](UChar32 c) {
        int cat = utf8proc_get_property(c)->category;
        return static_cast<uint32_t>(cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_LO);
    });
}
BENCHMARK(BM_utf8proc_isalpha)->Apply(inputs);

void BM_utf8proc_ispunct(benchmark::State &state) {
    run(state, [](UChar32 c) {
        int cat = utf8proc_get_property(c)->category;
        return static_cast<uint32_t>(cat >= UTF8PROC_CATEGORY_PC && cat <= UTF8PROC_CATEGORY_PO);
    });
}
BENCHMARK(BM_utf8proc_ispunct)->Apply(inputs);
#endif

#if QEL_HAVE_UNISTRING
void BM_unistring_category(benchmark::State &state) {
    run(state, [](UChar32 c) { return uc_general_category(static_cast<ucs4_t>(c)).bitmask; });
}
BENCHMARK(BM_unistring_category)->Apply(inputs);

void BM_unistring_isalpha(benchmark::State &state) {
    run(state, [](UChar32 c) { return static_cast<uint32_t>(uc_is_alpha(static_cast<ucs4_t>(c))); });
}
BENCHMARK(BM_unistring_isalpha)->Apply(inputs);

void BM_unistring_ispunct(benchmark::State &state) {
    run(state, [](UChar32 c) { return static_cast<uint32_t>(uc_is_punct(static_cast<ucs4_t>(c))); });
}
BENCHMARK(BM_unistring_ispunct)->Apply(inputs);

void BM_unistring_alphabetic(benchmark::State &state) {
    run(state, [](UChar32 c) { return static_cast<uint32_t>(uc_is_property_alphabetic(static_cast<ucs4_t>(c))); });
}
BENCHMARK(BM_unistring_alphabetic)->Apply(inputs);

void BM_unistring_script(benchmark::State &state) {
    // The script's address stands for it (libunistring returns a pointer).
    run(state, [](UChar32 c) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(uc_script(static_cast<ucs4_t>(c)))); });
}
BENCHMARK(BM_unistring_script)->Apply(inputs);
#endif

}  // namespace

BENCHMARK_MAIN();
