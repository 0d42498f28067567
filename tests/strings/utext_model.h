// Texts and reference models shared by the UText and UCharIterator tests:
// each text is given as UTF-8 bytes (with ill-formed sequences) and as
// UTF-16 units (with unpaired surrogates), and the model lists its code
// points with their native ranges, decoded with the UTF macros.
#ifndef QELTEST_UTEXT_MODEL_H
#define QELTEST_UTEXT_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

#include "qel/utf16.h"
#include "qel/utf8.h"

namespace utexttest {

struct ModelChar {
    UChar32 cp;
    int64_t start;  // native index of the first unit or byte
    int64_t limit;  // native index after it
};

// Code points of a UTF-8 text, ill-formed sequences as U+FFFD.
inline std::vector<ModelChar> modelOfUTF8(const std::string &s) {
    std::vector<ModelChar> m;
    const uint8_t *b = (const uint8_t *)s.data();
    int32_t len = (int32_t)s.size();
    for (int32_t i = 0; i < len;) {
        int32_t st = i;
        UChar32 c;
        U8_NEXT(b, i, len, c);
        m.push_back({c < 0 ? 0xfffd : c, st, i});
    }
    return m;
}

// Code points of a UTF-16 text, unpaired surrogates as themselves.
inline std::vector<ModelChar> modelOfUTF16(const std::u16string &s) {
    std::vector<ModelChar> m;
    int32_t len = (int32_t)s.size();
    for (int32_t i = 0; i < len;) {
        int32_t st = i;
        UChar32 c;
        U16_NEXT(s.data(), i, len, c);
        m.push_back({c, st, i});
    }
    return m;
}

// The UTF-16 units of a model.
inline std::u16string unitsOf(const std::vector<ModelChar> &m) {
    std::u16string u;
    for (const ModelChar &c : m) {
        if (c.cp <= 0xffff) {
            u.push_back((char16_t)c.cp);
        } else {
            u.push_back((char16_t)U16_LEAD(c.cp));
            u.push_back((char16_t)U16_TRAIL(c.cp));
        }
    }
    return u;
}

inline void appendUTF8(std::string &s, UChar32 c) {
    uint8_t buf[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, c);
    s.append((const char *)buf, (size_t)n);
}

inline void appendUTF16(std::u16string &s, UChar32 c) {
    if (c <= 0xffff) {
        s.push_back((char16_t)c);
    } else {
        s.push_back((char16_t)U16_LEAD(c));
        s.push_back((char16_t)U16_TRAIL(c));
    }
}

struct Text {
    const char *name;
    std::string utf8;
    std::u16string utf16;
};

// A deterministic generator (no std::rand: the same texts everywhere).
struct Lcg {
    uint32_t state;
    explicit Lcg(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// Texts long enough to span many chunks of every provider.
inline std::vector<Text> texts() {
    std::vector<Text> t;
    t.push_back({"empty", "", u""});
    t.push_back({"one", "a", u"a"});
    {
        Text x{"ascii", "", u""};
        for (int i = 0; i < 300; ++i) {
            x.utf8.push_back((char)('!' + i % 90));
            x.utf16.push_back((char16_t)('!' + i % 90));
        }
        t.push_back(x);
    }
    {
        // Every length of UTF-8 and both UTF-16 lengths, supplementary
        // characters at every alignment against the chunk sizes.
        Text x{"mixed", "", u""};
        const UChar32 pool[] = {0x41, 0x7a, 0xe9, 0x3b1, 0x7ff, 0x800, 0x4e2d, 0xfffd, 0xffff,
                                0x10000, 0x1f600, 0x10ffff, 0x20, 0xd7ff, 0xe000};
        Lcg r(12);
        for (int i = 0; i < 400; ++i) {
            UChar32 c = pool[r.below(sizeof(pool) / sizeof(pool[0]))];
            appendUTF8(x.utf8, c);
            appendUTF16(x.utf16, c);
        }
        t.push_back(x);
    }
    {
        Text x{"supplementary", "", u""};
        for (int i = 0; i < 150; ++i) {
            UChar32 c = 0x10000 + i * 0x1234;
            appendUTF8(x.utf8, c);
            appendUTF16(x.utf16, c);
            if (i % 7 == 0) {
                appendUTF8(x.utf8, 'x');
                appendUTF16(x.utf16, 'x');
            }
        }
        t.push_back(x);
    }
    {
        // Ill-formed UTF-8 (overlong, surrogates, above U+10FFFF, five- and
        // six-byte forms, stray trail bytes, FE/FF, truncated sequences) and
        // unpaired surrogates in UTF-16, between well-formed characters.
        Text x{"illformed", "", u""};
        const char *bad[] = {"\xc0\x80", "\xe0\x80", "\xe0\x80\x80", "\xed\xa0\x80", "\xed\xbf\xbf",
                             "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", "\xfc\x84\x80\x80\x80\x80",
                             "\x80", "\xbf\xbf", "\xfe", "\xff", "\xe4\xb8", "\xf0\x9f\x98", "\xc2",
                             "\xf0\x80\x80\x80", "\xc1\xbf", "\xf5\x80\x80\x80"};
        const char16_t lone[] = {0xd800, 0xdc00, 0xdbff, 0xdfff};
        Lcg r(99);
        for (int i = 0; i < 160; ++i) {
            uint32_t k = r.below(4);
            if (k == 0) {
                x.utf8 += bad[r.below(sizeof(bad) / sizeof(bad[0]))];
                x.utf16.push_back(lone[r.below(4)]);
            } else if (k == 1) {
                appendUTF8(x.utf8, 0x10400 + (UChar32)r.below(100));
                appendUTF16(x.utf16, 0x10400 + (UChar32)r.below(100));
            } else if (k == 2) {
                appendUTF8(x.utf8, 0x4e00 + (UChar32)r.below(100));
                appendUTF16(x.utf16, 0x4e00 + (UChar32)r.below(100));
            } else {
                x.utf8.push_back((char)('a' + r.below(26)));
                x.utf16.push_back((char16_t)('a' + r.below(26)));
            }
        }
        // End on an incomplete sequence and a lone lead.
        x.utf8 += "\xf0\x90\x80";
        x.utf16.push_back(0xd800);
        t.push_back(x);
    }
    return t;
}

}  // namespace utexttest

#endif
