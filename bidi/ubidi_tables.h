/*
 * The state tables of the weak and neutral type resolution and of the
 * implicit levels (UAX #9 W1-W7, N1, N2, I1, I2), as data. Each table is
 * read by bidi/ubidi.cpp one cell per unit (the property table) and one cell
 * per sequence (the level tables).
 *
 * Property table: cells are next state | action << 5 (actions 1..4 of the
 * sequence splitter); columns are the groups of the bidi classes (below),
 * the last column (Res) the reduced property of a sequence ending in that
 * state: 0 L, 1 R, 2 EN, 3 AN, 4 ON, 5 S, 6 B.
 *
 * Level tables: cells are next state | action index << 4 (the index selects
 * an action from the pair's action list for the run's parity); columns are
 * the reduced properties, the last column (Res) the level to add to the run
 * level for sequences ending in that state.
 *
 * The tests (tests/bidi/ubidi_tables_test.cpp) print every table back in the
 * notation "s" / "s/a" and compare it with the published text.
 */
#ifndef QEL_BIDI_UBIDI_TABLES_H
#define QEL_BIDI_UBIDI_TABLES_H

#include <stdint.h>

namespace ubidi_tables {

/* Reduced properties: the columns of the level tables. */
enum { DirProp_L = 0, DirProp_R = 1, DirProp_EN = 2, DirProp_AN = 3, DirProp_ON = 4, DirProp_S = 5, DirProp_B = 6 };

constexpr int IMPTABPROPS_COLUMNS = 14;
constexpr int IMPTABPROPS_RES = IMPTABPROPS_COLUMNS - 1;
constexpr int IMPTABLEVELS_COLUMNS = 8;
constexpr int IMPTABLEVELS_RES = IMPTABLEVELS_COLUMNS - 1;

inline constexpr uint8_t getStateProps(uint8_t cell) { return cell & 0x1f; }
inline constexpr uint8_t getActionProps(uint8_t cell) { return cell >> 5; }
inline constexpr uint8_t getState(uint8_t cell) { return cell & 0x0f; }
inline constexpr uint8_t getAction(uint8_t cell) { return cell >> 4; }

/* Group (property table column) of each bidi class, by UCharDirection:
 * L R EN ES ET AN CS B S WS ON LRE LRO AL RLE RLO PDF NSM BN. */
constexpr uint8_t groupProp[19] = {0, 1, 2, 7, 8, 3, 9, 6, 5, 4, 4, 10, 10, 12, 10, 10, 10, 11, 10};

typedef uint8_t ImpTab[][IMPTABLEVELS_COLUMNS];
typedef uint8_t ImpAct[];

/* Property state table: 18 states. */
constexpr uint8_t impTabProps[18][IMPTABPROPS_COLUMNS] = {
    {1, 2, 4, 5, 7, 15, 17, 7, 9, 7, 0, 7, 3, 4},  /* 0 */
    {1, 34, 36, 37, 39, 47, 49, 39, 41, 39, 1, 1, 35, 0},  /* 1 */
    {33, 2, 36, 37, 39, 47, 49, 39, 41, 39, 2, 2, 35, 1},  /* 2 */
    {33, 34, 38, 38, 40, 48, 49, 40, 40, 40, 3, 3, 3, 1},  /* 3 */
    {33, 34, 4, 37, 39, 47, 49, 74, 11, 74, 4, 4, 35, 2},  /* 4 */
    {33, 34, 36, 5, 39, 47, 49, 39, 41, 76, 5, 5, 35, 3},  /* 5 */
    {33, 34, 6, 6, 40, 48, 49, 40, 40, 77, 6, 6, 35, 3},  /* 6 */
    {33, 34, 36, 37, 7, 47, 49, 7, 78, 7, 7, 7, 35, 4},  /* 7 */
    {33, 34, 38, 38, 8, 48, 49, 8, 8, 8, 8, 8, 35, 4},  /* 8 */
    {33, 34, 4, 37, 7, 47, 49, 7, 9, 7, 9, 9, 35, 4},  /* 9 */
    {97, 98, 4, 101, 135, 111, 113, 135, 142, 135, 10, 135, 99, 2},  /* 10 */
    {33, 34, 4, 37, 39, 47, 49, 39, 11, 39, 11, 11, 35, 2},  /* 11 */
    {97, 98, 100, 5, 135, 111, 113, 135, 142, 135, 12, 135, 99, 3},  /* 12 */
    {97, 98, 6, 6, 136, 112, 113, 136, 136, 136, 13, 136, 99, 3},  /* 13 */
    {33, 34, 132, 37, 7, 47, 49, 7, 14, 7, 14, 14, 35, 4},  /* 14 */
    {33, 34, 36, 37, 39, 15, 49, 39, 41, 39, 15, 39, 35, 5},  /* 15 */
    {33, 34, 38, 38, 40, 16, 49, 40, 40, 40, 16, 40, 35, 5},  /* 16 */
    {33, 34, 36, 37, 39, 47, 17, 39, 41, 39, 17, 39, 35, 6},  /* 17 */
};

/* Table L default: 6 states. */
constexpr uint8_t impTabLDefault[6][IMPTABLEVELS_COLUMNS] = {
    {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x00, 0x01, 0x03, 0x03, 0x14, 0x14, 0x00, 0x01},  /* 1 */
    {0x00, 0x01, 0x00, 0x02, 0x15, 0x15, 0x00, 0x02},  /* 2 */
    {0x00, 0x01, 0x03, 0x03, 0x14, 0x14, 0x00, 0x02},  /* 3 */
    {0x20, 0x01, 0x03, 0x03, 0x04, 0x04, 0x20, 0x01},  /* 4 */
    {0x20, 0x01, 0x20, 0x02, 0x05, 0x05, 0x20, 0x01},  /* 5 */
};

/* Table R default: 6 states. */
constexpr uint8_t impTabRDefault[6][IMPTABLEVELS_COLUMNS] = {
    {0x01, 0x00, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x01, 0x00, 0x01, 0x03, 0x14, 0x14, 0x00, 0x01},  /* 1 */
    {0x01, 0x00, 0x02, 0x02, 0x00, 0x00, 0x00, 0x01},  /* 2 */
    {0x01, 0x00, 0x01, 0x03, 0x05, 0x05, 0x00, 0x01},  /* 3 */
    {0x21, 0x00, 0x21, 0x03, 0x04, 0x04, 0x00, 0x00},  /* 4 */
    {0x01, 0x00, 0x01, 0x03, 0x05, 0x05, 0x00, 0x00},  /* 5 */
};

/* Table L numbers special: 5 states. */
constexpr uint8_t impTabLNumbersSpecial[5][IMPTABLEVELS_COLUMNS] = {
    {0x00, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x00, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x02},  /* 1 */
    {0x00, 0x02, 0x04, 0x04, 0x13, 0x00, 0x00, 0x01},  /* 2 */
    {0x20, 0x02, 0x04, 0x04, 0x03, 0x03, 0x20, 0x01},  /* 3 */
    {0x00, 0x02, 0x04, 0x04, 0x13, 0x13, 0x00, 0x02},  /* 4 */
};

/* Table L group numbers with R: 6 states. */
constexpr uint8_t impTabLGroupNumbersWithR[6][IMPTABLEVELS_COLUMNS] = {
    {0x00, 0x03, 0x11, 0x11, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x20, 0x03, 0x01, 0x01, 0x02, 0x20, 0x20, 0x02},  /* 1 */
    {0x20, 0x03, 0x01, 0x01, 0x02, 0x20, 0x20, 0x01},  /* 2 */
    {0x00, 0x03, 0x05, 0x05, 0x14, 0x00, 0x00, 0x01},  /* 3 */
    {0x20, 0x03, 0x05, 0x05, 0x04, 0x20, 0x20, 0x01},  /* 4 */
    {0x00, 0x03, 0x05, 0x05, 0x14, 0x00, 0x00, 0x02},  /* 5 */
};

/* Table R group numbers with R: 5 states. */
constexpr uint8_t impTabRGroupNumbersWithR[5][IMPTABLEVELS_COLUMNS] = {
    {0x02, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x02, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01},  /* 1 */
    {0x02, 0x00, 0x14, 0x14, 0x13, 0x00, 0x00, 0x01},  /* 2 */
    {0x22, 0x00, 0x04, 0x04, 0x03, 0x00, 0x00, 0x00},  /* 3 */
    {0x22, 0x00, 0x04, 0x04, 0x03, 0x00, 0x00, 0x01},  /* 4 */
};

/* Table L inverse numbers as L: 6 states. */
constexpr uint8_t impTabLInverseNumbersAsL[6][IMPTABLEVELS_COLUMNS] = {
    {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x00, 0x01, 0x00, 0x00, 0x14, 0x14, 0x00, 0x01},  /* 1 */
    {0x00, 0x01, 0x00, 0x00, 0x15, 0x15, 0x00, 0x02},  /* 2 */
    {0x00, 0x01, 0x00, 0x00, 0x14, 0x14, 0x00, 0x02},  /* 3 */
    {0x20, 0x01, 0x20, 0x20, 0x04, 0x04, 0x20, 0x01},  /* 4 */
    {0x20, 0x01, 0x20, 0x20, 0x05, 0x05, 0x20, 0x01},  /* 5 */
};

/* Table R inverse numbers as L: 6 states. */
constexpr uint8_t impTabRInverseNumbersAsL[6][IMPTABLEVELS_COLUMNS] = {
    {0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x01, 0x00, 0x01, 0x01, 0x14, 0x14, 0x00, 0x01},  /* 1 */
    {0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01},  /* 2 */
    {0x01, 0x00, 0x01, 0x01, 0x05, 0x05, 0x00, 0x01},  /* 3 */
    {0x21, 0x00, 0x21, 0x21, 0x04, 0x04, 0x00, 0x00},  /* 4 */
    {0x01, 0x00, 0x01, 0x01, 0x05, 0x05, 0x00, 0x00},  /* 5 */
};

/* Table R inverse like direct: 7 states. */
constexpr uint8_t impTabRInverseLikeDirect[7][IMPTABLEVELS_COLUMNS] = {
    {0x01, 0x00, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x01, 0x00, 0x01, 0x02, 0x13, 0x13, 0x00, 0x01},  /* 1 */
    {0x01, 0x00, 0x02, 0x02, 0x00, 0x00, 0x00, 0x01},  /* 2 */
    {0x21, 0x30, 0x06, 0x04, 0x03, 0x03, 0x30, 0x00},  /* 3 */
    {0x21, 0x30, 0x06, 0x04, 0x05, 0x05, 0x30, 0x03},  /* 4 */
    {0x21, 0x30, 0x06, 0x04, 0x05, 0x05, 0x30, 0x02},  /* 5 */
    {0x21, 0x30, 0x06, 0x04, 0x03, 0x03, 0x30, 0x01},  /* 6 */
};

/* Table L inverse like direct with marks: 7 states. */
constexpr uint8_t impTabLInverseLikeDirectWithMarks[7][IMPTABLEVELS_COLUMNS] = {
    {0x00, 0x63, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x00, 0x63, 0x00, 0x01, 0x12, 0x30, 0x00, 0x04},  /* 1 */
    {0x20, 0x63, 0x20, 0x01, 0x02, 0x30, 0x20, 0x03},  /* 2 */
    {0x00, 0x63, 0x55, 0x56, 0x14, 0x30, 0x00, 0x03},  /* 3 */
    {0x30, 0x43, 0x55, 0x56, 0x04, 0x30, 0x30, 0x03},  /* 4 */
    {0x30, 0x43, 0x05, 0x56, 0x14, 0x30, 0x30, 0x04},  /* 5 */
    {0x30, 0x43, 0x55, 0x06, 0x14, 0x30, 0x30, 0x04},  /* 6 */
};

/* Table R inverse like direct with marks: 7 states. */
constexpr uint8_t impTabRInverseLikeDirectWithMarks[7][IMPTABLEVELS_COLUMNS] = {
    {0x13, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x23, 0x00, 0x01, 0x01, 0x02, 0x40, 0x00, 0x01},  /* 1 */
    {0x23, 0x00, 0x01, 0x01, 0x02, 0x40, 0x00, 0x00},  /* 2 */
    {0x03, 0x00, 0x03, 0x36, 0x14, 0x40, 0x00, 0x01},  /* 3 */
    {0x53, 0x40, 0x05, 0x36, 0x04, 0x40, 0x40, 0x00},  /* 4 */
    {0x53, 0x40, 0x05, 0x36, 0x04, 0x40, 0x40, 0x01},  /* 5 */
    {0x53, 0x40, 0x06, 0x06, 0x04, 0x40, 0x40, 0x03},  /* 6 */
};

/* Table L inverse for numbers special with marks: 5 states. */
constexpr uint8_t impTabLInverseForNumbersSpecialWithMarks[5][IMPTABLEVELS_COLUMNS] = {
    {0x00, 0x62, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00},  /* 0 */
    {0x00, 0x62, 0x01, 0x01, 0x00, 0x30, 0x00, 0x04},  /* 1 */
    {0x00, 0x62, 0x54, 0x54, 0x13, 0x30, 0x00, 0x03},  /* 2 */
    {0x30, 0x42, 0x54, 0x54, 0x03, 0x30, 0x30, 0x03},  /* 3 */
    {0x30, 0x42, 0x04, 0x04, 0x13, 0x30, 0x30, 0x04},  /* 4 */
};

/* Action lists: action index -> action number (0: none). */
constexpr uint8_t impAct0[7] = {0, 1, 2, 3, 4, 5, 6};
constexpr uint8_t impAct1[4] = {0, 1, 11, 12};
constexpr uint8_t impAct2[6] = {0, 1, 7, 8, 9, 10};

/* A pair: the tables and action lists for even and odd run levels. */
struct ImpTabPair {
    const uint8_t (*pImpTab[2])[IMPTABLEVELS_COLUMNS];
    int32_t stateCount[2];
    const uint8_t *pImpAct[2];
    int32_t actionCount[2];
};

#define QEL_BIDI_PAIR(even, odd, actEven, actOdd) \
    {{even, odd}, {sizeof(even) / sizeof(even[0]), sizeof(odd) / sizeof(odd[0])}, {actEven, actOdd}, \
     {sizeof(actEven), sizeof(actOdd)}}

constexpr ImpTabPair impTab_DEFAULT = QEL_BIDI_PAIR(impTabLDefault, impTabRDefault, impAct0, impAct0);
constexpr ImpTabPair impTab_NUMBERS_SPECIAL = QEL_BIDI_PAIR(impTabLNumbersSpecial, impTabRDefault, impAct0, impAct0);
constexpr ImpTabPair impTab_GROUP_NUMBERS_WITH_R =
    QEL_BIDI_PAIR(impTabLGroupNumbersWithR, impTabRGroupNumbersWithR, impAct0, impAct0);
constexpr ImpTabPair impTab_INVERSE_NUMBERS_AS_L =
    QEL_BIDI_PAIR(impTabLInverseNumbersAsL, impTabRInverseNumbersAsL, impAct0, impAct0);
constexpr ImpTabPair impTab_INVERSE_LIKE_DIRECT = QEL_BIDI_PAIR(impTabLDefault, impTabRInverseLikeDirect, impAct0, impAct1);
constexpr ImpTabPair impTab_INVERSE_LIKE_DIRECT_WITH_MARKS =
    QEL_BIDI_PAIR(impTabLInverseLikeDirectWithMarks, impTabRInverseLikeDirectWithMarks, impAct0, impAct2);
constexpr ImpTabPair impTab_INVERSE_FOR_NUMBERS_SPECIAL =
    QEL_BIDI_PAIR(impTabLNumbersSpecial, impTabRInverseLikeDirect, impAct0, impAct1);
constexpr ImpTabPair impTab_INVERSE_FOR_NUMBERS_SPECIAL_WITH_MARKS =
    QEL_BIDI_PAIR(impTabLInverseForNumbersSpecialWithMarks, impTabRInverseLikeDirectWithMarks, impAct0, impAct2);

#undef QEL_BIDI_PAIR

}  // namespace ubidi_tables

#endif /* QEL_BIDI_UBIDI_TABLES_H */
