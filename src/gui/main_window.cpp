#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "common/cp932.h"
#include "common/paths.h"
#include "gui/fonts.h"
#include "gui/layout_pane.h"
#include "gui/pane_text.h"
#include "gui/preview_window.h"
#include "gui/settings_window.h"
#include "settings/ini_file.h"

namespace mirotaba::gui {

namespace {

constexpr int kProgressSteps = 1000;

// The layout pane's width (its margin included), kept in a section of its own.
constexpr const char* kPanesSection = "Panes";
constexpr const char* kLayoutWidthKey = "LayoutPaneWidth";
// The least width of the layout pane's text beside its margin.
constexpr int kLayoutTextWidth = 80;

const QColor kSilver(192, 192, 192);  // the listing pane while it is only viewed

struct MenuItem {
    const char* name;
    const char* caption;
    bool shown;
    void (TForm1::*handler)();  // nullptr for a separator
};

struct MenuDef {
    const char* name;
    const char* caption;
    bool shown;
    std::vector<MenuItem> items;
};

// The main menu, menu bar from left to right, items from top to bottom.
const std::vector<MenuDef>& MainMenu() {
    static const std::vector<MenuDef> menu = {
        {"F1",
         "ファイル (&F)",
         true,
         {{"O1", "データファイルを変換... (&D)", true, &TForm1::Open1Click},
          {"OpenOutputFolder", "出力フォルダを開く (&O)", true, &TForm1::OpenOutputFolderClick},
          {"N1", "-", true, nullptr},
          {"OpenWithCopyFile", "Copy句を参照してデータを変換 (&C)", false, &TForm1::OpenWithCopyFileClick},
          {"X1", "終了 (&X)", true, &TForm1::Exit1Click}}},
        {"COPYC1",
         "COPY句 (&C)",
         true,
         {{"O2", "COPY句ファイルを読込... (&C)", true, &TForm1::LoadCopy1Click}}},
        {"C1",
         "桁数設定 (&L)",
         true,
         {{"O3", "桁数設定ファイルを開く... (&O)", true, &TForm1::Open2Click},
          {"S1", "保存する... (&S)", true, &TForm1::Save1Click},
          {"Preview1", "レコードのプレビュー... (&P)", true, &TForm1::PreviewClick}}},
        {"O5",
         "オプション (&O)",
         true,
         {{"O6", "設定画面 (&O)", true, &TForm1::O6Click},
          {"SJIS1", "Shift-JIS文字一覧  (&S)", false, &TForm1::SJIS1Click},
          {"JISJ1", "JIS文字コード\u3000(&J)", false, &TForm1::JISJ1Click}}},
        {"IniI1",
         "Iniファイル (&I)",
         false,
         {{"O4", "Iniファイルを開く (&I)", false, &TForm1::Open3Click},
          {"S2", "Iniファイルを保存する (&S)", false, &TForm1::Save2Click}}},
        {"H1",
         "ヘルプ (&H)",
         true,
         {{"H2", "説明書 (&H)", true, &TForm1::Help2Click},
          {"V1", "バージョン (&V)", true, &TForm1::Version1Click}}},
    };
    return menu;
}

template <class Edit = QPlainTextEdit>
Edit* MakePane(QWidget* parent, const QString& name, int fontPixels) {
    auto* edit = new Edit(parent);
    edit->setObjectName(name);
    edit->setFont(PaneFont(fontPixels));
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setTabChangesFocus(true);
    // A file dropped on a pane is meant for the window.
    edit->setAcceptDrops(false);
    edit->viewport()->setAcceptDrops(false);
    return edit;
}

// The program's names are UTF-8 on every system (on Windows too, where the file layer makes
// the wide calls), not the 8-bit code page QFile::encodeName would give there.
// A path from Qt (a dropped file's URL, a file dialog) as the system spells it: on Windows with
// backslashes, as the program's messages and stored folders have them.
std::string NativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toUtf8().toStdString();
}

}  // namespace

void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    const bool save = request.kind == DialogKind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setWindowTitle(save ? QStringLiteral("名前を付けて保存") : QStringLiteral("開く"));
    // The layout file is replaced without asking, like every file the program writes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, save);
    const QStringList filters = NameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
    if (!request.initialDir.empty()) dialog.setDirectory(QString::fromUtf8(request.initialDir.c_str()));
    if (!request.fileName.empty()) dialog.selectFile(QString::fromUtf8(request.fileName.c_str()));
    std::string suffix = request.defaultExt;
    if (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
    dialog.setDefaultSuffix(QString::fromUtf8(suffix.c_str()));
}

