// Platform services: the IEEE 754 helpers against libm and the special
// values, versions, shared-library loading, the default locale ID and code
// page (each host setting in its own child process) and the time zone
// through the zoneinfo seams (never the host's files).

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <locale.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>
#include <limits>
#include <string>
#include <vector>

#include "foundation/putilimp.h"
#include "qel/uclean.h"
#include "qel/uversion.h"

namespace {

// Checks platform helpers by comparing their results with libm, with fixed tables or with values
// computed in the test. The default locale ID and code page are remembered for a whole process, so
// tests that vary the environment fork a child, which sends its answer back as text through a
// pipe. The zone tests build a small zoneinfo tree in a temporary directory and hand its paths to
// putil_setZoneFilesForTest, which also makes the library forget the zone it had found. From there
// the zone lookup goes through TZ, the localtime link, a search by file content, the offset table
// and last the plain abbreviation.
uint64_t bits(double d) {
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

// Equal as IEEE values including the sign of zero; any NaN equals any NaN.
::testing::AssertionResult sameDouble(double expected, double actual) {
    // Plain == would accept -0.0 for 0.0 and refuse NaN against NaN. Comparing the bits settles
    // the first; the isnan test comes on top because two NaNs may differ in sign or payload.
    if ((isnan(expected) && isnan(actual)) || bits(expected) == bits(actual)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected " << expected << " (0x" << std::hex
                                         << bits(expected) << "), got " << actual << " (0x"
                                         << bits(actual) << ")";
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Finite values around the rounding boundaries and every special value.
const double kValues[] = {0.0,      -0.0,    kInf,   -kInf,  kNaN,    0.5,     -0.5,
                          1.5,      -1.5,    2.5,    -2.5,   0.49999999999999994,
                          -0.49999999999999994,   4503599627370497.0, -4503599627370497.0,
                          1e300,    -1e300,  5e-324, -5e-324, 123.456, -123.456,
                          std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};

TEST(PutilIEEE, ClassificationAndConstants) {
    // The bits are compared because a NaN is unequal even to itself. The pattern is the positive
    // quiet NaN with an otherwise empty payload.
    EXPECT_EQ(bits(uprv_getNaN()), 0x7FF8000000000000ULL);
    EXPECT_EQ(bits(uprv_getInfinity()), 0x7FF0000000000000ULL);
    // This is 2^54, which a double holds exactly, so plain equality is enough.
    EXPECT_EQ(uprv_maxMantissa(), 18014398509481984.0);
    // Sign bit set and quiet bit clear: the opposite of what uprv_getNaN returns in both respects,
    // so a classification that looks for one fixed NaN pattern fails below.
    const double signallingNaN = -std::numeric_limits<double>::signaling_NaN();
    for (double v : kValues) {
        SCOPED_TRACE(v);
        // The double negation turns any non-zero answer into 1, so helpers that return different
        // non-zero values for true still compare equal.
        EXPECT_EQ(!!uprv_isNaN(v), !!isnan(v));
        EXPECT_EQ(!!uprv_isInfinite(v), !!isinf(v));
        EXPECT_EQ(!!uprv_isPositiveInfinity(v), isinf(v) && v > 0);
        EXPECT_EQ(!!uprv_isNegativeInfinity(v), isinf(v) && v < 0);
    }
    EXPECT_TRUE(uprv_isNaN(signallingNaN));
    EXPECT_FALSE(uprv_isInfinite(signallingNaN));
}

TEST(PutilIEEE, LibmWrappersAndRoundingAgreeWithLibm) {
    for (double v : kValues) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(sameDouble(floor(v), uprv_floor(v)));
        EXPECT_TRUE(sameDouble(ceil(v), uprv_ceil(v)));
        EXPECT_TRUE(sameDouble(fabs(v), uprv_fabs(v)));
        EXPECT_TRUE(sameDouble(trunc(v), uprv_trunc(v))) << "trunc";
        double ip1, ip2;
        // Both parts keep the sign of the argument: -0.5 splits into -0.5 and an integer part of
        // -0.0, which sameDouble tells apart from 0.0.
        EXPECT_TRUE(sameDouble(modf(v, &ip1), uprv_modf(v, &ip2)));
        EXPECT_TRUE(sameDouble(ip1, ip2));
        // Negative values give NaN and both zeros give -infinity, so this line covers the error
        // results of log as well.
        EXPECT_TRUE(sameDouble(log(v), uprv_log(v)));
        // Pairs every value with every other and with itself, which brings in the special cases
        // such as a zero divisor, an infinite exponent and NaN on either side.
        for (double w : kValues) {
            EXPECT_TRUE(sameDouble(fmod(v, w), uprv_fmod(v, w))) << w;
            EXPECT_TRUE(sameDouble(pow(v, w), uprv_pow(v, w))) << w;
        }
        // Halves upwards, for negatives too: floor(v + 0.5) computed exactly.
        double expectedRound = isfinite(v) ? (v - floor(v) >= 0.5 ? floor(v) + 1 : floor(v)) : v;
        // For -2.5 the floor is -3 and the difference 0.5, so -2 is expected, where libm's round
        // gives -3. Infinities and NaN are expected back unchanged, since v - floor(v) means
        // nothing for them.
        EXPECT_TRUE(sameDouble(expectedRound, uprv_round(v))) << "round";
        if (isfinite(v) && v != floor(v) + 0.5 && v != 0) {
            // Off the halves both round to nearest (the sign of a zero
            // result may differ: floor(-0.3) + 1 is +0).
            EXPECT_EQ(round(v), uprv_round(v)) << "round off halves";
        }
    }
    // The floor is -1 and adding 1 gives +0, so the sign of the argument is lost here, unlike in
    // uprv_trunc below.
    EXPECT_TRUE(sameDouble(0.0, uprv_round(-0.5)));
    EXPECT_TRUE(sameDouble(-2.0, uprv_round(-2.5)));
    EXPECT_TRUE(sameDouble(3.0, uprv_round(2.5)));
    // The argument is the largest double below 0.5. Adding 0.5 to it rounds to 1.0 in double
    // arithmetic, so a plain floor(v + 0.5) would answer 1.
    EXPECT_TRUE(sameDouble(0.0, uprv_round(0.49999999999999994)));
    // At 2^52 + 1 neighbouring doubles are 1 apart. Adding 0.5 lands on a tie that rounds to the
    // even neighbour 4503599627370498, so an integer would come back changed.
    EXPECT_TRUE(sameDouble(4503599627370497.0, uprv_round(4503599627370497.0)));
    EXPECT_TRUE(sameDouble(-1.0, uprv_trunc(-1.5)));
    EXPECT_TRUE(sameDouble(-kInf, uprv_trunc(-kInf)));
    EXPECT_TRUE(sameDouble(-0.0, uprv_trunc(-0.5)));
    // 22 is the last power of ten a double holds exactly, 308 the last finite one, and 309
    // overflows to infinity. -3 covers a result that has to be rounded.
    for (int32_t e : {-3, 0, 1, 22, 308, 309}) {
        EXPECT_TRUE(sameDouble(pow(10.0, e), uprv_pow10(e))) << e;
    }
}

TEST(PutilIEEE, MaxAndMinOfEveryPair) {
    for (double x : kValues) {
        for (double y : kValues) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            // The expected results are split three ways because libm is no reference for two of
            // them: its fmax and fmin skip a NaN operand and may return either zero when both
            // operands are zeros.
            double max = uprv_fmax(x, y), min = uprv_fmin(x, y);
            if (isnan(x) || isnan(y)) {
                // NaN wins (libm's fmax returns the other operand instead).
                EXPECT_TRUE(isnan(max));
                EXPECT_TRUE(isnan(min));
            } else if (x == 0 && y == 0) {
                // IEEE 754-2019 maximum and minimum: +0 > -0.
                EXPECT_EQ(!!signbit(max), signbit(x) && signbit(y));
                // For +0 and -0 the maximum has no sign bit (both would need one) and the minimum
                // has it (one is enough). Two zeros of the same sign give that sign in both
                // results.
                EXPECT_EQ(!!signbit(min), signbit(x) || signbit(y));
            } else {
                EXPECT_TRUE(sameDouble(fmax(x, y), max));
                EXPECT_TRUE(sameDouble(fmin(x, y), min));
            }
        }
    }
}

TEST(PutilIEEE, IntegersAndPointers) {
    EXPECT_EQ(uprv_max(-5, 3), 3);
    EXPECT_EQ(uprv_min(-5, 3), -5);
    // The difference of these two does not fit into 32 bits, so a maximum derived from the sign of
    // a subtraction would fail here.
    EXPECT_EQ(uprv_max(INT32_MIN, INT32_MAX), INT32_MAX);
    char c;
    // The result is an address 2^31 - 1 bytes further on. It is compared as an integer and not
    // dereferenced, as it lies far outside the object.
    EXPECT_EQ((uintptr_t)uprv_maximumPtr(&c), (uintptr_t)&c + 0x7FFFFFFF);
    // The sum would wrap around the address space, so the result is pinned to the highest address.
    EXPECT_EQ((uintptr_t)uprv_maximumPtr((void *)(UINTPTR_MAX - 10)), UINTPTR_MAX);
    // The boundary case: the sum is exactly UINTPTR_MAX, with no wrap and nothing to pin.
    EXPECT_EQ((uintptr_t)uprv_maximumPtr((void *)(UINTPTR_MAX - 0x7FFFFFFF)), UINTPTR_MAX);
}

TEST(PutilTime, UTCTimeIsTheClockInMilliseconds) {
    // time() drops the fraction of a second, so the bounds are whole seconds around the call. At
    // 10.7 s they are 10000 and 11000, and 10700 lies between them.
    double before = (double)time(nullptr) * 1000.0;
    double now = uprv_getUTCtime();
    double after = (double)time(nullptr) * 1000.0 + 1000.0;
    EXPECT_GE(now, before);
    EXPECT_LT(now, after);
    EXPECT_EQ(now, floor(now)) << "whole milliseconds";
}

// ---- Versions ----

std::string versionText(const UVersionInfo v) {
    char buffer[U_MAX_VERSION_STRING_LENGTH];
    // With no zero byte left in the buffer, the memchr below finds a terminator only if
    // u_versionToString wrote one.
    memset(buffer, 'x', sizeof buffer);
    u_versionToString(v, buffer);
    EXPECT_NE(memchr(buffer, 0, sizeof buffer), nullptr);
    return buffer;
}

std::string parsed(const char *s) {
    UVersionInfo v;
    // Fields missing from the text must come out as 0, so the array starts with something else. A
    // parser that left them alone would show 238.
    memset(v, 0xEE, sizeof v);
    u_versionFromString(v, s);
    // The uint8_t fields are promoted to int for to_string and appear as numbers, not as
    // characters.
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
           std::to_string(v[3]);
}

// A field is a run of decimal digits kept modulo 256: 300 becomes 44 and 1000 becomes 232. Parsing
// goes on only over a '.' directly after a digit run, so "1..2" stops at the empty second field
// and "1.2a.3" at the 'a'. A sign or a space in front means no field at all, and whatever follows
// the fourth field is ignored.
TEST(PutilVersion, ParsesByTheTable) {
    const struct {
        const char *text;
        const char *fields;
    } cases[] = {
        {"4.3.4", "4.3.4.0"},  {"1.2", "1.2.0.0"},         {"1..2", "1.0.0.0"},
        {"300.1", "44.1.0.0"}, {"1.2.3.4.5", "1.2.3.4"},   {"", "0.0.0.0"},
        {"x1", "0.0.0.0"},     {"1.2a.3", "1.2.0.0"},      {"1.2.", "1.2.0.0"},
        {"-1.2", "0.0.0.0"},   {" 1.2", "0.0.0.0"},        {"256.257.65536.1000", "0.1.0.232"},
        {"99999999999999999999999.1", "255.1.0.0"},  // 10^23-1 mod 256
        {"255.255.255.255", "255.255.255.255"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parsed(c.text), c.fields) << c.text;
    }
    EXPECT_EQ(parsed(nullptr), "0.0.0.0");
    u_versionFromString(nullptr, "1.2");  // no array: nothing happens
}

TEST(PutilVersion, PrintsByTheTable) {
    const struct {
        uint8_t v[4];
        const char *text;
    } cases[] = {
        {{4, 3, 4, 0}, "4.3.4"}, {{4, 0, 0, 0}, "4.0"},     {{0, 0, 0, 0}, "0.0"},
        {{1, 0, 0, 1}, "1.0.0.1"}, {{0, 0, 7, 0}, "0.0.7"}, {{10, 100, 0, 0}, "10.100"},
        {{255, 255, 255, 255}, "255.255.255.255"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(versionText(c.v), c.text);
    }
    // The old text makes it visible that a null version empties the buffer instead of leaving it
    // alone.
    char buffer[U_MAX_VERSION_STRING_LENGTH] = "junk";
    u_versionToString(nullptr, buffer);
    EXPECT_STREQ(buffer, "");
    UVersionInfo v = {1, 2, 3, 4};
    u_versionToString(v, nullptr);  // no buffer: nothing happens
}

TEST(PutilVersion, EveryPrintedVersionParsesBack) {
    // Every field value at every position, and the longest text.
    for (int pos = 0; pos < 4; ++pos) {
        // Dropped trailing zeros do no harm to the round trip, because the parser fills missing
        // fields with 0: {7, 0, 0, 0} prints "7.0" and reads back as the same four bytes.
        for (int value = 0; value < 256; ++value) {
            UVersionInfo v = {7, 0, 0, 0};
            v[pos] = (uint8_t)value;
            std::string text = versionText(v);
            // Strictly less, as the buffer of that length must also hold the terminator.
            ASSERT_LT(text.size(), (size_t)U_MAX_VERSION_STRING_LENGTH);
            UVersionInfo back;
            u_versionFromString(back, text.c_str());
            ASSERT_EQ(memcmp(v, back, 4), 0) << text;
            // The text holds digits and dots, whose char values equal their UTF-16 units, so
            // copying unit by unit is a full conversion.
            std::u16string u(text.begin(), text.end());
            // Wipes the result of the first parse. Without this the second comparison would pass
            // even if u_versionFromUString wrote nothing.
            memset(back, 0xEE, sizeof back);
            u_versionFromUString(back, (const UChar *)u.c_str());
            ASSERT_EQ(memcmp(v, back, 4), 0) << text;
        }
    }
}

TEST(PutilVersion, UStringReadsAtMostTwentyUnits) {
    UVersionInfo v;
    // 19 leading zeros then "1": the 20 units read are "0000000000000000000" then '1'.
    std::u16string twenty = u"0000000000000000001.5";
    u_versionFromUString(v, (const UChar *)twenty.c_str());
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 0) << "the 21st unit on is not read";
    std::u16string longest = u"255.255.255.255";
    u_versionFromUString(v, (const UChar *)longest.c_str());
    EXPECT_EQ(versionText(v), "255.255.255.255");
    std::u16string padded = u"1.2.00000000000000000003";
    u_versionFromUString(v, (const UChar *)padded.c_str());
    // The units read are "1.2." and sixteen zeros, so the third field is 0 and printing drops it.
    // Reading on to the end would have given "1.2.3".
    EXPECT_EQ(versionText(v), "1.2") << "the third field is cut after 20 units";
    // Null arguments do nothing.
    memset(v, 9, sizeof v);
    // Null text leaves the array as it was. This differs from u_versionFromString, which sets all
    // four fields to 0 for null text.
    u_versionFromUString(v, nullptr);
    EXPECT_EQ(v[0], 9);
    u_versionFromUString(nullptr, (const UChar *)longest.c_str());
}

TEST(PutilVersion, LibraryVersion) {
    UVersionInfo v;
    u_getVersion(v);
    EXPECT_EQ(v[0], U_QEL_VERSION_MAJOR_NUM);
    EXPECT_EQ(v[1], U_QEL_VERSION_MINOR_NUM);
    EXPECT_EQ(v[2], U_QEL_VERSION_PATCHLEVEL_NUM);
    // Ties the version string macro to the three number macros, so changing one without the other
    // fails here.
    EXPECT_EQ(versionText(v), U_QEL_VERSION);
}

// ---- Shared libraries ----

TEST(PutilDl, OpensLooksUpAndCloses) {
    UErrorCode status = U_ZERO_ERROR;
    void *lib = uprv_dl_open("libm.so.6", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    ASSERT_NE(lib, nullptr);
    UVoidFunction *f = uprv_dl_sym(lib, "cos", &status);
    ASSERT_EQ(status, U_ZERO_ERROR);
    double (*cosine)(double);
    // The looked-up pointer has a generic function type. Calling through it would be undefined, so
    // its representation is copied into a pointer of the real type of cos.
    memcpy(&cosine, &f, sizeof cosine);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(uprv_dl_sym(lib, "no_such_symbol_here", &status), nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    uprv_dl_close(lib, &status);  // a failing status: no close
    // Until this reset the status still carries the failed lookup of the line before the first
    // close. The handle is therefore still open for the close that follows.
    status = U_ZERO_ERROR;
    uprv_dl_close(lib, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);

    // A null library is reported as an illegal argument, while a symbol missing from a valid
    // library was reported as a missing resource above.
    EXPECT_EQ(uprv_dl_sym(nullptr, "cos", &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    status = U_ZERO_ERROR;
    EXPECT_EQ(uprv_dl_open(nullptr, &status), nullptr);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
    // A failure that comes in must survive unchanged, even though this library could be opened. A
    // null status pointer, tried below, gives null as well.
    status = U_BUFFER_OVERFLOW_ERROR;
    EXPECT_EQ(uprv_dl_open("libm.so.6", &status), nullptr);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(uprv_dl_open("libm.so.6", nullptr), nullptr);
}

TEST(PutilDl, FailedOpenReportsOnStandardError) {
    UErrorCode status = U_ZERO_ERROR;
    ::testing::internal::CaptureStderr();
    void *lib = uprv_dl_open("/nonexistent/libnothing.so", &status);
    // Ends the capture and puts standard error back, so it comes before the first check.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lib, nullptr);
    EXPECT_EQ(status, U_MISSING_RESOURCE_ERROR);
    // rfind with position 0 can match only at the start of the text, so this is a prefix test.
    EXPECT_EQ(err.rfind("dlopen", 0), 0u) << err;
    EXPECT_NE(err.find("libnothing"), std::string::npos) << err;
}

// ---- Child processes ----

// Runs body in a forked child and returns what it wrote; a failed child
// (crash, non-zero exit) fails the test.
std::string inChild(const std::function<std::string()> &body) {
    // Carries the child's answer to the parent: the child writes to fds[1] and the parent reads
    // from fds[0].
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return "";
    }
    // The child gets a copy of any pending stdio output and could print it a second time, so all
    // streams are flushed before the fork.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string out = body();
        size_t done = 0;
        // write may take fewer bytes than asked for, so the loop goes on from where it stopped. An
        // error ends the child with code 3, which the parent's status check turns into a test
        // failure.
        while (done < out.size()) {
            ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) {
                _exit(3);
            }
            done += (size_t)n;
        }
        // _exit skips exit handlers, static destructors and the stdio flush, and keeps the child
        // from returning into the rest of the test run.
        _exit(0);
    }
    // The parent must give up its own write end. While it is open, read never reports the end of
    // the data and the loop below would wait forever.
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, (size_t)n);
    }
    close(fds[0]);
    int wstatus = 0;
    // Waiting comes after reading: a child whose output fills the pipe blocks until someone reads
    // it, and would never exit if the parent waited first.
    waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "child status " << wstatus;
    return out;
}

// A null member means the variable is unset, an empty string that it is set but empty. The tables
// try both, since the library has to treat them alike.
struct LocaleEnv {
    const char *lcAll;
    const char *lcCtype;
    const char *lang;
};

void setOrUnset(const char *name, const char *value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

// Sets the variables, optionally makes a locale active, then asks the library.
std::string defaultsFor(const LocaleEnv &env, const char *activeLocale = nullptr) {
    // Capturing by reference is enough because inChild finishes with the body before it returns.
    // The environment changes stay in the child, so neither the test process nor the next case
    // sees them.
    return inChild([&] {
        setOrUnset("LC_ALL", env.lcAll);
        setOrUnset("LC_CTYPE", env.lcCtype);
        setOrUnset("LANG", env.lang);
        // A locale the system does not have makes setlocale return null. The message then goes
        // back as the answer, so the comparison in the caller fails and names the locale.
        if (activeLocale != nullptr && setlocale(LC_CTYPE, activeLocale) == nullptr) {
            return std::string("no locale ") + activeLocale;
        }
        const char *id = uprv_getDefaultLocaleID();
        const char *cp = uprv_getDefaultCodepage();
        return std::string(id != nullptr ? id : "(null)") + " " + cp;
    });
}

TEST(PutilLocale, DefaultsFromTheEnvironmentEachInItsOwnProcess) {
    // The C locale is active in every child (the library never calls
    // setlocale with ""), so nl_langinfo(CODESET) is the C locale's
    // "ANSI_X3.4-1968" wherever the ID names no code set.
    const struct {
        LocaleEnv env;
        // Locale ID and code page, separated by a space. "de_DE.ISO-8859-15@euro" splits into the
        // ID de_DE, the code set ISO-8859-15 and the modifier, which is appended as "_euro".
        // Without a country the empty place is kept, so "sr@latin" gives "sr__latin". US-ASCII is
        // reported as UTF-8 unless the ID is en_US_POSIX.
        const char *expected;
    } cases[] = {
        {{nullptr, nullptr, nullptr}, "en_US_POSIX ANSI_X3.4-1968"},
        {{nullptr, nullptr, "C"}, "en_US_POSIX ANSI_X3.4-1968"},
        {{"POSIX", nullptr, "de_DE.UTF-8"}, "en_US_POSIX ANSI_X3.4-1968"},
        {{nullptr, nullptr, "C.UTF-8"}, "C UTF-8"},
        {{nullptr, nullptr, "en_US.UTF-8"}, "en_US UTF-8"},
        {{nullptr, nullptr, "en_US.ISO8859-1"}, "en_US ISO8859-1"},
        {{nullptr, nullptr, "de_DE@euro"}, "de_DE_euro ANSI_X3.4-1968"},
        {{nullptr, nullptr, "de_DE.ISO-8859-15@euro"}, "de_DE_euro ISO-8859-15"},
        {{nullptr, nullptr, "nn_NO"}, "nn_NO ANSI_X3.4-1968"},
        {{nullptr, nullptr, "no_NO@nynorsk"}, "no_NO_NY ANSI_X3.4-1968"},
        {{nullptr, nullptr, "sr_RS@latin"}, "sr_RS_latin ANSI_X3.4-1968"},
        {{nullptr, nullptr, "sr@latin"}, "sr__latin ANSI_X3.4-1968"},
        {{nullptr, nullptr, "sr_RS.UTF-8@latin"}, "sr_RS_latin UTF-8"},
        {{nullptr, nullptr, "ja_JP.eucJP"}, "ja_JP eucJP"},
        {{nullptr, nullptr, "ko_KR.CP949"}, "ko_KR EUC-KR"},
        {{nullptr, nullptr, "en_GB.US-ASCII"}, "en_GB UTF-8"},
        {{nullptr, nullptr, "en_US_POSIX.US-ASCII"}, "en_US_POSIX US-ASCII"},
        // The first variable set decides; empty ones count as unset.
        {{"fr_FR.UTF-8", "de_DE.ISO-8859-1", "it_IT"}, "fr_FR UTF-8"},
        {{nullptr, "de_DE.ISO-8859-1", "it_IT"}, "de_DE ISO-8859-1"},
        {{"", "", "it_IT.UTF-8"}, "it_IT UTF-8"},
        {{nullptr, nullptr, ""}, "en_US_POSIX ANSI_X3.4-1968"},
        // The code set after '.' is empty: nl_langinfo decides.
        {{nullptr, nullptr, "pt_BR."}, "pt_BR ANSI_X3.4-1968"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(defaultsFor(c.env), c.expected)
            << (c.env.lcAll ? c.env.lcAll : "-") << " " << (c.env.lcCtype ? c.env.lcCtype : "-")
            << " " << (c.env.lang ? c.env.lang : "-");
    }
}

TEST(PutilLocale, ActiveLocaleComesBeforeTheEnvironment) {
    // The active LC_CTYPE locale wins over LANG, giving "C UTF-8". A plain "C" counts as no
    // choice, so in the next line LANG decides.
    EXPECT_EQ(defaultsFor({nullptr, nullptr, "ja_JP.eucJP"}, "C.UTF-8"), "C UTF-8");
    EXPECT_EQ(defaultsFor({nullptr, nullptr, "ja_JP.eucJP"}, "C"), "ja_JP eucJP");
}

// The code page asked for first in a process: the platform mutex is created
// then, which must not happen while the global mutex is held.
TEST(PutilLocale, CodepageFirstInAProcess) {
    // Has to stay ahead of uprv_getDefaultLocaleID. With the calls swapped, the code page would no
    // longer be the first thing asked for.
    const char *cp = uprv_getDefaultCodepage();
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(*cp, 0);
    EXPECT_NE(uprv_getDefaultLocaleID(), nullptr);
}

TEST(PutilLocale, OverlongIdIsNotTaken) {
    std::string huge = "xx_YY." + std::string(400, 'A');
    // The value is 406 characters long and is refused as a whole, so not even xx_YY survives. The
    // 156 characters tried below are accepted as an ID and lose only the end of the code set.
    EXPECT_EQ(defaultsFor({nullptr, nullptr, huge.c_str()}), "en_US_POSIX ANSI_X3.4-1968");
    // A code set longer than the 99-byte buffer is cut, never overrun.
    std::string longSet = "xx_YY." + std::string(150, 'B');
    EXPECT_EQ(defaultsFor({nullptr, nullptr, longSet.c_str()}), "xx_YY " + std::string(99, 'B'));
}

TEST(PutilLocale, RememberedIdIsTheLibrarysOwnCopy) {
    std::string out = inChild([] {
        setenv("LANG", "de_CH.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        std::string first = uprv_getDefaultLocaleID();
        // Kept as a pointer on purpose, while the IDs are copied into strings. It is read again in
        // the return statement, after the variable has changed and u_cleanup has run, and must
        // still give UTF-8.
        const char *cp = uprv_getDefaultCodepage();
        // The environment string behind the first answer changes and goes.
        setenv("LANG", "fr_FR.ISO-8859-1", 1);
        unsetenv("LANG");
        // Asking afresh would now give "C", as LANG is gone and C.UTF-8 is active. An answer of
        // de_CH can come only from what was remembered.
        setlocale(LC_CTYPE, "C.UTF-8");
        std::string again = uprv_getDefaultLocaleID();
        u_cleanup();  // frees the corrected ID; the POSIX ID stays remembered
        std::string afterCleanup = uprv_getDefaultLocaleID();
        return first + " " + again + " " + afterCleanup + " " + cp + " " +
               uprv_getDefaultCodepage();
    });
    EXPECT_EQ(out, "de_CH de_CH de_CH UTF-8 UTF-8");
}

// ---- Time zone ----

class ZoneFiles : public ::testing::Test {
protected:
    // Builds the tree but leaves localtime out: each test makes it a link, a copy or nothing. The
    // TZ value contains a comma and so is no Olson ID, which sends the lookup on to localtime, and
    // from there to US/Eastern if nothing is found.
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qel-putil-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base = pattern;
        // The slash at the end matters: relative zone names are appended directly to root, here
        // and in the tests.
        root = base + "/zoneinfo/";
        localtime = base + "/localtime";
        mkdir(root.c_str(), 0755);
        // Same size, different content: only a full compare tells them apart.
        write("Europe/Berlin", "TZif-berlin-0001");
        write("Europe/Paris", "TZif-paris--0001");
        write("Asia/Tokyo", "TZif-tokyo--0001");
        write("America/New_York", "TZif-newyork-001");
        // A US rule in the offset table, so no host file is ever read.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    }
    void TearDown() override {
        // Comes before the tree is deleted, so that the library is not left with paths that no
        // longer exist.
        putil_setZoneFilesForTest(nullptr, nullptr);
        std::string command = "rm -rf '" + base + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    // Creates the missing parent directories first. For "Asia/Tokyo" the loop finds the slash
    // after "Asia" and makes that one directory. The result of mkdir is ignored because the
    // directory often exists already; a real problem shows up at fopen. A failed ASSERT leaves
    // only this helper, and the test goes on.
    void write(const std::string &relative, const std::string &content) {
        std::string path = root + relative;
        for (size_t slash = root.size(); (slash = path.find('/', slash)) != std::string::npos;
             ++slash) {
            mkdir(path.substr(0, slash).c_str(), 0755);
        }
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    // fopen follows links, so with localtime still a link this would overwrite the link's target.
    // Tests that had a link there unlink it first.
    void copyAsLocaltime(const std::string &content) {
        FILE *f = fopen(localtime.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    // Also makes the library forget the zone it found before. A test that changes localtime must
    // therefore set the seams again before it asks for the zone.
    void useSeams() { putil_setZoneFilesForTest(root.c_str(), localtime.c_str()); }
    std::string base, root, localtime;
};

TEST_F(ZoneFiles, TZVariableComesFirst) {
    useSeams();
    // Gives the refused TZ values something else to find: Berlin in the answer means that TZ was
    // passed over.
    symlink((root + "Europe/Berlin").c_str(), localtime.c_str());
    const struct {
        const char *tz;
        // The prefixes "posix/" and "right/" are removed. America/Chicago is not in the tree, so a
        // TZ name is taken without looking for its file, and an empty value is returned as it is.
        const char *expected;
    } cases[] = {
        {"posix/Europe/Paris", "Europe/Paris"},
        {"right/Asia/Tokyo", "Asia/Tokyo"},
        {"America/Chicago", "America/Chicago"},
        {"EST5EDT", "EST5EDT"},
        {"", ""},
        {"GMT+1", "Europe/Berlin"},  // a digit: no Olson ID, the link decides
        {"Foo,Bar", "Europe/Berlin"},
    };
    for (const auto &c : cases) {
        // The seams are not set again between cases, yet the answers change, so TZ is read on
        // every call and is not covered by the remembered zone.
        setenv("TZ", c.tz, 1);
        EXPECT_STREQ(uprv_tzname(0), c.expected) << c.tz;
    }
}

TEST_F(ZoneFiles, LinkIntoTheZoneinfoTree) {
    useSeams();
    ASSERT_EQ(symlink((root + "Europe/Berlin").c_str(), localtime.c_str()), 0);
    EXPECT_STREQ(uprv_tzname(0), "Europe/Berlin");
    // Remembered: a changed link is not read again.
    unlink(localtime.c_str());
    symlink((root + "Asia/Tokyo").c_str(), localtime.c_str());
    // Index 1 gives the same ID as index 0. The index matters only in the abbreviation fallback.
    EXPECT_STREQ(uprv_tzname(1), "Europe/Berlin");
}

TEST_F(ZoneFiles, LinkElsewhereGoesToTheOffsetTable) {
    useSeams();
    // Same bytes as Europe/Berlin in the tree. A search by content would find Berlin, so
    // US/Eastern below shows that a link is judged by its target path alone.
    write("../other/Europe/Berlin", "TZif-berlin-0001");
    ASSERT_EQ(symlink((base + "/other/Europe/Berlin").c_str(), localtime.c_str()), 0);
    EXPECT_STREQ(uprv_tzname(0), "US/Eastern");
    // A link into the tree whose name is no Olson ID.
    write("Etc/GMT+5", "TZif-gmtplus5-01");
    unlink(localtime.c_str());
    symlink((root + "Etc/GMT+5").c_str(), localtime.c_str());
    putil_setZoneFilesForTest(root.c_str(), localtime.c_str());
    EXPECT_STREQ(uprv_tzname(0), "US/Eastern");
}

TEST_F(ZoneFiles, CopiedFileIsFoundByContent) {
    write("posixrules", "TZif-tokyo--0001");  // skipped by name
    write("Asia/Tokyo.short", "TZif-tokyo--");   // a prefix: not equal
    // The first 16 bytes equal the copy and one more follows, so comparing only the length of the
    // copy would wrongly match.
    write("zz/Asia/Tokyo.long", "TZif-tokyo--0001x");
    write("big", std::string(5000, 'z'));
    useSeams();
    copyAsLocaltime("TZif-tokyo--0001");
    EXPECT_STREQ(uprv_tzname(0), "Asia/Tokyo");
}

TEST_F(ZoneFiles, BigCopiesCompareChunkByChunk) {
    std::string big(5000, 'q');
    std::string other = big;
    other[4000] = 'r';  // differs only in the eighth chunk
    // Both files are 5000 bytes long, so the size does not separate them. Stopping the comparison
    // early could return Europe/Other.
    write("Europe/Other", other);
    write("Pacific/Big", big);
    useSeams();
    copyAsLocaltime(big);
    EXPECT_STREQ(uprv_tzname(0), "Pacific/Big");
}

TEST_F(ZoneFiles, LinkLoopsAndDirectoryLinksEndTheWalk) {
    // Links back up the tree and a loop of two links: the walk must end and
    // still find the copy (or find nothing); lstat never descends into them.
    ASSERT_EQ(symlink(root.c_str(), (root + "up").c_str()), 0);
    // Relative, so it leads from Europe back to the root. A walk that followed it would go through
    // Europe/parent/Europe/parent without end.
    ASSERT_EQ(symlink("..", (root + "Europe/parent").c_str()), 0);
    ASSERT_EQ(symlink((root + "loopB").c_str(), (root + "loopA").c_str()), 0);
    ASSERT_EQ(symlink((root + "loopA").c_str(), (root + "loopB").c_str()), 0);
    // lstat succeeds on this link, but its target cannot be opened. The walk has to pass over it
    // and go on.
    ASSERT_EQ(symlink((root + "nowhere").c_str(), (root + "dangling").c_str()), 0);
    useSeams();
    copyAsLocaltime("TZif-paris--0001");
    EXPECT_STREQ(uprv_tzname(0), "Europe/Paris");

    // localtime itself a loop: readlink succeeds, the target is outside
    // the tree, the offset table decides.
    unlink(localtime.c_str());
    ASSERT_EQ(symlink(localtime.c_str(), localtime.c_str()), 0);
    putil_setZoneFilesForTest(root.c_str(), localtime.c_str());
    EXPECT_STREQ(uprv_tzname(0), "US/Eastern");

    // A copy that matches nothing: the offset table.
    unlink(localtime.c_str());
    copyAsLocaltime("TZif-unknown-001");
    putil_setZoneFilesForTest(root.c_str(), localtime.c_str());
    EXPECT_STREQ(uprv_tzname(0), "US/Eastern");
}

TEST_F(ZoneFiles, LinkedFileIsComparedByItsTarget) {
    // The only copy is a link to a file outside the tree.
    ASSERT_EQ(rename((root + "Asia/Tokyo").c_str(), (base + "/tokyo").c_str()), 0);
    // The expected answer is the name of the link inside the tree. The target lies outside it and
    // has no zone name.
    ASSERT_EQ(symlink((base + "/tokyo").c_str(), (root + "Japan").c_str()), 0);
    useSeams();
    copyAsLocaltime("TZif-tokyo--0001");
    EXPECT_STREQ(uprv_tzname(0), "Japan");
}

TEST_F(ZoneFiles, OverlongAndTooDeepPathsAreSkipped) {
    // A match only at a path longer than the 1024-byte buffers, and one
    // deeper than the walk goes: neither is found, nothing overflows.
    std::string longDir;
    // Five names of 240 letters with their slashes make 1205 characters, above the 1024 of the
    // buffers. Each name stays below the usual limit of 255, so the file itself can still be
    // created.
    for (int i = 0; i < 5; ++i) {
        longDir += std::string(240, (char)('a' + i)) + "/";
    }
    write(longDir + "Zone", "TZif-hidden--001");
    std::string deep;
    for (int i = 0; i < 12; ++i) {
        deep += "d/";
    }
    write(deep + "Zone", "TZif-deep----001");
    // Three levels deep and expected to be found. This shows that the walk does descend, so the
    // two misses are due to length and depth.
    write("a/b/c/Zone", "TZif-shallow-001");
    useSeams();
    copyAsLocaltime("TZif-hidden--001");
    EXPECT_STREQ(uprv_tzname(0), "US/Eastern");
    copyAsLocaltime("TZif-deep----001");
    putil_setZoneFilesForTest(root.c_str(), localtime.c_str());
    EXPECT_STREQ(uprv_tzname(0), "US/Eastern");
    copyAsLocaltime("TZif-shallow-001");
    putil_setZoneFilesForTest(root.c_str(), localtime.c_str());
    EXPECT_STREQ(uprv_tzname(0), "a/b/c/Zone");
}

TEST_F(ZoneFiles, InvalidSearchResultIsNotRemembered) {
    write("Etc/GMT+5", "TZif-gmtplus5-01");
    useSeams();
    copyAsLocaltime("TZif-gmtplus5-01");
    EXPECT_STREQ(uprv_tzname(0), "US/Eastern");
    // Asked twice because the content search does match Etc/GMT+5. Had that name been remembered
    // before it was checked, the second call would return it.
    EXPECT_STREQ(uprv_tzname(0), "US/Eastern");
}

TEST_F(ZoneFiles, OffsetTableAndAbbreviationFallback) {
    const char *missing = "/nonexistent/qel/localtime";
    // Neither path exists, so both the link and the content search come up empty, and the TZ rule
    // alone decides.
    putil_setZoneFilesForTest((base + "/none/").c_str(), missing);
    const struct {
        const char *tz;
        const char *zone0;
        // A row of the table needs the offset, both abbreviations and the use of daylight time to
        // match. Otherwise uprv_tzname(n) returns abbreviation n, which is why the two answers can
        // differ, as in EST and EXT.
        const char *zone1;
    } cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", "US/Eastern", "US/Eastern"},
        {"PST8PDT,M3.2.0,M11.1.0", "US/Pacific", "US/Pacific"},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", "Pacific/Auckland", "Pacific/Auckland"},
        {"CET-1", "CET", "CET"},          // CET without daylight: no row
        {"EST5EXT,M3.2.0,M11.1.0", "EST", "EXT"},  // one abbreviation differs
        {"EST4EDT,M3.2.0,M11.1.0", "EST", "EDT"},  // the offset differs
        {"<+0530>-5:30", "+0530", "+0530"},
    };
    for (const auto &c : cases) {
        setenv("TZ", c.tz, 1);
        // Changing the variable alone does not update the C library's abbreviations and offset, so
        // tzset has to run before they are read.
        uprv_tzset();
        EXPECT_STREQ(uprv_tzname(0), c.zone0) << c.tz;
        EXPECT_STREQ(uprv_tzname(1), c.zone1) << c.tz;
    }
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    uprv_tzset();
    // Seconds west of UTC, as in POSIX: 5 hours times 3600. TZ is set anew first because the loop
    // ended with a zone east of UTC.
    EXPECT_EQ(uprv_timezone(), 18000);
}

TEST(PutilZone, OlsonIdCheck) {
    for (const char *id : {"", "Europe/Berlin", "America/Argentina/Buenos_Aires", "UTC",
                           "PST8PDT", "MST7MDT", "CST6CDT", "EST5EDT"}) {
        EXPECT_TRUE(putil_isValidOlsonID(id)) << id;
    }
    // Digits and commas are refused; the four US names accepted above are the exception and must
    // match exactly, as the trailing space in "PST8PDT " shows.
    for (const char *id : {"GMT+1", "Etc/GMT-14", "EST5", "EST5EDT,M3.2.0", "a,b", "PST8PDT "}) {
        EXPECT_FALSE(putil_isValidOlsonID(id)) << id;
    }
}

}  // namespace

namespace {

// The remembered values are computed on first use by whichever thread comes
// first; every thread must see the same answers (and tsan no race).
TEST(PutilThreads, FirstUseFromManyThreadsAgrees) {
    // The environment and the seams are set before any thread starts, because setenv must not run
    // while another thread reads the environment. The test needs a process in which the ID has not
    // been asked for yet; otherwise an older remembered answer comes back.
    setenv("LANG", "de_DE.ISO-8859-1", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    putil_setZoneFilesForTest("/nonexistent/qel/zoneinfo/", "/nonexistent/qel/localtime");
    constexpr int kThreads = 8;
    std::string ids[kThreads], pages[kThreads], zones[kThreads];
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value since the loop changes it while the threads run. Each
        // thread writes only its own slots, so the arrays need no lock.
        threads.emplace_back([&, i] {
            const char *id = uprv_getDefaultLocaleID();
            ids[i] = id != nullptr ? id : "(null)";
            pages[i] = uprv_getDefaultCodepage();
            zones[i] = uprv_tzname(0);
        });
    }
    // Joining makes the threads' writes visible here, so the results may be read only after this
    // loop.
    for (std::thread &t : threads) {
        t.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(ids[i], "de_DE");
        EXPECT_EQ(pages[i], "ISO-8859-1");
        EXPECT_EQ(zones[i], "US/Eastern");
    }
    putil_setZoneFilesForTest(nullptr, nullptr);
}

}  // namespace
