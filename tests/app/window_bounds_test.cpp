// Stored window bounds brought back onto the screen, and given back unchanged by a window that
// the user has left where it was placed.

#include <gtest/gtest.h>

#include "app/tform1.h"
#include "settings/ini_file.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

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

void ExpectBounds(const WindowBounds& got, const WindowBounds& want, const char* name) {
    EXPECT_EQ(got.Left, want.Left) << name;
    EXPECT_EQ(got.Top, want.Top) << name;
    EXPECT_EQ(got.Width, want.Width) << name;
    EXPECT_EQ(got.Height, want.Height) << name;
}

TEST(ClientBounds, TakesTheFrameOffTheOuterBounds) {
    ExpectBounds(ClientBounds({30, 40, 800, 925}, {4, 25, 4, 4}), {34, 65, 792, 896}, "framed");
    ExpectBounds(ClientBounds({30, 40, 800, 925}, {}), {30, 40, 800, 925}, "no frame");
    ExpectBounds(ClientBounds({0, 0, 5, 20}, {4, 25, 4, 4}), {4, 25, 1, 1}, "smaller than its frame");
}

// Stored {30, 40, 800, 925} placed before the frame was known (client area = outer bounds), then
// framed by {4, 25, 4, 4}, the frame kept at the corner it was placed at (X11's north-west
// gravity) or the client area kept in place (static gravity).
TEST(BoundsToStore, GivesBackTheStoredBoundsWhileTheWindowStandsAsPlaced) {
    const WindowBounds stored{30, 40, 800, 925};
    const WindowBounds fitted{30, 40, 800, 925};
    const WindowBounds unframed = ClientBounds(fitted, {});
    struct Case {
        const char* name;
        WindowBounds placedClient;
        WindowBounds outer;
        WindowBounds client;
        WindowBounds toStore;
    } cases[] = {
        {"framed late, frame at the placed corner", unframed, {30, 40, 808, 954}, {34, 65, 800, 925}, stored},
        {"framed late, client area in place", unframed, {26, 15, 808, 954}, {30, 40, 800, 925}, stored},
        {"placed with its frame, unchanged",
         {34, 65, 792, 896},
         {30, 40, 800, 925},
         {34, 65, 792, 896},
         stored},
        {"resized by the user", unframed, {30, 40, 808, 700}, {34, 65, 800, 671}, {30, 40, 808, 700}},
        {"moved by the user", unframed, {300, 40, 808, 954}, {304, 65, 800, 925}, {300, 40, 800, 925}},
        {"moved and resized", unframed, {300, 40, 708, 954}, {304, 65, 700, 925}, {300, 40, 708, 954}},
    };
    for (const Case& c : cases) {
        ExpectBounds(BoundsToStore(stored, fitted, c.placedClient, c.outer, c.client), c.toStore, c.name);
    }
}

// Restarts through the settings file under a window manager that frames the window only once it
// is shown: the window does not grow by its frame at each start.
TEST(BoundsToStore, RestartsGiveBackTheSameWindow) {
    TempDir dir;
    WriteFile(dir.File("mirotaba.ini"), "[Window]\r\nTop=40\r\nLeft=30\r\nHeight=925\r\nWidth=800\r\n");
    const FrameMargins frame{4, 25, 4, 4};
    for (int start = 1; start <= 3; ++start) {
        FakeWindowOps ops;
        TForm1 form(ops, dir.File("mirotaba"));
        form.Run(&TForm1::FormCreate);
        const WindowBounds stored = form.Bounds;
        const WindowBounds placed = ClientBounds(stored, {});  // no frame yet
        WindowBounds client = placed;
        client.Left += frame.Left;
        client.Top += frame.Top;
        const WindowBounds outer{stored.Left, stored.Top, client.Width + frame.Left + frame.Right,
                                 client.Height + frame.Top + frame.Bottom};
        form.Bounds = BoundsToStore(stored, stored, placed, outer, client);
        form.FormClose();
        EXPECT_TRUE(ops.errors.empty());
    }
    const IniFile ini(dir.File("mirotaba.ini"));
    EXPECT_EQ(ini.ReadInteger("Window", "Height", 0), 925);
    EXPECT_EQ(ini.ReadInteger("Window", "Width", 0), 800);
    EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 40);
    EXPECT_EQ(ini.ReadInteger("Window", "Left", 0), 30);
}

}  // namespace
}  // namespace mirotaba::test
