#include "app/tform1.h"

#include <algorithm>
#include <chrono>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "convert/conversion.h"
#include "convert/ebcdic.h"
#include "convert/nkf.h"
#include "diagnostics/code_tables.h"
#include "layout/copy_clause.h"
#include "layout/layout_parse.h"
#include "settings/ini_file.h"
#include "settings/settings_location.h"

namespace mirotaba {

namespace {

// "%s を保存しますか?" with the name in place of %s.
std::string SaveQuestion(std::string_view name) {
    static const std::string tail = Sjis(" を保存しますか?");
    std::string text(name);
    text += tail;
    return text;
}

std::string Filter(std::string_view description, std::string_view patternExt) {
    std::string filter(description);
    filter += "|*";
    filter += patternExt;
    filter += "|All File|*.*";
    return filter;
}

constexpr const char* kVersionText = "Mirotaba Version 1.4f";

}  // namespace

std::string CopyPatternExt(std::string_view copyExt) {
    size_t dot = copyExt.find('.');
    if (dot == std::string_view::npos || dot == 0) return std::string(copyExt);
    return std::string(copyExt.substr(dot, 20));
}

std::string EncodingSummary(const Settings& settings) {
    std::string summary;
    EbcdicCodePage codePage = EbcdicCodePage::None;
    if (!ParseInputCodePage(settings.InputCodePage, codePage)) {
        summary = Sjis("入力: ") + settings.InputCodePage + Sjis(" (不明)");
    } else if (codePage != EbcdicCodePage::None) {
        // "ebcdic-930" as "EBCDIC 930"
        const std::string& name = settings.InputCodePage;
        summary = Sjis("入力: EBCDIC ") + name.substr(name.find('-') + 1);
        if (settings.VariableRecords) summary += " (RDW)";
    }
    if (!settings.OutputEncoding.empty() && !SameAsciiText(settings.OutputEncoding, "shift_jis") &&
        !SameAsciiText(settings.OutputEncoding, "sjis")) {
        if (!summary.empty()) summary += "  ";
        if (OutputIsUtf8(settings)) {
            summary += Sjis("出力: UTF-8");
            if (settings.Utf8Bom) summary += " (BOM)";
        } else {
            summary += Sjis("出力: ") + settings.OutputEncoding + Sjis(" (不明)");
        }
    }
    return summary;
}

TForm1::TForm1(WindowOps& ops, std::string exePath)
    : Window(ops),
      ops_(ops),
      exePath_(std::move(exePath)),
      settingsFile_(SettingsFileLocation(ChangeFileExt(exePath_, ".ini"))) {
    Window.SetCaption("Form1");
}

std::string TForm1::SettingsFileName() const {
    return settingsFile_;
}

std::string TForm1::StartupTextFileName() const {
    return ChangeFileExt(exePath_, ".txt");
}

std::string TForm1::ErrorTitle() const {
    return PathToSjis(ChangeFileExt(ExtractFileName(exePath_), ""));
}

void TForm1::ShowErrorBox(std::string_view message) {
    ops_.ShowError(ErrorBoxText(message), ErrorTitle());
}

const std::string& TForm1::CancelledText() {
    static const std::string text = Sjis("変換を中止しました");
    return text;
}

void TForm1::ReportCancelled() {
    Window.SetStatus(CancelledText());
}

// ---- Window lifecycle ------------------------------------------------------------------

void TForm1::FormCreate() {
    Headers = HeaderRowsState{};
    Fields.Clear();
    LastSaveDir.clear();
    LayoutFileName.clear();
    Memo1().Clear();
    Memo2().Clear();
    if (!nkf::NkfLoaded) {
        // The settings stay unread; the listing pane still starts read-only, so that nothing
        // shown in it can later be saved over the settings file.
        Window.ShowMessage(nkf::MissingText());
        Memo2().SetColor(PaneColor::Silver);
        Memo2().SetReadOnly(true);
        return;
    }

    {
        IniFile ini(SettingsFileName());
        // A settings file that is there but cannot be read whole: the window starts with the
        // defaults and never writes over it.
        if (!ini.ReadErrorText().empty()) ShowErrorBox(ini.ReadErrorText());
        Bounds.Top = ini.ReadInteger("Window", "Top", 107);
        Bounds.Left = ini.ReadInteger("Window", "Left", 192);
        Bounds.Height = ini.ReadInteger("Window", "Height", 480);
        Bounds.Width = ini.ReadInteger("Window", "Width", 696);
        LoadSettings(ini);
        Recent.Load(ini);
    }

    Memo2().Clear();
    EndIniEdit();  // the pane is unmodified here: no question, only the viewing state

    const std::string startup = StartupTextFileName();
    if (io::FileExists(startup)) {
        Memo2().SetText(io::ReadWholeFile(startup));
        Window.SetCaptionForFile(startup);
    } else {
        Window.SetCaption("Mirotaba");
    }
    Memo2().SetModified(false);
    Window.SetStatus("");
}

void TForm1::FormShow() {
    AcceptsDroppedFiles = true;
}

void TForm1::FormClose() {
    try {
        // Unsaved edits of the settings file are asked about; Cancel leaves them unsaved and
        // the window closes all the same.
        EndIniEdit();
        IniFile ini(SettingsFileName());
        // Unreadable, as the start has shown: nothing to keep in it.
        if (!ini.ReadErrorText().empty()) return;
        ini.WriteInteger("Window", "Top", Bounds.Top);
        ini.WriteInteger("Window", "Left", Bounds.Left);
        ini.WriteInteger("Window", "Height", Bounds.Height);
        ini.WriteInteger("Window", "Width", Bounds.Width);
        ini.WriteString("General", "CurrentDir", Config.CurrentDir);
    } catch (const std::exception& e) {
        ShowErrorBox(ExceptionText(e));
    }
}

// ---- Commands --------------------------------------------------------------------------

void TForm1::Read1Click() {
    ParseLayout(Window, Fields, RawEbcdicInput(Config));
    if (!RawEbcdicInput(Config))
        RefuseBinaryInTextTransfer(Window, Fields, FieldNamesSource([this] {
                                       return HeaderFieldNames(Headers, Fields.entries.size());
                                   }));
}

std::string TForm1::ChooseOpenFile(const std::string& filter, const std::string& offered) {
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.filter = filter;
    request.filterIndex = OpenDialog1.FilterIndex;
    request.initialDir = offered.empty() ? Config.CurrentDir : ExtractFilePath(offered);
    request.fileName = offered.empty() ? OpenDialog1.FileName : ExtractFileName(offered);
    auto chosen = ops_.ChooseFile(request);
    if (!chosen || chosen->path.empty()) return std::string();
    OpenDialog1.FilterIndex = chosen->filterIndex;
    OpenDialog1.FileName = ExtractFileName(chosen->path);
    return chosen->path;
}

namespace {

// The one folder of all the files, else the data file's (the outputs' subfolders stand in it).
std::string OutputFolder(const std::vector<std::string>& files, const std::string& dataPath) {
    if (files.empty()) return ExtractFilePath(dataPath);
    const std::string folder = ExtractFilePath(files.front());
    for (const std::string& file : files) {
        if (ExtractFilePath(file) != folder) return ExtractFilePath(dataPath);
    }
    return folder;
}

}  // namespace

std::string TForm1::RunSummaryText(uint64_t records, int64_t milliseconds,
                                   const std::vector<std::string>& files, const std::string& dataPath) {
    const int64_t tenths = (std::max<int64_t>(milliseconds, 0) + 50) / 100;
    std::string text = std::to_string(records) + Sjis(" レコードを ") + std::to_string(tenths / 10) + "." +
                       std::to_string(tenths % 10) + Sjis(" 秒で変換しました: ");
    const std::string dataFolder = ExtractFilePath(dataPath);
    for (size_t i = 0; i < files.size(); ++i) {
        if (i > 0) text += Sjis("、");
        const std::string& file = files[i];
        const bool inside = !dataFolder.empty() && file.compare(0, dataFolder.size(), dataFolder) == 0;
        text += PathToSjis(inside ? file.substr(dataFolder.size()) : file);
    }
    return text;
}

// Converts the data file by the dispatch rule, then names it in the caption and makes its
// folder the current one. A run that wrote its outputs ends with their summary as the status
// text.
void TForm1::ConvertChosenFile(const std::string& dataPath) {
    ConversionContext context{Window, Fields, Config, Headers};
    // The files the layout and the settings came from are inputs too: no output replaces them.
    context.inputs.push_back(SettingsFileName());
    if (!LayoutFileName.empty()) context.inputs.push_back(LayoutFileName);
    if (!copyClauseFileName_.empty()) context.inputs.push_back(copyClauseFileName_);
    context.inputs.insert(context.inputs.end(), copyClauseNested_.begin(), copyClauseNested_.end());
    LastDataFile = dataPath;
    bool cancelled = false;
    const auto started = std::chrono::steady_clock::now();
    try {
        ConvertWithDispatch(context, dataPath);
    } catch (const RunCancelled&) {
        // The caption and the folder follow the chosen file whatever became of the run; the
        // records listed so far are no edit of the user's.
        ReportCancelled();
        Memo2().SetModified(false);
        cancelled = true;
    }
    if (context.outcome.committed) {
        const auto elapsed = std::chrono::steady_clock::now() - started;
        const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        Window.SetStatus(RunSummaryText(context.outcome.records, ms, context.outcome.files, dataPath));
        LastOutputFolder = OutputFolder(context.outcome.files, dataPath);
    }
    Window.SetCaptionForFile(dataPath);
    Config.CurrentDir = ExtractFilePath(dataPath);
    // A cancelled run changes no file, the settings file included.
    if (!cancelled) RememberFile(RecentKind::Data, dataPath);
}

// Loads the data file's COPY clause and converts the data file with the layout made of it.
// Ends after the message of a COPY clause that is missing or did not load completely, so
// that no data file is converted with a layout that does not belong to it.
void TForm1::ConvertWithCopyClause(const std::string& dataPath) {
    const std::string copyPath = CopyClauseFileName(dataPath, Config.CopyExt);
    if (!io::FileExists(copyPath)) {
        Window.ShowMessage(NoCopyClauseText());
        return;
    }
    if (!ReadCopyClauseFile(copyPath)) return;
    if (!io::FileExists(dataPath)) return;
    Read1Click();
    ConvertChosenFile(dataPath);
}

void TForm1::ChooseAndConvert(void (TForm1::*convert)(const std::string&), const std::string& given) {
    if (!nkf::NkfLoaded) {
        Window.ShowMessage(nkf::MissingText());
        return;
    }
    if (!EndIniEdit()) return;
    Memo2().Clear();
    const std::string dataPath = given.empty() ? ChooseOpenFile(Filter("NEC File", Config.DataExt)) : given;
    if (!dataPath.empty()) (this->*convert)(dataPath);
    Memo2().SetModified(false);
}

void TForm1::Open1Click() {
    Read1Click();
    ChooseAndConvert(&TForm1::ConvertChosenFile);
}

void TForm1::OpenWithCopyFileClick() {
    ChooseAndConvert(&TForm1::ConvertWithCopyClause);
}

void TForm1::WMDropFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    if (!nkf::NkfLoaded) {
        Window.ShowMessage(nkf::MissingText());
        return;
    }
    if (!EndIniEdit()) return;
    // A dropped folder may come with a closing separator ("/data/").
    std::string dropped = files.front();
    while (dropped.size() > 1 && IsPathSeparator(dropped.back())) dropped.pop_back();
    // A folder is no data file: the drop says what the window said while it was dragged.
    if (io::DirectoryExists(dropped)) {
        Window.ShowMessage(DroppedFolderText(dropped));
        return;
    }
    ConvertWithCopyClause(dropped);
}

