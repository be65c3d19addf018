// Stored window bounds brought back onto the screen.

#include <gtest/gtest.h>

#include "app/tform1.h"

namespace mirotaba::test {
namespace {

TEST(FitBounds, MovesAndShrinksBoundsIntoTheArea) {
    const WindowBounds area{0, 0, 1280, 1000};  // Left, Top, Width, Height
    const WindowBounds second{1280, 0, 1920, 1080};
    struct Case {
        const char* name;
        WindowBounds stored;
        WindowBounds area;
        WindowBounds fitted;
    } cases[] = {
        {"inside stays", {192, 107, 696, 480}, area, {192, 107, 696, 480}},
        {"off the right edge", {1000, 107, 696, 480}, area, {584, 107, 696, 480}},
        {"above and left", {-500, -40, 696, 480}, area, {0, 0, 696, 480}},
        {"larger than the area", {10, 10, 3000, 2000}, area, {0, 0, 1280, 1000}},
        {"a monitor that is gone", {2500, 300, 800, 600}, area, {480, 300, 800, 600}},
        {"on the second monitor", {2500, 300, 800, 600}, second, {2400, 300, 800, 600}},
        {"extreme values", {INT32_MAX, INT32_MIN, INT32_MAX, 0}, area, {0, 0, 1280, 1}},
    };
    for (const Case& c : cases) {
        const WindowBounds got = FitBounds(c.stored, c.area);
        EXPECT_EQ(got.Left, c.fitted.Left) << c.name;
        EXPECT_EQ(got.Top, c.fitted.Top) << c.name;
        EXPECT_EQ(got.Width, c.fitted.Width) << c.name;
        EXPECT_EQ(got.Height, c.fitted.Height) << c.name;
    }
}

}  // namespace
}  // namespace mirotaba::test
