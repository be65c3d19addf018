// The recent files: each kind newest first, eight at most, one entry per file; kept in a section
// of the settings file of their own, written only when a list changes; read again at the next
// start; an entry runs its kind's command without the dialog; a file that is gone leaves the list.

#include "app/recent_files.h"

#include "app_fixture.h"
#include "common/paths.h"
#include "settings/ini_file.h"

namespace mirotaba::test {
namespace {

// ---- The list ----------------------------------------------------------------------------

TEST(RecentFiles, NewestFirstEightAtMostAndEachFileOnce) {
    TempDir dir;
    IniFile ini(dir.File("mirotaba.ini"));
    RecentFiles recent;
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i) {
        files.push_back(dir.File("f" + std::to_string(i) + ".txt"));
        WriteFile(files.back(), "x");
        recent.Add(RecentKind::Data, files.back(), ini);
    }
    EXPECT_EQ(recent.Files(RecentKind::Data),
              (std::vector<std::string>{files[9], files[8], files[7], files[6], files[5], files[4], files[3],
                                        files[2]}));

    // Another name of a listed file (a link, a path through "..") replaces its entry. Windows takes
    // links as names of their own (and making one needs a privilege): a second path stands in.
    std::filesystem::create_directories(dir.File("sub"));
#ifdef _WIN32
    const std::string link = dir.File("sub/../f5.txt");
#else
    const std::string link = dir.File("link.txt");
    std::filesystem::create_symlink(files[5], link);
#endif
    recent.Add(RecentKind::Data, link, ini);
    recent.Add(RecentKind::Data, dir.File("sub/../f3.txt"), ini);
    recent.Add(RecentKind::Data, files[9], ini);
    EXPECT_EQ(recent.Files(RecentKind::Data),
              (std::vector<std::string>{files[9], dir.File("sub/../f3.txt"), link, files[8],
                                        files[7], files[6], files[4], files[2]}));

    // The kinds keep lists of their own; a file that is gone can be taken out.
    recent.Add(RecentKind::Layout, files[0], ini);
    recent.Remove(RecentKind::Data, files[8], ini);
    EXPECT_EQ(recent.Files(RecentKind::Layout), std::vector<std::string>{files[0]});
    EXPECT_TRUE(recent.Files(RecentKind::CopyClause).empty());
    EXPECT_EQ(recent.Files(RecentKind::Data).size(), 7u);

