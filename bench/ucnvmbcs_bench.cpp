// Table converters on real text: decoding and encoding Shift-JIS, GB 18030,
// EUC-KR, Big5, windows-1252, the EBCDIC single-byte page 37 and the EBCDIC
// stateful double-byte page 939, against glibc's iconv in the same run, in
// four directions: charset to UTF-16 (ucnv_toUChars), UTF-16 to charset
// (ucnv_fromUChars), and charset to and from UTF-8 (ucnv_convertEx with the
// UTF-8 converter, the direct paths where a table has them).
//
// Corpora: the translated messages of the gettext catalogs on this machine
// (bench/corpus) in the matching language, up to 3 MiB of UTF-8 each and
// never repeated, keeping only the characters that both the library and
// iconv map as round trips to the same bytes (so that neither side spends
// time in error handling and both produce the same output, which every run
// checks). Throughput is in bytes of the charset per second. With
// QEL_BENCH_CNV_DROP=DIR, the code points listed in DIR/<id>.drop (one hex
// number a line) are left out too: the Python driver lists those its codec
// maps differently, so that all three measure the same text.
//
// Python's codecs are the second peer: bench/ucnvmbcs_bench.py runs this
// program with --dump-corpora=DIR to get the same texts, measures the
// codecs on them and prints one table with both peers.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "qel/ucnv.h"
#include "qel/ustring.h"
#include "qel/utf16.h"
#include "qel/utf8.h"

namespace {

constexpr size_t kMaxBytes = 3u << 20;

struct Charset {
    const char *id;      // the benchmark's name of the charset
    const char *ours;    // the library's converter name
    const char *glibc;   // iconv's name
    const char *python;  // Python's codec name, "-" when there is none
    const char *lang;    // the catalogs' language
};

const Charset kCharsets[] = {
    {"shift_jis", "shift_jis", "SHIFT_JIS", "shift_jis", "ja"},
    {"gb18030", "gb18030", "GB18030", "gb18030", "zh_CN"},
    {"euc-kr", "euc-kr", "EUC-KR", "euc_kr", "ko"},
    {"big5", "big5", "BIG5", "big5", "zh_TW"},
    {"windows-1252", "windows-1252", "CP1252", "cp1252", "fr"},
    {"ibm-37", "ibm-37", "IBM037", "cp037", "de"},
    {"ibm-939", "ibm-939", "IBM939", "-", "ja"},
};
constexpr int kCharsetCount = int(sizeof kCharsets / sizeof kCharsets[0]);

// One charset's text in every form the benchmarks read.
struct Text {
    std::vector<UChar> utf16;
    std::string utf8;
    std::string bytes;  // in the charset
    size_t codePoints = 0;
    bool ok = false;
    std::map<UChar32, std::string> mappings;  // of the distinct code points
};

const char *kIconvUnits = U_IS_BIG_ENDIAN ? "UTF-16BE" : "UTF-16LE";
const char *kIconvUTF32 = U_IS_BIG_ENDIAN ? "UTF-32BE" : "UTF-32LE";

bool iconvAll(iconv_t cd, const char *in, size_t inBytes, char *out, size_t outBytes, size_t *written) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *src = const_cast<char *>(in), *dst = out;
    size_t left = inBytes, room = outBytes;
    if (iconv(cd, &src, &left, &dst, &room) == (size_t)-1 || iconv(cd, nullptr, nullptr, &dst, &room) == (size_t)-1) {
        return false;
    }
    *written = (size_t)(dst - out);
    return true;
}

