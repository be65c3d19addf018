// The samples of examples/ dropped on the window convert to the bytes the command-line tool writes
// on Linux (tests/data/examples/): the window's own path from a drop to the outputs, on every
// system the window is built for (under Wine the Windows build).

#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_test_support.h"

using namespace mirotaba;
using namespace mirotaba::test;

namespace {

std::string Example(const std::string& name) {
    return std::string(MIROTABA_SOURCE_DIR) + "/examples/" + name;
}

}  // namespace

class SampleTest : public QObject {
    Q_OBJECT

  private slots:
    void dropWritesLinuxBytes_data();
    void dropWritesLinuxBytes();
};

void SampleTest::dropWritesLinuxBytes_data() {
    QTest::addColumn<QStringList>("inputs");  // the data file first
    QTest::addColumn<QByteArray>("ini");      // the settings beside the program, empty for none
    QTest::addColumn<QString>("stem");        // of the outputs

    QTest::newRow("text transfer merged with its binary copy")
        << QStringList{"orders.dat", "orders.txt", "orders.bin"} << QByteArray() << QStringLiteral("orders");
    QTest::newRow("raw EBCDIC, code page 930")
        << QStringList{"orders930.dat", "orders930.txt"}
        << QByteArray("[Encoding]\r\nInputCodePage=ebcdic-930\r\n") << QStringLiteral("orders930");
}

void SampleTest::dropWritesLinuxBytes() {
    QFETCH(QStringList, inputs);
    QFETCH(QByteArray, ini);
    QFETCH(QString, stem);
    TempDir dir;
    for (const QString& name : inputs) {
        std::filesystem::copy_file(Example(name.toStdString()), dir.File(name.toStdString()));
    }
    if (!ini.isEmpty()) WriteFile(dir.File("mirotaba.ini"), ini.toStdString());
    auto window = OpenWindow(dir);

    Drop(*window, {FileUrl(dir.File(inputs.front().toStdString()))});

    QCOMPARE(QStringList(window->messages.begin(), window->messages.end()), QStringList());
    QVERIFY(window->errors.empty());
    const std::string s = stem.toStdString();
    for (const std::string& name : {"SJIS-" + s + ".txt", s + "-SJIS.csv", "EQ-" + s + "-SJIS.csv"}) {
        QVERIFY2(Exists(dir.File(name)), name.c_str());
        QVERIFY2(ReadFile(dir.File(name)) == Fixture("examples/" + name), name.c_str());
    }
}

MIROTABA_GUI_TEST_MAIN(SampleTest)
#include "sample_test.moc"
