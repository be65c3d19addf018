#pragma once
// A conversion run's surroundings for the tests: a fake window with a parsed layout, the settings
// of a fresh settings file and a folder for the data files and the outputs.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "convert/conversion.h"
#include "layout/layout_parse.h"
#include "settings/settings.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

namespace mirotaba::test {

struct RunScene {
    TempDir dir;
    FakeWindow window;
    FieldTable table;
    Settings settings = DefaultSettings();
    HeaderRowsState headers;
    size_t messagesBefore = 0;
    std::string statusBefore;

    // Puts the lines into the layout pane and parses them.
    void Layout(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        window.model.Memo1.SetText(text);
        ParseLayout(window.model, table);
    }
    // Writes a file into the folder; returns its path.
    std::string Data(const std::string& name, const std::string& bytes) {
        WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }
    void Convert(const std::string& path) { Run(ConvertDataFile, path); }
    void Merge(const std::string& path) { Run(MergePackedFields, path); }

    // The messages the run showed (those of the layout parse left out), as UTF-8.
    std::vector<std::string> RunMessages() const {
        std::vector<std::string> out;
        for (size_t i = messagesBefore; i < window.ops.messages.size(); ++i) {
            out.push_back(Cp932ToUtf8(window.ops.messages[i]));
        }
        return out;
    }
    // Every file and folder below the folder, as relative paths, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        const std::string root = dir.Path();
        for (const auto& e : std::filesystem::recursive_directory_iterator(Fs(root))) {
            out.push_back(PortableName(Utf8(e.path()).substr(root.size())));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    void Run(void (*run)(ConversionContext&, const std::string&), const std::string& path) {
        messagesBefore = window.ops.messages.size();
        statusBefore = window.model.Status();
        ConversionContext context{window.model, table, settings, headers};
        run(context, path);
    }
};

}  // namespace mirotaba::test
