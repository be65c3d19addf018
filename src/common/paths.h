#pragma once
// File names: folders, names and extensions of native paths ("/" separates folders), and
// the files beside the executable.

#include <string>
#include <string_view>

namespace mirotaba {

constexpr char kPathSeparator = '/';

// The folder part of a path, up to and including its last separator ("" when it has none).
std::string ExtractFilePath(std::string_view path);
// The name part of a path, behind its last separator.
std::string ExtractFileName(std::string_view path);
// The extension: from the last "." behind the last separator ("" when there is none).
std::string ExtractFileExt(std::string_view path);
// The path with its extension replaced by ext (ext includes its "."), or ext appended when
// the name has no extension.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// The real path of the running executable (links resolved).
std::string ExecutablePath();

// A native path (UTF-8 on Linux) as Shift_JIS text for messages and captions; characters
// that Shift_JIS lacks become "?".
std::string PathToSjis(std::string_view path);

}  // namespace mirotaba
