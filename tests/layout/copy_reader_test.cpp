// Reading COPY-clause files: statements in the listing pane, the header rows, the layout pane,
// the caption, and how each kind of failure leaves them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/strutil.h"
#include "layout/copy_clause.h"
#include "support/expected_error.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::FakeWindow;
using test::TempDir;

const std::string kDataDir = test::FixturePath("copy/");

std::string Blanks(size_t n) {
    return std::string(n, ' ');
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A window, settings and header rows as they stand before a load: an older layout in the
// layout pane and older header rows, so that a test sees what the load changes.
struct Loader {
    FakeWindow window;
    Settings settings;
    HeaderRowsState headers;
    std::vector<std::string> oldLayout{"X9", "9"};

    Loader() {
        for (const std::string& line : oldLayout) window.model.Memo1.Add(line);
        window.model.Memo1.SetModified(false);
        window.model.Memo2.Add("old listing");
        headers.HeaderRows[1] = "OLD,";
        headers.HeaderRowCount = 7;
    }
    bool Load(const std::string& path) { return LoadCopyClause(window.model, settings, headers, path); }
    std::vector<std::string> Listing() const { return window.model.Memo2.Lines(); }
    std::vector<std::string> Layout() const { return window.model.Memo1.Lines(); }
    std::vector<std::string> Rows() const { return {headers.HeaderRows.begin(), headers.HeaderRows.end()}; }
    void ExpectHeadersUntouched() const {
        EXPECT_EQ(headers.HeaderRows[1], "OLD,");
        EXPECT_EQ(headers.HeaderRowCount, 7);
    }
};

TEST(CopyReader, OrderRecordWithSequenceArea) {
    Loader t;
    const std::string path = kDataDir + "order_seq.cpy";
    ASSERT_TRUE(t.Load(path));

    const std::vector<std::string> statements = {
        "01  ORDER-REC.",
        Blanks(8) + "05  ORDER-NO        PIC X(6).",
        Blanks(8) + "05  ITEM            OCCURS 2 TIMES.",
        Blanks(18) + "10  ITEM-CODE   PIC X(4).",
        Blanks(18) + "10  QTY         PIC S9(3)V9(2)" + Blanks(29) + "COMP-3.",
        Blanks(8) + "05  MEMO            PIC N(5) OCCURS 2.",
    };
    std::vector<std::string> rows(kHeaderLevels);
    rows[0] = ",,,,,,";
    rows[1] = "ORDER-REC,,,,,,,";
    rows[2] = rows[3] = rows[4] = ",,,,,,";
    rows[5] = "ORDER-NO,ITEM(1),,ITEM(2),,MEMO(1),MEMO(2),";
    for (int i = 6; i <= 9; ++i) rows[static_cast<size_t>(i)] = ",,,,,";
    rows[10] = ",ITEM-CODE,QTY,ITEM-CODE,QTY,,,";
    for (int i = 11; i <= 20; ++i) rows[static_cast<size_t>(i)] = ",,,,,,,";
    const std::string list = "X6,X4,S3.2C3,X4,S3.2C3,N5,N5,";

    EXPECT_EQ(t.Listing(), Concat(Concat(statements, rows), {list}));
    EXPECT_EQ(t.Rows(), rows);
    EXPECT_EQ(t.headers.HeaderRowCount, 10);
    EXPECT_EQ(t.Layout(), (std::vector<std::string>{"X6", "X4", "S3.2C3", "X4", "S3.2C3", "N5", "N5", ""}));
    EXPECT_EQ(t.window.model.Caption(), "Mirotaba  - order_seq.cpy");
    EXPECT_EQ(t.settings.CurrentDir, kDataDir);
    EXPECT_FALSE(t.window.model.Memo2.Modified());
    EXPECT_TRUE(t.window.model.Memo1.Modified());  // a new, unsaved layout
    EXPECT_TRUE(t.window.ops.messages.empty());
}

// ---------------------------------------------------------------------------------------------
// Files as bytes, what they list and how the load ends.

struct Selection {
    int start;
    int length;
};

struct LoadCase {
    const char* name;
    std::string text;
    bool commentAfterSemicolon;
    std::vector<std::string> statements;  // the listed statements (before the rows)
    std::vector<const char*> messages;    // UTF-8
    bool completed;
    const char* list = "";  // for a completed load
    int headerRowCount = 0;
    std::optional<Selection> selection = std::nullopt;
    std::vector<std::string> rows = std::vector<std::string>(kHeaderLevels);  // for a completed load
};

// 21 header rows: the rows given from level 0 on, then an empty cell on every deeper level.
std::vector<std::string> RowsThenEmptyCells(std::vector<std::string> rows) {
    rows.resize(kHeaderLevels, ",");
    return rows;
}
// One field A at level 5, alone or under the group R at level 1.
const std::vector<std::string> kRowsA = RowsThenEmptyCells({"", "", "", "", "", "A,"});
const std::vector<std::string> kRowsRA = RowsThenEmptyCells({"", "R,", "", "", "", "A,"});
// A level 77 item W beside the record R with its field A, and a field W at level 21 (22 rows).
std::vector<std::string> RowsOf(size_t count, std::vector<std::string> rows, const std::string& deeper) {
    rows.resize(count, deeper);
    return rows;
}
const std::vector<std::string> kRowsRAW = RowsOf(kHeaderLevels, {",", "R,W,", ",", ",", ",", "A,,"}, ",,");
const std::vector<std::string> kRowsR21W =
    RowsOf(22, {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "W,"}, "");

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class Loads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(Loads, ListAndEnd) {
    const LoadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("rec.cpy");
    test::WriteFile(path, c.text);
    Loader t;
    t.settings.CommentAfterSemicolon = c.commentAfterSemicolon;

    EXPECT_EQ(t.Load(path), c.completed);

    std::vector<std::string> messages;
    for (const char* m : c.messages) messages.push_back(Sjis(m));
    EXPECT_EQ(t.window.ops.messages, messages);
    EXPECT_FALSE(t.window.model.Memo2.Modified());
    EXPECT_EQ(t.settings.CurrentDir, dir.Path());
    if (c.completed) {
        EXPECT_EQ(t.Rows(), c.rows);
        EXPECT_EQ(t.Listing(), Concat(Concat(c.statements, c.rows), {c.list}));
        EXPECT_EQ(t.headers.HeaderRowCount, c.headerRowCount);
        EXPECT_EQ(t.window.model.Caption(), "Mirotaba  - rec.cpy");
    } else {
        EXPECT_EQ(t.Listing(), c.statements);
        EXPECT_EQ(t.Layout(), t.oldLayout);
        EXPECT_FALSE(t.window.model.Memo1.Modified());
        t.ExpectHeadersUntouched();
    }
    if (c.selection) {
        ASSERT_EQ(t.window.ops.selections.size(), 1u);
        EXPECT_EQ(t.window.ops.selections[0].pane, PaneId::Listing);
        EXPECT_EQ(t.window.ops.selections[0].start, c.selection->start);
        EXPECT_EQ(t.window.ops.selections[0].length, c.selection->length);
    } else {
        EXPECT_TRUE(t.window.ops.selections.empty());
    }
}

const char* const kNoPeriod = "Copy句ファイルの最後にピリオドがありません";

INSTANTIATE_TEST_SUITE_P(
    CopyReader, Loads,
    ::testing::Values(LoadCase{"FreeFormat",
                               "* RECORD\r\n01 R.\r\n   05 A PIC X(2).\r\n",
                               false,
                               {"01 R.", Blanks(8) + "05 A PIC X(2)."},
                               {},
                               true,
                               "X2,",
                               5,
                               std::nullopt,
                               kRowsRA},
                      // Empty lines do not decide the format, and a comment needs no blank.
                      LoadCase{"EmptyLineKeepsSequenceArea",
                               "000100 01 R.\r\n\r\n000200     05 A PIC X.\r\n",
                               false,
                               {"01 R.", Blanks(8) + "05 A PIC X."},
                               {},
                               true,
                               "X1,",
                               5,
                               std::nullopt,
                               kRowsRA},
                      LoadCase{"CommentInIndicatorColumn",
                               "000100 01 R.\r\n000150*NOTE\r\n000200     05 A PIC X.\r\n",
                               false,
                               {"01 R.", Blanks(8) + "05 A PIC X."},
                               {},
                               true,
                               "X1,",
                               5,
                               std::nullopt,
                               kRowsRA},
                      // A line that breaks the sequence area makes the whole file free text: the sequence
                      // numbers stay, and their "00" reads as level 0, which ends the walk at once.
                      LoadCase{"SequenceAreaBrokenByEarlyBlank",
                               "000100 01 R.\r\n00200 05 A PIC X.\r\n",
                               false,
                               {"000100 01 R.", "00200 05 A PIC X."},
                               {},
                               true,
                               "",
                               0},
                      // Continuation lines join behind four blanks and keep their own leading blanks; an
                      // empty line belongs to the statement that follows it.
                      LoadCase{"ContinuationLines",
                               "01 R.\r\n\r\n05 A\r\n  PIC X(2)\r\n  VALUE SPACE.\r\n",
                               false,
                               {"01 R.", Blanks(8) + "05 A      PIC X(2)      VALUE SPACE."},
                               {},
                               true,
                               "X2,",
                               5,
                               std::nullopt,
                               kRowsRA},
                      LoadCase{"PeriodOnSixthLine",
                               "05 A\r\nPIC\r\nX(2)\r\nVALUE\r\nIS\r\nSPACE.\r\n",
                               false,
                               {Blanks(8) + "05 A    PIC    X(2)    VALUE    IS    SPACE."},
                               {},
                               true,
                               "X2,",
                               5,
                               std::nullopt,
                               kRowsA},
                      // No line limit; empty lines are skipped.
                      LoadCase{"PeriodOnSeventhLine",
                               "05 A\r\n\r\n\r\n\r\n\r\n\r\nPIC\r\nX\r\nVALUE\r\nSPACE\r\n.\r\n",
                               false,
                               {Blanks(8) + "05 A    PIC    X    VALUE    SPACE    ."},
                               {},
                               true,
                               "X1,",
                               5,
                               std::nullopt,
                               kRowsA},
                      LoadCase{"NoPeriodAtEnd",
                               "05 A PIC X.\r\n05 B PIC X\r\n",
                               false,
                               {Blanks(8) + "05 A PIC X.", Blanks(8) + "05 B PIC X"},
                               {kNoPeriod},
                               false},
                      LoadCase{"SemicolonStartsComment",
                               "05 A PIC X(3). ; NOTE\r\n",
                               true,
                               {Blanks(8) + "05 A PIC X(3)."},
                               {},
                               true,
                               "X3,",
                               5,
                               std::nullopt,
                               kRowsA},
                      // Without the setting the note stays in the statement, behind its period.
                      LoadCase{"SemicolonKept",
                               "05 A PIC X(3). ; NOTE\r\n",
                               false,
                               {Blanks(8) + "05 A PIC X(3). ; NOTE"},
                               {},
                               true,
                               "X3,",
                               5,
                               std::nullopt,
                               kRowsA},
                      // A second statement on a line that never finds its period.
                      LoadCase{"SecondStatementWithoutPeriod",
                               "05 A PIC X. 05 B PIC X\r\n",
                               false,
                               {Blanks(8) + "05 A PIC X.", Blanks(8) + "05 B PIC X"},
                               {kNoPeriod},
                               false},
                      // Continuation lines get the comment test and the semicolon cut as well.
                      LoadCase{"CommentsInsideStatement",
                               "05 A ; FIRST.\r\n* NOTE.\r\n  PIC X(3). ; LAST\r\n",
                               true,
                               {Blanks(8) + "05 A      PIC X(3)."},
                               {},
                               true,
                               "X3,",
                               5,
                               std::nullopt,
                               kRowsA},
                      LoadCase{"CtrlZEndsFile",
                               "05 A PIC X.\r\n\x1A"
                               "05 B PIC X.\r\n",
                               false,
                               {Blanks(8) + "05 A PIC X."},
                               {},
                               true,
                               "X1,",
                               5,
                               std::nullopt,
                               kRowsA},
                      LoadCase{"ConditionAndRenamesListed",
                               "05 A PIC X.\r\n88 A-ON VALUE 'Y'.\r\n66 B RENAMES A.\r\n",
                               false,
                               {Blanks(8) + "05 A PIC X.", Blanks(32) + "88 A-ON VALUE 'Y'.",
                                Blanks(32) + "66 B RENAMES A."},
                               {},
                               true,
                               "X1,",
                               5,
                               std::nullopt,
                               kRowsA},
                      LoadCase{"EmptyFile", "", false, {}, {}, true, "", 0},
                      LoadCase{"Redefines",
                               "01 R.\r\n05 A PIC X.\r\n05 B REDEFINES A PIC 9.\r\n05 C PIC X.\r\n",
                               false,
                               {"01 R.", Blanks(8) + "05 A PIC X.", Blanks(8) + "05 B REDEFINES A PIC 9."},
                               {"REDEFINES はサポートされていません"},
                               false,
                               "",
                               0,
                               Selection{28, 33}},
                      LoadCase{"Copy",
                               "01 R.\r\n05 A COPY B.\r\n",
                               false,
                               {"01 R.", Blanks(8) + "05 A COPY B."},
                               {"COPY はサポートされていません"},
                               false,
                               "",
                               0,
                               Selection{7, 22}},
                      LoadCase{"Include",
                               "01 R INCLUDE B.\r\n",
                               false,
                               {"01 R INCLUDE B."},
                               {"INCLUDE はサポートされていません"},
                               false,
                               "",
                               0,
                               Selection{0, 17}},
                      // A level 77 item stands beside the records, on the row of level 1.
                      LoadCase{"Level77",
                               "01 R.\r\n05 A PIC X.\r\n77 W PIC X.\r\n",
                               false,
                               {"01 R.", Blanks(8) + "05 A PIC X.", Blanks(32) + "77 W PIC X."},
                               {},
                               true,
                               "X1,X1,",
                               5,
                               std::nullopt,
                               kRowsRAW},
                      LoadCase{"Level21",
                               "21 W PIC X.\r\n",
                               false,
                               {Blanks(32) + "21 W PIC X."},
                               {},
                               true,
                               "X1,",
                               21,
                               std::nullopt,
                               kRowsR21W},
                      LoadCase{"Level50",
                               "01 R.\r\n50 W PIC X.\r\n",
                               false,
                               {"01 R.", Blanks(32) + "50 W PIC X."},
                               {"レベル 50 はサポートされていません (2行目)"},
                               false,
                               "",
                               0,
                               Selection{7, 45}}),
    [](const auto& info) { return std::string(info.param.name); });

// A load that the walk ends after its message: the statements stay listed, the caption names
// the file, and the layout and the header rows are those from before the load.
TEST(CopyReader, WalkMessagesLeaveLayoutAndRows) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"01 R.\r\n05 A PIC X.\r\n05 B PIC X PIC 9.\r\n", "1行に\"PIC\"が2回あります"},
        {"01 R.\r\n05 A PIC 9(4) COMP SYNC.\r\n", "SYNC はサポートされていません (2行目)"},
        {"01 R.\r\n05 A OCCURS 0.\r\n10 B PIC X.\r\n", "OCCURS 0 はサポートされていません (2行目)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        test::WriteFile(dir.File("rec.cpy"), c.text);
        Loader t;
        EXPECT_FALSE(t.Load(dir.File("rec.cpy")));
        EXPECT_EQ(t.window.ops.messages, std::vector<std::string>{Sjis(c.message)});
        EXPECT_EQ(t.Listing().size(), static_cast<size_t>(std::count(c.text, c.text + strlen(c.text), '\n')));
        EXPECT_EQ(t.window.model.Caption(), "Mirotaba  - rec.cpy");
        EXPECT_EQ(t.Layout(), t.oldLayout);
        t.ExpectHeadersUntouched();
        EXPECT_FALSE(t.window.model.Memo2.Modified());
    }
}

