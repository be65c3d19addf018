#include "common/textfile.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// The lines of bytes by the rules alone, one byte after the other.
std::vector<std::string> ByTheRules(const std::string& bytes, LineReader::EofMark mark) {
    std::string text = bytes;
    if (mark == LineReader::EofMark::EndsFile) {
        text = text.substr(0, text.find('\x1A'));
    } else if (!text.empty() && text.back() == '\x1A') {
        text.pop_back();
    }
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            line += text[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// count lines of length bytes (a letter each, from A on) with CR LF.
std::string Lines(size_t count, size_t length) {
    std::string bytes;
    for (size_t k = 0; k < count; ++k) bytes += std::string(length, static_cast<char>('A' + k % 26)) + "\r\n";
    return bytes;
}

constexpr size_t kBuffer = size_t{1} << 20;  // the reader's first read

struct RunCase {
    const char* name;
    std::string bytes;
};

class LinesOfOneLength : public ::testing::TestWithParam<RunCase> {};

// Runs of lines of one length, read by both marks, give the lines of the rules, whatever
// breaks the run and wherever the reader's buffer ends.
// Reads bytes by both marks and both ways of looking for line ends and compares the lines with
// those of the rules.
void ExpectLinesByTheRules(const std::string& bytes) {
    for (bool wide : {false, true}) {
        UseWideLineScan(wide);
        for (auto mark : {LineReader::EofMark::EndsFile, LineReader::EofMark::LastByteOnly}) {
            const std::vector<std::string> lines = ReadLines(bytes, mark);
            const std::vector<std::string> expected = ByTheRules(bytes, mark);
            ASSERT_EQ(lines.size(), expected.size()) << "wide " << wide;
            for (size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(lines[k], expected[k]) << "line " << k + 1;
        }
    }
}

TEST_P(LinesOfOneLength, ReadAsTheRulesSay) {
    ExpectLinesByTheRules(GetParam().bytes);
}

// A second reading that does not scan lines as long as the one before (the conversion's main
// pass after its count) gives the lines of the first whenever they all have one length; a line
// of another length still goes by the rules.
TEST_P(LinesOfOneLength, SecondReadingWithoutTheScanGivesTheSameLines) {
    const std::string& bytes = GetParam().bytes;
    const std::vector<std::string> expected = ByTheRules(bytes, LineReader::EofMark::LastByteOnly);
    TempDir dir;
    test::WriteFile(dir.File("f"), bytes);
    io::InputFile file(dir.File("f"));
    LineReader reader(file, LineReader::EofMark::LastByteOnly);
    char* line = nullptr;
    size_t length = 0;
    std::vector<std::string> first;
    while (reader.NextInPlace(line, length)) first.emplace_back(line, length);
    ASSERT_EQ(first, expected);
    const bool oneLength = std::all_of(first.begin(), first.end(),
                                       [&](const std::string& l) { return l.size() == first.front().size(); });
    reader.Rewind();
    reader.SkipScanOfEqualLines();
    std::vector<std::string> second;
    while (reader.NextInPlace(line, length)) second.emplace_back(line, length);
    if (oneLength) {
        EXPECT_EQ(second, expected);
    }
}

// A CR or a 0x1A at each place of a line as long as those before it (a file that 0x1A ends
// at a few of them).
TEST(LineReader, StopByteAtEveryPlaceOfALine) {
    for (size_t length : {15, 31, 100, 200}) {
        for (char stop : {'\r', '\x1A'}) {
            std::string bytes;
            for (size_t at = 0; at < length; ++at) {
                std::string line(length, 'x');
                line[at] = stop;
                bytes += Lines(2, length) + line + "\r\n";
            }
            ExpectLinesByTheRules(bytes);
            if (HasFatalFailure()) FAIL() << "length " << length << ", byte " << int{stop};
        }
        for (size_t at : {0, 14, 15, 16, 31, 32, 63, 64, 127, 128, 199}) {
            if (at >= length) continue;
            std::string line(length, 'x');
            line[at] = '\x1A';
            ExpectLinesByTheRules(Lines(3, length) + line + "\r\n" + Lines(2, length));
            if (HasFatalFailure()) FAIL() << "length " << length << ", 0x1A at " << at;
        }
    }
}

// A line of 255 bytes, then lines of 254: the CR of a line is the last byte of the first read.
const std::string kCrAtBufferEnd = std::string(255, 'p') + "\r\n" + Lines(4200, 254);

INSTANTIATE_TEST_SUITE_P(
    Table, LinesOfOneLength,
    ::testing::Values(
        RunCase{"longer_then_shorter", Lines(20, 8) + Lines(1, 9) + Lines(1, 7) + Lines(5, 8)},
        RunCase{"cr_inside_same_length", Lines(5, 8) + "ABC\rEFGH\r\n" + Lines(2, 8)},
        RunCase{"cr_at_line_start", Lines(5, 8) + "\rBCDEFGH\r\n" + Lines(2, 8)},
        RunCase{"lone_lf_inside", Lines(5, 8) + "ABC\nEFGH\r\n" + Lines(2, 8)},
        RunCase{"cr_without_lf", Lines(5, 8) + "ABCDEFGH\rIJ\r\n" + Lines(2, 8)},
        RunCase{"cr_cr_lf", Lines(5, 8) + "ABCDEFGH\r\r\n" + Lines(2, 8)},
        RunCase{"lf_where_cr_was", Lines(5, 8) + "ABCDEFGH\n\r\n" + Lines(2, 8)},
        RunCase{"empty_lines", Lines(5, 0) + "A\r\n" + Lines(3, 0)},
        RunCase{"long_lines", Lines(5, 200) + std::string(199, 'x') + "\r" + std::string(199, 'y') + "\r\n" +
                                   Lines(3, 200)},
        RunCase{"cr_in_the_last_16", Lines(5, 100) + std::string(98, 'x') + "\ry\r\n" + Lines(2, 100)},
        RunCase{"cr_in_the_first_64", Lines(5, 100) + std::string(40, 'x') + "\r" + std::string(59, 'y') +
                                         "\r\n" + Lines(2, 100)},
        RunCase{"sub_inside", Lines(5, 30) + std::string(20, 'x') + "\x1A" + std::string(9, 'y') + "\r\n" +
                                 Lines(2, 30)},
        RunCase{"sub_first", Lines(5, 30) + "\x1A" + std::string(29, 'y') + "\r\n" + Lines(2, 30)},
        RunCase{"sub_at_the_end", Lines(5, 30) + "\x1A"},
        RunCase{"sub_after_last_line", Lines(5, 30) + std::string(30, 'z') + "\x1A"},
        RunCase{"no_end_after_last_line", Lines(5, 30) + std::string(30, 'z')},
        RunCase{"cr_last_byte", Lines(5, 30) + std::string(30, 'z') + "\r"},
        RunCase{"cr_at_buffer_end", kCrAtBufferEnd},
        RunCase{"line_across_buffer_end", std::string(100, 'p') + "\r\n" + Lines(4200, 254)},
        RunCase{"cr_at_buffer_end_no_lf", kCrAtBufferEnd.substr(0, kBuffer) + "X" + kCrAtBufferEnd.substr(kBuffer + 1)},
        RunCase{"other_length_at_buffer_end",
                kCrAtBufferEnd.substr(0, kBuffer - 3) + "\r\n" + kCrAtBufferEnd.substr(kBuffer - 3)},
        RunCase{"sub_right_behind_buffer", Lines(kBuffer / 256, 254) + "\x1A"},
        RunCase{"sub_ends_buffer", Lines(kBuffer / 256 - 1, 254) + std::string(255, 'z') + "\x1A"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line longer than the reader takes after lines of the most it takes.
TEST(LineReader, LongerLineAfterLinesOfTheLimit) {
    TempDir dir;
    test::WriteFile(dir.File("f"), Lines(40, 8) + std::string(9, 'x') + "\r\n");
    io::InputFile file(dir.File("f"));
    LineReader reader(file, LineReader::EofMark::LastByteOnly, 8);
    std::string line;
    for (int k = 0; k < 40; ++k) ASSERT_TRUE(reader.Next(line));
    try {
        reader.Next(line);
        ADD_FAILURE() << "no error";
    } catch (const LineTooLongError& e) {
        EXPECT_NE(std::string(e.what()).find("41"), std::string::npos) << e.what();
    }
}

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
