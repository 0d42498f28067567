/*
 * Placeholder data package: a data header and an empty table of contents,
 * until the package tool writes the real package.
 */
#include "qel/umachine.h"

typedef struct {
    uint16_t headerSize;
    uint8_t magic1, magic2;
    struct {
        uint16_t size, reservedWord;
        uint8_t isBigEndian, charsetFamily, sizeofUChar, reservedByte;
        uint8_t dataFormat[4], formatVersion[4], dataVersion[4];
    } info;
    char padding[8];
    uint32_t count;
} PlaceholderPackage;

U_CAPI const PlaceholderPackage qeldt43_dat __attribute__((aligned(16)));
const PlaceholderPackage qeldt43_dat __attribute__((aligned(16))) = {
    32, 0xda, 0x27,
    {20, 0, U_IS_BIG_ENDIAN, U_CHARSET_FAMILY, 2, 0, {0x43, 0x6d, 0x6e, 0x44}, {1, 0, 0, 0}, {0, 0, 0, 0}},
    {0}, 0};
