#include "cli/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "common/cp932.h"
#include "common/fileio.h"
#include "convert/ebcdic.h"
#include "support/cli_run.h"
#include "support/program.h"
#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::CliOutcome;
using test::ExpandDir;
using test::Hex;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

const std::string kFixtures = test::FixturePath("cli/");

// A folder with copies of the fixtures, where the outputs go.
struct Workspace {
    TempDir dir;
    Workspace() {
        for (const auto& e : std::filesystem::directory_iterator(kFixtures)) {
            std::filesystem::copy_file(e.path(), test::Fs(dir.File(test::Utf8(e.path().filename()))));
        }
    }
    std::string File(const std::string& name) const { return dir.File(name); }
};

// ---- The command line

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string errStart;  // "" when nothing goes to the error stream
};

class CommandLine : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLine, RefusesWhatItDoesNotKnow) {
    const UsageCase& c = GetParam();
    CliOutcome o = RunCli(c.args);
    EXPECT_EQ(o.status, c.status);
    if (c.errStart.empty()) {
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, cli::UsageText());
    } else {
        EXPECT_EQ(o.err.rfind(c.errStart, 0), 0u) << o.err;
        EXPECT_NE(o.err.find(cli::UsageText()), std::string::npos);
        EXPECT_EQ(o.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        UsageCase{"help", {"--help"}, 0, ""}, UsageCase{"help_after_command", {"convert", "-h"}, 0, ""},
        UsageCase{"nothing", {}, 2, "mirotaba-cli: no command given"},
        UsageCase{"unknown_command", {"export", "x"}, 2, "mirotaba-cli: unknown command export"},
        UsageCase{"unknown_option",
                  {"convert", "--layuot", "a.cfg", "d.txt"},
                  2,
                  "mirotaba-cli: unknown option --layuot"},
        UsageCase{"layout_and_copybook",
                  {"convert", "--layout", "a.cfg", "--copybook", "a.cpy", "d.txt"},
                  2,
                  "mirotaba-cli: convert takes --layout or --copybook, not both"},
        UsageCase{"no_data_file",
                  {"convert", "--layout", "a.cfg"},
                  2,
                  "mirotaba-cli: convert needs at least one data file"},
        UsageCase{
            "settings_without_value", {"--settings"}, 2, "mirotaba-cli: option --settings needs a value"},
        UsageCase{"unknown_input",
                  {"convert", "--input", "ebcdic-500", "d.txt"},
                  2,
                  "mirotaba-cli: unknown input ebcdic-500 (text, ebcdic-930, ebcdic-939, ebcdic-1390, "
                  "ebcdic-1399 or ebcdic-037)"},
        UsageCase{"unknown_output_encoding",
                  {"convert", "--output-encoding=euc-jp", "d.txt"},
                  2,
                  "mirotaba-cli: unknown output encoding euc-jp (shift_jis or utf-8)"},
        UsageCase{"input_without_value",
                  {"convert", "d.txt", "--input"},
                  2,
                  "mirotaba-cli: option --input needs a value"},
        UsageCase{"no_threads",
                  {"convert", "--threads", "0", "d.txt"},
                  2,
                  "mirotaba-cli: --threads takes a whole number from 1, not 0"},
        UsageCase{"threads_not_a_number",
                  {"convert", "--threads=two", "d.txt"},
                  2,
                  "mirotaba-cli: --threads takes a whole number from 1, not two"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Converting

struct ConvertCase {
    const char* name;
    std::function<void(Workspace&)> setUp;
    std::vector<std::string> args;  // after "--settings settings.ini convert"; names of the workspace
    int status;
    std::vector<std::string> errLines;  // "<file>: <message>", names in the workspace; "{dir}" is its path
    std::vector<std::pair<std::string, std::string>> files;  // name and expected content
    std::vector<std::string> written = {};  // the files named on standard output, names of the workspace
};

class Convert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Convert, ConvertsAndReports) {
    const ConvertCase& c = GetParam();
    Workspace ws;
    if (c.setUp) c.setUp(ws);
    std::vector<std::string> args = {"--settings", ws.File("settings.ini"), "convert"};
    for (const std::string& a : c.args) {
        const size_t eq = a.find('=');
        if (a.rfind("--", 0) != 0) {
            args.push_back(ws.File(a));
        } else {
            args.push_back(eq == std::string::npos ? a : a.substr(0, eq + 1) + ws.File(a.substr(eq + 1)));
        }
    }
    const std::string d01 = ReadFile(ws.File("D01.txt"));

    CliOutcome o = RunCli(args);

    std::string expectedErr;
    for (const std::string& line : c.errLines) {
        expectedErr += ws.dir.Path() + ExpandDir(line, ws.dir.Path()) + "\n";
    }
    EXPECT_EQ(o.err, expectedErr);
    EXPECT_EQ(o.status, c.status);
    std::string expectedOut;
    for (const std::string& name : c.written) expectedOut += ws.File(test::NativeName(name)) + "\n";
    EXPECT_EQ(o.out, expectedOut);
    for (const auto& [name, content] : c.files) {
        EXPECT_EQ(ReadFile(ws.File(name)), content) << name;
    }
    EXPECT_EQ(ReadFile(ws.File("D01.txt")), d01);
}

const std::string kD01Text = "AB" + Hex("889F") + "12C\r\nCD" + Hex("88A0") + "04}\r\n";
const std::string kD01Csv = "AB," + Hex("889F") + ",123\r\nCD," + Hex("88A0") + ",-040\r\n";
const std::string kD01Eq =
    "=\"AB\",=\"" + Hex("889F") + "\",=\"123\"\r\n=\"CD\",=\"" + Hex("88A0") + "\",=\"-040\"\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, Convert,
    ::testing::Values(
        ConvertCase{"plain_layout",
                    nullptr,
                    {"--layout", "layout.cfg", "D01.txt"},
                    0,
                    {},
                    {{"SJIS-D01.txt", kD01Text}, {"D01-SJIS.csv", kD01Csv}, {"EQ-D01-SJIS.csv", kD01Eq}},
                    {"SJIS-D01.txt", "D01-SJIS.csv", "EQ-D01-SJIS.csv"}},
        // One thread, or the outputs written on a second one: the same files.
        ConvertCase{"plain_layout_one_thread",
                    [](Workspace& ws) {
                        std::string settings = ReadFile(ws.File("settings.ini"));
                        settings.insert(settings.find("[CSV]"), "Threads=1\r\n");
                        WriteFile(ws.File("settings.ini"), settings);
                    },
                    {"--layout", "layout.cfg", "D01.txt"},
                    0,
                    {},
                    {{"SJIS-D01.txt", kD01Text}, {"D01-SJIS.csv", kD01Csv}, {"EQ-D01-SJIS.csv", kD01Eq}},
                    {"SJIS-D01.txt", "D01-SJIS.csv", "EQ-D01-SJIS.csv"}},
        ConvertCase{"plain_layout_two_threads",
                    [](Workspace& ws) {
                        std::string settings = ReadFile(ws.File("settings.ini"));
                        settings.insert(settings.find("[CSV]"), "Threads=2\r\n");
                        WriteFile(ws.File("settings.ini"), settings);
                    },
                    {"--layout", "layout.cfg", "D01.txt"},
                    0,
                    {},
                    {{"SJIS-D01.txt", kD01Text}, {"D01-SJIS.csv", kD01Csv}, {"EQ-D01-SJIS.csv", kD01Eq}},
                    {"SJIS-D01.txt", "D01-SJIS.csv", "EQ-D01-SJIS.csv"}},
        ConvertCase{"packed_layout_merges_first",
                    nullptr,
                    {"--layout=packed.cfg", "P01.txt"},
                    0,
                    {},
                    {{"P01.tmp", "A+012" + Hex("3021") + "\r\nB-987" + Hex("3022") + "\r\n"},
                     {"SJIS-P01.txt", "A+012" + Hex("889F") + "\r\nB-987" + Hex("88A0") + "\r\n"}},
                    {"SJIS-P01.txt", "P01-SJIS.csv", "EQ-P01-SJIS.csv"}},
        ConvertCase{
            "settings_choose_subfolders",
            [](Workspace& ws) {
                WriteFile(ws.File("settings.ini"),
                          "[SavePath]\r\nSameDirectory=0\r\nKanjiTextPath=t\r\nCSVPath=c\r\n"
                          "CSVWithEqualPath=e\r\n[CSV]\r\nNeedEqFile=1\r\n");
            },
            {"--layout", "layout.cfg", "D01.txt"},
            0,
            {},
            {{"t/SJIS-D01.txt", kD01Text}, {"c/D01-SJIS.csv", kD01Csv}, {"e/EQ-D01-SJIS.csv", kD01Eq}},
            {"t/SJIS-D01.txt", "c/D01-SJIS.csv", "e/EQ-D01-SJIS.csv"}},
        ConvertCase{"missing_data_file_among_others",
                    nullptr,
                    {"--layout", "layout.cfg", "gone.txt", "D01.txt"},
                    1,
                    {"gone.txt: gone.txt を開けません ({dir}: File not found)"},
                    {{"SJIS-D01.txt", kD01Text}},
                    {"SJIS-D01.txt", "D01-SJIS.csv", "EQ-D01-SJIS.csv"}},
        ConvertCase{"output_cannot_be_created",
                    [](Workspace& ws) { std::filesystem::create_directory(ws.File("D01-SJIS.csv")); },
                    {"--layout", "layout.cfg", "D01.txt"},
                    1,
                    {"D01.txt: D01-SJIS.csv を開けません ({dir}: Is a folder)"},
                    {{"SJIS-D01.txt", ""}}},
        ConvertCase{"data_file_is_a_folder",
                    [](Workspace& ws) { std::filesystem::create_directory(ws.File("F.txt")); },
                    {"--layout", "layout.cfg", "F.txt"},
                    1,
                    {"F.txt: F.txt を開けません ({dir}: Is a folder)"},
                    {}},
        ConvertCase{"output_subfolder_is_a_file",
                    [](Workspace& ws) {
                        WriteFile(ws.File("settings.ini"),
                                  "[SavePath]\r\nSameDirectory=0\r\nKanjiTextPath=t\r\nCSVPath=c\r\n");
                        WriteFile(ws.File("c"), "a file");
                    },
                    {"--layout", "layout.cfg", "D01.txt"},
                    1,
                    {"D01.txt: 結果を保存するサブディレクトリが作成できません ({dir}c: File exists)"},
                    {{"c", "a file"}}},
        ConvertCase{"empty_data_file",
                    [](Workspace& ws) { WriteFile(ws.File("E.txt"), ""); },
                    {"--layout", "layout.cfg", "E.txt"},
                    1,
                    {"E.txt: E.txt は空です"},
                    {}},
        ConvertCase{"missing_binary_transfer",
                    [](Workspace& ws) { std::filesystem::remove(ws.File("P01.bin")); },
                    {"--layout", "packed.cfg", "P01.txt"},
                    1,
                    {"P01.txt: Cannot open file \"{dir}P01.bin\". File not found."},
                    {}},
        ConvertCase{"layout_error_converts_nothing",
                    [](Workspace& ws) { WriteFile(ws.File("layout.cfg"), "X2\r\nX1O\r\n"); },
                    {"--layout", "layout.cfg", "D01.txt"},
                    1,
                    {"layout.cfg: 桁数設定にエラーがあります (2 行目: X1O)"},
                    {}},
        // A line that starts with no kind of entry is refused by its name, not taken for no field
        // (which dropped the fields behind it without a word).
        ConvertCase{"unreadable_layout_line_is_named",
                    [](Workspace& ws) { WriteFile(ws.File("layout.cfg"), "X2\r\nQ9\r\nX1\r\n"); },
                    {"--layout", "layout.cfg", "D01.txt"},
                    1,
                    {"layout.cfg: 桁数設定にエラーがあります (2 行目: Q9)"},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- No output replaces an input

// Every file of the folder and its bytes (links as "-> target"), to show that nothing changed.
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path())) {
        const std::string name = std::filesystem::relative(e.path(), dir.Path()).string();
        if (e.is_symlink()) {
            files[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
        } else if (e.is_regular_file()) {
            files[name] = ReadFile(e.path().string());
        }
    }
    return files;
}

// The outputs of a data file (and the merged file) would be one of the files the run reads, or
// one another: the data file is refused before anything is written, and every file stays.
TEST(Convert, NoOutputReplacesAnInput) {
    // Outputs named like the data file, in its own folder.
    const std::string beside =
        "[SavePath]\r\nSameDirectory=0\r\nDifferentNameByFileType=0\r\nKanjiTextPath=.\r\nCSVPath=.\r\n"
        "CSVWithEqualPath=.\r\n";
    const std::string packedText = test::Fixture("cli/P01.txt");
    const std::string packedBinary = test::Fixture("cli/P01.bin");
    const std::string packedLayout = test::Fixture("cli/packed.cfg");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>>
            files;                      // name and bytes; "s.ini" is the settings file
        std::vector<std::string> args;  // after "convert"; names of the folder
        std::string settings = "s.ini";
        std::string err;  // after "<folder>"; {dir} is the folder
    };
    const std::vector<Case> cases = {
        {"merged_data_file_is_the_text_output",
         {{"s.ini", beside}, {"X.txt", packedText}, {"X.bin", packedBinary}, {"p.cfg", packedLayout}},
         {"--layout", "p.cfg", "X.txt"},
         "s.ini",
         "X.txt: X.txt は入力ファイル X.txt を置き換えるため作成できません\n"},
        {"copy_clause_is_the_text_output",
         {{"s.ini", beside}, {"A.dat", "AB\r\n"}, {"A.txt", "01 R.\r\n05 F PIC X(2).\r\n"}},
         {"A.dat"},
         "s.ini",
         "A.dat: A.txt は入力ファイル A.txt を置き換えるため作成できません\n"},
        {"layout_file_is_the_text_output",
         {{"s.ini", beside}, {"A.dat", "AB\r\n"}, {"A.txt", "X2\r\n"}},
         {"--layout", "A.txt", "A.dat"},
         "s.ini",
         "A.dat: A.txt は入力ファイル A.txt を置き換えるため作成できません\n"},
        {"settings_file_is_the_csv_output",
         {{"A.csv", beside}, {"A.dat", "AB\r\n"}, {"l.cfg", "X2\r\n"}},
         {"--layout", "l.cfg", "A.dat"},
         "A.csv",
         "A.dat: A.csv は入力ファイル A.csv を置き換えるため作成できません\n"},
        // A COPY file that the COPY clause's own COPY statement reads is an input too.
        {"nested_copy_file_is_the_text_output",
         {{"s.ini", "[General]\r\nResolveNestedCopy=1\r\n"},
          {"D.dat", "AB\r\n"},
          {"D.txt", "01 R.\r\n    COPY SJIS-D.\r\n"},
          {"SJIS-D.txt", "05 F PIC X(2).\r\n"}},
         {"D.dat"},
         "s.ini",
         "D.dat: SJIS-D.txt は入力ファイル SJIS-D.txt を置き換えるため作成できません\n"},
        {"file_of_a_nested_copy_is_the_csv_output",
         {{"s.ini", "[General]\r\nResolveNestedCopy=1\r\n"},
          {"D.dat", "AB\r\n"},
          {"c.cpy", "01 R.\r\n    COPY M.\r\n"},
          {"M.cpy", "    COPY D-SJIS.csv.\r\n"},
          {"D-SJIS.csv", "05 F PIC X(2).\r\n"}},
         {"--copybook", "c.cpy", "D.dat"},
         "s.ini",
         "D.dat: D-SJIS.csv は入力ファイル D-SJIS.csv を置き換えるため作成できません\n"},
        {"layout_file_is_the_merged_file",
         {{"s.ini", ""}, {"Y.dat", packedText}, {"Y.bin", packedBinary}, {"Y.tmp", packedLayout}},
         {"--layout", "Y.tmp", "Y.dat"},
         "s.ini",
         "Y.dat: Y.tmp は入力ファイル Y.tmp を置き換えるため作成できません\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto& [name, bytes] : c.files) WriteFile(dir.File(name), bytes);
        std::vector<std::string> args = {"--settings", dir.File(c.settings), "convert"};
        for (const std::string& a : c.args) args.push_back(a.rfind("--", 0) == 0 ? a : dir.File(a));
        const auto before = Snapshot(dir);
        const CliOutcome o = RunCli(args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, dir.Path() + c.err);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(Snapshot(dir), before);
    }
}

// A pipe or a device at an output name (directly or through a link), or at the merged file's,
// is refused before anything is written; it stays what it was.
TEST(Convert, PipesAndDevicesAtOutputNamesAreRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes in folders";
#else
    struct Case {
        const char* name;
        std::vector<std::string> pipes;                          // named pipes made first
        std::vector<std::pair<std::string, std::string>> links;  // name and what it names
        std::string layout;
        std::string err;  // after the data file's path
    };
    for (const Case& c : {Case{"csv_file_is_a_pipe",
                               {"small-SJIS.csv"},
                               {},
                               "l.cfg",
                               "small-SJIS.csv は通常のファイルではありません"},
                          Case{"eq_file_links_to_a_pipe",
                               {"elsewhere"},
                               {{"EQ-small-SJIS.csv", "elsewhere"}},
                               "l.cfg",
                               "EQ-small-SJIS.csv は通常のファイルではありません"},
                          Case{"merged_file_is_a_pipe",
                               {"small.tmp"},
                               {},
                               "p.cfg",
                               "small.tmp は通常のファイルではありません"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("s.ini"), "[CSV]\r\nNeedEqFile=1\r\n");
        WriteFile(dir.File("l.cfg"), "X2\r\n");
        WriteFile(dir.File("p.cfg"), "X1\r\n3C3\r\n");
        WriteFile(dir.File("small.txt"), "A??\r\n");
        WriteFile(dir.File("small.bin"), "A\x12\x3C");
        for (const std::string& name : c.pipes) ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0600), 0);
        for (const auto& [name, target] : c.links) std::filesystem::create_symlink(target, dir.File(name));
        const auto before = test::FileNames(dir.Path());
        const CliOutcome o = RunCli({"--settings", dir.File("s.ini"), "convert", "--layout",
                                     dir.File(c.layout), dir.File("small.txt")});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, dir.File("small.txt") + ": " + c.err + "\n");
        EXPECT_EQ(test::FileNames(dir.Path()), before);
        for (const std::string& name : c.pipes) EXPECT_TRUE(std::filesystem::is_fifo(dir.File(name))) << name;
        for (const auto& [name, target] : c.links)
            EXPECT_TRUE(std::filesystem::is_symlink(dir.File(name))) << name;
    }
#endif
}

