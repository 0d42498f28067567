// qelconv: converts text from one charset to another, for users; its
// options follow iconv(1) (-f, -t, -l, -c, -o, -s, the //IGNORE suffix)
// and add the choice of what happens at a character that cannot be
// converted (--from-callback, --to-callback).
//
// Input is read in chunks (files in turn, or standard input), converted to
// UTF-16 and on into the target charset through two streaming converters,
// so texts of any size need only the buffers. Each file is a text of its
// own: the converters are reset between files. Errors name the file and
// the byte offset in it of the faulty input; the exit status is 0 when
// everything was converted, 1 otherwise (as iconv's).
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qel/ucnv.h"
#include "qel/ucnv_err.h"
#include "qel/ustring.h"

namespace {

const char *kProgram = "qelconv";

// The text goes through fprintf as a format string, so a literal percent sign must be doubled:
// %%UXXXX prints as %UXXXX. main sends it to stdout for --help and to stderr after an unknown
// option.
void usage(FILE *f) {
    std::fprintf(f,
                 "Usage: qelconv [OPTION...] [FILE...]\n"
                 "Convert the text of the FILEs (standard input without FILE, or for \"-\")\n"
                 "from one charset to another.\n"
                 "\n"
                 "  -f, --from-code=NAME     charset of the input (default: the locale's)\n"
                 "  -t, --to-code=NAME       charset of the output (default: the locale's);\n"
                 "                           NAME//IGNORE skips what cannot be converted\n"
                 "  -l, --list               list the charsets that can be opened, one per line\n"
                 "                           with the other names they answer to\n"
                 "  -c                       skip characters that cannot be converted\n"
                 "                           (both directions)\n"
                 "  -o, --output=FILE        write to FILE instead of standard output\n"
                 "  -s, --silent             accepted for iconv compatibility\n"
                 "      --from-callback=ACTION  what to do with a character that the output\n"
                 "                           charset cannot represent\n"
                 "      --to-callback=ACTION    what to do with input that is not valid in the\n"
                 "                           input charset\n"
                 "      --buffer-size=N      read N bytes at a time (default 65536)\n"
                 "      --help               show this help\n"
                 "      --version            show the version\n"
                 "\n"
                 "ACTION is one of: stop (the default: report the error and exit with status 1),\n"
                 "skip, substitute (the charset's substitution character), or an escape:\n"
                 "escape or escape-icu (%%UXXXX; input bytes %%XXX), escape-java (\\uXXXX),\n"
                 "escape-c (\\uXXXX, \\UXXXXXXXX; input bytes \\xXX), escape-xml-dec (&#DDDD;),\n"
                 "escape-xml-hex (&#xXXXX;), escape-unicode ({U+XXXX}), escape-css2 (\\XXXX ).\n"
                 "Only escape, escape-icu, escape-c, escape-xml-dec and escape-xml-hex apply to\n"
                 "--to-callback.\n");
}

// One name accepted by --from-callback or --to-callback. fromU and toU tell which of the two
// options may use it, kind selects the callback in fromUFunction and toUFunction, and context is
// handed to that callback unchanged when main installs it.
struct Action {
    const char *name;
    bool fromU, toU;
    int kind;  // 0 stop, 1 skip, 2 substitute, 3 escape
    const char *context;
};

// Rows of kind 3 share one escape callback and differ only in context, which picks the notation. A
// row with toU false is refused for --to-callback. The stop, skip and substitute rows must stay,
// since main looks up stop and skip in both directions, and substitute for output, without a null
// check on the replacements.
const Action kActions[] = {
    {"stop", true, true, 0, nullptr},
    {"skip", true, true, 1, nullptr},
    {"substitute", true, true, 2, nullptr},
    {"escape", true, true, 3, nullptr},
    {"escape-icu", true, true, 3, nullptr},
    {"escape-java", true, false, 3, UCNV_ESCAPE_JAVA},
    {"escape-c", true, true, 3, UCNV_ESCAPE_C},
    {"escape-xml-dec", true, true, 3, UCNV_ESCAPE_XML_DEC},
    {"escape-xml-hex", true, true, 3, UCNV_ESCAPE_XML_HEX},
    {"escape-unicode", true, false, 3, UCNV_ESCAPE_UNICODE},
    {"escape-css2", true, false, 3, UCNV_ESCAPE_CSS2},
};

// The name must match exactly, case included, and be allowed in the asked direction. A name known
// only for the other direction also gives null, so escape-java with --to-callback is reported by
// main as an unknown action.
const Action *findAction(const char *name, bool fromU) {
    for (const Action &a : kActions) {
        if (std::strcmp(a.name, name) == 0 && (fromU ? a.fromU : a.toU)) {
            return &a;
        }
    }
    return nullptr;
}

// Splits "NAME//SUFFIX...": iconv's IGNORE suffix asks to skip what cannot
// be converted; TRANSLIT is accepted and substitutes.
std::string charsetName(const std::string &arg, bool *ignore, bool *translit) {
    // The flags are only ever set here, never cleared, so the caller must initialise them. For
    // example UTF-8//ignore,TRANSLIT returns UTF-8 and sets both flags; words other than these two
    // are passed over silently.
    size_t slash = arg.find("//");
    if (slash == std::string::npos) {
        return arg;
    }
    std::string rest = arg.substr(slash + 2);
    size_t pos = 0;
    // The test is <= because a trailing separator moves pos to exactly rest.size(), where substr
    // still gives an empty word. With IGNORE/ the separator is at 6, pos becomes 7, and the second
    // round finds no more separators and leaves the loop.
    while (pos <= rest.size()) {
        size_t end = rest.find_first_of(",/", pos);
        std::string word = rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // Upper-casing lets the suffix be written in any case. The cast to unsigned char is needed
        // because toupper is undefined for negative values other than EOF.
        for (char &c : word) {
            c = (char)std::toupper((unsigned char)c);
        }
        if (word == "IGNORE") {
            *ignore = true;
        } else if (word == "TRANSLIT") {
            *translit = true;
        }
        if (end == std::string::npos) {
            break;
        }
        pos = end + 1;
    }
    return arg.substr(0, slash);
}

// Serves the second half of the conversion, UTF-16 to the output charset. A kind outside 1 to 3
// falls back to stop.
UConverterFromUCallback fromUFunction(int kind) {
    switch (kind) {
    case 1: return UCNV_FROM_U_CALLBACK_SKIP;
    case 2: return UCNV_FROM_U_CALLBACK_SUBSTITUTE;
    case 3: return UCNV_FROM_U_CALLBACK_ESCAPE;
    default: return UCNV_FROM_U_CALLBACK_STOP;
    }
}

// Counterpart of fromUFunction for the first half, input bytes to UTF-16; the kind numbers mean
// the same in both, so the two switches and the table must change together.
UConverterToUCallback toUFunction(int kind) {
    switch (kind) {
    case 1: return UCNV_TO_U_CALLBACK_SKIP;
    case 2: return UCNV_TO_U_CALLBACK_SUBSTITUTE;
    case 3: return UCNV_TO_U_CALLBACK_ESCAPE;
    default: return UCNV_TO_U_CALLBACK_STOP;
    }
}

// Tells faults in the input bytes themselves from other converter failures; reportToU picks its
// wording by it.
bool isConversionError(UErrorCode e) {
    return e == U_INVALID_CHAR_FOUND || e == U_ILLEGAL_CHAR_FOUND || e == U_TRUNCATED_CHAR_FOUND ||
           e == U_ILLEGAL_ESCAPE_SEQUENCE || e == U_UNSUPPORTED_ESCAPE_SEQUENCE;
}

// Gives the bytes as two-digit hex separated by spaces: 0xC3 0x28 becomes "C3 28". With n of 0 the
// result is empty.
std::string hexBytes(const char *b, int n) {
    std::string s;
    // Four chars hold the longest piece exactly: a space, two digits and the terminating null.
    // Without the cast to unsigned char a byte above 7F could be sign-extended and no longer fit.
    char buf[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%s%02X", i ? " " : "", (unsigned char)b[i]);
        s += buf;
    }
    return s;
}

// Carries texts from an input stream to the output through a pair of converters. convert reads
// chunks and turns them into UTF-16, toBytes takes each batch on to the output charset, and
// writeOut stores the bytes. The caller must set in, out and output before convert, and stays
// their owner: main closes them after the last file.
class Converter {
public:
    UConverter *in = nullptr, *out = nullptr;
    // Used in error messages only; the converters are already open when these are set.
    std::string fromName, toName;
    FILE *output = nullptr;
    // Not owned: the pointed-to text must outlive this object's use of it. main points it into its
    // own outputFile string.
    const char *outputName = "standard output";
    size_t bufferSize = 65536;

