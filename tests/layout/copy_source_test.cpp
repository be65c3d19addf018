// The source stage of COPY clauses alone: reference format, comment and continuation lines, and
// statements split at their separator periods; then the words and clauses of one statement.

#include "layout/copy_source.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "layout/copy_item.h"

namespace mirotaba {
namespace {

struct SourceCase {
    const char* name;
    std::string bytes;
    SourceFormat format;
    std::vector<std::string> texts;  // the program-text lines
    std::vector<int> numbers;        // their line numbers
    bool commentAfterSemicolon = false;
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

// The texts and the line numbers of program-text lines or statements.
int LineOf(const SourceLine& line) {
    return line.number;
}
int LineOf(const Statement& statement) {
    return statement.line;
}
template <typename T>
void ExpectTextsAndLines(const std::vector<T>& got, const std::vector<std::string>& texts,
                         const std::vector<int>& lines) {
    std::vector<std::string> gotTexts;
    std::vector<int> gotLines;
    for (const T& item : got) {
        gotTexts.push_back(item.text);
        gotLines.push_back(LineOf(item));
    }
    EXPECT_EQ(gotTexts, texts);
    EXPECT_EQ(gotLines, lines);
}

class Sources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(Sources, GiveTheirLines) {
    const SourceCase& c = GetParam();
    CopySource source = ReadCopySource(c.bytes, c.commentAfterSemicolon);
    EXPECT_EQ(source.format, c.format);
    ExpectTextsAndLines(source.lines, c.texts, c.numbers);
}

INSTANTIATE_TEST_SUITE_P(
    CopySource, Sources,
    ::testing::Values(
        SourceCase{"LfLineEnds",
                   "000100 01 R.\n000200     05 A PIC X.\n",
                   SourceFormat::Fixed,
                   {" 01 R.", "     05 A PIC X."},
                   {1, 2}},
        SourceCase{"CrAndCrLfLineEnds",
                   "01 R.\r05 A PIC X.\r\n",
                   SourceFormat::Free,
                   {"01 R.", "05 A PIC X."},
                   {1, 2}},
        // Blank sequence areas: the indicator column decides comments; the blanks stay.
        SourceCase{"BlankSequenceArea",
                   "      * NOTE\r\n       01 R.\r\n      / PAGE\r\n      D    05 DEBUG PIC X.\r\n           "
                   "05 A PIC X.\r\n",
                   SourceFormat::Fixed,
                   {"       01 R.", "           05 A PIC X."},
                   {2, 5}},
        SourceCase{"NumbersAndBlanksMixed",
                   "000100 01 R.\n      *NOTE\n           05 A PIC X.\n",
                   SourceFormat::Fixed,
                   {" 01 R.", "           05 A PIC X."},
                   {1, 3}},
        // Empty and blank lines are skipped and do not decide the format.
        SourceCase{"EmptyLinesSkipped",
                   "\r\n000100 01 R.\r\n   \r\n\r\n000200 05 A PIC X.\r\n\r\n",
                   SourceFormat::Fixed,
                   {" 01 R.", " 05 A PIC X."},
                   {2, 5}},
        // Columns 73 to 80 are dropped when no line is longer than 80 columns.
        SourceCase{"IdentificationArea",
                   "000100 01 R." + std::string(60, ' ') + "RECORD01\r\n",
                   SourceFormat::Fixed,
                   {" 01 R." + std::string(60, ' ')},
                   {1}},
        SourceCase{"LongLinesKeptWhole",
                   "000100 01 R." + std::string(60, ' ') + "RECORD01X\r\n",
                   SourceFormat::Fixed,
                   {" 01 R." + std::string(60, ' ') + "RECORD01X"},
                   {1}},
        // Tabs go to the next multiple of 8 to find the columns; a line that loses none of its text
        // keeps them (they read as blanks), one whose sequence number they follow is expanded.
        SourceCase{"Tabs",
                   "\t01 R.\n\t05\tA PIC X.\n000300\t05 B PIC X.\n",
                   SourceFormat::Fixed,
                   {"\t01 R.", "\t05\tA PIC X.", "  05 B PIC X."},
                   {1, 2, 3}},
        // Free format: "*" or "*>" first is a comment, "*>" elsewhere ends the text.
        SourceCase{"FreeComments",
                   "*> NOTE\n  * NOTE\n01 R. *> RECORD\n05 A PIC X VALUE '*>'.\n",
                   SourceFormat::Free,
                   {"01 R. ", "05 A PIC X VALUE '*>'."},
                   {3, 4}},
        SourceCase{"LevelInSequenceAreaIsFree",
                   "    05 A PIC X.\n    05 B PIC X.\n",
                   SourceFormat::Free,
                   {"    05 A PIC X.", "    05 B PIC X."},
                   {1, 2}},
        // Listing directives describe no data.
        SourceCase{"ListingDirectives",
                   "000100 01 R.\n000200     EJECT\n000300     skip2.\n000400 >>PAGE\n",
                   SourceFormat::Fixed,
                   {" 01 R."},
                   {1}},
        SourceCase{
            "SemicolonComment", "05 A PIC X. ; NOTE\n", SourceFormat::Free, {"05 A PIC X. "}, {1}, true},
        // A continued literal runs to column 72 and on behind the quote of the next line.
        SourceCase{"ContinuedLiteral",
                   "000100 05 A PIC X(80) VALUE 'AB\n000200-    'CD'.\n",
                   SourceFormat::Fixed,
                   {" 05 A PIC X(80) VALUE 'AB" + std::string(72 - 6 - 25, ' ') + "CD'."},
                   {1}},
        SourceCase{"ContinuedWord",
                   "000100 05 LONG-NA\n000200-    ME PIC X.\n",
                   SourceFormat::Fixed,
                   {" 05 LONG-NAME PIC X."},
                   {1}},
        SourceCase{"CtrlZEndsFile",
                   "01 R.\n\x1A"
                   "05 A PIC X.\n",
                   SourceFormat::Free,
                   {"01 R."},
                   {1}},
        SourceCase{"Empty", "", SourceFormat::Free, {}, {}},
        // The form of the whole file. Columns 1 to 6 may hold anything: change tags, a word, a
        // letter (the rule of six non-blank bytes or six blanks reads such files as free).
        SourceCase{"ChangeTagsInSequenceArea",
                   "       01 R.\nRTP0       05 A PIC X.\n@RTP1      05 B PIC X.\n15.003     05 C PIC X.\n"
                   "COMM  * NOTE\nX          05 D PIC X.\n",
                   SourceFormat::Fixed,
                   {"       01 R.", "     05 A PIC X.", "     05 B PIC X.", "     05 C PIC X.", "     05 D PIC X."},
                   {1, 2, 3, 4, 6}},
        // Fixed format with the sequence area cut off: the indicator in column 1.
        SourceCase{"IndicatorInColumnOne",
                   "/ PAGE\n* NOTE\n 01 R.\nD    05 DEBUG PIC X.\n       05 A PIC X VALUE 'AB\n-      'C'.\n",
                   SourceFormat::IndicatorFirst,
                   {" 01 R.", "       05 A PIC X VALUE 'AB" + std::string(66 - 27, ' ') + "C'."},
                   {3, 5}},
        // "*" first in the program text is a comment written one column too far right.
        SourceCase{"StarInColumnEight",
                   "       01 R.\n       * NOTE\n           05 A PIC X.\n",
                   SourceFormat::Fixed,
                   {"       01 R.", "           05 A PIC X."},
                   {1, 3}},
        // Columns 73 to 80 go when the code lines fit in 80 columns, whatever the comments do.
        SourceCase{"LongCommentsKeepCardsCut",
                   "      *" + std::string(80, '-') + "\n       01 R." + std::string(60, ' ') + "1 \n",
                   SourceFormat::Fixed,
                   {"       01 R." + std::string(60, ' ')},
                   {2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that are plainly no COPY clause are found at their line, and quickly: a control byte, a
// line longer than any source line before a data description, or no data description in the
// first lines of text.
TEST(CopySource, NotACopyClause) {
    const struct {
        std::string bytes;
        int line;
    } cases[] = {
        {"       01 R.\n           05 A PIC X.\n", 0},
        {"", 0},
        {"      * ONLY A COMMENT\n", 0},
        {"       01 R.\n  05 A PIC X.\n  05 B PIC X" + std::string(1, '\0') + ".\n", 3},
        {"ABC\x01" "DEF\r\n", 1},
        {std::string(5000, 'A') + "\n01 R.\n", 1},
        {"05 LONG PIC X(5000) VALUE '" + std::string(5000, 'A') + "'.\n", 0},
        {"* HEADER\n\n0000012345ABCDEF\n0000012346ABCDEG\n", 3},
        {"EXEC SQL DECLARE T TABLE (A CHAR(1)) END-EXEC.\n", 0},
        {"       FD  F.\n", 0},
        {"000100 01 R.\n", 0},
        {"\x0C\t01 R.\n", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(NotCopyClauseLine(c.bytes), c.line) << c.bytes.substr(0, 40);
    std::string records;
    for (int i = 0; i < 200; ++i) records += "0000012345ABCDEF\r\n";
    EXPECT_EQ(NotCopyClauseLine(records), 1);
}

TEST(CopySource, StatementsEndAtSeparatorPeriods) {
    const struct {
        std::vector<SourceLine> lines;
        std::vector<std::string> statements;
        std::vector<int> numbers;
        bool unfinished;
    } cases[] = {
        // Continuation lines join behind four blanks and keep their leading blanks.
        {{{"05 A", 1}, {"  PIC X(2)", 2}, {"  VALUE SPACE.", 3}},
         {"05 A      PIC X(2)      VALUE SPACE."},
         {1},
         false},
        // A period inside a picture or a literal ends nothing.
        {{{"05 A PIC 999.99 VALUE 'A. B'.", 4}}, {"05 A PIC 999.99 VALUE 'A. B'."}, {4}, false},
        // Two statements on a line; text behind a period begins the next one.
        {{{"05 A PIC X. 05 B", 1}, {"PIC 9.", 2}}, {"05 A PIC X.", "05 B    PIC 9."}, {1, 1}, false},
        {{{"01 R.", 1}, {"05 A PIC X", 2}}, {"01 R.", "05 A PIC X"}, {1, 2}, true},
        // A remark behind the period stays with its statement; COPY starts one.
        {{{"01 R. ORDERS. 05 A PIC X.", 1}, {"05 B PIC X. COPY C.", 2}},
         {"01 R. ORDERS.", "05 A PIC X.", "05 B PIC X.", "COPY C."},
         {1, 1, 2, 2},
         false},
        // An 88 with its values over many lines.
        {{{"88 V VALUES 1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8.", 8}},
         {"88 V VALUES 1    2    3    4    5    6    7    8."},
         {1},
         false},
    };
    for (const auto& c : cases) {
        StatementSplit split = SplitStatements(c.lines);
        ExpectTextsAndLines(split.statements, c.statements, c.numbers);
        EXPECT_EQ(split.unfinished, c.unfinished);
    }
}

TEST(CopyItem, ClausesInAnyOrder) {
    const struct {
        const char* statement;
        const char* name;
        const char* picture;
        const char* usage;
        const char* count;
        bool redefines;
    } cases[] = {
        {"05 F USAGE COMP-3 PIC S9(5).", "F", "S9(5)", "COMP-3", "", false},
        {"05 F PIC S9(5) OCCURS 3 COMP-3.", "F", "S9(5)", "COMP-3", "3", false},
        {"05 F PIC X OCCURS 3 TIMES SYNC.", "F", "X", "", "3", false},
        {"05 f pic is x(2) occurs 1 to 9 times depending on n ascending key is k1 k2 indexed by i j.", "f",
         "x(2)", "", "9", false},
        {"05 PIC X(3).", "", "X(3)", "", "", false},
        {"05 FILLER PICTURE X.", "FILLER", "X", "", "", false},
        {"05 B REDEFINES A PIC 9(3).", "B", "9(3)", "", "", true},
        {"05\tF\tPIC X(4).", "F", "X(4)", "", "", false},
        {"05 F VALUE 'A. B' PIC X(4).", "F", "X(4)", "", "", false},
        {"05 G.", "G", "", "", "", false},
        {"01 R USAGE IS PACKED-DECIMAL.", "R", "", "PACKED-DECIMAL", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        CopyItem item;
        ASSERT_TRUE(ParseItem(c.statement, item));
        EXPECT_EQ(item.name, c.name);
        EXPECT_EQ(item.pictureText, c.picture);
        EXPECT_EQ(item.usage, c.usage);
        EXPECT_EQ(item.count, c.count);
        EXPECT_EQ(item.redefines, c.redefines);
    }
}

TEST(CopyItem, WordsRefused) {
    const struct {
        const char* statement;
        const char* refused;
    } cases[] = {
        {"05 F PIC X BOGUS.", "BOGUS"}, {"05 F PIC X VALUE.", "VALUE"},        {"05 F PIC X USAGE.", "USAGE"},
        {"05 F SIGN IS.", "SIGN"},      {"05 F PIC 9 COMP COMP-3.", "COMP-3"}, {"05 A B PIC X.", "B"},
    };
    for (const auto& c : cases) {
        CopyItem item;
        EXPECT_FALSE(ParseItem(c.statement, item)) << c.statement;
        EXPECT_EQ(item.refused, c.refused) << c.statement;
    }
}

TEST(CopyItem, WordsOfAStatement) {
    CopyWords words("05 A VALUE 'IT''S A', X'0D'; ==:P:== BY ==Q==, 9.99.");
    std::vector<std::string> got;
    for (std::string_view w = words.Next(); !w.empty(); w = words.Next()) got.emplace_back(w);
    EXPECT_EQ(got, (std::vector<std::string>{"05", "A", "VALUE", "'IT''S A'", "X'0D'", "==:P:==", "BY",
                                             "==Q==", "9.99"}));
    EXPECT_TRUE(HasWord("05 B redefines A.", "REDEFINES"));
    EXPECT_FALSE(HasWord("05 B VALUE ' REDEFINES '.", "REDEFINES"));
}

}  // namespace
}  // namespace mirotaba
