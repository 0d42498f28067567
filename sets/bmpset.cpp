/*
 * BMPSet: bit tables for the fast contains and spans of frozen sets.
 */
#include "sets/bmpset.h"

#include "foundation/cmemory.h"
#include "qel/utf16.h"
#include "qel/utf8.h"

U_NAMESPACE_BEGIN

BMPSet::BMPSet(const int32_t *parentList, int32_t parentListLength)
        : list(parentList), listLength(parentListLength) {
    uprv_memset(asciiBytes, 0, sizeof(asciiBytes));
    uprv_memset(table7FF, 0, sizeof(table7FF));
    uprv_memset(bmpBlockBits, 0, sizeof(bmpBlockBits));

    // Each 4k slice search starts where the previous one ended: the list is
    // sorted, so the indexes never decrease.
    list4kStarts[0] = findCodePoint(0x800, 0, listLength - 1);
    for (int32_t i = 1; i <= 0x10; ++i) {
        list4kStarts[i] = findCodePoint(i << 12, list4kStarts[i - 1], listLength - 1);
    }
    list4kStarts[0x11] = listLength - 1;

    initBits();
    overrideIllegal();
}

BMPSet::BMPSet(const BMPSet &otherBMPSet, const int32_t *newParentList, int32_t newParentListLength)
        : list(newParentList), listLength(newParentListLength) {
    uprv_memcpy(asciiBytes, otherBMPSet.asciiBytes, sizeof(asciiBytes));
    uprv_memcpy(table7FF, otherBMPSet.table7FF, sizeof(table7FF));
    uprv_memcpy(bmpBlockBits, otherBMPSet.bmpBlockBits, sizeof(bmpBlockBits));
    uprv_memcpy(list4kStarts, otherBMPSet.list4kStarts, sizeof(list4kStarts));
}

BMPSet::~BMPSet() {}

int32_t BMPSet::findCodePoint(UChar32 c, int32_t lo, int32_t hi) const {
    if (c < list[lo]) {
        return lo;
    }
    if (lo >= hi || c >= list[hi - 1]) {
        return hi;
    }
    // Now list[lo] <= c < list[hi - 1]; keep list[lo] <= c < list[hi].
    --hi;
    for (;;) {
        int32_t i = (lo + hi) >> 1;
        if (i == lo) {
            return hi;
        }
        if (c < list[i]) {
            hi = i;
        } else {
            lo = i;
        }
    }
}

void BMPSet::initBits() {
    for (int32_t i = 0; i + 1 < listLength; i += 2) {
        UChar32 start = list[i];
        UChar32 limit = list[i + 1];
        if (start >= 0x10000) {
            break;
        }
        // ASCII bytes.
        UChar32 c = start;
        for (; c < limit && c < 0x80; ++c) {
            asciiBytes[c] = 1;
        }
        // U+0080..U+07FF, one bit per code point.
        for (; c < limit && c < 0x800; ++c) {
            table7FF[c & 0x3f] |= (uint32_t)1 << (c >> 6);
        }
        // U+0800..U+FFFF, two bits per 64-code-point block.
        UChar32 blockLimit = limit < 0x10000 ? limit : 0x10000;
        while (c < blockLimit) {
            UChar32 blockStart = c & ~0x3f;
            UChar32 nextBlock = blockStart + 0x40;
            uint32_t lead = (uint32_t)(c >> 12);
            uint32_t index = (uint32_t)((c >> 6) & 0x3f);
            if (c == blockStart && nextBlock <= limit) {
                bmpBlockBits[index] |= (uint32_t)1 << lead;
            } else {
                bmpBlockBits[index] |= (uint32_t)0x10001 << lead;
            }
            c = nextBlock < blockLimit ? nextBlock : blockLimit;
        }
    }
}

