/*
 * Drives the settings dialog, TForm2, without a window: a test sets the control fields, calls the
 * handlers a click would call, then checks the controls, the ini file and the reload hook. Show
 * fills the controls from a file, the mouse-release handlers recompute the save-path controls, and
 * ButtonOKClick converts the values, writes them key by key, runs the hook and hides the form. The
 * order matters, because assigning a field triggers no handler and a second Show on a visible form
 * reads nothing. The form and the file are the state shared between steps, so tests that write use
 * a temporary folder of their own.
 */
#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "support/expected_error.h"
#include "support/fault_hook.h"
#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Read through FormShow alone and never passed to ButtonOKClick, so the shared fixture is not
// rewritten by a test run.
const std::string kAllKeys = test::FixturePath("settings/all_keys.ini");

// A two-way choice: whatever is not clBtnFace prints as clWindow.
const char* ColorName(TColor c) {
    return c == TColor::clBtnFace ? "clBtnFace" : "clWindow";
}

// The save-path controls as one line: "diff:on,enabled kanji:clWindow,enabled csv:... eq:...".
std::string SavePathState(const TForm2& f) {
    auto box = [](const TCheckBox& b) {
        return std::string(b.Checked ? "on" : "off") + (b.Enabled ? ",enabled" : ",disabled");
    };
    // Colour and enabled state are printed side by side, so a control that changes one without the
    // other fails the comparison.
    auto edit = [](const TEdit& e) {
        return std::string(ColorName(e.Color)) + (e.Enabled ? ",enabled" : ",disabled");
    };
    return "diff:" + box(f.cbDifferentNameByFileType) + " kanji:" + edit(f.EditKanjiTextPath) +
           " csv:" + edit(f.EditCSVPath) + " eq:" + edit(f.EditCSVWithEqual);
}

// Every control's value as text, in the order of the dialog's table.
std::string Values(const TForm2& f) {
    // The combo boxes, cbVariableRecords, cbUtf8Bom, cbRedefinesFirst and cbResolveNestedCopy are
    // not part of this string; the tests for the Encoding and COPY-clause keys check them
    // directly.
    std::string t;
    // Yields a const char*, so a line that starts with a literal followed by on() needs
    // std::string around the literal; two raw pointers cannot be added. Lines that start with an
    // Edit's Text do not need it.
    auto on = [](const TCheckBox& b) { return b.Checked ? "1" : "0"; };
    t += std::string("ShowKanjiStr=") + on(f.cbShowKanjiStr) + " Lines=" + f.EditDisplayLineNum.Text;
    t += std::string(" AllQuote=") + on(f.cbAllQuote) + " Comma2Period=" + on(f.cbComma2Period) +
         " RightTrim=" + on(f.cbRightTrim) + " TrimLeadingZero=" + on(f.cbTrimLeadingZero) +
         " NeedEqFile=" + on(f.cbNeedEqFile);
    t += std::string(" CommentAfterSemicolon=") + on(f.cbCommentAfterSemicolon);
    t += " Data=" + f.EditDataExt.Text + " Copy=" + f.EditCopyLibExt.Text + " Config=" + f.EditConfigExt.Text;
    t += std::string(" SameLengthOnly=") + on(f.cbSameLengthOnly) +
         " IgnoreIfFfhFound=" + on(f.cbIgnoreIfFfhFound);
    t += std::string(" Same=") + (f.rbSameDirectory.Checked ? "1" : "0") +
         " Specify=" + (f.rbSpecifySaveDirectory.Checked ? "1" : "0");
    t += " Kanji=" + f.EditKanjiTextPath.Text + " CSV=" + f.EditCSVPath.Text +
         " EQ=" + f.EditCSVWithEqual.Text;
    t += std::string(" Different=") + on(f.cbDifferentNameByFileType);
    return t;
}

// ---- showing

