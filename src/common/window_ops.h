#pragma once
// What the logic needs of the main window's screen. The core keeps the window's state (panes,
// status text, caption) in WindowModel and tells the screen through this interface; the Qt
// window, the command-line tool and the tests' fake each implement it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/text_pane.h"

namespace mirotaba {

enum class Answer { Yes, No, Cancel };

enum class DialogKind { Open, Save };

// A file dialog to show. Texts are Shift_JIS; paths are native.
struct FileDialogRequest {
    DialogKind kind = DialogKind::Open;
    std::string filter;      // description and pattern pairs joined by "|": "NEC File|*.txt|All File|*.*"
    int filterIndex = 1;     // 1-based pair to select
    std::string initialDir;  // folder to open in ("" for the platform's choice)
    std::string fileName;    // name to offer in the name box
    std::string defaultExt;  // added to a name typed without extension (save dialog), e.g. ".cfg"
};

struct FileDialogResult {
    std::string path;     // full native path of the chosen file
    int filterIndex = 1;  // the pair selected when the user confirmed
};

class WindowOps : public PaneObserver {
public:
    // The status bar's text changed; the screen repaints it (it may skip repaints that come
    // faster than the eye can follow, but must show the last text).
    virtual void StatusChanged(std::string_view status) = 0;
    // The status text that follows is a run's count: done records of total (0: the total is not
    // known yet). Any other status text ends the progress.
    virtual void ProgressChanged(uint64_t done, uint64_t total) {}
    virtual void CaptionChanged(std::string_view caption) = 0;
    // A modal box with one text and an OK button.
    virtual void ShowMessage(std::string_view text) = 0;
    // A warning about a run that did what it was asked (the outputs stand as they should): the
    // window shows it as a message; the command line writes it without counting it as a fault.
    virtual void ShowWarning(std::string_view text) { ShowMessage(text); }
    // A modal warning box with the buttons Yes, No and Cancel.
    virtual Answer Ask(std::string_view text) = 0;
    // A modal warning box with the buttons Yes and No, No the default (Enter and Esc answer No);
    // true for Yes. Screens without one of their own ask with Ask.
    virtual bool Confirm(std::string_view text) { return Ask(text) == Answer::Yes; }
    // The common error box: the text, a title, the error icon.
    virtual void ShowError(std::string_view text, std::string_view title) = 0;
    // A file dialog; nothing when the user cancels.
    virtual std::optional<FileDialogResult> ChooseFile(const FileDialogRequest& request) = 0;
    // Has the system's viewer open a document (the help file). Failures are not reported.
    virtual void OpenDocument(const std::string& path) = 0;
    // Has the system's file manager show a folder (the outputs' folder).
    virtual void OpenFolder(const std::string& path) { (void)path; }
    // Closes the main window (its closing runs FormClose).
    virtual void CloseWindow() = 0;
    // Shows the settings dialog, or brings it to the front when it is open.
    virtual void ShowSettingsDialog() = 0;
    // Shows the record preview that the main window holds (TForm1::Preview).
    virtual void ShowRecordPreview() {}
    // What the data files are read as and the outputs written in, shown beside the status text
    // for as long as the settings say so ("" at the defaults: nothing shown).
    virtual void EncodingShown(std::string_view summary) {}
    // Asked each time a run reports its count: true when the user wants the run stopped.
    virtual bool CancelRequested() { return false; }
};

}  // namespace mirotaba
