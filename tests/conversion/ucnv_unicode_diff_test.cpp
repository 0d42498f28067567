// The Unicode converters against two independent implementations:
// - Python's codecs (the expected results are written at build time by
//   tests/conversion/pycodecs_cases.py: random and hand-picked texts and
//   malformed byte strings, CESU-8 and IMAP bytes built there from their
//   definitions), and
// - glibc's iconv, called here on random texts of every kind of character.
//
// Known differences (each is asserted as such, counted and printed):
// - Python's UTF-7 decoder takes every ASCII byte outside base64 as itself;
//   RFC 2152 allows only its direct and optional characters, so controls
//   other than TAB, LF and CR, '\', '~' and DEL are U_ILLEGAL_CHAR_FOUND here.
// - Python rejects a UTF-7 base64 run that ends with six or more zero bits
//   ("partial character in shift sequence", "unterminated shift sequence");
//   RFC 2152 discards the bits that do not form a unit, and so does this
//   library when they are zero, whatever their number.
// - glibc's UTF-7 encoder writes RFC 2152's Set D and the spaces directly
//   and encodes everything else, '+' and the optional characters included,
//   in base64: that is this library's "UTF-7,version=1"; version 0 writes
//   the optional characters directly and '+' as "+-", as Python does.
// - glibc has no CESU-8 (compared with Python's builder only).
// - Text without a signature: "UTF-16" and "UTF-32" read it as big-endian
//   (RFC 2781 4.3, and the UTF-32 form of the Unicode standard, 3.10);
//   Python's "utf-16"/"utf-32" and glibc's "UTF-16"/"UTF-32" read it in the
//   platform's byte order. Such cases are compared with the big-endian
//   codecs only; glibc gets those inputs with a big-endian signature.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qel/ucnv.h"
#include "qel/ucnv_err.h"
#include "support/testdata.h"
#include "unicode_cnv_util.h"

using namespace unicnvtest;

namespace {

struct Closer {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Cnv = std::unique_ptr<UConverter, Closer>;

Cnv openStopping(const std::string &name) {
    UErrorCode err = U_ZERO_ERROR;
    Cnv c(ucnv_open(name.c_str(), &err));
    EXPECT_TRUE(U_SUCCESS(err)) << name << ": " << u_errorName(err);
    if (c) {
        ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    }
    return c;
}

std::u16string unitsOf(const std::string &h) {
    std::u16string u;
    if (h == "-") {
        return u;
    }
    for (size_t i = 0; i + 4 <= h.size(); i += 4) {
        u.push_back((char16_t)std::stoul(h.substr(i, 4), nullptr, 16));
    }
    return u;
}

std::string bytesOfField(const std::string &h) { return h == "-" ? std::string() : bytesOf(h.c_str()); }

bool hasNonRfcAscii(const std::string &b) {
    for (unsigned char c : b) {
        if (c < 0x80 && ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == '\\' || c == '~' || c == 0x7F)) {
            return true;
        }
    }
    return false;
}

TEST(UnicodeConvertersDiff, PythonCodecs) {
    std::string path = qeltest::binaryDir() + "/tests/conversion/pycodecs_cases.txt";
    std::ifstream in(path);
    ASSERT_TRUE(in) << "missing " << path << " (written by tests/conversion/pycodecs_cases.py at build time)";
    std::string line;
    std::map<std::string, Cnv> cnvs;
    long cases = 0, rfcAscii = 0, zeroBits = 0, failures = 0;
    std::map<std::string, long> perConverter;
    while (std::getline(in, line) && failures < 20) {
        std::istringstream f(line);
        std::string kind, name, a, b;
        f >> kind >> name >> a >> b;
        Cnv &c = cnvs[name];
        if (!c) {
            c = openStopping(name);
            ASSERT_TRUE(c);
        }
        ++cases;
        ++perConverter[name];
        if (kind == "enc") {
            std::u16string text = unitsOf(a);
            FromURun r = qeltest::runFromUnicode(c.get(), text, {}, 0, false);
            if (U_FAILURE(r.error) || r.out != bytesOfField(b)) {
                ADD_FAILURE() << line << "\n  got " << hex(r.out) << " " << u_errorName(r.error);
                ++failures;
            }
            continue;
        }
        std::string bytes = bytesOfField(a);
        ToURun r = qeltest::runToUnicode(c.get(), bytes, {}, 0, false);
        bool pyError = b.compare(0, 3, "ERR") == 0;
        if (!pyError && U_SUCCESS(r.error) && r.out == unitsOf(b)) {
            continue;
        }
        if (pyError && U_FAILURE(r.error)) {
            continue;
        }
        if (name == "UTF-7" && !pyError && r.error == U_ILLEGAL_CHAR_FOUND && hasNonRfcAscii(bytes)) {
            ++rfcAscii;
            continue;
        }
        if (name == "UTF-7" && U_SUCCESS(r.error) &&
            (b == "ERR:partial_character_in_shift_sequence" || b == "ERR:unterminated_shift_sequence")) {
            ++zeroBits;
            continue;
        }
        ADD_FAILURE() << line << "\n  got " << hex(r.out) << " " << u_errorName(r.error);
        ++failures;
    }
    EXPECT_GT(cases, 30000);
    std::printf("Python codecs: %ld cases (", cases);
    for (const auto &p : perConverter) {
        std::printf("%s %ld; ", p.first.c_str(), p.second);
    }
    std::printf(") known differences: UTF-7 ASCII outside RFC 2152 %ld, zero bits ending a run %ld\n", rfcAscii,
                zeroBits);
}

// ------------------------------------------------------------ glibc iconv

struct Iconv {
    iconv_t cd;
    Iconv(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd != (iconv_t)-1) {
            iconv_close(cd);
        }
    }
    // The whole conversion, or false at an invalid or incomplete input.
    bool run(const std::string &in, std::string &out) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        std::vector<char> buf(in.size() * 8 + 64);
        char *src = const_cast<char *>(in.data());
        size_t left = in.size();
        char *dst = buf.data();
        size_t room = buf.size();
        if (iconv(cd, &src, &left, &dst, &room) == (size_t)-1) {
            return false;
        }
        if (iconv(cd, nullptr, nullptr, &dst, &room) == (size_t)-1) {
            return false;
        }
        out.assign(buf.data(), dst - buf.data());
        return true;
    }
};

