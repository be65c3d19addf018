/*
 * Computes window rectangles: one fitted into an area, the client part inside a frame, and the one
 * to store after use. The last two functions compare the rectangles noted at placement with the
 * present ones. A move counts only when the outer and the client corner both differ, a resize when
 * the client size does.
 */
#include <algorithm>

#include "app/tform1.h"

namespace mirotaba {

WindowBounds FitBounds(const WindowBounds& bounds, const WindowBounds& area) {
    WindowBounds fitted;
    // The inner max keeps the upper limit from falling below 1, since std::clamp is undefined with
    // crossed limits.
    fitted.Width = std::clamp(bounds.Width, 1, std::max(area.Width, 1));
    fitted.Height = std::clamp(bounds.Height, 1, std::max(area.Height, 1));
    // Computed in 64 bits: stored values may lie anywhere in the 32-bit range.
    auto place = [](int32_t at, int32_t size, int32_t from, int32_t room) {
        // From 0 with room 1920 and size 800, last is 1120, so 1500 becomes 1120.
        const int64_t last = int64_t{from} + room - size;
        return static_cast<int32_t>(std::clamp<int64_t>(at, from, std::max<int64_t>(last, from)));
    };
    fitted.Left = place(bounds.Left, fitted.Width, area.Left, area.Width);
    fitted.Top = place(bounds.Top, fitted.Height, area.Top, area.Height);
    return fitted;
}

WindowBounds ClientBounds(const WindowBounds& outer, const FrameMargins& frame) {
    auto sum = [](int64_t a, int64_t b) {
        return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
    };
    WindowBounds client;
    client.Left = sum(outer.Left, frame.Left);
    client.Top = sum(outer.Top, frame.Top);
    // Negated in 64 bits because -INT32_MIN overflows 32; width 800 with margins of 8 gives 784.
    client.Width = std::max(sum(outer.Width, -int64_t{frame.Left} - frame.Right), 1);
    client.Height = std::max(sum(outer.Height, -int64_t{frame.Top} - frame.Bottom), 1);
    return client;
}

namespace {

bool SameCorner(const WindowBounds& a, const WindowBounds& b) {
    return a.Left == b.Left && a.Top == b.Top;
}

bool SameSize(const WindowBounds& a, const WindowBounds& b) {
    return a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

bool StandsAsPlaced(const WindowBounds& placedOuter, const WindowBounds& placedClient,
                    const WindowBounds& outer, const WindowBounds& client) {
    return SameSize(client, placedClient) &&
           (SameCorner(outer, placedOuter) || SameCorner(client, placedClient));
}

WindowBounds BoundsToStore(const WindowBounds& stored, const WindowBounds& placedOuter,
                           const WindowBounds& placedClient, const WindowBounds& outer,
                           const WindowBounds& client) {
    if (!SameSize(client, placedClient)) return outer;  // resized by the user
    // A stored Left of 3000 shown at 1120 stays 3000 unless the user moves the window.
    WindowBounds bounds = stored;
    if (!SameCorner(outer, placedOuter) && !SameCorner(client, placedClient)) {
        bounds.Left = outer.Left;  // moved by the user
        bounds.Top = outer.Top;
    }
    return bounds;
}

}  // namespace mirotaba