MainWindow::MainWindow(const std::string& exePath, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setFont(FormFont());
    const WindowBounds bounds;  // the form's own, until the settings are read
    move(bounds.Left, bounds.Top);
    resize(bounds.Width, bounds.Height);

    // The listing pane and, right of it, the layout pane, which the splitter between them widens.
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("PaneSplitter"));
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(4);
    memo2_ = MakePane(splitter_, QStringLiteral("Memo2"), 15);
    memo2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layoutPane_ = MakePane<LayoutEdit>(splitter_, QStringLiteral("Memo1"), 16);
    memo1_ = layoutPane_;
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    splitter_->addWidget(memo2_);
    splitter_->addWidget(memo1_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    setCentralWidget(splitter_);
    // Over the panes, not in the splitter (which would take it for a third pane).
    dropHint_ = new QLabel(this);
    dropHint_->setObjectName(QStringLiteral("DropHint"));
    dropHint_->setAlignment(Qt::AlignCenter);
    dropHint_->setWordWrap(true);
    dropHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dropHint_->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(40, 90, 170, 200); color: white; font-size: 16px; "
                       "border-radius: 8px; padding: 16px; }"));
    dropHint_->hide();
    setTabOrder(memo1_, memo2_);
    layout_.edit = memo1_;
    listing_.edit = memo2_;
    for (PaneWidget* pane : {&layout_, &listing_}) {
        connect(pane->edit, &QPlainTextEdit::textChanged, this, [this, pane] {
            if (updatingPanes_ == 0) pane->typedSinceSync = true;
        });
    }

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setMinimumHeight(19);
    statusPanel_ = new QLabel(bar);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    statusPanel_->setMinimumWidth(50);
    // The panel takes the bar's room whatever its text: a longer count moves nothing beside it,
    // and a long text is cut at the window's edge (its tool tip holds it whole).
    statusPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progress_ = new QProgressBar(bar);
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setRange(0, kProgressSteps);
    progress_->setMaximumWidth(200);
    progress_->setMaximumHeight(14);
    progress_->setTextVisible(false);
    progress_->hide();
    cancelButton_ = new QPushButton(QStringLiteral("キャンセル"), bar);
    cancelButton_->setObjectName(QStringLiteral("CancelRun"));
    cancelButton_->setFocusPolicy(Qt::NoFocus);
    cancelButton_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelRun(); });
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] { CancelRun(); });
    // The bar and the button stand at the right edge, where the growing count cannot push them.
    bar->addWidget(statusPanel_, 1);
    bar->addPermanentWidget(progress_);
    bar->addPermanentWidget(cancelButton_);
    encodingPanel_ = new QLabel(bar);
    encodingPanel_->setObjectName(QStringLiteral("EncodingPanel"));
    encodingPanel_->hide();
    bar->addPermanentWidget(encodingPanel_);

    form_ = std::make_unique<TForm1>(*this, exePath);
    BuildMenu();
    layoutPane_->SetHeaders(&form_->Headers);
    connect(layoutPane_, &LayoutEdit::MarginWidthChanged, this,
            [this](int width) { LayoutMarginChanged(width); });

    settings_ = new SettingsWindow(form_->SettingsFileName(), this);
    settings_->Model().SetReloadHook([this](const IniFile& ini) { form_->LoadSettings(ini); });
    settings_->SetErrorReporter([this](std::string_view message) { form_->ShowErrorBox(message); });
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuDef& def : MainMenu()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(def.caption));
        menu->setObjectName(QString::fromUtf8(def.name));
        menu->menuAction()->setObjectName(QString::fromUtf8(def.name));
        menu->menuAction()->setVisible(def.shown);
        for (const MenuItem& item : def.items) {
            QAction* action = nullptr;
            if (!item.handler) {
                action = menu->addSeparator();
            } else {
                action = menu->addAction(QString::fromUtf8(item.caption));
                auto handler = item.handler;
                connect(action, &QAction::triggered, this, [this, handler] { Command(handler); });
            }
            action->setObjectName(QString::fromUtf8(item.name));
            action->setVisible(item.shown);
        }
        if (std::string_view(def.name) == "F1") BuildRecentMenu(menu);
    }
}