std::u16string randomText(std::mt19937 &rng, bool wellFormed) {
    static const char32_t pool[] = {'a', 'Z', '0', ' ', '\t', '\n', '\r', '+', '-', '&', '!', '~', '\\', '.', ',',
                                   '/', '(', ':', '?', '"', 0, 0x7F, 0xA0, 0xE9, 0xFF, 0x100, 0x391, 0x7FF, 0x800,
                                   0x20AC, 0x2262, 0x4E00, 0xD7FF, 0xE000, 0xFEFF, 0xFFFD, 0xFFFF, 0x10000, 0x1D11E,
                                   0x1F600, 0x10FFFF};
    std::u16string s;
    size_t n = rng() % 30;
    for (size_t i = 0; i < n; ++i) {
        char32_t c = pool[rng() % (sizeof pool / sizeof pool[0])];
        if (!wellFormed && rng() % 8 == 0) {
            c = 0xD800 + rng() % 0x800;
        }
        if (c > 0xFFFF) {
            s.push_back((char16_t)U16_LEAD(c));
            s.push_back((char16_t)U16_TRAIL(c));
        } else {
            s.push_back((char16_t)c);
        }
    }
    return s;
}

std::string platformBytes(const std::u16string &s) {
    return std::string(reinterpret_cast<const char *>(s.data()), s.size() * 2);
}

