#pragma once
// The core's file layer: buffered byte input and output, atomic replacement, folder tests.
// Every file operation of the core goes through here, so a test can make any of them fail.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mirotaba::io {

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

    // Opens path; returns the errno value on failure (0 on success) instead of throwing.
    int TryOpen(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }

    // Reads up to n bytes; returns 0 at the end of the file. Throws FileError on a read error.
    size_t Read(char* buffer, size_t n);
    void Rewind();
    uint64_t Size() const;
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
    void Flush();
    void Sync();   // the written bytes on disk (best effort)
    void Close();  // flushes; throws FileError on failure
    const std::string& Path() const { return path_; }

private:
    void WriteThrough(std::string_view data);
    void FlushBuffer();
    void FlushData(const char* data, size_t size);
    int fd_ = -1;
    std::string path_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;  // 0 until a file is created
    size_t used_ = 0;
};

// Reads a whole file into memory (for small files: settings, layouts). Throws FileError.
std::string ReadWholeFile(const std::string& path);

// Replaces path with content: writes a temporary file in the same folder, flushes it to disk
// and renames it over the old file, so that the old content stays whole when anything fails.
void WriteFileAtomically(const std::string& path, std::string_view content);

bool FileExists(const std::string& path);       // a file, not a folder
bool DirectoryExists(const std::string& path);  // a folder
bool SameFile(const std::string& a, const std::string& b);  // both names reach one file
bool CreateDirectory(const std::string& path);  // one level; false when it cannot be made

// Error text for an operation on a path with an errno value.
std::string ErrorText(Op op, const std::string& path, int errorCode);

}  // namespace mirotaba::io
