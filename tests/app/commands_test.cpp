// The menu commands and the file drop: file dialogs, the conversions, COPY clauses, layout
// files, the Exit question, help, version and the code tables.

#include <functional>
#include <optional>

#include "app_fixture.h"
#include "common/textfile.h"

namespace mirotaba::test {
namespace {

// The seconds of a summary in the status text replaced by "S.S", as UTF-8.
std::string WithoutSeconds(const std::string& status) {
    std::string text = Cp932ToUtf8(status);
    const std::string unit = " 秒で変換しました: ";
    const size_t end = text.find(unit);
    if (end == std::string::npos) return text;
    size_t start = text.rfind(' ', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    const std::string seconds = text.substr(start, end - start);
    const size_t point = seconds.find('.');
    const bool number = point != std::string::npos && point > 0 && point + 2 == seconds.size() &&
                        seconds.find_first_not_of("0123456789.") == std::string::npos;
    return number ? text.replace(start, end - start, "S.S") : text;
}

// ---- File dialogs ------------------------------------------------------------------------

TEST(CopyPatternExt, TakesTheExtensionBehindTheFirstPeriodUnlessItLeads) {
    struct Case {
        const char* copyExt;
        const char* pattern;
    } cases[] = {
        {"abc.cpy", ".cpy"},
        {".cpy", ".cpy"},
        {"cpy", "cpy"},
        {"", ""},
        {"a.b.c", ".b.c"},
        {"x.123456789012345678901234", ".1234567890123456789"},  // 20 bytes from the period
    };
    for (const Case& c : cases) EXPECT_EQ(CopyPatternExt(c.copyExt), c.pattern) << c.copyExt;
}

struct DialogCase {
    const char* name;
    void (TForm1::*command)();
    const char* ext;  // DataExt, CopyExt or ConfigExt, as the command reads it
    DialogKind kind;
    const char* filter;
    const char* defaultExt;
};

class DialogTest : public AppTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogTest, FilterFolderAndCancelLeaveCaptionAndFolderAlone) {
    const DialogCase& c = GetParam();
    Start();
    form.Config.DataExt = form.Config.CopyExt = form.Config.ConfigExt = c.ext;
    form.Config.CurrentDir = "/work/current/";
    Memo1().Add("X3");
    Memo2().SetText("listing\r\n");
    form.Window.SetCaption("Mirotaba  - before.txt");
    ops.QueueCancelledDialog();

    form.Run(c.command);

