// The bundle writer and reader of qelrc (see reswriter.h).
//
// Layout written (format version 2.0):
//   word 0             root resource
//   words 1..8         indexes (8: length, keysEnd, resourcesEnd, bundleSize,
//                      maxTableLength, attributes, units16End, poolChecksum)
//   key strings        the bundle's own keys, sorted, NUL-terminated,
//                      padded with 0xAA to a word
//   16-bit area        a 0 unit (the empty string), every distinct string
//                      in the order the tree first uses it (so that the
//                      strings of small tables get 16-bit offsets), then
//                      the table16 and array16 containers; padded to a word
//   32-bit resources   everything else, children before their parents,
//                      binaries with their bytes 16-byte aligned
// A table is a table16 when its keys have 16-bit offsets and its items are
// all strings with 16-bit offsets, a table when only its keys do, else a
// table32; an array is an array16 when its items are such strings. Format
// version 1.2 has six indexes and no 16-bit area: strings are 32-bit items
// (type 0), tables are type 2 or table32, arrays type 8.
// Everything is chosen from the tree alone, so the bytes depend only on it.
#include "tools/qelrc/reswriter.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "data/udataswp.h"
#include "foundation/uinvchar.h"
#include "locale/uresdata.h"

namespace qelrc {

namespace {

// The length field and the info need 4 + 20 = 24 bytes. Padding to 32 keeps the bundle at a
// multiple of 16 in the item, so a 16-byte boundary within the bundle is also one within the file.
constexpr int32_t kHeaderSize = 32;
// A resource word has its type in the upper 4 bits and an offset in the lower 28, so no offset may
// exceed this.
constexpr int32_t kMaxOffset = 0x0fffffff;

void appendHeader(std::vector<uint8_t> &out, int formatVersion) {
    uint8_t h[kHeaderSize] = {0};
    h[0] = kHeaderSize;  // headerSize (little-endian)
    h[2] = 0xda;
    h[3] = 0x27;
    h[4] = 20;  // info size
    // The words and units are copied out in the byte order of the running platform, and these two
    // bytes record that form. loadItem compares them to decide whether an item needs swapping.
    h[8] = U_IS_BIG_ENDIAN;
    h[9] = U_CHARSET_FAMILY;
    h[10] = 2;
    memcpy(h + 12, "ResB", 4);
    h[16] = (uint8_t)formatVersion;
    // The two version bytes come out as 1.2 or 2.0; the parameter is just the major number.
    h[17] = formatVersion == 1 ? 2 : 0;
    h[20] = 1;  // data version 1.0.0.0
    out.insert(out.end(), h, h + kHeaderSize);
}

void appendWords(std::vector<uint8_t> &out, const std::vector<uint32_t> &words) {
    size_t at = out.size();
    out.resize(at + 4 * words.size());
    // The test keeps memcpy from being called with the null pointer that an empty vector may
    // return.
    if (!words.empty()) {
        memcpy(out.data() + at, words.data(), 4 * words.size());
    }
}

// The 32-bit FNV-1a hash, with the product wrapping modulo 2^32. It serves as the pool's checksum,
// so changing it changes the bytes of pool bundles and of the bundles that refer to them.
uint32_t fnv1a(const std::vector<uint8_t> &bytes) {
    uint32_t h = 0x811c9dc5;
    for (uint8_t b : bytes) {
        h = (h ^ b) * 0x01000193;
    }
    return h;
}

// Writes one bundle in passes that build on each other: checkTree validates and collects the keys,
// layOutKeys fixes their offsets, the 16-bit area is filled, and emit appends the 32-bit resources
// behind it. The members gather the state of these passes and are not reset, so a Writer serves
// for one bundle. The tree must stay unchanged and in place meanwhile, as nodes are remembered by
// address.
class Writer {
public:
    Writer(const WriteOptions &options, std::string &error)
        : v2_(options.formatVersion != 1), pool_(options.pool), error_(error) {}

