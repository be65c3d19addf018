#include "convert/render.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "layout/layout_parse.h"
#include "support/fake_window.h"

namespace mirotaba {
namespace {

enum Option : unsigned { kNone = 0, kRightTrim = 1, kTrimZero = 2, kAllQuote = 4, kComma2Period = 8 };

Settings MakeSettings(unsigned options) {
    Settings s;
    s.RightTrim = (options & kRightTrim) != 0;
    s.TrimLeadingZero = (options & kTrimZero) != 0;
    s.AllQuote = (options & kAllQuote) != 0;
    s.Comma2Period = (options & kComma2Period) != 0;
    return s;
}

// The field table of a layout, as the layout parse makes it.
FieldTable Layout(const std::vector<std::string>& lines) {
    test::FakeWindow w;
    for (const std::string& line : lines) w.model.Memo1.Add(line);
    FieldTable table;
    ParseLayout(w.model, table);
    return table;
}

struct RenderCase {
    const char* name;
    std::vector<std::string> layout;
    unsigned options;
    std::string record;
    std::string csv;
    std::string eq;
};

void PrintTo(const RenderCase& c, std::ostream* os) {
    *os << c.name;
}

class Render : public ::testing::TestWithParam<RenderCase> {};

TEST_P(Render, CsvAndEqLines) {
    const RenderCase& c = GetParam();
    const FieldTable table = Layout(c.layout);
    ASSERT_FALSE(table.LayoutError);
    RecordRenderer renderer(table, MakeSettings(c.options));
    std::string csv = "stale", eq = "stale";
    renderer.RenderRecordFields(c.record, csv, eq);
    EXPECT_EQ(csv, c.csv);
    EXPECT_EQ(eq, c.eq);

    // The field-by-field path, the record plan's reference, gives the same lines.
    RecordRenderer byField(table, MakeSettings(c.options));
    byField.SetFieldByField(true);
    byField.RenderRecordFields(c.record);
    EXPECT_EQ(byField.Csv(), c.csv);
    EXPECT_EQ(byField.Eq(), c.eq);

    // Without the EQ file the CSV line is the same and no EQ line is written.
    RecordRenderer csvOnly(table, MakeSettings(c.options), false);
    csvOnly.RenderRecordFields(c.record);
    EXPECT_EQ(csvOnly.Csv(), c.csv);
    EXPECT_EQ(csvOnly.Eq(), "");

    // Records that may hold line breaks take the general path: without one, the same lines.
    if (c.record.find_first_of("\r\n") == std::string::npos) {
        RecordRenderer breaks(table, MakeSettings(c.options), true, true);
        breaks.RenderRecordFields(c.record);
        EXPECT_EQ(breaks.Csv(), c.csv);
        EXPECT_EQ(breaks.Eq(), c.eq);
    }
}

// Records that may hold line breaks (raw EBCDIC text with control characters kept): a value with
// CR or LF is quoted in both lines, in the EQ line without the equals sign, commas kept.
TEST(RenderLineBreaks, ValuesWithABreakAreQuoted) {
    const struct {
        const char* name;
        unsigned options;
        std::string record;  // X3 X4
        std::string csv;
        std::string eq;
    } cases[] = {
        {"LineFeed", kNone, "A\nB1234", "\"A\nB\",1234", "\"A\nB\",=\"1234\""},
        {"CarriageReturnAllQuote", kAllQuote, "A\rB1234", "\"A\rB\",\"1234\"", "\"A\rB\",=\"1234\""},
        {"WithQuote", kNone, "\"\nB1234", "\"\"\"\nB\",1234", "\"\"\"\nB\",=\"1234\""},
        {"WithCommaKeptInEq", kComma2Period, "A,\n1,34", "\"A,\n\",\"1,34\"", "\"A,\n\",=\"1.34\""},
        {"TrailingBreakBeforeBlanks", kRightTrim, "\n  12  ", "\"\n\",12", "\"\n\",=\"12\""},
    };
    const FieldTable table = Layout({"X3", "X4"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordRenderer renderer(table, MakeSettings(c.options), true, true);
        renderer.RenderRecordFields(c.record);
        EXPECT_EQ(renderer.Csv(), c.csv);
        EXPECT_EQ(renderer.Eq(), c.eq);
    }
}

const std::string kKanji = "\x8a\xbf\x8e\x9a";  // two kanji in Shift_JIS
const std::string kWideBlank = "\x81\x40";

INSTANTIATE_TEST_SUITE_P(
    Values, Render,
    ::testing::Values(
        // Zoned numbers and the decimal point.
        RenderCase{"SignedPositive", {"S4.2"}, kNone, "00123E", "0012.35", "=\"0012.35\""},
        RenderCase{"SignedPositiveTrimmed", {"S4.2"}, kTrimZero, "00123E", "12.35", "=\"12.35\""},
        RenderCase{"SignedNegative", {"S4.2"}, kNone, "00123N", "-0012.35", "=\"-0012.35\""},
        RenderCase{"SignedNegativeTrimmed", {"S4.2"}, kTrimZero, "00123N", "-12.35", "=\"-12.35\""},
        RenderCase{"UnsignedKeepsLastByte", {"5"}, kNone, "1234E", "1234E", "=\"1234E\""},
        RenderCase{"UnknownSignByteStays", {"S3", "S3"}, kTrimZero, "01212x", "12,12x", "=\"12\",=\"12x\""},
        RenderCase{"EmptySignedValueStaysEmpty", {"S3"}, kNone, "", "", "=\"\""},
        RenderCase{"EmptyValueWithDecimalsIsAPeriod", {"X1", "S3.2"}, kNone, "a", "a,.", "=\"a\",=\".\""},
        RenderCase{"ShortValuePeriodInFront", {"1.3"}, kNone, "12", ".12", "=\".12\""},
        // More decimals than bytes (a negative count of digits in front of the period): the
        // period goes in front of the minus too.
        RenderCase{"MoreDecimalsThanBytes", {"S-7.8", "X1"}, kNone, "}a", ".-0,a", "=\".-0\",=\"a\""},
        RenderCase{"MoreDecimalsThanBytesTrimmed", {"S-7.8", "X1"}, kTrimZero, "Jb", ".-1,b", "=\".-1\",=\"b\""},
        // Merged COMP-3 values: sign and digits, never zoned-decoded.
        RenderCase{"PackedValue", {"5.2C3"}, kNone, "+0012345", "+00123.45", "=\"+00123.45\""},
        RenderCase{"PackedValueTrimmed", {"5.2C3"}, kTrimZero, "+0012345", "123.45", "=\"123.45\""},
        RenderCase{"PackedNegativeTrimmed", {"5.2C3"}, kTrimZero, "-0012345", "-123.45", "=\"-123.45\""},
        RenderCase{"PackedSignedNotDecoded", {"S3C3", "X1"}, kNone, "+12Jz", "+12J,z", "=\"+12J\",=\"z\""},
        RenderCase{"OtherCompKindIsZoned", {"S3C0"}, kNone, "12J", "-121", "=\"-121\""},
        // Leading zeros, numeric fields only.
        RenderCase{"LeadingZeros",
                   {"4", "5", "4", "1", "2", "X5"},
                   kTrimZero,
                   "000000.50-000000+0012",
                   "0,0.50,-0,0,0,+0012",
                   "=\"0\",=\"0.50\",=\"-0\",=\"0\",=\"0\",=\"+0012\""},
        RenderCase{"LoneSigns", {"1", "1"}, kTrimZero, "+-", ",-", "=\"\",=\"-\""},
        RenderCase{"ZerosKeptWithoutTheOption", {"5"}, kNone, "+0012", "+0012", "=\"+0012\""},
        RenderCase{"LeadingBlanksStay", {"4"}, kTrimZero | kRightTrim, " 012", " 012", "=\" 012\""},
        // Trailing blanks.
        RenderCase{"BlanksKeptWithoutTheOption", {"X5"}, kNone, " a   ", " a   ", "=\" a   \""},
        RenderCase{"RightTrimMixedBlanks",
                   {"X7", "N3", "X3"},
                   kRightTrim,
                   "AB" + kWideBlank + " " + kWideBlank + kKanji + kWideBlank + "   ",
                   "AB," + kKanji + ",",
                   "=\"AB\",=\"" + kKanji + "\",=\"\""},
        RenderCase{"RightTrimThenZeros", {"4"}, kRightTrim | kTrimZero, "00  ", "0", "=\"0\""},
        // Long values: runs of blanks and zeros longer than a machine word.
        RenderCase{"RightTrimLongMixedRun",
                   {"X2", "X36"},
                   kRightTrim,
                   "ab" + std::string("A") + std::string(11, ' ') + kWideBlank + kWideBlank +
                       std::string(9, ' ') + kWideBlank + kWideBlank + kWideBlank + "  ",
                   "ab,A",
                   "=\"ab\",=\"A\""},
        RenderCase{"RightTrimLoneTrailByteStays",
                   {"X1", "X5"},
                   kRightTrim,
                   "zx@\x81\x40 ",
                   "z,x@",
                   "=\"z\",=\"x@\""},
        RenderCase{"LongZeroRuns",
                   {"X1", "20", "15", "12"},
                   kTrimZero,
                   "a00000000000000000012"
                   "00000000000.500"
                   "000000000000",
                   "a,12,0.500,0",
                   "=\"a\",=\"12\",=\"0.500\",=\"0\""},
        // Quoting.
        RenderCase{"CommaQuotedWithoutEquals", {"X3", "X2"}, kNone, "1,5ab", "\"1,5\",ab", "\"1,5\",=\"ab\""},
        RenderCase{"CommaToPeriodOnlyInEq", {"X3"}, kComma2Period, "1,5", "\"1,5\"", "=\"1.5\""},
        RenderCase{"QuotesDoubled", {"X3"}, kNone, "a\"b", "\"a\"\"b\"", "=\"a\"\"b\""},
        RenderCase{"QuoteAndComma", {"X3"}, kComma2Period, "\",\"", "\"\"\",\"\"\"", "=\"\"\".\"\"\""},
        RenderCase{
            "AllQuote", {"X2", "X2", "X3"}, kAllQuote, "abcd", "\"ab\",\"cd\",\"\"", "=\"ab\",=\"cd\",=\"\""},
        RenderCase{"QuotesAndCommaInLongText",
                   {"X20"},
                   kRightTrim,
                   "say \"hi\", ok        ",
                   "\"say \"\"hi\"\", ok\"",
                   "\"say \"\"hi\"\", ok\""},
        RenderCase{"QuotesAndCommaToPeriod",
                   {"X20"},
                   kRightTrim | kComma2Period,
                   "say \"hi\", ok        ",
                   "\"say \"\"hi\"\", ok\"",
                   "=\"say \"\"hi\"\". ok\""},
        // Cutting.
        RenderCase{
            "ShortRecordMidField", {"X2", "X3", "X2"}, kNone, "abcd", "ab,cd,", "=\"ab\",=\"cd\",=\"\""},
        RenderCase{"BytesAfterTheLastFieldUnused", {"X2"}, kNone, "abcdef", "ab", "=\"ab\""},
        RenderCase{"FieldsNearTheEndOfALongRecord",
                   {"X30", "X30", "S9.2", "X5"},
                   kRightTrim | kTrimZero,
                   std::string(30, 'a') + "b" + std::string(29, ' ') + "0000012345E" + "xy   " + "ZZZ",
                   std::string(30, 'a') + ",b,1234.55,xy",
                   "=\"" + std::string(30, 'a') + "\",=\"b\",=\"1234.55\",=\"xy\""},
        RenderCase{"RecordLengthLineEndsTheFields", {"X2", "L10", "X2"}, kNone, "abcd", "ab", "=\"ab\""},
        RenderCase{"NoFields", {}, kAllQuote, "abcd", "", ""},
        RenderCase{
            "KanjiField", {"X1", "N2"}, kNone, "a" + kKanji, "a," + kKanji, "=\"a\",=\"" + kKanji + "\""},
        // Signs in the first digit's zone, and in a byte of their own: the values read as those
        // of trailing signs do; a byte that is no sign in the sign's place stays.
        RenderCase{"LeadingSign", {"S3L", "S2.1L"}, kNone, "J23{05", "-123,00.5", "=\"-123\",=\"00.5\""},
        RenderCase{"LeadingSeparateSign",
                   {"S3LS", "S2.1LS", "S2LS"},
                   kTrimZero,
                   "-012+345 12",
                   "-12,34.5, 12",
                   "=\"-12\",=\"34.5\",=\" 12\""},
        RenderCase{"TrailingSeparateSign",
                   {"S3TS", "S2.1TS", "S1TS"},
                   kNone,
                   "123-045+7?",
                   "-123,04.5,7?",
                   "=\"-123\",=\"04.5\",=\"7?\""}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// The record plan against the field-by-field path: layouts of every kind of field the plan writes
// (and fields it leaves to the field-by-field path beside them), records made of the bytes that
// decide a value's shape (zeros, signs, periods, blanks, wide blanks, sign bytes, commas, quotes)
// and of whole values in the shapes the plan tells apart, some longer than the layout, every
// combination of the CSV settings, with and without the EQ line.
TEST(RecordPlan, SameLinesAsFieldByField) {
    const std::string alphabet = std::string("01+-. \x81\x40{J,\"a");
    const std::vector<std::vector<std::string>> layouts = {
        {"X3"},   {"3"},      {"S3"},     {"S3.1"}, {"3.1"},  {"S3.3"},         {"S2.3"}, {"2.3"},
        {"S3C3"}, {"S2.1C3"}, {"S3LS"},   {"1", "1", "1"},    {"S1", "X1", "1.1"}, {"S-1.3", "X1", "S-2.3"},
        {"X2", "S3.1", "4", "N2", "X33", "2.1", "S17", "S2L", "5"},
        {"X16", "X32", "16", "S16", "S15.2", "16.3", "32", "S14.14", "15.15"},
        // Fields that cross 16-, 32- and 64-byte places of the record, and near its end (the plan
        // reads the last 64 bytes that the layout's fields take from a copy).
        {"X15", "X17", "S9.2", "X31", "16", "X2", "N8", "X33", "S5", "4.1"},
        {"S2.1", "X1", "32", "X32", "S16", "5.5"},
        {"X16", "X16", "X16", "X16"},
        {"X1", "X32", "31", "S7.7", "N16", "S2"},
        {"6", "S6", "X6", "3.3", "S4.2", "X7", "6", "S6", "X6", "3.3", "S4.2", "X7", "6", "S6", "X6", "3.3",
         "S4.2", "X7", "6", "S6", "X6", "3.3", "S4.2", "X7"},
        // Zoned values that can take 17 or 18 bytes, COMP-3 numbers of more than 16 bytes, kanji
        // fields of both sizes, and blank values read far from the record's end (the byte in front
        // of an empty value is looked at 63 bytes on).
        {"S13.2", "S14.2", "S15.1", "S16C3", "S20C3", "16C3", "N8", "N10", "S16"},
        {"X3", "N2", "X33", "X33"},
    };
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    // A value of a field in one of the shapes the plan tells apart: digits with leading zeros, a
    // zoned number, a sign in front, text with quotes and commas and a trailing blank run, bytes
    // of the alphabet, blanks, zeros and periods (drawn apart from the records above).
    uint32_t shapeSeed = 54321;
    auto draw = [&shapeSeed]() {
        shapeSeed = shapeSeed * 1103515245u + 12345u;
        return shapeSeed >> 16;
    };
    auto value = [&](size_t width) {
        static const std::string signBytes = "{ABCDEFGHI}JKLMNOPQR";
        static const std::string textBytes = "ab ,\"";
        std::string v;
        const unsigned shape = draw() % 6;
        const size_t zeros = width == 0 ? 0 : draw() % (width + 1);
        for (size_t i = 0; i < width; ++i) {
            switch (shape) {
                case 0:
                case 1:
                case 2:
                    v += i < zeros ? '0' : static_cast<char>('0' + draw() % 10);
                    break;
                case 3:
                    v += i < width - zeros ? textBytes[draw() % textBytes.size()] : ' ';
                    break;
                case 4:
                    v += alphabet[draw() % alphabet.size()];
                    break;
                default:
                    v += " 0."[draw() % 3];
                    break;
            }
        }
        if (width > 0 && shape == 1) v.back() = signBytes[draw() % signBytes.size()];
        if (width > 0 && shape == 2) v.front() = "+-"[draw() % 2];
        if (width >= 2 && shape == 3 && draw() % 2 == 0) v.replace(width - 2, 2, "\x81\x40");
        return v;
    };
    for (const auto& layout : layouts) {
        const FieldTable table = Layout(layout);
        ASSERT_FALSE(table.LayoutError) << layout[0];
        size_t width = 0;
        for (size_t i = 0; i < table.FieldCount(); ++i) width += static_cast<size_t>(MergedWidth(table.entries[i]));
        // Every record of the layout's width when there are not too many, else drawn ones (with
        // digits more often, so that long values reach their zeros and periods).
        std::vector<std::string> records;
        size_t all = 1;
        for (size_t i = 0; i < width && all <= 5000; ++i) all *= alphabet.size();
        if (all <= 5000) {
            for (size_t k = 0; k < all; ++k) {
                std::string r;
                for (size_t i = 0, n = k; i < width; ++i, n /= alphabet.size()) r += alphabet[n % alphabet.size()];
                records.push_back(r);
            }
        } else {
            for (int k = 0; k < 3000; ++k) {
                std::string r;
                const unsigned zeros = next() % 4;
                for (size_t i = 0; i < width; ++i) {
                    const unsigned pick = next() % 20;
                    r += pick < 4 + zeros ? '0' : pick < 10 ? static_cast<char>('1' + pick % 9)
                                                            : alphabet[next() % alphabet.size()];
                }
                records.push_back(r);
            }
        }
        records.push_back(std::string(width, '0') + "12,");  // longer than the layout
        if (all > 5000) {
            for (int k = 0; k < 2000; ++k) {
                std::string r;
                for (size_t i = 0; i < table.FieldCount(); ++i) r += value(static_cast<size_t>(MergedWidth(table.entries[i])));
                // Now and then longer than the layout, by up to 80 bytes.
                if (k % 8 == 0) r += value(draw() % 81);
                records.push_back(r);
            }
        }
        for (unsigned options = 0; options < 16; ++options) {
            const Settings settings = MakeSettings(options);
            RecordRenderer plan(table, settings);
            RecordRenderer csvOnly(table, settings, false);
            RecordRenderer byField(table, settings);
            byField.SetFieldByField(true);
            // Written at the place it is given (an output file's buffer), with no more room than
            // it asks for: the sanitizers see a write past it.
            RecordRenderer inPlace(table, settings);
#if defined(__SSE2__) && defined(__SIZEOF_INT128__) && defined(__GNUC__)
            // Built where the plan's vector code is (elsewhere every record goes field by field).
            EXPECT_EQ(plan.HasRecordPlan(), (options & kAllQuote) == 0 && layout[0] != "S3LS") << layout[0];
#endif
            for (const std::string& record : records) {
                plan.RenderRecordFields(record);
                byField.RenderRecordFields(record);
                csvOnly.RenderRecordFields(record);
                ASSERT_EQ(plan.Csv(), byField.Csv()) << layout[0] << " options " << options << " record " << record;
                ASSERT_EQ(plan.Eq(), byField.Eq()) << layout[0] << " options " << options << " record " << record;
                ASSERT_EQ(csvOnly.Csv(), byField.Csv()) << layout[0] << " options " << options << " record " << record;
                std::vector<char> csvRoom(inPlace.LineRoom(record.size()));
                std::vector<char> eqRoom(inPlace.LineRoom(record.size()));
                inPlace.RenderRecordFieldsInto(record, csvRoom.data(), eqRoom.data());
                ASSERT_EQ(inPlace.Csv(), byField.Csv()) << layout[0] << " options " << options << " record " << record;
                ASSERT_EQ(inPlace.Eq(), byField.Eq()) << layout[0] << " options " << options << " record " << record;
                ASSERT_EQ(inPlace.Csv().data(), csvRoom.data());
            }
        }
    }
}

// Every sign byte gives its digit; the second row also a minus sign.
TEST(ZonedSign, AllTwentySignBytes) {
    const FieldTable table = Layout({"S2"});
    RecordRenderer renderer(table, MakeSettings(kNone));
    std::string csv, eq;
    const std::string positive = "{ABCDEFGHI", negative = "}JKLMNOPQR";
    for (int digit = 0; digit < 10; ++digit) {
        const std::string d(1, static_cast<char>('0' + digit));
        renderer.RenderRecordFields(std::string("7") + positive[digit], csv, eq);
        EXPECT_EQ(csv, "7" + d) << positive[digit];
        renderer.RenderRecordFields(std::string("7") + negative[digit], csv, eq);
        EXPECT_EQ(csv, "-7" + d) << negative[digit];
    }
    const std::string others[] = {"7a", "7j", "7 ", std::string("7\0", 2)};
    for (const std::string& other : others) {
        renderer.RenderRecordFields(other, csv, eq);
        EXPECT_EQ(csv, other);  // no sign byte: kept as it is, no sign
    }
}

// One renderer serves a whole file: each record starts from nothing, whatever came before.
TEST(RendererReuse, RecordsDoNotLeakIntoEachOther) {
    const FieldTable table = Layout({"S3.1", "X4"});
    RecordRenderer renderer(table, MakeSettings(kTrimZero | kRightTrim));
    std::string csv, eq;
    const struct {
        std::string record, csv;
    } records[] = {
        {"012Rab,d", "-12.9,\"ab,d\""},
        {"00A", "0.1,"},
        {"", ".,"},
        {"999{\"\"  ", "999.0,\"\"\"\"\"\""},
    };
    for (const auto& r : records) {
        renderer.RenderRecordFields(r.record, csv, eq);
        EXPECT_EQ(csv, r.csv) << r.record;
    }
}

// The cleaning on its own: the value and whether its CSV form is quoted.
TEST(CleanFieldValueTable, ValueAndQuoteFlag) {
    const struct {
        const char* in;
        bool numeric;
        unsigned options;
        const char* out;
        bool quote;
    } cases[] = {
        {"007", true, kNone, "7", false},
        {"007", false, kTrimZero, "007", false},  // the caller decides what is numeric
        {"+0.0", true, kNone, "0.0", false},
        {"  ", false, kRightTrim, "", false},
        {"x", false, kAllQuote, "x", true},
        {"\"", false, kNone, "\"\"", true},
        {"a,b", false, kNone, "a,b", false},  // commas are the composer's business
    };
    for (const auto& c : cases) {
        std::string value = c.in;
        EXPECT_EQ(CleanFieldValue(value, c.numeric, MakeSettings(c.options)), c.quote) << c.in;
        EXPECT_EQ(value, c.out) << c.in;
    }
    EXPECT_EQ(CommaToPeriod(",1,,2,"), ".1..2.");
}

}  // namespace
}  // namespace mirotaba
