/*
 * Checks how settings are read from an INI file into a Settings record, and what the record holds
 * when the file or a key is absent. Load fills a record whose fields were first spoiled by
 * Scrambled, so a default seen afterwards was put there by the load. Describe turns the older
 * fields into text for whole-record comparison, while the Encoding, COPY-clause and Threads fields
 * are asserted one by one in their own tests. Files are written into a temporary folder per test,
 * apart from one shared fixture.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "settings/ini_file.h"
#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::TempDir;
using test::WriteFile;

// The whole record as text, so that a failure shows every field that differs.
std::string Describe(const Settings& s) {
    // Builds one "name=value" line per field in a fixed order, which the literal texts in the
    // tests repeat exactly. A field added here must be added to those literals too, and a field
    // not listed here cannot make a comparison fail.
    std::string t;
    auto add = [&t](const char* name, const std::string& value) {
        t.append(name).append("=").append(value) += '\n';
    };
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    add("DisplayLineNum", std::to_string(s.DisplayLineNum));
    add("SameLengthOnly", flag(s.SameLengthOnly));
    add("ShowKanjiStr", flag(s.ShowKanjiStr));
    add("CurrentDir", s.CurrentDir);
    add("IgnoreIfFfhFound", flag(s.IgnoreIfFfhFound));
    add("CommentAfterSemicolon", flag(s.CommentAfterSemicolon));
    add("Comma2Period", flag(s.Comma2Period));
    add("RightTrim", flag(s.RightTrim));
    add("AllQuote", flag(s.AllQuote));
    add("TrimLeadingZero", flag(s.TrimLeadingZero));
    add("NeedEqFile", flag(s.NeedEqFile));
    add("ConfigExt", s.ConfigExt);
    add("CopyExt", s.CopyExt);
    add("DataExt", s.DataExt);
    add("SameDirectory", flag(s.SameDirectory));
    add("DifferentNameByFileType", flag(s.DifferentNameByFileType));
    add("KanjiTextPath", s.KanjiTextPath);
    add("CSVPath", s.CSVPath);
    add("CSVWithEqualPath", s.CSVWithEqualPath);
    return t;
}

// A record whose every field differs from its default, to show that a load sets them all.
Settings Scrambled() {
    Settings s;
    s.DisplayLineNum = 999;
    s.SameLengthOnly = false;
    s.ShowKanjiStr = true;
    s.CurrentDir = "/somewhere/";
    s.IgnoreIfFfhFound = s.CommentAfterSemicolon = s.Comma2Period = true;
    s.RightTrim = false;
    s.AllQuote = s.TrimLeadingZero = true;
    s.NeedEqFile = s.SameDirectory = s.DifferentNameByFileType = false;
    s.ConfigExt = s.CopyExt = s.DataExt = ".zzz";
    s.KanjiTextPath = s.CSVPath = s.CSVWithEqualPath = "zzz";
    s.RedefinesFirst = s.ResolveNestedCopy = true;
    return s;
}

// Starting from Scrambled rather than a fresh record matters: a field that LoadSettings left alone
// would show up as 999 or "zzz" instead of passing as a default.
Settings Load(const std::string& path) {
    Settings s = Scrambled();
    LoadSettings(IniFile(path), s);
    return s;
}

TEST(Settings, NoFileGivesEveryDefault) {
    TempDir dir;
    const std::string expected =
        "DisplayLineNum=40\nSameLengthOnly=true\nShowKanjiStr=false\nCurrentDir=\nIgnoreIfFfhFound=false\n"
        "CommentAfterSemicolon=false\nComma2Period=false\nRightTrim=true\nAllQuote=false\n"
        "TrimLeadingZero=false\nNeedEqFile=true\nConfigExt=.cfg\nCopyExt=.txt\nDataExt=.txt\n"
        "SameDirectory=true\nDifferentNameByFileType=true\nKanjiTextPath=\nCSVPath=\nCSVWithEqualPath=\n";
    // The file is never created, so this also fixes that a missing file is no error and still
    // overwrites the spoiled values.
    EXPECT_EQ(Describe(Load(dir.File("none.ini"))), expected);
    // Ties DefaultSettings to the same literal, so the two sources of defaults cannot drift apart.
    EXPECT_EQ(Describe(DefaultSettings()), expected);
}

TEST(Settings, EveryKeyIsRead) {
    // The expected values all differ from the defaults, so a key that was ignored would show its
    // default here. The flags equal those of Scrambled, however, so it is the no-file test that
    // proves a flag is written at all; the two tests work as a pair.
    Settings s = Load(test::FixturePath("settings/all_keys.ini"));
    // The literal is split after \x83 because a hex escape takes in as many hex digits as follow,
    // and the "f" would otherwise become part of it.
    EXPECT_EQ(
        Describe(s),
        "DisplayLineNum=100\nSameLengthOnly=false\nShowKanjiStr=true\nCurrentDir=/home/user/\x83" "f\x81[\x83^\n"
        "IgnoreIfFfhFound=true\nCommentAfterSemicolon=true\nComma2Period=true\nRightTrim=false\n"
        "AllQuote=true\nTrimLeadingZero=true\nNeedEqFile=false\nConfigExt=.lay\nCopyExt=.cbl\n"
        "DataExt=.dat\nSameDirectory=false\nDifferentNameByFileType=false\nKanjiTextPath=sjis\n"
        "CSVPath=csv\nCSVWithEqualPath=eq\n");
}

// The Encoding keys: off without the section; read as written.
TEST(Settings, EncodingKeys) {
    TempDir dir;
    Settings s = Load(dir.File("none.ini"));
    EXPECT_EQ(s.InputCodePage, "");
    EXPECT_FALSE(s.VariableRecords);
    EXPECT_EQ(s.OutputEncoding, "");
    EXPECT_FALSE(s.Utf8Bom);
    EXPECT_FALSE(s.KeepControlChars);
    EXPECT_EQ(s.GaijiTable, "");
    EXPECT_FALSE(OutputIsUtf8(s));
    // The doubled backslashes are single ones in the file, and the path must come back with them
    // untouched, not treated as escapes.
    WriteFile(dir.File("a.ini"),
              "[Encoding]\r\nInputCodePage=ebcdic-930\r\nVariableRecords=1\r\nOutputEncoding=UTF-"
              "8\r\nUtf8Bom=1\r\nKeepControlChars=1\r\nGaijiTable=C:\\host\\gaiji.txt\r\n");
    s = Load(dir.File("a.ini"));
    EXPECT_EQ(s.InputCodePage, "ebcdic-930");
    EXPECT_TRUE(s.VariableRecords);
    EXPECT_EQ(s.OutputEncoding, "UTF-8");
    EXPECT_TRUE(s.Utf8Bom);
    EXPECT_TRUE(s.KeepControlChars);
    EXPECT_EQ(s.GaijiTable, "C:\\host\\gaiji.txt");
    EXPECT_TRUE(OutputIsUtf8(s));
    // Names match in any letter case, and the empty name counts as known because it is what a file
    // without the key gives.
    for (const char* known : {"", "shift_jis", "SJIS", "utf-8", "Utf8"})
        EXPECT_TRUE(KnownOutputEncoding(known)) << known;
    // The leading space in the last name shows that the check does not trim.
    for (const char* unknown : {"utf-16", "euc-jp", " utf-8"})
        EXPECT_FALSE(KnownOutputEncoding(unknown)) << unknown;
}

// The keys of the COPY-clause reading: off unless the file sets them, read as the other flags.
TEST(Settings, CopyClauseKeys) {
    TempDir dir;
    const Settings none = Load(dir.File("none.ini"));
    // Scrambled turned both flags on, so finding them off means that the load cleared them.
    EXPECT_FALSE(none.RedefinesFirst);
    EXPECT_FALSE(none.ResolveNestedCopy);
    EXPECT_FALSE(DefaultSettings().RedefinesFirst || DefaultSettings().ResolveNestedCopy);
    WriteFile(dir.File("a.ini"), "[General]\r\nRedefinesFirst=1\r\nResolveNestedCopy=1\r\n");
    const Settings on = Load(dir.File("a.ini"));
    EXPECT_TRUE(on.RedefinesFirst);
    EXPECT_TRUE(on.ResolveNestedCopy);
}

// The run's threads: two unless the file says otherwise.
TEST(Settings, ThreadsKey) {
    TempDir dir;
    EXPECT_EQ(DefaultSettings().Threads, 2);
    EXPECT_EQ(Load(dir.File("none.ini")).Threads, 2);
    // Zero must come back as 0 and not as the default of 2, which applies only when the key is
    // absent. Each round rewrites the same file, so WriteFile has to replace the earlier content.
    for (const auto& [text, threads] : {std::pair{"1", 1}, std::pair{"8", 8}, std::pair{"0", 0}}) {
        WriteFile(dir.File("t.ini"), std::string("[General]\r\nThreads=") + text + "\r\n");
        EXPECT_EQ(Load(dir.File("t.ini")).Threads, threads) << text;
    }
}

// One settings file each; every field not named keeps its default.
struct LoadCase {
    // Becomes the last part of the test's name, so it must be unique in the list and use only
    // letters, digits and underscores.
    const char* name;
    std::string content;
    // Applied to the defaults to give the expected record; an empty function means that the file's
    // content must change nothing.
    std::function<void(Settings&)> change;
};

class LoadTest : public testing::TestWithParam<LoadCase> {};

// Compares texts rather than records, so a case can only check fields that Describe lists.
TEST_P(LoadTest, ReadsAsExpected) {
    const LoadCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.File("a.ini"), c.content);
    Settings expected = DefaultSettings();
    c.change(expected);
    EXPECT_EQ(Describe(Load(dir.File("a.ini"))), Describe(expected));
}

// The cases fix these reading rules. Flags take words in any case as well as numbers, and any
// number but 0 is true, so 2 leaves SameLengthOnly on. Numbers may be hexadecimal (0x20 gives 2 *
// 16 = 32) or negative, with no clamping of -5, while "abc" or nothing gives the default 40. An
// empty text value stays empty instead of turning into ".cfg", and quotes are removed but the
// spaces inside them kept. Section and key names ignore case, and a key counts only in its own
// section.
INSTANTIATE_TEST_SUITE_P(
    Keys, LoadTest,
    testing::Values(LoadCase{"SameLengthOnlyWordFalse", "[General]\r\nSameLengthOnly=false\r\n",
                             [](Settings& s) { s.SameLengthOnly = false; }},
                    LoadCase{"RightTrimWordOff", "[CSV]\r\nRightTrim=OFF\r\n",
                             [](Settings& s) { s.RightTrim = false; }},
                    LoadCase{"ShowKanjiStrWordYes", "[General]\r\nShowKanjiStr=yes\r\n",
                             [](Settings& s) { s.ShowKanjiStr = true; }},
                    LoadCase{"SameLengthOnlyZero", "[General]\r\nSameLengthOnly=0\r\n",
                             [](Settings& s) { s.SameLengthOnly = false; }},
                    LoadCase{"SameLengthOnlyTwo", "[General]\r\nSameLengthOnly=2\r\n", [](Settings&) {}},
                    LoadCase{"ShowKanjiStrTwo", "[General]\r\nShowKanjiStr=2\r\n",
                             [](Settings& s) { s.ShowKanjiStr = true; }},
                    LoadCase{"DisplayLineNumHex", "[General]\r\nDisplayLineNum=0x20\r\n",
                             [](Settings& s) { s.DisplayLineNum = 32; }},
                    LoadCase{"DisplayLineNumLetters", "[General]\r\nDisplayLineNum=abc\r\n",
                             [](Settings&) {}},
                    LoadCase{"DisplayLineNumNegative", "[General]\r\nDisplayLineNum=-5\r\n",
                             [](Settings& s) { s.DisplayLineNum = -5; }},
                    LoadCase{"DisplayLineNumEmpty", "[General]\r\nDisplayLineNum=\r\n", [](Settings&) {}},
                    LoadCase{"ConfigExtEmptyIsNotDefault", "[FileExt]\r\nConfigExt=\r\n",
                             [](Settings& s) { s.ConfigExt = ""; }},
                    LoadCase{"DataExtWithoutPeriod", "[FileExt]\r\nDataExt=txt\r\n",
                             [](Settings& s) { s.DataExt = "txt"; }},
                    LoadCase{"QuotedPath", "[SavePath]\r\nCSVPath=\" csv out \"\r\n",
                             [](Settings& s) { s.CSVPath = " csv out "; }},
                    LoadCase{"LowerCaseSection", "[general]\r\ncurrentdir=/data/\r\n",
                             [](Settings& s) { s.CurrentDir = "/data/"; }},
                    LoadCase{"KeyInWrongSection", "[CSV]\r\nDisplayLineNum=7\r\n", [](Settings&) {}},
                    LoadCase{"WindowKeysAreNoFields", "[Window]\r\nTop=1\r\nLeft=2\r\n", [](Settings&) {}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirotaba
