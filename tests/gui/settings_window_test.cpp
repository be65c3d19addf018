// The settings dialog on the screen, driven by real mouse and key events: its texts and
// arrangement, the keyboard order, the save-path states, OK with its checks and the ways to
// cancel.

#include "gui/settings_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui_test_support.h"
#include "settings/ini_file.h"

using namespace mirotaba;
using namespace mirotaba::test;

namespace {

// The dialog of a started window, shown from its menu.
gui::SettingsWindow* OpenDialog(RecordingWindow& window) {
    // Goes through the menu action instead of calling the dialog, so the dialog is filled the way
    // a user's choice fills it. A second call yields the same dialog object, so a pointer from the
    // first call stays usable after the dialog was closed.
    window.Action(QStringLiteral("O6"))->trigger();
    return window.SettingsDialog();
}

// Looks a control up by name and casts it to the wanted widget class. A missing name and a wrong
// class both end in qFatal, which stops the whole test program, so callers use the result without
// a check. QVERIFY would not do here: on failure it returns without a value.
template <class W>
W* Find(gui::SettingsWindow* dialog, const char* name) {
    W* widget = qobject_cast<W*>(dialog->Control(QString::fromUtf8(name)));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

// A click with the mouse on a check box or radio button, on its box.
void Click(QWidget* button) {
    // The point lies 6 pixels from the left edge at half height. The middle of a wide check box
    // can fall to the right of its label, where Qt does not count the click. Push buttons take a
    // click at this point too, so the tests use this helper for OK and Cancel as well.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Replaces an edit box's text by typing.
void Retype(QLineEdit* edit, const QString& text) {
    // Selecting everything first makes one Delete clear the box, so typing starts from empty
    // whatever the settings had put there.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Each character travels as the text of a key event with Key_unknown, because characters such
    // as 漢 have no key code. The loop goes by UTF-16 unit, so a character outside the basic plane
    // would arrive as two events.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Applies actions such as "click:rbSameDirectory" or "space:cbNeedEqFile".
void Act(gui::SettingsWindow* dialog, const QStringList& actions) {
    // The actions run in list order. "click:rbSameDirectory" splits at the first colon into the
    // way "click" and the control "rbSameDirectory"; a way other than "click" presses the space
    // bar.
    for (const QString& action : actions) {
        const QString how = action.section(QLatin1Char(':'), 0, 0);
        QWidget* control = dialog->Control(action.section(QLatin1Char(':'), 1));
        // A failure here returns from this helper only. The row is marked as failed, but the
        // calling test still runs on to its own checks.
        QVERIFY2(control, qPrintable(action));
        if (how == QLatin1String("click")) {
            Click(control);
        } else {
            QTest::keyClick(control, Qt::Key_Space);
        }
    }
}

// Tells whether an edit box has the dialog's normal field colour (true) or the button-face colour
// (false). It compares palette entries, not painted pixels, and a third colour is fatal, so that
// it does not pass for one of the two.
bool IsWhite(gui::SettingsWindow* dialog, const char* edit) {
    const QColor color = Find<QLineEdit>(dialog, edit)->palette().color(QPalette::Base);
    const QColor base = dialog->palette().color(QPalette::Base);
    const QColor face = dialog->palette().color(QPalette::Button);
    if (color != base && color != face) qFatal("unexpected colour for %s", edit);
    return color == base;
}

}  // namespace

// Each test opens its own window over a fresh temporary folder, writing a settings file there
// first where it needs one. No row therefore sees what another row saved, and the tests do not
// depend on their order.
class SettingsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test pairs slots by name: one ending in _data fills the table, and the slot without the
    // suffix runs once for each row. Renaming one of a pair means renaming the other.
    void texts_data();
    void texts();
    void arrangement();
    void keyboardOrder();
    void savePathStates_data();
    void savePathStates();
    void okButton_data();
    void okButton();
    void encodingChoices();
    void cancelWays_data();
    void cancelWays();
    void menuWhileOpenKeepsEdits();
};

// ---- Texts and arrangement ---------------------------------------------------------------

void SettingsWindowTest::texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    struct Row {
        const char* name;
        const char* text;
    };
    // The control's name also serves as the row's name, so a failure report names the control
    // whose text differs.
    const Row rows[] = {
        {"GroupBox1", "全般"},
        {"cbShowKanjiStr", "画面に表示するのは変換前の漢字部分とする"},
        {"Label1", "画面表示行数"},
        {"GroupBox2", "CSV"},
        {"cbAllQuote", "すべての項目を\"\"で囲む"},
        {"cbComma2Period", "コンマをピリオドに変換する"},
        {"cbRightTrim", "右側のスペースを削除する"},
        {"cbTrimLeadingZero", "左側のゼロを削除する"},
        {"cbNeedEqFile", "各項目に=をつけたファイルを作成"},
        {"GroupBox3", "COPY句"},
        {"cbCommentAfterSemicolon", "Copy句の中にセミコロンがあればそれ以降を無視する"},
        {"cbRedefinesFirst", "REDEFINESのある項目は最初の定義だけを読む"},
        {"cbResolveNestedCopy", "COPY文があればそのファイルを読み込む"},
        {"GroupBox4", "デフォルト拡張子"},
        {"Label3", "データファイル"},
        {"Label4", "COPY句ファイル"},
        {"Label5", "桁数設定ファイル"},
        {"GroupBox5", "データファイル"},
        {"cbSameLengthOnly", "各レコードの長さが同じでなければ処理しない"},
        {"cbIgnoreIfFfhFound", "データの中にFFHがあればそのレコードを無視する"},
        {"GroupBox6", "保存ディレクトリ"},
        {"rbSameDirectory", "データファイルと同じディレクトリに変換結果を保存する"},
        {"rbSpecifySaveDirectory",
         "データファイルと同じディレクトリの中にサブディレクトリを作成して保存する"},
        {"Label8", "漢字を変換したテキスト"},
        {"Label7", "CSVファイル"},
        {"Label6", "各項目に=をつけたファイル"},
        {"cbDifferentNameByFileType", "ファイル種類別に異なるファイル名にする"},
        {"ButtonOK", "設定変更"},
        {"ButtonCancel", "キャンセル"},
    };
    for (const Row& r : rows) QTest::newRow(r.name) << QString::fromUtf8(r.name) << QString::fromUtf8(r.text);
}

void SettingsWindowTest::texts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    TempDir dir;
    auto window = OpenWindow(dir);
    gui::SettingsWindow* dialog = OpenDialog(*window);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Mirotaba 設定"));
    QWidget* control = dialog->Control(name);
    QVERIFY(control);
    // The text sits in a different property for each kind of control: title() for a group box,
    // text() for a label. The last branch reaches check boxes, radio buttons and push buttons
    // through their common base class.
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(box->title(), text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
        QVERIFY(qobject_cast<QLineEdit*>(label->buddy()));  // the label stands for an edit box
    } else {
        QCOMPARE(qobject_cast<QAbstractButton*>(control)->text(), text);
    }
}

