// A run on one thread and on two (the outputs rendered and written on the second): the same bytes,
// the same listing, status text and messages, and the same first error.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "convert/conversion.h"
#include "convert/ebcdic.h"
#include "convert/run_plan.h"
#include "layout/layout_parse.h"
#include "settings/settings.h"
#include "support/fault_hook.h"
#include "support/run_scene.h"

namespace mirotaba {
namespace {

using test::Hex;
using test::ReadFile;

// What a run left: every file below the folder with its bytes, the listing, the status text and
// the messages.
struct RunResult {
    std::vector<std::string> files;
    std::string listing;
    std::string status;
    std::vector<std::string> messages;
    std::string error;  // what the run threw
};

struct ThreadCase {
    const char* name;
    std::vector<std::string> layout;
    std::function<void(Settings&)> settings;
    std::function<std::string(int)> record;  // the k-th record (from 0), with its line end if any
    int records;
};

RunResult RunWithThreads(const ThreadCase& c, int threads) {
    test::RunScene scene;
    c.settings(scene.settings);
    scene.settings.Threads = threads;
    std::string layout;
    for (const std::string& line : c.layout) layout += line + "\r\n";
    scene.window.model.Memo1.SetText(layout);
    ParseLayout(scene.window.model, scene.table, RawEbcdicInput(scene.settings));
    std::string data;
    for (int k = 0; k < c.records; ++k) data += c.record(k);
    const std::string path = scene.Data("D.DAT", data);
    RunResult result;
    ConversionContext context{scene.window.model, scene.table, scene.settings, scene.headers};
    try {
        ConvertWithDispatch(context, path);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    for (const std::string& entry : scene.Entries()) {
        result.files.push_back(entry + "\n" + ReadFile(scene.dir.File(entry)));
    }
    result.listing = scene.window.model.Memo2.Text();
    result.status = scene.window.model.Status();
    result.messages = scene.RunMessages();
    return result;
}

std::string Repeat(const std::string& text, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += text;
    return out;
}

// 5,000 records: blocks of records go over many times, and the count is reported on the way.
std::vector<ThreadCase> Cases() {
    return {
        {"text_transfer_with_kanji_and_eq",
         {"X6", "N2", "S5.2", "X3"},
         [](Settings& s) { s.DisplayLineNum = 300; },
         [](int k) {
             return "A,\"" + std::to_string(100 + k % 900) + Hex("3021 3022") + "001234" +
                    std::string(1, "{ABCDEFGHI}JKLMNOPQR"[k % 20]) + (k % 7 == 0 ? "   " : "x y") + "\r\n";
         },
         5000},
        {"text_transfer_utf8_all_quoted_without_eq",
         {"X4", "N1", "3"},
         [](Settings& s) {
             s.OutputEncoding = "utf-8";
             s.Utf8Bom = true;
             s.AllQuote = true;
             s.NeedEqFile = false;
             s.TrimLeadingZero = true;
         },
         [](int k) { return std::string(k % 3 == 0 ? "ab  " : "c\"d ") + Hex("3441") + "007\r\n"; },
         5000},
        // Characters without a Shift_JIS code go over as stand-ins with their characters.
        {"raw_ebcdic_utf8_with_stand_ins",
         {"N3", "X2", "S3C"},
         [](Settings& s) {
             s.InputCodePage = "ebcdic-930";
             s.OutputEncoding = "utf-8";
             s.KeepControlChars = true;
         },
         [](int k) { return Hex(k % 5 == 0 ? "426A72EB4541" : "455045414542") + Hex("C125") + Hex("03E7"); },
         5000},
        // A variable-record file of records of many lengths, in Shift_JIS with the geta mark.
        {"raw_ebcdic_variable_records",
         {"X3", "N1"},
         [](Settings& s) {
             s.InputCodePage = "ebcdic-930";
             s.VariableRecords = true;
         },
         [](int k) {
             const int extra = k % 4;
             return Hex("00") + std::string(1, static_cast<char>(4 + 5 + extra)) + Hex("0000") + Hex("C1C2C3") +
                    Hex("426A") + std::string(static_cast<size_t>(extra), '\xC1');
         },
         5000},
        {"skipped_ff_records_and_trailing_zeros",
         {"X2", "S4", "X1"},
         [](Settings& s) {
             s.IgnoreIfFfhFound = true;
             s.Comma2Period = true;
             s.TrimLeadingZero = true;
         },
         [](int k) { return std::string(k % 11 == 0 ? "\xFF," : "a,") + "000" + "}JA"[k % 3] + "z\r\n"; },
         5000},
    };
}

class Threads : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(Threads, GiveTheSameRunAsOne) {
    const RunResult one = RunWithThreads(GetParam(), 1);
    const RunResult two = RunWithThreads(GetParam(), 2);
    EXPECT_EQ(one.error, "");
    ASSERT_GE(one.files.size(), 3u) << (one.messages.empty() ? "" : one.messages[0]);
    EXPECT_EQ(two.files, one.files);
    EXPECT_EQ(two.listing, one.listing);
    EXPECT_EQ(two.status, one.status);
    EXPECT_EQ(two.messages, one.messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, Threads, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// 1 (or less) takes one thread alone, more than 2 take two.
TEST(Threads, TakenBySetting) {
    Settings settings = DefaultSettings();
    for (const auto& [setting, threads] : {std::pair{2, 2}, std::pair{1, 1}, std::pair{0, 1}, std::pair{8, 2}}) {
        settings.Threads = setting;
        EXPECT_EQ(RunThreads(settings), threads) << setting;
    }
}

// A disk that fills up while a later record has a fault of its own: the run ends with the write
// error, and the later record's message is never shown, also when the outputs are written on the
// second thread behind the reading.
TEST(Threads, WriteFailureComesBeforeALaterRecordsMessage) {
    // 100-byte records, a CSV line of 104 bytes: the CSV file's first write (its buffer of 1 MiB
    // full) comes at record 10,083; the binary values of the records from 10,090 on have more
    // digits than their field.
    ThreadCase c{"write_failure",
                 {"S3C", "X98"},
                 [](Settings& s) {
                     s.InputCodePage = "ebcdic-037";
                     s.NeedEqFile = false;
                 },
                 [](int k) { return Hex(k < 10090 ? "03E7" : "03E8") + Repeat(Hex("C1"), 98); },
                 10400};
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        test::InjectedFault fault({io::Op::Write, "D-SJIS.csv", 1, ENOSPC});
        const RunResult result = RunWithThreads(c, threads);
        EXPECT_EQ(fault.Struck(), 1);
        EXPECT_NE(result.error.find("Disk full"), std::string::npos) << result.error;
        EXPECT_EQ(result.messages, std::vector<std::string>{});
        EXPECT_EQ(result.status, Sjis("変換しています 8192/10400"));
        // Nothing written, nothing left behind.
        ASSERT_EQ(result.files.size(), 1u);
        EXPECT_EQ(result.files[0].substr(0, result.files[0].find('\n')), "D.DAT");
    }
}

}  // namespace
}  // namespace mirotaba
