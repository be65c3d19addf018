// The record preview and the layout pane's margin: columns named by the COPY clause, cells as
// the CSV file holds them, the bytes of a field, marked records and cells, and the offsets of
// the layout lines (checked against GnuCOBOL's sizes of the same record).

#include "app/record_preview.h"

#include <sys/stat.h>

#include <cstdio>
#include <sstream>

#include "app_fixture.h"
#include "common/textfile.h"
#include "convert/conversion.h"
#include "layout/copy_clause.h"
#include "layout/layout_parse.h"
#include "support/raw_input_refusals.h"

namespace mirotaba::test {
namespace {

// Checks the preview by reading small data files through a layout and comparing columns, cells,
// raw bytes and marks with literals, with the CSV of a conversion, or with the bytes written.
// Loaded carries the state: its constructor fills the layout lines and parses them into the field
// table, and Read hands table, lines, headers and settings to ReadRecordPreview, so a test may
// alter the settings between the two. The margin tests give the same layout lines to LayoutGutter,
// and one of them compares the result with the sizes cobc lists. Files that a test creates live in
// a TempDir of its own.
std::string Sample(const char* ext) {
    return std::string(MIROTABA_SOURCE_DIR) + "/examples/orders" + ext;
}

// A layout read from a COPY clause, as the window holds it after loading it.
struct Loaded {
    FakeWindow window;
    Settings settings = DefaultSettings();
    HeaderRowsState headers;
    FieldTable table;

