// NFC and NFD of real text (gettext catalogs: Latin, Korean, mixed), each
// in NFC and in NFD, against libunistring's u16_normalize and utf8proc in
// the same run. The ratio to the best peer is what to read: NFC of text
// already in NFC should be at least 10 times libunistring, the rest at
// least 2 times.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "qel/normalizer2.h"
#include "qel/udata.h"
#include "qel/ustring.h"

#ifdef QEL_HAVE_UNISTRING
#include <uninorm.h>
#endif
#ifdef QEL_HAVE_UTF8PROC
#include <utf8proc.h>
#endif

namespace {

using qel::Normalizer2;
using qel::UnicodeString;

// Times normalization over a grid of script, input form and output form: 3 x 2 x 2 = 12 cases for
// each library compiled in. main registers the grid through registerAll, then runs it. The
// benchmark functions take their input from text(), which prepares it with qel's own normalizer on
// first use and caches it, so the libraries compared in a case work on the same text.
const size_t kMaxText = 2 << 20;

enum Script { kLatin, kKorean, kMixed };
enum Form { kInNFC, kInNFD };

// Sets the data directory before every lookup, so callers need no setup order. The error code
// stays local, which leaves a null result as the sign of failure that callers test.
const Normalizer2 *instance(UNormalization2Mode mode) {
    u_setDataDirectory(QEL_BENCH_NRM_DIR);
    UErrorCode ec = U_ZERO_ERROR;
    return Normalizer2::getInstance(nullptr, "nfc", mode, ec);
}

// One normalized text in two encodings: qel and libunistring read utf16, utf8proc reads utf8.
struct Text {
    UnicodeString utf16;
    std::string utf8;
};

const Text &text(Script script, Form form) {
    static Text texts[3][2];
    static bool made[3][2];
    Text &t = texts[script][form];
    if (!made[script][form]) {
        // Marked before the work, so a slot is built at most once, even if it ends up empty.
        made[script][form] = true;
        std::string raw;
        switch (script) {
        case kLatin: raw = qelbench::catalogText({"de", "fr", "es", "it", "pt", "pl", "cs", "vi"}, kMaxText); break;
        case kKorean: raw = qelbench::catalogText({"ko"}, kMaxText); break;
        case kMixed: raw = qelbench::catalogText({}, kMaxText); break;
        }
        UnicodeString s = UnicodeString::fromUTF8(raw), n;
        UErrorCode ec = U_ZERO_ERROR;
        // Catalog text is not assumed to be in either form, so both variants are normalized here.
        // An é, for example, is the single unit U+00E9 in the kInNFC text and the pair U+0065
        // U+0301 in the kInNFD text.
        const Normalizer2 *n2 = instance(form == kInNFC ? UNORM2_COMPOSE : UNORM2_DECOMPOSE);
        if (n2 != nullptr) n2->normalize(s, t.utf16, ec);
        t.utf16.toUTF8String(t.utf8);
    }
    return t;
}

void qelNormalize(benchmark::State &state, Script script, Form form, UNormalization2Mode mode) {
    const Normalizer2 *n2 = instance(mode);
    if (n2 == nullptr) {
        state.SkipWithError("no normalization data");
        return;
    }
    // Fetched before the loop, so building the corpus on first use is not timed.
    const Text &t = text(script, form);
    // Kept across iterations so that its storage can be reused.
    UnicodeString dest;
    for (auto _ : state) {
        UErrorCode ec = U_ZERO_ERROR;
        n2->normalize(t.utf16, dest, ec);
        benchmark::DoNotOptimize(dest.length());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * t.utf16.length() * 2);
}

#ifdef QEL_HAVE_UNISTRING
void unistringNormalize(benchmark::State &state, Script script, Form form, UNormalization2Mode mode) {
    const Text &t = text(script, form);
    uninorm_t nf = mode == UNORM2_COMPOSE ? UNINORM_NFC : UNINORM_NFD;
    std::vector<uint16_t> out((size_t)t.utf16.length() * 3 + 16);
    for (auto _ : state) {
        // len is the buffer's capacity on entry and the result's length on return, so it must be
        // set again in each pass.
        size_t len = out.size();
        uint16_t *r = u16_normalize(nf, reinterpret_cast<const uint16_t *>(t.utf16.getBuffer()),
                                    (size_t)t.utf16.length(), out.data(), &len);
        // u16_normalize returns out.data() when the result fits and a malloc'ed block otherwise;
        // only that block may be freed.
        if (r != out.data()) std::free(r);
        benchmark::DoNotOptimize(len);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * t.utf16.length() * 2);
}
#endif

#ifdef QEL_HAVE_UTF8PROC
void utf8procNormalize(benchmark::State &state, Script script, Form form, UNormalization2Mode mode) {
    const Text &t = text(script, form);
    utf8proc_option_t options =
        (utf8proc_option_t)(UTF8PROC_STABLE | (mode == UNORM2_COMPOSE ? UTF8PROC_COMPOSE : UTF8PROC_DECOMPOSE));
    for (auto _ : state) {
        utf8proc_uint8_t *p = nullptr;
        utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(t.utf8.data()),
                                          (utf8proc_ssize_t)t.utf8.size(), &p, options);
        benchmark::DoNotOptimize(n);
        // utf8proc_map allocates its result on every call and the caller owns it, so allocation
        // and release are part of the measured time.
        std::free(p);
    }
    // Counts the UTF-16 size although the input is UTF-8, to keep rates comparable: a Hangul
    // syllable counts 2 bytes here, not its 3 in UTF-8.
    state.SetBytesProcessed((int64_t)state.iterations() * t.utf16.length() * 2);
}
#endif

void registerAll() {
    const struct {
        const char *name;
        Script script;
    } scripts[] = {{"Latin", kLatin}, {"Korean", kKorean}, {"Mixed", kMixed}};
    for (auto s : scripts)
        for (Form form : {kInNFC, kInNFD})
            for (UNormalization2Mode mode : {UNORM2_COMPOSE, UNORM2_DECOMPOSE}) {
                // The output form comes first and the input form last: "NFD/Korean_inNFC"
                // decomposes composed Korean text.
                std::string suffix = std::string(mode == UNORM2_COMPOSE ? "NFC" : "NFD") + "/" + s.name +
                                     (form == kInNFC ? "_inNFC" : "_inNFD");
                benchmark::RegisterBenchmark(("qel_" + suffix).c_str(), qelNormalize, s.script, form, mode);
#ifdef QEL_HAVE_UNISTRING
                benchmark::RegisterBenchmark(("libunistring_" + suffix).c_str(), unistringNormalize, s.script, form, mode);
#endif
#ifdef QEL_HAVE_UTF8PROC
                benchmark::RegisterBenchmark(("utf8proc_" + suffix).c_str(), utf8procNormalize, s.script, form, mode);
#endif
            }
}

}  // namespace

int main(int argc, char **argv) {
    // Must come before RunSpecifiedBenchmarks, which runs what is registered by then.
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
