// genucase: writes props/generated/ucase_props_data.h, the built-in case
// property data (case type, Case_Sensitive, dot type, Case_Ignorable, the
// simple and full case mappings and foldings, the case closure and the
// reverse folding table) from the Unicode Character Database 5.2.0, in the
// layout of props/ucase_props_layout.h.
//
//   genucase <UCD folder> <output root>
//
// Primary sources: UnicodeData.txt (general category, combining class,
// simple mappings), SpecialCasing.txt (full mappings; its conditional lines
// are the language and context rules that props/ucase.cpp implements in
// code, and must be exactly those), CaseFolding.txt (C+S simple, C+F full
// folding; the T lines are the Turkic I handling in code), PropList.txt
// (Other_Lowercase, Other_Uppercase, Soft_Dotted) and
// auxiliary/WordBreakProperty.txt (MidLetter and MidNumLet for
// Case_Ignorable). Lowercase, Uppercase, Cased and Case_Ignorable are
// cross-checked against DerivedCoreProperties.txt. Any disagreement, value
// too wide for its field or record that does not read back as written stops
// the tool. The output depends only on the inputs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "props/ucase_props_layout.h"
#include "props/utrie2.h"
#include "props/utrie2_writer.h"
#include "qel/utypes.h"
#include "genutil.h"
#include "ucdparse.h"

using ucd::cpName;
using ucd::fail;
using ucd::Line;
namespace L = ucase_layout;

namespace {

const uint32_t kCodePoints = 0x110000;
typedef std::vector<uint32_t> CpString;  // a sequence of code points


CpString parseSequence(const Line &line, const std::string &text) {
    CpString out;
    size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && text[p] == ' ') ++p;
        size_t q = p;
        while (q < text.size() && text[q] != ' ') ++q;
        if (q > p) out.push_back(ucd::parseCodePoint(line, text.substr(p, q - p)));
        p = q;
    }
    return out;
}

void appendUtf16(std::vector<uint16_t> &out, uint32_t c) {
    if (c <= 0xffff) {
        out.push_back(static_cast<uint16_t>(c));
    } else {
        out.push_back(static_cast<uint16_t>(0xd7c0 + (c >> 10)));
        out.push_back(static_cast<uint16_t>(0xdc00 | (c & 0x3ff)));
    }
}

std::vector<uint16_t> toUtf16(const CpString &s) {
    std::vector<uint16_t> out;
    for (uint32_t c : s) appendUtf16(out, c);
    return out;
}

// A binary property of a UCD file: the code points of lines whose first
// field is name.
std::vector<uint8_t> readBinary(const std::string &dir, const char *file, const char *name) {
    std::vector<uint8_t> v(kCodePoints, 0);
    bool any = false;
    ucd::parse(dir, file, [&](const Line &line) {
        if (line.missing || line.fields.empty() || line.fields[0] != name) return;
        for (uint32_t c = line.start; c <= line.end; ++c) v[c] = 1;
        any = true;
    });
    if (!any) fail(std::string(file) + " lists no " + name);
    return v;
}

// The conditional lines of SpecialCasing.txt that props/ucase.cpp
// implements in code (Unicode 5.2 section 3.13, Table 3-14 conditions).
struct Conditional {
    uint32_t c;
    const char *lower, *title, *upper, *condition;
};
const Conditional kConditionals[] = {
    {0x03a3, "03C2", "03A3", "03A3", "Final_Sigma"},
    {0x0307, "0307", "", "", "lt After_Soft_Dotted"},
    {0x0049, "0069 0307", "0049", "0049", "lt More_Above"},
    {0x004a, "006A 0307", "004A", "004A", "lt More_Above"},
    {0x012e, "012F 0307", "012E", "012E", "lt More_Above"},
    {0x00cc, "0069 0307 0300", "00CC", "00CC", "lt"},
    {0x00cd, "0069 0307 0301", "00CD", "00CD", "lt"},
    {0x0128, "0069 0307 0303", "0128", "0128", "lt"},
    {0x0130, "0069", "0130", "0130", "tr"},
    {0x0130, "0069", "0130", "0130", "az"},
    {0x0307, "", "0307", "0307", "tr After_I"},
    {0x0307, "", "0307", "0307", "az After_I"},
    {0x0049, "0131", "0049", "0049", "tr Not_Before_Dot"},
    {0x0049, "0131", "0049", "0049", "az Not_Before_Dot"},
    {0x0069, "0069", "0130", "0130", "tr"},
    {0x0069, "0069", "0130", "0130", "az"},
};

