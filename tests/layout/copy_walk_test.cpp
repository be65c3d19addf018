// The structure walk over statements in the listing pane: header rows, layout list, the count
// of header rows, and the statements that end a load.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "layout/copy_clause.h"
#include "support/expected_error.h"
#include "support/fake_window.h"

namespace mirotaba {
namespace {

using test::FakeWindow;

// Header rows written as stretches of equal rows: {from, to, text}; rows not named are empty.
struct RowSpan {
    int from;
    int to;
    const char* text;
};

std::vector<std::string> Rows(const std::vector<RowSpan>& spans) {
    std::vector<std::string> rows(kHeaderLevels);
    for (const RowSpan& span : spans) {
        for (int i = span.from; i <= span.to; ++i) rows[static_cast<size_t>(i)] = span.text;
    }
    return rows;
}

struct Walk {
    FakeWindow window;
    HeaderRowsState headers;
    CopyWalker walker{window.model, headers};

    explicit Walk(const std::vector<std::string>& statements) {
        for (const std::string& s : statements) window.model.Memo2.Add(s);
    }
    void Run() { walker.WalkCopyLevels(0); }
    std::vector<std::string> WalkRows() const { return {walker.WalkRows.begin(), walker.WalkRows.end()}; }
};

// ---------------------------------------------------------------------------------------------
// Whole COPY clauses: every row, the list and the number of header rows.

struct WalkCase {
    const char* name;
    std::vector<std::string> statements;
    std::vector<RowSpan> rows;
    const char* list;
    int headerRowCount;
};

class WalkResults : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkResults, RowsListAndCount) {
    const WalkCase& c = GetParam();
    Walk walk(c.statements);
    walk.Run();
    EXPECT_EQ(walk.WalkRows(), Rows(c.rows));
    EXPECT_EQ(walk.walker.LayoutList, c.list);
    EXPECT_EQ(walk.headers.HeaderRowCount, c.headerRowCount);
    EXPECT_TRUE(walk.window.ops.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    CopyWalk, WalkResults,
    ::testing::Values(
        WalkCase{
            "GroupsNested",
            {"01 REC.", "05 A PIC X(3).", "05 B.", "10 B1 PIC 9(2).", "10 B2 PIC 9(2).", "05 C PIC X(1)."},
            {{0, 0, ",,,"},
             {1, 1, "REC,,,,"},
             {2, 4, ",,,"},
             {5, 5, "A,B,,C,"},
             {6, 9, ",,,"},
             {10, 10, ",B1,B2,,"},
             {11, 20, ",,,,"}},
            "X3,2,2,X1,",
            10},
        WalkCase{"OccursOnGroupAndItem",
                 {"01 ORDER-REC.", "05 ORDER-NO PIC X(6).", "05 ITEM OCCURS 2 TIMES.",
                  "10 ITEM-CODE PIC X(4).", "10 QTY PIC S9(3)V9(2) COMP-3.", "05 MEMO PIC N(5) OCCURS 2."},
                 {{0, 0, ",,,,,,"},
                  {1, 1, "ORDER-REC,,,,,,,"},
                  {2, 4, ",,,,,,"},
                  {5, 5, "ORDER-NO,ITEM(1),,ITEM(2),,MEMO(1),MEMO(2),"},
                  {6, 9, ",,,,,"},
                  {10, 10, ",ITEM-CODE,QTY,ITEM-CODE,QTY,,,"},
                  {11, 20, ",,,,,,,"}},
                 "X6,X4,S3.2C3,X4,S3.2C3,N5,N5,",
                 10},
        WalkCase{"StartsAtLevel05",
                 {"05 A PIC X(2).", "05 B PIC 9(3)."},
                 {{0, 4, ","}, {5, 5, "A,B,"}, {6, 20, ",,"}},
                 "X2,3,",
                 5},
        WalkCase{"TwoRecordsSideBySide",
                 {"01 REC-A.", "05 A PIC X.", "01 REC-B.", "05 B PIC 9."},
                 {{0, 0, ","}, {1, 1, "REC-A,REC-B,"}, {5, 5, "A,B,"}, {6, 20, ",,"}},
                 "X1,1,",
                 5},
        // Blanks around OCCURS do not reach the cells, whichever side of PIC it stands.
        WalkCase{"OccursBeforePic",
                 {"05 F   OCCURS 3   PIC X(2)."},
                 {{0, 4, ",,"}, {5, 5, "F(1),F(2),F(3),"}, {6, 20, ",,,"}},
                 "X2,X2,X2,",
                 5},
        WalkCase{"OccursAfterPic",
                 {"05 F PIC X(2) OCCURS 3 TIMES."},
                 {{0, 4, ",,"}, {5, 5, "F(1),F(2),F(3),"}, {6, 20, ",,,"}},
                 "X2,X2,X2,",
                 5},
        WalkCase{"OccursCountForms",
                 {"05 A OCCURS 2.", "10 X PIC X.", "05 B OCCURS 2 TIMES INDEXED BY I.", "10 Y PIC 9.",
                  "05 C PIC N OCCURS 1 TO 3 DEPENDING ON K."},
                 {{0, 4, ",,,,,,"},
                  {5, 5, "A(1),A(2),B(1),B(2),C(1),C(2),C(3),"},
                  {6, 9, ",,,"},
                  {10, 10, "X,X,Y,Y,,,,"},
                  {11, 20, ",,,,,,,"}},
                 "X1,X1,1,1,N1,N1,N1,",
                 10},
        // A group inside a repeated group repeats with it; only the outer name is numbered.
        WalkCase{"NestedOccurs",
                 {"01 R.", "05 G OCCURS 2.", "10 H OCCURS 2.", "15 V PIC 9."},
                 {{0, 0, ",,,"},
                  {1, 1, "R,,,,"},
                  {2, 4, ",,,"},
                  {5, 5, "G(1),,G(2),,"},
                  {6, 9, ",,"},
                  {10, 10, "H(1),H(2),H(1),H(2),"},
                  {15, 15, "V,V,V,V,"},
                  {16, 20, ",,,,"}},
                 "1,1,1,1,",
                 15},
        WalkCase{"Level00EndsTheWalk",
                 {"05 A PIC X.", "00 B PIC X.", "05 C PIC X."},
                 {{5, 5, "A,"}, {6, 20, ","}},
                 "X1,",
                 5},
        WalkCase{"EmptyLineEndsTheWalk",
                 {"01 R.", "05 A PIC X.", "", "05 C PIC X."},
                 {{1, 1, "R,"}, {5, 5, "A,"}, {6, 20, ","}},
                 "X1,",
                 5},
        // Words in any case, PICTURE for PIC: the names keep their spelling.
        WalkCase{"PictureAndLowerCasePic",
                 {"05 F PICTURE X(3).", "05 g pic x(3)."},
                 {{0, 4, ","}, {5, 5, "F,g,"}, {6, 20, ",,"}},
                 "X3,X3,",
                 5},
        // Renames and condition names are passed over: no cell, no entry, no header row.
        WalkCase{"Levels66And88PassedOver",
                 {"05 A PIC X.", "88 A-ON VALUE 'Y'.", "05 B PIC 9.", "66 AB RENAMES A THRU B."},
                 {{0, 4, ","}, {5, 5, "A,B,"}, {6, 20, ",,"}},
                 "X1,1,",
                 5},
        // A condition name on a group: the group's first item is still its first statement.
        WalkCase{"ConditionOnGroup",
                 {"01 R.", "88 R-EMPTY VALUE SPACES.", "05 A PIC X.", "05 B PIC 9."},
                 {{0, 0, ","}, {1, 1, "R,,"}, {2, 4, ","}, {5, 5, "A,B,"}, {6, 20, ",,"}},
                 "X1,1,",
                 5},
        // A usage on a group applies to its items that have none of their own.
        WalkCase{"UsageOfGroup",
                 {"01 R USAGE COMP-3.", "05 A PIC S9(5).", "05 B PIC S9(3) COMP.", "01 S.", "05 C PIC 9(2)."},
                 {{0, 0, ",,"}, {1, 1, "R,,S,"}, {2, 4, ","}, {5, 5, "A,B,C,"}, {6, 20, ",,,"}},
                 "S5C3,S3C,2,",
                 5},
        WalkCase{"NothingToWalk", {}, {}, "", 0},
        // Each name stands over its own field: three records side by side (the second row once
        // lacked the first record's cell, so D and E stood over B and D) ...
        WalkCase{"RecordsSideBySide",
                 {"01 G.", "05 A PIC X.", "01 B PIC XX.", "01 C.", "02 D PIC XXX.", "02 E PIC X(4)."},
                 {{0, 0, ",,,"},
                  {1, 1, "G,B,C,,"},
                  {2, 2, ",,D,E,"},
                  {3, 4, ",,,"},
                  {5, 5, "A,,,,"},
                  {6, 20, ",,,,"}},
                 "X1,X2,X3,X4,",
                 5},
        // ... and an item whose level lies between its group's and the items before it.
        WalkCase{"LevelBetween",
                 {"01 R.", "02 G.", "05 A PIC X.", "03 H PIC X."},
                 {{0, 0, ","}, {1, 1, "R,,"}, {2, 2, "G,,"}, {3, 3, ",H,"}, {4, 4, ","}, {5, 5, "A,,"}, {6, 20, ",,"}},
                 "X1,X1,",
                 5},
        // Usages that hold no data: text of the size GnuCOBOL gives them.
        WalkCase{"MachineUsages",
                 {"01 R.", "05 P POINTER.", "05 Q USAGE PROCEDURE-POINTER.", "05 I INDEX.", "05 F COMP-1.",
                  "05 D USAGE IS COMPUTATIONAL-2."},
                 {{0, 0, ",,,,"}, {1, 1, "R,,,,,"}, {2, 4, ",,,,"}, {5, 5, "P,Q,I,F,D,"}, {6, 20, ",,,,,"}},
                 "X8,X8,X4,X4,X8,",
                 5}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Pictures and the words behind them, one item each.

struct EntryCase {
    const char* clause;  // what follows "05 F PIC "
    const char* entry;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.clause;
}

class PictureEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PictureEntries, GiveTheirEntry) {
    const EntryCase& c = GetParam();
    Walk walk({std::string("05 F PIC ") + c.clause});
    walk.Run();
    EXPECT_EQ(walk.walker.LayoutList, std::string(c.entry) + ",");
    EXPECT_TRUE(walk.window.ops.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    CopyWalk, PictureEntries,
    ::testing::Values(
        // The pictures of the grammar.
        EntryCase{"X(10).", "X10"}, EntryCase{"XXX.", "X3"}, EntryCase{"N(5).", "N5"},
        EntryCase{"NNN.", "N3"}, EntryCase{"9(7).", "7"}, EntryCase{"999.", "3"}, EntryCase{"S9(5).", "S5"},
        EntryCase{"S999.", "S3"}, EntryCase{"9(5)V9(2).", "5.2"}, EntryCase{"S9(5)V9(2).", "S5.2"},
        EntryCase{"V9(3).", "0.3"}, EntryCase{"999.99.", "X6"}, EntryCase{"9(5) COMP.", "5C"},
        EntryCase{"9(4) COMP-5.", "4C5"}, EntryCase{"S9(7) COMP-3.", "S7C3"},
        EntryCase{"S9(7)V9(2) COMP-3.", "S7.2C3"},
        // V and decimals without parentheses, COMP behind any form.
        EntryCase{"999V99.", "3.2"}, EntryCase{"V99.", "0.2"}, EntryCase{"S99V99.", "S2.2"},
        EntryCase{"9(5)V99.", "5.2"}, EntryCase{"999 COMP-3.", "3C3"},
        EntryCase{"S9(3)V99 COMP-3.", "S3.2C3"}, EntryCase{"X(010).", "X10"}, EntryCase{"A(4).", "X4"},
        EntryCase{"X(2)9(3).", "X5"},
        // Usage words with and without USAGE [IS].
        EntryCase{"S9(5) USAGE COMP-3.", "S5C3"}, EntryCase{"S9(5) USAGE IS COMP-3.", "S5C3"},
        EntryCase{"S9(5) COMPUTATIONAL-3.", "S5C3"}, EntryCase{"9(4) USAGE COMPUTATIONAL.", "4C"},
        EntryCase{"S9(4) BINARY.", "S4C"}, EntryCase{"S9(7)V99 PACKED-DECIMAL.", "S7.2C3"},
        EntryCase{"X(3) USAGE DISPLAY.", "X3"}, EntryCase{"9(3) DISPLAY.", "3"},
        // Words that leave the record as it is.
        EntryCase{"X(10) VALUE SPACE.", "X10"}, EntryCase{"X(10) VALUE IS 'A B.C'.", "X10"},
        EntryCase{"X(6) VALUE 'IT''S'.", "X6"}, EntryCase{"X(5) VALUE ALL '*'.", "X5"},
        EntryCase{"S9(5) VALUE -1 COMP-3.", "S5C3"}, EntryCase{"X(4) JUST RIGHT.", "X4"},
        EntryCase{"X(4) JUSTIFIED.", "X4"}, EntryCase{"9(4) BLANK WHEN ZERO.", "4"},
        EntryCase{"9(4) BLANK ZEROS.", "4"},
        // Words and picture symbols in any case.
        EntryCase{"s9(3)v99 comp-3.", "S3.2C3"}, EntryCase{"x(3) usage is display.", "X3"},
        // Numeric-edited and scaled pictures are text of their display width.
        EntryCase{"ZZ9.", "X3"}, EntryCase{"9(6).99.", "X9"}, EntryCase{"+99999.99.", "X9"},
        EntryCase{"ZZ,ZZ9.99-.", "X10"}, EntryCase{"-(8)9.99.", "X12"}, EntryCase{"$$,$$9.99CR.", "X11"},
        EntryCase{"99/99/99.", "X8"}, EntryCase{"***,**9.99DB.", "X12"}, EntryCase{"9(3)PP.", "X3"},
        EntryCase{"XXBXX.", "X5"},
        // Kanji usages; SYNC on text, SIGN TRAILING and SYNC on packed change no byte.
        EntryCase{"N(3) USAGE NATIONAL.", "N3"}, EntryCase{"G(4) DISPLAY-1.", "N4"},
        EntryCase{"X(2) VALUE SPACE SYNC.", "X2"}, EntryCase{"S9(5) SIGN IS TRAILING.", "S5"},
        EntryCase{"S9(5) COMP-3 SYNC.", "S5C3"}, EntryCase{"X(3) VALUES ARE 'A' THRU 'C', 'Z'.", "X3"},
        // Signs in the first digit's zone or in a byte of their own.
        EntryCase{"S9(5) SIGN LEADING.", "S5L"}, EntryCase{"S9(5)V99 LEADING SEPARATE CHARACTER.", "S5.2LS"},
        EntryCase{"S9(3) SIGN IS TRAILING SEPARATE.", "S3TS"}, EntryCase{"s9 sign leading separate.", "S1LS"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------------------------
// Statements that end the load after one message.

struct StopCase {
    const char* name;
    std::vector<std::string> statements;
    const char* message;  // UTF-8
};

class WalkStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(WalkStops, ShowOneMessageAndStop) {
    const StopCase& c = GetParam();
    Walk walk(c.statements);
    EXPECT_THROW(walk.Run(), CopyLoadStopped);
    EXPECT_EQ(walk.window.ops.messages, std::vector<std::string>{Sjis(c.message)});
    EXPECT_LE(walk.headers.HeaderRowCount, 20);
}

INSTANTIATE_TEST_SUITE_P(
    CopyWalk, WalkStops,
    ::testing::Values(
        StopCase{"PicTwice", {"01 R.", "05 G.", "10 F PIC X(2) PIC X(3)."}, "1行に\"PIC\"が2回あります"},
        // Today's reading of these words would change the entry and misread the file.
        StopCase{"Sync", {"05 F PIC 9(4) COMP SYNC."}, "SYNC はサポートされていません"},
        StopCase{"SignOnUnsigned", {"05 F PIC 9(4) SIGN LEADING SEPARATE."}, "SIGN はサポートされていません"},
        StopCase{"SignOnPacked", {"05 F PIC S9(4) COMP-3 SIGN LEADING."}, "SIGN はサポートされていません"},
        StopCase{"MissingPeriod", {"01 R.", "05 A PIC X    05 B PIC X."}, "05 の前にピリオドがありません"},
        StopCase{"GroupMissingPeriod", {"01 R    05 B PIC X."}, "05 の前にピリオドがありません"},
        StopCase{"FloatingPoint", {"05 F PIC S9(4) comp-1."}, "comp-1 はサポートされていません"},
        StopCase{"UsageWithoutKind", {"05 F PIC 9(4) USAGE IS."}, "USAGE はサポートされていません"},
        StopCase{"UsageIndex", {"05 F PIC 9(4) USAGE INDEX."}, "INDEX はサポートされていません"},
        StopCase{"TwoUsages", {"05 F PIC 9(4) COMP COMP-3."}, "COMP-3 はサポートされていません"},
        StopCase{"BlankWhenNothing", {"05 F PIC 9(4) BLANK WHEN."}, "BLANK はサポートされていません"},
        StopCase{
            "AfterOccurs", {"05 F PIC 9(4) VALUE 0 OCCURS 2 COMP SYNC."}, "SYNC はサポートされていません"},
        // Pictures the record cannot be read with.
        StopCase{"SignedEditedPicture", {"05 F PIC SZZ9."}, "SZZ9 はサポートされていません"},
        StopCase{"PackedEditedPicture", {"05 F PIC 9(3)PP COMP-3."}, "COMP-3 はサポートされていません"},
        StopCase{"KanjiAndText", {"05 F PIC N(2)X."}, "N(2)X はサポートされていません"},
        StopCase{"ZeroRepeat", {"05 F PIC X(0)."}, "X(0) はサポートされていません"},
        StopCase{"NoPicture", {"05 F PIC ."}, "PIC はサポートされていません"},
        StopCase{"OccursZeroItem", {"05 F PIC X OCCURS 0."}, "OCCURS 0 はサポートされていません"},
        StopCase{
            "OccursNegativeGroup", {"05 G OCCURS -2.", "10 F PIC X."}, "OCCURS -2 はサポートされていません"},
        StopCase{"OccursBeyondLayout", {"05 F PIC X OCCURS 100001."}, "OCCURS 100001 はサポートされていません"},
        StopCase{"GroupBeyondLayout",
                 {"05 G OCCURS 9999.", "10 H OCCURS 9999.", "15 F PIC X."},
                 "OCCURS 9999 はサポートされていません"},
        StopCase{"LevelAbove49", {"05 F PIC X.", "50 W PIC X."}, "レベル 50 はサポートされていません"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the refusal asked for, an item of such a usage ends the walk; read as text, the items are
// counted for the warning.
TEST(CopyWalk, MachineUsagesRefusedOrCounted) {
    Walk refused({"01 R.", "05 A PIC X.", "05 F USAGE COMP-2."});
    refused.walker.MachineItemsAsText = false;
    EXPECT_THROW(refused.Run(), CopyLoadStopped);
    EXPECT_EQ(refused.window.ops.messages, std::vector<std::string>{Sjis("COMP-2 はサポートされていません")});

    Walk read({"01 R.", "05 A PIC X.", "05 F USAGE COMP-2.", "05 P POINTER."});
    read.Run();
    EXPECT_EQ(read.walker.MachineItemCount(), 2);
    EXPECT_EQ(read.walker.MachineItemsText(),
              Sjis("POINTER、INDEX、COMP-1、COMP-2 などの項目 2 個を、その大きさの文字項目として読みました"));
    EXPECT_TRUE(read.window.ops.messages.empty());
}

// Numbers that do not convert end the walk with the conversion error naming the text.
TEST(CopyWalk, NumbersThatDoNotConvert) {
    struct Case {
        std::vector<std::string> statements;
        const char* error;
    } cases[] = {
        {{"5 A PIC X."}, "'5 ' is not a valid integer value"},
        {{"FILLER PIC X."}, "'FI' is not a valid integer value"},
        {{"05 G OCCURS N TIMES.", "10 F PIC X."}, "'N' is not a valid integer value"},
        {{"05 F PIC X OCCURS TWO."}, "'TWO' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        Walk walk(c.statements);
        EXPECT_EQ(test::ExpectedError<ConvertError>([&] { walk.Run(); }), c.error) << c.statements[0];
    }
}

// The walk reads statements as the reader lists them: indented, with inner blanks and Shift_JIS names.
TEST(CopyWalk, IndentedStatementsWithKanjiNames) {
    std::string order = Sjis("受注");
    std::string name = Sjis("顧客名");
    Walk walk({"01  " + order + ".", "        05  " + name + "    PIC N(10).", "        05  AMT PIC S9(7)."});
    walk.Run();
    EXPECT_EQ(walk.walker.LayoutList, "N10,S7,");
    EXPECT_EQ(walk.walker.WalkRows[1], order + ",,");
    EXPECT_EQ(walk.walker.WalkRows[5], name + ",AMT,");
}

}  // namespace
}  // namespace mirotaba