namespace {

const char* RecentHeading(RecentKind kind) {
    switch (kind) {
        case RecentKind::Data:
            return "データファイル";
        case RecentKind::CopyClause:
            return "COPY句ファイル";
        case RecentKind::Layout:
            return "桁数設定ファイル";
    }
    return "";
}

}  // namespace

// The actions are made once and only shown, hidden and renamed afterwards: the list changes
// while the command of one of them runs.
void MainWindow::BuildRecentMenu(QMenu* fileMenu) {
    recentMenu_ = fileMenu->addMenu(QStringLiteral("最近使ったファイル (&R)"));
    recentMenu_->setObjectName(QStringLiteral("Recent1"));
    recentMenu_->menuAction()->setObjectName(QStringLiteral("Recent1"));
    for (RecentKind kind : RecentFiles::kKinds) {
        RecentGroup group;
        group.separator = recentMenu_->addSeparator();
        group.heading = recentMenu_->addAction(QString::fromUtf8(RecentHeading(kind)));
        group.heading->setEnabled(false);
        for (size_t i = 0; i < RecentFiles::kMaxFiles; ++i) {
            QAction* action = recentMenu_->addAction(QString());
            action->setObjectName(QStringLiteral("Recent") +
                                  QString::fromStdString(RecentFiles::Key(kind, i)));
            connect(action, &QAction::triggered, this, [this, kind, i] {
                const std::vector<std::string>& files = form_->Recent.Files(kind);
                if (i >= files.size()) return;
                const std::string path = files[i];  // the command changes the list
                Command(&TForm1::OpenRecentClick, kind, path);
            });
            group.files.push_back(action);
        }
        recentGroups_.push_back(std::move(group));
    }
    noRecentFiles_ = recentMenu_->addAction(QStringLiteral("(なし)"));
    noRecentFiles_->setEnabled(false);
    ShowRecentFiles();
}

