// The characters of raw EBCDIC text: UTF-8 output straight from the code page's Unicode, control
// characters, and user-defined characters (外字) by default and by the user's table. Records are
// encoded from known values with the iconv command (or given by hand), and the outputs are judged
// by what iconv makes of the same bytes.

#include <gtest/gtest.h>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define MIROTABA_HAVE_ICONV 1
#endif

#include <cstdlib>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "convert/conversion.h"
#include "convert/ebcdic.h"
#include "support/run_scene.h"

namespace mirotaba {
namespace {

using test::Hex;
using test::ReadFile;
using test::TempDir;

bool HaveIconv() {
    return std::system("command -v iconv >/dev/null 2>&1") == 0;
}

#define SKIP_WITHOUT_ICONV() \
    if (!HaveIconv()) GTEST_SKIP() << "the iconv command is missing: it judges the decoded characters"

// The bytes the iconv command makes of bytes from one code to another; "" when it refuses them.
std::string Iconv(const std::string& from, const std::string& to, const std::string& bytes) {
    TempDir dir;
    test::WriteFile(dir.File("in"), bytes);
    const std::string command =
        "iconv -f " + from + " -t " + to + " <" + dir.File("in") + " >" + dir.File("out") + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::string();
    return ReadFile(dir.File("out"));
}

struct TextScene : test::RunScene {
    TextScene(const std::string& input, bool utf8) {
        settings.InputCodePage = input;
        if (utf8) settings.OutputEncoding = "utf-8";
    }
    void Dispatch(const std::string& path) {
        messagesBefore = window.ops.messages.size();
        ConversionContext context{window.model, table, settings, headers};
        ConvertWithDispatch(context, path);
    }
    // The records of a text output, without their CR LF.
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
    // Converts one record of the raw bytes with a layout of one X field as wide as the record.
    void OneTextField(const std::string& raw, const std::string& kind = "X") {
        Layout({kind + std::to_string(kind == "N" ? raw.size() / 2 : raw.size())});
        Dispatch(Data("T.DAT", raw));
    }
};

// ---- UTF-8 output: every character the code page has

TEST(EbcdicUtf8, CodePage037LatinLettersAsUnicode) {
    // ¢ ¥ \ é ¬ ¦: none but "\" has a single-byte Shift_JIS code.
    TextScene scene("ebcdic-037", true);
    scene.settings.NeedEqFile = true;
    scene.OneTextField(Hex("4AB2E0515F6A"));
    EXPECT_EQ(scene.Lines("T-UTF8.csv"), (std::vector<std::string>{"¢¥\\é¬¦"}));
    EXPECT_EQ(scene.Lines("EQ-T-UTF8.csv"), (std::vector<std::string>{"=\"¢¥\\é¬¦\""}));
    EXPECT_EQ(scene.Lines("UTF8-T.txt"), (std::vector<std::string>{"¢¥\\é¬¦"}));
    EXPECT_TRUE(scene.RunMessages().empty());
    EXPECT_EQ(scene.window.model.Memo2.Lines(), (std::vector<std::string>{"??\\???"}))
        << "the listing pane shows what Shift_JIS has";
}

#ifdef MIROTABA_HAVE_ICONV
// What iconv(3) makes of bytes from the initial shift state; "" if refused.
std::string IconvBytes(iconv_t cd, std::string in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[32];
    char* inPtr = in.data();
    char* outPtr = out;
    size_t inLeft = in.size();
    size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        return std::string();
    }
    return std::string(out, outPtr);
}

// A double-byte code between shift-out and shift-in.
std::string DoubleByteAsUtf8(iconv_t cd, unsigned code) {
    return IconvBytes(cd, {'\x0E', static_cast<char>(code >> 8), static_cast<char>(code), '\x0F'});
}
#endif

// Every single byte that is not a control character, in each code page, against iconv.
TEST(EbcdicUtf8, EverySingleByteAsIconvDecodesIt) {
#ifndef MIROTABA_HAVE_ICONV
    GTEST_SKIP() << "this system has no iconv(3) to judge the decoded characters with";
#else
    for (const char* cp : {"037", "930", "939", "1390", "1399"}) {
        SCOPED_TRACE(cp);
        iconv_t cd = iconv_open("UTF-8", (std::string("IBM") + cp).c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv does not know IBM" << cp;
        std::string raw;
        std::string expected;
        for (int b = 0x40; b <= 0xFF; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::string character = IconvBytes(cd, byte);
            const auto first = static_cast<unsigned char>(character.empty() ? 0 : character[0]);
            const bool control =
                (character.size() == 1 && (first < 0x20 || first == 0x7F)) ||
                (character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0);
            if (character.empty() || control) continue;
            raw += byte;
            expected += character;
        }
        iconv_close(cd);
        ASSERT_GT(raw.size(), 150u);
        TextScene scene(std::string("ebcdic-") + cp, true);
        scene.settings.RightTrim = false;
        scene.OneTextField(raw);
        // The CSV value is quoted for the comma and the quote among the bytes.
        std::string quoted;
        for (const char c : expected) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        EXPECT_EQ(scene.Lines("T-UTF8.csv"), (std::vector<std::string>{"\"" + quoted + "\""}));
        EXPECT_EQ(scene.Lines("UTF8-T.txt"), (std::vector<std::string>{expected}));
    }
#endif
}

// Every double-byte code of code pages 930 and 1390 in one N field: kana with a combining mark,
// characters beyond the Basic Multilingual Plane, the whole user-defined area included.
TEST(EbcdicUtf8, EveryDoubleByteCodeAsIconvDecodesIt) {
#ifndef MIROTABA_HAVE_ICONV
    GTEST_SKIP() << "this system has no iconv(3) to judge the decoded characters with";
#else
    for (const char* cp : {"930", "1390"}) {
        SCOPED_TRACE(cp);
        iconv_t cd = iconv_open("UTF-8", (std::string("IBM") + cp).c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv does not know IBM" << cp;
        std::string raw;
        std::string expected;
        for (unsigned code = 0x4040; code <= 0xFEFE; ++code) {
            if ((code & 0xFF) < 0x40 || (code & 0xFF) == 0xFF) continue;
            const std::string character = DoubleByteAsUtf8(cd, code);
            if (character.empty()) continue;
            raw += static_cast<char>(code >> 8);
            raw += static_cast<char>(code);
            expected += character;
        }
        iconv_close(cd);
        TextScene scene(std::string("ebcdic-") + cp, true);
        scene.settings.RightTrim = false;
        scene.OneTextField(raw, "N");
        EXPECT_EQ(scene.Lines("UTF8-T.txt"), (std::vector<std::string>{expected}));
        EXPECT_TRUE(scene.RunMessages().empty()) << "every user-defined code has its Unicode character";
    }
#endif
}

// Mixed text with characters that Shift_JIS lacks between those it has, around the cleaning of
// the CSV values: trailing blanks go, the characters keep their order in every line.
TEST(EbcdicUtf8, CharactersKeepTheirPlacesInEveryLine) {
    SKIP_WITHOUT_ICONV();
    TextScene scene("ebcdic-1390", true);
    scene.settings.NeedEqFile = true;
    // か゚ (two code points), 𠀋 (beyond the BMP), £ (single byte without Shift_JIS code), a comma.
    const std::string kana = Iconv("UTF-8", "IBM1390", "か゚");
    const std::string far = Iconv("UTF-8", "IBM1390", "𠀋");
    const std::string cent = Iconv("UTF-8", "IBM1390", "£,");
    ASSERT_FALSE(kana.empty() || far.empty() || cent.empty());
    scene.Layout({"X" + std::to_string(kana.size() + far.size()), "X" + std::to_string(cent.size() + 2)});
    scene.Dispatch(scene.Data("T.DAT", kana + far + cent + Hex("4040")));
    EXPECT_EQ(scene.Lines("T-UTF8.csv"), (std::vector<std::string>{" か゚  𠀋,\"£,\""}));
    EXPECT_EQ(scene.Lines("EQ-T-UTF8.csv"), (std::vector<std::string>{"=\" か゚  𠀋\",\"£,\""}));
    EXPECT_EQ(scene.Lines("UTF8-T.txt"), (std::vector<std::string>{" か゚  𠀋 £,  "}));
}

TEST(EbcdicUtf8, ShiftJisOutputKeepsItsCodes) {
    // The same bytes in Shift_JIS: "?" for the characters without a single-byte code.
    TextScene scene("ebcdic-037", false);
    scene.OneTextField(Hex("4AB2E0515F6A"));
    EXPECT_EQ(scene.Lines("SJIS-T.txt"), (std::vector<std::string>{"?\\\\???"}));
}

// ---- Control characters

struct ControlCase {
    const char* name;
    const char* input;
    std::string raw;       // hex, one X field
    std::string blanked;   // the record by default
    int controls;          // the control characters in it
    std::string csvKept;   // the CSV line with the controls kept (UTF-8 output)
    std::string textKept;  // the text line with them kept
};

class Controls : public ::testing::TestWithParam<ControlCase> {};

TEST_P(Controls, BecomeCountedBlanksOrStayQuoted) {
    const ControlCase& c = GetParam();
    const std::string raw = Hex(c.raw);
    const int controls = c.controls;
    {
        TextScene scene(c.input, true);
        scene.settings.RightTrim = false;
        scene.settings.NeedEqFile = true;
        scene.OneTextField(raw);
        EXPECT_EQ(scene.Lines("UTF8-T.txt"), (std::vector<std::string>{c.blanked}));
        EXPECT_EQ(scene.Lines("T-UTF8.csv"), (std::vector<std::string>{c.blanked}));
        EXPECT_EQ(scene.Lines("EQ-T-UTF8.csv"), (std::vector<std::string>{"=\"" + c.blanked + "\""}));
        EXPECT_EQ(scene.RunMessages(),
                  (std::vector<std::string>{"制御文字 " + std::to_string(controls) + " 個を空白にしました"}));
    }
    {
        TextScene scene(c.input, true);
        scene.settings.RightTrim = false;
        scene.settings.NeedEqFile = true;
        scene.settings.KeepControlChars = true;
        scene.OneTextField(raw);
        EXPECT_EQ(ReadFile(scene.dir.File("UTF8-T.txt")), c.textKept + "\r\n");
        EXPECT_EQ(ReadFile(scene.dir.File("T-UTF8.csv")), c.csvKept + "\r\n");
        const bool plain = c.csvKept.front() != '"';
        EXPECT_EQ(ReadFile(scene.dir.File("EQ-T-UTF8.csv")),
                  (plain ? "=\"" + c.csvKept + "\"" : c.csvKept) + "\r\n");
        EXPECT_TRUE(scene.RunMessages().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    EbcdicText, Controls,
    ::testing::Values(
        // X'25' LF and X'0D' CR: kept, they are quoted in the CSV lines and blanks in the text file.
        ControlCase{"LineFeedAndReturn", "ebcdic-037", "C125C2C30DC4", "A BC D", 2, "\"A\nBC\rD\"", "A BC D"},
        // NUL, HT, DEL (X'07'), NEL (X'15', a C1 control), SUB (X'3F').
        ControlCase{"OtherControls", "ebcdic-037", "00C105C207C315C43F", " A B C D ", 5,
                    std::string("\0A\tB\x7F"
                                "C\xC2\x85"
                                "D\x1A",
                                10),
                    std::string("\0A\tB\x7F"
                                "C\xC2\x85"
                                "D\x1A",
                                10)},
        // In a double-byte code page, around double-byte text.
        ControlCase{"InMixedText", "ebcdic-930", "250E45410F0D", "  一  ", 2, "\"\n 一 \r\"", "  一  "}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST(EbcdicControls, KeptWithAQuoteOrACommaAndInShiftJis) {
    TextScene scene("ebcdic-037", false);
    scene.settings.KeepControlChars = true;
    scene.settings.NeedEqFile = true;
    scene.Layout({"X3", "X3", "X2", "X2"});
    // "A<LF>", 'B"C', "D,": the quote and the comma as ever; NEL has no Shift_JIS code.
    scene.Dispatch(scene.Data("T.DAT", Hex("C12540") + Hex("C27FC3") + Hex("C46B") + Hex("15C1")));
    EXPECT_EQ(ReadFile(scene.dir.File("T-SJIS.csv")), "\"A\n\",\"B\"\"C\",\"D,\",?A\r\n");
    EXPECT_EQ(ReadFile(scene.dir.File("EQ-T-SJIS.csv")), "\"A\n\",=\"B\"\"C\",\"D,\",=\"?A\"\r\n");
    EXPECT_EQ(ReadFile(scene.dir.File("SJIS-T.txt")), "A  B\"CD,?A\r\n");
    EXPECT_TRUE(scene.RunMessages().empty());
}

// ---- User-defined characters

// The user-defined area's edges: its first and last codes that code page 932 has, the first beyond
// them and the area's last code.
TEST(EbcdicGaiji, UserDefinedAreaAsIbmTablesMapIt) {
    SKIP_WITHOUT_ICONV();
    const std::string raw = Hex("6941 72EA 72EB 7FFE");
    for (const char* cp : {"930", "939", "1390", "1399"}) {
        SCOPED_TRACE(cp);
        TextScene sjis(std::string("ebcdic-") + cp, false);
        sjis.OneTextField(raw, "N");
        EXPECT_EQ(test::ToHex(sjis.Lines("SJIS-T.txt").at(0)), "F040F9FC81AC81AC");
        EXPECT_EQ(Iconv(std::string("IBM") + cp, "CP932", "\x0E" + raw.substr(0, 4) + "\x0F"),
                  Hex("F040F9FC"));
        EXPECT_EQ(sjis.RunMessages(),
                  (std::vector<std::string>{"対応する文字のない外字 2 個をゲタ記号 (〓) にしました"}));

        TextScene utf8(std::string("ebcdic-") + cp, true);
        utf8.OneTextField(raw, "N");
        EXPECT_EQ(utf8.Lines("UTF8-T.txt").at(0), "\uE000\uE757\uE758\uF111");
        EXPECT_EQ(utf8.Lines("UTF8-T.txt").at(0),
                  Iconv(std::string("IBM") + cp, "UTF-8", "\x0E" + raw + "\x0F"));
        EXPECT_TRUE(utf8.RunMessages().empty());
    }
}

const char kTable[] =
    "# company characters\n"
    "6941 FA40\n"     // a Shift_JIS code only (ⅰ)
    "6942\t髙\r\n"    // a Unicode character only, which code page 932 has (X'FBFC')
    "6943 U+20BB7\n"  // one it lacks: the geta mark in Shift_JIS
    "\n"
    "7FFE FBFC 髙\n"  // both, beyond the default area
    "4541 U+5F0C\n";  // any double-byte code may be given another character (一 as 弌)

TEST(EbcdicGaiji, TableGivesShiftJisAndUnicode) {
    const std::string raw = Hex("6941 6942 6943 7FFE 4541 6944");
    {
        TextScene scene("ebcdic-930", false);
        scene.settings.GaijiTable = scene.Data("gaiji.txt", kTable);
        scene.OneTextField(raw, "N");
        EXPECT_EQ(test::ToHex(scene.Lines("SJIS-T.txt").at(0)), "FA40FBFC81ACFBFC989FF043");
        EXPECT_EQ(scene.RunMessages(),
                  (std::vector<std::string>{"対応する文字のない外字 1 個をゲタ記号 (〓) にしました"}));
    }
    {
        TextScene scene("ebcdic-930", true);
        scene.settings.GaijiTable = scene.Data("gaiji.txt", kTable);
        scene.OneTextField(raw, "N");
        EXPECT_EQ(scene.Lines("UTF8-T.txt").at(0), "ⅰ髙𠮷髙弌\uE003");
        EXPECT_TRUE(scene.RunMessages().empty());
    }
}

struct BadTableCase {
    const char* name;
    std::string text;
    std::string message;
};

class BadTables : public ::testing::TestWithParam<BadTableCase> {};

TEST_P(BadTables, AreRefusedByLineAndNothingIsWritten) {
    TextScene scene("ebcdic-930", false);
    scene.settings.GaijiTable = scene.Data("gaiji.txt", GetParam().text);
    scene.OneTextField(Hex("6941"), "N");
    EXPECT_EQ(scene.RunMessages(), (std::vector<std::string>{"外字表 gaiji.txt " + GetParam().message}));
    EXPECT_FALSE(test::Exists(scene.dir.File("SJIS-T.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    EbcdicGaiji, BadTables,
    ::testing::Values(
        BadTableCase{"NoCode", "6941 FA40\n髙\n", "2 行目: EBCDIC の2バイトコード (16進数4桁) がありません"},
        BadTableCase{"SingleByteCode", "C1 FA40\n",
                     "1 行目: EBCDIC の2バイトコード (16進数4桁) がありません"},
        BadTableCase{"NotShiftJis", "6941 FF40\n", "1 行目: シフトJISのコードが正しくありません"},
        BadTableCase{"NothingGiven", "6941\n", "1 行目: シフトJISのコードも Unicode の文字もありません"},
        BadTableCase{"Twice", "6941 FA40\n6941 FA41\n", "2 行目: 同じ EBCDIC コードが2度あります"}),
    [](const ::testing::TestParamInfo<BadTableCase>& info) { return std::string(info.param.name); });

TEST(EbcdicGaiji, MissingTableIsRefused) {
    TextScene scene("ebcdic-930", false);
    scene.settings.GaijiTable = scene.dir.File("none.txt");
    scene.OneTextField(Hex("6941"), "N");
    ASSERT_EQ(scene.RunMessages().size(), 1u);
    EXPECT_EQ(scene.RunMessages()[0].rfind("外字表 none.txt を読めません", 0), 0u) << scene.RunMessages()[0];
    EXPECT_FALSE(test::Exists(scene.dir.File("SJIS-T.txt")));
}

// A text transfer: the JIS user-defined rows are code page 932's user-defined codes in order, and
// the table's EBCDIC code of the same place gives another.
TEST(TextTransferGaiji, UserDefinedRowsByDefaultAndByTheTable) {
    // JIS 0x7521 (row 85, the first), 0x7D21 (row 93: the 753rd, X'6CF7'), 0x7E7E (the 940th).
    const std::string record = Hex("7521 7D21 7E7E");
    {
        TextScene scene("", false);
        scene.Layout({"N3"});
        scene.Dispatch(scene.Data("T.txt", record + "\r\n"));
        EXPECT_EQ(test::ToHex(scene.Lines("SJIS-T.txt").at(0)), "F040F440F4FC");
        EXPECT_TRUE(scene.RunMessages().empty());
    }
    {
        TextScene scene("", true);
        scene.settings.GaijiTable = scene.Data("gaiji.txt", "6941 FA40\n6CF7 U+20BB7\n6CF8 FBFC\n");
        scene.Layout({"N3"});
        scene.Dispatch(scene.Data("T.txt", record + "\r\n"));
        EXPECT_EQ(scene.Lines("UTF8-T.txt").at(0), "ⅰ〓\uE3AB");
        EXPECT_EQ(scene.RunMessages(),
                  (std::vector<std::string>{"対応する文字のない外字 1 個をゲタ記号 (〓) にしました"}));
    }
    {
        // A table that cannot be read refuses the run; a table named as an output is not replaced.
        TextScene scene("", false);
        scene.Layout({"N3"});
        scene.settings.GaijiTable = scene.dir.File("none.txt");
        scene.Dispatch(scene.Data("T.txt", record + "\r\n"));
        ASSERT_EQ(scene.RunMessages().size(), 1u);
        EXPECT_EQ(scene.RunMessages()[0].rfind("外字表 none.txt を読めません", 0), 0u)
            << scene.RunMessages()[0];
        EXPECT_FALSE(test::Exists(scene.dir.File("SJIS-T.txt")));
        scene.settings.GaijiTable = scene.Data("T-SJIS.csv", "6941 FA40\n");
        scene.Dispatch(scene.dir.File("T.txt"));
        EXPECT_EQ(scene.RunMessages(),
                  (std::vector<std::string>{
                      "T-SJIS.csv は入力ファイル T-SJIS.csv を置き換えるため作成できません"}));
        EXPECT_EQ(ReadFile(scene.dir.File("T-SJIS.csv")), "6941 FA40\n");
    }
}

}  // namespace
}  // namespace mirotaba
