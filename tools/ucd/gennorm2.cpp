// gennorm2: writes the Normalizer2 data items nfc.nrm, nfkc.nrm and
// nfkc_cf.nrm (layout in normalization/norm2_layout.h) from UnicodeData.txt,
// CompositionExclusions.txt and DerivedNormalizationProps.txt (NFKC_CF).
//
//   gennorm2 <UCD folder> <output root>
//
// writes <root>/datapackage/generated/{nfc,nfkc,nfkc_cf}.nrm and nrm.txt
// (what was generated, from which version, with the sizes). It checks itself:
// Full_Composition_Exclusion computed from the rules of UAX #15 is compared
// with the derived file, and the quick-check values NFD_QC, NFC_QC, NFKD_QC,
// NFKC_QC and Full_Composition_Exclusion are re-derived from the written
// trie and compared with DerivedNormalizationProps.txt.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "normalization/norm2_layout.h"
#include "props/utrie2.h"
#include "ucdparse.h"

using ucd::cpName;
using ucd::fail;
using ucd::Line;
using namespace norm2layout;

namespace {

const uint32_t kCodePoints = 0x110000;
typedef std::vector<uint32_t> CPs;

struct Ucd {
    std::vector<uint8_t> ccc = std::vector<uint8_t>(kCodePoints, 0);
    std::vector<CPs> canon = std::vector<CPs>(kCodePoints);   // one-level canonical decomposition
    std::vector<CPs> compat = std::vector<CPs>(kCodePoints);  // one-level decomposition of any kind
    std::vector<uint8_t> excluded = std::vector<uint8_t>(kCodePoints, 0);  // CompositionExclusions.txt
    std::vector<uint8_t> fce = std::vector<uint8_t>(kCodePoints, 0);       // Full_Composition_Exclusion
    std::vector<int8_t> cf_has = std::vector<int8_t>(kCodePoints, 0);
    std::vector<CPs> cf = std::vector<CPs>(kCodePoints);
    // Derived quick checks: 0 no, 1 yes, 2 maybe, per property.
    std::map<std::string, std::vector<uint8_t>> qc;
};

bool isHangul(uint32_t c) { return c >= (uint32_t)HANGUL_BASE && c < (uint32_t)HANGUL_LIMIT; }

CPs parseCPs(const Line &line, const std::string &text) {
    CPs out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        out.push_back(ucd::parseCodePoint(line, text.substr(i, j - i)));
        i = j;
    }
    return out;
}

