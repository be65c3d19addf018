/*
 * Runs IniFile against real files in a temporary folder, first reading strings, numbers and
 * booleans, then writing them, then failing to write. The constructor loads the text, reads are
 * answered from it, and each write saves the whole text again, so tests compare the bytes on disk
 * with Text() and with a second object on the same path. Keys and sections that are not found give
 * the caller's default. A failed write throws AppError and must leave both the file and the text
 * in memory as they were; faults are injected for a limited scope to bring this about.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "support/expected_error.h"
#include "support/fault_hook.h"
#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;


// ---- reading strings

struct ReadStringCase {
    const char* name;
    // Complete file bytes with their line ends, because CR, LF and CR LF are all tested.
    std::string content;
    const char* section;
    const char* key;
    std::string expected;  // the default is "DEF"
};

class ReadStringTest : public testing::TestWithParam<ReadStringCase> {};

// Writes the file before the object is built, since the constructor is what reads it.
TEST_P(ReadStringTest, GivesValueOrDefault) {
    const ReadStringCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("a.ini"), c.content);
    IniFile ini(dir.File("a.ini"));
    // A default that is not empty separates a key with an empty value, which gives "", from a
    // missing key, which gives DEF.
    EXPECT_EQ(ini.ReadString(c.section, c.key, "DEF"), c.expected);
}

// Longer than the 2047 bytes a read returns. It stands above the suite because objects in one
// source file are initialised in order.
const std::string kLongValue(3000, 'v');

// Blanks around a value go first, then one matching pair of quotes, so blanks inside quotes
// survive. Among sections or keys of equal name the first counts, even if the key is found just in
// the second: [S] with A=1 followed by [s] with K=2 gives DEF for K. A 0x1A byte ends the text
// wherever it stands, even inside a value. Name matching has to step over two-byte characters, or
// 83 41 would match 83 61.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadStringTest,
    testing::Values(
        ReadStringCase{"Plain", "[General]\r\nCurrentDir=/data\r\n", "General", "CurrentDir", "/data"},
        ReadStringCase{"EmptyValueIsNotDefault", "[FileExt]\r\nConfigExt=\r\n", "FileExt", "ConfigExt", ""},
        ReadStringCase{"MissingKey", "[FileExt]\r\nCopyExt=.cob\r\n", "FileExt", "ConfigExt", "DEF"},
        ReadStringCase{"MissingSection", "[Other]\r\nConfigExt=.x\r\n", "FileExt", "ConfigExt", "DEF"},
        ReadStringCase{"EmptyFile", "", "FileExt", "ConfigExt", "DEF"},
        ReadStringCase{"NamesIgnoreCase", "[general]\r\ncurrentdir=/d\r\n", "General", "CurrentDir", "/d"},
        ReadStringCase{"BlanksAroundNamesAndValue", "  [ General ]  \r\n  Key \t=  a b  \t\r\n", "General",
                       "Key", "a b"},
        ReadStringCase{"DoubleQuotesDropped", "[S]\r\nK=\"  q  \"\r\n", "S", "K", "  q  "},
        ReadStringCase{"SingleQuotesDropped", "[S]\r\nK='x'\r\n", "S", "K", "x"},
        ReadStringCase{"OnlyOnePairDropped", "[S]\r\nK=\"\"x\"\"\r\n", "S", "K", "\"x\""},
        ReadStringCase{"UnpairedQuotesKept", "[S]\r\nK=\"x'\r\n", "S", "K", "\"x'"},
        ReadStringCase{"LoneQuoteKept", "[S]\r\nK=\"\r\n", "S", "K", "\""},
        ReadStringCase{"EqualsInValue", "[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
        ReadStringCase{"FirstSectionWins", "[S]\r\nA=1\r\n[s]\r\nK=2\r\n", "S", "K", "DEF"},
        ReadStringCase{"FirstKeyWins", "[S]\r\nK=1\r\nk=2\r\n", "S", "K", "1"},
        ReadStringCase{"KeyBeforeAnySection", "K=1\r\n[S]\r\n", "S", "K", "DEF"},
        ReadStringCase{"CommentedKeyIgnored", "[S]\r\n;K=1\r\n", "S", "K", "DEF"},
        ReadStringCase{"LineWithoutEqualsIgnored", "[S]\r\nK\r\n", "S", "K", "DEF"},
        ReadStringCase{"EndMarkEndsText", "[S]\r\nA=1\x1A\r\nK=2\r\n", "S", "K", "DEF"},
        ReadStringCase{"EndMarkInsideValue",
                       "[S]\r\nK=ab\x1A"
                       "cd\r\n",
                       "S", "K", "ab"},
        ReadStringCase{"LfLines", "[S]\nA=1\nK=2\n", "S", "K", "2"},
        ReadStringCase{"CrLines", "[S]\rA=1\rK=2\r", "S", "K", "2"},
        ReadStringCase{"NoFinalLineEnd", "[S]\r\nK=last", "S", "K", "last"},
        // Notepad's UTF-8 files start with a byte order mark: the first section is still a section.
        ReadStringCase{"ByteOrderMarkPassedOver", "\xEF\xBB\xBF[S]\r\nK=1\r\n", "S", "K", "1"},
        ReadStringCase{"ByteOrderMarkOnlyAtTheStart", "[S]\r\n\xEF\xBB\xBFK=1\r\n", "S", "K", "DEF"},
        ReadStringCase{"ValueCutTo2047Bytes", "[S]\r\nK=" + kLongValue + "\r\n", "S", "K",
                       std::string(2047, 'v')},
        // "ア" is 83 41 and "ャ" is 83 61: only ASCII letters fold, never the second byte of a pair.
        ReadStringCase{"KanjiNameMatchesExactly", "[\x83\x41]\r\nK=1\r\n", "\x83\x41", "K", "1"},
        ReadStringCase{"KanjiSecondByteDoesNotFold", "[\x83\x41]\r\nK=1\r\n", "\x83\x61", "K", "DEF"},
        ReadStringCase{"KanjiValueKept", "[S]\r\nK=\x8a\xbf\x8e\x9a\r\n", "S", "K", "\x8a\xbf\x8e\x9a"}),
    [](const testing::TestParamInfo<ReadStringCase>& info) { return std::string(info.param.name); });

// ---- reading numbers and booleans

struct ReadNumberCase {
    const char* name;
    const char* line;  // the key line in section [S], or "" for a missing key
    // 40 here means either that the conversion failed or that the key is missing; no row has 40 as
    // its real value.
    int32_t integer;   // read with default 40
    // Together with boolTrue this shows whether the value was understood: equal results come from
    // the file, false and true come from the two defaults.
    bool boolFalse;    // read with default false
    bool boolTrue;     // read with default true
};

class ReadNumberTest : public testing::TestWithParam<ReadNumberCase> {};

TEST_P(ReadNumberTest, ConvertsOrFallsBack) {
    const ReadNumberCase& c = GetParam();
    TempDir dir;
    // The Missing row leaves an empty line in the section, so the section exists without the key.
    WriteFile(dir.File("a.ini"), std::string("[S]\r\n") + c.line + "\r\n");
    IniFile ini(dir.File("a.ini"));
    EXPECT_EQ(ini.ReadInteger("S", "K", 40), c.integer);
    EXPECT_EQ(ini.ReadBool("S", "K", false), c.boolFalse);
    EXPECT_EQ(ini.ReadBool("S", "K", true), c.boolTrue);
}

// Any number other than 0 reads as true, negative ones included. A conversion takes the whole
// value or nothing: "12 x" and "true1" fall back to the default, and so does 2147483648, one more
// than a 32-bit signed integer holds. Quotes are dropped before the conversion, so both numbers
// and words may be quoted.
INSTANTIATE_TEST_SUITE_P(Values, ReadNumberTest,
                         testing::Values(ReadNumberCase{"Zero", "K=0", 0, false, false},
                                         ReadNumberCase{"One", "K=1", 1, true, true},
                                         ReadNumberCase{"Two", "K=2", 2, true, true},
                                         ReadNumberCase{"Negative", "K=-5", -5, true, true},
                                         ReadNumberCase{"Hex0x", "K=0x20", 32, true, true},
                                         ReadNumberCase{"HexDollar", "K=$1f", 31, true, true},
                                         ReadNumberCase{"Quoted", "K=\"0x20\"", 32, true, true},
                                         ReadNumberCase{"BlanksAround", "K=  12  ", 12, true, true},
                                         // Booleans also read as words, in any case; numbers do not.
                                         ReadNumberCase{"WordFalse", "K=false", 40, false, false},
                                         ReadNumberCase{"WordTrue", "K=true", 40, true, true},
                                         ReadNumberCase{"WordYes", "K=Yes", 40, true, true},
                                         ReadNumberCase{"WordNo", "K=NO", 40, false, false},
                                         ReadNumberCase{"WordOn", "K=on", 40, true, true},
                                         ReadNumberCase{"WordOff", "K=Off", 40, false, false},
                                         ReadNumberCase{"QuotedWord", "K='FALSE'", 40, false, false},
                                         ReadNumberCase{"WordWithMore", "K=true1", 40, false, true},
                                         ReadNumberCase{"Letters", "K=abc", 40, false, true},
                                         ReadNumberCase{"TextAfterDigits", "K=12 x", 40, false, true},
                                         ReadNumberCase{"OutOfRange", "K=2147483648", 40, false, true},
                                         ReadNumberCase{"Empty", "K=", 40, false, true},
                                         ReadNumberCase{"Missing", "", 40, false, true}),
                         [](const testing::TestParamInfo<ReadNumberCase>& info) {
                             // Becomes part of the test name, so it must be unique in the suite
                             // and made of letters and digits.
                             return std::string(info.param.name);
                         });

// A missing file has to be told apart from an unreadable one: the first may be created by a write,
// the second must not be overwritten.
TEST(IniFileRead, MissingFileReadsAsEmptyAndFirstWriteCreatesIt) {
    TempDir dir;
    const std::string path = dir.File("new.ini");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("General", "CurrentDir", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("General", "DisplayLineNum", 40), 40);
    EXPECT_EQ(ini.ReadErrorText(), "");  // missing is no error
    // Constructing and reading must not create the file.
    EXPECT_FALSE(test::Exists(path));

    ini.WriteInteger("General", "DisplayLineNum", -5);
    // The section made by the write before is found again, so the file gets one [General] with
    // both keys.
    ini.WriteBool("General", "ShowKanjiStr", true);
    ini.WriteString("FileExt", "ConfigExt", ".cfg");
    EXPECT_EQ(ReadFile(path),
              "[General]\r\nDisplayLineNum=-5\r\nShowKanjiStr=1\r\n[FileExt]\r\nConfigExt=.cfg\r\n");
}

// ---- writing

// A settings file that is a link (to a shared copy in another folder, through a chain of two
// links) stays a link: each write replaces the file it names, in that file's folder.
TEST(IniFileWrite, WritesThroughALink) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: making a link needs a privilege, and the program takes links as names there";
#endif
    // Compiled on Windows too, as std::filesystem is portable; the skip above merely returns
    // before this point.
    TempDir dir;
    std::filesystem::create_directory(dir.File("shared"));
    WriteFile(dir.File("shared/real.ini"), "[General]\r\nDisplayLineNum=7\r\n");
    // A relative target counts from the folder of the link, not from the working directory of the
    // process.
    std::filesystem::create_symlink("shared/real.ini", dir.File("middle.ini"));
    std::filesystem::create_symlink(dir.File("middle.ini"), dir.File("mirotaba.ini"));

    IniFile ini(dir.File("mirotaba.ini"));
    ini.WriteInteger("General", "DisplayLineNum", 9);
    // Replacing a file by renaming over the link's own name would turn the link into a plain file,
    // so both links are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("mirotaba.ini")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("middle.ini")));
    EXPECT_EQ(ReadFile(dir.File("shared/real.ini")), "[General]\r\nDisplayLineNum=9\r\n");
    // A temporary file left beside the links would show up in this list.
    EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"middle.ini", "mirotaba.ini", "shared"}));
}

// Starts from a deliberately irregular file and makes five changes through one object, so each
// write works on the result of the one before.
TEST(IniFileWrite, KeepsEveryOtherLineByteForByte) {
    TempDir dir;
    const std::string path = dir.File("odd.ini");
    WriteFile(path, test::Fixture("settings/odd.ini"));

    IniFile ini(path);
    ini.WriteInteger("General", "DisplayLineNum", 7);  // present, odd spacing, other case
    ini.WriteBool("General", "ShowKanjiStr", true);    // missing; only a comment names it
    ini.WriteBool("CSV", "NeedEqFile", false);         // missing; the last key line ends in CR
    ini.WriteString("FileExt", "DataExt", ".dat");     // missing; the file has no final line end
    ini.WriteString("SavePath", "CSVPath", "csv");     // section missing
    // Compared in hex so that a difference in line ends or control bytes is visible in the failure
    // output.
    EXPECT_EQ(test::ToHex(ReadFile(path)), test::ToHex(test::Fixture("settings/odd_written.ini")));
    EXPECT_EQ(ini.Text(), test::Fixture("settings/odd_written.ini"));

    // A new object reads from disk, so these checks do not lean on what the first one holds in
    // memory. The defaults differ from the expected values, so a lost key cannot pass.
    IniFile again(path);
    EXPECT_EQ(again.ReadInteger("General", "DisplayLineNum", 40), 7);
    EXPECT_TRUE(again.ReadBool("General", "ShowKanjiStr", false));
    EXPECT_FALSE(again.ReadBool("CSV", "NeedEqFile", true));
    EXPECT_EQ(again.ReadString("FileExt", "DataExt", ""), ".dat");
    EXPECT_EQ(again.ReadString("SavePath", "CSVPath", ""), "csv");
    // This key and CurrentDir below were not written by the test; they show that the old content
    // can still be read.
    EXPECT_EQ(again.ReadString("Extra", "Color", ""), "blue");
    EXPECT_EQ(again.ReadString("General", "CurrentDir", ""), "/home/user/data files");
}

struct WriteCase {
    const char* name;
    std::string before;
    // Takes the object by reference and may write more than once; the file is compared after the
    // last write.
    std::function<void(IniFile&)> write;
    std::string after;
};

class WriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, ChangesOnlyTheKey) {
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteFile(path, c.before);
    IniFile ini(path);
    c.write(ini);
    EXPECT_EQ(ReadFile(path), c.after);
    // The text in memory must match the file, or the next write would save something else.
    EXPECT_EQ(ini.Text(), c.after);
    // Loading what was saved must give the same text again.
    EXPECT_EQ(IniFile(path).Text(), ini.Text());
}

// A replacement changes the value and keeps the name, the spacing around = and the line end: k =
// "old" becomes k = v. A new key goes right after the last key line of its section, ahead of blank
// lines and comments that lead to the next one; a section without keys takes it after the header.
// A new section goes to the end of the text, but before a 0x1A byte, as it could not be read
// behind it. A value is cut at a line break or 0x1A, so it cannot add lines of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTest,
    testing::Values(
        WriteCase{"ReplaceKeepsLfEnd", "[S]\nK=1\nL=2\n", [](IniFile& f) { f.WriteString("S", "K", "new"); },
                  "[S]\nK=new\nL=2\n"},
        WriteCase{"ReplaceDropsQuotesAndTrailingBlanks", "[S]\r\nk = \"old\"  \r\n",
                  [](IniFile& f) { f.WriteString("S", "K", "v"); }, "[S]\r\nk = v\r\n"},
        WriteCase{"ReplaceWithEmpty", "[S]\r\nK=1\r\n", [](IniFile& f) { f.WriteString("S", "K", ""); },
                  "[S]\r\nK=\r\n"},
        WriteCase{"AddAfterLastKeyOfSection", "[S]\r\nA=1\r\n\r\n; next\r\n[T]\r\nB=2\r\n",
                  [](IniFile& f) { f.WriteString("s", "K", "v"); },
                  "[S]\r\nA=1\r\nK=v\r\n\r\n; next\r\n[T]\r\nB=2\r\n"},
        WriteCase{"AddToSectionWithoutKeys", "[S]\r\n\r\n[T]\r\n",
                  [](IniFile& f) { f.WriteString("S", "K", "v"); }, "[S]\r\nK=v\r\n\r\n[T]\r\n"},
        WriteCase{"AddAfterHeaderWithoutLineEnd", "[S]", [](IniFile& f) { f.WriteString("S", "K", "v"); },
                  "[S]\r\nK=v\r\n"},
        WriteCase{"AddSectionAfterLastLineWithoutEnd", "[S]\r\nA=1",
                  [](IniFile& f) { f.WriteString("T", "K", "v"); }, "[S]\r\nA=1\r\n[T]\r\nK=v\r\n"},
        WriteCase{"AddSectionBeforeEndMark", "[S]\r\nA=1\r\n\x1Atrailer",
                  [](IniFile& f) { f.WriteString("T", "K", "v"); },
                  "[S]\r\nA=1\r\n[T]\r\nK=v\r\n\x1Atrailer"},
        WriteCase{"WritesIntoFirstOfTwoSections", "[S]\r\nA=1\r\n[S]\r\nK=2\r\n",
                  [](IniFile& f) { f.WriteString("S", "K", "v"); }, "[S]\r\nA=1\r\nK=v\r\n[S]\r\nK=2\r\n"},
        WriteCase{"IntegerDecimal", "", [](IniFile& f) { f.WriteInteger("S", "K", -2147483647 - 1); },
                  "[S]\r\nK=-2147483648\r\n"},
        WriteCase{"BooleanOneAndZero", "",
                  [](IniFile& f) {
                      // The first write creates [S] in an empty file and the second must add to
                      // it, giving T=1 and F=0 under one header.
                      f.WriteBool("S", "T", true);
                      f.WriteBool("S", "F", false);
                  },
                  "[S]\r\nT=1\r\nF=0\r\n"},
        WriteCase{"ValueEndsAtLineBreak", "[S]\r\nK=1\r\n",
                  [](IniFile& f) { f.WriteString("S", "K", "a\r\n[Evil]\r\nX=1"); }, "[S]\r\nK=a\r\n"},
        WriteCase{"ValueEndsAtEndMark", "[S]\r\nK=1\r\nL=2\r\n",
                  [](IniFile& f) {
                      // The literal is split because a hex escape takes in all hex digits that
                      // follow: "\x1Ab" would be read as a single escape.
                      f.WriteString("S", "K",
                                    "a\x1A"
                                    "b");
                  },
                  "[S]\r\nK=a\r\nL=2\r\n"},
        WriteCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[S]\r\nK=1\r\n",
                  [](IniFile& f) {
                      // The section header stands directly behind the byte order mark; if it were
                      // not recognised, a second [S] would be added.
                      f.WriteString("S", "K", "2");
                      f.WriteString("T", "L", "3");
                  },
                  "\xEF\xBB\xBF[S]\r\nK=2\r\n[T]\r\nL=3\r\n"},
        WriteCase{"KanjiValue", "", [](IniFile& f) { f.WriteString("S", "K", "\x8a\xbf\x8e\x9a"); },
                  "[S]\r\nK=\x8a\xbf\x8e\x9a\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// ---- failed writes

struct FaultCase {
    // The rows follow the steps of a save: create a new file, write it, flush it and rename it
    // over the old one. Since the old file is untouched until the rename, a failure at any of
    // these steps can leave it whole.
    const char* name;
    io::Op op;
    // An errno value that the failing operation reports.
    int error;
};

class WriteFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(WriteFaultTest, OldFileStaysWhole) {
    const FaultCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("a.ini");
    const std::string before = "; keep\r\n[S]\r\nK=old\r\n";
    WriteFile(path, before);
    IniFile ini(path);
    {
        // Set up after the file was loaded and gone at the end of the block, so the checks below
        // use the file system without faults.
        test::InjectedFault fault({c.op, "", 1, c.error});
        EXPECT_EQ(test::ExpectedError<AppError>([&] { ini.WriteString("S", "K", "new"); }),
                  Sjis("設定ファイル ") + path + Sjis(" に書き込めません"));
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(test::FileNames(dir.Path()), std::vector<std::string>{"a.ini"});  // no temporary file left
    // The change must be undone in memory as well, or reads would give a value that was not saved
    // and a later write would carry it along.
    EXPECT_EQ(ini.ReadString("S", "K", ""), "old");
    EXPECT_EQ(ini.Text(), before);

    // The same object writes once the fault has gone.
    ini.WriteString("S", "K", "new");
    // Shows that the failure left nothing in the object that blocks later writes.
    EXPECT_EQ(ReadFile(path), "; keep\r\n[S]\r\nK=new\r\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTest,
                         testing::Values(FaultCase{"CreateDenied", io::Op::Create, EACCES},
                                         FaultCase{"DiskFull", io::Op::Write, ENOSPC},
                                         FaultCase{"FlushFails", io::Op::Flush, EIO},
                                         FaultCase{"RenameFails", io::Op::Rename, EACCES}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

// The caller passes the path in the form the message shows it, so a path with Japanese characters
// has to be converted to Shift_JIS first.
void ExpectWriteRefused(IniFile& ini, const std::string& shownPath) {
    EXPECT_EQ(test::ExpectedError<AppError>([&] { ini.WriteBool("S", "K", true); }),
              Sjis("設定ファイル ") + shownPath + Sjis(" に書き込めません"));
}

TEST(IniFileWriteFailure, FolderMissingNamesThePathInShiftJis) {
    TempDir dir;
    const std::string path = dir.File("無い/設定.ini");
    // A missing folder is no error at this point; it comes to light at the first write.
    IniFile ini(path);
    ExpectWriteRefused(ini, Sjis(path));  // the native name shown in Shift_JIS
    // The write must not create the folder on its own.
    EXPECT_FALSE(test::Exists(dir.File("無い")));
}

// Building the object on a folder must not throw; the write is what gets refused, and the folder
// stays.
TEST(IniFileWriteFailure, PathIsAFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("a.ini"));
    IniFile ini(dir.File("a.ini"));
    ExpectWriteRefused(ini, dir.File("a.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a.ini")));
}

TEST(IniFileWriteFailure, ReadOnlyFileIsNotReplaced) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteFile(path, "[S]\r\nK=0\r\n");
    // On POSIX systems a rename needs write permission for the folder, not for the file it
    // replaces. The folder is writable here, so the save has to look at the file's own permission
    // to refuse.
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    IniFile ini(path);
    ExpectWriteRefused(ini, path);
    EXPECT_EQ(ReadFile(path), "[S]\r\nK=0\r\n");
}

// After a failed load the object holds no text, so saving it would reduce the file to the one new
// key and lose Other=keep. Writes are therefore refused for as long as the object lives, even when
// the fault has gone.
TEST(IniFileWriteFailure, FileThatCouldNotBeReadIsNotOverwritten) {
    const struct {
        const char* name;
        io::Op op;
        int error;
    } cases[] = {{"open denied", io::Op::Open, EACCES}, {"read error", io::Op::Read, EIO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("a.ini");
        WriteFile(path, "[S]\r\nK=0\r\nOther=keep\r\n");
        // Held by pointer because the object must be built while the fault is active and used
        // after that block has ended.
        std::unique_ptr<IniFile> ini;
        {
            test::InjectedFault fault({c.op, "", 1, c.error});
            ini = std::make_unique<IniFile>(path);
        }
        // The file says K=0, so true can come from nothing but the default.
        EXPECT_TRUE(ini->ReadBool("S", "K", true));  // read as empty: the default
        // The cause of the failed load stays available to the caller, with the operation, the path
        // and the error code.
        EXPECT_EQ(ini->ReadErrorText(), io::ErrorText(c.op, path, c.error));
        ExpectWriteRefused(*ini, path);
        EXPECT_EQ(ReadFile(path), "[S]\r\nK=0\r\nOther=keep\r\n");
    }
}

TEST(IniFileWriteFailure, ReadOnlyFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows a read-only folder still takes new files";
#else
    // Kept out of the Windows build altogether, because chmod and access come from POSIX headers.
    TempDir dir;
    const std::string folder = dir.File("ro");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/a.ini";
    // Written while the folder still takes new files; the permission is removed afterwards.
    WriteFile(path, "[S]\r\nK=0\r\n");
    ::chmod(folder.c_str(), 0555);
    // Some users, root above all, are not held back by permission bits, and for them the write
    // would succeed. The permission is restored before skipping too, so that the folder's content
    // can be deleted.
    if (::access(folder.c_str(), W_OK) == 0) {
        ::chmod(folder.c_str(), 0755);
        GTEST_SKIP() << "this user may write into read-only folders";
    }
    IniFile ini(path);
    // The file itself is writable; what fails is creating the new file next to it.
    ExpectWriteRefused(ini, path);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadFile(path), "[S]\r\nK=0\r\n");
#endif
}

}  // namespace
}  // namespace mirotaba
