#include "convert/conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "layout/layout_parse.h"
#include "settings/settings.h"
#include "support/fake_window.h"
#include "support/fault_hook.h"
#include "support/run_scene.h"
#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::Hex;
using test::ReadFile;
using test::TempDir;

using Scene = test::RunScene;

const std::vector<std::string> kAllOutputs = {"D-SJIS.csv", "D.txt", "EQ-D-SJIS.csv", "SJIS-D.txt"};
const std::vector<std::string> kNoOutputs = {"D.txt"};

// ---- A run from the layout and the data file to its outputs and reports

struct RunCase {
    const char* name;
    std::vector<std::string> layout;
    std::optional<std::string> data;  // nullopt: the data file does not exist
    std::function<void(Scene&)> setUp;
    std::vector<std::string> messages;  // UTF-8; {dir} is the folder
    std::optional<std::string> text;    // the SJIS text file; nullopt: no output file at all
    std::string status;                 // "" when the run leaves the status text as it was
    std::optional<std::vector<std::string>> listing = std::nullopt;
    std::optional<std::string> csv = std::nullopt;
};

class ConversionRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ConversionRun, WritesAndReports) {
    const RunCase& c = GetParam();
    Scene scene;
    scene.Layout(c.layout);
    if (c.setUp) c.setUp(scene);
    const std::string path = c.data ? scene.Data("D.txt", *c.data) : scene.dir.File("D.txt");
    scene.Convert(path);

    std::vector<std::string> messages = c.messages;
    for (std::string& m : messages) m = test::ExpandDir(m, scene.dir.Path());
    EXPECT_EQ(scene.RunMessages(), messages);
    EXPECT_EQ(scene.window.model.Status(), c.status.empty() ? scene.statusBefore : Sjis(c.status));
    if (!c.text) {
        EXPECT_EQ(scene.Entries(), c.data ? kNoOutputs : std::vector<std::string>{});
        EXPECT_EQ(scene.window.model.Memo2.Count(), 0);
        return;
    }
    EXPECT_EQ(ReadFile(scene.dir.File("SJIS-D.txt")), *c.text);
    EXPECT_EQ(scene.Entries(), kAllOutputs);
    if (c.listing) {
        EXPECT_EQ(scene.window.model.Memo2.Lines(), *c.listing);
    }
    if (c.csv) {
        EXPECT_EQ(ReadFile(scene.dir.File("D-SJIS.csv")), *c.csv);
    }
    EXPECT_FALSE(scene.window.model.Memo2.Modified());
}

const std::string kAbKanji = "AB" + Hex("3021 3022");
const std::string kAbKanjiSjis = "AB" + Hex("889F 88A0");

