// The main window on the screen: its menu, start and close, the panes as text, the file drop,
// selections by byte position and the status bar during and after a conversion.

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>
#include <QtTest>

#include "convert/nkf.h"
#include "gui/settings_window.h"
#include "gui_test_support.h"
#include "settings/ini_file.h"

using namespace mirotaba;
using namespace mirotaba::test;

namespace {

// The listing pane is expected in this colour while it is read-only. The tests compare colours as
// text, here "#c0c0c0", since 192 is c0 in hexadecimal.
const QColor kGrey(192, 192, 192);

// Types text into a widget, "\n" as the Return key.
void Type(QWidget* widget, const QString& text) {
    // Empty parts are kept, so "X5\nN2" gives two parts with one Return between them, and a "\n"
    // at the end would still press Return.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(widget, Qt::Key_Return);
        // Characters such as kanji have no key code, so each goes as an unknown key carrying its
        // text, which is what the pane inserts.
        for (QChar c : lines[i])
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString Base(const QWidget* widget) {
    // The colour comes back as "#rrggbb", so a failed comparison prints something readable.
    return widget->palette().color(QPalette::Base).name();
}

}  // namespace

// Drives a real window through its menu actions, key events and drops, then checks the widgets,
// the files written and what RecordingWindow noted down. Qt Test runs the private slots in the
// order they are declared, and a slot ending in _data fills the table for the slot of the same
// name, which then runs once per row. Each run makes its own temporary folder and window, so files
// that influence the start have to be in place before OpenWindow, and answers or file names have
// to be queued before the action that asks for them.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void menuCaptions_data();
    void menuCaptions();
    void menuOrder();
    void startShowsStoredState_data();
    void startShowsStoredState();
    void closingStoresGeometry_data();
    void closingStoresGeometry();
    void typedTextReachesPanes_data();
    void typedTextReachesPanes();
    void dropConverts_data();
    void dropConverts();
    void selectionByBytePosition_data();
    void selectionByBytePosition();
    void layoutErrorSelectsLine();
    void statusAfterCommand_data();
    void statusAfterCommand();
    void statusDuringRun();
    void menuCommandsReachHandlers_data();
    void menuCommandsReachHandlers();
    void fileDialogSetup_data();
    void fileDialogSetup();
};

// ---- Menu --------------------------------------------------------------------------------

void MainWindowTest::menuCaptions_data() {
    // The column names and types have to agree with the QFETCH lines of menuCaptions, and each row
    // streams its values in this order.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("shown");
    struct Row {
        const char* name;
        const char* caption;
        bool shown;
    };
    // Captions are compared exactly, so the two spaces in SJIS1 and the ideographic space in JISJ1
    // count. Items with false still exist and are found by name, but are hidden.
    const Row rows[] = {
        {"F1", "ファイル (&F)", true},
        {"O1", "データファイルを変換... (&D)", true},
        {"OpenOutputFolder", "出力フォルダを開く (&O)", true},
        {"OpenWithCopyFile", "Copy句を参照してデータを変換 (&C)", false},
        {"X1", "終了 (&X)", true},
        {"COPYC1", "COPY句 (&C)", true},
        {"O2", "COPY句ファイルを読込... (&C)", true},
        {"C1", "桁数設定 (&L)", true},
        {"O3", "桁数設定ファイルを開く... (&O)", true},
        {"S1", "保存する... (&S)", true},
        {"O5", "オプション (&O)", true},
        {"O6", "設定画面 (&O)", true},
        {"SJIS1", "Shift-JIS文字一覧  (&S)", false},
        {"JISJ1", "JIS文字コード\u3000(&J)", false},
        {"IniI1", "Iniファイル (&I)", false},
        {"O4", "Iniファイルを開く (&I)", false},
        {"S2", "Iniファイルを保存する (&S)", false},
        {"H1", "ヘルプ (&H)", true},
        {"H2", "説明書 (&H)", true},
        {"V1", "バージョン (&V)", true},
    };
    for (const Row& r : rows) {
        // The item's name is also the row's name, so a failure tells which menu item it concerns.
        QTest::newRow(r.name) << QString::fromUtf8(r.name) << QString::fromUtf8(r.caption) << r.shown;
    }
}

