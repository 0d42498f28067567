// The converter API around the loops: opening by name with options,
// queries, callbacks and their notices, substitution, safe clones into
// buffers of every size, signatures, pending counts, ucnv_convertEx and
// ucnv_convert between converters (direct UTF-8 paths and the pivot), and
// the default name under concurrent setting.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "qel/ucnv.h"
#include "qel/ucnv_cb.h"
#include "qel/uclean.h"
#include "qel/udata.h"
#include "support/cnv_harness.h"
#include "support/testdata.h"
#include "support/failing_allocator.h"

using qeltest::bytes;
using qeltest::hex;

namespace {

// Aliases come from cnvalias.qel of this build's data package (the tests
// link the static library, without the data library).
class DataPackage : public ::testing::Environment {
  public:
    // Runs before the first test, so the directory is set before a converter name is looked up in
    // the alias table.
    void SetUp() override { u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str()); }
};
// The initializer registers the environment before main starts the tests. Googletest takes
// ownership of the object, so it is not deleted here.
const ::testing::Environment *const kDataPackage = ::testing::AddGlobalTestEnvironment(new DataPackage);

// Opens a converter that the test expects to exist. A failure is recorded but does not end the
// test, and the caller closes the result.
UConverter *open(const char *name) {
    UErrorCode ec = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(name, &ec);
    EXPECT_TRUE(U_SUCCESS(ec)) << name << ": " << u_errorName(ec);
    return cnv;
}

