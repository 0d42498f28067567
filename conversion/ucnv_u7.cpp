// UTF-7 (RFC 2152) and the IMAP mailbox-name form of it (RFC 3501 5.1.3).
//
// UTF-7 writes the characters of its direct set as themselves and every
// other UTF-16 unit in base64 between '+' and an optional '-' (any
// character outside base64 ends it; '-' is written where the next character
// would otherwise be read as base64). "+-" stands for '+'. Version 1 has a
// smaller direct set (RFC 2152 Set D and the four spaces) for mail gateways
// that mangle the optional characters.
//
// The IMAP form shifts with '&' ("&-" is '&'), uses ',' instead of '/',
// writes exactly the printable ASCII characters other than '&' directly
// and never encodes them in base64, and always ends base64 with '-'.
//
// To-Unicode state (toUState): bit 24 direct mode, bits 16..23 the base64
// counter (0xff right after the shift character), bits 0..15 the bits not
// yet forming a unit; pendingToUBytes holds the bytes of the current unit.
// From-Unicode state (fromUState): bits 28..31 version, bit 24 direct
// mode, bits 16..23 counter (0..2), bits 0..7 the bits of a half letter.
#include "conversion/ucnv_builtins.h"
#include "conversion/ucnv_cnv.h"
#include "conversion/ucnv_uwrite.h"

using qel_unicnv::putBytes;

namespace {

constexpr uint32_t kDirectBit = 0x1000000;
constexpr int8_t kMinus = -1, kDirect = -2, kIllegal = -3;

struct Form {
    uint8_t shift;
    const char *alphabet;
    int8_t classes[128];  // base64 value, kMinus, kDirect or kIllegal for decoding
    bool direct[2][128];  // written directly, by version
    bool imap;
};

constexpr Form makeForm(bool imap) {
    Form f{};
    f.imap = imap;
    f.shift = imap ? '&' : '+';
    f.alphabet = imap ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,"
                      : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int c = 0; c < 128; ++c) {
        bool printable = c >= 0x20 && c <= 0x7e;
        if (imap) {
            f.classes[c] = printable ? kDirect : kIllegal;
            f.direct[0][c] = f.direct[1][c] = printable && c != '&';
        } else {
            bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            f.classes[c] = (printable && c != '\\' && c != '~') || space ? kDirect : kIllegal;
            f.direct[0][c] = space || (printable && c != '+' && c != '\\' && c != '~');
            f.direct[1][c] = space || alnum || c == '\'' || c == '(' || c == ')' || c == ',' || c == '-' ||
                             c == '.' || c == '/' || c == ':' || c == '?';
        }
    }
    for (int v = 0; v < 64; ++v) {
        f.classes[(uint8_t)f.alphabet[v]] = (int8_t)v;
    }
    f.classes[(uint8_t)'-'] = kMinus;
    return f;
}

constexpr Form kUTF7 = makeForm(false), kIMAP = makeForm(true);

inline const Form &formOf(const UConverter *cnv) {
    return cnv->sharedData->staticHeader->converterType == UCNV_IMAP_MAILBOX ? kIMAP : kUTF7;
}

inline uint32_t versionOf(const UConverter *cnv) { return cnv->options & UCNV_OPTION_VERSION; }

