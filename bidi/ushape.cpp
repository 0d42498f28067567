/*
 * Arabic shaping (u_shapeArabic): contextual forms from the joining of each
 * letter's neighbours (the links of araLink and the 4 x 4 x 4 shapeTable),
 * lam-alef ligatures, tashkeel, two-cell forms and digit conversion. The
 * text is worked on in visual left-to-right order in a temporary buffer;
 * logical input is reversed first (its leading and trailing spaces stay).
 * Every setting is per call.
 */
#include "qel/ushape.h"

#include "foundation/cmemory.h"
#include "props/ubidi_props.h"
#include "qel/uchar.h"
#include "qel/ustring.h"
#include "strings/ustr_imp.h"

namespace {

/* Link bits. */
constexpr uint16_t LINKR = 1;       /* joins the logically preceding letter */
constexpr uint16_t LINKL = 2;       /* joins the logically following letter */
constexpr uint16_t IRRELEVANT = 4;  /* transparent: vowel marks and joiners */
constexpr uint16_t APRESENT = 8;    /* the forms lie in the U+FB50 block */
constexpr uint16_t LAMTYPE = 16;
constexpr uint16_t ALEFTYPE = 32;
constexpr uint16_t SHADDA = 64;
constexpr uint16_t CSHADDA = 128;   /* a vowel that combines with shadda */
constexpr uint16_t COMBINE = SHADDA | CSHADDA;

constexpr UChar SPACE_CHAR = 0x20;
constexpr UChar LAM_CHAR = 0x644;
constexpr UChar YEH_HAMZA = 0x626;
constexpr UChar HAMZAFE_CHAR = 0xfe80;
constexpr UChar HAMZA06_CHAR = 0x621;
constexpr UChar TATWEEL_CHAR = 0x640;
constexpr UChar LAMALEF_SPACE_SUB = 0xffff;  /* the cell a lam-alef ligature frees */
constexpr UChar TASHKEEL_SPACE_SUB = 0xfffe; /* the cell a removed tashkeel frees */

/*
 * U+0622..U+06D3. U+065C..U+065F stand for the four lam-alef ligatures.
 * Where the printed table disagreed with the joining types of Unicode 5.2
 * (ArabicShaping.txt) the Unicode value is taken, so that neighbours join
 * as the standard says: U+063B..U+063F, U+066E, U+066F and U+06C2 are dual
 * joining (they have no presentation forms and stay as they are), U+06CF
 * is right joining, and the marks U+0657..U+065B are transparent like the
 * other tashkeel. U+0649 stays right joining against its Unicode type D:
 * its only presentation forms are isolated and final.
 */
const uint16_t araLink[178] = {
    0x1121, 0x1321, 0x1501, 0x1721, 0x1903, 0x1D21, 0x1F03, 0x2301, 0x2503, 0x2903, 0x2D03, 0x3103, 0x3503, 0x3901, 0x3B01, 0x3D01,
    0x3F01, 0x4103, 0x4503, 0x4903, 0x4D03, 0x5103, 0x5503, 0x5903, 0x5D03, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x6103,
    0x6503, 0x6903, 0x6D13, 0x7103, 0x7503, 0x7903, 0x7D01, 0x7F01, 0x8103, 0x0104, 0x0184, 0x0184, 0x0184, 0x0184, 0x0184, 0x0344,
    0x0104, 0x0704, 0x0804, 0x0804, 0x0104, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004, 0x8501, 0x8701, 0x8901, 0x8B01, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0003, 0x0003, 0x0604, 0x0009,
    0x0021, 0x0021, 0x0000, 0x0021, 0x0001, 0x0001, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x060B, 0x0003, 0x0003, 0x0003,
    0x0003, 0x0003, 0x0003, 0x0003, 0x2A0B, 0x0003, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001,
    0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x3A09, 0x0001, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003,
    0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x3E0B, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x420B, 0x0003, 0x0003,
    0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0001, 0x0003,
    0x0003, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0xAC0B, 0x0001, 0x0003, 0x0001, 0x0003, 0x0003,
    0x0001, 0x0001,
};

/* U+FE70..U+FEFC: the joining bits of each form (isolated 0, final 1, initial 2, medial 3). */
const uint8_t presBLink[141] = {
    3, 3, 3, 0, 3, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 0, 1, 0,
    1, 2, 3, 0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2,
    3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 0, 1, 0, 1, 0,
    1, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2,
    3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2,
    3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2,
    3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 0,
    1, 0, 1, 2, 3, 0, 1, 0, 1, 0, 1, 0, 1,
};

/* U+FB50..U+FC62: the joining bits of the forms that join; the shadda ligatures are transparent. */
uint8_t presALinkAt(UChar c) {
    switch (c) {
    case 0xFB51: case 0xFB57: case 0xFB7B: case 0xFB8B: case 0xFB8F: case 0xFB93: case 0xFBFD:
        return 1;
    case 0xFB58: case 0xFB7C: case 0xFB90: case 0xFB94: case 0xFBFE:
        return 2;
    case 0xFB59: case 0xFB7D: case 0xFB91: case 0xFB95: case 0xFBFF:
        return 3;
    default:
        return c >= 0xFC5E && c <= 0xFC62 ? 4 : 0;
    }
}

/* U+FE70..U+FEFF to base letters (the compatibility decompositions), the
 * lam-alef forms to the ligature stand-ins U+065C..U+065F. */
const UChar convertFEto06[144] = {
    0x064B, 0x064B, 0x064C, 0x064C, 0x064D, 0x064D, 0x064E, 0x064E,
    0x064F, 0x064F, 0x0650, 0x0650, 0x0651, 0x0651, 0x0652, 0x0652,
    0x0621, 0x0622, 0x0622, 0x0623, 0x0623, 0x0624, 0x0624, 0x0625,
    0x0625, 0x0626, 0x0626, 0x0626, 0x0626, 0x0627, 0x0627, 0x0628,
    0x0628, 0x0628, 0x0628, 0x0629, 0x0629, 0x062A, 0x062A, 0x062A,
    0x062A, 0x062B, 0x062B, 0x062B, 0x062B, 0x062C, 0x062C, 0x062C,
    0x062C, 0x062D, 0x062D, 0x062D, 0x062D, 0x062E, 0x062E, 0x062E,
    0x062E, 0x062F, 0x062F, 0x0630, 0x0630, 0x0631, 0x0631, 0x0632,
    0x0632, 0x0633, 0x0633, 0x0633, 0x0633, 0x0634, 0x0634, 0x0634,
    0x0634, 0x0635, 0x0635, 0x0635, 0x0635, 0x0636, 0x0636, 0x0636,
    0x0636, 0x0637, 0x0637, 0x0637, 0x0637, 0x0638, 0x0638, 0x0638,
    0x0638, 0x0639, 0x0639, 0x0639, 0x0639, 0x063A, 0x063A, 0x063A,
    0x063A, 0x0641, 0x0641, 0x0641, 0x0641, 0x0642, 0x0642, 0x0642,
    0x0642, 0x0643, 0x0643, 0x0643, 0x0643, 0x0644, 0x0644, 0x0644,
    0x0644, 0x0645, 0x0645, 0x0645, 0x0645, 0x0646, 0x0646, 0x0646,
    0x0646, 0x0647, 0x0647, 0x0647, 0x0647, 0x0648, 0x0648, 0x0649,
    0x0649, 0x064A, 0x064A, 0x064A, 0x064A, 0x065C, 0x065C, 0x065D,
    0x065D, 0x065E, 0x065E, 0x065F, 0x065F, 0x0000, 0x0000, 0x0000,
};

/* U+FB50..U+FBFF to base letters; 0 keeps the character. */
UChar convertFBto06(UChar c) {
    if (c <= 0xFB51) return 0x671;
    if (c >= 0xFB56 && c <= 0xFB59) return 0x67E;
    if (c >= 0xFB7A && c <= 0xFB7D) return 0x686;
    if (c >= 0xFB8A && c <= 0xFB8B) return 0x698;
    if (c >= 0xFB8E && c <= 0xFB91) return 0x6A9;
    if (c >= 0xFB92 && c <= 0xFB95) return 0x6AF;
    if (c >= 0xFBFC) return 0x6CC;
    return 0;
}

/* U+FEF5..U+FEFC to the alef of the ligature. */
const UChar convertLamAlef[8] = {0x622, 0x622, 0x623, 0x623, 0x625, 0x625, 0x627, 0x627};

/* U+064B..U+0652 to the offset of the isolated form from U+FE70. */
const uint8_t IrrelevantPos[8] = {0, 2, 4, 6, 8, 10, 12, 14};

/* U+FE70..U+FE7F: 1 for the medial forms. */
const uint8_t tashkeelMedial[16] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};