void MainWindowTest::menuCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, shown);
    TempDir dir;
    auto window = OpenWindow(dir);
    QAction* action = window->Action(name);
    // A failed check returns from the function, so a name that is not found never reaches the
    // calls on the pointer below.
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->isVisible(), shown);
    QVERIFY(action->shortcut().isEmpty());
}

void MainWindowTest::menuOrder() {
    TempDir dir;
    auto window = OpenWindow(dir);
    QStringList bar;
    // Hidden menus are listed too: IniI1 has its place in the bar although menuCaptions expects it
    // to be invisible.
    for (QAction* action : window->menuBar()->actions()) bar << action->objectName();
    QCOMPARE(bar, QStringList({"F1", "COPYC1", "C1", "O5", "IniI1", "H1"}));
    QStringList file;
    for (QAction* action : window->Menu(QStringLiteral("F1"))->actions()) {
        // Separators are written as "-" so that their positions are checked together with the
        // items.
        file << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    QCOMPARE(file, QStringList({"O1", "OpenOutputFolder", "-", "OpenWithCopyFile", "X1", "Recent1"}));
}

// ---- Start and close ---------------------------------------------------------------------

void MainWindowTest::startShowsStoredState_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("startupText");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstListingLine");

    // An empty ini text means that no settings file is written, so this row expects the geometry
    // the window takes by itself.
    QTest::newRow("first start") << QString() << false << QRect(192, 107, 696, 480) << "Mirotaba"
                                 << QString();
    // The file gives top, left, height and width, while QRect takes x, y, width and height: Top=50
    // and Left=60 become QRect(60, 50, ...).
    QTest::newRow("stored geometry and the start-up text")
        << "[Window]\r\nTop=50\r\nLeft=60\r\nHeight=300\r\nWidth=500\r\n"
        << true << QRect(60, 50, 500, 300) << "Mirotaba  - mirotaba.txt"
        << QStringLiteral("Mirotaba へようこそ。");
}

void MainWindowTest::startShowsStoredState() {
    QFETCH(QString, ini);
    QFETCH(bool, startupText);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, firstListingLine);
    TempDir dir;
    // Both files have to be in the folder before the window is opened, because their effect is
    // checked straight after the start.
    if (!ini.isEmpty()) WriteFile(dir.File("mirotaba.ini"), ini.toStdString());
    if (startupText) std::filesystem::copy_file(GuiDir() + "/mirotaba.txt", dir.File("mirotaba.txt"));

    auto window = OpenWindow(dir);
    QCOMPARE(QRect(window->pos(), window->size()), geometry);
    QCOMPARE(window->windowTitle(), caption);
    // The installed start-up text is Shift_JIS: it reads as Japanese text.
    const QString listing = window->ListingPane()->toPlainText();
    // Only the beginning of the first line is compared, over the length of the expected text. The
    // first start expects no particular text, so its empty string matches whatever the line holds.
    QCOMPARE(listing.section(QLatin1Char('\n'), 0, 0).left(firstListingLine.size()), firstListingLine);
    QVERIFY(window->ListingPane()->isReadOnly());
    QCOMPARE(Base(window->ListingPane()), kGrey.name());
    QVERIFY(!window->LayoutPane()->isReadOnly());
    QCOMPARE(window->StatusPanel()->text(), QString());
    QVERIFY(window->acceptDrops());
}

enum class Closing { TitleBar, ExitCommand, DuringCommand };
// Lets the enum be a column of the test table. The declaration has to come before the first
// addColumn<Closing>.
Q_DECLARE_METATYPE(Closing)

void MainWindowTest::closingStoresGeometry_data() {
    QTest::addColumn<Closing>("how");
    QTest::addColumn<int>("answer");  // to the question about the typed layout, -1 for none
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");

    // The same unsaved layout is typed in every row, so the rows differ only in how the close is
    // asked for: the title bar closes without a question, while Exit asks and can be called off.
    QTest::newRow("title bar: no question about the layout") << Closing::TitleBar << -1 << 0 << true;
    QTest::newRow("Exit, layout not saved") << Closing::ExitCommand << int(Answer::No) << 1 << true;
    QTest::newRow("Exit, cancelled") << Closing::ExitCommand << int(Answer::Cancel) << 1 << false;
    QTest::newRow("asked while a command runs: after it") << Closing::DuringCommand << -1 << 0 << true;
}