void readUcd(const std::string &dir, Ucd &u) {
    ucd::parse(dir, "UnicodeData.txt", [&](const Line &line) {
        if (line.missing) return;
        if (line.fields.size() < 14) fail(line, "too few fields");
        int ccc = std::atoi(line.fields[2].c_str());
        if (ccc < 0 || ccc > 255) fail(line, "bad canonical combining class");
        std::string d = line.fields[4];
        bool compatTag = false;
        if (!d.empty() && d[0] == '<') {
            size_t e = d.find('>');
            if (e == std::string::npos) fail(line, "bad decomposition tag");
            d = d.substr(e + 1);
            compatTag = true;
        }
        for (uint32_t c = line.start; c <= line.end; ++c) {
            u.ccc[c] = (uint8_t)ccc;
            if (!d.empty()) {
                if (line.start != line.end) fail(line, "decomposition on a range");
                CPs m = parseCPs(line, d);
                if (m.empty()) fail(line, "empty decomposition");
                u.compat[c] = m;
                if (!compatTag) u.canon[c] = m;
            }
        }
    });
    {
        // One code point a line, without further fields (the common reader
        // expects fields).
        std::string path = dir + "/CompositionExclusions.txt";
        FILE *f = std::fopen(path.c_str(), "r");
        if (!f) fail("cannot read " + path);
        char buf[512];
        int n = 0;
        while (std::fgets(buf, sizeof buf, f)) {
            ++n;
            std::string s(buf);
            s = s.substr(0, s.find('#'));
            size_t b = s.find_first_not_of(" \t\r\n");
            if (b == std::string::npos) continue;
            size_t e = s.find_last_not_of(" \t\r\n");
            s = s.substr(b, e - b + 1);
            char *endp = nullptr;
            unsigned long c = std::strtoul(s.c_str(), &endp, 16);
            if (*endp != 0 || c >= kCodePoints) fail("CompositionExclusions.txt:" + std::to_string(n) + ": bad line");
            u.excluded[c] = 1;
        }
        std::fclose(f);
    }
    ucd::parse(dir, "DerivedNormalizationProps.txt", [&](const Line &line) {
        if (line.missing || line.fields.empty()) return;
        const std::string &p = line.fields[0];
        if (p == "Full_Composition_Exclusion") {
            for (uint32_t c = line.start; c <= line.end; ++c) u.fce[c] = 1;
        } else if (p == "NFKC_CF") {
            if (line.fields.size() < 2) fail(line, "NFKC_CF without a value field");
            CPs m = parseCPs(line, line.fields[1]);
            for (uint32_t c = line.start; c <= line.end; ++c) {
                u.cf_has[c] = 1;
                u.cf[c] = m;
            }
        } else if (p == "NFD_QC" || p == "NFC_QC" || p == "NFKD_QC" || p == "NFKC_QC") {
            if (line.fields.size() < 2) fail(line, "quick check without a value");
            std::vector<uint8_t> &v = u.qc[p];
            if (v.empty()) v.assign(kCodePoints, 1);
            uint8_t val = line.fields[1] == "N" ? 0 : line.fields[1] == "M" ? 2 : line.fields[1] == "Y" ? 1 : 9;
            if (val == 9) fail(line, "bad quick check value");
            for (uint32_t c = line.start; c <= line.end; ++c) v[c] = val;
        }
    });
    for (const char *p : {"NFD_QC", "NFC_QC", "NFKD_QC", "NFKC_QC"})
        if (u.qc[p].empty()) fail(std::string("DerivedNormalizationProps.txt has no ") + p);
    // UAX #15 (Unicode 5.2): Full_Composition_Exclusion = the script-specific
    // and post-composition-version exclusions, singletons and non-starter
    // decompositions.
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        bool f = false;
        if (!u.canon[c].empty())
            f = u.excluded[c] || u.canon[c].size() == 1 || u.ccc[c] != 0 || u.ccc[u.canon[c][0]] != 0;
        else if (u.excluded[c])
            fail("CompositionExclusions.txt lists " + cpName(c) + ", which has no canonical decomposition");
        if (f != (u.fce[c] != 0))
            fail("DerivedNormalizationProps.txt disagrees on Full_Composition_Exclusion of " + cpName(c));
    }
}

// Full decomposition (UAX #15 D1..D3 style: recursive, then canonically ordered).
void decomposeInto(const Ucd &u, bool compat, uint32_t c, CPs &out) {
    if (isHangul(c)) {
        uint32_t s = c - HANGUL_BASE;
        out.push_back(JAMO_L_BASE + s / JAMO_VT_COUNT);
        out.push_back(JAMO_V_BASE + (s % JAMO_VT_COUNT) / JAMO_T_COUNT);
        if (s % JAMO_T_COUNT) out.push_back(JAMO_T_BASE + s % JAMO_T_COUNT);
        return;
    }
    const CPs &m = compat ? u.compat[c] : u.canon[c];
    if (m.empty()) {
        out.push_back(c);
        return;
    }
    for (uint32_t d : m) decomposeInto(u, compat, d, out);
}

void reorder(const Ucd &u, CPs &s) {
    // Canonical ordering algorithm (Unicode 5.2 section 3.11): a stable sort of
    // each run of non-starters by ccc.
    for (size_t i = 0; i < s.size();) {
        if (u.ccc[s[i]] == 0) { ++i; continue; }
        size_t j = i;
        while (j < s.size() && u.ccc[s[j]] != 0) ++j;
        std::stable_sort(s.begin() + i, s.begin() + j, [&](uint32_t a, uint32_t b) { return u.ccc[a] < u.ccc[b]; });
        i = j;
    }
}

struct Form {
    std::string name;
    std::vector<CPs> mapping = std::vector<CPs>(kCodePoints);  // full decomposition, ordered
    std::vector<uint8_t> hasMapping = std::vector<uint8_t>(kCodePoints, 0);
    std::vector<uint8_t> compYes = std::vector<uint8_t>(kCodePoints, 1);  // a mapped character that is its own NFC
};

// Primary composites: pairs (first, second) -> composite.
struct Pairs {
    std::map<uint32_t, std::map<uint32_t, uint32_t>> byFirst;
    std::vector<uint8_t> back = std::vector<uint8_t>(kCodePoints, 0);
};

