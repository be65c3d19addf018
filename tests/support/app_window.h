#pragma once
// A main window over the fake screen, with its executable's files in a temporary folder.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/tform1.h"
#include "common/text_pane.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

namespace mirotaba::test {

struct AppWindow {
    TempDir dir;
    FakeWindowOps ops;
    TForm1 form{ops, dir.File("mirotaba")};

    // The settings file beside the executable.
    std::string Ini() const { return dir.File("mirotaba.ini"); }
    // A path inside the folder.
    std::string File(std::string_view relative) const { return dir.File(relative); }
    // Writes a file inside the folder, its folders made as needed; returns its path.
    std::string Put(std::string_view relative, std::string_view bytes) const {
        const std::string path = dir.File(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, bytes);
        return path;
    }
    // A folder inside the folder, made as needed; returns its path with a closing separator.
    std::string Folder(std::string_view relative) const {
        std::filesystem::create_directories(dir.File(relative));
        return dir.File(relative) + "/";
    }
    TextPane& Memo1() { return form.Memo1(); }
    TextPane& Memo2() { return form.Memo2(); }

    void Start() { form.Run(&TForm1::FormCreate); }
};

}  // namespace mirotaba::test
