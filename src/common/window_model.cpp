#include "common/window_model.h"

#include "common/paths.h"

namespace mirotaba {

void WindowModel::SetCaptionForFile(std::string_view path) {
    SetCaption("Mirotaba  - " + PathToSjis(ExtractFileName(path)));
}

}  // namespace mirotaba