    explicit Loaded(const std::string& copyPath) {
        // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor. After a failed load the parse below still runs, on
        // whatever lines Memo1 holds.
        EXPECT_TRUE(LoadCopyClause(window.model, settings, headers, copyPath));
        // Has to follow the load, since the parse reads the layout lines that LoadCopyClause put
        // into Memo1.
        ParseLayout(window.model, table);
    }
    // Takes layout entries such as "X2" or "S3.2" directly. The headers keep their default state,
    // so this way suits tests that do not look at column names.
    explicit Loaded(const std::vector<std::string>& layout) {
        for (const std::string& line : layout) window.model.Memo1.Add(line);
        ParseLayout(window.model, table);
    }
    // Passes the members as they are at the time of the call; one Loaded can be read several
    // times, also after its settings or the files on disk have changed.
    RecordPreview Read(const std::string& dataPath, size_t records = kPreviewRecords) {
        return ReadRecordPreview(dataPath, table, window.model.Memo1.Lines(), headers, settings, records);
    }
};

TEST(RecordPreview, SampleColumnsAreNamedAndPlacedAsTheCopyClauseSays) {
    Loaded loaded(Sample(".txt"));
    const RecordPreview preview = loaded.Read(Sample(".dat"));
    ASSERT_TRUE(preview.merged);
    ASSERT_EQ(preview.columns.size(), 18u);
    EXPECT_EQ(preview.recordLength, 124);  // the COPY clause's own comment
    // A heading is the name, a line break, then first and last byte counted from 1 and the layout
    // entry. The ranges follow from the widths: N10 takes 2 bytes a character, 23-42; S7.2C3 has
    // nine digits and a sign half byte, ten halves or 5 bytes, 54-58; S7 keeps its sign in the
    // last digit's byte, so 7 bytes, 97-103.
    struct Column {
        size_t index;
        const char* heading;
    } expected[] = {
        {0, "受注番号\n1-8 X8"},        {3, "顧客名\n23-42 N10"},     {6, "単価\n54-58 S7.2C3"},
        {13, "合計金額\n91-96 S9.2C3"}, {14, "値引額\n97-103 S7"},    {15, "備考(1)\n104-113 N5"},
        {16, "備考(2)\n114-123 N5"},    {17, "状態区分\n124-124 X1"},
    };
    for (const Column& c : expected)
        EXPECT_EQ(preview.columns[c.index].Heading(), Sjis(c.heading)) << c.index;
}

TEST(RecordPreview, SampleCellsAreTheCsvValuesAndPackedBytesComeFromTheBinaryTransfer) {
    // The sample converted as the window converts it, in a folder of its own.
    TempDir dir;
    // All three share one base name in one folder, so that the binary transfer lies beside the
    // data file. Working on copies also keeps the CSV that the conversion writes out of the
    // examples folder.
    for (const char* ext : {".dat", ".txt", ".bin"})
        WriteFile(dir.File(std::string("orders") + ext), ReadFile(Sample(ext)));
    Loaded loaded(dir.File("orders.txt"));
    // Works on loaded.table itself, not on a copy, which is why the table has to be replaced
    // before the preview is read.
    ConversionContext context{loaded.window.model, loaded.table, loaded.settings, loaded.headers};
    ConvertWithDispatch(context, dir.File("orders.dat"));
    ASSERT_TRUE(loaded.window.ops.messages.empty());
    std::vector<std::string> csv = SplitTextLines(ReadFile(dir.File("orders-SJIS.csv")));
    // Drops the header rows so that csv[k] and preview.records[k] are the same record.
    csv.erase(csv.begin(), csv.begin() + loaded.headers.HeaderRowCount);

    FieldTable table;
    ParseLayout(loaded.window.model, table);  // the conversion moved the kanji spans of its table
    loaded.table = table;
    const RecordPreview preview = loaded.Read(dir.File("orders.dat"));
    // Both sizes are asserted before the loop, which indexes the two lists with the same k.
    ASSERT_EQ(preview.records.size(), 5u);
    ASSERT_EQ(csv.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        const PreviewRecord& record = preview.records[k];
        EXPECT_FALSE(record.wrongLength) << k;
        std::vector<std::string> values;
        for (const PreviewCell& cell : record.cells) {
            values.push_back(cell.value);
            EXPECT_FALSE(cell.error) << k;
        }
        // Comparing the whole lists also catches a cell too many or too few. The CSV line has to
        // be unquoted first, as the cells hold the bare values.
        EXPECT_EQ(values, SplitCsvLine(csv[k])) << k;
    }
    const PreviewRecord& first = preview.records[0];
    EXPECT_EQ(first.cells[3].value, Sjis("山田商事株式会社"));
    // The sign comes first, then all seven digits of S7 with their leading zeros.
    EXPECT_EQ(first.cells[14].value, "-0001000");
    // 単価 1580.00 of the first line: nine digits and the sign C in five packed bytes.
    EXPECT_EQ(HexBytes(first.FieldBytes(preview.columns[6])), "00 01 58 00 0C");
    // The text transfer is ASCII here: 41 is A and 32 is 2, giving A2401001. The raw EBCDIC test
    // below expects other bytes for the same text.
    EXPECT_EQ(HexBytes(first.FieldBytes(preview.columns[0])), "41 32 34 30 31 30 30 31");
}

TEST(RecordPreview, ReadsOnlyTheRecordsItShows) {
    TempDir dir;
    std::string data;
    for (int k = 0; k < 50; ++k) data += "ABCD\r\n";
    WriteFile(dir.File("many.dat"), data);
    // The vector type is spelled out because a bare {"X2", "X2"} could also mean one std::string
    // built from a pair of const char* iterators.
    Loaded loaded(std::vector<std::string>{"X2", "X2"});
    const RecordPreview preview = loaded.Read(dir.File("many.dat"), 10);
    EXPECT_EQ(preview.records.size(), 10u);
    // Set because 40 of the 50 records lie behind the limit of 10.
    EXPECT_TRUE(preview.moreRecords);
    // Record numbers count from 1, so index 9 holds number 10.
    EXPECT_EQ(preview.records[9].number, 10u);
}

struct MarkCase {
    // Becomes the last part of the gtest name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Without its line end, which the test adds. The layout needs 2+3+3+3 = 11 bytes, as 2.1 is
    // three digits whose decimal point is not stored.
    const char* record;
    // Belongs to the record as a whole and is independent of the cell marks: the short and the
    // long case expect no cell error.
    bool wrongLength;
    std::vector<bool> errors;  // per column: X2, S3, 3, 2.1
};

class MarkedRecords : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkedRecords, WrongLengthsAndBadNumbersAreMarked) {
    const MarkCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("d.dat"), std::string(c.record) + "\r\n");
    Loaded loaded(std::vector<std::string>{"X2", "S3", "3", "2.1"});
    const RecordPreview preview = loaded.Read(dir.File("d.dat"));
    // A record of the wrong length is still delivered, not dropped; the checks below index it.
    ASSERT_EQ(preview.records.size(), 1u);
    EXPECT_EQ(preview.records[0].wrongLength, c.wrongLength);
    std::vector<bool> errors;
    for (const PreviewCell& cell : preview.records[0].cells) errors.push_back(cell.error);
    EXPECT_EQ(errors, c.errors);
}

