// The file layer's sets of outputs, put in place together or not at all, and the identity of
// files behind their names.

#include "common/fileio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/errors.h"
#include "common/paths.h"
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

// A failure anywhere in the swap puts the earlier set back: the folder holds the whole earlier
// set (a file that had no earlier one is gone again), and neither temporaries nor kept files stay.
TEST(OutputSet, FailedSwapPutsTheEarlierSetBack) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> fail;  // after the files were written, before the commit
        std::string error;                         // {dir} is the folder
    };
    std::optional<test::InjectedFault> fault;
    for (const Case& c :
         {Case{"second_rename",
               [&](const TempDir&) {
                   fault.emplace(test::Fault{io::Op::Rename, "/b.csv", 1, EIO});
               },
               "Cannot replace file \"{dir}b.csv\". Input/output error"},
          Case{"last_rename",
               [&](const TempDir&) {
                   fault.emplace(test::Fault{io::Op::Rename, "/c.csv", 1, EXDEV});
               },
               "Cannot replace file \"{dir}c.csv\". " + std::string(std::strerror(EXDEV))},
          // The last name taken by a folder meanwhile.
          Case{"folder_at_last_name",
               [](const TempDir& dir) { std::filesystem::create_directory(dir.File("c.csv")); },
               "Cannot create file \"{dir}c.csv\". Is a folder"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.File("a.txt"), "old a");
        WriteFile(dir.File("b.csv"), "old b");
        {
            io::OutputSet set;
            set.Add(dir.File("a.txt")).WriteLine("new a");
            set.Add(dir.File("new.csv")).WriteLine("new n");
            set.Add(dir.File("b.csv")).WriteLine("new b");
            set.Add(dir.File("c.csv")).WriteLine("new c");
            c.fail(dir);
            try {
                set.Commit();
                ADD_FAILURE() << "no error";
            } catch (const FileError& e) {
                EXPECT_EQ(e.what(), test::ExpandDir(c.error, dir.Path()));
            }
            fault.reset();
        }
        EXPECT_EQ(ReadFile(dir.File("a.txt")), "old a");
        EXPECT_EQ(ReadFile(dir.File("b.csv")), "old b");
        EXPECT_FALSE(test::Exists(dir.File("new.csv")));
        std::filesystem::remove(dir.File("c.csv"));
        EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"a.txt", "b.csv"}));
    }
}

// An output name held by a device or a pipe, directly or through a link, is refused before
// anything is created (root too may not replace them).
TEST(OutputSet, RefusesDevicesAndPipes) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no pipes or devices in folders";
#else
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo.csv").c_str(), 0600), 0);
    std::filesystem::create_symlink("fifo.csv", dir.File("link.csv"));
    for (const char* name : {"fifo.csv", "link.csv"}) {
        SCOPED_TRACE(name);
        io::OutputSet set;
        io::OutputFile* file = nullptr;
        EXPECT_EQ(set.TryAdd(dir.File(name), file), io::kNotRegularFile);
        EXPECT_TRUE(io::NotRegularFile(dir.File(name)));
    }
    EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"fifo.csv", "link.csv"}));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo.csv")));
    EXPECT_EQ(io::ErrorText(io::Op::Create, "/d/f", io::kNotRegularFile),
              "Cannot create file \"/d/f\". Not a regular file");
    EXPECT_FALSE(io::NotRegularFile(dir.Path()));
    EXPECT_FALSE(io::NotRegularFile(dir.File("none")));
#endif
}

// Every name that fits a folder entry (255 bytes) can be written, whatever its characters: the
// temporaries' names are cut short, at a character, and stay recognisable.
TEST(OutputSet, WritesEveryNameThatFits) {
    TempDir dir;
    std::vector<std::string> names = {std::string(255, 'a')};
    // Japanese names behind 0, 1 and 2 bytes: one of them is cut inside a character's bytes.
    for (size_t lead = 0; lead < 3; ++lead) {
        std::string name(lead, 'x');
        while (name.size() + 3 <= 255) name += "\xE3\x81\x82";  // あ
        names.push_back(name);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        WriteFile(dir.File(name), "old");
        io::OutputSet set;
        io::OutputFile& out = set.Add(dir.File(name));
        out.Write("new");
        const std::string temp = ExtractFileName(out.DiskPath());
        EXPECT_LE(temp.size(), 255u);
        const size_t tag = temp.rfind(".tmp-");
        ASSERT_NE(tag, std::string::npos) << temp;
        const size_t kept = tag - 1;  // the part of the name the temporary starts with
        EXPECT_EQ(temp.substr(0, tag), "." + name.substr(0, kept));
        EXPECT_TRUE(kept == name.size() || (static_cast<unsigned char>(name[kept]) & 0xC0) != 0x80) << kept;
        set.Commit();
        EXPECT_EQ(ReadFile(dir.File(name)), "new");
        io::WriteFileAtomically(dir.File(name), "settings");
        EXPECT_EQ(ReadFile(dir.File(name)), "settings");
        std::filesystem::remove(test::Fs(dir.File(name)));
        EXPECT_EQ(test::FileNames(dir.Path()), std::vector<std::string>{});
    }
}