    // Converts one text; returns false after reporting an error.
    bool convert(FILE *input, const char *inputName) {
        ucnv_reset(in);
        ucnv_reset(out);
        // Allocated anew for each text, at the size bufferSize has at that moment.
        std::vector<char> bytes(bufferSize);
        std::vector<UChar> units(bufferSize + 64);
        // Runs parallel to units: entry k is the source offset of unit k, which toBytes uses to
        // locate a character it cannot convert.
        std::vector<int32_t> offsets(units.size());
        long long base = 0;  // offset in the file of the chunk's first byte
        bool eof = false;
        while (!eof) {
            size_t n = std::fread(bytes.data(), 1, bytes.size(), input);
            // A short read means either an error or the end. A file whose length is a multiple of
            // the buffer needs one more read: 8 bytes with a buffer of 4 are read as 4, 4 and 0,
            // and the empty last round still calls the converter with eof set, so that an
            // unfinished character is noticed.
            if (n < bytes.size()) {
                if (std::ferror(input)) {
                    std::fprintf(stderr, "%s: %s: read error: %s\n", kProgram, inputName, std::strerror(errno));
                    return false;
                }
                eof = true;
            }
            const char *src = bytes.data(), *srcLimit = bytes.data() + n;
            // One chunk may fill units more than once. src keeps its place between rounds, so each
            // round goes on where the last one stopped, until the chunk is used up.
            for (;;) {
                // Offsets count from where this call starts.
                long long callBase = base + (src - bytes.data());
                UChar *t = units.data();
                // Must be cleared for every call, because the converter functions do nothing when
                // entered with a failure code.
                UErrorCode err = U_ZERO_ERROR;
                ucnv_toUnicode(in, &t, units.data() + units.size(), &src, srcLimit, offsets.data(), eof, &err);
                // Comes before err is looked at, since units produced ahead of a fault are valid
                // output and must be written first. flush is false because more units may follow,
                // so a lead surrogate at the end of a batch can wait in the converter for its
                // partner.
                if (!toBytes(units.data(), t, offsets.data(), callBase, inputName, false)) {
                    return false;
                }
                // Must be tested before U_FAILURE, as a full buffer also counts as a failure code
                // although it only asks for another round.
                if (err == U_BUFFER_OVERFLOW_ERROR) {
                    continue;
                }
                if (U_FAILURE(err)) {
                    // src now stands behind the faulty bytes, so this is the file offset of their
                    // end; reportToU steps back to their start.
                    reportToU(err, base + (src - bytes.data()), inputName);
                    return false;
                }
                break;
            }
            base += (long long)n;
        }
        // Passes no units, only the flush, once the whole text has gone through. This lets a
        // stateful output charset write its closing sequence and brings out a lead surrogate still
        // waiting for its partner. base is the text's length by now, so an error here is placed at
        // its end.
        return toBytes(nullptr, nullptr, nullptr, base, inputName, true) && writeOut(nullptr, 0);
    }

private:
    // Reused for every batch of every text. Its size does not limit a batch, because toBytes
    // empties it and goes on when it is full.
    std::vector<char> obuf = std::vector<char>(65536);

