// Writes the seed corpora of the fuzz targets, fuzz/corpus/<target>/, from
// scratch and deterministically (fixed texts, images built with the
// library's own trie builders, and a fixed pseudo-random sequence):
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target make_corpus
//   build/fuzz/fuzz/make_corpus fuzz/corpus
//
// Rerun it after changing a target's input layout. Each seed is small (the
// largest are the trie images, a few KiB) and names what it holds.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/udataswp.h"
#include "locale/uresdata.h"
#include "props/ucol_swp.h"
#include "props/utrie.h"
#include "props/utrie2.h"
#include "qel/utypes.h"
#include "tools/qelrc/reswriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Set by main from its argument before the first corpus function runs, since clearTarget deletes
// and write creates files relative to it. The path is taken as given, so a relative one is
// resolved from the current directory.
fs::path gRoot;
// Goes up only after a seed's stream has passed its check. Names must be unique within a target: a
// second write of the same name replaces the first file yet is counted again.
int gFiles = 0;

// Deletes the target's folder with everything in it, so seeds that were renamed or dropped do not
// linger, and files added by hand are lost too. It has to run before the target's first write,
// because write does not create folders and a later call would wipe the seeds already there. A
// folder that does not exist yet is no error for remove_all.
void clearTarget(const std::string &target) {
    fs::path dir = gRoot / target;
    fs::remove_all(dir);
    fs::create_directories(dir);
}

