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
#include "qel/udata.h"
#include "qel/ucnv.h"
#include "qel/ucnv_err.h"

namespace {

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

// The to-Unicode escapes include the XML forms, six units per byte: those of
// the longest faulty sequence must fit the overflow when the target is full.
struct Callbacks {
    UConverterToUCallback toU;
    UConverterFromUCallback fromU;
    const char *toUContext, *fromUContext;
};

const Callbacks kCallbacks[] = {
    {UCNV_TO_U_CALLBACK_STOP, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr},
    {UCNV_TO_U_CALLBACK_SUBSTITUTE, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr},
    {UCNV_TO_U_CALLBACK_SKIP, UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr},
    {UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, nullptr, nullptr},
    {UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_C, UCNV_ESCAPE_XML_DEC},
    {UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_C, UCNV_ESCAPE_UNICODE},
    {UCNV_TO_U_CALLBACK_ESCAPE, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, UCNV_ESCAPE_XML_HEX},
};

struct Rng {
    uint32_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};

struct Result {
    std::u16string units;
    std::string bytes;
    std::vector<int32_t> offsets;
    std::vector<int32_t> callStarts;  // per output unit: where its call's input began
    UErrorCode err = U_ZERO_ERROR;
    size_t consumed = 0;
    std::string invalid;
};

// Cuts come from rng when it is non-null, otherwise the input is one piece.
Result toU(UConverter *cnv, const std::string &in, Rng *rng) {
    Result r;
    ucnv_resetToUnicode(cnv);
    size_t pos = 0;
    // The whole conversion has room for everything (escapes included).
    size_t wholeCap = in.size() * 8 + 64;
    std::vector<UChar> buf(wholeCap);
    std::vector<int32_t> offs(wholeCap);
    while (true) {
        size_t end = rng == nullptr ? in.size() : pos + rng->next() % (in.size() - pos + 1);
        bool flush = end == in.size();
        const char *s = in.data() + pos, *limit = in.data() + end;
        for (;;) {
            size_t cap = rng == nullptr ? wholeCap : 1 + rng->next() % 16;
            size_t callStart = (size_t)(s - in.data());
            UChar *t = buf.data();
            UErrorCode err = U_ZERO_ERROR;
            ucnv_toUnicode(cnv, &t, buf.data() + cap, &s, limit, offs.data(), flush, &err);
            for (UChar *p = buf.data(); p < t; ++p) {
                r.units.push_back(*p);
                int32_t o = offs[p - buf.data()];
                r.offsets.push_back(o < 0 ? -1 : (int32_t)(o + callStart));
                r.callStarts.push_back((int32_t)callStart);
            }
            if (err == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(err)) {
                r.err = err;
                r.consumed = (size_t)(s - in.data());
                char bad[32];
                int8_t len = sizeof bad;
                UErrorCode e2 = U_ZERO_ERROR;
                ucnv_getInvalidChars(cnv, bad, &len, &e2);
                FUZZ_CHECK(U_SUCCESS(e2));
                r.invalid.assign(bad, len);
                return r;
            }
            FUZZ_CHECK(s == limit);
            break;
        }
        pos = end;
        if (flush) {
            break;
        }
    }
    r.consumed = in.size();
    return r;
}

Result fromU(UConverter *cnv, const std::u16string &in, Rng *rng) {
    Result r;
    ucnv_resetFromUnicode(cnv);
    size_t pos = 0;
    size_t wholeCap = in.size() * 48 + 64;
    std::vector<char> buf(wholeCap);
    std::vector<int32_t> offs(wholeCap);
    while (true) {
        size_t end = rng == nullptr ? in.size() : pos + rng->next() % (in.size() - pos + 1);
        bool flush = end == in.size();
        const UChar *s = in.data() + pos, *limit = in.data() + end;
        for (;;) {
            size_t cap = rng == nullptr ? wholeCap : 1 + rng->next() % 16;
            size_t callStart = (size_t)(s - in.data());
            char *t = buf.data();
            UErrorCode err = U_ZERO_ERROR;
            ucnv_fromUnicode(cnv, &t, buf.data() + cap, &s, limit, offs.data(), flush, &err);
            for (char *p = buf.data(); p < t; ++p) {
                r.bytes.push_back(*p);
                int32_t o = offs[p - buf.data()];
                r.offsets.push_back(o < 0 ? -1 : (int32_t)(o + callStart));
                r.callStarts.push_back((int32_t)callStart);
            }
            if (err == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(err)) {
                r.err = err;
                r.consumed = (size_t)(s - in.data());
                return r;
            }
            FUZZ_CHECK(s == limit);
            break;
        }
        pos = end;
        if (flush) {
            break;
        }
    }
    r.consumed = in.size();
    return r;
}

void sameRun(const Result &whole, const Result &part) {
    FUZZ_CHECK(part.units == whole.units);
    FUZZ_CHECK(part.bytes == whole.bytes);
    FUZZ_CHECK(part.err == whole.err);
    // A UTF-16 lead surrogate followed by a non-trail is faulty alone; when
    // the lead and the first byte of the next unit came in an earlier call,
    // that byte is held by the converter and the source stands one further.
    bool lead = whole.invalid.size() == 2 && (((uint8_t)whole.invalid[0] & 0xfc) == 0xd8 ||
                                              ((uint8_t)whole.invalid[1] & 0xfc) == 0xd8);
    FUZZ_CHECK(part.consumed == whole.consumed || (lead && part.consumed == whole.consumed + 1));
    FUZZ_CHECK(part.invalid == whole.invalid);
    FUZZ_CHECK(part.offsets.size() == whole.offsets.size());
    for (size_t i = 0; i < part.offsets.size(); ++i) {
        // A character begun in an earlier call has no index in this one
        // (-1, or UTF-8's index 0 of the call); output delivered from an
        // overflow buffer has -1.
        int32_t w = whole.offsets[i], p = part.offsets[i], start = part.callStarts[i];
        FUZZ_CHECK(p == w || p == -1 || (w < start && p == start));
    }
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
