/*
 * Runs ICU converters over an input in chosen pieces and with chosen target sizes, and checks that
 * streaming gives the same result as one large call. A shared loop feeds the pieces, drains full
 * targets and records, beside the output, where each unit came from; thin wrappers supply the
 * conversion call for each direction. The comparison then holds several streamed runs against the
 * whole run, allowing for the offsets a converter cannot know across calls. The converter is
 * shared by these runs, so each begins by resetting its direction.
 */
#include "support/cnv_harness.h"

#include <cstdio>

namespace qeltest {

namespace {

// Step converts from pos towards limit and returns the new absolute position, so the loop needs no
// knowledge of the direction.
template <typename Unit, typename Step>
CnvRun<Unit> run(size_t inLength, const std::vector<size_t> &splits, int32_t targetCapacity, bool withOffsets,
                 Step step) {
    CnvRun<Unit> r;
    std::vector<size_t> bounds;
    for (size_t s : splits) {
        // Keeps the bounds strictly increasing and inside the input: for length 5, splits {0, 3,
        // 3, 2} leave {3}, and the end makes it {3, 5}.
        if (s > 0 && s < inLength && (bounds.empty() || bounds.back() < s)) {
            bounds.push_back(s);
        }
    }
    // The end is added even for empty input, so there is still one flushing call.
    bounds.push_back(inLength);
    size_t capacity = targetCapacity > 0 ? (size_t)targetCapacity : 4 * inLength + 64;
    std::vector<Unit> buffer(capacity);
    std::vector<int32_t> offsets(capacity);
    size_t pos = 0;
    bool overflowWaiting = false;
    for (size_t b = 0; b < bounds.size(); ++b) {
        size_t limit = bounds[b];
        bool flush = b + 1 == bounds.size();
        for (;;) {
            size_t callStart = pos;
            // The marker is negative, so it passes through the adjustment below unchanged.
            for (int32_t &o : offsets) o = -7;  // offsets the call did not write show up
            UErrorCode ec = U_ZERO_ERROR;
            size_t written = 0;
            pos = step(pos, limit, buffer.data(), capacity, withOffsets ? offsets.data() : nullptr, flush, &ec,
                       &written);
            for (size_t i = 0; i < written; ++i) {
                r.out.push_back(buffer[i]);
                int32_t o = withOffsets ? offsets[i] : -1;
                // The converter counts from the start of its own call: offset 1 in a call begun at
                // 3 becomes 4. Negative values carry no position and must not be shifted.
                r.offsets.push_back(o >= 0 ? o + (int32_t)callStart : o);
                r.callStart.push_back((int32_t)callStart);
                r.afterOverflow.push_back(overflowWaiting);
            }
            // Must come before the failure test, because ICU counts overflow as a failure. The
            // same piece is called again with the same flush flag, to collect output the converter
            // is still holding.
            if (ec == U_BUFFER_OVERFLOW_ERROR) {
                overflowWaiting = true;
                continue;
            }
            overflowWaiting = false;
            if (U_FAILURE(ec)) {
                r.error = ec;
                r.consumed = (int32_t)pos;
                return r;
            }
            break;
        }
    }
    r.consumed = (int32_t)pos;
    return r;
}

}  // namespace

ToURun runToUnicode(UConverter *cnv, const std::string &in, const std::vector<size_t> &splits,
                    int32_t targetCapacity, bool withOffsets) {
    // State left by an earlier run, such as half a character, would otherwise leak into this one.
    ucnv_resetToUnicode(cnv);
    return run<char16_t>(in.size(), splits, targetCapacity, withOffsets,
                         [&](size_t pos, size_t limit, char16_t *buf, size_t cap, int32_t *offs, bool flush,
                             UErrorCode *ec, size_t *written) {
                             const char *src = in.data() + pos;
                             UChar *t = reinterpret_cast<UChar *>(buf);
                             ucnv_toUnicode(cnv, &t, t + cap, &src, in.data() + limit, offs, flush, ec);
                             *written = (size_t)(t - reinterpret_cast<UChar *>(buf));
                             return (size_t)(src - in.data());
                         });
}

FromURun runFromUnicode(UConverter *cnv, const std::u16string &in, const std::vector<size_t> &splits,
                        int32_t targetCapacity, bool withOffsets) {
    ucnv_resetFromUnicode(cnv);
    const UChar *base = reinterpret_cast<const UChar *>(in.data());
    return run<char>(in.size(), splits, targetCapacity, withOffsets,
                     [&](size_t pos, size_t limit, char *buf, size_t cap, int32_t *offs, bool flush, UErrorCode *ec,
                         size_t *written) {
                         const UChar *src = base + pos;
                         char *t = buf;
                         ucnv_fromUnicode(cnv, &t, t + cap, &src, base + limit, offs, flush, ec);
                         *written = (size_t)(t - buf);
                         return (size_t)(src - base);
                     });
}

template <typename Unit>
::testing::AssertionResult sameAsWhole(const CnvRun<Unit> &whole, const CnvRun<Unit> &streamed) {
    if (whole.out != streamed.out) {
        return ::testing::AssertionFailure() << "output " << hex(streamed.out) << " instead of " << hex(whole.out);
    }
    if (whole.error != streamed.error) {
        return ::testing::AssertionFailure()
               << "error " << u_errorName(streamed.error) << " instead of " << u_errorName(whole.error);
    }
    if (whole.consumed != streamed.consumed) {
        return ::testing::AssertionFailure()
               << "consumed " << streamed.consumed << " instead of " << whole.consumed;
    }
    // Runs without offsets are judged on output, error and consumed length alone.
    if (streamed.offsets.empty() || streamed.offsets.size() != whole.offsets.size()) {
        return ::testing::AssertionSuccess();
    }
    for (size_t i = 0; i < whole.offsets.size(); ++i) {
        int32_t w = whole.offsets[i], s = streamed.offsets[i], start = streamed.callStart[i];
        // A character begun in an earlier call has lost its true position: with w = 2 and start =
        // 3, both 3 and -1 pass. Units following an overflow may also report -1, as they can come
        // from the converter's internal buffer.
        bool ok = s == w || (w < start && (s == start || s == -1)) || (s == -1 && streamed.afterOverflow[i]);
        if (!ok) {
            return ::testing::AssertionFailure() << "offset of unit " << i << " is " << s << " instead of " << w
                                                 << " (its call began at " << start << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The template body is in this source file, so both forms are instantiated here for callers
// elsewhere to link against.
template ::testing::AssertionResult sameAsWhole(const ToURun &, const ToURun &);
template ::testing::AssertionResult sameAsWhole(const FromURun &, const FromURun &);

namespace {

template <typename Run, typename Input, typename Runner>
Run expectStreamsLikeWhole(UConverter *cnv, const Input &in, Runner runner) {
    Run whole = runner(cnv, in, {}, 0, true);
    // Splits at 0 and at the full length are dropped by run, so those passes repeat the whole
    // conversion and show that the reset works.
    for (size_t split = 0; split <= in.size(); ++split) {
        EXPECT_TRUE(sameAsWhole(whole, runner(cnv, in, {split}, 0, true))) << "split at " << split;
    }
    std::vector<size_t> every;
    // Four units give {1, 2, 3}, hence one-unit pieces.
    for (size_t i = 1; i < in.size(); ++i) every.push_back(i);
    EXPECT_TRUE(sameAsWhole(whole, runner(cnv, in, every, 1, true))) << "piece by piece, one-unit targets";
    EXPECT_TRUE(sameAsWhole(whole, runner(cnv, in, {}, 1, true))) << "whole input, one-unit targets";
    Run plain = runner(cnv, in, every, 1, false);
    // Without offsets run stores -1 for each unit; clearing them makes sameAsWhole skip that
    // comparison.
    plain.offsets.clear();
    EXPECT_TRUE(sameAsWhole(whole, plain)) << "piece by piece without offsets";
    // Only consistency was checked, so the caller gets the result to test its content.
    return whole;
}

}  // namespace

ToURun expectToUnicodeStreamsLikeWhole(UConverter *cnv, const std::string &in) {
    SCOPED_TRACE("to Unicode from " + hex(in));
    return expectStreamsLikeWhole<ToURun>(cnv, in, runToUnicode);
}

FromURun expectFromUnicodeStreamsLikeWhole(UConverter *cnv, const std::u16string &in) {
    SCOPED_TRACE("from Unicode of " + hex(in));
    return expectStreamsLikeWhole<FromURun>(cnv, in, runFromUnicode);
}

std::u16string runGetNextUChar(UConverter *cnv, const std::string &in, UErrorCode *error) {
    ucnv_resetToUnicode(cnv);
    std::u16string out;
    const char *src = in.data(), *limit = in.data() + in.size();
    *error = U_ZERO_ERROR;
    for (;;) {
        UErrorCode ec = U_ZERO_ERROR;
        UChar32 c = ucnv_getNextUChar(cnv, &src, limit, &ec);
        // ICU reports the end of input this way, so it leaves *error at zero; other failures are
        // passed on with the text gathered so far.
        if (ec == U_INDEX_OUTOFBOUNDS_ERROR) {
            return out;
        }
        if (U_FAILURE(ec)) {
            *error = ec;
            return out;
        }
        if (c <= 0xffff) {
            out.push_back((char16_t)c);
        } else {
            // 0xd7c0 is 0xd800 less 0x10000 >> 10, which saves a subtraction: U+1F600 gives 0xd7c0
            // + 0x7d = 0xd83d, then 0xdc00 | 0x200 = 0xde00.
            out.push_back((char16_t)(0xd7c0 + (c >> 10)));
            out.push_back((char16_t)(0xdc00 | (c & 0x3ff)));
        }
    }
}

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back((char)v);
    return s;
}

std::string hex(const std::string &s) {
    std::string out;
    char buf[4];
    // With a signed char, byte E9 would be widened to FFFFFFE9 and cut short by the buffer.
    for (unsigned char c : s) {
        snprintf(buf, sizeof buf, "%02X", c);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return "[" + out + "]";
}

std::string hex(const std::u16string &s) {
    std::string out;
    char buf[6];
    for (char16_t c : s) {
        snprintf(buf, sizeof buf, "%04X", (unsigned)c);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return "[" + out + "]";
}

}  // namespace qeltest