/* U+FEB1..U+FEBE: the isolated and final forms of seen, sheen, sad and dad. */
const uint8_t tailFamilyIsolatedFinal[14] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};

/* [joining bits of the next letter][of the previous][of this one]: 0 isolated, 1 final, 2 initial, 3 medial. */
const uint8_t shapeTable[4][4][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 3}, {0, 1, 0, 1}},
    {{0, 0, 2, 2}, {0, 0, 1, 2}, {0, 1, 1, 2}, {0, 1, 1, 3}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 3}, {0, 1, 0, 3}},
    {{0, 0, 1, 2}, {0, 0, 1, 2}, {0, 1, 1, 2}, {0, 1, 1, 3}},
};

uint16_t getLink(UChar c) {
    if (c >= 0x622 && c <= 0x6D3) return araLink[c - 0x622];
    if (c == 0x200D) return 3;
    if (c >= 0x206D && c <= 0x206F) return 4;
    if (c >= 0xFB50 && c <= 0xFC62) return presALinkAt(c);
    if (c >= 0xFE70 && c <= 0xFEFC) return presBLink[c - 0xFE70];
    return 0;
}

inline bool isTashkeelChar(UChar c) { return c >= 0x64B && c <= 0x652; }
inline bool isLamAlefChar(UChar c) { return c >= 0xFEF5 && c <= 0xFEFC; }
inline bool isSeenFamilyChar(UChar c) { return c >= 0x633 && c <= 0x636; }
inline bool isSeenTailFamilyChar(UChar c) { return c >= 0xFEB1 && c < 0xFEBF && tailFamilyIsolatedFinal[c - 0xFEB1]; }
inline bool isYehHamzaChar(UChar c) { return c == 0xFE89 || c == 0xFE8A; }
inline bool isAlefMaksouraChar(UChar c) { return c == 0x649 || c == 0xFEEF || c == 0xFEF0; }
inline bool isTailChar(UChar c) { return c == 0x200B || c == 0xFE73; }

