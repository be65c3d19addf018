#include <algorithm>

#include "app/tform1.h"

namespace mirotaba {

WindowBounds FitBounds(const WindowBounds& bounds, const WindowBounds& area) {
    WindowBounds fitted;
    fitted.Width = std::clamp(bounds.Width, 1, std::max(area.Width, 1));
    fitted.Height = std::clamp(bounds.Height, 1, std::max(area.Height, 1));
    // Computed in 64 bits: stored values may lie anywhere in the 32-bit range.
    auto place = [](int32_t at, int32_t size, int32_t from, int32_t room) {
        const int64_t last = int64_t{from} + room - size;
        return static_cast<int32_t>(std::clamp<int64_t>(at, from, std::max<int64_t>(last, from)));
    };
    fitted.Left = place(bounds.Left, fitted.Width, area.Left, area.Width);
    fitted.Top = place(bounds.Top, fitted.Height, area.Top, area.Height);
    return fitted;
}

}  // namespace mirotaba