// Commits into subfolders take turns too: a set waits while another run holds any folder it
// writes into (here the last of three), and says once which one it waits for.
TEST(OutputSet, LocksEveryFolderItWritesInto) {
    TempDir dir;
    for (const char* folder : {"t", "c", "e"}) std::filesystem::create_directory(dir.File(folder));
    io::OutputSet set;
    set.Add(dir.File("t/a.txt")).WriteLine("new a");
    set.Add(dir.File("c/a.csv")).WriteLine("new c");
    set.Add(dir.File("e/a.csv")).WriteLine("new e");
    std::optional<io::FolderLock> other;
    other.emplace(dir.File("e"));
    std::atomic<int> told{0};
    std::string waitedFor;
    std::string error;
    std::thread commit([&] {
        try {
            set.Commit([&](const std::string& folder) {
                waitedFor = folder;
                ++told;
            });
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    for (int i = 0; i < 1000 && told == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(test::Exists(dir.File("t/a.txt")));
    EXPECT_FALSE(test::Exists(dir.File("e/a.csv")));
    other.reset();
    commit.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(io::SameFile(waitedFor + "x", dir.File("e/x"))) << waitedFor;
    EXPECT_EQ(ReadFile(dir.File("t/a.txt")), "new a\r\n");
    EXPECT_EQ(ReadFile(dir.File("e/a.csv")), "new e\r\n");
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

// SIGINT, SIGTERM and SIGHUP remove the temporaries of every set and end with 128 + the signal,
// SIGPIPE removes them and ends by that signal; the earlier files stay whole.
TEST(OutputSet, InterruptRemovesTheTemporaries) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no fork and no SIGTERM; Ctrl-C reaches the console handler instead";
#else
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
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
        if (signal == SIGPIPE) {
            // A closed pipe ends the process by its signal, as it would without the handler.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGPIPE);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        }
        EXPECT_EQ(test::FileNames(dir.Path()), std::vector<std::string>{"a.txt"});
        EXPECT_EQ(ReadFile(dir.File("a.txt")), "old a");
    }
#endif
}

#ifndef _WIN32
// Runs body in a child process (with the ending signals handled) and gives its wait status.
int InChild(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        io::RemoveTemporariesOnInterrupt();
        body();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return status;
}

// Three outputs over two earlier files, committed in a child; a fault hook acts at the n-th
// rename of the swap.
int CommitInChild(const TempDir& dir, const std::function<int()>& atRename, int nth) {
    return InChild([&] {
        io::OutputSet set;
        set.Add(dir.File("a.txt")).WriteLine("new a");
        set.Add(dir.File("b.csv")).WriteLine("new b");
        set.Add(dir.File("c.csv")).WriteLine("new c");
        int renames = 0;
        io::SetFaultHook([&](io::Op op, const std::string&) {
            return op == io::Op::Rename && ++renames == nth ? atRename() : 0;
        });
        try {
            set.Commit();
        } catch (const FileError&) {
            ::_exit(1);
        }
    });
}
#endif

// A signal that comes while a set is swapped waits until the folder holds a whole set: the new
// one when the swap goes through, the earlier one when it fails; then it ends the process.
TEST(OutputSet, SignalDuringTheSwapWaitsForAWholeSet) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no fork; its console handler waits for the swap the same way";
#else
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::to_string(signal) + (fails ? " failing" : ""));
            TempDir dir;
            WriteFile(dir.File("a.txt"), "old a");
            WriteFile(dir.File("b.csv"), "old b");
            const int status = CommitInChild(
                dir,
                [&] {
                    ::raise(signal);
                    return fails ? EIO : 0;
                },
                2);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
            if (fails) {
                EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"a.txt", "b.csv"}));
                EXPECT_EQ(ReadFile(dir.File("a.txt")), "old a");
                EXPECT_EQ(ReadFile(dir.File("b.csv")), "old b");
            } else {
                EXPECT_EQ(test::FileNames(dir.Path()), (std::vector<std::string>{"a.txt", "b.csv", "c.csv"}));
                EXPECT_EQ(ReadFile(dir.File("a.txt")), "new a\r\n");
                EXPECT_EQ(ReadFile(dir.File("b.csv")), "new b\r\n");
                EXPECT_EQ(ReadFile(dir.File("c.csv")), "new c\r\n");
            }
        }
    }
