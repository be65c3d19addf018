#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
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
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

#include "gui/fonts.h"
#include "gui/pane_text.h"
#include "gui/settings_window.h"
#include "settings/ini_file.h"

namespace mirotaba::gui {

namespace {

constexpr int kProgressSteps = 1000;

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
          {"S1", "保存する... (&S)", true, &TForm1::Save1Click}}},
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

QPlainTextEdit* MakePane(QWidget* parent, const QString& name, int fontPixels) {
    auto* edit = new QPlainTextEdit(parent);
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
std::string NativePath(const QString& path) {
    return path.toUtf8().toStdString();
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

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    memo2_ = MakePane(central, QStringLiteral("Memo2"), 15);
    memo2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_ = MakePane(central, QStringLiteral("Memo1"), 16);
    memo1_->setFixedWidth(80);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(memo2_, 1);
    row->addWidget(memo1_, 0);
    setCentralWidget(central);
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
    progress_ = new QProgressBar(bar);
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setRange(0, kProgressSteps);
    progress_->setMaximumWidth(200);
    progress_->setMaximumHeight(14);
    progress_->setTextVisible(false);
    progress_->hide();
    bar->addWidget(statusPanel_);
    bar->addWidget(progress_);

    form_ = std::make_unique<TForm1>(*this, exePath);
    BuildMenu();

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
    }
}

QAction* MainWindow::Action(const QString& name) const {
    return menuBar()->findChild<QAction*>(name);
}

QMenu* MainWindow::Menu(const QString& name) const {
    return menuBar()->findChild<QMenu*>(name);
}

void MainWindow::Start() {
    form_->Run(&TForm1::FormCreate);
    const WindowBounds& b = form_->Bounds;
    move(b.Left, b.Top);
    resize(b.Width, b.Height);
    memo1_->setFocus();
}

// ---- Commands ----------------------------------------------------------------------------

void MainWindow::BeginCommand() {
    busy_ = true;
    statusClock_.invalidate();
    PushTypedText();
}

void MainWindow::EndCommand() {
    busy_ = false;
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
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A command in progress finishes first, then the window closes; only the command's own
    // Exit closes it meanwhile.
    if (busy_ && !closeRequested_) {
        closeAfterCommand_ = true;
        event->ignore();
        return;
    }
    closeAfterCommand_ = false;
    closeRequested_ = false;
    PushTypedText();
    WindowBounds& b = form_->Bounds;
    b.Left = x();
    b.Top = y();
    b.Width = width();
    b.Height = height();
    form_->FormClose();
    settings_->CloseWithoutSaving();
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

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (FirstLocalFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (FirstLocalFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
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
    nextProgress_ = Progress{done, total};
}

void MainWindow::StatusChanged(std::string_view status) {
    status_.assign(status.data(), status.size());
    statusProgress_ = nextProgress_;
    nextProgress_.reset();
    statusShown_ = false;
    if (!busy_) {
        PaintStatus(false);
    } else if (!statusClock_.isValid() || statusClock_.elapsed() >= statusRepaintMs_) {
        PaintStatus(true);
    }
}

void MainWindow::PaintStatus(bool letEventsIn) {
    const QString text = FromSjis(status_);
    statusPanel_->setText(text);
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
    // input waits for the end of the command.
    if (letEventsIn) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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

void MainWindow::OpenDocument(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())));
}

void MainWindow::CloseWindow() {
    closeRequested_ = true;
    close();
    closeRequested_ = false;
}

void MainWindow::ShowSettingsDialog() {
    settings_->ShowFromMenu();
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