void TForm1::LoadCopy1Click() {
    if (!EndIniEdit()) return;
    const std::string copyPath = ChooseOpenFile(Filter("CopyLib File", CopyPatternExt(Config.CopyExt)));
    if (!copyPath.empty()) ReadCopyClauseFile(copyPath);
}

// Reads a COPY-clause file into the panes; true when the load completed. The file joins the
// recent files also when the load ended with a message: its folder became the current one.
bool TForm1::ReadCopyClauseFile(const std::string& copyPath) {
    copyClauseFileName_ = copyPath;
    const bool loaded = LoadCopyClause(Window, Config, Headers, copyPath, &copyClauseNested_);
    RememberFile(RecentKind::CopyClause, copyPath);
    if (loaded) Window.SetStatus(LayoutSummaryText(Memo1().Lines()));
    return loaded;
}

std::string TForm1::LayoutSummaryText(const std::vector<std::string>& layoutLines) {
    int64_t fields = 0;
    int64_t bytes = 0;
    for (const GutterLine& line : LayoutGutter(layoutLines, HeaderRowsState{})) {
        if (!line.field) continue;
        ++fields;
        bytes += line.width;
    }
    return std::to_string(fields) + Sjis(" 項目、レコード長 ") + std::to_string(bytes) + Sjis(" バイト");
}