void SettingsWindowTest::arrangement() {
    TempDir dir;
    auto window = OpenWindow(dir);
    gui::SettingsWindow* dialog = OpenDialog(*window);
    // The menu commands of the main window can be used beside the open dialog only because it is
    // not modal; menuWhileOpenKeepsEdits depends on this.
    QVERIFY(!dialog->isModal());
    QCOMPARE(Find<QLineEdit>(dialog, "EditDisplayLineNum")->width(), 36);
    // geometry() is relative to the parent widget, so these rectangles can be compared only while
    // the controls share one parent.
    auto box = [&](const char* name) { return dialog->Control(QString::fromUtf8(name))->geometry(); };
    // Left column top to bottom, right column beside it, the buttons one above the other at the lower right.
    const QRect left[] = {box("GroupBox1"), box("GroupBox3"), box("GroupBox5"), box("GroupBox6")};
    // Starts at 1 because each box is compared with the one above it. QRect's bottom() is top +
    // height - 1, so a box with top 10 and height 20 ends at 29 and the next may start at 30:
    // touching is allowed, overlapping is not.
    for (int i = 1; i < 4; ++i) {
        QCOMPARE(left[i].left(), left[0].left());
        QVERIFY(left[i].top() > left[i - 1].bottom());
    }
    QVERIFY(box("GroupBox2").left() > left[0].right());
    QCOMPARE(box("GroupBox4").left(), box("GroupBox2").left());
    QVERIFY(box("GroupBox4").top() > box("GroupBox2").bottom());
    QCOMPARE(box("GroupBox7").left(), box("GroupBox2").left());
    QVERIFY(box("GroupBox7").top() > box("GroupBox4").bottom());
    const QRect ok = box("ButtonOK");
    const QRect cancel = box("ButtonCancel");
    QVERIFY(ok.top() > box("GroupBox7").bottom());
    QVERIFY(cancel.top() > ok.bottom());
    QVERIFY(ok.left() > left[0].right());
    // The lower button has to reach down beside the last box of the left column, not merely stand
    // below the right column.
    QVERIFY(cancel.bottom() > left[3].top());
}

