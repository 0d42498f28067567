// The converter records: the .cnv static header's file layout, the
// converter's fixed buffer sizes, and the public enums' values, which
// stored tables and callers depend on.

#include <gtest/gtest.h>

#include <cstddef>

#include "conversion/ucnv_bld.h"
#include "conversion/ucnv_cnv.h"
#include "qel/ucnv.h"
#include "qel/ucnv_cb.h"

namespace {

TEST(UcnvRecords, StaticHeaderLayoutIsTheFileFormat) {
    struct Field {
        const char *name;
        size_t offset, expected;
    };
    const Field fields[] = {
        {"headerSize", offsetof(UConverterStaticData, headerSize), 0},
        {"name", offsetof(UConverterStaticData, name), 4},
        {"codePage", offsetof(UConverterStaticData, codePage), 64},
        {"platform", offsetof(UConverterStaticData, platform), 68},
        {"converterType", offsetof(UConverterStaticData, converterType), 69},
        {"minCharBytes", offsetof(UConverterStaticData, minCharBytes), 70},
        {"maxCharBytes", offsetof(UConverterStaticData, maxCharBytes), 71},
        {"substBytes", offsetof(UConverterStaticData, substBytes), 72},
        {"substBytesLength", offsetof(UConverterStaticData, substBytesLength), 76},
        {"toUFallbackFlag", offsetof(UConverterStaticData, toUFallbackFlag), 77},
        {"fromUFallbackFlag", offsetof(UConverterStaticData, fromUFallbackFlag), 78},
        {"unicodeFlags", offsetof(UConverterStaticData, unicodeFlags), 79},
        {"substByte1", offsetof(UConverterStaticData, substByte1), 80},
        {"reserved", offsetof(UConverterStaticData, reserved), 81},
    };
    for (const Field &f : fields) EXPECT_EQ(f.offset, f.expected) << f.name;
    EXPECT_EQ(sizeof(UConverterStaticData), 100u);
}

TEST(UcnvRecords, BufferSizesAndEnumValues) {
    UConverter c;
    EXPECT_EQ(sizeof c.pendingToUBytes, 7u);
    EXPECT_EQ(sizeof c.invalidBytes, 8u);
    // The overflows take a callback's longest output whole: a surrogate
    // pair escaped as "%UD800%UDC00" in four bytes a unit, and every byte
    // of the longest faulty sequence as "&#NNN;" plus two units kept.
    EXPECT_GE(sizeof c.byteOverflow, 12u * 4u);
    EXPECT_GE(sizeof c.unitOverflow / sizeof(UChar), 8u * 6u + 2u);
    EXPECT_EQ(sizeof c.substInline, 4u);
    EXPECT_EQ(sizeof c.matchFromU / sizeof(UChar), 19u);
    EXPECT_EQ(sizeof c.matchToU, 31u);
    EXPECT_EQ(UCNV_IMAP_MAILBOX, 32);
    EXPECT_EQ(UCNV_NUMBER_OF_SUPPORTED_CONVERTER_TYPES, 33);
    EXPECT_EQ(UCNV_LMBCS_19, 22);
    EXPECT_EQ(UCNV_US_ASCII, 26);
    EXPECT_EQ(UCNV_CLONE, 5);
}

}  // namespace
