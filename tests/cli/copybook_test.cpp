// mirotaba-cli convert with a COPY clause: --copybook, and each data file's own COPY-clause file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "common/cp932.h"
#include "convert/ebcdic.h"
#include "common/paths.h"
#include "support/cli_run.h"
#include "support/program.h"
#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A folder holding the sample of examples/, where the outputs go. Without a settings file
// the defaults hold: outputs beside the data file, COPY-clause files end in ".txt".
struct Workspace {
    TempDir dir;
    Workspace() {
        for (const char* name : {"orders.txt", "orders.dat", "orders.bin"}) {
            std::filesystem::copy_file(std::string(MIROTABA_SOURCE_DIR) + "/examples/" + name,
                                       dir.File(name));
        }
    }
    std::string File(const std::string& name) const { return dir.File(name); }
    void Copy(const std::string& from, const std::string& to) const {
        std::filesystem::copy_file(File(from), File(to));
    }
};

// Runs "convert" with the arguments; names without a leading "-" are files of the workspace.
test::CliOutcome Convert(const Workspace& ws, const std::vector<std::string>& args) {
    std::vector<std::string> line = {"convert"};
    for (const std::string& a : args) line.push_back(a.rfind("-", 0) == 0 ? a : ws.File(a));
    cli::CliEnvironment env;
    env.defaultSettingsPath = ws.File("mirotaba.ini");
    return test::RunCli(line, env);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// The sample converts the same way with --copybook and with its own COPY-clause file: its
// header rows head the CSV file, and the packed fields come from the binary transfer.
TEST(CliCopybook, SampleConverts) {
    const std::vector<std::vector<std::string>> ways = {{"--copybook", "orders.txt", "orders.dat"},
                                                        {"orders.dat"}};
    for (const auto& args : ways) {
        SCOPED_TRACE(args.front());
        Workspace ws;
        test::CliOutcome o = Convert(ws, args);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, ws.File("SJIS-orders.txt") + "\n" + ws.File("orders-SJIS.csv") + "\n" +
                             ws.File("EQ-orders-SJIS.csv") + "\n");

        const std::vector<std::string> csv = Lines(ReadFile(ws.File("orders-SJIS.csv")));
        ASSERT_EQ(csv.size(), 15u);  // ten header rows (levels 1 to 10), five records
        EXPECT_EQ(csv[0], Sjis("受注レコード,") + std::string(17, ','));
        EXPECT_EQ(csv[4],
                  Sjis("受注番号,受注日,顧客,,明細(1),,,明細(2),,,明細(3),,,合計金額,値引額,備考(1),備考(2),"
                       "状態区分,"));
        EXPECT_EQ(
            csv[9],
            Sjis(",,顧客コード,顧客名,商品コード,数量,単価,商品コード,数量,単価,商品コード,数量,単価,,,,,,"));
        // A packed byte 15 hex (the unit price 15800.00) that the text transfer holds as CR LF.
        EXPECT_EQ(csv[10],
                  Sjis("A2401001,20240115,C00012,山田商事株式会社,P-1001,00002,+0001580.00,P-2050,00010,"
                       "+0015800.00,,00000,+0000000.00,+000160160.00,-0001000,至急,,1"));
        // Negative zoned and packed values.
        EXPECT_EQ(csv[12], Sjis("A2401003,20240116,C00012,山田商事株式会社,P-1001,-00001,+0001230.00,,00000,"
                                "+0000000.00,,00000,+0000000.00,-000001230.00,0000000,返品,,2"));
        EXPECT_EQ(Lines(ReadFile(ws.File("EQ-orders-SJIS.csv"))).size(), 15u);
        EXPECT_EQ(Lines(ReadFile(ws.File("SJIS-orders.txt"))).size(), 5u);
    }
}

struct FailCase {
    const char* name;
    std::function<void(Workspace&)> setUp;
    std::vector<std::string> args;
    std::vector<std::string> errLines;      // "<file>: <message>" with the file's name in the workspace
    std::vector<std::string> converted;     // data files whose outputs are written
    std::vector<std::string> notConverted;  // data files without outputs
};

void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.name;
}

class CliCopybookFails : public ::testing::TestWithParam<FailCase> {};