// "AB12C123456" splits into AB, 12C, 123 and 456. In 12C the last byte carries digit 3 and a plus,
// in 12} digit 0 and a minus. The same 12C is an error in the unsigned third column, while a
// number of blanks only is accepted in both the signed and the unsigned one.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkedRecords,
    ::testing::Values(MarkCase{"good", "AB12C123456", false, {false, false, false, false}},
                      MarkCase{"minus_sign_byte", "AB12}123456", false, {false, false, false, false}},
                      MarkCase{"blank_number", "AB      456", false, {false, false, false, false}},
                      MarkCase{"bad_sign_byte", "AB12#123456", false, {false, true, false, false}},
                      MarkCase{"letter_in_number", "AB12C1X3456", false, {false, false, true, false}},
                      MarkCase{"sign_byte_unsigned", "AB12C12C456", false, {false, false, true, false}},
                      MarkCase{"short", "AB12C1234", true, {false, false, false, false}},
                      MarkCase{"long", "AB12C1234567", true, {false, false, false, false}}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST(RecordPreview, PackedHalfBytesThatAreNoDigitOrSignAreMarked) {
    // X2 then S3.0C3 (two packed bytes): the text transfer carries any bytes for the packed
    // field, the binary transfer the real ones.
    TempDir dir;
    // S3C3 is three digits and a sign, four half bytes. 12 3C is +123 and 12 3D is -123; A1 3C has
    // A where a digit belongs, and 12 34 ends in 4 where the sign belongs.
    const char* binary[] = {"\x12\x3C", "\xA1\x3C", "\x12\x34", "\x12\x3D"};
    std::string text, bin;
    for (const char* packed : binary) {
        text += "AB??\r\n";
        // The binary transfer has no line ends: record k starts at byte 4k, while in the text file
        // each record takes 6 bytes with its CR LF.
        bin += std::string("AB") + std::string(packed, 2);
    }
    WriteFile(dir.File("p.dat"), text);
    WriteFile(dir.File("p.bin"), bin);
    Loaded loaded(std::vector<std::string>{"X2", "S3C3"});
    const RecordPreview preview = loaded.Read(dir.File("p.dat"));
    ASSERT_TRUE(preview.merged);
    ASSERT_EQ(preview.records.size(), 4u);
    // A half byte that is no digit shows as a question mark in its place, "+?13". One that is no
    // sign is shown itself where the sign would stand, so 12 34 gives "4123". The raw bytes stay
    // unchanged in both cases.
    const struct {
        const char* value;
        bool error;
        const char* hex;
    } expected[] = {
        {"+123", false, "12 3C"}, {"+?13", true, "A1 3C"}, {"4123", true, "12 34"}, {"-123", false, "12 3D"}};
    for (size_t k = 0; k < 4; ++k) {
        const PreviewRecord& record = preview.records[k];
        EXPECT_FALSE(record.wrongLength) << k;
        EXPECT_EQ(record.cells[1].value, expected[k].value) << k;
        EXPECT_EQ(record.cells[1].error, expected[k].error) << k;
        EXPECT_EQ(HexBytes(record.FieldBytes(preview.columns[1])), expected[k].hex) << k;
    }

    // Without the binary transfer the packed field shows the bytes of the text transfer.
    std::remove(dir.File("p.bin").c_str());
    // The same Loaded reads again, so the missing p.bin has to be noticed at this call and not
    // remembered from the first.
    const RecordPreview alone = loaded.Read(dir.File("p.dat"));
    EXPECT_FALSE(alone.merged);
    EXPECT_TRUE(alone.missingBinary);
    // 3F is the ASCII question mark that the text file holds in the packed field. The value is
    // then a hex listing and not a number.
    EXPECT_EQ(alone.records[0].cells[1].value, "3F 3F");
    EXPECT_FALSE(alone.records[0].wrongLength);
}

// Raw EBCDIC input: the records decoded as the conversion decodes them, so that the cells are the
// CSV values of the same file (the Linux build's conversion in tests/data/examples/); the bytes of
// a field are its raw bytes, a binary field's 2, 4 or 8 of them. With record descriptor words the
// same records come out and the words are no field's bytes. Bytes behind the last whole record are
// named as the conversion names them.
TEST(RecordPreview, RawEbcdicRecordsAreTheCsvValuesAndTheirRawBytes) {
    std::vector<std::string> csv = SplitTextLines(Fixture("examples/orders930-SJIS.csv"));
    const std::string fixed = ReadFile(Sample("930.dat"));
    ASSERT_EQ(fixed.size(), 5u * 92u);
    std::string variable;
    // The descriptor word holds the length in its first two bytes, high byte first, and counts
    // itself: 0x60 is 96, 92 bytes of data and 4 of the word. The length 4 is given to the string
    // because the literal starts with a zero byte and would otherwise end there.
    for (size_t k = 0; k < 5; ++k) variable += std::string("\x00\x60\x00\x00", 4) + fixed.substr(k * 92, 92);
    // In the last case five whole records end at 5 * 92 = 460, a position counted from 0, and 10
    // bytes remain. The five records are still expected along with the message.
    const struct {
        const char* name;
        std::string data;
        bool rdw;
        const char* leftover;
    } cases[] = {
        {"fixed", fixed, false, ""},
        {"rdw", variable, true, ""},
        {"fixed_and_a_part", fixed + fixed.substr(0, 10), false,
         "バイト位置 460 から後ろの 10 バイトはレコードの長さ (92 バイト) に足りないので、ファイルを変換しません"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("o.dat"), c.data);
        Loaded loaded(Sample("930.txt"));
        // Set after the COPY clause was loaded, so the code page applies to the data file and the
        // layout text was read with the default settings.
        loaded.settings.InputCodePage = "ebcdic-930";
        loaded.settings.VariableRecords = c.rdw;
        const RecordPreview preview = loaded.Read(dir.File("o.dat"));
        EXPECT_EQ(preview.inputCodePage, "ebcdic-930");
        // Raw input holds its packed and binary bytes itself, so there is no second file to merge.
        EXPECT_FALSE(preview.merged);
        EXPECT_FALSE(preview.moreRecords);
        EXPECT_EQ(preview.leftover, Sjis(c.leftover));
        EXPECT_EQ(preview.recordLength, 92);
        ASSERT_EQ(preview.columns.size(), 10u);
        EXPECT_EQ(preview.columns[4].Heading(), Sjis("数量合計\n43-46 S5C"));
        // The size of a binary field depends on its digits: up to 4 take 2 bytes, up to 9 take 4,
        // up to 18 take 8. S11.2C4 has 13 digits and so spans 47-54, S5C spans 43-46 and 4C5 spans
        // 67-68.
        EXPECT_EQ(preview.columns[5].Heading(), Sjis("合計金額\n47-54 S11.2C4"));
        EXPECT_EQ(preview.columns[8].Heading(), Sjis("明細行数\n67-68 4C5"));
        ASSERT_EQ(preview.records.size(), 5u);
        // Counted from the end of the CSV, so whatever number of header rows it has is skipped.
        const size_t headerRows = csv.size() - 5;
        for (size_t k = 0; k < 5; ++k) {
            const PreviewRecord& record = preview.records[k];
            EXPECT_FALSE(record.wrongLength) << k;
            std::vector<std::string> values;
            for (const PreviewCell& cell : record.cells) values.push_back(cell.value);
            EXPECT_EQ(values, SplitCsvLine(csv[headerRows + k])) << k;
        }
        const PreviewRecord& first = preview.records[0];
        EXPECT_EQ(HexBytes(first.FieldBytes(preview.columns[0])), "C1 F2 F4 F0 F1 F0 F0 F1");  // A2401001
        // High byte first, 0x0000000C is 12; the cell pads it to the five digits of S5C.
        EXPECT_EQ(HexBytes(first.FieldBytes(preview.columns[4])), "00 00 00 0C");              // +00012
        EXPECT_EQ(first.cells[4].value, "+00012");
    }
}

// What raw input cannot show is refused as the conversion refuses it.
TEST(RecordPreview, RawEbcdicInputItCannotReadIsRefused) {
    TempDir dir;
    // The same twenty EBCDIC blanks serve each case; only the layout and the input code page
    // differ.
    WriteFile(dir.File("r.dat"), std::string(20, '\x40'));
    for (const RawInputRefusal& c : RawInputRefusals()) {
        SCOPED_TRACE(c.input);
        Loaded loaded(c.layout);
        loaded.settings.InputCodePage = c.input;
        try {
            loaded.Read(dir.File("r.dat"));
            // Does not leave the test as FAIL would, so the remaining refusals are still tried.
            ADD_FAILURE() << "no refusal";
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()), Sjis(c.message));
        }
    }
}