void TForm1::Open2Click() {
    const std::string path = ChooseOpenFile(Filter("Config File", Config.ConfigExt));
    if (!path.empty()) OpenLayoutFile(path);
}

void TForm1::OpenLayoutFile(const std::string& path) {
    Memo1().SetText(io::ReadWholeFile(path));
    Memo1().SetModified(false);
    LayoutFileName = path;
    copyClauseFileName_.clear();
    copyClauseNested_.clear();
    Window.SetCaptionForFile(path);
    Config.CurrentDir = ExtractFilePath(path);
    RememberFile(RecentKind::Layout, path);
}

void TForm1::Save1Click() {
    FileDialogRequest request;
    request.kind = DialogKind::Save;
    request.filter = Filter("Config File", Config.ConfigExt);
    request.filterIndex = SaveDialog1.FilterIndex;
    request.initialDir = LastSaveDir.empty() ? ExtractFilePath(LayoutFileName) : Config.CurrentDir;
    request.fileName = ExtractFileName(LayoutFileName);
    request.defaultExt = ".cfg";
    auto chosen = ops_.ChooseFile(request);
    std::string path;
    if (chosen && !chosen->path.empty()) {
        path = chosen->path;
        SaveDialog1.FilterIndex = chosen->filterIndex;
        // A layout file that fails to save keeps its old content.
        io::WriteFileAtomically(path, Memo1().Text());
        Memo1().SetModified(false);
        LayoutFileName = path;
        Config.CurrentDir = ExtractFilePath(path);
        RememberFile(RecentKind::Layout, path);
    }
    LastSaveDir = ExtractFilePath(path);
}

