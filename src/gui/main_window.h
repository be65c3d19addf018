#pragma once
// The main window on the screen: the layout pane along the right edge, the listing pane filling
// the rest, the status bar with its one panel (and a progress bar during a conversion) and the
// main menu. It owns the window's logic (TForm1) and is the screen that logic talks to.
//
// Every command runs a TForm1 handler through its error-box wrapper, after the text typed into
// the panes has been handed to them. The modal parts (message, question, error box, file dialog,
// the help viewer) are virtual, so that a test can answer them without a dialog.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tform1.h"
#include "common/window_ops.h"

class QAction;
class QDialog;
class QFileDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;
class QSplitter;
class QTextBrowser;
class QUrl;

namespace mirotaba::gui {

class LayoutEdit;
class PreviewWindow;
class SettingsWindow;

// Sets up a file dialog for a request: its mode, filters, selected filter, folder, file name and
// default extension.
void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

class MainWindow : public QMainWindow, public WindowOps {
    Q_OBJECT

  public:
    // exePath names the files beside the executable (settings, start-up text, help).
    explicit MainWindow(const std::string& exePath, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs FormCreate and applies the stored bounds; call it once, before showing the window.
    void Start();

    TForm1& Form() { return *form_; }
    QPlainTextEdit* LayoutPane() const { return memo1_; }   // Memo1
    QPlainTextEdit* ListingPane() const { return memo2_; }  // Memo2
    QLabel* StatusPanel() const { return statusPanel_; }
    // The input mode and output encoding at the status bar's right end, hidden at the defaults.
    QLabel* EncodingPanel() const { return encodingPanel_; }
    QProgressBar* ProgressBar() const { return progress_; }
    // Beside the progress bar while a conversion or merge runs; it (or Esc) stops the run.
    QPushButton* CancelButton() const { return cancelButton_; }
    SettingsWindow* SettingsDialog() const { return settings_; }
    // The layout pane with its margin of offsets and names, and the splitter that widens it.
    LayoutEdit* Layout() const { return layoutPane_; }
    QSplitter* PaneSplitter() const { return splitter_; }
    // The record preview (nullptr until first shown) and the built-in help viewer (nullptr
    // until the system could not open the help file).
    PreviewWindow* Preview() const { return preview_; }
    QDialog* HelpViewer() const { return helpViewer_; }
    // The text shown over the window while files are dragged over it ("" when none are).
    QString DropHint() const;
    // A menu item or a menu (its menu action) by its name ("O1", "F1", ...); nullptr when unknown.
    QAction* Action(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    // The submenu of the recent files at the end of ファイル: a heading and the files of each kind
    // that has any ("RecentDataFile1" ... "RecentLayoutFile8"), newest first.
    QMenu* RecentMenu() const { return recentMenu_; }

    // Runs a TForm1 handler as a command: the panes get the user's typing first, an error that
    // escapes shows the common error box, and the status bar shows the last status at the end.
    // A command that arrives while another runs is dropped (only the event loop of a modal box
    // could deliver it, and the main window is blocked then).
    template <typename R, typename... Params, typename... Args>
    void Command(R (TForm1::*handler)(Params...), Args&&... args) {
        if (busy_) return;
        BeginCommand();
        form_->Run(handler, std::forward<Args>(args)...);
        EndCommand();
    }
    bool Busy() const { return busy_; }
    // A conversion or merge runs: it has reported a count. The window then takes the user's
    // input at each report (its menus disabled), so that the run can be cancelled.
    bool Running() const { return running_; }

    // The least time between two repaints of the status bar during a command (50 ms: about 20
    // times a second). 0 repaints it at every change.
    void SetStatusRepaintInterval(int ms) { statusRepaintMs_ = ms; }

    // ---- WindowOps ---------------------------------------------------------------------
    void StatusChanged(std::string_view status) override;
    void ProgressChanged(uint64_t done, uint64_t total) override;
    void CaptionChanged(std::string_view caption) override;
    void ShowMessage(std::string_view text) override;
    Answer Ask(std::string_view text) override;
    bool Confirm(std::string_view text) override;
    void EncodingShown(std::string_view summary) override;
    void ShowError(std::string_view text, std::string_view title) override;
    std::optional<FileDialogResult> ChooseFile(const FileDialogRequest& request) override;
    void OpenDocument(const std::string& path) override;
    // The folder in the system's file manager; a message when the system has none.
    void OpenFolder(const std::string& path) override;
    void CloseWindow() override;
    void ShowSettingsDialog() override;
    void ShowRecordPreview() override;
    bool CancelRequested() override { return cancelRequested_; }

    void PaneReset(const TextPane& pane) override;
    void PaneLineAdded(const TextPane& pane, const std::string& line) override;
    void PaneStateChanged(const TextPane& pane) override;
    void PaneSelected(const TextPane& pane, int start, int length) override;

  protected:
    // Called after each repaint of the status bar with the text it shows.
    virtual void StatusPainted(const QString& text) { (void)text; }
    // Has the system open a document; false when it cannot (no viewer for it).
    virtual bool OpenUrl(const QUrl& url);

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    struct PaneWidget {
        QPlainTextEdit* edit = nullptr;
        bool typedSinceSync = false;  // the user changed the text since the pane last had it
        bool caretToEnd = false;      // lines were appended: the caret follows them to the end
    };

    void BuildMenu();
    void BuildRecentMenu(QMenu* fileMenu);
    void ShowRecentFiles();
    void BeginCommand();
    void EndCommand();
    void PushTypedText();
    void PaintStatus(bool letEventsIn);
    void MoveCaretsToEnd();
    void BeforeModalBox();
    PaneWidget& WidgetOf(const TextPane& pane);
    void RunDrop(const std::string& path);
    QString DialogTitle() const;
    bool ShowHelpViewer(const QString& file);
    void PlaceWindow(const WindowBounds& outer);
    void PlaceAgainWhenFramed();
    FrameMargins Frame() const;
    WindowBounds ClientNow() const;
    WindowBounds OuterNow() const;
    void LayoutMarginChanged(int width);
    void ShowDropHint(const QString& text);
    void BeginRun();
    void EndRun();
    void CancelRun();

    std::unique_ptr<TForm1> form_;
    PaneWidget layout_;
    PaneWidget listing_;
    QPlainTextEdit* memo1_ = nullptr;
    QPlainTextEdit* memo2_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* encodingPanel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    SettingsWindow* settings_ = nullptr;
    LayoutEdit* layoutPane_ = nullptr;
    QSplitter* splitter_ = nullptr;
    PreviewWindow* preview_ = nullptr;
    QDialog* helpViewer_ = nullptr;
    QTextBrowser* helpBrowser_ = nullptr;
    QLabel* dropHint_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QShortcut* escape_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    struct RecentGroup {
        QAction* separator = nullptr;  // before the heading, shown when a group above is shown
        QAction* heading = nullptr;
        std::vector<QAction*> files;
    };
    std::vector<RecentGroup> recentGroups_;  // one per kind, in the order of RecentFiles::kKinds
    QAction* noRecentFiles_ = nullptr;       // shown while every list is empty
    bool running_ = false;                   // the running command has reported a count
    bool cancelRequested_ = false;           // the user asked the running command to stop
    // The stored bounds, and where placing the window by them put it: its outer bounds and its
    // client area (the frame may be drawn only after the window is shown).
    WindowBounds storedBounds_;
    WindowBounds placedOuter_;
    WindowBounds placedClient_;
    FrameMargins placedFrame_;      // the frame known when the window was placed
    bool placedAfterShow_ = false;  // shown once: from here on the frame may come
    bool framePlaced_ = false;      // placed once more with the frame known, or moved by the user meanwhile

    int updatingPanes_ = 0;           // > 0 while the program itself changes the widgets' text
    bool busy_ = false;               // a command is running
    bool closeRequested_ = false;     // the running command closes the window itself
    bool closeAfterCommand_ = false;  // the window was asked to close while a command ran
    std::string status_;              // the last status text
    struct Progress {
        uint64_t done = 0;
        uint64_t total = 0;  // 0: still counting
    };
    std::optional<Progress> nextProgress_;    // told for the status text that comes next
    std::optional<Progress> statusProgress_;  // what the last status text counts, if anything
    bool statusShown_ = true;
    QElapsedTimer statusClock_;
    int statusRepaintMs_ = 50;
    std::deque<std::string> pendingDrops_;  // files dropped while a command ran
};

}  // namespace mirotaba::gui
