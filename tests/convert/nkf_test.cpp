#include "convert/nkf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace mirotaba::nkf {
namespace {

using test::Hex;
using test::ToHex;

const std::string kKanjiIn = "\x1B$B";
const std::string kKanjiOut = "\x1B(B";

// Every pair of the 94 x 94 square, row by row.
std::string WholeSquare() {
    std::string pairs;
    for (int row = 0x21; row <= 0x7E; ++row) {
        for (int column = 0x21; column <= 0x7E; ++column) {
            pairs += static_cast<char>(row);
            pairs += static_cast<char>(column);
        }
    }
    return pairs;
}

// Whether the nkf command can be run here.
bool HaveNkf() {
#ifdef _WIN32
    return false;  // the comparison runs in the Linux build, where the build scripts install nkf
#else
    return std::system("command -v nkf >/dev/null 2>&1") == 0;
#endif
}

// Runs the nkf command with the options on input; fails the test when it cannot be run.
std::string RunNkf(const std::string& options, const std::string& input) {
    test::TempDir dir;
    const std::string in = dir.File("in.jis");
    const std::string out = dir.File("out.sjis");
    test::WriteFile(in, input);
    const std::string command = "nkf " + options + " '" + in + "' > '" + out + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "nkf failed: " << command;
        return {};
    }
    return test::ReadFile(out);
}

// Whether a JIS pair lies in the user-defined rows (85 to 88, 93 and 94), which the converter
// writes as code page 932's user-defined codes, where nkf writes them by the arithmetic.
bool InUserDefinedRows(const std::string& pair) {
    const auto row = static_cast<unsigned char>(pair[0]);
    return (row >= 0x75 && row <= 0x78) || row >= 0x7D;
}