void SettingsWindowTest::keyboardOrder() {
    TempDir dir;
    auto window = OpenWindow(dir);
    gui::SettingsWindow* dialog = OpenDialog(*window);
    // focusWidget() gives a widget only when its window is active, so the dialog is activated
    // before a control gets the focus.
    QApplication::setActiveWindow(dialog);
    // The save-path controls take part in the order only while they are enabled.
    Click(dialog->Control(QStringLiteral("rbSpecifySaveDirectory")));
    Find<QCheckBox>(dialog, "cbShowKanjiStr")->setFocus();

    // The first name is the starting control and the 26 Tab presses add one each, which makes 27
    // names. The last must be the first control again, which shows that the order closes into a
    // ring.
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 26; ++i) {
        // The focus moves with each press, so the receiver of the key is looked up again every
        // time.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // Tabbing moves into a radio group at its checked button only.
    // clang-format off
    const QStringList expected = {
        "cbShowKanjiStr",     "EditDisplayLineNum", "cbAllQuote",       "cbComma2Period",
        "cbRightTrim",        "cbTrimLeadingZero",  "cbNeedEqFile",     "cbCommentAfterSemicolon",
        "cbRedefinesFirst",   "cbResolveNestedCopy",  // the COPY-clause group's two later boxes
        "EditDataExt",        "EditCopyLibExt",     "EditConfigExt",    "cbSameLengthOnly",
        "cbIgnoreIfFfhFound", "ButtonOK",           "ButtonCancel",     "rbSpecifySaveDirectory",
        "EditKanjiTextPath",  "EditCSVPath",        "EditCSVWithEqual", "cbDifferentNameByFileType",
        "ComboInputCodePage", "cbVariableRecords",  "ComboOutputEncoding", "cbUtf8Bom",  // the encoding group
        "cbShowKanjiStr",
    };
    // clang-format on
    QCOMPARE(order, expected);
}

// ---- Save-path states --------------------------------------------------------------------

