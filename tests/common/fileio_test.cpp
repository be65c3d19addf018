// The file layer's sets of outputs, put in place together or not at all, and the identity of
// files behind their names.

#include "common/fileio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/errors.h"
#include "support/fault_hook.h"
#include "support/temp_dir.h"

namespace mirotaba {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Two outputs over two earlier ones, each written, then committed or not.
TEST(OutputSet, PutsEveryFileInPlaceOnlyOnCommit) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "no commit");
        TempDir dir;
        WriteFile(dir.File("a.txt"), "old a");
        WriteFile(dir.File("b.csv"), "old b");
        std::filesystem::permissions(dir.File("b.csv"), std::filesystem::perms(0640));
        {
            io::OutputSet set;
            set.Add(dir.File("a.txt")).WriteLine("new a");
            set.Add(dir.File("b.csv")).WriteLine("new b");
            set.Add(dir.File("c.csv")).WriteLine("new c");
            // Until the commit the earlier files are whole and the new ones are elsewhere.
            EXPECT_EQ(ReadFile(dir.File("a.txt")), "old a");
            EXPECT_FALSE(test::Exists(dir.File("c.csv")));
            if (commit) set.Commit();
        }
        if (commit) {
            EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"a.txt", "b.csv", "c.csv"}));
            EXPECT_EQ(ReadFile(dir.File("a.txt")), "new a\r\n");
            EXPECT_EQ(ReadFile(dir.File("c.csv")), "new c\r\n");
#ifndef _WIN32
            struct stat st {};
            ASSERT_EQ(::stat(dir.File("b.csv").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0640u);  // the permissions of the file it replaced
#endif
        } else {
            EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"a.txt", "b.csv"}));
            EXPECT_EQ(ReadFile(dir.File("a.txt")), "old a");
            EXPECT_EQ(ReadFile(dir.File("b.csv")), "old b");
        }
    }
}

// A failure while the set is closed or renamed leaves no temporary behind and throws the error
// under the output's own name.
TEST(OutputSet, FailedCommitRemovesTheTemporaries) {
    struct Case {
        const char* name;
        io::Op op;
        std::string error;  // after the folder
    };
    for (const Case& c : {Case{"flush", io::Op::Flush, "Write error on \"{dir}b.csv\". Disk full"},
                          Case{"rename", io::Op::Rename, "Cannot replace file \"{dir}b.csv\". Disk full"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("b.csv"), "old b");
        io::OutputSet set;
        set.Add(dir.File("a.txt")).WriteLine("new a");
        set.Add(dir.File("b.csv")).WriteLine("new b");
        test::InjectedFault fault({c.op, "/b.csv", 1, ENOSPC});
        try {
            set.Commit();
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.what(), test::ExpandDir(c.error, dir.Path()));
        }
        EXPECT_EQ(ReadFile(dir.File("b.csv")), "old b");
        for (const std::string& name : test::FileNames(dir.Path())) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
}


// A commit waits while another run commits into the same folder (here by another spelling of
// it), so that the folder never holds a mix of two sets; it goes on when that one is done.
TEST(OutputSet, CommitsIntoOneFolderTakeTurns) {
    TempDir dir;
    io::OutputSet set;
    set.Add(dir.File("a.csv")).WriteLine("new a");
    set.Add(dir.File("b.csv")).WriteLine("new b");
    std::optional<io::FolderLock> other;
    other.emplace(dir.File("."));
    std::string error;
    std::thread commit([&set, &error] {
        try {
            set.Commit();
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(test::Exists(dir.File("a.csv")));
    other.reset();
    commit.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFile(dir.File("a.csv")), "new a\r\n");
    EXPECT_EQ(ReadFile(dir.File("b.csv")), "new b\r\n");
}
// What could not be opened for writing is not replaced by a rename either.
TEST(OutputSet, RefusesAFolderAndAReadOnlyFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("folder.csv"));
    WriteFile(dir.File("locked.txt"), "kept");
    std::filesystem::permissions(dir.File("locked.txt"), std::filesystem::perms(0444));
    io::OutputSet set;
    io::OutputFile* file = nullptr;
    EXPECT_EQ(set.TryAdd(dir.File("folder.csv"), file), EISDIR);
    // (root may write any file)
#ifdef _WIN32
    const bool mayWriteAnyFile = false;
#else
    const bool mayWriteAnyFile = ::geteuid() == 0;
#endif
    if (!mayWriteAnyFile) {
        EXPECT_EQ(set.TryAdd(dir.File("locked.txt"), file), EACCES);
    }
    set.Discard();
    EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"folder.csv", "locked.txt"}));
    EXPECT_EQ(ReadFile(dir.File("locked.txt")), "kept");
}

// An output that is a link stays a link: the file it names gets the bytes.
TEST(OutputSet, WritesThroughALink) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows: making a link needs a privilege, and the program takes links as names there";
#endif
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    WriteFile(dir.File("real/a.txt"), "old");
    std::filesystem::create_symlink("real/a.txt", dir.File("a.txt"));
    io::OutputSet set;
    set.Add(dir.File("a.txt")).Write("new");
    set.Commit();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("a.txt")));
    EXPECT_EQ(ReadFile(dir.File("real/a.txt")), "new");
}

