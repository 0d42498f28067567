// Streaming conversion through a sample of the shipped table converters,
// opened by ucnv_open from this build's data package: single-byte,
// Shift-JIS, EUC-KR, EUC-JP, EUC-TW, Big5-HKSCS (mappings of several code
// points through the extension), GB 18030 (four-byte ranges), the stateful
// EBCDIC pages IBM-930 and IBM-1390 (SO/SI, byte sequences decoding to
// strings) and IBM-37 with ",swaplfnl".
//
// Input: converter choice, callback choice, a seed for the cuts and
// target sizes, then the text (bytes to convert, and the same bytes read as
// UTF-16 units for the other direction).
//
// Invariants:
// - in both directions, the pieces (cut at random points, into random small
//   targets) give the output, status, faulty input and stopping point of
//   the whole conversion, and their offsets are the whole's (except where a
//   character began in an earlier call or waited in an overflow buffer);
// - UTF-16 encoded without error decodes back to itself when it holds no
//   private-use code point (whose one-way fallbacks are used without the
//   fallback option);
// - bytes decoded without error, encoded again without error, decode to
//   the same text (to-Unicode fallbacks decode to a code point whose round
//   trip is another byte sequence of the same character).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/ucnv_stream.h"
#include "qel/udata.h"
#include "qel/ucnv.h"
#include "qel/ucnv_err.h"

namespace {

using namespace ucnvstream;

const char *const kConverters[] = {"windows-1252", "shift_jis", "euc-kr",  "euc-jp",   "euc-tw",
                                   "big5-hkscs",   "gb18030",   "ibm-930", "ibm-1390", "ibm-37,swaplfnl"};

bool hasPrivateUse(const std::u16string &s) {
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (u >= 0xe000 && u <= 0xf8ff) return true;
        if (u >= 0xdb80 && u <= 0xdbff) return true;  // planes 15 and 16
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool dataSet = false;
    if (!dataSet) {
        u_setDataDirectory(QEL_FUZZ_DATA_DIR);
        dataSet = true;
    }
    qelfuzz::Input input(data, size);
    const char *name = kConverters[input.below(sizeof kConverters / sizeof kConverters[0])];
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
    UConverter *cnv = ucnv_open(name, &err);
    FUZZ_CHECK(U_SUCCESS(err));
    ucnv_setToUCallBack(cnv, cb.toU, cb.toUContext, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(cnv, cb.fromU, cb.fromUContext, nullptr, nullptr, &err);
    FUZZ_CHECK(U_SUCCESS(err));

    Result whole = toU(cnv, bytes, nullptr);
    sameRun(whole, toU(cnv, bytes, &rng));
    bool stop = cb.toU == UCNV_TO_U_CALLBACK_STOP;
    if (stop && U_SUCCESS(whole.err) && !hasPrivateUse(whole.units)) {
        Result back = fromU(cnv, whole.units, nullptr);
        if (U_SUCCESS(back.err)) {
            FUZZ_CHECK(toU(cnv, back.bytes, nullptr).units == whole.units);
        }
    }

    Result enc = fromU(cnv, units, nullptr);
    sameRun(enc, fromU(cnv, units, &rng));
    if (stop && U_SUCCESS(enc.err) && !hasPrivateUse(units)) {
        Result dec = toU(cnv, enc.bytes, nullptr);
        FUZZ_CHECK(U_SUCCESS(dec.err));
        FUZZ_CHECK(dec.units == units);
    }
    ucnv_close(cnv);
    return 0;
}