struct Record {
    uint32_t slots[L::EXC_ALL_SLOTS] = {0};
    uint32_t present = 0;  // slot bits
    std::vector<uint16_t> full[4];  // lower, folding, upper, title
    std::vector<uint16_t> closure;
};


}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: genucase <UCD 5.2.0 folder> <output root>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string root = argv[2];
    const std::vector<std::string> inputs = {"UnicodeData.txt", "SpecialCasing.txt", "CaseFolding.txt",
                                             "PropList.txt", "DerivedCoreProperties.txt",
                                             "auxiliary/WordBreakProperty.txt"};
    ucd::requireFiles(dir, inputs);
    const std::string unicodeVersion = ucd::commonVersion(dir, inputs);
    int vMajor, vMinor, vMicro;
    ucd::splitVersion(unicodeVersion, vMajor, vMinor, vMicro);

    // ---- UnicodeData.txt: category, combining class, simple mappings.
    std::vector<std::string> gc(kCodePoints, "Cn");
    std::vector<int> ccc(kCodePoints, 0);
    std::vector<uint32_t> slc(kCodePoints), suc(kCodePoints), stc(kCodePoints), scf(kCodePoints);
    for (uint32_t c = 0; c < kCodePoints; ++c) slc[c] = suc[c] = stc[c] = scf[c] = c;
    ucd::parse(dir, "UnicodeData.txt", [&](const Line &line) {
        if (line.missing) return;
        if (line.fields.size() < 14) fail(line, "too few fields");
        int cc = std::atoi(line.fields[2].c_str());
        if (cc < 0 || cc > 254) fail(line, "bad combining class");
        for (uint32_t c = line.start; c <= line.end; ++c) {
            gc[c] = line.fields[1];
            ccc[c] = cc;
        }
        if (line.start != line.end) {
            if (!line.fields[11].empty() || !line.fields[12].empty() || !line.fields[13].empty())
                fail(line, "a range with case mappings");
            return;
        }
        uint32_t c = line.start;
        if (!line.fields[11].empty()) suc[c] = ucd::parseCodePoint(line, line.fields[11]);
        if (!line.fields[12].empty()) slc[c] = ucd::parseCodePoint(line, line.fields[12]);
        // An empty titlecase field means the uppercase mapping (UAX #44).
        stc[c] = line.fields[13].empty() ? suc[c] : ucd::parseCodePoint(line, line.fields[13]);
    });

    // ---- SpecialCasing.txt: unconditional full mappings; the conditional
    // lines must be exactly those handled in code.
    std::vector<CpString> fullLower(kCodePoints), fullTitle(kCodePoints), fullUpper(kCodePoints),
        fullFold(kCodePoints);
    std::vector<uint8_t> haveSpecial(kCodePoints, 0), conditional(kCodePoints, 0);
    std::set<std::string> conditionalSeen;
    std::vector<CpString> conditionalResults;  // for Case_Sensitive
    ucd::parse(dir, "SpecialCasing.txt", [&](const Line &line) {
        if (line.missing) return;
        if (line.start != line.end || line.fields.size() < 3) fail(line, "expected a code point and three mappings");
        uint32_t c = line.start;
        CpString lo = parseSequence(line, line.fields[0]), ti = parseSequence(line, line.fields[1]),
                 up = parseSequence(line, line.fields[2]);
        std::string condition = line.fields.size() > 3 ? line.fields[3] : "";
        if (!condition.empty()) {
            bool known = false;
            for (const Conditional &k : kConditionals) {
                if (k.c == c && condition == k.condition) {
                    if (lo != parseSequence(line, k.lower) || ti != parseSequence(line, k.title) ||
                        up != parseSequence(line, k.upper))
                        fail(line, "conditional mappings differ from the ones implemented in code");
                    known = true;
                }
            }
            if (!known) fail(line, "condition '" + condition + "' of " + cpName(c) + " is not implemented in code");
            conditionalSeen.insert(cpName(c) + " " + condition);
            conditional[c] = 1;
            conditionalResults.push_back(lo);
            conditionalResults.push_back(ti);
            conditionalResults.push_back(up);
            return;
        }
        if (haveSpecial[c]) fail(line, cpName(c) + " has two unconditional lines");
        haveSpecial[c] = 1;
        if (lo.empty() || ti.empty() || up.empty()) fail(line, "an unconditional mapping to the empty string");
        fullLower[c] = lo;
        fullTitle[c] = ti;
        fullUpper[c] = up;
    });
    if (conditionalSeen.size() != sizeof(kConditionals) / sizeof(kConditionals[0]))
        fail("SpecialCasing.txt lacks conditional lines implemented in code");
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        if (!haveSpecial[c]) {
            fullLower[c] = {slc[c]};
            fullTitle[c] = {stc[c]};
            fullUpper[c] = {suc[c]};
        }
    }

    // ---- CaseFolding.txt: C+S simple, C+F full; T is the Turkic I handled
    // in code.
    std::vector<uint8_t> haveFull(kCodePoints, 0), haveSimple(kCodePoints, 0);
    std::map<uint32_t, uint32_t> turkic;
    ucd::parse(dir, "CaseFolding.txt", [&](const Line &line) {
        if (line.missing) return;
        if (line.start != line.end || line.fields.size() < 2) fail(line, "expected a code point, status, mapping");
        uint32_t c = line.start;
        const std::string &status = line.fields[0];
        CpString m = parseSequence(line, line.fields[1]);
        if (m.empty()) fail(line, "empty folding");
        if (status == "C" || status == "S") {
            if (m.size() != 1 || haveSimple[c]) fail(line, "bad or repeated simple folding");
            haveSimple[c] = 1;
            scf[c] = m[0];
            if (status == "C") {
                if (haveFull[c]) fail(line, "repeated full folding");
                haveFull[c] = 1;
                fullFold[c] = m;
            }
        } else if (status == "F") {
            if (haveFull[c] || m.size() < 2) fail(line, "bad or repeated full folding");
            haveFull[c] = 1;
            fullFold[c] = m;
        } else if (status == "T") {
            if (m.size() != 1) fail(line, "Turkic folding to a string");
            turkic[c] = m[0];
        } else {
            fail(line, "unknown status " + status);
        }
    });
    if (turkic != std::map<uint32_t, uint32_t>{{0x49, 0x131}, {0x130, 0x69}})
        fail("CaseFolding.txt: the Turkic (T) lines differ from the I handling in code");
    for (uint32_t c = 0; c < kCodePoints; ++c)
        if (!haveFull[c]) fullFold[c] = {scf[c]};
    // Case folding is idempotent: every code point of a folding folds to itself.
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        for (uint32_t d : fullFold[c])
            if (fullFold[d] != CpString{d}) fail("the folding of " + cpName(c) + " contains " + cpName(d) + ", which folds further");
        if (scf[scf[c]] != scf[c]) fail("the simple folding of " + cpName(c) + " folds further");
    }

    // ---- Case type, dot type and Case_Ignorable.
    std::vector<uint8_t> otherLower = readBinary(dir, "PropList.txt", "Other_Lowercase");
    std::vector<uint8_t> otherUpper = readBinary(dir, "PropList.txt", "Other_Uppercase");
    std::vector<uint8_t> softDotted = readBinary(dir, "PropList.txt", "Soft_Dotted");
    std::vector<uint8_t> midLetter = readBinary(dir, "auxiliary/WordBreakProperty.txt", "MidLetter");
    std::vector<uint8_t> midNumLet = readBinary(dir, "auxiliary/WordBreakProperty.txt", "MidNumLet");
    std::vector<uint8_t> dLower = readBinary(dir, "DerivedCoreProperties.txt", "Lowercase");
    std::vector<uint8_t> dUpper = readBinary(dir, "DerivedCoreProperties.txt", "Uppercase");
    std::vector<uint8_t> dCased = readBinary(dir, "DerivedCoreProperties.txt", "Cased");
    std::vector<uint8_t> dIgnorable = readBinary(dir, "DerivedCoreProperties.txt", "Case_Ignorable");

    std::vector<uint32_t> type(kCodePoints, L::NONE), dot(kCodePoints, L::NO_DOT);
    std::vector<uint8_t> ignorable(kCodePoints, 0);
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        const std::string &g = gc[c];
        // Lowercase = Ll + Other_Lowercase, Uppercase = Lu + Other_Uppercase
        // (DerivedCoreProperties.txt); Lt is the title type.
        bool lower = g == "Ll" || otherLower[c], upper = g == "Lu" || otherUpper[c], title = g == "Lt";
        if (lower + upper + title > 1) fail(cpName(c) + " has two case types");
        if (lower != (dLower[c] != 0)) fail("DerivedCoreProperties.txt disagrees on Lowercase of " + cpName(c));
        if (upper != (dUpper[c] != 0)) fail("DerivedCoreProperties.txt disagrees on Uppercase of " + cpName(c));
        type[c] = lower ? L::LOWER : upper ? L::UPPER : title ? L::TITLE : L::NONE;
        if ((type[c] != L::NONE) != (dCased[c] != 0)) fail("DerivedCoreProperties.txt disagrees on Cased of " + cpName(c));
        // Case_Ignorable (Unicode 5.2 section 3.13, D121): Mn, Me, Cf, Lm, Sk,
        // Word_Break MidLetter or MidNumLet.
        ignorable[c] = g == "Mn" || g == "Me" || g == "Cf" || g == "Lm" || g == "Sk" || midLetter[c] || midNumLet[c];
        if (ignorable[c] != dIgnorable[c]) fail("DerivedCoreProperties.txt disagrees on Case_Ignorable of " + cpName(c));
        if (softDotted[c]) {
            if (ccc[c] != 0) fail("soft-dotted " + cpName(c) + " has a combining class");
            dot[c] = L::SOFT_DOTTED;
        } else if (ccc[c] == 230) {
            dot[c] = L::ABOVE;
        } else if (ccc[c] != 0) {
            dot[c] = L::OTHER_ACCENT;
        }
    }

    // ---- Case_Sensitive: the source of a mapping that changes it, and every
    // code point in the result of any mapping.
    std::vector<uint8_t> sensitive(kCodePoints, 0);
    auto markResult = [&](uint32_t c, const CpString &m) {
        if (m == CpString{c}) return;
        sensitive[c] = 1;
        for (uint32_t d : m) sensitive[d] = 1;
    };
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        markResult(c, {slc[c]});
        markResult(c, {suc[c]});
        markResult(c, {stc[c]});
        markResult(c, {scf[c]});
        markResult(c, fullLower[c]);
        markResult(c, fullUpper[c]);
        markResult(c, fullTitle[c]);
        markResult(c, fullFold[c]);
        if (conditional[c]) sensitive[c] = 1;
    }
    for (const CpString &m : conditionalResults)
        for (uint32_t d : m) sensitive[d] = 1;
    for (const auto &t : turkic) {
        sensitive[t.first] = sensitive[t.second] = 1;
    }

    // ---- Case closure: the code points with the same full folding.
    std::map<CpString, std::vector<uint32_t>> byFolding;
    for (uint32_t c = 0; c < kCodePoints; ++c)
        if (fullFold[c] != CpString{c} || sensitive[c]) byFolding[fullFold[c]].push_back(c);
    auto caseClass = [&](uint32_t c) {
        auto it = byFolding.find(fullFold[c]);
        std::set<uint32_t> s;
        if (it != byFolding.end()) s.insert(it->second.begin(), it->second.end());
        s.insert(c);
        // The folding itself, when it is one code point, is in its own class.
        if (fullFold[c].size() == 1) s.insert(fullFold[c][0]);
        s.erase(c);
        return s;
    };
    // I, i, U+0130 and U+0131 have fixed closures in code; their classes
    // under the default folding must be what the code adds.
    {
        const std::pair<uint32_t, std::set<uint32_t>> fixed[] = {
            {0x49, {0x69}}, {0x69, {0x49}}, {0x130, {}}, {0x131, {}}};
        for (const auto &f : fixed)
            if (caseClass(f.first) != f.second) fail("the case closure of " + cpName(f.first) + " is not the one in code");
    }
    auto isFixedClosure = [](uint32_t c) { return c == 0x49 || c == 0x69 || c == 0x130 || c == 0x131; };

    // ---- Trie values and exception records.
    std::vector<uint32_t> props(kCodePoints, 0);
    std::vector<uint16_t> exceptions;
    int exceptionCount = 0, maxFullLength = 0;
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        uint32_t t = type[c];
        uint32_t base = t | (sensitive[c] ? L::SENSITIVE : 0);
        std::set<uint32_t> cls = isFixedClosure(c) ? std::set<uint32_t>() : caseClass(c);
        bool needFull = fullLower[c] != CpString{slc[c]} || fullFold[c] != CpString{scf[c]} ||
                        fullUpper[c] != CpString{suc[c]} || fullTitle[c] != CpString{stc[c]};

        // Can the value alone say it all?
        int32_t delta = 0;
        bool simple = !needFull && !conditional[c] && turkic.count(c) == 0;
        if (simple) {
            if (t == L::NONE) {
                simple = slc[c] == c && suc[c] == c && stc[c] == c && scf[c] == c && cls.empty();
            } else if (t == L::LOWER) {
                delta = static_cast<int32_t>(suc[c]) - static_cast<int32_t>(c);
                simple = slc[c] == c && scf[c] == c && stc[c] == suc[c] && !ignorable[c];
            } else {
                delta = static_cast<int32_t>(slc[c]) - static_cast<int32_t>(c);
                simple = suc[c] == c && stc[c] == c && scf[c] == slc[c] && !ignorable[c];
            }
            simple = simple && delta >= L::MIN_DELTA && delta <= L::MAX_DELTA &&
                     cls == (delta != 0 ? std::set<uint32_t>{c + delta} : std::set<uint32_t>());
        }
        if (simple) {
            uint32_t v = base | dot[c];
            if (t == L::NONE) v |= ignorable[c] ? L::IGNORABLE : 0;
            else v |= (static_cast<uint32_t>(delta) << L::DELTA_SHIFT) & 0xffc0;
            if (t != L::NONE && L::getDelta(v) != delta) fail("delta of " + cpName(c) + " does not read back");
            props[c] = v;
            continue;
        }

        // An exception record.
        Record r;
        auto setSlot = [&](int slot, uint32_t value) {
            r.slots[slot] = value;
            r.present |= 1u << slot;
        };
        if (slc[c] != c) setSlot(L::EXC_LOWER, slc[c]);
        if (scf[c] != slc[c]) setSlot(L::EXC_FOLD, scf[c]);
        if (suc[c] != c) setSlot(L::EXC_UPPER, suc[c]);
        if (stc[c] != suc[c]) setSlot(L::EXC_TITLE, stc[c]);
        if (needFull) {
            const CpString *strings[4] = {&fullLower[c], &fullFold[c], &fullUpper[c], &fullTitle[c]};
            const uint32_t simples[4] = {slc[c], scf[c], suc[c], stc[c]};
            uint32_t lengths = 0;
            for (int i = 0; i < 4; ++i) {
                if (*strings[i] == CpString{simples[i]}) continue;
                r.full[i] = toUtf16(*strings[i]);
                int32_t n = static_cast<int32_t>(r.full[i].size());
                if (n > L::FULL_MAPPING_MAX_LENGTH) fail("a full mapping of " + cpName(c) + " is too long");
                maxFullLength = std::max(maxFullLength, static_cast<int>(n));
                lengths |= static_cast<uint32_t>(n) << (4 * i);
            }
            setSlot(L::EXC_FULL_MAPPINGS, lengths);
        }
        if (!isFixedClosure(c)) {
            // What the runtime adds from the slots; the closure string holds
            // the rest of the class.
            std::set<uint32_t> fromSlots;
            for (int s = L::EXC_LOWER; s <= L::EXC_TITLE; ++s)
                if ((r.present >> s) & 1 && r.slots[s] != c) fromSlots.insert(r.slots[s]);
            for (uint32_t d : fromSlots)
                if (cls.count(d) == 0) fail("a mapping of " + cpName(c) + " leaves its case class: " + cpName(d));
            for (uint32_t d : cls)
                if (fromSlots.count(d) == 0) appendUtf16(r.closure, d);
            if (!r.closure.empty()) {
                if (r.closure.size() > L::CLOSURE_MAX_LENGTH) fail("the closure of " + cpName(c) + " is too long");
                setSlot(L::EXC_CLOSURE, static_cast<uint32_t>(r.closure.size()));
            }
        }

        bool doubleSlots = false;
        for (int s = 0; s < L::EXC_ALL_SLOTS; ++s)
            if ((r.present >> s) & 1 && r.slots[s] > 0xffff) doubleSlots = true;
        uint32_t word = r.present | (doubleSlots ? L::EXC_DOUBLE_SLOTS : 0) |
                        (ignorable[c] ? L::EXC_CASE_IGNORABLE : 0) | (dot[c] << L::EXC_DOT_SHIFT) |
                        (conditional[c] ? L::EXC_CONDITIONAL_SPECIAL : 0) |
                        (turkic.count(c) ? L::EXC_CONDITIONAL_FOLD : 0);
        size_t index = exceptions.size();
        if (index >= L::MAX_EXCEPTIONS) fail("too many exceptions for the index field at " + cpName(c));
        exceptions.push_back(static_cast<uint16_t>(word));
        for (int s = 0; s < L::EXC_ALL_SLOTS; ++s) {
            if (!((r.present >> s) & 1)) continue;
            if (doubleSlots) exceptions.push_back(static_cast<uint16_t>(r.slots[s] >> 16));
            exceptions.push_back(static_cast<uint16_t>(r.slots[s]));
        }
        for (int i = 0; i < 4; ++i) exceptions.insert(exceptions.end(), r.full[i].begin(), r.full[i].end());
        exceptions.insert(exceptions.end(), r.closure.begin(), r.closure.end());
        ++exceptionCount;

        // Read the record back as the runtime does.
        {
            size_t p = index;
            uint32_t w = exceptions[p++];
            if (w != word || ((w & L::EXC_DOT_MASK) >> L::EXC_DOT_SHIFT) != dot[c])
                fail("exception word of " + cpName(c) + " does not read back");
            for (int s = 0; s < L::EXC_ALL_SLOTS; ++s) {
                if (!((w >> s) & 1)) continue;
                uint32_t v = exceptions[p++];
                if (w & L::EXC_DOUBLE_SLOTS) v = (v << 16) | exceptions[p++];
                if (v != r.slots[s]) fail("slot of " + cpName(c) + " does not read back");
            }
            for (int i = 0; i < 4; ++i)
                for (uint16_t u : r.full[i])
                    if (exceptions[p++] != u) fail("full mapping of " + cpName(c) + " does not read back");
            for (uint16_t u : r.closure)
                if (exceptions[p++] != u) fail("closure of " + cpName(c) + " does not read back");
            if (p != exceptions.size()) fail("record of " + cpName(c) + " has a wrong length");
        }
        props[c] = base | L::EXCEPTION | (static_cast<uint32_t>(index) << L::EXC_SHIFT);
        if ((props[c] >> L::EXC_SHIFT) != index) fail("exception index of " + cpName(c) + " does not fit");
    }

    // ---- Unfold table: every folding to more than one code point and the
    // code points that fold to it, sorted by the folding's UTF-16 units.
    std::vector<std::pair<std::vector<uint16_t>, std::vector<uint16_t>>> rows;
    for (const auto &entry : byFolding) {
        if (entry.first.size() < 2) continue;
        std::vector<uint16_t> sources;
        for (uint32_t c : entry.second) appendUtf16(sources, c);
        rows.push_back({toUtf16(entry.first), sources});
    }
    std::sort(rows.begin(), rows.end());
    size_t stringWidth = 0, sourceWidth = 0;
    for (const auto &row : rows) {
        stringWidth = std::max(stringWidth, row.first.size());
        sourceWidth = std::max(sourceWidth, row.second.size());
    }
    size_t rowWidth = stringWidth + sourceWidth;
    if (rows.empty() || rows.size() > 0xffff || rowWidth < 3) fail("unexpected unfold table size");
    std::vector<uint16_t> unfold(rowWidth * (rows.size() + 1), 0);
    unfold[L::UNFOLD_ROWS] = static_cast<uint16_t>(rows.size());
    unfold[L::UNFOLD_ROW_WIDTH] = static_cast<uint16_t>(rowWidth);
    unfold[L::UNFOLD_STRING_WIDTH] = static_cast<uint16_t>(stringWidth);
    for (size_t i = 0; i < rows.size(); ++i) {
        uint16_t *row = &unfold[(i + 1) * rowWidth];
        std::copy(rows[i].first.begin(), rows[i].first.end(), row);
        std::copy(rows[i].second.begin(), rows[i].second.end(), row + stringWidth);
        for (uint16_t u : rows[i].first)
            if (u == 0) fail("a folding contains U+0000");
    }

    UTrie2 *trie = ucd::buildTrie16(props);
    int32_t trieBytes = (trie->indexCount + trie->valueCount) * 2;
    int32_t indexes[L::IX_TOP] = {0};
    indexes[L::IX_INDEX_TOP] = L::IX_TOP;
    indexes[L::IX_TRIE_SIZE] = trieBytes;
    indexes[L::IX_EXC_LENGTH] = static_cast<int32_t>(exceptions.size());
    indexes[L::IX_UNFOLD_LENGTH] = static_cast<int32_t>(unfold.size());
    indexes[L::IX_LENGTH] = L::IX_TOP * 4 + trieBytes + static_cast<int32_t>(exceptions.size()) * 2 +
                            static_cast<int32_t>(unfold.size()) * 2;
    indexes[L::IX_MAX_FULL_LENGTH] = maxFullLength;

    ucd::GeneratedFile out(root, "props/generated", "ucase_props_data.h");
    FILE *f = out.get();
    std::fprintf(f,
                 "// Generated by tools/ucd/genucase from the Unicode Character Database %s;\n"
                 "// do not edit. Rerun: cmake --build <build dir> --target regen (needs QEL_UCD_DIR).\n"
                 "//\n"
                 "// Unicode %s. Tables, in the layout of props/ucase_props_layout.h:\n"
                 "//   ucase_props_trie_index   %d units (%d index, %d data), 16-bit trie\n"
                 "//   ucase_props_exceptions   %d units (%d records)\n"
                 "//   ucase_props_unfold       %d units (%d rows of %d, strings of up to %d)\n"
                 "// Included once, by props/ucase.cpp; tests/props/ucase_test.cpp compares the\n"
                 "// version and the sizes below with the headers and the arrays.\n\n"
                 "#ifndef QEL_UCASE_PROPS_DATA_H\n#define QEL_UCASE_PROPS_DATA_H\n\n"
                 "#include \"props/utrie2.h\"\n\n"
                 "static const uint8_t ucase_props_unicodeVersion[4] = {%d, %d, %d, 0};\n\n",
                 unicodeVersion.c_str(), unicodeVersion.c_str(), static_cast<int>(trie->indexCount + trie->valueCount),
                 static_cast<int>(trie->indexCount), static_cast<int>(trie->valueCount),
                 static_cast<int>(exceptions.size()), exceptionCount, static_cast<int>(unfold.size()),
                 static_cast<int>(rows.size()), static_cast<int>(rowWidth), static_cast<int>(stringWidth), vMajor,
                 vMinor, vMicro);
    std::fputs("// indexes (props/ucase_props_layout.h IX_...): 0 number of words, 1 bytes of\n"
               "// the equivalent image, 2 trie bytes, 3 exception units, 4 unfold units,\n"
               "// 15 longest full mapping.\n",
               f);
    ucd::writeIndexes(f, "ucase_props_indexes", indexes, L::IX_TOP);
    bool ok = utrie2_writeSource(f, trie, "ucase_props_trie", "static const");
    std::fprintf(f, "\nstatic const uint16_t ucase_props_exceptions[%zu] = {\n", exceptions.size());
    ok = ok && utrie2_writeSourceArray(f, exceptions.data(), static_cast<int32_t>(exceptions.size()), 12);
    std::fprintf(f, "};\n\nstatic const uint16_t ucase_props_unfold[%zu] = {\n", unfold.size());
    ok = ok && utrie2_writeSourceArray(f, unfold.data(), static_cast<int32_t>(unfold.size()),
                                       static_cast<int32_t>(rowWidth));
    std::fputs("};\n\n#endif\n", f);
    out.commit(ok);
    std::printf("genucase: trie %d+%d units, %d exception records in %zu units, %zu unfold rows\n",
                static_cast<int>(trie->indexCount), static_cast<int>(trie->valueCount), exceptionCount,
                exceptions.size(), rows.size());
    utrie2_close(trie);
    return 0;
}
