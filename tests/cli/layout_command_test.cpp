// mirotaba-cli layout: what the program makes of a COPY clause or a layout file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::TempDir;
using test::WriteFile;

// The trailing slash lets a test append a bare file name, and the same string then begins the
// expected error messages.
const std::string kCopyDir = std::string(MIROTABA_SOURCE_DIR) + "/tests/data/copy/";

// Runs the layout command in-process and returns its status, output and error text. The arguments
// come in by value because the command word is put in front of them.
test::CliOutcome Layout(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), "layout");
    cli::CliEnvironment env;
    // No test here creates none.ini, so the defaults hold and a settings file on the machine
    // cannot change the results.
    env.defaultSettingsPath = dir.File("none.ini");
    return test::RunCli(args, env);
}

TEST(CliLayout, SampleCopybookAsText) {
    TempDir dir;
    test::CliOutcome o =
        Layout(dir, {"--copybook", std::string(MIROTABA_SOURCE_DIR) + "/examples/orders.txt"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // the heading and the first field are compared with their newlines.
    EXPECT_EQ(o.out.substr(0, o.out.find('\n', o.out.find('\n') + 1) + 1),
              "offset  width  entry       name\n"
              "     0      8  X8          受注番号\n");
    // S7.2C3 has 7 + 2 = 9 digits; with the sign that is 10 half bytes, hence width 5.
    EXPECT_NE(o.out.find("    53      5  S7.2C3      単価\n"), std::string::npos);
    // An N entry counts two-byte characters, so N5 is 10 bytes wide and ends at 123, one byte
    // short of the record length below.
    EXPECT_NE(o.out.find("   113     10  N5          備考(2)\n"), std::string::npos);
    // The search starts at size - 2 to pass over the final newline; it stops at the newline before
    // the last line.
    EXPECT_EQ(o.out.substr(o.out.rfind('\n', o.out.size() - 2) + 1), "record length: 124\n");
}

TEST(CliLayout, CopybookAsCsv) {
    TempDir dir;
    // The clause mixes a comma separator, lower-case words, OCCURS and an edited picture. B holds
    // 5 digits and a sign, 6 half bytes or 3 bytes, and is listed once per occurrence; ZZ9.99
    // takes 6 characters, its point included, and becomes X6.
    WriteFile(dir.File("rec.cpy"),
              "01 R.\n  05 A, PIC X(3).\n  05 B pic s9(5) comp-3 occurs 2.\n  05 C PIC ZZ9.99.\n");
    test::CliOutcome o = Layout(dir, {"--copybook", dir.File("rec.cpy"), "--format", "csv"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out,
              "offset,width,entry,name\n"
              "0,3,X3,A\n"
              "3,3,S5C3,B(1)\n"
              "6,3,S5C3,B(2)\n"
              "9,6,X6,C\n");  // rows of fields only: the record length is the last offset plus width
}

TEST(CliLayout, LayoutFile) {
    TempDir dir;
    WriteFile(dir.File("rec.cfg"), "X10\nN5\nS7.2C3\n5\n");
    // A layout file carries no field names, so each row ends with an empty name column. Offsets
    // still add up in bytes: N5 at 10 takes 10, which puts the next entry at 20.
    test::CliOutcome o = Layout(dir, {"--layout=" + dir.File("rec.cfg"), "--format=csv"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out,
              "offset,width,entry,name\n"
              "0,10,X10,\n"
              "10,10,N5,\n"
              "20,5,S7.2C3,\n"
              "25,5,5,\n");
}

TEST(CliLayout, RedefinesFirst) {
    TempDir dir;
    test::CliOutcome refused = Layout(dir, {"--copybook", kCopyDir + "redefines.cpy"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, kCopyDir + "redefines.cpy: REDEFINES はサポートされていません\n");

    // The same file loads once the option is given; only the total length is checked here.
    test::CliOutcome first = Layout(dir, {"--copybook", kCopyDir + "redefines.cpy", "--redefines", "first"});
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.out.find("record length: 16\n"), std::string::npos);
}

// layout --help and -h print the usage, as the program's own --help does.
TEST(CliLayout, Help) {
    TempDir dir;
    for (const char* help : {"--help", "-h"}) {
        test::CliOutcome o = Layout(dir, {help});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, cli::UsageText());
        EXPECT_EQ(o.err, "");
        // Help wins over the other arguments: a.cpy is never created by this test, yet the status
        // is 0.
        EXPECT_EQ(Layout(dir, {"--copybook", "a.cpy", help}).status, 0);
    }
}

// A binary COMP field after a COMP-3 one cannot come from a text transfer: the layout is listed,
// with a message that names the field and the raw EBCDIC input that reads it.
TEST(CliLayout, BinaryFieldAfterPacked) {
    TempDir dir;
    test::CliOutcome o = Layout(dir, {"--copybook", kCopyDir + "cust1v2.cpy", "--format", "csv", "--redefines", "first"});
    // Status 1 does not mean empty output here: the rows are printed as well. The packed field at
    // 22 is 5 bytes wide, so the binary one starts at 27.
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.out.find("22,5,S7.2C3,ACCT-BALANCE\n27,2,S4C,ORDERS-YTD\n"), std::string::npos);
    EXPECT_EQ(o.err, kCopyDir + "cust1v2.cpy: ORDERS-YTD (桁数設定の4行目 S4C) は2進数（COMP）の項目なので、"
                                "テキスト転送のファイルからは読めません。バイナリ転送のファイル（.bin）を EBCDIC "
                                "のまま変換してください（--input ebcdic-…、設定画面の「データファイルの形式」）。"
                                "2進数の項目もパック10進数の項目も読めます\n");
}

// What is refused names the word and the line.
TEST(CliLayout, Failures) {
    TempDir dir;
    WriteFile(dir.File("bad.cpy"), "01 R.\n\n  05 A PIC X(3) BOGUS.\n");
    // The second entry ends in the letter O, not a zero.
    WriteFile(dir.File("bad.cfg"), "X10\nX1O\n");
    // Status 1 is for a file that cannot be used, status 2 for wrong arguments. The files a and b
    // are never created, so the status 2 rows also show that the arguments are judged before a
    // file is opened. An empty err stands for any message.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--copybook", dir.File("bad.cpy")},
         1,
         dir.File("bad.cpy") + ": BOGUS はサポートされていません (3行目)\n"},
        {{"--layout", dir.File("bad.cfg")},
         1,
         dir.File("bad.cfg") + ": 桁数設定にエラーがあります\n" + dir.File("bad.cfg") + ": line 2: X1O\n"},
        {{"--copybook", dir.File("none.cpy")}, 1, ""},
        {{}, 2, "mirotaba-cli: layout takes --copybook or --layout\n"},
        {{"--copybook", "a", "--layout", "b"}, 2, "mirotaba-cli: layout takes --copybook or --layout\n"},
        {{"--copybook", "a", "--format", "xml"}, 2, "mirotaba-cli: --format is text or csv\n"},
        {{"--copybook", "a", "--redefines", "last"}, 2, "mirotaba-cli: --redefines takes first\n"},
        {{"--copybook", "a", "extra"}, 2, "mirotaba-cli: layout takes no file extra\n"},
    };
    for (const auto& c : cases) {
        test::CliOutcome o = Layout(dir, c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.out, "");
        if (c.status == 2) {
            // Wrong arguments print the message, an empty line and the usage text, all to the
            // error stream.
            EXPECT_EQ(o.err, c.err + "\n" + cli::UsageText());
        } else if (!c.err.empty()) {
            EXPECT_EQ(o.err, c.err);
        } else {
            EXPECT_NE(o.err, "");
        }
    }
}

}  // namespace
}  // namespace mirotaba