// SIGINT and SIGTERM remove the temporaries of every set and end with 128 + the signal; the
// earlier files stay whole.
TEST(OutputSet, InterruptRemovesTheTemporaries) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no fork and no SIGTERM; Ctrl-C reaches the console handler instead";
#else
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        WriteFile(dir.File("a.txt"), "old a");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            io::RemoveTemporariesOnInterrupt();
            io::OutputSet set;
            set.Add(dir.File("a.txt")).WriteLine("new a");
            io::OutputSet other;
            io::OutputFile& b = other.Add(dir.File("b.csv"));
            b.WriteLine("new b");
            b.Flush();
            ::raise(signal);
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(test::FileNames(dir.Path()), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(ReadFile(dir.File("a.txt")), "old a");
    }
#endif
}

// Two names are one file when they reach one file after following links, whether it exists yet
// or not.
TEST(SameFile, ComparesWhatTheNamesReach) {
    TempDir dir;
    WriteFile(dir.File("a.txt"), "a");
    std::filesystem::create_hard_link(dir.File("a.txt"), dir.File("hard.txt"));
    std::filesystem::create_directory(dir.File("c"));
    struct Case {
        std::string a;
        std::string b;
        bool same;
    };
    std::vector<Case> cases = {Case{"a.txt", "a.txt", true},      Case{"a.txt", "hard.txt", true},
                               Case{"a.txt", "c/../a.txt", true}, Case{"c/new.csv", "c/other.csv", false},
                               Case{"a.txt", "c/a.txt", false},   Case{"gone/x", "gone/x", false}};
#ifdef _WIN32
    // Both separators, and names whatever the case of their letters.
    cases.push_back(Case{"c\\new.csv", "c/NEW.csv", true});  // neither exists yet
    cases.push_back(Case{"A.TXT", "a.txt", true});
#else
    std::filesystem::create_symlink("a.txt", dir.File("soft.txt"));
    std::filesystem::create_directory_symlink("c", dir.File("e"));
    cases.push_back(Case{"a.txt", "soft.txt", true});
    cases.push_back(Case{"c/new.csv", "e/new.csv", true});  // neither exists yet
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(io::SameFile(dir.File(c.a), dir.File(c.b)), c.same) << c.a << " " << c.b;
    }
}

// A Japanese name is one file by both of its spellings, whether it exists yet or not; the
// program's names are UTF-8 on every system.
TEST(SameFile, JapaneseNames) {
    TempDir dir;
    std::filesystem::create_directory(test::Fs(dir.File("受注")));
    WriteFile(dir.File("受注/受注.tmp"), "x");
    EXPECT_TRUE(io::FileExists(dir.File("受注/受注.tmp")));
    EXPECT_TRUE(io::DirectoryExists(dir.File("受注")));
    EXPECT_TRUE(io::SameFile(dir.File("受注/受注.tmp"), dir.File("受注/../受注/受注.tmp")));
    EXPECT_TRUE(io::SameFile(dir.File("受注/新.csv"), dir.File("受注/新.csv")));
    EXPECT_FALSE(io::SameFile(dir.File("受注/受注.tmp"), dir.File("受注/新.csv")));
    EXPECT_EQ(io::ReadWholeFile(dir.File("受注/受注.tmp")), "x");
}

// A data file that is a pipe opens at once, without a writer, and says it is no regular file.
TEST(InputFile, PipeOpensWithoutWaitingAndIsNoRegularFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes in folders";
#else
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    WriteFile(dir.File("plain"), "x");
    io::InputFile fifo;
    ASSERT_EQ(fifo.TryOpen(dir.File("fifo")), 0);
    EXPECT_FALSE(fifo.IsRegular());
    io::InputFile plain(dir.File("plain"));
    EXPECT_TRUE(plain.IsRegular());
#endif
}

// Whole-file reads (settings, layouts, COPY clauses) take files up to the limit and refuse a
// larger one, by its size or, where a file has none (a device), once the limit is passed.
TEST(ReadWholeFile, TakesUpToTheLimit) {
    TempDir dir;
    std::ofstream(test::Fs(dir.File("at.txt")), std::ios::binary).close();
    std::filesystem::resize_file(test::Fs(dir.File("at.txt")), io::kMaxWholeFileBytes);  // sparse
    EXPECT_EQ(io::ReadWholeFile(dir.File("at.txt")).size(), io::kMaxWholeFileBytes);

    std::filesystem::resize_file(test::Fs(dir.File("at.txt")), io::kMaxWholeFileBytes + 1);
    std::vector<std::string> refused = {dir.File("at.txt")};
#ifndef _WIN32
    refused.push_back("/dev/zero");
#endif
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        try {
            io::ReadWholeFile(path);
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Read error on \"" + path + "\". File too large");
        }
    }
}

// File errors read as the system's own text where no shorter one is known.
TEST(ErrorText, GivesTheSystemsTextForAnErrorNumber) {
    EXPECT_EQ(io::ErrorText(io::Op::Read, "/d/f", EIO), "Read error on \"/d/f\". Input/output error");
#ifndef _WIN32  // the Windows C runtime has no text of its own for ELOOP
    EXPECT_EQ(io::ErrorText(io::Op::Open, "/d/f", ELOOP),
              "Cannot open file \"/d/f\". Too many levels of symbolic links");
#endif
    EXPECT_EQ(io::ErrorText(io::Op::Write, "/d/f", ENOSPC), "Write error on \"/d/f\". Disk full");
    EXPECT_EQ(ExceptionText(std::bad_alloc()), "Cannot allocate memory");
}

}  // namespace
}  // namespace mirotaba
