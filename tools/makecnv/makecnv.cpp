// makecnv: compiles mapping tables (<name>.map, written by
// tools/mbcsimport) into converter table items (<name>.cnv) of the data
// package. The item layout is described in tools/makecnv/README.md.
//
//   makecnv <table.map> <item.cnv>          one table
//   makecnv --all <maps folder> <root>      every table of the folder into
//                                           <root>/datapackage/generated/
//
// Deterministic: the item depends only on the mapping table. The tool
// stops, naming the table and the line, on anything it cannot represent.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Prints the message and ends the process with status 1, so callers need no error return. Each
// table is built completely in memory before its item is written, so a failure while reading or
// building leaves an existing .cnv untouched.
[[noreturn]] void fail(const std::string &msg) {
    std::fprintf(stderr, "makecnv: %s\n", msg.c_str());
    std::exit(1);
}

// ------------------------------------------------------------ the table
enum Action { A_VALID, A_UNASSIGNED, A_ILLEGAL, A_CHANGE, A_TRANS };

// For A_TRANS, next is the state that reads the following byte. For the other actions a character
// ends here, and next is the state in which the following character starts.
struct Entry {
    Action action = A_ILLEGAL;
    int next = 0;
};

// One mapping line: a sequence of one or more code points and its byte sequence. Which tables
// receive it depends on kind, on the number of code points and on the state machine entry its
// bytes end on.
struct Mapping {
    std::vector<uint32_t> cps;
    std::vector<uint8_t> bytes;
    char kind = 'r';  // r round trip, f from Unicode only, b to Unicode only, s single-byte substitution
};

// The parsed form of one .map file. readTable checks it as a whole before returning, and Builder
// then reads it without changing it.
struct Table {
    std::string file, name;
    int codepage = 0, minBytes = 1, maxBytes = 1;
    std::vector<uint8_t> sub;
    // -1 means that no subchar1 line was given; build() writes 0 in that case.
    int sub1 = -1;
    bool gb18030 = false;
    std::vector<std::vector<Entry>> states;
    std::vector<Mapping> maps;
};

// Eight hex digits are the most that fit the 32-bit result, so longer input is refused before
// strtoul runs. A character that is not a hex digit leaves end short of the terminator and stops
// the tool.
uint32_t parseHex(const std::string &s, const std::string &where) {
    if (s.empty() || s.size() > 8) fail(where + ": bad number " + s);
    char *end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (*end) fail(where + ": bad number " + s);
    return (uint32_t)v;
}

// Takes two hex digits per byte, in the order of the text: "8140" gives 81 40. An empty or
// odd-length text is an error, so the result has at least one byte.
std::vector<uint8_t> parseBytes(const std::string &s, const std::string &where) {
    if (s.empty() || s.size() % 2) fail(where + ": bad byte sequence " + s);
    std::vector<uint8_t> b;
    for (size_t i = 0; i < s.size(); i += 2) b.push_back((uint8_t)parseHex(s.substr(i, 2), where));
    return b;
}

// Parses the entries of one state, separated by blanks, each a byte or byte range, a colon and an
// action. "81-fe:>1" makes 81 to FE transitions to state 1, and "0e:c/1" makes 0E a change to
// state 1. Each of the 256 bytes must be covered exactly once, so a gap or an overlap in the table
// text cannot pass as an illegal byte.
std::vector<Entry> parseState(const std::string &text, const std::string &where) {
    std::vector<Entry> st(256);
    std::vector<bool> seen(256, false);
    std::istringstream in(text);
    std::string part;
    while (in >> part) {
        size_t colon = part.find(':');
        if (colon == std::string::npos) fail(where + ": entry without action: " + part);
        std::string range = part.substr(0, colon), act = part.substr(colon + 1);
        // Without a dash find returns npos, the substr below then yields the whole text, and hi
        // takes the value of lo.
        size_t dash = range.find('-');
        uint32_t lo = parseHex(range.substr(0, dash), where);
        uint32_t hi = dash == std::string::npos ? lo : parseHex(range.substr(dash + 1), where);
        if (lo > hi || hi > 0xFF) fail(where + ": bad byte range " + range);
        Entry e;
        if (!act.empty() && act[0] == '>') {
            e.action = A_TRANS;
            e.next = (int)std::strtol(act.c_str() + 1, nullptr, 10);
        } else {
            size_t slash = act.find('/');
            std::string a = act.substr(0, slash);
            // The state after the slash is optional; without it next stays 0, the state in which a
            // text begins.
            if (slash != std::string::npos) e.next = (int)std::strtol(act.c_str() + slash + 1, nullptr, 10);
            if (a == "v") e.action = A_VALID;
            else if (a == "u") e.action = A_UNASSIGNED;
            else if (a == "i") e.action = A_ILLEGAL;
            else if (a == "c") e.action = A_CHANGE;
            else fail(where + ": unknown action " + act);
        }
        // The counter is wider than a byte on purpose: with hi = FF a uint8_t would wrap to 0 and
        // the loop would not end.
        for (uint32_t b = lo; b <= hi; ++b) {
            if (seen[b]) fail(where + ": byte given twice in a state");
            seen[b] = true;
            st[b] = e;
        }
    }
    for (int b = 0; b < 256; ++b)
        if (!seen[b]) fail(where + ": the state leaves a byte out");
    return st;
}

