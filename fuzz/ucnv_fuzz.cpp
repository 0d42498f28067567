// The algorithmic converters (UTF-8, US-ASCII, ISO-8859-1, CESU-8, UTF-16
// and UTF-32 in every byte order and version, UTF-7 in both versions, IMAP
// mailbox names) on random bytes and random UTF-16, cut at random places
// and converted into random small targets with random callbacks.
//
// Input: converter choice, callback choice, a seed for the cuts and
// target sizes, then the text (bytes to convert, and the same bytes read as
// UTF-16 units for the other direction).
//
// Invariants:
// - in both directions, the pieces give the output, status, faulty input
//   and stopping point of the whole conversion, and their offsets are the
//   whole's (except where a character began in an earlier call or waited
//   in an overflow buffer);
// - input converted without error converts back to the same text, and for
//   the converters with one encoding per text to the same bytes;
// - UTF-16 converted without error reads back as itself.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/ucnv_stream.h"
#include "qel/ucnv.h"
#include "qel/ucnv_err.h"

namespace {

using namespace ucnvstream;

struct Named {
    const char *name;
    bool canonicalBytes;  // every text has one encoding, so a round trip restores the bytes
};

const Named kConverters[] = {
    {"UTF-8", true},          {"US-ASCII", true},          {"ISO-8859-1", true},
    {"CESU-8", true},         {"UTF-16", false},           {"UTF-16BE", true},
    {"UTF-16LE", true},       {"UTF-16,version=1", false}, {"UTF-16BE,version=1", false},
    {"UTF-16LE,version=1", false}, {"UTF-32", false},      {"UTF-32BE", true},
    {"UTF-32LE", true},       {"UTF-7", false},            {"UTF-7,version=1", false},
    {"IMAP-mailbox-name", false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qelfuzz::Input input(data, size);
    const Named &named = kConverters[input.below(sizeof kConverters / sizeof kConverters[0])];
    const Callbacks &cb = kCallbacks[input.below(sizeof kCallbacks / sizeof kCallbacks[0])];
    Rng rng{input.u32() | 1};
    std::vector<uint8_t> rest = input.rest();
    if (rest.size() > 4096) {
        return 0;
    }
    std::string bytes(rest.begin(), rest.end());
    std::u16string units;
    for (size_t i = 0; i + 1 < rest.size(); i += 2) {
        units.push_back((char16_t)(rest[i] | rest[i + 1] << 8));
    }

    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(named.name, &err);
    FUZZ_CHECK(U_SUCCESS(err));
    ucnv_setToUCallBack(cnv, cb.toU, cb.toUContext, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(cnv, cb.fromU, cb.fromUContext, nullptr, nullptr, &err);
    FUZZ_CHECK(U_SUCCESS(err));

    Result whole = toU(cnv, bytes, nullptr);
    sameRun(whole, toU(cnv, bytes, &rng));
    bool stop = cb.toU == UCNV_TO_U_CALLBACK_STOP;
    if (stop && U_SUCCESS(whole.err)) {
        // Valid input: the text converts back, and reads back as itself.
        Result back = fromU(cnv, whole.units, nullptr);
        FUZZ_CHECK(U_SUCCESS(back.err));
        if (named.canonicalBytes) {
            FUZZ_CHECK(back.bytes == bytes);
        }
        FUZZ_CHECK(toU(cnv, back.bytes, nullptr).units == whole.units);
    }

    Result enc = fromU(cnv, units, nullptr);
    sameRun(enc, fromU(cnv, units, &rng));
    if (stop && U_SUCCESS(enc.err)) {
        Result dec = toU(cnv, enc.bytes, nullptr);
        FUZZ_CHECK(U_SUCCESS(dec.err));
        FUZZ_CHECK(dec.units == units);
    }
    ucnv_close(cnv);
    return 0;
}