void toU7(UConverterToUnicodeArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const Form &f = formOf(cnv);
    const uint8_t *const callStart = (const uint8_t *)args->source;
    const uint8_t *src = callStart, *srcLimit = (const uint8_t *)args->sourceLimit;
    UChar *target = args->target;
    const UChar *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;
    uint8_t *pend = cnv->pendingToUBytes;
    int32_t len = cnv->pendingToULength;

    uint32_t state = cnv->toUState;
    bool direct = (state & kDirectBit) != 0;
    int32_t counter = (int8_t)(state >> 16);
    uint32_t bits = state & 0xffff;
    if (!direct && len == 0) {
        // The bytes of the base64 unit went to a callback: the run is over.
        direct = true;
        counter = 0;
        bits = 0;
    }
    // Where the current unit's encoding began (-1: in an earlier call;
    // -2: at the next letter, the last unit having used up its bits).
    int32_t unitStart = !direct && counter == 0 ? -2 : -1;

    auto endRun = [&]() {
        direct = true;
        counter = 0;
        bits = 0;
    };
    auto output = [&](UChar u) {
        *target++ = u;
        if (offsets != nullptr) {
            *offsets++ = unitStart;
        }
    };

    while (src < srcLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t idx = (int32_t)(src - callStart);
        uint8_t b = *src;
        int8_t cls = b < 0x80 ? f.classes[b] : kIllegal;
        if (direct) {
            if (cls != kIllegal && b != f.shift) {
                // A run of direct characters, without a mode switch per byte.
                int32_t count = (int32_t)(srcLimit - src);
                if (count > targetLimit - target) {
                    count = (int32_t)(targetLimit - target);
                }
                while (count > 0 && *src < 0x80 && f.classes[*src] != kIllegal && *src != f.shift) {
                    *target++ = *src++;
                    if (offsets != nullptr) {
                        *offsets++ = idx++;
                    }
                    --count;
                }
                continue;
            }
            if (b == f.shift) {
                ++src;
                direct = false;
                counter = -1;
                bits = 0;
                pend[0] = b;
                len = 1;
                unitStart = idx;
            } else {
                ++src;
                pend[0] = b;
                len = 1;
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            continue;
        }
        if (cls >= 0) {
            ++src;
            uint32_t v = (uint32_t)cls;
            int32_t unit = -1;
            switch (counter) {
            case -1:
            case 0:
                bits = v;
                counter = 1;
                if (unitStart == -2) {
                    unitStart = idx;
                }
                break;
            case 2:
                unit = (int32_t)((bits << 4) | (v >> 2));
                bits = v & 3;
                counter = 3;
                break;
            case 5:
                unit = (int32_t)((bits << 2) | (v >> 4));
                bits = v & 15;
                counter = 6;
                break;
            case 7:
                unit = (int32_t)((bits << 6) | v);
                bits = 0;
                counter = 0;
                break;
            default:  // 1, 3, 4, 6
                bits = (bits << 6) | v;
                ++counter;
                break;
            }
            if (unit < 0) {
                pend[len++] = b;
                continue;
            }
            if (f.imap && unit >= 0x20 && unit <= 0x7e) {
                // Printable ASCII must be written directly in mailbox names.
                pend[len++] = b;
                endRun();
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            output((UChar)unit);
            pend[0] = b;
            len = 1;
            unitStart = counter == 0 ? -2 : idx;
            continue;
        }
        if (cls == kMinus) {
            ++src;
            if (counter == -1) {
                output(f.shift);  // "+-" or "&-"
                len = 0;
                endRun();
            } else if (bits == 0) {
                len = 0;
                endRun();
            } else {
                pend[len++] = b;
                endRun();
                *err = U_ILLEGAL_CHAR_FOUND;
                break;
            }
            continue;
        }
        if (cls == kDirect && counter == -1) {
            // The shift character directly followed by a direct character.
            ++src;
            pend[len++] = b;
            endRun();
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        if (cls == kDirect && bits == 0 && !f.imap) {
            // Ends base64 implicitly; the character is read again in direct mode.
            len = 0;
            endRun();
            continue;
        }
        if (cls == kDirect) {
            // Leftover bits (or, in a mailbox name, no '-'): the unit is
            // faulty and the character is read again after the callback.
            endRun();
            *err = U_ILLEGAL_CHAR_FOUND;
            break;
        }
        ++src;
        pend[len++] = b;
        endRun();
        *err = U_ILLEGAL_CHAR_FOUND;
        break;
    }
    if (U_SUCCESS(*err) && args->flush && src == srcLimit && !direct && bits == 0 && !f.imap) {
        // A run that ends with the text needs no '-'; nothing is truncated.
        len = 0;
        endRun();
    }
    cnv->pendingToULength = (int8_t)len;
    cnv->toUState = (direct ? kDirectBit : 0) | ((uint32_t)(counter & 0xff) << 16) | bits;
    args->source = (const char *)src;
    args->target = target;
    args->offsets = offsets;
}

void fromU7(UConverterFromUnicodeArgs *args, UErrorCode *err) {
    UConverter *cnv = args->converter;
    const Form &f = formOf(cnv);
    const bool *directSet = f.direct[versionOf(cnv) == 1 ? 1 : 0];
    const UChar *const callStart = args->source;
    const UChar *src = callStart, *srcLimit = args->sourceLimit;
    char *target = args->target;
    const char *targetLimit = args->targetLimit;
    int32_t *offsets = args->offsets;

    uint32_t state = cnv->fromUState;
    bool direct = (state & kDirectBit) != 0;
    int32_t counter = (int32_t)((state >> 16) & 0xff);
    uint32_t bits = state & 0xff;
    uint8_t out[4];

    while (src < srcLimit) {
        if (target >= targetLimit) {
            *err = U_BUFFER_OVERFLOW_ERROR;
            break;
        }
        int32_t idx = (int32_t)(src - callStart);
        UChar c = *src;
        bool isDirect = c < 0x80 && directSet[c];
        if (direct) {
            if (isDirect) {
                int32_t count = (int32_t)(srcLimit - src);
                if (count > targetLimit - target) {
                    count = (int32_t)(targetLimit - target);
                }
                while (count > 0 && *src < 0x80 && directSet[*src]) {
                    *target++ = (char)*src++;
                    if (offsets != nullptr) {
                        *offsets++ = idx++;
                    }
                    --count;
                }
                continue;
            }
            out[0] = f.shift;
            if (c == f.shift) {
                ++src;
                out[1] = '-';
                putBytes(cnv, out, 2, target, targetLimit, offsets, idx, err);
            } else {
                // The unit itself is encoded in the next round, in base64.
                direct = false;
                counter = 0;
                bits = 0;
                putBytes(cnv, out, 1, target, targetLimit, offsets, idx, err);
            }
        } else if (isDirect || (f.imap && c >= 0x20 && c <= 0x7e)) {
            // End of the run; the character is written in the next round.
            int32_t n = 0;
            if (counter != 0) {
                out[n++] = (uint8_t)f.alphabet[bits];
            }
            if (f.imap || (c < 0x80 && f.classes[c] >= -1)) {
                out[n++] = '-';  // the character would otherwise read as base64
            }
            direct = true;
            counter = 0;
            bits = 0;
            if (n > 0) {
                putBytes(cnv, out, n, target, targetLimit, offsets, idx, err);
            }
        } else {
            ++src;
            int32_t n;
            switch (counter) {
            case 0:
                out[0] = (uint8_t)f.alphabet[c >> 10];
                out[1] = (uint8_t)f.alphabet[(c >> 4) & 0x3f];
                bits = (uint32_t)(c & 0xf) << 2;
                counter = 1;
                n = 2;
                break;
            case 1:
                out[0] = (uint8_t)f.alphabet[bits | (c >> 14)];
                out[1] = (uint8_t)f.alphabet[(c >> 8) & 0x3f];
                out[2] = (uint8_t)f.alphabet[(c >> 2) & 0x3f];
                bits = (uint32_t)(c & 3) << 4;
                counter = 2;
                n = 3;
                break;
            default:
                out[0] = (uint8_t)f.alphabet[bits | (c >> 12)];
                out[1] = (uint8_t)f.alphabet[(c >> 6) & 0x3f];
                out[2] = (uint8_t)f.alphabet[c & 0x3f];
                bits = 0;
                counter = 0;
                n = 3;
                break;
            }
            putBytes(cnv, out, n, target, targetLimit, offsets, idx, err);
        }
        if (U_FAILURE(*err)) {
            break;
        }
    }
    if (U_SUCCESS(*err) && args->flush && src == srcLimit && !direct) {
        // The end of the text closes the run.
        int32_t n = 0;
        if (counter != 0) {
            out[n++] = (uint8_t)f.alphabet[bits];
        }
        out[n++] = '-';
        direct = true;
        counter = 0;
        bits = 0;
        putBytes(cnv, out, n, target, targetLimit, offsets, -1, err);
    }
    cnv->fromUState = (versionOf(cnv) << 28) | (direct ? kDirectBit : 0) | ((uint32_t)counter << 16) | bits;
    args->source = src;
    args->target = target;
    args->offsets = offsets;
}

void resetU7(UConverter *cnv, UConverterResetChoice choice) {
    if (choice <= UCNV_RESET_TO_UNICODE) {
        cnv->toUState = kDirectBit;
    }
    if (choice != UCNV_RESET_TO_UNICODE) {
        cnv->fromUState = (versionOf(cnv) << 28) | kDirectBit;
    }
}

void openU7(UConverter *cnv, UConverterLoadArgs *args, UErrorCode *err) {
    (void)args;
    if (versionOf(cnv) > 1) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return;
    }
    resetU7(cnv, UCNV_RESET_BOTH);
}

const char *getNameU7(const UConverter *cnv) {
    return cnv->sharedData->staticHeader->converterType == UCNV_UTF7 && versionOf(cnv) == 1 ? "UTF-7,version=1"
                                                                                            : nullptr;
}

const UConverterImpl kUTF7Impl = {
    UCNV_UTF7,
    nullptr, nullptr,
    openU7, nullptr, resetU7,
    toU7, toU7, fromU7, fromU7,
    nullptr,
    nullptr, getNameU7, nullptr, nullptr,
    ucnv_getCompleteUnicodeSet,
    nullptr, nullptr,
};

const UConverterImpl kIMAPImpl = {
    UCNV_IMAP_MAILBOX,
    nullptr, nullptr,
    openU7, nullptr, resetU7,
    toU7, toU7, fromU7, fromU7,
    nullptr,
    nullptr, nullptr, nullptr, nullptr,
    ucnv_getCompleteUnicodeSet,
    nullptr, nullptr,
};

const UConverterStaticData kUTF7Static = {
    UCNV_STATIC_DATA_SIZE, "UTF-7", 0, UCNV_WOB, UCNV_UTF7, 1, 4,
    {0x3f, 0, 0, 0}, 1, 0, 0, 0, 0, {0},
};

const UConverterStaticData kIMAPStatic = {
    UCNV_STATIC_DATA_SIZE, "IMAP-mailbox-name", 0, UCNV_WOB, UCNV_IMAP_MAILBOX, 1, 4,
    {0x3f, 0, 0, 0}, 1, 0, 0, 0, 0, {0},
};

}  // namespace

const UConverterSharedData ucnv_utf7Data = UCNV_BUILTIN_SHARED_DATA(&kUTF7Static, &kUTF7Impl);
const UConverterSharedData ucnv_imapData = UCNV_BUILTIN_SHARED_DATA(&kIMAPStatic, &kIMAPImpl);