TEST(RecordPreview, APipeIsNoDataFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes in folders";
#else
    TempDir dir;
    const std::string pipe = dir.File("p.dat");
    // Opening a pipe for reading normally waits for a writer, and there is none here. If the file
    // type were checked only after opening, this test would hang and not fail.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Loaded loaded(std::vector<std::string>{"X2"});
    try {
        loaded.Read(pipe);
        FAIL() << "a pipe was read";
    } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()), NotRegularFileText(pipe));
    }
#endif
}

TEST(SplitCsvLine, UndoesTheQuotingOfTheCsvFile) {
    // An empty line has no values, but a line of two quotes has one empty value, and a trailing
    // comma adds an empty one. Inside quotes a comma is text and a doubled quote stands for one:
    // "say ""hi""" becomes say "hi".
    struct Case {
        const char* line;
        std::vector<std::string> values;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"x,y\",\"say \"\"hi\"\"\",z", {"x,y", "say \"hi\"", "z"}},
        {"\"\"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCsvLine(c.line), c.values) << c.line;
}

TEST(HeaderNames, TakeTheDeepestCellOfEachColumn) {
    HeaderRowsState headers;
    // Rows count from 1 and a higher number is deeper. The rows left unset in between are passed
    // over.
    headers.HeaderRowCount = 10;
    headers.HeaderRows[1] = "REC,,,,";
    headers.HeaderRows[5] = "ID,GRP(1),,GRP(2),";
    headers.HeaderRows[10] = ",A,B(1),A,";
    // Column 1 is blank in row 10 and falls back to ID in row 5; column 2 takes A and not its
    // group GRP(1); the last column is blank in all rows and keeps an empty name, so that the
    // positions still match the fields.
    EXPECT_EQ(HeaderNames(headers), (std::vector<std::string>{"ID", "A", "B(1)", "A", ""}));
    EXPECT_TRUE(HeaderNames(HeaderRowsState{}).empty());
}

// ---- The command ----------------------------------------------------------------------------

TEST_F(AppTest, PreviewOffersTheFileConvertedLastAndNeedsALayout) {
    Start();
    const std::string data = Put("in/d.dat", "AB123\r\nCD456\r\n");
    form.Run(&TForm1::PreviewClick);  // no layout: a message, no dialog
    EXPECT_EQ(ops.messages, SjisAll({"桁数設定がありません"}));
    EXPECT_TRUE(ops.dialogs.empty());

    Type(Memo1(), "X2\r\n3");
    // Answers for the file dialog are queued before the command that opens it.
    ops.QueueFile(data);
    // Converts d.dat, which makes it the file that the preview's dialog offers next.
    form.Run(&TForm1::Open1Click);
    ops.QueueFile(data);
    form.Run(&TForm1::PreviewClick);
    // One dialog from the conversion and one from the preview; the first preview click stopped
    // before opening any.
    ASSERT_EQ(ops.dialogs.size(), 2u);
    EXPECT_EQ(ops.dialogs[1].filter, "NEC File|*.txt|All File|*.*");
    EXPECT_EQ(ops.dialogs[1].fileName, "d.dat");
    EXPECT_EQ(ops.dialogs[1].initialDir, File("in/"));
    ASSERT_EQ(form.Preview.records.size(), 2u);
    EXPECT_EQ(form.Preview.records[1].cells[1].value, "456");

    ops.QueueCancelledDialog();  // a cancel keeps the preview
    form.Run(&TForm1::PreviewClick);
    EXPECT_EQ(form.Preview.records.size(), 2u);
    EXPECT_TRUE(ops.errors.empty());
}

// ---- The layout pane's margin ------------------------------------------------------------

// The sizes GnuCOBOL gives the elementary items of a record (its symbol listing), in order;
// empty when cobc is not there.
std::vector<int64_t> CobolSizes(const TempDir& dir, const std::string& record) {
    const std::string program = dir.File("t.cob");
    // The seven leading blanks put the headings in column 8, where fixed-format COBOL expects
    // them.
    WriteFile(program,
              "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
              "       WORKING-STORAGE SECTION.\n" +
                  record + "       PROCEDURE DIVISION.\n           STOP RUN.\n");
    const std::string listing = dir.File("t.lst");
    const std::string command =
        "cobc -fsyntax-only -ftsymbols -t " + listing + " " + program + " >/dev/null 2>&1";
    // Any failure gives an empty list, a record that cobc rejects as well as a missing cobc.
    if (std::system(command.c_str()) != 0) return {};
    std::istringstream in(ReadFile(listing));
    std::vector<int64_t> sizes;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string size, type, level;
        // Keeps the lines that start with a five-character size, a type and a level. Page headings
        // fail one of these tests, and groups are left out as their bytes are those of their
        // items.
        if (!(words >> size >> type >> level) || size.size() != 5 || type == "GROUP") continue;
        if (size.find_first_not_of("0123456789") != std::string::npos || level == "01") continue;
        // The size is printed with leading zeros, "00008", which stoll reads as decimal 8.
        sizes.push_back(std::stoll(size));
    }
    return sizes;
}

