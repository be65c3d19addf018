#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/quiet_window.h"
#include "convert/conversion.h"
#include "convert/merge.h"
#include "support/fault_hook.h"
#include "support/run_scene.h"

namespace mirotaba {
namespace {

using test::Hex;
using test::ReadFile;
using test::TempDir;

// The text transfer A01.DAT and its binary transfer A01.bin.
struct MergeScene : test::RunScene {
    // Writes both files; returns the data file's path.
    std::string Files(const std::string& text, const std::string& binary) {
        // Only the text file's path is handed to the merge, so the binary transfer has to lie
        // beside it under the same base name.
        Data("A01.bin", binary);
        return Data("A01.DAT", text);
    }
};

// A packed byte holds two halves. The high one can only be a digit, so A to F give '?'; the low
// one may also be a sign, where B and D are minus and A, C, E and F are plus.
TEST(PackedDigits, EveryHalfGivesOneCharacter) {
    const std::string high = "0123456789??????";
    const std::string low = "0123456789+-+-++";
    for (int half = 0; half < 16; ++half) {
        SCOPED_TRACE(half);
        // The half under test is shifted into place beside a fixed other half, which must not
        // affect the result: for half 11 the bytes are 0xBC, giving '?', and 0x7B, giving '-'.
        EXPECT_EQ(PackedHighDigit(static_cast<unsigned char>(half << 4 | 0x0C)), high[half]);
        EXPECT_EQ(PackedLowDigit(static_cast<unsigned char>(0x70 | half)), low[half]);
    }
}

// ---- The merged file made of a text transfer and a binary transfer

const char* const kMismatch = "データファイルとバイナリファイルの長さが一致しません";
// Reported when the line end bytes after a record are not CR LF. The merge still goes on, as the
// misaligned case in the table shows.
const char* const kRecordLength = "テキストファイルのレコードの長さが不正です";

// One row of the table. A binary record has no line end, while a text record is followed by CR LF,
// so the two files differ in size even when they match record for record.
struct MergeCase {
    const char* name;
    // In these rows a field such as 4C3 takes its digits plus one sign half, rounded up to whole
    // bytes: 4 digits make 5 halves, so 3 bytes, and 01234D becomes -1234 without the padding
    // zero.
    std::vector<std::string> layout;
    // The asterisks stand where the packed bytes were. Their values do not reach the merged file,
    // but their number has to fit the layout.
    std::string text;
    // The letters in the character fields differ from those in the text on purpose: if one showed
    // up in the merged file, the wrong source was copied.
    std::string binary;
    // Whole records only, each ended by CR LF even where the last text record had none. Empty
    // means that no record could be merged.
    std::string merged;
    std::vector<std::string> messages;  // UTF-8, those of the merge and of the conversion after it
};

// The instantiated suite is called Table/Merge, so googletest keeps it apart from the plain
// TEST(Merge, ...) tests below, which use another fixture class.
class Merge : public ::testing::TestWithParam<MergeCase> {};

// The scene's Merge call also runs the conversion, so one call yields both files and one joint
// list of messages.
TEST_P(Merge, WritesTheMergedFileAndConvertsIt) {
    const MergeCase& c = GetParam();
    MergeScene scene;
    scene.Layout(c.layout);
    scene.Merge(scene.Files(c.text, c.binary));
    EXPECT_EQ(ReadFile(scene.dir.File("A01.tmp")), c.merged);
    EXPECT_EQ(scene.RunMessages(), c.messages);
    // With no merged record there is nothing to convert, and the SJIS text file must not be
    // created, not even empty.
    if (c.merged.empty()) {
        EXPECT_FALSE(test::Exists(scene.dir.File("SJIS-A01.txt")));
    } else {
        // No kanji field: the SJIS text file holds the merged records.
        EXPECT_EQ(ReadFile(scene.dir.File("SJIS-A01.txt")), c.merged);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Merge,
    ::testing::Values(
        MergeCase{"five_and_four_digits",
                  {"X2", "5C3", "4C3"},
                  "AB******\r\n",
                  "zz" + Hex("12345C 01234D"),
                  "AB+12345-1234\r\n",
                  {}},
        MergeCase{"one_and_two_digits", {"1C3", "2C3"}, "***\r\n", Hex("7C 012C"), "+7+12\r\n", {}},
        MergeCase{"sign_and_digit_halves",
                  {"1C3", "1C3", "1C3", "1C3", "1C3", "1C3"},
                  "******\r\n",
                  Hex("1F 2A 3E 4B 5D AC"),
                  "+1+2+3-4-5+?\r\n",
                  {}},
        MergeCase{"x15_written_as_crlf",
                  {"X1", "3C3"},
                  "A\r\n*\r\nB**\r\n",
                  "Z" + Hex("153C") + "Y" + Hex("012C"),
                  "A+153\r\nB+012\r\n",
                  {}},
        MergeCase{"x15_in_the_ninth_byte_of_a_field",
                  {"17C3", "X1"},
                  "********\r\nZ\r\n*********Y\r\n",
                  Hex("0123456789012345 15") + "z" + Hex("0000000000000000 0D") + "y",
                  "501234567890123451Z\r\n-00000000000000000Y\r\n",
                  {}},
        MergeCase{"x15_cr_without_lf",
                  {"X1", "3C3"},
                  "A\rx*\r\nB**\r\n",
                  "Z" + Hex("153C") + "Y" + Hex("012C"),
                  "A+153\r\nB+012\r\n",
                  {"1 番目のテキストデータに誤りがあります"}},
        MergeCase{"x15_errors_shown_once",
                  {"2C3"},
                  "\rx*\r\n\rx*\r\n\rx*\r\n",
                  Hex("151C 151C 151C"),
                  "+51\r\n+51\r\n+51\r\n",
                  {"0 番目のテキストデータに誤りがあります", "同様のエラーがほかに 2 件ありました"}},
        MergeCase{"l_line_without_comp_copies_records",
                  {"X3", "L3"},
                  "ABC\r\nDEF\r\n",
                  "uvwxyz",
                  "ABC\r\nDEF\r\n",
                  {}},
        MergeCase{"other_comp_kind_takes_nothing", {"X1", "2C", "X1"}, "AB\r\n", "ab", "AB\r\n", {}},
        MergeCase{"misaligned_line_ends_shown_once",
                  {"X2"},
                  "AB\n\rCD\n\rEF\n\r",
                  "uvwxyz",
                  "AB\r\nCD\r\nEF\r\n",
                  {kRecordLength, "同様のエラーがほかに 5 件ありました"}},
        MergeCase{"last_record_without_crlf",
                  {"X1", "1C3"},
                  "A*\r\nB*",
                  "z" + Hex("1C") + "y" + Hex("2D"),
                  "A+1\r\nB-2\r\n",
                  {}},
        MergeCase{"final_eof_mark_dropped",
                  {"X2"},
                  "\x1A\x1A\r\n\x1A\x1A\x1A",
                  "zzzz",
                  "\x1A\x1A\r\n\x1A\x1A\r\n",
                  {}},
        MergeCase{"binary_ends_inside_a_record",
                  {"X1", "3C3"},
                  "A**\r\nB**\r\n",
                  "Z" + Hex("012C") + "Y" + Hex("01"),
                  "A+012\r\n",
                  {kMismatch}},
        MergeCase{"text_ends_inside_a_record",
                  {"X1", "3C3"},
                  "A**\r\nB*",
                  "Z" + Hex("012C") + "Y" + Hex("012C"),
                  "A+012\r\n",
                  {kMismatch}},
        MergeCase{"binary_holds_more_records",
                  {"X1", "1C3"},
                  "A*\r\n",
                  "z" + Hex("1C") + "y" + Hex("2C"),
                  "A+1\r\n",
                  {kMismatch}},
        MergeCase{"text_holds_more_records",
                  {"X1", "1C3"},
                  "A*\r\nB*\r\n",
                  "z" + Hex("1C"),
                  "A+1\r\n",
                  {kMismatch}},
        MergeCase{"empty_binary_transfer", {"X1", "1C3"}, "A*\r\n", "", "", {kMismatch, "A01.tmp は空です"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Packed fields change length in the merge, 2 bytes of 3C3 becoming 4 characters, so the kanji
// fields behind them move. Their codes must be found at the new places.
TEST(Merge, CompFieldsBeforeAndAfterAKanjiField) {
    MergeScene scene;
    scene.Layout({"3C3", "N1", "2C3", "N1"});
    scene.Merge(scene.Files(test::Fixture("convert/comp_around_kanji.txt"),
                            test::Fixture("convert/comp_around_kanji.bin")));
    EXPECT_TRUE(scene.RunMessages().empty());
    // The merged file still holds the JIS codes; only the conversion turns 3021 into 889F. The
    // value -01 shows that a zero within the declared digits is kept.
    EXPECT_EQ(ReadFile(scene.dir.File("A01.tmp")), "+123" + Hex("3021") + "+12" + Hex("3022") + "\r\n-987" +
                                                       Hex("3023") + "-01" + Hex("3024") + "\r\n");
    EXPECT_EQ(
        ReadFile(scene.dir.File("SJIS-A01.txt")),
        "+123" + Hex("889F") + "+12" + Hex("88A0") + "\r\n-987" + Hex("88A1") + "-01" + Hex("88A2") + "\r\n");
    EXPECT_EQ(scene.window.model.Status(), Sjis("変換しています 2/2"));
}

TEST(Merge, RunningAgainReplacesTheMergedFile) {
    MergeScene scene;
    scene.Layout({"X1", "L1"});
    scene.Merge(scene.Files("A\r\nB\r\n", "ab"));
    EXPECT_EQ(ReadFile(scene.dir.File("A01.tmp")), "A\r\nB\r\n");
    // The second result is 3 bytes against 6 before, so a file that was appended to or not
    // shortened would show leftover bytes.
    scene.Merge(scene.Files("C\r\n", "c"));
    EXPECT_EQ(ReadFile(scene.dir.File("A01.tmp")), "C\r\n");
    EXPECT_EQ(ReadFile(scene.dir.File("SJIS-A01.txt")), "C\r\n");
}

// Records far longer than the read buffer, with 0x1A bytes inside them.
TEST(Merge, LongRecordsCrossTheReadBuffer) {
    MergeScene scene;
    // An odd length keeps the record ends off the round block borders.
    const size_t length = 700001;
    scene.Layout({"X" + std::to_string(length)});
    std::string record(length, 'x');
    // Marks at 0, 65536 and so on up to 655360, 11 in a record. None of them may be taken for the
    // end of the file.
    for (size_t i = 0; i < length; i += 65536) record[i] = '\x1A';
    std::string text;
    for (int i = 0; i < 3; ++i) text += record + "\r\n";
    // The one mark behind the last line end is dropped, so the merged file equals the text without
    // it. The zero bytes of the binary belong to a character field and must not appear.
    scene.Merge(scene.Files(text + "\x1A", std::string(3 * length, '\0')));
    EXPECT_TRUE(scene.RunMessages().empty());
    EXPECT_EQ(ReadFile(scene.dir.File("A01.tmp")), text);
}

// ---- The record-at-once merge against the byte-by-byte one

// Generated text and binary transfers of a layout: random packed bytes, many of them 0x15 (CR LF
// in the text transfer, now and then a CR without its LF or a byte of its own), halves above 9,
// and, with faults, records whose line end is wrong or missing.
struct Transfers {
    std::string text;
    std::string binary;
};

Transfers MakeTransfers(const FieldTable& table, size_t records, int faultsPerMille, uint32_t seed) {
    std::mt19937 rng(seed);
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    auto chance = [&](int perMille) { return below(1000) < static_cast<uint32_t>(perMille); };
    static const char kTextBytes[] = "AZaz09 ,\"*\r\n\x1A\x15\x81\x40";
    auto textByte = [&] { return kTextBytes[below(sizeof kTextBytes - 1)]; };
    Transfers out;
    for (size_t r = 0; r < records; ++r) {
        for (size_t i = 0; i < table.FieldCount(); ++i) {
            const FieldEntry& e = table.entries[i];
            if (e.FieldComp == -1) {
                for (int32_t k = 0; k < e.FieldLength; ++k) {
                    out.text += textByte();
                    out.binary += static_cast<char>(below(256));
                }
            } else if (e.FieldComp == 3) {
                for (int32_t k = 0; k < PackedBytes(e.FieldLength); ++k) {
                    const auto b = static_cast<unsigned char>(below(6) == 0 ? 0x15 : below(256));
                    out.binary += static_cast<char>(b);
                    if (b != 0x15) {
                        out.text += textByte();
                    } else if (chance(faultsPerMille)) {
                        out.text += below(2) == 0 ? std::string("\rx") : std::string("y");
                    } else {
                        out.text += "\r\n";
                    }
                }
            }
        }
        if (chance(faultsPerMille)) {
            static const char* const kEnds[] = {"\n\r", "x\n", "\rx", "", "\r\n\r\n", "\r"};
            out.text += kEnds[below(6)];
        } else {
            out.text += "\r\n";
        }
    }
    return out;
}

TEST(Merge, RecordAtOnceAgreesWithByteByByte) {
    // The layout of the packed bench set.
    const std::vector<std::string> bench = {"X8",  "N10", "X1",   "8",   "S9.2C3", "X32", "N8",
                                            "5C3", "S5.2", "X12", "S9C3", "N6",    "3",   "X6",
                                            "S5.2C3", "4.1", "X15", "S6", "X4",    "6C3", "S5.2",
                                            "X6",  "S3C3", "X3",  "S4.1"};
    // Long copies, packed fields of more than 8 bytes, packed fields side by side and at both
    // ends of the record, a COMP field that takes nothing.
    const std::vector<std::string> wide = {"1C3", "2C3", "3C3", "X70", "31C3", "X1", "17C3", "2C", "X16",
                                           "X17", "16C3", "4C3", "X33", "X20", "15C3"};
    enum class End { Whole, TextCut, BinaryCut, TextLonger, BinaryLonger, EofMark };
    struct Case {
        const char* name;
        const std::vector<std::string>& layout;
        size_t records;
        int faultsPerMille;
        End end;
        RecordRange range;
        uint32_t seed;
    };
    // About 1.2 MB of text transfer: records straddle the end of the 1 MiB read buffer.
    const Case cases[] = {
        {"bench_layout_clean", bench, 6000, 0, End::Whole, {}, 1},
        {"bench_layout_faults", bench, 6000, 20, End::EofMark, {}, 2},
        {"wide_clean", wide, 5000, 0, End::Whole, {}, 3},
        {"wide_faults_text_cut", wide, 5000, 30, End::TextCut, {}, 4},
        {"wide_binary_cut", wide, 5000, 5, End::BinaryCut, {}, 5},
        {"wide_text_longer", wide, 300, 5, End::TextLonger, {}, 6},
        {"wide_binary_longer_range", wide, 5000, 5, End::BinaryLonger, {1200, 3000}, 7},
        {"bench_layout_range_to_end", bench, 6000, 10, End::Whole, {4000, 0}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MergeScene scene;
        scene.Layout(c.layout);
        ASSERT_FALSE(scene.table.LayoutError);
        Transfers files = MakeTransfers(scene.table, c.records, c.faultsPerMille, c.seed);
        switch (c.end) {
            case End::Whole:
                break;
            case End::TextCut:
                files.text.resize(files.text.size() - 7);
                break;
            case End::BinaryCut:
                files.binary.resize(files.binary.size() - 3);
                break;
            case End::TextLonger:
                files.text += files.text.substr(0, 40);
                break;
            case End::BinaryLonger:
                files.binary += files.binary.substr(0, 500);
                break;
            case End::EofMark:
                files.text += '\x1A';
                break;
        }
        const std::string data = scene.Files(files.text, files.binary);
        QuietWindow atOnce;
        QuietWindow byteByByte;
        const std::string merged = MergeRecordsOf(atOnce.model, data, scene.table, c.range, false);
        EXPECT_EQ(merged, MergeRecordsOf(byteByByte.model, data, scene.table, c.range, true));
        EXPECT_EQ(atOnce.ops.messages, byteByByte.ops.messages);
        EXPECT_FALSE(merged.empty());
        if (c.faultsPerMille == 0 && c.end == End::Whole) {
            EXPECT_TRUE(atOnce.ops.messages.empty());
        } else {
            EXPECT_FALSE(atOnce.ops.messages.empty());
        }
    }
}

// A layout whose record fits the read buffer in the binary transfer but, with every packed
// byte written as CR LF, not in the text transfer: every record goes byte by byte.
TEST(Merge, RecordThatMayNotFitTheBufferGoesByteByByte) {
    MergeScene scene;
    std::vector<std::string> layout = {"X1046000"};
    layout.insert(layout.end(), 2000, "1C3");
    scene.Layout(layout);
    const Transfers files = MakeTransfers(scene.table, 2, 0, 9);
    const std::string data = scene.Files(files.text, files.binary);
    QuietWindow atOnce;
    QuietWindow byteByByte;
    const std::string merged = MergeRecordsOf(atOnce.model, data, scene.table, {}, false);
    EXPECT_EQ(merged, MergeRecordsOf(byteByByte.model, data, scene.table, {}, true));
    EXPECT_EQ(merged.size(), 2 * (1046000 + 2 * 2000 + 2));
    EXPECT_EQ(merged.substr(0, 1046000), files.text.substr(0, 1046000));
    EXPECT_TRUE(atOnce.ops.messages.empty());
}

// Two ways to stop: a missing input throws FileError and adds no message, while a merged file that
// would fall on its own input is refused with a message and no exception.
TEST(Merge, FilesThatCannotBeOpenedStopBeforeAnyRecord) {
    struct Case {
        const char* name;
        const char* dataName;
        bool writeBinary;
        // The folder's whole content afterwards, which shows that no A01.tmp was begun.
        std::vector<std::string> entries;
        std::string message;  // "" when the merge throws FileError
    };
    for (const Case& c : {Case{"no_binary_transfer", "A01.DAT", false, {"A01.DAT"}, ""},
                          Case{"no_data_file", "A01.DAT", true, {"A01.bin"}, ""},
                          Case{"merged_file_would_be_the_data_file",
                               "A01.tmp",
                               true,
                               {"A01.bin", "A01.tmp"},
                               "A01.tmp は入力ファイル A01.tmp を置き換えるため作成できません"}}) {
        SCOPED_TRACE(c.name);
        MergeScene scene;
        scene.Layout({"X1", "1C3"});
        const std::string data = scene.dir.File(c.dataName);
        // The name selects the one case in which the data file is left out.
        if (std::string(c.name) != "no_data_file") test::WriteFile(data, "A*\r\n");
        if (c.writeBinary) test::WriteFile(scene.dir.File("A01.bin"), "z" + Hex("1C"));
        if (c.message.empty()) {
            EXPECT_THROW(scene.Merge(data), FileError);
            EXPECT_TRUE(scene.RunMessages().empty());
        } else {
            scene.Merge(data);
            EXPECT_EQ(scene.RunMessages(), std::vector<std::string>{c.message});
        }
        EXPECT_EQ(scene.Entries(), c.entries);
        // Where the data file exists it must be unchanged, above all in the case where it bears
        // the merged file's name.
        if (io::FileExists(data)) {
            EXPECT_EQ(ReadFile(data), "A*\r\n");
        }
    }
}

// ---- Which way a data file goes

TEST(ConvertWithDispatch, MergesForCompFieldsAndLLines) {
    struct Case {
        const char* name;
        std::vector<std::string> layout;
        bool merged;
        // The plain and L line cases give the same text, so only the presence of A01.tmp tells
        // them apart.
        std::string text;  // the SJIS text file
    };
    for (const Case& c :
         {Case{"plain_layout", {"X1", "X1"}, false, "A*\r\n"}, Case{"l_line", {"X2", "L2"}, true, "A*\r\n"},
          Case{"comp_field", {"X1", "1C3"}, true, "A+1\r\n"}}) {
        SCOPED_TRACE(c.name);
        MergeScene scene;
        scene.Layout(c.layout);
        // The binary transfer is there in every case, also for the plain layout: the layout
        // decides on the merge, not the presence of the file.
        const std::string data = scene.Files("A*\r\n", "z" + Hex("1C"));
        ConversionContext context{scene.window.model, scene.table, scene.settings, scene.headers};
        ConvertWithDispatch(context, data);
        EXPECT_EQ(test::Exists(scene.dir.File("A01.tmp")), c.merged);
        EXPECT_EQ(ReadFile(scene.dir.File("SJIS-A01.txt")), c.text);
    }
}

// ---- Inputs that change while they are converted

// A data file or binary transfer that another program cuts short or writes over (with bytes of
// the same size, as dd conv=notrunc does) while the run reads it: whatever the run has read,
// nothing is put in place, the earlier outputs stay, and the last message names the file.
TEST(ConvertWithDispatch, InputsChangedWhileReadCommitNothing) {
    // The two cuts leave one whole record in each shortened file, so the sizes still agree with a
    // valid shorter transfer. The rewrite keeps the size and changes the first two bytes.
    enum class Change { CutToFirstRecord, CutBothToFirstRecord, SameSizeRewrite };
    struct Case {
        const char* name;
        const char* input;  // "" a text transfer, "ebcdic-037" a raw EBCDIC file
        std::vector<std::string> layout;
        std::string text;
        std::string binary;  // "" no binary transfer
        // Names the file expected in the message and the target of a rewrite. The cuts do not use
        // it to choose their files, so a cut case has to say A01.DAT here.
        const char* changed;  // the file that changes: "A01.DAT" or "A01.bin"
        Change change;
        const char* readOf;  // the change comes with the n-th read of this file
        // Counted from 1, over reads of the readOf file alone.
        int nth;
    };
    const std::string text = "AB*\r\nCD*\r\n";
    // A record is 3 bytes here and 5 in the text, which are the lengths passed to cut below.
    const std::string binary = "zz" + Hex("1C") + "zz" + Hex("2C");
    const Case cases[] = {
             // Both cut before the merge reads them (the first read looks at what kind of file it
             // is): it would merge one whole record and no more.
             Case{"merge_both_cut", "", {"X2", "1C3"}, text, binary, "A01.DAT", Change::CutBothToFirstRecord,
                  "A01.DAT", 2},
             Case{"merge_text_cut", "", {"X2", "1C3"}, text, binary, "A01.DAT", Change::CutToFirstRecord,
                  "A01.bin", 1},
             Case{"merge_text_rewritten", "", {"X2", "1C3"}, text, binary, "A01.DAT", Change::SameSizeRewrite,
                  "A01.DAT", 2},
             Case{"merge_binary_rewritten", "", {"X2", "1C3"}, text, binary, "A01.bin",
                  Change::SameSizeRewrite, "A01.bin", 2},
             // The count and the main pass see lines of one length: only the stamp differs.
             Case{"plain_rewritten", "", {"X3"}, text, "", "A01.DAT", Change::SameSizeRewrite, "A01.DAT", 3},
             // The raw source reads no further than the size it found: its main pass starts at
             // the second read.
             Case{"ebcdic_rewritten", "ebcdic-037", {"X2"}, Hex("C1C2C3C4"), "", "A01.DAT",
                  Change::SameSizeRewrite, "A01.DAT", 2},
         };
    // On one thread, and with the outputs written on a second one.
    for (const int threads : {1, 2})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " threads " + std::to_string(threads));
        MergeScene scene;
        scene.settings.Threads = threads;
        scene.settings.InputCodePage = c.input;
        scene.Layout(c.layout);
        const std::string data = scene.Data("A01.DAT", c.text);
        std::vector<std::string> entries = {"A01.DAT", "SJIS-A01.txt"};
        if (!c.binary.empty()) {
            scene.Data("A01.bin", c.binary);
            // Keeps the expected names in byte order, where "A01.DAT" sorts before "A01.bin".
            entries.insert(entries.begin() + 1, "A01.bin");
        }
        scene.Data("SJIS-A01.txt", "old");
        // Files written long before the run: a write during it always gives another time.
        for (const char* name : {"A01.DAT", "A01.bin"}) {
            // Some cases have no binary transfer, and setting the time of a missing file would
            // throw.
            if (test::Exists(scene.dir.File(name)))
                std::filesystem::last_write_time(test::Fs(scene.dir.File(name)),
                                                  std::filesystem::file_time_type::clock::now() -
                                                      std::chrono::hours(1));
        }
        const std::string changed = scene.dir.File(c.changed);
        auto cut = [](const std::string& path, const std::string& bytes, size_t firstRecord) {
            test::WriteFile(path, bytes.substr(0, firstRecord));
        };
        int reads = 0;
        bool done = false;
        {
            // The hook lives only for the conversion, so the checks after the block run without
            // it. It returns 0 on every path, as it serves to time the change and not to make a
            // read fail.
            test::ScopedFaultHook hook([&](io::Op op, const std::string& path) {
                // The order of the conditions matters: the counter moves only for a read of the
                // watched file, so other operations and files do not shift nth.
                if (op != io::Op::Read || path != scene.dir.File(c.readOf) || ++reads != c.nth) return 0;
                switch (c.change) {
                    case Change::CutBothToFirstRecord:
                        cut(scene.dir.File("A01.bin"), c.binary, 3);
                        [[fallthrough]];
                    case Change::CutToFirstRecord:
                        cut(data, c.text, 5);
                        break;
                    case Change::SameSizeRewrite: {
                        // Written over in place: the file keeps its size and identity.
                        std::fstream file(test::Fs(changed), std::ios::in | std::ios::out | std::ios::binary);
                        // The bytes reach the disk when the stream is closed on leaving this
                        // block, before the hook returns. In the binary they fall on "zz", which
                        // the merge does not copy, so the output alone could not reveal the
                        // change.
                        file.write("EF", 2);
                        break;
                    }
                }
                done = true;
                return 0;
            });
            ConversionContext context{scene.window.model, scene.table, scene.settings, scene.headers};
            ConvertWithDispatch(context, data);
        }
        // Fails if the run made fewer than nth reads of the file, in which case the change never
        // took place.
        EXPECT_TRUE(done);
        const std::vector<std::string> messages = scene.RunMessages();
        // Other messages may come before it, so only the last is compared. The test for an empty
        // list is needed because back() on one is undefined.
        EXPECT_EQ(messages.empty() ? "" : messages.back(), std::string(c.changed) + " は変換中に変更されました");
        // A01.tmp is not among the expected names, so the merged file must be gone as well.
        EXPECT_EQ(scene.Entries(), entries);
        EXPECT_EQ(ReadFile(scene.dir.File("SJIS-A01.txt")), "old");
    }
}

}  // namespace
}  // namespace mirotaba