    // fwrite may return success while the bytes still sit in the stream's buffer, so a full disk
    // can first show in main's final fflush.
    bool writeOut(const char *p, size_t n) {
        if (n > 0 && std::fwrite(p, 1, n, output) != n) {
            std::fprintf(stderr, "%s: cannot write to %s: %s\n", kProgram, outputName, std::strerror(errno));
            return false;
        }
        return true;
    }

    // The converter still holds the bytes it rejected, so they must be fetched before it is reset
    // or used again.
    void reportToU(UErrorCode err, long long consumedEnd, const char *inputName) {
        char bad[32];
        // Goes in as the capacity of bad and comes back as the number of bytes stored there.
        int8_t len = (int8_t)sizeof bad;
        UErrorCode e2 = U_ZERO_ERROR;
        ucnv_getInvalidChars(in, bad, &len, &e2);
        if (U_FAILURE(e2)) {
            len = 0;
        }
        // With consumedEnd 10 and two rejected bytes the fault starts at offset 8. Because base
        // counts over the whole file, this also holds when the character began in the previous
        // chunk.
        long long at = consumedEnd - len;
        if (at < 0) {
            at = 0;
        }
        if (err == U_TRUNCATED_CHAR_FOUND) {
            std::fprintf(stderr, "%s: %s: incomplete character or shift sequence at end of input, byte offset %lld (%s)\n",
                         kProgram, inputName, at, hexBytes(bad, len).c_str());
        } else if (isConversionError(err)) {
            std::fprintf(stderr, "%s: %s: illegal input sequence at byte offset %lld (%s) for %s\n", kProgram,
                         inputName, at, hexBytes(bad, len).c_str(), fromName.c_str());
        } else {
            std::fprintf(stderr, "%s: %s: conversion from %s failed at byte offset %lld: %s\n", kProgram, inputName,
                         fromName.c_str(), at, u_errorName(err));
        }
    }