void MainWindow::ShowRecentFiles() {
    bool anyShown = false;
    int number = 0;  // the entries are numbered through, across the groups
    for (size_t g = 0; g < recentGroups_.size(); ++g) {
        const RecentGroup& group = recentGroups_[g];
        const std::vector<std::string>& files = form_->Recent.Files(RecentFiles::kKinds[g]);
        group.separator->setVisible(anyShown && !files.empty());
        group.heading->setVisible(!files.empty());
        for (size_t i = 0; i < group.files.size(); ++i) {
            QAction* action = group.files[i];
            action->setVisible(i < files.size());
            if (i >= files.size()) continue;
            QString path = QString::fromUtf8(files[i].c_str());
            action->setToolTip(path);
            path.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // The digits 1 to 9 are access keys.
            ++number;
            action->setText(
                (number <= 9 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2")).arg(number).arg(path));
        }
        anyShown = anyShown || !files.empty();
    }
    noRecentFiles_->setVisible(!anyShown);
}

QAction* MainWindow::Action(const QString& name) const {
    return menuBar()->findChild<QAction*>(name);
}

QMenu* MainWindow::Menu(const QString& name) const {
    return menuBar()->findChild<QMenu*>(name);
}

void MainWindow::Start() {
    form_->Run(&TForm1::FormCreate);
    ShowRecentFiles();
    Action(QStringLiteral("OpenOutputFolder"))->setEnabled(false);  // until a run has written outputs
    storedBounds_ = form_->Bounds;
    PlaceWindow(storedBounds_);
    int layoutWidth = layoutPane_->MarginWidth() + kLayoutTextWidth;
    try {
        const IniFile ini(form_->SettingsFileName());
        layoutWidth = ini.ReadInteger(kPanesSection, kLayoutWidthKey, layoutWidth);
    } catch (const std::exception&) {
        // An unreadable settings file was reported by FormCreate; the default width stands.
    }
    const int narrowest = layoutPane_->MarginWidth() + 20;
    layoutWidth = std::clamp(layoutWidth, narrowest, std::max(width() - 60, narrowest));
    splitter_->setSizes({std::max(width() - layoutWidth - splitter_->handleWidth(), 1), layoutWidth});
    memo1_->setFocus();
}

// Puts the window at its stored outer bounds (frame included), moved and shrunk as needed to
// stand within the available area of the screen they fall on.
void MainWindow::PlaceWindow(const WindowBounds& outer) {
    const QRect stored(outer.Left, outer.Top, outer.Width, outer.Height);
    QScreen* screen = QGuiApplication::screenAt(stored.center());
    if (!screen) screen = QGuiApplication::screenAt(stored.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    WindowBounds fitted = outer;
    if (screen) {
        const QRect area = screen->availableGeometry();
        fitted = FitBounds(outer, WindowBounds{area.left(), area.top(), area.width(), area.height()});
    }
    placedFrame_ = Frame();
    placedOuter_ = fitted;
    placedClient_ = ClientBounds(fitted, placedFrame_);
    move(fitted.Left, fitted.Top);
    resize(placedClient_.Width, placedClient_.Height);
}

FrameMargins MainWindow::Frame() const {
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    return FrameMargins{client.left() - outer.left(), client.top() - outer.top(),
                        outer.right() - client.right(), outer.bottom() - client.bottom()};
}

WindowBounds MainWindow::ClientNow() const {
    const QRect client = geometry();
    return WindowBounds{client.x(), client.y(), client.width(), client.height()};
}

WindowBounds MainWindow::OuterNow() const {
    const QRect outer = frameGeometry();
    return WindowBounds{outer.x(), outer.y(), outer.width(), outer.height()};
}

// A window manager draws its frame only once the window is shown (under X11 some time after):
// the window placed without it is placed again by its stored outer bounds as soon as the frame
// is known, unless the user has moved or resized it meanwhile.
void MainWindow::PlaceAgainWhenFramed() {
    if (framePlaced_ || !placedAfterShow_) return;
    const FrameMargins frame = Frame();
    const bool framed = frame.Left != 0 || frame.Top != 0 || frame.Right != 0 || frame.Bottom != 0;
    const bool sameFrame = frame.Left == placedFrame_.Left && frame.Top == placedFrame_.Top &&
                           frame.Right == placedFrame_.Right && frame.Bottom == placedFrame_.Bottom;
    if (!framed || sameFrame) return;
    framePlaced_ = true;
    if (StandsAsPlaced(placedOuter_, placedClient_, OuterNow(), ClientNow())) PlaceWindow(storedBounds_);
}

void MainWindow::LayoutMarginChanged(int width) {
    // The text beside the margin keeps its room: the pane grows when a COPY clause brings names.
    memo1_->setMinimumWidth(width + 20);
    const QList<int> sizes = splitter_->sizes();
    const int wanted = width + kLayoutTextWidth;
    if (sizes.size() == 2 && sizes[1] < wanted && sizes[0] + sizes[1] > wanted + 60) {
        const int grow = wanted - sizes[1];
        splitter_->setSizes({sizes[0] - grow, sizes[1] + grow});
    }
}

// ---- Commands ----------------------------------------------------------------------------

void MainWindow::BeginCommand() {
    busy_ = true;
    cancelRequested_ = false;
    statusClock_.invalidate();
    PushTypedText();
}

void MainWindow::EndCommand() {
    busy_ = false;
    EndRun();
    ShowRecentFiles();
    Action(QStringLiteral("OpenOutputFolder"))->setEnabled(!form_->LastOutputFolder.empty());
    MoveCaretsToEnd();
    PaintStatus(false);
    if (closeAfterCommand_) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    } else if (!pendingDrops_.empty()) {
        std::string path = std::move(pendingDrops_.front());
        pendingDrops_.pop_front();
        QMetaObject::invokeMethod(
            this, [this, path = std::move(path)] { RunDrop(path); }, Qt::QueuedConnection);
    }
}

// From the first count a command reports, the window takes input again at every repaint of the
// status bar: only what cannot disturb the run stays enabled.
void MainWindow::BeginRun() {
    running_ = true;
    menuBar()->setEnabled(false);
    memo1_->setReadOnly(true);
    settings_->setEnabled(false);  // its OK would change the settings the run reads
    cancelButton_->setEnabled(true);
    cancelButton_->show();
    escape_->setEnabled(true);
}

void MainWindow::EndRun() {
    if (!running_) return;
    running_ = false;
    menuBar()->setEnabled(true);
    memo1_->setReadOnly(false);
    settings_->setEnabled(true);
    cancelButton_->hide();
    escape_->setEnabled(false);
}

void MainWindow::CancelRun() {
    if (!running_) return;
    cancelRequested_ = true;
    cancelButton_->setEnabled(false);
}

void MainWindow::PushTypedText() {
    for (PaneWidget* widget : {&layout_, &listing_}) {
        if (!widget->typedSinceSync) continue;
        widget->typedSinceSync = false;
        TextPane& pane = widget == &layout_ ? form_->Memo1() : form_->Memo2();
        pane.SetTextFromUser(TypedTextToSjis(widget->edit->toPlainText(), pane));
    }
}

void MainWindow::RunDrop(const std::string& path) {
    if (busy_) {
        pendingDrops_.push_back(path);
        return;
    }
    Command(&TForm1::WMDropFiles, std::vector<std::string>{path});
}

// ---- Window events -----------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    form_->Run(&TForm1::FormShow);
    setAcceptDrops(form_->AcceptsDroppedFiles);
    if (!placedAfterShow_) {
        placedAfterShow_ = true;
        PlaceAgainWhenFramed();
        for (int ms : {0, 100, 500}) QTimer::singleShot(ms, this, [this] { PlaceAgainWhenFramed(); });
    }
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Under X11 the frame comes with a move of the client area.
    PlaceAgainWhenFramed();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A command in progress finishes first, then the window closes; only the command's own
    // Exit closes it meanwhile.
    if (busy_ && !closeRequested_) {
        // A running conversion is stopped first when the user says so.
        if (running_ && !cancelRequested_ && !closeAfterCommand_) {
            if (Ask(Sjis("変換中です。変換を中止して終了しますか?")) != Answer::Yes) {
                event->ignore();
                return;
            }
            CancelRun();
        }
        closeAfterCommand_ = true;
        event->ignore();
        return;
    }
    closeAfterCommand_ = false;
    closeRequested_ = false;
    PushTypedText();
    // The outer bounds, frame included; those it was placed by while the user has left it there.
    form_->Bounds = BoundsToStore(storedBounds_, placedOuter_, placedClient_, OuterNow(), ClientNow());
    form_->FormClose();
    try {
        IniFile ini(form_->SettingsFileName());
        // A settings file that cannot be read whole was reported at the start and is left alone.
        if (ini.ReadErrorText().empty()) ini.WriteInteger(kPanesSection, kLayoutWidthKey, memo1_->width());
    } catch (const std::exception& e) {
        form_->ShowErrorBox(e.what());
    }
    settings_->CloseWithoutSaving();
    if (preview_) preview_->close();
    if (helpViewer_) helpViewer_->close();
    event->accept();
}

namespace {

// The first local file among the dropped ones.
std::optional<QString> FirstLocalFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return std::nullopt;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return std::nullopt;
}

// What a drop of these files will do, said while they are dragged over the window.
QString DropHintText(const QMimeData* mime, const QString& first) {
    const QFileInfo info(first);
    if (info.isDir()) return FromSjis(TForm1::DroppedFolderText(NativePath(first)));
    int files = 0;
    for (const QUrl& url : mime->urls()) files += url.isLocalFile() ? 1 : 0;
    if (files > 1) {
        return QStringLiteral("ファイルは一度に一つだけ変換します\nドロップすると最初の %1 を変換し、ほかの %2 個は使いません")
            .arg(info.fileName())
            .arg(files - 1);
    }
    return QStringLiteral("ドロップすると %1 を\nCOPY句ファイルの桁数設定で変換します").arg(info.fileName());
}

}  // namespace

