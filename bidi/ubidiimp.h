/*
 * Internals of the bidi object shared by the algorithm (bidi/ubidi.cpp),
 * lines, runs and maps (bidi/ubidiln.cpp) and writing (bidi/ubidiwrt.cpp).
 */
#ifndef QEL_BIDI_UBIDIIMP_H
#define QEL_BIDI_UBIDIIMP_H

#include "bidi/ubidi_tables.h"
#include "props/ubidi_props.h"
#include "qel/ubidi.h"
#include "qel/uchar.h"

/* Stored class of a unit: the UCharDirection plus CONTEXT_RTL. */
typedef uint8_t DirProp;
typedef uint32_t Flags;

enum {
    L = U_LEFT_TO_RIGHT,
    R = U_RIGHT_TO_LEFT,
    EN = U_EUROPEAN_NUMBER,
    ES = U_EUROPEAN_NUMBER_SEPARATOR,
    ET = U_EUROPEAN_NUMBER_TERMINATOR,
    AN = U_ARABIC_NUMBER,
    CS = U_COMMON_NUMBER_SEPARATOR,
    B = U_BLOCK_SEPARATOR,
    S = U_SEGMENT_SEPARATOR,
    WS = U_WHITE_SPACE_NEUTRAL,
    ON = U_OTHER_NEUTRAL,
    LRE = U_LEFT_TO_RIGHT_EMBEDDING,
    LRO = U_LEFT_TO_RIGHT_OVERRIDE,
    AL = U_RIGHT_TO_LEFT_ARABIC,
    RLE = U_RIGHT_TO_LEFT_EMBEDDING,
    RLO = U_RIGHT_TO_LEFT_OVERRIDE,
    PDF = U_POP_DIRECTIONAL_FORMAT,
    NSM = U_DIR_NON_SPACING_MARK,
    BN = U_BOUNDARY_NEUTRAL,
    dirPropCount = U_CHAR_DIRECTION_COUNT
};
static_assert(sizeof(ubidi_tables::groupProp) == dirPropCount, "one group per bidi class");

/* Set on every unit of a paragraph with an odd contextual paragraph level. */
constexpr DirProp CONTEXT_RTL = 0x80;
inline DirProp noContextRTL(DirProp dir) { return static_cast<DirProp>(dir & ~CONTEXT_RTL); }

constexpr Flags dirPropFlag(uint32_t dir) { return 1u << dir; }
inline Flags dirPropFlagNC(DirProp dir) { return dirPropFlag(noContextRTL(dir)); }
constexpr Flags DIRPROP_FLAG_MULTI_RUNS = 1u << 31;

constexpr Flags MASK_LTR = dirPropFlag(L) | dirPropFlag(EN) | dirPropFlag(AN) | dirPropFlag(LRE) | dirPropFlag(LRO);
constexpr Flags MASK_RTL = dirPropFlag(R) | dirPropFlag(AL) | dirPropFlag(RLE) | dirPropFlag(RLO);
constexpr Flags MASK_R_AL = dirPropFlag(R) | dirPropFlag(AL);
constexpr Flags MASK_EXPLICIT =
    dirPropFlag(LRE) | dirPropFlag(LRO) | dirPropFlag(RLE) | dirPropFlag(RLO) | dirPropFlag(PDF);
constexpr Flags MASK_BN_EXPLICIT = dirPropFlag(BN) | MASK_EXPLICIT;
constexpr Flags MASK_B_S = dirPropFlag(B) | dirPropFlag(S);
constexpr Flags MASK_WS = MASK_B_S | dirPropFlag(WS) | MASK_BN_EXPLICIT;
constexpr Flags MASK_POSSIBLE_N = dirPropFlag(CS) | dirPropFlag(ES) | dirPropFlag(ET) | dirPropFlag(ON) | MASK_WS;
constexpr Flags MASK_EMBEDDING = dirPropFlag(NSM) | MASK_POSSIBLE_N;
static_assert(MASK_LTR == 0x1825 && MASK_RTL == 0xE002 && MASK_EXPLICIT == 0x1D800, "class masks");
static_assert(MASK_BN_EXPLICIT == 0x5D800 && MASK_B_S == 0x180 && MASK_WS == 0x5DB80, "class masks");
static_assert(MASK_POSSIBLE_N == 0x5DFD8 && MASK_EMBEDDING == 0x7DFD8, "class masks");

/* L for even levels, R for odd ones; likewise the embedding and override codes. */
inline Flags dirPropFlagLR(UBiDiLevel level) { return (level & 1) ? dirPropFlag(R) : dirPropFlag(L); }
inline Flags dirPropFlagE(UBiDiLevel level) { return (level & 1) ? dirPropFlag(RLE) : dirPropFlag(LRE); }
inline Flags dirPropFlagO(UBiDiLevel level) { return (level & 1) ? dirPropFlag(RLO) : dirPropFlag(LRO); }
inline DirProp getLRFromLevel(UBiDiLevel level) { return static_cast<DirProp>(level & 1); }

inline bool isDefaultLevel(UBiDiLevel level) { return level >= 0xfe; }

/* U+200C..U+200F and U+202A..U+202E. */
inline bool isBidiControlChar(UChar32 c) {
    return (static_cast<uint32_t>(c) & 0xfffffffc) == 0x200c ||
           (static_cast<uint32_t>(c) >= 0x202a && static_cast<uint32_t>(c) <= 0x202e);
}