    // Converts the units [u, uLimit) (whose source offsets are given from
    // callBase) into the output charset and writes them; with flush, ends the text.
    bool toBytes(const UChar *u, const UChar *uLimit, const int32_t *offs, long long callBase, const char *inputName,
                 bool flush) {
        const UChar *s = u;
        for (;;) {
            char *t = obuf.data();
            UErrorCode err = U_ZERO_ERROR;
            ucnv_fromUnicode(out, &t, obuf.data() + obuf.size(), &s, uLimit, nullptr, flush, &err);
            // Written before err is examined, because both a full buffer and a fault can leave
            // good bytes in obuf, which the next round would overwrite.
            if (!writeOut(obuf.data(), (size_t)(t - obuf.data()))) {
                return false;
            }
            if (err == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(err)) {
                UChar bad[8];
                // The capacity counts UTF-16 units, not bytes, hence the division.
                int8_t len = (int8_t)(sizeof bad / sizeof bad[0]);
                UErrorCode e2 = U_ZERO_ERROR;
                ucnv_getInvalidUChars(out, bad, &len, &e2);
                if (U_FAILURE(e2) || len <= 0) {
                    len = 0;
                }
                // A surrogate pair is joined for the message, so that D83D DE00 is shown as
                // U+1F600; otherwise the first unit is shown as it is.
                UChar32 c = len == 0 ? -1 : len == 2 && U16_IS_LEAD(bad[0]) && U16_IS_TRAIL(bad[1])
                                                 ? U16_GET_SUPPLEMENTARY(bad[0], bad[1])
                                                 : bad[0];
                // The fallback position is the start of the batch. It stays in use when the
                // character began in an earlier batch, so that fewer than len units of this one
                // were consumed, or when the offset is negative, meaning unknown.
                long long at = callBase;
                if (u != nullptr && s - u >= len) {
                    // s stands just behind the bad character, so stepping back len units finds its
                    // first one: after 5 consumed units and a pair, offs[3] belongs to the lead
                    // surrogate.
                    int32_t o = offs[(s - u) - len];
                    if (o >= 0) {
                        at = callBase + o;
                    }
                }
                if (err == U_TRUNCATED_CHAR_FOUND) {
                    std::fprintf(stderr, "%s: %s: incomplete character at end of input (U+%04X) for %s\n", kProgram,
                                 inputName, (unsigned)c, toName.c_str());
                } else if (err == U_INVALID_CHAR_FOUND || err == U_ILLEGAL_CHAR_FOUND) {
                    std::fprintf(stderr, "%s: %s: cannot convert U+%04X at byte offset %lld to %s\n", kProgram,
                                 inputName, (unsigned)c, at, toName.c_str());
                } else {
                    std::fprintf(stderr, "%s: %s: conversion to %s failed near byte offset %lld: %s\n", kProgram,
                                 inputName, toName.c_str(), at, u_errorName(err));
                }
                return false;
            }
            return true;
        }
    }
};

// Tries argv[i] as one option that needs a value, in the forms -f NAME, -fNAME, --from-code=NAME
// and --from-code NAME. When the value is a separate argument, i is moved onto it so that main's
// loop does not read it again. Returns false if this is another option; a missing value ends the
// program with status 1.
bool takeValue(int argc, char **argv, int &i, const char *shortOpt, const char *longOpt, std::string &value) {
    const char *a = argv[i];
    size_t ls = std::strlen(longOpt);
    if (shortOpt != nullptr && std::strcmp(a, shortOpt) == 0) {
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: option %s needs a value\n", kProgram, a);
            std::exit(1);
        }
        // The next argument is taken whatever it looks like: in "-f -t" the value is "-t".
        value = argv[++i];
        return true;
    }
    if (shortOpt != nullptr && std::strncmp(a, shortOpt, 2) == 0 && a[2] != 0 && a[1] != '-') {
        value = a + 2;
        return true;
    }
    // A matching prefix is not enough: the character after it must be = or the end. Something like
    // --output-x therefore returns false and ends up as an unknown option.
    if (std::strncmp(a, longOpt, ls) == 0) {
        if (a[ls] == '=') {
            value = a + ls + 1;
            return true;
        }
        if (a[ls] == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: option %s needs a value\n", kProgram, a);
                std::exit(1);
            }
            value = argv[++i];
            return true;
        }
    }
    return false;
}

