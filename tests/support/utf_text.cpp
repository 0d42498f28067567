/*
 * Encodes code points as UTF-8 and UTF-16 by plain bit arithmetic and builds random text from
 * mixed pieces. The random builders append whole pieces until the requested size is reached, so
 * the result can run slightly past it. Their choices come from the caller's generator alone, so
 * equal generator states give equal text.
 */
#include "support/utf_text.h"

#include "qel/utf.h"

namespace qeltest {

void appendUtf8(std::vector<uint8_t> &out, UChar32 c) {
    if (c < 0x80) {
        out.push_back(uint8_t(c));
    } else if (c < 0x800) {
        // The lead byte takes the bits above the low six: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80
        // | 0x29 = 0xA9.
        out.insert(out.end(), {uint8_t(0xc0 | (c >> 6)), uint8_t(0x80 | (c & 0x3f))});
    } else if (c < 0x10000) {
        out.insert(out.end(), {uint8_t(0xe0 | (c >> 12)), uint8_t(0x80 | ((c >> 6) & 0x3f)),
                               uint8_t(0x80 | (c & 0x3f))});
    } else {
        out.insert(out.end(), {uint8_t(0xf0 | (c >> 18)), uint8_t(0x80 | ((c >> 12) & 0x3f)),
                               uint8_t(0x80 | ((c >> 6) & 0x3f)), uint8_t(0x80 | (c & 0x3f))});
    }
}

void appendUtf16(std::vector<UChar> &out, UChar32 c) {
    if (c <= 0xffff) {
        out.push_back(UChar(c));
    } else {
        // 0xD7C0 is 0xD800 minus 0x10000 >> 10, which folds the subtraction of 0x10000 into the
        // constant. U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, then 0xDC00 | 0x200 = 0xDE00.
        out.push_back(UChar(0xd7c0 + (c >> 10)));
        out.push_back(UChar(0xdc00 | (c & 0x3ff)));
    }
}

std::vector<uint8_t> utf8Of(UChar32 c) {
    std::vector<uint8_t> out;
    appendUtf8(out, c);
    return out;
}

std::vector<UChar> randomUtf16(std::mt19937 &rng, size_t units) {
    std::vector<UChar> s;
    while (s.size() < units) {
        // Values 3 and 4 both reach the default, so about two rounds in five add a pair.
        switch (rng() % 5) {
        case 0: s.push_back((UChar)(rng() % 0x80)); break;
        case 1: s.push_back((UChar)(rng() % 0x10000)); break;  // includes lone surrogates
        // Covers D800 to DFFF, leads and trails alike, so two neighbouring rounds can happen to
        // form a valid pair.
        case 2: s.push_back((UChar)(0xD800 + rng() % 0x800)); break;
        default: appendUtf16(s, (UChar32)(0x10000 + rng() % 0x100000)); break;
        }
    }
    return s;
}

std::vector<uint8_t> randomUtf8(std::mt19937 &rng, size_t bytes) {
    static const std::vector<std::vector<uint8_t>> kIllFormed = {
        {0xC0, 0x80}, {0xC1, 0xBF}, {0xE0, 0x80, 0x80}, {0xE0, 0x9F, 0xBF}, {0xED, 0xA0, 0x80},
        {0xED, 0xBF, 0xBF}, {0xF0, 0x80, 0x80, 0x80}, {0xF4, 0x90, 0x80, 0x80}, {0xF5, 0x80},
        {0xF8, 0x88, 0x80, 0x80, 0x80}, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {0xFE}, {0xFF},
        {0x80}, {0xBF}, {0xC2}, {0xE1, 0x80}, {0xF1, 0x80, 0x80}};
    std::vector<uint8_t> s;
    while (s.size() < bytes) {
        switch (rng() % 6) {
        case 0: s.push_back((uint8_t)(rng() % 0x80)); break;
        case 1: s.push_back((uint8_t)rng()); break;
        case 2: {
            // Pieces are joined without separators, so trail bytes added by the next round may
            // complete a truncated one.
            const auto &piece = kIllFormed[rng() % kIllFormed.size()];
            s.insert(s.end(), piece.begin(), piece.end());
            break;
        }
        default: {
            UChar32 c;
            switch (rng() % 3) {
            case 0: c = (UChar32)(0x80 + rng() % 0x780); break;
            case 1: c = (UChar32)(0x800 + rng() % 0xF800); break;
            default: c = (UChar32)(0x10000 + rng() % 0x100000); break;
            }
            // The three-byte case draws from 0x800 to 0xFFFF, which includes the surrogates.
            // appendUtf8 would encode those as they are, so they are replaced to keep this branch
            // well-formed.
            if (U_IS_SURROGATE(c)) {
                c = 0xFFFD;
            }
            appendUtf8(s, c);
            break;
        }
        }
    }
    return s;
}

}  // namespace qeltest