// Every output name that fits a folder entry (255 bytes) is written, however long the data
// file's name: the temporaries' names are cut short.
TEST(Convert, LongestNamesThatFitAreWritten) {
    std::string japanese;
    for (int i = 0; i < 81; ++i) japanese += "受";  // 243 bytes
    for (const std::string& base : {std::string(243, 'd'), japanese}) {
        SCOPED_TRACE(base.size());
        TempDir dir;
        WriteFile(dir.File("s.ini"), "[CSV]\r\nNeedEqFile=1\r\n");
        WriteFile(dir.File("l.cfg"), "X2\r\n");
        WriteFile(dir.File(base + ".txt"), "AB\r\n");
        const CliOutcome o = RunCli({"--settings", dir.File("s.ini"), "convert", "--layout",
                                     dir.File("l.cfg"), dir.File(base + ".txt")});
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(("EQ-" + base + "-SJIS.csv").size(), 255u);
        EXPECT_EQ(ReadFile(dir.File("EQ-" + base + "-SJIS.csv")), "=\"AB\"\r\n");
        EXPECT_EQ(ReadFile(dir.File("SJIS-" + base + ".txt")), "AB\r\n");
        EXPECT_EQ(test::FileNames(dir.Path()).size(), 6u);
    }
}

// A run that waits for another run's commit into its folder says so once on the terminal, and
// its progress line comes back when it has gone on.
TEST(Convert, WaitingForAnotherRunIsShown) {
    struct SharedText : std::streambuf {
        std::mutex mutex;
        std::string text;
        int overflow(int c) override {
            const std::lock_guard<std::mutex> lock(mutex);
            text += static_cast<char>(c);
            return c;
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            const std::lock_guard<std::mutex> lock(mutex);
            text.append(s, static_cast<size_t>(n));
            return n;
        }
        std::string Get() {
            const std::lock_guard<std::mutex> lock(mutex);
            return text;
        }
    };
    Workspace ws;
    const std::string waiting = ws.dir.Path() + " の書き込みを待っています";
    std::optional<io::FolderLock> other;
    other.emplace(ws.dir.Path());
    SharedText errText;
    std::ostream err(&errText);
    std::ostringstream out;
    cli::CliEnvironment env;
    env.showProgress = true;
    int status = -1;
    std::thread run([&] {
        status = cli::RunCli({"--settings", ws.File("settings.ini"), "convert", "--layout",
                              ws.File("layout.cfg"), ws.File("D01.txt")},
                             out, err, env);
    });
    for (int i = 0; i < 1000 && errText.Get().find(waiting) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(test::Exists(ws.File("SJIS-D01.txt")));
    other.reset();
    run.join();
    EXPECT_EQ(status, 0);
    const std::string text = errText.Get();
    const std::string line = "\r" + ws.File("D01.txt") + ": " + waiting + "\x1b[K";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(waiting, at + line.size()), std::string::npos) << text;
    const std::string last = "\r" + ws.File("D01.txt") + ": 変換しています 2/2\x1b[K\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(ReadFile(ws.File("SJIS-D01.txt")), kD01Text);
}

