#pragma once
// Shared pieces of the GUI tests: an off-screen main(), a window over a temporary folder, the
// sample order files, and a file drop delivered the way the platform delivers it.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "common/cp932.h"
#include "recording_window.h"
#include "support/temp_dir.h"

// Like QTEST_MAIN, but draws off screen unless a platform is chosen.
#define MIROTABA_GUI_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv) {                                                                \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", MIROTABA_OFFSCREEN); \
        QApplication app(argc, argv);                                                                \
        TestClass test;                                                                              \
        return QTest::qExec(&test, argc, argv);                                                      \
    }

namespace mirotaba::test {

// The folder of the built program, with its help file and start-up text.
inline std::string GuiDir() {
    return MIROTABA_GUI_DIR;
}

// Copies a file of the sample data (tests/data/gui) into the folder.
inline std::string PutSample(const TempDir& dir, const std::string& name) {
    const std::string to = dir.File(name);
    std::filesystem::copy_file(std::string(MIROTABA_TEST_DATA) + "/gui/" + name, to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
}

// A started, shown main window whose executable lives in the folder.
inline std::unique_ptr<RecordingWindow> OpenWindow(const TempDir& dir) {
    auto window = std::make_unique<RecordingWindow>(dir.File("mirotaba"));
    window->Start();
    window->show();
    return window;
}

// Drops the URLs on the listing pane, as a file manager would, and lets the queued command run.
inline void Drop(gui::MainWindow& window, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    QWidget* target = window.ListingPane()->viewport();
    const QPoint pos = target->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::sendPostedEvents();
}

inline QUrl FileUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

// A file's Shift_JIS bytes as text.
inline QString ReadSjis(const std::string& path) {
    return gui::FromSjis(ReadFile(path));
}

}  // namespace mirotaba::test