void SettingsWindowTest::savePathStates_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("differentNameOn");
    QTest::addColumn<bool>("differentNameEnabled");
    QTest::addColumn<bool>("pathsEnabled");  // EditKanjiTextPath and EditCSVPath
    QTest::addColumn<bool>("pathsWhite");
    QTest::addColumn<bool>("eqEnabled");  // EditCSVWithEqual
    QTest::addColumn<bool>("eqWhite");

    // Holds the opposite of what a missing file gives: subfolders are chosen and the
    // different-name box is off. A row based on it can thus show a change in either direction.
    const QString subfolders = "[SavePath]\r\nSameDirectory=0\r\nDifferentNameByFileType=0\r\n";
    // Without a file the same folder is chosen. The different-name box is then checked but
    // disabled, and the path boxes are disabled and grey.
    QTest::newRow("no settings file")
        << QString() << QStringList() << true << false << false << false << false << false;
    QTest::newRow("subfolders stored")
        << subfolders << QStringList() << false << true << true << true << true << true;
    QTest::newRow("subfolders chosen with the mouse")
        << QString() << QStringList{"click:rbSpecifySaveDirectory"} << true << true << true << true << true
        << true;
    // Going back to the same folder also checks the different-name box, although the file stored 0
    // for it.
    QTest::newRow("same folder chosen with the mouse") << subfolders << QStringList{"click:rbSameDirectory"}
                                                       << true << false << false << false << false << false;
    QTest::newRow("EQ file turned off with the mouse")
        << subfolders << QStringList{"click:cbNeedEqFile"} << false << true << true << true << false << false;
    // Differs from the row before only in the way the box is switched, yet the EQ folder box is
    // expected to stay enabled and white. The states follow the mouse release, not the check mark.
    QTest::newRow("EQ file turned off with the space bar")
        << subfolders << QStringList{"space:cbNeedEqFile"} << false << true << true << true << true << true;
    // The space bar has already turned the EQ file off. The later mouse release brings the path
    // boxes up to date, so only now does the EQ folder box turn grey.
    QTest::newRow("space bar, then a mouse release over the save choice")
        << subfolders << QStringList{"space:cbNeedEqFile", "click:rbSpecifySaveDirectory"} << false << true
        << true << true << false << false;
    // The space bar on the other radio button is likewise expected to leave all these states as
    // they were stored.
    QTest::newRow("same folder chosen with the space bar")
        << subfolders << QStringList{"space:rbSameDirectory"} << false << true << true << true << true
        << true;
    // NeedEqFile=0 makes the box start unchecked, so the one click turns it on and the EQ folder
    // box with it.
    QTest::newRow("EQ file turned back on with the mouse")
        << subfolders + "[CSV]\r\nNeedEqFile=0\r\n"
        << QStringList{"click:cbNeedEqFile"} << false << true << true << true << true << true;
}

void SettingsWindowTest::savePathStates() {
    QFETCH(QString, ini);
    QFETCH(QStringList, actions);
    QFETCH(bool, differentNameOn);
    QFETCH(bool, differentNameEnabled);
    QFETCH(bool, pathsEnabled);
    QFETCH(bool, pathsWhite);
    QFETCH(bool, eqEnabled);
    QFETCH(bool, eqWhite);
    TempDir dir;
    // The file has to be there before the window opens. An empty text means no file at all, not an
    // empty file.
    if (!ini.isEmpty()) WriteFile(dir.File("mirotaba.ini"), ini.toStdString());
    auto window = OpenWindow(dir);
    gui::SettingsWindow* dialog = OpenDialog(*window);
    Act(dialog, actions);

    auto* differentName = Find<QCheckBox>(dialog, "cbDifferentNameByFileType");
    QCOMPARE(differentName->isChecked(), differentNameOn);
    QCOMPARE(differentName->isEnabled(), differentNameEnabled);
    for (const char* edit : {"EditKanjiTextPath", "EditCSVPath"}) {
        QCOMPARE(Find<QLineEdit>(dialog, edit)->isEnabled(), pathsEnabled);
        QCOMPARE(IsWhite(dialog, edit), pathsWhite);
    }
    QCOMPARE(Find<QLineEdit>(dialog, "EditCSVWithEqual")->isEnabled(), eqEnabled);
    QCOMPARE(IsWhite(dialog, "EditCSVWithEqual"), eqWhite);
}

// ---- OK ----------------------------------------------------------------------------------

void SettingsWindowTest::okButton_data() {
    QTest::addColumn<QString>("lineCount");  // typed into EditDisplayLineNum
    QTest::addColumn<QString>("error");      // the error box's text, empty when OK goes through
    QTest::addColumn<int>("written");        // DisplayLineNum in the file afterwards (0: no file)

    QTest::newRow("a number") << "25" << QString() << 25;
    QTest::newRow("blank in front") << " 25" << QString() << 25;
    // A blank behind the number is refused while one in front is accepted. The message quotes the
    // text as typed, blank included.
    QTest::newRow("blank behind") << "25 "
                                  << "'25 ' is not a valid integer value." << 0;
    QTest::newRow("no number") << "abc"
                               << "'abc' is not a valid integer value." << 0;
    // Zero is accepted and really written. The test tells this row from a refused one by its empty
    // error text, not by the number.
    QTest::newRow("zero") << "0" << QString() << 0;
}