// The CSV and the EQ folder are one folder through a link: the two outputs would be one file.
TEST(Convert, OutputsThatAreOneFileThroughALinkAreRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: making a link needs a privilege, and the program takes links as names there";
#endif
    TempDir dir;
    WriteFile(dir.File("s.ini"),
              "[SavePath]\r\nSameDirectory=0\r\nDifferentNameByFileType=0\r\nKanjiTextPath=t\r\nCSVPath=c\r\n"
              "CSVWithEqualPath=e\r\n");
    WriteFile(dir.File("A.dat"), "AB\r\n");
    WriteFile(dir.File("l.cfg"), "X2\r\n");
    std::filesystem::create_directory(dir.File("c"));
    std::filesystem::create_directory_symlink("c", dir.File("e"));
    const CliOutcome o = RunCli(
        {"--settings", dir.File("s.ini"), "convert", "--layout", dir.File("l.cfg"), dir.File("A.dat")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, dir.File("A.dat") + ": A.csv と A.csv が同じファイルになるため作成できません\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("c")));
    EXPECT_FALSE(test::Exists(dir.File("t/A.txt")));
}

// Two data files of one command line whose outputs are the same files: the later one is refused
// with the name of the earlier one, whose outputs stay.
TEST(Convert, LaterDataFileWithTheSameOutputsIsRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> data;  // names of the folder
        std::string err;                // after "<folder>"
        std::string text;               // SJIS-SALES.txt afterwards
    };
    for (const Case& c :
         {Case{
              "same_base_name",
              {"SALES.D0101", "SALES.D0102"},
              "SALES.D0102: SJIS-SALES.txt は先に変換した SALES.D0101 の出力ファイルと同じため変換しません\n",
              "AB\r\n"},
}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("s.ini"), "");
        WriteFile(dir.File("l.cfg"), "X2\r\n");
        WriteFile(dir.File("SALES.D0101"), "AB\r\n");
        WriteFile(dir.File("SALES.D0102"), "CD\r\n");
        std::vector<std::string> args = {"--settings", dir.File("s.ini"), "convert", "--layout",
                                         dir.File("l.cfg")};
        for (const std::string& d : c.data) args.push_back(dir.File(d));
        const CliOutcome o = RunCli(args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, dir.Path() + c.err);
        // Each output named once.
        EXPECT_EQ(o.out, dir.File("SJIS-SALES.txt") + "\n" + dir.File("SALES-SJIS.csv") + "\n" +
                             dir.File("EQ-SALES-SJIS.csv") + "\n");
        EXPECT_EQ(ReadFile(dir.File("SJIS-SALES.txt")), c.text);
    }
}

