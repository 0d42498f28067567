// pkgtool: builds and inspects data packages (offset table of contents,
// format "CmnD") and data items.
//
//   pkgtool build -o <out.dat> -n <package> [-m <manifest>]... [-b <build dir>] [<item>=<file>]...
//       Writes a package of the listed items. A manifest holds one item a
//       line, "<item name> <file> [<target>]" ('#' starts a comment); the
//       file is relative to the manifest's folder, or to the build dir when
//       it starts with "build:". Entry names are "<package>/<item name>",
//       sorted in byte order; items are 16-byte aligned.
//   pkgtool item -o <out> -f <format> [-v <format version>] [-d <data version>]
//       [--big-endian] [--header-size <n>] [--text <string> | --input <file>]
//       Writes one data item: a data header and the payload.
//   pkgtool list <pkg.dat>        Prints the entries: name, offset, length.
//   pkgtool asm -o <out.c> -s <symbol> <pkg.dat>
//       Writes the source of a data library: the package as one exported
//       data object (assembled with .incbin).
//   pkgtool tree -d <dir> <pkg.dat>
//       Writes every item as the single file <dir>/<entry name>.
//   pkgtool check <file>...       Checks that each file is a sound package.
//   pkgtool help | --help | <command> --help    Prints the usage.
//
// Every command reads its arguments through one parser: options before,
// between or after the operands, "--" ends the options, an option given
// twice or unknown, a missing value, a missing required option or a wrong
// number of operands is an error. Usage errors exit with status 2 and print
// the command's usage; failures of the work exit with status 1. Outputs are
// written through a temporary file and a rename, so a failed run leaves no
// half-written output. The output depends only on the inputs (no time
// stamps, no paths), so building twice gives the same bytes.

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/ucmndata.h"
#include "data/udatamem.h"
#include "qel/uclean.h"
#include "qel/udata.h"

namespace {

constexpr uint32_t kHeaderSize = 32;  // 24-byte header, 8 fill bytes
constexpr uint32_t kAlign = 16;

[[noreturn]] void fail(const std::string &message) {
    fprintf(stderr, "pkgtool: %s\n", message.c_str());
    exit(1);
}

// ---------------------------------------------------------------------------
// Arguments: one parser for every command, driven by the command's table.

struct Option {
    const char *name;       // "-o", "--big-endian"
    const char *valueName;  // "<out.dat>"; null for a flag
    bool required;
    bool repeatable;
};

struct Args {
    std::map<std::string, std::vector<std::string>> options;  // flags hold one empty value
    std::vector<std::string> operands;

    bool has(const char *name) const { return options.count(name) != 0; }
    std::string value(const char *name, const std::string &otherwise = std::string()) const {
        auto it = options.find(name);
        return it == options.end() ? otherwise : it->second.back();
    }
    std::vector<std::string> values(const char *name) const {
        auto it = options.find(name);
        return it == options.end() ? std::vector<std::string>() : it->second;
    }
};

struct Command {
    const char *name;
    std::vector<Option> options;
    const char *operands;  // operand synopsis
    size_t minOperands, maxOperands;
    const char *summary;
    int (*run)(const Command &, const Args &);
};

constexpr size_t kMany = static_cast<size_t>(-1);

std::string synopsis(const Command &c) {
    std::string s = std::string("pkgtool ") + c.name;
    for (const Option &o : c.options) {
        std::string one = std::string(o.name) + (o.valueName ? std::string(" ") + o.valueName : "");
        s += o.required ? " " + one : " [" + one + "]" + (o.repeatable ? "..." : "");
    }
    if (*c.operands) s += std::string(" ") + c.operands;
    return s;
}

// A usage error: the message, the command's usage, status 2.
[[noreturn]] void usageError(const Command &c, const std::string &message) {
    fprintf(stderr, "pkgtool %s: %s\nusage: %s\n", c.name, message.c_str(), synopsis(c).c_str());
    exit(2);
}

Args parseArgs(const Command &c, int argc, char **argv) {
    Args a;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            a.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // --name=value is the same as --name value.
        std::string name = arg, inlineValue;
        bool hasInline = false;
        size_t eq = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
            hasInline = true;
        }
        const Option *o = nullptr;
        for (const Option &candidate : c.options)
            if (name == candidate.name) o = &candidate;
        if (o == nullptr) usageError(c, "unknown option " + name);
        if (a.has(o->name) && !o->repeatable) usageError(c, std::string("option ") + o->name + " given twice");
        std::string value;
        if (o->valueName == nullptr) {
            if (hasInline) usageError(c, std::string("option ") + o->name + " takes no value");
        } else if (hasInline) {
            value = inlineValue;
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            usageError(c, std::string("option ") + o->name + " needs a value " + o->valueName);
        }
        a.options[o->name].push_back(value);
    }
    for (const Option &o : c.options)
        if (o.required && !a.has(o.name)) usageError(c, std::string("missing ") + o.name + " " + o.valueName);
    if (a.operands.size() < c.minOperands || a.operands.size() > c.maxOperands) {
        std::string expected = c.minOperands == c.maxOperands ? std::to_string(c.minOperands)
                               : c.maxOperands == kMany      ? "at least " + std::to_string(c.minOperands)
                                                             : std::to_string(c.minOperands) + " to " +
                                                                   std::to_string(c.maxOperands);
        usageError(c, "expects " + expected + " operand" + (expected == "1" ? "" : "s") + " (" + c.operands +
                          "), got " + std::to_string(a.operands.size()));
    }
    return a;
}

