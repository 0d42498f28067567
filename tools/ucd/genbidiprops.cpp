// genbidiprops: writes props/generated/ubidi_props_data.h, the built-in bidi
// property data (Bidi_Class, Bidi_Mirrored and the mirroring glyphs,
// Bidi_Control, Join_Control, Joining_Type, Joining_Group) from the Unicode
// Character Database 5.2.0, in the layout of props/ubidi_props_layout.h.
//
//   genbidiprops <UCD folder> <output root>
//
// Primary sources: UnicodeData.txt (bidi class of assigned characters,
// Bidi_Mirrored, general category for the default joining type), the
// extracted DerivedBidiClass.txt (defaults of unassigned code points),
// BidiMirroring.txt, PropList.txt and ArabicShaping.txt. The results are
// cross-checked against DerivedBinaryProperties.txt, DerivedJoiningType.txt
// and DerivedJoiningGroup.txt; any disagreement, conflicting line or value
// too wide for its bit field stops the tool. The output depends only on
// the inputs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "props/defs/propvalues.h"
#include "props/ubidi_props_layout.h"
#include "props/utrie2.h"
#include "props/utrie2_writer.h"
#include "qel/uchar.h"
#include "genutil.h"
#include "ucdparse.h"

using ucd::cpName;
using ucd::fail;
using ucd::Line;
namespace L = ubidi_layout;