// Every data file of a command line is an input of the whole run: a data file whose outputs would
// replace one of them, named before or after it (there or not yet), is refused, naming both; the
// others are converted.
TEST(Convert, NoOutputReplacesADataFileOfTheCommandLine) {
    struct Case {
        const char* name;
        std::vector<std::string> data;  // names of the folder; "SJIS-A.txt" is the user's file
        bool userFileThere;
    };
    for (const Case& c : {Case{"named_before", {"SJIS-A.txt", "A.dat"}, true},
                          Case{"named_after", {"A.dat", "SJIS-A.txt"}, true},
                          Case{"named_after_not_there", {"A.dat", "SJIS-A.txt"}, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("s.ini"), "");
        WriteFile(dir.File("l.cfg"), "X2\r\n");
        WriteFile(dir.File("A.dat"), "AB\r\n");
        if (c.userFileThere) WriteFile(dir.File("SJIS-A.txt"), "CD\r\n");
        std::vector<std::string> args = {"--settings", dir.File("s.ini"), "convert", "--layout",
                                         dir.File("l.cfg")};
        for (const std::string& d : c.data) args.push_back(dir.File(d));
        const CliOutcome o = RunCli(args);
        EXPECT_EQ(o.status, 1);
        const std::string refused =
            dir.File("A.dat") + ": SJIS-A.txt は入力ファイル SJIS-A.txt を置き換えるため作成できません\n";
        if (c.userFileThere) {
            EXPECT_EQ(o.err, refused);
            EXPECT_EQ(o.out, dir.File("SJIS-SJIS-A.txt") + "\n" + dir.File("SJIS-A-SJIS.csv") + "\n" +
                                 dir.File("EQ-SJIS-A-SJIS.csv") + "\n");
            EXPECT_EQ(ReadFile(dir.File("SJIS-A.txt")), "CD\r\n");
            EXPECT_EQ(ReadFile(dir.File("SJIS-SJIS-A.txt")), "CD\r\n");
        } else {
            EXPECT_EQ(o.err, refused + dir.File("SJIS-A.txt") + ": SJIS-A.txt を開けません (" + dir.File("") + ": File not found)\n");
            EXPECT_EQ(o.out, "");
            EXPECT_FALSE(test::Exists(dir.File("SJIS-A.txt")));
        }
        EXPECT_FALSE(test::Exists(dir.File("A-SJIS.csv")));
    }
}

// A file converted in ranges, the parts joined in the order of their records, gives the files of
// one whole run: the header rows stand only in the part of record 1, and the merged records of a
// COMP-3 layout (a packed byte 0x15 arriving as CR LF) split where the records do.
TEST(Convert, RangesJoinedInOrderAreTheWholeRun) {
    const std::string settings = test::Fixture("cli/settings.ini");
    std::string plain;
    std::string ragged;
    std::string ordered;
    std::string packedText;
    std::string packedBinary;
    for (int k = 0; k < 7; ++k) {
        const std::string jis = {'\x30', static_cast<char>(0x21 + k)};
        const std::string digits = std::to_string(100 + 7 * k);
        plain += "A" + std::to_string(k) + jis + digits.substr(0, 2) + "}\r\n";
        ragged += std::string(static_cast<size_t>(k % 3 + 1), 'r') + "\r\n";
        ordered += "C" + std::to_string(k) + "x" + jis + jis + "0" + digits + "J\r\n";
        // A record of the packed layout X1 3C3 X1: the middle field 0x15 0x3C every second record.
        const bool crlf = k % 2 == 1;
        packedBinary += std::string("P") + (crlf ? "\x15\x3C" : "\x12\x3D") + "Z";
        packedText += std::string("P") + (crlf ? "\r\n" : "?") + "?Z\r\n";
    }
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // name and bytes
        std::vector<std::string> layout;                         // the layout option and its file
        std::string data;
        std::vector<std::string> more = {};  // options after the layout
    };
    // Seven records of the raw code page 930 sample (five, then its first two again).
    const std::string raw930 = ReadFile(std::string(MIROTABA_SOURCE_DIR) + "/examples/orders930.dat");
    ASSERT_EQ(raw930.size(), 5u * 92u);
    const std::vector<Case> cases = {
        {"layout_file", {{"s.ini", settings}, {"l.cfg", "X2\r\nN1\r\nS3\r\n"}, {"D.txt", plain}},
         {"--layout", "l.cfg"}, "D.txt"},
        {"lines_of_many_lengths_counted",
         {{"s.ini", "[General]\r\nSameLengthOnly=0\r\n[CSV]\r\nNeedEqFile=1\r\n"},
          {"l.cfg", "X2\r\n"},
          {"D.txt", ragged}},
         {"--layout", "l.cfg"}, "D.txt"},
        {"copy_clause_with_header_rows",
         {{"s.ini", settings}, {"order.cpy", test::Fixture("app/order_copy.txt")}, {"D.txt", ordered}},
         {"--copybook", "order.cpy"}, "D.txt"},
        {"packed_merge",
         {{"s.ini", settings}, {"p.cfg", "X1\r\n3C3\r\nX1\r\n"}, {"D.txt", packedText},
          {"D.bin", packedBinary}},
         {"--layout", "p.cfg"}, "D.txt"},
        {"raw_ebcdic",
         {{"s.ini", settings},
          {"o.cpy", ReadFile(std::string(MIROTABA_SOURCE_DIR) + "/examples/orders930.txt")},
          {"D.dat", raw930 + raw930.substr(0, 2 * 92)}},
         {"--copybook", "o.cpy"}, "D.dat", {"--input", "ebcdic-930"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto& [name, bytes] : c.files) WriteFile(dir.File(name), bytes);
        auto run = [&](const std::string& range) {
            std::vector<std::string> args = {"--settings", dir.File("s.ini"), "convert", c.layout[0],
                                             dir.File(c.layout[1])};
            args.insert(args.end(), c.more.begin(), c.more.end());
            if (!range.empty()) args.insert(args.end(), {"--records", range});
            args.push_back(dir.File(c.data));
            return RunCli(args);
        };
        ASSERT_EQ(run("").status, 0);
        for (const char* range : {"1:2", "3:3", "6:"}) {
            const CliOutcome o = run(range);
            ASSERT_EQ(o.status, 0) << range << ": " << o.err;
        }
        for (const auto& [prefix, suffix] : std::vector<std::pair<std::string, std::string>>{
                 {"SJIS-D", ".txt"}, {"D", "-SJIS.csv"}, {"EQ-D", "-SJIS.csv"}}) {
            const std::string whole = ReadFile(dir.File(prefix + suffix));
            EXPECT_EQ(ReadFile(dir.File(prefix + "-1-2" + suffix)) + ReadFile(dir.File(prefix + "-3-5" + suffix)) +
                          ReadFile(dir.File(prefix + "-6-" + suffix)),
                      whole)
                << prefix + suffix;
            EXPECT_GE(std::count(whole.begin(), whole.end(), '\n'), 7) << prefix + suffix;
        }
    }
}

// A range the file does not reach, and ranges that are no ranges.
TEST(Convert, RangesOutsideTheFileOrMisspelt) {
    TempDir dir;
    WriteFile(dir.File("s.ini"), test::Fixture("cli/settings.ini"));
    WriteFile(dir.File("l.cfg"), "X2\r\n");
    WriteFile(dir.File("D.txt"), "AB\r\nCD\r\n");
    WriteFile(dir.File("p.cfg"), "X1\r\n3C3\r\n");
    WriteFile(dir.File("P.txt"), "A??\r\n");
    WriteFile(dir.File("P.bin"), "A\x12\x3C");
    for (const auto& [layout, data] : {std::pair{"l.cfg", "D.txt"}, std::pair{"p.cfg", "P.txt"}}) {
        const CliOutcome o = RunCli({"--settings", dir.File("s.ini"), "convert", "--layout", dir.File(layout),
                                     "--records", "3:1", dir.File(data)});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, dir.File(data) + ": " + std::string(data) + " に 3 番目のレコードがありません\n");
        EXPECT_EQ(o.out, "");
    }
    // The offset of record 2^59 + 3 of 32-byte lines is 2^64 + 64 bytes: it must not wrap round to
    // record 3's.
    std::string five;
    for (int i = 1; i <= 5; ++i) five += std::string(29, 'R') + std::to_string(i) + "\r\n";
    WriteFile(dir.File("F.txt"), five);
    WriteFile(dir.File("x.cfg"), "X30\r\n");
    const CliOutcome beyond = RunCli({"--settings", dir.File("s.ini"), "convert", "--layout", dir.File("x.cfg"),
                                   "--records", "576460752303423491:1", dir.File("F.txt")});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_EQ(beyond.err, dir.File("F.txt") + ": F.txt に 576460752303423491 番目のレコードがありません\n");
    EXPECT_EQ(beyond.out, "");
    for (const char* range : {"0:5", "2", "1:0", "x:1", "1:-1", ":3"}) {
        const CliOutcome o = RunCli({"convert", "--layout", "l.cfg", "--records", range, "D.txt"});
        EXPECT_EQ(o.status, 2) << range;
        EXPECT_EQ(o.err.rfind("mirotaba-cli: --records takes FIRST:COUNT", 0), 0u) << o.err;
    }
}