TEST(LayoutGutter, OffsetsOfTextKanjiZonedPackedAndBinaryFieldsAgreeWithCobol) {
    const std::string record =
        "       01  REC.\n"
        "           05  A    PIC X(8).\n"
        "           05  B    PIC N(3).\n"
        "           05  C    PIC S9(7)V99 COMP-3.\n"
        "           05  D    PIC S9(4)V9.\n"
        "           05  E    PIC 9(4) COMP-3.\n"
        "           05  F    PIC X.\n"
        "           05  G    PIC S9(4) COMP.\n"
        "           05  H    PIC S9(9) COMP-5.\n"
        "           05  I    PIC 9(11) COMP-4.\n";
    TempDir dir;
    const std::string copy = dir.File("rec.txt");
    std::string copyText;  // the same lines, CR LF ended
    for (char c : record) copyText += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteFile(copy, copyText);
    Loaded loaded(copy);
    // The 01 level yields no line, and the COPY clause ends in an empty one, hence ten lines for
    // nine items.
    ASSERT_EQ(loaded.window.model.Memo1.Lines(),
              (std::vector<std::string>{"X8", "N3", "S7.2C3", "S4.1", "4C3", "X1", "S4C", "S9C5", "11C4", ""}));
    std::vector<GutterLine> gutter = LayoutGutter(loaded.window.model.Memo1.Lines(), loaded.headers);
    ASSERT_EQ(gutter.size(), 10u);
    EXPECT_FALSE(gutter.back().field);
    // Removes the line of the empty entry so that the rest match the nine items one to one.
    gutter.pop_back();
    // Each start is the one before plus its width: 8 for X8, 6 for N3, 5 for S7.2C3, 5 for S4.1.
    // 4C3 takes 3, since four digits and the sign half byte make five halves, rounded up to whole
    // bytes. Then come 1, 2 and 4.
    const std::vector<int64_t> starts = {1, 9, 15, 20, 25, 28, 29, 31, 35};
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    for (size_t i = 0; i < gutter.size(); ++i) {
        EXPECT_TRUE(gutter[i].field) << i;
        EXPECT_FALSE(gutter[i].error) << i;
        EXPECT_EQ(gutter[i].start, starts[i]) << i;
        EXPECT_EQ(gutter[i].name, names[i]) << i;
    }

    const std::vector<int64_t> sizes = CobolSizes(dir, record);
    // The literal starts above are checked even without cobc; only the comparison with its sizes
    // is skipped.
    if (sizes.empty()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    ASSERT_EQ(sizes.size(), gutter.size());
    // Adds up the COBOL sizes from byte 1, so a wrong width shows at its own field and a wrong
    // start at the next.
    int64_t start = 1;
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(gutter[i].start, start) << i;
        EXPECT_EQ(gutter[i].width, sizes[i]) << i;
        start += sizes[i];
    }
}

