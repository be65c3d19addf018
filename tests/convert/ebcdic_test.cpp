// Raw EBCDIC records, encoded from known values with the iconv command, decoded by the conversion
// run and compared with what iconv makes of the same values in Shift_JIS (CP932).

#include "convert/ebcdic.h"

#include <gtest/gtest.h>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define MIROTABA_HAVE_ICONV 1
#endif

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "convert/conversion.h"
#include "support/raw_input_refusals.h"
#include "support/run_scene.h"

namespace mirotaba {
namespace {

using test::Hex;
using test::ReadFile;
using test::TempDir;

bool HaveIconv() {
    return std::system("command -v iconv >/dev/null 2>&1") == 0;
}

#define SKIP_WITHOUT_ICONV()                                                           \
    if (!HaveIconv())                                                                  \
    GTEST_SKIP() << "the iconv command is missing: it encodes the records from known " \
                    "values"

// The bytes the iconv command makes of bytes from one code to another; "" when it refuses them.
std::string Iconv(const std::string& from, const std::string& to, const std::string& bytes) {
    TempDir dir;
    test::WriteFile(dir.File("in"), bytes);
    const std::string command =
        "iconv -f " + from + " -t " + to + " <" + dir.File("in") + " >" + dir.File("out") + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::string();
    return ReadFile(dir.File("out"));
}

std::string ToSjis(const std::string& utf8) {
    return Iconv("UTF-8", "CP932", utf8);
}

// One field of a record: its layout line, its raw bytes and the Shift_JIS bytes it decodes to.
struct Field {
    std::string layout;
    std::string raw;
    std::string decoded;
};

// Mixed text in segments split by "|": single-byte first, then double-byte, and so on. The
// raw field holds shift-out before and shift-in after each double-byte segment (the last one
// left open when the text ends with a double-byte segment); every shift byte decodes to a blank.
Field Mixed(const std::string& cp, const std::string& segments, bool closeLast = true) {
    Field f;
    bool doubleByte = false;
    size_t start = 0;
    while (true) {
        const size_t bar = segments.find('|', start);
        const std::string part =
            segments.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!doubleByte) {
            f.raw += Iconv("UTF-8", cp, part);
            f.decoded += ToSjis(part);
        } else {
            const std::string encoded = Iconv("UTF-8", cp, part);  // SO, the codes, SI
            const bool close = bar != std::string::npos || closeLast;
            f.raw += encoded.substr(0, close ? std::string::npos : encoded.size() - 1);
            f.decoded += " " + ToSjis(part) + (close ? " " : "");
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
        doubleByte = !doubleByte;
    }
    f.layout = "X" + std::to_string(f.raw.size());
    return f;
}

// An N field: the double-byte codes without their shift bytes.
Field Kanji(const std::string& cp, const std::string& text) {
    const std::string encoded = Iconv("UTF-8", cp, text);
    Field f;
    f.raw = encoded.substr(1, encoded.size() - 2);
    f.decoded = ToSjis(text);
    f.layout = "N" + std::to_string(f.raw.size() / 2);
    return f;
}

// A field given by its raw bytes (hex) and the characters it decodes to.
Field Known(const std::string& layout, const std::string& hex, const std::string& decoded) {
    return Field{layout, Hex(hex), decoded};
}

struct RecordCase {
    const char* name;
    std::string input;  // the input setting
    std::vector<Field> fields;
};

std::vector<RecordCase> Cases() {
    // Zoned digits and sign zones C/D/F, as every one of these code pages writes them.
    auto zoned = [] {
        return std::vector<Field>{Known("S5", "F0F0F1F2C3", "0012C"), Known("S3.2", "F0F1F2F3D4", "0123M"),
                                  Known("4", "F0F9F8F7", "0987")};
    };
    // Packed and binary fields as the merge writes packed ones: the sign first, then the digits.
    auto numbers = [] {
        return std::vector<Field>{
            Known("5C3", "12345C", "+12345"),
            Known("4C3", "01234D", "-1234"),
            Known("3C3", "A12F", "+?12"),  // nibbles above 9 read as the merge reads them
            Known("S4C", "FFFF", "-0001"),
            Known("4C5", "FFFE", "+65534"),  // COMP-5: as many digits as its 2 bytes hold
            Known("S9C4", "F8A432EB", "-123456789"),
            Known("9C", "7FFFFFFF", "+?????????"),  // 2147483647, ten digits
            Known("S10C5", "FFFFFFFFB669FD2E", "-0000000001234567890"),
            Known("S18C", "0DE0B6B3A763FFFF", "+999999999999999999"),
        };
    };
    std::vector<RecordCase> cases;
    for (const char* cp : {"930", "1390"}) {
        const std::string iconvName = std::string("IBM") + cp;
        std::vector<Field> fields = {
            Mixed(iconvName, "AB|漢字|C"),
            Mixed(iconvName, "|日本語|"),          // shift-out first, shift-in last
            Mixed(iconvName, "ｶﾀｶﾅ|東京", false),  // shift-out without shift-in at the field's end
            Mixed(iconvName, "123"),               // the next field starts single-byte again
            Kanji(iconvName, "株式会社　髙橋"),
        };
        for (const Field& f : zoned()) fields.push_back(f);
        cases.push_back({cp, std::string("ebcdic-") + cp, fields});
    }
    for (const char* cp : {"939", "1399"}) {
        const std::string iconvName = std::string("IBM") + cp;
        std::vector<Field> fields = {
            Mixed(iconvName, "Abc|漢字|x,y"),
            Kanji(iconvName, "大阪支店"),
        };
        for (const Field& f : numbers()) fields.push_back(f);
        cases.push_back({cp, std::string("ebcdic-") + cp, fields});
    }
    std::vector<Field> latin = {Mixed("IBM037", "Hello, \"World\""),
                                Known("N2", "45414542", "\x81\xAC\x81\xAC")};
    for (const Field& f : zoned()) latin.push_back(f);
    cases.push_back({"037", "ebcdic-037", latin});
    cases.push_back({"unmapped",
                     "ebcdic-930",
                     {
                         // 0x426A (broken bar) and 0x72EB (a user-defined code) have no CP932 code.
                         Known("N3", "426A72EB4541", "\x81\xAC\x81\xAC" + ToSjis("一")),
                         // A single byte whose only Shift_JIS form takes two bytes (the cent sign).
                         Known("X2", "4AC1", "?A"),
                         // Half of a double-byte character cut by shift-in.
                         Known("X4", "0E450F40", " ?  "),
                     }});
    return cases;
}

struct EbcdicScene : test::RunScene {
    void Dispatch(const std::string& path) {
        messagesBefore = window.ops.messages.size();
        ConversionContext context{window.model, table, settings, headers};
        ConvertWithDispatch(context, path);
    }
    std::vector<std::string> Lines(const std::string& name) const {
        std::vector<std::string> lines;
        const std::string text = ReadFile(dir.File(name));
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
};

TEST(EbcdicRecords, DecodeEveryFieldKindAsTheMergedRecord) {
    SKIP_WITHOUT_ICONV();
    for (const RecordCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> layout;
        std::string raw;
        std::string decoded;
        for (const Field& f : c.fields) {
            ASSERT_FALSE(f.raw.empty()) << f.layout;
            layout.push_back(f.layout);
            raw += f.raw;
            decoded += f.decoded;
        }
        EbcdicScene scene;
        scene.settings.InputCodePage = c.input;
        scene.settings.NeedEqFile = false;
        scene.Layout(layout);
        scene.Dispatch(scene.Data("R.DAT", raw + raw));
        EXPECT_EQ(scene.Lines("SJIS-R.txt"), (std::vector<std::string>{decoded, decoded}));
        EXPECT_EQ(scene.window.model.Status(), Sjis("変換しています 2/2"));
    }
}

TEST(EbcdicRecords, BinaryOverflowIsCountedAsTheMergeCountsItsErrors) {
    EbcdicScene scene;
    scene.settings.InputCodePage = "ebcdic-037";
    scene.Layout({"S3C", "X1"});
    // 999, 1000, -1000: two values with more digits than the field has.
    scene.Dispatch(scene.Data("R.DAT", Hex("03E7C1"
                                           "03E8C1"
                                           "FC18C1")));
    EXPECT_EQ(scene.RunMessages(), (std::vector<std::string>{"0 番目の2進数項目の値が桁数を超えています",
                                                             "同様のエラーがほかに 1 件ありました"}));
    EXPECT_EQ(ReadFile(scene.dir.File("R-SJIS.csv")), "+999,A\r\n+???,A\r\n-???,A\r\n");
}

// COMP-5 is native binary: a field holds its bytes' whole range and is written with as many
// digits as they can hold, whatever its picture says; COMP, COMP-4 and BINARY keep the picture's
// digits, and a value beyond them is an error. Each value is written in big-endian bytes by hand.
TEST(EbcdicRecords, NativeBinaryHoldsItsBytesWholeRange) {
    const struct {
        const char* layout;
        const char* hex;
        const char* csv;
    } cases[] = {
        {"S4C5", "7FFF", "+32767"},
        {"S4C5", "8000", "-32768"},
        {"S4C5", "FFFF", "-00001"},
        {"4C5", "FFFF", "+65535"},
        {"S2.2C5", "8000", "-327.68"},  // the picture's decimals stay
        {"S9C5", "7FFFFFFF", "+2147483647"},
        {"S9C5", "80000000", "-2147483648"},
        {"9C5", "FFFFFFFF", "+4294967295"},
        {"S18C5", "7FFFFFFFFFFFFFFF", "+9223372036854775807"},
        {"S18C5", "8000000000000000", "-9223372036854775808"},
        {"18C5", "FFFFFFFFFFFFFFFF", "+18446744073709551615"},
        {"S4C", "270F", "+9999"},  // COMP: the picture's digits
        {"S4C", "7FFF", "+????"},
        {"S4C4", "8000", "-????"},
        {"S18C4", "7FFFFFFFFFFFFFFF", "+??????????????????"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.hex);
        EbcdicScene scene;
        scene.settings.InputCodePage = "ebcdic-930";
        scene.settings.NeedEqFile = false;
        // The fields behind the binary one keep their places.
        scene.Layout({c.layout, "N1", "X1"});
        scene.Dispatch(scene.Data("R.DAT", Hex(std::string(c.hex) + "4541C1")));
        EXPECT_EQ(scene.Lines("R-SJIS.csv"), std::vector<std::string>{std::string(c.csv) + ",\x88\xEA,A"});
        const bool overflow = std::string(c.csv).find('?') != std::string::npos;
        EXPECT_EQ(scene.RunMessages().size(), overflow ? 1u : 0u);
    }
}

// ---- Record boundaries: fixed records, variable records with descriptor words

struct BoundaryCase {
    const char* name;
    bool rdw;
    std::string data;  // hex, layout X2 N1
    std::vector<std::string> records;
    std::vector<std::string> messages;
    bool sameLength = false;  // SameLengthOnly: compares the decoded records
};

const std::string kAB = "C1C2";     // "AB"
const std::string kKanji = "4541";  // 一 (0x88EA)
const std::string kAbOne = "AB\x88\xEA";

class Boundaries : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(Boundaries, ConvertWholeRecordsOrRefuseTheFileNamingWhereTheRestStarts) {
    const BoundaryCase& c = GetParam();
    EbcdicScene scene;
    scene.settings.InputCodePage = "ebcdic-930";
    scene.settings.VariableRecords = c.rdw;
    scene.settings.SameLengthOnly = c.sameLength;
    scene.Layout({"X2", "N1"});
    scene.Dispatch(scene.Data("V.DAT", Hex(c.data)));
    if (c.records.empty()) {
        EXPECT_FALSE(test::Exists(scene.dir.File("SJIS-V.txt")));
    } else {
        EXPECT_EQ(scene.Lines("SJIS-V.txt"), c.records);
    }
    EXPECT_EQ(scene.RunMessages(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    EbcdicInput, Boundaries,
    ::testing::Values(
        BoundaryCase{"Fixed", false, kAB + kKanji + kAB + kKanji, {kAbOne, kAbOne}, {}},
        // A file that is no whole number of records, or whose descriptor words do not add up, is
        // refused: none of its records is written.
        BoundaryCase{
            "FixedTruncatedLast",
            false,
            kAB + kKanji + "C1C245",
            {},
            {"バイト位置 4 から後ろの 3 バイトはレコードの長さ (4 バイト) に足りないので、ファイルを変換しません"}},
        BoundaryCase{
            "FixedOnlyAPart",
            false,
            "C1C2",
            {},
            {"バイト位置 0 から後ろの 2 バイトはレコードの長さ (4 バイト) に足りないので、ファイルを変換しません"}},
        BoundaryCase{"Empty", false, "", {}, {"V.DAT は空です"}},
        // Odd lengths: a record that ends inside the N field, one longer than the layout (its
        // extra byte read as text), an empty one.
        BoundaryCase{"Rdw",
                     true,
                     "00070000" + kAB + "45" + "00090000" + kAB + kKanji + "C3" + "00040000" + "00080000" +
                         kAB + kKanji,
                     {"AB?", kAbOne + "C", "", kAbOne},
                     {}},
        // Variable records differ in length by their nature: SameLengthOnly does not refuse them.
        BoundaryCase{"RdwUnequalLengths",
                     true,
                     "00080000" + kAB + kKanji + "00070000" + kAB + "45",
                     {kAbOne, "AB?"},
                     {},
                     true},
        BoundaryCase{
            "RdwBadWord",
            true,
            "00080000" + kAB + kKanji + "00020000" + kAB + kKanji,
            {},
            {"バイト位置 8 のレコード記述語 (RDW) が正しくないので、ファイルを変換しません"}},
        BoundaryCase{
            "RdwSpannedSegment",
            true,
            "00080100" + kAB + kKanji,
            {},
            {"バイト位置 0 のレコード記述語 (RDW) が正しくないので、ファイルを変換しません"}},
        BoundaryCase{"RdwTruncatedLast",
                     true,
                     "00080000" + kAB + kKanji + "00080000" + kAB + "45",
                     {},
                     {"バイト位置 8 のレコード (RDW の長さ 8 バイト) "
                      "がファイルの終わりで切れているので、ファイルを変換しません"}},
        BoundaryCase{
            "RdwHalfAWord",
            true,
            "00080000" + kAB + kKanji + "0008",
            {},
            {"バイト位置 8 のレコード記述語 (RDW) が正しくないので、ファイルを変換しません"}},
        // 0x3F (SUB) and 0x25 (LF) are data in a raw record, not its end: two blanks by default.
        BoundaryCase{
            "ControlBytesAreData", false, "3F25" + kKanji, {"  \x88\xEA"}, {"制御文字 2 個を空白にしました"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed-record file that is no whole number of records is refused also for a range that ends
// before its last bytes: the parts of a file are converted only when the whole file would be.
TEST(EbcdicRecords, RangeOfAFileOfNoWholeRecordsIsRefused) {
    EbcdicScene scene;
    scene.settings.InputCodePage = "ebcdic-930";
    scene.Layout({"X2", "N1"});
    const std::string path = scene.Data("V.DAT", Hex(kAB + kKanji + kAB + kKanji + "C1"));
    for (const RecordRange range : {RecordRange{1, 1}, RecordRange{2, 1}}) {
        scene.messagesBefore = scene.window.ops.messages.size();
        ConversionContext context{scene.window.model, scene.table, scene.settings, scene.headers};
        context.range = range;
        ConvertWithDispatch(context, path);
        EXPECT_EQ(scene.RunMessages(),
                  std::vector<std::string>{
                      "バイト位置 8 から後ろの 1 バイトはレコードの長さ (4 バイト) に足りないので、ファイルを変換しません"});
        EXPECT_EQ(scene.Entries(), std::vector<std::string>{"V.DAT"});
    }
}

// ---- What a data file plainly is, against what the input setting says

TEST(InputKind, JudgedFromTheFirstBytes) {
    const std::string ebcdicRecord = Hex("C1C2C3 4040 F0F1F2F3 0E45410F");  // "ABC", blanks, "0123", 一
    const struct {
        const char* name;
        std::string bytes;
        InputKind kind;
    } cases[] = {
        {"empty", "", InputKind::Unclear},
        {"text_transfer", "ABC 123\r\nDEF 456\r\n", InputKind::TextTransfer},
        {"text_transfer_with_end_mark", "ABC\r\nDEF\r\n\x1A", InputKind::TextTransfer},
        {"kanji_as_jis_codes", "AB" + Hex("3021 3022") + "\r\nCD" + Hex("3023 3024") + "\r\n", InputKind::TextTransfer},
        {"one_line_without_its_line_end", "ABC\r\nDE", InputKind::MostlyAscii},
        {"packed_byte_written_as_cr_lf", "AB\r\n?Z\r\nAB?Z\r\n", InputKind::MostlyAscii},
        {"ebcdic_records", ebcdicRecord + ebcdicRecord, InputKind::Ebcdic},
        {"ebcdic_kanji_and_blanks", Hex("4541 4542 4040 4040 F1F2"), InputKind::Ebcdic},
        {"ascii_without_line_ends", "ABCDEFGHIJ 0123", InputKind::Unclear},
        {"binary_zeros", std::string(16, '\0'), InputKind::Unclear},
        // Raw bytes that happen to hold CR LF somewhere are no text transfer.
        {"ebcdic_with_a_cr_lf", ebcdicRecord + "\r\n" + ebcdicRecord + ebcdicRecord, InputKind::Unclear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JudgeInputKind(c.bytes, c.bytes.size()), c.kind);
    }
}

// A text transfer read as raw EBCDIC, and a raw copy read as a text transfer, are refused with a
// message that says what the file looks like and names the setting and the option; no file is
// written, and earlier outputs stay.
TEST(InputKind, FileOfTheOtherKindIsRefused) {
    const std::string textTransfer = "ABCDEF\r\nGHIJKL\r\n";
    const std::string raw = Hex("C1C2C3C4C5C6 C7C8C9D1D2D3");  // "ABCDEF", "GHIJKL"
    const std::string setting = "設定の「文字コード」のデータファイルの形式 (InputCodePage、コマンドラインでは --input)";
    const struct {
        const char* input;
        std::string data;
        std::string message;
    } cases[] = {
        {"ebcdic-930", textTransfer,
         "D.txt はテキスト転送のファイルのようです (どのレコードも CR LF で終わっています)。" + setting +
             " が ebcdic-930 なので変換しません。テキスト転送なら text にしてください"},
        {"ebcdic-037", "AB\r\nCDEF\r\nG",
         "D.txt はテキスト転送のファイルのようです (CR LF で区切られ、ほとんどが ASCII の文字です)。" + setting +
             " が ebcdic-037 なので変換しません。テキスト転送なら text にしてください"},
        {"", raw,
         "D.txt は EBCDIC のファイルのようです (CR LF がなく、EBCDIC の文字が並んでいます)。" + setting +
             " がテキスト転送なので変換しません。EBCDIC ならそのコードページ (ebcdic-930 など) にしてください"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EbcdicScene scene;
        scene.settings.InputCodePage = c.input;
        scene.settings.SameLengthOnly = false;
        scene.Layout({"X6"});
        scene.Data("SJIS-D.txt", "earlier");
        scene.Dispatch(scene.Data("D.txt", c.data));
        EXPECT_EQ(scene.RunMessages(), std::vector<std::string>{c.message});
        EXPECT_EQ(scene.Entries(), (std::vector<std::string>{"D.txt", "SJIS-D.txt"}));
        EXPECT_EQ(ReadFile(scene.dir.File("SJIS-D.txt")), "earlier");
    }
    // Each file converts under the setting that fits it.
    for (const auto& [input, data] : {std::pair{"", textTransfer}, std::pair{"ebcdic-930", raw}}) {
        SCOPED_TRACE(input);
        EbcdicScene scene;
        scene.settings.InputCodePage = input;
        scene.Layout({"X6"});
        scene.Dispatch(scene.Data("D.txt", data));
        EXPECT_EQ(scene.RunMessages(), std::vector<std::string>{});
        EXPECT_EQ(scene.Lines("SJIS-D.txt"), (std::vector<std::string>{"ABCDEF", "GHIJKL"}));
    }
}

// ---- The same records as a text transfer with its binary transfer, through the merge

TEST(EbcdicRecords, ConvertToTheFilesOfTheTextTransferAndTheMerge) {
    SKIP_WITHOUT_ICONV();
    const std::vector<std::string> layout = {"X6", "5C3", "N4", "S3.1", "X3"};
    struct Values {
        std::string name;
        std::string kanji;
        std::string packed;  // hex
        std::string zonedText;
        std::string zonedEbcdic;  // hex
        std::string tail;
    };
    const std::vector<Values> records = {
        {"ABC,DE", "東京本社", "12345C", "012C", "F0F1F2C3", "X\"Y"},
        {"FG    ", "大阪支店", "00001D", "999R", "F9F9F9D9", "   "},
    };
    std::string text;
    std::string binary;
    std::string raw;
    for (const Values& v : records) {
        const std::string jis = Iconv("UTF-8", "ISO-2022-JP", v.kanji);  // ESC $ B, the codes, ESC ( B
        ASSERT_EQ(jis.size(), 14u);
        const std::string codes = jis.substr(3, 8);
        const std::string kanji = Iconv("UTF-8", "IBM930", v.kanji);
        text += v.name + "PPP" + codes + v.zonedText + v.tail + "\r\n";
        binary += v.name + Hex(v.packed) + codes + v.zonedText + v.tail;
        raw += Iconv("UTF-8", "IBM930", v.name) + Hex(v.packed) + kanji.substr(1, 8) + Hex(v.zonedEbcdic) +
               Iconv("UTF-8", "IBM930", v.tail);
    }
    EbcdicScene merged;
    merged.Layout(layout);
    merged.Data("D.bin", binary);
    merged.Dispatch(merged.Data("D.txt", text));

    EbcdicScene ebcdic;
    ebcdic.settings.InputCodePage = "ebcdic-930";
    ebcdic.Layout(layout);
    ebcdic.Dispatch(ebcdic.Data("D.txt", raw));
    EXPECT_EQ(merged.RunMessages(), std::vector<std::string>{});
    EXPECT_EQ(ebcdic.RunMessages(), std::vector<std::string>{});
    for (const char* name : {"SJIS-D.txt", "D-SJIS.csv", "EQ-D-SJIS.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(ebcdic.dir.File(name)), ReadFile(merged.dir.File(name)));
    }
    EXPECT_EQ(ebcdic.Lines("D-SJIS.csv")[1], Sjis("FG,-00001,大阪支店,-999.9,"));
    EXPECT_FALSE(test::Exists(ebcdic.dir.File("D.tmp")));
}

// The tables generated into the program are what the system's iconv makes of every single byte
// and every double-byte code (the double-byte code alone, from the initial shift state, between
// shift-out and shift-in).
TEST(EbcdicTables, AgreeWithIconv) {
#ifndef MIROTABA_HAVE_ICONV
    GTEST_SKIP() << "this system has no iconv(3) to judge the generated tables with";
#else
    auto convert = [](iconv_t cd, std::string in) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char* inPtr = in.data();
        char* outPtr = out;
        size_t inLeft = in.size();
        size_t outLeft = sizeof out;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
            iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            return std::string();
        }
        return std::string(out, outPtr);
    };
    const struct {
        EbcdicCodePage codePage;
        const char* name;
    } codePages[] = {{EbcdicCodePage::Cp930, "IBM930"},
                     {EbcdicCodePage::Cp939, "IBM939"},
                     {EbcdicCodePage::Cp1390, "IBM1390"},
                     {EbcdicCodePage::Cp1399, "IBM1399"},
                     {EbcdicCodePage::Cp037, "IBM037"}};
    for (const auto& cp : codePages) {
        SCOPED_TRACE(cp.name);
        iconv_t cd = iconv_open("CP932", cp.name);
        if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv does not know " << cp.name;
        const EbcdicTables& tables = TablesFor(cp.codePage);
        const bool doubleByte = cp.codePage != EbcdicCodePage::Cp037;
        EXPECT_EQ(tables.doubleByte, doubleByte);
        int mismatches = 0;
        for (int b = 0; b < 256; ++b) {
            std::string want = convert(cd, std::string(1, static_cast<char>(b)));
            if (doubleByte && (b == 0x0E || b == 0x0F)) want = " ";
            // A lone lead byte would take the next byte into its character.
            if (want.size() != 1 || IsSjisLeadByte(static_cast<unsigned char>(want[0]))) want = "?";
            if (std::string(1, tables.single[static_cast<size_t>(b)]) != want && ++mismatches <= 5) {
                ADD_FAILURE() << "single byte " << test::ToHex(std::string(1, static_cast<char>(b)));
            }
        }
        for (int code = 0; code < 0x10000; ++code) {
            std::string want = kGetaMark;
            if (doubleByte && code >> 8 >= 0x40 && code >> 8 <= 0xFE && (code & 0xFF) >= 0x40 &&
                (code & 0xFF) <= 0xFE) {
                const std::string got = convert(
                    cd, std::string{'\x0E', static_cast<char>(code >> 8), static_cast<char>(code), '\x0F'});
                if (got.size() == 2 && IsSjisLeadByte(static_cast<unsigned char>(got[0]))) want = got;
            }
            const auto& pair = tables.pairs[static_cast<size_t>(code)];
            if (std::string(pair.data(), 2) != want && ++mismatches <= 5) {
                ADD_FAILURE() << "double-byte code " << std::hex << code;
            }
        }
        EXPECT_EQ(mismatches, 0);
        iconv_close(cd);
    }
#endif
}

// Settings and layouts that raw input cannot take: a message, and no file is written.
TEST(EbcdicRecords, RefusesWhatItCannotRead) {
    for (const test::RawInputRefusal& c : test::RawInputRefusals()) {
        SCOPED_TRACE(c.message);
        EbcdicScene scene;
        scene.settings.InputCodePage = c.input;
        scene.Layout(c.layout);
        scene.Dispatch(scene.Data("R.DAT", "ABCDEFGHIJ"));
        EXPECT_EQ(scene.RunMessages(), std::vector<std::string>{c.message});
        EXPECT_EQ(scene.Entries(), std::vector<std::string>{"R.DAT"});
    }
}

}  // namespace
}  // namespace mirotaba