// The bytes of c in the library's converter, empty unless c is a round trip.
std::string ourBytes(UConverter *cnv, UChar32 c) {
    UChar u[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(u, n, c);
    char out[16];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetFromUnicode(cnv);
    int32_t len = ucnv_fromUChars(cnv, out, (int32_t)sizeof out, u, n, &err);
    if (U_FAILURE(err) || len <= 0) return std::string();
    UChar back[4];
    err = U_ZERO_ERROR;
    ucnv_resetToUnicode(cnv);
    int32_t m = ucnv_toUChars(cnv, back, 4, out, len, &err);
    if (U_FAILURE(err) || m != n || back[0] != u[0] || (n == 2 && back[1] != u[1])) return std::string();
    return std::string(out, (size_t)len);
}

std::string iconvBytes(iconv_t cd, UChar32 c) {
    uint32_t in = (uint32_t)c;
    char out[16];
    size_t n = 0;
    if (!iconvAll(cd, reinterpret_cast<const char *>(&in), 4, out, sizeof out, &n)) return std::string();
    return std::string(out, n);
}

const std::string &catalog(const char *lang) {
    static std::map<std::string, std::string> texts;
    auto it = texts.find(lang);
    if (it == texts.end()) {
        it = texts.emplace(lang, qelbench::catalogText({lang}, kMaxBytes)).first;
    }
    return it->second;
}

const Text &text(int k) {
    static Text texts[kCharsetCount];
    static bool made[kCharsetCount];
    Text &t = texts[k];
    if (made[k]) return t;
    made[k] = true;
    const Charset &cs = kCharsets[k];
    std::vector<UChar32> cps = qelbench::codePoints(catalog(cs.lang));
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(cs.ours, &err);
    iconv_t enc = iconv_open(cs.glibc, kIconvUTF32);
    if (U_FAILURE(err) || enc == (iconv_t)-1) {
        if (cnv != nullptr) ucnv_close(cnv);
        if (enc != (iconv_t)-1) iconv_close(enc);
        return t;
    }
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    // Each distinct code point decided once.
    std::map<UChar32, bool> keep;
    if (const char *dropDir = getenv("QEL_BENCH_CNV_DROP")) {
        std::string list = qelbench::readFile(std::string(dropDir) + "/" + cs.id + ".drop");
        const char *p = list.c_str();
        char *end = nullptr;
        for (long c; (c = strtol(p, &end, 16)), end != p; p = end) {
            keep[(UChar32)c] = false;
        }
    }
    for (UChar32 c : cps) {
        auto it = keep.find(c);
        if (it == keep.end()) {
            std::string q = ourBytes(cnv, c);
            it = keep.emplace(c, !q.empty() && q == iconvBytes(enc, c)).first;
            if (it->second) t.mappings[c] = q;
        }
        if (it->second) {
            if (c <= 0xffff) {
                t.utf16.push_back((UChar)c);
            } else {
                t.utf16.push_back(U16_LEAD(c));
                t.utf16.push_back(U16_TRAIL(c));
            }
            char buf[4];
            int32_t n = 0;
            U8_APPEND_UNSAFE(buf, n, c);
            t.utf8.append(buf, (size_t)n);
            ++t.codePoints;
        }
    }
    iconv_close(enc);
    std::string out(t.utf16.size() * 4 + 16, '\0');
    err = U_ZERO_ERROR;
    ucnv_resetFromUnicode(cnv);
    int32_t n = ucnv_fromUChars(cnv, &out[0], (int32_t)out.size(), t.utf16.data(), (int32_t)t.utf16.size(), &err);
    ucnv_close(cnv);
    if (U_SUCCESS(err)) {
        out.resize((size_t)n);
        t.bytes = out;
        t.ok = !t.bytes.empty();
    }
    return t;
}

void setBytes(benchmark::State &state, const Text &t) {
    state.SetBytesProcessed((int64_t)(state.iterations() * t.bytes.size()));
    state.counters["chars"] = (double)t.codePoints;
}

UConverter *openStop(const char *name) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &err);
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) {
        ucnv_close(cnv);
        return nullptr;
    }
    return cnv;
}

