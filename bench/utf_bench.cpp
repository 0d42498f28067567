// UTF-8 <-> UTF-16 transformations of qel against glibc iconv and
// libunistring, on six kinds of text. Throughput is reported in UTF-8
// bytes per second for both directions.

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qel/ustring.h"
#include "qel/utf.h"

#if QEL_HAVE_UNISTRING
#include <unistr.h>
#endif

namespace {

// The value picks the cache slot in text(), shifts the random seed and is the benchmark argument,
// so the order here is also the order of the rows.
enum Kind { kAscii, kLatin1, kCyrillic, kCjk, kMixed, kAsciiOneAccent };

std::string append(std::string &s, uint32_t c) {
    uint8_t tmp[4];
    int32_t i = 0;
    // The macro advances i past the bytes it writes, one to four, so i is the encoded length
    // afterwards: U+3002 gives e3 80 82 and i = 3.
    U8_APPEND_UNSAFE(tmp, i, c);
    s.append(reinterpret_cast<char *>(tmp), size_t(i));
    return s;
}

// About 64 KiB of text shaped like its language: words and spaces,
// punctuation, the letters of its script.
const std::string &text(Kind kind) {
    // Each text is built on first use and then handed out by reference. The array is static and
    // fixed in size, so those references stay good for the whole run.
    static std::string cache[6];
    std::string &s = cache[kind];
    if (!s.empty()) return s;
    if (kind == kAsciiOneAccent) {
        // The ASCII text with one letter that takes two bytes near the start:
        // the ASCII after it must convert as fast as without it.
        s = text(kAscii);
        // The text before this point is pure ASCII, so offset 16 cannot fall inside a character.
        s.insert(16, "\xc3\xa9");
        return s;
    }
    // A fixed seed per kind gives the same text in every run, which keeps figures comparable.
    std::mt19937 rng(1234 + kind);
    // The size is tested between words, so the text ends on a whole word a little above 65536
    // bytes.
    while (s.size() < 65536) {
        int word = 2 + int(rng() % 8);
        for (int k = 0; k < word; ++k) {
            // Drawn for every letter, even by the kinds that ignore it. Leaving it out for them
            // would change the sequence and so their texts.
            uint32_t r = rng() % 100;
            uint32_t c;
            switch (kind) {
            case kAscii:
                c = 'a' + rng() % 26;
                break;
            case kLatin1:  // French/German: about one letter in eight accented
                c = r < 12 ? 0xc0 + rng() % 0x40 : 'a' + rng() % 26;
                break;
            case kCyrillic:
                c = 0x430 + rng() % 0x20;
                break;
            case kCjk:
                // U+4E00 to U+9DFF, three bytes each in UTF-8 and one unit in UTF-16.
                c = 0x4e00 + rng() % 0x5000;
                break;
            default:  // mixed: ASCII, Greek, CJK, emoji and historic scripts
                // Of 100 draws, 40 are ASCII, 15 Greek, 20 CJK and 25 lie in U+1F300 to U+1F5FF,
                // which take four bytes and a surrogate pair.
                c = r < 40 ? 'a' + rng() % 26
                           : r < 55 ? 0x3b1 + rng() % 24
                                    : r < 75 ? 0x4e00 + rng() % 0x5000 : 0x1f300 + rng() % 0x300;
                break;
            }
            append(s, c);
        }
        if (kind == kCjk) {
            if (rng() % 4 == 0) append(s, 0x3002);
        } else {
            s += (rng() % 10 == 0) ? ". " : " ";
        }
    }
    return s;
}

std::vector<UChar> utf16Of(const std::string &s) {
    // UTF-16 needs at most one unit per UTF-8 byte (four bytes give two units), and the extra unit
    // leaves room for a terminating NUL.
    std::vector<UChar> u(s.size() + 1);
    int32_t len = 0;
    UErrorCode st = U_ZERO_ERROR;
    u_strFromUTF8(u.data(), int32_t(u.size()), &len, s.data(), int32_t(s.size()), &st);
    u.resize(size_t(len));
    return u;
}

void fromUtf8Qel(benchmark::State &state) {
    const std::string &s = text(Kind(state.range(0)));
    std::vector<UChar> out(s.size() + 1);
    for (auto _ : state) {
        int32_t len;
        UErrorCode st = U_ZERO_ERROR;
        u_strFromUTF8(out.data(), int32_t(out.size()), &len, s.data(), int32_t(s.size()), &st);
        benchmark::DoNotOptimize(len);
        // Tells the compiler that memory may be read here, so the stores into out cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}

void toUtf8Qel(benchmark::State &state) {
    const std::string &s = text(Kind(state.range(0)));
    std::vector<UChar> u = utf16Of(s);
    // Converting back yields the s.size() bytes that u was made from, plus a terminator.
    std::vector<char> out(s.size() + 1);
    for (auto _ : state) {
        int32_t len;
        UErrorCode st = U_ZERO_ERROR;
        u_strToUTF8(out.data(), int32_t(out.size()), &len, u.data(), int32_t(u.size()), &st);
        benchmark::DoNotOptimize(len);
        benchmark::ClobberMemory();
    }
    // Counts the UTF-8 size although the input is UTF-16, so both directions share one scale.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}

void fromUtf8Iconv(benchmark::State &state) {
    const std::string &s = text(Kind(state.range(0)));
    std::vector<UChar> out(s.size() + 1);
    // The name with explicit byte order keeps glibc from writing a byte order mark, which would
    // add a unit to the output.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : state) {
        // iconv moves both pointers and counts both sizes down, so all four are set afresh for
        // each pass.
        char *in = const_cast<char *>(s.data());
        size_t inLeft = s.size();
        char *o = reinterpret_cast<char *>(out.data());
        size_t oLeft = out.size() * 2;
        iconv(cd, &in, &inLeft, &o, &oLeft);
        benchmark::DoNotOptimize(oLeft);
        benchmark::ClobberMemory();
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}

void toUtf8Iconv(benchmark::State &state) {
    const std::string &s = text(Kind(state.range(0)));
    std::vector<UChar> u = utf16Of(s);
    std::vector<char> out(s.size() + 1);
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    for (auto _ : state) {
        char *in = reinterpret_cast<char *>(u.data());
        size_t inLeft = u.size() * 2;
        char *o = out.data();
        size_t oLeft = out.size();
        iconv(cd, &in, &inLeft, &o, &oLeft);
        benchmark::DoNotOptimize(oLeft);
        benchmark::ClobberMemory();
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}

#if QEL_HAVE_UNISTRING
void fromUtf8Unistring(benchmark::State &state) {
    const std::string &s = text(Kind(state.range(0)));
    std::vector<uint16_t> out(s.size() + 1);
    for (auto _ : state) {
        // In: the capacity in units; out: the units written. The result fits, so r is out.data()
        // and there is nothing to free.
        size_t len = out.size();
        uint16_t *r = u8_to_u16(reinterpret_cast<const uint8_t *>(s.data()), s.size(), out.data(), &len);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}

void toUtf8Unistring(benchmark::State &state) {
    const std::string &s = text(Kind(state.range(0)));
    std::vector<UChar> u = utf16Of(s);
    std::vector<uint8_t> out(s.size() + 1);
    for (auto _ : state) {
        size_t len = out.size();
        uint8_t *r = u16_to_u8(reinterpret_cast<const uint16_t *>(u.data()), u.size(), out.data(), &len);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
#endif

void kinds(benchmark::internal::Benchmark *b) {
    b->ArgName("text");
    for (int k = kAscii; k <= kAsciiOneAccent; ++k) b->Arg(k);
}

}  // namespace

// text: 0 ASCII, 1 Latin-1-heavy, 2 Cyrillic, 3 CJK, 4 mixed with supplementary,
// 5 ASCII with one accented letter near the start
BENCHMARK(fromUtf8Qel)->Apply(kinds);
BENCHMARK(fromUtf8Iconv)->Apply(kinds);
#if QEL_HAVE_UNISTRING
BENCHMARK(fromUtf8Unistring)->Apply(kinds);
#endif
BENCHMARK(toUtf8Qel)->Apply(kinds);
BENCHMARK(toUtf8Iconv)->Apply(kinds);
#if QEL_HAVE_UNISTRING
BENCHMARK(toUtf8Unistring)->Apply(kinds);
#endif

BENCHMARK_MAIN();