void write(const std::string &target, const std::string &name, const Bytes &bytes) {
    // Binary mode keeps a 0x0A byte in an image from becoming two bytes on hosts that translate
    // line ends.
    std::ofstream out(gRoot / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
    // A failed open already leaves the stream in a failed state, so this one test covers a missing
    // folder as well as a failed write. Exiting here leaves a partial corpus: targets done earlier
    // stay, later ones keep their old content.
    if (!out) {
        std::fprintf(stderr, "make_corpus: cannot write %s/%s\n", target.c_str(), name.c_str());
        std::exit(1);
    }
    ++gFiles;
}

Bytes bytesOf(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Takes a by value, so the images that dataCorpora and resdataCorpus reuse for several seeds stay
// unchanged. In calls such as cat({0}, image) the braces make a one-byte vector holding 0, not an
// empty one; that is how the leading mode and flag bytes are put on.
Bytes cat(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A fixed pseudo-random sequence (64-bit LCG), the same on every host.
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed) {}
    uint8_t next() {
        // Unsigned arithmetic wraps modulo 2^64 by definition, which is what makes the sequence
        // the same everywhere.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top byte is used because the low bits of such a generator repeat quickly: multiplier
        // and increment are both odd, so the lowest bit of state just alternates.
        return (uint8_t)(state >> 56);
    }
    Bytes bytes(size_t n) {
        Bytes b(n);
        for (uint8_t &x : b) {
            x = next();
        }
        return b;
    }
};

// Overwrites two bytes in place in the host's byte order and never grows the vector, so b must
// already hold at + 2 bytes (at + 4 for put32). Copying with memcpy allows any offset, aligned or
// not.
void put16(Bytes &b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
void put32(Bytes &b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// --- Text ---------------------------------------------------------------

void utfCorpus() {
    const std::string t = "utf_fuzz";
    clearTarget(t);
    // std::string values rather than plain pointers, because two texts contain NUL bytes and need
    // their explicit lengths of 6 and 12. The last one, read as UTF-16LE, gives h, i, the pair
    // D83D DC00 (U+1F400), an unpaired D800 and A. In the emoji text F4 8F BF BF is U+10FFFF, the
    // last code point, while "beyond" starts with F4 90 80 80, one past it.
    const std::pair<const char *, std::string> texts[] = {
        {"ascii", "The quick brown fox jumps over the lazy dog. 0123456789"},
        {"latin1", "na\xc3\xafve caf\xc3\xa9 \xc3\x9f\xc3\xb8\xc3\xa5 \xc2\xa9"},
        {"cjk", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87\xe7\xab\xa0"},
        {"emoji", "\xf0\x9f\x98\x80 \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd \xf4\x8f\xbf\xbf"},
        {"mixed", "a\xc3\xa9\xe2\x82\xac\xf0\x90\x8d\x88z"},
        {"overlong", "\xc0\x80\xc1\xbf\xe0\x80\xaf\xf0\x80\x80\xaf"},
        {"surrogates", "\xed\xa0\x80\xed\xbf\xbf\xed\xa0\xbd\xed\xb8\x80"},
        {"truncated", "ab\xf0\x9f\x98 \xe2\x82 \xc3"},
        {"continuations", "\x80\xbf\x80x\xbf"},
        {"beyond", "\xf4\x90\x80\x80\xf5\x80\x80\x80\xf8\x88\x80\x80\x80\xff\xfe"},
        {"nul", std::string("a\0b\0\xc3\xa9", 6)},
        {"utf16le", std::string("h\0i\0=\xd8\x00\xdc\x00\xd8\x41\0", 12)},
    };
    for (const auto &e : texts) {
        write(t, e.first, bytesOf(e.second));
    }
}

void versionCorpus() {
    const std::string t = "version_fuzz";
    clearTarget(t);
    // The values sit around the limits of a version field: 255 is the largest a byte holds and 300
    // is past it, the huge one does not fit in 64 bits, and the padded one is long but has the
    // value 1, so length and magnitude are tested apart.
    const std::pair<const char *, std::string> texts[] = {
        {"library", "4.3.4"},         {"longest", "255.255.255.255"}, {"wrap", "300.1"},
        {"empty-field", "1..2"},      {"five", "1.2.3.4.5"},          {"trailing-dot", "1.2."},
        {"padded", "0000000000000000001.5"}, {"letters", "1.2a.3"},   {"empty", ""},
        {"huge", "99999999999999999999999.1"},
    };
    for (const auto &e : texts) {
        write(t, e.first, bytesOf(e.second));
    }
}

void unistrCorpus() {
    const std::string t = "unistr_fuzz";
    clearTarget(t);
    Random r(1);
    for (int i = 0; i < 16; ++i) {
        // Seed i is 16 + 24 * i random bytes, 16 up to 376, followed by an 11-byte text tail. The
        // 16 seeds draw from one generator in turn, so changing one length changes the bytes of
        // the seeds after it.
        write(t, "program" + std::to_string(i), cat(r.bytes(16 + 24 * (size_t)i), bytesOf("tail \xc3\xa9\xf0\x9f\x98\x80")));
    }
    // Appends past the in-object buffer, then edits of the heap string.
    write(t, "grow", {0, 0, 0, 39, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                      24, 25, 26, 27, 28, 29, 30, 31, 0, 1, 3, 1, 0, 2, 0xff, 0xfe, 0, 0, 7, 3, 9, 2});
}

void unistrIndexCorpus() {
    const std::string t = "unistr_index_fuzz";
    clearTarget(t);
    Random r(2);
    // Text and source, the storage, then steps of (operation, variant, four
    // arguments): every operation with the extreme argument choices.
    Bytes head = {20, 0, 1, 2, 5, 6, 0, 1, 7, 8, 9, 3, 4, 0, 1, 2, 5, 6, 7, 8, 0, 8, 0, 1, 2, 9, 1, 0, 5, 6};
    // Writes 16 files, four storages times four groups of operations. Each is the 30-byte head (a
    // count of 20 with 20 bytes, then a count of 8 with 8 bytes), the storage byte and four steps
    // of six bytes, 55 bytes in all.
    for (uint8_t storage = 0; storage < 4; ++storage) {
        for (uint8_t op = 0; op < 16; op += 4) {
            Bytes p = head;
            p.push_back(storage);
            // Arguments: INT32_MIN (0), INT32_MIN + 1, -2 or -1 (3), then -1,
            // INT32_MAX (7) and the length (4).
            for (uint8_t k = 0; k < 4; ++k) {
                // With op stepping by 4 and k from 0 to 3, the four files of a storage cover
                // operations 0 to 15 once each. Multiplying by 0x41 puts k in bits 0-1 and again
                // in bits 6-7: 0, 0x41, 0x82, 0xC3. The last four bytes are case numbers of the
                // switch in Input::index, so reordering those cases changes what these seeds test.
                p.insert(p.end(), {(uint8_t)(op + k), (uint8_t)(k * 0x41), k, 3, 7, 4});
            }
            write(t, "ops" + std::to_string(op) + "-storage" + std::to_string(storage), p);
        }
    }
    for (int i = 0; i < 8; ++i) {
        write(t, "random" + std::to_string(i), r.bytes(64 + 32 * (size_t)i));
    }
}

// ustring_fuzz draws units from small alphabets; these are their indexes.
const char16_t kSearchAlphabet[] = {u'a', u'b', u'a', u',', u' ', 0xd800, 0xdc00, 0xdbff,
                                    0xdfff, 0, u'c', 0xd83d, 0xde00, u';'};
const char kEscapeAlphabet[] = "\\\\\\uUx{}0123456789abcdefABCDEFcnrtvq7_ ";

// Returns the first position, so u'a' gives 0 although it also stands at 2. A unit outside the
// alphabet ends the program, since no index could express it and a wrong one would silently change
// the seed.
uint8_t searchIndex(char16_t c) {
    for (size_t i = 0; i < sizeof(kSearchAlphabet) / sizeof(kSearchAlphabet[0]); ++i) {
        if (kSearchAlphabet[i] == c) {
            return (uint8_t)i;
        }
    }
    std::fprintf(stderr, "make_corpus: unit %04x is not in the search alphabet\n", (unsigned)c);
    std::exit(1);
}

// Writes a count byte and then one index per unit: u"ab" becomes 2, 0, 1. The count is cast to one
// byte, so a text must stay below 256 units.
Bytes searchText(const std::u16string &s) {
    Bytes b = {(uint8_t)s.size()};
    for (char16_t c : s) {
        b.push_back(searchIndex(c));
    }
    return b;
}

Bytes escapeText(const std::string &s) {
    Bytes b = {(uint8_t)s.size()};
    for (char c : s) {
        const char *p = std::strchr(kEscapeAlphabet, c);
        // strchr also finds the terminating NUL of the alphabet, so without the test for 0 a NUL
        // in the text would get an index one past the last character.
        if (p == nullptr || c == 0) {
            std::fprintf(stderr, "make_corpus: '%c' is not in the escape alphabet\n", c);
            std::exit(1);
        }
        b.push_back((uint8_t)(p - kEscapeAlphabet));
    }
    return b;
}

void ustringCorpus() {
    const std::string t = "ustring_fuzz";
    clearTarget(t);
    // Mode 0: text, then (1: a piece of the text at a, n | 0: own pattern).
    const std::pair<std::u16string, std::u16string> searches[] = {
        {u"abab,abba", u"ab"},
        {std::u16string(u"a") + char16_t(0xd800) + char16_t(0xdc00) + u"b", std::u16string(1, char16_t(0xd800))},
        {std::u16string(u"a") + char16_t(0xd800) + char16_t(0xdc00) + u"b", std::u16string(1, char16_t(0xdc00))},
        {std::u16string(1, char16_t(0xdbff)) + char16_t(0xdfff) + char16_t(0xdbff) + u"a", std::u16string(1, char16_t(0xdbff))},
        {std::u16string(u"ab") + char16_t(0) + u"ab", u"b"},
        {std::u16string(1, char16_t(0xd83d)) + char16_t(0xde00) + u" " + char16_t(0xde00), std::u16string(1, char16_t(0xde00))},
    };
    int i = 0;
    // The surrogate pairs follow the rule modelled by findFirstModel. In DBFF DFFF DBFF a, the
    // pattern DBFF is rejected at 0, where it would split a pair, and found at 2. In D83D DE00
    // space DE00, the pattern DE00 is rejected at 1 and found at 3. In a D800 DC00 b neither half
    // is found, so the result is -1.
    for (const auto &s : searches) {
        // The first 0 is the mode, the second says that a pattern of its own follows. For
        // "abab,abba" and "ab" the file is 0, 9, then 0 1 0 1 3 0 1 1 0, then 0, 2, 0, 1.
        write(t, "search" + std::to_string(i++), cat(cat({0}, searchText(s.first)), cat({0}, searchText(s.second))));
    }
    // The pattern is cut from the text instead of being spelled out: start 3 and length 4 in
    // "ab,ba;ab" name "ba;a".
    write(t, "search-piece", cat(cat({0}, searchText(u"ab,ba;ab")), {1, 3, 4}));
    // Mode 1: text and delimiters.
    const std::pair<std::u16string, std::u16string> tokens[] = {
        {u",a,,b,", u","},
        {u"a b;c", u" ;"},
        {std::u16string(u"a") + char16_t(0xd83d) + char16_t(0xde00) + u"b", std::u16string(1, char16_t(0xd83d)) + char16_t(0xde00)},
        {std::u16string(u"a") + char16_t(0xd800) + u"b" + char16_t(0xd800) + char16_t(0xdc00), std::u16string(1, char16_t(0xd800))},
        {u";;;", u";"},
    };
    i = 0;
    for (const auto &s : tokens) {
        // Needs no flag between the two parts, because the count byte that searchText puts first
        // shows where the text ends and the delimiters begin.
        write(t, "tokens" + std::to_string(i++), cat(cat({1}, searchText(s.first)), searchText(s.second)));
    }
    // Mode 2: escape text.
    const char *escapes[] = {"\\u0041b",       "\\x{1F600}",        "\\uD83D\\uDE00", "\\U0001F600",
                             "\\x41\\x4",      "\\101\\7\\1234",    "\\cA\\n\\t\\q",  "\\u12",
                             "\\x{110000}",    "\\x{41",            "a\\",            "\\uD800\\uD800\\uDC00",
                             "\\uDBFF\\x{DFFF}", "\\uD800\\U0001DC00"};
    i = 0;
    for (const char *e : escapes) {
        write(t, "escape" + std::to_string(i++), cat({2}, escapeText(e)));
    }
    // An escaped lead surrogate before a literal trail (units given raw).
    write(t, "escape-literal-trail", {2, 7, 0, 3, 27, 16, 11, 27, 0xf0, 0x00, 0xde});
}

// --- Data images ----------------------------------------------------------

// A data item: header (size 32, info 20), format, versions, free text.
Bytes withDataHeader(const Bytes &payload, const char *format, uint8_t major, uint8_t minor,
                     const char *text = "QEL") {
    // Starting from zeros leaves the unset fields 0, among them bytes 8 and 9, just before the
    // unit size at 10. The info part begins at 4 and is 20 bytes long, so it ends at 24, and the
    // remaining 8 bytes of the header take the text.
    Bytes item(32, 0);
    put16(item, 0, 32);
    item[2] = 0xda;
    item[3] = 0x27;
    put16(item, 4, 20);
    item[10] = 2;
    // Copies four characters without a terminator, so format needs at least four. swapForCorpus
    // reads the tag back from this offset to choose a swapper.
    std::memcpy(&item[12], format, 4);
    item[16] = major;
    item[17] = minor;
    // Writes at most 7 of the 8 bytes, so the last one stays 0 and ends the text even when it is
    // cut. "(c) qel" is just 7 characters and fills 24 to 30.
    std::strncpy(reinterpret_cast<char *>(&item[24]), text, 7);
    return cat(item, payload);
}

// A package as the package tool writes it: entries sorted by name, names
// after the entries, items 16-byte aligned.
Bytes makePackage(std::vector<std::pair<std::string, Bytes>> items) {
    // The parameter is a copy, so sorting leaves the caller's list alone. Pairs compare by name
    // first: the entries of the "own" package end up as brkitr, coll, invuca, pnames.
    std::sort(items.begin(), items.end());
    Bytes pkg = withDataHeader(Bytes(), "CmnD", 1, 0);
    size_t tocStart = pkg.size();
    uint32_t count = (uint32_t)items.size();
    // The table is a 4-byte count and 8 bytes per entry, a name offset and an item offset, both
    // counted from the start of the table and not of the file. It is sized first and filled in
    // later, because the item offsets depend on how long the names are.
    Bytes toc(4 + 8 * (size_t)count, 0);
    put32(toc, 0, count);
    std::vector<uint32_t> nameOffsets;
    for (auto &item : items) {
        nameOffsets.push_back((uint32_t)toc.size());
        toc.insert(toc.end(), item.first.begin(), item.first.end());
        toc.push_back(0);
    }
    // The header is counted in, so the alignment holds from the start of the package. For the
    // "small" package the table takes 20 bytes and two names of 15 with their NULs, 50 in all,
    // padded to 64. An empty package ends as a header and 16 zero bytes.
    while ((tocStart + toc.size()) % 16 != 0) {
        toc.push_back(0);
    }
    Bytes data;
    for (uint32_t i = 0; i < count; ++i) {
        put32(toc, 4 + 8 * (size_t)i, nameOffsets[i]);
        // The table must have its final, padded size before this loop, since each offset is that
        // size plus the data so far. In "small" the first item is at 64; it is 45 bytes long,
        // padded to 48, so the second is at 112.
        put32(toc, 8 + 8 * (size_t)i, (uint32_t)(toc.size() + data.size()));
        data.insert(data.end(), items[i].second.begin(), items[i].second.end());
        while (data.size() % 16 != 0) {
            data.push_back(0);
        }
    }
    return cat(cat(pkg, toc), data);
}

Bytes legacyTrie(bool is32) {
    UTrieBuilder *b = utrie_open(nullptr, nullptr, 5000, 0, 0, FALSE);
    // The three values fit in 16 bits, so the 16-bit and the 32-bit image can hold the same
    // contents. 0x10400 lies above U+FFFF and brings in a supplementary code point.
    utrie_setRange32(b, 0x41, 0x5b, 0x1234, TRUE);
    utrie_set32(b, 0xe9, 0x77);
    utrie_set32(b, 0x10400, 0xbabe);
    UErrorCode status = U_ZERO_ERROR;
    Bytes t(40000);
    int32_t length = utrie_serialize(b, t.data(), (int32_t)t.size(), nullptr, (UBool)!is32, &status);
    utrie_close(b);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "make_corpus: utrie_serialize: %s\n", u_errorName(status));
        std::exit(1);
    }
    // Cuts the oversized work buffer to the length the serializer returned; without this the seed
    // would be 40000 bytes, mostly zeros.
    t.resize((size_t)length);
    return t;
}

// Each shape adds to the one before: 0 has no values set, 1 adds a few below U+FFFF, 2 adds large
// ranges, supplementary code points and a value for a lead surrogate code unit, and 3 adds a range
// that runs to the last code point. From shape 2 on, 0x12345 is too wide for a 16-bit value, so
// the two widths cannot hold the same data.
Bytes trie2(UTrie2ValueBits bits, int shape) {
    UErrorCode status = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(shape == 0 ? 0 : 7, 0xbad, &status);
    if (shape >= 1) {
        utrie2_setRange32(trie, 0x41, 0x5a, 1, TRUE, &status);
        utrie2_set32(trie, 0xe9, 2, &status);
        utrie2_set32(trie, 0x20ac, 3, &status);
    }
    if (shape >= 2) {
        utrie2_setRange32(trie, 0x4e00, 0x9fff, 4, TRUE, &status);
        utrie2_set32(trie, 0x1f600, 0x12345, &status);
        utrie2_setRange32(trie, 0x20000, 0x2a6df, 5, TRUE, &status);
        utrie2_set32ForLeadSurrogateCodeUnit(trie, 0xd800, 6, &status);
    }
    if (shape >= 3) {
        utrie2_setRange32(trie, 0x10fff0, 0x10ffff, 8, TRUE, &status);
    }
    // The value width is chosen here, so freezing comes after the last set call and before
    // serializing.
    utrie2_freeze(trie, bits, &status);
    Bytes image(200000);
    int32_t length = utrie2_serialize(trie, image.data(), (int32_t)image.size(), &status);
    utrie2_close(trie);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "make_corpus: utrie2 image: %s\n", u_errorName(status));
        std::exit(1);
    }
    image.resize((size_t)length);
    return image;
}