void qelToUChars(benchmark::State &state, int k) {
    const Text &t = text(k);
    UConverter *cnv = openStop(kCharsets[k].ours);
    if (!t.ok || cnv == nullptr) {
        state.SkipWithError("no text");
        ucnv_close(cnv);
        return;
    }
    std::vector<UChar> out(t.utf16.size() + 16);
    for (auto _ : state) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = ucnv_toUChars(cnv, out.data(), (int32_t)out.size(), t.bytes.data(), (int32_t)t.bytes.size(), &err);
        benchmark::DoNotOptimize(n);
        if (U_FAILURE(err) || (size_t)n != t.utf16.size() ||
            memcmp(out.data(), t.utf16.data(), t.utf16.size() * sizeof(UChar)) != 0) {
            state.SkipWithError("ucnv_toUChars differs");
            break;
        }
    }
    ucnv_close(cnv);
    setBytes(state, t);
}

void qelFromUChars(benchmark::State &state, int k) {
    const Text &t = text(k);
    UConverter *cnv = openStop(kCharsets[k].ours);
    if (!t.ok || cnv == nullptr) {
        state.SkipWithError("no text");
        ucnv_close(cnv);
        return;
    }
    std::string out(t.bytes.size() + 16, '\0');
    for (auto _ : state) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = ucnv_fromUChars(cnv, &out[0], (int32_t)out.size(), t.utf16.data(), (int32_t)t.utf16.size(), &err);
        benchmark::DoNotOptimize(n);
        if (U_FAILURE(err) || (size_t)n != t.bytes.size()) {
            state.SkipWithError("ucnv_fromUChars differs");
            break;
        }
    }
    ucnv_close(cnv);
    setBytes(state, t);
}

// ucnv_convertEx between the table and UTF-8, one call over the whole text.
void qelConvert(benchmark::State &state, int k, bool toUTF8) {
    const Text &t = text(k);
    UConverter *table = openStop(kCharsets[k].ours);
    UConverter *utf8 = openStop("UTF-8");
    if (!t.ok || table == nullptr || utf8 == nullptr) {
        state.SkipWithError("no text");
        ucnv_close(table);
        ucnv_close(utf8);
        return;
    }
    const std::string &in = toUTF8 ? t.bytes : t.utf8;
    const std::string &want = toUTF8 ? t.utf8 : t.bytes;
    std::string out(want.size() + 16, '\0');
    UChar pivot[1024];
    for (auto _ : state) {
        UErrorCode err = U_ZERO_ERROR;
        char *target = &out[0];
        const char *source = in.data();
        UChar *ps = pivot, *pt = pivot;
        ucnv_convertEx(toUTF8 ? utf8 : table, toUTF8 ? table : utf8, &target, out.data() + out.size(), &source,
                       in.data() + in.size(), pivot, &ps, &pt, pivot + 1024, TRUE, TRUE, &err);
        benchmark::DoNotOptimize(target);
        if (U_FAILURE(err) || (size_t)(target - out.data()) != want.size() ||
            memcmp(out.data(), want.data(), want.size()) != 0) {
            state.SkipWithError("ucnv_convertEx differs");
            break;
        }
    }
    ucnv_close(table);
    ucnv_close(utf8);
    setBytes(state, t);
}

// iconv over the whole text in one call; the output is checked once.
void iconvRun(benchmark::State &state, int k, const char *from, const char *to, const std::string &in,
              const std::string &want) {
    const Text &t = text(k);
    iconv_t cd = iconv_open(to, from);
    if (!t.ok || cd == (iconv_t)-1) {
        state.SkipWithError("no text or no iconv converter");
        if (cd != (iconv_t)-1) iconv_close(cd);
        return;
    }
    std::string out(want.size() + 16, '\0');
    bool checked = false;
    for (auto _ : state) {
        size_t n = 0;
        bool ok = iconvAll(cd, in.data(), in.size(), &out[0], out.size(), &n);
        benchmark::DoNotOptimize(out.data());
        if (!ok || n != want.size() || (!checked && memcmp(out.data(), want.data(), n) != 0)) {
            state.SkipWithError("iconv differs");
            break;
        }
        checked = true;
    }
    iconv_close(cd);
    setBytes(state, t);
}