UChar changeLamAlef(UChar c) {
    switch (c) {
    case 0x622: return 0x65C;
    case 0x623: return 0x65D;
    case 0x625: return 0x65E;
    case 0x627: return 0x65F;
    default: return 0;
    }
}

/* The settings of one call. */
struct Settings {
    uint32_t options;
    uint32_t lamalefBegin, lamalefEnd, tashkeelBegin, tashkeelEnd;
    bool spacesRelativeToTextBeginEnd;
    UChar tailChar;
    uint32_t lamalef() const { return options & ASHAPE_LAMALEF_MASK; }
    uint32_t tashkeel() const { return options & ASHAPE_TASHKEEL_MASK; }
};

/* Reverses buf[0, n) except its leading and trailing spaces; spaces only stay. */
void invertBuffer(UChar *buf, int32_t n) {
    int32_t low = 0;
    while (low < n && buf[low] == SPACE_CHAR) ++low;
    if (low == n) return;
    int32_t high = n - 1;
    while (high > low && buf[high] == SPACE_CHAR) --high;
    for (; low < high; ++low, --high) {
        UChar t = buf[low];
        buf[low] = buf[high];
        buf[high] = t;
    }
}

enum Placement { DROP, AT_BEGIN, AT_END };

/*
 * Removes the cells that are marker (in the given set) and either shortens
 * the text or puts as many spaces at its beginning or end. Returns the new
 * length: the number of cells kept, so that a U+0000 in the text stays.
 */
int32_t removeMarkers(UChar *buf, int32_t n, bool lamalefMarkers, bool tashkeelMarkers, Placement where) {
    auto isMarker = [&](UChar c) {
        return (lamalefMarkers && c == LAMALEF_SPACE_SUB) || (tashkeelMarkers && c == TASHKEEL_SPACE_SUB);
    };
    if (where == AT_BEGIN) {
        int32_t j = n;
        for (int32_t i = n; i-- > 0;) {
            if (!isMarker(buf[i])) buf[--j] = buf[i];
        }
        for (int32_t i = 0; i < j; ++i) buf[i] = SPACE_CHAR;
        return n;
    }
    int32_t j = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (!isMarker(buf[i])) buf[j++] = buf[i];
    }
    if (where == DROP) return j;
    for (; j < n; ++j) buf[j] = SPACE_CHAR;
    return n;
}

