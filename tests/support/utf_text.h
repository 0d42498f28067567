// UTF text for tests: encoders written out by hand (independent of the
// library's UTF macros, which some of the tests check) and random text with
// well-formed and ill-formed pieces.
#ifndef QELTEST_UTF_TEXT_H
#define QELTEST_UTF_TEXT_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "qel/utypes.h"

namespace qeltest {

/**
 * Appends c as UTF-8: one to four bytes by its value, a surrogate code
 * point as the three bytes of generalized UTF-8 (as CESU-8 writes each
 * unit of a pair). c must be below 0x200000.
 */
void appendUtf8(std::vector<uint8_t> &out, UChar32 c);

/** Appends c as UTF-16: one unit up to U+FFFF (surrogates included), else a pair. */
void appendUtf16(std::vector<UChar> &out, UChar32 c);

/** The UTF-8 of one code point, as appendUtf8 writes it. */
std::vector<uint8_t> utf8Of(UChar32 c);

/** The UTF-8 of a sequence of code points (any integer element type). */
template <typename Points>
std::vector<uint8_t> utf8Of(const Points &points) {
    std::vector<uint8_t> out;
    for (auto c : points) {
        appendUtf8(out, (UChar32)c);
    }
    return out;
}

/** The UTF-16 of a sequence of code points (any integer element type). */
template <typename Points>
std::vector<UChar> utf16Of(const Points &points) {
    std::vector<UChar> out;
    for (auto c : points) {
        appendUtf16(out, (UChar32)c);
    }
    return out;
}

/**
 * Random UTF-16 of at least the given number of units: ASCII, any BMP
 * unit, lone surrogates and supplementary pairs.
 */
std::vector<UChar> randomUtf16(std::mt19937 &rng, size_t units);

/**
 * Random bytes of at least the given length: ASCII, any byte, well-formed
 * characters of two to four bytes, and ill-formed sequences (overlong
 * forms, surrogates, values above U+10FFFF, five- and six-byte forms,
 * stray trail bytes, truncated sequences).
 */
std::vector<uint8_t> randomUtf8(std::mt19937 &rng, size_t bytes);

}  // namespace qeltest

#endif