void MainWindowTest::closingStoresGeometry() {
    QFETCH(Closing, how);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    TempDir dir;
    auto window = OpenWindow(dir);
    // These values differ from the geometry of a first start (192, 107, 696, 480), so finding them
    // in the settings file shows that the window's current place was stored.
    window->move(300, 200);
    window->resize(640, 400);
    Type(window->LayoutPane(), QStringLiteral("X10"));
    // The question comes up inside trigger(), so its answer has to be waiting beforehand. With -1
    // nothing is queued, as no question is expected.
    if (answer >= 0) window->answers.push_back(static_cast<Answer>(answer));

    switch (how) {
        case Closing::TitleBar:
            window->close();
            break;
        case Closing::ExitCommand:
            window->Action(QStringLiteral("X1"))->trigger();
            break;
        case Closing::DuringCommand:
            // This runs while the version message is up, that is, with the command still under
            // way. The close request must leave the window open and the settings unwritten until
            // the command is over. A failing QVERIFY in here returns only from the lambda, but the
            // test is still marked as failed.
            window->whileMessageShown = [&] {
                window->close();
                QVERIFY(window->isVisible());
                QVERIFY(!Exists(dir.File("mirotaba.ini")));
            };
            window->Action(QStringLiteral("V1"))->trigger();
            // Lets events posted during the command run now, as the checks below already expect
            // the window to be closed.
            QCoreApplication::sendPostedEvents();
            // The cast is needed because QCOMPARE takes two values of the same type and size() is
            // unsigned.
            QCOMPARE(int(window->messages.size()), 1);
            break;
    }
    QCOMPARE(int(window->questions.size()), questions);
    if (questions > 0) QVERIFY(window->questions.front().endsWith(QStringLiteral(" を保存しますか?")));
    QCOMPARE(window->isVisible(), !closed);
    // The folder starts without a settings file, so the file's existence alone tells whether the
    // close went through to storing.
    QCOMPARE(Exists(dir.File("mirotaba.ini")), closed);
    if (closed) {
        IniFile ini(dir.File("mirotaba.ini"));
        QCOMPARE(ini.ReadInteger("Window", "Left", 0), 300);
        QCOMPARE(ini.ReadInteger("Window", "Top", 0), 200);
        QCOMPARE(ini.ReadInteger("Window", "Width", 0), 640);
        QCOMPARE(ini.ReadInteger("Window", "Height", 0), 400);
        // The key is expected to be present but empty. The default "?" would come back for a
        // missing key and fail the comparison, just as the default 0 would for the numbers above.
        QCOMPARE(ini.ReadString("General", "CurrentDir", "?"), std::string());
    }
}

// ---- Typing into the panes -----------------------------------------------------------------

void MainWindowTest::typedTextReachesPanes_data() {
    QTest::addColumn<bool>("listing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");  // the file's bytes after the save command

    // Line breaks are saved as CR LF between the lines, and none is added after the last one.
    QTest::newRow("layout lines") << false << "X5\nN2" << QByteArray("X5\r\nN2");
    // The typed line follows the existing content, and its Japanese text is expected in Shift_JIS
    // bytes.
    QTest::newRow("settings file with Japanese text")
        << true << QStringLiteral("; 変換設定")
        << QByteArray::fromStdString("[General]\r\nDisplayLineNum=7\r\n" + Sjis("; 変換設定"));
}

void MainWindowTest::typedTextReachesPanes() {
    QFETCH(bool, listing);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    TempDir dir;
    const std::string ini = dir.File("mirotaba.ini");
    // The settings file is written before the start so that O4 has content to show and the save
    // can be seen to keep it.
    WriteFile(ini, "[General]\r\nDisplayLineNum=7\r\n");
    auto window = OpenWindow(dir);

    std::string target;
    if (listing) {
        window->Action(QStringLiteral("O4"))->trigger();  // the hidden editor of the settings file
        QVERIFY(!window->ListingPane()->isReadOnly());
        QCOMPARE(Base(window->ListingPane()), QApplication::palette().color(QPalette::Base).name());
        // The file's text ends with a line break, so typing from the end starts a new line instead
        // of changing DisplayLineNum.
        window->ListingPane()->moveCursor(QTextCursor::End);
        Type(window->ListingPane(), typed);
        window->Action(QStringLiteral("S2"))->trigger();
        target = ini;
    } else {
        Type(window->LayoutPane(), typed);
        target = dir.File("layout.cfg");
        // Stands in for the user's choice in the save dialog, which the action asks for while it
        // runs.
        window->files.push_back(target);
        window->Action(QStringLiteral("S1"))->trigger();
        // A successful save also has to clear the layout's modified mark.
        QVERIFY(!window->Form().Memo1().Modified());
    }
    QVERIFY(window->errors.empty());
    QCOMPARE(QByteArray::fromStdString(ReadFile(target)), saved);
}

