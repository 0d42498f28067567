// Resource bundle lookups and locale identifier normalization on their hot
// paths: ures_open of a cached bundle, a string with fallback at depth 2
// (found in the bundle itself, in its parent and in root), the same into a
// stack object reopened with ures_openFillIn; uloc_getName and
// uloc_canonicalize on typical identifiers. No peer library offers these
// lookups, so the figures stand alone; each benchmark also reports the
// allocations per iteration, counted by the library's memory hooks (the
// open functions allocate the handle, nothing else may allocate).
//
// The bundles are written at start-up with the bundle compiler's writer
// into a scratch package (a locale, its parent and root).

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "locale/uresimp.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/uloc.h"
#include "qel/ures.h"
#include "qel/utypes.h"
#include "tools/qelrc/reswriter.h"

namespace {

std::atomic<int64_t> gAllocs{0};

void *countingAlloc(const void *, size_t size) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    return malloc(size);
}
void *countingRealloc(const void *, void *p, size_t size) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    return realloc(p, size);
}
void countingFree(const void *, void *p) { free(p); }

std::string gRoot;

qelrc::ResNode str(const char *s) { return qelrc::ResNode::string(std::u16string(s, s + strlen(s))); }

void writeBundle(const std::string &dir, const char *name, const qelrc::Bundle &b) {
    std::vector<uint8_t> bytes;
    std::string error;
    qelrc::WriteOptions options;
    if (!qelrc::writeBundle(b, options, bytes, error)) {
        fprintf(stderr, "ures_bench: %s: %s\n", name, error.c_str());
        exit(1);
    }
    std::string file = dir + "/" + name + ".res";
    FILE *f = fopen(file.c_str(), "wb");
    if (f == nullptr) {
        fprintf(stderr, "ures_bench: cannot write %s\n", file.c_str());
        exit(1);
    }
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A table of 40 countries per level, as display-name tables are.
qelrc::ResNode countries(const char *prefix, int first, int count) {
    qelrc::ResNode t = qelrc::ResNode::table();
    for (int i = first; i < first + count; ++i) {
        char key[3] = {(char)('A' + i / 26), (char)('A' + i % 26), 0};
        std::string v = std::string(prefix) + key;
        t.add(key, str(v.c_str()));
    }
    return t;
}

void makePackage() {
    char templ[] = "/tmp/qel_ures_bench_XXXXXX";
    if (mkdtemp(templ) == nullptr) {
        perror("mkdtemp");
        exit(1);
    }
    gRoot = templ;
    std::string dir = gRoot + "/benchpkg";
    mkdir(dir.c_str(), 0755);
    qelrc::Bundle root, de, deAT;
    root.root.add("Version", str("1.0"));
    root.root.add("Countries", countries("root-", 0, 120));
    de.root.add("Countries", countries("de-", 0, 80));
    de.root.add("hello", str("Hallo"));
    deAT.root.add("Countries", countries("at-", 0, 40));
    writeBundle(dir, "root", root);
    writeBundle(dir, "de", de);
    writeBundle(dir, "de_AT", deAT);
}

const char kPackage[] = "benchpkg";

void reportAllocs(benchmark::State &state, int64_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter((double)(gAllocs.load() - before) / (double)state.iterations());
}

// ures_open of a cached bundle and one top-level string.
void BM_UresOpenAndString(benchmark::State &state) {
    UErrorCode status = U_ZERO_ERROR;
    ures_close(ures_open(kPackage, "de_AT", &status));  // into the cache
    int64_t before = gAllocs.load();
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        UResourceBundle *b = ures_open(kPackage, "de_AT", &status);
        int32_t len = 0;
        benchmark::DoNotOptimize(ures_getStringByKeyWithFallback(b, "hello", &len, &status));
        ures_close(b);
    }
    reportAllocs(state, before);
}
BENCHMARK(BM_UresOpenAndString);