TEST(UnicodeConvertersDiff, GlibcIconvOnRandomTexts) {
    const char *platform16 = U_IS_BIG_ENDIAN ? "UTF-16BE" : "UTF-16LE";
    struct Pair {
        const char *ours;     // to and from Unicode
        const char *glibc;
        const char *oursDecode;  // our converter that must read glibc's output
    } pairs[] = {
        {"UTF-16BE", "UTF-16BE", "UTF-16BE"},
        {"UTF-16LE", "UTF-16LE", "UTF-16LE"},
        {"UTF-16", "UTF-16", "UTF-16"},
        {"UTF-32BE", "UTF-32BE", "UTF-32BE"},
        {"UTF-32LE", "UTF-32LE", "UTF-32LE"},
        {"UTF-32", "UTF-32", "UTF-32"},
        {"UTF-7,version=1", "UTF-7", "UTF-7"},
        {"IMAP-mailbox-name", "UTF-7-IMAP", "IMAP-mailbox-name"},
    };
    std::mt19937 rng(14);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 3000; ++i) {
        texts.push_back(randomText(rng, true));
    }
    long compared = 0;
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.ours);
        Iconv enc(p.glibc, platform16), dec(platform16, p.glibc);
        ASSERT_NE(enc.cd, (iconv_t)-1) << "glibc lacks " << p.glibc;
        Cnv ours = openStopping(p.ours), oursDec = openStopping(p.oursDecode), v0;
        bool utf7 = std::strcmp(p.glibc, "UTF-7") == 0;
        if (utf7) {
            v0 = openStopping("UTF-7");
        }
        int failures = 0;
        for (const std::u16string &t : texts) {
            std::string theirs, back;
            ASSERT_TRUE(enc.run(platformBytes(t), theirs)) << hex(t);
            FromURun mine = qeltest::runFromUnicode(ours.get(), t, {}, 0, false);
            ASSERT_TRUE(U_SUCCESS(mine.error));
            if (mine.out != theirs && failures++ < 10) {
                ADD_FAILURE() << hex(t) << "\n  ours  " << hex(mine.out) << "\n  glibc " << hex(theirs);
            }
            // Each reads the other's output.
            ToURun read = qeltest::runToUnicode(oursDec.get(), theirs, {}, 0, false);
            if ((U_FAILURE(read.error) || read.out != t) && failures++ < 10) {
                ADD_FAILURE() << "reading glibc's " << hex(theirs) << ": " << hex(read.out);
            }
            if ((!dec.run(mine.out, back) || back != platformBytes(t)) && failures++ < 10) {
                ADD_FAILURE() << "glibc reading " << hex(mine.out);
            }
            if (utf7) {
                FromURun v0bytes = qeltest::runFromUnicode(v0.get(), t, {}, 0, false);
                if ((!dec.run(v0bytes.out, back) || back != platformBytes(t)) && failures++ < 10) {
                    ADD_FAILURE() << "glibc reading version 0's " << hex(v0bytes.out);
                }
            }
            ++compared;
        }
    }
    std::printf("glibc iconv: %ld texts compared both ways\n", compared);
}

// Malformed input: glibc and these converters agree on what is valid, and
// where it is valid, on the text.
TEST(UnicodeConvertersDiff, GlibcIconvOnRandomBytes) {
    const char *platform16 = U_IS_BIG_ENDIAN ? "UTF-16BE" : "UTF-16LE";
    std::mt19937 rng(2026);
    long valid = 0, invalid = 0;
    for (const char *name : {"UTF-16BE", "UTF-16LE", "UTF-32BE", "UTF-32LE", "UTF-16", "UTF-32"}) {
        SCOPED_TRACE(name);
        Iconv dec(platform16, name);
        ASSERT_NE(dec.cd, (iconv_t)-1);
        Cnv ours = openStopping(name);
        bool is32 = std::strstr(name, "32") != nullptr;
        int failures = 0;
        for (int i = 0; i < 4000; ++i) {
            // Units near the surrogate and plane boundaries, some cut short.
            std::string b;
            size_t n = rng() % 8;
            for (size_t k = 0; k < n; ++k) {
                uint32_t v;
                switch (rng() % 6) {
                case 0: v = 0xD800 + rng() % 0x800; break;
                case 1: v = 0xFEFF; break;
                case 2: v = 0xFFFE; break;
                case 3: v = is32 ? 0x10FFFF + rng() % 3 : 0x41; break;
                case 4: v = is32 ? rng() : rng() & 0xFFFF; break;
                default: v = rng() % 0x110000; break;
                }
                bool big = std::strstr(name, "LE") == nullptr;
                for (int k2 = 0; k2 < (is32 ? 4 : 2); ++k2) {
                    int sh = big ? ((is32 ? 3 : 1) - k2) * 8 : k2 * 8;
                    b.push_back((char)((v >> sh) & 0xFF));
                }
            }
            if (rng() % 5 == 0 && !b.empty()) {
                b.pop_back();
            }
            if (std::strcmp(name, "UTF-16") == 0) {
                b.insert(0, "\xFE\xFF");  // see the known differences: no default order in common
            } else if (std::strcmp(name, "UTF-32") == 0) {
                b.insert(0, std::string("\0\0\xFE\xFF", 4));
            }
            std::string theirs;
            bool glibcValid = dec.run(b, theirs);
            ToURun mine = qeltest::runToUnicode(ours.get(), b, {}, 0, false);
            bool oursValid = U_SUCCESS(mine.error);
            if (oursValid != glibcValid || (oursValid && platformBytes(mine.out) != theirs)) {
                if (failures++ < 10) {
                    ADD_FAILURE() << hex(b) << ": ours " << u_errorName(mine.error) << " " << hex(mine.out)
                                  << ", glibc " << (glibcValid ? "valid" : "invalid");
                }
            }
            (oursValid ? valid : invalid)++;
        }
    }
    std::printf("glibc iconv: %ld valid and %ld invalid byte strings agree\n", valid, invalid);
}

}  // namespace
