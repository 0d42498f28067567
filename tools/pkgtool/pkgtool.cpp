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
//
// The output depends only on the inputs (no time stamps, no paths), so
// building twice gives the same bytes.

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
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

void writeFile(const std::string &path, const std::string &bytes) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        makeDirs(path.substr(0, slash));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), (std::streamsize)bytes.size())) {
        fail("cannot write " + path);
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

void parseVersion(const char *text, uint8_t version[4]) {
    unsigned v[4] = {0, 0, 0, 0};
    int n = sscanf(text, "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]);
    if (n < 1) {
        fail(std::string("bad version: ") + text);
    }
    for (int i = 0; i < 4; ++i) {
        if (v[i] > 255) {
            fail(std::string("bad version: ") + text);
        }
        version[i] = (uint8_t)v[i];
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

int cmdBuild(int argc, char **argv) {
    std::string out, package, buildDir;
    std::vector<std::string> manifests;
    std::vector<std::pair<std::string, std::string>> inputs;
    uint8_t dataVersion[4] = {0, 0, 0, 0};
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                fail("missing value after " + a);
            }
            return argv[++i];
        };
        if (a == "-o") {
            out = value();
        } else if (a == "-n") {
            package = value();
        } else if (a == "-m") {
            manifests.push_back(value());
        } else if (a == "-b") {
            buildDir = value();
        } else if (a == "-d") {
            parseVersion(value().c_str(), dataVersion);
        } else if (a.find('=') != std::string::npos && a[0] != '-') {
            size_t eq = a.find('=');
            inputs.emplace_back(a.substr(0, eq), a.substr(eq + 1));
        } else {
            fail("build: unknown argument " + a);
        }
    }
    if (out.empty() || package.empty()) {
        fail("build needs -o <out> and -n <package>");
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

int cmdItem(int argc, char **argv) {
    std::string out, format, payload;
    uint8_t formatVersion[4] = {1, 0, 0, 0}, dataVersion[4] = {0, 0, 0, 0};
    bool big = isBigEndianHost();
    uint32_t headerSize = kHeaderSize;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                fail("missing value after " + a);
            }
            return argv[++i];
        };
        if (a == "-o") {
            out = value();
        } else if (a == "-f") {
            format = value();
        } else if (a == "-v") {
            parseVersion(value().c_str(), formatVersion);
        } else if (a == "-d") {
            parseVersion(value().c_str(), dataVersion);
        } else if (a == "--big-endian") {
            big = true;
        } else if (a == "--little-endian") {
            big = false;
        } else if (a == "--header-size") {
            headerSize = (uint32_t)strtoul(value().c_str(), nullptr, 10);
        } else if (a == "--text") {
            payload = value();
            payload.push_back('\0');
        } else if (a == "--input") {
            std::string file = value();
            if (!readFile(file, payload)) {
                fail("cannot read " + file);
            }
        } else {
            fail("item: unknown argument " + a);
        }
    }
    if (out.empty() || format.size() != 4) {
        fail("item needs -o <out> and -f <four-letter format>");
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

int cmdList(int argc, char **argv) {
    if (argc != 1) {
        fail("list needs one package file");
    }
    Package p;
    loadPackage(argv[0], p);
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

int cmdCheck(int argc, char **argv) {
    for (int i = 0; i < argc; ++i) {
        Package p;
        loadPackage(argv[i], p);
    }
    return 0;
}

int cmdAsm(int argc, char **argv) {
    std::string out, symbol, input;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "-s" && i + 1 < argc) {
            symbol = argv[++i];
        } else if (input.empty() && a[0] != '-') {
            input = a;
        } else {
            fail("asm: unknown argument " + a);
        }
    }
    if (out.empty() || symbol.empty() || input.empty()) {
        fail("asm needs -o <out.c> -s <symbol> <pkg.dat>");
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

int cmdTree(int argc, char **argv) {
    std::string dir, input;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-d" && i + 1 < argc) {
            dir = argv[++i];
        } else if (input.empty() && a[0] != '-') {
            input = a;
        } else {
            fail("tree: unknown argument " + a);
        }
    }
    if (dir.empty() || input.empty()) {
        fail("tree needs -d <dir> <pkg.dat>");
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

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr,
                "usage: pkgtool build|item|list|asm|tree|check ... (see tools/pkgtool/pkgtool.cpp)\n");
        return 2;
    }
    std::string cmd = argv[1];
    int rc;
    if (cmd == "build") {
        rc = cmdBuild(argc - 2, argv + 2);
    } else if (cmd == "item") {
        rc = cmdItem(argc - 2, argv + 2);
    } else if (cmd == "list") {
        rc = cmdList(argc - 2, argv + 2);
    } else if (cmd == "asm") {
        rc = cmdAsm(argc - 2, argv + 2);
    } else if (cmd == "tree") {
        rc = cmdTree(argc - 2, argv + 2);
    } else if (cmd == "check") {
        rc = cmdCheck(argc - 2, argv + 2);
    } else {
        fprintf(stderr, "pkgtool: unknown command %s\n", cmd.c_str());
        return 2;
    }
    u_cleanup();
    return rc;
}
