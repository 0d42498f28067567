// UnicodeString against a std::u16string model: the input is a program of
// edits on two strings (including self-referencing arguments, shared copies,
// aliases and the open buffer); after every edit both must agree. The tail
// of the input also checks that UTF-8 conversion is stable after one round
// trip.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "qel/unistr.h"

using qel::UnicodeString;

namespace {

#define CHECK FUZZ_CHECK

// Indexes mostly inside the string, sometimes one past the end, -1 or
// INT32_MAX (the extremes are the unistr_index fuzzer's own subject).
struct Reader : qelfuzz::Input {
    using qelfuzz::Input::Input;
    int32_t index(int32_t len) {
        uint8_t b = byte();
        if (b == 0xff) return -1;
        if (b == 0xfe) return INT32_MAX;
        return (int32_t)(b % (uint32_t)(len + 2));  // sometimes one past the end
    }
};

void pin(const std::u16string &t, int32_t &start, int32_t &length) {
    int32_t len = (int32_t)t.size();
    if (start < 0) start = 0;
    else if (start > len) start = len;
    if (length < 0) length = 0;
    else if (length > len - start) length = len - start;
}

void same(const UnicodeString &s, const std::u16string &m) {
    CHECK(!s.isBogus());
    CHECK(s.length() == (int32_t)m.size());
    const UChar *b = s.getBuffer();
    CHECK(qelfuzz::sameUnits(b, reinterpret_cast<const UChar *>(m.data()), m.size()));
}

const UChar kAliasText[] = u"read-only alias text, long enough for the heap";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Reader in(data, size);
    UnicodeString s[2];
    std::u16string m[2];
    UChar writable[2][32];
    for (int step = 0; step < 64 && in.n > 0; ++step) {
        int a = in.byte() & 1, b = in.byte() & 1;
        int32_t len = (int32_t)m[a].size();
        switch (in.byte() % 9) {
        case 0: {
            int32_t n = in.byte() % 40;
            std::u16string t;
            for (int32_t i = 0; i < n; ++i) t.push_back((UChar)(0xd7f0 + in.byte() % 32));
            s[a].append(t.data(), n);
            m[a] += t;
            break;
        }
        case 1: {
            int32_t st = in.index(len), ln = in.index(len);
            int32_t ss = in.index((int32_t)m[b].size()), sl = in.index((int32_t)m[b].size());
            std::u16string src = m[b];
            pin(src, ss, sl);
            s[a].replace(st, ln, s[b], ss, sl);
            pin(m[a], st, ln);
            m[a].replace((size_t)st, (size_t)ln, src.substr((size_t)ss, (size_t)sl));
            break;
        }
        case 2: {
            int32_t st = in.index(len), ln = in.index(len);
            s[a].remove(st, ln);
            if (st <= 0 && ln == INT32_MAX) {
                m[a].clear();
            } else {
                pin(m[a], st, ln);
                m[a].erase((size_t)st, (size_t)ln);
            }
            break;
        }
        case 3:
            s[a] = s[b];
            m[a] = m[b];
            break;
        case 4: {
            int32_t n = in.byte() % 48;
            s[a].setTo(FALSE, kAliasText, n);
            m[a].assign(kAliasText, (size_t)n);
            break;
        }
        case 5: {
            int32_t cap = 1 + in.byte() % 32, n = in.byte() % (cap + 1);
            s[a].setToBogus();
            for (int32_t i = 0; i < n; ++i) writable[a][i] = (UChar)(u'a' + i);
            s[a].setTo(writable[a], n, cap);
            m[a].assign(writable[a], (size_t)n);
            break;
        }
        case 6: {
            UChar *p = s[a].getBuffer(in.byte() * 3);
            CHECK(p != nullptr);
            int32_t n = in.byte() % (s[a].getCapacity() + 1);
            for (int32_t i = len; i < n; ++i) p[i] = u'#';
            s[a].releaseBuffer(n);
            m[a].resize((size_t)n, u'#');
            break;
        }
        case 7: {
            int32_t st = in.index(len), li = in.index(len), de = in.index(len);
            s[a].copy(st, li, de);
            int32_t ps = st < 0 ? 0 : (st > len ? len : st), pl = li < 0 ? 0 : (li > len ? len : li);
            if (ps < pl) {
                std::u16string piece = m[a].substr((size_t)ps, (size_t)(pl - ps));
                m[a].insert((size_t)(de < 0 ? 0 : (de > len ? len : de)), piece);
            }
            break;
        }
        default: {
            int32_t t = in.index(len);
            s[a].truncate(t);
            if (t >= 0 && t < len) m[a].resize((size_t)t);
            break;
        }
        }
        same(s[0], m[0]);
        same(s[1], m[1]);
        CHECK((s[0] == s[1]) == (m[0] == m[1]));
    }
    // The rest as UTF-8: after one conversion the text is well-formed, so a
    // second round trip changes nothing.
    UnicodeString u = UnicodeString::fromUTF8(qel::StringPiece((const char *)in.p, (int32_t)in.n));
    CHECK(!u.isBogus());
    std::string once, twice;
    u.toUTF8String(once);
    UnicodeString::fromUTF8(once).toUTF8String(twice);
    CHECK(once == twice);
    return 0;
}
