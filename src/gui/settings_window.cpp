/*
 * Builds the settings dialog from tables and keeps its widgets and its model in step. Build makes
 * each control from a row of kControls and connects it, with the control's name as the key to its
 * counterpart in the model. Changes flow to the model through the signals as the user works, and
 * back through ShowModel and ShowSavePathStates, which block the signals of the widgets whose
 * value they set. OK, Cancel and certain mouse releases call the model's handlers, and the dialog
 * then follows the model's state. Texts in the model are Shift_JIS, those in the tables UTF-8.
 */
#include "gui/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>
#include <map>

#include "gui/fonts.h"
#include "gui/pane_text.h"

namespace mirotaba::gui {

namespace {

// A button that reports the release of a mouse button after it has handled the click itself,
// so that the report sees the state the click left.
template <class Button>
class MouseUpButton : public Button {
  public:
    MouseUpButton(const QString& text, QWidget* parent) : Button(text, parent) {}
    std::function<void()> onMouseUp;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        Button::mouseReleaseEvent(event);
        // Empty for the check boxes other than cbNeedEqFile. A change by keyboard does not pass
        // through here; the toggled signal reports that one.
        if (onMouseUp) onMouseUp();
    }
};

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Names a control from its table entry and puts its label in front of it, in the first column
// of the row.
void AddLabel(const form2::ControlInfo& info, QWidget* control, QGridLayout* grid, int row) {
    control->setObjectName(Utf8(info.name));
    auto* label = new QLabel(Utf8(info.caption), control->parentWidget());
    label->setObjectName(Utf8(info.label));
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
}

}  // namespace

SettingsWindow::SettingsWindow(std::string iniPath, QWidget* parent)
    : QDialog(parent), iniPath_(std::move(iniPath)) {
    Build();
}

