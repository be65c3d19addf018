/*
 * Checks how a record layout typed into a pane turns into a table of fields. Each test puts layout
 * lines into Memo1 of a fake window and calls ParseLayout, which reads them through w.model and
 * fills a FieldTable; messages and selections end up in w.ops, where they can be compared. One
 * parameterised suite compares complete results, and the separate tests after it take up failing
 * lines, empty lines, size, a saved file, raw input and sign places. RefuseBinaryInTextTransfer
 * works on the table that ParseLayout has filled, so it has to run second. Texts are Shift_JIS, so
 * lengths and positions count bytes.
 */
#include "layout/layout_parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

namespace mirotaba {

// Readable failures for entries and spans.
inline bool operator==(const FieldEntry& a, const FieldEntry& b) {
    // FieldSign takes no part in this equality, so SignPlaces compares that member by itself.
    return a.FieldLength == b.FieldLength && a.FieldDecimals == b.FieldDecimals &&
           a.FieldComp == b.FieldComp && a.FieldIsNumeric == b.FieldIsNumeric &&
           a.FieldIsSigned == b.FieldIsSigned;
}
inline std::ostream& operator<<(std::ostream& os, const FieldEntry& e) {
    // The two flags print only when set: an S5.2 field shows as {len 7, dec 2, comp -1, numeric,
    // signed}.
    return os << "{len " << e.FieldLength << ", dec " << e.FieldDecimals << ", comp " << e.FieldComp
              << (e.FieldIsNumeric ? ", numeric" : "") << (e.FieldIsSigned ? ", signed" : "") << "}";
}
// Needed by EXPECT_EQ on whole span vectors, since std::vector compares its elements with this
// operator.
inline bool operator==(const KanjiSpan& a, const KanjiSpan& b) {
    return a.KanjiStart == b.KanjiStart && a.KanjiEnd == b.KanjiEnd;
}
inline std::ostream& operator<<(std::ostream& os, const KanjiSpan& s) {
    // The closing parenthesis marks KanjiEnd as exclusive: N5 after X10 gives [11, 21), which is
    // bytes 11 to 20 counted from 1.
    return os << "[" << s.KanjiStart << ", " << s.KanjiEnd << ")";
}

namespace {

using test::FakeWindow;

// Shown for a field with a COMP marker other than COMP-3. It is a warning: the parse goes on and
// LayoutError stays as it was set by the rest of the lines.
const std::string kCompMessage = Sjis("COMP-? 型のフィールドがあるので正しく処理できません");
// Shown when a line stops the parse; LayoutError is then set and the line is selected.
const std::string kErrorMessage = Sjis("桁数設定にエラーがあります");

// The number is the sum of the field lengths in bytes, not a count of fields: the six fields of
// WorkedExample give 46.
std::string TotalText(int total) {
    return Sjis("合計フィールド数： ") + std::to_string(total);
}

// Shorthands for expected entries.
FieldEntry Zoned(int32_t len, int32_t dec = 0, int32_t comp = -1) {
    // A comp of -1 means the line has no marker, 0 a bare C, and another value is the digit after
    // the C, so 5C3 is Zoned(5, 0, 3). The length includes the decimals: 5.2 is Zoned(7, 2).
    return {len, dec, comp, true, false};
}
// Differs from Zoned in the sign flag alone; the default sign place takes no extra byte, so S5
// stays 5 long.
FieldEntry Signed(int32_t len, int32_t dec = 0, int32_t comp = -1) {
    return {len, dec, comp, true, true};
}
// Also the expected entry of an N line, whose length is doubled to bytes: N5 is Text(10). What
// tells it from an X line is its span.
FieldEntry Text(int32_t len, int32_t comp = -1) {
    return {len, 0, comp, false, false};
}
// A line that is read but describes no field, such as L120 or an unrecognised line, still takes up
// an entry, so entry indexes keep matching line indexes.
FieldEntry NoField(int32_t comp = -1) {
    return {0, 0, comp, false, false};
}
// Closes the table after the last line. Here comp is 0; when a failing line turns into the end
// marker, its entry keeps the comp of that line, so those cases spell the entry out.
FieldEntry EndMarker(int32_t comp = 0) {
    return {-1, 0, comp, false, false};
}

enum Msg { kComp, kError };

// One layout with everything the parse must leave behind. The defaulted members at the end let
// cases without a COMP marker or an L line leave them out.
struct ParseCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<FieldEntry> entries;  // every entry the parse writes, end marker included
    // Entries before the first one whose length is not positive.
    // RecordLengthFirstStillCountsLaterLines therefore expects 0 although two real fields follow
    // its L line.
    size_t fieldCount;
    // Positions start at 1 and follow the running total. ZeroAndNegativeLengths has 5 - 3 + 0 = 2
    // before N3, so its span is {3, 9}.
    std::vector<KanjiSpan> spans;
    // Sum over the lines read before the end or the failing line, including those that FieldCount
    // leaves out: X5, X-3, X0 and N3 give 5 - 3 + 0 + 6 = 8.
    int total;
    // In the order shown. A failing line can give both, as XaC does: its marker is handled before
    // its number.
    std::vector<Msg> messages;
    bool hasComp = false;
    // The last L line wins: L120 followed later by L$10 leaves 16, because $ starts a hexadecimal
    // number.
    int32_t recordLength = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutParse : public ::testing::TestWithParam<ParseCase> {};

// Starts from a table full of leftovers, so a parse that fails to reset one of them shows up in
// the cases that expect it empty or false.
TEST_P(LayoutParse, FillsTheTables) {
    const ParseCase& c = GetParam();
    FakeWindow w;
    for (const std::string& line : c.lines) w.model.Memo1.Add(line);
    FieldTable table;
    table.LayoutError = true;  // left over from an earlier parse
    // Leaves an entry far beyond the end of these short layouts; the size check below fails if the
    // old entries survive.
    table.Entry(40).FieldLength = 9;
    table.spans.push_back({1, 3});
    table.HasCompField = true;
    table.LayoutRecordLength = 5;

    ParseLayout(w.model, table);

    // Has to be an ASSERT, since the loop indexes table.entries by the expected size and would run
    // past a shorter table.
    ASSERT_EQ(table.entries.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(table.entries[i], c.entries[i]) << "entry " << i;
    EXPECT_EQ(table.FieldCount(), c.fieldCount);
    EXPECT_EQ(table.spans, c.spans);
    EXPECT_EQ(table.HasCompField, c.hasComp);
    EXPECT_EQ(table.LayoutRecordLength, c.recordLength);
    EXPECT_EQ(w.model.Status(), TotalText(c.total));

    std::vector<std::string> messages;
    for (Msg m : c.messages) messages.push_back(m == kComp ? kCompMessage : kErrorMessage);
    EXPECT_EQ(w.ops.messages, messages);
    // A COMP message alone is no failure. The error message, if there is one, comes last because
    // the parse stops there.
    const bool failed = !c.messages.empty() && c.messages.back() == kError;
    EXPECT_EQ(table.LayoutError, failed);
    // Just a failing line is selected; a warning leaves the selection alone.
    EXPECT_EQ(w.ops.selections.size(), failed ? 1u : 0u);
}

// Only the first COMP marker decides about the message, so 4C after 5C3 stays silent while X4C
// before 5C3 warns. Excess bytes are dropped by position, not by content: after S, 31 zeros and a
// 3 fill 32 bytes and the x behind them goes unread, whereas X1O is short enough for its letter to
// be seen and fails. LengthBeyond32Bits fails on the running total: 2147483646 + 2 exceeds
// 2147483647, so the total stays at its last good value.
INSTANTIATE_TEST_SUITE_P(
    Lines, LayoutParse,
    ::testing::Values(
        ParseCase{"EmptyPane", {}, {EndMarker()}, 0, {}, 0, {}},
        ParseCase{"WorkedExample",
                  {"X10", "N5", "7", "5.2", "S5", "S5.2"},
                  {Text(10), Text(10), Zoned(7), Zoned(7, 2), Signed(5), Signed(7, 2), EndMarker()},
                  6,
                  {{11, 21}},
                  46,
                  {}},
        ParseCase{"LowercaseLetters",
                  {"x10", "n5", "s5.2", "l120", "X1"},
                  {Text(10), Text(10), Signed(7, 2), NoField(), Text(1), EndMarker()},
                  3,
                  {{11, 21}},
                  28,
                  {}},
        ParseCase{"RecordLengthLast",
                  {"X10", "L120"},
                  {Text(10), NoField(), EndMarker()},
                  1,
                  {},
                  10,
                  {},
                  false,
                  120},
        ParseCase{"RecordLengthFirstStillCountsLaterLines",
                  {"L120", "X2", "N3", "L$10"},
                  {NoField(), Text(2), Text(6), NoField(), EndMarker()},
                  0,
                  {{3, 9}},
                  8,
                  {},
                  false,
                  16},
        ParseCase{"Comp3NeedsNoMessage",
                  {"5C3", "S7.2C3", "7C3X", "4C"},
                  {Zoned(5, 0, 3), Signed(9, 2, 3), Zoned(7, 0, 3), Zoned(4, 0, 0), EndMarker()},
                  4,
                  {},
                  25,
                  {},
                  true},
        ParseCase{"FirstMarkerOtherKind",
                  {"X4C", "5C3"},
                  {Text(4, 0), Zoned(5, 0, 3), EndMarker()},
                  2,
                  {},
                  9,
                  {kComp},
                  true},
        ParseCase{
            "MarkerAloneIsNoField", {"C3", "X2"}, {NoField(3), Text(2), EndMarker()}, 0, {}, 2, {}, true},
        ParseCase{"UnrecognisedLines",
                  {"X1", " X10", "\x8a\xbf\x8e\x9a", "X2"},
                  {Text(1), NoField(), NoField(), Text(2), EndMarker()},
                  1,
                  {},
                  3,
                  {}},
        ParseCase{"ZeroAndNegativeLengths",
                  {"X5", "X-3", "X0", "N3"},
                  {Text(5), Text(-3), Text(0), Text(6), EndMarker()},
                  1,
                  {{3, 9}},
                  8,
                  {}},
        ParseCase{"NumberForms",
                  {"X 10", "X$10", "0x10", "3.+1", "s 2.+1"},
                  {Text(10), Text(16), Zoned(16), Zoned(4, 1), Signed(3, 1), EndMarker()},
                  5,
                  {},
                  49,
                  {}},
        ParseCase{"BytesBeyondTheLimitsAreIgnored",
                  {"X0000000000000010junk", "N0000000000000001?", "S" + std::string(31, '0') + "3" + "x",
                   "1." + std::string(31, '0') + "2" + "?", "L" + std::string(511, ' ') + "7" + "?"},
                  {Text(10), Text(2), Signed(3), Zoned(3, 2), NoField(), EndMarker()},
                  4,
                  {{11, 13}},
                  18,
                  {},
                  false,
                  7},
        ParseCase{"BadNumberEndsTheParse",
                  {"X10", "N2", "X1O", "X5"},
                  {Text(10), Text(4), {-1, 0, -1, false, false}},
                  2,
                  {{11, 15}},
                  14,
                  {kError}},
        ParseCase{"LowercaseMarkerIsNoNumber", {"5c3"}, {{-1, 0, -1, false, false}}, 0, {}, 0, {kError}},
        ParseCase{"MarkerDigitThatIsNoNumber", {"5Cx"}, {{-1, 0, -1, false, false}}, 0, {}, 0, {kError}},
        ParseCase{"MarkerThenBadNumber",
                  {"X3", "XaC"},
                  {Text(3), {-1, 0, 0, false, false}},
                  1,
                  {},
                  3,
                  {kComp, kError},
                  true},
        ParseCase{"LengthBeyond32Bits",
                  {"X2147483645", "X1", "N1"},
                  {Text(2147483645), Text(1), {-1, 0, -1, false, false}},
                  2,
                  {},
                  2147483646,
                  {kError}},
        ParseCase{"EmptyLineAfterAnError",
                  {"X1", "N", "", "X2"},
                  {Text(1), {-1, 0, -1, false, false}},
                  1,
                  {},
                  1,
                  {kError}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Lines that hold no convertible number, each alone: the error message, the line selected whole
// and the end marker at its index.
TEST(LayoutParseErrors, LinesWithoutANumber) {
    // A blank behind the digits fails, as in "X10 ", although NumberForms accepts one in front of
    // them. L and N lines take no COMP marker, so L120C3 and NC3 fail as well.
    const std::vector<std::string> lines = {"5.",    "S",   "N",    "X",      "L",  "X10 ",
                                            "5.2.1", "S.5", "N 2 ", "L120C3", "NC3"};
    for (const std::string& line : lines) {
        FakeWindow w;
        w.model.Memo1.Add(line);
        FieldTable table;
        ParseLayout(w.model, table);
        EXPECT_TRUE(table.LayoutError) << line;
        // The failing line's own entry becomes the end marker, so no field counts from there on.
        EXPECT_EQ(table.At(0).FieldLength, -1) << line;
        ASSERT_EQ(w.ops.selections.size(), 1u) << line;
        EXPECT_EQ(w.ops.selections[0].start, 0) << line;
        EXPECT_EQ(w.ops.selections[0].length, static_cast<int>(line.size())) << line;
        EXPECT_EQ(w.ops.messages.back(), kErrorMessage) << line;
        // Unlike an empty line, a failing one still updates the status; nothing was added before
        // it, hence 0.
        EXPECT_EQ(w.model.Status(), TotalText(0)) << line;
    }
}

// The failing line is selected by its byte position in the text, lines joined by CR LF.
TEST(LayoutParseErrors, SelectsTheFailingLineByBytePosition) {
    FakeWindow w;
    // The second line is four bytes of kanji. It is no field but takes up room in the text, so it
    // moves the position without adding to the total.
    w.model.Memo1.SetText("X10\r\n\x8a\xbf\x8e\x9a\r\nN2\r\nXz9\r\nX1\r\n");
    FieldTable table;
    ParseLayout(w.model, table);
    ASSERT_EQ(w.ops.selections.size(), 1u);
    EXPECT_EQ(w.ops.selections[0].pane, PaneId::Layout);
    EXPECT_EQ(w.ops.selections[0].start, 15);  // 3 + 2 + 4 + 2 + 2 + 2
    EXPECT_EQ(w.ops.selections[0].length, 3);
    EXPECT_EQ(w.model.Memo1.SelStart(), 15);
    // X10 gives 10 and N2 gives 4; the failing line adds nothing.
    EXPECT_EQ(w.model.Status(), TotalText(14));
}

// An empty line ends the layout silently: no end marker, no status text, the rest unread.
TEST(LayoutParseEmptyLine, EndsTheLayoutWithoutStatus) {
    struct Case {
        const char* text;
        size_t fields;
    };
    // A single line break at the end of the text opens no further line, so it takes two to make an
    // empty one.
    const Case cases[] = {
        {"X1\r\nX2\r\n\r\nX3\r\nXbad\r\n", 2},  // third of five lines
        {"X1\r\nX2\r\n\r\n", 2},                // two breaks at the end leave an empty last line
        {"\r\nX1", 0},
    };
    for (const Case& c : cases) {
        FakeWindow w;
        w.model.Memo1.SetText(c.text);
        // A known text that must still be there afterwards, which proves that the parse did not
        // write the status.
        w.model.SetStatus("before");
        FieldTable table;
        ParseLayout(w.model, table);
        EXPECT_EQ(table.FieldCount(), c.fields) << c.text;
        EXPECT_EQ(table.entries.size(), c.fields) << c.text;  // no end marker written
        // Reading one past the last entry gives length 0 here, which tells this ending apart from
        // the -1 of an end marker.
        EXPECT_EQ(table.At(c.fields).FieldLength, 0) << c.text;
        EXPECT_FALSE(table.LayoutError) << c.text;
        EXPECT_TRUE(w.ops.messages.empty()) << c.text;
        EXPECT_EQ(w.model.Status(), "before") << c.text;
    }
}

// The tables have no fixed size: long layouts with many kanji fields are read whole.
TEST(LayoutParseSize, NoLimitOnLinesOrKanjiFields) {
    FakeWindow w;
    // Each pair of lines takes 2 + 3 = 5 bytes, and the kanji field comes first in its pair.
    for (int i = 0; i < 2500; ++i) w.model.Memo1.Add(i % 2 == 0 ? "N1" : "X3");
    FieldTable table;
    ParseLayout(w.model, table);
    EXPECT_FALSE(table.LayoutError);
    EXPECT_EQ(table.FieldCount(), 2500u);
    ASSERT_EQ(table.KanjiCount(), 1250);
    // The last of 1250 kanji fields has 1249 full pairs before it, so it starts at 6246 and ends
    // before 6248.
    EXPECT_EQ(table.spans.back().KanjiStart, 1249 * 5 + 1);
    EXPECT_EQ(table.spans.back().KanjiEnd, 1249 * 5 + 3);
    EXPECT_EQ(table.At(2500).FieldLength, -1);
    EXPECT_EQ(w.model.Status(), TotalText(2500 / 2 * 5));
}

// A layout file as saved: Shift_JIS text, CR LF between lines.
TEST(LayoutParseFile, ParsesALayoutFile) {
    FakeWindow w;
    w.model.Memo1.SetText(test::Fixture("layout/customer.cfg"));
    FieldTable table;
    ParseLayout(w.model, table);
    EXPECT_FALSE(table.LayoutError);
    EXPECT_EQ(table.FieldCount(), 5u);
    // One kanji field of 20 bytes behind the first 6 bytes of the record.
    EXPECT_EQ(table.spans, (std::vector<KanjiSpan>{{7, 27}}));
    EXPECT_TRUE(table.HasCompField);
    EXPECT_EQ(table.At(4).FieldComp, 3);
    EXPECT_EQ(w.model.Status(), TotalText(51));
}

// Raw input holds binary COMP fields as they are: a first marker of COMP, COMP-4 or COMP-5 gives
// no message there, the floating-point kinds still do. The entries are the same either way.
TEST(LayoutParse, BinaryCompMarkersWithRawInput) {
    // The message flag says whether raw input still warns; with text input each marker here except
    // COMP-3 does.
    const struct {
        const char* line;
        int32_t comp;
        bool message;
    } cases[] = {{"S9C", 0, false}, {"9C4", 4, false}, {"S18C5", 5, false}, {"5C3", 3, false},
                 {"S4C1", 1, true}, {"S4C2", 2, true}, {"4C6", 6, true}};
    for (const auto& c : cases) {
        for (bool binaryComp : {false, true}) {
            SCOPED_TRACE(std::string(c.line) + (binaryComp ? " raw" : " text"));
            FakeWindow w;
            w.model.Memo1.Add(c.line);
            FieldTable table;
            ParseLayout(w.model, table, binaryComp);
            EXPECT_EQ(table.At(0).FieldComp, c.comp);
            EXPECT_TRUE(table.HasCompField);
            // S9C warns for text and not for raw input, S4C1 warns for both, and 5C3 for neither.
            const bool shown = c.comp != 3 && (!binaryComp || c.message);
            EXPECT_EQ(w.ops.messages,
                      shown ? std::vector<std::string>{kCompMessage} : std::vector<std::string>{});
        }
    }
}

// Where a zoned number keeps its sign: "L" in the first digit's zone, "LS" and "TS" a byte of its
// own in front or behind (counted in the field's length); with a COMP marker a layout error.
TEST(LayoutParse, SignPlaces) {
    // A separate sign adds one byte: s5.2LS is 5 + 2 + 1 = 8 long with 2 decimals, while S5L stays
    // at 5.
    const struct {
        const char* line;
        int32_t length;
        int32_t decimals;
        SignPlace sign;
        bool error;
    } cases[] = {
        {"S5", 5, 0, SignPlace::Trailing, false},          {"S5L", 5, 0, SignPlace::Leading, false},
        {"s5.2LS", 8, 2, SignPlace::LeadingSeparate, false}, {"S3TS", 4, 0, SignPlace::TrailingSeparate, false},
        {"S5LC3", 0, 0, SignPlace::Trailing, true},         {"S5X", 0, 0, SignPlace::Trailing, true},
        {"5L", 0, 0, SignPlace::Trailing, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FakeWindow w;
        w.model.Memo1.Add(c.line);
        // A field behind the signed one, so the status shows that the running total took in the
        // sign byte.
        w.model.Memo1.Add("X2");
        FieldTable table;
        ParseLayout(w.model, table);
        EXPECT_EQ(table.LayoutError, c.error);
        // The lengths in the error rows are placeholders; no entry is compared for them.
        if (c.error) continue;
        EXPECT_EQ(table.entries[0].FieldLength, c.length);
        EXPECT_EQ(table.entries[0].FieldDecimals, c.decimals);
        EXPECT_TRUE(table.entries[0].FieldIsSigned);
        EXPECT_EQ(table.entries[0].FieldSign, c.sign);
        EXPECT_EQ(w.model.Status(), TotalText(c.length + 2));
    }
}

// A text transfer cannot hold a binary field: after a first COMP-3 field, a COMP, COMP-4 or
// COMP-5 field is refused with its name and the raw EBCDIC input that reads it. A first marker of
// another kind keeps its own message only; the parse itself is unchanged.
TEST(LayoutParse, BinaryFieldInTextTransfer) {
    const std::string refusal = Sjis(
        "ORDERS-YTD (桁数設定の3行目 S4C) は2進数（COMP）の項目なので、テキスト転送のファイルからは読めません。"
        "バイナリ転送のファイル（.bin）を EBCDIC のまま変換してください（--input ebcdic-…、"
        "設定画面の「データファイルの形式」）。2進数の項目もパック10進数の項目も読めます");
    // Messages are compared as a whole list, so a refusal added to the COMP warning would fail the
    // third row.
    const struct {
        std::vector<std::string> lines;
        std::vector<std::string> messages;
        int errorLine;
    } cases[] = {
        {{"X5", "S7.2C3", "S4C", "X20"}, {refusal}, 2},
        {{"X5", "S7.2C3", "S4C3", "X20"}, {}, -1},
        {{"X5", "S4C", "S7.2C3", "9C5"}, {kCompMessage}, -1},
        {{"X5", "S7.2C3", "X2", ""}, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines[2]);
        FakeWindow w;
        for (const std::string& line : c.lines) w.model.Memo1.Add(line);
        FieldTable table;
        ParseLayout(w.model, table);
        // The names go with the layout lines by index: S4C is at index 2 and so is ORDERS-YTD.
        RefuseBinaryInTextTransfer(w.model, table, {"CUST-ID", "ACCT-BALANCE", "ORDERS-YTD", "ADDR"});
        EXPECT_EQ(w.ops.messages, c.messages);
        EXPECT_EQ(table.LayoutError, c.errorLine >= 0);
        EXPECT_EQ(table.BinaryInTextTransfer, c.errorLine >= 0);
        EXPECT_EQ(table.LayoutErrorLine, c.errorLine);
        // The refusal leaves the entries in place, so all four fields still count. In the last row
        // the empty line ends the layout after three.
        EXPECT_EQ(table.FieldCount(), c.lines.back().empty() ? 3u : 4u);
    }
}

}  // namespace
}  // namespace mirotaba
