// UTF-8 <-> UTF-16 transformations, UTF-8 validation, UTF-16 <-> UTF-32 and
// modified UTF-8 of qel on real translated text, against glibc iconv,
// libunistring, encoding_rs's converters and validator, and simdjson's
// UTF-8 validator in the same run (modified UTF-8 has no peer; qel's own
// UTF-8 rows are its yardstick).
// A peer that is not installed is left out (encoding_rs: see
// scripts/install-bench-peers).
//
// Corpora: about 2 MiB per language of the translated messages of the
// gettext catalogs on this machine (bench/corpus), the text repeated when
// a language has less; one corpus of every language mixed; and ASCII (the
// French text without its non-ASCII bytes) with one accented letter near
// the start. Throughput is in UTF-8 bytes per second in both directions.
// qel runs on the path the processor chooses (QEL_UTF_PATH forces one).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "qel/ustring.h"

#if QEL_HAVE_UNISTRING
#include <unistr.h>
#endif
#if QEL_HAVE_SIMDJSON
#include <simdjson.h>
#endif
#if QEL_HAVE_ENCODING_RS
// The C entry points of bench/encoding_rs_peer (a Rust staticlib).
extern "C" {
// The two converters return the number of units written, which the benchmarks compare with qel's
// length before timing.
ptrdiff_t qel_peer_encoding_rs_utf8_to_utf16(const uint8_t *src, size_t srcLen, uint16_t *dst, size_t dstLen);
ptrdiff_t qel_peer_encoding_rs_utf16_to_utf8(const uint16_t *src, size_t srcLen, uint8_t *dst, size_t dstLen);
// Returns the length of the well-formed prefix, so srcLen means that the whole input is valid.
size_t qel_peer_encoding_rs_utf8_valid_up_to(const uint8_t *src, size_t srcLen);
}
#endif