Pairs primaryComposites(const Ucd &u) {
    Pairs p;
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        if (u.canon[c].size() == 2 && !u.fce[c]) {
            p.byFirst[u.canon[c][0]][u.canon[c][1]] = c;
            p.back[u.canon[c][1]] = 1;
        } else if (u.canon[c].size() > 2) {
            fail("canonical decomposition of more than two characters: " + cpName(c));
        }
    }
    return p;
}

bool isJamoL(uint32_t c) { return c - JAMO_L_BASE < (uint32_t)JAMO_L_COUNT; }
bool isJamoV(uint32_t c) { return c - JAMO_V_BASE < (uint32_t)JAMO_V_COUNT; }
bool isJamoT(uint32_t c) { return c - JAMO_T_BASE - 1 < (uint32_t)(JAMO_T_COUNT - 1); }

// Canonical composition (UAX #15 D3/D4) of a decomposed, ordered string.
CPs compose(const Ucd &u, const Pairs &p, CPs s) {
    if (s.empty()) return s;
    CPs out;
    int starter = -1;
    int prevCC = 0;
    for (uint32_t c : s) {
        int cc = u.ccc[c];
        if (starter >= 0 && (prevCC == 0 || prevCC < cc)) {
            uint32_t st = out[starter];
            bool adjacent = (size_t)starter == out.size() - 1;
            if (adjacent && isJamoL(st) && isJamoV(c)) {
                out[starter] = HANGUL_BASE + ((st - JAMO_L_BASE) * JAMO_V_COUNT + (c - JAMO_V_BASE)) * JAMO_T_COUNT;
                continue;
            }
            if (adjacent && isHangul(st) && (st - HANGUL_BASE) % JAMO_T_COUNT == 0 && isJamoT(c)) {
                out[starter] = st + (c - JAMO_T_BASE);
                continue;
            }
            auto f = p.byFirst.find(st);
            if (f != p.byFirst.end()) {
                auto g = f->second.find(c);
                if (g != f->second.end()) {
                    out[starter] = g->second;
                    continue;
                }
            }
        }
        if (cc == 0) {
            starter = (int)out.size();
            prevCC = 0;
        } else {
            prevCC = cc;
        }
        out.push_back(c);
        if (cc == 0) prevCC = 0;
    }
    return out;
}

void buildForms(const Ucd &u, const Pairs &p, Form &nfc, Form &nfkc, Form &cf) {
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        if (isHangul(c)) continue;  // algorithmic
        if (!u.canon[c].empty()) {
            CPs d;
            decomposeInto(u, false, c, d);
            reorder(u, d);
            nfc.mapping[c] = d;
            nfc.hasMapping[c] = 1;
            nfc.compYes[c] = !u.fce[c];
        }
        if (!u.compat[c].empty()) {
            CPs d;
            decomposeInto(u, true, c, d);
            reorder(u, d);
            nfkc.mapping[c] = d;
            nfkc.hasMapping[c] = 1;
            nfkc.compYes[c] = !u.canon[c].empty() && !u.fce[c];
        }
        if (u.cf_has[c]) {
            // NFKC_CF(c) is in NFKC; its canonical decomposition is what the
            // composition algorithm recomposes.
            CPs d;
            for (uint32_t x : u.cf[c]) decomposeInto(u, false, x, d);
            reorder(u, d);
            cf.mapping[c] = d;
            cf.hasMapping[c] = 1;
            cf.compYes[c] = 0;
        } else if (!u.canon[c].empty()) {
            cf.mapping[c] = nfc.mapping[c];
            cf.hasMapping[c] = 1;
            cf.compYes[c] = !u.fce[c];
        }
    }
    // A mapped character is composition-yes exactly when its decomposition
    // composes back to it (NFC_QC/NFKC_QC Yes).
    for (Form *f : {&nfc, &nfkc, &cf})
        for (uint32_t c = 0; c < kCodePoints; ++c)
            if (f->hasMapping[c]) {
                CPs back = compose(u, p, f->mapping[c]);
                f->compYes[c] = back.size() == 1 && back[0] == c;
            }
}

void put16(std::vector<uint8_t> &b, uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); }
void put32(std::vector<uint8_t> &b, uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF); }

void appendUtf16(std::vector<uint16_t> &out, uint32_t c) {
    if (c < 0x10000) out.push_back((uint16_t)c);
    else {
        out.push_back((uint16_t)(0xD7C0 + (c >> 10)));
        out.push_back((uint16_t)(0xDC00 | (c & 0x3FF)));
    }
}

