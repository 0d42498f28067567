// The state tables of bidi/ubidi_tables.h printed back in the published
// notation (a cell "s" is the next state, "s/a" the next state with action
// a; the last column is Res) and compared with the published text, table by
// table and line by line.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bidi/ubidi_tables.h"

namespace {

using namespace ubidi_tables;

// The published tables, as printed.
const char *kPrinted = R"TABLES(
| State | L | R | EN | AN | ON | S | B | ES | ET | CS | BN | NSM | AL | Res |
|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|
| 0 | 1 | 2 | 4 | 5 | 7 | 15 | 17 | 7 | 9 | 7 | 0 | 7 | 3 | 4 |
| 1 | 1 | 2/1 | 4/1 | 5/1 | 7/1 | 15/1 | 17/1 | 7/1 | 9/1 | 7/1 | 1 | 1 | 3/1 | 0 |
| 2 | 1/1 | 2 | 4/1 | 5/1 | 7/1 | 15/1 | 17/1 | 7/1 | 9/1 | 7/1 | 2 | 2 | 3/1 | 1 |
| 3 | 1/1 | 2/1 | 6/1 | 6/1 | 8/1 | 16/1 | 17/1 | 8/1 | 8/1 | 8/1 | 3 | 3 | 3 | 1 |
| 4 | 1/1 | 2/1 | 4 | 5/1 | 7/1 | 15/1 | 17/1 | 10/2 | 11 | 10/2 | 4 | 4 | 3/1 | 2 |
| 5 | 1/1 | 2/1 | 4/1 | 5 | 7/1 | 15/1 | 17/1 | 7/1 | 9/1 | 12/2 | 5 | 5 | 3/1 | 3 |
| 6 | 1/1 | 2/1 | 6 | 6 | 8/1 | 16/1 | 17/1 | 8/1 | 8/1 | 13/2 | 6 | 6 | 3/1 | 3 |
| 7 | 1/1 | 2/1 | 4/1 | 5/1 | 7 | 15/1 | 17/1 | 7 | 14/2 | 7 | 7 | 7 | 3/1 | 4 |
| 8 | 1/1 | 2/1 | 6/1 | 6/1 | 8 | 16/1 | 17/1 | 8 | 8 | 8 | 8 | 8 | 3/1 | 4 |
| 9 | 1/1 | 2/1 | 4 | 5/1 | 7 | 15/1 | 17/1 | 7 | 9 | 7 | 9 | 9 | 3/1 | 4 |
| 10 | 1/3 | 2/3 | 4 | 5/3 | 7/4 | 15/3 | 17/3 | 7/4 | 14/4 | 7/4 | 10 | 7/4 | 3/3 | 2 |
| 11 | 1/1 | 2/1 | 4 | 5/1 | 7/1 | 15/1 | 17/1 | 7/1 | 11 | 7/1 | 11 | 11 | 3/1 | 2 |
| 12 | 1/3 | 2/3 | 4/3 | 5 | 7/4 | 15/3 | 17/3 | 7/4 | 14/4 | 7/4 | 12 | 7/4 | 3/3 | 3 |
| 13 | 1/3 | 2/3 | 6 | 6 | 8/4 | 16/3 | 17/3 | 8/4 | 8/4 | 8/4 | 13 | 8/4 | 3/3 | 3 |
| 14 | 1/1 | 2/1 | 4/4 | 5/1 | 7 | 15/1 | 17/1 | 7 | 14 | 7 | 14 | 14 | 3/1 | 4 |
| 15 | 1/1 | 2/1 | 4/1 | 5/1 | 7/1 | 15 | 17/1 | 7/1 | 9/1 | 7/1 | 15 | 7/1 | 3/1 | 5 |
| 16 | 1/1 | 2/1 | 6/1 | 6/1 | 8/1 | 16 | 17/1 | 8/1 | 8/1 | 8/1 | 16 | 8/1 | 3/1 | 5 |
| 17 | 1/1 | 2/1 | 4/1 | 5/1 | 7/1 | 15/1 | 17 | 7/1 | 9/1 | 7/1 | 17 | 7/1 | 3/1 | 6 |
Table L default:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 0 | 1 | 0 | 2 | 0 | 0 | 0 | 0 |
| 1 | 0 | 1 | 3 | 3 | 4/1 | 4/1 | 0 | 1 |
| 2 | 0 | 1 | 0 | 2 | 5/1 | 5/1 | 0 | 2 |
| 3 | 0 | 1 | 3 | 3 | 4/1 | 4/1 | 0 | 2 |
| 4 | 0/2 | 1 | 3 | 3 | 4 | 4 | 0/2 | 1 |
| 5 | 0/2 | 1 | 0/2 | 2 | 5 | 5 | 0/2 | 1 |
Table R default:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 1 | 0 | 2 | 2 | 0 | 0 | 0 | 0 |
| 1 | 1 | 0 | 1 | 3 | 4/1 | 4/1 | 0 | 1 |
| 2 | 1 | 0 | 2 | 2 | 0 | 0 | 0 | 1 |
| 3 | 1 | 0 | 1 | 3 | 5 | 5 | 0 | 1 |
| 4 | 1/2 | 0 | 1/2 | 3 | 4 | 4 | 0 | 0 |
| 5 | 1 | 0 | 1 | 3 | 5 | 5 | 0 | 0 |
Table L numbers special:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 0 | 2 | 1 | 1 | 0 | 0 | 0 | 0 |
| 1 | 0 | 2 | 1 | 1 | 0 | 0 | 0 | 2 |
| 2 | 0 | 2 | 4 | 4 | 3/1 | 0 | 0 | 1 |
| 3 | 0/2 | 2 | 4 | 4 | 3 | 3 | 0/2 | 1 |
| 4 | 0 | 2 | 4 | 4 | 3/1 | 3/1 | 0 | 2 |
Table L group numbers with R:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 0 | 3 | 1/1 | 1/1 | 0 | 0 | 0 | 0 |
| 1 | 0/2 | 3 | 1 | 1 | 2 | 0/2 | 0/2 | 2 |
| 2 | 0/2 | 3 | 1 | 1 | 2 | 0/2 | 0/2 | 1 |
| 3 | 0 | 3 | 5 | 5 | 4/1 | 0 | 0 | 1 |
| 4 | 0/2 | 3 | 5 | 5 | 4 | 0/2 | 0/2 | 1 |
| 5 | 0 | 3 | 5 | 5 | 4/1 | 0 | 0 | 2 |
Table R group numbers with R:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 2 | 0 | 1 | 1 | 0 | 0 | 0 | 0 |
| 1 | 2 | 0 | 1 | 1 | 0 | 0 | 0 | 1 |
| 2 | 2 | 0 | 4/1 | 4/1 | 3/1 | 0 | 0 | 1 |
| 3 | 2/2 | 0 | 4 | 4 | 3 | 0 | 0 | 0 |
| 4 | 2/2 | 0 | 4 | 4 | 3 | 0 | 0 | 1 |
Table L inverse numbers as L:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 |
| 1 | 0 | 1 | 0 | 0 | 4/1 | 4/1 | 0 | 1 |
| 2 | 0 | 1 | 0 | 0 | 5/1 | 5/1 | 0 | 2 |
| 3 | 0 | 1 | 0 | 0 | 4/1 | 4/1 | 0 | 2 |
| 4 | 0/2 | 1 | 0/2 | 0/2 | 4 | 4 | 0/2 | 1 |
| 5 | 0/2 | 1 | 0/2 | 0/2 | 5 | 5 | 0/2 | 1 |
Table R inverse numbers as L:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 1 | 0 | 1 | 1 | 0 | 0 | 0 | 0 |
| 1 | 1 | 0 | 1 | 1 | 4/1 | 4/1 | 0 | 1 |
| 2 | 1 | 0 | 1 | 1 | 0 | 0 | 0 | 1 |
| 3 | 1 | 0 | 1 | 1 | 5 | 5 | 0 | 1 |
| 4 | 1/2 | 0 | 1/2 | 1/2 | 4 | 4 | 0 | 0 |
| 5 | 1 | 0 | 1 | 1 | 5 | 5 | 0 | 0 |
Table R inverse like direct:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 1 | 0 | 2 | 2 | 0 | 0 | 0 | 0 |
| 1 | 1 | 0 | 1 | 2 | 3/1 | 3/1 | 0 | 1 |
| 2 | 1 | 0 | 2 | 2 | 0 | 0 | 0 | 1 |
| 3 | 1/2 | 0/3 | 6 | 4 | 3 | 3 | 0/3 | 0 |
| 4 | 1/2 | 0/3 | 6 | 4 | 5 | 5 | 0/3 | 3 |
| 5 | 1/2 | 0/3 | 6 | 4 | 5 | 5 | 0/3 | 2 |
| 6 | 1/2 | 0/3 | 6 | 4 | 3 | 3 | 0/3 | 1 |
Table L inverse like direct with marks:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 0 | 3/6 | 0 | 1 | 0 | 0 | 0 | 0 |
| 1 | 0 | 3/6 | 0 | 1 | 2/1 | 0/3 | 0 | 4 |
| 2 | 0/2 | 3/6 | 0/2 | 1 | 2 | 0/3 | 0/2 | 3 |
| 3 | 0 | 3/6 | 5/5 | 6/5 | 4/1 | 0/3 | 0 | 3 |
| 4 | 0/3 | 3/4 | 5/5 | 6/5 | 4 | 0/3 | 0/3 | 3 |
| 5 | 0/3 | 3/4 | 5 | 6/5 | 4/1 | 0/3 | 0/3 | 4 |
| 6 | 0/3 | 3/4 | 5/5 | 6 | 4/1 | 0/3 | 0/3 | 4 |
Table R inverse like direct with marks:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 3/1 | 0 | 1 | 1 | 0 | 0 | 0 | 0 |
| 1 | 3/2 | 0 | 1 | 1 | 2 | 0/4 | 0 | 1 |
| 2 | 3/2 | 0 | 1 | 1 | 2 | 0/4 | 0 | 0 |
| 3 | 3 | 0 | 3 | 6/3 | 4/1 | 0/4 | 0 | 1 |
| 4 | 3/5 | 0/4 | 5 | 6/3 | 4 | 0/4 | 0/4 | 0 |
| 5 | 3/5 | 0/4 | 5 | 6/3 | 4 | 0/4 | 0/4 | 1 |
| 6 | 3/5 | 0/4 | 6 | 6 | 4 | 0/4 | 0/4 | 3 |
Table L inverse for numbers special with marks:
| State | L | R | EN | AN | ON | S | B | Res |
|---|---|---|---|---|---|---|---|---|
| 0 | 0 | 2/6 | 1 | 1 | 0 | 0 | 0 | 0 |
| 1 | 0 | 2/6 | 1 | 1 | 0 | 0/3 | 0 | 4 |
| 2 | 0 | 2/6 | 4/5 | 4/5 | 3/1 | 0/3 | 0 | 3 |
| 3 | 0/3 | 2/4 | 4/5 | 4/5 | 3 | 0/3 | 0/3 | 3 |
| 4 | 0/3 | 2/4 | 4 | 4 | 3/1 | 0/3 | 0/3 | 4 |
| Pair | Even table | Odd table | Even actions | Odd actions |
|---|---|---|---|---|
| default (mode 0) | L default | R default | 0 | 0 |
| numbers special (mode 1) | L numbers special | R default | 0 | 0 |
| group numbers with R (mode 2) | L group numbers with R | R group numbers with R | 0 | 0 |
| inverse numbers as L (mode 4) | L inverse numbers as L | R inverse numbers as L | 0 | 0 |
)TABLES";

