/*
 * Puts file captions and run counts into the model and on the screen; reporting a count is also
 * where a cancelled run is stopped.
 */
#include "common/window_model.h"

#include "common/cp932.h"
#include "common/paths.h"
#include "common/strutil.h"

namespace mirotaba {

void WindowModel::SetCaptionForFile(std::string_view path) {
    SetCaption("Mirotaba  - " + PathToSjis(ExtractFileName(path)));
}

namespace {

const std::string& PhaseText(RunPhase phase) {
    // Static, so the conversion to Shift_JIS runs once, not at each count.
    static const std::string counting = Sjis("数えています ");
    static const std::string merging = Sjis("結合しています ");
    static const std::string converting = Sjis("変換しています ");
    switch (phase) {
        case RunPhase::Counting:
            return counting;
        case RunPhase::Merging:
            return merging;
        case RunPhase::Converting:
            break;
    }
    return converting;
}

}  // namespace

void WindowModel::SetProgress(RunPhase phase, uint64_t done, uint64_t total) {
    status_ = PhaseText(phase);
    AppendInt(status_, static_cast<long long>(done));
    if (total > 0) {
        status_ += '/';
        AppendInt(status_, static_cast<long long>(total));
    }
    // Comes before StatusChanged, because it marks the status text that follows as a count.
    ops_.ProgressChanged(done, total);
    ops_.StatusChanged(status_);
    // Asked last, so the model and screen already hold this count when the exception leaves.
    if (ops_.CancelRequested()) throw RunCancelled{};
}

}  // namespace mirotaba