// A compositions list: (trail, composite | forward bit) sorted by trail.
void writeList(std::vector<uint16_t> &out, const std::map<uint32_t, uint32_t> &list, const std::vector<uint8_t> &fwd) {
    size_t n = 0;
    for (auto &e : list) {
        uint32_t t = e.first;
        uint32_t value = (e.second << 1) | (fwd[e.second] ? 1 : 0);
        uint16_t last = (++n == list.size()) ? COMP_1_LAST_TUPLE : 0;
        if (t < COMP_1_TRAIL_LIMIT) {
            if (value <= 0xFFFF) {
                out.push_back((uint16_t)(last | (t << 1)));
                out.push_back((uint16_t)value);
            } else {
                out.push_back((uint16_t)(last | (t << 1) | COMP_1_TRIPLE));
                out.push_back((uint16_t)(value >> 16));
                out.push_back((uint16_t)value);
            }
        } else {
            out.push_back((uint16_t)(last | (COMP_1_TRAIL_LIMIT + ((t >> COMP_1_TRAIL_SHIFT) & ~1u)) | COMP_1_TRIPLE));
            out.push_back((uint16_t)(((t << COMP_2_TRAIL_SHIFT) & COMP_2_TRAIL_MASK) | (value >> 16)));
            out.push_back((uint16_t)value);
        }
    }
}

struct Item {
    std::vector<uint8_t> bytes;
    int32_t indexes[IX_COUNT] = {};
    size_t trieSize = 0, extraUnits = 0;
};

Item buildItem(const Ucd &u, const Pairs &p, const Form &f, const uint8_t dataVersion[4]) {
    std::vector<uint8_t> fwd(kCodePoints, 0);
    for (auto &e : p.byFirst) fwd[e.first] = 1;
    std::vector<uint16_t> norm16(kCodePoints, 0);

    // Maybe-yes lists first (their offsets are relative to the start).
    std::vector<uint16_t> maybeYes, extra;
    std::vector<uint32_t> maybeYesOffset(kCodePoints, 0xFFFFFFFF);
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        if (!f.hasMapping[c] && p.back[c] && fwd[c]) {
            if (u.ccc[c] != 0) fail(cpName(c) + " combines in both directions but has ccc " + std::to_string(u.ccc[c]));
            maybeYesOffset[c] = (uint32_t)maybeYes.size();
            writeList(maybeYes, p.byFirst.at(c), fwd);
        }
    }
    // Extra data, in order: a unit no value refers to, the yes-yes lists,
    // the Hangul placeholder (minYesNo), yes-no records, no-no records.
    extra.push_back(0);
    std::vector<uint32_t> off(kCodePoints, 0);
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        if (f.hasMapping[c] || p.back[c] || isHangul(c)) continue;
        if (isJamoL(c)) {
            // Jamo L combines forward algorithmically; its list is a single
            // terminal entry that matches no trail character, so that a
            // lookup after an intervening mark finds nothing.
            off[c] = (uint32_t)extra.size();
            extra.push_back(COMP_1_LAST_TUPLE | COMP_1_TRAIL_MASK);
            extra.push_back(0);
        } else if (fwd[c]) {
            if (u.ccc[c] != 0) fail(cpName(c) + " combines forward but has ccc " + std::to_string(u.ccc[c]));
            off[c] = (uint32_t)extra.size();
            writeList(extra, p.byFirst.at(c), fwd);
        }
    }
    const uint32_t minYesNo = (uint32_t)extra.size();
    extra.push_back(0);  // what the Hangul value would refer to

    auto writeRecord = [&](uint32_t c, bool withList) {
        const CPs &m = f.mapping[c];
        std::vector<uint16_t> units;
        for (uint32_t x : m) appendUtf16(units, x);
        if (units.size() > MAPPING_LENGTH_MASK) fail("mapping of " + cpName(c) + " is too long");
        uint8_t lccc = m.empty() ? 0 : u.ccc[m.front()];
        uint8_t tccc = m.empty() ? 0 : u.ccc[m.back()];
        uint16_t first = (uint16_t)(units.size() | (tccc << 8));
        // No composition boundary after c when a following character may
        // interact with its composed mapping: a trailing mark, or a last
        // starter that combines forward.
        CPs composed = compose(u, p, m);
        bool noBoundaryAfter = composed.empty() || tccc != 0;
        if (!composed.empty()) {
            uint32_t last = composed.back();
            if (u.ccc[last] != 0 || fwd[last] || isJamoL(last) ||
                (isHangul(last) && (last - HANGUL_BASE) % JAMO_T_COUNT == 0))
                noBoundaryAfter = true;
        }
        if (noBoundaryAfter) first |= MAPPING_NO_COMP_BOUNDARY_AFTER;
        if (withList) first |= MAPPING_PLUS_COMPOSITION_LIST;
        bool word = lccc != 0 || u.ccc[c] != 0;
        if (word) first |= MAPPING_HAS_CCC_LCCC_WORD;
        extra.push_back(first);
        if (word) extra.push_back((uint16_t)((lccc << 8) | u.ccc[c]));
        extra.insert(extra.end(), units.begin(), units.end());
        if (withList) writeList(extra, p.byFirst.at(c), fwd);
    };
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        if (!f.hasMapping[c] || !f.compYes[c]) continue;
        if (u.ccc[c] != 0) fail(cpName(c) + " is a composite with ccc " + std::to_string(u.ccc[c]));
        if (p.back[c]) fail(cpName(c) + " has a decomposition and combines backward");
        off[c] = (uint32_t)extra.size();
        writeRecord(c, fwd[c] != 0);
    }
    const uint32_t minNoNo = (uint32_t)extra.size();
    std::vector<uint8_t> algorithmic(kCodePoints, 0);
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        // A no-no character never occurs in decomposed text, so its
        // combining backward (U+0345 in NFKC_Casefold) does not matter.
        if (!f.hasMapping[c] || f.compYes[c]) continue;
        const CPs &m = f.mapping[c];
        if (m.size() == 1 && u.ccc[c] == 0 && (int64_t)m[0] - c >= -MAX_DELTA && (int64_t)m[0] - c <= MAX_DELTA) {
            algorithmic[c] = 1;
            continue;
        }
        off[c] = (uint32_t)extra.size();
        writeRecord(c, false);
    }
    const uint32_t noNoEnd = (uint32_t)extra.size();
    const uint32_t minMaybeYes = MIN_NORMAL_MAYBE_YES - (uint32_t)maybeYes.size();
    const uint32_t limitNoNo = minMaybeYes - 2 * MAX_DELTA - 1;
    if (noNoEnd > limitNoNo) fail(f.name + ": the extra data does not fit below the algorithmic values");

    for (uint32_t c = 0; c < kCodePoints; ++c) {
        uint16_t v = 0;
        if (isHangul(c)) v = (uint16_t)minYesNo;
        else if (f.hasMapping[c]) {
            if (algorithmic[c]) v = (uint16_t)(minMaybeYes - MAX_DELTA - 1 + ((int32_t)f.mapping[c][0] - (int32_t)c));
            else v = (uint16_t)off[c];
        } else if (isJamoV(c) || isJamoT(c)) v = JAMO_VT;
        else if (p.back[c]) {
            if (fwd[c]) v = (uint16_t)(minMaybeYes + maybeYesOffset[c]);
            else v = (uint16_t)(MIN_NORMAL_MAYBE_YES | u.ccc[c]);
        } else if (u.ccc[c] != 0) v = (uint16_t)(JAMO_VT | u.ccc[c]);
        else if (fwd[c] || isJamoL(c)) v = (uint16_t)off[c];
        if (v == 0 && (fwd[c] || isJamoL(c))) fail("no list for " + cpName(c));
        norm16[c] = v;
    }
    // Hangul V/T with ccc: none exist; Jamo must have ccc 0.
    for (uint32_t c = 0x1100; c < 0x1200; ++c)
        if ((isJamoL(c) || isJamoV(c) || isJamoT(c)) && (u.ccc[c] != 0 || f.hasMapping[c])) fail("unexpected Jamo " + cpName(c));

    uint32_t minDecompNoCP = kCodePoints, minCompNoMaybeCP = kCodePoints;
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        uint16_t v = norm16[c];
        bool decompYesZeroCC = v < minYesNo || v == MIN_NORMAL_MAYBE_YES || v == JAMO_VT || (v >= minMaybeYes && v < MIN_NORMAL_MAYBE_YES);
        if (!decompYesZeroCC && c < minDecompNoCP) minDecompNoCP = c;
        if (v >= minNoNo && c < minCompNoMaybeCP) minCompNoMaybeCP = c;
    }
    if (minDecompNoCP > 0xFFFF || minCompNoMaybeCP > 0xFFFF) fail("thresholds outside the BMP");

    UErrorCode e = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0, 0, &e);
    for (uint32_t c = 0; c < kCodePoints && U_SUCCESS(e); ++c)
        if (norm16[c] != 0) utrie2_set32(trie, (UChar32)c, norm16[c], &e);
    // A lead surrogate code unit gets a value that no skip loop passes over
    // when any of its 1024 supplementary code points is not inert, so that
    // the loops look up the whole code point.
    for (uint32_t lead = 0xD800; lead < 0xDC00 && U_SUCCESS(e); ++lead) {
        uint32_t base = 0x10000 + ((lead - 0xD800) << 10);
        bool any = false;
        for (uint32_t c = base; c < base + 0x400; ++c) any |= norm16[c] != 0;
        if (any) utrie2_set32ForLeadSurrogateCodeUnit(trie, (UChar32)lead, MIN_YES_YES_WITH_CC, &e);
    }
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &e);
    if (U_FAILURE(e)) fail(f.name + ": trie error " + std::to_string(e));
    int32_t trieSize = utrie2_serialize(trie, nullptr, 0, &e);
    if (e == U_BUFFER_OVERFLOW_ERROR) e = U_ZERO_ERROR;
    std::vector<uint8_t> trieBytes((size_t)trieSize);
    utrie2_serialize(trie, trieBytes.data(), trieSize, &e);
    utrie2_close(trie);
    if (U_FAILURE(e)) fail(f.name + ": trie serialization error");
    while (trieBytes.size() % 4) trieBytes.push_back(0);

    Item item;
    int32_t *ix = item.indexes;
    ix[IX_NORM_TRIE_OFFSET] = IX_COUNT * 4;
    ix[IX_EXTRA_DATA_OFFSET] = ix[IX_NORM_TRIE_OFFSET] + (int32_t)trieBytes.size();
    size_t extraUnits = maybeYes.size() + extra.size();
    int32_t end = ix[IX_EXTRA_DATA_OFFSET] + (int32_t)(2 * extraUnits);
    for (int i = IX_RESERVED2_OFFSET; i <= IX_TOTAL_SIZE; ++i) ix[i] = end;
    ix[IX_MIN_DECOMP_NO_CP] = (int32_t)minDecompNoCP;
    ix[IX_MIN_COMP_NO_MAYBE_CP] = (int32_t)minCompNoMaybeCP;
    ix[IX_MIN_YES_NO] = (int32_t)minYesNo;
    ix[IX_MIN_NO_NO] = (int32_t)minNoNo;
    ix[IX_LIMIT_NO_NO] = (int32_t)limitNoNo;
    ix[IX_MIN_MAYBE_YES] = (int32_t)minMaybeYes;
    item.trieSize = trieBytes.size();
    item.extraUnits = extraUnits;

    std::vector<uint8_t> &b = item.bytes;
    put16(b, 32);  // header size
    b.push_back(0xda); b.push_back(0x27);
    put16(b, 20); put16(b, 0);
    b.push_back(0); b.push_back(0); b.push_back(2); b.push_back(0);
    for (char ch : std::string("Nrm2")) b.push_back((uint8_t)ch);
    b.push_back(1); b.push_back(0); b.push_back(0); b.push_back(0);
    for (int i = 0; i < 4; ++i) b.push_back(dataVersion[i]);
    while (b.size() < 32) b.push_back(0);
    for (int i = 0; i < IX_COUNT; ++i) put32(b, (uint32_t)ix[i]);
    b.insert(b.end(), trieBytes.begin(), trieBytes.end());
    for (uint16_t x : maybeYes) put16(b, x);
    for (uint16_t x : extra) put16(b, x);
    return item;
}