// A COPY clause that is missing or does not load completely converts nothing with it; the
// other data files of the command still convert, and the exit status tells of the failure.
TEST_P(CliCopybookFails, ReportAndConvertNothingWithIt) {
    const FailCase& c = GetParam();
    Workspace ws;
    if (c.setUp) c.setUp(ws);
    test::CliOutcome o = Convert(ws, c.args);
    std::string err;
    for (const std::string& line : c.errLines) {
        err += ws.dir.Path() + test::ExpandDir(line, ws.dir.Path()) + "\n";
    }
    EXPECT_EQ(o.err, err);
    EXPECT_EQ(o.status, 1);
    for (const std::string& base : c.converted) {
        EXPECT_NE(ReadFile(ws.File(base + "-SJIS.csv")), "") << base;
        EXPECT_NE(o.out.find(ws.File("SJIS-" + base + ".txt")), std::string::npos) << base;
    }
    for (const std::string& base : c.notConverted) {
        EXPECT_FALSE(test::Exists(ws.File("SJIS-" + base + ".txt"))) << base;
        EXPECT_EQ(o.out.find(ws.File("SJIS-" + base + ".txt")), std::string::npos) << base;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliCopybookFails,
    ::testing::Values(FailCase{"no_copy_clause_file",
                               [](Workspace& ws) { WriteFile(ws.File("A.dat"), "AB\r\n"); },
                               {"A.dat", "orders.dat"},
                               {"A.txt: Copy句ファイルがありません"},
                               {"orders"},
                               {"A"}},
                      FailCase{"load_ends_with_message",
                               [](Workspace& ws) {
                                   WriteFile(ws.File("B.txt"),
                                             "01 R.\r\n05 A PIC X(2).\r\n05 C REDEFINES A PIC 9(2).\r\n");
                                   WriteFile(ws.File("B.dat"), "AB\r\n");
                               },
                               {"B.dat", "orders.dat"},
                               {"B.txt: REDEFINES はサポートされていません"},
                               {"orders"},
                               {"B"}},
                      // The old layout of an earlier data file must not be used for the next one.
                      FailCase{"walk_ends_with_message_after_good_file",
                               [](Workspace& ws) {
                                   WriteFile(ws.File("C.txt"), "05 A PIC 9(4) COMP SYNC.\r\n");
                                   ws.Copy("orders.dat", "C.dat");
                                   ws.Copy("orders.bin", "C.bin");
                               },
                               {"orders.dat", "C.dat"},
                               {"C.txt: SYNC はサポートされていません (1行目)"},
                               {"orders"},
                               {"C"}},
                      FailCase{"copybook_ends_with_message",
                               [](Workspace& ws) { WriteFile(ws.File("D.cpy"), "05 A PIC X(2)\r\n"); },
                               {"--copybook", "D.cpy", "orders.dat"},
                               {"D.cpy: Copy句ファイルの最後にピリオドがありません"},
                               {},
                               {"orders"}},
                      FailCase{"copybook_level_not_a_number",
                               [](Workspace& ws) { WriteFile(ws.File("E.cpy"), "5 A PIC X.\r\n"); },
                               {"--copybook", "E.cpy", "orders.dat"},
                               {"E.cpy: '5 ' is not a valid integer value."},
                               {},
                               {"orders"}},
                      FailCase{"copybook_missing",
                               nullptr,
                               {"--copybook", "none.cpy", "orders.dat"},
                               {"none.cpy: Cannot open file \"{dir}none.cpy\". File not found."},
                               {},
                               {"orders"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The own COPY-clause file takes the COPY-clause extension of the settings.
TEST(CliCopybook, CopyExtensionFromSettings) {
    Workspace ws;
    ws.Copy("orders.txt", "orders.cpy");
    std::filesystem::remove(ws.File("orders.txt"));
    WriteFile(ws.File("s.ini"), "[FileExt]\r\nCopyExt=.cpy\r\n");
    std::vector<std::string> line = {"--settings", ws.File("s.ini"), "convert", ws.File("orders.dat")};
    const test::CliOutcome o = test::RunCli(line);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(Lines(ReadFile(ws.File("orders-SJIS.csv"))).size(), 15u);
}

// The EBCDIC sample (code page 930, one binary copy of the data set) converts with its own COPY
// clause: kanji, mixed text, zoned, packed and binary fields, no .bin and no .tmp; on Windows too,
// whose build has no iconv, to the same bytes.
TEST(CliCopybook, EbcdicSampleConverts) {
    TempDir dir;
    for (const char* name : {"orders930.txt", "orders930.dat"}) {
        std::filesystem::copy_file(std::string(MIROTABA_SOURCE_DIR) + "/examples/" + name, dir.File(name));
    }
    cli::CliEnvironment env;
    env.defaultSettingsPath = dir.File("mirotaba.ini");
    const test::CliOutcome o =
        test::RunCli({"convert", "--input=ebcdic-930", dir.File("orders930.dat")}, env);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::vector<std::string> csv = Lines(ReadFile(dir.File("orders930-SJIS.csv")));
    ASSERT_EQ(csv.size(), 10u);
    EXPECT_EQ(csv[4],
              Sjis("受注番号,受注日,顧客コード,顧客名,数量合計,合計金額,値引額,先頭単価,明細行数,配送メモ,"));
    EXPECT_EQ(csv[5],
              Sjis("A2401001,20240115,C00012,山田商事株式会社,+00012,+00000160160.00,-0001000,+0001580.00,"
                   "+00002,ｼｷﾕｳ  至急配送"));
    EXPECT_EQ(csv[7],
              Sjis("A2401003,20240116,C00012,山田商事株式会社,-00001,-00000001230.00,0000000,+0001230.00,"
                   "+00001,ﾍﾝﾋﾟﾝ  返品"));
    const std::vector<std::string> text = Lines(ReadFile(dir.File("SJIS-orders930.txt")));
    ASSERT_EQ(text.size(), 5u);
    // Every record keeps its width: the shift bytes of the memo are blanks; the COMP-5 field has
    // as many digits as its 2 bytes hold.
    for (const std::string& line : text) EXPECT_EQ(line.size(), 8u + 8 + 6 + 20 + 6 + 14 + 7 + 10 + 6 + 24);
    EXPECT_FALSE(test::Exists(dir.File("orders930.tmp")));
    // The same bytes on every system: tests/data/examples/ holds the Linux build's files.
    for (const char* output : {"SJIS-orders930.txt", "orders930-SJIS.csv", "EQ-orders930-SJIS.csv"}) {
        EXPECT_EQ(ReadFile(dir.File(output)), test::Fixture(std::string("examples/") + output)) << output;
    }
}

// The two raw files on the command line: code page 037 letters in UTF-8, control bytes
// made blanks with a warning that leaves the exit status 0, kept and quoted with --keep-controls;
// --gaiji names the table of user-defined characters.
TEST(CliCopybook, EbcdicCharactersControlsAndGaiji) {
    TempDir dir;
    cli::CliEnvironment env;
    env.defaultSettingsPath = dir.File("mirotaba.ini");
    WriteFile(dir.File("mirotaba.ini"), "[CSV]\r\nNeedEqFile=0\r\n[Encoding]\r\nOutputEncoding=utf-8\r\n");
    WriteFile(dir.File("x6.cfg"), "X6\r\n");
    WriteFile(dir.File("x3.cfg"), "X3\r\n");
    WriteFile(dir.File("n2.cfg"), "N2\r\n");
    WriteFile(dir.File("latin.dat"), "\x4A\xB2\xE0\x51\x5F\x6A");
    WriteFile(dir.File("lines.dat"), "\xC1\x25\xC2\xC3\x0D\xC4");
    WriteFile(dir.File("gaiji.dat"), "\x69\x41\x7F\xFE");
    WriteFile(dir.File("gaiji.txt"), "# 外字\n6941 U+9AD9\n");

    test::CliOutcome o = test::RunCli(
        {"convert", "--input", "ebcdic-037", "--layout", dir.File("x6.cfg"), dir.File("latin.dat")}, env);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadFile(dir.File("latin-UTF8.csv")), "¢¥\\é¬¦\r\n");

    o = test::RunCli(
        {"convert", "--input", "ebcdic-037", "--layout", dir.File("x3.cfg"), dir.File("lines.dat")}, env);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, dir.File("lines.dat") + ": 制御文字 2 個を空白にしました\n");
    EXPECT_EQ(ReadFile(dir.File("lines-UTF8.csv")), "A B\r\nC D\r\n");

    o = test::RunCli({"convert", "--input", "ebcdic-037", "--keep-controls", "--layout", dir.File("x3.cfg"),
                      dir.File("lines.dat")},
                     env);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(ReadFile(dir.File("lines-UTF8.csv")), "\"A\nB\"\r\n\"C\rD\"\r\n");
    EXPECT_EQ(ReadFile(dir.File("UTF8-lines.txt")), "A B\r\nC D\r\n");

    o = test::RunCli({"convert", "--input", "ebcdic-930", "--output-encoding", "shift_jis", "--gaiji",
                      dir.File("gaiji.txt"), "--layout", dir.File("n2.cfg"), dir.File("gaiji.dat")},
                     env);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, dir.File("gaiji.dat") + ": 対応する文字のない外字 1 個をゲタ記号 (〓) にしました\n");
    EXPECT_EQ(ReadFile(dir.File("gaiji-SJIS.csv")), "\xFB\xFC\x81\xAC\r\n");
}

// UTF-8 output: the Shift_JIS files of the same run, each converted by iconv (CP932 to UTF-8),
// header rows included, named UTF8 in place of SJIS; only the two CSV files get the byte-order
// mark, and only when asked for it (on the command line or in the settings file).
TEST(CliCopybook, Utf8OutputIsTheShiftJisOutputConverted) {
    if (std::system("command -v iconv >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "the iconv command is missing: it is the judge of the UTF-8 files";
    }
    Workspace ws;
    ASSERT_EQ(Convert(ws, {"--copybook", "orders.txt", "orders.dat"}).status, 0);
    auto iconvUtf8 = [&](const std::string& name) {
        const std::string command =
            "iconv -f CP932 -t UTF-8 '" + ws.File(name) + "' >'" + ws.File("judge") + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
        return ReadFile(ws.File("judge"));
    };
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string settings;
        bool bom;
    } cases[] = {
        {"option", {"--output-encoding=utf-8"}, "", false},
        {"option_bom", {"--output-encoding=UTF8", "--bom"}, "", true},
        {"settings", {}, "[Encoding]\r\nOutputEncoding=utf-8\r\nUtf8Bom=1\r\n", true},
        {"bom_alone", {"--bom"}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(ws.File("mirotaba.ini"), c.settings);
        for (const char* name : {"UTF8-orders.txt", "orders-UTF8.csv", "EQ-orders-UTF8.csv"}) {
            std::filesystem::remove(ws.File(name));
        }
        std::vector<std::string> args = c.args;
        for (const char* a : {"--copybook", "orders.txt", "orders.dat"}) args.push_back(a);
        const test::CliOutcome o = Convert(ws, args);
        EXPECT_EQ(o.status, 0) << o.err;
        if (c.args == std::vector<std::string>{"--bom"}) {
            // Without UTF-8 output the byte-order mark has no effect.
            EXPECT_FALSE(test::Exists(ws.File("orders-UTF8.csv")));
            continue;
        }
        EXPECT_EQ(o.out, ws.File("UTF8-orders.txt") + "\n" + ws.File("orders-UTF8.csv") + "\n" +
                             ws.File("EQ-orders-UTF8.csv") + "\n");
        EXPECT_EQ(ReadFile(ws.File("UTF8-orders.txt")), iconvUtf8("SJIS-orders.txt"));
        const std::string mark = c.bom ? bom : "";
        EXPECT_EQ(ReadFile(ws.File("orders-UTF8.csv")), mark + iconvUtf8("orders-SJIS.csv"));
        EXPECT_EQ(ReadFile(ws.File("EQ-orders-UTF8.csv")), mark + iconvUtf8("EQ-orders-SJIS.csv"));
    }
}

// The program converts the sample to the same bytes on every system, however the path of the
// data file is spelled, in a folder with a Japanese name. The outputs in tests/data/examples/
// are those of the Linux build.
TEST(CliProgram, SampleConvertsToTheSameBytesByEverySpelling) {
    const char* const kOutputs[] = {"SJIS-orders.txt", "orders-SJIS.csv", "EQ-orders-SJIS.csv"};
    TempDir dir;
    const std::string folder = dir.File("受注");
    std::filesystem::create_directory(test::Fs(folder));
    for (const char* name : {"orders.txt", "orders.dat", "orders.bin"}) {
        std::filesystem::copy_file(std::string(MIROTABA_SOURCE_DIR) + "/examples/" + name,
                                   test::Fs(folder + kPathSeparator + name));
    }
    struct Spelling {
        const char* name;
        std::string path;
        std::string cwd;  // where the program starts
    };
    const std::string root = dir.Path();
#ifdef _WIN32
    auto forward = [](std::string p) {
        for (char& c : p) c = c == '\\' ? '/' : c;
        return p;
    };
    const std::string drive = root.substr(0, 2);  // "C:", the drive of the temporary folder
    const std::vector<Spelling> spellings = {
        {"relative", "受注\\orders.dat", root},
        {"absolute", folder + "\\orders.dat", root},
        {"forward_slashes", forward(folder) + "/orders.dat", root},
        {"mixed", root + "受注/orders.dat", root},
        {"drive_relative", drive + "orders.dat", folder},
        {"long_path_prefix", "\\\\?\\" + folder + "\\orders.dat", root},
    };
#else
    const std::vector<Spelling> spellings = {
        {"relative", "受注/orders.dat", root},
        {"absolute", folder + "/orders.dat", root},
        {"doubled_separators", "./受注//orders.dat", root},
    };
#endif
    for (const Spelling& s : spellings) {
        SCOPED_TRACE(s.name);
        for (const char* output : kOutputs)
            std::filesystem::remove(test::Fs(folder + kPathSeparator + output));
        const test::ProgramRun run = test::RunProgram({MIROTABA_CLI_PROGRAM, "convert", s.path}, s.cwd,
                                                      root + "out.txt", root + "err.txt");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(test::ReadStreamFile(root + "err.txt"), "");
        std::string named;
        for (const char* output : kOutputs) {
            EXPECT_EQ(ReadFile(folder + kPathSeparator + output),
                      test::Fixture(std::string("examples/") + output))
                << output;
            named += ExtractFilePath(s.path) + output + "\n";
        }
        EXPECT_EQ(test::ReadStreamFile(root + "out.txt"), named);
    }
}

}  // namespace
}  // namespace mirotaba
