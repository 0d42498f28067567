/*
 * Gives the importers version checks, a verified trie builder and crash-tolerant file output.
 * Errors all end in fail(), which exits, so no caller gets a half-made result. Generated source is
 * written through a stream on a ".tmp" file, and one commit() call then puts it in place.
 */
#include "genutil.h"

#include "ucdparse.h"

namespace ucd {

void check(UErrorCode e, const char *what) {
    if (U_FAILURE(e)) fail(std::string(what) + " failed: " + u_errorName(e));
}

// The first version read becomes the reference for the rest; if every input is skipped, the result
// is an empty string.
std::string commonVersion(const std::string &dir, const std::vector<std::string> &inputs) {
    std::string version;
    for (const std::string &name : inputs) {
        if (name == "UnicodeData.txt" || name.compare(0, 7, "Unihan/") == 0) continue;
        std::string v = fileVersion(dir, name);
        if (version.empty()) version = v;
        else if (v != version) fail(name + " is of Unicode " + v + ", the other files of " + version);
    }
    return version;
}

void splitVersion(const std::string &version, int &major, int &minor, int &micro) {
    major = minor = micro = 0;
    if (std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &micro) != 3)
        fail("bad Unicode version " + version);
}

UTrie2 *buildTrie16(const std::vector<uint32_t> &values) {
    const uint32_t limit = 0x110000;
    if (values.size() != limit) fail("trie values do not cover every code point");
    UErrorCode e = U_ZERO_ERROR;
    UTrie2 *trie = utrie2_open(0, 0, &e);
    check(e, "utrie2_open");
    uint32_t start = 0;
    while (start < limit) {
        uint32_t end = start;
        while (end + 1 < limit && values[end + 1] == values[start]) ++end;
        // Zero runs are skipped because the trie was opened with 0 as its initial value.
        if (values[start] != 0) {
            if (end == start) utrie2_set32(trie, static_cast<UChar32>(start), values[start], &e);
            else utrie2_setRange32(trie, static_cast<UChar32>(start), static_cast<UChar32>(end), values[start], TRUE, &e);
            check(e, "setting trie values");
        }
        start = end + 1;
    }
    utrie2_freeze(trie, UTRIE2_16_VALUE_BITS, &e);
    check(e, "utrie2_freeze");
    // This read-back also stops on a value above 0xFFFF, which a 16-bit trie cannot return.
    for (uint32_t c = 0; c < limit; ++c)
        if (UTRIE2_GET16(trie, static_cast<UChar32>(c)) != values[c]) fail("frozen trie differs at " + cpName(c));
    return trie;
}

GeneratedFile::GeneratedFile(const std::string &root, const std::string &folder, const std::string &name) {
    makeDirs(root + "/" + folder);
    path_ = root + "/" + folder + "/" + name;
    tmp_ = path_ + ".tmp";
    f_ = std::fopen(tmp_.c_str(), "wb");
    if (f_ == nullptr) fail("cannot write " + tmp_);
}

// The error flag must be read before fclose() ends the stream, and fclose() itself can fail while
// flushing. Renaming comes last, so a failure leaves the old file in place and the temporary one
// beside it.
void GeneratedFile::commit(bool ok) {
    bool written = ok && !std::ferror(f_);
    bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    if (!written || !closed) fail("cannot write " + tmp_);
    if (std::rename(tmp_.c_str(), path_.c_str()) != 0) fail("cannot replace " + path_);
}

void writeIndexes(FILE *f, const char *name, const int32_t *indexes, int n) {
    std::fprintf(f, "static const int32_t %s[%d] = {", name, n);
    for (int i = 0; i < n; ++i) std::fprintf(f, "%s0x%x", i ? ", " : "", static_cast<unsigned>(indexes[i]));
    std::fputs("};\n\n", f);
}

}  // namespace ucd