void SettingsWindow::Build() {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(Utf8(form2::kCaption));
    setFont(FormFont());
    setModal(false);

    std::map<std::string_view, QGridLayout*> grids;
    std::map<std::string_view, QGroupBox*> boxes;
    // The group boxes come first because the controls below are created inside them, looked up by
    // group name.
    for (const form2::GroupInfo& group : form2::kGroups) {
        auto* box = new QGroupBox(Utf8(group.caption), this);
        box->setObjectName(Utf8(group.name));
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        grid->setVerticalSpacing(4);
        grids[group.name] = grid;
        boxes[group.name] = box;
    }

    auto* right = new QVBoxLayout;
    // OK goes to 0 and Cancel to 1, so that they stand in this order under the right column
    // whatever their order in the table.
    QWidget* buttons[2] = {nullptr, nullptr};
    for (const form2::ControlInfo& info : form2::kControls) {
        const QString name = Utf8(info.name);
        const std::string key(info.name);
        QGridLayout* grid = info.group.empty() ? nullptr : grids[info.group];
        // A grid counts one row even when empty, so the first control goes to row 1, the next to
        // row 2 and so on.
        const int row = grid ? grid->rowCount() : 0;
        switch (info.kind) {
            case form2::ControlKind::CheckBox: {
                auto* box = new MouseUpButton<QCheckBox>(Utf8(info.caption), boxes[info.group]);
                box->setObjectName(name);
                grid->addWidget(box, row, 0, 1, 2);
                connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
                    if (TCheckBox* control = model_.FindCheckBox(key)) control->Checked = on;
                });
                if (key == "cbNeedEqFile") box->onMouseUp = [this, name] { MouseReleased(name); };
                break;
            }
            case form2::ControlKind::RadioButton: {
                auto* radio = new MouseUpButton<QRadioButton>(Utf8(info.caption), boxes[info.group]);
                radio->setObjectName(name);
                grid->addWidget(radio, row, 0, 1, 2);
                connect(radio, &QRadioButton::toggled, this, [this, key](bool on) {
                    if (TRadioButton* control = model_.FindRadioButton(key)) control->Checked = on;
                });
                radio->onMouseUp = [this, name] { MouseReleased(name); };
                break;
            }
            case form2::ControlKind::Edit: {
                auto* edit = new QLineEdit(boxes[info.group]);
                AddLabel(info, edit, grid, row);
                if (key == "EditDisplayLineNum") {
                    edit->setFixedWidth(form2::kDisplayLineNumWidth);
                    grid->addWidget(edit, row, 1, Qt::AlignLeft);
                } else {
                    grid->addWidget(edit, row, 1);
                }
                // textEdited comes from the user's typing, not from setText, so filling the field
                // does not send the model's bytes on a round trip through QString.
                connect(edit, &QLineEdit::textEdited, this, [this, key](const QString& text) {
                    if (TEdit* control = model_.FindEdit(key)) control->Text = ToSjis(text);
                });
                break;
            }
            case form2::ControlKind::ComboBox: {
                auto* combo = new QComboBox(boxes[info.group]);
                AddLabel(info, combo, grid, row);
                for (const form2::ChoiceInfo& choice : form2::kChoices) {
                    if (choice.control == info.name) combo->addItem(Utf8(choice.caption), Utf8(choice.value));
                }
                grid->addWidget(combo, row, 1);
                // Connected after the items are added: the first addItem makes item 0 current,
                // which would otherwise be written to the model. An index of -1 means that no item
                // is current.
                connect(combo, &QComboBox::currentIndexChanged, this, [this, key, combo](int index) {
                    TComboBox* control = model_.FindComboBox(key);
                    if (control && index >= 0) control->Value = ToSjis(combo->itemData(index).toString());
                });
                break;
            }
            case form2::ControlKind::Button: {
                auto* button = new QPushButton(Utf8(info.caption), this);
                button->setObjectName(name);
                // Keeps Enter in an edit field from pressing a button, which QDialog's
                // auto-default buttons would do.
                button->setAutoDefault(false);
                button->setMinimumWidth(100);
                if (key == "ButtonOK") {
                    connect(button, &QPushButton::clicked, this, &SettingsWindow::OkClicked);
                    buttons[0] = button;
                } else {
                    connect(button, &QPushButton::clicked, this, &SettingsWindow::CancelClicked);
                    buttons[1] = button;
                }
                break;
            }
        }
    }

    auto* left = new QVBoxLayout;
    for (std::string_view name : form2::kLeftColumn) left->addWidget(boxes[name]);
    left->addStretch(1);
    for (std::string_view name : form2::kRightColumn) right->addWidget(boxes[name]);
    right->addStretch(1);
    for (QWidget* button : buttons) {
        if (button) right->addWidget(button, 0, Qt::AlignRight);
    }
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    // A name without a widget is skipped and previous keeps the last one found, so the chain
    // closes over the gap: A, a missing name and C give A, C.
    QWidget* previous = nullptr;
    for (std::string_view name : form2::kTabOrder) {
        QWidget* control = Control(Utf8(name));
        if (previous && control) setTabOrder(previous, control);
        if (control) previous = control;
    }

    resize(form2::kWidth, form2::kHeight);
}

QWidget* SettingsWindow::Control(const QString& name) const {
    // Searches inside the group boxes too and finds labels as well, since Build gives them object
    // names; null when nothing bears the name.
    return findChild<QWidget*>(name);
}

void SettingsWindow::ShowFromMenu() {
    // Show tells whether the widgets need filling; on false they are left alone, with what the
    // user has entered so far.
    if (model_.Show(iniPath_)) ShowModel();
    show();
    raise();
    activateWindow();
}

void SettingsWindow::CloseWithoutSaving() {
    // Either flag is enough, since widget and model each keep their own visibility; with both off,
    // Cancel is not run again.
    if (isVisible() || model_.Visible()) reject();
}

void SettingsWindow::reject() {
    // The model is told before the widget hides. Esc, the window's close button, CancelClicked and
    // CloseWithoutSaving all end here.
    model_.ButtonCancelClick();
    QDialog::reject();
}