    bool write(const Bundle &bundle, std::vector<uint8_t> &out) {
        if (bundle.root.kind != ResNode::TABLE) {
            return fail("the root resource must be a table");
        }
        if (!v2_ && pool_ != nullptr) {
            return fail("a bundle of format version 1 cannot use a pool bundle");
        }
        // The position of the first index that format 1 lacks is also the number of indexes it
        // has, hence 6 against 8.
        indexLength_ = v2_ ? URES_INDEX_TOP : URES_INDEX_16BIT_TOP;
        // The later passes recurse without a depth limit and take keys to be valid and unique
        // within a table, so this check has to come first.
        if (!checkTree(bundle.root, 0)) {
            return false;
        }
        layOutKeys();
        if (v2_) {
            units16_.push_back(0);  // offset 0: the empty string
            // The strings must all be placed before the first container. placeContainers16 looks
            // their offsets up while it appends a container, and a string placed at that moment
            // would land in the middle of the container's units.
            placeStrings16(bundle.root);
            placeContainers16(bundle.root);
            if (units16_.size() == 1) {
                units16_.clear();  // nothing uses the area: offsets refer to the static zero unit
            }
            // An even number of units makes the area end on a word boundary, where the 32-bit
            // resources start.
            if (units16_.size() & 1) {
                units16_.push_back(0);
            }
            if ((int64_t)units16_.size() > kMaxOffset) {
                return fail("the 16-bit units exceed 28-bit offsets");
            }
        }
        // Counted in words from the start of the bundle: with keysEnd_ 12 and 10 units the 32-bit
        // resources start at word 17. It must be final before emit, which builds absolute offsets
        // from it.
        base32_ = keysEnd_ + (int32_t)(units16_.size() / 2);
        Resource root = emit(bundle.root);
        if (!error_.empty()) {
            return false;
        }
        // Added in 64 bits, so that a sum beyond the limit is seen by the comparison and does not
        // overflow.
        int64_t bundleSize = (int64_t)base32_ + (int64_t)words32_.size();
        if (bundleSize > kMaxOffset) {
            return fail("the bundle exceeds 28-bit offsets");
        }
        // The head comes first in the bundle but is filled in last, since the root word and the
        // sizes are known only now. Its own length was fixed beforehand, so the offsets already
        // handed out stay right.
        std::vector<uint32_t> head(1 + indexLength_, 0);
        head[0] = root;
        head[1 + URES_INDEX_LENGTH] = (uint32_t)indexLength_;
        head[1 + URES_INDEX_KEYS_TOP] = (uint32_t)keysEnd_;
        head[1 + URES_INDEX_RESOURCES_TOP] = (uint32_t)bundleSize;
        head[1 + URES_INDEX_BUNDLE_TOP] = (uint32_t)bundleSize;
        head[1 + URES_INDEX_MAX_TABLE_LENGTH] = (uint32_t)maxTableLength_;
        uint32_t attributes = bundle.noFallback ? URES_ATT_NO_FALLBACK : 0;
        if (pool_ != nullptr) {
            attributes |= URES_ATT_USES_POOL_BUNDLE;
        }
        head[1 + URES_INDEX_ATTRIBUTES] = attributes;
        // In format 1 the head has 1 + 6 words, so these two slots would lie beyond its end.
        if (v2_) {
            head[1 + URES_INDEX_16BIT_TOP] = (uint32_t)base32_;
            head[1 + URES_INDEX_POOL_CHECKSUM] = pool_ != nullptr ? (uint32_t)pool_->checksum : 0;
        }
        // The output is touched only after the checks have passed, so a failed write leaves the
        // caller's bytes as they were.
        out.clear();
        appendHeader(out, v2_ ? 2 : 1);
        appendWords(out, head);
        out.insert(out.end(), keyBytes_.begin(), keyBytes_.end());
        size_t at = out.size();
        out.resize(at + 2 * units16_.size());
        if (!units16_.empty()) {
            memcpy(out.data() + at, units16_.data(), 2 * units16_.size());
        }
        appendWords(out, words32_);
        return true;
    }

    // For the pool bundle: the keys only, with the is-pool attribute.
    bool writePool(const std::vector<std::string> &keys, std::vector<uint8_t> &out, PoolKeys &pool) {
        indexLength_ = URES_INDEX_TOP;
        // The set sorts the keys and removes duplicates, so the pool does not depend on the order
        // of the sources.
        std::set<std::string> sorted(keys.begin(), keys.end());
        std::vector<uint8_t> area;
        pool.offsets.clear();
        for (const std::string &k : sorted) {
            if (!checkKey(k)) {
                return false;
            }
            // A pool offset counts bytes from the start of the key area, whereas a local key
            // offset counts from the start of the bundle. The keys "a" and "bc" get 0 and 2 and
            // fill 5 bytes with their NULs, padded to 8 below.
            pool.offsets[k] = (int32_t)area.size();
            area.insert(area.end(), k.begin(), k.end());
            area.push_back(0);
        }
        // The hash is taken before the padding is added, so it covers the keys and their NULs
        // alone.
        pool.checksum = (int32_t)fnv1a(area);
        while (area.size() & 3) {
            area.push_back(0xaa);
        }
        int32_t keysEnd = 1 + indexLength_ + (int32_t)(area.size() / 4);
        if (keysEnd > kMaxOffset) {
            return fail("the pool's keys exceed 28-bit offsets");
        }
        std::vector<uint32_t> head(1 + indexLength_, 0);
        // The root is an empty table: offset 0 stands for a container without items and needs no
        // words of its own.
        head[0] = URES_MAKE_RESOURCE(URES_TABLE, 0);
        head[1 + URES_INDEX_LENGTH] = (uint32_t)indexLength_;
        head[1 + URES_INDEX_KEYS_TOP] = (uint32_t)keysEnd;
        head[1 + URES_INDEX_RESOURCES_TOP] = (uint32_t)keysEnd;
        head[1 + URES_INDEX_BUNDLE_TOP] = (uint32_t)keysEnd;
        head[1 + URES_INDEX_ATTRIBUTES] = URES_ATT_NO_FALLBACK | URES_ATT_IS_POOL_BUNDLE;
        // The 16-bit area and the resources are both empty, so their ends coincide with the end of
        // the keys.
        head[1 + URES_INDEX_16BIT_TOP] = (uint32_t)keysEnd;
        head[1 + URES_INDEX_POOL_CHECKSUM] = (uint32_t)pool.checksum;
        out.clear();
        appendHeader(out, 2);
        appendWords(out, head);
        out.insert(out.end(), area.begin(), area.end());
        return true;
    }

private:
    // Keeps the first message, so a later and more general one cannot replace the cause. It
    // returns false for use in a return statement.
    bool fail(const std::string &message) {
        if (error_.empty()) {
            error_ = message;
        }
        return false;
    }