QString MainWindow::DropHint() const {
    return dropHint_->isVisible() ? dropHint_->text() : QString();
}

void MainWindow::ShowDropHint(const QString& text) {
    if (text.isEmpty()) {
        dropHint_->hide();
        return;
    }
    dropHint_->setText(text);
    const QRect area = splitter_->geometry();
    const QSize size(std::min(area.width() - 40, 420), std::min(area.height() - 40, 120));
    dropHint_->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    dropHint_->show();
    dropHint_->raise();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const std::optional<QString> file = FirstLocalFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    ShowDropHint(DropHintText(event->mimeData(), *file));
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (FirstLocalFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event) {
    QMainWindow::dragLeaveEvent(event);
    ShowDropHint(QString());
}

void MainWindow::dropEvent(QDropEvent* event) {
    ShowDropHint(QString());
    const std::optional<QString> file = FirstLocalFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    // The conversion runs after the drop has finished, so the program the file came from is
    // not kept waiting.
    std::string path = NativePath(*file);
    QMetaObject::invokeMethod(
        this, [this, path = std::move(path)] { RunDrop(path); }, Qt::QueuedConnection);
}

// ---- Status and caption ------------------------------------------------------------------

void MainWindow::ProgressChanged(uint64_t done, uint64_t total) {
    if (busy_ && !running_) BeginRun();
    nextProgress_ = Progress{done, total};
}

void MainWindow::StatusChanged(std::string_view status) {
    status_.assign(status.data(), status.size());
    statusProgress_ = nextProgress_;
    nextProgress_.reset();
    statusShown_ = false;
    // During a command counts come fast and may skip repaints; any other text (what the run waits
    // for) is shown at once.
    if (!busy_) {
        PaintStatus(false);
    } else if (!statusProgress_ || !statusClock_.isValid() || statusClock_.elapsed() >= statusRepaintMs_) {
        PaintStatus(true);
    }
}

void MainWindow::PaintStatus(bool letEventsIn) {
    const QString text = FromSjis(status_);
    statusPanel_->setText(text);
    statusPanel_->setToolTip(text);
    bool showProgress = false;
    if (busy_) {
        if (const std::optional<Progress>& p = statusProgress_) {
            if (p->total > 0) {
                progress_->setRange(0, kProgressSteps);
                progress_->setValue(static_cast<int>(std::min(p->done, p->total) * kProgressSteps / p->total));
            } else {
                progress_->setRange(0, 0);  // counting: no total yet
            }
            showProgress = true;
        }
    }
    progress_->setVisible(showProgress);
    if (letEventsIn) MoveCaretsToEnd();
    statusBar()->repaint();
    statusShown_ = true;
    statusClock_.restart();
    StatusPainted(text);
    // Let the window repaint and answer the system while the command goes on; the user's
    // input waits for the end of the command, but for a run, which it may cancel.
    if (letEventsIn) {
        QCoreApplication::processEvents(running_ ? QEventLoop::AllEvents
                                                 : QEventLoop::ExcludeUserInputEvents);
    }
}

void MainWindow::EncodingShown(std::string_view summary) {
    encodingPanel_->setText(FromSjis(summary));
    encodingPanel_->setVisible(!summary.empty());
}

void MainWindow::CaptionChanged(std::string_view caption) {
    setWindowTitle(FromSjis(caption));
}

// ---- Modal boxes and dialogs -------------------------------------------------------------

QString MainWindow::DialogTitle() const {
    return FromSjis(form_->ErrorTitle());
}

namespace {

QWidget* BoxParent(QWidget* fallback) {
    QWidget* active = QApplication::activeWindow();
    return active ? active : fallback;
}

}  // namespace

// A modal box stops the command for a while: the screen first shows where the command stands.
void MainWindow::BeforeModalBox() {
    MoveCaretsToEnd();
    if (!statusShown_) PaintStatus(false);
}

void MainWindow::ShowMessage(std::string_view text) {
    BeforeModalBox();
    QMessageBox box(QMessageBox::NoIcon, DialogTitle(), FromSjis(text), QMessageBox::Ok, BoxParent(this));
    box.exec();
}

Answer MainWindow::Ask(std::string_view text) {
    BeforeModalBox();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), FromSjis(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, BoxParent(this));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

bool MainWindow::Confirm(std::string_view text) {
    BeforeModalBox();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), FromSjis(text), QMessageBox::Yes | QMessageBox::No,
                    BoxParent(this));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MainWindow::ShowError(std::string_view text, std::string_view title) {
    BeforeModalBox();
    QMessageBox box(QMessageBox::Critical, FromSjis(title), FromSjis(text), QMessageBox::Ok, BoxParent(this));
    box.exec();
}

