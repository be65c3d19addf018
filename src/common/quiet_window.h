#pragma once
// A screen that shows nothing: for work that runs the logic's own routines (the layout parse,
// the merge of a record) only for their results, without a message box or a status text.
// The messages they would have shown are kept, so that the caller can tell what went wrong.

#include <string>
#include <vector>

#include "common/window_model.h"
#include "common/window_ops.h"

namespace mirotaba {

class QuietWindowOps : public WindowOps {
  public:
    std::vector<std::string> messages;  // what ShowMessage was given, in order

    void StatusChanged(std::string_view) override {}
    void CaptionChanged(std::string_view) override {}
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    Answer Ask(std::string_view) override { return Answer::Cancel; }
    void ShowError(std::string_view text, std::string_view) override { messages.emplace_back(text); }
    std::optional<FileDialogResult> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
    void OpenDocument(const std::string&) override {}
    void CloseWindow() override {}
    void ShowSettingsDialog() override {}
    void PaneReset(const TextPane&) override {}
    void PaneLineAdded(const TextPane&, const std::string&) override {}
    void PaneStateChanged(const TextPane&) override {}
    void PaneSelected(const TextPane&, int, int) override {}
};

// A window model over a screen that shows nothing.
struct QuietWindow {
    QuietWindowOps ops;
    WindowModel model{ops};
};

}  // namespace mirotaba