// The converter and the nkf command agree on every JIS pair, the IBM extension rows and the
// unassigned codes included (the user-defined rows apart: see UserDefinedRowsAsEucJpMs).
TEST(NkfTest, WholeSquareEqualsNkfCommand) {
    if (!HaveNkf())
        GTEST_SKIP() << "The nkf command is missing: install the Debian package nkf (the build scripts do).";
    const std::string pairs = WholeSquare();
    const std::string input = kKanjiIn + pairs + kKanjiOut;
    const std::string expected = RunNkf("-s", input);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(expected.size(), pairs.size()) << "nkf -s did not keep two bytes per pair";

    const std::string converted = ConvertKanji(input, "-s");
    ASSERT_EQ(converted.size(), pairs.size());
    std::string inPlace = pairs;
    ConvertSpanInPlace(inPlace.data(), inPlace.size());
    EXPECT_EQ(inPlace, converted);

    int mismatches = 0;
    for (size_t i = 0; i < pairs.size(); i += 2) {
        if (InUserDefinedRows(pairs.substr(i, 2))) continue;
        if (converted.compare(i, 2, expected, i, 2) != 0 && ++mismatches <= 10) {
            ADD_FAILURE() << "JIS " << ToHex(pairs.substr(i, 2)) << ": ours " << ToHex(converted.substr(i, 2))
                          << ", nkf " << ToHex(expected.substr(i, 2));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The user-defined rows are code page 932's user-defined codes in order, as iconv's EUC-JP-MS
// (whose rows 85 to 94 are the same rows with the high bit set) writes them in CP932.
TEST(NkfTest, UserDefinedRowsAsEucJpMs) {
    if (std::system("command -v iconv >/dev/null 2>&1") != 0) GTEST_SKIP() << "the iconv command is missing";
    std::string pairs;
    std::string euc;
    const std::string square = WholeSquare();
    for (size_t i = 0; i < square.size(); i += 2) {
        if (!InUserDefinedRows(square.substr(i, 2))) continue;
        pairs += square.substr(i, 2);
        euc += static_cast<char>(square[i] | 0x80);
        euc += static_cast<char>(square[i + 1] | 0x80);
    }
    test::TempDir dir;
    test::WriteFile(dir.File("euc"), euc);
    const std::string command =
        "iconv -f EUC-JP-MS -t CP932 <'" + dir.File("euc") + "' >'" + dir.File("sjis") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string expected = test::ReadFile(dir.File("sjis"));
    ASSERT_EQ(expected.size(), pairs.size());
    std::string converted = pairs;
    ConvertSpanInPlace(converted.data(), converted.size());
    EXPECT_EQ(ToHex(converted.substr(0, 4)), "F040F041");
    EXPECT_EQ(converted, expected);
    uint32_t index = 0;
    EXPECT_FALSE(UserDefinedIndex(0x79, 0x21, index));  // an IBM extension row
    ASSERT_TRUE(UserDefinedIndex(0x7E, 0x7E, index));
    EXPECT_EQ(index, 939u);
    EXPECT_EQ(ToHex(std::string(UserDefinedSjis(1879).data(), 2)), "F9FC");
}

struct SpanCase {
    const char* name;
    const char* input;     // hex
    const char* expected;  // hex
};

class SpanTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanTest, ConvertsInPlace) {
    std::string data = Hex(GetParam().input);
    const std::string guard = "\x21\x21";
    std::string buffer = data + guard;  // the bytes behind the span stay as they are
    ConvertSpanInPlace(buffer.data(), data.size());
    EXPECT_EQ(ToHex(buffer), ToHex(Hex(GetParam().expected) + guard));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SpanTest,
    ::testing::Values(
        SpanCase{"FirstCode", "2121", "8140"}, SpanCase{"Kanji", "3021 3022", "889F 88A0"},
        SpanCase{"OddRowLowColumns", "215F", "817E"}, SpanCase{"OddRowSkipsTrail7F", "2160", "8180"},
        SpanCase{"EvenRow", "227E", "81FC"}, SpanCase{"RowThirteen", "2D21", "8740"},
        SpanCase{"LastRowBelowE0", "5E7E", "9FFC"}, SpanCase{"FirstRowFromE0", "5F21", "E040"},
        SpanCase{"UnassignedRow", "7424", "EAA2"}, SpanCase{"FirstUserDefinedCode", "7521", "F040"},
        SpanCase{"LastUserDefinedCode", "7E7E", "F4FC"}, SpanCase{"IbmExtensionFirst", "7921", "FA5C"},
        SpanCase{"IbmExtensionLast", "7C6E", "FC4B"}, SpanCase{"SmallRomanNumeral", "7C71", "FA40"},
        SpanCase{"NotSign", "7C7B", "81CA"}, SpanCase{"UnassignedInIbmRows", "7C6F 7C70", "EEED EEEE"},
        SpanCase{"IbmExtensionRowEnd", "7C7E", "FA57"},
        SpanCase{"TwoBlanksStay", "2020 3021 2020", "2020 889F 2020"},
        SpanCase{"BlankBeforeCode", "2030", "81AC"}, SpanCase{"BlankAfterCode", "3020", "81AC"},
        SpanCase{"ControlBytes", "0000 1B24", "81AC 81AC"}, SpanCase{"ByteAbove7E", "307F A1A1", "81AC 81AC"},
        SpanCase{"LoneLastByte", "3021 30", "889F 30"}, SpanCase{"LoneBlank", "20", "20"},
        SpanCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

struct KanjiCase {
    const char* name;
    std::string input;
    std::string expected;
};

class ConvertKanjiTest : public ::testing::TestWithParam<KanjiCase> {};

TEST_P(ConvertKanjiTest, ConvertsTheKanjiModeOnly) {
    EXPECT_EQ(ToHex(ConvertKanji(GetParam().input, "-s")), ToHex(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, ConvertKanjiTest,
    ::testing::Values(
        KanjiCase{"Empty", "", ""}, KanjiCase{"PlainText", "AB 1\r\n", "AB 1\r\n"},
        KanjiCase{"Span", kKanjiIn + Hex("3021 3022") + kKanjiOut, Hex("889F 88A0")},
        KanjiCase{"OldKanjiInAndRomanOut", "\x1B$@" + Hex("3021") + "\x1B(J", Hex("889F")},
        KanjiCase{"TextAroundSpans",
                  "A" + kKanjiIn + Hex("3021") + kKanjiOut + "B" + kKanjiIn + Hex("2121") + kKanjiOut + "C",
                  "A" + Hex("889F") + "B" + Hex("8140") + "C"},
        KanjiCase{"SpanUnclosed", kKanjiIn + Hex("3021"), Hex("889F")},
        KanjiCase{"EmptySpan", "A" + kKanjiIn + kKanjiOut + "B", "AB"},
        KanjiCase{"LoneByteBeforeKanjiOut", kKanjiIn + Hex("3021 30") + kKanjiOut + "A",
                  Hex("889F 30") + "A"},
        KanjiCase{"BlanksAndGetaInSpan", kKanjiIn + Hex("2020 3000 7C7B") + kKanjiOut, Hex("2020 81AC 81CA")},
        KanjiCase{"KanjiOutWithoutSpan", "A" + kKanjiOut + "B", "AB"},
        KanjiCase{"OtherEscapeOutsideSpan", "\x1B(IA\x1B", "\x1B(IA\x1B"},
        KanjiCase{"NulBytesAreData", std::string("A\0B", 3) + kKanjiIn + Hex("0021") + kKanjiOut,
                  std::string("A\0B", 3) + Hex("81AC")}),
    [](const ::testing::TestParamInfo<KanjiCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirotaba::nkf