INSTANTIATE_TEST_SUITE_P(
    Table, ConversionRun,
    ::testing::Values(
        RunCase{"zero_bytes", {"X2"}, "", {}, {"D.txt は空です"}, std::nullopt, ""},
        RunCase{"only_an_end_mark", {"X2"}, "\x1A", {}, {"D.txt は空です"}, std::nullopt, ""},
        RunCase{"missing_file",
                {"X2"},
                std::nullopt,
                {},
                {"D.txt を開けません ({dir}: File not found)"},
                std::nullopt,
                ""},
        RunCase{"layout_error_is_silent", {"X1O"}, "AB\r\n", {}, {}, std::nullopt, ""},
        RunCase{"no_layout_lines", {}, "AB\r\n", {}, {"桁数設定がありません"}, std::nullopt, ""},
        RunCase{"last_line_one_byte_shorter",
                {"X3"},
                "ABC\r\nDEF\r\nGH\r\n",
                {},
                {"行の長さが等しくありません (3 行目: 2 バイト、1 行目: 3 バイト)"},
                std::nullopt,
                ""},
        RunCase{"unequal_lines_allowed",
                {"X3"},
                "ABC\r\nDEF\r\nGH",
                [](Scene& s) { s.settings.SameLengthOnly = false; },
                {},
                "ABC\r\nDEF\r\nGH\r\n",
                "変換しています 3/3"},
        RunCase{"no_kanji_field_copies_records",
                {"X2", "2"},
                "\x30\x21"
                "12\r\n\x30\x22"
                "34\r\n",
                {},
                {},
                "\x30\x21"
                "12\r\n\x30\x22"
                "34\r\n",
                "変換しています 2/2"},
        RunCase{"kanji_span_converted",
                {"X2", "N2"},
                kAbKanji + "\r\n",
                {},
                {},
                kAbKanjiSjis + "\r\n",
                "変換しています 1/1",
                std::vector<std::string>{kAbKanjiSjis},
                kAbKanjiSjis.substr(0, 2) + "," + kAbKanjiSjis.substr(2) + "\r\n"},
        RunCase{"span_cut_by_a_short_record",
                {"X2", "N2"},
                "AB" + Hex("3021 30") + "\r\nA\r\n",
                [](Scene& s) { s.settings.SameLengthOnly = false; },
                {},
                "AB" + Hex("889F 30") + "\r\nA\r\n",
                "変換しています 2/2"},
        RunCase{"eof_mark_inside_is_data",
                {"X2"},
                "A\x1A\r\nBC\x1A",
                {},
                {},
                "A\x1A\r\nBC\r\n",
                "変換しています 2/2"},
        RunCase{"header_rows_head_csv",
                {"X2"},
                "AB\r\n",
                [](Scene& s) {
                    s.headers.HeaderRows[1] = "H1";
                    s.headers.HeaderRows[2] = "H2,H3";
                    s.headers.HeaderRowCount = 2;
                },
                {},
                "AB\r\n",
                "変換しています 1/1",
                std::nullopt,
                "H1\r\nH2,H3\r\nAB\r\n"},
        RunCase{"display_line_num_zero",
                {"X2"},
                "AB\r\nCD\r\n",
                [](Scene& s) { s.settings.DisplayLineNum = 0; },
                {},
                "AB\r\nCD\r\n",
                "変換しています 2/2",
                std::vector<std::string>{}},
        RunCase{"display_line_num_limits_listing",
                {"X2"},
                "AB\r\nCD\r\nEF\r\n",
                [](Scene& s) { s.settings.DisplayLineNum = 2; },
                {},
                "AB\r\nCD\r\nEF\r\n",
                "変換しています 3/3",
                std::vector<std::string>{"AB", "CD"}},
        RunCase{"show_kanji_str_two_spans",
                {"N1", "X1", "N1"},
                Hex("3021") + "-" + Hex("3022") + "\r\n",
                [](Scene& s) { s.settings.ShowKanjiStr = true; },
                {},
                Hex("889F") + "-" + Hex("88A0") + "\r\n",
                "変換しています 1/1",
                std::vector<std::string>{"\x1b$B" + Hex("3021") + "\x1b(B,\x1b$B" + Hex("3022") + "\x1b(B"}},
        RunCase{"show_kanji_str_without_spans",
                {"X2"},
                "AB\r\n",
                [](Scene& s) { s.settings.ShowKanjiStr = true; },
                {},
                "AB\r\n",
                "変換しています 1/1",
                std::vector<std::string>{""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records of a text transfer whose length is not the layout's total would be cut in the wrong
// places: the run asks first (No unless answered Yes) and, without a Yes, writes nothing. The
// merge checks its records by their line ends instead, and lines of many lengths (SameLengthOnly
// off) have no one length to compare.
TEST(ConversionRun, RecordsOfAnotherLengthThanTheLayoutNeedAYes) {
    const std::string record124 = std::string(5, 'A') + Hex("3021 3022 3023") + "123" + std::string(110, ' ');
    ASSERT_EQ(record124.size(), 124u);
    // N3 takes 6 bytes: 14 in all.
    const std::string question = "レコードの長さ (124 バイト) とレイアウトの合計 (14 バイト) が違います。変換しますか?";
    const struct {
        const char* name;
        std::vector<std::string> layout;
        std::string data;
        std::function<void(Scene&)> setUp;
        std::vector<std::string> questions;
        bool written;
        std::vector<std::string> messages = {};
    } cases[] = {
        {"unanswered", {"X5", "N3", "S3"}, record124 + "\r\n" + record124 + "\r\n", {}, {question}, false},
        {"no",
         {"X5", "N3", "S3"},
         record124 + "\r\n",
         [](Scene& s) { s.window.ops.answers.push_back(Answer::No); },
         {question},
         false},
        {"yes",
         {"X5", "N3", "S3"},
         record124 + "\r\n",
         [](Scene& s) { s.window.ops.answers.push_back(Answer::Yes); },
         {question},
         true},
        {"longer_layout", {"X4"}, "ABC\r\n", {}, {"レコードの長さ (3 バイト) とレイアウトの合計 (4 バイト) が違います。変換しますか?"}, false},
        {"same_length", {"X5", "N3", "S3"}, "ABCDE" + Hex("3021 3022 3023") + "123\r\n", {}, {}, true},
        {"many_lengths",
         {"X2"},
         "A\r\nABC\r\n",
         [](Scene& s) { s.settings.SameLengthOnly = false; },
         {},
         true},
        {"merged_records",
         {"X2", "L2"},
         "ABC\r\n",
         [](Scene& s) { s.Data("D.bin", "ABC"); },
         {},
         true,
         {"テキストファイルのレコードの長さが不正です", "同様のエラーがほかに 1 件ありました",
          "データファイルとバイナリファイルの長さが一致しません"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Layout(c.layout);
        if (c.setUp) c.setUp(scene);
        const std::string path = scene.Data("D.txt", c.data);
        scene.messagesBefore = scene.window.ops.messages.size();
        ConversionContext context{scene.window.model, scene.table, scene.settings, scene.headers};
        ConvertWithDispatch(context, path);
        std::vector<std::string> questions;
        for (const std::string& q : scene.window.ops.questions) questions.push_back(Cp932ToUtf8(q));
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(scene.RunMessages(), c.messages);
        EXPECT_EQ(context.outcome.committed, c.written);
        EXPECT_EQ(test::Exists(scene.dir.File("D-SJIS.csv")), c.written);
    }
}

// The command line's --allow-length-mismatch: no question, the records are converted.
TEST(ConversionRun, LengthMismatchAllowedWithoutAQuestion) {
    Scene scene;
    scene.Layout({"X2"});
    const std::string path = scene.Data("D.txt", "ABC\r\n");
    ConversionContext context{scene.window.model, scene.table, scene.settings, scene.headers};
    context.allowLengthMismatch = true;
    ConvertDataFile(context, path);
    EXPECT_TRUE(scene.window.ops.questions.empty());
    EXPECT_TRUE(context.outcome.committed);
    EXPECT_EQ(ReadFile(scene.dir.File("D-SJIS.csv")), "AB\r\n");
}

// A layout of very many fields: the work for each field must not grow with their number (a
// count of the fields taken again for every field made 300,000 of them run for minutes).
TEST(ConversionRun, LayoutOfManyFieldsConverts) {
    constexpr size_t kFields = 300000;
    Scene scene;
    scene.Layout(std::vector<std::string>(kFields, "X1"));
    std::string record(kFields, 'A');
    for (size_t i = 0; i < kFields; i += 7) record[i] = 'b';
    const std::string path = scene.Data("D.txt", record + "\r\n");
    scene.Convert(path);

    EXPECT_TRUE(scene.RunMessages().empty());
    std::string csv;
    csv.reserve(2 * kFields + 1);
    for (size_t i = 0; i < kFields; ++i) {
        csv += record[i];
        csv += i + 1 < kFields ? ',' : '\r';
    }
    csv += '\n';
    EXPECT_TRUE(ReadFile(scene.dir.File("D-SJIS.csv")) == csv);
}

TEST(ConversionRun, RecordsWithFfAreSkippedButCounted) {
    Scene scene;
    scene.Layout({"X2", "X4"});
    scene.settings.IgnoreIfFfhFound = true;
    const std::string path = scene.Data("D.txt", test::Fixture("convert/ten_records_two_ff.txt"));
    scene.Convert(path);

    EXPECT_TRUE(scene.RunMessages().empty());
    EXPECT_EQ(scene.window.model.Status(), Sjis("変換しています 8/10"));
    std::string expected;
    for (int i : {0, 1, 3, 4, 5, 6, 8, 9}) expected += "R" + std::to_string(i) + "abcd\r\n";
    EXPECT_EQ(ReadFile(scene.dir.File("SJIS-D.txt")), expected);
    EXPECT_EQ(ReadFile(scene.dir.File("D-SJIS.csv")).size(), 8 * std::string("R0,abcd\r\n").size());
    EXPECT_EQ(scene.window.model.Memo2.Count(), 8);
}

TEST(ConversionRun, EveryRecordSkippedLeavesTheCount) {
    Scene scene;
    scene.Layout({"X2"});
    scene.settings.IgnoreIfFfhFound = true;
    scene.Convert(scene.Data("D.txt",
                             "\xFF"
                             "A\r\n\xFF"
                             "B\r\n"));
    EXPECT_EQ(scene.window.model.Status(), Sjis("数えています 2"));  // none converted
    EXPECT_EQ(ReadFile(scene.dir.File("SJIS-D.txt")), "");
}

// ---- Where the outputs go

struct NamesCase {
    const char* name;
    const char* dataName;
    std::function<void(Settings&)> setUp;
    std::vector<std::string> entries;  // everything in the folder afterwards
    bool refused;                      // the subfolder message
};

class OutputNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(OutputNames, FollowTheSaveSettings) {
    const NamesCase& c = GetParam();
    Scene scene;
    scene.Layout({"X2"});
    c.setUp(scene.settings);
    scene.Convert(scene.Data(c.dataName, "AB\r\n"));
    EXPECT_EQ(scene.Entries(), c.entries);
    if (c.refused) {
        EXPECT_EQ(scene.RunMessages(),
                  std::vector<std::string>{"結果を保存するサブディレクトリが作成できません"});
    } else {
        EXPECT_TRUE(scene.RunMessages().empty());
    }
}

void Subfolders(Settings& s, const char* text, const char* csv, const char* eq, bool byType) {
    s.SameDirectory = false;
    s.DifferentNameByFileType = byType;
    s.KanjiTextPath = Sjis(text);
    s.CSVPath = Sjis(csv);
    s.CSVWithEqualPath = Sjis(eq);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputNames,
    ::testing::Values(
        NamesCase{"same_directory",
                  "A01.DAT",
                  [](Settings&) {},
                  {"A01-SJIS.csv", "A01.DAT", "EQ-A01-SJIS.csv", "SJIS-A01.txt"},
                  false},
        NamesCase{"merged_file_named_after_its_data_file",
                  "A01.tmp",
                  [](Settings&) {},
                  {"A01-SJIS.csv", "A01.tmp", "EQ-A01-SJIS.csv", "SJIS-A01.txt"},
                  false},
        NamesCase{"no_eq_file",
                  "A01.DAT",
                  [](Settings& s) { s.NeedEqFile = false; },
                  {"A01-SJIS.csv", "A01.DAT", "SJIS-A01.txt"},
                  false},
        NamesCase{"subfolders_named_by_type",
                  "A01.DAT",
                  [](Settings& s) { Subfolders(s, "t", "c", "e", true); },
                  {"A01.DAT", "c", "c/A01-SJIS.csv", "e", "e/EQ-A01-SJIS.csv", "t", "t/SJIS-A01.txt"},
                  false},
        NamesCase{"subfolders_plain_names",
                  "A01.DAT",
                  [](Settings& s) { Subfolders(s, "t", "c", "e", false); },
                  {"A01.DAT", "c", "c/A01.csv", "e", "e/A01.csv", "t", "t/A01.txt"},
                  false},
        NamesCase{"plain_names_eq_beside_csv",
                  "A01.DAT",
                  [](Settings& s) { Subfolders(s, "out", "out", "out", false); },
                  {"A01.DAT", "out", "out/A01.csv", "out/A01.txt", "out/EQ-A01.csv"},
                  false},
        NamesCase{"kanji_folder_name_with_5c_trail_byte",
                  "A01.DAT",
                  [](Settings& s) { Subfolders(s, "表示", "表示", "表示", true); },
                  {"A01.DAT", "表示", "表示/A01-SJIS.csv", "表示/EQ-A01-SJIS.csv", "表示/SJIS-A01.txt"},
                  false},
        NamesCase{"empty_text_folder",
                  "A01.DAT",
                  [](Settings& s) { Subfolders(s, "", "c", "e", true); },
                  {"A01.DAT", "c", "e"},
                  true},
        NamesCase{"backslash_in_csv_folder",
                  "A01.DAT",
                  [](Settings& s) { Subfolders(s, "t", "a\\b", "e", true); },
                  {"A01.DAT", "e", "t"},
                  true},
        NamesCase{"slash_in_eq_folder",
                  "A01.DAT",
                  [](Settings& s) { Subfolders(s, "t", "c", "a/b", true); },
                  {"A01.DAT", "c", "t"},
                  true},
        NamesCase{"empty_eq_folder_without_eq_file",
                  "A01.DAT",
                  [](Settings& s) {
                      Subfolders(s, "t", "c", "", true);
                      s.NeedEqFile = false;
                  },
                  {"A01.DAT", "c", "c/A01-SJIS.csv", "t", "t/SJIS-A01.txt"},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MakeSaveSubdir, GivesTheFolderBesideTheDataFile) {
    TempDir dir;
    const std::string data = dir.File("A01.DAT");
    EXPECT_EQ(MakeSaveSubdir(data, "out"), dir.File("out"));
    EXPECT_TRUE(io::DirectoryExists(dir.File("out")));
    EXPECT_EQ(MakeSaveSubdir(data, "out"), dir.File("out"));  // an existing folder is taken as it is
    test::WriteFile(dir.File("plain"), "");
    EXPECT_EQ(MakeSaveSubdir(data, "plain"), "");                    // a file of that name is no folder
    EXPECT_EQ(MakeSaveSubdir(dir.File("gone/A01.DAT"), "out"), "");  // one level only
    EXPECT_EQ(MakeSaveSubdir(data, ""), "");
}

// ---- Failures once the outputs are being made

struct FailureCase {
    const char* name;
    std::function<void(Scene&)> setUp;
    std::string message;               // UTF-8; {dir} is the folder
    std::vector<std::string> entries;  // everything in the folder afterwards
};

class CreationFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CreationFailure, StopsWithTheOutputsName) {
    const FailureCase& c = GetParam();
    Scene scene;
    scene.Layout({"X2"});
    c.setUp(scene);
    const std::string data = scene.Data("D.txt", "AB\r\n");
    scene.Convert(data);
    EXPECT_EQ(scene.RunMessages(), std::vector<std::string>{test::ExpandDir(c.message, scene.dir.Path())});
    EXPECT_EQ(scene.Entries(), c.entries);
    EXPECT_EQ(ReadFile(data), "AB\r\n");
    EXPECT_EQ(scene.window.model.Status(), scene.statusBefore);
    for (const std::string& e : c.entries) {
        if (io::FileExists(scene.dir.File(e)) && e != "D.txt") {
            EXPECT_EQ(ReadFile(scene.dir.File(e)), "") << e;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreationFailure,
    ::testing::Values(
        FailureCase{"csv_file_is_a_folder",
                    [](Scene& s) { std::filesystem::create_directory(s.dir.File("D-SJIS.csv")); },
                    "D-SJIS.csv を開けません ({dir}: Is a folder)",
                    {"D-SJIS.csv", "D.txt"}},
        FailureCase{"eq_file_cannot_be_created",
                    [](Scene& s) { std::filesystem::create_directory(s.dir.File("EQ-D-SJIS.csv")); },
                    "EQ-D-SJIS.csv を開けません ({dir}: Is a folder)",
                    {"D.txt", "EQ-D-SJIS.csv"}},
        FailureCase{"text_file_would_be_the_data_file",
                    [](Scene& s) { Subfolders(s.settings, ".", "c", "e", false); },
                    "D.txt は入力ファイル D.txt を置き換えるため作成できません",
                    {"D.txt", "c", "e"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that waits for another run's commit into its folder says so in the status, once; its own
// status comes back when it goes on, and its outputs are then in place.
TEST(ConversionRun, WaitingForAnotherRunsCommitIsShown) {
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merge" : "plain");
        Scene scene;
        scene.window.ops.keepStatusHistory = true;
        std::string data;
        if (merge) {
            scene.Layout({"X1", "3C3"});
            data = scene.Data("P.txt", "A??\r\n");
            scene.Data("P.bin", "A\x12\x3C");
        } else {
            scene.Layout({"X2"});
            data = scene.Data("D.txt", "AB\r\n");
        }
        // Held by a thread of its own (a Windows mutex lets its owner thread in again) until the
        // run has closed its files and goes for the lock.
        std::atomic<bool> held{false};
        std::atomic<bool> closed{false};
        test::ScopedFaultHook hook([&closed](io::Op op, const std::string& path) {
            if (op == io::Op::Flush && path.size() > 4 && path.compare(path.size() - 4, 4, ".csv") == 0) closed = true;
            return 0;
        });
        std::thread other([&] {
            const io::FolderLock lock(scene.dir.Path());
            held = true;
            for (int i = 0; i < 6000 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (merge) {
            scene.Merge(data);
        } else {
            scene.Convert(data);
        }
        other.join();
        EXPECT_TRUE(scene.RunMessages().empty());
        const std::string waiting = LockWaitText(scene.dir.Path());
        EXPECT_EQ(Cp932ToUtf8(waiting), scene.dir.Path() + " の書き込みを待っています");
        const std::vector<std::string>& history = scene.window.ops.statusHistory;
        const auto at = std::find(history.begin(), history.end(), waiting);
        ASSERT_NE(at, history.end());
        ASSERT_NE(at, history.begin());
        EXPECT_EQ(std::count(history.begin(), history.end(), waiting), 1);
        EXPECT_EQ(history.back(), *(at - 1));
        EXPECT_TRUE(io::FileExists(scene.dir.File(merge ? "SJIS-P.txt" : "SJIS-D.txt")));
    }
}

// A read or write failure while the records are converted ends the run with the file error;
// in the input check it is the message about the data file.
TEST(ConversionRun, FileErrorsDuringThePasses) {
    struct Case {
        const char* name;
        io::Op op;
        const char* pathPart;
        int failAt;  // the failing call of that operation on that path, counted from 1
        bool throws;
    };
    for (const Case& c : {Case{"read_in_check", io::Op::Read, "D.txt", 1, false},
                          Case{"read_in_main_pass", io::Op::Read, "D.txt", 3, true},
                          Case{"csv_write", io::Op::Write, "D-SJIS.csv", 1, true}}) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Layout({"X2"});
        const std::string data = scene.Data("D.txt", "AB\r\nCD\r\n");
        {
            int calls = 0;
            test::ScopedFaultHook hook([&](io::Op op, const std::string& path) {
                if (op != c.op || path.find(c.pathPart) == std::string::npos) return 0;
                return ++calls == c.failAt ? EIO : 0;
            });
            if (c.throws) {
                EXPECT_THROW(scene.Convert(data), FileError);
            } else {
                scene.Convert(data);
                EXPECT_EQ(scene.RunMessages(),
                          std::vector<std::string>{"D.txt を開けません (" + scene.dir.Path() +
                                                   ": Input/output error)"});
                EXPECT_EQ(scene.Entries(), kNoOutputs);
            }
        }
        EXPECT_EQ(ReadFile(data), "AB\r\nCD\r\n");
    }
}

// A data file that changes between the count and the conversion (another program still writing
// it, or cutting it short): the run converts exactly the lines it has counted and checked, or
// nothing, and the outputs of an earlier run stay.
TEST(ConversionRun, DataFileThatChangesMeanwhileIsNotConverted) {
    struct Case {
        const char* name;
        std::string changed;  // the data file's bytes once the main pass starts
    };
    for (const Case& c :
         {Case{"grows", "AB\r\nCD\r\nEF\r\n"}, Case{"shrinks", "AB\r\n"},
          Case{"line_of_another_length", "AB\r\nC\r\n"}, Case{"short_line_appended", "AB\r\nCD\r\nE"},
          // The same size and a CR LF where the counted line's was, with a CR inside the line:
          // the main pass does not look for record ends again, the stamp tells.
          Case{"cr_inside_a_line_of_the_same_length", "A\r\r\nCD\r\n"}}) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Layout({"X2"});
        const std::string data = scene.Data("D.txt", "AB\r\nCD\r\n");
        scene.Data("SJIS-D.txt", "old");
        {
            // The count reads the file with two reads (the bytes, then its end); the third read
            // starts the main pass.
            int reads = 0;
            test::ScopedFaultHook hook([&](io::Op op, const std::string& path) {
                if (op == io::Op::Read && path == data && ++reads == 3) test::WriteFile(data, c.changed);
                return 0;
            });
            scene.Convert(data);
        }
        EXPECT_EQ(scene.RunMessages(), std::vector<std::string>{"D.txt は変換中に変更されました"});
        EXPECT_EQ(scene.Entries(), (std::vector<std::string>{"D.txt", "SJIS-D.txt"}));
        EXPECT_EQ(ReadFile(scene.dir.File("SJIS-D.txt")), "old");
    }
}

// A second run of the same data file (with another layout) that starts and ends while the first
// is writing its outputs: neither run writes into the other's files; the outputs are whole and
// all three from the run that ended last.
TEST(ConversionRun, TwoRunsAtOnceLeaveOneWholeSetOfOutputs) {
    Scene first;
    first.Layout({"X2"});
    const std::string data = first.Data("D.txt", "AB\r\nCD\r\n");
    Scene second;
    second.Layout({"X1", "X1"});
    bool secondRan = false;
    {
        test::ScopedFaultHook hook([&](io::Op op, const std::string&) {
            if (op == io::Op::Write && !secondRan) {
                secondRan = true;
                second.Convert(data);
            }
            return 0;
        });
        first.Convert(data);
    }
    ASSERT_TRUE(secondRan);
    EXPECT_TRUE(first.RunMessages().empty());
    EXPECT_TRUE(second.RunMessages().empty());
    EXPECT_EQ(first.Entries(), kAllOutputs);
    EXPECT_EQ(ReadFile(first.dir.File("SJIS-D.txt")), "AB\r\nCD\r\n");
    EXPECT_EQ(ReadFile(first.dir.File("D-SJIS.csv")), "AB\r\nCD\r\n");
    EXPECT_EQ(ReadFile(first.dir.File("EQ-D-SJIS.csv")), "=\"AB\"\r\n=\"CD\"\r\n");
}

// Large files: records cross the read buffer and the status shows the exact last count.
TEST(ConversionRun, ManyRecordsEndWithTheExactProgress) {
    Scene scene;
    scene.Layout({"X6"});
    std::string data;
    const int records = 200000;
    for (int i = 0; i < records; ++i) data += "ABCDEF\r\n";
    scene.window.ops.keepStatusHistory = true;
    scene.Convert(scene.Data("D.txt", data));
    EXPECT_EQ(scene.window.model.Status(), Sjis("変換しています 200000/200000"));
    EXPECT_EQ(ReadFile(scene.dir.File("SJIS-D.txt")), data);
    EXPECT_LT(scene.window.ops.statusHistory.size(), 200u);  // not one repaint per record
}

// The line of another length is named by its place in the file, in a range as well, with the
// line it was compared with: the first of the records converted.
TEST(ConversionRun, UnequalLineIsNamedByItsPlaceInTheFile) {
    Scene scene;
    scene.Layout({"X3"});
    const std::string data = scene.Data("D.txt", "ABC\r\nDEF\r\nGHI\r\nJK\r\n");
    ConversionContext context{scene.window.model, scene.table, scene.settings, scene.headers};
    context.range = RecordRange{2, 0};
    ConvertDataFile(context, data);
    EXPECT_EQ(scene.RunMessages(),
              std::vector<std::string>{"行の長さが等しくありません (4 行目: 2 バイト、2 行目: 3 バイト)"});
}

// A refusal after many lines leaves the status text as the layout parse set it.
TEST(ConversionRun, RefusalAfterManyLinesKeepsTheStatus) {
    Scene scene;
    scene.Layout({"X6"});
    std::string data;
    for (int i = 0; i < 10000; ++i) data += "ABCDEF\r\n";
    scene.Convert(scene.Data("D.txt", data + "ABCDE\r\n"));
    EXPECT_EQ(
        scene.RunMessages(),
        std::vector<std::string>{"行の長さが等しくありません (10001 行目: 5 バイト、1 行目: 6 バイト)"});
    EXPECT_EQ(scene.window.model.Status(), Sjis("合計フィールド数： 6"));
    EXPECT_EQ(scene.Entries(), kNoOutputs);
}

// The layout's spans fit merged records: each moves right by the COMP-3 fields in front of it.
TEST(ConversionRun, MergedRecordsMoveSpansPastCompFields) {
    Scene scene;
    scene.Layout({"3C3", "N1", "2C3", "N1", "X1"});
    ASSERT_TRUE(scene.table.HasCompField);
    scene.Convert(scene.Data("D.tmp", "+123" + Hex("3021") + "+12" + Hex("3022") + "Z\r\n"));
    EXPECT_EQ(ReadFile(scene.dir.File("SJIS-D.txt")), "+123" + Hex("889F") + "+12" + Hex("88A0") + "Z\r\n");
    ASSERT_EQ(scene.table.spans.size(), 2u);
    EXPECT_EQ(scene.table.spans[0].KanjiStart, 5);
    EXPECT_EQ(scene.table.spans[1].KanjiStart, 10);
}

}  // namespace
}  // namespace mirotaba
