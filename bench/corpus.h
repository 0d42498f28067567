// Real text for the benchmarks: the gettext message catalogs installed
// under /usr/share/locale, read the same way by every benchmark that
// measures on them, and the files they fall back to.
#ifndef QEL_BENCH_CORPUS_H
#define QEL_BENCH_CORPUS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qel/umachine.h"

namespace qelbench {

// The whole file, empty when it cannot be read.
std::string readFile(const std::string &path);

// The names in dir not starting with '.', only those ending in ".mo" when
// moFiles, sorted so that the text does not depend on the file system.
std::vector<std::string> listDir(const std::string &dir, bool moFiles);

// A gettext .mo catalog held in memory (either byte order).
class MoCatalog {
public:
    explicit MoCatalog(std::string data);
    bool valid() const { return valid_; }
    bool bigEndian() const { return bigEndian_; }
    // Entries, entry 0 being the catalog's header.
    uint32_t count() const { return valid_ ? word(8) : 0; }
    // The original or translated string of entry k; false when its table
    // slot or its bytes lie outside the file.
    bool get(uint32_t k, bool translation, std::string &out) const;

private:
    uint32_t word(size_t at) const;
    std::string data_;
    bool valid_ = false, bigEndian_ = false;
};

// The distinct well-formed, non-empty translations of the catalogs of langs
// (every language folder when empty), taken round-robin over the languages
// so that mixed text mixes scripts, each followed by '\n', until the text
// reaches maxBytes (it may end past it, with a whole message). Each
// language contributes at most maxBytes (maxBytes / 16 when all are read).
std::string catalogText(const std::vector<std::string> &langs, size_t maxBytes);

// The code points of UTF-8 text; ill-formed sequences are dropped.
std::vector<UChar32> codePoints(const std::string &utf8);

}  // namespace qelbench

#endif
