// qelrc: the resource bundle compiler (README.md beside this file).
//
//   qelrc [-d <dir>] [--format 1|2] [--write-pool | --pool <pool.res>]
//         [--manifest [--tree <tree>]] <source.json>...
//       Compiles every <name>.json into <dir>/<name>.res (dir: "."). With
//       --write-pool, first writes <dir>/pool.res holding the keys of all
//       the sources, and every bundle takes its keys from it; with --pool,
//       the bundles take the keys found in an existing pool bundle.
//       --manifest also writes <dir>/manifest.txt, the pkgtool manifest of
//       the items written ("<name>.res <name>.res", files beside it); with
//       --tree <tree> the items belong to that tree of the package
//       ("<tree>/<name>.res <name>.res").
//   qelrc dump [--pool <pool.res>] [-o <out.json>] <file.res>
//       Writes the source of any bundle, of any byte order and character
//       family (to standard output without -o).
//       Compiling it again gives the same bytes.
//
// Usage errors exit with status 2, failures with status 1 naming the file.
// The output depends only on the inputs.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qel/uclean.h"
#include "tools/qelrc/jsonsource.h"
#include "tools/qelrc/reswriter.h"

namespace {

// Returns the exit status for a usage error, so a caller can end with "return usage()". The --help
// path in main drops that value and exits with 0.
int usage() {
    fprintf(stderr,
            "usage: qelrc [-d <dir>] [--format 1|2] [--write-pool | --pool <pool.res>] [--manifest [--tree <tree>]]\n"
            "             <source.json>...\n"
            "       qelrc dump [--pool <pool.res>] [-o <out.json>] <file.res>\n");
    return 2;
}

// Reads the whole file in binary mode, so no newline translation changes the bytes of a bundle. An
// empty file counts as read and gives an empty string; false means that the file did not open or
// that reading it broke off.
bool readFile(const std::string &path, std::string &contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    contents = s.str();
    return !in.bad();
}

// Writes to "<path>.tmp" and renames it onto the path, so a write that is seen to fail removes the
// temporary file and leaves an existing file at the path as it was.
bool writeFile(const std::string &path, const void *bytes, size_t length) {
    std::string tmp = path + ".tmp";
    {
        // The inner block ends the stream's life before the rename, which closes the file first. A
        // failed open needs no test of its own: the write then does nothing and good() is false.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char *>(bytes), (std::streamsize)length);
        if (!out.good()) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

// Gives the name between the last slash and the last dot: "src/en.v1.json" becomes "en.v1". The
// dot is searched after the directory is cut off, so "a.d/en" gives "en" and not an empty or
// shortened path.
std::string baseName(const std::string &path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int fail(const std::string &message) {
    fprintf(stderr, "qelrc: %s\n", message.c_str());
    return 1;
}

// Takes the arguments after the word "dump". The options may come before or after the input file,
// but there must be exactly one input.
int dump(int argc, char **argv) {
    std::string poolPath, outPath, input;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        // An option standing last, without its value, fails the i + 1 < argc test and falls into
        // the next branch, which reports a usage error because it starts with '-'.
        if ((a == "--pool" || a == "-o") && i + 1 < argc) {
            (a == "--pool" ? poolPath : outPath) = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (input.empty()) {
            input = a;
        } else {
            return usage();
        }
    }
    if (input.empty()) {
        return usage();
    }
    std::string text, poolText;
    if (!readFile(input, text)) {
        return fail("cannot read " + input);
    }
    std::vector<uint8_t> item(text.begin(), text.end()), poolItem;
    if (!poolPath.empty()) {
        if (!readFile(poolPath, poolText)) {
            return fail("cannot read " + poolPath);
        }
        poolItem.assign(poolText.begin(), poolText.end());
    }
    qelrc::Bundle bundle;
    std::string error;
    // A null pool pointer tells readBundle that no pool was given, so a bundle that needs one gets
    // its own message instead of a failed read of an empty item.
    if (!qelrc::readBundle(item, poolPath.empty() ? nullptr : &poolItem, bundle, error)) {
        return fail(input + ": " + error);
    }
    std::string source = qelrc::writeSource(bundle);
    if (outPath.empty()) {
        fwrite(source.data(), 1, source.size(), stdout);
        // The output may still sit in the stdio buffer, so the flush is what shows a full disk or
        // a closed pipe, and its result becomes the exit status.
        return fflush(stdout) == 0 ? 0 : 1;
    }
    if (!writeFile(outPath, source.data(), source.size())) {
        return fail("cannot write " + outPath);
    }
    return 0;
}

// Parses all the sources before it writes a file, so a syntax error in the last source leaves the
// output directory untouched. The shared pool needs this order too, as it holds the keys of all
// the trees.
int compile(int argc, char **argv) {
    std::string dir = ".", poolPath, tree;
    bool manifest = false;
    int format = 2;
    bool writePool = false;
    std::vector<std::string> inputs;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-d" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "--pool" && i + 1 < argc) {
            poolPath = argv[++i];
        } else if (a == "--manifest") {
            manifest = true;
        } else if (a == "--tree" && i + 1 < argc) {
            tree = argv[++i];
            // The tree becomes one path component in a manifest line whose two fields are
            // separated by a blank, so slashes, blanks and tabs are refused.
            if (tree.empty() || tree.find_first_of("/ \t") != std::string::npos) {
                return usage();
            }
        } else if (a == "--format" && i + 1 < argc) {
            std::string f = argv[++i];
            if (f != "1" && f != "2") {
                return usage();
            }
            format = f[0] - '0';
        } else if (a == "--write-pool") {
            writePool = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            inputs.push_back(a);
        }
    }
    // The combinations refused are no input at all, a tree without a manifest to name it in, both
    // ways of choosing a pool at once, and a pool with format 1, which has no place for the pool's
    // checksum.
    if (inputs.empty() || (!tree.empty() && !manifest) || (writePool && !poolPath.empty()) || (format == 1 && (writePool || !poolPath.empty()))) {
        return usage();
    }
    std::vector<qelrc::Bundle> bundles(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string text, error;
        if (!readFile(inputs[i], text)) {
            return fail("cannot read " + inputs[i]);
        }
        if (!qelrc::parseSource(text, bundles[i], error)) {
            // There is no blank after the colon because the parser's message starts with its
            // position, which gives "en.json:3:7: message".
            return fail(inputs[i] + ":" + error);
        }
    }
    std::vector<std::string> written;
    qelrc::PoolKeys pool;
    if (writePool) {
        std::vector<std::string> keys;
        for (const qelrc::Bundle &b : bundles) {
            // Keys that several bundles share are collected repeatedly; writePoolBundle sorts them
            // and drops the duplicates.
            qelrc::collectKeys(b.root, keys);
        }
        std::vector<uint8_t> poolItem;
        std::string error;
        // Besides the bytes of the pool this fills in the key offsets and the checksum, which the
        // bundles written below refer to. The pool must therefore be laid out before them.
        if (!qelrc::writePoolBundle(keys, poolItem, pool, error)) {
            return fail("pool.res: " + error);
        }
        if (!writeFile(dir + "/pool.res", poolItem.data(), poolItem.size())) {
            return fail("cannot write " + dir + "/pool.res");
        }
        written.push_back("pool");
    } else if (!poolPath.empty()) {
        std::string text, error;
        if (!readFile(poolPath, text)) {
            return fail("cannot read " + poolPath);
        }
        if (!qelrc::readPoolKeys(std::vector<uint8_t>(text.begin(), text.end()), pool, error)) {
            return fail(poolPath + ": " + error);
        }
    }
    qelrc::WriteOptions options;
    options.formatVersion = format;
    // The pointer is null without a pool, not the address of the empty PoolKeys: the writer marks
    // a bundle as using a pool whenever the pointer is set, even if none of its keys are found
    // there.
    options.pool = writePool || !poolPath.empty() ? &pool : nullptr;
    std::vector<uint8_t> item;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string error;
        if (!qelrc::writeBundle(bundles[i], options, item, error)) {
            return fail(inputs[i] + ": " + error);
        }
        std::string name = baseName(inputs[i]);
        if (!writeFile(dir + "/" + name + ".res", item.data(), item.size())) {
            return fail("cannot write " + dir + "/" + name + ".res");
        }
        written.push_back(name);
    }
    if (manifest) {
        std::string m = "# Written by qelrc: the bundles of this folder, for pkgtool build -m.\n";
        for (const std::string &name : written) {
            // For the name "en" and the tree "coll" the line is "coll/en.res en.res"; without a
            // tree it is "en.res en.res".
            m += (tree.empty() ? "" : tree + "/") + name + ".res " + name + ".res\n";
        }
        if (!writeFile(dir + "/manifest.txt", m.data(), m.size())) {
            return fail("cannot write " + dir + "/manifest.txt");
        }
    }
    return 0;
}

}  // namespace

// "dump" is recognized as the first argument only. Otherwise the first argument already belongs to
// compile, which is why compile skips one entry of argv and dump skips two.
int main(int argc, char **argv) {
    if (argc < 2) {
        return usage();
    }
    int rc;
    if (strcmp(argv[1], "dump") == 0) {
        rc = dump(argc - 2, argv + 2);
    } else if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        usage();
        rc = 0;
    } else {
        rc = compile(argc - 1, argv + 1);
    }
    // Releases what the library has allocated, after the chosen command has returned and its
    // bundles are gone.
    u_cleanup();
    return rc;
}