// A little-endian ASCII collation image with every section, its bytes
// distinct so that a missing or doubled swap shows.
Bytes collationImage() {
    Bytes trie = legacyTrie(true);
    const uint32_t n = 4, m = 3, k = 2, w = 3;
    // Each offset is the one before plus the length of the section between, so a change to one
    // length moves the later ones along. With n = 4 the sections before the trie take 32, 16, 8
    // and 16 bytes; with m = 3, k = 2 and w = 3 those after it take 12, 16 and 12.
    uint32_t A = UCOL_IMAGE_HEADER_SIZE, D = A + 32, E = D + 16, F = E + 2 * n, T = F + 4 * n;
    uint32_t G = T + (uint32_t)trie.size(), B = G + 4 * m, C = B + 16, size = C + 2 * k * w;
    size = (size + 3) & ~3u;
    Bytes img(size, 0);
    for (uint32_t i = UCOL_IMAGE_HEADER_SIZE; i < size; ++i) {
        // As 7 is odd, 256 bytes in a row take 256 different values, so neighbours differ and a
        // swap of any group shows. The fill starts after the header, whose unset fields stay 0,
        // and has to come before the trie is copied in, or it would overwrite it.
        img[i] = (uint8_t)(i * 7 + 1);
    }
    std::memcpy(&img[T], trie.data(), trie.size());
    put32(img, 0, size);
    put32(img, 4, A);
    put32(img, 8, B);
    put32(img, 12, C);
    put32(img, 16, UCOL_IMAGE_MAGIC);
    put32(img, 20, T);
    put32(img, 24, D);
    put32(img, 28, E);
    put32(img, 32, F);
    put32(img, 36, n);
    put32(img, 40, G);
    put32(img, 48, m);
    put32(img, 60, k);
    img[65] = 0;  // little-endian
    img[66] = 0;  // ASCII
    img[67] = (uint8_t)w;
    img[80] = 2;
    img[81] = 3;
    return img;
}

