// Charset conversion of real text: ucnv_toUChars and ucnv_fromUChars with
// the UTF-8 converter (and the UTF-16, UTF-32 and UTF-7 converters) against
// glibc's iconv in the same run.
//
// Corpora: the translated messages of the gettext catalogs on this machine
// (bench/corpus), up to 4 MiB per corpus and never repeated: French,
// Russian, Japanese, Chinese, all languages mixed, and the French text
// without its non-ASCII bytes. Throughput is in bytes of the charset per
// second in both directions. The iconv runs convert the whole text in one
// call, as the one-shot functions do.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "qel/ucnv.h"
#include "qel/ustring.h"

namespace {

constexpr size_t kMaxBytes = 4u << 20;

struct Corpus {
    const char *name;
    std::vector<std::string> langs;  // empty: every language
    bool asciiOnly;
};

const Corpus kCorpora[] = {
    {"fr", {"fr"}, false}, {"ru", {"ru"}, false},       {"ja", {"ja"}, false},
    {"zh_CN", {"zh_CN"}, false}, {"mixed", {}, false}, {"ascii", {"fr"}, true},
};
constexpr int kCorpusCount = int(sizeof kCorpora / sizeof kCorpora[0]);

// Built on first use and kept; the outer vector never changes size, so returned references stay
// valid. An empty result, from absent catalogs or a failed conversion, does not count as built and
// is tried again on the next call.
const std::vector<UChar> &utf16(int k) {
    static std::vector<std::vector<UChar>> texts(kCorpusCount);
    std::vector<UChar> &u = texts[size_t(k)];
    if (u.empty()) {
        std::string t = qelbench::catalogText(kCorpora[k].langs, kMaxBytes);
        if (kCorpora[k].asciiOnly) {
            std::string a;
            for (char ch : t) {
                if ((unsigned char)ch < 0x80) a += ch;
            }
            t = a;
        }
        // UTF-16 never takes more units than UTF-8 takes bytes: a 3-byte sequence gives one unit,
        // a 4-byte one gives two. The extra unit leaves room for a terminating NUL.
        u.resize(t.size() + 1);
        int32_t len = 0;
        UErrorCode err = U_ZERO_ERROR;
        u_strFromUTF8(u.data(), (int32_t)u.size(), &len, t.data(), (int32_t)t.size(), &err);
        u.resize(U_SUCCESS(err) ? (size_t)len : 0);
    }
    return u;
}

// The text in the charset, made by the library (checked against iconv below).
const std::string &encoded(int k, const char *charset) {
    // Each corpus has its own list, keyed by charset name. Adding a charset may move the pairs, so
    // a reference returned earlier holds only until then; each benchmark here uses just one
    // charset.
    static std::vector<std::pair<std::string, std::string>> cache[kCorpusCount];
    for (auto &p : cache[k]) {
        if (p.first == charset) return p.second;
    }
    const std::vector<UChar> &u = utf16(k);
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(charset, &err);
    // Five bytes per unit covers the widest case: UTF-32 needs four, and in UTF-7 a lone U+00E9
    // becomes +AOk-, which is five.
    std::string out(u.size() * 5 + 16, '\0');
    int32_t n = ucnv_fromUChars(cnv, &out[0], (int32_t)out.size(), u.data(), (int32_t)u.size(), &err);
    ucnv_close(cnv);
    out.resize(U_SUCCESS(err) ? (size_t)n : 0);
    cache[k].push_back({charset, out});
    return cache[k].back().second;
}

// Naming the byte order keeps glibc from writing a byte order mark, which would add two bytes and
// upset the length check in iconvToUnits.
const char *kIconvUnits = U_IS_BIG_ENDIAN ? "UTF-16BE" : "UTF-16LE";

struct Charset {
    const char *ours, *glibc;
};
const Charset kCharsets[] = {{"UTF-8", "UTF-8"}, {"UTF-16BE", "UTF-16BE"}, {"UTF-32LE", "UTF-32LE"},
                             {"UTF-7", "UTF-7"}};

void setBytes(benchmark::State &state, size_t bytes, size_t chars) {
    state.SetBytesProcessed((int64_t)(state.iterations() * bytes));
    state.counters["chars"] = (double)chars;
}

// The input is the library's own encoding of the text, so a pass must give back as many units as
// the text has; only the length is compared. The converter is opened before the loop, outside the
// timing.
void qelToUChars(benchmark::State &state, int k, const Charset &cs) {
    const std::string &in = encoded(k, cs.ours);
    std::vector<UChar> out(utf16(k).size() + 16);
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(cs.ours, &err);
    for (auto _ : state) {
        err = U_ZERO_ERROR;
        int32_t n = ucnv_toUChars(cnv, out.data(), (int32_t)out.size(), in.data(), (int32_t)in.size(), &err);
        benchmark::DoNotOptimize(n);
        if (U_FAILURE(err) || (size_t)n != utf16(k).size()) {
            state.SkipWithError("ucnv_toUChars failed");
            break;
        }
    }
    ucnv_close(cnv);
    setBytes(state, in.size(), utf16(k).size());
}

void qelFromUChars(benchmark::State &state, int k, const Charset &cs) {
    const std::vector<UChar> &in = utf16(k);
    const std::string &want = encoded(k, cs.ours);
    std::string out(want.size() + 16, '\0');
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(cs.ours, &err);
    for (auto _ : state) {
        err = U_ZERO_ERROR;
        int32_t n = ucnv_fromUChars(cnv, &out[0], (int32_t)out.size(), in.data(), (int32_t)in.size(), &err);
        benchmark::DoNotOptimize(n);
        if (U_FAILURE(err) || (size_t)n != want.size()) {
            state.SkipWithError("ucnv_fromUChars failed");
            break;
        }
    }
    ucnv_close(cnv);
    setBytes(state, want.size(), in.size());
}

bool iconvAll(iconv_t cd, const char *in, size_t inBytes, char *out, size_t outBytes, size_t *written) {
    // Puts the descriptor back in its initial state, since it is reused for every pass.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *src = const_cast<char *>(in), *dst = out;
    size_t left = inBytes, room = outBytes;
    // The second call has no input and writes what a stateful charset still holds, such as the end
    // of a UTF-7 base64 run.
    if (iconv(cd, &src, &left, &dst, &room) == (size_t)-1 || iconv(cd, nullptr, nullptr, &dst, &room) == (size_t)-1) {
        return false;
    }
    *written = (size_t)(dst - out);
    return true;
}

void iconvToUnits(benchmark::State &state, int k, const Charset &cs) {
    const std::string &in = encoded(k, cs.ours);
    std::vector<UChar> out(utf16(k).size() + 16);
    iconv_t cd = iconv_open(kIconvUnits, cs.glibc);
    for (auto _ : state) {
        size_t n = 0;
        bool ok = iconvAll(cd, in.data(), in.size(), (char *)out.data(), out.size() * 2, &n);
        benchmark::DoNotOptimize(out.data());
        if (!ok || n != utf16(k).size() * 2) {
            state.SkipWithError("iconv failed");
            break;
        }
    }
    iconv_close(cd);
    setBytes(state, in.size(), utf16(k).size());
}

void iconvFromUnits(benchmark::State &state, int k, const Charset &cs) {
    const std::vector<UChar> &in = utf16(k);
    const std::string &want = encoded(k, cs.ours);
    // UTF-7 lets encoders differ on which punctuation goes out directly, so iconv's length may not
    // match want; the buffer has twice the room and only success is checked.
    std::string out(want.size() * 2 + 16, '\0');
    iconv_t cd = iconv_open(cs.glibc, kIconvUnits);
    for (auto _ : state) {
        size_t n = 0;
        bool ok = iconvAll(cd, (const char *)in.data(), in.size() * 2, &out[0], out.size(), &n);
        benchmark::DoNotOptimize(out.data());
        if (!ok) {
            state.SkipWithError("iconv failed");
            break;
        }
    }
    iconv_close(cd);
    // Counts the library's encoded size, so both converters are credited with the same bytes per
    // pass.
    setBytes(state, want.size(), in.size());
}

// Registers 96 benchmarks, four for each pairing of 6 corpora and 4 charsets, under names such as
// toUChars/qel/UTF-8/fr. No text is built here; that happens when a benchmark first needs it.
int registerAll() {
    for (int k = 0; k < kCorpusCount; ++k) {
        for (const Charset &cs : kCharsets) {
            std::string suffix = std::string(cs.ours) + "/" + kCorpora[k].name;
            benchmark::RegisterBenchmark(("toUChars/qel/" + suffix).c_str(), qelToUChars, k, cs);
            benchmark::RegisterBenchmark(("toUChars/iconv/" + suffix).c_str(), iconvToUnits, k, cs);
            benchmark::RegisterBenchmark(("fromUChars/qel/" + suffix).c_str(), qelFromUChars, k, cs);
            benchmark::RegisterBenchmark(("fromUChars/iconv/" + suffix).c_str(), iconvFromUnits, k, cs);
        }
    }
    return 0;
}

// Runs during static initialization, before main runs the benchmarks. It must stay below kCorpora
// and kCharsets, which registerAll reads, because objects in one file are initialized in order.
[[maybe_unused]] const int kRegistered = registerAll();

}  // namespace

BENCHMARK_MAIN();