    // What was stored reads back the same.
    RecentFiles reread;
    reread.Load(IniFile(dir.File("mirotaba.ini")));
    for (RecentKind kind : RecentFiles::kKinds) EXPECT_EQ(reread.Files(kind), recent.Files(kind));
}

TEST(RecentFiles, OwnSectionOnlyChangedKeysAndEveryOtherByteKept) {
    TempDir dir;
    const std::string path = dir.File("mirotaba.ini");
    const std::string original =
        "[General]\r\nDisplayLineNum=7\r\n; a comment\r\n[Window]\nTop=5\r\nUnknown = kept  \r\n";
    WriteFile(path, original);
    IniFile ini(path);
    RecentFiles recent;
    recent.Add(RecentKind::CopyClause, "/copy/a.cpy", ini);
    recent.Add(RecentKind::CopyClause, "/copy/b.cpy", ini);
    EXPECT_EQ(ReadFile(path),
              original + "[RecentFiles]\r\nCopyFile1=/copy/b.cpy\r\nCopyFile2=/copy/a.cpy\r\n");

    // The list unchanged: nothing is written (a write would fail here).
    {
        InjectedFault fail({io::Op::Create, ""});
        EXPECT_NO_THROW(recent.Add(RecentKind::CopyClause, "/copy/b.cpy", ini));
        EXPECT_EQ(fail.Struck(), 0);
    }
    // A shorter list leaves its last key empty.
    recent.Remove(RecentKind::CopyClause, "/copy/b.cpy", ini);
    EXPECT_EQ(ReadFile(path), original + "[RecentFiles]\r\nCopyFile1=/copy/a.cpy\r\nCopyFile2=\r\n");

    // A failed write is the settings file's own error; the list in memory has changed.
    InjectedFault fail({io::Op::Create, ""});
    EXPECT_THROW(recent.Add(RecentKind::Layout, "/l.cfg", ini), AppError);
    EXPECT_EQ(recent.Files(RecentKind::Layout), std::vector<std::string>{"/l.cfg"});
}

TEST(RecentFiles, PathsReadBackAsTheyWereOrAreNotKept) {
    struct Case {
        std::string path;
        bool kept;
    };
    const Case cases[] = {
        {"/data/with blank/a b.txt", true},
        {"/data/trailing blank ", true},
        {"\"/data/quoted\"", true},
        {"'/data/single'", true},
        {"/data/\x82\xa0\x82\xa2.txt", true},
        {"/data/line\nbreak.txt", false},
        {"/data/" + std::string(IniFile::kMaxValueLength, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        TempDir dir;
        IniFile ini(dir.File("mirotaba.ini"));
        RecentFiles recent;
        recent.Add(RecentKind::Layout, c.path, ini);
        RecentFiles reread;
        reread.Load(IniFile(dir.File("mirotaba.ini")));
        EXPECT_EQ(reread.Files(RecentKind::Layout),
                  c.kept ? std::vector<std::string>{c.path} : std::vector<std::string>{});
    }
}

// ---- The window's commands ----------------------------------------------------------------

TEST_F(AppTest, RecentFilesSurviveARestart) {
    const std::string original = "[General]\r\nDisplayLineNum=40\r\n";
    WriteFile(Ini(), original);
    const std::string layout = Put("layouts/order.cfg", "X3\r\nN2\r\nS3.2\r\n");
    const std::string copy = Put("copy/order.cpy", Fixture("app/order_copy.txt"));
    const std::string data = Put("data/order.txt", Fixture("app/order_data.txt"));
    Start();
    ops.QueueFile(layout);
    form.Run(&TForm1::Open2Click);
    ops.QueueFile(copy);
    form.Run(&TForm1::LoadCopy1Click);
    ops.QueueFile(data);
    form.Run(&TForm1::Open1Click);
    ops.QueueFile(File("layouts/saved.cfg"));
    form.Run(&TForm1::Save1Click);
    ASSERT_TRUE(ops.errors.empty());

    // Written as the lists changed, behind the keys that were there.
    EXPECT_EQ(ReadFile(Ini()), original + "[RecentFiles]\r\nLayoutFile1=" + File("layouts/saved.cfg") +
                                   "\r\nCopyFile1=" + copy + "\r\nDataFile1=" + data +
                                   "\r\nLayoutFile2=" + layout + "\r\n");
    form.FormClose();

    FakeWindowOps ops2;
    TForm1 restarted(ops2, File("mirotaba"));
    restarted.Run(&TForm1::FormCreate);
    EXPECT_EQ(restarted.Recent.Files(RecentKind::Data), std::vector<std::string>{data});
    EXPECT_EQ(restarted.Recent.Files(RecentKind::CopyClause), std::vector<std::string>{copy});
    EXPECT_EQ(restarted.Recent.Files(RecentKind::Layout),
              (std::vector<std::string>{File("layouts/saved.cfg"), layout}));
}

// Each kind's entry runs its command on the file, without a dialog, and moves to the front. A
// data file is converted as a drop converts it, with its own COPY clause (order.txt beside
// order.dat), not with the layout in the pane.
struct EntryCase {
    const char* name;
    RecentKind kind;
    std::function<void(TForm1&, const std::string& dir)> check;
};

class RecentEntryTest : public AppTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(RecentEntryTest, RunsTheCommandOfItsKindWithoutTheDialog) {
    const EntryCase& c = GetParam();
    Put("data/order.txt", Fixture("app/order_copy.txt"));
    const std::string files[] = {Put("data/order.dat", Fixture("app/order_data.txt")),
                                 Put("copy/order.cpy", Fixture("app/order_copy.txt")),
                                 Put("layouts/order.cfg", "X3\r\nN2\r\nS3.2\r\n")};
    const std::string& file = files[static_cast<size_t>(c.kind)];
    const std::string other = Put("other.txt", "X1\r\n");
    WriteFile(Ini(), "[RecentFiles]\r\n" + RecentFiles::Key(c.kind, 0) + "=" + other + "\r\n" +
                         RecentFiles::Key(c.kind, 1) + "=" + file + "\r\n");
    Start();
    Memo1().SetText("X1\r\n");

    form.Run(&TForm1::OpenRecentClick, c.kind, file);

    EXPECT_TRUE(ops.dialogs.empty());
    EXPECT_TRUE(ops.messages.empty());
    EXPECT_TRUE(ops.errors.empty());
    EXPECT_EQ(form.Recent.Files(c.kind), (std::vector<std::string>{file, other}));
    EXPECT_EQ(form.Config.CurrentDir, ExtractFilePath(file));
    c.check(form, dir.Path());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecentEntryTest,
    ::testing::Values(EntryCase{"Data", RecentKind::Data,
                                [](TForm1& form, const std::string& dir) {
                                    EXPECT_EQ(ReadFile(dir + "data/SJIS-order.txt"),
                                              Fixture("app/SJIS-order.txt"));
                                    EXPECT_EQ(ReadFile(dir + "data/order-SJIS.csv"),
                                              Fixture("app/order-SJIS.csv"));
                                    EXPECT_EQ(form.Memo1().Text(), "X3\r\nN2\r\nS3.2\r\n\r\n");
                                    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - order.dat");
                                }},
                      EntryCase{"CopyClause", RecentKind::CopyClause,
                                [](TForm1& form, const std::string&) {
                                    EXPECT_EQ(form.Memo1().Text(), "X3\r\nN2\r\nS3.2\r\n\r\n");
                                    EXPECT_EQ(form.Headers.HeaderRowCount, 5);
                                    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - order.cpy");
                                }},
                      EntryCase{"Layout", RecentKind::Layout,
                                [](TForm1& form, const std::string& dir) {
                                    EXPECT_EQ(form.LayoutFileName, dir + "layouts/order.cfg");
                                    EXPECT_FALSE(form.Memo1().Modified());
                                    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - order.cfg");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, MissingRecentFileIsTakenOutOfTheListWithAMessage) {
    const std::string kept = Put("kept.cfg", "X1\r\n");
    const std::string gone = File("gone.cfg");
    WriteFile(Ini(), "[RecentFiles]\r\nLayoutFile1=" + gone + "\r\nLayoutFile2=" + kept + "\r\n");
    Start();
    Memo1().SetText("X9\r\n");

    form.Run(&TForm1::OpenRecentClick, RecentKind::Layout, gone);

    EXPECT_EQ(ops.messages,
              std::vector<std::string>{Sjis("ファイル ") + gone +
                                       Sjis(" が見つかりません。最近使ったファイルの一覧から削除しました")});
    EXPECT_EQ(form.Recent.Files(RecentKind::Layout), std::vector<std::string>{kept});
    EXPECT_EQ(ReadFile(Ini()), "[RecentFiles]\r\nLayoutFile1=" + kept + "\r\nLayoutFile2=\r\n");
    EXPECT_EQ(Memo1().Text(), "X9\r\n");
    EXPECT_EQ(form.Window.Caption(), "Mirotaba");
    EXPECT_TRUE(ops.dialogs.empty());
}

}  // namespace
}  // namespace mirotaba::test
