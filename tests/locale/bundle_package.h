// Fixture packages for the bundle tests: bundles built in the test with the
// compiler's writer and written as <root>/<dir>/<locale>.res, found through
// the data path.
#ifndef QEL_TESTS_LOCALE_BUNDLE_PACKAGE_H
#define QEL_TESTS_LOCALE_BUNDLE_PACKAGE_H

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tools/qelrc/reswriter.h"

namespace bundletest {

using qelrc::Bundle;
using qelrc::ResNode;

// Widens each char to one UTF-16 unit and does no UTF-8 decoding, so s must be ASCII: a two-byte
// letter would become two units.
inline std::u16string u16(const std::string &s) { return std::u16string(s.begin(), s.end()); }

inline ResNode str(const std::string &s) { return ResNode::string(u16(s)); }

// A package on the data path: <root>/<dir>/<locale>.res.
class Package {
public:
    explicit Package(const std::string &root, const std::string &dir) : dir_(root + "/" + dir) { mkdirs(dir_); }

    // On a writer error the ASSERT returns from add alone, so no file is written and the caller
    // goes on.
    void add(const std::string &locale, const Bundle &b, const qelrc::PoolKeys *pool = nullptr) {
        qelrc::WriteOptions options;
        options.pool = pool;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(qelrc::writeBundle(b, options, bytes, error)) << locale << ": " << error;
        write(locale, bytes);
    }
    // Takes raw bytes, so a test can also store contents that writeBundle did not produce. Mode
    // "wb" replaces an earlier file of the same locale.
    void write(const std::string &locale, const std::vector<uint8_t> &bytes) {
        std::string file = dir_ + "/" + locale + ".res";
        FILE *f = fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr) << file;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    // Creates parents before children: for "/tmp/a", i = 4 makes "/tmp" and i = 6 makes "/tmp/a".
    // Starting at 1 skips the empty path before a leading slash. For a directory that already
    // exists mkdir just fails, and the loop goes on.
    static void mkdirs(const std::string &d) {
        for (size_t i = 1; i <= d.size(); ++i) {
            if (i == d.size() || d[i] == '/') {
                mkdir(d.substr(0, i).c_str(), 0755);
            }
        }
    }

private:
    std::string dir_;
};

inline Bundle table(std::initializer_list<std::pair<const char *, ResNode>> items) {
    Bundle b;
    for (const auto &it : items) {
        b.root.add(it.first, it.second);
    }
    return b;
}

// Takes the same list as table but returns a node, so calls can be nested to build deeper levels.
inline ResNode subTable(std::initializer_list<std::pair<const char *, ResNode>> items) {
    ResNode t = ResNode::table();
    for (const auto &it : items) {
        t.add(it.first, it.second);
    }
    return t;
}

}  // namespace bundletest

#endif