// A whole decimal number in [min, max], or a usage error naming the option.
uint32_t parseNumber(const Command &c, const char *option, const std::string &text, uint32_t min, uint32_t max) {
    char *end = nullptr;
    errno = 0;
    unsigned long v = text.empty() || text[0] < '0' || text[0] > '9' ? 0 : strtoul(text.c_str(), &end, 10);
    if (end == nullptr || *end != 0 || errno != 0 || v < min || v > max)
        usageError(c, std::string("option ") + option + ": '" + text + "' is not a number in " + std::to_string(min) +
                          ".." + std::to_string(max));
    return static_cast<uint32_t>(v);
}

// A version "a[.b[.c[.d]]]" of numbers 0..255 (missing parts are 0), or a
// usage error naming the option.
void parseVersion(const Command &c, const char *option, const std::string &text, uint8_t version[4]) {
    uint32_t parts[4] = {0, 0, 0, 0};
    int count = 0;
    size_t pos = 0;
    bool ok = true;
    while (ok) {
        size_t dot = text.find('.', pos);
        std::string part = text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        ok = count < 4 && !part.empty() && part.size() <= 3 &&
             part.find_first_not_of("0123456789") == std::string::npos && atoi(part.c_str()) <= 255;
        if (ok) {
            parts[count++] = static_cast<uint32_t>(atoi(part.c_str()));
        }
        if (dot == std::string::npos) {
            break;
        }
        pos = dot + 1;
    }
    if (!ok) {
        usageError(c, std::string("option ") + option + ": '" + text + "' is no version (up to four numbers 0..255)");
    }
    for (int i = 0; i < 4; ++i) {
        version[i] = static_cast<uint8_t>(parts[i]);
    }
}

bool readFile(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

void makeDirs(const std::string &path);

// Writes through a temporary file beside path and a rename: a failed run
// leaves no half-written output (and an existing one as it was).
void writeFile(const std::string &path, const std::string &bytes) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        makeDirs(path.substr(0, slash));
    }
    std::string tmp = path + ".XXXXXX";
    int fd = mkstemp(&tmp[0]);
    if (fd < 0) {
        fail("cannot write " + path + ": " + strerror(errno));
    }
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    const char *p = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    int saved = errno;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        saved = errno != 0 ? errno : saved;
        unlink(tmp.c_str());
        fail("cannot write " + path + ": " + strerror(saved));
    }
}

bool isBigEndianHost() {
    const uint16_t one = 1;
    uint8_t first;
    memcpy(&first, &one, 1);
    return first == 0;
}

void put16(std::string &s, size_t at, uint16_t v, bool big) {
    s[at] = (char)(big ? v >> 8 : v & 0xff);
    s[at + 1] = (char)(big ? v & 0xff : v >> 8);
}

void put32(std::string &s, size_t at, uint32_t v, bool big) {
    for (int i = 0; i < 4; ++i) {
        int shift = big ? 24 - 8 * i : 8 * i;
        s[at + (size_t)i] = (char)((v >> shift) & 0xff);
    }
}