// Reads a table in two phases. Header lines consist of a key and the rest of the line; after the
// mappings line each line is a mapping until "end". Blank lines and lines starting with # are
// skipped in both phases. The checks that need the complete table follow after the loop.
Table readTable(const std::string &path) {
    std::ifstream in(path);
    if (!in) fail(path + ": cannot read");
    Table t;
    t.file = path;
    std::string line;
    int ln = 0;
    long declared = -1;
    bool ended = false, inMaps = false;
    while (std::getline(in, line)) {
        ++ln;
        std::string where = path + ":" + std::to_string(ln);
        if (line.empty() || line[0] == '#') continue;
        // After the end line just blank lines and comments are accepted, so two tables joined by
        // mistake are noticed.
        if (ended) fail(where + ": text after end");
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (inMaps) {
            if (key == "end") { ended = true; continue; }
            Mapping m;
            std::string bytes, kind, extra;
            // A mapping line has three fields, such as "U+4E00 8140 r". The first is already in
            // key, and a fourth field is an error.
            ls >> bytes >> kind;
            if (kind.size() != 1 || std::string("rfbs").find(kind[0]) == std::string::npos || (ls >> extra))
                fail(where + ": bad mapping line");
            m.kind = kind[0];
            size_t pos = 0;
            while (pos < key.size()) {
                // The search starts behind the "U+" of the current code point, so its own plus
                // sign is not taken for a separator. In "U+0041+U+0300" the first search starts at
                // 2 and finds the plus at 6; the next code point then starts at 7.
                size_t plus = key.find('+', pos + 2);
                std::string one = key.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
                // Six characters are "U+" and at least four hex digits.
                if (one.size() < 6 || one.compare(0, 2, "U+") != 0) fail(where + ": bad code point " + one);
                uint32_t c = parseHex(one.substr(2), where);
                // Surrogates are refused because the builder makes surrogate pairs itself from
                // code points above FFFF.
                if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) fail(where + ": not a scalar value " + one);
                m.cps.push_back(c);
                pos = plus == std::string::npos ? key.size() : plus + 1;
            }
            m.bytes = parseBytes(bytes, where);
            t.maps.push_back(m);
            continue;
        }
        std::string rest;
        std::getline(ls, rest);
        // getline returns the blank that separates the key from its value; that one blank is
        // removed, and further ones stay part of the value.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (key == "source" || key == "iconv") {
        } else if (key == "name") {
            t.name = rest;
            // The item stores the name in a field of 60 bytes filled up with zeros, so 59
            // characters leave room for the terminating zero.
            if (t.name.empty() || t.name.size() >= 60) fail(where + ": the name must have 1 to 59 characters");
            for (char c : t.name)
                if (!(std::isalnum((unsigned char)c) || std::strchr("-_.", c))) fail(where + ": name not invariant");
        } else if (key == "codepage") {
            t.codepage = std::atoi(rest.c_str());
        } else if (key == "bytes") {
            std::istringstream bs(rest);
            bs >> t.minBytes >> t.maxBytes;
            // Four is the upper limit because bytesValue packs a sequence into 32 bits and the
            // widest result format has four bytes.
            if (t.minBytes < 1 || t.maxBytes < t.minBytes || t.maxBytes > 4) fail(where + ": bad byte counts");
        } else if (key == "subchar") {
            t.sub = parseBytes(rest, where);
            // The static data has a field of exactly four bytes for the substitution.
            if (t.sub.size() > 4) fail(where + ": substitution longer than 4 bytes");
        } else if (key == "subchar1") {
            std::vector<uint8_t> b = parseBytes(rest, where);
            if (b.size() != 1) fail(where + ": subchar1 is one byte");
            t.sub1 = b[0];
        } else if (key == "gb18030-ranges") {
            t.gb18030 = true;
        } else if (key == "state") {
            size_t colon = rest.find(':');
            // atoi stops at the colon, so "1: 40-7e:v" yields 1. The number must equal the count
            // of states read so far, which makes the position in t.states the state number that
            // next refers to.
            if (colon == std::string::npos || std::atoi(rest.c_str()) != (int)t.states.size())
                fail(where + ": states must be numbered in order");
            t.states.push_back(parseState(rest.substr(colon + 1), where));
        } else if (key == "mappings") {
            // The count is compared with the lines read once the file ends, which exposes a table
            // that lost or gained mapping lines.
            declared = std::atol(rest.c_str());
            inMaps = true;
        } else {
            fail(where + ": unknown line " + key);
        }
    }
    // A missing end line means that the file was cut off. As "end" is recognised only after the
    // mappings line, this check also demands that line.
    if (!ended) fail(path + ": no end line");
    if (t.name.empty() || t.sub.empty() || t.states.empty()) fail(path + ": name, subchar or states missing");
    if ((long)t.maps.size() != declared) fail(path + ": the mapping count differs from the mappings line");
    // A state number has seven bits in a state table word, 24 to 30; bit 31 tells final entries
    // from transitions.
    if (t.states.size() > 128) fail(path + ": more than 128 states");
    // This waits until the states are complete, because an entry may name a state defined further
    // down. The builder uses next as an index without checking it again.
    for (auto &st : t.states)
        for (auto &e : st)
            if (e.next < 0 || e.next >= (int)t.states.size()) fail(path + ": next state out of range");
    return t;
}