// The printed rows of each table: "props" for the property table, else the
// table's name.
std::map<std::string, std::vector<std::string>> printedTables() {
    // Keys come into being only when a row is stored, so a heading without data rows adds no
    // entry, and the map's size counts the tables that were really read.
    std::map<std::string, std::vector<std::string>> tables;
    std::stringstream in(kPrinted);
    // The first printed table has no "Table " heading, so the name starts as "props" and its rows
    // are filed there until the first heading changes it.
    std::string line, name = "props";
    // The raw string opens with a line break, so the first line read is empty. It matches neither
    // branch, since comparing from position 0 is valid on an empty string.
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "Table ") == 0) {
            // Cuts the six characters of "Table " and the final colon, seven in all: "Table L
            // default:" has 16 characters, so 9 are kept, giving "L default". A heading must end
            // in exactly one colon for its key to match the test below.
            name = line.substr(6, line.size() - 7);
        } else if (line.compare(0, 2, "| ") == 0 && line.compare(0, 7, "| State") != 0 && line.compare(0, 4, "|---") != 0 &&
                   !line.empty() && line[2] >= '0' && line[2] <= '9') {
            // Only rows whose first cell starts with a digit get here. That also drops the closing
            // list of pairs, whose rows start with words. Without the digit check they would be
            // added to the last table, because no "Table " heading comes before them.
            tables[name].push_back(line);
        }
    }
    return tables;
}

