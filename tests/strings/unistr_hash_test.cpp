// A UHashtable keyed by UnicodeString contents through the string helpers.

#include <gtest/gtest.h>

#include <string>

#include "qel/unistr.h"
#include "strings/unistr_hash.h"
#include "support/containers.h"

using qel::UnicodeString;

namespace {

// Exercises the hash, compare and delete helpers that let a UHashtable key on UnicodeString text,
// first one by one and then inside a table. The table test opens with the hash and compare
// helpers, registers the delete helper for keys and values, fills 500 entries, then looks up,
// overwrites and closes.
constexpr auto tok = qeltest::ptok;

TEST(UnicodeStringHash, HelpersCompareContentsAndBogusState) {
    UnicodeString a(u"key"), b(u"key"), c(u"kez"), bogus1, bogus2;
    bogus1.setToBogus();
    bogus2.setToBogus();
    EXPECT_EQ(uhash_hashUnicodeString(tok(&a)), uhash_hashUnicodeString(tok(&b)));
    EXPECT_EQ(uhash_hashUnicodeString(tok(nullptr)), 0);
    // A bogus string must not share the hash 0 that a null key gets.
    EXPECT_NE(uhash_hashUnicodeString(tok(&bogus1)), 0);
    EXPECT_TRUE(uhash_compareUnicodeString(tok(&a), tok(&b)));
    EXPECT_FALSE(uhash_compareUnicodeString(tok(&a), tok(&c)));
    EXPECT_TRUE(uhash_compareUnicodeString(tok(&bogus1), tok(&bogus2)));
    UnicodeString empty;
    // Bogus and empty both have length 0, yet they are different keys.
    EXPECT_FALSE(uhash_compareUnicodeString(tok(&bogus1), tok(&empty)));
    EXPECT_FALSE(uhash_compareUnicodeString(tok(&a), tok(nullptr)));
    EXPECT_TRUE(uhash_compareUnicodeString(tok(nullptr), tok(nullptr)));
    // Deleting a null pointer must do nothing.
    uhash_deleteUnicodeString(nullptr);
}

TEST(UnicodeStringHash, TableOwnsStringKeysAndValues) {
    UErrorCode ec = U_ZERO_ERROR;
    UHashtable *table = uhash_open(uhash_hashUnicodeString, uhash_compareUnicodeString, nullptr, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    // From here the table owns what uhash_put receives, so the loop below does not delete its keys
    // or values.
    uhash_setKeyDeleter(table, uhash_deleteUnicodeString);
    uhash_setValueDeleter(table, uhash_deleteUnicodeString);
    for (int i = 0; i < 500; ++i) {
        std::u16string k = u"key-" + std::u16string(1, (char16_t)(u'A' + i % 26)) + std::u16string((size_t)(i / 26), u'x');
        // Each value is one code point that encodes i, so a lookup shows which entry it found.
        uhash_put(table, new UnicodeString(k.data(), (int32_t)k.size()), new UnicodeString((UChar32)(0x10000 + i)), &ec);
    }
    ASSERT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(uhash_count(table), 500);
    // Lookups with a different object (a read-only alias) holding the same units.
    static const UChar probe[] = u"key-Dxxxxxxxxxx";  // i = 3 + 26 * 10
    UnicodeString alias(TRUE, probe, -1);
    const UnicodeString *v = static_cast<const UnicodeString *>(uhash_get(table, &alias));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->char32At(0), 0x10000 + 263);
    // Replacing a key's value deletes the old value and the new duplicate key.
    uhash_put(table, new UnicodeString(alias), new UnicodeString(u"new"), &ec);
    EXPECT_EQ(uhash_count(table), 500);
    EXPECT_EQ(*static_cast<const UnicodeString *>(uhash_get(table, &alias)), UnicodeString(u"new"));
    uhash_close(table);  // deletes every key and value (ASan checks)
}

}  // namespace
