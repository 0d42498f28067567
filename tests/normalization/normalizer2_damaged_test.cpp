// Damaged normalization data. Items on the data path can be replaced by
// anyone, so the loader checks them: an item placed where the loader finds
// it with 13 indexes, a wrong format or a cut body is refused; and items
// cut at many lengths or with single bytes flipped, each read from an
// exact-size heap copy (so that AddressSanitizer sees any read past it),
// are either refused or normalize every kind of character they hold
// without reading outside.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "normalization/normalizer2impl.h"
#include "normalization/normalizer2modes.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "support/testdata.h"

using namespace qel;

namespace {

std::string committedItem(const char *name) {
    std::string item;
    EXPECT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/generated/" + name + ".nrm", item));
    return item;
}

int32_t headerSize(const std::string &item) {
    uint16_t size;
    std::memcpy(&size, item.data(), 2);
    return size;
}

// A folder on the data path holding one item.
class DataPathItem {
  public:
    DataPathItem() {
        char tmpl[] = "/tmp/qel-nrm-XXXXXX";
        dir_ = mkdtemp(tmpl);
        mkdir((dir_ + "/" U_QEL_DATA_NAME).c_str(), 0700);
    }
    ~DataPathItem() {
        unlink(file().c_str());
        rmdir((dir_ + "/" U_QEL_DATA_NAME).c_str());
        rmdir(dir_.c_str());
        u_cleanup();
    }
    // Places bytes as nfc.nrm and returns the factory's status for it.
    UErrorCode load(const std::string &bytes) {
        {
            std::ofstream f(file(), std::ios::binary | std::ios::trunc);
            f.write(bytes.data(), (std::streamsize)bytes.size());
        }
        u_cleanup();
        u_setDataDirectory(dir_.c_str());
        UErrorCode ec = U_ZERO_ERROR;
        const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, "nfc", UNORM2_COMPOSE, ec);
        EXPECT_EQ(U_SUCCESS(ec), n2 != nullptr);
        return ec;
    }

  private:
    std::string file() const { return dir_ + "/" U_QEL_DATA_NAME "/nfc.nrm"; }
    std::string dir_;
};

// Everything the data can be asked: one character of every range of equal
// trie values (and its neighbour) through every mode, alone and in a text
// with marks and Jamo, appended at a split, and the FCD trie when asked.
void exercise(Norm2AllModes &m, bool withFCDTrie) {
    std::vector<UChar32> cps = {0x41, 0x300, 0x301, 0x327, 0x345, 0x1100, 0x1161, 0x11A8, 0xAC00, 0xAC01, 0xD800,
                                0xDC00, 0xFEFF, 0x1D15E, 0x10FFFF};
    struct Collect {
        std::vector<UChar32> *cps;
    } collect = {&cps};
    utrie2_enum(
        m.impl.getNormTrie(), nullptr,
        [](const void *context, UChar32 start, UChar32 end, uint32_t) -> UBool {
            auto *c = static_cast<const Collect *>(context);
            c->cps->push_back(start);
            if (end > start) c->cps->push_back(start + 1);
            return c->cps->size() < 6000;
        },
        &collect);
    const Normalizer2 *modes[] = {&m.comp, &m.decomp, &m.fcd, &m.fcc};
    UnicodeString text;
    uint32_t sink = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        UChar32 c = cps[i];
        UChar buffer[4];
        int32_t length = 0;
        const UChar *d = m.impl.getDecomposition(c, buffer, length);
        if (d != nullptr)
            for (int32_t k = 0; k < length; ++k) sink += d[k];
        sink += m.impl.getFCD16(c) + m.impl.getCC(m.impl.getNorm16(c));
        for (const Normalizer2 *n2 : modes) {
            sink += n2->hasBoundaryBefore(c) + n2->hasBoundaryAfter(c) + n2->isInert(c);
            sink += static_cast<const Normalizer2WithImpl *>(n2)->getQuickCheck(c);
        }
        text.append(c);
        if (i % 3 == 0) text.append((UChar32)0x301);
        if (c % 7 == 0) text.append((UChar32)0x1161).append((UChar32)0x11A8);
    }
    for (const Normalizer2 *n2 : modes) {
        UErrorCode ec = U_ZERO_ERROR;
        UnicodeString out, single;
        n2->normalize(text, out, ec);
        sink += out.length() + n2->isNormalized(text, ec) + n2->quickCheck(text, ec) + n2->spanQuickCheckYes(text, ec);
        // Piecewise: each character alone, then appended to the text so far.
        UnicodeString first;
        for (int32_t i = 0; i < text.length() && i < 3000; i += 97) {
            ec = U_ZERO_ERROR;
            UnicodeString piece(text, i, 97);
            n2->normalizeSecondAndAppend(first, piece, ec);
            n2->normalize(piece, single, ec);
            n2->append(first, single, ec);
        }
        sink += first.length();
    }
    if (withFCDTrie) {
        UErrorCode ec = U_ZERO_ERROR;
        const UTrie2 *trie = m.impl.getFCDTrie(ec);
        if (trie != nullptr) sink += UTRIE2_GET16(trie, 0x300);
    }
    EXPECT_NE(sink, 0xFFFFFFFFu);  // keeps the results alive
}