std::optional<FileDialogResult> MainWindow::ChooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(this);
    ConfigureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    FileDialogResult result;
    result.path = NativePath(files.front());
    result.filterIndex =
        std::max<int>(1, static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1);
    return result;
}

bool MainWindow::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

// The help file opens in the system's viewer; when the system has none, in a viewer of the
// program's own (it is HTML the program ships); when even that cannot read it, a message says so.
void MainWindow::OpenDocument(const std::string& path) {
    const QString file = QString::fromUtf8(path.c_str());
    if (OpenUrl(QUrl::fromLocalFile(file))) return;
    if (ShowHelpViewer(file)) return;
    ShowMessage(Sjis("説明書 ") + PathToSjis(ExtractFileName(path)) + Sjis(" を開けません"));
}

void MainWindow::OpenFolder(const std::string& path) {
    if (OpenUrl(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())))) return;
    ShowMessage(Sjis("フォルダ ") + PathToSjis(path) + Sjis(" を開けません"));
}

bool MainWindow::ShowHelpViewer(const QString& file) {
    QFile html(file);
    if (!html.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = html.readAll();
    if (!helpViewer_) {
        helpViewer_ = new QDialog(this);
        helpViewer_->setObjectName(QStringLiteral("HelpViewer"));
        helpViewer_->setModal(false);
        helpViewer_->resize(720, 560);
        auto* column = new QVBoxLayout(helpViewer_);
        column->setContentsMargins(0, 0, 0, 0);
        helpBrowser_ = new QTextBrowser(helpViewer_);
        helpBrowser_->setObjectName(QStringLiteral("HelpBrowser"));
        helpBrowser_->setOpenExternalLinks(true);
        column->addWidget(helpBrowser_);
    }
    // As a source, so that its pictures are found beside it.
    helpBrowser_->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()), QTextDocument::HtmlResource);
    if (helpBrowser_->document()->isEmpty()) helpBrowser_->setHtml(QString::fromUtf8(bytes));
    helpViewer_->setWindowTitle(helpBrowser_->documentTitle().isEmpty() ? QFileInfo(file).fileName()
                                                                        : helpBrowser_->documentTitle());
    helpViewer_->show();
    helpViewer_->raise();
    return true;
}