TEST(SettingsDialogShow, NoFileShowsTheDefaults) {
    TempDir dir;
    TForm2 form;
    EXPECT_TRUE(form.Show(dir.File("none.ini")));
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(Values(form),
              "ShowKanjiStr=0 Lines=40 AllQuote=0 Comma2Period=0 RightTrim=1 TrimLeadingZero=0 NeedEqFile=1 "
              "CommentAfterSemicolon=0 Data=.txt Copy=.txt Config=.cfg SameLengthOnly=1 IgnoreIfFfhFound=0 "
              "Same=1 Specify=0 Kanji= CSV= EQ= Different=1");
    // Same=1 is the default, so all four controls are disabled, while the check box still shows
    // on.
    EXPECT_EQ(SavePathState(form),
              "diff:on,disabled kanji:clBtnFace,disabled csv:clBtnFace,disabled eq:clBtnFace,disabled");
    // Showing only reads; a missing file is created by OK, not by opening the dialog.
    EXPECT_FALSE(test::Exists(dir.File("none.ini")));
}

TEST(SettingsDialogShow, FileValuesFillTheControls) {
    TForm2 form;
    // FormShow is the loading step alone, called here without Show.
    form.FormShow(kAllKeys);
    EXPECT_EQ(Values(form),
              "ShowKanjiStr=1 Lines=100 AllQuote=1 Comma2Period=1 RightTrim=0 TrimLeadingZero=1 NeedEqFile=0 "
              "CommentAfterSemicolon=1 Data=.dat Copy=.cbl Config=.lay SameLengthOnly=0 IgnoreIfFfhFound=1 "
              "Same=0 Specify=1 Kanji=sjis CSV=csv EQ=eq Different=0");
    // Specify=1 opens the two plain folder boxes, but NeedEqFile=0 keeps the third one grey. Its
    // text "eq" was loaded all the same, as the values above show.
    EXPECT_EQ(SavePathState(form),
              "diff:off,enabled kanji:clWindow,enabled csv:clWindow,enabled eq:clBtnFace,disabled");
}

// Show returns true when it opens the form and false when the form was already visible. In the
// second case the edits in progress must survive.
TEST(SettingsDialogShow, OpenDialogOnlyComesToTheFront) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    TForm2 form;
    ASSERT_TRUE(form.Show(path));
    form.EditDisplayLineNum.Text = "12";
    form.EditConfigExt.Text = "lay";
    // The file changes behind the open dialog, so a second load would be noticed: the box would
    // read 99 instead of 12, and Config would lose "lay".
    WriteFile(path, "[General]\r\nDisplayLineNum=99\r\n");
    EXPECT_FALSE(form.Show(path));
    EXPECT_EQ(form.EditDisplayLineNum.Text, "12");
    EXPECT_EQ(form.EditConfigExt.Text, "lay");
}

// ---- the save-path controls

struct SavePathCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    bool sameDirectory;
    bool needEqFile;
    // State of the check box before the update: the same-directory choice overrides it, the
    // specified-directory choice leaves it alone.
    bool differentBefore;
    const char* expected;
};

class SavePathTest : public testing::TestWithParam<SavePathCase> {};

TEST_P(SavePathTest, EnablesAndColours) {
    const SavePathCase& c = GetParam();
    TForm2 form;
    // The three inputs are set first and the update is called once afterwards, since setting them
    // recomputes nothing.
    form.SelectSameDirectory(c.sameDirectory);
    form.cbNeedEqFile.Checked = c.needEqFile;
    form.cbDifferentNameByFileType.Checked = c.differentBefore;
    form.UpdateSavePathControls();
    EXPECT_EQ(SavePathState(form), c.expected);
}