// Records of a text transfer whose length is not the layout's total are refused with the
// window's question as the message, unless --allow-length-mismatch says to convert them.
TEST(Convert, RecordsOfAnotherLengthThanTheLayout) {
    TempDir dir;
    WriteFile(dir.File("s.ini"), test::Fixture("cli/settings.ini"));
    WriteFile(dir.File("l.cfg"), "X2\r\nN1\r\n");
    WriteFile(dir.File("D.txt"), test::Fixture("cli/D01.txt"));  // records of 7 bytes
    const std::vector<std::string> args = {"--settings", dir.File("s.ini"), "convert", "--layout", dir.File("l.cfg")};
    std::vector<std::string> refused = args;
    refused.push_back(dir.File("D.txt"));
    const CliOutcome o = RunCli(refused);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, dir.File("D.txt") +
                         ": レコードの長さ (7 バイト) とレイアウトの合計 (4 バイト) が違います。変換しますか?\n");
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(test::Exists(dir.File("D-SJIS.csv")));

    std::vector<std::string> allowed = args;
    allowed.insert(allowed.end(), {"--allow-length-mismatch", dir.File("D.txt")});
    const CliOutcome yes = RunCli(allowed);
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_EQ(ReadFile(dir.File("D-SJIS.csv")), "AB," + Hex("889F") + "\r\nCD," + Hex("88A0") + "\r\n");
}

