#pragma once
// The main window's state as the logic sees it: the two panes, the status text and the caption,
// with the screen behind WindowOps.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_pane.h"
#include "common/window_ops.h"

namespace mirotaba {

// Thrown out of a run that the user cancelled, at the report of its count: the run stops there
// (after the record it has finished) and nothing behind it runs.
struct RunCancelled {};

// What a run does while it reports its count.
enum class RunPhase {
    Counting,    // "数えています": the records are counted and checked before the outputs are made
    Merging,     // "結合しています": the text and binary transfers are merged
    Converting,  // "変換しています": the records are converted into the outputs
};

class WindowModel {
public:
    explicit WindowModel(WindowOps& ops) : Memo1(PaneId::Layout, &ops), Memo2(PaneId::Listing, &ops), ops_(ops) {}

    TextPane Memo1;  // layout pane
    TextPane Memo2;  // listing pane

    const std::string& Status() const { return status_; }
    void SetStatus(std::string_view status) {
        status_.assign(status.data(), status.size());
        ops_.StatusChanged(status_);
    }
    // A run's count as the status text, after the name of its phase: "数えています 4096" while the
    // total is not known yet (total 0), else "変換しています 4096/20000". Throws RunCancelled when
    // the screen says the user cancelled the run.
    void SetProgress(RunPhase phase, uint64_t done, uint64_t total);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption) {
        caption_.assign(caption.data(), caption.size());
        ops_.CaptionChanged(caption_);
    }
    // "Mirotaba  - " followed by the name of a file without its folder.
    void SetCaptionForFile(std::string_view path);

    void ShowMessage(std::string_view text) { ops_.ShowMessage(text); }
    void ShowWarning(std::string_view text) { ops_.ShowWarning(text); }
    Answer Ask(std::string_view text) { return ops_.Ask(text); }
    bool Confirm(std::string_view text) { return ops_.Confirm(text); }

private:
    WindowOps& ops_;
    std::string status_;
    std::string caption_;
};

}  // namespace mirotaba