void TForm1::Exit1Click() {
    if (Memo1().Modified()) {
        const std::string name =
            LayoutFileName.empty() ? Sjis("桁数設定") : PathToSjis(ExtractFileName(LayoutFileName));
        switch (Window.Ask(SaveQuestion(name))) {
            case Answer::Yes:
                Save1Click();
                break;
            case Answer::No:
                break;
            case Answer::Cancel:
                return;
        }
    }
    ops_.CloseWindow();
}

void TForm1::O6Click() {
    ops_.ShowSettingsDialog();
}

void TForm1::LoadSettings(const IniFile& ini) {
    mirotaba::LoadSettings(ini, Config);
    ops_.EncodingShown(EncodingSummary(Config));
}

void TForm1::ReloadSettings() {
    LoadSettings(IniFile(SettingsFileName()));
}

void TForm1::Help2Click() {
    if (!EndIniEdit()) return;
    std::string help = ChangeFileExt(exePath_, ".htm");
    if (!io::FileExists(help)) help += "l";
    if (io::FileExists(help)) ops_.OpenDocument(help);
    Memo2().SetModified(false);
}

void TForm1::PreviewClick() {
    Read1Click();
    if (Fields.LayoutError) return;
    if (Fields.FieldCount() == 0) {
        Window.ShowMessage(Sjis("桁数設定がありません"));
        return;
    }
    const std::string dataPath = ChooseOpenFile(Filter("NEC File", Config.DataExt), LastDataFile);
    if (dataPath.empty()) return;
    Preview = ReadRecordPreview(dataPath, Fields, Memo1().Lines(), Headers, Config);
    ops_.ShowRecordPreview();
}

void TForm1::OpenOutputFolderClick() {
    if (!LastOutputFolder.empty()) ops_.OpenFolder(LastOutputFolder);
}

