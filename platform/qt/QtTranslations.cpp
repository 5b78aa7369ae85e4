#include "qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace norvalto::qt {

std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& ALocale) {
  const QString Folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto Translator = std::make_unique<QTranslator>();
  // qtbase holds the texts of the widgets; "qt_" would add those of modules
  // the program does not use.
  if (Translator->load(ALocale, QStringLiteral("qtbase"), QStringLiteral("_"), Folder) &&
      QCoreApplication::installTranslator(Translator.get()))
    return Translator;
  static bool Told = false;
  if (!Told) {
    Told = true;
    std::fprintf(stderr, "Qt's translations for %s are missing from %s (Debian package qt6-translations-l10n); "
                         "Qt's own texts stay in English.\n",
                 qUtf8Printable(ALocale.name()), qUtf8Printable(Folder));
  }
  return nullptr;
}

} // namespace norvalto::qt