void MainWindow::CloseWindow() {
    closeRequested_ = true;
    close();
    closeRequested_ = false;
}

void MainWindow::ShowSettingsDialog() {
    settings_->ShowFromMenu();
}

void MainWindow::ShowRecordPreview() {
    if (!preview_) preview_ = new PreviewWindow(this);
    preview_->ShowPreview(form_->Preview);
    preview_->show();
    preview_->raise();
}

// ---- Panes -------------------------------------------------------------------------------

void MainWindow::MoveCaretsToEnd() {
    for (PaneWidget* widget : {&layout_, &listing_}) {
        if (!widget->caretToEnd) continue;
        widget->caretToEnd = false;
        widget->edit->moveCursor(QTextCursor::End);
        widget->edit->ensureCursorVisible();
    }
}

MainWindow::PaneWidget& MainWindow::WidgetOf(const TextPane& pane) {
    return pane.Id() == PaneId::Layout ? layout_ : listing_;
}

void MainWindow::PaneReset(const TextPane& pane) {
    PaneWidget& widget = WidgetOf(pane);
    ++updatingPanes_;
    widget.edit->setPlainText(DisplayText(pane));
    --updatingPanes_;
    widget.typedSinceSync = false;
    widget.caretToEnd = false;
}

void MainWindow::PaneLineAdded(const TextPane& pane, const std::string& line) {
    PaneWidget& widget = WidgetOf(pane);
    if (pane.Count() == 1) {
        PaneReset(pane);
        widget.caretToEnd = true;
        return;
    }
    QTextDocument* document = widget.edit->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    QString text = FromSjis(line);
    text += QLatin1Char('\n');
    // The new line starts after a line break; the text on the screen may end without one.
    if (!cursor.block().text().isEmpty()) text.prepend(QLatin1Char('\n'));
    ++updatingPanes_;
    cursor.insertText(text);
    --updatingPanes_;
    widget.caretToEnd = true;
}

void MainWindow::PaneStateChanged(const TextPane& pane) {
    QPlainTextEdit* edit = WidgetOf(pane).edit;
    edit->setReadOnly(pane.ReadOnly());
    if (pane.ReadOnly()) {
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    SetBackground(
        edit, pane.Color() == PaneColor::Silver ? kSilver : QApplication::palette().color(QPalette::Base));
}

void MainWindow::PaneSelected(const TextPane& pane, int start, int length) {
    WidgetOf(pane).caretToEnd = false;
    QPlainTextEdit* edit = WidgetOf(pane).edit;
    const int last = std::max(0, edit->document()->characterCount() - 1);
    const int from = std::clamp(CharPosition(pane.Lines(), start), 0, last);
    const int to =
        std::clamp(CharPosition(pane.Lines(), static_cast<long long>(start) + std::max(length, 0)), 0, last);
    QTextCursor cursor(edit->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

}  // namespace mirotaba::gui
