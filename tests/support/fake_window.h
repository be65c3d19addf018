/*
 * Lets tests drive window logic without a display. Calls that show something leave a record in
 * public members, which the test reads afterwards. Ask and ChooseFile log the request first and
 * then take the front entry of their queue, so a test must fill the queues before it triggers the
 * action, in the order the questions will come.
 */
#pragma once
// A scriptable stand-in for the screen: records everything shown and answers questions and
// file dialogs from queues filled in advance.

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/window_model.h"
#include "common/window_ops.h"

namespace mirotaba::test {

class FakeWindowOps : public WindowOps {
public:
    // What was shown, in order.
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::pair<std::string, std::string>> errors;  // text, title
    std::vector<FileDialogRequest> dialogs;
    std::vector<std::string> openedDocuments;
    std::vector<std::string> openedFolders;
    std::vector<std::string> captions;
    std::string status;
    // Counts calls, so showing the same text twice adds two.
    size_t statusChanges = 0;
    std::string encodingShown;  // what EncodingShown was given last
    // Set this before the action under test; while it is off, only the latest status text and the
    // count are kept.
    bool keepStatusHistory = false;
    std::vector<std::string> statusHistory;
    int closeRequests = 0;
    int settingsDialogShown = 0;
    struct Selection {
        PaneId pane;
        int start;
        int length;
    };
    std::vector<Selection> selections;

    // Answers to give, front first. An empty queue answers Cancel / cancels the dialog.
    std::deque<Answer> answers;
    std::deque<std::optional<FileDialogResult>> fileChoices;

    void QueueFile(const std::string& path, int filterIndex = 1) {
        fileChoices.push_back(FileDialogResult{path, filterIndex});
    }
    // Holds a place in the queue, so that a cancelled dialog can come before one that is answered.
    void QueueCancelledDialog() { fileChoices.push_back(std::nullopt); }

    void StatusChanged(std::string_view text) override {
        status.assign(text);
        ++statusChanges;
        if (keepStatusHistory) statusHistory.emplace_back(text);
    }
    void CaptionChanged(std::string_view caption) override { captions.emplace_back(caption); }
    void EncodingShown(std::string_view summary) override { encodingShown.assign(summary); }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    Answer Ask(std::string_view text) override {
        questions.emplace_back(text);
        // The question is already logged, so a test can still see one it did not expect. With one
        // answer queued and two questions asked, the second gets Cancel.
        if (answers.empty()) return Answer::Cancel;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowError(std::string_view text, std::string_view title) override {
        errors.emplace_back(std::string(text), std::string(title));
    }
    std::optional<FileDialogResult> ChooseFile(const FileDialogRequest& request) override {
        dialogs.push_back(request);
        if (fileChoices.empty()) return std::nullopt;
        auto choice = fileChoices.front();
        fileChoices.pop_front();
        return choice;
    }
    void OpenDocument(const std::string& path) override { openedDocuments.push_back(path); }
    void OpenFolder(const std::string& path) override { openedFolders.push_back(path); }
    void CloseWindow() override { ++closeRequests; }
    void ShowSettingsDialog() override { ++settingsDialogShown; }

    void PaneReset(const TextPane&) override {}
    void PaneLineAdded(const TextPane&, const std::string&) override {}
    void PaneStateChanged(const TextPane&) override {}
    // Stores the pane's id, not a reference, so the record stays valid after the pane is gone.
    void PaneSelected(const TextPane& pane, int start, int length) override {
        selections.push_back({pane.Id(), start, length});
    }
};

// A window model over a fake screen, for tests of the logic.
struct FakeWindow {
    // Must stay declared before model, which is constructed from it and destroyed first.
    FakeWindowOps ops;
    WindowModel model{ops};
};

}  // namespace mirotaba::test