    ASSERT_EQ(ops.dialogs.size(), 1u);
    const FileDialogRequest& r = ops.dialogs[0];
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.filter, c.filter);
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.defaultExt, c.defaultExt);
    // The save dialog starts in the layout file's folder until a save has completed.
    EXPECT_EQ(r.initialDir, c.kind == DialogKind::Open ? "/work/current/" : "");
    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - before.txt");
    EXPECT_EQ(form.Config.CurrentDir, "/work/current/");
    EXPECT_TRUE(ops.errors.empty());
    EXPECT_TRUE(Memo1().Modified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogTest,
    ::testing::Values(DialogCase{"DataFile", &TForm1::Open1Click, ".dat", DialogKind::Open,
                                 "NEC File|*.dat|All File|*.*", ""},
                      DialogCase{"DataExtEmpty", &TForm1::Open1Click, "", DialogKind::Open,
                                 "NEC File|*|All File|*.*", ""},
                      DialogCase{"DataFileForCopyClause", &TForm1::OpenWithCopyFileClick, "txt",
                                 DialogKind::Open, "NEC File|*txt|All File|*.*", ""},
                      DialogCase{"CopyClause", &TForm1::LoadCopy1Click, "abc.cpy", DialogKind::Open,
                                 "CopyLib File|*.cpy|All File|*.*", ""},
                      DialogCase{"LayoutOpen", &TForm1::Open2Click, ".lay", DialogKind::Open,
                                 "Config File|*.lay|All File|*.*", ""},
                      DialogCase{"LayoutSave", &TForm1::Save1Click, ".lay", DialogKind::Save,
                                 "Config File|*.lay|All File|*.*", ".cfg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, CancelledDataFileDialogLeavesTheListingPaneEmptyAndUnmodified) {
    for (auto command : {&TForm1::Open1Click, &TForm1::OpenWithCopyFileClick}) {
        Start();
        Memo2().SetText("old listing\r\n");
        ops.QueueCancelledDialog();
        form.Run(command);
        EXPECT_EQ(Memo2().Count(), 0);
        EXPECT_FALSE(Memo2().Modified());
        EXPECT_TRUE(ops.messages.empty());
    }
}

TEST_F(AppTest, OpenDialogOffersTheLastFilterAndNameAgainAcrossCommands) {
    Start();
    const std::string layout = Put("layouts/a.cfg", "X3\r\n");
    ops.QueueFile(layout, 2);
    form.Run(&TForm1::Open2Click);
    ops.QueueCancelledDialog();
    form.Run(&TForm1::LoadCopy1Click);

    ASSERT_EQ(ops.dialogs.size(), 2u);
    EXPECT_EQ(ops.dialogs[1].filterIndex, 2);
    EXPECT_EQ(ops.dialogs[1].fileName, "a.cfg");
    EXPECT_EQ(ops.dialogs[1].initialDir, dir.File("layouts/"));
}

// ---- Converting a data file with the layout pane -----------------------------------------

TEST_F(AppTest, DataFileIsConvertedNamedInTheCaptionAndItsFolderBecomesCurrent) {
    Start();
    const std::string data = Put("data/order.txt", Fixture("app/order_data.txt"));
    Type(Memo1(), "X3\r\nN2\r\nS3.2\r\n");
    ops.keepStatusHistory = true;
    ops.QueueFile(data);

    form.Run(&TForm1::Open1Click);

    EXPECT_EQ(ReadFile(dir.File("data/SJIS-order.txt")), Fixture("app/SJIS-order.txt"));
    EXPECT_TRUE(Exists(dir.File("data/order-SJIS.csv")));
    EXPECT_TRUE(Exists(dir.File("data/EQ-order-SJIS.csv")));
    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - order.txt");
    EXPECT_EQ(form.Config.CurrentDir, dir.File("data/"));
    EXPECT_EQ(Memo2().Count(), 2);
    EXPECT_FALSE(Memo2().Modified());
    ASSERT_GE(ops.statusHistory.size(), 2u);
    EXPECT_EQ(ops.statusHistory[0], Sjis("合計フィールド数： 12"));
    EXPECT_EQ(ops.statusHistory[1], "");  // the editor's end clears the total
    EXPECT_EQ(ops.statusHistory[ops.statusHistory.size() - 2], Sjis("変換しています 2/2"));
    EXPECT_EQ(WithoutSeconds(form.Window.Status()),
              "2 レコードを S.S 秒で変換しました: SJIS-order.txt、order-SJIS.csv、EQ-order-SJIS.csv");
    EXPECT_TRUE(ops.messages.empty());
    EXPECT_TRUE(ops.errors.empty());
}

// Outputs named like the data file in its own folder would replace the layout file that filled
// the layout pane, or the COPY clause of a dropped data file: the conversion is refused and the
// file stays.
TEST_F(AppTest, ConversionThatWouldReplaceTheLayoutOrCopyClauseIsRefused) {
    Start();
    form.Config.SameDirectory = false;
    form.Config.DifferentNameByFileType = false;
    form.Config.KanjiTextPath = form.Config.CSVPath = form.Config.CSVWithEqualPath = ".";
    const std::string data = Put("A.dat", "AB\r\n");
    const std::string layout = Put("A.txt", "X2\r\n");
    ops.QueueFile(layout);
    form.Run(&TForm1::Open2Click);
    ops.QueueFile(data);
    form.Run(&TForm1::Open1Click);
    EXPECT_EQ(ops.messages, SjisAll({"A.txt は入力ファイル A.txt を置き換えるため作成できません"}));
    EXPECT_EQ(ReadFile(layout), "X2\r\n");

    // The same file as the dropped data file's COPY clause.
    const std::string copy = Put("A.txt", "01 R.\r\n05 F PIC X(2).\r\n");
    ops.messages.clear();
    form.Run(&TForm1::WMDropFiles, std::vector<std::string>{data});
    EXPECT_EQ(ops.messages, SjisAll({"A.txt は入力ファイル A.txt を置き換えるため作成できません"}));
    EXPECT_EQ(ReadFile(copy), "01 R.\r\n05 F PIC X(2).\r\n");
    EXPECT_FALSE(Exists(dir.File("A.csv")));
    EXPECT_TRUE(ops.errors.empty());
}

// A file that a COPY statement of the COPY clause read is an input as well: the conversion that
// would replace it is refused, also for the next data file converted with the layout pane.
TEST_F(AppTest, ConversionThatWouldReplaceANestedCopyFileIsRefused) {
    Start();
    form.Config.ResolveNestedCopy = true;
    const std::string data = Put("D.dat", "AB\r\n");
    Put("D.txt", "01 R.\r\n    COPY SJIS-D.\r\n");
    const std::string nested = Put("SJIS-D.txt", "05 F PIC X(2).\r\n");
    form.Run(&TForm1::WMDropFiles, std::vector<std::string>{data});
    const std::vector<std::string> refused = SjisAll({"SJIS-D.txt は入力ファイル SJIS-D.txt を置き換えるため作成できません"});
    EXPECT_EQ(ops.messages, refused);
    ops.QueueFile(data);
    form.Run(&TForm1::Open1Click);
    EXPECT_EQ(ops.messages, SjisAll({"SJIS-D.txt は入力ファイル SJIS-D.txt を置き換えるため作成できません",
                                     "SJIS-D.txt は入力ファイル SJIS-D.txt を置き換えるため作成できません"}));
    EXPECT_EQ(ReadFile(nested), "05 F PIC X(2).\r\n");
    EXPECT_FALSE(Exists(dir.File("D-SJIS.csv")));
    EXPECT_TRUE(ops.errors.empty());
}

TEST_F(AppTest, DataFileCommandsAndTheDropRefuseWithoutTheConverter) {
    Start();
    Memo2().SetText("start-up text\r\n");
    Type(Memo1(), "X3\r\nN2\r\n");
    ConverterOff off;

    form.Run(&TForm1::Open1Click);
    form.Run(&TForm1::OpenWithCopyFileClick);
    form.Run(&TForm1::WMDropFiles, std::vector<std::string>{dir.File("order.dat")});

    EXPECT_EQ(ops.messages, SjisAll({"nkf32.dllをロードできません", "nkf32.dllをロードできません",
                                     "nkf32.dllをロードできません"}));
    EXPECT_EQ(form.Window.Status(), Sjis("合計フィールド数： 7"));  // the total stays
    EXPECT_EQ(Lines(Memo2()), std::vector<std::string>{"start-up text"});
    EXPECT_TRUE(ops.dialogs.empty());
}

TEST_F(AppTest, ConversionMessageStillNamesTheDataFile) {
    Start();
    const std::string data = Put("data/empty.dat", "");
    Type(Memo1(), "X3\r\n");
    ops.QueueFile(data);

    form.Run(&TForm1::Open1Click);

    EXPECT_EQ(ops.messages, std::vector<std::string>{"empty.dat" + Sjis(" は空です")});
    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - empty.dat");
    EXPECT_EQ(form.Config.CurrentDir, dir.File("data/"));
}

TEST_F(AppTest, LayoutWithRecordLengthGoesThroughTheMergeAndItsErrorEndsTheCommand) {
    Start();
    const std::string data = Put("data/order.dat", Fixture("app/order_data.txt"));
    Type(Memo1(), "X3\r\nN2\r\nS3.2\r\nL12\r\n");
    ops.QueueFile(data);
    form.Window.SetCaption("Mirotaba");

    form.Run(&TForm1::Open1Click);  // the binary transfer order.bin is missing

    ASSERT_EQ(ops.errors.size(), 1u);
    EXPECT_NE(ops.errors[0].first.find("order.bin"), std::string::npos);
    EXPECT_EQ(ops.errors[0].second, "mirotaba");
    EXPECT_EQ(form.Window.Caption(), "Mirotaba");  // the remaining steps are skipped
    EXPECT_FALSE(Exists(dir.File("data/SJIS-order.txt")));
}

// Records of another length than the layout's total: the window asks before converting, and
// only a Yes converts (the fake screen's Confirm answers from the queue; empty: No).
TEST_F(AppTest, RecordsOfAnotherLengthThanTheLayoutAreConvertedOnlyAfterAYes) {
    Start();
    const std::string record = std::string(5, 'A') + Hex("3021 3022 3023") + "123" + std::string(110, ' ');
    const std::string data = Put("data/long.dat", record + "\r\n" + record + "\r\n");
    Type(Memo1(), "X5\r\nN2\r\nS2\r\n");
    const std::string question = Sjis("レコードの長さ (124 バイト) とレイアウトの合計 (11 バイト) が違います。変換しますか?");

    ops.QueueFile(data);
    form.Run(&TForm1::Open1Click);
    EXPECT_EQ(ops.questions, std::vector<std::string>{question});
    EXPECT_FALSE(Exists(dir.File("data/long-SJIS.csv")));
    EXPECT_NE(form.Window.Status(), "2/2");

    ops.QueueFile(data);
    ops.answers.push_back(Answer::Yes);
    form.Run(&TForm1::Open1Click);
    EXPECT_EQ(ops.questions, (std::vector<std::string>{question, question}));
    EXPECT_TRUE(Exists(dir.File("data/long-SJIS.csv")));
    // The run ends on its summary: two records converted.
    EXPECT_EQ(form.Window.Status().rfind(Sjis("2 レコードを "), 0), 0u) << form.Window.Status();
    EXPECT_TRUE(ops.messages.empty());
}

// The status bar names the input mode and the output encoding whenever they are not the
// defaults, from the settings file read at the start and again after the settings dialog.
TEST_F(AppTest, StatusBarNamesTheInputAndOutputEncodingsAwayFromTheDefaults) {
    WriteFile(Ini(), "[Encoding]\r\nInputCodePage=ebcdic-930\r\nVariableRecords=1\r\n");
    Start();
    EXPECT_EQ(Cp932ToUtf8(ops.encodingShown), "入力: EBCDIC 930 (RDW)");
    WriteFile(Ini(), "[Encoding]\r\nInputCodePage=text\r\nOutputEncoding=UTF-8\r\nUtf8Bom=yes\r\n");
    form.Run(&TForm1::ReloadSettings);
    EXPECT_EQ(Cp932ToUtf8(ops.encodingShown), "出力: UTF-8 (BOM)");
    WriteFile(Ini(), "[Encoding]\r\nOutputEncoding=shift_jis\r\n");
    form.Run(&TForm1::ReloadSettings);
    EXPECT_EQ(ops.encodingShown, "");
}

TEST(EncodingSummary, NamesWhatIsNotTheDefault) {
    const struct {
        const char* input;
        bool rdw;
        const char* output;
        bool bom;
        const char* summary;
    } cases[] = {
        {"", false, "", false, ""},
        {"text", true, "sjis", true, ""},  // RDW and BOM mean nothing there
        {"ebcdic-037", false, "", false, "入力: EBCDIC 037"},
        {"EBCDIC-1399", true, "utf8", false, "入力: EBCDIC 1399 (RDW)  出力: UTF-8"},
        {"ebcdic-777", false, "latin1", false, "入力: ebcdic-777 (不明)  出力: latin1 (不明)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Settings settings = DefaultSettings();
        settings.InputCodePage = c.input;
        settings.VariableRecords = c.rdw;
        settings.OutputEncoding = c.output;
        settings.Utf8Bom = c.bom;
        EXPECT_EQ(Cp932ToUtf8(EncodingSummary(settings)), c.summary);
    }
}

// ---- Converting with the COPY-clause file: the hidden command and the file drop -----------

enum class Via { Menu, Drop };

struct CopyCase {
    const char* name;
    Via via;
    const char* copyFixture;  // placed as data/order.txt ("" for none)
    const char* dataName;     // placed in data/ from the data fixture ("" for none)
    const char* chosen;       // the file chosen or dropped, relative to the folder
    std::vector<std::string> messages;
    const char* caption;
    const char* currentDir;  // relative to the folder
    bool converted;
};

class CopyConvertTest : public AppTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyConvertTest, LoadsTheCopyClauseThenConvertsTheDataFile) {
    const CopyCase& c = GetParam();
    Start();
    Folder("data");
    if (*c.copyFixture) Put("data/order.txt", Fixture(std::string("app/") + c.copyFixture));
    if (*c.dataName) Put(std::string("data/") + c.dataName, Fixture("app/order_data.txt"));
    Type(Memo1(), "X12\r\n");
    const std::string chosen = dir.File(c.chosen);
    if (c.via == Via::Menu) {
        ops.QueueFile(chosen);
        form.Run(&TForm1::OpenWithCopyFileClick);
    } else {
        form.Run(&TForm1::WMDropFiles, std::vector<std::string>{chosen, dir.File("data/other.dat")});
    }

    std::vector<std::string> messages;
    for (const std::string& m : c.messages) messages.push_back(Sjis(m));
    EXPECT_EQ(ops.messages, messages);
    EXPECT_TRUE(ops.errors.empty());
    EXPECT_EQ(form.Window.Caption(), c.caption);
    EXPECT_EQ(form.Config.CurrentDir, *c.currentDir ? dir.File(c.currentDir) : "");
    EXPECT_EQ(Exists(dir.File("data/order-SJIS.csv")), c.converted);
    if (c.converted) {
        EXPECT_EQ(ReadFile(dir.File("data/order-SJIS.csv")), Fixture("app/order-SJIS.csv"));
        EXPECT_EQ(ReadFile(dir.File("data/EQ-order-SJIS.csv")), Fixture("app/EQ-order-SJIS.csv"));
        EXPECT_EQ(Lines(Memo1()), (std::vector<std::string>{"X3", "N2", "S3.2", ""}));
    }
    if (*c.copyFixture == 0 || !c.messages.empty()) {
        EXPECT_EQ(Lines(Memo1()), std::vector<std::string>{"X12"});  // the old layout is left alone
    }
    EXPECT_FALSE(Memo2().Modified());
    EXPECT_TRUE(Memo2().ReadOnly());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyConvertTest,
    ::testing::Values(CopyCase{"Menu",
                               Via::Menu,
                               "order_copy.txt",
                               "order.dat",
                               "data/order.dat",
                               {},
                               "Mirotaba  - order.dat",
                               "data/",
                               true},
                      CopyCase{"Drop",
                               Via::Drop,
                               "order_copy.txt",
                               "order.dat",
                               "data/order.dat",
                               {},
                               "Mirotaba  - order.dat",
                               "data/",
                               true},
                      CopyCase{"DataWithoutExtension",
                               Via::Drop,
                               "order_copy.txt",
                               "order",
                               "data/order",
                               {},
                               "Mirotaba  - order",
                               "data/",
                               true},
                      CopyCase{"MenuNoCopyFile",
                               Via::Menu,
                               "",
                               "order.dat",
                               "data/order.dat",
                               {"Copy句ファイルがありません"},
                               "Mirotaba",
                               "",
                               false},
                      CopyCase{"DropNoCopyFile",
                               Via::Drop,
                               "",
                               "order.dat",
                               "data/order.dat",
                               {"Copy句ファイルがありません"},
                               "Mirotaba",
                               "",
                               false},
                      // A COPY clause that did not load ends the command: no conversion with the old layout.
                      CopyCase{"MenuCopyClauseStops",
                               Via::Menu,
                               "redefines_copy.txt",
                               "order.dat",
                               "data/order.dat",
                               {"REDEFINES はサポートされていません"},
                               "Mirotaba",
                               "data/",
                               false},
                      CopyCase{"DropCopyClauseStops",
                               Via::Drop,
                               "redefines_copy.txt",
                               "order.dat",
                               "data/order.dat",
                               {"REDEFINES はサポートされていません"},
                               "Mirotaba",
                               "data/",
                               false},
                      // The data file is gone: the COPY clause is loaded and nothing is converted.
                      CopyCase{"DataFileGone",
                               Via::Menu,
                               "order_copy.txt",
                               "",
                               "data/order.dat",
                               {},
                               "Mirotaba  - order.txt",
                               "data/",
                               false},
                      // A dropped folder is never converted: the drop says so, as the window did while
                      // it was dragged, instead of looking for a COPY clause.
                      CopyCase{"DroppedFolder",
                               Via::Drop,
                               "",
                               "",
                               "data",
                               {"フォルダ data は変換できません"},
                               "Mirotaba",
                               "",
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// A dropped folder, named with or without a closing separator (a file manager's URL has one), is
// refused by its name also when a file named like it with the extension is there: nothing is
// read as its COPY clause.
TEST_F(AppTest, DroppedFolderIsRefusedByItsName) {
    Start();
    Folder("data");
    Put("data.txt", Fixture("app/order_copy.txt"));
    for (const std::string& dropped : {dir.File("data"), dir.File("data") + "/"}) {
        SCOPED_TRACE(dropped);
        Memo1().SetText("X12\r\n");
        ops.messages.clear();
        form.Run(&TForm1::WMDropFiles, std::vector<std::string>{dropped});

        EXPECT_EQ(ops.messages, SjisAll({"フォルダ data は変換できません"}));
        EXPECT_EQ(form.Window.Caption(), "Mirotaba");
        EXPECT_EQ(form.Config.CurrentDir, "");
        EXPECT_EQ(Lines(Memo1()), std::vector<std::string>{"X12"});
    }
}

TEST_F(AppTest, DropWhileEditingTheSettingsFileAsksFirstAndCancelKeepsTheEdits) {
    WriteFile(Ini(), "[General]\r\n");
    Start();
    Put("data/order.txt", Fixture("app/order_copy.txt"));
    Put("data/order.dat", Fixture("app/order_data.txt"));
    form.Run(&TForm1::Open3Click);
    Type(Memo2(), "[General]\r\nDisplayLineNum=1\r\n");
    ops.answers.push_back(Answer::Cancel);

    form.Run(&TForm1::WMDropFiles, std::vector<std::string>{dir.File("data/order.dat")});

    EXPECT_EQ(ops.questions, SjisAll({"IniFile を保存しますか?"}));
    EXPECT_EQ(Memo2().Text(), "[General]\r\nDisplayLineNum=1\r\n");
    EXPECT_FALSE(Memo2().ReadOnly());
    EXPECT_FALSE(Exists(dir.File("data/order-SJIS.csv")));
}

TEST_F(AppTest, LoadingACopyClauseFillsThePanesAndMarksTheLayoutChanged) {
    Start();
    const std::string copy = Put("copy/order.cpy", Fixture("app/order_copy.txt"));
    ops.QueueFile(copy);

    form.Run(&TForm1::LoadCopy1Click);

    EXPECT_EQ(Lines(Memo1()), (std::vector<std::string>{"X3", "N2", "S3.2", ""}));
    EXPECT_TRUE(Memo1().Modified());
    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - order.cpy");
    EXPECT_EQ(form.Config.CurrentDir, dir.File("copy/"));
    EXPECT_EQ(form.Headers.HeaderRowCount, 5);
    EXPECT_FALSE(Memo2().Modified());
    // The status bar tells what the clause gives: X3, N2 (4 bytes) and S3.2 (5 bytes).
    EXPECT_EQ(form.Window.Status(), Sjis("3 項目、レコード長 12 バイト"));

    // Exit now asks about the layout, which has no file name yet.
    form.Run(&TForm1::Exit1Click);
    EXPECT_EQ(ops.questions, SjisAll({"桁数設定 を保存しますか?"}));
    EXPECT_EQ(ops.closeRequests, 0);
}

// Fields are the lines that take bytes of a record, a COMP-3 field its packed bytes.
TEST(LayoutSummary, CountsFieldsAndTheRecordsBytes) {
    EXPECT_EQ(TForm1::LayoutSummaryText({"X3", "N2", "S3.2", ""}), Sjis("3 項目、レコード長 12 バイト"));
    EXPECT_EQ(TForm1::LayoutSummaryText({"X10", "S7C3", "", "X99"}), Sjis("2 項目、レコード長 14 バイト"));
    EXPECT_EQ(TForm1::LayoutSummaryText({}), Sjis("0 項目、レコード長 0 バイト"));
}

// ---- Layout files and Exit ---------------------------------------------------------------

TEST_F(AppTest, OpeningALayoutFileReplacesThePaneAndNamesIt) {
    Start();
    const std::string layout = Put("layouts/order.cfg",
                                   "X3\nN2\rS3.2\r\n\x1a"
                                   "junk");
    Type(Memo1(), "X1\r\n");
    ops.QueueFile(layout);

    form.Run(&TForm1::Open2Click);

    EXPECT_EQ(Lines(Memo1()), (std::vector<std::string>{"X3", "N2", "S3.2"}));
    EXPECT_FALSE(Memo1().Modified());
    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - order.cfg");
    EXPECT_EQ(form.Config.CurrentDir, dir.File("layouts/"));
    EXPECT_EQ(form.LayoutFileName, layout);

    form.Run(&TForm1::Exit1Click);  // nothing changed since: no question
    EXPECT_TRUE(ops.questions.empty());
    EXPECT_EQ(ops.closeRequests, 1);
}

TEST_F(AppTest, SaveDialogStartsInTheLayoutsFolderUntilASaveCompletes) {
    Start();
    const std::string opened = Put("one/a.cfg", "X3\r\n");
    const std::string target = Folder("two") + "b.cfg";
    ops.QueueFile(opened);
    form.Run(&TForm1::Open2Click);
    Type(Memo1(), "X3\r\nN2");  // no line break at the end
    // Each step: the current folder before the dialog, the file chosen ("" to cancel), and the
    // folder and name the dialog starts with.
    struct Step {
        std::string currentDir, chosen, startDir, startName;
    } steps[] = {
        {dir.File("elsewhere/"), "", dir.File("one/"), "a.cfg"},
        {dir.File("elsewhere/"), target, dir.File("one/"), "a.cfg"},
        {dir.File("third/"), "", dir.File("third/"), "b.cfg"},  // after a completed save: CurrentDir
        {dir.File("third/"), "", dir.File("two/"), "b.cfg"},    // after a cancel: the layout's folder
    };
    for (const Step& step : steps) {
        form.Config.CurrentDir = step.currentDir;
        if (step.chosen.empty()) {
            ops.QueueCancelledDialog();
        } else {
            ops.QueueFile(step.chosen);
        }
        form.Run(&TForm1::Save1Click);
        EXPECT_EQ(ops.dialogs.back().initialDir, step.startDir);
        EXPECT_EQ(ops.dialogs.back().fileName, step.startName);
        EXPECT_EQ(ops.dialogs.back().defaultExt, ".cfg");
        if (!step.chosen.empty()) {
            EXPECT_EQ(ReadFile(target), "X3\r\nN2");
            EXPECT_FALSE(Memo1().Modified());
            EXPECT_EQ(form.LayoutFileName, target);
            EXPECT_EQ(form.LastSaveDir, dir.File("two/"));
            EXPECT_EQ(form.Config.CurrentDir, dir.File("two/"));
        }
    }
    EXPECT_EQ(form.LastSaveDir, "");
    EXPECT_EQ(form.Window.Caption(), "Mirotaba  - a.cfg");  // saving leaves the caption
    EXPECT_TRUE(ops.errors.empty());
}

struct ExitCase {
    const char* name;
    bool edited;
    const char* layoutFile;  // opened before editing ("" for none)
    std::vector<Answer> answers;
    bool chooseSaveFile;  // false: the save dialog is cancelled
    bool failSave;
    const char* question;  // "" for none
    int closes;
    bool saved;
};

class ExitTest : public AppTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, AsksAboutAnUnsavedLayout) {
    const ExitCase& c = GetParam();
    Start();
    const std::string target = Folder("out") + "saved.cfg";
    WriteFile(target, "old\r\n");
    if (*c.layoutFile) {
        ops.QueueFile(Put(c.layoutFile, "X1\r\n"));
        form.Run(&TForm1::Open2Click);
    }
    if (c.edited) Type(Memo1(), "X9\r\n");
    for (Answer a : c.answers) ops.answers.push_back(a);
    if (c.chooseSaveFile) ops.QueueFile(target);
    std::optional<InjectedFault> fail;
    if (c.failSave) fail.emplace(Fault(io::Op::Rename, target));

    form.Run(&TForm1::Exit1Click);

    EXPECT_EQ(ops.questions, *c.question ? SjisAll({c.question}) : std::vector<std::string>{});
    EXPECT_EQ(ops.closeRequests, c.closes);
    EXPECT_EQ(ReadFile(target), c.saved ? "X9\r\n" : "old\r\n");
    EXPECT_EQ(ops.errors.size(), c.failSave ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitTest,
    ::testing::Values(
        ExitCase{"Unchanged", false, "", {}, false, false, "", 1, false},
        ExitCase{"No", true, "", {Answer::No}, false, false, "桁数設定 を保存しますか?", 1, false},
        ExitCase{"Cancel", true, "", {Answer::Cancel}, false, false, "桁数設定 を保存しますか?", 0, false},
        ExitCase{"YesThenSave", true, "", {Answer::Yes}, true, false, "桁数設定 を保存しますか?", 1, true},
        ExitCase{
            "YesThenCancelSave", true, "", {Answer::Yes}, false, false, "桁数設定 を保存しますか?", 1, false},
        ExitCase{"NamesTheLayoutFile",
                 true,
                 "lay/order.cfg",
                 {Answer::No},
                 false,
                 false,
                 "order.cfg を保存しますか?",
                 1,
                 false},
        // A layout that fails to save keeps the old file, and the window stays open.
        ExitCase{"SaveFails", true, "", {Answer::Yes}, true, true, "桁数設定 を保存しますか?", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Help, version, settings dialog ------------------------------------------------------

TEST_F(AppTest, HelpOpensTheHtmFileElseTheHtmlFile) {
    struct Case {
        bool htm, html;
        const char* opened;  // "" for none
    } cases[] = {{true, true, "mirotaba.htm"}, {false, true, "mirotaba.html"}, {false, false, ""}};
    for (const Case& c : cases) {
        std::filesystem::remove(dir.File("mirotaba.htm"));
        std::filesystem::remove(dir.File("mirotaba.html"));
        if (c.htm) WriteFile(dir.File("mirotaba.htm"), "<p>");
        if (c.html) WriteFile(dir.File("mirotaba.html"), "<p>");
        ops.openedDocuments.clear();
        form.Window.SetStatus("1/1");

        form.Run(&TForm1::Help2Click);

        EXPECT_EQ(ops.openedDocuments,
                  *c.opened ? std::vector<std::string>{dir.File(c.opened)} : std::vector<std::string>{});
        EXPECT_EQ(form.Window.Status(), "");
        EXPECT_TRUE(ops.messages.empty());
    }
}

TEST_F(AppTest, VersionSettingsDialogAndReloadingTheSettings) {
    Start();
    form.Run(&TForm1::Version1Click);
    form.Run(&TForm1::O6Click);
    EXPECT_EQ(ops.messages, std::vector<std::string>{"Mirotaba Version 1.4f"});
    EXPECT_EQ(ops.settingsDialogShown, 1);

    form.Config.CurrentDir = "/chosen/";
    WriteFile(Ini(), "[General]\r\nDisplayLineNum=9\r\nCurrentDir=/stored/\r\n");
    form.Run(&TForm1::ReloadSettings);
    EXPECT_EQ(form.Config.DisplayLineNum, 9);
    EXPECT_EQ(form.Config.CurrentDir, "/stored/");
}

// ---- Code tables -------------------------------------------------------------------------

TEST_F(AppTest, ShiftJisTableIsWrittenBesideTheExecutableAndListed) {
    Start();
    form.Run(&TForm1::SJIS1Click);
    const std::string first = ReadFile(dir.File("s-jis.txt"));
    form.Run(&TForm1::SJIS1Click);  // twice: one file of the same content
    const std::string text = ReadFile(dir.File("s-jis.txt"));

    EXPECT_EQ(text, first);
    EXPECT_EQ(text.size(), 49u * 382 + 2 * 2);
    EXPECT_EQ(text.substr(0, 6), "81\x81\x40\x81\x41");
    EXPECT_EQ(text.substr(2 + 62 * 2, 4), "\x81\x7e  ");  // trail byte 7F: two blanks
    EXPECT_EQ(text.substr(378, 6),
              "\x81\xfc\r\n"
              "82");
    const std::vector<std::string> lines = SplitTextLines(text);
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[31], "");
    EXPECT_EQ(lines[32].substr(0, 2), "E0");
    EXPECT_EQ(lines[46].substr(0, 2), "EE");
    EXPECT_EQ(lines[47], "");
    EXPECT_EQ(lines[48].substr(0, 2), "FA");
    EXPECT_EQ(lines[50].substr(0, 2), "FC");
    EXPECT_EQ(Lines(Memo2()), lines);
    EXPECT_FALSE(Memo2().Modified());
    EXPECT_EQ(ops.messages, SjisAll({"カレントディレクトリにs-jis.txtを出力しました",
                                     "カレントディレクトリにs-jis.txtを出力しました"}));
}

TEST_F(AppTest, JisTableIsWrittenWithoutTouchingTheListingPane) {
    Start();
    Memo2().SetText("kept\r\n");
    form.Run(&TForm1::JISJ1Click);
    const std::string text = ReadFile(dir.File("jis.txt"));

    EXPECT_EQ(text.size(), 100u * 198 + 2);
    EXPECT_EQ(text.substr(0, 9), "21\x1b$B\x21\x21\x21\x22");
    EXPECT_EQ(text.substr(191, 9),
              "\x21\x7e\x1b(B\r\n"
              "22");
    const std::vector<std::string> lines = SplitTextLines(text);
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[94], "");
    EXPECT_EQ(lines[95].substr(0, 7), "92\x1b$B\x92\x21");
    EXPECT_EQ(Lines(Memo2()), std::vector<std::string>{"kept"});
    EXPECT_EQ(ops.messages, SjisAll({"カレントディレクトリにjis.txtを出力しました"}));
}

TEST_F(AppTest, CodeTableThatCannotBeCreatedShowsTheErrorOnly) {
    Start();
    Memo2().SetText("kept\r\n");
    InjectedFault failSjis({io::Op::Create, dir.File("s-jis.txt")});
    form.Run(&TForm1::SJIS1Click);

    ASSERT_EQ(ops.errors.size(), 1u);
    EXPECT_EQ(ops.errors[0].first, io::ErrorText(io::Op::Create, dir.File("s-jis.txt"), EACCES) + ".");
    EXPECT_EQ(Lines(Memo2()), std::vector<std::string>{"kept"});
    EXPECT_TRUE(ops.messages.empty());
}

}  // namespace
}  // namespace mirotaba::test

namespace mirotaba::test {
namespace {

// ---- The end of a run ----------------------------------------------------------------------

TEST(RunSummary, RecordsTenthsOfSecondsAndFilesFromTheDataFolder) {
    const std::vector<std::string> files = {"/d/SJIS-a.txt", "/d/csv/a.csv", "/elsewhere/EQ-a.csv"};
    struct Case {
        int64_t ms;
        const char* text;
    } cases[] = {
        {0, "12 レコードを 0.0 秒で変換しました: SJIS-a.txt、csv/a.csv、/elsewhere/EQ-a.csv"},
        {49, "12 レコードを 0.0 秒で変換しました: SJIS-a.txt、csv/a.csv、/elsewhere/EQ-a.csv"},
        {50, "12 レコードを 0.1 秒で変換しました: SJIS-a.txt、csv/a.csv、/elsewhere/EQ-a.csv"},
        {12345, "12 レコードを 12.3 秒で変換しました: SJIS-a.txt、csv/a.csv、/elsewhere/EQ-a.csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(TForm1::RunSummaryText(12, c.ms, files, "/d/a.dat"), Sjis(c.text));
}

struct SummaryCase {
    const char* name;
    const char* ini;     // the settings file ("" for none)
    bool packed;         // the sample of examples/, merged with its binary transfer
    const char* status;  // the seconds as "S.S"
    const char* folder;  // the folder the item opens, relative
};

class RunSummaryTest : public AppTest, public ::testing::WithParamInterface<SummaryCase> {};

// A run that wrote its outputs ends with a summary in the status bar (the records, the seconds,
// the files written, named from the data file's folder), and the output folder item opens the
// folder they were written to (the data file's when they went to several subfolders).
TEST_P(RunSummaryTest, StatusNamesRecordsSecondsAndFiles) {
    const SummaryCase& c = GetParam();
    if (*c.ini) WriteFile(Ini(), c.ini);
    std::string data;
    if (c.packed) {
        for (const char* name : {"orders.dat", "orders.bin", "orders.txt"})
            Put(std::string("data/") + name,
                ReadFile(std::string(MIROTABA_SOURCE_DIR) + "/examples/" + name));
        data = File("data/orders.dat");
    } else {
        Put("data/order.txt", Fixture("app/order_copy.txt"));
        data = Put("data/order.dat", Fixture("app/order_data.txt"));
    }
    Start();
    form.Run(&TForm1::OpenOutputFolderClick);  // nothing written yet: nothing to open
    EXPECT_TRUE(ops.openedFolders.empty());

    form.Run(&TForm1::WMDropFiles, std::vector<std::string>{data});

    EXPECT_TRUE(ops.messages.empty());
    EXPECT_TRUE(ops.errors.empty());
    EXPECT_EQ(PortableName(WithoutSeconds(form.Window.Status())), c.status);
    EXPECT_EQ(PortableName(form.LastOutputFolder), PortableName(File(c.folder)));
    form.Run(&TForm1::OpenOutputFolderClick);
    EXPECT_EQ(ops.openedFolders, std::vector<std::string>{form.LastOutputFolder});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSummaryTest,
    ::testing::Values(
        SummaryCase{"BesideTheDataFile", "", false,
                    "2 レコードを S.S 秒で変換しました: SJIS-order.txt、order-SJIS.csv、EQ-order-SJIS.csv",
                    "data/"},
        SummaryCase{"Subfolders",
                    "[SavePath]\r\nSameDirectory=0\r\nKanjiTextPath=text\r\nCSVPath=csv\r\n"
                    "CSVWithEqualPath=eq\r\n",
                    false,
                    "2 レコードを S.S 秒で変換しました: "
                    "text/SJIS-order.txt、csv/order-SJIS.csv、eq/EQ-order-SJIS.csv",
                    "data/"},
        SummaryCase{"OneSubfolder",
                    "[SavePath]\r\nSameDirectory=0\r\nKanjiTextPath=out\r\nCSVPath=out\r\n"
                    "CSVWithEqualPath=out\r\n[CSV]\r\nNeedEqFile=0\r\n",
                    false, "2 レコードを S.S 秒で変換しました: out/SJIS-order.txt、out/order-SJIS.csv",
                    "data/out/"},
        SummaryCase{"Merged", "", true,
                    "5 レコードを S.S 秒で変換しました: orders.tmp、SJIS-orders.txt、orders-SJIS.csv、"
                    "EQ-orders-SJIS.csv",
                    "data/"}),
    [](const auto& info) { return std::string(info.param.name); });

// A layout line that starts with no kind of entry stops the conversion with one message that
// names it, instead of the merge's messages about records that do not fit.
TEST_F(AppTest, UnreadableLayoutLineIsNamedAndNothingIsConverted) {
    for (const char* name : {"orders.dat", "orders.bin"})
        Put(std::string("data/") + name, ReadFile(std::string(MIROTABA_SOURCE_DIR) + "/examples/" + name));
    Start();
    Type(Memo1(), "X8\r\n8\r\nX6\r\nN10\r\nX6\r\nS5\r\nS7.2C3\r\nQ9\r\nX6\r\n");
    ops.QueueFile(File("data/orders.dat"));
    form.Run(&TForm1::Open1Click);
    EXPECT_EQ(ops.messages, SjisAll({"桁数設定にエラーがあります (8 行目: Q9)"}));
    EXPECT_TRUE(ops.errors.empty());
    EXPECT_FALSE(Exists(File("data/orders-SJIS.csv")));
    EXPECT_FALSE(Exists(File("data/orders.tmp")));
}

// A run that wrote nothing leaves the status and the output folder as they were.
TEST_F(AppTest, RefusedRunHasNoSummary) {
    Start();
    Put("data/order.txt", Fixture("app/order_copy.txt"));
    const std::string data = Put("data/order.dat", "short\r\n" + Fixture("app/order_data.txt"));
    form.Run(&TForm1::WMDropFiles, std::vector<std::string>{data});
    ASSERT_EQ(ops.messages.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(ops.messages[0]).rfind("行の長さが等しくありません", 0), 0u);
    EXPECT_EQ(form.Window.Status().find(Sjis("変換しました")), std::string::npos);
    EXPECT_EQ(form.LastOutputFolder, "");
}

}  // namespace
}  // namespace mirotaba::test