// Re-derives the quick-check values from the written item.
void selfCheck(const Ucd &u, const Item &item, const std::string &name) {
    const uint8_t *body = item.bytes.data() + 32;
    const int32_t *ix = item.indexes;
    UErrorCode e = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_openFromSerialized(UTRIE2_16_VALUE_BITS, body + ix[0], ix[1] - ix[0], nullptr, &e);
    if (U_FAILURE(e)) fail(name + ": the written trie does not load");
    const uint32_t minYesNo = ix[IX_MIN_YES_NO], minNoNo = ix[IX_MIN_NO_NO], minMaybeYes = ix[IX_MIN_MAYBE_YES];
    const std::vector<uint8_t> *dqc = nullptr, *cqc = nullptr;
    if (name == "nfc") { dqc = &u.qc.at("NFD_QC"); cqc = &u.qc.at("NFC_QC"); }
    if (name == "nfkc") { dqc = &u.qc.at("NFKD_QC"); cqc = &u.qc.at("NFKC_QC"); }
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        uint32_t v = UTRIE2_GET16(trie, (UChar32)c);
        bool dYes = v < minYesNo || v >= minMaybeYes;
        uint8_t cq = (v < minNoNo || v > JAMO_VT) ? 1 : v < minMaybeYes ? 0 : 2;
        uint8_t ccc = v >= MIN_NORMAL_MAYBE_YES ? (uint8_t)v : 0;
        if (v >= MIN_NORMAL_MAYBE_YES && ccc != u.ccc[c]) fail(name + ": ccc of " + cpName(c) + " differs");
        if (dqc && (*dqc)[c] != (dYes ? 1 : 0)) fail(name + ": decomposition quick check of " + cpName(c) + " disagrees with DerivedNormalizationProps.txt");
        if (cqc && (*cqc)[c] != cq) fail(name + ": composition quick check of " + cpName(c) + " disagrees with DerivedNormalizationProps.txt");
        if (name == "nfc" && ((!dYes && cq == 0) != (u.fce[c] != 0)))
            fail(name + ": Full_Composition_Exclusion of " + cpName(c) + " re-derived differently");
        if (name == "nfkc_cf" && !isHangul(c) && dYes != (!u.cf_has[c] && u.canon[c].empty()))
            fail(name + ": decomposition of " + cpName(c) + " disagrees with NFKC_CF");
    }
    utrie2_close(trie);
}