std::string TForm1::DroppedFolderText(std::string_view path) {
    while (path.size() > 1 && IsPathSeparator(path.back())) path.remove_suffix(1);
    return Sjis("フォルダ ") + PathToSjis(ExtractFileName(path)) + Sjis(" は変換できません");
}

std::string TForm1::RecentFileMissingText(std::string_view path) {
    return Sjis("ファイル ") + PathToSjis(path) +
           Sjis(" が見つかりません。最近使ったファイルの一覧から削除しました");
}

void TForm1::OpenRecentClick(RecentKind kind, const std::string& path) {
    if (!io::FileExists(path)) {
        Window.ShowMessage(RecentFileMissingText(path));
        ChangeRecentFiles(kind, path, false);
        return;
    }
    switch (kind) {
        case RecentKind::Data:
            // As a drop converts it: with the layout of its own COPY clause, whatever the pane holds.
            ChooseAndConvert(&TForm1::ConvertWithCopyClause, path);
            break;
        case RecentKind::CopyClause:
            if (EndIniEdit()) ReadCopyClauseFile(path);
            break;
        case RecentKind::Layout:
            OpenLayoutFile(path);
            break;
    }
}

void TForm1::RememberFile(RecentKind kind, const std::string& path) {
    ChangeRecentFiles(kind, path, true);
}

void TForm1::ChangeRecentFiles(RecentKind kind, const std::string& path, bool add) {
    try {
        IniFile ini(SettingsFileName());
        if (add) {
            Recent.Add(kind, path, ini);
        } else {
            Recent.Remove(kind, path, ini);
        }
    } catch (const std::exception&) {
        // The list stays changed for this run; the closing reports the settings file.
    }
}

void TForm1::Version1Click() {
    Window.ShowMessage(kVersionText);
}

void TForm1::WriteCodeTable(const char* fileName, const std::vector<std::string>& lines, bool listIt) {
    // The file is created first: when that fails the listing pane stays as it was.
    io::OutputFile out(ExtractFilePath(exePath_) + fileName);
    if (listIt) Memo2().Clear();
    for (const std::string& line : lines) {
        if (listIt) Memo2().Add(line);
        out.WriteLine(line);
    }
    if (listIt) Memo2().SetModified(false);
    out.Close();
}

void TForm1::SJIS1Click() {
    WriteCodeTable("s-jis.txt", SjisTableLines(), true);
    Window.ShowMessage(Sjis("カレントディレクトリにs-jis.txtを出力しました"));
}

void TForm1::JISJ1Click() {
    WriteCodeTable("jis.txt", JisTableLines(), false);
    Window.ShowMessage(Sjis("カレントディレクトリにjis.txtを出力しました"));
}

// ---- Settings-file editor --------------------------------------------------------------

void TForm1::Open3Click() {
    if (!EndIniEdit()) return;
    const std::string ini = SettingsFileName();
    if (!io::FileExists(ini)) {
        Window.ShowMessage(Sjis("ファイル ") + PathToSjis(ExtractFileName(ini)) + Sjis(" が見つかりません"));
        return;
    }
    Memo2().SetText(io::ReadWholeFile(ini));
    Memo2().SetColor(PaneColor::Window);
    Memo2().SetReadOnly(false);
    Memo2().SetModified(false);
}

void TForm1::Save2Click() {
    if (Memo2().ReadOnly()) {
        Window.ShowMessage(Sjis("Iniファイル以外は保存できません"));
        return;
    }
    if (Memo2().Modified()) io::WriteFileAtomically(SettingsFileName(), Memo2().Text());
    Memo2().SetModified(false);
}

bool TForm1::EndIniEdit() {
    if (Memo2().Modified()) {
        switch (Window.Ask(SaveQuestion("IniFile"))) {
            case Answer::Yes:
                Save2Click();
                break;
            case Answer::No:
                break;
            case Answer::Cancel:
                return false;
        }
    }
    Memo2().SetColor(PaneColor::Silver);
    Memo2().SetReadOnly(true);
    Memo2().SetModified(false);
    Window.SetStatus("");
    return true;
}

}  // namespace mirotaba
