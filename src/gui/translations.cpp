#include "gui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace mirotaba::gui {

QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale) {
    if (locale.language() != QLocale::Japanese) return nullptr;
    auto* translator = new QTranslator(&app);
    // qtbase holds the widgets' texts; qt_ja gathers it with the other modules' on some systems.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A static Qt (the Windows program) has no such folder: its copy of qtbase_ja is built in.
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"), folder) ||
        translator->load(QLocale(QLocale::Japanese), QStringLiteral("qt"), QStringLiteral("_"), folder) ||
        translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QStringLiteral(":/mirotaba/translations"))) {
        QCoreApplication::installTranslator(translator);
        return translator;
    }
    delete translator;
    return nullptr;
}

}  // namespace mirotaba::gui