void SettingsWindowTest::okButton() {
    QFETCH(QString, lineCount);
    QFETCH(QString, error);
    QFETCH(int, written);
    TempDir dir;
    auto window = OpenWindow(dir);
    gui::SettingsWindow* dialog = OpenDialog(*window);
    const bool refused = !error.isEmpty();

    Retype(Find<QLineEdit>(dialog, "EditDisplayLineNum"), lineCount);
    // Typed without a dot on purpose: the checks further down expect ".dat" both in the file and
    // in the configuration.
    Retype(Find<QLineEdit>(dialog, "EditDataExt"), QStringLiteral("dat"));
    // Must come before the typing below, because the path boxes are disabled while the same folder
    // is chosen and a disabled box takes no keys.
    Click(dialog->Control(QStringLiteral("rbSpecifySaveDirectory")));
    Retype(Find<QLineEdit>(dialog, "EditKanjiTextPath"), QStringLiteral("漢字"));
    Click(dialog->Control(
        QStringLiteral("cbNeedEqFile")));  // off: its folder box is disabled, and still written
    Click(dialog->Control(QStringLiteral("ButtonOK")));

    QCOMPARE(dialog->isVisible(), refused);
    if (refused) {
        QCOMPARE(int(window->errors.size()), 1);
        QCOMPARE(window->errors.front().first, error);
        QCOMPARE(window->errors.front().second, QStringLiteral("mirotaba"));
        // A refused OK must write nothing, not even the valid entries made above such as the file
        // extension.
        QVERIFY(!Exists(dir.File("mirotaba.ini")));
        QCOMPARE(Find<QLineEdit>(dialog, "EditDisplayLineNum")->text(), lineCount);
        return;
    }
    QVERIFY(window->errors.empty());
    IniFile ini(dir.File("mirotaba.ini"));
    // The "?" is the fallback for a missing key, so a key that was not written cannot pass for an
    // empty one. The check of CSVWithEqualPath needs this: it wants the key present and its value
    // empty.
    QCOMPARE(ini.ReadString("General", "DisplayLineNum", "?"), std::to_string(written));
    QCOMPARE(ini.ReadString("FileExt", "DataExt", "?"), std::string(".dat"));
    QCOMPARE(ini.ReadString("SavePath", "SameDirectory", "?"), std::string("0"));
    QCOMPARE(ini.ReadString("SavePath", "KanjiTextPath", "?"), Sjis("漢字"));
    QCOMPARE(ini.ReadString("CSV", "NeedEqFile", "?"), std::string("0"));
    QVERIFY(ini.ReadString("SavePath", "CSVWithEqualPath", "?").empty());
    // The main window works with the new settings at once.
    QCOMPARE(window->Form().Config.DisplayLineNum, written);
    QCOMPARE(window->Form().Config.DataExt, std::string(".dat"));
    QCOMPARE(window->Form().Config.KanjiTextPath, Sjis("漢字"));
}

// The encoding group: the drop-down lists show the stored choice (a value that is none of the
// choices as it is) and write the one picked; keys left alone are not written.
void SettingsWindowTest::encodingChoices() {
    TempDir dir;
    WriteFile(dir.File("mirotaba.ini"), "[Encoding]\r\nOutputEncoding=utf-16\r\n");
    auto window = OpenWindow(dir);
    gui::SettingsWindow* dialog = OpenDialog(*window);
    auto* input = Find<QComboBox>(dialog, "ComboInputCodePage");
    auto* output = Find<QComboBox>(dialog, "ComboOutputEncoding");
    QCOMPARE(input->currentText(), QStringLiteral("テキスト転送 (COMP-3は .bin から)"));
    // The count covers the whole list of input choices, so adding or removing a code page means
    // changing this number.
    QCOMPARE(input->count(), 6);
    QCOMPARE(output->currentText(), QStringLiteral("utf-16"));
    // findData searches the value stored with an entry, not the text shown. An unknown value gives
    // -1, which leaves the list without a selection and makes the comparisons below fail.
    input->setCurrentIndex(input->findData(QStringLiteral("ebcdic-939")));
    output->setCurrentIndex(output->findData(QStringLiteral("utf-8")));
    Click(dialog->Control(QStringLiteral("cbVariableRecords")));
    Click(dialog->Control(QStringLiteral("ButtonOK")));
    QVERIFY(!dialog->isVisible());
    const std::string text = ReadFile(dir.File("mirotaba.ini"));
    const std::string encoding =
        "[Encoding]\r\nOutputEncoding=utf-8\r\nInputCodePage=ebcdic-939\r\nVariableRecords=1\r\n";
    // Compares the exact bytes in front of [General]. OutputEncoding keeps its place because it
    // was already in the file, and the two new keys follow it. The box cbUtf8Bom was not touched,
    // so no line for it may appear.
    QCOMPARE(text.substr(0, text.find("[General]")), encoding);
    QCOMPARE(window->Form().Config.InputCodePage, std::string("ebcdic-939"));
    QVERIFY(OutputIsUtf8(window->Form().Config));
}

