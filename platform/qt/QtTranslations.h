#pragma once

#include <QTranslator>

#include <memory>

class QLocale;

namespace norvalto::qt {

// Qt's own texts (an edit's context menu, standard buttons and dialogs) in
// the language of ALocale, whatever the desktop's locale, from the
// translations Qt installs with it (Debian: qt6-translations-l10n). Call once
// the Qt application exists; the translations stay in force while the
// returned translator lives. When they are missing, says so once on standard
// error and returns nullptr: Qt's texts then stay in English.
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& ALocale);

} // namespace norvalto::qt