int listCharsets() {
    int32_t n = ucnv_countAvailable();
    for (int32_t i = 0; i < n; ++i) {
        // One charset per line: its name, then the other names it answers to.
        const char *name = ucnv_getAvailableName(i);
        if (name == nullptr) {
            continue;
        }
        std::printf("%s", name);
        UErrorCode err = U_ZERO_ERROR;
        uint16_t aliases = ucnv_countAliases(name, &err);
        // A failure in counting or fetching aliases just ends the list for this charset; its name
        // is already printed and the line is still closed.
        for (uint16_t k = 0; k < aliases && U_SUCCESS(err); ++k) {
            const char *alias = ucnv_getAlias(name, k, &err);
            // The name itself can be among its aliases, and is left out here so that it is not
            // printed twice.
            if (U_SUCCESS(err) && alias != nullptr && std::strcmp(alias, name) != 0) {
                std::printf(" %s", alias);
            }
        }
        std::printf("\n");
    }
    return 0;
}

// An empty name opens the default converter. The caller owns the result and must close it with
// ucnv_close; null means the failure has already been reported. role is the word "from" or "to"
// for the message.
UConverter *openNamed(const std::string &name, const char *role) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name.empty() ? nullptr : name.c_str(), &err);
    if (U_FAILURE(err)) {
        std::fprintf(stderr, "%s: conversion %s %s is not supported (%s)\n", kProgram, role,
                     name.empty() ? "the locale's charset" : name.c_str(), u_errorName(err));
        return nullptr;
    }
    return cnv;
}

}  // namespace