    bool checkKey(const std::string &key) {
        // A key is stored NUL-terminated, so a NUL inside it would cut it short. It is searched
        // for separately, as the test for invariant characters does not rule it out.
        if (!uprv_isInvariantString(key.c_str(), (int32_t)key.size()) || key.find('\0') != std::string::npos) {
            return fail("the key \"" + key + "\" has characters other than the invariant ones");
        }
        return true;
    }

    // Validates the tree and, along the way, gathers the distinct keys and the length of the
    // largest table. The depth limit also bounds the recursion of the later passes, and it equals
    // the Reader's limit, so a tree that passes here is not too deep to be read back.
    bool checkTree(const ResNode &n, int depth) {
        if (depth > 1000) {
            return fail("resources nested more than 1000 deep");
        }
        switch (n.kind) {
        case ResNode::INT:
            // The range admits both readings of 28 bits, signed from -134217728 and unsigned up to
            // 268435455. The two overlap in their bits: -1 and 268435455 are both stored as
            // 0xfffffff.
            if (n.intValue < -0x8000000 || n.intValue > 0xfffffff) {
                return fail("the integer " + std::to_string(n.intValue) + " does not fit 28 bits");
            }
            return true;
        case ResNode::TABLE: {
            // Uniqueness is required within one table only. The same key in different tables is
            // fine and is stored once, since keys_ is a set too.
            std::set<std::string> seen;
            for (const auto &item : n.items) {
                if (!checkKey(item.first)) {
                    return false;
                }
                if (!seen.insert(item.first).second) {
                    return fail("the key \"" + item.first + "\" occurs twice in one table");
                }
                if (!checkTree(item.second, depth + 1)) {
                    return false;
                }
                keys_.insert(item.first);
            }
            maxTableLength_ = std::max(maxTableLength_, (int32_t)n.items.size());
            return true;
        }
        case ResNode::ARRAY:
            for (const ResNode &e : n.elems) {
                if (!checkTree(e, depth + 1)) {
                    return false;
                }
            }
            return true;
        default:
            return true;
        }
    }

    // Gives an offset to the keys that the pool lacks; a key found in the pool takes no space
    // here. Running through the sorted set makes the layout independent of the order in the tree.
    void layOutKeys() {
        // Local offsets are in bytes from the root word, so the first key comes after the root and
        // the indexes: at 4 * 9 = 36 in format 2 and 4 * 7 = 28 in format 1.
        int32_t keysBottom = 4 * (1 + indexLength_);
        for (const std::string &k : keys_) {
            auto p = pool_ != nullptr ? pool_->offsets.find(k) : std::map<std::string, int32_t>::const_iterator();
            if (pool_ != nullptr && p != pool_->offsets.end()) {
                continue;
            }
            localKeys_[k] = keysBottom + (int32_t)keyBytes_.size();
            keyBytes_.insert(keyBytes_.end(), k.begin(), k.end());
            keyBytes_.push_back(0);
        }
        while (keyBytes_.size() & 3) {
            keyBytes_.push_back(0xaa);
        }
        keysEnd_ = 1 + indexLength_ + (int32_t)(keyBytes_.size() / 4);
        // 16-bit key offsets below this limit are local and those from it upwards belong to the
        // pool. Without local keys the limit is 0, so pool offsets are used unshifted.
        localKeyLimit_ = localKeys_.empty() ? 0 : 4 * keysEnd_;
    }

    // The 16-bit and 32-bit key offsets of a key; key16 -1 when none fits 16 bits.
    void keyOffsets(const std::string &k, int32_t &key16, int32_t &key32) const {
        auto local = localKeys_.find(k);
        if (local != localKeys_.end()) {
            key32 = local->second;
            key16 = local->second < 0x10000 ? local->second : -1;
        } else {
            // A key without a local offset was skipped by layOutKeys because the pool has it. So
            // pool_ is set here, provided the key comes from the tree that was checked.
            int32_t poolOffset = pool_->offsets.at(k);
            // The top bit tells a pool key from a local one in a table32.
            key32 = (int32_t)(0x80000000u | (uint32_t)poolOffset);
            // Pool keys follow the local ones in the 16-bit range: with a limit of 48, the pool
            // offset 5 becomes 53. Many local keys therefore push pool keys beyond 16 bits.
            int64_t k16 = (int64_t)localKeyLimit_ + poolOffset;
            key16 = k16 < 0x10000 ? (int32_t)k16 : -1;
        }
    }