// Unpacks one cell: the low stateBits bits hold the next state and the bits above them the action.
// With 5 state bits, 34 gives 34 & 31 = 2 and 34 >> 5 = 1, printed as "2/1"; with 4 state bits,
// "4/1" is stored as 20.
std::string cellText(uint8_t cell, int stateBits) {
    int state = cell & ((1 << stateBits) - 1), action = cell >> stateBits;
    // Action 0 is left out, as in the printed tables, where a plain "7" means state 7 with no
    // action.
    return action != 0 ? std::to_string(state) + "/" + std::to_string(action) : std::to_string(state);
}

// Taking the array by reference lets the compiler deduce both dimensions, so the real size of the
// table decides how many rows and cells are printed. A missing or extra row then shows up as a
// difference. A pointer to a table cannot be passed here.
template <int Rows, int Columns>
std::vector<std::string> print(const uint8_t (&table)[Rows][Columns], int stateBits) {
    std::vector<std::string> rows;
    for (int r = 0; r < Rows; ++r) {
        // The state number is not stored in the table; it is the row index. Rows in the wrong
        // order therefore fail the comparison too.
        std::string s = "| " + std::to_string(r) + " |";
        // Stops one short of the last column, which holds Res and not a packed cell.
        for (int c = 0; c < Columns - 1; ++c) s += " " + cellText(table[r][c], stateBits) + " |";
        // Res is a whole value, so it is printed without splitting off an action.
        s += " " + std::to_string(table[r][Columns - 1]) + " |";
        rows.push_back(s);
    }
    return rows;
}

