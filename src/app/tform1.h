#pragma once
// The main window without its screen: everything the window holds (the two panes, the status
// text, the caption, the settings record, the field table, the header rows, the dialogs'
// memory) and every command of its menu, the file drop and the settings-file editor.
//
// The screen (the Qt window, a test's fake) implements WindowOps and calls the handlers
// through Run, which shows whatever error escapes a command in the common error box:
//
//     TForm1 form(ops, ExecutablePath());
//     form.Run(&TForm1::FormCreate);
//     ... apply form.Bounds, show the window, form.Run(&TForm1::FormShow) ...
//     form.Run(&TForm1::Open1Click);                    // a menu command
//     form.Run(&TForm1::WMDropFiles, droppedPaths);      // a file drop
//     ... store the real geometry into form.Bounds, then form.FormClose() and close ...

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/window_model.h"
#include "app/recent_files.h"
#include "app/record_preview.h"
#include "common/window_ops.h"
#include "layout/field_table.h"
#include "layout/header_rows.h"
#include "settings/settings.h"

namespace mirotaba {

class IniFile;

// The window's outer bounds in pixels.
struct WindowBounds {
    int32_t Left = 194;
    int32_t Top = 107;
    int32_t Width = 696;
    int32_t Height = 480;
};

// Bounds moved, and shrunk where they are larger, so that they lie within the area (a screen's
// room for windows): a window stored on another monitor or at another scale comes back whole.
WindowBounds FitBounds(const WindowBounds& bounds, const WindowBounds& area);

// The widths of the frame a window manager draws around the window's client area.
struct FrameMargins {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// The client area of a window whose outer bounds (frame included) are these.
WindowBounds ClientBounds(const WindowBounds& outer, const FrameMargins& frame);

// Whether a window still stands as it was placed: its client area has the size the placing gave
// it, and its outer or its client area's top left corner is where the placing put it. A window
// manager that frames the window only once it is shown keeps one of the two corners (the outer
// one for a window placed by its frame), so that a frame drawn late is no move of the user's.
bool StandsAsPlaced(const WindowBounds& placedOuter, const WindowBounds& placedClient,
                    const WindowBounds& outer, const WindowBounds& client);

// The bounds to store when the window closes: the stored bounds it was placed by while it
// stands as placed, so that a restart gives back the same window whatever frame was drawn around
// it meanwhile; their size with the outer corner now when the user only moved it; its outer
// bounds now when the user resized it.
WindowBounds BoundsToStore(const WindowBounds& stored, const WindowBounds& placedOuter,
                           const WindowBounds& placedClient, const WindowBounds& outer,
                           const WindowBounds& client);

// What a file dialog remembers between its uses.
struct DialogMemory {
    int FilterIndex = 1;   // the pair chosen last (1-based)
    std::string FileName;  // the name chosen last, without its folder (open dialog only)
};

// The pattern extension of the COPY-clause dialog's filter: CopyExt from its first "." on (at
// most 20 bytes) when that "." is not its first byte, else CopyExt whole.
std::string CopyPatternExt(std::string_view copyExt);

// The input mode and the output encoding where they are not the defaults (a text transfer,
// Shift_JIS), for the status bar: "入力: EBCDIC 930 (RDW)", "出力: UTF-8 (BOM)", both joined by
// "  "; "" at the defaults.
std::string EncodingSummary(const Settings& settings);

class TForm1 {
  public:
    // exePath names the files beside the executable: the settings file (".ini"; in the user's
    // own folder when the executable's folder cannot be written, see SettingsFileLocation), the
    // start-up text (".txt"), the help file (".htm", else ".html"); its folder receives the code
    // tables.
    TForm1(WindowOps& ops, std::string exePath);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // ---- State -------------------------------------------------------------------------
    WindowModel Window;                // Memo1 (layout pane), Memo2 (listing pane), status text, caption
    Settings Config;                   // the settings record
    FieldTable Fields;                 // the field table of the last layout parse
    HeaderRowsState Headers;           // CSV header rows of the last COPY clause loaded
    std::string LastSaveDir;           // folder of the save dialog's last file name ("" after a cancel)
    std::string LayoutFileName;        // the layout file last opened or saved (full native path)
    WindowBounds Bounds;               // the screen reads them after FormCreate, stores them before FormClose
    DialogMemory OpenDialog1;          // the one open dialog of all open commands
    DialogMemory SaveDialog1;          // the layout save dialog
    bool AcceptsDroppedFiles = false;  // set by FormShow
    std::string LastDataFile;          // the data file last converted (full native path)
    RecordPreview Preview;             // the records PreviewClick read last
    RecentFiles Recent;                // the data, COPY-clause and layout files used last
    std::string LastOutputFolder;      // the folder of the outputs of the last run that wrote them

    TextPane& Memo1() { return Window.Memo1; }
    TextPane& Memo2() { return Window.Memo2; }

    // ---- Window lifecycle --------------------------------------------------------------
    void FormCreate();  // stored geometry and settings, viewing state, the start-up text
    void FormShow();    // from here on the window takes dropped files
    // Ends the settings-file editing, stores the geometry and CurrentDir. Never throws: a
    // failure shows the error box and the window closes all the same.
    void FormClose();