// ---- File drop ---------------------------------------------------------------------------

void MainWindowTest::dropConverts_data() {
    QTest::addColumn<QStringList>("dropped");  // names in the folder; "http:" marks a web address
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    QTest::newRow("data file with its COPY clause") << QStringList{"orders.dat"} << true << none;
    QTest::newRow("only the first file") << QStringList{"orders.dat", "other.dat"} << true << none;
    QTest::newRow("the first local file") << QStringList{"http:", "orders.dat"} << true << none;
    QTest::newRow("no COPY clause") << QStringList{"lonely.dat"} << false
                                    << QStringList{QStringLiteral("Copy句ファイルがありません")};
    QTest::newRow("a folder: the text shown while it was dragged")
        << QStringList{"folder"} << false << QStringList{QStringLiteral("フォルダ folder は変換できません")};
}

void MainWindowTest::dropConverts() {
    QFETCH(QStringList, dropped);
    QFETCH(bool, converted);
    QFETCH(QStringList, messages);
    TempDir dir;
    PutSample(dir, "orders.dat");
    PutSample(dir, "orders.txt");
    // This pair is complete, with a COPY clause of its own, so when other.dat is left unconverted
    // the reason is its place in the drop and not a missing clause. Only lonely.dat has no clause
    // beside it.
    WriteFile(dir.File("other.dat"), "X");
    WriteFile(dir.File("other.txt"), "01 R.\r\n 05 A PIC X.\r\n");
    WriteFile(dir.File("lonely.dat"), "ABC\r\n");
    std::filesystem::create_directory(dir.File("folder"));
    auto window = OpenWindow(dir);

    QList<QUrl> urls;
    for (const QString& name : dropped) {
        urls << (name == QLatin1String("http:") ? QUrl(QStringLiteral("http://example.com/orders.dat"))
                                                : FileUrl(dir.File(name.toStdString())));
    }
    // Drop also runs the queued command, so the conversion and its messages are finished when it
    // returns.
    Drop(*window, urls);

    QCOMPARE(QStringList(window->messages.begin(), window->messages.end()), messages);
    QVERIFY(window->errors.empty());
    QCOMPARE(Exists(dir.File("SJIS-orders.txt")), converted);
    QCOMPARE(Exists(dir.File("EQ-orders-SJIS.csv")), converted);
    // Holds for every row, including the one where other.dat is dropped as the second file.
    QVERIFY(!Exists(dir.File("other-SJIS.csv")));
    if (converted) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Mirotaba  - orders.dat"));
        // The header row of level 5, then the records with their kanji in Shift_JIS.
        const QStringList csv = ReadSjis(dir.File("orders-SJIS.csv")).split(QStringLiteral("\r\n"));
        // Whole lines are compared, so the comma at the end of the header row counts. The record
        // below has none.
        QVERIFY(csv.contains(QStringLiteral("CODE,NAME,CITY,QTY,AMOUNT,")));
        QVERIFY(csv.contains(QStringLiteral("A001,山田太郎,東京,012,00123.45")));
        // The listing keeps the record as it stands in the data: its last field reads 001234E,
        // where the CSV has 00123.45.
        QVERIFY(window->ListingPane()->toPlainText().contains(QStringLiteral("A001山田太郎東京012001234E")));
        QCOMPARE(window->Form().Config.CurrentDir, dir.Path());
    }
}

// ---- Selections --------------------------------------------------------------------------

