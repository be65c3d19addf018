#pragma once
// A main window over the scripted fake screen, with its executable's files in a temporary
// folder, and a small guard for the converter switch.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/tform1.h"
#include "common/cp932.h"
#include "common/fileio.h"
#include "convert/nkf.h"
#include "support/fake_window.h"
#include "support/fault_hook.h"
#include "support/temp_dir.h"

namespace mirotaba::test {

// Switches the kanji converter off for one test.
class ConverterOff {
  public:
    ConverterOff() { nkf::NkfLoaded = false; }
    ~ConverterOff() { nkf::NkfLoaded = true; }
};

class AppTest : public ::testing::Test {
  protected:
    TempDir dir;
    FakeWindowOps ops;
    std::string exe = dir.File("mirotaba");
    TForm1 form{ops, exe};

    std::string Ini() const { return dir.File("mirotaba.ini"); }
    TextPane& Memo1() { return form.Memo1(); }
    TextPane& Memo2() { return form.Memo2(); }

    // A file inside the temporary folder, its folders made as needed.
    std::string Put(const std::string& relative, std::string_view bytes) {
        std::string path = dir.File(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, bytes);
        return path;
    }
    std::string Folder(const std::string& relative) {
        std::filesystem::create_directories(dir.File(relative));
        return dir.File(relative) + "/";
    }

    void Start() { form.Run(&TForm1::FormCreate); }
    // Text typed into a pane on the screen.
    static void Type(TextPane& pane, std::string_view text) { pane.SetTextFromUser(text); }
};

inline std::vector<std::string> Lines(const TextPane& pane) {
    return pane.Lines();
}

inline std::vector<std::string> SjisAll(std::initializer_list<const char*> texts) {
    std::vector<std::string> out;
    for (const char* t : texts) out.push_back(Sjis(t));
    return out;
}

}  // namespace mirotaba::test
