// ubidi_setPara + ubidi_getLevels on mixed Arabic, Hebrew and Latin
// paragraphs, against FriBidi's fribidi_get_par_embedding_levels_ex (with
// its fribidi_get_bidi_types) in the same run.
//
// The text is real: the translated messages of the Arabic, Persian, Urdu
// and Hebrew message catalogs on this machine (/usr/share/locale/*/
// LC_MESSAGES/*.mo) interleaved with their English originals, and the
// Arabic and Hebrew names of CLDR (/usr/share/unicode/cldr/common/main)
// when installed. Each distinct message is used once; paragraphs are made
// of consecutive messages, without brackets or bidi controls (no
// paragraph needs bracket pairs or isolates), a few MiB in all. FriBidi
// gets the same paragraphs as UTF-32, converted before timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "qel/ubidi.h"

#if QEL_HAVE_FRIBIDI
#include <fribidi.h>
#endif

namespace {

// UTF-8 to UTF-32, dropping what the paragraphs must not hold.
void appendUtf8(const std::string &s, std::vector<uint32_t> &out) {
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        uint32_t c;
        int n;
        if (b < 0x80) c = b, n = 1;
        else if ((b & 0xe0) == 0xc0) c = b & 0x1f, n = 2;
        else if ((b & 0xf0) == 0xe0) c = b & 0x0f, n = 3;
        else if ((b & 0xf8) == 0xf0) c = b & 0x07, n = 4;
        else { ++i; continue; }
        if (i + n > s.size()) break;
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        i += n;
        bool bracket = std::strchr("()[]{}<>", static_cast<int>(c < 0x80 ? c : 1)) != nullptr && c < 0x80;
        bool control = c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x200b && c <= 0x200f) ||
                       (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
        bool pairs = (c >= 0x2018 && c <= 0x201f) || c == 0xab || c == 0xbb || (c >= 0x3008 && c <= 0x3011) ||
                     (c >= 0xff08 && c <= 0xff09) || (c >= 0xfd3e && c <= 0xfd3f);
        if (bracket || pairs) continue;
        out.push_back(control ? 0x20 : c);
    }
}

// The message pairs (original, translation) of one .mo file, up to the
// first entry that lies outside the file.
void readMo(const std::string &path, std::vector<std::string> &strings) {
    qelbench::MoCatalog mo(qelbench::readFile(path));
    if (!mo.valid() || mo.bigEndian()) return;  // little-endian catalogs only
    std::string m;
    for (uint32_t k = 1; k < mo.count(); ++k) {
        for (bool translation : {false, true}) {
            if (!mo.get(k, translation, m)) return;
            strings.push_back(m);
        }
    }
}

// Element texts of a CLDR locale file.
void readCldr(const std::string &path, std::vector<std::string> &strings) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t gt = line.find('>'), lt = gt == std::string::npos ? gt : line.find('<', gt);
        if (lt != std::string::npos && lt > gt + 1) strings.push_back(line.substr(gt + 1, lt - gt - 1));
    }
}

struct Corpus {
    std::vector<std::vector<UChar>> utf16;
    std::vector<std::vector<uint32_t>> utf32;
    size_t units = 0;
};

const Corpus &corpus() {
    static const Corpus c = [] {
        std::vector<std::string> strings;
        for (const char *lang : {"ar", "fa", "ur", "he", "ckb", "ps", "yi", "ug"}) {
            std::string dir = std::string("/usr/share/locale/") + lang + "/LC_MESSAGES";
            for (const std::string &n : qelbench::listDir(dir, true)) readMo(dir + "/" + n, strings);
            readCldr(std::string("/usr/share/unicode/cldr/common/main/") + lang + ".xml", strings);
        }
        Corpus out;
        std::set<std::string> seen;
        std::vector<uint32_t> paragraph;
        for (const std::string &s : strings) {
            if (!seen.insert(s).second) continue;  // each distinct message once
            appendUtf8(s, paragraph);
            paragraph.push_back(0x20);
            if (paragraph.size() >= 400) {
                std::vector<UChar> u16;
                for (uint32_t ch : paragraph) {
                    if (ch > 0xffff) {
                        u16.push_back(static_cast<UChar>(0xd7c0 + (ch >> 10)));
                        u16.push_back(static_cast<UChar>(0xdc00 | (ch & 0x3ff)));
                    } else {
                        u16.push_back(static_cast<UChar>(ch));
                    }
                }
                out.units += u16.size();
                out.utf16.push_back(std::move(u16));
                out.utf32.push_back(paragraph);
                paragraph.clear();
            }
        }
        std::fprintf(stderr, "ubidi_bench: %zu paragraphs, %zu UTF-16 units (%.1f MiB)\n", out.utf16.size(), out.units,
                     static_cast<double>(out.units) * 2 / 1048576);
        return out;
    }();
    return c;
}

void BM_qel_setPara_getLevels(benchmark::State &state) {
    const Corpus &c = corpus();
    UBiDi *bidi = ubidi_open();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const std::vector<UChar> &p : c.utf16) {
            UErrorCode e = U_ZERO_ERROR;
            ubidi_setPara(bidi, p.data(), static_cast<int32_t>(p.size()), UBIDI_DEFAULT_LTR, nullptr, &e);
            const UBiDiLevel *levels = ubidi_getLevels(bidi, &e);
            sum += levels[p.size() / 2];
        }
        benchmark::DoNotOptimize(sum);
    }
    ubidi_close(bidi);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.units) * 2);
}
BENCHMARK(BM_qel_setPara_getLevels)->Unit(benchmark::kMillisecond);

#if QEL_HAVE_FRIBIDI
void BM_fribidi_get_par_embedding_levels_ex(benchmark::State &state) {
    const Corpus &c = corpus();
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const std::vector<uint32_t> &p : c.utf32) {
            const FriBidiStrIndex n = static_cast<FriBidiStrIndex>(p.size());
            types.resize(p.size());
            levels.resize(p.size());
            fribidi_get_bidi_types(p.data(), n, types.data());
            FriBidiParType base = FRIBIDI_PAR_ON;
            // No bracket types: the paragraphs hold no brackets.
            FriBidiLevel maxLevel = fribidi_get_par_embedding_levels_ex(types.data(), nullptr, n, &base, levels.data());
            sum += static_cast<uint32_t>(maxLevel);
            sum += static_cast<uint32_t>(levels[p.size() / 2]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.units) * 2);
}
BENCHMARK(BM_fribidi_get_par_embedding_levels_ex)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