void BMPSet::overrideIllegal() {
    // Everything that only ill-formed UTF-8 reaches answers like U+FFFD.
    UBool fffd = containsSlow(0xfffd, list4kStarts[0xf], list4kStarts[0x10]);
    for (int32_t b = 0x80; b < 0xc0; ++b) {
        asciiBytes[b] = fffd;
    }
    // Two-byte lead values 0 and 1 (C0, C1): non-shortest forms of ASCII.
    for (int32_t i = 0; i < 64; ++i) {
        if (fffd) {
            table7FF[i] |= 3;
        } else {
            table7FF[i] &= ~(uint32_t)3;
        }
    }
    // Three-byte lead 0 with a first trail below A0 (E0 80..9F): non-shortest
    // forms below U+0800, words 0..0x1f of lead 0. Lead 0xD with a first
    // trail A0..BF (ED A0..BF): surrogates, words 0x20..0x3f of lead 0xd.
    uint32_t contained = fffd ? 1 : 0;
    for (int32_t i = 0; i < 0x20; ++i) {
        bmpBlockBits[i] = (bmpBlockBits[i] & ~(uint32_t)0x10001) | contained;
    }
    for (int32_t i = 0x20; i < 0x40; ++i) {
        bmpBlockBits[i] = (bmpBlockBits[i] & ~((uint32_t)0x10001 << 0xd)) | (contained << 0xd);
    }
}

UBool BMPSet::contains(UChar32 c) const {
    if ((uint32_t)c <= 0x7f) {
        return asciiBytes[c];
    }
    if ((uint32_t)c <= 0x7ff) {
        return (UBool)((table7FF[c & 0x3f] >> (c >> 6)) & 1);
    }
    if ((uint32_t)c < 0xd800 || (c >= 0xe000 && c <= 0xffff)) {
        int32_t lead = c >> 12;
        uint32_t twoBits = (bmpBlockBits[(c >> 6) & 0x3f] >> lead) & 0x10001;
        if (twoBits <= 1) {
            return (UBool)twoBits;
        }
        return containsSlow(c, list4kStarts[lead], list4kStarts[lead + 1]);
    }
    if ((uint32_t)c <= 0x10ffff) {
        // Surrogate and supplementary code points.
        return containsSlow(c, list4kStarts[0xd], list4kStarts[0x11]);
    }
    return FALSE;
}

namespace {

// One UTF-16 code point test of the span loops: c is the unit at s; a pair
// advances s by one extra unit.
template<bool kWant>
inline const UChar *spanFwd16(const UChar *s, const UChar *limit, const UBool *asciiBytes,
                              const uint32_t *table7FF, const uint32_t *bmpBlockBits, const BMPSet &set) {
    while (s < limit) {
        UChar c = *s;
        if (c <= 0x7f) {
            if ((bool)asciiBytes[c] != kWant) {
                break;
            }
        } else if (c <= 0x7ff) {
            if ((bool)((table7FF[c & 0x3f] >> (c >> 6)) & 1) != kWant) {
                break;
            }
        } else if (c < 0xd800 || c >= 0xe000) {
            int32_t lead = c >> 12;
            uint32_t twoBits = (bmpBlockBits[(c >> 6) & 0x3f] >> lead) & 0x10001;
            if (twoBits <= 1) {
                if ((twoBits != 0) != kWant) {
                    break;
                }
            } else if ((bool)set.contains(c) != kWant) {
                break;
            }
        } else if (c <= 0xdbff && s + 1 < limit && U16_IS_TRAIL(s[1])) {
            if ((bool)set.contains(U16_GET_SUPPLEMENTARY(c, s[1])) != kWant) {
                break;
            }
            ++s;
        } else if ((bool)set.contains(c) != kWant) {
            break;
        }
        ++s;
    }
    return s;
}

template<bool kWant>
inline const UChar *spanBack16(const UChar *s, const UChar *limit, const UBool *asciiBytes,
                               const uint32_t *table7FF, const uint32_t *bmpBlockBits, const BMPSet &set) {
    while (s < limit) {
        UChar c = limit[-1];
        if (c <= 0x7f) {
            if ((bool)asciiBytes[c] != kWant) {
                break;
            }
        } else if (c <= 0x7ff) {
            if ((bool)((table7FF[c & 0x3f] >> (c >> 6)) & 1) != kWant) {
                break;
            }
        } else if (c < 0xd800 || c >= 0xe000) {
            int32_t lead = c >> 12;
            uint32_t twoBits = (bmpBlockBits[(c >> 6) & 0x3f] >> lead) & 0x10001;
            if (twoBits <= 1) {
                if ((twoBits != 0) != kWant) {
                    break;
                }
            } else if ((bool)set.contains(c) != kWant) {
                break;
            }
        } else if (c >= 0xdc00 && s + 1 < limit && U16_IS_LEAD(limit[-2])) {
            if ((bool)set.contains(U16_GET_SUPPLEMENTARY(limit[-2], c)) != kWant) {
                break;
            }
            --limit;
        } else if ((bool)set.contains(c) != kWant) {
            break;
        }
        --limit;
    }
    return limit;
}

}  // namespace