// Errors that escape the load: the caller shows them in the error box.
TEST(CopyReader, ErrorsPassOn) {
    TempDir dir;
    {
        SCOPED_TRACE("missing file");
        Loader t;
        t.window.model.Memo2.SetModified(true);
        EXPECT_THROW(t.Load(dir.File("none.cpy")), FileError);
        EXPECT_EQ(t.settings.CurrentDir, dir.Path());
        EXPECT_EQ(t.Listing(), std::vector<std::string>{"old listing"});
        EXPECT_TRUE(t.window.model.Memo2.Modified());
        t.ExpectHeadersUntouched();
    }
    {
        SCOPED_TRACE("level that does not convert");
        test::WriteFile(dir.File("bad.cpy"), "01 R.\r\n5 A PIC X.\r\n");
        Loader t;
        EXPECT_EQ(test::ExpectedError<ConvertError>([&] { t.Load(dir.File("bad.cpy")); }),
                  "'5 ' is not a valid integer value");
        EXPECT_EQ(t.Listing(), std::vector<std::string>{"01 R."});
        EXPECT_FALSE(t.window.model.Memo2.Modified());
        t.ExpectHeadersUntouched();
    }
    {
        SCOPED_TRACE("count that does not convert, met by the walk");
        test::WriteFile(dir.File("occurs.cpy"), "05 A PIC X OCCURS TWO.\r\n");
        Loader t;
        EXPECT_THROW(t.Load(dir.File("occurs.cpy")), ConvertError);
        EXPECT_EQ(t.window.model.Caption(), "Mirotaba  - occurs.cpy");
        EXPECT_EQ(t.headers.HeaderRows[1], "");
        EXPECT_EQ(t.Layout(), t.oldLayout);
        EXPECT_FALSE(t.window.model.Memo2.Modified());
    }
}

