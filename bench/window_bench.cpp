// Converts a data file in the real main window, as its menu does: the layout file is opened
// through "桁数設定ファイルを開く" (O3), then the data file is converted through "データファイルを
// 変換" (O1); the file dialogs are answered with the two names, everything else is the window
// itself. Run it off screen:
//
//   QT_QPA_PLATFORM=offscreen mirotaba-bench-window --settings FILE --layout LAYOUT DATAFILE
//
// The window reads its settings from FILE (the settings file it would have beside it). Prints
// the seconds the conversion command took; a message or an error box fails the run.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <deque>
#include <string>

#include "common/cp932.h"
#include "common/paths.h"
#include "gui/main_window.h"

namespace {

class BenchWindow : public mirotaba::gui::MainWindow {
  public:
    using MainWindow::MainWindow;

    std::deque<std::string> files;  // the answers of the file dialogs, in order
    int reported = 0;               // messages, questions and error boxes

    void ShowMessage(std::string_view text) override { Report("message", text); }
    mirotaba::Answer Ask(std::string_view text) override {
        Report("question", text);
        return mirotaba::Answer::Cancel;
    }
    void ShowError(std::string_view text, std::string_view) override { Report("error", text); }
    std::optional<mirotaba::FileDialogResult> ChooseFile(
        const mirotaba::FileDialogRequest& request) override {
        if (files.empty()) return std::nullopt;
        mirotaba::FileDialogResult result{files.front(), request.filterIndex};
        files.pop_front();
        return result;
    }
    void OpenDocument(const std::string&) override {}

  private:
    void Report(const char* kind, std::string_view text) {
        std::fprintf(stderr, "mirotaba-bench-window: %s: %s\n", kind, mirotaba::Cp932ToUtf8(text).c_str());
        ++reported;
    }
};

int Usage() {
    std::fprintf(stderr, "usage: mirotaba-bench-window --settings FILE --layout LAYOUT DATAFILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string settings;
    std::string layout;
    std::string data;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--settings" && i + 1 < argc) {
            settings = argv[++i];
        } else if (arg == "--layout" && i + 1 < argc) {
            layout = argv[++i];
        } else if (data.empty() && !arg.empty() && arg[0] != '-') {
            data = arg;
        } else {
            return Usage();
        }
    }
    if (settings.empty() || layout.empty() || data.empty()) return Usage();

    // The window finds its settings file by the executable's name with the extension ".ini".
    BenchWindow window(mirotaba::ChangeFileExt(settings, ".exe"));
    window.Start();
    window.show();
    QApplication::processEvents();

    window.files = {layout, data};
    window.Action(QStringLiteral("O3"))->trigger();
    if (window.reported > 0 || window.files.size() != 1) return 1;

    QElapsedTimer clock;
    clock.start();
    window.Action(QStringLiteral("O1"))->trigger();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    if (window.reported > 0 || !window.files.empty()) return 1;
    std::printf("%.6f\n", seconds);
    return 0;
}