const UChar *BMPSet::span(const UChar *s, const UChar *limit, USetSpanCondition spanCondition) const {
    if (spanCondition != USET_SPAN_NOT_CONTAINED) {
        return spanFwd16<true>(s, limit, asciiBytes, table7FF, bmpBlockBits, *this);
    }
    return spanFwd16<false>(s, limit, asciiBytes, table7FF, bmpBlockBits, *this);
}

const UChar *BMPSet::spanBack(const UChar *s, const UChar *limit, USetSpanCondition spanCondition) const {
    if (spanCondition != USET_SPAN_NOT_CONTAINED) {
        return spanBack16<true>(s, limit, asciiBytes, table7FF, bmpBlockBits, *this);
    }
    return spanBack16<false>(s, limit, asciiBytes, table7FF, bmpBlockBits, *this);
}

const uint8_t *BMPSet::spanUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const {
    const uint8_t *limit = s + length;
    UBool want = (UBool)(spanCondition != USET_SPAN_NOT_CONTAINED);
    uint8_t b = *s;
    if ((int8_t)b >= 0) {
        // ASCII prefix, the common case.
        if (want) {
            do {
                if (!asciiBytes[b] || ++s == limit) {
                    return s;
                }
                b = *s;
            } while ((int8_t)b >= 0);
        } else {
            do {
                if (asciiBytes[b] || ++s == limit) {
                    return s;
                }
                b = *s;
            } while ((int8_t)b >= 0);
        }
        length = (int32_t)(limit - s);
    }

    // An incomplete sequence at the end counts as one U+FFFD: it is kept out
    // of the main loop so that the loop never reads past limit, and added
    // back at the end when U+FFFD meets the condition. After this, every
    // lead byte in [s, limit) is followed by a non-trail byte or by all the
    // trail bytes the loop reads for it.
    const uint8_t *limit0 = limit;
    b = limit[-1];
    if ((int8_t)b < 0) {
        if (b >= 0xc0) {
            // A lead byte without trail bytes.
            --limit;
        } else if (length >= 2 && limit[-2] >= 0xe0) {
            // One trail byte after a three- or four-byte lead.
            limit -= 2;
        } else if (length >= 3 && U8_IS_TRAIL(limit[-2]) && limit[-3] >= 0xf0) {
            // Two trail bytes after a four-byte lead.
            limit -= 3;
        }
        if (limit != limit0 && asciiBytes[0x80] != want) {
            limit0 = limit;
        }
    }

    while (s < limit) {
        b = *s;
        if (b < 0xc0) {
            // ASCII, or a trail byte in lead position (answers as U+FFFD).
            if (want) {
                do {
                    if (!asciiBytes[b]) {
                        return s;
                    } else if (++s == limit) {
                        return limit0;
                    }
                    b = *s;
                } while (b < 0xc0);
            } else {
                do {
                    if (asciiBytes[b]) {
                        return s;
                    } else if (++s == limit) {
                        return limit0;
                    }
                    b = *s;
                } while (b < 0xc0);
            }
        }
        ++s;  // past the lead byte
        uint8_t t1, t2, t3;
        if (b >= 0xe0) {
            if (b < 0xf0) {
                if ((t1 = (uint8_t)(s[0] - 0x80)) <= 0x3f && (t2 = (uint8_t)(s[1] - 0x80)) <= 0x3f) {
                    uint32_t lead = b & 0xf;
                    uint32_t twoBits = (bmpBlockBits[t1] >> lead) & 0x10001;
                    UBool in;
                    if (twoBits <= 1) {
                        in = (UBool)twoBits;
                    } else {
                        // Mixed block: search the 4k slice only.
                        in = containsSlow((UChar32)((lead << 12) | ((uint32_t)t1 << 6) | t2),
                                          list4kStarts[lead], list4kStarts[lead + 1]);
                    }
                    if (in != want) {
                        return s - 1;
                    }
                    s += 2;
                    continue;
                }
            } else if ((t1 = (uint8_t)(s[0] - 0x80)) <= 0x3f && (t2 = (uint8_t)(s[1] - 0x80)) <= 0x3f &&
                       (t3 = (uint8_t)(s[2] - 0x80)) <= 0x3f) {
                // Four bytes (F8..FF leads decode out of range and count as U+FFFD).
                UChar32 supplementary = ((UChar32)(b - 0xf0) << 18) | ((UChar32)t1 << 12) | (t2 << 6) | t3;
                UBool in = (0x10000 <= supplementary && supplementary <= 0x10ffff)
                               ? containsSlow(supplementary, list4kStarts[0x10], list4kStarts[0x11])
                               : asciiBytes[0x80];
                if (in != want) {
                    return s - 1;
                }
                s += 3;
                continue;
            }
        } else {
            if ((t1 = (uint8_t)(*s - 0x80)) <= 0x3f) {
                // Two bytes; C0 and C1 (non-shortest) answer as U+FFFD by the table.
                if ((UBool)((table7FF[t1] >> (b & 0x1f)) & 1) != want) {
                    return s - 1;
                }
                ++s;
                continue;
            }
        }
        // An ill-formed sequence: its lead byte alone counts as U+FFFD; any
        // trail bytes after it are met in lead position next.
        if (asciiBytes[0x80] != want) {
            return s - 1;
        }
    }
    return limit0;
}

