// gencnvalias: builds the converter alias table cnvalias.qel (data format
// "CvAl" 3) from the alias source tools/cnvalias/generated/aliases.txt.
//
//   gencnvalias <aliases.txt> <output root>
//
// Writes <output root>/datapackage/generated/cnvalias.qel and a summary,
// cnvalias.txt, beside it. Deterministic: the item depends only on the
// source. Stops, naming the line, on input the table cannot express: an
// unknown standard, a preferred name that is not the first of its list, a
// name that is not invariant or has 60 characters or more, a name of several
// converters that is not marked ambiguous (or a marked one of one converter),
// and any value that does not fit its 16-bit field or the 12 bits of a
// converter number. The built item is read back by an independent decoder
// and every alias and list compared with the source.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conversion/ucnv_io.h"
#include "qel/ucnv.h"

namespace {

[[noreturn]] void fail(const std::string &msg) {
    fprintf(stderr, "gencnvalias: %s\n", msg.c_str());
    exit(1);
}

const char *kHiddenTag = "ALL";

struct Alias {
    std::string name;
    std::vector<std::pair<int, bool>> tags;  // tag number, preferred
    bool ambiguous;
    int line;
};

struct Converter {
    std::string name;
    std::vector<Alias> aliases;
    int line;
};

std::string form(const std::string &name) {
    std::vector<char> buf(name.size() + 1);
    return ucnv_io_stripASCIIForCompare(buf.data(), name.c_str());
}

bool invariantName(const std::string &s) {
    for (unsigned char c : s) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              strchr("-_.:/()+%&'*,;<=>?\"", c) != nullptr) || c == 0)
            return false;
    }
    return true;
}

// Strings in 16-bit units: every string starts at an even byte and is padded
// with NULs; offset 0 is the empty string.
struct StringTable {
    std::vector<uint8_t> bytes{0, 0};
    std::vector<uint8_t> normalized{0, 0};
    std::map<std::string, uint32_t> at;

    uint16_t add(const std::string &s) {
        auto it = at.find(s);
        if (it != at.end()) return (uint16_t)it->second;
        uint32_t offset = (uint32_t)bytes.size() / 2;
        if (offset > 0xFFFF) fail("the string table exceeds 65535 units");
        std::string f = form(s);
        bytes.insert(bytes.end(), s.begin(), s.end());
        normalized.insert(normalized.end(), f.begin(), f.end());
        size_t len = s.size() + 1 + (s.size() + 1) % 2;
        bytes.resize(offset * 2 + len, 0);
        normalized.resize(offset * 2 + len, 0);
        at[s] = offset;
        return (uint16_t)offset;
    }
};