    // A table stores its key offsets in one width, so a single key beyond 16 bits makes the whole
    // table a table32.
    bool keysFit16(const ResNode &table) const {
        for (const auto &item : table.items) {
            int32_t k16, k32;
            keyOffsets(item.first, k16, k32);
            if (k16 < 0) {
                return false;
            }
        }
        return true;
    }

    // Returns pointers into the table, in byte order of the keys. The passes share this order, so
    // strings are placed in the order in which tables list them, and the order of items in the
    // source does not affect the bytes.
    static std::vector<const std::pair<std::string, ResNode> *> sortedItems(const ResNode &table) {
        std::vector<const std::pair<std::string, ResNode> *> v;
        for (const auto &item : table.items) {
            v.push_back(&item);
        }
        std::sort(v.begin(), v.end(), [](const auto *a, const auto *b) {
            return strcmp(a->first.c_str(), b->first.c_str()) < 0;
        });
        return v;
    }

    // Walks the tree just to place its strings. Early strings get the low offsets that table16 and
    // array16 containers can hold; aliases are left out because they are 32-bit resources.
    void placeStrings16(const ResNode &n) {
        switch (n.kind) {
        case ResNode::STRING:
            string16(n.str);
            break;
        case ResNode::TABLE:
            for (const auto *item : sortedItems(n)) {
                placeStrings16(item->second);
            }
            break;
        case ResNode::ARRAY:
            for (const ResNode &e : n.elems) {
                placeStrings16(e);
            }
            break;
        default:
            break;
        }
    }

    // The 16-bit offset of a string, placing it on first use. Strings up to
    // 40 units without NUL that do not start with a trail surrogate are
    // stored NUL-terminated; the others carry their length in 1 to 3
    // leading units (0xDC00 + length, 0xDFEF + high length, or 0xDFFF and
    // two units). Every string is followed by a NUL.
    uint32_t string16(const std::u16string &s) {
        if (s.empty()) {
            return 0;
        }
        // Equal strings share one copy. After placeStrings16 has run, a call for a string of the
        // same tree ends here or at the empty case and adds no units.
        auto found = strings16_.find(s);
        if (found != strings16_.end()) {
            return found->second;
        }
        uint32_t offset = (uint32_t)units16_.size();
        size_t length = s.size();
        // A first unit from 0xDC00 to 0xDFFF would be taken for a length, and a NUL inside the
        // string for its end. Such strings need an explicit length even when they are short.
        bool implicit = length <= 40 && !(s[0] >= 0xdc00 && s[0] <= 0xdfff) && s.find(u'\0') == std::u16string::npos;
        if (!implicit) {
            // The limit keeps the three forms apart by their first unit: 0xDC00 + 0x3EE is 0xDFEE,
            // one below the start of the two-unit form.
            if (length <= 0x3ee) {
                units16_.push_back((uint16_t)(0xdc00 + length));
            } else if (length <= 0xfffff) {
                // The upper part of the length is at most 15 here, so this unit stays at or below
                // 0xDFFE. A length of 0x12345 is written as 0xDFF0, 0x2345.
                units16_.push_back((uint16_t)(0xdfef + (length >> 16)));
                units16_.push_back((uint16_t)length);
            } else {
                units16_.push_back(0xdfff);
                units16_.push_back((uint16_t)(length >> 16));
                units16_.push_back((uint16_t)length);
            }
        }
        units16_.insert(units16_.end(), s.begin(), s.end());
        units16_.push_back(0);
        // The offset remembered is that of the first length unit, if there is one, and not of the
        // text.
        strings16_[s] = offset;
        return offset;
    }

    // Requires that placeStrings16 has seen the node, since at() throws for a string that was not
    // placed. An empty string has offset 0 and passes without a lookup.
    bool isString16(const ResNode &n) const {
        return n.kind == ResNode::STRING && (n.str.empty() || strings16_.at(n.str) <= 0xffff);
    }

