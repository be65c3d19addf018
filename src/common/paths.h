#pragma once
// File names: folders, names and extensions of native paths, and the files beside the
// executable. "/" separates folders; on Windows "\\" does too, and the colon of a drive ("Z:")
// ends the folder part.

#include <string>
#include <string_view>

namespace mirotaba {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';  // the separator that joins
#else
constexpr char kPathSeparator = '/';
#endif

// Whether c separates folders ("/", and "\\" on Windows).
bool IsPathSeparator(char c);

// The folder part of a path, up to and including its last separator ("" when it has none).
std::string ExtractFilePath(std::string_view path);
// The name part of a path, behind its last separator.
std::string ExtractFileName(std::string_view path);
// The extension: from the last "." behind the last separator ("" when there is none).
std::string ExtractFileExt(std::string_view path);
// The path with its extension replaced by ext (ext includes its "."), or ext appended when
// the name has no extension.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// The folder a path's file is in, as messages name it: the folder part with its closing
// separator, or the current folder (with one) when the path has none.
std::string FolderName(std::string_view path);

// The real path of the running executable (links resolved).
std::string ExecutablePath();

// A native path (UTF-8 on Linux) as Shift_JIS text for messages and captions; characters
// that Shift_JIS lacks become "?".
std::string PathToSjis(std::string_view path);

}  // namespace mirotaba