int main(int argc, char **argv) {
    // A C program starts in the "C" locale, so without this call the strerror texts in the
    // messages would not follow the user's settings.
    std::setlocale(LC_ALL, "");
    std::string from, to, outputFile, fromCb, toCb, bufSize;
    bool skipAll = false, list = false;
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        std::string v;
        // A lone "-" is a file name meaning standard input, and after "--" everything is a file
        // name, even with a leading dash. This test must come first, before the options are tried.
        if (onlyFiles || a[0] != '-' || std::strcmp(a, "-") == 0) {
            files.push_back(a);
        } else if (std::strcmp(a, "--") == 0) {
            onlyFiles = true;
        } else if (takeValue(argc, argv, i, "-f", "--from-code", v)) {
            from = v;
        } else if (takeValue(argc, argv, i, "-t", "--to-code", v)) {
            to = v;
        } else if (takeValue(argc, argv, i, "-o", "--output", v)) {
            outputFile = v;
        } else if (takeValue(argc, argv, i, nullptr, "--from-callback", v)) {
            fromCb = v;
        } else if (takeValue(argc, argv, i, nullptr, "--to-callback", v)) {
            toCb = v;
        } else if (takeValue(argc, argv, i, nullptr, "--buffer-size", v)) {
            bufSize = v;
        } else if (std::strcmp(a, "-l") == 0 || std::strcmp(a, "--list") == 0) {
            // Only noted here and carried out after the loop, so a wrong option later on the
            // command line is still reported.
            list = true;
        } else if (std::strcmp(a, "-c") == 0) {
            skipAll = true;
        } else if (std::strcmp(a, "-s") == 0 || std::strcmp(a, "--silent") == 0) {
            // Warnings are not printed anyway.
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-?") == 0) {
            usage(stdout);
            return 0;
        } else if (std::strcmp(a, "--version") == 0) {
            std::printf("qelconv (qel) %s\n", U_QEL_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "%s: unknown option %s\n", kProgram, a);
            usage(stderr);
            return 1;
        }
    }
    if (list) {
        return listCharsets();
    }

    bool ignoreIn = false, ignoreOut = false, translit = false;
    from = charsetName(from, &ignoreIn, &translit);
    to = charsetName(to, &ignoreOut, &translit);
    const Action *fromAction = findAction(fromCb.empty() ? "stop" : fromCb.c_str(), true);
    const Action *toAction = findAction(toCb.empty() ? "stop" : toCb.c_str(), false);
    if (fromAction == nullptr) {
        std::fprintf(stderr, "%s: unknown --from-callback action '%s'\n", kProgram, fromCb.c_str());
        return 1;
    }
    if (toAction == nullptr) {
        std::fprintf(stderr, "%s: unknown --to-callback action '%s'\n", kProgram, toCb.c_str());
        return 1;
    }
    // An explicit --from-callback wins over -c and the suffixes, and skipping wins over
    // substituting. With -c --from-callback=escape, unrepresentable characters are escaped while
    // invalid input is still skipped.
    if (fromCb.empty() && (skipAll || ignoreOut)) {
        fromAction = findAction("skip", true);
    } else if (fromCb.empty() && translit) {
        fromAction = findAction("substitute", true);
    }
    if (toCb.empty() && skipAll) {
        toAction = findAction("skip", false);
    }
    size_t bufferSize = 65536;
    if (!bufSize.empty()) {
        char *end = nullptr;
        unsigned long long n = std::strtoull(bufSize.c_str(), &end, 10);
        // Trailing text such as the k in 64k leaves end short of the terminator and is refused. A
        // number too large for strtoull comes back as the largest value, so the upper limit of
        // 67108864 catches it too.
        if (*end != 0 || n == 0 || n > (1u << 26)) {
            std::fprintf(stderr, "%s: --buffer-size needs a number from 1 to %u\n", kProgram, 1u << 26);
            return 1;
        }
        bufferSize = (size_t)n;
    }

    Converter c;
    c.bufferSize = bufferSize;
    c.in = openNamed(from, "from");
    if (c.in == nullptr) {
        return 1;
    }
    c.out = openNamed(to, "to");
    if (c.out == nullptr) {
        ucnv_close(c.in);
        return 1;
    }
    UErrorCode err = U_ZERO_ERROR;
    // Without a name on the command line, the messages show the one the converter reports for
    // itself.
    c.fromName = from.empty() ? ucnv_getName(c.in, &err) : from;
    c.toName = to.empty() ? ucnv_getName(c.out, &err) : to;
    // Cleared again because a failed ucnv_getName would otherwise turn both callback calls below
    // into no-ops.
    err = U_ZERO_ERROR;
    // The directions are seen from UTF-16: the from-callback belongs to the output converter,
    // which converts from Unicode, and the to-callback to the input converter. Swapping them would
    // apply each action to the wrong side.
    ucnv_setFromUCallBack(c.out, fromUFunction(fromAction->kind), fromAction->context, nullptr, nullptr, &err);
    ucnv_setToUCallBack(c.in, toUFunction(toAction->kind), toAction->context, nullptr, nullptr, &err);

    c.output = stdout;
    if (!outputFile.empty()) {
        // Binary mode, as for the inputs, keeps the C library from translating line ends inside
        // text that may be in any charset.
        c.output = std::fopen(outputFile.c_str(), "wb");
        if (c.output == nullptr) {
            std::fprintf(stderr, "%s: cannot open output file '%s': %s\n", kProgram, outputFile.c_str(),
                         std::strerror(errno));
            return 1;
        }
        c.outputName = outputFile.c_str();
    }
    if (files.empty()) {
        files.push_back("-");
    }
    int status = 0;
    for (const std::string &f : files) {
        FILE *input = f == "-" ? stdin : std::fopen(f.c_str(), "rb");
        const char *inputName = f == "-" ? "standard input" : f.c_str();
        if (input == nullptr) {
            std::fprintf(stderr, "%s: cannot open input file '%s': %s\n", kProgram, f.c_str(), std::strerror(errno));
            status = 1;
            // A file that cannot be opened does not stop the run: the remaining files are
            // converted and only the exit status records it. A failure inside convert, in
            // contrast, ends the loop.
            continue;
        }
        bool ok = c.convert(input, inputName);
        if (input != stdin) {
            std::fclose(input);
        }
        if (!ok) {
            // As iconv: stop at the first error, with what was converted before it written.
            status = 1;
            break;
        }
    }
    // The flush forces out what stdio still holds, so late write errors reach the exit status.
    // stdout is flushed but not closed here.
    if (std::fflush(c.output) != 0 || (c.output != stdout && std::fclose(c.output) != 0)) {
        std::fprintf(stderr, "%s: cannot write to %s: %s\n", kProgram, c.outputName, std::strerror(errno));
        status = 1;
    }
    ucnv_close(c.in);
    ucnv_close(c.out);
    return status;
}