// The same into caller storage: ures_openFillIn on a stack object.
void BM_UresOpenFillInAndString(benchmark::State &state) {
    UResourceBundle b;
    ures_initStackObject(&b);
    UErrorCode status = U_ZERO_ERROR;
    ures_openFillIn(&b, kPackage, "de_AT", &status);
    int64_t before = gAllocs.load();
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        ures_openFillIn(&b, kPackage, "de_AT", &status);
        int32_t len = 0;
        benchmark::DoNotOptimize(ures_getStringByKeyWithFallback(&b, "hello", &len, &status));
    }
    reportAllocs(state, before);
    ures_close(&b);
}
BENCHMARK(BM_UresOpenFillInAndString);

// Countries/<key> with fallback on an open bundle: found in de_AT (arg 0),
// in de (1) or in root (2).
void BM_UresStringWithFallback(benchmark::State &state) {
    // Keys 1, 55 and 109 of the tables: de_AT holds 40, de 80, root 120.
    static const char *const keys[] = {"AB", "CD", "EF"};
    const char *key = keys[state.range(0)];
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *b = ures_open(kPackage, "de_AT", &status);
    UResourceBundle countriesRes;
    ures_initStackObject(&countriesRes);
    ures_getByKeyWithFallback(b, "Countries", &countriesRes, &status);
    int64_t before = gAllocs.load();
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        int32_t len = 0;
        benchmark::DoNotOptimize(ures_getStringByKeyWithFallback(&countriesRes, key, &len, &status));
    }
    reportAllocs(state, before);
    if (U_FAILURE(status)) {
        state.SkipWithError(u_errorName(status));
    }
    ures_close(&countriesRes);
    ures_close(b);
}
BENCHMARK(BM_UresStringWithFallback)->Arg(0)->Arg(1)->Arg(2);

const char *const kIDs[] = {"en_US",
                            "de-DE",
                            "zh_Hant_TW",
                            "sr_Latn_RS@currency=RSD",
                            "de_DE@collation=phonebook;currency=EUR",
                            "en_US_POSIX",
                            "ja_JP@calendar=japanese",
                            "pt-br",
                            "es_419",
                            "fr_CA.UTF-8@euro"};

void BM_UlocGetName(benchmark::State &state) {
    char buf[ULOC_FULLNAME_CAPACITY];
    int64_t before = gAllocs.load();
    size_t bytes = 0;
    for (auto _ : state) {
        for (const char *id : kIDs) {
            UErrorCode status = U_ZERO_ERROR;
            benchmark::DoNotOptimize(uloc_getName(id, buf, sizeof(buf), &status));
            bytes += strlen(id);
        }
    }
    reportAllocs(state, before);
    state.SetBytesProcessed((int64_t)bytes);
    state.SetItemsProcessed(state.iterations() * (int64_t)(sizeof(kIDs) / sizeof(kIDs[0])));
}
BENCHMARK(BM_UlocGetName);

void BM_UlocCanonicalize(benchmark::State &state) {
    char buf[ULOC_FULLNAME_CAPACITY];
    int64_t before = gAllocs.load();
    size_t bytes = 0;
    for (auto _ : state) {
        for (const char *id : kIDs) {
            UErrorCode status = U_ZERO_ERROR;
            benchmark::DoNotOptimize(uloc_canonicalize(id, buf, sizeof(buf), &status));
            bytes += strlen(id);
        }
    }
    reportAllocs(state, before);
    state.SetBytesProcessed((int64_t)bytes);
    state.SetItemsProcessed(state.iterations() * (int64_t)(sizeof(kIDs) / sizeof(kIDs[0])));
}
BENCHMARK(BM_UlocCanonicalize);

}  // namespace

int main(int argc, char **argv) {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, countingAlloc, countingRealloc, countingFree, &status);
    if (U_FAILURE(status)) {
        fprintf(stderr, "ures_bench: u_setMemoryFunctions: %s\n", u_errorName(status));
        return 1;
    }
    makePackage();
    u_setDataDirectory(gRoot.c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    u_cleanup();
    std::string cmd = "rm -rf '" + gRoot + "'";
    return system(cmd.c_str()) == 0 ? 0 : 1;
}