// A data header of headerSize bytes (fill bytes zero).
std::string makeHeader(uint32_t headerSize, const char format[4], const uint8_t formatVersion[4],
                       const uint8_t dataVersion[4], bool big) {
    if (headerSize < 24 || headerSize > 0xffff) {
        fail("header size must be 24..65535");
    }
    std::string h(headerSize, '\0');
    put16(h, 0, (uint16_t)headerSize, big);
    h[2] = (char)0xda;
    h[3] = (char)0x27;
    put16(h, 4, 20, big);
    h[8] = big ? 1 : 0;
    h[9] = 0;  // ASCII family
    h[10] = 2;
    memcpy(&h[12], format, 4);
    memcpy(&h[16], formatVersion, 4);
    memcpy(&h[20], dataVersion, 4);
    return h;
}

void pad(std::string &s, size_t alignment) {
    while (s.size() % alignment != 0) {
        s.push_back('\0');
    }
}

struct Item {
    std::string entryName;
    std::string file;
    std::string bytes;
};

std::string dirOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool validItemName(const std::string &name) {
    if (name.empty() || name[0] == '/' || name.back() == '/') {
        return false;
    }
    for (unsigned char c : name) {
        // Invariant characters only: names are compared as bytes.
        if (c <= 0x20 || c >= 0x7f || c == '\\' || c == ':') {
            return false;
        }
    }
    return name.find("//") == std::string::npos && name.find("..") == std::string::npos;
}

void readManifest(const std::string &manifest, const std::string &buildDir,
                  std::vector<std::pair<std::string, std::string>> &items) {
    std::ifstream in(manifest);
    if (!in) {
        fail("cannot read manifest " + manifest);
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string name, file, target;
        if (!(words >> name)) {
            continue;
        }
        if (!(words >> file)) {
            fail(manifest + ":" + std::to_string(lineNumber) + ": missing file");
        }
        if (file.compare(0, 6, "build:") == 0) {
            if (buildDir.empty()) {
                fail(manifest + ":" + std::to_string(lineNumber) + ": build: needs -b");
            }
            file = buildDir + "/" + file.substr(6);
        } else if (file[0] != '/') {
            file = dirOf(manifest) + "/" + file;
        }
        items.emplace_back(name, file);
    }
}

int cmdBuild(const Command &c, const Args &args) {
    const std::string out = args.value("-o"), package = args.value("-n"), buildDir = args.value("-b");
    std::vector<std::pair<std::string, std::string>> inputs;
    uint8_t dataVersion[4] = {0, 0, 0, 0};
    if (args.has("-d")) {
        parseVersion(c, "-d", args.value("-d"), dataVersion);
    }
    for (const std::string &a : args.operands) {
        size_t eq = a.find('=');
        if (eq == std::string::npos) {
            usageError(c, "operand '" + a + "' is not <item>=<file>");
        }
        inputs.emplace_back(a.substr(0, eq), a.substr(eq + 1));
    }
    const std::vector<std::string> manifests = args.values("-m");
    if (out.empty()) {
        usageError(c, "empty output name");
    }
    if (!validItemName(package) || package.find('/') != std::string::npos) {
        fail("bad package name " + package);
    }
    for (const std::string &m : manifests) {
        readManifest(m, buildDir, inputs);
    }
    std::vector<Item> items;
    for (const auto &input : inputs) {
        if (!validItemName(input.first)) {
            fail("bad item name '" + input.first + "'");
        }
        Item item;
        item.entryName = package + "/" + input.first;
        item.file = input.second;
        if (!readFile(item.file, item.bytes)) {
            fail("cannot read item file " + item.file);
        }
        const std::string &b = item.bytes;
        if (b.size() < 24 || (uint8_t)b[2] != 0xda || (uint8_t)b[3] != 0x27) {
            fail(item.file + " is no data item (no data header)");
        }
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(),
              [](const Item &x, const Item &y) { return x.entryName < y.entryName; });
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i].entryName == items[i - 1].entryName) {
            fail("duplicate item " + items[i].entryName);
        }
    }

    const bool big = isBigEndianHost();
    const uint8_t formatVersion[4] = {1, 0, 0, 0};
    std::string pkg = makeHeader(kHeaderSize, "CmnD", formatVersion, dataVersion, big);
    // Table of contents: count, entries, then the names; offsets count from
    // the table's start.
    const uint32_t count = (uint32_t)items.size();
    std::string toc(4 + 8 * (size_t)count, '\0');
    put32(toc, 0, count, big);
    std::vector<uint32_t> nameOffsets;
    for (const Item &item : items) {
        nameOffsets.push_back((uint32_t)toc.size());
        toc += item.entryName;
        toc.push_back('\0');
    }
    while ((kHeaderSize + toc.size()) % kAlign != 0) {
        toc.push_back('\0');
    }
    std::string data;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t dataOffset = toc.size() + data.size();
        if (dataOffset > 0x7fffffffu) {
            fail("package too large");
        }
        put32(toc, 4 + 8 * (size_t)i, nameOffsets[i], big);
        put32(toc, 8 + 8 * (size_t)i, (uint32_t)dataOffset, big);
        data += items[i].bytes;
        pad(data, kAlign);
    }
    pkg += toc;
    pkg += data;
    if (pkg.size() > 0x7fffffffu) {
        fail("package too large");
    }
    writeFile(out, pkg);
    return 0;
}

