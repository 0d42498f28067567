// The resource bundle writer of qelrc: a tree of resources in memory,
// written as a bundle item in format version 2 (or 1.2 on request), and a
// reader that turns any bundle back into the tree through the library's
// res_ access layer. Shared by the qelrc tool and the tests.
#ifndef QEL_TOOLS_QELRC_RESWRITER_H
#define QEL_TOOLS_QELRC_RESWRITER_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qelrc {

struct ResNode {
    enum Kind { STRING, ALIAS, BINARY, INT, INT_VECTOR, TABLE, ARRAY };
    Kind kind = TABLE;
    std::u16string str;                                  // STRING, ALIAS
    std::vector<uint8_t> bytes;                          // BINARY
    int32_t intValue = 0;                                // INT: the low 28 bits are stored
    std::vector<int32_t> ints;                           // INT_VECTOR
    std::vector<std::pair<std::string, ResNode>> items;  // TABLE (any order; written sorted)
    std::vector<ResNode> elems;                          // ARRAY

    static ResNode string(std::u16string s) {
        ResNode n;
        n.kind = STRING;
        n.str = std::move(s);
        return n;
    }
    static ResNode alias(std::u16string s) {
        ResNode n;
        n.kind = ALIAS;
        n.str = std::move(s);
        return n;
    }
    static ResNode integer(int32_t v) {
        ResNode n;
        n.kind = INT;
        n.intValue = v;
        return n;
    }
    static ResNode table() { return ResNode(); }
    static ResNode array() {
        ResNode n;
        n.kind = ARRAY;
        return n;
    }
    ResNode &add(const std::string &key, ResNode value) {
        items.emplace_back(key, std::move(value));
        return items.back().second;
    }
};

/** A whole bundle: its root table and its attributes. */
struct Bundle {
    ResNode root;
    bool noFallback = false;
};

/** The key strings of a pool bundle: key -> byte offset in its key area. */
struct PoolKeys {
    std::map<std::string, int32_t> offsets;
    int32_t checksum = 0;
    bool empty() const { return offsets.empty(); }
};

struct WriteOptions {
    /** 2: format version 2.0 (16-bit area); 1: format version 1.2 (32-bit items only). */
    int formatVersion = 2;
    /** Keys found here are taken from the pool bundle (uses-pool attribute). */
    const PoolKeys *pool = nullptr;
};

/**
 * Writes the bundle as a complete data item (data header, then the bundle).
 * Returns false and sets error for input the format cannot hold (a key
 * that is not invariant, duplicate keys, an integer outside 28 bits, a
 * bundle beyond the 28-bit offsets).
 */
bool writeBundle(const Bundle &bundle, const WriteOptions &options, std::vector<uint8_t> &out,
                 std::string &error);

/** The pool bundle of a set of keys: every key, sorted; the offsets and checksum in pool. */
bool writePoolBundle(const std::vector<std::string> &keys, std::vector<uint8_t> &out, PoolKeys &pool,
                     std::string &error);

/** Collects the keys of every table in the bundle. */
void collectKeys(const ResNode &node, std::vector<std::string> &keys);

/**
 * Reads a bundle item (data header included) back into a tree through the
 * library's res_ layer; poolItem is the pool bundle item when the bundle
 * uses one. Returns false with error for an item the layer refuses or a
 * resource it reads as missing.
 */
bool readBundle(const std::vector<uint8_t> &item, const std::vector<uint8_t> *poolItem, Bundle &bundle,
                std::string &error);

/** Reads a pool bundle's keys (for compiling against an existing pool.res). */
bool readPoolKeys(const std::vector<uint8_t> &poolItem, PoolKeys &pool, std::string &error);

}  // namespace qelrc

#endif  // QEL_TOOLS_QELRC_RESWRITER_H