    // Appends the containers that fit 16 bits and records their offsets for emit. The children are
    // visited before the units of a container are pushed, so a nested container cannot split them.
    // A container with a table, array or other non-string item stays a 32-bit one, though its
    // children may qualify.
    void placeContainers16(const ResNode &n) {
        if (n.kind == ResNode::TABLE) {
            auto items = sortedItems(n);
            // Empty tables are left to emit, which needs no units for them, and the item count has
            // to fit the single unit in front.
            bool all16 = !items.empty() && items.size() <= 0xffff && keysFit16(n);
            for (const auto *item : items) {
                placeContainers16(item->second);
                all16 = all16 && isString16(item->second);
            }
            if (all16) {
                // The key is the address of the node, so emit must be given the same tree and not
                // a copy.
                containers16_[&n] = (uint32_t)units16_.size();
                units16_.push_back((uint16_t)items.size());
                // The layout is the count, the key offsets and then the string offsets, in the
                // same item order: two items take 1 + 2 + 2 = 5 units.
                for (const auto *item : items) {
                    int32_t k16, k32;
                    keyOffsets(item->first, k16, k32);
                    units16_.push_back((uint16_t)k16);
                }
                for (const auto *item : items) {
                    units16_.push_back((uint16_t)string16(item->second.str));
                }
            }
        } else if (n.kind == ResNode::ARRAY) {
            // The same conditions as for a table16 apart from the keys; the units are the count
            // followed by the string offsets.
            bool all16 = !n.elems.empty() && n.elems.size() <= 0xffff;
            for (const ResNode &e : n.elems) {
                placeContainers16(e);
                all16 = all16 && isString16(e);
            }
            if (all16) {
                containers16_[&n] = (uint32_t)units16_.size();
                units16_.push_back((uint16_t)n.elems.size());
                for (const ResNode &e : n.elems) {
                    units16_.push_back((uint16_t)string16(e.str));
                }
            }
        }
    }

    // The offset, in words from the root word, of the word pushed next. It has to be taken just
    // before a resource's first word is pushed.
    uint32_t offset32() const { return (uint32_t)(base32_ + (int64_t)words32_.size()); }

    // A length-prefixed UTF-16 string in 32-bit words (format 1 strings, aliases).
    Resource string32(int32_t type, const std::u16string &s, std::map<std::u16string, uint32_t> &shared) {
        // An empty string needs no words: offset 0 is the root word and so cannot be the place of
        // a real string.
        if (s.empty()) {
            return URES_MAKE_RESOURCE(type, 0);
        }
        // The caller chooses the map, so strings are shared with strings and aliases with aliases;
        // a string and an alias of the same text are stored separately.
        auto found = shared.find(s);
        if (found != shared.end()) {
            return URES_MAKE_RESOURCE(type, found->second);
        }
        uint32_t offset = offset32();
        // The length leaves out the NUL and the padding. "ab" becomes the length 2 and the units
        // a, b, 0, 0, which is three words in all.
        words32_.push_back((uint32_t)s.size());
        std::vector<uint16_t> units(s.begin(), s.end());
        units.push_back(0);
        if (units.size() & 1) {
            units.push_back(0);
        }
        size_t at = words32_.size();
        words32_.resize(at + units.size() / 2);
        memcpy(words32_.data() + at, units.data(), 2 * units.size());
        shared[s] = offset;
        return URES_MAKE_RESOURCE(type, offset);
    }