int cmdItem(const Command &c, const Args &args) {
    const std::string out = args.value("-o"), format = args.value("-f");
    std::string payload;
    uint8_t formatVersion[4] = {1, 0, 0, 0}, dataVersion[4] = {0, 0, 0, 0};
    if (args.has("-v")) {
        parseVersion(c, "-v", args.value("-v"), formatVersion);
    }
    if (args.has("-d")) {
        parseVersion(c, "-d", args.value("-d"), dataVersion);
    }
    if (args.has("--big-endian") && args.has("--little-endian")) {
        usageError(c, "--big-endian and --little-endian exclude each other");
    }
    const bool big = args.has("--big-endian") ? true : args.has("--little-endian") ? false : isBigEndianHost();
    const uint32_t headerSize =
        args.has("--header-size") ? parseNumber(c, "--header-size", args.value("--header-size"), 24, 0xffff) : kHeaderSize;
    if (args.has("--text") && args.has("--input")) {
        usageError(c, "--text and --input exclude each other");
    }
    if (args.has("--text")) {
        payload = args.value("--text");
        payload.push_back('\0');
    } else if (args.has("--input")) {
        std::string file = args.value("--input");
        if (!readFile(file, payload)) {
            fail("cannot read " + file);
        }
    }
    if (out.empty()) {
        usageError(c, "empty output name");
    }
    if (format.size() != 4) {
        usageError(c, "the format -f must be four characters, not '" + format + "'");
    }
    std::string item = makeHeader(headerSize, format.c_str(), formatVersion, dataVersion, big);
    item += payload;
    writeFile(out, item);
    return 0;
}

// A package file read and checked by the library's own package check.
struct Package {
    std::string bytes;
    UDataMemory mem;
};

void loadPackage(const std::string &path, Package &p) {
    if (!readFile(path, p.bytes)) {
        fail("cannot read " + path);
    }
    // std::string storage is suitably aligned for the header fields.
    UDataMemory_init(&p.mem);
    UDataMemory_setData(&p.mem, p.bytes.data());
    p.mem.length = (int32_t)p.bytes.size();
    UErrorCode status = U_ZERO_ERROR;
    udata_checkCommonData(&p.mem, &status);
    if (U_FAILURE(status)) {
        fail(path + " is no sound package (" + u_errorName(status) + ")");
    }
}

int cmdList(const Command &, const Args &args) {
    Package p;
    loadPackage(args.operands[0], p);
    int32_t count = udata_getPackageItemCount(&p.mem);
    printf("%d items\n", count);
    for (int32_t i = 0; i < count; ++i) {
        const DataHeader *item;
        int32_t length;
        const char *name = udata_getPackageItem(&p.mem, i, &item, &length);
        printf("%-40s offset %8ld length %8d\n", name,
               (long)(reinterpret_cast<const char *>(item) - p.bytes.data()), length);
    }
    return 0;
}

int cmdCheck(const Command &, const Args &args) {
    for (const std::string &file : args.operands) {
        Package p;
        loadPackage(file, p);
    }
    return 0;
}

