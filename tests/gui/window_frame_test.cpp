// The window under a frame that the platform draws only once the window is shown (the off-screen
// platform with frame margins: 2 pixels on each side), as a window manager does: the stored outer
// bounds give back the same window at every start.

#include <QtTest>

#include "gui_test_support.h"
#include "settings/ini_file.h"

using namespace mirotaba;
using namespace mirotaba::test;

namespace {

QRect StoredBounds(const TempDir& dir) {
    const IniFile ini(dir.File("mirotaba.ini"));
    return QRect(ini.ReadInteger("Window", "Left", -1), ini.ReadInteger("Window", "Top", -1),
                 ini.ReadInteger("Window", "Width", -1), ini.ReadInteger("Window", "Height", -1));
}

// Starts the window, lets the platform frame it, and closes it again.
// With resizeTo, the window is resized to it and its outer bounds then go to resized.
QRect StartAndClose(const TempDir& dir, const QSize& resizeTo = QSize(), QRect* resized = nullptr) {
    auto window = OpenWindow(dir);
    if (!QTest::qWaitForWindowExposed(window.get())) return QRect();
    QTest::qWait(20);
    const QRect shown = window->frameGeometry();
    if (resizeTo.isValid()) {
        window->resize(resizeTo);
        QTest::qWait(20);
        if (resized) *resized = window->frameGeometry();
    }
    window->close();
    return shown;
}

}  // namespace

class WindowFrameTest : public QObject {
    Q_OBJECT

  private slots:
    void restartsGiveBackTheSameWindow_data();
    void restartsGiveBackTheSameWindow();
    void resizedWindowComesBackAsLeft();
};

void WindowFrameTest::restartsGiveBackTheSameWindow_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("no settings file: the form's bounds") << QByteArray() << QRect(192, 107, 696, 480);
    QTest::newRow("stored bounds") << QByteArray(
                                          "[Window]\r\nTop=40\r\nLeft=30\r\nHeight=925\r\nWidth=800\r\n")
                                   << QRect(30, 40, 800, 925);
    QTest::newRow("as high as the screen")
        << QByteArray("[Window]\r\nTop=0\r\nLeft=0\r\nHeight=1200\r\nWidth=1000\r\n")
        << QRect(0, 0, 1000, 1200);
}

void WindowFrameTest::restartsGiveBackTheSameWindow() {
    QFETCH(QByteArray, ini);
    QFETCH(QRect, bounds);
    TempDir dir;
    if (!ini.isEmpty()) WriteFile(dir.File("mirotaba.ini"), ini.toStdString());
    for (int start = 1; start <= 3; ++start) {
        const QRect shown = StartAndClose(dir);
        QCOMPARE(shown, bounds);
        QCOMPARE(StoredBounds(dir), bounds);
    }
}

// A window the user resized is stored by its outer bounds, and comes back with them.
void WindowFrameTest::resizedWindowComesBackAsLeft() {
    TempDir dir;
    WriteFile(dir.File("mirotaba.ini"), "[Window]\r\nTop=40\r\nLeft=30\r\nHeight=600\r\nWidth=800\r\n");
    QRect resized;
    StartAndClose(dir, QSize(640, 400), &resized);
    // The frame's own size is the platform's (2 pixels a side off screen on Linux, none on Windows).
    QVERIFY(resized.width() >= 640 && resized.height() >= 400);
    const QRect stored = StoredBounds(dir);
    QCOMPARE(stored, QRect(30, 40, resized.width(), resized.height()));
    QCOMPARE(StartAndClose(dir), stored);
    QCOMPARE(StoredBounds(dir), stored);
}

MIROTABA_GUI_TEST_MAIN(WindowFrameTest)
#include "window_frame_test.moc"