    // Appends the words of a node and returns its resource word, the type together with an offset
    // or value. A parent stores the words its children return, so the children are emitted first.
    // In format 1 containers16_ stays empty, which sends tables and arrays down the 32-bit paths.
    Resource emit(const ResNode &n) {
        switch (n.kind) {
        case ResNode::STRING:
            if (v2_) {
                // The string was placed earlier, so this is a lookup. Its offset counts 16-bit
                // units within the 16-bit area, not words of the bundle.
                return URES_MAKE_RESOURCE(URES_STRING_V2, string16(n.str));
            }
            return string32(URES_STRING, n.str, strings32_);
        case ResNode::ALIAS:
            return string32(URES_ALIAS, n.str, aliases_);
        case ResNode::INT:
            // The mask drops the upper four sign bits, which would otherwise overwrite the type:
            // -2 becomes 0xffffffe.
            return URES_MAKE_RESOURCE(URES_INT, (uint32_t)n.intValue & 0x0fffffff);
        case ResNode::BINARY: {
            if (n.bytes.empty()) {
                return URES_MAKE_RESOURCE(URES_BINARY, 0);
            }
            // The bytes start on a 16-byte boundary of the bundle (collation images need it).
            while (((base32_ + words32_.size() + 1) & 3) != 0) {
                // The + 1 accounts for the length word, as it is the bytes behind it that need the
                // boundary. If the next word is 17, two words are pushed: the length goes to word
                // 19 and the bytes start at word 20, which is byte 80.
                words32_.push_back(0);
            }
            uint32_t offset = offset32();
            words32_.push_back((uint32_t)n.bytes.size());
            size_t at = words32_.size();
            // Rounded up to whole words and filled with zeros, so 5 bytes take two words and the
            // padding is the same in every run.
            words32_.resize(at + (n.bytes.size() + 3) / 4, 0);
            memcpy(words32_.data() + at, n.bytes.data(), n.bytes.size());
            return URES_MAKE_RESOURCE(URES_BINARY, offset);
        }
        case ResNode::INT_VECTOR: {
            if (n.ints.empty()) {
                return URES_MAKE_RESOURCE(URES_INT_VECTOR, 0);
            }
            uint32_t offset = offset32();
            words32_.push_back((uint32_t)n.ints.size());
            for (int32_t v : n.ints) {
                words32_.push_back((uint32_t)v);
            }
            return URES_MAKE_RESOURCE(URES_INT_VECTOR, offset);
        }
        case ResNode::TABLE: {
            if (n.items.empty()) {
                return URES_MAKE_RESOURCE(URES_TABLE, 0);
            }
            // A table that placeContainers16 has stored is complete, with its strings, and adds no
            // 32-bit words.
            auto c16 = containers16_.find(&n);
            if (c16 != containers16_.end()) {
                return URES_MAKE_RESOURCE(URES_TABLE16, c16->second);
            }
            auto items = sortedItems(n);
            // The children append their own words to words32_, so their resource words wait here
            // until the table itself is written.
            std::vector<Resource> values;
            for (const auto *item : items) {
                values.push_back(emit(item->second));
            }
            // Taken after the children are out; taken earlier, it would point at the first child's
            // words.
            uint32_t offset = offset32();
            if (keysFit16(n) && items.size() <= 0xffff) {
                std::vector<uint16_t> units;
                units.push_back((uint16_t)items.size());
                for (const auto *item : items) {
                    int32_t k16, k32;
                    keyOffsets(item->first, k16, k32);
                    units.push_back((uint16_t)k16);
                }
                // The count and the keys are 16-bit units and the values are words, so an odd
                // number of units is padded. Two items give 3 units, padded to 4, and then two
                // values: four words in all.
                if (units.size() & 1) {
                    units.push_back(0xaaaa);
                }
                size_t at = words32_.size();
                words32_.resize(at + units.size() / 2);
                memcpy(words32_.data() + at, units.data(), 2 * units.size());
                words32_.insert(words32_.end(), values.begin(), values.end());
                return URES_MAKE_RESOURCE(URES_TABLE, offset);
            }
            // Here the count and the key offsets take full words, so there is no padding, and a
            // pool key keeps its top bit.
            words32_.push_back((uint32_t)items.size());
            for (const auto *item : items) {
                int32_t k16, k32;
                keyOffsets(item->first, k16, k32);
                words32_.push_back((uint32_t)k32);
            }
            words32_.insert(words32_.end(), values.begin(), values.end());
            return URES_MAKE_RESOURCE(URES_TABLE32, offset);
        }
        case ResNode::ARRAY: {
            if (n.elems.empty()) {
                return URES_MAKE_RESOURCE(URES_ARRAY, 0);
            }
            auto c16 = containers16_.find(&n);
            if (c16 != containers16_.end()) {
                return URES_MAKE_RESOURCE(URES_ARRAY16, c16->second);
            }
            // As with tables, the elements are emitted first and the array's own words follow in
            // one piece.
            std::vector<Resource> values;
            for (const ResNode &e : n.elems) {
                values.push_back(emit(e));
            }
            uint32_t offset = offset32();
            words32_.push_back((uint32_t)values.size());
            words32_.insert(words32_.end(), values.begin(), values.end());
            return URES_MAKE_RESOURCE(URES_ARRAY, offset);
        }
        }
        return RES_BOGUS;
    }

