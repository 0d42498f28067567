/*
 * Collects translated messages from installed gettext catalogs and joins them into one UTF-8 text,
 * which can then be split into code points. catalogText loads catalogs whole, parses them in
 * memory and first gathers a list per language; a second pass interleaves the lists and filters
 * out ill-formed and repeated messages. The parser checks a slot and its string range when the
 * entry is asked for, so a damaged catalog loses entries instead of stopping the run.
 */
#include "corpus.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "qel/utf8.h"

namespace qelbench {

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> listDir(const std::string &dir, bool moFiles) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name[0] == '.') continue;
            if (!moFiles || (name.size() > 3 && name.compare(name.size() - 3, 3, ".mo") == 0)) names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

MoCatalog::MoCatalog(std::string data) : data_(std::move(data)) {
    // Seven 32-bit header words take 28 bytes; shorter data stays invalid, and count() is then 0.
    if (data_.size() < 28) return;
    const uint32_t magic = 0x950412de;
    valid_ = true;
    if (word(0) == magic) return;
    // word() follows this flag, so the same four bytes are now read the other way: 95 04 12 de
    // gave 0xde120495 before and gives 0x950412de here.
    bigEndian_ = true;
    if (word(0) == magic) return;
    valid_ = bigEndian_ = false;
}

uint32_t MoCatalog::word(size_t at) const {
    if (at + 4 > data_.size()) return 0;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(data_.data()) + at;
    return bigEndian_ ? (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]
                      : (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

bool MoCatalog::get(uint32_t k, bool translation, std::string &out) const {
    if (!valid_) return false;
    // Bytes 12 and 16 hold the offsets of the two string tables. A slot is 8 bytes, length then
    // offset, so with a table at 28 entry 2 starts at 44.
    size_t at = static_cast<size_t>(word(translation ? 16 : 12)) + 8 * static_cast<size_t>(k);
    if (at + 8 > data_.size()) return false;
    uint32_t len = word(at), off = word(at + 4);
    if (static_cast<size_t>(off) + len > data_.size()) return false;
    out.assign(data_, off, len);
    return true;
}

namespace {

bool isWellFormed(const std::string &s) {
    int32_t i = 0, n = (int32_t)s.size();
    while (i < n) {
        UChar32 c;
        U8_NEXT((const uint8_t *)s.data(), i, n, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace

std::string catalogText(const std::vector<std::string> &langs, size_t maxBytes) {
    const bool all = langs.empty();
    const std::vector<std::string> dirs = all ? listDir("/usr/share/locale", false) : langs;
    std::vector<std::vector<std::string>> perLang;
    for (const std::string &lang : dirs) {
        std::string dir = "/usr/share/locale/" + lang + "/LC_MESSAGES";
        // A share of the text per language is enough; reading stops there.
        size_t share = all ? maxBytes / 16 : maxBytes;
        std::vector<std::string> msgs;
        size_t bytes = 0;
        for (const std::string &f : listDir(dir, true)) {
            MoCatalog mo(readFile(dir + "/" + f));
            std::string m;
            for (uint32_t k = 1; k < mo.count(); ++k) {
                if (mo.get(k, true, m) && !m.empty()) {
                    bytes += m.size();
                    msgs.push_back(m);
                }
            }
            // Tested only after a whole catalog, so the last one read may carry a language past
            // its share.
            if (bytes >= share) break;
        }
        if (!msgs.empty()) perLang.push_back(std::move(msgs));
    }
    std::string text;
    std::set<std::string> seen;
    // Round i takes message i of each language that still has one. The size is tested between
    // rounds, so a started round is finished even past maxBytes.
    for (size_t i = 0; text.size() < maxBytes; ++i) {
        bool any = false;
        for (auto &msgs : perLang) {
            if (i >= msgs.size()) continue;
            any = true;
            const std::string &m = msgs[i];
            if (isWellFormed(m) && seen.insert(m).second) {
                text += m;
                text += '\n';
            }
        }
        if (!any) break;
    }
    return text;
}

std::vector<UChar32> codePoints(const std::string &utf8) {
    std::vector<UChar32> out;
    for (int32_t j = 0, n = (int32_t)utf8.size(); j < n;) {
        UChar32 c;
        U8_NEXT((const uint8_t *)utf8.data(), j, n, c);
        if (c >= 0) out.push_back(c);
    }
    return out;
}

}  // namespace qelbench
