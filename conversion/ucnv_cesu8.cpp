// CESU-8 (Unicode Technical Report #26): UTF-8's byte patterns applied to
// each UTF-16 unit by itself, so a supplementary character is a surrogate
// pair of two three-byte sequences and four-byte forms are illegal.
//
// The conversion functions are UTF-8's (conversion/ucnv_u8.cpp), which
// tell the two apart by the converter type.
#include "conversion/ucnv_builtins.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_u8.h"

namespace {

const UConverterImpl kCESU8Impl = {
    UCNV_CESU8,
    nullptr, nullptr,
    nullptr, nullptr, nullptr,
    ucnv_utf8ToUnicodeWithOffsets, ucnv_utf8ToUnicodeWithOffsets, ucnv_utf8FromUnicodeWithOffsets,
    ucnv_utf8FromUnicodeWithOffsets,
    nullptr,
    nullptr, nullptr, nullptr, nullptr,
    ucnv_getCompleteUnicodeSet,
    nullptr, nullptr,
};

const UConverterStaticData kCESU8Static = {
    UCNV_STATIC_DATA_SIZE, "CESU-8", 9400, UCNV_UNKNOWN, UCNV_CESU8, 1, 3,
    {0xef, 0xbf, 0xbd, 0}, 3, 0, 0, 0, 0, {0},
};

}  // namespace

const UConverterSharedData ucnv_cesu8Data = UCNV_BUILTIN_SHARED_DATA(&kCESU8Static, &kCESU8Impl);