// A message about records (exit 1) after which the outputs were put in place all the same: the
// files written are named on standard output.
TEST(Convert, OutputsWrittenDespiteRecordMessagesAreNamed) {
    TempDir dir;
    WriteFile(dir.File("s.ini"), test::Fixture("cli/settings.ini"));
    WriteFile(dir.File("l.cfg"), "S3C\r\nX1\r\n");
    WriteFile(dir.File("B.dat"), Hex("03E7C1 03E8C1"));  // 999, then 1000: more digits than S3
    const CliOutcome o = RunCli({"--settings", dir.File("s.ini"), "convert", "--layout", dir.File("l.cfg"),
                                 "--input", "ebcdic-037", dir.File("B.dat")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, dir.File("B.dat") + ": 0 番目の2進数項目の値が桁数を超えています\n");
    EXPECT_EQ(o.out, dir.File("SJIS-B.txt") + "\n" + dir.File("B-SJIS.csv") + "\n" + dir.File("EQ-B-SJIS.csv") + "\n");
    EXPECT_EQ(ReadFile(dir.File("B-SJIS.csv")), "+999,A\r\n+???,A\r\n");
}

// A redefinition longer than what it redefines, in code page 037 (bytes by hand): the storage is
// the longest definition, so the records are 6 bytes, not 4: the first definition's field, the
// bytes beyond it as a field of its own, then the next item.
TEST(Convert, LongerRedefinitionSizesTheRecord) {
    TempDir dir;
    WriteFile(dir.File("s.ini"), "[CSV]\r\nNeedEqFile=0\r\n");
    WriteFile(dir.File("R.cpy"), "       01 R.\r\n           05 A PIC X(2).\r\n"
                                 "           05 B REDEFINES A PIC X(4).\r\n           05 C PIC X(2).\r\n");
    WriteFile(dir.File("R.dat"), Hex("C1C1C2C2C3C3 C4C4C5C5C6C6"));  // "AABBCCDDEEFF"
    const CliOutcome o = RunCli({"--settings", dir.File("s.ini"), "convert", "--copybook", dir.File("R.cpy"),
                                 "--redefines", "first", "--input", "ebcdic-037", dir.File("R.dat")});
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string csv = ReadFile(dir.File("R-SJIS.csv"));
    const std::string records = "AA,BB,CC\r\nDD,EE,FF\r\n";
    ASSERT_GE(csv.size(), records.size());
    EXPECT_EQ(csv.substr(csv.size() - records.size()), records);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "R,,,");
}

// A binary field after a COMP-3 one: a text transfer cannot hold it, so the layout is refused
// before anything is written (it once failed later with "テキストファイルのレコードの長さが不正です").
TEST(Convert, BinaryFieldAfterPackedInATextTransfer) {
    TempDir dir;
    WriteFile(dir.File("s.ini"), test::Fixture("cli/settings.ini"));
    WriteFile(dir.File("k.cfg"), "X1\r\n3C3\r\n4C\r\n");
    WriteFile(dir.File("K.txt"), "A?????\r\n");
    WriteFile(dir.File("K.bin"), std::string("A\x12\x3C\x00\x07", 5));
    const CliOutcome o = RunCli({"--settings", dir.File("s.ini"), "convert", "--layout", dir.File("k.cfg"), dir.File("K.txt")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind(dir.File("k.cfg") + ": (桁数設定の3行目 4C) は2進数（COMP）の項目なので", 0), 0u) << o.err;
    EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"K.bin", "K.txt", "k.cfg", "s.ini"}));
}

// A standard output that cannot be written (a full disk) fails the run: the names of the files
// written are its result.
TEST(Convert, StandardOutputThatCannotBeWrittenFails) {
    struct FullBuffer : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
        std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
    };
    Workspace ws;
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    const int status = cli::RunCli({"--settings", ws.File("settings.ini"), "convert", "--layout",
                                    ws.File("layout.cfg"), ws.File("D01.txt")},
                                   out, err, {});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "mirotaba-cli: cannot write to standard output\n");

    // The program itself, its standard output a full disk.
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no full device (/dev/full) to give the program as its standard output";
#else
    const test::ProgramRun run = test::RunProgram(
        {MIROTABA_CLI_PROGRAM, "--settings", "settings.ini", "convert", "--layout", "layout.cfg", "D01.txt"},
        ws.dir.Path(), "/dev/full", "err.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(test::ReadStreamFile(ws.File("err.txt")), "mirotaba-cli: cannot write to standard output\n");
#endif
}