// Same directory forces "different names" on and disables everything, whatever needEqFile says. A
// specified directory enables the check box and the first two boxes, and the third follows
// needEqFile. For example, specify with needEqFile false gives eq:clBtnFace,disabled while csv
// stays clWindow,enabled.
INSTANTIATE_TEST_SUITE_P(
    States, SavePathTest,
    testing::Values(
        SavePathCase{
            "SameWithEq", true, true, false,
            "diff:on,disabled kanji:clBtnFace,disabled csv:clBtnFace,disabled eq:clBtnFace,disabled"},
        SavePathCase{
            "SameWithoutEq", true, false, false,
            "diff:on,disabled kanji:clBtnFace,disabled csv:clBtnFace,disabled eq:clBtnFace,disabled"},
        SavePathCase{"SpecifyWithEqKeepsDifferentOff", false, true, false,
                     "diff:off,enabled kanji:clWindow,enabled csv:clWindow,enabled eq:clWindow,enabled"},
        SavePathCase{"SpecifyWithEqKeepsDifferentOn", false, true, true,
                     "diff:on,enabled kanji:clWindow,enabled csv:clWindow,enabled eq:clWindow,enabled"},
        SavePathCase{"SpecifyWithoutEq", false, false, false,
                     "diff:off,enabled kanji:clWindow,enabled csv:clWindow,enabled eq:clBtnFace,disabled"}),
    [](const testing::TestParamInfo<SavePathCase>& info) { return std::string(info.param.name); });

TEST(SettingsDialogSavePath, OnlyMouseReleasesUpdateTheControls) {
    TForm2 form;
    form.SelectSameDirectory(false);
    form.cbNeedEqFile.Checked = true;
    form.UpdateSavePathControls();
    // Starting from an enabled box is what makes the later "still enabled" checks meaningful.
    ASSERT_TRUE(form.EditCSVWithEqual.Enabled);

    // The space bar turns the box off: nothing else changes yet.
    form.cbNeedEqFile.Checked = false;
    EXPECT_TRUE(form.EditCSVWithEqual.Enabled);
    EXPECT_EQ(form.EditCSVWithEqual.Color, TColor::clWindow);

    // The next mouse release over any of the three controls catches up.
    form.rbSpecifySaveDirectoryMouseUp();
    EXPECT_FALSE(form.EditCSVWithEqual.Enabled);
    EXPECT_EQ(form.EditCSVWithEqual.Color, TColor::clBtnFace);

    form.cbNeedEqFile.Checked = true;
    form.cbNeedEqFileMouseUp();
    EXPECT_TRUE(form.EditCSVWithEqual.Enabled);

    // cbNeedEqFile is still on here, so this also shows that the same-directory choice wins over
    // it.
    form.SelectSameDirectory(true);
    form.rbSameDirectoryMouseUp();
    EXPECT_EQ(SavePathState(form),
              "diff:on,disabled kanji:clBtnFace,disabled csv:clBtnFace,disabled eq:clBtnFace,disabled");
}

// ---- extensions

TEST(SettingsDialog, NormalizeExtension) {
    // A dot is put in front unless the text is empty or already starts with one. Nothing is
    // trimmed and case is kept, so " txt" becomes ". txt". Only the first character counts: "a.b"
    // has a dot inside and still becomes ".a.b".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"cfg", ".cfg"}, {".CSV", ".CSV"}, {"", ""}, {" txt", ". txt"}, {".", "."}, {"a.b", ".a.b"}};
    for (const auto& c : cases) EXPECT_EQ(NormalizeExtension(c.in), c.out) << "'" << c.in << "'";
}

// ---- OK

