// The desktop program itself, started off screen, ended by the signals that end the command-line
// tool: it removes the temporaries of a run and ends with 128 + the signal's number as the tool
// does, instead of dying by the signal.

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <fstream>
#include <string>

#include "gui_test_support.h"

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

class ProgramSignalsTest : public QObject {
    Q_OBJECT

  private slots:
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

MIROTABA_GUI_TEST_MAIN(ProgramSignalsTest)
#include "program_signals_test.moc"