std::string unitsAsBytes(const std::vector<UChar> &u) {
    return std::string(reinterpret_cast<const char *>(u.data()), u.size() * sizeof(UChar));
}

void iconvToUnits(benchmark::State &state, int k) {
    const Text &t = text(k);
    iconvRun(state, k, kCharsets[k].glibc, kIconvUnits, t.bytes, unitsAsBytes(t.utf16));
}

void iconvFromUnits(benchmark::State &state, int k) {
    const Text &t = text(k);
    iconvRun(state, k, kIconvUnits, kCharsets[k].glibc, unitsAsBytes(t.utf16), t.bytes);
}

void iconvConvert(benchmark::State &state, int k, bool toUTF8) {
    const Text &t = text(k);
    if (toUTF8) {
        iconvRun(state, k, kCharsets[k].glibc, "UTF-8", t.bytes, t.utf8);
    } else {
        iconvRun(state, k, "UTF-8", kCharsets[k].glibc, t.utf8, t.bytes);
    }
}

int registerAll() {
    for (int k = 0; k < kCharsetCount; ++k) {
        std::string id = kCharsets[k].id;
        benchmark::RegisterBenchmark(("toUChars/qel/" + id).c_str(), qelToUChars, k);
        benchmark::RegisterBenchmark(("toUChars/iconv/" + id).c_str(), iconvToUnits, k);
        benchmark::RegisterBenchmark(("fromUChars/qel/" + id).c_str(), qelFromUChars, k);
        benchmark::RegisterBenchmark(("fromUChars/iconv/" + id).c_str(), iconvFromUnits, k);
        benchmark::RegisterBenchmark(("toUTF8/qel/" + id).c_str(), qelConvert, k, true);
        benchmark::RegisterBenchmark(("toUTF8/iconv/" + id).c_str(), iconvConvert, k, true);
        benchmark::RegisterBenchmark(("fromUTF8/qel/" + id).c_str(), qelConvert, k, false);
        benchmark::RegisterBenchmark(("fromUTF8/iconv/" + id).c_str(), iconvConvert, k, false);
    }
    return 0;
}

[[maybe_unused]] const int kRegistered = registerAll();

bool writeFile(const std::string &path, const std::string &data) {
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

// Writes every charset's text as DIR/<id>.bytes (the charset) and
// DIR/<id>.utf8, its distinct code points with their bytes as DIR/<id>.map
// (hex code point, hex bytes), and DIR/manifest.tsv: id, Python codec,
// bytes, characters.
int dumpCorpora(const std::string &dir) {
    std::string manifest;
    for (int k = 0; k < kCharsetCount; ++k) {
        const Text &t = text(k);
        if (!t.ok) {
            fprintf(stderr, "no text for %s\n", kCharsets[k].id);
            return 1;
        }
        std::string base = dir + "/" + kCharsets[k].id;
        std::string map;
        for (const auto &m : t.mappings) {
            char line[64];
            int n = snprintf(line, sizeof line, "%X ", (unsigned)m.first);
            map.append(line, (size_t)n);
            for (unsigned char b : m.second) {
                snprintf(line, sizeof line, "%02X", b);
                map += line;
            }
            map += '\n';
        }
        if (!writeFile(base + ".bytes", t.bytes) || !writeFile(base + ".utf8", t.utf8) ||
            !writeFile(base + ".map", map)) {
            fprintf(stderr, "cannot write %s\n", base.c_str());
            return 1;
        }
        manifest += std::string(kCharsets[k].id) + "\t" + kCharsets[k].python + "\t" + std::to_string(t.bytes.size()) +
                    "\t" + std::to_string(t.codePoints) + "\n";
    }
    return writeFile(dir + "/manifest.tsv", manifest) ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    static const char kDump[] = "--dump-corpora=";
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], kDump, sizeof kDump - 1) == 0) {
            return dumpCorpora(argv[i] + sizeof kDump - 1);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
