#pragma once
// The settings file: a Windows-style INI file read and written key by key. Section and key
// names match without regard to case; a write changes one key and keeps every other line.

#include <cstdint>
#include <string>
#include <string_view>

namespace mirotaba {

class IniFile {
public:
    // Reads the file at path; a missing or unreadable file reads as empty.
    explicit IniFile(std::string path);

    const std::string& Path() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Each write replaces the file atomically; a failure throws AppError "Unable to write to %s".
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::string path_;
    std::string content_;
};

}  // namespace mirotaba
