#pragma once
// The interface languages: built-in and user translation files, their
// display names, and the translators installed at start-up.
#include <QString>
#include <QStringList>

namespace Zdk {

QStringList availableLanguages();
QStringList listTranslations(const QString& folder, const QString& pattern);
QString languageDisplayName(const QString& code);
QString languageCodeOf(const QString& code);
QString builtInTranslationsPath();
QString userTranslationsPath();
// Replaces the installed translators; returns the BCP 47 name of the language in effect.
QString installTranslations(const QString& code);
QString translateMaterialText(const QString& text);

} // namespace Zdk