void put16(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back((uint8_t)x);
    v.push_back((uint8_t)(x >> 8));
}
void put32(std::vector<uint8_t> &v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

uint16_t fit16(size_t x, const char *what) {
    if (x > 0xFFFF) fail(std::string(what) + " does not fit 16 bits: " + std::to_string(x));
    return (uint16_t)x;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: gencnvalias <aliases.txt> <output root>\n");
        return 2;
    }
    const std::string srcPath = argv[1], root = argv[2];
    std::ifstream in(srcPath);
    if (!in) fail("missing input " + srcPath);

    // ---- Read the source.
    std::vector<std::string> tags;
    std::vector<Converter> convs;
    std::string text;
    int lineNo = 0;
    auto where = [&](int n) { return srcPath + ":" + std::to_string(n) + ": "; };
    while (std::getline(in, text)) {
        ++lineNo;
        size_t hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        std::vector<std::string> f;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
            size_t j = i;
            while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
            if (j > i) f.push_back(text.substr(i, j - i));
            i = j;
        }
        if (f.empty()) continue;
        bool indented = text[0] == ' ' || text[0] == '\t';
        if (!indented && f[0] == "tags") {
            if (!tags.empty() || !convs.empty()) fail(where(lineNo) + "the tags come once, first");
            tags.assign(f.begin() + 1, f.end());
            for (const std::string &t : tags)
                if (!invariantName(t) || t == kHiddenTag) fail(where(lineNo) + "bad standard " + t);
        } else if (!indented && f[0] == "converter") {
            if (tags.empty()) fail(where(lineNo) + "converter before the tags");
            if (f.size() != 3 || (f[2] != "builtin" && f[2] != "table"))
                fail(where(lineNo) + "expected: converter <name> builtin|table");
            convs.push_back(Converter{f[1], {}, lineNo});
        } else if (indented) {
            if (convs.empty()) fail(where(lineNo) + "alias before any converter");
            Alias a{f[0], {}, false, lineNo};
            for (size_t k = 1; k < f.size(); ++k) {
                if (f[k] == "ambiguous") {
                    a.ambiguous = true;
                    continue;
                }
                std::string t = f[k];
                bool preferred = !t.empty() && t.back() == '*';
                if (preferred) t.pop_back();
                auto it = std::find(tags.begin(), tags.end(), t);
                if (it == tags.end()) fail(where(lineNo) + "unknown standard " + t);
                a.tags.push_back({(int)(it - tags.begin()), preferred});
            }
            convs.back().aliases.push_back(a);
        } else {
            fail(where(lineNo) + "unknown line");
        }
    }
    if (convs.empty()) fail(srcPath + ": no converters");

    tags.push_back(kHiddenTag);
    const size_t tagCount = tags.size(), hidden = tagCount - 1;
    const size_t convCount = convs.size();
    if (convCount > UCNV_IO_CONVERTER_INDEX_MASK + 1) fail("more converters than 12 bits can number");

    // ---- Check names, build the lists per standard and of all aliases.
    // lists[tag][conv] = names in order.
    std::vector<std::vector<std::vector<std::string>>> lists(
        tagCount, std::vector<std::vector<std::string>>(convCount));
    std::map<std::string, std::set<size_t>> owners;           // comparison form -> converters
    std::map<std::string, std::map<size_t, int>> firstTag;    // form -> converter -> earliest tag
    std::map<std::string, bool> markedAmbiguous;
    std::map<std::string, int> formLine;
    std::set<std::string> canonicalForms;
    for (size_t c = 0; c < convCount; ++c) {
        Converter &cv = convs[c];
        if (!invariantName(cv.name) || cv.name.size() >= UCNV_IO_MAX_NAME_LENGTH || form(cv.name).empty())
            fail(where(cv.line) + "bad canonical name " + cv.name);
        if (!canonicalForms.insert(form(cv.name)).second)
            fail(where(cv.line) + "canonical name " + cv.name + " compares equal to another one");
        std::set<std::string> seen;
        std::vector<std::string> all{cv.name};
        seen.insert(cv.name);
        owners[form(cv.name)].insert(c);
        firstTag[form(cv.name)].emplace(c, (int)hidden);
        std::vector<std::set<std::string>> tagForms(tagCount);
        std::vector<bool> hasPreferred(tagCount, false);
        for (const Alias &a : cv.aliases) {
            if (!invariantName(a.name) || a.name.size() >= UCNV_IO_MAX_NAME_LENGTH || form(a.name).empty())
                fail(where(a.line) + "bad alias " + a.name);
            std::string k = form(a.name);
            owners[k].insert(c);
            auto &ft = firstTag[k];
            if (ft.find(c) == ft.end()) ft[c] = (int)hidden;
            if (markedAmbiguous.count(k) && markedAmbiguous[k] != a.ambiguous)
                fail(where(a.line) + a.name + " is marked ambiguous in one place and not in another");
            markedAmbiguous[k] = a.ambiguous;
            formLine.emplace(k, a.line);
            for (auto [t, preferred] : a.tags) {
                if (!tagForms[t].insert(k).second)
                    fail(where(a.line) + a.name + " is listed twice under " + tags[t]);
                if (preferred) {
                    if (hasPreferred[t]) fail(where(a.line) + a.name + ": a second preferred name of " + tags[t]);
                    hasPreferred[t] = true;
                    lists[t][c].insert(lists[t][c].begin(), a.name);  // the first of its list
                } else {
                    lists[t][c].push_back(a.name);
                }
                ft[c] = std::min(ft[c], t);
            }
            if (seen.insert(a.name).second) all.push_back(a.name);
        }
        for (size_t t = 0; t < hidden; ++t)
            if (!lists[t][c].empty() && !hasPreferred[t])
                fail(where(cv.line) + cv.name + " has no preferred name under " + tags[t]);
        lists[hidden][c] = all;
    }

    // ---- Aliases: one entry per comparison form; ambiguous ones go to the
    // converter whose canonical name they are, else to the converter of the
    // earliest standard that lists them.
    struct Entry {
        std::string name;  // the first spelling
        uint16_t conv;
        bool ambiguous;
    };
    std::map<std::string, Entry> entries;
    for (size_t c = 0; c < convCount; ++c) {
        std::vector<std::string> names = lists[hidden][c];
        for (const std::string &n : names) {
            std::string k = form(n);
            if (entries.count(k)) continue;
            const std::set<size_t> &o = owners[k];
            bool amb = o.size() > 1;
            bool marked = markedAmbiguous.count(k) && markedAmbiguous[k];
            if (amb != marked)
                fail(where(formLine.count(k) ? formLine[k] : convs[c].line) + n +
                     (amb ? " names several converters but is not marked ambiguous"
                          : " is marked ambiguous but names one converter"));
            size_t owner = *o.begin();
            bool byName = false;
            for (size_t x : o) {
                if (form(convs[x].name) == k) {
                    owner = x;
                    byName = true;
                }
            }
            if (!byName) {
                int best = (int)tagCount;
                for (size_t x : o) {
                    int t = firstTag[k][x];
                    if (t < best) {
                        best = t;
                        owner = x;
                    }
                }
            }
            entries[k] = Entry{n, (uint16_t)owner, amb};
        }
    }

    // ---- Lay out the sections.
    StringTable strings;
    std::vector<uint16_t> converterNames, tagNames, aliasNames, aliasConverters, listIndex;
    std::vector<uint16_t> taggedLists{0};  // offset 0: no list
    for (const Converter &cv : convs) converterNames.push_back(strings.add(cv.name));
    for (const std::string &t : tags) tagNames.push_back(strings.add(t));
    for (auto &[k, e] : entries) {  // std::map: sorted by the comparison form
        aliasNames.push_back(strings.add(e.name));
        uint16_t v = e.conv;
        if (convs[e.conv].name.find(',') != std::string::npos) v |= UCNV_IO_CONTAINS_OPTION_BIT;
        if (e.ambiguous) v |= UCNV_IO_AMBIGUOUS_ALIAS_MAP_BIT;
        aliasConverters.push_back(v);
    }
    size_t listCount = 0;
    for (size_t t = 0; t < tagCount; ++t) {
        for (size_t c = 0; c < convCount; ++c) {
            const std::vector<std::string> &l = lists[t][c];
            if (l.empty()) {
                listIndex.push_back(0);
                continue;
            }
            ++listCount;
            listIndex.push_back(fit16(taggedLists.size(), "a list offset"));
            taggedLists.push_back(fit16(l.size(), "a list length"));
            for (const std::string &n : l) taggedLists.push_back(strings.add(n));
        }
    }
    fit16(taggedLists.size(), "the tagged lists");
    fit16(strings.bytes.size() / 2, "the string table");
    std::vector<uint16_t> optionBlock{UCNV_IO_STD_NORMALIZED, 1};

    const uint32_t sections[UCNV_IO_MAX_SECTION_COUNT] = {
        (uint32_t)converterNames.size(), (uint32_t)tagNames.size(),  (uint32_t)aliasNames.size(),
        (uint32_t)aliasConverters.size(), (uint32_t)listIndex.size(), (uint32_t)taggedLists.size(),
        (uint32_t)optionBlock.size(),     (uint32_t)strings.bytes.size() / 2,
        (uint32_t)strings.normalized.size() / 2};

    std::vector<uint8_t> payload;
    put32(payload, UCNV_IO_MAX_SECTION_COUNT);
    for (uint32_t s : sections) put32(payload, s);
    for (const auto *v : {&converterNames, &tagNames, &aliasNames, &aliasConverters, &listIndex, &taggedLists,
                          &optionBlock})
        for (uint16_t x : *v) put16(payload, x);
    payload.insert(payload.end(), strings.bytes.begin(), strings.bytes.end());
    payload.insert(payload.end(), strings.normalized.begin(), strings.normalized.end());

    // ---- Cross-check: decode the payload independently of the library's
    // reader and compare every alias and list with the source.
    {
        const uint8_t *p = payload.data();
        auto rd16 = [&](size_t unit) { return (uint32_t)(p[2 * unit] | p[2 * unit + 1] << 8); };
        size_t at = 2 * UCNV_IO_MAX_SECTION_COUNT + 2;
        size_t start[UCNV_IO_MAX_SECTION_COUNT];
        for (int s = 0; s < UCNV_IO_MAX_SECTION_COUNT; ++s) {
            start[s] = at;
            at += sections[s];
        }
        if (2 * at != payload.size()) fail("cross-check: the sections do not fill the payload");
        auto str = [&](uint32_t off) {
            return std::string(reinterpret_cast<const char *>(p + 2 * (start[UCNV_IO_STRINGS_SIZE] + off)));
        };
        auto nstr = [&](uint32_t off) {
            return std::string(
                reinterpret_cast<const char *>(p + 2 * (start[UCNV_IO_NORMALIZED_STRINGS_SIZE] + off)));
        };
        std::string previous;
        for (uint32_t i = 0; i < sections[UCNV_IO_ALIAS_COUNT]; ++i) {
            uint32_t off = rd16(start[UCNV_IO_ALIAS_COUNT] + i);
            std::string n = str(off), k = nstr(off);
            if (k != form(n) || (i > 0 && !(previous < k))) fail("cross-check: aliases not sorted by form at " + n);
            previous = k;
            uint32_t v = rd16(start[UCNV_IO_ALIAS_CONVERTER_COUNT] + i);
            uint32_t c = v & UCNV_IO_CONVERTER_INDEX_MASK;
            const std::set<size_t> &o = owners[k];
            if (c >= convCount || !o.count(c) || ((v & UCNV_IO_AMBIGUOUS_ALIAS_MAP_BIT) != 0) != (o.size() > 1))
                fail("cross-check: alias " + n);
            if (str(rd16(start[UCNV_IO_CONVERTER_COUNT] + c)) != convs[c].name) fail("cross-check: converter names");
        }
        for (size_t t = 0; t < tagCount; ++t) {
            if (str(rd16(start[UCNV_IO_TAG_COUNT] + t)) != tags[t]) fail("cross-check: tag names");
            for (size_t c = 0; c < convCount; ++c) {
                uint32_t l = rd16(start[UCNV_IO_TAGGED_LIST_INDEX_SIZE] + t * convCount + c);
                std::vector<std::string> got;
                if (l != 0) {
                    uint32_t n = rd16(start[UCNV_IO_TAGGED_LISTS_SIZE] + l);
                    for (uint32_t j = 0; j < n; ++j) got.push_back(str(rd16(start[UCNV_IO_TAGGED_LISTS_SIZE] + l + 1 + j)));
                }
                if (got != lists[t][c]) fail("cross-check: list of " + convs[c].name + " under " + tags[t]);
            }
        }
        // Every name of every converter reaches one of its converters.
        for (size_t c = 0; c < convCount; ++c)
            for (const std::string &n : lists[hidden][c])
                if (!owners[form(n)].count(c) || !entries.count(form(n))) fail("cross-check: " + n);
    }

    // ---- The item: a 32-byte data header, then the payload.
    std::vector<uint8_t> item(32, 0);
    item[0] = 32;
    item[2] = 0xda;
    item[3] = 0x27;
    item[4] = 20;
    item[8] = 0;   // little-endian
    item[9] = 0;   // ASCII family
    item[10] = 2;  // UTF-16 unit size
    memcpy(&item[12], "CvAl", 4);
    item[16] = 3;  // format version 3.0.0.0
    item[20] = 1;  // data version 1.0.0.0
    item.insert(item.end(), payload.begin(), payload.end());

    const std::string outDir = root + "/datapackage/generated";
    std::string mk = "mkdir -p '" + outDir + "'";
    if (system(mk.c_str()) != 0) fail("cannot create " + outDir);
    const std::string outFile = outDir + "/cnvalias.qel";
    FILE *fp = fopen(outFile.c_str(), "wb");
    if (!fp || fwrite(item.data(), 1, item.size(), fp) != item.size() || fclose(fp) != 0)
        fail("cannot write " + outFile);

    size_t ambiguous = 0, withOptions = 0;
    for (auto &[k, e] : entries) ambiguous += e.ambiguous;
    for (const Converter &cv : convs) withOptions += cv.name.find(',') != std::string::npos;
    const std::string txtFile = outDir + "/cnvalias.txt";
    fp = fopen(txtFile.c_str(), "w");
    if (!fp) fail("cannot write " + txtFile);
    fprintf(fp,
            "cnvalias.qel: generated by tools/cnvalias/gencnvalias from tools/cnvalias/generated/aliases.txt;\n"
            "do not edit. Rerun: cmake --build --preset release --target regen\n"
            "\n"
            "data format \"CvAl\" 3.0, data version 1.0, normalized (comparison forms stored), option information\n"
            "item bytes:           %zu (32-byte header)\n"
            "converters:           %zu (%zu with options in the canonical name)\n"
            "standards:            %zu + the hidden %s\n",
            item.size(), convCount, withOptions, tagCount - 1, kHiddenTag);
    for (size_t t = 0; t < tagCount; ++t) {
        size_t n = 0, names = 0;
        for (size_t c = 0; c < convCount; ++c) {
            n += !lists[t][c].empty();
            names += lists[t][c].size();
        }
        fprintf(fp, "  %-6s %4zu converters, %5zu names\n", tags[t].c_str(), n, names);
    }
    fprintf(fp,
            "aliases:              %zu (comparison forms; %zu ambiguous)\n"
            "tagged list index:    %zu units\n"
            "tagged lists:         %zu units (%zu lists)\n"
            "strings:              %zu units (and as many normalized)\n",
            entries.size(), ambiguous, listIndex.size(), taggedLists.size(), listCount, strings.bytes.size() / 2);
    fprintf(fp, "ambiguous aliases (converter without a standard's choice):\n");
    for (auto &[k, e] : entries)
        if (e.ambiguous) fprintf(fp, "  %-20s -> %s\n", e.name.c_str(), convs[e.conv].name.c_str());
    if (fclose(fp) != 0) fail("cannot write " + txtFile);
    return 0;
}