    bool v2_;
    // Not owned; null when the bundle stands alone.
    const PoolKeys *pool_;
    // The caller's string, which has to be empty at the start: fail keeps an existing message, and
    // write takes a non-empty one for a failure.
    std::string &error_;
    int32_t indexLength_ = 0;
    // The distinct keys of the whole tree, including those that turn out to be in the pool.
    std::set<std::string> keys_;
    std::map<std::string, int32_t> localKeys_;
    std::vector<uint8_t> keyBytes_;
    // The end of the key area in words, whereas localKeyLimit_ is a byte offset.
    int32_t keysEnd_ = 0;
    int32_t localKeyLimit_ = 0;
    int32_t maxTableLength_ = 0;
    // The 16-bit area; strings16_ and containers16_ hold offsets into it, counted in units.
    std::vector<uint16_t> units16_;
    std::map<std::u16string, uint32_t> strings16_;
    std::map<const ResNode *, uint32_t> containers16_;
    int32_t base32_ = 0;
    // The 32-bit resources. Index 0 is word base32_ of the bundle, so indexes into this vector are
    // not offsets until offset32 has added the base.
    std::vector<uint32_t> words32_;
    std::map<std::u16string, uint32_t> strings32_;
    std::map<std::u16string, uint32_t> aliases_;
};

// Reading ---------------------------------------------------------------------

struct LoadedItem {
    std::vector<uint32_t> words;  // the bundle, 4-byte aligned
    int32_t length = 0;           // its bytes
    UDataInfo info;
};

// Checks the header, brings the item into the platform's form if needed, and copies what follows
// the header into words. Whether that is a sound resource bundle is left to res_read.
bool loadItem(const std::vector<uint8_t> &original, LoadedItem &loaded, std::string &error) {
    // 24 bytes are the smallest header, 4 bytes and an info of 20, so the fixed positions read
    // below exist.
    if (original.size() < 24 || original[2] != 0xda || original[3] != 0x27) {
        error = "not a data item";
        return false;
    }
    // A bundle of another byte order or character family is read after
    // swapping it into this platform's form.
    std::vector<uint8_t> native;
    if (original[8] != U_IS_BIG_ENDIAN || original[9] != U_CHARSET_FAMILY) {
        // The swapper works on 32-bit values, and a byte vector copied from a file does not
        // promise their alignment. The buffer serves as input and output, so the caller's bytes
        // stay unchanged.
        std::vector<uint32_t> aligned((original.size() + 3) / 4);
        memcpy(aligned.data(), original.data(), original.size());
        UErrorCode status = U_ZERO_ERROR;
        UDataSwapper *ds = udata_openSwapperForInputData(aligned.data(), (int32_t)original.size(), U_IS_BIG_ENDIAN,
                                                         U_CHARSET_FAMILY, &status);
        int32_t n = ures_swap(ds, aligned.data(), (int32_t)original.size(), aligned.data(), &status);
        udata_closeSwapper(ds);
        // One test covers the calls above, since they share the status and a failure in one
        // carries through to the end.
        if (U_FAILURE(status)) {
            error = std::string("cannot swap the bundle into this platform's form: ") + u_errorName(status);
            return false;
        }
        native.assign(reinterpret_cast<const uint8_t *>(aligned.data()),
                      reinterpret_cast<const uint8_t *>(aligned.data()) + n);
    }
    const std::vector<uint8_t> &item = native.empty() ? original : native;
    uint16_t headerSize;
    memcpy(&headerSize, item.data(), 2);
    memcpy(&loaded.info, item.data() + 4, sizeof(UDataInfo));
    if (loaded.info.isBigEndian != U_IS_BIG_ENDIAN) {
        headerSize = (uint16_t)((headerSize >> 8) | (headerSize << 8));
    }
    // The lower bound makes the header cover the info just copied, and the upper one keeps the
    // subtraction below from wrapping.
    if (headerSize < 24 || headerSize > item.size()) {
        error = "the data header is longer than the item";
        return false;
    }
    size_t length = item.size() - headerSize;
    loaded.length = (int32_t)length;
    // The vector gives the words the alignment that resources need; a last partial word is filled
    // up with zeros.
    loaded.words.assign((length + 3) / 4, 0);
    if (length > 0) {
        memcpy(loaded.words.data(), item.data() + headerSize, length);
    }
    return true;
}

// Turns the resources of an opened bundle back into a tree. It copies texts, bytes and keys out,
// so the tree does not depend on the loaded item once read has returned.
class Reader {
public:
    Reader(const BundleData &d, std::string &error) : d_(d), error_(error) {}