constexpr UChar LRM_CHAR = 0x200e;
constexpr UChar RLM_CHAR = 0x200f;
constexpr UChar CR = 0x0d;
constexpr UChar LF = 0x0a;

/* Insert point flags and run markBits. */
enum { LRM_BEFORE = 1, LRM_AFTER = 2, RLM_BEFORE = 4, RLM_AFTER = 8 };

/* A visual run: logicalStart with bit 31 for right-to-left. */
struct Run {
    int32_t logicalStart;
    int32_t visualLimit;
    int32_t insertRemove; /* markBits: mark flags, or minus the removed controls */
};

constexpr int32_t INDEX_ODD_BIT = static_cast<int32_t>(1u << 31);
inline int32_t makeIndexOddPair(int32_t index, UBiDiLevel level) {
    return index | static_cast<int32_t>(static_cast<uint32_t>(level & 1) << 31);
}
inline int32_t getIndex(int32_t x) { return x & ~INDEX_ODD_BIT; }
inline int32_t getOddBit(int32_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x) >> 31); }
inline bool isEvenRun(int32_t x) { return x >= 0; }

struct Point {
    int32_t pos;
    int32_t flag;
};

struct InsertPoints {
    int32_t capacity;
    int32_t size;
    int32_t confirmed;
    UErrorCode errorCode;
    Point *points;
};

struct UBiDi {
    /* The paragraph object: itself, its paragraph for a line, null when invalid. */
    const UBiDi *pParaBiDi;
    const UBiDiProps *bdp;
    const UChar *text;
    int32_t originalLength; /* the text's length */
    int32_t length;         /* processed length */
    int32_t resultLength;   /* output length: plus marks or minus controls */

    int32_t dirPropsSize, levelsSize, parasSize, runsSize;
    DirProp *dirPropsMemory;
    UBiDiLevel *levelsMemory;
    int32_t *parasMemory;
    Run *runsMemory;
    UBool mayAllocateText, mayAllocateRuns;

    const DirProp *dirProps;
    UBiDiLevel *levels;

    UBool isInverse;
    UBiDiReorderingMode reorderingMode;
    uint32_t reorderingOptions;
    UBool orderParagraphsLTR;

    UBiDiLevel paraLevel;
    UBiDiLevel defaultParaLevel; /* 0xfe/0xff when contextual, else 0 */

    const ubidi_tables::ImpTabPair *pImpTabPair;

    UBiDiDirection direction;
    Flags flags;
    int32_t lastArabicPos;
    int32_t trailingWSStart;

    int32_t paraCount;
    int32_t *paras;
    int32_t simpleParas[1];

    int32_t runCount; /* -1 until computed */
    Run *runs;
    Run simpleRuns[1];

    InsertPoints insertPoints;
    int32_t controlCount;

    UBiDiClassCallback *fnClassCallback;
    const void *coClassCallback;

    /*
     * Paragraph object: how many times it got a text. Line object: the
     * paragraph's count when the line was set; a line whose count no
     * longer matches refers to arrays of an earlier text and is invalid.
     */
    uint32_t generation;
    /* Line object: its start in the paragraph; 0 for a paragraph object. */
    int32_t lineStart;
    /* The number of insert points within this object (marks in the output). */
    int32_t markCount;
};

/* A paragraph object after a successful ubidi_setPara. */
inline bool isValidPara(const UBiDi *b) { return b != nullptr && b->pParaBiDi == b; }
/* A paragraph object, or a line object of a still valid paragraph text. */
inline bool isValidParaOrLine(const UBiDi *b) {
    return b != nullptr && (b->pParaBiDi == b || (b->pParaBiDi != nullptr && isValidPara(b->pParaBiDi) &&
                                                  b->generation == b->pParaBiDi->generation));
}

/* The paragraph level of unit index: from its context bit when contextual. */
inline UBiDiLevel getParaLevelAt(const UBiDi *b, int32_t index) {
    return b->defaultParaLevel != 0 ? static_cast<UBiDiLevel>(b->dirProps[index] >> 7) : b->paraLevel;
}

/* Grows a memory block to at least sizeNeeded bytes when allowed. */
UBool ubidi_getMemory(void **pMemory, int32_t *pSize, UBool mayAllocate, int32_t sizeNeeded);

inline UBool getRunsMemory(UBiDi *b, int32_t count) {
    return ubidi_getMemory(reinterpret_cast<void **>(&b->runsMemory), &b->runsSize, b->mayAllocateRuns,
                           count * static_cast<int32_t>(sizeof(Run)));
}
inline UBool getLevelsMemory(UBiDi *b, int32_t length) {
    return ubidi_getMemory(reinterpret_cast<void **>(&b->levelsMemory), &b->levelsSize, b->mayAllocateText, length);
}

/* Computes the runs once per object (L2); false when memory is missing. */
UBool ubidi_getRuns(UBiDi *pBiDi, UErrorCode *pErrorCode);

/*
 * The number of marks the output holds: one per before and after flag of a
 * run (several insert points of one kind in a run make one mark).
 */
int32_t ubidi_countMarks(const UBiDi *pBiDi);

/* ubidi_setPara in the runs-only mode (bidi/ubidiln.cpp). */
void ubidi_setParaRunsOnly(UBiDi *pBiDi, const UChar *text, int32_t length, UBiDiLevel paraLevel,
                           UErrorCode *pErrorCode);

#endif /* QEL_BIDI_UBIDIIMP_H */
