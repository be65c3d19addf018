// A whole session of the main window, headless: first start without a settings file, options
// confirmed in the settings dialog, a COPY clause loaded, a data file converted, the layout
// changed and saved, the settings file edited and saved, and the window closed.

#include "app_fixture.h"
#include "settings/ini_file.h"
#include "settings/settings_dialog.h"

namespace mirotaba::test {
namespace {

TEST(Session, RunsFromFirstStartToClosing) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("bin"));
    std::filesystem::create_directories(dir.File("copy"));
    std::filesystem::create_directories(dir.File("data"));
    std::filesystem::create_directories(dir.File("layouts"));
    WriteFile(dir.File("copy/order.cpy"), Fixture("app/order_copy.txt"));
    WriteFile(dir.File("data/order.txt"), Fixture("app/order_data.txt"));
    const std::string ini = dir.File("bin/mirotaba.ini");

    FakeWindowOps ops;
    ops.keepStatusHistory = true;
    TForm1 form(ops, dir.File("bin/mirotaba"));
    TForm2 dialog;
    dialog.SetReloadHook([&form](const IniFile& file) { form.LoadSettings(file); });

    // First start: no settings file, no start-up text.
    form.Run(&TForm1::FormCreate);
    form.Run(&TForm1::FormShow);
    EXPECT_EQ(form.Bounds.Left, 192);
    EXPECT_EQ(form.Bounds.Width, 696);
    EXPECT_TRUE(form.AcceptsDroppedFiles);
    EXPECT_FALSE(Exists(ini));

    // The settings dialog: 5 lines in the listing pane; its OK creates the settings file.
    form.Run(&TForm1::O6Click);
    ASSERT_EQ(ops.settingsDialogShown, 1);
    dialog.Show(ini);
    dialog.EditDisplayLineNum.Text = "5";
    ASSERT_TRUE(dialog.ButtonOKClick(ini));
    EXPECT_EQ(form.Config.DisplayLineNum, 5);

    // The COPY clause.
    ops.QueueFile(dir.File("copy/order.cpy"));
    form.Run(&TForm1::LoadCopy1Click);
    EXPECT_EQ(ops.dialogs.back().filter, "CopyLib File|*.txt|All File|*.*");
    EXPECT_EQ(form.Memo1().Text(), "X3\r\nN2\r\nS3.2\r\n\r\n");
    EXPECT_EQ(form.Headers.HeaderRowCount, 5);

    // The data file, with the layout of the COPY clause and its header rows.
    ops.statusHistory.clear();
    ops.QueueFile(dir.File("data/order.txt"));
    form.Run(&TForm1::Open1Click);
    EXPECT_EQ(ops.dialogs.back().filter, "NEC File|*.txt|All File|*.*");
    EXPECT_EQ(ops.dialogs.back().initialDir, dir.File("copy/"));
    // The layout ends with the empty line of the COPY clause, so the parse leaves the status
    // text alone; the editor's end clears it, the run counts, converts and ends with its summary.
    ASSERT_GE(ops.statusHistory.size(), 3u);
    EXPECT_EQ(ops.statusHistory.front(), "");
    EXPECT_EQ(ops.statusHistory[ops.statusHistory.size() - 2], Sjis("変換しています 2/2"));
    EXPECT_EQ(ops.statusHistory.back().rfind(Sjis("2 レコードを "), 0), 0u);
    EXPECT_EQ(ReadFile(dir.File("data/SJIS-order.txt")), Fixture("app/SJIS-order.txt"));
    EXPECT_EQ(ReadFile(dir.File("data/order-SJIS.csv")), Fixture("app/order-SJIS.csv"));
    EXPECT_EQ(ReadFile(dir.File("data/EQ-order-SJIS.csv")), Fixture("app/EQ-order-SJIS.csv"));
    EXPECT_EQ(form.Memo2().Lines(), (std::vector<std::string>{"ABC\x88\x9f\x88\xa0"
                                                              "0012E",
                                                              "XY \x88\xa0\x88\x9f"
                                                              "0000}"}));

    // The layout, changed and saved.
    form.Memo1().SetTextFromUser("X3\r\nN2\r\nS3.2\r\nX1\r\n");
    ops.QueueFile(dir.File("layouts/order.cfg"));
    form.Run(&TForm1::Save1Click);
    EXPECT_EQ(ops.dialogs.back().initialDir, "");
    EXPECT_EQ(ops.dialogs.back().filter, "Config File|*.cfg|All File|*.*");
    EXPECT_EQ(ReadFile(dir.File("layouts/order.cfg")), "X3\r\nN2\r\nS3.2\r\nX1\r\n");

    // The settings file, edited in the listing pane and saved.
    form.Run(&TForm1::Open3Click);
    const std::string stored = ReadFile(ini);
    std::string edited = form.Memo2().Text();
    ASSERT_EQ(edited, stored);
    edited.replace(edited.find("DisplayLineNum=5"), 16, "DisplayLineNum=6");
    form.Memo2().SetTextFromUser(edited);
    form.Run(&TForm1::Save2Click);
    EXPECT_EQ(ReadFile(ini), edited);
    EXPECT_EQ(form.Config.DisplayLineNum, 5);  // read again only at the next start or OK

    form.Run(&TForm1::Version1Click);

    // Exit: the layout was saved, so no question; the screen has moved the window.
    form.Run(&TForm1::Exit1Click);
    EXPECT_EQ(ops.closeRequests, 1);
    form.Bounds = WindowBounds{40, 30, 800, 600};
    form.FormClose();

    EXPECT_TRUE(ops.questions.empty());
    EXPECT_TRUE(ops.errors.empty());
    EXPECT_EQ(ops.messages, std::vector<std::string>{"Mirotaba Version 1.4f"});
    EXPECT_EQ(ops.captions, (std::vector<std::string>{"Form1", "Mirotaba", "Mirotaba  - order.cpy",
                                                      "Mirotaba  - order.txt"}));
    // The edits survive; the closing adds the window's bounds and the last folder.
    std::string expected = edited;
    expected.insert(expected.find("[CSV]"), "CurrentDir=" + dir.File("layouts/") + "\r\n");
    expected += "[Window]\r\nTop=30\r\nLeft=40\r\nHeight=600\r\nWidth=800\r\n";
    EXPECT_EQ(ReadFile(ini), expected);
}

}  // namespace
}  // namespace mirotaba::test