/* The cells freed by lam-alef ligatures and removed tashkeel. */
int32_t handleGeneratedSpaces(UChar *buf, int32_t n, const Settings &s) {
    const uint32_t lamalef = s.lamalef(), tashkeel = s.tashkeel();
    if (lamalef == ASHAPE_LAMALEF_RESIZE || tashkeel == ASHAPE_TASHKEEL_RESIZE) {
        n = removeMarkers(buf, n, lamalef == ASHAPE_LAMALEF_RESIZE, tashkeel == ASHAPE_TASHKEEL_RESIZE, DROP);
    }
    if (lamalef == ASHAPE_LAMALEF_NEAR) {
        for (int32_t i = 0; i < n; ++i) {
            if (buf[i] == LAMALEF_SPACE_SUB) buf[i] = SPACE_CHAR;
        }
    }
    const bool lamalefBegin =
        lamalef == s.lamalefBegin || (lamalef == ASHAPE_LAMALEF_AUTO && s.spacesRelativeToTextBeginEnd);
    if (lamalefBegin || tashkeel == s.tashkeelBegin) {
        n = removeMarkers(buf, n, lamalefBegin, tashkeel == s.tashkeelBegin, AT_BEGIN);
    }
    const bool lamalefEnd =
        lamalef == s.lamalefEnd || (lamalef == ASHAPE_LAMALEF_AUTO && !s.spacesRelativeToTextBeginEnd);
    if (lamalefEnd || tashkeel == s.tashkeelEnd) {
        n = removeMarkers(buf, n, lamalefEnd, tashkeel == s.tashkeelEnd, AT_END);
    }
    return n;
}

/* Two-cell forms (shaping) and lam-alef near (unshaping), each from the space before it. */
void expandAtNear(UChar *buf, int32_t n, bool yehHamza, bool seenTail, bool lamalef, const Settings &s,
                  UErrorCode *pErrorCode) {
    for (int32_t i = 0; i < n; ++i) {
        const UChar c = buf[i];
        const bool spaceBefore = i > 0 && buf[i - 1] == SPACE_CHAR;
        if (seenTail && isSeenTailFamilyChar(c)) {
            if (spaceBefore) buf[i - 1] = s.tailChar;
            else *pErrorCode = U_NO_SPACE_AVAILABLE;
        } else if (yehHamza && isYehHamzaChar(c)) {
            if (spaceBefore) {
                buf[i] = c == 0xFE89 ? 0xFEEF : 0xFEF0;
                buf[i - 1] = HAMZAFE_CHAR;
            } else {
                *pErrorCode = U_NO_SPACE_AVAILABLE;
            }
        } else if (lamalef && isLamAlefChar(c)) {
            if (spaceBefore) {
                buf[i - 1] = convertLamAlef[c - 0xFEF5];
                buf[i] = LAM_CHAR;
            } else {
                *pErrorCode = U_NO_SPACE_AVAILABLE;
            }
        }
    }
}

/*
 * Expands lam-alef forms into alef + lam using the spaces at the beginning
 * (atBegin) or the end of the buffer, the rightmost ligatures first; each
 * one without a space left reports U_NO_SPACE_AVAILABLE and stays.
 */
void expandAtEdge(UChar *buf, int32_t n, bool atBegin, UErrorCode *pErrorCode) {
    int32_t leading = 0, trailing = 0;
    while (leading < n && buf[leading] == SPACE_CHAR) ++leading;
    if (leading == n) return;
    while (buf[n - 1 - trailing] == SPACE_CHAR) ++trailing;
    int32_t avail = atBegin ? leading : trailing;
    const int32_t textStart = atBegin ? leading : 0, textLimit = atBegin ? n : n - trailing;
    int32_t lamalefs = 0;
    for (int32_t i = textStart; i < textLimit; ++i) lamalefs += isLamAlefChar(buf[i]);
    if (lamalefs == 0) return;
    const int32_t expansions = lamalefs < avail ? lamalefs : avail;
    const int32_t outLength = textLimit - textStart + expansions;
    // Written from the right; the text only moves into the spaces, so the
    // output never overtakes the input.
    int32_t j = atBegin ? n : textStart + outLength;
    int32_t left = expansions;
    for (int32_t i = textLimit; i-- > textStart;) {
        const UChar c = buf[i];
        if (isLamAlefChar(c) && left > 0) {
            buf[--j] = LAM_CHAR;
            buf[--j] = convertLamAlef[c - 0xFEF5];
            --left;
        } else {
            if (isLamAlefChar(c)) *pErrorCode = U_NO_SPACE_AVAILABLE;
            buf[--j] = c;
        }
    }
    if (atBegin) {
        for (int32_t i = 0; i < j; ++i) buf[i] = SPACE_CHAR;
    } else {
        for (int32_t i = textStart + outLength; i < n; ++i) buf[i] = SPACE_CHAR;
    }
}