namespace {

// 2 * 1048576 = 2097152 bytes of UTF-8.
constexpr size_t kCorpusBytes = 2u << 20;

// One row of the benchmark tables: the label, the catalogs its text comes from and whether the
// text is cut down to ASCII.
struct Corpus {
    const char *name;
    std::vector<std::string> langs;  // empty: every language
    bool asciiAccent;
};

// A row's position is the benchmark argument and the index into the caches of text(), utf16() and
// utf32(), so a new corpus needs nothing but a new row.
const Corpus kCorpora[] = {
    {"fr", {"fr"}, false},       {"de", {"de"}, false},       {"pl", {"pl"}, false},
    {"tr", {"tr"}, false},       {"vi", {"vi"}, false},       {"ru", {"ru"}, false},
    {"uk", {"uk"}, false},       {"el", {"el"}, false},       {"ar", {"ar"}, false},
    {"he", {"he"}, false},       {"fa", {"fa"}, false},       {"hi", {"hi"}, false},
    {"th", {"th"}, false},       {"ka", {"ka"}, false},       {"ja", {"ja"}, false},
    {"zh_CN", {"zh_CN"}, false}, {"ko", {"ko"}, false},       {"mixed", {}, false},
    {"ascii+1", {"fr"}, true},
};
constexpr int kCorpusCount = int(sizeof kCorpora / sizeof kCorpora[0]);

// Fetches the text, reduces it to ASCII if asked, then repeats it up to the target size. An empty
// result is passed on for ready() to report.
std::string build(const Corpus &c) {
    std::string t = qelbench::catalogText(c.langs, kCorpusBytes);
    if (c.asciiAccent) {
        std::string a;
        for (char ch : t) {
            // Where char is signed, bytes from 0x80 up are negative and would pass the comparison
            // without the cast.
            if ((unsigned char)ch < 0x80) a += ch;
        }
        // Everything left is ASCII, so the two bytes of the accented letter land between
        // characters.
        a.insert(10, "\xc3\xa9");
        t = a;
    }
    // Without this return the loop below would not end, since appending an empty string never
    // makes r longer.
    if (t.empty()) return t;
    // Whole copies are appended, so no character is cut at a seam and the size may pass the
    // target: 700000 bytes become 2100000 after three copies.
    std::string r = t;
    while (r.size() < kCorpusBytes) r += t;
    return r;
}

// Built on first use, so a run filtered to a few rows reads only the catalogs these need. The
// vectors have their full length from the start, which keeps the returned references valid.
const std::string &text(int k) {
    static std::vector<std::string> texts(kCorpusCount);
    // A flag of its own, because an empty text is a possible result and must not be built again on
    // each call.
    static std::vector<bool> built(kCorpusCount);
    if (!built[size_t(k)]) {
        texts[size_t(k)] = build(kCorpora[k]);
        built[size_t(k)] = true;
    }
    return texts[size_t(k)];
}

// The UTF-16 form of text(k), cached the same way. It is made with qel's own converter, and the
// peers convert from this same array.
const std::vector<UChar> &utf16(int k) {
    static std::vector<std::vector<UChar>> u(kCorpusCount);
    static std::vector<bool> built(kCorpusCount);
    if (!built[size_t(k)]) {
        const std::string &s = text(k);
        u[size_t(k)].resize(s.size() + 1);
        int32_t len = 0;
        UErrorCode st = U_ZERO_ERROR;
        u_strFromUTF8(u[size_t(k)].data(), int32_t(s.size() + 1), &len, s.data(), int32_t(s.size()), &st);
        // Cuts the array to the converted length, so that size() is the exact input length for the
        // benchmarks and the terminator is not converted along.
        u[size_t(k)].resize(size_t(len));
        built[size_t(k)] = true;
    }
    return u[size_t(k)];
}

// The last link of the chain text, utf16, utf32: a first call for corpus k builds the earlier
// forms as well, so it has to happen before the timed loop.
const std::vector<UChar32> &utf32(int k) {
    static std::vector<std::vector<UChar32>> u(kCorpusCount);
    static std::vector<bool> built(kCorpusCount);
    if (!built[size_t(k)]) {
        const std::vector<UChar> &u16 = utf16(k);
        // A surrogate pair becomes one code point and any other unit at most one, so the unit
        // count bounds the result; one more is for the terminator.
        u[size_t(k)].resize(u16.size() + 1);
        int32_t len = 0;
        UErrorCode st = U_ZERO_ERROR;
        u_strToUTF32(u[size_t(k)].data(), int32_t(u16.size() + 1), &len, u16.data(), int32_t(u16.size()), &st);
        u[size_t(k)].resize(size_t(len));
        built[size_t(k)] = true;
    }
    return u[size_t(k)];
}

// Called by each benchmark before it prepares anything else. On false the row is already marked as
// skipped and the caller has to return; on true the row carries the corpus name instead of a bare
// index.
bool ready(benchmark::State &state, const std::string &s) {
    if (s.empty()) {
        state.SkipWithError("no catalog text for this corpus");
        return false;
    }
    state.SetLabel(kCorpora[state.range(0)].name);
    return true;
}

// Called after the timed loop, when the iteration count is final. The size is that of the UTF-8
// text whatever the units converted.
void done(benchmark::State &state, const std::string &s) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}

// Runs one of the library's transformations over the whole corpus s per
// iteration: convert(out, capacity, &length, &status) writes into a buffer
// of outUnits units of type Unit.
template <typename Unit, typename Convert>
void qelRun(benchmark::State &state, const std::string &s, size_t outUnits, Convert convert) {
    // Allocated once, outside the timed loop, so the figures hold the conversion and not the
    // allocator.
    std::vector<Unit> out(outUnits);
    for (auto _ : state) {
        int32_t len;
        UErrorCode st = U_ZERO_ERROR;
        convert(out.data(), int32_t(out.size()), &len, &st);
        // Keeps the length, and with it the call, from being optimized away.
        benchmark::DoNotOptimize(len);
        benchmark::ClobberMemory();
    }
    done(state, s);
}

void fromUtf8Qel(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    // One unit per input byte is the upper bound, reached by pure ASCII; the extra unit is for the
    // terminator.
    qelRun<UChar>(state, s, s.size() + 1, [&](UChar *out, int32_t capacity, int32_t *len, UErrorCode *st) {
        u_strFromUTF8(out, capacity, len, s.data(), int32_t(s.size()), st);
    });
}

