#pragma once
// Where the settings file lives. Beside the executable, as always, when the program's folder can
// be written (a copy of the program on a stick or in the user's own folder); in an installation
// that the user cannot change (Program Files, /usr/local) in the user's own folder instead,
// started as a copy of the file beside the executable when there is one.

#include <string>

namespace mirotaba {

// The user's own folder for the settings: %APPDATA%\Mirotaba on Windows, elsewhere
// $XDG_CONFIG_HOME/mirotaba, by default ~/.config/mirotaba. "" when the system names neither
// (a relative $XDG_CONFIG_HOME counts as unset, as the XDG rules say).
std::string UserSettingsFolder();

// Whether files can be made in the folder: a temporary file is made there and removed again.
bool FolderIsWritable(const std::string& folder);

// The settings file to use instead of besideExe (the file beside the executable): besideExe
// itself when its folder can be written; else the file of its name in userFolder, the folders
// made as needed and the file made as a copy of besideExe when it is missing and besideExe is
// there. besideExe all the same when userFolder is "" or that cannot be made.
std::string SettingsFileLocation(const std::string& besideExe, const std::string& userFolder,
                                 bool programFolderWritable);

// The same for this program and user: what the window reads and writes.
std::string SettingsFileLocation(const std::string& besideExe);

// The file the command-line tool reads by default: the user's copy when the program's folder
// cannot be written and the user's copy is there (the window made it), else besideExe. Makes
// nothing.
std::string ExistingSettingsFile(const std::string& besideExe);

}  // namespace mirotaba
