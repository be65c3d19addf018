#include "common/text_pane.h"

#include <gtest/gtest.h>

#include "common/cp932.h"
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

// Lines typed around, between and over the pane's lines: each line the user did not touch keeps
// its own bytes wherever it went, though they would not come back from its text (a byte without
// a character, an NEC code whose character the IBM code also has).
TEST(TypedLinesToSjis, UntouchedLinesKeepTheirBytesWhereverTheyMoved) {
    const std::string section = "[General]";
    const std::string nec = "A=\x87\x90";  // NEC row 13, read as U+2252 like 0x81E0
    const std::string ibm = "B=\xED\x40";  // NEC-selected IBM extension, read like 0xFA5C
    const std::string stray = "C=\xFD";    // no character
    const std::vector<std::string> before = {section, nec, ibm, stray};
    auto text = [](const std::string& sjis) { return Cp932ToUtf8(sjis); };
    struct Case {
        const char* name;
        std::vector<std::string> typed;     // UTF-8
        std::vector<std::string> expected;  // Shift_JIS
    };
    for (const Case& c : {
             Case{"unchanged", {text(section), text(nec), text(ibm), text(stray)}, before},
             Case{"line_inserted_on_top",
                  {"; note", text(section), text(nec), text(ibm), text(stray)},
                  {"; note", section, nec, ibm, stray}},
             Case{"first_line_deleted", {text(nec), text(ibm), text(stray)}, {nec, ibm, stray}},
             Case{"lines_swapped",
                  {text(section), text(stray), text(ibm), text(nec)},
                  {section, stray, ibm, nec}},
             Case{"one_line_edited",
                  {text(section), text(nec), "B=x", text(stray)},
                  {section, nec, "B=x", stray}},
             Case{"line_typed_anew_between",
                  {text(section), text(nec), "D=1", text(ibm), text(stray)},
                  {section, nec, "D=1", ibm, stray}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypedLinesToSjis(c.typed, before), c.expected);
    }
    // What the screen could not keep: the same texts typed anew become the preferred codes.
    EXPECT_EQ(Utf8ToCp932(text(nec)), "A=\x81\xE0");
    EXPECT_EQ(Utf8ToCp932(text(ibm)), "B=\xFA\x5C");
}

TEST(WindowModel, CaptionNamesTheFileWithoutItsFolder) {
    test::FakeWindow w;
    w.model.SetCaptionForFile("/data/in/A01.DAT");
    EXPECT_EQ(w.model.Caption(), "Mirotaba  - A01.DAT");
}

}  // namespace
}  // namespace mirotaba