// Each comparison is of whole vectors of strings, so row count, row order and spacing must agree
// with the printed text as well as the values.
TEST(BidiTables, ReadBackExactlyAsPublished) {
    auto tables = printedTables();
    // Checked before any lookup, since operator[] adds an empty entry for an unknown name. The
    // twelve are the property table and eleven level tables. A failure here ends the test, so a
    // parsing error is not reported again for each table.
    ASSERT_EQ(tables.size(), 12u);
    // The property table has 18 states, 0 to 17, which need 5 bits. The level tables below have at
    // most 7 states and use 4, so the two widths must not be swapped: "15/1" is 47 with 5 bits but
    // would print as "15/2" with 4.
    EXPECT_EQ(print(impTabProps, 5), tables["props"]);
    EXPECT_EQ(print(impTabLDefault, 4), tables["L default"]);
    EXPECT_EQ(print(impTabRDefault, 4), tables["R default"]);
    EXPECT_EQ(print(impTabLNumbersSpecial, 4), tables["L numbers special"]);
    EXPECT_EQ(print(impTabLGroupNumbersWithR, 4), tables["L group numbers with R"]);
    EXPECT_EQ(print(impTabRGroupNumbersWithR, 4), tables["R group numbers with R"]);
    EXPECT_EQ(print(impTabLInverseNumbersAsL, 4), tables["L inverse numbers as L"]);
    EXPECT_EQ(print(impTabRInverseNumbersAsL, 4), tables["R inverse numbers as L"]);
    EXPECT_EQ(print(impTabRInverseLikeDirect, 4), tables["R inverse like direct"]);
    EXPECT_EQ(print(impTabLInverseLikeDirectWithMarks, 4), tables["L inverse like direct with marks"]);
    EXPECT_EQ(print(impTabRInverseLikeDirectWithMarks, 4), tables["R inverse like direct with marks"]);
    EXPECT_EQ(print(impTabLInverseForNumbersSpecialWithMarks, 4), tables["L inverse for numbers special with marks"]);
}

// Every cell leads to an existing state and names an action of its list.
TEST(BidiTables, CellsStayInRange) {
    for (const auto &row : impTabProps) {
        // The Res column is left out because it is no transition; it has its own check after the
        // loop.
        for (int c = 0; c < IMPTABPROPS_RES; ++c) {
            // The next state becomes a row index, while 5 bits can hold up to 31, so values from
            // 18 on would point past the last row.
            EXPECT_LT(getStateProps(row[c]), 18);
            EXPECT_LE(getActionProps(row[c]), 4);
        }
        EXPECT_LE(row[IMPTABPROPS_RES], DirProp_B);
    }
    // The list is kept by hand: a new pair is covered only once it is added here.
    const ImpTabPair *pairs[] = {&impTab_DEFAULT, &impTab_NUMBERS_SPECIAL, &impTab_GROUP_NUMBERS_WITH_R,
                                 &impTab_INVERSE_NUMBERS_AS_L, &impTab_INVERSE_LIKE_DIRECT,
                                 &impTab_INVERSE_LIKE_DIRECT_WITH_MARKS, &impTab_INVERSE_FOR_NUMBERS_SPECIAL,
                                 &impTab_INVERSE_FOR_NUMBERS_SPECIAL_WITH_MARKS};
    for (const ImpTabPair *p : pairs) {
        for (int side = 0; side < 2; ++side) {
            // The pointer carries no row count, so the bound comes from stateCount, which must
            // match the table. It is taken per side because the two can differ: the printed L
            // numbers special table has 5 states, its partner R default 6.
            for (int r = 0; r < p->stateCount[side]; ++r) {
                for (int c = 0; c < IMPTABLEVELS_RES; ++c) {
                    // The next state is looked up in the same side's table, so it is held against
                    // that side's count: with 5 states the highest valid one is 4.
                    EXPECT_LT(getState(p->pImpTab[side][r][c]), p->stateCount[side]);
                    // The bound is a count, so the highest valid action is one less, unlike the
                    // property check above, which names the highest action itself.
                    EXPECT_LT(getAction(p->pImpTab[side][r][c]), p->actionCount[side]);
                }
            }
        }
    }
    // Each of the 19 direction classes must map to a transition column. A value equal to
    // IMPTABPROPS_RES would make the Res value be read as a packed cell.
    for (int k = 0; k < 19; ++k) EXPECT_LT(groupProp[k], IMPTABPROPS_RES);
}

}  // namespace
