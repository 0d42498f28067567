// Case mapping of code points over real text, the library against
// utf8proc, libunistring and glibc's towlower/towupper in the same run:
// the simple lowercase and uppercase mapping of every code point, and the
// full case folding of the whole text into a UTF-32 buffer (libunistring's
// u32_casefold without normalization does the same work).
//
// Text: the translated messages of the gettext catalogs under
// /usr/share/locale (real text; Latin: de, fr, es, it, pt, nl, pl, cs;
// mixed: every language), up to 3 MiB of UTF-8 each, each message once.
// Without catalogs it falls back to the Unicode NamesList.

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "props/ucase.h"
#include "qel/uchar.h"
#include "qel/utf8.h"

#if QEL_HAVE_UTF8PROC
#include <utf8proc.h>
#endif
#if QEL_HAVE_UNISTRING
#include <unicase.h>
#include <unictype.h>
#endif

#ifndef QEL_BENCH_REFDATA
#define QEL_BENCH_REFDATA "refdata"
#endif

namespace {

constexpr size_t kMaxText = 3u << 20;

// Code points of the catalog messages of the given languages (all when
// empty), each message followed by a line feed.
std::vector<UChar32> catalogText(const std::vector<std::string> &langs) {
    return qelbench::codePoints(qelbench::catalogText(langs, kMaxText));
}

enum Kind { kLatin, kMixed };

const std::vector<UChar32> &text(Kind kind) {
    static std::vector<UChar32> cache[2];
    std::vector<UChar32> &t = cache[kind];
    if (!t.empty()) return t;
    t = kind == kLatin ? catalogText({"de", "fr", "es", "it", "pt", "nl", "pl", "cs"}) : catalogText({});
    if (t.size() < 65536) {
        t = qelbench::codePoints(qelbench::readFile(QEL_BENCH_REFDATA "/ucd/5.2.0/NamesList.txt"));
    }
    return t;
}

template <typename Map>
void mapEach(benchmark::State &state, Map map) {
    const std::vector<UChar32> &t = text(static_cast<Kind>(state.range(0)));
    for (auto _ : state) {
        uint32_t sum = 0;
        for (UChar32 c : t) sum += static_cast<uint32_t>(map(c));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}

void BM_qel_tolower(benchmark::State &state) { mapEach(state, [](UChar32 c) { return u_tolower(c); }); }
void BM_qel_toupper(benchmark::State &state) { mapEach(state, [](UChar32 c) { return u_toupper(c); }); }
BENCHMARK(BM_qel_tolower)->Arg(kLatin)->Arg(kMixed);
BENCHMARK(BM_qel_toupper)->Arg(kLatin)->Arg(kMixed);

#if QEL_HAVE_UTF8PROC
void BM_utf8proc_tolower(benchmark::State &state) { mapEach(state, [](UChar32 c) { return utf8proc_tolower(c); }); }
void BM_utf8proc_toupper(benchmark::State &state) { mapEach(state, [](UChar32 c) { return utf8proc_toupper(c); }); }
BENCHMARK(BM_utf8proc_tolower)->Arg(kLatin)->Arg(kMixed);
BENCHMARK(BM_utf8proc_toupper)->Arg(kLatin)->Arg(kMixed);
#endif

#if QEL_HAVE_UNISTRING
void BM_unistring_tolower(benchmark::State &state) {
    mapEach(state, [](UChar32 c) { return uc_tolower(static_cast<ucs4_t>(c)); });
}
void BM_unistring_toupper(benchmark::State &state) {
    mapEach(state, [](UChar32 c) { return uc_toupper(static_cast<ucs4_t>(c)); });
}
BENCHMARK(BM_unistring_tolower)->Arg(kLatin)->Arg(kMixed);
BENCHMARK(BM_unistring_toupper)->Arg(kLatin)->Arg(kMixed);
#endif

// glibc maps by the LC_CTYPE of the process: C.UTF-8 covers all of
// Unicode; without it the C locale maps only ASCII, which the label says.
bool utf8Ctype() {
    static const bool ok = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    return ok;
}
void BM_glibc_towlower(benchmark::State &state) {
    if (!utf8Ctype()) state.SetLabel("C locale: ASCII only");
    mapEach(state, [](UChar32 c) { return std::towlower(static_cast<wint_t>(c)); });
}
void BM_glibc_towupper(benchmark::State &state) {
    if (!utf8Ctype()) state.SetLabel("C locale: ASCII only");
    mapEach(state, [](UChar32 c) { return std::towupper(static_cast<wint_t>(c)); });
}
BENCHMARK(BM_glibc_towlower)->Arg(kLatin)->Arg(kMixed);
BENCHMARK(BM_glibc_towupper)->Arg(kLatin)->Arg(kMixed);

// Full case folding of the whole text into UTF-32.
void BM_qel_fullFolding(benchmark::State &state) {
    const std::vector<UChar32> &t = text(static_cast<Kind>(state.range(0)));
    UErrorCode e = U_ZERO_ERROR;
    const UCaseProps *csp = ucase_getSingleton(&e);
    std::vector<UChar32> out(t.size() * 3);
    for (auto _ : state) {
        size_t n = 0;
        for (UChar32 c : t) {
            const UChar *s;
            int32_t r = ucase_toFullFolding(csp, c, &s, U_FOLD_CASE_DEFAULT);
            if (r < 0) {
                out[n++] = ~r;
            } else if (r > UCASE_MAX_STRING_LENGTH) {
                out[n++] = r;
            } else {
                for (int32_t i = 0; i < r;) {
                    UChar32 d;
                    U16_NEXT(s, i, r, d);
                    out[n++] = d;
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_qel_fullFolding)->Arg(kLatin)->Arg(kMixed);

#if QEL_HAVE_UNISTRING
void BM_unistring_casefold(benchmark::State &state) {
    const std::vector<UChar32> &t = text(static_cast<Kind>(state.range(0)));
    std::vector<uint32_t> out(t.size() * 3 + 16);
    for (auto _ : state) {
        size_t n = out.size();
        uint32_t *r = u32_casefold(reinterpret_cast<const uint32_t *>(t.data()), t.size(), nullptr, nullptr,
                                   out.data(), &n);
        if (r != out.data()) std::free(r);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_unistring_casefold)->Arg(kLatin)->Arg(kMixed);
#endif

}  // namespace

BENCHMARK_MAIN();