void MainWindowTest::selectionByBytePosition_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("selected");

    // Each line ends with CR LF in the pane's bytes.
    QTest::newRow("second line") << QStringList{"ABC", "DEFG"} << 6 << 2 << "EF";
    // Two kanji take four bytes and the line break two, so the next line starts at byte 6.
    QTest::newRow("line behind a kanji line") << QStringList{QStringLiteral("漢字"), "AB"} << 6 << 1 << "A";
    QTest::newRow("behind two kanji")
        << QStringList{QStringLiteral("漢字テキスト")} << 4 << 2 << QStringLiteral("テ");
    QTest::newRow("half-width kana take one byte")
        << QStringList{QStringLiteral("ｱｲｳ漢字")} << 3 << 4 << QStringLiteral("漢字");
    // The first line takes 5 + 2 bytes, so the second starts at 7. It has 19 bytes, two for each
    // of its two kanji, and the added 2 covers CR LF. Qt reports a selected line break as a
    // paragraph separator.
    QTest::newRow("a line with its line break")
        << QStringList{"01 A.", QStringLiteral("  05 名前 PIC N(2)."), "05 B."} << 7 << 19 + 2
        << QStringLiteral("  05 名前 PIC N(2).") + QChar(QChar::ParagraphSeparator);
    // Bytes 1 to 3 begin inside the first kanji and end inside the second. Both ends move forward
    // to the next whole character, which leaves just the second.
    QTest::newRow("start inside a kanji")
        << QStringList{QStringLiteral("漢字")} << 1 << 2 << QStringLiteral("字");
    // The pane holds four bytes, so a length of 100 is cut off at the end, after B and the line
    // break.
    QTest::newRow("past the end") << QStringList{"AB"} << 1 << 100
                                  << QStringLiteral("B") + QChar(QChar::ParagraphSeparator);
}

void MainWindowTest::selectionByBytePosition() {
    QFETCH(QStringList, lines);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, selected);
    TempDir dir;
    auto window = OpenWindow(dir);
    TextPane& pane = window->Form().Memo2();
    std::string text;
    // Positions count Shift_JIS bytes, so the text is built in that form, with CR LF after the
    // last line too.
    for (const QString& line : lines) text += gui::ToSjis(line) + "\r\n";
    pane.SetText(text);
    pane.Select(start, length);
    QCOMPARE(window->ListingPane()->textCursor().selectedText(), selected);
}

void MainWindowTest::layoutErrorSelectsLine() {
    TempDir dir;
    auto window = OpenWindow(dir);
    // The third line ends in the letter O instead of a zero. Two valid lines precede it, so the
    // reported number, counted from 1, and the selection both have to find the right line.
    Type(window->LayoutPane(), QStringLiteral("N2\nX10\nX1O\nX3"));
    window->Action(QStringLiteral("O1"))->trigger();
    QCOMPARE(QStringList(window->messages.begin(), window->messages.end()),
             QStringList{QStringLiteral("桁数設定にエラーがあります (3 行目: X1O)")});
    QCOMPARE(window->LayoutPane()->textCursor().selectedText(), QStringLiteral("X1O"));
}

// ---- Status bar --------------------------------------------------------------------------

enum class Run { Drop, TypedLayout, Cancelled, NoConverter };
Q_DECLARE_METATYPE(Run)

void MainWindowTest::statusAfterCommand_data() {
    QTest::addColumn<Run>("run");
    QTest::addColumn<QString>("status");  // a pattern: the seconds of a run vary

    // The decimal point of the seconds and the dots in the file names are escaped, as the text is
    // used as a regular expression.
    const QString summary = QStringLiteral(
        "5 レコードを \\d+\\.\\d 秒で変換しました: "
        "SJIS-orders\\.txt、orders-SJIS\\.csv、EQ-orders-SJIS\\.csv");
    QTest::newRow("dropped data file") << Run::Drop << summary;
    QTest::newRow("data file with the typed layout") << Run::TypedLayout << summary;
    QTest::newRow("data file dialog cancelled") << Run::Cancelled << "";
    // The total is the record length in bytes: X4 is 4, N4 is 8, N2 is 4, 3 is 3 and S5.2 is 7,
    // together 26.
    QTest::newRow("converter missing: the layout total stays")
        << Run::NoConverter << QStringLiteral("合計フィールド数： 26");
}