// Without --settings the environment's settings file is read; on a terminal the status text
// becomes a progress line that is left standing at the end of each file.
TEST(Convert, DefaultSettingsFileAndProgressLine) {
    Workspace ws;
    WriteFile(ws.File("beside.ini"),
              "[SavePath]\r\nSameDirectory=0\r\nKanjiTextPath=t\r\nCSVPath=t\r\n"
              "[CSV]\r\nNeedEqFile=0\r\n");
    cli::CliEnvironment env;
    env.defaultSettingsPath = ws.File("beside.ini");
    env.showProgress = true;
    CliOutcome o = RunCli({"convert", "--layout", ws.File("layout.cfg"), ws.File("D01.txt")}, env);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(ReadFile(ws.File("t/SJIS-D01.txt")), kD01Text);
    EXPECT_FALSE(test::Exists(ws.File("EQ-D01-SJIS.csv")));
    const std::string last = "\r" + ws.File("D01.txt") + ": 変換しています 2/2\x1b[K\n";
    ASSERT_GE(o.err.size(), last.size());
    EXPECT_EQ(o.err.substr(o.err.size() - last.size()), last);

    // An explicit settings file that does not exist is refused.
    o = RunCli({"--settings", ws.File("none.ini"), "convert", "--layout", ws.File("layout.cfg"),
                ws.File("D01.txt")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              ws.File("none.ini") + ": Cannot open file \"" + ws.File("none.ini") + "\". File not found.\n");
}

// A settings file that is there but cannot be read whole (a folder, a file beyond the 64 MiB a
// settings file may have, a device without an end, a file whose reads fail), named or the
// default one: the run stops with the file and the cause before anything is written, rather than
// going on with the defaults (which would put the outputs elsewhere and write the EQ file).
TEST(Convert, SettingsFileThatCannotBeReadWholeStopsTheRun) {
    struct Case {
        const char* name;
        std::string path;  // "" the folder's s.ini, made by the case
        const char* cause;
        bool given;  // named with --settings, else the default settings file
    };
    std::vector<Case> cases = {{"folder", "", "Cannot open file \"{path}\". Is a folder.", true},
                               {"folder_as_default", "", "Cannot open file \"{path}\". Is a folder.", false},
                               {"too_large", "", "Read error on \"{path}\". File too large.", true}};
#ifndef _WIN32
    cases.push_back({"endless_device", "/dev/zero", "Read error on \"{path}\". File too large.", false});
#endif
#ifdef __linux__
    cases.push_back({"reads_fail", "/proc/self/mem", "Read error on \"{path}\". Input/output error.", true});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        std::string path = c.path;
        if (path.empty()) {
            path = ws.File("s.ini");
            if (std::string(c.name) == "too_large") {
                WriteFile(path, "[CSV]\r\nNeedEqFile=0\r\n");
                std::filesystem::resize_file(path, io::kMaxWholeFileBytes + 1);
            } else {
                std::filesystem::create_directory(path);
            }
        }
        cli::CliEnvironment env;
        std::vector<std::string> args = {"convert", "--layout", ws.File("layout.cfg"), ws.File("D01.txt")};
        if (c.given) {
            args.insert(args.begin(), {"--settings", path});
        } else {
            env.defaultSettingsPath = path;
        }
        const CliOutcome o = RunCli(args, env);
        EXPECT_EQ(o.status, 1);
        std::string cause = c.cause;
        cause.replace(cause.find("{path}"), 6, path);
        EXPECT_EQ(o.err, path + ": " + cause + "\n");
        EXPECT_EQ(o.out, "");
        EXPECT_FALSE(test::Exists(ws.File("SJIS-D01.txt")));
    }
}

// Ctrl-C (SIGINT) or a kill (SIGTERM; on Windows Ctrl-Break) during a merge: the program removes
// its temporaries and exits with 130 or 143; the merged file of an earlier run stays. The program
// is stopped at a known place: its first message goes to a pipe that is already full, while the
// merged file is being written.
void StoppedDuringAMerge(const std::function<std::optional<int>(test::InterruptibleProgram&)>& stop,
                         int expected) {
    Workspace ws;
    // One byte too many before the line end: the record length message.
    WriteFile(ws.File("P01.txt"), "A**0!Z\r\n");
    WriteFile(ws.File("P01.bin"), "a\x01,0!");
    WriteFile(ws.File("P01.tmp"), "old");
    test::InterruptibleProgram program(
        {MIROTABA_CLI_PROGRAM, "--settings", "settings.ini", "convert", "--layout", "packed.cfg", "P01.txt"},
        ws.dir.Path());
    ASSERT_TRUE(program.Started());
    // The program waits in its first message; its temporary merged file stands by then.
    auto temporaries = [&] {
        int n = 0;
        for (const std::string& name : test::FileNames(ws.dir.Path()))
            n += name.find(".tmp-") != std::string::npos;
        return n;
    };
    for (int i = 0; i < 6000 && temporaries() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(temporaries(), 1);
    const std::optional<int> status = stop(program);
    if (!status) GTEST_SKIP() << "this system cannot send Ctrl-Break to a console";
    EXPECT_EQ(*status, expected);
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(ReadFile(ws.File("P01.tmp")), "old");
    EXPECT_FALSE(test::Exists(ws.File("SJIS-P01.txt")));
}

TEST(Program, InterruptLeavesTheEarlierFiles) {
    StoppedDuringAMerge([](test::InterruptibleProgram& p) { return p.Interrupt(false); }, 130);
}

TEST(Program, TerminationLeavesTheEarlierFiles) {
    StoppedDuringAMerge([](test::InterruptibleProgram& p) { return p.Interrupt(true); }, 143);
}

// The same in the main pass of a raw EBCDIC file, on one thread and with the outputs written on a
// second one: the first message (a binary value with more digits than its field) comes while the
// records are converted, the outputs' temporaries standing.
TEST(Program, InterruptInTheMainPassLeavesTheEarlierFiles) {
    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        Workspace ws;
        WriteFile(ws.File("b.cfg"), "S3C\r\nX1\r\n");
        std::string data;
        for (int k = 0; k < 5000; ++k) data += Hex(k == 4500 ? "03E8C1" : "03E7C1");
        WriteFile(ws.File("B01.dat"), data);
        WriteFile(ws.File("B01-SJIS.csv"), "old");
        test::InterruptibleProgram program({MIROTABA_CLI_PROGRAM, "--settings", "settings.ini", "convert", "--layout",
                                            "b.cfg", "--input", "ebcdic-037", "--threads", threads, "B01.dat"},
                                           ws.dir.Path());
        ASSERT_TRUE(program.Started());
        auto temporaries = [&] {
            int n = 0;
            for (const std::string& name : test::FileNames(ws.dir.Path()))
                n += name.find(".tmp-") != std::string::npos;
            return n;
        };
        // The text file, the CSV file and the EQ file.
        for (int i = 0; i < 6000 && temporaries() < 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(temporaries(), 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::optional<int> status = program.Interrupt(false);
        if (!status) GTEST_SKIP() << "this system cannot send Ctrl-C to a console";
        EXPECT_EQ(*status, 130);
        EXPECT_EQ(temporaries(), 0);
        EXPECT_EQ(ReadFile(ws.File("B01-SJIS.csv")), "old");
        EXPECT_FALSE(test::Exists(ws.File("SJIS-B01.txt")));
    }
}

// A closed terminal (SIGHUP) is a termination too.
TEST(Program, HangupLeavesTheEarlierFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no SIGHUP; closing the console is Ctrl-Break's case";
#else
    StoppedDuringAMerge([](test::InterruptibleProgram& p) { return std::optional<int>(p.Signal(SIGHUP)); },
                        129);
#endif
}

#ifndef _WIN32
// Runs the program in folder with its standard error going to a pipe whose reading end is
// closed; its wait status.
int RunWithClosedErrorPipe(const std::vector<std::string>& args, const std::string& folder) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    ::close(fds[0]);
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t child = test::StartProcess(args, folder, nothing, nothing, fds[1]);
    ::close(nothing);
    ::close(fds[1]);
    int status = -1;
    if (child > 0) ::waitpid(child, &status, 0);
    return status;
}
#endif

// A closed pipe for the messages (SIGPIPE) ends the run as it always did, with the temporaries
// removed first.
TEST(Program, ClosedPipeLeavesNoTemporary) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no SIGPIPE";
#else
    Workspace ws;
    WriteFile(ws.File("P01.txt"), "A**0!Z\r\n");  // the record length message during the merge
    WriteFile(ws.File("P01.bin"), "a\x01,0!");
    WriteFile(ws.File("P01.tmp"), "old");
    const int status = RunWithClosedErrorPipe(
        {MIROTABA_CLI_PROGRAM, "--settings", "settings.ini", "convert", "--layout", "packed.cfg", "P01.txt"},
        ws.dir.Path());
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
    for (const std::string& name : test::FileNames(ws.dir.Path()))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    EXPECT_EQ(ReadFile(ws.File("P01.tmp")), "old");
    EXPECT_FALSE(test::Exists(ws.File("SJIS-P01.txt")));
#endif
}