// Nothing is cut: a statement line beyond 30,000 bytes and a layout list beyond 30,000 bytes
// come through whole.
TEST(CopyReader, LongLinesAndListsStayWhole) {
    TempDir dir;
    const std::string literal(40000, 'A');
    std::string text = "05 LONG PIC X(40000) VALUE '" + literal + "'.\r\n";
    const int items = 2800;
    for (int i = 0; i < items; ++i) text += "05 F PIC X(123456789).\r\n";
    test::WriteFile(dir.File("long.cpy"), text);
    Loader t;
    ASSERT_TRUE(t.Load(dir.File("long.cpy")));
    EXPECT_EQ(t.Listing()[0], Blanks(8) + "05 LONG PIC X(40000) VALUE '" + literal + "'.");
    std::vector<std::string> layout{"X40000"};
    layout.insert(layout.end(), items, "X123456789");
    layout.push_back("");
    EXPECT_EQ(t.Layout(), layout);
}

// The sample in examples/: Japanese data names, a continued statement, OCCURS on a group and
// on an item, COMP-3 amounts and a condition name.
TEST(CopyReader, SampleOrderRecord) {
    Loader t;
    ASSERT_TRUE(t.Load(std::string(MIROTABA_SOURCE_DIR) + "/examples/orders.txt"));
    EXPECT_TRUE(t.window.ops.messages.empty());
    EXPECT_EQ(t.Listing()[14], Blanks(32) + Sjis("88  取消済み        VALUE '9'."));
    EXPECT_EQ(t.Listing().back(), "X8,8,X6,N10,X6,S5,S7.2C3,X6,S5,S7.2C3,X6,S5,S7.2C3,S9.2C3,S7,N5,N5,X1,");
    EXPECT_EQ(t.headers.HeaderRowCount, 10);
    EXPECT_EQ(t.headers.HeaderRows[1], Sjis("受注レコード,") + std::string(17, ','));
    EXPECT_EQ(t.headers.HeaderRows[5], Sjis("受注番号,受注日,顧客,,明細(1),,,明細(2),,,明細(3),,,"
                                            "合計金額,値引額,備考(1),備考(2),状態区分,"));
    EXPECT_EQ(
        t.headers.HeaderRows[10],
        Sjis(",,顧客コード,顧客名,商品コード,数量,単価,商品コード,数量,単価,商品コード,数量,単価,,,,,,"));
    EXPECT_EQ(t.Layout().size(), 19u);
}

