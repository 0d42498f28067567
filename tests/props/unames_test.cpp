// Character names: the name choices, extended names, algorithmic ranges,
// lookup by name, enumeration, the buffer convention, the longest name and
// the name characters, the swap function, and the reader's checks of
// damaged items.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/udataswp.h"
#include "props/unames.h"
#include "qel/uchar.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "support/testdata.h"

namespace {

void useBuiltPackage() { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }

// Gives an empty string for a code point without a name, which still counts as success. A real
// error is recorded but does not end the test.
std::string name(UChar32 c, CharNameChoice choice) {
    char buf[256];
    UErrorCode ec = U_ZERO_ERROR;
    int32_t len = u_charName(c, choice, buf, sizeof(buf), &ec);
    EXPECT_TRUE(U_SUCCESS(ec)) << u_errorName(ec);
    return std::string(buf, len);
}

UChar32 fromName(CharNameChoice choice, const char *n, UErrorCode *ec) { return u_charFromName(choice, n, ec); }

// Reads the item from the source tree as raw bytes, so the swap and damage tests can alter a copy
// without going through the loader.
std::vector<uint8_t> committedItem() {
    std::string s;
    EXPECT_TRUE(qeltest::readFile(qeltest::sourceDir() + "/datapackage/generated/unames.qel", s));
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Runs one table through all four choices. An empty expected name also requires success, because
// name() checks the status: having no name is not an error, even for -1 and 0x110000.
TEST(UNames, NameChoices) {
    useBuiltPackage();
    struct Case {
        UChar32 c;
        CharNameChoice choice;
        const char *name;
    } cases[] = {
        {0x41, CHAR_NAME_MODERN, "LATIN CAPITAL LETTER A"},
        {0x41, CHAR_NAME_EXTENDED, "LATIN CAPITAL LETTER A"},
        {0x41, CHAR_NAME_UNICODE_1_0, ""},
        {0x9, CHAR_NAME_MODERN, ""},
        {0x9, CHAR_NAME_UNICODE_1_0, "CHARACTER TABULATION"},
        {0x9, CHAR_NAME_EXTENDED, "CHARACTER TABULATION"},  // field 1 stands in for the empty field 0
        {0x80, CHAR_NAME_EXTENDED, "<control-0080>"},
        {0x378, CHAR_NAME_MODERN, ""},
        {0x378, CHAR_NAME_EXTENDED, "<unassigned-0378>"},
        {0x10FFFF, CHAR_NAME_EXTENDED, "<noncharacter-10FFFF>"},
        {0xFDD0, CHAR_NAME_EXTENDED, "<noncharacter-FDD0>"},
        {0xD800, CHAR_NAME_EXTENDED, "<lead surrogate-D800>"},
        {0xDC00, CHAR_NAME_EXTENDED, "<trail surrogate-DC00>"},
        {0xE000, CHAR_NAME_EXTENDED, "<private use area-E000>"},
        {0x1A2, CHAR_NAME_ALIAS, "LATIN CAPITAL LETTER GHA"},
        {0x1A2, CHAR_NAME_MODERN, "LATIN CAPITAL LETTER OI"},
        {0x4E00, CHAR_NAME_MODERN, "CJK UNIFIED IDEOGRAPH-4E00"},
        {0x9FCB, CHAR_NAME_MODERN, "CJK UNIFIED IDEOGRAPH-9FCB"},
        {0x9FCC, CHAR_NAME_EXTENDED, "<unassigned-9FCC>"},
        {0x2B734, CHAR_NAME_EXTENDED, "CJK UNIFIED IDEOGRAPH-2B734"},
        {0x4E00, CHAR_NAME_UNICODE_1_0, ""},
        {0x4E00, CHAR_NAME_ALIAS, ""},
        {0xAC00, CHAR_NAME_MODERN, "HANGUL SYLLABLE GA"},
        {0xAC01, CHAR_NAME_MODERN, "HANGUL SYLLABLE GAG"},
        {0xD7A3, CHAR_NAME_MODERN, "HANGUL SYLLABLE HIH"},
        {0xC544, CHAR_NAME_MODERN, "HANGUL SYLLABLE A"},  // IEUNG has the empty short name
        {0xAC00, CHAR_NAME_ALIAS, ""},
        {0x110000, CHAR_NAME_EXTENDED, ""},
        {-1, CHAR_NAME_EXTENDED, ""},
        {0x1F600, CHAR_NAME_EXTENDED, "<unassigned-1F600>"},  // assigned only after 5.2
    };
    for (const Case &t : cases) EXPECT_EQ(name(t.c, t.choice), t.name) << std::hex << t.c << " " << t.choice;
    char buf[8];
    UErrorCode ec = U_ZERO_ERROR;
    // No ISO comment is given for the letter, and that is an empty string with a clean status, not
    // an error.
    EXPECT_EQ(u_getISOComment(0x41, buf, sizeof(buf), &ec), 0);
    EXPECT_EQ(ec, U_ZERO_ERROR);
}

TEST(UNames, ArgumentsAndBuffers) {
    useBuiltPackage();
    char buf[64];
    // The legal choices are 0 to 3. The list tries the values next to both ends and the extremes
    // of a 32-bit integer.
    for (int32_t bad : {-1, 4, 5, 0x7FFFFFFF, (int32_t)0x80000000}) {
        UErrorCode ec = U_ZERO_ERROR;
        EXPECT_EQ(u_charName(0x41, (CharNameChoice)bad, buf, sizeof(buf), &ec), 0);
        EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR) << bad;
        ec = U_ZERO_ERROR;
        // 0xFFFF is the failure result of u_charFromName. It is also a number inside the code
        // space, so callers have to look at the status.
        EXPECT_EQ(u_charFromName((CharNameChoice)bad, "LATIN CAPITAL LETTER A", &ec), 0xFFFF);
        EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR) << bad;
    }
    UErrorCode ec = U_ZERO_ERROR;
    u_charName(0x41, CHAR_NAME_MODERN, buf, -1, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // A null buffer is refused only when the capacity claims there is room. With capacity 0 it is
    // the normal way to ask for the length, as below.
    u_charName(0x41, CHAR_NAME_MODERN, nullptr, 5, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    EXPECT_EQ(u_charName(0x41, CHAR_NAME_MODERN, buf, sizeof(buf), nullptr), 0);
    // A status that has already failed makes the call do nothing and return 0.
    ec = U_ILLEGAL_ARGUMENT_ERROR;
    EXPECT_EQ(u_charName(0x41, CHAR_NAME_MODERN, buf, sizeof(buf), &ec), 0);

    // Preflighting, exact fit, one short.
    ec = U_ZERO_ERROR;
    // The return value is the full length without the terminator, here 22, even when nothing can
    // be written.
    EXPECT_EQ(u_charName(0x41, CHAR_NAME_MODERN, nullptr, 0, &ec), 22);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    // The filler shows any write past the stated capacity, which the checks of buf[22] and buf[21]
    // look for.
    std::memset(buf, 'x', sizeof(buf));
    ec = U_ZERO_ERROR;
    // With capacity 22 the text fits but the terminator does not. That is only a warning, so
    // U_SUCCESS still holds and the caller must not treat the buffer as a C string.
    EXPECT_EQ(u_charName(0x41, CHAR_NAME_MODERN, buf, 22, &ec), 22);
    EXPECT_EQ(ec, U_STRING_NOT_TERMINATED_WARNING);
    EXPECT_EQ(std::string(buf, 22), "LATIN CAPITAL LETTER A");
    EXPECT_EQ(buf[22], 'x');
    std::memset(buf, 'x', sizeof(buf));
    ec = U_ZERO_ERROR;
    EXPECT_EQ(u_charName(0x41, CHAR_NAME_MODERN, buf, 21, &ec), 22);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(buf[21], 'x');
    // Algorithmic and extended names follow the same convention.
    ec = U_ZERO_ERROR;
    EXPECT_EQ(u_charName(0x4E00, CHAR_NAME_MODERN, buf, 26, &ec), 26);
    EXPECT_EQ(ec, U_STRING_NOT_TERMINATED_WARNING);
    ec = U_ZERO_ERROR;
    // "<unassigned-0378>" has 17 characters. The three that fit are written, while the return
    // value still tells how large the buffer must be.
    EXPECT_EQ(u_charName(0x378, CHAR_NAME_EXTENDED, buf, 3, &ec), 17);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    EXPECT_EQ(std::string(buf, 3), "<un");
}

// Matching ignores case but not spacing, and each choice searches only its own kind of name,
// except that the extended choice also accepts the others' fallbacks and the labels in angle
// brackets. A label must agree with the code point's real category, so <control-0041> is refused.
TEST(UNames, FromName) {
    useBuiltPackage();
    struct Case {
        CharNameChoice choice;
        const char *name;
        UChar32 c;  // -1: U_ILLEGAL_CHAR_FOUND
    } cases[] = {
        {CHAR_NAME_MODERN, "LATIN CAPITAL LETTER A", 0x41},
        {CHAR_NAME_MODERN, "latin capital letter a", 0x41},
        {CHAR_NAME_MODERN, "Latin Capital Letter A", 0x41},
        {CHAR_NAME_MODERN, "LATIN CAPITAL LETTER  A", -1},
        {CHAR_NAME_MODERN, "CHARACTER TABULATION", -1},
        {CHAR_NAME_UNICODE_1_0, "CHARACTER TABULATION", 0x9},
        {CHAR_NAME_EXTENDED, "character tabulation", 0x9},
        {CHAR_NAME_ALIAS, "LATIN CAPITAL LETTER GHA", 0x1A2},
        {CHAR_NAME_MODERN, "LATIN CAPITAL LETTER GHA", -1},
        {CHAR_NAME_EXTENDED, "<control-0009>", 0x9},
        {CHAR_NAME_EXTENDED, "<CONTROL-0009>", 0x9},
        {CHAR_NAME_EXTENDED, "<control-9>", 0x9},
        {CHAR_NAME_EXTENDED, "<control-0041>", -1},  // U+0041 is no control
        {CHAR_NAME_MODERN, "<control-0009>", -1},
        {CHAR_NAME_UNICODE_1_0, "<control-0009>", -1},
        {CHAR_NAME_EXTENDED, "<unassigned-0378>", 0x378},
        {CHAR_NAME_EXTENDED, "<noncharacter-10FFFF>", 0x10FFFF},
        {CHAR_NAME_EXTENDED, "<trail surrogate-DC00>", 0xDC00},
        {CHAR_NAME_EXTENDED, "<lead surrogate-DC00>", -1},
        // At most six digits and no value above 10FFFF: longer hexadecimal
        // text must not wrap around to a valid code point.
        {CHAR_NAME_EXTENDED, "<unassigned-110000>", -1},
        {CHAR_NAME_EXTENDED, "<unassigned-100000378>", -1},
        {CHAR_NAME_EXTENDED, "<control-0000000009>", -1},
        {CHAR_NAME_EXTENDED, "<control->", -1},
        {CHAR_NAME_EXTENDED, "<control-00G9>", -1},
        {CHAR_NAME_EXTENDED, "<control-0009", -1},
        {CHAR_NAME_EXTENDED, "<nonsense-0009>", -1},
        {CHAR_NAME_MODERN, "CJK UNIFIED IDEOGRAPH-4E00", 0x4E00},
        {CHAR_NAME_MODERN, "cjk unified ideograph-2a6d6", 0x2A6D6},
        {CHAR_NAME_MODERN, "CJK UNIFIED IDEOGRAPH-9FCC", -1},
        {CHAR_NAME_MODERN, "CJK UNIFIED IDEOGRAPH-4E000", -1},
        {CHAR_NAME_MODERN, "CJK UNIFIED IDEOGRAPH-4E0", -1},
        {CHAR_NAME_UNICODE_1_0, "CJK UNIFIED IDEOGRAPH-4E00", -1},
        {CHAR_NAME_MODERN, "HANGUL SYLLABLE GA", 0xAC00},
        {CHAR_NAME_MODERN, "HANGUL SYLLABLE GGAG", 0xAE4C + 1},
        {CHAR_NAME_MODERN, "HANGUL SYLLABLE A", 0xC544},
        {CHAR_NAME_MODERN, "HANGUL SYLLABLE HIH", 0xD7A3},
        {CHAR_NAME_MODERN, "HANGUL SYLLABLE ", -1},
        {CHAR_NAME_MODERN, "HANGUL SYLLABLE GAX", -1},
    };
    // Hangul names are composed from the parts of the syllable. GGAG has the second initial and
    // the first final consonant: 0xAC00 + 588 = 0xAE4C is GGA, and one more is GGAG. The empty
    // short name puts HANGUL SYLLABLE A at 0xC544, which is 0xAC00 + 11 * 588.
    for (const Case &t : cases) {
        UErrorCode ec = U_ZERO_ERROR;
        UChar32 c = fromName(t.choice, t.name, &ec);
        // A name that is well formed but unknown gives U_ILLEGAL_CHAR_FOUND, in contrast to the
        // empty and null names further down, which are argument errors.
        if (t.c < 0) {
            EXPECT_EQ(c, 0xFFFF) << t.name;
            EXPECT_EQ(ec, U_ILLEGAL_CHAR_FOUND) << t.name;
        } else {
            EXPECT_EQ(c, t.c) << t.name;
            EXPECT_EQ(ec, U_ZERO_ERROR) << t.name;
        }
    }
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(u_charFromName(CHAR_NAME_MODERN, "", &ec), 0xFFFF);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(u_charFromName(CHAR_NAME_MODERN, nullptr, &ec), 0xFFFF);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // 119 characters are searched, 120 refused at once.
    std::string n119(119, 'A'), n120(120, 'A');
    ec = U_ZERO_ERROR;
    EXPECT_EQ(u_charFromName(CHAR_NAME_MODERN, n119.c_str(), &ec), 0xFFFF);
    EXPECT_EQ(ec, U_ILLEGAL_CHAR_FOUND);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(u_charFromName(CHAR_NAME_MODERN, n120.c_str(), &ec), 0xFFFF);
    EXPECT_EQ(ec, U_ILLEGAL_CHAR_FOUND);
}

// The context of collect: the names in the order of the calls, and the number after which to stop.
struct Collected {
    std::vector<std::pair<UChar32, std::string>> names;
    // The default is never reached, so the enumeration runs to its end.
    size_t stopAfter = SIZE_MAX;
};

// Stores the name first and decides afterwards, so the entry that reaches the limit is kept. With
// stopAfter 2 the first call returns 1 < 2, true, and the second 2 < 2, false.
UBool collect(void *context, UChar32 code, CharNameChoice, const char *n, int32_t length) {
    Collected *c = static_cast<Collected *>(context);
    EXPECT_EQ((int32_t)std::strlen(n), length);
    c->names.push_back({code, std::string(n, length)});
    return c->names.size() < c->stopAfter;
}

TEST(UNames, Enumeration) {
    useBuiltPackage();
    // Choice 2 names every code point; each name is u_charName's.
    Collected all;
    UErrorCode ec = U_ZERO_ERROR;
    // The limit is exclusive, so 0x110000 takes in the last code point, 0x10FFFF.
    u_enumCharNames(0, 0x110000, collect, &all, CHAR_NAME_EXTENDED, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    ASSERT_EQ(all.names.size(), 0x110000u);
    // Since every code point is reported, the index in the vector equals the code point, which the
    // first assertion confirms. Above 0x30000 a sample is enough, and the step of 257 changes both
    // low bytes each time.
    for (UChar32 c = 0; c < 0x110000; c += (c < 0x30000 ? 1 : 257)) {
        ASSERT_EQ(all.names[c].first, c);
        ASSERT_EQ(all.names[c].second, name(c, CHAR_NAME_EXTENDED)) << std::hex << c;
    }
    // Choice 0: only stored and algorithmic names, in order.
    Collected modern;
    u_enumCharNames(0, 0x110000, collect, &modern, CHAR_NAME_MODERN, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    // Starts below U+0000 so that the strict comparison could accept it too. Strictly rising code
    // points also rule out duplicates.
    UChar32 prev = -1;
    size_t cjk = 0;
    for (auto &e : modern.names) {
        ASSERT_GT(e.first, prev);
        prev = e.first;
        ASSERT_FALSE(e.second.empty());
        // The prefix is exactly 22 characters long, hyphen included, so CJK COMPATIBILITY
        // IDEOGRAPH names are not counted.
        if (e.second.compare(0, 22, "CJK UNIFIED IDEOGRAPH-") == 0) ++cjk;
    }
    // The four terms are the sizes of the ideograph ranges. For instance 0x4E00 to 0x9FCB gives
    // 0x51CC, or 20940, names.
    EXPECT_EQ(cjk, 6582u + 20940u + 42711u + 4149u);
    // A sub-range across a range border; a negative start counts from 0;
    // a callback returning false stops at once.
    Collected part;
    // Covers 0x9FC9 to 0x9FCD, five code points. Entry 2 is the last ideograph of the range and
    // entry 3 the first unassigned code point after it.
    u_enumCharNames(0x9FC9, 0x9FCE, collect, &part, CHAR_NAME_EXTENDED, &ec);
    ASSERT_EQ(part.names.size(), 5u);
    EXPECT_EQ(part.names[2].second, "CJK UNIFIED IDEOGRAPH-9FCB");
    EXPECT_EQ(part.names[3].second, "<unassigned-9FCC>");
    Collected neg;
    // Only 0, 1 and 2 remain once the start is moved up to 0.
    u_enumCharNames(-5, 3, collect, &neg, CHAR_NAME_EXTENDED, &ec);
    ASSERT_EQ(neg.names.size(), 3u);
    EXPECT_EQ(neg.names[0].second, "NULL");
    Collected stop;
    stop.stopAfter = 2;
    u_enumCharNames(0xAC00, 0xAD00, collect, &stop, CHAR_NAME_MODERN, &ec);
    EXPECT_EQ(stop.names.size(), 2u);
    Collected empty;
    // A range that is empty or runs backwards makes no calls and is not an error.
    u_enumCharNames(0x100, 0x100, collect, &empty, CHAR_NAME_EXTENDED, &ec);
    u_enumCharNames(0x200, 0x100, collect, &empty, CHAR_NAME_EXTENDED, &ec);
    EXPECT_TRUE(empty.names.empty());
    EXPECT_EQ(ec, U_ZERO_ERROR);
    u_enumCharNames(0, 10, nullptr, nullptr, CHAR_NAME_MODERN, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // Without this reset the error of the null callback would still stand, and the check of the
    // bad choice would pass without testing it.
    ec = U_ZERO_ERROR;
    u_enumCharNames(0, 10, collect, &empty, (CharNameChoice)-1, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
}

// The set is really a std::set behind an opaque USet pointer. This works because the name code
// only hands the pointer back and the cast here restores its true type.
void addChar(USet *set, UChar32 c) { reinterpret_cast<std::set<UChar32> *>(set)->insert(c); }

// Compares the computed maximum and character set with what a full enumeration actually delivers.
TEST(UNames, MaxLengthAndCharacters) {
    useBuiltPackage();
    int32_t max = uprv_getMaxCharNameLength();
    // Every name, of every choice, is at most that long and uses only the
    // name characters; the maximum is reached.
    std::set<UChar32> chars;
    USetAdder sa = {reinterpret_cast<USet *>(&chars), addChar, nullptr, nullptr, nullptr, nullptr};
    uprv_getCharNameCharacters(&sa);
    // What the visitor needs on each call: the allowed characters, the longest length so far and
    // the number of characters outside the set.
    struct Check {
        std::set<UChar32> *chars;
        int32_t longest;
        int32_t strays;
    } check{&chars, 0, 0};
    // The lambda captures nothing because it must convert to a plain function pointer, so its
    // state travels through the context.
    auto visit = [](void *context, UChar32, CharNameChoice, const char *n, int32_t length) -> UBool {
        Check *k = static_cast<Check *>(context);
        k->longest = std::max(k->longest, length);
        // The cast to unsigned char keeps bytes above 0x7F from turning negative where char is
        // signed, which would make the lookup search for the wrong value.
        for (int32_t i = 0; i < length; ++i) k->strays += k->chars->count((unsigned char)n[i]) == 0;
        return true;
    };
    // The modern choice can be left out, since the extended choice returns the modern name
    // wherever there is one.
    for (CharNameChoice choice : {CHAR_NAME_EXTENDED, CHAR_NAME_UNICODE_1_0, CHAR_NAME_ALIAS}) {
        UErrorCode ec = U_ZERO_ERROR;
        u_enumCharNames(0, 0x110000, visit, &check, choice, &ec);
        ASSERT_EQ(ec, U_ZERO_ERROR);
    }
    EXPECT_EQ(check.strays, 0);
    int32_t longest = check.longest;
    // Equality checks both directions: no name is longer than the reported maximum, and the
    // maximum is not merely a generous bound.
    EXPECT_EQ(longest, max);
    EXPECT_GT(max, 60);
    EXPECT_TRUE(chars.count(' ') && chars.count('<') && chars.count('y') && chars.count('-'));
    EXPECT_FALSE(chars.count('@'));
    // Asking again must give the same answer.
    EXPECT_EQ(uprv_getMaxCharNameLength(), max);
}

// First use from several threads at once: one load is published, and the
// longest name and the name characters come out the same everywhere.
TEST(UNames, ThreadsAgreeOnFirstUse) {
    useBuiltPackage();
    const int kThreads = 8;
    // Each thread writes only its own slot and the main thread reads after the joins, so the
    // arrays need no lock.
    int32_t max[kThreads] = {};
    UChar32 found[kThreads] = {};
    std::string names[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            char buf[128];
            UErrorCode ec = U_ZERO_ERROR;
            int32_t len = u_charName(0xAC01 + t, CHAR_NAME_MODERN, buf, sizeof(buf), &ec);
            // On failure the error name takes the place of the character name, so the comparison
            // below shows what went wrong.
            names[t] = U_SUCCESS(ec) ? std::string(buf, len) : u_errorName(ec);
            max[t] = uprv_getMaxCharNameLength();
            found[t] = u_charFromName(CHAR_NAME_MODERN, "LATIN SMALL LETTER SHARP S", &ec);
        });
    }
    for (auto &th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(max[t], max[0]);
        EXPECT_GT(max[t], 0);
        EXPECT_EQ(found[t], 0xDF);
        EXPECT_EQ(names[t], name(0xAC01 + t, CHAR_NAME_MODERN));
    }
}

// A missing item: every lookup reports the load error, remembered until
// u_cleanup, which forgets it so that a later data path can succeed.
TEST(UNames, LoadFailureIsRememberedUntilCleanup) {
    u_setDataDirectory("/nonexistent-qel-data");
    char buf[32];
    UErrorCode ec = U_ZERO_ERROR;
    EXPECT_EQ(u_charName(0x41, CHAR_NAME_MODERN, buf, sizeof(buf), &ec), 0);
    EXPECT_TRUE(U_FAILURE(ec));
    // Kept so that later lookups can be compared with the exact error, not just with failure in
    // general.
    UErrorCode first = ec;
    ec = U_ZERO_ERROR;
    EXPECT_EQ(u_charFromName(CHAR_NAME_MODERN, "LATIN CAPITAL LETTER A", &ec), 0xFFFF);
    EXPECT_EQ(ec, first);
    // This function has no status argument, so a failed load shows only as length 0.
    EXPECT_EQ(uprv_getMaxCharNameLength(), 0);
    // Changing the directory alone does not trigger another load. The remembered error is returned
    // until u_cleanup runs.
    useBuiltPackage();
    ec = U_ZERO_ERROR;
    u_charName(0x41, CHAR_NAME_MODERN, buf, sizeof(buf), &ec);
    EXPECT_EQ(ec, first);  // still remembered
    u_cleanup();
    useBuiltPackage();
    EXPECT_EQ(name(0x41, CHAR_NAME_MODERN), "LATIN CAPITAL LETTER A");
    EXPECT_GT(uprv_getMaxCharNameLength(), 0);
}

// Swaps a whole item to the given byte order and character set. The status goes in and out: if the
// swapper cannot be opened, the result is empty and there is nothing to close.
std::vector<uint8_t> swapItem(const std::vector<uint8_t> &in, UBool outBig, uint8_t outCharset, UErrorCode *ec) {
    UDataSwapper *ds = udata_openSwapperForInputData(in.data(), (int32_t)in.size(), outBig, outCharset, ec);
    std::vector<uint8_t> out;
    if (U_FAILURE(*ec)) return out;
    // Length -1 with no output buffer only asks for the size. The item must be used up completely,
    // since its size does not change.
    int32_t len = uchar_swapNames(ds, in.data(), -1, nullptr, ec);
    EXPECT_EQ(len, (int32_t)in.size());
    out.resize(in.size());
    uchar_swapNames(ds, in.data(), (int32_t)in.size(), out.data(), ec);
    udata_closeSwapper(ds);
    return out;
}

TEST(UNames, SwapRoundTrip) {
    std::vector<uint8_t> item = committedItem();
    // Catches an item that could not be read, as committedItem only records that failure.
    ASSERT_GT(item.size(), 1000u);
    UErrorCode ec = U_ZERO_ERROR;
    std::vector<uint8_t> big = swapItem(item, true, U_ASCII_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR) << u_errorName(ec);
    // Without this, a swap that just copied its input would pass the round trip.
    EXPECT_NE(big, item);
    // The input's own byte order comes from its header, so only the wanted output order is passed.
    std::vector<uint8_t> back = swapItem(big, false, U_ASCII_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(back, item);
    // In place gives the same bytes.
    std::vector<uint8_t> inPlace = item;
    UDataSwapper *ds = udata_openSwapperForInputData(inPlace.data(), (int32_t)inPlace.size(), true, U_ASCII_FAMILY, &ec);
    uchar_swapNames(ds, inPlace.data(), (int32_t)inPlace.size(), inPlace.data(), &ec);
    udata_closeSwapper(ds);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(inPlace, big);
    // To EBCDIC and back: literal bytes converted, tokens renumbered.
    std::vector<uint8_t> ebcdic = swapItem(item, false, U_EBCDIC_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR) << u_errorName(ec);
    std::vector<uint8_t> ascii = swapItem(ebcdic, false, U_ASCII_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR) << u_errorName(ec);
    EXPECT_EQ(ascii, item);
}

TEST(UNames, SwapRefusesBadInput) {
    std::vector<uint8_t> item = committedItem();
    UErrorCode ec = U_ZERO_ERROR;
    // Opened from the intact item and reused for each damaged copy below, so the refusals come
    // from uchar_swapNames and not from opening the swapper.
    UDataSwapper *ds = udata_openSwapperForInputData(item.data(), (int32_t)item.size(), true, U_ASCII_FAMILY, &ec);
    ASSERT_EQ(ec, U_ZERO_ERROR);
    std::vector<uint8_t> out(item.size());
    // The first two bytes hold the header size, low byte first. Bytes 0x20 and 0x00, for example,
    // mean 32.
    size_t header = (size_t)(item[0] | item[1] << 8);
    // Every truncation is refused or swaps within the given length.
    for (size_t len = header; len < item.size(); len += (len < header + 4096u ? 1 : 4099)) {
        // A copy of exactly the cut length, so that a read past its end leaves the allocation and
        // a memory checker can see it.
        std::vector<uint8_t> cut(item.begin(), item.begin() + len);
        ec = U_ZERO_ERROR;
        int32_t r = uchar_swapNames(ds, cut.data(), (int32_t)cut.size(), out.data(), &ec);
        EXPECT_TRUE(U_FAILURE(ec) || r <= (int32_t)len) << len;
    }
    std::vector<uint8_t> other = item;
    // Alters the item after the swapper was opened, so uchar_swapNames has to check the
    // identification itself.
    other[12] = 'X';
    ec = U_ZERO_ERROR;
    uchar_swapNames(ds, other.data(), (int32_t)other.size(), out.data(), &ec);
    EXPECT_EQ(ec, U_UNSUPPORTED_ERROR);
    udata_closeSwapper(ds);
}

// Damaged items on the data path: truncated at many lengths (every one in
// the tables' first part and near the section ends), and with single bytes
// flipped. Each is loaded afresh; lookups must either fail with the load
// error or stay inside the item (ASan builds check that).
UBool countLength(void *context, UChar32, CharNameChoice, const char *n, int32_t length) {
    *static_cast<int32_t *>(context) += length + (n[length] == 0 ? 0 : 1000000);
    // Continues whatever the name holds. The sum above grows by a million when a name is not
    // terminated at its stated length, which exercise() detects through its limit.
    return true;
}

// Owns a temporary directory laid out the way the loader expects, with a subdirectory for the data
// package. Each exercise() call replaces the one item in it, and the destructor removes
// everything.
class DamagedItem {
  public:
    DamagedItem() {
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/qel-unames-XXXXXX";
        dir_ = mkdtemp(tmpl);
        mkdir((dir_ + "/" U_QEL_DATA_NAME).c_str(), 0700);
    }
    ~DamagedItem() {
        // The order matters, because rmdir removes only empty directories: first the file, then
        // the subdirectory, then the directory itself.
        unlink(file().c_str());
        rmdir((dir_ + "/" U_QEL_DATA_NAME).c_str());
        rmdir(dir_.c_str());
    }
    // Writes the bytes as the current item, forces a fresh load and calls the name functions on
    // it. Its assertions leave only this method, so callers check HasFatalFailure.
    void exercise(const std::vector<uint8_t> &bytes) {
        {
            // The inner block closes the stream before the load, which puts the last bytes on
            // disk. Truncating matters when a shorter item follows a longer one.
            std::ofstream f(file(), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
        }
        // Drops the item or load error remembered from the previous call. Without it, the lookups
        // would go on using the old data.
        u_cleanup();
        u_setDataDirectory(dir_.c_str());
        char buf[256];
        for (UChar32 c : {0x0, 0x9, 0x41, 0x1A2, 0x3400, 0xAC00, 0xD7A3, 0xFFFF, 0x1D400, 0x2A700, 0xE0100}) {
            for (int choice = 0; choice < 4; ++choice) {
                UErrorCode ec = U_ZERO_ERROR;
                int32_t len = u_charName(c, (CharNameChoice)choice, buf, sizeof(buf), &ec);
                if (U_SUCCESS(ec)) {
                    // A length of 256 would still count as success but leave no terminator, and
                    // buf is passed on as a C string just below.
                    ASSERT_LT(len, (int32_t)sizeof(buf));
                    // A status of its own, because a damaged name may well fail to be found again.
                    // That result is not checked.
                    UErrorCode ec2 = U_ZERO_ERROR;
                    if (len > 0) u_charFromName((CharNameChoice)choice, buf, &ec2);
                }
            }
        }
        UErrorCode ec = U_ZERO_ERROR;
        // A name that should match nothing makes the search go through the names instead of
        // stopping at an early hit.
        u_charFromName(CHAR_NAME_EXTENDED, "NO SUCH NAME", &ec);
        uprv_getMaxCharNameLength();
        // Damaged names may hold any byte; only their bounds matter here.
        int32_t total = 0;
        ec = U_ZERO_ERROR;
        // 0x800 code points with names of normal length stay far below the limit, while one
        // missing terminator adds 1000000 and exceeds it.
        u_enumCharNames(0, 0x800, countLength, &total, CHAR_NAME_EXTENDED, &ec);
        ASSERT_LT(total, 1000000);
    }

  private:
    std::string file() const { return dir_ + "/" U_QEL_DATA_NAME "/unames.qel"; }
    std::string dir_;
};

TEST(UNames, TruncatedItems) {
    std::vector<uint8_t> item = committedItem();
    DamagedItem d;
    // The payload begins after 32 bytes of header, so the first loop below tries each length
    // through the header and the first 600 bytes of the tables.
    size_t payload = 32;
    std::vector<size_t> lengths;
    for (size_t len = 0; len < payload + 600; ++len) lengths.push_back(len);
    for (size_t len = payload + 600; len < item.size(); len += 2039) lengths.push_back(len);
    // The last 63 lengths short of the full size cut into the data at the very end.
    for (size_t back = 1; back < 64; ++back) lengths.push_back(item.size() - back);
    for (size_t len : lengths) {
        std::vector<uint8_t> cut(item.begin(), item.begin() + (long)len);
        d.exercise(cut);
        // Stops at the first length that fails, so the following ones do not bury it.
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(UNames, FlippedBytes) {
    std::vector<uint8_t> item = committedItem();
    DamagedItem d;
    // A fixed seed makes the chosen positions and bits the same on every run, so a failure can be
    // repeated. The unsigned multiplication wraps around by definition.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    std::vector<size_t> positions;
    // The three random or sampled groups that follow aim at the early tables, the whole item and
    // its last 400 bytes. A position that comes up twice does no harm.
    for (size_t i = 0; i < 120; ++i) positions.push_back(i);  // header and section offsets
    for (int i = 0; i < 80; ++i) positions.push_back(32 + next() % 4000);
    for (int i = 0; i < 60; ++i) positions.push_back(next() % item.size());
    for (size_t i = item.size() - 400; i < item.size(); i += 3) positions.push_back(i);  // the ranges
    for (size_t pos : positions) {
        // Starts from the intact item each time, so only one byte is damaged at once.
        std::vector<uint8_t> bad = item;
        // Flips one random bit, and for the first 120 bytes the top bit as well, which turns small
        // offsets into large ones. With random bit 0 the mask is 0x01 | 0x80 = 0x81. The masks are
        // joined with OR before the XOR, so they cannot cancel out and the byte always changes.
        bad[pos] ^= (uint8_t)(1u << (next() % 8)) | (pos < 120 ? 0x80 : 0);
        d.exercise(bad);
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