Bytes inverseUca() {
    // Three rows of 12 bytes from 32 put the second table at 68. Its five 16-bit entries end at
    // 78, and rounding up to a multiple of 4 makes the size 80. Bytes 20 to 31, between the five
    // header words and the first table, hold only the fill pattern.
    const uint32_t rows = 3, conts = 5, table = 32, contsAt = table + 12 * rows;
    const uint32_t size = (contsAt + 2 * conts + 3) & ~3u;
    Bytes b(size, 0);
    for (uint32_t i = 20; i < size; ++i) {
        b[i] = (uint8_t)(i * 13 + 5);
    }
    put32(b, 0, size);
    put32(b, 4, rows);
    put32(b, 8, conts);
    put32(b, 12, table);
    put32(b, 16, contsAt);
    return withDataHeader(b, "InvC", 2, 1);
}

// The same bytes in big-endian form, by the library's swappers.
int32_t swapForCorpus(void *, const UDataSwapper *ds, const char *, const void *in, int32_t length, void *out,
                      UErrorCode *status) {
    // The choice rests on the format tag in the data header and not on the entry name:
    // coll/root.res in the "own" package carries UCol and goes to ucol_swap. The tag is plain
    // characters, so it reads the same in either byte order.
    const uint8_t *f = static_cast<const uint8_t *>(in) + 12;
    if (std::memcmp(f, "CmnD", 4) == 0) {
        // Passes this same function on as the swapper for the items, so a package inside a
        // package, such as outer/inner.dat, is handled by recursion.
        return udata_swapPackage(ds, in, length, out, swapForCorpus, nullptr, status);
    }
    if (std::memcmp(f, "UCol", 4) == 0) {
        return ucol_swap(ds, in, length, out, status);
    }
    if (std::memcmp(f, "InvC", 4) == 0) {
        return ucol_swapInverseUCA(ds, in, length, out, status);
    }
    if (std::memcmp(f, "ResB", 4) == 0) {
        return ures_swap(ds, in, length, out, status);
    }
    // Formats without a case of their own, such as TstA and TstB, end here.
    return udata_swapDataHeader(ds, in, length, out, status);
}

Bytes bigEndian(const Bytes &item) {
    UErrorCode status = U_ZERO_ERROR;
    // Opens a swapper from little-endian to big-endian with character set 0 on both sides, so the
    // input must be little-endian and the characters keep their codes. Calling bigEndian on its
    // own output would not turn it back.
    UDataSwapper *ds = udata_openSwapper(FALSE, 0, TRUE, 0, &status);
    // Allows for an output no longer than the input; the returned length then sets the final size.
    Bytes out(item.size());
    int32_t n = swapForCorpus(nullptr, ds, "", item.data(), (int32_t)item.size(), out.data(), &status);
    udata_closeSwapper(ds);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "make_corpus: big-endian copy: %s\n", u_errorName(status));
        std::exit(1);
    }
    out.resize((size_t)n);
    return out;
}

void dataCorpora() {
    const Bytes plain = withDataHeader(bytesOf("payload bytes"), "TstA", 1, 0, "(c) qel");
    const Bytes other = withDataHeader(bytesOf("other"), "TstB", 2, 1);
    const Bytes ucol = withDataHeader(collationImage(), "UCol", 2, 3);
    const Bytes inv = inverseUca();
    const Bytes small = makePackage({{"qeldt43l/a.tst", plain}, {"qeldt43l/b.tst", other}});
    const Bytes own = makePackage({{"qeldt43l/pnames.qel", plain}, {"qeldt43l/brkitr/word.brk", other},
                                   {"qeldt43l/coll/root.res", ucol}, {"qeldt43l/invuca.icu", inv}});
    const Bytes nested = makePackage({{"outer/inner.dat", small}, {"outer/z.tst", plain}});
    const Bytes empty = makePackage({});

    const std::string u = "udata_fuzz";
    clearTarget(u);
    write(u, "item", plain);
    write(u, "item-big-endian", bigEndian(plain));
    write(u, "package-small", small);
    write(u, "package-own", own);
    write(u, "package-nested", nested);
    write(u, "package-empty", empty);
    write(u, "package-big-endian", bigEndian(own));

    // swap_fuzz: kind, forms, image.
    enum { ITEM, HEADER, COLLATION_IMAGE, TRIE, TRIE2, STRING_BLOCK };
    const std::string s = "swap_fuzz";
    clearTarget(s);
    // The enumerator goes into the file as its number, ITEM as 0 up to STRING_BLOCK as 5, so
    // reordering the enum changes the input layout: seed("item-to-big", ITEM, 1, plain) starts
    // with the bytes 0, 1.
    auto seed = [&](const std::string &name, uint8_t kind, uint8_t forms, const Bytes &image) {
        write(s, name, cat({kind, forms}, image));
    };
    seed("item-to-big", ITEM, 1, plain);
    seed("item-to-ebcdic", ITEM, 2, plain);
    seed("package-to-big", ITEM, 1, own);
    seed("package-to-ebcdic", ITEM, 2, own);
    seed("package-to-big-ebcdic", ITEM, 3, small);
    seed("package-nested", ITEM, 1, nested);
    seed("package-empty", ITEM, 1, empty);
    seed("package-from-big", ITEM, 0, bigEndian(own));
    seed("collation-item", ITEM, 1, ucol);
    seed("inverse-item", ITEM, 3, inv);
    seed("header", HEADER, 2, plain);
    seed("header-from-big", HEADER, 0, bigEndian(other));
    seed("collation-image", COLLATION_IMAGE, 0x11, collationImage());
    // Kept in a variable because begin and end below must belong to the same vector; two calls of
    // bigEndian would give iterators of two different ones.
    const Bytes bigUcol = bigEndian(ucol);
    // Leaves out the 32-byte data header that withDataHeader put on, because this kind takes the
    // bare image, as collation-image does.
    seed("collation-image-from-big", COLLATION_IMAGE, 0x10, Bytes(bigUcol.begin() + 32, bigUcol.end()));
    seed("trie16", TRIE, 1, legacyTrie(false));
    seed("trie32", TRIE, 1, legacyTrie(true));
    seed("trie2-16", TRIE2, 1, trie2(UTRIE2_16_VALUE_BITS, 2));
    seed("trie2-32", TRIE2, 1, trie2(UTRIE2_32_VALUE_BITS, 3));
    seed("strings", STRING_BLOCK, 2, Bytes{'a', 'b', 0, 'c', '-', 'd', 0, 0, 0, 0});
    seed("strings-from-ebcdic", STRING_BLOCK, 0x08, Bytes{0x81, 0x82, 0, 0x83, 0x60, 0x84, 0, 0x40});

    // utrie2_fuzz: flags (bit 0: 32-bit values), image.
    const std::string t = "utrie2_fuzz";
    clearTarget(t);
    for (int shape = 0; shape < 4; ++shape) {
        // The flag byte must agree with the value width the image was frozen with: 0 goes with 16
        // bits here and 1 with 32 bits on the next line.
        write(t, "trie16-shape" + std::to_string(shape), cat({0}, trie2(UTRIE2_16_VALUE_BITS, shape)));
        write(t, "trie32-shape" + std::to_string(shape), cat({1}, trie2(UTRIE2_32_VALUE_BITS, shape)));
    }
}

// resdata_fuzz: flags (bit 0 through a package, bit 1 to big endian, bit 2
// to EBCDIC, bit 3 in place), then a bundle item written by qelrc's writer.
Bytes bundleItem(const qelrc::Bundle &b, int format, const qelrc::PoolKeys *pool = nullptr) {
    // A null pool means that no shared key pool is given. If the writer refuses the bundle, its
    // error text is printed and the program ends, so a returned item is a complete one.
    qelrc::WriteOptions options;
    options.formatVersion = format;
    options.pool = pool;
    Bytes out;
    std::string error;
    if (!qelrc::writeBundle(b, options, out, error)) {
        std::fprintf(stderr, "make_corpus: %s\n", error.c_str());
        std::exit(1);
    }
    return out;
}