void SettingsWindow::OkClicked() {
    try {
        model_.ButtonOKClick(iniPath_);
    } catch (const std::exception& e) {
        if (report_) report_(e.what());
    }
    // The model decides whether the dialog closes: it stays open, with or without an error, as
    // long as the model is still visible.
    if (!model_.Visible()) QDialog::accept();
}

void SettingsWindow::CancelClicked() {
    reject();
}

void SettingsWindow::MouseReleased(const QString& name) {
    if (name == QLatin1String("rbSameDirectory")) {
        model_.rbSameDirectoryMouseUp();
    } else if (name == QLatin1String("rbSpecifySaveDirectory")) {
        model_.rbSpecifySaveDirectoryMouseUp();
    } else {
        // cbNeedEqFile is the remaining button with a mouse-up callback; another one would need
        // its own branch, or it would land here.
        model_.cbNeedEqFileMouseUp();
    }
    ShowSavePathStates();
}

// Writes the edit texts and combo values itself and leaves checks, enabled states and colours to
// ShowSavePathStates, which MouseReleased also calls by itself.
void SettingsWindow::ShowModel() {
    for (const form2::ControlInfo& info : form2::kControls) {
        if (info.kind == form2::ControlKind::Edit) {
            auto* edit = findChild<QLineEdit*>(Utf8(info.name));
            const TEdit* control = model_.FindEdit(info.name);
            if (!edit || !control) continue;
            const QSignalBlocker block(edit);
            edit->setText(FromSjis(control->Text));
            continue;
        }
        if (info.kind != form2::ControlKind::ComboBox) continue;
        auto* combo = findChild<QComboBox*>(Utf8(info.name));
        const TComboBox* control = model_.FindComboBox(info.name);
        if (!combo || !control) continue;
        // Without the block, setCurrentIndex would write the value back into the model through
        // ToSjis.
        const QSignalBlocker block(combo);
        const QString value = FromSjis(control->Value);
        int index = combo->findData(value);
        if (index < 0) {
            // A value the file holds that is none of the choices stays as it is.
            combo->addItem(value, value);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    }
    ShowSavePathStates();
}

void SettingsWindow::ShowSavePathStates() {
    // Taken from the dialog's palette, not the field's, whose Base SetBackground overwrites: a
    // field greyed once would otherwise give grey as its normal colour. The Active group keeps the
    // colours the same while the window is inactive.
    const QColor buttonFace = palette().color(QPalette::Active, QPalette::Button);
    const QColor window = palette().color(QPalette::Active, QPalette::Base);
    for (const form2::ControlInfo& info : form2::kControls) {
        const QString name = Utf8(info.name);
        switch (info.kind) {
            case form2::ControlKind::CheckBox: {
                auto* box = findChild<QCheckBox*>(name);
                const TCheckBox* control = model_.FindCheckBox(info.name);
                if (!box || !control) break;
                const QSignalBlocker block(box);
                box->setChecked(control->Checked);
                box->setEnabled(control->Enabled);
                break;
            }
            case form2::ControlKind::RadioButton: {
                auto* radio = findChild<QRadioButton*>(name);
                const TRadioButton* control = model_.FindRadioButton(info.name);
                if (!radio || !control) break;
                const QSignalBlocker block(radio);
                // The model may hold both buttons off; the group would not allow that on its own.
                radio->setAutoExclusive(false);
                radio->setChecked(control->Checked);
                // While this is off, setting one button leaves its neighbours alone, whose signals
                // are not blocked here. It goes back on for the user's clicks.
                radio->setAutoExclusive(true);
                radio->setEnabled(control->Enabled);
                break;
            }
            case form2::ControlKind::Edit: {
                auto* edit = findChild<QLineEdit*>(name);
                const TEdit* control = model_.FindEdit(info.name);
                if (!edit || !control) break;
                // The text is not rewritten here, so a mouse release leaves the field's contents
                // and cursor alone.
                edit->setEnabled(control->Enabled);
                SetBackground(edit, control->Color == TColor::clBtnFace ? buttonFace : window);
                break;
            }
            case form2::ControlKind::ComboBox:
            case form2::ControlKind::Button:
                break;
        }
    }
}

}  // namespace mirotaba::gui
