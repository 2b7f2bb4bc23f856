#pragma once
// Qt's own texts of its standard controls (dialog buttons, context menus) in the current language, from the
// translation files of the Qt installation.
#include <QString>

namespace tamrik {

// Replaces the previously installed Qt translation by qtbase_<languageCode>. false when none could be loaded
// (the controls then show Qt's built-in English).
bool installQtTranslations(const QString &languageCode);

} // namespace tamrik