    bool read(Resource res, ResNode &n, int depth) {
        // Besides deep trees this stops a damaged bundle in which a container refers to itself;
        // without the limit the recursion would not end.
        if (depth > 1000) {
            return fail("resources nested more than 1000 deep");
        }
        // The public type folds the storage variants together, so strings of both formats, the
        // three table forms and the two array forms are each handled by one case. The tree does
        // not record the variant, and the writer chooses it anew.
        switch (res_getPublicType(res)) {
        case URES_STRING: {
            int32_t length;
            const UChar *s = res_getString(&d_, res, &length);
            if (s == nullptr) {
                return fail("a string lies outside the bundle");
            }
            n.kind = ResNode::STRING;
            // The explicit length keeps NULs that are part of the string.
            n.str.assign(reinterpret_cast<const char16_t *>(s), (size_t)length);
            return true;
        }
        case URES_ALIAS: {
            int32_t length;
            const UChar *s = res_getAlias(&d_, res, &length);
            if (s == nullptr) {
                return fail("an alias lies outside the bundle");
            }
            n.kind = ResNode::ALIAS;
            n.str.assign(reinterpret_cast<const char16_t *>(s), (size_t)length);
            return true;
        }
        case URES_BINARY: {
            int32_t length;
            const uint8_t *b = res_getBinary(&d_, res, &length);
            if (b == nullptr) {
                return fail("a binary lies outside the bundle");
            }
            n.kind = ResNode::BINARY;
            n.bytes.assign(b, b + length);
            return true;
        }
        case URES_INT:
            n.kind = ResNode::INT;
            // The value is held in the resource word itself, so there is nothing to look up and no
            // bounds failure to report.
            n.intValue = RES_GET_INT(res);
            return true;
        case URES_INT_VECTOR: {
            int32_t length;
            const int32_t *v = res_getIntVector(&d_, res, &length);
            if (v == nullptr) {
                return fail("an integer vector lies outside the bundle");
            }
            n.kind = ResNode::INT_VECTOR;
            n.ints.assign(v, v + length);
            return true;
        }
        case URES_TABLE: {
            n.kind = ResNode::TABLE;
            int32_t count = res_countArrayItems(&d_, res);
            for (int32_t i = 0; i < count; ++i) {
                const char *key = nullptr;
                Resource item = res_getTableItemByIndex(&d_, res, i, &key);
                if (item == RES_BOGUS) {
                    return fail("a table item or key lies outside the bundle");
                }
                // The item is appended first and then filled in place. The reference stays valid
                // because the recursion adds to the child's own lists, not to this one.
                n.items.emplace_back(key, ResNode());
                if (!read(item, n.items.back().second, depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        case URES_ARRAY: {
            n.kind = ResNode::ARRAY;
            int32_t count = res_countArrayItems(&d_, res);
            for (int32_t i = 0; i < count; ++i) {
                Resource item = res_getArrayItem(&d_, res, i);
                n.elems.emplace_back();
                if (item == RES_BOGUS || !read(item, n.elems.back(), depth + 1)) {
                    // This is also reached when a nested read has failed; fail then keeps the more
                    // precise message set there.
                    return fail("an array item lies outside the bundle");
                }
            }
            return true;
        }
        default:
            return fail("a resource of a reserved type");
        }
    }

private:
    bool fail(const std::string &message) {
        if (error_.empty()) {
            error_ = message;
        }
        return false;
    }

    // Refers to the caller's BundleData, and through it to the loaded words, which must outlive
    // the Reader.
    const BundleData &d_;
    std::string &error_;
};

}  // namespace

bool writeBundle(const Bundle &bundle, const WriteOptions &options, std::vector<uint8_t> &out,
                 std::string &error) {
    // Clearing comes first because the Writer treats a non-empty message as a failure that has
    // already happened.
    error.clear();
    Writer w(options, error);
    return w.write(bundle, out);
}

bool writePoolBundle(const std::vector<std::string> &keys, std::vector<uint8_t> &out, PoolKeys &pool,
                     std::string &error) {
    error.clear();
    // The default options merely satisfy the constructor: writePool sets its index length itself
    // and reads neither the format nor the pool.
    WriteOptions options;
    Writer w(options, error);
    return w.writePool(keys, out, pool);
}

// Appends the keys in tree order with their repetitions and does not clear the list, so one list
// can gather the keys of several bundles.
void collectKeys(const ResNode &node, std::vector<std::string> &keys) {
    if (node.kind == ResNode::TABLE) {
        for (const auto &item : node.items) {
            keys.push_back(item.first);
            collectKeys(item.second, keys);
        }
    } else if (node.kind == ResNode::ARRAY) {
        for (const ResNode &e : node.elems) {
            collectKeys(e, keys);
        }
    }
}

bool readBundle(const std::vector<uint8_t> &item, const std::vector<uint8_t> *poolItem, Bundle &bundle,
                std::string &error) {
    error.clear();
    // Both items are declared at this level because the BundleData structures point into their
    // words until the tree has been read.
    LoadedItem loaded, loadedPool;
    if (!loadItem(item, loaded, error)) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    BundleData d;
    res_read(&d, &loaded.info, loaded.words.data(), loaded.length, &status);
    if (U_FAILURE(status)) {
        error = "not a resource bundle, or a bundle whose areas do not fit the item";
        return false;
    }
    BundleData pool;
    if (d.usesPoolBundle) {
        if (poolItem == nullptr) {
            error = "the bundle uses a pool bundle (give it with --pool)";
            return false;
        }
        if (!loadItem(*poolItem, loadedPool, error)) {
            return false;
        }
        // The status still holds success here, and one test after both calls covers a pool that
        // cannot be opened as well as one that does not match the bundle.
        res_read(&pool, &loadedPool.info, loadedPool.words.data(), loadedPool.length, &status);
        res_setPoolBundle(&d, &pool, &status);
        if (U_FAILURE(status)) {
            error = "the pool bundle does not belong to the bundle";
            return false;
        }
    }
    // Resets whatever the caller passed in, as read appends to the item lists. The failures above
    // leave the caller's bundle unchanged, while a failure in read can leave part of a tree in it.
    bundle = Bundle();
    bundle.noFallback = d.noFallback;
    Reader r(d, error);
    return r.read(d.rootRes, bundle.root, 0);
}

bool readPoolKeys(const std::vector<uint8_t> &poolItem, PoolKeys &pool, std::string &error) {
    error.clear();
    LoadedItem loaded;
    if (!loadItem(poolItem, loaded, error)) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    BundleData d;
    res_read(&d, &loaded.info, loaded.words.data(), loaded.length, &status);
    // The flag is looked at only if res_read succeeded; an ordinary bundle is refused even though
    // it has keys of its own.
    if (U_FAILURE(status) || !d.isPoolBundle) {
        error = "not a pool bundle";
        return false;
    }
    pool.offsets.clear();
    // The stored checksum is taken over and not computed again, so the bundles record exactly the
    // value that the pool carries.
    pool.checksum = d.poolChecksum;
    const char *keys = reinterpret_cast<const char *>(d.pRoot);
    int32_t at = d.keysBottom;
    while (at < d.keysTop) {
        const char *k = keys + at;
        size_t length = strlen(k);
        // Made relative to the start of the key area, which matches the offsets that writePool
        // hands out. Bundles thus come out the same with a pool just written and with that pool
        // read back.
        pool.offsets[std::string(k, length)] = at - d.keysBottom;
        at += (int32_t)length + 1;
    }
    return true;
}

}  // namespace qelrc