void fromUtf8LenientQel(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    // Same corpus and same capacity as in fromUtf8Qel, so the two rows differ only in the function
    // called.
    qelRun<UChar>(state, s, s.size() + 1, [&](UChar *out, int32_t capacity, int32_t *len, UErrorCode *st) {
        u_strFromUTF8Lenient(out, capacity, len, s.data(), int32_t(s.size()), st);
    });
}

void validateQel(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    for (auto _ : state) {
        int32_t len;
        UErrorCode st = U_ZERO_ERROR;
        // With a null destination of capacity 0 nothing can be stored: the pass walks the text for
        // its length and status alone, which is what the validators are compared with.
        u_strFromUTF8(nullptr, 0, &len, s.data(), int32_t(s.size()), &st);
        benchmark::DoNotOptimize(len);
        benchmark::DoNotOptimize(st);
    }
    done(state, s);
}

void toUtf8Qel(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    // Fetched before qelRun starts, so the first conversion into the cache is not timed.
    const std::vector<UChar> &u = utf16(int(state.range(0)));
    qelRun<char>(state, s, s.size() + 1, [&](char *out, int32_t capacity, int32_t *len, UErrorCode *st) {
        u_strToUTF8(out, capacity, len, u.data(), int32_t(u.size()), st);
    });
}

// UTF-16 <-> UTF-32 and modified UTF-8 (throughput still in bytes of the
// corpus's UTF-8, so that the rows compare across the tables).
void toUtf32Qel(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar> &u = utf16(int(state.range(0)));
    // Pairs shrink to one unit, so the output has no more units than the input.
    qelRun<UChar32>(state, s, u.size() + 1, [&](UChar32 *out, int32_t capacity, int32_t *len, UErrorCode *st) {
        u_strToUTF32(out, capacity, len, u.data(), int32_t(u.size()), st);
    });
}

void fromUtf32Qel(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar32> &u = utf32(int(state.range(0)));
    // A supplementary code point becomes two UTF-16 units, hence twice the count.
    qelRun<UChar>(state, s, 2 * u.size() + 1, [&](UChar *out, int32_t capacity, int32_t *len, UErrorCode *st) {
        u_strFromUTF32(out, capacity, len, u.data(), int32_t(u.size()), st);
    });
}

void toJavaQel(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar> &u = utf16(int(state.range(0)));
    // Modified UTF-8 encodes each UTF-16 unit by itself in up to three bytes: U+1F600 is two units
    // and takes six bytes, not four.
    qelRun<char>(state, s, 3 * u.size() + 1, [&](char *out, int32_t capacity, int32_t *len, UErrorCode *st) {
        u_strToJavaModifiedUTF8(out, capacity, len, u.data(), int32_t(u.size()), st);
    });
}

void fromJavaQel(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    // Four-byte forms are ill-formed here (mixed text has them): substituted, as readers of it do.
    qelRun<UChar>(state, s, s.size() + 1, [&](UChar *out, int32_t capacity, int32_t *len, UErrorCode *st) {
        // U+FFFD stands in for each ill-formed sequence; the null pointer means that the number of
        // substitutions is not wanted.
        u_strFromJavaModifiedUTF8WithSub(out, capacity, len, s.data(), int32_t(s.size()), 0xfffd, nullptr, st);
    });
}

// The timed loop shared by the four iconv directions. Both sizes are in bytes, not units, and s
// serves only for the throughput figure.
void iconvRun(benchmark::State &state, const char *to, const char *from, const char *in0, size_t inBytes,
              size_t outBytes, const std::string &s) {
    std::vector<char> out(outBytes + 16);
    iconv_t cd = iconv_open(to, from);
    for (auto _ : state) {
        // iconv advances the pointers and lowers the counts, so each pass starts from fresh
        // copies. The cast is needed because iconv takes its input as char **, though it does not
        // write there.
        char *in = const_cast<char *>(in0), *o = out.data();
        size_t inLeft = inBytes, oLeft = out.size();
        iconv(cd, &in, &inLeft, &o, &oLeft);
        benchmark::DoNotOptimize(o);
        benchmark::ClobberMemory();
    }
    iconv_close(cd);
    done(state, s);
}

void fromUtf8Iconv(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    // Each UTF-8 byte gives at most one unit of two bytes.
    iconvRun(state, "UTF-16LE", "UTF-8", s.data(), s.size(), 2 * s.size(), s);
}