TEST(SettingsDialogOK, WritesEveryKeyInOrder) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    TForm2 form;
    // The file does not exist yet, so the controls start from the defaults and the OK click below
    // creates it.
    form.Show(path);
    form.EditDisplayLineNum.Text = " 25";
    form.cbSameLengthOnly.Checked = true;
    form.cbShowKanjiStr.Checked = false;
    form.cbIgnoreIfFfhFound.Checked = true;
    form.cbCommentAfterSemicolon.Checked = false;
    form.cbComma2Period.Checked = true;
    form.cbRightTrim.Checked = false;
    form.cbAllQuote.Checked = true;
    form.cbTrimLeadingZero.Checked = false;
    form.cbNeedEqFile.Checked = false;  // its folder box is disabled, and still written
    form.EditConfigExt.Text = "cfg";
    form.EditCopyLibExt.Text = " txt";
    form.EditDataExt.Text = "";
    form.SelectSameDirectory(false);
    // Needed to open the folder boxes after the choice above. With a specified directory it leaves
    // cbDifferentNameByFileType as it was, on by default, so the test turns that off itself.
    form.rbSpecifySaveDirectoryMouseUp();
    form.cbDifferentNameByFileType.Checked = false;
    form.EditKanjiTextPath.Text = "sjis";
    form.EditCSVPath.Text = "csv";
    form.EditCSVWithEqual.Text = "eq";
    // Guards the point of the test: the value "eq" expected in the file must come from a box that
    // is disabled at the time of OK.
    ASSERT_FALSE(form.EditCSVWithEqual.Enabled);

    EXPECT_TRUE(form.ButtonOKClick(path));
    EXPECT_FALSE(form.Visible());
    // Pins the key order as well as the values, and FailedWriteStopsAtThatKey depends on that
    // order to know which key the sixth write is. The count loses its leading blank (" 25" to 25),
    // and an empty extension stays empty instead of becoming a lone dot.
    EXPECT_EQ(
        ReadFile(path),
        "[General]\r\nDisplayLineNum=25\r\nSameLengthOnly=1\r\nShowKanjiStr=0\r\nIgnoreIfFfhFound=1\r\n"
        "CommentAfterSemicolon=0\r\n"
        "[CSV]\r\nComma2Period=1\r\nRightTrim=0\r\nAllQuote=1\r\nTrimLeadingZero=0\r\nNeedEqFile=0\r\n"
        "[FileExt]\r\nConfigExt=.cfg\r\nCopyExt=. txt\r\nDataExt=\r\n"
        "[SavePath]\r\nSameDirectory=0\r\nDifferentNameByFileType=0\r\nKanjiTextPath=sjis\r\nCSVPath=csv\r\n"
        "CSVWithEqualPath=eq\r\n");
    // The boxes keep what was typed; the next showing shows the stored form.
    EXPECT_EQ(form.EditConfigExt.Text, "cfg");
    form.Show(path);
    EXPECT_EQ(form.EditConfigExt.Text, ".cfg");
    EXPECT_EQ(form.EditCopyLibExt.Text, ". txt");
    EXPECT_EQ(form.EditDataExt.Text, "");
}

// The Encoding keys reach the file only when they change what it reads as: a file written with
// their defaults has no Encoding section, and a value written in other letters stays as it is.
TEST(SettingsDialogOK, EncodingKeysOnlyWhenTheyChange) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    TForm2 form;
    form.Show(path);
    EXPECT_EQ(form.ComboInputCodePage.Value, "");
    EXPECT_EQ(form.ComboOutputEncoding.Value, "");
    EXPECT_FALSE(form.cbVariableRecords.Checked);
    EXPECT_FALSE(form.cbUtf8Bom.Checked);
    form.ComboInputCodePage.Value = "ebcdic-939";
    form.cbUtf8Bom.Checked = true;
    ASSERT_TRUE(form.ButtonOKClick(path));
    const std::string written = ReadFile(path);
    // The section is compared through to the end of the file, so it has to come last.
    // OutputEncoding is absent because its box still holds the default. Without the section, find
    // gives npos and substr throws, which fails the test.
    EXPECT_EQ(written.substr(written.find("[Encoding]")),
              "[Encoding]\r\nInputCodePage=ebcdic-939\r\nUtf8Bom=1\r\n");

    form.Show(path);
    EXPECT_EQ(form.ComboInputCodePage.Value, "ebcdic-939");
    form.ComboInputCodePage.Value = "";  // back to the default: written, since the file holds another
    ASSERT_TRUE(form.ButtonOKClick(path));
    const std::string again = ReadFile(path);
    // Going back to the default keeps the key with an empty value; it is not removed. Utf8Bom is
    // unchanged and stays as it was.
    EXPECT_EQ(again.substr(again.find("[Encoding]")), "[Encoding]\r\nInputCodePage=\r\nUtf8Bom=1\r\n");

    // Replaces the whole file, so the sections written by the earlier OK clicks are gone and
    // [Encoding] now comes first.
    WriteFile(path, "[Encoding]\r\nInputCodePage=EBCDIC-930\r\nOutputEncoding=UTF-8\r\n");
    form.Show(path);
    // The box shows the lower-case form of EBCDIC-930. Both read as the same value, so OK finds no
    // change and leaves the file's own spelling.
    EXPECT_EQ(form.ComboInputCodePage.Value, "ebcdic-930");
    EXPECT_EQ(form.ComboOutputEncoding.Value, "utf-8");
    ASSERT_TRUE(form.ButtonOKClick(path));
    const std::string kept = ReadFile(path);
    // The new sections are appended after the existing one, so the text before [General] is the
    // untouched original.
    EXPECT_EQ(kept.substr(0, kept.find("[General]")),
              "[Encoding]\r\nInputCodePage=EBCDIC-930\r\nOutputEncoding=UTF-8\r\n");
}