void resdataCorpus() {
    using qelrc::ResNode;
    qelrc::Bundle b;
    // add hands back a reference into the tree. Each child is filled before the next add on the
    // same parent, and that order should be kept, as a growing container may move its elements.
    ResNode &countries = b.root.add("Countries", ResNode::table());
    countries.add("AT", ResNode::string(u"\u00d6sterreich"));
    countries.add("DE", ResNode::string(u"Deutschland"));
    ResNode &list = b.root.add("list", ResNode::array());
    list.elems.push_back(ResNode::string(u"one"));
    // The explicit length of 3 keeps the NUL inside the string; built from the pointer alone it
    // would end after the a.
    list.elems.push_back(ResNode::string(std::u16string(u"a\0b", 3)));
    list.elems.push_back(ResNode::string(std::u16string(50, u'x')));
    list.elems.push_back(ResNode::integer(-1));
    ResNode &mixed = b.root.add("mixed", ResNode::table());
    ResNode vec;
    vec.kind = ResNode::INT_VECTOR;
    vec.ints = {1, -2, 3};
    mixed.add("vector", vec);
    ResNode bin;
    bin.kind = ResNode::BINARY;
    bin.bytes = {1, 2, 3, 4, 5};
    mixed.add("binary", bin);
    mixed.add("alias", ResNode::alias(u"de/Countries"));
    // The largest value of a signed 28-bit integer, 2^27 - 1; together with the -1 in the list it
    // tests both signs.
    mixed.add("int", ResNode::integer(0x7ffffff));
    mixed.add("nested", ResNode::array()).elems.push_back(ResNode::table());
    b.root.add("%%ParentIsRoot", ResNode::string(u""));
    qelrc::Bundle noFallback;
    noFallback.noFallback = true;
    noFallback.root.add("InstalledLocales", ResNode::table()).add("de", ResNode::string(u""));
    qelrc::Bundle collation;
    ResNode image;
    image.kind = ResNode::BINARY;
    image.bytes = collationImage();
    collation.root.add("%%CollationBin", image);
    // The same bytes as under %%CollationBin, but in an array, where they have no key. Code that
    // picks out collation data by its key meets both cases.
    collation.root.add("x", ResNode::array()).elems.push_back(image);

    const std::string t = "resdata_fuzz";
    clearTarget(t);
    const Bytes v2 = bundleItem(b, 2), v1 = bundleItem(b, 1);
    write(t, "v2", cat({0}, v2));
    write(t, "v2-package", cat({1}, v2));
    write(t, "v2-to-big", cat({2}, v2));
    // 2 | 8 sets bits 1 and 3, a swap to big endian done in place. The same item also appears with
    // 2 alone, so the two ways can be compared.
    write(t, "v2-to-big-in-place", cat({2 | 8}, v2));
    write(t, "v2-to-ebcdic", cat({4}, v2));
    write(t, "v1", cat({1}, v1));
    write(t, "v1-to-big-ebcdic", cat({2 | 4}, v1));
    write(t, "v1-to-ebcdic-in-place", cat({4 | 8}, v1));
    write(t, "v2-from-big", cat({1}, bigEndian(v2)));
    write(t, "no-fallback", cat({1 | 2}, bundleItem(noFallback, 2)));
    write(t, "collation-binary", cat({2}, bundleItem(collation, 2)));
    write(t, "collation-binary-v1", cat({2 | 4}, bundleItem(collation, 1)));
    // A bundle that uses a pool, and the pool itself.
    std::vector<std::string> keys;
    // The order counts: the keys are collected from b, writePoolBundle fills both poolItem and
    // pool from them, and only then can b be written against the pool, which has to contain its
    // keys.
    qelrc::collectKeys(b.root, keys);
    Bytes poolItem;
    qelrc::PoolKeys pool;
    std::string error;
    qelrc::writePoolBundle(keys, poolItem, pool, error);
    write(t, "pool", cat({1}, poolItem));
    write(t, "uses-pool", cat({1 | 2}, bundleItem(b, 2, &pool)));
}

// ucase_fuzz: a locale choice (below 200: one of its list; else a count and
// raw bytes), a text length choice, then characters (below 200: an index
// into its alphabet of I's, sigma, dots and accents; else a code point).
void ucaseCorpus() {
    const std::string t = "ucase_fuzz";
    clearTarget(t);
    // The bytes are locale 1, length choice 2, then characters 0, 14 and 1. In these seeds the
    // length byte is one less than the number of characters after it.
    write(t, "tr-I-dot-i", {1, 2, 0, 14, 1});
    write(t, "lt-I-below-acute-j-dot", {5, 4, 0, 17, 15, 5, 14});
    write(t, "final-sigma-after-mark", {0, 3, 12, 15, 11, 21});
    write(t, "en-sharp-s-digraph-ligature-deseret-kelvin", {9, 6, 23, 24, 25, 26, 27, 28, 30});
    // 220 is not below 200, so a count of 3 and the raw bytes of "tr." follow before the length
    // choice.
    write(t, "raw-locale-tr-dot-codeset", {220, 3, 't', 'r', '.', 2, 0, 14, 11});
    // Both characters are given as raw code points of four bytes, low byte first: 255 brings in
    // FFFFFFFF, outside the Unicode range, and 250 brings in 00 04 01 00, which is U+10400.
    write(t, "not-a-code-point", {0, 1, 255, 0xff, 0xff, 0xff, 0xff, 250, 0x00, 0x04, 0x01, 0x00});
}

// uloc_fuzz: a small capacity choice, then the identifier.
void ulocCorpus() {
    const std::string t = "uloc_fuzz";
    clearTarget(t);
    const char *const ids[][2] = {
        {"en-us", "en-us"},
        {"deu-deu", "DEU_deu"},
        {"klingon", "i_klingon"},
        {"i-default", "i-default@a=b"},
        {"en-posix", "en__POSIX"},
        {"posix-charset-modifier", "en_US.utf8@euro"},
        {"script-country-variant", "sr-Latn-RS_REVISED-x"},
        {"keywords-spaces", "de@ Collation = phonebook ;currency= DEM;collation=x"},
        {"preeuro-keyword", "de_DE_PREEURO@collation=phonebook"},
        {"map-empty-with-keyword", "@collation=pinyin"},
        {"stroke-pinyin", "zh_TW_STROKE_PINYIN"},
        {"modifier-commas", "en_US_POSIX@x-y,z"},
        {"bad-keywords", "de@a=b;c;d=e"},
    };
    for (const auto &id : ids) {
        // The braces make one byte with the value 7; parentheses would make seven zero bytes. The
        // identifier is added without its NUL, so it runs to the end of the file.
        Bytes b{7};
        b.insert(b.end(), id[1], id[1] + std::strlen(id[1]));
        write(t, id[0], b);
    }
    Bytes many{3};
    std::string s = "en@";
    // The first letters a to y make 25 different keys of 24 characters each, one letter and 23
    // k's, so none is a duplicate of another. Every entry adds 27 characters, which brings the
    // identifier to 3 + 675 = 678.
    for (int i = 0; i < 25; ++i) {
        s += std::string(1, (char)('a' + i)) + std::string(23, 'k') + "=v;";
    }
    many.insert(many.end(), s.begin(), s.end());
    write(t, "25-keywords-of-24", many);
}

