// The I/O floor of a conversion, in one process: reads the input files a number of times and
// writes new files of given sizes, through 1 MB buffers as the converter does, and does nothing
// else with the bytes.
//
//   mirotaba-bench-floor READS INPUT... -- OUTPUT:BYTES...
//
// Prints the seconds it took.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads and writes share one buffer of this size, so it caps the bytes moved by a single system
// call.
constexpr size_t kBuffer = 1 << 20;

// Takes the reason from errno, so call it straight after the failed call, before anything else can
// change that value.
[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "mirotaba-bench-floor: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// Each read overwrites the buffer from its start. The buffer must not be empty, since a read of
// zero bytes would pass for the end of the file.
void ReadAll(const std::string& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Die(path);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) Die(path);
        if (got == 0) break;
    }
    ::close(fd);
}

void WriteNew(const std::string& path, unsigned long long bytes, const std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Die(path);
    while (bytes > 0) {
        // With the 1 MB buffer, 2500000 bytes go out as 1048576, 1048576 and 402848.
        const size_t chunk = bytes < buffer.size() ? static_cast<size_t>(bytes) : buffer.size();
        const ssize_t put = ::write(fd, buffer.data(), chunk);
        if (put <= 0) Die(path);
        // A write may take less than the chunk; the loop then sends the rest, again from the
        // buffer's start, as only the size matters.
        bytes -= static_cast<unsigned long long>(put);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) Die(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s READS INPUT... -- OUTPUT:BYTES...\n", argv[0]);
        return 2;
    }
    const int reads = std::atoi(argv[1]);
    std::vector<std::string> inputs;
    std::vector<std::pair<std::string, unsigned long long>> outputs;
    bool afterSeparator = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            afterSeparator = true;
        } else if (!afterSeparator) {
            inputs.push_back(arg);
        } else {
            // The last colon splits, so "a:b:10" means path "a:b" and 10 bytes.
            const size_t colon = arg.rfind(':');
            if (colon == std::string::npos) {
                std::fprintf(stderr, "mirotaba-bench-floor: %s is not OUTPUT:BYTES\n", arg.c_str());
                return 2;
            }
            outputs.emplace_back(arg.substr(0, colon), std::strtoull(arg.c_str() + colon + 1, nullptr, 10));
        }
    }

    // Allocated and filled before the clock starts, so its cost stays out of the result.
    std::vector<char> buffer(kBuffer, '0');
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reads; ++r) {
        for (const std::string& input : inputs) ReadAll(input, buffer);
    }
    for (const auto& [path, bytes] : outputs) WriteNew(path, bytes, buffer);
    const auto end = std::chrono::steady_clock::now();
    std::printf("%.6f\n", std::chrono::duration<double>(end - start).count());
    return 0;
}
