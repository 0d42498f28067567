// UnicodeSet fuzzer. The input builds a set (ranges, code points, strings,
// set operations) and then serves as text. Invariants:
// - frozen and unfrozen spans agree, for every condition, both directions
//   and both encodings (the text as UTF-16 and its bytes as UTF-8);
// - a span stays inside the text and a UTF-16 span never ends inside a
//   surrogate pair;
// - complement() twice, a copy and a thawed copy give an equal set; the
//   case closure keeps the code points and closing again changes nothing;
// - the serialized form reads back to the same code points, and the
//   reader stays inside arbitrary serialized data.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "qel/uniset.h"
#include "qel/unistr.h"
#include "qel/uset.h"
#include "qel/utf16.h"

using qel::UnicodeSet;
using qel::UnicodeString;

namespace {

struct Reader {
    const uint8_t *p;
    size_t n;
    size_t i = 0;
    uint32_t byte() { return i < n ? p[i++] : 0; }
    int32_t cp() {
        uint32_t b = byte();
        // Mostly small code points near the table boundaries.
        switch (b >> 6) {
        case 0: return (int32_t)(b & 0x3f) + 0x5e;
        case 1: return (int32_t)((b & 0x3f) << 5) + (int32_t)(byte() & 0x1f);  // below U+0800
        case 2: return (int32_t)((byte() << 8) | byte());                       // BMP
        default: return (int32_t)(((b & 0x1f) << 16) | (byte() << 8) | byte()) % 0x110000;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    Reader r{data, size};
    size_t split = 1 + data[0] % (size - 1);  // set description | text
    r.n = split;
    r.i = 1;
    UnicodeSet set;
    while (r.i < r.n) {
        uint32_t op = r.byte() % 8;
        int32_t a = r.cp(), b = a + (int32_t)(r.byte() % 64);
        switch (op) {
        case 0: set.add(a, b); break;
        case 1: set.add(a); break;
        case 2: set.remove(a, b); break;
        case 3: set.complement(a, b); break;
        case 4: set.retain(a - 200, b + 300); break;
        case 5: {
            UChar buf[4];
            int32_t len = 0;
            uint32_t k = 2 + r.byte() % 3;
            for (uint32_t j = 0; j < k; ++j) {
                int32_t c = r.cp();
                if (c > 0xffff) {
                    if (len + 2 > 4) break;
                    buf[len++] = U16_LEAD(c);
                    buf[len++] = U16_TRAIL(c);
                } else if (len < 4) {
                    buf[len++] = (UChar)c;
                }
            }
            set.add(UnicodeString(buf, len));
            break;
        }
        case 6: set.complement(); break;
        default: {
            UnicodeSet o(a, b);
            set.complementAll(o);
            break;
        }
        }
    }
    UnicodeSet frozen(set);
    frozen.freeze();
    FUZZ_CHECK(frozen == set);

    // Exact-size copies of the text, so that any read outside it is caught.
    std::vector<uint8_t> text8(data + split, data + size);
    const uint8_t *t8 = text8.data();
    int32_t n8 = (int32_t)text8.size();
    int32_t n16 = n8 / 2;
    std::vector<UChar> t16((size_t)n16);
    for (int32_t i = 0; i < n16; ++i) t16[(size_t)i] = (UChar)(t8[2 * i] | (t8[2 * i + 1] << 8));
    for (int cond = 0; cond < 3; ++cond) {
        USetSpanCondition sc = (USetSpanCondition)cond;
        int32_t s1 = set.span(t16.data(), n16, sc);
        FUZZ_CHECK(s1 == frozen.span(t16.data(), n16, sc));
        FUZZ_CHECK(0 <= s1 && s1 <= n16);
        FUZZ_CHECK(!(s1 > 0 && s1 < n16 && U16_IS_LEAD(t16[(size_t)s1 - 1]) && U16_IS_TRAIL(t16[(size_t)s1])));
        int32_t b1 = set.spanBack(t16.data(), n16, sc);
        FUZZ_CHECK(b1 == frozen.spanBack(t16.data(), n16, sc));
        FUZZ_CHECK(0 <= b1 && b1 <= n16);
        int32_t s8 = set.spanUTF8((const char *)t8, n8, sc);
        FUZZ_CHECK(s8 == frozen.spanUTF8((const char *)t8, n8, sc));
        FUZZ_CHECK(0 <= s8 && s8 <= n8);
        int32_t b8 = set.spanBackUTF8((const char *)t8, n8, sc);
        FUZZ_CHECK(b8 == frozen.spanBackUTF8((const char *)t8, n8, sc));
        FUZZ_CHECK(0 <= b8 && b8 <= n8);
    }

    UnicodeSet twice(set);
    twice.complement().complement();
    FUZZ_CHECK(twice == set);

    // Case closure contains the set's code points and is idempotent (on
    // small sets: closing visits every code point).
    if (set.size() <= 5000) {
        UnicodeSet closed(set);
        closed.closeOver(USET_CASE_INSENSITIVE);
        UnicodeSet cpsOfSet(set);
        cpsOfSet.removeAllStrings();
        FUZZ_CHECK(closed.containsAll(cpsOfSet));
        UnicodeSet closedTwice(closed);
        closedTwice.closeOver(USET_CASE_INSENSITIVE);
        FUZZ_CHECK(closedTwice == closed);
    }
    UnicodeSet *thawed = (UnicodeSet *)frozen.cloneAsThawed();
    FUZZ_CHECK(thawed != nullptr && *thawed == set && !thawed->isFrozen());
    delete thawed;

    UErrorCode ec = U_ZERO_ERROR;
    int32_t need = set.serialize(nullptr, 0, ec);
    if (ec == U_BUFFER_OVERFLOW_ERROR) {
        std::vector<uint16_t> buf((size_t)need);
        ec = U_ZERO_ERROR;
        FUZZ_CHECK(set.serialize(buf.data(), need, ec) == need && U_SUCCESS(ec));
        USerializedSet ss;
        FUZZ_CHECK(uset_getSerializedSet(&ss, buf.data(), need));
        UnicodeSet back;
        UChar32 a, b;
        for (int32_t i = 0; uset_getSerializedRange(&ss, i, &a, &b); ++i) back.add(a, b);
        UnicodeSet cps(set);
        cps.removeAllStrings();
        FUZZ_CHECK(back == cps);
        for (int32_t i = 0; i < set.getRangeCount(); ++i) {
            FUZZ_CHECK(uset_serializedContains(&ss, set.getRangeStart(i)));
            FUZZ_CHECK(uset_serializedContains(&ss, set.getRangeEnd(i)));
            FUZZ_CHECK(!uset_serializedContains(&ss, set.getRangeEnd(i) + 1) || set.getRangeEnd(i) == 0x10ffff);
        }
    }
    // Arbitrary bytes as a serialized set: the reader must stay in bounds.
    std::vector<uint16_t> raw((size_t)n8 / 2);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = (uint16_t)(t8[2 * i] | (t8[2 * i + 1] << 8));
    USerializedSet rs;
    if (!raw.empty() && uset_getSerializedSet(&rs, raw.data(), (int32_t)raw.size())) {
        UChar32 a, b;
        for (int32_t i = 0; i < uset_getSerializedRangeCount(&rs) + 1; ++i) uset_getSerializedRange(&rs, i, &a, &b);
        for (int32_t c : {0, 0x41, 0xffff, 0x10000, 0x10ffff}) uset_serializedContains(&rs, c);
    }
    return 0;
}
