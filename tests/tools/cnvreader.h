// An independent reader of converter table items (.cnv), for the tests of
// tools/makecnv: header, static data, state table, code units, to-Unicode
// fallbacks, from-Unicode stages with round-trip flags, the fast indexes
// of the UTF-8-friendly layout and the extension data, each read as the
// item layout of tools/makecnv/README.md describes, with no code shared
// with the tool.
#ifndef QELTEST_CNVREADER_H
#define QELTEST_CNVREADER_H

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qeltest {
namespace cnvreader {


// Reads a converter item straight from its bytes, with all numbers taken as little-endian.
// Cnv::load checks the headers and records the offsets that the other methods build on, so it must
// succeed before they are called. Base lookups go through decode and fromU, and extension lookups
// through extToU and extFromUAll; the caller combines the two by asking the extension when the
// base has no mapping. initialStates supplies the states from which decoding can begin. Reads
// through rd16 and rd32 use at(), so an offset beyond the item throws instead of reading past its
// end.
inline uint32_t rd32(const std::string &b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | (uint8_t)b.at(at + (size_t)i);
    return v;
}
inline uint16_t rd16(const std::string &b, size_t at) {
    return (uint16_t)((uint8_t)b.at(at) | ((uint8_t)b.at(at + 1) << 8));
}


// One decoded mapping: code points and whether it is a round trip.
struct Result {
    std::vector<uint32_t> cps;
    bool roundTrip;
    // The flag is compared too, so the right code point with the wrong direction is still a
    // difference.
    bool operator==(const Result &o) const { return cps == o.cps && roundTrip == o.roundTrip; }
};

class Cnv {
public:
    std::string err;
    std::string b;       // whole item
    size_t mbcs = 0;     // start of the MBCS header
    // These offsets count bytes from mbcs, not from the start of the item.
    uint32_t stateCount = 0, fbCount = 0, codeUnitsOff = 0, fromUTableOff = 0, resultsOff = 0, resultsLen = 0;
    uint32_t outputType = 0, extOff = 0;
    uint8_t version[4] = {};
    uint8_t unicodeFlags = 0, minBytes = 0, maxBytes = 0, substLen = 0, sub1 = 0;
    std::string name;

    bool load(const std::string &bytes) {
        b = bytes;
        // The data header, static data and MBCS header take 164 bytes together, so the
        // fixed-position reads below stay inside the item.
        if (b.size() < 32 + 100 + 32) return fail("too short");
        if (rd16(b, 0) != 32 || (uint8_t)b[2] != 0xda || (uint8_t)b[3] != 0x27) return fail("no data header");
        if (b.compare(12, 4, "cnvt") != 0 || b[16] != 6 || b[17] < 2) return fail("not cnvt 6.2");
        if (b[8] != 0 || b[9] != 0 || b[10] != 2) return fail("not little-endian ASCII");
        size_t sd = 32;
        if (rd32(b, sd) != 100) return fail("static size");
        name = std::string(b.c_str() + sd + 4);
        if ((int8_t)b[sd + 69] != 2) return fail("converter type not MBCS");
        minBytes = (uint8_t)b[sd + 70];
        maxBytes = (uint8_t)b[sd + 71];
        substLen = (uint8_t)b[sd + 76];
        unicodeFlags = (uint8_t)b[sd + 79];
        sub1 = (uint8_t)b[sd + 80];
        for (size_t i = 81; i < 100; ++i)
            if (b[sd + i] != 0) return fail("reserved bytes not zero");
        mbcs = sd + 100;
        std::memcpy(version, b.data() + mbcs, 4);
        if (version[0] != 4 || version[1] < 3) return fail("MBCS version");
        stateCount = rd32(b, mbcs + 4);
        fbCount = rd32(b, mbcs + 8);
        codeUnitsOff = rd32(b, mbcs + 12);
        fromUTableOff = rd32(b, mbcs + 16);
        resultsOff = rd32(b, mbcs + 20);
        // One word holds two fields: the output type in its low byte and the extension offset in
        // the upper 24 bits. 0x00123401 would give type 1 and offset 0x1234.
        outputType = rd32(b, mbcs + 24) & 0xFF;
        extOff = rd32(b, mbcs + 24) >> 8;
        resultsLen = rd32(b, mbcs + 28);
        // Each state has 256 four-byte entries and each fallback takes eight bytes. Three states
        // and one fallback end at 32 + 3072 + 8 = 3112. The size_t casts keep large counts from
        // wrapping in 32 bits.
        size_t afterStates = 32 + (size_t)stateCount * 1024 + (size_t)fbCount * 8;
        // A state number has seven bits in an entry, hence the limit of 128.
        if (stateCount == 0 || stateCount > 128 || afterStates > codeUnitsOff || codeUnitsOff > fromUTableOff ||
            fromUTableOff > resultsOff || mbcs + resultsOff + resultsLen > b.size())
            return fail("offsets out of order");
        if (outputType != 0 && outputType != 1 && outputType != 2 && outputType != 3 && outputType != 12)
            return fail("output type");
        // An extension offset of 0 means there is none. Otherwise the 128-byte index must fit
        // before its word 31 is read, and the length in that word must end exactly at the end of
        // the item.
        if (extOff && (extOff % 4 || mbcs + extOff + 128 > b.size() ||
                       mbcs + extOff + rd32(b, mbcs + extOff + 31 * 4) != b.size()))
            return fail("extension placement");
        return true;
    }
    bool fail(const std::string &m) {
        err = m;
        return false;
    }
    uint32_t state(uint32_t s, uint8_t byte) const { return rd32(b, mbcs + 32 + (s * 256 + byte) * 4); }
    uint16_t unit(uint32_t i) const { return rd16(b, mbcs + codeUnitsOff + i * 2); }
    uint32_t stage1Len() const { return (unicodeFlags & 1) ? 0x440 : 0x40; }

    // Decodes one character from an initial state: 1 mapped (res set),
    // 0 unassigned, -1 illegal or not exactly one character.
    int decode(uint32_t initial, const std::vector<uint8_t> &bytes, Result &res) const {
        // offset sums the low 24 bits of the non-final entries. The final entry adds its own
        // value, and the total is the index of a code unit.
        uint32_t s = initial, offset = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            uint32_t e = state(s, bytes[i]);
            bool last = i + 1 == bytes.size();
            if (!(e & 0x80000000u)) {
                if (last) return -1;
                offset += e & 0xFFFFFF;
                s = (e >> 24) & 0x7F;
                continue;
            }
            // A final entry before the last byte means the input holds more than one character.
            if (!last) return -1;
            uint32_t action = (e >> 20) & 0xF, value = e & 0xFFFFF;
            switch (action) {
            case 0: res = {{value & 0xFFFF}, true}; return 1;
            // Adding 0x10000 lets the 20-bit value reach every supplementary code point: 0x10000
            // stands for U+20000.
            case 1: res = {{value + 0x10000}, true}; return 1;
            case 2: res = {{value & 0xFFFF}, false}; return 1;
            case 3: res = {{value + 0x10000}, false}; return 1;
            case 4: {
                uint32_t i4 = offset + value;
                uint16_t u = unit(i4);
                // FFFF marks an illegal sequence. FFFE means no round trip, so the fallback list
                // decides between a fallback and unassigned.
                if (u < 0xFFFE) { res = {{u}, true}; return 1; }
                if (u == 0xFFFF) return -1;
                // Binary search of the fallbacks by offset.
                uint32_t lo = 0, hi = fbCount;
                // Needs the fallbacks sorted by offset. The range is half open, so an empty list
                // falls through to unassigned.
                while (lo < hi) {
                    uint32_t mid = (lo + hi) / 2;
                    uint32_t o = rd32(b, mbcs + 32 + stateCount * 1024 + mid * 8);
                    if (o == i4) { res = {{rd32(b, mbcs + 32 + stateCount * 1024 + mid * 8 + 4)}, false}; return 1; }
                    if (o < i4) lo = mid + 1; else hi = mid;
                }
                return 0;
            }
            case 5: {
                uint32_t i5 = offset + value;
                uint16_t u = unit(i5);
                if (u < 0xD800) { res = {{u}, true}; return 1; }
                if (u <= 0xDFFF) {
                    // Bit 0x400 of the lead marks a fallback and is masked off here. A stored DC40
                    // DC01 gives lead D840, hence U+20001 as a fallback; D840 DC01 would be the
                    // round trip.
                    uint32_t lead = u & 0xDBFF, trail = unit(i5 + 1);
                    res = {{0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00)}, u < 0xDC00};
                    return 1;
                }
                // A BMP code point from D800 up cannot stand in the unit itself, as those values
                // have other meanings. E000 or E001 announces it in the next unit, as round trip
                // or fallback.
                if (u == 0xE000 || u == 0xE001) { res = {{unit(i5 + 1)}, u == 0xE000}; return 1; }
                if (u == 0xFFFF) return -1;
                return 0;
            }
            case 6: return 0;
            default: return -1;
            }
        }
        // Reached only for an empty sequence.
        return -1;
    }

    // Base from-Unicode lookup: 1 round trip, 2 fallback, 0 none; bytes out.
    int fromU(uint32_t c, std::vector<uint8_t> &out) const {
        // Without flag bit 0, stage 1 covers only the BMP, and a larger code point would index
        // beyond it.
        if (c > 0xFFFF && !(unicodeFlags & 1)) return 0;
        size_t t = mbcs + fromUTableOff;
        uint16_t s1 = rd16(b, t + (c >> 10) * 2);
        uint32_t v;
        bool rt;
        if (outputType == 0) {
            uint16_t s2 = rd16(b, t + ((size_t)s1 + ((c >> 4) & 0x3F)) * 2);
            uint16_t r = rd16(b, mbcs + resultsOff + ((size_t)s2 + (c & 0xF)) * 2);
            // The low byte is the output and the bits above it give the kind. 0x0F41 is a round
            // trip to 41, values from 0x800 to 0xEFF are fallbacks, and lower ones mean no
            // mapping.
            if (r < 0x800) return 0;
            out = {(uint8_t)r};
            return r >= 0xF00 ? 1 : 2;
        }
        uint32_t s2 = rd32(b, t + ((size_t)s1 + ((c >> 4) & 0x3F)) * 4);
        // The upper half of a stage 2 entry has one round-trip flag for each of its 16 code
        // points; U+3001 tests bit 17. The lower half is the number of a 16-element result block.
        rt = (s2 >> (16 + (c & 0xF))) & 1;
        size_t el = ((size_t)(s2 & 0xFFFF) << 4) | (c & 0xF);
        v = resultValue(el);
        // Zero without the flag is an empty slot, while zero with the flag is a genuine round trip
        // to byte 00.
        if (!rt && v == 0) return 0;
        out = valueBytes(v);
        return rt ? 1 : 2;
    }
    uint32_t resultValue(size_t el) const {
        size_t r = mbcs + resultsOff;
        // el counts elements, not bytes. Three-byte results are stored high byte first, unlike the
        // little-endian words of the other types.
        switch (outputType) {
        case 2: return ((uint32_t)(uint8_t)b.at(r + el * 3) << 16) | ((uint32_t)(uint8_t)b.at(r + el * 3 + 1) << 8) |
                       (uint8_t)b.at(r + el * 3 + 2);
        case 3: return rd32(b, r + el * 4);
        default: return rd16(b, r + el * 2);
        }
    }
    std::vector<uint8_t> valueBytes(uint32_t v) const {
        // The length follows from the size of the value, so 0x8140 becomes 81 40 and 0 becomes the
        // single byte 00.
        if (v <= 0xFF) return {(uint8_t)v};
        if (v <= 0xFFFF) return {(uint8_t)(v >> 8), (uint8_t)v};
        if (v <= 0xFFFFFF) return {(uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
        return {(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
    }

    // Extension data.
    uint32_t ix(int i) const { return rd32(b, mbcs + extOff + (size_t)i * 4); }
    uint32_t x32(uint32_t off, uint32_t i) const { return rd32(b, mbcs + extOff + off + (size_t)i * 4); }
    uint16_t x16(uint32_t off, uint32_t i) const { return rd16(b, mbcs + extOff + off + (size_t)i * 2); }

    // Exact to-Unicode match of all the bytes: true with the result.
    bool extToU(const std::vector<uint8_t> &bytes, Result &res) const {
        if (!extOff || ix(2) == 0) return false;
        uint32_t sec = 0, value = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // A section starts with a word that has the entry count in its top byte and, below it,
            // the value for the bytes matched so far. Each entry then pairs one byte with a 24-bit
            // value.
            uint32_t header = x32(ix(1), sec), count = header >> 24;
            value = 0;
            for (uint32_t k = 1; k <= count; ++k) {
                uint32_t e = x32(ix(1), sec + k);
                if ((e >> 24) == bytes[i]) { value = e & 0xFFFFFF; break; }
            }
            if (value == 0) return false;
            // Values below 0x1F0000 are the index of a further section. If the input ends there,
            // the header of that section supplies the result, and 0 means the bytes are only a
            // prefix.
            bool partial = value < 0x1F0000;
            if (partial) {
                sec = value;
                if (i + 1 == bytes.size()) value = x32(ix(1), sec) & 0xFFFFFF;
                else continue;
                if (value == 0) return false;
            } else if (i + 1 != bytes.size()) {
                return false;
            }
        }
        bool rt = value & 0x800000;
        value &= ~0x800000u;
        // A single code point is stored with 0x1F0000 added, so U+00A6 is 0x1F00A6 and U+10FFFF is
        // 0x2FFFFF, the upper limit.
        if (value <= 0x2FFFFF) {
            res = {{value - 0x1F0000}, rt};
        } else {
            // Longer results hold the count of 16-bit units plus 12 above an 18-bit index. Two
            // units give 14 << 18, or 0x380000, plus the index.
            uint32_t idx = value & 0x3FFFF, len = (value >> 18) - 12;
            std::vector<uint32_t> cps;
            for (uint32_t k = 0; k < len; ++k) {
                uint32_t u = x16(ix(3), idx + k);
                if (u >= 0xD800 && u < 0xDC00) {
                    // The extra step of k consumes the trail surrogate, since len counts units and
                    // not code points.
                    u = 0x10000 + ((u - 0xD800) << 10) + (x16(ix(3), idx + ++k) - 0xDC00);
                }
                cps.push_back(u);
            }
            res = {cps, rt};
        }
        return true;
    }
    // The trie value of the first code point.
    uint32_t extFirst(uint32_t c) const {
        if (!extOff || (c >> 10) >= ix(11)) return 0;
        uint16_t i1 = x16(ix(10), c >> 10);
        uint16_t i2 = x16(ix(10), i1 + ((c >> 4) & 0x3F));
        // Stage 2 entries count in steps of four, so they are shifted before the low four bits of
        // c are added.
        uint16_t i3 = x16(ix(13), ((uint32_t)i2 << 2) + (c & 0xF));
        return x32(ix(15), i3);
    }
    // Every from-Unicode extension mapping: (code points) -> value.
    void extFromUAll(std::map<std::vector<uint32_t>, uint32_t> &out) const {
        if (!extOff) return;
        for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
            uint32_t v = extFirst(c);
            if (!v) continue;
            std::vector<uint16_t> units;
            walkFromU(c, v, units, out);
        }
    }
    void walkFromU(uint32_t c, uint32_t v, std::vector<uint16_t> &units,
                   std::map<std::vector<uint32_t>, uint32_t> &out) const {
        // Rebuilds the full string from the first code point and the units on the current path,
        // joining surrogate pairs.
        auto key = [&]() {
            std::vector<uint32_t> cps{c};
            for (size_t i = 0; i < units.size(); ++i) {
                uint32_t u = units[i];
                if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size()) u = 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00);
                cps.push_back(u);
            }
            return cps;
        };
        // A nonzero top byte marks a finished mapping. Otherwise v is the index of a section with
        // longer matches.
        if (v >> 24) {
            out[key()] = v;
            return;
        }
        // Units and values lie in parallel arrays. Slot v holds the count and the section's
        // default, which is the mapping of the string so far. For U+0041 the default could be
        // 0x81000041, with U+030A in the next slot leading to 0x82008150.
        uint32_t count = x16(ix(5), v), def = x32(ix(6), v);
        if (def) out[key()] = def;
        for (uint32_t k = 1; k <= count; ++k) {
            units.push_back(x16(ix(5), v + k));
            walkFromU(c, x32(ix(6), v + k), units, out);
            units.pop_back();
        }
    }
};

inline std::vector<uint32_t> initialStates(const Cnv &cnv) {
    // Decoding starts in state 0 or in a state that a final entry returns to. With shift bytes
    // that select states 0 and 1, a state 2 reached only by lead bytes is left out.
    std::set<uint32_t> s{0};
    for (uint32_t st = 0; st < cnv.stateCount; ++st)
        for (int byte = 0; byte < 256; ++byte) {
            uint32_t e = cnv.state(st, (uint8_t)byte);
            if (e & 0x80000000u) s.insert((e >> 24) & 0x7F);
        }
    return {s.begin(), s.end()};
}

}  // namespace cnvreader
}  // namespace qeltest

#endif
