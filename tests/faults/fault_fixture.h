#pragma once
// A main window over the fake screen in a temporary folder, and the file-layer faults of
// support/fault_hook.h.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "common/fileio.h"
#include "support/app_window.h"
#include "support/fake_window.h"
#include "support/fault_hook.h"
#include "support/program.h"
#include "support/temp_dir.h"

namespace mirotaba::test {

// Every file below a folder, as paths relative to it, sorted.
inline std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Fs(folder))) {
        if (e.is_regular_file())
            files.push_back(std::filesystem::relative(e.path(), Fs(folder)).generic_u8string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A main window started over a fake screen, its executable's files in a temporary folder.
using Window = AppWindow;

}  // namespace mirotaba::test