// -------------------------------------------------------- output helpers
void put8(std::vector<uint8_t> &b, uint32_t v) { b.push_back((uint8_t)v); }
// The multi-byte writers store the low byte first, whatever the host's byte order, to match the
// little endian mark in the data header.
void put16(std::vector<uint8_t> &b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
void put32(std::vector<uint8_t> &b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
// Pads relative to the start of the vector. The parts are joined at multiples of 4, so the
// alignment still holds in the finished item.
void pad4(std::vector<uint8_t> &b) {
    while (b.size() % 4) b.push_back(0);
}
// Overwrites four bytes that must already exist. It fills in headers whose offsets and lengths are
// known only after the data behind them is written.
void set32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

// The private use area of the BMP and everything from plane 15 up. For single-byte tables it
// decides how a fallback result is marked.
bool isPrivateUse(uint32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000; }

// The first byte becomes the most significant: 81 40 gives 0x8140. Leading zero bytes do not show
// in the value, and more than four bytes would push out the first ones.
uint32_t bytesValue(const std::vector<uint8_t> &b) {
    uint32_t v = 0;
    for (uint8_t x : b) v = (v << 8) | x;
    return v;
}

std::string hexBytes(const std::vector<uint8_t> &b) {
    std::string s;
    char buf[4];
    for (uint8_t x : b) {
        std::snprintf(buf, sizeof buf, "%02X", x);
        s += buf;
    }
    return s;
}

// ---------------------------------------------------- the state machine
constexpr int OUT_SBCS = 0, OUT_DBCS = 1, OUT_3 = 2, OUT_4 = 3, OUT_SISO = 12;

// What buildStates hands on. buildFromU adds to extFromU, and buildExtension turns the two
// extension lists into tables.
struct Built {
    // The word for byte b in state s is at s * 256 + b.
    std::vector<uint32_t> stateTable;           // stateCount * 256
    std::vector<uint16_t> codeUnits;
    // Fallbacks whose code unit stays FFFE in the main array; they come from states that store one
    // unit per character.
    std::vector<std::pair<uint32_t, uint32_t>> toUFallbacks;  // (offset, code point)
    std::vector<Mapping> extToU, extFromU;      // what the base tables cannot hold
};

// Turns one Table into the bytes of an item. build() first runs buildStates, which lays out bytes
// to Unicode, then buildFromU for the other direction; both put aside what they cannot hold, and
// buildExtension compiles that remainder. The members carry results between these steps, so the
// order matters and a Builder serves one table.
class Builder {
public:
    explicit Builder(const Table &t) : t_(t) {}
    std::vector<uint8_t> build();

private:
    // A reference, not a copy: the Table must outlive the Builder.
    const Table &t_;
    // States in which a character can start: state 0 and each state that a final entry leads to.
    std::vector<bool> initial_;
    // -1 means not counted yet, which lets countSlots use this vector as its memo.
    std::vector<int32_t> slots_;      // code-unit slots below a non-initial state
    // States whose valid bytes take two code units instead of one, because at least one mapping
    // ending there is a supplementary code point.
    std::vector<bool> pairState_;
    // In a non-initial state, the number of slots taken by the lower bytes. In an initial state,
    // the start of the slot range given to a transition, known only after buildStates has handed
    // out the ranges.
    std::vector<std::vector<int32_t>> entryOffset_;  // per state and byte
    int outputType_ = OUT_SBCS;
    // Set by buildFromU when a base mapping lies above FFFF. build() reads it afterwards for the
    // static data.
    bool supplementary_ = false;

    int32_t countSlots(int s, std::vector<int> &visiting);
    // The offset is the sum of the entryOffset_ values along the path. It can be used once
    // buildStates has set the bases of the initial states; before that only endState and lastByte
    // have a meaning.
    bool walk(int start, const std::vector<uint8_t> &b, int &endState, int &lastByte, int32_t &offset) const;
    void buildStates(Built &out);
    void buildFromU(Built &out, std::vector<uint8_t> &tables, uint32_t &stage1Len, uint32_t &resultsOffset,
                    uint32_t &resultsLength, std::vector<uint16_t> &fastIndex);
    std::vector<uint8_t> buildExtension(const Built &out, int &maxBytesPerUChar);
};

// Counts the code units needed below state s and records where each byte's share starts. With
// 40-7E and 80-FE valid and one unit each, byte 40 gets offset 0, byte 80 gets 63, and the state
// needs 63 + 127 = 190. Unassigned, illegal and change entries take no slot.
int32_t Builder::countSlots(int s, std::vector<int> &visiting) {
    if (slots_[s] >= 0) return slots_[s];
    // Meeting a state that is still being counted means that its transitions lead back to it. The
    // recursion would not end, and characters would have no greatest length.
    if (visiting[s]) fail(t_.file + ": the states form a loop");
    visiting[s] = 1;
    int32_t n = 0;
    entryOffset_[s].assign(256, 0);
    for (int b = 0; b < 256; ++b) {
        const Entry &e = t_.states[s][b];
        entryOffset_[s][b] = n;
        if (e.action == A_TRANS) n += countSlots(e.next, visiting);
        else if (e.action == A_VALID) n += pairState_[s] ? 2 : 1;
    }
    visiting[s] = 0;
    slots_[s] = n;
    return n;
}

// Follows one character from an initial state; true when it ends on a
// final entry with its last byte.
bool Builder::walk(int start, const std::vector<uint8_t> &b, int &endState, int &lastByte, int32_t &offset) const {
    int s = start;
    offset = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const Entry &e = t_.states[s][b[i]];
        bool last = i + 1 == b.size();
        if (e.action == A_TRANS) {
            if (last) return false;
            offset += entryOffset_[s][b[i]];
            s = e.next;
        } else {
            // An unassigned entry is accepted as well, because the extension can hold a mapping
            // for such bytes. A final entry before the last byte means that the sequence is more
            // than one character.
            if (!last || (e.action != A_VALID && e.action != A_UNASSIGNED)) return false;
            endState = s;
            lastByte = b[i];
            // In an initial state the character is a single byte whose result sits in the state
            // table word itself, so it has no slot.
            if (!initial_[s]) offset += entryOffset_[s][b[i]];
            return true;
        }
    }
    return false;
}

// Lays out the state table and the code units, then files each mapping to Unicode under its place.
// The steps depend on each other: slot widths must be settled before slots are counted, and
// counted before the bases of the initial states can be assigned.
void Builder::buildStates(Built &out) {
    const int n = (int)t_.states.size();
    initial_.assign(n, false);
    initial_[0] = true;
    for (auto &st : t_.states)
        for (auto &e : st)
            if (e.action != A_TRANS) initial_[e.next] = true;
    for (int s = 0; s < n; ++s)
        if (initial_[s])
            for (auto &e : t_.states[s])
                if (e.action == A_TRANS && initial_[e.next])
                    fail(t_.file + ": a transition leads into an initial state");
    slots_.assign(n, -1);
    entryOffset_.assign(n, std::vector<int32_t>(256, 0));
    pairState_.assign(n, false);

    // First pass: which state each to-Unicode mapping ends in, to find the
    // states that need code-unit pairs (supplementary code points).
    {
        std::vector<int> visiting(n, 0);
        for (int s = 0; s < n; ++s)
            if (!initial_[s]) countSlots(s, visiting);
        for (auto &m : t_.maps) {
            if (m.kind != 'r' && m.kind != 'b') continue;
            // A mapping to several code points goes to the extension and a BMP code point fits one
            // unit, so neither makes a state need pairs.
            if (m.cps.size() != 1 || m.cps[0] <= 0xFFFF) continue;
            // Takes the first initial state that accepts the bytes. The loop that files the
            // mappings searches in the same order and so arrives at the same end state.
            for (int s = 0; s < n; ++s) {
                int es, lb;
                int32_t off;
                if (initial_[s] && walk(s, m.bytes, es, lb, off)) {
                    // An initial state stores a supplementary code point in the table word, which
                    // has 20 bits for it, and needs no pair.
                    if (!initial_[es]) pairState_[es] = true;
                    break;
                }
            }
        }
        // The first count assumed one unit per character. Clearing the memo makes countSlots run
        // again with the pair states known; otherwise later slots would overlap the second units.
        slots_.assign(n, -1);
        for (int s = 0; s < n; ++s)
            if (!initial_[s]) countSlots(s, visiting);
    }

    // Transitions out of initial states get consecutive bases in the one
    // code-unit array.
    int32_t base = 0;
    std::vector<uint32_t> &st = out.stateTable;
    st.assign((size_t)n * 256, 0);
    for (int s = 0; s < n; ++s) {
        for (int b = 0; b < 256; ++b) {
            const Entry &e = t_.states[s][b];
            uint32_t &w = st[(size_t)s * 256 + b];
            switch (e.action) {
            case A_TRANS: {
                // An initial state's transition gets a range of its own, so lead bytes that share
                // a trail state do not share slots. If 81 and 82 both lead to a state of 190
                // slots, their bases are 0 and 190, and trail byte 80 with offset 63 puts 82 80 at
                // 253.
                int32_t off = initial_[s] ? base : entryOffset_[s][b];
                if (initial_[s]) {
                    // Stored so that walk, which adds up entryOffset_, returns the absolute slot
                    // from here on.
                    entryOffset_[s][b] = base;
                    base += slots_[e.next];
                }
                if (off > 0xFFFFFF) fail(t_.file + ": code-unit offset does not fit 24 bits");
                // A transition word has bit 31 clear, the next state in bits 24 to 30 and the
                // offset to add in the low 24 bits.
                w = ((uint32_t)e.next << 24) | (uint32_t)off;
                break;
            }
            case A_VALID:
                // Starts out with the same action as an unassigned byte, so a valid byte without a
                // mapping to Unicode stays unassigned.
                if (initial_[s]) w = 0x80000000u | ((uint32_t)e.next << 24) | (6u << 20);  // filled below
                else {
                    uint32_t off = (uint32_t)entryOffset_[s][b];
                    if (off > 0xFFFFF) fail(t_.file + ": code-unit index does not fit 20 bits");
                    // Action 4 reads one code unit and action 5 a pair; the low 20 bits are added
                    // to the offset gathered on the way.
                    w = 0x80000000u | ((uint32_t)e.next << 24) | ((pairState_[s] ? 5u : 4u) << 20) | off;
                }
                break;
            case A_UNASSIGNED: w = 0x80000000u | ((uint32_t)e.next << 24) | (6u << 20); break;
            case A_ILLEGAL: w = 0x80000000u | ((uint32_t)e.next << 24) | (7u << 20); break;
            case A_CHANGE: w = 0x80000000u | ((uint32_t)e.next << 24) | (8u << 20); break;
            }
        }
    }
    // FFFE marks a slot without a mapping. Slots that nothing below fills keep it.
    out.codeUnits.assign((size_t)base, 0xFFFE);
    // One vector tracks both kinds of place: the first base elements stand for code-unit slots,
    // and the n * 256 behind them for the words of initial states.
    std::vector<bool> filled((size_t)base + (size_t)n * 256, false);

    for (const Mapping &m : t_.maps) {
        if (m.kind != 'r' && m.kind != 'b') continue;
        int es = -1, lb = -1, start = -1;
        int32_t off = 0;
        for (int s = 0; s < n && start < 0; ++s)
            if (initial_[s] && walk(s, m.bytes, es, lb, off)) start = s;
        if (start < 0) fail(t_.file + ": " + hexBytes(m.bytes) + " is not one character of the structure");
        const Entry &e = t_.states[es][lb];
        bool fb = m.kind == 'b';
        // A slot or table word holds one code point, and an unassigned entry has no slot. The
        // place in the base table stays unassigned, and the mapping goes to the extension.
        if (m.cps.size() != 1 || e.action == A_UNASSIGNED) {
            out.extToU.push_back(m);
            continue;
        }
        uint32_t c = m.cps[0];
        if (initial_[es]) {
            uint32_t &w = st[(size_t)es * 256 + lb];
            size_t key = (size_t)base + (size_t)es * 256 + lb;
            if (filled[key]) fail(t_.file + ": " + hexBytes(m.bytes) + " maps twice to Unicode");
            filled[key] = true;
            // Actions 0 and 1 are round trips to BMP and supplementary code points, 2 and 3 the
            // matching fallbacks. Supplementary values are stored less 0x10000, so 10FFFF becomes
            // FFFFF and just fits the 20 bits.
            uint32_t action = c <= 0xFFFF ? (fb ? 2u : 0u) : (fb ? 3u : 1u);
            uint32_t value = c <= 0xFFFF ? c : c - 0x10000;
            w = 0x80000000u | ((uint32_t)e.next << 24) | (action << 20) | value;
        } else {
            if (filled[(size_t)off]) fail(t_.file + ": " + hexBytes(m.bytes) + " maps twice to Unicode");
            filled[(size_t)off] = true;
            if (pairState_[es]) {
                uint16_t u0, u1 = 0xFFFE;
                if (c > 0xFFFF) {
                    // D7C0 is D800 less the 0x40 that 0x10000 >> 10 contributes. For 1F600 the
                    // shift gives 7D, so the lead is D83D, and the low ten bits give the trail
                    // DE00.
                    u0 = (uint16_t)(0xD7C0 + (c >> 10));
                    u1 = (uint16_t)(0xDC00 | (c & 0x3FF));
                    if (fb) u0 |= 0x400;  // a lead unit from DC00 marks a fallback pair
                } else if (c < 0xD800 && !fb) {
                    // Below D800 the first unit cannot be confused with a lead unit or a marker,
                    // so the code point stands alone and the second unit stays FFFE.
                    u0 = (uint16_t)c;
                } else {
                    // Other BMP code points follow a marker in the second unit: E000 for a round
                    // trip, E001 for a fallback. This keeps values from E000 up from being read as
                    // markers themselves.
                    u0 = fb ? 0xE001 : 0xE000;
                    u1 = (uint16_t)c;
                }
                out.codeUnits[(size_t)off] = u0;
                out.codeUnits[(size_t)off + 1] = u1;
            } else if (fb) {
                // The slot stays FFFE and the code point goes to the separate list, since a single
                // unit has no room for a fallback mark.
                out.toUFallbacks.push_back({(uint32_t)off, c});
            } else {
                // FFFE would look like an empty slot. Values above FFFF do not get here, because
                // the first pass turned their end state into a pair state, so the cast below loses
                // nothing.
                if (c >= 0xFFFE) fail(t_.file + ": U+FFFE/U+FFFF cannot be a code unit");
                out.codeUnits[(size_t)off] = (uint16_t)c;
            }
        }
    }
    // Pairs compare by offset first, so the list is written in offset order; the filled check has
    // already ruled out equal offsets.
    std::sort(out.toUFallbacks.begin(), out.toUFallbacks.end());
}

// From-Unicode stages and results (see README: stage 1, stage 2, stage 3,
// the fast index of the UTF-8-friendly layout).
void Builder::buildFromU(Built &out, std::vector<uint8_t> &tables, uint32_t &stage1Len, uint32_t &resultsOffset,
                         uint32_t &resultsLength, std::vector<uint16_t> &fastIndex) {
    // code point -> (value, round trip)
    std::map<uint32_t, std::pair<uint32_t, bool>> res;
    const bool sbcs = outputType_ == OUT_SBCS;
    // The last code point of the fast range. build() writes its high byte, 0F or D7, into the
    // version field, so the two places must change together.
    const uint32_t fastLimit = sbcs ? 0xFFF : 0xD7FF;
    // A code point that begins a mapping of several code points must be
    // found by the extension's longest match, which the runtime consults
    // only when the base tables have no mapping: its own mapping goes to
    // the extension too (the default value of its section).
    std::set<uint32_t> prefixes;
    // Mappings to Unicode only are left out, because they play no part in the lookup that starts
    // from a code point.
    for (const Mapping &m : t_.maps)
        if (m.kind != 'b' && m.cps.size() > 1) prefixes.insert(m.cps[0]);
    for (const Mapping &m : t_.maps) {
        if (m.kind == 'b') continue;
        if (m.kind == 's' || m.cps.size() != 1 || prefixes.count(m.cps[0]) != 0) {
            // Besides prefixes, this takes sequences and single-byte substitutions, for which the
            // base result has no form.
            out.extFromU.push_back(m);
            continue;
        }
        uint32_t c = m.cps[0];
        bool rt = m.kind == 'r';
        // In the fast range of multi-byte tables the results hold round
        // trips only: fallbacks there go to the extension.
        if (!sbcs && !rt && c <= fastLimit) {
            out.extFromU.push_back(m);
            continue;
        }
        uint32_t v = bytesValue(m.bytes);
        // U+0000 -> 00 is a zero result, which the fast path of multi-byte
        // tables reads as no mapping; tables whose ASCII round trips do not
        // catch it first (SO/SI tables) would lose NUL. The extension holds
        // it as well, so that the lookup after the fast path finds it.
        if (!sbcs && rt && c == 0 && v == 0) out.extFromU.push_back(m);
        if (sbcs) {
            if (m.bytes.size() != 1) fail(t_.file + ": a single-byte table maps to " + hexBytes(m.bytes));
            // The low byte is the result and the bits above it tell its class: a round trip to 41
            // becomes F41, a fallback to it 841, or C41 when the code point is for private use.
            v |= rt ? 0xF00 : isPrivateUse(c) ? 0xC00 : 0x800;
        } else if (outputType_ == OUT_SISO && m.bytes.size() > 2) {
            // Results of SO/SI tables are written with 16 bits, which hold two bytes at most.
            fail(t_.file + ": an SO/SI table maps to " + hexBytes(m.bytes));
        }
        if (res.count(c)) fail(t_.file + ": U+" + std::to_string(c) + " maps twice from Unicode");
        res[c] = {v, rt};
        if (c > 0xFFFF) supplementary_ = true;
    }
    // One stage 1 entry covers 1024 code points: 0x440 entries reach 10FFFF and 0x40 reach FFFF. A
    // table without supplementary base mappings gets the short form.
    stage1Len = supplementary_ ? 0x440 : 0x40;
    const uint32_t maxC = supplementary_ ? 0x10FFFF : 0xFFFF;

    // Results: element 0..63 zero (the block every empty stage 2 entry names).
    std::vector<uint32_t> results(64, 0);
    std::vector<uint32_t> stage2Flat((size_t)(maxC + 1) / 16, 0);  // per 16-block: entry value
    // Leaves v and rt as they are when c has no mapping, so callers must preset them or test the
    // return value first.
    auto valueAt = [&](uint32_t c, uint32_t &v, bool &rt) {
        auto it = res.find(c);
        if (it == res.end()) return false;
        v = it->second.first;
        rt = it->second.second;
        return true;
    };
    for (uint32_t blk = 0; blk <= maxC; blk += 16) {
        // The fast range is filled in runs of 64 code points, because a fast index entry names one
        // start for 64 consecutive results. Above it, blocks of 16 waste less space. Both limits
        // end on a multiple of 64, so no run crosses them.
        bool run64 = blk <= fastLimit;
        uint32_t runStart = run64 ? (blk & ~0x3Fu) : blk;
        uint32_t runLen = run64 ? 64 : 16;
        if (run64 && blk != runStart) continue;  // done with its run
        bool any = false;
        auto lo = res.lower_bound(runStart);
        if (lo != res.end() && lo->first < runStart + runLen) any = true;
        // The stage 2 entries of an empty run stay 0 and so point to the zero results at the
        // start.
        if (!any) continue;
        uint32_t first = (uint32_t)results.size();
        for (uint32_t c = runStart; c < runStart + runLen; ++c) {
            uint32_t v = 0;
            bool rt = false;
            valueAt(c, v, rt);
            results.push_back(v);
        }
        for (uint32_t k = 0; k < runLen; k += 16) {
            // The entry forms differ. With first = 64 and k = 16 a single-byte table stores the
            // element index 80. Other tables store block 5 in the low half and one round-trip bit
            // per code point in the high half; if code points 0 and 2 of the block are round
            // trips, the entry is 0x00050005.
            uint32_t e;
            if (sbcs) {
                e = first + k;
                if (e > 0xFFFF) fail(t_.file + ": result index does not fit 16 bits");
            } else {
                uint32_t block = (first + k) / 16;
                if (block > 0xFFFF) fail(t_.file + ": result block does not fit 16 bits");
                uint32_t flags = 0;
                for (uint32_t i = 0; i < 16; ++i) {
                    uint32_t v;
                    bool rt;
                    if (valueAt(runStart + k + i, v, rt) && rt) flags |= 1u << (16 + i);
                }
                e = flags | block;
            }
            stage2Flat[(runStart + k) / 16] = e;
        }
    }
    if (!sbcs) {
        // One value per 64 code points: the element index at which their results start. An empty
        // run gives 0, and the 64 zero elements there answer for the whole run, which is why the
        // zero block is longer than 16.
        for (uint32_t c = 0; c <= fastLimit; c += 64) {
            uint32_t e = stage2Flat[c / 16];
            uint32_t element = (e & 0xFFFF) * 16;
            if (element > 0xFFFF) fail(t_.file + ": fast index value does not fit 16 bits");
            fastIndex.push_back((uint16_t)element);
        }
    }

    // Stage 2 blocks of 64 entries, block 0 empty; identical blocks shared.
    std::vector<std::vector<uint32_t>> blocks;
    blocks.push_back(std::vector<uint32_t>(64, 0));
    std::vector<uint16_t> stage1(stage1Len, 0);
    // Stage 1 values count from the start of the table in stage 2 entries. With 32-bit entries,
    // two stage 1 values take the room of one, so 0x40 of them count as 0x20.
    const uint32_t unit = sbcs ? 1 : 2;  // stage 1 length in stage 2 entry units
    for (uint32_t i = 0; i < stage1Len; ++i) {
        if ((i << 10) > maxC) break;
        std::vector<uint32_t> blk(stage2Flat.begin() + i * 64, stage2Flat.begin() + i * 64 + 64);
        size_t k = 0;
        while (k < blocks.size() && blocks[k] != blk) ++k;
        if (k == blocks.size()) blocks.push_back(blk);
        // With 0x40 stage 1 entries in a multi-byte table, the empty block 0 is at 0x20 and block
        // 1 at 0x60.
        uint32_t idx = stage1Len / unit + (uint32_t)k * 64;
        if (idx > 0xFFFF) fail(t_.file + ": stage 1 value does not fit 16 bits");
        stage1[i] = (uint16_t)idx;
    }
    for (uint32_t i = 0; i < stage1Len; ++i) put16(tables, stage1[i]);
    for (auto &blk : blocks)
        for (uint32_t e : blk) {
            if (sbcs) put16(tables, e);
            else put32(tables, e);
        }
    pad4(tables);
    // Counted from the start of the from-Unicode tables; build() adds their position in the MBCS
    // part.
    resultsOffset = (uint32_t)tables.size();
    while (results.size() % 16) results.push_back(0);
    for (uint32_t v : results) {
        // The output type sets the element width. Single-byte tables also need 16 bits, for the
        // class bits above the byte. Three-byte results are written first byte first, while the
        // other forms are little endian numbers.
        switch (outputType_) {
        case OUT_SBCS:
        case OUT_DBCS:
        case OUT_SISO: put16(tables, v); break;
        case OUT_3:
            tables.push_back((uint8_t)(v >> 16));
            tables.push_back((uint8_t)(v >> 8));
            tables.push_back((uint8_t)v);
            break;
        default: put32(tables, v); break;
        }
    }
    resultsLength = (uint32_t)tables.size() - resultsOffset;
}

// ------------------------------------------------------ extension data
struct ToUNode {
    // The ordered map makes the bytes of a section ascend, whatever the order of the mapping
    // lines. A node can have both children and a value, when one sequence is the start of a longer
    // one.
    std::map<uint8_t, ToUNode> next;
    bool has = false;
    uint32_t value = 0;
};
struct FromUNode {
    // The keys are UTF-16 units, not code points: a supplementary code point after the first takes
    // two levels.
    std::map<uint16_t, FromUNode> next;
    bool has = false;
    uint32_t value = 0;
};

// Compiles the two lists into one block with its own index. Each direction is first collected in a
// trie, which finds duplicates and orders the keys, and then flattened into arrays. Offsets in the
// index count from the start of the block.
std::vector<uint8_t> Builder::buildExtension(const Built &out, int &maxBytesPerUChar) {
    std::vector<uint32_t> toUTable;
    std::vector<uint16_t> toUUChars;
    std::vector<uint16_t> fromUUnits;
    std::vector<uint32_t> fromUValues;
    std::vector<uint8_t> fromUBytes;
    int maxUChars = 0;
    maxBytesPerUChar = 0;

    // To Unicode: a trie of bytes, one section per node with children.
    ToUNode toURoot;
    for (const Mapping &m : out.extToU) {
        if (m.bytes.size() > 31) fail(t_.file + ": extension input longer than 31 bytes");
        ToUNode *n = &toURoot;
        for (uint8_t b : m.bytes) n = &n->next[b];
        if (n->has) fail(t_.file + ": " + hexBytes(m.bytes) + " maps twice to Unicode");
        n->has = true;
        std::vector<uint16_t> u16;
        for (uint32_t c : m.cps) {
            if (c > 0xFFFF) {
                u16.push_back((uint16_t)(0xD7C0 + (c >> 10)));
                u16.push_back((uint16_t)(0xDC00 | (c & 0x3FF)));
            } else {
                u16.push_back((uint16_t)c);
            }
        }
        uint32_t v;
        if (m.cps.size() == 1) {
            // Values for one code point run from 1F0000 to 2FFFFF. Smaller values are section
            // indexes, and strings start higher, so the ranges tell the three apart.
            v = m.cps[0] + 0x1F0000;
        } else {
            if (u16.size() > 19) fail(t_.file + ": extension result longer than 19 units");
            // Strings are shared where the same units were written before.
            size_t at = toUUChars.size();
            for (size_t i = 0; i + u16.size() <= toUUChars.size(); ++i)
                if (std::equal(u16.begin(), u16.end(), toUUChars.begin() + (long)i)) { at = i; break; }
            if (at == toUUChars.size()) toUUChars.insert(toUUChars.end(), u16.begin(), u16.end());
            if (at > 0x3FFFF) fail(t_.file + ": extension string index does not fit 18 bits");
            // The length plus 12 stands above an 18-bit index. Two units give at least 0x380000,
            // above the single code points, and 19 units give at most 0x7FFFFF, which leaves bit
            // 23 free for the round-trip flag.
            v = ((uint32_t)(u16.size() + 12) << 18) | (uint32_t)at;
        }
        if (m.kind == 'r') v |= 0x800000;
        n->value = v;
    }
    // Sections in breadth-first order: section 0 is the root.
    if (!toURoot.next.empty()) {
        std::vector<const ToUNode *> queue{&toURoot};
        std::vector<size_t> headerAt;
        std::map<const ToUNode *, uint32_t> index;
        // The queue grows inside the loop, so it is walked by index. The pointers in it stay good,
        // because the trie no longer changes.
        for (size_t q = 0; q < queue.size(); ++q) {
            const ToUNode *n = queue[q];
            if (n->next.size() > 255) fail(t_.file + ": more than 255 bytes in an extension section");
            index[n] = (uint32_t)toUTable.size();
            // The header holds the number of entries and the value of the bytes matched so far, or
            // 0 when they are no mapping by themselves.
            toUTable.push_back(((uint32_t)n->next.size() << 24) | (n->has ? n->value : 0));
            for (auto &kv : n->next) {
                toUTable.push_back((uint32_t)kv.first << 24);  // value set below
                if (!kv.second.next.empty()) queue.push_back(&kv.second);
            }
        }
        // A second pass, because the index of a child's section is known only after the sections
        // before it are laid out.
        for (const ToUNode *n : queue) {
            uint32_t at = index[n] + 1;
            for (auto &kv : n->next) {
                // A child with children is entered by its section index; its own value, if it has
                // one, is in that section's header.
                uint32_t v = kv.second.next.empty() ? kv.second.value : index[&kv.second];
                if (!kv.second.next.empty() && (v == 0 || v > 0x1EFFFF)) fail(t_.file + ": section index out of range");
                toUTable[at++] |= v;
            }
        }
    }

    // From Unicode: first code point in a trie, the following UChars in
    // sections.
    std::map<uint32_t, FromUNode> firsts;
    for (const Mapping &m : out.extFromU) {
        std::vector<uint16_t> rest;
        for (size_t i = 1; i < m.cps.size(); ++i) {
            uint32_t c = m.cps[i];
            if (c > 0xFFFF) {
                rest.push_back((uint16_t)(0xD7C0 + (c >> 10)));
                rest.push_back((uint16_t)(0xDC00 | (c & 0x3FF)));
            } else {
                rest.push_back((uint16_t)c);
            }
        }
        if (rest.size() > 19) fail(t_.file + ": extension input longer than 19 further units");
        // The input length in UTF-16 units. The first code point counts 2 when it lies above FFFF,
        // although the trie looks it up as a whole.
        int inUnits = (m.cps[0] > 0xFFFF ? 2 : 1) + (int)rest.size();
        maxUChars = std::max(maxUChars, inUnits);
        FromUNode *n = &firsts[m.cps[0]];
        for (uint16_t u : rest) n = &n->next[u];
        if (n->has) fail(t_.file + ": a code point sequence maps twice from Unicode");
        n->has = true;
        uint32_t v;
        if (m.kind == 's') {
            // The length bits are 0 here, which sets this value apart from byte results, whose
            // length is at least 1.
            v = 0x80000001u;
            maxBytesPerUChar = std::max(maxBytesPerUChar, 1);
        } else {
            size_t len = m.bytes.size();
            if (len < 1 || len > 31) fail(t_.file + ": extension result length out of range");
            // Bits 24 to 28 hold the length. Up to three bytes sit in the value itself, so a round
            // trip to 81 40 becomes 0x82008140; a longer result is stored as its offset in the
            // byte array.
            v = (uint32_t)len << 24;
            if (len <= 3) {
                v |= bytesValue(m.bytes);
            } else {
                size_t at = fromUBytes.size();
                for (size_t i = 0; i + len <= fromUBytes.size(); ++i)
                    if (std::equal(m.bytes.begin(), m.bytes.end(), fromUBytes.begin() + (long)i)) { at = i; break; }
                if (at == fromUBytes.size()) fromUBytes.insert(fromUBytes.end(), m.bytes.begin(), m.bytes.end());
                if (at > 0xFFFFFF) fail(t_.file + ": extension byte offset does not fit 24 bits");
                v |= (uint32_t)at;
            }
            if (m.kind == 'r') v |= 0x80000000u;
            // Bytes per input unit, rounded up: four bytes for one unit count as 4, four bytes for
            // three units as 2.
            maxBytesPerUChar = std::max(maxBytesPerUChar, (int)((len + (size_t)inUnits - 1) / (size_t)inUnits));
        }
        n->value = v;
    }
    // Section 0 is a dummy so that no partial value is 0.
    fromUUnits.push_back(0);
    fromUValues.push_back(0);
    // Writes the sections below n and returns the value for n's entry.
    std::function<uint32_t(const FromUNode &)> section = [&](const FromUNode &n) -> uint32_t {
        // A leaf returns its result, which has length bits or the top bit set. A section index
        // stays below 2^24, so an entry shows which of the two it holds.
        if (n.next.empty()) return n.value;
        uint32_t at = (uint32_t)fromUUnits.size();
        if (at > 0xFFFFFF) fail(t_.file + ": section index does not fit 24 bits");
        // The unit and value arrays grow in step: the header has the count in one and the value of
        // the sequence so far in the other.
        fromUUnits.push_back((uint16_t)n.next.size());
        fromUValues.push_back(n.has ? n.value : 0);
        // Room for the whole section is reserved before its children are written, since their
        // sections are appended behind it.
        for (auto &kv : n.next) {
            fromUUnits.push_back(kv.first);
            fromUValues.push_back(0);
        }
        uint32_t k = at + 1;
        for (auto &kv : n.next) fromUValues[k++] = section(kv.second);
        return at;
    };
    // Element 0 stands for no mapping, so the indexes of real entries start at 1.
    std::vector<uint32_t> stage3b{0};
    std::map<uint32_t, uint32_t> firstValue;  // code point -> stage 3b index
    for (auto &kv : firsts) {
        firstValue[kv.first] = (uint32_t)stage3b.size();
        stage3b.push_back(section(kv.second));
    }

    // Trie: stage 1 (c >> 10) and stage 2 in one array, stage 3 in blocks
    // of 16 starting at multiples of 4.
    std::vector<uint16_t> stage12, stage3(16, 0);
    // Stage 1 ends with the highest first code point: for 1F600 it has 0x7D + 1 = 126 entries, and
    // code points beyond it have no entry.
    uint32_t s1Count = firsts.empty() ? 0 : (firsts.rbegin()->first >> 10) + 1;
    if (!firsts.empty()) {
        std::vector<uint16_t> stage2All;
        std::vector<std::vector<uint16_t>> s2blocks{std::vector<uint16_t>(64, 0)};
        // Holds block numbers for now; they become positions once the sharing of blocks is
        // settled.
        std::vector<uint32_t> s1(s1Count, 0);
        for (uint32_t i = 0; i < s1Count; ++i) {
            std::vector<uint16_t> blk(64, 0);
            bool any = false;
            for (uint32_t j = 0; j < 64; ++j) {
                uint32_t c0 = (i << 10) | (j << 4);
                std::vector<uint16_t> b3(16, 0);
                bool any3 = false;
                for (uint32_t k = 0; k < 16; ++k) {
                    auto it = firstValue.find(c0 + k);
                    if (it != firstValue.end()) {
                        if (it->second > 0xFFFF) fail(t_.file + ": stage 3b index does not fit 16 bits");
                        b3[k] = (uint16_t)it->second;
                        any3 = true;
                    }
                }
                if (!any3) continue;
                size_t at = stage3.size();
                while (at % 4) { stage3.push_back(0); ++at; }
                stage3.insert(stage3.end(), b3.begin(), b3.end());
                if (at / 4 > 0xFFFF) fail(t_.file + ": stage 3 index does not fit 16 bits");
                // Stored divided by 4, so that 16 bits reach four times as far. The first block
                // after the empty one starts at 16 and is entered as 4.
                blk[j] = (uint16_t)(at / 4);
                any = true;
            }
            if (!any) continue;
            size_t k = 0;
            while (k < s2blocks.size() && s2blocks[k] != blk) ++k;
            if (k == s2blocks.size()) s2blocks.push_back(blk);
            s1[i] = (uint32_t)k;
        }
        for (uint32_t i = 0; i < s1Count; ++i) {
            // The position in the combined array, past stage 1 itself: with 126 stage 1 entries,
            // block 1 starts at 126 + 64 = 190.
            uint32_t v = s1Count + s1[i] * 64;
            if (v > 0xFFFF) fail(t_.file + ": extension stage 1 value does not fit 16 bits");
            stage12.push_back((uint16_t)v);
        }
        for (auto &blk : s2blocks) stage12.insert(stage12.end(), blk.begin(), blk.end());
    }

    // Layout: indexes, 32-bit arrays, 16-bit arrays, bytes.
    std::vector<uint8_t> x(32 * 4, 0);
    uint32_t ix[32] = {};
    ix[0] = 32;
    ix[1] = (uint32_t)x.size();
    ix[2] = (uint32_t)toUTable.size();
    for (uint32_t v : toUTable) put32(x, v);
    // The values and the units, entered under ix[5], are parallel arrays, so the one length in
    // ix[7] serves both.
    ix[6] = (uint32_t)x.size();
    ix[7] = (uint32_t)fromUUnits.size();
    for (uint32_t v : fromUValues) put32(x, v);
    ix[15] = (uint32_t)x.size();
    ix[16] = (uint32_t)stage3b.size();
    for (uint32_t v : stage3b) put32(x, v);
    ix[3] = (uint32_t)x.size();
    ix[4] = (uint32_t)toUUChars.size();
    for (uint16_t v : toUUChars) put16(x, v);
    ix[5] = (uint32_t)x.size();
    for (uint16_t v : fromUUnits) put16(x, v);
    ix[10] = (uint32_t)x.size();
    ix[11] = s1Count;
    ix[12] = (uint32_t)stage12.size();
    for (uint16_t v : stage12) put16(x, v);
    ix[13] = (uint32_t)x.size();
    ix[14] = (uint32_t)stage3.size();
    for (uint16_t v : stage3) put16(x, v);
    ix[8] = (uint32_t)x.size();
    ix[9] = (uint32_t)fromUBytes.size();
    x.insert(x.end(), fromUBytes.begin(), fromUBytes.end());
    pad4(x);
    ix[17] = (uint32_t)maxBytesPerUChar;
    ix[18] = (uint32_t)maxUChars;
    ix[31] = (uint32_t)x.size();
    // Written last, because the entries were collected while the arrays were appended.
    for (int i = 0; i < 32; ++i) set32(x, (size_t)i * 4, ix[i]);
    return x;
}

// Chooses the output type, runs the build steps and joins the parts: data header, static data,
// MBCS part. Within the MBCS part come its header, state table, fallbacks, code units,
// from-Unicode tables, fast index and extension.
std::vector<uint8_t> Builder::build() {
    bool siso = false;
    for (auto &e : t_.states[0])
        if (e.action == A_CHANGE) siso = true;
    // A change entry in state 0 takes precedence over the byte count, which by itself could not
    // tell a table with shifts from a plain double-byte one.
    if (siso) outputType_ = OUT_SISO;
    else if (t_.maxBytes == 1) outputType_ = OUT_SBCS;
    else if (t_.maxBytes == 2) outputType_ = OUT_DBCS;
    else if (t_.maxBytes == 3) outputType_ = OUT_3;
    else outputType_ = OUT_4;
    if (outputType_ == OUT_SBCS && t_.states.size() != 1) fail(t_.file + ": a single-byte table has one state");
    for (const Mapping &m : t_.maps)
        if ((int)m.bytes.size() > t_.maxBytes || (m.kind != 'b' && (int)m.bytes.size() < 1))
            fail(t_.file + ": " + hexBytes(m.bytes) + " is longer than the table's most bytes");
    Built out;
    buildStates(out);
    std::vector<uint8_t> fromU;
    uint32_t stage1Len = 0, resultsOffset = 0, resultsLength = 0;
    std::vector<uint16_t> fastIndex;
    buildFromU(out, fromU, stage1Len, resultsOffset, resultsLength, fastIndex);
    int extMaxBytes = 0;
    std::vector<uint8_t> ext;
    // ext stays empty when the base tables hold everything, and the extension offset in the header
    // is then 0.
    if (!out.extToU.empty() || !out.extFromU.empty()) ext = buildExtension(out, extMaxBytes);

    // The MBCS part.
    std::vector<uint8_t> mb;
    const uint32_t headerLen = 32;
    // Reserves the header, which is filled in below once the offsets are known. The state table
    // therefore starts at byte 32.
    mb.resize(headerLen, 0);
    for (uint32_t w : out.stateTable) put32(mb, w);
    for (auto &p : out.toUFallbacks) {
        put32(mb, p.first);
        put32(mb, p.second);
    }
    uint32_t codeUnitsOffset = (uint32_t)mb.size();
    for (uint16_t u : out.codeUnits) put16(mb, u);
    pad4(mb);
    uint32_t fromUTableOffset = (uint32_t)mb.size();
    mb.insert(mb.end(), fromU.begin(), fromU.end());
    uint32_t fromUResultsOffset = fromUTableOffset + resultsOffset;
    // Follows the results directly, so its position is the results offset plus the results length
    // from the header. For single-byte tables it is empty.
    for (uint16_t f : fastIndex) put16(mb, f);
    pad4(mb);
    uint32_t extOffset = 0;
    if (!ext.empty()) {
        extOffset = (uint32_t)mb.size();
        // The offset shares a header word with the output type, which takes the low eight bits:
        // type 12 with offset 0x1234 gives 0x12340C.
        if (extOffset > 0xFFFFFF) fail(t_.file + ": extension offset does not fit 24 bits");
        mb.insert(mb.end(), ext.begin(), ext.end());
    }
    mb[0] = 4;  // version 4.3: fast index, version[2] its limit's high byte
    mb[1] = 3;
    mb[2] = outputType_ == OUT_SBCS ? 0x0F : 0xD7;
    mb[3] = 0;
    set32(mb, 4, (uint32_t)t_.states.size());
    set32(mb, 8, (uint32_t)out.toUFallbacks.size());
    set32(mb, 12, codeUnitsOffset);
    set32(mb, 16, fromUTableOffset);
    set32(mb, 20, fromUResultsOffset);
    set32(mb, 24, (uint32_t)outputType_ | (extOffset << 8));
    set32(mb, 28, resultsLength);

    // Static data.
    std::vector<uint8_t> sd;
    // The static data starts with its own size. The fields add up to 81 bytes, and zeros fill the
    // rest up to 100.
    put32(sd, 100);
    for (size_t i = 0; i < 60; ++i) sd.push_back(i < t_.name.size() ? (uint8_t)t_.name[i] : 0);
    put32(sd, (uint32_t)t_.codepage);
    put8(sd, 0);  // platform: UCNV_WOB
    put8(sd, 2);  // UCNV_MBCS
    put8(sd, (uint32_t)t_.minBytes);
    put8(sd, (uint32_t)t_.maxBytes);
    for (size_t i = 0; i < 4; ++i) sd.push_back(i < t_.sub.size() ? t_.sub[i] : 0);
    put8(sd, (uint32_t)t_.sub.size());
    // Taken from the table's mappings rather than the built tables, so fallbacks that went to the
    // extension count too.
    bool toUFb = false, fromUFb = false;
    for (auto &m : t_.maps) {
        if (m.kind == 'b') toUFb = true;
        if (m.kind == 'f') fromUFb = true;
    }
    put8(sd, toUFb);
    put8(sd, fromUFb);
    put8(sd, supplementary_ ? 1 : 0);
    put8(sd, t_.sub1 >= 0 ? (uint32_t)t_.sub1 : 0);
    while (sd.size() < 100) sd.push_back(0);

    // The data header: 32 bytes, format "cnvt" 6.2.
    std::vector<uint8_t> item;
    put16(item, 32);
    item.push_back(0xda);
    item.push_back(0x27);
    // The size of the info block that starts with this field: bytes 4 to 23, up to and including
    // the data version. The zeros after it fill the header up to 32 bytes.
    put16(item, 20);
    put16(item, 0);
    item.push_back(0);  // little endian
    item.push_back(0);  // ASCII family
    item.push_back(2);  // sizeof(UChar)
    item.push_back(0);
    for (char ch : std::string("cnvt")) item.push_back((uint8_t)ch);
    item.push_back(6);
    item.push_back(2);
    item.push_back(0);
    item.push_back(0);
    for (int i = 0; i < 4; ++i) item.push_back(0);  // data version
    while (item.size() < 32) item.push_back(0);
    item.insert(item.end(), sd.begin(), sd.end());
    // The MBCS part starts at 32 + 100 = 132, a multiple of 4, so its inner alignment carries over
    // to the item.
    item.insert(item.end(), mb.begin(), mb.end());
    (void)extMaxBytes;
    return item;
}

// Writes beside the target and renames at the end, so the target name does not show a half-written
// item. The result of fclose counts as well, because buffered data may fail to reach the disk only
// then.
void writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::string tmp = path + ".tmp";
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f) fail("cannot write " + tmp);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        fail("cannot write " + tmp);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) fail("cannot rename " + tmp);
}