// Past the limit of a file's size (ulimit -f) the run ends with a write error and its message,
// not by SIGXFSZ, and leaves no temporary; the later data files are still converted.
TEST(Program, FileSizeLimitIsAWriteError) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit";
#else
    Workspace ws;
    std::string big;
    for (int i = 0; i < 300; ++i) big += "ABCDEFGHIJ\r\n";
    WriteFile(ws.File("big.txt"), big);
    WriteFile(ws.File("x.cfg"), "X10\r\n");
    WriteFile(ws.File("small.txt"), "ABCDEFGHIJ\r\n");
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit limit = before;
    limit.rlim_cur = 2048;
    ::setrlimit(RLIMIT_FSIZE, &limit);  // taken over by the program started now
    const test::ProgramRun run = test::RunProgram({MIROTABA_CLI_PROGRAM, "--settings", "settings.ini",
                                                   "convert", "--layout", "x.cfg", "big.txt", "small.txt"},
                                                  ws.dir.Path(), "out.txt", "err.txt");
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(test::ReadStreamFile(ws.File("err.txt")),
              "big.txt: Write error on \"SJIS-big.txt\". File too large.\n");
    for (const std::string& name : test::FileNames(ws.dir.Path()))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    EXPECT_FALSE(test::Exists(ws.File("SJIS-big.txt")));
    EXPECT_EQ(ReadFile(ws.File("SJIS-small.txt")), "ABCDEFGHIJ\r\n");
#endif
}

// A run of a file with its outputs in three subfolders waits while another run commits into any
// of them (here the last), so that the two never leave a mix of their sets.
TEST(Program, CommitWaitsForEveryOutputFolder) {
    Workspace ws;
    WriteFile(ws.File("sub.ini"),
              "[SavePath]\r\nSameDirectory=0\r\nDifferentNameByFileType=0\r\nKanjiTextPath=T\r\nCSVPath=C\r\n"
              "CSVWithEqualPath=E\r\n"
              "[CSV]\r\nNeedEqFile=1\r\n");
    for (const char* folder : {"T", "C", "E"}) std::filesystem::create_directory(ws.File(folder));
    std::optional<io::FolderLock> other;
    other.emplace(ws.File("E"));
    std::atomic<bool> done{false};
    test::ProgramRun run;
    std::thread program([&] {
        run = test::RunProgram(
            {MIROTABA_CLI_PROGRAM, "--settings", "sub.ini", "convert", "--layout", "layout.cfg", "D01.txt"},
            ws.dir.Path(), "out.txt", "err.txt");
        done = true;
    });
    // The program's temporaries stand in the last folder while it waits.
    auto waiting = [&] {
        for (const std::string& name : test::FileNames(ws.File("E")))
            if (name.find(".tmp-") != std::string::npos) return true;
        return false;
    };
    for (int i = 0; i < 3000 && !done && !waiting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done);
    EXPECT_FALSE(test::Exists(ws.File("T/D01.txt")));
    other.reset();
    program.join();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(ws.File("T/D01.txt")), kD01Text);
    EXPECT_TRUE(test::Exists(ws.File("C/D01.csv")));
    EXPECT_TRUE(test::Exists(ws.File("E/D01.csv")));
}

// The program itself, started in the folder of its files.
TEST(Program, RunsOnItsOwn) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;  // the file that takes standard output
        int status;
        std::string err;  // what standard error holds
    };
    Workspace ws;
    for (const Case& c :
         {Case{"help", {"--help"}, "out.txt", 0, ""},
          Case{"usage_error",
               {"convert"},
               "out-usage.txt",
               2,
               "mirotaba-cli: convert needs at least one data file"},
          Case{"converts",
               {"--settings", "settings.ini", "convert", "--layout", "layout.cfg", "D01.txt"},
               "out-converts.txt",
               0,
               ""},
          Case{"missing_file",
               {"--settings", "settings.ini", "convert", "--layout", "layout.cfg", "gone.txt", "D01.txt"},
               "out-missing.txt",
               1,
               "gone.txt: gone.txt を開けません ("}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ws.File("SJIS-D01.txt"));
        std::vector<std::string> args = {MIROTABA_CLI_PROGRAM};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::ProgramRun run = test::RunProgram(args, ws.dir.Path(), c.out, "err.txt");
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(test::ReadStreamFile(ws.File("err.txt")).substr(0, c.err.size()), c.err);
        if (c.err.empty()) {
            EXPECT_EQ(test::ReadStreamFile(ws.File("err.txt")), "");
        }
        if (c.status == 0 && c.name != std::string("help")) {
            EXPECT_EQ(ReadFile(ws.File("SJIS-D01.txt")), kD01Text);
        }
    }
    EXPECT_EQ(test::ReadStreamFile(ws.File("out.txt")), cli::UsageText());
}

}  // namespace
}  // namespace mirotaba