// langtag_fuzz: a small capacity, then the text (a tag and an identifier at once).
void langtagCorpus() {
    const std::string t = "langtag_fuzz";
    clearTarget(t);
    const char *const texts[][2] = {
        {"en-us", "en-US"},
        {"grandfathered", "i-klingon"},
        {"extlang", "zh-yue-HK"},
        {"private-use", "x-foo-bar"},
        {"extensions", "de-DE-1901-a-bb-u-co-phonebk-x-foo"},
        {"repeated-variant", "en-US-POSIX-posix"},
        {"lone-x", "en-a-bb-x"},
        {"u-key-without-type", "en-u-co-a-bb"},
        {"identifier-keywords", "de@collation=phonebook;currency=DEM;x=foo;a=bb-cc"},
        {"identifier-timezone", "en_US@timezone=America/New_York"},
        {"identifier-posix", "en_US_POSIX"},
        {"likely-und", "und_TW"},
        {"likely-zzzz", "und_Zzzz_ZZ@x=y"},
        {"root", "root"},
    };
    for (const auto &text : texts) {
        // The fuzz target reduces this byte modulo 40, so 7 is the small capacity itself. A result
        // of up to 6 characters fits with its NUL, one of 7 has to give the not-terminated warning
        // and a longer one the overflow error.
        Bytes b{7};
        b.insert(b.end(), text[1], text[1] + std::strlen(text[1]));
        write(t, text[0], b);
    }
}

// unames_fuzz: a program (0 a name: a choice byte, 0..3 the choices, 4
// and 5 invalid ones, then the name; 1 a code point: four bytes; 2 an alias: a property index, 0 being
// property names, a shuffle seed, then the alias).
void unamesCorpus() {
    const std::string t = "unames_fuzz";
    clearTarget(t);
    const std::pair<const char *, Bytes> names[] = {
        {"modern-latin", cat({0, 0}, bytesOf("latin small letter a"))},
        {"unicode-1-tab", cat({0, 1}, bytesOf("CHARACTER TABULATION"))},
        {"extended-control", cat({0, 2}, bytesOf("<control-0009>"))},
        {"extended-eight-digits", cat({0, 2}, bytesOf("<noncharacter-0010FFFF>"))},
        {"extended-seven-digits", cat({0, 2}, bytesOf("<control-0000009>"))},
        {"alias-gha", cat({0, 3}, bytesOf("LATIN CAPITAL LETTER GHA"))},
        {"hangul-gag", cat({0, 0}, bytesOf("HANGUL SYLLABLE GAG"))},
        {"cjk-lower-hex", cat({0, 0}, bytesOf("cjk unified ideograph-2a6d6"))},
        {"invalid-choice", cat({0, 4}, bytesOf("SPACE"))},
        {"code-point-e9", {1, 0xE9, 0, 0, 0}},
        {"code-point-hangul", {1, 0x01, 0xAC, 0, 0}},
        {"code-point-cjk-ext-b", {1, 0x00, 0x00, 0x02, 0}},
        {"code-point-noncharacter", {1, 0xFF, 0xFF, 0x10, 0}},
        {"property-gc", cat({2, 0, 7}, bytesOf("General Category"))},
        {"value-binary-true", cat({2, 1, 3}, bytesOf("true"))},
        {"value-gc-mask-letter", cat({2, 6, 9}, bytesOf("cased-letter"))},
        {"value-ccc-above", cat({2, 4, 1}, bytesOf("above_right"))},
        {"value-script-qaai", cat({2, 7, 5}, bytesOf("QAAI"))},
    };
    // Code points are stored low byte first: 1, 0x01, 0xAC, 0, 0 asks for U+AC01, the syllable
    // that the hangul-gag seed looks up by name, and 0xFF, 0xFF, 0x10, 0 is U+10FFFF. In the alias
    // seeds the 2 is followed by the property index and the shuffle seed: property-gc has 0 and 7.
    for (const auto &n : names) write(t, n.first, n.second);
}

// unorm2_fuzz: a data item choice (0 nfc, 1 nfkc, 2 nfkc_cf), a mode
// (0 compose, 1 decompose, 2 FCD, 3 compose contiguous), a split offset,
// then UTF-16 units in host order.
void unorm2Corpus() {
    const std::string t = "unorm2_fuzz";
    clearTarget(t);
    const struct {
        const char *name;
        uint8_t data, mode, split;
        // Given as code points and turned into UTF-16 by the loop below. A surrogate value is
        // below 0x10000 and passes through as one unit, which is how the unpaired ones are made;
        // 0xD800 and 0xDC00 side by side still come out as a pair.
        std::vector<uint32_t> text;
    } seeds[] = {
        {"nfc-reorder-recompose", 0, 0, 1, {0x1E0A, 0x0323, 0x0307}},
        {"nfc-hangul-jamo-lvt", 0, 0, 2, {0x1100, 0x1161, 0x11A8, 0x1100, 0x1161, 0x0020, 0xAC00, 0x11A8}},
        {"nfc-jamo-l-mark-v", 0, 0, 1, {0x1100, 0x0301, 0x1161, 0x11A7}},
        {"nfd-hangul-syllables", 0, 1, 1, {0xAC00, 0xAC01, 0xD7A3, 0x1161}},
        {"nfc-blocked-acute-cedilla", 0, 0, 2, {0x0041, 0x0301, 0x0327, 0x0061, 0x0327, 0x0301}},
        {"fcc-blocked-acute-cedilla", 0, 3, 2, {0x0041, 0x0301, 0x0327, 0x00C0, 0x0316}},
        {"fcd-latin-tccc", 0, 2, 1, {0x00C0, 0x0316, 0x00C5, 0x0301, 0x0327}},
        {"fcd-tibetan", 0, 2, 2, {0x0F73, 0x0F71, 0x0F75, 0x0F81, 0x0FB5}},
        {"nfc-supplementary-music", 0, 0, 2, {0x1D15E, 0x1D165, 0x1D16E, 0x0061}},
        {"nfc-kaithi-composition", 0, 0, 1, {0x11099, 0x110BA, 0x1109B, 0x110BA}},
        {"nfc-unpaired-surrogates", 0, 0, 1, {0xD834, 0x0301, 0xDD5E, 0xD800, 0xDC00, 0xDFFF}},
        {"nfc-greek-iota-subscript", 0, 0, 3, {0x03B1, 0x0313, 0x0300, 0x0345, 0x1FB3, 0x0301}},
        {"nfc-singletons-excluded", 0, 0, 1, {0x2126, 0x212B, 0x0340, 0x0344, 0x0958, 0x2ADC}},
        {"nfc-kana-voicing", 0, 0, 1, {0x304B, 0x3099, 0x30AB, 0x309A, 0x3099}},
        {"nfc-many-marks", 0, 0, 4, {0x0061, 0x0301, 0x0316, 0x0300, 0x0334, 0x0345, 0x05B0, 0x0591, 0x093C}},
        {"nfc-kannada-two-way", 0, 0, 1, {0x0CC6, 0x0CC2, 0x0CD5, 0x0CCA, 0x0CD5}},
        {"nfkd-compatibility", 1, 1, 2, {0xFB01, 0x2460, 0x3133, 0x1E9B, 0x0323, 0x00A8}},
        {"nfkc-compatibility-jamo", 1, 0, 2, {0x1100, 0x1161, 0x3133, 0x3131, 0x1161, 0xFFC2}},
        {"nfkc-fraction-superscript", 1, 0, 1, {0x00BD, 0x00B2, 0x2075, 0x33C2, 0xFDFA}},
        {"fcc-nfkc-ligatures", 1, 3, 1, {0xFB01, 0x0301, 0x1E9B, 0x0323}},
        {"nfkc-cf-case-fold", 2, 0, 2, {0x0041, 0x00DF, 0x1E9E, 0x03A3, 0x0130, 0xFB01}},
        {"nfkc-cf-removed", 2, 0, 1, {0x0061, 0x00AD, 0x0301, 0xFEFF, 0x034F, 0x0327}},
        {"fcd-nfkc-cf-removed-seam", 2, 2, 1, {0x0301, 0x00AD, 0x0F71, 0xFEFF, 0x0316}},
        {"fcd-nfkc-cf-removed-run", 2, 2, 2, {0x034F, 0xFEFF, 0xFEFF, 0x00C0, 0x00AD, 0x0327}},
        {"nfd-nfkc-cf-removed", 2, 1, 1, {0x00AD, 0x0041, 0x200B, 0x0301}},
        {"fcc-nfkc-cf", 2, 3, 1, {0x00C5, 0x0327, 0x00AD, 0x0316}},
        {"empty-nfc", 0, 0, 0, {}},
        {"ascii-nfkc", 1, 0, 3, {0x0048, 0x0065, 0x006C, 0x006C, 0x006F}},
        {"hangul-lv-t-split", 0, 0, 1, {0xAC00, 0x11A8, 0xAC1C, 0x11C2, 0x11A8}},
        {"nfc-noncharacters", 0, 0, 1, {0xFFFE, 0xFFFF, 0xDBFF, 0xDFFF, 0x0301}},
    };
    for (const auto &seed : seeds) {
        Bytes b{seed.data, seed.mode, seed.split};
        for (uint32_t c : seed.text) {
            uint16_t units[2];
            int n = 1;
            if (c >= 0x10000) {
                // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same step.
                // For 0x1D15E, c >> 10 is 0x74 and gives 0xD834; the low ten bits, 0x15E, give
                // 0xDD5E on the next line.
                units[0] = (uint16_t)(0xD7C0 + (c >> 10));
                units[1] = (uint16_t)(0xDC00 | (c & 0x3FF));
                n = 2;
            } else {
                units[0] = (uint16_t)c;
            }
            for (int i = 0; i < n; ++i) {
                // put16 does not grow the vector, so the two bytes are added first. The three
                // bytes in front put the units at odd offsets, which its memcpy allows.
                b.resize(b.size() + 2);
                put16(b, b.size() - 2, units[i]);
            }
        }
        write(t, seed.name, b);
    }
}

