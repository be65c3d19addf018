/*
 * Checks how text bytes are cut into lines, with and without 0x1A ending the file early. The table
 * cases go through a real file and LineReader once for each mark, then through SplitTextLines in
 * memory, which has to agree with the ends-file reading. A separate test covers a very long line
 * and reading again after Rewind.
 */
#include "common/textfile.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::TempDir;

std::vector<std::string> ReadLines(const std::string& bytes, LineReader::EofMark mark) {
    // Declared first so that it is destroyed last, after the reader and the file that use the
    // folder.
    TempDir dir;
    test::WriteFile(dir.File("f"), bytes);
    io::InputFile file(dir.File("f"));
    LineReader reader(file, mark);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line)) lines.push_back(line);
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> endsFile;      // lines with 0x1A ending the file
    std::vector<std::string> lastByteOnly;  // lines of a data file
};

class LineReading : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineReading, SplitsLikeTheTextFileRules) {
    const LineCase& c = GetParam();
    EXPECT_EQ(ReadLines(c.bytes, LineReader::EofMark::EndsFile), c.endsFile);
    EXPECT_EQ(ReadLines(c.bytes, LineReader::EofMark::LastByteOnly), c.lastByteOnly);
    EXPECT_EQ(SplitTextLines(c.bytes), c.endsFile);
}

// In "sub_before_crlf" the 0x1A is followed by a line break, so it is not the last byte: a data
// file keeps it in the line, while the other mark stops at "A". The literal "AB\x1A" "CD" is split
// because the hex escape would otherwise take in C and D as digits.
INSTANTIATE_TEST_SUITE_P(
    Table, LineReading,
    ::testing::Values(LineCase{"empty", "", {}, {}}, LineCase{"crlf", "A\r\nB\r\n", {"A", "B"}, {"A", "B"}},
                      LineCase{"last_without_break", "A\r\nB", {"A", "B"}, {"A", "B"}},
                      LineCase{"lone_cr", "A\rB", {"A", "B"}, {"A", "B"}},
                      LineCase{"lone_lf_stays", "A\nB\r\n", {"A\nB"}, {"A\nB"}},
                      LineCase{"empty_line", "\r\n\r\n", {"", ""}, {"", ""}},
                      LineCase{"sub_in_middle", "AB\x1A" "CD\r\nEF\r\n", {"AB"}, {"AB\x1A" "CD", "EF"}},
                      LineCase{"sub_last_byte", "AB\r\n\x1A", {"AB"}, {"AB"}},
                      LineCase{"sub_ends_last_line", "AB\r\nC\x1A", {"AB", "C"}, {"AB", "C"}},
                      LineCase{"sub_before_crlf", "A\x1A\r\n", {"A"}, {"A\x1A"}},
                      LineCase{"sub_only", "\x1A", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, RewindStartsAgainAndLongLinesSurviveBufferEdges) {
    std::string big(3 * 1024 * 1024 + 17, 'x');
    TempDir dir;
    test::WriteFile(dir.File("f"), big + "\r\nshort");
    io::InputFile file(dir.File("f"));
    LineReader reader(file, LineReader::EofMark::LastByteOnly);
    std::string line;
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(reader.Next(line));
        // Comparing sizes keeps a failure from printing megabytes of text.
        EXPECT_EQ(line.size(), big.size());
        ASSERT_TRUE(reader.Next(line));
        EXPECT_EQ(line, "short");
        EXPECT_FALSE(reader.Next(line));
        EXPECT_TRUE(reader.AtEnd());
        // Called with the reader at its end, so the second pass shows that the end state is
        // cleared too.
        reader.Rewind();
    }
}

}  // namespace
}  // namespace mirotaba
