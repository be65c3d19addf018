#include "app/tform1.h"

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "convert/conversion.h"
#include "convert/ebcdic.h"
#include "convert/nkf.h"
#include "diagnostics/code_tables.h"
#include "layout/copy_clause.h"
#include "layout/layout_parse.h"
#include "settings/ini_file.h"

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

TForm1::TForm1(WindowOps& ops, std::string exePath) : Window(ops), ops_(ops), exePath_(std::move(exePath)) {
    Window.SetCaption("Form1");
}

std::string TForm1::SettingsFileName() const {
    return ChangeFileExt(exePath_, ".ini");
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
        RefuseBinaryInTextTransfer(Window, Fields, HeaderFieldNames(Headers, static_cast<size_t>(Window.Memo1.Count())));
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

// Converts the data file by the dispatch rule, then names it in the caption and makes its
// folder the current one.
void TForm1::ConvertChosenFile(const std::string& dataPath) {
    ConversionContext context{Window, Fields, Config, Headers};
    // The files the layout and the settings came from are inputs too: no output replaces them.
    context.inputs.push_back(SettingsFileName());
    if (!LayoutFileName.empty()) context.inputs.push_back(LayoutFileName);
    if (!copyClauseFileName_.empty()) context.inputs.push_back(copyClauseFileName_);
    LastDataFile = dataPath;
    bool cancelled = false;
    try {
        ConvertWithDispatch(context, dataPath);
    } catch (const RunCancelled&) {
        // The caption and the folder follow the chosen file whatever became of the run; the
        // records listed so far are no edit of the user's.
        ReportCancelled();
        Memo2().SetModified(false);
        cancelled = true;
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
    // A dropped folder may come with a closing separator ("/data/"): its COPY clause is named
    // after the folder's name ("/data.txt").
    std::string dropped = files.front();
    while (dropped.size() > 1 && IsPathSeparator(dropped.back())) dropped.pop_back();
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
    const bool loaded = LoadCopyClause(Window, Config, Headers, copyPath);
    RememberFile(RecentKind::CopyClause, copyPath);
    return loaded;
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
            Read1Click();
            ChooseAndConvert(&TForm1::ConvertChosenFile, path);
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
