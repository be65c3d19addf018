// A run the user cancels: it stops at the report of its count, says so in the status text, and
// the outputs of an earlier run stay as they were, byte for byte, with no temporary left behind.

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>

#include "app_fixture.h"

namespace mirotaba::test {
namespace {

// A screen whose user cancels at the n-th report of a count.
class CancellingOps : public FakeWindowOps {
  public:
    int reports = 0;
    int cancelAt = 1;
    bool CancelRequested() override { return ++reports >= cancelAt; }
};

struct CancelCase {
    const char* name;
    bool packed;
    int cancelAt;     // 1: while counting (plain) or merging (packed)
    bool mainPass;    // the cancel came while the records were converted
};

// Each case on one thread, and with the outputs written on a second one.
class CancelledRun : public ::testing::TestWithParam<std::tuple<CancelCase, int>> {};

TEST_P(CancelledRun, StopsAndSaysSo) {
    const CancelCase& c = std::get<0>(GetParam());
    TempDir dir;
    CancellingOps ops;
    ops.cancelAt = c.cancelAt;
    TForm1 form(ops, dir.File("mirotaba"));
    form.Run(&TForm1::FormCreate);
    form.Config.Threads = std::get<1>(GetParam());

    // 10,000 records: the count is reported at every 4,096th.
    std::string text, binary;
    for (int k = 0; k < 10000; ++k) {
        text += c.packed ? "AB??\r\n" : "AB12\r\n";
        binary += "AB\x12\x3C";
    }
    const std::string data = dir.File("d.dat");
    WriteFile(data, text);
    if (c.packed) WriteFile(dir.File("d.bin"), binary);
    for (const char* name : {"SJIS-d.txt", "d-SJIS.csv", "EQ-d-SJIS.csv"})
        WriteFile(dir.File(name), "earlier run\r\n");
    form.Memo1().SetTextFromUser(c.packed ? "X2\r\nS3C3" : "X2\r\n2");
    ops.QueueFile(data);

    form.Run(&TForm1::Open1Click);

    EXPECT_EQ(ops.status, TForm1::CancelledText());
    EXPECT_EQ(ops.reports, c.cancelAt);  // asked no more after the cancel
    EXPECT_TRUE(ops.errors.empty());
    EXPECT_TRUE(ops.messages.empty());
    EXPECT_EQ(ops.captions.back(), "Mirotaba  - d.dat");
    EXPECT_FALSE(form.Memo2().Modified());
    for (const char* name : {"SJIS-d.txt", "d-SJIS.csv", "EQ-d-SJIS.csv"}) {
        EXPECT_EQ(ReadFile(dir.File(name)), "earlier run\r\n") << name;
    }
    const std::vector<std::string> files = test::FileNames(dir.Path());
    std::vector<std::string> expected = {"EQ-d-SJIS.csv", "SJIS-d.txt", "d-SJIS.csv", "d.dat"};
    if (c.packed) expected.insert(expected.begin() + 3, "d.bin");
    EXPECT_EQ(files, expected);
    // Stopped in the main pass: the listing holds the records shown before the stop.
    if (c.mainPass) {
        EXPECT_EQ(form.Memo2().Count(), form.Config.DisplayLineNum);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelledRun,
                         ::testing::Combine(::testing::Values(CancelCase{"while_counting", false, 1, false},
                                                              CancelCase{"while_converting", false, 4, true},
                                                              CancelCase{"while_merging", true, 1, false},
                                                              CancelCase{"while_converting_merged", true, 7, true}),
                                            ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<CancelCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_threads_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace mirotaba::test
