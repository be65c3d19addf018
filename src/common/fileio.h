#pragma once
// The core's file layer: buffered byte input and output, atomic replacement, sets of outputs put
// in place together, file identity, folder tests. Every file operation of the core goes through
// here, so a test can make any of them fail.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirotaba::io {

// One state of a file: which file it is, its size and when it was last written (to the
// nanosecond where the system keeps it; on Windows to 100 ns). A file rewritten, cut short or
// replaced by another under its name has another stamp.
struct FileStamp {
    bool known = false;  // false when the file could not be asked
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
};
bool operator==(const FileStamp& a, const FileStamp& b);
inline bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }

enum class Op { Open, Create, Read, Write, Flush, Rename, CreateDir };

// Test seam: when a hook is set it is asked before each operation; a non-zero errno value
// makes that operation fail with it (ENOSPC for a full disk, EACCES, EIO ...).
using FaultHook = std::function<int(Op op, const std::string& path)>;
void SetFaultHook(FaultHook hook);

// Buffered reading of a whole file, front to back, with rewinding.
class InputFile {
public:
    InputFile() = default;
    explicit InputFile(const std::string& path);  // throws FileError
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens path; returns the errno value on failure (0 on success) instead of throwing. Opening
    // never waits: a pipe without a writer opens at once (and its reads wait).
    int TryOpen(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Whether the open file is a regular file (not a pipe, a device or a socket), which can be
    // read more than once and ends.
    bool IsRegular() const;

    // Reads up to n bytes; returns 0 at the end of the file. Throws FileError on a read error.
    size_t Read(char* buffer, size_t n);
    void Rewind();
    void Seek(uint64_t offset);  // the next read starts at byte offset
    uint64_t Size() const;
    // The open file's stamp (unknown when none is open).
    FileStamp Stamp() const;
    void Close();
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// Buffered writing of a new file (an existing one is replaced). Errors throw FileError.
class OutputFile {
public:
    OutputFile() = default;
    explicit OutputFile(const std::string& path);  // throws FileError
    ~OutputFile();  // closes without reporting errors
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int TryCreate(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }

    void Write(std::string_view data) {
        // Most writes are short lines that fit into the buffer.
        if (data.size() <= capacity_ - used_) {
            std::memcpy(buffer_.get() + used_, data.data(), data.size());
            used_ += data.size();
            return;
        }
        WriteThrough(data);
    }
    void WriteLine(std::string_view line) {
        Write(line);
        Write("\r\n");
    }
    // Room for at most n bytes behind those written, to be written in place and then kept with
    // Advance (the bytes are the same as those of a Write); the buffered bytes are written out
    // first when the room is not free. Null when n bytes do not fit in the buffer at all: then
    // Write.
    char* Room(size_t n) {
        if (n <= capacity_ - used_) return buffer_.get() + used_;
        return RoomAfterFlush(n);
    }
    // Room for n bytes as Room gives it, but only while the buffer has it free: nothing is
    // written out (null otherwise).
    char* FreeRoom(size_t n) { return n <= capacity_ - used_ ? buffer_.get() + used_ : nullptr; }
    // Keeps n bytes written at Room (n at most what Room was asked for).
    void Advance(size_t n) { used_ += n; }
    void Flush();
    void Sync();   // the written bytes on disk (best effort)
    void Close();  // flushes; throws FileError on failure
    // The name the file is known by: errors and the fault hook name it.
    const std::string& Path() const { return path_; }
    // Where the bytes go: Path(), or the temporary name of a file of an OutputSet.
    const std::string& DiskPath() const { return diskPath_; }

private:
    friend class OutputSet;
    // Creates a new file at diskPath (which must not exist yet) for the name path.
    int TryCreateAt(const std::string& path, const std::string& diskPath);
    void WriteThrough(std::string_view data);
    char* RoomAfterFlush(size_t n);
    void FlushBuffer();
    void FlushData(const char* data, size_t size);
    int fd_ = -1;
    std::string path_;
    std::string diskPath_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;  // 0 until a file is created
    size_t used_ = 0;
};

// Told when a commit has to wait for another run's commit into folder (once a commit).
using LockWaitNotice = std::function<void(const std::string& folder)>;

// The error code of an output name held by something else than a regular file or a folder (a
// device, a pipe, a socket): it is never replaced.
constexpr int kNotRegularFile = -1000;

// Output files written as one set: each under a temporary name in the folder of its final name
// (after following links), put in place by Commit only when all of them have been written, and
// removed when the set goes without a Commit: a failed or interrupted run leaves the previous
// files as they were. The fault hook sees the final names.
class OutputSet {
public:
    OutputSet() = default;
    ~OutputSet();  // removes the temporaries not committed
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // Starts the file for path; returns the errno value on failure (nothing is added) instead
    // of throwing.
    int TryAdd(const std::string& path, OutputFile*& file);
    OutputFile& Add(const std::string& path);  // throws FileError

    // Closes every file and puts the whole set in place, or none of it: the earlier files are
    // kept aside (under a second name, ".NAME.old-PID") while the temporaries are renamed over
    // the final names in the order added, and put back when any step fails; a final file that
    // exists keeps its permissions. SIGINT, SIGTERM, SIGHUP and SIGPIPE (with
    // RemoveTemporariesOnInterrupt) wait until the folders hold a whole set. Commits of other
    // processes into any of the same folders wait for each other (waiting is told when this one
    // waits). Throws FileError; the temporaries are then removed.
    void Commit(const LockWaitNotice& waiting = LockWaitNotice());
    // Closes and removes every temporary not committed.
    void Discard();

private:
    struct Entry {
        std::unique_ptr<OutputFile> file;
        std::string target;  // the final name with its links followed: the temporary's folder
        int slot = -1;       // its place in the list of temporaries an interrupt removes
    };
    void Swap();
    std::vector<Entry> entries_;
};

// Makes commits into one folder take turns between processes and threads: held from its
// construction to its end (best effort: a folder that cannot be locked is not waited for).
// waiting is told when the lock is held by another and the construction waits for it.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder, const LockWaitNotice& waiting = LockWaitNotice());
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
#ifdef _WIN32
    void* mutex_ = nullptr;  // a named mutex for the folder's identity
#else
    int fd_ = -1;  // the folder, locked with flock
#endif
};

// From now on SIGINT, SIGTERM and SIGHUP remove the temporaries of every OutputSet and end the
// process with the status 128 + the signal's number (130, 143, 129); SIGPIPE removes them and ends
// the process by that signal; SIGXFSZ is ignored (a write past the file size limit fails with
// EFBIG). On Windows Ctrl-C ends with 130, Ctrl-Break and closing the console with 143.
void RemoveTemporariesOnInterrupt();

// The most ReadWholeFile takes. Settings, layout and COPY-clause files are far smaller; a larger
// file (a data file chosen by mistake, a device) is refused before it fills the memory.
constexpr uint64_t kMaxWholeFileBytes = uint64_t{64} << 20;

// Reads a whole file into memory (for small files: settings, layouts, COPY clauses). Throws
// FileError, "File too large" beyond kMaxWholeFileBytes.
std::string ReadWholeFile(const std::string& path);

// Replaces path with content: writes a temporary file in the same folder, flushes it to disk
// and renames it over the old file, so that the old content stays whole when anything fails.
void WriteFileAtomically(const std::string& path, std::string_view content);

bool FileExists(const std::string& path);       // a file, not a folder
// The stamp of the file a name reaches now, after following links (unknown when there is none).
FileStamp StampOf(const std::string& path);
// A file that exists and that the program may not change: no write permission at all (a
// read-only file on Windows), or none for this user.
bool IsReadOnlyFile(const std::string& path);
bool DirectoryExists(const std::string& path);  // a folder
// The name reaches (after following links) something that is neither a regular file nor a folder:
// a device, a pipe, a socket.
bool NotRegularFile(const std::string& path);
// Both names reach one file, after following links: an existing file by its device and inode
// (hard links included; on Windows its volume and file index), a name not yet used by its
// folder's identity and the name (on Windows whatever the case of its letters).
bool SameFile(const std::string& a, const std::string& b);
// The path a name reaches after following the links it names (not those of its folders); the
// path itself when it is no link.
std::string FollowLinks(const std::string& path);
bool CreateDirectory(const std::string& path);  // one level; false (errno set) when it cannot be made

// Error text for an operation on a path with an errno value.
std::string ErrorText(Op op, const std::string& path, int errorCode);
// The system's text for an errno value, or the shorter text of the common ones ("Disk full").
std::string ErrorReason(int errorCode);

}  // namespace mirotaba::io