int cmdAsm(const Command &c, const Args &args) {
    const std::string out = args.value("-o"), symbol = args.value("-s"), input = args.operands[0];
    if (out.empty()) {
        usageError(c, "empty output name");
    }
    // Both are written into assembler text: the symbol must be a C
    // identifier, and the path must need no quoting there.
    bool identifier = !symbol.empty() && !(symbol[0] >= '0' && symbol[0] <= '9');
    for (char ch : symbol) {
        identifier = identifier && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                                    (ch >= '0' && ch <= '9') || ch == '_');
    }
    if (!identifier) {
        usageError(c, "the symbol '" + symbol + "' is no C identifier");
    }
    for (unsigned char ch : input) {
        if (ch < 0x20 || ch == '"' || ch == '\\' || ch == 0x7f) {
            usageError(c, "the package path '" + input + "' holds a character that cannot be quoted for .incbin");
        }
    }
    Package p;
    loadPackage(input, p);
    // C source with a top-level assembler block, so that the data library
    // needs no assembler language in the build; .incbin keeps the bytes out
    // of the compiler.
    std::string s;
    s += "/* Generated by tools/pkgtool (pkgtool asm) from the package built beside it;\n";
    s += "   do not edit: it is rebuilt with the package. */\n";
    s += "__asm__(\n";
    s += "    \".pushsection .rodata\\n\"\n";
    s += "    \".globl " + symbol + "\\n\"\n";
    s += "    \".type " + symbol + ", @object\\n\"\n";
    s += "    \".balign 16\\n\"\n";
    s += "    \"" + symbol + ":\\n\"\n";
    s += "    \".incbin \\\"" + input + "\\\"\\n\"\n";
    s += "    \".size " + symbol + ", . - " + symbol + "\\n\"\n";
    s += "    \".popsection\\n\");\n";
    writeFile(out, s);
    return 0;
}

void makeDirs(const std::string &path) {
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string dir = path.substr(0, pos);
            if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
                fail("cannot create " + dir);
            }
        }
    }
}

int cmdTree(const Command &c, const Args &args) {
    const std::string dir = args.value("-d"), input = args.operands[0];
    if (dir.empty()) {
        usageError(c, "empty folder name");
    }
    Package p;
    loadPackage(input, p);
    makeDirs(dir);
    int32_t count = udata_getPackageItemCount(&p.mem);
    for (int32_t i = 0; i < count; ++i) {
        const DataHeader *item;
        int32_t length;
        std::string name = udata_getPackageItem(&p.mem, i, &item, &length);
        if (!validItemName(name)) {
            fail("entry name unfit for a file: " + name);
        }
        std::string path = dir + "/" + name;
        makeDirs(dirOf(path));
        writeFile(path, std::string(reinterpret_cast<const char *>(item), (size_t)length));
    }
    return 0;
}

const Command kCommands[] = {
    {"build",
     {{"-o", "<out.dat>", true, false}, {"-n", "<package>", true, false}, {"-m", "<manifest>", false, true},
      {"-b", "<build dir>", false, false}, {"-d", "<data version>", false, false}},
     "[<item>=<file>]...", 0, kMany, "writes a package of the listed items", cmdBuild},
    {"item",
     {{"-o", "<out>", true, false}, {"-f", "<format>", true, false}, {"-v", "<format version>", false, false},
      {"-d", "<data version>", false, false}, {"--big-endian", nullptr, false, false},
      {"--little-endian", nullptr, false, false}, {"--header-size", "<n>", false, false},
      {"--text", "<string>", false, false}, {"--input", "<file>", false, false}},
     "", 0, 0, "writes one data item: a data header and the payload", cmdItem},
    {"list", {}, "<pkg.dat>", 1, 1, "prints the entries: name, offset, length", cmdList},
    {"asm", {{"-o", "<out.c>", true, false}, {"-s", "<symbol>", true, false}}, "<pkg.dat>", 1, 1,
     "writes the source of a data library exporting the package as <symbol>", cmdAsm},
    {"tree", {{"-d", "<dir>", true, false}}, "<pkg.dat>", 1, 1, "writes every item as the file <dir>/<entry name>",
     cmdTree},
    {"check", {}, "<file>...", 1, kMany, "checks that each file is a sound package", cmdCheck},
};

void printUsage(FILE *f) {
    fprintf(f, "usage:\n");
    for (const Command &c : kCommands) {
        fprintf(f, "  %s\n      %s\n", synopsis(c).c_str(), c.summary);
    }
    fprintf(f, "  pkgtool help | --help | <command> --help\n");
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "pkgtool: no command\n");
        printUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        printUsage(stdout);
        return 0;
    }
    const Command *command = nullptr;
    for (const Command &c : kCommands) {
        if (name == c.name) {
            command = &c;
        }
    }
    if (command == nullptr) {
        fprintf(stderr, "pkgtool: unknown command '%s'\n", name.c_str());
        printUsage(stderr);
        return 2;
    }
    if (argc == 3 && (std::string(argv[2]) == "--help" || std::string(argv[2]) == "-h")) {
        printf("usage: %s\n    %s\n", synopsis(*command).c_str(), command->summary);
        return 0;
    }
    Args args = parseArgs(*command, argc - 2, argv + 2);
    int rc = command->run(*command, args);
    u_cleanup();
    return rc;
}
