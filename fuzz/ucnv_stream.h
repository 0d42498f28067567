// The streaming harness of the converter fuzzers: a conversion in one
// direction cut at random points into random small targets (or whole), its
// output, offsets, status, faulty input and stopping point, and the check
// that the pieces give what the whole gives. Used by ucnv_fuzz (the
// algorithmic converters) and ucnvmbcs_stream_fuzz (the table converters).
#ifndef QEL_FUZZ_UCNV_STREAM_H
#define QEL_FUZZ_UCNV_STREAM_H

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qel/ucnv.h"
#include "qel/ucnv_err.h"

namespace ucnvstream {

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

// One direction (to Unicode from bytes, or from Unicode from UTF-16).
// Cuts come from rng when it is non-null, otherwise the input is one piece.
template <bool kToUnicode, typename Text>
Result convert(UConverter *cnv, const Text &in, Rng *rng) {
    using Source = typename std::conditional<kToUnicode, char, UChar>::type;
    using Target = typename std::conditional<kToUnicode, UChar, char>::type;
    Result r;
    if (kToUnicode) {
        ucnv_resetToUnicode(cnv);
    } else {
        ucnv_resetFromUnicode(cnv);
    }
    size_t pos = 0;
    // The whole conversion has room for everything (escapes included).
    size_t wholeCap = in.size() * (kToUnicode ? 8 : 48) + 64;
    std::vector<Target> buf(wholeCap);
    std::vector<int32_t> offs(wholeCap);
    while (true) {
        size_t end = rng == nullptr ? in.size() : pos + rng->next() % (in.size() - pos + 1);
        bool flush = end == in.size();
        const Source *s = reinterpret_cast<const Source *>(in.data()) + pos;
        const Source *limit = reinterpret_cast<const Source *>(in.data()) + end;
        for (;;) {
            size_t cap = rng == nullptr ? wholeCap : 1 + rng->next() % 16;
            size_t callStart = (size_t)(s - reinterpret_cast<const Source *>(in.data()));
            Target *t = buf.data();
            UErrorCode err = U_ZERO_ERROR;
            if constexpr (kToUnicode) {
                ucnv_toUnicode(cnv, &t, buf.data() + cap, &s, limit, offs.data(), flush, &err);
            } else {
                ucnv_fromUnicode(cnv, &t, buf.data() + cap, &s, limit, offs.data(), flush, &err);
            }
            for (Target *p = buf.data(); p < t; ++p) {
                if constexpr (kToUnicode) {
                    r.units.push_back(*p);
                } else {
                    r.bytes.push_back(*p);
                }
                int32_t o = offs[p - buf.data()];
                r.offsets.push_back(o < 0 ? -1 : (int32_t)(o + callStart));
                r.callStarts.push_back((int32_t)callStart);
            }
            if (err == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(err)) {
                r.err = err;
                r.consumed = (size_t)(s - reinterpret_cast<const Source *>(in.data()));
                if (kToUnicode) {
                    char bad[32];
                    int8_t len = sizeof bad;
                    UErrorCode e2 = U_ZERO_ERROR;
                    ucnv_getInvalidChars(cnv, bad, &len, &e2);
                    FUZZ_CHECK(U_SUCCESS(e2));
                    r.invalid.assign(bad, len);
                }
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

inline Result toU(UConverter *cnv, const std::string &in, Rng *rng) { return convert<true>(cnv, in, rng); }

inline Result fromU(UConverter *cnv, const std::u16string &in, Rng *rng) { return convert<false>(cnv, in, rng); }

inline void sameRun(const Result &whole, const Result &part) {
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

}  // namespace ucnvstream

#endif  // QEL_FUZZ_UCNV_STREAM_H
