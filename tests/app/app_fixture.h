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
#include "support/app_window.h"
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

// A test with a main window over the scripted fake screen.
class AppTest : public ::testing::Test, protected AppWindow {
  protected:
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