// The two COPY-clause keys of General follow the same rule: written only when they change what
// the file reads as, and read back as the settings the COPY reader takes.
TEST(SettingsDialogOK, CopyClauseKeysOnlyWhenTheyChange) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    TForm2 form;
    form.Show(path);
    EXPECT_FALSE(form.cbRedefinesFirst.Checked);
    EXPECT_FALSE(form.cbResolveNestedCopy.Checked);
    ASSERT_TRUE(form.ButtonOKClick(path));
    EXPECT_EQ(ReadFile(path).find("RedefinesFirst"), std::string::npos);
    EXPECT_EQ(ReadFile(path).find("ResolveNestedCopy"), std::string::npos);

    form.Show(path);
    form.cbRedefinesFirst.Checked = true;
    form.cbResolveNestedCopy.Checked = true;
    ASSERT_TRUE(form.ButtonOKClick(path));
    Settings read;
    LoadSettings(IniFile(path), read);
    EXPECT_TRUE(read.RedefinesFirst);
    EXPECT_TRUE(read.ResolveNestedCopy);
    const std::string written = ReadFile(path);
    // Cuts the file where the section after [General] begins, so keys landing in a later section
    // would not be found. If no section follows, npos keeps the rest of the file.
    const std::string general = written.substr(0, written.find("\r\n[", written.find("[General]")));
    EXPECT_NE(general.find("RedefinesFirst=1\r\nResolveNestedCopy=1"), std::string::npos) << general;

    form.Show(path);
    EXPECT_TRUE(form.cbRedefinesFirst.Checked);
    EXPECT_TRUE(form.cbResolveNestedCopy.Checked);
    form.cbRedefinesFirst.Checked = false;  // back to the default: written, since the file holds another
    ASSERT_TRUE(form.ButtonOKClick(path));
    // The record still holds true from the earlier load, so a false here shows that loading
    // replaced it.
    LoadSettings(IniFile(path), read);
    EXPECT_FALSE(read.RedefinesFirst);
    EXPECT_TRUE(read.ResolveNestedCopy);
}

TEST(SettingsDialogOK, SameDirectoryByMouseWritesDifferentNamesOn) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteFile(path, "[SavePath]\r\nSameDirectory=0\r\nDifferentNameByFileType=0\r\n");
    TForm2 form;
    form.Show(path);
    ASSERT_FALSE(form.cbDifferentNameByFileType.Checked);
    form.SelectSameDirectory(true);
    // Selecting the radio button alone leaves "different names" off; this handler turns it on, and
    // OK then writes that state.
    form.rbSameDirectoryMouseUp();
    form.ButtonOKClick(path);
    IniFile ini(path);
    // Both reads pass false as the fallback, so a missing key fails just like a stored 0.
    EXPECT_TRUE(ini.ReadBool("SavePath", "SameDirectory", false));
    EXPECT_TRUE(ini.ReadBool("SavePath", "DifferentNameByFileType", false));
}

