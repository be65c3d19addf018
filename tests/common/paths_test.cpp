// File names: the folder, name and extension parts of a path, with the separators of the system.

#include "common/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace mirotaba {
namespace {

struct PartsCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
};

// "/" separates on every system; on Windows "\" too, and a drive's colon ends the folder part.
const PartsCase kParts[] = {
    {"orders.dat", "", "orders.dat", ".dat"},
    {"/tmp/orders.dat", "/tmp/", "orders.dat", ".dat"},
    {"data.d/orders", "data.d/", "orders", ""},
    {"/tmp/受注/受注.dat", "/tmp/受注/", "受注.dat", ".dat"},
    {"/tmp/", "/tmp/", "", ""},
#ifdef _WIN32
    {"examples\\orders.dat", "examples\\", "orders.dat", ".dat"},
    {"Z:\\tmp\\orders.dat", "Z:\\tmp\\", "orders.dat", ".dat"},
    {"Z:/tmp\\sub/orders.dat", "Z:/tmp\\sub/", "orders.dat", ".dat"},
    {"Z:orders.dat", "Z:", "orders.dat", ".dat"},
    {"\\\\?\\Z:\\tmp\\orders.dat", "\\\\?\\Z:\\tmp\\", "orders.dat", ".dat"},
    {"data.d\\orders", "data.d\\", "orders", ""},
#else
    {"examples\\orders.dat", "", "examples\\orders.dat", ".dat"},  // "\" is a character of the name
    {"Z:orders.dat", "", "Z:orders.dat", ".dat"},
#endif
};

TEST(Paths, SplitsFolderNameAndExtension) {
    for (const PartsCase& c : kParts) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFilePath(c.path), c.folder);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
        EXPECT_EQ(ChangeFileExt(c.path, ".csv"),
                  std::string(c.folder) + ExtractFileName(ChangeFileExt(c.name, ".csv")));
    }
}

// The executable's own path names this test program, so that the settings file beside it is found.
TEST(Paths, ExecutablePathNamesThisProgram) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(ExtractFilePath(path).empty()) << path;
    const std::string name = ExtractFileName(path);
#ifdef _WIN32
    EXPECT_EQ(name, "common_tests.exe");
#else
    EXPECT_EQ(name, "common_tests");
#endif
}

}  // namespace
}  // namespace mirotaba