// Creates the folders of a path from the top down: "a/b" makes "a", then "a/b". The result of
// mkdir is ignored because a folder may exist already; if one really is missing, writeFile stops
// when it opens its file.
void makeDirs(const std::string &path) {
    std::string p;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!p.empty()) mkdir(p.c_str(), 0777);
        }
        if (i < path.size()) p += path[i];
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--all") == 0) {
        std::string folder = argv[2], root = argv[3];
        DIR *d = opendir(folder.c_str());
        if (!d) fail(folder + ": mapping tables not found");
        std::vector<std::string> names;
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            // The length test leaves out a file called just ".map", which has no table name.
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".map") == 0) names.push_back(n);
        }
        closedir(d);
        // readdir gives no fixed order. Sorting makes the sequence of work, and the table that is
        // reported first, the same in each run.
        std::sort(names.begin(), names.end());
        if (names.empty()) fail(folder + ": no mapping tables");
        std::string out = root + "/datapackage/generated";
        makeDirs(out);
        for (const std::string &n : names) {
            Table t = readTable(folder + "/" + n);
            // The item is named after the name inside the table. Requiring the same file name
            // keeps two tables of the folder from writing to one item.
            if (t.name + ".map" != n) fail(n + ": the file name is not the table's name");
            Builder b(t);
            // build() returns before the file is opened. A failing table ends the whole run, and
            // the items written before it stay in place.
            writeFile(out + "/" + t.name + ".cnv", b.build());
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: makecnv <table.map> <item.cnv>\n       makecnv --all <maps folder> <root>\n");
        // Wrong usage returns 2, which scripts can tell from the 1 of a table that failed.
        return 2;
    }
    Table t = readTable(argv[1]);
    Builder b(t);
    writeFile(argv[2], b.build());
    return 0;
}
