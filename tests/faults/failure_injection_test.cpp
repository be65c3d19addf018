// Every file operation of the commands made to fail: the conversion run, the merge, the COPY-clause
// load, opening and saving a layout, the settings file and the code tables. Each case names the
// command, the failing operation, what the user is told, and what must still be there afterwards.
// Every case also checks that no file stays open and that no temporary file is left behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "common/cp932.h"
#include "faults/fault_fixture.h"
#include "settings/settings_dialog.h"
#include "support/cli_run.h"

namespace mirotaba::test {
namespace {

using io::Op;

// The name of the temporary file that replaces name atomically in this process.
std::string TempOf(const std::string& name) {
    // For process 42 and S.cfg this gives .S.cfg.tmp-42. It has to agree with the name the
    // replacing code uses; otherwise a fault aimed at the temporary file would not strike.
    return "." + name + ".tmp-" + std::to_string(ProcessId());
}

// The main window together with the settings dialog. The hook makes the dialog hand its new
// settings to the form and holds this, so a Scene must stay where it was built and not be copied
// or moved.
struct Scene : Window {
    TForm2 dialog;
    Scene() {
        dialog.SetReloadHook([this](const IniFile& ini) { form.LoadSettings(ini); });
    }
};

// One row of the table. A failure shows up either as a message or as an error box, and the field
// left empty demands that none of that kind appears. A null prepare or check is skipped.
struct FaultCase {
    const char* name;
    std::function<void(Scene&)> prepare;  // files and state; the window has started
    // The operation, the file, which matching call fails and the error it gives. Rows that name
    // just the first two expect "File access denied". The slash before a name keeps /D.txt from
    // also meaning SJIS-D.txt.
    Fault fault;
    std::function<void(Scene&)> command;
    std::string message;                // the one message shown ("" for none); {dir} is the folder
    std::string errorStart;             // how the one error box starts ("" for none); {dir} is the folder
    std::function<void(Scene&)> check;  // what must be left
};

// ---- Scenes

void ConversionScene(Scene& s) {
    // Records of 2 + 2 bytes, an X2 field and one kanji. A good run would leave three outputs:
    // SJIS-D.txt, D-SJIS.csv and EQ-D-SJIS.csv.
    s.form.Memo1().SetText("X2\r\nN1\r\n");
    s.Put("D.txt", "AB\x30\x21\r\nCD\x30\x22\r\n");
    s.ops.QueueFile(s.File("D.txt"));
}

void MergeScene(Scene& s) {
    // The packed field 2C3 sends the run through the merge, which reads P.txt and P.bin and writes
    // P.tmp before the conversion starts. P.bin holds the same record without its line end.
    s.form.Memo1().SetText("2C3\r\nX1\r\n");
    s.Put("P.txt",
          "\x01\x2c"
          "A\r\n");
    s.Put("P.bin",
          "\x01\x2c"
          "A");
    s.ops.QueueFile(s.File("P.txt"));
}

void CopyScene(Scene& s) {
    // The layout X9, the text LISTING and the row count 3 are markers that differ from what a good
    // load of R.cpy would give, so CopyLeftAlone can tell that nothing was replaced.
    s.form.Memo1().SetText("X9\r\n");
    s.form.Memo2().SetText("LISTING\r\n");
    s.form.Headers.HeaderRowCount = 3;
    s.Put("R.cpy", "01 REC.\r\n05 A PIC X(2).\r\n");
    s.ops.QueueFile(s.File("R.cpy"));
}

void LayoutOpenScene(Scene& s) {
    s.form.Memo1().SetText("X9\r\n");
    s.Put("L.cfg", "X1\r\nX2\r\n");
    s.ops.QueueFile(s.File("L.cfg"));
}

void LayoutSaveScene(Scene& s) {
    s.Put("S.cfg", "OLD\r\n");
    // Entered as the user's typing, so that the memo counts as modified. A failed save must leave
    // it so, or the user could close the window and lose the change without being asked.
    s.form.Memo1().SetTextFromUser("X5\r\n");
    s.ops.QueueFile(s.File("S.cfg"));
}

// The comment line shows whether a rewrite keeps what it does not know. The values 5 and 7 differ
// from the defaults 107 and 40, so a check can tell whether the file was read.
const char* const kIniText = "[Window]\r\nTop=5\r\n; kept as it is\r\n[General]\r\nDisplayLineNum=7\r\n";

void IniScene(Scene& s) {
    s.Put("mirotaba.ini", kIniText);
}

// ---- Commands

void Run(void (TForm1::*handler)(), Scene& s) {
    s.form.Run(handler);
}

// Wraps a handler of the form so that the table can hold it beside the cases that need a longer
// command.
std::function<void(Scene&)> Command(void (TForm1::*handler)()) {
    return [handler](Scene& s) { Run(handler, s); };
}

// ---- Checks

void NoOutputs(Scene& s) {
    // The outputs of both the conversion scene and the merge scene are listed, so one check serves
    // either.
    for (const char* name : {"SJIS-D.txt", "D-SJIS.csv", "EQ-D-SJIS.csv", "SJIS-P.txt", "P-SJIS.csv"}) {
        EXPECT_FALSE(Exists(s.File(name))) << name;
    }
}

// An error ends the command before it names the file or moves the current folder.
void CommandCutShort(Scene& s) {
    // A conversion that goes through puts the data file's name after "Mirotaba" in the caption.
    // The bare name shows that the command ended before that step.
    EXPECT_EQ(s.form.Window.Caption(), "Mirotaba");
    EXPECT_EQ(s.form.Config.CurrentDir, "");
}

void CopyLeftAlone(Scene& s) {
    EXPECT_EQ(s.form.Memo1().Text(), "X9\r\n");
    EXPECT_EQ(s.form.Headers.HeaderRowCount, 3);
    EXPECT_EQ(s.form.Window.Caption(), "Mirotaba");
    EXPECT_EQ(s.form.Config.CurrentDir, s.dir.Path());  // set before the file is opened
}

void LayoutNotOpened(Scene& s) {
    EXPECT_EQ(s.form.Memo1().Text(), "X9\r\n");
    EXPECT_EQ(s.form.LayoutFileName, "");
    CommandCutShort(s);
}

void LayoutNotSaved(Scene& s) {
    // Saving goes through a temporary file that replaces the old one at the end, so a failure at
    // any of the four steps tried, from creating it to the rename, must leave OLD in place.
    EXPECT_EQ(ReadFile(s.File("S.cfg")), "OLD\r\n");
    EXPECT_TRUE(s.form.Memo1().Modified());
    EXPECT_EQ(s.form.Config.CurrentDir, "");
}

void IniUnchanged(Scene& s) {
    EXPECT_EQ(ReadFile(s.Ini()), kIniText);
}

// A failure while the run opens its files or counts the records is told as a message. One in the
// main pass, in the merge or in writing comes as an error box with the full path.
std::vector<FaultCase> Cases() {
    // The process id is read when the table is built. That works because the cases run in the same
    // process that builds it.
    const std::string iniTemp = TempOf("mirotaba.ini");
    return {
        // The conversion run.
        {"conversion_open_data",
         ConversionScene,
         {Op::Open, "/D.txt"},
         Command(&TForm1::Open1Click),
         Sjis("D.txt を開けません ({dir}: File access denied)"),
         "",
         NoOutputs},
        {"conversion_read_data",
         ConversionScene,
         {Op::Read, "/D.txt", 1, EIO},
         Command(&TForm1::Open1Click),
         Sjis("D.txt を開けません ({dir}: Input/output error)"),
         "",
         NoOutputs},
        // The first read looks at what the file is, the next two count its records.
        {"conversion_read_data_in_main_pass",
         ConversionScene,
         {Op::Read, "/D.txt", 4, EIO},
         Command(&TForm1::Open1Click),
         "",
         "Read error on \"{dir}D.txt\". Input/output error.",
         CommandCutShort},
        {"conversion_create_text_file",
         ConversionScene,
         {Op::Create, "/SJIS-D.txt"},
         Command(&TForm1::Open1Click),
         Sjis("SJIS-D.txt を開けません ({dir}: File access denied)"),
         "",
         NoOutputs},
        {"conversion_create_csv_file",
         ConversionScene,
         {Op::Create, "/D-SJIS.csv"},
         Command(&TForm1::Open1Click),
         Sjis("D-SJIS.csv を開けません ({dir}: File access denied)"),
         "",
         NoOutputs},
        {"conversion_create_eq_file",
         ConversionScene,
         {Op::Create, "/EQ-D-SJIS.csv"},
         Command(&TForm1::Open1Click),
         Sjis("EQ-D-SJIS.csv を開けません ({dir}: File access denied)"),
         "",
         NoOutputs},
        {"conversion_disk_full_on_csv",
         ConversionScene,
         {Op::Write, "/D-SJIS.csv", 1, ENOSPC},
         Command(&TForm1::Open1Click),
         "",
         "Write error on \"{dir}D-SJIS.csv\". Disk full.",
         CommandCutShort},
        // Memory that runs out once the temporaries are there: they go, the earlier outputs stay.
        {"conversion_out_of_memory_keeps_earlier_outputs",
         [](Scene& s) {
             ConversionScene(s);
             // Put after the scene, so the outputs of an earlier run are there when the command
             // starts. The check wants all three back as old, also the two that did not meet the
             // failure.
             for (const char* name : {"SJIS-D.txt", "D-SJIS.csv", "EQ-D-SJIS.csv"}) s.Put(name, "old");
         },
         {Op::Write, "/D-SJIS.csv", 1, kOutOfMemory},
         Command(&TForm1::Open1Click),
         "",
         "Cannot allocate memory.",
         [](Scene& s) {
             for (const char* name : {"SJIS-D.txt", "D-SJIS.csv", "EQ-D-SJIS.csv"}) {
                 EXPECT_EQ(ReadFile(s.File(name)), "old") << name;
             }
         }},
        {"conversion_disk_full_keeps_earlier_outputs",
         [](Scene& s) {
             ConversionScene(s);
             // The fault strikes the EQ file while the other two outputs can be written. Those two
             // must still not replace their earlier versions: the three files change together or
             // stay as they were.
             for (const char* name : {"SJIS-D.txt", "D-SJIS.csv", "EQ-D-SJIS.csv"}) s.Put(name, "old");
         },
         {Op::Write, "/EQ-D-SJIS.csv", 1, ENOSPC},
         Command(&TForm1::Open1Click),
         "",
         "Write error on \"{dir}EQ-D-SJIS.csv\". Disk full.",
         [](Scene& s) {
             for (const char* name : {"SJIS-D.txt", "D-SJIS.csv", "EQ-D-SJIS.csv"}) {
                 EXPECT_EQ(ReadFile(s.File(name)), "old") << name;
             }
         }},
        {"conversion_flush_text_file",
         ConversionScene,
         {Op::Flush, "/SJIS-D.txt", 1, EIO},
         Command(&TForm1::Open1Click),
         "",
         "Write error on \"{dir}SJIS-D.txt\". Input/output error.",
         CommandCutShort},
        {"conversion_create_subfolder",
         [](Scene& s) {
             ConversionScene(s);
             // Text and CSV outputs go to two separate subfolders, t and c. The second cannot be
             // created, and by then no output file may have been put into the first.
             s.form.Config.SameDirectory = false;
             s.form.Config.KanjiTextPath = "t";
             s.form.Config.CSVPath = "c";
             s.form.Config.NeedEqFile = false;
         },
         {Op::CreateDir, "/c"},
         Command(&TForm1::Open1Click),
         Sjis("結果を保存するサブディレクトリが作成できません ({dir}c: File access denied)"),
         "",
         [](Scene& s) {
             EXPECT_FALSE(Exists(s.File("c")));
             EXPECT_EQ(FilesBelow(s.File("t")), std::vector<std::string>{});
         }},

        // The packed-decimal merge.
        {"merge_open_data_file",
         MergeScene,
         {Op::Open, "/P.txt"},
         Command(&TForm1::Open1Click),
         "",
         "Cannot open file \"{dir}P.txt\". File access denied.",
         [](Scene& s) {
             // The merge is at its start here, so there is neither a merged file nor any output
             // made from one.
             EXPECT_FALSE(Exists(s.File("P.tmp")));
             NoOutputs(s);
         }},
        {"merge_read_data_file",
         MergeScene,
         {Op::Read, "/P.txt", 1, EIO},
         Command(&TForm1::Open1Click),
         "",
         "Read error on \"{dir}P.txt\". Input/output error.",
         NoOutputs},
        {"merge_open_binary_transfer",
         MergeScene,
         {Op::Open, "/P.bin"},
         Command(&TForm1::Open1Click),
         "",
         "Cannot open file \"{dir}P.bin\". File access denied.",
         [](Scene& s) {
             EXPECT_FALSE(Exists(s.File("P.tmp")));
             NoOutputs(s);
             CommandCutShort(s);
         }},
        {"merge_create_merged_file",
         MergeScene,
         {Op::Create, "/P.tmp"},
         Command(&TForm1::Open1Click),
         "",
         "Cannot create file \"{dir}P.tmp\". File access denied.",
         [](Scene& s) {
             EXPECT_FALSE(Exists(s.File("P.tmp")));
             NoOutputs(s);
         }},
        {"merge_read_binary_transfer",
         MergeScene,
         {Op::Read, "/P.bin", 1, EIO},
         Command(&TForm1::Open1Click),
         "",
         "Read error on \"{dir}P.bin\". Input/output error.",
         NoOutputs},
        {"merged_file_conversion_disk_full_keeps_earlier_files",
         [](Scene& s) {
             MergeScene(s);
             // The merge itself succeeds and the failure comes later, in the conversion of the
             // merged data. P.tmp must still read old, so the merged file too is put in place only
             // when the whole run is through.
             s.Put("P.tmp", "old");
             s.Put("SJIS-P.txt", "old");
         },
         {Op::Write, "/P-SJIS.csv", 1, ENOSPC},
         Command(&TForm1::Open1Click),
         "",
         "Write error on \"{dir}P-SJIS.csv\". Disk full.",
         [](Scene& s) {
             EXPECT_EQ(ReadFile(s.File("P.tmp")), "old");
             EXPECT_EQ(ReadFile(s.File("SJIS-P.txt")), "old");
             EXPECT_FALSE(Exists(s.File("P-SJIS.csv")));
         }},
        {"merge_disk_full",
         MergeScene,
         {Op::Write, "/P.tmp", 1, ENOSPC},
         Command(&TForm1::Open1Click),
         "",
         "Write error on \"{dir}P.tmp\". Disk full.",
         NoOutputs},

        // The COPY-clause load, from the menu and from a file drop.
        {"copy_clause_open",
         CopyScene,
         {Op::Open, "/R.cpy"},
         Command(&TForm1::LoadCopy1Click),
         "",
         "Cannot open file \"{dir}R.cpy\". File access denied.",
         [](Scene& s) {
             CopyLeftAlone(s);
             EXPECT_EQ(s.form.Memo2().Text(), "LISTING\r\n");
         }},
        {"copy_clause_read",
         CopyScene,
         {Op::Read, "/R.cpy", 1, EIO},
         Command(&TForm1::LoadCopy1Click),
         "",
         "Read error on \"{dir}R.cpy\". Input/output error.",
         [](Scene& s) {
             CopyLeftAlone(s);
             EXPECT_EQ(s.form.Memo2().Text(), "LISTING\r\n");
         }},
        // The file is read in one pass: the read that would find its end fails.
        {"copy_clause_read_to_its_end",
         CopyScene,
         {Op::Read, "/R.cpy", 2, EIO},
         Command(&TForm1::LoadCopy1Click),
         "",
         "Read error on \"{dir}R.cpy\". Input/output error.",
         CopyLeftAlone},
        {"file_drop_copy_clause_open",
         [](Scene& s) {
             // D.dat is the file dropped and D.txt beside it is its COPY clause: X(2) and N(1)
             // match the 2 + 2 bytes of the record. With the clause unreadable, the drop must not
             // convert the data.
             s.Put("D.dat", "AB\x30\x21\r\n");
             s.Put("D.txt", "01 R.\r\n05 A PIC X(2).\r\n05 B PIC N(1).\r\n");
         },
         {Op::Open, "/D.txt"},
         [](Scene& s) { s.form.Run(&TForm1::WMDropFiles, std::vector<std::string>{s.File("D.dat")}); },
         "",
         "Cannot open file \"{dir}D.txt\". File access denied.",
         [](Scene& s) {
             EXPECT_FALSE(Exists(s.File("SJIS-D.txt")));
             EXPECT_EQ(s.form.Window.Caption(), "Mirotaba");
         }},

        // Opening and saving a layout file.
        {"layout_open",
         LayoutOpenScene,
         {Op::Open, "/L.cfg"},
         Command(&TForm1::Open2Click),
         "",
         "Cannot open file \"{dir}L.cfg\". File access denied.",
         LayoutNotOpened},
        {"layout_read",
         LayoutOpenScene,
         {Op::Read, "/L.cfg", 1, EIO},
         Command(&TForm1::Open2Click),
         "",
         "Read error on \"{dir}L.cfg\". Input/output error.",
         LayoutNotOpened},
        {"layout_save_create",
         LayoutSaveScene,
         {Op::Create, TempOf("S.cfg")},
         Command(&TForm1::Save1Click),
         "",
         "Cannot create file \"{dir}" + TempOf("S.cfg") + "\". File access denied.",
         LayoutNotSaved},
        {"layout_save_disk_full",
         LayoutSaveScene,
         {Op::Write, TempOf("S.cfg"), 1, ENOSPC},
         Command(&TForm1::Save1Click),
         "",
         "Write error on \"{dir}" + TempOf("S.cfg") + "\". Disk full.",
         LayoutNotSaved},
        {"layout_save_flush",
         LayoutSaveScene,
         {Op::Flush, TempOf("S.cfg"), 1, EIO},
         Command(&TForm1::Save1Click),
         "",
         "Write error on \"{dir}" + TempOf("S.cfg") + "\". Input/output error.",
         LayoutNotSaved},
        {"layout_save_replace",
         LayoutSaveScene,
         {Op::Rename, "/S.cfg"},
         Command(&TForm1::Save1Click),
         "",
         "Cannot replace file \"{dir}S.cfg\". File access denied.",
         LayoutNotSaved},

        // The settings file: closing, the dialog's OK, the editor.
        {"settings_close_replace",
         IniScene,
         {Op::Rename, "/mirotaba.ini"},
         Command(&TForm1::FormClose),
         "",
         Sjis("設定ファイル {dir}mirotaba.ini に書き込めません."),
         IniUnchanged},
        {"settings_close_create",
         IniScene,
         {Op::Create, iniTemp},
         Command(&TForm1::FormClose),
         "",
         Sjis("設定ファイル {dir}mirotaba.ini に書き込めません."),
         IniUnchanged},
        {"settings_close_flush",
         IniScene,
         {Op::Flush, iniTemp, 1, EIO},
         Command(&TForm1::FormClose),
         "",
         Sjis("設定ファイル {dir}mirotaba.ini に書き込めません."),
         IniUnchanged},
        {"settings_close_disk_full",
         IniScene,
         {Op::Write, iniTemp, 1, ENOSPC},
         Command(&TForm1::FormClose),
         "",
         Sjis("設定ファイル {dir}mirotaba.ini に書き込めません."),
         IniUnchanged},
        // A settings file that cannot be read is named with its cause at the start; the closing
        // leaves it alone without a second box.
        {"settings_file_unreadable",
         IniScene,
         {Op::Open, "/mirotaba.ini"},
         [](Scene& s) {
             // The window started before the settings file was written, so FormCreate is run again
             // to meet the fault. Both handlers run while the fault is set, and ReportAndKeep
             // allows one error box for the two together.
             Run(&TForm1::FormCreate, s);
             Run(&TForm1::FormClose, s);
         },
         "",
         "Cannot open file \"{dir}mirotaba.ini\". File access denied.",
         [](Scene& s) {
             IniUnchanged(s);
             EXPECT_EQ(s.form.Bounds.Top, 107);  // read as missing: the defaults
         }},
        {"settings_file_read_error",
         IniScene,
         {Op::Read, "/mirotaba.ini", 1, EIO},
         [](Scene& s) {
             Run(&TForm1::FormCreate, s);
             Run(&TForm1::FormClose, s);
         },
         "",
         "Read error on \"{dir}mirotaba.ini\". Input/output error.",
         [](Scene& s) {
             IniUnchanged(s);
             // 40 is the default; the file says 7. After a failed read the value in the file must
             // not be taken over in part.
             EXPECT_EQ(s.form.Config.DisplayLineNum, 40);
         }},
        {"settings_dialog_third_key",
         [](Scene& s) {
             // Show fills the dialog from the file, so the changes have to come after it. OK then
             // writes the settings key by key, replacing the file for each, and the third
             // replacement is the one made to fail.
             IniScene(s);
             s.dialog.Show(s.Ini());
             s.dialog.EditDisplayLineNum.Text = "12";
             s.dialog.cbSameLengthOnly.Checked = false;
             s.dialog.cbShowKanjiStr.Checked = true;
         },
         {Op::Rename, "/mirotaba.ini", 3},
         [](Scene& s) {
             try {
                 // The dialog's handler is not one of the form's, so it is called directly. Its
                 // exception is caught here and put into the form's error box, where the common
                 // check looks for it.
                 s.dialog.ButtonOKClick(s.Ini());
             } catch (const std::exception& e) {
                 s.form.ShowErrorBox(e.what());
             }
         },
         "",
         Sjis("設定ファイル {dir}mirotaba.ini に書き込めません."),
         [](Scene& s) {
             // The two keys before the failing one stay written; nothing after it.
             EXPECT_EQ(ReadFile(s.Ini()),
                       "[Window]\r\nTop=5\r\n; kept as it "
                       "is\r\n[General]\r\nDisplayLineNum=12\r\nSameLengthOnly=0\r\n");
             EXPECT_TRUE(s.dialog.Visible());
             // The loaded value is still the default 40, neither the 7 that was in the file nor
             // the 12 that was just written.
             EXPECT_EQ(s.form.Config.DisplayLineNum, 40);  // not reloaded
         }},
        {"settings_editor_save",
         [](Scene& s) {
             IniScene(s);
             // Opens the settings file in the second memo for editing. The typed text then makes
             // that memo modified, which is the state a failed save has to keep.
             Run(&TForm1::Open3Click, s);
             s.form.Memo2().SetTextFromUser("[General]\r\nDisplayLineNum=9\r\n");
         },
         {Op::Rename, "/mirotaba.ini"},
         Command(&TForm1::Save2Click),
         "",
         "Cannot replace file \"{dir}mirotaba.ini\". File access denied.",
         [](Scene& s) {
             IniUnchanged(s);
             // The editor stays open with the text still marked as changed, so the user can try to
             // save again.
             EXPECT_FALSE(s.form.Memo2().ReadOnly());
             EXPECT_TRUE(s.form.Memo2().Modified());
         }},
        {"startup_text_read",
         [](Scene& s) { s.Put("mirotaba.txt", "hello\r\n"); },
         {Op::Read, "/mirotaba.txt", 1, EIO},
         Command(&TForm1::FormCreate),
         "",
         "Read error on \"{dir}mirotaba.txt\". Input/output error.",
         [](Scene& s) { EXPECT_EQ(s.form.Window.Caption(), "Mirotaba"); }},

        // The code tables.
        {"sjis_table_create",
         [](Scene& s) { s.form.Memo2().SetText("LISTING\r\n"); },
         {Op::Create, "/s-jis.txt"},
         Command(&TForm1::SJIS1Click),
         "",
         "Cannot create file \"{dir}s-jis.txt\". File access denied.",
         [](Scene& s) { EXPECT_EQ(s.form.Memo2().Text(), "LISTING\r\n"); }},
        {"sjis_table_disk_full",
         nullptr,
         {Op::Write, "/s-jis.txt", 1, ENOSPC},
         Command(&TForm1::SJIS1Click),
         "",
         "Write error on \"{dir}s-jis.txt\". Disk full.",
         nullptr},
        {"jis_table_flush",
         nullptr,
         {Op::Flush, "/jis.txt", 1, EIO},
         Command(&TForm1::JISJ1Click),
         "",
         "Write error on \"{dir}jis.txt\". Input/output error.",
         nullptr},
    };
}

class FailureInjection : public ::testing::TestWithParam<FaultCase> {};

void ReportAndKeep(const FaultCase& c, int threads);

TEST_P(FailureInjection, ReportsAndKeepsWhatWasThere) {
    const FaultCase& c = GetParam();
    // A conversion on one thread, and with the outputs written on a second one.
    const std::string name = c.name;
    // The lengths 11 and 6 are those of the two prefixes. A new case that runs a conversion must
    // start with one of them to be tried on one thread as well; the others run once, with two.
    const bool run = name.compare(0, 11, "conversion_") == 0 || name.compare(0, 6, "merge_") == 0;
    for (const int threads : run ? std::vector<int>{1, 2} : std::vector<int>{2}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        // A function of its own, so that a failed ASSERT in it ends that round alone and the next
        // thread count still runs. Each round builds a fresh Scene.
        ReportAndKeep(c, threads);
    }
}

void ReportAndKeep(const FaultCase& c, int threads) {
    Scene s;
    s.Start();
    s.form.Config.Threads = threads;
    // prepare comes after the start, so files it writes have not been read by the window yet. What
    // it shows on the way is cleared below, leaving the messages of the command alone.
    if (c.prepare) c.prepare(s);
    s.ops.messages.clear();
    s.ops.errors.clear();
    // Counted before the fault is set, as the process may hold files of its own. A negative count
    // means that the system gives none, and the comparison is then skipped.
    const int openFiles = OpenFileCount();
    {
        // The fault lasts for this block. It must be gone before the checks, which read the same
        // files again.
        InjectedFault fault(c.fault);
        c.command(s);
        // Guards against a row whose file name or call number no longer fits the code: without a
        // strike, the command would simply have succeeded.
        EXPECT_GE(fault.Struck(), 1) << "the fault never struck";
    }

    // Whole lists are compared, so a second message fails the case just as a missing one does.
    EXPECT_EQ(s.ops.messages, c.message.empty()
                                  ? std::vector<std::string>{}
                                  : std::vector<std::string>{ExpandDir(c.message, s.dir.Path())});
    if (c.errorStart.empty()) {
        EXPECT_TRUE(s.ops.errors.empty()) << s.ops.errors.front().first;
    } else {
        // ASSERT rather than EXPECT, because front on an empty list is undefined.
        ASSERT_EQ(s.ops.errors.size(), 1u);
        EXPECT_EQ(s.ops.errors.front().first, ExpandDir(c.errorStart, s.dir.Path()));
        EXPECT_EQ(s.ops.errors.front().second, "mirotaba");
    }
    if (openFiles >= 0) {
        EXPECT_EQ(OpenFileCount(), openFiles) << "a file stayed open";
    }
    for (const std::string& file : FilesBelow(s.dir.Path())) {
        // The search is for .tmp- with its dash, the mark of the names TempOf builds. The merge's
        // P.tmp does not match and may stay where a case put it.
        EXPECT_EQ(file.find(".tmp-"), std::string::npos) << file << " left behind";
    }
    if (c.check) c.check(s);
}

INSTANTIATE_TEST_SUITE_P(Table, FailureInjection, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The command-line tool reports a failing operation under the data file's name and exits with 1;
// the other data files are still converted.
TEST(FailureInjectionCli, ReportsUnderTheFileAndGoesOn) {
    struct Case {
        const char* name;
        Fault fault;
        std::string err;  // {dir} is the folder
    };
    // One failure strikes while an output is written, the other at the first read. The first text
    // carries the full path of the output, the second just the file's name and its folder.
    for (const Case& c : {Case{"disk_full",
                               {Op::Write, "/A-SJIS.csv", 1, ENOSPC},
                               "{dir}A.txt: Write error on \"{dir}A-SJIS.csv\". Disk full.\n"},
                          Case{"unreadable",
                               {Op::Read, "/A.txt", 1, EIO},
                               "{dir}A.txt: A.txt を開けません ({dir}: Input/output error)\n"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("layout.cfg"), "X2\r\n");
        WriteFile(dir.File("A.txt"), "AB\r\n");
        WriteFile(dir.File("B.txt"), "CD\r\n");
        // An empty settings file keeps the run on the defaults, whatever settings the machine has.
        WriteFile(dir.File("settings.ini"), "");
        CliOutcome o;
        {
            // The tool is called inside this process, since a fault set here could not reach a
            // program started on its own.
            InjectedFault fault(c.fault);
            o = RunCli({"--settings", dir.File("settings.ini"), "convert", "--layout", dir.File("layout.cfg"),
                        dir.File("A.txt"), dir.File("B.txt")});
        }
        // One failed file is enough for the failing status, even though the other was converted.
        EXPECT_EQ(o.status, cli::kExitFailed);
        EXPECT_EQ(o.err, ExpandDir(c.err, dir.Path()));
        EXPECT_EQ(ReadFile(dir.File("B-SJIS.csv")), "CD\r\n");
    }
}

}  // namespace
}  // namespace mirotaba::test
