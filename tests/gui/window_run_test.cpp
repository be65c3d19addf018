// How a run of the window goes on and ends: it shows what it waits for while another run commits
// into its folder; the program itself, started off screen, is ended by the signals that end the
// command-line tool as the tool is (its temporaries removed, 128 + the signal's number), instead of
// dying by the signal.

#include <QLabel>
#include <QProcess>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/fileio.h"
#include "gui_test_support.h"
#include "support/fault_hook.h"

using namespace mirotaba;

namespace {

#ifndef _WIN32
// Whether the process has a handler of its own for the signal (the "SigCgt" mask of Linux).
bool Catches(qint64 pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal - 1)) & 1;
    }
    return false;
}
#endif

}  // namespace

class WindowRunTest : public QObject {
    Q_OBJECT

  private slots:
    // The status bar shows the wait at once (the last count was painted just before), and the
    // count again when the run has gone on.
    void waitingForAnotherRunIsShown() {
        test::TempDir dir;
        const std::string data = test::PutSample(dir, "orders.dat");
        test::PutSample(dir, "orders.txt");  // its COPY clause
        auto window = test::OpenWindow(dir);
        // Held by a thread of its own (a Windows mutex lets its owner thread in again) until the
        // run has closed its files and goes for the lock.
        std::atomic<bool> held{false};
        std::atomic<bool> closed{false};
        test::ScopedFaultHook hook([&closed](io::Op op, const std::string& path) {
            if (op == io::Op::Flush && path.size() > 4 && path.compare(path.size() - 4, 4, ".csv") == 0) closed = true;
            return 0;
        });
        std::thread other([&] {
            const io::FolderLock lock(dir.Path());
            held = true;
            for (int i = 0; i < 6000 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        window->paintedStatus.clear();
        test::Drop(*window, {test::FileUrl(data)});
        other.join();
        const QString waiting =
            QString::fromStdString(dir.Path()) + QStringLiteral(" の書き込みを待っています");
        QCOMPARE(std::count(window->paintedStatus.begin(), window->paintedStatus.end(), waiting), 1);
        // The run ends on its summary once the wait is over.
        QVERIFY2(window->StatusPanel()->text().startsWith(QStringLiteral("5 レコードを ")),
                 qPrintable(window->StatusPanel()->text()));
        QVERIFY(window->messages.empty());
        QVERIFY(std::filesystem::exists(dir.File("SJIS-orders.txt")));
    }

    void endsAsTheCommandLineDoes_data() {
        QTest::addColumn<int>("signal");
#ifndef _WIN32
        QTest::newRow("SIGTERM") << int{SIGTERM};
        QTest::newRow("SIGHUP") << int{SIGHUP};
        QTest::newRow("SIGINT") << int{SIGINT};
#endif
    }

    void endsAsTheCommandLineDoes() {
#ifdef _WIN32
        QSKIP("Windows has no signals to send to a window program");
#else
        QFETCH(int, signal);
        test::TempDir dir;
        QProcess program;
        program.setWorkingDirectory(QString::fromStdString(dir.Path()));
        program.start(QString::fromStdString(test::GuiDir() + "/mirotaba"), QStringList());
        QVERIFY(program.waitForStarted());
        // The handlers stand before the window is made.
        for (int i = 0; i < 1000 && !Catches(program.processId(), signal); ++i) QTest::qWait(10);
        QVERIFY(Catches(program.processId(), signal));
        ::kill(static_cast<pid_t>(program.processId()), signal);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + signal);
#endif
    }
};

MIROTABA_GUI_TEST_MAIN(WindowRunTest)
#include "window_run_test.moc"
