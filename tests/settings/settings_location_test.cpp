// Where the settings file lives: beside the executable while its folder can be written, else in
// the user's own folder, started as a copy of the file beside the executable.

#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/fileio.h"
#include "support/fault_hook.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace mirotaba::test {
namespace {

// The probe's file cannot be made: the folder counts as one the user cannot write.
Fault ReadOnlyFolder() {
    return Fault(io::Op::Create, "/.mirotaba-write-test");
}

TEST(SettingsLocation, FolderIsWritableLeavesNothingBehind) {
    TempDir dir;
    EXPECT_TRUE(FolderIsWritable(dir.Path()));
    EXPECT_TRUE(FileNames(dir.Path()).empty());
    EXPECT_FALSE(FolderIsWritable(dir.File("missing")));
    {
        InjectedFault fault(ReadOnlyFolder());
        EXPECT_FALSE(FolderIsWritable(dir.Path()));
        EXPECT_EQ(fault.Struck(), 1);
    }
    EXPECT_TRUE(FileNames(dir.Path()).empty());
}

struct LocationCase {
    const char* name;
    bool writable;                        // the program's folder
    std::optional<std::string> beside;    // the file beside the executable
    std::optional<std::string> own;       // the file in the user's folder before
    const char* userFolder;               // relative to the test's folder; "" for none
    const char* chosen;                   // relative
    std::optional<std::string> ownAfter;  // the file in the user's folder after
};

class SettingsLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocationTest, BesideTheProgramOrInTheUsersFolder) {
    const LocationCase& c = GetParam();
    TempDir dir;
    const std::string beside = dir.File("program/mirotaba.ini");
    std::filesystem::create_directories(Fs(dir.File("program")));
    if (c.beside) WriteFile(beside, *c.beside);
    const std::string userFolder = *c.userFolder ? dir.File(c.userFolder) : std::string();
    const std::string own = userFolder + "/mirotaba.ini";
    if (c.own) {
        std::filesystem::create_directories(Fs(userFolder));
        WriteFile(own, *c.own);
    }
    EXPECT_EQ(PortableName(SettingsFileLocation(beside, userFolder, c.writable)),
              PortableName(dir.File(c.chosen)));
    if (c.beside) {
        EXPECT_EQ(ReadFile(beside), *c.beside);  // never changed
    }
    if (*c.userFolder) {
        EXPECT_EQ(Exists(own), c.ownAfter.has_value());
        if (c.ownAfter) {
            EXPECT_EQ(ReadFile(own), *c.ownAfter);
        }
    }
}

const std::string kBeside = "[General]\r\nDisplayLineNum=5\r\n";
const std::string kOwn = "[General]\r\nDisplayLineNum=7\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLocationTest,
    ::testing::Values(
        LocationCase{"WritableFolderKeepsTheFileBeside", true, kBeside, std::nullopt, "home/.config/mirotaba",
                     "program/mirotaba.ini", std::nullopt},
        LocationCase{"ReadOnlyFolderStartsFromACopy", false, kBeside, std::nullopt, "home/.config/mirotaba",
                     "home/.config/mirotaba/mirotaba.ini", kBeside},
        LocationCase{"ReadOnlyFolderWithoutAFile", false, std::nullopt, std::nullopt, "home/.config/mirotaba",
                     "home/.config/mirotaba/mirotaba.ini", std::nullopt},
        LocationCase{"UsersCopyIsKept", false, kBeside, kOwn, "user", "user/mirotaba.ini", kOwn},
        LocationCase{"NoUserFolder", false, kBeside, std::nullopt, "", "program/mirotaba.ini", std::nullopt},
        // A file where the folder would be: the user's folder cannot be made.
        LocationCase{"UserFolderCannotBeMade", false, kBeside, std::nullopt, "program/mirotaba.ini/sub",
                     "program/mirotaba.ini", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
TEST(SettingsLocation, UserFolderIsInAppData) {
    ScopedEnv appData("APPDATA", std::string("C:\\Users\\u\\AppData\\Roaming"));
    EXPECT_EQ(UserSettingsFolder(), "C:\\Users\\u\\AppData\\Roaming\\Mirotaba");
}
#else
TEST(SettingsLocation, UserFolderFollowsXdgConfigHome) {
    ScopedEnv home("HOME", std::string("/home/u"));
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::string("/cfg/"));
        EXPECT_EQ(UserSettingsFolder(), "/cfg/mirotaba");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(UserSettingsFolder(), "/home/u/.config/mirotaba");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::string("relative"));  // not absolute: not used
        EXPECT_EQ(UserSettingsFolder(), "/home/u/.config/mirotaba");
    }
    ScopedEnv noHome("HOME", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(UserSettingsFolder(), "");
}

// The program's folder cannot be written: the settings go to $XDG_CONFIG_HOME/mirotaba, and the
// command-line tool reads that copy once it is there.
TEST(SettingsLocation, ReadOnlyProgramFolderUsesTheUsersCopy) {
    TempDir dir;
    std::filesystem::create_directories(Fs(dir.File("program")));
    const std::string beside = dir.File("program/mirotaba.ini");
    WriteFile(beside, kBeside);
    ScopedEnv config("XDG_CONFIG_HOME", dir.File("config"));
    InjectedFault fault(ReadOnlyFolder());
    EXPECT_EQ(ExistingSettingsFile(beside), beside);  // no copy yet: the file beside
    EXPECT_EQ(SettingsFileLocation(beside), dir.File("config/mirotaba/mirotaba.ini"));
    EXPECT_EQ(ReadFile(dir.File("config/mirotaba/mirotaba.ini")), kBeside);
    EXPECT_EQ(ExistingSettingsFile(beside), dir.File("config/mirotaba/mirotaba.ini"));
}
#endif

}  // namespace
}  // namespace mirotaba::test
