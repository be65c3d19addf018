#pragma once
// Shared by the fuzz targets: splitting one input into parts, a scratch folder per process,
// the count of open file descriptors, a small CSV splitter and the check that stops a run.

#ifdef _WIN32
#include <process.h>
#else
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mirotaba::fuzz {

// A broken property ends the run as a crash, so that libFuzzer keeps the input.
#define FUZZ_CHECK(cond, what)                                                                  \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__, what); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

// The parts of an input are separated by this line.
constexpr std::string_view kSeparator = "\n~~~~\n";

// Splits data into at most maxParts parts at kSeparator (the last part takes the rest).
inline std::vector<std::string> SplitParts(std::string_view data, size_t maxParts) {
    std::vector<std::string> parts;
    while (parts.size() + 1 < maxParts) {
        size_t at = data.find(kSeparator);
        if (at == std::string_view::npos) break;
        parts.emplace_back(data.substr(0, at));
        data.remove_prefix(at + kSeparator.size());
    }
    parts.emplace_back(data);
    parts.resize(maxParts);
    return parts;
}

// Takes the first byte of data as a set of flags (0 when data is empty).
inline uint8_t TakeByte(std::string_view& data) {
    if (data.empty()) return 0;
    uint8_t b = static_cast<uint8_t>(data.front());
    data.remove_prefix(1);
    return b;
}

// A folder of this process's own, removed when the process ends normally.
class Scratch {
  public:
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }
    // The folder with a closing "/".
    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + std::string(name); }
    // Empties a sub-folder (made when missing) and gives its path with a closing "/".
    std::string FreshFolder(std::string_view name) const {
        std::filesystem::path folder = path_ + std::string(name);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        return folder.string() + "/";
    }

    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

  private:
    Scratch() {
#ifdef _WIN32
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("mirotaba-fuzz-" + std::to_string(::_getpid()));
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        if (!std::filesystem::create_directory(folder, ec)) std::abort();
        path_ = folder.u8string() + "/";
#else
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/mirotaba-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        path_ = tmpl + "/";
#endif
    }
    std::string path_;
};

// Writes bytes to a file, replacing it (the harness's own writing, outside the file layer).
inline void PutFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

inline bool GetFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, got);
    std::fclose(f);
    return true;
}

// The number of open file descriptors of this process (0 where the system does not tell).
inline int OpenDescriptors() {
    int count = 0;
#ifndef _WIN32
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] != '.') ++count;
        }
        ::closedir(dir);
    }
#endif
    return count;
}

// Lines of a written text file: each ends with CR LF; false when the text has a CR that ends
// no line or ends without CR LF.
inline bool CrLfLines(std::string_view text, std::vector<std::string_view>& lines) {
    lines.clear();
    while (!text.empty()) {
        size_t end = text.find("\r\n");
        if (end == std::string_view::npos) return false;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return true;
}

// Splits a CSV line into its fields: a field is bare (no comma, no quote) or a quoted text in
// which a quote is doubled, with an optional "=" in front of the quote. False when the line is
// not of that form.
struct CsvField {
    bool equals = false;  // written as ="..."
    bool quoted = false;
    std::string value;  // with doubled quotes made single
};

inline bool SplitCsv(std::string_view line, std::vector<CsvField>& fields) {
    fields.clear();
    size_t pos = 0;
    for (;;) {
        CsvField field;
        if (pos < line.size() && line[pos] == '=' && pos + 1 < line.size() && line[pos + 1] == '"') {
            field.equals = true;
            ++pos;
        }
        if (pos < line.size() && line[pos] == '"') {
            field.quoted = true;
            ++pos;
            for (;;) {
                if (pos >= line.size()) return false;
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        field.value += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field.value += line[pos++];
            }
        } else {
            while (pos < line.size() && line[pos] != ',') {
                if (line[pos] == '"') return false;
                field.value += line[pos++];
            }
        }
        fields.push_back(std::move(field));
        if (pos == line.size()) return true;
        if (line[pos] != ',') return false;
        ++pos;
    }
}

}  // namespace mirotaba::fuzz
