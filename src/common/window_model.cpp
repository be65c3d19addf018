#include "common/window_model.h"

#include "common/paths.h"
#include "common/strutil.h"

namespace mirotaba {

void WindowModel::SetCaptionForFile(std::string_view path) {
    SetCaption("Mirotaba  - " + PathToSjis(ExtractFileName(path)));
}

void WindowModel::SetProgress(uint64_t done, uint64_t total) {
    status_.clear();
    AppendInt(status_, static_cast<long long>(done));
    if (total > 0) {
        status_ += '/';
        AppendInt(status_, static_cast<long long>(total));
    }
    ops_.ProgressChanged(done, total);
    ops_.StatusChanged(status_);
    if (ops_.CancelRequested()) throw RunCancelled{};
}

}  // namespace mirotaba
