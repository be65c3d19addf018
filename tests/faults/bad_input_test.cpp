// Hostile inputs end to end: each is given to the mirotaba-cli program started on its own, and to
// the main window's command that reads it. Each must give its message or a correct result. The
// big inputs are made at test time in a temporary folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/textfile.h"
#include "faults/fault_fixture.h"
#include "settings/ini_file.h"
#include "support/cli_run.h"
#include "support/program.h"

namespace mirotaba::test {
namespace {

using namespace std::string_literals;

// Bytes that look like nothing in particular, the same on every run; none is 0x1A.
std::string NoiseBytes(size_t size, uint32_t seed) {
    // A linear congruential generator modulo 2^32 gives one byte a step. The top eight bits are
    // taken because the low bits of such a generator repeat after a few steps.
    std::string bytes(size, '\0');
    uint32_t x = seed;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
        // 0x1A can act as an end mark in a text file, so it becomes 0x1B. The case with random
        // settings also finds its own 0x1A by a plain search, which needs the noise before it to
        // hold none.
        if (c == '\x1A') c = '\x1B';
    }
    return bytes;
}

std::string Repeat(std::string_view piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Written as s.ini for the program and as mirotaba.ini for the window before a case makes its
// inputs, so a case can put its own settings over them.
const std::string kSettings = "[General]\r\nSameLengthOnly=1\r\n[CSV]\r\nNeedEqFile=1\r\n";
const std::string kKanji = "\x30\x21";      // JIS X 0208 row 16, column 1
const std::string kKanjiSjis = "\x88\x9F";  // the same character in Shift_JIS

// The most memory a program run held, in kilobytes.
long peakKilobytes = 0;

// Runs the program in the folder.
CliOutcome RunInFolder(const TempDir& dir, const std::vector<std::string>& args) {
    // The arguments name files without a folder, such as L.txt. They are found because the program
    // is started in the case's own folder.
    std::vector<std::string> line = {MIROTABA_CLI_PROGRAM};
    line.insert(line.end(), args.begin(), args.end());
    const ProgramRun run = test::RunProgram(line, dir.Path(), ".out", ".err");
    // The maximum is kept over the runs of this test process, so the limit at the end of a test
    // also covers runs made by earlier cases. The main window's half does not add to it.
    peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
    CliOutcome o;
    o.status = run.status;
    o.out = ReadStreamFile(dir.File(".out"));
    o.err = ReadStreamFile(dir.File(".err"));
    return o;
}

// A named pipe (false where the system has none).
bool MakePipe(const std::string& path) {
#ifdef _WIN32
    return false;
#else
    // mkfifo fails when the name is taken, so the pipe must be made under a name that is new in
    // the folder.
    return ::mkfifo(path.c_str(), 0600) == 0;
#endif
}

// One row of the table. make runs twice, once for the program and once for the window, in a fresh
// folder both times. A null programDid or window means that this part has nothing to check or to
// run.
struct BadInput {
    const char* name;
    std::function<void(Window&)> make;  // the inputs, in the window's folder
    std::vector<std::string> args;      // the program's command line, run in that folder
    int status;
    std::string err;  // what the program writes to standard error (UTF-8; {dir} is the folder); "" with
                      // status 1: anything
    std::function<void(Window&)> programDid;  // the files it left
    std::function<void(Window&)> window;      // the same input through the main window, with its checks
};

// ---- The inputs

void BinaryCopyClause(Window& w) {
    // One mebibyte of noise stands in for the COPY clause. The data file is a plain record, so the
    // failure can come from the clause alone.
    w.Put("bin.cpy", NoiseBytes(1 << 20, 7));
    w.Put("D.txt", "AB\r\n");
}

// 104,857,600 bytes, a little over six times the 16,777,216 that the message gives as the limit.
constexpr size_t kLongLine = 100u << 20;

// A line far beyond the longest a data file may hold; the outputs of an earlier run stay.
void OneLongLine(Window& w) {
    // The line starts as a correct record of 2 + 2 + 4 = 8 bytes for the layout below and is then
    // filled with z. It has no line end, so a reader that looks for one has to give up at its
    // limit.
    std::string record = "AB" + kKanji + "1234";
    record.resize(kLongLine, 'z');
    w.Put("L.txt", record);
    w.Put("L.cfg", "X2\r\nN1\r\nX4\r\n");
    w.Put("SJIS-L.txt", "old");
}

// Records holding 0x00 and 0x1A; only a 0x1A that is the file's last byte ends it.
const std::string kNulRecords =
    "A\0\x1A"
    "B\r\n\x1A\0CD\r\n\x1A"s;

// With two X2 fields the first record is A 00 and 1A B, the second 1A 00 and C D. The literal's s
// suffix keeps the zero bytes, and its split keeps B from being read as part of the hex escape
// before it.
void NulAndEofBytes(Window& w) {
    w.Put("Z.txt", kNulRecords);
    w.Put("Z.cfg", "X2\r\nX2\r\n");
}

// 100,000 layout lines: text, kanji, packed and zoned fields in turn, so that the data goes
// through the merge and every kanji span is moved.
constexpr size_t kLayoutGroups = 25000;

void HugeLayout(Window& w) {
    // Four layout lines a group times 25,000 groups make the 100,000. A group takes 1 + 2 + 1 + 1
    // = 5 bytes of data, so a record is 125,000 bytes long.
    w.Put("H.cfg", Repeat("X1\r\nN1\r\n1C3\r\nS1\r\n", kLayoutGroups));
    const std::string record = Repeat("a" + kKanji +
                                          "\x1C"
                                          "A",
                                      kLayoutGroups);
    w.Put("H.txt", record + "\r\n" + record + "\r\n");
    // The binary transfer holds the same two records without line ends. Its length has to agree
    // with the data file's records, or the run would stop with the length message.
    w.Put("H.bin", record + record);
}

std::string HugeLayoutCsvLine() {
    // The values expected from one group: the kanji goes from 30 21 to 88 9F, the packed byte 1C
    // reads as +1 and the zoned A as 1. The comma after the last group is dropped below.
    std::string line = Repeat("a," + kKanjiSjis + ",+1,1,", kLayoutGroups);
    line.pop_back();
    return line;
}

// Twenty levels, each repeated 9999 times.
std::string NestedCopyClause(bool withField) {
    std::string text;
    for (int level = 1; level <= 20; ++level) {
        // Level numbers are padded to two digits, so the first line is "01 L01 OCCURS 9999." and
        // the last is "20 L20 PIC X OCCURS 9999." when a field is wanted. Written out in full, the
        // innermost item would appear 9999 to the power of 20 times.
        const std::string lv = (level < 10 ? "0" : "") + std::to_string(level);
        text += lv + " L" + lv + (level == 20 && withField ? " PIC X" : "") + " OCCURS 9999.\r\n";
    }
    return text;
}

void WrongLengthBinary(Window& w, int extra) {
    // Four bytes: 01 2C is a packed +12 for 2C3, then AB for X2. The literal is split because A
    // and B are hex digits and would be taken into the escape.
    const std::string record =
        "\x01\x2c"
        "AB";
    w.Put("W.txt", Repeat(record + "\r\n", 3));
    std::string bin = Repeat(record, 3);
    // Three records make 12 bytes. A negative extra leaves 11, so the third record is cut; a
    // positive one gives 14 whatever its value, as the piece added is fixed at two bytes; zero
    // would leave the lengths equal.
    if (extra < 0) bin.pop_back();
    if (extra > 0) bin += "\x01\x2c";
    w.Put("W.bin", bin);
    w.Put("W.cfg", "2C3\r\nX2\r\n");
}

// ---- Through the main window

void ConvertInWindow(Window& w, const std::string& layout, const std::string& data) {
    // The layout goes straight into the memo, without the open-layout command. The data file is
    // queued before the handler runs, because the command takes its file name from that queue.
    w.form.Memo1().SetText(ReadFile(w.File(layout)));
    w.ops.QueueFile(w.File(data));
    w.form.Run(&TForm1::Open1Click);
}

void LoadCopyInWindow(Window& w, const std::string& copy) {
    // X9 is a marker: a load that fails must leave it in the memo, and the cases compare against
    // it afterwards.
    w.form.Memo1().SetText("X9\r\n");
    w.ops.QueueFile(w.File(copy));
    w.form.Run(&TForm1::LoadCopy1Click);
}

// Expected texts for the program are in UTF-8 and begin with the file name as it was given on the
// command line. The window's messages come without that name and are compared in Shift_JIS, hence
// Sjis.
std::vector<BadInput> Cases() {
    return {
        {"binary_file_as_copy_clause",
         BinaryCopyClause,
         {"--settings", "s.ini", "convert", "--copybook", "bin.cpy", "D.txt"},
         1,
         "",
         [](Window& w) { EXPECT_FALSE(Exists(w.File("SJIS-D.txt"))); },
         [](Window& w) {
             LoadCopyInWindow(w, "bin.cpy");
             // Which complaint the noise brings is left open; one box of either kind is enough.
             // The checks after it matter more: the layout memo keeps its marker and the listing
             // does not count as changed.
             EXPECT_GE(w.ops.messages.size() + w.ops.errors.size(), 1u);
             EXPECT_EQ(w.form.Memo1().Text(), "X9\r\n");
             EXPECT_FALSE(w.form.Memo2().Modified());
         }},
        {"data_file_of_one_100mb_line",
         OneLongLine,
         {"--settings", "s.ini", "convert", "--layout", "L.cfg", "L.txt"},
         1,
         "L.txt: L.txt の 1 行目が 16777216 バイトを超えています\n",
         [](Window& w) { EXPECT_EQ(ReadFile(w.File("SJIS-L.txt")), "old"); },
         [](Window& w) {
             ConvertInWindow(w, "L.cfg", "L.txt");
             EXPECT_EQ(w.ops.messages,
                       std::vector<std::string>{Sjis("L.txt の 1 行目が 16777216 バイトを超えています")});
             EXPECT_TRUE(w.ops.errors.empty());
             EXPECT_EQ(ReadFile(w.File("SJIS-L.txt")), "old");
             EXPECT_FALSE(Exists(w.File("L-SJIS.csv")));
         }},
        {"long_line_after_short_ones",
         [](Window& w) {
             // The third line is one byte over the limit, so this also fixes where the limit lies.
             // The two good records before it must not leave a text file behind, and the message
             // has to count lines from 1.
             w.Put("L.txt", "AB\r\nCD\r\n" + std::string(LineReader::kMaxLineLength + 1, 'z') + "\r\nEF\r\n");
             w.Put("L.cfg", "X2\r\n");
         },
         {"--settings", "s.ini", "convert", "--layout", "L.cfg", "L.txt"},
         1,
         "L.txt: L.txt の 3 行目が 16777216 バイトを超えています\n",
         [](Window& w) { EXPECT_FALSE(Exists(w.File("SJIS-L.txt"))); },
         nullptr},
        {"copy_clause_of_100mb",
         [](Window& w) {
             // The file has to exist and be closed before resize_file can stretch it to
             // 104,857,600 bytes. The added part reads as zeros.
             std::ofstream(Fs(w.File("big.cpy")), std::ios::binary).close();
             std::filesystem::resize_file(Fs(w.File("big.cpy")), uint64_t{100} << 20);  // sparse
             w.Put("D.txt", "AB\r\n");
         },
         {"--settings", "s.ini", "convert", "--copybook", "big.cpy", "D.txt"},
         1,
         "big.cpy: Read error on \"big.cpy\". File too large.\n",
         [](Window& w) { EXPECT_FALSE(Exists(w.File("SJIS-D.txt"))); },
         [](Window& w) {
             LoadCopyInWindow(w, "big.cpy");
             EXPECT_EQ(w.ops.messages.size() + w.ops.errors.size(), 1u);
             EXPECT_EQ(w.form.Memo1().Text(), "X9\r\n");
         }},
        {"copy_clause_is_a_device",
         [](Window& w) { w.Put("D.txt", "AB\r\n"); },
         {"--settings", "s.ini", "convert", "--copybook", "/dev/zero", "D.txt"},
         1,
         "/dev/zero: Read error on \"/dev/zero\". File too large.\n",
         nullptr,
         nullptr},
        {"data_file_is_a_device",
         [](Window& w) { w.Put("D.cfg", "X2\r\n"); },
         {"--settings", "s.ini", "convert", "--layout", "D.cfg", "/dev/zero"},
         1,
         "/dev/zero: zero は通常のファイルではありません\n",
         nullptr,
         nullptr},
        {"data_file_is_a_pipe_without_writer",
         [](Window& w) {
             // Opening a pipe for reading normally waits until a writer comes, and here none does.
             // A run that looked at the kind of file too late would hang instead of giving its
             // message.
             ASSERT_TRUE(MakePipe(w.File("F.txt")));
             w.Put("SJIS-F.txt", "old");
             w.Put("F.cfg", "X2\r\n");
         },
         {"--settings", "s.ini", "convert", "--layout", "F.cfg", "F.txt"},
         1,
         "F.txt: F.txt は通常のファイルではありません\n",
         [](Window& w) {
             EXPECT_EQ(ReadFile(w.File("SJIS-F.txt")), "old");
             EXPECT_FALSE(Exists(w.File("F-SJIS.csv")));
         },
         [](Window& w) {
             ConvertInWindow(w, "F.cfg", "F.txt");
             EXPECT_EQ(w.ops.messages,
                       std::vector<std::string>{Sjis("F.txt は通常のファイルではありません")});
             EXPECT_EQ(ReadFile(w.File("SJIS-F.txt")), "old");
         }},
        {"binary_transfer_is_a_device",
         [](Window& w) {
             // The packed field makes the run look for P.bin beside P.txt. The link hides the
             // device behind an ordinary name, so the check has to judge the file the link leads
             // to.
             w.Put("P.txt", "\x01\x2c\r\n");
             std::filesystem::create_symlink("/dev/zero", w.File("P.bin"));
             w.Put("P.cfg", "2C3\r\n");
         },
         {"--settings", "s.ini", "convert", "--layout", "P.cfg", "P.txt"},
         1,
         "P.txt: P.bin は通常のファイルではありません\n",
         [](Window& w) { EXPECT_FALSE(Exists(w.File("P.tmp"))); },
         nullptr},
        {"data_file_with_nul_and_eof_bytes",
         NulAndEofBytes,
         {"--settings", "s.ini", "convert", "--layout", "Z.cfg", "Z.txt"},
         0,
         "",
         [](Window& w) {
             EXPECT_EQ(ReadFile(w.File("SJIS-Z.txt")),
                       "A\0\x1A"
                       "B\r\n\x1A\0CD\r\n"s);
             EXPECT_EQ(ReadFile(w.File("Z-SJIS.csv")),
                       "A\0,\x1A"
                       "B\r\n\x1A\0,CD\r\n"s);
             EXPECT_EQ(ReadFile(w.File("EQ-Z-SJIS.csv")),
                       "=\"A\0\",=\"\x1A"
                       "B\"\r\n=\"\x1A\0\",=\"CD\"\r\n"s);
         },
         [](Window& w) {
             ConvertInWindow(w, "Z.cfg", "Z.txt");
             EXPECT_TRUE(w.ops.messages.empty());
             // rfind with position 0 tests for a start: the status begins with the count of two
             // records, and what follows the count is left open.
             EXPECT_EQ(w.form.Window.Status().rfind(Sjis("2 レコードを "), 0), 0u);
             EXPECT_EQ(ReadFile(w.File("SJIS-Z.txt")),
                       "A\0\x1A"
                       "B\r\n\x1A\0CD\r\n"s);
         }},
        {"layout_of_100000_lines",
         HugeLayout,
         {"--settings", "s.ini", "convert", "--layout", "H.cfg", "H.txt"},
         0,
         "",
         [](Window& w) {
             const std::string line = HugeLayoutCsvLine();
             EXPECT_EQ(ReadFile(w.File("H-SJIS.csv")), line + "\r\n" + line + "\r\n");
         },
         [](Window& w) {
             ConvertInWindow(w, "H.cfg", "H.txt");
             EXPECT_TRUE(w.ops.messages.empty());
             EXPECT_EQ(w.form.Window.Status().rfind(Sjis("2 レコードを "), 0), 0u);
             const std::string line = HugeLayoutCsvLine();
             EXPECT_EQ(ReadFile(w.File("H-SJIS.csv")), line + "\r\n" + line + "\r\n");
         }},
        {"copy_clause_20_levels_deep_with_occurs_9999",
         [](Window& w) {
             w.Put("N.cpy", NestedCopyClause(true));
             w.Put("D.txt", "AB\r\n");
         },
         {"--settings", "s.ini", "convert", "--copybook", "N.cpy", "D.txt"},
         1,
         "N.cpy: OCCURS 9999 はサポートされていません (19行目)\n",
         nullptr,
         [](Window& w) {
             LoadCopyInWindow(w, "N.cpy");
             EXPECT_EQ(w.ops.messages,
                       std::vector<std::string>{Sjis("OCCURS 9999 はサポートされていません (19行目)")});
             EXPECT_EQ(w.form.Memo1().Text(), "X9\r\n");
         }},
        {"copy_clause_20_levels_of_groups_without_fields",
         [](Window& w) {
             w.Put("G.cpy", NestedCopyClause(false));
             w.Put("D.txt", "AB\r\n");
         },
         {"--settings", "s.ini", "convert", "--copybook", "G.cpy", "D.txt"},
         1,
         "G.cpy: OCCURS 9999 はサポートされていません (19行目)\n",
         nullptr,
         [](Window& w) {
             LoadCopyInWindow(w, "G.cpy");
             EXPECT_EQ(w.ops.messages,
                       std::vector<std::string>{Sjis("OCCURS 9999 はサポートされていません (19行目)")});
             EXPECT_EQ(w.form.Memo1().Text(), "X9\r\n");
         }},
        {"copy_clause_long_name_repeated",
         [](Window& w) {
             // The name is 1,048,576 characters long. Written out for 99,999 repeats it would come
             // to about 105 billion bytes, so the clause has to be refused before it is expanded.
             w.Put("M.cpy", "01 R.\r\n05 " + std::string(1 << 20, 'M') + " PIC X OCCURS 99999.\r\n");
             w.Put("D.txt", "AB\r\n");
         },
         {"--settings", "s.ini", "convert", "--copybook", "M.cpy", "D.txt"},
         1,
         "M.cpy: OCCURS 99999 はサポートされていません (2行目)\n",
         nullptr,
         [](Window& w) {
             LoadCopyInWindow(w, "M.cpy");
             EXPECT_EQ(w.ops.messages,
                       std::vector<std::string>{Sjis("OCCURS 99999 はサポートされていません (2行目)")});
         }},
        {"binary_transfer_one_byte_short",
         [](Window& w) { WrongLengthBinary(w, -1); },
         {"--settings", "s.ini", "convert", "--layout", "W.cfg", "W.txt"},
         1,
         "W.txt: データファイルとバイナリファイルの長さが一致しません\n",
         [](Window& w) { EXPECT_EQ(ReadFile(w.File("W-SJIS.csv")), "+12,AB\r\n+12,AB\r\n"); },
         [](Window& w) {
             ConvertInWindow(w, "W.cfg", "W.txt");
             EXPECT_EQ(w.ops.messages, std::vector<std::string>{
                                           Sjis("データファイルとバイナリファイルの長さが一致しません")});
             // The third record lacks its last byte, so the CSV file ends after two. Unlike the
             // failures that keep the earlier outputs, this one leaves the records converted so
             // far.
             EXPECT_EQ(ReadFile(w.File("W-SJIS.csv")), "+12,AB\r\n+12,AB\r\n");
         }},
        {"binary_transfer_two_bytes_long",
         [](Window& w) { WrongLengthBinary(w, 2); },
         {"--settings", "s.ini", "convert", "--layout", "W.cfg", "W.txt"},
         1,
         "W.txt: データファイルとバイナリファイルの長さが一致しません\n",
         [](Window& w) { EXPECT_EQ(ReadFile(w.File("W-SJIS.csv")), Repeat("+12,AB\r\n", 3)); },
         nullptr},
        {"settings_file_of_random_bytes",
         [](Window& w) {
             // 65,536 bytes of noise, the end mark, then 100 bytes more. The same content is
             // copied to mirotaba.ini, which the window reads, while the program is given s.ini.
             w.Put("s.ini", NoiseBytes(64 << 10, 11) + "\x1A" + NoiseBytes(100, 13));
             w.Put("mirotaba.ini", ReadFile(w.File("s.ini")));
             w.Put("D.txt", "AB\r\n");
             w.Put("D.cfg", "X1\r\nX1\r\n");
         },
         {"--settings", "s.ini", "convert", "--layout", "D.cfg", "D.txt"},
         0,
         "",
         [](Window& w) {
             // The defaults: outputs beside the data file, the EQ file among them.
             EXPECT_EQ(ReadFile(w.File("D-SJIS.csv")), "A,B\r\n");
             EXPECT_EQ(ReadFile(w.File("EQ-D-SJIS.csv")), "=\"A\",=\"B\"\r\n");
         },
         [](Window& w) {
             const std::string before = ReadFile(w.Ini());
             EXPECT_EQ(w.form.Bounds.Width, 696);
             EXPECT_EQ(w.form.Config.DataExt, ".txt");
             w.form.FormClose();
             EXPECT_TRUE(w.ops.errors.empty());
             // Every byte stays; the keys written come in front of the end mark.
             const std::string after = ReadFile(w.Ini());
             // The mark is at offset 65,536. The bytes before it must still open the file and the
             // 101 from the mark on must still close it; new keys may appear only between the two.
             const size_t mark = before.find('\x1A');
             EXPECT_EQ(after.substr(0, mark), before.substr(0, mark));
             EXPECT_EQ(after.substr(after.size() - (before.size() - mark)), before.substr(mark));
             // The fallback of 0 differs from 696, so this passes only if the width was really
             // written where the reader finds it.
             EXPECT_EQ(IniFile(w.Ini()).ReadInteger("Window", "Width", 0), 696);
         }},
        {"file_names_with_blanks_japanese_and_dashes",
         [](Window& w) {
             w.Put("lay out.cfg", "X2\r\nN1\r\n");
             // This name starts with a dash, so the command line puts -- before the data files;
             // without it the name could be taken for an option. The last name there has no file,
             // which gives status 1 while the two before it are still converted.
             w.Put("-d.txt", "AB" + kKanji + "\r\n");
             w.Put("データ ファイル.txt", "CD" + kKanji + "\r\n");
         },
         {"--settings", "s.ini", "convert", "--layout", "lay out.cfg", "--", "-d.txt", "データ ファイル.txt",
          "無い.txt"},
         1,
         "無い.txt: 無い.txt を開けません ({dir}: File not found)\n",
         [](Window& w) {
             EXPECT_EQ(ReadFile(w.File("SJIS--d.txt")), "AB" + kKanjiSjis + "\r\n");
             EXPECT_EQ(ReadFile(w.File("EQ-データ ファイル-SJIS.csv")),
                       "=\"CD\",=\"" + kKanjiSjis + "\"\r\n");
         },
         [](Window& w) {
             ConvertInWindow(w, "lay out.cfg", "データ ファイル.txt");
             EXPECT_TRUE(w.ops.messages.empty());
             EXPECT_EQ(w.form.Window.Caption(), Sjis("Mirotaba  - データ ファイル.txt"));
             EXPECT_EQ(ReadFile(w.File("データ ファイル-SJIS.csv")), "CD," + kKanjiSjis + "\r\n");
         }},
    };
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, GiveTheirMessageOrACorrectResult) {
    const BadInput& c = GetParam();
#ifdef _WIN32
    // These names must match the table's exactly, or a renamed case would run on Windows and fail
    // there. GTEST_SKIP leaves the whole test, so neither half runs.
    for (const char* posixOnly :
         {"data_file_is_a_device", "data_file_is_a_pipe_without_writer", "binary_transfer_is_a_device",
          "copy_clause_is_a_device"}) {
        if (std::string(c.name) == posixOnly)
            GTEST_SKIP() << "Windows has no /dev/zero, named pipes or links to make";
    }
#endif
    {
        SCOPED_TRACE("mirotaba-cli");
        // This Window is never started here and serves as the folder for the program's run. It
        // goes away at the end of the block, so the second half starts from an empty folder.
        Window w;
        w.Put("s.ini", kSettings);
        c.make(w);
        const CliOutcome o = RunInFolder(w.dir, c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        // An empty err means silence when the status is 0. With status 1 it means that something
        // must be written, whatever the words.
        if (c.status == 0 || !c.err.empty()) {
            EXPECT_EQ(o.err, ExpandDir(c.err, w.dir.Path()));
        } else {
            EXPECT_NE(o.err, "");
        }
        if (c.programDid) c.programDid(w);
    }
    if (c.window) {
        SCOPED_TRACE("main window");
        Window w;
        w.Put("mirotaba.ini", kSettings);
        c.make(w);
        // Started after the inputs are made, so that a case's own mirotaba.ini is in place when
        // the window begins.
        w.Start();
        c.window(w);
    }
    // Whatever the input, a run keeps to a few times the size of its largest file.
    EXPECT_LT(peakKilobytes, 2048L * 1024) << "kilobytes at the most of a program run";
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirotaba::test