// cnvalias_fuzz: byte 0 even, two names; byte 0 odd, a cut length and
// (offset, byte) changes of the packaged cnvalias.qel (offsets after its
// 32-byte header: 32 the section count, 36.. the sizes).
void cnvaliasCorpus() {
    const std::string t = "cnvalias_fuzz";
    clearTarget(t);
    const char *const pairs[][2] = {
        {"same-utf8", "UTF-8\nutf8"},          {"leading-zero", "CP-01252\ncp1252"},
        {"inner-zero", "ibm-1020\nibm-1002"},  {"zeros", "000\nx0"},
        {"ambiguous", "ISO-8859-11\nibm874"},  {"options", "ISO-2022-JP\nUTF-16,version=1"},
        {"high-bytes", "\xC3\xA9utf8\n\xFF"}, {"long", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\nwob-850"},
        {"empty", "\n"},
    };
    // The newline separates the two names, so the "empty" pair is two empty names, and a name
    // cannot itself contain a newline.
    for (const auto &p : pairs) write(t, p[0], cat(Bytes{0}, bytesOf(p[1])));
    write(t, "item-whole", Bytes{1, 0xFF, 0xFF});
    // The cut length is low byte first: 40 here, 0x9000 in the next seed and 0xFFFF where the item
    // should stay whole.
    write(t, "item-cut-toc", Bytes{1, 40, 0});
    write(t, "item-cut-strings", Bytes{1, 0x00, 0x90});
    // After the cut come changes of three bytes, an offset with its low byte first and the new
    // value: 32, 0, 7 sets the section count to 7.
    write(t, "item-seven-sections", Bytes{1, 0xFF, 0xFF, 32, 0, 7});
    write(t, "item-big-alias-count", Bytes{1, 0xFF, 0xFF, 46, 0, 0x40});
    write(t, "item-option-block", Bytes{1, 0xFF, 0xFF, 0x10, 0x0A, 0});
    // Offset 12 is the first character of the format tag, so only the tag stops matching and the
    // contents stay intact.
    write(t, "item-format", Bytes{1, 0xFF, 0xFF, 12, 0, 'X'});
}

// ucnv_fuzz: converter index, callback index, four bytes of cut seed, then
// the text (converted as bytes, and read as UTF-16LE units the other way).
void ucnvCorpus() {
    const std::string t = "ucnv_fuzz";
    clearTarget(t);
    struct Seed {
        const char *name;
        uint8_t converter, callback;
        const char *text;
        // Given by hand because several texts contain NUL bytes. It can also end a text in the
        // middle of a unit: the 7 bytes of utf32le are one whole unit and three bytes of the next.
        size_t length;
    };
    // Some literals are split, as in "\xFF\xFE" "A\x00", because a hex escape takes in every hex
    // digit after it: joined, \xFEA would be one escape and the letter would be lost.
    const Seed seeds[] = {
        {"utf8-mixed", 0, 0, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 10},
        {"utf8-bad", 0, 1, "\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80\xE2\x82", 11},
        {"ascii", 1, 3, "ab\x80\x7F", 4},
        {"latin1", 2, 0, "\xE9\xFF\x00", 3},
        {"cesu8-pair", 3, 0, "\xED\xA0\x80\xED\xB0\x80\xF0\x9F\x98\x80", 10},
        {"utf16-le-signature", 4, 0, "\xFF\xFE" "A\x00=\xD8\x00\xDE", 8},
        {"utf16-no-signature", 4, 1, "\x00" "A\xD8\x00", 4},
        {"utf16be-lone", 5, 4, "\x00" "A\xDC\x00\xD8\x00\x00" "B\xD8", 9},
        {"utf16le", 6, 2, "A\x00=\xD8\x00\xDE", 6},
        {"utf16-v1", 7, 0, "A\x00", 2},
        {"utf16be-v1", 8, 1, "\xFF\xFE\x00" "A", 4},
        {"utf16le-v1", 9, 0, "\xFF\xFE" "A\x00", 4},
        {"utf32-signature", 10, 0, "\xFF\xFE\x00\x00" "A\x00\x00\x00\x00\xF6\x01\x00", 12},
        {"utf32be-big", 11, 1, "\x00\x11\x00\x00\x00\x00\xD8\x00\x00\x01\xF6\x00", 12},
        {"utf32le", 12, 5, "A\x00\x00\x00\x00\xF6\x01", 7},
        {"utf7", 13, 0, "A+ImIDkQ.+-+AGEAYgBj-+2D3dHg-", 29},
        {"utf7-bad", 13, 3, "+AG-+.\\~+AGE\x80+AG", 16},
        {"utf7-v1", 14, 0, "+ACEAKwB+AFwA6Q--", 17},
        {"imap", 15, 0, "&-&AOk-a&ZeVnLIqe-&AGE-&AOka", 28},
    };
    for (const Seed &s : seeds) {
        // The four bytes of the cut seed are the same in each file, so the seeds differ only in
        // converter, callback and text.
        Bytes b{s.converter, s.callback, 0x9E, 0x37, 0x79, 0xB9};
        b.insert(b.end(), s.text, s.text + s.length);
        write(t, s.name, b);
    }
}

}  // namespace

