#pragma once
// The settings dialog on the screen ("Mirotaba 設定"): the six group boxes with their controls,
// modeless, over the dialog's model (TForm2). The widgets show the model; what the user changes
// goes straight back into it; the buttons and the mouse releases call the model's handlers.

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "settings/settings_dialog.h"

class QAbstractButton;
class QLineEdit;

namespace mirotaba::gui {

class SettingsWindow : public QDialog {
    Q_OBJECT

  public:
    SettingsWindow(std::string iniPath, QWidget* parent);

    TForm2& Model() { return model_; }
    // Shows the common error box for an error that escapes OK.
    void SetErrorReporter(std::function<void(std::string_view message)> report) {
        report_ = std::move(report);
    }

    // The menu command: a hidden dialog is filled from the settings file and shown; an open one
    // only comes to the front.
    void ShowFromMenu();
    // Hides the dialog as its Cancel does (the main window is closing).
    void CloseWithoutSaving();

    // A control by its name (cbShowKanjiStr, EditDisplayLineNum, Label1, ButtonOK, GroupBox1 ...).
    QWidget* Control(const QString& name) const;

  protected:
    void reject() override;  // the window's close button and Esc: as Cancel

  private:
    void Build();
    void ShowModel();           // every control from the model
    void ShowSavePathStates();  // the controls UpdateSavePathControls changes
    void OkClicked();
    void CancelClicked();
    void MouseReleased(const QString& name);

    TForm2 model_;
    std::string iniPath_;
    std::function<void(std::string_view)> report_;
    int showingModel_ = 0;  // > 0 while the widgets are filled from the model
};

}  // namespace mirotaba::gui