/* Shapes buf[0, n) (visual LTR); tashkeelMode 0 isolated, 1 medial where joined, 2 removed. */
int32_t shapeUnicode(UChar *buf, int32_t n, const Settings &s, int tashkeelMode, UErrorCode *pErrorCode) {
    if (!(s.options & ASHAPE_PRESERVE_PRESENTATION)) {
        for (int32_t i = 0; i < n; ++i) {
            const UChar c = buf[i];
            if (c >= 0xFB50 && c <= 0xFBFF) {
                UChar base = convertFBto06(c);
                if (base != 0) buf[i] = base;
            } else if (c >= 0xFE70 && c <= 0xFEFC) {
                buf[i] = convertFEto06[c - 0xFE70];
            }
        }
    }
    bool sawLamAlef = false, sawSeen = false, sawYehHamza = false, sawTashkeel = false;
    uint16_t precedingLink = 0, earlierLink = 0, followingLink = 0;
    int32_t lastPos = n - 1, next = -2;
    int32_t i = n - 1;
    uint16_t currLink = getLink(buf[i]);
    // Right to left through the visual buffer: logical order.
    while (i >= 0) {
        if ((currLink & 0xFF00) != 0 || (getLink(buf[i]) & IRRELEVANT) != 0) {
            int32_t k = i - 1;
            while (next < 0) {
                if (k < 0) {
                    followingLink = 0;
                    next = n + 1;  // none left
                } else {
                    followingLink = getLink(buf[k]);
                    if ((followingLink & IRRELEVANT) == 0) next = k;
                    else --k;
                }
            }
            if ((currLink & ALEFTYPE) != 0 && (precedingLink & LAMTYPE) != 0) {
                sawLamAlef = true;
                const UChar ligature = changeLamAlef(buf[i]);
                if (ligature != 0) {
                    buf[i] = LAMALEF_SPACE_SUB;
                    buf[lastPos] = ligature;
                    i = lastPos;
                }
                precedingLink = earlierLink;
                currLink = getLink(ligature);
            }
            if (i == 0 || buf[i - 1] == SPACE_CHAR) {
                if (isSeenFamilyChar(buf[i])) sawSeen = true;
                else if (buf[i] == YEH_HAMZA) sawYehHamza = true;
            }
            unsigned shape = shapeTable[followingLink & (LINKR | LINKL)][precedingLink & (LINKR | LINKL)]
                                       [currLink & (LINKR | LINKL)];
            if ((currLink & (LINKR | LINKL)) == 1) {
                shape &= 1;
            } else if (isTashkeelChar(buf[i])) {
                shape = (tashkeelMode == 1 && (precedingLink & LINKL) && (followingLink & LINKR) && buf[i] != 0x64C &&
                         buf[i] != 0x64D && !((followingLink & ALEFTYPE) && (precedingLink & LAMTYPE)))
                            ? 1
                            : 0;
            }
            const UChar c = buf[i];
            if ((c ^ 0x600) < 0x100) {
                if (isTashkeelChar(c)) {
                    if (tashkeelMode == 2) {
                        buf[i] = TASHKEEL_SPACE_SUB;
                        sawTashkeel = true;
                    } else {
                        buf[i] = static_cast<UChar>(0xFE70 + IrrelevantPos[c - 0x64B] + shape);
                    }
                } else if (currLink & APRESENT) {
                    buf[i] = static_cast<UChar>(0xFB50 + (currLink >> 8) + shape);
                } else if ((currLink >> 8) != 0 && (currLink & IRRELEVANT) == 0) {
                    buf[i] = static_cast<UChar>(0xFE70 + (currLink >> 8) + shape);
                }
            }
        }
        if ((currLink & IRRELEVANT) == 0) {
            earlierLink = precedingLink;
            precedingLink = currLink;
            lastPos = i;
        }
        --i;
        if (i == next) {
            currLink = followingLink;
            next = -2;
        } else if (i >= 0) {
            currLink = getLink(buf[i]);
        }
    }
    if (sawLamAlef || sawTashkeel) {
        n = handleGeneratedSpaces(buf, n, s);
    }
    if (sawSeen || sawYehHamza) {
        expandAtNear(buf, n, (s.options & ASHAPE_YEH_HAMZA_MASK) == ASHAPE_YEH_HAMZA_TWO_CELL,
                     (s.options & ASHAPE_SEEN_MASK) == ASHAPE_SEEN_TWO_CELL, false, s, pErrorCode);
    }
    return n;
}