int32_t BMPSet::spanBackUTF8(const uint8_t *s, int32_t length, USetSpanCondition spanCondition) const {
    UBool want = (UBool)(spanCondition != USET_SPAN_NOT_CONTAINED);
    do {
        uint8_t b = s[length - 1];
        if ((int8_t)b >= 0) {
            if (want) {
                do {
                    if (!asciiBytes[b]) {
                        return length;
                    } else if (--length == 0) {
                        return 0;
                    }
                    b = s[length - 1];
                } while ((int8_t)b >= 0);
            } else {
                do {
                    if (asciiBytes[b]) {
                        return length;
                    } else if (--length == 0) {
                        return 0;
                    }
                    b = s[length - 1];
                } while ((int8_t)b >= 0);
            }
        }
        int32_t prev = length;  // the end of the character about to be tested
        UChar32 c;
        --length;
        if (b < 0xc0) {
            c = utf8_prevCharSafeBody(s, 0, &length, b, -1);
            if (c < 0) {
                c = 0xfffd;
            }
        } else {
            // A lead byte without its trail bytes.
            c = 0xfffd;
        }
        UBool in;
        if (c <= 0x7ff) {
            in = (UBool)((table7FF[c & 0x3f] >> (c >> 6)) & 1);
        } else if (c <= 0xffff) {
            int32_t lead = c >> 12;
            uint32_t twoBits = (bmpBlockBits[(c >> 6) & 0x3f] >> lead) & 0x10001;
            in = twoBits <= 1 ? (UBool)twoBits : containsSlow(c, list4kStarts[lead], list4kStarts[lead + 1]);
        } else {
            in = containsSlow(c, list4kStarts[0x10], list4kStarts[0x11]);
        }
        if (in != want) {
            return prev;
        }
    } while (length > 0);
    return 0;
}

U_NAMESPACE_END