// ---- Cancel ------------------------------------------------------------------------------

void SettingsWindowTest::cancelWays_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("close button of the window") << "close";
    QTest::newRow("Esc key") << "escape";
}

void SettingsWindowTest::cancelWays() {
    QFETCH(QString, how);
    TempDir dir;
    const std::string stored = "[CSV]\r\nAllQuote=0\r\n";
    WriteFile(dir.File("mirotaba.ini"), stored);
    auto window = OpenWindow(dir);
    gui::SettingsWindow* dialog = OpenDialog(*window);
    Click(dialog->Control(QStringLiteral("cbAllQuote")));
    Retype(Find<QLineEdit>(dialog, "EditDisplayLineNum"), QStringLiteral("7"));
    // Makes sure the edit took effect. Otherwise the checks after cancelling would pass without
    // anything having been discarded.
    QVERIFY(Find<QCheckBox>(dialog, "cbAllQuote")->isChecked());

    if (how == QLatin1String("button")) {
        Click(dialog->Control(QStringLiteral("ButtonCancel")));
    } else if (how == QLatin1String("close")) {
        dialog->close();
    } else {
        QTest::keyClick(dialog, Qt::Key_Escape);
    }
    QVERIFY(!dialog->isVisible());
    // The dialog's model keeps a visible state of its own, which has to follow the widget in all
    // three ways of closing.
    QVERIFY(!dialog->Model().Visible());
    QCOMPARE(ReadFile(dir.File("mirotaba.ini")), stored);
    // The stored file has no DisplayLineNum, so 40 is the value used without one. The 7 typed
    // above must not have reached the main window.
    QCOMPARE(window->Form().Config.DisplayLineNum, 40);

    // Shown again, the dialog reads the file afresh.
    OpenDialog(*window);
    QVERIFY(!Find<QCheckBox>(dialog, "cbAllQuote")->isChecked());
    QCOMPARE(Find<QLineEdit>(dialog, "EditDisplayLineNum")->text(), QStringLiteral("40"));
}

void SettingsWindowTest::menuWhileOpenKeepsEdits() {
    TempDir dir;
    auto window = OpenWindow(dir);
    gui::SettingsWindow* dialog = OpenDialog(*window);
    Click(dialog->Control(QStringLiteral("cbIgnoreIfFfhFound")));
    // Changes the file behind the open dialog. Had the second menu call read it again, the check
    // box would be cleared and the line count would be 9 instead of 40.
    WriteFile(dir.File("mirotaba.ini"), "[General]\r\nIgnoreIfFfhFound=0\r\nDisplayLineNum=9\r\n");
    OpenDialog(*window);  // already open: it only comes to the front
    QVERIFY(dialog->isVisible());
    QVERIFY(Find<QCheckBox>(dialog, "cbIgnoreIfFfhFound")->isChecked());
    QCOMPARE(Find<QLineEdit>(dialog, "EditDisplayLineNum")->text(), QStringLiteral("40"));
    // The main window's commands stay usable meanwhile.
    window->Action(QStringLiteral("V1"))->trigger();
    // RecordingWindow stores the message instead of showing it, so the command returns at once and
    // exactly one entry proves that it ran.
    QCOMPARE(int(window->messages.size()), 1);
}

// The test class is defined in this source file, so the moc output has to be included here as
// well; without it the code behind Q_OBJECT would be missing at link time.
MIROTABA_GUI_TEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