/* Medial tashkeel forms become tatweel, isolated ones spaces. */
void tashkeelToTatweel(UChar *buf, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const UChar c = buf[i];
        if ((c >= 0xFCF2 && c <= 0xFCF4) || c == 0xFE7D) {
            buf[i] = 0xFE7D;  // shadda on tatweel
        } else if (c >= 0xFE70 && c <= 0xFE7F && tashkeelMedial[c - 0xFE70]) {
            buf[i] = TATWEEL_CHAR;
        } else if ((c >= 0xFE70 && c <= 0xFE7F && c != 0xFE73 && c != 0xFE75 && c != 0xFE7C) ||
                   (c >= 0xFC5E && c <= 0xFC63)) {
            buf[i] = SPACE_CHAR;
        }
    }
}

/* Presentation forms back to letters; buf has room for n + the lam-alef forms. */
int32_t deshapeUnicode(UChar *buf, int32_t n, const Settings &s, UErrorCode *pErrorCode) {
    const bool yehHamza = (s.options & ASHAPE_YEH_HAMZA_MASK) == ASHAPE_YEH_HAMZA_TWO_CELL;
    const bool seenTail = (s.options & ASHAPE_SEEN_MASK) == ASHAPE_SEEN_TWO_CELL;
    int32_t lamalefs = 0;
    for (int32_t i = 0; i < n; ++i) {
        const UChar c = buf[i];
        if (c >= 0xFB50 && c <= 0xFBFF) {
            UChar base = convertFBto06(c);
            if (base != 0) buf[i] = base;
        } else if (yehHamza && (c == HAMZA06_CHAR || c == HAMZAFE_CHAR) && i + 1 < n && isAlefMaksouraChar(buf[i + 1])) {
            buf[i] = SPACE_CHAR;
            buf[i + 1] = YEH_HAMZA;
        } else if (seenTail && isTailChar(c) && i + 1 < n && isSeenTailFamilyChar(buf[i + 1])) {
            buf[i] = SPACE_CHAR;
        } else if (c >= 0xFE70 && c <= 0xFEF4) {
            buf[i] = convertFEto06[c - 0xFE70];
        }
        lamalefs += isLamAlefChar(buf[i]);
    }
    if (lamalefs == 0) {
        return n;
    }
    const uint32_t lamalef = s.lamalef();
    if (lamalef == ASHAPE_LAMALEF_RESIZE) {
        // Grows in place from the end.
        int32_t j = n + lamalefs;
        for (int32_t i = n; i-- > 0;) {
            const UChar c = buf[i];
            if (isLamAlefChar(c)) {
                buf[--j] = LAM_CHAR;
                buf[--j] = convertLamAlef[c - 0xFEF5];
            } else {
                buf[--j] = c;
            }
        }
        return n + lamalefs;
    }
    if (lamalef == ASHAPE_LAMALEF_AUTO) {
        const bool beginFirst = s.spacesRelativeToTextBeginEnd;
        expandAtEdge(buf, n, beginFirst, pErrorCode);
        if (*pErrorCode == U_NO_SPACE_AVAILABLE) {
            *pErrorCode = U_ZERO_ERROR;
            expandAtEdge(buf, n, !beginFirst, pErrorCode);
        }
        if (*pErrorCode == U_NO_SPACE_AVAILABLE) {
            *pErrorCode = U_ZERO_ERROR;
            expandAtNear(buf, n, false, false, true, s, pErrorCode);
        }
    } else if (lamalef == s.lamalefEnd) {
        expandAtEdge(buf, n, false, pErrorCode);
    } else if (lamalef == s.lamalefBegin) {
        expandAtEdge(buf, n, true, pErrorCode);
    } else if (lamalef == ASHAPE_LAMALEF_NEAR) {
        expandAtNear(buf, n, false, false, true, s, pErrorCode);
    }
    return n;
}

/* European digits after AL (by bidi class) to the digit set, in logical order. */
void shapeDigitsWithContext(UChar *s, int32_t length, UChar digitBase, bool isLogical, bool lastStrongWasAL) {
    UErrorCode errorCode = U_ZERO_ERROR;
    const UBiDiProps *bdp = ubidi_getSingleton(&errorCode);
    for (int32_t k = 0; k < length; ++k) {
        const int32_t i = isLogical ? k : length - 1 - k;
        const UChar c = s[i];
        switch (ubidi_getClass(bdp, c)) {
        case U_LEFT_TO_RIGHT:
        case U_RIGHT_TO_LEFT:
            lastStrongWasAL = false;
            break;
        case U_RIGHT_TO_LEFT_ARABIC:
            lastStrongWasAL = true;
            break;
        case U_EUROPEAN_NUMBER:
            if (lastStrongWasAL && static_cast<uint32_t>(c - 0x30) < 10) {
                s[i] = static_cast<UChar>(digitBase + (c - 0x30));
            }
            break;
        default:
            break;
        }
    }
}

}  // namespace

