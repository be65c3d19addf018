// The desktop program: the main window with its menu, panes and status bar.

#include <QApplication>

#include "common/fileio.h"
#include "common/paths.h"
#include "gui/main_window.h"
#include "gui/translations.h"

int main(int argc, char** argv) {
    // A kill, a closed terminal or Ctrl-C in the terminal that started the window ends it as it
    // ends the command-line tool: the temporaries of a run go, the earlier outputs stay.
    mirotaba::io::RemoveTemporariesOnInterrupt();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirotaba"));
    // The window speaks Japanese whatever the system's language: Qt's own texts (file dialogs,
    // buttons) too.
    mirotaba::gui::InstallQtTranslations(app, QLocale(QLocale::Japanese, QLocale::Japan));
    mirotaba::gui::MainWindow window(mirotaba::ExecutablePath());
    window.Start();
    window.show();
    return QApplication::exec();
}
