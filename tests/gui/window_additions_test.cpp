// What the window adds around its menu commands: the record preview, the layout pane's margin
// and splitter, the help viewer of its own, stored bounds fitted to the screen, the hint while
// files are dragged over it, and Qt's own texts in Japanese.

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include "common/paths.h"
#include "gui/layout_pane.h"
#include "gui/preview_window.h"
#include "gui/translations.h"
#include "gui_test_support.h"
#include "settings/ini_file.h"

using namespace mirotaba;
using namespace mirotaba::test;

namespace {

// Nothing here checks that the file exists. A wrong name shows up in PutExample, where copy_file
// throws.
std::string Example(const std::string& name) {
    return std::string(MIROTABA_SOURCE_DIR) + "/examples/" + name;
}

// The sample order file of examples/ (COMP-3 fields, with its binary transfer) in the folder.
std::string PutExample(const TempDir& dir, const std::vector<const char*>& names = {"orders.dat", "orders.txt",
                                                                                    "orders.bin"}) {
    // The names are used both under examples/ and in the test folder, so copies keep their names
    // and the files of one sample stay next to each other.
    for (const char* name : names) {
        std::filesystem::copy_file(Example(name), dir.File(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The path of the first name is returned, so the data file has to lead the list, and the list
    // must not be empty.
    return dir.File(names.front());
}

// A window whose system cannot open documents: the help file goes to its own viewer.
class NoBrowserWindow : public RecordingWindow {
  public:
    using RecordingWindow::RecordingWindow;
    // Counts the attempts to reach the system's browser. A test can then tell a viewer opened as
    // the fallback from one opened without trying.
    int urlsTried = 0;
    // The qualified call runs MainWindow's own code whatever RecordingWindow does with documents,
    // and makes the method callable from a test.
    void OpenDocument(const std::string& path) override { gui::MainWindow::OpenDocument(path); }

  protected:
    bool OpenUrl(const QUrl&) override {
        // Counted before the refusal, and the answer is false for every URL, so MainWindow sees
        // the system fail each time.
        ++urlsTried;
        return false;
    }
};

// The items of a menu that are shown: "-" for a separator, else the caption.
QStringList ShownItems(const QMenu* menu) {
    QStringList items;
    for (QAction* action : menu->actions()) {
        // Hidden actions are left out because a menu may keep unused entries. Captions keep their
        // "&" marks, so expected lists have to spell out access keys and doubled ampersands.
        if (action->isVisible()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return items;
}

QString HeaderText(QTableWidget* table, int column) {
    // The column needs a heading item of its own; for a column without one Qt returns null here.
    return table->horizontalHeaderItem(column)->text();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of its _data partner. Tests that need files make their own TempDir, so stored settings and
// outputs of one test don't reach the next. Most windows come from OpenWindow and are driven
// through their actions, with the replies to dialogs and questions queued beforehand in files and
// answers.
class WindowAdditionsTest : public QObject {
    Q_OBJECT

  private slots:
    void previewItemFollowsTheLayoutItems();
    void previewShowsRecords_data();
    // Each row goes the whole way: the sample is dropped and converted, which also loads its
    // layout, and then the same data file is opened in the preview.
    void previewShowsRecords();
    // The layout is typed into the pane here, so the preview is shown to work without a COPY
    // clause or an earlier conversion.
    void previewMarksFaults();
    void marginShowsOffsetsAndNames();
    void statusBarNamesTheEncodings();
    void splitterWidthIsKept();
    // Covers the chain from the help command through the refused URL to the viewer, with the help
    // file lying beside the program path.
    void helpOpensInItsOwnViewer();
    void helpThatCannotBeReadIsNamed();
    void storedBoundsFitTheScreen();
    void dragShowsWhatADropDoes_data();
    // Only drag events are sent, no drop, so nothing is converted and the hint alone is compared.
    void dragShowsWhatADropDoes();
    void qtTextsInJapanese();
    void runCanBeCancelled_data();
    // The command blocks until the run ends, so the user's action has to come from a timer that
    // fires while the run lets events through.
    void runCanBeCancelled();
    void recentFilesInTheFileMenu();
    void progressStandsStill();
    void outputFolderItem();
    void copyClauseNamesFieldsAndLength();
    void recentFilesNumberedThrough();
};

// ---- Record preview ------------------------------------------------------------------------

void WindowAdditionsTest::previewItemFollowsTheLayoutItems() {
    TempDir dir;
    auto window = OpenWindow(dir);
    QStringList items;
    // Object names are compared instead of captions, and hidden actions count too. An action added
    // to this menu, even a separator, makes the list differ.
    for (QAction* action : window->Menu(QStringLiteral("C1"))->actions()) items << action->objectName();
    QCOMPARE(items, QStringList({"O3", "S1", "Preview1"}));
    QCOMPARE(window->Action(QStringLiteral("Preview1"))->text(),
             QStringLiteral("レコードのプレビュー... (&P)"));
}

void WindowAdditionsTest::previewShowsRecords_data() {
    // "merged": the sample of examples/ (merged COMP-3); "ebcdic": its raw EBCDIC copy; "text": the
    // plain GUI sample.
    QTest::addColumn<QString>("sample");
    // The column names and types have to match the QFETCH lines of previewShowsRecords, which look
    // them up by name at run time.
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("firstHeading");
    QTest::addColumn<int>("kanjiColumn");
    QTest::addColumn<QString>("kanji");
    QTest::addColumn<int>("bytesColumn");
    QTest::addColumn<QString>("bytes");
    // Position and width of the marked bytes on the ruler, counted from 1 like the positions in
    // the headings. A field at 20-26 has start 20 and width 26 - 20 + 1 = 7.
    QTest::addColumn<int>("markStart");
    QTest::addColumn<int>("markWidth");
    QTest::addColumn<QString>("summary");  // a part of the summary line

    // AMOUNT keeps its sign in the last digit's byte: 45 is the letter E, which stands for the
    // digit 5 with a plus, so the seven bytes read as +12345.
    QTest::newRow("text transfer") << QStringLiteral("text") << 5 << QStringLiteral("CODE\n1-4 X4") << 1
                                   << QStringLiteral("山田太郎") << 4
                                   << QStringLiteral("AMOUNT 20-26: 30 30 31 32 33 34 45") << 20 << 7
                                   << QStringLiteral("先頭の 5 レコード");
    // The selected field is packed: five bytes hold nine digits and a sign half-byte, here
    // 000158000 and C for plus. The mark is 54 with width 5, up to byte 58.
    QTest::newRow("merged with the binary transfer")
        << QStringLiteral("merged") << 18 << QStringLiteral("受注番号\n1-8 X8") << 3
        << QStringLiteral("山田商事株式会社") << 6 << QStringLiteral("単価 54-58: 00 01 58 00 0C") << 54 << 5
        << QStringLiteral("orders.bin と合わせて読みました");
    // The selected field takes eight bytes, 47 + 8 - 1 = 54. They are listed as they stand in the
    // file, without conversion from EBCDIC.
    QTest::newRow("raw EBCDIC")
        << QStringLiteral("ebcdic") << 10 << QStringLiteral("受注番号\n1-8 X8") << 3
        << QStringLiteral("山田商事株式会社") << 5 << QStringLiteral("合計金額 47-54: 00 00 00 00 00 F4 62 80")
        << 47 << 8 << QStringLiteral("EBCDIC (ebcdic-930)");
}

void WindowAdditionsTest::previewShowsRecords() {
    QFETCH(QString, sample);
    QFETCH(int, columns);
    QFETCH(QString, firstHeading);
    QFETCH(int, kanjiColumn);
    QFETCH(QString, kanji);
    QFETCH(int, bytesColumn);
    QFETCH(QString, bytes);
    QFETCH(int, markStart);
    QFETCH(int, markWidth);
    QFETCH(QString, summary);
    TempDir dir;
    std::string data;
    if (sample == QStringLiteral("merged")) {
        data = PutExample(dir);
    } else if (sample == QStringLiteral("ebcdic")) {
        data = PutExample(dir, {"orders930.dat", "orders930.txt"});
        // Written before the window is opened, so that it starts with this input code page. The
        // other two samples run with the defaults.
        WriteFile(dir.File("mirotaba.ini"), "[Encoding]\r\nInputCodePage=ebcdic-930\r\n");
    } else {
        data = PutSample(dir, "orders.dat");
        PutSample(dir, "orders.txt");
    }
    auto window = OpenWindow(dir);
    // The drop also makes this the file converted last, which the dialog check further down
    // depends on.
    Drop(*window, {FileUrl(data)});  // loads the COPY clause and converts
    QVERIFY(window->messages.empty());

    // The queued path is the reply to the next file dialog. It has to be there before the action
    // is triggered, as the command asks for its file at once.
    window->files.push_back(data);
    window->Action(QStringLiteral("Preview1"))->trigger();
    // The data file dialog offers the file converted last.
    QCOMPARE(window->dialogs.back().fileName, ExtractFileName(data));
    QCOMPARE(window->dialogs.back().initialDir, dir.Path());
    gui::PreviewWindow* preview = window->Preview();
    // The pointer is tested first, so a preview that was never created fails the test here and
    // isn't dereferenced below.
    QVERIFY(preview && preview->isVisible());
    QTableWidget* table = preview->Table();
    QCOMPARE(table->columnCount(), columns);
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(HeaderText(table, 0), firstHeading);
    QCOMPARE(table->item(0, kanjiColumn)->text(), kanji);

    // Choosing a cell is what fills the byte line and moves the ruler's mark, so both are read
    // only after this call.
    table->setCurrentCell(0, bytesColumn);
    QCOMPARE(preview->Bytes()->text(), bytes);
    // The casts give both sides the type int, as QCOMPARE does not compare values of different
    // types.
    QCOMPARE(int(preview->Ruler()->MarkStart()), markStart);
    QCOMPARE(int(preview->Ruler()->MarkWidth()), markWidth);
    // Only a part of the summary is fixed by the row; on failure the whole line is printed.
    QVERIFY2(preview->Summary()->text().contains(summary), qPrintable(preview->Summary()->text()));
}

void WindowAdditionsTest::previewMarksFaults() {
    TempDir dir;
    // X2 S3: a good record, one with a byte that is no sign byte, one too short.
    WriteFile(dir.File("d.dat"), "AB12C\r\nAB12#\r\nAB1\r\n");
    auto window = OpenWindow(dir);
    window->LayoutPane()->setPlainText(QStringLiteral("X2\nS3"));
    window->files.push_back(dir.File("d.dat"));
    window->Action(QStringLiteral("Preview1"))->trigger();
    QTableWidget* table = window->Preview()->Table();
    QCOMPARE(table->rowCount(), 3);
    // The sign byte C gives the digit 3 with a plus, so "12C" is shown as 123.
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("123"));
    // The brush style is tested, not its colour: an item without a background still reports a
    // colour, the default black.
    QVERIFY(table->item(0, 1)->background().style() == Qt::NoBrush);
    QCOMPARE(table->item(1, 1)->background().color(), gui::PreviewWindow::ErrorColor());
    QCOMPARE(table->verticalHeaderItem(0)->text(), QStringLiteral("1"));
    // A record of the wrong length is marked beside its number. The layout needs 2 + 3 = 5 bytes
    // and "AB1" has 3.
    QCOMPARE(table->verticalHeaderItem(2)->text(), QStringLiteral("3 !"));
    QCOMPARE(table->item(2, 0)->background().color(), gui::PreviewWindow::WrongLengthColor());
}

// ---- Layout pane ---------------------------------------------------------------------------

void WindowAdditionsTest::marginShowsOffsetsAndNames() {
    TempDir dir;
    auto window = OpenWindow(dir);
    gui::LayoutEdit* pane = window->Layout();
    // X4, N4 (8 bytes), S5.2C3 (7 digits in 4 packed bytes), 3, lines that do not parse (a bad
    // number, no kind of entry).
    pane->setPlainText(QStringLiteral("X4\nN4\nS5.2C3\n3\nXx\nQ9"));
    // Each offset is the one before plus the bytes of that entry: 1 + 4 = 5, 5 + 8 = 13, 13 + 4 =
    // 17. A line that does not parse shows "!" in place of an offset.
    const QStringList expected = {"1", "5", "13", "17", "!", "!"};
    for (int i = 0; i < expected.size(); ++i) QCOMPARE(pane->MarginText(i), expected[i]);

    // After the COPY clause the names stand beside the offsets.
    PutSample(dir, "orders.txt");
    // O2 asks for the COPY clause file and replaces the pane's lines with the layout derived from
    // it, so the margin is checked against new lines.
    window->files.push_back(dir.File("orders.txt"));
    window->Action(QStringLiteral("O2"))->trigger();
    QCOMPARE(pane->MarginText(0), QStringLiteral("1 CODE"));
    QCOMPARE(pane->MarginText(4), QStringLiteral("20 AMOUNT"));
    // At least 20 pixels must be left for the layout text once the names have widened the margin.
    QVERIFY(pane->width() >= pane->MarginWidth() + 20);

    // Binary fields take their 2, 4 or 8 bytes.
    pane->setPlainText(QStringLiteral("X4\nS5C\nS11.2C4\n4C5\nX1"));
    // S5C takes 4 bytes (5 to 8), S11.2C4 with its 13 digits takes 8 (9 to 16), and 4C5 takes 2
    // (17 and 18), which puts X1 at 19.
    const QStringList binary = {"1", "5", "9", "17", "19"};
    // Only the part before the first space is compared, so a name beside the offset would not
    // matter.
    for (int i = 0; i < binary.size(); ++i) QCOMPARE(pane->MarginText(i).section(' ', 0, 0), binary[i]);
}

// The input mode and the output encoding stand at the status bar's right end while they are not
// the defaults.
void WindowAdditionsTest::statusBarNamesTheEncodings() {
    // The two windows use separate folders, so the settings written for the second cannot affect
    // the first.
    TempDir plain;
    auto window = OpenWindow(plain);
    QVERIFY(window->EncodingPanel()->isHidden());

    TempDir dir;
    WriteFile(dir.File("mirotaba.ini"), "[Encoding]\r\nInputCodePage=ebcdic-930\r\nOutputEncoding=utf-8\r\n");
    auto raw = OpenWindow(dir);
    QVERIFY(!raw->EncodingPanel()->isHidden());
    QCOMPARE(raw->EncodingPanel()->text(), QStringLiteral("入力: EBCDIC 930  出力: UTF-8"));
}

void WindowAdditionsTest::splitterWidthIsKept() {
    TempDir dir;
    int kept = 0;
    {
        auto window = OpenWindow(dir);
        QSplitter* splitter = window->PaneSplitter();
        const QList<int> sizes = splitter->sizes();
        // The second pane gets 260 pixels and the first the rest, so the sum stays the same and
        // the splitter has no reason to scale the sizes.
        splitter->setSizes({sizes[0] + sizes[1] - 260, 260});
        // The width is read back instead of assuming 260, since the splitter may adjust what it is
        // given. The check for more than 200 shows that a real width was stored.
        kept = window->LayoutPane()->width();
        QVERIFY(kept > 200);
        // Closing writes the width to the settings file. The block then destroys this window
        // before the file is read and a second one starts.
        window->close();
    }
    // The default 0 cannot equal the kept width, so a missing key fails the test.
    QCOMPARE(IniFile(dir.File("mirotaba.ini")).ReadInteger("Panes", "LayoutPaneWidth", 0), kept);
    auto window = OpenWindow(dir);
    QCOMPARE(window->LayoutPane()->width(), kept);
}

// ---- Help ----------------------------------------------------------------------------------

void WindowAdditionsTest::helpOpensInItsOwnViewer() {
    TempDir dir;
    // The help file goes into the folder of the program path given to the window below.
    std::filesystem::copy_file(GuiDir() + "/mirotaba.htm", dir.File("mirotaba.htm"));
    // Built directly because OpenWindow does not make this class; Start and show therefore have to
    // be called here.
    NoBrowserWindow window(dir.File("mirotaba"));
    window.Start();
    window.show();
    window.Action(QStringLiteral("H2"))->trigger();
    // One attempt proves that the system was asked before the window's own viewer was used.
    QCOMPARE(window.urlsTried, 1);
    QVERIFY(window.HelpViewer() && window.HelpViewer()->isVisible());
    QCOMPARE(window.HelpViewer()->windowTitle(), QStringLiteral("Mirotaba 説明書"));
    QVERIFY(window.messages.empty());
}

void WindowAdditionsTest::helpThatCannotBeReadIsNamed() {
    TempDir dir;
    NoBrowserWindow window(dir.File("mirotaba"));
    window.Start();
    // OpenDocument is called directly, past the help command, with a path at which no file was
    // ever made.
    window.OpenDocument(dir.File("gone.htm"));  // removed between the test and the opening
    // The vector is turned into a QStringList to have the same type as the expected list. The
    // message names the file without its folder.
    QCOMPARE(QStringList(window.messages.begin(), window.messages.end()),
             QStringList{QStringLiteral("説明書 gone.htm を開けません")});
    QVERIFY(!window.HelpViewer());
}

// ---- Bounds --------------------------------------------------------------------------------

void WindowAdditionsTest::storedBoundsFitTheScreen() {
    TempDir dir;
    // Three of the four values do not fit: the top lies above the screen, the left edge is far to
    // the right and the width is too large. The height of 500 is kept.
    WriteFile(dir.File("mirotaba.ini"), "[Window]\r\nTop=-300\r\nLeft=5000\r\nHeight=500\r\nWidth=9000\r\n");
    auto window = OpenWindow(dir);
    // The expected rectangle is taken from the actual screen, so the test does not rely on one
    // resolution. A window as wide as the area can only start at its left edge.
    const QRect area = window->screen()->availableGeometry();
    QCOMPARE(window->frameGeometry(), QRect(area.left(), area.top(), area.width(), 500));
}

// ---- Drop hint -----------------------------------------------------------------------------

void WindowAdditionsTest::dragShowsWhatADropDoes_data() {
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QString>("hint");
    QTest::newRow("one file") << QStringList{"orders.dat"}
                              << QStringLiteral(
                                     "ドロップすると orders.dat を\nCOPY句ファイルの桁数設定で変換します");
    // Two files are dragged, so the hint names the first and counts 2 - 1 = 1 other.
    QTest::newRow("several files") << QStringList{"orders.dat", "other.dat"}
                                   << QStringLiteral(
                                          "ファイルは一度に一つだけ変換します\nドロップすると最初の "
                                          "orders.dat を変換し、ほかの 1 個は使いません");
    QTest::newRow("a folder") << QStringList{"folder"} << QStringLiteral("フォルダ folder は変換できません");
}

void WindowAdditionsTest::dragShowsWhatADropDoes() {
    QFETCH(QStringList, dragged);
    QFETCH(QString, hint);
    TempDir dir;
    // The files and the folder really exist, because a path alone would not tell a folder from a
    // file.
    WriteFile(dir.File("orders.dat"), "A\r\n");
    WriteFile(dir.File("other.dat"), "B\r\n");
    std::filesystem::create_directory(dir.File("folder"));
    auto window = OpenWindow(dir);
    // The drag event keeps only a pointer to the MIME data, so this object has to outlive the
    // event.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& name : dragged) urls << FileUrl(dir.File(name.toStdString()));
    mime.setUrls(urls);
    // The drag enters over the listing's viewport, a child widget, and still has to bring up the
    // window's hint.
    QWidget* target = window->ListingPane()->viewport();
    QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The drag is accepted in every row, even for the folder that cannot be converted, where the
    // hint gives the reason.
    QVERIFY(enter.isAccepted());
    QCOMPARE(window->DropHint(), hint);
    QDragLeaveEvent leave;
    // Leaving is sent to the window itself, and the hint must be gone afterwards.
    QApplication::sendEvent(window.get(), &leave);
    QCOMPARE(window->DropHint(), QString());
}

// ---- Qt's texts ----------------------------------------------------------------------------

void WindowAdditionsTest::qtTextsInJapanese() {
    auto& app = *QCoreApplication::instance();
    // English must yield no translator. It is tried first, while Qt's texts are still
    // untranslated.
    QVERIFY(!gui::InstallQtTranslations(app, QLocale(QLocale::English, QLocale::UnitedStates)));
    QTranslator* translator = gui::InstallQtTranslations(app, QLocale(QLocale::Japanese, QLocale::Japan));
    if (!translator) QSKIP("Qt's Japanese translations (qt6-translations-l10n) are not installed");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    // Only a difference from the English text is required, which leaves the exact wording to Qt's
    // translation.
    QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
    // The translator is taken out again so that later tests in this process get untranslated
    // texts; the last comparison confirms it.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// ---- Cancel ---------------------------------------------------------------------------------

enum class StopBy { Button, Escape, CloseYes, CloseNo };
// Lets the enum pass through the test table, which stores its values as QVariant.
Q_DECLARE_METATYPE(StopBy)

void WindowAdditionsTest::runCanBeCancelled_data() {
    QTest::addColumn<StopBy>("by");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("cancel button") << StopBy::Button << true;
    QTest::newRow("Esc") << StopBy::Escape << true;
    QTest::newRow("closing, yes: cancelled, then closed") << StopBy::CloseYes << true;
    QTest::newRow("closing, no: the run goes on") << StopBy::CloseNo << false;
}

void WindowAdditionsTest::runCanBeCancelled() {
    QFETCH(StopBy, by);
    QFETCH(bool, cancelled);
    TempDir dir;
    std::string records;
    // There must be enough records for the run to report a count, and let events through, before
    // it is finished.
    for (int k = 0; k < 20000; ++k) records += "AB12\r\n";
    const std::string data = dir.File("d.dat");
    WriteFile(data, records);
    // The three output names are filled beforehand, so a cancelled run that touched any of them
    // would be noticed.
    for (const char* name : {"SJIS-d.txt", "d-SJIS.csv", "EQ-d-SJIS.csv"})
        WriteFile(dir.File(name), "earlier run\r\n");
    auto window = OpenWindow(dir);
    // With no minimum time between repaints, progress is not skipped just because the run is fast.
    window->SetStatusRepaintInterval(0);
    window->LayoutPane()->setPlainText(QStringLiteral("X2\n2"));
    window->files.push_back(data);
    // The reply is queued for every row, though only the closing rows ask. The number of questions
    // is compared further down.
    window->answers.push_back(by == StopBy::CloseNo ? Answer::No : Answer::Yes);

    // At the first count the run reports (while the records are counted), the user acts.
    bool acted = false;
    // These flags are set inside the timer's function and checked after the run, because a failed
    // QVERIFY there would leave only that function and not the test.
    bool menusWereDisabled = false;
    bool buttonWasShown = false;
    QTimer poll;
    // An interval of 0 makes the timer fire whenever events are processed, so the action comes at
    // the first opportunity within the run.
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, this, [&] {
        // Before the run starts there is nothing to stop, and after the first action the timer
        // stays idle.
        if (acted || !window->Running()) return;
        // Set before acting: a click or a close may process events, and the timer would otherwise
        // act a second time.
        acted = true;
        menusWereDisabled = !window->menuBar()->isEnabled();
        buttonWasShown = window->CancelButton()->isVisible();
        switch (by) {
            case StopBy::Button:
                window->CancelButton()->click();
                break;
            case StopBy::Escape:
                QTest::keyClick(window.get(), Qt::Key_Escape);
                break;
            case StopBy::CloseYes:
            case StopBy::CloseNo:
                window->close();
                break;
        }
    });
    poll.start();
    // Returns only when the run has ended or been cancelled, so everything after it sees the final
    // state.
    window->Action(QStringLiteral("O1"))->trigger();
    poll.stop();
    // Delivers what was posted during the run before the window's state is checked.
    QCoreApplication::sendPostedEvents();

    QVERIFY(acted);
    QVERIFY(menusWereDisabled);
    QVERIFY(buttonWasShown);
    QVERIFY(!window->Running());
    QVERIFY(window->menuBar()->isEnabled());
    QVERIFY(window->CancelButton()->isHidden());
    const bool closing = by == StopBy::CloseYes || by == StopBy::CloseNo;
    // Closing during a run asks exactly once, while the button and Esc cancel without a question.
    QCOMPARE(int(window->questions.size()), closing ? 1 : 0);
    // Only a close answered with yes takes the window away; in the other rows it stays open for
    // further work.
    QCOMPARE(window->isVisible(), by != StopBy::CloseYes);
    QVERIFY(window->errors.empty());
    if (cancelled) {
        // Closing ends with an empty status text.
        if (by != StopBy::CloseYes)
            QCOMPARE(window->StatusPanel()->text(), QStringLiteral("変換を中止しました"));
        // Stopped while the records were counted: the earlier outputs are as they were.
        for (const char* name : {"SJIS-d.txt", "d-SJIS.csv", "EQ-d-SJIS.csv"}) {
            QCOMPARE(QByteArray::fromStdString(ReadFile(dir.File(name))), QByteArray("earlier run\r\n"));
        }
    } else {
        // With the answer no the close is dropped, and the run must have gone through all 20000
        // records.
        QVERIFY(window->StatusPanel()->text().startsWith(QStringLiteral("20000 レコードを ")));
    }
}

// ---- Recent files --------------------------------------------------------------------------

// The submenu at the end of ファイル lists the files the commands used, after a restart as well;
// an entry runs its command without the dialog, and one whose file is gone leaves the list.
void WindowAdditionsTest::recentFilesInTheFileMenu() {
    TempDir dir;
    // The ampersand in the name is deliberate: menus read "&" as the mark of an access key, so a
    // caption has to double it.
    WriteFile(dir.File("a&b.cfg"), "X4\r\nN2\r\n");
    const QString path = QString::fromStdString(dir.File("a&b.cfg"));
    {
        auto window = OpenWindow(dir);
        QCOMPARE(window->RecentMenu()->title(), QStringLiteral("最近使ったファイル (&R)"));
        QCOMPARE(ShownItems(window->RecentMenu()), QStringList{QStringLiteral("(なし)")});
        window->files.push_back(dir.File("a&b.cfg"));
        // Loading the file through the dialog is what puts it on the list, which has to survive
        // until the next window.
        window->Action(QStringLiteral("O3"))->trigger();
        window->close();
    }

    auto window = OpenWindow(dir);
    QMenu* recent = window->RecentMenu();
    QCOMPARE(ShownItems(recent),
             QStringList({QStringLiteral("桁数設定ファイル"), "&1 " + QString(path).replace("&", "&&")}));
    // The tool tip shows the path with its single ampersand, as it is not menu text.
    QCOMPARE(window->Action(QStringLiteral("RecentLayoutFile1"))->toolTip(), path);
    // Different text is put in first, so the comparison below proves that the entry loaded the
    // file again.
    window->LayoutPane()->setPlainText(QStringLiteral("X1"));
    window->Action(QStringLiteral("RecentLayoutFile1"))->trigger();
    QCOMPARE(window->LayoutPane()->toPlainText(), QStringLiteral("X4\nN2\n"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Mirotaba  - a&b.cfg"));
    // No dialog was recorded in this second window, so the path came from the list.
    QVERIFY(window->dialogs.empty());

    std::filesystem::remove(dir.File("a&b.cfg"));
    window->Action(QStringLiteral("RecentLayoutFile1"))->trigger();
    QCOMPARE(window->messages,
             std::vector<QString>{
                 QStringLiteral("ファイル %1 が見つかりません。最近使ったファイルの一覧から削除しました")
                     .arg(path)});
    QCOMPARE(ShownItems(recent), QStringList{QStringLiteral("(なし)")});
    // The default "?" would come back if the key were missing. The window is still open, so the
    // list was stored at the removal and not at closing.
    QCOMPARE(IniFile(dir.File("mirotaba.ini")).ReadString("RecentFiles", "LayoutFile1", "?"), std::string());
}

// ---- The progress and the end of a run ---------------------------------------------------

// While the counts widen (4096 ... 20000/20000) the bar and the cancel button stay where they
// are, and the status names the phase.
void WindowAdditionsTest::progressStandsStill() {
    TempDir dir;
    std::string records;
    for (int k = 0; k < 20000; ++k) records += "AB12\r\n";
    WriteFile(dir.File("d.dat"), records);
    auto window = OpenWindow(dir);
    window->SetStatusRepaintInterval(0);
    window->LayoutPane()->setPlainText(QStringLiteral("X2\n2"));
    window->files.push_back(dir.File("d.dat"));
    window->Action(QStringLiteral("O1"))->trigger();

    // Makes sure that the loop below has several paintings to compare and does not pass on an
    // empty list.
    QVERIFY(window->barPlaces.size() > 5);
    for (const auto& place : window->barPlaces) {
        // Every place is compared with the first one, so a slow drift would be caught as well as a
        // single jump.
        QCOMPARE(place.first, window->barPlaces.front().first);
        QCOMPARE(place.second, window->barPlaces.front().second);
    }
    const QStringList& painted = window->paintedWithProgress;
    // The text in brackets is the bar's state: "counting" while the total is still unknown, then a
    // value out of 1000.
    QVERIFY(painted.contains(QStringLiteral("数えています 4096 [counting]")));
    QVERIFY(painted.contains(QStringLiteral("変換しています 20000/20000 [1000/1000]")));
    // The beginning and the end are checked separately because the seconds between them differ
    // from run to run.
    QVERIFY(window->StatusPanel()->text().startsWith(QStringLiteral("20000 レコードを ")));
    QVERIFY(window->StatusPanel()->text().endsWith(
        QStringLiteral(" 秒で変換しました: SJIS-d.txt、d-SJIS.csv、EQ-d-SJIS.csv")));
}

// ファイル → 出力フォルダを開く shows the folder of the last run's outputs; before a run wrote any it
// cannot be chosen.
void WindowAdditionsTest::outputFolderItem() {
    TempDir dir;
    const std::string data = PutExample(dir);
    auto window = OpenWindow(dir);
    QAction* item = window->Action(QStringLiteral("OpenOutputFolder"));
    QVERIFY(!item->isEnabled());
    // The conversion writes its outputs beside the data file, which is why the test folder is
    // expected below.
    Drop(*window, {FileUrl(data)});
    QVERIFY(window->messages.empty());
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(window->folders, std::vector<std::string>{dir.File("")});
}

// After a COPY clause is read the status bar says how many fields it gives and how long a record is.
void WindowAdditionsTest::copyClauseNamesFieldsAndLength() {
    TempDir dir;
    PutExample(dir, {"orders.txt"});
    auto window = OpenWindow(dir);
    window->files.push_back(dir.File("orders.txt"));
    window->Action(QStringLiteral("O2"))->trigger();
    QVERIFY(window->messages.empty());
    // The pattern covers the whole text but leaves both numbers open, so a changed example file
    // does not break the test.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ 項目、レコード長 \\d+ バイト$"))
                 .match(window->StatusPanel()->text())
                 .hasMatch(),
             qPrintable(window->StatusPanel()->text()));
}

// The entries are numbered through the groups (1 to 10 here), the first nine with their digit as
// the access key.
void WindowAdditionsTest::recentFilesNumberedThrough() {
    TempDir dir;
    std::string ini = "[RecentFiles]\r\n";
    QStringList expected{QStringLiteral("データファイル")};
    for (int i = 1; i <= 8; ++i) {
        const std::string path = dir.File("d" + std::to_string(i) + ".dat");
        ini += "DataFile" + std::to_string(i) + "=" + path + "\r\n";
        // The path is filled in last, so a "%" in it cannot be taken for a placeholder.
        expected << QStringLiteral("&%1 %2").arg(i).arg(QString::fromStdString(path));
    }
    expected << QStringLiteral("-") << QStringLiteral("桁数設定ファイル");
    for (int i = 1; i <= 2; ++i) {
        const std::string path = dir.File("l" + std::to_string(i) + ".cfg");
        ini += "LayoutFile" + std::to_string(i) + "=" + path + "\r\n";
        // The numbering goes on after the eight data files: the first layout file is 9 and keeps
        // an access key, the second is 10 and gets none.
        const int number = 8 + i;
        expected << (number <= 9 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2"))
                        .arg(number)
                        .arg(QString::fromStdString(path));
    }
    // The lists are written straight into the settings file, so ten entries are there without
    // running ten commands.
    WriteFile(dir.File("mirotaba.ini"), ini);
    auto window = OpenWindow(dir);
    QCOMPARE(ShownItems(window->RecentMenu()), expected);
}

MIROTABA_GUI_TEST_MAIN(WindowAdditionsTest)
#include "window_additions_test.moc"