U_CAPI int32_t U_EXPORT2 u_shapeArabic(const UChar *source, int32_t sourceLength, UChar *dest,
                                       int32_t destCapacity, uint32_t options, UErrorCode *pErrorCode) {
    if (pErrorCode == nullptr || U_FAILURE(*pErrorCode)) {
        return 0;
    }
    const uint32_t letters = options & ASHAPE_LETTERS_MASK, tashkeel = options & ASHAPE_TASHKEEL_MASK,
                   lamalef = options & ASHAPE_LAMALEF_MASK, digits = options & ASHAPE_DIGITS_MASK;
    if (source == nullptr || sourceLength < -1 || (dest == nullptr && destCapacity != 0) || destCapacity < 0 ||
        (tashkeel != 0 && (letters == ASHAPE_LETTERS_UNSHAPE || letters == ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL)) ||
        (options & ASHAPE_DIGIT_SET_MASK) > ASHAPE_DIGIT_SET_EXTENDED || digits == 0xA0 ||
        ((options & ASHAPE_AGGREGATE_TASHKEEL) &&
         (letters != ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL || lamalef != ASHAPE_LAMALEF_RESIZE)) ||
        !(lamalef == ASHAPE_LAMALEF_RESIZE || lamalef == ASHAPE_LAMALEF_NEAR || lamalef == ASHAPE_LAMALEF_END ||
          lamalef == ASHAPE_LAMALEF_BEGIN || lamalef == ASHAPE_LAMALEF_AUTO) ||
        !(tashkeel == ASHAPE_TASHKEEL_KEEP || tashkeel == ASHAPE_TASHKEEL_BEGIN || tashkeel == ASHAPE_TASHKEEL_END ||
          tashkeel == ASHAPE_TASHKEEL_RESIZE || tashkeel == ASHAPE_TASHKEEL_TATWEEL)) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    if (sourceLength == -1) {
        sourceLength = u_strlen(source);
    }
    if (sourceLength == 0) {
        return u_terminateUChars(dest, destCapacity, 0, pErrorCode);
    }
    if (dest != nullptr && ((source <= dest && dest < source + sourceLength) ||
                            (dest <= source && source < dest + destCapacity))) {
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }

    Settings s;
    s.options = options;
    s.lamalefBegin = ASHAPE_LAMALEF_BEGIN;
    s.lamalefEnd = ASHAPE_LAMALEF_END;
    s.tashkeelBegin = ASHAPE_TASHKEEL_BEGIN;
    s.tashkeelEnd = ASHAPE_TASHKEEL_END;
    s.spacesRelativeToTextBeginEnd = false;
    s.tailChar = (options & ASHAPE_TAIL_TYPE_MASK) == ASHAPE_TAIL_FE73 ? 0xFE73 : 0x200B;
    const bool logical = (options & ASHAPE_TEXT_DIRECTION_MASK) == ASHAPE_TEXT_LOGICAL;
    if (!logical && (options & ASHAPE_SPACES_RELATIVE_TO_TEXT_MASK) == ASHAPE_SPACES_RELATIVE_TO_TEXT) {
        s.lamalefBegin = ASHAPE_LAMALEF_END;
        s.lamalefEnd = ASHAPE_LAMALEF_BEGIN;
        s.tashkeelBegin = ASHAPE_TASHKEEL_END;
        s.tashkeelEnd = ASHAPE_TASHKEEL_BEGIN;
        s.spacesRelativeToTextBeginEnd = true;
    }

    int32_t destLength;
    if (letters != ASHAPE_LETTERS_NONE) {
        // The working buffer: the text (after aggregation), room for the
        // growth of unshaping with lam-alef resize, zeros after it.
        int32_t capacity = sourceLength;
        if (letters == ASHAPE_LETTERS_UNSHAPE && lamalef == ASHAPE_LAMALEF_RESIZE) {
            for (int32_t i = 0; i < sourceLength; ++i) capacity += isLamAlefChar(source[i]);
        }
        UChar stackBuffer[300];
        UChar *buf = stackBuffer;
        if (capacity > 300) {
            buf = static_cast<UChar *>(uprv_malloc(sizeof(UChar) * static_cast<size_t>(capacity)));
            if (buf == nullptr) {
                *pErrorCode = U_MEMORY_ALLOCATION_ERROR;
                return 0;
            }
        } else {
            capacity = 300;
        }
        int32_t n = 0;
        if (options & ASHAPE_AGGREGATE_TASHKEEL) {
            // Shadda and a combining vowel, in either order, become one
            // ligature, walking in logical order; a ligature combines no further.
            bool possible = true;
            uint16_t currLink = 0;
            UChar prev = 0;
            for (int32_t k = 0; k < sourceLength; ++k) {
                const UChar c = source[logical ? k : sourceLength - 1 - k];
                const uint16_t prevLink = currLink;
                currLink = getLink(c);
                if (possible && ((prevLink | currLink) & COMBINE) == COMBINE) {
                    possible = false;
                    buf[n - 1] = static_cast<UChar>((prev < c ? prev : c) - 0x64C + 0xFC5E);
                    currLink = getLink(buf[n - 1]);
                } else {
                    possible = true;
                    buf[n++] = c;
                    prev = c;
                }
            }
            if (!logical) {
                for (int32_t a = 0, b = n - 1; a < b; ++a, --b) {
                    UChar t = buf[a];
                    buf[a] = buf[b];
                    buf[b] = t;
                }
            }
        } else {
            for (int32_t i = 0; i < sourceLength; ++i) buf[i] = source[i];
            n = sourceLength;
        }
        for (int32_t i = n; i < capacity; ++i) buf[i] = 0;

        if (logical) {
            invertBuffer(buf, n);
        }
        if (letters == ASHAPE_LETTERS_SHAPE_ISOLATED_TASHKEEL) {
            n = shapeUnicode(buf, n, s, 0, pErrorCode);
        } else if (letters == ASHAPE_LETTERS_SHAPE) {
            if (tashkeel != ASHAPE_TASHKEEL_KEEP && tashkeel != ASHAPE_TASHKEEL_TATWEEL) {
                n = shapeUnicode(buf, n, s, 2, pErrorCode);
            } else {
                n = shapeUnicode(buf, n, s, 1, pErrorCode);
                if (tashkeel == ASHAPE_TASHKEEL_TATWEEL) {
                    tashkeelToTatweel(buf, n);
                }
            }
        } else {
            n = deshapeUnicode(buf, n, s, pErrorCode);
        }
        if (logical) {
            invertBuffer(buf, n);
        }
        // The length is what the shaping produced, so that preflighting and
        // writing agree for every option.
        destLength = n;
        if (destLength > destCapacity) {
            if (buf != stackBuffer) uprv_free(buf);
            if (U_SUCCESS(*pErrorCode) || *pErrorCode == U_NO_SPACE_AVAILABLE) {
                *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            }
            return destLength;
        }
        for (int32_t i = 0; i < destLength; ++i) dest[i] = buf[i];
        if (buf != stackBuffer) uprv_free(buf);
    } else {
        if (destCapacity < sourceLength) {
            *pErrorCode = U_BUFFER_OVERFLOW_ERROR;
            return sourceLength;
        }
        for (int32_t i = 0; i < sourceLength; ++i) dest[i] = source[i];
        destLength = sourceLength;
    }

    if (digits != ASHAPE_DIGITS_NONE) {
        const UChar digitBase = (options & ASHAPE_DIGIT_SET_MASK) == ASHAPE_DIGIT_SET_EXTENDED ? 0x6F0 : 0x660;
        switch (digits) {
        case ASHAPE_DIGITS_EUROPEAN_TO_ARABIC:
            for (int32_t i = 0; i < destLength; ++i) {
                if (static_cast<uint32_t>(dest[i] - 0x30) < 10) dest[i] = static_cast<UChar>(dest[i] - 0x30 + digitBase);
            }
            break;
        case ASHAPE_DIGITS_ARABIC_TO_EUROPEAN:
            for (int32_t i = 0; i < destLength; ++i) {
                if (static_cast<uint32_t>(dest[i] - digitBase) < 10) dest[i] = static_cast<UChar>(dest[i] - digitBase + 0x30);
            }
            break;
        case ASHAPE_DIGITS_CONTEXT_START_LTR:
            shapeDigitsWithContext(dest, destLength, digitBase, logical, false);
            break;
        case ASHAPE_DIGITS_CONTEXT_START_AL:
            shapeDigitsWithContext(dest, destLength, digitBase, logical, true);
            break;
        default:  // 0xC0 and 0xE0 do nothing
            break;
        }
    }
    if (*pErrorCode == U_NO_SPACE_AVAILABLE) {
        // The text is processed; the warning-like error stays, the result is terminated if there is room.
        if (destLength < destCapacity) dest[destLength] = 0;
        return destLength;
    }
    return u_terminateUChars(dest, destCapacity, destLength, pErrorCode);
}
