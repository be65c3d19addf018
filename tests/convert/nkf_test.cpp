#include "convert/nkf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
    std::string byTable = pairs;
    ConvertSpanByTable(byTable.data(), byTable.size());
    EXPECT_EQ(byTable, converted);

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
    for (auto convert : {ConvertSpanInPlace, ConvertSpanByTable}) {
        std::string buffer = data + guard;  // the bytes behind the span stay as they are
        convert(buffer.data(), data.size());
        EXPECT_EQ(ToHex(buffer), ToHex(Hex(GetParam().expected) + guard));
    }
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
        SpanCase{"Empty", "", ""},
        SpanCase{"FourPairsAtOnce", "3021 3022 2121 7424", "889F 88A0 8140 EAA2"},
        SpanCase{"EightPairsAcrossRowE0", "5E21 5E7E 5F21 5F7E 2160 215F 2221 227E",
                 "9F9F 9FFC E040 E09E 8180 817E 819F 81FC"},
        SpanCase{"NinePairsLastOverlaps", "3021 3022 3023 3024 3025 3026 3027 3028 3029 30",
                 "889F 88A0 88A1 88A2 88A3 88A4 88A5 88A6 88A7 30"},
        SpanCase{"UserDefinedAmongEight", "3021 3021 3021 7521 3021 3021 3021 3021",
                 "889F 889F 889F F040 889F 889F 889F 889F"},
        SpanCase{"GetaAndBlanksInLastChunk", "3021 3021 3021 3021 3021 3021 3021 3021 2020 3021 3000",
                 "889F 889F 889F 889F 889F 889F 889F 889F 2020 889F 81AC"}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

// Converts data cut into spans of the given length from start on (the bytes before start and a
// shorter last span included), the way convert does each.
std::string BySpans(std::string data, size_t start, size_t length, void (*convert)(char*, size_t)) {
    convert(data.data(), start);
    for (size_t at = start; at < data.size(); at += length) convert(data.data() + at, std::min(length, data.size() - at));
    return data;
}

// The first place where two conversions differ, as the pair of bytes there ("" when none).
std::string FirstDifference(const std::string& ours, const std::string& expected, const std::string& input) {
    const auto at = static_cast<size_t>(std::mismatch(ours.begin(), ours.end(), expected.begin()).first - ours.begin());
    if (at == ours.size()) return "";
    const size_t from = at & ~size_t{1};
    return "at " + std::to_string(at) + ": input " + ToHex(input.substr(from, 2)) + ", ours " +
           ToHex(ours.substr(from, 2)) + ", table " + ToHex(expected.substr(from, 2));
}

// Both ways of converting a span give the same bytes, wherever a pair falls among the pairs
// taken together and whatever lies beside it: every JIS pair, every pair of bytes at all, and
// JIS pairs mixed with blanks, bytes outside 0x21..0x7E and the rows from 0x75 on, in spans of
// every length up to 40 at every start.
TEST(NkfTest, EveryPairAtEveryPlaceMatchesTheTable) {
    const std::string square = WholeSquare();
    std::string mixed = square;
    const char* const others[] = {"\x20\x20", "\x20\x30", "\x75\x21", "\x79\x21", "\x7F\x21", "\x21\xA1",
                                  "\x00\x00", "\x7E\x7E", "\x21\x20", "\x74\x7E", "\x5E\x5F", "\xB0\xA1"};
    for (size_t k = 0, j = 0; j < mixed.size(); j += 2 * (5 + k % 11), ++k) mixed.replace(j, 2, others[k % 12], 2);
    std::string everyByte;  // all 65,536 byte pairs, in an order that scatters them
    for (uint32_t k = 0; k < 0x10000; ++k) {
        const uint32_t pair = (k * 40503u) & 0xFFFFu;
        everyByte += static_cast<char>(pair >> 8);
        everyByte += static_cast<char>(pair & 0xFF);
    }
    for (const std::string* data : {&square, static_cast<const std::string*>(&mixed)}) {
        for (size_t length = 1; length <= 40; ++length) {
            for (size_t start = 0; start < length; ++start) {
                const std::string expected = BySpans(*data, start, length, ConvertSpanByTable);
                const std::string ours = BySpans(*data, start, length, ConvertSpanInPlace);
                ASSERT_EQ(FirstDifference(ours, expected, *data), "") << "spans of " << length << " from " << start;
            }
        }
    }
    for (size_t length : {2, 7, 8, 12, 15, 16, 17, 20, 31, 33, 48, 1000}) {
        for (size_t start : {0, 1, 6}) {
            const std::string expected = BySpans(everyByte, start, length, ConvertSpanByTable);
            const std::string ours = BySpans(everyByte, start, length, ConvertSpanInPlace);
            ASSERT_EQ(FirstDifference(ours, expected, everyByte), "") << "spans of " << length << " from " << start;
        }
    }
}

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