// After OK the hook receives the file and the whole record is loaded again, including keys the
// dialog does not show. A value held only in memory is therefore replaced by the stored one.
TEST(SettingsDialogOK, ReloadsTheRecordFromTheFile) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteFile(path, "[General]\r\nCurrentDir=/stored/at/exit/\r\n");
    Settings record = DefaultSettings();
    record.CurrentDir = "/chosen/just/now/";
    int reloads = 0;
    TForm2 form;
    // The lambda captures the counter and the record by reference; both are declared before the
    // form and so outlive it.
    form.SetReloadHook([&](const IniFile& ini) {
        ++reloads;
        LoadSettings(ini, record);
    });
    form.Show(path);
    form.EditDisplayLineNum.Text = "7";
    form.ButtonOKClick(path);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(record.DisplayLineNum, 7);
    EXPECT_EQ(record.CurrentDir, "/stored/at/exit/");
    // OK rewrites its own keys and leaves this one in the file as it was.
    EXPECT_EQ(IniFile(path).ReadString("General", "CurrentDir", ""), "/stored/at/exit/");
}

struct LineCountCase {
    const char* text;
    bool accepted;
    // Read only for accepted texts; the 0 in refused rows is a filler.
    int32_t stored;
};

class LineCountTest : public testing::TestWithParam<LineCountCase> {};

// The line count is converted before the first key is written, so a refused text leaves the file
// untouched, the dialog open with what was typed, and the hook uncalled.
TEST_P(LineCountTest, ConvertsOrRefusesBeforeWriting) {
    const LineCountCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("a.ini");
    const std::string before = "[General]\r\nDisplayLineNum=40\r\n";
    WriteFile(path, before);
    int reloads = 0;
    TForm2 form;
    form.SetReloadHook([&](const IniFile&) { ++reloads; });
    form.Show(path);
    form.EditDisplayLineNum.Text = c.text;
    // A second, valid edit, so the refused cases also show that no other key is saved on its own.
    form.EditConfigExt.Text = "new";

    if (c.accepted) {
        EXPECT_TRUE(form.ButtonOKClick(path));
        // The fallback 40 equals the old value in the file, and no row stores 40, so a missing or
        // unwritten key cannot pass.
        EXPECT_EQ(IniFile(path).ReadInteger("General", "DisplayLineNum", 40), c.stored);
        EXPECT_FALSE(form.Visible());
        EXPECT_EQ(reloads, 1);
        return;
    }
    EXPECT_EQ(test::ExpectedError<ConvertError>([&] { form.ButtonOKClick(path); }),
              std::string("'") + c.text + "' is not a valid integer value");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.EditDisplayLineNum.Text, c.text);
    EXPECT_EQ(form.EditConfigExt.Text, "new");
    EXPECT_EQ(reloads, 0);
}

// A leading blank is accepted and a trailing one is not. 2147483648 is one more than the largest
// 32-bit signed integer, so it is refused. Hexadecimal is read, 0x10 giving 16, and zero and
// negative counts pass because no range is checked.
INSTANTIATE_TEST_SUITE_P(Texts, LineCountTest,
                         testing::Values(LineCountCase{"abc", false, 0}, LineCountCase{"", false, 0},
                                         LineCountCase{"25 ", false, 0},
                                         LineCountCase{"2147483648", false, 0},
                                         LineCountCase{" 25", true, 25}, LineCountCase{"0", true, 0},
                                         LineCountCase{"-3", true, -3}, LineCountCase{"0x10", true, 16}));

// OK is not one transaction: keys written before a failure stay in the file, later ones are not
// attempted, and the dialog stays open without a reload.
TEST(SettingsDialogOK, FailedWriteStopsAtThatKey) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    const std::string before = "; mine\r\n[Window]\r\nTop=1\r\n";
    WriteFile(path, before);
    int reloads = 0;
    TForm2 form;
    form.SetReloadHook([&](const IniFile&) { ++reloads; });
    form.Show(path);
    form.EditDisplayLineNum.Text = "12";
    {
        // The sixth write (Comma2Period) fails.
        test::InjectedFault fault({io::Op::Rename, "", 6});
        EXPECT_EQ(test::ExpectedError<AppError>([&] { form.ButtonOKClick(path); }),
                  Sjis("設定ファイル ") + path + Sjis(" に書き込めません"));
        EXPECT_EQ(fault.Struck(), 1);  // nothing written after the failure
    }
    // Five General keys precede Comma2Period, so exactly those five are there. [CSV] is missing
    // because its first key was the one that failed. The comment and the [Window] section are
    // kept.
    EXPECT_EQ(ReadFile(path), before +
                                  "[General]\r\nDisplayLineNum=12\r\nSameLengthOnly=1\r\nShowKanjiStr=0\r\n"
                                  "IgnoreIfFfhFound=0\r\nCommentAfterSemicolon=0\r\n");
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(reloads, 0);
}