// Copybooks in the styles people write them (tests/data/copy; cobc_judge.py checks the same
// files against GnuCOBOL): the layout each gives and its number of header rows.
TEST(CopyReader, CopybooksInEveryStyle) {
    const std::string region = "X2," + std::string("S5C3,S7.2,S5C3,S7.2,S5C3,S7.2,");
    std::string items;
    for (int i = 0; i < 10; ++i) items += "X4,";
    std::string keyed;
    for (int i = 0; i < 5; ++i) keyed += "X3,S5.2,";
    const struct {
        const char* file;
        std::string list;
        int headerRowCount;
    } cases[] = {
        {"lf_seq_ident.cpy", "6,X20,S7.2C3,X12,", 5},
        {"crlf_blank_seq.cpy", "3,S5.2C3,S3C3,S3C3,S3C3,X1,X1,X1,X1,X2,", 5},
        {"free_edited.cpy", "6,X9,X9,X10,X12,X8,X11,X5,", 5},
        {"nested_occurs.cpy", region + region + "2," + items, 15},
        {"levels_88.cpy", "X2,X3,4,N4,5,", 49},
        {"continued.cpy", "X70,X4,X3,X1,", 5},
        {"tabs.cpy", "X4,S5.2C3,X2,5,", 5},
        {"seq_in_ident_area.cpy", "S4C," + keyed + "X1,X8,9C5,", 10},
        {"free_two_on_a_line.cpy", "X3,3,S3.2C3,", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Loader t;
        ASSERT_TRUE(t.Load(kDataDir + c.file));
        EXPECT_TRUE(t.window.ops.messages.empty());
        EXPECT_EQ(t.Listing().back(), c.list);
        EXPECT_EQ(t.headers.HeaderRowCount, c.headerRowCount);
        EXPECT_EQ(t.headers.HeaderRows.size(), static_cast<size_t>(std::max(kHeaderLevels, c.headerRowCount + 1)));
    }
}

TEST(CopyReader, DeepLevelsGetTheirRows) {
    Loader t;
    ASSERT_TRUE(t.Load(kDataDir + "levels_88.cpy"));
    EXPECT_EQ(t.headers.HeaderRows[1], "STATUS-REC,,,,WORK-COUNT,");
    EXPECT_EQ(t.headers.HeaderRows[5], "STATUS-CODE,DTL,,,,");
    EXPECT_EQ(t.headers.HeaderRows[25], ",DTL-A,,DTL-B,,");
    EXPECT_EQ(t.headers.HeaderRows[30], ",DA-1,DA-G,,,");
    EXPECT_EQ(t.headers.HeaderRows[49], ",,DA-2,,,");
    // The listing shows the 50 rows between the 11 statements and the list.
    EXPECT_EQ(t.Listing().size(), 11u + 50u + 1u);
}

// Card images lose columns 73 to 80; a file whose statements run on into them keeps them.
TEST(CopyReader, IdentificationAreaOrStatementText) {
    const std::string line2 = "000200     05 A PIC X(3).";
    const std::string pad(72 - line2.size(), ' ');
    const std::string line3 = "000200     05 A PIC S9(5) VALUE 1";
    const std::string pad3(72 - line3.size(), ' ');
    const struct {
        std::string text;
        std::string statement;
        const char* list;
    } cases[] = {
        {"000100 01 R." + std::string(60, ' ') + "RECORD01\n" + line2 + pad + "RECORD01\n",
         Blanks(8) + "05 A PIC X(3).", "X3,"},
        {"000100 01 R." + std::string(60, ' ') + "00000100\n" + line2 + pad + "00000200\n",
         Blanks(8) + "05 A PIC X(3).", "X3,"},
        {"000100 01 R.\n" + line3 + pad3 + "COMP-3.\n", Blanks(8) + "05 A PIC S9(5) VALUE 1" + pad3 + "COMP-3.",
         "S5C3,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        test::WriteFile(dir.File("rec.cpy"), c.text);
        Loader t;
        ASSERT_TRUE(t.Load(dir.File("rec.cpy")));
        EXPECT_EQ(t.Listing()[1], c.statement);
        EXPECT_EQ(t.Listing().back(), c.list);
    }
}

// A continued literal with a period in it, and a continued word, as one statement each.
TEST(CopyReader, ContinuationLines) {
    Loader t;
    ASSERT_TRUE(t.Load(kDataDir + "continued.cpy"));
    const std::vector<std::string> listing = t.Listing();
    EXPECT_EQ(listing[1], Blanks(8) + "05  MSG-TEXT    PIC X(70) VALUE \"LITERAL, CONTINUED. IT" +
                              Blanks(6) + " GOES ON HERE.\".");
    EXPECT_EQ(listing[3], Blanks(8) + "05  MSG-LONG-NAME              PIC X(3).");
    EXPECT_EQ(t.headers.HeaderRows[5], "MSG-TEXT,MSG-CODE,MSG-LONG-NAME,MSG-FLAG,");
}

// REDEFINES and COPY inside a COPY clause: refused as before unless their setting is on. Then
// each redefining item goes with its subordinates (a redefining record as well), and a COPY
// statement reads the named file from the same folder, with its REPLACING applied.
TEST(CopyReader, SettingsThatReadMore) {
    const struct {
        const char* file;
        bool Settings::*setting;
        const char* refused;
        const char* list;
        std::vector<std::pair<size_t, const char*>> rows;
        int headerRowCount;
    } cases[] = {
        {"redefines.cpy",
         &Settings::RedefinesFirst,
         "REDEFINES はサポートされていません",
         "X1,X10,X5,",
         {{1, "PAY-REC,,,"}, {5, "PAY-TYPE,PAY-DATA,PAY-NOTE,"}},
         5},  // the items passed over add no row
        {"nested_copy.cpy",
         &Settings::ResolveNestedCopy,
         "COPY はサポートされていません",
         "8,X15,7,X15,7,S9.2C3,",
         {{5, "INV-NO,BILL-PARTY,,SHIP-PARTY,,INV-TOTAL,"}, {10, ",BILL-NAME,BILL-ZIP,SHIP-NAME,SHIP-ZIP,,"}},
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Loader refused;
        EXPECT_FALSE(refused.Load(kDataDir + c.file));
        EXPECT_EQ(refused.window.ops.messages, std::vector<std::string>{Sjis(c.refused)});

        Loader t;
        t.settings.*c.setting = true;
        ASSERT_TRUE(t.Load(kDataDir + c.file));
        EXPECT_TRUE(t.window.ops.messages.empty());
        EXPECT_EQ(t.Listing().back(), c.list);
        for (const auto& [level, row] : c.rows) EXPECT_EQ(t.headers.HeaderRows[level], row);
        EXPECT_EQ(t.headers.HeaderRowCount, c.headerRowCount);
    }
}

// A COPY that cannot be followed ends the load with a message naming it and its line.
TEST(CopyReader, NestedCopyFailures) {
    const struct {
        const char* main;
        const char* other;
        const char* message;
    } failures[] = {
        {"01 R.\n05 A PIC X.\n  COPY NONE.\n", "", "COPY NONE のファイルがありません (3行目)"},
        {"01 R.\n  COPY PART.\n", "05 A PIC X.\nCOPY PART.\n", "COPY PART は入れ子が深すぎるか循環しています (PART.cpy 2行目)"},
        {"01 R.\n  COPY PART REPLACING A.\n", "05 A PIC X.\n", "A はサポートされていません (2行目)"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.main);
        TempDir dir;
        test::WriteFile(dir.File("rec.cpy"), f.main);
        test::WriteFile(dir.File("PART.cpy"), f.other);
        Loader t;
        t.settings.ResolveNestedCopy = true;
        EXPECT_FALSE(t.Load(dir.File("rec.cpy")));
        EXPECT_EQ(t.window.ops.messages, std::vector<std::string>{Sjis(f.message)});
        EXPECT_EQ(t.Layout(), t.oldLayout);
        t.ExpectHeadersUntouched();
    }
}

// REPLACING replaces whole words; pseudo-text such as :P: also inside a name.
TEST(CopyReader, NestedCopyReplacesWholeWords) {
    TempDir dir;
    test::WriteFile(dir.File("rec.cpy"), "01 R.\n COPY PART REPLACING A BY Z ==:P:== BY ==CUST==.\n");
    test::WriteFile(dir.File("PART.cpy"), "05 A PIC X.\n05 DATA-A PIC 9.\n05 :P:-NO PIC 9.\n");
    Loader t;
    t.settings.ResolveNestedCopy = true;
    ASSERT_TRUE(t.Load(dir.File("rec.cpy")));
    EXPECT_EQ(t.headers.HeaderRows[5], "Z,DATA-A,CUST-NO,");
}

// A literal is one word: REPLACING leaves "CustKey" in quotes alone (it once became
// CustAddress." and the load failed). A name in capitals finds a file named in small letters.
TEST(CopyReader, NestedCopyLeavesLiteralsAndIgnoresCase) {
    TempDir dir;
    test::WriteFile(dir.File("rec.cpy"), "01 R.\n COPY CUSTFLDS REPLACING ==CustKey== BY ==CustAddress==.\n");
    test::WriteFile(dir.File("custflds.cpy"),
                    "05 CustKey PIC X(10) VALUE \"CustKey\".\n05 CustKey-2 PIC X VALUE 'it''s CustKey'.\n");
    Loader t;
    t.settings.ResolveNestedCopy = true;
    ASSERT_TRUE(t.Load(dir.File("rec.cpy")));
    EXPECT_TRUE(t.window.ops.messages.empty());
    EXPECT_EQ(t.Listing()[1], Blanks(8) + "05 CustAddress PIC X(10) VALUE \"CustKey\".");
    EXPECT_EQ(t.headers.HeaderRows[5], "CustAddress,CustKey-2,");
}

// However many files each file copies, the whole expansion opens at most 1,000 files.
TEST(CopyReader, NestedCopyFanOutIsBounded) {
    TempDir dir;
    test::WriteFile(dir.File("rec.cpy"), "01 R.\n COPY P1.\n");
    for (int i = 1; i <= 9; ++i) {
        std::string text = "05 F" + std::to_string(i) + " PIC X.\n";
        for (int k = 0; k < 4; ++k) text += " COPY P" + std::to_string(i + 1) + ".\n";
        test::WriteFile(dir.File("P" + std::to_string(i) + ".cpy"), text);
    }
    test::WriteFile(dir.File("P10.cpy"), "05 LAST PIC X.\n");
    Loader t;
    t.settings.ResolveNestedCopy = true;
    EXPECT_FALSE(t.Load(dir.File("rec.cpy")));
    ASSERT_EQ(t.window.ops.messages.size(), 1u);
    EXPECT_NE(t.window.ops.messages[0].find(Sjis("で読み込むファイルが多すぎます（1000 を超えています）")),
              std::string::npos);
    t.ExpectHeadersUntouched();
}

// Entries that describe no record field before the records: a file description (FD, SD) up to
// its period, and a DB2 table declaration up to END-EXEC.
TEST(CopyReader, FileAndTableDeclarationsSkipped) {
    TempDir dir;
    test::WriteFile(dir.File("fd.cpy"),
                    "       FD  CUSTOMER-FILE\n           RECORDING MODE F\n           LABEL RECORDS ARE STANDARD.\n"
                    "       01  CUST-REC.\n           05  CUST-ID PIC X(5).\n"
                    "           EXEC SQL DECLARE T TABLE\n           ( A DECIMAL(5, 2) NOT NULL,\n"
                    "             B CHAR(3). ) END-EXEC.\n"
                    "       01  DCLT.\n           10 A PIC S9(3)V99 COMP-3.\n           10 B PIC X(3).\n");
    Loader t;
    ASSERT_TRUE(t.Load(dir.File("fd.cpy")));
    EXPECT_TRUE(t.window.ops.messages.empty());
    EXPECT_EQ(t.Layout(), (std::vector<std::string>{"X5", "S3.2C3", "X3", ""}));
    EXPECT_EQ(t.Listing()[0], "01  CUST-REC.");
}

// A copybook in UTF-8 (valid UTF-8 beyond ASCII, or a byte order mark) gives Shift_JIS names;
// Shift_JIS bytes are read as they are.
TEST(CopyReader, Utf8CopybookGivesShiftJisNames) {
    TempDir dir;
    const std::string utf8 = "01 受注.\n05 顧客名 PIC N(10).\n05 AMT PIC S9(5).\n";
    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, Sjis(utf8)}) {
        test::WriteFile(dir.File("u.cpy"), bytes);
        Loader t;
        ASSERT_TRUE(t.Load(dir.File("u.cpy")));
        EXPECT_EQ(t.headers.HeaderRows[1], Sjis("受注,,"));
        EXPECT_EQ(t.headers.HeaderRows[5], Sjis("顧客名,AMT,"));
    }
}

// A file that is plainly no COPY clause is refused at once, naming the line; a missing period
// is named as such, at its statement's line; items of usages that hold no data are read as text
// with one warning.
TEST(CopyReader, MessagesThatNameTheCause) {
    const struct {
        std::string text;
        const char* message;
        bool completed;
    } cases[] = {
        {"0000012345ABCDEF\r\n0000012346ABCDEG\r\n", "d.cpy は Copy句ファイルではありません (1行目)", false},
        {"       01 R.\n" + std::string(3, '\0') + "\n", "d.cpy は Copy句ファイルではありません (2行目)", false},
        {"      * RECORD\n       01 R\n           05 A PIC X.\n", "05 の前にピリオドがありません (2行目)", false},
        {"01 R.\n05 A PIC X.\n05 P USAGE POINTER.\n05 F COMP-1.\n",
         "POINTER、INDEX、COMP-1、COMP-2 などの項目 2 個を、その大きさの文字項目として読みました（最初の項目 (3行目)）",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        test::WriteFile(dir.File("d.cpy"), c.text);
        Loader t;
        EXPECT_EQ(t.Load(dir.File("d.cpy")), c.completed);
        EXPECT_EQ(t.window.ops.messages, std::vector<std::string>{Sjis(c.message)});
        if (!c.completed) t.ExpectHeadersUntouched();
    }
    // The refusal stays available as a setting.
    TempDir dir;
    test::WriteFile(dir.File("d.cpy"), "01 R.\n05 P USAGE POINTER.\n");
    Loader t;
    t.settings.RefuseMachineUsage = true;
    EXPECT_FALSE(t.Load(dir.File("d.cpy")));
    EXPECT_EQ(t.window.ops.messages, std::vector<std::string>{Sjis("POINTER はサポートされていません (2行目)")});
}

// COPY clauses nest ten deep; an eleventh level is refused.
TEST(CopyReader, NestedCopyDepth) {
    for (int depth : {10, 11}) {
        SCOPED_TRACE(depth);
        TempDir dir;
        test::WriteFile(dir.File("rec.cpy"), "01 R.\n COPY P1.\n");
        for (int i = 1; i <= depth; ++i) {
            std::string text = "05 F" + std::to_string(i) + " PIC X.\n";
            if (i < depth) text += " COPY P" + std::to_string(i + 1) + ".\n";
            test::WriteFile(dir.File("P" + std::to_string(i) + ".cpy"), text);
        }
        Loader t;
        t.settings.ResolveNestedCopy = true;
        if (depth == 10) {
            ASSERT_TRUE(t.Load(dir.File("rec.cpy")));
            EXPECT_EQ(t.Listing().back(), "X1,X1,X1,X1,X1,X1,X1,X1,X1,X1,");
        } else {
            EXPECT_FALSE(t.Load(dir.File("rec.cpy")));
            EXPECT_EQ(t.window.ops.messages,
                      std::vector<std::string>{Sjis("COPY P11 は入れ子が深すぎるか循環しています (P10.cpy 2行目)")});
        }
    }
}

TEST(CopyReader, EmptyFileGivesEmptyLayout) {
    TempDir dir;
    test::WriteFile(dir.File("empty.cpy"), "");
    Loader t;
    ASSERT_TRUE(t.Load(dir.File("empty.cpy")));
    EXPECT_EQ(t.Rows(), std::vector<std::string>(kHeaderLevels));
    EXPECT_EQ(t.headers.HeaderRowCount, 0);
    EXPECT_EQ(t.Layout(), std::vector<std::string>{""});
}

TEST(CopyReader, SecondLoadSetsItsOwnRowCount) {
    TempDir dir;
    test::WriteFile(dir.File("deep.cpy"), "01 R.\r\n05 G.\r\n10 A PIC X.\r\n");
    test::WriteFile(dir.File("flat.cpy"), "05 A PIC X.\r\n05 B PIC X.\r\n");
    Loader t;
    ASSERT_TRUE(t.Load(dir.File("deep.cpy")));
    EXPECT_EQ(t.headers.HeaderRowCount, 10);
    ASSERT_TRUE(t.Load(dir.File("flat.cpy")));
    EXPECT_EQ(t.headers.HeaderRowCount, 5);
    EXPECT_EQ(t.headers.HeaderRows[1], ",");
    EXPECT_EQ(t.headers.HeaderRows[5], "A,B,");
    EXPECT_EQ(t.Layout(), (std::vector<std::string>{"X1", "X1", ""}));
}

TEST(CopyReader, IndentByLevel) {
    const struct {
        const char* text;
        size_t blanks;
    } cases[] = {
        {"01 R.", 0},  {"  05 A PIC X.  ", 8}, {"10 B.", 18}, {"16 C.", 30}, {"17 D.", 32},
        {"77 E.", 32}, {"00 F.", 0},           {"-1 G.", 0},  {"+3 H.", 4},
    };
    for (const auto& c : cases) {
        std::string trimmed(Trim(c.text));
        EXPECT_EQ(IndentByLevel(c.text), Blanks(c.blanks) + trimmed) << c.text;
    }
    EXPECT_THROW(IndentByLevel("5 A PIC X."), ConvertError);
    EXPECT_THROW(IndentByLevel("COPY ABC."), ConvertError);
}

TEST(CopyReader, CopyClauseFileName) {
    const struct {
        const char* data;
        const char* ext;
        const char* copy;
    } cases[] = {
        {"/d/ORDERS.txt", ".cpy", "/d/ORDERS.cpy"},
        {"/d/ORDERS.txt", ".txt", "/d/ORDERS.txt"},  // the data file is its own COPY-clause file
        {"/d/ORDERS", ".cpy", "/d/ORDERS.cpy"},
        {"/d.v2/ORDERS", ".cpy", "/d.v2/ORDERS.cpy"},
        {"/d/ORDERS.2024.dat", ".cpy", "/d/ORDERS.2024.cpy"},
        {"/d/ORDERS.txt", "cpy", "/d/ORDERScpy"},
        {"/d/ORDERS.txt", "", "/d/ORDERS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyClauseFileName(c.data, c.ext), c.copy) << c.data << " " << c.ext;
}

}  // namespace
}  // namespace mirotaba