// Binary fields take their 2, 4 or 8 bytes in the margin too, as in the preview of raw input
// and in `mirotaba-cli layout`.
TEST(LayoutGutter, BinaryFieldsTakeTheirBytes) {
    Loaded loaded(Sample("930.txt"));
    const std::vector<GutterLine> gutter = LayoutGutter(loaded.window.model.Memo1.Lines(), loaded.headers);
    ASSERT_GE(gutter.size(), 10u);
    std::vector<int64_t> starts;  // the first byte of each field, counted from 1 as the preview does
    // Begins at the fifth field, the first binary one. The later starts also depend on the widths
    // before them: 43 + 4 = 47 and 47 + 8 = 55.
    for (size_t i = 4; i < 10; ++i) starts.push_back(gutter[i].start);
    EXPECT_EQ(starts, (std::vector<int64_t>{43, 47, 55, 62, 67, 69}));
    EXPECT_EQ(gutter[4].width, 4);  // S9(5) COMP
    EXPECT_EQ(gutter[5].width, 8);  // S9(11)V99 COMP-4
    EXPECT_EQ(gutter[8].width, 2);  // 9(4) COMP-5
}

TEST(LayoutGutter, EveryFaultyLineIsMarkedAndAnEmptyLineEndsTheLayout) {
    // A faulty line takes no bytes: "5" starts at byte 5, right behind X4, in spite of Xabc
    // between them. L10 is neither field nor error and takes none either, so N2 starts at 5 + 5 =
    // 10. X9 stands behind the empty line and is not looked at, though it would be a valid entry.
    const std::vector<std::string> lines = {"X4", "Xabc", "5", "L10", "S2.x", "N2", "Q9", "", "X9"};
    const std::vector<GutterLine> gutter = LayoutGutter(lines, HeaderRowsState{});
    ASSERT_EQ(gutter.size(), lines.size());
    const struct {
        bool field;
        bool error;
        // Counted from 1; 0 stands for a line that is no field.
        int64_t start;
    } expected[] = {{true, false, 1},  {false, true, 0},  {true, false, 5},
                    {false, false, 0}, {false, true, 0},  {true, false, 10},
                    {false, true, 0},  {false, false, 0}, {false, false, 0}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(gutter[i].field, expected[i].field) << i;
        EXPECT_EQ(gutter[i].error, expected[i].error) << i;
        EXPECT_EQ(gutter[i].start, expected[i].start) << i;
    }
}

}  // namespace
}  // namespace mirotaba::test