// ucnvmbcs_fuzz: byte 0 the table (0 windows-1252, 1 shift_jis, 2 euc-kr,
// 3 big5-hkscs, 4 ibm-930, 5 gb18030), then bytes and code points.
void ucnvmbcsCorpus() {
    const std::string t = "ucnvmbcs_fuzz";
    clearTarget(t);
    // 0x80 in windows-1252 is U+20AC, and 0xAC, 0x20, 0x00 further on is the same number with its
    // low byte first, so one character is tried both ways. The sjis seed does this with 82 A0 and
    // U+3042, the euc-kr seed with B0 A1 and U+AC00.
    write(t, "sbcs", Bytes{0, 'A', 0x80, 0x81, 0xFF, 0x9F, 0xAC, 0x20, 0x00, 0x00});
    write(t, "sjis", Bytes{1, 0x82, 0xA0, 0x82, 0x20, 0x85, 0x40, 0xB1, 'A', 0x42, 0x30, 0x00});
    write(t, "euc-kr", Bytes{2, 0xB0, 0xA1, 0xA1, 0x41, 0xC8, 0xFE, 0x00, 0xAC, 0x00});
    write(t, "big5-hkscs", Bytes{3, 0x88, 0x62, 0x88, 0x64, 0xA4, 0x40, 0x00, 0x00, 0x02, 0x00});
    // 0x0E switches to double-byte characters and 0x0F back, so 44 5A is read as one character
    // between the single bytes C1 and C2.
    write(t, "ebcdic-siso", Bytes{4, 0xC1, 0x0E, 0x44, 0x5A, 0x0F, 0xC2, 0x42, 0x30, 0x00, 0xC1, 0x00});
    // The four-byte sequences are boundaries: 81 30 81 30 is the first of them and stands for
    // U+0080, and 90 30 81 30 is U+10000, the first supplementary code point.
    write(t, "gb18030", Bytes{5, 0x81, 0x30, 0x81, 0x30, 0x90, 0x30, 0x81, 0x30, 0xB0, 0xA1, 0x00, 0x00, 0x01});
}

// ucnvmbcs_stream_fuzz: converter index (0 windows-1252, 1 shift_jis,
// 2 euc-kr, 3 euc-jp, 4 euc-tw, 5 big5-hkscs, 6 gb18030, 7 ibm-930,
// 8 ibm-1390, 9 ibm-37,swaplfnl), callback index, four bytes of cut seed,
// then the text (bytes one way, UTF-16LE units the other).
void ucnvmbcsStreamCorpus() {
    const std::string t = "ucnvmbcs_stream_fuzz";
    clearTarget(t);
    struct Seed {
        const char *name;
        uint8_t converter, callback;
        // Holds its own length, so zero bytes need no count beside them as in ucnvCorpus.
        Bytes text;
    };
    // An even number of bytes before the UTF-16LE part keeps its units in step: in the gb18030
    // seed eight bytes come before 00 D8 00 DC, the pair D800 DC00. That is U+10000, which the
    // same seed also holds as 90 30 81 30.
    const Seed seeds[] = {
        {"sbcs", 0, 1, {'A', 0x80, 0x81, 0xE9, 0x00, 0x20, 0xAC, 0x20}},
        {"sjis", 1, 0, {0x82, 0xA0, 0x41, 0x82, 0x20, 0x85, 0x40, 0x42, 0x30}},
        {"euc-kr", 2, 3, {0xB0, 0xA1, 0xA1, 0x41, 0x00, 0xAC, 0xA2, 0xE9}},
        {"euc-jp", 3, 0, {0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 0x41, 0x00}},
        {"euc-tw", 4, 1, {0xC4, 0xA1, 0x8E, 0xA2, 0xA1, 0xA1, 0x41, 0x00}},
        // The letter + mark pairs both ways: 88 62 / U+00CA U+0304.
        {"big5-hkscs-pairs", 5, 0, {0x88, 0x62, 0x88, 0x66, 0xCA, 0x00, 0x04, 0x03, 0xEA, 0x00, 0x0C, 0x03}},
        {"gb18030", 6, 0, {0x81, 0x30, 0x81, 0x30, 0x90, 0x30, 0x81, 0x30, 0x00, 0xD8, 0x00, 0xDC}},
        {"ebcdic-siso", 7, 1, {0xC1, 0x0E, 0x44, 0x81, 0x0F, 0xC2, 0x42, 0x30, 0x00, 0x00}},
        {"ebcdic-strings", 8, 0, {0x0E, 0xEC, 0xC3, 0xEC, 0xB5, 0x0F, 0xE6, 0x00, 0x00, 0x03}},
        {"ebcdic-swaplfnl", 9, 0, {0x25, 0x15, 0xC1, 0x0A, 0x00, 0x85, 0x00}},
    };
    for (const Seed &s : seeds) {
        Bytes b{s.converter, s.callback, 0x9E, 0x37, 0x79, 0xB9};
        b.insert(b.end(), s.text.begin(), s.text.end());
        write(t, s.name, b);
    }
}

// accept_fuzz: two bytes choosing the available names, a small capacity,
// then the header.
void acceptCorpus() {
    const std::string t = "accept_fuzz";
    clearTarget(t);
    const char *const headers[][2] = {
        {"browser-en", "en-US,en;q=0.9"},
        {"browser-de", "de-DE,de;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"browser-zh", "zh-TW,zh;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"wildcard", "fr-CH, fr;q=0.9, en;q=0.8, de;q=0.7, *;q=0.5"},
        {"equal-qualities", "fr;q=0.5, de, en;q=0.5"},
        {"q-zero", "de;q=0, fr;q=0.001"},
        {"malformed", ";q=1, fr-CA;q=abc, en;q=0.3,,, ;"},
        {"spaces", "  ja  ;  q = 0.9 ,, , de;q=0.1,"},
        {"params", "fr;q=0.9;level=1, en;Q=0.2"},
        {"fallback-chain", "zh-Hant-TW, sr-Latn-RS, en-GB-oxendict"},
    };
    for (const auto &h : headers) {
        // The three leading bytes are the same in each seed, so only the header text differs. The
        // malformed headers are kept byte for byte, with their stray commas and spaces.
        Bytes b{0xff, 0x3f, 5};
        b.insert(b.end(), h[1], h[1] + std::strlen(h[1]));
        write(t, h[0], b);
    }
}

int main(int argc, char **argv) {
    // Exactly one argument is accepted, before anything is deleted. The exit code is 2 here, 1
    // when a seed cannot be built or written, and 0 when the whole corpus is there.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus <corpus folder, fuzz/corpus>\n");
        return 2;
    }
    // Has to come before the calls below. They do not depend on each other: each clears and fills
    // its own target folders, and the random generators are local, so a new corpus function can be
    // put anywhere in the list. Folders below the root that belong to no target here are left
    // alone.
    gRoot = argv[1];
    utfCorpus();
    versionCorpus();
    unistrCorpus();
    unistrIndexCorpus();
    ustringCorpus();
    dataCorpora();
    ucaseCorpus();
    ulocCorpus();
    langtagCorpus();
    acceptCorpus();
    unamesCorpus();
    unorm2Corpus();
    resdataCorpus();
    cnvaliasCorpus();
    ucnvCorpus();
    ucnvmbcsCorpus();
    ucnvmbcsStreamCorpus();
    std::printf("make_corpus: %d seeds written below %s\n", gFiles, gRoot.string().c_str());
    return 0;
}
