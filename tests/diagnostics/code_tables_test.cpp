/*
 * Checks the text of two generated character code tables, one in Shift_JIS and one in JIS, each a
 * list of lines built afresh by a function call. One parameterized test takes the outline of a
 * table: how many lines, how long, which ones empty. The other compares a few bytes at chosen
 * places, mostly where a range of lead bytes starts or ends.
 */
#include "diagnostics/code_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::Hex;

// The escape sequences that switch to two-byte JIS kanji and back to ASCII; three bytes each, they
// count in the line length.
const std::string kKanjiIn = "\x1B$B";
const std::string kKanjiOut = "\x1B(B";

// An s-jis.txt line has 2 label digits and 189 pairs for trail bytes 40 to FC, so 2 + 378 = 380
// bytes. A jis.txt line has 2 digits, 94 pairs and two escapes, so 2 + 188 + 6 = 196.
struct TableShape {
    const char* name;
    std::vector<std::string> (*lines)();
    size_t count;
    size_t lineLength;
    std::vector<size_t> emptyLines;  // 1-based
};

class TableShapeTest : public ::testing::TestWithParam<TableShape> {};

TEST_P(TableShapeTest, LinesHaveTheirLengths) {
    const TableShape& shape = GetParam();
    const std::vector<std::string> lines = shape.lines();
    ASSERT_EQ(lines.size(), shape.count);
    std::vector<size_t> empty;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            empty.push_back(i + 1);
        } else {
            EXPECT_EQ(lines[i].size(), shape.lineLength) << "line " << i + 1;
        }
    }
    // Compares positions, not just a count, so a separator line that moves fails too.
    EXPECT_EQ(empty, shape.emptyLines);
}

INSTANTIATE_TEST_SUITE_P(Tables, TableShapeTest,
                         ::testing::Values(TableShape{"Sjis", SjisTableLines, 51, 380, {32, 48}},
                                           TableShape{"Jis", JisTableLines, 101, 196, {95}}),
                         [](const ::testing::TestParamInfo<TableShape>& info) {
                             return std::string(info.param.name);
                         });

struct LinePiece {
    const char* name;
    bool sjis;      // s-jis.txt, else jis.txt
    size_t line;    // 1-based
    size_t offset;  // byte position in the line; npos: the end of the line
    std::string bytes;
};

class LinePieceTest : public ::testing::TestWithParam<LinePiece> {};

TEST_P(LinePieceTest, HoldsTheBytes) {
    const LinePiece& piece = GetParam();
    const std::vector<std::string> lines = piece.sjis ? SjisTableLines() : JisTableLines();
    // Line numbers start at 1; a 0 would pass this check and wrap in the index below.
    ASSERT_LE(piece.line, lines.size());
    const std::string& line = lines[piece.line - 1];
    // Keeps the subtraction for end-of-line pieces from wrapping below zero.
    ASSERT_GE(line.size(), piece.bytes.size());
    const size_t offset = piece.offset == std::string::npos ? line.size() - piece.bytes.size() : piece.offset;
    EXPECT_EQ(line.substr(offset, piece.bytes.size()), piece.bytes);
}

constexpr size_t kEnd = std::string::npos;
// In an s-jis.txt line the pair of trail byte T starts at 2 + 2 * (T - 0x40).
constexpr size_t kTrail7F = 2 + 2 * (0x7F - 0x40);

// Trail byte 7F is no valid second byte, so two blanks hold its place: the piece starts at 126
// with 817E, the blanks stand at 128 and 8180 follows at 130.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, LinePieceTest,
    ::testing::Values(LinePiece{"SjisStart", true, 1, 0, "81" + Hex("8140 8141")},
                      LinePiece{"SjisBlanksAtTrail7F", true, 1, kTrail7F - 2,
                                Hex("817E") + "  " + Hex("8180")},
                      LinePiece{"SjisFirstLineEnd", true, 1, kEnd, Hex("81FB 81FC")},
                      LinePiece{"SjisLastOfFirstRange", true, 31, 0, "9F" + Hex("9F40")},
                      LinePiece{"SjisSecondRange", true, 33, 0, "E0" + Hex("E040")},
                      LinePiece{"SjisSecondRangeEnd", true, 47, 0, "EE" + Hex("EE40")},
                      LinePiece{"SjisThirdRange", true, 49, 0, "FA" + Hex("FA40")},
                      LinePiece{"SjisLastLine", true, 51, 0, "FC" + Hex("FC40")},
                      LinePiece{"SjisLastLineEnd", true, 51, kEnd, Hex("FCFC")},
                      LinePiece{"JisStart", false, 1, 0, "21" + kKanjiIn + Hex("2121 2122")},
                      LinePiece{"JisFirstLineEnd", false, 1, kEnd, Hex("217E") + kKanjiOut},
                      LinePiece{"JisLastRow", false, 94, 0, "7E" + kKanjiIn + Hex("7E21")},
                      LinePiece{"JisAboveTheRange", false, 96, 0, "92" + kKanjiIn + Hex("9221")},
                      LinePiece{"JisLastLine", false, 101, 0, "97" + kKanjiIn + Hex("9721")},
                      LinePiece{"JisLastLineEnd", false, 101, kEnd, Hex("977E") + kKanjiOut}),
    [](const ::testing::TestParamInfo<LinePiece>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirotaba
