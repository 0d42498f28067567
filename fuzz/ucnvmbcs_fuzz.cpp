// The table converter's lookups on random input through a sample of the
// shipped tables (one of each structure: single-byte, Shift-JIS, EUC-KR,
// Big5-HKSCS with supplementary and string mappings, EBCDIC stateful,
// GB 18030). Byte 0 picks the table; the rest is read as characters from
// the state machine's current state (SO and SI move it):
// - a round trip b -> c encodes back to exactly b as a round trip (in the
//   base tables, or the extension where the base's fast range holds none);
// - a to-Unicode fallback b -> c never encodes back to b as a round trip;
// - from state 0, ucnv_MBCSSimpleGetNextUChar gives the same code point;
// and the input's 21-bit values as code points: a round trip c -> b
// decodes from the state of its length back to c as a round trip.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "conversion/ucnv_ext.h"
#include "conversion/ucnvmbcs.h"
#include "fuzz/fuzz_support.h"

namespace {

using qelfuzz::Input;

const char *const kTables[] = {"windows-1252", "shift_jis", "euc-kr", "big5-hkscs", "ibm-930", "gb18030"};
constexpr int kTableCount = sizeof(kTables) / sizeof(kTables[0]);

struct Loaded {
    std::vector<uint32_t> mem;
    UConverterSharedData sd{};
    bool ok = false;
};

Loaded *table(int i) {
    static Loaded loaded[kTableCount];
    static bool done[kTableCount];
    if (!done[i]) {
        done[i] = true;
        std::string path = std::string(QEL_FUZZ_SOURCE_DIR) + "/datapackage/generated/" + kTables[i] + ".cnv";
        FILE *f = std::fopen(path.c_str(), "rb");
        FUZZ_CHECK(f != nullptr);
        std::string bytes;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
        Loaded &l = loaded[i];
        l.mem.assign(bytes.size() / 4 + 1, 0);
        std::memcpy(l.mem.data(), bytes.data(), bytes.size());
        const uint8_t *p = reinterpret_cast<const uint8_t *>(l.mem.data());
        l.sd.staticHeader = reinterpret_cast<const UConverterStaticData *>(p + 32);
        UErrorCode ec = U_ZERO_ERROR;
        ucnv_MBCSLoadTable(&l.sd, p + 32 + UCNV_STATIC_DATA_SIZE, (int32_t)(bytes.size() - 32 - UCNV_STATIC_DATA_SIZE),
                           TRUE, &ec);
        FUZZ_CHECK(U_SUCCESS(ec));
        l.ok = true;
    }
    return &loaded[i];
}

/* The from-Unicode result of c (base tables, then the extension's simple match): signed length, bytes. */
int32_t encode(const UConverterMBCSTable &m, UChar32 c, uint32_t *v) {
    int32_t n = ucnv_MBCSLookupFromU(&m, c, TRUE, v);
    if (n == 0 && m.extension != nullptr) n = ucnv_extSimpleMatchFromU(m.extension, c, v, TRUE);
    return n;
}

uint32_t packed(const uint8_t *b, int32_t length) {
    uint32_t v = 0;
    for (int32_t i = 0; i < length; ++i) v = (v << 8) | b[i];
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    Loaded *l = table((int)in.below(kTableCount));
    const UConverterMBCSTable &m = l->sd.mbcs;
    const size_t half = in.n / 2;
    const uint8_t *bytes = in.p;
    int32_t state = 0;
    size_t i = 0;
    while (i < half) {
        // One character: bytes up to the first final entry.
        int32_t s = state, length = 0;
        int32_t e = 0;
        while (i + length < half && length < MBCS_MAX_CHAR_LENGTH) {
            e = m.states[s][bytes[i + length++]];
            if (MBCS_ENTRY_IS_FINAL(e)) break;
            s = (int32_t)MBCS_ENTRY_STATE(e);
        }
        FUZZ_CHECK(length >= 1);
        if (!MBCS_ENTRY_IS_FINAL(e)) break;  // incomplete at the end
        UChar32 c = -1;
        UMBCSDecodeKind kind = ucnv_MBCSDecodeOne(&m, state, bytes + i, length, &c);
        uint32_t v = 0;
        if (kind == UMBCS_ROUNDTRIP) {
            int32_t n = encode(m, c, &v);
            FUZZ_CHECK(n == length && v == packed(bytes + i, length));
        } else if (kind == UMBCS_FALLBACK) {
            int32_t n = encode(m, c, &v);
            FUZZ_CHECK(!(n == length && v == packed(bytes + i, length)));
        }
        if (state == 0) {
            UChar32 simple = ucnv_MBCSSimpleGetNextUChar(&l->sd, (const char *)bytes + i, length, TRUE);
            if (kind <= UMBCS_FALLBACK) FUZZ_CHECK(simple == c);
            else if (kind == UMBCS_ILLEGAL) FUZZ_CHECK(simple == 0xffff);
        }
        state = (int32_t)MBCS_ENTRY_STATE(e);
        i += (size_t)length;
    }
    in.p += half;
    in.n -= half;
    while (in.n >= 3) {
        UChar32 c = (UChar32)((in.byte() | (in.byte() << 8) | (in.byte() << 16)) % 0x110000);
        uint32_t v = 0;
        int32_t n = ucnv_MBCSLookupFromU(&m, c, FALSE, &v);
        if (n <= 0) continue;
        uint8_t b[4];
        for (int32_t k = 0; k < n; ++k) b[k] = (uint8_t)(v >> (8 * (n - 1 - k)));
        int32_t from = 0;
        if (m.outputKind == MBCS_OUTPUT_2_SISO && n == 2) from = (int32_t)MBCS_ENTRY_STATE(m.states[0][0x0e]);
        UChar32 back = -1;
        FUZZ_CHECK(ucnv_MBCSDecodeOne(&m, from, b, n, &back) == UMBCS_ROUNDTRIP && back == c);
    }
    return 0;
}
