#pragma once
// The real main window with its modal parts answered from queues: messages, questions, error
// boxes, file dialogs and the help viewer are recorded instead of shown, so that no test waits
// on a dialog. Everything else (menu, panes, status bar, settings dialog) is the real thing.

#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/main_window.h"
#include "gui/pane_text.h"

namespace mirotaba::test {

class RecordingWindow : public gui::MainWindow {
  public:
    using gui::MainWindow::MainWindow;

    // What was shown (UTF-8 texts for easy comparison).
    std::vector<QString> messages;
    std::vector<QString> questions;
    std::vector<std::pair<QString, QString>> errors;  // text, title
    std::vector<FileDialogRequest> dialogs;
    std::vector<std::string> documents;
    std::vector<std::string> folders;  // folders the system was asked to show
    // Where the progress bar and the cancel button stood at each repaint while the bar was shown.
    std::vector<std::pair<QRect, QRect>> barPlaces;
    std::vector<QString> paintedStatus;  // the status bar's text at each repaint
    // The same with the progress bar beside it: "3/5 [600/1000]", "2 [counting]", or the text alone.
    QStringList paintedWithProgress;

    // Answers, front first; an empty queue answers Cancel and cancels a file dialog.
    std::deque<Answer> answers;
    std::deque<std::string> files;
    // Runs while a message is shown, as if the user did something meanwhile.
    std::function<void()> whileMessageShown;

    void ShowMessage(std::string_view text) override {
        messages.push_back(gui::FromSjis(text));
        if (whileMessageShown) whileMessageShown();
    }
    Answer Ask(std::string_view text) override {
        questions.push_back(gui::FromSjis(text));
        if (answers.empty()) return Answer::Cancel;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // The Yes/No question from the same queue (Cancel there answers No).
    bool Confirm(std::string_view text) override { return Ask(text) == Answer::Yes; }
    void ShowError(std::string_view text, std::string_view title) override {
        errors.emplace_back(gui::FromSjis(text), gui::FromSjis(title));
    }
    std::optional<FileDialogResult> ChooseFile(const FileDialogRequest& request) override {
        dialogs.push_back(request);
        if (files.empty()) return std::nullopt;
        FileDialogResult result{files.front(), request.filterIndex};
        files.pop_front();
        return result;
    }
    void OpenDocument(const std::string& path) override { documents.push_back(path); }
    void OpenFolder(const std::string& path) override { folders.push_back(path); }

  protected:
    void StatusPainted(const QString& text) override {
        paintedStatus.push_back(text);
        const QProgressBar* bar = ProgressBar();
        if (!bar->isHidden()) barPlaces.emplace_back(bar->geometry(), CancelButton()->geometry());
        if (bar->isHidden()) {
            paintedWithProgress << text;
        } else if (bar->maximum() == 0) {
            paintedWithProgress << text + QStringLiteral(" [counting]");
        } else {
            paintedWithProgress << text + QStringLiteral(" [%1/%2]").arg(bar->value()).arg(bar->maximum());
        }
    }
};

}  // namespace mirotaba::test
