#include "common/text_pane.h"

#include <gtest/gtest.h>

#include "support/fake_window.h"

namespace mirotaba {
namespace {

TEST(TextPane, TextKeepsWhetherItEndsWithALineBreak) {
    TextPane pane(PaneId::Layout, nullptr);
    pane.SetText("X10\r\nN5");
    EXPECT_EQ(pane.Count(), 2);
    EXPECT_EQ(pane.Text(), "X10\r\nN5");
    pane.SetText("X10\r\nN5\r\n");
    EXPECT_EQ(pane.Count(), 2);
    EXPECT_EQ(pane.Text(), "X10\r\nN5\r\n");
    pane.SetText("X10\r\n\r\n");
    ASSERT_EQ(pane.Count(), 2);
    EXPECT_EQ(pane.Line(1), "");
}

TEST(TextPane, LoadingTurnsEveryBreakIntoCrLfAndStopsAtEndMark) {
    TextPane pane(PaneId::Listing, nullptr);
    pane.SetText("a\nb\rc\r\nd\x1A" "e");
    EXPECT_EQ(pane.Lines(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(pane.Text(), "a\r\nb\r\nc\r\nd");
}

TEST(TextPane, ModifiedFlagFollowsAddsAndReplacements) {
    test::FakeWindow w;
    TextPane& pane = w.model.Memo1;
    EXPECT_FALSE(pane.Modified());
    pane.Add("X3");
    EXPECT_TRUE(pane.Modified());
    EXPECT_EQ(pane.Text(), "X3\r\n");
    pane.Clear();
    EXPECT_FALSE(pane.Modified());
    pane.SetTextFromUser("X4");
    EXPECT_TRUE(pane.Modified());
    pane.SetText("X5");
    EXPECT_FALSE(pane.Modified());
    pane.Select(3, 4);
    ASSERT_EQ(w.ops.selections.size(), 1u);
    EXPECT_EQ(w.ops.selections[0].start, 3);
}

TEST(WindowModel, CaptionNamesTheFileWithoutItsFolder) {
    test::FakeWindow w;
    w.model.SetCaptionForFile("/data/in/A01.DAT");
    EXPECT_EQ(w.model.Caption(), "Mirotaba  - A01.DAT");
}

}  // namespace
}  // namespace mirotaba
