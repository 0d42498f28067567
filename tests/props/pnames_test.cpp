// Property and value names: loose matching, the name choices, the value
// maps (binary, combining classes, the general category mask, scripts
// without characters), loading and reloading, the swap function, and the
// checks of damaged items (every truncation, flipped bytes).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "data/udataswp.h"
#include "foundation/cstring.h"
#include "props/propname.h"
#include "qel/uchar.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "qel/unorm2.h"
#include "support/testdata.h"

namespace {

// Checks lookups against tables of cases, then treats the committed item as raw bytes that are
// swapped, cut short and damaged. committedItem supplies the bytes, Swapper converts them between
// byte orders and character families, and DamagedItem writes altered ones to a temporary folder
// and loads them through the public functions. The loaded data and the data directory are shared
// by the whole process. Tests that use the package therefore set the directory first, and those
// that need a fresh load call u_cleanup before it.
void useBuiltPackage() { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }

// Reads the item from the source tree rather than from the built package, so the byte tests do not
// depend on the library's loader.
std::vector<uint8_t> committedItem() {
    std::string s;
    EXPECT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/generated/pnames.qel", s));
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::string str(const char *s) { return s == nullptr ? "(null)" : s; }

// Reduces a comparison result to -1, 0 or 1, the form in which the tables give the expected order.
int sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(PNames, LooseComparison) {
    // order is the sign of comparing a with b. For "a-b" and "ac" the '-' is skipped, and 'b'
    // before 'c' gives -1.
    struct Case {
        const char *a, *b;
        int order;
    } cases[] = {
        {"a b", "AB", 0},
        {"a-b", "ac", -1},
        {"General_Category", "general category", 0},
        {"GENERAL-category", "generalcategory", 0},
        {" gc ", "gc", 0},
        {"g\tc\n\v\f\r", "GC", 0},
        {"", "", 0},
        {"", "-_ \t", 0},
        {"a", "", 1},
        {"", "_a", -1},
        {"ab", "abc", -1},
        {"Lu", "Ll", 1},
        {"x1", "X_1", 0},
        {"a.b", "ab", -1},  // '.' is not ignored
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sign(uprv_compareASCIIPropertyNames(c.a, c.b)), c.order) << c.a << " / " << c.b;
        // With the arguments exchanged the sign must turn round, which shows that ignorable
        // characters are skipped alike on both sides.
        EXPECT_EQ(sign(uprv_compareASCIIPropertyNames(c.b, c.a)), -c.order) << c.b << " / " << c.a;
    }
    // The result is the difference of the lowercased bytes.
    EXPECT_EQ(uprv_compareASCIIPropertyNames("a", "C"), 'a' - 'c');
    // The end of a string counts as byte 0, so the result is 'b' - 0.
    EXPECT_EQ(uprv_compareASCIIPropertyNames("ab", "a"), 'b');
    // The EBCDIC variant on the same names in EBCDIC bytes: its ignorables
    // are 0x60 '-', 0x6D '_', 0x40 ' ' and 0x05, 0x15, 0x25, 0x0B..0x0D.
    UErrorCode ec = U_ZERO_ERROR;
    // Opened for its character conversion alone; both sides are little-endian, so only the family
    // changes.
    UDataSwapper *ds = udata_openSwapper(false, U_ASCII_FAMILY, false, U_EBCDIC_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    auto ebcdic = [&](const char *s) {
        std::string out(std::strlen(s), '\0');
        std::string in = s;
        // A space is ignored just as these controls are, so the expected order of a case stays the
        // same. The real EBCDIC control bytes get their own check below.
        for (char &c : in)
            if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') c = ' ';  // not invariant
        UErrorCode e = U_ZERO_ERROR;
        ds->swapInvChars(ds, in.data(), (int32_t)in.size(), &out[0], &e);
        EXPECT_EQ(e, U_ZERO_ERROR) << s;
        return out;
    };
    // The expected signs hold in EBCDIC too: '.' is 0x4B and 'b' is 0x82, so "a.b" still comes
    // before "ab".
    for (const Case &c : cases) {
        std::string a = ebcdic(c.a), b = ebcdic(c.b);
        EXPECT_EQ(sign(uprv_compareEBCDICPropertyNames(a.c_str(), b.c_str())), c.order) << c.a << " / " << c.b;
    }
    // 0x81 and 0x82 are the letters a and b with every ignorable byte between them, so the whole
    // must equal "AB". The casts avoid a narrowing error where char is signed.
    const char controls[] = {(char)0x81, 0x05, 0x15, 0x25, 0x0B, 0x0C, 0x0D, (char)0x60, (char)0x6D, (char)0x40, (char)0x82, 0};
    EXPECT_EQ(uprv_compareEBCDICPropertyNames(controls, ebcdic("AB").c_str()), 0);
    // Letters sort after digits in EBCDIC, before them in ASCII.
    EXPECT_LT(uprv_compareASCIIPropertyNames("1", "a"), 0);
    // The digit 1 is 0xF1 and the letter a is 0x81, while in ASCII they are 0x31 and 0x61. This is
    // why an item converted to EBCDIC needs its names sorted again.
    EXPECT_GT(uprv_compareEBCDICPropertyNames(ebcdic("1").c_str(), ebcdic("a").c_str()), 0);
    udata_closeSwapper(ds);
}

TEST(PNames, PropertiesByName) {
    useBuiltPackage();
    // Besides spellings that must match, the table holds near misses: "g" and "gcx" show that a
    // name must match as a whole, and "---" is equal to the empty name under loose matching and
    // finds nothing either.
    struct Case {
        const char *alias;
        int32_t property;
    } cases[] = {
        {"GENERAL-category", UCHAR_GENERAL_CATEGORY},
        {"general_category", UCHAR_GENERAL_CATEGORY},
        {" gc ", UCHAR_GENERAL_CATEGORY},
        {"gcm", UCHAR_GENERAL_CATEGORY_MASK},
        {"WSpace", UCHAR_WHITE_SPACE},
        {"space", UCHAR_WHITE_SPACE},  // the further alias
        {"sfc", UCHAR_SIMPLE_CASE_FOLDING},
        {"alnum", UCHAR_POSIX_ALNUM},
        {"Case_Sensitive", UCHAR_CASE_SENSITIVE},
        {"lccc", UCHAR_LEAD_CANONICAL_COMBINING_CLASS},
        {"nfkcinert", UCHAR_NFKC_INERT},
        {"age", UCHAR_AGE},
        {"na1", UCHAR_UNICODE_1_NAME},
        {"", UCHAR_INVALID_CODE},
        {"---", UCHAR_INVALID_CODE},
        {"gcx", UCHAR_INVALID_CODE},
        {"g", UCHAR_INVALID_CODE},
        {"Other_Alphabetic", UCHAR_INVALID_CODE},  // contributory: no number
        {"kRSUnicode", UCHAR_INVALID_CODE},
        {nullptr, UCHAR_INVALID_CODE},
    };
    for (const Case &c : cases) EXPECT_EQ(u_getPropertyEnum(c.alias), c.property) << str(c.alias);
}

TEST(PNames, NameChoices) {
    useBuiltPackage();
    // A choice is a place and not a count: choice 0 is the short name, 1 the long one, and 2 and
    // up are further aliases. POSIX_BLANK has nothing at 0 and still has its name at 1. Numbers
    // between or beyond the ranges of properties must give null and not read outside the data.
    struct Case {
        int32_t property;
        int choice;
        const char *name;
    } cases[] = {
        {UCHAR_GENERAL_CATEGORY, 0, "gc"},
        {UCHAR_GENERAL_CATEGORY, 1, "General_Category"},
        {UCHAR_GENERAL_CATEGORY, 2, nullptr},
        {UCHAR_GENERAL_CATEGORY, -1, nullptr},
        {UCHAR_WHITE_SPACE, 2, "space"},
        {UCHAR_WHITE_SPACE, 3, nullptr},
        {UCHAR_POSIX_BLANK, 0, nullptr},  // no short name
        {UCHAR_POSIX_BLANK, 1, "blank"},
        {UCHAR_POSIX_BLANK, 2, nullptr},
        {UCHAR_DASH, 0, "Dash"},
        {UCHAR_DASH, 1, "Dash"},
        {UCHAR_STRING_LIMIT, 0, nullptr},
        {UCHAR_BINARY_LIMIT, 1, nullptr},
        {-1, 1, nullptr},
        {0x7FFFFFFF, 1, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(u_getPropertyName((UProperty)c.property, (UPropertyNameChoice)c.choice)), str(c.name))
            << c.property << " " << c.choice;
}

TEST(PNames, ValueNames) {
    useBuiltPackage();
    // For the mask property the value is a bit mask. One category or a group with a name of its
    // own has names, while an arbitrary union such as Lu with Nd has none. Maybe is a value of the
    // NFC quick check but not of the NFD one.
    struct Case {
        int32_t property, value;
        int choice;
        const char *name;
    } cases[] = {
        {UCHAR_GENERAL_CATEGORY, U_UPPERCASE_LETTER, 0, "Lu"},
        {UCHAR_GENERAL_CATEGORY, U_UPPERCASE_LETTER, 1, "Uppercase_Letter"},
        {UCHAR_GENERAL_CATEGORY, U_UPPERCASE_LETTER, 2, nullptr},
        {UCHAR_GENERAL_CATEGORY, U_CONTROL_CHAR, 2, "cntrl"},
        {UCHAR_GENERAL_CATEGORY, U_CHAR_CATEGORY_COUNT, 0, nullptr},
        {UCHAR_GENERAL_CATEGORY, -1, 0, nullptr},
        {UCHAR_GENERAL_CATEGORY_MASK, (int32_t)U_GC_LU_MASK, 1, "Uppercase_Letter"},
        {UCHAR_GENERAL_CATEGORY_MASK, (int32_t)U_GC_L_MASK, 0, "L"},
        {UCHAR_GENERAL_CATEGORY_MASK, (int32_t)U_GC_P_MASK, 2, "punct"},
        {UCHAR_GENERAL_CATEGORY_MASK, (int32_t)(U_GC_LU_MASK | U_GC_ND_MASK), 0, nullptr},
        {UCHAR_ALPHABETIC, 0, 0, "N"},
        {UCHAR_ALPHABETIC, 1, 3, "True"},
        {UCHAR_POSIX_XDIGIT, 1, 1, "Yes"},  // the library's own binary properties have the values too
        {UCHAR_ALPHABETIC, 2, 0, nullptr},
        {UCHAR_CANONICAL_COMBINING_CLASS, 230, 0, "A"},
        {UCHAR_TRAIL_CANONICAL_COMBINING_CLASS, 230, 1, "Above"},
        {UCHAR_LEAD_CANONICAL_COMBINING_CLASS, 0, 1, "Not_Reordered"},
        {UCHAR_CANONICAL_COMBINING_CLASS, 2, 0, nullptr},
        {UCHAR_NFC_QUICK_CHECK, UNORM_MAYBE, 1, "Maybe"},
        {UCHAR_NFD_QUICK_CHECK, UNORM_MAYBE, 1, nullptr},
        {UCHAR_SCRIPT, USCRIPT_COPTIC, 2, "Qaac"},
        {UCHAR_SCRIPT, USCRIPT_BLISSYMBOLS, 0, "Blis"},  // ISO 15924 only
        {UCHAR_SCRIPT, USCRIPT_BLISSYMBOLS, 1, "Blissymbols"},
        {UCHAR_BLOCK, UBLOCK_BASIC_LATIN, 0, nullptr},
        {UCHAR_BLOCK, UBLOCK_BASIC_LATIN, 2, "ASCII"},
        {UCHAR_JOINING_GROUP, U_JG_NO_JOINING_GROUP, 1, "No_Joining_Group"},
        {UCHAR_NUMERIC_VALUE, 0, 0, nullptr},
        {UCHAR_AGE, 0, 0, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(u_getPropertyValueName((UProperty)c.property, c.value, (UPropertyNameChoice)c.choice)),
                  str(c.name))
            << c.property << " " << c.value << " " << c.choice;
}

TEST(PNames, ValuesByName) {
    useBuiltPackage();
    // -1 means not found. The same name can succeed for one property and fail for a related one:
    // "L" is a value of the mask only, and "m" belongs to the NFKC quick check but not to the NFKD
    // one.
    struct Case {
        int32_t property;
        const char *alias;
        int32_t value;
    } cases[] = {
        {UCHAR_GENERAL_CATEGORY, "uppercase letter", U_UPPERCASE_LETTER},
        {UCHAR_GENERAL_CATEGORY, "L", -1},  // groups belong to the mask
        {UCHAR_GENERAL_CATEGORY_MASK, "L", (int32_t)U_GC_L_MASK},
        {UCHAR_GENERAL_CATEGORY_MASK, "cased-letter", (int32_t)U_GC_LC_MASK},
        {UCHAR_GENERAL_CATEGORY_MASK, "Lu", (int32_t)U_GC_LU_MASK},
        {UCHAR_ALPHABETIC, "f", 0},
        {UCHAR_ALPHABETIC, "TRUE", 1},
        {UCHAR_POSIX_ALNUM, "yes", 1},
        {UCHAR_CANONICAL_COMBINING_CLASS, "Iota_Subscript", 240},
        {UCHAR_CANONICAL_COMBINING_CLASS, "230", -1},  // numbers are the callers' to parse
        {UCHAR_LEAD_CANONICAL_COMBINING_CLASS, "vr", 9},
        {UCHAR_DECOMPOSITION_TYPE, "CAN", U_DT_CANONICAL},
        {UCHAR_BLOCK, "Greek", UBLOCK_GREEK_AND_COPTIC},
        {UCHAR_BLOCK, "arabic presentation forms a", UBLOCK_ARABIC_PRESENTATION_FORMS_A},
        {UCHAR_SCRIPT, "Qaai", USCRIPT_INHERITED},
        {UCHAR_SCRIPT, "zyyy", USCRIPT_COMMON},
        {UCHAR_SCRIPT, "Jpan", USCRIPT_JAPANESE},
        {UCHAR_LINE_BREAK, "Inseperable", U_LB_INSEPARABLE},
        {UCHAR_NFKC_QUICK_CHECK, "m", UNORM_MAYBE},
        {UCHAR_NFKD_QUICK_CHECK, "m", -1},
        {UCHAR_AGE, "3.2", -1},
        {UCHAR_NUMERIC_VALUE, "x", -1},
        {UCHAR_NAME, "x", -1},
        {UCHAR_SCRIPT, "", -1},
        {UCHAR_SCRIPT, nullptr, -1},
        {UCHAR_INVALID_CODE, "Lu", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(u_getPropertyValueEnum((UProperty)c.property, c.alias), c.value) << c.property << " " << str(c.alias);
}

// The strings stay valid until u_cleanup; after it the data is loaded
// again. A failed load is not remembered.
TEST(PNames, LoadsAgainAfterCleanupAndAfterAFailure) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/qel-pnames-empty-XXXXXX";
    std::string empty = mkdtemp(tmpl);
    // Drops data that an earlier test may have loaded; otherwise the lookups below would succeed
    // without looking at the empty folder.
    u_cleanup();
    u_setDataDirectory(empty.c_str());
    EXPECT_EQ(u_getPropertyEnum("gc"), UCHAR_INVALID_CODE);
    EXPECT_EQ(u_getPropertyName(UCHAR_SCRIPT, U_LONG_PROPERTY_NAME), nullptr);
    // There is deliberately no u_cleanup before this: the next lookup can succeed only if the
    // failed load left nothing behind.
    useBuiltPackage();
    EXPECT_EQ(u_getPropertyEnum("gc"), UCHAR_GENERAL_CATEGORY);
    u_cleanup();
    // Set again, so that the test does not depend on whether u_cleanup keeps the directory.
    useBuiltPackage();
    EXPECT_EQ(str(u_getPropertyValueName(UCHAR_SCRIPT, USCRIPT_GREEK, U_SHORT_PROPERTY_NAME)), "Grek");
    rmdir(empty.c_str());
}

// First use from many threads: one load is published, and every thread
// reads names from it (the same strings). Clean under TSan.
TEST(PNames, ThreadsAgreeOnFirstUse) {
    // Takes the library back to its unloaded state, so that the threads really race for the first
    // load.
    u_cleanup();
    useBuiltPackage();
    const int kThreads = 8;
    // Each thread writes only its own element of the two arrays, so they need no lock; the main
    // thread reads them after the joins.
    const char *names[kThreads] = {};
    int32_t props[kThreads] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([i, &names, &props] {
            props[i] = u_getPropertyEnum(i % 2 ? "Script" : "sc");
            names[i] = u_getPropertyValueName(UCHAR_SCRIPT, USCRIPT_GREEK, U_LONG_PROPERTY_NAME);
        });
    for (std::thread &t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(props[i], UCHAR_SCRIPT);
        ASSERT_NE(names[i], nullptr);
        // Compares addresses and not text. Two separate loads would hold equal strings at
        // different places and fail here.
        EXPECT_EQ(names[i], names[0]);  // one loaded block
    }
    EXPECT_EQ(str(names[0]), "Greek");
}

TEST(PNames, CommittedItemMatchesItsDescription) {
    std::vector<uint8_t> item = committedItem();
    std::string txt;
    ASSERT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/generated/pnames.txt", txt));
    ASSERT_GE(item.size(), 52u);
    // The block follows a 32-byte header and keeps its own size as a little-endian 16-bit number
    // at offset 6. Bytes 0x34 0x12 would give 0x1234 = 4660, and with the header an item of 4692
    // bytes.
    int32_t total = (int16_t)(item[32 + 6] | item[32 + 7] << 8);
    EXPECT_EQ((size_t)total + 32, item.size());
    // The space after the number ends the match, so 4692 is not found inside a longer number such
    // as 46921.
    EXPECT_NE(txt.find("item bytes:          " + std::to_string(item.size()) + " "), std::string::npos) << txt;
    EXPECT_NE(txt.find("block bytes:         " + std::to_string(total) + " of at most 32767"), std::string::npos);
    EXPECT_TRUE(upname_isValidBlock(item.data() + 32, total));
}

// ---- Swapping

struct Swapper {
    // Owned by this object and closed in its destructor; a Swapper must not be copied, or the same
    // swapper would be closed twice.
    UDataSwapper *ds = nullptr;
    Swapper(bool inBig, uint8_t inFamily, bool outBig, uint8_t outFamily) {
        UErrorCode ec = U_ZERO_ERROR;
        ds = udata_openSwapper(inBig, inFamily, outBig, outFamily, &ec);
        EXPECT_EQ(ec, U_ZERO_ERROR);
    }
    ~Swapper() { udata_closeSwapper(ds); }
    // Converts a whole item in two calls, first measuring and then writing, and checks the error
    // code and the returned length of both. expected is the error of the writing call; the bytes
    // are returned for comparison even when it fails.
    std::vector<uint8_t> swap(const std::vector<uint8_t> &in, UErrorCode expected = U_ZERO_ERROR) {
        UErrorCode ec = U_ZERO_ERROR;
        // A length of -1 and no output buffer ask for the size only.
        int32_t length = upname_swap(ds, in.data(), -1, nullptr, &ec);
        // Measuring reads only the header and the size word.
        EXPECT_EQ(ec, expected == U_UNSUPPORTED_ERROR ? expected : U_ZERO_ERROR);
        // A damaged map is not noticed while measuring, so an index error is expected from the
        // second call alone and the full size is still reported here.
        EXPECT_EQ(length, U_SUCCESS(ec) ? (int32_t)in.size() : 0);
        // Filled with 0xEE so that a byte the swap leaves unwritten shows up when the result is
        // compared.
        std::vector<uint8_t> out(in.size(), 0xEE);
        ec = U_ZERO_ERROR;
        EXPECT_EQ(upname_swap(ds, in.data(), (int32_t)in.size(), out.data(), &ec),
                  U_SUCCESS(expected) ? (int32_t)in.size() : 0);
        EXPECT_EQ(ec, expected) << u_errorName(ec);
        return out;
    }
};

// The name indexes of a block in the EBCDIC family are in EBCDIC loose order.
void expectEbcdicOrder(const std::vector<uint8_t> &item, bool big) {
    // Offsets in the block count from its start, behind the 32-byte header.
    const uint8_t *b = item.data() + 32;
    // Reads a signed 16-bit number in the given byte order: the bytes 0x01 0x02 are 258 in
    // big-endian and 513 in little-endian.
    auto r16 = [&](size_t o) { return (int16_t)(big ? b[o] << 8 | b[o + 1] : b[o] | b[o + 1] << 8); };
    auto r32 = [&](size_t o) {
        return (int32_t)(big ? (uint32_t)b[o] << 24 | b[o + 1] << 16 | b[o + 2] << 8 | b[o + 3]
                             : (uint32_t)b[o] | b[o + 1] << 8 | b[o + 2] << 16 | (uint32_t)b[o + 3] << 24);
    };
    // Collects the offsets of all name indexes: the one for property names, stored at offset 2,
    // and one for each value map. Offsets 8 and 10 hold the place and the number of these maps; a
    // map takes 6 bytes, with the offset of its index in the last two.
    std::vector<int32_t> indexes = {r16(2)};
    for (int32_t i = 0, vm = r16(8); i < r16(10); ++i) indexes.push_back(r16(vm + 6 * i + 4));
    for (int32_t at : indexes) {
        // An index starts with a 32-bit count, followed by that many 32-bit numbers and then that
        // many 16-bit name offsets. With a count of 3 the name offsets begin 4 + 12 = 16 bytes
        // after the start.
        int32_t count = r32(at);
        for (int32_t i = 1; i < count; ++i) {
            const char *prev = (const char *)b + r16(at + 4 + 4 * count + 2 * (i - 1));
            const char *cur = (const char *)b + r16(at + 4 + 4 * count + 2 * i);
            // Neighbours may be equal, since names can differ only in case or in ignored
            // characters.
            ASSERT_LE(uprv_compareEBCDICPropertyNames(prev, cur), 0) << at << " " << i;
        }
    }
}

TEST(PNames, SwapRoundTrips) {
    std::vector<uint8_t> item = committedItem();
    Swapper toBig(false, U_ASCII_FAMILY, true, U_ASCII_FAMILY), toLittle(true, U_ASCII_FAMILY, false, U_ASCII_FAMILY);
    std::vector<uint8_t> big = toBig.swap(item);
    // Header byte 8 tells the byte order and byte 9 the character family; they must change with
    // the data, as a reader depends on them.
    EXPECT_EQ(big[8], 1);
    EXPECT_NE(big, item);
    EXPECT_EQ(toLittle.swap(big), item);
    // In place gives the same bytes.
    std::vector<uint8_t> inPlace = item;
    UErrorCode ec = U_ZERO_ERROR;
    // Input and output are the same buffer, so each value has to be read before its place is
    // overwritten.
    upname_swap(toBig.ds, inPlace.data(), (int32_t)inPlace.size(), inPlace.data(), &ec);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(inPlace, big);
    // To EBCDIC (both byte orders) the names are converted and sorted again;
    // back to ASCII gives the item byte for byte.
    Swapper toEbcdic(false, U_ASCII_FAMILY, false, U_EBCDIC_FAMILY), toBigEbcdic(false, U_ASCII_FAMILY, true, U_EBCDIC_FAMILY);
    Swapper fromEbcdic(false, U_EBCDIC_FAMILY, false, U_ASCII_FAMILY), fromBigEbcdic(true, U_EBCDIC_FAMILY, false, U_ASCII_FAMILY);
    std::vector<uint8_t> e = toEbcdic.swap(item), be = toBigEbcdic.swap(item);
    EXPECT_EQ(e[9], 1);
    expectEbcdicOrder(e, false);
    expectEbcdicOrder(be, true);
    // The item comes back unchanged only if sorting in ASCII order restores every index exactly,
    // the numbers along with their names.
    EXPECT_EQ(fromEbcdic.swap(e), item);
    EXPECT_EQ(fromBigEbcdic.swap(be), item);
    inPlace = item;
    ec = U_ZERO_ERROR;
    // In place is harder here than for the byte order alone, because the entries of the indexes
    // also move.
    upname_swap(toEbcdic.ds, inPlace.data(), (int32_t)inPlace.size(), inPlace.data(), &ec);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(inPlace, e);
}

TEST(PNames, SwapRefusesBadInput) {
    std::vector<uint8_t> item = committedItem();
    // Changes byte order and family at once, so that number swapping, text conversion and sorting
    // all have to cope with the short input.
    Swapper toBig(false, U_ASCII_FAMILY, true, U_EBCDIC_FAMILY);
    // Every truncation, each in a buffer of exactly its size, is refused.
    for (size_t len = 0; len < item.size(); ++len) {
        // The output has one byte more than the input so that its pointer is not null when len is
        // 0.
        std::vector<uint8_t> cut(item.begin(), item.begin() + (long)len), out(len + 1);
        UErrorCode ec = U_ZERO_ERROR;
        int32_t r = upname_swap(toBig.ds, cut.data(), (int32_t)len, out.data(), &ec);
        ASSERT_TRUE(U_FAILURE(ec)) << len;
        ASSERT_EQ(r, 0);
        // Below 32 bytes the header itself is incomplete, and any failure will do. From there on
        // the header is whole, and the error must say that the block is too short.
        if (len >= 32) {
            ASSERT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR) << len;
        }
    }
    std::vector<uint8_t> other = item;
    // For a header that is not accepted, Swapper::swap expects the measuring call to fail too, not
    // just the writing one.
    other[13] = 'X';
    toBig.swap(other, U_UNSUPPORTED_ERROR);
    other = item;
    other[16] = 2;  // format version 2
    toBig.swap(other, U_UNSUPPORTED_ERROR);
    // A map that does not fit: the name index's count made huge.
    other = item;
    int32_t at = 32 + (int16_t)(item[32 + 2] | item[32 + 3] << 8);
    // This is the top byte of the little-endian count, which becomes at least 0x40000000 entries.
    // Multiplied by 4 in 32 bits, such a count wraps round to the original size of the list, so a
    // check made after the multiplication would miss it.
    other[at + 3] = 0x40;
    toBig.swap(other, U_INDEX_OUTOFBOUNDS_ERROR);
}

// ---- Damaged items

// Every structure of the block checked on an exact-size copy (ASan builds
// catch any read past it): every truncation, with the block's size word
// set to what is left so that the checks of the later structures run too.
TEST(PNames, EveryTruncationIsCheckedInBounds) {
    std::vector<uint8_t> item = committedItem();
    const size_t header = 32, total = item.size() - header;
    int accepted = 0;
    for (size_t len = 0; len <= total; ++len) {
        std::vector<uint8_t> block(item.begin() + header, item.begin() + (long)(header + len));
        bool valid = upname_isValidBlock(block.empty() ? nullptr : block.data(), (int32_t)len);
        // The size word still states the full size here, so each shorter length contradicts it.
        ASSERT_EQ(valid, len == total) << len;
        // The size word sits in bytes 6 and 7, so it can be set only when at least 8 bytes are
        // left.
        if (len >= 8) {
            // Low byte first: a length of 4660 is stored as 0x34 and then 0x12. Now the size
            // agrees, and the block has to be refused because of what it contains.
            block[6] = (uint8_t)len;
            block[7] = (uint8_t)(len >> 8);
            accepted += upname_isValidBlock(block.data(), (int32_t)len);
        }
    }
    EXPECT_EQ(accepted, 1);  // only the whole block
}

// Owns a temporary data folder with a single pnames.qel in it. exercise replaces that file and can
// be called repeatedly; the destructor removes the folder and drops the data loaded from it.
class DamagedItem {
public:
    DamagedItem() {
        char tmpl[] = "/tmp/qel-pnames-XXXXXX";
        dir_ = mkdtemp(tmpl);
        // The item is placed in a subfolder named U_QEL_DATA_NAME, below the directory given to
        // u_setDataDirectory.
        mkdir((dir_ + "/" U_QEL_DATA_NAME).c_str(), 0700);
    }
    ~DamagedItem() {
        // From the inside out, since rmdir removes only empty folders.
        unlink(file().c_str());
        rmdir((dir_ + "/" U_QEL_DATA_NAME).c_str());
        rmdir(dir_.c_str());
        // Later tests must not get answers from the damaged item; they set their own directory
        // before a lookup.
        u_cleanup();
    }
    // Loads the item from the data path and uses every lookup: a damaged
    // item is refused (every lookup fails) or answers from inside itself.
    void exercise(const std::vector<uint8_t> &bytes) {
        {
            // The inner block closes the stream, so all bytes are written before the load. trunc
            // keeps the tail of a longer earlier item from staying behind a shorter one.
            std::ofstream f(file(), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
        }
        // Without this the lookups would go on using the item loaded before.
        u_cleanup();
        u_setDataDirectory(dir_.c_str());
        // A mixture of property numbers from different ranges, with -1, which belongs to no
        // property.
        const int32_t props[] = {0, 30, 56, UCHAR_BLOCK, UCHAR_CANONICAL_COMBINING_CLASS, UCHAR_GENERAL_CATEGORY,
                                 UCHAR_SCRIPT, UCHAR_WORD_BREAK, UCHAR_GENERAL_CATEGORY_MASK, UCHAR_AGE, 0x400C, -1};
        for (int32_t p : props) {
            for (int choice = 0; choice < 4; ++choice) {
                const char *n = u_getPropertyName((UProperty)p, (UPropertyNameChoice)choice);
                if (n != nullptr) {
                    // A block has at most 32767 bytes, so a string that ends inside it is shorter
                    // than 32768. strlen also reads the whole name, which lets a memory checker
                    // see one without an end.
                    ASSERT_LT(std::strlen(n), 32768u);
                    // The result is not compared, because an accepted but damaged item may give a
                    // wrong number; the search just has to stay within the data.
                    u_getPropertyEnum(n);
                }
                for (int32_t v : {-1, 0, 1, 2, 17, 230, 0x3E}) {
                    const char *vn = u_getPropertyValueName((UProperty)p, v, (UPropertyNameChoice)choice);
                    if (vn != nullptr) u_getPropertyValueEnum((UProperty)p, vn);
                }
            }
            u_getPropertyValueEnum((UProperty)p, "Lu");
            // Matches no name, so the search has to run until it gives up.
            u_getPropertyValueEnum((UProperty)p, "zzzz");
        }
        u_getPropertyEnum("General_Category");
        u_getPropertyEnum("");
    }

private:
    std::string file() const { return dir_ + "/" U_QEL_DATA_NAME "/pnames.qel"; }
    std::string dir_;
};

// Flipped bytes: the checks on an exact-size copy; the items they accept
// then go through the loader and every lookup.
TEST(PNames, FlippedBytes) {
    std::vector<uint8_t> item = committedItem();
    const size_t header = 32;
    DamagedItem d;
    // A fixed seed gives the same damage in every run, so a failing round can be repeated.
    uint32_t seed = 20261221;
    // A linear congruential generator; the unsigned arithmetic wraps at 2^32 by definition.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    int loaded = 0;
    for (int round = 0; round < 1500; ++round) {
        // Each round starts from the intact item, so exactly one bit is wrong. The limit of 3000
        // in the position below needs an item of more than 3031 bytes.
        std::vector<uint8_t> bad = item;
        // Mostly the header and the maps, where offsets live.
        size_t pos = header + (round % 3 == 0 ? next() % (bad.size() - header) : next() % 3000);
        // Flips one bit, with the mask running from 0x01 to 0x80.
        bad[pos] ^= (uint8_t)(1u << (next() % 8));
        std::vector<uint8_t> block(bad.begin() + header, bad.end());
        if (!upname_isValidBlock(block.data(), (int32_t)block.size())) continue;
        // Writing and loading a file is slow, so only the first 150 accepted items take that way;
        // loaded goes on counting all of them. If 400 passed, it would be 400 with 150 used.
        if (loaded++ < 150) {
            d.exercise(bad);
            // An ASSERT in exercise returns from exercise only, so the failure has to be asked for
            // here to end the test.
            if (testing::Test::HasFatalFailure()) return;
        }
    }
    // If no damaged item passed the checks, the loader and the lookups would not have been tried
    // at all.
    EXPECT_GT(loaded, 0);
    std::printf("1500 items with a flipped bit: %d pass the checks, %d of them loaded and used\n", loaded,
                loaded < 150 ? loaded : 150);
    // A truncated file: refused at load.
    d.exercise(std::vector<uint8_t>(item.begin(), item.end() - 1));
    EXPECT_EQ(u_getPropertyEnum("gc"), UCHAR_INVALID_CODE);
    d.exercise(item);
    // The intact item loads through the same folder, which shows that the refusal before it came
    // from the missing byte and not from the setup.
    EXPECT_EQ(u_getPropertyEnum("gc"), UCHAR_GENERAL_CATEGORY);
}

}  // namespace