    // ---- Menu commands and the file drop -----------------------------------------------
    void Open1Click();             // convert a data file with the layout in the layout pane
    void OpenWithCopyFileClick();  // convert a data file with the layout of its COPY-clause file
    // The same for the first dropped file; a dropped folder is refused with a message.
    void WMDropFiles(const std::vector<std::string>& files);
    void LoadCopy1Click();                                    // read a COPY-clause file into the panes
    void Open2Click();                                        // open a layout file into the layout pane
    void Save1Click();                                        // save the layout pane as a layout file
    void Exit1Click();     // ask about an unsaved layout, then close the window
    void O6Click();        // show the settings dialog
    void Help2Click();     // open the help file
    void Version1Click();  // show the version
    void SJIS1Click();     // write s-jis.txt and list it
    void JISJ1Click();     // write jis.txt
    // Reads the first records of a data file under the layout pane's layout into Preview and has
    // the screen show them; the data file dialog offers the data file last converted.
    void PreviewClick();
    // Has the system show the folder of the last run's outputs (nothing before a run wrote any).
    void OpenOutputFolderClick();
    // An entry of the recent files: the command of its kind runs on the file without its dialog
    // (a data file is converted as a drop converts it, with the layout of its own COPY clause; a
    // COPY clause is read; a layout file is opened). A file that is no longer there is taken out
    // of the list with a message.
    void OpenRecentClick(RecentKind kind, const std::string& path);

    // ---- Settings-file editor ----------------------------------------------------------
    void Open3Click();  // load the settings file into the listing pane for editing
    void Save2Click();  // write the listing pane back to the settings file
    // Leaves the editing state after asking about unsaved edits. Returns false when the
    // question was answered with Cancel (the pane and the status text are then untouched).
    bool EndIniEdit();

    // ---- Used by the commands and by the settings dialog -------------------------------
    void Read1Click();                      // parses the layout pane into the field table
    // Reads the settings record from an opened settings file; the screen shows the encoding
    // summary of what was read.
    void LoadSettings(const IniFile& ini);
    void ReloadSettings();                  // the same from the settings file beside the executable

    // ---- Files beside the executable ---------------------------------------------------
    const std::string& ExePath() const { return exePath_; }
    std::string SettingsFileName() const;     // ".ini", or the user's copy of it
    std::string StartupTextFileName() const;  // ".txt"
    std::string ErrorTitle() const;           // the executable's name without extension (Shift_JIS)

    // ---- Running a handler -------------------------------------------------------------
    // Calls a handler; an error that escapes it is shown in the common error box, a run the
    // user cancelled ends with the status text saying so.
    template <typename R, typename... Params, typename... Args>
    void Run(R (TForm1::*handler)(Params...), Args&&... args) {
        try {
            (this->*handler)(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            ShowErrorBox(ExceptionText(e));
        } catch (const RunCancelled&) {
            ReportCancelled();
        }
    }
    // The status text of a cancelled run.
    static const std::string& CancelledText();
    void ReportCancelled();
    // The common error box with the error's text.
    void ShowErrorBox(std::string_view message);

    // The status text at the end of a run that wrote its outputs: "5 レコードを 0.1 秒で変換しまし
    // た: SJIS-d.txt、d-SJIS.csv、EQ-d-SJIS.csv", the files named from the data file's folder.
    static std::string RunSummaryText(uint64_t records, int64_t milliseconds,
                                      const std::vector<std::string>& files, const std::string& dataPath);
    // The status text after a COPY clause was read: its fields and the length of a record in the
    // data file, "12 項目、レコード長 200 バイト".
    static std::string LayoutSummaryText(const std::vector<std::string>& layoutLines);
    // The message for a dropped folder (which is never converted), named without its parent.
    static std::string DroppedFolderText(std::string_view path);
    // The message for a recent file that is no longer there.
    static std::string RecentFileMissingText(std::string_view path);

  private:
    // The data-file commands: a data file (chosen in the open dialog when none is given) converted
    // by convert.
    void ChooseAndConvert(void (TForm1::*convert)(const std::string&),
                          const std::string& given = std::string());
    void ConvertChosenFile(const std::string& dataPath);
    void ConvertWithCopyClause(const std::string& dataPath);
    // "" when cancelled. The dialog offers the file offered (a full path) instead of the last name.
    std::string ChooseOpenFile(const std::string& filter, const std::string& offered = std::string());
    bool ReadCopyClauseFile(const std::string& copyPath);
    void OpenLayoutFile(const std::string& path);
    // Puts the file at the front of the recent files of its kind. A settings file that cannot be
    // written is not reported here: the command did its work, and the closing reports it.
    void RememberFile(RecentKind kind, const std::string& path);
    void ChangeRecentFiles(RecentKind kind, const std::string& path, bool add);
    void WriteCodeTable(const char* fileName, const std::vector<std::string>& lines, bool listIt);

    WindowOps& ops_;
    std::string exePath_;
    std::string settingsFile_;        // decided once, when the window is made
    std::string copyClauseFileName_;  // the COPY clause last read into the layout pane
    std::vector<std::string> copyClauseNested_;  // the files its COPY statements read
};

}  // namespace mirotaba