#endif
}

// A kill that cannot be handled (SIGKILL) at any point of the swap leaves every earlier file
// under its own name or kept aside, and nothing but recognisable temporaries besides the set.
TEST(OutputSet, KillDuringTheSwapLosesNoEarlierFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no fork";
#else
    for (int nth = 1; nth <= 3; ++nth) {
        SCOPED_TRACE(nth);
        TempDir dir;
        WriteFile(dir.File("a.txt"), "old a");
        WriteFile(dir.File("b.csv"), "old b");
        const int status = CommitInChild(
            dir,
            [] {
                ::raise(SIGKILL);
                return 0;
            },
            nth);
        ASSERT_TRUE(WIFSIGNALED(status));
        for (const char* name : {"a.txt", "b.csv"}) {
            const std::string now = ReadFile(dir.File(name));
            EXPECT_TRUE(now == "old " + std::string(1, name[0]) ||
                        now == "new " + std::string(1, name[0]) + "\r\n")
                << name << ": " << now;
        }
        int kept = 0;
        for (const std::string& name : test::FileNames(dir.Path())) {
            if (name == "a.txt" || name == "b.csv" || name == "c.csv") continue;
            const bool temporary = name.find(".tmp-") != std::string::npos;
            const bool aside = name.find(".old-") != std::string::npos;
            EXPECT_TRUE(temporary || aside) << name;
            if (aside) {
                ++kept;
                const std::string old = ReadFile(dir.File(name));
                EXPECT_TRUE(old == "old a" || old == "old b") << old;
            }
        }
        // The earlier files reached so far stay kept aside until the whole set stands.
        EXPECT_EQ(kept, std::min(nth, 2));
    }
#endif
}

// A write past the limit of a file's size (ulimit -f) is a write error, not the end of the
// process; the set's temporaries go when it fails.
TEST(OutputSet, FileSizeLimitIsAWriteError) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit";
#else
    TempDir dir;
    const int status = InChild([&] {
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            io::OutputSet set;
            set.Add(dir.File("a.txt")).Write(std::string(8192, 'x'));
            set.Commit();
        } catch (const FileError& e) {
            ::_exit(e.code() == EFBIG ? 7 : 8);
        }
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(test::FileNames(dir.Path()), std::vector<std::string>{});
#endif
}

// Two names are one file when they reach one file after following links, whether it exists yet
// or not.
// Bytes written in place (Room, then Advance) are the bytes Write gives, whatever the buffer
// holds when the room is asked for: lines of many lengths run over the 1 MiB buffer's end several
// times; a room larger than the buffer is refused and the bytes go by Write.
TEST(OutputFile, RoomInTheBufferGivesWhatWriteGives) {
    TempDir dir;
    std::string expected;
    {
        io::OutputFile out(dir.File("room.txt"));
        for (size_t k = 0; expected.size() < (3u << 20) + 12345; ++k) {
            const std::string line(k * 7919 % 5000, static_cast<char>('a' + k % 26));
            if (k % 3 == 0) {
                out.WriteLine(line);
            } else {
                // More room asked for than is used, as a renderer asks for a line's bound.
                char* room = out.Room(line.size() + 2 + 64);
                ASSERT_NE(room, nullptr);
                std::memcpy(room, line.data(), line.size());
                std::memcpy(room + line.size(), "\r\n", 2);
                out.Advance(line.size() + 2);
            }
            expected += line + "\r\n";
        }
        EXPECT_EQ(out.Room((1u << 20) + 1), nullptr);
        // Free room is the same place, and none once the buffer lacks it (nothing is written out).
        EXPECT_EQ(out.FreeRoom(10), out.Room(10));
        EXPECT_EQ(out.FreeRoom(1u << 20), nullptr);
        out.Close();
    }
    EXPECT_EQ(ReadFile(dir.File("room.txt")), expected);
}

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
