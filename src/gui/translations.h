#pragma once
// Qt's own texts in Japanese: the file dialogs ("Look in", "File name", "Cancel" ...) and the
// standard buttons come from Qt's Japanese translations (Debian's qt6-translations-l10n).

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace mirotaba::gui {

// Installs Qt's Japanese translations into the application when the locale's language is
// Japanese. Returns the installed translator (owned by the application), or nullptr when the
// language is another one or the translation files are missing.
QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace mirotaba::gui