void writeFile(const std::string &path, const void *data, size_t n) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, n, f) != n || std::fclose(f) != 0) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gennorm2 <UCD 5.2.0 folder> <output root>\n");
        return 2;
    }
    const std::string dir = argv[1], root = argv[2];
    ucd::requireFiles(dir, {"UnicodeData.txt", "CompositionExclusions.txt", "DerivedNormalizationProps.txt"});
    std::string version = ucd::fileVersion(dir, "DerivedNormalizationProps.txt");
    if (ucd::fileVersion(dir, "CompositionExclusions.txt") != version)
        fail("CompositionExclusions.txt and DerivedNormalizationProps.txt are of different versions");
    uint8_t dv[4] = {0, 0, 0, 0};
    {
        unsigned a = 0, b = 0, c = 0;
        if (std::sscanf(version.c_str(), "%u.%u.%u", &a, &b, &c) != 3) fail("bad version " + version);
        dv[0] = (uint8_t)a; dv[1] = (uint8_t)b; dv[2] = (uint8_t)c;
    }
    Ucd u;
    readUcd(dir, u);
    Pairs p = primaryComposites(u);
    Form nfc, nfkc, cf;
    nfc.name = "nfc"; nfkc.name = "nfkc"; cf.name = "nfkc_cf";
    buildForms(u, p, nfc, nfkc, cf);
    const std::string out = root + "/datapackage/generated";
    ucd::makeDirs(out);
    std::string info = "# Generated by tools/ucd/gennorm2.cpp from the Unicode " + version +
                       " UnicodeData.txt, CompositionExclusions.txt and DerivedNormalizationProps.txt;\n"
                       "# do not edit. Rerun: cmake --build --preset release --target regen\n";
    for (Form *f : {&nfc, &nfkc, &cf}) {
        Item item = buildItem(u, p, *f, dv);
        selfCheck(u, item, f->name);
        writeFile(out + "/" + f->name + ".nrm", item.bytes.data(), item.bytes.size());
        char line[256];
        std::snprintf(line, sizeof line, "%s.nrm: %zu bytes; trie %zu bytes, extra data %zu units; minYesNo %d minNoNo %d limitNoNo %d minMaybeYes %d\n",
                      f->name.c_str(), item.bytes.size(), item.trieSize, item.extraUnits, item.indexes[IX_MIN_YES_NO],
                      item.indexes[IX_MIN_NO_NO], item.indexes[IX_LIMIT_NO_NO], item.indexes[IX_MIN_MAYBE_YES]);
        info += line;
    }
    writeFile(out + "/nrm.txt", info.data(), info.size());
    return 0;
}