void MainWindowTest::statusAfterCommand() {
    QFETCH(Run, run);
    QFETCH(QString, status);
    TempDir dir;
    const std::string data = PutSample(dir, "orders.dat");
    PutSample(dir, "orders.txt");
    auto window = OpenWindow(dir);
    if (run != Run::Drop) Type(window->LayoutPane(), QStringLiteral("X4\nN4\nN2\n3\nS5.2"));
    // Only this run gets a file for the dialog. For Run::Cancelled the empty queue plays the user
    // who chooses none.
    if (run == Run::TypedLayout) window->files.push_back(data);

    switch (run) {
        case Run::Drop:
            Drop(*window, {FileUrl(data)});
            break;
        case Run::NoConverter:
            // The flag is global and shared by all tests in the process. It is set back right
            // after the command and before any check, since a failing check would return early and
            // leave it false.
            nkf::NkfLoaded = false;
            window->Action(QStringLiteral("O1"))->trigger();
            nkf::NkfLoaded = true;
            break;
        default:
            window->Action(QStringLiteral("O1"))->trigger();
            break;
    }
    // Anchoring makes the pattern cover the whole text, so the empty pattern accepts only an empty
    // status.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(status));
    QVERIFY2(pattern.match(window->StatusPanel()->text()).hasMatch(),
             qPrintable(window->StatusPanel()->text()));
    QVERIFY(window->ProgressBar()->isHidden());
    QVERIFY(!window->paintedStatus.empty());
    // The text must have been painted, not just set: the last status drawn has to be the one the
    // panel now holds.
    QCOMPARE(window->paintedStatus.back(), window->StatusPanel()->text());
    QVERIFY(!window->Busy());
}

void MainWindowTest::statusDuringRun() {
    TempDir dir;
    const std::string data = PutSample(dir, "orders.dat");
    auto window = OpenWindow(dir);
    // Without a waiting time between repaints, even a run over five records paints its
    // intermediate counts.
    window->SetStatusRepaintInterval(0);
    Type(window->LayoutPane(), QStringLiteral("X4\nN4\nN2\n3\nS5.2"));
    window->files.push_back(data);
    // Drops what was painted during the start and the typing, so that the list begins with the
    // command.
    window->paintedWithProgress.clear();
    window->Action(QStringLiteral("O1"))->trigger();

    // While the file is converted the counts have the bar beside them, after the phase's name:
    // running while the records are counted, filled in proportion while they are converted. The
    // end shows the summary alone.
    const QStringList& painted = window->paintedWithProgress;
    // Each entry is the status text followed by the bar's state in brackets: "counting" for a bar
    // without a known end, otherwise its value and maximum.
    const QRegularExpression counting(QStringLiteral("^数えています \\d+ \\[counting\\]$"));
    const QRegularExpression converting(QStringLiteral("^変換しています (\\d+)/5 \\[(\\d+)/1000\\]$"));
    const QString summary = painted.back();
    QVERIFY2(summary.startsWith(QStringLiteral("5 レコードを ")), qPrintable(summary));
    int countingSeen = 0;
    int convertingSeen = 0;
    QString lastCount;
    QVERIFY(painted.size() >= 3);
    for (qsizetype i = 0; i + 1 < painted.size(); ++i) {
        const QString& entry = painted[i];
        if (entry == summary) continue;  // painted as the run ends, and again after the command
        lastCount = entry;
        if (counting.match(entry).hasMatch()) {
            ++countingSeen;
        } else if (QRegularExpressionMatch m = converting.match(entry); m.hasMatch()) {
            ++convertingSeen;
            // The bar has 1000 steps for five records, 200 for each: at 3/5 it has to stand at
            // 600.
            QCOMPARE(m.captured(2).toInt(), m.captured(1).toInt() * 200);
        } else {
            // Besides the counts, only an empty status or the layout's total may be painted before
            // the summary.
            QVERIFY2(entry.isEmpty() || entry == QStringLiteral("合計フィールド数： 26"), qPrintable(entry));
        }
    }
    QVERIFY(countingSeen > 0);
    QVERIFY(convertingSeen > 0);
    // The last entry before the summary must show the full count, so the bar does not stop short
    // of its end.
    QCOMPARE(lastCount, QStringLiteral("変換しています 5/5 [1000/1000]"));
    QVERIFY(painted.contains(QStringLiteral("合計フィールド数： 26")));
}

// ---- Menu commands -----------------------------------------------------------------------

void MainWindowTest::menuCommandsReachHandlers_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("helpOpened");
    QTest::addColumn<bool>("settingsShown");

    QTest::newRow("version") << "V1"
                             << "Mirotaba Version 1.4f" << false << false;
    QTest::newRow("help") << "H2" << QString() << true << false;
    QTest::newRow("settings dialog") << "O6" << QString() << false << true;
}

