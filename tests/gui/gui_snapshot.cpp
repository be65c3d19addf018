// Saves pictures of the desktop program for a reviewer and for the README and the help file: the
// main window at start with its start-up text (start.png), after loading the sample's COPY clause
// (copy.png), after converting the sample data file (window.png), its visible menus opened
// (menus.png), the record preview of the data file (preview.png), and the settings dialog
// (settings.png), a long conversion with its cancel button (run.png) and after the cancel
// (cancelled.png), the data file dialog in the system's language (dialog.png), a file dragged
// over the window (drop.png), the help viewer when the system has
// none (help.png), and on a real display the whole screen (screen.png). tools/screenshots.sh runs
// it and keeps the pictures the documents show.
//   gui_snapshot OUTDIR [DATAFILE]
// DATAFILE defaults to the sample in examples/ (else the order file of the GUI tests); its
// COPY-clause file (same name, extension .txt) and any binary transfer (.bin) stand beside it.
// Without a display the pictures are drawn off screen.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTextBrowser>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "gui/preview_window.h"
#include "gui/settings_window.h"
#include "gui/translations.h"
#include "recording_window.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    mirotaba::gui::InstallQtTranslations(app, QLocale::system());  // as the program does
    if (argc < 2) {
        std::cerr << "usage: gui_snapshot OUTDIR [DATAFILE]\n";
        return 2;
    }
    const fs::path outDir = fs::absolute(argv[1]);
    fs::path data = fs::path(MIROTABA_SOURCE_DIR) / "examples" / "orders.dat";
    if (argc > 2) {
        data = argv[2];
    } else if (!fs::exists(data)) {
        data = fs::path(MIROTABA_TEST_DATA) / "gui" / "orders.dat";
    }
    fs::create_directories(outDir);

    // The program's files (settings, outputs) go to a scratch folder.
    mirotaba::test::TempDir scratch;
    const fs::path work = fs::path(scratch.Path());
    for (const char* ext : {"", ".txt", ".bin"}) {
        fs::path from = data;
        if (*ext) from.replace_extension(ext);
        fs::path to = work / data.filename();
        if (*ext) to.replace_extension(ext);
        if (fs::exists(from)) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }

    const fs::path startup = fs::path(MIROTABA_GUI_DIR) / "mirotaba.txt";
    if (fs::exists(startup)) fs::copy_file(startup, work / "mirotaba.txt");

    mirotaba::test::RecordingWindow window((work / "mirotaba").string());
    window.Start();
    window.show();
    QApplication::processEvents();
    bool ok = window.grab().save(QString::fromStdString((outDir / "start.png").string()));

    // The COPY clause read into the panes: its statements, header rows and layout list in the
    // listing pane, the layout with offsets and names in the layout pane.
    fs::path copy = work / data.filename();
    copy.replace_extension(".txt");
    window.files.push_back(copy.string());
    window.Action(QStringLiteral("O2"))->trigger();
    QApplication::processEvents();
    ok = window.grab().save(QString::fromStdString((outDir / "copy.png").string())) && ok;
    window.Command(&mirotaba::TForm1::WMDropFiles,
                   std::vector<std::string>{(work / data.filename()).string()});
    QApplication::processEvents();
    for (const QString& m : window.messages) std::cerr << "message: " << m.toStdString() << "\n";
    for (const auto& e : window.errors) std::cerr << "error: " << e.first.toStdString() << "\n";

    ok = window.grab().save(QString::fromStdString((outDir / "window.png").string())) && ok;

    // The visible menus side by side, each opened below its title.
    QList<QPixmap> menus;
    for (QAction* action : window.menuBar()->actions()) {
        if (!action->isVisible() || !action->menu()) continue;
        QMenu* menu = action->menu();
        menu->popup(window.mapToGlobal(window.menuBar()->actionGeometry(action).bottomLeft()));
        QApplication::processEvents();
        menus << menu->grab();
        menu->hide();
    }
    int width = 0, height = 0;
    for (const QPixmap& m : menus) {
        width += m.width() + 8;
        height = std::max(height, m.height());
    }
    QPixmap strip(std::max(width, 1), std::max(height, 1));
    strip.fill(Qt::white);
    QPainter painter(&strip);
    int x = 0;
    for (const QPixmap& m : menus) {
        painter.drawPixmap(x, 0, m);
        x += m.width() + 8;
    }
    painter.end();
    ok = strip.save(QString::fromStdString((outDir / "menus.png").string())) && ok;

    window.files.push_back((work / data.filename()).string());
    window.Action(QStringLiteral("Preview1"))->trigger();
    QApplication::processEvents();
    if (mirotaba::gui::PreviewWindow* preview = window.Preview()) {
        preview->Table()->setCurrentCell(0, std::min(6, preview->Table()->columnCount() - 1));
        QApplication::processEvents();
        ok = preview->grab().save(QString::fromStdString((outDir / "preview.png").string())) && ok;
    } else {
        ok = false;
    }

    window.Action(QStringLiteral("O6"))->trigger();
    QApplication::processEvents();
    ok = window.SettingsDialog()->grab().save(QString::fromStdString((outDir / "settings.png").string())) &&
         ok;
    window.SettingsDialog()->hide();

    // A long conversion with its cancel button, cancelled (run.png while it runs, cancelled.png
    // after): 200,000 records of 22 bytes (order number, date, customer code) with their layout.
    {
        const QString layoutBefore = window.LayoutPane()->toPlainText();
        window.LayoutPane()->setPlainText(QStringLiteral("X8\n8\nX6"));
        const fs::path big = work / "big.dat";
        std::ofstream out(big, std::ios::binary);
        for (int k = 0; k < 200000; ++k) out << "A2401001" << 20240115 + k % 10 << "C00012\r\n";
        out.close();
        window.SetStatusRepaintInterval(0);
        bool grabbed = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (grabbed || !window.Running()) return;
            grabbed = true;
            ok = window.grab().save(QString::fromStdString((outDir / "run.png").string())) && ok;
            window.CancelButton()->click();
        });
        poll.start();
        window.files.push_back(big.string());
        window.Action(QStringLiteral("O1"))->trigger();
        poll.stop();
        QApplication::processEvents();
        ok = grabbed && window.grab().save(QString::fromStdString((outDir / "cancelled.png").string())) && ok;
        window.SetStatusRepaintInterval(50);
        window.LayoutPane()->setPlainText(layoutBefore);
    }

    // The data file dialog, Qt's own, in the system's language (dialog.png).
    {
        QFileDialog dialog(&window);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        mirotaba::FileDialogRequest request;
        request.filter = "NEC File|*.dat|All File|*.*";
        request.initialDir = work.string();
        mirotaba::gui::ConfigureFileDialog(dialog, request);
        dialog.show();
        QApplication::processEvents();
        ok = dialog.grab().save(QString::fromStdString((outDir / "dialog.png").string())) && ok;
        dialog.hide();
    }

    // A file dragged over the window: the hint of what its drop will do (drop.png).
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString((work / data.filename()).string()))});
        QDragEnterEvent enter(window.rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QApplication::processEvents();
        ok = window.grab().save(QString::fromStdString((outDir / "drop.png").string())) && ok;
        QDragLeaveEvent leave;
        QApplication::sendEvent(&window, &leave);
    }

    // The help file through the system's viewer, else the program's own (help.png when that one
    // opened: a machine without a browser).
    const fs::path help = fs::path(MIROTABA_GUI_DIR) / "mirotaba.htm";
    window.mirotaba::gui::MainWindow::OpenDocument(help.string());
    QApplication::processEvents();
    if (QDialog* viewer = window.HelpViewer()) {
        // At its first picture.
        viewer->resize(760, 1100);
        QTest::qWait(300);  // the document is laid out piece by piece
        if (auto* browser = viewer->findChild<QTextBrowser*>()) browser->scrollToAnchor(QStringLiteral("window"));
        QTest::qWait(300);
        ok = viewer->grab().save(QString::fromStdString((outDir / "help.png").string())) && ok;
    }
    // On a real display, the whole screen as the user sees it (screen.png).
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTest::qWait(500);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString((outDir / "screen.png").string()));
    }

    for (const char* name : {"start.png", "copy.png", "window.png", "menus.png", "preview.png", "settings.png", "run.png",
                             "cancelled.png", "dialog.png", "drop.png"}) {
        std::cout << (outDir / name).string() << "\n";
    }
    return ok ? 0 : 1;
}
