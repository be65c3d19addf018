// The desktop program: the main window with its menu, panes and status bar.

#include <QApplication>

#include "common/paths.h"
#include "gui/main_window.h"
#include "gui/translations.h"

int main(int argc, char** argv) {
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