TEST(UcnvOpen, NamesAliasesAndLimits) {
    struct Case {
        const char *name;
        const char *canonical;  // null: the open fails with error
        UErrorCode error;
    };
    // Spellings that differ in case, hyphens or underscores lead to the same canonical name, and
    // an option after the comma does not become part of it. An unknown name and an empty one fail
    // with different codes.
    const Case cases[] = {
        {"UTF-8", "UTF-8", U_ZERO_ERROR},
        {"utf8", "UTF-8", U_ZERO_ERROR},
        {"utf-8", "UTF-8", U_ZERO_ERROR},
        {"UTF8", "UTF-8", U_ZERO_ERROR},
        {"Utf-8", "UTF-8", U_ZERO_ERROR},  // through the alias table
        {"UTF-8,version=1", "UTF-8", U_ZERO_ERROR},
        {"latin1", "ISO-8859-1", U_ZERO_ERROR},
        {"ISO-8859-1", "ISO-8859-1", U_ZERO_ERROR},
        {"iso_8859_1", "ISO-8859-1", U_ZERO_ERROR},
        {"US-ASCII", "US-ASCII", U_ZERO_ERROR},
        {"usascii", "US-ASCII", U_ZERO_ERROR},
        {"no-such-charset", nullptr, U_FILE_ACCESS_ERROR},
        {"", nullptr, U_ILLEGAL_ARGUMENT_ERROR},
    };
    for (const Case &c : cases) {
        UErrorCode ec = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(c.name, &ec);
        if (c.canonical != nullptr) {
            // Ends the test on failure, because the name query after it needs an open converter.
            ASSERT_TRUE(U_SUCCESS(ec)) << c.name << ": " << u_errorName(ec);
            EXPECT_STREQ(ucnv_getName(cnv, &ec), c.canonical) << c.name;
        } else {
            EXPECT_EQ(cnv, nullptr) << c.name;
            EXPECT_EQ(ec, c.error) << c.name << ": " << u_errorName(ec);
        }
        // Rows that fail reach this with a null converter, which ucnv_close accepts.
        ucnv_close(cnv);
    }
    // 59 characters are a name (of no converter); 60 are too many.
    std::string name59(59, 'x'), name60(60, 'x');
    UErrorCode ec = U_ZERO_ERROR;
    // The error code tells the two limits apart: 59 characters are looked up and not found, while
    // 60 are refused as an argument.
    EXPECT_EQ(ucnv_open(name59.c_str(), &ec), nullptr);
    EXPECT_EQ(ec, U_FILE_ACCESS_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_open(name60.c_str(), &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    std::u16string uname60(60, u'x');
    ec = U_ZERO_ERROR;
    // The limit of 59 characters holds for names given in UTF-16 as well.
    EXPECT_EQ(ucnv_openU(reinterpret_cast<const UChar *>(uname60.c_str()), &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    UConverter *cnv = ucnv_openU(reinterpret_cast<const UChar *>(u"latin1"), &ec);
    EXPECT_STREQ(ucnv_getName(cnv, &ec), "ISO-8859-1");
    ucnv_close(cnv);
    // Code page numbers go through the alias table (wob-<n>, <n>).
    ec = U_ZERO_ERROR;
    // The number 1208 is looked up as "wob-1208", an alias of UTF-8. No alias exists for 64999, so
    // that open fails like an unknown name.
    cnv = ucnv_openCCSID(1208, UCNV_WOB, &ec);
    EXPECT_STREQ(ucnv_getName(cnv, &ec), "UTF-8");
    ucnv_close(cnv);
    EXPECT_EQ(ucnv_openCCSID(64999, UCNV_WOB, &ec), nullptr);
    EXPECT_EQ(ec, U_FILE_ACCESS_ERROR);
    // A failing status does nothing.
    ec = U_ILLEGAL_ARGUMENT_ERROR;
    // ec still holds the error set above, so even a valid name is not opened. A null error pointer
    // is handled the same way.
    EXPECT_EQ(ucnv_open("UTF-8", &ec), nullptr);
    EXPECT_EQ(ucnv_open("UTF-8", nullptr), nullptr);
    ucnv_close(nullptr);
}

TEST(UcnvOpen, OptionParsing) {
    struct Case {
        const char *name;
        const char *bareName;
        const char *locale;
        uint32_t options;
        UErrorCode error;
    };
    // The longest accepted locale has 156 characters; one more makes the whole name an illegal
    // argument. Both strings must outlive the table below, which stores their c_str() pointers.
    std::string longLocale = "x,locale=" + std::string(157, 'l');
    std::string okLocale = "x,locale=" + std::string(156, 'l');
    // A repeated option replaces the earlier one, so "version=9,version=3" gives 3. The version
    // fills the low bits and swaplfnl adds 0x10, which makes 0x12 with version 2. Unknown options
    // are passed over.
    const Case cases[] = {
        {"ISO_2022,locale=ko,version=0", "ISO_2022", "ko", 0, U_ZERO_ERROR},
        {"UTF-16,version=1", "UTF-16", "", 1, U_ZERO_ERROR},
        {"x,version=9,version=3", "x", "", 3, U_ZERO_ERROR},
        {"x,version=3,version=a", "x", "", 3, U_ZERO_ERROR},  // a non-digit leaves the version
        {"x,version=3,version=", "x", "", 0, U_ZERO_ERROR},   // nothing after '=' clears it
        {"x,swaplfnl,version=2", "x", "", 0x12, U_ZERO_ERROR},
        {"x,foo=bar,locale=de,bogus", "x", "de", 0, U_ZERO_ERROR},
        {"x,locale=ja,locale=zh_TW", "x", "zh_TW", 0, U_ZERO_ERROR},
        {okLocale.c_str(), "x", nullptr, 0, U_ZERO_ERROR},
        {longLocale.c_str(), "x", "", 0, U_ILLEGAL_ARGUMENT_ERROR},
    };
    for (const Case &c : cases) {
        // The pieces are cleared by hand, so rows that expect an empty locale or options 0 do not
        // depend on the parser clearing them.
        UConverterNamePieces pieces;
        pieces.bareName[0] = 0;
        pieces.locale[0] = 0;
        pieces.options = 0;
        UErrorCode ec = U_ZERO_ERROR;
        ucnv_parseConverterName(c.name, &pieces, &ec);
        EXPECT_EQ(ec, c.error) << c.name;
        EXPECT_STREQ(pieces.bareName, c.bareName) << c.name;
        // A null locale marks the row with the 156-character locale, for which the length is
        // compared instead of the text.
        if (c.locale != nullptr) {
            EXPECT_STREQ(pieces.locale, c.locale) << c.name;
        } else {
            EXPECT_EQ(strlen(pieces.locale), 156u);
        }
        EXPECT_EQ(pieces.options, c.options) << c.name;
    }
}

TEST(UcnvQueries, StaticValues) {
    struct Case {
        const char *name;
        int32_t ccsid;
        UConverterType type;
        int8_t min, max;
        std::string subst;
    };
    // The rows differ in number, type, byte range and substitution. The one-byte charsets
    // substitute 0x1A, and UTF-8 the three bytes of U+FFFD.
    const Case cases[] = {
        {"US-ASCII", 367, UCNV_US_ASCII, 1, 1, "\x1a"},
        {"ISO-8859-1", 819, UCNV_LATIN_1, 1, 1, "\x1a"},
        {"UTF-8", 1208, UCNV_UTF8, 1, 3, "\xef\xbf\xbd"},
    };
    for (const Case &c : cases) {
        UConverter *cnv = open(c.name);
        UErrorCode ec = U_ZERO_ERROR;
        EXPECT_EQ(ucnv_getCCSID(cnv, &ec), c.ccsid);
        EXPECT_EQ(ucnv_getPlatform(cnv, &ec), UCNV_WOB);
        EXPECT_EQ(ucnv_getType(cnv), c.type);
        EXPECT_EQ(ucnv_getMinCharSize(cnv), c.min);
        EXPECT_EQ(ucnv_getMaxCharSize(cnv), c.max);
        char sub[8];
        // The length goes in as the capacity of sub and comes out as the number of bytes, so it
        // has to be set before each call.
        int8_t len = 8;
        ucnv_getSubstChars(cnv, sub, &len, &ec);
        EXPECT_EQ(std::string(sub, len), c.subst);
        // With capacity 0 not even a one-byte substitution fits. The error is cleared afterwards,
        // because the next calls would do nothing with a failing status.
        len = 0;
        ucnv_getSubstChars(cnv, sub, &len, &ec);
        EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
        ec = U_ZERO_ERROR;
        EXPECT_FALSE(ucnv_isAmbiguous(cnv));
        UBool starters[256];
        // Lead bytes exist for table-based multibyte charsets; for these three built-in types the
        // query is an illegal argument.
        ucnv_getStarters(cnv, starters, &ec);
        EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
        // Fallback use is off in a new converter and is switched on for this one object.
        EXPECT_FALSE(ucnv_usesFallback(cnv));
        ucnv_setFallback(cnv, TRUE);
        EXPECT_TRUE(ucnv_usesFallback(cnv));
        // With a status that already fails, each getter returns its own error value: null, -1 and
        // UCNV_UNKNOWN.
        ec = U_ILLEGAL_ARGUMENT_ERROR;
        EXPECT_EQ(ucnv_getName(cnv, &ec), nullptr);
        EXPECT_EQ(ucnv_getCCSID(cnv, &ec), -1);
        EXPECT_EQ(ucnv_getPlatform(cnv, &ec), UCNV_UNKNOWN);
        ucnv_close(cnv);
    }
    EXPECT_EQ(ucnv_getType(nullptr), UCNV_UNSUPPORTED_CONVERTER);
    // Without a code page number in its header, the number comes from the
    // alias table's WOB name (wob-<n>), else it is 0.
    UConverter *cnv = open("UTF-8");
    // Header and shared data are copied because the originals may serve other converters of the
    // same charset. Just the copies are changed, and this one converter is pointed at them.
    UConverterStaticData noNumber = *cnv->sharedData->staticHeader;
    noNumber.codePage = 0;
    UConverterSharedData data = *cnv->sharedData;
    data.staticHeader = &noNumber;
    const UConverterSharedData *original = cnv->sharedData;
    cnv->sharedData = &data;
    UErrorCode ec = U_ZERO_ERROR;
    // With codePage 0 the name in the header, still UTF-8, leads through "wob-1208" to 1208.
    EXPECT_EQ(ucnv_getCCSID(cnv, &ec), 1208);
    // A name without an alias leaves nothing to derive a number from. The result is 0, and the
    // status stays successful.
    strcpy(noNumber.name, "no-such-converter");
    EXPECT_EQ(ucnv_getCCSID(cnv, &ec), 0);
    EXPECT_TRUE(U_SUCCESS(ec));
    // The real shared data goes back before the close, so that ucnv_close releases the converter's
    // own data and not the copy on the stack.
    cnv->sharedData = original;
    ucnv_close(cnv);
}

TEST(UcnvSignature, DetectUnicodeSignature) {
    struct Case {
        std::string in;
        const char *name;
        int32_t length;
    };
    // The longer signature wins: FF FE 00 00 is UTF-32LE although it begins like UTF-16LE. With
    // UTF-7 the fifth byte counts when it is 2D after 38, which gives length 5 instead of 4. A
    // signature cut short, such as EF BB, is none.
    const Case cases[] = {
        {bytes({0xFE, 0xFF, 0, 'a'}), "UTF-16BE", 2},
        {bytes({0xFF, 0xFE}), "UTF-16LE", 2},  // the missing bytes are no zeros
        {bytes({0xFF, 0xFE, 0}), "UTF-16LE", 2},
        {bytes({0xFF, 0xFE, 0, 0}), "UTF-32LE", 4},
        {bytes({0xEF, 0xBB, 0xBF, 'a'}), "UTF-8", 3},
        {bytes({0xEF, 0xBB}), nullptr, 0},
        {bytes({0, 0, 0xFE, 0xFF}), "UTF-32BE", 4},
        {bytes({0x0E, 0xFE, 0xFF}), "SCSU", 3},
        {bytes({0xFB, 0xEE, 0x28}), "BOCU-1", 3},
        {bytes({0x2B, 0x2F, 0x76, 0x38, 0x2D}), "UTF-7", 5},
        {bytes({0x2B, 0x2F, 0x76, 0x38, 'A'}), "UTF-7", 4},
        {bytes({0x2B, 0x2F, 0x76, 0x39}), "UTF-7", 4},
        {bytes({0x2B, 0x2F, 0x76, 0x2B}), "UTF-7", 4},
        {bytes({0x2B, 0x2F, 0x76, 0x2F}), "UTF-7", 4},
        {bytes({0x2B, 0x2F, 0x76, 0x41}), nullptr, 0},
        {bytes({0xDD, 0x73, 0x66, 0x73}), "UTF-EBCDIC", 4},
        {"plain text", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case &c : cases) {
        UErrorCode ec = U_ZERO_ERROR;
        // Starts at a value no case expects, which proves that the length is written for every
        // input, as 0 when nothing matches.
        int32_t length = -5;
        const char *name = ucnv_detectUnicodeSignature(c.in.data(), (int32_t)c.in.size(), &length, &ec);
        EXPECT_TRUE(U_SUCCESS(ec));
        EXPECT_STREQ(name, c.name) << hex(c.in);
        EXPECT_EQ(length, c.length) << hex(c.in);
    }
    UErrorCode ec = U_ZERO_ERROR;
    // Length -1 means a NUL-terminated text, and the pointer for the signature length may be null.
    EXPECT_STREQ(ucnv_detectUnicodeSignature("\xEF\xBB\xBFx", -1, nullptr, &ec), "UTF-8");
    // A null source with a length of 3 is an argument error.
    EXPECT_EQ(ucnv_detectUnicodeSignature(nullptr, 3, nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
}

// A callback that records the notices it gets and passes errors to SUBSTITUTE.
struct Notices {
    // The reasons in the order of the calls, one list per direction, so a test can compare whole
    // sequences.
    std::vector<int> toU, fromU;
    // The converter each notice was about, needed to tell a clone from its original.
    std::vector<const UConverter *> toUConverters;
};

// Reasons up to UCNV_IRREGULAR report bad input and come with units and buffers. The later ones,
// reset, close and clone, are notices without data, which is why the pointers must be null there.
void U_EXPORT2 recordToU(const void *context, UConverterToUnicodeArgs *args, const char *units, int32_t length,
                         UConverterCallbackReason reason, UErrorCode *err) {
    // The API hands the context on as const void *. The object behind it is a non-const Notices of
    // the test, so casting the const away is valid.
    Notices *n = static_cast<Notices *>(const_cast<void *>(context));
    n->toU.push_back(reason);
    n->toUConverters.push_back(args->converter);
    if (reason <= UCNV_IRREGULAR) {
        EXPECT_EQ(args->source != nullptr, true);
        // SUBSTITUTE gets a null context of its own, because it would read the Notices object as
        // its option string.
        UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, reason, err);
    } else {
        EXPECT_EQ(units, nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(args->source, nullptr);
        EXPECT_EQ(args->target, nullptr);
    }
}

// The counterpart for the other direction: it records each reason and substitutes on errors, while
// notices need no further action.
void U_EXPORT2 recordFromU(const void *context, UConverterFromUnicodeArgs *args, const UChar *units, int32_t length,
                           UChar32 c, UConverterCallbackReason reason, UErrorCode *err) {
    Notices *n = static_cast<Notices *>(const_cast<void *>(context));
    n->fromU.push_back(reason);
    if (reason <= UCNV_IRREGULAR) {
        UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, c, reason, err);
    }
}

TEST(UcnvCallbacks, SetGetAndNotices) {
    UConverter *cnv = open("US-ASCII");
    UErrorCode ec = U_ZERO_ERROR;
    UConverterToUCallback oldToU = nullptr;
    // Starts as a non-null pointer, so the check for null below proves that the call stored the
    // old context.
    const void *oldContext = &ec;
    Notices notices;
    ucnv_setToUCallBack(cnv, recordToU, &notices, &oldToU, &oldContext, &ec);
    EXPECT_EQ(oldToU, UCNV_TO_U_CALLBACK_SUBSTITUTE);
    EXPECT_EQ(oldContext, nullptr);
    UConverterFromUCallback oldFromU = nullptr;
    // The old context is not asked for here; a null pointer for it is accepted.
    ucnv_setFromUCallBack(cnv, recordFromU, &notices, &oldFromU, nullptr, &ec);
    EXPECT_EQ(oldFromU, UCNV_FROM_U_CALLBACK_SUBSTITUTE);
    UConverterToUCallback gotToU;
    const void *gotContext;
    ucnv_getToUCallBack(cnv, &gotToU, &gotContext);
    EXPECT_EQ(gotToU, recordToU);
    EXPECT_EQ(gotContext, &notices);
    // A failing status stores nothing.
    UErrorCode failing = U_INVALID_FORMAT_ERROR;
    // The failing status must keep STOP from being installed, which the query after it confirms.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &failing);
    ucnv_getToUCallBack(cnv, &gotToU, &gotContext);
    EXPECT_EQ(gotToU, recordToU);

    UChar out[8];
    // The byte 0x80 is illegal in US-ASCII, so the callback runs once and U+FFFD follows the "a".
    EXPECT_EQ(ucnv_toUChars(cnv, out, 8, "a\x80", 2, &ec), 2);
    EXPECT_EQ(out[1], 0xfffd);
    char bout[8];
    EXPECT_EQ(ucnv_fromUChars(cnv, bout, 8, reinterpret_cast<const UChar *>(u"\u00e9"), 1, &ec), 1);
    // toUChars and fromUChars reset their direction first (one notice each).
    EXPECT_EQ(notices.toU, (std::vector<int>{UCNV_RESET, UCNV_ILLEGAL}));
    // U+00E9 is valid text that US-ASCII lacks, hence UNASSIGNED here where the bad byte gave
    // ILLEGAL.
    EXPECT_EQ(notices.fromU, (std::vector<int>{UCNV_RESET, UCNV_UNASSIGNED}));
    notices = Notices();
    // ucnv_reset notifies both directions and the two calls after it one direction each, which
    // makes two notices per list.
    ucnv_reset(cnv);
    ucnv_resetToUnicode(cnv);
    ucnv_resetFromUnicode(cnv);
    EXPECT_EQ(notices.toU, (std::vector<int>{UCNV_RESET, UCNV_RESET}));
    EXPECT_EQ(notices.fromU, (std::vector<int>{UCNV_RESET, UCNV_RESET}));
    notices = Notices();
    char buffer[U_CNV_SAFECLONE_BUFFERSIZE];
    int32_t size = (int32_t)sizeof buffer;
    // The clone copies the callbacks and the context pointer, so its notices land in the same
    // object as those of the original.
    UConverter *clone = ucnv_safeClone(cnv, buffer, &size, &ec);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(notices.toU, (std::vector<int>{UCNV_CLONE}));
    // The notice carries the new converter and not the original, so a callback with data of its
    // own could set it up for the clone.
    EXPECT_EQ(notices.toUConverters, (std::vector<const UConverter *>{clone}));
    EXPECT_EQ(notices.fromU, (std::vector<int>{UCNV_CLONE}));
    notices = Notices();
    ucnv_close(clone);
    ucnv_close(cnv);
    // One notice from the clone and one from the original, per direction. The object must
    // therefore live until both are closed.
    EXPECT_EQ(notices.toU, (std::vector<int>{UCNV_CLOSE, UCNV_CLOSE}));
    EXPECT_EQ(notices.fromU, (std::vector<int>{UCNV_CLOSE, UCNV_CLOSE}));
}

TEST(UcnvSubstitution, SetSubstCharsKeepsWithinItsBuffer) {
    UConverter *cnv = open("UTF-8");
    UErrorCode ec = U_ZERO_ERROR;
    // UTF-8 uses one to three bytes per character, and a substitution must stay within that range:
    // two bytes pass, four and zero are refused below.
    ucnv_setSubstChars(cnv, "?!", 2, &ec);
    EXPECT_TRUE(U_SUCCESS(ec));
    char out[16];
    // A trail surrogate without a lead cannot be converted, so "a" is followed by the two
    // substitution bytes: 1 + 2 = 3.
    EXPECT_EQ(ucnv_fromUChars(cnv, out, 16, reinterpret_cast<const UChar *>(u"a\xdc00"), 2, &ec), 3);
    EXPECT_EQ(std::string(out, 3), "a?!");
    ucnv_setSubstChars(cnv, "????", 4, &ec);  // above the converter's maximum
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    ucnv_setSubstChars(cnv, "", 0, &ec);  // below its minimum
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);

    // A table may claim more bytes per character than the inline buffer
    // holds: a longer substitution moves to the heap, and one longer than
    // that buffer's useful size is refused.
    UConverterStaticData wide = *cnv->sharedData->staticHeader;
    // Raises the limit on the copied header, so that the size of the substitution buffer decides
    // and not the three bytes of UTF-8.
    wide.maxCharBytes = 60;
    UConverterSharedData wideData = *cnv->sharedData;
    wideData.staticHeader = &wide;
    cnv->sharedData = &wideData;
    ec = U_ZERO_ERROR;
    const char twelve[] = "<substitute>";
    ucnv_setSubstChars(cnv, twelve, 12, &ec);
    EXPECT_TRUE(U_SUCCESS(ec));
    // Room for the 12 bytes of the text; the call replaces it with the length, which the
    // comparison uses.
    int8_t len = 16;
    char got[16];
    ucnv_getSubstChars(cnv, got, &len, &ec);
    EXPECT_EQ(std::string(got, len), twelve);
    // The single bad unit is replaced by the whole substitution, so the text is used from the heap
    // as it was from the inline buffer.
    EXPECT_EQ(ucnv_fromUChars(cnv, out, 16, reinterpret_cast<const UChar *>(u"\xdc00"), 1, &ec), 12);
    EXPECT_EQ(std::string(out, 12), twelve);
    char many[40];
    memset(many, '*', sizeof many);
    // 40 bytes are within the claimed maximum of 60, so this refusal comes from the buffer size
    // alone.
    ucnv_setSubstChars(cnv, many, 40, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // A clone has its own copy of the heap substitution.
    int32_t size = U_CNV_SAFECLONE_BUFFERSIZE;
    char buffer[U_CNV_SAFECLONE_BUFFERSIZE];
    UConverter *clone = ucnv_safeClone(cnv, buffer, &size, &ec);
    // Changing the original after the clone was made must leave the clone at the 12-byte text. A
    // shared pointer would show "##" there, or be freed twice by the closes.
    ucnv_setSubstChars(cnv, "##", 2, &ec);
    len = 16;
    ucnv_getSubstChars(clone, got, &len, &ec);
    EXPECT_EQ(std::string(got, len), twelve);
    ucnv_close(clone);
    ucnv_close(cnv);
}

TEST(UcnvSubstitution, SetSubstString) {
    UConverter *cnv = open("ISO-8859-1");
    UErrorCode ec = U_ZERO_ERROR;
    // A string the charset lacks fails and keeps the old substitution.
    ucnv_setSubstString(cnv, reinterpret_cast<const UChar *>(u"\u0100"), -1, &ec);
    EXPECT_EQ(ec, U_INVALID_CHAR_FOUND);
    ec = U_ZERO_ERROR;
    char out[32];
    const UChar *bad = reinterpret_cast<const UChar *>(u"x\u0100y");
    // U+0100 is not in ISO-8859-1 and becomes 0x1A, which shows that the failed call above left
    // the default substitution in place.
    EXPECT_EQ(ucnv_fromUChars(cnv, out, 32, bad, 3, &ec), 3);
    EXPECT_EQ(std::string(out, 3), "x\x1ay");
    // More than four bytes move to a heap buffer, which close frees.
    ucnv_setSubstString(cnv, reinterpret_cast<const UChar *>(u"[\u00bfQu\u00e9?]"), -1, &ec);
    ASSERT_TRUE(U_SUCCESS(ec)) << u_errorName(ec);
    // The string is converted to the charset first and has 7 bytes there, so the result is 1 + 7 +
    // 1 = 9 bytes.
    EXPECT_EQ(ucnv_fromUChars(cnv, out, 32, bad, 3, &ec), 9);
    EXPECT_EQ(std::string(out, 9), "x[\xbfQu\xe9?]y");
    char got[16];
    int8_t len = 16;
    ucnv_getSubstChars(cnv, got, &len, &ec);
    EXPECT_EQ(len, 7);
    // More than 32 bytes do not fit.
    std::u16string longString(33, u'a');
    // 33 letters give 33 bytes, one above the limit, and the call fails instead of cutting the
    // string.
    ucnv_setSubstString(cnv, reinterpret_cast<const UChar *>(longString.c_str()), -1, &ec);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    ec = U_ZERO_ERROR;
    // An empty substitution makes SUBSTITUTE act like SKIP.
    ucnv_setSubstString(cnv, reinterpret_cast<const UChar *>(u""), 0, &ec);
    // U+0100 disappears without a trace and "x" and "y" remain.
    EXPECT_EQ(ucnv_fromUChars(cnv, out, 32, bad, 3, &ec), 2);
    EXPECT_EQ(std::string(out, 2), "xy");
    ucnv_close(cnv);
}

// A clone in a caller's buffer of every size and alignment: it continues
// the original's state, lives in the buffer when it fits there, and is
// allocated (with a warning) when it does not.
TEST(UcnvSafeClone, EveryBufferSizeAndAlignment) {
    UConverter *cnv = open("UTF-8");
    UErrorCode ec = U_ZERO_ERROR;
    int32_t needed = 0;
    // A size of 0 asks for the needed size: no clone is made, the size is stored and the status
    // stays clean.
    EXPECT_EQ(ucnv_safeClone(cnv, nullptr, &needed, &ec), nullptr);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(needed, (int32_t)sizeof(UConverter));
    // The original holds a partial sequence and a pending lead surrogate.
    std::string in = bytes({'a', 0xE2, 0x82});
    const char *src = in.data();
    UChar uout[8];
    UChar *ut = uout;
    // Without flush the incomplete E2 82 is no error; the converter delivers "a" and keeps the two
    // bytes as state for the next call.
    ucnv_toUnicode(cnv, &ut, uout + 8, &src, in.data() + in.size(), nullptr, FALSE, &ec);
    const UChar lead[] = {0xd834};
    const UChar *usrc = lead;
    char bout[8];
    char *bt = bout;
    // The lead surrogate is kept in the same way, so both directions hold state when the clones
    // are made.
    ucnv_fromUnicode(cnv, &bt, bout + 8, &usrc, lead + 1, nullptr, FALSE, &ec);
    ASSERT_TRUE(U_SUCCESS(ec));
    // The largest start offset is 7 and the largest size needed + 16, together needed + 23, which
    // stays inside the 32 spare bytes.
    alignas(8) char buffer[sizeof(UConverter) + 32];
    for (int32_t misalign = 0; misalign < 8; ++misalign) {
        for (int32_t size = 1; size <= needed + 16; ++size) {
            ec = U_ZERO_ERROR;
            // The size parameter can be written by the call, so each round passes a copy and keeps
            // the loop variable intact.
            int32_t bufferSize = size;
            char *start = buffer + misalign;
            UConverter *clone = ucnv_safeClone(cnv, start, &bufferSize, &ec);
            ASSERT_NE(clone, nullptr);
            // A start that is not aligned loses the bytes up to the next multiple of 8. At
            // misalign 3 these are 5, so the clone fits from needed + 5 bytes on.
            bool fits = size - (misalign == 0 ? 0 : 8 - misalign) >= needed;
            bool inBuffer = reinterpret_cast<char *>(clone) >= buffer &&
                            reinterpret_cast<char *>(clone) < buffer + sizeof buffer;
            ASSERT_EQ(inBuffer, fits) << size << " " << misalign;
            // The warning is a success code; the caller learns from it that the clone was
            // allocated.
            ASSERT_EQ(ec, fits ? U_ZERO_ERROR : U_SAFECLONE_ALLOCATED_WARNING) << size << " " << misalign;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(clone) % 8, 0u);
            // The clone completes what the original began.
            ec = U_ZERO_ERROR;
            const char trail[] = "\xAC";
            const char *ts = trail;
            ut = uout;
            // AC completes the pending E2 82 to U+20AC, so exactly one unit appears. The "a" was
            // already delivered and must not come again.
            ucnv_toUnicode(clone, &ut, uout + 8, &ts, trail + 1, nullptr, TRUE, &ec);
            ASSERT_EQ(ut - uout, 1);
            EXPECT_EQ(uout[0], 0x20ac);
            const UChar trailUnit[] = {0xdd1e};
            usrc = trailUnit;
            bt = bout;
            // The pending D834 and DD1E form U+1D11E, four bytes in UTF-8.
            ucnv_fromUnicode(clone, &bt, bout + 8, &usrc, trailUnit + 1, nullptr, TRUE, &ec);
            EXPECT_EQ(std::string(bout, bt), "\xF0\x9D\x84\x9E");
            // Needed for both kinds of clone: an allocated one is freed, while one in the buffer
            // leaves the memory to its owner.
            ucnv_close(clone);
        }
    }
    // The original still has its two bytes pending after all rounds, so finishing a clone did not
    // touch its state.
    EXPECT_EQ(ucnv_toUCountPending(cnv, &ec), 2);
    int32_t size = 100;
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_safeClone(nullptr, buffer, &size, &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_safeClone(cnv, buffer, nullptr, &ec), nullptr);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ucnv_close(cnv);
}

TEST(UcnvPending, CountsAndInvalidInput) {
    UConverter *cnv = open("ISO-8859-1");
    UErrorCode ec = U_ZERO_ERROR;
    // STOP ends the conversion at the first bad character and leaves it in the converter, where
    // the query below can read it.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &ec);
    const std::u16string in = u"a\U0001D11E";
    const UChar *src = reinterpret_cast<const UChar *>(in.data());
    char out[8];
    char *t = out;
    ucnv_fromUnicode(cnv, &t, out + 8, &src, src + in.size(), nullptr, TRUE, &ec);
    EXPECT_EQ(ec, U_INVALID_CHAR_FOUND);
    UChar units[2];
    int8_t len = 2;
    ec = U_ZERO_ERROR;
    // The rejected character lies outside the BMP, so it is returned as a surrogate pair, while
    // "a" before it was converted.
    ucnv_getInvalidUChars(cnv, units, &len, &ec);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(units[0], 0xd834);
    EXPECT_EQ(units[1], 0xdd1e);
    // One unit of room is too little for the pair, and the call reports this instead of returning
    // half of it.
    len = 1;
    ucnv_getInvalidUChars(cnv, units, &len, &ec);
    EXPECT_EQ(ec, U_INDEX_OUTOFBOUNDS_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_fromUCountPending(nullptr, &ec), -1);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // The status still fails from the call above, so the result is -1 although the converter is
    // valid.
    EXPECT_EQ(ucnv_toUCountPending(cnv, &ec), -1);
    ucnv_close(cnv);
}

TEST(UcnvArguments, LoopChecks) {
    UConverter *cnv = open("UTF-8");
    UErrorCode ec = U_ZERO_ERROR;
    char out[4];
    char *t = out;
    UChar in[2] = {0x61, 0x62};
    const UChar *src = in + 1;
    ucnv_fromUnicode(cnv, &t, out + 4, &src, in, nullptr, TRUE, &ec);  // limit before the source
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    ucnv_fromUnicode(nullptr, &t, out + 4, &src, in + 2, nullptr, TRUE, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // Lies one byte after the source, half a unit, so the span between them cannot be a whole
    // number of units.
    const UChar *odd = reinterpret_cast<const UChar *>(reinterpret_cast<const char *>(in) + 1);
    src = in;
    ucnv_fromUnicode(cnv, &t, out + 4, &src, odd, nullptr, TRUE, &ec);  // odd byte span
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // A null target is refused because the capacity is 4; with capacity 0 it is the measuring call
    // used below.
    EXPECT_EQ(ucnv_fromUChars(cnv, nullptr, 4, in, 2, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    // Length -1 stands for a NUL-terminated text; other negative lengths are refused.
    EXPECT_EQ(ucnv_toUChars(cnv, nullptr, 0, "abc", -2, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // Measuring and the string termination rules.
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_toUChars(cnv, nullptr, 0, "abc", -1, &ec), 3);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    ec = U_ZERO_ERROR;
    UChar u[3];
    // Three units fit exactly and leave no room for the terminator. That is a warning and not an
    // error, since the text is complete.
    EXPECT_EQ(ucnv_toUChars(cnv, u, 3, "abc", -1, &ec), 3);
    EXPECT_EQ(ec, U_STRING_NOT_TERMINATED_WARNING);
    // Longer than the local chunk: counted in several rounds.
    std::string longText(5000, 'q');
    ec = U_ZERO_ERROR;
    // The target takes three units and the rest is still converted to be counted, so the full
    // length comes back.
    EXPECT_EQ(ucnv_toUChars(cnv, u, 3, longText.c_str(), -1, &ec), 5000);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    std::u16string longUnits(3000, u'\u20ac');
    ec = U_ZERO_ERROR;
    // Each U+20AC takes three bytes in UTF-8: 3000 * 3 = 9000.
    EXPECT_EQ(ucnv_fromUChars(cnv, out, 4, reinterpret_cast<const UChar *>(longUnits.c_str()), -1, &ec), 9000);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    ucnv_close(cnv);
}

// Streams ucnv_convertEx with the source cut at splits, a target of
// targetCapacity bytes per call and a pivot of pivotCapacity units.
std::string convertStreaming(UConverter *to, UConverter *from, const std::string &in, const std::vector<size_t> &splits,
                             int32_t targetCapacity, int32_t pivotCapacity, UErrorCode *error) {
    std::vector<UChar> pivot(pivotCapacity);
    // Equal pointers mean an empty pivot. Both live across the calls, because units that did not
    // fit the target wait between them for the next call.
    UChar *pivotSource = pivot.data(), *pivotTarget = pivot.data();
    std::vector<char> buffer(targetCapacity + 1);
    std::string out;
    std::vector<size_t> bounds = splits;
    // The end of the input closes the last piece, so an empty list of splits gives a single piece.
    bounds.push_back(in.size());
    const char *src = in.data();
    // Just the first call may reset. A later one would drop a sequence cut by a split and the
    // units waiting in the pivot.
    UBool reset = TRUE;
    *error = U_ZERO_ERROR;
    for (size_t b = 0; b < bounds.size(); ++b) {
        // Set for the last piece alone, since an incomplete sequence before it may be completed by
        // the next piece.
        UBool flush = b + 1 == bounds.size();
        for (;;) {
            UErrorCode ec = U_ZERO_ERROR;
            char *t = buffer.data();
            ucnv_convertEx(to, from, &t, buffer.data() + targetCapacity, &src, in.data() + bounds[b], pivot.data(),
                           &pivotSource, &pivotTarget, pivot.data() + pivotCapacity, reset, flush, &ec);
            reset = FALSE;
            out.append(buffer.data(), t);
            // The target is full but the source is not used up: what was written is already saved,
            // and the same piece goes on with an empty buffer.
            if (ec == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            // The text up to the error is returned along with the code.
            if (U_FAILURE(ec)) {
                *error = ec;
                return out;
            }
            break;
        }
    }
    return out;
}

// The reference: through UTF-16 with the one-shot functions.
std::string viaUTF16(UConverter *to, UConverter *from, const std::string &in) {
    UErrorCode ec = U_ZERO_ERROR;
    // Eight units per input byte leave room for the escape callback, which turns one bad byte into
    // text like "&#xC3;". The output below reserves eight bytes per unit, as "&#x20AC;" needs for
    // one.
    std::u16string u(8 * in.size() + 8, u'\0');
    int32_t n = ucnv_toUChars(from, reinterpret_cast<UChar *>(&u[0]), (int32_t)u.size(), in.data(), (int32_t)in.size(), &ec);
    u.resize(n);
    std::string out(8 * u.size() + 8, '\0');
    n = ucnv_fromUChars(to, &out[0], (int32_t)out.size(), reinterpret_cast<const UChar *>(u.data()), (int32_t)u.size(), &ec);
    EXPECT_TRUE(U_SUCCESS(ec));
    out.resize(n);
    return out;
}

TEST(UcnvConvertEx, DirectPathsAndPivotAgreeAtEverySplit) {
    // The malformed inputs hold a lead byte before a letter, a lone trail byte, an encoded
    // surrogate, an overlong form, a value above U+10FFFF and sequences cut off at the end.
    const std::string inputs[] = {
        "plain ASCII text that is longer than the direct path's pivot of 32 units ...",
        bytes({'a', 0xC3, 0xA9, 0xC2, 0x80, 0xC3, 0xBF, 'b', 0xC4, 0x80, 'c', 0xE2, 0x82, 0xAC, 0xF0, 0x9D, 0x84,
               0x9E, 'd'}),
        bytes({0xC3, 'x', 0x80, 0xC3, 0xA9, 0xED, 0xA0, 0x80, 0xC0, 0xAF, 0xF4, 0x90, 0x80, 0x80, 'y', 0xC3}),
        bytes({0xE2, 0x82, 0xAC, 0xE2, 0x82, 0xAC, 0xE2, 0x82, 0xAC, 0xF0, 0x9D, 0x84, 0x9E, 0xF0, 0x9D}),
    };
    struct Pair {
        const char *to, *from;
    };
    const Pair pairs[] = {{"ISO-8859-1", "UTF-8"}, {"US-ASCII", "UTF-8"}, {"UTF-8", "UTF-8"},
                          {"UTF-8", "ISO-8859-1"}, {"UTF-8", "US-ASCII"}, {"US-ASCII", "ISO-8859-1"}};
    // Null leaves the default substitution in place. The XML escapes make one character many bytes
    // long, so that output overflows small targets in the middle of a replacement.
    const char *contexts[] = {nullptr, UCNV_ESCAPE_XML_HEX};
    for (const Pair &p : pairs) {
        for (const char *context : contexts) {
            UConverter *to = open(p.to), *from = open(p.from);
            UErrorCode ec = U_ZERO_ERROR;
            if (context != nullptr) {
                ucnv_setFromUCallBack(to, UCNV_FROM_U_CALLBACK_ESCAPE, context, nullptr, nullptr, &ec);
                ucnv_setToUCallBack(from, UCNV_TO_U_CALLBACK_ESCAPE, context, nullptr, nullptr, &ec);
            }
            for (const std::string &in : inputs) {
                SCOPED_TRACE(std::string(p.from) + " to " + p.to + " " + hex(in) + (context ? " escape" : ""));
                // Computed with the same converter objects. This works because the one-shot
                // functions reset them and each streaming run resets on its first call.
                std::string expected = viaUTF16(to, from, in);
                UErrorCode error;
                // One piece with large buffers comes first, so a failure here is not caused by
                // splits or small buffers.
                EXPECT_EQ(hex(convertStreaming(to, from, in, {}, 1000, 1024, &error)), hex(expected));
                EXPECT_EQ(error, U_ZERO_ERROR);
                for (size_t split = 0; split <= in.size(); ++split) {
                    // Splits at 0 and at the full length give an empty piece; those between cut
                    // multibyte sequences. With three bytes of target the loop also resumes after
                    // overflows.
                    std::string got = convertStreaming(to, from, in, {split}, 3, 40, &error);
                    EXPECT_EQ(hex(got), hex(expected)) << "split " << split;
                    EXPECT_EQ(error, U_ZERO_ERROR) << "split " << split;
                }
                std::vector<size_t> every;
                for (size_t i = 1; i < in.size(); ++i) every.push_back(i);
                // The hardest case: one source byte per piece, one target byte per call and a
                // pivot that just holds a surrogate pair.
                EXPECT_EQ(hex(convertStreaming(to, from, in, every, 1, 2, &error)), hex(expected));
                // The one-shot form.
                std::vector<char> buffer(expected.size() + 1);
                ec = U_ZERO_ERROR;
                // ucnv_convert opens its own converters by name, so the callbacks set above do not
                // apply to it. The extra byte in the buffer is for the terminator.
                int32_t length = ucnv_convert(p.to, p.from, buffer.data(), (int32_t)buffer.size(), in.data(),
                                              (int32_t)in.size(), &ec);
                if (context == nullptr) {
                    EXPECT_EQ(std::string(buffer.data(), length), expected);
                    EXPECT_EQ(ec, U_ZERO_ERROR);
                }
            }
            ucnv_close(to);
            ucnv_close(from);
        }
    }
}

TEST(UcnvConvertEx, StopsAtErrorsAndTerminates) {
    UConverter *to = open("ISO-8859-1"), *from = open("UTF-8");
    UErrorCode ec = U_ZERO_ERROR;
    ucnv_setFromUCallBack(to, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &ec);
    std::string in = bytes({'a', 0xC3, 0xA9, 0xC4, 0x80, 'z'});
    char out[16];
    char *t = out;
    const char *src = in.data();
    // Null pivot pointers make the call use a pivot of its own, which is possible because the
    // whole input comes at once with flush set.
    ucnv_convertEx(to, from, &t, out + 16, &src, in.data() + in.size(), nullptr, nullptr, nullptr, nullptr, TRUE,
                   TRUE, &ec);
    // "a" and U+00E9 fit the charset; C4 80 is U+0100, which does not, so the call stops there and
    // "z" is not written.
    EXPECT_EQ(ec, U_INVALID_CHAR_FOUND);
    EXPECT_EQ(std::string(out, t), "a\xE9");
    ec = U_ZERO_ERROR;
    UChar invalid[2];
    int8_t len = 2;
    // The source converter read the character without trouble; the target converter rejected it
    // and therefore keeps it.
    ucnv_getInvalidUChars(to, invalid, &len, &ec);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(invalid[0], 0x100);
    // A null pivot needs flush.
    t = out;
    src = in.data();
    // Without flush more input could follow, and units left in an internal pivot would be lost
    // between the calls.
    ucnv_convertEx(to, from, &t, out + 16, &src, in.data() + 1, nullptr, nullptr, nullptr, nullptr, TRUE, FALSE, &ec);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    // NUL-terminated source, termination of the target.
    ec = U_ZERO_ERROR;
    t = out;
    src = "abc";
    // A null source limit means the text ends at its NUL. Three bytes fill the target, so the
    // terminator is missing and the warning says so; the call below with four bytes has room for
    // it.
    ucnv_convertEx(to, from, &t, out + 3, &src, nullptr, nullptr, nullptr, nullptr, nullptr, TRUE, TRUE, &ec);
    EXPECT_EQ(ec, U_STRING_NOT_TERMINATED_WARNING);
    EXPECT_EQ(std::string(out, t), "abc");
    ec = U_ZERO_ERROR;
    t = out;
    src = "abc";
    ucnv_convertEx(to, from, &t, out + 4, &src, nullptr, nullptr, nullptr, nullptr, nullptr, TRUE, TRUE, &ec);
    EXPECT_EQ(ec, U_ZERO_ERROR);
    EXPECT_EQ(out[3], 0);
    ucnv_close(to);
    ucnv_close(from);

    // ucnv_convert: an empty source terminates; capacity 0 measures.
    ec = U_ZERO_ERROR;
    // A value other than zero, so the check after the call proves that the terminator was written
    // for an empty text.
    out[0] = 'x';
    EXPECT_EQ(ucnv_convert("US-ASCII", "UTF-8", out, 4, "", 0, &ec), 0);
    EXPECT_EQ(out[0], 0);
    // An empty text needs no bytes, so capacity 0 is no overflow; there is just no room for the
    // terminator.
    EXPECT_EQ(ucnv_convert("US-ASCII", "UTF-8", nullptr, 0, "", -1, &ec), 0);
    EXPECT_EQ(ec, U_STRING_NOT_TERMINATED_WARNING);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_convert("US-ASCII", "UTF-8", nullptr, 0, "abcd", -1, &ec), 4);
    EXPECT_EQ(ec, U_BUFFER_OVERFLOW_ERROR);
    ec = U_ZERO_ERROR;
    // The code of the failed open is passed on, and nothing is converted.
    EXPECT_EQ(ucnv_convert("no-such", "UTF-8", out, 4, "abcd", -1, &ec), 0);
    EXPECT_EQ(ec, U_FILE_ACCESS_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_convert("UTF-8", "US-ASCII", out, 4, nullptr, -1, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(UcnvConvertEx, ToAndFromAlgorithmic) {
    UConverter *cnv = open("ISO-8859-1");
    UErrorCode ec = U_ZERO_ERROR;
    char out[16];
    // E9 becomes C3 A9, so two bytes turn into three. The comparison reads up to the terminator,
    // for which the capacity of 16 leaves room.
    EXPECT_EQ(ucnv_toAlgorithmic(UCNV_UTF8, cnv, out, 16, "a\xE9", 2, &ec), 3);
    EXPECT_EQ(std::string(out), "a\xC3\xA9");
    // The opposite direction: U+20AC is missing in ISO-8859-1 and gives the substitution 0x1A as
    // the third byte.
    EXPECT_EQ(ucnv_fromAlgorithmic(cnv, UCNV_UTF8, out, 16, "a\xC3\xA9\xE2\x82\xAC", -1, &ec), 3);
    EXPECT_EQ(std::string(out), "a\xE9\x1A");
    // UCNV_SBCS is a valid type but needs a table, so it names no algorithmic converter. The value
    // 99 below is no type at all.
    EXPECT_EQ(ucnv_toAlgorithmic(UCNV_SBCS, cnv, out, 16, "a", 1, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ec = U_ZERO_ERROR;
    EXPECT_EQ(ucnv_toAlgorithmic((UConverterType)99, cnv, out, 16, "a", 1, &ec), 0);
    EXPECT_EQ(ec, U_ILLEGAL_ARGUMENT_ERROR);
    ucnv_close(cnv);
}

// Readers never see a default name that a concurrent setter is rewriting:
// every name handed out stays intact (run under TSan in CI).
TEST(UcnvDefaultName, ConcurrentSetAndGet) {
    ASSERT_NE(ucnv_getDefaultName(), nullptr);
    ucnv_setDefaultName("no-such-charset");  // keeps the previous default
    const char *names[] = {"UTF-8", "ISO-8859-1", "US-ASCII"};
    // An alias is accepted, and the default becomes its canonical name.
    ucnv_setDefaultName("latin1");
    EXPECT_STREQ(ucnv_getDefaultName(), "ISO-8859-1");
    ucnv_setDefaultName("no-such-charset");
    EXPECT_STREQ(ucnv_getDefaultName(), "ISO-8859-1");
    std::atomic<bool> stop{false};
    // The threads count problems here instead of using test macros, and the main thread checks the
    // sum once after all have ended.
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // i is captured by value because the loop goes on while the thread runs. It shifts the
        // starting name, so the setters tend to write different names at the same time.
        threads.emplace_back([&, i] {
            for (int n = 0; n < 300; ++n) ucnv_setDefaultName(names[(n + i) % 3]);
        });
    }
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                const char *name = ucnv_getDefaultName();
                // The copy is made while setters may be running; a name overwritten in place would
                // show up as a mixture and be counted.
                std::string copy = name;
                if (copy != "UTF-8" && copy != "ISO-8859-1" && copy != "US-ASCII") ++bad;
                UErrorCode ec = U_ZERO_ERROR;
                // A null name opens the current default, so the library's own use of the name is
                // tested against the setters too.
                UConverter *cnv = ucnv_open(nullptr, &ec);
                if (U_FAILURE(ec)) ++bad;
                ucnv_close(cnv);
            }
        });
    }
    // The setters are joined first, so the readers run for as long as names are being set. The
    // readers end on stop, so joining them before it is set would wait forever.
    for (int i = 0; i < 4; ++i) threads[i].join();
    stop = true;
    for (size_t i = 4; i < threads.size(); ++i) threads[i].join();
    EXPECT_EQ(bad.load(), 0);
    ucnv_setDefaultName(nullptr);  // ask the host again
    EXPECT_NE(ucnv_getDefaultName(), nullptr);
    // Cleanup drops the library's cached data, so it may run here just because all threads are
    // joined and all converters closed. The default must then be found anew.
    u_cleanup();
    EXPECT_NE(ucnv_getDefaultName(), nullptr);
}

TEST(UcnvAvailable, ListsTheOpenableConverters) {
    int32_t count = ucnv_countAvailable();
    EXPECT_GE(count, 3);
    bool sawUTF8 = false;
    for (int32_t i = 0; i < count; ++i) {
        const char *name = ucnv_getAvailableName(i);
        // Ends the test on null, because ucnv_open would take null for the default converter and
        // strcmp cannot read it.
        ASSERT_NE(name, nullptr);
        UErrorCode ec = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(name, &ec);
        EXPECT_TRUE(U_SUCCESS(ec)) << name;
        ucnv_close(cnv);
        sawUTF8 = sawUTF8 || strcmp(name, "UTF-8") == 0;
    }
    EXPECT_TRUE(sawUTF8);
    // Valid indexes run from 0 to count - 1; those on either side give null and no error code.
    EXPECT_EQ(ucnv_getAvailableName(count), nullptr);
    EXPECT_EQ(ucnv_getAvailableName(-1), nullptr);
}

}  // namespace

namespace {

// Every allocation of open, clone, substitution strings, the default name
// and the available list failing in turn: a clean error, the converter as
// it was, nothing leaked.
TEST(UcnvAllocation, EachAllocationFailing) {
    // The helper runs the block again and again with another allocation failing each time, so the
    // block must accept an error at each step and release what it has opened on every path.
    int64_t failures = qeltest::runWithEachAllocationFailing([] {
        UErrorCode ec = U_ZERO_ERROR;
        // A built-in name: the alias table's own loading is not what fails here.
        UConverter *cnv = ucnv_open("ISO-8859-1", &ec);
        // When the open itself fails, no converter exists and there is nothing to close.
        if (U_FAILURE(ec)) {
            EXPECT_EQ(ec, U_MEMORY_ALLOCATION_ERROR);
            EXPECT_EQ(cnv, nullptr);
            return;
        }
        // The seven bytes of this text exceed the inline space and need an allocation. If that
        // fails, the old substitution must stay in use.
        ucnv_setSubstString(cnv, reinterpret_cast<const UChar *>(u"<subst>"), -1, &ec);
        EXPECT_TRUE(ec == U_ZERO_ERROR || ec == U_MEMORY_ALLOCATION_ERROR) << u_errorName(ec);
        ec = U_ZERO_ERROR;
        // Far too small for a converter, so the clone has to be allocated and that allocation gets
        // its turn to fail.
        char small[8];
        int32_t size = (int32_t)sizeof small;
        UConverter *clone = ucnv_safeClone(cnv, small, &size, &ec);
        EXPECT_TRUE(clone != nullptr || ec == U_MEMORY_ALLOCATION_ERROR) << u_errorName(ec);
        char out[32];
        ec = U_ZERO_ERROR;
        // Without a clone the original is used. "a" gives one byte and U+0100 either the default
        // byte or the seven of the new text, so 2 or 8 are the valid lengths.
        int32_t length = ucnv_fromUChars(clone != nullptr ? clone : cnv, out, 32,
                                         reinterpret_cast<const UChar *>(u"a\u0100"), 2, &ec);
        EXPECT_TRUE(U_SUCCESS(ec));
        EXPECT_TRUE(length == 2 || length == 8) << length;
        ucnv_close(clone);
        ucnv_close(cnv);
        // The results are not checked, since any of the three may lack memory in a given run; what
        // counts is that nothing crashes or leaks.
        ucnv_setDefaultName("US-ASCII");
        ucnv_getDefaultName();
        ucnv_countAvailable();
    });
    // Shows that failures were really injected at several places and that the block did not pass
    // without allocating.
    EXPECT_GT(failures, 3);
}

}  // namespace