void toUtf8Iconv(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar> &u = utf16(int(state.range(0)));
    // The UTF-16 came from s, so its UTF-8 form is s.size() bytes long.
    iconvRun(state, "UTF-8", "UTF-16LE", reinterpret_cast<const char *>(u.data()), 2 * u.size(), s.size(), s);
}

void toUtf32Iconv(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar> &u = utf16(int(state.range(0)));
    // Four bytes for each UTF-16 unit, enough even when no unit is part of a pair.
    iconvRun(state, "UTF-32LE", "UTF-16LE", reinterpret_cast<const char *>(u.data()), 2 * u.size(), 4 * u.size(), s);
}

void fromUtf32Iconv(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar32> &u = utf32(int(state.range(0)));
    // A code point takes four bytes here and at most two units, again four bytes, in UTF-16.
    iconvRun(state, "UTF-16LE", "UTF-32LE", reinterpret_cast<const char *>(u.data()), 4 * u.size(), 4 * u.size(), s);
}

#if QEL_HAVE_UNISTRING
void fromUtf8Unistring(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    std::vector<uint16_t> out(s.size() + 1);
    for (auto _ : state) {
        // The capacity goes in and the length comes out through the same variable, so it is reset
        // for each pass. As the result fits, libunistring writes into out and allocates nothing.
        size_t len = out.size();
        uint16_t *r = u8_to_u16(reinterpret_cast<const uint8_t *>(s.data()), s.size(), out.data(), &len);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    done(state, s);
}

void toUtf8Unistring(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar> &u = utf16(int(state.range(0)));
    // The exact size of the result and one byte more, so the conversion stays in this buffer.
    std::vector<uint8_t> out(s.size() + 1);
    for (auto _ : state) {
        size_t len = out.size();
        uint8_t *r = u16_to_u8(reinterpret_cast<const uint16_t *>(u.data()), u.size(), out.data(), &len);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    done(state, s);
}

void toUtf32Unistring(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar> &u = utf16(int(state.range(0)));
    std::vector<uint32_t> out(u.size() + 1);
    for (auto _ : state) {
        size_t len = out.size();
        uint32_t *r = u16_to_u32(reinterpret_cast<const uint16_t *>(u.data()), u.size(), out.data(), &len);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    done(state, s);
}

void fromUtf32Unistring(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar32> &u = utf32(int(state.range(0)));
    // Twice the code points, for text made of surrogate pairs throughout.
    std::vector<uint16_t> out(2 * u.size() + 1);
    for (auto _ : state) {
        size_t len = out.size();
        uint16_t *r = u32_to_u16(reinterpret_cast<const uint32_t *>(u.data()), u.size(), out.data(), &len);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    done(state, s);
}

void validateUnistring(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    for (auto _ : state) {
        // Returns null for well-formed text, otherwise the first bad position. The pointer is used
        // only to keep the call alive.
        const uint8_t *r = u8_check(reinterpret_cast<const uint8_t *>(s.data()), s.size());
        benchmark::DoNotOptimize(r);
    }
    done(state, s);
}
#endif

#if QEL_HAVE_ENCODING_RS
// encoding_rs replaces ill-formed input as qel does; the corpora are
// well-formed, so every converter does the same work.
void fromUtf8EncodingRs(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    std::vector<uint16_t> out(s.size() + 1);
    // An untimed trial first: if the two libraries disagree on the length, they did different work
    // and the row is reported as an error instead of a figure.
    if (qel_peer_encoding_rs_utf8_to_utf16(reinterpret_cast<const uint8_t *>(s.data()), s.size(), out.data(),
                                           out.size()) != ptrdiff_t(utf16(int(state.range(0))).size())) {
        state.SkipWithError("encoding_rs and qel disagree on the UTF-16 length");
        return;
    }
    for (auto _ : state) {
        ptrdiff_t n = qel_peer_encoding_rs_utf8_to_utf16(reinterpret_cast<const uint8_t *>(s.data()), s.size(),
                                                         out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    done(state, s);
}

void toUtf8EncodingRs(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    const std::vector<UChar> &u = utf16(int(state.range(0)));
    // encoding_rs asks for three bytes per unit, whatever the text.
    std::vector<uint8_t> out(3 * u.size() + 1);
    // The same trial in the other direction. The units were made from s, so the expected length is
    // s.size().
    if (qel_peer_encoding_rs_utf16_to_utf8(reinterpret_cast<const uint16_t *>(u.data()), u.size(), out.data(),
                                           out.size()) != ptrdiff_t(s.size())) {
        state.SkipWithError("encoding_rs and qel disagree on the UTF-8 length");
        return;
    }
    for (auto _ : state) {
        ptrdiff_t n = qel_peer_encoding_rs_utf16_to_utf8(reinterpret_cast<const uint16_t *>(u.data()), u.size(),
                                                         out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    done(state, s);
}

void validateEncodingRs(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    // A validator may stop at the first error, so its speed means something only if it reaches the
    // end of the corpus.
    if (qel_peer_encoding_rs_utf8_valid_up_to(reinterpret_cast<const uint8_t *>(s.data()), s.size()) != s.size()) {
        state.SkipWithError("encoding_rs finds the corpus ill-formed");
        return;
    }
    for (auto _ : state) {
        size_t n = qel_peer_encoding_rs_utf8_valid_up_to(reinterpret_cast<const uint8_t *>(s.data()), s.size());
        benchmark::DoNotOptimize(n);
    }
    done(state, s);
}
#endif

#if QEL_HAVE_SIMDJSON
void validateSimdjson(benchmark::State &state) {
    const std::string &s = text(int(state.range(0)));
    if (!ready(state, s)) return;
    for (auto _ : state) {
        // The answer is a plain yes or no; it is kept alive so that the call stays in the loop.
        bool ok = simdjson::validate_utf8(s.data(), s.size());
        benchmark::DoNotOptimize(ok);
    }
    done(state, s);
}
#endif

// One run per corpus. The argument is only the index; the readable name comes from the label set
// in ready().
void corpora(benchmark::internal::Benchmark *b) {
    for (int k = 0; k < kCorpusCount; ++k) b->Arg(k);
}

}  // namespace

// Rows are printed in the order of registration, so qel and its peers stand together for each
// direction.
BENCHMARK(fromUtf8Qel)->Apply(corpora);
BENCHMARK(fromUtf8LenientQel)->Apply(corpora);
BENCHMARK(fromUtf8Iconv)->Apply(corpora);
#if QEL_HAVE_UNISTRING
BENCHMARK(fromUtf8Unistring)->Apply(corpora);
#endif
BENCHMARK(toUtf8Qel)->Apply(corpora);
BENCHMARK(toUtf8Iconv)->Apply(corpora);
#if QEL_HAVE_UNISTRING
BENCHMARK(toUtf8Unistring)->Apply(corpora);
#endif
// Validation writes no output, so these rows show the cost of checking alone.
BENCHMARK(validateQel)->Apply(corpora);
#if QEL_HAVE_UNISTRING
BENCHMARK(validateUnistring)->Apply(corpora);
#endif
#if QEL_HAVE_SIMDJSON
BENCHMARK(validateSimdjson)->Apply(corpora);
#endif
#if QEL_HAVE_ENCODING_RS
BENCHMARK(fromUtf8EncodingRs)->Apply(corpora);
BENCHMARK(toUtf8EncodingRs)->Apply(corpora);
BENCHMARK(validateEncodingRs)->Apply(corpora);
#endif

// From here on the input or the output is UTF-32, while the figures still count the UTF-8 bytes of
// the corpus.
BENCHMARK(toUtf32Qel)->Apply(corpora);
BENCHMARK(toUtf32Iconv)->Apply(corpora);
BENCHMARK(fromUtf32Qel)->Apply(corpora);
BENCHMARK(fromUtf32Iconv)->Apply(corpora);
#if QEL_HAVE_UNISTRING
BENCHMARK(toUtf32Unistring)->Apply(corpora);
BENCHMARK(fromUtf32Unistring)->Apply(corpora);
#endif
BENCHMARK(toJavaQel)->Apply(corpora);
BENCHMARK(fromJavaQel)->Apply(corpora);

BENCHMARK_MAIN();