// Loads bytes (an item's payload) from an exact-size heap copy; true when
// the item was accepted.
bool loadAndExercise(const std::string &payload, bool withFCDTrie) {
    void *copy = std::malloc(payload.size() == 0 ? 1 : payload.size());
    std::memcpy(copy, payload.data(), payload.size());
    bool accepted;
    {
        Norm2AllModes m;
        UErrorCode ec = U_ZERO_ERROR;
        m.impl.init(copy, (int32_t)payload.size(), ec);
        accepted = U_SUCCESS(ec);
        if (accepted) exercise(m, withFCDTrie);
    }
    std::free(copy);
    return accepted;
}

}  // namespace

TEST(Normalizer2Damaged, RefusedOnTheDataPath) {
    std::string item = committedItem("nfc");
    int32_t header = headerSize(item);
    DataPathItem path;
    EXPECT_EQ(path.load(item), U_ZERO_ERROR);
    // 13 indexes: indexes[0] = 52.
    std::string thirteen(item);
    int32_t offset = 52;
    std::memcpy(&thirteen[header], &offset, 4);
    EXPECT_EQ(path.load(thirteen), U_INVALID_FORMAT_ERROR);
    // The trie's offset past the item, the extra data's end past it.
    for (int index : {0, 1, 2}) {
        std::string bad(item);
        int32_t value = (int32_t)item.size();
        std::memcpy(&bad[header + 4 * index], &value, 4);
        EXPECT_EQ(path.load(bad), U_INVALID_FORMAT_ERROR) << index;
    }
    // Cut in the indexes, the trie and the extra data.
    for (size_t length : {(size_t)header + 20, (size_t)header + 200, item.size() / 2, item.size() - 2}) {
        EXPECT_TRUE(U_FAILURE(path.load(item.substr(0, length)))) << length;
    }
    // Another format.
    std::string other(item);
    other[12] = 'X';
    EXPECT_TRUE(U_FAILURE(path.load(other)));
    // Thresholds out of order.
    std::string order(item);
    int32_t minYesNo = 0;
    std::memcpy(&order[header + 4 * 10], &minYesNo, 4);
    EXPECT_EQ(path.load(order), U_INVALID_FORMAT_ERROR);
}

TEST(Normalizer2Damaged, CutItemsStayInside) {
    for (const char *name : {"nfc", "nfkc_cf"}) {
        std::string item = committedItem(name);
        std::string payload = item.substr((size_t)headerSize(item));
        ASSERT_TRUE(loadAndExercise(payload, true)) << name;
        std::vector<size_t> lengths;
        for (size_t len = 0; len < 80; ++len) lengths.push_back(len);
        for (size_t len = 80; len < payload.size(); len += 997) lengths.push_back(len);
        for (size_t back = 1; back < 40; ++back) lengths.push_back(payload.size() - back);
        int accepted = 0;
        for (size_t len : lengths) accepted += loadAndExercise(payload.substr(0, len), false);
        // Every cut loses part of the trie or of the extra data.
        EXPECT_EQ(accepted, 0) << name;
    }
}

TEST(Normalizer2Damaged, FlippedBytesStayInside) {
    uint32_t seed = 2010;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const char *name : {"nfc", "nfkc", "nfkc_cf"}) {
        std::string item = committedItem(name);
        std::string payload = item.substr((size_t)headerSize(item));
        int32_t trieOffset, extraOffset;
        std::memcpy(&trieOffset, &payload[0], 4);
        std::memcpy(&extraOffset, &payload[4], 4);
        std::vector<size_t> positions;
        for (size_t i = 0; i < 64; ++i) positions.push_back(i);  // indexes
        for (int i = 0; i < 30; ++i) positions.push_back((size_t)trieOffset + next() % (uint32_t)(extraOffset - trieOffset));
        for (int i = 0; i < 50; ++i)
            positions.push_back((size_t)extraOffset + next() % (uint32_t)(payload.size() - (size_t)extraOffset));
        int accepted = 0, n = 0;
        for (size_t pos : positions) {
            std::string bad(payload);
            bad[pos] = (char)(bad[pos] ^ (char)((1u << (next() % 8)) | (pos < 64 ? 0x80 : 0)));
            accepted += loadAndExercise(bad, ++n % 16 == 0);
            if (testing::Test::HasFailure()) return;
        }
        // Flips in the extra data mostly change values, not structure.
        EXPECT_GT(accepted, 0) << name;
    }
}
