// Helpers of the importers that build tries with the library (genprops,
// genbidiprops, genucase): they link the static library, which ucdparse
// does not need, so these live apart from the reader.
#ifndef QEL_TOOLS_UCD_GENUTIL_H
#define QEL_TOOLS_UCD_GENUTIL_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "props/utrie2.h"
#include "qel/utypes.h"

namespace ucd {

// Stops with "<what> failed: <error name>" on a failure code.
void check(UErrorCode e, const char *what);

// The Unicode version all the header-carrying files among inputs name
// (UnicodeData.txt and the Unihan files have no header line); stops when
// two disagree.
std::string commonVersion(const std::string &dir, const std::vector<std::string> &inputs);

// Splits "<major>.<minor>.<micro>"; stops when it does not read so.
void splitVersion(const std::string &version, int &major, int &minor, int &micro);

// A frozen 16-bit trie holding values[c] for every code point, read back
// in full before it is returned.
UTrie2 *buildTrie16(const std::vector<uint32_t> &values);

// A generated source written under a temporary name and renamed over
// <root>/<folder>/<name> by commit(), so that a failed run leaves the
// committed file alone.
class GeneratedFile {
public:
    GeneratedFile(const std::string &root, const std::string &folder, const std::string &name);
    FILE *get() const { return f_; }
    // Closes and renames; ok false (a writer reported an error) stops.
    void commit(bool ok);

private:
    std::string path_, tmp_;
    FILE *f_;
};

// "static const int32_t <name>[<n>] = {0x.., ...};" and a blank line.
void writeIndexes(FILE *f, const char *name, const int32_t *indexes, int n);

}  // namespace ucd

#endif