TEST(SettingsDialog, CancelWritesNothing) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteFile(path, "[General]\r\nDisplayLineNum=30\r\n");
    int reloads = 0;
    TForm2 form;
    form.SetReloadHook([&](const IniFile&) { ++reloads; });
    form.Show(path);
    form.EditDisplayLineNum.Text = "5";
    form.cbAllQuote.Checked = true;
    form.ButtonCancelClick();
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(ReadFile(path), "[General]\r\nDisplayLineNum=30\r\n");
    EXPECT_EQ(reloads, 0);

    // Cancel hid the form, so this Show opens it again and reloads: 30 from the file replaces the
    // typed 5, and AllQuote, which the file lacks, returns to its default.
    EXPECT_TRUE(form.Show(path));
    EXPECT_EQ(form.EditDisplayLineNum.Text, "30");
    EXPECT_FALSE(form.cbAllQuote.Checked);
}

// ---- the fixed texts

TEST(SettingsDialogTexts, TablesNameEveryControlOnce) {
    TForm2 form;
    std::set<std::string_view> names;
    // Checks the tables against the form: a name must be unique and be found by the lookup of its
    // own kind. Buttons have no lookup here, just the rule that they belong to no group.
    for (const form2::ControlInfo& c : form2::kControls) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_TRUE(names.insert(c.name).second);
        switch (c.kind) {
            case form2::ControlKind::CheckBox:
                EXPECT_NE(form.FindCheckBox(c.name), nullptr);
                break;
            case form2::ControlKind::RadioButton:
                EXPECT_NE(form.FindRadioButton(c.name), nullptr);
                break;
            case form2::ControlKind::Edit:
                EXPECT_NE(form.FindEdit(c.name), nullptr);
                EXPECT_FALSE(c.label.empty());
                break;
            case form2::ControlKind::ComboBox:
                EXPECT_NE(form.FindComboBox(c.name), nullptr);
                EXPECT_FALSE(c.label.empty());
                // A combo box needs at least one entry in kChoices that points back to it by name.
                EXPECT_TRUE(
                    std::any_of(std::begin(form2::kChoices), std::end(form2::kChoices),
                                [&](const form2::ChoiceInfo& choice) { return choice.control == c.name; }));
                break;
            case form2::ControlKind::Button:
                EXPECT_TRUE(c.group.empty());
                break;
        }
        if (c.kind != form2::ControlKind::Button) {
            EXPECT_TRUE(std::any_of(std::begin(form2::kGroups), std::end(form2::kGroups),
                                    [&](const form2::GroupInfo& g) { return g.name == c.group; }));
        }
        // Every text has its Shift_JIS form ("?" marks a character without one).
        EXPECT_EQ(Sjis(c.caption).find('?'), std::string::npos);
    }
    std::set<std::string_view> tabbed(std::begin(form2::kTabOrder), std::end(form2::kTabOrder));
    // Equal sets show that no control is missing from the tab order and no unknown name is in it.
    // A set hides repeats, so the size check below is needed to catch a name listed twice.
    EXPECT_EQ(tabbed, names);
    EXPECT_EQ(std::size(form2::kTabOrder), std::size(form2::kControls));
    // The lookups are separate by kind: a real control's name gives null when asked for as another
    // kind.
    EXPECT_EQ(form.FindCheckBox("EditCSVPath"), nullptr);
    EXPECT_EQ(form.FindEdit("cbAllQuote"), nullptr);
}

}  // namespace
}  // namespace mirotaba
