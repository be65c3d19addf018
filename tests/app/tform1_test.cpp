// The main window's start, its closing and the settings-file editor in the listing pane.

#include <optional>

#include "app_fixture.h"
#include "settings/ini_file.h"

namespace mirotaba::test {
namespace {

// ---- Start-up ----------------------------------------------------------------------------

struct StartCase {
    // Becomes the last part of the test's name through the lambda in the instantiation, so it must
    // be unique in the table and hold only letters, digits and underscores.
    const char* name;
    // No value means that no file is made, which is a different case from an empty file.
    std::optional<std::string> ini;      // settings file beside the executable
    std::optional<std::string> startup;  // start-up text file beside the executable
    bool converter;
    // In the order Left, Top, Width, Height, while the stored keys may stand in any order: Top=5,
    // Left=6, Height=300, Width=400 is {6, 5, 400, 300} here.
    WindowBounds bounds;
    const char* caption;
    std::vector<std::string> listing;
    std::vector<std::string> messages;  // UTF-8
    bool viewing;                       // listing pane grey and read-only
    int32_t displayLineNum;
    const char* dataExt;
};

// AppTest already brings the ::testing::Test base, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class StartTest : public AppTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, AppliesStoredGeometrySettingsAndStartupText) {
    const StartCase& c = GetParam();
    // Both files must stand before Start(), which reads them.
    if (c.ini) WriteFile(Ini(), *c.ini);
    if (c.startup) WriteFile(dir.File("mirotaba.txt"), *c.startup);
    // Declared outside the if so that the converter stays off during Start() and the checks; an
    // object local to the if would be gone before the window starts.
    std::optional<ConverterOff> off;
    if (!c.converter) off.emplace();

    Start();