namespace {

const uint32_t kCodePoints = 0x110000;

struct Names {
    std::map<std::string, int> byName;
    int max = -1;
    void add(const char *name, int v) {
        if (name == nullptr) return;
        std::string k = ucd::looseName(name);
        auto it = byName.find(k);
        if (it != byName.end() && it->second != v) fail(std::string("value name ") + name + " used twice");
        byName[k] = v;
        if (v > max) max = v;
    }
    int lookup(const Line &where, const std::string &name) const {
        auto it = byName.find(ucd::looseName(name));
        if (it == byName.end()) fail(where, "unknown value '" + name + "'");
        return it->second;
    }
};

#define QEL_ADD(c, v, s, l) n.add(s, v), n.add(l, v);
Names bidiClassNames() {
    Names n;
    QEL_DEFS_BIDI_CLASS(QEL_ADD)
    return n;
}
Names joiningTypeNames() {
    Names n;
    QEL_DEFS_JOINING_TYPE(QEL_ADD)
    return n;
}
Names joiningGroupNames() {
    Names n;
    QEL_DEFS_JOINING_GROUP(QEL_ADD)
    return n;
}
#undef QEL_ADD


void checkBits(uint32_t c, const char *what, int value, int bits) {
    if (value < 0 || value >= (1 << bits))
        fail(std::string(what) + " value " + std::to_string(value) + " of " + cpName(c) + " does not fit in " +
             std::to_string(bits) + " bits");
}

// Reads "<range>; <value>" lines (with @missing defaults) of a file into a
// value per code point, -1 where the file says nothing.
std::vector<int> readEnum(const std::string &dir, const char *file, const Names &names, int missingDefault) {
    std::vector<int> v(kCodePoints, missingDefault);
    std::vector<uint8_t> set(kCodePoints, 0);
    ucd::parse(dir, file, [&](const Line &line) {
        if (line.fields.empty()) fail(line, "missing value");
        int x = names.lookup(line, line.fields[0]);
        for (uint32_t c = line.start; c <= line.end; ++c) {
            if (line.missing) {
                if (!set[c]) v[c] = x;
                continue;
            }
            if (set[c] && v[c] != x) fail(line, cpName(c) + " given twice with different values");
            v[c] = x;
            set[c] = 1;
        }
    });
    return v;
}


}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: genbidiprops <UCD 5.2.0 folder> <output root>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string root = argv[2];
    ucd::requireFiles(dir, {"UnicodeData.txt", "BidiMirroring.txt", "PropList.txt", "ArabicShaping.txt",
                            "extracted/DerivedBidiClass.txt", "extracted/DerivedBinaryProperties.txt",
                            "extracted/DerivedJoiningType.txt", "extracted/DerivedJoiningGroup.txt"});
    const Names bc = bidiClassNames(), jt = joiningTypeNames(), jg = joiningGroupNames();
    if (bc.max != U_CHAR_DIRECTION_COUNT - 1 || jt.max != U_JT_COUNT - 1 || jg.max != U_JG_COUNT - 1)
        fail("value definitions and uchar.h disagree on the number of values");

    // ---- Bidi class: the derived file for every code point (it carries the
    // defaults of unassigned code points in the right-to-left blocks),
    // checked against UnicodeData.txt for every assigned character.
    std::vector<int> cls = readEnum(dir, "extracted/DerivedBidiClass.txt", bc, -1);
    std::vector<int> gc(kCodePoints, -1);  // 0 unassigned, 1 Mn/Me/Cf, 2 other
    std::vector<uint8_t> mirrored(kCodePoints, 0);
    ucd::parse(dir, "UnicodeData.txt", [&](const Line &line) {
        if (line.missing) return;
        if (line.fields.size() < 14) fail(line, "too few fields");
        int c4 = bc.lookup(line, line.fields[3]);
        const std::string &cat = line.fields[1];
        for (uint32_t c = line.start; c <= line.end; ++c) {
            if (cls[c] != c4)
                fail(line, "DerivedBidiClass.txt and UnicodeData.txt disagree on the bidi class of " + cpName(c));
            gc[c] = (cat == "Mn" || cat == "Me" || cat == "Cf") ? 1 : 2;
            if (line.fields[8] == "Y") mirrored[c] = 1;
            else if (line.fields[8] != "N") fail(line, "bad Bidi_Mirrored field");
        }
    });
    for (uint32_t c = 0; c < kCodePoints; ++c)
        if (cls[c] < 0) fail("no bidi class for " + cpName(c));

    // Bidi_Mirrored against the derived binary properties.
    {
        std::vector<uint8_t> derived(kCodePoints, 0);
        ucd::parse(dir, "extracted/DerivedBinaryProperties.txt", [&](const Line &line) {
            if (line.missing || line.fields.empty() || line.fields[0] != "Bidi_Mirrored") return;
            for (uint32_t c = line.start; c <= line.end; ++c) derived[c] = 1;
        });
        for (uint32_t c = 0; c < kCodePoints; ++c)
            if (derived[c] != mirrored[c]) fail("DerivedBinaryProperties.txt disagrees on Bidi_Mirrored of " + cpName(c));
    }

    // ---- Mirroring glyphs
    std::vector<int32_t> mirror(kCodePoints, -1);
    ucd::parse(dir, "BidiMirroring.txt", [&](const Line &line) {
        if (line.missing) return;
        if (line.start != line.end || line.fields.empty()) fail(line, "expected one code point and its mirror");
        uint32_t m = ucd::parseCodePoint(line, line.fields[0]);
        if (mirror[line.start] >= 0) fail(line, cpName(line.start) + " mirrored twice");
        if (!mirrored[line.start]) fail(line, cpName(line.start) + " has a mirroring glyph but is not Bidi_Mirrored");
        if (m == line.start) fail(line, cpName(m) + " mirrors to itself");
        mirror[line.start] = static_cast<int32_t>(m);
    });

    // ---- Bidi_Control and Join_Control
    std::vector<uint8_t> bidiControl(kCodePoints, 0), joinControl(kCodePoints, 0);
    ucd::parse(dir, "PropList.txt", [&](const Line &line) {
        if (line.missing || line.fields.empty()) return;
        std::vector<uint8_t> *target = line.fields[0] == "Bidi_Control"   ? &bidiControl
                                       : line.fields[0] == "Join_Control" ? &joinControl
                                                                          : nullptr;
        if (target == nullptr) return;
        for (uint32_t c = line.start; c <= line.end; ++c) (*target)[c] = 1;
    });

    // ---- Joining type and group: ArabicShaping.txt lists the joining
    // characters; of the others, Mn, Me and Cf are transparent (T) and the
    // rest non-joining (U) (the rule in the header of ArabicShaping.txt).
    std::vector<int> type(kCodePoints, -1), group(kCodePoints, 0);
    ucd::parse(dir, "ArabicShaping.txt", [&](const Line &line) {
        if (line.missing) return;
        if (line.fields.size() < 3) fail(line, "too few fields");
        int t = jt.lookup(line, line.fields[1]);
        int g = jg.lookup(line, line.fields[2]);
        for (uint32_t c = line.start; c <= line.end; ++c) {
            if (type[c] >= 0) fail(line, cpName(c) + " listed twice");
            type[c] = t;
            group[c] = g;
        }
    });
    for (uint32_t c = 0; c < kCodePoints; ++c)
        if (type[c] < 0) type[c] = gc[c] == 1 ? U_JT_TRANSPARENT : U_JT_NON_JOINING;
    {
        std::vector<int> derived = readEnum(dir, "extracted/DerivedJoiningType.txt", jt, U_JT_NON_JOINING);
        for (uint32_t c = 0; c < kCodePoints; ++c)
            if (derived[c] != type[c]) fail("DerivedJoiningType.txt disagrees on the joining type of " + cpName(c));
        derived = readEnum(dir, "extracted/DerivedJoiningGroup.txt", jg, U_JG_NO_JOINING_GROUP);
        for (uint32_t c = 0; c < kCodePoints; ++c)
            if (derived[c] != group[c]) fail("DerivedJoiningGroup.txt disagrees on the joining group of " + cpName(c));
    }

    // ---- Mirror list: every code point whose mirror is more than three
    // code points away, and every such mirror (so that each entry can name
    // the entry of its image).
    std::vector<uint8_t> inList(kCodePoints, 0);
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        if (mirror[c] < 0) continue;
        int32_t d = mirror[c] - static_cast<int32_t>(c);
        if (d < L::MIRROR_DELTA_MIN || d > L::MIRROR_DELTA_MAX) {
            inList[c] = 1;
            inList[static_cast<uint32_t>(mirror[c])] = 1;
        }
    }
    std::vector<uint32_t> listed;
    std::map<uint32_t, uint32_t> entryOf;
    for (uint32_t c = 0; c < kCodePoints; ++c)
        if (inList[c]) {
            entryOf[c] = static_cast<uint32_t>(listed.size());
            listed.push_back(c);
        }
    if (listed.size() > L::MIRROR_INDEX_MAX + 1) fail("too many mirror entries for the index field");
    std::vector<uint32_t> mirrors;
    for (uint32_t c : listed) {
        uint32_t image = mirror[c] >= 0 ? static_cast<uint32_t>(mirror[c]) : c;
        mirrors.push_back(c | (entryOf[image] << L::MIRROR_INDEX_SHIFT));
    }

    // ---- Trie values
    std::vector<uint32_t> props(kCodePoints, 0);
    int maxClass = 0, maxType = 0, maxGroup = 0;
    for (uint32_t c = 0; c < kCodePoints; ++c) {
        checkBits(c, "bidi class", cls[c], 5);
        checkBits(c, "joining type", type[c], 3);
        int32_t delta = 0;
        if (mirror[c] >= 0) {
            delta = inList[c] ? L::ESC_MIRROR_DELTA : mirror[c] - static_cast<int32_t>(c);
        }
        uint32_t v = static_cast<uint32_t>(cls[c]) | (static_cast<uint32_t>(type[c]) << L::JT_SHIFT) |
                     (static_cast<uint32_t>(joinControl[c]) << L::JOIN_CONTROL_SHIFT) |
                     (static_cast<uint32_t>(bidiControl[c]) << L::BIDI_CONTROL_SHIFT) |
                     (static_cast<uint32_t>(mirrored[c]) << L::IS_MIRRORED_SHIFT) |
                     ((static_cast<uint32_t>(delta) & 7) << L::MIRROR_DELTA_SHIFT);
        if (L::mirrorDelta(v) != delta) fail("mirroring delta of " + cpName(c) + " does not fit");
        props[c] = v;
        if (cls[c] > maxClass) maxClass = cls[c];
        if (type[c] > maxType) maxType = type[c];
        if (group[c] > maxGroup) maxGroup = group[c];
    }
    if (maxClass > bc.max || maxType > jt.max || maxGroup > jg.max) fail("a value exceeds its definitions");
    checkBits(0, "highest joining group", jg.max, 8);

    uint32_t jgStart = kCodePoints, jgLimit = 0;
    for (uint32_t c = 0; c < kCodePoints; ++c)
        if (group[c] != 0) {
            if (jgStart == kCodePoints) jgStart = c;
            jgLimit = c + 1;
        }
    if (jgStart == kCodePoints) fail("no joining groups");
    std::vector<uint8_t> jgArray;
    for (uint32_t c = jgStart; c < jgLimit; ++c) jgArray.push_back(static_cast<uint8_t>(group[c]));

    UTrie2 *trie = ucd::buildTrie16(props);
    int32_t trieBytes = (trie->indexCount + trie->valueCount) * 2;
    int32_t indexes[L::IX_TOP] = {0};
    indexes[L::IX_INDEX_TOP] = L::IX_TOP;
    indexes[L::IX_TRIE_SIZE] = trieBytes;
    indexes[L::IX_MIRROR_LENGTH] = static_cast<int32_t>(mirrors.size());
    indexes[L::IX_JG_START] = static_cast<int32_t>(jgStart);
    indexes[L::IX_JG_LIMIT] = static_cast<int32_t>(jgLimit);
    indexes[L::IX_LENGTH] = L::IX_TOP * 4 + trieBytes + static_cast<int32_t>(mirrors.size()) * 4 +
                            ((static_cast<int32_t>(jgArray.size()) + 3) & ~3);
    indexes[L::IX_MAX_VALUES] = bc.max | (jt.max << L::JT_SHIFT) | (jg.max << L::MAX_JG_SHIFT);

    ucd::GeneratedFile out(root, "props/generated", "ubidi_props_data.h");
    FILE *f = out.get();
    std::fprintf(f,
                 "// Generated by tools/ucd/genbidiprops from the Unicode Character Database 5.2.0;\n"
                 "// do not edit. Rerun: cmake --build <build dir> --target regen (needs QEL_UCD_DIR).\n"
                 "// Layout: props/ubidi_props_layout.h. Sizes: trie %d+%d units (%d bytes),\n"
                 "// %zu mirror entries, %zu joining group bytes (U+%04X..U+%04X), classes of U+0000..U+07FF.\n"
                 "//\n"
                 "// Included once, by props/ubidi_props.cpp.\n\n"
                 "#ifndef QEL_UBIDI_PROPS_DATA_H\n#define QEL_UBIDI_PROPS_DATA_H\n\n"
                 "#include \"props/utrie2.h\"\n\n",
                 static_cast<int>(trie->indexCount), static_cast<int>(trie->valueCount), static_cast<int>(trieBytes),
                 mirrors.size(), jgArray.size(), static_cast<unsigned>(jgStart), static_cast<unsigned>(jgLimit - 1));
    ucd::writeIndexes(f, "ubidi_props_indexes", indexes, L::IX_TOP);
    bool ok = utrie2_writeSource(f, trie, "ubidi_props_trie", "static const");
    std::fprintf(f, "\nstatic const uint32_t ubidi_props_mirrors[%zu] = {\n", mirrors.size());
    ok = ok && utrie2_writeSourceArray(f, mirrors.data(), static_cast<int32_t>(mirrors.size()), 6);
    std::fprintf(f, "};\n\nstatic const uint8_t ubidi_props_jgArray[%zu] = {\n", jgArray.size());
    ok = ok && utrie2_writeSourceArray(f, jgArray.data(), static_cast<int32_t>(jgArray.size()), 16);
    // The classes of U+0000..U+07FF (Latin, Greek, Cyrillic, Hebrew, Arabic,
    // Syriac, Thaana, NKo) as a flat array: one read instead of two on the
    // bidi algorithm's hot path.
    std::vector<uint8_t> classLow(L::CLASS_LOW_LIMIT);
    for (uint32_t c = 0; c < L::CLASS_LOW_LIMIT; ++c) classLow[c] = static_cast<uint8_t>(cls[c]);
    std::fprintf(f, "};\n\nstatic const uint8_t ubidi_props_classLow[%u] = {\n", static_cast<unsigned>(L::CLASS_LOW_LIMIT));
    ok = ok && utrie2_writeSourceArray(f, classLow.data(), static_cast<int32_t>(classLow.size()), 16);
    std::fputs("};\n\n#endif\n", f);
    out.commit(ok);
    std::printf("genbidiprops: trie %d+%d units, %zu mirror entries, %zu joining group bytes\n",
                static_cast<int>(trie->indexCount), static_cast<int>(trie->valueCount), mirrors.size(), jgArray.size());
    utrie2_close(trie);
    return 0;
}