void MainWindowTest::menuCommandsReachHandlers() {
    QFETCH(QString, item);
    QFETCH(QString, message);
    QFETCH(bool, helpOpened);
    QFETCH(bool, settingsShown);
    TempDir dir;
    // The help file is placed beside the executable, which is where the H2 row expects it to be
    // opened from.
    std::filesystem::copy_file(GuiDir() + "/mirotaba.htm", dir.File("mirotaba.htm"));
    auto window = OpenWindow(dir);
    window->Action(item)->trigger();

    QCOMPARE(QStringList(window->messages.begin(), window->messages.end()),
             message.isEmpty() ? QStringList() : QStringList{message});
    // Compares the whole list, so the help row needs exactly one opened document, with this path.
    QCOMPARE(window->documents == std::vector<std::string>{dir.File("mirotaba.htm")}, helpOpened);
    // The dialog can be asked for in every row, as it exists even while it is not shown.
    QCOMPARE(window->SettingsDialog()->isVisible(), settingsShown);
    if (settingsShown) QCOMPARE(window->SettingsDialog()->windowTitle(), QStringLiteral("Mirotaba 設定"));
}

// ---- File dialogs ------------------------------------------------------------------------

void MainWindowTest::fileDialogSetup_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::addColumn<QString>("defaultSuffix");

    // The request separates captions and patterns with bars, while Qt wants "caption (pattern)".
    // The pattern "*.*" becomes "*", so that names without a period match too.
    QTest::newRow("data file") << false << "NEC File|*.txt|All File|*.*" << 1
                               << QStringList{"NEC File (*.txt)", "All File (*)"} << "";
    QTest::newRow("COPY clause without a period") << false << "CopyLib File|*cpy|All File|*.*" << 2
                                                  << QStringList{"CopyLib File (*cpy)", "All File (*)"} << "";
    QTest::newRow("empty extension") << false << "NEC File|*|All File|*.*" << 1
                                     << QStringList{"NEC File (*)", "All File (*)"} << "";
    // "ポ" is 0x83 0x7C in Shift_JIS: its second byte is the bar that separates the pairs.
    QTest::newRow("kanji extension") << false << "NEC File|*.ポ|All File|*.*" << 2
                                     << QStringList{"NEC File (*.ポ)", "All File (*)"} << "";
    // The request gives the extension as ".cfg", and the dialog is expected to hold it without the
    // period.
    QTest::newRow("layout save") << true << "Config File|*.cfg|All File|*.*" << 2
                                 << QStringList{"Config File (*.cfg)", "All File (*)"} << "cfg";
}

void MainWindowTest::fileDialogSetup() {
    QFETCH(bool, save);
    QFETCH(QString, filter);
    QFETCH(int, filterIndex);
    QFETCH(QStringList, nameFilters);
    QFETCH(QString, defaultSuffix);
    TempDir dir;
    FileDialogRequest request;
    request.kind = save ? DialogKind::Save : DialogKind::Open;
    // The filter is passed as Shift_JIS bytes, so splitting it at bars has to respect two-byte
    // characters.
    request.filter = gui::ToSjis(filter);
    request.filterIndex = filterIndex;
    request.initialDir = dir.Path();
    request.fileName = "layout.cfg";
    request.defaultExt = save ? ".cfg" : "";

    QFileDialog dialog;
    // Keeps Qt's own dialog, so the test does not depend on the platform's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    gui::ConfigureFileDialog(dialog, request);
    QCOMPARE(dialog.nameFilters(), nameFilters);
    // The request counts its filters from 1 and the list from 0, so index 2 selects
    // nameFilters[1].
    QCOMPARE(dialog.selectedNameFilter(), nameFilters[filterIndex - 1]);
    QCOMPARE(dialog.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a new file, while opening requires one that exists.
    QCOMPARE(dialog.fileMode(), save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QCOMPARE(dialog.defaultSuffix(), defaultSuffix);
    // Both paths are made absolute first, so differences in how they are written do not matter.
    QCOMPARE(QDir(dialog.directory()).absolutePath(),
             QDir(QString::fromStdString(dir.Path())).absolutePath());
}

// Supplies main(), which creates the application before the test object. The .moc file is included
// below because a Q_OBJECT class defined in a source file needs its generated code in the same
// file.
MIROTABA_GUI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