    EXPECT_EQ(form.Bounds.Left, c.bounds.Left);
    EXPECT_EQ(form.Bounds.Top, c.bounds.Top);
    EXPECT_EQ(form.Bounds.Width, c.bounds.Width);
    EXPECT_EQ(form.Bounds.Height, c.bounds.Height);
    EXPECT_EQ(form.Window.Caption(), c.caption);
    EXPECT_EQ(Lines(Memo2()), c.listing);
    // The start-up text goes to the listing pane alone.
    EXPECT_EQ(Memo1().Count(), 0);
    std::vector<std::string> messages;
    // The table holds UTF-8 and the window reports its messages in Shift_JIS, so they are
    // converted before the comparison.
    for (const std::string& m : c.messages) messages.push_back(Sjis(m));
    EXPECT_EQ(ops.messages, messages);
    EXPECT_TRUE(ops.errors.empty());
    EXPECT_EQ(Memo2().ReadOnly(), c.viewing);
    EXPECT_EQ(Memo2().Color(), c.viewing ? PaneColor::Silver : PaneColor::Window);
    // Filling the pane must not count as an edit, or the next command that ends the editor would
    // ask about saving the settings file.
    EXPECT_FALSE(Memo2().Modified());
    EXPECT_EQ(form.Window.Status(), "");
    EXPECT_EQ(form.Config.DisplayLineNum, c.displayLineNum);
    EXPECT_EQ(form.Config.DataExt, c.dataExt);
    EXPECT_TRUE(ops.questions.empty());
}

// In KeysThatDoNotConvert the section is found although it is written [window]; Left=0x10 gives
// 16, Top=abc gives 107, the empty Width 696 and the absent Height 480. DisplayLineNum=-5 is taken
// as it stands, with no lower limit. The default Left of 192 differs from the window's own 194,
// which shows whether the settings were applied at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartTest,
    ::testing::Values(
        StartCase{"FirstStartWithoutFiles",
                  std::nullopt,
                  std::nullopt,
                  true,
                  {192, 107, 696, 480},
                  "Mirotaba",
                  {},
                  {},
                  true,
                  40,
                  ".txt"},
        StartCase{"StoredGeometryAndStartupText",
                  "[Window]\r\nTop=5\r\nLeft=6\r\nHeight=300\r\nWidth=400\r\n[FileExt]\r\nDataExt=dat\r\n",
                  "Hello\r\n\x82\xa0\r\n",
                  true,
                  {6, 5, 400, 300},
                  "Mirotaba  - mirotaba.txt",
                  {"Hello", "\x82\xa0"},
                  {},
                  true,
                  40,
                  "dat"},
        // Values that are no number take their defaults; hexadecimal is a number.
        StartCase{"KeysThatDoNotConvert",
                  "[window]\r\nTop=abc\r\nLeft=0x10\r\nWidth=\r\n[General]\r\nDisplayLineNum=-5\r\n",
                  std::nullopt,
                  true,
                  {16, 107, 696, 480},
                  "Mirotaba",
                  {},
                  {},
                  true,
                  -5,
                  ".txt"},
        // Without the converter the window keeps its own bounds and caption and reads nothing.
        StartCase{"ConverterMissing",
                  "[Window]\r\nTop=5\r\n",
                  "Hello\r\n",
                  false,
                  {194, 107, 696, 480},
                  "Form1",
                  {},
                  {"nkf32.dllをロードできません"},
                  true,
                  0,
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, StartupTextThatCannotBeReadShowsTheErrorBoxAndSkipsTheRest) {
    WriteFile(dir.File("mirotaba.txt"), "Hello\r\n");
    // Lasts to the end of the test and fails only the opening of this one path, so the settings
    // are still read as usual.
    InjectedFault fail({io::Op::Open, dir.File("mirotaba.txt")});

    Start();

    ASSERT_EQ(ops.errors.size(), 1u);
    EXPECT_EQ(ops.errors[0].first, io::ErrorText(io::Op::Open, dir.File("mirotaba.txt"), EACCES) + ".");
    EXPECT_EQ(ops.errors[0].second, "mirotaba");
    // The caption is set only after the start-up text has been read, so the window's own one is
    // still there.
    EXPECT_EQ(form.Window.Caption(), "Form1");
    EXPECT_TRUE(Memo2().ReadOnly());  // the viewing state came before the failure
    // The default of 40, not the 0 of a start without the converter: the settings were loaded
    // before the text was opened.
    EXPECT_EQ(form.Config.DisplayLineNum, 40);
}

// ---- Closing -----------------------------------------------------------------------------

struct CloseCase {
    const char* name;
    std::optional<std::string> typed;  // text typed into the listing pane while editing
    // Set exactly when text is typed: it is both the reply queued for the window and the sign that
    // one question is expected.
    std::optional<Answer> answer;      // to the question about the settings file
    int32_t displayLineNum;            // in the file after closing
};

class CloseTest : public AppTest, public ::testing::WithParamInterface<CloseCase> {};

// The order inside FormClose is what counts: the question and a possible save of the pane come
// first, then the window keys and the folder are written into whatever file that leaves.
TEST_P(CloseTest, StoresGeometryAndFolderAfterTheEditorsQuestion) {
    const CloseCase& c = GetParam();
    // The old Top and CurrentDir differ from the values set below, so a key that closing failed to
    // write would show.
    WriteFile(Ini(), "[General]\r\nDisplayLineNum=40\r\nCurrentDir=/old/\r\n[Window]\r\nTop=1\r\n");
    Start();
    form.Config.CurrentDir = "/work/data/";
    // Set after Start(), which fills the bounds from the settings file and would replace these.
    form.Bounds = WindowBounds{11, 22, 333, 444};
    if (c.typed) {
        // The listing pane is read-only until this command turns it into the editor.
        form.Run(&TForm1::Open3Click);
        Type(Memo2(), *c.typed);
    }
    // Queued before closing, because the question is asked and answered inside FormClose.
    if (c.answer) ops.answers.push_back(*c.answer);

    form.FormClose();

    EXPECT_EQ(ops.questions, c.answer ? std::vector<std::string>{Sjis("IniFile を保存しますか?")}
                                      : std::vector<std::string>{});
    EXPECT_TRUE(ops.errors.empty());
    // Reads the file again from disk, so the checks see what was stored and not the window's own
    // state.
    IniFile ini(Ini());
    EXPECT_EQ(ini.ReadInteger("Window", "Left", 0), 11);
    EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 22);  // a typed value does not survive
    EXPECT_EQ(ini.ReadInteger("Window", "Width", 0), 333);
    EXPECT_EQ(ini.ReadInteger("Window", "Height", 0), 444);
    EXPECT_EQ(ini.ReadString("General", "CurrentDir", "?"), "/work/data/");
    // Closing does not write this key, so it tells whether the typed text was saved: 7 if it was,
    // 40 if it was dropped.
    EXPECT_EQ(ini.ReadInteger("General", "DisplayLineNum", 0), c.displayLineNum);
}

// Its Top and CurrentDir differ from both the old file's values and the window's, so a typed value
// that survived closing could not be mistaken for either.
const char* const kTypedIni = "[General]\r\nDisplayLineNum=7\r\nCurrentDir=/typed/\r\n[Window]\r\nTop=99\r\n";

// Cancel has the same outcome as No here: the edits are lost and closing goes on. In ReopenTest
// below, Cancel stops the command and keeps them.
INSTANTIATE_TEST_SUITE_P(Cases, CloseTest,
                         ::testing::Values(CloseCase{"NoEdits", std::nullopt, std::nullopt, 40},
                                           CloseCase{"EditsSaved", kTypedIni, Answer::Yes, 7},
                                           CloseCase{"EditsDropped", kTypedIni, Answer::No, 40},
                                           CloseCase{"CancelStillCloses", kTypedIni, Answer::Cancel, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, FirstCloseCreatesTheSettingsFileWithTheWindowKeysAndFolder) {
    Start();
    form.FormClose();

    IniFile ini(Ini());
    EXPECT_EQ(ini.ReadString("Window", "Top", "?"), "107");
    EXPECT_EQ(ini.ReadString("Window", "Left", "?"), "192");
    EXPECT_EQ(ini.ReadString("Window", "Height", "?"), "480");
    EXPECT_EQ(ini.ReadString("Window", "Width", "?"), "696");
    // The default "?" stands for a missing key, so the empty result shows that CurrentDir was
    // written with an empty value.
    EXPECT_EQ(ini.ReadString("General", "CurrentDir", "?"), "");
    EXPECT_EQ(ini.ReadString("General", "DisplayLineNum", "?"), "?");  // only the closing keys
}

TEST_F(AppTest, SettingsFileThatCannotBeWrittenAtClosingShowsTheErrorBoxOnly) {
    Start();
    // The settings file is put in place by a rename, so failing that step leaves no file behind.
    InjectedFault fail({io::Op::Rename, Ini()});
    form.FormClose();  // does not throw: the window closes all the same

    ASSERT_EQ(ops.errors.size(), 1u);
    EXPECT_EQ(ops.errors[0].second, "mirotaba");
    EXPECT_FALSE(Exists(Ini()));
}

// ---- Settings-file editor ----------------------------------------------------------------

TEST_F(AppTest, OpeningTheSettingsFileMakesTheListingPaneAnEditor) {
    Start();
    form.Run(&TForm1::Open3Click);
    EXPECT_EQ(ops.messages, SjisAll({"ファイル mirotaba.ini が見つかりません"}));
    EXPECT_TRUE(Memo2().ReadOnly());

    // The first line ends in a bare LF and the second in CR LF; both must count as line ends when
    // the pane is filled.
    WriteFile(Ini(), "[General]\nDisplayLineNum=40\r\n");
    form.Window.SetCaption("Mirotaba  - x.txt");
    form.Run(&TForm1::Open3Click);
    EXPECT_EQ(Lines(Memo2()), (std::vector<std::string>{"[General]", "DisplayLineNum=40"}));
    EXPECT_FALSE(Memo2().ReadOnly());
    EXPECT_EQ(Memo2().Color(), PaneColor::Window);
    EXPECT_FALSE(Memo2().Modified());
    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - x.txt");
    // Still the one message from the first attempt: messages add up over a test, and a successful
    // opening adds none.
    EXPECT_EQ(ops.messages.size(), 1u);
}

// Open3Click while the pane holds unsaved edits: the question comes first.
struct ReopenCase {
    const char* name;
    Answer answer;
    bool fileHasEdits;
    bool paneKeepsEdits;  // Cancel ends the command: the edits are not replaced
};

class ReopenTest : public AppTest, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(ReopenTest, AsksBeforeUnsavedEditsAreReplaced) {
    const ReopenCase& c = GetParam();
    const std::string original = "[General]\r\nDisplayLineNum=40\r\n";
    const std::string edited = "[General]\r\nDisplayLineNum=12\r\n";
    WriteFile(Ini(), original);
    Start();
    form.Run(&TForm1::Open3Click);
    Type(Memo2(), edited);
    // A marker: a command that goes on clears the status, one ended by Cancel leaves it.
    form.Window.SetStatus("status");
    ops.answers.push_back(c.answer);

    form.Run(&TForm1::Open3Click);

    EXPECT_EQ(ops.questions, SjisAll({"IniFile を保存しますか?"}));
    EXPECT_EQ(ReadFile(Ini()), c.fileHasEdits ? edited : original);
    // The pane shows the edited text in two cases: after Yes because the saved file is loaded
    // again, after Cancel because nothing was loaded. Only No brings the original back. The
    // Modified flag checked next tells Yes from Cancel.
    EXPECT_EQ(Memo2().Text(), c.paneKeepsEdits || c.fileHasEdits ? edited : original);
    EXPECT_EQ(Memo2().Modified(), c.paneKeepsEdits);
    EXPECT_FALSE(Memo2().ReadOnly());
    EXPECT_EQ(form.Window.Status(), c.paneKeepsEdits ? "status" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReopenTest,
                         ::testing::Values(ReopenCase{"Yes", Answer::Yes, true, false},
                                           ReopenCase{"No", Answer::No, false, false},
                                           ReopenCase{"Cancel", Answer::Cancel, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, SavingWritesThePaneByteForByteOnlyWhenEdited) {
    WriteFile(Ini(), "[General]\r\nDisplayLineNum=40\r\n");
    Start();

    form.Run(&TForm1::Save2Click);  // viewing state
    EXPECT_EQ(ops.messages, SjisAll({"Iniファイル以外は保存できません"}));

    form.Run(&TForm1::Open3Click);
    // Makes a needless write visible: saving the unedited pane would put its older text over this.
    WriteFile(Ini(), "changed elsewhere");
    form.Run(&TForm1::Save2Click);  // no edits: the file stays untouched
    EXPECT_EQ(ReadFile(Ini()), "changed elsewhere");
    EXPECT_FALSE(Memo2().Modified());

    // The last line has no line end, and the save must not add one.
    Type(Memo2(), "[General]\r\nShowKanjiStr=1\r\n;\x82\xa0");
    form.Run(&TForm1::Save2Click);
    EXPECT_EQ(ReadFile(Ini()), "[General]\r\nShowKanjiStr=1\r\n;\x82\xa0");
    EXPECT_FALSE(Memo2().Modified());
    EXPECT_FALSE(Memo2().ReadOnly());            // still editing
    EXPECT_EQ(form.Config.ShowKanjiStr, false);  // the settings in use are not read again
    EXPECT_EQ(ops.messages.size(), 1u);
    EXPECT_TRUE(ops.errors.empty());
}

TEST_F(AppTest, SaveThatFailsKeepsTheEditsAndTheEditingState) {
    WriteFile(Ini(), "[General]\r\n");
    Start();
    form.Run(&TForm1::Open3Click);
    Type(Memo2(), "[General]\r\nDisplayLineNum=3\r\n");
    {
        // The inner block limits the fault to this one save.
        InjectedFault fail({io::Op::Rename, Ini()});
        form.Run(&TForm1::Save2Click);
    }
    ASSERT_EQ(ops.errors.size(), 1u);
    EXPECT_EQ(ReadFile(Ini()), "[General]\r\n");
    EXPECT_TRUE(Memo2().Modified());

    // Inside EndIniEdit the failure ends the calling command as well.
    ops.answers.push_back(Answer::Yes);
    {
        InjectedFault fail({io::Op::Rename, Ini()});
        // Help2Click ends the editor first. The answer Yes leads to a save that fails, and the
        // pane must then stay editable with its edits, so that nothing typed is lost.
        form.Run(&TForm1::Help2Click);
    }
    // One error from each failed save, as the list is not cleared in between.
    EXPECT_EQ(ops.errors.size(), 2u);
    EXPECT_FALSE(Memo2().ReadOnly());
    EXPECT_TRUE(Memo2().Modified());
}

TEST_F(AppTest, EndingTheEditorAlwaysSetsTheViewingStateAndClearsTheStatus) {
    Start();
    // Viewing state already: the status text is cleared all the same.
    form.Window.SetStatus("3/3");
    EXPECT_TRUE(form.EndIniEdit());
    EXPECT_EQ(form.Window.Status(), "");

    // A listing that a failed command left marked as changed: Yes cannot save it, and the
    // viewing state is set anyway.
    Memo2().Add("left over");
    // Adding a line marks the pane as modified even in the viewing state, so the question is asked
    // and needs an answer.
    ops.answers.push_back(Answer::Yes);
    // True although the save was refused: in the viewing state there is no settings text to keep,
    // so the calling command may go on.
    EXPECT_TRUE(form.EndIniEdit());
    EXPECT_EQ(ops.messages, SjisAll({"Iniファイル以外は保存できません"}));
    EXPECT_FALSE(Memo2().Modified());
    EXPECT_TRUE(Memo2().ReadOnly());
    EXPECT_EQ(Memo2().Color(), PaneColor::Silver);
    EXPECT_FALSE(Exists(Ini()));
}

}  // namespace
// The layout parse before a conversion of a text transfer refuses a binary field after a COMP-3
// one, naming it by its header name; raw EBCDIC input reads both.
TEST_F(AppTest, BinaryFieldAfterPackedIsRefusedForATextTransfer) {
    Start();
    Type(Memo1(), "X5\r\nS7.2C3\r\nS4C\r\n");
    form.Headers.HeaderRowCount = 5;
    // The names are matched to the layout lines by position: the third, ORDERS, belongs to the
    // third line, S4C.
    form.Headers.HeaderRows[5] = "ID,BALANCE,ORDERS,";
    ops.messages.clear();
    form.Run(&TForm1::Read1Click);
    EXPECT_TRUE(form.Fields.LayoutError);
    ASSERT_EQ(ops.messages.size(), 1u);
    // rfind from position 0 compares only the start of the message; the rest of its wording is
    // left open.
    EXPECT_EQ(ops.messages[0].rfind(Sjis("ORDERS (桁数設定の3行目 S4C) は2進数（COMP）の項目なので"), 0), 0u);

    ops.messages.clear();
    // Only the input code page changes. The same layout now passes, and the parse must also take
    // back the LayoutError that the first run set.
    form.Config.InputCodePage = "ebcdic-930";
    form.Run(&TForm1::Read1Click);
    EXPECT_FALSE(form.Fields.LayoutError);
    EXPECT_TRUE(ops.messages.empty());
}

}  // namespace mirotaba::test
